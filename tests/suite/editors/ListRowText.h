// Where the text of a list's first row stands on the screen, for the lists of the editors
// that read in either direction: a white row with dark text, its leading side two to five
// pixels from the text.
#pragma once

#include <gtest/gtest.h>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Harness.h"

namespace edittest {

// The text of AList's first row (painted white with dark text) starts two to five pixels
// from the row's left edge, or, when AAtRight, ends three to six pixels from its right edge;
// either way it stays in its own half of the row.
template <class TList>
void ExpectFirstRowTextAtItsLeadingSide(THarness& H, TList* AList, bool AAtRight) {
  const TRect Row = AList->ItemRect(0);
  int First = -1, Last = -1;
  for (int X = Row.Left; X < Row.Right; ++X)
    for (int Y = Row.Top; Y < Row.Bottom; ++Y)
      if ((H.Pixel(AList->ClientToScreen({X, Y})) & 0xFFFFFF) != 0xFFFFFF) {
        if (First < 0) First = X;
        Last = X;
      }
  ASSERT_GE(First, 0) << "the row shows no text";
  if (AAtRight) {
    EXPECT_GT(First, (Row.Left + Row.Right) / 2);
    EXPECT_LE(Last, Row.Right - 3);
    EXPECT_GE(Last, Row.Right - 6);
  } else {
    EXPECT_LT(Last, (Row.Left + Row.Right) / 2);
    EXPECT_GE(First, Row.Left + 2);
    EXPECT_LE(First, Row.Left + 5);
  }
}

}  // namespace edittest
