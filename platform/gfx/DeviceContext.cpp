/*
 * Does the part of a drawing context that does not depend on the surface: it keeps the state, maps
 * logical to device coordinates and breaks each call down into a few Do... primitives that a
 * derived context carries out. Areas, edges, controls and text backgrounds are all filled through
 * FillDevice. Pens, brushes, font, colours, origins and clip live in FState, which SaveDC and
 * RestoreDC copy as a whole. The resolved font, its metrics and the visible region are worked out
 * when first needed and kept, so code that changes their sources must announce it.
 */
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/FontData.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cmath>
#include <utility>

TDeviceContext::TDeviceContext() = default;

// Falls back to the real metrics the first time they are asked for when none were set.
const std::shared_ptr<TFontMetrics>& TDeviceContext::FontMetricsPtr() const {
  if (!FMetrics) FMetrics = RealFontMetrics();
  return FMetrics;
}

TDeviceContext::~TDeviceContext() = default;

int TDeviceContext::GetDeviceCaps(int Index) const {
  switch (Index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return FPixelsPerInch;
    case HORZRES: return DeviceWidth();
    case VERTRES: return DeviceHeight();
    // Millimetres from pixels, at 25.4 to the inch: 1024 pixels at 96 per inch give 1024 * 254 /
    // 960 = 270.
    case HORZSIZE: return DeviceWidth() * 254 / (FPixelsPerInch * 10);
    case VERTSIZE: return DeviceHeight() * 254 / (FPixelsPerInch * 10);
    case BITSPIXEL: return IsMonochrome() ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return IsMonochrome() ? 2 : -1;
    default: return 0;
  }
}

// The kept text metrics come from the old source, so FontChanged must follow the replacement.
void TDeviceContext::SetFontMetrics(std::shared_ptr<TFontMetrics> Metrics) {
  FMetrics = std::move(Metrics);
  FontChanged();
}

// Like the other selecting calls, hands back the former object so that the caller can select it
// again when done.
TLogPen TDeviceContext::SelectPen(const TLogPen& Pen) { return std::exchange(FState.Pen, Pen); }
TLogBrush TDeviceContext::SelectBrush(const TLogBrush& Brush) { return std::exchange(FState.Brush, Brush); }
TLogFont TDeviceContext::SelectFont(const TLogFont& Font) {
  // Selecting an equal font again changes nothing, so what was worked out for it is kept.
  if (Font == FState.Font) return Font;
  FontChanged();
  return std::exchange(FState.Font, Font);
}

// Gives the selected font with a usable height. A height of 0 stands for 12 pixels at 96 per inch,
// scaled and rounded: at 120 per inch (1440 + 48) / 96 = 15, stored as -15. Negative heights
// measure the characters, not the cell.
const TLogFont& TDeviceContext::ResolvedFont() const {
  if (!FResolved) {
    FResolved = FState.Font;
    if (FResolved->Height == 0) FResolved->Height = -((12 * FPixelsPerInch + 48) / 96);
  }
  return *FResolved;
}

const TTextMetric& TDeviceContext::TextMetrics() const {
  if (!FMetric) FMetric = FontMetrics().GetTextMetrics(ResolvedFont());
  return *FMetric;
}

COLORREF TDeviceContext::SetTextColor(COLORREF Color) { return std::exchange(FState.TextColor, Color & 0xFFFFFF); }
COLORREF TDeviceContext::SetBkColor(COLORREF Color) { return std::exchange(FState.BkColor, Color & 0xFFFFFF); }
// An unknown mode changes nothing and returns 0, which is not a mode itself; SetROP2 and
// SetPolyFillMode refuse in the same way.
int TDeviceContext::SetBkMode(int Mode) {
  if (Mode != TRANSPARENT && Mode != OPAQUE) return 0;
  return std::exchange(FState.BkMode, Mode);
}
int TDeviceContext::SetROP2(int Mode) {
  if (Mode < R2_BLACK || Mode > R2_WHITE) return 0;
  return std::exchange(FState.Rop2, Mode);
}
UINT TDeviceContext::SetTextAlign(UINT Align) { return std::exchange(FState.TextAlign, Align); }
int TDeviceContext::SetPolyFillMode(int Mode) {
  if (Mode != ALTERNATE && Mode != WINDING) return 0;
  return std::exchange(FState.PolyFillMode, Mode);
}
bool TDeviceContext::SetBrushOrgEx(int X, int Y, TPoint* Old) {
  if (Old) *Old = FState.BrushOrg;
  FState.BrushOrg = {X, Y};
  return true;
}

COLORREF TDeviceContext::GetNearestColor(COLORREF Color) const {
  Color &= 0xFFFFFF;
  if (!IsMonochrome()) return Color;
  // Weighted brightness decides between black and white: pure red gives 76 and turns black, pure
  // green gives 150 and turns white.
  int lum = (GetRValue(Color) * 30 + GetGValue(Color) * 59 + GetBValue(Color) * 11) / 100;
  return lum >= 128 ? 0xFFFFFF : 0;
}

bool TDeviceContext::SetWindowOrgEx(int X, int Y, TPoint* Old) {
  if (Old) *Old = FState.WindowOrg;
  FState.WindowOrg = {X, Y};
  return true;
}
bool TDeviceContext::GetWindowOrgEx(TPoint& Org) const {
  Org = FState.WindowOrg;
  return true;
}
bool TDeviceContext::OffsetWindowOrgEx(int dx, int dy, TPoint* Old) {
  return SetWindowOrgEx(FState.WindowOrg.X + dx, FState.WindowOrg.Y + dy, Old);
}
bool TDeviceContext::SetViewportOrgEx(int X, int Y, TPoint* Old) {
  if (Old) *Old = FState.ViewportOrg;
  FState.ViewportOrg = {X, Y};
  return true;
}
bool TDeviceContext::GetViewportOrgEx(TPoint& Org) const {
  Org = FState.ViewportOrg;
  return true;
}
bool TDeviceContext::OffsetViewportOrgEx(int dx, int dy, TPoint* Old) {
  return SetViewportOrgEx(FState.ViewportOrg.X + dx, FState.ViewportOrg.Y + dy, Old);
}
void TDeviceContext::LPtoDP(TPoint* Points, int Count) const {
  for (int i = 0; i < Count; ++i) Points[i] = ToDevice(Points[i]);
}
// The mapping is a shift only, without scale: with window origin 10 and viewport origin 100,
// device 105 is logical 15.
void TDeviceContext::DPtoLP(TPoint* Points, int Count) const {
  for (int i = 0; i < Count; ++i) {
    Points[i].X += FState.WindowOrg.X - FState.ViewportOrg.X;
    Points[i].Y += FState.WindowOrg.Y - FState.ViewportOrg.Y;
  }
}
TRect TDeviceContext::LPtoDP(const TRect& R) const {
  return {ToDeviceX(R.Left), ToDeviceY(R.Top), ToDeviceX(R.Right), ToDeviceY(R.Bottom)};
}

// Returns the depth after saving, so the first saved state is level 1.
int TDeviceContext::SaveDC() {
  FSaved.push_back(FState);
  return int(FSaved.size());
}

bool TDeviceContext::RestoreDC(int SavedDC) {
  // A negative number counts back from the newest state: with three saved, -1 is level 3 and -3 is
  // level 1. Zero and anything beyond the stack fail and change nothing.
  int level = SavedDC < 0 ? int(FSaved.size()) + SavedDC + 1 : SavedDC;
  if (level < 1 || level > int(FSaved.size())) return false;
  FState = FSaved[level - 1];
  // Drops the restored level together with all saved after it, so a level can be restored once.
  FSaved.resize(level - 1);
  // The restored state may carry another clip and font, so everything derived from them has to be
  // worked out again.
  FVisible.reset();
  FontChanged();
  ClipChanged();
  return true;
}

// ---- clipping

void TDeviceContext::SetClip(std::optional<TRegion> Clip) {
  // The one place that replaces the caller's clip, in device coordinates; nullopt removes it. The
  // kept visible region must go with it.
  FState.Clip = std::move(Clip);
  FVisible.reset();
  ClipChanged();
}

// The region that can be drawn on: the device's area, cut by the system region and then by the
// caller's clip. It is kept until one of the setters resets it, and the reference returned is good
// until then.
const TRegion& TDeviceContext::Clip() const {
  if (!FVisible) {
    TRegion all(Rect(0, 0, DeviceWidth(), DeviceHeight()));
    if (FState.System) all.Combine(all, *FState.System, RGN_AND);
    if (FState.Clip) all.Combine(all, *FState.Clip, RGN_AND);
    FVisible = std::move(all);
  }
  return *FVisible;
}

