#include "report/export/frxPDFFile.h"

#include <hb-subset.h>
#include <hb.h>

#include <charconv>
#include <clocale>
#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "report/export/ZLib.h"
#include "report/model/frxDrawText.h"
#include "report/model/frxPages.h"
#include "report/model/frxUtils.h"
#include "report/model/frxViews.h"

namespace {

// The Windows Western code page from 0x80 to 0x9F; 0 where it has no character.
constexpr char16_t kWinAnsiHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code-page byte of a character; -1 when it has none.
int WinAnsiByte(char32_t C) {
  if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) return static_cast<int>(C);
  for (int i = 0; i < 32; ++i)
    if (kWinAnsiHigh[i] != 0 && kWinAnsiHigh[i] == C) return 0x80 + i;
  return -1;
}

// The character of a code-page byte; 0 when none.
char32_t WinAnsiChar(int Byte) {
  if (Byte < 0x80 || Byte >= 0xA0) return static_cast<char32_t>(Byte);
  return kWinAnsiHigh[Byte - 0x80];
}

String Octal(unsigned Byte) {
  char buf[5] = {'\\', static_cast<char>('0' + ((Byte >> 6) & 7)), static_cast<char>('0' + ((Byte >> 3) & 7)),
                 static_cast<char>('0' + (Byte & 7)), 0};
  return buf;
}

std::u16string Utf16(const String& Text) {
  std::u16string result;
  for (char32_t c : Utf8ToUtf32(Text)) {
    if (c >= 0x10000) {
      c -= 0x10000;
      result += static_cast<char16_t>(0xD800 + (c >> 10));
      result += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      result += static_cast<char16_t>(c);
    }
  }
  return result;
}

// A plain string's delimiters escaped.
String EscapeString(const String& Text) {
  String result;
  for (char c : Text) {
    if (c == '\\' || c == '(' || c == ')') result += '\\';
    result += c;
  }
  return result;
}

String Int(Int64 Value) { return IntToStr(Value); }

String Ref(int Number) { return Int(Number) + " 0 R"; }

String Hex4(unsigned Value) {
  static const char kHex[] = "0123456789ABCDEF";
  String r;
  for (int shift = 12; shift >= 0; shift -= 4) r += kHex[(Value >> shift) & 15];
  return r;
}

// A deflated stream object: the font files and character maps, whatever the document's
// compression option.
void WriteDeflated(TfrxPDFFile* Document, TStream* Stream, int Number, const std::uint8_t* Data, size_t Size,
                   const String& Extra) {
  TMemoryStream source, deflated;
  if (Size > 0) source.WriteBuffer(Data, static_cast<Int64>(Size));
  frxDeflateStream(&source, &deflated, zcMax);
  Document->BeginObject(Stream, Number);
  TfrxPDFElement::WriteLine(Stream,
                            "<< /Length " + IntToStr(deflated.Size()) + " /Filter /FlateDecode" + Extra + " >>");
  TfrxPDFElement::WriteLine(Stream, "stream");
  Stream->WriteBuffer(deflated.Memory(), deflated.Size());
  TfrxPDFElement::WriteLine(Stream, "");
  TfrxPDFElement::WriteLine(Stream, "endstream");
  TfrxPDFElement::WriteLine(Stream, "endobj");
}

}  // namespace

bool frxIsWinAnsiText(const String& Text) {
  for (char32_t c : Utf8ToUtf32(Text))
    if (WinAnsiByte(c) < 0) return false;
  return true;
}

String frxPDFNumber(double Value) {
  if (!std::isfinite(Value)) Value = 0;
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, 4);
  if (ec != std::errc()) return "0.0000";
  String s(buf, end);
  return s == "-0.0000" ? String("0.0000") : s;
}

// ---------------- TfrxPDFElement ----------------

void TfrxPDFElement::SaveToStream(TStream* Stream) { Offset = Stream->Position(); }

void TfrxPDFElement::WriteText(TStream* Stream, const String& Text) {
  if (!Text.empty()) Stream->WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
}

void TfrxPDFElement::WriteLine(TStream* Stream, const String& Text) { WriteText(Stream, Text + "\r\n"); }

// ---------------- TfrxPDFToolkit ----------------

TfrxPDFToolkit::TfrxPDFToolkit() {
  const char* locale = std::setlocale(LC_MESSAGES, nullptr);
  String lang = locale != nullptr ? locale : "";
  if (lang == "C" || lang == "POSIX") lang.clear();
  const size_t end = lang.find_first_of("_.@");
  if (end != String::npos) lang.resize(end);
  LanguageCode = lang.substr(0, 19);
  UnicodePrefix = String("\xFE\xFF\x00\x1B", 4) + LanguageCode + String("\x00\x1B", 2);
}

bool TfrxPDFToolkit::IsSpecialText(const String& Text) {
  for (unsigned char c : Text)
    if (c < 32 || c > 122) return true;
  return false;
}

String TfrxPDFToolkit::EncodeText(const String& Text) const {
  if (!IsSpecialText(Text)) return EscapeString(Text);
  return StrToOctal(UnicodePrefix) + StrToUnicodeOctal(Text);
}

