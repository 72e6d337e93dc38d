// Scrolling the table view as a user does it (wheel, scroll bar arrows, keys): the rows and
// columns already laid out move with their drawn pixels and only what comes into view is
// painted; pictures behind the parts, the new-item row's text, master views and grouped
// views with fixed bands are painted anew instead. What moved and what was painted again is
// seen on the screen: a mark put on the drawn grid moves with the pixels or is painted over.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/PixelDC.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridBandedTableView.h"
#include "suite/grid/cxGridTableView.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/grid/GridBitmaps.h"
#include "tests/suite/grid/GridOnForm.h"

namespace {

constexpr std::uint32_t kMark = 0xFF00FF;  // a colour the grid never draws

template <class TView>
class ScrollingFixture : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(20, 20, 480, 380));
  TcxGrid* Grid = nullptr;
  TcxGridLevel* Level = nullptr;
  TView* View = nullptr;

  void TearDown() override { FreeGrid(); }
  // 40 records of four columns 150 pixels wide in a grid 420 × 300: both bars show, and the
  // last row on screen is cut off.
  void MakeGrid(const std::function<void()>& ASetUp = nullptr, const std::function<void()>& ABeforeColumns = nullptr) {
    FreeGrid();
    std::tie(Grid, Level, View) = gridtest::PlaceGrid<TView>(Form.get(), 10, 10, 420, 300);
    if (ABeforeColumns) ABeforeColumns();
    TcxCustomDataController* DC = View->DataController();
    for (const char* Caption : {"线路", "城市", "天数", "备注"}) {
      TcxGridColumn* C = View->CreateColumn();
      C->SetCaption(Caption);
      C->SetWidth(150);
      DC->ChangeValueTypeClass(C->Index(), TcxStringValueType);
    }
    DC->SetRecordCount(40);
    for (int R = 0; R < 40; ++R)
      for (int C = 0; C < 4; ++C) DC->SetValue(R, C, Variant("R" + std::to_string(R) + "C" + std::to_string(C)));
    View->OptionsView()->SetGroupByBox(false);
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetFooter(true);
    View->OptionsData()->Editing = false;
    if (ASetUp) ASetUp();
    Form->Show();
    H.RunUntilIdle();
    // The site takes the focus, so that the wheel and the keys reach it.
    H.Advance(1000);
    // (A cell in full sight: a focused cell cut off at an edge is scrolled into sight.)
    TcxCustomGridRowViewInfo* Row = Rows()->Items(0);
    H.Click(Screen(Mid(Row->IsGroup() ? Row->Bounds : Row->Cells(1)->Bounds)));
    H.RunUntilIdle();
    ASSERT_TRUE(Site()->Focused());
  }
  void FreeGrid() {
    delete View;
    delete Level;
    delete Grid;
    View = nullptr, Level = nullptr, Grid = nullptr;
  }
  TcxGridSite* Site() const { return View->GetSite(); }
  TcxGridTableViewInfo* Info() const { return View->ViewInfo(); }
  TcxGridRowsViewInfo* Rows() const { return Info()->RecordsViewInfo(); }
  TPoint Screen(TPoint ASitePoint) const { return Site()->ClientToScreen(ASitePoint); }
  static TPoint Mid(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  int Top() const { return View->Controller()->TopRecordIndex(); }
  int LeftPos() const { return View->Controller()->LeftPos(); }

  // Puts a 4 × 4 mark on the drawn grid at a site point, as if the grid had drawn it.
  void Mark(TPoint ASitePoint) {
    H.RunUntilIdle();
    TPoint P = Screen(ASitePoint);
    for (int Y = 0; Y < 4; ++Y)
      for (int X = 0; X < 4; ++X) ScreenSurface()->ScanLine(P.Y + Y)[P.X + X] = kMark;
  }
  // Whether the mark stands there: every one of its pixels.
  bool Marked(TPoint ASitePoint) {
    for (int Y = 0; Y < 4; ++Y)
      for (int X = 0; X < 4; ++X)
        if ((H.Pixel(Screen({ASitePoint.X + X, ASitePoint.Y + Y})) & 0xFFFFFF) != kMark) return false;
    return true;
  }
  // The site as drawn on the screen: the colour of each pixel (the pixel's top byte is no
  // part of it, and copies of the screen's pixels need not keep it).
  std::vector<std::uint32_t> Shot() {
    H.RunUntilIdle();
    TRect R = Site()->ClientRect();
    TPoint O = Screen({0, 0});
    std::vector<std::uint32_t> Out;
    for (int Y = 0; Y < R.Height(); ++Y) {
      const std::uint32_t* Line = ScreenSurface()->ScanLine(O.Y + Y) + O.X;
      for (int X = 0; X < R.Width(); ++X) Out.push_back(Line[X] & 0xFFFFFF);
    }
    return Out;
  }
  // The site painted from scratch.
  std::vector<std::uint32_t> Repainted() {
    Site()->Invalidate();
    return Shot();
  }
  // What the scroll left on the screen is what painting the site anew draws.
  void ExpectDrawnAsNew() {
    std::vector<std::uint32_t> Drawn = Shot(), New = Repainted();
    ASSERT_EQ(Drawn.size(), New.size());
    // Where they differ, as a box in site coordinates.
    const int W = Site()->ClientRect().Width();
    int N = 0;
    TRect Box = Rect(100000, 100000, -1, -1);
    for (size_t I = 0; I < Drawn.size(); ++I)
      if (Drawn[I] != New[I]) {
        ++N;
        int X = int(I) % W, Y = int(I) / W;
        Box = Rect(std::min<int>(Box.Left, X), std::min<int>(Box.Top, Y), std::max<int>(Box.Right, X + 1),
                   std::max<int>(Box.Bottom, Y + 1));
      }
    EXPECT_EQ(N, 0) << "differing pixels in " << Box.Left << "," << Box.Top << " - " << Box.Right << "," << Box.Bottom;
  }
  // The row index of the record under a site point; -1 where no record is.
  int RecordAt(TPoint P) {
    auto* HitTest = dynamic_cast<TcxGridRecordHitTest*>(Info()->GetHitTest(P));
    return HitTest && HitTest->GridRecord() ? HitTest->GridRecord()->Index() : -1;
  }
  // Every row shown stands one below the other from the top record, as a new layout would
  // place it, and the point in its middle hits it; the last one is cut off.
  void ExpectRowsFromTop() {
    int Y = Rows()->GetRowsAreaBounds().Top;
    ASSERT_GT(Rows()->Count(), 2);
    for (int I = 0; I < Rows()->Count(); ++I) {
      TcxCustomGridRowViewInfo* Row = Rows()->Items(I);
      EXPECT_EQ(Row->GridRecord()->Index(), Top() + I) << I;
      EXPECT_EQ(Row->Bounds.Top, Y) << I;
      EXPECT_EQ(Row->IndicatorItem->Bounds.Top, Y) << I;
      EXPECT_EQ(Row->Cells(1)->Bounds.Top, Y) << I;
      EXPECT_EQ(RecordAt(Mid(Row->Cells(1)->Bounds)), Top() + I) << I;
      Y = Row->Bounds.Bottom;
    }
    EXPECT_GT(Y, Rows()->Bounds.Bottom);
    EXPECT_EQ(RecordAt({Mid(Rows()->Bounds).X, Rows()->Bounds.Bottom - 1}), Top() + Rows()->Count() - 1);
    EXPECT_EQ(Rows()->VisibleCount(), Rows()->Count() - 1);
    EXPECT_EQ(Info()->IndicatorViewInfo()->Count(), Rows()->Count() + 2);  // the header and footer cells too
    ExpectSameAsNewLayout();
  }
  // The columns stand side by side from the client's left less the scroll position, and
  // the data cells and footer cells under them.
  void ExpectColumnsFromLeftPos() {
    int X = Info()->ClientBounds().Left + Info()->GroupIndent() - LeftPos();
    for (int C = 0; C < 4; ++C) {
      // The first header cell reaches left over the indents as well.
      TcxGridColumnHeaderViewInfo* Header = Info()->HeaderViewInfo()->Items(C);
      EXPECT_EQ(Header->Bounds.Left, X - (C == 0 ? Info()->GroupIndent() : 0)) << C;
      EXPECT_EQ(Header->Bounds.Right, X + 150) << C;
      EXPECT_EQ(Rows()->Items(0)->Cells(C)->Bounds.Left, X) << C;
      X += 150;
    }
    ExpectSameAsNewLayout();
  }
  // Every piece moved stands where a new layout puts it.
  static std::array<int, 4> Sides(const TRect& R) { return {R.Left, R.Top, R.Right, R.Bottom}; }
  std::vector<std::array<int, 4>> Layout() {
    std::vector<std::array<int, 4>> Out{Sides(Rows()->Bounds)};
    auto Add = [&Out](TcxCustomGridCellViewInfo* ACell) { Out.push_back(Sides(ACell->Bounds)); };
    for (int I = 0; I < Info()->HeaderViewInfo()->Count(); ++I) Add(Info()->HeaderViewInfo()->Items(I));
    // Footer cells are laid out only under header cells in the client area.
    for (int I = 0; I < Info()->FooterViewInfo()->Count(); ++I) {
      TcxGridFooterCellViewInfo* Cell = Info()->FooterViewInfo()->Items(I);
      Out.push_back(Cell->Calculated ? Sides(Cell->Bounds) : std::array<int, 4>{-1, -1, -1, -1});
    }
    // The indicator lists the cells of rows that came in last.
    std::vector<std::array<int, 4>> Indicator;
    for (int I = 0; I < Info()->IndicatorViewInfo()->Count(); ++I)
      Indicator.push_back(Sides(Info()->IndicatorViewInfo()->Items(I)->Bounds));
    std::sort(Indicator.begin(), Indicator.end(), [](const auto& A, const auto& B) { return A[1] < B[1]; });
    Out.insert(Out.end(), Indicator.begin(), Indicator.end());
    auto AddRow = [&](TcxCustomGridRowViewInfo* ARow) {
      Add(ARow);
      for (int C = 0; C < ARow->CellCount(); ++C) Add(ARow->Cells(C));
    };
    if (Rows()->NewItemRow()) AddRow(Rows()->NewItemRow());
    for (int I = 0; I < Rows()->Count(); ++I) AddRow(Rows()->Items(I));
    return Out;
  }
  void ExpectSameAsNewLayout() {
    std::vector<std::array<int, 4>> Moved = Layout();
    View->LayoutChanged();
    H.RunUntilIdle();
    EXPECT_EQ(Moved, Layout());
  }
  void Wheel(int ADelta) {
    H.Wheel(ADelta);
    H.RunUntilIdle();
  }
  // A click on a scroll bar's arrow: 1 the right or lower one, -1 the left or upper one.
  void ClickArrow(TcxControlScrollBar* ABar, int ADirection) {
    bool Horz = ABar->Width() > ABar->Height();
    int Along = ADirection > 0 ? (Horz ? ABar->Width() : ABar->Height()) - 3 : 3;
    TPoint P = Horz ? TPoint{Along, ABar->Height() / 2} : TPoint{ABar->Width() / 2, Along};
    H.Advance(1000);
    H.Click(ABar->ClientToScreen(P));
    H.RunUntilIdle();
  }
  // The bar's right arrow clicked until the position stops moving.
  void ClickRightArrowToTheEnd(TcxControlScrollBar* ABar) {
    for (int Clicks = 0; Clicks < 100; ++Clicks) {
      const int Before = LeftPos();
      ClickArrow(ABar, 1);
      if (LeftPos() == Before) break;
    }
  }
  void SavePng(const char* AName) {
    if (const char* Dir = std::getenv("GRID_PNG_DIR")) H.SaveScreen(String(Dir) + "/" + AName + ".png");
  }
};

