/*
 * PNG and icon images are kept here as arrays of premultiplied ARGB pixels, and a picture object
 * owns one graphic whose class is chosen at run time. Encoded bytes pass through DecodePng or the
 * icon parser into FImage, which DrawAlpha paints and EncodePng turns back into bytes. TPicture
 * finds a class from the leading bytes, a file extension or a stored class name, then creates a
 * fresh graphic, fills it and hands it to Adopt. Because filling comes before Adopt, a load that
 * throws leaves the previous graphic in place. The extension table is shared by the whole process
 * and has no lock, so registration must not overlap with loading.
 */
#include "platform/gfx/Picture.h"

#include <cairo.h>
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/gfx/Metafile.h"
#include "platform/gfx/MetafileFiles.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"

TRAVEL_IMPLEMENT_CLASS(TPngImage, TGraphic)
TRAVEL_IMPLEMENT_CLASS(TIcon, TGraphic)
TRAVEL_IMPLEMENT_CLASS(TPicture, TPersistent)

namespace {
// Stored pictures name their graphic's class.
const bool PictureRegistered = (RegisterClasses({TBitmap::StaticClass(), TJPEGImage::StaticClass(),
                                          TPngImage::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass()}),
                         true);
}  // namespace

namespace {

const std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Read position over a borrowed buffer; At never passes Size, so Size - At cannot wrap.
struct TMemReader {
  const std::uint8_t* Data;
  size_t Size, At;
};

// Cairo pulls the bytes through a callback that reports a read error when the data ends early. The
// result is a packed copy with no row padding, and its colours stay premultiplied by alpha as
// cairo stores them.
TAlphaImage DecodePng(const std::uint8_t* Data, size_t Size) {
  if (Size < 8 || std::memcmp(Data, PngSignature, 8) != 0) throw EInvalidGraphic("PNG image is not valid");
  TMemReader r{Data, Size, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* out, unsigned int length) -> cairo_status_t {
        auto* rd = static_cast<TMemReader*>(closure);
        // Compared by subtraction, so a large length cannot overflow the sum At + length.
        if (rd->Size - rd->At < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, rd->Data + rd->At, length);
        rd->At += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &r);
  // Cairo returns a surface object even on failure, so it is destroyed on this path too.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    throw EInvalidGraphic("PNG image is not valid");
  }
  TAlphaImage img;
  img.Width = cairo_image_surface_get_width(s);
  img.Height = cairo_image_surface_get_height(s);
  cairo_format_t fmt = cairo_image_surface_get_format(s);
  int stride = cairo_image_surface_get_stride(s);
  const unsigned char* p = cairo_image_surface_get_data(s);
  img.Pixels.resize(size_t(img.Width) * img.Height);
  for (int y = 0; y < img.Height; ++y) {
    // Rows are found by the surface's stride, which may exceed Width * 4. A format other than
    // ARGB32 gets its top byte set below, since an RGB24 pixel leaves that byte undefined and it
    // would otherwise be read as alpha.
    const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(p + size_t(y) * stride);
    for (int x = 0; x < img.Width; ++x)
      img.Pixels[size_t(y) * img.Width + x] = fmt == CAIRO_FORMAT_ARGB32 ? row[x] : (row[x] | 0xFF000000u);
  }
  cairo_surface_destroy(s);
  return img;
}