String TfrxPDFToolkit::StrToOctal(const String& Text) {
  String result;
  for (unsigned char c : Text) result += Octal(c);
  return result;
}

String TfrxPDFToolkit::StrToUnicodeOctal(const String& Text) {
  String result;
  for (char16_t u : Utf16(Text)) result += Octal(u >> 8) + Octal(u & 0xFF);
  return result;
}

String TfrxPDFToolkit::EscapeFontName(const String& Name) {
  // Delimiters and "#" are escaped too: a name must stay one token.
  static const String kDelimiters = "()<>[]{}/%#";
  static const char kHex[] = "0123456789ABCDEF";
  String result;
  for (unsigned char c : Name) {
    if (c < 0x21 || c >= 0x7F || kDelimiters.find(static_cast<char>(c)) != String::npos)
      result += String("#") + kHex[c >> 4] + kHex[c & 15];
    else
      result += static_cast<char>(c);
  }
  return result;
}

String TfrxPDFToolkit::EscapeText(const String& Line) {
  String s = Line;
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0) s.resize(s.size() - 2);
  String result;
  for (char c : s) {
    if (c == '\x01') continue;
    if (c == '\\' || c == '(' || c == ')') result += '\\';
    result += c;
  }
  return result;
}

String TfrxPDFToolkit::ColorToPDF(TColor Color) {
  const COLORREF rgb = ColorToRGB(Color);
  auto part = [](unsigned Value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Value / 255.0, std::chars_format::general, 2);
    return ec == std::errc() ? String(buf, end) : String("0");
  };
  return part(rgb & 0xFF) + " " + part((rgb >> 8) & 0xFF) + " " + part((rgb >> 16) & 0xFF);
}

double TfrxPDFToolkit::GetLineWidth(const String& Line, TFont* Font) {
  TfrxDrawText* d = frxDrawText();
  TDrawTextLock lock(d);
  d->SetFont(Font);
  return d->Canvas()->TextWidth(Line) / (d->DefPPI() / 96.0);
}

void TfrxPDFToolkit::PrepareLineHeight(TfrxCustomMemoView* View) {
  TfrxDrawText* d = frxDrawText();
  TDrawTextLock lock(d);
  d->SetFont(View->Font());
  d->SetGaps(0, 0, View->LineSpacing());
  LineHeight = d->LineHeight();
}

double TfrxPDFToolkit::GetHTextPos(const String& Line, TFont* Font, int HAlign, double W, double X0) {
  if (HAlign == haLeft || HAlign == haBlock) return X0;
  const double width = GetLineWidth(Line, Font);
  return HAlign == haCenter ? X0 + W / 2 - width / 2 : X0 + W - width;
}

double TfrxPDFToolkit::GetVTextPos(int VAlign, int Count, int I, double H, double Y0) const {
  if (Count < I) I = 0;
  const double lh = LineHeight;
  if (VAlign == vaBottom) return Y0 + H - (Count - I - 1) * lh;
  if (VAlign == vaCenter) return Y0 + H / 2 - Count * lh / 2 + (I + 1) * lh;
  return Y0 + (I + 1) * lh;
}

// ---------------- TfrxPDFFont ----------------

TfrxPDFFont::TfrxPDFFont(TfrxPDFFile* ADocument, TFont* AFont, bool AWide)
    : Font(std::make_unique<TFont>()), Document(ADocument), Wide(AWide) {
  Font->Assign(AFont);
}

TfrxPDFFont::~TfrxPDFFont() {
  if (FHbFont != nullptr) hb_font_destroy(FHbFont);
  if (FHbFace != nullptr) hb_face_destroy(FHbFace);
}

