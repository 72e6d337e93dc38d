// The database data controller over SQLite queries: binding by field name, filter pushed to
// the data set, following the data set's cursor, writing edits back, smart refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <type_traits>
#include <memory>

#include "DbTestSupport.h"
#include "platform/db/ADODB.h"
#include "platform/dbctrls/DBActns.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "suite/data/cxData.h"
#include "suite/data/cxDBData.h"
#include "suite/data/cxVariants.h"

namespace {

class TColumn : public TObject {
public:
  explicit TColumn(String ACaption) : Caption(std::move(ACaption)) {}
  String Caption;
};

class TTestDBController : public TcxDBDataController {
public:
  using TcxDBDataController::TcxDBDataController;
  std::vector<std::unique_ptr<TColumn>> Columns;
  String GetItemCaption(TObject* AItem) override { return static_cast<TColumn*>(AItem)->Caption; }
  int ScrollPositionUpdates = 0;
  void DoUpdateScrollPosition() override { ++ScrollPositionUpdates; }
  // The items told of a value type change, and what a grid column does when told.
  std::vector<int> TypeChanges;
  std::function<void(int)> OnTypeChanged;
  void DoValueTypeClassChanged(int AItemIndex) override {
    TypeChanges.push_back(AItemIndex);
    if (OnTypeChanged) OnTypeChanged(AItemIndex);
  }
  // What each item edits; the items not named here edit texts.
  std::map<int, int> ValueSources;
  int GetItemValueSource(int AItemIndex) override {
    auto it = ValueSources.find(AItemIndex);
    return it == ValueSources.end() ? TcxDBDataController::GetItemValueSource(AItemIndex) : it->second;
  }
  int FieldPasses = 0;
  void UpdateFields() override {
    ++FieldPasses;
    TcxDBDataController::UpdateFields();
  }
  // What the focus follows whenever it is synchronised with an inserting data set.
  std::vector<int> FocusWhileInserting;
  // Called whenever the focus is synchronised with the data set.
  std::function<void()> OnUpdateFocused;
  void UpdateFocused() override {
    if (OnUpdateFocused) OnUpdateFocused();
    if (DBProvider()->IsInserting()) FocusWhileInserting.push_back(DBProvider()->GetFocusedRecordIndex());
    TcxDBDataController::UpdateFocused();
  }
  int AddColumn(const String& AFieldName) {
    Columns.push_back(std::make_unique<TColumn>(AFieldName));
    AddItem(Columns.back().get());
    int index = GetItemCount() - 1;
    ChangeFieldName(index, AFieldName);
    return index;
  }
};

class DBDataTest : public ::testing::TestWithParam<dbtest::TEngine> {
protected:
  void SetUp() override {
    if (!dbtest::EngineAvailable(GetParam())) GTEST_SKIP() << "no PostgreSQL server for this run";
    conn = dbtest::OpenFresh(GetParam());
    // Quoted names keep their case on the server too.
    conn->Execute("create table orders (\"Id\" integer primary key, \"Guest\" varchar(40), \"Order Date\" varchar(20), "
                  "\"Amount\" float)");
    conn->Execute("insert into orders values (1, 'Li', '2026-01-05', 10.5)");
    conn->Execute("insert into orders values (2, 'O''Brien', '2026-02-01', 20)");
    conn->Execute("insert into orders values (3, NULL, '2026-02-01', 30)");
    conn->Execute("insert into orders values (4, 'Wang', NULL, 40)");
    conn->Execute("insert into orders values (5, 'Zhao', '2026-03-09', 50)");
  }
  void TearDown() override {
    dc.reset();
    query.reset();
    if (conn) conn->Close();
  }

  // A controller with the columns given, on "select * from orders" of the data-set class;
  // APrepare adds what the query needs before it opens.
  template <class TSet = TADOQuery>
  void Open(std::initializer_list<const char*> AColumns, const String& AKeyFieldNames = "",
            const std::type_identity_t<std::function<void(TSet*)>>& APrepare = {}) {
    auto q = std::make_unique<TSet>();
    if (APrepare) APrepare(q.get());
    q->SetConnection(conn.get());
    if constexpr (std::is_same_v<TSet, TADOQuery>)
      q->SQL()->SetText("select * from orders order by \"Id\"");
    else
      q->SetCommandText("select * from orders order by \"Id\"");
    query = std::move(q);
    source.SetDataSet(query.get());
    dc = TcxCustomDataController::New<TTestDBController>();
    for (const char* name : AColumns) dc->AddColumn(name);
    dc->SetKeyFieldNames(AKeyFieldNames);
    dc->SetDataSource(&source);
    query->Open();
  }
  // A second controller over the same data set, keyed by Id with the Guest column, as a list
  // window's detail editor has one.
  std::unique_ptr<TTestDBController> SecondGuestController() {
    auto other = TcxCustomDataController::New<TTestDBController>();
    other->AddColumn("Guest");
    other->SetKeyFieldNames("Id");
    other->SetDataSource(&source);
    return other;
  }

  std::vector<Variant> Column(int AItem) {
    std::vector<Variant> out;
    for (int r = 0; r < dc->GetRowCount(); ++r) out.push_back(dc->GetValue(dc->GetRowInfo(r).RecordIndex, AItem));
    return out;
  }

  std::unique_ptr<TADOConnection> conn;
  std::unique_ptr<TCustomADODataSet> query;
  TDataSource source;
  std::unique_ptr<TTestDBController> dc;
};

// Every case runs on the embedded database and on the server.
INSTANTIATE_TEST_SUITE_P(Engines, DBDataTest, ::testing::Values(dbtest::TEngine::SQLite, dbtest::TEngine::PostgreSQL),
                         [](const auto& info) { return String(dbtest::EngineName(info.param)); });

TEST(DBFieldFunctions, NameLists) {
  EXPECT_TRUE(IsMultipleFieldNames("A;B"));
  EXPECT_FALSE(IsMultipleFieldNames("A"));
  EXPECT_FALSE(IsMultipleFieldNames("A;"));
  EXPECT_EQ(GetFieldNamesCount("A;B;C"), 3);
  EXPECT_EQ(GetFieldNamesCount(""), 0);
  TStringList list;
  list.Add("old");
  SplitFieldNames(" Id ; Order Date", &list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Strings(0), "Id");
  EXPECT_EQ(list.Strings(1), "Order Date");
  EXPECT_EQ(QuoteFieldName("Order Date"), "[Order Date]");
  EXPECT_EQ(QuoteFieldName("Guest"), "Guest");
  EXPECT_TRUE(SameFieldName("guest", "GUEST"));
}

TEST(DBAdapterList, AncestorsComeFirstAndDescendantsFindTheirOwn) {
  TcxDBAdapterList list;
  TClass adapter = TcxDBFilterOperatorAdapter::StaticClass();
  list.RegisterAdapter(TDataSet::StaticClass(), adapter);
  list.RegisterAdapter(TADOQuery::StaticClass(), adapter);
  list.RegisterAdapter(TCustomADODataSet::StaticClass(), adapter);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0)->DataSetClass(), TDataSet::StaticClass());
  EXPECT_EQ(list.Items(1)->DataSetClass(), TCustomADODataSet::StaticClass());
  EXPECT_EQ(list.Items(2)->DataSetClass(), TADOQuery::StaticClass());
  int index = -1;
  ASSERT_TRUE(list.FindItem(TADOQuery::StaticClass(), index));
  EXPECT_EQ(index, 2);
  ASSERT_TRUE(list.FindItem(TADODataSet::StaticClass(), index));
  EXPECT_EQ(index, 1);
  list.UnregisterAdapter(TCustomADODataSet::StaticClass(), adapter);
  ASSERT_TRUE(list.FindItem(TADODataSet::StaticClass(), index));
  EXPECT_EQ(index, 0);
}

TEST_P(DBDataTest, ColumnsAreBoundByFieldNameAndLoadInDataSetOrder) {
  Open({"Guest", "Amount", "Order Date"});
  ASSERT_EQ(dc->GetRecordCount(), 5);
  EXPECT_EQ(dc->GetItemField(0), query->FieldByName("Guest"));
  EXPECT_EQ(dc->GetItemField(2), query->FieldByName("Order Date"));
  EXPECT_EQ(dc->GetValue(1, 0), Variant("O'Brien"));
  EXPECT_TRUE(dc->GetValue(2, 0).IsNull());
  EXPECT_EQ(dc->GetValue(4, 1), Variant(50.0));
  EXPECT_EQ(dc->GetItemFieldName(2), "Order Date");
  EXPECT_THROW(dc->GetItemField(7), EcxInvalidDataControllerOperation);
  // The data set closing unbinds the fields; opening again binds and reloads.
  query->Close();
  EXPECT_EQ(dc->GetItemField(0), nullptr);
  EXPECT_EQ(dc->GetRecordCount(), 0);
  query->Open();
  EXPECT_EQ(dc->GetItemField(0), query->FieldByName("Guest"));
  EXPECT_EQ(dc->GetRecordCount(), 5);
}

TEST_P(DBDataTest, FilterIsPushedToTheDataSetWithQuotedNamesAndDoubledQuotes) {
  Open({"Guest", "Order Date"});
  TcxDBDataFilterCriteria* filter = dc->GetFilter();
  filter->SetAutoDataSetFilter(true);
  filter->AddItem(nullptr, dc->Columns[1].get(), fokEqual, Variant("2026-02-01"), "");
  filter->AddItem(nullptr, dc->Columns[0].get(), fokEqual, Variant("O'Brien"), "");
  filter->SetActive(true);
  EXPECT_EQ(query->Filter(), "([Order Date] = '2026-02-01') AND (Guest = 'O''Brien')");
  EXPECT_TRUE(query->Filtered());
  // The data set filters; the controller shows what the data set shows and does not
  // filter a second time.
  EXPECT_FALSE(filter->IsFiltering());
  ASSERT_EQ(dc->GetRecordCount(), 1);
  EXPECT_EQ(dc->GetValue(0, 0), Variant("O'Brien"));
  filter->SetActive(false);
  EXPECT_FALSE(query->Filtered());
  EXPECT_EQ(dc->GetRecordCount(), 5);
}

// Writing a data set's filter makes it test every row again. A change of the criteria that
// leaves the filter text, its options and the switch as they are (here an option that only
// shapes the caption) must not make the data set do that work once more.
TEST_P(DBDataTest, AnUnchangedFilterLeavesTheDataSetAlone) {
  Open({"Guest"});
  TcxDBDataFilterCriteria* filter = dc->GetFilter();
  filter->SetAutoDataSetFilter(true);
  filter->AddItem(nullptr, dc->Columns[0].get(), fokEqual, Variant("Li"), "");
  filter->SetActive(true);
  ASSERT_EQ(query->Filter(), "(Guest = 'Li')");
  ASSERT_TRUE(query->Filtered());

  // The data set asks this handler about every row that passes its filter text while it
  // filters its rows.
  int rowsTested = 0;
  query->OnFilterRecord = [&](TDataSet*, bool&) { ++rowsTested; };
  filter->SetOptions({fcoShowOperatorDescription});
  EXPECT_EQ(rowsTested, 0);
  EXPECT_EQ(query->Filter(), "(Guest = 'Li')");
  EXPECT_EQ(dc->GetRecordCount(), 1);

  // A change that does rewrite the filter makes the data set test its rows again.
  filter->SetOptions({fcoShowOperatorDescription, fcoCaseInsensitive});
  EXPECT_GT(rowsTested, 0);
  EXPECT_TRUE(query->FilterOptions().Contains(foCaseInsensitive));
  EXPECT_EQ(dc->GetRecordCount(), 1);
}

TEST_P(DBDataTest, FilterUsesOriginUnlessIgnored) {
  Open({"Guest"});
  query->FieldByName("Guest")->SetOrigin("T.GUEST");
  TcxDBDataFilterCriteria* filter = dc->GetFilter();
  filter->AddItem(nullptr, dc->Columns[0].get(), fokEqual, Variant("Li"), "");
  EXPECT_EQ(filter->FilterText(), "(Guest = 'Li')");
  filter->SetIgnoreOrigin(false);
  EXPECT_EQ(filter->FilterText(), "(T.GUEST = 'Li')");
}

TEST_P(DBDataTest, SmartRefreshKeepsTheFilterInTheController) {
  Open({"Guest"}, "Id");
  dc->DataModeController()->SetSmartRefresh(true);
  TcxDBDataFilterCriteria* filter = dc->GetFilter();
  filter->SetAutoDataSetFilter(true);
  filter->AddItem(nullptr, dc->Columns[0].get(), fokEqual, Variant("Li"), "");
  filter->SetActive(true);
  EXPECT_TRUE(query->Filter().empty());
  EXPECT_TRUE(filter->IsFiltering());
  EXPECT_EQ(dc->GetFilteredRecordCount(), 1);
}

