#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/RecordingDC.h"
#include "suite/editors/cxTextLayout.h"
#include "suite/foundation/cxGraphics.h"

namespace {

// A recording surface with fixed metrics: 8 pixels a character, rows Height high.
struct TSurface {
  TRecordingDC DC{400, 400};
  explicit TSurface(int Height = 16, int Ascent = 13) {
    DC.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, Height, Ascent));
  }
  TcxTextRows Rows(const String& Text, int Width, int Flags, int MaxLines = 0) {
    TcxTextParams P = InitTextParams(&DC, Flags);
    TcxTextRows R;
    MakeTextRows(&DC, Text, TRect{0, 0, Width, 400}, MaxLines, R, P);
    return R;
  }
  std::vector<String> Texts(const String& Text, int Width, int Flags) {
    std::vector<String> Out;
    for (const TcxTextRow& Row : Rows(Text, Width, Flags)) Out.push_back(Text.substr(size_t(Row.Start), size_t(Row.Length)));
    return Out;
  }
  std::vector<const TRecordedOp*> Drawn() const {
    std::vector<const TRecordedOp*> R;
    for (auto& Op : DC.Operations())
      if (Op.Kind == TRecordedOp::okText) R.push_back(&Op);
    return R;
  }
};

TEST(TextLayout, WordsWrapAfterTheLastSpaceThatFits) {
  TSurface S;
  struct Case {
    const char* Text;
    int Width;
    int Flags;
    std::vector<String> Rows;
  } Cases[] = {
      {"aaa bbb ccc", 64, cxtlWordBreak, {"aaa bbb ", "ccc"}},
      {"abcdefghij", 40, cxtlWordBreak | cxtlBreakInsideWords, {"abcde", "fghij"}},
      {"one\r\ntwo", 400, cxtlWordBreak, {"one", "two"}},
      {"one\r\ntwo", 400, cxtlSingleLine, {"one\r\ntwo"}},  // single line: line breaks are characters
      {"aaa bbb ccc", 64, cxtlWordBreak | cxtlJustify, {"aaa bbb", "ccc"}},  // justified rows drop trailing spaces
      // Chinese has no spaces (16 pixels a character here): rows end between any two
      // characters that fit, but never before the punctuation that closes a phrase.
      {"九寨沟五日游桂林三日游", 96, cxtlWordBreak, {"九寨沟五日游", "桂林三日游"}},
      {"九寨沟，五日游", 48, cxtlWordBreak, {"九寨", "沟，五", "日游"}},
      {"Tour 九寨沟五日游", 96, cxtlWordBreak, {"Tour 九寨沟", "五日游"}},
      {"九寨沟五日游", 96, cxtlSingleLine, {"九寨沟五日游"}},
  };
  for (const Case& C : Cases) EXPECT_EQ(S.Texts(C.Text, C.Width, C.Flags), C.Rows) << C.Text << " / " << C.Flags;
  const TcxTextRows R = S.Rows("aaa bbb ccc", 64, cxtlWordBreak);
  EXPECT_EQ(R[0].Width, 64);  // the space at the break counts in the width
  EXPECT_EQ(R[0].BreakCount, 2);
}

// Without a break position a word wider than the row stays whole, unless the locale is a
// Far-East one, as the program's Chinese desktop is: there it breaks before the character
// that overflows, whatever the flags ask.
TEST(TextLayout, ALongWordBreaksOnlyWhereAskedOrInAFarEastLocale) {
  struct Restore {
    ~Restore() { cxSetFarEastLocale(true); }
  } RestoreLocale;
  EXPECT_TRUE(cxIsFarEastLocale());
  struct Case {
    bool FarEast;
    int Flags;
    std::vector<String> Rows;
  } Cases[] = {
      {false, cxtlWordBreak, {"abcdefghij ", "xy"}},
      {false, cxtlWordBreak | cxtlBreakInsideWords, {"abcde", "fghij ", "xy"}},
      {true, cxtlWordBreak, {"abcde", "fghij ", "xy"}},
  };
  TSurface S;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.FarEast);
    cxSetFarEastLocale(C.FarEast);
    EXPECT_EQ(S.Texts("abcdefghij xy", 40, C.Flags), C.Rows);
  }
}

