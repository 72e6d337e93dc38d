#include "platform/gfx/PangoText.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/gfx/FontMetrics.h"
#include "platform/rtl/Strings.h"

namespace {

struct TFaceMap {
  const char* Name;
  const char* Families;
};

// The original's face names and the installed faces that stand for them.
constexpr TFaceMap FaceMap[] = {
    {"宋体", "Liberation Sans,WenQuanYi Zen Hei"},
    {"SimSun", "Liberation Sans,WenQuanYi Zen Hei"},
    {"新宋体", "Liberation Mono,WenQuanYi Zen Hei Mono"},
    {"NSimSun", "Liberation Mono,WenQuanYi Zen Hei Mono"},
    {"黑体", "WenQuanYi Zen Hei"},
    {"SimHei", "WenQuanYi Zen Hei"},
    {"Tahoma", "Liberation Sans,WenQuanYi Zen Hei"},
    {"MS Sans Serif", "Liberation Sans,WenQuanYi Zen Hei"},
    {"Microsoft Sans Serif", "Liberation Sans,WenQuanYi Zen Hei"},
    {"Arial", "Liberation Sans,WenQuanYi Zen Hei"},
    {"Verdana", "Liberation Sans,WenQuanYi Zen Hei"},
    {"System", "Liberation Sans,WenQuanYi Zen Hei"},
    {"Times New Roman", "Liberation Serif,WenQuanYi Zen Hei"},
    {"Courier New", "Liberation Mono,WenQuanYi Zen Hei Mono"},
    {"Courier", "Liberation Mono,WenQuanYi Zen Hei Mono"},
};

}  // namespace

std::vector<String> FontFamilyNames() {
  std::vector<String> names;
  for (const TFaceMap& f : FaceMap) names.push_back(f.Name);
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_context_get_font_map(travel::gfx::SharedPangoContext()), &families, &count);
  for (int i = 0; i < count; ++i) names.push_back(pango_font_family_get_name(families[i]));
  g_free(families);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

String MapFontFace(const String& FaceName) {
  for (const auto& f : FaceMap)
    if (strcasecmp(f.Name, FaceName.c_str()) == 0) return f.Families;
  if (FaceName.empty()) return FaceMap[0].Families;
  // A face we do not know: its own name if installed, then the usual pair.
  return FaceName + ",Liberation Sans,WenQuanYi Zen Hei";
}

namespace travel::gfx {

PangoContext* SharedPangoContext() {
  static PangoContext* ctx = [] {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* c = pango_font_map_create_context(map);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_SLIGHT);
    pango_cairo_context_set_font_options(c, opt);
    cairo_font_options_destroy(opt);
    pango_cairo_context_set_resolution(c, 72);
    pango_context_set_language(c, pango_language_from_string("zh-cn"));
    return c;
  }();
  return ctx;
}

