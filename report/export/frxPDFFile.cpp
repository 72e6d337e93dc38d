/*
 * Builds a PDF document in memory and writes it out as numbered objects followed by their
 * cross-reference table. Report views become drawing operators in a page's content as soon as they
 * are added, and a memo's characters are shared out among font resources that the document owns
 * and the pages name by number. While text is shown, an embedded font collects the glyphs it will
 * need in its subset. Saving therefore comes after the last view is added: the number of fonts
 * fixes the object numbers of the pages, and the fonts are written before them. Each object's
 * position in the stream is recorded as it begins, and the closing table is made from those
 * records.
 */
#include "report/export/frxPDFFile.h"

#include <hb-subset.h>
#include <hb.h>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <unordered_map>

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

// The character of a code-page byte; 0 when none.
char32_t WinAnsiChar(int Byte) {
  // Outside 0x80 to 0x9F the byte is its own Unicode value, so 0xE9 gives U+00E9. Inside, 0x80
  // reads entry 0, U+20AC, and 0x81 reads an entry of 0, which callers take as no character.
  if (Byte < 0x80 || Byte >= 0xA0) return static_cast<char32_t>(Byte);
  return kWinAnsiHigh[Byte - 0x80];
}

// The differences from the Western code page that a font's character set brings to its
// encoding, as the /Differences array of the font's encoding dictionary: Central European
// and Cyrillic letters in the bytes their code pages give them. The Greek, Turkish,
// Vietnamese, Hebrew and Arabic sets name only what the Western page has already; their
// letters go to the CJK font like any character the encoding lacks.
constexpr const char* kDifferencesWestern = "/Differences [128 /Euro 142 /Zcaron 158 /zcaron]";
// One number starts the array and each name takes the next code, so the order is the encoding: 129
// is afii10052, 130 quotesinglbase and so on. The /space names hold the place of codes without a
// letter, such as 152; removing one would shift all the letters after it.
constexpr const char* kDifferencesCyrillic =
    "/Differences [129 /afii10052"
    "/quotesinglbase/afii10100/quotedblbase/ellipsis/dagger/daggerdbl/Euro/perthousand/afii10058/guilsinglleft/"
    "afii10059/afii10061/afii10060/afii10145/afii10099/quoteleft"
    "/quoteright/quotedblleft/quotedblright/bullet/endash/emdash/space/trademark/afii10106/guilsinglright/afii10107/"
    "afii10109/afii10108/afii10193/space/afii10062"
    "/afii10110/afii10057/currency/afii10050/brokenbar/section/afii10023/copyright/afii10053/guillemotleft/logicalnot/"
    "hyphen/registered/afii10056/degree/plusminus"
    "/afii10055/afii10103/afii10098/mu/paragraph/periodcentered/afii10071/afii61352/afii10101/guillemotright/"
    "afii10105/afii10054/afii10102/afii10104/afii10017/afii10018"
    "/afii10019/afii10020/afii10021/afii10022/afii10024/afii10025/afii10026/afii10027/afii10028/afii10029/afii10030/"
    "afii10031/afii10032/afii10033/afii10034/afii10035"
    "/afii10036/afii10037/afii10038/afii10039/afii10040/afii10041/afii10042/afii10043/afii10044/afii10045/afii10046/"
    "afii10047/afii10048/afii10049/afii10065/afii10066"
    "/afii10067/afii10068/afii10069/afii10070/afii10072/afii10073/afii10074/afii10075/afii10076/afii10077/afii10078/"
    "afii10079/afii10080/afii10081/afii10082/afii10083"
    "/afii10084/afii10085/afii10086/afii10087/afii10088/afii10089/afii10090/afii10091/afii10092/afii10093/afii10094/"
    "afii10095/afii10096/afii10097/space]";
// Here a number restarts the count wherever codes are skipped: Sacute is 140 and Tcaron 141, then
// 156 starts the next group. Codes not named keep their Western character.
constexpr const char* kDifferencesCentralEuropean =
    "/Differences [128 /Euro 140 /Sacute /Tcaron /Zcaron /Zacute"
    " 156 /sacute /tcaron /zcaron /zacute 161 /caron /breve /Lslash"
    " 165 /Aogonek 170 /Scedilla 175 /Zdotaccent 178 /ogonek /lslash"
    " 185 /aogonek /scedilla 188 /Lcaron /hungarumlaut /lcaron /zdotaccent /Racute"
    " 195 /Abreve 197 /Lacute /Cacute 200 /Ccaron 202 /Eogonek 204 /Ecaron 207 /Dcaron /Dslash"
    " 209 /Nacute /Ncaron /Oacute 213 /Ohungarumlaut 216 /Rcaron /Uring 219 /Uhungarumlaut"
    " 222 /Tcedilla 224 /racute 227 /abreve 229 /lacute /cacute /ccedilla /ccaron"
    " 234 /eogonek 236 /ecaron 239 /dcaron /dmacron /nacute /ncaron 245 /ohungarumlaut"
    " 248 /rcaron /uring 251 /uhungarumlaut 254 /tcedilla /dotaccent]";

// EncodingOf and TfrxPDFFont::SaveToStream compare the returned pointer by address, so it must be
// one of the constants above and not a copy. Null means the plain Western encoding.
const char* DifferencesOf(Byte Charset) {
  switch (Charset) {
    case 161: case 162: case 163: case 177: case 178: return kDifferencesWestern;
    case 204: return kDifferencesCyrillic;
    case 238: return kDifferencesCentralEuropean;
    default: return nullptr;
  }
}

