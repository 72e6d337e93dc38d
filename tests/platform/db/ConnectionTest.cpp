// The same cases run against the embedded file and the server wherever the behaviour is
// meant to be the same.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "DbTestSupport.h"
#include "platform/db/DbValue.h"
#include "platform/rtl/Registry.h"

using namespace dbtest;

namespace {

class EngineTest : public ::testing::TestWithParam<TEngine> {
protected:
  void SetUp() override {
    REQUIRE_ENGINE(GetParam());
    Conn = OpenFresh(GetParam());
  }

  // Opens a query with parameters and answers it open.
  std::unique_ptr<TADOQuery> Query(const String& sql, std::initializer_list<std::pair<const char*, TDbValue>> params = {}) {
    auto q = std::make_unique<TADOQuery>();
    q->SetConnection(Conn.get());
    q->SQL()->SetText(sql);
    for (auto& [name, value] : params) q->Parameters().ParamByName(name).SetDbValue(value);
    q->Open();
    return q;
  }

  std::unique_ptr<TADOConnection> Conn;
};

INSTANTIATE_TEST_SUITE_P(Engines, EngineTest, ::testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const auto& info) { return String(EngineName(info.param)); });

TEST_P(EngineTest, TextWithQuotesAndChineseRoundTripsThroughParameters) {
  Exec(*Conn, "create table kehu (Id integer, XinMing varchar(40), BeiZhu text)");
  const std::vector<String> values = {
      "O'Brien \"the\" 旅客",
      "张三'; drop table kehu; --",
      "北京-上海 往返 ：:Id",
      "",
  };
  int id = 0;
  for (const auto& v : values)
    EXPECT_EQ(Exec(*Conn, "insert into kehu (Id, XinMing, BeiZhu) values (:Id, :XinMing, :BeiZhu)",
                   {{"Id", TDbValue::Integer(++id)}, {"XinMing", TDbValue::Text(v)}, {"BeiZhu", TDbValue::Text(v + v)}}),
              1);
  id = 0;
  for (const auto& v : values) {
    auto q = Query("select Id, XinMing, BeiZhu from kehu where XinMing = :XinMing", {{"XinMing", TDbValue::Text(v)}});
    ASSERT_EQ(q->RecordCount(), 1) << v;
    EXPECT_EQ(q->FieldByName("Id")->AsInteger(), ++id);
    EXPECT_EQ(q->FieldByName("XinMing")->AsString(), v);
    EXPECT_EQ(q->FieldByName("BeiZhu")->AsString(), v + v);
  }
  // The table survived the text that looks like a statement.
  EXPECT_EQ(Query("select count(*) from kehu")->Fields()[0]->AsInteger(), 4);
}

// A field declared shorter than its column cuts nothing: a text typed longer than the
// field's size is written whole from the field and read back whole through it.
TEST_P(EngineTest, ATextLongerThanItsFieldsSizeIsStoredAndReadBackWhole) {
  Exec(*Conn, "create table xianlu (Id integer, MingCheng varchar(40))");
  const String texts[] = {"Guilin, Yangshuo and the Li River", "桂林山水甲天下，阳朔山水甲桂林"};
  int id = 0;
  for (const String& text : texts) {
    SCOPED_TRACE(text);
    ++id;
    TADOQuery edit;
    edit.SetConnection(Conn.get());
    edit.SQL()->SetText("select Id, MingCheng from xianlu where Id = :Id");
    edit.Parameters().ParamByName("Id").SetDbValue(TDbValue::Integer(id));
    edit.CreateField(TIntegerField::StaticClass(), "Id");
    TField* name = edit.CreateField(TStringField::StaticClass(), "MingCheng", 10);
    edit.Open();
    ASSERT_EQ(edit.RecordCount(), 0);
    edit.Append();
    edit.FieldByName("Id")->SetAsInteger(id);
    name->SetAsString(text);
    edit.Post();
    ASSERT_EQ(name->Size(), 10);
    EXPECT_EQ(name->AsString(), text);
    Exec(*Conn, "insert into xianlu (Id, MingCheng) values (:Id, :MingCheng)",
         {{"Id", TDbValue::Integer(id)}, {"MingCheng", TDbValue::Text(name->AsString())}});

    // Read back by a field of the column's own size and by the short field.
    EXPECT_EQ(Query("select MingCheng from xianlu where Id = :Id", {{"Id", TDbValue::Integer(id)}})
                  ->FieldByName("MingCheng")
                  ->AsString(),
              text);
    edit.Close();
    edit.Open();
    ASSERT_EQ(edit.RecordCount(), 1);
    EXPECT_EQ(name->AsString(), text);
    EXPECT_EQ(name->DisplayText(), text);
  }
}

TEST_P(EngineTest, ColumnTypesMapToFieldClassesAndValuesRoundTrip) {
  Exec(*Conn, String("create table t (i integer, s varchar(30), m text, f float, n numeric(12,2), d date, ts timestamp, "
                     "b boolean, bin ") + BlobType(GetParam()) + ")");
  const String bytes("\x00\x01\xff\x7f" "abc", 7);
  const TDateTime day = 41293;  // 2013-01-19
  const TDateTime moment = 41293 + (10 * 3600 + 30 * 60 + 15) / 86400.0;
  Exec(*Conn, "insert into t values (:i, :s, :m, :f, :n, :d, :ts, :b, :bin)",
       {{"i", TDbValue::Integer(-42)}, {"s", TDbValue::Text("短文本")}, {"m", TDbValue::Text(String(5000, 'x'))},
        {"f", TDbValue::Float(0.1)}, {"n", TDbValue::Curr(Currency::FromScaled(123456700))},
        {"d", TDbValue::DateTime(day)}, {"ts", TDbValue::DateTime(moment)}, {"b", TDbValue::Boolean(true)},
        {"bin", TDbValue::Blob(bytes)}});
  Exec(*Conn, "insert into t (i) values (:i)", {{"i", TDbValue::Integer(7)}});
  auto q = Query("select * from t order by i");
  ASSERT_EQ(q->RecordCount(), 2);
  struct {
    const char* Name;
    TFieldType Type;
    TClass Class;
  } expected[] = {
      {"i", ftInteger, TIntegerField::StaticClass()}, {"s", ftString, TStringField::StaticClass()},
      {"m", ftMemo, TMemoField::StaticClass()},       {"f", ftFloat, TFloatField::StaticClass()},
      {"n", ftBCD, TBCDField::StaticClass()},         {"d", ftDate, TDateField::StaticClass()},
      {"ts", ftDateTime, TDateTimeField::StaticClass()}, {"b", ftBoolean, TBooleanField::StaticClass()},
      {"bin", ftBlob, TBlobField::StaticClass()},
  };
  for (auto& e : expected) {
    TField* f = q->FieldByName(e.Name);
    EXPECT_EQ(f->DataType(), e.Type) << e.Name << " is " << FieldTypeName(f->DataType());
    EXPECT_EQ(f->ClassType(), e.Class) << e.Name << " is " << f->ClassName();
  }
  EXPECT_EQ(q->FieldByName("s")->Size(), 30);
  EXPECT_EQ(q->FieldByName("i")->AsInteger(), -42);
  EXPECT_EQ(q->FieldByName("s")->AsString(), "短文本");
  EXPECT_EQ(q->FieldByName("m")->AsString().size(), 5000u);
  EXPECT_DOUBLE_EQ(q->FieldByName("f")->AsFloat(), 0.1);
  EXPECT_EQ(q->FieldByName("n")->AsCurrency(), Currency::FromScaled(123456700));
  EXPECT_EQ(q->FieldByName("n")->AsString(), "12345.67");
  EXPECT_DOUBLE_EQ(q->FieldByName("d")->AsDateTime(), day);
  EXPECT_NEAR(q->FieldByName("ts")->AsDateTime(), moment, 1e-8);
  EXPECT_EQ(q->FieldByName("ts")->AsString(), "2013-01-19 10:30:15");
  EXPECT_TRUE(q->FieldByName("b")->AsBoolean());
  EXPECT_EQ(static_cast<TBlobField*>(q->FieldByName("bin"))->AsBytes(), bytes);
  q->Next();
  for (auto& e : expected) {
    if (String(e.Name) == "i") continue;
    EXPECT_TRUE(q->FieldByName(e.Name)->IsNull()) << e.Name;
  }
}

