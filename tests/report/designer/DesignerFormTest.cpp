// The designer window as a user drives it: inserting from the palette, moving, the
// inspector, undo and redo, the code page, saving and loading, preview, settings, units,
// zoom, pages, bands, restrictions and the close question.
#include "tests/report/designer/DesignerWindowFixture.h"

#include <fstream>
#include <iterator>

#include "platform/ui/ListView.h"
#include "report/designer/frxDesgnDialogs.h"
#include "report/designer/frxStdWizard.h"
#include "report/model/frxPrinter.h"
#include "report/model/frxRes.h"
#include "report/preview/frxPreview.h"
#include "tests/report/model/RecordingPrinter.h"

namespace {

TEST_F(DesignerFormTest, MainRoadInsertMoveEditUndoCodeSaveLoad) {
  Open();
  EXPECT_EQ(D->Caption(), "PageForge - Untitled.fr3");
  ASSERT_EQ(D->Page(), Page);
  EXPECT_EQ(D->Tab()->Tabs()->Count(), 2);
  EXPECT_FALSE(D->Command("UndoCmd")->Enabled()) << "only the loaded state is there";

  // Insert a memo by clicking on the band with the palette's text object.
  TfrxMemoView* memo = InsertMemoAt(100, 50);
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Parent(), Data) << "the layout puts it into the band under it";
  EXPECT_EQ(memo->Name(), "Memo1");
  EXPECT_NEAR(memo->Width(), 94.48825, 1e-6) << "the centimetre default size";
  EXPECT_TRUE(D->Modified());
  EXPECT_TRUE(D->Command("UndoCmd")->Enabled());
  EXPECT_TRUE(D->Command("SaveCmd")->Enabled());
  EXPECT_TRUE(D->ToolButton(0)->Down()) << "back to the select tool";
  EXPECT_EQ(D->Workspace()->InsertClass(), nullptr);

  // Drag it 40 pixels to the right.
  double left = memo->Left();
  H.MoveTo(At(memo->Left() + 10, memo->AbsTop() + 5));
  H.RunUntilIdle();
  H.Drag(At(memo->Left() + 10, memo->AbsTop() + 5), At(memo->Left() + 50, memo->AbsTop() + 5));
  H.RunUntilIdle();
  EXPECT_NEAR(memo->Left(), left + 40, 4) << "moved, within a grid step";
  double moved = memo->Left();
  EXPECT_NE(D->StatusPosText(), "");
  {
    // The position and the size each stand after their picture in the status bar.
    TStatusBar* bar = D->StatusBar();
    const TRect panel = bar->PanelRect(1);
    auto drawn = [&](int X) {
      const std::uint32_t face = H.Pixel(bar->ClientToScreen({panel.Left + 1, panel.Top + 2}));
      int marks = 0;
      for (int y = panel.Top + 1; y < panel.Top + 15; ++y)
        for (int x = X; x < X + 16; ++x) marks += H.Pixel(bar->ClientToScreen({x, y})) != face;
      return marks;
    };
    EXPECT_GT(drawn(panel.Left + 3), 10);
    EXPECT_GT(drawn(panel.Left + 111), 10);
  }

  // The inspector renames it; the text tool writes its text on the page.
  TypeInto("Name", "Tour");
  EXPECT_EQ(memo->Name(), "Tour");
  EXPECT_EQ(D->StatusBar()->Panels()->Items(2)->Text(), "Tour: ");
  H.Click(Center(D->ToolButton(3)));
  H.RunUntilIdle();
  ASSERT_EQ(D->Workspace()->ToolMode(), 3);
  ClickAt(At(memo->Left() + 10, memo->AbsTop() + 5));
  ASSERT_EQ(D->Workspace()->InplaceMemo()->Memo(), memo);
  H.Type("北京一日游");
  ClickAt(At(600, 300));  // elsewhere: the text goes into the object
  ASSERT_EQ(memo->Memo()->Count(), 1);
  EXPECT_EQ(memo->Memo()->Strings(0), "北京一日游");
  EXPECT_EQ(D->StatusBar()->Panels()->Items(2)->Text(), "Tour: 北京一日游");  // on one line
  // A field name without a data set binds nothing: the text is described.
  memo->SetDataField("Price");
  D->NotifySelectionChanged(nullptr);
  EXPECT_EQ(D->StatusBar()->Panels()->Items(2)->Text(), "Tour: 北京一日游");
  memo->SetDataField(String());
  H.Click(Center(D->ToolButton(0)));
  H.RunUntilIdle();
  EXPECT_EQ(D->Workspace()->ToolMode(), 0);

  // Undo brings back the text before the edit, in new objects.
  Key('Z', false, true);
  TfrxMemoView* back = FindMemo("Tour");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Text(), "");
  EXPECT_NEAR(back->Left(), moved, 1e-9);
  EXPECT_EQ(D->Page(), Report.GetPage(0));
  EXPECT_TRUE(D->Command("RedoCmd")->Enabled());
  D->Command("RedoCmd")->Execute();
  H.RunUntilIdle();
  ASSERT_NE(FindMemo("Tour"), nullptr);
  EXPECT_EQ(FindMemo("Tour")->Memo()->Strings(0), "北京一日游");

  // The code page: typing goes into the report's script.
  H.Click(D->Tab()->ClientToScreen({D->Tab()->TabRect(0).Left + 5, D->Tab()->TabRect(0).Top + 5}));
  H.RunUntilIdle();
  ASSERT_EQ(D->Page(), nullptr);
  EXPECT_EQ(D->Inspector()->VisibleCount(), 0) << "nothing to inspect on the code page";
  EXPECT_TRUE(D->CodePanel()->Visible());
  EXPECT_FALSE(D->ScrollBoxPanel()->Visible());
  H.Click(Center(D->CodeWindow()));
  H.RunUntilIdle();
  Key(VK_HOME, false, true);
  H.Type("var Count: Integer;");
  Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(D->ScriptLines()->Strings(0), "var Count: Integer;");
  EXPECT_EQ(Report.ScriptText()->Strings(0), "var Count: Integer;");

  // Back on the page the code edits become one undo step.
  H.Click(D->Tab()->ClientToScreen({D->Tab()->TabRect(1).Left + 5, D->Tab()->TabRect(1).Top + 5}));
  H.RunUntilIdle();
  ASSERT_EQ(D->Page(), Report.GetPage(0));

  // Save through Save As's dialog is not needed: a report with a name saves at once.
  String file = (Dir / "tour.fr3").string();
  Report.SetFileName(file);
  Key('S', false, true);
  EXPECT_TRUE(fs::exists(file.c_str()));
  EXPECT_FALSE(D->Modified());
  EXPECT_EQ(D->Caption(), "PageForge - tour.fr3");
  EXPECT_FALSE(D->Command("SaveCmd")->Enabled());

  // New report, then the file back from the recent files.
  D->NewReport();
  EXPECT_EQ(Report.FindObject("Memo1")->Parent()->Name(), "PageFooter1");
  EXPECT_EQ(Report.FindObject("Tour"), nullptr);
  EXPECT_EQ(D->Caption(), "PageForge - Untitled.fr3");
  D->OpenReport(file);
  TfrxMemoView* loaded = FindMemo("Tour");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Memo()->Strings(0), "北京一日游");
  EXPECT_NEAR(loaded->Left(), moved, 1e-6);
  EXPECT_EQ(Report.ScriptText()->Strings(0), "var Count: Integer;");
  EXPECT_EQ(D->CodeWindow()->Lines()->Strings(0), "var Count: Integer;");
  EXPECT_EQ(D->RecentFiles(), std::vector<String>{file});
  EXPECT_FALSE(D->Modified());
  EXPECT_EQ(D->UndoBuffer()->UndoSnapshotCount(), 1);
  EXPECT_TRUE(Report.EngineOptions()->SilentMode) << "restored after loading";

  H.SaveScreen((Dir.parent_path() / "designer_main.png").string());
}

TEST_F(DesignerFormTest, DesignReportOpensTheWindowAndReturnsWhenItCloses) {
  TfrxDesigner component;
  component.CloseQuery = false;
  bool shown = false;
  component.OnShow = [&](TObject* F) { shown = dynamic_cast<TfrxDesignerForm*>(F) != nullptr; };
  bool checked = false;
  H.Then([&] {
    auto* d = dynamic_cast<TfrxDesignerForm*>(Screen->ActiveCustomForm());
    ASSERT_NE(d, nullptr);
    d->SetWindowState(wsNormal);
    EXPECT_EQ(d->Report(), &Report);
    EXPECT_EQ(d->Page(), Page);
    d->NewPage();
    EXPECT_TRUE(d->Modified());
    checked = true;
    H.Key('X', false, false, true);  // Alt+X closes without a question: the component says so
  });
  Report.DesignReport();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(shown);
  EXPECT_EQ(Report.PagesCount(), 2);
  // The settings were written when the window went.
  TMemIniFile ini(Report.IniFile());
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Form.TfrxDesignerForm", "Scale", 0), 0.75);
}

TEST_F(DesignerFormTest, OpeningMakesTheReportsOwnPrinterCurrent) {
  struct TCase {
    const char* Printer;
    int Current;
  } cases[] = {{"Back Office", 1}, {"Gone", 0}, {"", 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Printer);
    TTestPrinters printers{{"Front Desk", "Back Office"}};
    ASSERT_EQ(PrinterList()->ActiveIndex(), 0);
    Report.PrintOptions()->Printer = c.Printer;
    Open();
    EXPECT_EQ(PrinterList()->ActiveIndex(), c.Current) << "a printer that is not installed changes nothing";
    delete D;
    D = nullptr;
  }
}

TEST_F(DesignerFormTest, FirstRunTakesTheDefaultLayoutAndSettingsComeBack) {
  Open();
  EXPECT_DOUBLE_EQ(D->Scale(), 0.75);
  EXPECT_EQ(D->Units(), 0);
  EXPECT_TRUE(D->EditAfterInsert);
  EXPECT_NEAR(D->Workspace()->GridX, 3.77953, 1e-9) << "0.1 cm";
  EXPECT_EQ(D->CodeWindow()->Font()->Name(), "Courier New");
  EXPECT_EQ(D->CodeWindow()->Font()->Size(), 10);
  D->SetScale(1.5);
  // The code font chosen in the options is the code editor's font when the designer opens again.
  D->ScriptFontName = "DejaVu Sans Mono";
  D->ScriptFontSize = 13;
  D->PreferredUnits = 1;
  D->EditAfterInsert = false;
  D->AddRecentFile("/tmp/a.fr3");
  // A dialog page forces pixels; the preferred unit is what gets stored.
  D->NewDialog();
  EXPECT_EQ(D->Units(), 2);
  EXPECT_FALSE(D->ToolWindow(3)->Visible()) << "alignment palette hidden on a first run";
  EXPECT_TRUE(D->ToolWindow(1)->Visible());
  D->ToggleToolWindow(3);
  D->ToggleToolWindow(1);
  delete D;
  D = nullptr;
  Open();
  EXPECT_TRUE(D->ToolWindow(3)->Visible());
  EXPECT_FALSE(D->ToolWindow(1)->Visible());
  EXPECT_DOUBLE_EQ(D->Scale(), 1.5);
  EXPECT_EQ(D->PreferredUnits, 1);
  EXPECT_EQ(D->Units(), 1);
  EXPECT_NEAR(D->Workspace()->GridX, 9.6, 1e-9) << "0.1 inch";
  EXPECT_FALSE(D->EditAfterInsert);
  EXPECT_EQ(D->RecentFiles(), std::vector<String>{"/tmp/a.fr3"});
  EXPECT_EQ(D->CodeWindow()->Font()->Name(), "DejaVu Sans Mono");
  EXPECT_EQ(D->CodeWindow()->Font()->Size(), 13);

  // Forcing the defaults restores the first-run values; the tool bars stay as they are.
  D->LoadSettings(true);
  EXPECT_TRUE(D->ToolWindow(3)->Visible());
  EXPECT_FALSE(D->ToolWindow(1)->Visible());
  EXPECT_DOUBLE_EQ(D->Scale(), 0.75);
  EXPECT_TRUE(D->EditAfterInsert);
  EXPECT_EQ(D->CodeWindow()->Font()->Name(), "Courier New");
  EXPECT_EQ(D->CodeWindow()->Font()->Size(), 10);
}

TEST_F(DesignerFormTest, ZoomTextsAndUnitsShowInTheStatusBar) {
  Open();
  struct TCase {
    const char* Text;
    double Scale;
  } cases[] = {{"0%", 1}, {"500%", 5}, {"3000", 20}, {" 150 % ", 1.5},
               // A negative zoom would hide the page, a vanishing one would keep the rulers
               // counting their marks for ever: no zoom, and the smallest, 1%.
               {"-50%", 1}, {"0.0000001%", 0.01}};
  for (const TCase& c : cases) {
    D->ApplyScaleText(c.Text);
    EXPECT_DOUBLE_EQ(D->Scale(), c.Scale) << c.Text;
    EXPECT_DOUBLE_EQ(D->Workspace()->Scale(), c.Scale) << c.Text;
    EXPECT_DOUBLE_EQ(D->TopRuler()->Scale(), c.Scale) << c.Text;
    D->TopRuler()->Repaint();
    D->Workspace()->Repaint();
  }
  D->ApplyScaleText("150%");
  D->ApplyScaleText("");
  EXPECT_DOUBLE_EQ(D->Scale(), 1.5) << "empty text changes nothing";

  struct TUnit {
    Byte Units;
    const char* Name;
    double GridX, Width, Band;
  } units[] = {{0, "厘米", 3.77953, 94.48825, 22.67718},
               {1, "英寸", 9.6, 96, 28.8},
               {2, "像素", 4, 80, 20},
               {3, "字符数", 9.6, 96, 17}};
  for (const TUnit& u : units) {
    D->SetUnits(u.Units);
    EXPECT_EQ(D->StatusBar()->Panels()->Items(0)->Text(), u.Name);
    EXPECT_NEAR(D->Workspace()->GridX, u.GridX, 1e-9);
    double w = 0, h = 0;
    D->DefaultInsertSize(w, h);
    EXPECT_DOUBLE_EQ(w, u.Width);
    EXPECT_DOUBLE_EQ(D->DefaultBandHeight(), u.Band);
  }
  // A selection 37.7953 pixels wide is one centimetre.
  D->SetUnits(0);
  TfrxMemoView* memo = new TfrxMemoView(Data);
  memo->SetName("M");
  memo->SetBounds(0, 0, 37.7953, 37.7953);
  D->SelectedObjects().assign(1, memo);
  D->UpdatePositionText(nullptr, 0, 0, 37.7953, 37.7953);
  EXPECT_EQ(D->StatusSizeText(), "1.00; 1.00");
  // Characters are whole numbers.
  D->SetUnits(3);
  D->UpdatePositionText(nullptr, 20, 40, 100, 30);
  EXPECT_EQ(D->StatusPosText(), "2.00; 2.00");
  EXPECT_EQ(D->StatusSizeText(), "10.00; 1.00");

  struct TMm {
    Byte Units;
    double Mm, Value;
  } mm[] = {{0, 25, 2.5}, {1, 25.4, 1}, {2, 25.4, 96}};
  for (const TMm& m : mm) {
    D->SetUnits(m.Units);
    EXPECT_NEAR(D->MmToUnits(m.Mm), m.Value, 1e-9);
    EXPECT_NEAR(D->UnitsToMm(m.Value), m.Mm, 1e-9);
  }
}

// At rest the status bar shows the selection, whatever a press where the mouse rests would
// do: the page alone shows its position only, even while the mouse rests on a band's edge.
TEST_F(DesignerFormTest, StatusTextsAtRestFollowTheSelectionNotTheHoverMode) {
  Open();
  D->SetScale(1);
  D->SetUnits(2);
  ASSERT_EQ(D->SelectedObjects(), std::vector<TfrxComponent*>{Page});
  H.MoveTo(At(300, Data->Top() + Data->Height()));
  H.RunUntilIdle();
  ASSERT_EQ(static_cast<int>(D->Workspace()->Mode()), static_cast<int>(dmSizeBand)) << "a press would size the band";
  D->UpdatePositionText(nullptr, 0, 0, 718, 1047);
  EXPECT_EQ(D->StatusPosText(), "0.00; 0.00");
  EXPECT_EQ(D->StatusSizeText(), "");
  EXPECT_EQ(D->StatusExtraText(), "");
}

// The designer puts the report's pages and their objects into design state, so that the
// restrictions of objects that came with the report hold: one that may not move stays
// where it is under the arrow keys, one that may not be sized keeps its size; and again
// after a preview, whose run ended the design state.
TEST_F(DesignerFormTest, RestrictedObjectsOfTheReportKeepTheirPlaceAndSize) {
  auto* fixed = AddMemo("Fixed", 100, 10, 80, 20);
  fixed->SetRestrictions(TfrxRestrictions{rfDontMove, rfDontSize});
  Open();
  D->SetScale(1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "opened" : "after a preview");
    EXPECT_TRUE(Page->IsDesigning());
    EXPECT_TRUE(fixed->IsDesigning());
    D->SelectedObjects().assign(1, fixed);
    D->NotifySelectionChanged(nullptr);
    D->ScrollBox()->SetFocus();
    H.RunUntilIdle();
    Key(VK_RIGHT, false, true);
    Key(VK_DOWN, true, false);
    EXPECT_DOUBLE_EQ(fixed->Left(), 100);
    EXPECT_DOUBLE_EQ(fixed->Height(), 20);
    if (round == 0) {
      H.Then([&] {
        if (TCustomForm* f = Screen->ActiveCustomForm(); f != nullptr && f != D) f->Close();
      });
      D->Preview();
      H.RunUntilIdle();
    }
  }
}

TEST_F(DesignerFormTest, PagesTabsAndTheBandMenu) {
  Open();
  D->NewPage();
  EXPECT_EQ(Report.PagesCount(), 2);
  EXPECT_EQ(D->Page(), Report.GetPage(1));
  EXPECT_EQ(D->Tab()->TabIndex(), 2);
  EXPECT_EQ(D->Tab()->Tabs()->Strings(2), Report.GetPage(1)->Name());
  EXPECT_NE(Report.GetPage(1)->Name(), "");
  EXPECT_TRUE(D->Command("DeletePageCmd")->Enabled());

  // Bands: a second report title is refused in the menu; inserting adds one band.
  D->InsertBand(0);
  auto* title = dynamic_cast<TfrxReportTitle*>(D->SelectedObjects().front());
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->Height(), 22.67718, 1e-9);
  EXPECT_EQ(title->Parent(), D->Page());
  // A new data band opens its data set dialog at once; the user closes it with Escape.
  auto insertDataBand = [&](int Tag) {
    TfrxDataBand* edited = nullptr;
    H.Then([&] {
      auto* f = dynamic_cast<TfrxDataBandEditorForm*>(Screen->ActiveCustomForm());
      ASSERT_NE(f, nullptr) << "the data band dialog";
      edited = f->DataBand;
      H.Key(VK_ESCAPE);
    });
    D->InsertBand(Tag);
    H.RunUntilIdle();
    ASSERT_FALSE(D->SelectedObjects().empty());
    EXPECT_EQ(edited, D->SelectedObjects().front()) << "the dialog edits the new band";
  };
  insertDataBand(106);
  auto* vertical = dynamic_cast<TfrxMasterData*>(D->SelectedObjects().front());
  ASSERT_NE(vertical, nullptr);
  EXPECT_TRUE(vertical->Vertical());

  // With free bands a new band lands under the lowest one, on the grid.
  D->Workspace()->FreeBands = true;
  title->SetTop(100);
  insertDataBand(6);
  TfrxComponent* free = D->SelectedObjects().front();
  double gy = D->Workspace()->GridY;
  double expected = std::nearbyint((100 + 22.67718 + D->Workspace()->BandCaptionHeight() + 4) / gy) * gy;
  EXPECT_NEAR(free->Top(), expected, 1e-6);

  // The dialog page shows dialog items only and designs in pixels.
  D->NewDialog();
  auto* dialog = dynamic_cast<TfrxDialogPage*>(D->Page());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(D->Units(), 2);
  EXPECT_FALSE(PaletteButton(Memo)->Visible());
  EXPECT_FALSE(D->ToolButton(1)->Visible());
  D->SetPage(Report.GetPage(0));
  EXPECT_TRUE(PaletteButton(Memo)->Visible());
  EXPECT_EQ(D->Units(), 0);

  // Deleting the current page shows the first.
  D->SetPage(Report.GetPage(1));
  D->DeletePage();
  EXPECT_EQ(Report.PagesCount(), 2);
  EXPECT_EQ(D->Page(), Report.GetPage(0));
  EXPECT_EQ(D->Tab()->Tabs()->Count(), 3);
}

TEST_F(DesignerFormTest, LinesKeepTheirToolOtherObjectsReturnToSelect) {
  Open();
  TfrxObjectCollection* reg = RegisteredObjects();
  int line = -1;
  for (int i = 0; i < reg->Count(); ++i)
    if (reg->Items(i)->ObjectClass == TfrxLineView::StaticClass() && reg->Items(i)->Kind == 0) line = i;
  ASSERT_GE(line, 0);
  D->PaletteClick(line);
  H.MoveTo(At(50, 60));
  H.RunUntilIdle();
  H.Drag(At(50, 60), At(150, 60));
  H.RunUntilIdle();
  auto* drawn = dynamic_cast<TfrxLineView*>(D->SelectedObjects().front());
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(D->Workspace()->InsertClass(), TfrxLineView::StaticClass()) << "ready for the next line";

  // Not allowed: the insertion is cancelled and nothing is made.
  TfrxDesigner component;
  component.Restrictions.Include(drDontInsertObject);
  size_t before = Report.AllObjects().size();
  D->PaletteClick(Memo);
  ClickAt(At(300, 60));
  EXPECT_EQ(Report.AllObjects().size(), before);
  EXPECT_EQ(D->Workspace()->InsertClass(), nullptr);
  EXPECT_TRUE(D->ToolButton(0)->Down());
}

