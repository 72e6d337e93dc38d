#include "app/shell/Program.h"

#include "app/data/DataSets.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "tests/app/shell/ShellWindowTest.h"

namespace {

using ProgramTest = ShellTest;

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