TEST_P(EngineTest, RowsAffectedCountsChangedRows) {
  Exec(*Conn, "create table t (Id integer, Name varchar(10))");
  for (int i = 1; i <= 3; ++i) Exec(*Conn, "insert into t values (:Id, 'x')", {{"Id", TDbValue::Integer(i)}});
  EXPECT_EQ(Exec(*Conn, "update t set Name = :n where Id > :Id", {{"n", TDbValue::Text("y")}, {"Id", TDbValue::Integer(1)}}), 2);
  EXPECT_EQ(Exec(*Conn, "update t set Name = 'z' where Id = :Id", {{"Id", TDbValue::Integer(99)}}), 0);
  EXPECT_EQ(Exec(*Conn, "delete from t where Id = :Id", {{"Id", TDbValue::Integer(3)}}), 1);
  TADOQuery q;
  q.SetConnection(Conn.get());
  q.SQL()->SetText("delete from t where Id < :Id");
  q.Parameters().ParamByName("Id").SetAsInteger(10);
  EXPECT_EQ(q.ExecSQL(), 2);
  EXPECT_EQ(q.RowsAffected(), 2);
}

TEST_P(EngineTest, TransactionsRollBackAndNest) {
  Exec(*Conn, "create table t (Id integer)");
  auto count = [&] { return Query("select count(*) as n from t")->FieldByName("n")->AsInteger(); };
  EXPECT_FALSE(Conn->InTransaction());
  EXPECT_EQ(Conn->BeginTrans(), 1);
  Exec(*Conn, "insert into t values (1)");
  EXPECT_EQ(count(), 1);
  Conn->RollbackTrans();
  EXPECT_EQ(count(), 0);

  EXPECT_EQ(Conn->BeginTrans(), 1);
  Exec(*Conn, "insert into t values (1)");
  EXPECT_EQ(Conn->BeginTrans(), 2);
  Exec(*Conn, "insert into t values (2)");
  Conn->RollbackTrans();  // only the inner level
  EXPECT_TRUE(Conn->InTransaction());
  Conn->CommitTrans();
  EXPECT_FALSE(Conn->InTransaction());
  EXPECT_EQ(count(), 1);
  EXPECT_THROW(Conn->CommitTrans(), EDatabaseError);
}

// A write transaction on the file holds the write lock from its start: a second one
// waits (here gives up after its time-out) before its owner has written anything; a
// nested one is a save point as with BeginTrans.
TEST(SqliteWriteTransaction, TakesTheWriteLockAtOnce) {
  auto first = OpenFresh(TEngine::SQLite);
  Exec(*first, "create table t (Id integer)");
  TADOConnection second;
  second.SetConnectionString(first->ConnectionString());
  second.SetCommandTimeout(1);
  second.Open();
  EXPECT_EQ(first->BeginWriteTrans(), 1);
  EXPECT_THROW(second.BeginWriteTrans(), Exception);
  EXPECT_FALSE(second.InTransaction());
  EXPECT_EQ(second.BeginTrans(), 1) << "a reader's transaction still begins";
  second.RollbackTrans();
  EXPECT_EQ(first->BeginWriteTrans(), 2);
  Exec(*first, "insert into t values (1)");
  first->CommitTrans();
  first->CommitTrans();
  EXPECT_EQ(second.BeginWriteTrans(), 1);
  EXPECT_EQ(Exec(second, "delete from t"), 1);
  second.CommitTrans();
}

TEST_P(EngineTest, OriginalDialectFormsWork) {
  Exec(*Conn, "create table gerenkehu (Id integer, XinMing varchar(20), ShengRi timestamp, [Note] varchar(10))");
  Exec(*Conn, "insert into gerenkehu values (1, 'Zhang', :d, 'a')", {{"d", TDbValue::DateTime(41293)}});      // 2013-01-19
  Exec(*Conn, "insert into gerenkehu values (2, 'zhao', :d, 'b')", {{"d", TDbValue::DateTime(41293 + 40.5)}});  // 2013-02-28 12:00
  Exec(*Conn, "insert into gerenkehu values (3, 'Li', :d, 'c')", {{"d", TDbValue::DateTime(41293 + 365)}});
  struct {
    const char* Sql;
    std::vector<int> Ids;
  } cases[] = {
      {"select Id from gerenkehu where ShengRi >= #2013-02-01# order by Id", {2, 3}},
      {"select Id from gerenkehu where Month(ShengRi)=2 and Day(ShengRi)=28", {2}},
      {"select Id from gerenkehu where Year(ShengRi)=2014", {3}},
      {"select Id from gerenkehu where XinMing like 'zh%' order by Id", {1, 2}},
      {"select top 1 v.* from gerenkehu v where v.Id>1 order by v.Id", {2}},
      {"select top 1 v.* from gerenkehu v where v.Id<3 order by v.Id desc", {2}},
      {"select Id from gerenkehu where [Note]='c'", {3}},
  };
  for (auto& c : cases) {
    auto q = Query(c.Sql);
    std::vector<int> ids;
    for (; !q->Eof(); q->Next()) ids.push_back(q->FieldByName("Id")->AsInteger());
    EXPECT_EQ(ids, c.Ids) << c.Sql;
  }
}

