#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/gfx/Picture.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"

namespace {

String PictureTempPath(const String& name) {
  return (std::filesystem::temp_directory_path() / ("travel_gfx_" + name)).string();
}

// A smooth picture with a few sharp edges, so that compression has work to do.
void Paint(TBitmap& b) {
  b.SetSize(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) b.ScanLine(y)[x] = RGBToPixel(RGB(x * 4, y * 5, 128));
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(Rect(20, 10, 40, 30));
}

int MaxChannelError(TBitmap& a, TBitmap& b) {
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      COLORREF p = PixelToRGB(a.ScanLine(y)[x]), q = PixelToRGB(b.ScanLine(y)[x]);
      worst = std::max({worst, std::abs(GetRValue(p) - GetRValue(q)), std::abs(GetGValue(p) - GetGValue(q)),
                        std::abs(GetBValue(p) - GetBValue(q))});
    }
  return worst;
}

double MeanChannelError(TBitmap& a, TBitmap& b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      COLORREF p = PixelToRGB(a.ScanLine(y)[x]), q = PixelToRGB(b.ScanLine(y)[x]);
      sum += std::abs(GetRValue(p) - GetRValue(q)) + std::abs(GetGValue(p) - GetGValue(q)) +
             std::abs(GetBValue(p) - GetBValue(q));
    }
  return sum / (3.0 * a.Width() * a.Height());
}

TEST(JPEG, RoundTripsWithinASmallError) {
  TBitmap original;
  Paint(original);
  TJPEGImage jpeg;
  jpeg.Assign(&original);
  jpeg.SetCompressionQuality(95);
  TBytes bytes = jpeg.SaveToBytes();
  ASSERT_GT(bytes.size(), 100u);
  TJPEGImage back;
  back.LoadFromBytes(bytes.data(), bytes.size());
  ASSERT_EQ(back.Width(), 64);
  ASSERT_EQ(back.Height(), 48);
  EXPECT_LT(MeanChannelError(original, *back.Bitmap()), 3.0);
  EXPECT_LT(MaxChannelError(original, *back.Bitmap()), 48);
  // A lower quality gives a smaller file.
  jpeg.SetCompressionQuality(20);
  EXPECT_LT(jpeg.SaveToBytes().size(), bytes.size());
}

TEST(JPEG, CorruptAndTruncatedFilesRaise) {
  TBitmap original;
  Paint(original);
  TJPEGImage jpeg;
  jpeg.Assign(&original);
  TBytes good = jpeg.SaveToBytes();
  struct Case {
    const char* Name;
    TBytes Bytes;
  };
  TBytes truncated(good.begin(), good.begin() + good.size() / 2);
  TBytes headerOnly(good.begin(), good.begin() + 20);
  TBytes garbled = good;
  for (size_t i = 2; i < 200 && i < garbled.size(); ++i) garbled[i] = std::uint8_t(i * 37);
  const Case cases[] = {
      {"truncated", truncated},
      {"header only", headerOnly},
      {"garbled", garbled},
      {"empty", {}},
      {"not a JPEG", {'B', 'M', 0, 0}},
  };
  for (const auto& c : cases) {
    TJPEGImage j;
    try {
      j.LoadFromBytes(c.Bytes.data(), c.Bytes.size());
      ADD_FAILURE() << c.Name << " loaded";
    } catch (const EJPEG& e) {
      EXPECT_NE(e.Message().find("JPEG image is not valid"), String::npos) << c.Name << ": " << e.Message();
    }
  }
}

