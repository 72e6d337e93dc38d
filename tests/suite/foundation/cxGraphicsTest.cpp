/*
 * Checks drawing, text placement, clipping and colour blending of the suite canvas against exact
 * pixels, positions and flag values. Shapes are painted on a bitmap that starts out white, so a
 * pixel that is not white was drawn by the test. Text goes to a recording device context, whose
 * fixed font metrics turn the expected positions into plain arithmetic. Surfaces live within one
 * test, but system colours outlast it, so the test that changes one resets it at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/PixelDC.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/rtl/Format.h"
#include "suite/foundation/cxGraphics.h"

namespace {

// A white bitmap with a suite canvas over it.
struct TSurface {
  // The bitmap is declared before the canvas, because it must exist when the canvas is made over
  // it and must outlive it.
  TBitmap Bitmap;
  std::unique_ptr<TcxCanvas> C;
  TSurface(int W, int H) : Bitmap(W, H) {
    Bitmap.Canvas()->Brush()->SetColor(clWhite);
    Bitmap.Canvas()->FillRect(Rect(0, 0, W, H));
    C = std::make_unique<TcxCanvas>(Bitmap.Canvas());
  }
  TColor At(int X, int Y) { return TColor(PixelToRGB(Bitmap.ScanLine(Y)[X])); }
  // The set pixels (not white) as a picture, one string per row.
  std::vector<std::string> Picture() {
    std::vector<std::string> Rows;
    for (int Y = 0; Y < Bitmap.Height(); ++Y) {
      std::string Row;
      for (int X = 0; X < Bitmap.Width(); ++X) Row += At(X, Y) == clWhite ? '.' : '#';
      Rows.push_back(Row);
    }
    return Rows;
  }
};

// Text on a recording canvas with fixed metrics (8 pixels a character, 16 high).
struct TRecordingCanvas {
  TRecordingDC DC{200, 100};
  TCanvas Canvas{&DC};
  TcxCanvas C{&Canvas};
  TRecordingCanvas() { DC.SetFontMetrics(std::make_shared<TFixedFontMetrics>(8, 16, 13)); }
  std::vector<const TRecordedOp*> Texts() const {
    std::vector<const TRecordedOp*> R;
    for (auto& Op : DC.Operations())
      if (Op.Kind == TRecordedOp::okText) R.push_back(&Op);
    return R;
  }
};

// Right and bottom are exclusive, so the rectangle covers pixels 1 to 6. A width of 2 gives
// columns 1 and 2 for the left border and rows 5 and 6 for the bottom one.
TEST(TcxCanvas, FrameRectFillsOnlyTheChosenBordersOfTheWidth) {
  TSurface S(8, 8);
  S.C->FrameRect(Rect(1, 1, 7, 7), clRed, 2, TcxBorders{bLeft, bBottom});
  EXPECT_EQ(S.Picture(), (std::vector<std::string>{"........", ".##.....", ".##.....", ".##.....", ".##.....",
                                                    ".######.", ".######.", "........"}));
  EXPECT_EQ(S.At(1, 1), clRed);
  EXPECT_EQ(S.C->Brush()->Color(), clRed);
}

TEST(TcxCanvas, ComplexFrameAndEdgeUseTheirColourPairs) {
  TSurface S(6, 6);
  S.C->DrawEdge(Rect(0, 0, 6, 6), true, true);  // sunken outer: shadow / highlight
  EXPECT_EQ(ColorToRGB(S.At(0, 3)), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ColorToRGB(S.At(3, 0)), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ColorToRGB(S.At(5, 3)), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(ColorToRGB(S.At(3, 5)), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(S.At(2, 2), clWhite);
}

// The tile is anchored at the canvas origin, not at the corner of the filled rectangle; otherwise
// two adjoining fills would show a seam. The fill from (8, 8) must therefore match the one from
// (0, 0) pixel for pixel.
TEST(TcxCanvas, TiledFillIsContinuousAcrossRectangles) {
  TBitmap Tile(16, 16);
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X) Tile.Canvas()->SetPixels(X, Y, TColor(RGB(X * 16, Y * 16, 7)));
  TSurface A(48, 32), B(48, 32);
  A.C->FillRect(Rect(8, 8, 40, 24), &Tile);
  B.C->FillRect(Rect(0, 0, 48, 32), &Tile);
  for (int Y = 0; Y < 32; ++Y)
    for (int X = 0; X < 48; ++X) {
      const bool Inside = X >= 8 && X < 40 && Y >= 8 && Y < 24;
      ASSERT_EQ(A.At(X, Y), Inside ? B.At(X, Y) : clWhite) << X << "," << Y;
    }
  EXPECT_EQ(B.At(17, 3), TColor(RGB(16, 48, 7)));
}

TEST(TcxCanvas, EmptyTextDrawsNothingAndChangesNothing) {
  TRecordingCanvas R;
  R.C.Brush()->SetStyle(bsSolid);
  R.C.DrawText("", Rect(0, 0, 100, 20), cxtfSingleLine, false);
  EXPECT_TRUE(R.DC.Operations().empty());
  EXPECT_EQ(R.C.Brush()->Style(), bsSolid);
}

struct TTextCase {
  const char* Name;
  int Flags;
  bool Enabled;
  std::vector<TPoint> Positions;  // of the text runs, in drawing order
};

// Disabled text is drawn twice, the highlight one pixel right of and below the shadow, and it is
// the highlight that meets the aligned edge: right aligned it starts at 110 - 24 = 86 and the
// shadow at 85, at the bottom they start at 30 - 16 = 14 and 13. Centred text starts at (10 + 110
// - 24) / 2 = 48 and (10 + 30 - 16) / 2 = 12.
TEST(TcxCanvas, RightAlignedAndDisabledTextPositions) {
  // "Abc" is 24 x 16 in a 100 x 20 rectangle at (10, 10).
  const TTextCase Cases[] = {
      {"right enabled", cxtfRight | cxtfSingleLine, true, {{86, 10}}},
      {"right disabled", cxtfRight | cxtfSingleLine, false, {{86, 11}, {85, 10}}},
      {"centred", cxtfHCenter | cxtfVCenter | cxtfSingleLine, true, {{48, 12}}},
      {"bottom disabled", cxtfBottom | cxtfSingleLine, false, {{11, 14}, {10, 13}}},
  };
  for (const auto& Case : Cases) {
    TRecordingCanvas R;
    R.C.Font()->SetColor(clRed);
    R.C.Brush()->SetStyle(bsSolid);
    R.C.DrawText("Abc", Rect(10, 10, 110, 30), Case.Flags, Case.Enabled);
    auto Texts = R.Texts();
    ASSERT_EQ(Texts.size(), Case.Positions.size()) << Case.Name;
    for (size_t I = 0; I < Texts.size(); ++I) {
      EXPECT_EQ(Texts[I]->Bounds.Left, Case.Positions[I].X) << Case.Name << " run " << I;
      EXPECT_EQ(Texts[I]->Bounds.Top, Case.Positions[I].Y) << Case.Name << " run " << I;
    }
    if (!Case.Enabled) {
      EXPECT_EQ(Texts[0]->TextColor, ColorToRGB(clBtnHighlight)) << Case.Name;
      EXPECT_EQ(Texts[1]->TextColor, ColorToRGB(clBtnShadow)) << Case.Name;
    }
    EXPECT_EQ(R.C.Brush()->Style(), bsSolid) << Case.Name;
    EXPECT_EQ(R.C.Font()->Color(), clRed) << Case.Name;
  }
}

TEST(TcxCanvas, TextFlagTranslation) {
  // Left and top add no bits of their own, so only DT_NOPREFIX remains; it is set unless
  // cxtfShowPrefix is given.
  EXPECT_EQ(cxTextFlagsToDrawTextFlags(cxtfLeft | cxtfTop), UINT(DT_NOPREFIX));
  EXPECT_EQ(cxTextFlagsToDrawTextFlags(cxtfShowPrefix | cxtfHCenter), UINT(DT_CENTER));
  EXPECT_EQ(cxTextFlagsToDrawTextFlags(cxtfWordBreak | cxtfBottom | cxtfEndEllipsis),
            UINT(DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL | DT_BOTTOM | DT_END_ELLIPSIS));
}

TEST(TcxCanvas, ClipRegions) {
  TSurface S(20, 20);
  auto Clip = S.C->GetClipRegion();
  EXPECT_EQ(Clip->Handle.GetRgnBox(), Rect(0, 0, cxNoClipRegionExtent, cxNoClipRegionExtent));
  TcxRegion Inside(Rect(2, 2, 10, 10));
  S.C->SetClipRegion(Inside, rcmIntersect);
  S.C->Brush()->SetColor(clRed);
  S.C->FillRect(Rect(0, 0, 20, 20));
  EXPECT_EQ(S.At(5, 5), clRed);
  EXPECT_EQ(S.At(12, 12), clWhite);
  // Intersecting with a region outside leaves nothing visible.
  TcxRegion Outside(Rect(12, 12, 18, 18));
  // An empty intersection hides further drawing and does not lift the clip: (14, 14) stays white
  // although it lies in the new region, and (5, 5) keeps the red of the first fill.
  S.C->SetClipRegion(Outside, rcmIntersect);
  S.C->Brush()->SetColor(clBlue);
  S.C->FillRect(Rect(0, 0, 20, 20));
  EXPECT_EQ(S.At(5, 5), clRed);
  EXPECT_EQ(S.At(14, 14), clWhite);
}

// Each step works on the result of the one before. Across, 0..10 and 5..15 join to 0..15, taking
// off 0..5 leaves 5..15, the disjoint rectangle empties the region, and the copy replaces it
// whatever it held.
TEST(TcxRegion, CombineModes) {
  TcxRegion A(Rect(0, 0, 10, 10));
  A.Combine(TcxRegion(Rect(5, 0, 15, 10)), rcmUnion);
  EXPECT_EQ(A.Handle.GetRgnBox(), Rect(0, 0, 15, 10));
  A.Combine(TcxRegion(Rect(0, 0, 5, 10)), rcmDiff);
  EXPECT_EQ(A.Handle.GetRgnBox(), Rect(5, 0, 15, 10));
  A.Combine(TcxRegion(Rect(20, 20, 30, 30)), rcmIntersect);
  EXPECT_TRUE(A.IsEmpty());
  A.Combine(TcxRegion(Rect(1, 1, 2, 2)), rcmCopy);
  EXPECT_EQ(A.Handle.GetRgnBox(), Rect(1, 1, 2, 2));
}

TEST(BlendSystemColors, MixesAndFallsBackToTheHighlight) {
  const COLORREF Face = ColorToRGB(clBtnFace), High = ColorToRGB(clHighlight), Win = ColorToRGB(clWindow);
  const COLORREF Hot = COLORREF(GetLightHotColor());
  // Each share is rounded on its own before the sum, which can leave the byte range: with 255 in
  // all three colours it is -5 + 77 + 184 = 256, clamped to 255.
  auto Expect = [&](int (*Get)(COLORREF)) {
    int V = MulDiv(Get(Face), -2, 100) + MulDiv(Get(High), 30, 100) + MulDiv(Get(Win), 72, 100);
    return std::clamp(V, 0, 255);
  };
  EXPECT_EQ(GetRValue(Hot), Expect(GetRValue));
  EXPECT_EQ(GetBValue(Hot), Expect(GetBValue));
  const int Index = COLOR_BTNFACE;
  const COLORREF White = 0xFFFFFF;
  SetSysColors(1, &Index, &White);
  EXPECT_EQ(COLORREF(GetLightPressedColor()), High);
  ResetSysColors();
}

}  // namespace
