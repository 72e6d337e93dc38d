// The rows of the table view as a user meets them: the new-item row above the records, in
// which a typed record is appended; appending past the last record; moving across cells; an
// editor that stays open; the preview text under each row; group footers with the groups'
// summaries and the summaries in the group rows; opening and closing all groups at once.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "GridFixture.h"
#include "suite/data/cxDataSummary.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/grid/cxGridTableView.h"

namespace {

using gridtest::GridFixture;

// What a user does to the grid: clicks, keys and typing, each followed by the messages it
// causes; for both kinds of fixture below.
template <class Fixture>
class WithUserInput : public Fixture {
protected:
  TcxGridEditingController* EC() const { return this->View->Controller()->EditingController(); }
  TcxGridRowsViewInfo* Rows() const { return this->Info()->RecordsViewInfo(); }
  static TPoint Mid(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  void Click(TPoint ASitePoint) {
    this->H.Advance(1000);  // not the second half of a double click
    this->H.Click(this->View->GetSite()->ClientToScreen(ASitePoint));
    this->H.RunUntilIdle();
  }
  void ClickCell(TcxCustomGridRowViewInfo* ARow, int AColumn) {
    ASSERT_NE(ARow, nullptr);
    Click(Mid(ARow->Cells(AColumn)->Bounds));
  }
  void Key(Word AKey, bool AShift = false) {
    this->H.Key(AKey, AShift);
    this->H.RunUntilIdle();
  }
  void Type(const String& AText) {
    this->H.Type(AText);
    this->H.RunUntilIdle();
  }
};

class RowsTest : public WithUserInput<GridFixture> {
protected:
  void SetUp() override { MakeGrid(8); }
  int HitCode(TPoint P) { return Info()->GetHitTest(P.X, P.Y)->HitTestCode(); }
  int DataSetRows() {
    TADOQuery Q;
    Q.SetConnection(Conn.get());
    Q.SQL()->SetText("select count(*) as N from tours");
    Q.Open();
    int N = Q.FieldByName("N")->AsInteger();
    Q.Close();
    return N;
  }
  TcxDataSummaryItem* AddGroupSummary(TcxGridColumn* AColumn, TcxSummaryPosition APosition) {
    TcxDataSummaryItem* Item = View->DataController()->Summary()->DefaultGroupSummaryItems()->Add();
    Item->SetItemLink(AColumn);
    Item->SetKind(skSum);
    Item->SetPosition(APosition);
    H.RunUntilIdle();
    return Item;
  }
};

// ---------------------------------------------------------------- the new-item row

// The new-item row appends through the view's own data controller: a table view with the
// records in memory, three tours of two columns.
class MemoryGridFixture : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(50, 50, 450, 350));
  TcxGrid* Grid = nullptr;
  TcxGridTableView* View = nullptr;
  TcxGridLevel* Level = nullptr;
  void SetUp() override {
    std::tie(Grid, Level, View) = gridtest::PlaceGrid(Form.get(), 10, 10, 380, 280);
    for (const char* Caption : {"Name", "City"}) {
      TcxGridColumn* C = View->CreateColumn();
      C->SetCaption(Caption);
      C->SetWidth(120);
    }
    static const char* const Tours[3][2] = {{"Tour 1", "Xian"}, {"Tour 2", "Guilin"}, {"Tour 3", "Lhasa"}};
    gridtest::SetTextRecords(View->DataController(), Tours);
    View->OptionsView()->SetGroupByBox(false);
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetNewItemRow(true);
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    delete View;
    delete Level;
  }
  TcxGridTableViewInfo* Info() const { return View->ViewInfo(); }
  TcxCustomGridRowViewInfo* RowOf(int ARowIndex) const {
    TcxGridRowsViewInfo* Rows = Info()->RecordsViewInfo();
    for (int I = 0; I < Rows->Count(); ++I)
      if (Rows->Items(I)->GridRecord()->Index() == ARowIndex) return Rows->Items(I);
    return nullptr;
  }
  void SavePng(const char* AName) {
    if (const char* Dir = std::getenv("GRID_PNG_DIR")) H.SaveScreen(String(Dir) + "/" + AName + ".png");
  }
};

class NewItemRowTest : public WithUserInput<MemoryGridFixture> {
protected:
  TcxGridNewItemRowViewInfo* NewRow() const { return Rows()->NewItemRow(); }
  std::vector<String> Names() {
    std::vector<String> Out;
    for (int I = 0; I < View->ViewData()->RecordCount(); ++I) Out.push_back(View->ViewData()->Records(I)->DisplayTexts(0));
    return Out;
  }
};

// The ends the navigator asks for: no record before (IsBof) or after (IsEof) the focused
// one. With no row focused the first row still lies ahead, none behind.
TEST_F(MemoryGridFixture, TheEndsAreWhereNoRecordLiesBeforeOrAfterTheFocusedOne) {
  TcxGridTableController* C = View->Controller();
  struct Case {
    int Row;
    bool Bof, Eof;
  } Cases[] = {{0, true, false}, {1, false, false}, {2, false, true}, {-1, true, false}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Row);
    C->SetFocusedRecordIndex(K.Row);
    ASSERT_EQ(C->FocusedRecordIndex(), K.Row);
    EXPECT_EQ(C->IsBof(), K.Bof);
    EXPECT_EQ(C->IsEof(), K.Eof);
  }
}

// With no record focused, a move backward finds one only by going round the end; forward it
// finds the first.
TEST_F(MemoryGridFixture, FromNoRecordBackwardFindsOneOnlyGoingRound) {
  View->OptionsView()->SetNewItemRow(false);
  H.RunUntilIdle();
  TcxGridTableController* C = View->Controller();
  struct Case {
    bool Forward, OnCycle;
    int Focused;  // -1: no move
  } Cases[] = {{false, false, -1}, {false, true, 2}, {true, false, 0}, {true, true, 0}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(std::string(K.Forward ? "forward" : "backward") + (K.OnCycle ? ", round the end" : ""));
    C->SetFocusedRecordIndex(-1);
    ASSERT_EQ(C->FocusedRecordIndex(), -1);
    EXPECT_EQ(C->FocusNextRecord(-1, K.Forward, K.OnCycle), K.Focused >= 0);
    EXPECT_EQ(C->FocusedRecordIndex(), K.Focused);
  }
}

// With CellAutoHeight a record reported changed takes the height of its new value at once,
// and the rows below it move; a value of the same height leaves every row in place.
TEST_F(MemoryGridFixture, ARecordReportedChangedTakesTheHeightOfItsLinesAtOnce) {
  View->OptionsView()->SetNewItemRow(false);
  View->OptionsView()->SetCellAutoHeight(true);
  H.RunUntilIdle();
  const int Normal = Info()->RecordsViewInfo()->DataRowHeight();
  ASSERT_EQ(RowOf(1)->Bounds.Height(), Normal);
  struct Case {
    const char* Value;
    bool Taller;
  } Cases[] = {{"Tour 2b", false}, {"A tour along the river with a name far too long for one line", true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    // Written into the storage as a provider re-reads a record, then reported as the one
    // record changed, as the data controller reports a record it starts editing.
    TcxCustomDataController* DC = View->DataController();
    DC->DataStorage()->SetRecordValue(1, DC->GetItemField(0)->GetStorageDef(), Variant(String(C.Value)));
    TcxUpdateRecordInfo Info(1);
    DC->UpdateControl(&Info);
    // Laid out already: nothing else has run since the record was reported.
    ASSERT_NE(RowOf(1), nullptr);
    if (C.Taller)
      EXPECT_GT(RowOf(1)->Bounds.Height(), Normal);
    else
      EXPECT_EQ(RowOf(1)->Bounds.Height(), Normal);
    EXPECT_EQ(RowOf(2)->Bounds.Top, RowOf(1)->Bounds.Bottom);
    EXPECT_EQ(RowOf(1)->Cells(0)->GetText(), C.Value);
    H.RunUntilIdle();
  }
}

// Sorting rearranges the rows without reading the records again: the record objects stay
// (the one highlighted under a drag stays so), the grid's listeners hear of no records read
// again, and the rows show the new order.
TEST_F(MemoryGridFixture, ASortRearrangesTheRowsWithoutReadingTheRecordsAgain) {
  View->OptionsView()->SetNewItemRow(false);
  H.RunUntilIdle();
  struct TCounter : TcxGridNotificationSubscriber {
    int RecordsRead = 0;
    TSet<int, 8> NotificationKinds() const override { return TSet<int, 8>{gnkRecordsChanged}; }
    void Notify(int, const void*) override { ++RecordsRead; }
  } Counter;
  Grid->AddSubscriber(&Counter);
  TcxCustomGridRecord* Highlighted = View->ViewData()->Records(1);
  View->Controller()->SetDragHighlightedRecord(Highlighted);
  View->Columns(0)->SetSortOrder(soDescending);
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->DragHighlightedRecord(), Highlighted);
  EXPECT_EQ(Counter.RecordsRead, 0);
  const char* Expected[] = {"Tour 3", "Tour 2", "Tour 1"};
  for (int Row = 0; Row < 3; ++Row) {
    ASSERT_NE(RowOf(Row), nullptr);
    EXPECT_EQ(RowOf(Row)->Cells(0)->GetText(), Expected[Row]);
    EXPECT_EQ(View->ViewData()->Records(Row)->DisplayTexts(0), Expected[Row]);
  }
  Grid->RemoveSubscriber(&Counter);
  View->Controller()->SetDragHighlightedRecord(nullptr);
}

// A record says whether it is drawn focused and drawn selected, as its row is drawn: the
// focused record of the focused view is drawn focused and selected; another record is drawn
// selected only when several can be.
TEST_F(MemoryGridFixture, ARecordSaysWhetherItIsDrawnFocusedAndSelected) {
  View->OptionsView()->SetNewItemRow(false);
  for (const bool MultiSelect : {false, true}) {
    SCOPED_TRACE(MultiSelect ? "multi-select" : "single");
    View->OptionsSelection()->SetMultiSelect(MultiSelect);
    Grid->SetFocus();
    TcxGridTableController* C = View->Controller();
    C->SetFocusedRecordIndex(1);
    View->ViewData()->Records(2)->SetSelected(true);
    H.RunUntilIdle();
    ASSERT_TRUE(View->GetFocused());
    TcxCustomGridRecord* R1 = View->ViewData()->Records(1);
    TcxCustomGridRecord* R2 = View->ViewData()->Records(2);
    EXPECT_TRUE(R1->GetDrawFocused());
    EXPECT_FALSE(R2->GetDrawFocused());
    EXPECT_EQ(R1->GetDrawSelected(), !MultiSelect || R1->Selected());
    EXPECT_EQ(R2->GetDrawSelected(), R2->Selected());
    EXPECT_EQ(R2->Selected(), MultiSelect);
    // The row's drawing asks the same.
    TcxCustomGridRowViewInfo* Row1 = RowOf(1);
    ASSERT_NE(Row1, nullptr);
    EXPECT_EQ(Row1->GetSelected(), R1->GetDrawSelected());
    View->DataController()->ClearSelection();
  }
}

TEST_F(NewItemRowTest, TheRowAboveTheRecordsSaysHowToAddOneAndTypingThereAppendsIt) {
  ASSERT_NE(NewRow(), nullptr);
  TcxCustomGridRecord* Record = View->ViewData()->NewItemRecord();
  ASSERT_NE(Record, nullptr);
  EXPECT_TRUE(Record->IsNewItemRecord());
  EXPECT_EQ(Record->Index(), -1);
  EXPECT_TRUE(Record->IsData());
  EXPECT_EQ(NewRow()->GridRecord(), Record);
  EXPECT_EQ(View->ViewData()->GetRecordByRecordIndex(Record->RecordIndex()), Record);
  // At the top of the rows, its own height plus the 6-pixel separator; the records follow it.
  EXPECT_EQ(NewRow()->Bounds.Top, Info()->HeaderViewInfo()->Bounds.Bottom);
  EXPECT_EQ(NewRow()->Height(), Rows()->DataRowHeight() + 6);
  EXPECT_EQ(NewRow()->NewItemRowSeparatorBounds().Height(), 6);
  ASSERT_NE(RowOf(0), nullptr);
  EXPECT_EQ(RowOf(0)->Bounds.Top, NewRow()->Bounds.Bottom);
  EXPECT_EQ(NewRow()->IndicatorItem->GetIndicatorKind(), rikInserting);
  // Unfocused it shows the info text instead of cells, but its cells still lie under the text:
  // a hit there is the cell of the column under the pointer, so one click starts in that column.
  EXPECT_TRUE(NewRow()->ShowInfoText());
  EXPECT_EQ(NewRow()->GetText(), "Click here to add a new row");
  const TPoint Text{Mid(NewRow()->Cells(0)->Bounds).X, Mid(NewRow()->CellsAreaBounds()).Y};
  auto* Hit = dynamic_cast<TcxGridRecordCellHitTest*>(Info()->GetHitTest(Text.X, Text.Y));
  ASSERT_NE(Hit, nullptr);
  EXPECT_EQ(Hit->HitTestCode(), 102);
  EXPECT_EQ(Hit->GridRecord(), Record);
  EXPECT_EQ(Hit->Item, View->Columns(0));
  SavePng("new-item-row");

  Click(Text);
  EXPECT_TRUE(Record->Focused());
  EXPECT_TRUE(Record->Selected());
  EXPECT_EQ(View->Controller()->FocusedRecord(), Record);
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), -1);
  ASSERT_FALSE(NewRow()->ShowInfoText());
  ASSERT_EQ(View->Controller()->FocusedItem(), View->Columns(0));
  Type("Tour 4");
  ASSERT_TRUE(EC()->IsEditing());
  SavePng("new-item-row-typing");
  Key(VK_RETURN);
  EXPECT_EQ(View->ViewData()->NewItemRecord()->DisplayTexts(0), "Tour 4");
  EXPECT_EQ(View->ViewData()->RecordCount(), 3);  // not appended while the row keeps the focus
  Key(VK_DOWN);  // leaving the row appends what was typed
  EXPECT_FALSE(View->DataController()->IsEditing());
  EXPECT_EQ(Names(), (std::vector<String>{"Tour 1", "Tour 2", "Tour 3", "Tour 4"}));
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 0);
  // The row is empty again for the next record.
  EXPECT_EQ(View->ViewData()->NewItemRecord()->DisplayTexts(0), "");
  EXPECT_TRUE(NewRow()->ShowInfoText());
}

// Its info text is a place of the row as any other: the right button focuses the row there
// as it focuses a record's row, the middle one does not.
TEST_F(NewItemRowTest, TheRightButtonOnItsTextFocusesItTheMiddleOneDoesNot) {
  ASSERT_NE(NewRow(), nullptr);
  TcxGridTableController* C = View->Controller();
  ClickCell(RowOf(1), 0);
  ASSERT_EQ(C->FocusedRecordIndex(), 1);
  const TPoint Text = View->GetSite()->ClientToScreen(Mid(NewRow()->CellsAreaBounds()));
  struct Case {
    TMouseButton Button;
    bool Focuses;
  } Cases[] = {{mbMiddle, false}, {mbRight, true}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(int(K.Button));
    H.Advance(1000);
    H.Click(Text, K.Button);
    H.RunUntilIdle();
    EXPECT_EQ(C->IsNewItemRowFocused(), K.Focuses);
  }
}

TEST_F(NewItemRowTest, AHitOnItFindsTheNewItemRecordThoughItsRowLiesOutsideTheRecords) {
  ASSERT_NE(NewRow(), nullptr);
  const TRect B = NewRow()->Bounds;
  auto* Hit = dynamic_cast<TcxGridRecordHitTest*>(View->ViewInfo()->GetHitTest(B.Left + B.Width() / 2, B.Top + 2));
  ASSERT_NE(Hit, nullptr);
  EXPECT_EQ(Hit->GridRecord(), View->ViewData()->NewItemRecord());
  EXPECT_EQ(Hit->GridRecord()->Index(), -1);
  // Without the row the same hit finds nothing.
  View->OptionsView()->SetNewItemRow(false);
  H.RunUntilIdle();
  EXPECT_EQ(Hit->GridRecord(), nullptr);
  View->OptionsView()->SetNewItemRow(true);
  H.RunUntilIdle();
}

