#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhInplace.h"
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

// Scaling reaches every font the grid and its columns set for themselves, the footers'
// included; a font left to its default follows the font it comes from.
TEST_F(GridLayoutTest, ScalingScalesTheFontsSetOnTitlesColumnsAndFooters) {
  Grid->SetParentFont(false);
  Grid->TitleFont()->SetSize(10);
  Grid->FooterFont()->SetSize(12);
  TColumnEh* id = Grid->Columns()->ColumnAt(0);
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  id->Font()->SetSize(20);
  id->Title()->Font()->SetSize(16);
  id->Footer()->Font()->SetSize(8);
  TColumnFooterEh* second = id->Footers()->Add();
  second->Font()->SetSize(24);
  TColumnFooterEh* plain = name->Footers()->Add();
  Form->ScaleBy(3, 2);
  struct TCase {
    const char* Name;
    TFont* Font;
    int Size;
  };
  const TCase cases[] = {
      {"title font", Grid->TitleFont(), 15},
      {"footer font", Grid->FooterFont(), 18},
      {"column font", id->Font(), 30},
      {"column title font", id->Title()->Font(), 24},
      {"column footer", id->Footer()->Font(), 12},
      {"one of the column's footers", second->Font(), 36},
      {"a footer left to its default", plain->Font(), Grid->FooterFont()->Size()},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Font->Size(), c.Size) << c.Name;
}

// The grid follows its parent: its titles and footers take the parent's font along with its
// own font, until the user gives them a font of their own; its footers take the parent's
// colour along with its own colour. A new font lays the rows out again.
TEST_F(GridLayoutTest, TitlesAndFootersFollowTheParentsFontAndColour) {
  Form->Show();
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->ParentFont());
  const int before = Grid->DefaultRowHeight();
  Form->Font()->SetSize(16);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->Font()->Size(), 16);
  EXPECT_EQ(Grid->TitleFont()->Size(), 16);
  EXPECT_EQ(Grid->FooterFont()->Size(), 16);
  EXPECT_TRUE(Grid->ParentFont()) << "taken from the parent, not set by the user";
  EXPECT_GT(Grid->DefaultRowHeight(), before);
  EXPECT_EQ(Grid->DefaultRowHeight(), TextHeight(Grid->Font()) + 3 + 1);
  // A title font set by the user is the grid's own from then on.
  Grid->TitleFont()->SetSize(9);
  EXPECT_FALSE(Grid->ParentFont());
  Form->Font()->SetSize(12);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->TitleFont()->Size(), 9);
  Form->SetColor(clYellow);
  Grid->SetParentColor(true);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->Color(), clYellow);
  EXPECT_EQ(Grid->FooterColor(), clYellow);
}

// Fitting the columns into the grid and leaving it again gives each column its own width
// back, and the horizontal scroll bar with it.
TEST_F(GridLayoutTest, AutoFitOffGivesTheColumnsTheirWidthsBack) {
  Form->Show();
  H.RunUntilIdle();
  const int widths[] = {33, 47, 51, 29, 60};
  for (int i = 0; i < 5; ++i) Grid->Columns()->ColumnAt(i)->SetWidth(widths[i]);
  Grid->SetAutoFitColWidths(true);
  H.RunUntilIdle();
  int fitted = Grid->ColWidths(0) + 1;
  for (int i = 0; i < 5; ++i) fitted += Grid->Columns()->ColumnAt(i)->Width() + 1;
  EXPECT_EQ(fitted, Grid->ClientWidth());
  EXPECT_EQ(Grid->ScrollBars(), ssNone);
  Grid->SetAutoFitColWidths(false);
  H.RunUntilIdle();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Grid->Columns()->ColumnAt(i)->Width(), widths[i]) << i;
  EXPECT_EQ(Grid->ScrollBars(), ssHorizontal);
}

// A fitted column dragged wider than its MaxWidth is taken at its limit: the shares of the
// other columns come out as if the border had stopped there, in both ways of sharing out.
TEST_F(GridLayoutTest, AFittedColumnSizedPastItsLimitSharesAsAtTheLimit) {
  Form->Show();
  Grid->SetAutoFitColWidths(true);
  H.RunUntilIdle();
  TDBGridColumnsEh* cols = Grid->Columns();
  const int limit = cols->ColumnAt(1)->Width() + 10;
  cols->ColumnAt(1)->SetMaxWidth(limit);
  H.RunUntilIdle();
  std::vector<int> shares;
  for (int i = 0; i < cols->Count(); ++i) shares.push_back(cols->ColumnAt(i)->AutoFitWidth());
  auto sizeTo = [&](int Raw) {
    for (int i = 0; i < cols->Count(); ++i) cols->ColumnAt(i)->SetAutoFitWidth(shares[static_cast<std::size_t>(i)]);
    Grid->RebuildLayout();
    H.RunUntilIdle();
    Grid->SetColWidths(Grid->DataToRawColumn(1), Raw);
    H.RunUntilIdle();
    std::vector<int> widths;
    for (int i = 0; i < cols->Count(); ++i) widths.push_back(cols->ColumnAt(i)->Width());
    return widths;
  };
  for (bool proportional : {false, true}) {
    TDataGridOptionsEh x = Grid->ExtendedOptions();
    if (proportional) x.Include(dgxAutoFitProportional);
    else x.Exclude(dgxAutoFitProportional);
    Grid->SetExtendedOptions(x);
    const std::vector<int> atLimit = sizeTo(limit);
    EXPECT_NEAR(atLimit[1], limit, 1) << proportional;  // the shares round
    EXPECT_EQ(sizeTo(limit + 150), atLimit) << proportional;
  }
}