// Kept apart from the caller's clip, so selecting or removing a clip cannot open up area outside
// the system region. The region is copied; null removes the limit.
void TDeviceContext::SetSystemRgn(const TRegion* Rgn) {
  FState.System = Rgn != nullptr ? std::optional<TRegion>(*Rgn) : std::nullopt;
  FVisible.reset();
  ClipChanged();
}

int TDeviceContext::SelectClipRgn(const TRegion* Rgn) {
  if (!Rgn) {
    SetClip(std::nullopt);
    return SIMPLEREGION;
  }
  // The region is taken in device coordinates and not shifted by the origins. The kind returned is
  // that of the visible region, not of the one passed in.
  SetClip(*Rgn);
  return Clip().Kind();
}

int TDeviceContext::ExtSelectClipRgn(const TRegion* Rgn, int Mode) {
  if (Mode == RGN_COPY) return SelectClipRgn(Rgn);
  if (!Rgn) return RGN_ERROR;
  // Without a clip the combination starts from the whole device, so excluding a rectangle leaves
  // the rest. Working on a copy keeps the old clip when combining fails.
  TRegion cur = FState.Clip ? *FState.Clip : TRegion(Rect(0, 0, DeviceWidth(), DeviceHeight()));
  if (cur.Combine(cur, *Rgn, Mode) == RGN_ERROR) return RGN_ERROR;
  SetClip(std::move(cur));
  return Clip().Kind();
}

// Gives the caller's own clip, without the system region; returns 0 and leaves Rgn alone when
// there is none.
int TDeviceContext::GetClipRgn(TRegion& Rgn) const {
  if (!FState.Clip) return 0;
  Rgn = *FState.Clip;
  return 1;
}

int TDeviceContext::GetClipBox(TRect& R) const {
  const TRegion& c = Clip();
  R = c.GetRgnBox();
  // The box goes back to logical coordinates, except an empty one, which is left unshifted.
  if (!IsRectEmpty(R)) {
    OffsetRect(R, FState.WindowOrg.X - FState.ViewportOrg.X, FState.WindowOrg.Y - FState.ViewportOrg.Y);
  }
  return c.Kind();
}

int TDeviceContext::ExcludeClipRect(int Left, int Top, int Right, int Bottom) {
  // These callers pass logical coordinates while clips are kept in device ones, hence the mapping
  // first.
  TRegion r = TRegion::CreateRectRgnIndirect(LPtoDP(Rect(Left, Top, Right, Bottom)));
  return ExtSelectClipRgn(&r, RGN_DIFF);
}

int TDeviceContext::IntersectClipRect(int Left, int Top, int Right, int Bottom) {
  TRegion r = TRegion::CreateRectRgnIndirect(LPtoDP(Rect(Left, Top, Right, Bottom)));
  return ExtSelectClipRgn(&r, RGN_AND);
}

int TDeviceContext::OffsetClipRgn(int dx, int dy) {
  if (FState.Clip) {
    TRegion r = *FState.Clip;
    r.Offset(dx, dy);
    SetClip(std::move(r));
  }
  return Clip().Kind();
}

bool TDeviceContext::RectVisible(const TRect& R) const {
  TRect d = LPtoDP(R);
  // The corners may come in any order; the region test gets them sorted.
  TRect n{std::min(d.Left, d.Right), std::min(d.Top, d.Bottom), std::max(d.Left, d.Right),
          std::max(d.Top, d.Bottom)};
  return Clip().RectInRegion(n);
}

bool TDeviceContext::PtVisible(int X, int Y) const { return Clip().PtInRegion(ToDeviceX(X), ToDeviceY(Y)); }

// ---- areas

DWORD TDeviceContext::Rop2ToRop3(int Rop2) {
  // Widens a mode over pen and destination to the eight-bit table of a ternary operation by
  // ignoring the source bit. R2_COPYPEN, 13, gives 12, set where the pen is 1, and so 0xF0, the
  // code in PATCOPY; R2_XORPEN, 7, gives 0x5A, the code in PATINVERT. Modes out of range are
  // clamped.
  unsigned t4 = unsigned(std::clamp(Rop2, 1, 16) - 1);
  unsigned t8 = 0;
  for (unsigned i = 0; i < 8; ++i) {
    unsigned p = (i >> 2) & 1, d = i & 1;
    if (t4 & (1u << ((p << 1) | d))) t8 |= 1u << i;
  }
  return DWORD(t8) << 16;
}

void TDeviceContext::FillDevice(const TRect& R, const TLogBrush& Brush, DWORD Rop) {
  // Callers count on this: bands computed for tiny rectangles may come out empty or reversed and
  // are dropped here.
  if (IsRectEmpty(R)) return;
  DoFillRect(R, Brush, Rop);
}

void TDeviceContext::FillRect(const TRect& R, const TLogBrush& Brush) {
  if (Brush.Style == BS_NULL) return;
  FillDevice(LPtoDP(R), Brush, PATCOPY);
}

void TDeviceContext::FrameRect(const TRect& R, const TLogBrush& Brush) {
  if (Brush.Style == BS_NULL || IsRectEmpty(R)) return;
  TRect d = LPtoDP(R);
  // The top and bottom bands own the corners; the side bands run between them and vanish when the
  // frame is less than three pixels high.
  FillDevice({d.Left, d.Top, d.Right, d.Top + 1}, Brush, PATCOPY);
  FillDevice({d.Left, d.Bottom - 1, d.Right, d.Bottom}, Brush, PATCOPY);
  FillDevice({d.Left, d.Top + 1, d.Left + 1, d.Bottom - 1}, Brush, PATCOPY);
  FillDevice({d.Right - 1, d.Top + 1, d.Right, d.Bottom - 1}, Brush, PATCOPY);
}

// The operation only reads the destination, so an empty brush will do.
void TDeviceContext::InvertRect(const TRect& R) { FillDevice(LPtoDP(R), {}, DSTINVERT); }

void TDeviceContext::DrawFocusRect(const TRect& R) {
  if (IsRectEmpty(R)) return;
  // A one-pixel checker of white and black, XORed: every other pixel of the frame inverts.
  static const auto checker = [] {
    // The 2 x 2 cell has white on one diagonal and black on the other. XOR with white inverts a
    // pixel, XOR with black leaves it.
    auto p = std::make_shared<TBrushPattern>();
    p->Width = p->Height = 2;
    p->Pixels = {0xFFFFFF, 0, 0, 0xFFFFFF};
    return std::shared_ptr<const TBrushPattern>(p);
  }();
  TLogBrush b{BS_PATTERN, 0, 0, checker};
  TRect d = LPtoDP(R);
  // The four bands do not overlap, so a second call restores every pixel.
  FillDevice({d.Left, d.Top, d.Right, d.Top + 1}, b, PATINVERT);
  // In a frame one pixel high the bottom row is the top row, and a second XOR would wipe out the
  // first; the right column is guarded for the same reason.
  if (d.Bottom - 1 > d.Top) FillDevice({d.Left, d.Bottom - 1, d.Right, d.Bottom}, b, PATINVERT);
  FillDevice({d.Left, d.Top + 1, d.Left + 1, d.Bottom - 1}, b, PATINVERT);
  if (d.Right - 1 > d.Left) FillDevice({d.Right - 1, d.Top + 1, d.Right, d.Bottom - 1}, b, PATINVERT);
}

void TDeviceContext::FillRgn(const TRegion& Rgn, const TLogBrush& Brush) {
  if (Brush.Style == BS_NULL) return;
  // Moved as a copy from logical to device coordinates, then filled rectangle by rectangle; the
  // caller's region stays as it was.
  TRegion d = Rgn;
  d.Offset(FState.ViewportOrg.X - FState.WindowOrg.X, FState.ViewportOrg.Y - FState.WindowOrg.Y);
  for (const TRect& r : d.Rects()) FillDevice(r, Brush, PATCOPY);
}

void TDeviceContext::PaintRgn(const TRegion& Rgn) { FillRgn(Rgn, FState.Brush); }

void TDeviceContext::InvertRgn(const TRegion& Rgn) {
  TRegion d = Rgn;
  d.Offset(FState.ViewportOrg.X - FState.WindowOrg.X, FState.ViewportOrg.Y - FState.WindowOrg.Y);
  for (const TRect& r : d.Rects()) FillDevice(r, {}, DSTINVERT);
}

