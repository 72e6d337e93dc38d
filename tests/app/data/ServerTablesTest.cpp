// The business tables on both engines: schema, statements, criteria and the dialect forms
// their SQL uses (top, Month/Day, like, joins).
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "TableTestSupport.h"
#include "app/data/DirectoryTables.h"
#include "app/data/FrontDeskTables.h"
#include "app/data/MasterTables.h"
#include "app/data/Schema.h"
#include "platform/rtl/DialogService.h"

namespace {

using dbtest::TEngine;

class ServerTablesTest : public ::testing::TestWithParam<TEngine> {
protected:
  void SetUp() override {
    REQUIRE_ENGINE(GetParam());
    InitializeDatabaseUnit();
    ASSERT_TRUE(AppDatabase->Connect(dbtest::FreshConnectionString(GetParam())));
    CreateBusinessTables(*AppDatabase);
    CreateBusinessTables(*AppDatabase);  // a second start finds them made
  }
  void TearDown() override { FinalizeDatabaseUnit(); }
  TScriptedDialogService Dialogs;
};

INSTANTIATE_TEST_SUITE_P(Engines, ServerTablesTest, ::testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const auto& info) { return String(dbtest::EngineName(info.param)); });

TEST_P(ServerTablesTest, EveryTableSavesAndReadsBack) {
  SaveAndReadBack<TXianLuSet, TXianLuWhere>(XianLuTable());
  SaveAndReadBack<TTuanDuiSet, TTuanDuiWhere>(TuanDuiTable());
  SaveAndReadBack<TDanWeiKeHuSet, TDanWeiKeHuWhere>(DanWeiKeHuTable());
  SaveAndReadBack<TGeRenKeHuSet, TGeRenKeHuWhere>(GeRenKeHuTable());
  SaveAndReadBack<TLvXingSheSet, TLvXingSheWhere>(LvXingSheTable());
  SaveAndReadBack<TJiaMengSet, TJiaMengWhere>(JiaMengTable());
  SaveAndReadBack<TYuangongSet, TYuangongWhere>(YuangongTable());
  SaveAndReadBack<TYouKeZiXunSet, TYouKeZiXunWhere>(YouKeZiXunTable());
  SaveAndReadBack<TTouSuSet, TTouSuWhere>(TouSuTable());
  SaveAndReadBack<THuoCheSet, THuoCheWhere>(HuoCheTable());
  SaveAndReadBack<TQiCheSet, TQiCheWhere>(QiCheTable());
  SaveAndReadBack<TLunChuanSet, TLunChuanWhere>(LunChuanTable());
  SaveAndReadBack<TFeiJiSet, TFeiJiWhere>(FeiJiTable());
  SaveAndReadBack<TJingDianSet, TJingDianWhere>(JingDianTable());
  SaveAndReadBack<TJiuDianSet, TJiuDianWhere>(JiuDianTable());
  SaveAndReadBack<TCanYinSet, TCanYinWhere>(CanYinTable());
  SaveAndReadBack<TGuoWuSet, TGuoWuWhere>(GuoWuTable());
  SaveAndReadBack<TDingPiaoSet, TDingPiaoWhere>(DingPiaoTable());
  SaveAndReadBack<TQianZhengSet, TQianZhengWhere>(QianZhengTable());
  SaveAndReadBack<TDaoYouSet, TDaoYouWhere>(DaoYouTable());
  SaveAndReadBack<TCheDuiSet, TCheDuiWhere>(CheDuiTable());
}

TEST_P(ServerTablesTest, CriteriaNavigationAndJoinsOnTheEngine) {
  TGeRenKeHuSet people;
  TGeRenKeHuWhere who;
  people.Query(who);
  for (auto [name, born] : {std::pair{"Zhang", EncodeDate(1980, 2, 29)}, {"zhao", EncodeDate(1985, 2, 3)}}) {
    RGeRenKeHu r;
    r.XinMing = name;
    r.ShengRi = VarFromDateTime(born);
    ASSERT_TRUE(people.SaveRecord(r));
  }
  who.Fld("ShengRiMonth")->SetAsInteger(2);
  who.Fld("ShengRiDay")->SetAsInteger(29);
  EXPECT_EQ(people.Query(who), 1);
  who.Clear();
  who.Fld("XinMing")->SetAsString("ZH");
  EXPECT_EQ(people.Query(who), 2) << "contained, without regard to case as the original engines compare";

  RGeRenKeHu r;
  ASSERT_TRUE(TGeRenKeHuSet::Navigate(1, 1, r));
  EXPECT_EQ(r.XinMing, "zhao");
  EXPECT_FALSE(TGeRenKeHuSet::Navigate(2, 1, r));

  RTuanDui g;
  g.TuanDuiBianHao = "T9";
  TTuanDuiSet groups;
  TTuanDuiWhere gw;
  groups.Query(gw);
  ASSERT_TRUE(groups.SaveRecord(g));
  TBaomingSet signUps;
  TBaomingWhere sw;
  signUps.Query(sw);
  RBaoming b;
  b.TuanduiId = g.Id;
  b.YoukeXinming = "客";
  ASSERT_TRUE(signUps.SaveRecord(b));
  sw.Fld("TuanduiHao")->SetAsString("t9");
  EXPECT_EQ(signUps.Query(sw), 1);
  EXPECT_EQ(signUps.Field("TuanduiHao")->AsString(), "T9");

  RXianLu route;
  route.Quyv = "华南";
  ASSERT_TRUE(TXianLuSet::StoreRecord(route));
  route.Id = 0;
  route.Quyv = "华北";
  ASSERT_TRUE(TXianLuSet::StoreRecord(route));
  String regions = TXianLuSet::DistinctQuyv();
  EXPECT_NE(regions.find("华南\r\n"), String::npos);
  EXPECT_NE(regions.find("华北\r\n"), String::npos);
}

}  // namespace