// A palette entry's kind makes the object what the entry shows: the ellipse a shape of
// ellipse kind, the diagonal line a diagonal line.
TEST_F(DesignerFormTest, PaletteEntriesOfOneClassInsertTheirOwnKind) {
  Open();
  TfrxObjectCollection* reg = RegisteredObjects();
  auto entry = [reg](TClass Class, Word Kind) {
    for (int i = 0; i < reg->Count(); ++i)
      if (reg->Items(i)->ObjectClass == Class && reg->Items(i)->Kind == Kind) return i;
    return -1;
  };
  struct Case {
    const char* Name;
    TClass Class;
    Word Kind;
    std::function<bool(TfrxComponent*)> Is;
  } cases[] = {
      {"ellipse", TfrxShapeView::StaticClass(), skEllipse,
       [](TfrxComponent* c) { return static_cast<TfrxShapeView*>(c)->Shape() == skEllipse; }},
      {"diamond", TfrxShapeView::StaticClass(), skDiamond,
       [](TfrxComponent* c) { return static_cast<TfrxShapeView*>(c)->Shape() == skDiamond; }},
      {"rectangle", TfrxShapeView::StaticClass(), skRectangle,
       [](TfrxComponent* c) { return static_cast<TfrxShapeView*>(c)->Shape() == skRectangle; }},
      {"diagonal line", TfrxLineView::StaticClass(), 1,
       [](TfrxComponent* c) { return static_cast<TfrxLineView*>(c)->Diagonal(); }},
  };
  int y = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int index = entry(c.Class, c.Kind);
    ASSERT_GE(index, 0);
    D->PaletteClick(index);
    H.MoveTo(At(50, y));
    H.RunUntilIdle();
    H.Drag(At(50, y), At(120, y + 30));
    H.RunUntilIdle();
    ASSERT_EQ(D->SelectedObjects().size(), 1u);
    TfrxComponent* made = D->SelectedObjects().front();
    ASSERT_EQ(made->ClassType(), c.Class);
    EXPECT_TRUE(c.Is(made));
    D->SelectTool(0);
    y += 50;
  }
}

TEST_F(DesignerFormTest, RestrictionsDisableCommands) {
  TfrxDesigner component;
  component.Restrictions = TfrxDesignerRestrictions{drDontSaveReport, drDontDeletePage, drDontCreatePage,
                                                    drDontPreviewReport};
  Open();
  D->NewPage();
  EXPECT_EQ(Report.PagesCount(), 1);
  for (const char* name : {"SaveCmd", "SaveAsCmd", "NewPageCmd", "NewDialogCmd", "PreviewCmd", "DeletePageCmd"})
    EXPECT_FALSE(D->Command(name)->Enabled()) << name;
  EXPECT_TRUE(D->Command("OpenCmd")->Enabled());
  // Without save permission a modified report closes without a question.
  D->MarkModified(true);
  EXPECT_FALSE(D->SaveReport(true));
  EXPECT_TRUE(D->CloseQuery());
}

// A file that cannot be written: the user is told in Chinese which one, the changes stay
// marked, and the report keeps its name.
TEST_F(DesignerFormTest, ASaveThatCannotWriteTellsTheFileAndKeepsTheChanges) {
  Open();
  const String name = "/nonexistent-folder-of-the-test/Tours.fr3";
  Report.SetFileName(name);
  D->MarkModified(true);
  std::vector<String> told;
  TScopedDialogAnswers answers([&](const String& Text, int) {
    told.push_back(Text);
    return IDOK;
  });
  EXPECT_FALSE(D->SaveReport(false));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "无法保存文件：" + name);
  EXPECT_TRUE(D->Modified());
  EXPECT_EQ(Report.FileName(), name);
}

TEST_F(DesignerFormTest, SaveEventsAndTheCloseQuestion) {
  TfrxDesigner component;
  int saves = 0;
  bool answer = false;
  bool saveAs = false;
  component.OnSaveReport = [&](TfrxReport* R, bool SaveAs) {
    EXPECT_EQ(R, &Report);
    saveAs = SaveAs;
    ++saves;
    return answer;
  };
  Open();
  D->MarkModified(true);
  D->Command("SaveAsCmd")->Execute();
  EXPECT_TRUE(saveAs);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(D->Modified()) << "the event said no";
  answer = true;
  D->Command("SaveAsCmd")->Execute();
  EXPECT_FALSE(D->Modified());

  // The close question: Cancel keeps the window, No closes without saving.
  D->MarkModified(true);
  std::vector<String> asked;
  int reply = IDCANCEL;
  TScopedDialogAnswers answers([&](const String& Text, int) {
    asked.push_back(Text);
    return reply;
  });
  EXPECT_FALSE(D->CloseQuery());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "保存修改至 Untitled.fr3?");
  // Yes whose save does not happen (the save event says no, as a cancelled save dialog
  // would) keeps the window and the changes.
  reply = IDYES;
  answer = false;
  EXPECT_FALSE(D->CloseQuery());
  EXPECT_EQ(saves, 3);
  EXPECT_TRUE(D->Modified());
  answer = true;
  EXPECT_TRUE(D->CloseQuery());
  EXPECT_EQ(saves, 4);
  EXPECT_FALSE(D->Modified());
  D->MarkModified(true);
  reply = IDNO;
  EXPECT_TRUE(D->CloseQuery());
  EXPECT_EQ(saves, 4) << "No does not save";

  // A report in design state closes without the question.
  Report.IncludeState(csDesigning);
  asked.clear();
  reply = IDCANCEL;
  EXPECT_TRUE(D->CloseQuery());
  EXPECT_TRUE(asked.empty());
  Report.ExcludeState(csDesigning);
}

// Replacing a changed report asks first: Cancel, or Yes whose save does not happen (the
// save dialog cancelled), keeps the report and its changes; No replaces it.
TEST_F(DesignerFormTest, TheQuestionBeforeReplacingAChangedReportCanKeepIt) {
  const String other = (Dir / "other.fr3").string();
  {
    TfrxReport file;
    auto* page = new TfrxReportPage(&file);
    page->SetName("OtherPage");
    file.SaveToFile(other);
  }
  Open();
  struct Case {
    const char* Name;
    int Reply;
    bool Open;  // else New Report
    bool Kept;
  } cases[] = {{"open, Cancel", IDCANCEL, true, true},
               {"open, Yes, save cancelled", IDYES, true, true},
               {"new, Yes, save cancelled", IDYES, false, true},
               {"open, No", IDNO, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(D->Page(), Page);
    auto* memo = new TfrxMemoView(Data);
    memo->SetName("Keep");
    D->ReloadPageObjects();
    D->MarkModified(true);
    int asked = 0;
    TScopedDialogAnswers answers([&](const String&, int) {
      ++asked;
      return c.Reply;
    });
    if (c.Open) D->OpenReport(other, true);
    else D->NewReport();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Report.FindObject("Keep") != nullptr, c.Kept);
    EXPECT_EQ(D->Modified(), c.Kept);
    if (c.Kept) {
      delete memo;
      D->ReloadPageObjects();
    }
  }
  EXPECT_NE(Report.FindObject("OtherPage"), nullptr);
  Page = nullptr;
  Data = nullptr;
}

TEST_F(DesignerFormTest, PreviewDesignerAnswersTheCloseQuestionThroughModified) {
  Open(true);
  EXPECT_FALSE(D->Command("NewPageCmd")->Enabled());
  EXPECT_FALSE(D->Command("PreviewCmd")->Enabled());
  D->MarkModified(true);
  int count = D->UndoBuffer()->UndoSnapshotCount();
  D->Undo();
  EXPECT_EQ(D->UndoBuffer()->UndoSnapshotCount(), count) << "undo does nothing here";
  TScopedDialogAnswers answers([&](const String&, int) { return IDNO; });
  EXPECT_TRUE(D->CloseQuery());
  EXPECT_FALSE(D->Modified()) << "No tells the preview nothing changed";
  delete D;
  D = nullptr;
  EXPECT_EQ(TfrxDesigner::Current(), nullptr) << "the window's own component went with it";
}

TEST_F(DesignerFormTest, PreviewDesignerPutsTheHostsComponentBackOnlyWhileItLives) {
  for (bool hostFreed : {false, true}) {
    SCOPED_TRACE(hostFreed);
    auto host = std::make_unique<TfrxDesigner>();
    TfrxDesigner* hostComponent = host.get();
    Open(true);
    EXPECT_NE(TfrxDesigner::Current(), hostComponent) << "the window's own component is current";
    EXPECT_FALSE(D->IsAllowed(drDontCreatePage));
    if (hostFreed) host.reset();
    delete D;
    D = nullptr;
    // A host that freed its component meanwhile leaves none current, never a freed one.
    EXPECT_EQ(TfrxDesigner::Current(), hostFreed ? nullptr : hostComponent);
  }
}

TEST_F(DesignerFormTest, NewReportCanBeUndoneBackToThePreviousReport) {
  Open();
  TfrxMemoView* memo = InsertMemoAt(100, 50);
  ASSERT_NE(memo, nullptr);
  memo->SetName("Tour");
  D->MarkModified(true);
  // Not saving the changes still lets Undo bring them back.
  TScopedDialogAnswers answers([](const String&, int) { return IDNO; });
  D->Command("NewReportCmd")->Execute();
  H.RunUntilIdle();
  ASSERT_NE(Report.FindObject("PageFooter1"), nullptr);
  EXPECT_EQ(Report.FindObject("Tour"), nullptr);
  EXPECT_FALSE(D->Modified());
  ASSERT_TRUE(D->Command("UndoCmd")->Enabled());
  Key('Z', false, true);
  TfrxMemoView* back = FindMemo("Tour");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Parent()->Name(), "MasterData1");
  EXPECT_EQ(Report.FindObject("PageFooter1"), nullptr);
  EXPECT_TRUE(D->Command("RedoCmd")->Enabled());
  D->Command("RedoCmd")->Execute();
  H.RunUntilIdle();
  EXPECT_NE(Report.FindObject("PageFooter1"), nullptr) << "Redo returns to the new report";
  EXPECT_EQ(Report.FindObject("Tour"), nullptr);
}

TEST_F(DesignerFormTest, RecentFilesKeepEightWithoutDuplicates) {
  Open();
  for (int i = 1; i <= 9; ++i) D->AddRecentFile("/r/" + std::to_string(i) + ".fr3");
  ASSERT_EQ(D->RecentFiles().size(), 8u);
  EXPECT_EQ(D->RecentFiles().front(), "/r/2.fr3");
  D->AddRecentFile("/r/4.fr3");
  EXPECT_EQ(D->RecentFiles().size(), 8u);
  EXPECT_EQ(D->RecentFiles().back(), "/r/4.fr3");
  // The newest stands topmost in the File menu, right after the separator above them.
  TMenuItem* file = D->MenuItem("FileMenu");
  int sep = file->IndexOf(D->MenuItem("SepMI4"));
  EXPECT_EQ(file->Items(sep - 8)->Caption(), "/r/4.fr3");
  EXPECT_EQ(file->Items(sep - 1)->Caption(), "/r/2.fr3");
  EXPECT_TRUE(D->MenuItem("SepMI11")->Visible());

  // Opening a file that is not there says so and leaves one empty page.
  std::vector<String> errors;
  TScopedDialogAnswers answers([&](const String& Text, int) {
    errors.push_back(Text);
    return IDOK;
  });
  D->OpenReport((Dir / "missing.fr3").string());
  EXPECT_EQ(errors.size(), 1u);
  ASSERT_EQ(Report.PagesCount(), 1);
  EXPECT_EQ(Report.GetPage(0)->Name(), "Page1");
  EXPECT_EQ(D->Page(), Report.GetPage(0));
}

// A file that cannot be read as a report, however it is opened, is reported, and the
// report the operator had stays as it was: its objects, its file name, its unsaved
// state and its undo steps.
TEST_F(DesignerFormTest, OpeningAFileThatIsNoReportSaysSoAndKeepsTheReport) {
  const String bad = (Dir / "not-a-report.fr3").string();
  {
    std::ofstream out(bad, std::ios::binary);
    out << "not xml";
  }
  auto* memo = AddMemo("Keep", 10, 10, 100, 20);
  Report.SetFileName((Dir / "mine.fr3").string());
  Open();
  TfrxDesigner component;  // the load event is set only for its own case
  enum TWay { wFileName, wDialog, wLoadEvent };
  for (TWay way : {wFileName, wDialog, wLoadEvent}) {
    SCOPED_TRACE(way);
    memo->SetLeft(memo->Left() + 8);
    D->ReloadPageObjects();
    D->MarkModified(true);
    const int undo = D->UndoBuffer()->UndoSnapshotCount();
    component.OnLoadReport = nullptr;
    if (way == wLoadEvent) component.OnLoadReport = [&](TfrxReport* R) { return R->LoadFromFile(bad); };
    std::vector<String> shown;
    TScopedDialogAnswers answers(
        [&](const String& Text, int) {
          shown.push_back(Text);
          return IDNO;  // do not save the changes first
        },
        way == wDialog ? bad : String());
    D->OpenReport(way == wFileName ? bad : String(), true);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "无法载入文件");
    EXPECT_EQ(Report.FindObject("Keep"), memo);
    EXPECT_EQ(Report.PagesCount(), 1);
    EXPECT_EQ(Report.FileName(), (Dir / "mine.fr3").string());
    EXPECT_TRUE(D->Modified());
    EXPECT_EQ(D->UndoBuffer()->UndoSnapshotCount(), undo);
    EXPECT_EQ(D->Page(), Page);
    const auto& objects = D->Objects();
    EXPECT_NE(std::find(objects.begin(), objects.end(), memo), objects.end()) << "the page shows again";
  }
}

TEST_F(DesignerFormTest, PreviewShowsThePreparedReportAndComesBack) {
  (void)TfrxPreviewForm::StaticClass();  // links the preview window in
  auto* memo = AddMemo("Memo1", 10, 10, 200, 20);
  memo->SetText("杭州西湖");
  Open();
  int pages = -1;
  H.Then([&] { H.Advance(100); });  // the pages are prepared from a timer while it shows
  H.Then([&] {
    TCustomForm* f = Screen->ActiveCustomForm();
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f, D);
    pages = Report.PreviewPages()->Count();
    H.Key(VK_ESCAPE);
  });
  D->Command("PreviewCmd")->Execute();
  H.RunUntilIdle();
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(D->Page(), Page) << "the designer shows its page again";
  EXPECT_EQ(D->Objects().size(), Page->AllObjects().size() + 2);

  // A script that does not compile opens the code page at the error.
  Report.ScriptText()->SetText("begin\n  x := ;\nend.");
  D->CodeWindow()->AssignLines(Report.ScriptText());
  D->Preview();
  EXPECT_EQ(D->Page(), nullptr);
  EXPECT_EQ(D->CodeWindow()->CaretPosition().Y, 2);
  EXPECT_NE(D->CodeWindow()->Message(), "");
}

// A report of one memo over two rows, prepared and shown in a preview that is not modal.
class DesignerPreviewTest : public DesignerFormTest {
protected:
  TfrxPreviewForm* ShowTwoRowsInAPreview() {
    (void)TfrxPreviewForm::StaticClass();  // links the preview window in
    AddMemo("Memo1", 10, 10, 200, 20)->SetText("杭州西湖");
    Data->SetRowCount(2);
    Report.PreviewOptions()->Modal = false;
    Report.PreviewOptions()->Maximized = false;
    if (!Report.PrepareReport()) return nullptr;
    Report.ShowPages();
    H.RunUntilIdle();
    TfrxPreviewForm* preview = nullptr;
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TfrxPreviewForm*>(Screen->Forms(i)); f != nullptr && f->Visible()) preview = f;
    return preview;
  }
};

// The preview's edit-page button opens this designer on the shown page alone: its objects
// without their bands, the page made from its report page as template. What the operator
// adds there comes back to the preview; the template is not touched.
TEST_F(DesignerPreviewTest, APreviewPageIsEditedInTheDesignerAndComesBack) {
  TfrxPreviewForm* preview = ShowTwoRowsInAPreview();
  ASSERT_NE(preview, nullptr);
  TObjectRef previewRef(preview);
  const size_t templateObjects = Report.PreviewPages()->SourcePage(0)->AllObjects().size();

  int pagesShown = -1;
  std::vector<String> texts;
  bool bandShown = false;
  H.Then([&] {
    auto* d = dynamic_cast<TfrxDesignerForm*>(Screen->ActiveCustomForm());
    ASSERT_NE(d, nullptr);
    pagesShown = d->Report()->PagesCount();
    auto* page = dynamic_cast<TfrxReportPage*>(d->Report()->GetPage(0));
    ASSERT_NE(page, nullptr);
    for (TfrxComponent* c : page->AllObjects()) {
      if (auto* m = dynamic_cast<TfrxMemoView*>(c)) texts.push_back(m->Memo()->Text());
      bandShown = bandShown || dynamic_cast<TfrxBand*>(c) != nullptr;
    }
    auto* added = new TfrxMemoView(page);
    added->SetName("Added");
    added->SetBounds(10, 200, 200, 20);
    added->Memo()->SetText("已核对");
    d->MarkModified(true);
    d->Close();
  });
  TScopedDialogAnswers keep([](const String&, int) { return IDYES; });  // keep the changes
  H.Click(Center(preview->DesignerB));
  H.RunUntilIdle();
  ASSERT_NE(previewRef.Get(), nullptr);
  EXPECT_EQ(pagesShown, 1);
  EXPECT_FALSE(bandShown);
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const String& T) { return T.find("杭州西湖") != String::npos; }), 2)
      << "the two rows of the page";
  bool found = false;
  for (TfrxComponent* c : Report.PreviewPages()->GetPage(0)->AllObjects())
    if (auto* m = dynamic_cast<TfrxMemoView*>(c)) found = found || m->Memo()->Text().find("已核对") != String::npos;
  EXPECT_TRUE(found);
  EXPECT_EQ(Report.PreviewPages()->SourcePage(0)->AllObjects().size(), templateObjects);
  EXPECT_EQ(Report.PagesCount(), 1);
  EXPECT_FALSE(preview->Preview()->Locked());
  preview->Close();
  H.RunUntilIdle();
}

// "Show template" of the preview opens this designer on the report pages the prepared pages
// were made from. Whatever the operator does there (an edit taken back by Undo reloads the
// whole report), the store's templates stay as they were, and the prepared pages still show.
TEST_F(DesignerPreviewTest, ThePreviewsTemplateIsShownInTheDesignerAndStaysWithThePages) {
  TfrxPreviewForm* preview = ShowTwoRowsInAPreview();
  ASSERT_NE(preview, nullptr);
  TfrxReportPage* source = Report.PreviewPages()->SourcePage(0);
  const size_t sourceObjects = source->AllObjects().size();
  int pagesShown = -1;
  TfrxComponent* shown = nullptr;
  String shownName;
  size_t shownObjects = 0;
  H.Then([&] {
    auto* d = dynamic_cast<TfrxDesignerForm*>(Screen->ActiveCustomForm());
    ASSERT_NE(d, nullptr);
    pagesShown = d->Report()->PagesCount();
    shown = d->Page();
    ASSERT_NE(shown, nullptr);
    shownName = shown->Name();
    shownObjects = shown->AllObjects().size();
    auto* added = new TfrxMemoView(shown);
    added->SetName("Added");
    added->SetBounds(10, 200, 200, 20);
    d->MarkModified(true);
    d->Command("UndoCmd")->Execute();
    d->Close();
  });
  TScopedDialogAnswers discard([](const String&, int) { return IDNO; });
  preview->Showtemplate1->Click();
  H.RunUntilIdle();
  EXPECT_EQ(pagesShown, 1);
  EXPECT_EQ(shownName, source->Name());
  EXPECT_EQ(shownObjects, sourceObjects);
  ASSERT_EQ(Report.PreviewPages()->SourcePage(0), source);
  EXPECT_EQ(source->AllObjects().size(), sourceObjects);
  EXPECT_EQ(Report.PagesCount(), 1);
  TfrxReportPage* page = Report.PreviewPages()->GetPage(0);
  ASSERT_NE(page, nullptr);
  bool found = false;
  for (TfrxComponent* c : page->AllObjects())
    if (auto* m = dynamic_cast<TfrxMemoView*>(c)) found = found || m->Memo()->Text().find("杭州西湖") != String::npos;
  EXPECT_TRUE(found);
  preview->Close();
  H.RunUntilIdle();
}

TEST_F(DesignerFormTest, SelectAllBringToFrontAndClipboard) {
  auto* a = AddMemo("A", 10, 10, 50, 20);
  auto* b = AddMemo("B", 100, 10, 50, 20);
  Open();
  D->SelectedObjects().assign(1, a);
  D->SelectAll();
  EXPECT_EQ(D->SelectedObjects(), (std::vector<TfrxComponent*>{a, b})) << "the band's children";
  D->SelectedObjects().assign(1, a);
  D->BringToFront();
  EXPECT_EQ(Data->Objects().back(), a);
  D->SelectedObjects().assign(1, a);
  D->SendToBack();
  EXPECT_EQ(Data->Objects().front(), a);

  // Copy and paste make a second object with a new name.
  D->SelectedObjects().assign(1, b);
  D->CopySelection();
  EXPECT_TRUE(D->Clipboard()->HoldsObjects());
  D->PasteObjects();
  EXPECT_NE(Report.FindObject("Memo1"), nullptr);
  D->SelectedObjects().assign(1, b);
  D->CutSelection();
  EXPECT_EQ(Report.FindObject("B"), nullptr);
  EXPECT_TRUE(D->Modified());
}

// Grouping changes the objects that are saved with the report: the change is an undo step
// and the close question asks for it like any other.
TEST_F(DesignerFormTest, GroupAndUngroupMarkTheReportChanged) {
  auto* a = AddMemo("A", 10, 10, 50, 20);
  auto* b = AddMemo("B", 100, 10, 50, 20);
  Open();
  struct TCase {
    const char* Command;
    int Group;
  } cases[] = {{"GroupCmd", 1}, {"UngroupCmd", 0}};
  for (const TCase& c : cases) {
    D->MarkModified(false);
    const int snapshots = D->UndoBuffer()->UndoSnapshotCount();
    D->SelectedObjects().assign({a, b});
    D->NotifySelectionChanged(nullptr);
    D->Command(c.Command)->Execute();
    EXPECT_EQ(a->GroupIndex(), c.Group) << c.Command;
    EXPECT_EQ(b->GroupIndex(), c.Group) << c.Command;
    EXPECT_TRUE(D->Modified()) << c.Command;
    EXPECT_EQ(D->UndoBuffer()->UndoSnapshotCount(), snapshots + 1) << c.Command;
  }
  // Undone, the objects are grouped again.
  D->Command("UndoCmd")->Execute();
  for (const char* name : {"A", "B"}) EXPECT_EQ(Report.FindObject(name)->GroupIndex(), 1) << name;
}