using ScrollingTest = ScrollingFixture<TcxGridTableView>;

TEST_F(ScrollingTest, TheRecordsViewInfoMapsListPositionsToRowIndexesFromTheTopRecord) {
  MakeGrid();
  View->Controller()->SetTopRecordIndex(5);
  H.RunUntilIdle();
  ASSERT_EQ(Top(), 5);
  TcxGridRowsViewInfo* R = Rows();
  const int Count = R->Count();
  ASSERT_GT(Count, 2);
  EXPECT_EQ(R->GetRecordIndex(0), 5);
  EXPECT_EQ(R->GetRecordIndex(2), 7);
  EXPECT_EQ(R->GetItemIndex(5), 0);
  EXPECT_EQ(R->GetItemIndex(4), -1);
  EXPECT_EQ(R->GetItemIndex(5 + Count - 1), Count - 1);
  EXPECT_EQ(R->GetItemIndex(5 + Count), -1);
  EXPECT_EQ(R->MaxCount(), View->ViewData()->RecordCount() - 5);
  EXPECT_EQ(R->GetRealItem(View->ViewData()->Records(6)), R->Items(1));
  EXPECT_EQ(R->GetRealItem(View->ViewData()->Records(0)), nullptr);
  EXPECT_EQ(R->GetRealItem(nullptr), nullptr);
  // Scrolling by whole records keeps what stays on screen: by fewer records than are laid
  // out, either way; by as many or more, a new layout.
  EXPECT_TRUE(R->CanOffset(Count - 1));
  EXPECT_TRUE(R->CanOffset(-(Count - 1)));
  EXPECT_FALSE(R->CanOffset(Count));
  EXPECT_FALSE(R->CanOffset(-Count));
  // Every row on screen is a record view info of the rows, and paints as one.
  for (int I = 0; I < Count; ++I) EXPECT_EQ(R->GetItem(I), R->Items(I));
  EXPECT_NE(dynamic_cast<TcxGridRowsPainter*>(R->CreatePainter(Info()->Canvas()).get()), nullptr);
}

