// The component editors of the report objects (double click and context menu), their
// property editors and their registration.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxBarcodeEditor.h"
#include "report/designer/frxCustomEditors.h"
#include "report/designer/frxEditFormat.h"
#include "report/designer/frxEditMemo.h"
#include "report/designer/frxEditSysMemo.h"
#include "report/export/frxBarcode.h"
#include "report/model/frxBands.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxDialogControl.h"
#include "report/model/frxPages.h"
#include "report/model/frxRes.h"
#include "report/model/frxViews.h"
#include "tests/report/designer/DesignerDialogsFixtures.h"
#include "tests/report/designer/DesignerFixtures.h"

namespace {

// Exercises the editors that belong to report objects: their lookup by class, their context menus,
// their dialogs and the property rows of the inspector. EditorOf asks the registry for an editor
// tied to the shared Designer and Menu, and MenuOf fills that menu and flattens it into strings.
// View, memo and band menu choices act on Designer.SelectedObjects(), so those tests set the
// selection before calling ApplyMenuItem. Dialog tests queue their input with H.Then ahead of the
// call that opens the dialog, because that call returns only once the dialog is closed.
class CustomEditorsTest : public ::testing::Test, public TDialogInput {
protected:
  TfrxReport Report;
  TTestDesigner Designer{&Report};
  TfrxReportPage* Page = new TfrxReportPage(&Report);
  TPopupMenu Menu;

  // The result is dropped: the call makes sure the registry accessor has run before each test,
  // including those that never use EditorOf.
  void SetUp() override { RegisteredComponentEditors(); }
  std::unique_ptr<TfrxComponentEditor> EditorOf(TfrxComponent* C) {
    // The editors share one Menu, so it is emptied first; otherwise a second MenuOf would also
    // list the items of the object before it.
    Menu.Items()->Clear();
    return RegisteredComponentEditors()->GetComponentEditor(C, &Designer, &Menu);
  }
  // The menu as "tag" or "tag*" (ticked), separators as "-".
  std::vector<String> MenuOf(TfrxComponent* C) {
    auto e = EditorOf(C);
    // A missing editor becomes a one-item list, so the comparison fails with a readable text
    // instead of a null call.
    if (!e) return {"no editor"};
    e->FillContextMenu();
    std::vector<String> items;
    for (int i = 0; i < Menu.Items()->Count(); ++i) {
      TMenuItem* m = Menu.Items()->Items(i);
      // A tag of -1 marks a separator; for other items the tag is the number that ApplyMenuItem
      // takes.
      items.push_back(m->Tag() == -1 ? String("-") : std::to_string(m->Tag()) + (m->Checked() ? "*" : ""));
    }
    return items;
  }
  using V = std::vector<String>;
};

}  // namespace