struct TNullCase {
  bool Query;
  TcxFilterOperatorKind Kind;
  const char* Text;
};

TEST_P(DBDataTest, BlankConditionsTakeTheSqlFormOnQueries) {
  for (const TNullCase& c : {TNullCase{true, fokEqual, "(Guest IS NULL)"}, TNullCase{true, fokNotEqual, "(Guest IS NOT NULL)"},
                             TNullCase{false, fokEqual, "(Guest = NULL)"}, TNullCase{false, fokNotEqual, "(Guest <> NULL)"}}) {
    SCOPED_TRACE(c.Text);
    if (c.Query)
      Open<TADOQuery>({"Guest"});
    else
      Open<TADODataSet>({"Guest"});
    TcxDBDataFilterCriteria* filter = dc->GetFilter();
    filter->SetAutoDataSetFilter(true);
    filter->AddItem(nullptr, dc->Columns[0].get(), c.Kind, Null(), "");
    filter->SetActive(true);
    EXPECT_EQ(query->Filter(), c.Text);
    EXPECT_EQ(filter->FilterCaption().find("NULL"), String::npos);
    EXPECT_EQ(dc->GetRecordCount(), c.Kind == fokEqual ? 1 : 4);
    dc.reset();
  }
}

TEST_P(DBDataTest, FocusFollowsTheDataSetAndMovesIt) {
  for (const char* key : {"", "Id"}) {
    SCOPED_TRACE(key);
    Open({"Guest"}, key);
    EXPECT_EQ(dc->GetFocusedRecordIndex(), 0);
    query->Next();
    query->Next();
    EXPECT_EQ(dc->GetFocusedRecordIndex(), 2);
    ASSERT_TRUE(dc->ChangeFocusedRecordIndex(4));
    EXPECT_EQ(query->FieldByName("Id")->AsInteger(), 5);
    ASSERT_TRUE(dc->ChangeFocusedRecordIndex(1));
    EXPECT_EQ(query->FieldByName("Id")->AsInteger(), 2);
    dc.reset();
  }
}

TEST_P(DBDataTest, EditsAreWrittenBackToTheDataSet) {
  Open({"Guest", "Amount"}, "Id");
  ASSERT_TRUE(dc->ChangeFocusedRecordIndex(3));
  dc->Edit();
  ASSERT_TRUE(dc->SetEditValue(0, Variant("Wang Fang"), evsValue));
  dc->Post();
  EXPECT_EQ(query->State(), dsBrowse);
  EXPECT_EQ(query->FieldByName("Guest")->AsString(), "Wang Fang");
  EXPECT_EQ(dc->GetValue(3, 0), Variant("Wang Fang"));
}

TEST_P(DBDataTest, SmartRefreshDeleteRemovesExactlyThatRecord) {
  Open({"Guest"}, "Id");
  dc->DataModeController()->SetSmartRefresh(true);
  ASSERT_TRUE(dc->ChangeFocusedRecordIndex(2));
  dc->DeleteFocused();
  EXPECT_EQ(query->RecordCount(), 4);
  ASSERT_EQ(dc->GetRecordCount(), 4);
  for (int r = 0; r < 4; ++r) EXPECT_NE(dc->GetRecordKeyValues(r), Variant(3));
  EXPECT_EQ(dc->GetValue(0, 0), Variant("Li"));
  EXPECT_EQ(dc->GetValue(1, 0), Variant("O'Brien"));
  EXPECT_EQ(dc->GetValue(2, 0), Variant("Wang"));
  // The focus follows the data set's cursor.
  EXPECT_EQ(dc->GetRecordKeyValues(dc->GetFocusedRecordIndex()), Variant(query->FieldByName("Id")->AsInteger()));
}

// Two controllers over one data set, as a list window and its detail editor have them.
TEST_P(DBDataTest, TwoControllersOnOneDataSetFollowEachOther) {
  Open({"Guest"}, "Id");
  auto other = SecondGuestController();
  ASSERT_EQ(other->GetRecordCount(), 5);
  // A value posted through one shows in the other, under the same key.
  ASSERT_TRUE(dc->ChangeFocusedRecordIndex(1));
  dc->Edit();
  ASSERT_TRUE(dc->SetEditValue(0, Variant("Brien"), evsValue));
  dc->Post();
  const int Two = other->FindRecordIndexByKey(Variant(2));
  ASSERT_NE(Two, -1);
  EXPECT_EQ(other->GetValue(Two, 0), Variant("Brien"));
  EXPECT_EQ(other->GetRecordCount(), 5);
  // A row inserted through one gets a record in the other only while SyncInsert is on.
  for (bool Sync : {true, false}) {
    other->DataModeController()->SetSyncInsert(Sync);
    dc->Append();
    EXPECT_EQ(other->GetRecordCount(), Sync ? 6 : 5) << Sync;
    dc->Cancel();
    EXPECT_EQ(other->GetRecordCount(), 5) << Sync;
    EXPECT_EQ(dc->GetRecordCount(), 5) << Sync;
  }
  other.reset();
}

// A reload of one controller walks the shared data set with its controls disabled: the other
// controller is not reloaded per record walked; it hears of the reload at most once, and its
// focus stays on the data set's record.
TEST_P(DBDataTest, AReloadOfOneControllerDoesNotReloadTheOtherPerRecord) {
  Open({"Guest"}, "Id");
  auto other = SecondGuestController();
  ASSERT_EQ(other->GetRecordCount(), 5);
  ASSERT_TRUE(dc->ChangeFocusedRecordIndex(2));
  // Whatever reaches the other controller while the records are walked: a reload reports a
  // data change, a scroll makes its focus follow.
  int otherReloads = 0, otherFollows = 0;
  other->OnDataChanged = [&](TObject*) { ++otherReloads; };
  other->OnUpdateFocused = [&] { ++otherFollows; };
  dc->DataChanged(dcTotal, -1, -1);
  EXPECT_LE(otherReloads, 1);
  EXPECT_LE(otherFollows, 1);
  EXPECT_EQ(other->GetRecordCount(), 5);
  EXPECT_EQ(dc->GetRecordCount(), 5);
  EXPECT_EQ(query->FieldByName("Id")->AsInteger(), 3);
  ASSERT_NE(other->GetFocusedRecordIndex(), -1);
  EXPECT_EQ(other->GetRecordKeyValues(other->GetFocusedRecordIndex()), Variant(3));
  other.reset();
}

// A row appended with smart refresh on keeps the auto-increment key it is numbered with as it
// is posted, and its values, in the controller: the record is not taken for one that left.
TEST_P(DBDataTest, SmartRefreshKeepsTheKeyANewRowGetsOnPost) {
  // Only the embedded database names the key's kind by its declared type.
  if (GetParam() != dbtest::TEngine::SQLite) GTEST_SKIP() << "the server's key types are its own";
  conn->Execute("create table tickets (\"Id\" autoinc primary key, \"Guest\" varchar(40))");
  conn->Execute("insert into tickets values (1, 'Li')");
  conn->Execute("insert into tickets values (2, 'Wang')");
  auto q = std::make_unique<TADOQuery>();
  q->SetConnection(conn.get());
  q->SQL()->SetText("select * from tickets order by \"Id\"");
  query = std::move(q);
  source.SetDataSet(query.get());
  dc = TcxCustomDataController::New<TTestDBController>();
  dc->AddColumn("Guest");
  dc->SetKeyFieldNames("Id");
  dc->SetDataSource(&source);
  dc->DataModeController()->SetSmartRefresh(true);
  query->Open();
  ASSERT_EQ(query->FieldByName("Id")->DataType(), ftAutoInc);
  ASSERT_EQ(dc->GetRecordCount(), 2);
  // The row is numbered as it is posted (the data sets here write no rows themselves, so the
  // number is given before the store takes the row).
  query->BeforePost = [](TDataSet* D) {
    if (D->State() == dsInsert && D->FieldByName("Id")->IsNull()) D->FieldByName("Id")->SetAsInteger(3);
  };
  dc->Append();
  ASSERT_TRUE(dc->SetEditValue(0, Variant("Sun"), evsValue));
  dc->Post();
  EXPECT_EQ(query->FieldByName("Id")->AsInteger(), 3);
  ASSERT_EQ(dc->GetRecordCount(), 3);
  const int Three = dc->FindRecordIndexByKey(Variant(3));
  ASSERT_NE(Three, -1);
  EXPECT_EQ(dc->GetValue(Three, 0), Variant("Sun"));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), Three);
  EXPECT_EQ(dc->GetValue(dc->FindRecordIndexByKey(Variant(1)), 0), Variant("Li"));
  EXPECT_EQ(dc->GetValue(dc->FindRecordIndexByKey(Variant(2)), 0), Variant("Wang"));
}

// A saved position whose record was deleted meanwhile is given up quietly.
TEST_P(DBDataTest, RestoringADeletedPositionLeavesTheCursorWhereItIs) {
  Open({"Guest"}, "Id");
  ASSERT_TRUE(query->Locate("Id", Variant(3), TLocateOptions()));
  dc->DBProvider()->SavePosition();
  query->Delete();
  ASSERT_TRUE(query->Locate("Id", Variant(5), TLocateOptions()));
  EXPECT_NO_THROW(dc->DBProvider()->RestorePosition());
  EXPECT_EQ(query->FieldByName("Id")->AsInteger(), 5);
}

TEST_P(DBDataTest, RowDeletedInTheDataSetDisappearsAfterReload) {
  Open({"Guest"}, "Id");
  ASSERT_TRUE(query->Locate("Id", Variant(4), TLocateOptions()));
  query->Delete();
  ASSERT_EQ(dc->GetRecordCount(), 4);
  EXPECT_EQ(dc->FindRecordIndexByKey(Variant(4)), -1);
  EXPECT_NE(dc->FindRecordIndexByKey(Variant(5)), -1);
}

TEST_P(DBDataTest, KeyLocate) {
  Open({"Guest"}, "Id");
  EXPECT_EQ(dc->FindRecordIndexByKey(Variant(3)), 2);
  EXPECT_EQ(dc->FindRecordIndexByKey(Variant(9)), -1);
  ASSERT_TRUE(dc->LocateByKey(Variant(5)));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 4);
  EXPECT_EQ(query->FieldByName("Id")->AsInteger(), 5);
  EXPECT_FALSE(dc->LocateByKey(Variant(9)));
}

}  // namespace

namespace {

TEST_P(DBDataTest, DeleteRecordsRemovesExactlyTheListedOnes) {
  for (const char* key : {"", "Id"}) {
    SCOPED_TRACE(key);
    if (*key) {  // a fresh table for the second pass
      TearDown();
      SetUp();
    }
    Open({"Guest"}, key);
    dc->DBProvider()->DeleteRecords({0, 2, 4});
    std::vector<int> ids;
    for (query->First(); !query->Eof(); query->Next()) ids.push_back(query->FieldByName("Id")->AsInteger());
    EXPECT_EQ(ids, (std::vector<int>{2, 4}));
    ASSERT_EQ(dc->GetRecordCount(), 2);
    EXPECT_EQ(dc->GetValue(0, 0), Variant("O'Brien"));
    EXPECT_EQ(dc->GetValue(1, 0), Variant("Wang"));
  }
}

}  // namespace

namespace {

TEST_P(DBDataTest, ReloadKeepsTheDataSetsCurrentRecordFocused) {
  Open({"Guest"});
  ASSERT_TRUE(query->Locate("Id", Variant(4), TLocateOptions()));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 3);
  dc->DBProvider()->DataChanged(dcTotal, -1, -1);  // a full reload of the store
  EXPECT_EQ(dc->GetRecordCount(), 5);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 3);
  EXPECT_EQ(query->FieldByName("Id")->AsInteger(), 4);
}

}  // namespace

