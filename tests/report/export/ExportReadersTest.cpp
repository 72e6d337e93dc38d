// Whole reports exported by each filter and opened with the reader a customer or a clerk
// would use (poppler, unrtf, openpyxl, libjpeg): what those readers show must be what the
// program's own pages show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "report/export/frxExportImage.h"
#include "report/export/frxExportPDF.h"
#include "report/export/frxExportRTF.h"
#include "report/export/frxExportXLS.h"
#include "report/model/frxBands.h"
#include "report/model/frxPages.h"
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
    // The paragraphs that open the page before its table and close it after: one point
    // each, exactly. The opening one is what starts the section's page in a word processor.
    const String framing = "\\pard\\plain\\fs2\\sl-20\\slmult0";
    const size_t open = s.find(framing + "\\par\r\n"), close = s.rfind(framing);
    ASSERT_NE(open, String::npos) << s.substr(0, 300);
    EXPECT_LT(open, s.find("\\trowd"));
    ASSERT_NE(close, String::npos) << s.substr(s.size() > 200 ? s.size() - 200 : 0);
    EXPECT_GT(close, s.rfind("\\row}"));
    used += 2 * 20;
    EXPECT_LE(used, room);
    EXPECT_GT(used, room * 9 / 10);  // the footer sits at the page's end
    // The page's footer is on its own page, below its heading.
    const String footer = "? " + std::to_string(k + 1) + " \\u-26507? \\u20849? 3 \\u-26507?";  // 页 共 页
    EXPECT_NE(s.find(footer), String::npos) << s;
    EXPECT_LT(s.find("HEADING"), s.find(footer));
  }
  // Nothing after the last page's table but its closing paragraph.
  EXPECT_EQ(doc.substr(doc.rfind("\\row}")), "\\row}\r\n\\pard\\plain\\fs2\\sl-20\\slmult0\\par}\r\n");
}

// A report of 150 sign-ups made in code: ids, amounts formatted "%2.2n" (1,005.50), codes with
// leading zeros and Chinese route names, on A4 pages with a footer.
struct TSignUps {
  TSignUps() {
    report.EngineOptions()->SilentMode = true;
    auto* page = new TfrxReportPage(&report);
    page->SetName("Page1");
    page->SetPaperSize(9);
    for (auto set : {&TfrxReportPage::SetLeftMargin, &TfrxReportPage::SetTopMargin, &TfrxReportPage::SetRightMargin,
                     &TfrxReportPage::SetBottomMargin})
      (page->*set)(10);
    auto* band = new TfrxMasterData(page);
    band->SetName("Rows");
    band->SetHeight(20);
    band->SetRowCount(150);
    auto memo = [&](TfrxBand* Band, const char* Name, double Left, double Width, const char* Text) {
      auto* m = new TfrxMemoView(Band);
      m->SetName(Name);
      m->SetBounds(Left, 0, Width, Band->Height());
      m->SetText(Text);
      return m;
    };
    memo(band, "Id", 0, 60, "[Line#]");
    TfrxMemoView* amount = memo(band, "Amount", 60, 120, "[1005.5]");
    amount->DisplayFormat()->SetKind(fkNumeric);
    amount->DisplayFormat()->SetFormatStr("%2.2n");
    memo(band, "Code", 180, 60, "007");
    memo(band, "Route", 240, 200, "北京·上海");
    auto* footer = new TfrxPageFooter(page);
    footer->SetName("Footer");
    footer->SetHeight(22);
    memo(footer, "PageNo", 0, 700, "第 [Page#] 页 共 [TotalPages#] 页");
    EXPECT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  }
  TfrxReport report;
};

TEST(ExportReadersTest, SpreadsheetNumbersPaperAndPagesAsTheReportHasThem) {
  TSignUps r;
  const int pages = r.report.PreviewPages()->Count();
  ASSERT_GE(pages, 3);
  TOutDir out;
  const String file = (out.Path / "signups.xlsx").string();
  TfrxXLSExport xls;
  xls.SetShowDialog(false);
  xls.SetShowProgress(false);
  xls.SetFileName(file);
  r.report.PreviewPages()->Export(&xls);
  const String script = (out.Path / "read.py").string();
  std::ofstream(script)
      << "import sys, openpyxl\n"
         "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
         "for row in ws.iter_rows():\n"
         "    for c in row:\n"
         "        if c.value is not None: print('cell', c.data_type, repr(c.value), c.number_format)\n"
         "for k in range(1, ws.max_row + 1):\n"
         "    d = ws.row_dimensions[k]\n"
         "    print('row', k, 0 if d.hidden else (d.height if d.height is not None else 15))\n"
         "print('breaks', ' '.join(str(b.id) for b in ws.row_breaks.brk))\n"
         "m = ws.page_margins\n"
         "print('paper', ws.page_setup.paperSize, m.top * 72, m.bottom * 72)\n";
  const String text = ToolOutput("/usr/bin/python3 '" + script + "' '" + file + "' 2>&1");
  // Numbers are numbers, in the memo's format; codes and names stay texts.
  for (const char* cell : {"cell n 1 General", "cell n 150 General", "cell n 1005.5 #,##0.00",
                           "cell s '007' General", "cell s '北京·上海' General"})
    EXPECT_NE(text.find(String(cell) + "\n"), String::npos) << cell << "\n" << text.substr(0, 2000);
  EXPECT_EQ(text.find("cell s '1'"), String::npos);
  EXPECT_EQ(text.find("cell s '1,005.00'"), String::npos);
  // A4 with the report's margins; every report page on one printed page.
  double top = 0, bottom = 0;
  int paper = 0;
  const size_t paperAt = text.find("\npaper ");
  ASSERT_NE(paperAt, String::npos) << text;
  std::sscanf(text.c_str() + paperAt, "\npaper %d %lf %lf", &paper, &top, &bottom);
  EXPECT_EQ(paper, 9);
  EXPECT_NEAR(top, 10 * 72 / 25.4, 0.1);
  const double room = 297 * 72 / 25.4 - top - bottom;
  std::vector<int> breaks;
  {
    const size_t at = text.find("\nbreaks ");
    std::istringstream in(text.substr(at + 8, text.find('\n', at + 1) - at - 8));
    for (int b; in >> b;) breaks.push_back(b);
  }
  ASSERT_EQ(breaks.size(), static_cast<size_t>(pages - 1)) << text;
  breaks.push_back(1 << 30);
  double used = 0;
  size_t printed = 0;
  for (size_t at = 0; (at = text.find("\nrow ", at)) != String::npos; ++at) {
    int row = 0;
    double height = 0;
    std::sscanf(text.c_str() + at, "\nrow %d %lf", &row, &height);
    if (row > breaks[printed]) {
      EXPECT_LE(used, room + 0.01) << "printed page " << printed + 1;
      EXPECT_GT(used, room * 0.9) << "printed page " << printed + 1;
      used = 0;
      ++printed;
    }
    used += height;
  }
  EXPECT_EQ(printed, static_cast<size_t>(pages - 1));
  EXPECT_LE(used, room + 0.01);
}

}  // namespace