bool TDeviceContext::PatBlt(int X, int Y, int Width, int Height, DWORD Rop) {
  TRect r = LPtoDP(Rect(X, Y, X + Width, Y + Height));
  // A negative width or height extends to the left or upwards, so the corners are sorted before
  // filling.
  TRect n{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
  FillDevice(n, FState.Brush, Rop);
  return true;
}

bool TDeviceContext::BitBlt(int X, int Y, int Width, int Height, TDeviceContext* Src, int XSrc,
                            int YSrc, DWORD Rop) {
  return StretchBlt(X, Y, Width, Height, Src, XSrc, YSrc, Width, Height, Rop);
}

bool TDeviceContext::StretchBlt(int X, int Y, int Width, int Height, TDeviceContext* Src, int XSrc,
                                int YSrc, int WidthSrc, int HeightSrc, DWORD Rop) {
  if (Width == 0 || Height == 0) return true;
  TRect dest = LPtoDP(Bounds(X, Y, Width, Height));
  if (!Src) {
    // Operations that do not read a source need none.
    FillDevice(dest, FState.Brush, Rop);
    return true;
  }
  // The source rectangle is mapped with the source context's origins, the destination with this
  // one's; the two may differ.
  TRect src = Src->LPtoDP(Bounds(XSrc, YSrc, WidthSrc, HeightSrc));
  DoBlt(dest, Src, src, Rop, nullptr, {}, std::nullopt);
  return true;
}

// Without a mask this is a plain BitBlt. Otherwise the mask's corner is mapped through the mask
// context's own origins, and a missing source is passed on as null for operations that need none.
bool TDeviceContext::MaskBlt(int X, int Y, int Width, int Height, TDeviceContext* Src, int XSrc,
                             int YSrc, TDeviceContext* Mask, int XMask, int YMask, DWORD Rop) {
  if (!Mask) return BitBlt(X, Y, Width, Height, Src, XSrc, YSrc, Rop);
  TRect dest = LPtoDP(Bounds(X, Y, Width, Height));
  TRect src = Src ? Src->LPtoDP(Bounds(XSrc, YSrc, Width, Height)) : Bounds(XSrc, YSrc, Width, Height);
  DoBlt(dest, Src, src, Rop, Mask, Mask->ToDevice({XMask, YMask}), std::nullopt);
  return true;
}

bool TDeviceContext::TransparentBlt(int X, int Y, int Width, int Height, TDeviceContext* Src, int XSrc,
                                    int YSrc, int WidthSrc, int HeightSrc, COLORREF TransparentColor) {
  // Unlike StretchBlt, an empty or negative destination size counts as failure here.
  if (!Src || Width <= 0 || Height <= 0) return false;
  DoBlt(LPtoDP(Bounds(X, Y, Width, Height)), Src, Src->LPtoDP(Bounds(XSrc, YSrc, WidthSrc, HeightSrc)),
        SRCCOPY, nullptr, {}, TransparentColor & 0xFFFFFF);
  return true;
}

bool TDeviceContext::AlphaBlend(int X, int Y, int Width, int Height, const std::uint32_t* Argb, int SrcWidth,
                                int SrcHeight) {
  // Argb must hold SrcWidth * SrcHeight pixels; only the pointer and the sizes can be checked.
  if (!Argb || Width <= 0 || Height <= 0 || SrcWidth <= 0 || SrcHeight <= 0) return false;
  DoAlphaImage(LPtoDP(Bounds(X, Y, Width, Height)), Argb, SrcWidth, SrcHeight);
  return true;
}

// ---- lines and figures

bool TDeviceContext::MoveToEx(int X, int Y, TPoint* Old) {
  if (Old) *Old = FState.Pos;
  FState.Pos = {X, Y};
  return true;
}

bool TDeviceContext::LineTo(int X, int Y) {
  TPoint pts[2] = {ToDevice(FState.Pos), ToDevice({X, Y})};
  // A null pen draws nothing, but the current position still moves to the end point.
  if ((FState.Pen.Style & PS_STYLE_MASK) != PS_NULL) DoPolyline(pts, 2, FState.Pen, false);
  FState.Pos = {X, Y};
  return true;
}

bool TDeviceContext::Polyline(const TPoint* Points, int Count) {
  if (Count < 2) return false;
  if ((FState.Pen.Style & PS_STYLE_MASK) == PS_NULL) return true;
  // Mapped in a copy, because the caller's points are const.
  std::vector<TPoint> d(Points, Points + Count);
  LPtoDP(d.data(), Count);
  DoPolyline(d.data(), Count, FState.Pen, false);
  return true;
}

bool TDeviceContext::PolyPolyline(const TPoint* Points, const DWORD* Counts, int Polylines) {
  size_t at = 0;
  for (int i = 0; i < Polylines; ++i) {
    // A polyline of fewer than two points draws nothing, but its points are still passed over so
    // that the next one starts at the right place.
    Polyline(Points + at, int(Counts[i]));
    at += Counts[i];
  }
  return true;
}

// The common way for curved and polygonal figures: sorts the bounds, maps each coordinate in
// place, adds the fill mode and hands the shape to the device. It takes a temporary because it
// overwrites the coordinates.
bool TDeviceContext::Figure(TFigure&& Shape) {
  TPoint a = ToDevice(Shape.Bounds.TopLeft()), b = ToDevice(Shape.Bounds.BottomRight());
  Shape.Bounds = {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  Shape.Start = ToDevice(Shape.Start);
  Shape.End = ToDevice(Shape.End);
  LPtoDP(Shape.Points.data(), int(Shape.Points.size()));
  Shape.FillMode = FState.PolyFillMode;
  DoShape(Shape);
  return true;
}

bool TDeviceContext::Polygon(const TPoint* Points, int Count) {
  if (Count < 2) return false;
  TFigure s;
  s.Kind = TFigure::skPolygon;
  s.Points.assign(Points, Points + Count);
  return Figure(std::move(s));
}

// Draws a solid frame inside Outer in the pen's colour and raster mode. The width is held to half
// of each side, rounded up, so a pen 9 wide on a 5 x 5 box becomes 3 and fills it.
void TDeviceContext::PenFrame(const TRect& Outer, int Width) {
  TLogBrush pb = SolidBrush(FState.Pen.Color);
  DWORD rop = Rop2ToRop3(FState.Rop2);
  const TRect& o = Outer;
  int w = std::min({Width, (o.Right - o.Left + 1) / 2, (o.Bottom - o.Top + 1) / 2});
  if (w <= 0) return;
  FillDevice({o.Left, o.Top, o.Right, o.Top + w}, pb, rop);
  FillDevice({o.Left, o.Bottom - w, o.Right, o.Bottom}, pb, rop);
  FillDevice({o.Left, o.Top + w, o.Left + w, o.Bottom - w}, pb, rop);
  FillDevice({o.Right - w, o.Top + w, o.Right, o.Bottom - w}, pb, rop);
}

// Draws rectangles from fills where it can. The pen's frame is laid out first and the brush fills
// only what is left inside it, so that in modes such as XOR the interior and the frame do not
// paint the same pixels.
bool TDeviceContext::Rectangle(int Left, int Top, int Right, int Bottom) {
  TRect d = LPtoDP(Rect(std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right),
                        std::max(Top, Bottom)));
  int style = FState.Pen.Style & PS_STYLE_MASK;
  // Pens of width 0 count as one pixel wide.
  int w = std::max(1, FState.Pen.Width);
  TRect outer = d, inner = d;
  if (style != PS_NULL) {
    if (style != PS_INSIDEFRAME) {
      // A pen wider than one pixel straddles the outline.
      int half = (w - 1) / 2, rest = w - half;
      // With a pen 3 wide half is 1 and rest is 2: the left band covers Left - 1 to Left + 1 and
      // the right band Right - 2 to Right, each centred on its outline pixel. A width of 4 puts
      // the odd pixel on the right and at the bottom.
      outer = {d.Left - half, d.Top - half, d.Right - 1 + rest, d.Bottom - 1 + rest};
    }
    inner = outer;
    InflateRect(inner, -w, -w);
  } else {
    // Without a pen the interior covers the rectangle less its right and bottom pixel.
    inner = {d.Left, d.Top, d.Right - 1, d.Bottom - 1};
  }
  if (FState.Brush.Style != BS_NULL && !IsRectEmpty(inner))
    FillDevice(inner, FState.Brush, Rop2ToRop3(FState.Rop2));
  // Dashes exist for one-pixel pens only; a wider dashed pen is drawn as a solid frame. What
  // remains goes to the polyline below, whose fifth point closes the outline.
  if (style == PS_SOLID || style == PS_INSIDEFRAME || (style != PS_NULL && w > 1)) {
    PenFrame(outer, w);
  } else if (style != PS_NULL) {
    TPoint pts[5] = {{d.Left, d.Top}, {d.Right - 1, d.Top}, {d.Right - 1, d.Bottom - 1},
                     {d.Left, d.Bottom - 1}, {d.Left, d.Top}};
    DoPolyline(pts, 5, FState.Pen, false);
  }
  return true;
}

bool TDeviceContext::Ellipse(int Left, int Top, int Right, int Bottom) {
  TFigure s;
  s.Kind = TFigure::skEllipse;
  s.Bounds = {Left, Top, Right, Bottom};
  return Figure(std::move(s));
}

bool TDeviceContext::RoundRect(int Left, int Top, int Right, int Bottom, int Width, int Height) {
  TFigure s;
  s.Kind = TFigure::skRoundRect;
  s.Bounds = {Left, Top, Right, Bottom};
  // Corner sizes need no mapping, since the origins only shift coordinates.
  s.CornerWidth = Width;
  s.CornerHeight = Height;
  return Figure(std::move(s));
}

// The last two points need not lie on the ellipse: only their directions from its centre mark
// where the arc starts and ends.
static TFigure ArcShape(TFigure::TKind Kind, int L, int T, int R, int B, int X3, int Y3, int X4, int Y4) {
  TFigure s;
  s.Kind = Kind;
  s.Bounds = {L, T, R, B};
  s.Start = {X3, Y3};
  s.End = {X4, Y4};
  return s;
}

bool TDeviceContext::Arc(int L, int T, int R, int B, int X3, int Y3, int X4, int Y4) {
  return Figure(ArcShape(TFigure::skArc, L, T, R, B, X3, Y3, X4, Y4));
}
bool TDeviceContext::Pie(int L, int T, int R, int B, int X3, int Y3, int X4, int Y4) {
  return Figure(ArcShape(TFigure::skPie, L, T, R, B, X3, Y3, X4, Y4));
}
bool TDeviceContext::Chord(int L, int T, int R, int B, int X3, int Y3, int X4, int Y4) {
  return Figure(ArcShape(TFigure::skChord, L, T, R, B, X3, Y3, X4, Y4));
}

COLORREF TDeviceContext::SetPixel(int X, int Y, COLORREF Color) {
  int x = ToDeviceX(X), y = ToDeviceY(Y);
  // Outside the visible region nothing is drawn and CLR_INVALID comes back; otherwise the result
  // is the colour really used, black or white on a monochrome surface.
  if (!Clip().PtInRegion(x, y)) return CLR_INVALID;
  DoSetPixel(x, y, GetNearestColor(Color));
  return GetNearestColor(Color);
}

COLORREF TDeviceContext::GetPixel(int X, int Y) const {
  int x = ToDeviceX(X), y = ToDeviceY(Y);
  if (!Clip().PtInRegion(x, y)) return CLR_INVALID;
  return DoGetPixel(x, y);
}

// ---- edges and frame controls

void TDeviceContext::DrawEdgeBand(const TRect& d, COLORREF TopLeft, COLORREF BottomRight, UINT Flags) {
  TLogBrush lt = SolidBrush(TopLeft), rb = SolidBrush(BottomRight);
  if (Flags & BF_LEFT) FillDevice({d.Left, d.Top, d.Left + 1, d.Bottom}, lt, PATCOPY);
  if (Flags & BF_TOP) FillDevice({d.Left, d.Top, d.Right, d.Top + 1}, lt, PATCOPY);
  if (Flags & BF_RIGHT) FillDevice({d.Right - 1, d.Top, d.Right, d.Bottom}, rb, PATCOPY);
  if (Flags & BF_BOTTOM) FillDevice({d.Left, d.Bottom - 1, d.Right, d.Bottom}, rb, PATCOPY);
}

// Draws up to two nested rings and, if asked, the middle. After each ring the rectangle shrinks on
// the sides drawn, so a raised edge around 20 x 20 with all sides leaves 16 x 16; BF_ADJUST hands
// that back to the caller.
bool TDeviceContext::DrawEdge(TRect& R, UINT Edge, UINT Flags) {
  TRect d = LPtoDP(R);
  auto shrink = [&](TRect& r) {
    if (Flags & BF_LEFT) ++r.Left;
    if (Flags & BF_TOP) ++r.Top;
    if (Flags & BF_RIGHT) --r.Right;
    if (Flags & BF_BOTTOM) --r.Bottom;
  };
  UINT outer = Edge & BDR_OUTER, inner = Edge & BDR_INNER;
  COLORREF olt = 0, orb = 0, ilt = 0, irb = 0;
  // Mono and flat edges use one colour per ring; otherwise light and dark depend on raised or
  // sunken. BF_SOFT trades the top-left colours between the rings.
  if (Flags & BF_MONO) {
    olt = orb = ilt = irb = GetSysColor(COLOR_WINDOWFRAME);
  } else if (Flags & BF_FLAT) {
    olt = orb = GetSysColor(COLOR_BTNSHADOW);
    ilt = irb = GetSysColor(COLOR_BTNFACE);
  } else {
    bool soft = Flags & BF_SOFT;
    if (outer == BDR_RAISEDOUTER) {
      olt = GetSysColor(soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT);
      orb = GetSysColor(COLOR_3DDKSHADOW);
    } else if (outer == BDR_SUNKENOUTER) {
      olt = GetSysColor(soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
      orb = GetSysColor(COLOR_BTNHIGHLIGHT);
    }
    if (inner == BDR_RAISEDINNER) {
      ilt = GetSysColor(soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT);
      irb = GetSysColor(COLOR_BTNSHADOW);
    } else if (inner == BDR_SUNKENINNER) {
      ilt = GetSysColor(soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW);
      irb = GetSysColor(COLOR_3DLIGHT);
    }
  }
  // Raised and sunken set together contradict each other and have no colours above, so such a ring
  // is skipped and takes no space.
  if (outer && outer != BDR_OUTER) {
    DrawEdgeBand(d, olt, orb, Flags);
    shrink(d);
  }
  if (inner && inner != BDR_INNER) {
    DrawEdgeBand(d, ilt, irb, Flags);
    shrink(d);
  }
  if ((Flags & BF_MIDDLE) && !IsRectEmpty(d))
    FillDevice(d, SolidBrush(GetSysColor((Flags & (BF_FLAT | BF_MONO)) ? COLOR_WINDOW : COLOR_BTNFACE)), PATCOPY);
  if (Flags & BF_ADJUST) {
    R = d;
    // R is in the caller's logical coordinates, so the device rectangle is shifted back.
    OffsetRect(R, FState.WindowOrg.X - FState.ViewportOrg.X, FState.WindowOrg.Y - FState.ViewportOrg.Y);
  }
  return true;
}

// Paints a button, scroll or caption control in system colours. The type picks the branch, the low
// byte of State the kind of control, and the higher bits say whether it is pushed, checked,
// inactive or flat. R changes only with DFCS_ADJUSTRECT, in the branches that draw a raised or
// sunken face. An unknown type returns false.
bool TDeviceContext::DrawFrameControl(TRect& R, UINT Type, UINT State) {
  TRect d = LPtoDP(R);
  auto fill = [&](const TRect& r, COLORREF c) { FillDevice(r, SolidBrush(c), PATCOPY); };
  auto sys = [](int i) { return GetSysColor(i); };
  bool inactive = State & DFCS_INACTIVE;
  if (Type == DFC_BUTTON) {
    UINT kind = State & 0xFF;
    if (kind & DFCS_BUTTONPUSH) {
      // Drawn through a copy, because BF_ADJUST shrinks the rectangle even when the caller did not
      // ask for it.
      TRect r = R;
      if (State & (DFCS_PUSHED | DFCS_CHECKED)) {
        DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST | ((State & DFCS_FLAT) ? UINT(BF_FLAT) : 0u));
      } else {
        DrawEdge(r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST | ((State & DFCS_FLAT) ? UINT(BF_FLAT) : 0u));
      }
      if (State & DFCS_ADJUSTRECT) R = r;
      return true;
    }
    int size = std::min(d.Width(), d.Height());
    if (size <= 0) return false;
    // Check boxes and radio buttons are square: in an area 20 x 16 the box is 16 wide and starts 2
    // pixels in.
    TRect box = Bounds(d.Left + (d.Width() - size) / 2, d.Top + (d.Height() - size) / 2, size, size);
    if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
      // A classic radio button: two rings (shadow and light halves) around the window colour.
      double c = size / 2.0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          // Measured from pixel centres to the middle of the box, so the circle comes out
          // symmetrical for odd and even sizes.
          double dx = x + 0.5 - c, dy = y + 0.5 - c;
          double dist = std::sqrt(dx * dx + dy * dy);
          // Corner pixels outside the circle stay untouched, except for a mask, which is white
          // there and black inside.
          if (dist > c) {
            if (kind & DFCS_BUTTONRADIOMASK) fill(Bounds(box.Left + x, box.Top + y, 1, 1), 0xFFFFFF);
            continue;
          }
          COLORREF col;
          if (kind & DFCS_BUTTONRADIOMASK) {
            col = 0;
          } else {
            // Splits the rings along the diagonal from bottom left to top right, dark above and
            // light below, for a sunken look.
            bool upper = x + y < size - 1;
            // For size 13 the centre is 6.5: pixels beyond 5.5 form the outer ring, those beyond
            // 4.5 the inner one, and the dot reaches out to 13 / 6, about 2.2.
            if (dist > c - 1)
              col = (State & DFCS_MONO) ? sys(COLOR_WINDOWFRAME) : upper ? sys(COLOR_BTNSHADOW) : sys(COLOR_BTNHIGHLIGHT);
            else if (dist > c - 2 && !(State & (DFCS_FLAT | DFCS_MONO)))
              col = upper ? sys(COLOR_3DDKSHADOW) : sys(COLOR_3DLIGHT);
            else
              col = (inactive || (State & DFCS_PUSHED)) ? sys(COLOR_BTNFACE) : sys(COLOR_WINDOW);
            if ((State & DFCS_CHECKED) && dist <= std::max(1.5, size / 6.0))
              col = inactive ? sys(COLOR_BTNSHADOW) : sys(COLOR_BTNTEXT);
          }
          fill(Bounds(box.Left + x, box.Top + y, 1, 1), col);
        }
      return true;
    }
    // Check box (two-state or three-state).
    UINT edgeFlags = BF_RECT | BF_ADJUST;
    if (State & DFCS_FLAT) edgeFlags |= BF_FLAT;
    if (State & DFCS_MONO) edgeFlags |= BF_MONO;
    TRect lbox = box;
    // DrawEdge expects logical coordinates, while the box was worked out in device ones.
    OffsetRect(lbox, FState.WindowOrg.X - FState.ViewportOrg.X, FState.WindowOrg.Y - FState.ViewportOrg.Y);
    DrawEdge(lbox, EDGE_SUNKEN, edgeFlags);
    // BF_ADJUST has shrunk the box by the edge, so this is the area left for the face and the
    // tick.
    TRect inside = LPtoDP(lbox);
    // A checked three-state box shows the undetermined state: button face and a shadow-coloured
    // tick.
    bool grayed = (kind & DFCS_BUTTON3STATE) && (State & DFCS_CHECKED);
    fill(inside, (inactive || (State & DFCS_PUSHED) || grayed) ? sys(COLOR_BTNFACE) : sys(COLOR_WINDOW));
    if (State & DFCS_CHECKED) {
      COLORREF mark = inactive || grayed ? sys(COLOR_BTNSHADOW) : sys(COLOR_BTNTEXT);
      // The classic tick: seven columns, each three pixels high, centred in the box.
      int ox = inside.Left + (inside.Width() - 7) / 2, oy = inside.Top + (inside.Height() - 7) / 2;
      // The top row of each column's mark: it goes down from 2 to 4 and then up to 0. With three
      // pixels per column the tick is seven rows high.
      static const int rows[7] = {2, 3, 4, 3, 2, 1, 0};
      for (int i = 0; i < 7; ++i) fill(Bounds(ox + i, oy + rows[i], 1, 3), mark);
    }
    return true;
  }
  if (Type == DFC_SCROLL) {
    UINT kind = State & 0xFF;
    if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
      if (!(State & DFCS_TRANSPARENT)) fill(d, sys(COLOR_BTNFACE));
      int size = std::min(d.Width(), d.Height());
      // Three pairs of diagonal lines, light and shadow, in the bottom-right corner.
      for (int k = 0; k < 3; ++k) {
        // The pairs start 1, 5 and 9 pixels from the square's left edge and climb to the right;
        // the loop ends when the line reaches the rectangle's last column.
        int off = 4 * k + 1;
        for (int i = 0; i < size - off; ++i) {
          int px = d.Right - size + off + i, py = d.Bottom - 1 - i;
          fill(Bounds(px, py, 1, 1), sys(COLOR_BTNHIGHLIGHT));
          // The two shadow pixels beside the light one are left out where they would pass the
          // right edge.
          if (px + 1 < d.Right) fill(Bounds(px + 1, py, 1, 1), sys(COLOR_BTNSHADOW));
          if (px + 2 < d.Right) fill(Bounds(px + 2, py, 1, 1), sys(COLOR_BTNSHADOW));
        }
      }
      return true;
    }
    TRect r = R;
    bool pushed = State & DFCS_PUSHED;
    if (pushed) {
      // A pushed arrow button: a flat shadow frame around the button face.
      DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_ADJUST);
      // Filled by hand, since BF_MIDDLE together with BF_FLAT would use the window colour.
      fill(LPtoDP(r), sys(COLOR_BTNFACE));
    } else
      DrawEdge(r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST | ((State & DFCS_FLAT) ? UINT(BF_FLAT) : 0u));
    for (int k = 0; k < 2; ++k) {
      // Inactive arrows are embossed: a highlight copy one pixel down-right, then shadow.
      if (k == 0 && !inactive) continue;
      COLORREF col = inactive ? (k == 0 ? sys(COLOR_BTNHIGHLIGHT) : sys(COLOR_BTNSHADOW)) : sys(COLOR_BTNTEXT);
      // The embossed highlight and a pushed button each move the arrow one pixel right and down.
      int off = (k == 0 ? 1 : 0) + (pushed ? 1 : 0);
      int size = std::min(d.Width(), d.Height());
      // A 16 x 16 button gives 4 rows: the up arrow is 1, 3, 5 and 7 pixels wide from the top, the
      // down arrow the reverse.
      int n = std::max(1, size / 4);  // rows of the triangle
      int cx = d.Left + d.Width() / 2 + off, cy = d.Top + d.Height() / 2 + off;
      // The combo box button has the same arrow as the scroll-down button. A kind without a
      // direction gets its face but no arrow.
      UINT dir = kind == DFCS_SCROLLCOMBOBOX ? UINT(DFCS_SCROLLDOWN) : kind;
      for (int i = 0; i < n; ++i) {
        int half = n - 1 - i;  // the row nearest the tip is one pixel
        switch (dir) {
          case DFCS_SCROLLUP: fill({cx - (i), cy - n / 2 + i, cx + i + 1, cy - n / 2 + i + 1}, col); break;
          case DFCS_SCROLLDOWN: fill({cx - half, cy - n / 2 + i, cx + half + 1, cy - n / 2 + i + 1}, col); break;
          case DFCS_SCROLLLEFT: fill({cx - n / 2 + i, cy - i, cx - n / 2 + i + 1, cy + i + 1}, col); break;
          case DFCS_SCROLLRIGHT: fill({cx - n / 2 + i, cy - half, cx - n / 2 + i + 1, cy + half + 1}, col); break;
          default: break;
        }
      }
    }
    if (State & DFCS_ADJUSTRECT) R = r;
    return true;
  }
  if (Type == DFC_CAPTION) {
    // A caption button: a raised (pushed: sunken) face with its glyph in the middle.
    TRect r = R;
    bool pushed = State & DFCS_PUSHED;
    DrawEdge(r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    UINT kind = State & 0xFF;
    int w = d.Width(), h = d.Height();
    for (int k = 0; k < 2; ++k) {
      // Inactive glyphs are embossed: a highlight copy one pixel down-right, then shadow.
      if (k == 0 && !inactive) continue;
      COLORREF col = inactive ? (k == 0 ? sys(COLOR_BTNHIGHLIGHT) : sys(COLOR_BTNSHADOW)) : sys(COLOR_BTNTEXT);
      int off = (k == 0 ? 1 : 0) + (pushed ? 1 : 0);
      int cx = d.Left + w / 2 + off, cy = d.Top + h / 2 + off;
      // Half the shorter side, at least 3: a button 16 x 14 gets a glyph size of 7.
      int g = std::max(3, std::min(w, h) / 2);  // glyph size
      // A window outline whose top line is two pixels thick, like a title bar.
      auto box = [&](int x, int y, int bw, int bh) {
        fill({x, y, x + bw, y + 2}, col);
        fill({x, y, x + 1, y + bh}, col);
        fill({x + bw - 1, y, x + bw, y + bh}, col);
        fill({x, y + bh - 1, x + bw, y + bh}, col);
      };
      switch (kind) {
        case DFCS_CAPTIONCLOSE:
          for (int i = 0; i < g; ++i) {
            // Two diagonals, two pixels thick, that cross. For an even size y2 is moved up one so
            // that both cover the same rows: size 6 gives cy - 3 to cy + 2 for each.
            int x = cx - g / 2 + i - 1, y1 = cy - g / 2 + i, y2 = cy + g / 2 - i - (g % 2 == 0 ? 1 : 0);
            fill({x, y1, x + 2, y1 + 1}, col);
            fill({x, y2, x + 2, y2 + 1}, col);
          }
          break;
        case DFCS_CAPTIONMIN: fill({cx - g / 2, cy + g / 2 - 2, cx - g / 2 + g - 1, cy + g / 2}, col); break;
        case DFCS_CAPTIONMAX: box(cx - g / 2 - 1, cy - g / 2 - 1, g + 1, g + 1); break;
        case DFCS_CAPTIONRESTORE: {
          int s = std::max(3, g - 2);
          box(cx - g / 2 + 1, cy - g / 2 - 1, s, s);
          // The rear window is drawn first; its part under the front one is cleared with the face
          // colour before the front outline goes on top.
          fill({cx - g / 2 - 1, cy - g / 2 + 2, cx - g / 2 - 1 + s, cy + g / 2 + 1}, sys(COLOR_BTNFACE));
          box(cx - g / 2 - 1, cy - g / 2 + 2, s, s);
          break;
        }
        case DFCS_CAPTIONHELP:
          fill({cx - 2, cy - g / 2, cx + 2, cy - g / 2 + 1}, col);
          fill({cx + 1, cy - g / 2, cx + 3, cy}, col);
          fill({cx - 1, cy - 1, cx + 1, cy + 1}, col);
          fill({cx - 1, cy + g / 2 - 1, cx + 1, cy + g / 2 + 1}, col);
          break;
        default: break;
      }
    }
    if (State & DFCS_ADJUSTRECT) R = r;
    return true;
  }
  return false;
}

