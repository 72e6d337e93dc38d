// Backup and restore on both engines: a database with rows in every table comes back
// whole, the plan is stored, the automatic backup follows it, and failures are reported.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "FullDisk.h"
#include "ShellDbTestSupport.h"
#include "app/data/Configer.h"
#include "app/data/DatabaseCopy.h"
#include "app/data/Database.h"
#include "platform/db/ADODB.h"
#include "app/data/SystemTables.h"
#include "app/shell/Backup.h"
#include "app/shell/BackupDlg.h"
#include "app/shell/Program.h"
#include "app/shell/ClearData.h"
#include "platform/rtl/DateTime.h"

namespace {

namespace fs = std::filesystem;

std::vector<String> AllTables() {
  // Every business table is one that clearing all data empties.
  std::vector<String> names(ClearedTables(true).begin(), ClearedTables(true).end());
  for (const auto& t : SystemTables()) names.push_back(String("[") + t.TableName + "]");
  return names;
}

class BackupTest : public ShellDbTest {
protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    if (!Prepared()) return;
    Dir = dbtest::TempFolder() / ("backup-" + std::to_string(++Counter));
    fs::create_directories(Dir);
  }
  void TearDown() override {
    SetCloseChildWindowsHook(nullptr);
    ShellDbTest::TearDown();
  }
  // Adds rows to every table: each column gets a value of its kind, texts with the
  // characters a copy must keep (quotes, tabs, line breaks, backslashes, Chinese).
  static void FillEveryTable(int Seed) {
    for (const auto& table : AllTables()) {
      AppRecordSet->Open("select * from " + table + " where 1=0");
      TDataSet* ds = AppRecordSet->DataSet();
      std::vector<std::pair<String, TFieldType>> fields;  // the fields go with the closed set
      for (int i = 0; i < ds->FieldCount(); ++i) fields.emplace_back(ds->Fields()[i]->FieldName(), ds->Fields()[i]->DataType());
      ds->Close();
      for (int row = 0; row < 2; ++row) {
        String names, places;
        std::vector<TDBParameter> params;
        int n = Seed * 10 + row;
        for (const auto& [name, type] : fields) {
          if (table == "[link]" && name == "Id") continue;  // numbered by the database
          String p = "p" + IntToStr(static_cast<int>(params.size()));
          names += (names.empty() ? "" : ",") + String("[") + name + "]";
          places += (places.empty() ? "" : ",") + String(":") + p;
          Variant v;
          switch (type) {
            case ftInteger: case ftSmallint: case ftLargeint: case ftWord: case ftAutoInc: v = n + 1; break;
            case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: v = n + 0.25; break;
            case ftBoolean: v = row == 1; break;
            case ftDate: case ftDateTime: case ftTime: v = VarFromDateTime(EncodeDate(2013, 1, 19) + n + 0.5); break;
            case ftBlob: case ftGraphic: v = String("\x01\x00\xff\\N", 5) + IntToStr(n); break;
            default: v = "值 '" + IntToStr(n) + "'\t\\N\r\n行"; break;
          }
          params.push_back(DBParam(p, v));
        }
        AppDatabase->ExecSQL("insert into " + table + "(" + names + ") values (" + places + ")", params);
      }
    }
  }
  // Every row of every table as text.
  static String Snapshot() {
    String s;
    for (const auto& table : AllTables()) {
      AppRecordSet->Open("select * from " + table + " order by 1");
      TDataSet* ds = AppRecordSet->DataSet();
      s += table + ":" + IntToStr(ds->RecordCount()) + "\n";
      for (ds->First(); !ds->Eof(); ds->Next()) {
        for (int i = 0; i < ds->FieldCount(); ++i) s += ds->Fields()[i]->AsString() + "|";
        s += "\n";
      }
      ds->Close();
    }
    return s;
  }
  // The test database's connection with the login travel_clerk (made when missing), which
  // owns nothing.
  String ClerkConnection() {
    AppDatabase->Execute("do $$ begin if not exists (select 1 from pg_roles where rolname = 'travel_clerk') then "
                         "create role travel_clerk login; end if; end $$");
    return WithConnectionValue(Conn, "User ID", "travel_clerk");
  }
  fs::path Dir;
  static inline int Counter = 0;
};
SHELL_DB_TEST_ENGINES(BackupTest);