// Metrics under which characters measured one by one add up to more than the text measured
// whole, as kerning and rounding make it with real fonts: 8 pixels a character alone, one
// less for every further character of a run.
class TKernedFontMetrics : public TFixedFontMetrics {
public:
  TSize TextExtent(const TLogFont& Font, std::string_view Text) override {
    (void)Font;
    const int N = int(Text.size());  // the texts here are ASCII
    return {N == 0 ? 0 : 8 * N - (N - 1), 16};
  }
  void CharExtents(const TLogFont& Font, std::string_view Text, std::vector<int>& Extents) override {
    (void)Font;
    Extents.clear();
    for (size_t I = 0; I < Text.size(); ++I) Extents.push_back(8 * int(I + 1) - int(I));
  }
};

TEST(TextLayout, ARowIsCutByItsOwnExtentNotBySummedCharacters) {
  TRecordingDC DC{400, 400};
  DC.SetFontMetrics(std::make_shared<TKernedFontMetrics>());
  // Measured, a one-line text is as wide as itself and stays one row.
  TRect Calc{0, 0, 200, 0};
  EXPECT_EQ(DrawTextLayout(&DC, "Tour 1", Calc, cxtlWordBreak | cxtlCalcRect | cxtlReturnRowCount), 1);
  EXPECT_EQ(Calc.Right - Calc.Left, 6 * 8 - 5);
  // Drawn in exactly its width it is one row too.
  TcxTextParams P = InitTextParams(&DC, cxtlWordBreak);
  TcxTextRows Rows;
  MakeTextRows(&DC, "Tour 1", TRect{0, 0, 6 * 8 - 5, 400}, 0, Rows, P);
  EXPECT_EQ(Rows.size(), 1u);
}

TEST(TextLayout, RowsArePlacedByAlignmentAndDistribution) {
  TSurface S(13, 10);
  TcxTextParams P = InitTextParams(&S.DC, cxtlDistribute | cxtlWordBreak);
  TcxTextRows Rows;
  MakeTextRows(&S.DC, "a\r\nb\r\nc", TRect{0, 0, 100, 100}, 0, Rows, P);
  ASSERT_EQ(Rows.size(), 3u);
  PlaceTextRows(TRect{0, 0, 100, 100}, P, Rows);
  EXPECT_EQ(Rows[0].Top, 0);
  EXPECT_EQ(Rows[1].Top, 44);
  EXPECT_EQ(Rows[2].Top, 87);
  TSurface T;
  TcxTextParams Q = InitTextParams(&T.DC, cxtlRight | cxtlBottom);
  TcxTextRows One;
  MakeTextRows(&T.DC, "abc", TRect{10, 10, 110, 110}, 0, One, Q);
  PlaceTextRows(TRect{10, 10, 110, 110}, Q, One);
  EXPECT_EQ(One[0].Left, 110 - 24);
  EXPECT_EQ(One[0].Top, 110 - 16);
}

TEST(TextLayout, EndEllipsisCutsTheLastRowAndMeasuringGivesTheBounds) {
  TSurface S;
  TRect R{0, 0, 48, 16};
  DrawTextLayout(&S.DC, "abcdefghij", R, cxtlSingleLine | cxtlEndEllipsis);
  auto Texts = S.Drawn();
  ASSERT_EQ(Texts.size(), 2u);
  EXPECT_EQ(Texts[0]->Text, "abc");
  EXPECT_EQ(Texts[1]->Text, "...");
  EXPECT_EQ(Texts[1]->Bounds.Left, 24);
  TSurface M;
  TRect Calc{0, 0, 64, 0};
  const int Rows = DrawTextLayout(&M.DC, "aaa bbb ccc", Calc, cxtlWordBreak | cxtlCalcRect | cxtlReturnRowCount);
  EXPECT_EQ(Rows, 2);
  EXPECT_EQ(Calc.Right - Calc.Left, 64);
  EXPECT_EQ(Calc.Bottom - Calc.Top, 32);
  TRect Empty{0, 0, 64, 16};
  EXPECT_EQ(DrawTextLayout(&M.DC, "", Empty, 0), 0);
}

