#include <gtest/gtest.h>

#include "platform/gfx/PixelDC.h"

namespace {

// Fixed metrics: 8 pixels per Latin character, 16 per CJK character, lines 16 high.
class FixedText : public ::testing::Test {
protected:
  FixedText() : dc(200, 100) { dc.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13)); }
  TPixelDC dc;
};

TEST_F(FixedText, CalcRect) {
  struct Case {
    const char* Text;
    TRect In;
    UINT Format;
    TRect Out;
    int Height;
  };
  const Case cases[] = {
      {"abc", Rect(10, 10, 10, 10), DT_SINGLELINE, Rect(10, 10, 34, 26), 16},
      {"中文ab", Rect(0, 0, 0, 0), DT_SINGLELINE, Rect(0, 0, 48, 16), 16},
      {"a\r\nbcd\ne", Rect(0, 0, 0, 0), 0, Rect(0, 0, 24, 48), 48},
      {"aaa bbb ccc", Rect(0, 0, 60, 0), DT_WORDBREAK, Rect(0, 0, 56, 32), 32},
      {"aaa bbb ccc", Rect(0, 0, 30, 0), DT_WORDBREAK, Rect(0, 0, 24, 48), 48},
      // A word longer than the line stays whole, unless the edit-control rule breaks it.
      {"abcdefgh", Rect(0, 0, 30, 0), DT_WORDBREAK, Rect(0, 0, 64, 16), 16},
      {"abcdefgh", Rect(0, 0, 30, 0), DT_WORDBREAK | DT_EDITCONTROL, Rect(0, 0, 24, 48), 48},
      // Chinese text breaks between any two characters.
      {"中文中文中", Rect(0, 0, 40, 0), DT_WORDBREAK, Rect(0, 0, 32, 48), 48},
      // A closing mark stays with the character before it, an opening bracket with the one after.
      {"例如：12", Rect(0, 0, 40, 0), DT_WORDBREAK, Rect(0, 0, 32, 48), 48},
      {"中（文）", Rect(0, 0, 40, 0), DT_WORDBREAK, Rect(0, 0, 48, 32), 32},
      {"&File", Rect(0, 0, 0, 0), DT_SINGLELINE, Rect(0, 0, 32, 16), 16},
      {"&File", Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX, Rect(0, 0, 40, 16), 16},
      {"a&&b", Rect(0, 0, 0, 0), DT_SINGLELINE, Rect(0, 0, 24, 16), 16},
      {"a\tb", Rect(0, 0, 0, 0), DT_SINGLELINE | DT_EXPANDTABS, Rect(0, 0, 72, 16), 16},
      {"abcdefghij", Rect(0, 0, 52, 0), DT_SINGLELINE | DT_END_ELLIPSIS, Rect(0, 0, 48, 16), 16},
      {"", Rect(5, 5, 50, 50), DT_SINGLELINE, Rect(5, 5, 5, 5), 0},
  };
  for (const auto& c : cases) {
    TRect r = c.In;
    int h = dc.DrawText(c.Text, r, c.Format | DT_CALCRECT);
    EXPECT_EQ(r, c.Out) << c.Text << " " << std::hex << c.Format;
    EXPECT_EQ(h, c.Height) << c.Text;
  }
}

