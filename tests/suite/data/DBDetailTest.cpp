// Master-detail over data sets: detail controllers sharing one detail data set, each reading
// the key range of its master record, or reopening a parameterised query per master record.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/db/ADODB.h"
#include "suite/data/cxDBData.h"

namespace {

class TColumn : public TObject {};

class TDetailController : public TcxDBDataController {
public:
  using TcxDBDataController::TcxDBDataController;
  std::vector<std::unique_ptr<TColumn>> Columns;
  int AddColumn(const String& AFieldName) {
    Columns.push_back(std::make_unique<TColumn>());
    AddItem(Columns.back().get());
    int index = GetItemCount() - 1;
    ChangeFieldName(index, AFieldName);
    return index;
  }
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

class DBDetailTest : public ::testing::Test {
protected:
  void SetUp() override {
    file = std::filesystem::temp_directory_path() /
           ("cxdbdetail-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    std::filesystem::remove(file);
    conn.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string());
    conn.SetLoginPrompt(false);
    conn.Open();
    conn.Execute("create table tours (Id integer primary key, Name varchar(40))");
    conn.Execute("insert into tours values (1, '桂林'), (2, '西安'), (3, '三亚'), (4, '拉萨')");
    conn.Execute("create table bookings (Id integer primary key, TourId integer, Guest varchar(40))");
    // Tour 4 has no bookings; the rows of a tour are not stored next to each other.
    conn.Execute("insert into bookings values (1, 1, 'Li'), (2, 2, 'Wang'), (3, 1, 'Zhao'), (4, 2, 'Chen'), "
                 "(5, 3, 'Sun'), (6, 2, 'Zhou')");
  }
  void TearDown() override {
    master.reset();
    pattern.reset();
    detailQuery.reset();
    masterQuery.reset();
    conn.Close();
    std::filesystem::remove(file);
  }

  // A master over the tours and a detail pattern over the bookings, linked TourId = Id.
  void Open(const String& ADetailSQL, bool ASQLMode, const String& AMasterKeyFieldNames = "Id") {
    masterQuery = std::make_unique<TADOQuery>();
    masterQuery->SetConnection(&conn);
    masterQuery->SQL()->SetText("select * from tours order by Id");
    masterSource.SetDataSet(masterQuery.get());
    detailQuery = std::make_unique<TADOQuery>();
    detailQuery->SetConnection(&conn);
    detailQuery->SQL()->SetText(ADetailSQL);
    detailQuery->AfterOpen = [this](TDataSet*) { ++detailOpens; };
    detailSource.SetDataSet(detailQuery.get());

    master = TcxCustomDataController::New<TMasterController>();
    master->AddColumn("Id");
    master->AddColumn("Name");
    master->SetKeyFieldNames("Id");
    master->SetDataSource(&masterSource);
    relation = master->GetRelations()->Add(&level);

    pattern = TcxCustomDataController::New<TDetailController>();
    pattern->AddColumn("Id");
    pattern->AddColumn("Guest");
    pattern->SetKeyFieldNames("Id");
    pattern->DataModeController()->SetDetailInSQLMode(ASQLMode);
    pattern->SetDataSource(&detailSource);
    pattern->SetMasterMode(relation, true);
    pattern->SetDetailKeyFieldNames("TourId");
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

  std::filesystem::path file;
  TADOConnection conn;
  std::unique_ptr<TADOQuery> masterQuery, detailQuery;
  TDataSource masterSource, detailSource;
  std::unique_ptr<TMasterController> master;
  std::unique_ptr<TDetailController> pattern;
  TObject level;
  TcxCustomDataRelation* relation = nullptr;
  int detailOpens = 0;
};

using TGuests = std::vector<Variant>;

TEST_F(DBDetailTest, EachMasterRecordReadsItsKeyRange) {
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

TEST_F(DBDetailTest, BadMasterRecordAndMissingDataSetAreReported) {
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

TEST_F(DBDetailTest, WithoutMasterKeyNamesTheRelationIsNotLinked) {
  Open("select * from bookings order by TourId, Id", false, "");
  auto* r = static_cast<TcxDBDataRelation*>(relation);
  EXPECT_FALSE(r->IsLinked());
  EXPECT_TRUE(r->GetMasterKeyValues(0).IsEmpty());
  EXPECT_EQ(pattern->GetLinkedDetailKeyFieldNames(), "");
  EXPECT_EQ(GuestsOf(0), TGuests{});
  EXPECT_FALSE(master->GetDetailHasChildren(1, 0));
}

TEST_F(DBDetailTest, SwitchingMasterRecordsMovesTheDataSetCurrentClone) {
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
  ASSERT_TRUE(second->ChangeFocusedRecordIndex(2));
  EXPECT_EQ(detailQuery->FieldByName("Guest")->AsString(), "Zhou");
  // The first clone still holds its own rows and can take the data set back.
  EXPECT_EQ(first->Column(1), TGuests({Variant("Li"), Variant("Zhao")}));
  ASSERT_TRUE(first->ChangeFocusedRecordIndex(0));
  EXPECT_EQ(detailQuery->FieldByName("Guest")->AsString(), "Li");
}

TEST_F(DBDetailTest, EditedDetailIsPostedBack) {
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

TEST_F(DBDetailTest, HasChildrenEventDecidesWithoutTheDataSet) {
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

TEST_F(DBDetailTest, DetailFirstEventReplacesTheAdapter) {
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
TEST_F(DBDetailTest, SQLModeReopensTheQueryPerMasterRecord) {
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

}  // namespace
