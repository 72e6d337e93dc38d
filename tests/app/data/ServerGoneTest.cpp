// The server goes away in the middle of a list's life and comes back: every command meanwhile
// meets a lost connection (not a fault of its statement, no statement box), the list keeps
// showing its rows, and the first command after the server is back works.
#include <gtest/gtest.h>

#include <functional>

#include "DbTestSupport.h"
#include "app/data/MasterTables.h"
#include "app/data/Schema.h"
#include "platform/rtl/DialogService.h"

namespace {

TEST(ServerGoneTest, CommandsMeetALostConnectionAndTheFirstAfterTheServerIsBackWorks) {
  REQUIRE_ENGINE(dbtest::TEngine::PostgreSQL);
  dbtest::TPrivateServer server;  // the test stops it: a server of its own
  ASSERT_TRUE(server.Started());
  TScriptedDialogService dialogs;
  InitializeDatabaseUnit();
  ASSERT_TRUE(AppDatabase->Connect(server.FreshConnectionString()));
  CreateBusinessTables(*AppDatabase);
  RXianLu route;
  route.MingCheng = "黄山";
  ASSERT_TRUE(TXianLuSet::StoreRecord(route));
  TXianLuSet list;
  TXianLuWhere all;
  ASSERT_EQ(list.Query(all), 1);

  server.Halt();
  RXianLu changed = route;
  changed.ErTongJia = 800;
  struct {
    const char* Command;
    std::function<void()> Run;
  } cases[] = {
      {"刷新", [&] { list.Refresh(list.IdField); }},
      {"保存", [&] { TXianLuSet::StoreRecord(changed, &route); }},
      {"查询", [&] { list.Query(all); }},
      {"删除", [&] { list.DeleteCurrent(); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Command);
    EXPECT_THROW(c.Run(), EDatabaseConnectionLost);
    EXPECT_FALSE(AppDatabase->Connected());
    if (String(c.Command) == "刷新") {
      ASSERT_TRUE(list.Query()->Active()) << "the list keeps its rows";
      EXPECT_EQ(list.Query()->RecordCount(), 1);
    }
  }
  EXPECT_TRUE(dialogs.Calls().empty()) << "no statement box for a lost connection";

  server.Resume();
  EXPECT_EQ(list.Query(all), 1) << "one search after the server is back";
  EXPECT_TRUE(AppDatabase->Connected());
  EXPECT_TRUE(TXianLuSet::StoreRecord(changed, &route));
  list.Refresh(list.IdField);
  EXPECT_EQ(list.Field("ErTongJia")->AsInteger(), 800);
  FinalizeDatabaseUnit();
}

// The server goes away just before a search: the search meets the lost connection, and
// the list keeps the rows it showed (it does not close). A route saved from it once the
// server is back is stored once, the save answers true, and the list shows it.
TEST(ServerGoneTest, ASearchThatMeetsALostConnectionKeepsTheRowsAndTheNextSaveShowsInThem) {
  REQUIRE_ENGINE(dbtest::TEngine::PostgreSQL);
  dbtest::TPrivateServer server;
  ASSERT_TRUE(server.Started());
  TScriptedDialogService dialogs;
  InitializeDatabaseUnit();
  ASSERT_TRUE(AppDatabase->Connect(server.FreshConnectionString()));
  CreateBusinessTables(*AppDatabase);
  RXianLu first;
  first.MingCheng = "黄山";
  ASSERT_TRUE(TXianLuSet::StoreRecord(first));
  TXianLuSet list;
  TXianLuWhere where;
  ASSERT_EQ(list.Query(where), 1);
  const String statement = list.Query()->SQL()->Text();

  server.Halt();
  where.Fld("MingCheng")->SetAsString("泰");
  EXPECT_THROW(list.Query(where), EDatabaseConnectionLost);
  ASSERT_TRUE(list.Query()->Active()) << "the list keeps its rows";
  EXPECT_EQ(list.Query()->RecordCount(), 1);
  EXPECT_EQ(list.Query()->SQL()->Text(), statement) << "刷新 repeats the search that read them";

  server.Resume();
  RXianLu added;
  added.MingCheng = "泰山";
  bool saved = false;
  EXPECT_NO_THROW(saved = list.SaveRecord(added));
  EXPECT_TRUE(saved);
  EXPECT_EQ(added.Id, 2);
  EXPECT_FALSE(list.Behind());
  EXPECT_EQ(list.Query()->RecordCount(), 2);
  EXPECT_EQ(list.Field("MingCheng")->AsString(), "泰山");
  TXianLuSet check;
  TXianLuWhere named;
  named.Fld("MingCheng")->SetAsString("泰山");
  EXPECT_EQ(check.Query(named), 1) << "stored once";
  EXPECT_TRUE(dialogs.Calls().empty());
  FinalizeDatabaseUnit();
}

}  // namespace
