// The font files behind the text the program draws, for writers that carry fonts inside
// the documents they make (the PDF export).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gfx/GdiTypes.h"
#include "platform/rtl/Types.h"

// One face of an installed font file, as the text layout picked it for a character.
struct TFontFace {
  String File;
  int Index = 0;  // the face's number inside a collection (.ttc); 0 for a single font
  String Family;
  bool Bold = false, Italic = false;  // the face's own design
  // The layout makes the face bolder or slanted itself: the face has no such style.
  bool Embolden = false, Oblique = false;
  bool FixedPitch = false, Serif = false;
  bool operator==(const TFontFace& O) const {
    return File == O.File && Index == O.Index && Embolden == O.Embolden && Oblique == O.Oblique;
  }
};

// The face that draws character C in Font (the first of the font's family list that has
// it, as the text layout chooses); an empty File when no installed font has it.
TFontFace FontFaceFor(const TLogFont& Font, char32_t C);

// The face's font data as one standalone TrueType/OpenType file: the file itself, or, for
// a face of a collection, a file built from the collection's table directory for that face.
// Empty when the file cannot be read or is no font file.
std::vector<std::uint8_t> FontFaceData(const TFontFace& Face);

// Font's outline metrics (all of TOutlineTextMetric but the size and the text metrics), read
// from the face that draws its Latin text and scaled to its em height in pixels; false when
// no outline font file draws it.
bool OutlineMetricsOf(const TLogFont& Font, TOutlineTextMetric& Metrics);

// The same metrics of one face, scaled to an em of EmPixels pixels (1000 gives the
// thousandths of an em that font files for other programs state); false when the face's
// file is no outline font.
bool FaceOutlineMetrics(const TFontFace& Face, int EmPixels, TOutlineTextMetric& Metrics);

// Whether the face has a glyph of its own for each of Chars (0 has none).
std::vector<bool> FaceHasCharacters(const TFontFace& Face, std::u32string_view Chars);