TEST_F(CustomEditorsTest, EachObjectGetsTheEditorOfItsNearestRegisteredClass) {
  // The pairs mix classes with an editor of their own and classes served through a base: a report
  // title gets the general band editor, a detail band the data band editor, and a dot-matrix page
  // the page editor.
  struct {
    TfrxComponent* Object;
    TClass Editor;
  } cases[] = {
      {new TfrxMemoView(Page), TfrxMemoEditor::StaticClass()},
      {new TfrxDMPMemoView(Page), TfrxMemoEditor::StaticClass()},
      {new TfrxSysMemoView(Page), TfrxSysMemoEditor::StaticClass()},
      {new TfrxShapeView(Page), TfrxViewEditor::StaticClass()},
      {new TfrxPictureView(Page), TfrxPictureEditor::StaticClass()},
      {new TfrxDMPLineView(Page), TfrxLineEditor::StaticClass()},
      {new TfrxReportTitle(Page), TfrxBandEditor::StaticClass()},
      {new TfrxGroupFooter(Page), TfrxBandEditor::StaticClass()},
      {new TfrxDetailData(Page), TfrxDataBandEditor::StaticClass()},
      {new TfrxPageFooter(Page), TfrxPageFooterEditor::StaticClass()},
      {new TfrxSubreport(Page), TfrxSubreportEditor::StaticClass()},
      {new TfrxDMPPage(&Report), TfrxPageEditor::StaticClass()},
      {new TfrxBarCodeView(Page), TfrxBarcodeEditor::StaticClass()},
  };
  for (auto& c : cases) {
    auto e = EditorOf(c.Object);
    ASSERT_NE(e, nullptr) << c.Object->ClassName();
    // Compares the exact class, so a more general editor would not pass.
    EXPECT_EQ(e->ClassType(), c.Editor) << c.Object->ClassName();
  }
  // The palette knows the basic objects.
  bool memo = false, ellipse = false;
  // Each flag needs a single palette entry that meets its whole condition. The ellipse is
  // registered as a shape, so Kind, hint and category are needed to tell it from other entries of
  // that class.
  for (int i = 0; i < RegisteredObjects()->Count(); ++i) {
    TfrxObjectItem* item = RegisteredObjects()->Items(i);
    memo = memo || (item->ObjectClass == TfrxMemoView::StaticClass() && item->ImageIndex == 2);
    ellipse = ellipse || (item->ObjectClass == TfrxShapeView::StaticClass() && item->Kind == 2 &&
                          item->HintKey == "obEllipse" && item->Category == "Draw");
  }
  EXPECT_TRUE(memo);
  EXPECT_TRUE(ellipse);
  // The editors stand in the registry in the order they were made for.
  const std::vector<TClass> order = {
      TfrxReportPage::StaticClass(),  TfrxView::StaticClass(),        TfrxMemoView::StaticClass(),
      TfrxSysMemoView::StaticClass(), TfrxDMPMemoView::StaticClass(), TfrxLineView::StaticClass(),
      TfrxDMPLineView::StaticClass(), TfrxPictureView::StaticClass(), TfrxBand::StaticClass(),
      TfrxDataBand::StaticClass(),    TfrxHeader::StaticClass(),      TfrxPageHeader::StaticClass(),
      TfrxPageFooter::StaticClass(),  TfrxGroupHeader::StaticClass(), TfrxDialogControl::StaticClass(),
      TfrxSubreport::StaticClass()};
  std::vector<TClass> registered;
  for (int i = 0; i < RegisteredComponentEditors()->Count(); ++i) {
    TClass c = RegisteredComponentEditors()->Items(i)->ComponentClass;
    // Classes outside the list are skipped, so others may register in between; only the relative
    // order counts. A listed class registered twice would appear twice here and fail the
    // comparison.
    if (std::find(order.begin(), order.end(), c) != order.end()) registered.push_back(c);
  }
  EXPECT_EQ(registered, order);
}

TEST_F(CustomEditorsTest, ViewMenuTogglesShiftVisibilityAndPrintingOnTheUnrestrictedSelection) {
  auto* a = new TfrxShapeView(Page);
  auto* b = new TfrxShapeView(Page);
  auto* locked = new TfrxShapeView(Page);
  locked->SetRestrictions(TfrxRestrictions{rfDontModify});
  a->SetShiftMode(smWhenOverlapped);
  // Tags 50 and 51 are the two shift modes, always and when overlapped, and at most one is ticked.
  // 52 stands for visible and 53 for printable.
  EXPECT_EQ(MenuOf(a), (V{"50", "51*", "52*", "53*"}));
  EXPECT_EQ(Menu.Items()->Items(0)->Caption(), frxResString("mvShift"));
  Designer.SelectedObjects() = {a, b, locked};
  auto e = EditorOf(a);
  // Unticking "shift when overlapped" leaves no shifting at all.
  EXPECT_TRUE(e->ApplyMenuItem(51, false));
  EXPECT_EQ(a->ShiftMode(), smDontShift);
  EXPECT_TRUE(e->ApplyMenuItem(50, true));
  EXPECT_EQ(b->ShiftMode(), smAlways);
  EXPECT_TRUE(e->ApplyMenuItem(52, false));
  EXPECT_FALSE(a->Visible());
  EXPECT_FALSE(b->Visible());
  EXPECT_TRUE(locked->Visible());
  EXPECT_EQ(locked->ShiftMode(), smAlways) << "as made";
  Designer.SelectedObjects() = {locked};
  // The result tells whether something was changed; with nothing but a restricted object selected
  // it is false.
  EXPECT_FALSE(e->ApplyMenuItem(53, false));
  EXPECT_TRUE(locked->Printable());
}

