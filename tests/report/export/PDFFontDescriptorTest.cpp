// The descriptors of the PDF fonts a reader finds by name (fonts not embedded): each states
// the values of the face the program draws the font's characters with, as the face's own
// tables give them, read here from the font file that fontconfig names for the font.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "report/export/frxPDFFile.h"
#include "report/model/frxPages.h"
#include "report/model/frxViews.h"
#include "tests/report/export/ExportFixtures.h"

namespace {

// A face of a font file (a collection's face by its number) and the tables the descriptor
// values come from, read as the OpenType format lays them out.
class TFaceTables {
public:
  TFaceTables(const String& File, int Index) {
    std::ifstream in(File, std::ios::binary);
    FData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    size_t dir = 0;
    if (FData.size() >= 16 && U32(0) == 0x74746366) dir = U32(12 + 4 * static_cast<size_t>(Index));  // "ttcf"
    for (size_t t = 0, n = U16(dir + 4); t < n; ++t) {
      const size_t record = dir + 12 + 16 * t;
      FTables[String(reinterpret_cast<const char*>(FData.data()) + record, 4)] = U32(record + 8);
    }
  }
  bool Read() const { return FTables.count("head") && FTables.count("OS/2") && FTables.count("post"); }
  // Font units to thousandths of an em.
  long Scaled(long Units) const { return std::lround(Units * 1000.0 / U16(Table("head") + 18)); }
  long BoxSide(int I) const { return Scaled(S16(Table("head") + 36 + 2 * static_cast<size_t>(I))); }
  long TypoAscender() const { return Scaled(S16(Table("OS/2") + 68)); }
  long TypoDescender() const { return Scaled(S16(Table("OS/2") + 70)); }
  // The table's cap height, or, in a table too old to have one, the top of the "H".
  long CapHeight() const {
    if (U16(Table("OS/2")) >= 2) return Scaled(S16(Table("OS/2") + 88));
    const unsigned glyph = Glyph(U'H');
    const bool longOffsets = S16(Table("head") + 50) != 0;
    const size_t loca = Table("loca");
    const size_t at = longOffsets ? U32(loca + 4 * glyph) : 2 * size_t{U16(loca + 2 * glyph)};
    return Scaled(S16(Table("glyf") + at + 8));
  }
  double ItalicAngle() const { return static_cast<std::int32_t>(U32(Table("post") + 4)) / 65536.0; }
  // The glyph of a character by the face's Unicode character map (format 4, the Basic
  // Multilingual Plane); 0 when it has none.
  unsigned Glyph(char32_t C) const {
    const size_t cmap = Table("cmap");
    for (size_t k = 0, n = U16(cmap + 2); k < n; ++k) {
      const size_t record = cmap + 4 + 8 * k;
      const size_t sub = cmap + U32(record + 4);
      if (U16(record) != 3 || U16(record + 2) != 1 || U16(sub) != 4) continue;
      const size_t segments = U16(sub + 6) / 2;
      const size_t ends = sub + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                   offsets = deltas + 2 * segments;
      for (size_t s = 0; s < segments; ++s) {
        if (C > U16(ends + 2 * s)) continue;
        if (C < U16(starts + 2 * s)) return 0;
        const unsigned offset = U16(offsets + 2 * s);
        if (offset == 0) return (C + U16(deltas + 2 * s)) & 0xFFFF;
        const unsigned g = U16(offsets + 2 * s + offset + 2 * (C - U16(starts + 2 * s)));
        return g == 0 ? 0 : (g + U16(deltas + 2 * s)) & 0xFFFF;
      }
    }
    return 0;
  }

private:
  std::vector<std::uint8_t> FData;
  std::map<String, size_t> FTables;
  size_t Table(const char* Tag) const { return FTables.at(Tag); }
  std::uint32_t U32(size_t At) const {
    return At + 4 > FData.size() ? 0 : std::uint32_t{FData[At]} << 24 | std::uint32_t{FData[At + 1]} << 16 |
                                           std::uint32_t{FData[At + 2]} << 8 | FData[At + 3];
  }
  std::uint16_t U16(size_t At) const {
    return At + 2 > FData.size() ? 0 : static_cast<std::uint16_t>(FData[At] << 8 | FData[At + 1]);
  }
  std::int16_t S16(size_t At) const { return static_cast<std::int16_t>(U16(At)); }
};

// The character of a byte in a Windows code page; 0 where the page has none.
char32_t CodePageChar(const char* CodePage, int Byte) {
  iconv_t cd = iconv_open("UTF-32LE", CodePage);
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in = static_cast<char>(Byte);
  unsigned char out[4] = {};
  char* ip = &in;
  char* op = reinterpret_cast<char*>(out);
  size_t il = 1, ol = 4;
  const bool done = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && ol == 0;
  iconv_close(cd);
  return done ? static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24) : 0;
}