// ---- text

bool TDeviceContext::GetTextMetrics(TTextMetric& Tm) const {
  Tm = TextMetrics();
  return true;
}

UINT TDeviceContext::GetOutlineTextMetrics(UINT Size, TOutlineTextMetric* Metrics) const {
  constexpr UINT kSize = sizeof(TOutlineTextMetric);
  // Called without a buffer it returns the size needed. Metrics is written only when the buffer is
  // large enough and the font has outline data; otherwise the result is 0.
  if (Metrics == nullptr) return kSize;
  if (Size < kSize) return 0;
  TOutlineTextMetric m;
  if (!OutlineMetricsOf(ResolvedFont(), m)) return 0;
  m.otmTextMetrics = TextMetrics();
  *Metrics = std::move(m);
  return kSize;
}

bool TDeviceContext::GetTextExtentPoint32(const String& Text, TSize& Size) const {
  Size = FontMetrics().TextExtent(ResolvedFont(), Text);
  // Empty text has no width but keeps the line height.
  if (Text.empty()) Size.cx = 0;
  if (FJustifyExtra != 0 && !Text.empty()) {
    // Starting from zero advances, Justify leaves just the extra pixels of each break, which are
    // then added to the plain width.
    std::vector<int> adv(TextCodePointOffsets(Text).size() - 1, 0);
    Justify(Text, adv);
    for (int a : adv) Size.cx += a;
  }
  return true;
}

