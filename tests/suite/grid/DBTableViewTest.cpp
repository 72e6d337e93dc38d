// The database table view as the list windows use it: rows of a real SQLite table with
// headers and indicator, scrolling, focusing by click and keys, sorting by header clicks.
#include "GridFixture.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/dbctrls/DBActns.h"
#include "platform/ui/StdCtrls.h"
#include "suite/editors-extra/cxDBEdit.h"

namespace {

using gridtest::GridFixture;

class DBTableViewTest : public GridFixture {};

TEST_F(DBTableViewTest, ShowsTheRowsOfTheDataSetUnderTheirHeaders) {
  MakeGrid(40);
  SavePng("grid-rows");
  ASSERT_EQ(View->ViewData()->RecordCount(), 40);
  EXPECT_EQ(View->Columns(1)->Caption(), "Name");
  EXPECT_EQ(CellText(0, 1), "Tour 1");
  EXPECT_EQ(CellText(2, 2), "Lhasa");
  TcxGridHeaderViewInfo* Header = Info()->HeaderViewInfo();
  ASSERT_EQ(Header->Count(), 4);
  // The header starts right of the 30-pixel indicator; columns follow one another.
  EXPECT_EQ(Header->Items(0)->Bounds.Left, 30);
  EXPECT_EQ(Header->Items(1)->Bounds.Left, Header->Items(0)->Bounds.Right);
  // Rows start under the header and only those that fit are laid out.
  TcxGridRowsViewInfo* Rows = Info()->RecordsViewInfo();
  ASSERT_GT(Rows->Count(), 3);
  EXPECT_LT(Rows->Count(), 40);
  EXPECT_EQ(Rows->Items(0)->Bounds.Top, Header->Items(0)->Bounds.Bottom);
  EXPECT_EQ(Rows->Items(1)->Bounds.Top, Rows->Items(0)->Bounds.Bottom);
  EXPECT_LE(Rows->Items(Rows->VisibleCount() - 1)->Bounds.Bottom, Site()->ClientHeight());
  // The first record is focused by the data set's position and the indicator shows it.
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 0);
  ASSERT_NE(Rows->Items(0)->IndicatorItem, nullptr);
  EXPECT_EQ(Rows->Items(0)->IndicatorItem->GetIndicatorKind(), rikFocused);
  EXPECT_EQ(Rows->Items(1)->IndicatorItem->GetIndicatorKind(), rikEmpty);
  EXPECT_EQ(Rows->Items(0)->IndicatorItem->Bounds.Width(), 30);
}

// Until its width is assigned, a database column is as wide as its field's DisplayWidth
// of "0"s (+ 4), but not narrower than its minimum width while it can be sized; a column
// that cannot be sized has no minimum.
TEST_F(DBTableViewTest, AnUnassignedWidthFollowsTheFieldAndTheMinimumOfASizableColumn) {
  MakeGrid(4);
  TcxGridDBColumn* Id = View->Columns(0);
  ASSERT_EQ(Id->DataBinding()->Field(), Query->FieldByName("Id"));
  Query->FieldByName("Id")->SetDisplayWidth(1);
  TcxCanvas* Canvas = Info()->Canvas();
  TcxViewParams Content;
  View->Styles()->GetViewParams(1, nullptr, nullptr, Content);
  if (Content.Font) Canvas->SetFont(Content.Font);
  const int Field = Canvas->TextWidth("0") + 4;
  ASSERT_LT(Field, 20);
  struct Case {
    bool ViewSizing, ColumnSizing;
    int Width;
  } Cases[] = {{true, true, 20}, {false, true, Field}, {true, false, Field}};
  for (const Case& C : Cases) {
    View->OptionsCustomize()->SetColumnHorzSizing(C.ViewSizing);
    Id->Options().SetHorzSizing(C.ColumnSizing);
    EXPECT_EQ(Id->Width(), C.Width) << C.ViewSizing << C.ColumnSizing;
  }
}

// Closing and opening the data set again makes new fields: the data change lets every
// column's binding take its field again, at once, so the defaults its editor settings are
// handed (alignment, formats, read-only ...) are those of the field the column has now.
// The editor settings of several columns may be one shared object: each column hands them
// its own binding's defaults whenever they are used for it.
TEST_F(DBTableViewTest, AReopenedDataSetsFieldsGiveTheColumnsEditorsTheirDefaults) {
  MakeGrid(4);
  const struct {
    int Column;
    const char* Field;
    TAlignment Alignment;
  } Cases[] = {{3, "Price", taRightJustify}, {1, "Name", taLeftJustify}};
  // Each binding keeps its one provider; it is asked here as an editor holding it would.
  std::vector<TcxCustomDBEditDefaultValuesProvider*> Providers;
  for (const auto& C : Cases) {
    Providers.push_back(dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(
        View->Columns(C.Column)->DataBinding()->GetDefaultValuesProvider()));
    ASSERT_NE(Providers.back(), nullptr) << C.Field;
  }
  auto CheckProviders = [&] {
    for (size_t I = 0; I < Providers.size(); ++I) {
      SCOPED_TRACE(Cases[I].Field);
      TField* Field = Query->FieldByName(Cases[I].Field);
      EXPECT_EQ(Field->Alignment(), Cases[I].Alignment);
      EXPECT_EQ(Providers[I]->Field(), Field);
      EXPECT_EQ(Providers[I]->DefaultAlignment(), Cases[I].Alignment);
    }
  };
  auto CheckProperties = [&] {
    for (size_t I = 0; I < Providers.size(); ++I) {
      SCOPED_TRACE(Cases[I].Field);
      TcxCustomEditProperties* P = View->Columns(Cases[I].Column)->GetProperties();
      ASSERT_NE(P, nullptr);
      EXPECT_EQ(P->GetDefaultValuesProvider(), static_cast<IcxEditDefaultValuesProvider*>(Providers[I]));
      EXPECT_EQ(P->GetDefaultHorzAlignment(), Cases[I].Alignment);
    }
  };
  CheckProviders();
  CheckProperties();
  // Reopened while the grid is not shown, nothing is laid out or drawn: the fields reach the
  // bindings with the data change itself.
  Grid->SetVisible(false);
  H.RunUntilIdle();
  Query->Close();
  for (TcxCustomDBEditDefaultValuesProvider* Provider : Providers) EXPECT_EQ(Provider->Field(), nullptr);
  Query->Open();
  {
    SCOPED_TRACE("reopened, not shown");
    CheckProviders();
  }
  Grid->SetVisible(true);
  H.RunUntilIdle();
  SCOPED_TRACE("reopened");
  CheckProviders();
  CheckProperties();
}

// A database column's binding copied onto another takes the field name, then what every
// binding copies: the program's data value and the type of the item's values.
TEST_F(DBTableViewTest, ACopiedBindingTakesTheFieldTheDataValueAndTheValueType) {
  MakeGrid(4);
  struct Case {
    const char* Name;
    const char* SourceField;
    TcxValueTypeClass SourceType;  // set on the source when not null
    int Data;
  } Cases[] = {
      {"a bound field", "City", nullptr, 20260415},
      {"a name of no field, typed by hand", "Remark", TcxBooleanValueType, 7},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TcxGridDBColumn* Source = View->CreateColumn();
    Source->DataBinding()->SetFieldName(C.SourceField);
    if (C.SourceType) Source->DataBinding()->SetValueTypeClass(C.SourceType);
    Source->DataBinding()->SetData(C.Data);
    TcxGridDBColumn* Target = View->CreateColumn();
    Target->DataBinding()->Assign(Source->DataBinding());
    EXPECT_EQ(Target->DataBinding()->FieldName(), C.SourceField);
    EXPECT_EQ(Target->DataBinding()->Data(), C.Data);
    ASSERT_NE(Source->DataBinding()->ValueTypeClass(), nullptr);
    EXPECT_EQ(Target->DataBinding()->ValueTypeClass(), Source->DataBinding()->ValueTypeClass());
  }
}