bool TfrxPDFFont::LoadFace(const TFontFace& AFace) {
  FData = FontFaceData(AFace);
  if (FData.empty()) return false;
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(FData.data()), static_cast<unsigned>(FData.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  FHbFace = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  FHbFont = hb_font_create(FHbFace);
  if (hb_face_get_glyph_count(FHbFace) == 0) {
    FData.clear();
    return false;
  }
  Face = AFace;
  return true;
}

int TfrxPDFFont::CharWidth(char32_t C) {
  auto it = FWidths.find(C);
  if (it != FWidths.end()) return it->second;
  // Metrics of a 1000-pixel em: widths in thousandths of an em, as the format wants them.
  TLogFont lf = Font->LogFont();
  lf.Height = -1000;
  lf.Underline = lf.StrikeOut = false;
  String ch;
  AppendUtf8(ch, C);
  const int w = RealFontMetrics()->TextExtent(lf, ch).cx;
  FWidths.emplace(C, w);
  return w;
}

bool TfrxPDFFont::SimulateBold() const {
  if (!Font->Style().Contains(fsBold)) return false;
  if (!Face.File.empty()) return Face.Embolden || !Face.Bold;
  // The reader picks a bold face for a Western font by its name; Chinese substitutes have
  // none.
  return Wide;
}

int TfrxPDFFont::Flags() const {
  TFontFace face = Face;
  if (face.File.empty()) face = Document->FaceOf(Font.get(), Wide ? U'\u4E2D' : U'A');
  int flags = 32;  // nonsymbolic: the standard Latin characters
  if (face.FixedPitch) flags |= 1;
  if (face.Serif) flags |= 2;
  if (Font->Style().Contains(fsItalic)) flags |= 64;
  if (Font->Style().Contains(fsBold)) flags |= 262144;  // force bold
  return flags;
}

String TfrxPDFFont::ShowText(const String& Line) {
  String text = Line;
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  std::u32string chars;
  for (char32_t c : Utf8ToUtf32(text))
    if (c != 1) chars += c;
  if (!Face.File.empty()) {
    String hex = "<";
    for (char32_t c : chars) {
      auto it = FGlyphs.find(c);
      if (it == FGlyphs.end()) {
        hb_codepoint_t glyph = 0;
        if (!hb_font_get_nominal_glyph(FHbFont, c, &glyph)) glyph = 0;
        it = FGlyphs.emplace(c, glyph).first;
        CharWidth(c);
      }
      hex += Hex4(it->second);
    }
    return hex + "> Tj";
  }
  if (Wide) {
    // The character collection states 1000 for everything but its proportional Latin
    // (space to "~", whose widths the font lists): every other character is moved back to
    // the width the program drew it with.
    String array = "[<";
    for (char32_t c : chars) {
      String one;
      AppendUtf8(one, c);
      for (char16_t u : Utf16(one)) array += Hex4(u);
      const int adjust = c >= 0x20 && c <= 0x7E ? 0 : 1000 - CharWidth(c);
      if (adjust != 0) array += "> " + IntToStr(adjust) + " <";
    }
    return array + ">] TJ";
  }
  String bytes;
  for (char32_t c : chars) {
    const int b = WinAnsiByte(c);
    bytes += static_cast<char>(b < 0 ? '?' : b);
  }
  return "(" + TfrxPDFToolkit::EscapeText(bytes) + ") Tj";
}

void TfrxPDFFont::SaveEmbedded(TStream* Stream, int N, const String& BaseName) {
  // The subset: the glyphs used at their own numbers (the codes of the text), without
  // hinting programs.
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  hb_face_t* subset = nullptr;
  if (input != nullptr) {
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    hb_set_add(glyphs, 0);
    for (const auto& [c, g] : FGlyphs) hb_set_add(glyphs, g);
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    subset = hb_subset_or_fail(FHbFace, input);
    hb_subset_input_destroy(input);
  }
  std::vector<std::uint8_t> file;
  if (subset != nullptr) {
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    if (data != nullptr) file.assign(data, data + length);
    hb_blob_destroy(blob);
    hb_face_destroy(subset);
  }
  if (file.empty()) file = FData;

  // Metrics in thousandths of an em from the face's own tables.
  const double scale = 1000.0 / std::max(1u, hb_face_get_upem(FHbFace));
  hb_font_extents_t extents{};
  hb_font_get_h_extents(FHbFont, &extents);
  long box[4] = {0, 0, 1000, 1000};
  hb_blob_t* head = hb_face_reference_table(FHbFace, HB_TAG('h', 'e', 'a', 'd'));
  unsigned headLength = 0;
  const auto* h = reinterpret_cast<const std::uint8_t*>(hb_blob_get_data(head, &headLength));
  if (h != nullptr && headLength >= 44)
    for (int k = 0; k < 4; ++k)
      box[k] = std::lround(static_cast<std::int16_t>(h[36 + 2 * k] << 8 | h[37 + 2 * k]) * scale);
  hb_blob_destroy(head);
  hb_blob_t* cffTable = hb_face_reference_table(FHbFace, HB_TAG('C', 'F', 'F', ' '));
  const bool cff = hb_blob_get_length(cffTable) > 0;
  hb_blob_destroy(cffTable);
  const bool bold = Font->Style().Contains(fsBold), italic = Font->Style().Contains(fsItalic);
  const int stem = bold ? 166 : 88;

  Document->BeginObject(Stream, N);
  WriteLine(Stream, "<<");
  WriteLine(Stream, "/Type /Font");
  WriteLine(Stream, "/Name /F" + IntToStr(N - 5));
  WriteLine(Stream, "/BaseFont /" + BaseName);
  WriteLine(Stream, "/Subtype /Type0");
  WriteLine(Stream, "/Encoding /Identity-H");
  WriteLine(Stream, "/DescendantFonts [" + Ref(N + 1) + "]");
  WriteLine(Stream, "/ToUnicode " + Ref(N + 3));
  WriteLine(Stream, ">>");
  WriteLine(Stream, "endobj");

  std::map<unsigned, char32_t> byGlyph;
  for (const auto& [c, g] : FGlyphs) byGlyph.emplace(g, c);
  Document->BeginObject(Stream, N + 1);
  WriteLine(Stream, "<<");
  WriteLine(Stream, "/Type /Font");
  WriteLine(Stream, cff ? "/Subtype /CIDFontType0" : "/Subtype /CIDFontType2");
  WriteLine(Stream, "/BaseFont /" + BaseName);
  WriteLine(Stream, "/FontDescriptor " + Ref(N + 2));
  WriteLine(Stream, "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>");
  WriteLine(Stream, "/DW 1000");
  String widths = "/W [";
  for (const auto& [g, c] : byGlyph) widths += IntToStr(g) + " [" + IntToStr(CharWidth(c)) + "] ";
  WriteLine(Stream, widths + "]");
  if (!cff) WriteLine(Stream, "/CIDToGIDMap /Identity");
  WriteLine(Stream, ">>");
  WriteLine(Stream, "endobj");

  Document->BeginObject(Stream, N + 2);
  WriteLine(Stream, "<<");
  WriteLine(Stream, "/Type /FontDescriptor");
  WriteLine(Stream, (cff ? "/FontFile3 " : "/FontFile2 ") + Ref(N + 4));
  WriteLine(Stream, "/FontName /" + BaseName);
  WriteLine(Stream, "/Flags " + IntToStr(Flags()));
  WriteLine(Stream, "/FontBBox [" + IntToStr(box[0]) + " " + IntToStr(box[1]) + " " + IntToStr(box[2]) + " " +
                        IntToStr(box[3]) + " ]");
  WriteLine(Stream, "/Ascent " + IntToStr(std::lround(extents.ascender * scale)));
  WriteLine(Stream, "/Descent " + IntToStr(std::lround(extents.descender * scale)));
  WriteLine(Stream, "/CapHeight " + IntToStr(std::lround(extents.ascender * scale)));
  WriteLine(Stream, "/StemV " + IntToStr(stem));
  WriteLine(Stream, String("/ItalicAngle ") + (italic ? "-12" : "0"));
  WriteLine(Stream, ">>");
  WriteLine(Stream, "endobj");

  // The way back from glyphs to characters, for copying and searching text.
  String cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<unsigned, char32_t>> entries(byGlyph.begin(), byGlyph.end());
  for (size_t at = 0; at < entries.size(); at += 100) {
    const size_t count = std::min<size_t>(100, entries.size() - at);
    cmap += IntToStr(static_cast<Int64>(count)) + " beginbfchar\n";
    for (size_t k = at; k < at + count; ++k) {
      String one, units;
      AppendUtf8(one, entries[k].second);
      for (char16_t u : Utf16(one)) units += Hex4(u);
      cmap += "<" + Hex4(entries[k].first) + "> <" + units + ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  WriteDeflated(Document, Stream, N + 3, reinterpret_cast<const std::uint8_t*>(cmap.data()), cmap.size(), "");
  WriteDeflated(Document, Stream, N + 4, file.data(), file.size(),
                cff ? String(" /Subtype /OpenType") : " /Length1 " + IntToStr(static_cast<Int64>(file.size())));
}

void TfrxPDFFont::SaveToStream(TStream* Stream) {
  TfrxPDFElement::SaveToStream(Stream);
  const int i = (Index - 1) / 5;
  const int n = 5 * i + 5;
  const bool bold = Font->Style().Contains(fsBold), italic = Font->Style().Contains(fsItalic);
  if (!Face.File.empty()) {
    // A subset is named by a tag of six capitals before the face's name.
    String tag;
    for (int k = 0, v = i; k < 6; ++k, v /= 26) tag += static_cast<char>('A' + v % 26);
    String family;
    for (char c : Face.Family)
      if (c != ' ') family += c;
    if (bold || italic) family += String(",") + (bold ? "Bold" : "") + (italic ? "Italic" : "");
    SaveEmbedded(Stream, n, tag + "+" + TfrxPDFToolkit::EscapeFontName(family));
    return;
  }
  TLogFont lf = Font->LogFont();
  lf.Height = -1000;
  lf.Underline = lf.StrikeOut = false;
  TFontMetrics& metrics = *RealFontMetrics();
  const TTextMetric tm = metrics.GetTextMetrics(lf);
  String name;
  for (char c : Font->Name()) name += c == ' ' ? String("#20") : String(1, c);
  if (bold || italic) name += String(",") + (bold ? "Bold" : "") + (italic ? "Italic" : "");
  // "#20" is already an escape; the rest of the name is escaped byte by byte.
  String baseName;
  for (size_t p = 0; p < name.size();) {
    if (name.compare(p, 3, "#20") == 0) {
      baseName += "#20";
      p += 3;
    } else {
      baseName += TfrxPDFToolkit::EscapeFontName(name.substr(p, 1));
      ++p;
    }
  }
  const int stem = 50 + static_cast<int>(std::lround(std::pow(tm.tmWeight / 65.0, 2)));
  const String box =
      "/FontBBox [0 " + Int(-tm.tmDescent) + " " + Int(tm.tmMaxCharWidth) + " " + Int(tm.tmAscent) + " ]";
  const String angle = italic ? "-12" : "0";

  // The font descriptor, object n + 2.
  auto WriteDescriptor = [&](bool Panose) {
    Document->BeginObject(Stream, n + 2);
    WriteLine(Stream, "<<");
    WriteLine(Stream, "/Type /FontDescriptor");
    WriteLine(Stream, "/FontName /" + baseName);
    WriteLine(Stream, "/Flags " + Int(Flags()));
    WriteLine(Stream, box);
    if (Panose) WriteLine(Stream, "/Style << /Panose <010502020300000000000000> >>");
    WriteLine(Stream, "/Ascent " + Int(tm.tmAscent));
    WriteLine(Stream, "/Descent " + Int(-tm.tmDescent));
    WriteLine(Stream, "/CapHeight " + Int(tm.tmAscent - tm.tmInternalLeading));
    WriteLine(Stream, "/StemV " + Int(stem));
    WriteLine(Stream, "/ItalicAngle " + angle);
    WriteLine(Stream, ">>");
    WriteLine(Stream, "endobj");
  };

  Document->BeginObject(Stream, n);
  WriteLine(Stream, "<<");
  WriteLine(Stream, "/Type /Font");
  WriteLine(Stream, "/Name /F" + Int(5 * i));
  WriteLine(Stream, "/BaseFont /" + baseName);
  if (Wide) {
    // Traditional Chinese fonts take the CNS collection, every other the GB one.
    const bool big5 = Font->Charset() == 136;
    WriteLine(Stream, "/Subtype /Type0");
    WriteLine(Stream, "/DescendantFonts [" + Ref(n + 1) + "]");
    WriteLine(Stream, big5 ? "/Encoding /UniCNS-UTF16-H" : "/Encoding /UniGB-UTF16-H");
    WriteLine(Stream, ">>");
    WriteLine(Stream, "endobj");
    Document->BeginObject(Stream, n + 1);
    WriteLine(Stream, "<<");
    WriteLine(Stream, "/Type /Font");
    WriteLine(Stream, "/Subtype /CIDFontType2");
    WriteLine(Stream, "/BaseFont /" + baseName);
    WriteLine(Stream, "/FontDescriptor " + Ref(n + 2));
    WriteLine(Stream, "/CIDSystemInfo << /Registry (Adobe) /Ordering (" + String(big5 ? "CNS1" : "GB1") +
                          ") /Supplement 0 >>");
    WriteLine(Stream, "/DW 1000");
    // The collection's CIDs 1 to 95 are its proportional Latin characters, space to "~";
    // the text moves every other character to its width itself (ShowText).
    String widths = "/W [1 [";
    for (char32_t c = U' '; c <= U'~'; ++c) widths += Int(CharWidth(c)) + " ";
    WriteLine(Stream, widths + "]]");
    WriteLine(Stream, ">>");
    WriteLine(Stream, "endobj");
    WriteDescriptor(true);
    return;
  }
  WriteLine(Stream, "/Subtype /TrueType");
  WriteLine(Stream, "/Encoding /WinAnsiEncoding");
  WriteLine(Stream, "/FontDescriptor " + Ref(n + 2));
  WriteLine(Stream, "/FirstChar 32");
  WriteLine(Stream, "/LastChar 255");
  String widths = "/Widths [";
  for (int code = 32; code <= 255; ++code) {
    const char32_t c = WinAnsiChar(code);
    widths += Int(c != 0 ? CharWidth(c) : 0) + " ";
  }
  WriteLine(Stream, widths + "]");
  WriteLine(Stream, ">>");
  WriteLine(Stream, "endobj");
  WriteDescriptor(false);
}

// ---------------- TfrxPDFPage ----------------

TfrxPDFPage::TfrxPDFPage(TfrxPDFFile* ADocument) : Document(ADocument), Content(std::make_unique<TMemoryStream>()) {}

TfrxPDFPage::~TfrxPDFPage() = default;

void TfrxPDFPage::Line(const String& Text) { WriteLine(Content.get(), Text); }

void TfrxPDFPage::AddObject(TfrxView* View) {
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(View);
  if (memo != nullptr && memo->Rotation() == 0 && (memo->BrushStyle() == bsSolid || memo->BrushStyle() == bsClear)) {
    AddMemo(memo);
    return;
  }
  const double x = View->AbsLeft(), y = View->AbsTop(), w = View->Width(), h = View->Height();
  if (auto* line = dynamic_cast<TfrxCustomLineView*>(View)) {
    Line(TfrxPDFToolkit::ColorToPDF(line->Frame()->Color()) + " RG");
    Line(frxPDFNumber(line->Frame()->Width() * 0.75) + " w");
    Line(frxPDFNumber(ConvertX(x)) + " " + frxPDFNumber(ConvertY(y)) + " m");
    Line(frxPDFNumber(ConvertX(x + w)) + " " + frxPDFNumber(ConvertY(y + h)) + " l");
    Line("S");
    return;
  }
  auto* shape = dynamic_cast<TfrxShapeView*>(View);
  if (shape != nullptr && shape->Shape() == skRectangle) {
    Line(TfrxPDFToolkit::ColorToPDF(shape->Frame()->Color()) + " RG");
    Line(frxPDFNumber(shape->Frame()->Width() * 0.75) + " w");
    // A rectangle without a fill colour is only outlined: it must not hide what is under it.
    const bool filled = shape->Color() != clNone;
    if (filled) Line(TfrxPDFToolkit::ColorToPDF(shape->Color()) + " rg");
    Line(frxPDFNumber(ConvertX(x)) + " " + frxPDFNumber(ConvertY(y + h)) + " " + frxPDFNumber(w * 0.75) + " " +
         frxPDFNumber(h * 0.75) + " re");
    Line(filled ? "B" : "S");
    return;
  }
  AddPicture(View);
}

void TfrxPDFPage::AddMemo(TfrxCustomMemoView* Memo) {
  TfrxHighlight* highlight = Memo->Highlight();
  if (highlight->Active()) {
    Memo->Font()->Assign(highlight->Font());
    Memo->SetColor(highlight->Color());
  }
  const double x = Memo->AbsLeft(), y = Memo->AbsTop(), w = Memo->Width(), h = Memo->Height();
  if (Memo->Color() != clNone) {
    Line(TfrxPDFToolkit::ColorToPDF(Memo->Color()) + " rg");
    Line(frxPDFNumber(ConvertX(x)) + " " + frxPDFNumber(ConvertY(y + h)) + " " + frxPDFNumber(w * 0.75) + " " +
         frxPDFNumber(h * 0.75) + " re");
    Line("f");
  }
  TfrxFrame* frame = Memo->Frame();
  if (frame->Typ().ToInt() != 0 && frame->Color() != clNone) {
    Line(TfrxPDFToolkit::ColorToPDF(frame->Color()) + " RG");
    Line(frxPDFNumber(frame->Width() * 0.75) + " w");
    auto segment = [&](double x1, double y1, double x2, double y2) {
      Line(frxPDFNumber(ConvertX(x1)) + " " + frxPDFNumber(ConvertY(y1)) + " m");
      Line(frxPDFNumber(ConvertX(x2)) + " " + frxPDFNumber(ConvertY(y2)) + " l");
      Line("S");
    };
    if (frame->Typ().Contains(ftTop)) segment(x, y, x + w, y);
    if (frame->Typ().Contains(ftLeft)) segment(x, y, x, y + h);
    if (frame->Typ().Contains(ftBottom)) segment(x, y + h, x + w, y + h);
    if (frame->Typ().Contains(ftRight)) segment(x + w, y, x + w, y + h);
  }
  const String text = Memo->GetOutputText(true);
  if (text.empty()) return;
  std::vector<String> lines;
  for (size_t start = 0;;) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == String::npos ? String::npos : end - start));
    if (end == String::npos) break;
    start = end + 2;
  }
  TFont* font = Memo->Font();
  const int size = static_cast<int>(font->Size());
  // Runs of a line by the font resource that shows them. With embedded fonts each
  // character goes to the face the program draws it with; otherwise the characters of the
  // Western code page to a TrueType font, whose widths the file states one by one, and the
  // others (Chinese) to a font over the reader's CJK collection.
  auto runs = [&](const String& Line) {
    std::vector<std::pair<int, String>> result;
    for (char32_t c : Utf8ToUtf32(Line)) {
      int n = -1;
      if (Document->EmbeddedFonts) {
        const TFontFace& face = Document->FaceOf(font, c);
        if (!face.File.empty()) n = Document->AddFaceFont(font, face);
      }
      if (n < 0) n = Document->AddFont(font, WinAnsiByte(c) < 0);
      if (result.empty() || result.back().first != n) result.emplace_back(n, String());
      AppendUtf8(result.back().second, c);
    }
    return result;
  };
  // The text stays inside the memo, as the program clips it.
  Line("q");
  Line(frxPDFNumber(ConvertX(x)) + " " + frxPDFNumber(ConvertY(y + h)) + " " + frxPDFNumber(w * 0.75) + " " +
       frxPDFNumber(h * 0.75) + " re");
  Line("W n");
  const String color = TfrxPDFToolkit::ColorToPDF(font->Color());
  Line(color + " rg");
  Document->Toolkit.PrepareLineHeight(Memo);
  const int count = static_cast<int>(lines.size());
  for (int i = 0; i < count; ++i) {
    const String& s = lines[static_cast<size_t>(i)];
    if (Trim(TfrxPDFToolkit::EscapeText(s)).empty()) continue;
    Line("BT");
    const double tx = ConvertX(TfrxPDFToolkit::GetHTextPos(s, font, Memo->HAlign(), w - 2 * Memo->GapX(),
                                                           x + Memo->GapX()));
    const double ty = ConvertY(Document->Toolkit.GetVTextPos(Memo->VAlign(), count, i, h - 2 * Memo->GapY(),
                                                             y + Memo->GapY() - 1));
    Line(frxPDFNumber(tx) + " " + frxPDFNumber(ty) + " Td");
    int mode = -1;
    for (const auto& [n, run] : runs(s)) {
      TfrxPDFFont* pdfFont = Document->Fonts[static_cast<size_t>(n)].get();
      Line("/F" + Int(5 * n) + " " + Int(size) + " Tf");
      // Bold without a bold face: the outlines are stroked as well as filled, as thick as
      // the program's own emboldening.
      const int wanted = pdfFont->SimulateBold() ? 2 : 0;
      if (wanted != mode) {
        if (wanted == 2) Line(color + " RG " + frxPDFNumber(size / 24.0) + " w");
        Line(Int(wanted) + " Tr");
        mode = wanted;
      }
      Line(pdfFont->ShowText(run));
    }
    Line("ET");
    if (font->Style().Contains(fsUnderline)) {
      const double y2 = ty - size * 0.12, x2 = tx + TfrxPDFToolkit::GetLineWidth(s, font) * 0.75;
      Line(color + " RG");
      Line(frxPDFNumber(size * 0.08) + " w");
      Line(frxPDFNumber(tx) + " " + frxPDFNumber(y2) + " m");
      Line(frxPDFNumber(x2) + " " + frxPDFNumber(y2) + " l");
      Line("S");
    }
  }
  Line("Q");
}

