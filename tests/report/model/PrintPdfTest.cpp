// A report printed on the platform's file printer: a real PDF, read back by poppler.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/sys/Printers.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxPrinter.h"
#include "report/model/frxViews.h"

namespace {

// Runs a command and returns what it wrote to standard output. The exit status is dropped and a
// pipe that can't be opened gives an empty string, so a missing tool shows up in the caller as
// text that was not found.
String Shell(const String& Command) {
  String out;
  FILE* p = popen(Command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

}  // namespace

TEST(FilePrinterTest, ThreePageReportPrintsToAPdfWithThreePages) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "travel-report-printer";
  // Files of an earlier run are removed first, so the PDF found after printing can only come from
  // this run.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  TSystemPrinters::Instance().AddFilePrinter("Report PDF", folder.string());
  // The list of the machine's printers, the file printer among them.
  auto old = frxSetPrinterList(std::make_unique<TfrxPrinters>());
  TfrxPrinters* list = PrinterList();
  ASSERT_TRUE(list->HasInstalledPrinters());
  // The lookup ignores case. Index 0 is a valid place in the list, and the check guards the Items
  // call that follows.
  ASSERT_GE(list->IndexOf("report pdf"), 0);
  auto* printer = dynamic_cast<TfrxPrinter*>(list->Items(list->IndexOf("report pdf")));
  ASSERT_NE(printer, nullptr);

  TfrxReport report;
  auto* page = new TfrxReportPage(&report);
  page->SetName("Page1");
  page->ResetToDefaults();
  auto* band = new TfrxMasterData(page);
  band->SetName("MasterData1");
  // At this height a page has room for one row, so the three rows give the three pages asserted
  // below.
  band->SetBounds(0, 0, 700, 900);
  band->SetRowCount(3);
  auto* memo = new TfrxMemoView(band);
  memo->SetName("Memo1");
  memo->SetBounds(0, 0, 400, 24);
  memo->Font()->SetName("Arial");
  memo->Font()->SetSize(14);
  // [Line#] prints the row's number, which ties each page's text to its page number when the PDF
  // is read back.
  memo->Memo()->SetText("Great Wall tour, sheet [Line#]");
  report.EngineOptions()->SilentMode = true;
  ASSERT_TRUE(report.PrepareReport());
  ASSERT_EQ(report.PreviewPages()->Count(), 3);

  report.PrintOptions()->ShowDialog = false;
  report.PrintOptions()->Printer = "Report PDF";
  report.ReportOptions()->Name = "Tours";
  const String pdf = (folder / "tours.pdf").string();
  printer->SetOutputFileName(pdf);
  EXPECT_TRUE(report.PreviewPages()->Print());
  EXPECT_EQ(list->Printer(), printer);
  EXPECT_FALSE(printer->Printing());
  ASSERT_TRUE(std::filesystem::exists(pdf));

  // The spaces are part of the searched text: they match the column padding in the output of
  // pdfinfo.
  EXPECT_NE(Shell("pdfinfo '" + pdf + "'").find("Pages:           3"), String::npos);
  // The same number for -f and -l extracts one page alone, and the final dash sends the text to
  // standard output, where Shell reads it.
  for (int i = 1; i <= 3; ++i) {
    const String text = Shell("pdftotext -f " + std::to_string(i) + " -l " + std::to_string(i) + " '" + pdf + "' -");
    EXPECT_NE(text.find("Great Wall tour, sheet " + std::to_string(i)), String::npos) << i << ": " << text;
  }
  // The list made for this test ends here, so the list pointer must not be used after this line.
  frxSetPrinterList(std::move(old));
  TSystemPrinters::Instance().RemoveFilePrinter("Report PDF");
  std::filesystem::remove_all(folder);
}
