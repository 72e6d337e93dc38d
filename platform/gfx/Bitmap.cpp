/*
 * Keeps a bitmap as 32-bit 0x00RRGGBB pixels in a memory device context and converts it to and
 * from BMP bytes, on top of a base graphic that handles change notice and storage. Loading from a
 * file, a stream or a stored property gathers bytes and ends in LoadFromBytes; saving starts with
 * SaveToBytes. The pixels keep this layout whatever the colour depth, so the pixel format governs
 * only the monochrome flag and the depth written out. Edits through the setters, loads and drawing
 * on the canvas reach Changed(), which marks the graphic modified and calls OnChange.
 */
#include "platform/gfx/Bitmap.h"

#include <cstdio>
#include <cstring>

#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"

TRAVEL_IMPLEMENT_CLASS(TGraphic, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TBitmap, TGraphic)

// ---- TGraphic

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

// True goes through Changed() and so also fires OnChange; false clears the flag silently.
void TGraphic::SetModified(bool Value) {
  if (Value)
    Changed();
  else
    FModified = false;
}

void TGraphic::Changed() {
  FModified = true;
  if (FOnChange) FOnChange(this);
}

void TGraphic::LoadFromFile(const String& FileName) {
  String data = ReadFileBytes(FileName);
  LoadFromBytes(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

// Encoding finishes before the file is touched, so an exception in SaveToBytes leaves an existing
// file alone.
void TGraphic::SaveToFile(const String& FileName) {
  TBytes data = SaveToBytes();
  WriteFileAtomic(FileName, data.data(), data.size());
}

// Takes everything up to the end of the stream, so nothing may follow the graphic there.
// TBitmap::LoadFromStream instead stops at the length in the file header.
void TGraphic::LoadFromStream(TStream* Stream) {
  String data = Stream->ReadToEnd();
  LoadFromBytes(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

void TGraphic::SaveToStream(TStream* Stream) {
  TBytes data = SaveToBytes();
  Stream->WriteBuffer(data.data(), Int64(data.size()));
}

void TGraphic::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // An empty graphic writes no "Data". TBitmap has its own ReadData and WriteData, which put a
  // length before the bytes.
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* Stream) { ReadData(Stream); }, [this](TStream* Stream) { WriteData(Stream); },
      !Empty());
}

void TGraphic::ReadData(TStream* Stream) { LoadFromStream(Stream); }

void TGraphic::WriteData(TStream* Stream) { SaveToStream(Stream); }

// ---- TBitmap

namespace {

class TBitmapCanvas : public TCanvas {
public:
  explicit TBitmapCanvas(TPixelDC* DC) : TCanvas(DC) {}
};

const char* const InvalidBitmap = "Bitmap image is not valid";

// Built byte by byte, so neither alignment nor host byte order matters. The top byte is widened to
// unsigned first because shifting it as an int could run into the sign bit.
std::uint32_t Le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
void Put32(TBytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void Put16(TBytes& b, std::uint16_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}

// Position of the lowest set bit and the width of a colour mask.
void MaskShift(std::uint32_t mask, int& shift, int& bits) {
  shift = 0;
  bits = 0;
  // A zero mask has no lowest set bit, and the loop below would never end. For 0x03E0 the result
  // is shift 5, bits 5.
  if (!mask) return;
  while (!(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++bits;
  }
}

// Brings one masked colour component to 0..255. Wide components drop their low bits; narrow ones
// are scaled so that the maximum becomes 255: with 5 bits, 31 gives 255 and 16 gives 16 * 255 / 31
// = 131.
int Channel(std::uint32_t v, int shift, int bits) {
  if (bits == 0) return 0;
  // The width is capped at 31 because shifting a 32-bit one by 32 is undefined.
  std::uint32_t c = (v >> shift) & ((1u << std::min(bits, 31)) - 1);
  if (bits >= 8) return int(c >> (bits - 8));
  return int(c * 255 / ((1u << bits) - 1));
}

}  // namespace

// The context exists from the start at size 0 x 0, so the other methods use FDC without a null
// check.
TBitmap::TBitmap() : FDC(new TPixelDC(0, 0)) {}

TBitmap::TBitmap(int Width, int Height) : TBitmap() { SetSize(Width, Height); }

TBitmap::~TBitmap() = default;

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    // The canvas is given FDC's raw pointer, so the context has to be resized in place, as SetSize
    // does, and not replaced by a new one.
    FCanvas = std::make_unique<TBitmapCanvas>(FDC.get());
    // Drawing into the bitmap changes it: whoever shows it (a button's glyph, a header's
    // glyph, a background) hears of it as of any other change.
    FCanvas->SetOnChange([this](TObject*) { Changed(); });
  }
  return FCanvas.get();
}

int TBitmap::Width() const { return FDC->DeviceWidth(); }
int TBitmap::Height() const { return FDC->DeviceHeight(); }
void TBitmap::SetWidth(int Value) { SetSize(Value, Height()); }
void TBitmap::SetHeight(int Value) { SetSize(Width(), Value); }

void TBitmap::SetSize(int Width, int Height) {
  if (Width < 0 || Height < 0) throw EInvalidGraphicOperation("Invalid image size");
  if (Width == this->Width() && Height == this->Height()) return;
  FDC->SetSize(Width, Height);
  Changed();
}

// Pixels written through the returned pointer bypass Changed(), so OnChange does not fire for
// them.
std::uint32_t* TBitmap::ScanLine(int Row) {
  if (Row < 0 || Row >= Height()) throw EInvalidGraphicOperation("Scan line index out of range");
  return FDC->ScanLine(Row);
}

// Stored pixels are not converted here. The format decides what SaveToBytes writes: pf1bit gives 1
// bit, pf32bit gives 32, and any other, pf8bit included, gives 24.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  FPixelFormat = Value;
  FDC->SetMonochrome(Value == pf1bit);
  Changed();
}

TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (Width() == 0 || Height() == 0) return clDefault;
  // In automatic mode the first pixel of the bottom row is the transparent colour, so painting
  // over that corner changes it.
  return TColor(PixelToRGB(FDC->ScanLine(Height() - 1)[0]));
}

void TBitmap::SetTransparentColor(TColor Value) {
  FTransparentColor = Value;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

// Going to tmFixed with no colour set freezes the present corner colour, so later drawing in the
// corner no longer affects transparency. Going back to tmAuto forgets the fixed colour.
void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  if (Value == tmAuto)
    FTransparentColor = clDefault;
  else if (FTransparentColor == clDefault)
    FTransparentColor = TransparentColor();
  FTransparentMode = Value;
  Changed();
}

void TBitmap::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (!Source) {
    SetSize(0, 0);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    FPixelFormat = b->FPixelFormat;
    FDC->SetMonochrome(b->Monochrome());
    FDC->SetSize(b->Width(), b->Height());
    // Both contexts hold 32-bit pixels, so rows are copied raw whatever the pixel formats. The
    // size must be set first.
    for (int y = 0; y < b->Height(); ++y) std::memcpy(FDC->ScanLine(y), b->FDC->ScanLine(y), sizeof(std::uint32_t) * b->Width());
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    // This may fire OnChange by itself, before the call below; size and pixels are already in
    // place by then.
    SetTransparent(b->Transparent());
    Changed();
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    FDC->SetSize(g->Width(), g->Height());
    // Parts that the other graphic leaves unpainted stay white.
    FDC->Clear(0xFFFFFF);
    if (!g->Empty()) {
      Canvas()->Refresh();
      g->Draw(Canvas(), Rect(0, 0, g->Width(), g->Height()));
    }
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  TDeviceContext* dc = ACanvas->Handle();
  // The transparent path does not use the canvas's CopyMode; only the opaque one does. Both
  // stretch the whole bitmap to Rect.
  if (Transparent()) {
    dc->TransparentBlt(Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), FDC.get(), 0, 0, Width(), Height(),
                       ColorToRGB(TransparentColor()));
  } else {
    dc->StretchBlt(Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), FDC.get(), 0, 0, Width(), Height(),
                   ACanvas->CopyMode());
  }
}

