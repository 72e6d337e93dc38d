#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Geometry.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Harness.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class GridsTest : public ::testing::Test {
protected:
  // A 10 x 30 string grid, 50 x 20 pixel cells with 1-pixel lines, on a 400 x 300 form.
  TStringGrid* AddGrid(TGridOptions Options = {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                                              goRangeSelect, goEditing, goColSizing, goRowSizing, goColMoving}) {
    auto* g = new TStringGrid(Form.get());
    g->SetBounds(0, 0, 301, 211);
    g->SetScrollBars(ssNone);  // the client area stays 301 x 211
    g->SetColCount(10);
    g->SetRowCount(30);
    g->SetDefaultColWidth(50);
    g->SetDefaultRowHeight(20);
    g->SetOptions(Options);
    g->SetParent(Form.get());
    for (int c = 0; c < 10; ++c)
      for (int r = 0; r < 30; ++r) g->SetCells(c, r, std::to_string(c) + "," + std::to_string(r));
    return g;
  }
  void Show(TWinControl* Focus) {
    Form->Show();
    Focus->SetFocus();
    H.RunUntilIdle();
  }
  void Key(Word K, bool Shift = false, bool Ctrl = false) {
    H.Key(K, Shift, Ctrl);
    H.RunUntilIdle();
  }
  void Type(const String& S) {
    H.Type(S);
    H.RunUntilIdle();
  }
  TPoint CellCenter(TCustomGrid* G, int C, int R) {
    TRect r = G->CellRect(C, R);
    return G->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }

  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
};

TEST_F(GridsTest, CellRectAndMouseToCellAgreeWithWidthsLinesAndScrolling) {
  TStringGrid* g = AddGrid();
  g->SetColWidths(2, 80);
  g->SetRowHeights(1, 30);
  struct Case {
    int Col, Row;
    TRect Expected;
  } cases[] = {
      {0, 0, Rect(0, 0, 50, 20)},   {1, 0, Rect(51, 0, 101, 20)},   {2, 1, Rect(102, 21, 182, 51)},
      {3, 2, Rect(183, 52, 233, 72)}, {5, 12, TRect()},
  };
  for (const Case& c : cases) {
    TRect r = g->CellRect(c.Col, c.Row);
    if (c.Row == 12) {
      EXPECT_TRUE(IsRectEmpty(r)) << "row 12 lies below the window";
      continue;
    }
    EXPECT_EQ(r, c.Expected) << c.Col << "," << c.Row;
    int col = -2, row = -2;
    g->MouseToCell(r.Left, r.Top, col, row);
    EXPECT_EQ(col, c.Col);
    EXPECT_EQ(row, c.Row);
    // The line after a cell belongs to the cell.
    g->MouseToCell(r.Right, r.Bottom, col, row);
    EXPECT_EQ(col, c.Col);
    EXPECT_EQ(row, c.Row);
  }
  // The last column is cut at the window's edge; nothing beyond the cells.
  EXPECT_EQ(g->CellRect(4, 0), Rect(234, 0, 284, 20));
  EXPECT_EQ(g->CellRect(5, 0), Rect(285, 0, 301, 20));
  EXPECT_TRUE(IsRectEmpty(g->CellRect(6, 0)));
  EXPECT_EQ(g->MouseCoord(400, 5), (TGridCoord{-1, -1}));
  // Scrolled, the fixed cells stay and the scrolled-out cells have no rectangle.
  g->SetLeftCol(3);
  g->SetTopRow(5);
  EXPECT_TRUE(IsRectEmpty(g->CellRect(2, 1)));
  EXPECT_EQ(g->CellRect(0, 0), Rect(0, 0, 50, 20));
  EXPECT_EQ(g->CellRect(3, 5), Rect(51, 21, 101, 41));
  EXPECT_EQ(g->MouseCoord(60, 30), (TGridCoord{3, 5}));
  EXPECT_EQ(g->BoxRect(1, 1, 4, 6), Rect(51, 21, 152, 62));
  EXPECT_EQ(g->VisibleColCount(), 4);  // 3..6 whole; 7 cut off
  EXPECT_EQ(g->VisibleRowCount(), 9);
}

