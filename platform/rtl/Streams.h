// Streams: the byte streams every reader and writer of the system goes through.
//
// TStream is the abstract base (Read/Write/Seek); ReadBuffer/WriteBuffer are the
// all-or-nothing forms that raise EReadError "Stream read error" / EWriteError
// "Stream write error". TMemoryStream keeps its bytes in memory, TFileStream reads and
// writes a file, TStringStream works on a String.
//
// Counts and positions are 64-bit. Multi-byte helpers (ReadData/WriteData) use the
// machine's byte order, little-endian on every platform we build for, as the original's
// stored streams do.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/Object.h"

class TComponent;

enum TSeekOrigin : int { soBeginning = 0, soCurrent = 1, soEnd = 2 };
// The older names of the same origins.
constexpr TSeekOrigin soFromBeginning = soBeginning;
constexpr TSeekOrigin soFromCurrent = soCurrent;
constexpr TSeekOrigin soFromEnd = soEnd;

class TStream : public TObject {
  TRAVEL_CLASS(TStream, TObject)
public:
  // Read up to Count bytes into Buffer; returns the number read (0 at the end).
  virtual Int64 Read(void* Buffer, Int64 Count) = 0;
  // Write up to Count bytes; returns the number written.
  virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
  // Move the position; returns the new position. Seeking before the start raises
  // EStreamError; seeking past the end is allowed (the next write extends the stream).
  virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

  // Exactly Count bytes or EReadError "Stream read error".
  void ReadBuffer(void* Buffer, Int64 Count);
  // Exactly Count bytes or EWriteError "Stream write error".
  void WriteBuffer(const void* Buffer, Int64 Count);

  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }
  virtual Int64 Size();
  // Streams that cannot change their size raise EStreamError.
  virtual void SetSize(Int64 NewSize);

  // Copies Count bytes from Source's current position; Count 0 copies the whole of
  // Source from its start. Returns the number copied; a short Source raises EReadError.
  Int64 CopyFrom(TStream* Source, Int64 Count);

  // Raw bytes without a length (the text is written as it is held, UTF-8).
  void WriteString(const String& S) { WriteBuffer(S.data(), static_cast<Int64>(S.size())); }
  // Exactly Count bytes, or EReadError.
  String ReadString(Int64 Count);
  // Everything from the current position to the end.
  String ReadToEnd();

  // The component stream form (Filer.h): Instance with its properties and children after
  // the "TPF0" signature.
  void WriteComponent(TComponent* Instance);
  // Reads a component stream into Instance, or into a new component of the stream's
  // (registered) class when Instance is null; returns the component read.
  TComponent* ReadComponent(TComponent* Instance);

  // Plain values in the stream's byte order.
  template <class T>
  T ReadData() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    ReadBuffer(&value, sizeof(T));
    return value;
  }
  template <class T>
  void WriteData(const T& Value) {
    static_assert(std::is_trivially_copyable_v<T>);
    WriteBuffer(&Value, sizeof(T));
  }
};

// A stream over a block of memory that it does not manage itself.
class TCustomMemoryStream : public TStream {
  TRAVEL_CLASS(TCustomMemoryStream, TStream)
public:
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return FSize; }
  void* Memory() const { return FMemory; }

  void SaveToStream(TStream* Stream);
  // Written to a temporary name beside the file and renamed into place.
  void SaveToFile(const String& FileName);

protected:
  void SetPointer(void* Ptr, Int64 Size);

  void* FMemory = nullptr;
  Int64 FSize = 0;
  Int64 FPosition = 0;
};

// A growable stream in memory.
class TMemoryStream : public TCustomMemoryStream {
  TRAVEL_CLASS(TMemoryStream, TCustomMemoryStream)
public:
  TMemoryStream() = default;
  Int64 Write(const void* Buffer, Int64 Count) override;
  void SetSize(Int64 NewSize) override;
  void Clear();
  // Replaces the contents with the whole of Stream (from its start); position 0 after.
  void LoadFromStream(TStream* Stream);
  // Raises EFOpenError when the file cannot be read.
  void LoadFromFile(const String& FileName);
  Int64 Capacity() const { return static_cast<Int64>(FData.capacity()); }
  void SetCapacity(Int64 NewCapacity);

private:
  std::vector<Byte> FData;
};

// File open modes; one access mode combined with a share mode. Share modes are
// accepted for the callers' sake; other processes are not locked out.
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;
// Creates (or empties) the file and opens it for reading and writing.
constexpr Word fmCreate = 0xFF00;

class TFileStream : public TStream {
  TRAVEL_CLASS(TFileStream, TStream)
public:
  // Raises EFOpenError "Cannot open file "<name>". <reason>" or, with fmCreate,
  // EFCreateError "Cannot create file "<name>". <reason>".
  TFileStream(const String& FileName, Word Mode);
  ~TFileStream() override;

  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  void SetSize(Int64 NewSize) override;
  const String& FileName() const { return FFileName; }
  int Handle() const { return FHandle; }

private:
  String FFileName;
  int FHandle = -1;
};

// A stream over a String of bytes.
class TStringStream : public TStream {
  TRAVEL_CLASS(TStringStream, TStream)
public:
  TStringStream() = default;
  explicit TStringStream(String AString) : FDataString(std::move(AString)) {}

  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  void SetSize(Int64 NewSize) override;
  const String& DataString() const { return FDataString; }

private:
  String FDataString;
  Int64 FPosition = 0;
};

// Bytes as upper-case hexadecimal text, two digits per byte.
String BinToHex(std::string_view Bytes);
// Hexadecimal text (either case) to bytes, stopping at the first pair that is not
// hexadecimal; returns the number of bytes converted.
int HexToBin(std::string_view Text, String& Bytes);

// Whole-file helpers used by the loaders and savers of this library.
// Reads the whole file; raises EFOpenError when it cannot be opened.
String ReadFileBytes(const String& FileName);
// Writes Data to a temporary name in the file's folder and renames it into place, so
// that a failure never leaves a half-written file; raises EFCreateError on failure.
void WriteFileAtomic(const String& FileName, const void* Data, std::size_t Size);
inline void WriteFileAtomic(const String& FileName, const String& Data) {
  WriteFileAtomic(FileName, Data.data(), Data.size());
}