// The checks of header, palette and pixel size all come before FDC is changed, so input they
// reject leaves the current picture as it was.
void TBitmap::LoadFromBytes(const std::uint8_t* Data, size_t Size) {
  if (Size < 14 + 12 || Data[0] != 'B' || Data[1] != 'M') throw EInvalidGraphic(InvalidBitmap);
  std::uint32_t bitsOffset = Le32(Data + 10);
  const std::uint8_t* h = Data + 14;
  std::uint32_t hsize = Le32(h);
  // The size check above keeps Size - 14 from wrapping. This one guarantees that the whole info
  // header can be read.
  if (hsize < 12 || hsize > Size - 14) throw EInvalidGraphic(InvalidBitmap);
  long long width, height;
  int bpp;
  std::uint32_t compression = 0, colorsUsed = 0;
  std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  bool core = hsize == 12;
  if (core) {
    width = Le16(h + 4);
    height = std::int16_t(Le16(h + 6));
    bpp = Le16(h + 10);
  } else {
    if (hsize < 40) throw EInvalidGraphic(InvalidBitmap);
    width = std::int32_t(Le32(h + 4));
    height = std::int32_t(Le32(h + 8));
    bpp = Le16(h + 14);
    compression = Le32(h + 16);
    colorsUsed = Le32(h + 32);
    if (compression == 3) {
      // Masks follow the 40-byte header or sit inside a larger one.
      if (14 + 40 + 12 > Size) throw EInvalidGraphic(InvalidBitmap);
      for (int i = 0; i < 3; ++i) masks[i] = Le32(h + 40 + 4 * i);
    } else if (bpp == 16) {
      // Without explicit masks a 16-bit pixel holds five bits per colour, red highest.
      masks[0] = 0x7C00;
      masks[1] = 0x03E0;
      masks[2] = 0x001F;
    }
  }
  // A negative height marks rows stored from the top down. The 64-bit type lets even the lowest
  // 32-bit value be negated without overflow.
  bool topDown = height < 0;
  if (topDown) height = -height;
  // The limit applies to the area as well as the sides: 8000 x 6000 passes, 8000 x 7000 does not.
  // It also keeps the size arithmetic and the int casts below in range.
  if (width <= 0 || height <= 0 || width > 32768 || height > 32768 || width * height > 50'000'000LL)
    throw EInvalidGraphic(InvalidBitmap);
  if (compression != 0 && compression != 3) throw EInvalidGraphic("Unsupported bitmap compression");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) throw EInvalidGraphic(InvalidBitmap);
  if (compression == 3 && bpp != 16 && bpp != 32) throw EInvalidGraphic(InvalidBitmap);

  // Palette.
  std::vector<std::uint32_t> palette;
  if (bpp <= 8) {
    // Zero colours used means a full palette, such as 16 entries for 4 bits.
    size_t count = colorsUsed ? colorsUsed : (size_t(1) << bpp);
    if (count > 256) throw EInvalidGraphic(InvalidBitmap);
    size_t entry = core ? 3 : 4;
    size_t at = 14 + hsize + (compression == 3 ? 12 : 0);
    if (at + count * entry > Size) throw EInvalidGraphic(InvalidBitmap);
    for (size_t i = 0; i < count; ++i) {
      const std::uint8_t* p = Data + at + i * entry;
      palette.push_back((std::uint32_t(p[2]) << 16) | (p[1] << 8) | p[0]);
    }
    // Pads the palette with black to its full size so that every index a pixel can hold is valid:
    // index 200 in an 8-bit file with 10 colours reads black.
    palette.resize(size_t(1) << bpp, 0);
  }
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and occupy 16.
  size_t rowBytes = ((size_t(width) * bpp + 31) / 32) * 4;
  // Testing the offset first keeps the subtraction from wrapping.
  if (bitsOffset > Size || rowBytes * size_t(height) > Size - bitsOffset) throw EInvalidGraphic(InvalidBitmap);

  int sh[3], bits[3];
  for (int i = 0; i < 3; ++i) MaskShift(masks[i], sh[i], bits[i]);
  // The order counts: index 0 must be black and index 1 white.
  bool mono = bpp == 1 && palette[0] == 0 && (palette[1] & 0xFFFFFF) == 0xFFFFFF;
  TPixelDC& dc = *FDC;
  dc.SetMonochrome(false);
  dc.SetSize(int(width), int(height));
  for (long long y = 0; y < height; ++y) {
    // Bottom-up files store the last row first: with height 3, row 0 comes from file row 2.
    const std::uint8_t* row = Data + bitsOffset + rowBytes * size_t(topDown ? y : height - 1 - y);
    std::uint32_t* out = dc.ScanLine(int(y));
    for (long long x = 0; x < width; ++x) {
      std::uint32_t px;
      switch (bpp) {
        // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
        case 1: px = palette[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
        // An even x takes the high half of the byte, an odd x the low half.
        case 4: px = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]; break;
        case 8: px = palette[row[x]]; break;
        case 16: {
          std::uint32_t v = Le16(row + 2 * x);
          px = (Channel(v, sh[0], bits[0]) << 16) | (Channel(v, sh[1], bits[1]) << 8) | Channel(v, sh[2], bits[2]);
          break;
        }
        case 24: px = (std::uint32_t(row[3 * x + 2]) << 16) | (row[3 * x + 1] << 8) | row[3 * x]; break;
        default: {
          std::uint32_t v = Le32(row + 4 * x);
          px = compression == 3
                   ? (Channel(v, sh[0], bits[0]) << 16) | (Channel(v, sh[1], bits[1]) << 8) | Channel(v, sh[2], bits[2])
                   : v & 0xFFFFFF;
          break;
        }
      }
      out[x] = px & 0xFFFFFF;
    }
  }
  FPixelFormat = mono ? pf1bit : bpp == 32 ? pf32bit : bpp == 24 ? pf24bit : bpp == 16 ? pf16bit : bpp == 8 ? pf8bit
                 : bpp == 4 ? pf4bit : pf1bit;
  // Marked pf4bit, it is saved with 24 bits and keeps its colours; pf1bit would reduce them to
  // black and white.
  if (FPixelFormat == pf1bit && !mono) FPixelFormat = pf4bit;  // a two-colour palette that is not black and white
  dc.SetMonochrome(mono);
  Changed();
}