namespace {

// A footer total of a field that no column shows: the summary item binds the field by
// name; without a name it summarises its item again.
TEST_P(DBDataTest, SummaryItemBindsAFieldByName) {
  Open({"Guest", "Id"}, "Id");
  auto* total = dynamic_cast<TcxDBDataSummaryItem*>(dc->Summary()->FooterSummaryItems()->Add());
  ASSERT_NE(total, nullptr);
  total->SetKind(skSum);
  total->SetFieldName("Amount");
  EXPECT_EQ(dc->Summary()->GetFooterSummaryValue(0).AsDouble(), 150.5);
  // The data set changes: the total follows.
  query->Locate("Id", Variant(5), TLocateOptions());
  query->Delete();
  EXPECT_EQ(dc->Summary()->GetFooterSummaryValue(0).AsDouble(), 100.5);
  // Another controller's item is copied with its field name.
  auto* copy = static_cast<TcxDBDataSummaryItem*>(dc->Summary()->FooterSummaryItems()->Add());
  copy->Assign(total);
  EXPECT_EQ(copy->FieldName(), "Amount");
  EXPECT_EQ(copy->Kind(), skSum);
  EXPECT_EQ(dc->Summary()->GetFooterSummaryValue(1).AsDouble(), 100.5);
  // Without a field name the item's own column counts.
  copy->SetFieldName("");
  copy->SetItemLink(dc->Columns[1].get());
  EXPECT_EQ(dc->Summary()->GetFooterSummaryValue(1).AsDouble(), 10);
  // Freeing the item frees its field: the controller keeps only its own.
  int fields = dc->Fields()->Count();
  delete total;
  EXPECT_EQ(dc->Fields()->Count(), fields - 1);
  EXPECT_EQ(dc->Summary()->GetFooterSummaryValue(0).AsDouble(), 10);
}

// Assign copies the data binding: data source, keys, data mode and the detail event.
TEST_P(DBDataTest, AssignCopiesTheBinding) {
  Open({"Guest"}, "Id");
  dc->DataModeController()->SetSmartRefresh(true);
  dc->SetDetailKeyFieldNames("TourId");
  dc->SetMasterKeyFieldNames("Id");
  int asked = 0;
  dc->OnDetailHasChildren = [&](TcxDBDataController*, int, int, const String&, const Variant&, bool&) { ++asked; };
  auto copy = TcxCustomDataController::New<TTestDBController>();
  copy->Assign(dc.get());
  EXPECT_EQ(copy->GetDataSource(), &source);
  EXPECT_EQ(copy->KeyFieldNames(), "Id");
  EXPECT_EQ(copy->DetailKeyFieldNames(), "TourId");
  EXPECT_EQ(copy->MasterKeyFieldNames(), "Id");
  EXPECT_TRUE(copy->DataModeController()->SmartRefresh());
  ASSERT_TRUE(copy->OnDetailHasChildren);
  bool has = true;
  copy->OnDetailHasChildren(copy.get(), 0, 0, "", Variant(), has);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(copy->IsKeyNavigation());
}

// Copying the data mode settings: the detail settings and the events are in place before the
// settings whose change reloads the store or resynchronises the focus take effect, so that
// work already runs under the copied detail settings.
TEST_P(DBDataTest, AssignedDetailSettingsHoldWhileTheCopiedModeTakesEffect) {
  Open({"Guest"}, "Id");
  auto settings = TcxCustomDataController::New<TTestDBController>();
  TcxDBDataModeController* from = settings->DataModeController();
  from->SetSyncMode(false);
  from->SetDetailInSyncMode(false);
  from->SetDetailInSQLMode(true);
  from->OnDetailFirst = [](TcxDBDataModeController*, TDataSet*, const String&, const Variant&, bool&) {};
  TcxDBDataModeController* to = dc->DataModeController();
  struct TSeen {
    bool DetailInSyncMode, DetailInSQLMode, HasDetailFirst;
  };
  std::vector<TSeen> seen;
  dc->OnUpdateFocused = [&] {
    seen.push_back({to->DetailInSyncMode(), to->DetailInSQLMode(), bool(to->OnDetailFirst)});
  };
  to->Assign(from);
  dc->OnUpdateFocused = nullptr;
  ASSERT_FALSE(seen.empty());
  for (const TSeen& s : seen) {
    EXPECT_FALSE(s.DetailInSyncMode);
    EXPECT_TRUE(s.DetailInSQLMode);
    EXPECT_TRUE(s.HasDetailFirst);
  }
  EXPECT_FALSE(to->SyncMode());
}

// Fields named alike share one value store: two columns on one field, a key named like a
// column. Renaming the first column hands the store to the second.
TEST_P(DBDataTest, FieldsNamedAlikeShareOneValueStore) {
  Open({"Guest", "GUEST", "Id"}, "id");
  TcxDBDataField* first = dc->DBField(0);
  TcxDBDataField* second = dc->DBField(1);
  EXPECT_EQ(second->ReferenceField(), first);
  EXPECT_EQ(second->Field(), query->FieldByName("Guest"));
  std::vector<TcxCustomDataField*> keys;
  dc->GetKeyFields(keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0]->ReferenceField(), dc->DBField(2));
  EXPECT_EQ(keys[0]->GetStorageDef(), dc->DBField(2)->ValueDef());
  EXPECT_EQ(dc->FindRecordIndexByKey(Variant(4)), 3);
  EXPECT_EQ(dc->GetValue(3, 1), Variant("Wang"));

  dc->ChangeFieldName(0, "Amount");
  EXPECT_EQ(second->ReferenceField(), nullptr);
  EXPECT_EQ(second->Field(), query->FieldByName("Guest"));
  EXPECT_EQ(Column(1), std::vector<Variant>({Variant("Li"), Variant("O'Brien"), Null(), Variant("Wang"),
                                             Variant("Zhao")}));
  EXPECT_EQ(dc->GetValue(3, 0), Variant(40.0));
  // Named back, the first column now shares the second one's store.
  dc->ChangeFieldName(0, "guest");
  EXPECT_EQ(first->ReferenceField(), second);
  EXPECT_EQ(dc->GetValue(1, 0), Variant("O'Brien"));
}

// Removing the column that holds the store shared with another column on the same field: the
// other column takes over the values and the data-set field, so it still edits the field and
// still hears of the field being freed.
TEST_P(DBDataTest, RemovingTheColumnHoldingASharedStoreHandsItsFieldToTheOther) {
  Open({"Guest", "GUEST", "Amount"}, "Id", [](TADOQuery* q) {
    q->CreateField(TIntegerField::StaticClass(), "Id");
    q->CreateField(TStringField::StaticClass(), "Guest", 40);
    q->CreateField(TFloatField::StaticClass(), "Amount");
  });
  ASSERT_EQ(dc->DBField(1)->ReferenceField(), dc->DBField(0));
  dc->RemoveItem(dc->Columns[0].get());
  ASSERT_EQ(dc->GetItemCount(), 2);
  TcxDBDataField* heir = dc->DBField(0);
  EXPECT_EQ(heir->ReferenceField(), nullptr);
  EXPECT_EQ(dc->GetItemField(0), query->FieldByName("Guest"));
  EXPECT_EQ(Column(0), std::vector<Variant>({Variant("Li"), Variant("O'Brien"), Null(), Variant("Wang"),
                                             Variant("Zhao")}));

  ASSERT_TRUE(dc->ChangeFocusedRecordIndex(3));
  dc->Edit();
  EXPECT_TRUE(dc->SetEditValue(0, Variant("Wang Fang"), evsValue));
  dc->Post();
  EXPECT_EQ(query->FieldByName("Guest")->AsString(), "Wang Fang");
  EXPECT_EQ(dc->GetValue(3, 0), Variant("Wang Fang"));

  delete query->FieldByName("Guest");
  EXPECT_EQ(dc->GetItemField(0), nullptr);
  EXPECT_EQ(Column(1), std::vector<Variant>({Variant(10.5), Variant(20.0), Variant(30.0), Variant(40.0),
                                             Variant(50.0)}));
}

// A data-set field freed while the data set is open: the column bound to it loses it, and
// the records are read again instead of keeping the freed field's values.
TEST_P(DBDataTest, AFreedDataSetFieldIsReadNoMore) {
  Open({"Guest", "Amount"}, "", [](TADOQuery* q) {
    q->CreateField(TIntegerField::StaticClass(), "Id");
    q->CreateField(TStringField::StaticClass(), "Guest", 40);
    q->CreateField(TFloatField::StaticClass(), "Amount");
  });
  ASSERT_EQ(Column(1), std::vector<Variant>({Variant(10.5), Variant(20.0), Variant(30.0), Variant(40.0),
                                             Variant(50.0)}));
  int loads = 0;
  dc->OnDataChanged = [&](TObject*) { ++loads; };
  delete query->FieldByName("Amount");
  EXPECT_EQ(dc->GetItemField(1), nullptr);
  EXPECT_GE(loads, 1);
  EXPECT_EQ(Column(1), std::vector<Variant>(5, Null()));
  EXPECT_EQ(Column(0), std::vector<Variant>({Variant("Li"), Variant("O'Brien"), Null(), Variant("Wang"),
                                             Variant("Zhao")}));
  // The data set keeps working under the controller.
  query->Next();
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 1);
}

// What a form's destruction brought about: whether the view is still there, how many of the
// data set's fields went before it, what the view heard once they began to go, and how often
// its controller had bound its fields when the view went.
struct TDestructionLog {
  bool ViewAlive = true;
  int FieldsFreedBeforeTheView = 0;
  int ToldWhileTheFieldsGo = 0;
  int FieldPassesAtTheEnd = -1;
};

// A grid view in little: a component that owns its database controller and hears its notices.
class TOwningView : public TComponent {
public:
  TOwningView(TComponent* AOwner, TDestructionLog& ALog)
      : TComponent(AOwner), DC(TcxCustomDataController::New<TTestDBController>(this)), Log(ALog) {
    DC->OnUpdateControl = [this](TcxUpdateControlInfo*) {
      if (ComponentState().Contains(csDestroying) && Log.FieldsFreedBeforeTheView > 0) ++Log.ToldWhileTheFieldsGo;
    };
  }
  ~TOwningView() override {
    Log.FieldPassesAtTheEnd = DC->FieldPasses;
    Log.ViewAlive = false;
  }
  std::unique_ptr<TTestDBController> DC;
  TDestructionLog& Log;
};

// Hears of data-set fields being freed; told before the controllers that bound them earlier.
class TFieldWatch : public TComponent {
public:
  explicit TFieldWatch(TDestructionLog& ALog) : TComponent(nullptr), Log(ALog) {}
  TDestructionLog& Log;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && Log.ViewAlive) ++Log.FieldsFreedBeforeTheView;
  }
};

