// How a view draws its records and their cells: active, focused, selected, and which cells
// of a selected record show the selection. The rows, their cells and the styles all ask the
// view, so a derived view changes what its rows show by overriding one of its answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridTableView.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/grid/GridOnForm.h"

namespace {

// A view that draws one row unselected whatever its selection (a row the program marks as
// locked, say): its rows and cells must follow it.
class TLockedRowView : public TcxGridTableView {
public:
  using TcxGridTableView::TcxGridTableView;
  int LockedRow = -1;
  bool DrawRecordSelected(TcxCustomGridRecord* ARecord) override {
    return !(ARecord && ARecord->Index() == LockedRow) && TcxGridTableView::DrawRecordSelected(ARecord);
  }
};

// A cell of a record that is no data cell: whether it may be drawn selected at all and
// whether it goes with its record whatever cell is focused are set by the test.
class TRecordCell : public TcxGridTableCellViewInfo {
public:
  using TcxGridTableCellViewInfo::TcxGridTableCellViewInfo;
  bool Drawable = true;
  bool Always = false;
  bool CanDrawSelected() override { return Drawable; }
  bool GetAlwaysSelected() override { return Always; }
};

// Four tours in a view of two columns on a form with an edit beside the grid, and a second
// view on a second level of the grid for the grid's focus to move to.
class DrawStateTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(50, 50, 450, 350));
  TcxGrid* Grid = nullptr;
  TcxGridLevel* Level = nullptr;
  TLockedRowView* View = nullptr;
  TcxGridLevel* OtherLevel = nullptr;
  TcxGridTableView* Other = nullptr;
  TEdit* Edit = nullptr;

  void SetUp() override {
    std::tie(Grid, Level, View) = gridtest::PlaceGrid<TLockedRowView>(Form.get(), 10, 10, 380, 240);
    for (const char* Caption : {"Name", "City"}) {
      TcxGridColumn* C = View->CreateColumn();
      C->SetCaption(Caption);
      C->SetWidth(120);
    }
    static const char* const Tours[4][2] = {
        {"Tour 1", "Xian"}, {"Tour 2", "Guilin"}, {"Tour 3", "Lhasa"}, {"Tour 4", "Beijing"}};
    gridtest::SetTextRecords(View->DataController(), Tours);
    View->OptionsView()->SetGroupByBox(false);
    Other = TcxCustomGridView::Create<TcxGridTableView>();
    Other->CreateColumn()->SetCaption("Guide");
    OtherLevel = Grid->RootLevel()->Add();
    OtherLevel->SetGridView(Other);
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 270, 100, 20);
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    delete Other;
    delete OtherLevel;
    delete View;
    delete Level;
  }
  TcxCustomGridRecord* Rec(int ARow) const { return View->ViewData()->Records(ARow); }
  TcxGridDataRowViewInfo* RowOf(int ARow) const {
    return dynamic_cast<TcxGridDataRowViewInfo*>(View->ViewInfo()->RecordsViewInfo()->FindRecord(Rec(ARow)));
  }
  // The colour shown a little inside a rectangle of the site.
  std::uint32_t ShownIn(const TRect& R) {
    H.RunUntilIdle();
    return H.Pixel(View->GetSite()->ClientToScreen({R.Right - 4, R.Top + 3})) & 0xFFFFFF;
  }
};

enum TAsk { kActive, kFocused, kSelected, kCell };
enum TCellKind { kNoCell, kPlainCell, kUndrawableCell, kAlwaysSelectedCell };

// The state every case starts from: the grid's site has the focus, the view is the grid's
// focused view, row 1 is the focused record and column 0 the focused item, one record can
// be selected, InvertSelect on, HideSelection off, no drag, no editor. Under multi-select
// rows 1 and 2 are selected.
struct DrawCase {
  const char* Rule;
  TAsk Ask;
  int Row;  // -1: no record
  bool Expected;
  int Column = -1;  // -1: no item
  TCellKind Cell = kNoCell;
  bool ControlFocused = true;
  bool ViewFocused = true;
  bool MultiSelect = false;
  bool InvertSelect = true;
  bool HideSelection = false;
  bool Editing = false;
  int DragRow = -1;
};

