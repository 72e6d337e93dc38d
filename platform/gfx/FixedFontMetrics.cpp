/*
 * Measures text without a font file: a code point is one fixed advance wide, or two when Unicode
 * classes it as wide, and the height is constant. It also maps code points back to their byte
 * offsets in UTF-8 text.
 */
#include <glib.h>

#include <algorithm>

#include "platform/gfx/FontMetrics.h"
#include "platform/rtl/Strings.h"

std::vector<size_t> TextCodePointOffsets(std::string_view Text) {
  // Walks the runtime's decoding: a replacement character that does not stand in the text
  // as such came from one bad byte.
  std::vector<size_t> out;
  size_t at = 0;
  for (char32_t c : Utf8ToUtf32(Text)) {
    out.push_back(at);
    size_t len = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    // A real U+FFFD fills three bytes, a bad byte one: a bad byte followed by "a" gives the
    // offsets 0, 1 and 2.
    if (c == 0xFFFD && Text.substr(at, 3) != "\xEF\xBF\xBD") len = 1;
    at = std::min(Text.size(), at + len);
  }
  // The closing entry makes n + 1 offsets for n code points; empty text gives just 0.
  out.push_back(Text.size());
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
  for (char32_t c : Utf8ToUtf32(Text)) {
    x += IsWideChar(c) ? 2 * FAdvance : FAdvance;
    Extents.push_back(x);
  }
}