TEST_F(GridsTest, KeysMoveTheCurrentCellAndScrollItIntoView) {
  TStringGrid* g = AddGrid();
  int topLeftChanges = 0;
  g->OnTopLeftChanged = [&](TObject*) { ++topLeftChanges; };
  Show(g);
  EXPECT_EQ(g->Col(), 1);
  EXPECT_EQ(g->Row(), 1);
  Key(VK_RIGHT);
  Key(VK_DOWN);
  EXPECT_EQ((TGridCoord{g->Col(), g->Row()}), (TGridCoord{2, 2}));
  Key(VK_END);
  EXPECT_EQ(g->Col(), 9);
  EXPECT_EQ(g->LeftCol(), 6);  // 6..9 fit whole after the fixed column
  Key(VK_HOME);
  EXPECT_EQ(g->Col(), 1);
  EXPECT_EQ(g->LeftCol(), 1);
  Key(VK_END, false, true);
  EXPECT_EQ(g->Row(), 29);
  EXPECT_EQ(g->TopRow(), 29 - g->VisibleRowCount() + 1);
  Key(VK_PRIOR);
  EXPECT_EQ(g->Row(), 29 - g->VisibleRowCount());
  Key(VK_HOME, false, true);
  EXPECT_EQ(g->Row(), 1);
  EXPECT_EQ(g->TopRow(), 1);
  EXPECT_GE(topLeftChanges, 4);
  // Shift extends the selection from the anchor.
  Key(VK_RIGHT, true);
  Key(VK_DOWN, true);
  EXPECT_EQ(g->Selection(), (TGridRect{1, 1, 2, 2}));
  Key(VK_DOWN);
  EXPECT_EQ(g->Selection(), (TGridRect{2, 3, 2, 3}));
}

TEST_F(GridsTest, WheelAndScrollMessagesScroll) {
  TStringGrid* g = AddGrid();
  Show(g);
  H.MoveTo(CellCenter(g, 2, 2));
  H.Wheel(-WHEEL_DELTA);
  H.RunUntilIdle();
  EXPECT_EQ(g->Row(), 2);
  g->Perform(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(g->TopRow(), 1 + g->VisibleRowCount());
  g->Perform(WM_VSCROLL, SB_LINEUP);
  EXPECT_EQ(g->TopRow(), g->VisibleRowCount());
  g->Perform(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(g->TopRow(), 30 - g->VisibleRowCount());
  // The thumb drags the view live only with goThumbTracking.
  g->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 4));
  EXPECT_EQ(g->TopRow(), 30 - g->VisibleRowCount());
  g->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 4));
  EXPECT_EQ(g->TopRow(), 5);
  g->Perform(WM_HSCROLL, SB_LINEDOWN);
  EXPECT_EQ(g->LeftCol(), 2);
  g->Perform(WM_HSCROLL, SB_TOP);
  EXPECT_EQ(g->LeftCol(), 1);
}

TEST_F(GridsTest, WheelDownAndUpEventsComeFirstAndMayKeepTheRow) {
  TStringGrid* g = AddGrid();
  Show(g);
  H.MoveTo(CellCenter(g, 2, 2));
  std::vector<String> log;
  bool handle = false;
  g->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& Handled) {
    log.push_back("down");
    Handled = handle;
  };
  g->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool& Handled) {
    log.push_back("up");
    Handled = handle;
  };
  // Unhandled, the wheel moves the current row as before.
  H.Wheel(-WHEEL_DELTA);
  H.RunUntilIdle();
  EXPECT_EQ(g->Row(), 2);
  H.Wheel(WHEEL_DELTA);
  H.RunUntilIdle();
  EXPECT_EQ(g->Row(), 1);
  // Handled by the event, the row stays.
  handle = true;
  H.Wheel(-WHEEL_DELTA);
  H.Wheel(WHEEL_DELTA);
  H.RunUntilIdle();
  EXPECT_EQ(g->Row(), 1);
  EXPECT_EQ(log, (std::vector<String>{"down", "up", "down", "up"}));
}