// Wraps the pixels without copying them, so img must outlive the surface; the const_cast is there
// because cairo takes a mutable pointer, though writing a PNG only reads it. An empty image gives
// empty bytes, and callers that need an error must check first.
TBytes EncodePng(const TAlphaImage& img) {
  TBytes out;
  if (img.Width == 0 || img.Height == 0) return out;
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(img.Pixels.data())), CAIRO_FORMAT_ARGB32, img.Width,
      img.Height, img.Width * 4);
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int length) -> cairo_status_t {
        auto* v = static_cast<TBytes*>(closure);
        v->insert(v->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  cairo_surface_destroy(s);
  return out;
}

// Gives a bitmap all-or-nothing alpha: pixels of the transparent colour become 0 and the others
// fully opaque, so both kinds are already valid premultiplied values.
TAlphaImage FromBitmap(TBitmap* b) {
  TAlphaImage img;
  img.Width = b->Width();
  img.Height = b->Height();
  img.Pixels.resize(size_t(img.Width) * img.Height);
  // Without transparency the key is 0xFFFFFFFF, which no pixel can equal once it is masked to 24
  // bits below.
  std::uint32_t key = b->Transparent() ? RGBToPixel(ColorToRGB(b->TransparentColor())) : 0xFFFFFFFFu;
  for (int y = 0; y < img.Height; ++y) {
    const std::uint32_t* row = b->ScanLine(y);
    for (int x = 0; x < img.Width; ++x) {
      std::uint32_t p = row[x] & 0xFFFFFF;
      img.Pixels[size_t(y) * img.Width + x] = p == key ? 0u : (p | 0xFF000000u);
    }
  }
  return img;
}

void DrawAlpha(const TAlphaImage& img, TCanvas* c, const TRect& r) {
  if (img.Width == 0 || img.Height == 0) return;
  c->Handle()->AlphaBlend(r.Left, r.Top, r.Width(), r.Height(), img.Pixels.data(), img.Width, img.Height);
}

// The top byte is widened to unsigned before the shift, because a value of 128 or more would
// otherwise move into the sign bit of an int.
std::uint32_t PictureLe32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t PictureLe16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

// ---- TPngImage

void TPngImage::LoadFromBytes(const std::uint8_t* Data, size_t Size) {
  // DecodePng throws before the assignment, so bad data leaves the old image and sends no change
  // notice.
  FImage = DecodePng(Data, Size);
  Changed();
}

TBytes TPngImage::SaveToBytes() {
  if (FImage.Width == 0) throw EInvalidGraphicOperation("Cannot save an empty PNG image");
  return EncodePng(FImage);
}

void TPngImage::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of a PNG image"); }
void TPngImage::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of a PNG image"); }

// Icons are tested before the general TGraphic case, which would also match them: their pixels are
// copied with partial alpha intact, while the detour through a bitmap leaves just clear or opaque
// pixels.
void TPngImage::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPngImage*>(Source)) {
    FImage = p->FImage;
    Changed();
  } else if (auto* i = dynamic_cast<TIcon*>(Source)) {
    FImage = i->Image();
    Changed();
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    TBitmap b;
    b.Assign(g);
    FImage = FromBitmap(&b);
    Changed();
  } else {
    TGraphic::Assign(Source);
  }
}

void TPngImage::Draw(TCanvas* ACanvas, const TRect& Rect) { DrawAlpha(FImage, ACanvas, Rect); }

// ---- TIcon

TIcon::TIcon() { SetTransparent(true); }

void TIcon::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }
void TIcon::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }

void TIcon::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    FImage = i->FImage;
    Changed();
  } else if (auto* p = dynamic_cast<TPngImage*>(Source)) {
    FImage = p->Image();
    Changed();
  } else {
    TGraphic::Assign(Source);
  }
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) { DrawAlpha(FImage, ACanvas, Rect); }

// Requires exactly Width * Height pixels, because drawing and encoding index the array by those
// sizes. The 256 limit matches what SaveToBytes can write; a 0 x 0 image with no pixels passes and
// makes the icon empty.
void TIcon::SetImage(const TAlphaImage& Value) {
  if (Value.Width < 0 || Value.Height < 0 || Value.Width > 256 || Value.Height > 256 ||
      Value.Pixels.size() != static_cast<size_t>(Value.Width) * Value.Height)
    throw EInvalidGraphicOperation("Icon image is not valid");
  FImage = Value;
  Changed();
}

