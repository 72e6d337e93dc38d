// The text layout: tags, wrapping, syllable breaks, width correction, justification,
// rotation and the split helpers, measured with fixed metrics so that the numbers are
// exact: at 600 dpi every character is 50 device pixels wide, which is 8 report pixels.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "report/model/frxDrawText.h"
#include "report/model/frxViews.h"

namespace {

class DrawTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    D.SetFontMetrics(std::make_shared<TFixedFontMetrics>(50, 100, 80));
    Font.SetName("Arial");
    Font.SetSize(10);
    Font.SetColor(clBlack);
    D.SetFont(&Font);
    Output.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13));
    Canvas.SetHandle(&Output);
  }
  // Wraps Text into a box Width report pixels wide (and Height high) at scale 1.
  void Wrap(const String& Text, int Width, int Height = 1000, bool Tags = false, bool WordBreak = false,
            int Rotation = 0) {
    D.SetOptions(true, Tags, false, WordBreak, Rotation);
    D.SetGaps(0, 0, 2);
    const TRect r{0, 0, Width, Height};
    D.SetDimensions(r, r, 1, 1);
    TStringList lines;
    lines.SetText(Text);
    D.WrapLines(&lines);
  }
  std::vector<String> Lines() {
    std::vector<String> v;
    for (int i = 0; i < D.WrappedLines()->Count(); ++i) v.push_back(D.WrappedLines()->Strings(i));
    return v;
  }
  std::vector<const TRecordedOp*> Texts() {
    std::vector<const TRecordedOp*> v;
    for (const TRecordedOp& op : Output.Operations())
      if (op.Kind == TRecordedOp::okText) v.push_back(&op);
    return v;
  }
  TfrxDrawText D;
  TFont Font;
  TRecordingDC Output;
  TCanvas Canvas;
};

// ---------------- tags ----------------

TEST_F(DrawTextTest, TagsBecomeRecordsAndLeaveTheText) {
  Wrap("<b>abcd</b> efg", 1000, 1000, true);
  ASSERT_EQ(Lines(), std::vector<String>{"abcd efg"});
  TfrxHTMLTags& t = D.Tags().Items(0);
  ASSERT_EQ(t.Count(), 8);
  // The three tag characters before "a" count in the positions, the four of "</b>" too.
  const int positions[] = {4, 5, 6, 7, 12, 13, 14, 15};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t.Items(i).Position, positions[i]) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.Items(i).Style, 1u) << i;
  EXPECT_EQ(t.Items(4).Style, 0u);
  // A run starts at the first bold letter and again at the blank.
  EXPECT_FALSE(t.Items(0).Default);
  EXPECT_TRUE(t.Items(1).Default);
  EXPECT_FALSE(t.Items(4).Default);
  EXPECT_TRUE(t.Items(5).Default);
}