TEST_F(ScrollingTest, RowsScrolledByWheelBarOrKeysMoveWithTheirPixels) {
  MakeGrid();
  struct Case {
    const char* Name;
    int StartTop;
    std::function<void()> Act;
    int Distance;  // rows
    bool FocusMoves = false;  // the focus moving paints the view again anyway
  } Cases[] = {
      {"wheel down", 0, [this] { Wheel(-120); }, 3},
      {"wheel up", 10, [this] { Wheel(120); }, -3},
      {"lower arrow", 5, [this] { ClickArrow(Site()->VScrollBar(), 1); }, 1},
      {"upper arrow", 5, [this] { ClickArrow(Site()->VScrollBar(), -1); }, -1},
      {"Down on the last whole row",
       4,
       [this] {
         View->Controller()->SetFocusedRecordIndex(Top() + Rows()->VisibleCount() - 1);
         H.RunUntilIdle();
         H.Key(VK_DOWN);
         H.RunUntilIdle();
       },
       1, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Drawn as a new layout would draw it.
    View->Controller()->SetTopRecordIndex(C.StartTop);
    Repainted();
    C.Act();
    EXPECT_EQ(Top(), C.StartTop + C.Distance);
    EXPECT_EQ(Site()->VScrollBar()->Position(), Top());
    ExpectDrawnAsNew();
    ExpectRowsFromTop();
    if (C.FocusMoves) continue;
    // A mark on a row that stays on screen moves with it: its pixels were not painted
    // again. (Scrolling up, the row that was first is painted again with the new ones.)
    View->Controller()->SetTopRecordIndex(C.StartTop);
    Repainted();
    const int From = C.Distance > 0 ? C.Distance : 1;
    TRect Cell = Rows()->Items(From)->Cells(1)->Bounds;
    const TPoint P{Cell.Left + 20, Cell.Top + 3};
    Mark(P);
    C.Act();
    const int Pixels = Rows()->Items(From - C.Distance)->Bounds.Top - Cell.Top;
    EXPECT_EQ(Pixels, -C.Distance * Rows()->DataRowHeight());
    EXPECT_TRUE(Marked({P.X, P.Y + Pixels}));
    EXPECT_FALSE(Marked(P));
  }
  // Half scrolled both ways: the columns moved by their pixels too.
  Repainted();
  View->Controller()->SetTopRecordIndex(7);
  View->Controller()->SetLeftPos(75);
  ExpectDrawnAsNew();
  SavePng("grid-scrolled-by-pixels");
  ExpectRowsFromTop();
  ExpectColumnsFromLeftPos();
}

// A page of the vertical bar keeps one row in sight: down, the last whole row becomes the
// top one; up, the top row becomes the last whole one; at the top nothing moves.
TEST_F(ScrollingTest, APageOfTheBarKeepsOneRowOfThePageBefore) {
  MakeGrid();
  const int Visible = View->Controller()->VisibleRecordCount();
  ASSERT_GT(Visible, 2);
  auto Page = [this](TScrollCode ACode) {
    int Pos = Site()->VScrollBar()->Position();
    View->Controller()->Scroll(sbVertical, ACode, Pos);
    H.RunUntilIdle();
  };
  View->Controller()->SetTopRecordIndex(0);
  H.RunUntilIdle();
  Page(scPageUp);
  EXPECT_EQ(Top(), 0);
  Page(scPageDown);
  EXPECT_EQ(Top(), Visible - 1);
  Page(scPageDown);
  EXPECT_EQ(Top(), 2 * (Visible - 1));
  Page(scPageUp);
  EXPECT_EQ(Top(), Visible - 1);
  Page(scPageUp);
  EXPECT_EQ(Top(), 0);
}

TEST_F(ScrollingTest, AJumpFartherThanTheRowsOnScreenLaysThemOutAnew) {
  MakeGrid();
  // The vertical thumb dragged from the top to the bottom of the bar: more rows away than
  // the screen shows, the focus staying where it is.
  TcxControlScrollBar* Bar = Site()->VScrollBar();
  const int Arrow = Bar->Width();
  TRect Cell = Rows()->Items(2)->Cells(1)->Bounds;
  const TPoint P{Cell.Left + 20, Cell.Top + 3};
  Mark(P);
  H.Advance(1000);
  H.Drag(Bar->ClientToScreen({Bar->Width() / 2, Arrow + 4}), Bar->ClientToScreen({Bar->Width() / 2, Bar->Height() - 2}), 1);
  H.RunUntilIdle();
  EXPECT_EQ(Top(), View->Controller()->GetMaxTopRecordIndex());
  EXPECT_GT(Top(), Rows()->Count());
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 0);
  // Every row was painted again: the mark is nowhere.
  for (int I = -2; I < Rows()->Count(); ++I) EXPECT_FALSE(Marked({P.X, P.Y + I * Rows()->DataRowHeight()})) << I;
  ExpectDrawnAsNew();
  EXPECT_EQ(Rows()->Items(Rows()->Count() - 1)->GridRecord()->Index(), 39);
  EXPECT_EQ(RecordAt(Mid(Rows()->Items(0)->Cells(1)->Bounds)), Top());
}

// Records taken away while the rows are scrolled to the end: the top record moves up with the
// end. The rows laid out before show record objects that are gone, so they are not moved by
// their pixels (the rows under the still mouse would be looked up among them) but laid out
// anew, before the program hears of the new top record: what it finds on screen then are the
// records the data has there.
TEST_F(ScrollingTest, RowsOfRecordsMadeAnewAreLaidOutAnewRatherThanMoved) {
  MakeGrid();
  View->Controller()->SetTopRecordIndex(View->Controller()->GetMaxTopRecordIndex());
  H.RunUntilIdle();
  const int Bottom = Top();
  ASSERT_GT(Rows()->Count(), 3);
  View->Controller()->SetFocusedRecordIndex(Bottom + 1);  // a record that stays
  H.RunUntilIdle();
  ASSERT_EQ(Top(), Bottom);
  int Notices = 0;
  View->OnTopRecordIndexChanged = [&](TObject*) {
    ++Notices;
    for (int I = 0; I < Rows()->Count(); ++I) {
      SCOPED_TRACE(I);
      TcxCustomGridRecord* Record = View->ViewData()->Records(Top() + I);
      EXPECT_TRUE(Info()->IsRecordOnScreen(Record));
      EXPECT_EQ(Rows()->Items(I)->GridRecord(), Record);
    }
  };
  View->DataController()->SetRecordCount(View->ViewData()->RecordCount() - 3);
  H.RunUntilIdle();
  View->OnTopRecordIndexChanged = nullptr;
  EXPECT_EQ(Top(), Bottom - 3);
  EXPECT_EQ(Notices, 1);
  ExpectDrawnAsNew();
  for (int I = 0; I < Rows()->Count(); ++I) EXPECT_EQ(Rows()->Items(I)->GridRecord()->Index(), Top() + I) << I;
  EXPECT_EQ(Rows()->Items(Rows()->Count() - 1)->GridRecord()->Index(), View->ViewData()->RecordCount() - 1);
  ExpectSameAsNewLayout();
}

// Columns scrolled sideways in a locked grid (a program widening a column and scrolling to it
// in one update) move nothing while the lock holds, neither the layout nor its pixels: the
// layout waits for the lock to end, and then the columns stand where a new layout puts them
// for the new position.
TEST_F(ScrollingTest, ColumnsScrolledInALockedGridMoveOnlyOnceItIsUnlocked) {
  MakeGrid();
  Repainted();
  const TRect Header = Info()->HeaderViewInfo()->Items(1)->Bounds;
  const TRect Cell = Rows()->Items(0)->Cells(1)->Bounds;
  const TPoint P{Cell.Left + 20, Cell.Top + 3};
  Mark(P);
  Grid->BeginUpdate();
  View->Columns(0)->SetWidth(250);
  View->Controller()->SetLeftPos(60);
  H.RunUntilIdle();
  EXPECT_EQ(LeftPos(), 60);
  EXPECT_TRUE(Marked(P));
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(1)->Bounds, Header);
  EXPECT_EQ(Rows()->Items(0)->Cells(1)->Bounds, Cell);
  Grid->EndUpdate();
  H.RunUntilIdle();
  EXPECT_EQ(LeftPos(), 60);
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(1)->Bounds.Left, Info()->ClientBounds().Left + 250 - 60);
  EXPECT_FALSE(Marked(P));
  ExpectDrawnAsNew();
  ExpectSameAsNewLayout();
}

// The columns follow the horizontal thumb as it moves; letting it go changes nothing more.
TEST_F(ScrollingTest, TheColumnsFollowTheThumbAsItMoves) {
  MakeGrid();
  TcxGridTableController* C = View->Controller();
  int Pos = 30;
  C->Scroll(sbHorizontal, scTrack, Pos);
  H.RunUntilIdle();
  EXPECT_EQ(LeftPos(), 30);
  Pos = 60;
  C->Scroll(sbHorizontal, scPosition, Pos);
  H.RunUntilIdle();
  EXPECT_EQ(LeftPos(), 30);
  EXPECT_EQ(Pos, 30);  // the bar goes back to where the columns are
}