TEST_F(NewItemRowTest, UpFromTheFirstRecordReachesItAndDownLeavesItForTheTopRow) {
  Click(Mid(RowOf(0)->Cells(0)->Bounds));
  ASSERT_EQ(View->Controller()->FocusedRecordIndex(), 0);
  Key(VK_UP);
  EXPECT_TRUE(View->Controller()->IsNewItemRowFocused());
  EXPECT_FALSE(NewRow()->ShowInfoText());
  SavePng("new-item-row-focused");
  Key(VK_UP);  // nothing lies above it
  EXPECT_TRUE(View->Controller()->IsNewItemRowFocused());
  // Nothing typed: leaving it appends nothing.
  Key(VK_DOWN);
  EXPECT_FALSE(View->Controller()->IsNewItemRowFocused());
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 0);
  EXPECT_TRUE(NewRow()->ShowInfoText());
  EXPECT_EQ(View->ViewData()->RecordCount(), 3);
  // The new-item row does the appending: Down on the last record does not append.
  View->OptionsData()->Appending = true;
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  EXPECT_FALSE(View->DataController()->IsEditing());
  EXPECT_EQ(View->ViewData()->RecordCount(), 3);
  // Typing a character into it (Page Up reaches it too) and Esc leave no record behind.
  Key(VK_PRIOR);
  Key(VK_PRIOR);
  ASSERT_TRUE(View->Controller()->IsNewItemRowFocused());
  Type("x");
  ASSERT_TRUE(EC()->IsEditing());
  Key(VK_ESCAPE);
  Key(VK_ESCAPE);
  Key(VK_NEXT);
  EXPECT_EQ(View->ViewData()->RecordCount(), 3);
  // Switched off, the row and its record go.
  View->OptionsView()->SetNewItemRow(false);
  H.RunUntilIdle();
  EXPECT_EQ(View->ViewData()->NewItemRecord(), nullptr);
  EXPECT_EQ(Rows()->NewItemRow(), nullptr);
  EXPECT_EQ(RowOf(0)->Bounds.Top, Info()->HeaderViewInfo()->Bounds.Bottom);
}

TEST_F(NewItemRowTest, ItsOptionsClampAndItsTextCanBeChanged) {
  View->OptionsView()->SetNewItemRowSeparatorWidth(0);
  EXPECT_EQ(View->OptionsView()->NewItemRowSeparatorWidth(), 2);
  View->OptionsView()->SetNewItemRowInfoText("点击这里新增一行");
  H.RunUntilIdle();
  EXPECT_EQ(NewRow()->Height(), Rows()->DataRowHeight() + 2);
  EXPECT_EQ(NewRow()->GetText(), "点击这里新增一行");
}

TEST_F(NewItemRowTest, AnotherViewTakesTheRowsSettingsWithItsOptions) {
  View->OptionsView()->SetNewItemRowInfoText("点击这里新增一行");
  View->OptionsView()->SetNewItemRowSeparatorWidth(9);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  View->OptionsView()->SetGroupRowHeight(25);
  std::unique_ptr<TcxGridTableView> Other{TcxCustomGridView::Create<TcxGridTableView>()};
  Other->OptionsView()->Assign(View->OptionsView());
  EXPECT_TRUE(Other->OptionsView()->NewItemRow());
  ASSERT_NE(Other->ViewData()->NewItemRecord(), nullptr);
  EXPECT_EQ(Other->OptionsView()->NewItemRowInfoText(), "点击这里新增一行");
  EXPECT_EQ(Other->OptionsView()->NewItemRowSeparatorWidth(), 9);
  EXPECT_EQ(Other->OptionsView()->GroupFooters(), gfAlwaysVisible);
  EXPECT_EQ(Other->OptionsView()->GroupRowHeight(), 25);
  EXPECT_TRUE(Other->OptionsView()->Indicator());
  EXPECT_FALSE(Other->OptionsView()->GroupByBox());
}

// The list windows' views are bound to a data set: there the new-item row inserts into the
// data set, which keeps the record until the row is left.
class DBNewItemRowTest : public RowsTest {
protected:
  void SetUp() override {
    MakeGrid(3);
    View->OptionsData()->Editing = true;
    View->OptionsData()->Inserting = true;
    View->OptionsView()->SetNewItemRow(true);
    H.RunUntilIdle();
  }
  TcxGridNewItemRowViewInfo* NewRow() const { return Info()->RecordsViewInfo()->NewItemRow(); }
  bool NewRowFocused() const { return View->Controller()->IsNewItemRowFocused(); }
  // The names the data set holds, in its order; its rows stay where the data set put them.
  std::vector<String> DataSetNames() {
    std::vector<String> Out;
    TBookmark Mark = Query->GetBookmark();
    Query->DisableControls();
    for (Query->First(); !Query->Eof(); Query->Next()) Out.push_back(Query->FieldByName("Name")->AsString());
    Query->GotoBookmark(Mark);
    Query->EnableControls();
    return Out;
  }
  std::vector<String> GridNames() {
    std::vector<String> Out;
    for (int I = 0; I < View->ViewData()->RecordCount(); ++I) Out.push_back(CellText(I, 1));
    return Out;
  }
  // A click on the row's info text focuses it; a click on its Name cell starts there.
  void StartNewRecord(const String& AName) {
    Click(Mid(NewRow()->CellsAreaBounds()));
    ASSERT_TRUE(NewRowFocused());
    ClickCell(NewRow(), 1);
    ASSERT_EQ(View->Controller()->FocusedItem(), View->Columns(1));
    Type(AName);
    ASSERT_TRUE(EC()->IsEditing());
  }
};

TEST_F(DBNewItemRowTest, TypingIntoTheRowInsertsIntoTheDataSetAndLeavingItPosts) {
  ASSERT_NE(NewRow(), nullptr);
  EXPECT_TRUE(NewRow()->ShowInfoText());
  StartNewRecord("Tour 9");
  // The data set inserts the record as soon as the first character is typed.
  EXPECT_EQ(Query->State(), dsInsert);
  EXPECT_TRUE(NewRowFocused());
  EXPECT_EQ(View->ViewData()->RecordCount(), 3);
  SavePng("db-new-item-row-typing");
  Key(VK_RETURN);
  EXPECT_EQ(View->ViewData()->NewItemRecord()->DisplayTexts(1), "Tour 9");
  EXPECT_EQ(Query->State(), dsInsert);  // still the row's until it is left
  Key(VK_DOWN);
  EXPECT_EQ(Query->State(), dsBrowse);
  EXPECT_FALSE(NewRowFocused());
  // The data set put it before its current record, the first one; the grid shows its order
  // and Down went to the top row.
  EXPECT_EQ(DataSetNames(), (std::vector<String>{"Tour 9", "Tour 1", "Tour 2", "Tour 3"}));
  EXPECT_EQ(GridNames(), DataSetNames());
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 0);
  EXPECT_EQ(Query->FieldByName("Name")->AsString(), "Tour 9");
  EXPECT_TRUE(NewRow()->ShowInfoText());
  EXPECT_EQ(View->ViewData()->NewItemRecord()->DisplayTexts(1), "");
  SavePng("db-new-item-row-posted");
}

TEST_F(DBNewItemRowTest, UpAndAClickElsewherePostAndEscCancels) {
  // Up from the first record reaches the row; a click on another record posts what was typed.
  ClickCell(RowOf(0), 1);
  Key(VK_UP);
  ASSERT_TRUE(NewRowFocused());
  EXPECT_EQ(Query->State(), dsBrowse);  // focusing alone inserts nothing
  Type("Tour 7");
  ASSERT_EQ(Query->State(), dsInsert);
  ClickCell(RowOf(2), 2);
  EXPECT_EQ(Query->State(), dsBrowse);
  EXPECT_EQ(DataSetNames(), (std::vector<String>{"Tour 7", "Tour 1", "Tour 2", "Tour 3"}));
  EXPECT_FALSE(NewRowFocused());
  // The clicked record takes the focus, found again among the rows read again, and the data
  // set follows it.
  EXPECT_EQ(View->Controller()->FocusedRecord()->DisplayTexts(1), "Tour 3");
  EXPECT_EQ(Query->FieldByName("Name")->AsString(), "Tour 3");
  // Esc closes the editor, a second Esc cancels the insert: nothing reaches the table.
  StartNewRecord("Tour 8");
  Key(VK_ESCAPE);
  EXPECT_EQ(Query->State(), dsInsert);
  Key(VK_ESCAPE);
  EXPECT_EQ(Query->State(), dsBrowse);
  EXPECT_TRUE(NewRowFocused());
  EXPECT_EQ(View->ViewData()->NewItemRecord()->DisplayTexts(1), "");
  Key(VK_DOWN);
  EXPECT_EQ(DataSetNames(), (std::vector<String>{"Tour 7", "Tour 1", "Tour 2", "Tour 3"}));
  EXPECT_EQ(View->ViewData()->RecordCount(), 4);
}

// ---------------------------------------------------------------- keys across records and cells

TEST_F(RowsTest, DownOnTheLastRecordAppendsOnlyWithAppending) {
  View->OptionsData()->Editing = true;
  View->OptionsData()->Inserting = true;
  ClickCell(RowOf(0), 1);
  View->Controller()->FocusLastRecord();
  H.RunUntilIdle();
  Key(VK_DOWN);
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 7);
  EXPECT_FALSE(View->DataController()->IsEditing());
  View->OptionsData()->Appending = true;
  Key(VK_DOWN);
  EXPECT_TRUE(View->DataController()->IsEditing());
  EXPECT_TRUE(View->DataController()->GetEditState() & dceInsert);
  EXPECT_EQ(Query->State(), dsInsert);
  // An untouched appended record goes again when the user moves back.
  Key(VK_UP);
  EXPECT_FALSE(View->DataController()->IsEditing());
  EXPECT_EQ(DataSetRows(), 8);
}

// Going on forward past the last record with Appending takes a new record, whichever way
// the user goes: Down, Tab past the last cell, the navigator's Next. A mouse that pulls the
// focus down below the rows only runs over the records there are.
TEST_F(RowsTest, GoingOnPastTheLastRecordAppendsWithAppending) {
  View->OptionsData()->Editing = true;
  View->OptionsData()->Inserting = true;
  View->OptionsData()->Appending = true;
  View->OptionsBehavior()->FocusCellOnTab = true;
  View->OptionsBehavior()->FocusCellOnCycle = true;
  View->OptionsBehavior()->PullFocusing = true;
  TcxGridTableController* C = View->Controller();
  struct TWay {
    const char* Name;
    std::function<void()> Go;
    bool Appends;
  };
  const TWay Ways[] = {
      {"Down", [&] { Key(VK_DOWN); }, true},
      {"Tab past the last cell",
       [&] {
         C->SetFocusedItem(View->VisibleItems(View->VisibleItemCount() - 1));
         Key(VK_TAB);
       },
       true},
      {"the navigator's Next",
       [&] {
         View->DoAction(NBDI_NEXT);
         H.RunUntilIdle();
       },
       true},
      {"the focus pulled below the rows",
       [&] {
         H.Advance(1000);
         H.Press(Site()->ClientToScreen(Mid(RowOf(7)->Cells(1)->Bounds)));
         H.RunUntilIdle();
         H.MoveTo(Site()->ClientToScreen({Mid(RowOf(7)->Cells(1)->Bounds).X, Site()->ClientHeight() + 20}));
         H.RunUntilIdle();
         for (int I = 0; I < 5; ++I) {
           H.Advance(10);
           H.RunUntilIdle();
         }
         H.Release(Site()->ClientToScreen({Mid(RowOf(7)->Cells(1)->Bounds).X, Site()->ClientHeight() + 20}));
         H.RunUntilIdle();
       },
       false},
  };
  for (const TWay& W : Ways) {
    SCOPED_TRACE(W.Name);
    ClickCell(RowOf(0), 1);
    C->FocusLastRecord();
    H.RunUntilIdle();
    ASSERT_EQ(C->FocusedRecordIndex(), 7);
    ASSERT_FALSE(View->DataController()->IsEditing());
    W.Go();
    EXPECT_EQ(bool(View->DataController()->GetEditState() & dceInsert), W.Appends);
    EXPECT_EQ(Query->State() == dsInsert, W.Appends);
    if (!W.Appends) {
      EXPECT_EQ(C->FocusedRecordIndex(), 7);
    }
    View->DataController()->Cancel();
    H.RunUntilIdle();
    EXPECT_EQ(DataSetRows(), 8);
  }
}

// The application reads the selection through the controller: its count, its records in
// row order (none outside it), and clears or fills it there. The navigator's moves make the
// record reached the anchor and the only selected one under multi-select.
TEST_F(RowsTest, TheControllerGivesTheSelectedRecordsAndMovesWithSelection) {
  View->OptionsSelection()->SetMultiSelect(true);
  ClickCell(RowOf(0), 1);
  TcxGridTableController* C = View->Controller();
  TcxCustomDataController* DC = View->DataController();
  DC->ClearSelection();
  for (int Row : {5, 1, 3}) DC->ChangeRowSelection(Row, true);
  ASSERT_EQ(C->SelectedRecordCount(), 3);
  std::vector<int> Rows;
  for (int I = 0; I < C->SelectedRecordCount(); ++I) {
    ASSERT_NE(C->SelectedRecords(I), nullptr);
    Rows.push_back(C->SelectedRecords(I)->Index());
  }
  EXPECT_EQ(Rows, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(C->SelectedRecords(3), nullptr);
  EXPECT_EQ(C->SelectedRecords(-1), nullptr);
  C->ClearSelection();
  EXPECT_EQ(C->SelectedRecordCount(), 0);
  C->SelectAll();
  EXPECT_EQ(C->SelectedRecordCount(), 8);
  EXPECT_EQ(C->MasterController(), nullptr);

  auto Selected = [&] {
    std::vector<int> Out;
    for (int I = 0; I < View->ViewData()->RecordCount(); ++I)
      if (DC->IsRowSelected(I)) Out.push_back(I);
    return Out;
  };
  struct Case {
    const char* Name;
    std::function<bool()> Move;
    int Focused;
    std::vector<int> Selection;  // all eight rows stay selected when the move does not select
  } Cases[] = {
      {"last", [&] { return C->GoToLast(false); }, 7, {7}},
      {"first", [&] { return C->GoToFirst(); }, 0, {0}},
      {"next, selecting", [&] { return C->GoToNext(false, true); }, 1, {1}},
      {"next, not selecting", [&] { return C->GoToNext(false, false); }, 1, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"previous, selecting", [&] { return C->GoToPrev(false, true); }, 3, {3}},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    C->SetFocusedRecordIndex(std::string(K.Name).rfind("previous", 0) == 0 ? 4 : 0);
    C->SelectAll();
    EXPECT_TRUE(K.Move());
    H.RunUntilIdle();
    EXPECT_EQ(C->FocusedRecordIndex(), K.Focused);
    EXPECT_EQ(Selected(), K.Selection);
  }
  // At the first record there is no previous one: nothing moves and nothing is selected.
  C->SetFocusedRecordIndex(0);
  C->SelectAll();
  EXPECT_FALSE(C->GoToPrev(false, true));
  EXPECT_EQ(C->SelectedRecordCount(), 8);
}

TEST_F(RowsTest, TabPastTheLastCellMovesOnOnlyWithFocusCellOnCycle) {
  View->OptionsBehavior()->FocusCellOnTab = true;
  ClickCell(RowOf(2), 3);
  ASSERT_EQ(View->Controller()->FocusedItem(), View->Columns(3));
  Key(VK_TAB);
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(3));
  View->OptionsBehavior()->FocusCellOnCycle = true;
  Key(VK_TAB);
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 3);
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(0));
  // And back: Shift+Tab from the first cell to the last cell of the record before.
  Key(VK_TAB, true);
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(3));
}

