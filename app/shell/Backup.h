// Backup and restore of the database: by hand, automatically when the program closes
// (every time, on Mondays or on the first of the month), and restore from a backup file.
// The plan and the backup folder are the one row of table backup.
#pragma once

#include <functional>

#include "platform/rtl/Types.h"

// Plans: 0 none, 1 at every exit, 2 on Mondays, 3 on the first day of the month.
enum TBackupPlanKind { bpNone = 0, bpEveryExit = 1, bpMonday = 2, bpFirstOfMonth = 3 };

struct TBackupPlan {
  int TypeId = bpNone;
  String BackDir;  // ends with "/"; empty while none is chosen
};

// The plan as stored (no row: no backup).
TBackupPlan ReadBackupPlan();
// Stores the plan and the folder, with "/" appended when missing; inserts the row when the
// table has none.
void SaveBackupPlan(int TypeId, const String& BackDir);
// The folder with its closing "/" (an empty folder gives "/").
String BackupFolder(const String& Dir);
// <folder>bak<yyyymmdd>.bak.
String BackupFileName(const String& BackDir, TDateTime Now);
// Whether the plan asks for a backup on that day.
bool BackupDue(int TypeId, TDateTime Today);

// Writes a copy of the open database to FileName; raises Exception when it cannot
// ("备份时,复制文件失败,..." with the reason).
void BackupTo(const String& FileName);
// Replaces the data by the backup. Open windows would hold rows of the old data and could
// save them back over the restored data, so every child window is closed first through
// the hook; when one stays open the restore is refused with an Exception. Afterwards the
// desktop opens again. A desktop database file that cannot be restored raises Exception
// "恢复时,复制文件失败,请检查数据文件是否正在使用." followed by the reason.
void RestoreFrom(const String& FileName);
// The main window's "close every child window" (true when none is left open).
using TCloseChildWindows = std::function<bool()>;
void SetCloseChildWindowsHook(TCloseChildWindows Hook);
// The main window's "open the desktop again", run once the windows were closed for a
// restore, whether the restore then succeeded or not, so that the operator is not left
// before an empty client area.
using TReopenDesktop = std::function<void()>;
void SetReopenDesktopHook(TReopenDesktop Hook);

// The backup of the close path: when the plan asks for one today, backs up to the day's
// file; a failure is shown and the close goes on.
void AutoBackup();
