// The PDF writer and filter: the file's object layout, its text services, and whole
// exports that real readers (qpdf, poppler) must accept and read back.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/gfx/Colors.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Shell.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "report/export/frxExportPDF.h"
#include "report/export/frxPDFFile.h"
#include "report/model/frxBands.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxViews.h"
#include "tests/report/export/ExportFixtures.h"

namespace fs = std::filesystem;

namespace {

String Saved(TfrxPDFFile& Document) {
  TMemoryStream stream;
  Document.SaveToStream(&stream);
  return String(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// The numbers of the objects the last save wrote.
std::vector<int> ObjectsWritten(const TfrxPDFFile& Document) {
  std::vector<int> result;
  for (const auto& [n, offset] : Document.XRef) result.push_back(n);
  return result;
}

// Every object the cross-reference table lists starts where the table says.
void ExpectXRefPointsAtObjects(const String& Pdf) {
  const size_t xref = Pdf.rfind("\r\nxref\r\n");
  ASSERT_NE(xref, String::npos);
  const size_t startxref = Pdf.find("startxref\r\n", xref);
  ASSERT_NE(startxref, String::npos);
  EXPECT_EQ(std::stoul(Pdf.substr(startxref + 11)), xref + 2);
  size_t pos = Pdf.find("\r\n", xref + 8) + 2;  // after "0 N"
  const int count = std::stoi(Pdf.substr(xref + 10));
  for (int n = 0; n < count; ++n, pos += 20) {
    const String entry = Pdf.substr(pos, 20);
    ASSERT_EQ(entry.size(), 20u);
    if (entry[17] != 'n') continue;
    const size_t offset = std::stoul(entry.substr(0, 10));
    EXPECT_EQ(Pdf.compare(offset, IntToStr(n).size() + 6, IntToStr(n) + " 0 obj"), 0) << n;
  }
}

// A field of pdfinfo's output.
String InfoField(const String& Info, const String& Name) {
  const String text = "\n" + Info;
  const size_t at = text.find("\n" + Name + ":");
  if (at == String::npos) return String();
  const size_t end = text.find('\n', at + 1);
  return Trim(text.substr(at + Name.size() + 2, end - at - Name.size() - 2));
}

// A document with one page made from an A4 report page with 10 mm margins.
struct TOnePage {
  TOnePage() : page(std::make_unique<TfrxReportPage>(nullptr)) {
    page->SetLeftMargin(10);
    page->SetTopMargin(10);
    pdfPage = document.AddPage(page.get());
  }
  // The page's content operators so far.
  String Content() const {
    return String(static_cast<const char*>(pdfPage->Content->Memory()), static_cast<size_t>(pdfPage->Content->Size()));
  }
  TfrxPDFFile document;
  std::unique_ptr<TfrxReportPage> page;
  TfrxPDFPage* pdfPage;
};

TEST(PDFFileTest, ADocumentWithoutFontsNumbersItsPageAfterTheFreeFontSlot) {
  TOnePage p;
  // A transparent memo without frame and text adds nothing.
  TfrxMemoView memo(nullptr);
  memo.SetBounds(10, 10, 100, 20);
  p.pdfPage->AddObject(&memo);
  EXPECT_EQ(p.pdfPage->Content->Size(), 0);
  const String pdf = Saved(p.document);
  EXPECT_EQ(pdf.substr(0, 10), "%PDF-1.3\r\n");
  const std::vector<int> written = ObjectsWritten(p.document);
  EXPECT_EQ(written, (std::vector<int>{1, 2, 3, 5, 6}));
  EXPECT_NE(pdf.find("xref\r\n0 7\r\n0000000000 65535 f\r\n"), String::npos);
  EXPECT_NE(pdf.find("/Kids [5 0 R ]"), String::npos);
  EXPECT_NE(pdf.find("/MediaBox [0 0 " + frxPDFNumber(p.page->PaperWidth() * 72 / 25.4) + " "), String::npos);
  // Entry 4 is free.
  const size_t entries = pdf.find("0000000000 65535 f\r\n") + 20;
  EXPECT_EQ(pdf.substr(entries + 3 * 20, 20), "0000000000 65535 f\r\n");
  ExpectXRefPointsAtObjects(pdf);
  EXPECT_EQ(pdf.substr(pdf.size() - 7), "%%EOF\r\n");
}

TEST(PDFFileTest, FontsComeBeforeThePagesAndAreSharedByFaceStyleAndSet) {
  TOnePage p;
  p.document.Compressed = false;
  const struct {
    const char* Name;
    int Size;
    bool Bold;
    const char* Text;
  } memos[] = {{"Arial", 10, false, "ten"}, {"Arial", 14, false, "fourteen"}, {"Arial", 10, true, "bold"},
               {"Arial", 10, false, "旅游"}};
  std::vector<std::unique_ptr<TfrxMemoView>> views;
  for (const auto& m : memos) {
    auto memo = std::make_unique<TfrxMemoView>(nullptr);
    memo->SetBounds(0, 30.0 * views.size(), 200, 20);
    memo->Font()->SetName(m.Name);
    memo->Font()->SetSize(m.Size);
    if (m.Bold) memo->Font()->SetStyle(TFontStyles{fsBold});
    memo->SetText(m.Text);
    p.pdfPage->AddObject(memo.get());
    views.push_back(std::move(memo));
  }
  ASSERT_EQ(p.document.Fonts.size(), 3u);
  EXPECT_EQ(p.document.Fonts[2]->Coding, pcWide);
  const String pdf = Saved(p.document);
  const std::vector<int> written = ObjectsWritten(p.document);
  // Fonts 5, 7; 10, 12; the Chinese one 15, 16, 17; then the page 20 and its content 21.
  EXPECT_EQ(written, (std::vector<int>{1, 2, 3, 5, 7, 10, 12, 15, 16, 17, 20, 21}));
  EXPECT_NE(pdf.find("/Font <<\r\n/F0 5 0 R\r\n/F5 10 0 R\r\n/F10 15 0 R\r\n>>"), String::npos);
  EXPECT_NE(pdf.find("/BaseFont /Arial,Bold"), String::npos);
  EXPECT_NE(pdf.find("/Encoding /UniGB-UTF16-H"), String::npos);
  EXPECT_NE(pdf.find("/F0 10 Tf"), String::npos);
  EXPECT_NE(pdf.find("/F0 14 Tf"), String::npos);
  EXPECT_NE(pdf.find("[<65C5"), String::npos);  // 旅游 as UTF-16
  EXPECT_NE(pdf.find("6E38"), String::npos);
  EXPECT_NE(pdf.find("/Filter [ ]"), String::npos);
  ExpectXRefPointsAtObjects(pdf);
}

// A memo's lines: a blank one writes no text but keeps the lines below in their places,
// delimiters are escaped, a right-aligned line ends at the right gap, and a face name with
// blanks in bold italic is written with #20 and the two style words run together.
TEST(PDFFileTest, MemoLinesKeepTheirPlacesAndNamesTheirStyle) {
  TOnePage p;
  p.document.Compressed = false;
  TfrxMemoView memo(nullptr);
  memo.SetBounds(40, 60, 300, 80);
  memo.Font()->SetName("Times New Roman");
  memo.Font()->SetStyle(TFontStyles{fsBold, fsItalic});
  memo.SetHAlign(haRight);
  memo.SetText("a(b)\\c\r\n\r\nlast");
  p.pdfPage->AddObject(&memo);
  const String content = p.Content();
  std::vector<String> positions;
  for (size_t at = 0; (at = content.find(" Td\r\n", at)) != String::npos; at += 5) {
    const size_t start = content.rfind("\r\n", at) + 2;
    positions.push_back(content.substr(start, at - start));
  }
  ASSERT_EQ(positions.size(), 2u) << content;
  EXPECT_NE(content.find("(a\\(b\\)\\\\c) Tj"), String::npos) << content;
  const TfrxPDFToolkit& kit = p.document.Toolkit;
  const double h = memo.Height() - 2 * memo.GapY(), y0 = memo.AbsTop() + memo.GapY() - 1;
  const double right = memo.AbsLeft() + memo.Width() - memo.GapX();
  const struct {
    const char* Line;
    int Index;
  } lines[] = {{"a(b)\\c", 0}, {"last", 2}};
  for (size_t k = 0; k < 2; ++k) {
    const double x = right - TfrxPDFToolkit::GetLineWidth(lines[k].Line, memo.Font());
    const double y = kit.GetVTextPos(vaTop, 3, lines[k].Index, h, y0);
    EXPECT_EQ(positions[k], frxPDFNumber(p.pdfPage->ConvertX(x)) + " " + frxPDFNumber(p.pdfPage->ConvertY(y)))
        << lines[k].Line;
  }
  EXPECT_NE(Saved(p.document).find("/BaseFont /Times#20New#20Roman,BoldItalic\r\n"), String::npos);
}

// A face with a Chinese name is named by its name's bytes, each escaped, in the font and in
// its descriptor alike, so that a reader can find the face it names (the name's Unicode text
// in octal escapes names no face).
TEST(PDFFileTest, AChineseFaceNameIsWrittenAsItsEscapedBytesInTheFontAndItsDescriptor) {
  TOnePage p;
  p.document.Compressed = false;
  TfrxMemoView memo(nullptr);
  memo.SetBounds(40, 60, 300, 30);
  memo.Font()->SetName("宋体");
  memo.Font()->SetCharset(134);
  memo.SetText("团队");
  p.pdfPage->AddObject(&memo);
  const String pdf = Saved(p.document);
  EXPECT_NE(pdf.find("/BaseFont /#E5#AE#8B#E4#BD#93\r\n"), String::npos) << pdf.substr(0, 2000);
  EXPECT_NE(pdf.find("/FontName /#E5#AE#8B#E4#BD#93\r\n"), String::npos) << pdf.substr(0, 2000);
  EXPECT_EQ(pdf.find("\\376\\377"), String::npos);
}

// Memos of several character sets, one under the other.
struct TCharsetCase {
  const char* Label;
  int Charset;
  const char* Text;
  const char* Font = "Arial";
};

struct TCharsetMemos {
  // The first five make one font resource each; the rest are every letter of the two
  // encodings that differ from the Western one.
  static constexpr TCharsetCase Cases[] = {
      {"Western", 0, "Tours"},
      {"Cyrillic", 204, "Москва"},
      {"Central European", 238, "Łódź Győr"},
      {"Greek", 161, "Euro €5"},
      {"Big5", 136, "臺北 Taipei", "宋体"},
      {"Cyrillic capitals", 204, "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
      {"Cyrillic small letters", 204, "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
      {"other Cyrillic letters", 204, "ЃЄЅІЇЈЉЊЋЌЎЏҐ ѓєѕіїјљњћќўџґ ђ №"},
      {"Central European capitals", 238, "ŚŤŹĄŞŻĽŔĂĹĆČĘĚĎĐŃŇŐŘŮŰŢŠŽ"},
      {"Central European small letters", 238, "śťźąşżľŕăĺćčęěďđńňőřůűţšž"},
  };
  std::vector<std::unique_ptr<TfrxMemoView>> views;
  TCharsetMemos() {
    for (const TCharsetCase& c : Cases) {
      auto memo = std::make_unique<TfrxMemoView>(nullptr);
      memo->SetBounds(0, 30.0 * views.size(), 600, 24);
      memo->Font()->SetName(c.Font);
      memo->Font()->SetSize(14);
      memo->Font()->SetCharset(static_cast<TFontCharset>(c.Charset));
      memo->SetText(c.Text);
      views.push_back(std::move(memo));
    }
  }
};

TEST(PDFFileTest, EachCharacterSetGetsItsEncoding) {
  TOnePage p;
  p.document.Compressed = false;
  TCharsetMemos memos;
  for (auto& memo : memos.views) p.pdfPage->AddObject(memo.get());
  ASSERT_EQ(p.document.Fonts.size(), 5u) << "one resource per character set, the Big5 text in one";
  const String pdf = Saved(p.document);
  const String winAnsiBase = "/Encoding <</Type/Encoding /BaseEncoding /WinAnsiEncoding\r\n";
  struct {
    const char* Label;
    String Encoding;
  } fonts[] = {
      {"Western", "/Encoding /WinAnsiEncoding\r\n"},
      {"Cyrillic", winAnsiBase + "/Differences [129 /afii10052/quotesinglbase/afii10100/quotedblbase"},
      {"Central European", winAnsiBase + "/Differences [128 /Euro 140 /Sacute /Tcaron /Zcaron /Zacute 156 /sacute"},
      {"Greek", winAnsiBase + "/Differences [128 /Euro 142 /Zcaron 158 /zcaron]>>\r\n"},
      {"Big5", "/DescendantFonts [26 0 R]\r\n/Encoding /ETenms-B5-H\r\n"},
  };
  for (size_t i = 0; i < std::size(fonts); ++i) {
    const size_t at = pdf.find(IntToStr(5 * static_cast<int>(i) + 5) + " 0 obj\r\n");
    ASSERT_NE(at, String::npos) << fonts[i].Label;
    const size_t first = std::min(pdf.find("/Encoding", at), pdf.find("/DescendantFonts", at));
    EXPECT_EQ(pdf.find(fonts[i].Encoding, at), first) << fonts[i].Label;
  }
  EXPECT_NE(pdf.find("/afii10096/afii10097/space]\r\n>>\r\n"), String::npos);
  EXPECT_NE(pdf.find("254 /tcedilla /dotaccent]\r\n>>\r\n"), String::npos);
  EXPECT_NE(pdf.find("/Subtype /CIDFontType2"), String::npos);
  EXPECT_NE(pdf.find("/Ordering (CNS1)"), String::npos);
  // The texts as the bytes of their fonts' encodings; Big5 in its own two-byte codes.
  const String content = p.Content();
  EXPECT_NE(content.find("(\xCC\xEE\xF1\xEA\xE2\xE0) Tj"), String::npos) << "Москва";
  EXPECT_NE(content.find("(\xA3\xF3" "d\x9F Gy\xF5r) Tj"), String::npos) << "Łódź Győr";
  EXPECT_NE(content.find("(Euro \x80" "5) Tj"), String::npos);
  EXPECT_NE(content.find("[<BB4FA55F20546169706569"), String::npos) << "臺北 Taipei, the Latin in one byte each";
  ExpectXRefPointsAtObjects(pdf);
}

TEST(PDFFileTest, MemoFillFrameAndHighlightOperators) {
  TOnePage p;
  TfrxMemoView memo(nullptr);
  memo.SetBounds(40, 40, 100, 20);
  memo.SetColor(clRed);
  memo.Frame()->SetTyp(TfrxFrameTypes{ftTop, ftRight});
  memo.Highlight()->SetActive(true);
  memo.Highlight()->SetColor(clLime);
  memo.Highlight()->Font()->SetSize(20);
  p.pdfPage->AddObject(&memo);
  const String content = p.Content();
  const double h = p.page->PaperHeight() * 72 / 25.4;
  const String expected = "0 1 0 rg\r\n30.0000 " + frxPDFNumber(h - 45) + " 75.0000 15.0000 re\r\nf\r\n" +
                          "0 0 0 RG\r\n0.7500 w\r\n" +  // the top side, then the right one
                          "30.0000 " + frxPDFNumber(h - 30) + " m\r\n105.0000 " + frxPDFNumber(h - 30) +
                          " l\r\nS\r\n" + "105.0000 " + frxPDFNumber(h - 30) + " m\r\n105.0000 " +
                          frxPDFNumber(h - 45) + " l\r\nS\r\n";
  EXPECT_EQ(content, expected);
  EXPECT_EQ(memo.Font()->Size(), 20);  // the view itself took the highlight's font
}

TEST(PDFFileTest, LinesRectanglesAndOtherViewsAsPictures) {
  TOnePage p;
  p.document.Compressed = false;
  TfrxLineView line(nullptr);
  line.SetBounds(0, 0, 100, 40);  // slanted
  TfrxShapeView outline(nullptr), filled(nullptr), ellipse(nullptr);
  outline.SetBounds(0, 0, 40, 20);
  outline.SetColor(clNone);
  filled.SetBounds(0, 0, 40, 20);
  filled.SetColor(clBlue);
  ellipse.SetBounds(10, 10, 49.6, 30.2);
  ellipse.SetShape(skEllipse);
  ellipse.SetColor(clBlue);
  for (TfrxView* v : std::initializer_list<TfrxView*>{&line, &outline, &filled, &ellipse}) p.pdfPage->AddObject(v);
  const String content = p.Content();
  const double h = p.page->PaperHeight() * 72 / 25.4;
  EXPECT_EQ(content.find("0 0 0 RG\r\n0.7500 w\r\n0.0000 " + frxPDFNumber(h) + " m\r\n75.0000 " +
                         frxPDFNumber(h - 30) + " l\r\nS\r\n"),
            0u);
  // A rectangle without colour is only outlined; with one it is filled and outlined.
  EXPECT_NE(content.find("0.0000 " + frxPDFNumber(h - 15) + " 30.0000 15.0000 re\r\nS\r\n"), String::npos);
  EXPECT_NE(content.find("0 0 1 rg\r\n0.0000 " + frxPDFNumber(h - 15) + " 30.0000 15.0000 re\r\nB\r\n"),
            String::npos);
  // The ellipse is a JPEG picture one pixel larger than its rounded size.
  EXPECT_NE(content.find("q\r\n37.2000 0 0 22.6500 7.5000 "), String::npos);
  EXPECT_NE(content.find("BI\r\n/W 51\r\n/H 31\r\n/CS /RGB\r\n/BPC 8\r\n/I true\r\n/F [/DCT]\r\nID\r\n\xFF\xD8"),
            String::npos);
  EXPECT_NE(content.find("\r\nEI\r\nQ\r\n"), String::npos);
  TOutDir out;
  TMemoryStream file;
  p.document.SaveToStream(&file);
  const String name = (out.Path / "shapes.pdf").string();
  file.SaveToFile(name);
  const String check = ToolOutput("qpdf --check '" + name + "' 2>&1");
  EXPECT_NE(check.find("No syntax or stream encoding errors"), String::npos) << check;
}

TEST(PDFToolkitTest, TextServices) {
  EXPECT_EQ(TfrxPDFToolkit::EscapeText("a(b)\\c\x01\r\n"), "a\\(b\\)\\\\c");
  EXPECT_EQ(TfrxPDFToolkit::StrToOctal("\xFE"), "\\376");
  EXPECT_EQ(TfrxPDFToolkit::StrToUnicodeOctal("A旅"), "\\000\\101\\145\\305");
  EXPECT_EQ(TfrxPDFToolkit::EscapeFontName("宋体 A/B"), "#E5#AE#8B#E4#BD#93#20A#2FB");
  const struct {
    TColor Color;
    const char* Text;
  } colors[] = {{clWhite, "1 1 1"}, {clBlack, "0 0 0"}, {clRed, "1 0 0"}, {0x808080, "0.5 0.5 0.5"}};
  for (const auto& c : colors) EXPECT_EQ(TfrxPDFToolkit::ColorToPDF(c.Color), c.Text);
  TfrxPDFToolkit toolkit;
  EXPECT_EQ(toolkit.EncodeText("Tours"), "Tours");
  EXPECT_EQ(toolkit.EncodeText("a(b"), "a\\(b");  // a lone parenthesis must not end the string
  EXPECT_EQ(toolkit.EncodeText("团"), TfrxPDFToolkit::StrToOctal(toolkit.UnicodePrefix) + "\\126\\342");
  EXPECT_TRUE(frxIsWinAnsiText("Café €5"));
  EXPECT_FALSE(frxIsWinAnsiText("旅游"));
  EXPECT_EQ(frxPDFNumber(-0.00001), "0.0000");
  EXPECT_EQ(frxPDFNumber(1.23456), "1.2346");
}

// The language of the Unicode marker is the system's, as the environment gives it (LC_ALL
// over LC_MESSAGES over LANG), whatever locale the program itself runs in.
TEST(PDFToolkitTest, TheUnicodeMarkerCarriesTheSystemsLanguage) {
  const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  struct TSaved {
    String Name, Value;
    bool Set;
  };
  std::vector<TSaved> saved;
  for (const char* name : kNames) {
    const char* v = std::getenv(name);
    saved.push_back({name, v != nullptr ? v : "", v != nullptr});
  }
  const struct {
    const char* All;
    const char* Messages;
    const char* Lang;
    const char* Language;
  } cases[] = {
      {nullptr, nullptr, "zh_CN.UTF-8", "zh"},
      {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", "en"},
      {"de_DE@euro", "en_GB.UTF-8", "zh_CN.UTF-8", "de"},
      {"", "", "ru_RU", "ru"},
      {nullptr, nullptr, "C.UTF-8", ""},
      {nullptr, nullptr, "POSIX", ""},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    const char* values[] = {c.All, c.Messages, c.Lang};
    for (size_t i = 0; i < 3; ++i) {
      if (values[i] != nullptr) setenv(kNames[i], values[i], 1);
      else unsetenv(kNames[i]);
    }
    TfrxPDFToolkit toolkit;
    EXPECT_EQ(toolkit.LanguageCode, c.Language) << (c.Lang ? c.Lang : "(none)");
    EXPECT_EQ(toolkit.UnicodePrefix, String("\xFE\xFF\x00\x1B", 4) + c.Language + String("\x00\x1B", 2));
  }
  for (const TSaved& s : saved) {
    if (s.Set) setenv(s.Name.c_str(), s.Value.c_str(), 1);
    else unsetenv(s.Name.c_str());
  }
}

TEST(PDFToolkitTest, LinePositionsFollowTheAlignment) {
  TfrxPDFToolkit toolkit;
  toolkit.LineHeight = 10;
  TFont font;
  const double width = TfrxPDFToolkit::GetLineWidth("Total", &font);
  ASSERT_GT(width, 0);
  EXPECT_DOUBLE_EQ(TfrxPDFToolkit::GetHTextPos("Total", &font, haLeft, 100, 2), 2);
  EXPECT_DOUBLE_EQ(TfrxPDFToolkit::GetHTextPos("Total", &font, haRight, 100, 2), 102 - width);
  EXPECT_DOUBLE_EQ(TfrxPDFToolkit::GetHTextPos("Total", &font, haCenter, 100, 2), 52 - width / 2);
  EXPECT_DOUBLE_EQ(toolkit.GetVTextPos(vaTop, 3, 1, 60, 5), 25);
  EXPECT_DOUBLE_EQ(toolkit.GetVTextPos(vaBottom, 3, 1, 60, 5), 55);
  EXPECT_DOUBLE_EQ(toolkit.GetVTextPos(vaCenter, 3, 0, 60, 5), 30);
}

// ---------------- whole exports ----------------

TEST(PDFExportTest, ATwoPageReportReadsBackInRealReaders) {
  for (bool compressed : {true, false}) {
    TTwoPages r;
    r.report.ReportOptions()->Name = "团队 (2026)";
    TOutDir out;
    TfrxPDFExport pdf;
    pdf.SetShowDialog(false);
    pdf.SetCompressed(compressed);
    const String file = (out.Path / "report.pdf").string();
    pdf.SetFileName(file);
    EXPECT_TRUE(r.report.PreviewPages()->Export(&pdf));
    EXPECT_EQ(pdf.Document(), nullptr);  // freed by Finish
    const String check = ToolOutput("qpdf --check '" + file + "' 2>&1");
    EXPECT_NE(check.find("No syntax or stream encoding errors"), String::npos) << check;
    const String info = ToolOutput("pdfinfo '" + file + "' 2>&1");
    EXPECT_EQ(InfoField(info, "Pages"), "2") << info;
    EXPECT_EQ(InfoField(info, "Title"), "团队 (2026)") << info;
    // The paper's own size: A4 is 595.28 x 841.89 points, not the page's rounded pixels.
    double width = 0, height = 0;
    ASSERT_EQ(std::sscanf(InfoField(info, "Page size").c_str(), "%lf x %lf", &width, &height), 2) << info;
    EXPECT_NEAR(width, 210 * 72 / 25.4, 0.01);
    EXPECT_NEAR(height, 297 * 72 / 25.4, 0.01);
    const String text = ToolOutput("pdftotext -enc UTF-8 -layout '" + file + "' - 2>&1");
    const size_t first = text.find("HEADING"), page = text.find('\f');
    EXPECT_NE(text.find("第一页"), String::npos) << text;
    EXPECT_NE(text.find("第二页"), String::npos) << text;
    ASSERT_NE(first, String::npos) << text;
    EXPECT_LT(first, page);
    EXPECT_NE(text.find("HEADING", page), String::npos);
    // The heading sits at the paper's top-left margin: 10 mm is 28.35 points.
    const String bbox = ToolOutput("pdftotext -bbox -f 1 -l 1 '" + file + "' - 2>&1");
    const size_t word = bbox.find(">HEADING<");
    ASSERT_NE(word, String::npos) << bbox;
    const size_t yMin = bbox.rfind("yMin=\"", word);
    EXPECT_NEAR(std::stod(bbox.substr(yMin + 6)), 28.35, 8) << bbox.substr(yMin, 60);
  }
}

TEST(PDFExportTest, ThePageBackgroundNeverReachesThePDF) {
  TTwoPages r;
  static_cast<TfrxReportPage*>(r.report.GetPage(0))->SetColor(clYellow);
  ASSERT_TRUE(r.report.PrepareReport());
  TOutDir out;
  TfrxPDFExport pdf;
  pdf.SetShowDialog(false);
  pdf.SetCompressed(false);
  pdf.PageNumbers = "1";
  pdf.SetFileName((out.Path / "one.pdf").string());
  r.report.PreviewPages()->Export(&pdf);
  const String data = ReadFileBytes((out.Path / "one.pdf").string());
  EXPECT_EQ(data.find("1 1 0 rg"), String::npos);  // no yellow
  EXPECT_NE(data.find("1 0 0 rg"), String::npos);  // the red box is there
  EXPECT_NE(data.find("/Count 1"), String::npos);
}

TEST(PDFExportTest, FailuresLeaveNoFile) {
  TTwoPages r;
  TfrxPDFExport pdf;
  pdf.SetShowDialog(false);
  EXPECT_TRUE(r.report.PreviewPages()->Export(&pdf));  // no file name: Start refuses
  EXPECT_EQ(pdf.Document(), nullptr);
  pdf.SetFileName("/nonexistent-folder/report.pdf");
  EXPECT_THROW(r.report.PreviewPages()->Export(&pdf), EFCreateError);
  EXPECT_FALSE(fs::exists("/nonexistent-folder/report.pdf"));
  EXPECT_EQ(pdf.Document(), nullptr);
}

TEST(PDFExportTest, OpenAfterExportHandsTheFileToTheDesktop) {
  TTwoPages r;
  TOutDir out;
  const fs::path opener = out.Path / "opener.sh", opened = out.Path / "opened.txt";
  {
    std::ofstream script(opener);
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string() << ".part' && mv '" << opened.string()
           << ".part' '" << opened.string() << "'\n";
  }
  fs::permissions(opener, fs::perms::owner_all);
  SetDesktopOpener(opener.string());
  TfrxPDFExport pdf;
  pdf.SetShowDialog(false);
  pdf.SetOpenAfterExport(true);
  const String file = (out.Path / "open.pdf").string();
  pdf.SetFileName(file);
  r.report.PreviewPages()->Export(&pdf);
  for (int i = 0; i < 100 && !fs::exists(opened); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  SetDesktopOpener(String());
  ASSERT_TRUE(fs::exists(opened));
  EXPECT_EQ(ReadFileBytes(opened.string()), file);
}

TEST(PDFExportTest, DefaultsDescriptionAndPublishedOptions) {
  TfrxPDFExport pdf;
  EXPECT_EQ(pdf.GetDescription(), "PDF 文件");
  EXPECT_TRUE(pdf.Compressed());
  EXPECT_FALSE(pdf.EmbeddedFonts());
  EXPECT_FALSE(pdf.OpenAfterExport());
  for (const char* name : {"Compressed", "EmbeddedFonts", "FileName", "OpenAfterExport"})
    EXPECT_NE(GetPropInfo(&pdf, name), nullptr) << name;
}

TEST(PDFExportTest, TheDialogTakesTheOptionsAndTheFileName) {
  THarness H;
  TScriptedDialogService dialogs;
  TfrxPDFExport pdf;
  dialogs.AnswerFile(true, {"/tmp/out/report.pdf"});
  String caption, compressedCaption;
  H.Then([&] {
    auto* d = dynamic_cast<TfrxPDFExportDialog*>(Screen->ActiveCustomForm());
    ASSERT_NE(d, nullptr);
    caption = d->Caption();
    compressedCaption = d->CompressedCB->Caption();
    d->CompressedCB->SetChecked(false);
    d->EmbeddedCB->SetChecked(true);
    d->OpenCB->SetChecked(true);
    d->CurPageRB->SetChecked(true);
    d->OkB->Click();
  });
  EXPECT_EQ(pdf.ShowModal(), mrOk);
  EXPECT_EQ(caption, "导出为PDF文件");
  EXPECT_EQ(compressedCaption, "压缩");
  EXPECT_FALSE(pdf.Compressed());
  EXPECT_TRUE(pdf.EmbeddedFonts());
  EXPECT_TRUE(pdf.OpenAfterExport());
  EXPECT_TRUE(pdf.CurPage);
  EXPECT_EQ(pdf.FileName(), "/tmp/out/report.pdf");
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  EXPECT_EQ(dialogs.Calls()[0].File.Filter, "Adobe PDF 文件 (*.pdf)|*.pdf");
  EXPECT_EQ(dialogs.Calls()[0].File.DefaultExt, "pdf");
}

// A grey picture of a PDF page as pdftoppm renders it; FontConfig, when given, is the
// fontconfig file the renderer runs with.
struct TRendered {
  int Width = 0, Height = 0;
  std::vector<unsigned char> Grey;
  int At(int X, int Y) const { return Grey[static_cast<size_t>(Y) * Width + X]; }
  // Pixels darker than mid-grey in the box.
  int Ink(int Left, int Top, int Right, int Bottom) const {
    int n = 0;
    for (int y = std::max(Top, 0); y < std::min(Bottom, Height); ++y)
      for (int x = std::max(Left, 0); x < std::min(Right, Width); ++x) n += At(x, y) < 128;
    return n;
  }
};

TRendered Render(const String& File, const fs::path& Dir, const String& FontConfig = String()) {
  const String base = (Dir / "page").string();
  const String env = FontConfig.empty() ? String() : "FONTCONFIG_FILE='" + FontConfig + "' ";
  ToolOutput(env + "pdftoppm -r 96 -gray -f 1 -l 1 -singlefile '" + File + "' '" + base + "' 2>&1");
  const String data = ReadFileBytes(base + ".pgm");
  fs::remove(base + ".pgm");
  TRendered r;
  // "P5 width height 255" and the bytes.
  size_t at = 2;
  int fields[3] = {0, 0, 0};
  for (int& f : fields) {
    while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at]))) f = f * 10 + (data[at++] - '0');
  }
  ++at;
  if (data.compare(0, 2, "P5") != 0 || data.size() < at + static_cast<size_t>(fields[0]) * fields[1]) {
    ADD_FAILURE() << "no page rendered from " << File;
    return r;
  }
  r.Width = fields[0];
  r.Height = fields[1];
  r.Grey.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.end());
  return r;
}

// A fontconfig file that lists no font folder at all: a machine without a single font.
String NoFontsConfig(const fs::path& Dir) {
  const String file = (Dir / "no-fonts.conf").string();
  std::ofstream(file) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><cachedir>"
                      << (Dir / "fc-cache").string() << "</cachedir></fontconfig>\n";
  return file;
}

// Page one of the two-page report with memos of its own on the title band; exported with
// the filter's defaults apart from the embedded fonts.
struct TChinesePdf {
  TTwoPages r;
  TOutDir out;
  String file = (out.Path / "report.pdf").string();
  TfrxReportPage* page = static_cast<TfrxReportPage*>(r.report.GetPage(0));
  TfrxMemoView* Add(const String& Name, double Left, double Top, double Width, double Height, const String& Text) {
    auto* memo = new TfrxMemoView(page->FindBand(TfrxReportTitle::StaticClass()));
    memo->SetName(Name);
    memo->SetBounds(Left, Top, Width, Height);
    memo->Font()->SetName("宋体");
    memo->Font()->SetSize(14);
    memo->SetText(Text);
    return memo;
  }
  void Export(bool Embedded) {
    ASSERT_TRUE(r.report.PrepareReport());
    TfrxPDFExport pdf;
    pdf.SetShowDialog(false);
    pdf.SetEmbeddedFonts(Embedded);
    pdf.PageNumbers = "1";
    pdf.SetFileName(file);
    r.report.PreviewPages()->Export(&pdf);
  }
};

TEST(PDFExportTest, EmbeddedFontsShowTheTextWhereNoFontIsInstalled) {
  const String route = "北京·上海—广州 7日游";
  for (bool embedded : {true, false}) {
    SCOPED_TRACE(embedded ? "embedded" : "not embedded");
    TChinesePdf p;
    p.Add("Route", 0, 45, 400, 30, route);
    p.Export(embedded);
    const String fonts = ToolOutput("pdffonts '" + p.file + "' 2>&1");
    const String text = ToolOutput("pdftotext -enc UTF-8 '" + p.file + "' - 2>&1");
    EXPECT_NE(text.find(route), String::npos) << text;
    const String check = ToolOutput("qpdf --check '" + p.file + "' 2>&1");
    EXPECT_NE(check.find("No syntax or stream encoding errors"), String::npos) << check;
    // The page as it shows where the fonts are installed and where there is no font at all.
    const String none = NoFontsConfig(p.out.Path);
    ASSERT_EQ(ToolOutput("FONTCONFIG_FILE='" + none + "' fc-list 2>/dev/null"), "");
    const TRendered here = Render(p.file, p.out.Path), bare = Render(p.file, p.out.Path, none);
    ASSERT_EQ(here.Width, bare.Width);
    ASSERT_EQ(here.Height, bare.Height);
    // The heading and the route, inside the page's 10 mm margins.
    const int left = 38, top = 38, right = 38 + 400, bottom = 38 + 75;
    const int ink = here.Ink(left, top, right, bottom);
    ASSERT_GT(ink, 500);
    long differ = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) differ += std::abs(here.At(x, y) - bare.At(x, y)) > 96;
    if (embedded) {
      // Every face the text uses travels with the file: cut to the glyphs used, with the
      // way back to the characters.
      size_t lines = 0;
      for (size_t at = fonts.find("\n---"); (at = fonts.find('\n', at + 1)) != String::npos && at + 1 < fonts.size();) {
        const String line = fonts.substr(at + 1, fonts.find('\n', at + 1) - at - 1);
        EXPECT_NE(line.find(" yes yes yes "), String::npos) << line;
        ++lines;
      }
      EXPECT_GE(lines, 2u) << fonts;
      EXPECT_NE(fonts.find("WenQuanYi"), String::npos) << fonts;
      // The same glyphs on both machines.
      EXPECT_LT(differ, ink / 50) << differ << " of " << ink;
      EXPECT_NEAR(bare.Ink(left, top, right, bottom), ink, ink / 50);
      EXPECT_LT(fs::file_size(p.file), 100000u);
    } else {
      // Without embedded fonts a reader with no fonts has nothing to draw the text with.
      EXPECT_EQ(fonts.find(" yes "), String::npos) << fonts;
      EXPECT_LT(bare.Ink(left, top, right, bottom), ink / 4);
    }
  }
}

TEST(PDFExportTest, LettersOfOtherCharacterSetsShowWithoutEmbeddedFonts) {
  TOutDir out;
  const String file = (out.Path / "charsets.pdf").string();
  {
    TfrxPDFFile document;
    document.Compressed = false;
    TfrxReportPage page(nullptr);
    page.SetLeftMargin(10);
    page.SetTopMargin(10);
    TfrxPDFPage* pdfPage = document.AddPage(&page);
    TCharsetMemos memos;
    for (auto& memo : memos.views) {
      memo->SetTop(memo->Top() + 40);
      pdfPage->AddObject(memo.get());
    }
    TMemoryStream stream;
    document.SaveToStream(&stream);
    stream.SaveToFile(file);
  }
  const String check = ToolOutput("qpdf --check '" + file + "' 2>&1");
  EXPECT_NE(check.find("No syntax or stream encoding errors"), String::npos) << check;
  const String text = ToolOutput("pdftotext -enc UTF-8 '" + file + "' - 2>&1");
  const TRendered page = Render(file, out.Path);
  for (size_t i = 0; i < std::size(TCharsetMemos::Cases); ++i) {
    const auto& c = TCharsetMemos::Cases[i];
    SCOPED_TRACE(c.Label);
    EXPECT_NE(text.find(c.Text), String::npos) << text;
    // Every letter is drawn: the ink grows with the text, letter by letter.
    const int top = 40 + 30 * static_cast<int>(i);
    EXPECT_GT(page.Ink(0, top, 600, top + 24), 10 * static_cast<int>(Utf8ToUtf32(c.Text).size()));
  }
}

// The words pdftotext finds on page one, with their boxes in points.
struct TWord {
  String Text;
  double XMin, YMin, XMax, YMax;
};

std::vector<TWord> Words(const String& File) {
  std::vector<TWord> words;
  const String html = ToolOutput("pdftotext -enc UTF-8 -bbox -f 1 -l 1 '" + File + "' - 2>&1");
  for (size_t at = 0; (at = html.find("<word ", at)) != String::npos; ++at) {
    auto number = [&](const char* Name) {
      const size_t p = html.find(String(Name) + "=\"", at);
      return std::stod(html.substr(p + std::strlen(Name) + 2));
    };
    const size_t open = html.find('>', at) + 1;
    words.push_back({html.substr(open, html.find('<', open) - open), number("xMin"), number("yMin"), number("xMax"),
                     number("yMax")});
  }
  return words;
}

TEST(PDFExportTest, WhatAReaderShowsIsWhatTheProgramDrew) {
  for (bool embedded : {false, true}) {
    SCOPED_TRACE(embedded ? "embedded" : "not embedded");
    TChinesePdf p;
    // A route name with the dot and the dash of the Western code page between Chinese.
    TfrxMemoView* route = p.Add("Route", 0, 45, 400, 24, "北京·上海—广州");
    // A text far longer than its memo, which the program cuts at the memo's edge.
    TfrxMemoView* long_ = p.Add("Long", 0, 75, 120, 24, "长城八达岭一日游全程导游陪同");
    long_->SetWordWrap(false);
    // The same heading regular and bold.
    p.Add("Regular", 0, 105, 300, 24, "团队名单");
    p.Add("Bold", 0, 135, 300, 24, "团队名单")->Font()->SetStyle(TFontStyles{fsBold});
    p.Export(embedded);

    // The route is as wide as the program measured it: no gap after the dot.
    const double drawn = TfrxPDFToolkit::GetLineWidth(route->Text(), route->Font()) * 0.75;
    double xMin = 1e9, xMax = 0;
    for (const TWord& w : Words(p.file))
      if (w.YMin > 28.35 + 40 * 0.75 && w.YMin < 28.35 + 70 * 0.75) {
        xMin = std::min(xMin, w.XMin);
        xMax = std::max(xMax, w.XMax);
      }
    EXPECT_NEAR(xMax - xMin, drawn, 1.5) << ToolOutput("pdftotext -bbox -f 1 -l 1 '" + p.file + "' - 2>&1");

    const TRendered page = Render(p.file, p.out.Path);
    const int left = 38, top = 38;
    // The long text shows inside its memo and nothing of it beyond.
    EXPECT_GT(page.Ink(left, top + 75, left + 120, top + 99), 100);
    EXPECT_EQ(page.Ink(left + 122, top + 75, left + 400, top + 99), 0);
    // Bold is visibly heavier.
    const int regular = page.Ink(left, top + 105, left + 300, top + 129);
    const int bold = page.Ink(left, top + 135, left + 300, top + 159);
    EXPECT_GT(regular, 100);
    EXPECT_GT(bold, regular * 5 / 4) << regular;
    // The faces are described as what they are: neither fixed pitch nor serif.
    const String data = ReadFileBytes(p.file);
    for (size_t at = 0; (at = data.find("/Flags ", at)) != String::npos; ++at)
      EXPECT_EQ(std::stoi(data.substr(at + 7)) & 3, 0) << data.substr(at, 20);
  }
}

}  // namespace

