// Filling, framing and labelling 10,000 grid cells: through our device context, and the
// same drawing with raw cairo and pango calls, so that the cost of the layer shows.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "platform/gfx/PixelDC.h"

namespace {

// One surface holds 40 * 50 = 2000 cells, so 10,000 cells paint over the whole of it five times.
constexpr int Cols = 40, Rows = 50, CellW = 30, CellH = 16, Cells = 10000;
constexpr int W = Cols * CellW, H = Rows * CellH;

const std::vector<std::string>& Labels() {
  // Built on the first call and shared by both benchmarks, which fetch it before their timed
  // loops, so building the strings is not measured. Every third label starts with a Chinese
  // character, which makes the text code deal with two scripts.
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> v;
    for (int i = 0; i < Cells; ++i) v.push_back(i % 3 == 0 ? "旅" + std::to_string(i % 97) : "R" + std::to_string(i));
    return v;
  }();
  return labels;
}

TRect CellRect(int i) {
  // The row wraps at Rows, so later cells land on top of earlier ones: i = 2041 gives column 1 and
  // row 51 % 50 = 1, a rectangle at (30, 16).
  int c = i % Cols, r = (i / Cols) % Rows;
  return Bounds(c * CellW, r * CellH, CellW, CellH);
}

void BM_DeviceContext(benchmark::State& state) {
  TPixelDC dc(W, H);
  TLogFont f;
  f.FaceName = "Tahoma";
  // A negative height asks for the character height rather than the line height, as in a Windows
  // LOGFONT. It matches the 11 pixels set in BM_RawCairo; change both together.
  f.Height = -11;
  dc.SelectFont(f);
  dc.SetBkMode(TRANSPARENT);
  TLogBrush bg = SolidBrush(RGB(255, 255, 255)), grid = SolidBrush(RGB(192, 192, 192));
  const auto& labels = Labels();
  for (auto _ : state) {
    for (int i = 0; i < Cells; ++i) {
      TRect r = CellRect(i);
      dc.FillRect(r, bg);
      dc.FrameRect(r, grid);
      TRect t = r;
      // Takes two pixels off the left and right only, the same area that the raw version clips to
      // with Left + 2 and Width - 4.
      InflateRect(t, -2, 0);
      dc.DrawText(labels[i], t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  }
  state.SetItemsProcessed(state.iterations() * Cells);
}
BENCHMARK(BM_DeviceContext)->Unit(benchmark::kMillisecond);

void BM_RawCairo(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  // Applies to the fills and strokes; glyphs take their antialiasing from the font options below.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), opt);
  cairo_font_options_destroy(opt);
  // The layout caches what it worked out from its context, so it must be told that the font
  // options changed underneath it.
  pango_layout_context_changed(layout);
  PangoFontDescription* desc = pango_font_description_from_string("Liberation Sans,WenQuanYi Zen Hei");
  pango_font_description_set_absolute_size(desc, 11 * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  const auto& labels = Labels();
  for (auto _ : state) {
    for (int i = 0; i < Cells; ++i) {
      TRect r = CellRect(i);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
      cairo_set_line_width(cr, 1);
      // A one pixel line is centred on its path, so the half pixel offset makes it cover whole
      // pixels. For a cell at x = 30, 30 wide, the path runs from 30.5 to 59.5 and the frame fills
      // pixels 30 and 59, inside the cell.
      cairo_rectangle(cr, r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1);
      cairo_stroke(cr);
      // Clipping can only narrow the current region. Without the matching restore, the next cell's
      // clip would be intersected with this one and its label would vanish.
      cairo_save(cr);
      cairo_rectangle(cr, r.Left + 2, r.Top, r.Width() - 4, r.Height());
      cairo_clip(cr);
      pango_layout_set_text(layout, labels[i].data(), int(labels[i].size()));
      int lw, lh;
      pango_layout_get_pixel_size(layout, &lw, &lh);
      cairo_set_source_rgb(cr, 0, 0, 0);
      // Centres the label vertically by hand: a text 12 pixels high in a 16 pixel cell starts 2
      // pixels down.
      cairo_move_to(cr, r.Left + 2, r.Top + (r.Height() - lh) / 2);
      pango_cairo_show_layout(cr, layout);
      cairo_restore(cr);
    }
    cairo_surface_flush(s);
  }
  state.SetItemsProcessed(state.iterations() * Cells);
  pango_font_description_free(desc);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(BM_RawCairo)->Unit(benchmark::kMillisecond);

}  // namespace