// The search for the next focusable column from a start (-1: before the first, or after the
// last going back): past the end only going round, which the cycled flag reports; a column
// that cannot be focused is passed over, and with a single focusable one going round comes
// back to it.
TEST_F(RowsTest, FindNextItemGoesPastTheEndOnlyGoingRound) {
  struct Case {
    const char* Name;
    std::vector<int> Unfocusable;
    int Start;
    bool Forward, OnCycle;
    int Found;
    bool Cycled;
  } Cases[] = {
      {"from before the first", {}, -1, true, false, 0, false},
      {"back from before the start", {}, -1, false, false, -1, false},
      {"back from before the start, going round", {}, -1, false, true, 3, false},
      {"back from before the start past an unfocusable last", {3}, -1, false, true, 2, false},
      {"on from the last", {}, 3, true, false, -1, false},
      {"on from the last, going round", {}, 3, true, true, 0, true},
      {"back from the first, going round", {}, 0, false, true, 3, true},
      {"over an unfocusable column", {2}, 1, true, false, 3, false},
      {"round to the only focusable start", {0, 2, 3}, 1, true, true, 1, true},
      {"nothing focusable", {0, 1, 2, 3}, -1, true, true, -1, false},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    for (int I = 0; I < View->ColumnCount(); ++I)
      View->Columns(I)->Options().Focusing =
          std::find(K.Unfocusable.begin(), K.Unfocusable.end(), I) == K.Unfocusable.end();
    bool Cycled = !K.Cycled;
    EXPECT_EQ(View->Controller()->FindNextItem(K.Start, K.Forward, K.OnCycle, Cycled), K.Found);
    EXPECT_EQ(Cycled, K.Cycled);
  }
}

// Focusing the next column: round within the record, or past its end on to the next
// (previous) record's first (last) cell; without either the focus stays. The last record
// has no next one to go on to. End still reaches the last cell.
TEST_F(RowsTest, FocusNextItemGoesRoundTheRecordOrOnToTheNextOne) {
  View->OptionsBehavior()->FocusCellOnTab = true;
  TcxGridTableController* C = View->Controller();
  struct Case {
    const char* Name;
    int Record, Item, Start;
    bool Forward, OnCycle, ToNextRecord;
    bool Result;
    int NewRecord, NewItem;
  } Cases[] = {
      {"past the last, neither", 2, 3, 3, true, false, false, false, 2, 3},
      {"past the last, round the record", 2, 3, 3, true, true, false, true, 2, 0},
      {"past the last, to the next record", 2, 3, 3, true, false, true, true, 3, 0},
      {"before the first, to the previous record", 2, 0, 0, false, false, true, true, 1, 3},
      {"within the record, to the next record", 2, 1, 1, true, false, true, true, 2, 2},
      {"past the last of the last record", 7, 3, 3, true, false, true, false, 7, 3},
      {"back from before the start", 2, 1, -1, false, false, false, false, 2, 1},
      {"back from before the start, round", 2, 1, -1, false, true, false, true, 2, 3},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    ClickCell(RowOf(K.Record), K.Item);
    ASSERT_EQ(C->FocusedRecordIndex(), K.Record);
    ASSERT_EQ(C->FocusedItem(), View->Columns(K.Item));
    EXPECT_EQ(C->FocusNextItem(K.Start, K.Forward, K.OnCycle, K.ToNextRecord), K.Result);
    H.RunUntilIdle();
    EXPECT_EQ(C->FocusedRecordIndex(), K.NewRecord);
    EXPECT_EQ(C->FocusedItem(), View->Columns(K.NewItem));
  }
  ClickCell(RowOf(4), 1);
  Key(VK_END);
  EXPECT_EQ(C->FocusedItem(), View->Columns(3));
  EXPECT_EQ(C->FocusedRecordIndex(), 4);
}

// Tab's move: along the cells, past the end on to the next record with FocusCellOnCycle. A
// view without cell selection has no cells to move along: the move goes to the next record
// with FocusCellOnCycle, unless it is to stay within the record.
TEST_F(RowsTest, FocusNextCellStaysWithinTheRecordWhenAsked) {
  TcxGridTableController* C = View->Controller();
  struct Case {
    const char* Name;
    bool CellSelect, OnCycle, WithinRecord, Forward;
    bool Result;
    int NewRecord, NewItem;  // NewItem -1: not looked at (no cell selection)
  } Cases[] = {
      {"along the cells", true, false, false, true, true, 2, 2},
      {"along the cells, within", true, false, true, false, true, 2, 0},
      {"past the last cell, on cycle", true, true, false, true, true, 3, 0},
      {"row select, on cycle", false, true, false, true, true, 3, -1},
      {"row select, on cycle, backward", false, true, false, false, true, 1, -1},
      {"row select, on cycle, within", false, true, true, true, false, 2, -1},
      {"row select, no cycle", false, false, false, true, false, 2, -1},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    View->OptionsSelection()->SetCellSelect(true);
    View->OptionsBehavior()->FocusCellOnCycle = K.OnCycle;
    // Past the last cell when moving on, from the second one otherwise.
    const int Start = K.Name == std::string("past the last cell, on cycle") ? 3 : 1;
    ClickCell(RowOf(2), Start);
    ASSERT_EQ(C->FocusedItem(), View->Columns(Start));
    View->OptionsSelection()->SetCellSelect(K.CellSelect);
    H.RunUntilIdle();
    EXPECT_EQ(C->FocusNextCell(K.Forward, K.WithinRecord), K.Result);
    H.RunUntilIdle();
    EXPECT_EQ(C->FocusedRecordIndex(), K.NewRecord);
    if (K.NewItem >= 0) {
      EXPECT_EQ(C->FocusedItem(), View->Columns(K.NewItem));
    }
  }
}

// Page Down and Page Up focus the last and the top visible row; asked to select, under
// multi-select the row reached becomes the only selected one and the anchor, else the
// selection stays as it was. The navigator's page buttons select.
TEST_F(RowsTest, PageMovesSelectOnlyWhenAsked) {
  View->OptionsSelection()->SetMultiSelect(true);
  ClickCell(RowOf(3), 1);
  TcxGridTableController* C = View->Controller();
  TcxCustomDataController* DC = View->DataController();
  auto Selected = [&] {
    std::vector<int> Out;
    for (int I = 0; I < View->ViewData()->RecordCount(); ++I)
      if (DC->IsRowSelected(I)) Out.push_back(I);
    return Out;
  };
  const std::vector<int> All{0, 1, 2, 3, 4, 5, 6, 7};
  struct Case {
    const char* Name;
    std::function<bool()> Move;
    int Focused;
    std::vector<int> Selection;
  } Cases[] = {
      {"next page, selecting", [&] { return C->FocusNextPage(true); }, 7, {7}},
      {"next page, not selecting", [&] { return C->FocusNextPage(false); }, 7, All},
      {"previous page, selecting", [&] { return C->FocusPrevPage(true); }, 0, {0}},
      {"previous page, not selecting", [&] { return C->FocusPrevPage(false); }, 0, All},
      {"the navigator's next page", [&] { View->DoAction(NBDI_NEXTPAGE); return C->FocusedRecordIndex() == 7; }, 7, {7}},
      {"the navigator's previous page", [&] { View->DoAction(NBDI_PRIORPAGE); return C->FocusedRecordIndex() == 0; }, 0, {0}},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    C->SetFocusedRecordIndex(3);
    C->SelectAll();
    EXPECT_TRUE(K.Move());
    H.RunUntilIdle();
    EXPECT_EQ(C->FocusedRecordIndex(), K.Focused);
    EXPECT_EQ(Selected(), K.Selection);
    // A shift-range afterwards starts at the row reached when it was selected.
    if (K.Selection.size() == 1) {
      EXPECT_EQ(DC->GetSelectionAnchorRowIndex(), K.Focused);
    }
  }
}

TEST_F(RowsTest, AlwaysShowEditorKeepsAnEditorOnTheFocusedCell) {
  View->OptionsData()->Editing = true;
  View->OptionsBehavior()->AlwaysShowEditor = true;
  ClickCell(RowOf(1), 1);
  ASSERT_TRUE(EC()->IsEditing());
  EXPECT_EQ(EC()->EditingItem(), View->Columns(1));
  auto Text = [this] { return static_cast<TcxCustomTextEdit*>(EC()->Edit())->Text(); };
  EXPECT_EQ(Text(), "Tour 2");
  // Down leaves the editor on the same column of the next record, with its value.
  Key(VK_DOWN);
  ASSERT_TRUE(EC()->IsEditing());
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  EXPECT_EQ(Text(), "Tour 3");
  // The arrows across are offered to the grid; a click on another cell moves the editor.
  EXPECT_TRUE(View->Controller()->IsKeyForController(VK_RIGHT, {}));
  ClickCell(RowOf(2), 2);
  ASSERT_TRUE(EC()->IsEditing());
  EXPECT_EQ(EC()->EditingItem(), View->Columns(2));
  EXPECT_EQ(Text(), CellText(2, 2));
  // Esc and Enter close the editor only to open it again.
  Key(VK_ESCAPE);
  EXPECT_TRUE(EC()->IsEditing());
  View->OptionsBehavior()->AlwaysShowEditor = false;
  EXPECT_FALSE(View->Controller()->IsKeyForController(VK_RIGHT, {}));
  Key(VK_ESCAPE);
  EXPECT_FALSE(EC()->IsEditing());
}

// Moving to another record keeps an always-shown editor: the same editor window, the
// keyboard never leaving it, now over the new record's cell with that record's value; what
// was typed went into the record left. An editor that may differ or look different from
// record to record, or a view that hears of every edit starting, gets a new editor instead.
TEST_F(RowsTest, AlwaysShowEditorKeepsTheSameEditorAcrossRecordsUnlessItMustBeRebuilt) {
  View->OptionsData()->Editing = true;
  View->OptionsBehavior()->AlwaysShowEditor = true;
  int SiteEntered = 0;
  View->GetSite()->OnEnter = [&](TObject*) { ++SiteEntered; };
  auto Text = [this] { return static_cast<TcxCustomTextEdit*>(EC()->Edit())->Text(); };
  ClickCell(RowOf(1), 1);
  ASSERT_TRUE(EC()->IsEditing());
  TcxCustomEdit* Edit = EC()->Edit();
  HWND Window = Edit->Handle();
  const int Entered = SiteEntered;
  Type("Li River");
  Key(VK_DOWN);
  ASSERT_TRUE(EC()->IsEditing());
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  EXPECT_EQ(EC()->Edit(), Edit);
  EXPECT_EQ(Edit->Handle(), Window);
  EXPECT_EQ(SiteEntered, Entered);
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Text(), "Tour 3");
  EXPECT_FALSE(Edit->EditModified());
  EXPECT_EQ(CellText(1, 1), "Li River");
  EXPECT_EQ(Edit->BoundsRect().Top, View->Columns(1)->GetFocusedCellEditBounds().Top);
  EXPECT_GE(Edit->BoundsRect().Top, RowOf(2)->Bounds.Top);
  // Back up, the record left shows what was posted.
  Key(VK_UP);
  EXPECT_EQ(Text(), "Li River");
  EXPECT_EQ(Edit->Handle(), Window);

  struct Case {
    const char* Name;
    std::function<void()> Set, Reset;
  } Cases[] = {
      {"the column chooses its editor per record",
       [&] { View->Columns(1)->OnGetProperties = [](TcxCustomGridTableItem*, TcxCustomGridRecord*, TcxCustomEditProperties*&) {}; },
       [&] { View->Columns(1)->OnGetProperties = nullptr; }},
      {"the column shows its buttons in every record",
       [&] { View->Columns(1)->Options().SetShowEditButtons(isebAlways); },
       [&] { View->Columns(1)->Options().SetShowEditButtons(isebDefault); }},
      {"the view hears of every edit starting",
       [&] { View->OnEditing = [](TcxCustomGridTableView*, TcxCustomGridTableItem*, bool&) {}; },
       [&] { View->OnEditing = nullptr; }},
      {"the view sees every editor before it shows",
       [&] { View->OnInitEdit = [](TcxCustomGridTableView*, TcxCustomGridTableItem*, TcxCustomEdit*) {}; },
       [&] { View->OnInitEdit = nullptr; }},
  };
  for (const Case& C : Cases) {
    C.Set();
    EXPECT_TRUE(EC()->MustRebuildEditOnRecordChange()) << C.Name;
    const int Row = View->Controller()->FocusedRecordIndex();
    Window = EC()->Edit()->Handle();
    Key(Row < 4 ? VK_DOWN : VK_UP);
    const int Now = View->Controller()->FocusedRecordIndex();
    ASSERT_TRUE(EC()->IsEditing()) << C.Name;
    EXPECT_NE(EC()->Edit()->Handle(), Window) << C.Name;
    EXPECT_EQ(Text(), CellText(Now, 1)) << C.Name;
    C.Reset();
    EXPECT_FALSE(EC()->MustRebuildEditOnRecordChange()) << C.Name;
  }
  // Without AlwaysShowEditor an editor never outlives its record.
  View->OptionsBehavior()->AlwaysShowEditor = false;
  EXPECT_TRUE(EC()->MustRebuildEditOnRecordChange());
}

// ---------------------------------------------------------------- the preview