void TfrxPDFPage::AddPicture(TfrxView* View) {
  const double x = View->AbsLeft(), y = View->AbsTop(), w = View->Width(), h = View->Height();
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(std::max(frxRoundPixels(w), 0) + 1, std::max(frxRoundPixels(h), 0) + 1);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->Brush()->SetStyle(bsSolid);
  bitmap.Canvas()->FillRect(TRect{0, 0, bitmap.Width(), bitmap.Height()});
  View->Draw(bitmap.Canvas(), 1, 1, -x, -y);
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(100);
  jpeg.Assign(&bitmap);
  const TBytes data = jpeg.SaveToBytes();
  Line("q");
  Line(frxPDFNumber(w * 0.75) + " 0 0 " + frxPDFNumber(h * 0.75) + " " + frxPDFNumber(ConvertX(x)) + " " +
       frxPDFNumber(ConvertY(y + h)) + " cm");
  Line("BI");
  Line("/W " + Int(bitmap.Width()));
  Line("/H " + Int(bitmap.Height()));
  Line("/CS /RGB");
  Line("/BPC 8");
  Line("/I true");
  Line("/F [/DCT]");
  Line("ID");
  Content->WriteBuffer(data.data(), static_cast<Int64>(data.size()));
  Line("");
  Line("EI");
  Line("Q");
}

