// Focus, selection, change batches and the controller's filter.
#include <gtest/gtest.h>

#include "platform/rtl/Streams.h"
#include "tests/suite/data/ControllerFixture.h"

using namespace cxtest;

namespace {

using Log = std::vector<String>;

std::unique_ptr<TTestDataController> Numbers(std::initializer_list<int> values) {
  auto dc = NewController();
  dc->AddColumn("n", TcxIntegerValueType);
  dc->AddColumn("s", TcxStringValueType);
  std::vector<std::vector<Variant>> rows;
  for (int v : values) rows.push_back({v, "t" + std::to_string(v)});
  dc->Fill(rows);
  return dc;
}

TEST(TcxCustomDataControllerFocus, FocusFollowsItsRecord) {
  auto dc = Numbers({5, 3, 9, 1});
  ASSERT_TRUE(dc->ChangeFocusedRowIndex(0));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 0);
  dc->ChangeSorting(0, soAscending);  // 1 3 5 9
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 0);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 2);
  // A focused record that is filtered out leaves no row focused.
  dc->Filter()->AddItem(nullptr, dc->Columns[0].get(), fokNotEqual, 5, "5");
  dc->Filter()->SetActive(true);
  EXPECT_EQ(dc->Column(0), "1,3,9");
  EXPECT_EQ(dc->GetFocusedRowIndex(), -1);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), -1);
}

TEST(TcxCustomDataControllerFocus, NavigationClampsToTheRows) {
  auto dc = Numbers({});
  EXPECT_TRUE(dc->IsBOF());
  EXPECT_TRUE(dc->IsEOF());
  dc->Fill({{1, "a"}});
  dc->GotoFirst();
  EXPECT_TRUE(dc->IsBOF());
  EXPECT_TRUE(dc->IsEOF());
  dc->Fill({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}});
  dc->GotoFirst();
  dc->GotoPrev();
  EXPECT_EQ(dc->GetFocusedRowIndex(), 0);
  dc->MoveBy(3);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 3);
  dc->MoveBy(-10);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 0);
  dc->MoveBy(100);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 4);
  EXPECT_TRUE(dc->IsEOF());
  dc->GotoNext();
  EXPECT_EQ(dc->GetFocusedRowIndex(), 4);
  dc->GotoFirst();
  dc->GotoNext();
  EXPECT_EQ(dc->GetFocusedRowIndex(), 1);
  dc->GotoLast();
  EXPECT_EQ(dc->GetFocusedRowIndex(), 4);
}

TEST(TcxCustomDataControllerFocus, TwoMovesInOneBatchReportOnce) {
  auto dc = Numbers({1, 2, 3, 4});
  dc->ChangeFocusedRowIndex(1);
  dc->StartLogging();
  dc->BeginUpdate();
  dc->ChangeFocusedRowIndex(2);
  dc->ChangeFocusedRowIndex(3);
  dc->EndUpdate();
  // The previous row is the one before the first move; in focused-row selection mode the
  // selection follows the focus without a report of its own.
  EXPECT_EQ(dc->Log, Log({"row 1>3", "focus 1>3"}));
}

TEST(TcxCustomDataControllerFocus, BookmarkIsForgottenWhenItsRecordGoes) {
  auto dc = Numbers({1, 2, 3});
  dc->ChangeFocusedRowIndex(1);
  dc->StartLogging();
  dc->SaveBookmark();
  EXPECT_EQ(dc->Log, Log({"bookmark"}));
  EXPECT_TRUE(dc->HasSavedFocusedRecord());
  EXPECT_TRUE(dc->IsSavedFocusedRow(1));
  dc->ChangeFocusedRowIndex(2);
  dc->GotoBookmark();
  EXPECT_EQ(dc->GetFocusedRowIndex(), 1);
  dc->Log.clear();
  dc->DeleteRecord(1);
  EXPECT_FALSE(dc->HasSavedFocusedRecord());
  EXPECT_NE(std::find(dc->Log.begin(), dc->Log.end(), "bookmark"), dc->Log.end());
}