TEST_F(RowsTest, ThePreviewColumnReadsAsInvisibleAndHiddenAndStoresNeither) {
  // What a writer puts into the component stream: stored and not the default.
  auto Written = [](TObject* AObject, const char* AName) {
    PPropInfo Info = GetPropInfo(AObject, AName);
    return IsStoredProp(AObject, Info) && !IsDefaultPropValue(AObject, Info);
  };
  TcxGridColumn* Name = View->Columns(1);
  TcxGridColumn* City = View->Columns(2);
  City->SetHidden(true);  // hidden by its own setting: stored
  struct Case {
    const char* Name;
    TcxGridColumn* Preview;
    bool Visible, Hidden, VisibleWritten, HiddenWritten;
  };
  const Case Cases[] = {
      {"a plain column", nullptr, true, false, false, false},
      {"the preview column", Name, false, true, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->Preview()->SetColumn(C.Preview);
    H.RunUntilIdle();
    EXPECT_EQ(Name->Visible(), C.Visible);
    EXPECT_EQ(Name->Hidden(), C.Hidden);
    EXPECT_EQ(Written(Name, "Visible"), C.VisibleWritten);
    EXPECT_EQ(Written(Name, "Hidden"), C.HiddenWritten);
    EXPECT_TRUE(Written(City, "Hidden"));
  }
  // A preview column set invisible by the program stays so when it stops being the preview.
  View->Preview()->SetColumn(Name);
  Name->SetVisible(false);
  EXPECT_FALSE(Written(Name, "Visible"));
  EXPECT_FALSE(Written(Name, "Hidden"));
  View->Preview()->SetColumn(nullptr);
  EXPECT_FALSE(Name->Visible());
  EXPECT_TRUE(Written(Name, "Visible"));
}

// Made the preview column, a column leaves the headers as a hidden one does: the focus goes
// on to the next column shown and a search in it ends. The column the preview showed
// before comes back as its own Visible says.
TEST_F(RowsTest, AColumnMadeThePreviewColumnHandsOnTheFocusAndEndsItsSearch) {
  View->OptionsBehavior()->IncSearch = true;
  TcxGridColumn* Name = View->Columns(1);
  TcxGridColumn* City = View->Columns(2);
  TcxGridColumn* Price = View->Columns(3);
  TcxGridTableController* C = View->Controller();
  ClickCell(RowOf(0), 1);
  Type("tour");
  ASSERT_EQ(C->FocusedItem(), Name);
  ASSERT_TRUE(Name->IsIncSearching());
  View->Preview()->SetColumn(Name);
  H.RunUntilIdle();
  EXPECT_FALSE(C->IsIncSearching());
  EXPECT_FALSE(Name->IsIncSearching());
  EXPECT_EQ(C->FocusedItem(), City);
  EXPECT_EQ(View->VisibleColumnCount(), 3);
  // Typed on, the search runs in the column that has the focus now.
  Type("Xi");
  EXPECT_TRUE(City->IsIncSearching());
  EXPECT_EQ(C->IncSearchingText(), "Xi");

  // Another preview column: the focused one hands on again, the one before comes back.
  View->Preview()->SetColumn(City);
  H.RunUntilIdle();
  EXPECT_FALSE(C->IsIncSearching());
  EXPECT_EQ(C->FocusedItem(), Price);
  EXPECT_TRUE(Name->Visible());
  EXPECT_FALSE(Name->Hidden());
  EXPECT_GE(Name->VisibleIndex(), 0);
  EXPECT_LT(City->VisibleIndex(), 0);
  // A column set invisible while it was the preview column stays so once it is not.
  View->Preview()->SetColumn(Name);
  Name->SetVisible(false);
  View->Preview()->SetColumn(nullptr);
  H.RunUntilIdle();
  EXPECT_FALSE(Name->Visible());
  EXPECT_LT(Name->VisibleIndex(), 0);
  EXPECT_GE(City->VisibleIndex(), 0);
  EXPECT_EQ(C->FocusedItem(), Price);
}

// The preview column freed: the preview has no column and shows nothing, though it stays
// on; the focus stays where it was.
TEST_F(RowsTest, AFreedPreviewColumnLeavesThePreviewWithoutOne) {
  TcxGridColumn* Name = View->Columns(1);
  TcxGridColumn* City = View->Columns(2);
  View->Preview()->SetColumn(Name);
  View->Preview()->SetVisible(true);
  ClickCell(RowOf(0), 1);
  ASSERT_EQ(View->Controller()->FocusedItem(), City);
  int FocusChanges = 0;
  View->OnFocusedItemChanged = [&](TcxCustomGridTableView*, TcxCustomGridTableItem*, TcxCustomGridTableItem*) {
    ++FocusChanges;
  };
  delete Name;
  H.RunUntilIdle();
  EXPECT_EQ(View->Preview()->Column(), nullptr);
  EXPECT_TRUE(View->Preview()->Visible());
  EXPECT_FALSE(View->Preview()->Active());
  EXPECT_EQ(DataRowOf(0)->PreviewCell(), nullptr);
  EXPECT_EQ(View->ColumnCount(), 3);
  EXPECT_EQ(View->VisibleColumnCount(), 3);
  EXPECT_EQ(View->Controller()->FocusedItem(), City);
  EXPECT_EQ(FocusChanges, 0);
}

// The preview column already reads as hidden: hiding it is no change, so it comes back
// unhidden (offered in the customization form and the filter dialogs) once another column
// or none is the preview. Unhiding it does reach a column hidden by its own setting.
TEST_F(RowsTest, HidingThePreviewColumnIsNoChangeOfItsOwnSetting) {
  TcxGridColumn* Name = View->Columns(1);
  struct Case {
    const char* Name;
    bool HiddenBefore, Set, HiddenAfterwards;
  };
  const Case Cases[] = {
      {"hidden while it is the preview", false, true, false},
      {"unhidden while it is the preview", true, false, false},
      {"hidden by its own setting and hidden again", true, true, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->Preview()->SetColumn(nullptr);
    Name->SetHidden(C.HiddenBefore);
    ASSERT_EQ(Name->Hidden(), C.HiddenBefore);
    View->Preview()->SetColumn(Name);
    ASSERT_TRUE(Name->Hidden());
    Name->SetHidden(C.Set);
    EXPECT_TRUE(Name->Hidden());  // the preview column reads hidden whatever its setting
    View->Preview()->SetColumn(View->Columns(2));
    H.RunUntilIdle();
    EXPECT_EQ(Name->Hidden(), C.HiddenAfterwards);
    EXPECT_EQ(Name->IsFilterableInDialog(), !C.HiddenAfterwards);
  }
  View->Preview()->SetColumn(nullptr);
  Name->SetHidden(false);
}

// What the rows measure depends on the site's width under auto width, with the preview
// shown (its text wraps to the rows) and in a master view (the details take the width):
// then a new width is a size change, which measures the rows again.
TEST_F(RowsTest, TheSizeDependsOnTheWidthWhereTheRowsWrapToIt) {
  struct Case {
    const char* Name;
    std::function<void()> Set, Reset;
    bool Depends;
  };
  TcxGridLevel* Detail = nullptr;
  const Case Cases[] = {
      {"plain", [] {}, [] {}, false},
      {"auto width", [&] { View->OptionsView()->SetColumnAutoWidth(true); },
       [&] { View->OptionsView()->SetColumnAutoWidth(false); }, true},
      {"preview without a column", [&] { View->Preview()->SetVisible(true); },
       [&] { View->Preview()->SetVisible(false); }, false},
      {"preview shown",
       [&] {
         View->Preview()->SetColumn(View->Columns(1));
         View->Preview()->SetVisible(true);
       },
       [&] {
         View->Preview()->SetVisible(false);
         View->Preview()->SetColumn(nullptr);
       },
       true},
      {"master view", [&] { Detail = Level->Add(); }, [&] { delete Detail; }, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Set();
    H.RunUntilIdle();
    EXPECT_EQ(View->SizeDependsOnWidth(), C.Depends);
    C.Reset();
    H.RunUntilIdle();
  }
}

TEST_F(RowsTest, ThePreviewShowsAColumnUnderEachRowWithoutItsHeader) {
  TcxGridColumn* Name = View->Columns(1);
  int RowHeight = RowOf(0)->Height();
  View->Preview()->SetColumn(Name);
  H.RunUntilIdle();
  // The preview column leaves the headers at once; its text shows once Visible is on.
  EXPECT_TRUE(Name->IsPreview());
  EXPECT_EQ(View->VisibleColumnCount(), 3);
  EXPECT_EQ(Info()->HeaderViewInfo()->FindItem(Name), nullptr);
  EXPECT_EQ(RowOf(1)->PreviewCell(), nullptr);
  View->Preview()->SetVisible(true);
  H.RunUntilIdle();
  ASSERT_TRUE(View->Preview()->Active());
  TcxGridDataRowViewInfo* Row = DataRowOf(1);
  ASSERT_NE(Row->PreviewCell(), nullptr);
  TcxGridPreviewCellViewInfo* Preview = Row->PreviewCell();
  EXPECT_EQ(Preview->Text, "Tour 2");
  // Under the cells, one line of text with its margins and the grid line.
  EXPECT_EQ(Preview->Bounds.Top, Row->Cells(0)->Bounds.Bottom);
  EXPECT_EQ(Preview->Bounds.Bottom, Row->Bounds.Bottom);
  EXPECT_EQ(Row->Height(), RowHeight + Preview->Height());
  EXPECT_EQ(Preview->Params.TextColor, clBlue);
  EXPECT_EQ(HitCode(Mid(Preview->Bounds)), 231);
  // Asked for the preview column's cell, the row answers with its preview.
  EXPECT_EQ(Row->GetCellViewInfoByItem(Name), Preview);
  TRect PreviewBounds;
  Row->GetCellBoundsForItem(Name, PreviewBounds);
  EXPECT_EQ(PreviewBounds, Preview->Bounds);
  SavePng("preview");
  // The preview lies under the cells area, also where group levels indent the rows.
  EXPECT_EQ(Preview->Bounds.Left, Row->CellsAreaBounds().Left);
  EXPECT_EQ(Preview->Bounds.Right, Row->CellsAreaBounds().Right);
  View->Columns(2)->SetGroupIndex(0);
  View->ViewData()->ExpandAll();
  H.RunUntilIdle();
  for (int I = 0; I < Info()->RecordsViewInfo()->Count(); ++I)
    if (auto* R = dynamic_cast<TcxGridDataRowViewInfo*>(Info()->RecordsViewInfo()->Items(I))) {
      ASSERT_NE(R->PreviewCell(), nullptr);
      EXPECT_GT(R->CellsAreaBounds().Left, Info()->ClientBounds().Left);
      EXPECT_EQ(R->PreviewCell()->Bounds.Left, R->CellsAreaBounds().Left);
      EXPECT_EQ(R->PreviewCell()->Bounds.Right, R->CellsAreaBounds().Right);
    }
  View->Columns(2)->SetGroupIndex(-1);
  H.RunUntilIdle();
  // Without auto height: MaxLineCount lines of the font whatever the text.
  View->Preview()->SetAutoHeight(false);
  View->Preview()->SetPlace(ppTop);
  H.RunUntilIdle();
  Row = DataRowOf(1);
  int Line = Info()->Canvas()->TextHeight("Qq");
  EXPECT_EQ(Row->PreviewCell()->Height(), 3 * Line + 4 + 1);
  EXPECT_EQ(Row->PreviewCell()->Bounds.Top, Row->Bounds.Top);
  EXPECT_EQ(Row->Cells(0)->Bounds.Top, Row->PreviewCell()->Bounds.Bottom);
  // Sizing the row sizes its cells: the preview keeps its own height.
  int Cells = Row->CellsAreaBounds().Height();
  Row->SetRowHeight(Row->Height() + 10);
  H.RunUntilIdle();
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), Cells + 10);
  EXPECT_EQ(RowOf(1)->Height(), Cells + 10 + RowOf(1)->PreviewCell()->Height());
  // Without a column the preview goes and the column's header comes back.
  View->Preview()->SetColumn(nullptr);
  H.RunUntilIdle();
  EXPECT_FALSE(Name->IsPreview());
  EXPECT_EQ(View->VisibleColumnCount(), 4);
  EXPECT_NE(Info()->HeaderViewInfo()->FindItem(Name), nullptr);
  EXPECT_EQ(RowOf(1)->PreviewCell(), nullptr);
}

// A data row gives the cell of a column, and where a change of the column repaints, only
// while its layout holds: for a hidden column, and while the grid is locked (the columns may
// have moved meanwhile, the layout waits for the end of the update), it has none. The
// editor then gets no place on a cell of before, and no edit starts.
TEST_F(RowsTest, ARowGivesAColumnsCellOnlyWhileItsLayoutHolds) {
  auto CellBounds = [](TcxCustomGridRecordViewInfo* ARow, TcxGridColumn* AColumn) {
    TRect R = Rect(1, 1, 2, 2);
    ARow->GetCellBoundsForItem(AColumn, R);
    return R;
  };
  auto BoundsFor = [](TcxCustomGridRecordViewInfo* ARow, TcxGridColumn* AColumn) {
    TRect R = Rect(1, 1, 2, 2);
    ARow->GetBoundsForItem(AColumn, R);
    return R;
  };
  TcxGridDataRowViewInfo* Row = DataRowOf(1);
  ASSERT_NE(Row, nullptr);
  for (int I = 0; I < View->ColumnCount(); ++I) {
    SCOPED_TRACE(I);
    TcxGridColumn* Column = View->Columns(I);
    TcxGridDataCellViewInfo* Cell = Row->GetCellViewInfoByItem(Column);
    ASSERT_NE(Cell, nullptr);
    EXPECT_EQ(Cell, Row->Cells(Column->VisibleIndex()));
    EXPECT_EQ(CellBounds(Row, Column), Cell->Bounds);
    EXPECT_EQ(BoundsFor(Row, Column), Cell->Bounds);
  }
  EXPECT_EQ(BoundsFor(Row, nullptr), Row->Bounds);

  TcxGridColumn* City = View->Columns(2);
  City->SetVisible(false);
  H.RunUntilIdle();
  Row = DataRowOf(1);
  EXPECT_EQ(Row->GetCellViewInfoByItem(City), nullptr);
  EXPECT_TRUE(IsRectEmpty(CellBounds(Row, City)));
  EXPECT_TRUE(IsRectEmpty(BoundsFor(Row, City)));
  City->SetVisible(true);
  H.RunUntilIdle();

  TcxGridColumn* Name = View->Columns(1);
  View->OptionsData()->Editing = true;
  ClickCell(DataRowOf(1), 1);
  ASSERT_EQ(View->Controller()->FocusedItem(), Name);
  if (EC()->IsEditing()) EC()->HideEdit(false);
  const TRect Before = Name->GetFocusedCellEditBounds();
  ASSERT_FALSE(IsRectEmpty(Before));
  EXPECT_TRUE(Name->CanEdit());

  // Locked, "Id" widens and "City" moves to the right of "Price": the layout waits, the row
  // still holds the cells of before.
  Grid->BeginUpdate();
  TcxGridColumn* Id = View->Columns(0);
  Id->SetWidth(Id->Width() + 40);
  City->SetIndex(3);
  Row = DataRowOf(1);
  ASSERT_NE(Row, nullptr);
  ASSERT_EQ(Row->Cells(2)->Item(), City);
  for (int I = 0; I < View->ColumnCount(); ++I) {
    SCOPED_TRACE(I);
    TcxGridColumn* Column = View->Columns(I);
    EXPECT_EQ(Row->GetCellViewInfoByItem(Column), nullptr);
    EXPECT_EQ(Row->FindCell(Column), nullptr);
    EXPECT_TRUE(IsRectEmpty(CellBounds(Row, Column)));
    EXPECT_TRUE(IsRectEmpty(BoundsFor(Row, Column)));
  }
  EXPECT_EQ(BoundsFor(Row, nullptr), Row->Bounds);
  // The row's own layout still reaches the cells it made.
  EXPECT_EQ(Row->LaidOutCellOf(Id), Row->Cells(0));
  EXPECT_TRUE(IsRectEmpty(Name->GetFocusedCellEditBounds()));
  EXPECT_FALSE(Name->CanEdit());
  Grid->EndUpdate();
  H.RunUntilIdle();

  Row = DataRowOf(1);
  EXPECT_EQ(Row->GetCellViewInfoByItem(City), Row->Cells(3));
  TcxGridDataCellViewInfo* NameCell = Row->GetCellViewInfoByItem(Name);
  ASSERT_NE(NameCell, nullptr);
  EXPECT_EQ(NameCell, Row->Cells(1));
  EXPECT_EQ(CellBounds(Row, Name), NameCell->Bounds);
  const TRect After = Name->GetFocusedCellEditBounds();
  EXPECT_EQ(After.Left, Before.Left + 40);
  EXPECT_TRUE(PtInRect(NameCell->Bounds, {After.Left, After.Top}));
  EXPECT_TRUE(Name->CanEdit());
}

// The preview's text is drawn between its indents, wrapped there, in at most its line
// count: the pixels that differ from the preview's background lie in its text area.
TEST_F(RowsTest, ThePreviewDrawsItsTextBetweenItsIndents) {
  View->Preview()->SetColumn(View->Columns(1));
  View->Preview()->SetVisible(true);
  H.RunUntilIdle();
  const int Room = DataRowOf(1)->PreviewCell()->GetContentBounds().Width();
  const int Tour = Info()->Canvas()->TextWidth("Tour");
  const struct {
    const char* Name;
    int LeftIndent, RightIndent, MaxLineCount;
    int Lines;  // of ink drawn
  } Cases[] = {
      {"defaults", 20, 5, 3, 1},
      // Room for "Tour" and the editor's text margins only: "2" goes to a second line.
      {"narrow", 8, Room - 8 - Tour - 3, 2, 2},
      {"wide indent", 120, 5, 1, 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->Preview()->SetLeftIndent(C.LeftIndent);
    View->Preview()->SetRightIndent(C.RightIndent);
    View->Preview()->SetMaxLineCount(C.MaxLineCount);
    H.RunUntilIdle();
    TcxGridPreviewCellViewInfo* Preview = DataRowOf(1)->PreviewCell();
    ASSERT_NE(Preview, nullptr);
    ASSERT_FALSE(Preview->GetSelected());
    auto* Edit = dynamic_cast<TcxCustomTextEditViewInfo*>(Preview->EditViewInfo());
    ASSERT_NE(Edit, nullptr);
    EXPECT_EQ(Edit->MaxLineCount, C.MaxLineCount);
    const TRect Content = Preview->GetContentBounds();
    const std::vector<std::uint32_t> Pixels = PixelsOf(Content);
    // The background: the colour most of the preview shows.
    std::map<std::uint32_t, int> Counts;
    for (std::uint32_t P : Pixels) ++Counts[P];
    const std::uint32_t Background =
        std::max_element(Counts.begin(), Counts.end(), [](auto& A, auto& B) { return A.second < B.second; })->first;
    int Left = Content.Right, Right = Content.Left - 1, Bands = 0;
    bool InkAbove = false;
    for (int Y = 0; Y < Content.Height(); ++Y) {
      bool Ink = false;
      for (int X = 0; X < Content.Width(); ++X)
        if (Pixels[Y * Content.Width() + X] != Background) {
          Ink = true;
          Left = std::min(Left, Content.Left + X);
          Right = std::max(Right, Content.Left + X);
        }
      Bands += Ink && !InkAbove;
      InkAbove = Ink;
    }
    ASSERT_LE(Left, Right) << "no text drawn";
    const TRect Text = Preview->GetTextAreaBounds();
    EXPECT_EQ(Text.Left, Content.Left + C.LeftIndent);
    EXPECT_EQ(Text.Right, Content.Right - C.RightIndent);
    // The text starts at the indent, past the editor's one-pixel margin only.
    EXPECT_GE(Left, Text.Left);
    EXPECT_LE(Left, Text.Left + 4);
    EXPECT_LT(Right, Text.Right);
    EXPECT_EQ(Bands, C.Lines);
  }
  SavePng("preview-indents");
}

// The preview is aligned as its column's cells are, and it ends in an ellipsis only when the
// cells do (CellEndEllipsis): the text that does not fit is otherwise cut at a line's end.
TEST_F(RowsTest, ThePreviewFollowsItsColumnsAlignmentAndTheCellsEndEllipsis) {
  View->Preview()->SetVisible(true);
  // The columns' leftmost and rightmost ink in the preview's content.
  auto Ink = [&](TcxGridPreviewCellViewInfo* APreview, std::vector<std::uint32_t>& APixels) {
    const TRect Content = APreview->GetContentBounds();
    APixels = PixelsOf(Content);
    std::map<std::uint32_t, int> Counts;
    for (std::uint32_t P : APixels) ++Counts[P];
    const std::uint32_t Background =
        std::max_element(Counts.begin(), Counts.end(), [](auto& A, auto& B) { return A.second < B.second; })->first;
    int Left = Content.Right, Right = Content.Left - 1;
    for (int Y = 0; Y < Content.Height(); ++Y)
      for (int X = 0; X < Content.Width(); ++X)
        if (APixels[Y * Content.Width() + X] != Background) {
          Left = std::min(Left, Content.Left + X);
          Right = std::max(Right, Content.Left + X);
        }
    return std::make_pair(Left, Right);
  };
  View->Preview()->SetColumn(View->Columns(1));
  H.RunUntilIdle();
  const int Room = DataRowOf(1)->PreviewCell()->GetContentBounds().Width();
  const int Tour = Info()->Canvas()->TextWidth("Tour");
  const struct {
    const char* Name;
    int Column;
    bool EndEllipsis;
    TAlignment Alignment;  // the column's
    int RightIndent;
  } Cases[] = {
      {"name", 1, false, taLeftJustify, 5},
      {"price", 3, false, taRightJustify, 5},
      {"price, ellipsis on", 3, true, taRightJustify, 5},
      // "Tour" fits, "2" does not: cut off, or ended in an ellipsis.
      {"narrow", 1, false, taLeftJustify, Room - 20 - Tour - 3},
      {"narrow, ellipsis on", 1, true, taLeftJustify, Room - 20 - Tour - 3},
  };
  std::map<bool, std::vector<std::uint32_t>> Narrow;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->Preview()->SetColumn(View->Columns(C.Column));
    View->Preview()->SetRightIndent(C.RightIndent);
    View->Preview()->SetMaxLineCount(1);
    View->OptionsView()->SetCellEndEllipsis(C.EndEllipsis);
    H.RunUntilIdle();
    ASSERT_EQ(View->Columns(C.Column)->GetCellAlignment(), C.Alignment);
    TcxGridPreviewCellViewInfo* Preview = DataRowOf(1)->PreviewCell();
    ASSERT_NE(Preview, nullptr);
    auto* Edit = dynamic_cast<TcxCustomTextEditViewInfo*>(Preview->EditViewInfo());
    ASSERT_NE(Edit, nullptr);
    EXPECT_EQ((Edit->TextLayoutFlags & cxtfEndEllipsis) != 0, C.EndEllipsis);
    std::vector<std::uint32_t> Pixels;
    const auto [Left, Right] = Ink(Preview, Pixels);
    ASSERT_LE(Left, Right) << "no text drawn";
    const TRect Text = Preview->GetTextAreaBounds();
    EXPECT_LT(Right, Text.Right);
    if (C.Alignment == taRightJustify) {
      EXPECT_GT(Left, Text.Left + 100);
      EXPECT_GE(Right, Text.Right - 4);
    } else {
      EXPECT_LE(Left, Text.Left + 4);
    }
    if (C.Column == 1 && C.RightIndent != 5) Narrow[C.EndEllipsis] = Pixels;
  }
  ASSERT_EQ(Narrow.size(), 2u);
  EXPECT_NE(Narrow[false], Narrow[true]) << "the ellipsis changes nothing of the cut text";
  SavePng("preview-alignment");
}

// The preview's indents, line count, place and auto height change nothing while the
// preview is hidden; shown, each makes the rows be measured again.
// The new-item row's info text and the preview lie on the record's content colour (its
// Content, ContentEven or ContentOdd look); only their text colours are their own.
TEST_F(RowsTest, TheNewItemRowAndThePreviewTakeTheContentColourOfTheirRecord) {
  TcxStyle Content, Odd;
  Content.SetColor(TColor(0x80FFFF));
  Odd.SetColor(TColor(0xFFFF80));
  TcxGridTableViewStyles* Styles = View->Styles();
  struct Detach {
    TcxGridTableViewStyles* S;
    ~Detach() {
      S->SetStyle(vsContent, nullptr);
      S->SetStyle(vsContentOdd, nullptr);
    }
  } Detached{Styles};
  Styles->SetStyle(vsContent, &Content);
  View->OptionsView()->SetNewItemRow(true);
  View->Preview()->SetColumn(View->Columns(1));
  View->Preview()->SetVisible(true);
  H.RunUntilIdle();
  TcxGridNewItemRowViewInfo* NewRow = Rows()->NewItemRow();
  ASSERT_NE(NewRow, nullptr);
  ASSERT_TRUE(NewRow->ShowInfoText());
  EXPECT_EQ(NewRow->Params.Color, Content.Color());
  EXPECT_EQ(NewRow->Params.TextColor, clGrayText);
  // (Row 0 is focused: its preview is drawn selected.)
  ASSERT_TRUE(RowOf(2) && RowOf(2)->PreviewCell());
  EXPECT_EQ(RowOf(2)->PreviewCell()->Params.Color, Content.Color());
  EXPECT_EQ(RowOf(2)->PreviewCell()->Params.TextColor, View->GetPainter()->DefaultPreviewTextColor());
  // An odd record's preview takes the odd look.
  Styles->SetStyle(vsContentOdd, &Odd);
  H.RunUntilIdle();
  ASSERT_TRUE(RowOf(1) && RowOf(1)->PreviewCell() && RowOf(2) && RowOf(2)->PreviewCell());
  EXPECT_EQ(RowOf(1)->PreviewCell()->Params.Color, Odd.Color());
  EXPECT_EQ(RowOf(2)->PreviewCell()->Params.Color, Content.Color());
}

// With no style assigned, each part of the table takes the look-and-feel painter's colours
// for it. The indicator is the odd one: it lies on the header colour but writes in the
// content's text colour, so its cells and the header beside them differ in their text.
TEST_F(RowsTest, EveryPartWithoutAStyleTakesThePaintersColoursForIt) {
  TcxCustomLookAndFeelPainterClass P = View->GetPainter();
  struct Case {
    const char* Name;
    int Slot;
    TColor Color, TextColor;
  };
  const Case Cases[] = {
      {"filter box", vsFilterBox, P->DefaultFilterBoxColor(), P->DefaultFilterBoxTextColor()},
      {"footer", vsFooter, P->DefaultFooterColor(), P->DefaultFooterTextColor()},
      {"group-by box", vsGroupByBox, P->DefaultGroupByBoxColor(), P->DefaultGroupByBoxTextColor()},
      {"header", vsHeader, P->DefaultHeaderColor(), P->DefaultHeaderTextColor()},
      {"indicator", vsIndicator, P->DefaultHeaderColor(), P->DefaultContentTextColor()},
  };
  for (const Case& C : Cases) {
    TcxViewParams Params;
    View->Styles()->GetViewParams(C.Slot, nullptr, nullptr, Params);
    EXPECT_EQ(Params.Color, C.Color) << C.Name;
    EXPECT_EQ(Params.TextColor, C.TextColor) << C.Name;
  }
  // The standard painter's header text is not its content text: the indicator case above
  // tells the two apart.
  ASSERT_NE(P->DefaultHeaderTextColor(), P->DefaultContentTextColor());
  // The drawn indicator cells read the same look; the column around them lies on the
  // view's background.
  TcxGridIndicatorViewInfo* Indicator = Info()->IndicatorViewInfo();
  ASSERT_NE(Indicator, nullptr);
  ASSERT_GT(Indicator->Count(), 2);
  for (int I = 0; I < Indicator->Count(); ++I) {
    TcxViewParams Drawn;
    Indicator->Items(I)->GetViewParams(Drawn);
    EXPECT_EQ(Drawn.TextColor, P->DefaultContentTextColor()) << I;
    EXPECT_EQ(Drawn.Color, P->DefaultHeaderColor()) << I;
  }
  TcxViewParams Column;
  Indicator->GetViewParams(Column);
  EXPECT_EQ(Column.Color, P->DefaultContentColor());
}

// The preview is a cell of its record that is never the focused cell: it is drawn selected
// with its record under InvertSelect, without it only under multi-select, in the selection
// colours while the grid has the focus and the inactive ones after; otherwise it keeps the
// preview look (its blue text).
TEST_F(RowsTest, ThePreviewIsDrawnSelectedWithItsRecordAsAnotherCellIs) {
  TEdit* Other = PlaceOtherEdit();
  View->Preview()->SetColumn(View->Columns(1));
  View->Preview()->SetVisible(true);
  TcxCustomLookAndFeelPainterClass P = View->GetPainter();
  const TColor Selection = P->DefaultSelectionColor(), Inactive = P->DefaultInactiveColor();
  const TColor PreviewText = P->DefaultPreviewTextColor();
  struct Case {
    const char* Name;
    bool InvertSelect, MultiSelect, GridFocused;
    int Row;  // row 1 is focused
    bool Selected;
    TColor Color, TextColor;  // clNone: the content colour
  };
  const Case Cases[] = {
      {"focused", true, false, true, 1, true, Selection, P->DefaultSelectionTextColor()},
      {"focused, grid left", true, false, false, 1, true, Inactive, P->DefaultInactiveTextColor()},
      {"not focused", true, false, true, 2, false, clNone, PreviewText},
      {"focused, without InvertSelect", false, false, true, 1, false, clNone, PreviewText},
      {"selected, without InvertSelect, multi-select", false, true, true, 1, true, Selection,
       P->DefaultSelectionTextColor()},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->OptionsSelection()->SetInvertSelect(C.InvertSelect);
    View->OptionsSelection()->SetMultiSelect(C.MultiSelect);
    Site()->SetFocus();
    View->ViewData()->Records(1)->SetFocused(true);
    if (C.MultiSelect) View->DataController()->ChangeRowSelection(1, true);
    if (!C.GridFocused) Other->SetFocus();
    Site()->Invalidate();
    H.RunUntilIdle();
    ASSERT_TRUE(DataRowOf(C.Row) && DataRowOf(C.Row)->PreviewCell());
    TcxGridPreviewCellViewInfo* Preview = DataRowOf(C.Row)->PreviewCell();
    Preview->CalculateParams();
    EXPECT_EQ(Preview->GetSelected(), C.Selected);
    EXPECT_EQ(Preview->Params.Color, C.Color == clNone ? P->DefaultContentColor() : C.Color);
    EXPECT_EQ(Preview->Params.TextColor, C.TextColor);
  }
}

TEST_F(RowsTest, ThePreviewsSettingsLayTheViewOutOnlyWhileItIsShown) {
  View->Preview()->SetColumn(View->Columns(1));
  H.RunUntilIdle();
  const struct {
    const char* Name;
    std::function<void()> Change;
  } Cases[] = {
      {"left indent", [this] { View->Preview()->SetLeftIndent(View->Preview()->LeftIndent() + 7); }},
      {"right indent", [this] { View->Preview()->SetRightIndent(View->Preview()->RightIndent() + 7); }},
      {"line count", [this] { View->Preview()->SetMaxLineCount(View->Preview()->MaxLineCount() + 1); }},
      {"place", [this] { View->Preview()->SetPlace(View->Preview()->Place() == ppTop ? ppBottom : ppTop); }},
      {"auto height", [this] { View->Preview()->SetAutoHeight(!View->Preview()->AutoHeight()); }},
  };
  for (bool Shown : {false, true}) {
    View->Preview()->SetVisible(Shown);
    H.RunUntilIdle();
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + (Shown ? " shown" : " hidden"));
      Grid->BeginUpdate();
      C.Change();
      EXPECT_EQ(Grid->PendingChangeCount(), Shown ? 1 : 0);
      Grid->EndUpdate();
      H.RunUntilIdle();
    }
  }
  // Shown with auto height, an indent that leaves the text little room wraps it.
  View->Preview()->SetAutoHeight(true);
  View->Preview()->SetMaxLineCount(0);
  View->Preview()->SetLeftIndent(0);
  H.RunUntilIdle();
  const int OneLine = RowOf(1)->PreviewCell()->Height();
  const int Room = RowOf(1)->PreviewCell()->GetContentBounds().Width();
  View->Preview()->SetLeftIndent(Room - Info()->Canvas()->TextWidth("Tour") - 8);
  H.RunUntilIdle();
  EXPECT_GT(RowOf(1)->PreviewCell()->Height(), OneLine);
}

