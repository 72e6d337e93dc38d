/*
 * Finds the font file that draws a character in a logical font, and reads that file's bytes,
 * outline metrics or character coverage. FontFaceFor asks Pango and fontconfig and puts the answer
 * in a TFontFace, which the other functions take as their key to the file. FontFaceData reads the
 * bytes directly, while the metrics and coverage functions open the file through FreeType. They
 * share no FreeType state: each call sets up its own library and releases it before returning.
 */
#include "platform/gfx/FontData.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <pango/pangofc-font.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/gfx/PangoText.h"
#include "platform/rtl/Strings.h"

namespace {

// Font files are big-endian. A read past the end gives 0, so a truncated file reads as zeros and
// the callers' range checks decide what follows.
std::uint32_t Get32(const std::vector<std::uint8_t>& D, size_t At) {
  return At + 4 > D.size() ? 0
                           : static_cast<std::uint32_t>(D[At]) << 24 | static_cast<std::uint32_t>(D[At + 1]) << 16 |
                                 static_cast<std::uint32_t>(D[At + 2]) << 8 | D[At + 3];
}

std::uint16_t Get16(const std::vector<std::uint8_t>& D, size_t At) {
  return At + 2 > D.size() ? 0 : static_cast<std::uint16_t>(D[At] << 8 | D[At + 1]);
}

// Does no range check, unlike the readers: the four bytes at At must already exist in D.
void Put32(std::vector<std::uint8_t>& D, size_t At, std::uint32_t V) {
  for (int i = 0; i < 4; ++i) D[At + static_cast<size_t>(i)] = static_cast<std::uint8_t>(V >> (24 - 8 * i));
}

bool PatternBool(FcPattern* P, const char* Name) {
  FcBool b = FcFalse;
  return FcPatternGetBool(P, Name, 0, &b) == FcResultMatch && b == FcTrue;
}

// A missing property leaves v untouched, so Default comes back.
int PatternInt(FcPattern* P, const char* Name, int Default) {
  int v = Default;
  FcPatternGetInteger(P, Name, 0, &v);
  return v;
}

}  // namespace

TFontFace FontFaceFor(const TLogFont& Font, char32_t C) {
  TFontFace face;
  PangoContext* ctx = travel::gfx::SharedPangoContext();
  // A copy, because the size is overwritten on the next line; the description that FontDescription
  // returned keeps its own.
  PangoFontDescription* desc = pango_font_description_copy(travel::gfx::FontDescription(Font));
  pango_font_description_set_absolute_size(desc, 100 * PANGO_SCALE);
  PangoFontset* set = pango_context_load_fontset(ctx, desc, pango_context_get_language(ctx));
  pango_font_description_free(desc);
  if (set == nullptr) return face;
  // The font comes with a reference of its own, released at the end. The pattern's strings belong
  // to it, so they are copied into face before that.
  PangoFont* font = pango_fontset_get_font(set, static_cast<guint>(C));
  if (font != nullptr && PANGO_IS_FC_FONT(font)) {
    FcPattern* p = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &s) == FcResultMatch) face.File = reinterpret_cast<const char*>(s);
    if (FcPatternGetString(p, FC_FAMILY, 0, &s) == FcResultMatch) face.Family = reinterpret_cast<const char*>(s);
    // fontconfig keeps a variable font's named instance in the upper 16 bits; the mask leaves the
    // face number within the file, so 0x00020001 becomes 1.
    face.Index = PatternInt(p, FC_INDEX, 0) & 0xFFFF;
    face.Embolden = PatternBool(p, FC_EMBOLDEN);
    // An emboldened face carries the weight asked for, not its own.
    face.Bold = PatternInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_DEMIBOLD && !face.Embolden;
    const int slant = PatternInt(p, FC_SLANT, FC_SLANT_ROMAN);
    face.Italic = slant != FC_SLANT_ROMAN;
    FcMatrix* matrix = nullptr;
    // A non-zero xy term shears the glyphs sideways, which means the slant is made by the matrix
    // and not drawn into the face.
    face.Oblique =
        FcPatternGetMatrix(p, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix != nullptr && matrix->xy != 0;
    // Monospaced and character-cell faces count as fixed; dual-width ones rank below FC_MONO and
    // do not.
    face.FixedPitch = PatternInt(p, FC_SPACING, FC_PROPORTIONAL) >= FC_MONO;
    // fontconfig has no serif property; the families say it in their names.
    const String lower = LowerCase(face.Family + " " + face.File);
    // "sans" rules out names such as "Sans Serif", which contain "serif" too.
    face.Serif = (lower.find("serif") != String::npos && lower.find("sans") == String::npos) ||
                 lower.find("song") != String::npos || lower.find("ming") != String::npos ||
                 lower.find("times") != String::npos;
  }
  if (font != nullptr) g_object_unref(font);
  g_object_unref(set);
  return face;
}