void TfrxPDFPage::SaveToStream(TStream* Stream) {
  TfrxPDFElement::SaveToStream(Stream);
  const int n = Document->PagesBase + 1 + 2 * (Number - 1);
  Document->BeginObject(Stream, n);
  WriteLine(Stream, "<<");
  WriteLine(Stream, "/Type /Page");
  WriteLine(Stream, "/Parent 3 0 R");
  WriteLine(Stream, "/MediaBox [0 0 " + frxPDFNumber(Width) + " " + frxPDFNumber(Height) + " ]");
  WriteLine(Stream, "/Resources <<");
  WriteLine(Stream, "/Font <<");
  for (size_t i = 0; i < Document->Fonts.size(); ++i)
    WriteLine(Stream, "/F" + Int(5 * static_cast<Int64>(i)) + " " + Ref(5 * static_cast<int>(i) + 5));
  WriteLine(Stream, ">>");
  WriteLine(Stream, "/XObject <<");
  WriteLine(Stream, ">>");
  WriteLine(Stream, "/ProcSet [/PDF /Text /ImageC ]");
  WriteLine(Stream, ">>");
  WriteLine(Stream, "/Contents " + Ref(n + 1));
  WriteLine(Stream, ">>");
  WriteLine(Stream, "endobj");

  TMemoryStream deflated;
  TStream* data = Content.get();
  if (Document->Compressed) {
    frxDeflateStream(Content.get(), &deflated, zcMax);
    WriteText(&deflated, "\r\n");
    data = &deflated;
  }
  Document->BeginObject(Stream, n + 1);
  WriteLine(Stream, "<<");
  WriteLine(Stream, Document->Compressed ? "/Filter [/FlateDecode ]" : "/Filter [ ]");
  WriteLine(Stream, "/Length " + Int(data->Size()));
  WriteLine(Stream, ">>");
  WriteLine(Stream, "stream");
  Stream->CopyFrom(data, 0);
  WriteLine(Stream, "endstream");
  WriteLine(Stream, "endobj");
}

