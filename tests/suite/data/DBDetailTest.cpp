// Master-detail over data sets: detail controllers sharing one detail data set, each reading
// the key range of its master record, or reopening a parameterised query per master record.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "DbTestSupport.h"
#include "platform/db/ADODB.h"
#include "suite/data/cxDBData.h"
#include "suite/data/cxVariants.h"

namespace {

class TDetailColumn : public TObject {};

class TDetailController : public TcxDBDataController {
public:
  using TcxDBDataController::TcxDBDataController;
  std::vector<std::unique_ptr<TDetailColumn>> Columns;
  int AddColumn(const String& AFieldName) {
    Columns.push_back(std::make_unique<TDetailColumn>());
    AddItem(Columns.back().get());
    int index = GetItemCount() - 1;
    ChangeFieldName(index, AFieldName);
    return index;
  }
  std::vector<bool> CurrentChanges;
  void DoDataSetCurrentChanged(bool AIsCurrent) override { CurrentChanges.push_back(AIsCurrent); }
  std::vector<Variant> Column(int AItem) {
    std::vector<Variant> out;
    for (int r = 0; r < GetRowCount(); ++r) out.push_back(GetValue(GetRowInfo(r).RecordIndex, AItem));
    return out;
  }
};

class TDetailLink : public TObject {
public:
  std::unique_ptr<TDetailController> Detail;
};

// The master makes its detail clones the way a grid view does: the pattern's columns, data
// source, keys and data mode.
class TMasterController : public TDetailController {
public:
  using TDetailController::TDetailController;
  TDetailController* Pattern = nullptr;
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex) override {
    auto link = std::make_unique<TDetailLink>();
    link->Detail = TcxCustomDataController::New<TDetailController>();
    TDetailController* d = link->Detail.get();
    for (int i = 0; i < Pattern->GetItemCount(); ++i) d->AddColumn(Pattern->GetItemFieldName(i));
    d->DataModeController()->Assign(Pattern->DataModeController());
    d->SetKeyFieldNames(Pattern->KeyFieldNames());
    d->SetDetailKeyFieldNames(Pattern->DetailKeyFieldNames());
    d->SetMasterKeyFieldNames(Pattern->MasterKeyFieldNames());
    d->SetDataSource(Pattern->GetDataSource());
    d->SetMasterRelation(ARelation, ARecordIndex);
    return link.release();
  }
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALink) override {
    auto* link = dynamic_cast<TDetailLink*>(ALink);
    return link ? link->Detail.get() : nullptr;
  }
};

class DBDetailTest : public ::testing::TestWithParam<dbtest::TEngine> {
protected:
  void SetUp() override {
    if (!dbtest::EngineAvailable(GetParam())) GTEST_SKIP() << "no PostgreSQL server for this run";
    conn = dbtest::OpenFresh(GetParam());
    conn->Execute("create table tours (Id integer primary key, Name varchar(40))");
    conn->Execute("insert into tours values (1, '桂林'), (2, '西安'), (3, '三亚'), (4, '拉萨')");
    conn->Execute("create table bookings (Id integer primary key, TourId integer, Guest varchar(40))");
    // Tour 4 has no bookings; the rows of a tour are not stored next to each other.
    conn->Execute("insert into bookings values (1, 1, 'Li'), (2, 2, 'Wang'), (3, 1, 'Zhao'), (4, 2, 'Chen'), "
                 "(5, 3, 'Sun'), (6, 2, 'Zhou')");
    // A key of two fields: the same city name in two countries.
    conn->Execute("create table cities (Country varchar(20), City varchar(20), primary key (Country, City))");
    conn->Execute("insert into cities values ('CN', 'Xian'), ('CN', 'Sanya'), ('US', 'Xian')");
    conn->Execute("create table hotels (Id integer primary key, Country varchar(20), City varchar(20), "
                 "Hotel varchar(40))");
    conn->Execute("insert into hotels values (1, 'CN', 'Sanya', 'Palm'), (2, 'CN', 'Xian', 'Bell'), "
                 "(3, 'CN', 'Xian', 'Wall'), (4, 'US', 'Xian', 'Motel')");
  }
  void TearDown() override {
    master.reset();
    pattern.reset();
    detailQuery.reset();
    masterQuery.reset();
    if (conn) conn->Close();
  }

