/*
 * Turns pens, figures, text runs and images in device pixels into cairo paths, stroke settings and
 * paint calls. A caller builds an outline with FigurePath, sets the pen with SetStrokeStyle and
 * then strokes or fills itself; text and images are painted here directly. Whole pixel coordinates
 * are moved to pixel centres for outlines, since cairo strokes lie on both sides of their path.
 */
#include "platform/gfx/CairoDrawing.h"

#include <algorithm>
#include <cmath>

namespace travel::gfx {

const std::vector<int>& DashPattern(int PenStyle) {
  static const std::vector<int> solid{}, dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6}, dashdotdot{9, 3, 3, 3, 3, 3};
  switch (PenStyle & PS_STYLE_MASK) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashdot;
    case PS_DASHDOTDOT: return dashdotdot;
    default: return solid;
  }
}

bool HatchBit(int Hatch, int X, int Y) {
  switch (Hatch) {
    case HS_HORIZONTAL: return Y == 0;
    case HS_VERTICAL: return X == 0;
    case HS_FDIAGONAL: return X == Y;
    case HS_BDIAGONAL: return X + Y == 7;
    case HS_CROSS: return X == 0 || Y == 0;
    case HS_DIAGCROSS: return X == Y || X + Y == 7;
    default: return false;
  }
}

void FigurePath(cairo_t* cr, const TFigure& Shape, const TLogPen& Pen) {
  int style = Pen.Style & PS_STYLE_MASK;
  int pw = std::max(1, Pen.Width);
  // In pixel-centre coordinates a one-pixel outline covers columns Left .. Right - 1.
  double ins = (style == PS_INSIDEFRAME) ? pw / 2.0 : 0.5;
  const TRect& b = Shape.Bounds;
  // With Left 10, Right 20 and a one-pixel pen the path runs from 10.5 to 19.5 and the stroke
  // covers columns 10 to 19. A PS_INSIDEFRAME pen four wide runs from 12 to 18, so its stroke
  // stays within 10 to 20.
  double l = b.Left + ins, t = b.Top + ins, r = b.Right - ins, btm = b.Bottom - ins;
  double cx = (l + r) / 2, cy = (t + btm) / 2, rx = std::max(0.0, (r - l) / 2), ry = std::max(0.0, (btm - t) / 2);
  // A unit circle under a scaled matrix. The matrix is restored before any stroke, otherwise the
  // pen would be stretched with the ellipse.
  auto ellipsePath = [&](double a1, double a2, bool full) {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    if (full)
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    else
      cairo_arc_negative(cr, 0, 0, 1, a1, a2);
    cairo_restore(cr);
  };
  // Dividing by the radii gives the angle on the unit circle that ellipsePath draws; the tiny
  // minimum keeps a flat ellipse from dividing by zero.
  auto angle = [&](TPoint p) {
    return std::atan2((p.Y + 0.5 - cy) / std::max(ry, 1e-9), (p.X + 0.5 - cx) / std::max(rx, 1e-9));
  };
  switch (Shape.Kind) {
    case TFigure::skPolygon:
    case TFigure::skPolyline:
      for (size_t i = 0; i < Shape.Points.size(); ++i) {
        double x = Shape.Points[i].X + 0.5, y = Shape.Points[i].Y + 0.5;
        if (i == 0)
          cairo_move_to(cr, x, y);
        else
          cairo_line_to(cr, x, y);
      }
      if (Shape.Kind == TFigure::skPolygon) cairo_close_path(cr);
      break;
    case TFigure::skRectangle: cairo_rectangle(cr, l, t, r - l, btm - t); break;
    case TFigure::skEllipse: ellipsePath(0, 0, true); break;
    case TFigure::skRoundRect: {
      double erx = std::min(rx, std::abs(Shape.CornerWidth) / 2.0), ery = std::min(ry, std::abs(Shape.CornerHeight) / 2.0);
      if (erx <= 0 || ery <= 0) {
        cairo_rectangle(cr, l, t, r - l, btm - t);
        break;
      }
      auto corner = [&](double x, double y, double a1, double a2) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, erx, ery);
        cairo_arc(cr, 0, 0, 1, a1, a2);
        cairo_restore(cr);
      };
      // Starts without a current point, so no line is drawn to the first corner from an earlier
      // path.
      cairo_new_sub_path(cr);
      corner(r - erx, t + ery, -M_PI / 2, 0);
      corner(r - erx, btm - ery, 0, M_PI / 2);
      corner(l + erx, btm - ery, M_PI / 2, M_PI);
      corner(l + erx, t + ery, M_PI, 3 * M_PI / 2);
      cairo_close_path(cr);
      break;
    }
    case TFigure::skArc:
    case TFigure::skPie:
    case TFigure::skChord: {
      double a1 = angle(Shape.Start), a2 = angle(Shape.End);
      // The arc runs towards falling angles, which is anticlockwise with y pointing down, so the
      // end must lie below the start. Equal angles thus give the full ellipse.
      if (a2 >= a1) a2 -= 2 * M_PI;
      if (Shape.Kind == TFigure::skPie) cairo_move_to(cr, cx, cy);
      ellipsePath(a1, a2, false);
      if (Shape.Kind != TFigure::skArc) cairo_close_path(cr);
      break;
    }
  }
}

