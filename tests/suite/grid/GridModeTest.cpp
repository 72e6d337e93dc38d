// Grid mode: a database table view that holds only a window of the data set's records and
// moves that window over the data set as the user goes through the rows.
#include "GridFixture.h"

namespace {

using gridtest::GridFixture;

class GridModeTest : public GridFixture {
protected:
  void SetUp() override {
    MakeGrid(200);
    View->DataController()->DataModeController()->SetGridMode(true);
    H.RunUntilIdle();
    Site()->SetFocus();
    H.RunUntilIdle();
  }
  void Key(Word AKey, bool AShift = false, bool ACtrl = false) {
    H.Key(AKey, AShift, ACtrl);
    H.RunUntilIdle();
  }
  String FocusedName() const {
    TcxCustomGridRecord* R = View->Controller()->FocusedRecord();
    return R ? R->DisplayTexts(1) : String("-");
  }
  int RowHeight() const { return Info()->RecordsViewInfo()->DataRowHeight(); }
};

TEST_F(GridModeTest, TheWindowHoldsAScreenOfRowsAndFollowsTheKeysOverTheDataSet) {
  ASSERT_TRUE(View->DataController()->IsGridMode());
  // Without a buffer count of its own the window holds a screen of rows and two more.
  int Buffer = Screen->Height() / RowHeight() + 2;
  EXPECT_EQ(View->DataController()->DBProvider()->GetGridModeBufferCount(), Buffer);
  EXPECT_EQ(View->ViewData()->RecordCount(), Buffer);
  EXPECT_EQ(FocusedName(), "Tour 1");
  // Down past the window's last row moves the window on by one record.
  for (int I = 0; I < Buffer + 5; ++I) Key(VK_DOWN);
  EXPECT_EQ(FocusedName(), "Tour " + std::to_string(Buffer + 6));
  EXPECT_EQ(Query->RecNo(), Buffer + 6);
  EXPECT_EQ(View->ViewData()->RecordCount(), Buffer);
  EXPECT_EQ(View->ViewData()->Records(0)->DisplayTexts(1), "Tour 7");
  // The scroll bar counts the data set's records.
  EXPECT_EQ(Site()->VScrollBar()->Position(), Buffer + 5);
  SavePng("grid-mode-scrolled");
  // Ctrl+End and Ctrl+Home reach the ends of the data set.
  Key(VK_END, false, true);
  EXPECT_EQ(FocusedName(), "Tour 200");
  EXPECT_EQ(Query->RecNo(), 200);
  Key(VK_UP);
  EXPECT_EQ(FocusedName(), "Tour 199");
  Key(VK_HOME, false, true);
  EXPECT_EQ(FocusedName(), "Tour 1");
  EXPECT_EQ(View->ViewData()->Records(0)->DisplayTexts(1), "Tour 1");
  // Up at the first record stays there.
  Key(VK_UP);
  EXPECT_EQ(FocusedName(), "Tour 1");
}

TEST_F(GridModeTest, AGivenBufferCountIsKept) {
  View->DataController()->DataModeController()->SetGridModeBufferCount(10);
  H.RunUntilIdle();
  EXPECT_EQ(View->ViewData()->RecordCount(), 10);
  for (int I = 0; I < 12; ++I) Key(VK_DOWN);
  EXPECT_EQ(FocusedName(), "Tour 13");
  EXPECT_EQ(View->ViewData()->RecordCount(), 10);
  // The bar's range covers the data set; a click on its down arrow steps the focus on.
  TcxControlScrollBar* Bar = Site()->VScrollBar();
  EXPECT_EQ(Bar->Max(), 200 + View->Controller()->VisibleRecordCount() - 2);
  TRect R = Bar->BoundsRect();
  H.Advance(1000);
  H.Click(Site()->ClientToScreen({(R.Left + R.Right) / 2, R.Bottom - 4}));
  H.RunUntilIdle();
  EXPECT_EQ(FocusedName(), "Tour 14");
  EXPECT_EQ(Bar->Position(), 13);
}

TEST_F(GridModeTest, TheWheelAndTheBarsTrackMoveTheFocusOverTheDataSetWhileRowsAreOfOneHeight) {
  H.Wheel(-120);  // one notch down: one record on, whatever the notch's row count
  H.RunUntilIdle();
  EXPECT_EQ(FocusedName(), "Tour 2");
  EXPECT_EQ(Query->RecNo(), 2);
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 0);
  H.Wheel(120);
  H.RunUntilIdle();
  EXPECT_EQ(FocusedName(), "Tour 1");
  // The track below the thumb: the focus goes to the page's last row, then a page on.
  TcxControlScrollBar* Bar = Site()->VScrollBar();
  const int Visible = View->Controller()->VisibleRecordCount();
  const TPoint Track = Bar->ClientToScreen({Bar->Width() / 2, Bar->Height() - 30});
  H.Advance(1000);
  H.Click(Track);
  H.RunUntilIdle();
  EXPECT_EQ(FocusedName(), "Tour " + std::to_string(Visible));
  H.Advance(1000);
  H.Click(Track);
  H.RunUntilIdle();
  EXPECT_EQ(FocusedName(), "Tour " + std::to_string(2 * Visible));
  EXPECT_EQ(Query->RecNo(), 2 * Visible);
  EXPECT_EQ(Bar->Position(), 2 * Visible - 1);
  // Rows of their own heights: the window's rows scroll and the focus stays.
  Key(VK_HOME, false, true);
  View->OptionsView()->SetCellAutoHeight(true);
  H.RunUntilIdle();
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(FocusedName(), "Tour 1");
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 3);
}

}  // namespace