// A form going away with a grid's view, its data set and the data set's fields: when the
// fields go before the view, which is already being destroyed with the form, its controller
// binds no fields again and tells the view nothing more. A view being destroyed shows nothing
// more, and the form around it is going one part at a time.
TEST_P(DBDataTest, FieldsFreedWithTheFormAreNotReadAgainForAViewBeingDestroyed) {
  struct {
    const char* Name;
    bool ViewFirst;        // the view made before the data set: the data set goes first
    bool FieldsOfTheForm;  // the fields belong to the form and are made last: they go first
  } cases[] = {
      {"the data set and its fields go before the view", true, false},
      {"the form's fields go first, their data set still open", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDestructionLog log;
    TFieldWatch watch(log);
    auto form = std::make_unique<TComponent>(nullptr);
    TOwningView* view = c.ViewFirst ? new TOwningView(form.get(), log) : nullptr;
    auto* q = new TADOQuery(form.get());
    q->SetConnection(conn.get());
    q->SQL()->SetText("select * from orders order by \"Id\"");
    auto* src = new TDataSource(form.get());
    src->SetDataSet(q);
    if (!view) view = new TOwningView(form.get(), log);
    TTestDBController* dc = view->DC.get();
    for (const char* name : {"Guest", "Amount", "Guest;Amount"}) dc->AddColumn(name);
    dc->SetKeyFieldNames("Id");
    for (auto [name, cls] : {std::pair{"Id", TIntegerField::StaticClass()},
                             std::pair{"Guest", TStringField::StaticClass()},
                             std::pair{"Amount", TFloatField::StaticClass()}}) {
      if (!c.FieldsOfTheForm) {
        q->CreateField(cls, name);
        continue;
      }
      TField* f = CreateAs<TField>(cls, form.get());
      f->SetFieldName(name);
      f->SetDataSet(q);
    }
    dc->SetDataSource(src);
    q->Open();
    ASSERT_EQ(dc->GetRecordCount(), 5);
    ASSERT_EQ(dc->GetItemField(0), q->FieldByName("Guest"));
    for (int i = 0; i < q->FieldCount(); ++i) watch.FreeNotification(q->Fields()[i]);
    const int passes = dc->FieldPasses;

    form.reset();
    EXPECT_EQ(log.FieldsFreedBeforeTheView, 3);
    EXPECT_EQ(log.ToldWhileTheFieldsGo, 0);
    EXPECT_EQ(log.FieldPassesAtTheEnd, passes);
  }
}

// A column's value type follows its data-set field. Every column on that field hears of a
// change, and the text stored is settled again when a column changes what it edits on
// hearing of it (a grid column of a boolean field that edits texts keeps the texts).
TEST_P(DBDataTest, AChangedFieldTypeIsToldToEveryColumnOnTheField) {
  conn->Execute("create table flags (\"Id\" integer primary key, \"Paid\" boolean)");
  conn->Execute("insert into flags values (1, true)");
  Open({"Amount", "AMOUNT", "Guest"});
  ASSERT_EQ(dc->DBField(1)->ReferenceField(), dc->DBField(0));
  auto reopen = [&](const char* ASql) {
    dc->TypeChanges.clear();
    query->Close();
    static_cast<TADOQuery*>(query.get())->SQL()->SetText(ASql);
    query->Open();
  };
  reopen("select \"Id\", \"Guest\" as \"Amount\", \"Guest\" from orders order by \"Id\"");
  EXPECT_EQ(dc->DBField(0)->ValueTypeClass(), TcxStringValueType);
  EXPECT_EQ(dc->TypeChanges, std::vector<int>({0, 1}));
  EXPECT_EQ(dc->GetValue(3, 1), Variant("Wang"));

  dc->ValueSources[0] = evsValue;
  dc->OnTypeChanged = [&](int AItem) {
    if (AItem == 0 && dc->DBField(0)->ValueTypeClass() == TcxBooleanValueType) dc->ValueSources[0] = evsText;
  };
  reopen("select \"Id\", \"Paid\" as \"Amount\" from flags");
  EXPECT_EQ(dc->DBField(0)->ValueTypeClass(), TcxBooleanValueType);
  EXPECT_EQ(dc->TypeChanges, std::vector<int>({0, 1}));
  EXPECT_TRUE(dc->DBField(0)->TextStored());
  EXPECT_EQ(dc->GetValue(0, 1), Variant(true));
}

// A total named by a column binds after the plain fields, shows on every row and keeps its
// formatted text.
TEST_P(DBDataTest, AnAggregateFieldBindsByNameAfterThePlainFields) {
  auto aggregate = [](TADOQuery* q, const char* AName, const char* AExpression) {
    auto* f = static_cast<TAggregateField*>(q->CreateField(TAggregateField::StaticClass(), AName));
    f->SetExpression(AExpression);
    f->SetActive(true);
    return f;
  };
  TAggregateField* total = nullptr;
  TAggregateField* guests = nullptr;
  Open({"Guest", "total"}, "", [&](TADOQuery* q) {
    total = aggregate(q, "Total", "SUM(Amount)");
    total->SetDisplayFormat("0.00 元");
    guests = aggregate(q, "Guest", "COUNT(Guest)");
  });
  EXPECT_EQ(dc->GetItemField(1), total);
  EXPECT_EQ(dc->GetItemField(0), query->Fields().FindField("Guest"));
  EXPECT_NE(dc->GetItemField(0), guests);
  EXPECT_EQ(Column(1), std::vector<Variant>(5, Variant(150.5)));
  EXPECT_EQ(dc->GetDisplayText(3, 1), "150.50 元");
  EXPECT_EQ(dc->GetValue(1, 0), Variant("O'Brien"));
  // Reopened, the aggregate binds again and follows the rows.
  query->Close();
  query->SetFilter("Amount > 25");
  query->SetFiltered(true);
  query->Open();
  EXPECT_EQ(dc->GetItemField(1), total);
  ASSERT_EQ(dc->GetRecordCount(), 3);
  EXPECT_EQ(dc->GetValue(0, 1), Variant(120.0));
}

// Whether the store keeps the field's text beside its value: whenever the field's text can
// differ from the value.
TEST(DBFieldFunctions, TextIsStoredForAPictureAndForAggregatesAndTimeStampsThatFormatThem) {
  TStringField code;
  TMemoField notes;
  TSQLTimeStampField at;
  TAggregateField total;
  struct {
    const char* What;
    TField* Field;
    std::function<void()> Change;
    bool Default, Stored;
  } cases[] = {
      {"plain text", &code, [] {}, true, false},
      {"text with a picture", &code, [&] { code.SetEditMask("000-0000;1;_"); }, true, true},
      {"memo", &notes, [] {}, false, false},
      {"memo with a picture", &notes, [&] { notes.SetEditMask(">L"); }, false, true},
      {"time stamp", &at, [] {}, true, false},
      {"time stamp with a display format", &at, [&] { at.SetDisplayFormat("yyyy-mm-dd"); }, false, true},
      {"aggregate", &total, [] {}, true, false},
      {"aggregate in currency", &total, [&] { total.SetCurrency(true); }, false, true},
      {"aggregate with a display format", &total, [&] {
         total.SetCurrency(false);
         total.SetDisplayFormat("0.00");
       }, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    c.Change();
    EXPECT_EQ(IsFieldTextStored(c.Field, c.Default), c.Stored);
  }
}

// Dates kept as bare digits, shown through the field's mask: the controller lists the
// shown text and keeps the stored value.
TEST_P(DBDataTest, AMaskedFieldIsListedWithItsShownText) {
  conn->Execute("update orders set \"Order Date\"='20260105' where \"Id\"=1");
  Open({"Order Date"}, "", [](TADOQuery* q) {
    q->CreateField(TStringField::StaticClass(), "Order Date")->SetEditMask("0000-00-00;0;_");
  });
  EXPECT_EQ(dc->GetDisplayText(0, 0), "2026-01-05");
  EXPECT_EQ(dc->GetValue(0, 0), Variant("20260105"));
}

TEST_P(DBDataTest, TextIsStoredBesideTheValueWhenTheFieldFormatsIt) {
  Open({"Guest", "Amount"});
  auto* amount = dynamic_cast<TFloatField*>(query->FieldByName("Amount"));
  ASSERT_NE(amount, nullptr);
  TField* guest = query->FieldByName("Guest");
  EXPECT_FALSE(IsFieldTextStored(guest, true));
  EXPECT_FALSE(IsFieldTextStored(amount, true));
  amount->SetCurrency(true);
  EXPECT_TRUE(IsFieldTextStored(amount, false));
  amount->SetCurrency(false);
  amount->SetDisplayFormat("0.00");
  EXPECT_TRUE(IsFieldTextStored(amount, false));
  guest->OnGetText = [](TField*, String& AText, bool) { AText = "*"; };
  EXPECT_TRUE(IsFieldTextStored(guest, false));
  EXPECT_EQ(GetValueTypeClassByField(amount), TcxFloatValueType);
  EXPECT_EQ(GetValueTypeClassByField(guest), TcxStringValueType);
  // Several fields read and write as one variant array.
  std::vector<TField*> both{query->FieldByName("Id"), guest};
  Variant values = GetFieldsValues(query.get(), both);
  ASSERT_TRUE(VarIsArray(values));
  EXPECT_EQ(values[1], Variant("Li"));
  query->Edit();
  SetFieldsValues(query.get(), {guest}, Variant("Lin"));
  EXPECT_EQ(guest->AsString(), "Lin");
  query->Cancel();
  EXPECT_TRUE(GetFieldsValues(query.get(), {}).IsNull());
}

// Loading reads plain cells straight into the store; every kind of column must come out
// as the field itself hands the value over (type and value), Nulls and converted texts
// included, on the first load and when a posted row is read again over its old values.
TEST_P(DBDataTest, LoadedValuesAreTheFieldsValuesForEveryKindOfColumn) {
  conn->Execute("create table kinds (\"Id\" integer primary key, \"Num\" integer, \"Big\" bigint, "
                "\"Real\" double precision, \"Name\" varchar(20), \"Note\" text, \"At\" timestamp)");
  conn->Execute("insert into kinds values (1, 7, 9000000000, 2.5, 'Li', 'a remark longer than sixteen bytes 长的说明', "
                "'2026-01-05 10:30:00')");
  conn->Execute("insert into kinds values (2, NULL, NULL, NULL, NULL, NULL, NULL)");
  conn->Execute("insert into kinds values (3, -2147483648, -1, 0, '', '', '2026-12-31 00:00:00')");
  auto q = std::make_unique<TADOQuery>();
  q->SetConnection(conn.get());
  q->SQL()->SetText("select * from kinds order by \"Id\"");
  query = std::move(q);
  source.SetDataSet(query.get());
  dc = TcxCustomDataController::New<TTestDBController>();
  const char* names[] = {"Id", "Num", "Big", "Real", "Name", "Note", "At"};
  for (const char* name : names) dc->AddColumn(name);
  dc->SetDataSource(&source);
  query->Open();
  auto expectRowsMatch = [&](const char* when) {
    ASSERT_EQ(dc->GetRecordCount(), 3) << when;
    query->First();
    for (int r = 0; r < 3; ++r, query->Next())
      for (int i = 0; i < int(std::size(names)); ++i) {
        Variant stored = dc->GetValue(r, i);
        Variant field = query->FieldByName(names[i])->AsVariant();
        EXPECT_EQ(stored.VType(), field.VType()) << when << ": row " << r << " " << names[i];
        EXPECT_TRUE(cxVarCompareEquals(stored, field)) << when << ": row " << r << " " << names[i];
      }
  };
  expectRowsMatch("loaded");
  // Row 1 gets values where it had Nulls, row 0 Nulls and other texts where it had values.
  query->First();
  query->Edit();
  query->FieldByName("Num")->Clear();
  query->FieldByName("Name")->SetAsString("Zhou");
  query->FieldByName("Note")->Clear();
  query->Post();
  query->Next();
  query->Edit();
  query->FieldByName("Num")->SetAsInteger(12);
  query->FieldByName("Name")->SetAsString("a name over sixteen");
  query->FieldByName("Note")->SetAsString("新的说明");
  query->Post();
  expectRowsMatch("posted");
  EXPECT_EQ(dc->GetValue(1, 4), Variant("a name over sixteen"));
  EXPECT_TRUE(dc->GetValue(0, 1).IsNull());
}

}  // namespace

namespace {

// Grid mode over 10,000 rows with a buffer of 100: the store holds the buffer window only,
// values are read from the data link's buffer without moving the data set.
class DBGridModeTest : public DBDataTest {
protected:
  // A grid-mode controller with the default buffer of 100 over orders 1..10,000, counting
  // the data set's moves.
  void SetUp() override {
    DBDataTest::SetUp();
    if (IsSkipped()) return;
    conn->BeginTrans();
    for (int i = 6; i <= 10000; ++i)
      conn->Execute("insert into orders values (" + std::to_string(i) + ", 'G" + std::to_string(i) + "', NULL, " +
                   std::to_string(i) + ")");
    conn->CommitTrans();
    auto q = std::make_unique<TADOQuery>();
    q->SetConnection(conn.get());
    q->SQL()->SetText("select * from orders order by \"Id\"");
    query = std::move(q);
    source.SetDataSet(query.get());
    dc = TcxCustomDataController::New<TTestDBController>();
    dc->AddColumn("Id");
    dc->DataModeController()->SetGridMode(true);
    dc->SetDataSource(&source);
    query->Open();
    query->AfterScroll = [this](TDataSet*) { ++moves; };
  }
  // The Ids of the selected records, read by their bookmarks after the checks.
  std::vector<int> SelectedIds() {
    std::vector<int> ids;
    for (int i = 0; i < dc->GetSelectedCount(); ++i) {
      query->SetBookmark(dc->GetSelectedBookmark(i));
      ids.push_back(query->FieldByName("Id")->AsInteger());
    }
    return ids;
  }
  static std::vector<int> Ids(int AFrom, int ATo) {
    std::vector<int> ids;
    for (int id = AFrom; id <= ATo; ++id) ids.push_back(id);
    return ids;
  }
  int Id() { return query->FieldByName("Id")->AsInteger(); }
  int moves = 0;
};

// Every case runs on the embedded database and on the server.
INSTANTIATE_TEST_SUITE_P(Engines, DBGridModeTest, ::testing::Values(dbtest::TEngine::SQLite, dbtest::TEngine::PostgreSQL),
                         [](const auto& info) { return String(dbtest::EngineName(info.param)); });

// Grid mode is asked for, but a grouped controller must hold all its records: grouping takes
// the controller out of grid mode with every record and value loaded, and ungrouping brings
// back the window.
TEST_P(DBDataTest, GroupingKeepsTheControllerOutOfGridMode) {
  Open({"Guest", "Id"});
  dc->DataModeController()->SetGridModeBufferCount(-5);
  EXPECT_EQ(dc->DataModeController()->GridModeBufferCount(), 0);
  dc->DataModeController()->SetGridModeBufferCount(2);
  dc->DataModeController()->SetGridMode(true);
  ASSERT_TRUE(dc->IsGridMode());
  EXPECT_EQ(dc->GetRecordCount(), 2);
  auto ids = [&] {
    std::vector<int> out;
    for (int r = 0; r < dc->GetRecordCount(); ++r) {
      Variant v = dc->GetValue(r, 1);
      out.push_back(v.IsNull() ? 0 : v.AsInteger());
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  dc->Groups()->ChangeGroupIndex(0, 0);
  EXPECT_FALSE(dc->IsGridMode());
  EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 5}));
  dc->Groups()->ChangeGroupIndex(0, -1);
  EXPECT_TRUE(dc->IsGridMode());
  EXPECT_EQ(dc->GetRecordCount(), 2);
  EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
}

// A database controller without a data source, and one whose source has no data set:
// every state question has the plain answer and no operation reaches for a data set.
TEST(TcxDBDataController, WithoutADataSetNothingHappens) {
  TDataSource empty;
  for (TDataSource* src : {static_cast<TDataSource*>(nullptr), &empty}) {
    auto c = TcxCustomDataController::New<TTestDBController>();
    c->AddColumn("Guest");
    c->SetKeyFieldNames("Id");
    c->SetDataSource(src);
    c->DataModeController()->SetGridMode(true);
    TcxDBDataProvider* p = c->DBProvider();
    EXPECT_FALSE(p->IsDataSetOpen());
    EXPECT_FALSE(p->IsActive());
    EXPECT_FALSE(p->IsSyncMode());
    EXPECT_FALSE(p->IsEditing());
    EXPECT_FALSE(p->IsInserting());
    EXPECT_FALSE(p->CanModify());
    EXPECT_FALSE(p->CanDelete());
    EXPECT_EQ(c->GetEditOperations(), dceopItemsEditing);
    c->GotoFirst();
    c->GotoNext();
    c->GotoLast();
    c->Append();
    c->Insert();
    c->Edit();
    c->Post();
    c->Cancel();
    c->DeleteFocused();
    c->RefreshExternalData();
    EXPECT_EQ(c->GetRecordCount(), 0);
    EXPECT_EQ(c->GetDataSetRecordCount(), 0);
    EXPECT_EQ(c->GetDataSetRecNo(), -1);
    EXPECT_EQ(c->FindRecordIndexByKey(Variant(1)), -1);
    EXPECT_FALSE(c->LocateByKey(Variant(1)));
  }
}

// Without a data set (no data source, or a source without one) every state question of the
// database provider has the plain provider's answer, also with grid mode asked for; only an
// external record source it never takes.
TEST(TcxDBDataController, WithoutADataSetTheStateQuestionsHaveThePlainAnswers) {
  const std::pair<const char*, std::function<bool(TcxCustomDataProvider*)>> questions[] = {
      {"IsGridMode", [](TcxCustomDataProvider* p) { return p->IsGridMode(); }},
      {"IsDataSetOpen", [](TcxCustomDataProvider* p) { return p->IsDataSetOpen(); }},
      {"IsOtherProviderInserting", [](TcxCustomDataProvider* p) { return p->IsOtherProviderInserting(); }},
      {"IsSyncMode", [](TcxCustomDataProvider* p) { return p->IsSyncMode(); }},
      {"IsActive", [](TcxCustomDataProvider* p) { return p->IsActive(); }},
      {"HasFieldStructure", [](TcxCustomDataProvider* p) { return p->HasFieldStructure(); }},
      {"IsBOF", [](TcxCustomDataProvider* p) { return p->IsBOF(); }},
      {"IsEOF", [](TcxCustomDataProvider* p) { return p->IsEOF(); }},
      {"IsChanging", [](TcxCustomDataProvider* p) { return p->IsChanging(); }},
      {"IsEditing", [](TcxCustomDataProvider* p) { return p->IsEditing(); }},
      {"IsGridModeInserting", [](TcxCustomDataProvider* p) { return p->IsGridModeInserting(); }},
      {"IsInserting", [](TcxCustomDataProvider* p) { return p->IsInserting(); }},
      {"IsModified", [](TcxCustomDataProvider* p) { return p->IsModified(); }},
  };
  auto plain = TcxCustomDataController::New<TcxDataController>();
  TDataSource empty;
  for (TDataSource* src : {static_cast<TDataSource*>(nullptr), &empty}) {
    SCOPED_TRACE(src ? "a source without a data set" : "no source");
    auto c = TcxCustomDataController::New<TTestDBController>();
    c->AddColumn("Guest");
    c->SetKeyFieldNames("Id");
    c->SetDataSource(src);
    c->DataModeController()->SetGridMode(true);
    c->DataModeController()->SetSmartRefresh(true);
    TcxDBDataProvider* p = c->DBProvider();
    for (const auto& [name, ask] : questions) EXPECT_EQ(ask(p), ask(plain->Provider())) << name;
    EXPECT_FALSE(c->IsGridMode());
    EXPECT_FALSE(p->IsCustomDataSourceSupported());
    EXPECT_FALSE(p->IsBookmarkValid("1"));
    EXPECT_EQ(p->CompareBookmarks("1", "2"), -1);
    EXPECT_FALSE(p->IsDataSetBusy());
    EXPECT_FALSE(p->IsOtherProviderLocked());
    EXPECT_THROW(c->GetSelectedBookmark(0), EcxInvalidDataControllerOperation);
  }
}

// Grid mode needs a data set: a controller that asks for it holds the window of records
// while it has one. One that lost its data set in grid mode and had grid mode turned off
// meanwhile holds every record with its values when a data set comes back.
TEST_P(DBDataTest, GridModeBeginsAndEndsWithTheDataSet) {
  auto q = std::make_unique<TADOQuery>();
  q->SetConnection(conn.get());
  q->SQL()->SetText("select * from orders order by \"Id\"");
  q->Open();
  auto c = TcxCustomDataController::New<TTestDBController>();
  c->AddColumn("Id");
  auto ids = [&] {
    std::vector<Variant> out;
    for (int r = 0; r < c->GetRecordCount(); ++r) out.push_back(c->GetValue(r, 0));
    return out;
  };
  c->DataModeController()->SetGridModeBufferCount(2);
  TDataSource src;
  src.SetDataSet(q.get());
  c->SetDataSource(&src);
  c->DataModeController()->SetGridMode(true);
  ASSERT_TRUE(c->IsGridMode());
  EXPECT_EQ(ids(), (std::vector<Variant>{Variant(1), Variant(2)}));
  src.SetDataSet(nullptr);
  EXPECT_FALSE(c->IsGridMode());
  EXPECT_EQ(c->GetRecordCount(), 0);
  c->DataModeController()->SetGridMode(false);
  src.SetDataSet(q.get());
  EXPECT_FALSE(c->IsGridMode());
  EXPECT_EQ(ids(), (std::vector<Variant>{Variant(1), Variant(2), Variant(3), Variant(4), Variant(5)}));
  c->SetDataSource(nullptr);
  c->DataModeController()->SetGridMode(true);
  EXPECT_FALSE(c->IsGridMode());
  c->SetDataSource(&src);
  ASSERT_TRUE(c->IsGridMode());
  EXPECT_EQ(ids(), (std::vector<Variant>{Variant(1), Variant(2)}));
  c->SetDataSource(nullptr);
  EXPECT_FALSE(c->IsGridMode());
  EXPECT_EQ(c->GetRecordCount(), 0);
}

// The value type of a column bound to a data-set field follows the field; a column without
// a field takes the type it is given.
TEST_P(DBDataTest, OnlyAnUnboundColumnTakesAValueTypeItIsGiven) {
  Open({"Guest", "NoSuchField"});
  ASSERT_EQ(dc->GetItemValueTypeClass(0), TcxStringValueType);
  dc->ChangeValueTypeClass(0, TcxIntegerValueType);
  EXPECT_EQ(dc->GetItemValueTypeClass(0), TcxStringValueType);
  EXPECT_EQ(dc->GetValue(0, 0), Variant("Li"));
  dc->ChangeValueTypeClass(1, TcxIntegerValueType);
  EXPECT_EQ(dc->GetItemValueTypeClass(1), TcxIntegerValueType);
  EXPECT_THROW(dc->ChangeValueTypeClass(2, TcxIntegerValueType), EcxInvalidDataControllerOperation);
}

// A reload keeps the selection by key: the selected records stay selected when a record
// before them goes and every store index moves.
TEST_P(DBDataTest, ReloadKeepsTheSelectionByKey) {
  Open({"Id", "Guest"}, "Id");
  dc->SetMultiSelect(true);
  auto selectedIds = [&] {
    std::vector<int> ids;
    for (int i = 0; i < dc->GetSelectedCount(); ++i)
      ids.push_back(dc->GetValue(dc->GetRowInfo(dc->GetSelectedRowIndex(i)).RecordIndex, 0).AsInteger());
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  for (int id : {2, 4}) {
    int r = dc->FindRecordIndexByKey(Variant(id));
    ASSERT_NE(r, -1);
    dc->ChangeRowSelection(dc->GetRowIndexByRecordIndex(r, false), true);
  }
  ASSERT_EQ(selectedIds(), (std::vector<int>{2, 4}));
  conn->Execute("delete from orders where \"Id\" = 1");
  query->Refresh();
  ASSERT_EQ(dc->GetRecordCount(), 4);
  EXPECT_EQ(selectedIds(), (std::vector<int>{2, 4}));
}

// Select all in grid mode walks the data set; an empty one gives an empty selection.
TEST_P(DBDataTest, SelectAllOnAnEmptyGridModeDataSetSelectsNothing) {
  conn->Execute("delete from orders");
  Open({"Id"});
  dc->DataModeController()->SetGridMode(true);
  ASSERT_TRUE(dc->IsGridMode());
  dc->SetMultiSelect(true);
  dc->SelectAll();
  EXPECT_EQ(dc->GetSelectedCount(), 0);
  EXPECT_TRUE(query->Bof() && query->Eof());
}

// In grid mode the controller holds a window of the records only: no footer value is
// computed from it, so every footer value is Null (a count of the window, or 0, would show a
// wrong figure for the table).
TEST_P(DBGridModeTest, FooterValuesAreNullInGridMode) {
  ASSERT_TRUE(dc->IsGridMode());
  const TcxSummaryKind kinds[] = {skSum, skMin, skMax, skCount, skAverage};
  for (TcxSummaryKind kind : kinds) {
    TcxDataSummaryItem* item = dc->Summary()->FooterSummaryItems()->Add();
    item->SetItemLink(dc->Columns[0].get());
    item->SetKind(kind);
  }
  for (int i = 0; i < int(std::size(kinds)); ++i) {
    EXPECT_TRUE(dc->Summary()->GetFooterSummaryValue(i).IsNull()) << "kind " << int(kinds[i]);
    EXPECT_EQ(dc->Summary()->GetFooterSummaryText(i), "") << "kind " << int(kinds[i]);
  }
  // Out of grid mode the whole table counts again.
  dc->DataModeController()->SetGridMode(false);
  ASSERT_FALSE(dc->IsGridMode());
  EXPECT_EQ(dc->Summary()->GetFooterSummaryValue(3), Variant(10000));
}

// A reload walks the data set and puts it back: the record returns to the row of the window
// it stood on, and a cursor that stood before the first or after the last record does again.
TEST_P(DBGridModeTest, RestoringAPositionPutsTheRecordBackOnItsRowAndEnds) {
  dc->DataModeController()->SetGridModeBufferCount(10);
  TcxDBDataProvider* p = dc->DBProvider();
  TDataLink* link = p->DataLink();
  ASSERT_EQ(link->BufferCount(), 10);
  // Id 46 on row 5 of the window 41..50.
  query->MoveBy(49);
  for (int i = 0; i < 4; ++i) query->Prior();
  ASSERT_EQ(Id(), 46);
  ASSERT_EQ(link->ActiveRecord(), 5);
  p->SavePosition();
  struct TMove {
    const char* Name;
    std::function<void()> Move;
  };
  const TMove moves[] = {{"first", [this] { query->First(); }},
                         {"far on", [this] { query->MoveBy(300); }},
                         {"just before", [this] { query->Prior(); }}};
  for (const TMove& move : moves) {
    SCOPED_TRACE(move.Name);
    move.Move();
    p->RestorePosition();
    EXPECT_EQ(Id(), 46);
    EXPECT_EQ(link->ActiveRecord(), 5);
    EXPECT_EQ(dc->GetValue(0, 0), Variant(41));
  }

  query->First();
  ASSERT_TRUE(query->Bof());
  p->SavePosition();
  query->MoveBy(3);
  p->RestorePosition();
  EXPECT_EQ(Id(), 1);
  EXPECT_TRUE(query->Bof());

  query->Last();
  ASSERT_TRUE(query->Eof());
  p->SavePosition();
  query->MoveBy(-3);
  p->RestorePosition();
  EXPECT_EQ(Id(), 10000);
  EXPECT_TRUE(query->Eof());
}

TEST_P(DBGridModeTest, GridModeHoldsABufferWindowAndScrollsTheDataSet) {
  ASSERT_TRUE(dc->IsGridMode());
  ASSERT_EQ(dc->GetRecordCount(), 100);
  EXPECT_EQ(dc->GetValue(0, 0), Variant(1));
  EXPECT_EQ(dc->GetValue(99, 0), Variant(100));
  EXPECT_TRUE(dc->DBProvider()->GetGridModeValue(100, dc->DBField(0)).IsNull());

  int& scrolls = moves;
  // Reading every buffered row does not move the data set.
  for (int r = 0; r < 100; ++r) ASSERT_EQ(dc->GetValue(r, 0), Variant(r + 1));
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(query->RecNo(), 1);

  // Focusing a buffered row moves the data set there with one step.
  ASSERT_TRUE(dc->ChangeFocusedRecordIndex(40));
  EXPECT_EQ(query->FieldByName("Id")->AsInteger(), 41);
  EXPECT_EQ(scrolls, 1);

  // The data set moving beyond the window moves the window; the focus follows.
  query->MoveBy(5000);
  EXPECT_EQ(dc->GetRecordCount(), 100);
  int focused = dc->GetFocusedRecordIndex();
  ASSERT_GE(focused, 0);
  EXPECT_EQ(dc->GetValue(focused, 0), Variant(5041));
  EXPECT_EQ(dc->GetValue(0, 0), Variant(5041 - focused));

  // Scrolling past the last buffered row moves the window by that distance.
  dc->Scroll(1);
  focused = dc->GetFocusedRecordIndex();
  EXPECT_EQ(dc->GetValue(99, 0), Variant(5041 - focused + 100));
  EXPECT_EQ(dc->GetValue(focused, 0), Variant(query->FieldByName("Id")->AsInteger()));
}

// A dropped-down lookup list holds a locate on its controller the whole time it is shown.
// Only a locate the focus move makes itself keeps the focus where the move puts it: a data
// set moved while the list is open (its window scrolled, a search in it) takes the focus along.
TEST_P(DBGridModeTest, AHeldLocateStillLetsTheFocusFollowTheDataSet) {
  ASSERT_TRUE(dc->ChangeFocusedRecordIndex(10));
  dc->BeginLocate();
  struct TMove {
    const char* Name;
    std::function<void()> Move;
  };
  const TMove moves[] = {{"inside the window", [this] { query->MoveBy(3); }},
                         {"beyond the window", [this] { query->MoveBy(500); }},
                         {"scrolled by the list", [this] { dc->Scroll(1); }}};
  for (const TMove& move : moves) {
    SCOPED_TRACE(move.Name);
    move.Move();
    int focused = dc->GetFocusedRecordIndex();
    ASSERT_GE(focused, 0);
    EXPECT_EQ(dc->GetValue(focused, 0), Variant(Id()));
  }
  // Focusing a row while the locate is held moves the data set to it, as ever.
  ASSERT_TRUE(dc->ChangeFocusedRowIndex(2));
  EXPECT_EQ(dc->GetValue(dc->GetFocusedRecordIndex(), 0), Variant(Id()));
  dc->EndLocate();
}

// The selection is a list of bookmarks: it survives the window moving away and back, and
// asking which rows are selected reads the buffer without moving the data set.
TEST_P(DBGridModeTest, SelectionIsKeptByBookmarkWithoutMovingTheDataSet) {
  dc->SetMultiSelect(true);
  moves = 0;
  for (int row : {10, 3, 50}) dc->ChangeRowSelection(row, true);
  ASSERT_EQ(dc->GetSelectedCount(), 3);
  // Kept in data-set order whatever the order of selecting.
  EXPECT_EQ((std::vector<int>{dc->GetSelectedRowIndex(0), dc->GetSelectedRowIndex(1), dc->GetSelectedRowIndex(2)}),
            (std::vector<int>{3, 10, 50}));
  EXPECT_TRUE(dc->IsRowSelected(10));
  EXPECT_FALSE(dc->IsRowSelected(11));
  EXPECT_EQ(moves, 0);

  query->MoveBy(5000);
  ASSERT_GT(Id(), 5000);
  moves = 0;
  EXPECT_EQ(dc->GetSelectedCount(), 3);
  for (int row = 0; row < dc->GetRowCount(); ++row) ASSERT_FALSE(dc->IsRowSelected(row)) << row;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dc->GetSelectedRowIndex(i), -1);
  EXPECT_EQ(moves, 0);

  query->First();
  moves = 0;
  std::vector<int> rows;
  for (int row = 0; row < dc->GetRowCount(); ++row)
    if (dc->IsRowSelected(row)) rows.push_back(row);
  EXPECT_EQ(rows, (std::vector<int>{3, 10, 50}));
  EXPECT_EQ(moves, 0);

  dc->ChangeRowSelection(10, false);
  EXPECT_EQ(dc->GetSelectedCount(), 2);
  EXPECT_EQ(dc->GetSelectedRowIndex(1), 50);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{4, 51}));

  // A selected record deleted from the data set leaves the selection on the next refresh.
  query->First();
  query->MoveBy(3);
  ASSERT_EQ(Id(), 4);
  query->Delete();
  EXPECT_EQ(dc->GetSelectedCount(), 1);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{51}));
}