// Bring to Front and Send to Back move the selected objects one after another, in the order
// they were selected: each goes to the very front (back), so the one selected last ends
// frontmost (backmost).
TEST_F(DesignerFormTest, FrontAndBackFollowTheOrderOfSelection) {
  auto make = [&](const char* Name) {
    auto* m = new TfrxMemoView(Data);
    m->SetName(Name);
    m->SetBounds(10, 10, 50, 20);
    return m;
  };
  TfrxComponent* a = make("A");
  TfrxComponent* b = make("B");
  TfrxComponent* c = make("C");
  Open();
  using TList = std::vector<TfrxComponent*>;
  struct TCase {
    bool Front;
    TList Selection, Order;
  } cases[] = {
      {true, {b, a}, {c, b, a}},
      {true, {a, b}, {c, a, b}},
      {false, {b, c}, {c, b, a}},
      {false, {c, b}, {b, c, a}},
  };
  for (const TCase& t : cases) {
    for (TfrxComponent* o : {a, b, c}) {
      o->SetParent(nullptr);
      o->SetParent(Data);
    }
    ASSERT_EQ(Data->Objects(), (TList{a, b, c}));
    D->SelectedObjects() = t.Selection;
    if (t.Front) D->BringToFront();
    else D->SendToBack();
    EXPECT_EQ(Data->Objects(), t.Order) << (t.Front ? "front" : "back");
  }
}

// With free bands a new band goes under the lowest one, on the grid; a place exactly
// between two grid lines goes to the even one, as every rounding of the designer does.
TEST_F(DesignerFormTest, AFreeBandBetweenTwoGridLinesTakesTheEvenOne) {
  Open();
  D->SetUnits(2);  // pixels: grid 4, caption strip 16
  ASSERT_DOUBLE_EQ(D->Workspace()->GridY, 4);
  ASSERT_DOUBLE_EQ(D->Workspace()->BandCaptionHeight(), 16);
  D->Workspace()->FreeBands = true;
  D->EditAfterInsert = false;
  struct TCase {
    double Bottom, Top;
  } cases[] = {{6, 24}, {10, 32}, {7, 28}};  // (6 + 16 + 4) / 4 = 6.5 -> 6; 7.5 -> 8; 6.75 -> 7
  for (const TCase& c : cases) {
    Data->SetBounds(0, 2, 718, c.Bottom - 2);
    D->InsertBand(0);
    auto* title = dynamic_cast<TfrxReportTitle*>(D->SelectedObjects().front());
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->Top(), c.Top) << c.Bottom;
    D->DeleteSelection();
  }
  // A vertical band spans the page's height: a new band goes below the horizontal ones.
  auto* side = new TfrxMasterData(Page);
  side->SetName("Side1");
  side->SetVertical(true);
  side->SetBounds(500, 0, 80, 900);
  Data->SetBounds(0, 2, 718, 4);
  D->InsertBand(0);
  auto* title = dynamic_cast<TfrxReportTitle*>(D->SelectedObjects().front());
  ASSERT_NE(title, nullptr);
  EXPECT_DOUBLE_EQ(title->Top(), 24);
}

// Choosing a page's tab gives the keys to the page, so that the arrows move the objects
// at once; the code tab gives them to the code editor.
TEST_F(DesignerFormTest, ThePageChosenByItsTabTakesTheKeys) {
  Open();
  D->NewPage();
  H.RunUntilIdle();
  ASSERT_EQ(D->Tab()->Tabs()->Count(), 3);
  struct TCase {
    int Tab;
    bool Code;
  } cases[] = {{0, true}, {1, false}, {2, false}, {0, true}};
  for (const TCase& c : cases) {
    TRect r = D->Tab()->TabRect(c.Tab);
    H.Advance(1000);
    H.Click(D->Tab()->ClientToScreen({r.Left + 5, r.Top + 5}));
    H.RunUntilIdle();
    ASSERT_EQ(D->Tab()->TabIndex(), c.Tab);
    TWinControl* expected = c.Code ? static_cast<TWinControl*>(D->CodeWindow()) : D->ScrollBox();
    EXPECT_EQ(D->ActiveControl(), expected) << c.Tab;
  }
}

// A paste whose objects the page cannot hold pastes nothing and changes nothing.
TEST_F(DesignerFormTest, APasteThatPastesNothingLeavesTheReportUnchanged) {
  auto* a = AddMemo("A", 10, 10, 50, 20);
  Open();
  D->SelectedObjects().assign(1, a);
  D->CopySelection();
  ASSERT_TRUE(D->Clipboard()->HoldsObjects());
  D->NewDialog();
  D->MarkModified(false);
  const int snapshots = D->UndoBuffer()->UndoSnapshotCount();
  const size_t objects = Report.AllObjects().size();
  D->PasteObjects();
  EXPECT_EQ(D->SelectedObjects(), std::vector<TfrxComponent*>{D->Page()});
  EXPECT_EQ(Report.AllObjects().size(), objects);
  EXPECT_FALSE(D->Modified());
  EXPECT_FALSE(D->Command("SaveCmd")->Enabled());
  EXPECT_EQ(D->UndoBuffer()->UndoSnapshotCount(), snapshots);
}

// However narrow the window, the pages keep a width of 100 pixels.
// The sites beside the pages lie inside the tab control: the page tabs run above the
// inspector and the data tree as well, and the code tab stands over the inspector.
TEST_F(DesignerFormTest, ThePageTabsRunAboveTheToolWindowsBesideThePages) {
  Open();
  TTabControl* tab = D->Tab();
  for (const char* name : {"LeftDockSite2", "RightDockSite"}) EXPECT_EQ(D->DockSiteNamed(name)->Parent(), tab) << name;
  EXPECT_NE(D->DockSiteNamed("LeftDockSite1")->Parent(), tab) << "the edge site stays at the window's edge";
  const TPoint inspector = tab->ScreenToClient(D->Inspector()->ClientToScreen({0, 0}));
  const TPoint tree = tab->ScreenToClient(D->DataTree()->ClientToScreen({D->DataTree()->Width() - 1, 0}));
  const TRect shown = tab->DisplayRect();
  EXPECT_GE(inspector.X, shown.Left);
  EXPECT_GE(inspector.Y, shown.Top) << "the inspector stands below the tabs";
  EXPECT_LE(tree.X, shown.Right);
  EXPECT_EQ(tab->IndexOfTabAt(inspector.X + 5, tab->TabRect(0).Top + 3), 0) << "the code tab stands over the inspector";
}

TEST_F(DesignerFormTest, ThePageTabsKeepAHundredPixelsInANarrowWindow) {
  Open();
  D->SetWindowState(wsNormal);
  D->SetBounds(0, 0, 360, 500);
  H.RunUntilIdle();
  EXPECT_EQ(D->Tab()->Constraints()->MinWidth(), 100);
  EXPECT_GE(D->Tab()->Width(), 100);
}

TEST_F(DesignerFormTest, SampleFormatGoesOntoNewMemos) {
  TSampleFormat sample;
  TfrxMemoView source(nullptr);
  source.SetColor(clYellow);
  source.SetHAlign(haCenter);
  source.Font()->SetSize(14);
  sample.TakeFrom(&source);
  sample.TakeFrom(nullptr);  // keeps what it has
  TfrxMemoView target(nullptr);
  sample.ApplyTo(&target);
  EXPECT_EQ(target.Color(), clYellow);
  EXPECT_EQ(target.HAlign(), haCenter);
  EXPECT_EQ(target.Font()->Size(), 14);
}

// Taken from another kind of object the sample gets what that object has of a format: a
// shape its colour and frame, a line its frame and no colour (it publishes none).
TEST_F(DesignerFormTest, SampleFormatTakesWhatAShapeOrALineHas) {
  TfrxShapeView shape(nullptr);
  shape.SetColor(clAqua);
  shape.Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftTop});
  shape.Frame()->SetWidth(2);
  TfrxLineView line(nullptr);
  line.SetColor(clRed);  // not published by a line: not a format of it
  line.Frame()->SetStyle(fsDot);
  struct Case {
    const char* Name;
    TfrxComponent* Source;
    TColor Color;
    TfrxFrameTypes Typ;
    TfrxFrameStyle Style;
  } cases[] = {{"shape", &shape, clAqua, TfrxFrameTypes{ftLeft, ftTop}, fsSolid},
               {"line", &line, clNone, TfrxFrameTypes{}, fsDot}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TSampleFormat sample;
    sample.TakeFrom(c.Source);
    TfrxMemoView target(nullptr);
    sample.ApplyTo(&target);
    EXPECT_EQ(target.Color(), c.Color);
    EXPECT_EQ(target.Frame()->Typ(), c.Typ);
    EXPECT_EQ(target.Frame()->Style(), c.Style);
  }
}

TEST(DesignerComponentTest, TheLastCreatedIsCurrentUntilOneGoes) {
  auto first = std::make_unique<TfrxDesigner>();
  EXPECT_EQ(TfrxDesigner::Current(), first.get());
  auto second = std::make_unique<TfrxDesigner>();
  EXPECT_EQ(TfrxDesigner::Current(), second.get());
  EXPECT_TRUE(second->CloseQuery);
  first.reset();
  EXPECT_EQ(TfrxDesigner::Current(), nullptr);
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, LanguageSwitchAsksAndReplacesTheScript) {
  Open();
  D->RebuildPageTabs(-1);
  Report.ScriptText()->SetText("begin\n  ShowMessage('x');\nend.");
  D->CodeWindow()->AssignLines(Report.ScriptText());
  int reply = IDNO;
  TScopedDialogAnswers answers([&](const String&, int) { return reply; });
  D->ChooseScriptLanguage("JScript");
  EXPECT_EQ(Report.ScriptLanguage(), "PascalScript");
  EXPECT_EQ(D->LangCB()->Text(), "PascalScript");
  EXPECT_EQ(D->ScriptLines()->Strings(1), "  ShowMessage('x');");

  reply = IDYES;
  D->ChooseScriptLanguage("JScript");
  EXPECT_EQ(Report.ScriptLanguage(), "JScript");
  EXPECT_EQ(D->ScriptLines()->Text(), D->CodeWindow()->Lines()->Text());
  EXPECT_EQ(Report.ScriptText()->Text().find("ShowMessage"), String::npos) << "emptied";
  EXPECT_EQ(D->OpenScriptDialog()->FilterIndex(), 3);
  EXPECT_EQ(D->SaveScriptDialog()->DefaultExt(), "js");
  EXPECT_TRUE(D->Modified());

  D->ChooseScriptLanguage("PascalScript");
  EXPECT_EQ(Report.ScriptText()->Strings(0), "begin");
  EXPECT_EQ(Report.ScriptText()->Strings(2), "end.");
  EXPECT_EQ(D->SaveScriptDialog()->DefaultExt(), "pas");

  // A script file round trip.
  String file = (Dir / "script.pas").string();
  D->SaveScript(file);
  D->CodeWindow()->AssignLines(std::make_unique<TStringList>().get());
  D->LoadScript(file);
  EXPECT_EQ(Report.ScriptText()->Strings(0), "begin");
}

TEST_F(DesignerFormTest, CodeEditsMarkModifiedAndBecomeOneUndoStep) {
  Open();
  int snapshots = D->UndoBuffer()->UndoSnapshotCount();
  D->RebuildPageTabs(-1);
  H.Click(Center(D->CodeWindow()));
  H.RunUntilIdle();
  H.Type("abc");
  H.RunUntilIdle();
  EXPECT_TRUE(D->Modified());
  EXPECT_TRUE(D->Command("SaveCmd")->Enabled());
  EXPECT_EQ(D->UndoBuffer()->UndoSnapshotCount(), snapshots) << "no snapshot per key";
  H.Click(D->Tab()->ClientToScreen({D->Tab()->TabRect(1).Left + 5, D->Tab()->TabRect(1).Top + 5}));
  H.RunUntilIdle();
  EXPECT_EQ(D->UndoBuffer()->UndoSnapshotCount(), snapshots + 1);
  // Leaving again without edits takes none; Ctrl+E is the way back to the code.
  Key('E', false, true);
  ASSERT_EQ(D->Page(), nullptr);
  H.Click(D->Tab()->ClientToScreen({D->Tab()->TabRect(1).Left + 5, D->Tab()->TabRect(1).Top + 5}));
  H.RunUntilIdle();
  EXPECT_EQ(D->UndoBuffer()->UndoSnapshotCount(), snapshots + 1);
}

// Code edits that a save has written (or any change has taken into an undo step) are no
// longer pending: leaving the code tab afterwards changes nothing.
TEST_F(DesignerFormTest, CodeEditsSavedOnTheCodePageLeaveNothingChanged) {
  const String file = (std::filesystem::temp_directory_path() / "h14-code-saved.fr3").string();
  Report.SetFileName(file);
  Open();
  D->RebuildPageTabs(-1);
  H.Click(Center(D->CodeWindow()));
  H.RunUntilIdle();
  H.Type("abc");
  H.RunUntilIdle();
  ASSERT_TRUE(D->Modified());
  Key('S', false, true);
  EXPECT_FALSE(D->Modified()) << "saved";
  const int snapshots = D->UndoBuffer()->UndoSnapshotCount();
  H.Click(D->Tab()->ClientToScreen({D->Tab()->TabRect(1).Left + 5, D->Tab()->TabRect(1).Top + 5}));
  H.RunUntilIdle();
  ASSERT_NE(D->Page(), nullptr);
  EXPECT_FALSE(D->Modified()) << "nothing changed since the save";
  EXPECT_EQ(D->UndoBuffer()->UndoSnapshotCount(), snapshots);
  std::filesystem::remove(file);
}

// A page left for the code, by its tab or by Ctrl+E, shows again where it was scrolled to.
TEST_F(DesignerFormTest, APageLeftForTheCodeComesBackWhereItWasScrolled) {
  Open();
  D->SetScale(2);
  H.RunUntilIdle();
  TScrollBox* box = D->ScrollBox();
  auto pageTab = [&] {
    H.Click(D->Tab()->ClientToScreen({D->Tab()->TabRect(1).Left + 5, D->Tab()->TabRect(1).Top + 5}));
    H.RunUntilIdle();
  };
  struct TCase {
    bool ByKey;
    int Position;
  } cases[] = {{true, 80}, {false, 120}, {true, 40}};
  for (const TCase& c : cases) {
    const bool byKey = c.ByKey;
    box->VertScrollBar()->SetPosition(c.Position);
    ASSERT_EQ(box->VertScrollBar()->Position(), c.Position);
    if (byKey) {
      Key('E', false, true);
    } else {
      H.Click(D->Tab()->ClientToScreen({D->Tab()->TabRect(0).Left + 5, D->Tab()->TabRect(0).Top + 5}));
      H.RunUntilIdle();
    }
    ASSERT_EQ(D->Page(), nullptr);
    pageTab();
    ASSERT_NE(D->Page(), nullptr);
    EXPECT_EQ(box->VertScrollBar()->Position(), c.Position) << (byKey ? "Ctrl+E" : "code tab");
  }
}

TEST_F(DesignerFormTest, StepStopsOnEachLineUntilRun) {
  (void)TfrxPreviewForm::StaticClass();
  Report.ScriptText()->SetText("var x: Integer;\nbegin\n  x := 1;\n  x := 2;\n  x := 3;\nend.");
  Open();
  D->RebuildPageTabs(-1);
  std::vector<int> stops;
  bool closeRefused = false;
  H.Then([&] { H.Advance(100); });
  H.Then([&] {
    ASSERT_TRUE(D->Paused());
    stops.push_back(D->CodeWindow()->StopLine());
    EXPECT_TRUE(D->CodeWindow()->LineMarked(3));
    EXPECT_FALSE(D->CodeWindow()->LineMarked(1)) << "a declaration runs nothing";
    closeRefused = !D->CloseQuery();
    H.Key(VK_F7);
  });
  H.Then([&] {
    stops.push_back(D->CodeWindow()->StopLine());
    H.Key(VK_F9);  // runs to the end
  });
  H.Then([&] { H.Advance(100); });
  H.Then([&] {
    EXPECT_FALSE(D->Paused());
    H.Key(VK_ESCAPE);  // the preview closes
  });
  D->RunScript(true);
  H.RunUntilIdle();
  ASSERT_GE(stops.size(), 2u);
  EXPECT_EQ(stops[0], 3);
  EXPECT_EQ(stops[1], 4);
  EXPECT_TRUE(closeRefused);
  EXPECT_FALSE(D->ScriptRunning());
  EXPECT_EQ(D->CodeWindow()->StopLine(), -1);
  EXPECT_EQ(Report.Script()->OnRunLine, nullptr);
}

// F4 runs to the caret's line: the lines before it pass without a stop, and the line marks
// are set at that first stop. A caret on a line that never runs lets the script finish.
TEST_F(DesignerFormTest, RunToCaretStopsFirstOnTheCaretLine) {
  (void)TfrxPreviewForm::StaticClass();
  Report.ScriptText()->SetText("var x: Integer;\nbegin\n  x := 1;\n  x := 2;\n  x := 3;\nend.");
  struct TCase {
    int CaretLine;
    int FirstStop;  // -1: no stop at all
  } cases[] = {{5, 5}, {1, -1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.CaretLine);
    Open();
    D->RebuildPageTabs(-1);
    D->CodeWindow()->MoveCaret(1, c.CaretLine);
    std::vector<int> stops;
    H.Then([&] { H.Advance(100); });
    H.Then([&] {
      if (D->Paused()) {
        stops.push_back(D->CodeWindow()->StopLine());
        EXPECT_TRUE(D->CodeWindow()->LineMarked(3)) << "the marks come with the first stop";
        H.Key(VK_F9);
        H.Advance(100);
      }
    });
    H.Then([&] { H.Key(VK_ESCAPE); });  // the preview closes
    H.Key(VK_F4);
    H.RunUntilIdle();
    if (c.FirstStop < 0) {
      EXPECT_TRUE(stops.empty());
    } else {
      ASSERT_EQ(stops.size(), 1u);
      EXPECT_EQ(stops[0], c.FirstStop);
    }
    EXPECT_FALSE(D->ScriptRunning());
    delete D;
    D = nullptr;
  }
}

}  // namespace