  // A master over the tours and a detail pattern over the bookings, linked TourId = Id.
  void Open(const String& ADetailSQL, bool ASQLMode, const String& AMasterKeyFieldNames = "Id") {
    OpenLevels("select * from tours order by Id", {"Id", "Name"}, "Id", ADetailSQL, {"Id", "Guest"}, "TourId",
               AMasterKeyFieldNames, ASQLMode);
  }

  void OpenLevels(const String& AMasterSQL, const std::vector<String>& AMasterColumns, const String& AMasterKey,
                  const String& ADetailSQL, const std::vector<String>& ADetailColumns,
                  const String& ADetailKeyFieldNames, const String& AMasterKeyFieldNames, bool ASQLMode) {
    masterQuery = std::make_unique<TADOQuery>();
    masterQuery->SetConnection(conn.get());
    masterQuery->SQL()->SetText(AMasterSQL);
    masterSource.SetDataSet(masterQuery.get());
    detailQuery = std::make_unique<TADOQuery>();
    detailQuery->SetConnection(conn.get());
    detailQuery->SQL()->SetText(ADetailSQL);
    detailQuery->AfterOpen = [this](TDataSet*) { ++detailOpens; };
    detailSource.SetDataSet(detailQuery.get());

    master = TcxCustomDataController::New<TMasterController>();
    for (const String& c : AMasterColumns) master->AddColumn(c);
    master->SetKeyFieldNames(AMasterKey);
    master->SetDataSource(&masterSource);
    relation = master->GetRelations()->Add(&level);

    pattern = TcxCustomDataController::New<TDetailController>();
    for (const String& c : ADetailColumns) pattern->AddColumn(c);
    pattern->SetKeyFieldNames("Id");
    pattern->DataModeController()->SetDetailInSQLMode(ASQLMode);
    pattern->SetDataSource(&detailSource);
    pattern->SetMasterMode(relation, true);
    pattern->SetDetailKeyFieldNames(ADetailKeyFieldNames);
    pattern->SetMasterKeyFieldNames(AMasterKeyFieldNames);
    master->Pattern = pattern.get();
    masterQuery->Open();
    detailQuery->Open();
  }

  TDetailController* Detail(int AMasterRecord) {
    return static_cast<TDetailController*>(master->GetDetailDataController(AMasterRecord, 0));
  }

  std::vector<Variant> GuestsOf(int AMasterRecord) {
    TDetailController* d = Detail(AMasterRecord);
    return d ? d->Column(1) : std::vector<Variant>{Variant("no detail")};
  }

  // The bookings, not yet open, with a lookup field "Tour" showing the name of the booking's
  // tour from the master query.
  std::unique_ptr<TADOQuery> BookingsWithTourLookup() {
    auto bookings = std::make_unique<TADOQuery>();
    bookings->SetConnection(conn.get());
    bookings->SQL()->SetText("select Id, TourId, Guest from bookings order by Id");
    bookings->CreateField(TIntegerField::StaticClass(), "Id");
    bookings->CreateField(TIntegerField::StaticClass(), "TourId");
    bookings->CreateField(TStringField::StaticClass(), "Guest", 40);
    TField* tour = bookings->CreateField(TStringField::StaticClass(), "Tour", 40);
    tour->SetFieldKind(fkLookup);
    tour->SetLookupDataSet(masterQuery.get());
    tour->SetKeyFields("TourId");
    tour->SetLookupKeyFields("Id");
    tour->SetLookupResultField("Name");
    return bookings;
  }

  std::unique_ptr<TADOConnection> conn;
  std::unique_ptr<TADOQuery> masterQuery, detailQuery;
  TDataSource masterSource, detailSource;
  std::unique_ptr<TMasterController> master;
  std::unique_ptr<TDetailController> pattern;
  TObject level;
  TcxCustomDataRelation* relation = nullptr;
  int detailOpens = 0;
};

// Every case runs on the embedded database and on the server.
INSTANTIATE_TEST_SUITE_P(Engines, DBDetailTest, ::testing::Values(dbtest::TEngine::SQLite, dbtest::TEngine::PostgreSQL),
                         [](const auto& info) { return String(dbtest::EngineName(info.param)); });

using TGuests = std::vector<Variant>;

