// The radio-button image list: radio glyphs of every look, state and check state, painted
// from a pixel-class map of the glyph's rings, interior and dot in the suite's colours.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"

class TcxCanvas;
class TImageList;
class TBitmap;

class TcxRadioButtonImageList {
public:
  TcxRadioButtonImageList();
  ~TcxRadioButtonImageList();
  // Paints the 96 images when the list holds none: index focused * 48 + designing * 24 +
  // look * 8 + checked * 4 + state - 1 (looks flat, standard, ultra-flat; states normal,
  // hot, pressed, disabled).
  void BuildRadioImages();
  // Drops the images so that the next radio button drawn rebuilds them (system colours changed).
  void Clear();
  int Count() const;
  int GlyphWidth() const { return FWidth; }
  int GlyphHeight() const { return FHeight; }
  // clDefault draws over what is there; any other colour fills the area outside the circle.
  void DrawRadioImage(TcxCanvas* ACanvas, int AIndex, int X, int Y, TColor ABackgroundColor);
  // Pixel classes: 0 outside, 1/2 outer ring halves, 3/4 inner ring halves, 5 interior, 6 dot.
  int PatternAt(int X, int Y) const { return FPattern[size_t(Y * FWidth + X)]; }

private:
  int FWidth, FHeight;
  std::vector<int> FPattern;
  std::unique_ptr<TImageList> FImages;
  std::unique_ptr<TBitmap> FMask;
  void BuildPattern();
};

TcxRadioButtonImageList* GetRadioButtonImages();