void TBitmap::LoadFromStream(TStream* Stream) {
  // The file header says how long the bitmap is, so that what follows it in the stream
  // stays there for the next reader.
  Int64 start = Stream->Position(), left = Stream->Size() - start;
  std::uint8_t head[14];
  if (left < 14) throw EInvalidGraphic(InvalidBitmap);
  Stream->ReadBuffer(head, 14);
  std::uint32_t size = Le32(head + 2);
  // When the signature or length does not fit, the rest of the stream is taken, and LoadFromBytes
  // decides whether it is a bitmap.
  if (head[0] != 'B' || head[1] != 'M' || size < 14 || size > left) size = std::uint32_t(std::min<Int64>(left, 0x7FFFFFFF));
  TBytes data(head, head + 14);
  data.resize(size);
  Stream->ReadBuffer(data.data() + 14, Int64(size) - 14);
  LoadFromBytes(data.data(), data.size());
}

void TBitmap::ReadData(TStream* Stream) {
  std::uint8_t head[4];
  if (Stream->Size() - Stream->Position() < 4) throw EInvalidGraphic(InvalidBitmap);
  Stream->ReadBuffer(head, 4);
  const std::uint32_t size = Le32(head);
  // The length is compared with what remains before a buffer of that size is allocated.
  if (size > Stream->Size() - Stream->Position()) throw EInvalidGraphic(InvalidBitmap);
  TBytes data(size);
  Stream->ReadBuffer(data.data(), Int64(size));
  LoadFromBytes(data.data(), data.size());
}

// Writes a four-byte little-endian length and then the BMP file, the layout ReadData expects.
void TBitmap::WriteData(TStream* Stream) {
  TBytes data = SaveToBytes();
  TBytes head;
  Put32(head, std::uint32_t(data.size()));
  Stream->WriteBuffer(head.data(), 4);
  Stream->WriteBuffer(data.data(), Int64(data.size()));
}

TBytes TBitmap::SaveToBytes() {
  int w = Width(), h = Height();
  int bpp = FPixelFormat == pf1bit ? 1 : FPixelFormat == pf32bit ? 32 : 24;
  size_t rowBytes = ((size_t(w) * bpp + 31) / 32) * 4;
  std::uint32_t paletteSize = bpp == 1 ? 8 : 0;
  // Pixels start at byte 54, or at 62 when the two palette entries are present.
  std::uint32_t offset = 14 + 40 + paletteSize;
  TBytes b;
  b.reserve(offset + rowBytes * h);
  b.push_back('B');
  b.push_back('M');
  Put32(b, std::uint32_t(offset + rowBytes * h));
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, std::uint32_t(w));
  Put32(b, std::uint32_t(h));
  Put16(b, 1);
  Put16(b, std::uint16_t(bpp));
  Put32(b, 0);
  Put32(b, std::uint32_t(rowBytes * h));
  Put32(b, 3780);  // 96 dpi in pixels per metre
  Put32(b, 3780);
  Put32(b, bpp == 1 ? 2 : 0);
  Put32(b, 0);
  if (bpp == 1) {
    // Black first, then white, which LoadFromBytes recognises as monochrome.
    Put32(b, 0);
    Put32(b, 0xFFFFFF);
  }
  for (int y = h - 1; y >= 0; --y) {
    const std::uint32_t* in = FDC->ScanLine(y);
    size_t start = b.size();
    // The zero fill supplies the row padding and the clear bits that the 1-bit case only adds to.
    b.resize(start + rowBytes, 0);
    std::uint8_t* out = b.data() + start;
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = in[x] & 0xFFFFFF;
      if (bpp == 1) {
        // Any colour other than black becomes white. For x = 10 this sets 0x20 in byte 1.
        if (p != 0) out[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
      } else if (bpp == 24) {
        out[3 * x] = std::uint8_t(p);
        out[3 * x + 1] = std::uint8_t(p >> 8);
        out[3 * x + 2] = std::uint8_t(p >> 16);
      } else {
        out[4 * x] = std::uint8_t(p);
        out[4 * x + 1] = std::uint8_t(p >> 8);
        out[4 * x + 2] = std::uint8_t(p >> 16);
        out[4 * x + 3] = 0;
      }
    }
  }
  return b;
}