namespace {

TEST_F(FormattingTest, TextAndFrameButtonsChangeTheSelection) {
  Select({A, B});
  Press("BoldB");
  EXPECT_TRUE(A->Font()->Style().Contains(fsBold));
  EXPECT_TRUE(B->Font()->Style().Contains(fsBold));
  EXPECT_TRUE(D->Modified());
  Press("TextAlignCenterB");
  EXPECT_EQ(A->HAlign(), haCenter);
  Press("TextAlignBottomB");
  EXPECT_EQ(B->VAlign(), vaBottom);
  Press("FrameAllB");
  EXPECT_EQ(A->Frame()->Typ(), (TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
  Select({A});
  EXPECT_TRUE(dynamic_cast<TSpeedButton*>(D->FormatControl("FrameTopB"))->Down()) << "the buttons follow";
  Press("FrameTopB");
  EXPECT_FALSE(A->Frame()->Typ().Contains(ftTop));
  EXPECT_TRUE(A->Frame()->Typ().Contains(ftBottom));

  // A protected object is left alone.
  C->SetRestrictions(TfrxRestrictions{rfDontModify});
  Select({C});
  Press("ItalicB");
  EXPECT_FALSE(C->Font()->Style().Contains(fsItalic));

  // The colour picker under the font colour button.
  Select({B});
  Press("FontColorB");
  auto* popup = dynamic_cast<TfrxPopupForm*>(Screen->ActiveCustomForm());
  ASSERT_NE(popup, nullptr);
  H.Click(popup->ClientToScreen({8 + 18 * 3 + 6, 8 + 18 * 1 + 6}));  // row 1, column 3: red
  H.RunUntilIdle();
  EXPECT_EQ(B->Font()->Color(), static_cast<TColor>(0x0000FF));

  // Undo takes the colour back: one step per command.
  D->Undo();
  EXPECT_NE(dynamic_cast<TfrxMemoView*>(Report.FindObject("B"))->Font()->Color(), static_cast<TColor>(0x0000FF));
}

TEST_F(FormattingTest, TheRotationMenuTurnsTextObjects) {
  Select({Page});
  EXPECT_FALSE(D->FormatControl("RotateB")->Enabled()) << "the page has no text to turn";
  Select({A, B});
  EXPECT_TRUE(D->FormatControl("RotateB")->Enabled());
  Press("RotateB");
  EXPECT_EQ(A->Rotation(), 0) << "the button only opens the menu";
  TPopupMenu* menu = D->RotationPopup();
  ASSERT_EQ(menu->Items()->Count(), 5);
  const std::pair<int, int> cases[] = {{2, 90}, {1, 45}, {4, 270}, {3, 180}, {0, 0}};
  for (auto [item, angle] : cases) {
    SCOPED_TRACE(angle);
    menu->Items()->Items(item)->Click();
    EXPECT_EQ(A->Rotation(), angle);
    EXPECT_EQ(B->Rotation(), angle);
  }
  EXPECT_TRUE(D->Modified());
  // The turned text shows turned in the design view.
  Select({A});
  menu->Items()->Items(2)->Click();
  A->SetText("Rotated");
  A->SetBounds(10, 2, 40, 56);
  D->RefreshPage();
  H.RunUntilIdle();
  H.SaveScreen("/tmp/designer-rotated.png");
}

TEST_F(FormattingTest, AlignmentSpacingCentringAndGrid) {
  struct TCase {
    TfrxDesignerForm::TAlignKind Kind;
    double BLeft, BTop, BWidth;
  } cases[] = {{TfrxDesignerForm::akLefts, 10, 15, 50},
               {TfrxDesignerForm::akRights, 60, 15, 50},
               {TfrxDesignerForm::akHorzCenters, 35, 15, 50},
               {TfrxDesignerForm::akTops, 200, 5, 50},
               {TfrxDesignerForm::akSameWidth, 200, 15, 100}};
  for (const TCase& c : cases) {
    B->SetBounds(200, 15, 50, 20);
    Select({A, B});
    D->AlignSelected(c.Kind);
    EXPECT_DOUBLE_EQ(B->Left(), c.BLeft) << c.Kind;
    EXPECT_DOUBLE_EQ(B->Top(), c.BTop) << c.Kind;
    EXPECT_DOUBLE_EQ(B->Width(), c.BWidth) << c.Kind;
  }
  // Spacing evens out the middle one between the outer two, whatever the selection order.
  B->SetBounds(100, 15, 50, 20);
  Select({C, A, B});
  D->AlignSelected(TfrxDesignerForm::akSpaceHorz);
  EXPECT_DOUBLE_EQ(B->Left(), 10 + (500 - 10) / 2.0);
  EXPECT_DOUBLE_EQ(A->Left(), 10);
  EXPECT_DOUBLE_EQ(C->Left(), 500);
  // Centring inside the band.
  Select({A});
  D->AlignSelected(TfrxDesignerForm::akCenterHorz);
  EXPECT_DOUBLE_EQ(A->Left(), (Data->Width() - 100) / 2);
  // Fit to grid, with nothing shrinking to nothing.
  A->SetBounds(5.5, 1, 1, 4);
  Select({A});
  Press("SetToGridB");
  double g = D->Workspace()->GridX;
  EXPECT_NEAR(A->Left(), std::nearbyint(5.5 / g) * g, 1e-9);
  EXPECT_NEAR(A->Width(), g, 1e-9) << "a width that became 0 takes one step";
  EXPECT_NEAR(A->Height(), g, 1e-9);
}

// Centring acts on every selected view that may move, each inside its own band; a
// selection of several is not too small for it.
TEST_F(FormattingTest, CentringMovesEverySelectedViewThatMayMove) {
  C->SetRestrictions(TfrxRestrictions{rfDontMove});
  Select({A, B, C});
  D->AlignSelected(TfrxDesignerForm::akCenterHorz);
  EXPECT_DOUBLE_EQ(A->Left(), (Data->Width() - 100) / 2);
  EXPECT_DOUBLE_EQ(B->Left(), (Data->Width() - 50) / 2);
  EXPECT_DOUBLE_EQ(C->Left(), 500) << "an object that may not move stays";
  D->AlignSelected(TfrxDesignerForm::akCenterVert);
  EXPECT_DOUBLE_EQ(A->Top(), (Data->Height() - 20) / 2);
  EXPECT_DOUBLE_EQ(B->Top(), (Data->Height() - 20) / 2);
  EXPECT_DOUBLE_EQ(C->Top(), 25);
  EXPECT_TRUE(D->Modified());
  // A selection that holds no view that may move changes nothing.
  D->MarkModified(false);
  Select({C});
  D->AlignSelected(TfrxDesignerForm::akCenterHorz);
  EXPECT_DOUBLE_EQ(C->Left(), 500);
  EXPECT_FALSE(D->Modified());
}

// The standard bar's separators stand where the layout puts them: the sample-format button
// follows Paste directly, and the zoom box follows Fit to Grid directly.
TEST_F(FormattingTest, StandardBarGroupsItsButtons) {
  auto adjacent = [this](const char* Left, const char* Right) {
    TControl* l = D->FormatControl(Left);
    TControl* r = D->FormatControl(Right);
    EXPECT_NE(l, nullptr) << Left;
    EXPECT_NE(r, nullptr) << Right;
    if (l == nullptr || r == nullptr) return false;
    return l->Left() + l->Width() == r->Left();
  };
  EXPECT_TRUE(adjacent("PasteB", "SampleFormatB"));
  EXPECT_TRUE(adjacent("SetToGridB", "ScaleCB"));
  EXPECT_TRUE(adjacent("AlignToGridB", "SetToGridB"));
  EXPECT_FALSE(adjacent("SampleFormatB", "UndoB")) << "a separator stands between them";
  EXPECT_FALSE(adjacent("PreviewB", "NewPageB"));
}

TEST_F(FormattingTest, SampleFormatComesFromTheSelectionAndGoesOntoNewMemos) {
  A->SetColor(clYellow);
  A->SetHAlign(haRight);
  Select({A});
  Press("SampleFormatB");
  D->EditAfterInsert = false;
  D->PaletteClick(Memo);
  ClickAt(At(300, 80));
  auto* made = dynamic_cast<TfrxMemoView*>(D->SelectedObjects().front());
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, A);
  EXPECT_EQ(made->Color(), clYellow);
  EXPECT_EQ(made->HAlign(), haRight);
}

}  // namespace

namespace {

int ToolbarWizardRuns = 0;

class TToolbarWizard : public TfrxCustomWizard {
  TRAVEL_CLASS(TToolbarWizard, TfrxCustomWizard)
public:
  using TfrxCustomWizard::TfrxCustomWizard;
  String GetDescription() override { return "标签向导"; }
  bool Execute() override {
    ++ToolbarWizardRuns;
    return true;
  }
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TToolbarWizard, TfrxCustomWizard)

namespace {

TEST_F(DesignerFormTest, ADialogPageIsDesignedInItsOwnFormWhoseBoundsItKeeps) {
  Open();
  D->NewDialog();
  H.RunUntilIdle();
  auto* dialog = dynamic_cast<TfrxDialogPage*>(D->Page());
  ASSERT_NE(dialog, nullptr);
  TForm* form = D->DialogForm();
  ASSERT_EQ(form, dialog->DialogForm());
  EXPECT_EQ(form->Parent(), D->ScrollBox());
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(D->Workspace()->Parent(), form);
  D->MarkModified(false);
  const double left = dialog->Left(), top = dialog->Top(), width = dialog->Width();
  // Moved by its caption: the page takes the new place.
  const TPoint grip = D->ScrollBox()->ClientToScreen({form->Left() + 40, form->Top() + 8});
  H.MoveTo(grip);
  H.RunUntilIdle();
  H.Drag(grip, {grip.X + 25, grip.Y + 15}, 3);
  H.RunUntilIdle();
  H.SaveScreen("/tmp/designer-dialog-page.png");
  EXPECT_DOUBLE_EQ(dialog->Left(), left + 25);
  EXPECT_DOUBLE_EQ(dialog->Top(), top + 15);
  EXPECT_DOUBLE_EQ(dialog->Width(), width);
  EXPECT_TRUE(D->Modified());
  // On the report page the form leaves the designer and hides; the workspace is back.
  D->SetPage(Page);
  H.RunUntilIdle();
  EXPECT_EQ(D->DialogForm(), nullptr);
  EXPECT_EQ(form->Parent(), nullptr);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(D->Workspace()->Parent(), D->ScrollBox());
}

TEST_F(DesignerFormTest, DraggingPastTheVisiblePageScrollsTheBox) {
  auto* memo = AddMemo("M", 100, 10, 80, 20);
  Open();
  D->SetScale(1);
  H.RunUntilIdle();
  TScrollBox* box = D->ScrollBox();
  ASSERT_EQ(box->VertScrollBar()->Position(), 0);
  const TPoint start = At(120, memo->AbsTop() + 5);
  H.MoveTo(start);
  H.RunUntilIdle();
  // Within the box nothing scrolls; below its edge it scrolls by the overshoot.
  H.Drag(start, box->ClientToScreen({box->ScreenToClient(start).X, box->ClientHeight() - 20}), 3);
  H.RunUntilIdle();
  EXPECT_EQ(box->VertScrollBar()->Position(), 0);
  const TPoint moved = At(120, memo->AbsTop() + 5);
  H.MoveTo(moved);
  H.RunUntilIdle();
  H.Drag(moved, box->ClientToScreen({box->ClientWidth() / 2, box->ClientHeight() + 30}), 3);
  H.RunUntilIdle();
  EXPECT_GE(box->VertScrollBar()->Position(), 30);
  EXPECT_EQ(box->HorzScrollBar()->Position(), 0);
}

TEST_F(DesignerFormTest, TheWheelScrollsThePageSixteenPixelsANotch) {
  Open();
  D->SetScale(1);
  H.RunUntilIdle();
  TScrollBox* box = D->ScrollBox();
  ASSERT_EQ(box->VertScrollBar()->Position(), 0);
  // A click on the page gives it the keys and the wheel.
  H.Click(box->ClientToScreen({box->ClientWidth() / 2, box->ClientHeight() / 2}));
  H.RunUntilIdle();
  struct TCase {
    int Delta;
    int Position;
  } cases[] = {{-WHEEL_DELTA, 16}, {-2 * WHEEL_DELTA, 48}, {WHEEL_DELTA, 32}, {3 * WHEEL_DELTA, 0}};
  for (const TCase& c : cases) {
    H.Wheel(c.Delta);
    H.RunUntilIdle();
    EXPECT_EQ(box->VertScrollBar()->Position(), c.Position) << c.Delta;
  }
}

TEST_F(DesignerFormTest, ThePageFollowsTheScrollThumbWhileItIsDragged) {
  Open();
  D->SetScale(1);
  H.RunUntilIdle();
  TScrollBox* box = D->ScrollBox();
  ASSERT_EQ(box->VertScrollBar()->Position(), 0);
  ASSERT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  // The thumb sits just under the bar's upper arrow, right of the client area.
  const TPoint thumb = box->ClientToScreen({box->ClientWidth() + 8, 16 + 4});
  H.Press(thumb);
  H.MoveTo({thumb.X, thumb.Y + 30});
  H.MoveTo({thumb.X, thumb.Y + 60});
  H.RunUntilIdle();
  const int whileHeld = box->VertScrollBar()->Position();
  EXPECT_GT(whileHeld, 0) << "the page moves with the thumb, not only when it is let go";
  H.Release({thumb.X, thumb.Y + 60});
  H.RunUntilIdle();
  EXPECT_EQ(box->VertScrollBar()->Position(), whileHeld);
  EXPECT_TRUE(box->HorzScrollBar()->Tracking());
}

TEST_F(DesignerFormTest, GuidesComeFromTheRulersSnapAndGoWhenDraggedOff) {
  auto* memo = AddMemo("M", 100, 10, 80, 20);
  Open();
  D->SetScale(1);
  D->GridAlign = false;
  D->Workspace()->GridAlign = false;
  H.RunUntilIdle();
  // Drag from the top ruler down onto the page: while it is over the page a line shows
  // where the guide will go; dropped, a horizontal guide.
  TPoint from = D->TopRuler()->ClientToScreen({200, 10});
  H.MoveTo(from);
  H.RunUntilIdle();
  EXPECT_EQ(D->Workspace()->RulerLine(), -1);
  H.Press(from);
  for (int y : {60, 100, 150}) {
    H.MoveTo(At(200, y));
    H.RunUntilIdle();
  }
  EXPECT_FALSE(D->Workspace()->RulerLineVertical());
  EXPECT_NEAR(D->Workspace()->RulerLine(), 150, 1.5);
  // While it is dragged the top ruler shows the vertical-split cursor; at rest, the arrow.
  EXPECT_EQ(H.Backend().ShownCursor(), Screen->Cursors(crVSplit));
  EXPECT_EQ(D->TopRuler()->Cursor(), crDefault);
  H.SaveScreen("/tmp/designer-ruler-line.png");
  H.Release(At(200, 150));
  H.RunUntilIdle();
  EXPECT_EQ(D->Workspace()->RulerLine(), -1) << "the line goes with the drop";
  ASSERT_EQ(Page->HGuides()->Count(), 1);
  EXPECT_NEAR(frxStrToFloat(Page->HGuides()->Strings(0)), 150, 1.5);
  // From the left ruler: a vertical guide.
  from = D->LeftRuler()->ClientToScreen({10, 300});
  H.MoveTo(from);
  H.RunUntilIdle();
  H.Press(from);
  for (int x : {100, 200, 300}) {
    H.MoveTo(At(x, 300));
    H.RunUntilIdle();
  }
  EXPECT_EQ(H.Backend().ShownCursor(), Screen->Cursors(crHSplit));
  EXPECT_EQ(D->LeftRuler()->Cursor(), crDefault);
  H.Release(At(300, 300));
  H.RunUntilIdle();
  ASSERT_EQ(Page->VGuides()->Count(), 1);
  double vx = frxStrToFloat(Page->VGuides()->Strings(0));
  EXPECT_NEAR(vx, 300, 1.5);

  // Moving the memo so that its left edge comes within 6 units of the guide snaps it on.
  H.MoveTo(At(110, memo->AbsTop() + 5));
  H.RunUntilIdle();
  H.Drag(At(110, memo->AbsTop() + 5), At(110 + (vx - 100) - 4, memo->AbsTop() + 5));
  H.RunUntilIdle();
  EXPECT_NEAR(memo->Left(), vx, 1e-6);

  // Dragging the horizontal guide off the top deletes it.
  double hy = frxStrToFloat(Page->HGuides()->Strings(0));
  H.MoveTo(At(500, hy));
  H.RunUntilIdle();
  H.Drag(At(500, hy), At(500, 1), 6);
  H.RunUntilIdle();
  EXPECT_EQ(Page->HGuides()->Count(), 0);
  EXPECT_EQ(Page->VGuides()->Count(), 1);

  // The View menu: Delete Guides and the Guides switch.
  D->MenuItem("DeleteGuidesMI")->Click();
  EXPECT_EQ(Page->VGuides()->Count(), 0);
  D->MenuItem("ShowGuidesMI")->Click();
  EXPECT_FALSE(D->Workspace()->ShowGuides());
  EXPECT_FALSE(D->MenuItem("ShowGuidesMI")->Checked());
  // A hidden guide is not there for the mouse: no split cursor, nothing to drag.
  Page->HGuides()->Add("300");
  H.MoveTo(At(500, 300));
  H.RunUntilIdle();
  EXPECT_NE(H.Backend().ShownCursor(), Screen->Cursors(crVSplit));
  H.Drag(At(500, 300), At(500, 340), 6);
  H.RunUntilIdle();
  EXPECT_EQ(Page->HGuides()->Strings(0), "300");
  D->MenuItem("ShowRulersMI")->Click();
  EXPECT_FALSE(D->TopRuler()->Visible());
}

// A report file whose guide or column lines are no numbers: those lines are no guides and
// no columns; the page shows and works without an error box at every paint and move.
TEST_F(DesignerFormTest, GuideAndColumnLinesThatAreNoNumbersAreLeftOut) {
  Page->HGuides()->Add("abc");
  Page->HGuides()->Add("200");
  Page->VGuides()->Add("");
  Page->SetColumns(2);
  Page->ColumnPositions()->Add("x");
  Page->ColumnPositions()->Add("90");
  std::vector<String> told;
  TScopedDialogAnswers answers([&](const String& Text, int) {
    told.push_back(Text);
    return IDOK;
  });
  Open();
  D->SetScale(1);
  H.RunUntilIdle();
  D->Workspace()->Repaint();
  H.MoveTo(At(500, 100));
  H.RunUntilIdle();
  EXPECT_TRUE(told.empty()) << (told.empty() ? String() : told.front());
  // The good guide still works: over it, the split cursor.
  H.MoveTo(At(500, 200));
  H.RunUntilIdle();
  EXPECT_EQ(D->Workspace()->Cursor(), crVSplit);
  EXPECT_TRUE(told.empty());
}

TEST_F(DesignerFormTest, AltFreesAGuideDragFromTheGrid) {
  Page->HGuides()->Add("200");
  Open();
  D->SetScale(1);
  H.RunUntilIdle();
  ASSERT_TRUE(D->Workspace()->GridAlign);
  ASSERT_GT(D->Workspace()->GridY, 3);
  // A drag of 2 units, less than a grid step: nothing with the grid, 2 units with Alt.
  struct TCase {
    bool Alt;
    double To;
  } cases[] = {{false, 200}, {true, 202}};
  for (const TCase& c : cases) {
    Page->HGuides()->SetStrings(0, "200");
    H.Advance(1000);
    H.MoveTo(At(500, 200));
    H.RunUntilIdle();
    H.Press(At(500, 200));
    H.RunUntilIdle();
    if (c.Alt) H.KeyDown(VK_MENU);
    H.MoveTo(At(500, 201));
    H.RunUntilIdle();
    H.MoveTo(At(500, 202));
    H.RunUntilIdle();
    H.Release(At(500, 202));
    H.RunUntilIdle();
    if (c.Alt) H.KeyUp(VK_MENU);
    H.RunUntilIdle();
    ASSERT_EQ(Page->HGuides()->Count(), 1);
    EXPECT_NEAR(frxStrToFloat(Page->HGuides()->Strings(0)), c.To, 1e-6) << c.Alt;
  }
}

// A band's bottom edge dragged to within 6 units of a guide lands on the guide, as object
// edges do; with the guides switched off it goes where the mouse puts it.
TEST_F(DesignerFormTest, ABandSizedNearAGuideSnapsOntoIt) {
  Open();
  D->SetScale(1);
  D->GridAlign = false;
  D->Workspace()->GridAlign = false;
  H.RunUntilIdle();
  const double top = Data->Top(), bottom = Data->Top() + Data->Height();
  Page->HGuides()->Add(FloatToStr(bottom + 20));
  struct TCase {
    bool Guides;
    double Height;
  } cases[] = {{true, bottom + 20 - top}, {false, bottom + 16 - top}};
  for (const TCase& c : cases) {
    Data->SetHeight(bottom - top);
    D->Workspace()->SetShowGuides(c.Guides);
    H.Advance(1000);
    H.MoveTo(At(500, bottom));
    H.RunUntilIdle();
    ASSERT_EQ(D->Workspace()->Cursor(), crVSplit) << "over the band's bottom edge";
    H.Drag(At(500, bottom), At(500, bottom + 16), 8);
    H.RunUntilIdle();
    EXPECT_NEAR(Data->Height(), c.Height, 1e-6) << c.Guides;
  }
}

TEST_F(DesignerFormTest, TheLayoutComesBackAfterReopening) {
  Open();
  D->SetBounds(40, 30, 900, 700);
  H.RunUntilIdle();
  auto* text = dynamic_cast<TfrxToolBar*>(D->ToolWindow(1));
  auto* frame = dynamic_cast<TfrxToolBar*>(D->ToolWindow(2));
  ASSERT_NE(text, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(text->Dock(), D->DockNamed("DockTop"));
  // The text bar is dragged off its dock by its grip and floats; the frame bar goes to the
  // bottom edge.
  TPoint grip = text->DragBox()->ClientToScreen({3, 3});
  H.Drag(grip, {grip.X - 40, grip.Y + 200}, 1);
  H.RunUntilIdle();
  ASSERT_TRUE(text->Floating());
  const TPoint floated{text->FloatWindow()->Left(), text->FloatWindow()->Top()};
  // The frame bar too floats off, and its window's caption carries it onto the bottom edge.
  grip = frame->DragBox()->ClientToScreen({3, 3});
  H.Drag(grip, {grip.X - frame->Left() - 40, grip.Y + 250}, 1);
  H.RunUntilIdle();
  ASSERT_TRUE(frame->Floating());
  TfrxFloatWindow* window = frame->FloatWindow();
  H.Drag({window->Left() + 40, window->Top() + 8}, D->DockNamed("DockBottom")->ClientToScreen({300, 0}), 8);
  H.RunUntilIdle();
  EXPECT_EQ(frame->Dock(), D->DockNamed("DockBottom"));
  EXPECT_GE(D->DockNamed("DockBottom")->Height(), 27);
  D->Inspector()->SetHintPanelHeight(90);
  // The inspector made wider widens its site, and the report tree below it with it.
  D->Inspector()->SetWidth(230);
  H.RunUntilIdle();
  ASSERT_EQ(D->Inspector()->Parent(), D->DockSiteNamed("LeftDockSite2"));
  EXPECT_EQ(D->Inspector()->Parent()->Width(), 230);
  EXPECT_EQ(D->ReportTree()->Width(), 230);
  // The data tree is dragged by its grip from the right of the pages to the window's left
  // edge; the site it left keeps only a narrow edge.
  TfrxDockSite* right = D->DockSiteNamed("RightDockSite");
  TfrxDockSite* edge = D->DockSiteNamed("LeftDockSite1");
  ASSERT_EQ(D->DataTree()->HostDockSite(), right);
  const int treeWidth = right->Width();
  TRect treeGrip = right->DockManager()->GrabberRect(D->DataTree());
  ASSERT_GT(treeGrip.Width(), 0);
  H.Drag(right->ClientToScreen({treeGrip.Left + 30, (treeGrip.Top + treeGrip.Bottom) / 2}), edge->ClientToScreen({1, 300}),
         8);
  H.RunUntilIdle();
  ASSERT_EQ(D->DataTree()->HostDockSite(), edge);
  EXPECT_EQ(edge->Width(), treeWidth);
  EXPECT_EQ(right->Width(), 10);
  // On the screen: the sites beside the pages stand inside the tab control.
  auto screenLeft = [](TControl* C) { return C->ClientToScreen({0, 0}).X; };
  EXPECT_LT(screenLeft(edge), screenLeft(D->ObjectsTB1())) << "the edge site stands left of the palette";
  EXPECT_LT(screenLeft(D->ObjectsTB1()), screenLeft(D->Inspector()->Parent())) << "and the palette left of the inspector";
  H.SaveScreen("/tmp/designer-layout-before.png");
  delete D;
  D = nullptr;

  TMemIniFile ini(Report.IniFile());
  EXPECT_EQ(ini.ReadInteger("Form.TfrxObjectInspector", "Split1Pos", 0), 90);
  EXPECT_EQ(ini.ReadString("ToolBar.FrameTB", "Dock", ""), "DockBottom");
  EXPECT_TRUE(ini.ReadBool("ToolBar.TextTB", "Float", false));
  EXPECT_EQ(ini.ReadString("Form.TfrxDataTreeForm", "Dock", ""), "LeftDockSite1");
  EXPECT_FALSE(ini.ReadString("Dock.LeftDockSite2", "Data", "").empty());

  // Opened again, without the test's own placement: the window, the bars and the
  // inspector stand where they were left.
  D = new TfrxDesignerForm(nullptr, &Report);
  D->Show();
  H.RunUntilIdle();
  EXPECT_EQ(D->Left(), 40);
  EXPECT_EQ(D->Top(), 30);
  EXPECT_EQ(D->Width(), 900);
  EXPECT_EQ(D->Height(), 700);
  text = dynamic_cast<TfrxToolBar*>(D->ToolWindow(1));
  frame = dynamic_cast<TfrxToolBar*>(D->ToolWindow(2));
  ASSERT_TRUE(text->Floating());
  EXPECT_EQ(text->FloatWindow()->Left(), floated.X);
  EXPECT_EQ(text->FloatWindow()->Top(), floated.Y);
  EXPECT_TRUE(text->IsVisible());
  EXPECT_EQ(frame->Dock(), D->DockNamed("DockBottom"));
  EXPECT_GE(D->DockNamed("DockBottom")->Height(), 27);
  EXPECT_EQ(D->Inspector()->GetHintPanelHeight(), 90);
  EXPECT_EQ(D->Inspector()->Parent()->Width(), 230);
  // The inspector above the report tree on their site, the data tree at the window's edge.
  TfrxDockSite* left = D->DockSiteNamed("LeftDockSite2");
  ASSERT_EQ(D->Inspector()->HostDockSite(), left);
  ASSERT_EQ(D->ReportTree()->HostDockSite(), left);
  EXPECT_LT(D->Inspector()->Top(), D->ReportTree()->Top());
  ASSERT_EQ(D->DataTree()->HostDockSite(), D->DockSiteNamed("LeftDockSite1"));
  EXPECT_EQ(D->DockSiteNamed("LeftDockSite1")->Width(), treeWidth);
  EXPECT_EQ(D->DockSiteNamed("RightDockSite")->Width(), 10) << "empty: an edge to drop a window on";
  H.SaveScreen("/tmp/designer-layout-after.png");
}

TEST_F(DesignerFormTest, ToolbarsMenuShowsAndHidesBars) {
  Open();
  TControl* align = D->ToolWindow(3);
  EXPECT_FALSE(align->Visible()) << "hidden on a first run";
  D->MenuItem("AlignmentMI")->Click();
  EXPECT_TRUE(align->Visible());
  EXPECT_TRUE(D->MenuItem("AlignmentMI")->Checked());
  Key(VK_F11);
  EXPECT_FALSE(D->Inspector()->Visible());
  // Shown again it floats where it stood; its caption drags it onto the site at the
  // window's edge.
  TfrxDockSite* left = D->DockSiteNamed("LeftDockSite2");
  const TPoint stood = left->ClientToScreen({0, 0});
  Key(VK_F11);
  TForm* insp = D->Inspector();
  ASSERT_TRUE(insp->Visible());
  EXPECT_EQ(insp->HostDockSite(), nullptr);
  EXPECT_EQ(insp->Left(), stood.X);
  EXPECT_EQ(D->ReportTree()->HostDockSite(), left) << "the report tree keeps the site";
  H.SaveScreen("/tmp/designer-inspector-floating.png");
  TfrxDockSite* edge = D->DockSiteNamed("LeftDockSite1");
  H.Drag({insp->Left() + 60, insp->Top() + 8}, edge->ClientToScreen({1, 200}), 8);
  H.RunUntilIdle();
  EXPECT_EQ(insp->HostDockSite(), edge);
  EXPECT_GE(edge->Width(), 150);
  H.SaveScreen("/tmp/designer-inspector-at-edge.png");

  // Hidden, it is hidden when the designer opens again, and the site at the edge is empty;
  // shown, it floats.
  Key(VK_F11);
  ASSERT_FALSE(insp->Visible());
  delete D;
  D = nullptr;
  Open();
  insp = D->Inspector();
  EXPECT_FALSE(insp->Visible());
  EXPECT_EQ(insp->HostDockSite(), nullptr);
  EXPECT_EQ(D->DockSiteNamed("LeftDockSite1")->Width(), 10) << "empty: an edge to drop a window on";
  left = D->DockSiteNamed("LeftDockSite2");
  ASSERT_EQ(D->ReportTree()->HostDockSite(), left);
  EXPECT_GT(D->ReportTree()->Height(), left->Height() * 3 / 4) << "the report tree has the site alone";
  Key(VK_F11);
  EXPECT_TRUE(insp->Visible());
  EXPECT_EQ(insp->HostDockSite(), nullptr);
}

TEST_F(DesignerFormTest, DraggingAPageTabReordersThePages) {
  Open();
  D->NewPage();
  D->NewPage();
  TfrxPage* p1 = Report.GetPage(0);
  TfrxPage* p3 = Report.GetPage(2);
  ASSERT_EQ(D->Page(), p3);
  TTabControl* tab = D->Tab();
  TRect last = tab->TabRect(3), first = tab->TabRect(1);
  TPoint start = tab->ClientToScreen({last.Left + 5, last.Top + 5});
  H.MoveTo(start);
  H.RunUntilIdle();
  H.Drag(start, tab->ClientToScreen({first.Left + 5, first.Top + 5}), 8);
  H.RunUntilIdle();
  ASSERT_EQ(Report.GetPage(0), p3);
  EXPECT_EQ(Report.GetPage(1), p1);
  EXPECT_EQ(D->Page(), p3);
  EXPECT_EQ(tab->TabIndex(), 1);
  EXPECT_EQ(tab->Tabs()->Strings(1), p3->Name());
  EXPECT_TRUE(D->Modified());
  // Onto the code tab: nothing moves.
  D->MovePageTab(0);
  EXPECT_EQ(Report.GetPage(0), p3);
}

TEST_F(DesignerFormTest, ADataSetOwnedByTheReportIsNoPageTab) {
  // A data set made with the report as owner stands among the report's objects before
  // the second page; the tabs show the two pages and each tab shows its own page.
  auto* data = new TfrxUserDataSet(&Report);
  data->SetName("Users");
  auto* second = new TfrxReportPage(&Report);
  second->SetName("Page2");
  second->ResetToDefaults();
  Open();
  TTabControl* tab = D->Tab();
  ASSERT_EQ(tab->Tabs()->Count(), 3);
  EXPECT_EQ(tab->Tabs()->Strings(1), "Page1");
  EXPECT_EQ(tab->Tabs()->Strings(2), "Page2");
  TRect r = tab->TabRect(2);
  ClickAt(tab->ClientToScreen({r.Left + 5, r.Top + 5}));
  EXPECT_EQ(D->Page(), second);
  // Moving the last page first and deleting a page keep the data set with the report.
  D->MovePageTab(1);
  EXPECT_EQ(Report.GetPage(0), second);
  D->DeletePage();
  EXPECT_EQ(Report.PagesCount(), 1);
  EXPECT_EQ(D->Page(), Page);
  EXPECT_EQ(tab->Tabs()->Count(), 2);
  EXPECT_EQ(data->Parent(), &Report);
}

TEST_F(DesignerFormTest, WizardButtonsRunTheirWizard) {
  RegisteredWizards()->Register(TToolbarWizard::StaticClass(), nullptr, true);
  Open();
  D->MenuItem("ExtraMI")->Click();
  ASSERT_TRUE(D->ExtraToolsTB()->Visible());
  TControl* b = nullptr;
  for (int i = 0; i < D->ExtraToolsTB()->ControlCount() && b == nullptr; ++i)
    b = dynamic_cast<TSpeedButton*>(D->ExtraToolsTB()->Controls(i));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Hint(), "标签向导");
  // A bar one row thick (27 pixels) and as long as its grip, its 22-pixel button and the
  // frame.
  EXPECT_EQ(b->Width(), 22);
  EXPECT_EQ(D->ExtraToolsTB()->Height(), 27);
  EXPECT_EQ(D->ExtraToolsTB()->Width(), 8 + 22 + 4);
  ToolbarWizardRuns = 0;
  H.Click(Center(b));
  H.RunUntilIdle();
  EXPECT_EQ(ToolbarWizardRuns, 1);
  EXPECT_TRUE(D->Modified());
  RegisteredWizards()->Unregister(TToolbarWizard::StaticClass());
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, FindAndReplaceWalkTextObjectsAndTheScript) {
  auto memo = [this](const char* Name, const char* Text, double L) {
    auto* m = new TfrxMemoView(Data);
    m->SetName(Name);
    m->SetBounds(L, 5, 80, 20);
    m->SetText(Text);
    return m;
  };
  TfrxMemoView* a = memo("A", "杭州 Tour", 10);
  memo("B", "nothing", 100);
  TfrxMemoView* c = memo("C", "tour of 杭州", 200);
  Open();

  std::vector<String> messages;
  std::vector<int> replies;
  TScopedDialogAnswers answers([&](const String& Text, int) {
    messages.push_back(Text);
    int r = replies.empty() ? IDOK : replies.front();
    if (!replies.empty()) replies.erase(replies.begin());
    return r;
  });
  // Find: the search dialog, then the first text object with the text.
  H.Then([&] {
    H.Type("tour");
    H.Key(VK_RETURN);
  });
  D->MenuItem("FindMI")->Click();
  H.RunUntilIdle();
  EXPECT_EQ(D->SelectedObjects(), std::vector<TfrxComponent*>{a}) << "case ignored";
  EXPECT_TRUE(D->MenuItem("FindNextMI")->Enabled());
  Key(VK_F3);
  EXPECT_EQ(D->SelectedObjects(), std::vector<TfrxComponent*>{c});
  messages.clear();
  Key(VK_F3);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "文本 'tour' 找不到");