// Returns one face as a standalone font file, or an empty vector when the file cannot be read or
// its tables do not fit in it.
std::vector<std::uint8_t> FontFaceData(const TFontFace& Face) {
  std::ifstream in(Face.File, std::ios::binary);
  if (!in) return {};
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 12) return {};
  if (Get32(file, 0) != 0x74746366) return file;  // "ttcf": otherwise a single font already
  const std::uint32_t faces = Get32(file, 8);
  if (Face.Index < 0 || static_cast<std::uint32_t>(Face.Index) >= faces) return {};
  // The collection header lists one 32-bit offset per face from byte 12, so face 1 is read at byte
  // 16.
  const size_t dir = Get32(file, 12 + 4 * static_cast<size_t>(Face.Index));
  const std::uint16_t tables = Get16(file, dir + 4);
  // A face's directory is 12 bytes plus 16 per table: 10 tables take 172 bytes.
  if (dir + 12 + 16 * size_t{tables} > file.size()) return {};
  // The face's offset table and table records, then its tables, each on a 4-byte boundary.
  std::vector<std::uint8_t> out(file.begin() + static_cast<std::ptrdiff_t>(dir),
                                file.begin() + static_cast<std::ptrdiff_t>(dir + 12 + 16 * size_t{tables}));
  for (size_t t = 0; t < tables; ++t) {
    const size_t record = dir + 12 + 16 * t;
    const size_t offset = Get32(file, record + 8), length = Get32(file, record + 12);
    if (offset + length > file.size()) return {};
    while (out.size() % 4 != 0) out.push_back(0);
    // Only the offset in the copied record changes, as it now counts from the start of out. After
    // a 172-byte directory the first table lands at 172; if it is 54 bytes long it ends at 226 and
    // the next starts at 228.
    Put32(out, 12 + 16 * t + 8, static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(offset),
               file.begin() + static_cast<std::ptrdiff_t>(offset + length));
  }
  while (out.size() % 4 != 0) out.push_back(0);
  return out;
}