bool TDeviceContext::GetTextExtentExPoint(const String& Text, int MaxExtent, int* Fit, std::vector<int>* Dx,
                                          TSize& Size) const {
  std::vector<int> ext;
  TLogFont f = ResolvedFont();
  FontMetrics().CharExtents(f, Text, ext);
  Size = {ext.empty() ? 0 : ext.back(), FontMetrics().GetTextMetrics(f).tmHeight};
  // Extents are cumulative, one per code point: with 7, 14, 20 and a limit of 15, two characters
  // fit. Dx receives these running totals, not the single widths.
  if (Fit) {
    int n = 0;
    while (n < int(ext.size()) && ext[n] <= MaxExtent) ++n;
    *Fit = n;
  }
  if (Dx) *Dx = std::move(ext);
  return true;
}

// The last step of text drawing: paints the backgrounds, settles the advances and hands the run to
// the device. Alignment is already settled by the callers.
void TDeviceContext::TextRun(int X, int Y, const String& Text, const std::vector<int>* Dx, const TRect* ClipR,
                             UINT Options, const TRect* OpaqueRect) {
  // X, Y: device position of the cell's top-left.
  const TLogFont& f = ResolvedFont();
  if (OpaqueRect && (Options & ETO_OPAQUE)) FillDevice(*OpaqueRect, SolidBrush(FState.BkColor), PATCOPY);
  if (Text.empty()) return;
  std::vector<int> adv;
  if (Dx) {
    // Advances come from the caller if given. Otherwise, when the metrics are not native, they are
    // taken from those metrics, so that the drawn text is as wide as it was measured; with native
    // ones the list stays empty.
    adv = *Dx;
  } else if (!FontMetrics().Native()) {
    std::vector<int> ext;
    FontMetrics().CharExtents(f, Text, ext);
    adv.resize(ext.size());
    // Turns running totals into single widths: 7, 14, 20 become 7, 7, 6.
    for (size_t i = 0; i < ext.size(); ++i) adv[i] = ext[i] - (i ? ext[i - 1] : 0);
  }
  // The cell is an upright rectangle and would not match turned text, so that gets no background
  // here.
  if (FState.BkMode == OPAQUE && f.Escapement == 0) {
    int w = 0;
    if (!adv.empty())
      for (int a : adv) w += a;
    else
      w = FontMetrics().TextExtent(f, Text).cx;
    TRect cell = Bounds(X, Y, w, TextMetrics().tmHeight);
    if (ClipR) IntersectRect(cell, cell, *ClipR);
    FillDevice(cell, SolidBrush(FState.BkColor), PATCOPY);
  }
  DoTextOut(X, Y, Text, adv, ClipR);
}

