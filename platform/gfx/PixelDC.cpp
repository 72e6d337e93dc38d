/*
 * Draws into an in-memory array of 32-bit pixels, with direct loops for rectangles, thin lines and
 * most copies, and with cairo and pango for shapes, text, smoothed scaling and alpha images.
 * Shapes and wide lines are first rendered by cairo into byte masks, whose covered runs then go
 * through DoFillRect, so brushes and raster operations are applied in one place. The cairo surface
 * used for text and images shares the pixel array: CairoContext must be asked for before such
 * drawing, and the surface flushed before the pixels are read directly. Monochrome surfaces use
 * the same 32-bit storage, with colours reduced through ToPixel.
 */
#include "platform/gfx/PixelDC.h"

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/gfx/CairoDrawing.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

using namespace travel::gfx;

// Gives the nested type a body here, so that cairo types stay within this source file.
struct TPixelDC::TCairo : TCairoState {};


TPixelDC::TPixelDC(int Width, int Height, bool Monochrome) : FMonochrome(Monochrome) { SetSize(Width, Height); }

// Defined where TCairo is complete, because the smart pointer has to see the whole type to delete
// it.
TPixelDC::~TPixelDC() = default;

// Keeps the overlapping top left part and makes new area white. Going from 4 x 3 to 6 x 2 copies
// two rows of four pixels and leaves columns 4 and 5 white. Negative sizes count as 0. The new
// array is allocated before any member changes, so a failed allocation leaves the old picture
// intact.
void TPixelDC::SetSize(int Width, int Height) {
  Width = std::max(0, Width);
  Height = std::max(0, Height);
  if (Width == FWidth && Height == FHeight && FPixels) return;
  // At least one pixel is allocated even for an empty size, so FPixels is never null afterwards
  // and the early return above also works for 0 x 0.
  std::unique_ptr<std::uint32_t[]> p(new std::uint32_t[size_t(std::max(1, Width)) * size_t(std::max(1, Height))]);
  std::fill_n(p.get(), size_t(std::max(1, Width)) * size_t(std::max(1, Height)), 0xFFFFFFu);
  for (int y = 0; y < std::min(Height, FHeight); ++y)
    std::memcpy(p.get() + size_t(y) * Width, FPixels.get() + size_t(y) * FWidth,
                sizeof(std::uint32_t) * size_t(std::min(Width, FWidth)));
  // The cairo surface points into the old array, so it has to go before that array is released by
  // the move. CairoContext builds another on demand.
  FCairo.reset();
  FPixels = std::move(p);
  FWidth = Width;
  FHeight = Height;
  ClipChanged();
  SelectClipRgn(nullptr);
}

// Switching on converts the existing pixels at once; the flag has to be set first because ToPixel
// reads it. Switching off leaves the pixels as they are.
void TPixelDC::SetMonochrome(bool Value) {
  FMonochrome = Value;
  if (!Value) return;
  for (size_t i = 0, n = size_t(FWidth) * FHeight; i < n; ++i) FPixels[i] = ToPixel(PixelToRGB(FPixels[i]));
}

// Fills the whole array without regard to the clip region.
void TPixelDC::Clear(COLORREF Color) {
  std::fill_n(FPixels.get(), size_t(FWidth) * FHeight, ToPixel(Color));
}

// COLORREF keeps red in the low byte, while a pixel keeps it in bits 16 to 23, so red 0x0000FF is
// stored as 0xFF0000. The top byte is dropped, which lets pixels be compared as plain numbers.
std::uint32_t TPixelDC::ToPixel(COLORREF Color) const {
  return RGBToPixel(FMonochrome ? GetNearestColor(Color) : Color & 0xFFFFFF);
}

