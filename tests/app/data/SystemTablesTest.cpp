// The system tables on both engines: made on an empty database, left alone on the next
// start, and written and read with the statements of the windows that use them.
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "app/data/Schema.h"
#include "app/data/SystemTables.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Streams.h"

namespace {

using dbtest::TEngine;

// Runs every test once per database engine against a fresh connection. The fixture starts the
// database unit, connects the global AppDatabase and creates the system tables, in that order, so
// each test begins with the tables and their first rows in place. Tests write through AppDatabase
// and read through the one shared AppRecordSet, so each Open replaces the result of the one
// before. Between them the tests check the first rows, a repeated creation, a write and read of
// each column set, numbering, and binary storage.
class SystemTablesTest : public ::testing::TestWithParam<TEngine> {
protected:
  void SetUp() override {
    REQUIRE_ENGINE(GetParam());
    InitializeDatabaseUnit();
    ASSERT_TRUE(AppDatabase->Connect(dbtest::FreshConnectionString(GetParam())));
    CreateSystemTables(*AppDatabase);
  }
  // GoogleTest calls TearDown even when an ASSERT in SetUp failed, so this also runs after a
  // connection that did not open.
  void TearDown() override { FinalizeDatabaseUnit(); }
  // The name is pasted into the SQL as it stands, so a caller adds any brackets itself, as with
  // "[backup]". The shared record set is closed on return, so read what you need from an earlier
  // Open before calling this.
  static int Count(const String& Table) {
    AppRecordSet->Open("select count(*) from " + Table);
    int n = AppRecordSet->DataSet()->Fields()[0]->AsInteger();
    AppRecordSet->DataSet()->Close();
    return n;
  }
  TScriptedDialogService Dialogs;
};

// The lambda turns the engine into the test name's suffix, so a failure shows which engine it came
// from. GoogleTest needs these suffixes to be unique and made of plain identifier characters.
INSTANTIATE_TEST_SUITE_P(Engines, SystemTablesTest, ::testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const auto& info) { return String(dbtest::EngineName(info.param)); });

TEST_P(SystemTablesTest, EveryTableIsMadeOnceWithItsFirstRows) {
  const char* names[] = {"operator", "Company", "keyvalue", "options", "backup", "link", "syscols", "report"};
  // Ties the list above to the schema: a ninth system table fails here until its name is added. It
  // is an ASSERT because the checks below assume the two agree.
  ASSERT_EQ(SystemTables().size(), std::size(names));
  for (const char* name : names) EXPECT_TRUE(TableExists(*AppDatabase, name)) << name;
  // The three names left out, operator, Company and backup, start with one row each, which is
  // checked below.
  for (const char* name : {"keyvalue", "options", "link", "syscols", "report"}) EXPECT_EQ(Count(name), 0) << name;

  // A new database can be logged into as "sa" with an empty password and has the one
  // company profile row, empty.
  AppRecordSet->Open("select LoginId, Password, Rights from operator");
  // The field reads that follow need a current row, so a wrong count ends the test here.
  ASSERT_EQ(AppRecordSet->DataSet()->RecordCount(), 1);
  EXPECT_EQ(AppRecordSet->DataSet()->FieldByName("LoginId")->AsString(), "sa");
  EXPECT_EQ(AppRecordSet->DataSet()->FieldByName("Password")->AsString(), "");
  EXPECT_EQ(AppRecordSet->DataSet()->FieldByName("Rights")->AsString(), "");
  AppRecordSet->Open("select Id, CompanyName, Profile from Company");
  ASSERT_EQ(AppRecordSet->DataSet()->RecordCount(), 1);
  EXPECT_EQ(AppRecordSet->DataSet()->FieldByName("Id")->AsInteger(), 0);
  EXPECT_EQ(AppRecordSet->DataSet()->FieldByName("CompanyName")->AsString(), "");

  // The backup plan starts as "no backup" so that its settings, which only update, keep.
  AppRecordSet->Open("select * from [backup]");
  ASSERT_EQ(AppRecordSet->DataSet()->RecordCount(), 1);
  EXPECT_EQ(AppRecordSet->DataSet()->FieldByName("TypeId")->AsInteger(), 0);
  EXPECT_EQ(AppRecordSet->DataSet()->FieldByName("BackDir")->AsString(), "");  // no folder chosen yet
  // There is no where clause, so this relies on the single row made at creation. Both values
  // differ from the initial 0 and empty folder, so a reset by the second start would show.
  AppDatabase->Execute("update [backup] set TypeId=:TypeId, BackDir=:BackDir",
                       {DBParam("TypeId", 2), DBParam("BackDir", "D:\\bak\\")});
  // syscols started empty, so finding this row later shows that the table was not made again.
  AppDatabase->ExecSQL("insert into syscols (F02,F06) values (:Id, :S)", {DBParam("Id", 7), DBParam("S", "layout")});

  // A second start changes nothing: no table made again, no row added or reset.
  CreateSystemTables(*AppDatabase);
  // The counts catch a first row inserted twice; the value checks after them catch a row that was
  // overwritten in place.
  EXPECT_EQ(Count("[backup]"), 1);
  EXPECT_EQ(Count("operator"), 1);
  EXPECT_EQ(Count("Company"), 1);
  AppRecordSet->Open("select TypeId, BackDir from [backup]");
  EXPECT_EQ(AppRecordSet->DataSet()->FieldByName("TypeId")->AsInteger(), 2);
  EXPECT_EQ(AppRecordSet->DataSet()->FieldByName("BackDir")->AsString(), "D:\\bak\\");
  AppRecordSet->Open("select F06 from syscols where F02=:KeyId", {DBParam("KeyId", 7)});
  EXPECT_EQ(AppRecordSet->DataSet()->Fields()[0]->AsString(), "layout");
}

