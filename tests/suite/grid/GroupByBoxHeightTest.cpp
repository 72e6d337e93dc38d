// The grouped headers in the group-by box are as high as the grouped columns' own headers
// need, whatever the header row above the rows is set to or measures.
#include "GridFixture.h"

namespace {

using gridtest::GridFixture;

class GroupByBoxHeightTest : public GridFixture {
protected:
  void SetUp() override {
    MakeGrid(8);
    View->OptionsView()->SetGroupByBox(true);
    H.RunUntilIdle();
  }
  TcxGridGroupByBoxViewInfo* Box() const { return Info()->GroupByBoxViewInfo(); }
  TcxStyle* HeaderFont(int ASize) {
    auto* Style = new TcxStyle(Form.get());
    Style->Font()->SetSize(ASize);
    return Style;
  }
  // A header cell for a caption on one line in that font: "Qq" + 4 + both header borders.
  int OneLineHeader(TFont* AFont) {
    return Info()->Canvas()->FontHeight(AFont) + 4 + 2 * View->GetPainter()->HeaderEdgeWidth();
  }
};

TEST_F(GroupByBoxHeightTest, TheGroupedCellsTakeTheGroupedColumnsHeaderHeight) {
  struct Case {
    const char* Name;
    int HeaderHeight;       // OptionsView.HeaderHeight of the header row
    bool HeaderAutoHeight;  // wrapped captions in the header row
    int GroupedFontSize;    // header font of the grouped column, 0 = the view's
    int ShownFontSize;      // header font of a column left in the header row, 0 = the view's
  } Cases[] = {
      {"a fixed header height is the header row's only", 44, false, 0, 0},
      {"a larger font on the grouped column raises the box", 0, false, 20, 0},
      {"a larger font on a shown column leaves the box", 0, false, 0, 20},
      {"a wrapped caption in the header row leaves the box", 0, true, 0, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TcxGridColumn* Grouped = View->Columns(2);
    TcxGridColumn* Shown = View->Columns(1);
    TcxStyle* GroupedStyle = C.GroupedFontSize ? HeaderFont(C.GroupedFontSize) : nullptr;
    Grouped->Styles()->SetHeader(GroupedStyle);
    Shown->Styles()->SetHeader(C.ShownFontSize ? HeaderFont(C.ShownFontSize) : nullptr);
    // A caption far wider than its column, so that a wrapping header row grows.
    Shown->SetCaption(C.HeaderAutoHeight ? "Name of the tour as the office writes it" : "Name");
    View->OptionsView()->SetHeaderHeight(C.HeaderHeight);
    View->OptionsView()->SetHeaderAutoHeight(C.HeaderAutoHeight);
    // Grouped as a drag into the box groups it: the column leaves the header row.
    Grouped->SetGroupIndex(0);
    Grouped->SetVisible(false);
    H.RunUntilIdle();
    ASSERT_EQ(Box()->Count(), 1);
    const int Expected = OneLineHeader(GroupedStyle ? GroupedStyle->Font() : Box()->Items(0)->Params.Font);
    const int HeaderRow = Info()->HeaderViewInfo()->ItemHeight();
    // The fixture's cases only show something when the header row differs from the box.
    ASSERT_NE(HeaderRow, Expected);
    EXPECT_EQ(Box()->ItemHeight(), Expected);
    EXPECT_EQ(Box()->Items(0)->Bounds.Height(), Expected);
    EXPECT_EQ(Box()->Bounds.Height(), Expected + 16);
    EXPECT_EQ(Box()->Items(0)->Bounds.Top, Box()->Bounds.Top + 8);
    Grouped->SetGroupIndex(-1);
    Grouped->SetVisible(true);
    H.RunUntilIdle();
  }
}

TEST_F(GroupByBoxHeightTest, TheStairsStepByHalfTheTallestGroupedHeader) {
  // Two grouped columns with different header fonts: both cells take the taller one's height.
  TcxStyle* Large = HeaderFont(18);
  View->Columns(3)->Styles()->SetHeader(Large);
  View->Columns(2)->SetGroupIndex(0);
  View->Columns(3)->SetGroupIndex(1);
  View->Columns(2)->SetVisible(false);
  View->Columns(3)->SetVisible(false);
  H.RunUntilIdle();
  ASSERT_EQ(Box()->Count(), 2);
  const int Item = OneLineHeader(Large->Font());
  ASSERT_NE(Info()->HeaderViewInfo()->ItemHeight(), Item);
  EXPECT_EQ(Box()->Items(0)->Bounds.Height(), Item);
  EXPECT_EQ(Box()->Items(1)->Bounds.Height(), Item);
  EXPECT_EQ(Box()->Items(1)->Bounds.Top - Box()->Items(0)->Bounds.Top, Item / 2);
  EXPECT_EQ(Box()->Bounds.Height(), Item / 2 * 3 + Item % 2 + 16);
  // The header row starts right below the box.
  EXPECT_EQ(Info()->HeaderViewInfo()->Bounds.Top, Box()->Bounds.Bottom);
}

// A grouped header is as wide as its caption needs beside its marks, whatever the column's
// own width: both borders, the caption with 2 pixels either side, then 2 more and each mark
// at the right.
TEST_F(GroupByBoxHeightTest, AGroupedHeaderIsAsWideAsItsCaptionAndMarks) {
  const struct {
    const char* Name;
    bool Filtering;  // the column shows its filter button
  } Cases[] = {{"with the filter button", true}, {"without the filter button", false}};
  TcxCustomLookAndFeelPainterClass P = View->GetPainter();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TcxGridColumn* Grouped = View->Columns(2);
    Grouped->SetWidth(300);
    Grouped->Options().Filtering = C.Filtering;
    Grouped->SetGroupIndex(0);
    Grouped->SetVisible(false);
    H.RunUntilIdle();
    ASSERT_EQ(Box()->Count(), 1);
    TcxGridColumnHeaderViewInfo* Cell = Box()->Items(0);
    ASSERT_TRUE(Cell->GetHasSortingMark());  // grouping sorts
    ASSERT_EQ(Cell->GetHasFilterButton(), C.Filtering);
    if (Cell->Params.Font) Info()->Canvas()->SetFont(Cell->Params.Font);
    const int Text = Info()->Canvas()->TextWidth(Grouped->Caption());
    const int Marks = P->SortArrowSize().cx + (C.Filtering ? P->FilterButtonSize().cx : 0);
    EXPECT_EQ(Cell->Bounds.Width(), 2 * P->HeaderEdgeWidth() + Text + 4 + 2 + Marks);
    EXPECT_EQ(Cell->Bounds.Left, Box()->Bounds.Left + 6);
    // The whole caption fits beside the marks.
    EXPECT_GE(Cell->GetTextAreaBounds().Width(), Text);
    Grouped->SetGroupIndex(-1);
    Grouped->SetVisible(true);
    H.RunUntilIdle();
  }
}

}  // namespace