TEST_F(ScrollingTest, ColumnsScrolledByTheBarMoveTenPixelsWithTheirPixels) {
  int Changes = 0;
  MakeGrid([&] { View->OnLeftPosChanged = [&](TObject*) { ++Changes; }; });
  TcxControlScrollBar* Bar = Site()->HScrollBar();
  ASSERT_TRUE(Bar->Visible());
  ClickArrow(Bar, 1);
  EXPECT_EQ(LeftPos(), 10);
  EXPECT_EQ(Bar->Position(), 10);
  EXPECT_EQ(Changes, 1);
  ExpectDrawnAsNew();
  ClickArrow(Bar, -1);
  EXPECT_EQ(LeftPos(), 0);
  EXPECT_EQ(Changes, 2);
  ExpectDrawnAsNew();
  // Marks on a header, a footer and a data cell move with the columns.
  TRect Header = Info()->HeaderViewInfo()->Items(1)->Bounds;
  TRect Footer = Info()->FooterViewInfo()->Items(1)->Bounds;
  TRect Cell = Rows()->Items(3)->Cells(1)->Bounds;
  for (TPoint P : {Mid(Header), Mid(Footer), Mid(Cell)}) Mark(P);
  ClickArrow(Bar, 1);
  EXPECT_EQ(Changes, 3);
  for (TPoint P : {Mid(Header), Mid(Footer), Mid(Cell)}) {
    EXPECT_TRUE(Marked({P.X - 10, P.Y})) << P.Y;
    EXPECT_FALSE(Marked(P)) << P.Y;
  }
  // What a column at the left edge shows of itself is hit there.
  auto* HitTest = dynamic_cast<TcxGridRecordCellHitTest*>(Info()->GetHitTest(Info()->ClientBounds().Left + 1, Mid(Cell).Y));
  ASSERT_NE(HitTest, nullptr);
  EXPECT_EQ(HitTest->Item, View->Columns(0));
  ExpectColumnsFromLeftPos();
  ExpectRowsFromTop();
}

// A focused cell is brought into sight sideways by its column's header: one cut off at the
// right until its right edge meets the view's, one cut off at the left, or wider than the
// view, until its left edge meets the view's; a cell in full sight stays where it is. That
// holds for the cell clicked, for the cell the keys focus and for the focused cell clicked
// again after the columns were scrolled.
TEST_F(ScrollingTest, AFocusedCellIsScrolledIntoSightByItsHeader) {
  // The notes column is wider than the view.
  MakeGrid([this] { View->Columns(3)->SetWidth(500); });
  const TRect Client = Info()->ClientBounds();
  auto HeaderOf = [this](int AColumn) { return Info()->HeaderViewInfo()->FindItem(View->Columns(AColumn))->Bounds; };
  ASSERT_GT(HeaderOf(3).Width(), Client.Width());
  // Where each header lies with the columns at 0.
  const TRect At0[] = {HeaderOf(0), HeaderOf(1), HeaderOf(2), HeaderOf(3)};
  ASSERT_LT(At0[1].Right, Client.Right);
  ASSERT_GT(At0[2].Right, Client.Right);
  auto ClickCell = [&](int AColumn) {
    // The middle of what the view shows of the cell.
    TRect Cell = Rows()->Items(2)->FindCell(View->Columns(AColumn))->Bounds;
    Cell.Left = std::max(Cell.Left, Client.Left);
    Cell.Right = std::min(Cell.Right, Client.Right);
    ASSERT_LT(Cell.Left, Cell.Right);
    H.Advance(1000);
    H.Click(Screen(Mid(Cell)));
    H.RunUntilIdle();
  };
  struct Case {
    const char* Name;
    int StartLeftPos;
    std::function<void()> Act;
    int Focused;
    int LeftPos;
  } Cases[] = {
      {"a cell in full sight clicked", 0, [&] { ClickCell(0); }, 0, 0},
      {"a cell cut off at the right clicked", 0, [&] { ClickCell(2); }, 2, At0[2].Right - Client.Right},
      {"a cell cut off at the left clicked", At0[1].Left - Client.Left + 40, [&] { ClickCell(1); }, 1,
       At0[1].Left - Client.Left},
      {"a cell wider than the view clicked where its left edge shows", At0[3].Left - Client.Left - 100,
       [&] { ClickCell(3); }, 3, At0[3].Left - Client.Left},
      {"a cell wider than the view clicked with its left edge at the view's", At0[3].Left - Client.Left,
       [&] { ClickCell(3); }, 3, At0[3].Left - Client.Left},
      {"the focused wide cell clicked again after scrolling within it", At0[3].Left - Client.Left,
       [&] {
         ClickCell(3);
         ClickArrow(Site()->HScrollBar(), 1);
         ASSERT_EQ(LeftPos(), At0[3].Left - Client.Left + 10);
         ClickCell(3);
       },
       3, At0[3].Left - Client.Left},
      {"Right onto a cell cut off at the right", 0,
       [&] {
         ClickCell(1);
         H.Key(VK_RIGHT);
         H.RunUntilIdle();
       },
       2, At0[2].Right - Client.Right},
      {"Home onto the first cell, scrolled off at the left", At0[2].Left - Client.Left,
       [&] {
         ClickCell(2);
         H.Key(VK_HOME);
         H.RunUntilIdle();
       },
       0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Another column than the one the case ends on is focused first.
    View->Controller()->SetFocusedItem(View->Columns(C.Focused == 0 ? 1 : 0));
    View->Controller()->SetLeftPos(C.StartLeftPos);
    H.RunUntilIdle();
    ASSERT_EQ(LeftPos(), C.StartLeftPos);
    C.Act();
    EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(C.Focused));
    EXPECT_EQ(LeftPos(), C.LeftPos);
    EXPECT_EQ(Site()->HScrollBar()->Position(), C.LeftPos);
  }
}

TEST_F(ScrollingTest, AnOpenEditorFollowsItsCellWhenTheRowsMove) {
  // The clicks only focus; F2 opens the editor.
  MakeGrid([this] {
    View->OptionsData()->Editing = true;
    View->OptionsBehavior()->ImmediateEditor = false;
  });
  H.Advance(1000);
  H.Click(Screen(Mid(Rows()->Items(5)->Cells(1)->Bounds)));
  H.RunUntilIdle();
  H.Key(VK_F2);
  H.RunUntilIdle();
  TcxCustomEdit* Edit = View->Controller()->EditingController()->Edit();
  ASSERT_TRUE(View->Controller()->EditingController()->IsEditing());
  const TRect Before = Edit->BoundsRect();
  const int CellOffset = Before.Top - Rows()->Items(5)->Cells(1)->Bounds.Top;
  Wheel(-120);
  ASSERT_EQ(Top(), 3);
  ASSERT_TRUE(View->Controller()->EditingController()->IsEditing());
  EXPECT_EQ(Edit->BoundsRect().Top, Rows()->Items(2)->Cells(1)->Bounds.Top + CellOffset);
  EXPECT_EQ(Edit->BoundsRect().Top, Before.Top - 3 * Rows()->DataRowHeight());
  EXPECT_EQ(Edit->BoundsRect(), View->Columns(1)->GetFocusedCellEditBounds());
}