// Shift-selection from an anchor: the first range walks the data set once, each further
// step of one record adjusts the list without a walk; the data set's position is kept.
TEST_P(DBGridModeTest, ShiftRangeFromAnchor) {
  dc->SetMultiSelect(true);
  dc->SetSelectionAnchor(10);  // Id 11
  dc->SelectFromAnchor(60, false);
  EXPECT_EQ(dc->GetSelectedCount(), 51);
  EXPECT_EQ(dc->GetSelectedRowIndex(0), 10);
  EXPECT_EQ(dc->GetSelectedRowIndex(50), 60);
  EXPECT_EQ(query->RecNo(), 1);

  // A walk of the range would take more than 50 moves; one step takes a handful.
  struct Step {
    int Row;
    int Count;
  };
  for (Step step : {Step{61, 52}, Step{62, 53}, Step{63, 54}, Step{62, 53}}) {
    moves = 0;
    dc->SelectFromAnchor(step.Row, false);
    EXPECT_EQ(dc->GetSelectedCount(), step.Count) << step.Row;
    EXPECT_LT(moves, 10) << step.Row;
    EXPECT_EQ(query->RecNo(), 1);
  }
  EXPECT_EQ(SelectedIds(), Ids(11, 63));

  // Above the anchor the range grows and shrinks at its start.
  query->First();
  dc->SelectFromAnchor(5, false);
  EXPECT_EQ(SelectedIds(), Ids(6, 11));
  query->First();
  for (Step step : {Step{4, 7}, Step{5, 6}}) {
    moves = 0;
    dc->SelectFromAnchor(step.Row, false);
    EXPECT_EQ(dc->GetSelectedCount(), step.Count) << step.Row;
    EXPECT_LT(moves, 10) << step.Row;
  }
  EXPECT_EQ(SelectedIds(), Ids(6, 11));

  // To a row far beyond the window the anchor left: the whole range, by bookmark.
  query->First();
  query->MoveBy(1000);
  int focusedId = Id();
  int recNo = query->RecNo();
  dc->SelectFromAnchor(dc->GetFocusedRowIndex(), false);
  EXPECT_EQ(query->RecNo(), recNo);
  EXPECT_EQ(SelectedIds(), Ids(11, focusedId));

  EXPECT_THROW(dc->SetSelectionAnchor(dc->GetRowCount()), EcxInvalidDataControllerOperation);
  EXPECT_THROW(dc->SelectFromAnchor(-1, false), EcxInvalidDataControllerOperation);
}

