#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/data/MasterTables.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Properties.h"

namespace {

class MasterTablesTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = std::filesystem::path(::testing::TempDir()) / ("travel-tables-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    auto file = Dir / "travel.mdb";
    std::filesystem::remove(file);
    InitializeDatabaseUnit();
    ASSERT_TRUE(AppDatabase->Connect("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string() + ";"));
    CreateMasterTables(*AppDatabase);
  }
  void TearDown() override {
    FinalizeDatabaseUnit();
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
  }
  std::filesystem::path Dir;

  RXianLu Route(const char* name, int days, const char* region = "华南") {
    RXianLu r;
    r.MingCheng = name;
    r.TianShu = days;
    r.Quyv = region;
    r.RiCheng = "第一天：出发";
    return r;
  }

  std::vector<int> Ids(TXianLuSet& set) {
    std::vector<int> ids;
    for (set.Query()->First(); !set.Query()->Eof(); set.Query()->Next()) ids.push_back(set.IdField->AsInteger());
    return ids;
  }

  TScriptedDialogService Dialogs;
};

TEST_F(MasterTablesTest, SchemaAndFieldsFollowTheTableDescription) {
  CreateMasterTables(*AppDatabase);  // a second time changes nothing
  EXPECT_TRUE(TableExists(*AppDatabase, "xianlu"));
  EXPECT_TRUE(TableExists(*AppDatabase, "TuanDui"));
  EXPECT_FALSE(TableExists(*AppDatabase, "nosuch"));
  TTuanDuiSet set;
  TADOQuery* q = set.Query();
  ASSERT_EQ(q->FieldCount(), 13);
  EXPECT_EQ(q->Fields()[0]->FieldName(), "Id");
  EXPECT_EQ(q->Fields()[6]->FieldName(), "ChuTuanShiJian");
  EXPECT_EQ(q->Fields()[6]->ClassType(), TDateTimeField::StaticClass());
  EXPECT_EQ(q->Fields()[1]->ClassType(), TWideStringField::StaticClass());
  EXPECT_EQ(q->Fields()[1]->Size(), 50);
  EXPECT_EQ(q->Fields()[12]->ClassType(), TMemoField::StaticClass());
  EXPECT_EQ(q->Fields()[8]->DisplayLabel(), "导游人数");
  TTuanDuiWhere where;
  EXPECT_EQ(where.DataSet()->FieldCount(), 17);
  EXPECT_EQ(where.Fld("ChuTuanShiJian1")->ClassType(), TDateTimeField::StaticClass());
  EXPECT_EQ(where.Fld("YeWuYuan")->Size(), 50);
  EXPECT_EQ(where.DataSet()->State(), dsInsert);
}

TEST_F(MasterTablesTest, SavingNewRoutesNumbersThemAndShowsThemWithoutRequery) {
  TXianLuSet set;
  TXianLuWhere where;
  EXPECT_EQ(set.Query(where), 0);
  EXPECT_EQ(set.Query()->SQL()->Text(), "select * from xianlu order by Id\r\n");
  RXianLu r = Route("桂林山水", 5);
  ASSERT_TRUE(set.SaveRecord(r));
  EXPECT_EQ(r.Id, 1) << "the first row of an empty table";
  AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng) values (41, 'x')");
  RXianLu r2 = Route("九寨沟", 7);
  ASSERT_TRUE(set.SaveRecord(r2));
  EXPECT_EQ(r2.Id, 42);
  EXPECT_EQ(Ids(set), (std::vector<int>{1, 42}));
  // An update by Id, read back from the database.
  r.TianShu = 6;
  ASSERT_TRUE(set.SaveRecord(r));
  RXianLu loaded;
  ASSERT_TRUE(TXianLuSet::LoadById(1, loaded));
  EXPECT_EQ(loaded.TianShu, 6);
  EXPECT_EQ(loaded.RiCheng, "第一天：出发");
  loaded.MingCheng = "changed";
  EXPECT_FALSE(TXianLuSet::LoadById(99, loaded));
  EXPECT_EQ(loaded.MingCheng, "") << "texts cleared";
}

TEST_F(MasterTablesTest, CriteriaBecomeParameters) {
  TXianLuSet set;
  for (auto r : {Route("桂林山水", 5, "华南"), Route("O'Neil 100% tour", 10, "欧洲"), Route("张家界", 3, "华中"),
                 Route("海南岛", 12, "华南"), Route("O'Neil 1000 tour", 2, "欧洲"), Route("黄山!二日游", 2, "华东")})
    ASSERT_TRUE(TXianLuSet::StoreRecord(r));
  TXianLuWhere where;
  where.Fld("TianShu1")->SetAsInteger(5);
  where.Fld("TianShu2")->SetAsInteger(10);
  set.Query(where);
  EXPECT_EQ(set.Query()->SQL()->Text(), "select * from xianlu where TianShu >= :W1 and TianShu <= :W2 order by Id\r\n");
  EXPECT_EQ(Ids(set), (std::vector<int>{1, 2}));
  where.Clear();
  where.Fld("Quyv")->SetAsString("华南");
  where.Fld("MingCheng")->SetAsString("岛");
  EXPECT_EQ(set.Query(where), 1);
  // A quote and the wildcards of a contains-match stay text: "100%" finds the route named
  // with it, not "1000"; "_" stands for itself, not for any one character; the character
  // that escapes them is itself too.
  const std::pair<const char*, std::vector<int>> typed[] = {
      {"O'Neil 100%", {2}}, {"100_", {}}, {"%", {2}}, {"_", {}}, {"0%", {2}}, {"!", {6}}, {"山!二", {6}},
      {"!%", {}},           {"' or 1=1 --", {}},
  };
  for (const auto& [text, found] : typed) {
    where.Clear();
    where.Fld("MingCheng")->SetAsString(text);
    set.Query(where);
    EXPECT_EQ(Ids(set), found) << text;
  }
  where.Clear();
  where.IdFld()->SetAsInteger(-1);
  EXPECT_EQ(set.Query(where), 6) << "an Id of 0 or less adds no condition";
  where.IdFld()->SetAsInteger(3);
  EXPECT_EQ(set.Query(where), 1);
}

TEST_F(MasterTablesTest, DateRangesCompareTheDateOnly) {
  TTuanDuiSet set;
  TTuanDuiWhere where;
  set.Query(where);
  const TDateTime day = EncodeDate(2013, 1, 19);
  RTuanDui a;
  a.TuanDuiBianHao = "T001";
  a.ChuTuanShiJian = VarFromDateTime(day);
  RTuanDui b;
  b.TuanDuiBianHao = "T002";
  b.ChuTuanShiJian = VarFromDateTime(day + 0.5);  // noon of the same day
  RTuanDui c;
  c.TuanDuiBianHao = "T003";  // no date
  ASSERT_TRUE(set.SaveRecord(a));
  ASSERT_TRUE(set.SaveRecord(b));
  ASSERT_TRUE(set.SaveRecord(c));
  EXPECT_EQ(c.Id, 3);
  EXPECT_TRUE(VarIsNull(c.ChuTuanShiJian));
  where.Fld("ChuTuanShiJian1")->SetAsDateTime(day + 0.9);
  EXPECT_EQ(set.Query(where), 2) << "from the date, whatever the time typed";
  where.Clear();
  where.Fld("ChuTuanShiJian2")->SetAsDateTime(day);
  EXPECT_EQ(set.Query(where), 1) << "a 'to' date excludes later times of that day";
  EXPECT_EQ(set.Field("TuanDuiBianHao")->AsString(), "T001");
  RTuanDui read;
  set.ReadRecord(read);
  EXPECT_DOUBLE_EQ(VarToDateTime(read.ChuTuanShiJian), day);
}

TEST_F(MasterTablesTest, SaveRecordOfARowNotInTheList) {
  TTuanDuiSet set;
  TTuanDuiWhere where;
  RTuanDui a;
  a.TuanDuiBianHao = "T001";
  ASSERT_TRUE(set.SaveRecord((set.Query(where), a)));
  where.Fld("TuanDuiBianHao")->SetAsString("nothing");
  set.Query(where);
  // Stored but filtered out of the list: updated by its Id, then shown in the list.
  a.YeWuYuan = "李";
  EXPECT_TRUE(set.SaveRecord(a));
  EXPECT_TRUE(Dialogs.Calls().empty());
  ASSERT_EQ(set.Query()->RecordCount(), 1);
  EXPECT_EQ(set.Field("YeWuYuan")->AsString(), "李");
  RTuanDui stored;
  ASSERT_TRUE(TTuanDuiSet::Navigate(1, 0, stored));
  EXPECT_EQ(stored.YeWuYuan, "李");
  // Neither listed nor stored: the notice, and nothing changes.
  Dialogs.Answer(mrOk);
  RTuanDui gone;
  gone.Id = 77;
  EXPECT_FALSE(set.SaveRecord(gone));
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "\r\n没有定位到77\t");
  EXPECT_EQ(set.Query()->RecordCount(), 1);
  set.Query(where);
  // A negative Id is appended, finds no row to update, and the cached row goes again.
  RTuanDui neg;
  neg.Id = -5;
  EXPECT_FALSE(set.SaveRecord(neg));
  EXPECT_EQ(set.Query()->RecordCount(), 0);
  EXPECT_EQ(set.Query()->State(), dsBrowse);
}

