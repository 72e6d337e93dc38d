// Whole reports exported by each filter and opened with the reader a customer or a clerk
// would use (poppler, unrtf, openpyxl, libjpeg): what those readers show must be what the
// program's own pages show.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "report/export/frxExportImage.h"
#include "report/export/frxExportPDF.h"
#include "report/export/frxExportRTF.h"
#include "report/export/frxExportXLS.h"
#include "report/model/frxPreviewPages.h"
#include "tests/report/export/ExportFixtures.h"

namespace fs = std::filesystem;

namespace {

// tests/fixtures/report/export/three-pages.fr3 prepared: three pages, each with a footer
// "第 [Page#] 页 共 [TotalPages#] 页".
struct TThreePages {
  TThreePages() {
    report.EngineOptions()->SilentMode = true;
    EXPECT_TRUE(report.LoadFromFile(String(TRAVEL_FIXTURES) + "/report/export/three-pages.fr3", true));
    EXPECT_TRUE(report.PrepareReport()) << report.Errors()->Text();
    EXPECT_EQ(report.PreviewPages()->Count(), 3);
  }
  TfrxReport report;
};

// The cell texts openpyxl reads from the first sheet, one per line.
String SheetTexts(const fs::path& Dir, const String& File) {
  const String script = (Dir / "texts.py").string();
  std::ofstream(script) << "import sys, openpyxl\n"
                           "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                           "for row in ws.iter_rows():\n"
                           "    for c in row:\n"
                           "        if c.value is not None: print(c.value)\n";
  return ToolOutput("/usr/bin/python3 '" + script + "' '" + File + "' 2>&1");
}

TEST(ExportReadersTest, EveryFilterPrintsThePageCountInTheFooter) {
  const struct {
    const char* Name;
    const char* File;
  } filters[] = {{"pdf", "report.pdf"}, {"rtf", "report.rtf"}, {"xlsx", "report.xlsx"}};
  for (const auto& f : filters) {
    SCOPED_TRACE(f.Name);
    TThreePages r;
    TOutDir out;
    const String file = (out.Path / f.File).string();
    String text;
    if (String(f.Name) == "pdf") {
      TfrxPDFExport pdf;
      pdf.SetShowDialog(false);
      pdf.SetFileName(file);
      r.report.PreviewPages()->Export(&pdf);
      text = ToolOutput("pdftotext -enc UTF-8 '" + file + "' - 2>&1");
    } else if (String(f.Name) == "rtf") {
      TfrxRTFExport rtf;
      rtf.SetShowDialog(false);
      rtf.SetShowProgress(false);
      rtf.SetFileName(file);
      r.report.PreviewPages()->Export(&rtf);
      text = DecodeReferences(ToolOutput("unrtf --html '" + file + "' 2>/dev/null"));
    } else {
      TfrxXLSExport xls;
      xls.SetShowDialog(false);
      xls.SetShowProgress(false);
      xls.SetFileName(file);
      r.report.PreviewPages()->Export(&xls);
      text = SheetTexts(out.Path, file);
    }
    // Readers differ in the blanks they put between words: only the characters count.
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    for (const char* footer : {"第1页共3页", "第2页共3页", "第3页共3页"})
      EXPECT_NE(text.find(footer), String::npos) << footer << "\n" << text;
    EXPECT_EQ(text.find("TotalPages"), String::npos) << text;
  }
}

// A number after a control word ("\pghsxn16838" gives 16838); 0 when the word is missing.
long ControlNumber(const String& Text, const String& Word) {
  const size_t at = Text.find(Word);
  return at == String::npos ? 0 : std::stol(Text.substr(at + Word.size()));
}

TEST(ExportReadersTest, RtfPagesEndWhereTheProgramsPagesEnd) {
  TThreePages r;
  TOutDir out;
  const String file = (out.Path / "report.rtf").string();
  TfrxRTFExport rtf;
  rtf.SetShowDialog(false);
  rtf.SetShowProgress(false);
  rtf.SetFileName(file);
  r.report.PreviewPages()->Export(&rtf);
  const String doc = ReadFileBytes(file);
  // Read back as a word processor lays it out: sections of paper, rows of tables, and the
  // paragraph that ends each section after its table.
  std::vector<String> sections;
  for (size_t start = doc.find("\\pgwsxn"); start != String::npos;) {
    const size_t end = doc.find("\\sect\r\n", start);
    sections.push_back(doc.substr(start, end == String::npos ? String::npos : end - start));
    start = end == String::npos ? end : end + 7;
  }
  ASSERT_EQ(sections.size(), 3u) << doc;
  for (size_t k = 0; k < sections.size(); ++k) {
    SCOPED_TRACE(k + 1);
    const String& s = sections[k];
    // A4 in twips.
    EXPECT_EQ(ControlNumber(s, "\\pgwsxn"), 11906);
    EXPECT_EQ(ControlNumber(s, "\\pghsxn"), 16838);
    const long room = ControlNumber(s, "\\pghsxn") - ControlNumber(s, "\\margtsxn") - ControlNumber(s, "\\margbsxn");
    long used = 0;
    for (size_t at = 0; (at = s.find("\r\n\\trowd\\trrh", at)) != String::npos; ++at) {
      const long h = ControlNumber(s.substr(at), "\\trrh");
      // Exact heights: a row never grows past the program's height.
      EXPECT_LT(h, 0);
      used += std::abs(h);
    }
    // The closing paragraph: one point, exactly.
    const size_t close = s.rfind("\\pard\\plain\\fs2\\sl-20\\slmult0");
    ASSERT_NE(close, String::npos) << s.substr(s.size() > 200 ? s.size() - 200 : 0);
    EXPECT_GT(close, s.rfind("\\row}"));
    used += 20;
    EXPECT_LE(used, room);
    EXPECT_GT(used, room * 9 / 10);  // the footer sits at the page's end
    // The page's footer is on its own page, below its heading.
    const String footer = "? " + std::to_string(k + 1) + " \\u-26507? \\u20849? 3 \\u-26507?";  // 页 共 页
    EXPECT_NE(s.find(footer), String::npos) << s;
    EXPECT_LT(s.find("HEADING"), s.find(footer));
  }
  // Nothing after the last page's table but its closing paragraph.
  EXPECT_EQ(doc.substr(doc.rfind("\\row}")), "\\row}\r\n\\pard\\plain\\fs2\\sl-20\\slmult0}\r\n");
}

}  // namespace
