#include "app/shell/Program.h"

#include "app/data/DataSets.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"
#include "tests/app/shell/ShellTestSupport.h"

namespace {

class ProgramTest : public ShellTest {
protected:
  TFormatSettings SavedSettings = FormatSettings;
  bool SavedStrict = NullStrictConvert;
  void TearDown() override {
    FormatSettings = SavedSettings;
    NullStrictConvert = SavedStrict;
    ShellTest::TearDown();
  }
};

TEST_F(ProgramTest, ProjectStartSetsTheDateFormatsAndTheLenientNullConversion) {
  InitializeProjectUnit();
  TDateTime when = EncodeDate(2013, 1, 19) + EncodeTime(14, 5, 9, 0);
  EXPECT_EQ(DateToStr(when), "2013-01-19");
  EXPECT_EQ(DateTimeToStr(when), "2013-01-19 14:05:09");
  TDateTime read = 0;
  ASSERT_TRUE(TryStrToDate("2013-01-19", read));
  EXPECT_EQ(read, EncodeDate(2013, 1, 19));
  EXPECT_EQ(VarToStr(Null()), "");
  EXPECT_EQ(Null().AsInteger(), 0);
  EXPECT_FALSE(Null().AsBoolean());
}

TEST_F(ProgramTest, BuildTextComesFromCfgIniAndIsEmptyWithoutIt) {
  ReadBuildText();
  EXPECT_EQ(BuildText(), "");
  WriteConfig("[publish]\nb=07\n");
  ReadBuildText();
  EXPECT_EQ(BuildText(), "(Build11021907)");
  WriteConfig("[db]\nproviderIdx=1\n");
  ReadBuildText();
  EXPECT_EQ(BuildText(), "(Build110219)");
}

TEST_F(ProgramTest, NewDatabaseFileGetsItsTablesOnceAndKeepsTheirRows) {
  WriteDesktopConfig();
  ASSERT_TRUE(AppDatabase->Connect(TConfiger().GetConnectionString()));
  PrepareDatabase();
  AppDatabase->ExecSQL("insert into Company(Id, CompanyName) values (1, '岫禾旅行社')");
  PrepareDatabase();  // a second start leaves what is there
  TRecordSet rs;
  ASSERT_EQ(rs.Open("select CompanyName from Company where Id=1"), 1);
  EXPECT_EQ(rs.DataSet()->FieldByName("CompanyName")->AsString(), "岫禾旅行社");
  // The business tables are there too.
  EXPECT_EQ(rs.Open("select Id from xianlu"), 0);
}

}  // namespace