TEST(TcxCustomDataControllerSelection, FocusedRowSelectionMode) {
  auto dc = Numbers({1, 2, 3});
  EXPECT_EQ(dc->GetSelectedCount(), 0);
  dc->ChangeFocusedRowIndex(1);
  EXPECT_EQ(dc->GetSelectedCount(), 1);
  EXPECT_EQ(dc->GetSelectedRowIndex(0), 1);
  EXPECT_TRUE(dc->IsRowSelected(1));
  EXPECT_FALSE(dc->IsRowSelected(0));
  dc->SetFocusedSelected(false);
  EXPECT_EQ(dc->GetSelectedCount(), 0);
  dc->SelectRows(0, 2);  // no multi-select: nothing
  EXPECT_EQ(dc->GetSelectedCount(), 0);
}

TEST(TcxCustomDataControllerSelection, RowsSelectAndFollowTheirRecords) {
  auto dc = Numbers({5, 3, 9, 1, 7});
  dc->SetMultiSelect(true);
  dc->StartLogging();
  dc->SelectRows(3, 1);
  EXPECT_EQ(dc->Log, Log({"selection"}));  // one report for the whole range
  EXPECT_EQ(dc->GetSelectedCount(), 3);
  dc->Log.clear();
  dc->ChangeRowSelection(2, true);  // already selected
  dc->ChangeRowSelection(0, false);  // not selected
  EXPECT_TRUE(dc->Log.empty());
  EXPECT_THROW(dc->IsRowSelected(5), EcxInvalidDataControllerOperation);
  // A re-sort moves the selection to the rows of the same records (3, 9, 1).
  dc->ChangeSorting(0, soAscending);  // 1 3 5 7 9 -> records 3 1 0 4 2
  std::vector<int> rows;
  dc->ForEachRow(true, [&](int row, const TcxRowInfo& info) {
    rows.push_back(row);
    EXPECT_TRUE(info.RecordIndex == 1 || info.RecordIndex == 2 || info.RecordIndex == 3);
  });
  EXPECT_EQ(rows, std::vector<int>({0, 1, 4}));
  dc->SetSelectionAnchor(4);
  dc->SelectFromAnchor(2, false);
  EXPECT_EQ(dc->GetSelectedCount(), 3);
  EXPECT_TRUE(dc->IsRowSelected(2) && dc->IsRowSelected(3) && dc->IsRowSelected(4));
  dc->ChangeRowSelection(4, false);  // the anchor's entry goes, and the anchor with it
  EXPECT_FALSE(dc->HasSelectionAnchor());
  EXPECT_THROW(dc->SetSelectionAnchor(9), EcxInvalidDataControllerOperation);
  dc->SelectAll();
  EXPECT_EQ(dc->GetSelectedCount(), 5);
  dc->SetMultiSelect(false);
  dc->SetMultiSelect(true);
  EXPECT_EQ(dc->GetSelectedCount(), 0);
}

TEST(TcxCustomDataControllerSelection, ReportsListTheChangedRows) {
  auto dc = Numbers({1, 2, 3, 4, 5, 6, 7});
  dc->SetMultiSelect(true);
  dc->ChangeRowSelection(4, true);
  dc->StartLogging();
  dc->BeginUpdate();
  dc->ClearSelection();
  dc->ChangeRowSelection(6, true);
  dc->EndUpdate();
  EXPECT_EQ(dc->Log, Log({"selection 4 6"}));
  dc->SelectRows(1, 3);
  dc->Log.clear();
  dc->BeginUpdate();
  dc->ClearSelection();
  dc->ChangeRowSelection(0, true);
  dc->EndUpdate();
  EXPECT_EQ(dc->Log, Log({"selection"}));  // from four rows to one: the whole selection
}