TEST_P(EngineTest, ErrorsCarryTheDriverMessage) {
  try {
    Exec(*Conn, "select * from no_such_table");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("no_such_table"), String::npos) << e.Message();
  }
  // A parameter that nobody set a value for is refused before the statement runs.
  TADOCommand cmd;
  cmd.SetConnection(Conn.get());
  cmd.SetParamCheck(false);
  cmd.SetCommandText("select :Missing");
  try {
    cmd.Execute();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Parameter 'Missing' not found");
  }
  TADOQuery q;
  q.SetConnection(Conn.get());
  q.SQL()->SetText("select 1 as x");
  EXPECT_THROW(q.Parameters().ParamByName("x"), EDatabaseError);
  // After a failed statement the connection still works.
  EXPECT_EQ(Query("select 1 as x")->FieldByName("x")->AsInteger(), 1);
}

TEST_P(EngineTest, ClosingTheConnectionClosesItsDataSets) {
  auto q = Query("select 1 as x");
  EXPECT_TRUE(q->Active());
  Conn->Close();
  EXPECT_FALSE(q->Active());
  // Opening a data set opens its connection again.
  q->Open();
  EXPECT_TRUE(Conn->Connected());
  EXPECT_THROW(Conn->SetConnectionString("Provider=SQLOLEDB.1"), EDatabaseError);
}

// Another statement run on an open query (a list's new search): the rows change only once
// the new ones are read, so one that fails leaves the rows, the statement and its
// parameters as they were; a closed query is opened; rows of other columns get their own
// fields.
TEST_P(EngineTest, ReopenReplacesTheRowsOnlyOnceTheNewOnesAreRead) {
  Exec(*Conn, "create table route (Id integer, Name varchar(20))");
  for (int i = 1; i <= 3; ++i)
    Exec(*Conn, "insert into route values (:Id, :Name)",
         {{"Id", TDbValue::Integer(i)}, {"Name", TDbValue::Text("线路" + std::to_string(i))}});
  TADOQuery q;
  q.SetConnection(Conn.get());
  TField* id = q.CreateField(TIntegerField::StaticClass(), "Id");
  q.CreateField(TWideStringField::StaticClass(), "Name", 20);
  auto ids = [&] {
    std::vector<int> out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(id->AsInteger());
    return out;
  };
  auto bound = [](const char* Name, int Value) {
    return [=](TParameters& P) { P.ParamByName(Name).SetAsInteger(Value); };
  };
  const String from = "select * from route where Id >= :From order by Id";
  q.Reopen(from, bound("From", 2));
  ASSERT_TRUE(q.Active());
  EXPECT_EQ(ids(), (std::vector<int>{2, 3}));
  EXPECT_EQ(q.SQL()->Text(), from + "\r\n");

  const String to = "select * from route where Id <= :To order by Id";
  q.Last();
  q.Reopen(to, bound("To", 2));
  EXPECT_EQ(q.RecNo(), 1) << "the first row is current";
  EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
  EXPECT_EQ(q.SQL()->Text(), to + "\r\n");

  struct {
    const char* Name;
    String Statement;
    std::function<void(TParameters&)> Assign;
  } failing[] = {
      {"a statement the database refuses", "select * from nosuch where Id = :Id", bound("Id", 1)},
      {"a parameter the statement lacks", "select * from route where Id = :Id", bound("Nope", 1)},
  };
  for (const auto& f : failing) {
    SCOPED_TRACE(f.Name);
    EXPECT_ANY_THROW(q.Reopen(f.Statement, f.Assign));
    ASSERT_TRUE(q.Active()) << "the rows stay";
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    EXPECT_EQ(q.SQL()->Text(), to + "\r\n");
    EXPECT_EQ(q.Parameters().ParamByName("To").Value().AsInteger(), 2);
    q.Requery();
    EXPECT_EQ(ids(), (std::vector<int>{1, 2})) << "the statement it had runs again";
  }

  TADOQuery plain;
  plain.SetConnection(Conn.get());
  plain.Reopen("select Id from route order by Id", nullptr);
  ASSERT_EQ(plain.FieldCount(), 1);
  plain.Reopen("select Name, Id from route where Id = :Id", bound("Id", 3));
  ASSERT_TRUE(plain.Active());
  ASSERT_EQ(plain.FieldCount(), 2);
  EXPECT_EQ(plain.FieldByName("Name")->AsString(), "线路3");
  EXPECT_EQ(plain.FieldByName("Id")->AsInteger(), 3);
}

// A row read again by a refresh keeps its bookmark while it is still there: a list that
// holds rows by bookmark (a selection) keeps them across the refresh. Another program's
// connection deletes, changes and adds rows meanwhile.
TEST_P(EngineTest, ARowReadAgainKeepsItsBookmarkAndAGoneOneLosesIt) {
  Exec(*Conn, "create table guest (Id integer primary key, Name varchar(20))");
  for (int id = 1; id <= 5; ++id)
    Exec(*Conn, "insert into guest values (:Id, :Name)",
         {{"Id", TDbValue::Integer(id)}, {"Name", TDbValue::Text("客人" + std::to_string(id))}});
  auto q = Query("select Name, Id from guest order by Id");
  auto id = [&] { return q->FieldByName("Id")->AsInteger(); };
  std::map<int, TBookmark> marks;
  for (q->First(); !q->Eof(); q->Next()) marks[id()] = q->Bookmark();
  TADOConnection other;
  other.SetLoginPrompt(false);
  other.SetConnectionString(Conn->ConnectionString());
  other.Open();
  Exec(other, "delete from guest where Id = 2");
  Exec(other, "update guest set Name = '改过' where Id = 4");
  Exec(other, "insert into guest values (0, '新的第一个')");
  Exec(other, "insert into guest values (9, '新的最后一个')");

  q->Requery();
  std::vector<int> ids;
  for (q->First(); !q->Eof(); q->Next()) ids.push_back(id());
  ASSERT_EQ(ids, (std::vector<int>{0, 1, 3, 4, 5, 9}));
  EXPECT_FALSE(q->BookmarkValid(marks[2]));
  EXPECT_THROW(q->GotoBookmark(marks[2]), EDatabaseError);
  for (int kept : {1, 3, 4, 5}) {
    SCOPED_TRACE(kept);
    ASSERT_TRUE(q->BookmarkValid(marks[kept]));
    q->GotoBookmark(marks[kept]);
    EXPECT_EQ(id(), kept);
  }
  q->GotoBookmark(marks[4]);
  EXPECT_EQ(q->FieldByName("Name")->AsString(), "改过") << "the row as it is now";
  // Kept bookmarks compare in the rows' order as it is now.
  EXPECT_LT(q->CompareBookmarks(marks[1], marks[3]), 0);
  EXPECT_GT(q->CompareBookmarks(marks[5], marks[4]), 0);
  // New rows get bookmarks of their own: none of them names a row that was read before.
  ASSERT_TRUE(q->Locate("Id", Variant(0), TLocateOptions()));
  const TBookmark first = q->Bookmark();
  ASSERT_TRUE(q->Locate("Id", Variant(9), TLocateOptions()));
  const TBookmark last = q->Bookmark();
  for (const auto& [old, mark] : marks) {
    EXPECT_NE(first, mark) << old;
    EXPECT_NE(last, mark) << old;
  }
  EXPECT_LT(q->CompareBookmarks(first, marks[1]), 0);
  EXPECT_GT(q->CompareBookmarks(last, marks[5]), 0);

  // Refresh does the same, also for the rows the last refresh brought.
  Exec(other, "delete from guest where Id in (0, 3)");
  q->Refresh();
  EXPECT_FALSE(q->BookmarkValid(first));
  EXPECT_FALSE(q->BookmarkValid(marks[3]));
  q->GotoBookmark(last);
  EXPECT_EQ(id(), 9);
  q->GotoBookmark(marks[1]);
  EXPECT_EQ(id(), 1);

  // Closing the data set ends every bookmark.
  q->Close();
  q->Open();
  EXPECT_FALSE(q->BookmarkValid(marks[1]));
  EXPECT_FALSE(q->BookmarkValid(last));
}