// ---------------------------------------------------------------- groups

class GroupRowsTest : public RowsTest {
protected:
  void SetUp() override {
    RowsTest::SetUp();
    View->Columns(2)->SetGroupIndex(0);  // City
    H.RunUntilIdle();
  }
  TcxCustomGridRowViewInfo* LastRowOfGroup(const String& ACity) {
    TcxCustomGridRowViewInfo* Last = nullptr;
    for (int I = 0; I < Rows()->Count(); ++I) {
      TcxCustomGridRowViewInfo* R = Rows()->Items(I);
      if (R->IsGroup()) continue;
      if (R->GridRecord()->DisplayTexts(2) == ACity) Last = R;
    }
    return Last;
  }
  static TcxGridFooterCellViewInfo* CellOf(TcxGridFooterViewInfo* AFooter, TcxGridColumn* AColumn) {
    for (int I = 0; I < AFooter->Count(); ++I)
      if (AFooter->Items(I)->Column() == AColumn) return AFooter->Items(I);
    return nullptr;
  }
};

TEST_F(GroupRowsTest, GroupRowsShowTheirGroupsSummariesAfterTheValue) {
  TcxCustomGridRecord* Beijing = View->ViewData()->Records(0);
  EXPECT_EQ(Beijing->GetGroupRowCaption(), "City : Beijing");
  AddGroupSummary(View->Columns(3), spGroup);
  // Beijing: tours 4 and 8.
  Beijing = View->ViewData()->Records(0);
  EXPECT_EQ(Beijing->GetGroupRowCaption(), "City : Beijing (SUM=1200.00)");
  EXPECT_EQ(RowOf(0)->GetText(), "City : Beijing (SUM=1200.00)");
}

