// The report text layout wrapping 100,000 memo texts (measured at 600 dpi with the real
// fonts), beside pango laying out the same texts in the same width directly.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "report/model/frxDrawText.h"

namespace {

constexpr int kMemos = 100000;
constexpr int kWidth = 150;  // report pixels

// Memo texts as a travel report has them: names, routes, amounts, remarks, in Chinese and
// Latin letters, some of several lines.
const std::vector<String>& Texts() {
  // A fixed seed and unsigned arithmetic, which wraps around by definition, give the same texts in
  // every run. They are built once, before either benchmark starts its loop.
  static const std::vector<String> texts = [] {
    const char* words[] = {"北京", "上海", "旅行团", "Tour", "group", "2026-12-12", "¥1,280.00", "Beijing",
                           "三日游", "含早餐", "Hotel", "Shanghai", "导游", "张三", "adult", "child", "往返"};
    std::vector<String> v;
    v.reserve(kMemos);
    unsigned seed = 12345;
    for (int i = 0; i < kMemos; ++i) {
      String s;
      // From 3 to 14 words. The first seed gives 12345 % 12 = 9, so the first text has 12.
      const int n = 3 + static_cast<int>(seed % 12);
      for (int w = 0; w < n; ++w) {
        seed = seed * 1103515245 + 12345;
        // The low bits of such a generator repeat after short periods, so the word is picked from
        // higher ones. The 17 is the number of entries in words and has to change with it.
        s += words[(seed >> 8) % 17];
        // About one word in seven ends its line; the last word gets a separator too.
        s += (seed >> 4) % 7 == 0 ? "\r\n" : " ";
      }
      v.push_back(s);
    }
    return v;
  }();
  return texts;
}

void BM_ReportTextLayout(benchmark::State& state) {
  const auto& texts = Texts();
  TfrxDrawText layout;
  TFont font;
  font.SetName("Arial");
  font.SetSize(10);
  TStringList lines;
  const TRect box{0, 0, kWidth, 10000};
  std::int64_t wrapped = 0;
  for (auto _ : state) {
    for (const String& t : texts) {
      // The font, options, gaps and dimensions are set again for each text, so this setup is part
      // of the measured cost. The wrapped lines are counted before Unlock ends the use of the
      // layout.
      layout.Lock();
      layout.SetFont(&font);
      layout.SetOptions(true, false, false, false, 0);
      layout.SetGaps(0, 0, 2);
      layout.SetDimensions(box, box, 1, 1);
      lines.SetText(t);
      layout.WrapLines(&lines);
      wrapped += layout.WrappedLines()->Count();
      layout.Unlock();
    }
  }
  state.counters["lines"] = static_cast<double>(wrapped);
}
// One iteration is one pass over all the texts; the "lines" counter adds up over iterations, so it
// is the total of a single pass only with this setting.
BENCHMARK(BM_ReportTextLayout)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PangoLayout(benchmark::State& state) {
  const auto& texts = Texts();
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(map);
  pango_cairo_context_set_resolution(context, 600);
  PangoFontDescription* desc = pango_font_description_from_string("Liberation Sans, WenQuanYi Zen Hei 10");
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, desc);
  // Lines break between words, and inside a word only where it is wider than the line.
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  // Report pixels at 96 dpi become device units at 600 dpi, then pango units. The integer division
  // drops the half: 150 * 600 / 96 = 937, times 1024 = 959,488.
  pango_layout_set_width(layout, kWidth * 600 / 96 * PANGO_SCALE);
  std::int64_t wrapped = 0;
  for (auto _ : state) {
    for (const String& t : texts) {
      pango_layout_set_text(layout, t.data(), static_cast<int>(t.size()));
      // Pango lays a text out only when a result is asked for; without this count the loop would
      // measure little more than setting texts.
      wrapped += pango_layout_get_line_count(layout);
    }
  }
  state.counters["lines"] = static_cast<double>(wrapped);
  // The layout and the context were created here and are released here; the default font map
  // belongs to pango and is left alone.
  g_object_unref(layout);
  pango_font_description_free(desc);
  g_object_unref(context);
}
BENCHMARK(BM_PangoLayout)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