TEST_F(CustomEditorsTest, MemoMenusDependOnTheKindOfTextObject) {
  auto* memo = new TfrxMemoView(Page);
  memo->SetWordWrap(true);
  memo->SetStretchMode(smMaxHeight);
  memo->SetShiftMode(smDontShift);
  // The ticks follow the setters above: 4 is word wrap and 41 is smMaxHeight. With smDontShift
  // neither 50 nor 51 is ticked.
  EXPECT_EQ(MenuOf(memo), (V{"1", "2", "-", "3", "4*", "5", "6", "7*", "8", "-", "40", "41*", "50", "51", "52*",
                             "53*"}));
  auto* dmp = new TfrxDMPMemoView(Page);
  V items = MenuOf(dmp);
  EXPECT_EQ(std::count(items.begin(), items.end(), "8"), 0) << "no HTML tags for dot-matrix text";
  auto* line = new TfrxLineView(Page);
  line->SetDiagonal(true);
  // Item 0 is the diagonal switch; the dot-matrix line below has no such item and starts at 1.
  EXPECT_EQ(MenuOf(line), (V{"0*", "1", "50*", "51", "52*", "53*"}));
  EXPECT_EQ(MenuOf(new TfrxDMPLineView(Page)), (V{"1", "50*", "51", "52*", "53*"}));
  auto* picture = new TfrxPictureView(Page);
  picture->SetStretched(false);
  picture->SetKeepAspectRatio(false);
  picture->SetCenter(true);
  picture->SetPrintable(false);
  // Of the four picture switches only 2 is ticked, matching the centering set above, and 53 has
  // lost its tick because printing is off.
  EXPECT_EQ(MenuOf(picture), (V{"0", "1", "2*", "3", "-", "50*", "51", "52*", "53"}));
}

TEST_F(CustomEditorsTest, MemoMenuItemsChangeEveryUnrestrictedMemoAndTheFormatIsAskedOnce) {
  auto* a = new TfrxMemoView(Page);
  auto* b = new TfrxMemoView(Page);
  auto* locked = new TfrxMemoView(Page);
  locked->SetRestrictions(TfrxRestrictions{rfDontModify});
  // The restriction binds the menu commands, not the setters, so the locked memo can be prepared
  // like the others.
  for (auto* m : {a, b, locked}) m->SetWordWrap(true);
  a->SetText("keep");
  Designer.SelectedObjects() = {a, b, locked};
  auto e = EditorOf(a);
  EXPECT_TRUE(e->ApplyMenuItem(4, false));
  EXPECT_FALSE(a->WordWrap());
  EXPECT_FALSE(b->WordWrap());
  EXPECT_TRUE(locked->WordWrap());
  EXPECT_TRUE(e->ApplyMenuItem(40, true));
  EXPECT_EQ(b->StretchMode(), smActualHeight);
  // Item 40 has just set smActualHeight, yet unticking 41 still ends in smDontStretch: clearing
  // either item means no stretching, whichever mode was in force.
  EXPECT_TRUE(e->ApplyMenuItem(41, false));
  EXPECT_EQ(b->StretchMode(), smDontStretch);

  // Only the first memo gets a format, and the dialog opens with it. The choice is then copied to
  // the other unrestricted memo, which is why b is the one checked.
  a->DisplayFormat()->SetKind(fkNumeric);
  a->DisplayFormat()->SetFormatStr("%2.2f");
  int asked = 0;
  H.Then([&] {
    auto* f = Shown<TfrxFormatEditorForm>();
    ASSERT_NE(f, nullptr);
    ++asked;
    EXPECT_EQ(f->FormatE->Text(), "%2.2f");
    ClickItem(f->FormatLB, 2);
    ClickOn(f->OkB);
  });
  EXPECT_TRUE(e->ApplyMenuItem(1, false));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(b->DisplayFormat()->Kind(), fkNumeric);
  EXPECT_EQ(b->DisplayFormat()->FormatStr(), "%2.2n");
  EXPECT_EQ(locked->DisplayFormat()->FormatStr(), "");
  // Cancelled: nothing changes.
  H.Then([&] {
    auto* f = Shown<TfrxFormatEditorForm>();
    ASSERT_NE(f, nullptr);
    ClickItem(f->FormatLB, 0);
    ClickOn(f->CancelB);
  });
  // A cancelled dialog makes the menu item report that nothing was changed.
  EXPECT_FALSE(e->ApplyMenuItem(1, false));
  EXPECT_EQ(b->DisplayFormat()->FormatStr(), "%2.2n");
  EXPECT_TRUE(e->ApplyMenuItem(2, false));
  EXPECT_EQ(a->Text(), "");
}

