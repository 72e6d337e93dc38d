// A write-only deflate stream over zlib, and a routine that deflates a whole stream into
// another. The PDF writer compresses its page contents and embedded fonts through them.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

TRAVEL_DECLARE_EXCEPTION(EZLibError, Exception);
TRAVEL_DECLARE_EXCEPTION(EZCompressionError, EZLibError);

// zlib levels 0, 1, its default and 9.
enum TZCompressionLevel { zcNone, zcFastest, zcDefault, zcMax };

class TCustomZStream : public TStream {
  TRAVEL_CLASS(TCustomZStream, TStream)
public:
  explicit TCustomZStream(TStream* Target);
  ~TCustomZStream() override;

  std::function<void(TObject* Sender)> OnProgress;

protected:
  virtual void Progress();

  TStream* FStream;   // the target, not owned
  Int64 FStreamPos;   // where the wrapper expects to write next in the target
  struct TZState;
  std::unique_ptr<TZState> FZ;  // zlib's stream record and the 64 KB output buffer
};

class TZCompressionStream : public TCustomZStream {
  TRAVEL_CLASS(TZCompressionStream, TCustomZStream)
public:
  // Raises EZCompressionError when zlib cannot be set up.
  TZCompressionStream(TStream* Target, TZCompressionLevel Level);
  // Completes the compressed data if Finish was not called (errors are lost then).
  ~TZCompressionStream() override;

  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  // Only Seek(0, soCurrent) is allowed: it answers the number of bytes taken so far.
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;

  // Flushes the rest of the compressed data into the target and ends the zlib stream;
  // raises EZCompressionError on a zlib failure. Later writes raise.
  void Finish();

private:
  void WriteOut(std::size_t count);
  bool FFinished = false;
};

// zlib's text for one of its result codes ("data error" for -3 …), empty for others.
const char* ZLibErrorText(int Code);

// Deflates the whole of Source (from its start) into Target as one complete zlib stream.
void frxDeflateStream(TStream* Source, TStream* Target, TZCompressionLevel Level);