// The standard data-set actions reach the data set of the focused view through its window:
// the grid stands where a data-aware control would.
TEST_F(DBTableViewTest, DataSetActionsWorkOnTheDataOfTheFocusedView) {
  MakeGrid(5);
  Site()->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(View->GetFocused());
  ASSERT_EQ(Query->RecNo(), 1);
  TDataSetNext Next(Form.get());
  Next.Update();
  EXPECT_TRUE(Next.Enabled());
  EXPECT_TRUE(Next.Execute());
  H.RunUntilIdle();
  EXPECT_EQ(Query->RecNo(), 2);
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 1);
  TDataSetLast Last(Form.get());
  EXPECT_TRUE(Last.Execute());
  EXPECT_EQ(Query->RecNo(), 5);
  Next.Update();
  EXPECT_FALSE(Next.Enabled());
}

}  // namespace

namespace {

using gridtest::GridFixture;

class DBTableViewInputTest : public GridFixture {
protected:
  void SetUp() override { MakeGrid(40); }
  // Something the operator drags onto the list from beside it, which the rows take.
  TPanel* MakeDragSourceTheRowsAccept() {
    auto* Source = new TPanel(Form.get());
    Source->SetBounds(10, 292, 60, 6);
    Source->SetParent(Form.get());
    Source->SetDragMode(dmAutomatic);
    Site()->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; };
    H.RunUntilIdle();
    return Source;
  }
  void ClickCell(int ARowIndex, int AColumn, bool AShift = false) {
    TcxCustomGridRowViewInfo* Row = RowOf(ARowIndex);
    ASSERT_NE(Row, nullptr) << "row " << ARowIndex << " is not on screen";
    H.Advance(1000);  // a click, not the second half of a double click
    if (AShift) H.KeyDown(VK_SHIFT);
    H.Click(CenterOf(Row->Cells(AColumn)->Bounds));
    if (AShift) H.KeyUp(VK_SHIFT);
    H.RunUntilIdle();
  }
  void ClickHeader(int AColumn, bool AShift = false, bool ACtrl = false) {
    H.Advance(1000);
    if (AShift) H.KeyDown(VK_SHIFT);
    if (ACtrl) H.KeyDown(VK_CONTROL);
    H.Click(CenterOf(Info()->HeaderViewInfo()->Items(AColumn)->Bounds));
    if (ACtrl) H.KeyUp(VK_CONTROL);
    if (AShift) H.KeyUp(VK_SHIFT);
    H.RunUntilIdle();
  }
  void Key(Word AKey, bool ACtrl = false) {
    H.Key(AKey, false, ACtrl);
    H.RunUntilIdle();
  }
  int Focused() const { return View->Controller()->FocusedRecordIndex(); }
  String FocusedName() const { return Query->FieldByName("Name")->AsString(); }
  std::vector<String> ShownColumn(int AColumn, int ACount) {
    std::vector<String> Out;
    for (int I = 0; I < ACount; ++I) Out.push_back(CellText(I, AColumn));
    return Out;
  }
};

TEST_F(DBTableViewInputTest, ClickFocusesTheRecordTheCellAndTheDataSetCursor) {
  ClickCell(3, 2);
  EXPECT_TRUE(Site()->Focused());
  EXPECT_EQ(Focused(), 3);
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(2));
  EXPECT_EQ(FocusedName(), "Tour 4");  // the data set follows the focused record
  // Focused and with the keyboard focus, the row is painted in the selection colours.
  TcxGridDataCellViewInfo* Cell = RowOf(3)->Cells(1);
  EXPECT_EQ(Cell->Params.Color, View->GetPainter()->DefaultSelectionColor());
  EXPECT_EQ(H.Pixel(ScreenOf({Cell->Bounds.Right - 3, Cell->Bounds.Top + 2})) & 0xFFFFFF,
            std::uint32_t(ColorToRGB(clHighlight)) & 0xFFFFFF);
  EXPECT_EQ(RowOf(3)->IndicatorItem->GetIndicatorKind(), rikFocused);
  // A click on the indicator focuses that row as well.
  H.Advance(1000);
  H.Click(CenterOf(RowOf(5)->IndicatorItem->Bounds));
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), 5);
  SavePng("grid-focused");
}

TEST_F(DBTableViewInputTest, KeysMoveTheFocusAndScrollItIntoView) {
  ClickCell(0, 1);
  struct Step {
    Word Key;
    bool Ctrl;
    int Expected;
  } Steps[] = {
      {VK_DOWN, false, 1}, {VK_DOWN, false, 2}, {VK_UP, false, 1}, {VK_UP, false, 0},
      {VK_UP, false, 0},  // stays on the first record
      {VK_END, true, 39}, {VK_DOWN, false, 39}, {VK_HOME, true, 0},
  };
  for (const Step& S : Steps) {
    Key(S.Key, S.Ctrl);
    EXPECT_EQ(Focused(), S.Expected) << "key " << S.Key;
    // The focused record is always on screen, fully.
    TcxCustomGridRowViewInfo* Row = RowOf(Focused());
    ASSERT_NE(Row, nullptr) << "key " << S.Key;
    EXPECT_LE(Row->Bounds.Bottom, Info()->Bounds.Bottom);
  }
  Key(VK_END, true);
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 40 - View->Controller()->VisibleRecordCount());
  EXPECT_EQ(FocusedName(), "Tour 40");
  // Page Down goes to the last visible row, then a page further: that row stays in sight at
  // the top.
  Key(VK_HOME, true);
  int Page = View->Controller()->VisibleRecordCount();
  Key(VK_NEXT);
  EXPECT_EQ(Focused(), Page - 1);
  Key(VK_NEXT);
  EXPECT_EQ(View->Controller()->TopRecordIndex(), Page - 1);
  EXPECT_EQ(Focused(), 2 * Page - 2);
  Key(VK_PRIOR);
  EXPECT_EQ(Focused(), View->Controller()->TopRecordIndex());
  // Left and Right move the focused cell.
  Key(VK_RIGHT);
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(2));
  Key(VK_LEFT);
  Key(VK_LEFT);
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(0));
  Key(VK_LEFT);
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(0));
}

// Each data cell tells the view's custom-draw handler whether it is drawn selected, as its
// colours show it: with InvertSelect the focused record's cells but the focused one; without
// it only the focused cell (every cell of a selected record with several selectable); with
// the keyboard elsewhere the selection stays drawn in the inactive colour unless
// HideSelection takes it away.
TEST_F(DBTableViewInputTest, EachCellTellsTheCustomDrawHandlerWhetherItIsDrawnSelected) {
  auto* Elsewhere = new TButton(Form.get());
  Elsewhere->SetParent(Form.get());
  Elsewhere->SetBounds(10, 295, 60, 20);
  std::map<std::pair<int, int>, bool> Seen;  // (row, column): drawn selected
  View->OnCustomDrawCell = [&](TcxCustomGridTableView* Sender, TcxCanvas*, TcxGridTableDataCellViewInfo* V, bool&) {
    EXPECT_EQ(Sender, View);
    Seen[std::make_pair(V->GridRecord()->Index(), V->Item()->Index())] = V->GetSelected();
  };
  ClickCell(3, 2);
  TcxCustomGridOptionsSelection* S = View->OptionsSelection();
  S->SetUnselectFocusedRecordOnExit(false);
  TcxCustomLookAndFeelPainterClass Painter = View->GetPainter();
  struct Case {
    const char* Name;
    bool Invert, Multi, Hide, FocusElsewhere;
    bool FocusedCell, OtherCell;
    TColor Colour;  // of a selected cell
  } Cases[] = {
      {"InvertSelect", true, false, false, false, false, true, Painter->DefaultSelectionColor()},
      {"without InvertSelect", false, false, false, false, true, false, Painter->DefaultSelectionColor()},
      {"without InvertSelect, several selectable", false, true, false, false, true, true,
       Painter->DefaultSelectionColor()},
      {"the keyboard elsewhere", true, false, false, true, false, true, Painter->DefaultInactiveColor()},
      {"the keyboard elsewhere, HideSelection", true, false, true, true, false, false, clNone},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    S->SetInvertSelect(C.Invert);
    S->SetMultiSelect(C.Multi);
    S->SetHideSelection(C.Hide);
    if (C.FocusElsewhere)
      Elsewhere->SetFocus();
    else
      Site()->SetFocus();
    H.RunUntilIdle();
    if (!View->DataController()->IsRowSelected(3)) View->DataController()->ChangeRowSelection(3, true);
    ASSERT_EQ(Focused(), 3);
    ASSERT_EQ(View->Controller()->FocusedItem(), View->Columns(2));
    Seen.clear();
    Site()->Invalidate();
    H.RunUntilIdle();
    auto SeenAt = [&](int ARow, int AColumn) {
      auto It = Seen.find(std::make_pair(ARow, AColumn));
      return It != Seen.end() && It->second;
    };
    ASSERT_EQ(Seen.count(std::make_pair(3, 2)), 1u);
    EXPECT_EQ(SeenAt(3, 2), C.FocusedCell);
    EXPECT_EQ(SeenAt(3, 1), C.OtherCell);
    EXPECT_FALSE(SeenAt(4, 1));  // a record neither focused nor selected
    // The answer is what the cell is drawn with.
    for (int Column : {1, 2}) {
      TcxGridDataCellViewInfo* Cell = RowOf(3)->FindCell(View->Columns(Column));
      EXPECT_EQ(Cell->Params.Color == C.Colour, SeenAt(3, Column)) << Column;
    }
  }
  View->OnCustomDrawCell = nullptr;
}