// Which rows a refresh knows by their key: the primary key of their table, selected whole.
// Rows without one (computed, from a table without a key, part of a key, a key two rows
// share) and rows another statement read are new rows after the refresh.
TEST_P(EngineTest, OnlyRowsKnownByTheWholePrimaryKeyOfTheirTableKeepTheirBookmark) {
  Exec(*Conn, "create table guest (Id integer primary key, Name varchar(20))");
  Exec(*Conn, "create table guest2 (Id integer primary key, Name varchar(20))");
  Exec(*Conn, "create table plain (Id integer, Name varchar(20))");
  Exec(*Conn, "create table pair (A integer, B integer, Note varchar(20), primary key (A, B))");
  Exec(*Conn, "create table visit (Id integer primary key, GuestId integer, Note varchar(20))");
  for (int i = 1; i <= 4; ++i) {
    const auto n = TDbValue::Integer(i);
    const auto name = TDbValue::Text("G" + std::to_string(i));
    Exec(*Conn, "insert into guest values (:Id, :Name)", {{"Id", n}, {"Name", name}});
    Exec(*Conn, "insert into guest2 values (:Id, :Name)", {{"Id", n}, {"Name", name}});
    Exec(*Conn, "insert into plain values (:Id, :Name)", {{"Id", n}, {"Name", name}});
    Exec(*Conn, "insert into pair values (:A, 7, :Note)", {{"A", n}, {"Note", name}});
  }
  // Guest 3 has two visits, guest 1 one.
  Exec(*Conn, "insert into visit values (1, 1, 'v1')");
  Exec(*Conn, "insert into visit values (2, 3, 'v2')");
  Exec(*Conn, "insert into visit values (3, 3, 'v3')");
  struct TCase {
    const char* Name;
    const char* Statement;
    const char* Field;  // the row followed: the one with this value
    int Value;
    bool Kept;
    const char* Then = nullptr;  // a statement the data set runs next instead of its own
  } cases[] = {
      {"every column", "select * from guest order by Id", "Id", 3, true},
      {"the key after other columns", "select Name, Id from guest", "Id", 3, true},
      {"no key selected", "select Name from guest order by Name", "Name", 0, false},
      {"a computed key", "select Id + 0 as Id, Name from guest", "Id", 3, false},
      {"a table without a key", "select * from plain", "Id", 3, false},
      {"a key of two columns", "select A, B, Note from pair", "A", 3, true},
      {"part of a key", "select A, Note from pair", "A", 3, false},
      {"the key of the joined table", "select v.Note, g.Name, v.Id from visit v join guest g on g.Id = v.GuestId", "Id", 2,
       true},
      {"a key two rows share", "select g.Id, v.Note from guest g join visit v on v.GuestId = g.Id", "Id", 3, false},
      {"a key one row alone has", "select g.Id, v.Note from guest g join visit v on v.GuestId = g.Id", "Id", 1, true},
      {"another table's rows", "select Id, Name from guest", "Id", 3, false, "select Id, Name from guest2"},
      {"another statement on the table", "select Id, Name from guest", "Id", 3, true,
       "select Id, Name from guest where Id > 1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto q = Query(c.Statement);
    const Variant value = String(c.Field) == "Name" ? Variant("G3") : Variant(c.Value);
    ASSERT_TRUE(q->Locate(c.Field, value, TLocateOptions()));
    const TBookmark mark = q->Bookmark();
    if (c.Then) q->Reopen(c.Then, nullptr);
    else q->Requery();
    EXPECT_EQ(q->BookmarkValid(mark), c.Kept);
    if (!c.Kept) continue;
    q->GotoBookmark(mark);
    EXPECT_EQ(q->FieldByName(c.Field)->Value(), value);
  }
}

TEST(Connection, RefusesUnknownProvidersAndBadTargetsInWordsTheOperatorReads) {
  // The message reaches the operator in the connection failure notice: it leads in Chinese,
  // whatever the driver's own words after it.
  struct {
    const char* ConnectionString;
    const char* Lead;
  } cases[] = {
      {"", "没有设置数据库连接"},
      {"Provider=Some.Other.Provider;Data Source=x", "找不到数据提供者"},
      {"Provider=Microsoft.Jet.OLEDB.4.0", "没有指定数据库文件"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent-folder/x.mdb", "无法打开数据库文件 '/nonexistent-folder/x.mdb'"},
      {"Provider=SQLOLEDB.1;Data Source=127.0.0.1,1;Initial Catalog=x;User ID=u;Password=p", "无法连接数据库服务器: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ConnectionString);
    TADOConnection conn;
    conn.SetConnectionTimeout(2);
    conn.SetConnectionString(c.ConnectionString);
    try {
      conn.Open();
      ADD_FAILURE() << "connected";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message().find(c.Lead), 0u) << e.Message();
    }
    EXPECT_FALSE(conn.Connected());
  }
}

TEST(Connection, ServerNameReachesTheServerThroughItsClientAlias) {
  REQUIRE_ENGINE(TEngine::PostgreSQL);
  String hostPort = ServerHostPort();
  String cs = FreshConnectionString(TEngine::PostgreSQL);
  String catalog = ConnectionStringValue(cs, "Initial Catalog");
  String user = ConnectionStringValue(cs, "User ID");
  TADOConnection c;
  c.SetConnectionTimeout(5);
  c.SetConnectionString("Provider=SQLOLEDB.1;User ID=" + user + ";Initial Catalog=" + catalog + ";Data Source=travelsrv");
  EXPECT_THROW(c.Open(), EDatabaseError) << "no such host and no alias yet";
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo", true));
  reg.WriteString("travelsrv", "DBMSSOCN," + hostPort);
  reg.CloseKey();
  c.Open();
  EXPECT_TRUE(c.Connected());
}

// A statement the login has no right for is refused as its own kind of error, in the
// server's words naming the table; other errors stay plain ones, and the session goes on.
TEST(Connection, ARightTheLoginLacksIsItsOwnKindOfError) {
  REQUIRE_ENGINE(TEngine::PostgreSQL);
  auto c = OpenFresh(TEngine::PostgreSQL);
  Exec(*c, "create table ledger (Id integer)");
  Exec(*c, "do $$ begin if not exists (select 1 from pg_roles where rolname = 'travel_no_rights') then "
           "create role travel_no_rights; end if; end $$");
  Exec(*c, "set role travel_no_rights");
  for (const char* sql : {"select * from ledger", "insert into ledger values (1)", "update ledger set Id = 2",
                          "delete from ledger"}) {
    SCOPED_TRACE(sql);
    try {
      Exec(*c, sql);
      ADD_FAILURE() << "not refused";
    } catch (const EDatabasePermissionDenied& e) {
      EXPECT_NE(e.Message().find("permission denied for table ledger"), String::npos) << e.Message();
    }
  }
  try {
    Exec(*c, "select * from no_such_table");
    ADD_FAILURE() << "no error";
  } catch (const EDatabasePermissionDenied&) {
    ADD_FAILURE() << "a missing table is no missing right";
  } catch (const EDatabaseError&) {
  }
  Exec(*c, "reset role");
  EXPECT_EQ(Exec(*c, "insert into ledger values (1)"), 1);
}

TEST(Connection, ConnectionStringValues) {
  const String s = "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=\"a;b\";Initial Catalog=travel;"
                   "Data Source=server,1433";
  EXPECT_EQ(ConnectionStringValue(s, "provider"), "SQLOLEDB.1");
  EXPECT_EQ(ConnectionStringValue(s, "Password"), "a;b");
  EXPECT_EQ(ConnectionStringValue(s, "Data Source"), "server,1433");
  EXPECT_EQ(ConnectionStringValue(s, "Initial Catalog"), "travel");
  EXPECT_EQ(ConnectionStringValue(s, "Missing"), "");
  // A quote inside a plain value is a character of it, not the start of a quoted one.
  EXPECT_EQ(ConnectionStringValue("Password=ab'c;Data Source=srv,5433", "Data Source"), "srv,5433");
  EXPECT_EQ(ConnectionStringValue("Password=ab'c;Data Source=srv,5433", "Password"), "ab'c");
  EXPECT_EQ(ConnectionStringValue("Password = ' a''b ' ;User ID=u", "Password"), " a'b ");
}

// Any value written as an item with its quoting reads back exactly, and the items after it
// keep theirs: nothing in a password can end its item or start another.
TEST(Connection, EveryValueTravelsThroughAConnectionStringUnchanged) {
  struct {
    const char* Value;
    const char* Item;  // how it stands in the string
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a'b", "a'b"},
      {"'lead", "\"'lead\""},
      {"a\"b", "a\"b"},
      {"\"lead", "'\"lead'"},
      {"a;b", "\"a;b\""},
      {"a b", "a b"},
      {" both ends ", "\" both ends \""},
      {"back\\slash\\", "back\\slash\\"},
      {"a=b==c", "a=b==c"},
      {"旅行社密码", "旅行社密码"},
      {"'\";'", "\"'\"\";'\""},
      {" '\";\\=旅 ", "\" '\"\";\\=旅 \""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(QuoteConnectionValue(c.Value), c.Item);
    const String s = "Provider=SQLOLEDB.1;Password=" + QuoteConnectionValue(c.Value) + ";Data Source=srv,5433;User ID=u";
    EXPECT_EQ(ConnectionStringValue(s, "Password"), c.Value);
    EXPECT_EQ(ConnectionStringValue(s, "Data Source"), "srv,5433");
    EXPECT_EQ(ConnectionStringValue(s, "User ID"), "u");
    // Set in place, whatever the item held before.
    const String again = WithConnectionValue(s, "Data Source", c.Value);
    EXPECT_EQ(ConnectionStringValue(again, "Data Source"), c.Value);
    EXPECT_EQ(ConnectionStringValue(again, "Password"), c.Value);
    EXPECT_EQ(ConnectionStringValue(again, "User ID"), "u");
  }
  EXPECT_EQ(WithConnectionValue("Provider=P;", "Data Source", "a;b"), "Provider=P;Data Source=\"a;b\"");
  EXPECT_EQ(WithConnectionValue("Provider=P", "data source", "x"), "Provider=P;data source=x");
}

// A desktop file the user may not write to, or whose folder takes no new file, is read as
// before; a write is refused as a missing right, naming the file, and nothing is written.
// The write is tried by a process of a user without rights of its own (root may write
// anywhere), under the system's real file permissions.
TEST(Connection, ADesktopFileThatMayNotBeWrittenRefusesTheWriteAsAMissingRight) {
  namespace fs = std::filesystem;
  struct TCase {
    const char* Name;
    fs::perms Folder, File;
  };
  const fs::perms all = fs::perms::all, readOnly = fs::perms::owner_read | fs::perms::group_read |
                                                   fs::perms::others_read;
  const fs::perms enter = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  const TCase cases[] = {{"the file is read-only", all, readOnly}, {"its folder takes no new file", enter, all}};
  int round = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path folder = TempFolder() / ("read-only-" + std::to_string(++round));
    fs::create_directories(folder);
    const fs::path file = folder / "travel.mdb";
    const String cs = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string();
    {
      TADOConnection setup;
      setup.SetConnectionString(cs);
      setup.Open();
      Exec(setup, "create table t (Id integer)");
      Exec(setup, "insert into t values (1)");
    }
    fs::permissions(TempFolder(), fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(folder, c.Folder);
    fs::permissions(file, c.File);

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Leaves at once, whatever happens: the test's own process goes on in the parent.
      ::close(pipe[0]);
      String told;
      if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        told = "skip\tno user without rights";
      } else {
        try {
          TADOConnection c2;
          c2.SetConnectionString(cs);
          c2.Open();
          TADOQuery q;
          q.SetConnection(&c2);
          q.SQL()->SetText("select count(*) from t");
          q.Open();
          told = "read " + q.Fields()[0]->AsString() + "\t";
          Exec(c2, "insert into t values (2)");
          told += "written";
        } catch (const EDatabasePermissionDenied& e) {
          told += "refused\t" + e.Message();
        } catch (const Exception& e) {
          told += String(e.ClassName()) + "\t" + e.Message();
        }
      }
      (void)!::write(pipe[1], told.data(), told.size());
      ::_exit(0);
    }
    ::close(pipe[1]);
    String told;
    char buf[512];
    for (ssize_t n; (n = ::read(pipe[0], buf, sizeof buf)) > 0;) told.append(buf, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    fs::permissions(folder, all);
    fs::permissions(file, all);
    if (told.rfind("skip", 0) == 0) GTEST_SKIP() << told;
    EXPECT_EQ(told, "read 1\trefused\tattempt to write a readonly database: " + file.string());

    TADOConnection after;
    after.SetConnectionString(cs);
    after.Open();
    TADOQuery q;
    q.SetConnection(&after);
    q.SQL()->SetText("select count(*) from t");
    q.Open();
    EXPECT_EQ(q.Fields()[0]->AsInteger(), 1) << "nothing was written";
  }
}

TEST(Connection, DesktopFileIsCreatedOnFirstUseAndKeepsItsData) {
  String cs = FreshConnectionString(TEngine::SQLite);
  {
    TADOConnection c;
    c.SetConnectionString(cs);
    c.Open();
    Exec(c, "create table t (Name varchar(10))");
    Exec(c, "insert into t values (:n)", {{"n", TDbValue::Text("旅行")}});
  }
  TADOConnection c;
  c.SetConnectionString(cs);
  TADOQuery q;
  q.SetConnection(&c);
  q.SQL()->SetText("select Name from t");
  q.Open();  // opens the connection
  EXPECT_EQ(q.FieldByName("Name")->AsString(), "旅行");
}

}  // namespace

namespace {

// A server that stops answering (its process paused) holds a statement no longer than the
// command time-out and a few seconds: then the statement ends saying that the server did
// not answer (not that the connection broke), the session is let go, and the next
// statement connects anew. Meanwhile the wait is told several times a second, with the time
// waited, and its end once. The events around every statement fire also when it fails.
TEST(Connection, AServerThatStopsAnsweringEndsTheStatementAfterTheCommandTimeOut) {
  REQUIRE_ENGINE(TEngine::PostgreSQL);
  TADOConnection c;
  c.SetConnectionString(FreshConnectionString(TEngine::PostgreSQL));
  c.SetCommandTimeout(1);
  c.Open();
  TADOQuery pid;
  pid.SetConnection(&c);
  pid.SQL()->SetText("select pg_backend_pid()");
  pid.Open();
  pid_t backend = pid.Fields()[0]->AsInteger();
  pid.Close();
  std::vector<String> events;
  c.OnWillExecute = [&](TADOConnection*, const String& Sql) { events.push_back("will " + Sql); };
  c.OnExecuteComplete = [&](TADOConnection*, const String& Sql) { events.push_back("done " + Sql); };

  ASSERT_EQ(::kill(backend, SIGSTOP), 0);
  // However the statement ends, the server process goes on again (and is then let go).
  std::atomic<bool> ended{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(backend, SIGCONT);
  });
  std::vector<int> waits;
  c.OnWaitForServer = [&](TADOConnection*, int WaitedMs) { waits.push_back(WaitedMs); };
  auto start = std::chrono::steady_clock::now();
  try {
    c.Execute("select 1");
    ADD_FAILURE() << "the paused server answered";
  } catch (const EDatabaseNoAnswer& e) {
    EXPECT_EQ(e.Message(), "数据库服务器在 6 秒内没有应答");
  }
  auto waited = std::chrono::steady_clock::now() - start;
  ended = true;
  watchdog.join();
  EXPECT_LT(waited, std::chrono::seconds(15));
  EXPECT_GE(waited, std::chrono::seconds(6));
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(events, (std::vector<String>{"will select 1", "done select 1"}));
  ASSERT_GE(waits.size(), 20u) << "told at least four times a second for six seconds";
  EXPECT_EQ(waits.back(), -1);
  EXPECT_TRUE(std::is_sorted(waits.begin(), waits.end() - 1));
  EXPECT_GE(waits[waits.size() - 2], 5500);
  waits.clear();

  EXPECT_EQ(c.Execute("select 1"), 0) << "the next statement connects anew";
  EXPECT_TRUE(c.Connected());
  EXPECT_EQ(waits, std::vector<int>{}) << "a server that answers at once is no wait to tell";
}

// A server that takes the connection and then says nothing (a hung process behind its
// socket): the opening is told as a wait and given up after the connection time-out, in
// the operator's words.
// A socket on loopback that takes connections and never says anything (the system
// completes the handshake; nobody reads). Closed when it goes.
class TSilentServer {
public:
  TSilentServer() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(FSocket, 4) != 0)
      return;
    socklen_t len = sizeof addr;
    ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&addr), &len);
    FPort = ntohs(addr.sin_port);
  }
  ~TSilentServer() {
    if (FSocket >= 0) ::close(FSocket);
  }
  // 0 when it could not listen.
  int Port() const { return FPort; }
  String ConnectionString() const {
    return "Provider=SQLOLEDB.1;Data Source=127.0.0.1," + std::to_string(FPort) + ";Initial Catalog=travel;User ID=sa";
  }