TEST_F(DrawStateTest, EachRuleOfTheRecordsAndCellsLookIsTheViewsAnswer) {
  const DrawCase Cases[] = {
      {"active: the control has the focus", kActive, 2, true},
      {"active: the record a drag highlights, the control without the focus", kActive, 2, true, -1, kNoCell, false,
       true, false, true, false, false, 2},
      {"not active: another record, the control without the focus", kActive, 3, false, -1, kNoCell, false, true,
       false, true, false, false, 2},
      {"focused: the focused record of the focused view", kFocused, 1, true},
      {"not focused: the focused record of a view the grid's focus left", kFocused, 1, false, -1, kNoCell, true,
       false},
      {"not focused: another record", kFocused, 2, false},
      {"selected: the selected record of the focused view", kSelected, 1, true},
      {"not selected: the single selection of a view the grid's focus left", kSelected, 1, false, -1, kNoCell, true,
       false},
      {"selected: under multi-select also in a view the focus left", kSelected, 2, true, -1, kNoCell, true, false,
       true},
      {"selected: the record a drag highlights", kSelected, 3, true, -1, kNoCell, true, true, false, true, false,
       false, 3},
      {"not selected: a record neither selected nor highlighted", kSelected, 3, false},
      {"cell: none in a record not drawn selected", kCell, 3, false, 1},
      {"cell: none without a record", kCell, -1, false, 1},
      {"cell: none of a cell that cannot be drawn selected", kCell, 1, false, -1, kUndrawableCell},
      {"cell: InvertSelect leaves out the focused cell of the focused record", kCell, 1, false, 0},
      {"cell: InvertSelect selects the other cells", kCell, 1, true, 1},
      {"cell: InvertSelect selects the focused item's cell of a record not drawn focused", kCell, 1, true, 0, kNoCell,
       true, false, true},
      {"cell: without InvertSelect the focused cell", kCell, 1, true, 0, kNoCell, true, true, false, false},
      {"cell: without InvertSelect not the other cells", kCell, 1, false, 1, kNoCell, true, true, false, false},
      {"cell: without InvertSelect the other cells under multi-select", kCell, 1, true, 1, kNoCell, true, true, true,
       false},
      {"cell: never the focused cell while its editor is open", kCell, 1, false, 0, kNoCell, true, true, false, false,
       false, true},
      {"cell: an always-selected cell goes with its record", kCell, 1, true, -1, kAlwaysSelectedCell, true, true, false,
       false},
      {"cell: a plain cell of a record does not without InvertSelect", kCell, 1, false, -1, kPlainCell, true, true,
       false, false},
      {"cell: HideSelection hides it while the control has no focus", kCell, 1, false, 1, kNoCell, false, true, false,
       true, true},
      {"cell: without HideSelection it shows while the control has no focus", kCell, 1, true, 1, kNoCell, false},
      {"cell: HideSelection keeps it while the control has the focus", kCell, 1, true, 1, kNoCell, true, true, false,
       true, true},
  };
  TcxGridTableController* C = View->Controller();
  for (const DrawCase& Case : Cases) {
    SCOPED_TRACE(Case.Rule);
    View->SetFocused(true);
    View->GetSite()->SetFocus();
    H.RunUntilIdle();
    View->OptionsSelection()->SetMultiSelect(Case.MultiSelect);
    View->OptionsSelection()->SetInvertSelect(Case.InvertSelect);
    View->OptionsSelection()->SetHideSelection(Case.HideSelection);
    View->DataController()->ClearSelection();
    C->SetFocusedRecordIndex(1);
    C->SetFocusedItem(View->Columns(0));
    if (Case.MultiSelect) {
      View->DataController()->ChangeRowSelection(1, true);
      View->DataController()->ChangeRowSelection(2, true);
    }
    if (Case.Editing) C->EditingController()->ShowEdit(View->Columns(0));
    C->SetDragHighlightedRecord(Case.DragRow >= 0 ? Rec(Case.DragRow) : nullptr);
    if (!Case.ViewFocused) Other->SetFocused(true);
    if (!Case.ControlFocused) Edit->SetFocus();
    H.RunUntilIdle();
    ASSERT_EQ(View->GetFocused(), Case.ViewFocused);
    ASSERT_EQ(View->IsControlFocused(), Case.ControlFocused);
    ASSERT_EQ(View->Columns(0)->Editing(), Case.Editing);
    TcxCustomGridRecord* Record = Case.Row >= 0 ? Rec(Case.Row) : nullptr;
    TcxGridColumn* Item = Case.Column >= 0 ? View->Columns(Case.Column) : nullptr;
    std::unique_ptr<TRecordCell> Cell;
    if (Case.Cell != kNoCell) {
      Cell = std::make_unique<TRecordCell>(View->ViewInfo());
      Cell->Drawable = Case.Cell != kUndrawableCell;
      Cell->Always = Case.Cell == kAlwaysSelectedCell;
    }
    bool Answer = false;
    switch (Case.Ask) {
      case kActive: Answer = View->DrawRecordActive(Record); break;
      case kFocused: Answer = View->DrawRecordFocused(Record); break;
      case kSelected: Answer = View->DrawRecordSelected(Record); break;
      case kCell: Answer = View->DrawCellSelected(Record, Item, false, Cell.get()); break;
    }
    EXPECT_EQ(Answer, Case.Expected);
    // The record answers what the view does.
    if (Case.Ask == kFocused) {
      EXPECT_EQ(Record->GetDrawFocused(), Case.Expected);
    }
    if (Case.Ask == kSelected) {
      EXPECT_EQ(Record->GetDrawSelected(), Case.Expected);
    }
    Cell.reset();
    if (Case.Editing) C->EditingController()->HideEdit(false);
    C->SetDragHighlightedRecord(nullptr);
  }
}