  // Replace with All: every further occurrence without asking again.
  D->FindText = "杭州";
  D->ReplaceText = "西湖";
  D->ReplaceMode = true;
  D->FindPosition = 0;
  messages.clear();
  replies = {mrAll};
  D->FindNext();
  EXPECT_EQ(a->Memo()->Strings(0), "西湖 Tour");
  EXPECT_EQ(c->Memo()->Strings(0), "tour of 西湖");
  EXPECT_EQ(messages.front(), "替换文本 '杭州'?");
  EXPECT_TRUE(D->Modified());

  // On the code page the script is searched and replaced.
  Report.ScriptText()->SetText("begin\n  ShowMessage('杭州');\nend.");
  D->CodeWindow()->AssignLines(Report.ScriptText());
  D->RebuildPageTabs(-1);
  D->FindPosition = 0;
  replies = {mrYes};
  D->FindNext();
  EXPECT_EQ(D->ScriptLines()->Strings(1), "  ShowMessage('西湖');");

  // A replacement that holds the text searched for is not searched again: All ends after
  // every occurrence there was, each replaced once, and the next search starts after it.
  Report.ScriptText()->SetText("begin\n  ShowMessage('a' + 'ba');\nend.");
  D->CodeWindow()->AssignLines(Report.ScriptText());
  D->FindText = "a";
  D->ReplaceText = "Xa";
  D->CaseSensitive = true;
  D->FindPosition = 0;
  replies = {mrAll};
  D->FindNext();
  EXPECT_EQ(D->ScriptLines()->Strings(1), "  ShowMessXage('Xa' + 'bXa');");
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, StatusBarDoubleClickCyclesUnitsAndScaleTextTakesEnter) {
  Open();
  TPoint unitPanel = D->StatusBar()->ClientToScreen({20, 8});
  std::vector<Byte> seen;
  for (int i = 0; i < 3; ++i) {
    H.DoubleClick(unitPanel);
    H.RunUntilIdle();
    seen.push_back(D->Units());
  }
  EXPECT_EQ(seen, (std::vector<Byte>{1, 2, 0}));
  EXPECT_EQ(D->PreferredUnits, 0);
  // Outside the first panel nothing changes.
  H.DoubleClick(D->StatusBar()->ClientToScreen({200, 8}));
  H.RunUntilIdle();
  EXPECT_EQ(D->Units(), 0);
  // On a dialog page the unit stays pixels.
  D->NewDialog();
  H.DoubleClick(unitPanel);
  H.RunUntilIdle();
  EXPECT_EQ(D->Units(), 2);

  D->SetPage(Page);
  H.Click(Center(D->ScaleCB()));
  H.RunUntilIdle();
  H.RunUntilIdle();
  Key(VK_END);
  for (int i = 0; i < 6; ++i) Key(VK_BACK);
  // A zoom that is no number: the user is told in Chinese, the zoom stays, the box keeps
  // the focus for another try.
  std::vector<String> told;
  {
    TScopedDialogAnswers answers([&](const String& Text, int) {
      told.push_back(Text);
      return IDOK;
    });
    H.Type("abc");
    Key(VK_RETURN);
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "缩放比例必须是数字。");
  EXPECT_DOUBLE_EQ(D->Scale(), 0.75);
  EXPECT_TRUE(D->ScaleCB()->Focused());
  Key(VK_END);
  for (int i = 0; i < 6; ++i) Key(VK_BACK);
  H.Type("150");
  EXPECT_DOUBLE_EQ(D->Scale(), 0.75) << "typing alone changes nothing";
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(D->Scale(), 1.5);
  EXPECT_DOUBLE_EQ(D->Workspace()->Scale(), 1.5);

  // A zoom chosen from the list applies at once and gives the keys back to the page.
  D->ScaleCB()->SetFocus();
  H.RunUntilIdle();
  D->ScaleCB()->SetItemIndex(0);
  Key(VK_DOWN);
  EXPECT_DOUBLE_EQ(D->Scale(), 0.5);
  EXPECT_TRUE(D->ScrollBox()->Focused()) << "arrows move the objects again, not the zoom";

  // "Page width" and "Whole page" work the zoom out from the scroll box and the paper, and
  // they too give the keys back to the page. The list names them in the report library's
  // own words, as the preview's zoom box does.
  TStrings* zooms = D->ScaleCB()->Items();
  ASSERT_EQ(zooms->Count(), 8);
  EXPECT_EQ(zooms->Strings(3), "100%");
  EXPECT_EQ(zooms->Strings(6), "页宽");
  EXPECT_EQ(zooms->Strings(7), "整页");
  const double w = D->ScrollBox()->Width(), h = D->ScrollBox()->Height();
  const double pw = std::nearbyint(Page->PaperWidth() * 96 / 25.4), ph = std::nearbyint(Page->PaperHeight() * 96 / 25.4);
  struct TFit {
    const char* Name;
    int From;
    double Scale;
  } fits[] = {
      {"page width", 5, std::nearbyint((w - 40) / (Page->PaperWidth() * 96 / 25.4) * 100) / 100},
      {"whole page", 6,
       ((h - 20) / ph > (w - 20) / pw ? std::nearbyint((w - 20) / pw * 100) : std::nearbyint((h - 20) / ph * 100)) / 100}};
  for (const TFit& f : fits) {
    SCOPED_TRACE(f.Name);
    D->ScaleCB()->SetFocus();
    H.RunUntilIdle();
    D->ScaleCB()->SetItemIndex(f.From);
    Key(VK_DOWN);
    EXPECT_DOUBLE_EQ(D->Scale(), f.Scale);
    EXPECT_EQ(D->ScaleCB()->Text(), IntToStr(static_cast<int>(std::nearbyint(f.Scale * 100))) + "%");
    EXPECT_TRUE(D->ScrollBox()->Focused());
  }
}

}  // namespace

namespace {

int ShapeEditorApplied = 0;

// Shapes have no editor of their own (they fall back to the general view editor), so an
// exact registration for them is the one the popup asks.
class TTestShapeEditor : public TfrxComponentEditor {
  TRAVEL_CLASS(TTestShapeEditor, TfrxComponentEditor)
public:
  bool HasEditor() override { return true; }
  // An item with its picture, as an editor may give one.
  void FillContextMenu() override { AddMenuItem("自动宽度", 7, false)->SetImageIndex(68); }
  bool ApplyMenuItem(int Tag, bool Checked) override {
    ShapeEditorApplied = Checked ? Tag : -Tag;
    return true;
  }
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TTestShapeEditor, TfrxComponentEditor)

namespace {

TEST_F(DesignerFormTest, PagePopupCarriesTheSelectedObjectsEditorItems) {
  RegisteredComponentEditors()->Register(TfrxShapeView::StaticClass(), TTestShapeEditor::StaticClass());
  auto* shape = new TfrxShapeView(Data);
  shape->SetName("S");
  shape->SetBounds(10, 10, 80, 20);
  Open();
  TMenuItem* root = D->PagePopup()->Items();
  // The page's editor opens the page settings but adds no items of its own.
  D->PagePopupPopup();
  EXPECT_TRUE(D->MenuItem("EditMI1")->Enabled());
  int base = root->Count();
  D->SelectedObjects().assign(1, shape);
  D->PagePopupPopup();
  EXPECT_TRUE(D->MenuItem("EditMI1")->Enabled());
  ASSERT_EQ(root->Count(), base + 1);
  TMenuItem* item = root->Items(root->IndexOf(D->MenuItem("SepMI12")) + 1);
  EXPECT_EQ(item->Caption(), "自动宽度");
  EXPECT_EQ(item->Tag(), 7);
  EXPECT_FALSE(item->Checked());
  EXPECT_EQ(item->ImageIndex(), 68) << "the copy shows the item's picture";
  // Opening again does not pile the items up.
  D->PagePopupPopup();
  EXPECT_EQ(root->Count(), base + 1);
  ShapeEditorApplied = 0;
  D->MarkModified(false);
  root->Items(root->IndexOf(D->MenuItem("SepMI12")) + 1)->Click();
  EXPECT_EQ(ShapeEditorApplied, 7) << "the unchecked item asks to check";
  EXPECT_TRUE(D->Modified());
  EXPECT_FALSE(D->MenuItem("TabOrderMI")->Visible()) << "only for dialog pages";
  TfrxComponentEditorCollection* editors = RegisteredComponentEditors();
  for (int i = editors->Count() - 1; i >= 0; --i)
    if (editors->Items(i)->EditorClass == TTestShapeEditor::StaticClass()) editors->Delete(i);
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, FieldDropDownBindsAMemoInADataBand) {
  TfrxUserDataSet tours(nullptr);
  tours.SetUserName("Tours");
  tours.Fields()->Add("Name");
  tours.Fields()->Add("City");
  Data->SetDataSet(&tours);
  auto* memo = AddMemo("M", 50, 10, 120, 20);
  auto* title = new TfrxReportTitle(Page);
  title->SetName("Title");
  title->SetBounds(0, 200, 718, 40);
  auto* plain = new TfrxMemoView(title);
  plain->SetName("P");
  plain->SetBounds(50, 10, 120, 20);
  Open();
  D->SetScale(1);
  H.RunUntilIdle();

  // A memo outside a data band shows no button.
  H.MoveTo(At(100, plain->AbsTop() + 5));
  H.RunUntilIdle();
  EXPECT_EQ(D->Workspace()->DropDownMemo(), nullptr);
  H.MoveTo(At(100, memo->AbsTop() + 5));
  H.RunUntilIdle();
  ASSERT_EQ(D->Workspace()->DropDownMemo(), memo);

  // The button at the memo's top right opens the field list under it.
  H.Click(At(memo->Left() + memo->Width() - 8, memo->AbsTop() + 8));
  H.RunUntilIdle();
  TListBox* list = D->Workspace()->FieldList();
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->Items()->Count(), 2);
  EXPECT_EQ(list->Width(), 140);
  EXPECT_EQ(D->SelectedObjects().front(), Page) << "the press went to the button, not the memo";
  // Each row shows the field picture at its left and the name 20 pixels in.
  {
    const TRect r = list->ItemRect(1);
    const std::uint32_t ground = H.Pixel(list->ClientToScreen({r.Right - 2, r.Bottom - 2})) & 0xFFFFFF;
    // The picture has colours; a name alone is drawn in greys.
    bool picture = false;
    for (int x = r.Left; x < r.Left + 16; ++x)
      for (int y = r.Top; y < r.Bottom; ++y) {
        const std::uint32_t p = H.Pixel(list->ClientToScreen({x, y}));
        const int cr = p & 0xFF, cg = (p >> 8) & 0xFF, cb = (p >> 16) & 0xFF;
        picture = picture || std::max({cr, cg, cb}) - std::min({cr, cg, cb}) > 40;
      }
    EXPECT_TRUE(picture) << "the field picture";
    bool gap = true;
    for (int y = r.Top; y < r.Bottom; ++y) gap = gap && (H.Pixel(list->ClientToScreen({r.Left + 18, y})) & 0xFFFFFF) == ground;
    EXPECT_TRUE(gap) << "the name starts 20 pixels in";
  }
  H.Click(list->ClientToScreen({20, 16 + 8}));
  H.RunUntilIdle();
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(memo->DataField(), "City");
  EXPECT_EQ(memo->DataSet(), &tours);
  EXPECT_TRUE(D->Modified());
  // The status bar names what it is bound to, by the data set's name in the report.
  Report.DataSets()->Add(&tours);
  D->SelectedObjects().assign(1, memo);
  D->NotifySelectionChanged(nullptr);
  EXPECT_EQ(D->StatusBar()->Panels()->Items(2)->Text(), "M: Tours.\"City\"");
  Report.DataSets()->Clear();