// An editor whose row leaves the screen does not stay over the row that takes its place: it
// goes out of sight, still editing its own record with the text typed, and comes back over
// its cell when the row does.
TEST_F(ScrollingTest, AnOpenEditorWhoseRowScrollsAwayLeavesTheScreenAndComesBackWithItsText) {
  MakeGrid([this] {
    View->OptionsData()->Editing = true;
    View->OptionsBehavior()->ImmediateEditor = false;
  });
  struct Case {
    const char* Name;
    std::function<void()> Away, Back;
  };
  const std::vector<Case> Cases = {
      {"wheel", [this] { Wheel(-120), Wheel(-120); }, [this] { Wheel(120), Wheel(120); }},
      {"top record index",
       [this] {
         View->Controller()->SetTopRecordIndex(20);
         H.RunUntilIdle();
       },
       [this] {
         View->Controller()->SetTopRecordIndex(0);
         H.RunUntilIdle();
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->Controller()->SetTopRecordIndex(0);
    H.RunUntilIdle();
    H.Advance(1000);
    H.Click(Screen(Mid(Rows()->Items(5)->Cells(1)->Bounds)));
    H.RunUntilIdle();
    H.Key(VK_F2);
    H.RunUntilIdle();
    TcxGridEditingController* EC = View->Controller()->EditingController();
    ASSERT_TRUE(EC->IsEditing());
    H.Type("改");
    H.RunUntilIdle();
    TcxCustomEdit* Edit = EC->Edit();
    const String Typed = static_cast<TcxCustomTextEdit*>(Edit)->Text();
    ASSERT_NE(Typed, "R5C1");
    const TRect Shown = Edit->BoundsRect();

    C.Away();
    ASSERT_GT(Top(), 5);
    ASSERT_TRUE(EC->IsEditing());
    ASSERT_EQ(EC->Edit(), Edit);
    TRect Common;
    EXPECT_FALSE(IntersectRect(Common, Edit->BoundsRect(), Site()->ClientRect()))
        << "editor at " << Edit->BoundsRect().Left << "," << Edit->BoundsRect().Top;
    EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 5);
    EXPECT_EQ(static_cast<TcxCustomTextEdit*>(Edit)->Text(), Typed);

    C.Back();
    ASSERT_EQ(Top(), 0);
    ASSERT_TRUE(EC->IsEditing());
    EXPECT_EQ(Edit->BoundsRect(), Shown);
    EXPECT_EQ(Edit->BoundsRect(), View->Columns(1)->GetFocusedCellEditBounds());
    EXPECT_EQ(static_cast<TcxCustomTextEdit*>(Edit)->Text(), Typed);
    EC->HideEdit(false);
  }
}

// With one row on screen the rows' pixels move within the whole area: the rectangle that
// moves is the area less the distance, and what is painted the strip the distance uncovers.
TEST_F(ScrollingTest, WithASingleRowTheWholeRowsAreaLessTheDistanceMoves) {
  MakeGrid();
  const int RowHeight = Rows()->DataRowHeight();
  // The rows area is made just one row high.
  Grid->SetHeight(Grid->Height() - (Rows()->Bounds.Height() - RowHeight));
  H.RunUntilIdle();
  ASSERT_EQ(Rows()->Count(), 1);
  ASSERT_EQ(Rows()->VisibleCount(), 1);
  const TRect Area = Info()->GetScrollableAreaBoundsVert();
  EXPECT_EQ(Area, Rect(0, Rows()->Bounds.Top, Info()->ClientBounds().Right, Rows()->Bounds.Bottom));
  const int L = Area.Left, T = Area.Top, R = Area.Right, B = Area.Bottom, Row = RowHeight;
  struct Case {
    int Distance;
    TRect Moved, Exposed;
  } Cases[] = {
      {-Row, Rect(L, T + Row, R, B), Rect(L, B - Row, R, B)},
      {-5, Rect(L, T + 5, R, B), Rect(L, B - 5, R, B)},
      {5, Rect(L, T, R, B - 5), Rect(L, T, R, T + 5)},
      {Row, Rect(L, T, R, B - Row), Rect(L, T, R, T + Row)},
  };
  for (const Case& C : Cases) {
    TRect Exposed, Moved;
    Info()->GetVertScrollRects(C.Distance, Exposed, Moved);
    EXPECT_EQ(Moved, C.Moved) << C.Distance;
    EXPECT_EQ(Exposed, C.Exposed) << C.Distance;
  }
}

// A grid shrunk until no pixel is left for the rows still lays out the top row and counts
// it as the one row on the page: paging and the scroll bar go on working a row at a time.
TEST_F(ScrollingTest, ARowsAreaWithNoRoomLeftStillShowsTheTopRow) {
  MakeGrid();
  for (int Less : {0, 3}) {
    Grid->SetHeight(Grid->Height() - Rows()->Bounds.Height() - Less);
    H.RunUntilIdle();
    ASSERT_LE(Rows()->Bounds.Height(), 0) << Less;
    ASSERT_EQ(Rows()->Count(), 1) << Less;
    EXPECT_EQ(Rows()->VisibleCount(), 1) << Less;
    EXPECT_EQ(Rows()->Items(0)->GridRecord()->Index(), Top()) << Less;
  }
}

TEST_F(ScrollingTest, ColumnsScrolledWhileAHeaderIsDraggedShowTheDragMarksOnlyWhereTheyBelong) {
  MakeGrid();
  TcxGridColumnHeaderViewInfo* Header = Info()->HeaderViewInfo()->Items(1);
  TRect Client = Info()->ClientBounds();
  const TPoint From = Mid(Header->Bounds), NearRight{Client.Right - 5, Client.Top + 40};
  H.Advance(1000);
  H.Press(Screen(From));
  for (int I = 1; I <= 4; ++I)
    H.MoveTo(Screen({From.X + (NearRight.X - From.X) * I / 4, From.Y + (NearRight.Y - From.Y) * I / 4}));
  H.RunUntilIdle();
  ASSERT_EQ(Site()->DragAndDropState(), idsDragging);
  ASSERT_EQ(View->Controller()->DragScrollDirection(), 2);
  for (int Step = 1; Step <= 3; ++Step) {
    H.Advance(35);
    H.RunUntilIdle();
    EXPECT_EQ(LeftPos(), 10 * Step);
    // The dragged header's image and the arrows stand where a new paint puts them.
    ExpectDrawnAsNew();
  }
  H.Key(VK_ESCAPE);
  H.Release(Screen(NearRight));
  H.RunUntilIdle();
}

// Scrolled to the end both ways, a grid made larger shows no empty room after the last row
// or the last column: the scroll positions come back within their new limits.
// The columns scroll as far as the header is wide, the first cell's reach over the group
// indents included: at the bar's far right the last column ends at the view's right edge.
TEST_F(ScrollingTest, AtTheBarsFarRightTheLastColumnEndsAtTheRightWithOrWithoutGrouping) {
  const struct {
    const char* Name;
    std::vector<int> Grouped;  // columns, in grouping order
  } Cases[] = {{"flat", {}}, {"one level", {1}}, {"two levels", {1, 2}}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    MakeGrid([&] {
      for (size_t I = 0; I < Case.Grouped.size(); ++I) View->Columns(Case.Grouped[I])->SetGroupIndex(int(I));
    });
    const int Indent = Info()->GroupIndent();
    EXPECT_EQ(Indent, int(Case.Grouped.size()) * Info()->LevelIndent());
    TcxControlScrollBar* Bar = Site()->HScrollBar();
    ASSERT_TRUE(Bar->Visible());
    ClickRightArrowToTheEnd(Bar);
    const int Client = Info()->ClientBounds().Width();
    EXPECT_EQ(LeftPos(), 4 * 150 + Indent - Client);
    EXPECT_EQ(Bar->Position(), LeftPos());
    TcxGridHeaderViewInfo* Header = Info()->HeaderViewInfo();
    EXPECT_EQ(Header->Items(Header->Count() - 1)->Bounds.Right, Info()->ClientBounds().Right);
    TcxGridFooterViewInfo* Footer = Info()->FooterViewInfo();
    EXPECT_EQ(Footer->Bounds.Right, Info()->ClientBounds().Right);
    SavePng(Case.Grouped.empty() ? "hscroll-end-flat" : Case.Grouped.size() == 1 ? "hscroll-end-one" : "hscroll-end-two");
    ExpectSameAsNewLayout();
  }
}

TEST_F(ScrollingTest, AGridMadeLargerAtTheEndOfItsRowsAndColumnsKeepsThemAtTheEnd) {
  MakeGrid();
  View->Controller()->SetTopRecordIndex(1000);
  View->Controller()->SetLeftPos(1000);
  H.RunUntilIdle();
  const int OldTop = Top(), OldLeftPos = LeftPos();
  ASSERT_GT(OldTop, 0);
  ASSERT_GT(OldLeftPos, 0);
  Grid->SetBounds(Grid->Left(), Grid->Top(), Grid->Width() + 40, Grid->Height() + 3 * Rows()->DataRowHeight());
  H.RunUntilIdle();
  EXPECT_EQ(Top(), View->Controller()->GetMaxTopRecordIndex());
  EXPECT_LT(Top(), OldTop);
  EXPECT_EQ(LeftPos(), OldLeftPos - 40);
  // The last row is whole and leaves less than a row free below it; the last column ends
  // at the right.
  TcxCustomGridRowViewInfo* Last = Rows()->Items(Rows()->Count() - 1);
  EXPECT_EQ(Last->GridRecord()->Index(), 39);
  EXPECT_LE(Last->Bounds.Bottom, Rows()->Bounds.Bottom);
  EXPECT_LT(Rows()->Bounds.Bottom - Last->Bounds.Bottom, Rows()->DataRowHeight());
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(3)->Bounds.Right, Info()->ClientBounds().Right);
  EXPECT_EQ(Site()->VScrollBar()->Position(), Top());
  EXPECT_EQ(Site()->HScrollBar()->Position(), LeftPos());
  ExpectDrawnAsNew();
}