TEST_P(BackupTest, RoundTripOfEveryTable) {
  FillEveryTable(1);
  String before = Snapshot();
  for (const auto& table : AllTables()) EXPECT_NE(before.find(table + ":"), String::npos);
  String file = (Dir / "full.bak").string();
  BackupTo(file);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(file + ".tmp"));

  // Changes after the backup: more rows everywhere, some deleted, one table emptied.
  FillEveryTable(2);
  AppDatabase->Execute("delete from xianlu");
  AppDatabase->Execute("update operator set Name='changed'");
  ASSERT_NE(Snapshot(), before);

  bool closed = false;
  SetCloseChildWindowsHook([&] { return closed = true; });
  RestoreFrom(file);
  EXPECT_TRUE(closed) << "the windows are closed before the data changes under them";
  EXPECT_EQ(Snapshot(), before);

  // The connection goes on working, and numbered keys continue after the restored rows.
  AppDatabase->ExecSQL("insert into link(GroupId, Title) values (1, 'after')");
  EXPECT_EQ(Value("select count(*) from link where Title='after'"), "1");
  EXPECT_EQ(Count("link"), 3);
}

// A backup holds every customer and the operators' password hashes: whatever the process's
// file-creation mask, a new file and a day's file written over an older one that everybody
// could read are readable and writable by their owner only.
TEST_P(BackupTest, BackupFilesAreForTheirOwnerOnly) {
  const mode_t saved = ::umask(022);
  const String fresh = (Dir / "fresh.bak").string();
  const String older = (Dir / "older.bak").string();
  std::ofstream(older) << "yesterday's copy";
  fs::permissions(older, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  for (const String& file : {fresh, older}) {
    SCOPED_TRACE(file);
    BackupTo(file);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
  ::umask(saved);
}

TEST_P(BackupTest, RestoreIsRefusedWhileAWindowStaysOpenAndForFilesThatAreNoBackup) {
  FillEveryTable(1);
  String file = (Dir / "a.bak").string();
  BackupTo(file);
  AppDatabase->Execute("delete from tousu");
  String before = Snapshot();

  SetCloseChildWindowsHook([] { return false; });
  EXPECT_THROW(RestoreFrom(file), Exception);
  EXPECT_EQ(Snapshot(), before);
  SetCloseChildWindowsHook(nullptr);

  // The desktop file's restore says that the copy failed, then why; the server names its
  // own cause.
  String text = (Dir / "text.bak").string();
  std::ofstream(text) << "not a backup\n";
  for (const String& bad : {text, (Dir / "missing.bak").string()}) {
    try {
      RestoreFrom(bad);
      ADD_FAILURE() << bad << " was restored";
    } catch (const Exception& e) {
      const String copyFailed = "恢复时,复制文件失败,请检查数据文件是否正在使用.\r\n";
      const bool desktop = GetParam() == dbtest::TEngine::SQLite;
      EXPECT_EQ(e.Message().rfind(copyFailed, 0) == 0, desktop) << e.Message();
      EXPECT_GT(e.Message().size(), desktop ? copyFailed.size() : 0u) << "the reason follows";
    }
    EXPECT_EQ(Snapshot(), before) << bad;
  }
}

// The message names the cause: the desktop file's copy could not be written; the server's
// backup file could not be written (and the server was reached).
TEST_P(BackupTest, BackupToAFolderThatDoesNotExistRaisesTheCopyFailure) {
  String target = (Dir / "no" / "such" / "bak.bak").string();
  try {
    BackupTo(target);
    FAIL() << "the backup cannot have been written";
  } catch (const Exception& e) {
    String expected = GetParam() == dbtest::TEngine::SQLite
                          ? String("备份时,复制文件失败,请检查备份路径是否正确,或者目标文件已存在.")
                          : "备份失败, 无法写入备份文件 " + target + ": ";
    EXPECT_EQ(e.Message().rfind(expected, 0), 0u) << e.Message();
  }
}

// Before a restore on the server every operator's work since the backup is named as lost,
// and the operators still working on the database are named, with their computers (or it
// says that there are none); the desktop file keeps the plain question.
TEST_P(BackupTest, TheRestoreQuestionOnTheServerNamesTheOperatorsStillConnected) {
  String q = RestoreQuestion();
  if (GetParam() == dbtest::TEngine::SQLite) {
    EXPECT_EQ(q, "\r\n您确定要进行数据恢复操作吗?\t");
    EXPECT_TRUE(OtherSessions(*AppDatabase).empty());
    return;
  }
  EXPECT_EQ(q.rfind("\r\n您确定要进行数据恢复操作吗?", 0), 0u);
  EXPECT_NE(q.find("备份之后所有操作员录入和修改的内容都将丢失"), String::npos) << q;
  EXPECT_NE(q.find("目前没有其他操作员连接着这个数据库."), String::npos) << q;

  AppDatabase->SetSessionOperator("sa");  // this program's own session is not another's
  TDatabase wang, early, tool;
  ASSERT_TRUE(wang.Connect(Conn));
  wang.SetSessionOperator("王芳");
  ASSERT_TRUE(early.Connect(Conn));  // a program still at its login
  ASSERT_TRUE(tool.Connect(Conn));   // some other program on the database
  tool.Connection()->SetApplicationName("psql");
  for (TDatabase* db : {&wang, &early, &tool}) db->ExecSQL("select 1");
  auto others = OtherSessions(*AppDatabase);
  ASSERT_EQ(others.size(), 2u);
  EXPECT_EQ(others[0].Operator, "王芳");
  EXPECT_EQ(others[0].Workstation, "127.0.0.1");
  EXPECT_EQ(others[1].Operator, "");
  q = RestoreQuestion();
  EXPECT_NE(q.find("目前还有 2 个其他操作员连接着这个数据库: 王芳 (127.0.0.1), (尚未登录) (127.0.0.1)."), String::npos) << q;
  EXPECT_NE(q.find("请先通知其他操作员退出本系统"), String::npos) << q;
  EXPECT_EQ(q.back(), '\t');
}

// After a restore on the server the other programs' next statement meets it (and is not
// run); the program that restored goes on as before.
TEST_P(BackupTest, OtherProgramsLearnOfARestoreAtTheirNextStatement) {
  if (GetParam() != dbtest::TEngine::PostgreSQL) GTEST_SKIP() << "a server's sessions";
  AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng) values (1, '黄山')");
  String file = (Dir / "before.bak").string();
  BackupTo(file);
  TDatabase other;
  ASSERT_TRUE(other.Connect(Conn));
  other.ExecSQL("insert into xianlu (Id, MingCheng) values (2, '泰山')");
  RestoreFrom(file);
  // The server passes the notice on as soon as the restore is committed.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  try {
    other.ExecSQL("insert into xianlu (Id, MingCheng) values (3, '华山')");
    ADD_FAILURE() << "the other program was not told";
  } catch (const EDatabaseRestored& e) {
    EXPECT_EQ(e.Message(), DatabaseRestoredText);
  }
  EXPECT_EQ(Value("select count(*) from xianlu"), "1");
  EXPECT_NO_THROW(other.ExecSQL("insert into xianlu (Id, MingCheng) values (3, '华山')"));
  EXPECT_EQ(Value("select count(*) from xianlu"), "2");
}