TEST_F(MasterTablesTest, DeletingAndStepping) {
  TXianLuSet set;
  for (int i = 1; i <= 3; ++i) {
    RXianLu r = Route(("线路" + std::to_string(i)).c_str(), i);
    ASSERT_TRUE(TXianLuSet::StoreRecord(r));
  }
  TXianLuWhere where;
  where.IdFld()->SetAsInteger(2);
  set.Query(where);
  EXPECT_FALSE(set.DeleteById(3)) << "in the database but not in the list";
  set.Query((where.Clear(), where));
  RXianLu r;
  EXPECT_TRUE(set.Prior(r));
  EXPECT_EQ(r.Id, 1) << "at the first row the same row is read again";
  EXPECT_TRUE(set.Next(r));
  EXPECT_EQ(r.MingCheng, "线路2");
  // The route list reads what the database holds, not the cached row.
  AppDatabase->ExecSQL("update xianlu set MingCheng='改' where Id=2");
  set.ReadRecord(r);
  EXPECT_EQ(r.MingCheng, "改");
  EXPECT_TRUE(set.DeleteById(2));
  EXPECT_EQ(Ids(set), (std::vector<int>{1, 3}));
  EXPECT_FALSE(TXianLuSet::LoadById(2, r));
  TXianLuSet closed;
  EXPECT_FALSE(closed.Next(r));
  // A list whose search failed has no rows to delete from: nothing is deleted, nothing raised.
  EXPECT_FALSE(closed.DeleteById(1));
  EXPECT_TRUE(TXianLuSet::LoadById(1, r));
}

