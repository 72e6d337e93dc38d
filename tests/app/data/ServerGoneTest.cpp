// The server goes away in the middle of a list's life and comes back: every command meanwhile
// meets a lost connection (not a fault of its statement, no statement box), the list keeps
// showing its rows, and the first command after the server is back works.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "DbTestSupport.h"
#include "app/data/MasterTables.h"
#include "app/data/Schema.h"
#include "platform/rtl/DialogService.h"

namespace {

// A server of the test's own (the test stops it), the route 黄山 and the route list showing it.
class ServerGoneTest : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_ENGINE(dbtest::TEngine::PostgreSQL);
    server = std::make_unique<dbtest::TPrivateServer>();
    ASSERT_TRUE(server->Started());
    ASSERT_TRUE(AppDatabase->Connect(server->FreshConnectionString()));
    CreateBusinessTables(*AppDatabase);
    route.MingCheng = "黄山";
    ASSERT_TRUE(TXianLuSet::StoreRecord(route));
    ASSERT_EQ(list.Query(all), 1);
  }
  std::unique_ptr<dbtest::TPrivateServer> server;
  // The program's connection objects: made before the list, freed after it (and before
  // the server stops).
  struct TDataUnit {
    TDataUnit() { InitializeDatabaseUnit(); }
    ~TDataUnit() { FinalizeDatabaseUnit(); }
  } unit;
  TScriptedDialogService dialogs;
  RXianLu route;
  TXianLuSet list;
  TXianLuWhere all;
};

TEST_F(ServerGoneTest, CommandsMeetALostConnectionAndTheFirstAfterTheServerIsBackWorks) {
  server->Halt();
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

  server->Resume();
  EXPECT_EQ(list.Query(all), 1) << "one search after the server is back";
  EXPECT_TRUE(AppDatabase->Connected());
  EXPECT_TRUE(TXianLuSet::StoreRecord(changed, &route));
  list.Refresh(list.IdField);
  EXPECT_EQ(list.Field("ErTongJia")->AsInteger(), 800);
}

// The server goes away just before a search: the search meets the lost connection, and
// the list keeps the rows it showed (it does not close). A route saved from it once the
// server is back is stored once, the save answers true, and the list shows it.
TEST_F(ServerGoneTest, ASearchThatMeetsALostConnectionKeepsTheRowsAndTheNextSaveShowsInThem) {
  const String statement = list.Query()->SQL()->Text();

  server->Halt();
  TXianLuWhere where;
  where.Fld("MingCheng")->SetAsString("泰");
  EXPECT_THROW(list.Query(where), EDatabaseConnectionLost);
  ASSERT_TRUE(list.Query()->Active()) << "the list keeps its rows";
  EXPECT_EQ(list.Query()->RecordCount(), 1);
  EXPECT_EQ(list.Query()->SQL()->Text(), statement) << "刷新 repeats the search that read them";

  server->Resume();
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
}

}  // namespace
