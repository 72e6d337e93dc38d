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
  String LastLoadedName() const {
    return View->ViewData()->Records(View->ViewData()->RecordCount() - 1)->DisplayTexts(1);
  }
};

// The vertical thumb: over the data set (grid mode, rows of their own heights, so no record
// numbers on the bar) the rows move once the thumb is let go; over loaded records they move
// with the thumb and letting it go adds nothing.
TEST_F(GridModeTest, TheRowsFollowTheThumbAsItMovesOrOnlyWhenItIsLetGo) {
  View->OptionsView()->SetCellAutoHeight(true);
  H.RunUntilIdle();
  TcxGridTableController* C = View->Controller();
  struct Case {
    const char* Name;
    bool GridMode;
    TScrollCode Code;
    bool Moves;
  };
  const Case Cases[] = {
      {"grid mode, thumb moving", true, scTrack, false},
      {"grid mode, thumb let go", true, scPosition, true},
      {"loaded records, thumb moving", false, scTrack, true},
      {"loaded records, thumb let go", false, scPosition, false},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    View->DataController()->DataModeController()->SetGridMode(K.GridMode);
    H.RunUntilIdle();
    Key(VK_HOME, false, true);
    ASSERT_EQ(View->ViewData()->Records(C->TopRecordIndex())->DisplayTexts(1), "Tour 1");
    const int Before = C->GetScrollBarPosition();
    int Pos = Before + 5;
    C->Scroll(sbVertical, K.Code, Pos);
    H.RunUntilIdle();
    EXPECT_EQ(View->ViewData()->Records(C->TopRecordIndex())->DisplayTexts(1) != "Tour 1", K.Moves);
    EXPECT_EQ(Pos, C->GetScrollBarPosition());  // the bar is told where the rows are
  }
}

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

// At the ends of the window the data set goes on: a navigator still offers the records
// before and after it, and only the data set's own ends are the ends.
TEST_F(GridModeTest, TheEndsOfTheWindowAreNoEndsWhileTheDataSetGoesOn) {
  View->DataController()->DataModeController()->SetGridModeBufferCount(10);
  H.RunUntilIdle();
  TcxGridTableController* C = View->Controller();
  ASSERT_EQ(FocusedName(), "Tour 1");
  EXPECT_TRUE(C->IsBof());
  EXPECT_FALSE(C->IsEof());
  for (int I = 0; I < 9; ++I) Key(VK_DOWN);
  ASSERT_EQ(FocusedName(), "Tour 10");
  ASSERT_EQ(C->FocusedRecordIndex(), View->ViewData()->RecordCount() - 1);
  EXPECT_FALSE(C->IsEof());
  EXPECT_FALSE(View->IsEof());
  // The window moved on: its first row has records before it.
  for (int I = 0; I < 5; ++I) Key(VK_DOWN);
  ASSERT_EQ(FocusedName(), "Tour 15");
  while (C->FocusedRecordIndex() > 0) Key(VK_UP);
  ASSERT_NE(FocusedName(), "Tour 1");
  EXPECT_FALSE(C->IsBof());
  EXPECT_FALSE(View->IsBof());
  Key(VK_END, false, true);
  ASSERT_EQ(FocusedName(), "Tour 200");
  EXPECT_TRUE(C->IsEof());
  EXPECT_FALSE(C->IsBof());
}

// With a new-item row above the rows, Up and Page Up on the window's first row move the
// window back while the data set has earlier records; only at the data set's first record
// do they go on to the new-item row.
TEST_F(GridModeTest, UpOnTheWindowsFirstRowReachesTheNewItemRowOnlyAtTheDataSetsStart) {
  View->OptionsView()->SetNewItemRow(true);
  View->DataController()->DataModeController()->SetGridModeBufferCount(10);
  H.RunUntilIdle();
  TcxGridTableController* C = View->Controller();
  for (Word Up : {Word(VK_UP), Word(VK_PRIOR)}) {
    SCOPED_TRACE(Up == VK_UP ? "Up" : "Page Up");
    Key(VK_HOME, false, true);
    for (int I = 0; I < 14; ++I) Key(VK_DOWN);
    ASSERT_EQ(FocusedName(), "Tour 15");
    while (C->FocusedRecordIndex() > 0) Key(VK_UP);
    const String First = FocusedName();
    ASSERT_NE(First, "Tour 1");
    Key(Up);
    ASSERT_FALSE(C->IsNewItemRowFocused());
    EXPECT_LT(std::stoi(FocusedName().substr(5)), std::stoi(First.substr(5)));
    // At the data set's first record the key goes on to the new-item row, and Down comes back.
    Key(VK_HOME, false, true);
    ASSERT_EQ(FocusedName(), "Tour 1");
    Key(Up);
    EXPECT_TRUE(C->IsNewItemRowFocused());
    Key(VK_DOWN);
    EXPECT_EQ(FocusedName(), "Tour 1");
  }
}