TEST_F(GroupRowsTest, GroupRowsAreOneLineOfTheGroupFontHighWithTheirGridLine) {
  TcxViewParams P;
  View->Styles()->GetViewParams(vsGroup, nullptr, nullptr, P);
  TcxCanvas* Canvas = Info()->Canvas();
  if (P.Font) Canvas->SetFont(P.Font);
  int Line = Canvas->TextHeight("Qq");
  EXPECT_EQ(RowOf(0)->Height(), Line + 4 + 1);
  View->OptionsView()->SetGridLines(glVertical);
  H.RunUntilIdle();
  EXPECT_EQ(RowOf(0)->Height(), Line + 4);
  View->OptionsView()->SetGroupRowHeight(30);
  H.RunUntilIdle();
  EXPECT_EQ(RowOf(0)->Height(), 30);
  // Data rows keep their own height.
  View->ViewData()->ExpandAll();
  H.RunUntilIdle();
  EXPECT_EQ(RowOf(1)->Height(), Rows()->DataRowHeight());
}

// The caption of a group row stands in the group cell's content (inside its grid lines,
// two pixels in) right of the expand button's indent.
// With CellAutoHeight each group row is as high as its own group font needs; without it,
// or with a GroupRowHeight, every group row has the one height of the rows.
TEST_F(GroupRowsTest, UnderCellAutoHeightAGroupRowFollowsItsOwnFont) {
  TcxStyle Big;
  Big.Font()->Assign(Grid->Font());
  Big.Font()->SetSize(Grid->Font()->Size() * 2);
  View->Styles()->OnGetGroupStyle = [&](TcxGridTableView*, TcxCustomGridRecord* ARecord, int, TcxStyle*& AStyle) {
    if (ARecord && ARecord->Index() == 0) AStyle = &Big;
  };
  struct Detach {
    TcxGridTableView* V;
    ~Detach() { V->Styles()->OnGetGroupStyle = nullptr; }
  } Detached{View};
  TcxCanvas* Canvas = Info()->Canvas();
  const int Line = Info()->GetGridLineWidth();
  const int BigRow = std::max(Canvas->FontHeight(Big.Font()), Info()->ExpandButtonSize()) + 4 + Line;
  struct Case {
    bool AutoHeight;
    int GroupRowHeight;
    bool Grows;
  } Cases[] = {{false, 0, false}, {true, 0, true}, {true, 25, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.AutoHeight << " " << C.GroupRowHeight);
    View->OptionsView()->SetCellAutoHeight(C.AutoHeight);
    View->OptionsView()->SetGroupRowHeight(C.GroupRowHeight);
    H.RunUntilIdle();
    ASSERT_TRUE(RowOf(0)->IsGroup() && RowOf(1)->IsGroup());
    EXPECT_EQ(RowOf(0)->MainHeight(), C.Grows ? BigRow : Rows()->GroupRowHeight());
    EXPECT_EQ(RowOf(1)->MainHeight(), Rows()->GroupRowHeight());
  }
}

// Sized to the height it has, a row changes nothing: a data or group row of automatic
// height keeps it instead of fixing the view's row height.
TEST_F(GroupRowsTest, ARowSizedToItsOwnHeightKeepsTheAutomaticHeight) {
  View->OptionsView()->SetCellAutoHeight(true);
  View->ViewData()->Records(0)->SetExpanded(true);
  H.RunUntilIdle();
  TcxCustomGridRowViewInfo* Group = RowOf(0);
  TcxCustomGridRowViewInfo* Data = RowOf(1);
  ASSERT_TRUE(Group->IsGroup());
  ASSERT_NE(Data, nullptr);
  ASSERT_FALSE(Data->IsGroup());
  ASSERT_EQ(View->OptionsView()->DataRowHeight(), 0);
  ASSERT_EQ(View->OptionsView()->GroupRowHeight(), 0);
  Data->SetRowHeight(Data->Height());
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), 0);
  H.RunUntilIdle();
  Group = RowOf(0);
  Group->SetRowHeight(Group->Height());
  EXPECT_EQ(View->OptionsView()->GroupRowHeight(), 0);
  // Another height is written as the row's content height.
  H.RunUntilIdle();
  Group = RowOf(0);
  const int Content = Group->Height() - Group->NonContentHeight();
  Group->SetRowHeight(Group->Height() + 4);
  EXPECT_EQ(View->OptionsView()->GroupRowHeight(), Content + 4);
  View->OptionsView()->SetGroupRowHeight(0);
  View->OptionsView()->SetCellAutoHeight(false);
}

TEST_F(GroupRowsTest, TheGroupCaptionStandsInTheCellsContentRightOfTheExpandButton) {
  for (TcxGridLines Lines : {glBoth, glNone}) {
    SCOPED_TRACE(int(Lines));
    View->OptionsView()->SetGridLines(Lines);
    H.RunUntilIdle();
    auto* Group = static_cast<TcxGridGroupRowViewInfo*>(RowOf(0));
    ASSERT_TRUE(Group->IsGroup());
    TcxGridGroupCellViewInfo* Cell = Group->CellViewInfo();
    TRect Expected = Cell->GetContentBounds();
    InflateRect(Expected, -2, -2);
    Expected.Left += Info()->LevelIndent();
    EXPECT_EQ(Cell->GetTextAreaBounds(), Expected);
  }
}

// A row separator lies under every data and group row, below its group footers, and
// reaches under the indent of the group the row closes; with vertical grid lines only and
// no separator the last row gets a grid line of its own instead.
TEST_F(GroupRowsTest, RowSeparatorsLieUnderTheRowsAndUnderTheIndentsOfClosedGroups) {
  View->ViewData()->ExpandAll();
  H.RunUntilIdle();
  const int Plain = Rows()->DataRowHeight(), Group = RowOf(0)->Height(), Indent = Info()->LevelIndent();
  const int Page = Info()->GetPageRecordCount();
  View->OptionsView()->SetRowSeparatorWidth(-3);
  EXPECT_EQ(View->OptionsView()->RowSeparatorWidth(), 0);
  View->OptionsView()->SetRowSeparatorWidth(4);
  View->OptionsView()->SetRowSeparatorColor(clRed);
  AddGroupSummary(View->Columns(3), spFooter);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  H.RunUntilIdle();
  Site()->Invalidate();
  H.RunUntilIdle();
  SavePng("grid-row-separators");
  ASSERT_TRUE(RowOf(0)->IsGroup());
  EXPECT_EQ(RowOf(0)->Height(), Group + 4);
  ASSERT_FALSE(RowOf(1)->IsGroup());
  // A page holds as many rows as fit with their separators.
  EXPECT_EQ(Info()->GetPageRecordCount(), (Info()->Bounds.Height() - Info()->GetNonRecordsAreaHeight()) / (Plain + 4));
  EXPECT_LT(Info()->GetPageRecordCount(), Page);
  auto Rgb = [](TColor C) { return std::uint32_t(ColorToRGB(C)) & 0xFFFFFF; };
  TcxCustomGridRowViewInfo* Inner = RowOf(1);
  TcxCustomGridRowViewInfo* Closing = LastRowOfGroup("Beijing");
  ASSERT_NE(Closing, nullptr);
  ASSERT_NE(Inner, Closing);
  struct Case {
    const char* What;
    TcxCustomGridRowViewInfo* Row;
    int Left;
  } Cases[] = {
      {"an open group row: under its cell right of the indent its rows go on in", RowOf(0),
       RowOf(0)->Bounds.Left + Indent},
      {"a row inside its group: under its cells", Inner, Inner->Bounds.Left + Indent},
      {"the row that closes the group: under the group's indent too", Closing, Closing->Bounds.Left},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TRect Separator = C.Row->SeparatorBounds();
    EXPECT_EQ(Separator, Rect(C.Left, C.Row->Bounds.Bottom - 4, C.Row->Bounds.Right, C.Row->Bounds.Bottom));
    EXPECT_EQ(H.Pixel(ScreenOf({Separator.Left + 2, Separator.Top + 1})) & 0xFFFFFF, Rgb(clRed));
    // Nothing of the row's own part is covered.
    EXPECT_EQ(C.Row->MainHeight() + 4 + (C.Row->FooterCount() ? C.Row->Footers(0)->Bounds.Height() : 0),
              C.Row->Bounds.Height());
  }
  // The closing row's group footer lies above the separator.
  ASSERT_EQ(Closing->FooterCount(), 1);
  EXPECT_EQ(Closing->Footers(0)->Bounds.Bottom, Closing->Bounds.Bottom - 4);
  // Under the open group's expand button the separator's place is part of the indent its
  // rows go on in: the group colour with the grid line at its right.
  {
    const TRect Separator = RowOf(0)->SeparatorBounds();
    EXPECT_EQ(H.Pixel(ScreenOf({RowOf(0)->Bounds.Left + 2, Separator.Top + 1})) & 0xFFFFFF, Rgb(clBtnFace));
    EXPECT_EQ(H.Pixel(ScreenOf({Separator.Left - 1, Separator.Top + 1})) & 0xFFFFFF,
              Rgb(View->GetPainter()->DefaultGridLineColor()));
    // Closed, the group's separator runs under its whole cell.
    View->ViewData()->Records(0)->SetExpanded(false);
    H.RunUntilIdle();
    EXPECT_EQ(RowOf(0)->SeparatorBounds().Left, RowOf(0)->Bounds.Left);
    View->ViewData()->Records(0)->SetExpanded(true);
    H.RunUntilIdle();
  }
  // Without a separator and with vertical lines only, the last row has a line of its own.
  View->OptionsView()->SetRowSeparatorWidth(0);
  View->OptionsView()->SetGroupFooters(gfInvisible);
  View->OptionsView()->SetGridLines(glVertical);
  H.RunUntilIdle();
  TcxCustomGridRowViewInfo* Last = Rows()->Items(Rows()->Count() - 1);
  ASSERT_TRUE(Last->GridRecord()->IsLast());
  EXPECT_FALSE(RowOf(1)->HasLastRowLine());
  EXPECT_TRUE(Last->HasLastRowLine());
  EXPECT_EQ(Last->Bounds.Height(), RowOf(1)->Bounds.Height() + 1);
  EXPECT_FALSE(View->IsEqualHeightRecords());
  TRect Line = Last->LastRowLineBounds();
  EXPECT_EQ(Line.Height(), 1);
  EXPECT_EQ(H.Pixel(ScreenOf({Line.Left + 40, Line.Top})) & 0xFFFFFF, Rgb(Info()->GetGridLineColor()));
  View->OptionsView()->SetGridLines(glBoth);
  H.RunUntilIdle();
  EXPECT_FALSE(Rows()->Items(Rows()->Count() - 1)->HasLastRowLine());
}

// The style events: the view's choose the look of headers, footers (with the group
// footer's row), group rows (with their level) and preview rows over the slot's style; a
// column's own event and slot win over the view's, value by value.
TEST_F(GroupRowsTest, StyleEventsChooseTheLooksOfHeadersFootersGroupsAndThePreview) {
  auto Rgb = [](TColor C) { return std::uint32_t(ColorToRGB(C)) & 0xFFFFFF; };
  auto PixelIn = [&](const TRect& R) { return H.Pixel(ScreenOf({R.Left + 3, R.Bottom - 4})) & 0xFFFFFF; };
  TcxStyle Red, Green, Blue, Navy, BlueText;
  Red.SetColor(clRed);
  Green.SetColor(clLime);
  Blue.SetColor(clBlue);
  Navy.SetColor(clNavy);
  BlueText.SetTextColor(clBlue);  // a colour it leaves to the others
  TcxGridColumn *Id = View->Columns(0), *Name = View->Columns(1), *Price = View->Columns(3);
  std::vector<std::pair<TcxGridColumn*, TcxCustomGridRecord*>> FooterAsks;
  std::vector<int> GroupLevels;
  TcxGridTableViewStyles* Styles = View->Styles();
  // The view outlives this test's styles and handlers: they are taken off first.
  struct Detach {
    std::function<void()> Run;
    ~Detach() { Run(); }
  } Detached{[&] {
    Styles->SetStyle(vsHeader, nullptr);
    Price->Styles()->SetHeader(nullptr);
    Id->Styles()->OnGetHeaderStyle = nullptr;
    Styles->OnGetHeaderStyle = nullptr;
    Styles->OnGetFooterStyle = nullptr;
    Styles->OnGetGroupStyle = nullptr;
    Styles->OnGetPreviewStyle = nullptr;
  }};
  Styles->SetStyle(vsHeader, &Navy);
  Styles->OnGetHeaderStyle = [&](TcxGridTableView* Sender, TcxGridColumn* AColumn, TcxStyle*& AStyle) {
    EXPECT_EQ(Sender, View);
    if (AColumn == Name) AStyle = &Red;
  };
  Price->Styles()->SetHeader(&BlueText);
  Id->Styles()->OnGetHeaderStyle = [&](TcxGridTableView*, TcxGridColumn*, TcxStyle*& AStyle) { AStyle = &Green; };
  Styles->OnGetFooterStyle = [&](TcxCustomGridTableView*, TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                 TcxStyle*& AStyle) {
    FooterAsks.push_back({static_cast<TcxGridColumn*>(AItem), ARecord});
    AStyle = ARecord ? &Green : &Blue;
  };
  Styles->OnGetGroupStyle = [&](TcxGridTableView*, TcxCustomGridRecord* ARecord, int ALevel, TcxStyle*& AStyle) {
    GroupLevels.push_back(ALevel);
    if (ARecord && ARecord->Index() == 0) AStyle = &Red;
  };
  View->OptionsView()->SetFooter(true);
  AddGroupSummary(Price, spFooter);
  TcxDataSummaryItem* Total = View->DataController()->Summary()->FooterSummaryItems()->Add();
  Total->SetItemLink(Price);
  Total->SetKind(skSum);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  View->ViewData()->Records(0)->SetExpanded(true);
  View->Controller()->SetFocusedRecordIndex(1);
  H.RunUntilIdle();
  Site()->Invalidate();
  H.RunUntilIdle();
  SavePng("grid-style-events");
  TcxGridHeaderViewInfo* Header = Info()->HeaderViewInfo();
  EXPECT_EQ(PixelIn(Header->FindItem(Name)->Bounds), Rgb(clRed));    // the view's event
  EXPECT_EQ(PixelIn(Header->FindItem(Id)->Bounds), Rgb(clLime));     // the column's event wins
  EXPECT_EQ(PixelIn(Header->FindItem(Price)->Bounds), Rgb(clNavy));  // the slot's colour stays
  EXPECT_EQ(Header->FindItem(Price)->Params.TextColor, clBlue);      // under the column's text colour
  // The view's footer asks without a row, the group footer with the row that closes it.
  TcxGridFooterViewInfo* Footer = Info()->FooterViewInfo();
  EXPECT_EQ(PixelIn(Footer->Items(3)->Bounds), Rgb(clBlue));
  TcxCustomGridRowViewInfo* Closing = LastRowOfGroup("Beijing");
  ASSERT_NE(Closing, nullptr);
  ASSERT_EQ(Closing->FooterCount(), 1);
  TcxGridFooterCellViewInfo* GroupCell = nullptr;
  for (int I = 0; I < Closing->Footers(0)->Count(); ++I)
    if (Closing->Footers(0)->Items(I)->Column() == Price) GroupCell = Closing->Footers(0)->Items(I);
  ASSERT_NE(GroupCell, nullptr);
  EXPECT_EQ(PixelIn(GroupCell->Bounds), Rgb(clLime));
  EXPECT_EQ(PixelIn(Closing->Footers(0)->Bounds), Rgb(clLime));  // the group footer's own background
  EXPECT_NE(std::find(FooterAsks.begin(), FooterAsks.end(), std::make_pair(Price, Closing->GridRecord())),
            FooterAsks.end());
  // Group rows: the first by the event, the others by the slot's defaults; asked with their level.
  EXPECT_EQ(PixelIn(RowOf(0)->Bounds), Rgb(clRed));
  TcxCustomGridRowViewInfo* Other = nullptr;
  for (int I = 1; I < Rows()->Count() && !Other; ++I)
    if (Rows()->Items(I)->IsGroup()) Other = Rows()->Items(I);
  ASSERT_NE(Other, nullptr);
  EXPECT_NE(PixelIn(Other->Bounds), Rgb(clRed));
  EXPECT_NE(std::find(GroupLevels.begin(), GroupLevels.end(), 0), GroupLevels.end());
  // The preview's look.
  Styles->OnGetPreviewStyle = [&](TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridTableItem* AItem,
                                  TcxStyle*& AStyle) {
    EXPECT_EQ(AItem, Name);
    AStyle = &Navy;
  };
  View->Preview()->SetColumn(Name);
  View->Preview()->SetVisible(true);
  View->Controller()->SetFocusedRecordIndex(0);
  H.RunUntilIdle();
  TcxCustomGridRowViewInfo* Data = RowOf(2);
  ASSERT_NE(Data, nullptr);
  ASSERT_NE(Data->PreviewCell(), nullptr);
  EXPECT_EQ(Data->PreviewCell()->Params.Color, clNavy);
  // A copied view takes the events along.
  std::unique_ptr<TcxGridTableView> Copy{TcxCustomGridView::Create<TcxGridTableView>()};
  Copy->Styles()->Assign(Styles);
  EXPECT_TRUE(Copy->Styles()->OnGetHeaderStyle && Copy->Styles()->OnGetFooterStyle && Copy->Styles()->OnGetGroupStyle &&
              Copy->Styles()->OnGetPreviewStyle);
  TcxGridColumn* CopiedId = Copy->CreateColumn();
  CopiedId->Assign(Id);
  EXPECT_TRUE(CopiedId->Styles()->OnGetHeaderStyle);
}

