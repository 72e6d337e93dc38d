// A disk that fills up, for the desktop database file: every SQLite connection opened after
// InstallFullDisk goes through a file layer over the system's own that, while the disk is
// full, refuses each write that would make a file larger, as a full file system does
// (SQLite then reports SQLITE_FULL). Writes within a file's size still go through, so the
// engine can put back pages it had already written, as it can on a real full disk.
//
// The same layer stands in for a desktop file that the user may not write to, which root
// (who runs the tests) cannot otherwise meet: a read-only database file is opened for
// reading only, as the system's layer opens a file that refuses writing; a folder that
// takes no new file refuses the journal beside the database, as the system's layer does.
#pragma once

namespace dbtest {

enum class TReadOnly { None, File, Folder };
// File holds for database files opened from now on, Folder for the next journal.
void SetReadOnly(TReadOnly What);

// The file or its folder may not be written while this lives.
class TReadOnlyScope {
public:
  explicit TReadOnlyScope(TReadOnly What) { SetReadOnly(What); }
  ~TReadOnlyScope() { SetReadOnly(TReadOnly::None); }
  TReadOnlyScope(const TReadOnlyScope&) = delete;
  TReadOnlyScope& operator=(const TReadOnlyScope&) = delete;
};

// Makes the layer the default for connections opened from now on (once per process).
void InstallFullDisk();
void SetDiskFull(bool Full);
// Writes refused since the layer was installed.
int RefusedWrites();

// The disk is full while this lives.
class TFullDiskScope {
public:
  TFullDiskScope() { SetDiskFull(true); }
  ~TFullDiskScope() { SetDiskFull(false); }
  TFullDiskScope(const TFullDiskScope&) = delete;
  TFullDiskScope& operator=(const TFullDiskScope&) = delete;
};

}  // namespace dbtest
