// The designer window's commands as the user meets them: tool buttons that show and run
// their commands, restrictions and the preview-designer mode, the formatting controls
// offered only where they change something, the font box with its recent fonts, the menus
// with their pictures and Chinese texts, the palette's descriptions, the keys of a designed
// dialog page, the colours of the designer options, the colour pickers' starting colour,
// the style box after the styles dialog, the highlight of several text objects, and a
// dialog page's tab order and grid.
#include "platform/rtl/Format.h"
#include "platform/rtl/Registry.h"
#include "platform/ui/Grids.h"
#include "report/preview/frxCtrls.h"
#include "tests/report/designer/DesignerWindowFixture.h"

namespace {

// A control of a dialog page, as the dialog library would register one.
class TKeyedDialogControl : public TfrxDialogControl {
  TRAVEL_CLASS(TKeyedDialogControl, TfrxDialogControl)
public:
  explicit TKeyedDialogControl(TComponent* AOwner) : TfrxDialogControl(AOwner) { InitControl(new TButton()); }
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TKeyedDialogControl, TfrxDialogControl)

namespace {

TSpeedButton* Button(TfrxDesignerForm* D, const char* Name) {
  return dynamic_cast<TSpeedButton*>(D->FormatControl(Name));
}

// Every command button of the standard tool bar and the command it shows.
const std::pair<const char*, const char*> kCommandButtons[] = {
    {"NewB", "NewReportCmd"},   {"OpenB", "OpenCmd"},         {"SaveB", "SaveCmd"},
    {"PreviewB", "PreviewCmd"}, {"NewPageB", "NewPageCmd"},   {"NewDialogB", "NewDialogCmd"},
    {"DeletePageB", "DeletePageCmd"}, {"PageSettingsB", "PageSettingsCmd"}, {"VariablesB", "VariablesCmd"},
    {"CutB", "CutCmd"},         {"CopyB", "CopyCmd"},         {"PasteB", "PasteCmd"},
    {"UndoB", "UndoCmd"},       {"RedoB", "RedoCmd"},         {"GroupB", "GroupCmd"},
    {"UngroupB", "UngroupCmd"}};

// The buttons that show the command as it stands now; the names of those that do not.
std::vector<String> ButtonsOutOfStep(TfrxDesignerForm* D) {
  std::vector<String> wrong;
  for (auto [button, command] : kCommandButtons)
    if (Button(D, button)->Enabled() != D->Command(command)->Enabled()) wrong.push_back(button);
  return wrong;
}

std::vector<String> EnabledButtons(TfrxDesignerForm* D) {
  std::vector<String> on;
  for (auto [button, command] : kCommandButtons)
    if (Button(D, button)->Enabled()) on.push_back(button);
  return on;
}

TEST_F(DesignerFormTest, ToolButtonsShowAndRunTheirCommands) {
  auto* memo = AddMemo("Price", 10, 10, 80, 20);
  Open();
  EXPECT_EQ(ButtonsOutOfStep(D), std::vector<String>{});
  // Just opened: nothing to save, undo, cut or group, and the only page stays.
  EXPECT_EQ(EnabledButtons(D), (std::vector<String>{"NewB", "OpenB", "PreviewB", "NewPageB", "NewDialogB",
                                                    "PageSettingsB", "VariablesB"}));

  // A disabled button does nothing when clicked: no save dialog opens.
  TScopedDialogAnswers answers([](const String&, int) { return IDCANCEL; });
  H.Click(Center(Button(D, "SaveB")));
  H.RunUntilIdle();
  EXPECT_TRUE(answers.Dialogs.empty());

  // With an object selected the editing buttons come to life and run their commands.
  D->SelectedObjects().assign(1, memo);
  D->NotifySelectionChanged(nullptr);
  H.RunUntilIdle();
  for (const char* name : {"CutB", "CopyB", "GroupB", "UngroupB"}) EXPECT_TRUE(Button(D, name)->Enabled()) << name;
  EXPECT_FALSE(Button(D, "PasteB")->Enabled()) << "nothing to paste yet";
  H.Click(Center(Button(D, "CopyB")));
  H.RunUntilIdle();
  EXPECT_TRUE(Button(D, "PasteB")->Enabled());
  H.Click(Center(Button(D, "CutB")));
  H.RunUntilIdle();
  EXPECT_EQ(Report.FindObject("Price"), nullptr);
  EXPECT_TRUE(Button(D, "SaveB")->Enabled()) << "the report changed";
  EXPECT_TRUE(Button(D, "UndoB")->Enabled());
  H.Click(Center(Button(D, "UndoB")));
  H.RunUntilIdle();
  EXPECT_NE(Report.FindObject("Price"), nullptr) << "undone by the button";
  EXPECT_TRUE(Button(D, "RedoB")->Enabled());
  // A second page can be deleted; the button does it.
  H.Click(Center(Button(D, "NewPageB")));
  H.RunUntilIdle();
  ASSERT_EQ(Report.PagesCount(), 2);
  ASSERT_TRUE(Button(D, "DeletePageB")->Enabled());
  H.Click(Center(Button(D, "DeletePageB")));
  H.RunUntilIdle();
  EXPECT_EQ(Report.PagesCount(), 1);
  EXPECT_FALSE(Button(D, "DeletePageB")->Enabled());
  EXPECT_EQ(ButtonsOutOfStep(D), std::vector<String>{});
  H.SaveScreen("/tmp/designer-buttons.png");
}

TEST_F(DesignerFormTest, RestrictionsAndThePreviewDesignerLeaveNothingActiveThatDoesNothing) {
  struct TCase {
    const char* Label;
    bool PreviewDesigner;
    TfrxDesignerRestrictions Restrictions;
    std::vector<String> Off;  // command buttons that must be out of use
  } cases[] = {
      {"restricted", false,
       TfrxDesignerRestrictions{drDontCreateReport, drDontLoadReport, drDontChangePageOptions, drDontEditVariables,
                                drDontPreviewReport},
       {"NewB", "OpenB", "PreviewB", "PageSettingsB", "VariablesB"}},
      {"preview designer", true, TfrxDesignerRestrictions{},
       {"NewB", "OpenB", "PreviewB", "NewPageB", "NewDialogB", "DeletePageB", "VariablesB", "UndoB", "RedoB"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    auto component = std::make_unique<TfrxDesigner>();
    component->Restrictions = c.Restrictions;
    Open(c.PreviewDesigner);
    D->AddRecentFile((Dir / "recent.fr3").string());
    D->MarkModified(true);
    if (!c.PreviewDesigner) {
      D->NewPage();  // a page can be deleted and undone now
      D->SetPage(Page);
    }
    for (const String& name : c.Off) EXPECT_FALSE(Button(D, name.c_str())->Enabled()) << name;
    EXPECT_EQ(ButtonsOutOfStep(D), std::vector<String>{});
    // The debugger runs the script through a preview: Run and Step go with it.
    for (const char* name : {"RunScriptB", "StepScriptB"})
      EXPECT_FALSE(dynamic_cast<TControl*>(D->FindComponent(name))->Enabled()) << name;
    // The recent files open reports: they go with Open.
    TMenuItem* file = D->MenuItem("FileMenu");
    TMenuItem* recent = file->Items(file->IndexOf(D->MenuItem("SepMI4")) - 1);
    EXPECT_EQ(recent->Caption(), (Dir / "recent.fr3").string());
    EXPECT_FALSE(recent->Enabled());
    if (c.PreviewDesigner) {
      EXPECT_FALSE(D->FindComponent("ObjectBandB") == nullptr);
      EXPECT_FALSE(dynamic_cast<TControl*>(D->FindComponent("ObjectBandB"))->Enabled());
      // Undo does nothing here, on the code page as well.
      D->RebuildPageTabs(-1);
      EXPECT_FALSE(D->Command("UndoCmd")->Enabled());
    }
    delete D;
    D = nullptr;
  }
}

TEST_F(DesignerFormTest, TheMenusAndPopupsCarryTheirPictures) {
  Open();
  TImageList* buttons = frxGetResources()->ButtonImages();
  EXPECT_EQ(D->ActionList()->Images(), buttons);
  EXPECT_EQ(dynamic_cast<TMainMenu*>(D->FindComponent("MainMenu"))->Images(), buttons);
  // A menu item shows its command's picture, the same as the command's tool button.
  const std::pair<const char*, int> items[] = {{"SaveMI", 2}, {"UndoMI", 99}, {"CutMI", 97}, {"PreviewMI", 91},
                                               {"NewPageMI", 92}, {"DeleteMI", 81}, {"EditMI", 68}};
  for (auto [name, picture] : items) {
    TMenuItem* item = D->MenuItem(name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->ImageIndex(), picture) << name;
    EXPECT_EQ(item->Action(), D->Command(String(name).substr(0, String(name).size() - 2) + "Cmd")) << name;
  }
  EXPECT_EQ(D->TabPopup()->Images(), buttons);
  EXPECT_EQ(D->PagePopup()->Images(), buttons);
  EXPECT_EQ(D->ObjectsPopup()->Images(), frxGetResources()->ObjectImages());
  // Data band and group header items show their pictures, in the vertical submenu too.
  auto* bands = dynamic_cast<TPopupMenu*>(D->FindComponent("BandsPopup"));
  ASSERT_NE(bands, nullptr);
  EXPECT_EQ(bands->Images(), buttons);
  const std::pair<const char*, int> bandItems[] = {{"ReportTitleMI", -1}, {"MasterDataMI", 53},
                                                   {"Data6levelMI", 53},  {"GroupHeaderMI", 61},
                                                   {"GroupFooterMI", -1}, {"DetailDataMI1", 53},
                                                   {"GroupHeaderMI1", 61}, {"ChildMI1", -1}};
  for (auto [name, picture] : bandItems) EXPECT_EQ(D->MenuItem(name)->ImageIndex(), picture) << name;

  // The Edit menu as it opens with Alt+E: the pictures in its left column.
  bool opened = false;
  H.KeyDown(VK_MENU);
  H.Type("e");
  H.KeyUp(VK_MENU);
  H.Then([&] {
    TRect r;
    opened = GetMenuItemRect(D->MenuItem("UndoMI"), r);
    H.SaveScreen("/tmp/designer-edit-menu.png");
    H.Key(VK_ESCAPE);
    H.Key(VK_ESCAPE);
  });
  H.RunUntilIdle();
  EXPECT_TRUE(opened);
}

TEST_F(DesignerFormTest, TheWorkspaceAndPageTabMenusSpeakChineseAndRunTheirCommands) {
  auto* memo = AddMemo("Price", 10, 10, 80, 20);
  Open();
  const std::pair<const char*, const char*> popupTexts[] = {
      {"EditMI1", "修改..."},          {"CutMI1", "剪切"},           {"CopyMI1", "复制"},
      {"PasteMI1", "粘贴"},            {"DeleteMI1", "删除"},        {"SelectAllMI1", "全选"},
      {"BringToFrontMI1", "置于最前"}, {"SendToBackMI1", "置于最底"}, {"TabOrderMI", "Tab 顺序..."}};
  for (auto [name, text] : popupTexts) {
    TMenuItem* item = D->MenuItem(name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->Caption(), text) << name;
    EXPECT_EQ(item->Parent(), D->PagePopup()->Items()) << name;
  }
  // With only the page selected the object commands are out of use; with the memo they run.
  D->PagePopupPopup();
  EXPECT_FALSE(D->MenuItem("DeleteMI1")->Enabled());
  EXPECT_FALSE(D->MenuItem("CutMI1")->Enabled());
  D->SelectedObjects().assign(1, memo);
  D->NotifySelectionChanged(nullptr);
  H.Then([&] {
    H.SaveScreen("/tmp/designer-page-popup.png");
    H.Key(VK_ESCAPE);
  });
  H.Click(At(30, 60), mbRight);
  H.RunUntilIdle();
  ASSERT_TRUE(D->MenuItem("DeleteMI1")->Enabled());
  D->MenuItem("DeleteMI1")->Click();
  EXPECT_EQ(Report.FindObject("Price"), nullptr);

  // The page tabs' menu: the page commands in Chinese, "Page Settings..." opens the page dialog.
  const std::pair<const char*, const char*> tabTexts[] = {{"NewPageMI1", "新建页面"},
                                                          {"NewDialogMI1", "新建对话窗口"},
                                                          {"DeletePageMI1", "删除页"},
                                                          {"PageSettingsMI1", "页面设置..."}};
  for (int i = 0; i < 4; ++i) {
    TMenuItem* item = D->TabPopup()->Items()->Items(i);
    EXPECT_EQ(item->Name(), tabTexts[i].first);
    EXPECT_EQ(item->Caption(), tabTexts[i].second);
  }
  EXPECT_FALSE(D->MenuItem("DeletePageMI1")->Enabled()) << "the only page stays";
  H.Then([&] {
    H.SaveScreen("/tmp/designer-tab-popup.png");
    H.Key(VK_ESCAPE);
  });
  TTabControl* tab = D->Tab();
  H.Click(tab->ClientToScreen({tab->TabRect(1).Left + 5, tab->TabRect(1).Top + 5}), mbRight);
  H.RunUntilIdle();
  D->MarkModified(false);
  EXPECT_TRUE(ItemOpens<TfrxPageEditorForm>(D->MenuItem("PageSettingsMI1"), VK_RETURN));
  EXPECT_TRUE(D->Modified()) << "OK in the page dialog changed the report";

  // The vertical bands' submenu in Chinese as well.
  TMenuItem* vertical = D->MenuItem("VerticalbandsMI");
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(vertical->Caption(), "垂直区域");
  ASSERT_EQ(vertical->Count(), 8);
  EXPECT_EQ(vertical->Items(2)->Caption(), "主数据(&M)");
  EXPECT_EQ(vertical->Items(2)->Tag(), 106);
  EXPECT_EQ(D->MenuItem("StandardMI")->Caption(), "标准");
  EXPECT_EQ(D->MenuItem("InspectorMI")->Caption(), "对象查看器");
}

TEST_F(DesignerFormTest, ASubreportsPageOffersNoPageSettings) {
  Open();
  TfrxObjectCollection* reg = RegisteredObjects();
  int sub = -1;
  for (int i = 0; i < reg->Count(); ++i)
    if (reg->Items(i)->ObjectClass == TfrxSubreport::StaticClass()) sub = i;
  ASSERT_GE(sub, 0);
  D->EditAfterInsert = false;
  D->PaletteClick(sub);
  ClickAt(At(300, 60));
  ASSERT_EQ(Report.PagesCount(), 2);
  ASSERT_EQ(D->Page(), Report.GetPage(1));
  EXPECT_FALSE(D->Command("PageSettingsCmd")->Enabled());
  EXPECT_FALSE(Button(D, "PageSettingsB")->Enabled());
  D->SetPage(Page);
  EXPECT_TRUE(D->Command("PageSettingsCmd")->Enabled());
}

TEST_F(DesignerFormTest, PaletteHintsAndTheObjectsMenuDescribeTheObjects) {
  Open();
  TfrxObjectCollection* reg = RegisteredObjects();
  const std::pair<TClass, const char*> plain[] = {{TfrxMemoView::StaticClass(), "文本对象"},
                                                  {TfrxPictureView::StaticClass(), "图片"},
                                                  {TfrxSubreport::StaticClass(), "子报表"},
                                                  {TfrxLineView::StaticClass(), "线条"},
                                                  {TfrxSysMemoView::StaticClass(), "系统文本"}};
  for (auto [cls, text] : plain) {
    int index = -1;
    for (int i = 0; i < reg->Count() && index < 0; ++i)
      if (reg->Items(i)->ObjectClass == cls && reg->Items(i)->Category.empty()) index = i;
    ASSERT_GE(index, 0) << cls->Name;
    ASSERT_NE(PaletteButton(index), nullptr) << cls->Name;
    EXPECT_EQ(PaletteButton(index)->Hint(), text) << cls->Name;
  }
  EXPECT_EQ(dynamic_cast<TControl*>(D->FindComponent("ObjectBandB"))->Hint(), "插入区域");

  // A category's menu: an object with a text of its own shows that, one without shows its
  // description; each with its picture.
  auto category = [&](const String& Name) {
    for (int i = 0; i < reg->Count(); ++i)
      if (reg->Items(i)->ObjectClass == nullptr && reg->Items(i)->Category == Name) return i;
    return -1;
  };
  int draw = category("Draw");
  ASSERT_GE(draw, 0);
  H.Then([&] { H.Key(VK_ESCAPE); });
  D->PaletteClick(draw);
  H.RunUntilIdle();
  TMenuItem* items = D->ObjectsPopup()->Items();
  ASSERT_GE(items->Count(), 2);
  EXPECT_EQ(items->Items(0)->Caption(), "对角线");
  EXPECT_EQ(items->Items(1)->Caption(), "长方形");
  for (int i = 0; i < items->Count(); ++i)
    EXPECT_EQ(items->Items(i)->ImageIndex(), reg->Items(items->Items(i)->Tag())->ImageIndex);
  int other = category("Other");
  ASSERT_GE(other, 0);
  H.Then([&] {
    H.SaveScreen("/tmp/designer-objects-popup.png");
    H.Key(VK_ESCAPE);
  });
  D->PaletteClick(other);
  H.RunUntilIdle();
  bool barcode = false;
  for (int i = 0; i < items->Count(); ++i) {
    EXPECT_EQ(items->Items(i)->Caption().rfind("Tfrx", 0), String::npos) << "no class name";
    barcode = barcode || items->Items(i)->Caption() == "条形码对象";
  }
  EXPECT_TRUE(barcode);
}

// The formatting controls that are in use for a selection, of one of each kind.
struct TFormatState {
  bool Font, FontB, Align, Style, Sides, FrameLook, Fill, Sample, Fit;
  bool operator==(const TFormatState&) const = default;
};

std::ostream& operator<<(std::ostream& S, const TFormatState& F) {
  return S << "font " << F.Font << ", font button " << F.FontB << ", alignment " << F.Align << ", style "
           << F.Style << ", sides " << F.Sides << ", frame look " << F.FrameLook << ", fill " << F.Fill
           << ", sample " << F.Sample << ", fit " << F.Fit;
}

TFormatState Offered(TfrxDesignerForm* D) {
  auto on = [D](const char* Name) { return D->FormatControl(Name)->Enabled(); };
  TFormatState s{on("FontNameCB"), on("FontB"), on("TextAlignLeftB"), on("StyleCB"), on("FrameAllB"),
                 on("FrameColorB"), on("FillColorB"), on("SampleFormatB"), on("SetToGridB")};
  // Each group moves as one.
  for (const char* name : {"FontSizeCB", "BoldB", "ItalicB", "UnderlineB", "FontColorB"})
    EXPECT_EQ(on(name), s.Font) << name;
  for (const char* name : {"TextAlignCenterB", "TextAlignRightB", "TextAlignBlockB", "TextAlignTopB",
                           "TextAlignMiddleB", "TextAlignBottomB"})
    EXPECT_EQ(on(name), s.Align) << name;
  for (const char* name : {"HighlightB", "RotateB"}) EXPECT_EQ(on(name), s.Style) << name;
  for (const char* name : {"FrameTopB", "FrameBottomB", "FrameLeftB", "FrameRightB", "FrameNoB", "ShadowB"})
    EXPECT_EQ(on(name), s.Sides) << name;
  for (const char* name : {"FrameStyleB", "FrameWidthCB"}) EXPECT_EQ(on(name), s.FrameLook) << name;
  return s;
}

TEST_F(FormattingTest, TheFormattingControlsAreOfferedWhereTheyChangeSomething) {
  auto* line = new TfrxLineView(Data);
  line->SetName("Rule");
  line->SetBounds(10, 40, 200, 0);
  auto* picture = new TfrxPictureView(Data);
  picture->SetName("Logo");
  picture->SetBounds(300, 5, 40, 40);
  D->ReloadPageObjects();
  struct TCase {
    const char* Label;
    std::vector<TfrxComponent*> Selection;
    TFormatState Expected;
  } cases[] = {
      //                                 font  fontB align style sides look  fill  sample fit
      {"text object", {A}, {true, true, true, true, true, true, true, true, true}},
      {"line", {line}, {false, false, false, false, false, true, false, false, true}},
      {"line and text", {line, A}, {true, true, true, true, true, true, false, false, true}},
      {"picture", {picture}, {false, false, false, false, true, true, false, false, true}},
      {"band", {Data}, {true, true, false, false, false, false, false, false, true}},
      {"page", {Page}, {true, true, false, false, true, true, true, true, false}},
  };
  for (const TCase& c : cases) {
    Select(c.Selection);
    EXPECT_EQ(Offered(D), c.Expected) << c.Label;
  }
  // Frame All is not offered on a line alone, but inside a selection it frames the line too
  // (until the line is drawn, which keeps the one side it is drawn with).
  Select({line, A});
  D->ToolButtonClick(D->FormatControl("FrameAllB"));
  EXPECT_EQ(line->Frame()->Typ(), (TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
  EXPECT_EQ(A->Frame()->Typ(), (TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
  // A button taken out of use lets go of its down state.
  A->Font()->SetStyle(TFontStyles{fsBold});
  Select({A});
  ASSERT_TRUE(Button(D, "BoldB")->Down());
  ASSERT_TRUE(Button(D, "TextAlignLeftB")->Down());
  Select({line});
  EXPECT_FALSE(Button(D, "BoldB")->Down());
  EXPECT_FALSE(Button(D, "TextAlignLeftB")->Down());
  H.SaveScreen("/tmp/designer-line-selected.png");
}

TEST_F(DesignerDotMatrixTest, ADotMatrixPageOffersThePrinterFontsOnly) {
  D->SelectedObjects().assign(1, Memo);
  D->NotifySelectionChanged(nullptr);
  // No screen fonts, colours or frame looks on a printer page; its font styles and the
  // text alignment stay.
  EXPECT_EQ(Offered(D.get()), (TFormatState{false, true, true, false, true, false, false, true, true}));
}

TEST_F(FormattingTest, TheFontBoxKeepsTheFontsUsedLast) {
  TfrxFontComboBox* box = D->FontNameCB();
  ASSERT_NE(box, nullptr);
  ASSERT_GE(box->Items()->Count(), 2);
  EXPECT_EQ(box->LastMRUIndex(), -1) << "a first run has no recent fonts";
  Select({A, B});
  ASSERT_TRUE(box->Enabled());
  const String chosen = box->Items()->Strings(box->Items()->Count() - 1);
  ASSERT_NE(chosen, A->Font()->Name());
  const int snapshots = D->UndoBuffer()->UndoSnapshotCount();
  // Picked from the list with the keys: the last font.
  H.Click(Center(box));
  H.RunUntilIdle();
  ASSERT_TRUE(box->DroppedDown());
  Key(VK_END);
  Key(VK_RETURN);
  EXPECT_EQ(A->Font()->Name(), chosen);
  EXPECT_EQ(B->Font()->Name(), chosen);
  EXPECT_TRUE(D->ScrollBox()->Focused()) << "the page takes the keys again";
  EXPECT_EQ(D->UndoBuffer()->UndoSnapshotCount(), snapshots + 1) << "one change";
  EXPECT_EQ(box->Items()->Strings(0), chosen) << "the recent font on top";
  EXPECT_EQ(box->LastMRUIndex(), 0);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(frxDefaultMRUFontKey, false));
  EXPECT_EQ(reg.ReadString("Font0"), chosen);

  // The next designer window offers it on top again.
  delete D;
  D = nullptr;
  Open();
  EXPECT_EQ(D->FontNameCB()->Items()->Strings(0), chosen);
  EXPECT_EQ(D->FontNameCB()->LastMRUIndex(), 0);
}

TEST_F(FormattingTest, AFontSizeThatIsNoWholeNumberChangesNothing) {
  A->Font()->SetSize(10);
  B->Font()->SetSize(9);
  Select({A, B});
  auto* box = dynamic_cast<TComboBox*>(D->FormatControl("FontSizeCB"));
  ASSERT_NE(box, nullptr);
  // The command itself raises the conversion error before it changes anything.
  box->SetText("12.5");
  EXPECT_THROW(D->ToolButtonClick(box), EConvertError);
  EXPECT_EQ(A->Font()->Size(), 10);
  EXPECT_EQ(B->Font()->Size(), 9);
  EXPECT_FALSE(D->Modified());

  // Typed with Enter: the user is told, the focus stays in the box, nothing changes.
  std::vector<String> told;
  TScopedDialogAnswers answers([&](const String& Text, int) {
    told.push_back(Text);
    return IDOK;
  });
  box->SetFocus();
  H.RunUntilIdle();
  box->SetText("12.5");
  Key(VK_RETURN);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "字号必须是整数。");
  EXPECT_TRUE(box->Focused());
  EXPECT_EQ(A->Font()->Size(), 10);
  box->SetText("14");
  Key(VK_RETURN);
  EXPECT_EQ(A->Font()->Size(), 14);
  EXPECT_EQ(B->Font()->Size(), 14);
  EXPECT_TRUE(D->ScrollBox()->Focused()) << "arrows and Delete reach the objects again";
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(DesignerFormTest, KeysOnADesignedDialogPageGoToTheWorkspaceFirst) {
  Open();
  D->NewDialog();
  auto* dialog = dynamic_cast<TfrxDialogPage*>(D->Page());
  ASSERT_NE(dialog, nullptr);
  auto* control = new TKeyedDialogControl(dialog);
  control->SetName("OkButton");
  control->SetBounds(20, 20, 75, 25);
  D->ReloadPageObjects();
  D->SelectedObjects().assign(1, control);
  D->NotifySelectionChanged(nullptr);
  H.RunUntilIdle();
  D->MarkModified(false);
  const int tab = D->Tab()->TabIndex();

  // The page tabs have the focus: Ctrl+Right moves the control, the tab stays.
  D->Tab()->SetFocus();
  H.RunUntilIdle();
  Key(VK_RIGHT, false, true);
  EXPECT_DOUBLE_EQ(control->Left(), 21);
  EXPECT_EQ(D->Tab()->TabIndex(), tab);
  EXPECT_TRUE(D->Modified()) << "the move is a change once the key is let go";
  Key(VK_DOWN, true, false);
  EXPECT_DOUBLE_EQ(control->Height(), 26) << "Shift sizes";

  // In the inspector's edit the keys stay there.
  TfrxObjectInspector* insp = D->Inspector();
  ASSERT_TRUE(ClickInspectorRow("Left"));
  ASSERT_TRUE(insp->Edit1->Focused());
  Key(VK_RIGHT, false, true);
  EXPECT_DOUBLE_EQ(control->Left(), 21);
}

TEST_F(DesignerFormTest, OkInTheDesignerOptionsColoursTheWorkspaceAndToolWindowsAtOnce) {
  Open();
  const COLORREF face = ColorToRGB(clBtnFace);
  H.Then([&] {
    auto* f = dynamic_cast<TfrxOptionsEditor*>(Screen->ActiveCustomForm());
    ASSERT_NE(f, nullptr);
    // The button face stands first among the custom colours.
    EXPECT_EQ(f->ColorDialog->CustomColors()->Values("ColorA"), Format("%.6X", {static_cast<int>(face)}));
    // Workspace: the second basic colour, a light yellow.
    H.Then([&] {
      H.Key(VK_HOME);
      H.Key(VK_HOME, false, true);
      H.Key(VK_RIGHT);
      H.Key(VK_RETURN);
    });
    H.Click(Center(f->WorkspaceB));
    H.RunUntilIdle();
    // Tool windows: the first custom colour.
    H.Then([&] {
      H.SaveScreen("/tmp/designer-colour-dialog.png");
      TDrawGrid* custom = nullptr;
      TCustomForm* dialog = Screen->ActiveCustomForm();
      for (int i = 0; i < dialog->ComponentCount(); ++i)
        if (auto* g = dynamic_cast<TDrawGrid*>(dialog->Components(i))) custom = g;  // the second grid
      ASSERT_NE(custom, nullptr);
      TRect cell = custom->CellRect(0, 0);
      H.Click(custom->ClientToScreen({(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2}));
      H.Key(VK_RETURN);
    });
    H.Click(Center(f->ToolB));
    H.RunUntilIdle();
    H.Click(Center(f->OKB));
  });
  D->MenuItem("OptionsMI")->Click();
  H.RunUntilIdle();
  const TColor yellow = static_cast<TColor>(RGB(255, 255, 128));
  EXPECT_EQ(D->WorkspaceColor(), yellow);
  EXPECT_EQ(D->Workspace()->PageColor(), yellow) << "the workspace at once, not at the next page";
  EXPECT_EQ(ColorToRGB(D->ToolsColor()), face);
  EXPECT_EQ(ColorToRGB(D->Inspector()->Box->Color()), face);
  EXPECT_EQ(ColorToRGB(dynamic_cast<TfrxDataTreeForm*>(D->DataTree())->DataTree->Color()), face);
  EXPECT_EQ(ColorToRGB(dynamic_cast<TfrxReportTreeForm*>(D->ReportTree())->Tree->Color()), face);
  H.SaveScreen("/tmp/designer-coloured.png");

  // A dialog page keeps its own colour; the report page shows the new one again.
  D->NewDialog();
  const TColor dialogColour = D->Workspace()->PageColor();
  D->SetWorkspaceColor(clYellow);
  EXPECT_EQ(D->Workspace()->PageColor(), dialogColour);
  D->SetPage(Page);
  EXPECT_EQ(D->Workspace()->PageColor(), clYellow);
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, DeletingAnInspectedObjectLeavesTheInspectorOnThePage) {
  AddMemo("Price", 10, 10, 80, 20);
  Open();
  D->EditAfterInsert = false;
  // Chosen with the mouse, the inspector shows it; the Delete key and Cut take it away.
  for (bool cut : {false, true}) {
    if (cut) {
      AddMemo("Price", 10, 10, 80, 20);
      D->ReloadPageObjects();
    }
    TfrxComponent* target = Report.FindObject("Price");
    H.Advance(1000);  // two clicks, not a double click
    ClickAt(At(target->AbsLeft() + 10, target->AbsTop() + 5));
    ASSERT_EQ(D->SelectedObjects().size(), 1u);
    ASSERT_EQ(D->SelectedObjects().front()->Name(), "Price");
    if (cut) D->Command("CutCmd")->Execute();
    else Key(VK_DELETE);
    EXPECT_EQ(Report.FindObject("Price"), nullptr) << cut;
    EXPECT_EQ(D->SelectedObjects(), std::vector<TfrxComponent*>{Page}) << cut;
    EXPECT_TRUE(D->Modified()) << cut;
  }
}

}  // namespace

namespace {

// The colour picker dropped down under a formatting button, if one is shown.
TfrxColorSelector* DroppedColourPicker() {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* popup = dynamic_cast<TfrxPopupForm*>(Screen->Forms(i));
        popup != nullptr && popup->Visible() && popup->ControlCount() == 1)
      return dynamic_cast<TfrxColorSelector*>(popup->Controls(0));
  return nullptr;
}

TEST_F(FormattingTest, ColourPickersStartAtTheSelectedObjectsColour) {
  const auto remembered = frxColors();  // "Other..." remembers its pick for the process
  const TColor red = static_cast<TColor>(RGB(255, 0, 0)), green = static_cast<TColor>(RGB(0, 128, 0));
  A->Font()->SetColor(red);
  A->SetColor(green);
  A->Frame()->SetColor(clBlack);
  // "Other..." and straight OK in the colour dialog give back the colour it opened on.
  struct TCase {
    const char* Button;
    std::function<TColor()> Got;
    TColor Expected;
  } cases[] = {
      {"FontColorB", [&] { return A->Font()->Color(); }, red},
      {"FillColorB", [&] { return A->Color(); }, green},
      {"FrameColorB", [&] { return A->Frame()->Color(); }, green},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Button);
    Select({A});
    Press(c.Button);
    TfrxColorSelector* picker = DroppedColourPicker();
    ASSERT_NE(picker, nullptr);
    bool dialogShown = false;
    H.Then([&] {
      dialogShown = Screen->ActiveCustomForm() != nullptr && Screen->ActiveCustomForm()->Caption() == "颜色";
      H.Key(VK_RETURN);
    });
    H.Click(picker->ClientToScreen({picker->Width() / 2, 105}));
    H.RunUntilIdle();
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(c.Got(), c.Expected);
  }
  frxColors() = remembered;
}

TEST_F(FormattingTest, TheStylesDialogRefillsTheStyleBoxAndOpensFromIt) {
  auto* box = dynamic_cast<TComboBox*>(D->FormatControl("StyleCB"));
  ASSERT_NE(box, nullptr);
  Select({A});
  ASSERT_EQ(box->Items()->Count(), 1) << "no style yet";
  // Through the Report menu, and by a double click on the style box.
  struct TCase {
    const char* Way;
    std::function<void()> Open;
    const char* Added;
  } cases[] = {
      {"menu", [&] { D->MenuItem("ReportStylesMI")->Click(); }, "Style1"},
      {"double click", [&] { H.DoubleClick(Center(box)); }, "Style2"},
  };
  int count = 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Way);
    bool shown = false;
    H.Then([&] {
      auto* f = dynamic_cast<TfrxStyleEditorForm*>(Screen->ActiveCustomForm());
      ASSERT_NE(f, nullptr);
      shown = true;
      H.Click(Center(f->AddB));
      H.RunUntilIdle();
      if (f->StylesTV->IsEditing()) H.Key(VK_RETURN);
      H.RunUntilIdle();
      H.Click(Center(f->OkB));
    });
    c.Open();
    H.RunUntilIdle();
    if (box->DroppedDown()) Key(VK_ESCAPE);
    ASSERT_TRUE(shown);
    ++count;
    ASSERT_EQ(box->Items()->Count(), count) << "the new style is offered at once";
    EXPECT_EQ(box->Items()->Strings(count - 1), c.Added);
    EXPECT_TRUE(D->Modified());
  }
}

TEST_F(FormattingTest, TheHighlightOfTheFirstSelectedMemoGoesToTheOthers) {
  A->Highlight()->SetCondition("<Value> > 100");
  A->Highlight()->SetColor(clRed);
  auto* line = new TfrxLineView(Data);
  line->SetName("Rule");
  line->SetBounds(10, 40, 100, 0);
  D->ReloadPageObjects();
  Select({A, line, B, C});
  auto* highlight = Button(D, "HighlightB");
  ASSERT_NE(highlight, nullptr);
  ASSERT_TRUE(highlight->Enabled()) << "several objects selected";
  TfrxCustomMemoView* edited = nullptr;
  H.Then([&] {
    auto* f = dynamic_cast<TfrxHighlightEditorForm*>(Screen->ActiveCustomForm());
    ASSERT_NE(f, nullptr);
    edited = f->MemoView;
    H.Click(Center(f->OKB));
  });
  Press("HighlightB");
  EXPECT_EQ(edited, A) << "the first selected object is edited";
  for (TfrxMemoView* m : {B, C}) {
    EXPECT_EQ(m->Highlight()->Condition(), "<Value> > 100") << m->Name();
    EXPECT_EQ(m->Highlight()->Color(), clRed) << m->Name();
  }
  EXPECT_TRUE(D->Modified());

  // A selection led by no text object has no highlight to give: nothing opens.
  Select({line, B});
  Press("HighlightB");
  EXPECT_EQ(Screen->ActiveCustomForm(), D);
}

TEST_F(DesignerFormTest, TabOrderAndOptionsOnADialogPage) {
  Open();
  D->NewDialog();
  auto* dialog = dynamic_cast<TfrxDialogPage*>(D->Page());
  ASSERT_NE(dialog, nullptr);
  for (const char* name : {"First", "Second"}) {
    auto* c = new TKeyedDialogControl(dialog);
    c->SetName(name);
  }
  D->SetPage(dialog);
  auto position = [&](const char* Name) {
    auto& objects = D->Objects();
    return std::find(objects.begin(), objects.end(), Report.FindObject(Name)) - objects.begin();
  };
  ASSERT_LT(position("First"), position("Second"));
  // OK in the tab order dialog: the designer's object list follows the new order.
  H.Then([&] {
    auto* f = dynamic_cast<TfrxTabOrderEditorForm*>(Screen->ActiveCustomForm());
    ASSERT_NE(f, nullptr);
    f->ControlsLB->SetItemIndex(0);
    H.Click(Center(f->DownB));
    H.RunUntilIdle();
    H.Click(Center(f->OkB));
  });
  D->MenuItem("TabOrderMI")->Click();
  H.RunUntilIdle();
  EXPECT_EQ(dialog->Objects().front()->Name(), "Second");
  EXPECT_LT(position("Second"), position("First"));

  // OK in the designer options keeps the dialog page on its own grid.
  D->GridSizes[3] = 8;
  H.Then([&] {
    auto* f = dynamic_cast<TfrxOptionsEditor*>(Screen->ActiveCustomForm());
    ASSERT_NE(f, nullptr);
    H.Click(Center(f->OKB));
  });
  D->MenuItem("OptionsMI")->Click();
  H.RunUntilIdle();
  EXPECT_EQ(D->Workspace()->GridType(), 3);
  EXPECT_DOUBLE_EQ(D->Workspace()->GridX, 8);
  EXPECT_DOUBLE_EQ(D->Workspace()->GridY, 8);
  // So the unit's name in the status bar stays pixels on a double click.
  TStatusBar* bar = D->StatusBar();
  H.DoubleClick(bar->ClientToScreen({10, bar->Height() / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(D->Units(), 2);
}

}  // namespace