// Where ink lands: the columns of the surface that have any black pixel in rows [y0, y1).
std::pair<int, int> InkColumns(TPixelDC& dc, int y0, int y1) {
  int first = -1, last = -1;
  for (int x = 0; x < dc.DeviceWidth(); ++x)
    for (int y = y0; y < y1; ++y)
      if (dc.GetPixel(x, y) != 0xFFFFFF) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

TEST_F(FixedText, AlignmentAndClipping) {
  struct Case {
    UINT Format;
    int MinLeft, MaxRight;
  };
  // "ab" is 16 pixels wide in a 100-pixel rectangle starting at 50.
  const Case cases[] = {
      {DT_SINGLELINE | DT_LEFT, 50, 66},
      {DT_SINGLELINE | DT_CENTER, 92, 108},
      {DT_SINGLELINE | DT_RIGHT, 134, 150},
  };
  dc.SetBkMode(TRANSPARENT);
  for (const auto& c : cases) {
    dc.Clear(0xFFFFFF);
    TRect r = Rect(50, 0, 150, 20);
    dc.DrawText("ab", r, c.Format);
    auto [first, last] = InkColumns(dc, 0, 20);
    ASSERT_GE(first, 0) << "nothing drawn";
    EXPECT_GE(first, c.MinLeft) << std::hex << c.Format;
    EXPECT_LT(last, c.MaxRight) << std::hex << c.Format;
  }
  // Clipped to the rectangle unless DT_NOCLIP.
  dc.Clear(0xFFFFFF);
  TRect narrow = Rect(10, 30, 18, 50);
  dc.DrawText("WWWW", narrow, DT_SINGLELINE);
  auto [first, last] = InkColumns(dc, 30, 50);
  EXPECT_GE(first, 10);
  EXPECT_LT(last, 18);
  dc.Clear(0xFFFFFF);
  dc.DrawText("WWWW", narrow, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkColumns(dc, 30, 50).second, 30);
}

TEST_F(FixedText, VerticalAlignmentAndReturnValue) {
  TRect r = Rect(0, 0, 100, 40);
  EXPECT_EQ(dc.DrawText("a", r, DT_SINGLELINE | DT_VCENTER), 28);
  EXPECT_EQ(dc.DrawText("a", r, DT_SINGLELINE | DT_BOTTOM), 40);
  EXPECT_EQ(dc.DrawText("a", r, DT_SINGLELINE), 16);
}

TEST_F(FixedText, Ellipses) {
  // What is drawn is measured through DT_CALCRECT; the clipped texts are checked by width.
  struct Case {
    const char* Text;
    int Width;
    UINT Format;
    int Expected;
  };
  const Case cases[] = {
      {"abcdefghij", 80, DT_END_ELLIPSIS, 80},        // fits: unchanged
      {"abcdefghij", 79, DT_END_ELLIPSIS, 72},        // "abcdef..."
      {"c:\\dir\\sub\\file.txt", 120, DT_PATH_ELLIPSIS, 120},  // "c:\d...\file.txt"
      {"one two three", 70, DT_WORD_ELLIPSIS, 48},    // "one..."
  };
  for (const auto& c : cases) {
    TRect r = Rect(0, 0, c.Width, 20);
    dc.DrawText(c.Text, r, c.Format | DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(r.Width(), c.Expected) << c.Text;
  }
}

TEST_F(FixedText, ExtentsAndMetrics) {
  TSize s;
  dc.GetTextExtentPoint32("ab中", s);
  EXPECT_EQ(s, (TSize{32, 16}));
  int fit = 0;
  std::vector<int> dx;
  dc.GetTextExtentExPoint("ab中c", 25, &fit, &dx, s);
  EXPECT_EQ(dx, (std::vector<int>{8, 16, 32, 40}));
  EXPECT_EQ(fit, 2);
  TTextMetric tm;
  dc.GetTextMetrics(tm);
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent, 13);
  EXPECT_EQ(tm.tmDescent, 3);
}

TEST_F(FixedText, OpaqueBackgroundAndAdvances) {
  dc.Clear(0xFFFFFF);
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(RGB(255, 0, 0));
  dc.TextOut(10, 10, "ab");
  EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(25, 25), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(26, 10), 0xFFFFFFu);
  // ETO_OPAQUE fills the given rectangle with the background colour.
  TRect r = Rect(0, 50, 40, 60);
  dc.SetBkMode(TRANSPARENT);
  dc.ExtTextOut(0, 50, ETO_OPAQUE | ETO_CLIPPED, &r, "");
  EXPECT_EQ(dc.GetPixel(39, 59), RGB(255, 0, 0));
  // Advances spread the characters.
  dc.Clear(0xFFFFFF);
  int adv[] = {40, 40};
  dc.ExtTextOut(0, 0, 0, nullptr, "II", adv);
  auto [first, last] = InkColumns(dc, 0, 16);
  EXPECT_GE(last - first, 38);
}

