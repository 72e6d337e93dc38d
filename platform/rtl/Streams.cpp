/*
 * Moves bytes between memory, strings and POSIX file descriptors behind one stream interface. Each
 * concrete stream supplies Read, Write and Seek, which may stop short; the TStream helpers build
 * on them and turn a short transfer into an exception. The memory and string streams keep a
 * position of their own, while a file stream leaves it to the descriptor. Whole-file saving
 * bypasses the streams and goes through a temporary file renamed into place, so an existing file
 * is replaced completely or not at all.
 */
#include "platform/rtl/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

TRAVEL_IMPLEMENT_CLASS(TStream, TObject)
TRAVEL_IMPLEMENT_CLASS(TCustomMemoryStream, TStream)
TRAVEL_IMPLEMENT_CLASS(TMemoryStream, TCustomMemoryStream)
TRAVEL_IMPLEMENT_CLASS(TFileStream, TStream)
TRAVEL_IMPLEMENT_CLASS(TStringStream, TStream)

namespace {

String OsReason(int err) { return std::strerror(err); }

// Gives, for example: Cannot open file "a.txt". No such file or directory.
String FileError(const char* what, const String& name, int err) {
  return String(what) + " \"" + name + "\". " + OsReason(err);
}

// The new position of a seek, or EStreamError when it would land before the start.
Int64 SeekTarget(Int64 Position, Int64 Size, Int64 Offset, TSeekOrigin Origin) {
  Int64 base = 0;
  switch (Origin) {
    case soBeginning: base = 0; break;
    case soCurrent: base = Position; break;
    case soEnd: base = Size; break;
    default: throw EStreamError("Invalid stream seek origin");
  }
  // With size 10, offset -3 from soEnd gives 7, while offset -3 from position 2 gives -1 and
  // raises. A target past the end is accepted: reading there returns 0, and a write grows the
  // stream to reach it.
  Int64 target = base + Offset;
  if (target < 0) throw EStreamError("Stream seek before the start");
  return target;
}

}  // namespace

// ---- TStream -------------------------------------------------------------------------

void TStream::ReadBuffer(void* Buffer, Int64 Count) {
  // A zero Count returns without calling Read, so Buffer may then be null. After a short read the
  // bytes obtained are already consumed, so the position has moved although the call raised.
  if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
  if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count)) throw EWriteError("Stream write error");
}

