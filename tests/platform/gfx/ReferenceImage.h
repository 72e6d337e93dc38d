// Comparing a drawn picture with its reference PNG in tests/fixtures: the reference is
// written anew when TRAVEL_UPDATE_REFERENCE is set (the test then skips), otherwise a few
// clearly different pixels are allowed, since glyphs may be rasterised a little
// differently by another version of the font library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/PixelDC.h"

// Pixels whose red, green or blue differ by more than 48 between the two pictures.
inline int CountClearlyDifferentPixels(const TPngImage& Reference, TBitmap& Picture) {
  int clear = 0;
  for (int y = 0; y < Picture.Height(); ++y)
    for (int x = 0; x < Picture.Width(); ++x) {
      std::uint32_t a = Reference.Image().Pixels[size_t(y) * size_t(Reference.Width()) + size_t(x)];
      std::uint32_t b = Picture.ScanLine(y)[x];
      int d = 0;
      for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
      if (d > 48) ++clear;
    }
  return clear;
}

// Compares Picture with the fixture Reference (a path), allowing one pixel in Tolerance to
// differ; a failing picture is saved as ActualName in the test's working folder.
inline void ExpectMatchesReference(TBitmap& Picture, const String& Reference, int Tolerance, const String& ActualName) {
  if (std::getenv("TRAVEL_UPDATE_REFERENCE")) {
    Picture.Handle()->SaveToPNG(Reference);
    GTEST_SKIP() << "reference written to " << Reference;
  }
  TPngImage ref;
  ref.LoadFromFile(Reference);
  ASSERT_EQ(ref.Width(), Picture.Width());
  ASSERT_EQ(ref.Height(), Picture.Height());
  int clear = CountClearlyDifferentPixels(ref, Picture);
  int allowed = Picture.Width() * Picture.Height() / Tolerance;
  if (clear > allowed) Picture.Handle()->SaveToPNG(ActualName);
  EXPECT_LE(clear, allowed) << clear << " pixels differ from " << Reference << "; see " << ActualName
                            << " in the test's build folder";
}