TEST_F(DBTableViewInputTest, WheelAndScrollBarMoveTheTopRecord) {
  ClickCell(0, 1);
  EXPECT_TRUE(Site()->VScrollBar()->Visible());
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 3);
  EXPECT_EQ(Info()->RecordsViewInfo()->Items(0)->GridRecord()->Index(), 3);
  EXPECT_EQ(Focused(), 0);  // scrolling leaves the focus where it was
  H.Wheel(120);
  H.Wheel(120);
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 0);
  // The bar's down arrow scrolls one record; its track below the thumb one page.
  TcxControlScrollBar* Bar = Site()->VScrollBar();
  H.Click(Bar->ClientToScreen({Bar->Width() / 2, Bar->Height() - 3}));
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 1);
  EXPECT_EQ(Bar->Position(), 1);
  // Scrolling cannot pass the last page.
  View->Controller()->SetTopRecordIndex(1000);
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->TopRecordIndex(), View->Controller()->GetMaxTopRecordIndex());
  EXPECT_EQ(RowOf(39)->Bounds.Bottom <= Info()->Bounds.Bottom, true);
  View->Controller()->SetTopRecordIndex(-3);
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 0);
  SavePng("grid-scrolled");
}

// Focusing a record from code brings it into view, also when it is the focused record
// already and was only scrolled away.
TEST_F(DBTableViewInputTest, FocusingTheFocusedRecordAgainScrollsItBackIntoView) {
  View->Controller()->SetFocusedRecordIndex(2);
  H.RunUntilIdle();
  View->Controller()->SetTopRecordIndex(20);
  H.RunUntilIdle();
  ASSERT_EQ(View->Controller()->TopRecordIndex(), 20);
  ASSERT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  View->Controller()->SetFocusedRecordIndex(2);
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 2);
  EXPECT_NE(RowOf(2), nullptr);
}

TEST_F(DBTableViewInputTest, ADragOverTheRowsHighlightsFocusesAndScrollsThem) {
  TPanel* Source = MakeDragSourceTheRowsAccept();
  TcxGridTableController* C = View->Controller();
  const int Visible = C->VisibleRecordCount();
  ASSERT_GT(Visible, 4);
  auto Over = [&](int ARow) {
    H.MoveTo(CenterOf(RowOf(ARow)->Cells(1)->Bounds));
    H.RunUntilIdle();
  };
  H.Press(Source->ClientToScreen({30, 3}));
  H.RunUntilIdle();
  ASSERT_TRUE(Source->Dragging());
  // Highlighted: drawn in the selection's colours although the grid has no focus.
  Over(3);
  ASSERT_NE(C->DragHighlightedRecord(), nullptr);
  EXPECT_EQ(C->DragHighlightedRecord()->Index(), 3);
  TcxViewParams Params;
  View->Styles()->GetDataCellParams(View->ViewData()->Records(3), View->Columns(1), Params);
  TcxViewParams Selection;
  View->Styles()->GetViewParams(vsSelection, View->ViewData()->Records(3), nullptr, Selection);
  EXPECT_EQ(Params.Color, Selection.Color);
  EXPECT_EQ(C->FocusedRecordIndex(), 0);  // DragFocusing is off by default
  SavePng("drag-highlighted-row");
  // Waiting at the last row on the screen scrolls on; in the middle the rows stand still.
  auto Wait = [&] {
    for (int I = 0; I < 5; ++I) {
      H.Advance(20);
      H.RunUntilIdle();
    }
  };
  Over(Visible - 1);
  Wait();
  const int Scrolled = C->TopRecordIndex();
  EXPECT_GE(Scrolled, 2);
  Over(Scrolled + 3);
  Wait();
  EXPECT_EQ(C->TopRecordIndex(), Scrolled);
  // Waiting at the top row scrolls back.
  Over(Scrolled);
  Wait();
  EXPECT_LT(C->TopRecordIndex(), Scrolled);
  // With DragFocusing the record under the drag takes the focus; switched off, nothing is
  // highlighted any more.
  View->OptionsBehavior()->DragFocusing = dfDragOver;
  View->OptionsBehavior()->DragHighlighting = false;
  const int Middle = C->TopRecordIndex() + 3;
  Over(Middle);
  EXPECT_EQ(C->FocusedRecordIndex(), Middle);
  // Leaving the grid takes the highlight away.
  View->OptionsBehavior()->DragHighlighting = true;
  Over(Middle + 1);
  ASSERT_NE(C->DragHighlightedRecord(), nullptr);
  H.MoveTo(Source->ClientToScreen({30, 3}));
  H.RunUntilIdle();
  EXPECT_EQ(C->DragHighlightedRecord(), nullptr);
  // dfDragDrop focuses the record dropped on, and the drop ends the highlight.
  View->OptionsBehavior()->DragFocusing = dfDragDrop;
  Over(Middle - 2);
  EXPECT_EQ(C->FocusedRecordIndex(), Middle + 1);
  H.Release(CenterOf(RowOf(Middle - 2)->Cells(1)->Bounds));
  H.RunUntilIdle();
  EXPECT_EQ(C->FocusedRecordIndex(), Middle - 2);
  EXPECT_EQ(C->DragHighlightedRecord(), nullptr);
}