// The characters of the glyph names the differences use (the standard glyph list's).
char32_t GlyphChar(std::string_view Name) {
  // Built once, on first use, and only read afterwards. A name that is not in the table gives 0,
  // which MakeEncoding stores as a byte without a character.
  static const std::unordered_map<std::string, char32_t> kGlyphs = [] {
    std::unordered_map<std::string, char32_t> m = {
        {"Euro", 0x20AC}, {"Zcaron", 0x017D}, {"zcaron", 0x017E}, {"Sacute", 0x015A}, {"Tcaron", 0x0164},
        {"Zacute", 0x0179}, {"sacute", 0x015B}, {"tcaron", 0x0165}, {"zacute", 0x017A}, {"caron", 0x02C7},
        {"breve", 0x02D8}, {"Lslash", 0x0141}, {"Aogonek", 0x0104}, {"Scedilla", 0x015E}, {"Zdotaccent", 0x017B},
        {"ogonek", 0x02DB}, {"lslash", 0x0142}, {"aogonek", 0x0105}, {"scedilla", 0x015F}, {"Lcaron", 0x013D},
        {"hungarumlaut", 0x02DD}, {"lcaron", 0x013E}, {"zdotaccent", 0x017C}, {"Racute", 0x0154},
        {"Abreve", 0x0102}, {"Lacute", 0x0139}, {"Cacute", 0x0106}, {"Ccaron", 0x010C}, {"Eogonek", 0x0118},
        {"Ecaron", 0x011A}, {"Dcaron", 0x010E}, {"Dslash", 0x0110}, {"Nacute", 0x0143}, {"Ncaron", 0x0147},
        {"Oacute", 0x00D3}, {"Ohungarumlaut", 0x0150}, {"Rcaron", 0x0158}, {"Uring", 0x016E},
        {"Uhungarumlaut", 0x0170}, {"Tcedilla", 0x0162}, {"racute", 0x0155}, {"abreve", 0x0103},
        {"lacute", 0x013A}, {"cacute", 0x0107}, {"ccedilla", 0x00E7}, {"ccaron", 0x010D}, {"eogonek", 0x0119},
        {"ecaron", 0x011B}, {"dcaron", 0x010F}, {"dmacron", 0x0111}, {"nacute", 0x0144}, {"ncaron", 0x0148},
        {"ohungarumlaut", 0x0151}, {"rcaron", 0x0159}, {"uring", 0x016F}, {"uhungarumlaut", 0x0171},
        {"tcedilla", 0x0163}, {"dotaccent", 0x02D9}, {"quotesinglbase", 0x201A}, {"quotedblbase", 0x201E},
        {"ellipsis", 0x2026}, {"dagger", 0x2020}, {"daggerdbl", 0x2021}, {"perthousand", 0x2030},
        {"guilsinglleft", 0x2039}, {"guilsinglright", 0x203A}, {"quoteleft", 0x2018}, {"quoteright", 0x2019},
        {"quotedblleft", 0x201C}, {"quotedblright", 0x201D}, {"bullet", 0x2022}, {"endash", 0x2013},
        {"emdash", 0x2014}, {"space", 0x0020}, {"trademark", 0x2122}, {"currency", 0x00A4},
        {"brokenbar", 0x00A6}, {"section", 0x00A7}, {"copyright", 0x00A9}, {"guillemotleft", 0x00AB},
        {"guillemotright", 0x00BB}, {"logicalnot", 0x00AC}, {"hyphen", 0x002D}, {"registered", 0x00AE},
        {"degree", 0x00B0}, {"plusminus", 0x00B1}, {"mu", 0x00B5}, {"paragraph", 0x00B6},
        {"periodcentered", 0x00B7}, {"afii61352", 0x2116}, {"afii10023", 0x0401}, {"afii10071", 0x0451},
        {"afii10050", 0x0490}, {"afii10098", 0x0491}, {"afii10145", 0x040F}, {"afii10193", 0x045F},
        {"afii10062", 0x040E}, {"afii10110", 0x045E},
    };
    // Ђ Ѓ Є Ѕ І Ї Ј Љ Њ Ћ Ќ (afii10051-10061) and ђ … ќ (afii10099-10109) run in order, as do
    // А-Я (afii10017-10049) and а-я (afii10065-10097), each around Ё and ё.
    auto run = [&m](int First, int Last, char32_t Char) {
      // Consecutive glyph numbers get consecutive characters: run(10024, 10049, 0x0416) gives
      // afii10024 U+0416 and afii10049 U+042F.
      for (int n = First; n <= Last; ++n) m.emplace("afii" + std::to_string(n), Char + static_cast<char32_t>(n - First));
    };
    run(10051, 10061, 0x0402);
    run(10099, 10109, 0x0452);
    // The capital row is split because afii10023 is U+0401, which lies outside the run of letters:
    // afii10022 is U+0415 and afii10024 is U+0416. The small letters are split at afii10071 for
    // the same reason.
    run(10017, 10022, 0x0410);
    run(10024, 10049, 0x0416);
    run(10065, 10070, 0x0430);
    run(10072, 10097, 0x0436);
    return m;
  }();
  auto it = kGlyphs.find(std::string(Name));
  return it != kGlyphs.end() ? it->second : 0;
}

// A single-byte encoding: the character of each byte and the byte of each character.
struct TSingleByteEncoding {
  // 0 marks a byte without a character; Codes is the inverse, filled by MakeEncoding.
  std::array<char32_t, 256> Chars{};
  std::unordered_map<char32_t, int> Codes;
  // -1 when the encoding has no byte for C.
  int Code(char32_t C) const {
    auto it = Codes.find(C);
    return it != Codes.end() ? it->second : -1;
  }
};

// The Western code page changed by the differences, read as a reader reads the array.
TSingleByteEncoding MakeEncoding(const char* Differences) {
  TSingleByteEncoding e;
  for (int b = 0; b < 256; ++b) e.Chars[static_cast<size_t>(b)] = WinAnsiChar(b);
  if (Differences != nullptr) {
    std::string_view d = Differences;
    // Reading starts after the bracket. Were there none, find would return npos, npos + 1 would
    // wrap to 0 and the whole string would be read.
    d = d.substr(d.find('[') + 1);
    int code = 0;
    for (size_t p = 0; p < d.size();) {
      const char c = d[p];
      if (c >= '0' && c <= '9') {
        // A number sets the code for the next name, and each name then advances it by one: "140
        // /Sacute /Tcaron" changes 140 and 141.
        code = 0;
        while (p < d.size() && d[p] >= '0' && d[p] <= '9') code = code * 10 + (d[p++] - '0');
      } else if (c == '/') {
        const size_t end = d.find_first_of(" /]", p + 1);
        const char32_t ch = GlyphChar(d.substr(p + 1, end - p - 1));
        // The bound matters for the Cyrillic array, whose closing /space falls on code 256, one
        // past the table.
        if (code < 256) e.Chars[static_cast<size_t>(code)] = ch;
        ++code;
        // The terminator is left for the next round, since it may be the slash of another name.
        // When none is found, p becomes npos and the loop ends.
        p = end;
      } else {
        ++p;
      }
    }
  }
  // emplace keeps the first entry, so a character held by several bytes gets the lowest: in the
  // Cyrillic table the space stands at 32, 152 and 160 and is encoded as 32. Bytes without a
  // character are left out, otherwise they would claim U+0000.
  for (int b = 0; b < 256; ++b)
    if (char32_t ch = e.Chars[static_cast<size_t>(b)]; ch != 0 || b == 0) e.Codes.emplace(ch, b);
  return e;
}

// The tables are built once and shared by all callers. The kDifferencesWestern sets get the
// unchanged Western table, because that array names characters where the Western page has them
// already.
const TSingleByteEncoding& EncodingOf(Byte Charset) {
  static const TSingleByteEncoding western = MakeEncoding(nullptr), cyrillic = MakeEncoding(kDifferencesCyrillic),
                                   central = MakeEncoding(kDifferencesCentralEuropean);
  const char* d = DifferencesOf(Charset);
  return d == kDifferencesCyrillic ? cyrillic : d == kDifferencesCentralEuropean ? central : western;
}

