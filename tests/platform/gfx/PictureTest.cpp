#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/gfx/Picture.h"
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