TEST_F(GridModeTest, TheWheelAndTheBarsTrackMoveTheFocusOverTheDataSetWhileRowsAreOfOneHeight) {
  // One notch down: one step per line of the system's lines per notch, and each step
  // focuses the next record.
  UINT Lines = 0;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines);
  ASSERT_EQ(Lines, 3u);
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(FocusedName(), "Tour 4");
  EXPECT_EQ(Query->RecNo(), 4);
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 0);
  H.Wheel(120);
  H.RunUntilIdle();
  EXPECT_EQ(FocusedName(), "Tour 1");
  H.Wheel(-120);
  H.Wheel(120);
  H.Wheel(120);
  H.RunUntilIdle();
  EXPECT_EQ(FocusedName(), "Tour 1");
  // The track below the thumb: the focus goes to the page's last row, then a page on (the
  // last row of the page before staying in sight at the top).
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
  EXPECT_EQ(FocusedName(), "Tour " + std::to_string(2 * Visible - 1));
  EXPECT_EQ(Query->RecNo(), 2 * Visible - 1);
  EXPECT_EQ(Bar->Position(), 2 * Visible - 2);
  // Rows of their own heights: the window's rows scroll and the focus stays.
  Key(VK_HOME, false, true);
  View->OptionsView()->SetCellAutoHeight(true);
  H.RunUntilIdle();
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(FocusedName(), "Tour 1");
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 3);
}

// Rows of their own heights tie the scroll bar to the loaded rows, not to record numbers:
// the wheel, the bar's arrows and its pages still scroll past the window's ends, moving the
// window over the data set, and stop only at the data set's own ends. The bar has a step
// before and after the loaded rows while the data set goes on there.
TEST_F(GridModeTest, RowsOfTheirOwnHeightsScrollPastTheWindowOverTheDataSet) {
  View->OptionsView()->SetCellAutoHeight(true);
  H.RunUntilIdle();
  TcxGridTableController* C = View->Controller();
  TcxControlScrollBar* Bar = Site()->VScrollBar();
  const int Loaded = View->ViewData()->RecordCount();
  ASSERT_LT(Loaded, 60);
  const int Visible = C->VisibleRecordCount();
  ASSERT_GT(Visible, 2);
  auto TopName = [&] { return View->ViewData()->Records(C->TopRecordIndex())->DisplayTexts(1); };
  auto LastName = [&] { return View->ViewData()->Records(View->ViewData()->RecordCount() - 1)->DisplayTexts(1); };
  auto Wheel = [&](int ANotches) {
    for (int I = 0; I < std::abs(ANotches); ++I) H.Wheel(ANotches > 0 ? -120 : 120);
    H.RunUntilIdle();
  };
  auto Arrow = [&](int AClicks) {
    TRect R = Bar->BoundsRect();
    const TPoint P = Site()->ClientToScreen({(R.Left + R.Right) / 2, AClicks > 0 ? R.Bottom - 4 : R.Top + 4});
    for (int I = 0; I < std::abs(AClicks); ++I) {
      H.Advance(1000);
      H.Click(P);
      H.RunUntilIdle();
    }
  };
  auto Pages = [&](int APages) {
    for (int I = 0; I < std::abs(APages); ++I) {
      int Pos = Bar->Position();
      C->Scroll(sbVertical, APages > 0 ? scPageDown : scPageUp, Pos);
      H.RunUntilIdle();
    }
  };
  struct Case {
    const char* Name;
    std::function<void(int)> Scroll;
    int Steps, Rows;  // the steps taken and the rows they scroll
  };
  const std::vector<Case> Cases = {
      {"wheel", Wheel, 20, 60},
      {"bar arrows", Arrow, Loaded + 10, Loaded + 10},
      {"bar pages", Pages, 6, 6 * (Visible - 1)},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    Key(VK_HOME, false, true);
    ASSERT_EQ(TopName(), "Tour 1");
    ASSERT_EQ(Bar->Position(), 0);
    K.Scroll(K.Steps);
    EXPECT_EQ(TopName(), "Tour " + std::to_string(K.Rows + 1));
    EXPECT_EQ(View->ViewData()->RecordCount(), Loaded);
    // A step before the loaded rows on the bar.
    EXPECT_EQ(Bar->Position(), 1 + C->TopRecordIndex());
    EXPECT_EQ(Bar->Max(), Loaded + 1);
    // Back as far: the first records are loaded and on top again.
    K.Scroll(-K.Steps);
    EXPECT_EQ(TopName(), "Tour 1");
  }
  // The data set's last record ends the scrolling, seen at the bottom of the last page.
  Wheel(100);
  EXPECT_EQ(LastName(), "Tour 200");
  EXPECT_EQ(C->TopRecordIndex(), C->GetMaxTopRecordIndex());
  const String AtTheEnd = TopName();
  Wheel(3);
  EXPECT_EQ(TopName(), AtTheEnd);
  EXPECT_EQ(Bar->Position() + Bar->PageSize() - 1, Bar->Max());
}

