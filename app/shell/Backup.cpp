#include "app/shell/Backup.h"

#include "app/data/DataSets.h"
#include "app/data/DatabaseCopy.h"
#include "app/data/Notices.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"

namespace {

TCloseChildWindows& CloseHook() {
  static TCloseChildWindows hook;
  return hook;
}

TReopenDesktop& ReopenHook() {
  static TReopenDesktop hook;
  return hook;
}

}  // namespace

TBackupPlan ReadBackupPlan() {
  TRecordSet set;
  set.Open("select * from [backup]");
  TBackupPlan plan;
  if (!set.DataSet()->IsEmpty()) {
    plan.TypeId = set.DataSet()->FieldByName("TypeId")->AsInteger();
    plan.BackDir = set.DataSet()->FieldByName("BackDir")->AsString();
  }
  return plan;
}

String BackupFolder(const String& Dir) {
  // An empty folder is the root: the stored folder always ends with the separator.
  if (!Dir.empty() && Dir.back() == '/') return Dir;
  return Dir + "/";
}

void SaveBackupPlan(int TypeId, const String& BackDir) {
  std::vector<TDBParameter> params{DBParam("TypeId", TypeId), DBParam("BackDir", BackupFolder(BackDir))};
  // The table keeps one row; an empty table gets it now instead of silently staying empty.
  if (AppDatabase->ExecSQL("update [backup] set TypeId=:TypeId, BackDir=:BackDir", params) == 0)
    AppDatabase->ExecSQL("insert into [backup](TypeId, BackDir) values (:TypeId, :BackDir)", params);
}

String BackupFileName(const String& BackDir, TDateTime Now) {
  return Format("%sbak%s.bak", {BackupFolder(BackDir), FormatDateTime("yyyymmdd", Now)});
}

bool BackupDue(int TypeId, TDateTime Today) {
  Word y, m, d;
  DecodeDate(Today, y, m, d);
  switch (TypeId) {
    case bpEveryExit: return true;
    case bpMonday: return DayOfWeek(Today) == 2;  // 1 = Sunday
    case bpFirstOfMonth: return d == 1;
    default: return false;
  }
}

void BackupTo(const String& FileName) {
  try {
    BackupDatabase(*AppDatabase, FileName);
  } catch (const EDatabaseDiskFull&) {
    throw;  // told in the operator's words already
  } catch (const Exception& e) {
    // The server's backup names its own cause (the server not reached, the file not
    // written); the desktop database file is copied, which only the target can stop.
    if (AppDatabase->Connection()->Engine() == TSqlEngine::PostgreSQL) throw Exception("备份失败, " + e.Message());
    throw Exception("备份时,复制文件失败,请检查备份路径是否正确,或者目标文件已存在.\r\n" + e.Message());
  }
}

void RestoreFrom(const String& FileName) {
  if (CloseHook() && !CloseHook()())
    throw Exception("请先关闭所有打开的窗口,再进行数据恢复.");
  try {
    try {
      RestoreDatabase(*AppDatabase, FileName);
    } catch (const EDatabaseDiskFull&) {
      throw;  // told in the operator's words already
    } catch (const Exception& e) {
      // The server names its own cause; the desktop database file is copied over, which
      // fails when the copy cannot be read or the file cannot be written.
      if (AppDatabase->Connection()->Engine() == TSqlEngine::PostgreSQL) throw;
      throw Exception("恢复时,复制文件失败,请检查数据文件是否正在使用.\r\n" + e.Message());
    }
  } catch (...) {
    if (ReopenHook()) ReopenHook()();
    throw;
  }
  if (ReopenHook()) ReopenHook()();
}

void SetCloseChildWindowsHook(TCloseChildWindows Hook) { CloseHook() = std::move(Hook); }
void SetReopenDesktopHook(TReopenDesktop Hook) { ReopenHook() = std::move(Hook); }

void AutoBackup() {
  // The program is closing: the notice says that no backup was made and why, and invites
  // to no operation (there is none to repeat).
  String why;
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      TBackupPlan plan = ReadBackupPlan();
      TDateTime now = Now();
      if (BackupDue(plan.TypeId, now)) BackupTo(BackupFileName(plan.BackDir, now));
      return;
    } catch (const EDatabaseRestored&) {
      // Another operator's restore: nothing here read the data before it; read it now.
      why = DatabaseRestoredText;
    } catch (const EDatabaseNoAnswer&) {
      why = "数据库服务器没有应答.";
      break;
    } catch (const EDatabaseConnectionLost&) {
      why = "与数据库服务器的连接已断开: 数据库服务器可能已经停止, 或者网络不通.";
      break;
    } catch (const Exception& e) {
      why = e.Message();
      break;
    }
  }
  ShowInfo("自动备份没有完成.\r\n" + why);
}