TEST_F(DrawTextTest, TagTable) {
  struct TCase {
    const char* Source;
    const char* Text;
    TColor Color;  // of the last character
    unsigned Style;
    int Size;
    int AddY;
  };
  const TCase cases[] = {
      {"a<xyz>b", "a<xyz>b", clBlack, 0, 10, 0},                           // unknown five-character tag
      {"a<q>b", "a<q>b", clBlack, 0, 10, 0},                               // unknown three-character tag
      {"<font color=\"#FF0000\">r", "r", TColor(0x0000FF), 0, 10, 0},      // RGB turned into TColor order
      {"<font color=\"#00FF80\">g", "g", TColor(0x80FF00), 0, 10, 0},
      {"<font color=Blue>b", "b", clBlue, 0, 10, 0},                       // a named colour
      {"<font color=#FF0000>r", "<font color=#FF0000>r", clBlack, 0, 10, 0},  // unquoted "#": text
      {"<font color=\"#XYZ123\">r", "<font color=\"#XYZ123\">r", clBlack, 0, 10, 0},  // not hexadecimal: text
      {"<font color=red>x</font>y", "xy", clBlack, 0, 10, 0},
      {"<I>i", "i", clBlack, 2, 10, 0},                                    // letter case does not matter
      {"<u><strike>s", "s", clBlack, 4 | 8, 10, 0},
      {"<strike>s</strike>t", "st", clBlack, 0, 10, 0},
      {"H<sub>2</sub>", "H2", clBlack, 0, 7, 1},
      {"x<sup>2", "x2", clBlack, 0, 7, 0},
      {"x<sup>2</sup>3", "x23", clBlack, 0, 10, 0},
      {"<b><i>b</i>i", "bi", clBlack, 1, 10, 0},
      {"1 < 2 > 0", "1 < 2 > 0", clBlack, 0, 10, 0},
      // A tag is a tag where it stands, even when the same word stood earlier as text.
      {"sub> <sub>2", "sub> 2", clBlack, 0, 7, 1},
      {"b> <b>x", "b> x", clBlack, 1, 10, 0},
  };
  for (const TCase& c : cases) {
    Wrap(c.Source, 1000, 1000, true);
    ASSERT_EQ(Lines(), std::vector<String>{c.Text}) << c.Source;
    TfrxHTMLTags& t = D.Tags().Items(0);
    ASSERT_GT(t.Count(), 0) << c.Source;
    const TfrxHTMLTag& last = t.Items(t.Count() - 1);
    EXPECT_EQ(last.Color, c.Color) << c.Source;
    EXPECT_EQ(last.Style, c.Style) << c.Source;
    EXPECT_EQ(last.Size, c.Size) << c.Source;
    EXPECT_EQ(last.AddY, c.AddY) << c.Source;
    EXPECT_EQ(last.Small, c.Size != 10) << c.Source;
  }
}

TEST_F(DrawTextTest, TagsAreTextWhenNotAllowed) {
  Wrap("<b>x</b>", 1000, 1000, false);
  EXPECT_EQ(Lines(), std::vector<String>{"<b>x</b>"});
  TfrxHTMLTags& t = D.Tags().Items(0);
  for (int i = 0; i < t.Count(); ++i) EXPECT_TRUE(t.Items(i).Default);
}

TEST_F(DrawTextTest, DeleteTagsKeepsTheText) {
  D.SetOptions(true, true, false, false, 0);
  EXPECT_EQ(D.DeleteTags("<b>粗体</b>和<i>斜体</i>"), "粗体和斜体");
}

// ---------------- wrapping ----------------

TEST_F(DrawTextTest, WrapTable) {
  struct TCase {
    const char* Text;
    int Width;
    std::vector<String> Lines;
    std::vector<int> Flags;
  };
  const std::vector<TCase> cases = {
      // 12 characters fit in 100 px (625 device pixels at 600 dpi).
      {"aaaa bbbb cccc dddd", 100, {"aaaa bbbb", "cccc dddd"}, {1, 2}},
      {"short", 100, {"short"}, {3}},
      // Exactly as wide as the box: the loop runs, one line results.
      {"abcdefghijkl", 96, {"abcdefghijkl"}, {3}},
      // A word longer than the line is cut where it overflows.
      {"abcdefghijklmnopqrstuvwxyz", 80, {"abcdefghij", "klmnopqrst", "uvwxyz"}, {1, 0, 2}},
      // A character wider than the box becomes a line of its own.
      {"abc", 4, {"a", "b", "c"}, {1, 0, 2}},
      // Empty lines count as one blank; every source line is a paragraph.
      {"one\n\ntwo", 100, {"one", " ", "two"}, {3, 3, 3}},
      // Chinese characters are wide: 6 fit.
      {"旅行社管理信息系统", 100, {"旅行社管理信", "息系统"}, {1, 2}},
  };
  for (const TCase& c : cases) {
    Wrap(c.Text, c.Width);
    EXPECT_EQ(Lines(), c.Lines) << c.Text;
    for (size_t i = 0; i < c.Flags.size() && i < Lines().size(); ++i)
      EXPECT_EQ(D.LineFlags(static_cast<int>(i)), c.Flags[i]) << c.Text << " line " << i;
    EXPECT_EQ(D.Tags().Count(), static_cast<int>(c.Lines.size())) << c.Text;
  }
}