// Returns null for an empty surface, so callers must check or know that there is something to draw
// on. The context is created once and reused until the size changes.
void* TPixelDC::CairoContext() {
  if (FWidth == 0 || FHeight == 0) return nullptr;
  if (!FCairo) {
    FCairo = std::make_unique<TCairo>();
    FCairo->Surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(FPixels.get()),
                                                          CAIRO_FORMAT_RGB24, FWidth, FHeight, FWidth * 4);
    FCairo->Cr = cairo_create(FCairo->Surface);
  }
  // The loops in this class write pixels behind cairo's back, so cairo is told on every request to
  // discard what it may have cached.
  cairo_surface_mark_dirty(FCairo->Surface);
  return FCairo->Cr;
}

void TPixelDC::DoSetPixel(int X, int Y, COLORREF Color) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  ScanLine(Y)[X] = ToPixel(Color);
}

// Outside the surface the result is CLR_INVALID; inside, the stored pixel is turned back into
// COLORREF byte order.
COLORREF TPixelDC::DoGetPixel(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return CLR_INVALID;
  return PixelToRGB(ScanLine(Y)[X]);
}

void TPixelDC::DoFillRect(const TRect& R, const TLogBrush& Brush, DWORD Rop) {
  // Bits 16 to 23 of a raster operation are its truth table over pattern, source and destination:
  // PATCOPY 0x00F00021 gives 0xF0, which is simply the pattern.
  unsigned t = (Rop >> 16) & 0xFF;
  TPoint org = GetBrushOrgEx();
  std::uint32_t solid = ToPixel(Brush.Color);
  bool opaqueHatch = GetBkMode() == OPAQUE;
  std::uint32_t bk = ToPixel(GetBkColor());
  // A pattern brush without pixels does not count as patterned and paints its plain colour, which
  // also keeps Mod below from dividing by zero.
  bool patterned = Brush.Style == BS_HATCHED || (Brush.Style == BS_PATTERN && Brush.Pattern && Brush.Pattern->Width > 0 &&
                                                 Brush.Pattern->Height > 0);
  const TBrushPattern* pat = Brush.Style == BS_PATTERN ? Brush.Pattern.get() : nullptr;
  // The loops index rows without checks of their own and rely on the clipped rectangles lying
  // inside the surface. FScratch is a member so that the many small fills made by ApplyMask can
  // reuse its storage.
  Clip().Clip(R, FScratch);
  for (const TRect& c : FScratch) {
    for (int y = c.Top; y < c.Bottom; ++y) {
      std::uint32_t* row = ScanLine(y);
      if (!patterned) {
        switch (t) {
          case 0xF0: std::fill(row + c.Left, row + c.Right, solid); continue;
          case 0x00: std::fill(row + c.Left, row + c.Right, 0u); continue;
          case 0xFF: std::fill(row + c.Left, row + c.Right, ToPixel(0xFFFFFF)); continue;
          case 0x55:
            for (int x = c.Left; x < c.Right; ++x) row[x] ^= 0xFFFFFF;
            continue;
          case 0x5A:
            for (int x = c.Left; x < c.Right; ++x) row[x] ^= solid;
            continue;
          default:
            for (int x = c.Left; x < c.Right; ++x) row[x] = Rop3(t, solid, 0, row[x]);
            continue;
        }
      }
      for (int x = c.Left; x < c.Right; ++x) {
        std::uint32_t p;
        if (pat) {
          // Tiles are anchored at the brush origin, not at the rectangle, so adjoining fills match
          // up. With origin 3 and a pattern 8 wide, x = 13 reads column 2.
          p = pat->Pixels[size_t(Mod(y - org.Y, pat->Height)) * pat->Width + Mod(x - org.X, pat->Width)] & 0xFFFFFF;
          if (FMonochrome) p = ToPixel(PixelToRGB(p));
        } else if (HatchBit(Brush.Hatch, Mod(x - org.X, 8), Mod(y - org.Y, 8))) {
          p = solid;
        } else if (opaqueHatch) {
          p = bk;
        } else {
          // In transparent background mode the gaps of a hatch leave the destination untouched,
          // whatever the raster operation.
          continue;
        }
        row[x] = Rop3(t, p, 0, row[x]);
      }
    }
  }
}