TEST_F(CustomEditorsTest, BandMenusFollowTheKindOfBand) {
  auto* vertical = new TfrxMasterData(Page);
  vertical->SetVertical(true);
  // Tags from 10 up are shared by the bands, such as 11 for splitting and 14 for a new page; tags
  // below 10 belong to one kind of band. The vertical data band loses 10 to 12 and 2 to 4 although
  // its class is the same.
  struct {
    TfrxComponent* Band;
    V Items;
  } cases[] = {
      {new TfrxReportTitle(Page), {"10", "12", "13", "14"}},
      {new TfrxReportSummary(Page), {"10", "11", "12", "13", "14"}},
      {new TfrxPageHeader(Page), {"10", "13", "0*"}},
      {new TfrxPageFooter(Page), {"0*", "1*"}},
      {new TfrxHeader(Page), {"10", "11", "12", "13", "14", "0"}},
      {new TfrxFooter(Page), {"10", "11", "12", "13"}},
      {new TfrxMasterData(Page), {"10", "11", "12", "13", "14", "0", "1", "2", "3", "4"}},
      {vertical, {"13", "14", "0", "1"}},
      {new TfrxGroupHeader(Page), {"10", "11", "12", "13", "14", "0", "1"}},
      {new TfrxGroupFooter(Page), {"10", "11", "12", "13"}},
      {new TfrxColumnHeader(Page), {"10", "13"}},
      {new TfrxColumnFooter(Page), {"10", "12", "13"}},
      {new TfrxChild(Page), {"10", "11", "12", "13", "14"}},
      {new TfrxOverlay(Page), {"10", "11", "12", "13", "14"}},
  };
  for (auto& c : cases) EXPECT_EQ(MenuOf(c.Band), c.Items) << c.Band->ClassName();
  // Two objects selected: no band items at all.
  auto* band = new TfrxMasterData(Page);
  // Set after the table has run, because with two objects selected every band menu would come out
  // without items.
  Designer.SelectedObjects() = {band, new TfrxMemoView(band)};
  EXPECT_EQ(MenuOf(band), V{});
}

TEST_F(CustomEditorsTest, BandItemsChangeTheFirstSelectedBandUnlessItIsRestricted) {
  auto* data = new TfrxMasterData(Page);
  auto* group = new TfrxGroupHeader(Page);
  auto* footer = new TfrxPageFooter(Page);
  Designer.SelectedObjects() = {data};
  auto e = EditorOf(data);
  EXPECT_TRUE(e->ApplyMenuItem(11, true));
  EXPECT_TRUE(data->AllowSplit());
  EXPECT_TRUE(e->ApplyMenuItem(4, true));
  EXPECT_TRUE(data->KeepHeader());
  // Item 0 depends on the editor: here it is PrintIfDetailEmpty, for the group header below it is
  // KeepTogether.
  EXPECT_TRUE(e->ApplyMenuItem(0, true));
  EXPECT_TRUE(data->PrintIfDetailEmpty());
  // Restricting the band after the editor was made still blocks it, so the check happens when an
  // item is applied.
  data->SetRestrictions(TfrxRestrictions{rfDontModify});
  EXPECT_FALSE(e->ApplyMenuItem(14, true));
  EXPECT_FALSE(data->StartNewPage());

  Designer.SelectedObjects() = {group};
  auto g = EditorOf(group);
  EXPECT_TRUE(g->ApplyMenuItem(0, true));
  EXPECT_TRUE(group->KeepTogether());
  EXPECT_TRUE(g->ApplyMenuItem(1, true));
  EXPECT_TRUE(group->ReprintOnNewPage());
  // The selection changes along with the editor, since an item acts on the first selected band.
  Designer.SelectedObjects() = {footer};
  auto f = EditorOf(footer);
  EXPECT_TRUE(f->ApplyMenuItem(1, false));
  EXPECT_FALSE(footer->PrintOnLastPage());
  EXPECT_FALSE(f->ApplyMenuItem(10, true)) << "a page footer has no stretch item";
}

