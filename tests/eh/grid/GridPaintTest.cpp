#include <gtest/gtest.h>

#include <set>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"
#include "platform/gfx/Colors.h"

namespace {

using gridtest::TGridFixture;

class GridPaintTest : public ::testing::Test, public TGridFixture {};

// The grid paints titles, every record's cells and the footer row with its aggregates.
TEST_F(GridPaintTest, PaintsTitlesRecordsAndFooters) {
  Grid->SetFooterRowCount(1);
  Grid->SumList()->SetActive(true);
  Grid->Columns()->ColumnAt(2)->Footer()->SetValueType(fvtSum);
  Grid->SetFooterColor(clYellow);
  Form->Show();
  H.RunUntilIdle();
  const String png = gridtest::TempFile("grid.png").string();
  H.SaveScreen(png);
  if (const char* keep = std::getenv("EH_GRID_KEEP_PNG")) H.SaveScreen(keep);
  // The footer row is the last one: its price cell has the footer colour.
  const TRect footer = Grid->CellRect(Grid->DataToRawColumn(2), Grid->RowCount() - 1);
  ASSERT_FALSE(IsRectEmpty(footer));
  const TPoint p = Grid->ClientToScreen({footer.Right - 3, footer.Bottom - 3});
  EXPECT_EQ(H.Pixel(p), static_cast<std::uint32_t>(ColorToRGB(clYellow)));
  // A data cell keeps the window colour.
  const TRect data = Grid->CellRect(Grid->DataToRawColumn(2), 1);
  EXPECT_EQ(H.Pixel(Grid->ClientToScreen({data.Right - 3, data.Bottom - 3})), static_cast<std::uint32_t>(ColorToRGB(clWindow)));
}

// An empty required field of a record being inserted gets a red dotted underline, unless
// the column's handler says otherwise.
TEST_F(GridPaintTest, RequiredFieldsOfANewRecordAreUnderlined) {
  Form->Show();
  H.RunUntilIdle();
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  name->SetHighlightRequired(true);
  Tours->FieldByName("Name")->SetRequired(true);
  Tours->Append();
  H.RunUntilIdle();
  auto redOnBottom = [&] {
    const TRect cell = Grid->CellRect(Grid->DataToRawColumn(1), Grid->Row());
    int red = 0;
    for (int x = cell.Left + 2; x < cell.Right - 3; ++x)
      if (H.Pixel(Grid->ClientToScreen({x, cell.Bottom - 1})) == static_cast<std::uint32_t>(ColorToRGB(clRed))) ++red;
    return red;
  };
  EXPECT_GT(redOnBottom(), 5);
  name->OnCheckDrawRequiredState = [](TObject*, const String&, bool& draw) { draw = false; };
  Grid->Invalidate();
  H.RunUntilIdle();
  EXPECT_EQ(redOnBottom(), 0);
  Tours->Cancel();
}

// The drawing events see every data cell shown, with its own column, and the footers.
TEST_F(GridPaintTest, DrawingEventsFollowTheDefaultDrawing) {
  Grid->SetFooterRowCount(1);
  std::vector<std::pair<int, int>> cells;  // data column, top of the cell
  int fields = 0, footers = 0;
  Grid->OnDrawColumnCell = [&](TObject*, const TRect& r, int DataCol, TColumnEh* Column, TGridDrawStateEhs) {
    EXPECT_EQ(Column, Grid->Columns()->ColumnAt(DataCol));
    cells.push_back({DataCol, r.Top});
  };
  Grid->OnDrawDataCell = [&](TObject*, const TRect&, TField* f, TGridDrawStateEhs) { fields += f != nullptr; };
  Grid->OnDrawFooterCell = [&](TObject*, int, int Row, TColumnEh*, const TRect&, TGridDrawStateEhs) {
    EXPECT_EQ(Row, 0);
    ++footers;
  };
  Form->Show();
  H.RunUntilIdle();
  // Four records of five columns, each drawn once at least.
  std::set<std::pair<int, int>> distinct(cells.begin(), cells.end());
  EXPECT_EQ(distinct.size(), 20u);
  EXPECT_GE(fields, 20);
  EXPECT_GE(footers, 5);
}

}  // namespace
