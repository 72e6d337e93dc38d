// The cells of a view's layout: each knows its view's layout, draws on its canvas and site,
// repaints through the view, lights up under a still mouse when it asks to, and shows its
// hint as the mouse moves over it.
#include <gtest/gtest.h>

#include "platform/ui/WinApi.h"
#include "tests/suite/grid/GridFixture.h"

namespace {

using gridtest::GridFixture;

class ViewCellTest : public GridFixture {};

// A cell of the view's layout that lights up under the mouse, may ask to do so at once after
// a layout, and may have a hint.
class TestViewCell : public TcxCustomGridViewCellViewInfo {
public:
  using TcxCustomGridViewCellViewInfo::TcxCustomGridViewCellViewInfo;
  bool HotOnCalculation = false;
  bool Hints = false;
  String HintText;
  bool GetHotTrack() override { return true; }
  bool InitHotTrackOnCalculation() override { return HotOnCalculation; }
  bool HasHint() override { return Hints; }
  TFont* Font = nullptr;
  void GetViewParams(TcxViewParams& AParams) override { AParams.Font = Font; }
  bool GetHintInfo(TPoint P, String& AText, bool& AMultiLine, TRect& ATextArea) override {
    (void)P;
    AText = HintText;
    AMultiLine = false;
    ATextArea = GetTextAreaBounds();
    return !AText.empty();
  }
  TcxCustomGridHitTest* MakeHitTest(TPoint P) override { return GridHitTests().Instance<TcxGridViewNoneHitTest>(P); }
};

TEST_F(ViewCellTest, EveryCellOfATableViewBelongsToItsViewsLayout) {
  MakeGrid(5);
  View->OptionsView()->SetNavigator(true);
  H.RunUntilIdle();
  TcxGridDataRowViewInfo* Row = DataRowOf(1);
  ASSERT_NE(Row, nullptr);
  TcxCustomGridCellViewInfo* Cells[] = {Info()->HeaderViewInfo()->Items(1), Row, Row->Cells(1),
                                        Info()->NavigatorSiteViewInfo()};
  for (TcxCustomGridCellViewInfo* Cell : Cells) {
    auto* ViewCell = dynamic_cast<TcxCustomGridViewCellViewInfo*>(Cell);
    ASSERT_NE(ViewCell, nullptr) << typeid(*Cell).name();
    EXPECT_EQ(ViewCell->GridViewInfo(), Info());
    EXPECT_EQ(ViewCell->GridView(), View);
    EXPECT_EQ(ViewCell->Controller(), View->Controller());
    EXPECT_EQ(ViewCell->GetControl(), Site());
    EXPECT_EQ(ViewCell->GetCanvas(), Info()->Canvas());
  }
  // A hit test a data cell makes names the cell and its view; the same hit test naming
  // another view is not the cell's own.
  TcxGridDataCellViewInfo* Cell = Row->Cells(1);
  auto* Hit = dynamic_cast<TcxCustomGridViewHitTest*>(Cell->GetHitTest({(Cell->Bounds.Left + Cell->Bounds.Right) / 2, (Cell->Bounds.Top + Cell->Bounds.Bottom) / 2}));
  ASSERT_NE(Hit, nullptr);
  EXPECT_EQ(Hit->ViewInfo, Cell);
  EXPECT_EQ(Hit->GridView, View);
  EXPECT_TRUE(Cell->IsOwnHitTest(Hit));
  // A press dragged onto another cell of the same kind is not this cell's: the very cell
  // counts, not its class.
  TcxGridDataCellViewInfo* Neighbour = Row->Cells(2);
  ASSERT_EQ(typeid(*Neighbour), typeid(*Cell));
  auto* NeighbourHit = dynamic_cast<TcxCustomGridViewHitTest*>(
      Neighbour->GetHitTest({(Neighbour->Bounds.Left + Neighbour->Bounds.Right) / 2,
                             (Neighbour->Bounds.Top + Neighbour->Bounds.Bottom) / 2}));
  ASSERT_NE(NeighbourHit, nullptr);
  EXPECT_TRUE(Neighbour->IsOwnHitTest(NeighbourHit));
  EXPECT_FALSE(Cell->IsOwnHitTest(NeighbourHit));
  Hit = dynamic_cast<TcxCustomGridViewHitTest*>(Cell->GetHitTest({(Cell->Bounds.Left + Cell->Bounds.Right) / 2, (Cell->Bounds.Top + Cell->Bounds.Bottom) / 2}));
  ASSERT_NE(Hit, nullptr);
  Hit->GridView = nullptr;
  EXPECT_FALSE(Cell->IsOwnHitTest(Hit));
}

TEST_F(ViewCellTest, ACellThatAsksIsHotAtOnceWhenALayoutPutsItUnderTheMouse) {
  MakeGrid(5);
  struct Case {
    bool HotOnCalculation;
    TPoint Mouse;
    TcxGridCellState State;
  } Cases[] = {{true, {15, 15}, gcsSelected}, {false, {15, 15}, gcsNone}, {true, {50, 50}, gcsNone}};
  for (const Case& C : Cases) {
    TestViewCell Cell(Info());
    Cell.HotOnCalculation = C.HotOnCalculation;
    Info()->MousePos = C.Mouse;
    Cell.Calculate(10, 10, 20, 20);
    EXPECT_EQ(Cell.State(), C.State) << C.HotOnCalculation << " " << C.Mouse.X;
    Cell.SetState(gcsNone);
  }
  Info()->MousePos = TcxCustomGridViewInfo::NoMouse;
}

TEST_F(ViewCellTest, ACellRepaintsThroughItsViewUnlessItIsBeingFreed) {
  MakeGrid(5);
  TestViewCell Cell(Info());
  Cell.Calculate(10, 10, 20, 20);
  H.RunUntilIdle();
  TRect R;
  ASSERT_FALSE(GetUpdateRect(Site()->Handle(), &R, false));
  Cell.Invalidate();
  ASSERT_TRUE(GetUpdateRect(Site()->Handle(), &R, false));
  EXPECT_EQ(R, Rect(10, 10, 30, 30));
  H.RunUntilIdle();
  Cell.MarkBeingDestroyed();
  Cell.Invalidate();
  EXPECT_FALSE(GetUpdateRect(Site()->Handle(), &R, false));
}

TEST_F(ViewCellTest, ACellWithHintsShowsItsHintAsTheMouseMovesOverIt) {
  MakeGrid(5);
  TestViewCell Cell(Info());
  Cell.HintText = "旅游线路说明";
  Cell.Calculate(40, 40, 60, 20);
  // The mouse stands in the cell, so that a shown hint stays while the mouse is there.
  H.MoveTo(ScreenOf({50, 50}));
  H.RunUntilIdle();
  auto HintShown = [&] {
    THintWindow* Hint = View->Controller()->HintWindow();
    return Hint && Hint->IsHintShown();
  };
  // A cell without hints shows none, whatever it would say.
  Cell.MouseMove(Cell.GetHitTest({50, 50}), {});
  EXPECT_FALSE(HintShown());
  Cell.Hints = true;
  TcxCustomGridHitTest* Hit = Cell.GetHitTest({50, 50});
  ASSERT_NE(Hit, nullptr);
  Cell.MouseMove(Hit, {});
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(View->Controller()->HintWindow()->Caption(), "旅游线路说明");
  // Nothing to hint at the mouse's place: the hint goes.
  Cell.HintText.clear();
  Cell.MouseMove(Cell.GetHitTest({50, 50}), {});
  EXPECT_FALSE(HintShown());
}

// The hint takes the font the cell shows now: looks reset since the cell was laid out are
// worked out before the hint is shown.
TEST_F(ViewCellTest, AHintTakesTheFontOfTheCellsLooksAsTheyAreNow) {
  MakeGrid(5);
  TFont Small, Large;
  Small.SetSize(8);
  Large.SetSize(20);
  TestViewCell Cell(Info());
  Cell.Hints = true;
  Cell.Font = &Small;
  Cell.Calculate(40, 40, 60, 20);
  H.MoveTo(ScreenOf({50, 50}));
  H.RunUntilIdle();
  // The mouse entered the cell, which lit up, with nothing to hint yet.
  Cell.MouseMove(Cell.GetHitTest({50, 50}), {});
  ASSERT_EQ(Cell.State(), gcsSelected);
  H.RunUntilIdle();
  Cell.HintText = "Route notes";
  Cell.Font = &Large;
  Cell.ResetCalculatedParams();
  Cell.MouseMove(Cell.GetHitTest({50, 50}), {});
  THintWindow* Hint = View->Controller()->HintWindow();
  ASSERT_TRUE(Hint && Hint->IsHintShown());
  EXPECT_EQ(Hint->Font()->Size(), 20);
  EXPECT_TRUE(Cell.ParamsCalculated());
}

// The looks of the data cells of a record, read afresh by the view's styles.
TcxViewParams StyledLooks(TcxGridDBTableView* AView, int ARowIndex, int AColumn) {
  TcxViewParams P;
  AView->Styles()->GetDataCellParams(AView->ViewData()->Records(ARowIndex), AView->Columns(AColumn), P);
  return P;
}

// What a cell shows changes without a new layout: the looks it kept are worked out again
// before anyone uses them, without waiting for the view to be painted.
TEST_F(ViewCellTest, ACellsKeptLooksFollowTheFocusAndTheHighlightOfARecord) {
  MakeGrid(8);
  TcxGridTableController* C = View->Controller();
  auto LooksOf = [this](int ARowIndex) {
    TcxGridDataCellViewInfo* Cell = DataRowOf(ARowIndex)->Cells(1);
    Cell->EnsureParamsCalculated();
    return Cell->Params.Color;
  };
  ASSERT_EQ(C->FocusedRecordIndex(), 0);
  const TColor Plain = LooksOf(2);
  EXPECT_EQ(Plain, StyledLooks(View, 2, 1).Color);
  // The focus moves to row 2: the whole view is repainted, every cell's looks are reset.
  C->SetFocusedRecordIndex(2);
  ASSERT_NE(StyledLooks(View, 2, 1).Color, Plain);
  EXPECT_EQ(LooksOf(2), StyledLooks(View, 2, 1).Color);
  EXPECT_EQ(LooksOf(0), Plain);
  // A drag's highlight moves from row 4 to row 5: both records are laid out again, each
  // with the highlight where it is now.
  C->SetDragHighlightedRecord(View->ViewData()->Records(4));
  const TColor Highlighted = LooksOf(4);
  ASSERT_NE(Highlighted, Plain);
  EXPECT_EQ(Highlighted, StyledLooks(View, 4, 1).Color);
  C->SetDragHighlightedRecord(View->ViewData()->Records(5));
  EXPECT_EQ(LooksOf(4), Plain);
  EXPECT_EQ(LooksOf(5), Highlighted);
  C->SetDragHighlightedRecord(nullptr);
  EXPECT_EQ(LooksOf(5), Plain);
}

// A handler may choose the looks from what the grid is not told of; the window painted
// again shows them as they are now.
TEST_F(ViewCellTest, ARepaintedViewShowsTheLooksAsTheyAreNow) {
  MakeGrid(5);
  TcxStyle Flagged;
  Flagged.SetColor(TColor(0x2020F0));
  bool Flag = false;
  auto* Styles = static_cast<TcxGridTableViewStyles*>(View->Styles());
  Styles->OnGetContentStyle = [&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord, TcxCustomGridTableItem*,
                                  TcxStyle*& AStyle) {
    if (Flag && ARecord->Index() == 3) AStyle = &Flagged;
  };
  View->SizeChanged();
  H.RunUntilIdle();
  const TRect Cell = DataRowOf(3)->Cells(1)->GetContentBounds();
  const TRect Spot = Rect(Cell.Right - 4, Cell.Top + 2, Cell.Right - 2, Cell.Top + 4);
  const std::vector<std::uint32_t> Before = PixelsOf(Spot);
  ASSERT_NE(Before.front(), ColorToRGB(Flagged.Color()) & 0xFFFFFF);
  Flag = true;
  Site()->Invalidate();
  H.RunUntilIdle();
  EXPECT_EQ(PixelsOf(Spot), std::vector<std::uint32_t>(4, ColorToRGB(Flagged.Color()) & 0xFFFFFF));
  Flag = false;
  Site()->Invalidate();
  H.RunUntilIdle();
  EXPECT_EQ(PixelsOf(Spot), Before);
  Styles->OnGetContentStyle = nullptr;
}

}  // namespace