// Rows of their own heights (some names wrap over two or four lines): the row that a key
// focuses below the window is seen whole, the last of its page with as many rows above it
// as fit, in grid mode where the window also moves over the data set, and without it.
TEST_F(GridModeTest, AFocusedRowOfItsOwnHeightIsSeenWholeAtTheEndOfItsPage) {
  Conn->Execute("update tours set Name = 'A tour whose long name wraps over lines' where Id % 3 = 0");
  Conn->Execute("update tours set Name = 'A tour whose name is longer still and wraps over even more lines of the "
                "cell than the others' where Id % 7 = 0");
  Query->Requery();
  View->Columns(1)->SetWidth(80);
  View->OptionsView()->SetCellAutoHeight(true);
  H.RunUntilIdle();
  ASSERT_GT(RowOf(6)->Bounds.Height(), RowOf(2)->Bounds.Height());  // Id 7
  ASSERT_GT(RowOf(2)->Bounds.Height(), RowOf(0)->Bounds.Height());  // Id 3
  struct Case {
    const char* Name;
    bool GridMode;
  } Cases[] = {{"grid mode", true}, {"all records loaded", false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->DataController()->DataModeController()->SetGridMode(C.GridMode);
    H.RunUntilIdle();
    Key(VK_HOME, false, true);
    ASSERT_EQ(FocusedName(), "Tour 1");
    const std::vector<Word> Keys = [] {
      std::vector<Word> K(60, VK_DOWN);
      K.insert(K.end(), {VK_NEXT, VK_NEXT, VK_UP, VK_NEXT, VK_DOWN});
      return K;
    }();
    int Scrolled = 0;
    for (size_t I = 0; I < Keys.size(); ++I) {
      SCOPED_TRACE(I);
      const int Before = View->Controller()->TopRecordIndex();
      const String BeforeTop = View->ViewData()->Records(Before)->DisplayTexts(0);
      Key(Keys[I]);
      const int Focused = View->Controller()->FocusedRecordIndex();
      TcxCustomGridRowViewInfo* Row = RowOf(Focused);
      ASSERT_NE(Row, nullptr);
      TcxGridRowsViewInfo* Rows = Info()->RecordsViewInfo();
      EXPECT_GE(Row->Bounds.Top, Rows->Bounds.Top);
      EXPECT_LE(Row->Bounds.Bottom, Rows->Bounds.Bottom);
      // Down scrolls by the least: the top is the first of the rows that fit above the
      // focused one, the row above it would not have fitted.
      const bool Moved = View->ViewData()->Records(View->Controller()->TopRecordIndex())->DisplayTexts(0) != BeforeTop;
      if (!Moved || Keys[I] != VK_DOWN) continue;
      ++Scrolled;
      const int Top = View->Controller()->TopRecordIndex();
      if (Top > 0) {
        EXPECT_EQ(View->Controller()->GetVisibleRecordCount(Focused, false), Focused - Top + 1);
      }
    }
    EXPECT_GT(Scrolled, 10);
  }
  SavePng("grid-mode-rows-of-their-own-heights");
}

}  // namespace

