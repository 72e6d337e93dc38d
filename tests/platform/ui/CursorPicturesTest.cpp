// The drawn pictures of the program's named cursors: every name the program loads and no
// system shape stands for has one, with its hot spot on the picture's ink, and the pictures
// differ from one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/PixelDC.h"
#include "platform/ui/CursorPictures.h"

namespace {

// The names the report preview and designer, the suite's grids and the second grid load.
const char* const kProgramCursors[] = {
    "frxHAND",           "frxZOOM",           "frxFORMAT",           "frxPENCIL",           "drag",
    "multidrag",         "CX_DRAGCOPYCURSOR", "CX_FULLSCROLLCURSOR", "CX_HORSCROLLCURSOR",  "CX_VERSCROLLCURSOR",
    "CX_UPSCROLLCURSOR", "CX_RIGHTSCROLLCURSOR", "CX_DOWNSCROLLCURSOR", "CX_LEFTSCROLLCURSOR", "CX_REMOVECURSOR",
    "CX_MULTIDRAGCURSOR", "CX_DRAGCURSOR",    "DOWNCUREH",           "LEFTCUREH",           "RIGHTCUREH",
};

std::uint32_t At(const TCursorPicture& P, int X, int Y) { return P.Argb[size_t(Y) * size_t(P.Width) + size_t(X)]; }

TEST(CursorPictures, EachProgramCursorIsDrawnWithItsHotSpotOnItsInk) {
  for (const char* name : kProgramCursors) {
    SCOPED_TRACE(name);
    TCursorPicture p;
    ASSERT_TRUE(DrawNamedCursor(name, p));
    ASSERT_EQ(p.Width, 32);
    ASSERT_EQ(p.Height, 32);
    ASSERT_EQ(p.Argb.size(), 32u * 32u);
    ASSERT_TRUE(p.HotSpot.X >= 0 && p.HotSpot.X < p.Width && p.HotSpot.Y >= 0 && p.HotSpot.Y < p.Height);
    EXPECT_EQ(At(p, p.HotSpot.X, p.HotSpot.Y) >> 24, 0xFFu) << "the hot spot is a pixel of the picture";
    int opaque = 0, clear = 0;
    for (std::uint32_t px : p.Argb) {
      const std::uint32_t alpha = px >> 24;
      EXPECT_TRUE(alpha == 0 || alpha == 0xFF);
      (alpha == 0 ? clear : opaque)++;
    }
    EXPECT_GT(opaque, 40) << "something is drawn";
    EXPECT_GT(clear, 32 * 32 / 3) << "the rest lets the screen show";
  }
  TCursorPicture none;
  EXPECT_FALSE(DrawNamedCursor("ibeam", none)) << "a system shape is not drawn";
  EXPECT_FALSE(DrawNamedCursor("no such cursor", none));
}

// The preview and designer cursors are told apart by their shapes and colours: no two names
// share a picture except the two names of one drag cursor.
TEST(CursorPictures, ThePicturesDifferAndTheReportCursorsHaveColour) {
  const std::set<std::set<String>> aliases = {{"drag", "CX_DRAGCURSOR"}, {"multidrag", "CX_MULTIDRAGCURSOR"}};
  std::map<String, TCursorPicture> pictures;
  for (const char* name : kProgramCursors) ASSERT_TRUE(DrawNamedCursor(name, pictures[name])) << name;
  for (auto a = pictures.begin(); a != pictures.end(); ++a)
    for (auto b = std::next(a); b != pictures.end(); ++b) {
      const bool alias = aliases.count({a->first, b->first}) > 0;
      EXPECT_EQ(a->second.Argb == b->second.Argb, alias) << a->first << " and " << b->first;
    }
  auto coloured = [](const TCursorPicture& p) {
    return std::count_if(p.Argb.begin(), p.Argb.end(), [](std::uint32_t px) {
      const int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
      return (px >> 24) != 0 && (r != g || g != b);
    });
  };
  for (const char* name : {"frxZOOM", "frxFORMAT", "frxPENCIL"}) EXPECT_GT(coloured(pictures[name]), 10) << name;
  // A sheet of them all, to look at.
  TBitmap sheet(36 * int(pictures.size()), 36);
  sheet.Canvas()->Brush()->SetColor(clBtnFace);
  sheet.Canvas()->FillRect(TRect{0, 0, sheet.Width(), 36});
  int left = 2;
  for (const auto& [name, p] : pictures) {
    for (int y = 0; y < p.Height; ++y)
      for (int x = 0; x < p.Width; ++x)
        if (At(p, x, y) >> 24) sheet.Canvas()->SetPixels(left + x, 2 + y, TColor(PixelToRGB(At(p, x, y))));
    left += 36;
  }
  sheet.Handle()->SaveToPNG(::testing::TempDir() + "named-cursors.png");
}

}  // namespace