// ---------------- TfrxPDFFile ----------------

TfrxPDFFile::TfrxPDFFile() = default;

TfrxPDFFile::~TfrxPDFFile() = default;

void TfrxPDFFile::Clear() {
  Pages.clear();
  Fonts.clear();
  XRef.clear();
}

TfrxPDFPage* TfrxPDFFile::AddPage(TfrxReportPage* Page) {
  auto page = std::make_unique<TfrxPDFPage>(this);
  // The paper's own size: the page's pixel size is rounded to whole pixels, and A4 must
  // come out as A4 (595.28 x 841.89 points), not a fraction of a millimetre larger.
  const bool paper = Page->PaperWidth() > 0 && Page->PaperHeight() > 0;
  page->Width = paper ? Page->PaperWidth() * 72 / 25.4 : Page->Width() * 0.75;
  page->Height = paper ? Page->PaperHeight() * 72 / 25.4 : Page->Height() * 0.75;
  // The objects' absolute positions hold the margins already: nothing more is added.
  page->MarginLeft = 0;
  page->MarginTop = 0;
  page->Number = static_cast<int>(Pages.size()) + 1;
  Pages.push_back(std::move(page));
  return Pages.back().get();
}

int TfrxPDFFile::AddFont(TFont* Font, bool Wide) {
  for (size_t i = 0; i < Fonts.size(); ++i) {
    TFont* f = Fonts[i]->Font.get();
    if (f->Name() == Font->Name() && f->Style() == Font->Style() && f->Charset() == Font->Charset() &&
        Fonts[i]->Wide == Wide)
      return static_cast<int>(i);
  }
  Fonts.push_back(std::make_unique<TfrxPDFFont>(this, Font, Wide));
  Fonts.back()->Index = 5 * static_cast<int>(Fonts.size() - 1) + 1;
  return static_cast<int>(Fonts.size()) - 1;
}