// The Big5 code of a character (one or two bytes); empty when Big5 has none.
const String& Big5Code(char32_t C) {
  // Results are cached, the empty ones too, so a character is converted once. References into an
  // unordered_map survive its growth and nothing is erased here, so the returned reference stays
  // valid.
  static std::unordered_map<char32_t, String> codes;
  auto it = codes.find(C);
  if (it != codes.end()) return it->second;
  String code;
  if (C != 0) {
    iconv_t cd = iconv_open("CP950", "UTF-32LE");
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      // The character is laid out byte by byte, lowest first, to match the UTF-32LE named above
      // whatever the machine's own byte order.
      char in[4] = {static_cast<char>(C & 0xFF), static_cast<char>((C >> 8) & 0xFF),
                    static_cast<char>((C >> 16) & 0xFF), static_cast<char>((C >> 24) & 0xFF)};
      char out[8];
      char* ip = in;
      char* op = out;
      size_t il = sizeof in, ol = sizeof out;
      // The code is taken only if the conversion succeeded and used all four input bytes.
      // Otherwise it stays empty, and CodingOf then looks for another coding.
      if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0) code.assign(out, op);
      iconv_close(cd);
    }
  }
  return codes.emplace(C, code).first->second;
}

// Writes three digits whatever the value, so a digit that follows in the text is not read as part
// of the escape: 65 gives \101 and 5 gives \005.
String Octal(unsigned Byte) {
  char buf[5] = {'\\', static_cast<char>('0' + ((Byte >> 6) & 7)), static_cast<char>('0' + ((Byte >> 3) & 7)),
                 static_cast<char>('0' + (Byte & 7)), 0};
  return buf;
}

// Characters above U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper ten
// bits give D83D and lower ten DE00.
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

// An indirect reference; the 0 is the generation, the same that BeginObject writes for the
// objects.
String Ref(int Number) { return Int(Number) + " 0 R"; }

// Four digits from the low sixteen bits, higher bits being dropped: 0x24 gives 0024. Characters
// above U+FFFF must go through Utf16 first.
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
  // The data is compressed completely before the object begins, because the dictionary with its
  // /Length precedes the stream. Extra is added inside the dictionary and brings its own leading
  // space.
  TMemoryStream source, deflated;
  if (Size > 0) source.WriteBuffer(Data, static_cast<Int64>(Size));
  frxDeflateStream(&source, &deflated, zcMax);
  Document->BeginObject(Stream, Number);
  TfrxPDFElement::WriteLine(Stream,
                            "<< /Length " + IntToStr(deflated.Size()) + " /Filter /FlateDecode" + Extra + " >>");
  TfrxPDFElement::WriteLine(Stream, "stream");
  Stream->WriteBuffer(deflated.Memory(), deflated.Size());
  // This line break is not counted in /Length; it only puts endstream on a line of its own.
  TfrxPDFElement::WriteLine(Stream, "");
  TfrxPDFElement::WriteLine(Stream, "endstream");
  TfrxPDFElement::WriteLine(Stream, "endobj");
}

}  // namespace

// Charset 0 has no differences, so the test is against the plain Western table. Empty text passes,
// while one Cyrillic or Chinese letter makes it fail.
bool frxIsWinAnsiText(const String& Text) {
  const TSingleByteEncoding& western = EncodingOf(0);
  for (char32_t c : Utf8ToUtf32(Text))
    if (western.Code(c) < 0) return false;
  return true;
}

// Numbers need a period and no exponent, whatever the locale, which to_chars in fixed format
// gives: 595.27559 becomes 595.2756. NaN and infinity become 0, a value too long for the buffer
// gives 0.0000, and a tiny negative one such as -0.00001 loses the sign left over from rounding.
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

// Writes the bytes as they are, without a terminator or line end; empty text writes nothing.
void TfrxPDFElement::WriteText(TStream* Stream, const String& Text) {
  if (!Text.empty()) Stream->WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
}

void TfrxPDFElement::WriteLine(TStream* Stream, const String& Text) { WriteText(Stream, Text + "\r\n"); }

// ---------------- TfrxPDFToolkit ----------------

TfrxPDFToolkit::TfrxPDFToolkit() {
  // The system's language is the environment's (LC_ALL over LC_MESSAGES over LANG, an empty
  // value counting as none): the program's own C locale stays "C" whatever the system says.
  String locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != 0) {
      locale = value;
      break;
    }
  }
  // The language is the leading letters ("zh" of "zh_CN.UTF-8"); "C" and "POSIX" name none.
  size_t end = 0;
  while (end < locale.size() && std::isalpha(static_cast<unsigned char>(locale[end]))) ++end;
  String lang = locale.substr(0, end);
  if (lang == "C" || lang == "POSIX") lang.clear();
  LanguageCode = lang.substr(0, 19);
  // The byte order mark FE FF, then the language code between two escape characters 00 1B, as a
  // PDF text string may state its language. The lengths 4 and 2 are given because the literals
  // contain zero bytes, at which a plain C string would end.
  UnicodePrefix = String("\xFE\xFF\x00\x1B", 4) + LanguageCode + String("\x00\x1B", 2);
}

// Bytes above 122 count as special, so "{", "|", "}" and "~" do as well as the UTF-8 bytes of
// anything beyond ASCII.
bool TfrxPDFToolkit::IsSpecialText(const String& Text) {
  for (unsigned char c : Text)
    if (c < 32 || c > 122) return true;
  return false;
}

// Plain text only has its delimiters escaped; other text becomes the octal prefix followed by
// UTF-16 in octal. The surrounding parentheses are left to the caller, as in the /Title line of
// the document information.
String TfrxPDFToolkit::EncodeText(const String& Text) const {
  if (!IsSpecialText(Text)) return EscapeString(Text);
  return StrToOctal(UnicodePrefix) + StrToUnicodeOctal(Text);
}

String TfrxPDFToolkit::StrToOctal(const String& Text) {
  String result;
  for (unsigned char c : Text) result += Octal(c);
  return result;
}

// Each UTF-16 unit is written high byte first, as the FE FF mark of the prefix announces: U+4E2D
// gives \116\055.
String TfrxPDFToolkit::StrToUnicodeOctal(const String& Text) {
  String result;
  for (char16_t u : Utf16(Text)) result += Octal(u >> 8) + Octal(u & 0xFF);
  return result;
}

// Works on bytes: a space becomes #20, "#" becomes #23, and a letter outside ASCII becomes one
// escape for each of its UTF-8 bytes.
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

// Drops one trailing line break and all bytes of value 1, then escapes the delimiters. It works
// byte by byte, so ShowText can pass it text already turned into a single-byte encoding.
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

