/*
 * Checks the data layer on a real desktop database file, together with the notices, session names
 * and criteria rows built around it. Each DatabaseTest case starts the data unit, connects the
 * program-wide AppDatabase to a new file with three seeded routes, and shuts the unit down at the
 * end. Cases write through AppDatabase and mostly read back through the shared AppRecordSet, where
 * each Open replaces the previous result. Message boxes go to a scripted dialog service, so an
 * answer is given before the call that asks and the recorded texts are compared afterwards. The
 * plain TEST cases near the end need no database.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/data/DataSets.h"
#include "app/data/Database.h"
#include "app/data/Notices.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"

namespace {

// Answers a path in a folder named after the process id, so test programs running side by side do
// not share files. The folder path is worked out once, in a static initializer, which also
// registers the clean-up a single time.
String TempDatabase(const char* name) {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::path(::testing::TempDir()) / ("travel-app-data-" + std::to_string(::getpid()));
    // The folder goes with the test program.
    std::atexit([] {
      // atexit takes a plain function pointer, so this handler cannot capture d and builds the
      // path again. The error_code overload keeps a failed removal from throwing while the program
      // exits.
      std::error_code ignored;
      std::filesystem::remove_all(std::filesystem::path(::testing::TempDir()) /
                                      ("travel-app-data-" + std::to_string(::getpid())),
                                  ignored);
    });
    return d;
  }();
  std::filesystem::create_directories(dir);
  auto file = dir / name;
  // Every fixture test asks for the same "travel.mdb". Without the removal the next SetUp would
  // find the xianlu table already there and its create table would fail.
  std::filesystem::remove(file);
  return file.string();
}

// Puts the path in as it stands, so it suits only paths without ";" or quotes; the test with such
// a path builds its own string with QuoteConnectionValue.
String JetString(const String& file) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";Jet OLEDB:Database Password=ferntide;Persist Security Info=True";
}

// The data unit started on a fresh desktop database with a route table.
class DatabaseTest : public ::testing::Test {
protected:
  // InitializeDatabaseUnit has to come first, since the next line already uses AppDatabase. A
  // failed connect ends the set-up through the ASSERT, before any statement runs.
  void SetUp() override {
    InitializeDatabaseUnit();
    ASSERT_TRUE(AppDatabase->Connect(JetString(TempDatabase("travel.mdb"))));
    AppDatabase->ExecSQL("create table xianlu (Id integer, MingCheng varchar(40), TianShu integer, Pic blob)");
    // Seeds (1, 线路1, 2), (2, 线路2, 4) and (3, 线路3, 6), with Pic left null. The row counts and names
    // expected by the tests rest on these values.
    for (int i = 1; i <= 3; ++i)
      AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, TianShu) values (:Id, :MingCheng, :TianShu)",
                           {DBParam("Id", i), DBParam("MingCheng", "线路" + std::to_string(i)), DBParam("TianShu", i * 2)});
  }
  void TearDown() override { FinalizeDatabaseUnit(); }

  // Asks the database itself, not a test's cached set. It goes through the shared record set, so
  // whatever a test had open there is replaced.
  int Count() {
    AppRecordSet->Open("select count(*) as n from xianlu");
    return AppRecordSet->DataSet()->FieldByName("n")->AsInteger();
  }

  // As a member of the fixture it is constructed before SetUp and destroyed after TearDown, so
  // boxes raised while connecting or shutting down reach it too.
  TScriptedDialogService Dialogs;
};

// Id>1 matches rows 2 and 3, hence 2; an Id that matches nothing answers 0 and is no error.
// Execute also removes row 2 but answers 0, so the final count of 1 is what proves that it ran.
TEST_F(DatabaseTest, ExecSqlAnswersTheRowsChanged) {
  EXPECT_EQ(AppDatabase->ExecSQL("update xianlu set TianShu=:T where Id>:Id", {DBParam("T", 9), DBParam("Id", 1)}), 2);
  EXPECT_EQ(AppDatabase->ExecSQL("update xianlu set TianShu=1 where Id=:Id", {DBParam("Id", 99)}), 0);
  EXPECT_EQ(AppDatabase->ExecSQL("delete from xianlu where Id=3"), 1);
  EXPECT_EQ(AppDatabase->Execute("delete from xianlu where Id=:Id", {DBParam("Id", 2)}), 0) << "Execute reports no count";
  EXPECT_EQ(Count(), 1);
}

TEST_F(DatabaseTest, FailuresCarryTheStatement) {
  const String sql = "select * from nosuchtable where Id=:Id";
  try {
    AppDatabase->ExecSQL(sql, {DBParam("Id", 1)});
    FAIL();
  } catch (const Exception& e) {
    const String tail = "\r\n" + sql;
    // The message must be strictly longer than the tail, so that the engine's own words stand
    // before the statement. This also keeps the unsigned subtraction on the next line from
    // wrapping around.
    ASSERT_GT(e.Message().size(), tail.size());
    EXPECT_EQ(e.Message().substr(e.Message().size() - tail.size()), tail);
    EXPECT_NE(e.Message().find("nosuchtable"), String::npos);
  }
  try {
    AppDatabase->Execute("delete from nosuchtable");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("\r\ndelete from nosuchtable"), String::npos);
  }
  // A parameter the statement lacks fails before the statement runs, not wrapped.
  try {
    AppDatabase->ExecSQL("delete from xianlu where Id=:Id", {DBParam("Other", 1)});
    FAIL();
  } catch (const EDatabaseError& e) {
    // Comparing the whole message shows that no statement was appended, unlike in the two failures
    // above.
    EXPECT_EQ(e.Message(), "Parameter 'Other' not found");
  }
  // All three rows are left: the delete with the wrong parameter name never reached the table.
  EXPECT_EQ(Count(), 3);
}

TEST_F(DatabaseTest, ExecSqlOpensAClosedConnectionAndBlobsTravel) {
  // Nothing reopens the connection by hand afterwards; the ExecSQL below has to do it, and the
  // connection then stays open.
  AppDatabase->SetConnected(false);
  EXPECT_FALSE(AppDatabase->Connected());
  TMemoryStream pic;
  // The length 7 is given because the third byte is a NUL, at which a plain C string would end
  // after two bytes.
  pic.WriteString(String("\xff\xd8\x00jpeg", 7));
  EXPECT_EQ(AppDatabase->ExecSQL("update xianlu set Pic=:Pic where Id=:Id", {DBParam("Id", 1)}, {{"Pic", &pic}}), 1);
  EXPECT_TRUE(AppDatabase->Connected());
  AppRecordSet->Open("select Pic from xianlu where Id=1");
  EXPECT_EQ(static_cast<TBlobField*>(AppRecordSet->DataSet()->FieldByName("Pic"))->AsBytes(), String("\xff\xd8\x00jpeg", 7));
}

TEST_F(DatabaseTest, TransactionsBracketASave) {
  AppDatabase->BeginTrans();
  int changed = AppDatabase->ExecSQL("update xianlu set MingCheng='x'");
  // The shape of a save that must change exactly one row. Without a WHERE the update hits all 3,
  // so the rollback branch runs and row 1 is still named 线路1.
  if (changed == 1) AppDatabase->CommitTrans();
  else AppDatabase->RollbackTrans();
  EXPECT_EQ(changed, 3);
  AppRecordSet->Open("select MingCheng from xianlu where Id=1");
  EXPECT_EQ(AppRecordSet->DataSet()->FieldByName("MingCheng")->AsString(), "线路1");
}

TEST_F(DatabaseTest, ConnectFailureIsShownAndAnswered) {
  Dialogs.Answer(mrOk);
  // A failed connect comes back as false after a message box, not as an exception, so the caller
  // has to look at the answer.
  EXPECT_FALSE(AppDatabase->Connect(""));
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  const auto& call = Dialogs.Calls()[0];
  EXPECT_EQ(call.DlgType, mtInformation);
  EXPECT_EQ(call.Text, "\r\n连接时失败,提示如下:\r\n没有设置数据库连接 (连接字符串为空)\t");
}

TEST_F(DatabaseTest, ProviderQuestionsAndDateLiterals) {
  struct {
    const char* ConnectionString;
    const char* Provider;
    const char* DataSource;
    // Goes by the provider's exact spelling: the third case, written in lower case, counts as not
    // Jet and so gets the quoted literal instead of the # form.
    bool NotJet;
    const char* Literal;
  } cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=d:\\travel.mdb;Persist Security Info=True", "Microsoft.Jet.OLEDB.4.0",
       "d:\\travel.mdb", false, "#2013-01-19#"},
      {"Provider=SQLOLEDB.1;Data Source=server1;User ID=sa", "SQLOLEDB.1", "server1", true, "'2013-01-19'"},
      {"Provider=microsoft.jet.oledb.4.0;Data Source=x.mdb;", "microsoft.jet.oledb.4.0", "x.mdb", true, "'2013-01-19'"},
      // The last item without a closing ";" still has its value.
      {"Provider=SQLOLEDB.1;User ID=sa;Data Source=server2", "SQLOLEDB.1", "server2", true, "'2013-01-19'"},
  };
  for (auto& c : cases) {
    TDatabase db;
    EXPECT_FALSE(db.Connected());
    // Only the string is set and nothing is opened, so the provider, the data source and the date
    // form must all come from the text.
    db.Connection()->SetConnectionString(c.ConnectionString);
    EXPECT_EQ(db.GetProvider(), c.Provider);
    EXPECT_EQ(db.GetDataSource(), c.DataSource);
    EXPECT_EQ(db.IsNotJet(), c.NotJet);
    // The added 0.75 is 18:00 of that day; the literal must drop the time and keep only the date.
    EXPECT_EQ(db.DateLiteral(EncodeDate(2013, 1, 19) + 0.75), c.Literal);
    EXPECT_EQ(db.ConnectionValue("Nope"), "");
  }
  // The literal works in a WHERE clause of the desktop database.
  AppDatabase->ExecSQL("create table t (d date)");
  AppDatabase->ExecSQL("insert into t values (:d)", {DBParam("d", VarFromDateTime(EncodeDate(2013, 1, 19)))});
  AppRecordSet->Open("select count(*) as n from t where d=" + AppDatabase->DateLiteral(EncodeDate(2013, 1, 19)));
  EXPECT_EQ(AppRecordSet->DataSet()->FieldByName("n")->AsInteger(), 1);
}

// The status bar and the about box name the database as the connection reaches it: the
// desktop file, or the server's host and port, an empty server (or "." and "(local)")
// named "localhost" as the connection's notices name it, never a lone ",55461".
TEST_F(DatabaseTest, TheDatabaseIsShownAsTheConnectionReachesIt) {
  struct {
    const char* ConnectionString;
    // The port is shown only where the string holds one, so the last case gives a bare
    // "localhost".
    const char* Shown;
  } cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=d:\\travel.mdb;Persist Security Info=True", "d:\\travel.mdb"},
      {"Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=travel;Data Source=,55461", "localhost,55461"},
      {"Provider=SQLOLEDB.1;Data Source=.,5433;User ID=sa", "localhost,5433"},
      {"Provider=SQLOLEDB.1;Data Source=(local),5433;User ID=sa", "localhost,5433"},
      {"Provider=SQLOLEDB.1;Data Source=server1,5433;User ID=sa", "server1,5433"},
      {"Provider=SQLOLEDB.1;Data Source=;User ID=sa", "localhost"},
  };
  for (const auto& c : cases) {
    TDatabase db;
    db.Connection()->SetConnectionString(c.ConnectionString);
    EXPECT_EQ(db.DataSourceText(), c.Shown) << c.ConnectionString;
  }
}

// A table class in the shape of the business tables.
class TXianLuQuerySet : public TQuerySet {
public:
  // Adding the fields before any Open fixes the columns of the set: a select * over the four table
  // columns still yields just these two. The -1 and 40 are sizes and the bool is the visibility.
  TXianLuQuerySet() {
    IdField = AddField(TIntegerField::StaticClass(), "Id", -1, false, "编号");
    NameField = AddField(TStringField::StaticClass(), "MingCheng", 40, true, "线路名称");
  }
  TField* IdField;
  TField* NameField;
};

TEST_F(DatabaseTest, QuerySetOpensWithPersistentFields) {
  TXianLuQuerySet set;
  // TianShu>=4 leaves routes 2 and 3, so Open answers 2 and the cursor stands on Id 2.
  EXPECT_EQ(set.Open("select * from xianlu where TianShu>=:T order by Id", {DBParam("T", 4)}), 2);
  EXPECT_EQ(set.Query()->FieldCount(), 2);
  EXPECT_EQ(set.NameField->DisplayLabel(), "线路名称");
  EXPECT_EQ(set.NameField->DisplayWidth(), 75);
  EXPECT_EQ(set.NameField->Size(), 40);
  EXPECT_FALSE(set.IdField->Visible());
  EXPECT_EQ(set.IdField->AsInteger(), 2);
  EXPECT_EQ(set.Query()->LockType(), ltBatchOptimistic);
  EXPECT_EQ(set.Query()->CommandTimeout(), 120);

  // Refresh comes back to the same row, also when the rows moved.
  set.Query()->Next();
  // With Id 0 and TianShu 9 the new row matches the filter and sorts first. The set then holds Ids
  // 0, 2 and 3, and Id 3 has moved from second to third place.
  AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, TianShu) values (0, 'first', 9)");
  set.Open("select * from xianlu where TianShu>=:T order by Id", {DBParam("T", 4)});
  set.Query()->Last();
  // Refresh runs the query again and looks for the row whose key field has the value it had
  // before, so it does not depend on the row's position.
  set.Refresh(set.IdField);
  EXPECT_EQ(set.IdField->AsInteger(), 3);
  EXPECT_EQ(set.Query()->RecordCount(), 3);
  AppDatabase->ExecSQL("delete from xianlu where Id=3");
  set.Refresh(set.IdField);
  EXPECT_EQ(set.Query()->RecordCount(), 2);
  EXPECT_EQ(set.IdField->AsInteger(), 0) << "the row is gone: the cursor stays where the re-open left it";

  // Edits of the cache: post, cancel.
  set.Query()->Edit();
  set.NameField->SetAsString("改");
  // The cursor is on Id 0 after the last refresh, so dropping the edit brings back "first".
  set.CancelEdits();
  EXPECT_EQ(set.NameField->AsString(), "first");
  set.Query()->Edit();
  set.NameField->SetAsString("改");
  set.PostRecord();
  EXPECT_EQ(set.Query()->State(), dsBrowse);
  EXPECT_EQ(set.NameField->AsString(), "改");
}

TEST_F(DatabaseTest, FailedOpenShowsTheStatementOnceThenAbortsSilently) {
  TXianLuQuerySet set;
  Dialogs.Answer(mrOk);
  // The box has already told the operator what failed, so the exception that stops the caller is
  // an EAbort, which by convention is not shown again.
  EXPECT_THROW(set.Open("select * from nosuch"), EAbort);
  EXPECT_FALSE(set.Query()->Active());
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  const String& text = Dialogs.Calls()[0].Text;
  // A backward search from position 0 can match only at the very start, so a result of 0 means
  // that the text begins with this heading and the statement. The engine's own words follow and
  // are only searched for the table name.
  EXPECT_EQ(text.rfind("\r\nSQL语句错误,原文如下:\r\nselect * from nosuch\r\n\r\n错误提示:\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("nosuch"), String::npos);
}

TEST_F(DatabaseTest, RecordSetJoinsValuesAndEditsOnlyTheCache) {
  TRecordSet set;
  // A set that is not open joins to an empty text, even with a null field.
  EXPECT_EQ(set.JoinValues(nullptr, ","), "") << "closed";
  EXPECT_EQ(set.Open("select MingCheng from xianlu order by Id"), 3);
  EXPECT_EQ(set.SqlText(), "select MingCheng from xianlu order by Id");
  TField* name = set.DataSet()->FieldByName("MingCheng");
  EXPECT_EQ(set.JoinValues(name, "\r\n"), "线路1\r\n线路2\r\n线路3");
  EXPECT_TRUE(set.DataSet()->Eof());
  // JoinValues walks the set to its end, so the cursor must go back to a row before DeleteCurrent
  // has one to delete.
  set.DataSet()->First();
  set.DeleteCurrent();
  set.DataSet()->Append();
  name->SetAsString("new");
  set.DataSet()->Post();
  // Two of the three routes and the appended row are in the cache at this point, so DeleteAll must
  // clear both read and newly added rows.
  set.DeleteAll();
  EXPECT_EQ(set.DataSet()->RecordCount(), 0);
  set.DeleteCurrent();  // nothing left: nothing happens
  set.DeleteAll();
  EXPECT_EQ(set.JoinValues(name, ","), "");
  EXPECT_EQ(Count(), 3) << "the database is untouched";
}

// The record set's data set and statement are reached by name and only read; a stream of
// the set carries neither.
TEST_F(DatabaseTest, RecordSetShowsItsDataSetAndStatementByNameAndStoresNeither) {
  TRecordSet set;
  set.Open("select MingCheng from xianlu order by Id");
  EXPECT_EQ(GetStrProp(&set, "SqlText"), "select MingCheng from xianlu order by Id");
  EXPECT_EQ(GetObjectProp(&set, "DataSet"), set.DataSet());
  EXPECT_THROW(SetStrProp(&set, "SqlText", "delete from xianlu"), EPropReadOnly);
  EXPECT_THROW(SetObjectProp(&set, "DataSet", nullptr), EPropReadOnly);
  EXPECT_EQ(set.DataSet()->RecordCount(), 3);
  // The name gives the stream something known to hold. Finding "Routes" proves that the component
  // was written, so the missing property names below mean they were left out.
  set.SetName("Routes");
  TStringStream out;
  out.WriteComponent(&set);
  const String bytes = out.DataString();
  EXPECT_NE(bytes.find("Routes"), String::npos);
  for (const char* name : {"SqlText", "DataSet", "select"}) EXPECT_EQ(bytes.find(name), String::npos) << name;
  EXPECT_EQ(Count(), 3);
}

// The next test creates this set from its class object and passes an owner, which the constructor
// hands on to TRecordSet.
class TOperatorSet : public TRecordSet {
  TRAVEL_CLASS(TOperatorSet, TRecordSet)
public:
  explicit TOperatorSet(TComponent* AOwner = nullptr) : TRecordSet(AOwner) {
    LoginId = AddField(TStringField::StaticClass(), "LoginId", 20, true, "登录名");
  }
  TField* LoginId;
};
TRAVEL_IMPLEMENT_CLASS(TOperatorSet, TRecordSet)

TEST_F(DatabaseTest, RecordSetsNeverBelongToAnOwner) {
  TComponent owner;
  auto* set = CreateAs<TOperatorSet>(TOperatorSet::StaticClass(), &owner);
  EXPECT_EQ(set->Owner(), nullptr);
  EXPECT_EQ(owner.ComponentCount(), 0);
  ASSERT_NE(set->LoginId, nullptr) << "built by the derived class";
  EXPECT_EQ(set->DataSet()->FieldCount(), 1);
  // The owner did not take the set, so nobody else frees it and the test has to.
  delete set;
}

class TXianLuQueryWhere : public TCustomWhere {
public:
  // The order matters: the definitions come first, CreateDataSet builds the set from them, and
  // Append then opens the single row that holds the criteria. That row stays in insert state while
  // it is edited.
  TXianLuQueryWhere() {
    DataSet()->FieldDefs().Clear();
    NameFld = AddFieldDef(TStringField::StaticClass(), "MingCheng", "线路名称", ftString, true, 40);
    DaysFld = AddFieldDef(TIntegerField::StaticClass(), "TianShu", "天数", ftInteger, true, 0);
    DataSet()->CreateDataSet();
    DataSet()->Append();
  }
  TField* NameFld;
  TField* DaysFld;
};

TEST_F(DatabaseTest, CriteriaRowIsEditableAndResets) {
  TXianLuQueryWhere where;
  EXPECT_EQ(where.DataSet()->State(), dsInsert);
  where.NameFld->SetAsString("桂林");
  where.DaysFld->SetAsInteger(5);
  where.PostEdits();
  EXPECT_EQ(where.DataSet()->State(), dsInsert) << "not posted";
  EXPECT_EQ(where.NameFld->AsString(), "桂林");
  where.Clear();
  // Clear leaves a fresh empty row, again in insert state, so the criteria can be filled in at
  // once without another Append.
  EXPECT_EQ(where.DataSet()->State(), dsInsert);
  EXPECT_TRUE(where.NameFld->IsNull());
  EXPECT_TRUE(where.DaysFld->IsNull());
}

// A desktop database file whose path holds a ";" and quotes opens, and the connection
// names that file (the status bar, the backup's copy).
TEST_F(DatabaseTest, ADesktopFileWhosePathHoldsSemicolonsAndQuotesOpensAndIsNamed) {
  const String file = TempDatabase("a;b'c\"d.mdb");
  TDatabase db;
  // Unquoted, the ";" in the path would end the Data Source value after its "a" and the rest would
  // be read as another item.
  ASSERT_TRUE(db.Connect("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + QuoteConnectionValue(file) +
                         ";Jet OLEDB:Database Password=ferntide;Persist Security Info=True"));
  EXPECT_EQ(db.GetDataSource(), file);
  EXPECT_EQ(db.GetProvider(), "Microsoft.Jet.OLEDB.4.0");
  db.ExecSQL("create table t (n integer)");
  // TempDatabase removed any earlier file, so finding it now shows that it was made under its full
  // name and not under a cut-off one.
  EXPECT_TRUE(std::filesystem::exists(file));
}

// The server lists every session of the program as "travel" and its operator, in the few
// printable characters it allows and the length it keeps; a restore reads the operator back.
TEST(SessionNames, CarryTheOperatorInWhatTheServerKeeps) {
  struct {
    const char* LoginId;
    const char* Name;
    const char* ReadBack;
  } cases[] = {
      {"", "travel", ""},
      {"sa", "travel sa", "sa"},
      {"王芳", "travel %E7%8E%8B%E8%8A%B3", "王芳"},
      {"a%b c", "travel a%25b%20c", "a%b c"},
      // Seven Chinese characters take 63 bytes after "travel ": six fit, whole.
      {"一二三四五六七", "travel %E4%B8%80%E4%BA%8C%E4%B8%89%E5%9B%9B%E4%BA%94%E5%85%AD", "一二三四五六"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.LoginId);
    const String name = SessionApplicationName(c.LoginId);
    EXPECT_EQ(name, c.Name);
    // Each Chinese character is three UTF-8 bytes, written as %XX, so it takes 9 characters. Six
    // of them after "travel " give 7 + 54 = 61; a seventh would make 70, and a cut at 63 would
    // split an escape. "%" is itself escaped as %25, so reading back is unambiguous.
    EXPECT_LE(name.size(), 63u);
    // The preset value shows that for a plain "travel" the operator is really set to empty and not
    // just left untouched.
    String back = "(unset)";
    EXPECT_TRUE(IsProgramSession(name, back));
    EXPECT_EQ(back, c.ReadBack);
  }
  String none;
  // Beginning with "travel" is not enough: the name must end there or go on with a space, so
  // "travel-backup" and "travelx" are not sessions of the program.
  for (const char* other : {"travel-backup", "psql", "", "travelx"}) EXPECT_FALSE(IsProgramSession(other, none)) << other;
}

// A statement the server could not serve is told by its kind: the connection broke, the
// server did not answer, or another operator restored the database; the kind goes on.
TEST(ServerNotices, SayWhatHappenedByItsKind) {
  const EDatabaseConnectionLost lost("server closed the connection unexpectedly");
  const EDatabaseNoAnswer silent("数据库服务器在 305 秒内没有应答");
  const EDatabaseRestored restored("数据库已被其他操作员从备份恢复");
  struct {
    // One base pointer type serves all three, because the no-answer and restored kinds derive from
    // the lost connection. A handler for EDatabaseConnectionLost therefore catches each of them.
    const EDatabaseConnectionLost* E;
    const char* Text;
  } cases[] = {{&lost, ConnectionLostText}, {&silent, ServerNoAnswerText}, {&restored, DatabaseRestoredText}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ServerNoticeText(*c.E), c.Text);
    try {
      RaiseServerNotice(*c.E);
    } catch (const EDatabaseConnectionLost& again) {
      EXPECT_EQ(again.Message(), c.Text);
      // The object is passed by base reference, and a plain throw of it would slice it to the base
      // class. The class name shows that the notice is raised again as its own kind.
      EXPECT_STREQ(again.ClassName(), c.E->ClassName());
    }
  }
  EXPECT_EQ(String(ServerNoAnswerText).find("已断开"), String::npos) << "a silent server is not a broken connection";
}

// A statement the server refused for a right the login lacks is told as what the login may
// not do with which table and which right to grant, a write the desktop file refused as the
// file that may not be written; told once, it stays as it is.
TEST(ServerNotices, ARefusedRightSaysWhatMayNotBeDoneAndWhatToGrant) {
  // The first two cases carry the same server text and differ only in the statement, which decides
  // whether reading or changing was refused and which rights to ask for. A lock counts as adding
  // or changing records. With no statement, the last server case falls back to a general notice
  // that quotes the server.
  const String read = "select * from xianlu where Id=:Id", lock = "lock table xianlu in share row exclusive mode",
               remove = "delete from xianlu where Id=:Id", insert = "insert into link(GroupId) values (:GroupId)";
  const struct {
    const char* Server;
    const String* SQL;
    const char* Text;
  } cases[] = {
      {"ERROR:  permission denied for table xianlu", &read,
       "当前登录名没有读取数据表 xianlu 的权限, 刚才的操作没有执行.\r\n请数据库管理员授予这个登录名对数据表 xianlu 的 SELECT 权限."},
      {"ERROR:  permission denied for table xianlu", &lock,
       "当前登录名不能添加或修改这些记录: 它没有修改数据表 xianlu 的权限. 刚才的操作没有执行, 数据库里的数据没有改变, "
       "您输入的内容仍然保留.\r\n请数据库管理员授予这个登录名对数据表 xianlu 的 INSERT、UPDATE 和 DELETE 权限."},
      {"ERROR:  permission denied for relation xianlu", &remove,
       "当前登录名不能删除这些记录: 它没有修改数据表 xianlu 的权限. 刚才的操作没有执行, 数据库里的数据没有改变.\r\n"
       "请数据库管理员授予这个登录名对数据表 xianlu 的 INSERT、UPDATE 和 DELETE 权限."},
      {"ERROR:  permission denied for sequence link_id_seq", &insert,
       "当前登录名不能添加这些记录: 它没有使用编号序列 link_id_seq 的权限. 刚才的操作没有执行, 数据库里的数据没有改变, "
       "您输入的内容仍然保留.\r\n请数据库管理员授予这个登录名对 link_id_seq 的 USAGE 权限."},
      {"ERROR:  permission denied for schema public", nullptr,
       "当前登录名没有执行刚才的操作的权限, 刚才的操作没有执行.\r\n请数据库管理员授予这个登录名相应的权限. "
       "数据库服务器的原文: ERROR:  permission denied for schema public"},
      // The desktop file (or its folder) that may not be written: the file, not a login.
      {"attempt to write a readonly database: /srv/旅行社/travel.db", &lock,
       "数据库文件不允许写入: /srv/旅行社/travel.db 是只读的, 或者它所在的文件夹不允许写入. 刚才的操作没有执行, "
       "数据库里的数据没有改变, 您输入的内容仍然保留.\r\n请取消这个文件的只读属性, 并让运行本程序的用户可以写入"
       "这个文件和它所在的文件夹."},
      {"attempt to write a readonly database: /srv/travel.db", &remove,
       "数据库文件不允许写入: /srv/travel.db 是只读的, 或者它所在的文件夹不允许写入. 刚才的操作没有执行, "
       "数据库里的数据没有改变.\r\n请取消这个文件的只读属性, 并让运行本程序的用户可以写入这个文件和它所在的文件夹."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Server);
    const String text = PermissionDeniedText(c.Server, c.SQL);
    EXPECT_EQ(text, c.Text);
    // The notice comes back unchanged although another statement is passed, so nested handlers may
    // each call this without wrapping the text twice.
    EXPECT_EQ(PermissionDeniedText(text, &read), text) << "a notice already stands";
    try {
      try {
        throw EDatabasePermissionDenied(c.Server);
      } catch (...) {
        // RaiseAgain is given only the statement and works on the exception being handled, so it
        // has to be called inside a catch block.
        RaiseAgain(c.SQL);
      }
    } catch (const EDatabasePermissionDenied& again) {
      EXPECT_EQ(again.Message(), text);
    }
  }
}

TEST(ZrClientDataSet, FieldDefSizes) {
  // A size of 0 becomes 20 and 200 is cut to 140, while 20, 21, 139 and 140 stay as given; the
  // values next to the limits pin down where the cut begins.
  const int sizes[] = {0, 20, 21, 139, 140, 200};
  const int expected[] = {20, 20, 21, 139, 140, 140};
  TZrClientDataSet set;
  for (int i = 0; i < 6; ++i) {
    TField* f = set.AddFieldDef(TStringField::StaticClass(), "F" + std::to_string(i), "", ftString, true, sizes[i]);
    EXPECT_EQ(f->Size(), expected[i]) << sizes[i];
    EXPECT_FALSE(set.DataSet()->FieldDefs().Items(i).Required);
  }
}

TEST(Notices, BoxesAndAnswers) {
  TScriptedDialogService dialogs;
  dialogs.Answer(mrOk);
  ShowInfo("");
  dialogs.Answer(mrOk);
  // An empty name makes the question speak of the current record (当前记录); a given name takes its
  // place in the same sentence. Only OK answers true.
  EXPECT_TRUE(ConfirmDelete(""));
  dialogs.Answer(mrCancel);
  EXPECT_FALSE(ConfirmDelete("张三"));
  ASSERT_EQ(dialogs.Calls().size(), 3u);
  EXPECT_EQ(dialogs.Calls()[0].Text, "\r\n\t");
  EXPECT_EQ(dialogs.Calls()[0].DlgType, mtInformation);
  EXPECT_EQ(dialogs.Calls()[1].Text, "\r您确定要删除 当前记录 吗?\t\t");
  EXPECT_EQ(dialogs.Calls()[1].DlgType, mtWarning);
  EXPECT_TRUE(dialogs.Calls()[1].Buttons == mbOKCancel);
  EXPECT_EQ(dialogs.Calls()[2].Text, "\r您确定要删除 张三 吗?\t\t");
  const String names[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  // DayOfWeek counts from 1 for Sunday, and the names begin with Sunday at index 0, hence the
  // minus 1.
  EXPECT_EQ(TodayWeekdayName(), names[DayOfWeek(Date()) - 1]);
}

}  // namespace