// Returns false, leaving Metrics untouched, when the file does not open or holds no scalable
// outlines.
bool FaceOutlineMetrics(const TFontFace& Face, int EmPixels, TOutlineTextMetric& Metrics) {
  if (Face.File.empty()) return false;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face ft = nullptr;
  const bool opened = FT_New_Face(library, Face.File.c_str(), Face.Index, &ft) == 0;
  const bool outline = opened && FT_IS_SCALABLE(ft) && ft->units_per_EM > 0;
  if (outline) {
    // Font units to pixels: with 2048 units per em and EmPixels 16, 1024 units become 8 pixels.
    const double scale = double(EmPixels) / ft->units_per_EM;
    auto px = [scale](long Units) { return int(std::lround(Units * scale)); };
    auto upx = [&](long Units) { return static_cast<UINT>(std::max(0, px(Units))); };
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HEAD));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    TOutlineTextMetric& m = Metrics;
    m.otmEMSquare = ft->units_per_EM;
    // Font coordinates grow upwards, so yMax is the top of the box.
    m.otmrcFontBox = TRect{px(ft->bbox.xMin), px(ft->bbox.yMax), px(ft->bbox.xMax), px(ft->bbox.yMin)};
    m.otmAscent = px(ft->ascender);
    m.otmDescent = px(ft->descender);
    // The descender is negative: height 2500, ascender 1900 and descender -500 leave a gap of 100
    // units.
    m.otmLineGap = upx(ft->height - ft->ascender + ft->descender);
    m.otmMacAscent = m.otmAscent;
    m.otmMacDescent = m.otmDescent;
    m.otmMacLineGap = m.otmLineGap;
    if (hhea != nullptr) {
      m.otmMacAscent = px(hhea->Ascender);
      m.otmMacDescent = px(hhea->Descender);
      m.otmMacLineGap = upx(hhea->Line_Gap);
    }
    // FreeType marks an absent OS/2 table with version 0xFFFF. When present, its typographic
    // values replace the ascent, descent and gap set above.
    if (os2 != nullptr && os2->version != 0xFFFF) {
      m.otmfsSelection = os2->fsSelection;
      m.otmfsType = os2->fsType;
      m.otmAscent = px(os2->sTypoAscender);
      m.otmDescent = px(os2->sTypoDescender);
      m.otmLineGap = upx(os2->sTypoLineGap);
      m.otmsStrikeoutSize = upx(os2->yStrikeoutSize);
      m.otmsStrikeoutPosition = px(os2->yStrikeoutPosition);
      m.otmptSubscriptSize = TPoint{px(os2->ySubscriptXSize), px(os2->ySubscriptYSize)};
      m.otmptSubscriptOffset = TPoint{px(os2->ySubscriptXOffset), px(os2->ySubscriptYOffset)};
      m.otmptSuperscriptSize = TPoint{px(os2->ySuperscriptXSize), px(os2->ySuperscriptYSize)};
      m.otmptSuperscriptOffset = TPoint{px(os2->ySuperscriptXOffset), px(os2->ySuperscriptYOffset)};
      if (os2->version >= 2) {
        m.otmsXHeight = upx(os2->sxHeight);
        m.otmsCapEmHeight = upx(os2->sCapHeight);
      }
    }
    // Faces of an older table without them: the heights of the letters themselves.
    auto letterTop = [&](char32_t C) -> UINT {
      const FT_UInt glyph = FT_Get_Char_Index(ft, C);
      // Unscaled loading keeps the bearing in font units, so upx scales it just once.
      if (glyph == 0 || FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE) != 0) return 0;
      return upx(ft->glyph->metrics.horiBearingY);
    };
    if (m.otmsXHeight == 0) m.otmsXHeight = letterTop(U'x');
    if (m.otmsCapEmHeight == 0) m.otmsCapEmHeight = letterTop(U'H');
    if (post != nullptr) {
      // The angle is 16.16 fixed degrees; its slope as rise over run.
      const double degrees = post->italicAngle / 65536.0;
      m.otmItalicAngle = int(std::lround(degrees * 10));
      if (m.otmItalicAngle != 0) {
        m.otmsCharSlopeRise = 1000;
        // An angle of -12 degrees is stored as -120 tenths and gives a run of 213 for the rise of
        // 1000; the minus sign makes a right-leaning face's run positive.
        m.otmsCharSlopeRun = int(std::lround(-std::tan(degrees * 3.14159265358979323846 / 180) * 1000));
      }
    }
    m.otmsUnderscoreSize = px(ft->underline_thickness);
    m.otmsUnderscorePosition = px(ft->underline_position);
    if (head != nullptr) m.otmusMinimumPPEM = head->Lowest_Rec_PPEM;
    m.otmpFamilyName = ft->family_name != nullptr ? ft->family_name : "";
    m.otmpStyleName = ft->style_name != nullptr ? ft->style_name : "";
    m.otmpFaceName = m.otmpFamilyName;
    m.otmpFullName = m.otmpStyleName.empty() || m.otmpStyleName == "Regular" ? m.otmpFamilyName
                                                                              : m.otmpFamilyName + " " + m.otmpStyleName;
  }
  // The face goes before the library, which would otherwise free it first. The names were copied
  // out above.
  if (ft != nullptr) FT_Done_Face(ft);
  FT_Done_FreeType(library);
  return outline;
}

bool OutlineMetricsOf(const TLogFont& Font, TOutlineTextMetric& Metrics) {
  if (!FaceOutlineMetrics(FontFaceFor(Font, U'A'), travel::gfx::EmPixels(Font), Metrics)) return false;
  // The face name reports what was asked for, while the family name stays that of the font
  // actually found.
  if (!Font.FaceName.empty()) Metrics.otmpFaceName = Font.FaceName;
  return true;
}

std::vector<bool> FaceHasCharacters(const TFontFace& Face, std::u32string_view Chars) {
  std::vector<bool> has(Chars.size(), false);
  if (Face.File.empty()) return has;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return has;
  FT_Face ft = nullptr;
  if (FT_New_Face(library, Face.File.c_str(), Face.Index, &ft) == 0) {
    // Results follow the order of Chars; glyph 0 means the face lacks the character, and a zero
    // character counts as lacking.
    for (size_t i = 0; i < Chars.size(); ++i) has[i] = Chars[i] != 0 && FT_Get_Char_Index(ft, Chars[i]) != 0;
    FT_Done_Face(ft);
  }
  FT_Done_FreeType(library);
  return has;
}