namespace {

String FontKey(const TLogFont& f, int em) {
  String k = f.FaceName;
  k += '|';
  k += std::to_string(em);
  k += '|';
  k += std::to_string(f.Weight);
  k += f.Italic ? "i" : "-";
  k += f.Width ? std::to_string(f.Width) : "";
  return k;
}

struct TDescDeleter {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using TDescPtr = std::unique_ptr<PangoFontDescription, TDescDeleter>;

PangoFontDescription* MakeDescription(const TLogFont& f, double em) {
  PangoFontDescription* d = pango_font_description_new();
  String fam = MapFontFace(f.FaceName);
  // A face we do not know that asks for fixed pitch gets the fixed-pitch pair.
  if ((f.PitchAndFamily & 3) == FIXED_PITCH && fam.find("Liberation Sans") != String::npos &&
      MapFontFace(f.FaceName) != MapFontFace("Arial"))
    fam = f.FaceName + "," + MapFontFace("Courier New");
  pango_font_description_set_family(d, fam.c_str());
  pango_font_description_set_absolute_size(d, std::max(1.0, em) * PANGO_SCALE);
  int w = f.Weight == 0 ? FW_NORMAL : std::clamp(f.Weight, 100, 1000);
  pango_font_description_set_weight(d, PangoWeight(w));
  pango_font_description_set_style(d, f.Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

// Cell height (ascent + descent) per em of a face, to turn positive heights into sizes.
double CellPerEm(const TLogFont& f) {
  static std::map<String, double> cache;
  String key = f.FaceName + "|" + std::to_string(f.Weight) + (f.Italic ? "i" : "");
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  TDescPtr d(MakeDescription(f, 1000));
  PangoFontMetrics* m = pango_context_get_metrics(SharedPangoContext(), d.get(), nullptr);
  double cell = double(pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / PANGO_SCALE / 1000.0;
  pango_font_metrics_unref(m);
  if (cell <= 0) cell = 1.15;
  cache[key] = cell;
  return cell;
}

int EmOf(const TLogFont& f) {
  if (f.Height < 0) return -f.Height;
  if (f.Height == 0) return 12;
  return std::max(1, int(std::lround(f.Height / CellPerEm(f))));
}

}  // namespace

int EmPixels(const TLogFont& Font) { return EmOf(Font); }

const PangoFontDescription* FontDescription(const TLogFont& Font) {
  static std::unordered_map<String, TDescPtr> cache;
  int em = EmOf(Font);
  String key = FontKey(Font, em);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  if (cache.size() > 512) cache.clear();
  auto* d = MakeDescription(Font, em);
  cache.emplace(key, TDescPtr(d));
  return d;
}

std::string_view ValidUtf8(std::string_view Text, String& Buffer) {
  if (g_utf8_validate(Text.data(), gssize(Text.size()), nullptr)) return Text;
  Buffer = Utf32ToUtf8(Utf8ToUtf32(Text));
  return Buffer;
}

PangoLayout* PrepareLayout(PangoLayout* Layout, const TLogFont& Font, const char* Text, int Length,
                           std::optional<TLogFont>* LastFont) {
  // Every layout here is one line. A line break in it (a memo's text in a status bar or a
  // grid cell) takes no room and draws nothing, in every font: some fonts would draw the box
  // of a glyph they lack. It stays in the text, so character positions stay where the caller
  // counts them.
  static const char* const kBreaksKey = "travel-line-breaks";
  const std::string_view text(Text, Length < 0 ? std::strlen(Text) : std::size_t(Length));
  const bool breaks = text.find_first_of("\r\n") != std::string_view::npos;
  const bool hadBreaks = g_object_get_data(G_OBJECT(Layout), kBreaksKey) != nullptr;
  const bool newFont = !LastFont || !*LastFont || !(**LastFont == Font);
  if (newFont) {
    pango_layout_set_font_description(Layout, FontDescription(Font));
    pango_layout_set_single_paragraph_mode(Layout, TRUE);
    if (LastFont) *LastFont = Font;
  }
  if (newFont || breaks || hadBreaks) {
    PangoAttrList* attrs = nullptr;
    if (Font.Underline || Font.StrikeOut || breaks) {
      attrs = pango_attr_list_new();
      if (Font.Underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      if (Font.StrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
      PangoRectangle none{0, 0, 0, 0};
      for (std::size_t i = 0; breaks && i < text.size(); ++i)
        if (text[i] == '\r' || text[i] == '\n') {
          PangoAttribute* empty = pango_attr_shape_new(&none, &none);
          empty->start_index = guint(i);
          empty->end_index = guint(i + 1);
          pango_attr_list_insert(attrs, empty);
        }
    }
    pango_layout_set_attributes(Layout, attrs);
    if (attrs != nullptr) pango_attr_list_unref(attrs);
    g_object_set_data(G_OBJECT(Layout), kBreaksKey, breaks ? Layout : nullptr);
  }
  pango_layout_set_text(Layout, Text, Length);
  return Layout;
}

}  // namespace travel::gfx

namespace {

using namespace travel::gfx;

class TRealFontMetrics : public TFontMetrics {
public:
  TRealFontMetrics() : FLayout(pango_layout_new(SharedPangoContext())) {}
  ~TRealFontMetrics() override { g_object_unref(FLayout); }

  bool Native() const override { return true; }

  TTextMetric GetTextMetrics(const TLogFont& Font) override {
    int em = EmOf(Font);
    String key = FontKey(Font, em);
    auto it = FCache.find(key);
    if (it != FCache.end()) return WithStyle(it->second, Font);
    TTextMetric tm;
    PangoFontMetrics* m = pango_context_get_metrics(SharedPangoContext(), FontDescription(Font), nullptr);
    tm.tmAscent = int(std::ceil(double(pango_font_metrics_get_ascent(m)) / PANGO_SCALE));
    tm.tmDescent = int(std::ceil(double(pango_font_metrics_get_descent(m)) / PANGO_SCALE));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - em);
    tm.tmAveCharWidth = std::max(1, int(std::lround(double(pango_font_metrics_get_approximate_char_width(m)) / PANGO_SCALE)));
    pango_font_metrics_unref(m);
    tm.tmMaxCharWidth = std::max(Width(Font, "W"), Width(Font, "国"));
    tm.tmWeight = Font.Weight;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmPitchAndFamily = Font.PitchAndFamily;
    if (FCache.size() > 512) FCache.clear();
    FCache[key] = tm;
    return WithStyle(tm, Font);
  }

  TSize TextExtent(const TLogFont& Font, std::string_view Text) override {
    int h = Height(Font);
    return {Width(Font, Text), h};
  }

  void CharExtents(const TLogFont& Font, std::string_view Raw, std::vector<int>& Extents) override {
    // A screen's texts are measured for its layout and again for its painting, and a
    // repainted screen measures them anew: the extents are kept per font and text.
    String key = TextKey(Font, Raw);
    if (auto it = FExtents.find(key); it != FExtents.end()) {
      Extents = it->second;
      return;
    }
    MeasureCharExtents(Font, Raw, Extents);
    if (FExtents.size() >= 8192) FExtents.clear();
    FExtents.emplace(std::move(key), Extents);
  }

private:
  void MeasureCharExtents(const TLogFont& Font, std::string_view Raw, std::vector<int>& Extents) {
    Extents.clear();
    String buffer;
    std::string_view Text = ValidUtf8(Raw, buffer);
    PrepareLayout(FLayout, Font, Text.data(), int(Text.size()), &FLastFont);
    auto offs = TextCodePointOffsets(Text);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(FLayout, nullptr, &logical);
    // Left-to-right text in one line: each character's left edge is the sum of the
    // logical widths before it, read from the one layout in a single walk. Asking the
    // layout for every character's position instead walks the line each time.
    if (!LeftEdges(Text, offs)) {
      FEdges.assign(offs.size(), 0);
      for (size_t i = 1; i + 1 < offs.size(); ++i) {
        PangoRectangle pos;
        pango_layout_index_to_pos(FLayout, int(offs[i]), &pos);
        FEdges[i] = pos.x;
      }
    }
    int prev = 0;
    for (size_t i = 1; i < offs.size(); ++i) {
      const int x = i + 1 == offs.size() ? logical.width : int(std::lround(double(FEdges[i]) / PANGO_SCALE));
      prev = std::max(prev, x);
      Extents.push_back(prev);
    }
  }

  PangoLayout* FLayout;
  std::optional<TLogFont> FLastFont;
  std::unordered_map<String, TTextMetric> FCache;
  std::vector<int> FEdges;  // left edge of each code point in pango units

  // Fills FEdges (by code point; Offsets as TextCodePointOffsets gives them) in one walk
  // over the clusters of the layout's one line, placing each character as pango's own
  // position lookup does: a cluster's width is shared among its cursor positions, and a
  // character inside a grapheme sits at the grapheme's start. False for text laid out
  // right to left or on more than one line.
  bool LeftEdges(std::string_view Text, const std::vector<size_t>& Offsets) {
    if (pango_layout_get_line_count(FLayout) != 1) return false;
    PangoLayoutLine* line = pango_layout_get_line_readonly(FLayout, 0);
    for (GSList* r = line->runs; r != nullptr; r = r->next)
      if (static_cast<PangoGlyphItem*>(r->data)->item->analysis.level & 1) return false;
    int attrCount = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(FLayout, &attrCount);
    auto isCursor = [&](size_t Cp) { return Cp >= size_t(attrCount) || attrs[Cp].is_cursor_position; };
    FEdges.assign(Offsets.size(), 0);
    size_t cp = 0;
    int runX = 0, lastCursorX = 0;
    for (GSList* r = line->runs; r != nullptr; r = r->next) {
      auto* run = static_cast<PangoGlyphItem*>(r->data);
      const PangoGlyphInfo* glyphs = run->glyphs->glyphs;
      int x = 0;  // relative to the run, as pango computes it
      PangoGlyphItemIter it;
      for (bool more = pango_glyph_item_iter_init_start(&it, run, Text.data()); more;
           more = pango_glyph_item_iter_next_cluster(&it)) {
        int width = 0;
        for (int g = it.start_glyph; g < it.end_glyph; ++g) width += glyphs[g].geometry.width;
        while (cp < Offsets.size() && Offsets[cp] < size_t(it.start_index)) ++cp;
        const size_t first = cp, end = std::min(Offsets.size(), first + size_t(it.end_char - it.start_char));
        int cursors = 0;
        for (size_t k = first; k < end; ++k) cursors += isCursor(k);
        int hit = 0;
        for (size_t k = first; k < end; ++k) {
          if (isCursor(k)) {
            lastCursorX = runX + (cursors == 0 ? x : ((cursors - hit) * x + hit * (x + width)) / cursors);
            ++hit;
          }
          FEdges[k] = lastCursorX;
        }
        cp = end;
        x += width;
      }
      runX += x;
    }
    return true;
  }

  int Height(const TLogFont& Font) { return GetTextMetrics(Font).tmHeight; }
  // Lists and grids measure the same texts in the same fonts at every paint, and shaping
  // a text costs more than drawing it: widths are kept per font and text.
  static String TextKey(const TLogFont& Font, std::string_view Raw) {
    String key = FontKey(Font, EmOf(Font));
    key += '\x1f';
    key.append(Raw);
    return key;
  }
  int Width(const TLogFont& Font, std::string_view Raw) {
    String key = TextKey(Font, Raw);
    if (auto it = FWidths.find(key); it != FWidths.end()) return it->second;
    String buffer;
    std::string_view Text = ValidUtf8(Raw, buffer);
    PrepareLayout(FLayout, Font, Text.data(), int(Text.size()), &FLastFont);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(FLayout, nullptr, &logical);
    if (FWidths.size() >= 8192) FWidths.clear();
    FWidths.emplace(std::move(key), logical.width);
    return logical.width;
  }
  std::unordered_map<String, int> FWidths;
  std::unordered_map<String, std::vector<int>> FExtents;
  static TTextMetric WithStyle(TTextMetric tm, const TLogFont& Font) {
    tm.tmItalic = Font.Italic;
    tm.tmUnderlined = Font.Underline;
    tm.tmStruckOut = Font.StrikeOut;
    tm.tmCharSet = Font.CharSet;
    return tm;
  }
};

}  // namespace

std::shared_ptr<TFontMetrics> RealFontMetrics() {
  static std::shared_ptr<TFontMetrics> m = std::make_shared<TRealFontMetrics>();
  return m;
}

// fontconfig keeps its configuration and font caches for the life of the process and frees
// them only when told to at exit, which cannot be done safely while pango and cairo may
// still hold fonts. Leak checks of sanitizer builds leave those allocations out.
#if defined(__SANITIZE_ADDRESS__)
#define TRAVEL_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRAVEL_LSAN 1
#endif
#endif
#ifdef TRAVEL_LSAN
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
