#include <glib.h>

#include "platform/gfx/FontMetrics.h"

std::vector<size_t> TextCodePointOffsets(std::string_view Text) {
  std::vector<size_t> out;
  size_t i = 0;
  while (i < Text.size()) {
    out.push_back(i);
    const char* p = Text.data() + i;
    gunichar c = g_utf8_get_char_validated(p, gssize(Text.size() - i));
    if (c == gunichar(-1) || c == gunichar(-2)) {
      ++i;
    } else {
      i = size_t(g_utf8_next_char(p) - Text.data());
    }
  }
  out.push_back(Text.size());
  return out;
}

std::vector<char32_t> TextCodePoints(std::string_view Text) {
  std::vector<char32_t> out;
  auto offs = TextCodePointOffsets(Text);
  for (size_t k = 0; k + 1 < offs.size(); ++k) {
    const char* p = Text.data() + offs[k];
    gunichar c = g_utf8_get_char_validated(p, gssize(offs[k + 1] - offs[k]));
    out.push_back(c == gunichar(-1) || c == gunichar(-2) ? char32_t(0xFFFD) : char32_t(c));
  }
  return out;
}

bool IsWideChar(char32_t C) { return g_unichar_iswide(gunichar(C)); }

TTextMetric TFixedFontMetrics::GetTextMetrics(const TLogFont& Font) {
  TTextMetric tm;
  tm.tmHeight = FHeight;
  tm.tmAscent = FAscent;
  tm.tmDescent = FHeight - FAscent;
  tm.tmAveCharWidth = FAdvance;
  tm.tmMaxCharWidth = 2 * FAdvance;
  tm.tmWeight = Font.Weight;
  tm.tmItalic = Font.Italic;
  tm.tmUnderlined = Font.Underline;
  tm.tmStruckOut = Font.StrikeOut;
  tm.tmCharSet = Font.CharSet;
  return tm;
}

TSize TFixedFontMetrics::TextExtent(const TLogFont& Font, std::string_view Text) {
  std::vector<int> ext;
  CharExtents(Font, Text, ext);
  return {ext.empty() ? 0 : ext.back(), FHeight};
}

void TFixedFontMetrics::CharExtents(const TLogFont&, std::string_view Text, std::vector<int>& Extents) {
  Extents.clear();
  int x = 0;
  for (char32_t c : TextCodePoints(Text)) {
    x += IsWideChar(c) ? 2 * FAdvance : FAdvance;
    Extents.push_back(x);
  }
}