TEST_P(DBDetailTest, EachMasterRecordReadsItsKeyRange) {
  Open("select * from bookings order by TourId, Id", false);
  ASSERT_EQ(master->GetRecordCount(), 4);
  auto* r = dynamic_cast<TcxDBDataRelation*>(relation);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->IsLinked());
  EXPECT_EQ(r->GetMasterKeyValues(1), Variant(2));

  struct Case { int MasterRecord; TGuests Expected; bool HasChildren; };
  const Case cases[] = {
      {0, {Variant("Li"), Variant("Zhao")}, true},
      {1, {Variant("Wang"), Variant("Chen"), Variant("Zhou")}, true},
      {2, {Variant("Sun")}, true},
      {3, {}, false},  // a tour without bookings
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.MasterRecord);
    EXPECT_EQ(master->GetDetailHasChildren(c.MasterRecord, 0), c.HasChildren);
    EXPECT_EQ(GuestsOf(c.MasterRecord), c.Expected);
    EXPECT_EQ(Detail(c.MasterRecord)->GetMasterDataController(), master.get());
  }
  // Asked in another order the ranges stay the same.
  EXPECT_EQ(GuestsOf(2), TGuests({Variant("Sun")}));
  EXPECT_EQ(GuestsOf(0), TGuests({Variant("Li"), Variant("Zhao")}));
}

// The clones read from the first row of their key on while the key holds: a detail data set
// that is not ordered by the key gives each master only the first run of its rows.
TEST_P(DBDetailTest, AnUnorderedDetailDataSetYieldsTheFirstRunOfTheKey) {
  Open("select * from bookings order by Id", false);
  EXPECT_EQ(GuestsOf(0), TGuests({Variant("Li")}));
  EXPECT_EQ(GuestsOf(1), TGuests({Variant("Wang")}));
  EXPECT_EQ(GuestsOf(2), TGuests({Variant("Sun")}));
  EXPECT_EQ(GuestsOf(3), TGuests{});
}

TEST_P(DBDetailTest, BadMasterRecordAndMissingDataSetAreReported) {
  Open("select * from bookings order by TourId, Id", false);
  auto* r = static_cast<TcxDBDataRelation*>(relation);
  for (int bad : {-1, 4}) {
    try {
      r->GetMasterKeyValues(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "RecordIndex out of range");
    }
  }
  auto loose = TcxCustomDataController::New<TDetailController>();
  try {
    loose->GetDetailFilterAdapter();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "DetailFilterController not found");
  }
}

TEST_P(DBDetailTest, WithoutMasterKeyNamesTheRelationIsNotLinked) {
  Open("select * from bookings order by TourId, Id", false, "");
  auto* r = static_cast<TcxDBDataRelation*>(relation);
  EXPECT_FALSE(r->IsLinked());
  EXPECT_TRUE(r->GetMasterKeyValues(0).IsEmpty());
  EXPECT_EQ(pattern->GetLinkedDetailKeyFieldNames(), "");
  EXPECT_EQ(GuestsOf(0), TGuests{});
  EXPECT_FALSE(master->GetDetailHasChildren(1, 0));
}

TEST_P(DBDetailTest, SwitchingMasterRecordsMovesTheDataSetCurrentClone) {
  Open("select * from bookings order by TourId, Id", false);
  TDetailController* first = Detail(0);
  ASSERT_TRUE(first->ChangeFocusedRecordIndex(1));
  EXPECT_EQ(detailQuery->FieldByName("Guest")->AsString(), "Zhao");
  EXPECT_TRUE(first->DBProvider()->IsDataSetCurrent());
  TDetailController* second = Detail(1);
  EXPECT_EQ(second->GetRecordCount(), 3);
  // Positioning the shared data set for the second clone takes the focus from the first.
  EXPECT_FALSE(first->DBProvider()->IsDataSetCurrent());
  EXPECT_EQ(first->GetFocusedRecordIndex(), -1);
  EXPECT_EQ(first->CurrentChanges, std::vector<bool>({true, false}));
  EXPECT_EQ(second->CurrentChanges, std::vector<bool>({true}));
  ASSERT_TRUE(second->ChangeFocusedRecordIndex(2));
  EXPECT_EQ(detailQuery->FieldByName("Guest")->AsString(), "Zhou");
  // The first clone still holds its own rows and can take the data set back.
  EXPECT_EQ(first->Column(1), TGuests({Variant("Li"), Variant("Zhao")}));
  ASSERT_TRUE(first->ChangeFocusedRecordIndex(0));
  EXPECT_EQ(detailQuery->FieldByName("Guest")->AsString(), "Li");
}

