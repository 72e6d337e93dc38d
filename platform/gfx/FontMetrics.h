// Text measurement. Every device context measures through one TFontMetrics: the real fonts
// (pango with fontconfig) by default, or fixed metrics in tests so that layout numbers do
// not depend on the fonts installed.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/gfx/GdiTypes.h"

class TFontMetrics {
public:
  virtual ~TFontMetrics() = default;
  // Font heights are resolved by the device context before they get here (never 0).
  virtual TTextMetric GetTextMetrics(const TLogFont& Font) = 0;
  virtual TSize TextExtent(const TLogFont& Font, std::string_view Text) = 0;
  // Extents[i] = width of the first i + 1 code points of Text.
  virtual void CharExtents(const TLogFont& Font, std::string_view Text, std::vector<int>& Extents) = 0;
  // True when glyphs are drawn where the fonts put them; false when a device context must
  // place every character at the advances these metrics give.
  virtual bool Native() const { return false; }
};

// The installed fonts; one shared instance.
std::shared_ptr<TFontMetrics> RealFontMetrics();

// Every character of single width is Advance pixels wide, every wide (CJK) character twice
// that; every font is Height pixels high with the given ascent, whatever its size or style.
class TFixedFontMetrics : public TFontMetrics {
public:
  explicit TFixedFontMetrics(int Advance = 8, int Height = 16, int Ascent = 13)
      : FAdvance(Advance), FHeight(Height), FAscent(Ascent) {}
  TTextMetric GetTextMetrics(const TLogFont& Font) override;
  TSize TextExtent(const TLogFont& Font, std::string_view Text) override;
  void CharExtents(const TLogFont& Font, std::string_view Text, std::vector<int>& Extents) override;
  int Advance() const { return FAdvance; }

private:
  int FAdvance, FHeight, FAscent;
};

// The pango family list that stands for one of the original's face names: Latin glyphs
// from the Liberation faces (metric twins of the common Windows faces), Chinese glyphs from
// WenQuanYi Zen Hei. Unknown names keep their own name first, then the sans-serif pair.
String MapFontFace(const String& FaceName);

// The face names a user may choose from: the original's names that the table above maps
// and the families installed (through fontconfig), sorted, each once.
std::vector<String> FontFamilyNames();

// Byte offset of each code point (a byte outside a well-formed sequence counts as one, as
// in the runtime's UTF-8 helpers), plus the text's length at the end.
std::vector<size_t> TextCodePointOffsets(std::string_view Text);
// True for characters that take two cells (CJK ideographs, full-width forms ...).
bool IsWideChar(char32_t C);
