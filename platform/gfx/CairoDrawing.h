// Internal to platform/gfx (included by its .cpp files only): the cairo and pango drawing that
// the pixel context and the vector context share — figure paths, pens, hatches, clipping to
// a list of rectangles, text runs and scaled images.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/PangoText.h"

namespace travel::gfx {

// A drawing surface with its cairo context and the pango layout its text runs reuse; each
// is released with the state.
struct TCairoState {
  cairo_surface_t* Surface = nullptr;
  cairo_t* Cr = nullptr;
  PangoLayout* Layout = nullptr;
  std::optional<TLogFont> LayoutFont;
  TCairoState() = default;
  TCairoState(const TCairoState&) = delete;
  TCairoState& operator=(const TCairoState&) = delete;
  ~TCairoState() {
    if (Layout) g_object_unref(Layout);
    if (Cr) cairo_destroy(Cr);
    if (Surface) cairo_surface_destroy(Surface);
  }
};

// Dash patterns of one-pixel pens (on, off, on, off ...); empty for solid pens.
const std::vector<int>& DashPattern(int PenStyle);
// Whether a hatch style has a line at (X, Y) of its 8 x 8 cell.
bool HatchBit(int Hatch, int X, int Y);
// The result of a ternary raster operation (its code t) on pattern, source and destination
// pixels (0x00RRGGBB).
inline std::uint32_t Rop3(unsigned t, std::uint32_t P, std::uint32_t S, std::uint32_t D) {
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i)
    if (t & (1u << i)) r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
  return r & 0xFFFFFF;
}
// a mod m, never negative.
inline int Mod(int a, int m) {
  int r = a % m;
  return r < 0 ? r + m : r;
}

// The figure's outline as the current path, in device coordinates (pixel centres for
// one-pixel pens; inside the bounds for PS_INSIDEFRAME).
void FigurePath(cairo_t* Cr, const TFigure& Shape, const TLogPen& Pen);
// Line width, caps, joins and dashes of a pen.
void SetStrokeStyle(cairo_t* Cr, const TLogPen& Pen);
// Restricts drawing to the union of rectangles (device coordinates).
void ClipToRects(cairo_t* Cr, const std::vector<TRect>& Rects);
// Shows a text run whose cell's top-left is at (X, Y) with the font's ascent Ascent, turned by
// the font's escapement; Dx holds per-code-point advances when not empty. The source colour
// and the clip are the caller's.
void ShowTextRun(cairo_t* Cr, PangoLayout* Layout, std::optional<TLogFont>* LayoutFont, const TLogFont& Font,
                 int Ascent, int X, int Y, std::string_view Text, const std::vector<int>& Dx);
// Paints the Source rectangle of an image surface scaled into Dest.
void PaintImage(cairo_t* Cr, cairo_surface_t* Image, const TRect& Dest, const TRect& Source, cairo_filter_t Filter);

}  // namespace travel::gfx