// The text between "N 0 obj" and its "endobj".
String PdfObject(const String& Pdf, int N) {
  const size_t at = Pdf.find("\r\n" + IntToStr(N) + " 0 obj\r\n");
  if (at == String::npos) return String();
  return Pdf.substr(at, Pdf.find("endobj", at) - at);
}

// The number after Key in the object; nothing when the key is not there.
std::optional<double> PdfNumber(const String& Object, const String& Key) {
  const size_t at = Object.find(Key + " ");
  if (at == String::npos) return std::nullopt;
  return std::stod(Object.substr(at + Key.size() + 1));
}

// The face fontconfig gives for a family and style: its file and face number.
std::pair<String, int> MatchedFace(const String& Pattern) {
  const String out = Trim(ToolOutput("fc-match -f '%{file}|%{index}' '" + Pattern + "' 2>/dev/null"));
  const size_t bar = out.find('|');
  if (bar == String::npos) return {String(), 0};
  return {out.substr(0, bar), std::stoi(out.substr(bar + 1))};
}

// Whether the face travels in the file or the reader finds it by name, its descriptor
// states the face's own values.
TEST(PDFFontDescriptorTest, AFontsDescriptorStatesItsFacesOwnValues) {
  const struct {
    const char* Label;
    const char* Family;
    bool Bold, Italic;
    int Charset;
    const char* Text;
    const char* Pattern;   // the face as fontconfig names it
    const char* CodePage;  // the resource's single-byte code page; none for a Chinese one
    int Flags;
  } cases[] = {
      {"Latin", "Liberation Sans", false, false, 0, "Tours", "Liberation Sans", "CP1252", 32},
      {"Latin italic", "Liberation Sans", false, true, 0, "Tours", "Liberation Sans:italic", "CP1252", 32},
      {"Latin bold italic", "Liberation Serif", true, true, 0, "Tours", "Liberation Serif:bold:italic", "CP1252", 32},
      {"Latin Cyrillic", "Liberation Mono", true, false, 204, "Москва", "Liberation Mono:bold", "CP1251", 32},
      {"Chinese", "WenQuanYi Zen Hei", false, false, 1, "团队", "WenQuanYi Zen Hei", nullptr, 32},
      {"Chinese bold italic", "WenQuanYi Zen Hei", true, true, 1, "团队", "WenQuanYi Zen Hei:bold:italic", nullptr, 32},
      {"Chinese Big5", "WenQuanYi Zen Hei", false, true, 136, "臺北", "WenQuanYi Zen Hei:italic", nullptr, 7},
  };
  for (const bool embedded : {false, true})
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Label) + (embedded ? ", embedded" : ""));
    const auto [file, index] = MatchedFace(c.Pattern);
    ASSERT_FALSE(file.empty()) << c.Pattern << " is not installed (tools/deps installs it)";
    const TFaceTables face(file, index);
    ASSERT_TRUE(face.Read()) << file;

    TfrxPDFFile document;
    document.Compressed = false;
    document.EmbeddedFonts = embedded;
    TfrxReportPage page(nullptr);
    TfrxPDFPage* pdfPage = document.AddPage(&page);
    TfrxMemoView memo(nullptr);
    memo.SetBounds(40, 40, 300, 30);
    memo.Font()->SetName(c.Family);
    memo.Font()->SetSize(14);
    TFontStyles styles;
    if (c.Bold) styles.Include(fsBold);
    if (c.Italic) styles.Include(fsItalic);
    memo.Font()->SetStyle(styles);
    memo.Font()->SetCharset(static_cast<TFontCharset>(c.Charset));
    memo.SetText(c.Text);
    pdfPage->AddObject(&memo);
    ASSERT_EQ(document.Fonts.size(), 1u);
    TMemoryStream stream;
    document.SaveToStream(&stream);
    const String pdf(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    // The first font is object 5, its descriptor object 7.
    const String font = PdfObject(pdf, 5), descriptor = PdfObject(pdf, 7);
    ASSERT_NE(descriptor.find("/Type /FontDescriptor"), String::npos) << pdf.substr(0, 3000);
    EXPECT_EQ(descriptor.find("/FontFile") != String::npos, embedded);

    const size_t box = descriptor.find("/FontBBox [");
    ASSERT_NE(box, String::npos) << descriptor;
    std::istringstream sides(descriptor.substr(box + 11));
    long l = 0, b = 0, r = 0, t = 0;
    sides >> l >> b >> r >> t;
    EXPECT_EQ(l, face.BoxSide(0));
    EXPECT_EQ(b, face.BoxSide(1));
    EXPECT_EQ(r, face.BoxSide(2));
    EXPECT_EQ(t, face.BoxSide(3));
    EXPECT_EQ(PdfNumber(descriptor, "/Ascent"), face.TypoAscender()) << descriptor;
    EXPECT_EQ(PdfNumber(descriptor, "/Descent"), face.TypoDescender()) << descriptor;
    EXPECT_EQ(PdfNumber(descriptor, "/CapHeight"), face.CapHeight()) << descriptor;
    ASSERT_TRUE(PdfNumber(descriptor, "/ItalicAngle").has_value()) << descriptor;
    EXPECT_NEAR(*PdfNumber(descriptor, "/ItalicAngle"), face.ItalicAngle(), 0.05) << descriptor;
    EXPECT_EQ(PdfNumber(descriptor, "/Flags"), c.Flags) << descriptor;
    EXPECT_EQ(PdfNumber(descriptor, "/StemV"), c.Bold ? 166 : 88) << descriptor;

    if (c.CodePage == nullptr || embedded) {
      EXPECT_NE(font.find("/Subtype /Type0"), String::npos) << font;
      EXPECT_FALSE(PdfNumber(font, "/FirstChar").has_value()) << font;
      continue;
    }
    // The first and last printable codes of the code page whose characters the face has.
    int first = 0, last = 0;
    for (int code = 32; code <= 255; ++code) {
      const char32_t ch = CodePageChar(c.CodePage, code);
      if (ch == 0 || face.Glyph(ch) == 0) continue;
      if (first == 0) first = code;
      last = code;
    }
    EXPECT_EQ(PdfNumber(font, "/FirstChar"), first) << font;
    EXPECT_EQ(PdfNumber(font, "/LastChar"), last) << font;
    const size_t widths = font.find("/Widths [");
    ASSERT_NE(widths, String::npos) << font;
    std::istringstream list(font.substr(widths + 9, font.find(']', widths) - widths - 9));
    const std::vector<int> values{std::istream_iterator<int>(list), std::istream_iterator<int>()};
    EXPECT_EQ(values.size(), static_cast<size_t>(last - first + 1));
  }
}

