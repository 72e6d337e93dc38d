// The business tables on both engines: schema, statements, criteria and the dialect forms
// their SQL uses (top, Month/Day, like, joins).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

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
    Conn = dbtest::FreshConnectionString(GetParam());
    ASSERT_TRUE(AppDatabase->Connect(Conn));
    CreateBusinessTables(*AppDatabase);
    CreateBusinessTables(*AppDatabase);  // a second start finds them made
  }
  void TearDown() override { FinalizeDatabaseUnit(); }
  // Answers once the server shows a session waiting for a lock; SQLite has no such view,
  // there a short pause lets the other connection reach its wait.
  void AwaitLockWait(TDatabase& Watcher) {
    if (GetParam() == TEngine::SQLite) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return;
    }
    TADOQuery q;
    q.SetConnection(Watcher.Connection());
    q.SQL()->SetText("select count(*) from pg_stat_activity where datname = current_database() and wait_event_type = 'Lock'");
    for (int i = 0; i < 1000; ++i) {
      q.Close();
      q.Open();
      if (q.Fields()[0]->AsInteger() > 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the other save never waited";
  }
  // A complaint saved through the set after a search for all rows.
  static RTouSu SavedComplaint(TTouSuSet& Set, const char* Name) {
    TTouSuWhere all;
    Set.Query(all);
    RTouSu r;
    r.XinMing = Name;
    EXPECT_TRUE(Set.SaveRecord(r));
    return r;
  }
  String Conn;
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

// Another operator's save holds its insert uncommitted while ours runs: ours waits for it
// and takes the next Id instead of the same one.
TEST_P(ServerTablesTest, OperatorsSavingAtOnceTakeDifferentIds) {
  TTouSuSet complaints;
  TTouSuWhere all;
  complaints.Query(all);
  struct {
    const char* Table;
    std::function<int()> Save;  // answers the Id stored
  } cases[] = {
      {"tousu",
       [&] {
         RTouSu r;
         r.XinMing = "ours";
         return complaints.SaveRecord(r) ? r.Id : 0;
       }},
      {"xianlu",
       [] {
         RXianLu r;
         r.MingCheng = "ours";
         return TXianLuSet::StoreRecord(r) ? r.Id : 0;
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Table);
    TDatabase other;
    ASSERT_TRUE(other.Connect(Conn));
    other.BeginWriteTrans(c.Table);
    ASSERT_EQ(other.ExecSQL("insert into " + String(c.Table) + " (Id) values (1)"), 1);
    int id = 0;
    String failure;
    std::thread ours([&] {
      try {
        id = c.Save();
      } catch (const Exception& e) {
        failure = e.Message();
      }
    });
    AwaitLockWait(other);
    other.CommitTrans();
    ours.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(id, 2);
  }
  EXPECT_EQ(complaints.Query()->RecordCount(), 1);
  EXPECT_EQ(complaints.IdField->AsInteger(), 2);
}

// A statement that raises while saving leaves the list's rows as they were, whether the
// save was an edit or a new row.
TEST_P(ServerTablesTest, ARaisingSaveLeavesTheCachedRowsAsTheyWere) {
  TTouSuSet set;
  RTouSu kept = SavedComplaint(set, "kept");
  // A table of the same name without the columns: the largest Id reads, writes fail.
  AppDatabase->ExecSQL("alter table tousu rename to tousu_moved");
  AppDatabase->ExecSQL("create table tousu (Id integer primary key)");
  RTouSu edited = kept;
  edited.XinMing = "edited";
  RTouSu added;
  added.XinMing = "added";
  for (RTouSu* rec : {&edited, &added}) {
    SCOPED_TRACE(rec->XinMing);
    EXPECT_THROW(set.SaveRecord(*rec), Exception);
    EXPECT_EQ(set.Query()->State(), dsBrowse);
    EXPECT_EQ(set.Query()->RecordCount(), 1);
    EXPECT_EQ(set.Field("XinMing")->AsString(), "kept");
  }
  EXPECT_FALSE(AppDatabase->InTransaction());
}

// A record missing from the list's rows: updated by its Id, then among the rows; a
// transient table object that never searched still saves it.
TEST_P(ServerTablesTest, ARecordNotAmongTheRowsIsSavedByItsId) {
  TTouSuSet first;
  RTouSu a = SavedComplaint(first, "a");

  TTouSuSet transient;
  a.LeiRong = "second save";
  ASSERT_TRUE(transient.SaveRecord(a));
  TTouSuWhere where;
  where.Fld("XinMing")->SetAsString("nobody");
  TTouSuSet filtered;
  filtered.Query(where);
  a.BeiZhu = "third save";
  ASSERT_TRUE(filtered.SaveRecord(a));
  EXPECT_EQ(filtered.Query()->RecordCount(), 1);
  EXPECT_EQ(filtered.Field("BeiZhu")->AsString(), "third save");
  EXPECT_TRUE(Dialogs.Calls().empty());

  RTouSu stored;
  ASSERT_TRUE(TTouSuSet::Navigate(a.Id, 0, stored));
  EXPECT_EQ(stored.LeiRong, "second save");
  EXPECT_EQ(stored.BeiZhu, "third save");
  EXPECT_EQ(first.Query(where), 0);

  Dialogs.Answer(mrOk);
  RTouSu gone;
  gone.Id = 9;
  EXPECT_FALSE(filtered.SaveRecord(gone));
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "\r\n没有定位到9\t");
  EXPECT_EQ(filtered.Query()->RecordCount(), 1);
}

// A statement the server rejects is reported once, by the statement's box; the caller
// stops silently.
TEST_P(ServerTablesTest, AFailedSearchIsReportedOnce) {
  TTouSuSet set;
  struct {
    const char* Name;
    std::function<void()> Open;
  } cases[] = {
      {"table set", [&] { set.Open("select nosuch from tousu"); }},
      {"record set", [] { AppRecordSet->Open("select nosuch from tousu"); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::size_t before = Dialogs.Calls().size();
    Dialogs.Answer(mrOk);
    EXPECT_THROW(c.Open(), EAbort);
    ASSERT_EQ(Dialogs.Calls().size(), before + 1);
    const String& text = Dialogs.Calls()[before].Text;
    EXPECT_EQ(text.rfind("\r\nSQL语句错误,原文如下:\r\nselect nosuch from tousu\r\n\r\n错误提示:\r\n", 0), 0u) << text;
  }
}

}  // namespace
