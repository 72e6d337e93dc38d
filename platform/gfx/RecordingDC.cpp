/*
 * Turns each drawing call into a self-contained entry in FOps and can later replay the list on
 * another context. The Do... hooks go through Add, which stamps the bounds and the clip box of
 * that moment, and then copy in the tools, points, text or pixels they need, so an entry does not
 * depend on later changes to the context. Bounds and Text only read the list. PlayBack walks it in
 * drawing order, maps coordinates onto the target and reissues each entry as an ordinary drawing
 * call.
 */
#include "platform/gfx/RecordingDC.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gfx/PixelDC.h"

namespace {

// The box a text run covers once turned by its font's escapement (tenths of a degree,
// counter-clockwise about the run's origin); the unturned cell when it is not turned.
TRect RunBox(const TRect& Cell, int Escapement) {
  // Whole turns are returned untouched, which keeps the exact integer cell free of floating-point
  // rounding.
  if (Escapement % 3600 == 0) return Cell;
  const double a = Escapement * M_PI / 1800.0, c = std::cos(a), s = std::sin(a);
  const double w = Cell.Width(), h = Cell.Height();
  double left = Cell.Left, top = Cell.Top, right = left, bottom = top;
  // The origin corner stays fixed, so just the other three are turned. Y grows downwards, hence
  // the minus before dx * s. A 30 x 10 cell at (10, 20) turned by 900 runs upwards and covers
  // about (10, -10) to (20, 20).
  for (auto [dx, dy] : {std::pair{w, 0.0}, std::pair{0.0, h}, std::pair{w, h}}) {
    const double x = Cell.Left + dx * c + dy * s, y = Cell.Top - dx * s + dy * c;
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  // Rounding outwards keeps partly covered pixels inside the box.
  return Rect(int(std::floor(left)), int(std::floor(top)), int(std::ceil(right)), int(std::ceil(bottom)));
}

}  // namespace

// The returned reference points into FOps and holds only until the next Add, which may move the
// vector's storage. A clip of several rectangles is reduced to its bounding box here.
TRecordedOp& TRecordingDC::Add(TRecordedOp::TKind Kind, const TRect& Bounds) {
  TRecordedOp op;
  op.Kind = Kind;
  op.Bounds = Bounds;
  op.ClipBox = Clip().GetRgnBox();
  FOps.push_back(std::move(op));
  return FOps.back();
}

void TRecordingDC::DoFillRect(const TRect& R, const TLogBrush& Brush, DWORD Rop) {
  // A fill wholly outside the visible area leaves no entry.
  if (!Clip().RectInRegion(R)) return;
  auto& op = Add(TRecordedOp::okFill, R);
  op.Brush = Brush;
  op.Rop = Rop;
}

void TRecordingDC::DoPolyline(const TPoint* Points, int Count, const TLogPen& Pen, bool LastPixel) {
  (void)LastPixel;
  if (Count < 2) return;
  // Each point counts as a 1 x 1 pixel box, because UnionRect ignores empty rectangles and a
  // horizontal line would otherwise have no height. Points (2, 5) and (9, 5) give (2, 5, 10, 6).
  // The :: is needed because the member Bounds hides the free function.
  TRect b{Points[0].X, Points[0].Y, Points[0].X + 1, Points[0].Y + 1};
  for (int i = 1; i < Count; ++i) UnionRect(b, b, ::Bounds(Points[i].X, Points[i].Y, 1, 1));
  auto& op = Add(TRecordedOp::okLine, b);
  op.Points.assign(Points, Points + Count);
  op.Pen = Pen;
  op.Rop2 = GetROP2();
}

void TRecordingDC::DoShape(const TFigure& Shape) {
  TRect b = Shape.Bounds;
  // Figures given by points get their box from those points; the others use the rectangle they
  // were drawn in.
  if (!Shape.Points.empty()) {
    b = ::Bounds(Shape.Points[0].X, Shape.Points[0].Y, 1, 1);
    for (const TPoint& p : Shape.Points) UnionRect(b, b, ::Bounds(p.X, p.Y, 1, 1));
  }
  auto& op = Add(TRecordedOp::okShape, b);
  op.Shape = Shape;
  op.Pen = CurrentPen();
  op.Brush = CurrentBrush();
  op.Rop2 = GetROP2();
}

void TRecordingDC::DoTextOut(int X, int Y, const String& Text, const std::vector<int>& Dx, const TRect* ClipR) {
  const TLogFont& f = ResolvedFont();
  const TTextMetric& tm = TextMetrics();
  std::vector<int> dx = Dx;
  // Without given advances they are derived from the font. CharExtents yields running totals, so
  // neighbours are subtracted: 6, 11, 19 becomes 6, 5, 8.
  if (dx.empty()) {
    std::vector<int> ext;
    FontMetrics().CharExtents(f, Text, ext);
    dx.resize(ext.size());
    for (size_t i = 0; i < ext.size(); ++i) dx[i] = ext[i] - (i ? ext[i - 1] : 0);
  }
  int w = 0;
  for (int a : dx) w += a;
  // The run is kept by where its turned text lands; it is recorded by its unturned cell,
  // whose top-left corner is the origin it turns about.
  const TRect cell = ::Bounds(X, Y, w, tm.tmHeight);
  TRect b = RunBox(cell, f.Escapement);
  // The turned box decides whether the run is kept: it must meet both the caller's rectangle and
  // the clip region.
  if (ClipR && !IntersectRect(b, b, *ClipR)) return;
  if (!Clip().RectInRegion(b)) return;
  auto& op = Add(TRecordedOp::okText, cell);
  // The caller's rectangle is folded into the stored clip box, which PlayBack later hands to
  // ExtTextOut.
  if (ClipR) IntersectRect(op.ClipBox, op.ClipBox, *ClipR);
  op.Text = Text;
  op.Font = f;
  op.TextColor = GetTextColor();
  op.Dx = std::move(dx);
  op.Ascent = tm.tmAscent;
}

void TRecordingDC::DoBlt(const TRect& Dest, TDeviceContext* Src, const TRect& Source, DWORD Rop,
                         TDeviceContext* Mask, TPoint MaskOrg, std::optional<COLORREF> Transparent) {
  // The entry is added before the source is examined. A blit without a pixel source therefore
  // stays in the list with an empty Image, and PlayBack treats it as a pattern fill with this
  // brush and operation.
  auto& op = Add(TRecordedOp::okImage, Dest);
  op.Rop = Rop;
  op.Brush = CurrentBrush();
  op.Transparent = Transparent;
  TPixelDC* src = Src ? Src->PixelSurface() : nullptr;
  if (!src) return;
  // Keep the source pixels, with masked-out ones turned into the transparent colour.
  int w = std::max(0, Source.Width()), h = std::max(0, Source.Height());
  op.ImageWidth = w;
  op.ImageHeight = h;
  // White is the starting value, so parts of Source that lie outside the source surface stay
  // white.
  op.Image.assign(size_t(w) * h, 0xFFFFFF);
  TPixelDC* mask = Mask ? Mask->PixelSurface() : nullptr;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sx = Source.Left + x, sy = Source.Top + y;
      if (sx < 0 || sy < 0 || sx >= src->DeviceWidth() || sy >= src->DeviceHeight()) continue;
      op.Image[size_t(y) * w + x] = src->ScanLine(sy)[sx] & 0xFFFFFF;
    }
  if (mask) {
    // Masked-out pixels need a key colour; magenta serves when the caller named none. RGBToPixel
    // then converts the key to the byte order of the stored pixels.
    if (!op.Transparent) op.Transparent = RGB(255, 0, 255);
    std::uint32_t key = RGBToPixel(*op.Transparent);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int mx = MaskOrg.X + x, my = MaskOrg.Y + y;
        // White in the mask means left out, and so does any position beyond the mask's edges.
        // Black keeps the source pixel.
        bool white = mx < 0 || my < 0 || mx >= mask->DeviceWidth() || my >= mask->DeviceHeight() ||
                     (mask->ScanLine(my)[mx] & 0xFFFFFF) != 0;
        if (white) op.Image[size_t(y) * w + x] = key;
      }
  }
}