TEST_F(GridsTest, WindowScrollBarShowsTheRowsAndItsArrowScrolls) {
  TStringGrid* g = AddGrid();
  g->SetScrollBars(ssVertical);
  Show(g);
  EXPECT_EQ(g->ClientWidth(), 301 - GetSystemMetrics(SM_CXVSCROLL));
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(g->Handle(), SB_VERT, si));
  EXPECT_EQ(si.nMax, 28);  // rows 1..29
  EXPECT_EQ(static_cast<int>(si.nPage), g->VisibleRowCount());
  EXPECT_EQ(si.nPos, 0);
  // The arrow at the bottom of the bar.
  TPoint arrow = g->ClientToScreen({g->ClientWidth() + GetSystemMetrics(SM_CXVSCROLL) / 2, g->ClientHeight() - 4});
  H.Click(arrow);
  H.RunUntilIdle();
  EXPECT_EQ(g->TopRow(), 2);
  si.fMask = SIF_POS;
  GetScrollInfo(g->Handle(), SB_VERT, si);
  EXPECT_EQ(si.nPos, 1);
  // Keys move the bar too.
  Key(VK_END, false, true);
  GetScrollInfo(g->Handle(), SB_VERT, si);
  EXPECT_EQ(si.nPos, g->TopRow() - 1);
}

TEST_F(GridsTest, TypingEditsInPlaceEnterKeepsAndEscapeRestores) {
  TStringGrid* g = AddGrid();
  Show(g);
  // Typing starts the editor with the typed text.
  Type("x");
  ASSERT_TRUE(g->EditorMode());
  TInplaceEdit* e = g->InplaceEditor();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(e->BoundsRect(), g->CellRect(1, 1));
  Type("yz");
  EXPECT_EQ(e->Text(), "xyz");
  Key(VK_RETURN);
  EXPECT_FALSE(g->EditorMode());
  EXPECT_TRUE(g->Focused());
  EXPECT_EQ(g->Cells(1, 1), "xyz");
  // F2 edits the current text; Esc gives it back.
  Key(VK_F2);
  ASSERT_TRUE(g->EditorMode());
  EXPECT_EQ(e->Text(), "xyz");
  Type("QQ");
  Key(VK_ESCAPE);
  EXPECT_FALSE(g->EditorMode());
  EXPECT_EQ(g->Cells(1, 1), "xyz");
  // Enter opens the editor; Down in the editor moves on and keeps the edit.
  Key(VK_RETURN);
  ASSERT_TRUE(g->EditorMode());
  Type("中文");
  Key(VK_DOWN);
  EXPECT_EQ(g->Cells(1, 1), "中文");
  EXPECT_EQ(g->Row(), 2);
  EXPECT_FALSE(g->EditorMode());
  // Not editable without goEditing.
  g->SetOptions(g->Options() - TGridOptions{goEditing});
  Type("z");
  Key(VK_F2);
  EXPECT_FALSE(g->EditorMode());
  EXPECT_EQ(g->Cells(1, 2), "1,2");
}

// A string grid that notes what it answers as its editor whenever it hides it.
class TEditorWatchingGrid : public TStringGrid {
public:
  using TStringGrid::TStringGrid;
  void HideEditor() override {
    Seen.push_back(InplaceEditor());
    TStringGrid::HideEditor();
  }
  std::vector<TInplaceEdit*> Seen;
};

// Freeing the focused editor moves the focus off it and the grid hides its editor: by then
// the grid has forgotten the editor that goes, and edits again with a new one. Freeing the
// grid while its editor has the focus takes the editor with it while the grid is whole.
TEST_F(GridsTest, AnEditorOrItsGridFreedWhileTheEditorHasTheFocusLeaveNothingBehind) {
  auto* g = new TEditorWatchingGrid(Form.get());
  g->SetBounds(0, 0, 301, 211);
  g->SetOptions(g->Options() + TGridOptions{goEditing});
  g->SetParent(Form.get());
  Show(g);
  Type("x");
  TInplaceEdit* e = g->InplaceEditor();
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->Focused());
  g->Seen.clear();
  delete e;
  EXPECT_EQ(g->InplaceEditor(), nullptr);
  EXPECT_FALSE(g->EditorMode());
  EXPECT_FALSE(g->Seen.empty());
  EXPECT_EQ(std::count(g->Seen.begin(), g->Seen.end(), e), 0);
  g->SetFocus();
  H.RunUntilIdle();
  Type("y");
  ASSERT_NE(g->InplaceEditor(), nullptr);
  EXPECT_TRUE(g->InplaceEditor()->Focused());
  Key(VK_RETURN);
  EXPECT_EQ(g->Cells(1, 1), "y");

  Key(VK_F2);
  ASSERT_TRUE(g->InplaceEditor()->Focused());
  delete g;
  EXPECT_EQ(Form->ControlCount(), 0);
  EXPECT_EQ(Form->ActiveControl(), nullptr);
  H.RunUntilIdle();
}