// A start whose login may not make the tables the database lacks (the database made by
// someone else) says so in the operator's words, once, naming the table, and does not go
// on (the program ends).
TEST_P(BackupTest, ATableCreationThatIsNotAllowedAtStartIsANotice) {
  if (GetParam() != dbtest::TEngine::PostgreSQL) GTEST_SKIP() << "a server's rights";
  const String clerk = ClerkConnection();
  AppDatabase->Execute("revoke create on schema public from public");
  AppDatabase->ExecSQL("drop table xianlu");
  ASSERT_TRUE(AppDatabase->Connect(clerk));
  Dialogs.Answer(mrOk);
  bool goesOn = true;
  EXPECT_NO_THROW(goesOn = PrepareDatabase());
  EXPECT_FALSE(goesOn);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "\r\n数据库里还缺少本系统需要的数据表 xianlu, 而登录名 \"travel_clerk\" 没有修改数据库结构"
                                      "的权限, 程序无法补上.\r\n请数据库管理员用数据库所有者的登录名启动一次本程序 (程序会自动补上), "
                                      "或者授予这个登录名相应的权限.\r\n没有这张数据表本程序无法工作, 现在退出.\t");
}

// A login that works on the tables but does not own them starts without a word when the
// database is as it should be; when an index is missing, which only the owner may make,
// it is told once, in the operator's words.
TEST_P(BackupTest, ALoginThatDoesNotOwnTheTablesStartsWhenNothingIsMissing) {
  if (GetParam() != dbtest::TEngine::PostgreSQL) GTEST_SKIP() << "a server's rights";
  CreateTables(*AppDatabase);
  const String clerk = ClerkConnection();
  AppDatabase->Execute("grant select, insert, update, delete on all tables in schema public to travel_clerk");
  ASSERT_TRUE(AppDatabase->Connect(clerk));
  bool goesOn = false;
  EXPECT_NO_THROW(goesOn = PrepareDatabase());
  EXPECT_TRUE(goesOn);
  EXPECT_TRUE(Dialogs.Calls().empty()) << Dialogs.Calls()[0].Text;
  EXPECT_EQ(Value("select count(*) from operator"), "1");

  ASSERT_TRUE(AppDatabase->Connect(Conn));
  AppDatabase->Execute("drop index ix_xianlu_mingcheng");
  ASSERT_TRUE(AppDatabase->Connect(clerk));
  Dialogs.Answer(mrOk);
  EXPECT_NO_THROW(goesOn = PrepareDatabase());
  EXPECT_TRUE(goesOn) << "a missing index makes lists slower, not the program unusable";
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text.rfind("\r\n数据库里还缺少本系统需要的数据表 xianlu 的索引 ix_xianlu_MingCheng, 而登录名 "
                                          "\"travel_clerk\" 没有修改数据库结构的权限",
                                          0),
            0u)
      << Dialogs.Calls()[0].Text;
  // The owner's start makes it.
  ASSERT_TRUE(AppDatabase->Connect(Conn));
  PrepareDatabase();
  EXPECT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Value("select count(*) from pg_indexes where indexname = 'ix_xianlu_mingcheng'"), "1");
}