// Gives the first tab stop strictly beyond X. One stop is taken as a repeating interval; of
// several, which must be ascending, the first beyond X counts, and past the last they repeat every
// eight average characters. With stops 30 and 100 and an interval of 48, X 120 leads to 148. The
// minimum of 1 prevents a division by zero.
int TDeviceContext::NextTabStop(int X, int Count, const int* Stops) const {
  int interval = 8 * std::max(1, TextMetrics().tmAveCharWidth);
  if (Count == 1 && Stops && Stops[0] > 0) interval = Stops[0];
  if (Count > 1 && Stops) {
    for (int i = 0; i < Count; ++i)
      if (Stops[i] > X) return Stops[i];
    int last = Stops[Count - 1];
    return last + ((X - last) / interval + 1) * interval;
  }
  return (X / interval + 1) * interval;
}

// Measures cumulative extents and then widens each tab to its stop, pushing all later characters
// along. Start is the text's distance from the tab origin, so stops are found from there while the
// extents stay relative to the text.
void TDeviceContext::TabbedExtents(std::string_view Text, std::vector<int>& Ext, int Start, int Count,
                                   const int* Stops) const {
  FontMetrics().CharExtents(ResolvedFont(), Text, Ext);
  if (Text.find('\t') == std::string_view::npos) return;
  auto cps = Utf8ToUtf32(Text);
  int shift = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    int before = i ? Ext[i - 1] : 0;  // already shifted
    // Ext[i] still holds the raw total, so the widening so far is added before the width is taken.
    // For a, tab, b with raw totals 6, 10, 16 and stops every 48, the tab adds 38 and the totals
    // become 6, 48, 54.
    int own = Ext[i] + shift - before;
    if (cps[i] == '\t') {
      int next = NextTabStop(Start + before, Count, Stops) - Start;
      shift += (next - before) - own;
      own = next - before;
    }
    Ext[i] = before + own;
  }
}

TSize TDeviceContext::GetTabbedTextExtent(const String& Text, int TabPositions, const int* Positions) const {
  std::vector<int> ext;
  TabbedExtents(Text, ext, 0, TabPositions, Positions);
  return {ext.empty() ? 0 : ext.back(), TextMetrics().tmHeight};
}