namespace {

// In grid mode the scroll bar stands for the data set's record: a key that moves the focus
// within the rows on screen (nothing scrolls) moves the thumb with it.
TEST_F(GridModeTest, TheThumbFollowsTheFocusWithinTheRowsOnScreen) {
  TcxControlScrollBar* Bar = Site()->VScrollBar();
  ASSERT_EQ(Bar->Position(), 0);
  for (int I = 0; I < 3; ++I) Key(VK_DOWN);
  EXPECT_EQ(FocusedName(), "Tour 4");
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 0);
  EXPECT_EQ(Query->RecNo(), 4);
  EXPECT_EQ(Bar->Position(), 3);
  Key(VK_UP);
  EXPECT_EQ(Bar->Position(), 2);
}

}  // namespace

namespace {

// In grid mode best fit measures the records the window holds now: moved on to longer names,
// it gives a wider column; with a record count it measures from the top row on screen.
TEST_F(GridModeTest, BestFitMeasuresTheRecordsTheWindowHoldsNow) {
  View->DataController()->DataModeController()->SetGridModeBufferCount(10);
  H.RunUntilIdle();
  TcxGridColumn* Name = View->Columns(1);
  auto ValuesFit = [&] { return Name->TcxCustomGridTableItem::CalculateBestFitWidth(); };
  const int AtTheStart = ValuesFit();  // Tour 1 .. Tour 10
  Key(VK_END, false, true);
  ASSERT_EQ(FocusedName(), "Tour 200");
  const int AtTheEnd = ValuesFit();  // Tour 191 .. Tour 200
  EXPECT_GT(AtTheEnd, AtTheStart);
  Key(VK_HOME, false, true);
  ASSERT_EQ(FocusedName(), "Tour 1");
  EXPECT_EQ(ValuesFit(), AtTheStart);
  for (int I = 0; I < 98; ++I) Key(VK_DOWN);
  ASSERT_EQ(FocusedName(), "Tour 99");
  View->OptionsBehavior()->SetBestFitMaxRecordCount(1);
  const int OneRecord = ValuesFit();
  View->OptionsBehavior()->SetBestFitMaxRecordCount(0);
  EXPECT_LT(OneRecord, AtTheEnd);  // a two-digit tour at the top
}

}  // namespace

namespace {

// From "no record" a move forward starts at the data set's first record and a move backward
// round the end at its last, wherever the window stands over the data set.
TEST_F(GridModeTest, AMoveFromNoRecordStartsAtTheDataSetsEndsNotTheWindows) {
  View->DataController()->DataModeController()->SetGridModeBufferCount(10);
  H.RunUntilIdle();
  TcxGridTableController* C = View->Controller();
  struct Case {
    const char* Name;
    bool Forward;
    String Reached;
  } Cases[] = {{"forward", true, "Tour 1"}, {"backward round the end", false, "Tour 200"}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    Key(VK_HOME, false, true);
    for (int I = 0; I < 14; ++I) Key(VK_DOWN);
    // The window has moved on from the data set's start and stops before its end.
    ASSERT_EQ(FocusedName(), "Tour 15");
    ASSERT_NE(View->ViewData()->Records(0)->DisplayTexts(1), "Tour 1");
    ASSERT_NE(LastLoadedName(), "Tour 200");
    EXPECT_TRUE(C->FocusNextRecord(-1, K.Forward, !K.Forward));
    H.RunUntilIdle();
    EXPECT_EQ(FocusedName(), K.Reached);
    EXPECT_EQ(Query->FieldByName("Name")->AsString(), K.Reached);
  }
}

}  // namespace

namespace {

// Reached by the keys, the data set's first and last records are not yet known as its ends:
// a move beyond them tries to move the window, finds nothing there and reports no move.
TEST_F(GridModeTest, AMoveBeyondTheDataSetsEndsReportsNoMove) {
  View->DataController()->DataModeController()->SetGridModeBufferCount(10);
  H.RunUntilIdle();
  TcxGridTableController* C = View->Controller();
  struct Case {
    const char* Name;
    bool Forward;
    String End;
  } Cases[] = {{"after the last record", true, "Tour 200"}, {"before the first record", false, "Tour 1"}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    // To the end from far enough away for the window to move on the way.
    Key(K.Forward ? VK_HOME : VK_END, false, true);
    while (FocusedName() != K.End) Key(K.Forward ? VK_DOWN : VK_UP);
    const int Row = C->FocusedRecordIndex();
    ASSERT_EQ(Row, K.Forward ? View->ViewData()->RecordCount() - 1 : 0);
    EXPECT_FALSE(C->FocusNextRecord(Row, K.Forward));
    H.RunUntilIdle();
    EXPECT_EQ(FocusedName(), K.End);
    EXPECT_EQ(C->FocusedRecordIndex(), Row);
  }
}

}  // namespace
