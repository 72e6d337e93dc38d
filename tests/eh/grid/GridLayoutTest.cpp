#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Format.h"

namespace {

using gridtest::TGridFixture;

class GridLayoutTest : public ::testing::Test, public TGridFixture {
protected:
  int TextHeight(TFont* f) {
    TBitmap b;
    b.SetWidth(4);
    b.SetHeight(4);
    b.Canvas()->Font()->Assign(f);
    return b.Canvas()->TextHeight("Wg");
  }
};

TEST_F(GridLayoutTest, FrozenColumnsStayFixedAndHiddenOnesDoNotCount) {
  Form->Show();
  H.RunUntilIdle();
  Grid->SetFrozenCols(2);
  EXPECT_EQ(Grid->FixedCols(), 1 + 2);
  // An invisible column inside the frozen range widens the fixed part by one.
  Grid->Columns()->ColumnAt(1)->SetVisible(false);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->FixedCols(), 1 + 2 + 1);
  // A click on a frozen cell makes it current all the same.
  const TRect r = Grid->CellRect(Grid->DataToRawColumn(0), 2);
  H.Click(Grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  EXPECT_EQ(Tours->FieldByName("Id")->AsInteger(), 2);
}

TEST_F(GridLayoutTest, RowAndTitleHeights) {
  Form->Show();
  H.RunUntilIdle();
  const int t = TextHeight(Grid->Font());
  struct Case {
    int RowHeight, RowLines;
    bool Flat;
    int Expected;
  } cases[] = {
      {0, 0, false, t + 3 + 1},  // "Wg" plus the frame plus the row line
      {0, 0, true, t + 1 + 1},
      {30, 0, false, 30},
      {4, 2, false, 4 + 2 * t},
  };
  for (const Case& c : cases) {
    Grid->SetFlat(c.Flat);
    Grid->SetRowHeight(c.RowHeight);
    Grid->SetRowLines(c.RowLines);
    H.RunUntilIdle();
    EXPECT_EQ(Grid->DefaultRowHeight(), c.Expected) << c.RowHeight << "/" << c.RowLines;
    // The record window follows the row height.
    const int pitch = Grid->DefaultRowHeight() + 1;
    EXPECT_EQ(Grid->RowCount(), Grid->HeaderRows() + std::min(4, (Grid->ClientHeight() - Grid->RowHeights(0) - 1) / pitch));
  }
  Grid->SetTitleLines(2);
  Grid->SetTitleHeight(5);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->RowHeights(0), 2 * TextHeight(Grid->Columns()->ColumnAt(0)->Title()->Font()) + 5 + 2 + 1);
}

TEST_F(GridLayoutTest, ScalingKeepsTheSumOfTheWidths) {
  const int widths[] = {33, 47, 51, 29, 60};
  int before = 0;
  for (int i = 0; i < 5; ++i) {
    Grid->Columns()->ColumnAt(i)->SetWidth(widths[i]);
    before += widths[i];
  }
  Form->ScaleBy(120, 96);  // the form scales its controls
  int after = 0;
  for (int i = 0; i < 5; ++i) after += Grid->Columns()->ColumnAt(i)->Width();
  EXPECT_EQ(after, MulDiv(before, 120, 96));
  EXPECT_EQ(Grid->Columns()->ColumnAt(0)->Width(), MulDiv(33, 120, 96));
}

}  // namespace
