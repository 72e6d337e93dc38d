// Pictures for the grid's background tests: a checked tile of two colours.
#pragma once

#include "platform/gfx/Bitmap.h"

// ASize pixels square, in 4-pixel squares of A and B (one colour when they are equal).
inline void DrawTile(TBitmap* ABitmap, int ASize, TColor A, TColor B) {
  ABitmap->SetSize(ASize, ASize);
  for (int Y = 0; Y < ASize; ++Y)
    for (int X = 0; X < ASize; ++X) ABitmap->Canvas()->SetPixels(X, Y, ((X / 4 + Y / 4) % 2) ? A : B);
}
