// The real-font character extents read every character's edge from one layout of the whole
// text; they must be what pango gives when asked for each character's position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/PangoText.h"

namespace {

// Pango's position of every character, asked one by one.
std::vector<int> PangoPositions(const TLogFont& Font, std::string_view Raw) {
  String buffer;
  std::string_view text = travel::gfx::ValidUtf8(Raw, buffer);
  PangoLayout* layout = pango_layout_new(travel::gfx::SharedPangoContext());
  travel::gfx::PrepareLayout(layout, Font, text.data(), int(text.size()));
  const auto offs = TextCodePointOffsets(text);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  std::vector<int> result;
  int prev = 0;
  for (size_t i = 1; i < offs.size(); ++i) {
    int x = logical.width;
    if (i + 1 < offs.size()) {
      PangoRectangle pos;
      pango_layout_index_to_pos(layout, int(offs[i]), &pos);
      x = int(std::lround(double(pos.x) / PANGO_SCALE));
    }
    prev = std::max(prev, x);
    result.push_back(prev);
  }
  g_object_unref(layout);
  return result;
}

TEST(RealFontExtents, MatchPangoPositionsOfEveryCharacter) {
  const char* texts[] = {
      "",
      "a",
      "Travel agency office, fluffy affinity",  // ligature candidates
      "北京 上海 旅行团 三日游 含早餐",
      "Tour group 2026-12-12 ¥1,280.00 导游 张三 adult",
      "tab\there\r\nnext line",
      "cafe\xCC\x81 e\xCC\x81t\xC3\xA9",  // combining accents
      "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 abc",  // right-to-left run
      "a\xFF\xFE b\xE4\xB8 中",                       // bad bytes
      "😀 emoji 👍🏽",
  };
  struct TFontCase {
    const char* Face;
    int Height;
    int Weight;
    bool Italic;
  };
  const TFontCase fonts[] = {{"Arial", -13, 400, false}, {"Arial", -83, 700, false},
                             {"宋体", -75, 400, true},    {"Courier New", -16, 400, false},
                             {"Times New Roman", -20, 400, false}};
  std::shared_ptr<TFontMetrics> metrics = RealFontMetrics();
  // The second pass is answered from the extents kept per font and text: each font gets
  // its own, not those of the same text in another font.
  for (const char* pass : {"first", "again"})
    for (const TFontCase& fc : fonts) {
      TLogFont f;
      f.FaceName = fc.Face;
      f.Height = fc.Height;
      f.Weight = fc.Weight;
      f.Italic = fc.Italic;
      for (const char* t : texts) {
        std::vector<int> ext{-1};
        metrics->CharExtents(f, t, ext);
        EXPECT_EQ(ext, PangoPositions(f, t)) << pass << " " << fc.Face << " " << fc.Height << " \"" << t << "\"";
      }
    }
}

}  // namespace