void TPixelDC::DoPolyline(const TPoint* Points, int Count, const TLogPen& Pen, bool LastPixel) {
  int style = Pen.Style & PS_STYLE_MASK;
  if (style == PS_NULL || Count < 2) return;
  unsigned t = (Rop2ToRop3(GetROP2()) >> 16) & 0xFF;
  std::uint32_t color = ToPixel(Pen.Color), bk = ToPixel(GetBkColor());
  if (Pen.Width > 1 || (Pen.Style & PS_GEOMETRIC)) {
    // Wide pens: cairo strokes the path into a coverage mask, which is then painted.
    TFigure s;
    s.Kind = TFigure::skPolyline;
    s.Points.assign(Points, Points + Count);
    // DoShape takes its pen and brush from the current selection, so both are swapped in for the
    // call and put back afterwards.
    TLogPen saved = SelectPen(Pen);
    TLogBrush savedBrush = SelectBrush({BS_NULL, 0, 0, nullptr});
    DoShape(s);
    SelectBrush(savedBrush);
    SelectPen(saved);
    return;
  }
  const TRegion& clip = Clip();
  const std::vector<int>& dash = DashPattern(style);
  bool opaqueGaps = GetBkMode() == OPAQUE;
  // The dash state lives outside the segment loop, so a pattern runs on around corners. Even
  // entries are drawn and odd ones are gaps: lengths {3, 1} plot three pixels and skip the fourth.
  int dashIndex = 0, dashLeft = dash.empty() ? 0 : dash[0];
  auto plot = [&](int x, int y) {
    bool on = true;
    if (!dash.empty()) {
      on = (dashIndex % 2) == 0;
      if (--dashLeft == 0) {
        dashIndex = (dashIndex + 1) % int(dash.size());
        dashLeft = dash[dashIndex];
      }
    }
    if (!on && !opaqueGaps) return;
    // Tested only after the dash has advanced, so clipped pixels still use up their share and the
    // visible dashes do not shift with the clip region.
    if (!clip.PtInRegion(x, y)) return;
    std::uint32_t& d = ScanLine(y)[x];
    d = Rop3(t, on ? color : bk, 0, d);
  };
  for (int i = 0; i + 1 < Count; ++i) {
    int x0 = Points[i].X, y0 = Points[i].Y, x1 = Points[i + 1].X, y1 = Points[i + 1].Y;
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    if (dash.empty() && (dx == 0 || dy == 0) && !(dx == 0 && dy == 0)) {
      // Straight solid segments are rectangle fills, without their end point.
      TRect r = dy == 0 ? TRect{std::min(x0, x1 + (sx < 0 ? 1 : 0)), y0, std::max(x0 + 1, x1 + (sx < 0 ? 1 : 0)), y0 + 1}
                        : TRect{x0, std::min(y0, y1 + (sy < 0 ? 1 : 0)), x0 + 1, std::max(y0 + 1, y1 + (sy < 0 ? 1 : 0))};
      // Heading right or down, the half-open rectangle itself leaves out the end point: 5 to 10
      // fills 5..9. Heading left, 10 to 5 keeps the rectangle built above, which fills 6..10.
      if (dy == 0 && sx > 0) r = {x0, y0, x1, y0 + 1};
      if (dx == 0 && sy > 0) r = {x0, y0, x0 + 1, y1};
      DoFillRect(r, SolidBrush(PixelToRGB(color)), Rop2ToRop3(GetROP2()));
      continue;
    }
    // Bresenham's algorithm with dy held negative. From (0,0) to (4,2) err starts at 2 and the
    // pixels are (0,0), (1,1), (2,1) and (3,2). The end point is left to the next segment, so a
    // shared corner is plotted once; twice would cancel out under an XOR operation.
    int err = dx + dy;
    int x = x0, y = y0;
    while (!(x == x1 && y == y1)) {
      plot(x, y);
      int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }
  if (LastPixel) plot(Points[Count - 1].X, Points[Count - 1].Y);
}

// Mask holds one byte per pixel in rows of Stride bytes, and (MX, MY) is where its top left corner
// lies on the surface. A value of 128 or more counts as covered. Except, if given, has the same
// layout and removes the pixels it covers.
void TPixelDC::ApplyMask(const std::uint8_t* Mask, int Stride, int MX, int MY, int W, int H, const TLogBrush& Brush,
                         DWORD Rop, const std::uint8_t* Except) {
  // Paint through DoFillRect one run of covered pixels at a time, so patterns, hatches,
  // raster operations and clipping behave as for rectangles.
  for (int y = 0; y < H; ++y) {
    const std::uint8_t* m = Mask + size_t(y) * Stride;
    const std::uint8_t* ex = Except ? Except + size_t(y) * Stride : nullptr;
    int x = 0;
    while (x < W) {
      while (x < W && (m[x] < 128 || (ex && ex[x] >= 128))) ++x;
      int s = x;
      while (x < W && m[x] >= 128 && !(ex && ex[x] >= 128)) ++x;
      // With MX = 10 and mask bytes 0, 255, 255, 0 the run is s = 1, x = 3 and fills columns 11
      // and 12. At the end of a row without further coverage x equals s and nothing is painted.
      if (x > s) DoFillRect({MX + s, MY + y, MX + x, MY + y + 1}, Brush, Rop);
    }
  }
}

void TPixelDC::DoShape(const TFigure& Shape) {
  const TLogPen& pen = CurrentPen();
  const TLogBrush& brush = CurrentBrush();
  int style = pen.Style & PS_STYLE_MASK;
  bool stroke = style != PS_NULL;
  // Polylines and arcs are open figures and are only stroked, even with a brush selected.
  bool fill = brush.Style != BS_NULL && Shape.Kind != TFigure::skPolyline && Shape.Kind != TFigure::skArc;
  if (!stroke && !fill) return;
  int pw = std::max(1, pen.Width);
  // Area of the masks: the figure with room for the pen, within the visible area.
  TRect box = Shape.Bounds;
  if (Shape.Kind == TFigure::skPolygon || Shape.Kind == TFigure::skPolyline) {
    // Figures made of points get their box from the points, since DoPolyline passes no Bounds. At
    // least one point is required.
    box = {Shape.Points[0].X, Shape.Points[0].Y, Shape.Points[0].X + 1, Shape.Points[0].Y + 1};
    for (const TPoint& p : Shape.Points) {
      box.Left = std::min(box.Left, p.X);
      box.Top = std::min(box.Top, p.Y);
      box.Right = std::max(box.Right, p.X + 1);
      box.Bottom = std::max(box.Bottom, p.Y + 1);
    }
  }
  InflateRect(box, pw + 1, pw + 1);
  // Limiting the masks to the box of the clip region keeps them small for figures reaching far
  // outside. The exact clipping happens later, in DoFillRect.
  TRect vis = Clip().GetRgnBox();
  if (!IntersectRect(box, box, vis)) return;
  int W = box.Width(), H = box.Height();
  // Cairo wants mask rows aligned, so the stride can exceed the width: 5 pixels take 8 bytes. The
  // vectors start zeroed, meaning no coverage.
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, W);
  std::vector<std::uint8_t> strokeMask(size_t(stride) * H), fillMask(size_t(stride) * H);

  auto render = [&](std::vector<std::uint8_t>& mask, bool doStroke) {
    cairo_surface_t* s = cairo_image_surface_create_for_data(mask.data(), CAIRO_FORMAT_A8, W, H, stride);
    cairo_t* cr = cairo_create(s);
    // Without antialiasing a mask pixel is either fully covered or not at all, so outlines stay
    // sharp and raster operations hit whole pixels.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, -box.Left, -box.Top);
    FigurePath(cr, Shape, pen);
    if (doStroke) {
      // Cairo stores path points already transformed, so resetting the matrix leaves the figure in
      // place while the pen width is measured in pixels.
      cairo_identity_matrix(cr);
      SetStrokeStyle(cr, pen);
      cairo_stroke(cr);
    } else {
      cairo_set_fill_rule(cr, Shape.FillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
      cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  };
  DWORD rop = Rop2ToRop3(GetROP2());
  // The stroke mask comes first because the fill excludes the pixels under the outline. Otherwise
  // an XOR operation would combine both colours there.
  if (stroke) render(strokeMask, true);
  if (fill) {
    render(fillMask, false);
    ApplyMask(fillMask.data(), stride, box.Left, box.Top, W, H, brush, rop, stroke ? strokeMask.data() : nullptr);
  }
  if (stroke) ApplyMask(strokeMask.data(), stride, box.Left, box.Top, W, H, SolidBrush(pen.Color), rop);
}

void TPixelDC::DoTextOut(int X, int Y, const String& Text, const std::vector<int>& Dx, const TRect* ClipR) {
  auto* cr = static_cast<cairo_t*>(CairoContext());
  if (!cr) return;
  const TLogFont& f = ResolvedFont();
  const TTextMetric& tm = TextMetrics();
  // The layout is kept with the cairo state and reused by later calls; a change of size drops it
  // together with the surface.
  if (!FCairo->Layout) FCairo->Layout = pango_layout_new(SharedPangoContext());
  PangoLayout* layout = FCairo->Layout;

  std::vector<TRect> rects = ClipR ? Clip().Clip(*ClipR) : Clip().Rects();
  if (rects.empty()) return;
  cairo_save(cr);
  ClipToRects(cr, rects);
  COLORREF c = FMonochrome ? GetNearestColor(GetTextColor()) : GetTextColor();
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
  ShowTextRun(cr, layout, &FCairo->LayoutFont, f, tm.tmAscent, X, Y, Text, Dx);
  cairo_restore(cr);
  // Finishes pending cairo drawing, so that the monochrome pass below reads the final pixels.
  cairo_surface_flush(FCairo->Surface);
  if (FMonochrome) {
    // Antialiased edges become black or white again (around the run when it is not turned).
    if (f.Escapement == 0) {
      int w = 0;
      for (int a : Dx) w += a;
      if (Dx.empty()) w = FontMetrics().TextExtent(f, Text).cx;
      // Widened by one maximum character width on both sides, for glyphs that reach beyond their
      // advance: X = 20, w = 50 and a maximum width of 10 start at 10 and span 70. Turned text
      // skips this and has the whole clip area converted.
      TRect around = Bounds(X - tm.tmMaxCharWidth, Y - 2, w + 2 * tm.tmMaxCharWidth, tm.tmHeight + 4);
      std::vector<TRect> near;
      for (const TRect& r : rects) {
        TRect c;
        if (IntersectRect(c, r, around)) near.push_back(c);
      }
      rects.swap(near);
    }
    for (const TRect& r : rects)
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) ScanLine(y)[x] = ToPixel(PixelToRGB(ScanLine(y)[x]));
  }
}

void TPixelDC::DoBlt(const TRect& Dest, TDeviceContext* Src, const TRect& Source, DWORD Rop, TDeviceContext* Mask,
                     TPoint MaskOrg, std::optional<COLORREF> Transparent) {
  unsigned t = (Rop >> 16) & 0xFF;
  // Compares the truth table entries for source bit 1 with those for source bit 0; if they agree,
  // the source has no influence. SRCCOPY 0xCC gives 0x33 against 0, so it needs a source; PATCOPY
  // 0xF0 gives 0x30 twice, so it does not.
  bool usesSource = ((t >> 2) & 0x33) != (t & 0x33);
  TPixelDC* src = Src ? Src->PixelSurface() : nullptr;
  if (usesSource && !src) return;
  TRect d = Dest;
  if (d.Right < d.Left) std::swap(d.Left, d.Right);
  if (d.Bottom < d.Top) std::swap(d.Top, d.Bottom);
  int dw = d.Width(), dh = d.Height();
  int sw = Source.Width(), sh = Source.Height();
  if (dw <= 0 || dh <= 0) return;
  bool stretch = usesSource && (sw != dw || sh != dh);
  TPixelDC* mask = Mask ? Mask->PixelSurface() : nullptr;

  // Other raster operations, masks, a transparent colour or a mix of monochrome and colour need a
  // decision per pixel and go through the loop further down.
  if (stretch && t == 0xCC && !mask && !Transparent && sw > 0 && sh > 0 && src->FMonochrome == FMonochrome) {
    // Scaled colour copies through cairo with smoothing.
    auto* cr = static_cast<cairo_t*>(CairoContext());
    cairo_surface_t* ss = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(src->FPixels.get()),
                                                              CAIRO_FORMAT_RGB24, src->FWidth, src->FHeight,
                                                              src->FWidth * 4);
    cairo_save(cr);
    ClipToRects(cr, Clip().Clip(d));
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    PaintImage(cr, ss, d, Source, CAIRO_FILTER_GOOD);
    cairo_restore(cr);
    cairo_surface_destroy(ss);
    cairo_surface_flush(FCairo->Surface);
    return;
  }

  const TLogBrush& brush = CurrentBrush();
  TPoint org = GetBrushOrgEx();
  std::uint32_t solid = ToPixel(brush.Color);
  const TBrushPattern* pat = brush.Style == BS_PATTERN ? brush.Pattern.get() : nullptr;
  bool hatched = brush.Style == BS_HATCHED;
  std::uint32_t textPx = ToPixel(GetTextColor()), bkPx = ToPixel(GetBkColor());
  // This and the transparent colour are converted without ToPixel, because they are compared with
  // raw source pixels, before any reduction to this surface's colours.
  std::uint32_t srcBk = src ? RGBToPixel(src->GetBkColor()) : 0;
  std::uint32_t transparent = Transparent ? RGBToPixel(*Transparent) : 0;
  // A source the same as the destination: read from a copy.
  std::vector<std::uint32_t> copy;
  const std::uint32_t* sp = src ? src->FPixels.get() : nullptr;
  int sstride = src ? src->FWidth : 0;
  // Without the copy an overlapping move would read its own output: shifting right by one would
  // write column 1 and then read it again for column 2.
  if (src == this) {
    copy.assign(FPixels.get(), FPixels.get() + size_t(FWidth) * FHeight);
    sp = copy.data();
  }
  for (const TRect& c : Clip().Clip(d)) {
    for (int y = c.Top; y < c.Bottom; ++y) {
      std::uint32_t* row = ScanLine(y);
      // Nearest neighbour scaling: 2 source rows over 4 destination rows give 0, 0, 1, 1. The
      // product is formed in 64 bits so that large sizes do not overflow.
      int sy = stretch ? Source.Top + int((long long)(y - d.Top) * sh / dh) : Source.Top + (y - d.Top);
      if (usesSource && (sy < 0 || sy >= src->FHeight)) continue;
      for (int x = c.Left; x < c.Right; ++x) {
        std::uint32_t S = 0;
        if (usesSource || Transparent) {
          int sx = stretch ? Source.Left + int((long long)(x - d.Left) * sw / dw) : Source.Left + (x - d.Left);
          if (sx < 0 || sx >= src->FWidth || sy < 0 || sy >= src->FHeight) continue;
          S = sp[size_t(sy) * sstride + sx] & 0xFFFFFF;
          if (Transparent && S == transparent) continue;
          // Follows the GDI rules: from monochrome to colour, black becomes the text colour and
          // the rest the background colour; from colour to monochrome, the source's background
          // colour becomes white and everything else black.
          if (src->FMonochrome && !FMonochrome)
            S = S == 0 ? textPx : bkPx;
          else if (!src->FMonochrome && FMonochrome)
            S = S == srcBk ? 0xFFFFFF : 0;
        }
        if (mask) {
          // The mask is never scaled; it is read one to one with the destination. Black mask
          // pixels let the operation through, while other values and positions outside the mask
          // leave the destination alone.
          int mx = MaskOrg.X + (x - d.Left), my = MaskOrg.Y + (y - d.Top);
          if (mx < 0 || my < 0 || mx >= mask->FWidth || my >= mask->FHeight) continue;
          if ((mask->ScanLine(my)[mx] & 0xFFFFFF) != 0) continue;
        }
        std::uint32_t P = solid;
        if (pat && pat->Width > 0 && pat->Height > 0)
          P = pat->Pixels[size_t(Mod(y - org.Y, pat->Height)) * pat->Width + Mod(x - org.X, pat->Width)] & 0xFFFFFF;
        else if (hatched)
          P = HatchBit(brush.Hatch, Mod(x - org.X, 8), Mod(y - org.Y, 8)) ? solid : bkPx;
        // A plain copy skips the general evaluation of the truth table.
        row[x] = t == 0xCC ? S : Rop3(t, P, S, row[x]);
      }
    }
  }
}

