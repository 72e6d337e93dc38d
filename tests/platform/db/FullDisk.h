// A disk that fills up, for the desktop database file: every SQLite connection opened after
// InstallFullDisk goes through a file layer over the system's own that, while the disk is
// full, refuses each write that would make a file larger, as a full file system does
// (SQLite then reports SQLITE_FULL). Writes within a file's size still go through, so the
// engine can put back pages it had already written, as it can on a real full disk.
#pragma once

namespace dbtest {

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
