// Whole-database copies for backup and restore, taken while the program's connection
// stays open. The desktop database file is copied with SQLite's online backup (a
// consistent copy even while it is in use); the server's tables are written with COPY
// into one file and read back in one transaction.
#pragma once

#include <vector>

#include "platform/rtl/Types.h"

class TDatabase;

// Writes a copy of the connected database to FileName (through a temporary file renamed
// into place; nothing of it is left behind when it fails). Raises Exception when it cannot,
// EDatabaseDiskFull (BackupDiskFullText) when the disk of the file is full.
void BackupDatabase(TDatabase& Db, const String& FileName);
// Replaces the data of the connected database by the copy in FileName. Raises Exception
// and leaves the database as it was when the file is not a backup of this system or
// cannot be read back completely, EDatabaseDiskFull (DiskFullText) when the database's
// disk is full. On the server the program's other sessions learn of the
// restore at their next statement (EDatabaseRestored).
void RestoreDatabase(TDatabase& Db, const String& FileName);

// Why a backup file could not be written, in the operator's words first: the file, the
// cause of the system's error number Errno in Chinese, and the system's own words after it.
String BackupWriteFailureText(const String& FileName, int Errno);

// Another session of this program on the server's database: the operator logged in there
// ("" before the login) and the address of the computer it runs on ("" when it is the
// server's own, through its local socket).
struct TOtherSession {
  String Operator;
  String Workstation;
};
// The program's other sessions on the connected server database, oldest first; none on
// the desktop database file.
std::vector<TOtherSession> OtherSessions(TDatabase& Db);

// One table of a server backup file: its name, its columns and its rows in COPY's text
// format.
struct TServerTableCopy {
  String Table;
  std::vector<String> Columns;
  String Rows;
};
// Reads the content of a server backup file; raises Exception ("所选文件不是本系统的备份
// 文件.") for anything that is not one.
std::vector<TServerTableCopy> ReadServerBackup(const String& Content);