TEST_F(GridsTest, TheCellsEditMaskShapesWhatIsTyped) {
  TStringGrid* g = AddGrid();
  // Column 2 holds dates; the others are free text.
  g->OnGetEditMask = [](TObject*, int ACol, int, String& Value) {
    if (ACol == 2) Value = "0000-00-00;1;_";
  };
  Show(g);
  g->SetCol(2);
  Type("2026a1212");  // the letter is refused
  ASSERT_TRUE(g->EditorMode());
  EXPECT_EQ(g->InplaceEditor()->EditText(), "2026-12-12");
  Key(VK_RETURN);
  EXPECT_EQ(g->Cells(2, 1), "2026-12-12");
  // The next column has no mask: the same editor takes any text.
  g->SetCol(3);
  Type("a1");
  EXPECT_EQ(g->InplaceEditor()->EditText(), "a1");
  EXPECT_FALSE(g->InplaceEditor()->IsMasked());
}

TEST_F(GridsTest, ScalingScalesTheGridsCellsWithItsBounds) {
  TStringGrid* g = AddGrid();
  g->SetColWidths(1, 80);
  Form->ScaleBy(3, 2);
  EXPECT_EQ(g->Width(), 452);  // 301 × 1.5, rounded
  EXPECT_EQ(g->DefaultColWidth(), 75);
  EXPECT_EQ(g->DefaultRowHeight(), 30);
  EXPECT_EQ(g->ColWidths(0), 75);
  EXPECT_EQ(g->ColWidths(1), 120);
  EXPECT_EQ(g->RowHeights(5), 30);
  // A grid in a form at 150 %: the cell rectangles follow the widths.
  EXPECT_EQ(g->CellRect(1, 0).Left, 76);
}

TEST_F(GridsTest, ClickSelectsAndDragSelectsARangeAndAClickOnTheCurrentCellEdits) {
  TStringGrid* g = AddGrid();
  Show(g);
  int selects = 0;
  g->OnSelectCell = [&](TObject*, int ACol, int, bool& CanSelect) {
    ++selects;
    CanSelect = ACol != 4;  // column 4 refuses the focus
  };
  H.Click(CellCenter(g, 3, 2));
  H.RunUntilIdle();
  EXPECT_EQ((TGridCoord{g->Col(), g->Row()}), (TGridCoord{3, 2}));
  H.Click(CellCenter(g, 4, 2));
  H.RunUntilIdle();
  EXPECT_EQ(g->Col(), 3);
  EXPECT_GE(selects, 2);
  H.Drag(CellCenter(g, 1, 1), CellCenter(g, 3, 5));
  H.RunUntilIdle();
  EXPECT_EQ(g->Selection(), (TGridRect{1, 1, 3, 5}));
  EXPECT_FALSE(g->EditorMode());
  H.Advance(1000);  // no double click
  H.Click(CellCenter(g, 2, 2));
  H.RunUntilIdle();
  EXPECT_FALSE(g->EditorMode());
  H.Advance(1000);
  H.Click(CellCenter(g, 2, 2));
  H.RunUntilIdle();
  EXPECT_TRUE(g->EditorMode());
}