TEST_P(DBGridModeTest, SelectAllWalksOnceAndKeepsThePosition) {
  dc->SetMultiSelect(true);
  query->MoveBy(700);
  int recNo = query->RecNo();
  dc->SelectAll();
  EXPECT_EQ(dc->GetSelectedCount(), 10000);
  EXPECT_EQ(query->RecNo(), recNo);
  int selectedRows = 0;
  for (int row = 0; row < dc->GetRowCount(); ++row) selectedRows += dc->IsRowSelected(row);
  EXPECT_EQ(selectedRows, dc->GetRowCount());
  dc->ClearSelection();
  EXPECT_EQ(dc->GetSelectedCount(), 0);
  EXPECT_FALSE(dc->IsRowSelected(0));
}

// The remembered focused record is a bookmark: it stays valid while the window moves and
// brings the data set back to that record.
TEST_P(DBGridModeTest, SavedFocusedRecordIsABookmark) {
  query->MoveBy(40);
  dc->SaveBookmark();
  ASSERT_TRUE(dc->HasSavedFocusedRecord());
  EXPECT_TRUE(dc->IsSavedFocusedRow(40));
  query->MoveBy(6000);
  EXPECT_TRUE(dc->HasSavedFocusedRecord());
  EXPECT_FALSE(dc->IsSavedFocusedRow(dc->GetFocusedRowIndex()));
  dc->GotoBookmark();
  EXPECT_EQ(Id(), 41);
  EXPECT_TRUE(dc->IsSavedFocusedRow(dc->GetFocusedRowIndex()));
  query->Delete();
  EXPECT_FALSE(dc->HasSavedFocusedRecord());
}

TEST_P(DBGridModeTest, BookmarkSelectionAnswersOnlyInGridMode) {
  dc->SetMultiSelect(true);
  dc->SetSelectionAnchor(2);
  dc->SelectFromAnchor(4, false);
  ASSERT_EQ(dc->GetSelectedCount(), 3);
  ASSERT_TRUE(dc->HasSelectionAnchor());
  EXPECT_EQ(dc->GetSelectionAnchorRowIndex(), -1);
  EXPECT_FALSE(dc->GetSelectionAnchorBookmark().empty());
  // Leaving grid mode drops the bookmark selection instead of reading it as rows.
  dc->DataModeController()->SetGridMode(false);
  EXPECT_EQ(dc->GetSelectedCount(), 0);
  EXPECT_FALSE(dc->IsRowSelected(0));
  EXPECT_THROW(dc->GetSelectionAnchorBookmark(), EcxInvalidDataControllerOperation);
  EXPECT_THROW(dc->GetSelectedBookmark(0), EcxInvalidDataControllerOperation);
}

// Incremental search in grid mode walks the data set, not the buffer: it wraps at the end
// and stops where it started; searching on from the last record does not wrap.
TEST_P(DBGridModeTest, IncrementalSearchWalksTheDataSet) {
  TcxDataControllerSearch* search = dc->Search();
  ASSERT_TRUE(search->Locate(0, "999"));
  EXPECT_EQ(Id(), 999);
  EXPECT_EQ(dc->GetValue(dc->GetFocusedRecordIndex(), 0), Variant(999));
  ASSERT_TRUE(search->LocateNext(true));
  EXPECT_EQ(Id(), 9990);
  ASSERT_TRUE(search->LocateNext(false));
  EXPECT_EQ(Id(), 999);

  // From near the end the search wraps to the first records.
  query->MoveBy(9000);
  ASSERT_EQ(Id(), 9999);
  search->Cancel();
  ASSERT_TRUE(search->Locate(0, "12"));
  EXPECT_EQ(Id(), 12);

  // Nothing matches: the search comes round to its start and leaves the position alone.
  query->MoveBy(500);
  search->Cancel();
  EXPECT_FALSE(search->Locate(0, "x"));
  EXPECT_EQ(Id(), 512);

  // Searching on from the last record stops at the end.
  search->Cancel();
  ASSERT_TRUE(search->Locate(0, "10000"));
  ASSERT_EQ(Id(), 10000);
  EXPECT_FALSE(search->LocateNext(true));
  EXPECT_EQ(Id(), 10000);
}

// Each selected record is visited at the focused row, the data set moved to its bookmark,
// also for records outside the buffer window; all rows means every record of the data set.
// Deleting the selection in grid mode deletes every selected record, also those outside the
// buffer window (the selection holds them by bookmark), and nothing else.
TEST_P(DBGridModeTest, DeletingTheSelectionReachesRecordsOutsideTheWindow) {
  dc->SetMultiSelect(true);
  for (int row : {2, 70}) dc->ChangeRowSelection(row, true);
  query->MoveBy(8000);
  dc->ChangeRowSelection(dc->GetFocusedRowIndex(), true);
  const int far = Id();
  query->First();
  ASSERT_EQ(dc->GetSelectedCount(), 3);
  dc->DeleteSelection();
  EXPECT_EQ(dc->GetSelectedCount(), 0);
  std::vector<int> gone;
  for (int id : {3, 71, far, 1, 4, 70, 72})
    if (!query->Locate("Id", Variant(id), TLocateOptions())) gone.push_back(id);
  EXPECT_EQ(gone, (std::vector<int>{3, 71, far}));
  EXPECT_EQ(query->RecordCount(), 9997);
}

