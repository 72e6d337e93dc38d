// Texts that rows of one table hold of another's rows (a route's name in its groups and
// complaints, a staff member's name as the salesperson of groups and sign-ups): a save
// that changes the text carries it to them in its own transaction, tells how many
// followed, and the delete guard still sees them; on both engines.
#include <gtest/gtest.h>

#include <functional>

#include "DbTestSupport.h"
#include "app/data/FrontDeskTables.h"
#include "app/data/MasterTables.h"
#include "app/data/Schema.h"
#include "platform/rtl/DialogService.h"

namespace {

using dbtest::TEngine;

class KeyReferencesTest : public ::testing::TestWithParam<TEngine> {
protected:
  void SetUp() override {
    REQUIRE_ENGINE(GetParam());
    InitializeDatabaseUnit();
    Conn = dbtest::FreshConnectionString(GetParam());
    ASSERT_TRUE(AppDatabase->Connect(Conn));
    CreateBusinessTables(*AppDatabase);
    TakeCarriedReferences();
  }
  void TearDown() override { FinalizeDatabaseUnit(); }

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

INSTANTIATE_TEST_SUITE_P(Engines, KeyReferencesTest, ::testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const auto& info) { return String(dbtest::EngineName(info.param)); });

// Every way a key text is saved carries it: the editor's save of a listed row, a batch
// update of the listed row, the save of a record no list holds.
TEST_P(KeyReferencesTest, ARenamedKeyTextIsCarriedToEveryRowThatHoldsIt) {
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
TEST_P(KeyReferencesTest, AShiftedKeyTextFollowsOnlyInACommittedSaveOfTheOneRowCarryingIt) {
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

}  // namespace