TEST_P(DBDetailTest, EditedDetailIsPostedBack) {
  Open("select * from bookings order by TourId, Id", false);
  TDetailController* d = Detail(1);
  ASSERT_EQ(d->GetRecordCount(), 3);
  ASSERT_TRUE(d->ChangeFocusedRecordIndex(1));
  d->Edit();
  ASSERT_TRUE(d->SetEditValue(1, Variant("Chen Jie"), evsValue));
  d->Post();
  EXPECT_EQ(detailQuery->State(), dsBrowse);
  EXPECT_EQ(detailQuery->FieldByName("Id")->AsInteger(), 4);
  EXPECT_EQ(detailQuery->FieldByName("Guest")->AsString(), "Chen Jie");
  EXPECT_EQ(d->Column(1), TGuests({Variant("Wang"), Variant("Chen Jie"), Variant("Zhou")}));
  EXPECT_EQ(GuestsOf(0), TGuests({Variant("Li"), Variant("Zhao")}));
}

// A record typed into the new-item row of a clone that gave the shared data set to a
// sibling: the clone owns the data set's insert, so what is typed shows in its new-item row
// at once; the sibling takes nothing of it.
TEST_P(DBDetailTest, TypingIntoTheNewItemRowOfAnotherClonesDataSet) {
  Open("select * from bookings order by TourId, Id", false);
  TDetailController* first = Detail(0);
  TDetailController* second = Detail(1);
  ASSERT_FALSE(first->DBProvider()->IsDataSetCurrent());
  first->SetUseNewItemRowForEditing(true);
  first->SetNewItemRowFocused(true);
  ASSERT_TRUE(first->IsNewItemRowActive());
  ASSERT_TRUE(first->SetEditValue(0, Variant(10), evsValue));
  ASSERT_EQ(detailQuery->State(), dsInsert);
  ASSERT_TRUE(first->SetEditValue(1, Variant("Ma"), evsValue));
  EXPECT_TRUE(first->DBProvider()->IsDataSetCurrent());
  int typed = first->GetNewItemRecordIndex();
  EXPECT_EQ(first->GetValue(typed, 0), Variant(10));
  EXPECT_EQ(first->GetValue(typed, 1), Variant("Ma"));
  EXPECT_EQ(second->Column(1), TGuests({Variant("Wang"), Variant("Chen"), Variant("Zhou")}));
  first->Cancel();
}

TEST_P(DBDetailTest, HasChildrenEventDecidesWithoutTheDataSet) {
  Open("select * from bookings order by TourId, Id", false);
  std::vector<Variant> asked;
  master->OnDetailHasChildren = [&](TcxDBDataController*, int, int, const String& ANames, const Variant& AValues,
                                    bool& AHas) {
    EXPECT_EQ(ANames, "TourId");
    asked.push_back(AValues);
    AHas = false;
  };
  detailQuery->Close();
  EXPECT_FALSE(master->GetDetailHasChildren(0, 0));
  EXPECT_EQ(asked, std::vector<Variant>({Variant(1)}));
}

TEST_P(DBDetailTest, DetailFirstEventReplacesTheAdapter) {
  Open("select * from bookings order by TourId, Id", false);
  std::vector<Variant> asked;
  pattern->DataModeController()->OnDetailFirst = [&](TcxDBDataModeController*, TDataSet* ADataSet, const String& ANames,
                                                     const Variant& AValues, bool&) {
    asked.push_back(AValues);
    ADataSet->Locate(ANames, AValues, TLocateOptions());
  };
  EXPECT_EQ(GuestsOf(2), TGuests({Variant("Sun")}));
  EXPECT_EQ(asked, std::vector<Variant>({Variant(3)}));
}

}  // namespace

