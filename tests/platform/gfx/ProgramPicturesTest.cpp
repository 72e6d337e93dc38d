// The program's pictures are drawn inside the rectangle given, each its own figure.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ProgramPictures.h"

namespace {

constexpr TColor kBack = static_cast<TColor>(0xF0F0F0);

// The picture drawn into (8, 8)-(72, 72) of an 80 x 80 bitmap of kBack, its pixels row by row.
std::vector<TColor> Drawn(TProgramPicture Kind, int* Outside = nullptr) {
  TBitmap bmp;
  bmp.SetSize(80, 80);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(kBack);
  c->FillRect(Rect(0, 0, 80, 80));
  DrawProgramPicture(c, Rect(8, 8, 72, 72), Kind);
  std::vector<TColor> pixels;
  int outside = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) {
      TColor p = c->Pixels(x, y);
      pixels.push_back(p);
      bool in = x >= 8 && x < 72 && y >= 8 && y < 72;
      if (!in && p != kBack) ++outside;
    }
  if (Outside) *Outside = outside;
  return pixels;
}

TEST(ProgramPicturesTest, EachPictureStaysInItsRectangleAndDiffersFromTheOthers) {
  std::set<std::vector<TColor>> seen;
  for (TProgramPicture kind : {ppDatabase, ppGlobe, ppPadlock, ppLamp}) {
    int outside = 0;
    std::vector<TColor> pixels = Drawn(kind, &outside);
    EXPECT_EQ(outside, 0) << kind;
    int painted = 0;
    for (TColor p : pixels) painted += p != kBack;
    // A figure, not a dot: at least a sixth of the square is painted.
    EXPECT_GT(painted, 64 * 64 / 6) << kind;
    EXPECT_TRUE(seen.insert(pixels).second) << kind << " looks like another picture";
  }
}

}  // namespace