  // Undo replaces the objects; the workspace keeps no pointer to the old memo.
  D->Undo();
  EXPECT_EQ(D->Workspace()->DropDownMemo(), nullptr);
  Data = nullptr;
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, SaveAsAsksForANameAndOpenCanComeFromTheComponent) {
  Open();
  String chosen = (Dir / "plan.txt").string();
  {
    TScopedDialogAnswers answers([](const String&, int) { return IDOK; }, chosen);
    D->MarkModified(true);
    EXPECT_TRUE(D->SaveReport(true));
    ASSERT_EQ(answers.Dialogs.size(), 1u);
    EXPECT_TRUE(answers.Dialogs[0].Save);
    EXPECT_TRUE(answers.Dialogs[0].OverwritePrompt);
  }
  String saved = (Dir / "plan.fr3").string();
  EXPECT_TRUE(fs::exists(saved.c_str())) << "the extension becomes .fr3";
  EXPECT_EQ(Report.FileName(), saved);
  EXPECT_FALSE(D->Modified());
  {
    // Cancelling the dialog saves nothing and keeps the flag.
    TScopedDialogAnswers answers([](const String&, int) { return IDOK; });
    D->MarkModified(true);
    EXPECT_FALSE(D->SaveReport(true));
    EXPECT_TRUE(D->Modified());
  }

  // The dialog starts at the filter of the report's form and the filter chosen sets it.
  struct TFilterCase {
    bool Compressed;
    int Chosen;
    int Offered;
    bool Stored;
  } filterCases[] = {{true, 1, 2, false}, {false, 2, 1, true}, {false, 0, 1, false}};
  for (const TFilterCase& c : filterCases) {
    SCOPED_TRACE(c.Chosen);
    TScopedDialogAnswers answers([](const String&, int) { return IDOK; }, chosen);
    answers.ChosenFilter = c.Chosen;
    Report.ReportOptions()->Compressed = c.Compressed;
    ASSERT_TRUE(D->SaveReport(true));
    ASSERT_EQ(answers.Dialogs.size(), 1u);
    EXPECT_EQ(answers.Dialogs[0].FilterIndex, c.Offered);
    EXPECT_EQ(Report.ReportOptions()->Compressed, c.Stored);
    TfrxReport reread;
    ASSERT_TRUE(reread.LoadFromFile(saved));
    EXPECT_EQ(reread.ReportOptions()->Compressed, c.Stored) << "the file keeps the form chosen";
  }

  // The component's load event replaces the open dialog.
  TfrxDesigner component;
  int loads = 0;
  component.OnLoadReport = [&](TfrxReport* R) {
    ++loads;
    return R->LoadFromFile(saved);
  };
  D->MarkModified(false);
  D->Command("OpenCmd")->Execute();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(Report.FileName(), saved);
  EXPECT_EQ(D->RecentFiles().back(), saved);
}

// The open dialog keeps the filter of the window's texts; the save dialog is given the
// report filter each time it opens.
TEST_F(DesignerFormTest, TheOpenAndSaveDialogsOfferReportFilesUnderTheirOwnFilters) {
  Open();
  TScopedDialogAnswers answers([](const String&, int) { return IDOK; });
  D->Command("OpenCmd")->Execute();
  D->Command("SaveAsCmd")->Execute();
  ASSERT_EQ(answers.Dialogs.size(), 2u);
  EXPECT_FALSE(answers.Dialogs[0].Save);
  EXPECT_EQ(answers.Dialogs[0].Filter, "Report (*.fr3)|*.fr3");
  EXPECT_TRUE(answers.Dialogs[1].Save);
  EXPECT_EQ(answers.Dialogs[1].Filter, "报表(*.fr3)|*.fr3");
}

// Every wizard makes a new report: a plain Save afterwards asks for a name and leaves the
// file that was open before as it was.
TEST_F(DesignerFormTest, AfterAWizardSaveAsksForANameInsteadOfOverwritingTheOpenFile) {
  auto* memo = new TfrxMemoView(Data);
  memo->SetName("Tour");
  memo->Memo()->SetText("北京一日游");
  const String opened = (Dir / "tours.fr3").string();
  Report.SaveToFile(opened);
  auto contents = [](const String& File) {
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string before = contents(opened);
  Open();
  struct TCase {
    const char* Wizard;  // its description's key
    bool HasDialog;      // the standard wizards ask first; Finish makes the report
  } cases[] = {{"wzStdEmpty", false}, {"wzDMPEmpty", false}, {"wzStd", true}, {"wzDMP", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Wizard);
    {
      // The file is opened from the open dialog.
      TScopedDialogAnswers answers([](const String&, int) { return IDNO; }, opened);
      D->MarkModified(false);
      D->Command("OpenCmd")->Execute();
      H.RunUntilIdle();
    }
    ASSERT_EQ(Report.FileName(), opened);
    ASSERT_NE(FindMemo("Tour"), nullptr);
    EXPECT_EQ(D->Caption(), "PageForge - tours.fr3");

    bool finished = !c.HasDialog;
    H.Then([&] {
      auto* f = dynamic_cast<TfrxNewItemForm*>(Screen->ActiveCustomForm());
      ASSERT_NE(f, nullptr);
      TListItems* items = f->ItemsLV->Items();
      int at = -1;
      for (int i = 0; i < items->Count(); ++i)
        if (items->Item(i)->Caption() == frxResString(c.Wizard)) at = i;
      ASSERT_GE(at, 0);
      TRect r = items->Item(at)->DisplayRect(drBounds);
      H.Click(f->ItemsLV->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
      if (c.HasDialog) {
        H.Then([&] {
          auto* w = dynamic_cast<TfrxStdWizardForm*>(Screen->ActiveCustomForm());
          ASSERT_NE(w, nullptr);
          finished = true;
          H.Click(Center(w->FinishB));
        });
      }
      H.Key(VK_RETURN);
    });
    D->NewItem();
    H.RunUntilIdle();
    ASSERT_TRUE(finished);
    EXPECT_EQ(FindMemo("Tour"), nullptr) << "the wizard replaced the report";
    EXPECT_TRUE(D->Modified());
    EXPECT_EQ(Report.FileName(), "");
    EXPECT_EQ(D->Caption(), "PageForge - Untitled.fr3");

    // Save (Ctrl+S) asks for a name; the file open before keeps its contents.
    const String chosen = (Dir / (String(c.Wizard) + ".fr3")).string();
    {
      TScopedDialogAnswers answers([](const String&, int) { return IDOK; }, chosen);
      Key('S', false, true);
      ASSERT_EQ(answers.Dialogs.size(), 1u);
      EXPECT_TRUE(answers.Dialogs[0].Save);
    }
    EXPECT_EQ(contents(opened), before);
    EXPECT_TRUE(fs::exists(chosen.c_str()));
    EXPECT_EQ(Report.FileName(), chosen);
    EXPECT_FALSE(D->Modified());
  }
}

TEST_F(DesignerFormTest, PreviewDesignerKeepsItsPageTab) {
  new TfrxReportPage(&Report);
  Open(true);
  TTabControl* tab = D->Tab();
  H.Click(tab->ClientToScreen({tab->TabRect(2).Left + 5, tab->TabRect(2).Top + 5}));
  H.RunUntilIdle();
  EXPECT_EQ(D->Page(), Page);
  EXPECT_EQ(tab->TabIndex(), 1);
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, PastedObjectsFollowTheMouseUntilTheNextClick) {
  auto* memo = AddMemo("A", 100, 10, 80, 30);
  Open();
  D->SetScale(1);
  D->GridAlign = false;
  D->Workspace()->GridAlign = false;
  D->SelectedObjects().assign(1, memo);
  D->CopySelection();
  const int snapshots = D->UndoBuffer()->UndoSnapshotCount();
  Key('V', false, true);
  ASSERT_EQ(D->SelectedObjects().size(), 1u);
  TfrxComponent* pasted = D->SelectedObjects().front();
  ASSERT_NE(pasted, memo);
  const String pastedName = pasted->Name();
  EXPECT_TRUE(D->Modified()) << "a paste is a change before it is put down";
  EXPECT_EQ(D->Workspace()->Mode(), dmMove) << "carried by the mouse";
  double left = pasted->Left();
  H.MoveTo(At(left + 20 + 150, pasted->AbsTop() + 20 + 100));
  H.RunUntilIdle();
  H.MoveTo(At(left + 20 + 200, pasted->AbsTop() + 20 + 100));
  H.RunUntilIdle();
  EXPECT_GT(pasted->Left(), left + 100);
  H.Click(At(pasted->Left() + 20, pasted->AbsTop() + 20));
  H.RunUntilIdle();
  EXPECT_EQ(D->Workspace()->Mode(), dmIdle);
  double placed = pasted->Left();
  H.MoveTo(At(10, 400));
  H.RunUntilIdle();
  EXPECT_DOUBLE_EQ(pasted->Left(), placed) << "put down";
  // Pasting and putting down are one step: Undo takes the pasted object away at once.
  EXPECT_EQ(D->UndoBuffer()->UndoSnapshotCount(), snapshots + 1);
  D->Undo();
  EXPECT_EQ(Report.FindObject(pastedName), nullptr);
  EXPECT_NE(Report.FindObject("A"), nullptr);
  // A paste put down where it was pasted is a change all the same.
  D->MarkModified(false);
  D->SelectedObjects().assign(1, Report.FindObject("A"));
  D->CopySelection();
  Key('V', false, true);
  ASSERT_EQ(D->Workspace()->Mode(), dmMove);
  TfrxComponent* second = D->SelectedObjects().front();
  H.Click(At(second->Left() + 20, second->AbsTop() + 20));
  H.RunUntilIdle();
  EXPECT_TRUE(D->Modified());
  EXPECT_NE(Report.FindObject(second->Name()), nullptr);
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, ZoomTextAndFormatTools) {
  auto* a = AddMemo("A", 20, 10, 100, 20);
  a->SetColor(clYellow);
  a->SetHAlign(haCenter);
  auto* b = AddMemo("B", 300, 10, 100, 20);
  Open();

  // Zoom tool clicks: in with the left button, out with the right, never below 0.4 that way.
  H.Click(Center(D->ToolButton(2)));
  H.RunUntilIdle();
  struct TCase {
    double From;
    TMouseButton Button;
    double To;
  } cases[] = {{1.5, mbLeft, 2.5}, {0.5, mbLeft, 0.75}, {2, mbRight, 1}, {0.75, mbRight, 0.5}, {0.4, mbRight, 0.4}};
  for (const TCase& c : cases) {
    D->SetScale(c.From);
    H.RunUntilIdle();
    H.Click(At(50, 50), c.Button);
    H.RunUntilIdle();
    EXPECT_DOUBLE_EQ(D->Scale(), c.To) << c.From;
  }
  // A rectangle fills the box with what it covers.
  D->SetScale(1);
  H.RunUntilIdle();
  H.Drag(At(100, 100), At(300, 200));
  H.RunUntilIdle();
  EXPECT_GT(D->Scale(), 2);

  // Text tool: a drawn rectangle makes a text object and opens it for typing.
  D->EditAfterInsert = false;
  D->SetScale(1);
  H.Click(Center(D->ToolButton(3)));
  H.RunUntilIdle();
  size_t before = Report.AllObjects().size();
  H.Drag(At(150, 60), At(250, 80));
  H.RunUntilIdle();
  ASSERT_EQ(Report.AllObjects().size(), before + 1);
  auto* made = dynamic_cast<TfrxMemoView*>(D->SelectedObjects().front());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(D->Workspace()->InplaceMemo()->Memo(), made);
  H.Type("Hello");
  ClickAt(At(400, 150));  // elsewhere on the page
  ASSERT_EQ(made->Memo()->Count(), 1);
  EXPECT_EQ(made->Memo()->Strings(0), "Hello");

  // Format painter: the first selected memo's format onto the clicked one.
  H.Click(Center(D->ToolButton(0)));
  H.RunUntilIdle();
  D->SelectedObjects().assign(1, a);
  D->NotifySelectionChanged(nullptr);
  H.RunUntilIdle();
  ASSERT_TRUE(D->ToolButton(4)->Enabled());
  H.Click(Center(D->ToolButton(4)));
  H.RunUntilIdle();
  const TPoint inside = At(b->Left() + 80, b->AbsTop() + 15);
  EXPECT_EQ(H.Pixel(inside) & 0xFFFFFF, RGB(255, 255, 255)) << "white before";
  ClickAt(At(b->Left() + 10, b->AbsTop() + 5));
  EXPECT_EQ(b->Color(), clYellow);
  EXPECT_EQ(b->HAlign(), haCenter);
  EXPECT_EQ(H.Pixel(inside) & 0xFFFFFF, RGB(255, 255, 0)) << "the page shows the new format at once";
}

// A text object drawn with the text tool is a new object like any other: with "edit after
// insert" on, its editor opens first; the text is then typed on the page.
TEST_F(DesignerFormTest, TheTextToolOpensTheNewObjectsEditorWhenEditAfterInsertIsOn) {
  Open();
  D->SetScale(1);
  H.Click(Center(D->ToolButton(3)));
  H.RunUntilIdle();
  for (bool editAfterInsert : {true, false}) {
    D->EditAfterInsert = editAfterInsert;
    bool shown = false;
    if (editAfterInsert)
      H.Then([&] {
        auto* f = dynamic_cast<TfrxMemoEditorForm*>(Screen->ActiveCustomForm());
        shown = f != nullptr;
        ASSERT_NE(f, nullptr);
        H.Type("Beijing");
        H.Click(Center(f->OkB));
      });
    const double top = editAfterInsert ? 60 : 160;
    H.Drag(At(150, top), At(250, top + 20));
    H.RunUntilIdle();
    EXPECT_EQ(shown, editAfterInsert);
    auto* made = dynamic_cast<TfrxMemoView*>(D->SelectedObjects().front());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Text().find("Beijing") != String::npos, editAfterInsert) << "the editor's OK keeps its text";
    EXPECT_EQ(D->Workspace()->InplaceMemo()->Memo(), made) << "then it opens for typing on the page";
    EXPECT_EQ(D->Workspace()->ToolMode(), 3) << "the text tool stays";
    ClickAt(At(600, 300));
  }
}

}  // namespace

namespace {

// A report tree as the tree library would give it: counts what the window asks of it.
class TFakeReportTree : public TForm, public IfrxDesignerToolWindow {
public:
  explicit TFakeReportTree(TComponent* AOwner) : TForm(AOwner) {}
  void UpdateItems() override { ++Updates; }
  void UpdateSelection() override { ++Follows; }
  void SetColor(TColor Value) override { Colour = Value; }
  int Updates = 0, Follows = 0;
  TColor Colour = clNone;
};

TEST_F(DesignerFormTest, ToolWindowsComeFromTheirMakerAndFollowTheDesigner) {
  TFakeReportTree* tree = nullptr;
  TfrxDesignerToolMaker standard = frxSetReportTreeMaker([&](TfrxDesignerForm* Designer) {
    tree = new TFakeReportTree(Designer);
    return tree;
  });
  auto* second = new TfrxReportPage(&Report);
  second->SetName("Page2");
  auto* band = new TfrxMasterData(second);
  band->SetName("MasterData2");
  band->SetBounds(0, 20, 700, 40);
  Open();
  frxSetReportTreeMaker(standard);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(D->ReportTree(), tree);
  EXPECT_NE(dynamic_cast<TfrxDataTreeForm*>(D->DataTree()), nullptr) << "the standard data tree stays";
  int updates = tree->Updates;
  D->MarkModified(true);
  EXPECT_GT(tree->Updates, updates);
  // Choosing an object of another page in the tree brings that page up.
  D->SelectedObjects().assign(1, band);
  D->NotifySelectionChanged(tree);
  EXPECT_EQ(D->Page(), second);
  EXPECT_EQ(D->SelectedObjects(), std::vector<TfrxComponent*>{band});
  int follows = tree->Follows;
  D->NotifySelectionChanged(D->Workspace());
  EXPECT_EQ(tree->Follows, follows + 1);
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, CategoriesGetAButtonOnlyWithObjectsAndListThemInAMenu) {
  TfrxObjectCollection* reg = RegisteredObjects();
  // The drawing category registered at start-up holds the diagonal line and the shapes; an
  // entry of the menu stands for each, in the order they were registered.
  reg->RegisterCategory("NoObjectsHere", nullptr, String(), 6);
  int draw = -1, empty = -1, inDraw = 0, ellipse = -1;
  for (int i = 0; i < reg->Count(); ++i) {
    TfrxObjectItem* item = reg->Items(i);
    if (item->ObjectClass == nullptr && item->Category == "Draw") draw = i;
    if (item->ObjectClass == nullptr && item->Category == "NoObjectsHere") empty = i;
    if (item->ObjectClass != nullptr && item->Category == "Draw") {
      if (item->ObjectClass == TfrxShapeView::StaticClass() && item->Kind == 2) ellipse = inDraw;
      ++inDraw;
    }
  }
  ASSERT_GE(ellipse, 0);
  Open();
  EXPECT_EQ(PaletteButton(empty), nullptr);
  TSpeedButton* b = PaletteButton(draw);
  ASSERT_NE(b, nullptr);
  int items = -1;
  H.Then([&] {
    items = D->ObjectsPopup()->Items()->Count();
    H.Key(VK_ESCAPE);
  });
  H.Click(Center(b));
  H.RunUntilIdle();
  EXPECT_EQ(items, inDraw) << "every object of the category";
  EXPECT_GE(items, 2);
  // Choosing one from the menu begins its insertion with the entry's kind.
  D->ObjectsPopup()->Items()->Items(ellipse)->Click();
  EXPECT_EQ(D->Workspace()->InsertClass(), TfrxShapeView::StaticClass());
  EXPECT_EQ(D->Workspace()->InsertKind(), 2);
  // Palette entries stay for the rest of the process; the next designer window builds
  // its palette from them again.
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, ASubreportBringsItsOwnPageAndTab) {
  Open();
  D->EditAfterInsert = false;
  D->PaletteClick(SubreportIndex());
  ClickAt(At(100, 50));
  ASSERT_EQ(Report.PagesCount(), 2);
  auto* sub = dynamic_cast<TfrxSubreport*>(Report.FindObject("Subreport1"));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->Page(), Report.GetPage(1));
  EXPECT_EQ(D->Page(), Report.GetPage(1)) << "the new page is shown";
  EXPECT_EQ(D->Tab()->Tabs()->Strings(2), "Subreport1") << "its tab bears the subreport's name";

  // Deleting the subreport object gives the page its own name on the tab again.
  D->SetPage(Page);
  D->SelectedObjects().assign(1, Report.FindObject("Subreport1"));
  D->Command("DeleteCmd")->SetEnabled(true);
  D->Command("DeleteCmd")->Execute();
  EXPECT_EQ(Report.FindObject("Subreport1"), nullptr);
  EXPECT_EQ(D->Tab()->Tabs()->Strings(2), Report.GetPage(1)->Name());
}

TEST_F(DesignerFormTest, AFileThatIsNoReportLeavesOneEmptyPage) {
  Open();
  String file = (Dir / "broken.fr3").string();
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"P\"><<<", f);
  std::fclose(f);
  std::vector<String> messages;
  TScopedDialogAnswers answers([&](const String& Text, int) {
    messages.push_back(Text);
    return IDOK;
  });
  D->OpenReport(file);
  EXPECT_GE(Report.PagesCount(), 1);
  EXPECT_EQ(D->Page(), Report.GetPage(0));
  EXPECT_FALSE(D->Modified());
}

}  // namespace

namespace {

TEST_F(FormattingTest, StyleBoxAppliesAReportStyle) {
  TfrxStyleItem* style = Report.Styles()->Add();
  style->SetName("Heading");
  style->SetColor(clAqua);
  D->ReloadReportView();
  TfrxMemoView* a = dynamic_cast<TfrxMemoView*>(Report.FindObject("A"));
  ASSERT_NE(a, nullptr);
  Select({a});
  auto* box = dynamic_cast<TComboBox*>(D->FormatControl("StyleCB"));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->Items()->Count(), 2);
  EXPECT_EQ(box->Items()->Strings(0), "没有样式");
  EXPECT_EQ(box->ItemIndex(), 0);
  H.Click(Center(box));
  H.RunUntilIdle();
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(a->Style(), "Heading");
  EXPECT_EQ(a->Color(), clAqua);
  // Direct formatting drops the style.
  Press("BoldB");
  EXPECT_EQ(a->Style(), "");
}

}  // namespace

namespace {

TEST_F(FormattingTest, FontButtonGivesEveryoneTheChosenFont) {
  A->Font()->SetSize(14);
  A->Font()->SetName("Arial");
  B->Font()->SetSize(9);
  Select({A, B});
  bool asked = false;
  H.Then([&] {
    asked = Screen->ActiveCustomForm() != D;
    H.Key(VK_RETURN);
  });
  Press("FontB");
  EXPECT_TRUE(asked);
  EXPECT_EQ(B->Font()->Size(), 14);
  EXPECT_EQ(B->Font()->Name(), "Arial");
  EXPECT_TRUE(D->Modified());
  // Cancelled: nothing changes.
  C->Font()->SetSize(8);
  Select({A, C});
  H.Then([&] { H.Key(VK_ESCAPE); });
  Press("FontB");
  EXPECT_EQ(C->Font()->Size(), 8);
}

}  // namespace

namespace {

TEST_F(DesignerDotMatrixTest, PrinterFontStylesToggleFromTheMenu) {
  EXPECT_EQ(D->Units(), 3) << "a dot-matrix page is designed in characters";
  D->SelectedObjects().assign(1, Memo);
  D->NotifySelectionChanged(nullptr);
  TMenuItem* bold = D->DMPPopup()->Items()->Items(0);
  EXPECT_FALSE(bold->Checked());
  bold->Click();
  EXPECT_TRUE(Memo->FontStyle().Contains(fsxBold));
  EXPECT_TRUE(bold->Checked()) << "the menu follows";
  bold->Click();
  EXPECT_FALSE(Memo->FontStyle().Contains(fsxBold));
  D->DMPPopup()->Items()->Items(8)->Click();
  EXPECT_TRUE(Memo->FontStyle().Contains(fsx15cpi));
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, EachTabKeepsItsScrollPositionAndTheTimerWatchesTheClipboard) {
  Open();
  D->NewPage();
  D->SetPage(Page);
  D->SetScale(2);
  H.RunUntilIdle();
  TControlScrollBar* v = D->ScrollBox()->VertScrollBar();
  v->SetPosition(300);
  int kept = v->Position();
  ASSERT_GT(kept, 0);
  TTabControl* tab = D->Tab();
  H.Click(tab->ClientToScreen({tab->TabRect(2).Left + 5, tab->TabRect(2).Top + 5}));
  H.RunUntilIdle();
  EXPECT_EQ(v->Position(), 0) << "the other page starts at its top";
  H.Click(tab->ClientToScreen({tab->TabRect(1).Left + 5, tab->TabRect(1).Top + 5}));
  H.RunUntilIdle();
  EXPECT_EQ(v->Position(), kept);

  // Text that is not a clipboard of report objects keeps Paste off on a page.
  Clipboard()->SetAsText("plain text");
  H.Advance(1100);
  H.RunUntilIdle();
  EXPECT_FALSE(D->Command("PasteCmd")->Enabled());
  auto* memo = new TfrxMemoView(Data);
  memo->SetName("M");
  D->SelectedObjects().assign(1, memo);
  D->CopySelection();
  H.Advance(1100);
  H.RunUntilIdle();
  EXPECT_TRUE(D->Command("PasteCmd")->Enabled());
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, HandToolScrollsThePage) {
  Open();
  D->SetScale(2);
  H.RunUntilIdle();
  H.Click(Center(D->ToolButton(1)));
  H.RunUntilIdle();
  ASSERT_EQ(D->Workspace()->ToolMode(), 1);
  TControlScrollBar* v = D->ScrollBox()->VertScrollBar();
  v->SetPosition(400);
  H.RunUntilIdle();
  int before = v->Position();
  TPoint p = D->ScrollBox()->ClientToScreen({300, 300});
  H.Drag(p, {p.X, p.Y + 120}, 6);
  H.RunUntilIdle();
  EXPECT_LT(v->Position(), before) << "pulling the page down shows what is above";
  EXPECT_EQ(Report.AllObjects().size(), Page->AllObjects().size() + 1) << "nothing was made or moved";
}

}  // namespace

