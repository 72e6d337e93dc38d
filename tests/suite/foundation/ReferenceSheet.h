// Compares a drawn sheet with its reference image in tests/fixtures/suite/foundation/, within
// a tolerance: channels may differ by a little everywhere (anti-aliasing), and at most one
// pixel in AllowedDivisor may differ by more. With TRAVEL_UPDATE_REFERENCE=1 the sheet is
// written as the new reference instead (look at it before committing).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/PixelDC.h"

// Folder: under tests/fixtures (other test folders keep their sheets beside their own fixtures).
inline void ExpectMatchesReferenceSheet(TBitmap& Sheet, const String& Folder, const String& Name, int AllowedDivisor) {
  const String Reference = String(TRAVEL_FIXTURES) + "/" + Folder + "/" + Name + ".png";
  if (std::getenv("TRAVEL_UPDATE_REFERENCE")) {
    Sheet.Handle()->SaveToPNG(Reference);
    GTEST_SKIP() << "reference written to " << Reference;
  }
  TPngImage Ref;
  Ref.LoadFromFile(Reference);
  ASSERT_EQ(Ref.Width(), Sheet.Width());
  ASSERT_EQ(Ref.Height(), Sheet.Height());
  int Differing = 0;
  for (int Y = 0; Y < Sheet.Height(); ++Y)
    for (int X = 0; X < Sheet.Width(); ++X) {
      const std::uint32_t A = Ref.Image().Pixels[size_t(Y) * size_t(Ref.Width()) + size_t(X)];
      const std::uint32_t B = Sheet.ScanLine(Y)[X];
      int D = 0;
      for (int Shift = 0; Shift <= 16; Shift += 8)
        D = std::max(D, std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)));
      if (D > 48) ++Differing;
    }
  const int Allowed = Sheet.Width() * Sheet.Height() / AllowedDivisor;
  if (Differing > Allowed) Sheet.Handle()->SaveToPNG(Name + "-actual.png");
  EXPECT_LE(Differing, Allowed) << "see " << Name << "-actual.png in the test's build folder";
}

inline void ExpectMatchesReferenceSheet(TBitmap& Sheet, const String& Name, int AllowedDivisor) {
  ExpectMatchesReferenceSheet(Sheet, "suite/foundation", Name, AllowedDivisor);
}
