// The small drawing routines the editors' painting shares: cached brushes for any caller,
// polylines with exact pixels, glyphs drawn through a bitmap of the caller's, text flags
// converted both ways, the painter of a look and the memo's text margins.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Themes.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/editors/cxMemo.h"
#include "suite/editors/cxTextLayout.h"
#include "suite/foundation/dxThemeManager.h"

namespace {

COLORREF Rgb(TColor C) { return ColorToRGB(C) & 0xFFFFFF; }
COLORREF At(TBitmap& B, int X, int Y) { return COLORREF(B.Canvas()->Pixels(X, Y)) & 0xFFFFFF; }

std::unique_ptr<TBitmap> Filled(int W, int H, TColor C) {
  auto B = std::make_unique<TBitmap>(W, H);
  B->Canvas()->Brush()->SetColor(C);
  B->Canvas()->FillRect(TRect{0, 0, W, H});
  return B;
}

// The pixels of a bitmap that hold the colour.
std::set<std::pair<int, int>> PixelsOf(TBitmap& B, TColor C) {
  std::set<std::pair<int, int>> R;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X)
      if (At(B, X, Y) == Rgb(C)) R.insert({X, Y});
  return R;
}

TEST(EditPaintRoutines, EveryFormOfTheBrushRequestGivesTheCachedBrush) {
  auto B = Filled(2, 2, clWhite);
  TcxCanvas C(B->Canvas());
  const TColor Colour = TColor(0x123456);
  const TLogBrush& Plain = cxGetSolidBrush(Colour);
  EXPECT_EQ(&cxGetSolidBrush(&C, Colour), &Plain);
  EXPECT_EQ(&cxGetSolidBrush(B->Canvas(), Colour), &Plain);
  EXPECT_EQ(&cxGetSolidBrushForColor(Colour), &Plain);
  EXPECT_EQ(Plain.Color & 0xFFFFFF, Rgb(Colour));
  // A system colour comes from the system's own brushes, whichever form asks.
  EXPECT_EQ(cxGetSolidBrushForColor(clBtnFace).Color & 0xFFFFFF, Rgb(clBtnFace));
}

TEST(EditPaintRoutines, APolylineByRectanglesSetsExactlyTheSegmentsAndTheirEnds) {
  const std::set<std::pair<int, int>> Expected = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3}, {5, 4}};
  struct Case {
    const char* Name;
    std::vector<TPoint> Points;
  } Cases[] = {
      {"right then down", {{1, 1}, {5, 1}, {5, 4}}},
      {"up then left", {{5, 4}, {5, 1}, {1, 1}}},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    auto B = Filled(8, 8, clWhite);
    TcxCanvas C(B->Canvas());
    PolylineByRects(&C, K.Points.data(), 2, true, clRed);
    EXPECT_EQ(PixelsOf(*B, clRed), Expected);
  }
  // Only the segments asked for are drawn.
  auto B = Filled(8, 8, clWhite);
  TcxCanvas C(B->Canvas());
  const TPoint Three[] = {{1, 1}, {5, 1}, {5, 4}};
  PolylineByRects(&C, Three, 1, true, clRed);
  EXPECT_EQ(PixelsOf(*B, clRed), (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
  // With the pen the last point is set as well.
  auto P = Filled(8, 8, clWhite);
  TcxCanvas PC(P->Canvas());
  PolylineByRects(&PC, Three, 2, false, clBlue);
  EXPECT_EQ(At(*P, 5, 4), Rgb(clBlue));
  EXPECT_EQ(At(*P, 1, 1), Rgb(clBlue));
  EXPECT_EQ(At(*P, 1, 2), Rgb(clWhite));
}

TEST(EditPaintRoutines, FillRectByBrushFillsWithTheBrushGiven) {
  auto B = Filled(6, 6, clWhite);
  FillRectByBrush(B->Canvas()->Handle(), TRect{1, 2, 4, 5}, cxGetSolidBrush(clGreen));
  EXPECT_EQ(PixelsOf(*B, clGreen).size(), 9u);
  EXPECT_EQ(At(*B, 1, 2), Rgb(clGreen));
  EXPECT_EQ(At(*B, 4, 5), Rgb(clWhite));
}

TEST(EditPaintRoutines, AGlyphGoesThroughTheCallersBitmapWhenOneIsGiven) {
  // A 2 x 2 blue glyph whose bottom-right pixel is its transparent colour.
  auto Glyph = Filled(2, 2, clBlue);
  Glyph->Canvas()->SetPixels(1, 1, clLime);
  Glyph->SetTransparentColor(clLime);
  // Into a yellow target, which then lands at (1, 1) on the canvas: the glyph's transparent
  // pixel shows the target's yellow, the rest of the target is drawn too.
  auto Target = Filled(3, 3, clYellow);
  auto Canvas = Filled(6, 6, clWhite);
  TcxCanvas C(Canvas->Canvas());
  DrawGlyph(&C, 1, 1, Target.get(), clNone, true, Glyph.get());
  EXPECT_EQ(At(*Canvas, 1, 1), Rgb(clBlue));
  EXPECT_EQ(At(*Canvas, 2, 2), Rgb(clYellow));
  EXPECT_EQ(At(*Canvas, 3, 3), Rgb(clYellow));
  EXPECT_EQ(At(*Canvas, 4, 4), Rgb(clWhite));
  EXPECT_EQ(At(*Canvas, 0, 0), Rgb(clWhite));
  // Without a target, straight onto the canvas over the background colour.
  auto Direct = Filled(6, 6, clWhite);
  TcxCanvas D(Direct->Canvas());
  DrawGlyph(&D, 2, 2, nullptr, clRed, true, Glyph.get());
  EXPECT_EQ(At(*Direct, 2, 2), Rgb(clBlue));
  EXPECT_EQ(At(*Direct, 3, 3), Rgb(clRed));
  EXPECT_EQ(At(*Direct, 4, 4), Rgb(clWhite));
}

TEST(EditPaintRoutines, AnImageOfAListIsDrawnAtTheRectanglesCornerOnTheBackground) {
  TImageList Images(3, 3);
  auto Red = Filled(3, 3, clRed);
  Red->Canvas()->SetPixels(2, 2, clLime);
  Images.AddMasked(Red.get(), clLime);
  auto Canvas = Filled(8, 8, clWhite);
  TcxCanvas C(Canvas->Canvas());
  DrawImageListGlyph(&C, &Images, 0, nullptr, true, clYellow, TRect{2, 3, 7, 7});
  EXPECT_EQ(At(*Canvas, 2, 3), Rgb(clRed));
  EXPECT_EQ(At(*Canvas, 4, 5), Rgb(clYellow));  // the list's see-through pixel shows the background
  EXPECT_EQ(At(*Canvas, 5, 6), Rgb(clWhite));
  EXPECT_EQ(At(*Canvas, 1, 3), Rgb(clWhite));
  // Into a bitmap of the caller's, which is then drawn whole.
  auto Own = Filled(4, 4, clBlue);
  auto Other = Filled(8, 8, clWhite);
  TcxCanvas O(Other->Canvas());
  DrawImageListGlyph(&O, &Images, 0, Own.get(), true, clYellow, TRect{1, 1, 5, 5});
  EXPECT_EQ(At(*Other, 1, 1), Rgb(clRed));
  EXPECT_EQ(At(*Other, 3, 3), Rgb(clBlue));
  EXPECT_EQ(At(*Other, 4, 4), Rgb(clBlue));
  EXPECT_EQ(At(*Other, 5, 5), Rgb(clWhite));
}

TEST(EditPaintRoutines, TextFlagsConvertBothWays) {
  struct Case {
    int Layout, Canvas;
  } Cases[] = {
      {cxtlCenter, cxtfHCenter},         {cxtlRight, cxtfRight},           {cxtlVCenter, cxtfVCenter},
      {cxtlBottom, cxtfBottom},          {cxtlSingleLine, cxtfSingleLine}, {cxtlWordBreak, cxtfWordBreak},
      {cxtlEndEllipsis, cxtfEndEllipsis}, {cxtlNoClip, cxtfNoClip},        {cxtlExpandTabs, cxtfExpandTabs},
      {cxtlCalcRect, cxtfCalcRect},      {0, 0},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Layout);
    EXPECT_EQ(TextLayoutFlagsToCanvasFlags(K.Layout), K.Canvas);
    EXPECT_EQ(CanvasFlagsToTextLayoutFlags(K.Canvas), K.Layout);
  }
  EXPECT_EQ(TextLayoutFlagsToCanvasFlags(cxtlRight | cxtlBottom | cxtlSingleLine),
            cxtfRight | cxtfBottom | cxtfSingleLine);
  // Layout bits without a canvas counterpart are dropped.
  EXPECT_EQ(TextLayoutFlagsToCanvasFlags(cxtlWholeRows | cxtlKeepLeft | cxtlBreakInsideWords), 0);
}