TEST_F(DrawTextTest, WordWrapOffKeepsEachParagraphOnOneLine) {
  D.SetOptions(false, false, false, false, 0);
  const TRect r{0, 0, 20, 100};
  D.SetDimensions(r, r, 1, 1);
  TStringList lines;
  lines.SetText("a long line of text\nsecond");
  D.WrapLines(&lines);
  EXPECT_EQ(Lines(), (std::vector<String>{"a long line of text", "second"}));
}

TEST_F(DrawTextTest, ParagraphGapNarrowsTheFirstLine) {
  D.SetOptions(true, false, false, false, 0);
  D.SetGaps(48, 0, 2);  // six characters
  const TRect r{0, 0, 100, 100};
  D.SetDimensions(r, r, 1, 1);
  TStringList lines;
  lines.SetText("aaaa bbbb cccc dddd");
  D.WrapLines(&lines);
  EXPECT_EQ(Lines(), (std::vector<String>{"aaaa", "bbbb cccc", "dddd"}));
}

TEST_F(DrawTextTest, CharSpacingWidensEveryCharacter) {
  D.SetOptions(true, false, false, false, 0);
  D.SetGaps(0, 2, 2);  // 10 px a character: 10 fit in 100
  const TRect r{0, 0, 100, 100};
  D.SetDimensions(r, r, 1, 1);
  TStringList lines;
  lines.SetText("aaaa bbbb cccc");
  D.WrapLines(&lines);
  EXPECT_EQ(Lines(), (std::vector<String>{"aaaa bbbb", "cccc"}));
  // 9 x 50 device pixels, plus Round(9 x 2 x 6.25) = 112 (halves to even).
  EXPECT_DOUBLE_EQ(D.CalcWidth(), (450 + 112) / 6.25);
}

TEST_F(DrawTextTest, LongLinesAndHyphenPositionsHaveNoLimit) {
  // Far beyond 4096 characters, and a word whose syllable breaks lie past 255.
  String word;
  for (int i = 0; i < 200; ++i) word += "ба";
  const String text = String(5000, 'x') + " " + word;
  Wrap(text, 10000 / 8 * 8, 1000, false, true);
  const auto lines = Lines();
  ASSERT_FALSE(lines.empty());
  String joined;
  for (const String& l : lines) joined += l;
  EXPECT_EQ(Utf8Length(joined) - std::count(joined.begin(), joined.end(), '-'), 5000 + 1 + 400 - 1);
  std::u32string upper = Utf8ToUtf32(UpperCase(word));
  for (char32_t& c : upper)
    if (c >= 0x430 && c <= 0x44F) c -= 0x20;
  const auto breaks = BreakWord(upper);
  ASSERT_FALSE(breaks.empty());
  EXPECT_GT(breaks.back(), 255);
}

TEST_F(DrawTextTest, WordBreakHyphenatesRussianWords) {
  // "ПЕРЕВОДЧИК": breaks after ПЕ, ПЕРЕ, ПЕРЕВО, ... ; 7 characters fit.
  Wrap("переводчик", 56, 1000, false, true);
  EXPECT_EQ(Lines(), (std::vector<String>{"перево-", "дчик"}));
  // The hyphen takes a copy of the last record.
  EXPECT_EQ(D.Tags().Items(0).Count(), 7);
  // Without syllable breaks the word is cut.
  Wrap("переводчик", 56, 1000, false, false);
  EXPECT_EQ(Lines(), (std::vector<String>{"перевод", "чик"}));
}

TEST(BreakWordTest, Table) {
  struct TCase {
    const char32_t* Word;
    std::vector<int> Breaks;
  };
  const TCase cases[] = {
      {U"ДОМ", {}},                 // shorter than 4
      {U"МАМА", {2}},               // МА-МА
      {U"КОШКА", {2, 3}},           // КО-ШКА, КОШ-КА
      {U"ПЕРЕВОДЧИК", {2, 4, 6, 7}},
      {U"ABCDEF", {}},              // no Russian vowels
  };
  for (const TCase& c : cases) EXPECT_EQ(BreakWord(c.Word), c.Breaks);
}

// ---------------- measures and split ----------------