TEST_F(GridsTest, ColumnsAndRowsAreSizedAndColumnsMovedWithTheMouse) {
  TStringGrid* g = AddGrid();
  Show(g);
  int moved = -1;
  g->OnColumnMoved = [&](TObject*, int From, int To) { moved = From * 10 + To; };
  // The line after column 1 in the title row, dragged 30 pixels right.
  TPoint line = g->ClientToScreen({101, 10});
  H.Drag(line, {line.X + 30, line.Y});
  H.RunUntilIdle();
  EXPECT_EQ(g->ColWidths(1), 80);
  EXPECT_EQ(g->CellRect(2, 1).Left, 132);
  // The line under row 2 in the fixed column, dragged 10 pixels up.
  TRect r2 = g->CellRect(0, 2);
  TPoint rowLine = g->ClientToScreen({20, r2.Bottom});
  H.Drag(rowLine, {rowLine.X, rowLine.Y - 10});
  H.RunUntilIdle();
  EXPECT_EQ(g->RowHeights(2), 10);
  // A title dragged onto another column moves the column with its cells; on the way a line
  // in the canvas's pen colour (black here) shows where it would land.
  H.Press(CellCenter(g, 2, 0));
  H.MoveTo(CellCenter(g, 3, 0));
  H.MoveTo(CellCenter(g, 4, 0));
  H.RunUntilIdle();
  ASSERT_EQ(g->GridState(), gsColMoving);
  const TPoint landing = g->ClientToScreen({g->CellRect(4, 0).Left, g->CellRect(4, 3).Top + 5});
  EXPECT_EQ(H.Pixel(landing), 0u);
  H.Release(CellCenter(g, 4, 0));
  H.RunUntilIdle();
  EXPECT_NE(H.Pixel(landing), 0u);
  EXPECT_EQ(moved, 24);
  EXPECT_EQ(g->Cells(4, 0), "2,0");
  EXPECT_EQ(g->Cells(2, 0), "3,0");
  EXPECT_EQ(g->Cells(3, 5), "4,5");
  // A row dragged by its fixed cell moves with its cells.
  EXPECT_TRUE(g->Sizing(101 + 30, 10));
  EXPECT_FALSE(g->Sizing(120, 10));
  g->SetOptions(g->Options() + TGridOptions{goRowMoving});
  int rowMoved = -1;
  g->OnRowMoved = [&](TObject*, int From, int To) { rowMoved = From * 10 + To; };
  H.Drag(CellCenter(g, 0, 5), CellCenter(g, 0, 3));
  H.RunUntilIdle();
  EXPECT_EQ(rowMoved, 53);
  EXPECT_EQ(g->Cells(1, 3), "1,5");
  EXPECT_EQ(g->Cells(1, 4), "1,3");
  // Without the options the mouse only selects.
  g->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine});
  line = g->ClientToScreen({g->CellRect(1, 0).Right, 10});
  H.Drag(line, {line.X + 30, line.Y});
  H.RunUntilIdle();
  EXPECT_EQ(g->ColWidths(1), 80);
}

TEST_F(GridsTest, RowSelectSelectsWholeRowsAndTabWalksTheColumns) {
  TStringGrid* g = AddGrid({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect, goEditing});
  Show(g);
  Key(VK_DOWN);
  EXPECT_EQ(g->Selection(), (TGridRect{1, 2, 9, 2}));
  Key(VK_F2);
  EXPECT_FALSE(g->EditorMode());
  g->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goTabs});
  g->SetTabStops(2, false);
  g->SetCol(8);
  Key(VK_TAB);
  EXPECT_EQ(g->Col(), 9);
  Key(VK_TAB);
  EXPECT_EQ((TGridCoord{g->Col(), g->Row()}), (TGridCoord{1, 3}));
  Key(VK_TAB);
  EXPECT_EQ(g->Col(), 3);  // column 2 does not stop Tab
  Key(VK_TAB, true);
  EXPECT_EQ(g->Col(), 1);
}