TEST(Picture, LoadsByContentAndExtension) {
  TBitmap original;
  Paint(original);
  TJPEGImage jpeg;
  jpeg.Assign(&original);
  // Desktop button images are JPEG files without an extension.
  String noExt = PictureTempPath("001A");
  jpeg.SaveToFile(noExt);
  TPicture pic;
  int changes = 0;
  pic.SetOnChange([&](TObject*) { ++changes; });
  pic.LoadFromFile(noExt);
  std::remove(noExt.c_str());
  ASSERT_NE(dynamic_cast<TJPEGImage*>(pic.Graphic()), nullptr);
  EXPECT_EQ(pic.Width(), 64);
  EXPECT_GT(changes, 0);

  // Drawn on a canvas through the picture.
  TBitmap canvas(64, 48);
  canvas.Canvas()->Draw(0, 0, pic.Graphic());
  EXPECT_LT(MeanChannelError(original, canvas), 3.0);

  // PNG and BMP by content, whatever the extension says.
  String png = PictureTempPath("picture.png");
  TPngImage p;
  p.Assign(&original);
  p.SaveToFile(png);
  pic.LoadFromFile(png);
  EXPECT_NE(dynamic_cast<TPngImage*>(pic.Graphic()), nullptr);
  std::remove(png.c_str());
  String bmp = PictureTempPath("really-a-bitmap.jpg");
  original.SaveToFile(bmp);
  pic.LoadFromFile(bmp);
  EXPECT_NE(dynamic_cast<TBitmap*>(pic.Graphic()), nullptr);
  std::remove(bmp.c_str());

  // Unknown content with an unknown extension.
  String txt = PictureTempPath("notes.xyz");
  FILE* f = std::fopen(txt.c_str(), "wb");
  std::fputs("hello", f);
  std::fclose(f);
  try {
    pic.LoadFromFile(txt);
    ADD_FAILURE() << "loaded a text file";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.xyz)");
  }
  std::remove(txt.c_str());
  EXPECT_EQ(TPicture::FileFormatClass("JPG"), TJPEGImage::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass(".ico"), TIcon::StaticClass());
}

TEST(Picture, AssignCopiesAndBitmapReplaces) {
  TBitmap original;
  Paint(original);
  TPicture a, b;
  a.SetGraphic(&original);
  b.Assign(&a);
  ASSERT_NE(b.Graphic(), a.Graphic());
  EXPECT_EQ(b.Width(), 64);
  a.Bitmap()->SetSize(1, 1);
  EXPECT_EQ(b.Width(), 64);
  TPicture empty;
  EXPECT_THROW(empty.SaveToFile(PictureTempPath("x.bmp")), EInvalidGraphicOperation);
}

TEST(PngAndIcon, AlphaIsKept) {
  TPngImage png;
  TBitmap src(4, 4);
  src.Canvas()->Brush()->SetColor(clFuchsia);
  src.Canvas()->FillRect(Rect(0, 0, 4, 4));
  src.Canvas()->SetPixels(1, 1, clBlue);
  src.SetTransparent(true);
  png.Assign(&src);
  TBytes bytes = png.SaveToBytes();
  TPngImage back;
  back.LoadFromBytes(bytes.data(), bytes.size());
  EXPECT_EQ(back.Image().Pixels[0] >> 24, 0u);
  EXPECT_EQ(back.Image().Pixels[5], 0xFF0000FFu);
  // An icon with that image.
  TIcon icon;
  icon.Assign(&back);
  TBytes ico = icon.SaveToBytes();
  TIcon i2;
  i2.LoadFromBytes(ico.data(), ico.size());
  EXPECT_EQ(i2.Width(), 4);
  TBitmap dst(4, 4);
  dst.Canvas()->Brush()->SetColor(clLime);
  dst.Canvas()->FillRect(Rect(0, 0, 4, 4));
  dst.Canvas()->Draw(0, 0, &i2);
  EXPECT_EQ(dst.Canvas()->Pixels(0, 0), clLime);
  EXPECT_EQ(dst.Canvas()->Pixels(1, 1), clBlue);
  const std::uint8_t junk[] = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0xFF, 0xFF, 0xFF, 0x7F, 22, 0, 0, 0};
  EXPECT_THROW(i2.LoadFromBytes(junk, sizeof junk), EInvalidGraphic);
}