void TRecordingDC::DoAlphaImage(const TRect& Dest, const std::uint32_t* Argb, int Width, int Height) {
  auto& op = Add(TRecordedOp::okImage, Dest);
  op.Rop = SRCCOPY;
  op.Alpha = true;
  op.ImageWidth = Width;
  op.ImageHeight = Height;
  // The pixels are copied, so the caller's buffer may go away afterwards. It must hold Width *
  // Height values.
  op.Image.assign(Argb, Argb + size_t(Width) * Height);
}

void TRecordingDC::DoSetPixel(int X, int Y, COLORREF Color) {
  auto& op = Add(TRecordedOp::okPixel, ::Bounds(X, Y, 1, 1));
  // The colour travels as a solid brush because PlayBack draws the pixel with FillRect.
  op.Brush = SolidBrush(Color);
}

// There are no pixels to read back, so every position reports CLR_INVALID.
COLORREF TRecordingDC::DoGetPixel(int, int) const { return CLR_INVALID; }

TRect TRecordingDC::Bounds() const {
  TRect r;
  for (const auto& op : FOps) {
    TRect b;
    // Text is stored by its unturned cell, so it has to be turned again here before it is clipped.
    // Entries with no visible part add nothing, and an empty list gives an empty rectangle.
    const TRect box = op.Kind == TRecordedOp::okText ? RunBox(op.Bounds, op.Font.Escapement) : op.Bounds;
    if (IntersectRect(b, box, op.ClipBox)) UnionRect(r, r, b);
  }
  return r;
}

