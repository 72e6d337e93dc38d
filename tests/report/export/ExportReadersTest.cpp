// Whole reports exported by each filter and opened with the reader a customer or a clerk
// would use (poppler, unrtf, openpyxl, libjpeg): what those readers show must be what the
// program's own pages show.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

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

}  // namespace