// The program reaches the server through the client alias of its name (the port kept
// there); the backup and the restore connect the same way.
TEST_P(BackupTest, BackupAndRestoreConnectAsTheProgramDoes) {
  if (GetParam() != dbtest::TEngine::PostgreSQL) GTEST_SKIP() << "a server's connection";
  String hostPort = ConnectionStringValue(Conn, "Data Source");
  String host = hostPort.substr(0, hostPort.find(','));
  String portless = Conn;
  portless.replace(portless.find("Data Source=" + hostPort), 12 + hostPort.size(), "Data Source=" + host);
  TConfiger::SetServerAlias(host, hostPort.substr(hostPort.find(',') + 1), false);
  ASSERT_TRUE(AppDatabase->Connect(portless));
  AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng) values (1, '黄山')");
  String file = (Dir / "alias.bak").string();
  BackupTo(file);
  AppDatabase->ExecSQL("delete from xianlu");
  RestoreFrom(file);
  EXPECT_EQ(Value("select MingCheng from xianlu"), "黄山");
  TConfiger::SetServerAlias(host, "", true);
}

TEST_P(BackupTest, PlanIsStoredAndFollowedOnClose) {
  EXPECT_EQ(ReadBackupPlan().TypeId, bpNone);
  SaveBackupPlan(bpEveryExit, Dir.string());
  TBackupPlan plan = ReadBackupPlan();
  EXPECT_EQ(plan.TypeId, bpEveryExit);
  EXPECT_EQ(plan.BackDir, Dir.string() + "/");

  String today = BackupFileName(plan.BackDir, Now());
  EXPECT_EQ(today, Dir.string() + "/bak" + FormatDateTime("yyyymmdd", Now()) + ".bak");
  AutoBackup();
  EXPECT_TRUE(fs::exists(today));

  // A backup that fails says that no backup was made, and why; the close goes on.
  SaveBackupPlan(bpEveryExit, (Dir / "missing").string());
  Dialogs.Answer(mrOk);
  EXPECT_NO_THROW(AutoBackup());
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text.rfind("\r\n自动备份没有完成.\r\n", 0), 0u) << Dialogs.Calls()[0].Text;
  EXPECT_NE(Dialogs.Calls()[0].Text.find(GetParam() == dbtest::TEngine::SQLite ? "备份时,复制文件失败" : "备份失败, 无法写入备份文件"),
            String::npos)
      << Dialogs.Calls()[0].Text;
  EXPECT_NE(Dialogs.Calls()[0].Text.find(": 备份目录 " + (Dir / "missing").string() + " 不存在. (系统提示: "), String::npos)
      << "the cause in Chinese before the system's words: " << Dialogs.Calls()[0].Text;

  // No plan, no backup.
  fs::remove(today);
  SaveBackupPlan(bpNone, Dir.string());
  AutoBackup();
  EXPECT_FALSE(fs::exists(today));
}

