/*
 * Keeps an area of pixels as horizontal bands and does set operations, hit tests and clipping on
 * it. Bands run from top to bottom without overlapping, and each holds a flat sorted list of
 * edges, left and right in turn, with right and bottom edges exclusive. The shape builders and
 * Combine produce strips in that order and pass them to Append, which merges equal neighbours. The
 * searches, Kind and the comparison rely on this order and merging.
 */
#include "platform/gfx/Region.h"

#include <algorithm>
#include <cmath>

// An empty rectangle yields no band at all, and having no bands is what marks a region as empty.
TRegion::TRegion(const TRect& R) {
  if (!IsRectEmpty(R)) FBands.push_back({R.Top, R.Bottom, {R.Left, R.Right}});
}

TRegion TRegion::CreateRectRgn(int Left, int Top, int Right, int Bottom) {
  // The rectangle calls accept corners in any order.
  return TRegion(Rect(std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right),
                      std::max(Top, Bottom)));
}

// Strips must arrive from top to bottom without overlap, as nothing is sorted here. Empty strips
// are dropped, so every stored band has at least one span.
void TRegion::Append(int Top, int Bottom, std::vector<int>&& Xs) {
  if (Top >= Bottom || Xs.empty()) return;
  // Coalesce with the band above when it touches and has the same spans.
  if (!FBands.empty() && FBands.back().Bottom == Top && FBands.back().Xs == Xs) {
    FBands.back().Bottom = Bottom;
    return;
  }
  FBands.push_back({Top, Bottom, std::move(Xs)});
}

TRegion TRegion::CreateEllipticRgn(int Left, int Top, int Right, int Bottom) {
  // An ellipse is a rounded rectangle whose corner ellipses are as large as the rectangle itself.
  return CreateRoundRectRgn(Left, Top, Right, Bottom, std::abs(Right - Left), std::abs(Bottom - Top));
}

TRegion TRegion::CreateRoundRectRgn(int Left, int Top, int Right, int Bottom, int EllipseWidth,
                                    int EllipseHeight) {
  TRegion r;
  if (Left > Right) std::swap(Left, Right);
  if (Top > Bottom) std::swap(Top, Bottom);
  int w = Right - Left, h = Bottom - Top;
  if (w <= 0 || h <= 0) return r;
  // Corners larger than the rectangle are cut down to its size, then halved to radii.
  double rx = std::min(std::abs(EllipseWidth), w) / 2.0;
  double ry = std::min(std::abs(EllipseHeight), h) / 2.0;
  for (int y = Top; y < Bottom; ++y) {
    // Each row is measured at its pixel centre.
    double cy = y + 0.5;
    double inset = 0;
    if (ry > 0 && rx > 0) {
      double dy = 0;
      if (cy < Top + ry)
        dy = Top + ry - cy;
      else if (cy > Bottom - ry)
        dy = cy - (Bottom - ry);
      if (dy > 0) {
        // The ellipse equation gives the inset at distance dy from the corner's centre. For a 10 x
        // 10 circle the top row has dy 4.5 and t 0.19, so the inset is 2.82, rounded to 3, and the
        // span is 3 to 7.
        double t = 1.0 - (dy * dy) / (ry * ry);
        inset = t <= 0 ? rx : rx - rx * std::sqrt(t);
      }
    }
    int l = Left + int(std::lround(inset));
    int rr = Right - int(std::lround(inset));
    if (l < rr) r.Append(y, y + 1, {l, rr});
  }
  return r;
}