TEST_F(MasterTablesTest, NavigateAndDistinct) {
  for (auto r : {Route("a", 1, "华南"), Route("b", 2, "华北"), Route("c", 3, "华南")}) ASSERT_TRUE(TXianLuSet::StoreRecord(r));
  AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng) values (10, 'd')");
  RXianLu r;
  ASSERT_TRUE(TXianLuSet::Navigate(2, 0, r));
  EXPECT_EQ(r.MingCheng, "b");
  ASSERT_TRUE(TXianLuSet::Navigate(3, 1, r));
  EXPECT_EQ(r.Id, 10);
  ASSERT_TRUE(TXianLuSet::Navigate(10, -1, r));
  EXPECT_EQ(r.Id, 3);
  // Any mode but 0 and 1 steps back, as -1 does.
  ASSERT_TRUE(TXianLuSet::Navigate(10, 2, r));
  EXPECT_EQ(r.Id, 3);
  r.MingCheng = "kept";
  EXPECT_FALSE(TXianLuSet::Navigate(1, 2, r));
  EXPECT_EQ(r.MingCheng, "kept");
  r.MingCheng = "kept";
  EXPECT_FALSE(TXianLuSet::Navigate(10, 1, r));
  EXPECT_EQ(r.MingCheng, "kept");
  // Each value once, in order, the Null region of row 10 first as an empty line.
  EXPECT_EQ(TXianLuSet::DistinctQuyv(), "\r\n华北\r\n华南\r\n");
  EXPECT_EQ(TTuanDuiSet::DistinctXianluQvyv(), "");
}

TEST_F(MasterTablesTest, SingleRecordPrintHandsTheRowToTheReportChooser) {
  for (auto r : {Route("a", 1), Route("b", 2)}) ASSERT_TRUE(TXianLuSet::StoreRecord(r));
  struct TPrinted {
    int Group = 0;
    std::size_t Sets = 0;
    int Rows = 0;
    String Name;
  } printed;
  SetShowReporter([&](const std::vector<TDataSet*>& Sets, int Group, const TRecordOrder&) {
    printed.Group = Group;
    printed.Sets = Sets.size();
    printed.Rows = Sets.empty() ? 0 : Sets[0]->RecordCount();
    printed.Name = Sets.empty() ? String() : Sets[0]->FieldByName("MingCheng")->AsString();
  });
  RXianLu route;
  route.Id = 2;
  EXPECT_TRUE(TXianLuSet::Print(route));
  EXPECT_EQ(printed.Group, 3);
  EXPECT_EQ(printed.Sets, 1u);  // the templates' d0 only
  EXPECT_EQ(printed.Rows, 1);
  EXPECT_EQ(printed.Name, "b");
  // A record not stored yet names no row: the whole table goes to the report.
  printed = {};
  EXPECT_TRUE(TXianLuSet::Print(RXianLu{}));
  EXPECT_EQ(printed.Group, 3);
  EXPECT_EQ(printed.Rows, 2);
  // Staff have no report group: nothing is printed.
  printed = {};
  EXPECT_TRUE(TYuangongSet::Print(RYuangong{}));
  EXPECT_EQ(printed.Sets, 0u);
  // Without the print glue of the list windows the user is told.
  SetShowReporter(nullptr);
  Dialogs.Answer(mrOk);
  EXPECT_TRUE(TXianLuSet::Print(route));
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_NE(Dialogs.Calls()[0].Text.find("此版本未提供报表打印功能."), String::npos);
}

}  // namespace