private:
  int FSocket = -1;
  int FPort = 0;
};

TEST(Connection, AServerThatNeverAnswersTheOpeningIsGivenUpAfterTheConnectionTimeOut) {
  TSilentServer silent;
  ASSERT_NE(silent.Port(), 0);
  TADOConnection c;
  c.SetConnectionTimeout(2);
  c.SetConnectionString(silent.ConnectionString());
  std::vector<int> waits;
  c.OnWaitForServer = [&](TADOConnection*, int WaitedMs) { waits.push_back(WaitedMs); };
  auto start = std::chrono::steady_clock::now();
  try {
    c.Open();
    ADD_FAILURE() << "connected to nobody";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message().rfind("无法连接数据库服务器: 数据库服务器 127.0.0.1 没有应答.\r\n驱动程序的原文: ", 0), 0u) << e.Message();
  }
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::seconds(2));
  EXPECT_LT(waited, std::chrono::seconds(8));
  EXPECT_FALSE(c.Connected());
  ASSERT_GE(waits.size(), 5u);
  EXPECT_EQ(waits.back(), -1);
}

// The usual reasons a connection fails are said in Chinese, naming what the settings name,
// with the driver's own words after them for whoever looks after the server. The login
// whose password is wrong is one the server asks for its password.
TEST(Connection, ConnectionFailuresSayTheirCauseInTheOperatorsWords) {
  REQUIRE_ENGINE(TEngine::PostgreSQL);
  auto admin = OpenFresh(TEngine::PostgreSQL);
  const String hostPort = ServerHostPort();
  const String host = hostPort.substr(0, hostPort.find(','));
  const String port = hostPort.substr(hostPort.find(',') + 1);
  const String db = ConnectionStringValue(admin->ConnectionString(), "Initial Catalog");
  const String self = ConnectionStringValue(admin->ConnectionString(), "User ID");
  const String tag = std::to_string(::getpid());
  CreatePasswordLogin(*admin, "clerk" + tag, "right");
  Exec(*admin, "create database closed" + tag);
  Exec(*admin, "revoke connect on database closed" + tag + " from public");
  auto settings = [&](const String& Host, const String& Port, const String& Db, const String& User, const String& Pw) {
    return "Provider=SQLOLEDB.1;Data Source=" + QuoteConnectionValue(Host + "," + Port) +
           ";Initial Catalog=" + QuoteConnectionValue(Db) + ";User ID=" + QuoteConnectionValue(User) +
           ";Password=" + QuoteConnectionValue(Pw);
  };
  const String clerk = "clerk" + tag;
  struct {
    const char* Why;
    String ConnectionString;
    String Cause;
    const char* DriverWords;
  } cases[] = {
      {"wrong password", settings(host, port, db, clerk, "wrong"), "登录名或密码不正确 (登录名 \"" + clerk + "\").",
       "password authentication failed"},
      {"unknown login", settings(host, port, db, "nobody" + tag, ""), "登录名或密码不正确 (登录名 \"nobody" + tag + "\").",
       "does not exist"},
      {"unknown host", settings("no;such'host.invalid", port, db, self, ""),
       "找不到数据库服务器 \"no;such'host.invalid\": 这个服务器名无法解析成网络地址, 请检查服务器名是否写对.",
       "could not translate host name"},
      {"nothing on the port", settings(host, "1", db, self, ""),
       "服务器 " + host + " 的端口 1 上没有数据库服务 (连接被拒绝): 请检查端口是否正确, 以及数据库服务器是否已经启动.",
       "Connection refused"},
      {"no such database", settings(host, port, "nothing" + tag, self, ""),
       "数据库服务器上没有名为 \"nothing" + tag + "\" 的数据库.", "does not exist"},
      {"no permission", settings(host, port, "closed" + tag, clerk, "right"),
       "登录名 \"" + clerk + "\" 没有连接数据库 \"closed" + tag + "\" 的权限.", "permission denied"},
      {"a port that is no port number", settings(host, "99999", db, self, ""),
       "端口 \"99999\" 不是有效的端口号: 端口号是 1 到 65535 之间的整数.", "invalid port number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    TADOConnection conn;
    conn.SetConnectionTimeout(5);
    conn.SetConnectionString(c.ConnectionString);
    try {
      conn.Open();
      ADD_FAILURE() << "connected";
    } catch (const EDatabaseError& e) {
      const String lead = "无法连接数据库服务器: " + c.Cause + "\r\n驱动程序的原文: ";
      EXPECT_EQ(e.Message().rfind(lead, 0), 0u) << e.Message();
      EXPECT_NE(e.Message().find(c.DriverWords, lead.size()), String::npos) << e.Message();
    }
  }
  // The right password opens.
  TADOConnection right;
  right.SetConnectionString(settings(host, port, db, clerk, "right"));
  EXPECT_NO_THROW(right.Open());
}

// A restore by another program reaches each session before its next statement: that
// statement is not sent (it was made from the data before the restore), the program is
// told first, and the statement after it runs. A restore by the program itself (its own
// session named in the notice) is no news to it.
TEST(Connection, ARestoreByAnotherProgramIsMetByTheNextStatement) {
  REQUIRE_ENGINE(TEngine::PostgreSQL);
  const String cs = FreshConnectionString(TEngine::PostgreSQL);
  TADOConnection mine, other;
  for (TADOConnection* c : {&mine, &other}) {
    c->SetConnectionString(cs);
    c->Open();
  }
  Exec(mine, "create table t (n integer)");
  auto backendOf = [](TADOConnection& Conn) {
    TADOQuery q;
    q.SetConnection(&Conn);
    q.SQL()->SetText("select pg_backend_pid()");
    q.Open();
    return q.Fields()[0]->AsString();
  };
  auto announce = [&](const String& Restorer) {
    Exec(other, "select pg_notify(:c, :p)",
         {{"c", TDbValue::Text(DatabaseRestoredChannel)}, {"p", TDbValue::Text(Restorer)}});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  int told = 0;
  mine.OnDatabaseRestored = [&](TADOConnection* Sender) {
    EXPECT_EQ(Sender, &mine);
    ++told;
  };

  announce(backendOf(other));
  EXPECT_THROW(Exec(mine, "insert into t values (1)"), EDatabaseRestored);
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(mine.Connected());
  Exec(mine, "insert into t values (2)");
  TADOQuery rows;
  rows.SetConnection(&mine);
  rows.SQL()->SetText("select n from t");
  rows.Open();
  ASSERT_EQ(rows.RecordCount(), 1) << "the statement that met the restore was not sent";
  EXPECT_EQ(rows.Fields()[0]->AsInteger(), 2);
  rows.Close();

  announce(backendOf(mine));
  EXPECT_NO_THROW(Exec(mine, "insert into t values (3)"));
  EXPECT_EQ(told, 1);
}

// The server lists a connection's sessions under the name the program gives, also a
// session opened after the name was set and one opened anew after a break.
TEST(Connection, TheServerListsTheSessionUnderItsApplicationName) {
  REQUIRE_ENGINE(TEngine::PostgreSQL);
  TADOConnection c;
  c.SetConnectionString(FreshConnectionString(TEngine::PostgreSQL));
  auto listed = [&] {
    TADOQuery q;
    q.SetConnection(&c);
    q.SQL()->SetText("select application_name from pg_stat_activity where pid = pg_backend_pid()");
    q.Open();
    return q.Fields()[0]->AsString();
  };
  EXPECT_EQ(listed(), "travel");
  c.SetApplicationName("travel wang");
  EXPECT_EQ(listed(), "travel wang");
  c.Close();
  EXPECT_EQ(listed(), "travel wang");
}

}  // namespace

namespace {

// The server ends a session that sits idle (a restart does so to every session): the next
// statement opens a new one and runs, with no lost-connection error, since nothing had been
// sent on the old one. A transaction under way is lost with its session, and that is said.
TEST(Connection, ASessionTheServerEndedWhileIdleIsOpenedAnewForTheNextStatement) {
  REQUIRE_ENGINE(TEngine::PostgreSQL);
  String cs = FreshConnectionString(TEngine::PostgreSQL);
  TADOConnection admin;
  admin.SetConnectionString(cs);
  admin.Open();
  TADOConnection c;
  c.SetConnectionString(cs);
  c.Open();
  int first = BackendPid(c);
  EndSession(admin, first);
  int second = 0;
  EXPECT_NO_THROW(second = BackendPid(c)) << "the idle session's end is no error";
  EXPECT_NE(second, first);
  EXPECT_TRUE(c.Connected());

  c.BeginTrans();
  EndSession(admin, second);
  EXPECT_THROW(c.Execute("select 1"), EDatabaseConnectionLost) << "a transaction's session cannot be replaced";
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(c.Execute("select 1"), 0) << "the next statement connects anew";
}

}  // namespace

namespace {

// A wait that the user gives up: the server is asked to cancel the statement (a server that
// works stops it at once), the statement raises EDatabaseCancelled within a few seconds
// even when the server process does not respond at all, the session is let go, and the
// next statement connects anew. Opening a connection to a server that never answers can be
// given up the same way.
TEST(Connection, AWaitForTheServerCanBeGivenUp) {
  REQUIRE_ENGINE(TEngine::PostgreSQL);
  const String cs = FreshConnectionString(TEngine::PostgreSQL);
  TADOConnection admin;
  admin.SetConnectionString(cs);
  admin.Open();
  auto running = [&](const String& Needle) {
    TADOQuery q;
    q.SetConnection(&admin);
    q.SQL()->SetText("select count(*) from pg_stat_activity where state = 'active' and query like :q");
    q.Parameters().ParamByName("q").SetDbValue(TDbValue::Text("%" + Needle + "%"));
    q.Open();
    return q.Fields()[0]->AsInteger();
  };
  struct {
    const char* Name;
    bool Stopped;  // the server process does not respond
    const char* Statement;
  } cases[] = {
      {"a long statement on a server that works", false, "select pg_sleep(60) /* given up 1 */"},
      {"a server process that does not respond", true, "select 1 /* given up 2 */"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TADOConnection conn;
    conn.SetConnectionString(cs);
    conn.Open();
    const pid_t backend = BackendPid(conn);
    std::atomic<bool> ended{false};
    std::thread watchdog([&] {
      for (int i = 0; i < 300 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ::kill(backend, SIGCONT);
    });
    std::vector<int> waits;
    conn.OnWaitForServer = [&](TADOConnection* Sender, int WaitedMs) {
      waits.push_back(WaitedMs);
      if (WaitedMs >= 1000) Sender->CancelWait();
    };
    if (c.Stopped) {
      ASSERT_EQ(::kill(backend, SIGSTOP), 0);
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(conn.Execute(c.Statement), EDatabaseCancelled);
    const auto waited = std::chrono::steady_clock::now() - start;
    ended = true;
    ::kill(backend, SIGCONT);
    watchdog.join();
    EXPECT_GE(waited, std::chrono::milliseconds(1000));
    EXPECT_LT(waited, std::chrono::milliseconds(c.Stopped ? 4500 : 2000));
    EXPECT_FALSE(conn.Connected());
    ASSERT_FALSE(waits.empty());
    EXPECT_EQ(waits.back(), -1);
    if (!c.Stopped) {
      EXPECT_EQ(running("given up 1"), 0) << "the server stopped the statement";
    }
    conn.OnWaitForServer = nullptr;
    EXPECT_EQ(conn.Execute("select 1"), 0) << "the next statement connects anew";
  }

  // Opening: a server that takes the connection and then says nothing.
  TSilentServer server;
  ASSERT_NE(server.Port(), 0);
  TADOConnection silent;
  silent.SetConnectionTimeout(60);
  silent.SetConnectionString(server.ConnectionString());
  silent.OnWaitForServer = [&](TADOConnection* Sender, int WaitedMs) {
    if (WaitedMs >= 500) Sender->CancelWait();
  };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(silent.Open(), EDatabaseCancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(silent.Connected());
}

}  // namespace

namespace {

// The causes the server gives while it starts, stops or is full, and the port that is no
// port, are said in Chinese before the driver's own words; a cause that is not known keeps
// the driver's words after the Chinese lead.
TEST(Connection, ConnectionFailureTextsSayTheCauseInChineseFirst) {
  TConnectionSettings s;
  s.DataSource = "db.example,99999";
  s.InitialCatalog = "travel";
  s.UserID = "wang";
  const struct {
    const char* Driver;
    const char* Cause;  // empty: none recognised
  } cases[] = {
      {"invalid port number: \"99999\"\n", "端口 \"99999\" 不是有效的端口号: 端口号是 1 到 65535 之间的整数."},
      {"FATAL:  the database system is starting up\n", "数据库服务器正在启动, 还不能接受连接: 请稍等片刻再试."},
      {"FATAL:  the database system is not yet accepting connections\n",
       "数据库服务器正在启动, 还不能接受连接: 请稍等片刻再试."},
      {"FATAL:  the database system is shutting down\n", "数据库服务器正在关闭: 请等它重新启动后再试."},
      {"FATAL:  sorry, too many clients already\n",
       "数据库服务器的连接数已满: 请稍后再试, 或者请管理员增加服务器允许的连接数."},
      {"server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n",
       "数据库服务器 db.example 在连接时中断了连接: 它可能正在重新启动, 请稍后再试."},
      {"connection to server failed: Connection timed out\n",
       "数据库服务器 db.example 没有应答 (连接超时): 请检查服务器名和网络."},
      {"some other failure\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Driver);
    String words = c.Driver;
    while (!words.empty() && words.back() == '\n') words.pop_back();
    const String expected = c.Cause[0] ? "无法连接数据库服务器: " + String(c.Cause) + "\r\n驱动程序的原文: " + words
                                       : "无法连接数据库服务器: " + words;
    EXPECT_EQ(ServerConnectFailureText(c.Driver, s), expected);
  }
}

}  // namespace
