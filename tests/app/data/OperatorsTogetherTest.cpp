// Two operators on one database, each with a connection of their own: a save does not
// overwrite what the other saved since the row was loaded, and several programs starting
// together on an empty database make its tables once.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "DbTestSupport.h"
#include "app/data/DirectoryTables.h"
#include "app/data/MasterTables.h"
#include "app/data/Schema.h"
#include "platform/rtl/DialogService.h"
#include "tests/app/OtherProgram.h"

namespace {

using dbtest::TEngine;

class OperatorsTogetherTest : public ::testing::TestWithParam<TEngine> {
protected:
  void SetUp() override {
    REQUIRE_ENGINE(GetParam());
    InitializeDatabaseUnit();
    Conn = dbtest::FreshConnectionString(GetParam());
    ASSERT_TRUE(AppDatabase->Connect(Conn));
    CreateBusinessTables(*AppDatabase);
    B = std::make_unique<TOtherProgram>(Conn);
  }
  void TearDown() override {
    B.reset();
    FinalizeDatabaseUnit();
  }
  static String Value(const String& Sql) {
    AppRecordSet->Open(Sql);
    String v = AppRecordSet->DataSet()->IsEmpty() ? String("(none)") : AppRecordSet->DataSet()->Fields()[0]->AsString();
    AppRecordSet->DataSet()->Close();
    return v;
  }
  String Conn;
  std::unique_ptr<TOtherProgram> B;  // operator A works through AppDatabase itself
  TScriptedDialogService Dialogs;
};

INSTANTIATE_TEST_SUITE_P(Engines, OperatorsTogetherTest, ::testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const auto& info) { return String(dbtest::EngineName(info.param)); });