// Columns wider than the view: a drag from beside the grid that waits near the left or
// right edge of the rows scrolls the columns that way; between the edges they stand still.
TEST_F(DBTableViewInputTest, ADragWaitingAtTheSidesOfTheRowsScrollsTheColumns) {
  View->Columns(1)->SetWidth(300);
  View->Columns(2)->SetWidth(300);
  TPanel* Source = MakeDragSourceTheRowsAccept();
  TcxGridTableController* C = View->Controller();
  ASSERT_EQ(C->LeftPos(), 0);
  const TRect Area = Info()->ClientBounds();
  // A middle row: at the first and last rows the drag scrolls the rows instead.
  const TRect Row = RowOf(3)->Bounds;
  const int Y = (Row.Top + Row.Bottom) / 2;
  auto WaitAt = [&](int X) {
    H.MoveTo(ScreenOf({X, Y}));
    H.RunUntilIdle();
    for (int I = 0; I < 5; ++I) {
      H.Advance(40);
      H.RunUntilIdle();
    }
  };
  H.Press(Source->ClientToScreen({30, 3}));
  H.RunUntilIdle();
  ASSERT_TRUE(Source->Dragging());
  const struct {
    const char* Name;
    int X;
    int Move;  // -1 left, 0 none, +1 right
  } Cases[] = {
      {"in the middle", (Area.Left + Area.Right) / 2, 0},
      {"at the right edge", Area.Right - 5, +1},
      {"just inside the right zone", Area.Right - 15, +1},
      {"just outside the right zone", Area.Right - 17, 0},
      {"at the left edge", Area.Left + 5, -1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const int Before = C->LeftPos();
    WaitAt(Case.X);
    const int Moved = C->LeftPos() - Before;
    EXPECT_EQ((Moved > 0) - (Moved < 0), Case.Move) << "moved by " << Moved;
    // The rows stay where they were.
    EXPECT_EQ(C->TopRecordIndex(), 0);
  }
  // Leaving the grid stops the scrolling.
  WaitAt(Area.Right - 5);
  H.MoveTo(Source->ClientToScreen({30, 3}));
  H.RunUntilIdle();
  const int Left = C->LeftPos();
  H.Advance(200);
  H.RunUntilIdle();
  EXPECT_EQ(C->LeftPos(), Left);
  H.Release(Source->ClientToScreen({30, 3}));
  H.RunUntilIdle();
}

TEST_F(DBTableViewInputTest, PullFocusingFollowsTheMouseAndRunsOnAboveTheRows) {
  TcxGridTableController* C = View->Controller();
  C->SetTopRecordIndex(10);
  H.RunUntilIdle();
  auto Ticks = [&](int ACount) {
    for (int I = 0; I < ACount; ++I) {
      H.Advance(10);
      H.RunUntilIdle();
    }
  };
  const TPoint AboveTheRows = CenterOf(Info()->HeaderViewInfo()->Items(1)->Bounds);
  for (bool Pull : {false, true}) {
    SCOPED_TRACE(Pull ? "pull focusing" : "without it");
    View->OptionsBehavior()->PullFocusing = Pull;
    H.Advance(1000);
    H.Press(CenterOf(RowOf(12)->Cells(1)->Bounds));
    H.RunUntilIdle();
    EXPECT_EQ(Focused(), 12);
    H.MoveTo(CenterOf(RowOf(15)->Cells(1)->Bounds));
    H.RunUntilIdle();
    EXPECT_EQ(Focused(), Pull ? 15 : 12);
    // Held above the rows, the focus runs on upwards and the rows follow it.
    H.MoveTo(AboveTheRows);
    H.RunUntilIdle();
    Ticks(3);
    if (Pull) {
      EXPECT_EQ(Focused(), 12);
      Ticks(4);
      EXPECT_EQ(Focused(), 8);
      EXPECT_EQ(C->TopRecordIndex(), 8);
    } else {
      EXPECT_EQ(Focused(), 12);
    }
    H.Release(AboveTheRows);
    H.RunUntilIdle();
    const int Released = Focused();
    Ticks(5);
    EXPECT_EQ(Focused(), Released);  // the button up ends it
    EXPECT_FALSE(C->IsPullFocusing());
    C->SetTopRecordIndex(10);
    H.RunUntilIdle();
  }
}

TEST_F(DBTableViewInputTest, LosingTheMouseCaptureEndsPullFocusing) {
  // Another window takes the mouse while the button is held above the rows (a message box,
  // say): no button-up ever comes, and the focus must not run on by itself. The grid passes
  // its own loss of the mouse on to the view it shows.
  TcxGridTableController* C = View->Controller();
  View->OptionsBehavior()->PullFocusing = true;
  const TPoint AboveTheRows = CenterOf(Info()->HeaderViewInfo()->Items(1)->Bounds);
  for (TWinControl* Losing : {static_cast<TWinControl*>(Site()), static_cast<TWinControl*>(Grid)}) {
    SCOPED_TRACE(Losing == Grid ? "the grid" : "the view's window");
    C->SetTopRecordIndex(10);
    H.RunUntilIdle();
    H.Advance(1000);
    H.Press(CenterOf(RowOf(12)->Cells(1)->Bounds));
    H.RunUntilIdle();
    H.MoveTo(AboveTheRows);
    H.RunUntilIdle();
    ASSERT_TRUE(C->IsPullFocusing());
    Losing->Perform(WM_CANCELMODE, 0, 0);
    const int Left = Focused();
    for (int I = 0; I < 5; ++I) {
      H.Advance(10);
      H.RunUntilIdle();
    }
    EXPECT_FALSE(C->IsPullFocusing());
    EXPECT_EQ(Focused(), Left);
    H.Release(AboveTheRows);
    H.RunUntilIdle();
  }
}

TEST_F(DBTableViewInputTest, HeaderClicksSortByColumns) {
  // Plain click: this column alone, ascending, then descending.
  ClickHeader(3);
  EXPECT_EQ(View->Columns(3)->SortOrder(), soAscending);
  ClickHeader(3);
  EXPECT_EQ(View->Columns(3)->SortOrder(), soDescending);
  EXPECT_EQ(CellText(0, 1), "Tour 40");
  // Another plain click replaces the sorting.
  ClickHeader(2);
  EXPECT_EQ(View->Columns(3)->SortOrder(), soNone);
  EXPECT_EQ(View->Columns(2)->SortOrder(), soAscending);
  EXPECT_EQ(ShownColumn(2, 3), (std::vector<String>{"Beijing", "Beijing", "Beijing"}));
  // Shift adds a column: within each city by price, descending after a second click.
  ClickHeader(3, true);
  ClickHeader(3, true);
  EXPECT_EQ(View->Columns(2)->SortOrder(), soAscending);
  EXPECT_EQ(View->Columns(3)->SortOrder(), soDescending);
  EXPECT_EQ(View->Columns(3)->SortIndex(), 1);
  EXPECT_EQ(ShownColumn(1, 3), (std::vector<String>{"Tour 40", "Tour 36", "Tour 32"}));
  // Ctrl removes it again.
  ClickHeader(3, false, true);
  EXPECT_EQ(View->Columns(3)->SortOrder(), soNone);
  EXPECT_EQ(View->Columns(2)->SortOrder(), soAscending);
  SavePng("grid-sorted");
  // The sorted column shows its mark; the text area ends before it.
  TcxGridColumnHeaderViewInfo* Header = Info()->HeaderViewInfo()->Items(2);
  EXPECT_TRUE(Header->GetHasSortingMark());
  EXPECT_LE(Header->GetTextAreaBounds().Right, Header->SortingMarkBounds().Left);
  // Sorting switched off for the view or the column: a click changes nothing.
  View->OptionsCustomize()->ColumnSorting = false;
  ClickHeader(0);
  EXPECT_EQ(View->Columns(0)->SortOrder(), soNone);
  View->OptionsCustomize()->ColumnSorting = true;
  View->Columns(0)->Options().Sorting = false;
  ClickHeader(0);
  EXPECT_EQ(View->Columns(0)->SortOrder(), soNone);
}

// The second press of a double click on a header is not another click of it: the pair
// sorts once, ascending, clicks the header once and leaves no header pressed.
TEST_F(DBTableViewInputTest, ADoubleClickOnAHeaderSortsOnce) {
  TcxGridDBColumn* Price = View->Columns(3);
  int ColumnClicks = 0, ViewClicks = 0;
  Price->OnHeaderClick = [&](TObject*) { ++ColumnClicks; };
  View->OnColumnHeaderClick = [&](TcxGridTableView*, TcxGridColumn* AColumn) {
    EXPECT_EQ(AColumn, Price);
    ++ViewClicks;
  };
  H.Advance(1000);
  H.DoubleClick(CenterOf(Info()->HeaderViewInfo()->Items(3)->Bounds));
  H.RunUntilIdle();
  Price->OnHeaderClick = nullptr;
  View->OnColumnHeaderClick = nullptr;
  EXPECT_EQ(ColumnClicks, 1);
  EXPECT_EQ(ViewClicks, 1);
  EXPECT_EQ(Price->SortOrder(), soAscending);
  EXPECT_EQ(CellText(0, 1), "Tour 1");
  EXPECT_EQ(View->Controller()->PressedColumn(), nullptr);
  // A click after the double-click time is a click again: it turns the order round.
  ClickHeader(3);
  EXPECT_EQ(Price->SortOrder(), soDescending);
  EXPECT_EQ(CellText(0, 1), "Tour 40");
}

// The rows are sorted under the hourglass; the cursor before comes back afterwards.
TEST_F(DBTableViewInputTest, AHeaderClickSortsUnderTheHourglass) {
  std::vector<TCursor> Seen;
  View->DataController()->OnSortingChanged = [&Seen](TObject*) { Seen.push_back(Screen->Cursor()); };
  const TCursor Before = Screen->Cursor();
  ClickHeader(3);
  ASSERT_FALSE(Seen.empty());
  EXPECT_EQ(Seen.front(), crHourGlass);
  EXPECT_EQ(Screen->Cursor(), Before);
  EXPECT_EQ(View->Columns(3)->SortOrder(), soAscending);
}

// A column whose editor cannot order its values (a picture, a blob) is neither sorted by a
// header click nor grouped; one whose editor can, is.
TEST_F(DBTableViewInputTest, OnlyAColumnWhoseEditorOrdersItsValuesSortsAndGroups) {
  const struct {
    const char* Properties;
    bool Orders;
  } Cases[] = {{"TcxTextEditProperties", true}, {"TcxBlobEditProperties", false}, {"TcxImageProperties", false}};
  TcxGridDBColumn* Name = View->Columns(1);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Properties);
    Name->SetPropertiesClassName(C.Properties);
    H.RunUntilIdle();
    EXPECT_EQ(Name->CanSort(), C.Orders);
    EXPECT_EQ(Name->CanGroup(), C.Orders);
    ClickHeader(1);
    EXPECT_EQ(Name->SortOrder(), C.Orders ? soAscending : soNone);
    Name->SetSortOrder(soNone);
    H.RunUntilIdle();
  }
}