void SetStrokeStyle(cairo_t* cr, const TLogPen& Pen) {
  int pw = std::max(1, Pen.Width);
  cairo_set_line_width(cr, pw);
  // Without a flat or square cap in the style, wide pens get round ends and one-pixel pens butt
  // ends, which keep a thin line from growing.
  int caps = Pen.Style & 0xF00, join = Pen.Style & 0xF000;
  cairo_set_line_cap(cr, caps == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                         : caps == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                         : pw > 1                   ? CAIRO_LINE_CAP_ROUND
                                                    : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, join == PS_JOIN_MITER   ? CAIRO_LINE_JOIN_MITER
                          : join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                  : CAIRO_LINE_JOIN_ROUND);
  if (const auto& d = DashPattern(Pen.Style); !d.empty()) {
    std::vector<double> dd(d.begin(), d.end());
    cairo_set_dash(cr, dd.data(), int(dd.size()), 0);
  } else {
    // Clears the dashes an earlier pen may have left in the context.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

// The clip is intersected with the one already set, so callers save and restore around it. An
// empty list leaves nothing visible.
void ClipToRects(cairo_t* cr, const std::vector<TRect>& Rects) {
  cairo_new_path(cr);
  for (const TRect& r : Rects) cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
  cairo_clip(cr);
}

void ShowTextRun(cairo_t* cr, PangoLayout* Layout, std::optional<TLogFont>* LayoutFont, const TLogFont& Font,
                 int Ascent, int X, int Y, std::string_view Text, const std::vector<int>& Dx) {
  cairo_save(cr);
  cairo_translate(cr, X, Y);
  // Escapement is in tenths of a degree anticlockwise while cairo turns clockwise with y down: 900
  // becomes a quarter turn of minus pi / 2.
  if (Font.Escapement != 0) cairo_rotate(cr, -Font.Escapement * M_PI / 1800.0);
  auto show = [&](const char* s, int len, double x) {
    PrepareLayout(Layout, Font, s, len, LayoutFont);
    double base = double(pango_layout_get_baseline(Layout)) / PANGO_SCALE;
    // Puts the layout's baseline Ascent below the cell's top, whatever height the layout itself
    // has.
    cairo_move_to(cr, x, Ascent - base);
    pango_cairo_show_layout(cr, Layout);
  };
  String buffer;
  std::string_view text = ValidUtf8(Text, buffer);
  if (Dx.empty()) {
    show(text.data(), int(text.size()), 0);
  } else {
    auto offs = TextCodePointOffsets(text);
    double x = 0;
    for (size_t i = 0; i + 1 < offs.size(); ++i) {
      // Blanks are not drawn but still take their advance. Each code point is shown alone, at the
      // sum of the advances before it.
      if (text[offs[i]] != ' ') show(text.data() + offs[i], int(offs[i + 1] - offs[i]), x);
      if (i < Dx.size()) x += Dx[i];
    }
  }
  cairo_restore(cr);
}

void PaintImage(cairo_t* cr, cairo_surface_t* Image, const TRect& Dest, const TRect& Source, cairo_filter_t Filter) {
  int sw = Source.Width(), sh = Source.Height();
  if (sw <= 0 || sh <= 0 || Dest.Width() <= 0 || Dest.Height() <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, Dest.Left, Dest.Top);
  cairo_scale(cr, double(Dest.Width()) / sw, double(Dest.Height()) / sh);
  // The offset is in source pixels because the scale is already set: a source 16 wide shown 32
  // wide scales by 2, and its Left lands on Dest.Left.
  cairo_set_source_surface(cr, Image, -Source.Left, -Source.Top);
  // Smoothing at the image's border repeats its edge pixels instead of blending in transparency.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), Filter);
  cairo_rectangle(cr, 0, 0, sw, sh);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace travel::gfx