TRegion TRegion::CreatePolygonRgn(const TPoint* Points, int Count, int FillMode) {
  TRegion r;
  if (Points == nullptr || Count < 3) return r;
  int top = Points[0].Y, bottom = Points[0].Y;
  for (int i = 1; i < Count; ++i) {
    top = std::min(top, Points[i].Y);
    bottom = std::max(bottom, Points[i].Y);
  }
  std::vector<std::pair<double, int>> xs;
  for (int y = top; y < bottom; ++y) {
    double cy = y + 0.5;
    xs.clear();
    for (int i = 0; i < Count; ++i) {
      TPoint a = Points[i], b = Points[(i + 1) % Count];
      // Horizontal edges never cross a row's centre line, and skipping them avoids a division by
      // zero below.
      if (a.Y == b.Y) continue;
      // The direction is taken before the swap, since the winding count needs the edge's original
      // sense.
      int dir = b.Y > a.Y ? 1 : -1;
      if (a.Y > b.Y) std::swap(a, b);
      // Corners lie on whole numbers and cy on a half, so a row never passes through a corner and
      // no crossing is counted twice.
      if (cy < a.Y || cy >= b.Y) continue;
      double x = a.X + (cy - a.Y) * double(b.X - a.X) / double(b.Y - a.Y);
      xs.push_back({x, dir});
    }
    std::sort(xs.begin(), xs.end());
    std::vector<int> spans;
    auto add = [&](double x0, double x1) {
      // A pixel belongs to the span when its centre lies from x0 up to but not including x1.
      // Crossings at 2.3 and 5.5 give pixels 2 to 4.
      int l = int(std::ceil(x0 - 0.5)), rr = int(std::ceil(x1 - 0.5));
      if (l >= rr) return;
      if (!spans.empty() && spans.back() >= l)
        spans.back() = std::max(spans.back(), rr);
      else {
        spans.push_back(l);
        spans.push_back(rr);
      }
    };
    // With WINDING a stretch is filled while the directions crossed so far do not cancel out. Any
    // other mode fills between alternate pairs of crossings, so doubly covered parts stay empty.
    if (FillMode == WINDING) {
      int wind = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        wind += xs[i].second;
        if (wind != 0) add(xs[i].first, xs[i + 1].first);
      }
    } else {
      for (size_t i = 0; i + 1 < xs.size(); i += 2) add(xs[i].first, xs[i + 1].first);
    }
    r.Append(y, y + 1, std::move(spans));
  }
  return r;
}

namespace {

// Cuts the row at every edge of either list. Within a piece membership cannot change, so testing
// its left end is enough. For 0..10 minus 4..6 the pieces are 0..4, 4..6 and 6..10, and the first
// and last remain. A null list counts as empty.
std::vector<int> CombineSpans(const std::vector<int>* a, const std::vector<int>* b, int mode) {
  static const std::vector<int> none;
  const std::vector<int>& A = a ? *a : none;
  const std::vector<int>& B = b ? *b : none;
  std::vector<int> xs;
  xs.reserve(A.size() + B.size());
  xs.insert(xs.end(), A.begin(), A.end());
  xs.insert(xs.end(), B.begin(), B.end());
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  auto inside = [](const std::vector<int>& s, int x) {
    for (size_t i = 0; i < s.size(); i += 2)
      if (x >= s[i] && x < s[i + 1]) return true;
    return false;
  };
  std::vector<int> out;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    bool ia = inside(A, xs[i]), ib = inside(B, xs[i]);
    bool in = false;
    switch (mode) {
      case RGN_AND: in = ia && ib; break;
      case RGN_OR: in = ia || ib; break;
      case RGN_XOR: in = ia != ib; break;
      case RGN_DIFF: in = ia && !ib; break;
      default: in = ia; break;
    }
    if (!in) continue;
    // Touching pieces are joined, so equal areas end up with equal edge lists.
    if (!out.empty() && out.back() == xs[i])
      out.back() = xs[i + 1];
    else {
      out.push_back(xs[i]);
      out.push_back(xs[i + 1]);
    }
  }
  return out;
}

}  // namespace

// Binary search for the first band that ends below Y; it needs the bands in order. Null means Y
// lies in a gap or outside. The pointer lasts only until FBands changes.
const TRegion::TBand* TRegion::BandAt(int Y) const {
  auto it = std::upper_bound(FBands.begin(), FBands.end(), Y,
                             [](int y, const TBand& b) { return y < b.Bottom; });
  if (it == FBands.end() || Y < it->Top) return nullptr;
  return &*it;
}

