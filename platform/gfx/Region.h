// Regions: sets of pixels kept as horizontal bands of half-open spans, exact for any
// combination. TRegion is a value; what the original kept as a region handle is a TRegion
// (or a pointer to one where "no region" must be told apart).
#pragma once

#include <vector>

#include "platform/gfx/Geometry.h"

// Combine modes.
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
// Region kinds as the region calls report them.
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
// Polygon fill modes.
enum : int { ALTERNATE = 1, WINDING = 2 };

class TRegion {
public:
  TRegion() = default;
  explicit TRegion(const TRect& R);

  static TRegion CreateRectRgn(int Left, int Top, int Right, int Bottom);
  static TRegion CreateRectRgnIndirect(const TRect& R) { return TRegion(R); }
  // The ellipse inscribed in the rectangle.
  static TRegion CreateEllipticRgn(int Left, int Top, int Right, int Bottom);
  static TRegion CreateRoundRectRgn(int Left, int Top, int Right, int Bottom, int EllipseWidth,
                                    int EllipseHeight);
  // Pixels whose centres lie inside the polygon, by the fill mode's rule.
  static TRegion CreatePolygonRgn(const TPoint* Points, int Count, int FillMode = ALTERNATE);

  // This := A (mode) B; returns the kind of the result. A and B may be this region.
  int Combine(const TRegion& A, const TRegion& B, int Mode);
  void Offset(int dx, int dy);
  bool PtInRegion(int X, int Y) const;
  // True when any pixel of R lies in the region.
  bool RectInRegion(const TRect& R) const;
  // Bounding box; (0, 0, 0, 0) when empty.
  TRect GetRgnBox() const;
  int Kind() const;
  bool IsEmpty() const { return FBands.empty(); }
  // The region as disjoint rectangles, top to bottom, left to right.
  std::vector<TRect> Rects() const;
  // The parts of R that lie in the region.
  std::vector<TRect> Clip(const TRect& R) const;
  void Clip(const TRect& R, std::vector<TRect>& Out) const;

  friend bool operator==(const TRegion& A, const TRegion& B);

private:
  struct TBand {
    int Top, Bottom;
    std::vector<int> Xs;  // pairs of [left, right)
    friend bool operator==(const TBand&, const TBand&) = default;
  };
  std::vector<TBand> FBands;

  void Append(int Top, int Bottom, std::vector<int>&& Xs);
  const TBand* BandAt(int Y) const;
};

// The original's free functions.
inline int CombineRgn(TRegion& Dest, const TRegion& A, const TRegion& B, int Mode) {
  return Dest.Combine(A, B, Mode);
}
inline int OffsetRgn(TRegion& R, int dx, int dy) {
  R.Offset(dx, dy);
  return R.Kind();
}
inline bool PtInRegion(const TRegion& R, int X, int Y) { return R.PtInRegion(X, Y); }
inline bool RectInRegion(const TRegion& R, const TRect& Rc) { return R.RectInRegion(Rc); }
inline int GetRgnBox(const TRegion& R, TRect& Box) {
  Box = R.GetRgnBox();
  return R.Kind();
}
inline bool EqualRgn(const TRegion& A, const TRegion& B) { return A == B; }
inline void SetRectRgn(TRegion& R, int Left, int Top, int Right, int Bottom) {
  R = TRegion::CreateRectRgn(Left, Top, Right, Bottom);
}
