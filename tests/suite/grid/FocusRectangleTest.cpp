// The focus rectangle of the focused record and of its focused cell: with InvertSelect
// the record gets one rectangle round it, without it the focused cell gets its own (not
// while its editor is open). While the grid has the focus the rectangle is dotted whatever
// HideFocusRect says; without the focus it is a one-pixel inverted frame, or nothing with
// HideFocusRect.
#include <cstdint>
#include <memory>
#include <vector>

#include "GridFixture.h"
#include "platform/ui/StdCtrls.h"

namespace focus_rectangle_test {

class FocusRectangleTest : public gridtest::GridFixture {
protected:
  TEdit* Other = nullptr;
  void SetUp() override {
    Other = PlaceOtherEdit();
    MakeGrid(8);
    H.Advance(1000);
    H.Click(CenterOf(RowOf(1)->Cells(1)->Bounds));
    H.RunUntilIdle();
  }
  void Options(bool AInvertSelect, bool AHideFocusRect) {
    View->OptionsSelection()->SetInvertSelect(AInvertSelect);
    View->OptionsSelection()->SetHideFocusRect(AHideFocusRect);
    Site()->Invalidate();
    H.RunUntilIdle();
  }
  // The pixels down a vertical line of the site, from ATop to ABottom (exclusive).
  std::vector<std::uint32_t> Column(int X, int ATop, int ABottom) {
    std::vector<std::uint32_t> Out;
    for (int Y = ATop; Y < ABottom; ++Y) Out.push_back(H.Pixel(ScreenOf({X, Y})) & 0xFFFFFF);
    return Out;
  }
  // The left edge of the focused row's focus rectangle and of the focused cell's content,
  // inside their top and bottom edges.
  std::vector<std::uint32_t> RowEdge() {
    TcxCustomGridRowViewInfo* Row = RowOf(1);
    const TRect R = Row->GetFocusRectBounds();
    return Column(R.Left, R.Top + 1, R.Bottom - 1);
  }
  std::vector<std::uint32_t> CellEdge() {
    const TRect R = RowOf(1)->Cells(1)->GetContentBounds();
    return Column(R.Left, R.Top + 1, R.Bottom - 1);
  }
  static bool Dotted(const std::vector<std::uint32_t>& AEdge) {
    for (std::uint32_t P : AEdge)
      if (P != AEdge.front()) return true;
    return false;
  }
  static int Changed(const std::vector<std::uint32_t>& A, const std::vector<std::uint32_t>& B) {
    int N = 0;
    for (size_t I = 0; I < A.size() && I < B.size(); ++I) N += A[I] != B[I];
    return N;
  }
};

TEST_F(FocusRectangleTest, TheFocusedGridDrawsADottedRectangleRoundTheRecordOrTheCellByInvertSelect) {
  ASSERT_TRUE(Site()->Focused());
  ASSERT_EQ(View->Controller()->FocusedItem(), View->Columns(1));
  struct Case {
    bool InvertSelect, HideFocusRect, RowRect, CellRect;
  };
  const Case Cases[] = {
      {true, true, true, false},    // the defaults: one rectangle round the row
      {true, false, true, false},
      {false, true, false, true},   // the focused cell's own
      {false, false, false, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "InvertSelect " << C.InvertSelect << ", HideFocusRect " << C.HideFocusRect);
    Options(C.InvertSelect, C.HideFocusRect);
    EXPECT_EQ(RowOf(1)->GetDrawRecordFocusRect(), C.InvertSelect);
    EXPECT_EQ(Dotted(RowEdge()), C.RowRect);
    EXPECT_EQ(Dotted(CellEdge()), C.CellRect);
  }
}

// The record's rectangle frames its content: right of the level indents, above the row's
// bottom grid line and left of its right one, so that the grid lines stay whole.
TEST_F(FocusRectangleTest, TheRecordsRectangleLiesInsideTheGridLinesRightOfTheIndents) {
  ASSERT_TRUE(Site()->Focused());
  const std::uint32_t Line = ColorToRGB(View->GetPainter()->DefaultGridLineColor()) & 0xFFFFFF;
  struct Case {
    TcxGridLines Lines;
    int Right, Bottom;  // what the rectangle leaves of the row at its right and its bottom
  } Cases[] = {{glBoth, 1, 1}, {glHorizontal, 1, 1}, {glVertical, 1, 0}, {glNone, 0, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Lines));
    View->OptionsView()->SetGridLines(C.Lines);
    H.RunUntilIdle();
    TcxCustomGridRowViewInfo* Row = RowOf(1);
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Row->GetFocusRectBounds(),
              Rect(Row->Bounds.Left, Row->Bounds.Top, Row->Bounds.Right - C.Right, Row->Bounds.Top + Row->MainHeight() - C.Bottom));
    if (C.Lines == glBoth) {
      // The row's bottom line is drawn whole under the dotted rectangle.
      const int X = (Row->Bounds.Left + Row->Bounds.Right) / 2;
      EXPECT_EQ(H.Pixel(ScreenOf({X, Row->Bounds.Bottom - 1})) & 0xFFFFFF, Line);
      EXPECT_EQ(H.Pixel(ScreenOf({X + 1, Row->Bounds.Bottom - 1})) & 0xFFFFFF, Line);
    }
  }
  // Under a group the rectangle starts right of the group's indent.
  View->OptionsView()->SetGridLines(glBoth);
  View->Columns(2)->SetGroupIndex(0);
  H.RunUntilIdle();
  View->ViewData()->ExpandAll();
  View->Controller()->SetFocusedRecordIndex(1);
  H.RunUntilIdle();
  TcxCustomGridRowViewInfo* Data = RowOf(1);
  ASSERT_TRUE(Data && Data->GridRecord()->IsData() && Data->GridRecord()->Focused());
  EXPECT_EQ(Data->GetFocusRectBounds().Left, Info()->RecordsViewInfo()->Bounds.Left + Info()->LevelIndent());
  EXPECT_FALSE(Dotted(Column(Info()->RecordsViewInfo()->Bounds.Left, Data->Bounds.Top + 1, Data->Bounds.Bottom - 1)));
}

TEST_F(FocusRectangleTest, WithoutTheFocusTheRectangleIsAnInvertedFrameUnlessHidden) {
  Other->SetFocus();
  H.RunUntilIdle();
  ASSERT_FALSE(Grid->IsFocused());
  ASSERT_EQ(Grid->FocusedView(), View);
  struct Case {
    bool InvertSelect;
    bool RowInverted, CellInverted;
  };
  for (const Case& C : {Case{true, true, false}, Case{false, false, true}}) {
    SCOPED_TRACE(testing::Message() << "InvertSelect " << C.InvertSelect);
    // Hidden: the edges show what lies under them.
    Options(C.InvertSelect, true);
    const std::vector<std::uint32_t> PlainRow = RowEdge(), PlainCell = CellEdge();
    Options(C.InvertSelect, false);
    const std::vector<std::uint32_t> Row = RowEdge(), Cell = CellEdge();
    // A frame of one inverted pixel: every pixel of the edge differs, none is dotted.
    EXPECT_EQ(Changed(Row, PlainRow), C.RowInverted ? int(Row.size()) : 0);
    EXPECT_EQ(Changed(Cell, PlainCell), C.CellInverted ? int(Cell.size()) : 0);
  }
}

}  // namespace focus_rectangle_test