// Reads the directory, picks one entry and decodes it either as an embedded PNG or as a headerless
// bitmap followed by a one-bit mask. FImage changes at the very end, so a rejected file keeps the
// old icon.
void TIcon::LoadFromBytes(const std::uint8_t* Data, size_t Size) {
  const char* bad = "Icon image is not valid";
  if (Size < 6 || PictureLe16(Data) != 0 || (PictureLe16(Data + 2) != 1 && PictureLe16(Data + 2) != 2)) throw EInvalidGraphic(bad);
  int count = PictureLe16(Data + 4);
  if (count == 0 || Size < 6 + size_t(count) * 16) throw EInvalidGraphic(bad);
  // The largest entry, then the deepest.
  int best = -1;
  // Starts below any possible score, so the first usable entry is taken; on a tie the earlier
  // entry stays.
  long long bestScore = -1;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = Data + 6 + i * 16;
    // A size byte cannot hold 256, so 0 stands for it.
    int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    // The area is scaled by 64 so that depths below 64 merely break ties: 32 x 32 at 32 bits
    // scores 65568, at 8 bits 65544, and 16 x 16 at 32 bits 16416.
    long long score = (long long)w * h * 64 + PictureLe16(e + 6);
    std::uint32_t size = PictureLe32(e + 8), offset = PictureLe32(e + 12);
    // The offset is checked first so that Size - offset cannot wrap. Entries that point outside
    // the file or are too short for a PNG signature are passed over, and a smaller intact one can
    // still win.
    if (offset > Size || size > Size - offset || size < 8) continue;
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  if (best < 0) throw EInvalidGraphic(bad);
  const std::uint8_t* e = Data + 6 + best * 16;
  const std::uint8_t* img = Data + PictureLe32(e + 12);
  size_t size = PictureLe32(e + 8);
  if (size >= 8 && std::memcmp(img, PngSignature, 8) == 0) {
    FImage = DecodePng(img, size);
    Changed();
    return;
  }
  if (size < 40) throw EInvalidGraphic(bad);
  std::uint32_t hsize = PictureLe32(img);
  int w = int(PictureLe32(img + 4)), h2 = int(PictureLe32(img + 8));
  int bpp = PictureLe16(img + 14);
  std::uint32_t colorsUsed = PictureLe32(img + 32);
  // The stored height counts the colour rows and the mask rows together, so a 32 x 32 icon says 64
  // and an odd value is refused. The limits also keep the size sums below small.
  if (hsize < 40 || hsize > size || w <= 0 || w > 1024 || h2 <= 0 || h2 > 2048 || h2 % 2) throw EInvalidGraphic(bad);
  int h = h2 / 2;
  // A colour count of 0 means the full table for the depth: 4 bits gives 16 entries of 4 bytes, 64
  // bytes in all. Depths above 8 are taken to have no table.
  size_t palette = bpp <= 8 ? size_t(colorsUsed ? colorsUsed : (1u << bpp)) * 4 : 0;
  if (bpp <= 8 && palette > 256 * 4) throw EInvalidGraphic(bad);
  // Rows are padded to whole 32-bit units: 17 pixels at 24 bits are 408 bits, rounded up to 13
  // units or 52 bytes, while the mask row takes 4 bytes.
  size_t xorRow = ((size_t(w) * bpp + 31) / 32) * 4, andRow = ((size_t(w) + 31) / 32) * 4;
  size_t xorAt = hsize + palette, andAt = xorAt + xorRow * h;
  if (andAt > size) throw EInvalidGraphic(bad);
  // The colours must be complete, but a cut-off or absent mask is accepted and simply not applied.
  bool haveMask = andAt + andRow * h <= size;
  TAlphaImage out;
  out.Width = w;
  out.Height = h;
  out.Pixels.resize(size_t(w) * h);
  if (bpp == 32) {
    // Some 32-bit icons leave the alpha byte at 0 throughout. Taken literally they would be
    // invisible, so alpha counts only if at least one pixel has it; otherwise the pixels are
    // opaque and the mask decides.
    bool anyAlpha = false;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) anyAlpha |= img[xorAt + xorRow * (h - 1 - y) + 4 * x + 3] != 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Rows are stored bottom-up, hence h - 1 - y, with bytes in blue, green, red, alpha order.
        // Colours are premultiplied below to match DecodePng: 200 at alpha 128 becomes 100.
        const std::uint8_t* p = img + xorAt + xorRow * (h - 1 - y) + 4 * x;
        std::uint32_t a = anyAlpha ? p[3] : 255;
        out.Pixels[size_t(y) * w + x] =
            (a << 24) | ((p[2] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[0] * a / 255);
      }
    // Real alpha already describes the shape, so the mask is left out.
    if (anyAlpha) haveMask = false;
  } else {
    // Other depths: decode the colours as a bitmap file of half the height.
    TBytes bmp = {'B', 'M'};
    // The entry lacks the 14-byte file header that the bitmap loader expects. For 32 x 32 at 4
    // bits with a 40-byte header, the pixels start at 14 + 40 + 64 = 118 and the file is 14 + 616
    // = 630 bytes long.
    size_t fileSize = 14 + andAt;
    for (int i = 0; i < 4; ++i) bmp.push_back(std::uint8_t(fileSize >> (8 * i)));
    bmp.insert(bmp.end(), 4, 0);
    size_t off = 14 + hsize + palette;
    for (int i = 0; i < 4; ++i) bmp.push_back(std::uint8_t(off >> (8 * i)));
    bmp.insert(bmp.end(), img, img + andAt);
    // Overwrites the doubled height inside the copied header; left as it was, the loader would
    // expect twice the rows that were copied.
    for (int i = 0; i < 4; ++i) bmp[14 + 8 + i] = std::uint8_t(std::uint32_t(h) >> (8 * i));
    TBitmap b;
    b.LoadFromBytes(bmp.data(), bmp.size());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.Pixels[size_t(y) * w + x] = 0xFF000000u | (b.ScanLine(y)[x] & 0xFFFFFF);
  }
  // A set mask bit makes the pixel fully clear. Bits run from the highest down, so x = 10 is bit 5
  // of the row's second byte, and the rows are bottom-up like the colours.
  if (haveMask)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((img[andAt + andRow * (h - 1 - y) + x / 8] >> (7 - x % 8)) & 1) out.Pixels[size_t(y) * w + x] = 0;
  FImage = std::move(out);
  Changed();
}

