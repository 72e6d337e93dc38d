// The pictures of the named cursors that no system cursor shape stands for: the report
// preview's hand and magnifier, the designer's format painter and pencil, the grids' drag,
// copy, remove and scroll cursors. The original loaded them from its cursor resources; here
// they are drawn, so that a real window shows each as itself instead of the arrow.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/rtl/Types.h"

struct TCursorPicture {
  int Width = 0;
  int Height = 0;
  // The pixel that points: where the click lands.
  TPoint HotSpot;
  // 0xAARRGGBB, rows top to bottom; every pixel is either opaque or fully transparent.
  std::vector<std::uint32_t> Argb;
};

// The picture of the cursor of that name (as given to LoadCursorByName); false for names a
// system cursor shape stands for and for names the program does not use.
bool DrawNamedCursor(const String& Name, TCursorPicture& Picture);