// The three components as fractions of 1, with red in the lowest byte of the colour value. Two
// significant digits are kept: 128 gives 0.5, 1 gives 0.0039 and 255 gives 1. The operator, rg for
// filling or RG for stroking, is added by the caller.
String TfrxPDFToolkit::ColorToPDF(TColor Color) {
  const COLORREF rgb = ColorToRGB(Color);
  auto part = [](unsigned Value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Value / 255.0, std::chars_format::general, 2);
    return ec == std::errc() ? String(buf, end) : String("0");
  };
  return part(rgb & 0xFF) + " " + part((rgb >> 8) & 0xFF) + " " + part((rgb >> 16) & 0xFF);
}

// The width in units of 1/96 inch: with a DefPPI of 600 a measured 1250 is divided by 6.25 and
// gives 200. Callers multiply by 0.75 for points. The drawing object is shared, so it is locked
// while its font is set and used.
double TfrxPDFToolkit::GetLineWidth(const String& Line, TFont* Font) {
  TfrxDrawText* d = frxDrawText();
  TDrawTextLock lock(d);
  d->SetFont(Font);
  return d->Canvas()->TextWidth(Line) / (d->DefPPI() / 96.0);
}

// Stores the line height of this memo's font and spacing for GetVTextPos. It has to be called for
// each memo before its lines are placed, or they would be spaced by the height left from the memo
// before.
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

// Gives the lower edge of line I, counted from 0, with y growing downwards. For three lines of
// height 20 in H 100 from Y0 0, the first line ends at 20 aligned to the top, 40 centred and 60 at
// the bottom, where the last one ends at 100.
double TfrxPDFToolkit::GetVTextPos(int VAlign, int Count, int I, double H, double Y0) const {
  if (Count < I) I = 0;
  const double lh = LineHeight;
  if (VAlign == vaBottom) return Y0 + H - (Count - I - 1) * lh;
  if (VAlign == vaCenter) return Y0 + H / 2 - Count * lh / 2 + (I + 1) * lh;
  return Y0 + (I + 1) * lh;
}

// ---------------- TfrxPDFFont ----------------

TfrxPDFFont::TfrxPDFFont(TfrxPDFFile* ADocument, TFont* AFont, TfrxPDFFontCoding ACoding)
    : Font(std::make_unique<TFont>()), Document(ADocument), Coding(ACoding) {
  // The resource keeps its own copy, because it is written long after the memo was added and the
  // memo's font may have changed by then.
  Font->Assign(AFont);
}

TfrxPDFFont::~TfrxPDFFont() {
  // Both stay null in a font that the reader finds by name, for which LoadFace is not called.
  if (FHbFont != nullptr) hb_font_destroy(FHbFont);
  if (FHbFace != nullptr) hb_face_destroy(FHbFace);
}

bool TfrxPDFFont::LoadFace(const TFontFace& AFace) {
  FData = FontFaceData(AFace);
  if (FData.empty()) return false;
  // The blob refers to the bytes of FData without copying them, so FData must stay in place and
  // unchanged while the face is in use.
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(FData.data()), static_cast<unsigned>(FData.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  FHbFace = hb_face_create(blob, 0);
  // The face holds its own reference to the blob, so the one from its creation can be given back
  // here.
  hb_blob_destroy(blob);
  FHbFont = hb_font_create(FHbFace);
  // HarfBuzz returns an empty face, not null, for data it cannot read; the glyph count shows it.
  if (hb_face_get_glyph_count(FHbFace) == 0) {
    FData.clear();
    return false;
  }
  // Set last, once loading has succeeded: elsewhere a non-empty Face.File is the sign of an
  // embedded font, and ShowText then uses FHbFont without a check.
  Face = AFace;
  return true;
}

int TfrxPDFFont::CharWidth(char32_t C) {
  // Widths are kept for the life of the resource. That is sound because the font copy is not
  // changed after construction and the size plays no part in them.
  auto it = FWidths.find(C);
  if (it != FWidths.end()) return it->second;
  // Metrics of a 1000-pixel em: widths in thousandths of an em, as the format wants them.
  TLogFont lf = Font->LogFont();
  // A negative height asks for the em height itself, not the height of the character cell.
  lf.Height = -1000;
  lf.Underline = lf.StrikeOut = false;
  String ch;
  AppendUtf8(ch, C);
  const int w = RealFontMetrics()->TextExtent(lf, ch).cx;
  FWidths.emplace(C, w);
  return w;
}

bool TfrxPDFFont::SimulateBold() const {
  // An embedded face needs the simulation when it is marked for emboldening or is not bold itself.
  // Among fonts found by name, the Chinese ones need it and the single-byte ones do not.
  if (!Font->Style().Contains(fsBold)) return false;
  if (!Face.File.empty()) return Face.Embolden || !Face.Bold;
  // The reader picks a bold face for a Western font by its name; Chinese substitutes have
  // none.
  return Coding != pcSingleByte;
}

// Returns the complete show operator for a run and picks one of three forms: glyph numbers for an
// embedded face, character codes with width corrections for a CJK collection, or a plain string in
// the font's encoding. For an embedded face it also records the glyphs, so text shown after the
// font was saved would be absent from its subset.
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
        // A character the face lacks is shown as glyph 0, the face's own sign for a missing glyph.
        if (!hb_font_get_nominal_glyph(FHbFont, c, &glyph)) glyph = 0;
        it = FGlyphs.emplace(c, glyph).first;
        CharWidth(c);
      }
      // The text holds glyph numbers, not characters; this works because SaveEmbedded writes
      // Identity-H and keeps the numbers in the subset.
      hex += Hex4(it->second);
    }
    return hex + "> Tj";
  }
  if (Coding != pcSingleByte) {
    // The character collection states 1000 for everything but its proportional Latin
    // (space to "~", whose widths the font lists): every other character is moved back to
    // the width the program drew it with.
    static const char kHex[] = "0123456789ABCDEF";
    String array = "[<";
    for (char32_t c : chars) {
      if (Coding == pcBig5) {
        for (unsigned char b : Big5Code(c)) array += String(1, kHex[b >> 4]) + kHex[b & 15];
      } else {
        String one;
        AppendUtf8(one, c);
        for (char16_t u : Utf16(one)) array += Hex4(u);
      }
      // TJ subtracts the number, in thousandths of an em, from the position. A character drawn 600
      // wide is advanced 1000 by the collection, so 400 is taken back. At exactly 1000 the string
      // simply continues.
      const int adjust = c >= 0x20 && c <= 0x7E ? 0 : 1000 - CharWidth(c);
      if (adjust != 0) array += "> " + IntToStr(adjust) + " <";
    }
    return array + ">] TJ";
  }
  const TSingleByteEncoding& encoding = EncodingOf(Font->Charset());
  String bytes;
  for (char32_t c : chars) {
    const int b = encoding.Code(c);
    // A character without a code is replaced by a question mark, so the run keeps its number of
    // characters. AddMemo avoids this by asking CodingOf for each character.
    bytes += static_cast<char>(b < 0 ? '?' : b);
  }
  return "(" + TfrxPDFToolkit::EscapeText(bytes) + ") Tj";
}

