// Rows of automatic height are measured once and kept per row until something changes the
// sizes: a layout (a scroll, a repaint) keeps them, a size change, new rows (sorting) or a
// changed record measures again. A view's window that is resized lays its view out again
// only when its size really changed, and a deferred recalculation posted several times runs
// once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridTableView.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/grid/GridOnForm.h"

namespace viewinfocache {

const char* const Short = "桂林";
// Wraps into several lines in a column 120 pixels wide.
const char* const Long = "桂林山水甲天下，阳朔山水甲桂林，漓江两岸奇峰罗列，碧水萦回，游船顺流而下";

class ViewInfoCacheTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(30, 30, 450, 350));
  TcxGrid* Grid = nullptr;
  TcxGridLevel* Level = nullptr;
  TcxGridTableView* View = nullptr;
  TcxGridColumn* Column = nullptr;
  // The text shown for each record (by record index), read at every measurement.
  std::vector<String> Texts{Short, Short, Short};
  int Layouts = 0;

  void SetUp() override {
    std::tie(Grid, Level, View) = gridtest::PlaceGrid(Form.get(), 10, 10, 400, 300);
    Column = View->CreateColumn();
    const char* const Rows[3][1] = {{"a"}, {"b"}, {"c"}};
    gridtest::SetTextRecords(View->DataController(), Rows);
    Column->SetWidth(120);
    Column->OnGetDisplayText = [this](TcxCustomGridTableItem*, TcxCustomGridRecord* ARecord, String& AText) {
      AText = Texts[size_t(ARecord->RecordIndex())];
    };
    View->OptionsView()->SetGroupByBox(false);
    View->OptionsView()->SetCellAutoHeight(true);
    Grid->OnLayoutChanged = [this](TcxCustomGrid*, TcxCustomGridView* AView) {
      if (AView == View) ++Layouts;
    };
    Form->Show();
    H.RunUntilIdle();
  }

  void TearDown() override {
    delete View;
    delete Level;
  }

  int RowHeight(int ARowIndex) {
    TcxGridRowsViewInfo* Rows = View->ViewInfo()->RecordsViewInfo();
    for (int I = 0; I < Rows->Count(); ++I)
      if (Rows->Items(I)->GridRecord()->Index() == ARowIndex) return Rows->Items(I)->Bounds.Height();
    ADD_FAILURE() << "row " << ARowIndex << " is not shown";
    return -1;
  }
  TcxCustomGridTableViewInfoCacheItem* CacheItem(int ARowIndex) {
    return dynamic_cast<TcxCustomGridTableViewInfoCacheItem*>(View->ViewInfoCache()->Items(ARowIndex));
  }
};

TEST_F(ViewInfoCacheTest, ARowIsMeasuredOnceAndAgainOnlyWhenTheSizesChange) {
  ASSERT_EQ(View->ViewInfoCache()->Count(), 3);
  const int OneLine = RowHeight(0);
  ASSERT_NE(CacheItem(0), nullptr);
  EXPECT_TRUE(CacheItem(0)->IsHeightAssigned());
  EXPECT_EQ(CacheItem(0)->Height(), OneLine);

  // The text grows without anyone saying so: a new layout keeps the measured height.
  Texts[0] = Long;
  View->LayoutChanged();
  H.RunUntilIdle();
  EXPECT_EQ(RowHeight(0), OneLine);

  // A size change measures again.
  View->SizeChanged();
  H.RunUntilIdle();
  EXPECT_GT(RowHeight(0), 2 * OneLine);
  EXPECT_EQ(RowHeight(1), OneLine);
  EXPECT_EQ(CacheItem(0)->Height(), RowHeight(0));
}

// The cache keeps its heights by row: rows that show other records after sorting are
// measured anew, and the tall record stays tall wherever it goes.
TEST_F(ViewInfoCacheTest, SortedRowsAreMeasuredForTheRecordsTheyShowNow) {
  Texts[2] = Long;
  View->SizeChanged();
  H.RunUntilIdle();
  const int OneLine = RowHeight(0);
  const int Tall = RowHeight(2);
  ASSERT_GT(Tall, 2 * OneLine);

  Column->SetSortOrder(soDescending);  // c, b, a: the third record comes first
  H.RunUntilIdle();
  ASSERT_EQ(View->ViewData()->Records(0)->RecordIndex(), 2);
  EXPECT_EQ(RowHeight(0), Tall);
  EXPECT_EQ(RowHeight(2), OneLine);
}

// A record whose value changes is measured again at the next layout; the others keep
// their heights.
TEST_F(ViewInfoCacheTest, AChangedRecordIsMeasuredAgain) {
  Column->OnGetDisplayText = nullptr;
  View->SizeChanged();
  H.RunUntilIdle();
  const int OneLine = RowHeight(1);
  View->DataController()->SetValue(1, 0, Variant(String(Long)));
  View->LayoutChanged();
  H.RunUntilIdle();
  EXPECT_GT(RowHeight(1), 2 * OneLine);
  EXPECT_TRUE(CacheItem(0)->IsHeightAssigned());
  EXPECT_EQ(RowHeight(0), OneLine);
}