TEST_F(DBTableViewInputTest, AHeaderPressDraggedAwayDoesNotSort) {
  TRect R = Info()->HeaderViewInfo()->Items(1)->Bounds;
  TPoint From = CenterOf(R);
  H.Drag(From, {From.X, From.Y + 100});
  H.RunUntilIdle();
  EXPECT_EQ(View->Columns(1)->SortOrder(), soNone);
  EXPECT_EQ(View->Controller()->PressedColumn(), nullptr);
}

// A header held down by the left button is drawn pressed (the plain look inverts it) until
// the button comes up, also while the mouse has left it.
TEST_F(DBTableViewInputTest, AHeaderHeldDownIsDrawnPressed) {
  TRect R = Info()->HeaderViewInfo()->Items(1)->Bounds;
  const TPoint Inside = ScreenOf({R.Left + 4, R.Bottom - 4});
  const TPoint Other = ScreenOf({Info()->HeaderViewInfo()->Items(2)->Bounds.Left + 4, R.Bottom - 4});
  const std::uint32_t Normal = H.Pixel(Inside) & 0xFFFFFF;
  const std::uint32_t OtherNormal = H.Pixel(Other) & 0xFFFFFF;
  const int X = (R.Left + R.Right) / 2;
  H.Advance(1000);
  H.Press(ScreenOf({X, R.Bottom - 2}));
  H.RunUntilIdle();
  ASSERT_EQ(View->Controller()->PressedColumn(), View->Columns(1));
  EXPECT_EQ(H.Pixel(Inside) & 0xFFFFFF, Normal ^ 0xFFFFFFu);
  EXPECT_EQ(H.Pixel(Other) & 0xFFFFFF, OtherNormal);
  H.MoveTo(ScreenOf({X, R.Bottom + 1}));  // off the header, within the drag threshold
  H.RunUntilIdle();
  ASSERT_EQ(View->Controller()->PressedColumn(), View->Columns(1));
  EXPECT_EQ(H.Pixel(Inside) & 0xFFFFFF, Normal ^ 0xFFFFFFu);
  H.Release(ScreenOf({X, R.Bottom + 1}));
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->PressedColumn(), nullptr);
  // Released within the drag threshold of the press: a click, which sorts.
  EXPECT_EQ(View->Columns(1)->SortOrder(), soAscending);
  EXPECT_EQ(H.Pixel(Inside) & 0xFFFFFF, Normal);
}

TEST_F(DBTableViewInputTest, FocusStaysOnItsRecordAcrossSorting) {
  ClickCell(4, 1);  // Tour 5
  ClickHeader(3);
  ClickHeader(3);  // descending: Tour 5 is now 36th
  EXPECT_EQ(Focused(), 35);
  EXPECT_EQ(CellText(Focused(), 1), "Tour 5");
  EXPECT_EQ(FocusedName(), "Tour 5");
  ASSERT_NE(RowOf(35), nullptr);  // scrolled into view
}

}  // namespace

namespace {

class MultiSelectTest : public gridtest::GridFixture {
protected:
  void SetUp() override {
    MakeGrid(12);
    View->OptionsSelection()->SetMultiSelect(true);
    H.RunUntilIdle();
  }
  void ClickRow(int ARow, bool AShift = false, bool ACtrl = false) {
    H.Advance(1000);
    if (AShift) H.KeyDown(VK_SHIFT);
    if (ACtrl) H.KeyDown(VK_CONTROL);
    H.Click(CenterOf(RowOf(ARow)->Cells(1)->Bounds));
    if (ACtrl) H.KeyUp(VK_CONTROL);
    if (AShift) H.KeyUp(VK_SHIFT);
    H.RunUntilIdle();
  }
  std::vector<int> Selected() {
    std::vector<int> Out;
    for (int I = 0; I < View->ViewData()->RecordCount(); ++I)
      if (View->DataController()->IsRowSelected(I)) Out.push_back(I);
    return Out;
  }
};

TEST_F(MultiSelectTest, ClicksSelectTogglesAndRanges) {
  ClickRow(1);
  EXPECT_EQ(Selected(), std::vector<int>{1});
  ClickRow(4, true);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 4);
  ClickRow(2, false, true);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3, 4}));
  ClickRow(6);
  EXPECT_EQ(Selected(), std::vector<int>{6});
  EXPECT_EQ(RowOf(6)->IndicatorItem->GetIndicatorKind(), rikFocusedSelected);
}

// The option is the data controller's multi-select mode: switched on either of them, the
// other reads on, Shift+click takes a range and the rows in it are drawn selected; switched
// off either way, a click selects the focused record alone.
TEST_F(MultiSelectTest, TheOptionAndTheDataControllerAreOneSwitch) {
  struct Way {
    const char* Name;
    std::function<void(bool)> Switch;
  };
  const Way Ways[] = {{"the option", [&](bool On) { View->OptionsSelection()->SetMultiSelect(On); }},
                      {"the data controller", [&](bool On) { View->DataController()->SetMultiSelect(On); }}};
  for (const Way& W : Ways) {
    SCOPED_TRACE(W.Name);
    W.Switch(false);
    H.RunUntilIdle();
    EXPECT_FALSE(View->OptionsSelection()->MultiSelect());
    EXPECT_FALSE(View->DataController()->MultiSelect());
    ClickRow(1);
    ClickRow(3, true);
    EXPECT_FALSE(View->Controller()->IsMultiSelect());
    EXPECT_EQ(Selected(), std::vector<int>{3});
    EXPECT_EQ(RowOf(3)->IndicatorItem->GetIndicatorKind(), rikFocused);

    W.Switch(true);
    H.RunUntilIdle();
    EXPECT_TRUE(View->OptionsSelection()->MultiSelect());
    EXPECT_TRUE(View->DataController()->MultiSelect());
    ClickRow(1);
    ClickRow(3, true);
    EXPECT_TRUE(View->Controller()->IsMultiSelect());
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(RowOf(2)->IndicatorItem->GetIndicatorKind(), rikSelected);
    EXPECT_EQ(RowOf(3)->IndicatorItem->GetIndicatorKind(), rikFocusedSelected);
  }
}

// While no record was picked as the anchor of a range, the record the focus comes to is the
// anchor: a Shift+click or Shift+arrow right after the data opened, or after the application
// moved the focus, takes the rows from that record on.
TEST_F(MultiSelectTest, TheRecordFocusedWhileThereIsNoAnchorAnchorsTheNextRange) {
  ASSERT_EQ(View->Controller()->FocusedRecordIndex(), 0);
  ClickRow(3, true);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3}));

  View->DataController()->ClearSelection();
  View->DataController()->ClearSelectionAnchor();
  View->Controller()->SetFocusedRecordIndex(6);
  H.RunUntilIdle();
  ASSERT_TRUE(Site()->Focused());
  H.Key(VK_DOWN, true);
  H.RunUntilIdle();
  EXPECT_EQ(Selected(), (std::vector<int>{6, 7}));
}

TEST_F(MultiSelectTest, EscOnARecordBeingInsertedSelectsTheRecordFocusedAfterIt) {
  View->OptionsData()->Editing = true;
  View->OptionsData()->Inserting = true;
  ClickRow(3);
  H.Key(VK_INSERT);
  H.RunUntilIdle();
  ASSERT_TRUE(View->DataController()->IsEditing());
  const int Count = View->ViewData()->RecordCount();
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(View->DataController()->IsEditing());
  EXPECT_EQ(View->ViewData()->RecordCount(), Count - 1);
  const int Row = View->Controller()->FocusedRecordIndex();
  ASSERT_GE(Row, 0);
  EXPECT_EQ(Selected(), std::vector<int>{Row});
}