TEST_F(FixedText, TabsAndJustification) {
  // Default stops every 8 average widths (64 pixels); one position sets the interval;
  // several are explicit stops.
  struct Case {
    const char* Text;
    std::vector<int> Stops;
    int Width;
  };
  const Case cases[] = {
      {"a\tb", {}, 72},
      {"a\tb", {20}, 28},
      {"ab\tc\td", {30, 50}, 58},
      {"abc", {}, 24},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dc.GetTabbedTextExtent(c.Text, int(c.Stops.size()), c.Stops.data()).cx, c.Width) << c.Text;
  dc.Clear(0xFFFFFF);
  dc.SetBkMode(TRANSPARENT);
  TSize s = dc.TabbedTextOut(0, 0, "I\tI");
  EXPECT_EQ(s.cx, 72);
  auto [first, last] = InkColumns(dc, 0, 16);
  EXPECT_LT(first, 8);
  EXPECT_GE(last, 64);

  // Seven extra pixels over two spaces: 4 and 3.
  dc.SetTextJustification(7, 2);
  TSize j;
  dc.GetTextExtentPoint32("a b c", j);
  EXPECT_EQ(j.cx, 47);
  dc.Clear(0xFFFFFF);
  dc.TextOut(0, 20, "I I I");
  EXPECT_GE(InkColumns(dc, 20, 36).second, 39);
  dc.SetTextJustification(0, 0);
  dc.GetTextExtentPoint32("a b c", j);
  EXPECT_EQ(j.cx, 40);
}

TEST_F(FixedText, TextAlignmentFlags) {
  dc.Clear(0xFFFFFF);
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(0);
  dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
  dc.TextOut(100, 50, "ab");
  // The cell spans x 84..100 and y 37..53 (ascent 13 above the baseline).
  EXPECT_EQ(dc.GetPixel(84, 37), 0u);
  EXPECT_EQ(dc.GetPixel(99, 52), 0u);
  EXPECT_EQ(dc.GetPixel(100, 50), 0xFFFFFFu);
  EXPECT_EQ(dc.GetPixel(84, 36), 0xFFFFFFu);
}

TEST(Text, BadBytesCountAsOneCharacterEach) {
  const String bad = "a\xFF\xFE b\xE4\xB8 中";
  for (bool real : {false, true}) {
    TPixelDC dc(100, 60);
    if (!real) dc.SetFontMetrics(std::make_shared<TFixedFontMetrics>());
    std::vector<int> dx;
    TSize s;
    dc.GetTextExtentExPoint(bad, 1000, nullptr, &dx, s);
    EXPECT_EQ(dx.size(), 9u) << real;  // a, two bad bytes, space, b, two bad bytes, space, 中
    TRect r = Rect(0, 0, 30, 0);
    dc.DrawText(bad, r, DT_WORDBREAK | DT_CALCRECT | DT_EDITCONTROL);
    EXPECT_GT(r.Height(), 0);
    r = Rect(0, 0, 30, 60);
    dc.DrawText(bad, r, DT_WORDBREAK | DT_END_ELLIPSIS);
    dc.TextOut(0, 0, bad);
  }
}

// ---- real fonts

int InkPixels(TPixelDC& dc) {
  int n = 0;
  for (int y = 0; y < dc.DeviceHeight(); ++y)
    for (int x = 0; x < dc.DeviceWidth(); ++x) n += dc.GetPixel(x, y) != 0xFFFFFF;
  return n;
}

TEST(RealFonts, EveryMappedFaceDrawsChineseAndLatin) {
  const char* faces[] = {"宋体", "新宋体", "黑体", "Tahoma", "MS Sans Serif", "Arial", "Times New Roman",
                         "Courier New", "Verdana", "System"};
  for (const char* face : faces) {
    for (const char* text : {"旅行社", "Travel"}) {
      TPixelDC dc(120, 30);
      TLogFont f;
      f.FaceName = face;
      f.Height = -16;
      dc.SelectFont(f);
      dc.SetBkMode(TRANSPARENT);
      dc.TextOut(2, 2, text);
      EXPECT_GT(InkPixels(dc), 20) << face << " " << text;
    }
  }
}