// Blends premultiplied ARGB pixels, rows packed without padding, over the surface. An image drawn
// at its own size uses the nearest filter and so stays unsmoothed; any other size is interpolated.
void TPixelDC::DoAlphaImage(const TRect& Dest, const std::uint32_t* Argb, int Width, int Height) {
  auto* cr = static_cast<cairo_t*>(CairoContext());
  if (!cr || Dest.Width() <= 0 || Dest.Height() <= 0) return;
  cairo_surface_t* ss = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(Argb)), CAIRO_FORMAT_ARGB32, Width, Height, Width * 4);
  cairo_save(cr);
  ClipToRects(cr, Clip().Clip(Dest));
  PaintImage(cr, ss, Dest, {0, 0, Width, Height},
             (Dest.Width() == Width && Dest.Height() == Height) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_restore(cr);
  cairo_surface_destroy(ss);
  cairo_surface_flush(FCairo->Surface);
  // Blending can leave intermediate colours, so the visible part of Dest is reduced again.
  if (FMonochrome)
    for (const TRect& r : Clip().Clip(Dest))
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) ScanLine(y)[x] = ToPixel(PixelToRGB(ScanLine(y)[x]));
}

// Wraps the pixels in a temporary surface, so it works on a const object without creating the
// cached context. The format has no alpha, and an empty surface gives an empty result.
std::vector<std::uint8_t> TPixelDC::EncodePNG() const {
  std::vector<std::uint8_t> out;
  if (FWidth == 0 || FHeight == 0) return out;
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(FPixels.get())), CAIRO_FORMAT_RGB24, FWidth, FHeight,
      FWidth * 4);
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int length) -> cairo_status_t {
        // Cairo delivers the file in pieces, which are appended in order.
        auto* v = static_cast<std::vector<std::uint8_t>*>(closure);
        v->insert(v->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  cairo_surface_destroy(s);
  return out;
}

void TPixelDC::SaveToPNG(const String& FileName) const {
  // Checked before encoding, since EncodePNG would return no bytes and an empty file would be
  // written.
  if (FWidth == 0 || FHeight == 0) throw EInvalidOperation("Cannot save an empty image to " + FileName);
  auto png = EncodePNG();
  WriteFileAtomic(FileName, png.data(), png.size());
}