TEST(PngAndIcon, BitmapIconWithAndMask) {
  // A 2 x 2, 24-bit icon entry: red pixels, the top-left one masked out.
  TBytes ico = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 24, 0};
  std::uint32_t hsize = 40, xorRow = 8, andRow = 4, size = hsize + xorRow * 2 + andRow * 2;
  for (int i = 0; i < 4; ++i) ico.push_back(std::uint8_t(size >> (8 * i)));
  for (int i = 0; i < 4; ++i) ico.push_back(std::uint8_t(22u >> (8 * i)));
  TBytes h(40, 0);
  h[0] = 40;
  h[4] = 2;
  h[8] = 4;  // double height: colours and mask
  h[12] = 1;
  h[14] = 24;
  ico.insert(ico.end(), h.begin(), h.end());
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 2; ++x) ico.insert(ico.end(), {0, 0, 0xFF});
    ico.insert(ico.end(), {0, 0});
  }
  ico.insert(ico.end(), {0x00, 0, 0, 0});  // bottom row: both visible
  ico.insert(ico.end(), {0x80, 0, 0, 0});  // top row: the first pixel transparent
  TIcon icon;
  icon.LoadFromBytes(ico.data(), ico.size());
  ASSERT_EQ(icon.Width(), 2);
  EXPECT_EQ(icon.Image().Pixels[0], 0u);
  EXPECT_EQ(icon.Image().Pixels[1], 0xFFFF0000u);
  EXPECT_EQ(icon.Image().Pixels[3], 0xFFFF0000u);
}

}  // namespace

