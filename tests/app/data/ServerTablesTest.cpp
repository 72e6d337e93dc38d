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
  // A row of Table with Id and the text in Column, nothing else.
  static void Insert(const char* Table, const char* Column, int Id, const String& Text) {
    AppDatabase->ExecSQL(Format("insert into %s (Id, %s) values (:Id, :T)", {String(Table), String(Column)}),
                         {DBParam("Id", Id), DBParam("T", Text)});
  }
  // The texts of the column, in Id order, joined by "|".
  static String Texts(const char* Table, const char* Column) {
    TADOQuery q;
    q.SetConnection(AppDatabase->Connection());
    q.SQL()->SetText(Format("select %s from %s order by Id", {String(Column), String(Table)}));
    q.Open();
    String out;
    for (; !q.Eof(); q.Next()) out += (out.empty() ? "" : "|") + q.Fields()[0]->AsString();
    return out;
  }
  static int StoredRoute(const String& Name) {
    RXianLu r;
    r.MingCheng = Name;
    EXPECT_TRUE(TXianLuSet::StoreRecord(r));
    return r.Id;
  }
  static int StoredStaff(const String& Name) {
    TYuangongSet set;
    TYuangongWhere all;
    set.Query(all);
    RYuangong r;
    r.XinMing = Name;
    r.GongHao = "G" + Name;
    EXPECT_TRUE(set.SaveRecord(r));
    return r.Id;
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
  // The wildcards and their escape character typed in a contains-match are searched as text.
  for (const char* name : {"Zh_ng 100%", "Zh!ng"}) {
    RGeRenKeHu w;
    w.XinMing = name;
    ASSERT_TRUE(people.SaveRecord(w));
  }
  for (auto [typed, found] : {std::pair{"100%", 1}, {"_", 1}, {"h_n", 1}, {"%", 1}, {"!", 1}, {"h!n", 1}, {"!_", 0}}) {
    who.Clear();
    who.Fld("XinMing")->SetAsString(typed);
    EXPECT_EQ(people.Query(who), found) << typed;
  }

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

// A list whose search failed before it read any rows has its query closed. A record saved
// from it then is stored once and the save says so (it raises nothing after the row is
// committed); the list is behind until 刷新 runs its search again and shows the record.
TEST_P(ServerTablesTest, ASaveFromAListWhoseSearchFailedIsStoredOnceAndTheListCatchesUpOnRefresh) {
  struct TCase {
    const char* Name;
    std::function<bool(int& Id)> Save;  // a save through a closed list of its table
    std::function<std::vector<int>()> Listed;
    const char* Table;
    const char* Column;
    const char* Stored;  // the column of the saved row as the database holds it after the save
  };
  TXianLuSet routes;
  TTuanDuiSet groups;
  auto closedAfterSearch = [](auto& Set, auto&& Where) {
    Set.Query(Where);
    Set.Query()->Close();
  };
  auto listed = [](TQuerySet& Set, TField* Id) {
    std::vector<int> ids;
    if (!Set.Query()->Active()) return ids;
    for (Set.Query()->First(); !Set.Query()->Eof(); Set.Query()->Next()) ids.push_back(Id->AsInteger());
    return ids;
  };
  const TCase cases[] = {
      {"a new route",
       [&](int& Id) {
         closedAfterSearch(routes, TXianLuWhere());
         RXianLu r;
         r.MingCheng = "九寨沟";
         bool ok = routes.SaveRecord(r);
         Id = r.Id;
         return ok;
       },
       [&] { return listed(routes, routes.IdField); }, "xianlu", "MingCheng", "九寨沟"},
      {"a changed route",
       [&](int& Id) {
         RXianLu r;
         EXPECT_TRUE(TXianLuSet::LoadById(Id, r));
         closedAfterSearch(routes, TXianLuWhere());
         r.MingCheng = "九寨沟五日游";
         return routes.SaveRecord(r);
       },
       [&] { return listed(routes, routes.IdField); }, "xianlu", "MingCheng", "九寨沟五日游"},
      {"a new tour group",
       [&](int& Id) {
         closedAfterSearch(groups, TTuanDuiWhere());
         RTuanDui g;
         g.TuanDuiBianHao = "T1";
         bool ok = groups.SaveRecord(g);
         Id = g.Id;
         return ok;
       },
       [&] { return listed(groups, groups.IdField); }, "tuandui", "TuanDuiBianHao", "T1"},
      {"a changed tour group",
       [&](int& Id) {
         RTuanDui g;
         EXPECT_TRUE(TTuanDuiSet::Navigate(Id, 0, g));
         closedAfterSearch(groups, TTuanDuiWhere());
         g.TuanDuiBianHao = "T2";
         return groups.SaveRecord(g);
       },
       [&] { return listed(groups, groups.IdField); }, "tuandui", "TuanDuiBianHao", "T2"},
  };
  int id = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQuerySet& set = String(c.Table) == "xianlu" ? static_cast<TQuerySet&>(routes) : groups;
    bool saved = false;
    EXPECT_NO_THROW(saved = c.Save(id));
    EXPECT_TRUE(saved);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(Texts(c.Table, c.Column), c.Stored) << "stored once";
    EXPECT_TRUE(set.Behind());
    EXPECT_FALSE(AppDatabase->InTransaction());
    set.Refresh(String(c.Table) == "xianlu" ? routes.IdField : groups.IdField);
    EXPECT_FALSE(set.Behind());
    EXPECT_EQ(c.Listed(), std::vector<int>{1});
  }
  EXPECT_TRUE(Dialogs.Calls().empty());
}