// Sizing a fitted column without proportional sharing hands the change of its share to the
// next column in view, a column that keeps its own width too; the columns after it keep
// their shares.
TEST_F(GridLayoutTest, ASizedFittedColumnsShareChangeGoesToTheNextColumnInView) {
  Form->Show();
  Grid->SetAutoFitColWidths(true);
  H.RunUntilIdle();
  TDBGridColumnsEh* cols = Grid->Columns();
  cols->ColumnAt(2)->SetAutoFitColWidth(false);
  H.RunUntilIdle();
  std::vector<int> before;
  for (int i = 0; i < cols->Count(); ++i) before.push_back(cols->ColumnAt(i)->AutoFitWidth());
  const int raw = Grid->DataToRawColumn(1), oldWidth = cols->ColumnAt(1)->Width();
  Grid->SetColWidths(raw, oldWidth + 40);
  H.RunUntilIdle();
  const int grown = cols->ColumnAt(1)->AutoFitWidth();
  ASSERT_GT(grown, before[1]);
  EXPECT_EQ(cols->ColumnAt(2)->AutoFitWidth(), std::max(0, before[2] - (grown - before[1])));
  EXPECT_EQ(cols->ColumnAt(3)->AutoFitWidth(), before[3]);
  EXPECT_EQ(cols->ColumnAt(4)->AutoFitWidth(), before[4]);
  EXPECT_EQ(cols->ColumnAt(0)->AutoFitWidth(), before[0]);
}

// Fitted columns fill the client width again when records bring the vertical bar and when
// deleting them takes it away.
TEST_F(GridLayoutTest, FittedColumnsFollowTheVerticalBar) {
  gridtest::Exec(*Db, "delete from tours");
  Tours->Close();
  Tours->Open();
  Form->Show();
  Grid->SetAutoFitColWidths(true);
  H.RunUntilIdle();
  auto fitted = [this] {
    int w = Grid->ColWidths(0) + 1;
    for (int i = 0; i < Grid->Columns()->Count(); ++i) w += Grid->Columns()->ColumnAt(i)->Width() + 1;
    return w;
  };
  const int wide = Grid->ClientWidth();
  ASSERT_EQ(fitted(), wide);
  for (int id : {8, 9}) {
    Tours->Append();
    Tours->FieldByName("Id")->SetAsInteger(id);
    Tours->Post();
  }
  H.RunUntilIdle();
  ASSERT_LT(Grid->ClientWidth(), wide);  // the bar took its room
  EXPECT_EQ(fitted(), Grid->ClientWidth());
  Tours->Delete();
  Tours->Delete();
  H.RunUntilIdle();
  ASSERT_EQ(Grid->ClientWidth(), wide);
  EXPECT_EQ(fitted(), wide);
}

// A grid scrolled to the right stays there when it lays itself out again: after a column's
// border is dragged and after a change of the row height.
TEST_F(GridLayoutTest, ALayoutKeepsTheHorizontalScroll) {
  Form->Show();
  H.RunUntilIdle();
  for (int i = 0; i < 5; ++i) Grid->Columns()->ColumnAt(i)->SetWidth(200);
  H.RunUntilIdle();
  const int left = Grid->FixedCols() + 2;
  Grid->SetLeftCol(left);
  H.RunUntilIdle();
  ASSERT_EQ(Grid->LeftCol(), left);
  const TRect title = Grid->CellRect(left, 0);
  const TPoint border = Grid->ClientToScreen({title.Right, (title.Top + title.Bottom) / 2});
  H.Press(border);
  H.MoveTo({border.X - 20, border.Y});
  H.MoveTo({border.X - 40, border.Y});
  H.Release({border.X - 40, border.Y});
  H.RunUntilIdle();
  EXPECT_EQ(Grid->Columns()->ColumnAt(Grid->RawToDataColumn(left))->Width(), 160);
  EXPECT_EQ(Grid->LeftCol(), left);
  Grid->SetRowHeight(30);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->LeftCol(), left);
}

// The filter editor lies over its filter cell also after a layout has moved the cell.
TEST_F(GridLayoutTest, ALayoutMovesTheFilterEditorWithItsCell) {
  Grid->STFilter()->SetVisible(true);
  Form->Show();
  H.RunUntilIdle();
  Grid->StartFilterEdit(1);
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->FilterEditing());
  const int before = Grid->FilterEditor()->BoundsRect().Top;
  Grid->SetTitleLines(3);
  H.RunUntilIdle();
  const TRect cell = Grid->CellRect(Grid->DataToRawColumn(1), Grid->HeaderRows() - 1);
  ASSERT_GT(cell.Top, before);
  EXPECT_EQ(Grid->FilterEditor()->BoundsRect().Top, cell.Top);
}

}  // namespace