namespace {

// In SQL mode the detail query holds only the rows of one master record: it is reopened with
// the master's key as its parameter whenever a clone of another master record needs it.
TEST_P(DBDetailTest, SQLModeReopensTheQueryPerMasterRecord) {
  Open("select * from bookings where TourId = :TourId order by Id", true);
  detailQuery->Close();
  detailQuery->Parameters().ParamByName("TourId").SetValue(Variant(2));
  detailQuery->Open();
  int opens = detailOpens;
  // The query already serves tour 2: no reopening, only its first row.
  EXPECT_EQ(GuestsOf(1), TGuests({Variant("Wang"), Variant("Chen"), Variant("Zhou")}));
  EXPECT_EQ(detailOpens, opens);
  EXPECT_EQ(GuestsOf(0), TGuests({Variant("Li"), Variant("Zhao")}));
  EXPECT_EQ(detailOpens, opens + 1);
  EXPECT_EQ(detailQuery->Parameters().ParamByName("TourId").Value(), Variant(1));
  EXPECT_EQ(GuestsOf(3), TGuests{});
  EXPECT_EQ(GuestsOf(2), TGuests({Variant("Sun")}));
  // The first clone keeps its rows while the query shows another tour's, and focusing one
  // of them reopens the query for its tour.
  TDetailController* first = Detail(0);
  EXPECT_EQ(first->Column(1), TGuests({Variant("Li"), Variant("Zhao")}));
  ASSERT_TRUE(first->ChangeFocusedRecordIndex(1));
  EXPECT_EQ(detailQuery->Parameters().ParamByName("TourId").Value(), Variant(1));
  EXPECT_EQ(detailQuery->FieldByName("Guest")->AsString(), "Zhao");
  EXPECT_EQ(Detail(2)->Column(1), TGuests({Variant("Sun")}));
}


// Reopening the query for one clone makes the data set's fields anew: every clone on it
// binds its columns to the new fields, and the clones of other tours keep their rows
// without reopening the query for themselves.
TEST_P(DBDetailTest, SQLModeClonesBindTheFieldsOfTheReopenedQuery) {
  Open("select * from bookings where TourId = :TourId order by Id", true);
  TDetailController* first = Detail(0);
  TDetailController* second = Detail(1);
  ASSERT_EQ(detailQuery->Parameters().ParamByName("TourId").Value(), Variant(2));
  int opens = detailOpens;
  ASSERT_TRUE(first->ChangeFocusedRecordIndex(1));
  EXPECT_EQ(detailQuery->Parameters().ParamByName("TourId").Value(), Variant(1));
  EXPECT_EQ(detailOpens, opens + 1);
  for (TDetailController* d : {first, second}) {
    SCOPED_TRACE(d == first ? "tour 1" : "tour 2");
    EXPECT_EQ(d->GetItemField(0), detailQuery->FieldByName("Id"));
    EXPECT_EQ(d->GetItemField(1), detailQuery->FieldByName("Guest"));
  }
  EXPECT_EQ(first->Column(1), TGuests({Variant("Li"), Variant("Zhao")}));
  EXPECT_EQ(second->Column(1), TGuests({Variant("Wang"), Variant("Chen"), Variant("Zhou")}));
  EXPECT_EQ(detailQuery->FieldByName("Guest")->AsString(), "Zhao");
}

// Clones that do not follow the shared data set (detail sync mode off) keep the query where
// it is: neither focusing one of their rows nor showing their view reopens it for them.
TEST_P(DBDetailTest, SQLModeClonesOutsideDetailSyncModeLeaveTheQueryAlone) {
  Open("select * from bookings where TourId = :TourId order by Id", true);
  pattern->DataModeController()->SetDetailInSyncMode(false);
  TDetailController* first = Detail(0);
  TDetailController* second = Detail(1);
  ASSERT_FALSE(first->DataModeController()->DetailInSyncMode());
  ASSERT_EQ(detailQuery->Parameters().ParamByName("TourId").Value(), Variant(2));
  EXPECT_EQ(first->Column(1), TGuests({Variant("Li"), Variant("Zhao")}));
  int opens = detailOpens;
  first->ChangeFocusedRecordIndex(1);
  first->BeforeViewShow();
  EXPECT_EQ(detailOpens, opens);
  EXPECT_EQ(detailQuery->Parameters().ParamByName("TourId").Value(), Variant(2));
  EXPECT_EQ(second->Column(1), TGuests({Variant("Wang"), Variant("Chen"), Variant("Zhou")}));
}
}  // namespace