String TRecordingDC::Text() const {
  String s;
  for (const auto& op : FOps)
    if (op.Kind == TRecordedOp::okText) {
      if (!s.empty()) s += '\n';
      s += op.Text;
    }
  return s;
}

void TRecordingDC::PlayBack(TDeviceContext& Target, int dx, int dy) const {
  // Mapping a unit square onto a unit square gives a scale of 1, which leaves a pure shift by (dx,
  // dy).
  PlayBack(Target, Rect(0, 0, 1, 1), Rect(dx, dy, dx + 1, dy + 1));
}

void TRecordingDC::PlayBack(TDeviceContext& Target, const TRect& Source, const TRect& Dest) const {
  // An empty source would make the scale divisions below divide by zero.
  if (Source.Width() == 0 || Source.Height() == 0) return;
  double sx = double(Dest.Width()) / Source.Width(), sy = double(Dest.Height()) / Source.Height();
  // Edges are mapped rather than sizes, so rectangles that share an edge still share it after
  // rounding. At half scale 0..3 and 3..6 become 0..2 and 2..3.
  auto X = [&](int x) { return int(std::lround(Dest.Left + (x - Source.Left) * sx)); };
  auto Y = [&](int y) { return int(std::lround(Dest.Top + (y - Source.Top) * sy)); };
  auto P = [&](TPoint p) { return TPoint{X(p.X), Y(p.Y)}; };
  auto R = [&](const TRect& r) { return TRect{X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)}; };
  auto pen = [&](TLogPen p) {
    // Pens of width 0 or 1 keep their width at any scale. Wider ones use the mean of both scales:
    // width 3 at 2 by 1 gives 4.5, rounded to 5.
    if (p.Width > 1) p.Width = std::max(1, int(std::lround(p.Width * (sx + sy) / 2)));
    return p;
  };
  // Saved once and restored after the loop, so the tools and modes selected for the entries do not
  // stay on the target.
  int saved = Target.SaveDC();
  for (const auto& op : FOps) {
    TRect b = R(op.Bounds);
    switch (op.Kind) {
      case TRecordedOp::okFill: {
        Target.SelectBrush(op.Brush);
        Target.PatBlt(b.Left, b.Top, b.Width(), b.Height(), op.Rop);
        break;
      }
      case TRecordedOp::okLine: {
        std::vector<TPoint> pts;
        for (const TPoint& p : op.Points) pts.push_back(P(p));
        Target.SelectPen(pen(op.Pen));
        Target.SetROP2(op.Rop2);
        Target.Polyline(pts.data(), int(pts.size()));
        break;
      }
      case TRecordedOp::okShape: {
        Target.SelectPen(pen(op.Pen));
        Target.SelectBrush(op.Brush);
        Target.SetROP2(op.Rop2);
        Target.SetPolyFillMode(op.Shape.FillMode);
        // A copy is scaled, so the recorded figure can be played back again at another size.
        TFigure s = op.Shape;
        TRect sb = R(s.Bounds);
        for (auto& p : s.Points) p = P(p);
        TPoint st = P(s.Start), en = P(s.End);
        // Corner sizes are lengths, so they are scaled without the shift that positions get.
        int cw = int(std::lround(s.CornerWidth * sx)), ch = int(std::lround(s.CornerHeight * sy));
        switch (s.Kind) {
          case TFigure::skPolygon: Target.Polygon(s.Points.data(), int(s.Points.size())); break;
          case TFigure::skPolyline: Target.Polyline(s.Points.data(), int(s.Points.size())); break;
          case TFigure::skRectangle: Target.Rectangle(sb.Left, sb.Top, sb.Right, sb.Bottom); break;
          case TFigure::skEllipse: Target.Ellipse(sb.Left, sb.Top, sb.Right, sb.Bottom); break;
          case TFigure::skRoundRect: Target.RoundRect(sb.Left, sb.Top, sb.Right, sb.Bottom, cw, ch); break;
          case TFigure::skArc: Target.Arc(sb.Left, sb.Top, sb.Right, sb.Bottom, st.X, st.Y, en.X, en.Y); break;
          case TFigure::skPie: Target.Pie(sb.Left, sb.Top, sb.Right, sb.Bottom, st.X, st.Y, en.X, en.Y); break;
          case TFigure::skChord: Target.Chord(sb.Left, sb.Top, sb.Right, sb.Bottom, st.X, st.Y, en.X, en.Y); break;
        }
        break;
      }
      case TRecordedOp::okText: {
        TLogFont f = op.Font;
        // The sign of the height is kept, since negative means character height and positive means
        // cell height. The limits stop small scales from reaching 0, which would ask for a default
        // size.
        f.Height = f.Height < 0 ? std::min(-1, int(std::lround(f.Height * sy))) : std::max(1, int(std::lround(f.Height * sy)));
        Target.SelectFont(f);
        Target.SetTextColor(op.TextColor);
        Target.SetBkMode(TRANSPARENT);
        // The stored position is the cell's top-left corner, so the target's own alignment must
        // not apply.
        Target.SetTextAlign(TA_LEFT | TA_TOP);
        // Advances scaled on their running sum, so that rounding does not drift.
        std::vector<int> dx(op.Dx.size());
        int sum = 0, prev = 0;
        for (size_t i = 0; i < op.Dx.size(); ++i) {
          sum += op.Dx[i];
          // Advances 5, 5, 5 at half scale have sums 5, 10, 15, which round to 3, 5, 8 and give 3,
          // 2, 3. Rounding each alone would give 9 in total.
          int at = int(std::lround(sum * sx));
          dx[i] = at - prev;
          prev = at;
        }
        TRect clip = R(op.ClipBox);
        Target.ExtTextOut(b.Left, b.Top, ETO_CLIPPED, &clip, op.Text, dx.empty() ? nullptr : dx.data());
        break;
      }
      case TRecordedOp::okImage: {
        if (op.Alpha) {
          Target.AlphaBlend(b.Left, b.Top, b.Width(), b.Height(), op.Image.data(), op.ImageWidth, op.ImageHeight);
          break;
        }
        Target.SelectBrush(op.Brush);
        if (op.Image.empty()) {
          Target.PatBlt(b.Left, b.Top, b.Width(), b.Height(), op.Rop);
          break;
        }
        // The stored pixels are put back on a temporary surface, because the blit calls take a
        // device context as their source.
        TPixelDC img(op.ImageWidth, op.ImageHeight);
        for (int y = 0; y < op.ImageHeight; ++y)
          std::copy_n(op.Image.begin() + size_t(y) * op.ImageWidth, op.ImageWidth, img.ScanLine(y));
        if (op.Transparent)
          Target.TransparentBlt(b.Left, b.Top, b.Width(), b.Height(), &img, 0, 0, op.ImageWidth, op.ImageHeight,
                                *op.Transparent);
        else
          Target.StretchBlt(b.Left, b.Top, b.Width(), b.Height(), &img, 0, 0, op.ImageWidth, op.ImageHeight, op.Rop);
        break;
      }
      case TRecordedOp::okPixel:
        // Scaling down can round both edges to the same value, so the pixel is widened to at least
        // one unit.
        Target.FillRect({b.Left, b.Top, std::max(b.Right, b.Left + 1), std::max(b.Bottom, b.Top + 1)}, op.Brush);
        break;
    }
  }
  Target.RestoreDC(saved);
}