TSize TDeviceContext::TabbedTextOut(int X, int Y, const String& Text, int TabPositions, const int* Positions,
                                    int TabOrigin) {
  std::vector<int> ext;
  TabbedExtents(Text, ext, X - TabOrigin, TabPositions, Positions);
  auto offs = TextCodePointOffsets(Text);
  // Every piece between tabs is drawn at the position its tab stop gives; the tabs
  // themselves leave their space empty (or in the background colour when opaque).
  std::vector<int> dx(ext.size());
  for (size_t i = 0; i < ext.size(); ++i) dx[i] = ext[i] - (i ? ext[i - 1] : 0);
  String shown = Text;
  // Each tab becomes a blank that takes the tab's full advance. Both are one byte, so the offsets
  // stay valid.
  for (size_t i = 0; i + 1 < offs.size(); ++i)
    if (Text[offs[i]] == '\t') shown[offs[i]] = ' ';
  UINT align = FState.TextAlign;
  // Switched off for this call so that X and Y are used and the current position stays put; the
  // alignment is put back afterwards.
  FState.TextAlign &= ~UINT(TA_UPDATECP);
  ExtTextOut(X, Y, 0, nullptr, shown, dx.data());
  FState.TextAlign = align;
  return {ext.empty() ? 0 : ext.back(), TextMetrics().tmHeight};
}

bool TDeviceContext::SetTextJustification(int BreakExtra, int BreakCount) {
  // A count of zero or less turns justification off.
  FJustifyExtra = BreakCount > 0 ? BreakExtra : 0;
  FJustifyCount = BreakCount > 0 ? BreakCount : 0;
  return true;
}

// Adds the extra pixels to the advances of the break characters: 10 pixels over 3 breaks give 4, 3
// and 3. Breaks beyond the count given get nothing, and the early return also keeps a count of 0
// out of the division.
void TDeviceContext::Justify(const String& Text, std::vector<int>& Advances) const {
  if (FJustifyExtra == 0 || FJustifyCount == 0) return;
  auto offs = TextCodePointOffsets(Text);
  int breaks = 0;
  char breakChar = char(TextMetrics().tmBreakChar);
  for (size_t i = 0; i + 1 < offs.size() && i < Advances.size(); ++i)
    if (Text[offs[i]] == breakChar && breaks < FJustifyCount) {
      // The extra pixels spread evenly, the remainder over the first breaks.
      Advances[i] += FJustifyExtra / FJustifyCount + (breaks < FJustifyExtra % FJustifyCount ? 1 : 0);
      ++breaks;
    }
}

bool TDeviceContext::TextOut(int X, int Y, const String& Text) { return ExtTextOut(X, Y, 0, nullptr, Text, nullptr); }

// Finds the run's width, applies the alignment to get the cell's top-left corner in device pixels,
// and leaves the drawing to TextRun. Spacing given in Dx takes the place of justification.
bool TDeviceContext::ExtTextOut(int X, int Y, UINT Options, const TRect* R, const String& Text, const int* Dx) {
  const TLogFont& f = ResolvedFont();
  const TTextMetric& tm = TextMetrics();
  std::vector<int> adv;
  int width;
  if (Dx) {
    // Dx must hold one advance per code point, not per byte; the offsets list has one entry more
    // than there are code points.
    size_t n = TextCodePointOffsets(Text).size() - 1;
    adv.assign(Dx, Dx + n);
    width = 0;
    for (int a : adv) width += a;
  } else if (FJustifyExtra != 0 && !Text.empty()) {
    std::vector<int> ext;
    FontMetrics().CharExtents(f, Text, ext);
    adv.resize(ext.size());
    for (size_t i = 0; i < ext.size(); ++i) adv[i] = ext[i] - (i ? ext[i - 1] : 0);
    Justify(Text, adv);
    width = 0;
    for (int a : adv) width += a;
  } else {
    width = Text.empty() ? 0 : FontMetrics().TextExtent(f, Text).cx;
  }
  bool updateCp = FState.TextAlign & TA_UPDATECP;
  // With TA_UPDATECP the text starts at the current position and X and Y are ignored.
  TPoint p = updateCp ? FState.Pos : TPoint{X, Y};
  int x = ToDeviceX(p.X), y = ToDeviceY(p.Y);
  // The centre value contains the bit for right, so the masked value is compared as a whole. Text
  // 50 wide at 100 starts at 75 when centred and at 50 when right-aligned.
  UINT h = FState.TextAlign & TA_CENTER;
  if (h == TA_CENTER)
    x -= width / 2;
  else if (h == TA_RIGHT)
    x -= width;
  // The vertical flags overlap in the same way: the baseline value includes the one for bottom.
  UINT v = FState.TextAlign & TA_BASELINE;
  if (v == TA_BASELINE)
    y -= tm.tmAscent;
  else if (v == TA_BOTTOM)
    y -= tm.tmHeight;
  // The position moves to the far end of the text: forwards for left-aligned text, backwards for
  // right-aligned; centred text leaves it alone.
  if (updateCp) FState.Pos.X += (h == TA_RIGHT ? -width : h == TA_CENTER ? 0 : width);
  std::optional<TRect> dr;
  if (R) dr = LPtoDP(*R);
  TRect clipRect = dr ? *dr : TRect{};
  // The rectangle clips only with ETO_CLIPPED, but is also passed for the background, where
  // TextRun checks ETO_OPAQUE itself.
  TextRun(x, y, Text, adv.empty() ? nullptr : &adv, (dr && (Options & ETO_CLIPPED)) ? &clipRect : nullptr, Options,
          dr ? &clipRect : nullptr);
  return true;
}

namespace {

// One output line. Source lets the underlined character be found again after wrapping; Modified
// marks text shortened with dots, whose offsets no longer match.
struct TTextLine {
  String Text;
  size_t Source = 0;  // byte offset of the line in the prepared text
  bool Modified = false;
  int Width = 0;
};

bool IsSpace(char32_t c) { return c == ' ' || c == '\t'; }

}  // namespace

