// Data clearing on both engines: the chosen tables emptied in one transaction, everything
// kept when a deletion fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "ShellDbTestSupport.h"
#include "app/shell/Backup.h"
#include "app/shell/ClearData.h"
#include "platform/rtl/DateTime.h"

namespace {

namespace fs = std::filesystem;

class ClearDataTest : public ShellDbTest {
protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    if (!Prepared()) return;
    Dir = dbtest::TempFolder() / ("clear-" + std::to_string(++Counter));
    fs::create_directories(Dir);
    SaveBackupPlan(bpEveryExit, Dir.string());
    for (const char* t : ClearedTables(true))
      AppDatabase->ExecSQL(String("insert into ") + t + "(Id) values (1)");
    AppDatabase->Execute("insert into operator(LoginId) values ('wang')");
  }
  static int Rows(const std::vector<const char*>& Tables) {
    int n = 0;
    for (const char* t : Tables) n += Count(t);
    return n;
  }
  fs::path Dir;
  static inline int Counter = 0;
};
SHELL_DB_TEST_ENGINES(ClearDataTest);

TEST(ClearData, Ranges) {
  EXPECT_EQ(ClearedTables(false).size(), 5u);
  EXPECT_EQ(ClearedTables(true).size(), 22u);
  EXPECT_STREQ(ClearedTables(true)[5], "danweikehu");
}

TEST_P(ClearDataTest, BusinessOnlyKeepsCustomersDirectoriesAndStaff) {
  ClearData(false);
  EXPECT_EQ(Rows(ClearedTables(false)), 0);
  EXPECT_EQ(Rows(ClearedTables(true)), 17);
  EXPECT_EQ(Count("operator"), 2);
}

// Clearing asks for no backup folder and writes no backup of its own: the warning says that
// cleared data cannot come back. The close path that follows backs up as its plan says.
TEST_P(ClearDataTest, AllDataIsClearedWithoutABackupOfItsOwnAndTheCloseBacksUpAsPlanned) {
  AppDatabase->Execute("update [backup] set BackDir=''");
  ClearData(true);
  EXPECT_EQ(Rows(ClearedTables(true)), 0);
  EXPECT_EQ(Count("operator"), 2) << "system tables are never touched";
  EXPECT_TRUE(fs::is_empty(Dir));
  SaveBackupPlan(bpEveryExit, Dir.string());
  AutoBackup();
  const String today = BackupFileName(Dir.string(), Now());
  ASSERT_TRUE(fs::exists(today));
  // The day's file holds the data as the close found it: cleared.
  AppDatabase->ExecSQL("insert into tousu(Id) values (7)");
  RestoreFrom(today);
  EXPECT_EQ(Rows(ClearedTables(true)), 0);
}

TEST_P(ClearDataTest, AFailingDeletionLeavesEveryTableAsItWas) {
  AppDatabase->Execute("drop table yuangong");  // the last table of the range
  EXPECT_THROW(ClearData(true), Exception);
  EXPECT_FALSE(AppDatabase->InTransaction());
  for (const char* t : ClearedTables(true)) {
    if (String(t) == "yuangong") continue;
    EXPECT_EQ(Count(t), 1) << t;
  }
}

}  // namespace
