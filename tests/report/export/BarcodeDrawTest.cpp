// Barcodes drawn on a canvas must decode, in a real decoder, to exactly the data given.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/PixelDC.h"
#include "report/export/Barcode.h"
#include "tests/report/export/ExportFixtures.h"

namespace {

constexpr int kModule = 3, kQuiet = 30, kBarHeight = 90;

void Clear(TBitmap& bmp) {
  bmp.Canvas()->Brush()->SetColor(0xFFFFFF);
  bmp.Canvas()->FillRect(TRect{0, 0, bmp.Width(), bmp.Height()});
}

// zbarimg's lines ("EAN-13:4006381333931" …) for a PNG, joined by blanks.
String Decode(const TBitmap& bmp, const String& name) {
  // Named by the process too: several builds may run this test at once on one machine.
  String path = testing::TempDir() + "barcode_" + std::to_string(::getpid()) + "_" + name + ".png";
  const_cast<TBitmap&>(bmp).Canvas()->Handle()->PixelSurface()->SaveToPNG(path);
  String cmd = "zbarimg -q -Supca.enable -Supce.enable -Sean2.enable -Sean5.enable '" + path + "' 2>/dev/null";
  String out = ToolOutput(cmd);
  std::remove(path.c_str());
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  for (auto& c : out)
    if (c == '\n') c = ' ';
  return out;
}

TEST(BarcodeDrawTest, EveryDecodableSymbologyDecodesAtEveryQuarterTurn) {
  struct Case {
    TfrxBarcodeType typ;
    const char* text;
    bool checksum;
    const char* decoded;
  } cases[] = {
      {bcCodeEAN8, "5512345", true, "EAN-8:55123457"},
      {bcCodeEAN13, "400638133393", true, "EAN-13:4006381333931"},
      {bcCodeUPC_A, "03600029145", true, "UPC-A:036000291452"},
      {bcCodeUPC_E0, "425261", true, "UPC-E:04252614"},
      {bcCodeUPC_E0, "4252614", false, "UPC-E:04252614"},  // the text's own check digit
      {bcCode39, "CODE 39-$/+%.", false, "CODE-39:CODE 39-$/+%."},
      {bcCode39Extended, "ab-c", false, "CODE-39:+A+B/M+C"},  // the decoder reads no full ASCII
      {bcCode93, "TEST93", false, "CODE-93:TEST93"},
      {bcCode93Extended, "Tour 2026!", false, "CODE-93:Tour 2026!"},
      {bcCode128A, "HELLO 123", false, "CODE-128:HELLO 123"},
      {bcCode128B, "Hello, world", false, "CODE-128:Hello, world"},
      {bcCode128C, "1234567890", false, "CODE-128:1234567890"},
      {bcCodeEAN128B, "abc", false, "CODE-128:abc"},
      {bcCodeEAN128C, "12345", false, "CODE-128:012345"},
      {bcCode_2_5_interleaved, "1234567890", false, "I2/5:1234567890"},
      {bcCode_2_5_interleaved, "12345", false, "I2/5:012345"},
      {bcCodeCodabar, "1234-5678", false, "Codabar:A1234-5678B"},
  };
  for (const auto& c : cases) {
    for (int angle : {0, 90, 180, 270}) {
      TfrxBarcode b;
      b.Typ = c.typ;
      b.Text = c.text;
      b.Checksum = c.checksum;
      b.Angle = angle;
      int W = b.GetWidth();
      bool horizontal = angle == 0 || angle == 180;
      int along = W * kModule, across = kBarHeight;
      TBitmap bmp(horizontal ? along + 2 * kQuiet : across + 2 * kQuiet,
                  horizontal ? across + 2 * kQuiet : along + 2 * kQuiet);
      Clear(bmp);
      TRect r = horizontal ? TRect{kQuiet, kQuiet, kQuiet + along, kQuiet + across}
                           : TRect{kQuiet, kQuiet, kQuiet + across, kQuiet + along};
      b.DrawBarcode(bmp.Canvas(), r, true);
      EXPECT_EQ(Decode(bmp, String(BCdata[c.typ].Name) + "_" + std::to_string(angle)), c.decoded)
          << BCdata[c.typ].Name << " " << c.text << " at " << angle;
    }
  }
}

TEST(BarcodeDrawTest, AddOnsDecodeBesideTheirMainSymbol) {
  struct Case {
    TfrxBarcodeType typ;
    const char* text;
    const char* decoded;
  } cases[] = {{bcCodeUPC_Supp5, "12345", "EAN-5:12345 EAN-13:4006381333931"},
               {bcCodeUPC_Supp2, "12", "EAN-2:12 EAN-13:4006381333931"}};
  for (const auto& c : cases) {
    TfrxBarcode main, addOn;
    main.Typ = bcCodeEAN13;
    main.Text = "4006381333931";
    addOn.Typ = c.typ;
    addOn.Text = c.text;
    const int gap = 9, W1 = main.GetWidth(), W2 = addOn.GetWidth();
    TBitmap bmp((W1 + gap + W2) * kModule + 2 * kQuiet, kBarHeight + 2 * kQuiet);
    Clear(bmp);
    main.DrawBarcode(bmp.Canvas(), TRect{kQuiet, kQuiet, kQuiet + W1 * kModule, kQuiet + kBarHeight}, true);
    int x = kQuiet + (W1 + gap) * kModule;
    addOn.DrawBarcode(bmp.Canvas(), TRect{x, kQuiet, x + W2 * kModule, kQuiet + kBarHeight}, true);
    EXPECT_EQ(Decode(bmp, BCdata[c.typ].Name), c.decoded);
  }
}

// At 180 degrees the text band runs along the top edge and the bars start below it: 8 units
// for the EAN/UPC types, 16 for the others.
TEST(BarcodeDrawTest, UpsideDownDrawingLeavesTheTextBandAtTheTop) {
  struct Case {
    TfrxBarcodeType typ;
    const char* text;
    int barTop;
  } cases[] = {{bcCodeEAN13, "4006381333931", 8}, {bcCode39, "AB", 16}};
  for (const auto& c : cases) {
    TfrxBarcode b;
    b.Typ = c.typ;
    b.Text = c.text;
    b.Angle = 180;
    int W = b.GetWidth();
    TBitmap bmp(W, 60);
    Clear(bmp);
    b.DrawBarcode(bmp.Canvas(), TRect{0, 0, W, 60}, true);
    EXPECT_EQ(b.Top, c.barTop);
    // The first bar of the symbol is the right-most column when upside down.
    TCanvas* canvas = bmp.Canvas();
    EXPECT_EQ(canvas->Handle()->GetPixel(W - 1, c.barTop) & 0xFFFFFF, 0u) << BCdata[c.typ].Name;
    EXPECT_EQ(canvas->Handle()->GetPixel(W - 1, c.barTop - 1) & 0xFFFFFF, 0xFFFFFFu) << BCdata[c.typ].Name;
  }
}

// The drawing is as long as the pattern and as deep as the rectangle allows at that scale,
// to the nearest unit with a half going to the even unit; the bars take that depth less the
// text band (7 units for the EAN/UPC types, 16 for the others).
TEST(BarcodeDrawTest, TheBarsTakeTheDrawingsDepthLessTheTextBand) {
  struct Case {
    TfrxBarcodeType typ;
    const char* text;
    int angle;
    int depth;  // pixels across the bars; the rectangle is twice the pattern long
    int height, top, left;
  } cases[] = {
      {bcCodeEAN13, "4006381333931", 0, 73, 29, 0, 0},     // 36.5 units: 36
      {bcCodeEAN13, "4006381333931", 0, 75, 31, 0, 0},     // 37.5 units: 38
      {bcCodeEAN13, "4006381333931", 270, 73, 29, 0, 8},
      {bcCode39, "AB", 0, 75, 22, 0, 0},
      {bcCode39, "AB", 90, 73, 20, 0, 0},
      {bcCode39, "AB", 180, 77, 22, 16, 0},                // 38.5 units: 38
      {bcCode39, "AB", 270, 73, 20, 0, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(BCdata[c.typ].Name) + " at " + std::to_string(c.angle) + ", " + std::to_string(c.depth));
    TfrxBarcode b;
    b.Typ = c.typ;
    b.Text = c.text;
    b.Angle = c.angle;
    const int along = 2 * b.GetWidth();
    const bool horizontal = c.angle == 0 || c.angle == 180;
    const TRect r = horizontal ? TRect{0, 0, along, c.depth} : TRect{0, 0, c.depth, along};
    TBitmap bmp(r.Right, r.Bottom);
    Clear(bmp);
    b.DrawBarcode(bmp.Canvas(), r, false);
    EXPECT_EQ(b.Height, c.height);
    EXPECT_EQ(b.Top, c.top);
    EXPECT_EQ(b.Left, c.left);
  }
}

TEST(BarcodeDrawTest, EncodingErrorsLeaveTheCanvasUntouched) {
  TfrxBarcode b;
  b.Typ = bcCodeEAN8;
  b.Text = "123456789";
  TBitmap bmp(100, 50);
  Clear(bmp);
  EXPECT_THROW(b.DrawBarcode(bmp.Canvas(), TRect{0, 0, 100, 50}, true), Exception);
  for (int x = 0; x < 100; x += 7) EXPECT_EQ(bmp.Canvas()->Handle()->GetPixel(x, 25) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