TEST_F(MultiSelectTest, KeysMoveTheSelectionOrExtendItWithShift) {
  ClickRow(2);
  H.Key(VK_DOWN, true);
  H.Key(VK_DOWN, true);
  H.RunUntilIdle();
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Selected(), std::vector<int>{5});
  // Ctrl moves the focus alone; Ctrl+Space toggles the focused record.
  H.Key(VK_DOWN, false, true);
  H.Key(VK_SPACE, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Selected(), (std::vector<int>{5, 6}));
  H.Key('A', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Selected().size(), 12u);
}

TEST_F(MultiSelectTest, SpaceSelectsTheFocusedRecordAloneOrFromTheAnchorAndRowKeysSelectAtTheEdge) {
  auto Key = [&](Word AKey, bool AShift = false, bool ACtrl = false) {
    H.Key(AKey, AShift, ACtrl);
    H.RunUntilIdle();
  };
  ClickRow(2);
  Key(VK_DOWN, true);
  Key(VK_DOWN, true);
  ASSERT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
  Key(VK_SPACE);
  EXPECT_EQ(Selected(), std::vector<int>{4});
  // With the focus moved on by the application, Shift+Space takes the rows from the anchor
  // (the record Space selected) to the focused one.
  View->Controller()->SetFocusedRecordIndex(6);
  H.RunUntilIdle();
  EXPECT_EQ(Selected(), std::vector<int>{4});
  Key(VK_SPACE, true);
  EXPECT_EQ(Selected(), (std::vector<int>{4, 5, 6}));
  // Up on the first row, Page Down on the last, and Home and End there (rows, not cells, are
  // selected) move nothing but still select.
  struct Edge {
    const char* Name;
    Word Key;
    int Row;
  } Edges[] = {{"Up on the first row", VK_UP, 0},
               {"Page Down on the last row", VK_NEXT, 11},
               {"Home on the first row", VK_HOME, 0},
               {"End on the last row", VK_END, 11}};
  View->OptionsSelection()->SetCellSelect(false);
  for (const Edge& K : Edges) {
    SCOPED_TRACE(K.Name);
    View->Controller()->SetFocusedRecordIndex(K.Row);
    H.RunUntilIdle();
    View->DataController()->SelectAll();
    ASSERT_EQ(Selected().size(), 12u);
    Key(K.Key);
    EXPECT_EQ(View->Controller()->FocusedRecordIndex(), K.Row);
    EXPECT_EQ(Selected(), std::vector<int>{K.Row});
  }
}

// Tab and Enter moving across the cells select as the row keys do once they reach another
// record: that record alone, anchoring the next range; with Shift the rows from the anchor.
// Along the cells of one record they leave the selection alone.
TEST_F(MultiSelectTest, TabAndEnterOntoAnotherRecordSelectAsTheRowKeysDo) {
  View->OptionsBehavior()->FocusCellOnTab = true;
  View->OptionsBehavior()->GoToNextCellOnEnter = true;
  View->OptionsBehavior()->FocusCellOnCycle = true;
  struct Case {
    const char* Name;
    Word Key;
    bool Shift;
    int Column;  // the cell of row 4 clicked first
    int Focused;
    std::vector<int> Selection;
    std::vector<int> ThenShiftDown;  // the range Shift+Down takes next: from the anchor
  } Cases[] = {
      {"Tab past the last cell", VK_TAB, false, 3, 5, {5}, {5, 6}},
      {"Enter past the last cell", VK_RETURN, false, 3, 5, {5}, {5, 6}},
      {"Shift+Tab before the first cell", VK_TAB, true, 0, 3, {2, 3}, {2, 3, 4}},
      {"Shift+Enter before the first cell", VK_RETURN, true, 0, 3, {2, 3}, {2, 3, 4}},
      {"Tab to the next cell of the record", VK_TAB, false, 1, 4, {2, 3, 4}, {2, 3, 4, 5}},
      {"Enter to the next cell of the record", VK_RETURN, false, 1, 4, {2, 3, 4}, {2, 3, 4, 5}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ClickRow(2);
    H.Advance(1000);
    H.KeyDown(VK_SHIFT);
    H.Click(CenterOf(RowOf(4)->Cells(C.Column)->Bounds));
    H.KeyUp(VK_SHIFT);
    H.RunUntilIdle();
    ASSERT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
    ASSERT_EQ(View->Controller()->FocusedItem(), View->Columns(C.Column));
    H.Key(C.Key, C.Shift);
    H.RunUntilIdle();
    EXPECT_EQ(View->Controller()->FocusedRecordIndex(), C.Focused);
    EXPECT_EQ(Selected(), C.Selection);
    H.Key(VK_DOWN, true);
    H.RunUntilIdle();
    EXPECT_EQ(Selected(), C.ThenShiftDown);
  }
}

// A Ctrl+press toggles a record at once unless it is selected and the press is the first of
// a double click: the second press of a Ctrl+double-click toggles at once, so the record ends
// as it was before the double click, selected or not.
TEST_F(MultiSelectTest, TheSecondPressOfACtrlDoubleClickTogglesAtOnce) {
  using Rows = std::vector<int>;
  struct Case {
    const char* What;
    int Row;
    Rows AfterFirstPress, AfterFirstClick, AfterSecondPress;
  } Cases[] = {
      // The first click takes a selected record out when the button comes up, the second
      // press puts it back without waiting for the button.
      {"a selected record", 2, {1, 2, 3}, {1, 3}, {1, 2, 3}},
      // The first press puts an unselected record in at once, the second takes it out.
      {"an unselected record", 5, {1, 2, 3, 5}, {1, 2, 3, 5}, {1, 2, 3}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    ClickRow(1);
    ClickRow(3, true);
    ASSERT_EQ(Selected(), (Rows{1, 2, 3}));
    const TPoint P = CenterOf(RowOf(C.Row)->Cells(1)->Bounds);
    H.Advance(1000);
    H.KeyDown(VK_CONTROL);
    H.Press(P);
    H.RunUntilIdle();
    EXPECT_EQ(Selected(), C.AfterFirstPress);
    H.Release(P);
    H.RunUntilIdle();
    EXPECT_EQ(Selected(), C.AfterFirstClick);
    H.Press(P);
    H.RunUntilIdle();
    EXPECT_EQ(Selected(), C.AfterSecondPress);
    H.Release(P);
    H.KeyUp(VK_CONTROL);
    H.RunUntilIdle();
    EXPECT_EQ(Selected(), (Rows{1, 2, 3}));
  }
}

TEST_F(MultiSelectTest, APressOnASelectedRecordLeavesTheSelectionUntilTheButtonComesUpOverIt) {
  auto Press = [&](int ARow, bool ACtrl) {
    H.Advance(1000);
    if (ACtrl) H.KeyDown(VK_CONTROL);
    H.Press(CenterOf(RowOf(ARow)->Cells(1)->Bounds));
    H.RunUntilIdle();
  };
  auto Release = [&](int ARow, bool ACtrl) {
    H.Release(CenterOf(RowOf(ARow)->Cells(1)->Bounds));
    if (ACtrl) H.KeyUp(VK_CONTROL);
    H.RunUntilIdle();
  };
  const std::vector<int> Three{1, 2, 3};
  struct Case {
    const char* Name;
    bool Ctrl;
    int ReleaseRow;
    std::vector<int> After;
    bool CaptureLost = false;  // another window took the mouse before the release
  };
  const Case Cases[] = {
      {"plain: the record alone", false, 2, {2}},
      {"Ctrl: the record leaves the selection", true, 2, {1, 3}},
      {"released over another record: nothing", false, 5, Three},
      {"Ctrl, released over another record: nothing", true, 5, Three},
      {"the mouse taken away: nothing", false, 2, Three, true},
      {"Ctrl, the mouse taken away: nothing", true, 2, Three, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ClickRow(1);
    ClickRow(3, true);
    ASSERT_EQ(Selected(), Three);
    Press(2, C.Ctrl);
    EXPECT_EQ(Selected(), Three);  // a drag could still carry all three away
    if (C.CaptureLost) Site()->Perform(WM_CANCELMODE, 0, 0);
    Release(C.ReleaseRow, C.Ctrl);
    EXPECT_EQ(Selected(), C.After);
  }
  // The record a Ctrl click took out stays the anchor of the next range.
  ClickRow(1);
  ClickRow(3, true);
  ClickRow(2, false, true);
  ClickRow(5, true, true);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4, 5}));
}

