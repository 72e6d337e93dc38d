/*
 * Writes GDI-style drawing calls into a PDF file through cairo. A document goes through StartPage,
 * drawing, EndPage and finally Close; after that drawing calls do nothing and StartPage throws.
 * The drawing methods pass through Begin, which turns the raster operation into a colour and a
 * blend operator, saves the cairo state and clips to the current region. Each Begin that returns
 * true needs one End to restore that state, and after a false one End must not be called.
 */
#include "platform/gfx/VectorDC.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cstring>

#include "platform/gfx/CairoDrawing.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Exceptions.h"

using namespace travel::gfx;

struct TVectorDC::TCairo : TCairoState {};

namespace {

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// In a raster operation code the destination is the lowest bit of the index, so the code ignores
// it when neighbouring bits are equal. For 0xF0 both sides give 0x50, so it is independent; for
// 0x5A they are 0x05 and 0x50, so it is not.
bool DependsOnDest(unsigned t) { return ((t >> 1) & 0x55) != (t & 0x55); }

// An image surface of premultiplied 0xAARRGGBB pixels (rows of W) that owns a copy of them, so
// the PDF surface may write it out whenever it likes.
cairo_surface_t* ImageOf(const std::uint32_t* Pixels, int W, int H) {
  // The caller owns the returned surface and must destroy it, even when cairo could not allocate
  // it and it carries only an error status.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  unsigned char* data = cairo_image_surface_get_data(s);
  if (!data) return s;
  int stride = cairo_image_surface_get_stride(s);
  // Copied row by row because cairo chooses the stride, which need not be W * 4.
  for (int y = 0; y < H; ++y) std::memcpy(data + size_t(y) * stride, Pixels + size_t(y) * W, size_t(W) * 4);
  // Cairo has to be told about pixels written behind its back.
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

TVectorDC::TVectorDC(const String& FileName, int PixelsPerInch) : FFileName(FileName) {
  SetPixelsPerInch(PixelsPerInch);
  FCairo = std::make_unique<TCairo>();
  // The size is set again by every page.
  FCairo->Surface = cairo_pdf_surface_create(FileName.c_str(), 595, 842);
  // Cairo reports failure through the status of the surface and not by a null pointer.
  if (cairo_surface_status(FCairo->Surface) != CAIRO_STATUS_SUCCESS) {
    FCairo.reset();
    throw EFCreateError("Cannot create file \"" + FileName + "\"");
  }
  cairo_pdf_surface_set_metadata(FCairo->Surface, CAIRO_PDF_METADATA_CREATOR, "travel");
  FCairo->Cr = cairo_create(FCairo->Surface);
}

// Defined here, where TCairo is a complete type that can be deleted.
TVectorDC::~TVectorDC() = default;

void TVectorDC::SetTitle(const String& Title) {
  if (FCairo) cairo_pdf_surface_set_metadata(FCairo->Surface, CAIRO_PDF_METADATA_TITLE, Title.c_str());
}

void TVectorDC::StartPage(int Width, int Height) {
  if (!FCairo) throw EInvalidOperation("The document is closed");
  if (FPageOpen) EndPage();
  // At least one unit each way, so a page never has a zero or negative size.
  FWidth = std::max(1, Width);
  FHeight = std::max(1, Height);
  // PDF units are 1/72 inch, so drawing stays in device pixels: at 600 pixels per inch the scale
  // is 0.12, and 4960 pixels make 595.2 points.
  double scale = 72.0 / PixelsPerInch();
  cairo_pdf_surface_set_size(FCairo->Surface, FWidth * scale, FHeight * scale);
  // Without the reset the new scale would multiply the one left by the page before.
  cairo_identity_matrix(FCairo->Cr);
  cairo_scale(FCairo->Cr, scale, scale);
  FPageOpen = true;
  SurfaceResized();
}

void TVectorDC::EndPage() {
  // Does nothing without an open page, which lets Close call it unconditionally.
  if (!FCairo || !FPageOpen) return;
  cairo_show_page(FCairo->Cr);
  FPageOpen = false;
  ++FPages;
}

void TVectorDC::Close() {
  if (!FCairo) return;
  EndPage();
  // Finishing writes out the rest of the file, so the status is read after it, and before the
  // reset gives the surface up.
  cairo_surface_finish(FCairo->Surface);
  cairo_status_t status = cairo_surface_status(FCairo->Surface);
  // All state is cleared before the error is thrown, so a second Close returns quietly.
  FCairo.reset();
  FWidth = FHeight = 0;
  SurfaceResized();
  if (status != CAIRO_STATUS_SUCCESS)
    throw EWriteError("Cannot write file \"" + FFileName + "\": " + cairo_status_to_string(status));
}

// Color is changed in place to the colour to paint with. A null Area means the whole clip region.
bool TVectorDC::Begin(const TRect* Area, unsigned t, COLORREF& Color) {
  if (!FCairo || !FPageOpen) return false;
  cairo_operator_t op = CAIRO_OPERATOR_OVER;
  Color &= 0xFFFFFF;
  if (!DependsOnDest(t)) {
    // The operation does not read the destination, so 0 can stand in for it and the result is one
    // plain colour.
    Color = Rop3(t, Color, 0, 0);
  } else {
    switch (t) {
      // Difference equals XOR for channels of 0 or 255: 200 against 255 gives 55 both ways.
      // Between those values it only comes close. Inverting is therefore a difference with white.
      case 0x5A: op = CAIRO_OPERATOR_DIFFERENCE; break;
      case 0x55: op = CAIRO_OPERATOR_DIFFERENCE; Color = 0xFFFFFF; break;
      case 0xA0: op = CAIRO_OPERATOR_MULTIPLY; break;
      case 0xFA: op = CAIRO_OPERATOR_LIGHTEN; break;
      default: return false;  // no counterpart on paper (the destination left as it is)
    }
  }
  std::vector<TRect> rects = Area ? Clip().Clip(*Area) : Clip().Rects();
  // Leaves before cairo_save, so nothing is left to restore.
  if (rects.empty()) return false;
  cairo_t* cr = FCairo->Cr;
  cairo_save(cr);
  ClipToRects(cr, rects);
  cairo_set_operator(cr, op);
  return true;
}

void TVectorDC::End() {
  // The path is not part of the state cairo saves, so a leftover would run into the next shape.
  cairo_new_path(FCairo->Cr);
  cairo_restore(FCairo->Cr);
}

void TVectorDC::SetBrushSource(const TLogBrush& Brush, COLORREF Color) {
  cairo_t* cr = FCairo->Cr;
  std::vector<std::uint32_t> cell;
  int w = 8, h = 8;
  if (Brush.Style == BS_HATCHED) {
    // One cell of hatch lines; the gaps are the background colour when opaque.
    std::uint32_t line = 0xFF000000u | (RGBToPixel(Color) & 0xFFFFFF);
    // In transparent mode the gap is a fully transparent pixel and the paper shows between the
    // lines.
    std::uint32_t gap = GetBkMode() == OPAQUE ? 0xFF000000u | (RGBToPixel(GetBkColor()) & 0xFFFFFF) : 0;
    cell.resize(64);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) cell[size_t(y) * 8 + x] = HatchBit(Brush.Hatch, x, y) ? line : gap;
  } else if (Brush.Style == BS_PATTERN && Brush.Pattern && Brush.Pattern->Width > 0 && Brush.Pattern->Height > 0) {
    w = Brush.Pattern->Width;
    h = Brush.Pattern->Height;
    cell.resize(size_t(w) * h);
    // The alpha byte is forced to opaque whatever the pattern holds.
    for (size_t i = 0; i < cell.size(); ++i) cell[i] = 0xFF000000u | (Brush.Pattern->Pixels[i] & 0xFFFFFF);
  } else {
    // Also reached by a pattern brush without a usable bitmap, which then fills with its plain
    // colour.
    SetColor(cr, Color);
    return;
  }
  cairo_surface_t* img = ImageOf(cell.data(), w, h);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(img);
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
  TPoint org = GetBrushOrgEx();
  cairo_matrix_t m;
  // The matrix maps from drawing to pattern space, hence the minus: with the origin at X 3,
  // drawing column 3 reads cell column 0.
  cairo_matrix_init_translate(&m, -org.X, -org.Y);
  cairo_pattern_set_matrix(pat, &m);
  cairo_set_source(cr, pat);
  // The context keeps its own reference to the pattern, and the pattern one to the image, so both
  // can be let go here.
  cairo_pattern_destroy(pat);
  cairo_surface_destroy(img);
}

void TVectorDC::DoFillRect(const TRect& R, const TLogBrush& Brush, DWORD Rop) {
  unsigned t = (Rop >> 16) & 0xFF;
  COLORREF color = Brush.Color;
  // A pattern keeps its own colours only when copied as it is.
  bool patterned = Brush.Style == BS_HATCHED || Brush.Style == BS_PATTERN;
  // Begin may replace color, so the fill must use the value it leaves behind.
  if (!Begin(&R, t, color)) return;
  const COLORREF fill = color;
  if (patterned && t == 0xF0)
    SetBrushSource(Brush, fill);
  else
    SetColor(FCairo->Cr, fill);
  cairo_rectangle(FCairo->Cr, R.Left, R.Top, R.Width(), R.Height());
  cairo_fill(FCairo->Cr);
  End();
}

void TVectorDC::Stroke(const TFigure& Path, const TLogPen& Pen) {
  if ((Pen.Style & PS_STYLE_MASK) == PS_NULL) return;
  COLORREF color = Pen.Color;
  // Rop2ToRop3 carries the operation code in bits 16 to 23.
  if (!Begin(nullptr, (Rop2ToRop3(GetROP2()) >> 16) & 0xFF, color)) return;
  cairo_t* cr = FCairo->Cr;
  SetColor(cr, color);
  FigurePath(cr, Path, Pen);
  SetStrokeStyle(cr, Pen);
  cairo_stroke(cr);
  End();
}

void TVectorDC::DoPolyline(const TPoint* Points, int Count, const TLogPen& Pen, bool) {
  if (Count < 2) return;
  // The end point a one-pixel line leaves out is 1/PixelsPerInch inch: nothing to keep on paper.
  TFigure s;
  s.Kind = TFigure::skPolyline;
  s.Points.assign(Points, Points + Count);
  Stroke(s, Pen);
}

void TVectorDC::DoShape(const TFigure& Shape) {
  const TLogBrush& brush = CurrentBrush();
  // Polylines and arcs enclose nothing and are only stroked.
  bool fill = brush.Style != BS_NULL && Shape.Kind != TFigure::skPolyline && Shape.Kind != TFigure::skArc;
  if (fill) {
    COLORREF color = brush.Color;
    unsigned t = (Rop2ToRop3(GetROP2()) >> 16) & 0xFF;
    if (Begin(nullptr, t, color)) {
      cairo_t* cr = FCairo->Cr;
      if (t == 0xF0)
        SetBrushSource(brush, color);
      else
        SetColor(cr, color);
      FigurePath(cr, Shape, CurrentPen());
      cairo_set_fill_rule(cr, Shape.FillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
      cairo_fill(cr);
      End();
    }
  }
  // Stroked after the fill so that the outline lies on top of it; a null pen is turned away in
  // Stroke.
  Stroke(Shape, CurrentPen());
}

void TVectorDC::DoTextOut(int X, int Y, const String& Text, const std::vector<int>& Dx, const TRect* ClipR) {
  COLORREF color = GetTextColor();
  if (!Begin(ClipR, 0xF0, color)) return;
  // Made at the first text and kept for later calls, together with the font it was last set to.
  if (!FCairo->Layout) FCairo->Layout = pango_layout_new(SharedPangoContext());
  SetColor(FCairo->Cr, color);
  ShowTextRun(FCairo->Cr, FCairo->Layout, &FCairo->LayoutFont, ResolvedFont(), TextMetrics().tmAscent, X, Y, Text, Dx);
  End();
}

void TVectorDC::DoBlt(const TRect& Dest, TDeviceContext* Src, const TRect& Source, DWORD Rop, TDeviceContext* Mask,
                      TPoint MaskOrg, std::optional<COLORREF> Transparent) {
  unsigned t = (Rop >> 16) & 0xFF;
  // The edges are put in order, so the width and height tests below see positive sizes.
  TRect d = Dest;
  if (d.Right < d.Left) std::swap(d.Left, d.Right);
  if (d.Bottom < d.Top) std::swap(d.Top, d.Bottom);
  // The same test as DependsOnDest for the source, two bits apart: 0xCC compares 0x33 with 0 and
  // uses it, 0xF0 compares 0x30 with 0x30 and does not.
  bool usesSource = ((t >> 2) & 0x33) != (t & 0x33);
  if (!usesSource) {
    DoFillRect(d, CurrentBrush(), Rop);
    return;
  }
  TPixelDC* src = Src ? Src->PixelSurface() : nullptr;
  TPixelDC* mask = Mask ? Mask->PixelSurface() : nullptr;
  int sw = Source.Width(), sh = Source.Height();
  // A source without a pixel surface cannot be read, so nothing is drawn.
  if (!src || sw <= 0 || sh <= 0 || d.Width() <= 0 || d.Height() <= 0) return;
  // Source operations map to blend modes: copy, AND (multiply), OR (lighten), XOR (difference),
  // each possibly of the inverted source.
  cairo_operator_t op;
  bool invert = false;
  switch (t) {
    case 0xCC: op = CAIRO_OPERATOR_OVER; break;
    case 0x33: op = CAIRO_OPERATOR_OVER; invert = true; break;
    case 0x88: op = CAIRO_OPERATOR_MULTIPLY; break;
    case 0x22: op = CAIRO_OPERATOR_MULTIPLY; invert = true; break;
    case 0xEE: op = CAIRO_OPERATOR_LIGHTEN; break;
    case 0xBB: op = CAIRO_OPERATOR_LIGHTEN; invert = true; break;
    case 0x66: op = CAIRO_OPERATOR_DIFFERENCE; break;
    // Any other operation that uses the source is painted as a plain copy.
    default: op = CAIRO_OPERATOR_OVER; break;
  }
  COLORREF unused = 0;
  // 0xF0 is passed just to get the page check, the clip and the saved state; the real operator is
  // set after the image is built.
  if (!Begin(&d, 0xF0, unused)) return;
  // Starts fully transparent, so each pixel skipped below leaves the page as it is.
  std::vector<std::uint32_t> img(size_t(sw) * sh, 0);
  std::uint32_t textPx = RGBToPixel(GetTextColor()) & 0xFFFFFF, bkPx = RGBToPixel(GetBkColor()) & 0xFFFFFF;
  std::uint32_t transparent = Transparent ? RGBToPixel(*Transparent) & 0xFFFFFF : 0;
  for (int y = 0; y < sh; ++y) {
    int sy = Source.Top + y;
    if (sy < 0 || sy >= src->DeviceHeight()) continue;
    for (int x = 0; x < sw; ++x) {
      int sx = Source.Left + x;
      if (sx < 0 || sx >= src->DeviceWidth()) continue;
      std::uint32_t S = src->ScanLine(sy)[sx] & 0xFFFFFF;
      // Compared before the monochrome and invert steps, so the transparent colour is matched
      // against the raw source pixel.
      if (Transparent && S == transparent) continue;
      if (mask) {
        // The mask is laid over the destination one to one.
        int mx = MaskOrg.X + int((long long)x * d.Width() / sw), my = MaskOrg.Y + int((long long)y * d.Height() / sh);
        // For 10 source columns stretched over 20, column 3 looks 6 pixels into the mask. Only
        // black mask pixels let the source through.
        if (mx < 0 || my < 0 || mx >= mask->DeviceWidth() || my >= mask->DeviceHeight()) continue;
        if ((mask->ScanLine(my)[mx] & 0xFFFFFF) != 0) continue;
      }
      // In a monochrome source black becomes the text colour and anything else the background
      // colour.
      if (src->IsMonochrome()) S = S == 0 ? textPx : bkPx;
      if (invert) S ^= 0xFFFFFF;
      img[size_t(y) * sw + x] = 0xFF000000u | S;
    }
  }
  cairo_surface_t* s = ImageOf(img.data(), sw, sh);
  cairo_set_operator(FCairo->Cr, op);
  // Unscaled images keep their exact pixels; scaled ones are smoothed.
  PaintImage(FCairo->Cr, s, d, {0, 0, sw, sh}, (d.Width() == sw && d.Height() == sh) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  End();
  cairo_surface_destroy(s);
}

void TVectorDC::DoAlphaImage(const TRect& Dest, const std::uint32_t* Argb, int Width, int Height) {
  COLORREF unused = 0;
  // The sizes are tested before Begin is called, so a bad size leaves no saved state behind.
  if (Width <= 0 || Height <= 0 || !Begin(&Dest, 0xF0, unused)) return;
  cairo_surface_t* s = ImageOf(Argb, Width, Height);
  PaintImage(FCairo->Cr, s, Dest, {0, 0, Width, Height},
             (Dest.Width() == Width && Dest.Height() == Height) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  End();
  cairo_surface_destroy(s);
}

void TVectorDC::DoSetPixel(int X, int Y, COLORREF Color) {
  // One device pixel, which the page scale turns into a tiny square on paper.
  TRect r{X, Y, X + 1, Y + 1};
  if (!Begin(&r, 0xF0, Color)) return;
  SetColor(FCairo->Cr, Color);
  cairo_rectangle(FCairo->Cr, X, Y, 1, 1);
  cairo_fill(FCairo->Cr);
  End();
}

// Drawing already sent to the PDF cannot be read back.
COLORREF TVectorDC::DoGetPixel(int, int) const { return CLR_INVALID; }
