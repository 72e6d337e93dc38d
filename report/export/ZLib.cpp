/*
 * Compresses the bytes written to it with zlib and passes the result on to a target stream. Write
 * feeds deflate, which fills one 64 KB buffer; WriteOut empties that buffer into the target when
 * it is full, and Finish drains what zlib still holds. Negative zlib results become
 * EZCompressionError through Check. After Finish a further Write raises, and the destructor calls
 * Finish for a caller that did not.
 */
#include "report/export/ZLib.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kBufferSize = 65536;

}  // namespace

const char* ZLibErrorText(int code) {
  switch (code) {
    case Z_NEED_DICT: return "need dictionary";
    case Z_STREAM_END: return "stream end";
    case Z_OK: return "";
    case Z_ERRNO: return "file error";
    case Z_STREAM_ERROR: return "stream error";
    case Z_DATA_ERROR: return "data error";
    case Z_MEM_ERROR: return "insufficient memory";
    case Z_BUF_ERROR: return "buffer error";
    case Z_VERSION_ERROR: return "incompatible version";
    default: return "";
  }
}

namespace {

// Only negative codes are failures: Z_STREAM_END (1) passes through, and Finish needs it to
// recognise the end.
int Check(int code) {
  if (code < 0) throw EZCompressionError(ZLibErrorText(code));
  return code;
}

int ZLevel(TZCompressionLevel level) {
  switch (level) {
    case zcNone: return 0;
    case zcFastest: return 1;
    case zcDefault: return Z_DEFAULT_COMPRESSION;
    case zcMax: return 9;
  }
  return Z_DEFAULT_COMPRESSION;
}

voidpf ZAlloc(voidpf, uInt items, uInt size) { return std::calloc(items, size); }
void ZFree(voidpf, voidpf address) { std::free(address); }

const char kInvalidOperation[] = "Invalid ZStream operation!";

}  // namespace

struct TCustomZStream::TZState {
  z_stream Rec{};
  std::vector<Bytef> Buffer = std::vector<Bytef>(kBufferSize);
  // True while deflateEnd is still due, so that Finish and the destructor do not both release
  // zlib's state.
  bool Initialized = false;
};

TRAVEL_IMPLEMENT_CLASS(TCustomZStream, TStream)

TCustomZStream::TCustomZStream(TStream* Target)
    : FStream(Target), FStreamPos(Target->Position()), FZ(std::make_unique<TZState>()) {
  FZ->Rec.zalloc = ZAlloc;
  FZ->Rec.zfree = ZFree;
}

TCustomZStream::~TCustomZStream() = default;

void TCustomZStream::Progress() {
  if (OnProgress) OnProgress(this);
}

TRAVEL_IMPLEMENT_CLASS(TZCompressionStream, TCustomZStream)

TZCompressionStream::TZCompressionStream(TStream* Target, TZCompressionLevel Level) : TCustomZStream(Target) {
  FZ->Rec.next_out = FZ->Buffer.data();
  FZ->Rec.avail_out = kBufferSize;
  Check(deflateInit(&FZ->Rec, ZLevel(Level)));
  FZ->Initialized = true;
}

TZCompressionStream::~TZCompressionStream() {
  try {
    Finish();
  } catch (...) {
    // A destructor cannot report; callers that care call Finish themselves.
  }
  if (FZ->Initialized) deflateEnd(&FZ->Rec);
}

void TZCompressionStream::WriteOut(std::size_t count) {
  // The target may have been moved since the last block; without the seek back the compressed data
  // would not be contiguous.
  if (FStream->Position() != FStreamPos) FStream->SetPosition(FStreamPos);
  FStream->WriteBuffer(FZ->Buffer.data(), static_cast<Int64>(count));
  FZ->Rec.next_out = FZ->Buffer.data();
  FZ->Rec.avail_out = kBufferSize;
  FStreamPos = FStream->Position();
}

Int64 TZCompressionStream::Read(void*, Int64) { throw EZCompressionError(kInvalidOperation); }

Int64 TZCompressionStream::Write(const void* Buffer, Int64 Count) {
  if (FFinished) throw EZCompressionError(kInvalidOperation);
  z_stream& z = FZ->Rec;
  const Bytef* in = static_cast<const Bytef*>(Buffer);
  Int64 left = Count;
  while (left > 0) {
    // zlib counts input in 32-bit units: feed very large writes in slices.
    uInt slice = static_cast<uInt>(std::min<Int64>(left, 1 << 30));
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = slice;
    while (z.avail_in > 0) {
      Check(deflate(&z, Z_NO_FLUSH));
      // Emptying a full buffer at once leaves room for the next deflate call, which could
      // otherwise answer Z_BUF_ERROR and raise. A partly filled buffer waits for a later Write or
      // Finish.
      if (z.avail_out == 0) {
        WriteOut(kBufferSize);
        Progress();
      }
    }
    in += slice;
    left -= slice;
  }
  return Count;
}

Int64 TZCompressionStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  if (Offset == 0 && Origin == soCurrent) return static_cast<Int64>(FZ->Rec.total_in);
  throw EZCompressionError(kInvalidOperation);
}

void TZCompressionStream::Finish() {
  if (FFinished) return;
  // Set before the work: if zlib or the target fails below, the destructor does not finish again
  // but still calls deflateEnd, as Initialized stays true.
  FFinished = true;
  z_stream& z = FZ->Rec;
  z.next_in = nullptr;
  z.avail_in = 0;
  while (Check(deflate(&z, Z_FINISH)) != Z_STREAM_END) WriteOut(kBufferSize - z.avail_out);
  WriteOut(kBufferSize - z.avail_out);
  deflateEnd(&z);
  FZ->Initialized = false;
}

void frxDeflateStream(TStream* Source, TStream* Target, TZCompressionLevel Level) {
  TZCompressionStream z(Target, Level);
  z.CopyFrom(Source, 0);
  z.Finish();
}