// Without dcoSaveExpanding the groups come back collapsed after a rebuild, but the selected
// rows still follow their records: none is left on a row of another record or past the last.
TEST(TcxCustomDataControllerSelection, RowsFollowTheirRecordsWithoutSavedExpansion) {
  auto dc = NewController();
  dc->AddColumn("city", TcxStringValueType);
  dc->AddColumn("n", TcxIntegerValueType);
  dc->Fill({{"A", 1}, {"A", 2}, {"B", 3}, {"B", 4}});
  TcxDataControllerOptions options = dc->Options();
  options.Exclude(dcoSaveExpanding);
  dc->SetOptions(options);
  dc->SetMultiSelect(true);
  dc->ChangeRowSelection(0, true);
  dc->ChangeRowSelection(1, true);  // records 0 and 1
  dc->ChangeSorting(1, soDescending);
  EXPECT_EQ(dc->Rows(), "3 2 1 0");
  ASSERT_EQ(dc->GetSelectedCount(), 2);
  EXPECT_EQ(dc->GetSelectedRowIndex(0), 2);
  EXPECT_EQ(dc->GetSelectedRowIndex(1), 3);
  // Grouped and expanded, two data rows selected; a data change collapses the groups again.
  dc->Groups()->ChangeGroupIndex(0, 0);
  dc->ExpandAll();
  dc->ClearSelection();
  dc->ChangeRowSelection(4, true);
  dc->ChangeRowSelection(5, true);
  dc->SetValue(0, 1, 7);
  EXPECT_EQ(dc->Rows(), "g0:0 g0:3");
  for (int i = 0; i < dc->GetSelectedCount(); ++i) EXPECT_LT(dc->GetSelectedRowIndex(i), dc->GetRowCount());
  // Selected group rows of the inner level are hidden in their collapsed groups then: only
  // the outer group row stays selected, once.
  dc->Groups()->ChangeGroupIndex(1, 1);
  dc->ExpandAll();
  ASSERT_EQ(dc->Rows(), "g0+:0 g1+:0 0 g1+:1 1 g0+:3 g1+:3 3 g1+:2 2");
  dc->ClearSelection();
  dc->ChangeRowSelection(5, true);
  dc->ChangeRowSelection(6, true);
  dc->ChangeRowSelection(8, true);
  dc->SetValue(3, 1, 8);
  EXPECT_EQ(dc->Rows(), "g0:0 g0:3");
  ASSERT_EQ(dc->GetSelectedCount(), 1);
  EXPECT_EQ(dc->GetSelectedRowIndex(0), 1);
}