// A cell asked with its row takes the row's answer, worked out once for the looks the row
// has now; asked with the record it takes the record's answer of the moment.
TEST_F(DrawStateTest, ACellTakesItsRowsSelectionAsTheRowWorkedItOut) {
  View->GetSite()->SetFocus();
  View->Controller()->SetFocusedRecordIndex(1);
  View->Controller()->SetFocusedItem(View->Columns(0));
  H.RunUntilIdle();
  TcxGridDataRowViewInfo* Row = RowOf(1);
  ASSERT_NE(Row, nullptr);
  ASSERT_TRUE(Row->GetSelected());
  // The view changes its mind without the looks being reset.
  View->LockedRow = 1;
  EXPECT_TRUE(View->DrawCellSelected(Rec(1), View->Columns(1), true, nullptr));
  EXPECT_TRUE(View->DrawCellSelected(Rec(1), View->Columns(1), true, Row->Cells(1)));
  EXPECT_FALSE(View->DrawCellSelected(Rec(1), View->Columns(1), false, nullptr));
  // Reset, the row asks again.
  Row->ResetCalculatedParams();
  EXPECT_FALSE(View->DrawCellSelected(Rec(1), View->Columns(1), true, Row->Cells(1)));
}

// A view that draws the focused row unselected: the row, its cells, the styles' look of its
// cells and the screen all show it so.
TEST_F(DrawStateTest, AViewOverridingDrawRecordSelectedChangesWhatTheRowShows) {
  View->GetSite()->SetFocus();
  View->Controller()->SetFocusedRecordIndex(1);
  View->Controller()->SetFocusedItem(View->Columns(0));
  H.RunUntilIdle();
  const std::uint32_t Selection = ColorToRGB(View->GetPainter()->DefaultSelectionColor()) & 0xFFFFFF;
  ASSERT_EQ(ShownIn(RowOf(1)->Cells(1)->Bounds), Selection);
  ASSERT_TRUE(RowOf(1)->Cells(1)->GetSelected());
  View->LockedRow = 1;
  View->LayoutChanged();
  H.RunUntilIdle();
  TcxGridDataRowViewInfo* Row = RowOf(1);
  ASSERT_NE(Row, nullptr);
  EXPECT_FALSE(Rec(1)->GetDrawSelected());
  EXPECT_FALSE(Row->GetSelected());
  EXPECT_FALSE(Row->Cells(1)->GetSelected());
  TcxViewParams Look;
  View->Styles()->GetDataCellParams(Rec(1), View->Columns(1), Look);
  EXPECT_NE(Look.Color, View->GetPainter()->DefaultSelectionColor());
  EXPECT_NE(ShownIn(Row->Cells(1)->Bounds), Selection);
  EXPECT_EQ(ShownIn(Row->Cells(1)->Bounds), ShownIn(RowOf(2)->Cells(1)->Bounds));
}