// Driven by a table of cases: each inserts one row, selects it by key and compares every parameter
// with the column it went to. backup has no case because its row is only updated, which the test
// above covers.
TEST_P(SystemTablesTest, EachTableTakesAndGivesBackItsColumns) {
  String rights = ",1,,2,,33,";
  // Long enough to show a column that cuts or refuses long text. Rights gets 5010 characters, the
  // 10 of the rights list plus these 5000.
  String longText(5000, 'x');
  struct {
    const char* Table;
    String Insert;
    std::vector<TDBParameter> Params;
    String Select;
    // Binds the parameters of Select only; the ones for Insert are in Params.
    std::vector<TDBParameter> Key;
    // When filled it needs one entry per parameter, since the loop uses the same index for both.
    // In the syscols case index 0 compares parameter Id with column F02.
    std::vector<const char*> Columns = {};  // of the parameters in order, when named otherwise
  } cases[] = {
      {"operator",
       "insert into operator(LoginId,[Password],Name,Contact,[Note],Rights)values(:LoginId,:Password,:Name,:Contact,:Note,:Rights)",
       {DBParam("LoginId", "wang"), DBParam("Password", "pw'1"), DBParam("Name", "王"), DBParam("Contact", "139"),
        DBParam("Note", "前台"), DBParam("Rights", rights + longText)},
       "select LoginId,Password,Name,Contact,[Note],Rights from operator where LoginId=:LoginId",
       {DBParam("LoginId", "wang")}},
      {"Company",
       "insert into Company(Id,CompanyName,Manager,Tel,Fax,Address,Zip,Profile,Updated)values(:Id,:CompanyName,"
       ":Manager,:Tel,:Fax,:Address,:Zip,:Profile,:Updated)",
       {DBParam("Id", 1), DBParam("CompanyName", "旅行社"), DBParam("Manager", "李"), DBParam("Tel", "010"),
        DBParam("Fax", "011"), DBParam("Address", "北京"), DBParam("Zip", "100000"), DBParam("Profile", longText),
        DBParam("Updated", true)},
       "select * from Company where Id=:Id",
       {DBParam("Id", 1)}},
      {"keyvalue",
       "insert into keyvalue(Vstr, Vint, Vfloat, Vbool, KeyId)values(:Vstr, :Vint, :Vfloat, :Vbool, :KeyId)",
       {DBParam("Vstr", longText), DBParam("Vint", 42), DBParam("Vfloat", 2.5), DBParam("Vbool", true), DBParam("KeyId", 1)},
       "select * from keyvalue where KeyId=:KeyId",
       {DBParam("KeyId", 1)}},
      {"options",
       "insert into options([Key], [Label], List) values (:Key, :Label, :List)",
       {DBParam("Key", 10), DBParam("Label", "证件类型"), DBParam("List", "身份证\r\n护照")},
       "select * from options where [Key]=:Key",
       {DBParam("Key", 10)}},
      {"link",
       "insert into link(GroupId,Title,lpFile,lpParameters,[Note])values(:GroupId,:Title,:lpFile,:lpParameters,:Note)",
       {DBParam("GroupId", 0), DBParam("Title", "主页"), DBParam("lpFile", "IEXPLORE.EXE"),
        DBParam("lpParameters", "http://example.com/"), DBParam("Note", "说明")},
       "select Id,GroupId,Title,lpFile,lpParameters,Note from link where Id=:Id",
       {DBParam("Id", 1)}},
      {"syscols",
       "insert into syscols (F02,F06) values (:Id, :S)",
       {DBParam("Id", 3), DBParam("S", longText)},
       "select F02, F06 from syscols where F02=:Id",
       {DBParam("Id", 3)},
       {"F02", "F06"}},
      {"report",
       "insert into report(Id,GrpId,Title)values(:Id,:GroupId,:Title)",
       {DBParam("Id", 1), DBParam("GroupId", 9), DBParam("Title", "团队名单")},
       "select Id,GrpId,Title from report where GrpId=:GroupId order by Title",
       {DBParam("GroupId", 9)},
       {"Id", "GrpId", "Title"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Table);
    ASSERT_EQ(AppDatabase->ExecSQL(c.Insert, c.Params), 1);
    // Exactly one row must match although operator and Company already hold their first row, so
    // the keys here differ from "sa" and 0. The link case passes no Id and expects the first entry
    // to be numbered 1.
    ASSERT_EQ(AppRecordSet->Open(c.Select, c.Key), 1);
    TDataSet* ds = AppRecordSet->DataSet();
    for (std::size_t i = 0; i < c.Params.size(); ++i) {
      const TDBParameter& p = c.Params[i];
      String column = c.Columns.empty() ? p.Name : String(c.Columns[i]);
      TField* f = ds->FindField(column);
      // Reports a missing column by name instead of calling through a null pointer.
      ASSERT_NE(f, nullptr) << column;
      // Booleans and floating-point values are compared as values; everything else is compared as
      // text, so the integer 42 must read back as "42".
      if (p.Value.VType() == varBoolean) EXPECT_EQ(f->AsBoolean(), p.Value.AsBoolean()) << column;
      else if (p.Value.VType() == varDouble) EXPECT_DOUBLE_EQ(f->AsFloat(), p.Value.AsDouble()) << column;
      else EXPECT_EQ(f->AsString(), p.Value.AsString()) << column;
    }
    ds->Close();
  }
  // The login key and the layout key hold one row each.
  EXPECT_THROW(AppDatabase->ExecSQL(cases[0].Insert, cases[0].Params), Exception);
  // The indexes depend on the order of the cases: 0 is operator and 5 is syscols. Running the same
  // insert again repeats LoginId "wang" and F02 3, so a case added ahead of them means changing
  // these numbers.
  EXPECT_THROW(AppDatabase->ExecSQL(cases[5].Insert, cases[5].Params), Exception);
}

// The database numbers the tools menu entries; a template's definition is a blob that
// comes back byte for byte.
TEST_P(SystemTablesTest, LinksAreNumberedAndTemplatesKeepTheirBytes) {
  // Neither insert gives an Id, so on the new table the rows must come out as 1 and 2.
  for (const char* title : {"a", "b"})
    ASSERT_EQ(AppDatabase->ExecSQL("insert into link(GroupId,Title,lpFile,lpParameters,[Note])values(:GroupId,:Title,"
                                   ":lpFile,:lpParameters,:Note)",
                                   {DBParam("GroupId", 1), DBParam("Title", title), DBParam("lpFile", "x.exe"),
                                    DBParam("lpParameters", ""), DBParam("Note", "")}),
              1);
  AppRecordSet->Open("select Id,Title from link order by Id");
  TDataSet* ds = AppRecordSet->DataSet();
  ASSERT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(ds->Fields()[0]->AsInteger(), 1);
  ds->Next();
  EXPECT_EQ(ds->Fields()[0]->AsInteger(), 2);
  EXPECT_EQ(ds->Fields()[1]->AsString(), "b");
  ds->Close();

  // The explicit length is needed because the text starts with a zero byte, where a plain C string
  // would end. It counts 3 leading bytes, 13 of markup and the final zero.
  std::string bytes("\0\x01\xff<TfrxReport/>\0", 17);
  TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<Int64>(bytes.size()));
  // The plain parameter and the blob come in separate lists but are matched by name in one
  // statement. The stream is handed over as the write left it, without a rewind, and all 17 bytes
  // are expected back.
  ASSERT_EQ(AppDatabase->ExecSQL("insert into report (Fr3File,Id)values(:Fr3File,:Id)", {DBParam("Id", 4)},
                                 {TxDBParameter{"Fr3File", &stream}}),
            1);
  AppRecordSet->Open("select * from report where Id=:Id", {DBParam("Id", 4)});
  TField* blob = AppRecordSet->DataSet()->FieldByName("Fr3File");
  EXPECT_EQ(blob->AsString(), bytes);
  // The insert left Title out, so it must read as null and not merely as empty text.
  EXPECT_TRUE(AppRecordSet->DataSet()->FieldByName("Title")->IsNull());
  AppRecordSet->DataSet()->Close();
}

}  // namespace
