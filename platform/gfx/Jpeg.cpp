// JPEG through libjpeg. libjpeg reports errors by calling error_exit, which by default ends
// the process; ours jumps back to the call with the message, and the C++ side raises EJPEG.
// Warnings about corrupt data (a truncated file, a bad marker) are errors here too, so a
// damaged picture is reported instead of shown half grey.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "platform/gfx/Picture.h"
#include "platform/gfx/PixelDC.h"

TRAVEL_IMPLEMENT_CLASS(TJPEGImage, TGraphic)

namespace {

// Mgr has to stay the first member: libjpeg only knows the jpeg_error_mgr pointer, and ErrorExit
// casts it back to the whole structure to reach Jump and Message.
struct TJpegError {
  jpeg_error_mgr Mgr;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<TJpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->Message);
  std::longjmp(err->Jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
  // Levels of zero and above are trace messages and are dropped without output.
  if (level < 0) ErrorExit(cinfo);  // corrupt-data warnings
}

// Plain C-style state the protected regions write into; it lives in the caller's frame,
// which a longjmp never leaves.
struct TDecodeJob {
  const unsigned char* Data;
  unsigned long Size;
  int Width = 0, Height = 0;
  unsigned char* Rgb = nullptr;  // malloc'ed, 3 bytes per pixel
};

// Both sides may pass their own limit and the product still fail: 10000 x 6000 is 60 million
// pixels and is refused.
constexpr unsigned long long MaxPixels = 50'000'000ULL;

// Returns false with the text in message, which must hold JMSG_LENGTH_MAX characters. A buffer
// already stored in job->Rgb stays there on failure, so the caller frees it in either case. No
// object with a destructor may live in this frame, because longjmp would skip it.
bool DecodeJpeg(TDecodeJob* job, char* message) {
  jpeg_decompress_struct cinfo;
  TJpegError err;
  cinfo.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = ErrorExit;
  err.Mgr.emit_message = EmitMessage;
  // Set before the first libjpeg call, so that every error from here on lands in this branch and
  // the decompressor is released.
  if (setjmp(err.Jump)) {
    std::strcpy(message, err.Message);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // libjpeg reads straight from the caller's bytes, which must stay valid until decoding ends.
  jpeg_mem_src(&cinfo, job->Data, job->Size);
  jpeg_read_header(&cinfo, TRUE);
  // Asking for RGB makes grey files come out with three bytes per pixel too, which the row size
  // below relies on.
  cinfo.out_color_space = JCS_RGB;
  // Bounded so that a small file cannot claim gigabytes of pixels.
  if (cinfo.image_width > 32768 || cinfo.image_height > 32768 ||
      (unsigned long long)cinfo.image_width * cinfo.image_height > MaxPixels) {
    std::strcpy(message, "Image too large");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  job->Width = int(cinfo.output_width);
  job->Height = int(cinfo.output_height);
  size_t row = size_t(cinfo.output_width) * 3;
  job->Rgb = static_cast<unsigned char*>(std::malloc(row * cinfo.output_height + 1));
  if (!job->Rgb) {
    std::strcpy(message, "Out of memory");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    // output_scanline is advanced by each read, so the target row is worked out afresh every time
    // round.
    JSAMPROW p = job->Rgb + row * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

struct TEncodeJob {
  const unsigned char* Rgb;
  int Width, Height, Quality;
  bool Gray;
  int PixelsPerInch;
  unsigned char* Out = nullptr;  // malloc'ed by libjpeg
  unsigned long OutSize = 0;
};

// The counterpart of DecodeJpeg, with the same rule about destructors in this frame. The finished
// file is left in job->Out and job->OutSize for the caller to copy and free.
bool EncodeJpeg(TEncodeJob* job, char* message) {
  jpeg_compress_struct cinfo;
  TJpegError err;
  cinfo.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = ErrorExit;
  err.Mgr.emit_message = EmitMessage;
  if (setjmp(err.Jump)) {
    std::strcpy(message, err.Message);
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &job->Out, &job->OutSize);
  cinfo.image_width = JDIMENSION(job->Width);
  cinfo.image_height = JDIMENSION(job->Height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // Has to follow jpeg_set_defaults, which chooses the file's colour space from the input one and
  // would undo this choice.
  if (job->Gray) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  jpeg_set_quality(&cinfo, job->Quality, TRUE);
  if (job->PixelsPerInch > 0) {
    cinfo.density_unit = 1;  // dots per inch
    cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(std::min(job->PixelsPerInch, 65535));
  }
  jpeg_start_compress(&cinfo, TRUE);
  size_t row = size_t(job->Width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW p = const_cast<unsigned char*>(job->Rgb) + row * cinfo.next_scanline;
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

// Everything is decoded into a local bitmap first, and the members are replaced only at the end,
// so data that cannot be decoded raises EJPEG and leaves the current picture as it was.
void TJPEGImage::LoadFromBytes(const std::uint8_t* Data, size_t Size) {
  if (Size < 4 || Data[0] != 0xFF || Data[1] != 0xD8) throw EJPEG("JPEG image is not valid: not a JPEG file");
  TDecodeJob job{Data, static_cast<unsigned long>(Size)};
  char message[JMSG_LENGTH_MAX] = {};
  bool ok = DecodeJpeg(&job, message);
  // Takes over the buffer before the result is looked at, so it is freed after a failure, after
  // success and when building the bitmap throws.
  std::unique_ptr<unsigned char, decltype(&std::free)> rgb(job.Rgb, &std::free);
  if (!ok) throw EJPEG(String("JPEG image is not valid: ") + message);
  auto bmp = std::make_unique<TBitmap>(job.Width, job.Height);
  bmp->SetPixelFormat(pf24bit);
  for (int y = 0; y < job.Height; ++y) {
    const unsigned char* in = job.Rgb + size_t(y) * job.Width * 3;
    std::uint32_t* out = bmp->ScanLine(y);
    // Packs the bytes R, G, B as 0xRRGGBB: 255, 128, 0 becomes 0xFF8000. Compress takes them apart
    // in the same order.
    for (int x = 0; x < job.Width; ++x) out[x] = (std::uint32_t(in[3 * x]) << 16) | (in[3 * x + 1] << 8) | in[3 * x + 2];
  }
  FData.assign(Data, Data + Size);
  FBitmap = std::move(bmp);
  FWidth = job.Width;
  FHeight = job.Height;
  Changed();
}

void TJPEGImage::DIBNeeded() {
  if (FBitmap || FData.empty()) return;
  // LoadFromBytes assigns its input to FData, and a vector must not be assigned from a range
  // inside itself, hence the copy.
  TBytes data = FData;
  LoadFromBytes(data.data(), data.size());
}

void TJPEGImage::Compress() {
  // Without pixels FData stays empty, which SaveToBytes then reports as an empty image.
  if (!FBitmap || FBitmap->Empty()) return;
  int w = FBitmap->Width(), h = FBitmap->Height();
  std::vector<unsigned char> rgb(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* in = FBitmap->ScanLine(y);
    for (int x = 0; x < w; ++x) {
      unsigned char* o = rgb.data() + (size_t(y) * w + x) * 3;
      o[0] = std::uint8_t(in[x] >> 16);
      o[1] = std::uint8_t(in[x] >> 8);
      o[2] = std::uint8_t(in[x]);
    }
  }
  TEncodeJob job{rgb.data(), w, h, FQuality, FGrayscale, FPixelsPerInch};
  char message[JMSG_LENGTH_MAX] = {};
  bool ok = EncodeJpeg(&job, message);
  std::unique_ptr<unsigned char, decltype(&std::free)> out(job.Out, &std::free);
  if (!ok) throw EJPEG(String("JPEG compression failed: ") + message);
  FData.assign(job.Out, job.Out + job.OutSize);
}

void TJPEGImage::JPEGNeeded() {
  // FData serves as a cache of the compressed form: whatever makes it outdated clears it, and the
  // next request compresses FBitmap again.
  if (FData.empty()) Compress();
}

TBytes TJPEGImage::SaveToBytes() {
  JPEGNeeded();
  if (FData.empty()) throw EInvalidGraphicOperation("Cannot save an empty JPEG image");
  return FData;
}

void TJPEGImage::SetCompressionQuality(int Value) {
  // Kept within 1 to 100, so 150 becomes 100 and 0 becomes 1.
  Value = std::max(1, std::min(100, Value));
  if (Value == FQuality) return;
  FQuality = Value;
  // A picture that came from a bitmap is compressed again with the new quality.
  if (FBitmap) FData.clear();
}

void TJPEGImage::SetGrayscale(bool Value) {
  if (Value == FGrayscale) return;
  FGrayscale = Value;
  if (FBitmap) FData.clear();
  Changed();
}

TBitmap* TJPEGImage::Bitmap() {
  DIBNeeded();
  // With neither pixels nor data an empty bitmap is created, so callers get a usable object, which
  // this image keeps owning.
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

// The bitmap's own size comes first, because callers can reach the bitmap through Bitmap() and
// resize it; FWidth only counts while there is none.
int TJPEGImage::Width() const { return FBitmap ? FBitmap->Width() : FWidth; }
int TJPEGImage::Height() const { return FBitmap ? FBitmap->Height() : FHeight; }
bool TJPEGImage::Empty() const { return Width() == 0 || Height() == 0; }
void TJPEGImage::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }
void TJPEGImage::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }

void TJPEGImage::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    FData = j->FData;
    FBitmap.reset();
    if (j->FBitmap) {
      FBitmap = std::make_unique<TBitmap>();
      FBitmap->Assign(j->FBitmap.get());
    }
    FWidth = j->FWidth;
    FHeight = j->FHeight;
    FQuality = j->FQuality;
    FGrayscale = j->FGrayscale;
    Changed();
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    // Any other graphic is first drawn into a new bitmap, so a failure there keeps the old
    // picture. Clearing FData afterwards makes the next save compress the new pixels.
    auto bmp = std::make_unique<TBitmap>();
    bmp->Assign(g);
    FBitmap = std::move(bmp);
    FData.clear();
    FWidth = FBitmap->Width();
    FHeight = FBitmap->Height();
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  DIBNeeded();
  if (FBitmap) ACanvas->StretchDraw(Rect, FBitmap.get());
}
