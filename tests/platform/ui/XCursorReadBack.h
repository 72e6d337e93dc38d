// The cursor the X server shows at the pointer, read back through the XFixes extension, so
// that a test of the real window sees the picture the operator sees. Kept apart from the
// tests because the X headers define names (None, Bool, Status …) that clash with ours.
#pragma once

#include <cstdint>
#include <vector>

struct TXCursorImage {
  int Width = 0;
  int Height = 0;
  int HotX = 0;
  int HotY = 0;
  std::vector<std::uint32_t> Argb;  // rows top to bottom
};

// False when the display cannot be opened or has no XFixes extension.
bool ReadXCursorImage(TXCursorImage& Image);