// The options that say how the selection and the focus show lay the view out again when
// they change (the grid's OnLayoutChanged hears of it), and the screen follows. Setting an
// option to the value it has changes nothing.
TEST_F(DrawStateTest, TheSelectionsLookOptionsLayTheViewOutAgain) {
  using TGet = bool (TcxCustomGridOptionsSelection::*)() const;
  using TSet = void (TcxCustomGridOptionsSelection::*)(bool);
  struct Case {
    const char* Option;
    TGet Get;
    TSet Set;
  };
  const Case Cases[] = {
      {"HideFocusRect", &TcxCustomGridOptionsSelection::HideFocusRect, &TcxCustomGridOptionsSelection::SetHideFocusRect},
      {"HideSelection", &TcxCustomGridOptionsSelection::HideSelection, &TcxCustomGridOptionsSelection::SetHideSelection},
      {"InvertSelect", &TcxCustomGridOptionsSelection::InvertSelect, &TcxCustomGridOptionsSelection::SetInvertSelect},
  };
  View->GetSite()->SetFocus();
  View->Controller()->SetFocusedRecordIndex(1);
  View->Controller()->SetFocusedItem(View->Columns(0));
  H.RunUntilIdle();
  int Layouts = 0;
  Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView* AView) { Layouts += AView == View; };
  TcxCustomGridOptionsSelection* S = View->OptionsSelection();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Option);
    const bool Was = (S->*C.Get)();
    for (bool Value : {!Was, Was}) {
      Layouts = 0;
      (S->*C.Set)(Value);
      H.RunUntilIdle();
      EXPECT_EQ((S->*C.Get)(), Value);
      EXPECT_EQ(Layouts, 1);
    }
    Layouts = 0;
    (S->*C.Set)(Was);
    H.RunUntilIdle();
    EXPECT_EQ(Layouts, 0);
  }
  // The focused cell of the focused record shows the focus with InvertSelect and the
  // selection without it; the other cell of the record is selected either way.
  const std::uint32_t Selection = ColorToRGB(View->GetPainter()->DefaultSelectionColor()) & 0xFFFFFF;
  for (bool Invert : {false, true}) {
    SCOPED_TRACE(Invert ? "InvertSelect" : "without InvertSelect");
    Layouts = 0;
    S->SetInvertSelect(Invert);
    H.RunUntilIdle();
    EXPECT_EQ(Layouts, 1);
    ASSERT_NE(RowOf(1), nullptr);
    EXPECT_EQ(ShownIn(RowOf(1)->Cells(0)->Bounds) == Selection, !Invert);
    EXPECT_EQ(ShownIn(RowOf(1)->Cells(1)->Bounds) == Selection, Invert);
  }
  Grid->OnLayoutChanged = nullptr;
}

// A selection notice that names its rows draws those rows' records again; one that names
// none (any row may have changed) lays the view out again. Either way the view's
// OnSelectionChanged fires and the screen shows each row as the view now draws it.
TEST_F(DrawStateTest, ASelectionNoticeDrawsItsRowsAgainOrLaysTheViewOutWhenItNamesNone) {
  struct Case {
    const char* Notice;
    int Row1, Row2;  // the rows named; -1: none
    int Layouts;
  };
  const Case Cases[] = {
      {"naming rows 2 and 3", 2, 3, 0},
      {"naming row 2", 2, -1, 0},
      {"naming no row", -1, -1, 1},
  };
  const std::uint32_t Selection = ColorToRGB(View->GetPainter()->DefaultSelectionColor()) & 0xFFFFFF;
  int Layouts = 0, Events = 0;
  Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView* AView) { Layouts += AView == View; };
  View->OnSelectionChanged = [&](TcxCustomGridTableView*) { ++Events; };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Notice);
    View->LockedRow = -1;
    View->GetSite()->SetFocus();
    View->OptionsSelection()->SetMultiSelect(true);
    View->DataController()->ClearSelection();
    View->Controller()->SetFocusedRecordIndex(1);
    View->Controller()->SetFocusedItem(View->Columns(0));
    View->DataController()->ChangeRowSelection(1, true);
    View->DataController()->ChangeRowSelection(2, true);
    H.RunUntilIdle();
    ASSERT_NE(RowOf(2), nullptr);
    ASSERT_EQ(ShownIn(RowOf(2)->Cells(1)->Bounds), Selection);
    // The view changes its mind about row 2 without a notice: nothing is drawn again.
    View->LockedRow = 2;
    ASSERT_EQ(ShownIn(RowOf(2)->Cells(1)->Bounds), Selection);
    Layouts = Events = 0;
    TcxSelectionChangedInfo Notice(C.Row1, C.Row2);
    View->DataControllerChanged(&Notice);
    H.RunUntilIdle();
    EXPECT_EQ(Layouts, C.Layouts);
    EXPECT_EQ(Events, 1);
    ASSERT_NE(RowOf(2), nullptr);
    EXPECT_EQ(ShownIn(RowOf(2)->Cells(1)->Bounds), ShownIn(RowOf(3)->Cells(1)->Bounds));
    EXPECT_NE(ShownIn(RowOf(2)->Cells(1)->Bounds), Selection);
    EXPECT_EQ(ShownIn(RowOf(1)->Cells(1)->Bounds), Selection);
  }
  View->LockedRow = -1;
  View->OptionsSelection()->SetMultiSelect(false);
  Grid->OnLayoutChanged = nullptr;
  View->OnSelectionChanged = nullptr;
}

}  // namespace
