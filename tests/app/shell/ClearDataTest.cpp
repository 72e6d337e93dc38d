// Data clearing on both engines: backed up first, the chosen tables emptied in one
// transaction, everything kept when a deletion fails.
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
  String file = ClearData(false);
  EXPECT_EQ(Rows(ClearedTables(false)), 0);
  EXPECT_EQ(Rows(ClearedTables(true)), 17);
  EXPECT_EQ(Count("operator"), 2);
  EXPECT_TRUE(fs::exists(file));
}

TEST_P(ClearDataTest, AllDataIsBackedUpFirstAndTheCloseKeepsThatBackup) {
  String file = ClearData(true);
  EXPECT_EQ(Rows(ClearedTables(true)), 0);
  EXPECT_EQ(Count("operator"), 2) << "system tables are never touched";
  auto written = fs::last_write_time(file);
  // The close path that follows must not overwrite the day's file with the empty tables.
  AutoBackup();
  EXPECT_EQ(fs::last_write_time(file), written);
  // The backup holds what was cleared.
  RestoreFrom(file);
  EXPECT_EQ(Rows(ClearedTables(true)), 22);
}

TEST_P(ClearDataTest, AFailingDeletionLeavesEveryTableAsItWas) {
  AppDatabase->Execute("drop table yuangong");  // the last table of the range
  EXPECT_THROW(ClearData(true), Exception);
  EXPECT_FALSE(AppDatabase->InTransaction());
  for (const char* t : ClearedTables(true)) {
    if (String(t) == "yuangong") continue;
    EXPECT_EQ(Count(t), 1) << t;
  }
  // The automatic backup of the close is not skipped after a failure.
  String today = BackupFileName(Dir.string() + "/", Now());
  fs::remove(today);
  AutoBackup();
  EXPECT_TRUE(fs::exists(today));
}

TEST_P(ClearDataTest, WithoutABackupFolderNothingIsCleared) {
  AppDatabase->Execute("update [backup] set BackDir=''");
  EXPECT_THROW(ClearData(false), Exception);
  EXPECT_EQ(Rows(ClearedTables(true)), 22);
  SaveBackupPlan(bpNone, (Dir / "missing").string());
  EXPECT_THROW(ClearData(false), Exception);
  EXPECT_EQ(Rows(ClearedTables(true)), 22);
}

}  // namespace