int TfrxPDFFile::AddFaceFont(TFont* Font, const TFontFace& Face) {
  const TFontStyles styles = Font->Style() - TFontStyles{fsUnderline, fsStrikeOut};
  for (size_t i = 0; i < Fonts.size(); ++i) {
    TfrxPDFFont* f = Fonts[i].get();
    if (!f->Face.File.empty() && f->Face == Face &&
        (f->Font->Style() - TFontStyles{fsUnderline, fsStrikeOut}) == styles)
      return static_cast<int>(i);
  }
  auto font = std::make_unique<TfrxPDFFont>(this, Font, true);
  if (!font->LoadFace(Face)) return -1;
  Fonts.push_back(std::move(font));
  Fonts.back()->Index = 5 * static_cast<int>(Fonts.size() - 1) + 1;
  return static_cast<int>(Fonts.size()) - 1;
}

const TFontFace& TfrxPDFFile::FaceOf(TFont* Font, char32_t C) {
  const TFontStyles styles = Font->Style();
  const String key = Font->Name() + (styles.Contains(fsBold) ? "|b" : "|") + (styles.Contains(fsItalic) ? "i" : "");
  auto it = FFaces.find({key, C});
  if (it == FFaces.end()) {
    TLogFont lf = Font->LogFont();
    lf.Height = -100;
    lf.Underline = lf.StrikeOut = false;
    it = FFaces.emplace(std::make_pair(key, C), FontFaceFor(lf, C)).first;
  }
  return it->second;
}