namespace {

TEST_F(MasterTablesTest, BirthdayAndExactCriteria) {
  TGeRenKeHuSet set;
  TGeRenKeHuWhere where;
  set.Query(where);
  for (auto [name, born] : {std::pair{"甲", EncodeDate(1980, 2, 29)}, {"乙", EncodeDate(1985, 2, 28)}, {"丙", EncodeDate(1990, 3, 29)}}) {
    RGeRenKeHu r;
    r.XinMing = name;
    r.ShengRi = VarFromDateTime(born);
    r.BeiZhu = String(name) == "甲" ? "常客" : "新客";
    ASSERT_TRUE(set.SaveRecord(r));
  }
  where.Fld("ShengRiMonth")->SetAsInteger(2);
  EXPECT_EQ(set.Query(where), 2);
  where.Fld("ShengRiDay")->SetAsInteger(29);
  EXPECT_EQ(set.Query(where), 1);
  EXPECT_EQ(set.Field("XinMing")->AsString(), "甲");
  where.Fld("ShengRiMonth")->SetAsInteger(4);
  EXPECT_EQ(set.Query(where), 0);
  where.Clear();
  // The note selects the customers whose note holds the text anywhere; the text is a value,
  // never a piece of the statement (a quote in it is looked for, it does not break the search).
  struct {
    const char* Text;
    std::vector<String> Names;  // in the order they were saved
  } notes[] = {
      {"常客", {"甲"}},
      {"新", {"乙", "丙"}},
      {"客", {"甲", "乙", "丙"}},
      {"贵宾", {}},
      {"' or ''='", {}},
  };
  for (const auto& n : notes) {
    where.Clear();
    where.Fld("BeiZhu")->SetAsString(n.Text);
    std::vector<String> found;
    set.Query(where);
    for (set.Query()->First(); !set.Query()->Eof(); set.Query()->Next()) found.push_back(set.Field("XinMing")->AsString());
    EXPECT_EQ(found, n.Names) << n.Text;
  }
  where.Clear();
  where.Fld("ShengRi1")->SetAsDateTime(EncodeDate(1990, 1, 1));
  where.Fld("ShengRi2")->SetAsDateTime(EncodeDate(1980, 1, 1));
  EXPECT_EQ(set.Query(where), 0) << "a 'to' date before the 'from' date";

  TYuangongSet staff;
  TYuangongWhere staffWhere;
  staff.Query(staffWhere);
  for (const char* sex : {"男", "女", "男性"}) {
    RYuangong r;
    r.XinBei = sex;
    ASSERT_TRUE(staff.SaveRecord(r));
  }
  staffWhere.Fld("XinBei")->SetAsString("男");
  EXPECT_EQ(staff.Query(staffWhere), 1) << "equal, not contained";
}

// A caller that knows the criteria only by their names (a criteria object made by its class
// name, its fields found by property name) sets them there, and the table's search applies
// them: the published fields are the ones the search reads.
TEST_F(MasterTablesTest, TheSearchAppliesWhatIsSetThroughThePublishedCriteria) {
  TXianLuSet set;
  RXianLu routes[] = {Route("长城一日游", 1), Route("三峡五日游", 5), Route("桂林山水", 4)};
  routes[0].ShiFaDi = "北京";
  routes[1].ShiFaDi = "重庆";
  routes[2].ShiFaDi = "北京";
  for (RXianLu& r : routes) ASSERT_TRUE(TXianLuSet::StoreRecord(r));
  std::unique_ptr<TCustomWhere> where(CreateAs<TCustomWhere>(FindClass("TXianLuWhere")));
  auto* typed = dynamic_cast<TXianLuWhere*>(where.get());
  ASSERT_NE(typed, nullptr);
  auto field = [&](const char* Name) { return dynamic_cast<TField*>(GetObjectProp(where.get(), Name)); };
  field("ShiFaDiFld")->SetAsString("北");
  field("TianShu1Fld")->SetAsInteger(2);
  ASSERT_EQ(set.Query(*typed), 1);
  EXPECT_EQ(set.Field("MingCheng")->AsString(), "桂林山水");
  where->Clear();
  EXPECT_TRUE(field("ShiFaDiFld")->IsNull());
  EXPECT_EQ(set.Query(*typed), 3);
}

}  // namespace