// A slant kept in tenths of a degree, as the degrees a font descriptor states.
static String ItalicAngleText(int Tenths) {
  // The sign is written separately, because -5 / 10 is 0 and would lose it: -5 gives -0.5, -125
  // gives -12.5 and -120 gives -12.
  const int tenths = std::abs(Tenths);
  return String(Tenths < 0 ? "-" : "") + IntToStr(tenths / 10) + (tenths % 10 != 0 ? "." + IntToStr(tenths % 10) : String());
}

// Fills all five object numbers of the resource: N the composite font, N + 1 its descendant with
// the widths, N + 2 the descriptor, N + 3 the map back to characters and N + 4 the font file. The
// references among them rely on these fixed distances.
void TfrxPDFFont::SaveEmbedded(TStream* Stream, int N, const String& BaseName) {
  // The subset: the glyphs used at their own numbers (the codes of the text), without
  // hinting programs.
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  hb_face_t* subset = nullptr;
  if (input != nullptr) {
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    hb_set_add(glyphs, 0);
    for (const auto& [c, g] : FGlyphs) hb_set_add(glyphs, g);
    // The pages already hold the original glyph numbers, so the subset must not renumber its
    // glyphs, or the text would show other characters.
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
  // If no subset could be made, the whole font file is embedded instead; its glyph numbers are the
  // same, so the text still fits.
  if (file.empty()) file = FData;

  // The descriptor states the embedded face's own values, in thousandths of an em, as the
  // descriptor of a font the reader finds by name does.
  TOutlineTextMetric om;
  if (!FaceOutlineMetrics(Face, 1000, om)) {
    // Without outline metrics the heights come from the face's own units: with 2048 units to the
    // em an ascender of 1854 becomes 905. The lower bound of 1 avoids a division by zero.
    const double scale = 1000.0 / std::max(1u, hb_face_get_upem(FHbFace));
    hb_font_extents_t extents{};
    hb_font_get_h_extents(FHbFont, &extents);
    om.otmrcFontBox = TRect{0, static_cast<int>(std::lround(extents.ascender * scale)), 1000,
                            static_cast<int>(std::lround(extents.descender * scale))};
    om.otmAscent = static_cast<int>(std::lround(extents.ascender * scale));
    om.otmDescent = static_cast<int>(std::lround(extents.descender * scale));
    om.otmsCapEmHeight = static_cast<UINT>(std::max(0, om.otmAscent));
    om.otmItalicAngle = 0;
  }
  hb_blob_t* cffTable = hb_face_reference_table(FHbFace, HB_TAG('C', 'F', 'F', ' '));
  // A CFF table means PostScript outlines. This decides the descendant's subtype, the /CIDToGIDMap
  // entry, the descriptor's file key and the stream's subtype below, which all have to agree.
  const bool cff = hb_blob_get_length(cffTable) > 0;
  hb_blob_destroy(cffTable);
  // The same values that the formula in SaveToStream gives for the weights 700 and 400.
  const int stem = Font->Style().Contains(fsBold) ? 166 : 88;

  Document->BeginObject(Stream, N);
  WriteLine(Stream, "<<");
  WriteLine(Stream, "/Type /Font");
  // The name the pages use: font object 10 is /F5, as in the /Font resources of
  // TfrxPDFPage::SaveToStream.
  WriteLine(Stream, "/Name /F" + IntToStr(N - 5));
  WriteLine(Stream, "/BaseFont /" + BaseName);
  WriteLine(Stream, "/Subtype /Type0");
  WriteLine(Stream, "/Encoding /Identity-H");
  WriteLine(Stream, "/DescendantFonts [" + Ref(N + 1) + "]");
  WriteLine(Stream, "/ToUnicode " + Ref(N + 3));
  WriteLine(Stream, ">>");
  WriteLine(Stream, "endobj");

  // Turned round and sorted by glyph, so each glyph is listed once. When several characters share
  // a glyph, the first one met in FGlyphs gives its width and its text for copying.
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
  // Each glyph is followed by an array of one width, as in "36 [667]", so the glyph numbers need
  // not be consecutive.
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
  WriteLine(Stream, String("/Flags ") + (Font->Charset() == 136 ? "7" : "32"));
  const TRect& box = om.otmrcFontBox;
  WriteLine(Stream, "/FontBBox [" + IntToStr(box.Left) + " " + IntToStr(box.Bottom) + " " + IntToStr(box.Right) +
                        " " + IntToStr(box.Top) + " ]");
  WriteLine(Stream, "/Ascent " + IntToStr(om.otmAscent));
  WriteLine(Stream, "/Descent " + IntToStr(om.otmDescent));
  WriteLine(Stream, "/CapHeight " + IntToStr(om.otmsCapEmHeight));
  WriteLine(Stream, "/StemV " + IntToStr(stem));
  WriteLine(Stream, "/ItalicAngle " + ItalicAngleText(om.otmItalicAngle));
  WriteLine(Stream, ">>");
  WriteLine(Stream, "endobj");

  // The way back from glyphs to characters, for copying and searching text.
  String cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<unsigned, char32_t>> entries(byGlyph.begin(), byGlyph.end());
  // A bfchar block may hold at most 100 entries, so 250 glyphs are written as blocks of 100, 100
  // and 50.
  for (size_t at = 0; at < entries.size(); at += 100) {
    const size_t count = std::min<size_t>(100, entries.size() - at);
    cmap += IntToStr(static_cast<Int64>(count)) + " beginbfchar\n";
    for (size_t k = at; k < at + count; ++k) {
      String one, units;
      AppendUtf8(one, entries[k].second);
      // A character above U+FFFF gives two units here, its surrogate pair, and so eight
      // hexadecimal digits.
      for (char16_t u : Utf16(one)) units += Hex4(u);
      cmap += "<" + Hex4(entries[k].first) + "> <" + units + ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  WriteDeflated(Document, Stream, N + 3, reinterpret_cast<const std::uint8_t*>(cmap.data()), cmap.size(), "");
  // /Length1 states the size of a TrueType file before compression; a CFF font is marked as an
  // OpenType file instead.
  WriteDeflated(Document, Stream, N + 4, file.data(), file.size(),
                cff ? String(" /Subtype /OpenType") : " /Length1 " + IntToStr(static_cast<Int64>(file.size())));
}

void TfrxPDFFont::SaveToStream(TStream* Stream) {
  TfrxPDFElement::SaveToStream(Stream);
  // Index runs 1, 6, 11 and so on: the second font has 6, giving i = 1 and the objects from n =
  // 10. The document reserves five numbers per font even where fewer are written.
  const int i = (Index - 1) / 5;
  const int n = 5 * i + 5;
  const bool bold = Font->Style().Contains(fsBold), italic = Font->Style().Contains(fsItalic);
  if (!Face.File.empty()) {
    // A subset is named by a tag of six capitals before the face's name.
    String tag;
    // The position of the font in base 26, lowest digit first: 0 gives AAAAAA and 27 gives BBAAAA.
    // Two subsets of the same face thus get different names.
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
    // Passing the whole name through EscapeFontName would turn the "#" of these escapes into #23,
    // so they are copied unchanged.
    if (name.compare(p, 3, "#20") == 0) {
      baseName += "#20";
      p += 3;
    } else {
      baseName += TfrxPDFToolkit::EscapeFontName(name.substr(p, 1));
      ++p;
    }
  }
  // An estimate of the stem width from the weight: 400 gives 50 + 38 = 88 and 700 gives 50 + 116 =
  // 166.
  const int stem = 50 + static_cast<int>(std::lround(std::pow(tm.tmWeight / 65.0, 2)));
  // The descriptor describes the face the reader is to find by the font's name: the one the
  // program draws the resource's characters with, its own box, heights and slant in
  // thousandths of an em. Without any outline face installed only the text metrics are
  // there to go by.
  TOutlineTextMetric om;
  // One character stands for the whole resource when its face is looked up: a common Chinese one
  // for the CJK codings, "A" for the single-byte ones.
  if (!FaceOutlineMetrics(Document->FaceOf(Font.get(), Coding != pcSingleByte ? U'\u4E2D' : U'A'), 1000, om)) {
    // The descent is measured downwards as a positive number, while the descriptor counts from the
    // baseline upwards, hence the minus signs.
    om.otmrcFontBox = TRect{0, tm.tmAscent, tm.tmMaxCharWidth, -tm.tmDescent};
    om.otmAscent = tm.tmAscent;
    om.otmDescent = -tm.tmDescent;
    om.otmsCapEmHeight = static_cast<UINT>(std::max(0, tm.tmAscent - tm.tmInternalLeading));
    om.otmItalicAngle = 0;
  }
  const TRect& box = om.otmrcFontBox;
  const String angle = ItalicAngleText(om.otmItalicAngle);

  // The font descriptor, object n + 2: a Big5 font is the fixed-pitch symbolic face of the
  // Chinese collections, every other one a face of the standard Latin characters.
  auto WriteDescriptor = [&](bool Panose) {
    Document->BeginObject(Stream, n + 2);
    WriteLine(Stream, "<<");
    WriteLine(Stream, "/Type /FontDescriptor");
    WriteLine(Stream, "/FontName /" + baseName);
    WriteLine(Stream, String("/Flags ") + (Coding != pcSingleByte && Font->Charset() == 136 ? "7" : "32"));
    WriteLine(Stream, "/FontBBox [" + Int(box.Left) + " " + Int(box.Bottom) + " " + Int(box.Right) + " " +
                          Int(box.Top) + " ]");
    if (Panose) WriteLine(Stream, "/Style << /Panose <010502020300000000000000> >>");
    WriteLine(Stream, "/Ascent " + Int(om.otmAscent));
    WriteLine(Stream, "/Descent " + Int(om.otmDescent));
    WriteLine(Stream, "/CapHeight " + Int(om.otmsCapEmHeight));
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
  if (Coding != pcSingleByte) {
    // Traditional Chinese fonts take the CNS collection, in Big5 codes where Big5 has the
    // character; every other the GB one.
    const bool big5 = Font->Charset() == 136;
    WriteLine(Stream, "/Subtype /Type0");
    WriteLine(Stream, "/DescendantFonts [" + Ref(n + 1) + "]");
    // The encoding must belong to the collection named in /CIDSystemInfo below: the first two go
    // with CNS1, the last with GB1. CodingOf returns pcBig5 for charset 136 alone, so big5 is true
    // in the first case too.
    WriteLine(Stream, Coding == pcBig5 ? "/Encoding /ETenms-B5-H"
                      : big5           ? "/Encoding /UniCNS-UTF16-H"
                                       : "/Encoding /UniGB-UTF16-H");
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
    // The 95 widths match the range that ShowText leaves uncorrected; the two have to be changed
    // together.
    for (char32_t c = U' '; c <= U'~'; ++c) widths += Int(CharWidth(c)) + " ";
    WriteLine(Stream, widths + "]]");
    WriteLine(Stream, ">>");
    WriteLine(Stream, "endobj");
    WriteDescriptor(true);
    return;
  }
  WriteLine(Stream, "/Subtype /TrueType");
  // Every other character set keeps the Western encoding too: without one a reader would
  // take the bytes above 127 for letters of its own choosing.
  const char* differences = DifferencesOf(Font->Charset());
  if (differences == nullptr) {
    WriteLine(Stream, "/Encoding /WinAnsiEncoding");
  } else {
    WriteLine(Stream, "/Encoding <</Type/Encoding /BaseEncoding /WinAnsiEncoding");
    if (differences == kDifferencesWestern) {
      WriteLine(Stream, String(differences) + ">>");
    } else {
      WriteLine(Stream, differences);
      WriteLine(Stream, ">>");
    }
  }
  WriteLine(Stream, "/FontDescriptor " + Ref(n + 2));
  // The same range by which CodingOf lets a character into a single-byte font, so the printable
  // codes used in the text have a width here.
  const auto [first, last] = Document->CodeRange(Font.get());
  WriteLine(Stream, "/FirstChar " + Int(first));
  WriteLine(Stream, "/LastChar " + Int(last));
  const TSingleByteEncoding& encoding = EncodingOf(Font->Charset());
  String widths = "/Widths [";
  for (int code = first; code <= last; ++code) {
    const char32_t c = encoding.Chars[static_cast<size_t>(code)];
    // The array is read by position from /FirstChar, so a code without a character still needs its
    // entry, 0. With a first code of 32, the width of code 65 is entry 33.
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

// Upright memos with a solid or clear brush, lines and plain rectangles become PDF operators;
// everything else, rotated memos included, is drawn into a bitmap. Content is painted in the order
// it is added, so a later view covers an earlier one.
void TfrxPDFPage::AddObject(TfrxView* View) {
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(View);
  if (memo != nullptr && memo->Rotation() == 0 && (memo->BrushStyle() == bsSolid || memo->BrushStyle() == bsClear)) {
    AddMemo(memo);
    return;
  }
  const double x = View->AbsLeft(), y = View->AbsTop(), w = View->Width(), h = View->Height();
  if (auto* line = dynamic_cast<TfrxCustomLineView*>(View)) {
    Line(TfrxPDFToolkit::ColorToPDF(line->Frame()->Color()) + " RG");
    // Report lengths are pixels of 1/96 inch and the page is measured in points of 1/72 inch, so
    // sizes are multiplied by 0.75.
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
    // The re operator starts from the lower left corner, hence the view's bottom edge y + h.
    Line(frxPDFNumber(ConvertX(x)) + " " + frxPDFNumber(ConvertY(y + h)) + " " + frxPDFNumber(w * 0.75) + " " +
         frxPDFNumber(h * 0.75) + " re");
    Line(filled ? "B" : "S");
    return;
  }
  AddPicture(View);
}

// Paints background, frame and text in that order, so that the text lies on top. Fonts are added
// to the document along the way, which is how its font list comes to be.
void TfrxPDFPage::AddMemo(TfrxCustomMemoView* Memo) {
  TfrxHighlight* highlight = Memo->Highlight();
  // An active highlight is written into the memo itself, so it must come before the colour and
  // font are read below, and it stays there after the call.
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
  // Cuts the text at its line breaks. Consecutive breaks and one at the end give empty lines,
  // which are not shown but count in the vertical alignment.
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
      // Stays -1 when embedding is off, when no font file is found or when AddFaceFont cannot load
      // it; the character then goes to a font found by name.
      int n = -1;
      if (Document->EmbeddedFonts) {
        const TFontFace& face = Document->FaceOf(font, c);
        if (!face.File.empty()) n = Document->AddFaceFont(font, face);
      }
      if (n < 0) n = Document->AddFont(font, Document->CodingOf(font, c));
      // Neighbouring characters with the same resource share a run, so Latin text with one Chinese
      // character in the middle usually makes three runs without embedding.
      if (result.empty() || result.back().first != n) result.emplace_back(n, String());
      AppendUtf8(result.back().second, c);
    }
    return result;
  };
  // The text stays inside the memo, as the program clips it.
  Line("q");
  Line(frxPDFNumber(ConvertX(x)) + " " + frxPDFNumber(ConvertY(y + h)) + " " + frxPDFNumber(w * 0.75) + " " +
       frxPDFNumber(h * 0.75) + " re");
  // Makes the rectangle the clipping area without painting it. The clip lasts until the closing Q,
  // so each q needs its Q.
  Line("W n");
  const String color = TfrxPDFToolkit::ColorToPDF(font->Color());
  Line(color + " rg");
  Document->Toolkit.PrepareLineHeight(Memo);
  const int count = static_cast<int>(lines.size());
  for (int i = 0; i < count; ++i) {
    const String& s = lines[static_cast<size_t>(i)];
    // Blank lines are passed over, but i still counts them, so the lines below keep their places.
    if (Trim(TfrxPDFToolkit::EscapeText(s)).empty()) continue;
    Line("BT");
    const double tx = ConvertX(TfrxPDFToolkit::GetHTextPos(s, font, Memo->HAlign(), w - 2 * Memo->GapX(),
                                                           x + Memo->GapX()));
    const double ty = ConvertY(Document->Toolkit.GetVTextPos(Memo->VAlign(), count, i, h - 2 * Memo->GapY(),
                                                             y + Memo->GapY() - 1));
    // The position is set once for the line; each show operator moves it on by the width shown, so
    // the next run follows directly.
    Line(frxPDFNumber(tx) + " " + frxPDFNumber(ty) + " Td");
    // The rendering mode outlasts ET, so the line before may have left it at 2. Starting from -1
    // makes the first run of each line state its mode.
    int mode = -1;
    for (const auto& [n, run] : runs(s)) {
      TfrxPDFFont* pdfFont = Document->Fonts[static_cast<size_t>(n)].get();
      Line("/F" + Int(5 * n) + " " + Int(size) + " Tf");
      // Bold without a bold face: the outlines are stroked as well as filled, as thick as
      // the program's own emboldening.
      const int wanted = pdfFont->SimulateBold() ? 2 : 0;
      if (wanted != mode) {
        // The stroke takes the text's own colour, since the outline is part of the letters; at 12
        // points it is 0.5 points wide.
        if (wanted == 2) Line(color + " RG " + frxPDFNumber(size / 24.0) + " w");
        Line(Int(wanted) + " Tr");
        mode = wanted;
      }
      Line(pdfFont->ShowText(run));
    }
    Line("ET");
    if (font->Style().Contains(fsUnderline)) {
      // Page coordinates grow upwards, so subtracting goes below the baseline: at size 10 the line
      // lies 1.2 points down and is 0.8 thick. It is drawn after ET, because paths may not be
      // built inside a text object.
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

// Draws the view into a bitmap of its own and places it in the page content as an inline JPEG
// image, so no separate image object is needed.
void TfrxPDFPage::AddPicture(TfrxView* View) {
  const double x = View->AbsLeft(), y = View->AbsTop(), w = View->Width(), h = View->Height();
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  // The extra pixel leaves room for lines on the right and bottom edges and keeps an empty view at
  // 1 x 1: a view of 100 x 50 gives 101 x 51.
  bitmap.SetSize(std::max(frxRoundPixels(w), 0) + 1, std::max(frxRoundPixels(h), 0) + 1);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->Brush()->SetStyle(bsSolid);
  // A JPEG has no transparency, so whatever the view leaves unpainted comes out white.
  bitmap.Canvas()->FillRect(TRect{0, 0, bitmap.Width(), bitmap.Height()});
  // The negative offsets bring the view's page position to the corner of the bitmap.
  View->Draw(bitmap.Canvas(), 1, 1, -x, -y);
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(100);
  jpeg.Assign(&bitmap);
  const TBytes data = jpeg.SaveToBytes();
  Line("q");
  // An image fills the unit square, which this matrix stretches to the view's size in points and
  // moves to its lower left corner. The extra pixel therefore does not enlarge the view on the
  // page.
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
  // Pages take two objects each, the page and its content: with two fonts PagesBase is 14, so page
  // 1 is objects 15 and 16 and page 2 is 17 and 18. TfrxPDFFile::SaveToStream lists its /Kids by
  // the same formula.
  const int n = Document->PagesBase + 1 + 2 * (Number - 1);
  Document->BeginObject(Stream, n);
  WriteLine(Stream, "<<");
  WriteLine(Stream, "/Type /Page");
  WriteLine(Stream, "/Parent 3 0 R");
  WriteLine(Stream, "/MediaBox [0 0 " + frxPDFNumber(Width) + " " + frxPDFNumber(Height) + " ]");
  WriteLine(Stream, "/Resources <<");
  WriteLine(Stream, "/Font <<");
  // Each page names all the document's fonts, whether it uses them or not, so no record per page
  // is needed. Font i is /F5i at object 5i + 5.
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
    // The line break becomes part of the data and is counted in /Length; uncompressed content
    // already ends with one from its last line.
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

// The caches of faces and code ranges are kept, as they depend on the fonts' names and styles and
// not on the pages.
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
  // Counted from 1; the page's object numbers are derived from it, so pages must be saved with the
  // numbers they were given here.
  page->Number = static_cast<int>(Pages.size()) + 1;
  Pages.push_back(std::move(page));
  // The document owns the page. The pointer survives the adding of further pages and ends with
  // Clear.
  return Pages.back().get();
}

// Finds or adds a font that is not embedded and returns its position in Fonts. Size and colour are
// not compared, because the page states them with the text. One font can have several resources,
// one for each coding its characters need.
int TfrxPDFFile::AddFont(TFont* Font, TfrxPDFFontCoding Coding) {
  for (size_t i = 0; i < Fonts.size(); ++i) {
    TFont* f = Fonts[i]->Font.get();
    if (f->Name() == Font->Name() && f->Style() == Font->Style() && f->Charset() == Font->Charset() &&
        Fonts[i]->Coding == Coding && Fonts[i]->Face.File.empty())
      return static_cast<int>(i);
  }
  Fonts.push_back(std::make_unique<TfrxPDFFont>(this, Font, Coding));
  Fonts.back()->Index = 5 * static_cast<int>(Fonts.size() - 1) + 1;
  return static_cast<int>(Fonts.size()) - 1;
}

TfrxPDFFontCoding TfrxPDFFile::CodingOf(TFont* Font, char32_t C) {
  // For charset 136 Big5 is tried first, so even Latin letters go to the CJK font there.
  if (Font->Charset() == 136 && !Big5Code(C).empty()) return pcBig5;
  const int code = EncodingOf(Font->Charset()).Code(C);
  if (code < 0) return pcWide;
  // A character past the codes the font states widths for would have none in a reader:
  // it goes where every character carries the program's width.
  const auto [first, last] = CodeRange(Font);
  // Control codes below 32 are let through although the range starts at 32 or later. A letter with
  // a code of 233 goes to the CJK font if the face's last character is at 126.
  return code < 32 || (code >= first && code <= last) ? pcSingleByte : pcWide;
}

std::pair<int, int> TfrxPDFFile::CodeRange(TFont* Font) {
  const TFontStyles styles = Font->Style();
  const String key = Font->Name() + (styles.Contains(fsBold) ? "|b" : "|") + (styles.Contains(fsItalic) ? "i|" : "|") +
                     IntToStr(Font->Charset());
  auto it = FCodeRanges.find(key);
  if (it != FCodeRanges.end()) return it->second;
  // The first and last printable code of the font's encoding whose character the face
  // that draws the font's Latin text has.
  const TSingleByteEncoding& encoding = EncodingOf(Font->Charset());
  // Entry 0 is code 32, so a position from the front is added to 32 and one from the back is taken
  // from 255: a last match three places before the end gives 252.
  const std::u32string chars(encoding.Chars.begin() + 32, encoding.Chars.end());
  const std::vector<bool> has = FaceHasCharacters(FaceOf(Font, U'A'), chars);
  // Kept when the face has none of the characters, so the range is not empty.
  std::pair<int, int> range{32, 255};
  const auto firstHad = std::find(has.begin(), has.end(), true);
  if (firstHad != has.end()) {
    const auto lastHad = std::find(has.rbegin(), has.rend(), true);
    range = {32 + static_cast<int>(firstHad - has.begin()), 255 - static_cast<int>(lastHad - has.rbegin())};
  }
  return FCodeRanges.emplace(key, range).first->second;
}

int TfrxPDFFile::AddFaceFont(TFont* Font, const TFontFace& Face) {
  // Underline and strikeout do not change the glyphs, so fonts that differ only in them share one
  // embedded subset.
  const TFontStyles styles = Font->Style() - TFontStyles{fsUnderline, fsStrikeOut};
  for (size_t i = 0; i < Fonts.size(); ++i) {
    TfrxPDFFont* f = Fonts[i].get();
    if (!f->Face.File.empty() && f->Face == Face &&
        (f->Font->Style() - TFontStyles{fsUnderline, fsStrikeOut}) == styles)
      return static_cast<int>(i);
  }
  auto font = std::make_unique<TfrxPDFFont>(this, Font, pcWide);
  // A face that cannot be loaded is not added and takes no number; -1 sends the caller to a font
  // found by name. The pcWide given above plays no part once a face is loaded.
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
    // A fixed height, so the choice of face does not depend on the text's size, which is not in
    // the key either.
    lf.Height = -100;
    lf.Underline = lf.StrikeOut = false;
    it = FFaces.emplace(std::make_pair(key, C), FontFaceFor(lf, C)).first;
  }
  return it->second;
}

// Table entries have a fixed width, so the position is padded to ten digits: 1234 becomes
// 0000001234. It is the stream's own position, so the document has to start at the beginning of
// the stream.
void TfrxPDFFile::RecordOffset(TStream* Stream, int Number) {
  String offset = Int(Stream->Position());
  if (offset.size() < 10) offset.insert(0, 10 - offset.size(), '0');
  XRef[Number] = offset;
}

// Must be called directly before the object's content is written, as the recorded position is that
// of the "0 obj" line. The caller writes endobj.
void TfrxPDFFile::BeginObject(TStream* Stream, int Number) {
  RecordOffset(Stream, Number);
  WriteLine(Stream, Int(Number) + " 0 obj");
}

void TfrxPDFFile::SaveToStream(TStream* Stream) {
  TfrxPDFElement::SaveToStream(Stream);
  XRef.clear();
  FontsBase = FirstFontObject;
  // Objects 1 to 3 are the catalog, the document information and the page list, and the fonts take
  // five numbers each from 5. With two fonts they end at 14, and the pages follow.
  PagesBase = 4 + 5 * static_cast<int>(Fonts.size());
  WriteLine(Stream, "%PDF-1.3");
  // Four bytes above 127 in a comment tell programs that transfer the file to treat it as binary.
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
  // The pages are referred to before they are written, which works because their numbers follow
  // from the font count alone. No font may be added from here on.
  for (size_t j = 0; j < Pages.size(); ++j) kids += Ref(PagesBase + 1 + 2 * static_cast<int>(j)) + " ";
  WriteLine(Stream, kids + "]");
  WriteLine(Stream, "/Count " + Int(static_cast<Int64>(Pages.size())));
  WriteLine(Stream, ">>");
  WriteLine(Stream, "endobj");
  for (auto& font : Fonts) font->SaveToStream(Stream);
  for (auto& page : Pages) page->SaveToStream(Stream);

  // Taken before the word xref is written, since startxref must point at it.
  XRefOffset = Stream->Position();
  const int highest = XRef.empty() ? 0 : XRef.rbegin()->first;
  WriteLine(Stream, "xref");
  WriteLine(Stream, "0 " + Int(highest + 1));
  WriteLine(Stream, "0000000000 65535 f");
  // Numbers that were reserved but not written are listed as free: a single-byte font at 5 writes
  // only 5 and 7, leaving 6, 8 and 9. With the line end each entry is exactly 20 bytes long, as
  // readers expect when they look one up by its number.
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