// Both operators open route 1 (成人报价 1200); A sets 成人报价 to 1500 and saves; B, still
// showing 1200, sets 儿童报价 to 800 and saves. B's save is refused and A's change stays;
// once B has read the route again, B's change is saved on top of A's.
TEST_P(OperatorsTogetherTest, ASaveDoesNotOverwriteWhatAnotherOperatorSavedSinceItWasLoaded) {
  AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, ChengRenJia, ErTongJia) values (1, '黄山', 1200, 600)");
  AppDatabase->ExecSQL("insert into jiudian (Id, JiuDianMingChen, LianXiDianHua) values (1, '国宾', '1200')");
  AppDatabase->ExecSQL("insert into tuandui (Id, TuanDuiBianHao, DaoYouRenShu) values (1, 'G1', 1)");
  struct TCase {
    const char* Name;
    const char* Check;  // the statement that reads the row after both saves
    const char* Expected;
    std::function<void(bool& Refused)> Run;
  };
  auto refusedBy = [](bool& Refused, const std::function<bool()>& Save) {
    try {
      EXPECT_TRUE(Save());
    } catch (const ERecordChanged& e) {
      EXPECT_EQ(String(e.Message()), "该记录已被其他操作员修改, 请刷新后再保存.");
      Refused = true;
    }
  };
  TCase cases[] = {
      // The route editor: records read from the database, the editor's record as loaded.
      {"route editor", "select ChengRenJia || '/' || ErTongJia from xianlu where Id=1", "1500/600",
       [&](bool& Refused) {
         RXianLu a, b;
         ASSERT_TRUE(TXianLuSet::LoadById(1, a));
         B->Act([&] { ASSERT_TRUE(TXianLuSet::LoadById(1, b)); });
         RXianLu a2 = a, b2 = b;
         a2.ChengRenJia = 1500;
         ASSERT_TRUE(TXianLuSet::StoreRecord(a2, &a));
         b2.ErTongJia = 800;
         B->Act([&] { refusedBy(Refused, [&] { return TXianLuSet::StoreRecord(b2, &b); }); });
       }},
      // A list's editor without a record of its own: the list's row is the one loaded.
      {"tour-group list", "select DaoYouRenShu || TuanDuiBianHao from tuandui where Id=1", "2G1",
       [&](bool& Refused) {
         TTuanDuiSet a;
         TTuanDuiWhere all;
         a.Query(all);
         auto b = B->Act([&] {
           auto set = std::make_unique<TTuanDuiSet>();
           set->Query(all);
           return set;
         });
         RTuanDui ra, rb;
         a.ReadRecord(ra);
         b->ReadRecord(rb);
         ra.DaoYouRenShu = 2;
         ASSERT_TRUE(a.SaveRecord(ra));
         rb.TuanDuiBianHao = "G9";
         B->Act([&] { refusedBy(Refused, [&] { return b->SaveRecord(rb); }); });
         EXPECT_EQ(b->Field("TuanDuiBianHao")->AsString(), "G1") << "the list shows no change that was not stored";
       }},
      // The directory's edit panel and the batch update write the list's current row.
      {"hotel directory row", "select LianXiDianHua from jiudian where Id=1", "1500",
       [&](bool& Refused) {
         TJiuDianSet a;
         TJiuDianWhere all;
         a.Query(all);
         auto b = B->Act([&] {
           auto set = std::make_unique<TJiuDianSet>();
           set->Query(all);
           return set;
         });
         a.Query()->Edit();
         a.Field("LianXiDianHua")->SetAsString("1500");
         ASSERT_TRUE(a.SaveCurrent());
         a.PostRecord();
         b->Query()->Edit();
         b->Field("LianXiDianHua")->SetAsString("800");
         B->Act([&] { refusedBy(Refused, [&] { return b->SaveCurrent(); }); });
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    bool refused = false;
    c.Run(refused);
    EXPECT_TRUE(refused);
    EXPECT_EQ(Value(c.Check), c.Expected);
  }
  // Loaded again, the second operator's change goes on top of the first's.
  RXianLu b, b2;
  B->Act([&] {
    ASSERT_TRUE(TXianLuSet::LoadById(1, b));
    b2 = b;
    b2.ErTongJia = 800;
    EXPECT_TRUE(TXianLuSet::StoreRecord(b2, &b));
  });
  EXPECT_EQ(Value("select ChengRenJia || '/' || ErTongJia from xianlu where Id=1"), "1500/800");
}

// A route deleted by one operator: the other's save finds no row and says so by its result.
TEST_P(OperatorsTogetherTest, ASaveOfARowAnotherOperatorDeletedFails) {
  AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, ChengRenJia, ErTongJia) values (1, '黄山', 1200, 600)");
  RXianLu b;
  B->Act([&] { ASSERT_TRUE(TXianLuSet::LoadById(1, b)); });
  AppDatabase->ExecSQL("delete from xianlu where Id=1");
  RXianLu b2 = b;
  b2.ErTongJia = 800;
  B->Act([&] { EXPECT_FALSE(TXianLuSet::StoreRecord(b2, &b)); });
  EXPECT_EQ(Value("select count(*) from xianlu"), "0");
}

// Programs started together on an empty database each make the tables they find missing:
// every one of them starts, and each table and each first row is there once.
TEST_P(OperatorsTogetherTest, ProgramsStartingTogetherOnAnEmptyDatabaseEachStart) {
  const int programs = 4;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    String conn = dbtest::FreshConnectionString(GetParam());
    std::vector<String> failures(programs);
    std::vector<std::unique_ptr<TDatabase>> dbs;
    for (int i = 0; i < programs; ++i) {
      dbs.push_back(std::make_unique<TDatabase>());
      ASSERT_TRUE(dbs.back()->Connect(conn));
    }
    std::atomic<int> ready{0};
    std::vector<std::thread> starts;
    for (int i = 0; i < programs; ++i)
      starts.emplace_back([&, i] {
        ++ready;
        while (ready < programs) std::this_thread::yield();
        try {
          CreateTables(*dbs[i]);
        } catch (const Exception& e) {
          failures[i] = e.Message();
        }
      });
    for (auto& t : starts) t.join();
    for (const String& f : failures) EXPECT_EQ(f, "");
    TDatabase check;
    ASSERT_TRUE(check.Connect(conn));
    TADOQuery q;
    q.SetConnection(check.Connection());
    q.SQL()->SetText("select (select count(*) from operator) * 10 + (select count(*) from backup)");
    q.Open();
    EXPECT_EQ(q.Fields()[0]->AsInteger(), 11) << "one operator sa and one backup row";
  }
}

}  // namespace