TEST_F(DrawTextTest, HeightsAndUnusedSpace) {
  // 10 pt at 600 dpi is 83 device pixels: 13.28 report pixels, plus 2 line spacing.
  Wrap("a\nb\nc", 100, 1000);
  EXPECT_NEAR(D.LineHeight(), 15.28, 1e-9);
  EXPECT_NEAR(D.CalcHeight(), 45.84, 1e-9);
  Wrap("", 100);
  EXPECT_EQ(D.CalcHeight(), 0);
  // A box that holds exactly two lines: 0.0001 rather than 0.
  TFont big;
  big.SetName("Arial");
  big.SetSize(12);  // 100 device pixels = 16 report pixels, plus 2 spacing = 18
  D.SetFont(&big);
  Wrap("a\nb\nc", 100, 35);  // E = 36
  EXPECT_DOUBLE_EQ(D.UnusedSpace(), 0.0001);
  Wrap("a\nb\nc", 100, 39);  // E = 40: 2 lines and 4 pixels
  EXPECT_DOUBLE_EQ(D.UnusedSpace(), 4);
  Wrap("a\nb\nc", 100, 10);  // not even one line
  EXPECT_DOUBLE_EQ(D.UnusedSpace(), 0);
}

TEST_F(DrawTextTest, RemainingTextReopensTheRunningTags) {
  TFont big;
  big.SetName("Arial");
  big.SetSize(12);  // 18 report pixels a line
  D.SetFont(&big);
  Wrap("one\n<b><i>two <font color=\"#00FF00\">three\nfour", 1000, 35, true);
  ASSERT_EQ(D.WrappedLines()->Count(), 3);
  const String rest = D.GetRemainingText();
  EXPECT_EQ(rest, "<font color=\"#00FF00\"><i><b>four\r\n");
  EXPECT_EQ(D.GetFittingText(), "one\r\n<b><i>two <font color=\"#00FF00\">three\r\n");
  EXPECT_EQ(D.WrappedLines()->Count(), 2);
  // Everything fits: nothing remains.
  Wrap("one\ntwo", 1000, 100, false);
  EXPECT_EQ(D.GetRemainingText(), "");
  EXPECT_EQ(D.GetFittingText(), "one\r\ntwo\r\n");
}

TEST_F(DrawTextTest, NestedLockIsAnErrorNotAHang) {
  D.Lock();
  EXPECT_TRUE(D.Busy());
  EXPECT_THROW(D.Lock(), EfrxDrawTextBusy);
  D.Unlock();
  EXPECT_NO_THROW(D.Lock());
  D.Unlock();
}

// ---------------- drawing ----------------

TEST_F(DrawTextTest, DeviceWidthsAreCorrectedToTheIdealLayout) {
  // 52 device pixels at 600 dpi = 8.32 report pixels; the device font gives 8. Ten
  // characters should take Round(83.2) = 83 pixels: 3 pixels spread over them.
  D.SetFontMetrics(std::make_shared<TFixedFontMetrics>(52, 100, 80));
  Wrap("abcdefghij", 200);
  D.DrawOnCanvas(&Canvas, haLeft, vaTop);
  auto runs = Texts();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]->Dx, (std::vector<int>{8, 9, 8, 8, 8, 9, 8, 9, 8, 8}));
}

TEST_F(DrawTextTest, JustifiedLineWidensItsBlanks) {
  // "a b c d" is 56 pixels in a 63 pixel box: 7 pixels over 3 blanks.
  Wrap("a b c d eeeee", 63);
  ASSERT_EQ(Lines()[0], "a b c d");
  D.DrawOnCanvas(&Canvas, haBlock, vaTop);
  auto runs = Texts();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0]->Dx, (std::vector<int>{8, 11, 8, 10, 8, 10, 8}));
  // The paragraph's last line is aligned left, not stretched.
  EXPECT_EQ(runs[1]->Dx, (std::vector<int>{8, 8, 8, 8, 8}));
}