// Measures by seeking to the end and then restoring the position, so a descendant using this
// version must support seeking.
Int64 TStream::Size() {
  Int64 pos = Seek(0, soCurrent);
  Int64 size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(Int64) { throw EStreamError(ClassName() + " cannot change its size"); }

// A Count of 0 means the whole source from its start; any other count copies from the source's
// current position. For 150000 bytes the loop moves 65536, 65536 and 18928. If the source runs out
// early ReadBuffer raises, with the earlier chunks already written here.
Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  constexpr Int64 kChunk = 64 * 1024;
  std::vector<char> buffer(static_cast<std::size_t>(std::min(Count, kChunk)));
  Int64 left = Count;
  while (left > 0) {
    Int64 n = std::min(left, kChunk);
    Source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return Count;
}

String TStream::ReadString(Int64 Count) {
  if (Count < 0) throw EReadError("Stream read error");
  // Never allocate more than the stream can give.
  Int64 available = Size() - Position();
  if (Count > available) throw EReadError("Stream read error");
  String s(static_cast<std::size_t>(Count), '\0');
  ReadBuffer(s.data(), Count);
  return s;
}

String TStream::ReadToEnd() {
  String out;
  char buffer[64 * 1024];
  for (;;) {
    Int64 n = Read(buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

// ---- TCustomMemoryStream ---------------------------------------------------------------

Int64 TCustomMemoryStream::Read(void* Buffer, Int64 Count) {
  if (Count <= 0 || FPosition >= FSize) return 0;
  Int64 n = std::min(Count, FSize - FPosition);
  std::memcpy(Buffer, static_cast<const char*>(FMemory) + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  FPosition = SeekTarget(FPosition, FSize, Offset, Origin);
  return FPosition;
}

// Leaves FPosition alone, so a caller that shrinks the memory has to bring the position back
// within it.
void TCustomMemoryStream::SetPointer(void* Ptr, Int64 Size) {
  FMemory = Ptr;
  FSize = Size;
}

// Writes the whole content whatever the current position is, and does not move it.
void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  if (FSize != 0) Stream->WriteBuffer(FMemory, FSize);
}

void TCustomMemoryStream::SaveToFile(const String& FileName) {
  WriteFileAtomic(FileName, FMemory, static_cast<std::size_t>(FSize));
}

// ---- TMemoryStream ---------------------------------------------------------------------

Int64 TMemoryStream::Write(const void* Buffer, Int64 Count) {
  if (Count <= 0) return 0;
  Int64 end = FPosition + Count;
  // Writing part of the stream's own memory: growing may move it, so copy by offset.
  auto* src = static_cast<const char*>(Buffer);
  auto* base = static_cast<const char*>(FMemory);
  // Example: size 10, position 10, Buffer at base + 2, Count 4. The offset 2 is noted, the stream
  // grows to 14, and bytes 2..5 are copied from the possibly moved block to 10..13.
  bool own = base != nullptr && src >= base && src < base + FSize;
  Int64 offset = own ? src - base : 0;
  if (end > FSize) SetSize(end);
  if (own) src = static_cast<const char*>(FMemory) + offset;
  // Source and destination can overlap when the stream copies within itself, which memcpy does not
  // allow.
  std::memmove(static_cast<char*>(FMemory) + FPosition, src, static_cast<std::size_t>(Count));
  FPosition = end;
  return Count;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size");
  // With capacity 100, a request for 101 reserves 150, and a request for 400 reserves exactly 400.
  if (static_cast<std::size_t>(NewSize) > FData.capacity()) {
    // Grow geometrically so that a run of small writes stays linear.
    std::size_t cap = std::max<std::size_t>(static_cast<std::size_t>(NewSize), FData.capacity() + FData.capacity() / 2);
    FData.reserve(cap);
  }
  FData.resize(static_cast<std::size_t>(NewSize));
  // FMemory must be refreshed after each resize, because the vector may have moved its block.
  SetPointer(FData.data(), NewSize);
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::SetCapacity(Int64 NewCapacity) {
  if (NewCapacity < 0) throw EStreamError("Invalid stream size");
  // A capacity below the size cuts the content, and SetSize pulls the position back with it.
  if (static_cast<std::size_t>(NewCapacity) < FData.size()) {
    SetSize(NewCapacity);
  }
  if (static_cast<std::size_t>(NewCapacity) > FData.capacity()) FData.reserve(static_cast<std::size_t>(NewCapacity));
  else FData.shrink_to_fit();
  // Both reserve and shrink_to_fit may reallocate, so the pointer is taken again even though the
  // size is unchanged.
  SetPointer(FData.data(), FSize);
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  SetPointer(nullptr, 0);
  FPosition = 0;
}

// Loads the source from its beginning regardless of its position, and leaves this stream at 0
// ready for reading. The old content is given up before the read, so a failing read does not bring
// it back.
void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  Int64 count = Stream->Size();
  SetSize(count);
  if (count != 0) Stream->ReadBuffer(FMemory, count);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

// ---- TFileStream -----------------------------------------------------------------------

TFileStream::TFileStream(const String& FileName, Word Mode) : FFileName(FileName) {
  if ((Mode & fmCreate) == fmCreate) {
    FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0) throw EFCreateError(FileError("Cannot create file", FileName, errno));
    return;
  }
  int flags = O_CLOEXEC;
  // Only the two low bits select the access; a value that is neither write nor read-write opens
  // for reading.
  switch (Mode & 0x3) {
    case fmOpenWrite: flags |= O_WRONLY; break;
    case fmOpenReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  FHandle = ::open(FileName.c_str(), flags);
  if (FHandle < 0) throw EFOpenError(FileError("Cannot open file", FileName, errno));
  struct stat st {};
  // POSIX lets a directory be opened read-only, so it is refused here instead of failing at the
  // first read. The handle is closed by hand because the destructor does not run when a
  // constructor throws.
  if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    throw EFOpenError(FileError("Cannot open file", FileName, EISDIR));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

Int64 TFileStream::Read(void* Buffer, Int64 Count) {
  Int64 total = 0;
  auto* p = static_cast<char*>(Buffer);
  // One system call may deliver less than asked, so the loop goes on until Count, end of file or
  // an error. EINTR only means a signal interrupted the call, and it is repeated.
  while (total < Count) {
    ssize_t n = ::read(FHandle, p + total, static_cast<std::size_t>(Count - total));
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    total += n;
  }
  return total;
}

Int64 TFileStream::Write(const void* Buffer, Int64 Count) {
  Int64 total = 0;
  auto* p = static_cast<const char*>(Buffer);
  while (total < Count) {
    ssize_t n = ::write(FHandle, p + total, static_cast<std::size_t>(Count - total));
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    total += n;
  }
  return total;
}

// The system computes the target; one before the start makes lseek fail and raises here.
Int64 TFileStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  int whence = Origin == soCurrent ? SEEK_CUR : Origin == soEnd ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
  if (r < 0) throw EStreamError("Stream seek error: " + OsReason(errno));
  return r;
}

void TFileStream::SetSize(Int64 NewSize) {
  if (NewSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError("Stream size error: " + OsReason(errno));
  // ftruncate does not move the file offset, so after shrinking it would stay beyond the new end.
  if (Position() > NewSize) SetPosition(NewSize);
}

// ---- TStringStream ---------------------------------------------------------------------

Int64 TStringStream::Read(void* Buffer, Int64 Count) {
  Int64 size = static_cast<Int64>(FDataString.size());
  if (Count <= 0 || FPosition >= size) return 0;
  Int64 n = std::min(Count, size - FPosition);
  std::memcpy(Buffer, FDataString.data() + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

Int64 TStringStream::Write(const void* Buffer, Int64 Count) {
  if (Count <= 0) return 0;
  auto end = static_cast<std::size_t>(FPosition + Count);
  // Overwrites in place and extends only as needed: "abcdef" at position 4 with "XYZ" written
  // becomes "abcdXYZ".
  if (end > FDataString.size()) FDataString.resize(end);
  std::memcpy(FDataString.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition += Count;
  return Count;
}

Int64 TStringStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  FPosition = SeekTarget(FPosition, static_cast<Int64>(FDataString.size()), Offset, Origin);
  return FPosition;
}

void TStringStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size");
  FDataString.resize(static_cast<std::size_t>(NewSize));
  if (FPosition > NewSize) FPosition = NewSize;
}

// ---- hexadecimal -----------------------------------------------------------------------

String BinToHex(std::string_view Bytes) {
  static const char digits[] = "0123456789ABCDEF";
  String out;
  out.reserve(Bytes.size() * 2);
  // The unsigned type keeps bytes above 127 from becoming negative indexes; 0xAF gives index 10,
  // then 15, hence "AF".
  for (unsigned char c : Bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Decodes pairs up to the first one that is not hexadecimal and ignores an odd last digit: "4A6x"
// yields the single byte 0x4A and returns 1. Text must not view the contents of Bytes, which is
// cleared first.
int HexToBin(std::string_view Text, String& Bytes) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  Bytes.clear();
  for (std::size_t i = 0; i + 1 < Text.size(); i += 2) {
    int hi = digit(Text[i]), lo = digit(Text[i + 1]);
    if (hi < 0 || lo < 0) break;
    Bytes += static_cast<char>(hi * 16 + lo);
  }
  return static_cast<int>(Bytes.size());
}

// ---- whole files -----------------------------------------------------------------------

String ReadFileBytes(const String& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  return file.ReadToEnd();
}

void WriteFileAtomic(const String& FileName, const void* Data, std::size_t Size) {
  static std::atomic<unsigned> counter{0};
  // The temporary file sits beside the target because rename works only within one file system.
  // The process id and the counter keep simultaneous writers apart, and O_EXCL refuses a name that
  // already exists.
  String temp = FileName + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  // The new content is never readable by more people than the file it replaces.
  struct stat old {};
  mode_t mode = ::stat(FileName.c_str(), &old) == 0 ? (old.st_mode & 0777) : 0666;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) throw EFCreateError(FileError("Cannot create file", FileName, errno));
  const char* p = static_cast<const char*>(Data);
  std::size_t done = 0;
  int err = 0;
  while (done < Size) {
    ssize_t n = ::write(fd, p + done, Size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // Data is flushed before the rename, so that the final name does not come to refer to content
  // still unwritten after a crash. The first error is the one kept for the report.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0) {
    // Keep the permissions of the file being replaced.
    struct stat st {};
    // The umask may have removed bits at creation: an old mode of 0664 under umask 022 opens as
    // 0644, and this restores 0664.
    if (::stat(FileName.c_str(), &st) == 0) ::chmod(temp.c_str(), st.st_mode & 07777);
    if (::rename(temp.c_str(), FileName.c_str()) != 0) err = errno;
  }
  if (err != 0) {
    ::unlink(temp.c_str());
    throw EFCreateError(FileError("Cannot create file", FileName, err));
  }
}