// The answer of a drawing call is where the text ends below the rectangle's top: the last
// row's top plus one line, whatever the vertical alignment placed the rows at.
TEST(TextLayout, DrawingAnswersHowFarBelowTheTopTheTextEnds) {
  struct Case {
    const char* Name;
    const char* Text;
    int Flags;
    int LineHeight;
    int Expected;
  } Cases[] = {
      {"top", "a\r\nb", cxtlWordBreak, 16, 32},
      {"centred", "a\r\nb", cxtlWordBreak | cxtlVCenter, 16, 34 + 32},
      {"bottom", "a\r\nb", cxtlWordBreak | cxtlBottom, 16, 100},
      {"distributed: rows at 0, 44 and 87", "a\r\nb\r\nc", cxtlWordBreak | cxtlDistribute, 13, 87 + 13},
      {"row count", "a\r\nb", cxtlWordBreak | cxtlVCenter | cxtlReturnRowCount, 16, 2},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSurface S(C.LineHeight, C.LineHeight - 3);
    TRect R{0, 10, 100, 110};
    EXPECT_EQ(DrawTextLayout(&S.DC, C.Text, R, C.Flags), C.Expected);
  }
}

TEST(TextLayout, ASelectionIsDrawnOnItsOwnColours) {
  TSurface S;
  TRect R{0, 0, 200, 16};
  DrawTextLayout(&S.DC, "Beijing", R, cxtlSingleLine, 1, 3, 0xFF0000, 0xFFFFFF);
  bool Filled = false;
  for (auto& Op : S.DC.Operations())
    if (Op.Kind == TRecordedOp::okFill && Op.Brush.Color == 0xFF0000) {
      Filled = true;
      EXPECT_EQ(Op.Bounds.Left, 8);
      EXPECT_EQ(Op.Bounds.Right, 32);
    }
  EXPECT_TRUE(Filled);
  auto Texts = S.Drawn();
  ASSERT_GE(Texts.size(), 2u);
  EXPECT_EQ(Texts.back()->TextColor, 0xFFFFFFu);
}

// The canvas forms measure with the canvas's font and draw in its colour, without a selection.
TEST(TextLayout, TheCanvasFormsUseTheCanvasFontAndColour) {
  TSurface S;
  TCanvas Canvas(&S.DC);
  TcxCanvas C(&Canvas);
  Canvas.Font()->SetColor(clRed);
  EXPECT_EQ(InitTextParams(&C, cxtlEndEllipsis).LineHeight, 16);
  EXPECT_EQ(InitTextParams(&C, cxtlEndEllipsis).EllipsisWidth, 24);
  TcxTextParams P = InitTextParams(&C, cxtlWordBreak);
  TcxTextRows Rows;
  EXPECT_TRUE(MakeTextRows(&C, "alpha beta", TRect{0, 0, 48, 400}, 0, Rows, P));
  EXPECT_EQ(Rows.size(), 2u);
  TRect R{0, 10, 100, 110};
  EXPECT_EQ(DrawTextLayout(&C, "a\r\nb", R, cxtlWordBreak), 32);
  auto Texts = S.Drawn();
  ASSERT_EQ(Texts.size(), 2u);
  for (const TRecordedOp* Op : Texts) EXPECT_EQ(Op->TextColor, COLORREF(ColorToRGB(clRed)));
  EXPECT_EQ(Texts[0]->Text, "a");
  EXPECT_EQ(Texts[1]->Text, "b");
  EXPECT_EQ(Texts[1]->Bounds.Top - Texts[0]->Bounds.Top, 16);
  for (auto& Op : S.DC.Operations()) EXPECT_NE(Op.Kind, TRecordedOp::okFill) << "no selection is drawn";
  // The indents narrow the rows' rectangle; the measured rectangle gets them back.
  TRect M{0, 0, 100, 0};
  EXPECT_EQ(DrawTextLayout(&C, "abc", M, cxtlCalcRect | cxtlSingleLine, 0, 5, 7), 16);
  EXPECT_EQ(M, (TRect{0, 0, 5 + 24 + 7, 16}));
}

}  // namespace