namespace {

TEST(GraphicStreams, BitmapsFollowEachOtherInAStream) {
  TBitmap a(3, 2), b(5, 4);
  a.Canvas()->SetPixels(0, 0, clRed);
  b.Canvas()->SetPixels(4, 3, clBlue);
  TMemoryStream s;
  a.SaveToStream(&s);
  b.SaveToStream(&s);
  s.SetPosition(0);
  TBitmap a2, b2;
  a2.LoadFromStream(&s);
  b2.LoadFromStream(&s);
  EXPECT_EQ(a2.Width(), 3);
  EXPECT_EQ(a2.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(b2.Width(), 5);
  EXPECT_EQ(b2.Canvas()->Pixels(4, 3), clBlue);
  EXPECT_EQ(s.Position(), s.Size());
  // A JPEG reads to the end of the stream.
  TJPEGImage j;
  j.Assign(&b);
  TMemoryStream js;
  j.SaveToStream(&js);
  js.SetPosition(0);
  TJPEGImage j2;
  j2.LoadFromStream(&js);
  EXPECT_EQ(j2.Width(), 5);
}

// A component with a picture and a bitmap among its published properties, as the editors'
// glyphs and pictures are.
class TPictureHolder : public TComponent {
  TRAVEL_CLASS(TPictureHolder, TComponent)
public:
  explicit TPictureHolder(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
  int Tag2 = 0;

private:
  std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
  std::unique_ptr<TBitmap> FGlyph = std::make_unique<TBitmap>();
};

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TPictureHolder, TComponent)
TRAVEL_PUBLISHED(TPictureHolder) {
  P.Property("Glyph", &TPictureHolder::Glyph, &TPictureHolder::SetGlyph);
  P.Property("Picture", &TPictureHolder::Picture, &TPictureHolder::SetPicture);
  // Written after the pictures: reading it shows that the pictures' bytes were taken whole.
  P.Property("Tag2", &TPictureHolder::Tag2, &TPictureHolder::Tag2).Default(0);
}

namespace {

String SaveHolder(TPictureHolder* Holder) {
  TStringStream stream;
  stream.WriteComponent(Holder);
  return stream.DataString();
}

void LoadHolder(const String& Bytes, TPictureHolder* Into) {
  TStringStream stream(Bytes);
  stream.ReadComponent(Into);
}

std::uint32_t Le32At(const String& S, size_t At) {
  auto b = [&](size_t i) { return std::uint32_t(static_cast<unsigned char>(S[At + i])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

}  // namespace

// A bitmap is its length and BMP file under "Glyph.Data"; a picture is its graphic's class
// name and then the graphic's data; both read back to the same pixels.
TEST(GraphicStreams, PicturesAndBitmapsAreBinaryPropertiesOfAComponent) {
  TBitmap original;
  Paint(original);
  TPictureHolder holder;
  holder.SetName("Holder");
  holder.Glyph()->Assign(&original);
  holder.Tag2 = 7;
  TPngImage png;
  png.Assign(&original);
  holder.Picture()->SetGraphic(&png);
  const String bytes = SaveHolder(&holder);

  const String glyphName = String(1, char(10)) + "Glyph.Data";
  const size_t glyphAt = bytes.find(glyphName);
  ASSERT_NE(glyphAt, String::npos);
  size_t at = glyphAt + glyphName.size();
  ASSERT_EQ(static_cast<unsigned char>(bytes[at]), vaBinary);
  const std::uint32_t size = Le32At(bytes, at + 1);
  const std::uint32_t bmpSize = Le32At(bytes, at + 5);
  EXPECT_EQ(size, bmpSize + 4);
  EXPECT_EQ(bytes.substr(at + 9, 2), "BM");
  EXPECT_EQ(Le32At(bytes, at + 11), bmpSize);  // the BMP file header's own size

  const String pictureName = String(1, char(12)) + "Picture.Data";
  const size_t pictureAt = bytes.find(pictureName);
  ASSERT_NE(pictureAt, String::npos);
  at = pictureAt + pictureName.size();
  ASSERT_EQ(static_cast<unsigned char>(bytes[at]), vaBinary);
  EXPECT_EQ(bytes.substr(at + 5, 10), String(1, char(9)) + "TPngImage");
  EXPECT_EQ(bytes.substr(at + 16, 4), "PNG\r");

  TPictureHolder copy;
  LoadHolder(bytes, &copy);
  EXPECT_EQ(copy.Tag2, 7);
  ASSERT_EQ(copy.Glyph()->Width(), 64);
  EXPECT_EQ(MaxChannelError(original, *copy.Glyph()), 0);
  auto* readPng = dynamic_cast<TPngImage*>(copy.Picture()->Graphic());
  ASSERT_NE(readPng, nullptr);
  EXPECT_EQ(readPng->Image().Pixels, png.Image().Pixels);
  // Written again, the copy gives the same bytes.
  EXPECT_EQ(SaveHolder(&copy), bytes);
}

// Each graphic kind a picture can hold comes back as that kind and size.
TEST(GraphicStreams, EveryPictureKindReadsBackAsItsKind) {
  TBitmap original;
  Paint(original);
  TJPEGImage jpeg;
  jpeg.Assign(&original);
  TPngImage png;
  png.Assign(&original);
  TIcon icon;
  icon.Assign(&png);
  for (TGraphic* graphic : std::initializer_list<TGraphic*>{&original, &jpeg, &png, &icon}) {
    SCOPED_TRACE(graphic->ClassName());
    TPictureHolder holder;
    holder.Picture()->SetGraphic(graphic);
    TPictureHolder copy;
    LoadHolder(SaveHolder(&holder), &copy);
    ASSERT_NE(copy.Picture()->Graphic(), nullptr);
    EXPECT_EQ(copy.Picture()->Graphic()->ClassName(), graphic->ClassName());
    EXPECT_EQ(copy.Picture()->Width(), 64);
    EXPECT_EQ(copy.Picture()->Height(), 48);
    TBitmap drawn(64, 48);
    drawn.Canvas()->Draw(0, 0, copy.Picture()->Graphic());
    EXPECT_LT(MeanChannelError(original, drawn), 3.0);
  }
}

// Nothing is written for an empty bitmap or a picture without a graphic, and a stream that
// names no graphic class or promises more bytes than it has fails to read.
TEST(GraphicStreams, EmptyPicturesWriteNothingAndDamagedOnesRaise) {
  TPictureHolder holder;
  holder.SetName("Holder");
  const String empty = SaveHolder(&holder);
  EXPECT_EQ(empty.find("Data"), String::npos);

  TBitmap original(3, 2);
  holder.Picture()->SetGraphic(&original);
  holder.Glyph()->Assign(&original);
  const String good = SaveHolder(&holder);
  // A picture stored with an empty class name clears the one there.
  {
    String bytes = good;
    const size_t at = bytes.find("Picture.Data") + 12;
    const std::uint32_t oldSize = Le32At(bytes, at + 1);
    bytes.replace(at + 1, 4 + oldSize, String({1, 0, 0, 0, 0}));
    TPictureHolder emptied;
    emptied.Picture()->SetGraphic(&original);
    LoadHolder(bytes, &emptied);
    EXPECT_EQ(emptied.Picture()->Graphic(), nullptr);
  }

  String unknown = good;
  const size_t nameAt = unknown.find("TBitmap", unknown.find("Picture.Data"));
  ASSERT_NE(nameAt, String::npos);
  unknown.replace(nameAt, 7, "TWidget");
  TPictureHolder a;
  EXPECT_THROW(LoadHolder(unknown, &a), EReadError);

  String truncated = good;
  const size_t glyphAt = truncated.find("Glyph.Data") + 10;
  // The bitmap's own length says more than the property holds.
  truncated[glyphAt + 5] = char(0x7F);
  TPictureHolder b;
  EXPECT_THROW(LoadHolder(truncated, &b), EInvalidGraphic);
}

namespace {

TEST(ImageList, IsOwnedLikeAnyComponent) {
  TComponent owner(nullptr);
  auto* il = new TImageList(24, 24, &owner);
  il->SetName("Images");
  EXPECT_EQ(owner.FindComponent("Images"), il);
  EXPECT_EQ(il->Width(), 24);
  auto* made = CreateAs<TImageList>(FindClass("TImageList"), &owner);
  EXPECT_EQ(made->Owner(), &owner);
}

}  // namespace

// ---- Windows metafile files

namespace {

// Little-endian writers for making metafile files in the tests.
struct TFileBytes {
  TBytes B;
  void U16(int V) {
    B.push_back(static_cast<std::uint8_t>(V));
    B.push_back(static_cast<std::uint8_t>(V >> 8));
  }
  void U32(std::uint32_t V) {
    U16(static_cast<int>(V & 0xFFFF));
    U16(static_cast<int>(V >> 16));
  }
  void Raw(std::string_view S) { B.insert(B.end(), S.begin(), S.end()); }
};

// A placeable metafile of 1000 x 1000 units at 1000 units an inch (96 x 96 pixels): a red
// square over its top-left quarter without an outline, then "中文" in GBK at (500, 600).
TBytes PlaceableMetafile() {
  TFileBytes f;
  f.U32(0x9AC6CDD7);
  f.U16(0);
  for (int v : {0, 0, 1000, 1000, 1000}) f.U16(v);
  f.U32(0);
  f.U16(0);  // checksum, not checked
  // The metafile header: type, 9 words, version, size, 3 objects, largest record, 0.
  for (int v : {1, 9, 0x300}) f.U16(v);
  f.U32(0);
  f.U16(3);
  f.U32(0);
  f.U16(0);
  auto record = [&](int Function, std::initializer_list<int> Words) {
    f.U32(static_cast<std::uint32_t>(3 + Words.size()));
    f.U16(Function);
    for (int w : Words) f.U16(w);
  };
  record(0x02FC, {0 /*solid*/, 0x00FF /*red*/, 0, 0});  // brush: style, colour (2 words), hatch
  record(0x012D, {0});
  record(0x02FA, {5 /*null pen*/, 0, 0, 0, 0});
  record(0x012D, {1});
  record(0x041B, {500, 500, 0, 0});  // rectangle: bottom, right, top, left
  // A font of the GB2312 character set, 200 units high, face "SimSun".
  f.U32(3 + 9 + 16);
  f.U16(0x02FB);
  for (int v : {-200, 0, 0, 0, 400}) f.U16(v);
  f.B.push_back(0);
  f.B.push_back(0);
  f.B.push_back(0);
  f.B.push_back(134);
  for (int i = 0; i < 4; ++i) f.B.push_back(0);
  f.Raw("SimSun");
  f.B.resize(f.B.size() + 32 - 6, 0);
  record(0x012D, {2});
  // TEXTOUT: length, text (padded to even), y, x.
  f.U32(3 + 1 + 2 + 2);
  f.U16(0x0521);
  f.U16(4);
  f.Raw("\xD6\xD0\xCE\xC4");
  f.U16(600);
  f.U16(500);
  record(0x0000, {});
  return f.B;
}

// An enhanced metafile on a reference device of 1000 x 1000 pixels and 100 x 100 mm, framed
// 0..5000 (0.01 mm, 50 mm: 189 pixels) and drawing in MM_TEXT device pixels: a blue square
// 0..250, then "旅" with a 16-bit text record.
TBytes EnhancedMetafile() {
  TFileBytes f;
  f.U32(1);
  f.U32(88);
  for (std::uint32_t v : {0u, 0u, 499u, 499u}) f.U32(v);    // bounds
  for (std::uint32_t v : {0u, 0u, 5000u, 5000u}) f.U32(v);  // frame
  f.U32(0x464D4520);
  f.U32(0x10000);
  f.U32(0);  // size, filled in below
  f.U32(0);
  f.U16(2);
  f.U16(0);
  f.U32(0);
  f.U32(0);
  f.U32(0);
  for (std::uint32_t v : {1000u, 1000u, 100u, 100u}) f.U32(v);
  auto record = [&](std::uint32_t Type, std::initializer_list<std::uint32_t> Values) {
    f.U32(Type);
    f.U32(static_cast<std::uint32_t>(8 + Values.size() * 4));
    for (std::uint32_t v : Values) f.U32(v);
  };
  record(39, {1, 0 /*solid*/, 0xFF0000 /*blue*/, 0});
  record(37, {1});
  record(37, {0x80000008});  // the stock null pen
  record(43, {0, 0, 250, 250});
  // EXTTEXTOUTW: bounds, graphics mode, scales, reference point, 1 character at offset 76,
  // no options, no rectangle, no advances; the character and padding.
  f.U32(84);
  f.U32(80);
  for (std::uint32_t v : {0u, 0u, 0u, 0u, 1u, 0u, 0u}) f.U32(v);
  for (std::uint32_t v : {300u, 300u, 1u, 76u, 0u, 0u, 0u, 0u, 0u, 0u}) f.U32(v);
  f.U16(0x65C5);  // 旅
  f.U16(0);
  record(14, {0, 16, 20});
  const std::uint32_t size = static_cast<std::uint32_t>(f.B.size());
  for (int i = 0; i < 4; ++i) f.B[48 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return f.B;
}

// A placeable metafile of 2 x 2 units at 1 unit an inch (192 x 192 pixels) holding one
// bitmap record: a 2 x 2 bitmap, its left column blue and its right column green, over the
// whole picture, either stretched (with the source size of its own) or transferred.
TBytes PlaceableMetafileWithBitmap(bool Stretch) {
  TFileBytes f;
  f.U32(0x9AC6CDD7);
  f.U16(0);
  for (int v : {0, 0, 2, 2, 1}) f.U16(v);
  f.U32(0);
  f.U16(0);
  for (int v : {1, 9, 0x300}) f.U16(v);
  f.U32(0);
  f.U16(0);
  f.U32(0);
  f.U16(0);
  TFileBytes dib;
  for (std::uint32_t v : {40u, 2u, 2u}) dib.U32(v);
  dib.U16(1);
  dib.U16(24);
  for (int i = 0; i < 6; ++i) dib.U32(0);
  for (int row = 0; row < 2; ++row) {
    dib.Raw(std::string_view("\xFF\x00\x00\x00\xFF\x00\x00\x00", 8));  // blue, green, padding
  }
  const std::vector<int> words = Stretch ? std::vector<int>{2, 2, 0, 0, 2, 2, 0, 0}  // source h, w, y, x; then the destination
                                         : std::vector<int>{0, 0, 2, 2, 0, 0};       // source y, x; h, w; destination y, x
  f.U32(static_cast<std::uint32_t>(3 + 2 + (Stretch ? 1 : 0) + words.size() + dib.B.size() / 2));
  f.U16(Stretch ? 0x0F43 : 0x0940);
  f.U32(0x00CC0020);
  if (Stretch) f.U16(0);
  for (int w : words) f.U16(w);
  f.B.insert(f.B.end(), dib.B.begin(), dib.B.end());
  f.U32(3);
  f.U16(0);
  return f.B;
}

TEST(MetafileFiles, BitmapRecordsFillTheirRectangle) {
  for (bool stretch : {true, false}) {
    SCOPED_TRACE(stretch ? "stretched" : "transferred");
    const TBytes b = PlaceableMetafileWithBitmap(stretch);
    TMetafile mf;
    mf.LoadFromBytes(b.data(), b.size());
    ASSERT_EQ(mf.Width(), 192);
    TBitmap bmp(40, 40);
    bmp.Canvas()->StretchDraw(Rect(0, 0, 40, 40), &mf);
    EXPECT_EQ(bmp.Canvas()->Pixels(5, 5), clBlue);
    EXPECT_EQ(bmp.Canvas()->Pixels(5, 35), clBlue);
    EXPECT_EQ(bmp.Canvas()->Pixels(35, 5), clLime);
    EXPECT_EQ(bmp.Canvas()->Pixels(35, 35), clLime);
  }
}

TEST(MetafileFiles, PlaceableAndEnhancedFilesDrawAtTheirSize) {
  struct TCase {
    const char* Name;
    TBytes Bytes;
    int Size;        // pixels at 96 dpi
    TColor Colour;   // of the square in the top-left quarter (the EMF's is a bit larger)
    String Text;
  };
  const TCase cases[] = {
      {"placeable", PlaceableMetafile(), 96, clRed, "中文"},
      {"enhanced", EnhancedMetafile(), 189, clBlue, "旅"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TPicture::SniffGraphicClass(c.Bytes.data(), c.Bytes.size()), TMetafile::StaticClass());
    TMetafile mf;
    mf.LoadFromBytes(c.Bytes.data(), c.Bytes.size());
    EXPECT_EQ(mf.Width(), c.Size);
    EXPECT_EQ(mf.Height(), c.Size);
    EXPECT_EQ(mf.Recording()->Text(), c.Text);
    // Drawn at half its size the square still covers the drawing's top-left quarter.
    const int half = c.Size / 2;
    TBitmap bmp(half, half);
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(Rect(0, 0, half, half));
    bmp.Canvas()->StretchDraw(Rect(0, 0, half, half), &mf);
    EXPECT_EQ(bmp.Canvas()->Pixels(2, 2), c.Colour);
    EXPECT_EQ(bmp.Canvas()->Pixels(half / 4, half / 4), c.Colour);
    EXPECT_EQ(bmp.Canvas()->Pixels(half - 2, 2), clWhite);
    EXPECT_EQ(bmp.Canvas()->Pixels(2, half - 2), clWhite);
    // The file is written back as it was read, also from a copy.
    EXPECT_EQ(mf.SaveToBytes(), c.Bytes);
    TMetafile copy;
    copy.Assign(&mf);
    EXPECT_EQ(copy.SaveToBytes(), c.Bytes);
  }
}

TEST(MetafileFiles, ReadsThroughPicturesAndStreams) {
  const TBytes wmf = PlaceableMetafile();
  const auto path = std::filesystem::temp_directory_path() / "travel-metafile-test.wmf";
  {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(wmf.data(), 1, wmf.size(), out);
    std::fclose(out);
  }
  TPicture picture;
  picture.LoadFromFile(path.string());
  std::filesystem::remove(path);
  ASSERT_NE(dynamic_cast<TMetafile*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 96);
  // Kept in a form's stream by its class name and bytes.
  TMemoryStream stream;
  picture.Graphic()->SaveToStream(&stream);
  stream.SetPosition(0);
  TMetafile back;
  back.LoadFromStream(&stream);
  EXPECT_EQ(back.SaveToBytes(), wmf);
}

TEST(MetafileFiles, DamagedFilesRaiseAndLeaveThePictureAsItWas) {
  TMetafile mf;
  const TBytes good = PlaceableMetafile();
  mf.LoadFromBytes(good.data(), good.size());
  const std::vector<TBytes> damaged = {
      TBytes(good.begin(), good.begin() + 30),                      // cut in the header
      [&] { TBytes b = good; b[40] = 0xFF; b[41] = 0xFF; b[42] = 0xFF; return b; }(),  // a record longer than the file
      [] { TBytes b = EnhancedMetafile(); b[88 + 4] = 3; return b; }(),  // a record size not a multiple of 4
      TBytes(40, 0),                                                // no metafile at all
  };
  for (const TBytes& b : damaged) {
    EXPECT_THROW(mf.LoadFromBytes(b.data(), b.size()), EInvalidGraphic);
    EXPECT_EQ(mf.SaveToBytes(), good);
    EXPECT_EQ(mf.Width(), 96);
  }
}

}  // namespace
