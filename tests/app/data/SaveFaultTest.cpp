// A route's save meets a fault at one of its statements: a full disk on the desktop file, a
// server session that ends, a commit the server refuses. The operator is told the cause in
// Chinese (never "No transaction is active"), nothing reported saved is lost, the
// connection holds no transaction, and the next save works and locks as a save should.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

#include "DbTestSupport.h"
#include "FullDisk.h"
#include "app/data/MasterTables.h"
#include "app/data/Schema.h"
#include "platform/rtl/DialogService.h"

namespace {

using dbtest::TEngine;

class SaveFaultTest : public ::testing::TestWithParam<TEngine> {
public:
  void SetUp() override {
    REQUIRE_ENGINE(GetParam());
    dbtest::InstallFullDisk();
    InitializeDatabaseUnit();
    ASSERT_TRUE(AppDatabase->Connect(dbtest::FreshConnectionString(GetParam())));
    CreateBusinessTables(*AppDatabase);
    Other.SetConnectionString(AppDatabase->Connection()->ConnectionString());
    Other.Open();
  }
  void TearDown() override {
    dbtest::SetDiskFull(false);
    FinalizeDatabaseUnit();
  }

  // Fault runs once, just before the first statement of AppDatabase's that holds Needle.
  void StrikeAt(const String& Needle, std::function<void()> Fault) {
    auto done = std::make_shared<bool>(false);
    AppDatabase->Connection()->OnWillExecute = [=](TADOConnection*, const String& Sql) {
      if (*done || Sql.find(Needle) == String::npos) return;
      *done = true;
      Fault();
    };
  }

  // The route as the database holds it, read through another connection.
  String Stored(int Id) {
    TADOQuery q;
    q.SetConnection(&Other);
    q.SQL()->SetText("select MingCheng, ShuoMing from xianlu where Id = :Id");
    q.Parameters().ParamByName("Id").SetValue(Variant(Id));
    q.Open();
    return q.IsEmpty() ? String("(none)") : q.Fields()[0]->AsString() + "/" + q.Fields()[1]->AsString();
  }
  int StoredCount() {
    TADOQuery q;
    q.SetConnection(&Other);
    q.SQL()->SetText("select count(*) from xianlu");
    q.Open();
    return q.Fields()[0]->AsInteger();
  }

  TADOConnection Other;
  TScriptedDialogService Dialogs;
};

INSTANTIATE_TEST_SUITE_P(Engines, SaveFaultTest, ::testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const auto& info) { return String(dbtest::EngineName(info.param)); });

struct TSaveFault {
  const char* Name;
  TEngine Engine;
  bool NewRoute;  // a new route, else a change of the one stored
  // Sets the fault up for the save that follows.
  std::function<void(SaveFaultTest&)> Arrange;
  // The notice the operator reads; empty: the server's own refusal.
  const char* Notice;
};

