/*
 * Puts an SQLite file layer (VFS) in front of the system's and makes chosen operations fail. Open
 * places the system's file object behind the layer's own header, and from then on SQLite calls the
 * functions in Methods, which pass each call to that inner file. Process-wide switches decide what
 * is refused: Full is read during writes and so affects files already open, while ReadOnly is read
 * only when a file is opened.
 */
#include "FullDisk.h"

#include <sqlite3.h>

#include <atomic>

namespace dbtest {

// Named: the test sources are compiled together, and these names are common ones.
namespace fulldisk {

std::atomic<bool> Full{false};
std::atomic<TReadOnly> ReadOnly{TReadOnly::None};
std::atomic<int> Refused{0};
// The system's layer; null until InstallFullDisk has run, which also makes a second call do
// nothing.
sqlite3_vfs* Real = nullptr;
sqlite3_vfs Layer;
sqlite3_io_methods Methods;

// A file of the layer: its own header, then the system's file it passes the calls to.
struct TFile {
  // Must stay the first member: SQLite hands over a sqlite3_file pointer, which InnerOf casts back
  // to TFile.
  sqlite3_file Base;
  sqlite3_file* Inner;
};

sqlite3_file* InnerOf(sqlite3_file* f) { return reinterpret_cast<TFile*>(f)->Inner; }

int Close(sqlite3_file* f) { return InnerOf(f)->pMethods->xClose(InnerOf(f)); }
int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  return InnerOf(f)->pMethods->xRead(InnerOf(f), buf, amount, offset);
}
int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  sqlite3_file* inner = InnerOf(f);
  if (Full) {
    sqlite3_int64 size = 0;
    // With a file of 8192 bytes, 4096 bytes at offset 4096 end exactly at its size and pass; at
    // offset 8192 they are refused. A size that cannot be read counts as a refusal too.
    if (inner->pMethods->xFileSize(inner, &size) != SQLITE_OK || offset + amount > size) {
      ++Refused;
      return SQLITE_FULL;
    }
  }
  return inner->pMethods->xWrite(inner, buf, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return InnerOf(f)->pMethods->xTruncate(InnerOf(f), size); }
int Sync(sqlite3_file* f, int flags) { return InnerOf(f)->pMethods->xSync(InnerOf(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return InnerOf(f)->pMethods->xFileSize(InnerOf(f), size); }
int Lock(sqlite3_file* f, int level) { return InnerOf(f)->pMethods->xLock(InnerOf(f), level); }
int Unlock(sqlite3_file* f, int level) { return InnerOf(f)->pMethods->xUnlock(InnerOf(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return InnerOf(f)->pMethods->xCheckReservedLock(InnerOf(f), out); }
// If the size hint were passed on while full, the system layer could enlarge the file, and later
// writes would then fall within its size and get past the check in Write.
int FileControl(sqlite3_file* f, int op, void* arg) {
  // Growing a file ahead of its writes is a write too.
  if (Full && op == SQLITE_FCNTL_SIZE_HINT) return SQLITE_OK;
  return InnerOf(f)->pMethods->xFileControl(InnerOf(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return InnerOf(f)->pMethods->xSectorSize(InnerOf(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return InnerOf(f)->pMethods->xDeviceCharacteristics(InnerOf(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return InnerOf(f)->pMethods->xShmMap(InnerOf(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return InnerOf(f)->pMethods->xShmLock(InnerOf(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { InnerOf(f)->pMethods->xShmBarrier(InnerOf(f)); }
int ShmUnmap(sqlite3_file* f, int remove) { return InnerOf(f)->pMethods->xShmUnmap(InnerOf(f), remove); }

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<TFile*>(f);
  file->Inner = reinterpret_cast<sqlite3_file*>(file + 1);
  // SQLite calls xClose only if pMethods is set, so it stays null until the inner file has methods
  // of its own.
  file->Base.pMethods = nullptr;
  if (ReadOnly == TReadOnly::File && (flags & SQLITE_OPEN_MAIN_DB) != 0 && (flags & SQLITE_OPEN_READWRITE) != 0)
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  if (ReadOnly == TReadOnly::Folder && (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0) return SQLITE_READONLY_DIRECTORY;
  int rc = Real->xOpen(Real, name, file->Inner, flags, outFlags);
  // Depends on the inner file, not on rc: a failed open that left methods set still has to be
  // closed through this layer.
  if (file->Inner->pMethods) file->Base.pMethods = &Methods;
  return rc;
}

}  // namespace fulldisk

using namespace fulldisk;

void InstallFullDisk() {
  if (Real) return;
  Real = sqlite3_vfs_find(nullptr);
  // Everything but opening a file is the system layer's own.
  Layer = *Real;
  Layer.zName = "travel-full-disk";
  // SQLite allocates this many bytes per file, so it must cover the header and the system's object
  // behind it.
  Layer.szOsFile = static_cast<int>(sizeof(TFile)) + Real->szOsFile;
  Layer.xOpen = Open;
  // Version 2 includes the shared-memory calls that WAL needs but not the memory-mapping pair,
  // which is why the last two entries may be null.
  Methods = sqlite3_io_methods{2,         Close,      Read,        Write,       Truncate,
                               Sync,      FileSize,   Lock,        Unlock,      CheckReservedLock,
                               FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock,
                               ShmBarrier, ShmUnmap,   nullptr,     nullptr};
  // The 1 makes this the default layer. SQLite keeps the pointer, so Layer and Methods have to
  // outlive every connection.
  sqlite3_vfs_register(&Layer, 1);
}

void SetDiskFull(bool v) { Full = v; }

void SetReadOnly(TReadOnly What) { ReadOnly = What; }

int RefusedWrites() { return Refused; }

}  // namespace dbtest