namespace {

// A navigator on the detail data set: moving it to a booking of another tour moves the
// master data set to that tour, expands it and focuses the booking in its clone.
TEST_P(DBDetailTest, MovingTheDetailDataSetMovesTheMaster) {
  Open("select * from bookings order by TourId, Id", false);
  ASSERT_TRUE(master->ChangeFocusedRecordIndex(0));
  ASSERT_NE(Detail(0), nullptr);
  struct Case { int BookingId; int TourRecord; int DetailRecord; };
  const Case cases[] = {{5, 2, 0}, {4, 1, 1}, {3, 0, 1}, {6, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.BookingId);
    ASSERT_TRUE(detailQuery->Locate("Id", Variant(c.BookingId), TLocateOptions()));
    EXPECT_EQ(masterQuery->FieldByName("Id")->AsInteger(), c.TourRecord + 1);
    EXPECT_EQ(master->GetFocusedRecordIndex(), c.TourRecord);
    EXPECT_TRUE(master->GetDetailExpanding(c.TourRecord));
    TDetailController* d = Detail(c.TourRecord);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetFocusedRecordIndex(), c.DetailRecord);
    EXPECT_TRUE(d->DBProvider()->IsDataSetCurrent());
    EXPECT_EQ(detailQuery->FieldByName("Id")->AsInteger(), c.BookingId);
  }
  // A master that is editing does not follow.
  EXPECT_TRUE(master->CanSyncMaster());
  masterQuery->Edit();
  EXPECT_FALSE(master->CanSyncMaster());
  ASSERT_TRUE(detailQuery->Locate("Id", Variant(1), TLocateOptions()));
  EXPECT_EQ(masterQuery->FieldByName("Id")->AsInteger(), 2);
  masterQuery->Cancel();
}

// Before a detail row takes the focus, the master's pending edit is posted. With smart
// refresh the master rereads one record and the clone survives; a full reload of the master
// makes its clones anew, and the old clone's focus change is refused instead of touching a
// freed controller.
TEST_P(DBDetailTest, ChangingTheDetailFocusPostsTheMasterFirst) {
  Open("select * from bookings order by TourId, Id", false);
  master->DataModeController()->SetSmartRefresh(true);
  TDetailController* d = Detail(1);
  ASSERT_TRUE(d->ChangeFocusedRecordIndex(0));
  ASSERT_TRUE(master->ChangeFocusedRecordIndex(1));
  master->ChangeDetailExpanding(1, true);
  ASSERT_TRUE(master->GetDetailExpanding(1));
  masterQuery->Edit();
  masterQuery->FieldByName("Name")->SetAsString("西安古城");
  ASSERT_TRUE(d->ChangeFocusedRecordIndex(2));
  EXPECT_EQ(masterQuery->State(), dsBrowse);
  EXPECT_EQ(master->GetValue(1, 1), Variant("西安古城"));
  EXPECT_EQ(detailQuery->FieldByName("Guest")->AsString(), "Zhou");
  EXPECT_EQ(Detail(1), d);

  master->DataModeController()->SetSmartRefresh(false);
  masterQuery->Edit();
  masterQuery->FieldByName("Name")->SetAsString("西安");
  EXPECT_FALSE(d->ChangeFocusedRecordIndex(0));
  EXPECT_EQ(masterQuery->State(), dsBrowse);
  EXPECT_EQ(master->GetValue(1, 1), Variant("西安"));
  // The reloaded master keeps the record expanded, with a clone of its own.
  EXPECT_TRUE(master->GetDetailExpanding(1));
  EXPECT_EQ(GuestsOf(1), TGuests({Variant("Wang"), Variant("Chen"), Variant("Zhou")}));
}

// A record appended to a clone belongs to its master record unless the option is off.
TEST_P(DBDetailTest, NewDetailRecordGetsTheMasterKey) {
  Open("select * from bookings order by TourId, Id", false);
  struct Case { bool Assign; Variant Expected; };
  const Case cases[] = {{true, Variant(3)}, {false, Null()}};
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Assign);
    TDetailController* sibling = Detail(1);
    TDetailController* d = Detail(2);
    ASSERT_EQ(d->GetRecordCount(), 1);
    TcxDataControllerOptions options = d->Options();
    if (c.Assign) options.Include(dcoAssignMasterDetailKeys); else options.Exclude(dcoAssignMasterDetailKeys);
    d->SetOptions(options);
    ASSERT_TRUE(d->ChangeFocusedRecordIndex(0));
    d->Append();
    ASSERT_EQ(detailQuery->State(), dsInsert);
    EXPECT_EQ(detailQuery->FieldByName("TourId")->Value(), c.Expected);
    EXPECT_EQ(d->GetRecordCount(), 2);
    EXPECT_EQ(sibling->GetRecordCount(), 3);  // the sibling takes no row for it
    detailQuery->FieldByName("Id")->SetAsInteger(id++);
    detailQuery->FieldByName("Guest")->SetAsString("Ma");
    d->Post();
    detailQuery->Cancel();
    detailQuery->Close();
    detailQuery->Open();
  }
}