TEST_F(GridsTest, AlwaysShownEditorFollowsTheCurrentCell) {
  TStringGrid* g = AddGrid({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing, goAlwaysShowEditor});
  Show(g);
  ASSERT_TRUE(g->EditorMode());
  TInplaceEdit* e = g->InplaceEditor();
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(e->Text(), "1,1");
  Type("a");
  Key(VK_DOWN);
  EXPECT_EQ(g->Cells(1, 1), "a");
  EXPECT_TRUE(g->EditorMode());
  EXPECT_EQ(e->Text(), "1,2");
  EXPECT_EQ(e->BoundsRect(), g->CellRect(1, 2));
  // Right at the end of the text moves to the next cell.
  Key(VK_END);
  Key(VK_RIGHT);
  EXPECT_EQ(g->Col(), 2);
  // Moving the cell from the program leaves the focus where it is.
  auto* other = new TEdit(Form.get());
  other->SetBounds(0, 250, 100, 21);
  other->SetParent(Form.get());
  other->SetFocus();
  H.RunUntilIdle();
  g->SetRow(6);
  H.RunUntilIdle();
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(e->Text(), "2,6");
}

TEST_F(GridsTest, CountsAndIndexesAreChecked) {
  TStringGrid* g = AddGrid();
  EXPECT_THROW(g->SetFixedCols(10), EInvalidGridOperation);
  EXPECT_THROW(g->SetCol(10), EInvalidGridOperation);
  EXPECT_THROW(g->ColWidths(-1), EInvalidGridOperation);
  EXPECT_THROW(g->SetCells(10, 0, "x"), EInvalidGridOperation);
  EXPECT_THROW(g->MoveColRow(0, 30, true, true), EInvalidGridOperation);
  g->SetCol(5);
  g->SetRow(20);
  // Shrinking keeps the current cell inside.
  g->SetColCount(3);
  g->SetRowCount(4);
  EXPECT_EQ(g->Col(), 2);
  EXPECT_EQ(g->Row(), 3);
  g->SetColCount(1);
  EXPECT_EQ(g->FixedCols(), 0);
}

TEST_F(GridsTest, ColsAndRowsAreLiveStringLists) {
  TStringGrid* g = AddGrid();
  TStrings* row = g->Rows(3);
  EXPECT_EQ(row->Count(), 10);
  EXPECT_EQ(row->Strings(2), "2,3");
  TStringList list;
  list.SetCommaText("a,b,c");
  g->SetRows(3, &list);
  EXPECT_EQ(g->Cells(0, 3), "a");
  EXPECT_EQ(g->Cells(2, 3), "c");
  EXPECT_EQ(g->Cells(3, 3), "");  // the rest of the row is cleared
  g->Cols(1)->SetStrings(0, "标题");
  EXPECT_EQ(g->Cells(1, 0), "标题");
  EXPECT_THROW(g->Cols(1)->Insert(0, "x"), EInvalidGridOperation);
  TObject marker;
  g->SetObjects(4, 4, &marker);
  EXPECT_EQ(g->Cols(4)->Objects(4), &marker);
}

TEST_F(GridsTest, DrawGridPaintsCellsThroughOnDrawCellWithTheirState) {
  auto* g = new TDrawGrid(Form.get());
  g->SetBounds(0, 0, 200, 100);
  g->SetParent(Form.get());
  std::vector<std::pair<TGridCoord, TGridDrawState>> drawn;
  g->OnDrawCell = [&](TObject*, int ACol, int ARow, TRect, TGridDrawState State) {
    drawn.push_back({{ACol, ARow}, State});
  };
  Show(g);
  auto stateOf = [&](int C, int R) {
    for (auto& [cell, state] : drawn)
      if (cell == TGridCoord{C, R}) return state;
    return TGridDrawState{};
  };
  EXPECT_TRUE(stateOf(0, 0).Contains(gdFixed));
  EXPECT_TRUE(stateOf(1, 1).Contains(gdFocused));
  EXPECT_TRUE(stateOf(1, 1).Contains(gdSelected));
  EXPECT_TRUE(stateOf(2, 1).Empty());
  // The focused cell has no highlight of its own without goDrawFocusSelected; fixed cells
  // are in the fixed colour with black lines.
  TPoint o = g->ClientToScreen({0, 0});
  TRect r = g->CellRect(2, 2);
  EXPECT_EQ(H.Pixel({o.X + r.Left + 5, o.Y + r.Top + 5}), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(H.Pixel({o.X + 64, o.Y + 10}), 0x000000u);
  EXPECT_EQ(H.Pixel({o.X + 20, o.Y + 10}), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