TEST_F(CustomEditorsTest, SubreportEditorEntersItsPageAndSwitchesPrintOnParent) {
  auto* sub = new TfrxSubreport(Page);
  auto e = EditorOf(sub);
  EXPECT_TRUE(e->HasEditor());
  // Edit() returns false even when it works, as the next call shows: it switches the designer's
  // page and leaves the object unchanged.
  EXPECT_FALSE(e->Edit());
  EXPECT_EQ(Designer.Page(), nullptr) << "no page: nothing happens";
  auto* subPage = new TfrxReportPage(&Report);
  sub->SetPage(subPage);
  EXPECT_FALSE(e->Edit());
  EXPECT_EQ(Designer.Page(), subPage);
  EXPECT_EQ(MenuOf(sub), V{"0"});
  EXPECT_TRUE(e->ApplyMenuItem(0, true));
  EXPECT_TRUE(sub->PrintOnParent());
}

TEST_F(CustomEditorsTest, DoubleClickOnAMemoEditsItsTextAndUnbindsTheField) {
  auto* memo = new TfrxMemoView(Page);
  memo->SetText("Old");
  memo->SetDataField("City");
  auto e = EditorOf(memo);
  ASSERT_TRUE(e->HasEditor());
  H.Then([&] {
    auto* f = Shown<TfrxMemoEditorForm>();
    ASSERT_NE(f, nullptr);
    TypeInto(f->Memo, "Beijing tours");
    H.SaveScreen("/tmp/designer-memo-edit.png");
    ClickOn(f->OkB);
  });
  EXPECT_TRUE(e->Edit());
  EXPECT_EQ(memo->Memo()->Strings(0), "Beijing tours");
  EXPECT_EQ(memo->DataField(), "");
  // A second round with the same editor: the text typed before Cancel must not replace the one
  // accepted above.
  H.Then([&] {
    auto* f = Shown<TfrxMemoEditorForm>();
    ASSERT_NE(f, nullptr);
    TypeInto(f->Memo, "lost");
    ClickOn(f->CancelB);
  });
  EXPECT_FALSE(e->Edit());
  EXPECT_EQ(memo->Memo()->Strings(0), "Beijing tours");
}

TEST_F(CustomEditorsTest, DoubleClickOnASystemTextPicksTheNewText) {
  auto* sys = new TfrxSysMemoView(Page);
  // A bracketed variable makes the dialog open on the system variable choice; the click on TextRB
  // then switches it to plain text.
  sys->SetText("[日期]");
  auto e = EditorOf(sys);
  H.Then([&] {
    auto* f = Shown<TfrxSysMemoEditorForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->SysVariableRB->Checked());
    ClickOn(f->TextRB);
    TypeInto(f->TextE, "Printed");
    ClickOn(f->OKB);
  });
  EXPECT_TRUE(e->Edit());
  EXPECT_EQ(sys->Memo()->Strings(0), "Printed");
}