TEST_F(DrawTextTest, AlignmentsPlaceLinesInTheBox) {
  struct TCase {
    TfrxHAlign H;
    TfrxVAlign V;
    int X, Y;
  };
  // One line of 5 characters (40 px) in the box (10, 20)-(110, 120); line height at scale
  // 1: Round(13.28 + 2) = 15 px.
  const TCase cases[] = {
      {haLeft, vaTop, 10, 20},    {haRight, vaTop, 71, 20},    {haCenter, vaTop, 40, 20},
      {haLeft, vaBottom, 10, 105}, {haLeft, vaCenter, 10, 62},
  };
  for (const TCase& c : cases) {
    D.SetOptions(true, false, false, false, 0);
    D.SetGaps(0, 0, 2);
    const TRect r{10, 20, 110, 120};
    D.SetDimensions(r, r, 1, 1);
    TStringList lines;
    lines.SetText("hello");
    D.WrapLines(&lines);
    Output.Clear();
    D.DrawOnCanvas(&Canvas, c.H, c.V);
    auto runs = Texts();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->Bounds.Left, c.X) << c.H << "/" << c.V;
    EXPECT_EQ(runs[0]->Bounds.Top, c.Y) << c.H << "/" << c.V;
  }
}

TEST_F(DrawTextTest, LineStepsEndWhereTheIdealBlockEnds) {
  // Three lines: the ideal block is Round(3 x 15.28) = 46 pixels, the device steps are
  // 13 + 2 = 15: the missing pixel goes to the first step.
  D.SetOptions(true, false, false, false, 0);
  D.SetGaps(0, 0, 2);
  const TRect r{10, 20, 110, 220};
  D.SetDimensions(r, r, 1, 1);
  TStringList lines;
  lines.SetText("one\ntwo\nthree");
  D.WrapLines(&lines);
  D.DrawOnCanvas(&Canvas, haLeft, vaTop);
  std::vector<int> tops;
  for (const TRecordedOp* op : Texts()) tops.push_back(op->Bounds.Top);
  EXPECT_EQ(tops, (std::vector<int>{20, 36, 51}));
  // At bottom alignment the block ends 46 pixels above the box's bottom edge.
  Output.Clear();
  D.WrapLines(&lines);
  D.DrawOnCanvas(&Canvas, haLeft, vaBottom);
  tops.clear();
  for (const TRecordedOp* op : Texts()) tops.push_back(op->Bounds.Top);
  EXPECT_EQ(tops, (std::vector<int>{220 - 46, 220 - 46 + 16, 220 - 46 + 31}));
}

TEST_F(DrawTextTest, RunsFollowTheTags) {
  Wrap("ab<b>cd</b>ef", 1000, 1000, true);
  D.DrawOnCanvas(&Canvas, haLeft, vaTop);
  auto runs = Texts();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0]->Text, "ab");
  EXPECT_EQ(runs[1]->Text, "cd");
  EXPECT_EQ(runs[1]->Font.Weight, FW_BOLD);
  EXPECT_EQ(runs[2]->Text, "ef");
  EXPECT_EQ(runs[2]->Font.Weight, FW_NORMAL);
  EXPECT_EQ(runs[1]->Bounds.Left, 16);
  EXPECT_EQ(runs[2]->Bounds.Left, 32);
}

TEST_F(DrawTextTest, Rotation90WrapsToTheHeightAndStartsBottomLeft) {
  D.SetOptions(true, false, false, false, 90);
  D.SetGaps(0, 0, 2);
  const TRect r{10, 20, 40, 120};  // 30 wide, 100 high: 12 characters a line
  D.SetDimensions(r, r, 1, 1);
  TStringList lines;
  lines.SetText("aaaa bbbb cccc");
  D.WrapLines(&lines);
  EXPECT_EQ(Lines(), (std::vector<String>{"aaaa bbbb", "cccc"}));
  // Drawn upwards from the bottom-left corner: the ink is taller than wide and sits at
  // the bottom of the box.
  TBitmap bmp;
  bmp.SetSize(60, 140);
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(TRect{0, 0, 60, 140});
  D.DrawOnCanvas(bmp.Canvas(), haLeft, vaTop);
  int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (int y = 0; y < 140; ++y)
    for (int x = 0; x < 60; ++x)
      if (bmp.Canvas()->Pixels(x, y) != clWhite) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxX, 0) << "nothing drawn";
  EXPECT_GE(minX, 10);
  EXPECT_LE(maxX, 40);
  EXPECT_GT(maxY - minY, 2 * (maxX - minX));
  EXPECT_GE(maxY, 100);
  EXPECT_LE(maxY, 120);
}