TEST_F(GroupRowsTest, ExpandAllReachesEveryLevelAndCollapseAllClosesThem) {
  View->Columns(1)->SetGroupIndex(1);  // and Name inside City
  H.RunUntilIdle();
  TcxCustomGridTableViewData* Data = View->ViewData();
  EXPECT_EQ(Data->RecordCount(), 4);
  EXPECT_EQ(Data->RecordAtRow(-1), nullptr);
  EXPECT_EQ(Data->RecordAtRow(4), nullptr);
  EXPECT_EQ(Data->RecordAtRow(3), Data->Records(3));
  // The Name groups that appear while the loop runs are opened too.
  Data->ExpandAll(false);
  H.RunUntilIdle();
  EXPECT_EQ(Data->RecordCount(), 4 + 8 + 8);
  EXPECT_TRUE(Data->Records(Data->RecordCount() - 1)->IsData());
  Data->CollapseAll(true);
  H.RunUntilIdle();
  EXPECT_EQ(Data->RecordCount(), 4);
  for (int I = 0; I < 4; ++I) EXPECT_FALSE(Data->Records(I)->Expanded()) << I;
  Data->Records(0)->ExpandRecord(true);
  H.RunUntilIdle();
  EXPECT_EQ(Data->RecordCount(), 4 + 2 + 2);  // Beijing's two names, each with its tour
}

TEST_F(GroupRowsTest, GroupFootersCloseEachGroupWithItsSummaries) {
  AddGroupSummary(View->Columns(3), spFooter);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  View->ViewData()->ExpandAll(false);
  H.RunUntilIdle();
  TcxCustomGridRowViewInfo* Last = LastRowOfGroup("Beijing");
  ASSERT_NE(Last, nullptr);
  ASSERT_EQ(Last->FooterCount(), 1);
  TcxGridRowFooterViewInfo* Footer = Last->Footers(0);
  EXPECT_EQ(Footer->DataGroupLevel(), 0);
  // Below the row's cells, from the row's content left to its right edge.
  EXPECT_EQ(Footer->Bounds.Top, Last->Bounds.Top + Last->MainHeight());
  EXPECT_EQ(Footer->Bounds.Bottom, Last->Bounds.Bottom);
  EXPECT_EQ(Footer->Bounds.Left, Last->Bounds.Left + Info()->LevelIndent());
  EXPECT_EQ(Footer->Bounds.Right, Last->Bounds.Right);
  EXPECT_EQ(Last->Height(), Rows()->DataRowHeight() + Footer->Height());
  // Only the last row of a group carries it.
  for (int I = 0; I < Rows()->Count(); ++I) {
    TcxCustomGridRowViewInfo* R = Rows()->Items(I);
    if (R != Last && !R->IsGroup() && R->GridRecord()->DisplayTexts(2) == "Beijing") {
      EXPECT_EQ(R->FooterCount(), 0);
    }
  }
  // The price cell shows Beijing's sum under the Price header; the others are empty.
  TcxGridFooterCellViewInfo* Price = CellOf(Footer, View->Columns(3));
  ASSERT_NE(Price, nullptr);
  EXPECT_TRUE(Price->HasSummary());
  EXPECT_EQ(Price->GetText(), "1200.00");
  EXPECT_FALSE(CellOf(Footer, View->Columns(0))->HasSummary());
  TRect Header = Info()->HeaderViewInfo()->FindItem(View->Columns(3))->Bounds;
  EXPECT_GE(Price->Bounds.Left, Header.Left);
  EXPECT_LE(Price->Bounds.Right, Header.Right);
  // Hit tests: the cell names its column and row, the rest of the footer the row.
  auto* CellHit = dynamic_cast<TcxGridGroupFooterCellHitTest*>(Info()->GetHitTest(Mid(Price->Bounds).X, Mid(Price->Bounds).Y));
  ASSERT_NE(CellHit, nullptr);
  EXPECT_EQ(CellHit->HitTestCode(), 208);
  EXPECT_EQ(CellHit->Column, View->Columns(3));
  EXPECT_EQ(CellHit->GridRecord, Last->GridRecord());
  // A point of the footer outside its cells.
  TPoint Gap{-1, -1};
  for (int Y = Footer->Bounds.Top; Y < Footer->Bounds.Bottom && Gap.X < 0; ++Y)
    for (int X = Footer->Bounds.Left; X < Footer->Bounds.Right && Gap.X < 0; ++X) {
      bool InCell = false;
      for (int I = 0; I < Footer->Count(); ++I) InCell = InCell || PtInRect(Footer->Items(I)->Bounds, {X, Y});
      if (!InCell) Gap = {X, Y};
    }
  ASSERT_GE(Gap.X, 0);
  auto* FooterHit = dynamic_cast<TcxGridGroupFooterHitTest*>(Info()->GetHitTest(Gap.X, Gap.Y));
  ASSERT_NE(FooterHit, nullptr);
  EXPECT_EQ(FooterHit->HitTestCode(), 207);
  EXPECT_EQ(FooterHit->GridRecord, Last->GridRecord());
  SavePng("group-footers");
  // Collapsed, a group shows no footer; with gfAlwaysVisible its group row does.
  View->ViewData()->CollapseAll();
  H.RunUntilIdle();
  EXPECT_EQ(RowOf(0)->FooterCount(), 0);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  H.RunUntilIdle();
  ASSERT_EQ(RowOf(0)->FooterCount(), 1);
  EXPECT_EQ(RowOf(0)->Footers(0)->Bounds.Left, Info()->RecordsViewInfo()->Bounds.Left);
  EXPECT_EQ(CellOf(RowOf(0)->Footers(0), View->Columns(3))->GetText(), "1200.00");
  SavePng("group-footers-collapsed");
}

TEST_F(GroupRowsTest, TwoLevelsEndingTogetherGiveTwoFootersTheInnerOneFurtherRight) {
  View->Columns(1)->SetGroupIndex(1);
  AddGroupSummary(View->Columns(3), spFooter);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  View->ViewData()->ExpandAll(true);
  H.RunUntilIdle();
  // Beijing's last tour ends its Name group and the Beijing group.
  TcxCustomGridRowViewInfo* Last = LastRowOfGroup("Beijing");
  ASSERT_NE(Last, nullptr);
  ASSERT_EQ(Last->FooterCount(), 2);
  EXPECT_EQ(Last->Footers(0)->DataGroupLevel(), 1);
  EXPECT_EQ(Last->Footers(1)->DataGroupLevel(), 0);
  EXPECT_EQ(Last->Footers(0)->Bounds.Left, Last->Footers(1)->Bounds.Left + Info()->LevelIndent());
  EXPECT_EQ(Last->Footers(1)->Bounds.Top, Last->Footers(0)->Bounds.Bottom);
  EXPECT_EQ(CellOf(Last->Footers(0), View->Columns(3))->GetText(), "800.00");   // that one tour
  EXPECT_EQ(CellOf(Last->Footers(1), View->Columns(3))->GetText(), "1200.00");  // all of Beijing
  // The row keeps them in one object: found by level index, measured together, asked
  // together for hit tests and for the widest text of a column.
  TcxGridRowFootersViewInfo* Footers = Last->FootersViewInfo();
  ASSERT_NE(Footers, nullptr);
  ASSERT_EQ(Footers->Count(), 2);
  for (int I = 0; I < 2; ++I) {
    EXPECT_EQ(Footers->Items(I)->FootersViewInfo(), Footers);
    EXPECT_EQ(Footers->FindByLevel(Footers->Items(I)->LevelIndex()), Footers->Items(I));
  }
  EXPECT_EQ(Footers->FindByLevel(Last->GridRecord()->Level() + 1), nullptr);
  EXPECT_EQ(Footers->Height(), Last->Footers(0)->Bounds.Height() + Last->Footers(1)->Bounds.Height());
  EXPECT_EQ(Footers->GetBestFitWidth(View->Columns(3)),
            std::max(CellOf(Last->Footers(0), View->Columns(3))->GetBestFitWidth(),
                     CellOf(Last->Footers(1), View->Columns(3))->GetBestFitWidth()));
  const TRect Outer = CellOf(Last->Footers(1), View->Columns(3))->Bounds;
  auto* Hit = dynamic_cast<TcxGridGroupFooterCellHitTest*>(Footers->GetHitTest(Mid(Outer)));
  ASSERT_NE(Hit, nullptr);
  EXPECT_EQ(Hit->ViewInfo, CellOf(Last->Footers(1), View->Columns(3)));
  EXPECT_EQ(Footers->GetHitTest({Last->Bounds.Left + 1, Last->Bounds.Top + 1}), nullptr);  // the row's cells
  Footers->Offset(3, 5);
  EXPECT_EQ(CellOf(Last->Footers(1), View->Columns(3))->Bounds, Rect(Outer.Left + 3, Outer.Top + 5, Outer.Right + 3, Outer.Bottom + 5));
  Footers->Offset(-3, -5);
  View->OptionsView()->SetGroupFooters(gfInvisible);
  H.RunUntilIdle();
  EXPECT_EQ(LastRowOfGroup("Beijing")->FooterCount(), 0);
}

TEST_F(GroupRowsTest, FooterCellsAreDrawnByTheColumnsHandlerThenTheViews) {
  View->OptionsView()->SetFooter(true);
  View->DataController()->Summary()->FooterSummaryItems()->Add()->SetItemLink(View->Columns(3));
  View->DataController()->Summary()->FooterSummaryItems()->Items(0)->SetKind(skSum);
  AddGroupSummary(View->Columns(3), spFooter);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  std::vector<String> Calls;
  View->Columns(3)->OnCustomDrawFooterCell = [&](TcxGridTableView* Sender, TcxCanvas*, TcxGridColumnHeaderViewInfo* V,
                                                 bool& Done) {
    EXPECT_EQ(Sender, View);
    Calls.push_back("column " + V->GetText());
    Done = dynamic_cast<TcxGridRowFooterCellViewInfo*>(V) != nullptr;  // group footers drawn here
  };
  View->OnCustomDrawFooterCell = [&](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo* V, bool&) {
    Calls.push_back("view " + V->GetText());
  };
  Site()->Invalidate();
  H.RunUntilIdle();
  // The view's footer (painted before the rows) goes to the column, then to the view; the
  // four group rows with a footer each follow, and the column draws those itself.
  ASSERT_EQ(Calls.size(), 6u);
  EXPECT_EQ(Calls[0].rfind("column 3600", 0), 0u) << Calls[0];
  EXPECT_EQ(Calls[1].rfind("view 3600", 0), 0u) << Calls[1];
  for (int I = 2; I < 6; ++I) EXPECT_EQ(Calls[size_t(I)].rfind("column ", 0), 0u) << Calls[size_t(I)];
  EXPECT_EQ(Calls[2], "column 1200.00");  // Beijing
}

}  // namespace

namespace {

// A record hit test keeps the row, not the record object: taken before the records were
// made anew (a sort, fewer rows) it names the record now at that row, or none when the
// row is gone. Clicks on records may change the selection, clicks on expand buttons not.
TEST_F(GroupRowsTest, ARecordHitTestFindsTheRecordNowAtItsRow) {
  View->Columns(2)->SetGroupIndex(-1);  // plain rows
  H.RunUntilIdle();
  TcxCustomGridRowViewInfo* Third = RowOf(2);
  ASSERT_NE(Third, nullptr);
  const TPoint At = Mid(Third->Cells(1)->Bounds);
  auto* Hit = dynamic_cast<TcxGridRecordCellHitTest*>(Info()->GetHitTest(At.X, At.Y));
  ASSERT_NE(Hit, nullptr);
  ASSERT_EQ(Hit->GridRecord(), View->ViewData()->Records(2));
  EXPECT_TRUE(Hit->SelectsRecord());
  const String Before = Hit->GridRecord()->DisplayTexts(1);

  View->Columns(1)->SetSortOrder(soDescending);  // every record object is made anew
  H.RunUntilIdle();
  ASSERT_NE(Hit->GridRecord(), nullptr);
  EXPECT_EQ(Hit->GridRecord(), View->ViewData()->Records(2));
  EXPECT_EQ(Hit->GridRecord()->Index(), 2);
  EXPECT_NE(Hit->GridRecord()->DisplayTexts(1), Before);

  Query->Close();
  Conn->Execute("delete from tours where Id > 2");
  Query->Open();
  H.RunUntilIdle();
  ASSERT_EQ(View->ViewData()->RecordCount(), 2);
  EXPECT_EQ(Hit->GridRecord(), nullptr);
}

// A group row shows no cells: Tab there has no cell to move along. It goes on to the next
// record, to its first cell, only with FocusCellOnCycle; without it nothing moves, not even
// the focused item behind the row.
TEST_F(GroupRowsTest, TabOnAGroupRowGoesToTheNextRecordRatherThanAlongHiddenCells) {
  View->ViewData()->ExpandAll();
  View->OptionsData()->SetEditing(false);
  View->OptionsBehavior()->FocusCellOnTab = true;
  H.RunUntilIdle();
  TcxCustomGridTableController* C = View->Controller();
  ClickCell(RowOf(1), 0);
  ASSERT_EQ(C->FocusedRecordIndex(), 1);
  Key(VK_UP);
  ASSERT_EQ(C->FocusedRecordIndex(), 0);
  ASSERT_FALSE(C->FocusedRecord()->HasCells());
  ASSERT_EQ(C->FocusedItem(), View->Columns(0));
  Key(VK_TAB);
  EXPECT_EQ(C->FocusedRecordIndex(), 0);
  EXPECT_EQ(C->FocusedItem(), View->Columns(0));
  View->OptionsBehavior()->FocusCellOnCycle = true;
  C->SetFocusedItem(View->Columns(1));
  Key(VK_TAB);
  EXPECT_EQ(C->FocusedRecordIndex(), 1);
  EXPECT_EQ(C->FocusedItem(), View->Columns(0));
}

// A drag from a row of the view to the expand button of a closed group row, its drop taken
// by the view's window.
class GroupRowsDragTest : public GroupRowsTest {
protected:
  void SetUp() override {
    GroupRowsTest::SetUp();
    Site()->SetDragMode(dmAutomatic);
    Site()->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; };
  }
  void TearDown() override {
    Site()->OnDragOver = nullptr;
    GroupRowsTest::TearDown();
  }
  // Drags from the second group row onto the first one's expand button and stays there.
  TPoint DragOntoTheFirstExpandButton() {
    TcxCustomGridRowViewInfo* Next = RowOf(1);
    EXPECT_NE(Next, nullptr);
    EXPECT_FALSE(View->ViewData()->Records(0)->Expanded());
    const TPoint From = CenterOf(Next->Bounds);
    const TPoint Button = CenterOf(RowOf(0)->ExpandButtonBounds());
    H.Advance(1000);
    H.Press(From);
    H.MoveTo({From.X + 30, From.Y});
    H.RunUntilIdle();
    H.MoveTo(Button);
    H.RunUntilIdle();
    EXPECT_TRUE(Site()->Dragging());
    return Button;
  }
  void Wait(int AMs) {
    H.Advance(AMs);
    H.RunUntilIdle();
  }
};

