/*
 * Checks the look-and-feel painters by comparing what they draw with expected system colours, with
 * another painter's output or with what the platform itself draws. Most drawing goes to a bitmap
 * filled with a known background and is probed at single pixels; a recording device context serves
 * where text positions matter or where nothing may be drawn. Theme activity, system colours and
 * the shared radio button images outlive a single test, so the tests that change them put them
 * back at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/PixelDC.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/gfx/Themes.h"
#include "suite/foundation/cxLookAndFeelPainters.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "suite/foundation/cxRadioImages.h"

namespace {

struct TPainterSurface {
  TBitmap Bitmap;
  TcxCanvas C;
  TPainterSurface(int W, int H, TColor Back = clWhite) : Bitmap(W, H), C(Bitmap.Canvas()) {
    C.Brush()->SetColor(Back);
    C.FillRect(Rect(0, 0, W, H));
  }
  COLORREF At(int X, int Y) { return PixelToRGB(Bitmap.ScanLine(Y)[X]); }
};

struct TRecording {
  TRecordingDC DC{200, 100};
  TCanvas Canvas{&DC};
  TcxCanvas C{&Canvas};
  TRecording() { DC.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13)); }
  // The result points into the device context's own list and must not be used after it; null means
  // that nothing of that kind was drawn.
  const TRecordedOp* First(TRecordedOp::TKind Kind) const {
    for (auto& Op : DC.Operations())
      if (Op.Kind == Kind) return &Op;
    return nullptr;
  }
};

// The tip lies midway along the base and half the base's length away from it: a base from 4 to 10
// on row 6 puts the tip at (7, 9). In the 20 x 10 case the fitted square spans columns 5 to 15,
// which gives a base from 7 to 11 and the tip at (9, 6). The order of the three points depends on
// the direction, so it is checked too.
TEST(CalcArrowPoints, Examples) {
  struct TCase {
    TRect R;
    TcxArrowDirection D;
    bool Square;
    TPoint P0, P1, P2;
  };
  const TCase Cases[] = {
      {Rect(0, 0, 16, 16), adrDown, true, {4, 6}, {10, 6}, {7, 9}},
      {Rect(0, 0, 16, 16), adrUp, true, {7, 6}, {4, 9}, {10, 9}},
      // A wide rectangle is fitted to its centred 10 x 10 square first.
      {Rect(0, 0, 20, 10), adrDown, true, {7, 4}, {11, 4}, {9, 6}},
      // Halves round away from zero: the top is MulDiv(9, 1, 2) = 5.
      {Rect(0, 0, 16, 16), adrRight, true, {6, 5}, {9, 8}, {6, 11}},
  };
  for (const auto& C : Cases) {
    TPoint P[3];
    CalcArrowPoints(C.R, P, C.D, C.Square);
    EXPECT_EQ(P[0], C.P0);
    EXPECT_EQ(P[1], C.P1);
    EXPECT_EQ(P[2], C.P2);
  }
}

// The focus rectangle lies 4 pixels inside the button on each side. That would leave nothing of an
// 8 x 8 button, so such a small one comes back unchanged.
TEST(TcxCustomLookAndFeelPainter, ButtonFocusBoundsAndSizes) {
  auto* P = TcxCustomLookAndFeelPainter::Class();
  TRect R;
  P->ButtonFocusBounds(nullptr, Rect(0, 0, 8, 8), R);
  EXPECT_EQ(R, Rect(0, 0, 8, 8));
  P->ButtonFocusBounds(nullptr, Rect(0, 0, 20, 20), R);
  EXPECT_EQ(R, Rect(4, 4, 16, 16));
  EXPECT_EQ(P->SortAreaSize().cx, 16);
  EXPECT_EQ(TcxUltraFlatLookAndFeelPainter::Class()->CloseButtonSize().cy, 15);
  EXPECT_EQ(TcxStandardLookAndFeelPainter::Class()->ExpandBoxSize(), 12);
  EXPECT_EQ(TcxFlatLookAndFeelPainter::Class()->ExpandBoxSize(), 11);
}

TEST(TcxCustomLookAndFeelPainter, HeaderWidthForTextAddsEdges) {
  TRecording R;
  auto* P = TcxStandardLookAndFeelPainter::Class();
  // Four characters of 8 pixels, a fixed 4, and one pixel for each of the two side borders. A top
  // border adds nothing to the width, hence the 36 below.
  EXPECT_EQ(P->HeaderWidthForText(&R.C, TcxBorders{bLeft, bRight}, "abcd", nullptr), 32 + 4 + 2);
  EXPECT_EQ(P->HeaderWidthForText(&R.C, TcxBorders{bTop}, "abcd", nullptr), 36);
}

TEST(TcxCustomLookAndFeelPainter, ButtonTextRectangle) {
  // 20 high keeps its top; 15 high loses the bottom pixel and moves its top up one.
  struct TCase {
    int Height;
    int Top;
  };
  for (TCase Case : {TCase{20, 2}, TCase{15, 2}}) {
    TRecording R;
    // The 4 extra pixels are the border of 2 above and below, so Case.Height is the height of the
    // inner rectangle.
    TcxStandardLookAndFeelPainter::Class()->DrawButton(&R.C, Rect(0, 0, 100, Case.Height + 4), "Ok", cxbsNormal);
    const TRecordedOp* Text = R.First(TRecordedOp::okText);
    ASSERT_NE(Text, nullptr);
    // Inner rectangle: (2, 2) .. (98, Height + 2), adjusted as described, text centred in it.
    int Top = 2, Bottom = Case.Height + 2;
    // Height 20 gives 2..22, which stays, and the text starts at (2 + 22 - 16) / 2 = 4. Height 15
    // gives 2..17, cut to 2..16 and then raised to 1..16; that is only 15 high, less than the
    // text, so the text starts at 1.
    if ((Bottom - Top) % 2) --Bottom;
    if (Bottom - Top < 18) --Top;
    // Centred only when the 16-pixel text is lower than the rectangle.
    EXPECT_EQ(Text->Bounds.Top, Bottom - Top > 16 ? (Top + Bottom - 16) / 2 : Top) << Case.Height;
  }
}

TEST(TcxCustomLookAndFeelPainter, ContentWithHandlerAndEmptyText) {
  TPainterSurface S(20, 10);
  bool Called = false;
  // Returning true tells DrawContent that the background is done, even though nothing was painted
  // here.
  TcxDrawBackgroundEvent Handler = [&](TcxCanvas*, const TRect&) {
    Called = true;
    return true;
  };
  S.C.Font()->SetColor(clGreen);
  TcxCustomLookAndFeelPainter::Class()->DrawContent(&S.C, Rect(0, 0, 20, 10), Rect(0, 0, 20, 10), taLeftJustify,
                                                    vaTop, false, false, "", nullptr, clRed, clBlue, Handler);
  EXPECT_TRUE(Called);
  EXPECT_EQ(S.At(5, 5), 0xFFFFFFu);  // the handler painted (nothing): no fill
  // Without a handler the last colour passed, blue, fills the rectangle. The text colour passed,
  // red, must not stay behind in the canvas font, which has to be green again afterwards.
  TcxCustomLookAndFeelPainter::Class()->DrawContent(&S.C, Rect(0, 0, 20, 10), Rect(0, 0, 20, 10), taLeftJustify,
                                                    vaTop, false, false, "", nullptr, clRed, clBlue, nullptr);
  EXPECT_EQ(S.At(5, 5), ColorToRGB(clBlue));
  EXPECT_EQ(S.C.Font()->Color(), clGreen);
  EXPECT_EQ(S.C.Brush()->Style(), bsSolid);
}

// The expanded mark has a bar along the middle row 5 but none along column 5, so the pixel at (5,
// 2) tells the two marks apart. An unchecked check mark is plain window colour over its whole
// rectangle.
TEST(Marks, PlusMinusAndCheck) {
  TPainterSurface Minus(11, 11), Plus(11, 11), Check(13, 13);
  DrawPlusMinusMark(&Minus.C, Rect(0, 0, 11, 11), true, clBlack);
  DrawPlusMinusMark(&Plus.C, Rect(0, 0, 11, 11), false, clBlack);
  EXPECT_EQ(Minus.At(2, 5), 0u);
  EXPECT_EQ(Minus.At(5, 2), 0xFFFFFFu);  // no vertical bar when expanded
  EXPECT_EQ(Plus.At(5, 2), 0u);
  TcxCustomLookAndFeelPainter::Class()->DrawCheckMark(&Check.C, Rect(0, 0, 13, 13), cxbsNormal, false, clBlack);
  for (int Y = 0; Y < 13; ++Y)
    for (int X = 0; X < 13; ++X) ASSERT_EQ(Check.At(X, Y), ColorToRGB(clWindow));
}

// Row 10 is halfway down, clear of the top and bottom borders. Going right from column 0 it
// crosses the outer and then the inner border colour, and column Width is the first pixel of the
// button face.
TEST(Painters, DefaultButtonBorders) {
  // Standard: three pixels, black outside; flat: two pixels, black outside; ultra-flat: two window frames.
  struct TCase {
    TcxCustomLookAndFeelPainterClass P;
    int Width;
    TColor Outer, Inner;
  };
  const TCase Cases[] = {{TcxStandardLookAndFeelPainter::Class(), 3, clBlack, clBtnHighlight},
                         {TcxFlatLookAndFeelPainter::Class(), 2, clBlack, clBtnHighlight},
                         {TcxUltraFlatLookAndFeelPainter::Class(), 2, clWindowFrame, clWindowFrame}};
  for (const auto& Case : Cases) {
    EXPECT_EQ(Case.P->ButtonBorderWidth(cxbsDefault), Case.Width);
    TPainterSurface S(30, 20);
    Case.P->DrawButton(&S.C, Rect(0, 0, 30, 20), "", cxbsDefault);
    EXPECT_EQ(S.At(0, 10), ColorToRGB(Case.Outer));
    EXPECT_EQ(S.At(1, 10), ColorToRGB(Case.Inner));
    EXPECT_EQ(S.At(Case.Width, 10), ColorToRGB(Case.P->ButtonFaceColor(cxbsDefault)));
  }
}

// The recording proves that no drawing call was made at all, which unchanged pixels could not:
// painting in the colour already there would go unnoticed. The two cases are a disabled thumb and
// a part without height.
TEST(Painters, ScrollBarPartsThatDrawNothing) {
  for (auto* P : {TcxStandardLookAndFeelPainter::Class(), TcxFlatLookAndFeelPainter::Class(),
                  TcxUltraFlatLookAndFeelPainter::Class(), TcxWinXPLookAndFeelPainter::Class()}) {
    TRecording R;
    P->DrawScrollBarPart(&R.C, false, Rect(0, 0, 17, 30), sbaThumb, cxbsDisabled);
    P->DrawScrollBarPart(&R.C, false, Rect(0, 0, 17, 0), sbaLineUp, cxbsNormal);
    EXPECT_TRUE(R.DC.Operations().empty()) << P->PainterKind();
  }
}

TEST(Painters, HotThumbOnlyLightsUpInUltraFlat) {
  TPainterSurface Std(17, 30), Ultra(17, 30);
  TcxStandardLookAndFeelPainter::Class()->DrawScrollBarPart(&Std.C, false, Rect(0, 0, 17, 30), sbaThumb, cxbsHot);
  TcxUltraFlatLookAndFeelPainter::Class()->DrawScrollBarPart(&Ultra.C, false, Rect(0, 0, 17, 30), sbaThumb, cxbsHot);
  EXPECT_EQ(Std.At(8, 15), ColorToRGB(clBtnFace));
  EXPECT_EQ(Ultra.At(8, 15), COLORREF(GetLightHotColor()));
  EXPECT_EQ(Ultra.At(0, 15), ColorToRGB(clHighlight));
}

// Rows 1 and 8 are the ends of the side edges, next to the top line on row 0 and the bottom line
// on row 9. Toward a neighbour these pixels take the face colour, while the top line still runs
// through to the last column.
TEST(Painters, StandardHeaderCornersTowardNeighbours) {
  TPainterSurface S(20, 10);
  TcxStandardLookAndFeelPainter::Class()->DrawHeaderEdges(&S.C, Rect(0, 0, 20, 10),
                                                          TcxHeaderNeighbors{hnLeft, hnRight}, cxBordersAll);
  EXPECT_EQ(S.At(0, 1), ColorToRGB(clBtnFace));
  EXPECT_EQ(S.At(0, 8), ColorToRGB(clBtnFace));
  EXPECT_EQ(S.At(19, 1), ColorToRGB(clBtnFace));
  EXPECT_EQ(S.At(19, 0), ColorToRGB(clBtnHighlight));
}

TEST(Painters, UltraFlatGroupMarginsAndEdgeSets) {
  auto* P = TcxUltraFlatLookAndFeelPainter::Class();
  // These are left, top, right and bottom margins, not rectangles. A side facing another button
  // gets 1 and an outer side 2, so the gap between two buttons, 1 + 1, equals the outer margin.
  const TRect Expected[] = {Rect(2, 2, 1, 2), Rect(1, 2, 1, 2), Rect(1, 2, 2, 2)};
  for (int I = 0; I < 3; ++I) {
    TRect M;
    P->ButtonGroupMargins(3, I, M);
    EXPECT_EQ(M, Expected[I]) << I;
  }
  EXPECT_EQ(P->HeaderEdgeSet(TcxHeaderNeighbors{hnLeft}), (TcxBorders{bTop, bRight, bBottom}));
  EXPECT_EQ(P->ButtonGlyphColor(cxbsPressed), clHighlightText);
  EXPECT_EQ(P->ButtonGlyphState(cxbsPressed), cxbsNormal);
}

// The native painter looks at the theme state on each call, so the same pointer gives other sizes
// and drawing after SetThemeActive and need not be fetched again.
TEST(Painters, NativeFallsBackWithoutThemes) {
  SetThemeActive(false);
  auto* N = TcxWinXPLookAndFeelPainter::Class();
  auto* S = TcxStandardLookAndFeelPainter::Class();
  EXPECT_EQ(N->BorderWidth(), S->BorderWidth());
  // Not every value follows the standard painter, whose default button border is 3 wide.
  EXPECT_EQ(N->ButtonBorderWidth(cxbsDefault), 2);
  EXPECT_EQ(N->CheckFrameWidth(), 2);
  EXPECT_EQ(N->SortArrowSize().cx, 7);
  TPainterSurface A(40, 20), B(40, 20);
  N->DrawCheckButton(&A.C, Rect(0, 0, 13, 13), cxbsHot, true);
  S->DrawCheckButton(&B.C, Rect(0, 0, 13, 13), cxbsHot, true);
  // The thumb starts at column 14, clear of the 13 pixels of the check box, so one comparison of
  // the surfaces covers both parts.
  N->DrawScrollBarPart(&A.C, true, Rect(14, 0, 40, 17), sbaThumb, cxbsNormal);
  S->DrawScrollBarPart(&B.C, true, Rect(14, 0, 40, 17), sbaThumb, cxbsNormal);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 40; ++X) ASSERT_EQ(A.At(X, Y), B.At(X, Y)) << X << "," << Y;
  SetThemeActive(true);
  EXPECT_EQ(N->CheckFrameWidth(), 0);
  EXPECT_EQ(N->BorderWidth(), 1);
  // A checked hot check box is the theme's state 6.
  TPainterSurface T(13, 13), Direct(13, 13);
  N->DrawCheckMark(&T.C, Rect(0, 0, 13, 13), cxbsHot, true, clBlack);
  DrawThemeBackground(OpenThemeData("Button"), Direct.C.Handle(), 3, 6, Rect(0, 0, 13, 13));
  for (int Y = 0; Y < 13; ++Y)
    for (int X = 0; X < 13; ++X) ASSERT_EQ(T.At(X, Y), Direct.At(X, Y));
  SetThemeActive(false);
}

// The themed tabs area shows the pane's edge where it meets the tabs (top tabs: its top line;
// left tabs: its left line) and cuts off the pane's far edge, so the pane runs on into the
// page below or beside it.
TEST(Painters, NativeTabsAreaShowsThePaneEdgeUnderTheTabs) {
  SetThemeActive(true);
  auto* N = TcxWinXPLookAndFeelPainter::Class();
  // The pane as the theme draws it: its edge and its fill.
  TPainterSurface Pane(40, 40);
  DrawThemeBackground(OpenThemeData("Tab"), Pane.C.Handle(), 9, 0, Rect(0, 0, 40, 40));
  // The corner pixel belongs to the pane's edge and the middle one to its fill. If both had the
  // same colour, the checks below could not tell a far edge that was cut off from one that still
  // shows, hence the assertion.
  const COLORREF Edge = Pane.At(0, 0), Fill = Pane.At(20, 20);
  ASSERT_NE(Edge, Fill);
  const COLORREF Outside = ColorToRGB(clWhite);
  // Both areas are 4 pixels thick. With the tabs above, the area covers rows 10 to 13: row 10
  // shows the edge, row 13 the fill, and rows 9 and 14 keep the background. The other case swaps
  // rows and columns.
  struct TCase {
    const char* Name;
    bool Vertical;
    TRect Area;
    TPoint NearTabs, FarSide, BeyondFarSide, BeyondTabs;
  } Cases[] = {
      {"tabs above", false, Rect(0, 10, 60, 14), {30, 10}, {30, 13}, {30, 14}, {30, 9}},
      {"tabs on the left", true, Rect(10, 0, 14, 60), {10, 30}, {13, 30}, {14, 30}, {9, 30}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPainterSurface S(60, 60);
    N->DrawTabsArea(&S.C, C.Area, cxBordersAll, C.Vertical);
    EXPECT_EQ(S.At(C.NearTabs.X, C.NearTabs.Y), Edge);
    EXPECT_EQ(S.At(C.FarSide.X, C.FarSide.Y), Fill);
    // Clipped to the given area on both sides.
    EXPECT_EQ(S.At(C.BeyondFarSide.X, C.BeyondFarSide.Y), Outside);
    EXPECT_EQ(S.At(C.BeyondTabs.X, C.BeyondTabs.Y), Outside);
  }
  SetThemeActive(false);
}

// The colour follows the parity of X + Y: (0, 0) and (1, 1) are even and share a colour, (1, 0)
// and (0, 1) are odd and have the other.
TEST(PainterImages, ScrollBarPatternsAreCheckerboards) {
  TBitmap* Normal = ScrollBarPatternBitmap(0);
  TBitmap* Pressed = ScrollBarPatternBitmap(1);
  ASSERT_EQ(Normal->Width(), 8);
  EXPECT_EQ(ColorToRGB(Normal->Canvas()->Pixels(0, 0)), ColorToRGB(clBtnFace));
  EXPECT_EQ(ColorToRGB(Normal->Canvas()->Pixels(1, 0)), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(ColorToRGB(Normal->Canvas()->Pixels(1, 1)), ColorToRGB(clBtnFace));
  EXPECT_EQ(ColorToRGB(Pressed->Canvas()->Pixels(0, 0)), 0u);
  EXPECT_EQ(ColorToRGB(Pressed->Canvas()->Pixels(0, 1)), ColorToRGB(cl3DDkShadow));
}

// The box of the pixels of one colour (or, with AOther, of every other colour) on the surface.
TRect BoxOf(TPainterSurface& S, int W, int H, COLORREF AColor, bool AOther) {
  // The box starts inside out, so the first hit sets all four sides, and without a hit the result
  // still counts as empty for IsRectEmpty.
  TRect R = Rect(W, H, -1, -1);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if ((S.At(X, Y) == AColor) != AOther) R = Rect(std::min(R.Left, X), std::min(R.Top, Y), std::max(R.Right, X + 1), std::max(R.Bottom, Y + 1));
  return R;
}

// The suite's radio buttons have the shape of the system's radio glyph: the same circle and the
// same dot as a checked radio button of the platform, only in the suite's colours.
TEST(PainterImages, RadioGlyphHasTheSystemGlyphsCircleAndDot) {
  // The background must be a colour that the glyph itself does not use, or pixels of the glyph
  // would be taken for background and the circle's box would come out too small.
  const TColor Back = clFuchsia;
  TPainterSurface System(CheckGlyphSize, CheckGlyphSize, Back);
  TRect Cell = Rect(0, 0, CheckGlyphSize, CheckGlyphSize);
  System.Bitmap.Canvas()->Handle()->DrawFrameControl(Cell, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
  const TRect Circle = BoxOf(System, CheckGlyphSize, CheckGlyphSize, ColorToRGB(Back), true);
  const TRect Dot = BoxOf(System, CheckGlyphSize, CheckGlyphSize, ColorToRGB(clBtnText), false);
  ASSERT_FALSE(IsRectEmpty(Dot));
  EXPECT_EQ(GetRadioButtonImages()->GlyphWidth(), Circle.Width());
  EXPECT_EQ(GetRadioButtonImages()->GlyphHeight(), Circle.Height());
  const TcxCustomLookAndFeelPainterClass Painters[] = {TcxStandardLookAndFeelPainter::Class(),
                                                 TcxFlatLookAndFeelPainter::Class(),
                                                 TcxUltraFlatLookAndFeelPainter::Class()};
  for (auto* P : Painters) {
    TPainterSurface Suite(20, 20, Back);
    P->DrawRadioButton(&Suite.C, 3, 2, cxbsNormal, true, false, clDefault);
    TRect SuiteCircle = BoxOf(Suite, 20, 20, ColorToRGB(Back), true);
    TRect SuiteDot = BoxOf(Suite, 20, 20, ColorToRGB(clBtnText), false);
    // The glyph was drawn at (3, 2). Moving the boxes back puts them in the coordinates of the
    // system glyph's cell, so the comparison covers position as well as size.
    OffsetRect(SuiteCircle, -3, -2);
    OffsetRect(SuiteDot, -3, -2);
    EXPECT_EQ(SuiteCircle, Circle);
    EXPECT_EQ(SuiteDot, Dot);
  }
}

// Each pixel class of the radio glyph takes its colour from the look, the state, the check state,
// the focus and the design state: ring halves, inner ring, fill and dot.
TEST(PainterImages, RadioButtonPixelClassesTakeTheLooksColours) {
  TcxRadioButtonImageList* L = GetRadioButtonImages();
  const int W = L->GlyphWidth(), H = L->GlyphHeight();
  // The first pixel of each class in scan order becomes its probe. PatternAt indexes these arrays,
  // so its values must stay within 0 to 6; class 0 is the area outside the circle and is not
  // probed.
  TPoint At[7];
  bool Found[7] = {};
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (!Found[L->PatternAt(X, Y)]) {
        Found[L->PatternAt(X, Y)] = true;
        At[L->PatternAt(X, Y)] = {X, Y};
      }
  for (int K = 1; K <= 6; ++K) ASSERT_TRUE(Found[K]) << "pixel class " << K;
  // Outer1 to Dot are the colours expected for pixel classes 1 to 6, in that order. An unchecked
  // button has the dot's pixels too, but in the fill colour. In ultra-flat, the focused, hot and
  // designing cases turn the outer ring to the highlight colour, but a disabled button keeps its
  // shadow ring even when designing.
  struct TCase {
    const char* Name;
    TcxCustomLookAndFeelPainterClass Painter;
    TcxButtonState State;
    bool Checked, Focused, Designing;
    TColor Outer1, Outer2, Inner3, Inner4, Fill, Dot;
  };
  const TColor Hot = GetLightHotColor();
  const TCase Cases[] = {
      {"flat normal checked", TcxFlatLookAndFeelPainter::Class(), cxbsNormal, true, false, false, clBtnShadow,
       clBtnHighlight, cl3DLight, cl3DLight, clWindow, clBtnText},
      {"standard pressed unchecked", TcxStandardLookAndFeelPainter::Class(), cxbsPressed, false, false, false,
       clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnFace, clBtnFace},
      {"ultra-flat normal", TcxUltraFlatLookAndFeelPainter::Class(), cxbsNormal, false, false, false, clBtnShadow,
       clBtnShadow, clWindow, clWindow, clWindow, clWindow},
      {"ultra-flat focused", TcxUltraFlatLookAndFeelPainter::Class(), cxbsNormal, false, true, false, clHighlight,
       clHighlight, clWindow, clWindow, clWindow, clWindow},
      {"ultra-flat hot checked", TcxUltraFlatLookAndFeelPainter::Class(), cxbsHot, true, false, false, clHighlight,
       clHighlight, Hot, Hot, Hot, clBtnText},
      {"ultra-flat designing", TcxUltraFlatLookAndFeelPainter::Class(), cxbsNormal, false, false, true, clHighlight,
       clHighlight, clWindow, clWindow, clWindow, clWindow},
      {"ultra-flat disabled designing checked", TcxUltraFlatLookAndFeelPainter::Class(), cxbsDisabled, true, false,
       true, clBtnShadow, clBtnShadow, clBtnFace, clBtnFace, clBtnFace, clBtnShadow},
  };
  for (const TCase& C : Cases) {
    TPainterSurface S(W, H);
    C.Painter->DrawRadioButton(&S.C, 0, 0, C.State, C.Checked, C.Focused, clDefault, C.Designing);
    const TColor Want[7] = {clNone, C.Outer1, C.Outer2, C.Inner3, C.Inner4, C.Fill, C.Dot};
    for (int K = 1; K <= 6; ++K)
      EXPECT_EQ(S.At(At[K].X, At[K].Y), ColorToRGB(Want[K])) << C.Name << ", pixel class " << K;
  }
}

TEST(PainterImages, RadioButtons) {
  auto* P = TcxUltraFlatLookAndFeelPainter::Class();
  const int W = GetRadioButtonImages()->GlyphWidth(), H = GetRadioButtonImages()->GlyphHeight();
  const int MX = W / 2, MY = H / 2;
  TPainterSurface Default(W, H), Normal(W, H);
  P->DrawRadioButton(&Default.C, 0, 0, cxbsDefault, true, false, clDefault);
  P->DrawRadioButton(&Normal.C, 0, 0, cxbsNormal, true, false, clDefault);
  EXPECT_EQ(GetRadioButtonImages()->Count(), 96);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) ASSERT_EQ(Default.At(X, Y), Normal.At(X, Y));
  // Outside the circle: untouched without a background colour, painted with one.
  EXPECT_EQ(GetRadioButtonImages()->PatternAt(0, 0), 0);
  EXPECT_EQ(Normal.At(0, 0), 0xFFFFFFu);
  TPainterSurface Filled(W, H);
  P->DrawRadioButton(&Filled.C, 0, 0, cxbsNormal, true, false, clRed);
  EXPECT_EQ(Filled.At(0, 0), ColorToRGB(clRed));
  // The dot is the text colour when checked.
  EXPECT_EQ(GetRadioButtonImages()->PatternAt(MX, MY), 6);
  EXPECT_EQ(Normal.At(MX, MY), ColorToRGB(clBtnText));
  // After a system colour change the images are rebuilt with the new colours.
  const int Index = COLOR_BTNTEXT;
  const COLORREF Green = 0x00FF00;
  SetSysColors(1, &Index, &Green);
  // The notification empties the image list and the next draw uses newly made images, so the count
  // of 0 has to be read before drawing again.
  cxSystemColorsChanged();
  EXPECT_EQ(GetRadioButtonImages()->Count(), 0);
  TPainterSurface After(W, H);
  P->DrawRadioButton(&After.C, 0, 0, cxbsNormal, true, false, clDefault);
  EXPECT_EQ(After.At(MX, MY), Green);
  ResetSysColors();
  // Dropping the images once more keeps the green dot out of later tests.
  cxSystemColorsChanged();
}

}  // namespace