TEST(EditPaintRoutines, ThePainterFollowsTheKindUnlessThemesAreAskedForAndOn) {
  struct Case {
    bool Native;
    TcxLookAndFeelKind Kind;
    TcxCustomLookAndFeelPainterClass Expected;
  } Cases[] = {
      {false, lfFlat, TcxFlatLookAndFeelPainter::Class()},
      {false, lfStandard, TcxStandardLookAndFeelPainter::Class()},
      {false, lfUltraFlat, TcxUltraFlatLookAndFeelPainter::Class()},
      {true, lfFlat, TcxFlatLookAndFeelPainter::Class()},  // themes are off
  };
  SetThemeActive(false);
  for (const Case& K : Cases) EXPECT_EQ(GetLookAndFeelPainterClass(K.Native, K.Kind), K.Expected) << K.Kind;
  SetThemeActive(true);
  struct Restore {
    ~Restore() { SetThemeActive(false); }
  } RestoreThemes;
  ASSERT_TRUE(AreVisualStylesAvailable());
  EXPECT_EQ(GetLookAndFeelPainterClass(true, lfUltraFlat), TcxWinXPLookAndFeelPainter::Class());
  EXPECT_EQ(GetLookAndFeelPainterClass(false, lfUltraFlat), TcxUltraFlatLookAndFeelPainter::Class());
  EXPECT_EQ(GetHotLightColor(), clHotLight);
}

TEST(EditPaintRoutines, MemoTextMarginsFollowTheAlignment) {
  struct Case {
    TAlignment Alignment;
    TRect Margins;
  } Cases[] = {
      {taLeftJustify, TRect{1, 1, 1, 1}},
      {taRightJustify, TRect{0, 1, 2, 1}},
      {taCenter, TRect{1, 1, 1, 1}},
  };
  auto Style = TcxContainerStyle::Create(TcxEditStyle::StaticClass(), nullptr, false);
  for (const Case& K : Cases) {
    SCOPED_TRACE(int(K.Alignment));
    auto P = TcxCustomEditProperties::Create(TcxMemoProperties::StaticClass(), nullptr);
    static_cast<TcxMemoProperties*>(P.get())->Alignment()->SetHorz(K.Alignment);
    auto VD = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
    EXPECT_EQ(GetMemoTextMargins(VD.get()), K.Margins);
  }
}

}  // namespace
