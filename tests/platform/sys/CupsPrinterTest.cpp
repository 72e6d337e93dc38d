// A CUPS printer as the print system gives it: its trays, sides, colour modes and
// qualities read from the destination, and the settings of a document carried by the job
// the server receives. Runs against the test print server (cups-server.sh).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/DeviceContext.h"
#include "platform/sys/Printers.h"
#include "tests/platform/sys/CupsServer.h"

using namespace travel::test;

TEST(CupsPrinter, DestinationTellsItsTraysSidesColoursAndQualities) {
  TRAVEL_REQUIRE_CUPS();
  TUseCupsServer server;
  auto printer = TSystemPrinters::Instance().Find(kCupsPrinter);
  ASSERT_NE(printer, nullptr) << "the server lists: " << TSystemPrinters::Instance().Names().size() << " printers";
  EXPECT_EQ(printer->Location(), "测试室");
  std::vector<String> names;
  std::vector<int> numbers;
  std::vector<String> sources;
  for (const TPrinterBin& b : printer->Bins()) {
    names.push_back(b.Name);
    numbers.push_back(b.Number);
    sources.push_back(b.Source);
  }
  // The automatic bin first; numbered trays have no bin number of their own.
  EXPECT_EQ(names, (std::vector<String>{"自动选择", "纸盒 1", "纸盒 2", "手动进纸"}));
  EXPECT_EQ(numbers, (std::vector<int>{DMBIN_AUTO, DMBIN_USER, DMBIN_USER + 1, DMBIN_MANUAL}));
  EXPECT_EQ(sources, (std::vector<String>{"", "tray-1", "tray-2", "manual"}));
  const TPrinterChoices& choices = printer->Choices();
  EXPECT_EQ(choices.Sides, (std::vector<int>{DMDUP_SIMPLEX, DMDUP_VERTICAL, DMDUP_HORIZONTAL}));
  EXPECT_EQ(choices.Colors, (std::vector<int>{DMCOLOR_MONOCHROME, DMCOLOR_COLOR}));
  EXPECT_EQ(choices.Qualities, (std::vector<int>{DMRES_DRAFT, DMRES_MEDIUM, DMRES_HIGH}));
  const TDeviceMode mode = printer->DefaultMode();
  EXPECT_EQ(mode.PaperSize, DMPAPER_A4);  // the printer's default, whatever the locale's paper
  EXPECT_EQ(mode.DefaultSource, DMBIN_AUTO);
  EXPECT_EQ(mode.Duplex, DMDUP_SIMPLEX);
  EXPECT_EQ(mode.Color, DMCOLOR_COLOR);
  EXPECT_EQ(mode.PrintQuality, DMRES_MEDIUM);
  std::vector<std::pair<int, String>> papers;
  for (const TPrinterPaper& p : printer->Papers()) papers.emplace_back(p.Number, p.Name);
  std::sort(papers.begin(), papers.end());
  EXPECT_EQ(papers, (std::vector<std::pair<int, String>>{
                        {DMPAPER_LETTER, "Letter"}, {DMPAPER_A4, "A4"}, {DMPAPER_A5, "A5"}}));
}

TEST(CupsPrinter, JobCarriesTheSettingsOfTheDocument) {
  TRAVEL_REQUIRE_CUPS();
  TUseCupsServer server;
  auto printer = TSystemPrinters::Instance().Find(kCupsPrinter);
  ASSERT_NE(printer, nullptr);
  struct TCase {
    const char* Title;
    int Source, Duplex, Color, Quality, Paper;
    const char* MediaSource;  // "" when the job leaves the tray to the printer
    const char* Sides;
    const char* ColorMode;
    const char* PrintQuality;
    const char* Media;
  };
  const TCase cases[] = {
      {"纸盒二 黑白 高质量", DMBIN_USER + 1, DMDUP_VERTICAL, DMCOLOR_MONOCHROME, DMRES_HIGH, DMPAPER_A4, "tray-2",
       "two-sided-long-edge", "monochrome", "high", "iso_a4_210x297mm"},
      {"手动 彩色 草稿", DMBIN_MANUAL, DMDUP_HORIZONTAL, DMCOLOR_COLOR, DMRES_DRAFT, DMPAPER_A5, "manual",
       "two-sided-short-edge", "color", "draft", "iso_a5_148x210mm"},
      {"自动", DMBIN_AUTO, DMDUP_SIMPLEX, DMCOLOR_COLOR, DMRES_MEDIUM, DMPAPER_LETTER, "", "one-sided", "color",
       "normal", "na_letter_8.5x11in"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Title);
    TDeviceMode mode = printer->DefaultMode();
    mode.DefaultSource = c.Source;
    mode.Duplex = c.Duplex;
    mode.Color = c.Color;
    mode.PrintQuality = c.Quality;
    mode.PaperSize = c.Paper;
    auto doc = printer->BeginDoc(c.Title);
    TDeviceContext* dc = doc->StartPage(mode);
    dc->TextOut(300, 300, c.Title);
    doc->EndDoc();
    std::map<String, String> job = FinishedJob(server.Server, c.Title);
    ASSERT_FALSE(job.empty()) << "no finished job";
    EXPECT_EQ(job["job-state"], "completed");
    EXPECT_EQ(job["document-format"], "application/pdf");
    EXPECT_EQ(job.count("media-source") ? job["media-source"] : String(), c.MediaSource);
    EXPECT_EQ(job["sides"], c.Sides);
    EXPECT_EQ(job["print-color-mode"], c.ColorMode);
    EXPECT_EQ(job["print-quality"], c.PrintQuality);
    EXPECT_EQ(job["media"], c.Media);
  }
  // The file device received the program's PDF as it was sent.
  EXPECT_EQ(FileStart(server.Output, 5), "%PDF-");
}