// Writes a one-entry icon file whose image is a PNG, which LoadFromBytes recognises by its
// signature.
TBytes TIcon::SaveToBytes() {
  int w = FImage.Width, h = FImage.Height;
  if (w == 0 || h == 0) throw EInvalidGraphicOperation("Cannot save an empty icon");
  // Loading accepts bitmap entries up to 1024 pixels a side, more than the directory's size bytes
  // can express, so the limit is checked again here.
  if (w > 256 || h > 256) throw EInvalidGraphicOperation("An icon is at most 256 x 256 pixels");
  TBytes png = EncodePng(FImage);
  TBytes out = {0, 0, 1, 0, 1, 0};
  out.push_back(std::uint8_t(w == 256 ? 0 : w));
  out.push_back(std::uint8_t(h == 256 ? 0 : h));
  out.insert(out.end(), {0, 0, 1, 0, 32, 0});
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(png.size() >> (8 * i)));
  // The image follows the 6-byte header and the single 16-byte entry, at offset 22.
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(22u >> (8 * i)));
  out.insert(out.end(), png.begin(), png.end());
  return out;
}

// ---- TPicture

namespace {

struct TFileFormat {
  String Extension;
  String Description;
  TClass GraphicClass;
};

// Built on first use, so registration also works from another file's static initialisers, whatever
// order they run in.
std::vector<TFileFormat>& FileFormats() {
  static std::vector<TFileFormat> formats = {
      {"bmp", "Bitmaps", TBitmap::StaticClass()},
      {"jpg", "JPEG Image File", TJPEGImage::StaticClass()},
      {"jpeg", "JPEG Image File", TJPEGImage::StaticClass()},
      {"png", "Portable Network Graphics", TPngImage::StaticClass()},
      {"ico", "Icons", TIcon::StaticClass()},
      {"wmf", "Metafiles", TMetafile::StaticClass()},
      {"emf", "Enhanced Metafiles", TMetafile::StaticClass()},
  };
  return formats;
}

// The dot must come after the last slash: "a.b/c" has no extension, and "x.tar.png" gives "png".
String ExtensionOf(const String& FileName) {
  size_t slash = FileName.find_last_of('/');
  size_t dot = FileName.find_last_of('.');
  if (dot == String::npos || (slash != String::npos && dot < slash)) return "";
  return FileName.substr(dot + 1);
}

}  // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

// Accepts the extension with or without its dot and ignores case. A known extension is replaced in
// place, so lookups never meet two entries for it.
void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TClass GraphicClass) {
  auto& f = FileFormats();
  String ext = Extension;
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  for (auto& e : f)
    if (strcasecmp(e.Extension.c_str(), ext.c_str()) == 0) {
      e = {ext, Description, GraphicClass};
      return;
    }
  f.push_back({ext, Description, GraphicClass});
}

// Drops every extension of the class, both jpg and jpeg for TJPEGImage. Files recognised by their
// leading bytes still load as that class, since SniffGraphicClass does not consult the table.
void TPicture::UnregisterGraphicClass(TClass GraphicClass) {
  auto& f = FileFormats();
  f.erase(std::remove_if(f.begin(), f.end(), [&](const TFileFormat& e) { return e.GraphicClass == GraphicClass; }),
          f.end());
}

TClass TPicture::FileFormatClass(const String& Extension) {
  String ext = Extension;
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  for (const auto& e : FileFormats())
    if (strcasecmp(e.Extension.c_str(), ext.c_str()) == 0) return e.GraphicClass;
  return nullptr;
}