// The lists give their rows by Id on both engines, also after another operator changed a
// row (a server would give that one last) and with criteria and the sign-ups' join.
TEST_P(ServerTablesTest, ListsKeepTheIdOrderAfterARowChanged) {
  for (int id : {1, 2, 3}) Insert("xianlu", "MingCheng", id, "线路" + std::to_string(id));
  for (int id : {1, 2, 3}) Insert("baoming", "YoukeXinming", id, "客" + std::to_string(id));
  TXianLuSet routes;
  TXianLuWhere all;
  routes.Query(all);
  TBaomingSet signUps;
  TBaomingWhere allSignUps;
  signUps.Query(allSignUps);
  auto ids = [](TQuerySet& Set) {
    std::vector<int> out;
    TField* id = Set.Query()->FieldByName("Id");
    for (Set.Query()->First(); !Set.Query()->Eof(); Set.Query()->Next()) out.push_back(id->AsInteger());
    return out;
  };
  AppDatabase->ExecSQL("update xianlu set ChengRenJia = 1500 where Id = 1");
  AppDatabase->ExecSQL("update baoming set BeiZhu = 'x' where Id = 1");
  routes.Refresh(routes.IdField);
  signUps.Refresh(signUps.IdField);
  EXPECT_EQ(ids(routes), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ids(signUps), (std::vector<int>{1, 2, 3}));
  AppDatabase->ExecSQL("update xianlu set ShiFaDi = '成都' where Id in (1, 3)");
  TXianLuWhere from;
  from.Fld("ShiFaDi")->SetAsString("成");
  EXPECT_EQ(routes.Query(from), 2);
  EXPECT_EQ(ids(routes), (std::vector<int>{1, 3}));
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

// A statement the server cancels is told in the operator's words, not in the server's
// English with the SQL: a save that waited longer than the server's lock time-out for what
// another operator's unfinished change holds stores nothing; a search that ran longer than
// its time-out, or waited too long for a lock, keeps the rows its list held.
TEST_P(ServerTablesTest, AStatementTheServerCancelsIsToldInTheOperatorsWords) {
  if (GetParam() != TEngine::PostgreSQL) GTEST_SKIP() << "the server's time-outs";
  const int id = StoredRoute("黄山");
  TXianLuSet routes;
  TXianLuWhere all;
  ASSERT_EQ(routes.Query(all), 1);
  TRecordSet names;
  ASSERT_EQ(names.Open("select MingCheng from xianlu where Id=:Id", {DBParam("Id", id)}), 1);
  AppDatabase->ExecSQL("set lock_timeout = '200ms'");
  TDatabase other;
  ASSERT_TRUE(other.Connect(Conn));
  auto stored = [&] { return Texts("xianlu", "MingCheng") + "/" + Texts("xianlu", "ChengRenJia"); };
  const String before = stored();

  struct {
    const char* Name;
    const char* Held;  // what the other operator's unfinished change holds
    std::function<void()> Run;
    const char* Notice;
  } cases[] = {
      {"a save",
       "update xianlu set ShuoMing = 'x'",
       [&] {
         RXianLu loaded;
         ASSERT_TRUE(TXianLuSet::LoadById(id, loaded));
         RXianLu changed = loaded;
         changed.ChengRenJia = 999;
         TXianLuSet::StoreRecord(changed, &loaded);
       },
       LockTimeoutText},
      {"a search of a list", "lock table xianlu in access exclusive mode", [&] { routes.Query(all); }, LockTimeoutText},
      {"a search of a record set", "lock table xianlu in access exclusive mode",
       [&] { names.Open("select MingCheng from xianlu where Id=:Id", {DBParam("Id", id + 1)}); }, LockTimeoutText},
      // No lock to wait for: the server's statement time-out (the command time-out) ends it.
      {"a search longer than its time-out", "",
       [&] {
         routes.Query()->SetCommandTimeout(1);
         routes.Open("select xianlu.* from xianlu, pg_sleep(3)");
       },
       StatementCancelledText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (*c.Held != 0) {
      other.Connection()->BeginTrans();
      other.ExecSQL(c.Held);
    }
    try {
      c.Run();
      ADD_FAILURE() << "the server did not cancel it";
    } catch (const EDatabaseStatementCancelled& e) {
      EXPECT_EQ(e.Message(), c.Notice);
    }
    if (*c.Held != 0) other.Connection()->RollbackTrans();
    EXPECT_TRUE(Dialogs.Calls().empty()) << "told once, by whoever handles it";
    EXPECT_EQ(stored(), before) << "nothing stored";
    ASSERT_TRUE(routes.Query()->Active());
    EXPECT_EQ(routes.Query()->RecordCount(), 1) << "the list keeps its rows";
    ASSERT_TRUE(names.DataSet()->Active());
    EXPECT_EQ(names.DataSet()->Fields()[0]->AsString(), "黄山");
  }
  routes.Query()->SetCommandTimeout(120);
  EXPECT_EQ(routes.Query(all), 1) << "the next statement runs";
}

// Texts that rows of one table hold of another's rows (a route's name in its groups and
// complaints, a staff member's name as the salesperson of groups and sign-ups): a save
// that changes the text carries it to them in its own transaction, tells how many
// followed, and the delete guard still sees them.

// Every way a key text is saved carries it: the editor's save of a listed row, a batch
// update of the listed row, the save of a record no list holds.
TEST_P(ServerTablesTest, ARenamedKeyTextIsCarriedToEveryRowThatHoldsIt) {
  struct Referring {
    const char* Table;
    const char* Column;
  };
  struct Case {
    const char* Name;
    std::function<int(const String&)> Store;               // the referred row, answers its Id
    std::function<void(int Id, const String&)> Rename;     // saves it under the new text
    std::vector<Referring> Rows;                           // the columns that hold the text
    const char* Notice;
    const char* Refusal;  // what the delete guard says of the renamed row ("" when it refuses nothing)
    const char* Table;
  } cases[] = {
      {"route in its editor", StoredRoute,
       [](int Id, const String& To) {
         TXianLuSet set;
         TXianLuWhere all;
         set.Query(all);
         RXianLu r;
         ASSERT_TRUE(TXianLuSet::LoadById(Id, r));
         r.MingCheng = To;
         ASSERT_TRUE(set.SaveRecord(r));
       },
       {{"tuandui", "XianluMingCheng"}, {"tousu", "XianLu"}},
       "另有 2 个团队的线路名称已随之更新.\r\n另有 2 条投诉的投诉线路已随之更新.", "2 个团队、2 条投诉", "xianlu"},
      {"route by a batch update", StoredRoute,
       [](int Id, const String& To) {
         TXianLuSet set;
         TXianLuWhere one;
         one.IdFld()->SetAsInteger(Id);
         ASSERT_EQ(set.Query(one), 1);
         set.Query()->Edit();
         set.Field("MingCheng")->SetAsString(To);
         ASSERT_TRUE(set.SaveCurrent());
         set.PostRecord();
       },
       {{"tuandui", "XianluMingCheng"}, {"tousu", "XianLu"}},
       "另有 2 个团队的线路名称已随之更新.\r\n另有 2 条投诉的投诉线路已随之更新.", "2 个团队、2 条投诉", "xianlu"},
      {"staff member in the editor", StoredStaff,
       [](int Id, const String& To) {
         TYuangongSet set;
         TYuangongWhere all;
         set.Query(all);
         RYuangong r;
         ASSERT_TRUE(TYuangongSet::Navigate(Id, 0, r));
         RYuangong loaded = r;
         r.XinMing = To;
         ASSERT_TRUE(set.SaveRecord(r, &loaded));
       },
       {{"tuandui", "YeWuYuan"}, {"baoming", "YewuYuan"}},
       "另有 2 个团队的业务员已随之更新.\r\n另有 2 条报名的业务员已随之更新.", "", "yuangong"},
      {"staff member no list holds", StoredStaff,
       [](int Id, const String& To) {
         TYuangongSet set;
         RYuangong r;
         ASSERT_TRUE(TYuangongSet::Navigate(Id, 0, r));
         r.XinMing = To;
         ASSERT_TRUE(set.SaveRecord(r));
       },
       {{"tuandui", "YeWuYuan"}, {"baoming", "YewuYuan"}},
       "另有 2 个团队的业务员已随之更新.\r\n另有 2 条报名的业务员已随之更新.", "", "yuangong"},
  };
  int next = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const String from = String("旧名") + c.Name, to = String("新名") + c.Name, other = String("别的") + c.Name;
    int id = c.Store(from);
    c.Store(other);
    for (const Referring& r : c.Rows) {
      Insert(r.Table, r.Column, next++, from);
      Insert(r.Table, r.Column, next++, other);
      Insert(r.Table, r.Column, next++, from);
    }
    TakeCarriedReferences();
    c.Rename(id, to);
    for (const Referring& r : c.Rows) {
      String texts = Texts(r.Table, r.Column);
      EXPECT_NE(texts.find(to + "|" + other + "|" + to), String::npos) << r.Table << ": " << texts;
      EXPECT_EQ(texts.find(from), String::npos) << r.Table << ": " << texts;
    }
    TCarriedReferences carried = TakeCarriedReferences();
    EXPECT_EQ(carried.Notice, c.Notice);
    ASSERT_EQ(carried.Tables.size(), c.Rows.size());
    for (std::size_t i = 0; i < c.Rows.size(); ++i) EXPECT_EQ(carried.Tables[i], c.Rows[i].Table);
    EXPECT_EQ(TakeCarriedReferences().Notice, "") << "told once";
    EXPECT_EQ(RowReferences(c.Table, id), c.Refusal) << "the delete guard after the rename";
    EXPECT_FALSE(AppDatabase->InTransaction());
  }
  EXPECT_TRUE(Dialogs.Calls().empty());
}

// What must not follow: a text another row of the referred table also carries, an emptied
// text, a save refused because another operator changed the row, and a save whose carrying
// fails, which leaves the row as it was.
TEST_P(ServerTablesTest, AShiftedKeyTextFollowsOnlyInACommittedSaveOfTheOneRowCarryingIt) {
  TakeCarriedReferences();
  int shared = StoredRoute("三峡五日游");
  StoredRoute("三峡五日游");
  int single = StoredRoute("黄山二日游");
  Insert("tuandui", "XianluMingCheng", 1, "三峡五日游");
  Insert("tuandui", "XianluMingCheng", 2, "黄山二日游");
  struct Case {
    const char* Name;
    std::function<void()> Save;
  } cases[] = {
      {"another route carries the same name",
       [&] {
         RXianLu r;
         ASSERT_TRUE(TXianLuSet::LoadById(shared, r));
         r.MingCheng = "三峡新版";
         ASSERT_TRUE(TXianLuSet::StoreRecord(r));
       }},
      {"the name emptied",
       [&] {
         RXianLu r;
         ASSERT_TRUE(TXianLuSet::LoadById(single, r));
         r.MingCheng = "";
         ASSERT_TRUE(TXianLuSet::StoreRecord(r));
         r.MingCheng = "黄山二日游";
         ASSERT_TRUE(TXianLuSet::StoreRecord(r));
       }},
      {"another operator changed the route since it was loaded",
       [&] {
         RXianLu loaded;
         ASSERT_TRUE(TXianLuSet::LoadById(single, loaded));
         AppDatabase->ExecSQL("update xianlu set TianShu=3 where Id=:Id", {DBParam("Id", single)});
         RXianLu r = loaded;
         r.MingCheng = "黄山新版";
         EXPECT_THROW(TXianLuSet::StoreRecord(r, &loaded), ERecordChanged);
       }},
      {"the carrying fails",
       [&] {
         if (GetParam() == TEngine::PostgreSQL) {
           AppDatabase->ExecSQL("create function refuse_group() returns trigger language plpgsql as "
                                "$$ begin raise exception 'group refused'; end $$");
           AppDatabase->ExecSQL("create trigger refuse_group before update on tuandui for each row "
                                "execute procedure refuse_group()");
         } else {
           AppDatabase->ExecSQL("create trigger refuse_group before update on tuandui "
                                "begin select raise(abort, 'group refused'); end");
         }
         RXianLu r;
         ASSERT_TRUE(TXianLuSet::LoadById(single, r));
         r.MingCheng = "黄山新版";
         EXPECT_THROW(TXianLuSet::StoreRecord(r), Exception);
         AppDatabase->ExecSQL(GetParam() == TEngine::PostgreSQL ? "drop trigger refuse_group on tuandui"
                                                                : "drop trigger refuse_group");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Save();
    EXPECT_EQ(Texts("tuandui", "XianluMingCheng"), "三峡五日游|黄山二日游");
    EXPECT_EQ(TakeCarriedReferences().Notice, "");
    EXPECT_FALSE(AppDatabase->InTransaction());
  }
  RXianLu r;
  ASSERT_TRUE(TXianLuSet::LoadById(single, r));
  EXPECT_EQ(r.MingCheng, "黄山二日游") << "the failed carrying took the rename back with it";
  EXPECT_EQ(RowReferences("xianlu", single), "1 个团队");
}

// The rows that took a new text count as changed: a group another operator loaded before
// its route was renamed is not saved over the new name.
TEST_P(ServerTablesTest, AGroupLoadedBeforeItsRouteWasRenamedIsNotSavedOverTheNewName) {
  int route = StoredRoute("桂林山水四日游");
  TTuanDuiSet groups;
  TTuanDuiWhere all;
  groups.Query(all);
  RTuanDui g;
  g.XianluMingCheng = "桂林山水四日游";
  g.TuanDuiBianHao = "GL-01";
  ASSERT_TRUE(groups.SaveRecord(g));
  RTuanDui loaded = g;

  RXianLu r;
  ASSERT_TRUE(TXianLuSet::LoadById(route, r));
  r.MingCheng = "桂林山水四日游新版";
  ASSERT_TRUE(TXianLuSet::StoreRecord(r));
  TakeCarriedReferences();

  RTuanDui edited = loaded;
  edited.DaoYouRenShu = 2;
  EXPECT_THROW(groups.SaveRecord(edited, &loaded), ERecordChanged);
  EXPECT_EQ(Texts("tuandui", "XianluMingCheng"), "桂林山水四日游新版");
  EXPECT_EQ(RowReferences("xianlu", route), "1 个团队");
}

}  // namespace