// Lays text out in steps: strip the prefixes, split into paragraphs, wrap, shorten with dots,
// measure, then draw. With DT_CALCRECT it stops after measuring, sets R's right and bottom and
// draws nothing. Returns the text's height or, for a single line placed in the middle or at the
// bottom, the distance from R.Top to the line's lower end.
int TDeviceContext::DrawText(const String& Input, TRect& R, UINT Format) {
  const TLogFont& f = ResolvedFont();
  TFontMetrics& m = FontMetrics();
  const TTextMetric& tm = TextMetrics();
  int lineHeight = tm.tmHeight + ((Format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  bool calc = Format & DT_CALCRECT;
  if (Input.empty()) {
    if (calc) {
      R.Right = R.Left;
      R.Bottom = R.Top;
    }
    return 0;
  }
  // Prefix characters: "&&" is one ampersand, "&x" underlines x.
  String text;
  size_t underline = String::npos;
  if (Format & DT_NOPREFIX) {
    text = Input;
  } else {
    text.reserve(Input.size());
    // "Save && E&xit" becomes "Save & Exit" with byte 8, the x, underlined. If several characters
    // are marked, the last one counts; a lone ampersand at the very end is kept as text.
    for (size_t i = 0; i < Input.size(); ++i) {
      if (Input[i] == '&' && i + 1 < Input.size()) {
        ++i;
        if (Input[i] != '&') underline = text.size();
      }
      text += Input[i];
    }
    if (Format & DT_HIDEPREFIX) underline = String::npos;
  }

  // Cumulative extents of a piece, tabs expanded from its start when asked.
  auto measure = [&](std::string_view s, std::vector<int>& ext) {
    if (Format & DT_EXPANDTABS)
      TabbedExtents(s, ext, 0, 0, nullptr);
    else
      m.CharExtents(f, s, ext);
  };
  auto widthOf = [&](std::string_view s) {
    std::vector<int> ext;
    measure(s, ext);
    return ext.empty() ? 0 : ext.back();
  };

  // Paragraphs.
  std::vector<std::pair<size_t, size_t>> paras;
  if (Format & DT_SINGLELINE) {
    paras.push_back({0, text.size()});
  } else {
    size_t start = 0;
    // Runs one step past the end so that the last paragraph is closed too. A carriage return with
    // a line feed counts as one break: in "a\r\nb" the pieces are 0 to 1 and 3 to 4. A break at
    // the very end yields one more, empty line.
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
        paras.push_back({start, i});
        if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
  }

  int maxWidth = R.Right - R.Left;
  bool wrap = (Format & DT_WORDBREAK) && !(Format & DT_SINGLELINE);
  std::vector<TTextLine> lines;
  std::vector<int> ext;
  for (auto [pb, pe] : paras) {
    std::string_view para(text.data() + pb, pe - pb);
    if (!wrap || para.empty()) {
      lines.push_back({String(para), pb, false, 0});
      continue;
    }
    auto offs = TextCodePointOffsets(para);
    auto cps = Utf8ToUtf32(para);
    // The paragraph is measured once; a line's width is the difference between two totals.
    measure(para, ext);
    size_t n = cps.size(), s = 0;
    // Chinese text breaks between any two characters, but a closing mark (，。：）…) never
    // starts a line and an opening bracket never ends one.
    static const std::u32string closing = U"，。、：；！？）」』》〉】…,.:;!?)]}%";
    static const std::u32string opening = U"（「『《〈【([{";
    auto canBreakBefore = [&](size_t i) {  // between i-1 and i
      if (i == 0 || i >= n) return false;
      if (closing.find(cps[i]) != std::u32string::npos || opening.find(cps[i - 1]) != std::u32string::npos)
        return false;
      return IsSpace(cps[i - 1]) || IsWideChar(cps[i]) || IsWideChar(cps[i - 1]);
    };
    while (s < n) {
      // The total up to the line's start. From there e advances to the first character that no
      // longer fits.
      int base = s ? ext[s - 1] : 0;
      size_t e = s;
      while (e < n && ext[e] - base <= maxWidth) ++e;
      size_t cut;
      if (e >= n) {
        cut = n;
      } else if (IsSpace(cps[e])) {
        // The first character that does not fit is blank, so the words before it fit as a whole.
        // The blank itself is dropped below.
        cut = e;
      } else {
        // Searches back for the last permitted break. Zero can mean none found, because a real
        // break lies beyond s. With 6 pixels a character and 25 of room, "one two" overflows at
        // the t and is cut just before it.
        cut = 0;
        for (size_t b = e; b > s; --b)
          if (canBreakBefore(b)) {
            cut = b;
            break;
          }
        if (cut == 0) {
          // A word longer than the line: an edit control splits it, taking at least one character
          // so that the loop moves on; otherwise it runs over the edge to the next possible break.
          if (Format & DT_EDITCONTROL) {
            cut = std::max(e, s + 1);
          } else {
            cut = s + 1;
            while (cut < n && !canBreakBefore(cut)) ++cut;
          }
        }
      }
      // Blanks at the break belong to neither line: those before the cut are trimmed here, those
      // after it are skipped below.
      size_t end = cut;
      while (end > s && IsSpace(cps[end - 1])) --end;
      lines.push_back({String(para.substr(offs[s], offs[end] - offs[s])), pb + offs[s], false, 0});
      s = cut;
      while (s < n && IsSpace(cps[s])) ++s;
    }
  }

  // Ellipses.
  const String dots = "...";
  if (Format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
    int dotsWidth = widthOf(dots);
    for (auto& ln : lines) {
      if (widthOf(ln.Text) <= maxWidth) continue;
      // Returns the longest start of s that fits into room. With words set it goes back to a blank
      // or a wide character, but keeps the character cut if there is none; trailing blanks are
      // removed before the dots follow.
      auto fitHead = [&](const String& s, int room, bool words) {
        std::vector<int> e;
        measure(s, e);
        auto offs = TextCodePointOffsets(s);
        auto cps = Utf8ToUtf32(s);
        size_t k = 0;
        while (k < e.size() && e[k] <= room) ++k;
        if (words && k < cps.size()) {
          size_t w = k;
          while (w > 0 && !IsSpace(cps[w]) && !IsWideChar(cps[w])) --w;
          if (w > 0) k = w;
        }
        while (k > 0 && IsSpace(cps[k - 1])) --k;
        return s.substr(0, offs[k]);
      };
      size_t sep = ln.Text.find_last_of("\\/");
      // Path shortening keeps everything from the last separator on and cuts in front of it, as in
      // "C:\pro...\name.txt". Text without a separator, or with its only one at the start, is cut
      // at the end.
      if ((Format & DT_PATH_ELLIPSIS) && sep != String::npos && sep > 0) {
        String tail = ln.Text.substr(sep);
        int room = maxWidth - dotsWidth - widthOf(tail);
        if (room >= 0) {
          ln.Text = fitHead(ln.Text.substr(0, sep), room, false) + dots + tail;
        } else {
          // Not even the dots and the last part fit, so that combination is itself cut at the end
          // and gets dots of its own.
          String t = dots + tail;
          ln.Text = fitHead(t, maxWidth - dotsWidth, false) + dots;
        }
      } else {
        ln.Text = fitHead(ln.Text, maxWidth - dotsWidth, (Format & DT_WORD_ELLIPSIS) != 0) + dots;
      }
      ln.Modified = true;
    }
  }

  // Widths are needed for the calculated rectangle and for centred or right-aligned lines.
  int textWidth = 0;
  // Left-aligned lines are drawn without this width, so measuring them is spared.
  if (calc || (Format & (DT_CENTER | DT_RIGHT)))
    for (auto& ln : lines) {
      ln.Width = widthOf(ln.Text);
      textWidth = std::max(textWidth, ln.Width);
    }
  int textHeight = int(lines.size()) * lineHeight;

  // Comes after wrapping and shortening, so the size is that of the lines as they would be drawn.
  if (calc) {
    R.Right = R.Left + textWidth;
    R.Bottom = R.Top + textHeight;
    return textHeight;
  }

  int top = R.Top;
  int result = textHeight;
  if (Format & DT_SINGLELINE) {
    if (Format & DT_VCENTER)
      top = R.Top + (R.Bottom - R.Top - lineHeight) / 2;
    else if (Format & DT_BOTTOM)
      top = R.Bottom - lineHeight;
    // In a rectangle 40 high with a line of 16, centring puts the top at 12 and the result is 28.
    if (Format & (DT_VCENTER | DT_BOTTOM)) result = top + lineHeight - R.Top;
  }
  TRect dclip = LPtoDP(R);
  const TRect* clip = (Format & DT_NOCLIP) ? nullptr : &dclip;
  COLORREF textColor = FState.TextColor;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& ln = lines[i];
    int y = top + int(i) * lineHeight;
    // An edit control does not show a line that would be cut off at the bottom, except the first.
    if ((Format & DT_EDITCONTROL) && i > 0 && y + lineHeight > R.Bottom) break;
    int x = R.Left;
    if (Format & DT_CENTER)
      x = R.Left + (R.Right - R.Left - ln.Width) / 2;
    else if (Format & DT_RIGHT)
      x = R.Right - ln.Width;
    int dx = ToDeviceX(x), dy = ToDeviceY(y);
    // DT_PREFIXONLY leaves out the text but still draws the underline below.
    if (!(Format & DT_PREFIXONLY)) {
      if ((Format & DT_EXPANDTABS) && ln.Text.find('\t') != String::npos) {
        std::vector<int> e;
        measure(ln.Text, e);
        auto offs = TextCodePointOffsets(ln.Text);
        size_t segStart = 0;
        // A line with tabs is drawn piece by piece, each starting at the measured total before it,
        // so the tabs leave gaps. The extra round at the end draws the last piece; empty pieces
        // are skipped.
        for (size_t k = 0; k <= e.size(); ++k) {
          if (k == e.size() || ln.Text[offs[k]] == '\t') {
            int sx = segStart ? e[segStart - 1] : 0;
            String seg = ln.Text.substr(offs[segStart], offs[k] - offs[segStart]);
            if (!seg.empty()) TextRun(dx + sx, dy, seg, nullptr, clip, 0, nullptr);
            segStart = k + 1;
          }
        }
      } else {
        TextRun(dx, dy, ln.Text, nullptr, clip, 0, nullptr);
      }
    }
    // Only the line that holds the marked byte gets the underline. A shortened line gets none,
    // since its offsets have moved.
    if (underline != String::npos && !ln.Modified && underline >= ln.Source &&
        underline < ln.Source + ln.Text.size()) {
      size_t at = underline - ln.Source;
      std::vector<int> e;
      measure(ln.Text, e);
      auto offs = TextCodePointOffsets(ln.Text);
      // Turns the byte offset into a character index; if it is not the start of a character, k
      // ends up beyond the extents and nothing is drawn.
      size_t k = size_t(std::find(offs.begin(), offs.end(), at) - offs.begin());
      if (k < e.size()) {
        int x0 = k ? e[k - 1] : 0, x1 = e[k];
        // One pixel row just below the baseline, as wide as the character, cut to the clip by hand
        // because FillDevice takes no clip rectangle.
        TRect u{dx + x0, dy + tm.tmAscent + 1, dx + x1, dy + tm.tmAscent + 2};
        if (clip) IntersectRect(u, u, *clip);
        FillDevice(u, SolidBrush(textColor), PATCOPY);
      }
    }
  }
  return result;
}