// A button lit up under the still mouse is a picture of the cell that was there: when the
// rows or columns move their pixels, the button carried away goes cold and the one brought
// under the mouse lights up, as a fresh paint shows them.
TEST_F(ScrollingTest, TheButtonUnderAStillMouseIsTheOneLitAfterTheRowsOrColumnsMove) {
  MakeGrid([this] {
    Grid->LookAndFeel()->SetKind(lfUltraFlat);
    View->Columns(1)->SetPropertiesClassName("TcxComboBoxProperties");
    View->OptionsView()->SetShowEditButtons(gsebAlways);
    View->OptionsSelection()->SetCellSelect(false);  // Left and Right scroll the columns
  });
  auto Button = [this](int ARow) {
    TcxGridDataCellViewInfo* Cell = Rows()->Items(ARow)->Cells(1);
    return Cell->EditViewInfo()->ButtonCount() > 0 ? Cell->EditViewInfo()->Button(0) : nullptr;
  };
  struct Case {
    const char* Name;
    int StartLeftPos;
    std::function<void()> Act;
    int Rows, Pixels;  // how far the rows and the columns moved
    int MouseX;        // the mouse from the button's left edge
    bool LitBefore, LitAfter;  // the button of the row under the mouse
  } Cases[] = {
      {"wheel down", 0, [this] { Wheel(-120); }, 3, 0, 4, true, true},
      {"wheel up", 0, [this] { Wheel(120); }, -3, 0, 4, true, true},
      // The columns move the button under the mouse, or away from it.
      {"Right", 0, [this] { H.Key(VK_RIGHT); }, 0, 10, -4, false, true},
      {"Left", 30, [this] { H.Key(VK_LEFT); }, 0, -10, 4, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->Controller()->SetTopRecordIndex(10);
    View->Controller()->SetLeftPos(C.StartLeftPos);
    H.RunUntilIdle();
    ASSERT_NE(Button(4), nullptr);
    const TRect B = Button(4)->Bounds;
    const TPoint P{B.Left + C.MouseX, (B.Top + B.Bottom) / 2};
    H.MoveTo(Screen({P.X, P.Y + 5}));
    H.MoveTo(Screen(P));
    Repainted();
    ASSERT_EQ(Button(4)->State, C.LitBefore ? 3 : 1);
    ASSERT_EQ(Button(5)->State, 1);
    C.Act();
    H.RunUntilIdle();
    ASSERT_EQ(Top(), 10 + C.Rows);
    ASSERT_EQ(LeftPos(), C.StartLeftPos + C.Pixels);
    // As drawn: the row now under the mouse shows its button lit or cold as the mouse
    // finds it, the row carried away from under the mouse a cold one.
    const int Under = 4, Carried = 4 - C.Rows;
    ASSERT_NE(Button(Under), nullptr);
    EXPECT_EQ(Button(Under)->State, C.LitAfter ? 3 : 1);
    if (C.Rows != 0 && Carried >= 0 && Carried < Rows()->Count()) {
      EXPECT_EQ(Button(Carried)->State, 1);
    }
    ExpectDrawnAsNew();
  }
  H.MoveTo(Screen({-50, -50}));
}

// What each setting makes of a scroll of the rows (the wheel) and of the columns (the bar):
// moved pixels, or the view painted again.
TEST_F(ScrollingTest, PicturesTheNewItemRowsTextAndMasterViewsPaintAgainInstead) {
  struct Case {
    const char* Name;
    std::function<void()> SetUp;
    bool RowsMove, ColumnsMove;
  } Cases[] = {
      {"nothing", nullptr, true, true},
      {"view picture", [this] { DrawTile(View->BackgroundBitmaps()->GetValue(bbBackground), 8, clYellow, clAqua); },
       false, false},
      {"content picture", [this] { DrawTile(View->BackgroundBitmaps()->GetValue(bbContent), 8, clYellow, clAqua); },
       false, false},
      {"group picture", [this] { DrawTile(View->BackgroundBitmaps()->GetValue(bbGroup), 8, clYellow, clAqua); }, false,
       false},
      {"footer picture", [this] { DrawTile(View->BackgroundBitmaps()->GetValue(bbFooter), 8, clYellow, clAqua); },
       false, false},
      {"header picture", [this] { DrawTile(View->BackgroundBitmaps()->GetValue(bbHeader), 8, clYellow, clAqua); }, true,
       false},
      {"new-item row with its text", [this] { View->OptionsView()->SetNewItemRow(true); }, true, false},
      {"new-item row without text",
       [this] {
         View->OptionsView()->SetNewItemRow(true);
         View->OptionsView()->SetNewItemRowInfoText("");
       },
       true, true},
      {"master view", [this] { Level->Add(); }, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    MakeGrid(C.SetUp);
    // Either way the screen shows what a new paint shows.
    Wheel(-120);
    ExpectDrawnAsNew();
    ClickArrow(Site()->HScrollBar(), 1);
    ExpectDrawnAsNew();
    Wheel(120);
    ClickArrow(Site()->HScrollBar(), -1);
    ASSERT_EQ(Top(), 0);
    ASSERT_EQ(LeftPos(), 0);
    Repainted();
    // A mark moves with the pixels, or is painted over.
    TRect Cell = Rows()->Items(3)->Cells(1)->Bounds;
    TPoint P{Cell.Left + 20, Cell.Top + 3};
    Mark(P);
    Wheel(-120);
    ASSERT_EQ(Top(), 3);
    const int Up = -3 * (Rows()->Items(0)->Bounds.Height());
    EXPECT_EQ(Marked({P.X, P.Y + Up}), C.RowsMove);
    EXPECT_FALSE(Marked(P));
    Mark(P);
    ClickArrow(Site()->HScrollBar(), 1);
    ASSERT_EQ(LeftPos(), 10);
    EXPECT_EQ(Marked({P.X - 10, P.Y}), C.ColumnsMove);
    EXPECT_FALSE(Marked(P));
    EXPECT_EQ(Rows()->Items(0)->GridRecord()->Index(), 3);
    EXPECT_EQ(RecordAt(Mid(Rows()->Items(0)->Cells(1)->Bounds)), 3);
    ExpectColumnsFromLeftPos();
  }
}

// ---------------------------------------------------------------- fixed bands

class BandedScrollingTest : public ScrollingFixture<TcxGridBandedTableView> {
protected:
  // Two bands of two columns each: band 0 holds columns 0 and 1.
  void MakeBandedGrid(TcxGridBandFixedKind AFixedKind, const std::function<void()>& ASetUp = nullptr) {
    MakeGrid(
        [&] {
          for (int C = 0; C < 4; ++C) View->Columns(C)->Position()->SetBandIndex(C / 2);
          View->Bands()->Items(0)->SetFixedKind(AFixedKind);
          if (ASetUp) ASetUp();
        },
        [&] {
          View->Bands()->Add();
          View->Bands()->Add();
        });
    // The cases start from the left.
    View->Controller()->SetLeftPos(0);
    H.RunUntilIdle();
  }
  TRect CellOf(int ARow, int AColumn) { return Rows()->Items(ARow)->FindCell(View->Columns(AColumn))->Bounds; }
  // The table view's pieces, and the bands with their headers and rows, the bottom sizing
  // edges of the column headers, the previews and the cells areas behind the bands in every
  // data row with their separators and inner grid lines.
  std::vector<std::array<int, 4>> BandedLayout() {
    std::vector<std::array<int, 4>> Out = Layout();
    auto Add = [&Out](const TRect& R) { Out.push_back(Sides(R)); };
    auto* Header = static_cast<TcxGridBandedHeaderViewInfo*>(Info()->HeaderViewInfo());
    TcxGridBandsViewInfo* Bands = Header->BandsViewInfo();
    for (int B = 0; B < Bands->Count(); ++B) {
      TcxGridBandViewInfo* Band = Bands->Items(B);
      Add(Band->Bounds);
      Add(Band->Header->Bounds);
      Add(Band->RowsViewInfo()->Bounds());
      for (int R = 0; R < Band->RowCount(); ++R) Add(Band->RowsViewInfo()->Items(R)->Bounds());
    }
    for (int I = 0; I < Header->Count(); ++I)
      if (auto* Edge = Header->Items(I)->VertSizingEdge()) Add(Edge->Bounds);
    for (int I = 0; I < Rows()->Count(); ++I) {
      TcxCustomGridRowViewInfo* Row = Rows()->Items(I);
      if (Row->PreviewCell()) Add(Row->PreviewCell()->Bounds);
      auto* DataRow = dynamic_cast<TcxGridDataRowViewInfo*>(Row);
      if (auto* Area = DataRow ? dynamic_cast<TcxGridBandedDataRowCellsAreaViewInfo*>(DataRow->CellsAreaViewInfo()) : nullptr) {
        Add(Area->Bounds);
        for (int J = 0; J < Area->Count(); ++J) {
          Add(Area->Items(J)->Bounds);
          Add(Area->Items(J)->GetSeparatorBounds());
          for (const TRect& Line : Area->Items(J)->Lines()) Add(Line);
        }
      }
    }
    return Out;
  }
  void ExpectBandedSameAsNewLayout() {
    std::vector<std::array<int, 4>> Moved = BandedLayout();
    View->LayoutChanged();
    H.RunUntilIdle();
    EXPECT_EQ(Moved, BandedLayout());
  }
};

TEST_F(BandedScrollingTest, ScrollingSidewaysBesideAFixedBandMovesOnlyTheBandsBesideIt) {
  struct Case {
    const char* Name;
    TcxGridBandFixedKind Fixed;
    std::function<void()> SetUp;
    bool FixedStays, OthersMove;
  } Cases[] = {
      {"no fixed band", fkNone, nullptr, false, true},
      {"left-fixed band", fkLeft, nullptr, true, true},
      {"left-fixed band, grouped", fkLeft,
       [this] {
         View->Columns(3)->SetGroupIndex(0);
         View->ViewData()->ExpandAll();
       },
       false, false},
      {"left-fixed band, preview", fkLeft,
       [this] {
         View->Preview()->SetColumn(View->Columns(3));
         View->Preview()->SetVisible(true);
       },
       false, false},
      {"band header picture", fkNone,
       [this] { DrawTile(View->BackgroundBitmaps()->GetValue(bbBandHeader), 8, clYellow, clAqua); }, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    MakeBandedGrid(C.Fixed, C.SetUp);
    ClickArrow(Site()->HScrollBar(), 1);
    ExpectDrawnAsNew();
    ClickArrow(Site()->HScrollBar(), -1);
    ASSERT_EQ(LeftPos(), 0);
    Repainted();
    int Row = Rows()->Count() - 3;
    while (Row > 0 && Rows()->Items(Row)->IsGroup()) --Row;
    TRect Fixed = CellOf(Row, 0), Other = CellOf(Row, 2);
    TPoint InFixed{Fixed.Left + 10, Fixed.Top + 3}, InOther{Other.Left + 20, Other.Top + 3};
    Mark(InFixed);
    Mark(InOther);
    ClickArrow(Site()->HScrollBar(), 1);
    ASSERT_EQ(LeftPos(), 10);
    SavePng(("banded-scrolled-by-pixels-" + std::to_string(&C - Cases)).c_str());
    EXPECT_EQ(Marked(InFixed), C.FixedStays);
    EXPECT_EQ(Marked({InOther.X - 10, InOther.Y}), C.OthersMove);
    // The layout is the one a new calculation makes.
    EXPECT_EQ(CellOf(Row, 0).Left, C.Fixed == fkLeft ? Fixed.Left : Fixed.Left - 10);
    EXPECT_EQ(CellOf(Row, 2).Left, Other.Left - 10);
    EXPECT_EQ(Info()->HeaderViewInfo()->FindItem(View->Columns(2))->Bounds.Left, Other.Left - 10);
  }
}

// Scrolls that move the drawn pixels of a banded view: sideways while no band is fixed,
// up and down beside fixed bands. The bands, their headers and rows of column headers, the
// cells areas with their grid lines, previews and group rows all move with the pixels: the
// screen and every rectangle are what a new layout and a new paint make.
TEST_F(BandedScrollingTest, BandsRowsPreviewsAndGroupRowsMoveWithTheirPixels) {
  // Band 0 holds its columns in two band rows: its header is two lines high, and every data
  // row carries a cells area with a grid line between the two. Band 1 is wide enough for
  // the columns to scroll.
  auto TwoRows = [this] {
    View->Columns(1)->Position()->SetRowIndex(1);
    View->Columns(2)->SetWidth(250);
  };
  auto Preview = [this] {
    View->Preview()->SetColumn(View->Columns(3));
    View->Preview()->SetVisible(true);
  };
  auto Grouped = [this] {
    View->Columns(3)->SetGroupIndex(0);
    View->ViewData()->ExpandAll();
  };
  // Sideways by 10 pixels, up and down by one row.
  std::function<void()> Right = [this] { ClickArrow(Site()->HScrollBar(), 1); };
  std::function<void()> Down = [this] { ClickArrow(Site()->VScrollBar(), 1); };
  std::function<void()> Up = [this] { ClickArrow(Site()->VScrollBar(), -1); };
  struct Case {
    const char* Name;
    TcxGridBandFixedKind Fixed;
    std::vector<std::function<void()>> SetUp;
    std::function<void()>& Act;
    int StartTop;
  } Cases[] = {
      {"sideways, band rows", fkNone, {TwoRows}, Right, 0},
      {"sideways, preview", fkNone, {Preview}, Right, 0},
      {"sideways, group rows", fkNone, {TwoRows, Grouped}, Right, 0},
      {"down, left-fixed band", fkLeft, {TwoRows}, Down, 0},
      {"up, right-fixed band", fkRight, {TwoRows}, Up, 6},
      {"down, left-fixed band, preview", fkLeft, {Preview}, Down, 0},
      {"up, right-fixed band, preview", fkRight, {Preview}, Up, 6},
      {"down, left-fixed band, group rows", fkLeft, {TwoRows, Grouped}, Down, 0},
      {"up, left-fixed band, group rows", fkLeft, {TwoRows, Grouped}, Up, 6},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    MakeBandedGrid(C.Fixed, [&] {
      for (const auto& Step : C.SetUp) Step();
    });
    ASSERT_TRUE(Site()->HScrollBar()->Visible());
    auto Start = [&] {
      View->Controller()->SetTopRecordIndex(C.StartTop);
      View->Controller()->SetLeftPos(0);
      H.RunUntilIdle();
      ASSERT_EQ(Top(), C.StartTop);
      Repainted();
    };
    // Drawn and laid out as anew.
    Start();
    C.Act();
    ASSERT_TRUE(Top() != C.StartTop || LeftPos() != 0);
    SavePng(("banded-moved-pixels-" + std::to_string(&C - Cases)).c_str());
    ExpectDrawnAsNew();
    ExpectBandedSameAsNewLayout();
    // A mark on a data cell of the scrolling band goes where its cell goes: its pixels were
    // moved, not painted again. (Of the rows that stay, the first one and the last whole one
    // may be painted again with those coming in; the third row is moved.)
    Start();
    int Row = 2;
    while (Rows()->Items(Row)->IsGroup()) ++Row;
    TcxCustomGridRecord* Record = Rows()->Items(Row)->GridRecord();
    const TRect Before = CellOf(Row, 2);
    const TPoint P{Before.Left + 20, Before.Top + 3};
    Mark(P);
    C.Act();
    int Now = -1;
    for (int I = 0; I < Rows()->Count(); ++I)
      if (Rows()->Items(I)->GridRecord() == Record) Now = I;
    ASSERT_GE(Now, 0);
    const TRect After = CellOf(Now, 2);
    ASSERT_NE(After, Before);
    EXPECT_TRUE(Marked({P.X + After.Left - Before.Left, P.Y + After.Top - Before.Top}));
    EXPECT_FALSE(Marked(P));
  }
}

// Beside a left-fixed band the rows are as wide as the data less the scroll position, and a
// preview wraps to that width: scrolled sideways its rows grow, as a new layout makes them.
// Grouped, the banded view scrolls as far as its first band reaches over the group indent:
// at the bar's far right the last band ends at the view's right edge.
TEST_F(BandedScrollingTest, AtTheBarsFarRightTheLastBandEndsAtTheRightWhenGrouped) {
  for (TcxGridBandFixedKind Fixed : {fkNone, fkLeft}) {
    SCOPED_TRACE(int(Fixed));
    MakeBandedGrid(Fixed, [this] { View->Columns(3)->SetGroupIndex(0); });
    const int Indent = Info()->GroupIndent();
    ASSERT_GT(Indent, 0);
    TcxControlScrollBar* Bar = Site()->HScrollBar();
    ASSERT_TRUE(Bar->Visible());
    ClickRightArrowToTheEnd(Bar);
    TcxGridBandsViewInfo* Bands = View->ViewInfo()->BandsViewInfo();
    const int Width = Bands->Items(0)->CalculateWidth() + Bands->Items(1)->CalculateWidth();
    EXPECT_EQ(LeftPos(), Width + Indent - Info()->ClientBounds().Width());
    EXPECT_EQ(Bar->Position(), LeftPos());
    EXPECT_EQ(Bands->Items(1)->Bounds.Right, Info()->ClientBounds().Right);
    TcxGridBandViewInfo* Last = Bands->Items(1);
    ASSERT_GT(Last->ColumnCount(), 0);
    EXPECT_EQ(Last->Columns(Last->ColumnCount() - 1)->Bounds.Right, Info()->ClientBounds().Right);
    EXPECT_EQ(Bands->Items(0)->Bounds.Left, Fixed == fkLeft ? Info()->ClientBounds().Left
                                                            : Info()->ClientBounds().Left - LeftPos());
    SavePng(Fixed == fkLeft ? "banded-hscroll-end-fixed" : "banded-hscroll-end");
  }
}

TEST_F(BandedScrollingTest, BesideAFixedBandAPreviewWrapsToTheWidthLeftByTheScrollPosition) {
  const String Long = "行程 第一天 抵达桂林 入住酒店 第二天 漓江游船 至阳朔 第三天 返回桂林 晚餐自理";
  MakeBandedGrid(fkLeft, [&] {
    // The columns beside the fixed band are wider than the room left for them.
    View->Columns(2)->SetWidth(400);
    View->Columns(3)->SetWidth(400);
    View->Preview()->SetColumn(View->Columns(3));
    View->Preview()->SetVisible(true);
    for (int R = 0; R < 40; ++R) View->DataController()->SetValue(R, 3, Variant(Long));
  });
  const int Narrow = Rows()->Items(0)->PreviewCell()->Bounds.Height();
  const int RowWidth = Rows()->Items(0)->Bounds.Width();
  // The bar's track right of the thumb: a page to the right at each click.
  TcxControlScrollBar* Bar = Site()->HScrollBar();
  for (int I = 0; I < 5; ++I) {
    H.Advance(1000);
    H.Click(Bar->ClientToScreen({Bar->Width() - Bar->Height() - 4, Bar->Height() / 2}));
    H.RunUntilIdle();
  }
  ASSERT_GT(LeftPos(), 300);
  TcxCustomGridRowViewInfo* First = Rows()->Items(0);
  EXPECT_EQ(First->Bounds.Width(), RowWidth - LeftPos());
  EXPECT_GT(First->PreviewCell()->Bounds.Height(), Narrow);
  EXPECT_EQ(First->PreviewCell()->Bounds.Bottom, First->Bounds.Bottom);
  ExpectSameAsNewLayout();
  ExpectDrawnAsNew();
  SavePng("banded-preview-scrolled");
  // The same scroll made in an update batch comes out the same.
  View->Controller()->SetLeftPos(0);
  H.RunUntilIdle();
  const int Target = LeftPos() + 150;
  Grid->BeginUpdate();
  View->Controller()->SetLeftPos(Target);
  Grid->EndUpdate();
  H.RunUntilIdle();
  ASSERT_EQ(LeftPos(), Target);
  EXPECT_EQ(Rows()->Items(0)->Bounds.Width(), RowWidth - Target);
  ExpectSameAsNewLayout();
  ExpectDrawnAsNew();
}

}  // namespace