int TRegion::Combine(const TRegion& A, const TRegion& B, int Mode) {
  if (Mode == RGN_COPY) {
    if (this != &A) FBands = A.FBands;
    return Kind();
  }
  // An unknown mode leaves this region unchanged.
  if (Mode < RGN_AND || Mode > RGN_COPY) return RGN_ERROR;
  std::vector<int> ys;
  for (const TRegion* r : {&A, &B})
    for (const auto& b : r->FBands) {
      ys.push_back(b.Top);
      ys.push_back(b.Bottom);
    }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // The result is built apart, so this region may itself be A or B.
  TRegion result;
  // Between neighbouring cuts neither region changes vertically, so one lookup at the top of the
  // strip serves all its rows. Append then rejoins strips that came out alike.
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const TBand* ba = A.BandAt(ys[i]);
    const TBand* bb = B.BandAt(ys[i]);
    if (!ba && !bb) continue;
    result.Append(ys[i], ys[i + 1], CombineSpans(ba ? &ba->Xs : nullptr, bb ? &bb->Xs : nullptr, Mode));
  }
  FBands = std::move(result.FBands);
  return Kind();
}

void TRegion::Offset(int dx, int dy) {
  // Moving everything by the same amount keeps the order and the merging intact.
  for (auto& b : FBands) {
    b.Top += dy;
    b.Bottom += dy;
    for (int& x : b.Xs) x += dx;
  }
}

bool TRegion::PtInRegion(int X, int Y) const {
  const TBand* b = BandAt(Y);
  if (!b) return false;
  for (size_t i = 0; i < b->Xs.size(); i += 2)
    if (X >= b->Xs[i] && X < b->Xs[i + 1]) return true;
  return false;
}

bool TRegion::RectInRegion(const TRect& R) const {
  if (IsRectEmpty(R)) return false;
  for (const auto& b : FBands) {
    // Bands above the rectangle are skipped, and the first one below it ends the search. Merely
    // touching edges do not count as overlap.
    if (b.Bottom <= R.Top) continue;
    if (b.Top >= R.Bottom) break;
    for (size_t i = 0; i < b.Xs.size(); i += 2)
      if (b.Xs[i] < R.Right && b.Xs[i + 1] > R.Left) return true;
  }
  return false;
}

TRect TRegion::GetRgnBox() const {
  if (FBands.empty()) return {};
  // Order gives the top and bottom directly, but any band may reach furthest left or right, so all
  // are examined.
  TRect r{FBands.front().Xs.front(), FBands.front().Top, FBands.front().Xs.back(), FBands.back().Bottom};
  for (const auto& b : FBands) {
    r.Left = std::min(r.Left, b.Xs.front());
    r.Right = std::max(r.Right, b.Xs.back());
  }
  return r;
}

int TRegion::Kind() const {
  if (FBands.empty()) return NULLREGION;
  // This test works because Append merges equal stacked bands: a plain rectangle is always one
  // band with one span.
  if (FBands.size() == 1 && FBands[0].Xs.size() == 2) return SIMPLEREGION;
  return COMPLEXREGION;
}

std::vector<TRect> TRegion::Rects() const {
  std::vector<TRect> out;
  for (const auto& b : FBands)
    for (size_t i = 0; i < b.Xs.size(); i += 2) out.push_back({b.Xs[i], b.Top, b.Xs[i + 1], b.Bottom});
  return out;
}

std::vector<TRect> TRegion::Clip(const TRect& R) const {
  std::vector<TRect> out;
  Clip(R, out);
  return out;
}

void TRegion::Clip(const TRect& R, std::vector<TRect>& Out) const {
  // The caller's vector is emptied first even when nothing results, and can be reused between
  // calls to save allocations.
  Out.clear();
  if (IsRectEmpty(R)) return;
  for (const auto& b : FBands) {
    if (b.Bottom <= R.Top) continue;
    if (b.Top >= R.Bottom) break;
    for (size_t i = 0; i < b.Xs.size(); i += 2) {
      TRect c{std::max(R.Left, b.Xs[i]), std::max(R.Top, b.Top), std::min(R.Right, b.Xs[i + 1]),
              std::min(R.Bottom, b.Bottom)};
      if (!IsRectEmpty(c)) Out.push_back(c);
    }
  }
}

// Comparing bands compares areas, because merging leaves just one way to store a given area.
bool operator==(const TRegion& A, const TRegion& B) { return A.FBands == B.FBands; }