// A refresh after another program deleted one of three selected records: only that record
// leaves the selection, the other two stay selected on their rows; the remembered focused
// record stays remembered.
TEST_P(DBGridModeTest, ARefreshDropsOnlyASelectedRecordDeletedElsewhere) {
  dc->SetMultiSelect(true);
  for (int row : {3, 10, 50}) dc->ChangeRowSelection(row, true);
  query->MoveBy(20);
  dc->SaveBookmark();
  query->First();
  ASSERT_EQ(SelectedIds(), (std::vector<int>{4, 11, 51}));
  TADOConnection other;
  other.SetLoginPrompt(false);
  other.SetConnectionString(conn->ConnectionString());
  other.Open();
  other.Execute("delete from orders where \"Id\" = 11");
  query->First();
  static_cast<TADOQuery*>(query.get())->Requery();
  EXPECT_EQ(dc->GetSelectedCount(), 2);
  std::vector<int> rows;
  for (int row = 0; row < dc->GetRowCount(); ++row)
    if (dc->IsRowSelected(row)) rows.push_back(row);
  EXPECT_EQ(rows, (std::vector<int>{3, 49}));
  EXPECT_EQ(dc->GetSelectedRowIndex(1), 49);
  EXPECT_TRUE(dc->HasSavedFocusedRecord());
  EXPECT_EQ(SelectedIds(), (std::vector<int>{4, 51}));
  dc->GotoBookmark();
  EXPECT_EQ(Id(), 21);
}

// Records whose order another program's change turned round stay selected: the selection
// keeps its bookmarks in the data set's order as it is after the refresh.
TEST_P(DBGridModeTest, SelectedRecordsThatChangedPlacesStaySelected) {
  conn->Execute("update orders set \"Amount\" = \"Id\"");
  query->Refresh();
  query->SetSort("Amount");
  dc->SetMultiSelect(true);
  for (int row : {3, 50}) dc->ChangeRowSelection(row, true);
  ASSERT_EQ(SelectedIds(), (std::vector<int>{4, 51}));
  conn->Execute("update orders set \"Amount\" = 20000 where \"Id\" = 4");
  query->Refresh();
  ASSERT_EQ(dc->GetSelectedCount(), 2);
  query->First();
  std::vector<int> rows;
  for (int row = 0; row < dc->GetRowCount(); ++row)
    if (dc->IsRowSelected(row)) rows.push_back(row);
  EXPECT_EQ(rows, (std::vector<int>{49})) << "record 51 moved up a row";
  query->Last();
  EXPECT_TRUE(dc->IsRowSelected(dc->GetFocusedRowIndex())) << "record 4 is last now";
  EXPECT_EQ(SelectedIds(), (std::vector<int>{51, 4}));
}

TEST_P(DBGridModeTest, ForEachRowVisitsRecordsByMovingTheDataSet) {
  dc->SetMultiSelect(true);
  for (int row : {2, 70}) dc->ChangeRowSelection(row, true);
  query->MoveBy(8000);
  dc->ChangeRowSelection(dc->GetFocusedRowIndex(), true);
  const int far = Id();
  std::vector<int> visited;
  auto visit = [&](int ARowIndex, const TcxRowInfo& AInfo) {
    EXPECT_EQ(ARowIndex, dc->GetFocusedRowIndex());
    visited.push_back(dc->GetValue(AInfo.RecordIndex, 0).AsInteger());
  };
  dc->ForEachRow(true, visit);
  EXPECT_EQ(visited, (std::vector<int>{3, 71, far}));

  visited.clear();
  dc->ForEachRow(false, visit);
  EXPECT_EQ(visited, Ids(1, 10000));
}

}  // namespace

namespace {

// A record inserted into the data set of a grid-mode controller: the refresh that shows its
// row keeps the fields bound as they are, and the focus follows the inserting row (or the
// new-item row where the record is typed), never "no record".
TEST_P(DBDataTest, AGridModeInsertFocusesTheNewRowWithoutRebindingTheFields) {
  Open({"Id", "Guest"});
  dc->DataModeController()->SetGridMode(true);
  ASSERT_TRUE(dc->IsGridMode());
  ASSERT_EQ(dc->GetRecordCount(), 5);
  for (bool newItemRow : {false, true}) {
    SCOPED_TRACE(newItemRow ? "new-item row" : "data set");
    dc->SetUseNewItemRowForEditing(newItemRow);
    dc->FieldPasses = 0;
    dc->FocusWhileInserting.clear();
    if (newItemRow) {
      dc->SetNewItemRowFocused(true);
      ASSERT_TRUE(dc->IsNewItemRowActive());
      dc->Edit();
    } else {
      query->Append();
    }
    ASSERT_EQ(query->State(), dsInsert);
    EXPECT_EQ(dc->FieldPasses, 0);
    int expected = newItemRow ? dc->GetNewItemRecordIndex() : dc->DBProvider()->DataLink()->ActiveRecord();
    EXPECT_EQ(dc->GetFocusedRecordIndex(), expected);
    EXPECT_EQ(dc->IsNewItemRowActive(), newItemRow);
    ASSERT_FALSE(dc->FocusWhileInserting.empty());
    for (int focus : dc->FocusWhileInserting) EXPECT_EQ(focus, expected);
    dc->Cancel();
    query->Cancel();
  }
}

// In grid mode the values of the data-set fields are read from the link's buffer: the
// fields count as unbound, and reading a record leaves the store's copy alone.
TEST_P(DBGridModeTest, FieldsCountAsUnboundInGridMode) {
  dc->ChangeValueTypeClass(dc->AddColumn("NoSuchField"), TcxStringValueType);
  struct Case { bool GridMode; int Item; bool Unbound; };
  const Case cases[] = {{true, 0, true}, {true, 1, true}, {false, 0, false}, {false, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "grid mode " << c.GridMode << ", item " << c.Item);
    dc->DataModeController()->SetGridMode(c.GridMode);
    ASSERT_EQ(dc->IsGridMode(), c.GridMode);
    TcxDBDataField* f = dc->DBField(c.Item);
    EXPECT_EQ(f->IsUnbound(), c.Unbound);
    ASSERT_NE(f->ValueDef(), nullptr);
    TcxValueDefDBReader reader;
    EXPECT_EQ(reader.KeepsValue(f->ValueDef()), c.Unbound);
  }
}

// Scrolling the window past its last or first row brings the next record under the focused
// edge row: that record is marked selected, as one focused by moving there would be.
TEST_P(DBGridModeTest, ScrollingTheWindowSelectsTheRecordItBrings) {
  ASSERT_TRUE(dc->IsFocusedRowSelectionMode());
  query->MoveBy(5000);
  struct Case { int Row; int Distance; int Selected; };
  const Case cases[] = {{99, 1, 1}, {0, -1, 1}, {50, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Distance);
    ASSERT_TRUE(dc->ChangeFocusedRowIndex(c.Row));
    int id = Id();
    dc->SetFocusedSelected(false);
    ASSERT_EQ(dc->GetSelectedCount(), 0);
    dc->Scroll(c.Distance);
    EXPECT_EQ(Id(), id + c.Distance);
    EXPECT_EQ(dc->GetFocusedRowIndex(), c.Row);
    EXPECT_EQ(dc->GetSelectedCount(), c.Selected);
  }
}

// A key outside the buffer window is found by the data set; the window moves there and the
// found record is focused and selected. A grid-mode scroll tells the grid its position.
TEST_P(DBGridModeTest, LocateByKeyReachesBeyondTheBuffer) {
  dc->SetKeyFieldNames("Id");
  ASSERT_FALSE(dc->IsKeyNavigation());  // grid mode identifies records by bookmark
  EXPECT_TRUE(dc->LocateByKey(Variant(7500)));
  EXPECT_EQ(Id(), 7500);
  int focused = dc->GetFocusedRecordIndex();
  ASSERT_GE(focused, 0);
  EXPECT_EQ(dc->GetValue(focused, 0), Variant(7500));
  EXPECT_TRUE(dc->IsRowSelected(dc->GetFocusedRowIndex()));
  EXPECT_FALSE(dc->LocateByKey(Variant(20000)));
  EXPECT_EQ(Id(), 7500);
  int updates = dc->ScrollPositionUpdates;
  dc->Scroll(1);
  EXPECT_EQ(dc->ScrollPositionUpdates, updates + 1);
}

// The grid hears of its scroll position only from a data set that numbers its records: the
// others cannot tell where the window stands.
TEST_P(DBGridModeTest, OnlyADataSetThatNumbersItsRecordsReportsTheScrollPosition) {
  struct TUnnumberedQuery : TADOQuery {
    bool IsSequenced() const override { return false; }
  };
  struct Case { bool Numbered; int Updates; };
  for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.Numbered);
    std::unique_ptr<TADOQuery> q = c.Numbered ? std::make_unique<TADOQuery>() : std::make_unique<TUnnumberedQuery>();
    q->SetConnection(conn.get());
    q->SQL()->SetText("select * from orders order by \"Id\"");
    source.SetDataSet(q.get());
    query = std::move(q);
    query->Open();
    ASSERT_TRUE(dc->IsGridMode());
    EXPECT_EQ(dc->IsDataSetSequenced(), c.Numbered);
    ASSERT_TRUE(dc->ChangeFocusedRowIndex(99));
    int updates = dc->ScrollPositionUpdates;
    dc->Scroll(1);
    EXPECT_EQ(Id(), 101);
    EXPECT_EQ(dc->ScrollPositionUpdates - updates, c.Updates);
  }
}

}  // namespace

namespace {

// A one-dimensional variant array with exactly these elements.
::testing::AssertionResult IsArrayOf(const Variant& AValue, const std::vector<Variant>& AElements) {
  if (!AValue.IsArray()) return ::testing::AssertionFailure() << "not an array";
  int low = VarArrayLowBound(AValue, 1), high = VarArrayHighBound(AValue, 1);
  if (high - low + 1 != int(AElements.size()))
    return ::testing::AssertionFailure() << high - low + 1 << " elements, expected " << AElements.size();
  for (int i = 0; i <= high - low; ++i)
    if (!cxVarCompareEquals(AValue[low + i], AElements[size_t(i)]))
      return ::testing::AssertionFailure() << "element " << i << " is " << VarToStr(AValue[low + i]);
  return ::testing::AssertionSuccess();
}

// The data-set actions given to the controller work on its data set; the controller follows
// the data set, so its focus and its selection stay with the data set's record.
TEST_P(DBDataTest, DataSetActionsRunOnTheControllersDataSet) {
  Open({"Guest"}, "Id");
  TDataSetNext next;
  TDataSetLast last;
  TDataSetDelete remove;
  TDataSetInsert insert;
  TDataSetCancel cancel;
  auto focusedId = [this] { return dc->GetRecordKeyValues(dc->GetFocusedRecordIndex()); };

  ASSERT_TRUE(dc->UpdateAction(&next));
  EXPECT_TRUE(next.Enabled());
  ASSERT_TRUE(dc->ExecuteAction(&next));
  EXPECT_EQ(query->FieldByName("Id")->AsInteger(), 2);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 1);
  // Without multiple selection the focused row is the selected one.
  ASSERT_EQ(dc->GetSelectedCount(), 1);
  EXPECT_EQ(dc->GetSelectedRowIndex(0), 1);

  ASSERT_TRUE(dc->ExecuteAction(&last));
  EXPECT_EQ(focusedId(), Variant(5));
  ASSERT_TRUE(dc->UpdateAction(&next));
  EXPECT_FALSE(next.Enabled());

  // Selected records stay selected when another one is deleted.
  dc->SetMultiSelect(true);
  dc->ClearSelection();
  dc->ChangeRowSelection(0, true);
  dc->ChangeRowSelection(3, true);
  ASSERT_TRUE(dc->ChangeFocusedRowIndex(2));
  ASSERT_EQ(query->FieldByName("Id")->AsInteger(), 3);
  ASSERT_TRUE(dc->ExecuteAction(&remove));
  EXPECT_EQ(query->RecordCount(), 4);
  ASSERT_EQ(dc->GetRecordCount(), 4);
  EXPECT_EQ(dc->FindRecordIndexByKey(Variant(3)), -1);
  EXPECT_EQ(focusedId(), Variant(query->FieldByName("Id")->AsInteger()));
  ASSERT_EQ(dc->GetSelectedCount(), 2);
  EXPECT_EQ(dc->GetRecordKeyValues(dc->GetRowInfo(dc->GetSelectedRowIndex(0)).RecordIndex), Variant(1));
  EXPECT_EQ(dc->GetRecordKeyValues(dc->GetRowInfo(dc->GetSelectedRowIndex(1)).RecordIndex), Variant(4));