TEST_P(SaveFaultTest, ASaveThatMeetsAFaultIsToldItsCauseAndTheNextSaveWorks) {
  using T = SaveFaultTest;
  // Long enough that storing it must grow the file.
  const String longText(20000, 'x');
  int backend = 0;
  auto endSessionAt = [&](const char* Needle) {
    return [&backend, Needle](T& t) {
      backend = dbtest::BackendPid(*AppDatabase->Connection());
      t.StrikeAt(Needle, [&t, &backend] { dbtest::EndSession(t.Other, backend); });
    };
  };
  const TSaveFault cases[] = {
      {"a new route on a full disk", TEngine::SQLite, true, [](T&) { dbtest::SetDiskFull(true); }, DiskFullText},
      {"a changed route on a full disk", TEngine::SQLite, false, [](T&) { dbtest::SetDiskFull(true); }, DiskFullText},
      {"the disk fills just before the commit", TEngine::SQLite, true,
       [](T& t) { t.StrikeAt("COMMIT", [] { dbtest::SetDiskFull(true); }); }, DiskFullText},
      {"the session ends before the save begins", TEngine::PostgreSQL, true, endSessionAt("BEGIN"), ConnectionLostText},
      {"the session ends before the table lock", TEngine::PostgreSQL, true, endSessionAt("lock table"),
       ConnectionLostText},
      {"the session ends before the largest Id is read", TEngine::PostgreSQL, true, endSessionAt("max(Id)"),
       ConnectionLostText},
      {"the session ends before the stored route is compared", TEngine::PostgreSQL, false,
       endSessionAt("from xianlu where Id"), ConnectionLostText},
      {"the session ends before the insert", TEngine::PostgreSQL, true, endSessionAt("insert into xianlu"),
       ConnectionLostText},
      {"the session ends before the update", TEngine::PostgreSQL, false, endSessionAt("update xianlu"),
       ConnectionLostText},
      // The COMMIT went out and no answer to it came: the data tells that it was not stored.
      {"the session ends before the commit", TEngine::PostgreSQL, false, endSessionAt("COMMIT"), SaveNotStoredText},
      {"the server refuses the commit", TEngine::PostgreSQL, false,
       [](T&) {
         AppDatabase->ExecSQL("create or replace function refuse() returns trigger as $$ begin "
                              "if new.ShuoMing = 'refused' then raise exception 'refused at commit'; end if; "
                              "return new; end $$ language plpgsql");
         AppDatabase->ExecSQL("drop trigger if exists refuse on xianlu");
         AppDatabase->ExecSQL("create constraint trigger refuse after update on xianlu deferrable initially "
                              "deferred for each row execute function refuse()");
       },
       ""},
  };

  // What was reported saved: Id and stored text.
  std::vector<std::pair<int, String>> saved;
  RXianLu kept;
  kept.MingCheng = "黄山";
  ASSERT_TRUE(TXianLuSet::StoreRecord(kept));
  saved.emplace_back(kept.Id, "黄山/");
  int round = 0;
  for (const auto& c : cases) {
    if (c.Engine != GetParam()) continue;
    SCOPED_TRACE(c.Name);
    ++round;
    RXianLu route = kept;
    if (c.NewRoute) route.Id = 0;
    route.MingCheng = "路线" + std::to_string(round);
    route.ShuoMing = c.Notice[0] ? longText : String("refused");
    RXianLu loaded = kept;
    c.Arrange(*this);
    bool told = false;
    try {
      TXianLuSet::StoreRecord(route, c.NewRoute ? nullptr : &loaded);
    } catch (const Exception& e) {
      told = true;
      if (c.Notice[0]) EXPECT_EQ(e.Message(), c.Notice);
      else EXPECT_NE(e.Message().find("refused at commit"), String::npos) << e.Message();
    }
    AppDatabase->Connection()->OnWillExecute = nullptr;
    dbtest::SetDiskFull(false);
    EXPECT_TRUE(told) << "the save was refused";
    EXPECT_FALSE(AppDatabase->InTransaction()) << "no transaction is left open";
    EXPECT_EQ(route.Id, c.NewRoute ? 0 : kept.Id) << "a refused new route keeps no Id";
    for (const auto& [id, text] : saved) EXPECT_EQ(Stored(id), text) << "what was saved stays";
    EXPECT_EQ(StoredCount(), static_cast<int>(saved.size())) << "nothing of the refused save was stored";

    // The next save of the same input works, and holds the write lock from its start:
    // while it writes, no other program can begin to write.
    route.ShuoMing = "saved " + std::to_string(round);
    int attempts = 0, refused = 0;
    StrikeAt(c.NewRoute ? "insert into xianlu" : "update xianlu", [&] {
      ++attempts;
      if (GetParam() == TEngine::SQLite) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(AppDatabase->GetDataSource().c_str(), &db), SQLITE_OK);
        if (sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_BUSY) ++refused;
        sqlite3_close(db);
      } else {
        TADOQuery locks;
        locks.SetConnection(&Other);
        locks.SQL()->SetText("select count(*) from pg_locks l join pg_class c on c.oid = l.relation "
                             "join pg_database d on d.oid = l.database and d.datname = current_database() "
                             "where c.relname = 'xianlu' and l.mode = 'ShareRowExclusiveLock' and l.granted");
        locks.Open();
        refused += locks.Fields()[0]->AsInteger();
      }
    });
    EXPECT_TRUE(TXianLuSet::StoreRecord(route, c.NewRoute ? nullptr : &loaded));
    AppDatabase->Connection()->OnWillExecute = nullptr;
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(refused, 1) << "the save held the write lock";
    EXPECT_FALSE(AppDatabase->InTransaction());
    String text = route.MingCheng + "/" + route.ShuoMing;
    if (c.NewRoute) {
      saved.emplace_back(route.Id, text);
    } else {
      saved.front().second = text;
      kept = route;
    }
    for (const auto& [id, stored] : saved) EXPECT_EQ(Stored(id), stored);
  }
  if (GetParam() == TEngine::SQLite) {
    TADOQuery check;
    check.SetConnection(&Other);
    check.SQL()->SetText("pragma integrity_check");
    check.Open();
    EXPECT_EQ(check.Fields()[0]->AsString(), "ok") << "the file is whole";
  }
  EXPECT_TRUE(Dialogs.Calls().empty());
}

}  // namespace