void TfrxPDFFile::RecordOffset(TStream* Stream, int Number) {
  String offset = Int(Stream->Position());
  if (offset.size() < 10) offset.insert(0, 10 - offset.size(), '0');
  XRef[Number] = offset;
}

void TfrxPDFFile::BeginObject(TStream* Stream, int Number) {
  RecordOffset(Stream, Number);
  WriteLine(Stream, Int(Number) + " 0 obj");
}

void TfrxPDFFile::SaveToStream(TStream* Stream) {
  TfrxPDFElement::SaveToStream(Stream);
  XRef.clear();
  FontsBase = FirstFontObject;
  PagesBase = 4 + 5 * static_cast<int>(Fonts.size());
  WriteLine(Stream, "%PDF-1.3");
  WriteLine(Stream, "%\xE2\xE3\xCF\xD3");
  BeginObject(Stream, 1);
  for (const char* line : {"<<", "/Type /Catalog", "/Pages 3 0 R", "/PageMode /UseNone",
                           "/PageLayout /SinglePage", ">>", "endobj"})
    WriteLine(Stream, line);
  const String stamp = FormatDateTime("yyyymmddhhnnss", Now());
  BeginObject(Stream, 2);
  WriteLine(Stream, "<<");
  WriteLine(Stream, "/Producer (PageForge https://pageforge.example)");
  WriteLine(Stream, "/Author (PageForge)");
  WriteLine(Stream, "/Subject (PageForge PDF export)");
  WriteLine(Stream, "/Creator (" + Toolkit.EncodeText(Creator) + ")");
  WriteLine(Stream, "/Title (" + Toolkit.EncodeText(Title) + ")");
  WriteLine(Stream, "/CreationDate (D:" + stamp + ")");
  WriteLine(Stream, "/ModDate (D:" + stamp + ")");
  WriteLine(Stream, ">>");
  WriteLine(Stream, "endobj");
  BeginObject(Stream, 3);
  WriteLine(Stream, "<<");
  WriteLine(Stream, "/Type /Pages");
  String kids = "/Kids [";
  for (size_t j = 0; j < Pages.size(); ++j) kids += Ref(PagesBase + 1 + 2 * static_cast<int>(j)) + " ";
  WriteLine(Stream, kids + "]");
  WriteLine(Stream, "/Count " + Int(static_cast<Int64>(Pages.size())));
  WriteLine(Stream, ">>");
  WriteLine(Stream, "endobj");
  for (auto& font : Fonts) font->SaveToStream(Stream);
  for (auto& page : Pages) page->SaveToStream(Stream);

  XRefOffset = Stream->Position();
  const int highest = XRef.empty() ? 0 : XRef.rbegin()->first;
  WriteLine(Stream, "xref");
  WriteLine(Stream, "0 " + Int(highest + 1));
  WriteLine(Stream, "0000000000 65535 f");
  for (int i = 1; i <= highest; ++i) {
    auto it = XRef.find(i);
    WriteLine(Stream, it != XRef.end() ? it->second + " 00000 n" : String("0000000000 65535 f"));
  }
  WriteLine(Stream, "trailer");
  WriteLine(Stream, "<<");
  WriteLine(Stream, "/Size " + Int(highest + 1));
  WriteLine(Stream, "/Root 1 0 R");
  WriteLine(Stream, "/Info 2 0 R");
  WriteLine(Stream, ">>");
  WriteLine(Stream, "startxref");
  WriteLine(Stream, Int(XRefOffset));
  WriteLine(Stream, "%%EOF");
}
