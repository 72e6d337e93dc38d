// The database table view as the list windows use it: rows of a real SQLite table with
// headers and indicator, scrolling, focusing by click and keys, sorting by header clicks.
#include "GridFixture.h"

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

}  // namespace