namespace {

// A dialog's OK or Cancel control: a button or a tool button, whichever the dialog has.
TControl* CloseControlOf(TForm* F, bool Ok) {
  // Names are matched without regard to case: "OKB" finds "OkB" too.
  return dynamic_cast<TControl*>(F->FindComponent(Ok ? "OKB" : "CancelB"));
}

TEST_F(DesignerFormTest, ReportPageAndViewMenusOpenTheirDialogs) {
  Open();
  struct TCase {
    const char* Item;
    bool (*IsTheDialog)(TForm*);
  } cases[] = {
      {"ReportDataMI", [](TForm* F) { return dynamic_cast<TfrxReportDataForm*>(F) != nullptr; }},
      {"VariablesCmd", [](TForm* F) { return dynamic_cast<TfrxVarEditorForm*>(F) != nullptr; }},
      {"ReportStylesMI", [](TForm* F) { return dynamic_cast<TfrxStyleEditorForm*>(F) != nullptr; }},
      {"ReportSettingsMI", [](TForm* F) { return dynamic_cast<TfrxReportEditorForm*>(F) != nullptr; }},
      {"PageSettingsCmd", [](TForm* F) { return dynamic_cast<TfrxPageEditorForm*>(F) != nullptr; }},
      {"OptionsMI", [](TForm* F) { return dynamic_cast<TfrxOptionsEditor*>(F) != nullptr; }},
  };
  for (const TCase& c : cases) {
    for (bool ok : {false, true}) {
      D->MarkModified(false);
      bool shown = false;
      H.Then([&] {
        auto* f = dynamic_cast<TForm*>(Screen->ActiveCustomForm());
        ASSERT_NE(f, nullptr);
        shown = f != D && c.IsTheDialog(f);
        TControl* close = CloseControlOf(f, ok);
        ASSERT_NE(close, nullptr) << c.Item;
        H.Click(Center(close));
      });
      if (TAction* command = D->Command(c.Item)) command->Execute();
      else D->MenuItem(c.Item)->Click();
      H.RunUntilIdle();
      EXPECT_TRUE(shown) << c.Item;
      EXPECT_EQ(Screen->ActiveCustomForm(), D) << c.Item << ": back in the designer";
      bool changesReport = String(c.Item) != "OptionsMI";
      EXPECT_EQ(D->Modified(), ok && changesReport) << c.Item << (ok ? " OK" : " Escape");
    }
  }
}

// The bar's items carry automatic hot keys: View's items mark none and are still reached
// by keys, "选项..." the fifth of them with Alt+V, E.
TEST_F(DesignerFormTest, TheKeyboardReachesMenuItemsThatMarkNoKey) {
  Open();
  EXPECT_EQ(D->MenuItem("OptionsMI")->Caption(), "选项...");
  EXPECT_EQ(D->MenuItem("ToolbarsMI")->ShownCaption(), "工具栏(&A)");
  EXPECT_EQ(D->MenuItem("ShowRulersMI")->ShownCaption(), "标尺(&B)");
  EXPECT_EQ(D->MenuItem("OptionsMI")->ShownCaption(), "选项(&E)...");
  bool shown = false;
  H.Then([&] {
    auto* f = dynamic_cast<TfrxOptionsEditor*>(Screen->ActiveCustomForm());
    shown = f != nullptr;
    if (f != nullptr) H.Key(VK_ESCAPE);
  });
  H.KeyDown(VK_MENU);
  H.Type("v");
  H.KeyUp(VK_MENU);
  H.Type("e");
  H.RunUntilIdle();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Screen->ActiveCustomForm(), D);
}

TEST_F(DesignerFormTest, OptionsDialogChangesTheUnitsTheEditorsFollow) {
  Open();
  EXPECT_EQ(frxDesignerUnits(D), duCM) << "the default layout shows centimetres";
  TfrxDesignerOptions shown;
  H.Then([&] {
    auto* f = dynamic_cast<TfrxOptionsEditor*>(Screen->ActiveCustomForm());
    ASSERT_NE(f, nullptr);
    shown = f->Options;
    H.Click(Center(f->InchesRB));
    H.Then([&, f] { H.Click(Center(f->OKB)); });
  });
  D->MenuItem("OptionsMI")->Click();
  H.RunUntilIdle();
  EXPECT_EQ(shown.Units, 0);
  EXPECT_EQ(D->Units(), 1);
  EXPECT_EQ(frxDesignerUnits(D), duInches);
  EXPECT_DOUBLE_EQ(D->Workspace()->GridX, D->GridSizes[1] * 96);
  TfrxDesignerOptions now;
  ASSERT_TRUE(frxGetDesignerOptions(D, now));
  EXPECT_EQ(now.Units, 1);
  EXPECT_FALSE(frxGetDesignerOptions(nullptr, now)) << "no designer, no settings";
}

TEST_F(DesignerFormTest, HighlightButtonAndTabOrderEditTheSelection) {
  auto* memo = AddMemo("Price", 10, 10, 80, 20);
  Open();
  auto* highlight = dynamic_cast<TSpeedButton*>(D->FormatControl("HighlightB"));
  ASSERT_NE(highlight, nullptr);
  // Nothing selected: the button opens nothing (no dialog waits for input).
  D->SelectedObjects().clear();
  H.Click(Center(highlight));
  H.RunUntilIdle();
  EXPECT_EQ(Screen->ActiveCustomForm(), D);

  D->SelectedObjects().assign(1, memo);
  D->NotifySelectionChanged(nullptr);  // a text object selected: the button is enabled
  TfrxCustomMemoView* edited = nullptr;
  H.Then([&] {
    auto* f = dynamic_cast<TfrxHighlightEditorForm*>(Screen->ActiveCustomForm());
    ASSERT_NE(f, nullptr);
    edited = f->MemoView;
    H.Key(VK_ESCAPE);
  });
  H.Click(Center(highlight));
  H.RunUntilIdle();
  EXPECT_EQ(edited, memo);

  // Tab order is for dialog pages.
  D->NewDialog();
  EXPECT_TRUE(ItemOpens<TfrxTabOrderEditorForm>(D->MenuItem("TabOrderMI"), VK_ESCAPE));
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, StandardTreesFollowTheDesignerAndTheExpressionEditorOpens) {
  auto* memo = AddMemo("Price", 10, 10, 80, 20);
  Open();
  auto* tree = dynamic_cast<TfrxReportTreeForm*>(D->ReportTree());
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(dynamic_cast<TfrxDataTreeForm*>(D->DataTree()), nullptr);
  H.SaveScreen("/tmp/dglue-designer-trees.png");

  // Choosing the memo's node in the report tree selects it in the designer.
  TTreeNode* node = nullptr;
  for (int i = 0; i < tree->Tree->Items()->Count(); ++i)
    if (tree->Tree->Items()->Item(i)->Text() == "Price") node = tree->Tree->Items()->Item(i);
  ASSERT_NE(node, nullptr) << "the report tree lists the page's objects";
  tree->Tree->SetSelected(node);
  H.RunUntilIdle();
  EXPECT_EQ(D->SelectedObjects(), std::vector<TfrxComponent*>{memo});

  // A memo added in the designer shows in the tree.
  TfrxMemoView* added = InsertMemoAt(200, 60);
  ASSERT_NE(added, nullptr);
  bool listed = false;
  for (int i = 0; i < tree->Tree->Items()->Count(); ++i) listed |= tree->Tree->Items()->Item(i)->Text() == added->Name();
  EXPECT_TRUE(listed);

  // The expression editor edits the text in place; Cancel hands back nothing.
  for (bool ok : {true, false}) {
    H.Then([&] {
      auto* f = dynamic_cast<TfrxExprEditorForm*>(Screen->ActiveCustomForm());
      ASSERT_NE(f, nullptr);
      f->ExprMemo->SetText("[Price] * 2");
      H.Click(Center(ok ? f->OkB : f->CancelB));
    });
    String expr = "[Price]";
    EXPECT_EQ(D->EditExpression(expr), ok);
    EXPECT_EQ(expr, ok ? "[Price] * 2" : "");
  }
}

}  // namespace

namespace {

// An object of another page chosen in the report tree brings its page up; the object stays
// selected, in the designer and in the tree.
TEST_F(DesignerFormTest, ChoosingAnObjectOfAnotherPageInTheReportTreeKeepsItChosen) {
  auto* second = new TfrxReportPage(&Report);
  second->SetName("Page2");
  second->ResetToDefaults();
  auto* band = new TfrxMasterData(second);
  band->SetName("MasterData2");
  band->SetBounds(0, 40, 718, 60);
  auto* memo = new TfrxMemoView(band);
  memo->SetName("Price");
  memo->SetBounds(10, 10, 80, 20);
  Open();
  ASSERT_EQ(D->Page(), Page);
  auto* tree = dynamic_cast<TfrxReportTreeForm*>(D->ReportTree());
  ASSERT_NE(tree, nullptr);
  TTreeNode* node = nullptr;
  for (int i = 0; i < tree->Tree->Items()->Count(); ++i)
    if (tree->Tree->Items()->Item(i)->Data() == memo) node = tree->Tree->Items()->Item(i);
  ASSERT_NE(node, nullptr);
  tree->Tree->SetSelected(node);
  H.RunUntilIdle();
  EXPECT_EQ(D->Page(), second);
  EXPECT_EQ(D->SelectedObjects(), std::vector<TfrxComponent*>{memo});
  ASSERT_NE(tree->Tree->Selected(), nullptr);
  EXPECT_EQ(tree->Tree->Selected()->Data(), memo) << "the tree shows the chosen object, not the page";
}

TEST_F(DesignerFormTest, DraggingAFieldFromTheDataTreeLeavesABoundMemo) {
  // The data set lives beside the report, as one on a data module would.
  auto owned = std::make_unique<TfrxUserDataSet>(nullptr);
  TfrxUserDataSet* tours = owned.get();
  tours->SetUserName("Tours");
  tours->Fields()->Add("Code");
  tours->Fields()->Add("Price");
  Report.DataSets()->Add(tours);
  Open();
  D->SetScale(1);
  H.RunUntilIdle();
  auto* dataTree = dynamic_cast<TfrxDataTreeForm*>(D->DataTree());
  ASSERT_NE(dataTree, nullptr);
  D->RefreshDataTree();
  H.RunUntilIdle();
  auto dragField = [&](const String& Field, TPoint To, std::function<void()> Before = nullptr) {
    TTreeNode* node = nullptr;
    for (int i = 0; i < dataTree->DataTree->Items()->Count(); ++i)
      if (dataTree->DataTree->Items()->Item(i)->Text() == Field) node = dataTree->DataTree->Items()->Item(i);
    ASSERT_NE(node, nullptr) << Field;
    node->MakeVisible();
    TRect r = node->DisplayRect(true);
    TPoint from = dataTree->DataTree->ClientToScreen({r.Left + 3, (r.Top + r.Bottom) / 2});
    H.Click(from);
    H.RunUntilIdle();
    ASSERT_EQ(dataTree->SelectedExpression(), "<Tours.\"" + Field + "\">");
    H.Advance(1000);  // past the double-click time: the next press starts a drag
    H.MoveTo(from);
    H.RunUntilIdle();
    H.Press(from);
    for (int i = 1; i <= 6; ++i) {
      H.MoveTo({from.X + (To.X - from.X) * i / 6, from.Y + (To.Y - from.Y) * i / 6});
      H.RunUntilIdle();
    }
    if (Before) Before();
    H.Release(To);
    H.RunUntilIdle();
  };

  // Into the data band: one memo bound to the field.
  size_t before = Report.AllObjects().size();
  // While it is dragged over the page the memo's place shows, 8 pixels up and left of the
  // pointer.
  TfrxFloatRect shown;
  dragField("Price", At(100, Data->Top() + 10), [&] {
    ASSERT_TRUE(D->Workspace()->InsertionPending());
    shown = D->Workspace()->InsertRect();
    EXPECT_NEAR(shown.Left, 92, D->Workspace()->GridX);
    EXPECT_NEAR(shown.Top, Data->Top() + 2, D->Workspace()->GridY);
    EXPECT_GT(shown.Right, 0);
    H.SaveScreen("/tmp/designer-insertion-preview.png");
  });
  EXPECT_FALSE(D->Workspace()->InsertionPending()) << "the drop ends the insertion";
  ASSERT_EQ(Report.AllObjects().size(), before + 1);
  ASSERT_EQ(D->SelectedObjects().size(), 1u);
  auto* memo = dynamic_cast<TfrxMemoView*>(D->SelectedObjects().front());
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->DataSet(), tours);
  EXPECT_EQ(memo->DataField(), "Price");
  EXPECT_EQ(memo->Parent(), Data) << "the memo lands in the band it was dropped on";
  EXPECT_NEAR(memo->Left(), shown.Left, 1e-6) << "where its place was shown";
  EXPECT_NEAR(memo->Width(), shown.Right, 1e-6);
  // One line of text high, as any new object in centimetres: not a band's height.
  EXPECT_EQ(D->Units(), 0);
  EXPECT_NEAR(memo->Height(), 18.89765, 1e-6);
  EXPECT_NEAR(shown.Bottom, 18.89765, 1e-6);
  EXPECT_TRUE(D->Modified());

  // With "Insert caption" on, the field's name sits one memo height above it.
  // The check box sits below the visible part of the tree's panel on a 768-pixel screen,
  // so it is set directly here.
  dataTree->InsCaptionCB->SetChecked(true);
  ASSERT_TRUE(dataTree->InsCaptionCB->Checked());
  before = Report.AllObjects().size();
  const int snapshots = D->UndoBuffer()->UndoSnapshotCount();
  dragField("Code", At(300, Data->Top() + 40));
  ASSERT_EQ(Report.AllObjects().size(), before + 2);
  EXPECT_EQ(D->UndoBuffer()->UndoSnapshotCount(), snapshots + 1) << "one drop is one undo step";
  ASSERT_EQ(D->SelectedObjects().size(), 2u);
  auto* field = dynamic_cast<TfrxMemoView*>(D->SelectedObjects()[0]);
  auto* caption = dynamic_cast<TfrxMemoView*>(D->SelectedObjects()[1]);
  ASSERT_NE(field, nullptr);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(field->DataField(), "Code");
  ASSERT_EQ(caption->Memo()->Count(), 1);
  EXPECT_EQ(caption->Memo()->Strings(0), "Code");
  EXPECT_TRUE(caption->DataField().empty());
  EXPECT_NEAR(field->AbsTop() - caption->AbsTop(), field->Height(), 1e-6);
  EXPECT_DOUBLE_EQ(caption->Left(), field->Left());
  H.SaveScreen("/tmp/dglue-designer-drop.png");

  // In pixels on a 32-pixel grid a field of 10 characters (80 pixels) spans two and a half
  // grid steps: the memo takes two, the even neighbour, as every rounding of the designer.
  D->GridSizes[2] = 32;
  D->SetUnits(2);
  dataTree->InsCaptionCB->SetChecked(false);
  dragField("Price", At(100, Data->Top() + 40));
  ASSERT_EQ(D->SelectedObjects().size(), 1u);
  EXPECT_DOUBLE_EQ(D->SelectedObjects().front()->Width(), 64);

  // With neither "Insert field" nor "Insert caption" a field inserts nothing: no place shows
  // while it is dragged over the page, and the drop makes no memo.
  ASSERT_TRUE(dataTree->DataTabActive());
  dataTree->InsFieldCB->SetChecked(false);
  before = Report.AllObjects().size();
  dragField("Price", At(100, Data->Top() + 40), [&] { EXPECT_FALSE(D->Workspace()->InsertionPending()); });
  EXPECT_EQ(Report.AllObjects().size(), before);
  dataTree->InsFieldCB->SetChecked(true);

  // On the code page the field lands at the caret as its expression, and no memo is made.
  D->RebuildPageTabs(-1);
  H.RunUntilIdle();
  before = Report.AllObjects().size();
  dragField("Price", D->CodeWindow()->ClientToScreen({80, 40}));
  EXPECT_NE(D->CodeWindow()->FlushLines()->Text().find("<Tours.\"Price\">"), String::npos)
      << D->CodeWindow()->FlushLines()->Text();
  EXPECT_EQ(Report.AllObjects().size(), before);
  delete D;
  D = nullptr;
  for (TfrxComponent* c : Report.AllObjects())
    if (auto* v = dynamic_cast<TfrxView*>(c)) v->SetDataSet(nullptr);
  Report.DataSets()->Clear();
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, DoubleClickInTheDataTreeFillsTheCodeOrAsksForData) {
  Open();
  auto* dataTree = dynamic_cast<TfrxDataTreeForm*>(D->DataTree());
  ASSERT_NE(dataTree, nullptr);
  auto doubleClick = [&](TTreeView* Tree, TTreeNode* Node) {
    Node->MakeVisible();
    TRect r = Node->DisplayRect(true);
    H.Advance(1000);
    H.DoubleClick(Tree->ClientToScreen({r.Left + 3, (r.Top + r.Bottom) / 2}));
  };
  // No data sets: the data tab's only node asks for the report's data.
  ASSERT_GT(dataTree->DataTree->Items()->Count(), 0);
  bool asked = false;
  H.Then([&] {
    asked = dynamic_cast<TfrxReportDataForm*>(Screen->ActiveCustomForm()) != nullptr;
    if (auto* f = dynamic_cast<TForm*>(Screen->ActiveCustomForm())) H.Click(Center(dynamic_cast<TControl*>(f->FindComponent("CancelB"))));
  });
  doubleClick(dataTree->DataTree, dataTree->DataTree->Items()->Item(0));
  H.RunUntilIdle();
  EXPECT_TRUE(asked);

  // On the code page a variable goes in at the caret.
  H.Click(D->Tab()->ClientToScreen({D->Tab()->TabRect(0).Left + 5, D->Tab()->TabRect(0).Top + 5}));
  H.RunUntilIdle();
  ASSERT_EQ(D->Page(), nullptr);
  dataTree->Tabs->SetActivePage(dataTree->VariablesTS);
  H.RunUntilIdle();
  TTreeNode* leaf = nullptr;
  for (int i = 0; i < dataTree->VariablesTree->Items()->Count() && leaf == nullptr; ++i)
    if (dataTree->VariablesTree->Items()->Item(i)->Count() == 0) leaf = dataTree->VariablesTree->Items()->Item(i);
  ASSERT_NE(leaf, nullptr) << "the system variables at least";
  dataTree->VariablesTree->SetSelected(leaf);
  String expr = dataTree->SelectedExpression();
  ASSERT_FALSE(expr.empty());
  doubleClick(dataTree->VariablesTree, leaf);
  H.RunUntilIdle();
  EXPECT_NE(D->CodeWindow()->Lines()->Text().find(expr), String::npos) << expr;
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, DoubleClickOnAnEventMakesItsHandlerThenOpensIt) {
  auto* memo = AddMemo("Price", 10, 10, 80, 20);
  Report.ScriptText()->SetText("begin\nend.");
  Open();
  D->SelectedObjects().assign(1, memo);
  D->NotifySelectionChanged(nullptr);
  H.RunUntilIdle();
  TfrxObjectInspector* insp = D->Inspector();
  TRect events = insp->Tab->TabRect(1);
  H.Click(insp->Tab->ClientToScreen({(events.Left + events.Right) / 2, (events.Top + events.Bottom) / 2}));
  H.RunUntilIdle();
  ASSERT_EQ(insp->Tab->TabIndex(), 1);
  auto openEvent = [&] {
    int row = RowOf("OnBeforePrint");
    ASSERT_GE(row, 0);
    insp->Box->VertScrollBar()->SetPosition(std::max(0, row * insp->ItemHeight() - 40));
    H.RunUntilIdle();
    H.Click(insp->PB->ClientToScreen({40, row * insp->ItemHeight() + insp->ItemHeight() / 2}));
    H.RunUntilIdle();
    H.Advance(1000);
    H.DoubleClick(Center(insp->Edit1));
    H.RunUntilIdle();
  };
  openEvent();
  EXPECT_EQ(memo->OnBeforePrint(), "PriceOnBeforePrint");
  EXPECT_EQ(D->Page(), nullptr) << "the code page shows the handler";
  TStrings* code = D->CodeWindow()->Lines();
  int header = frxFindHandlerLine(code, Report.ScriptLanguage(), "PriceOnBeforePrint");
  ASSERT_GE(header, 0) << code->Text();
  EXPECT_EQ(D->CodeWindow()->CaretPosition().Y, header + 3) << "the caret in the handler's body";
  EXPECT_TRUE(D->Modified());

  // The second time the handler is only opened: the script keeps one copy.
  D->SetPage(Page);
  D->SelectedObjects().assign(1, memo);
  D->NotifySelectionChanged(nullptr);
  H.RunUntilIdle();
  int lines = code->Count();
  openEvent();
  EXPECT_EQ(D->CodeWindow()->Lines()->Count(), lines);
  EXPECT_EQ(D->Page(), nullptr);
}

}  // namespace