// Records taken out or put in before selected ones renumber them; the selected rows stay on
// the same records.
TEST(TcxCustomDataControllerSelection, SelectedRecordsKeepTheirSelectionWhenOthersAreRenumbered) {
  auto dc = NewController();
  dc->AddColumn("name", TcxStringValueType);
  dc->Fill({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
  dc->SetMultiSelect(true);
  dc->ChangeRowSelection(1, true);  // b
  dc->ChangeRowSelection(3, true);  // d
  auto selected = [&] {
    String names;
    for (int i = 0; i < dc->GetSelectedCount(); ++i)
      names += VarToStr(dc->GetValue(dc->GetRowInfo(dc->GetSelectedRowIndex(i)).RecordIndex, 0));
    return names;
  };
  dc->DeleteRecord(0);
  EXPECT_EQ(selected(), "bd");
  dc->InsertRecord(0);
  dc->SetValue(0, 0, "z");
  EXPECT_EQ(selected(), "bd");
  dc->DeleteRecord(3);  // d itself
  EXPECT_EQ(selected(), "b");
}

// A selected data row whose record went is no longer selected; it does not take the row of
// a group that happens to carry its old record number.
TEST(TcxCustomDataControllerSelection, ASelectedRecordThatWentLeavesTheGroupedSelection) {
  auto dc = NewController();
  dc->AddColumn("city", TcxStringValueType);
  dc->AddColumn("kind", TcxStringValueType);
  dc->Fill({{"A", "x"}, {"B", "y"}, {"C", "z"}});
  dc->SetMultiSelect(true);
  dc->Groups()->ChangeGroupIndex(0, 0);
  dc->Groups()->ChangeGroupIndex(1, 1);
  dc->ExpandAll();
  ASSERT_EQ(dc->Rows(), "g0+:0 g1+:0 0 g0+:1 g1+:1 1 g0+:2 g1+:2 2");
  dc->ChangeRowSelection(8, true);  // record 2
  dc->SetRecordCount(2);            // record 2 goes
  EXPECT_EQ(dc->Rows(), "g0+:0 g1+:0 0 g0+:1 g1+:1 1");
  EXPECT_EQ(dc->GetSelectedCount(), 0);
}

// A record put in between the others renumbers the records after it; a group row stays
// selected once, however the groups are found again.
TEST(TcxCustomDataControllerSelection, AGroupRowIsSelectedOnceAfterARecordIsPutInBetween) {
  auto dc = NewController();
  dc->AddColumn("city", TcxStringValueType);
  dc->Fill({{"A"}, {"A"}, {"B"}});
  dc->SetMultiSelect(true);
  dc->Groups()->ChangeGroupIndex(0, 0);
  ASSERT_EQ(dc->Rows(), "g0:0 g0:2");
  dc->ChangeRowSelection(0, true);
  dc->ChangeRowSelection(1, true);
  dc->InsertRecord(1);
  for (int i = 1; i < dc->GetSelectedCount(); ++i)
    EXPECT_GT(dc->GetSelectedRowIndex(i), dc->GetSelectedRowIndex(i - 1));
  for (int i = 0; i < dc->GetSelectedCount(); ++i) EXPECT_LT(dc->GetSelectedRowIndex(i), dc->GetRowCount());
}

TEST(TcxCustomDataControllerSelection, GroupRowsStaySelectedAcrossDataChanges) {
  auto dc = NewController();
  dc->AddColumn("city", TcxStringValueType);
  dc->AddColumn("n", TcxIntegerValueType);
  dc->Fill({{"B", 1}, {"A", 2}, {"B", 3}, {"C", 4}});
  dc->SetMultiSelect(true);
  dc->Groups()->ChangeGroupIndex(0, 0);
  EXPECT_EQ(dc->Rows(), "g0:1 g0:0 g0:3");
  dc->ChangeRowSelection(1, true);  // group B
  auto& sel = *dc->DataControllerInfo()->Selection();
  ASSERT_EQ(sel.EntryCount(), 1);
  EXPECT_EQ(sel.GetEntry(0).Level, -1);
  dc->SetValue(1, 0, "D");  // A goes away, B moves to row 0
  EXPECT_EQ(dc->Rows(), "g0:0 g0:3 g0:1");
  ASSERT_EQ(dc->GetSelectedCount(), 1);
  EXPECT_EQ(dc->GetSelectedRowIndex(0), 0);
}

TEST(TcxCustomDataControllerNotify, DataChangesMergePerBatch) {
  struct {
    std::function<void(TTestDataController&)> change;
    Log expected;
  } cases[] = {
      {[](TTestDataController& dc) { dc.SetValue(2, 0, 10); }, {"data 0 0 2"}},
      {[](TTestDataController& dc) {
         dc.SetValue(2, 0, 10);
         dc.SetValue(2, 1, "x");
       },
       {"data 1 -1 2"}},
      {[](TTestDataController& dc) {
         dc.SetValue(2, 0, 10);
         dc.SetValue(2, 0, 11);
       },
       {"data 0 0 2"}},
      {[](TTestDataController& dc) {
         dc.SetValue(2, 0, 10);
         dc.SetValue(3, 0, 10);
       },
       {"data 4 0 3"}},  // total; item and record are the last ones
      {[](TTestDataController& dc) { dc.AppendRecord(); }, {"data 2 -1 -1"}},
      {[](TTestDataController& dc) { dc.DeleteRecord(0); }, {"data 3 -1 -1"}},
  };
  for (const auto& c : cases) {
    auto dc = Numbers({1, 2, 3, 4});
    int recordChanged = 0, dataChanged = 0;
    dc->OnRecordChanged = [&](TcxCustomDataController*, int, int) { ++recordChanged; };
    dc->OnDataChanged = [&](TObject*) { ++dataChanged; };
    dc->StartLogging();
    dc->BeginUpdate();
    c.change(*dc);
    dc->EndUpdate();
    EXPECT_EQ(dc->Log, c.expected);
    EXPECT_EQ(dataChanged, 1);
    bool isRecordChange = c.expected[0].rfind("data 0", 0) == 0 || c.expected[0].rfind("data 1", 0) == 0;
    EXPECT_EQ(recordChanged, isRecordChange ? 1 : 0);
  }
}

TEST(TcxCustomDataControllerNotify, ReportOrderAndListeners) {
  auto dc = Numbers({1, 2, 3});
  dc->SetMultiSelect(true);
  dc->StartLogging();
  std::vector<String> heard;
  int a = dc->AddDataChangedListener([&](TObject*) { heard.push_back("a"); });
  dc->AddDataChangedListener([&](TObject*) { heard.push_back("b"); });
  dc->BeginUpdate();
  dc->SetValue(1, 0, 20);
  dc->ChangeFocusedRowIndex(2);
  dc->ChangeRowSelection(0, true);
  dc->EndUpdate();
  EXPECT_EQ(dc->Log, Log({"data 0 0 1", "row -1>2", "focus -1>2", "selection 0"}));
  EXPECT_EQ(heard, std::vector<String>({"a", "b"}));
  dc->RemoveDataChangedListener(a);
  heard.clear();
  dc->SetValue(0, 0, 5);
  EXPECT_EQ(heard, std::vector<String>({"b"}));
  // Without a receiver the report still runs the events.
  dc->OnUpdateControl = nullptr;
  int events = 0;
  dc->OnDataChanged = [&](TObject*) { ++events; };
  dc->SetValue(0, 0, 6);
  EXPECT_EQ(events, 1);
}

TEST(TcxCustomDataControllerNotify, DataEventsWaitForTheOwnerToLoad) {
  TComponent owner(nullptr);
  auto dc = TcxCustomDataController::New<TTestDataController>(&owner);
  dc->AddColumn("n", TcxIntegerValueType);
  int events = 0;
  dc->OnDataChanged = [&](TObject*) { ++events; };
  owner.IncludeState(csLoading);
  dc->SetRecordCount(2);
  dc->SetValue(0, 0, 1);
  EXPECT_EQ(events, 0);
  owner.ExcludeState(csLoading);
  dc->Loaded();
  EXPECT_EQ(events, 1);
}

TEST(TcxDataFilterCriteria, FiltersRecordsWhenActive) {
  auto dc = Numbers({5, 3, 9, 1, 7});
  TcxDataFilterCriteria* f = dc->Filter();
  f->AddItem(nullptr, dc->Columns[0].get(), fokGreater, 4, "4");
  EXPECT_EQ(dc->GetFilteredRecordCount(), 5);  // inactive keeps every record
  dc->StartLogging();
  f->SetActive(true);
  EXPECT_EQ(dc->Column(0), "5,9,7");
  EXPECT_FALSE(dc->Log.empty());
  EXPECT_EQ(f->FilterCaption(), "(n > 4)");
  f->Clear();
  EXPECT_EQ(dc->GetFilteredRecordCount(), 5);  // active but empty filters nothing
  // Conditions given a column are bound to its data field.
  auto* item = f->AddItem(nullptr, dc->Columns[1].get(), fokLike, "t%", "t%");
  EXPECT_EQ(item->ItemLink(), dc->GetItemField(1));
  EXPECT_EQ(item->GetItemLink(), dc->Columns[1].get());
  // Removing the item drops its conditions.
  dc->RemoveItem(dc->Columns[1].get());
  EXPECT_TRUE(f->IsEmpty());
}

TEST(TcxDataFilterCriteria, CriteriaStreamBindsByItemID) {
  auto dc = Numbers({5, 3, 9});
  dc->Filter()->AddItem(nullptr, dc->Columns[0].get(), fokLess, 6, "6");
  TMemoryStream s;
  dc->Filter()->WriteData(&s);
  auto other = Numbers({1, 8});
  s.SetPosition(0);
  other->Filter()->ReadData(&s);
  other->Filter()->SetActive(true);
  EXPECT_EQ(other->Column(0), "1");
  EXPECT_EQ(other->Filter()->FilterText(), "(n < 6)");
}

TEST(TcxDataFilterValueList, LoadsDistinctValuesAndBlanks) {
  auto dc = NewController();
  dc->AddColumn("城市", TcxStringValueType);
  dc->Fill({{"上海"}, {"北京"}, {Null()}, {"上海"}});
  auto list = dc->Filter()->CreateDataValueList();
  int hooked = -1;
  dc->Filter()->OnGetValueList = [&](TcxFilterCriteria*, int item, TcxDataFilterValueList*) { hooked = item; };
  list->Load(0);
  std::vector<String> texts;
  for (int i = 0; i < list->Count(); ++i) texts.push_back(list->Items(i).DisplayText);
  EXPECT_EQ(texts, std::vector<String>({"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "北京", "上海"}));
  EXPECT_EQ(hooked, 0);
  dc->SetValue(2, 0, "广州");
  list->Load(0);
  EXPECT_EQ(list->Count(), 5);
  EXPECT_EQ(list->IndexOfKind(fvkBlanks), -1);
}

}  // namespace