TEST_F(CustomEditorsTest, LengthsShowInTheDesignersUnit) {
  TfrxDesignerUnits units = duInches;
  // The getter is shared state outside the fixture. It reads units by reference, so assigning
  // units below changes what existing rows show. The setter hands back the previous getter, which
  // is put back at the end because this one refers to locals of the test.
  TfrxDesignerUnitsGetter designerUnits = frxSetDesignerUnitsGetter([&](TfrxCustomDesigner* D) {
    EXPECT_EQ(D, &Designer);
    return units;
  });
  auto* memo = new TfrxMemoView(Page);
  memo->SetLeft(96);
  Page->SetPaperWidth(210);
  auto list = MergeSelectionProperties({memo}, &Designer);
  auto pageList = MergeSelectionProperties({Page}, &Designer);
  // The returned pointer belongs to the list, so list and pageList must outlive the rows taken
  // from them.
  auto row = [](TfrxPropertyList* L, const String& Name) -> TfrxPropertyEditor* {
    for (int i = 0; i < L->Count(); ++i)
      if (L->Items(i)->Editor()->DisplayName() == Name) return L->Items(i)->Editor();
    return nullptr;
  };
  TfrxPropertyEditor* left = row(list.get(), "Left");
  TfrxPropertyEditor* width = row(pageList.get(), "PaperWidth");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(width, nullptr);
  // Left is held in pixels at 96 to the inch: 96 is 1 inch, 2.54 cm, or 10 characters of 9.6
  // pixels. The paper width is held in millimetres: 210 / 25.4 gives 8.27 inches, times 96 gives
  // 793.70 pixels, and divided by 9.6 gives 82.68 characters.
  struct {
    TfrxDesignerUnits Units;
    const char* Left;
    const char* Paper;
  } shows[] = {{duInches, "1", "8.27"}, {duCM, "2.54", "21"}, {duPixels, "96", "793.70"}, {duChars, "10", "82.68"}};
  for (auto& s : shows) {
    units = s.Units;
    EXPECT_EQ(left->ValueText(), s.Left) << s.Units;
    EXPECT_EQ(width->ValueText(), s.Paper) << s.Units;
  }
  units = duCM;
  // Input is converted back to the stored unit: 2.54 cm returns to 96 pixels, and 29.7 cm below
  // becomes 297 millimetres.
  left->SetValueText("2,54");
  EXPECT_NEAR(memo->Left(), 96, 1e-9);
  width->SetValueText("29.7");
  EXPECT_NEAR(Page->PaperWidth(), 297, 1e-9);
  units = duChars;
  TfrxPropertyEditor* top = row(list.get(), "Top");
  // Vertical lengths use the row height instead of the column width: 2 rows of 17 pixels give 34.
  top->SetValueText("2");
  EXPECT_NEAR(memo->Top(), 34, 1e-9) << "17 pixels a character row";
  // With no getter set, the rows show the stored values without conversion, pixels for Left and
  // millimetres for the paper.
  frxSetDesignerUnitsGetter(nullptr);
  EXPECT_EQ(left->ValueText(), "96");
  EXPECT_EQ(width->ValueText(), "297");
  frxSetDesignerUnitsGetter(std::move(designerUnits));
}

TEST_F(CustomEditorsTest, DataSetAndFieldRowsBindTheMemoText) {
  auto* tours = new TFieldListDataSet(&Report, "Tours", {"City", "Price"});
  auto* user = new TfrxUserDataSet(&Report);
  user->SetUserName("Scratch");
  Report.DataSets()->Add(tours);
  Report.DataSets()->Add(user);
  auto* memo = new TfrxMemoView(Page);
  // The field is named while no data set is bound; choosing Tours later combines the two into the
  // memo text [Tours."City"].
  memo->SetDataField("City");
  auto list = MergeSelectionProperties({memo}, &Designer);
  TfrxPropertyEditor* ds = nullptr;
  TfrxPropertyEditor* field = nullptr;
  for (int i = 0; i < list->Count(); ++i) {
    if (list->Items(i)->Editor()->DisplayName() == "DataSet") ds = list->Items(i)->Editor();
    if (list->Items(i)->Editor()->DisplayName() == "DataField") field = list->Items(i)->Editor();
  }
  ASSERT_NE(ds, nullptr);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(ds->ClassType(), TfrxDataSetProperty::StaticClass());
  EXPECT_EQ(ds->ValueText(), frxResString("prNotAssigned"));
  ds->FillValues();
  EXPECT_EQ(ds->Values()->Count(), 1) << "user data sets are not offered";
  EXPECT_EQ(ds->Values()->Strings(0), "Tours");
  // An unknown name is refused with an exception and leaves the memo unbound.
  EXPECT_THROW(ds->SetValueText("Nowhere"), Exception);
  EXPECT_EQ(memo->DataSet(), nullptr);
  ds->SetValueText("Tours");
  EXPECT_EQ(memo->DataSet(), tours);
  EXPECT_EQ(ds->ValueText(), "Tours");
  EXPECT_EQ(memo->Memo()->Strings(0), "[Tours.\"City\"]");
  field->FillValues();
  EXPECT_EQ(field->Values()->Count(), 2);
  field->SetValueText("Price");
  EXPECT_EQ(memo->Memo()->Strings(0), "[Tours.\"Price\"]");
  ds->SetValueText("");
  EXPECT_EQ(memo->DataSet(), nullptr);
}