TEST_F(ViewInfoCacheTest, NewRowsStartEmptyAndGetItemMakesOnlyInsideTheList) {
  TcxCustomGridViewInfoCache* Cache = View->ViewInfoCache();
  Cache->SetCount(5);
  EXPECT_EQ(Cache->Count(), 5);
  for (int I = 0; I < 5; ++I) EXPECT_EQ(Cache->Items(I), nullptr) << I;
  TcxCustomGridViewInfoCacheItem* Item = Cache->GetItem(4);
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->Index(), 4);
  EXPECT_EQ(Cache->Items(4), Item);
  EXPECT_EQ(Cache->GetItem(4), Item);
  EXPECT_EQ(Cache->GetItem(5), nullptr);
  EXPECT_EQ(Cache->GetItem(-1), nullptr);
  Cache->Clear();
  EXPECT_EQ(Cache->Count(), 0);
}

// A view's window that gets a new size (a scroll bar shown beside the rows, a detail's
// site made smaller by its master) measures its rows again only when their heights depend
// on the window's width (automatic column widths): otherwise it keeps them and only lays
// the rows out again. The grid's own resize measures every view again.
TEST_F(ViewInfoCacheTest, AResizedSiteMeasuresAgainOnlyWhenTheViewsSizesDependOnItsWidth) {
  struct TCase {
    const char* Name;
    bool AutoWidth;
    bool MeasuredAgain;
  };
  for (const TCase& C : {TCase{"automatic column widths", true, true}, TCase{"fixed column widths", false, false}}) {
    SCOPED_TRACE(C.Name);
    View->OptionsView()->SetColumnAutoWidth(C.AutoWidth);
    Texts[0] = Short;
    View->SizeChanged();
    H.RunUntilIdle();
    const int OneLine = RowHeight(0);
    Texts[0] = Long;  // unannounced: only a new measurement shows it
    TcxGridSite* Site = View->GetSite();
    Site->SetBounds(Site->Left(), Site->Top(), Site->Width() - 60, Site->Height());
    H.RunUntilIdle();
    EXPECT_EQ(RowHeight(0) > OneLine, C.MeasuredAgain) << RowHeight(0);
  }
}

TEST_F(ViewInfoCacheTest, ResizingTheGridMeasuresItsViewAgain) {
  View->OptionsView()->SetColumnAutoWidth(true);
  Texts[0] = Long;
  View->SizeChanged();
  H.RunUntilIdle();
  const int Wide = RowHeight(0);
  Grid->SetBounds(10, 10, 200, 300);
  H.RunUntilIdle();
  EXPECT_GT(RowHeight(0), Wide);  // narrower columns, more lines

  View->OptionsView()->SetColumnAutoWidth(false);
  H.RunUntilIdle();
  const int Fixed = RowHeight(0);
  Texts[0] = Short;
  Grid->SetBounds(10, 10, 380, 300);
  H.RunUntilIdle();
  EXPECT_LT(RowHeight(0), Fixed);
}

// Moving the grid without resizing it lays nothing out; a new size does, once.
TEST_F(ViewInfoCacheTest, OnlyANewSizeOfTheWindowLaysTheViewOut) {
  Layouts = 0;
  Grid->SetBounds(20, 20, 400, 300);
  H.RunUntilIdle();
  EXPECT_EQ(Layouts, 0);
  Grid->SetBounds(20, 20, 360, 300);
  H.RunUntilIdle();
  EXPECT_EQ(Layouts, 1);
}

// The deferred recalculation: however often it was posted before it is handled, the view
// is laid out once.
TEST_F(ViewInfoCacheTest, ADeferredRecalculationPostedThreeTimesLaysOutOnce) {
  TcxGridSite* Site = View->GetSite();
  ASSERT_TRUE(Site->HandleAllocated());
  Layouts = 0;
  for (int I = 0; I < 3; ++I) PostMessage(Site->Handle(), TcxGridSite::DeferredRecalculationMessage);
  H.RunUntilIdle();
  EXPECT_EQ(Layouts, 1);
}

}  // namespace viewinfocache

namespace viewinfocache {

// A details site's kept height: one measured where the detail fitted answers for any room,
// cut to the room where less is left; one measured where it was cut off answers only for
// that room.
TEST(DetailsSiteMeasuresTest, AKeptHeightAnswersForTheRoomsItHoldsFor) {
  struct TCase {
    const char* Name;
    bool Measured;
    int MeasuredRoom, MeasuredHeight, MeasuredNormal;
    bool MeasuredFully;
    int Room;
    bool Answers;
    int Height, Normal;
    bool Fully;
  };
  const TCase Cases[] = {
      {"nothing measured", false, 0, 0, 0, true, 300, false, 0, 0, false},
      {"fitted, the same room", true, 300, 120, 120, true, 300, true, 120, 120, true},
      {"fitted, more room", true, 300, 120, 120, true, 500, true, 120, 120, true},
      {"fitted, less room than it needs", true, 300, 120, 120, true, 80, true, 80, 120, false},
      {"fitted, no room", true, 300, 120, 120, true, -5, true, 0, 120, false},
      {"cut off, the same room", true, 80, 80, 120, false, 80, true, 80, 120, false},
      {"cut off, more room", true, 80, 80, 120, false, 300, false, 0, 0, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TcxGridDetailsSiteMeasures M;
    if (C.Measured) M.SetHeight(C.MeasuredRoom, C.MeasuredHeight, C.MeasuredNormal, C.MeasuredFully);
    int Height = -1, Normal = -1;
    bool Fully = !C.Fully;
    ASSERT_EQ(M.HeightFor(C.Room, Height, Normal, Fully), C.Answers);
    if (!C.Answers) continue;
    EXPECT_EQ(Height, C.Height);
    EXPECT_EQ(Normal, C.Normal);
    EXPECT_EQ(Fully, C.Fully);
  }
}

}  // namespace viewinfocache