namespace {

// Turned text reaches the reader turned: a quarter turn stands the line upright in its
// memo, half a turn keeps it lying.
TEST(PDFExportTest, TurnedTextStaysTurned) {
  TChinesePdf p;
  p.Add("Upright", 0, 45, 40, 300, "团队名单旅游线路")->SetRotation(90);
  p.Add("UpsideDown", 100, 45, 300, 40, "团队名单旅游线路")->SetRotation(180);
  p.Export(false);
  const TRendered page = Render(p.file, p.out.Path);
  // The ink's extent inside a memo's box: across and down.
  auto extent = [&](int Left, int Top, int Right, int Bottom) {
    int x0 = Right, x1 = Left, y0 = Bottom, y1 = Top;
    for (int y = Top; y < Bottom; ++y)
      for (int x = Left; x < Right; ++x)
        if (page.At(x, y) < 128) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    return std::pair<int, int>{x1 - x0 + 1, y1 - y0 + 1};
  };
  const int left = 38, top = 38;
  const auto [uw, uh] = extent(left + 2, top + 47, left + 38, top + 343);
  EXPECT_GT(uh, 3 * uw) << "a quarter turn stands the line upright";
  EXPECT_GT(uh, 80);
  const auto [dw, dh] = extent(left + 102, top + 47, left + 398, top + 83);
  EXPECT_GT(dw, 3 * dh) << "half a turn keeps the line lying";
  EXPECT_GT(dw, 80);
}

}  // namespace