// Keys of two fields: the same city name in two countries has rows of its own.
TEST_P(DBDetailTest, KeysOfTwoFields) {
  OpenLevels("select * from cities order by Country, City", {"Country", "City"}, "Country;City",
             "select * from hotels order by Country, City, Id", {"Id", "Hotel"}, "Country;City", "Country;City",
             false);
  ASSERT_EQ(master->GetRecordCount(), 3);
  auto* r = static_cast<TcxDBDataRelation*>(relation);
  EXPECT_TRUE(cxVarCompareEquals(r->GetMasterKeyValues(1), VarArrayOf({Variant("CN"), Variant("Xian")})));
  struct Case { int MasterRecord; TGuests Hotels; };
  const Case cases[] = {{0, {Variant("Palm")}}, {1, {Variant("Bell"), Variant("Wall")}}, {2, {Variant("Motel")}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.MasterRecord);
    EXPECT_TRUE(master->GetDetailHasChildren(c.MasterRecord, 0));
    EXPECT_EQ(GuestsOf(c.MasterRecord), c.Hotels);
  }
  EXPECT_TRUE(cxVarCompareEquals(master->GetRecordKeyValues(2), VarArrayOf({Variant("US"), Variant("Xian")})));
  EXPECT_EQ(master->FindRecordIndexByKey(Variant("Xian")), -1);
  // The detail data set moved to the American hotel moves the master by both fields.
  ASSERT_TRUE(detailQuery->Locate("Id", Variant(4), TLocateOptions()));
  EXPECT_EQ(master->GetFocusedRecordIndex(), 2);
  EXPECT_EQ(masterQuery->FieldByName("Country")->AsString(), "US");
  // A new hotel of a clone gets both key values.
  TDetailController* d = Detail(1);
  ASSERT_TRUE(d->ChangeFocusedRecordIndex(0));
  d->Append();
  EXPECT_EQ(detailQuery->FieldByName("Country")->AsString(), "CN");
  EXPECT_EQ(detailQuery->FieldByName("City")->AsString(), "Xian");
  d->Cancel();
}

// Grid-mode clones hold a buffer window of the detail data set (one that shows only their
// master's rows); while it shows another master's rows they ignore its changes.
TEST_P(DBDetailTest, GridModeDetailIgnoresAnotherMastersRows) {
  Open("select * from bookings order by TourId, Id", false);
  pattern->DataModeController()->SetGridMode(true);
  EXPECT_FALSE(pattern->IsGridMode());  // a pattern never works in grid mode
  ASSERT_TRUE(detailQuery->Locate("Id", Variant(2), TLocateOptions()));
  TDetailController* d = Detail(1);
  ASSERT_TRUE(d->IsGridMode());
  EXPECT_FALSE(d->IsOtherMasterInGridMode());
  EXPECT_FALSE(d->NeedsTotalUpdate());
  int rows = d->GetRecordCount();
  EXPECT_GT(rows, 0);
  ASSERT_TRUE(detailQuery->Locate("Id", Variant(5), TLocateOptions()));  // tour 3
  EXPECT_TRUE(d->IsOtherMasterInGridMode());
  EXPECT_TRUE(d->NeedsTotalUpdate());
  detailQuery->Refresh();
  EXPECT_EQ(d->GetRecordCount(), rows);
}

// A master in grid mode focuses a row before expanding it: the buffer shows other records
// once the data set moves.
TEST_P(DBDetailTest, GridModeMasterFocusesTheRowItExpands) {
  Open("select * from bookings order by TourId, Id", false);
  master->DataModeController()->SetGridMode(true);
  ASSERT_TRUE(master->IsGridMode());
  ASSERT_TRUE(master->ChangeFocusedRowIndex(0));
  EXPECT_TRUE(master->ChangeDetailExpanding(2, true));
  EXPECT_EQ(master->GetFocusedRecordIndex(), 2);
  EXPECT_EQ(masterQuery->FieldByName("Id")->AsInteger(), 3);
  EXPECT_TRUE(master->GetDetailExpanding(2));
  // Once the data set scrolls, the buffer rows may show other records: details close.
  masterQuery->Next();
  EXPECT_FALSE(master->GetDetailExpanding(2));
}

}  // namespace