TEST(RealFonts, MeasuresAndStyles) {
  TPixelDC dc(10, 10);
  TLogFont f;
  f.FaceName = "Arial";
  f.Height = -12;
  dc.SelectFont(f);
  TSize qq;
  dc.GetTextExtentPoint32("Qq", qq);
  EXPECT_GT(qq.cy, 0);
  EXPECT_GT(qq.cx, 0);
  TSize regular, bold;
  dc.GetTextExtentPoint32("Travel agency 旅行社", regular);
  f.Weight = FW_BOLD;
  dc.SelectFont(f);
  dc.GetTextExtentPoint32("Travel agency 旅行社", bold);
  EXPECT_GT(bold.cx, regular.cx);
  // Extents grow with every character and end at the text's width.
  std::vector<int> dx;
  TSize s;
  dc.GetTextExtentExPoint("ab中文", 1000, nullptr, &dx, s);
  ASSERT_EQ(dx.size(), 4u);
  EXPECT_TRUE(std::is_sorted(dx.begin(), dx.end()));
  EXPECT_EQ(dx.back(), s.cx);
  TTextMetric tm;
  dc.GetTextMetrics(tm);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  // A larger resolution gives a larger default font.
  TPixelDC fine(10, 10);
  fine.SetPixelsPerInch(600);
  TLogFont def;
  fine.SelectFont(def);
  EXPECT_EQ(fine.ResolvedFont().Height, -75);
}

TEST(RealFonts, RotatedTextGoesUp) {
  TPixelDC dc(60, 120);
  TLogFont f;
  f.FaceName = "Arial";
  f.Height = -16;
  f.Escapement = f.Orientation = 900;
  dc.SelectFont(f);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(10, 110, "Rotated");
  // The text runs upwards from (10, 110): ink above the start, nothing right of x = 40.
  int top = 120, right = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 60; ++x)
      if (dc.GetPixel(x, y) != 0xFFFFFF) {
        top = std::min(top, y);
        right = std::max(right, x);
      }
  EXPECT_LT(top, 70);
  EXPECT_LT(right, 40);
}

}  // namespace

namespace {
// The pixels of a text drawn on a white 200 x 24 device in a face, in one of the one-line ways.
std::vector<COLORREF> OneLinePixels(const String& Text, int Way, const char* Face) {
  TPixelDC dc(200, 24);
  TLogFont f;
  f.FaceName = Face;
  f.Height = -12;
  dc.SelectFont(f);
  dc.SetBkMode(TRANSPARENT);
  TRect r{2, 2, 198, 22};
  switch (Way) {
    case 0: dc.TextOut(2, 2, Text); break;
    case 1: dc.DrawText(Text, r, DT_SINGLELINE | DT_VCENTER | DT_LEFT); break;
    case 2: dc.DrawText(Text, r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX); break;
    default: {
      std::vector<int> dx;
      TSize s;
      dc.GetTextExtentExPoint(Text, 1000, nullptr, &dx, s);
      for (std::size_t i = dx.size(); i-- > 1;) dx[i] -= dx[i - 1];
      dc.ExtTextOut(2, 2, 0, nullptr, Text, dx.data());
    }
  }
  std::vector<COLORREF> pixels;
  for (int y = 0; y < dc.DeviceHeight(); ++y)
    for (int x = 0; x < dc.DeviceWidth(); ++x) pixels.push_back(dc.GetPixel(x, y));
  return pixels;
}
}  // namespace

// A line break in a text drawn on one line (a memo's text in a status bar, a hint, a grid
// cell) takes no room and draws nothing, never the box of a missing glyph, in a Latin face
// (which lacks the glyph) as in a Chinese one: the text draws exactly as without the breaks.
TEST(RealFonts, LineBreaksOnOneLineDrawNothing) {
  const char* ways[] = {"TextOut", "DrawText", "DrawText with ellipsis", "ExtTextOut with advances"};
  for (const char* face : {"Tahoma", "宋体"})
    for (int way = 0; way < 4; ++way)
      for (const char* text : {"Memo1: 杭州西湖\r\n三日游\r\n", "a\rb\nc"}) {
        String joined;
        for (char c : String(text))
          if (c != '\r' && c != '\n') joined += c;
        EXPECT_EQ(OneLinePixels(text, way, face), OneLinePixels(joined, way, face))
            << face << ", " << ways[way] << ": " << joined;
      }
}