  // Insert starts a new record in the controller too; Cancel takes it away again.
  ASSERT_TRUE(dc->ExecuteAction(&insert));
  EXPECT_EQ(query->State(), dsInsert);
  EXPECT_TRUE(dc->GetEditState() & dceInsert);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), dc->GetEditingRecordIndex());
  ASSERT_TRUE(dc->UpdateAction(&insert));
  EXPECT_FALSE(insert.Enabled());
  ASSERT_TRUE(dc->ExecuteAction(&cancel));
  EXPECT_EQ(query->State(), dsBrowse);
  EXPECT_FALSE(dc->IsEditing());
  EXPECT_EQ(dc->GetRecordCount(), 4);

  // Refresh rereads the table (the cached delete was never written to it): a row added
  // behind the query's back shows up.
  conn->Execute("insert into orders values (6, 'Sun', NULL, 60)");
  TDataSetRefresh refresh;
  ASSERT_TRUE(dc->ExecuteAction(&refresh));
  EXPECT_EQ(dc->GetRecordCount(), 6);
  EXPECT_EQ(dc->GetValue(dc->FindRecordIndexByKey(Variant(6)), 0), Variant("Sun"));

  // An action bound to another data source is not the controller's to take.
  TDataSource elsewhere;
  elsewhere.SetDataSet(query.get());
  next.SetDataSource(&elsewhere);
  EXPECT_FALSE(dc->ExecuteAction(&next));
  EXPECT_FALSE(dc->UpdateAction(&next));
  EXPECT_FALSE(dc->ExecuteAction(&source));  // not an action at all
}

// In grid mode too: the focus follows the data set's moves and the selected bookmarks stay.
TEST_P(DBGridModeTest, DataSetActionsKeepTheFocusAndTheBookmarkSelection) {
  dc->SetMultiSelect(true);
  dc->ChangeRowSelection(3, true);
  dc->ChangeRowSelection(5, true);
  TDataSetNext next;
  TDataSetLast last;
  TDataSetFirst first;
  ASSERT_TRUE(dc->ExecuteAction(&next));
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(dc->GetValue(dc->GetFocusedRecordIndex(), 0), Variant(2));
  ASSERT_TRUE(dc->ExecuteAction(&last));
  EXPECT_EQ(Id(), 10000);
  EXPECT_EQ(dc->GetValue(dc->GetFocusedRecordIndex(), 0), Variant(10000));
  ASSERT_TRUE(dc->UpdateAction(&next));
  EXPECT_FALSE(next.Enabled());
  ASSERT_TRUE(dc->ExecuteAction(&first));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 0);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{4, 6}));
}

// A column named by two fields reads both: its value is the array of their values, and it
// sorts and filters by that array.
TEST_P(DBDataTest, AColumnOfSeveralFieldsReadsTheArrayOfTheirValues) {
  Open({"Guest;Amount", "Id"});
  TcxDBDataField* both = dc->DBField(0);
  ASSERT_EQ(both->SubFields().size(), 2u);
  EXPECT_EQ(both->SubFields()[0]->Field(), query->FieldByName("Guest"));
  EXPECT_EQ(both->SubFields()[1]->Field(), query->FieldByName("Amount"));
  EXPECT_EQ(dc->GetItemField(0), nullptr);
  EXPECT_TRUE(IsArrayOf(dc->GetValue(0, 0), {Variant("Li"), Variant(10.5)}));
  Variant third = dc->GetValue(2, 0);
  ASSERT_TRUE(third.IsArray());
  EXPECT_TRUE(third[0].IsNull());
  EXPECT_EQ(third[1], Variant(30.0));
  EXPECT_EQ(dc->GetDisplayText(3, 0), "Wang;40");
  // Read-only: it has no single field to write to.
  EXPECT_FALSE(both->CanModifyValue(evsValue));

  dc->ChangeSorting(0, soDescending);
  EXPECT_EQ(Column(1), (std::vector<Variant>{Variant(5), Variant(4), Variant(2), Variant(1), Variant(3)}));
  dc->ChangeSorting(0, soNone);

  TcxDBDataFilterCriteria* filter = dc->GetFilter();
  filter->AddItem(nullptr, dc->Columns[0].get(), fokEqual, VarArrayOf({Variant("Wang"), Variant(40.0)}), "Wang;40");
  filter->SetActive(true);
  EXPECT_EQ(Column(1), std::vector<Variant>{Variant(4)});
  filter->SetActive(false);
  // Pushed to the data set, each field of the list meets its element of the value.
  filter->SetAutoDataSetFilter(true);
  filter->SetActive(true);
  EXPECT_EQ(query->Filter(), "((Guest = 'Wang') AND (Amount = 40))");
  EXPECT_EQ(Column(1), std::vector<Variant>{Variant(4)});
  filter->SetActive(false);
  filter->SetAutoDataSetFilter(false);

  // Reopening the data set binds the sub-fields to the new fields.
  query->Close();
  query->Open();
  EXPECT_EQ(both->SubFields()[0]->Field(), query->FieldByName("Guest"));
  EXPECT_TRUE(IsArrayOf(dc->GetValue(4, 0), {Variant("Zhao"), Variant(50.0)}));

  // In grid mode the values come from the buffered rows.
  dc->DataModeController()->SetGridMode(true);
  ASSERT_TRUE(dc->IsGridMode());
  EXPECT_TRUE(IsArrayOf(dc->GetValue(1, 0), {Variant("O'Brien"), Variant(20.0)}));
  EXPECT_EQ(dc->GetDisplayText(4, 0), "Zhao;50");
  dc->DataModeController()->SetGridMode(false);

  // A name missing from the data set leaves the column unbound; one name again binds it.
  dc->ChangeFieldName(0, "Guest;Nowhere");
  EXPECT_TRUE(dc->GetValue(0, 0).IsNull());
  dc->ChangeFieldName(0, "Guest");
  EXPECT_TRUE(both->SubFields().empty());
  EXPECT_EQ(dc->GetValue(0, 0), Variant("Li"));
}

TEST_P(DBDataTest, SeveralKeyFieldsLocateByTheArrayOfTheirValues) {
  Open({"Guest"}, "Id;Guest");
  EXPECT_TRUE(IsArrayOf(dc->GetRecordKeyValues(1), {Variant(2), Variant("O'Brien")}));
  EXPECT_EQ(dc->FindRecordIndexByKey(VarArrayOf({Variant(4), Variant("Wang")})), 3);
  EXPECT_EQ(dc->FindRecordIndexByKey(VarArrayOf({Variant(4), Variant("Li")})), -1);
  EXPECT_EQ(dc->FindRecordIndexByKey(Variant(4)), -1);
  ASSERT_TRUE(dc->LocateByKey(VarArrayOf({Variant(5), Variant("Zhao")})));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 4);
  EXPECT_EQ(query->FieldByName("Id")->AsInteger(), 5);
}

}  // namespace

namespace {

// The data-set filter's switches and text settings are published after the filter's own,
// in their order, and travel through the filter's component form with the tree.
TEST(TcxDBDataFilterCriteria, ItsSettingsArePublishedInOrderAndComeBackFromTheComponentForm) {
  auto dc = TcxCustomDataController::New<TTestDBController>();
  TcxDBDataFilterCriteria* filter = dc->GetFilter();
  std::vector<String> names;
  for (PPropInfo p : GetPropInfos(filter->ClassType())) names.push_back(p->Name);
  const std::vector<String> own = {"AutoDataSetFilter", "DateTimeFormat", "IgnoreOrigin",   "TranslateBetween",
                                   "TranslateIn",       "SupportedLike",  "OnBeforeChange", "OnFormatFilterTextValue"};
  ASSERT_GE(names.size(), own.size());
  EXPECT_EQ(std::vector<String>(names.end() - static_cast<std::ptrdiff_t>(own.size()), names.end()), own);
  EXPECT_NE(std::find(names.begin(), names.end(), "Active"), names.end());

  struct TCase {
    const char* Name;
    Variant Value;
  };
  const TCase cases[] = {{"AutoDataSetFilter", true}, {"DateTimeFormat", "yyyy'年'm'月'd'日'"}, {"IgnoreOrigin", false},
                         {"TranslateBetween", true},  {"TranslateIn", true},                   {"SupportedLike", false}};
  for (const TCase& c : cases) SetPropValue(filter, c.Name, c.Value);
  TStringStream stream;
  filter->SaveToStream(&stream);
  auto other = TcxCustomDataController::New<TTestDBController>();
  TStringStream in(stream.DataString());
  other->GetFilter()->LoadFromStream(&in);
  for (const TCase& c : cases)
    EXPECT_EQ(GetPropValue(other->GetFilter(), c.Name).AsString(), c.Value.AsString()) << c.Name;
  // Left at their defaults, none of them is written.
  auto plain = TcxCustomDataController::New<TTestDBController>();
  TStringStream bare;
  plain->GetFilter()->SaveToStream(&bare);
  for (const String& n : own) EXPECT_EQ(bare.DataString().find(n), String::npos) << n;
}

}  // namespace

namespace {
// The data set moving to a record tells the controller the record only: the first record of
// a group is shown by the group's row, any other by its data row with its group expanded.
TEST_P(DBDataTest, ARecordFocusedFromTheDataSetIsShownByTheGroupRowItBegins) {
  Open({"Guest", "Order Date"});
  dc->Groups()->ChangeGroupIndex(1, 0);  // groups: blank, 01-05, 02-01 (Id 2 and 3), 03-09
  ASSERT_TRUE(query->Locate("Id", Variant(2), TLocateOptions()));
  EXPECT_EQ(dc->GetFocusedRowIndex(), 2);
  TcxRowInfo group = dc->GetRowInfo(2);
  EXPECT_EQ(group.Level, 0);
  EXPECT_FALSE(group.Expanded);
  EXPECT_EQ(dc->GetRowCount(), 4);
  ASSERT_TRUE(query->Locate("Id", Variant(3), TLocateOptions()));
  EXPECT_EQ(dc->GetFocusedRowIndex(), 4);
  EXPECT_EQ(dc->GetRowInfo(4).RecordIndex, dc->GetFocusedRecordIndex());
  EXPECT_TRUE(dc->GetRowInfo(2).Expanded);
  EXPECT_EQ(dc->GetRowCount(), 6);
}
}  // namespace

// A post in smart-refresh mode rereads only the posted record, and the view is told that this
// one record changed: the last data report names it instead of a total change.
TEST_P(DBDataTest, SmartRefreshPostReportsTheOneRecord) {
  Open({"Guest"}, "Id");
  dc->DataModeController()->SetSmartRefresh(true);
  ASSERT_TRUE(dc->ChangeFocusedRecordIndex(1));
  std::vector<std::pair<TcxDataChange, int>> reports;
  dc->OnUpdateControl = [&](TcxUpdateControlInfo* AInfo) {
    if (auto* info = dynamic_cast<TcxDataChangedInfo*>(AInfo)) reports.emplace_back(info->Kind, info->RecordIndex);
  };
  dc->Edit();
  ASSERT_TRUE(dc->SetEditValue(0, Variant("Brien"), evsValue));
  reports.clear();
  dc->Post();
  EXPECT_EQ(dc->GetValue(1, 0), Variant("Brien"));
  ASSERT_FALSE(reports.empty());
  for (const auto& [kind, record] : reports) EXPECT_NE(kind, dcTotal) << record;
  EXPECT_EQ(reports.back().first, dcRecord);
  EXPECT_EQ(reports.back().second, 1);
}

// A range is selected also while a row is being inserted inside the data set (the insert is
// given up first); only a row being appended at the end keeps the selection as it is.
TEST_P(DBGridModeTest, ShiftRangeWhileInsertingInside) {
  dc->SetMultiSelect(true);
  dc->SetSelectionAnchor(2);
  query->MoveBy(3);
  query->Insert();
  ASSERT_EQ(query->State(), dsInsert);
  ASSERT_FALSE(query->Eof());
  // Row 4 shows Id 4 while the new row stands at row 3.
  dc->SelectFromAnchor(4, false);
  EXPECT_NE(query->State(), dsInsert);
  EXPECT_EQ(SelectedIds(), (std::vector<int>{3, 4}));
  query->Cancel();
  dc->ClearSelection();
  dc->SetSelectionAnchor(2);
  query->Append();
  ASSERT_TRUE(query->Eof());
  dc->SelectFromAnchor(4, false);
  EXPECT_EQ(dc->GetSelectedCount(), 0);
  query->Cancel();
}