namespace {

// A lookup column shows the tour's name but groups, filters and fills new records by the
// key it looks up with; its key values live in sub-fields loaded with the records.
TEST_P(DBDetailTest, LookupColumnWorksByItsKey) {
  Open("select * from bookings order by TourId, Id", false);
  std::unique_ptr<TADOQuery> bookings = BookingsWithTourLookup();
  TDataSource source;
  source.SetDataSet(bookings.get());
  auto dc = TcxCustomDataController::New<TDetailController>();
  int guest = dc->AddColumn("Guest");
  int lookup = dc->AddColumn("Tour");
  dc->SetKeyFieldNames("Id");
  dc->SetDataSource(&source);
  bookings->Open();
  ASSERT_EQ(dc->GetRecordCount(), 6);
  auto* field = dc->DBField(lookup);
  ASSERT_EQ(field->SubFields().size(), 1u);
  EXPECT_EQ(field->SubFields()[0]->Field(), bookings->FieldByName("TourId"));
  EXPECT_EQ(dc->GetValue(1, lookup), Variant("西安"));
  EXPECT_EQ(dc->GetGroupingValue(1, field), Variant(2));
  EXPECT_EQ(dc->GetFilterDataValue(1, field), Variant(2));
  EXPECT_EQ(dc->GetFilterFieldName(dc->Columns[size_t(lookup)].get()), "TourId");
  // Only the key edits a lookup.
  EXPECT_TRUE(field->CanModifyValue(evsKey));
  EXPECT_FALSE(field->CanModifyValue(evsValue));
  // A filter on the lookup compares the key.
  dc->Filter()->AddItem(nullptr, dc->Columns[size_t(lookup)].get(), fokEqual, Variant(2), "西安");
  dc->Filter()->SetActive(true);
  EXPECT_EQ(dc->Column(guest), TGuests({Variant("Wang"), Variant("Chen"), Variant("Zhou")}));
  dc->Filter()->SetActive(false);
  // A record inserted into the group of a tour gets that tour's key.
  dc->Groups()->ChangeGroupIndex(lookup, 0);
  ASSERT_EQ(dc->Groups()->GetLevelCount(), 1);
  int row = dc->GetRowIndexByRecordIndex(4, true);  // Sun, tour 3
  ASSERT_NE(row, -1);
  ASSERT_TRUE(dc->ChangeFocusedRowIndex(row));
  dc->Insert();
  ASSERT_EQ(bookings->State(), dsInsert);
  EXPECT_EQ(bookings->FieldByName("TourId")->Value(), Variant(3));
  dc->Cancel();
  // Rebinding after the data set reopens keeps one sub-field per key.
  bookings->Close();
  bookings->Open();
  EXPECT_EQ(dc->DBField(lookup)->SubFields().size(), 1u);
  EXPECT_EQ(dc->GetGroupingValue(0, dc->DBField(lookup)), Variant(1));
  dc.reset();
}

// Two columns on one lookup field share the first one's store; removed, the first hands the
// second its lookup field with the key sub-fields, so the second still groups and edits by
// the key.
TEST_P(DBDetailTest, ARemovedLookupColumnHandsItsKeysToTheColumnSharingIt) {
  Open("select * from bookings order by TourId, Id", false);
  std::unique_ptr<TADOQuery> bookings = BookingsWithTourLookup();
  TDataSource source;
  source.SetDataSet(bookings.get());
  auto dc = TcxCustomDataController::New<TDetailController>();
  dc->AddColumn("Tour");
  dc->AddColumn("Tour");
  dc->SetDataSource(&source);
  bookings->Open();
  ASSERT_EQ(dc->DBField(1)->ReferenceField(), dc->DBField(0));
  ASSERT_EQ(dc->DBField(0)->SubFields().size(), 1u);

  dc->RemoveItem(dc->Columns[0].get());
  ASSERT_EQ(dc->GetItemCount(), 1);
  TcxDBDataField* heir = dc->DBField(0);
  EXPECT_EQ(dc->GetItemField(0), bookings->FieldByName("Tour"));
  ASSERT_EQ(heir->SubFields().size(), 1u);
  EXPECT_EQ(heir->SubFields()[0]->ParentField(), heir);
  EXPECT_EQ(heir->SubFields()[0]->Field(), bookings->FieldByName("TourId"));
  EXPECT_EQ(dc->GetValue(1, 0), Variant("西安"));
  EXPECT_EQ(dc->GetGroupingValue(1, heir), Variant(2));
  EXPECT_TRUE(heir->CanModifyValue(evsKey));
  // The heir frees the sub-fields it took over.
  dc.reset();
}

}  // namespace