TEST_F(DrawTextTest, RotationsStartAtTheirCorners) {
  // One short line in a 100 x 100 box at (20, 20): the ink hugs the side the rotated
  // text starts from, and runs along the right axis.
  struct TCase {
    int Rotation;
    bool Vertical;            // the ink is taller than wide
    bool NearLeft, NearTop;   // which half of the box holds the ink's centre
  };
  const TCase cases[] = {
      {0, false, true, true},      // from the top-left corner, rightwards
      {90, true, true, false},     // from the bottom-left corner, upwards
      {180, false, false, false},  // from the bottom-right corner, leftwards
      {270, true, false, true},    // from the top-right corner, downwards
  };
  for (const TCase& c : cases) {
    D.SetOptions(true, false, false, false, c.Rotation);
    D.SetGaps(0, 0, 2);
    const TRect r{20, 20, 120, 120};
    D.SetDimensions(r, r, 1, 1);
    TStringList lines;
    lines.SetText("abcde");
    D.WrapLines(&lines);
    TBitmap bmp;
    bmp.SetSize(140, 140);
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(TRect{0, 0, 140, 140});
    D.DrawOnCanvas(bmp.Canvas(), haLeft, vaTop);
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int y = 0; y < 140; ++y)
      for (int x = 0; x < 140; ++x)
        if (bmp.Canvas()->Pixels(x, y) != clWhite) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << c.Rotation << ": nothing drawn";
    EXPECT_EQ(maxY - minY > maxX - minX, c.Vertical) << c.Rotation;
    EXPECT_EQ((minX + maxX) / 2 < 70, c.NearLeft) << c.Rotation;
    EXPECT_EQ((minY + maxY) / 2 < 70, c.NearTop) << c.Rotation;
    EXPECT_GE(minX, 20) << c.Rotation;
    EXPECT_LE(maxX, 120) << c.Rotation;
    EXPECT_GE(minY, 20) << c.Rotation;
    EXPECT_LE(maxY, 120) << c.Rotation;
  }
}

TEST_F(DrawTextTest, SameWordsAt96And600Dpi) {
  // Real fonts: the layout wraps once at 600 dpi; drawn at 96 dpi (scale 1) and at
  // 600 dpi (scale 6.25) each line holds the same words and is exactly as wide as the
  // ideal layout says.
  TfrxDrawText d;
  d.SetFont(&Font);
  d.SetOptions(true, false, false, false, 0);
  d.SetGaps(0, 0, 2);
  const String text = "The quick brown fox jumps over the lazy dog while the travel agency plans its tours";
  for (double scale : {1.0, 6.25}) {
    const TRect unscaled{0, 0, 150, 400};
    const TRect scaled{0, 0, static_cast<int>(150 * scale), static_cast<int>(400 * scale)};
    d.SetDimensions(unscaled, scaled, scale, scale);
    TStringList lines;
    lines.SetText(text);
    d.WrapLines(&lines);
    std::vector<String> wrapped;
    for (int i = 0; i < d.WrappedLines()->Count(); ++i) wrapped.push_back(d.WrappedLines()->Strings(i));
    ASSERT_GT(wrapped.size(), 2u);
    TRecordingDC dc;
    dc.SetPixelsPerInch(static_cast<int>(96 * scale));
    TCanvas canvas;
    canvas.SetHandle(&dc);
    d.DrawOnCanvas(&canvas, haLeft, vaTop);
    std::vector<String> drawn;
    for (const TRecordedOp& op : dc.Operations())
      if (op.Kind == TRecordedOp::okText) {
        drawn.push_back(op.Text);
        const int ideal = static_cast<int>(Round(d.Canvas()->TextWidth(op.Text) / 6.25 * scale));
        EXPECT_EQ(std::accumulate(op.Dx.begin(), op.Dx.end(), 0), ideal) << op.Text << " at " << scale;
      }
    EXPECT_EQ(drawn, wrapped) << scale;
  }
}

}  // namespace