// A face that lacks the upper half of a code page ends its codes early: the letters past
// its last code still show, each as wide as the program drew it.
TEST(PDFFontDescriptorTest, LettersPastAFacesLastCodeKeepTheProgramsWidths) {
  const auto [file, index] = MatchedFace("DejaVu Math TeX Gyre");
  if (file.find("DejaVuMathTeXGyre") == String::npos) GTEST_SKIP() << "DejaVu Math TeX Gyre is not installed";
  const TFaceTables face(file, index);
  ASSERT_TRUE(face.Read());
  ASSERT_EQ(face.Glyph(U'М'), 0u) << "the face has no Cyrillic";
  TOutDir out;
  const String path = (out.Path / "cyrillic.pdf").string();
  TfrxMemoView memo(nullptr);
  memo.SetBounds(40, 40, 400, 30);
  memo.Font()->SetName("DejaVu Math TeX Gyre");
  memo.Font()->SetSize(20);
  memo.Font()->SetCharset(204);
  memo.SetText("Москва «Moscow»");
  {
    TfrxPDFFile document;
    TfrxReportPage page(nullptr);
    document.AddPage(&page)->AddObject(&memo);
    TMemoryStream stream;
    document.SaveToStream(&stream);
    stream.SaveToFile(path);
    const String pdf(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    // « and » are the face's, 171 and 187, the last code it has of the page.
    const size_t trueType = pdf.find("/Subtype /TrueType");
    ASSERT_NE(trueType, String::npos) << pdf.substr(0, 3000);
    const size_t object = pdf.rfind(" 0 obj", trueType);
    const String font = pdf.substr(object, pdf.find("endobj", object) - object);
    EXPECT_EQ(PdfNumber(font, "/FirstChar"), 32) << font;
    EXPECT_EQ(PdfNumber(font, "/LastChar"), 187) << font;
  }
  // The Latin word starts where the program puts it, after the Cyrillic one at its widths.
  const String words = ToolOutput("pdftotext -enc UTF-8 -bbox '" + path + "' - 2>&1");
  const size_t at = words.find(">«Moscow»</word>");
  ASSERT_NE(at, String::npos) << words;
  const size_t start = words.rfind("<word ", at);
  const double xMin = std::stod(words.substr(words.find("xMin=\"", start) + 6));
  const double x = (memo.AbsLeft() + memo.GapX() + TfrxPDFToolkit::GetLineWidth("Москва ", memo.Font())) * 0.75;
  EXPECT_NEAR(xMin, x, 1) << words;
}

}  // namespace
