// Whole-database copies for backup and restore, taken while the program's connection
// stays open. The desktop database file is copied with SQLite's online backup (a
// consistent copy even while it is in use); the server's tables are written with COPY
// into one file and read back in one transaction.
#pragma once

#include "platform/rtl/Types.h"

class TDatabase;

// Writes a copy of the connected database to FileName (through a temporary file renamed
// into place). Raises Exception when it cannot.
void BackupDatabase(TDatabase& Db, const String& FileName);
// Replaces the data of the connected database by the copy in FileName. Raises Exception
// and leaves the database as it was when the file is not a backup of this system or
// cannot be read back completely.
void RestoreDatabase(TDatabase& Db, const String& FileName);