namespace {

class TClickableDialogControl : public TfrxDialogControl {
  TRAVEL_CLASS(TClickableDialogControl, TfrxDialogControl)
public:
  explicit TClickableDialogControl(TComponent* AOwner) : TfrxDialogControl(AOwner) { InitControl(new TButton()); }
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TClickableDialogControl, TfrxDialogControl)

namespace {

TEST_F(DesignerFormTest, EditingADialogControlMakesItsClickHandlerThenOpensIt) {
  Report.ScriptText()->SetText("begin\nend.");
  Open();
  D->NewDialog();
  auto* dialog = dynamic_cast<TfrxDialogPage*>(D->Page());
  ASSERT_NE(dialog, nullptr);
  auto* button = new TClickableDialogControl(dialog);
  button->SetName("OkButton");
  button->SetBounds(20, 20, 75, 25);
  auto edit = [&] {
    D->SetPage(dialog);
    D->SelectedObjects().assign(1, button);
    D->NotifySelectionChanged(nullptr);
    H.RunUntilIdle();
    D->Command("EditCmd")->Execute();
    H.RunUntilIdle();
  };
  edit();
  EXPECT_EQ(button->OnClick, "OkButtonOnClick");
  EXPECT_EQ(D->Page(), nullptr) << "the code page shows the handler";
  TStrings* code = D->CodeWindow()->Lines();
  const int header = frxFindHandlerLine(code, Report.ScriptLanguage(), "OkButtonOnClick");
  ASSERT_GE(header, 0) << code->Text();
  int mainBlock = -1;
  for (int i = 0; i < code->Count(); ++i)
    if (code->Strings(i) == "begin") mainBlock = i;
  EXPECT_LT(header, mainBlock) << "the handler stands before the main block";
  EXPECT_EQ(D->CodeWindow()->CaretPosition().Y, header + 3) << "the caret in the handler's body";
  EXPECT_TRUE(D->Modified());

  // A handler the control names already is only opened: one copy stays in the script.
  const int lines = code->Count();
  edit();
  EXPECT_EQ(D->CodeWindow()->Lines()->Count(), lines);
  EXPECT_EQ(D->Page(), nullptr);
  EXPECT_EQ(button->OnClick, "OkButtonOnClick");
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, AnObjectPickedInTheInspectorsListBecomesTheSelection) {
  auto* a = AddMemo("A", 10, 10, 50, 20);
  auto* b = AddMemo("B", 100, 10, 50, 20);
  Open();
  D->SelectedObjects().assign(1, a);
  D->NotifySelectionChanged(nullptr);
  H.RunUntilIdle();
  TfrxObjectInspector* insp = D->Inspector();
  const int index = insp->ObjectsCB->Items()->IndexOf("B: TfrxMemoView");
  ASSERT_GE(index, 0);
  insp->ObjectsCB->SetFocus();
  insp->ObjectsCB->SetItemIndex(index);
  insp->ObjectsCB->OnChange(insp->ObjectsCB);
  H.RunUntilIdle();
  EXPECT_EQ(D->SelectedObjects(), (std::vector<TfrxComponent*>{b})) << "the designer selects what the list picked";
  EXPECT_EQ(D->Workspace()->SelectedCount(), 1);
  // The commands act on the picked object: Delete takes B, not A.
  D->Command("DeleteCmd")->Execute();
  H.RunUntilIdle();
  EXPECT_EQ(Report.FindObject("B"), nullptr);
  EXPECT_NE(Report.FindObject("A"), nullptr);
}

// A value typed into the docked inspector is applied when the user goes on elsewhere in the
// window, as when the inspector loses activation: it is not lost without Enter.
TEST_F(DesignerFormTest, AValueTypedInTheInspectorIsAppliedWhenThePageIsClicked) {
  auto* a = AddMemo("A", 10, 10, 50, 20);
  Open();
  D->SelectedObjects().assign(1, a);
  D->NotifySelectionChanged(nullptr);
  H.RunUntilIdle();
  D->MarkModified(false);
  TfrxObjectInspector* insp = D->Inspector();
  ASSERT_TRUE(ClickInspectorRow("Left"));
  const int row = RowOf("Left");
  insp->Edit1->SelectAll();
  H.Type("2");
  H.RunUntilIdle();
  ClickAt(At(400, 150));  // an empty place of the page
  EXPECT_NEAR(a->Left(), 2 * 96 / 2.54, 1e-6) << "two centimetres";
  EXPECT_TRUE(D->Modified());
  const double left = a->Left();
  // Text that is no number is refused there as on Enter: told, and the object keeps its value.
  D->SelectedObjects().assign(1, a);
  D->NotifySelectionChanged(nullptr);
  H.RunUntilIdle();
  ASSERT_TRUE(ClickInspectorRow("Left"));
  ASSERT_EQ(insp->ItemIndex(), row);
  insp->Edit1->SelectAll();
  H.Type("abc");
  H.RunUntilIdle();
  int told = 0;
  TScopedDialogAnswers answers([&](const String&, int) {
    ++told;
    return IDOK;
  });
  ClickAt(At(400, 150));
  EXPECT_EQ(told, 1);
  EXPECT_DOUBLE_EQ(a->Left(), left);
}

TEST_F(DesignerFormTest, TheInspectorsMemoRowOpensTheMemoEditor) {
  auto* memo = AddMemo("Price", 10, 10, 80, 20);
  memo->SetText("old");
  Open();
  D->SelectedObjects().assign(1, memo);
  D->NotifySelectionChanged(nullptr);
  H.RunUntilIdle();
  TfrxObjectInspector* insp = D->Inspector();
  int row = RowOf("Memo");
  ASSERT_GE(row, 0);
  insp->Box->VertScrollBar()->SetPosition(std::max(0, row * insp->ItemHeight() - 40));
  H.RunUntilIdle();
  H.Click(insp->PB->ClientToScreen({40, row * insp->ItemHeight() + insp->ItemHeight() / 2}));
  H.RunUntilIdle();
  ASSERT_TRUE(insp->EditBtn->Visible()) << "the row has its ... button";
  for (bool ok : {false, true}) {
    D->MarkModified(false);
    bool shown = false;
    H.Then([&] {
      auto* f = dynamic_cast<TfrxMemoEditorForm*>(Screen->ActiveCustomForm());
      ASSERT_NE(f, nullptr);
      shown = f->Memo->Text().find("old") != String::npos;
      f->Memo->SelectAll();
      H.Type("Beijing tour");
      H.Click(Center(ok ? static_cast<TControl*>(f->OkB) : static_cast<TControl*>(f->FindComponent("CancelB"))));
    });
    H.Click(Center(insp->EditBtn));
    H.RunUntilIdle();
    EXPECT_TRUE(shown) << "the editor shows the memo's text";
    ASSERT_EQ(memo->Memo()->Count(), 1);
    EXPECT_EQ(memo->Memo()->Strings(0), ok ? "Beijing tour" : "old");
    EXPECT_EQ(D->Modified(), ok);
  }
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, DraggingAVariableLeavesAMemoThatShowsIt) {
  Report.Variables()->SetVariable("Season", 1);
  Open();
  D->SetScale(1);
  H.RunUntilIdle();
  auto* dataTree = dynamic_cast<TfrxDataTreeForm*>(D->DataTree());
  ASSERT_NE(dataTree, nullptr);
  dataTree->Tabs->SetActivePage(dataTree->VariablesTS);
  D->RefreshDataTree();
  H.RunUntilIdle();
  TTreeNode* node = nullptr;
  for (int i = 0; i < dataTree->VariablesTree->Items()->Count(); ++i)
    if (dataTree->VariablesTree->Items()->Item(i)->Text() == "Season") node = dataTree->VariablesTree->Items()->Item(i);
  ASSERT_NE(node, nullptr);
  node->MakeVisible();
  TRect r = node->DisplayRect(true);
  TPoint from = dataTree->VariablesTree->ClientToScreen({r.Left + 3, (r.Top + r.Bottom) / 2});
  H.MoveTo(from);
  H.RunUntilIdle();
  size_t before = Report.AllObjects().size();
  H.Drag(from, At(100, Data->Top() + 10), 6);
  H.RunUntilIdle();
  ASSERT_EQ(Report.AllObjects().size(), before + 1);
  auto* memo = dynamic_cast<TfrxMemoView*>(D->SelectedObjects().front());
  ASSERT_NE(memo, nullptr);
  ASSERT_EQ(memo->Memo()->Count(), 1);
  EXPECT_EQ(memo->Memo()->Strings(0), "[Season]");
  EXPECT_TRUE(memo->DataField().empty());
  EXPECT_EQ(memo->Parent(), Data);
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, PastedObjectsSmallerThanTheGripStillFollowTheMouse) {
  // At zoom 2 the press made for the user lies 20 pixels, 10 units, inside the pasted
  // object's corner: past a small object's edge, where no object is hit.
  auto* memo = AddMemo("Small", 100, 10, 6, 6);
  Open();
  D->SetScale(2);
  H.RunUntilIdle();
  D->GridAlign = false;
  D->Workspace()->GridAlign = false;
  D->SelectedObjects().assign(1, memo);
  D->CopySelection();
  Key('V', false, true);
  ASSERT_EQ(D->SelectedObjects().size(), 1u);
  TfrxComponent* pasted = D->SelectedObjects().front();
  ASSERT_NE(pasted, memo);
  EXPECT_EQ(D->Workspace()->Mode(), dmMove);
  H.MoveTo(At(100, Data->Top() + 30));
  H.RunUntilIdle();
  H.MoveTo(At(150, Data->Top() + 30));
  H.RunUntilIdle();
  EXPECT_EQ(D->SelectedObjects(), std::vector<TfrxComponent*>{pasted}) << "still held";
  EXPECT_NEAR(pasted->Left(), 150 - 10, 0.5) << "10 units left of the mouse";
  EXPECT_NEAR(pasted->AbsTop(), Data->Top() + 30 - 10, 0.5) << "and 10 above it";
}

TEST_F(DesignerFormTest, EachToolShowsItsCursorAndTheZoomAndTextRectanglesShow) {
  auto* memo = AddMemo("M", 20, 10, 100, 20);
  Open();
  D->SetScale(1);
  H.RunUntilIdle();
  struct TCase {
    int Tool;
    const char* Cursor;
  } cases[] = {{1, "frxHAND"}, {2, "frxZOOM"}, {3, "ibeam"}, {4, "frxFORMAT"}};
  // The format painter is offered while a text object is selected.
  D->SelectedObjects().assign(1, memo);
  D->NotifySelectionChanged(nullptr);
  H.RunUntilIdle();
  for (const TCase& c : cases) {
    H.Click(Center(D->ToolButton(c.Tool)));
    H.RunUntilIdle();
    H.MoveTo(At(400, 300));
    H.RunUntilIdle();
    H.MoveTo(At(410, 310));
    H.RunUntilIdle();
    EXPECT_EQ(CursorName(H.Backend().ShownCursor()), c.Cursor) << c.Tool;
  }
  // The rectangle that the zoom or the text tool draws shows as a dotted band while the
  // button is down, and goes with the release.
  for (int tool : {2, 3}) {
    H.Click(Center(D->ToolButton(tool)));
    H.RunUntilIdle();
    D->SetScale(1);
    H.RunUntilIdle();
    TDesignerWorkspace* w = D->Workspace();
    auto pixel = [&](double X, double Y) { return H.Pixel(At(X, Y)) & 0xFFFFFF; };
    const std::uint32_t bare = pixel(450, 160);
    H.MoveTo(At(300, 160));
    H.Press(At(300, 160));
    H.RunUntilIdle();
    EXPECT_EQ(w->Mode(), dmSelectionRect) << tool;
    H.MoveTo(At(500, 260));
    H.RunUntilIdle();
    H.MoveTo(At(600, 260));
    H.RunUntilIdle();
    // Along the band's top edge, dotted: some pixel of a short run differs from the page.
    bool drawn = false;
    for (int x = 440; x < 450; ++x) drawn = drawn || pixel(x, 160) != bare;
    EXPECT_TRUE(drawn) << tool;
    H.Release(At(600, 260));
    H.RunUntilIdle();
    EXPECT_EQ(w->Mode(), dmIdle) << tool;
    if (tool == 3) w->InplaceMemo()->Commit();
  }
}

TEST_F(DesignerFormTest, ScalingSeveralObjectsShowsTheFactorsInTheStatusBar) {
  auto* a = AddMemo("A", 20, 10, 100, 20);
  auto* b = AddMemo("B", 220, 10, 100, 20);
  Open();
  D->SetScale(1);
  D->SetUnits(2);
  H.RunUntilIdle();
  D->Workspace()->GridAlign = false;
  D->SelectedObjects() = {a, b};
  D->NotifySelectionChanged(nullptr);
  H.RunUntilIdle();
  // The outermost object's bottom-right handle scales the pair: 300 units wide made 450.
  const double x = b->Left() + b->Width(), y = b->AbsTop() + b->Height();
  H.MoveTo(At(x, y));
  H.RunUntilIdle();
  ASSERT_EQ(D->Workspace()->Mode(), dmScale);
  H.Press(At(x, y));
  H.RunUntilIdle();
  H.MoveTo(At(x + 75, y));
  H.RunUntilIdle();
  H.MoveTo(At(x + 150, y));
  H.RunUntilIdle();
  EXPECT_EQ(D->StatusExtraText(), "%150.00; %100.00");
  EXPECT_EQ(D->StatusPosText(), "450.00; 20.00") << "the scaled width and height";
  H.Release(At(x + 150, y));
  H.RunUntilIdle();
  EXPECT_NEAR(b->Width(), 150, 0.01);
}

}  // namespace

namespace {

// While the mouse drags out a new object the status bar shows the rectangle it will take,
// and while it drags a rubber band the rulers mark the mouse.
TEST_F(DesignerFormTest, DraggingOutAnObjectOrARubberBandKeepsTheStatusBarAndRulersUpToDate) {
  Open();
  D->SetScale(1);
  D->SetUnits(2);
  H.RunUntilIdle();
  D->Workspace()->GridAlign = false;

  TSpeedButton* b = PaletteButton(Memo);
  ASSERT_NE(b, nullptr);
  ClickAt(Center(b));
  ASSERT_TRUE(D->Workspace()->InsertionPending());
  H.MoveTo(At(100, 50));
  H.RunUntilIdle();
  H.Press(At(100, 50));
  H.RunUntilIdle();
  H.MoveTo(At(130, 60));
  H.RunUntilIdle();
  H.MoveTo(At(160, 70));
  H.RunUntilIdle();
  EXPECT_EQ(D->StatusPosText(), "100.00; 50.00") << "where the new object starts";
  EXPECT_EQ(D->StatusSizeText(), "60.00; 20.00") << "the size dragged so far";
  EXPECT_DOUBLE_EQ(D->TopRuler()->Position(), 100);
  EXPECT_DOUBLE_EQ(D->LeftRuler()->Position(), 50);
  // Let go without an insertion: the drag above only had to be shown.
  D->Workspace()->BeginInsertion(nullptr, 0, 0, 0);
  H.Release(At(160, 70));
  H.RunUntilIdle();

  // A rubber band from an empty place of the page.
  D->SelectedObjects().assign(1, Page);
  D->NotifySelectionChanged(nullptr);
  H.MoveTo(At(300, 200));
  H.RunUntilIdle();
  H.Press(At(300, 200));
  H.RunUntilIdle();
  ASSERT_EQ(D->Workspace()->Mode(), dmSelectionRect);
  H.MoveTo(At(340, 230));
  H.RunUntilIdle();
  H.MoveTo(At(380, 260));
  H.RunUntilIdle();
  EXPECT_DOUBLE_EQ(D->TopRuler()->Position(), 380) << "the ruler marks follow the mouse";
  EXPECT_DOUBLE_EQ(D->LeftRuler()->Position(), 260);
  H.Release(At(380, 260));
  H.RunUntilIdle();

  // Sizing a band by its bottom edge shows the band's new size.
  D->SelectedObjects().assign(1, Page);
  D->NotifySelectionChanged(nullptr);
  const double edge = Data->Top() + Data->Height();
  H.MoveTo(At(300, edge));
  H.RunUntilIdle();
  ASSERT_EQ(D->Workspace()->Mode(), dmSizeBand);
  H.Press(At(300, edge));
  H.RunUntilIdle();
  H.MoveTo(At(300, edge + 10));
  H.RunUntilIdle();
  H.MoveTo(At(300, edge + 20));
  H.RunUntilIdle();
  EXPECT_NEAR(Data->Height(), 80, 1e-9);
  EXPECT_EQ(D->StatusPosText(), FormatFloat("0.00", Data->Left()) + "; " + FormatFloat("0.00", Data->Top()));
  EXPECT_EQ(D->StatusSizeText(), FormatFloat("0.00", Data->Width()) + "; 80.00");
  H.Release(At(300, edge + 20));
  H.RunUntilIdle();
}

}  // namespace

namespace {

// The page's keys reach the objects with their modifiers, whether the page or the box
// around it has the focus: Alt+arrow places the object against its neighbour.
TEST_F(DesignerFormTest, AltArrowThroughTheScrollBoxPlacesAgainstTheNeighbour) {
  auto* a = AddMemo("A", 20, 10, 80, 20);
  auto* b = AddMemo("B", 300, 10, 80, 20);
  Open();
  D->SetScale(1);
  D->SelectedObjects().assign(1, a);
  D->NotifySelectionChanged(nullptr);
  D->ScrollBox()->SetFocus();
  H.RunUntilIdle();
  ASSERT_EQ(D->ActiveControl(), D->ScrollBox());
  Key(VK_RIGHT, false, false, true);
  EXPECT_DOUBLE_EQ(a->Left(), b->Left() - a->Width()) << "moved against B";
  EXPECT_EQ(D->SelectedObjects(), std::vector<TfrxComponent*>{a}) << "not the neighbour selected";
}

}  // namespace

namespace {

// The clipboard keys typed in the inspector's value box or in the text editor on the page
// edit that text; the page's objects stay where they are.
TEST_F(DesignerFormTest, ClipboardKeysInTheInspectorLeaveThePageAlone) {
  auto* a = AddMemo("A", 10, 10, 50, 20);
  Open();
  EXPECT_EQ(D->ActiveControl(), D->ScrollBox()) << "the page shown has the keys from the start";
  D->SelectedObjects().assign(1, a);
  D->NotifySelectionChanged(nullptr);
  H.RunUntilIdle();
  TfrxObjectInspector* insp = D->Inspector();
  ASSERT_TRUE(ClickInspectorRow("Left"));
  ASSERT_EQ(D->ActiveControl(), insp->Edit1);
  insp->Edit1->SelectAll();
  Key(VK_DELETE, true, false);  // Shift+Delete: cut the text
  EXPECT_EQ(insp->Edit1->Text(), "");
  EXPECT_EQ(Report.FindObject("A"), a) << "the object is not cut";
  Key(VK_INSERT, true, false);  // Shift+Insert: paste it back
  EXPECT_NE(insp->Edit1->Text(), "");
  EXPECT_EQ(Page->AllObjects().size(), 2u) << "nothing pasted onto the page";
  // The same with the Ctrl keys.
  insp->Edit1->SelectAll();
  Key('X', false, true);
  EXPECT_EQ(insp->Edit1->Text(), "");
  EXPECT_EQ(Report.FindObject("A"), a) << "the object is not cut";
  Key('V', false, true);
  EXPECT_NE(insp->Edit1->Text(), "");
  EXPECT_EQ(Page->AllObjects().size(), 2u) << "nothing pasted onto the page";

  // So too in the text editor on the page, which edits the object's own text.
  a->SetText("北京一日游");
  H.Click(Center(D->ToolButton(3)));
  H.RunUntilIdle();
  ClickAt(At(a->Left() + 10, a->AbsTop() + 5));
  TInplaceMemo* editor = D->Workspace()->InplaceMemo();
  ASSERT_EQ(editor->Memo(), a);
  struct TCase {
    const char* Name;
    Word Key;
    bool Shift, Ctrl;
  } cases[] = {{"Shift+Delete", VK_DELETE, true, false}, {"Shift+Insert", VK_INSERT, true, false},
               {"Ctrl+X", 'X', false, true},         {"Ctrl+V", 'V', false, true},
               {"Ctrl+C", 'C', false, true},         {"Ctrl+Insert", VK_INSERT, false, true}};
  for (const TCase& c : cases) {
    editor->SelectAll();
    Key(c.Key, c.Shift, c.Ctrl);
    EXPECT_EQ(Report.FindObject("A"), a) << c.Name;
    EXPECT_EQ(Page->AllObjects().size(), 2u) << c.Name;
    EXPECT_EQ(editor->Memo(), a) << c.Name << ": the editor stays open";
  }
  // Select All takes the editor's text; Undo takes back the typing, not a change of the
  // report (which would take the object away from under the editor).
  D->MarkModified(true);
  ASSERT_TRUE(D->Command("UndoCmd")->Enabled());
  editor->SetSelStart(0);
  Key('A', false, true);
  EXPECT_EQ(editor->SelLength(), static_cast<int>(Utf8ToUtf32(editor->Text()).size()));
  EXPECT_EQ(D->SelectedObjects(), std::vector<TfrxComponent*>{a}) << "the objects' selection is as it was";
  const String before = editor->Text();
  editor->SetSelStart(0);
  H.Type("x");
  H.RunUntilIdle();
  ASSERT_NE(editor->Text(), before);
  Key('Z', false, true);
  EXPECT_EQ(editor->Text(), before);
  EXPECT_EQ(Report.FindObject("A"), a);
  EXPECT_EQ(editor->Memo(), a);
  editor->Commit();
}

// A tool window dragged by its caption off its site and let go over the page floats there,
// in front of the designer.
TEST_F(DesignerFormTest, AToolWindowDraggedOffItsSiteFloatsInFrontWhereItWasLetGo) {
  Open();
  TControl* tree = D->DataTree();
  ASSERT_NE(tree->HostDockSite(), nullptr);
  auto* site = tree->HostDockSite();
  const TPoint grab = site->ClientToScreen({tree->Left() + 30, tree->Top() - 6});
  H.Press(grab);
  H.RunUntilIdle();
  const TPoint drop = Center(D->Workspace());
  for (int i = 1; i <= 5; ++i) {
    H.MoveTo({grab.X + (drop.X - grab.X) * i / 5, grab.Y + (drop.Y - grab.Y) * i / 5});
    H.RunUntilIdle();
  }
  H.Release(drop);
  H.RunUntilIdle();
  ASSERT_TRUE(tree->Floating());
  // A tool window is a form: it floats as a window of its own.
  auto* host = dynamic_cast<TWinControl*>(tree);
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->Visible());
  HWND under = WindowFromPoint(drop);
  bool inHost = false;
  for (HWND w = under; w != 0; w = GetParent(w)) inHost = inHost || w == host->Handle();
  EXPECT_TRUE(IsWindowVisible(host->Handle()));
  EXPECT_TRUE(inHost) << "the floating window is the one under the mouse";
}

}  // namespace