// A drag that ends over the view it started from leaves nothing waiting there: the expand
// button it was dropped on does not open the row once the drag is over.
TEST_F(GroupRowsDragTest, TheEndOfADragCancelsTheWaitOverAnExpandButton) {
  const TPoint Button = DragOntoTheFirstExpandButton();
  H.Release(Button);
  H.RunUntilIdle();
  ASSERT_FALSE(Site()->Dragging());
  Wait(2 * Grid->DragOpeningWaitTime());
  EXPECT_FALSE(View->ViewData()->Records(0)->Expanded());
  EXPECT_EQ(View->Controller()->DragHighlightedRecord(), nullptr);
}

TEST_F(GroupRowsTest, OnlyTheExpandButtonOfARowLeavesTheSelectionAlone) {
  TcxCustomGridRowViewInfo* Group = RowOf(0);
  ASSERT_NE(Group, nullptr);
  ASSERT_TRUE(Group->IsGroup());
  const TPoint Button = Mid(Group->ExpandButtonBounds());
  auto* OnButton = dynamic_cast<TcxGridRecordHitTest*>(Info()->GetHitTest(Button.X, Button.Y));
  ASSERT_NE(OnButton, nullptr);
  EXPECT_EQ(OnButton->HitTestCode(), 103);
  EXPECT_FALSE(OnButton->SelectsRecord());
  EXPECT_EQ(OnButton->GridRecord(), Group->GridRecord());
  const TPoint Caption{Group->Bounds.Right - 10, Mid(Group->Bounds).Y};
  auto* OnRow = dynamic_cast<TcxGridRecordHitTest*>(Info()->GetHitTest(Caption.X, Caption.Y));
  ASSERT_NE(OnRow, nullptr);
  EXPECT_EQ(OnRow->HitTestCode(), 101);
  EXPECT_TRUE(OnRow->SelectsRecord());
}

// A press on a row's own part, beside its cells (the level indent of a grouped data row, the
// row separator under it), focuses its record as a press on a cell does, with any button but
// the middle one.
TEST_F(GroupRowsTest, APressBesideTheCellsOfARowFocusesItsRecord) {
  View->OptionsView()->SetRowSeparatorWidth(4);
  View->ViewData()->ExpandAll();
  H.RunUntilIdle();
  struct Case {
    const char* Name;
    bool OnSeparator;  // else on the level indent
    TMouseButton Button;
    int Code;
    bool Focuses;
  } Cases[] = {
      {"left button on the indent", false, mbLeft, 216, true},
      {"right button on the indent", false, mbRight, 216, true},
      {"middle button on the indent", false, mbMiddle, 216, false},
      {"left button on the separator", true, mbLeft, 101, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->ViewData()->Records(1)->SetFocused(true);
    H.RunUntilIdle();
    TcxCustomGridRowViewInfo* R = RowOf(2);
    ASSERT_TRUE(R && !R->IsGroup() && R->GridRecord()->Level() == 1);
    const TPoint P = C.OnSeparator ? TPoint{Mid(R->Bounds).X, R->SeparatorBounds().Top + 1}
                                   : TPoint{R->Bounds.Left + 2, Mid(R->Bounds).Y};
    ASSERT_EQ(HitCode(P), C.Code);
    H.Advance(1000);
    H.Click(ScreenOf(P), C.Button);
    H.RunUntilIdle();
    EXPECT_EQ(View->ViewData()->Records(2)->Focused(), C.Focuses);
  }
}

// The indent left of a grouped data row belongs to the groups above it: a press on a
// selected record that comes up there leaves the selection as it was, while one that comes
// up over the record's cell selects that record alone.
TEST_F(GroupRowsTest, AReleaseOverARowsLevelIndentLeavesTheSelectionAlone) {
  View->ViewData()->ExpandAll();
  View->OptionsSelection()->SetMultiSelect(true);
  H.RunUntilIdle();
  TcxCustomGridRowViewInfo* First = RowOf(1);
  ASSERT_NE(First, nullptr);
  ASSERT_FALSE(First->IsGroup());
  ASSERT_EQ(First->GridRecord()->Level(), 1);
  auto IndentOf = [&](int ARow) { return TPoint{RowOf(ARow)->Bounds.Left + 2, Mid(RowOf(ARow)->Bounds).Y}; };
  auto* OnIndent = dynamic_cast<TcxGridRecordHitTest*>(Info()->GetHitTest(IndentOf(1).X, IndentOf(1).Y));
  ASSERT_NE(OnIndent, nullptr);
  EXPECT_EQ(OnIndent->HitTestCode(), 216);
  EXPECT_FALSE(OnIndent->SelectsRecord());
  EXPECT_EQ(OnIndent->GridRecord(), First->GridRecord());
  auto Selected = [&] {
    std::vector<int> Out;
    for (int I = 0; I < View->ViewData()->RecordCount(); ++I)
      if (View->DataController()->IsRowSelected(I)) Out.push_back(I);
    return Out;
  };
  struct Case {
    const char* Name;
    bool OverIndent;
    std::vector<int> After;
  } Cases[] = {{"up over the indent", true, {1, 2}}, {"up over the cell", false, {2}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->DataController()->ClearSelection();
    View->DataController()->ChangeRowSelection(1, true);
    View->DataController()->ChangeRowSelection(2, true);
    ASSERT_EQ(Selected(), (std::vector<int>{1, 2}));
    const TPoint Cell = Mid(RowOf(2)->Cells(1)->Bounds);
    H.Advance(1000);
    H.Press(ScreenOf(Cell));
    H.RunUntilIdle();
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
    H.Release(ScreenOf(C.OverIndent ? IndentOf(2) : Cell));
    H.RunUntilIdle();
    EXPECT_EQ(Selected(), C.After);
  }
}

// A group row has no cells: a change of a column has nowhere of its own to repaint in it,
// a change of the whole record repaints the row.
TEST_F(GroupRowsTest, AGroupRowGivesNoCellsAndItsBoundsForTheWholeRecord) {
  TcxCustomGridRowViewInfo* Group = RowOf(0);
  ASSERT_NE(Group, nullptr);
  ASSERT_TRUE(Group->IsGroup());
  for (int I = 0; I < View->ColumnCount(); ++I) {
    SCOPED_TRACE(I);
    TcxGridColumn* Column = View->Columns(I);
    EXPECT_EQ(Group->GetCellViewInfoByItem(Column), nullptr);
    TRect R = Rect(1, 1, 2, 2);
    Group->GetCellBoundsForItem(Column, R);
    EXPECT_TRUE(IsRectEmpty(R));
    R = Rect(1, 1, 2, 2);
    Group->GetBoundsForItem(Column, R);
    EXPECT_TRUE(IsRectEmpty(R));
  }
  TRect Whole;
  Group->GetBoundsForItem(nullptr, Whole);
  EXPECT_EQ(Whole, Group->Bounds);
  EXPECT_FALSE(IsRectEmpty(Whole));
}

// A group row's caption shows the grouping column's text. When the application changes
// what that text is and reports the column changed in the group's record, the row has no
// cell of the column to repaint: the whole row is painted again and shows the new caption
// at once, also when the report comes inside an update batch of the grid.
TEST_F(GroupRowsTest, AColumnChangedInAGroupRowRepaintsTheWholeRowWithTheNewCaption) {
  TcxGridColumn* City = View->Columns(2);
  // The grouping column stays among the columns shown: a change of a column not shown is
  // not reported to any row.
  City->SetGroupIndex(-1);
  View->OptionsCustomize()->ColumnHidingOnGrouping = false;
  City->SetGroupIndex(0);
  H.RunUntilIdle();
  ASSERT_TRUE(City->IsVisible());
  String Label = "城市";
  City->OnGetDisplayText = [&Label](TcxCustomGridTableItem*, TcxCustomGridRecord*, String& AText) {
    AText = Label + " " + AText;
  };
  struct Case {
    const char* What;
    bool InBatch;
    const char* Label;
  } Cases[] = {{"at once", false, "旅游城市"}, {"inside an update batch", true, "目的地城市"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Site()->Invalidate();
    H.RunUntilIdle();
    TcxCustomGridRowViewInfo* Group = RowOf(0);
    ASSERT_TRUE(Group && Group->IsGroup());
    const TRect Row = Group->Bounds;
    const std::vector<std::uint32_t> Before = ScreenPixelsOf(ScreenRectOf(Row));
    Label = C.Label;
    if (C.InBatch) Grid->BeginUpdate();
    View->ViewData()->Records(0)->Invalidate(City);
    if (C.InBatch) Grid->EndUpdate();
    H.RunUntilIdle();
    const std::vector<std::uint32_t> Shown = ScreenPixelsOf(ScreenRectOf(Row));
    EXPECT_NE(Shown, Before) << "the new caption is painted";
    ASSERT_NE(RowOf(0)->GetText().find(C.Label), String::npos) << RowOf(0)->GetText();
    // What shows is the row as a full repaint draws it, the caption whole.
    Site()->Invalidate();
    H.RunUntilIdle();
    EXPECT_EQ(Shown, ScreenPixelsOf(ScreenRectOf(Row)));
  }
  City->OnGetDisplayText = nullptr;
}

// A group row stands for the value of its grouping item: whichever item it is asked for,
// it gives that value, as the grouping item's text handler shows it; data rows give their
// own values.
TEST_F(GroupRowsTest, AGroupRowGivesItsGroupingValueForEveryItem) {
  View->Columns(1)->SetGroupIndex(1);  // Name under City
  View->ViewData()->ExpandAll();
  H.RunUntilIdle();
  TcxCustomGridTableViewData* Data = View->ViewData();
  TcxCustomGridRecord* City = Data->Records(0);
  TcxCustomGridRecord* Name = Data->Records(1);
  TcxCustomGridRecord* Tour = Data->Records(2);
  ASSERT_FALSE(City->IsData());
  ASSERT_FALSE(Name->IsData());
  ASSERT_TRUE(Tour->IsData());
  for (int Item = 0; Item < View->ColumnCount(); ++Item) {
    SCOPED_TRACE(Item);
    EXPECT_EQ(City->GetDisplayText(Item), "Beijing");
    EXPECT_EQ(VarToStr(City->GetValue(Item)), "Beijing");
    EXPECT_EQ(Name->GetDisplayText(Item), "Tour 4");
    EXPECT_EQ(VarToStr(Name->GetValue(Item)), "Tour 4");
  }
  EXPECT_EQ(Tour->GetValueCount(), View->ColumnCount());
  EXPECT_EQ(Tour->DisplayTexts(0), "4");
  EXPECT_EQ(Tour->DisplayTexts(2), "Beijing");
  View->Columns(2)->OnGetDisplayText = [](TcxCustomGridTableItem*, TcxCustomGridRecord*, String& AText) {
    AText = "城市 " + AText;
  };
  EXPECT_EQ(City->DisplayTexts(3), "城市 Beijing");
  EXPECT_EQ(Name->DisplayTexts(3), "Tour 4");
  View->Columns(2)->OnGetDisplayText = nullptr;
}

}  // namespace

namespace {

// Best fit makes room for a group footer's summary as for the footer's: a text wider than
// the values and the caption is shown whole in the group footers afterwards.
TEST_F(GroupRowsTest, BestFitMakesRoomForTheGroupFooterText) {
  View->ViewData()->ExpandAll();
  TcxGridColumn* Price = View->Columns(3);
  AddGroupSummary(Price, spFooter)->SetFormat("prices of this city added up: 0");
  const int WithoutFooters = Price->CalculateBestFitWidth();
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  H.RunUntilIdle();
  TcxCustomGridRowViewInfo* Closing = LastRowOfGroup("Beijing");
  ASSERT_NE(Closing, nullptr);
  ASSERT_EQ(Closing->FooterCount(), 1);
  auto Cell = [&]() -> TcxGridFooterCellViewInfo* {
    TcxGridRowFooterViewInfo* Footer = LastRowOfGroup("Beijing")->Footers(0);
    for (int I = 0; I < Footer->Count(); ++I)
      if (Footer->Items(I)->Column() == Price) return Footer->Items(I);
    return nullptr;
  };
  ASSERT_NE(Cell(), nullptr);
  const String Text = Cell()->GetText();
  ASSERT_EQ(Text.rfind("prices of this city added up: ", 0), 0u) << Text;
  Price->ApplyBestFit();
  H.RunUntilIdle();
  TcxCanvas* Canvas = Info()->Canvas();
  if (Cell()->Params.Font) Canvas->SetFont(Cell()->Params.Font);
  EXPECT_GE(Cell()->GetTextAreaBounds().Width(), Canvas->TextWidth(Text));
  EXPECT_GT(Price->Width(), WithoutFooters);
  View->OptionsView()->SetGroupFooters(gfInvisible);
  H.RunUntilIdle();
  EXPECT_EQ(Price->CalculateBestFitWidth(), WithoutFooters);
}

// A preview copied from another view: a clone built from its pattern takes its own column at
// the pattern's place; a plain copy cannot show another view's column and shows none, while
// the rest of the settings are copied either way.
TEST(PreviewAssignTest, OnlyACloneTakesItsOwnColumnAtThePatternsPlace) {
  THarness H;
  std::unique_ptr<TcxGridTableView> Source{TcxCustomGridView::Create<TcxGridTableView>()};
  for (int I = 0; I < 3; ++I) Source->CreateColumn();
  Source->Preview()->SetColumn(Source->Columns(1));
  Source->Preview()->SetVisible(true);
  Source->Preview()->SetMaxLineCount(2);
  struct Case {
    const char* How;
    bool Clone;
  };
  for (const Case& C : {Case{"plain copy", false}, Case{"clone", true}}) {
    SCOPED_TRACE(C.How);
    std::unique_ptr<TcxGridTableView> Target{TcxCustomGridView::Create<TcxGridTableView>()};
    for (int I = 0; I < 3; ++I) Target->CreateColumn();
    Target->Preview()->SetColumn(Target->Columns(2));
    if (C.Clone)
      Target->AssignPattern(Source.get());
    else
      Target->Preview()->Assign(Source->Preview());
    ASSERT_EQ(Target->ColumnCount(), 3);
    EXPECT_EQ(Target->Preview()->Column(), C.Clone ? Target->Columns(1) : nullptr);
    EXPECT_TRUE(Target->Preview()->Visible());
    EXPECT_EQ(Target->Preview()->MaxLineCount(), 2);
    EXPECT_FALSE(Target->Columns(2)->IsPreview());
  }
}

}  // namespace