// The keys held at a press decide what it does (Shift, Ctrl and Alt count; others do not):
// none or Ctrl alone make the row the anchor; Ctrl toggles; Shift or Shift+Ctrl take the rows
// from the anchor, Ctrl keeping what was selected; every other state, Alt among the keys,
// selects the record alone and leaves the anchor where it was. A selected record waits for
// the button to come up, then Ctrl held there toggles it, anything else selects it alone.
TEST_F(MultiSelectTest, TheKeysHeldAtAPressDecideHowItSelects) {
  using Rows = std::vector<int>;
  enum Keys { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };
  struct Case {
    const char* Name;
    int Row;  // 1, 2, 3 and 8 are selected, the anchor at 8
    int Down, Up;  // the keys held at the press and at the release
    Rows AfterPress, AfterRelease;
    int Anchor;
  } Cases[] = {
      {"none, unselected", 5, None, None, {5}, {5}, 5},
      {"Ctrl, unselected", 5, Ctrl, Ctrl, {1, 2, 3, 5, 8}, {1, 2, 3, 5, 8}, 5},
      {"Shift, unselected", 5, Shift, Shift, {5, 6, 7, 8}, {5, 6, 7, 8}, 8},
      {"Shift+Ctrl, unselected", 5, Shift | Ctrl, Shift | Ctrl, {1, 2, 3, 5, 6, 7, 8}, {1, 2, 3, 5, 6, 7, 8}, 8},
      {"Alt, unselected", 5, Alt, Alt, {5}, {5}, 8},
      {"Ctrl+Alt, unselected", 5, Ctrl | Alt, Ctrl | Alt, {5}, {5}, 8},
      {"Shift+Alt, unselected", 5, Shift | Alt, Shift | Alt, {5}, {5}, 8},
      {"Shift+Ctrl+Alt, unselected", 5, Shift | Ctrl | Alt, Shift | Ctrl | Alt, {5}, {5}, 8},
      {"none, selected", 2, None, None, {1, 2, 3, 8}, {2}, 2},
      // The record taken out stays the anchor of the next range.
      {"Ctrl, selected", 2, Ctrl, Ctrl, {1, 2, 3, 8}, {1, 3, 8}, 2},
      {"Ctrl let go before the button", 2, Ctrl, None, {1, 2, 3, 8}, {2}, 2},
      {"Shift, selected", 2, Shift, Shift, {2, 3, 4, 5, 6, 7, 8}, {2, 3, 4, 5, 6, 7, 8}, 8},
      {"Shift+Ctrl, selected", 2, Shift | Ctrl, Shift | Ctrl, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, 8},
      {"Alt, selected", 2, Alt, Alt, {1, 2, 3, 8}, {2}, 8},
      {"Ctrl+Alt, selected", 2, Ctrl | Alt, Ctrl | Alt, {1, 2, 3, 8}, {2}, 8},
      {"Shift+Alt, selected", 2, Shift | Alt, Shift | Alt, {1, 2, 3, 8}, {2}, 8},
      {"Shift+Ctrl+Alt, selected", 2, Shift | Ctrl | Alt, Shift | Ctrl | Alt, {1, 2, 3, 8}, {2}, 8},
  };
  const std::pair<int, Word> KeyOf[] = {{Shift, VK_SHIFT}, {Ctrl, VK_CONTROL}, {Alt, VK_MENU}};
  auto Hold = [&](int AFrom, int ATo) {
    for (auto [Bit, Key] : KeyOf) {
      if ((AFrom & Bit) && !(ATo & Bit)) H.KeyUp(Key);
      if (!(AFrom & Bit) && (ATo & Bit)) H.KeyDown(Key);
    }
  };
  TcxCustomDataController* DC = View->DataController();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ClickRow(1);
    ClickRow(3, true);
    ClickRow(8, false, true);
    ASSERT_EQ(Selected(), (Rows{1, 2, 3, 8}));
    ASSERT_EQ(DC->GetSelectionAnchorRowIndex(), 8);
    const TPoint P = CenterOf(RowOf(C.Row)->Cells(1)->Bounds);
    H.Advance(1000);
    Hold(None, C.Down);
    H.Press(P);
    H.RunUntilIdle();
    EXPECT_EQ(View->Controller()->FocusedRecordIndex(), C.Row);
    EXPECT_EQ(Selected(), C.AfterPress);
    Hold(C.Down, C.Up);
    H.Release(P);
    Hold(C.Up, None);
    H.RunUntilIdle();
    EXPECT_EQ(Selected(), C.AfterRelease);
    EXPECT_EQ(DC->GetSelectionAnchorRowIndex(), C.Anchor);
  }
}

TEST_F(MultiSelectTest, RecordsDraggedOutOfTheViewShowTheGridsDragCursors) {
  Site()->SetDragMode(dmAutomatic);
  struct Case {
    const char* Name;
    std::vector<int> Selection;
    TCursor Cursor;
  };
  const Case Cases[] = {
      {"one record", {2}, TCursor(crcxGridDrag)},
      {"several records", {2, 3}, TCursor(crcxGridMultiDrag)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TcxCustomDataController* DC = View->DataController();
    DC->ClearSelection();
    for (int Row : C.Selection) DC->ChangeRowSelection(Row, true);
    Site()->SetDragCursor(crDefault);
    H.Advance(1000);
    const TPoint From = CenterOf(RowOf(2)->Cells(1)->Bounds);
    // The press waits for the mouse to move before it becomes a drag.
    H.Press(From);
    H.MoveTo({From.X, From.Y + 25});
    H.RunUntilIdle();
    ASSERT_TRUE(Site()->Dragging());
    EXPECT_EQ(Site()->DragCursor(), C.Cursor);
    EXPECT_EQ(Selected(), C.Selection);  // pressing a selected record kept the selection
    H.Release({From.X, From.Y + 25});
    H.RunUntilIdle();
  }
  // Only records leave the view: a press on the empty area below them drags nothing.
  const TRect Last = RowOf(11)->Bounds;
  ASSERT_LT(Last.Bottom + 10, Info()->RecordsViewInfo()->Bounds.Bottom);
  const TPoint Below = CenterOf({Last.Left, Last.Bottom + 4, Last.Right, Last.Bottom + 8});
  H.Advance(1000);
  H.Press(Below);
  H.MoveTo({Below.X, Below.Y + 25});
  H.RunUntilIdle();
  EXPECT_FALSE(Site()->Dragging());
  H.Release({Below.X, Below.Y + 25});
  H.RunUntilIdle();
}

TEST_F(MultiSelectTest, OnCanSelectRecordKeepsARecordOutOfEverySelection) {
  std::vector<String> Asked;
  View->OnCanSelectRecord = [&](TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord, bool& AAllow) {
    EXPECT_EQ(Sender, View);
    EXPECT_TRUE(AAllow);
    Asked.push_back(ARecord->DisplayTexts(1));
    AAllow = ARecord->DisplayTexts(1) != "Tour 3";
  };
  ClickRow(2);  // Tour 3: focused, not selected
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  EXPECT_EQ(Selected(), std::vector<int>{});
  EXPECT_EQ(Asked, std::vector<String>{"Tour 3"});
  ClickRow(0);
  ClickRow(4, true);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 3, 4}));
  ClickRow(2, false, true);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 3, 4}));
  H.Key('A', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Selected().size(), 11u);
  EXPECT_FALSE(View->DataController()->IsRowSelected(2));
  SavePng("multi-select-refused-record");
}

}  // namespace

