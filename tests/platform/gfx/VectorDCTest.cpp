// The PDF device context: what it draws is rendered back with pdftoppm at the context's own
// resolution and checked pixel by pixel; text is found with pdftotext.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gfx/Colors.h"
#include "platform/gfx/PixelDC.h"
#include "platform/gfx/VectorDC.h"
#include "platform/rtl/Exceptions.h"
#include "tests/platform/gfx/PdfTools.h"

namespace {

namespace fs = std::filesystem;

// One page of a PDF rendered at Dpi: width, height and RGB pixels.
struct TRendered {
  int Width = 0, Height = 0;
  std::vector<unsigned char> Rgb;
  COLORREF At(int X, int Y) const {
    size_t i = (size_t(Y) * Width + X) * 3;
    return RGB(Rgb[i], Rgb[i + 1], Rgb[i + 2]);
  }
};

TRendered Render(const fs::path& Pdf, int Page, int Dpi) {
  fs::path base = Pdf.parent_path() / ("page" + std::to_string(Page));
  CommandOutput("pdftoppm -r " + std::to_string(Dpi) + " -f " + std::to_string(Page) + " -l " + std::to_string(Page) +
        " -singlefile '" + Pdf.string() + "' '" + base.string() + "'");
  std::ifstream in(base.string() + ".ppm", std::ios::binary);
  TRendered r;
  String magic;
  int maxval = 0;
  in >> magic >> r.Width >> r.Height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255) return {};
  r.Rgb.resize(size_t(r.Width) * r.Height * 3);
  in.read(reinterpret_cast<char*>(r.Rgb.data()), std::streamsize(r.Rgb.size()));
  return r;
}

class VectorDCTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("travel-vector-dc-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

TEST_F(VectorDCTest, ShapesClipsBlitsRasterOperationsAndTextReachThePage) {
  fs::path pdf = Dir / "scene.pdf";
  {
    TVectorDC dc(pdf.string(), 96);
    dc.SetTitle("场景");
    dc.StartPage(200, 150);
    EXPECT_EQ(dc.DeviceWidth(), 200);
    dc.FillRect({10, 10, 60, 40}, SolidBrush(RGB(255, 0, 0)));
    // Inverting on paper: white minus red is cyan.
    dc.PatBlt(10, 10, 20, 30, DSTINVERT);
    // Only the part inside the clip shows.
    dc.IntersectClipRect(100, 0, 200, 150);
    dc.FillRect({80, 10, 180, 40}, SolidBrush(RGB(0, 0, 255)));
    dc.SelectClipRgn(nullptr);
    // A filled ellipse without an outline.
    dc.SelectPen({PS_NULL, 0, 0});
    dc.SelectBrush(SolidBrush(RGB(0, 160, 0)));
    dc.Ellipse(20, 60, 80, 120);
    // Copies from a pixel context, one with a colour left out.
    TPixelDC yellow(20, 20);
    yellow.Clear(RGB(255, 255, 0));
    dc.BitBlt(100, 60, 20, 20, &yellow, 0, 0, SRCCOPY);
    TPixelDC half(20, 20);
    half.Clear(RGB(255, 0, 255));
    half.FillRect({10, 0, 20, 20}, SolidBrush(0));
    dc.TransparentBlt(130, 60, 20, 20, &half, 0, 0, 20, 20, RGB(255, 0, 255));
    // A hatch drawn over the background.
    dc.SetBkMode(TRANSPARENT);
    dc.FillRect({160, 100, 192, 132}, {BS_HATCHED, RGB(0, 0, 0), HS_CROSS, nullptr});
    TLogFont font;
    font.Height = -14;
    font.FaceName = "Arial";
    dc.SelectFont(font);
    dc.TextOut(10, 126, "Vector 文本");
    EXPECT_EQ(dc.GetPixel(35, 25), CLR_INVALID);  // the page cannot be read back
    dc.StartPage(100, 300);  // a second page of another size
    dc.FillRect({0, 0, 100, 300}, SolidBrush(RGB(0, 0, 0)));
    dc.Close();
    EXPECT_EQ(dc.PageCount(), 2);
  }
  TRendered p = Render(pdf, 1, 96);
  ASSERT_EQ(p.Width, 200);
  ASSERT_EQ(p.Height, 150);
  struct TProbe {
    int X, Y;
    COLORREF Color;
  } probes[] = {
      {15, 25, RGB(0, 255, 255)}, {50, 25, RGB(255, 0, 0)},  // inverted part, red rest
      {90, 25, RGB(255, 255, 255)}, {150, 25, RGB(0, 0, 255)},  // clipped away, inside the clip
      {50, 90, RGB(0, 160, 0)}, {22, 62, RGB(255, 255, 255)},   // ellipse, its corner
      {110, 70, RGB(255, 255, 0)},                              // blit
      {134, 70, RGB(255, 255, 255)}, {146, 70, RGB(0, 0, 0)},   // transparent part, copied part
  };
  for (const TProbe& t : probes) EXPECT_EQ(p.At(t.X, t.Y), t.Color) << t.X << "," << t.Y;
  int dark = 0, light = 0;
  for (int y = 100; y < 132; ++y)
    for (int x = 160; x < 192; ++x) (GetRValue(p.At(x, y)) < 128 ? dark : light)++;
  EXPECT_GT(dark, 60);  // lines every 8 pixels both ways
  EXPECT_GT(light, 600);
  TRendered p2 = Render(pdf, 2, 96);
  EXPECT_EQ(p2.Width, 100);
  EXPECT_EQ(p2.Height, 300);
  EXPECT_EQ(p2.At(50, 150), RGB(0, 0, 0));
  String text = CommandOutput("pdftotext -f 1 -l 1 '" + pdf.string() + "' -");
  EXPECT_NE(text.find("Vector 文本"), String::npos) << text;
}

TEST_F(VectorDCTest, ResolutionScalesThePageAndFontsAndBadFilesRaise) {
  fs::path pdf = Dir / "fine.pdf";
  TVectorDC dc(pdf.string(), 600);
  dc.StartPage(4961, 7016);  // A4 at 600 dpi
  TLogFont font;
  font.Height = -100;  // 12 points at 600 dpi
  font.FaceName = "Arial";
  dc.SelectFont(font);
  TSize s;
  dc.GetTextExtentPoint32("MMMM", s);
  EXPECT_GT(s.cx, 200);
  dc.TextOut(600, 600, "fine print");
  dc.Close();
  auto sizes = PdfPageSizes(pdf.string());
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_NEAR(sizes[0].first, 595.3, 0.1);
  EXPECT_NEAR(sizes[0].second, 841.9, 0.1);
  EXPECT_NE(CommandOutput("pdftotext '" + pdf.string() + "' -").find("fine print"), String::npos);
  // Drawing after the end does nothing and starting a page is refused.
  dc.TextOut(0, 0, "late");
  EXPECT_THROW(dc.StartPage(10, 10), EInvalidOperation);
  EXPECT_THROW(TVectorDC((Dir / "missing" / "x.pdf").string(), 96), EFCreateError);
}

}  // namespace