TEST_P(BackupTest, SavingThePlanIntoAnEmptyTableInsertsItsRow) {
  AppDatabase->Execute("delete from [backup]");
  SaveBackupPlan(bpMonday, "/srv/bak");
  EXPECT_EQ(Count("[backup]"), 1);
  EXPECT_EQ(ReadBackupPlan().TypeId, bpMonday);
  EXPECT_EQ(ReadBackupPlan().BackDir, "/srv/bak/");
  SaveBackupPlan(bpFirstOfMonth, "/srv/bak/");
  EXPECT_EQ(Count("[backup]"), 1);
  EXPECT_EQ(ReadBackupPlan().BackDir, "/srv/bak/");
  // An empty folder is stored as the separator alone.
  SaveBackupPlan(bpEveryExit, "");
  EXPECT_EQ(ReadBackupPlan().BackDir, "/");
}

// On a full disk the desktop file's backup and restore say so in the program's words (not
// the engine's "database or disk is full"); a backup that fails leaves nothing beside its
// target, a restore leaves the data as it was, and the automatic backup tells the same.
TEST_P(BackupTest, BackupAndRestoreOnAFullDiskSaySoAndLeaveNothingBehind) {
  if (GetParam() != dbtest::TEngine::SQLite) GTEST_SKIP() << "the test disk fills for the desktop database file";
  dbtest::InstallFullDisk();
  ASSERT_TRUE(AppDatabase->Connect(Conn));  // through the disk that fills
  FillEveryTable(1);
  const String good = (Dir / "good.bak").string();
  BackupTo(good);
  FillEveryTable(2);
  const String before = Snapshot();
  auto told = [](const std::function<void()>& Step) {
    try {
      Step();
    } catch (const EDatabaseDiskFull& e) {
      return e.Message();
    } catch (const Exception& e) {
      return "(not as a full disk) " + e.Message();
    }
    return String("(nothing)");
  };
  const String target = (Dir / "full.bak").string();
  // What a backup cut short (the program killed) left: its file and the engine's journal.
  std::ofstream(target + ".tmp") << "cut short";
  std::ofstream(target + ".tmp-journal") << String(4096, '\x5a');
  {
    dbtest::TFullDiskScope full;
    EXPECT_EQ(told([&] { BackupTo(target); }), BackupDiskFullText);
    EXPECT_EQ(told([&] { RestoreFrom(good); }), DiskFullText);
  }
  std::vector<String> left;
  for (const auto& entry : fs::directory_iterator(Dir)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<String>{"good.bak"}) << "nothing of the failed backup is left";
  EXPECT_EQ(Snapshot(), before) << "the restore changed nothing";

  SaveBackupPlan(bpEveryExit, Dir.string());
  Dialogs.Answer(mrOk);
  {
    dbtest::TFullDiskScope full;
    AutoBackup();
  }
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "\r\n自动备份没有完成.\r\n" + String(BackupDiskFullText) + "\t");
  left.clear();
  for (const auto& entry : fs::directory_iterator(Dir)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<String>{"good.bak"});
}