TEST_F(CustomEditorsTest, HiddenPropertiesLeaveTheInspector) {
  auto* band = new TfrxMasterData(Page);
  auto list = MergeSelectionProperties({band}, &Designer);
  auto has = [&](const String& Name) {
    for (int i = 0; i < list->Count(); ++i)
      if (list->Items(i)->Editor()->DisplayName() == Name) return true;
    return false;
  };
  // Both hidden names are real properties of the band or its data link, so what is checked is the
  // filtering, with DataSet as the proof that the lookup finds visible rows.
  EXPECT_FALSE(has("Vertical"));
  EXPECT_FALSE(has("DataSetName"));
  EXPECT_TRUE(has("DataSet"));
  auto pageList = MergeSelectionProperties({Page}, &Designer);
  for (int i = 0; i < pageList->Count(); ++i)
    EXPECT_NE(pageList->Items(i)->Editor()->DisplayName(), "PaperSize");
}

TEST_F(CustomEditorsTest, BooleanAndFrameStyleRowsDrawTheirSamples) {
  auto* memo = new TfrxMemoView(Page);
  memo->SetWordWrap(true);
  memo->SetHideZeros(false);
  memo->Frame()->SetStyle(fsDouble);
  auto list = MergeSelectionProperties({memo}, &Designer);
  auto row = [&](TfrxPropertyList* L, const String& Name) -> TfrxPropertyEditor* {
    for (int i = 0; i < L->Count(); ++i)
      if (L->Items(i)->Editor()->DisplayName() == Name) return L->Items(i)->Editor();
    return nullptr;
  };
  TfrxPropertyEditor* wrap = row(list.get(), "WordWrap");
  TfrxPropertyEditor* zeros = row(list.get(), "HideZeros");
  ASSERT_NE(wrap, nullptr);
  ASSERT_NE(zeros, nullptr);
  EXPECT_EQ(wrap->ClassType(), TfrxBooleanProperty::StaticClass());
  EXPECT_TRUE(wrap->Attributes().Contains(paOwnerDrawn));
  // The check box: a tick inside for True, an empty box for False.
  auto drawn = [](TfrxPropertyEditor* E) {
    TBitmap b;
    b.SetWidth(100);
    b.SetHeight(16);
    // The white fill comes first so that black pixels counted afterwards can only come from
    // DrawValue.
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect{0, 0, 100, 16});
    E->DrawValue(b.Canvas(), TRect{0, 0, 100, 16});
    int dark = 0;
    // The window covers 7 by 8 pixels inside the box and leaves out its border, which is why an
    // unticked box counts exactly 0.
    for (int x = 2; x < 9; ++x)
      for (int y = 4; y < 12; ++y)
        if (b.Canvas()->Pixels(x, y) == clBlack) ++dark;
    return dark;
  };
  EXPECT_GT(drawn(wrap), 4);
  EXPECT_EQ(drawn(zeros), 0);

  // Style is not a row of the main list: it sits in the nested list behind the Frame row.
  TfrxPropertyList* frame = nullptr;
  for (int i = 0; i < list->Count(); ++i)
    if (list->Items(i)->Editor()->DisplayName() == "Frame") frame = list->Items(i)->SubProperty();
  ASSERT_NE(frame, nullptr);
  TfrxPropertyEditor* style = row(frame, "Style");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->ClassType(), TfrxFrameStyleProperty::StaticClass());
  EXPECT_EQ(style->ExtraListWidth(), 36);
  // A double line is two solid lines 2 pixels apart inside the sample box.
  TBitmap b;
  b.SetWidth(120);
  b.SetHeight(16);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect{0, 0, 120, 16});
  style->DrawValue(b.Canvas(), TRect{0, 0, 120, 16});
  // In column 20 the rows 7 and 9 carry the two lines, and row 8 between them has to stay free of
  // black.
  EXPECT_EQ(b.Canvas()->Pixels(20, 7), clBlack);
  EXPECT_EQ(b.Canvas()->Pixels(20, 9), clBlack);
  EXPECT_NE(b.Canvas()->Pixels(20, 8), clBlack);
}