namespace {

class GridFocusTest : public gridtest::GridFixture {};

TEST_F(GridFocusTest, TabReachesTheViewSiteAndNotTheGridWindow) {
  TEdit* Edit = PlaceOtherEdit();
  Edit->SetTabOrder(0);
  MakeGrid(5);
  Edit->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(Edit->Focused());
  // The grid's TabStop is a setting of its own, on by default, that its views' windows
  // follow; the grid window's own flag stays off.
  EXPECT_TRUE(Grid->TabStop());
  EXPECT_EQ(GetOrdProp(Grid, "TabStop"), 1);
  EXPECT_FALSE(static_cast<TWinControl*>(Grid)->TabStop());
  EXPECT_TRUE(Site()->TabStop());
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_TRUE(Site()->Focused());
  EXPECT_TRUE(Grid->IsFocused());
  EXPECT_TRUE(View->IsControlFocused());
  // The focused row now shows the selection colours, not the inactive ones.
  EXPECT_EQ(RowOf(0)->Cells(1)->Params.Color, View->GetPainter()->DefaultSelectionColor());
  // The grid's own tab stop setting passes to its sites, also as a form file sets it; the
  // grid window stays out of the tab order either way.
  Grid->SetTabStop(false);
  EXPECT_FALSE(Grid->TabStop());
  EXPECT_FALSE(Site()->TabStop());
  EXPECT_FALSE(static_cast<TWinControl*>(Grid)->TabStop());
  SetOrdProp(Grid, "TabStop", 1);
  EXPECT_TRUE(Grid->TabStop());
  EXPECT_TRUE(Site()->TabStop());
  EXPECT_FALSE(static_cast<TWinControl*>(Grid)->TabStop());
  // Off, Tab passes the grid by.
  SetOrdProp(Grid, "TabStop", 0);
  Edit->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_FALSE(Site()->Focused());
  EXPECT_FALSE(Grid->Focused());
  // Focusing the grid window hands the focus on to the focused view's site.
  Edit->SetFocus();
  H.RunUntilIdle();
  Grid->SetFocus();
  H.RunUntilIdle();
  EXPECT_TRUE(Site()->Focused());
}

}  // namespace

namespace {

class IncSearchTest : public gridtest::GridFixture {
protected:
  void SetUp() override {
    MakeGrid(40);
    View->OptionsBehavior()->IncSearch = true;
    H.Click(CenterOf(RowOf(0)->Cells(1)->Bounds));  // focuses the Name column
    H.RunUntilIdle();
  }
  int Focused() const { return View->Controller()->FocusedRecordIndex(); }
};

TEST_F(IncSearchTest, SwitchingTheColumnsSearchOffEndsTheSearch) {
  H.Type("tour 3");
  H.RunUntilIdle();
  ASSERT_TRUE(View->Controller()->IsIncSearching());
  View->Columns(2)->Options().SetIncSearch(false);  // another column: the search goes on
  EXPECT_TRUE(View->Controller()->IsIncSearching());
  View->Columns(1)->Options().SetIncSearch(false);
  EXPECT_FALSE(View->Controller()->IsIncSearching());
  EXPECT_EQ(Focused(), 2);
}

TEST_F(IncSearchTest, TypingLocatesRowsByTheBeginningOfTheirText) {
  ASSERT_EQ(View->Controller()->FocusedItem(), View->Columns(1));
  EXPECT_EQ(View->Controller()->IncSearchingItem(), nullptr);
  H.Type("tour 3");
  H.RunUntilIdle();
  EXPECT_TRUE(View->Controller()->IsIncSearching());
  EXPECT_EQ(View->Controller()->IncSearchingItem(), View->Columns(1));
  EXPECT_TRUE(View->Columns(1)->IsIncSearching());
  EXPECT_FALSE(View->Columns(2)->IsIncSearching());
  EXPECT_EQ(View->Controller()->IncSearchingText(), "tour 3");
  EXPECT_EQ(Focused(), 2);  // "Tour 3", without regard to case
  H.Type("4");
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), 33);  // "Tour 34", scrolled into view
  EXPECT_NE(RowOf(33), nullptr);
  H.Key(VK_BACK);
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->IncSearchingText(), "tour 3");
  H.Key(VK_DOWN, false, true);  // the next match
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), 34);
  H.Key(VK_UP, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), 33);
  // On to the last match, "Tour 39": Ctrl+Down there finds nothing below and does not go
  // round to "Tour 3"; the focus and the search stay as they are.
  for (int Row = 34; Row <= 38; ++Row) {
    H.Key(VK_DOWN, false, true);
    H.RunUntilIdle();
    ASSERT_EQ(Focused(), Row);
  }
  H.Key(VK_DOWN, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), 38);
  EXPECT_TRUE(View->Controller()->IsIncSearching());
  EXPECT_EQ(View->Controller()->IncSearchingText(), "tour 3");
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(View->Controller()->IsIncSearching());
  EXPECT_EQ(View->Controller()->IncSearchingItem(), nullptr);
  EXPECT_FALSE(View->Columns(1)->IsIncSearching());
  EXPECT_EQ(Focused(), 38);
  // Text that matches nothing leaves the focus where it is.
  H.Type("zz");
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), 38);
}

// The cell being searched shows the typed prefix highlighted in the IncSearch style's
// colours; the other cells, of that record and of the others, show no highlight.
TEST_F(IncSearchTest, TheSearchedCellHighlightsTheTypedPrefixInTheIncSearchColours) {
  TcxStyle Search;
  Search.SetColor(clYellow);
  Search.SetTextColor(clRed);
  View->Styles()->SetStyle(vsIncSearch, &Search);
  H.Type("tour 3");
  H.RunUntilIdle();
  ASSERT_EQ(Focused(), 2);
  auto Highlight = [&](int ARow, int AColumn) {
    TcxGridDataCellViewInfo* Cell = RowOf(ARow)->Cells(AColumn);
    auto* Text = dynamic_cast<TcxCustomTextEditViewInfo*>(Cell->EditViewInfo());
    EXPECT_NE(Text, nullptr);
    Cell->CalculateParams();
    Cell->CalculateEditViewInfo(Text, TPoint{-1, -1});
    return Text;
  };
  TcxCustomTextEditViewInfo* Searched = Highlight(2, 1);
  EXPECT_EQ(Searched->SelStart, 0);
  EXPECT_EQ(Searched->SelLength, 6);
  EXPECT_EQ(Searched->SelBackgroundColor, clYellow);
  EXPECT_EQ(Searched->SelTextColor, clRed);
  for (auto [Row, Column] : {std::pair{2, 2}, std::pair{3, 1}}) {
    SCOPED_TRACE(Row * 10 + Column);
    EXPECT_EQ(Highlight(Row, Column)->SelLength, 0);
  }
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_EQ(Highlight(2, 1)->SelLength, 0);
  View->Styles()->SetStyle(vsIncSearch, nullptr);
}

TEST_F(IncSearchTest, AColumnWhoseEditorCannotSearchTakesTheKeysIntoItsEditor) {
  // A memo shown in a drop-down finds no text by its beginning: a key typed on its cell
  // opens the cell's editor instead of starting a search.
  View->OptionsData()->Editing = true;
  View->Columns(1)->SetPropertiesClassName("TcxBlobEditProperties");
  H.RunUntilIdle();
  ASSERT_EQ(View->Controller()->FocusedItem(), View->Columns(1));
  H.Type("t");
  H.RunUntilIdle();
  EXPECT_FALSE(View->Controller()->IsIncSearching());
  EXPECT_EQ(View->Controller()->EditingController()->EditingItem(), View->Columns(1));
  View->Controller()->EditingController()->HideEdit(false);
  // Back to a text editor, the same keys search.
  View->Columns(1)->SetPropertiesClassName("TcxTextEditProperties");
  H.Type("tour 3");
  H.RunUntilIdle();
  EXPECT_TRUE(View->Controller()->IsIncSearching());
  EXPECT_EQ(Focused(), 2);
  EXPECT_FALSE(View->Controller()->EditingController()->IsEditing());
}

TEST_F(IncSearchTest, SwitchingTheViewsSearchOffWhileItRunsEndsIt) {
  H.Type("tour 3");
  H.RunUntilIdle();
  ASSERT_TRUE(View->Controller()->IsIncSearching());
  View->OptionsBehavior()->SetIncSearch(false);
  EXPECT_FALSE(View->OptionsBehavior()->IncSearch);
  EXPECT_FALSE(View->Controller()->IsIncSearching());
  EXPECT_EQ(Focused(), 2);  // the record found stays focused
}

TEST_F(IncSearchTest, MovingToAnotherColumnOrSwitchingOffEndsTheSearch) {
  H.Type("tour 2");
  H.RunUntilIdle();
  ASSERT_TRUE(View->Controller()->IsIncSearching());
  H.Key(VK_RIGHT);
  H.RunUntilIdle();
  EXPECT_FALSE(View->Controller()->IsIncSearching());
  View->OptionsBehavior()->IncSearch = false;
  int Before = Focused();
  H.Type("tour 9");
  H.RunUntilIdle();
  EXPECT_FALSE(View->Controller()->IsIncSearching());
  EXPECT_EQ(Focused(), Before);
}

}  // namespace