// Why a backup file could not be written is said in Chinese first, with the system's own
// words after it for whoever looks after the computer.
TEST(BackupNotices, AFileThatCannotBeWrittenIsToldItsCauseInChineseFirst) {
  const String file = "/srv/bak/bak20130119.bak";
  const struct {
    int Errno;
    const char* Cause;
  } cases[] = {
      {ENOENT, "备份目录 /srv/bak 不存在"},
      {ENOTDIR, "备份目录 /srv/bak 不是一个文件夹"},
      {EACCES, "没有在备份目录 /srv/bak 里写文件的权限"},
      {EPERM, "没有在备份目录 /srv/bak 里写文件的权限"},
      {EROFS, "备份目录 /srv/bak 所在的磁盘是只读的"},
      {EISDIR, "/srv/bak/bak20130119.bak 是一个文件夹, 不能用作备份文件"},
      {ENAMETOOLONG, "备份文件的路径太长"},
      {EIO, "磁盘读写出错"},
      {EBUSY, "系统不允许写这个文件"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Cause);
    EXPECT_EQ(BackupWriteFailureText(file, c.Errno), "无法写入备份文件 " + file + ": " + c.Cause + ". (系统提示: " +
                                                         String(std::strerror(c.Errno)) + ")");
  }
  EXPECT_EQ(BackupWriteFailureText(file, 0), "无法写入备份文件 " + file + ": 系统不允许写这个文件.");
}

TEST(BackupPlan, DaysAndNames) {
  TDateTime monday = EncodeDate(2013, 1, 21), tuesday = EncodeDate(2013, 1, 22), first = EncodeDate(2013, 2, 1);
  struct {
    int Plan;
    TDateTime Day;
    bool Due;
  } cases[] = {
      {bpNone, monday, false},       {bpEveryExit, tuesday, true},  {bpMonday, monday, true},
      {bpMonday, tuesday, false},    {bpFirstOfMonth, first, true}, {bpFirstOfMonth, monday, false},
      {7, monday, false},
  };
  for (const auto& c : cases) EXPECT_EQ(BackupDue(c.Plan, c.Day), c.Due) << c.Plan << " " << c.Day;
  EXPECT_EQ(BackupFileName("/bak/", EncodeDate(2013, 1, 19) + 0.75), "/bak/bak20130119.bak");
  EXPECT_EQ(BackupFileName("/bak", EncodeDate(2013, 1, 19)), "/bak/bak20130119.bak");
  // No folder chosen: the root, as the stored folder "/" names it.
  EXPECT_EQ(BackupFolder(""), "/");
  EXPECT_EQ(BackupFileName("", EncodeDate(2013, 1, 19)), "/bak20130119.bak");
}

}  // namespace