// Checks the length before touching the bytes, so short or empty data gives nullptr rather than a
// read past the end.
TClass TPicture::SniffGraphicClass(const std::uint8_t* Data, size_t Size) {
  if (Size >= 2 && Data[0] == 'B' && Data[1] == 'M') return TBitmap::StaticClass();
  if (Size >= 3 && Data[0] == 0xFF && Data[1] == 0xD8 && Data[2] == 0xFF) return TJPEGImage::StaticClass();
  if (Size >= 8 && std::memcmp(Data, PngSignature, 8) == 0) return TPngImage::StaticClass();
  if (Size >= 4 && Data[0] == 0 && Data[1] == 0 && Data[2] == 1 && Data[3] == 0) return TIcon::StaticClass();
  if (IsPlaceableMetafile(Data, Size) || IsEnhancedMetafile(Data, Size)) return TMetafile::StaticClass();
  return nullptr;
}

void TPicture::Changed() {
  if (FOnChange) FOnChange(this);
}

// The single place where FGraphic is replaced. The new graphic's changes are forwarded through
// this picture, and the swap itself counts as a change, even to nullptr.
void TPicture::Adopt(std::unique_ptr<TGraphic> G) {
  FGraphic = std::move(G);
  if (FGraphic) FGraphic->SetOnChange([this](TObject*) { Changed(); });
  Changed();
}

void TPicture::LoadFromFile(const String& FileName) {
  String file = ReadFileBytes(FileName);
  auto* data = reinterpret_cast<const std::uint8_t*>(file.data());
  TClass cls = SniffGraphicClass(data, file.size());
  // Contents win over the name: a JPEG saved as "photo.bmp" loads as a JPEG. The extension matters
  // when no signature matches.
  if (!cls) cls = FileFormatClass(ExtensionOf(FileName));
  if (!cls) throw EInvalidGraphic("Unknown picture file extension (." + ExtensionOf(FileName) + ")");
  std::unique_ptr<TGraphic> g(CreateAs<TGraphic>(cls));
  g->LoadFromBytes(data, file.size());
  Adopt(std::move(g));
}

void TPicture::SaveToFile(const String& FileName) {
  if (!FGraphic) throw EInvalidGraphicOperation("Cannot save an empty picture");
  FGraphic->SaveToFile(FileName);
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    Adopt(nullptr);
    return;
  }
  // Copies into a new object of the same class, so the caller keeps Value. The copy is finished
  // before the old graphic goes, which lets a picture be assigned its own graphic.
  std::unique_ptr<TGraphic> g(CreateAs<TGraphic>(Value->ClassType()));
  g->Assign(Value);
  Adopt(std::move(g));
}

// Asking for the bitmap has a side effect: a graphic of another class, or none, is discarded for
// an empty TBitmap and a change is reported. The returned pointer belongs to the picture and lasts
// until its graphic is replaced.
TBitmap* TPicture::Bitmap() {
  if (!dynamic_cast<TBitmap*>(FGraphic.get())) Adopt(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Data",
      [this](TStream* Stream) {
        // The stored form is one length byte, the class name, then the graphic's own data. A
        // length of 0 means no graphic, so nothing further is read.
        std::uint8_t length = 0;
        Stream->ReadBuffer(&length, 1);
        const String name = Stream->ReadString(length);
        if (name.empty()) {
          Adopt(nullptr);
          return;
        }
        TClass cls = nullptr;
        for (const auto& e : FileFormats())
          if (name == e.GraphicClass->Name) cls = e.GraphicClass;
        if (!cls) {
          cls = GetClass(name);
          // The general class registry also holds classes that are not graphics; such a name is
          // refused here before an object is created from it.
          if (cls && !cls->InheritsFrom(TGraphic::StaticClass())) cls = nullptr;
        }
        if (!cls) throw EReadError("Invalid stream format");
        std::unique_ptr<TGraphic> g(CreateAs<TGraphic>(cls));
        g->ReadData(Stream);
        Adopt(std::move(g));
      },
      [this](TStream* Stream) {
        const String name = FGraphic ? FGraphic->ClassName() : String();
        const auto length = static_cast<std::uint8_t>(name.size());
        Stream->WriteBuffer(&length, 1);
        Stream->WriteString(name);
        if (FGraphic) FGraphic->WriteData(Stream);
      },
      FGraphic != nullptr);
}

// A picture is tested before a graphic and contributes a copy of what it holds, so an empty source
// picture empties this one.
void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    SetGraphic(p->Graphic());
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}
