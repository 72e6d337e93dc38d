// The report-run tool over the sample tour template and an SQLite database written here.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "platform/gfx/Picture.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Format.h"
#include "report/model/frxPreviewPages.h"
#include "tests/platform/gfx/ReferenceImage.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

const String kFixtures = String(TRAVEL_FIXTURES) + "/report/model/";

TfrxMemoView* Cell(TfrxComponent* Band, const String& Name, const String& Text, double Left, double Width,
                   bool Framed = true) {
  TfrxMemoView* m = AddMemo(Band, Name, Text, Left, 0, Width, Band->Height());
  if (Framed) m->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  m->SetVAlign(vaCenter);
  m->SetGapX(4);
  return m;
}

// The sample template: a title with the agency's name from a variable, column captions
// repeated on every page, a group per route group with its total, page numbers and a
// grand total.
void BuildSampleTemplate(TfrxReport& Report) {
  Report.EngineOptions()->DoublePass = true;
  TfrxReportPage* page = AddPage(Report);
  auto* title = AddBand<TfrxReportTitle>(page, "ReportTitle1", 0, 40);
  TfrxMemoView* t = Cell(title, "Title", "[Agency] 团队收款一览", 0, 718, false);
  t->SetHAlign(haCenter);
  t->Font()->SetSize(16);
  t->Font()->SetStyle(TFontStyles{fsBold});
  auto* header = AddBand<TfrxPageHeader>(page, "PageHeader1", 60, 22);
  const char* captions[] = {"编号", "线路", "组别", "金额"};
  const double lefts[] = {0, 80, 480, 580}, widths[] = {80, 400, 100, 138};
  for (int i = 0; i < 4; ++i) {
    TfrxMemoView* c = Cell(header, String("Caption") + char('1' + i), captions[i], lefts[i], widths[i]);
    c->SetColor(TColor(0xE0E0E0));
    c->SetHAlign(haCenter);
  }
  auto* group = AddBand<TfrxGroupHeader>(page, "GroupHeader1", 100, 22);
  group->SetCondition("d0.\"Zu\"");
  Cell(group, "GroupName", "第 [d0.\"Zu\"] 组", 0, 718, false)->Font()->SetStyle(TFontStyles{fsBold});
  auto* master = AddBand<TfrxMasterData>(page, "MasterData1", 140, 20);
  master->SetDataSetName("d0");
  const char* fields[] = {"Id", "XianLu", "Zu", "JinE"};
  for (int i = 0; i < 4; ++i) {
    TfrxMemoView* c = Cell(master, String("Field") + char('1' + i), String("[d0.\"") + fields[i] + "\"]", lefts[i], widths[i]);
    if (i != 1) c->SetHAlign(haRight);
  }
  auto* footer = AddBand<TfrxGroupFooter>(page, "GroupFooter1", 180, 24);
  Cell(footer, "GroupTotalCaption", "小计", 480, 100)->SetHAlign(haRight);
  Cell(footer, "GroupTotal", "[SUM(<d0.\"JinE\">)]", 580, 138)->SetHAlign(haRight);
  auto* summary = AddBand<TfrxReportSummary>(page, "ReportSummary1", 230, 26);
  Cell(summary, "GrandCaption", "合计", 480, 100)->SetHAlign(haRight);
  Cell(summary, "GrandTotal", "[SUM(<d0.\"JinE\">)]", 580, 138)->SetHAlign(haRight);
  auto* pf = AddBand<TfrxPageFooter>(page, "PageFooter1", 300, 22);
  Cell(pf, "PageNo", "第 [Page#] 页 共 [TotalPages#] 页", 0, 718, false)->SetHAlign(haCenter);
}

// Pixels whose colour differs by more than 48 in a channel.
int DifferentPixels(const TPngImage& A, TPngImage& B) {
  int differ = 0;
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x) {
      const std::uint32_t a = A.Image().Pixels[static_cast<size_t>(y) * A.Width() + x];
      const std::uint32_t b = B.Image().Pixels[static_cast<size_t>(y) * B.Width() + x];
      int d = 0;
      for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
      if (d > 48) ++differ;
    }
  return differ;
}

String TempDir(const char* Name) {
  return ::testing::TempDir() + "report-run-" + std::to_string(getpid()) + "-" + Name;
}

// The sample template is kept as a fixture so that it can be tried by hand; to change it
// run with TRAVEL_UPDATE_REFERENCE=1, then look at tours-page1.png.
TEST(ReportRunTest, SampleTemplateOverSampleDatabaseLooksLikeTheReference) {
  const String templateFile = kFixtures + "tours.fr3";
  const String reference = kFixtures + "tours-page1.png";
  const bool update = std::getenv("TRAVEL_UPDATE_REFERENCE") != nullptr;
  if (update) {
    TfrxReport sample;
    BuildSampleTemplate(sample);
    sample.SaveToFile(templateFile);
  }
  TTravelDb db(70, 12, 9);
  const String out = TempDir("tours");
  const String cmd = String(REPORT_RUN) + " '" + templateFile + "' --data 'd0=" + db.FileName() +
                     ":select * from tuan order by Id' --var 'Agency=环球旅行社' --prepared '" + out +
                     "/tours.fp3' --png '" + out + "' >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  // The prepared pages load back: 70 rows in 6 groups on two pages, numbered with the
  // total of the first pass.
  TfrxReport loaded;
  ASSERT_TRUE(loaded.PreviewPages()->LoadFromFile(out + "/tours.fp3"));
  ASSERT_EQ(loaded.PreviewPages()->Count(), 2);
  const auto printed = PrintedMemos(loaded);
  EXPECT_EQ(TextsOf(printed, "Title"), std::vector<String>{"环球旅行社 团队收款一览"});
  EXPECT_EQ(TextsOf(printed, "PageNo"), (std::vector<String>{"第 1 页 共 2 页", "第 2 页 共 2 页"}));
  EXPECT_EQ(TextsOf(printed, "Caption1").size(), 2u);  // the captions head every page
  int total = 0;
  for (int i = 1; i <= 70; ++i)
    if (i % 9 != 0) total += i * 10;
  EXPECT_EQ(TextsOf(printed, "GrandTotal"), std::vector<String>{IntToStr(total)});
  for (int page = 1; page <= 2; ++page)
    EXPECT_TRUE(std::filesystem::is_regular_file(out + "/page-" + std::to_string(page) + ".png"));

  if (update) {
    std::filesystem::copy_file(out + "/page-1.png", reference, std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "template and reference written to " << kFixtures;
  }
  TPngImage actual, expected;
  actual.LoadFromFile(out + "/page-1.png");
  expected.LoadFromFile(reference);
  ASSERT_EQ(actual.Width(), expected.Width());
  ASSERT_EQ(actual.Height(), expected.Height());
  // Glyph rasterisation may differ a little between font versions; a moved band or a
  // missing line of text is far more than 0.5 % of the page.
  EXPECT_LE(DifferentPixels(actual, expected), actual.Width() * actual.Height() / 200)
      << "compare " << out << "/page-1.png with " << reference;
  std::filesystem::remove_all(out);
}

TEST(ReportRunTest, BadArgumentsAndMissingFilesAreReported) {
  const String out = TempDir("bad");
  const struct {
    String Args;
    int Exit;
  } cases[] = {
      {"", 2},
      {"'" + kFixtures + "tours.fr3' --png '" + out + "'", 2},
      {"'" + kFixtures + "missing.fr3' --prepared '" + out + "/x.fp3' --png '" + out + "'", 1},
      {"'" + kFixtures + "tours.fr3' --data 'd0=/nonexistent.db:select 1' --prepared '" + out + "/x.fp3' --png '" + out + "'", 1},
      {"'" + kFixtures + "tours.fr3' --data 'd0' --prepared '" + out + "/x.fp3' --png '" + out + "'", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args);
    const String cmd = String(REPORT_RUN) + " " + c.Args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.Exit);
  }
}

// The cross-tab fixture: columns of one data set across, rows of another down; page 2
// holds the right half of the first rows, with the row captions repeated at its left.
TEST(ReportRunTest, CrossTabOfVerticalBandsLooksLikeTheReference) {
  const String templateFile = kFixtures + "crosstab.fr3";
  const String reference = kFixtures + "crosstab-page2.png";
  const bool update = std::getenv("TRAVEL_UPDATE_REFERENCE") != nullptr;
  if (update) {
    TfrxReport sample;
    BuildCrossTab(sample);
    sample.SaveToFile(templateFile);
  }
  TTravelDb db(20, 10);
  const String out = TempDir("crosstab");
  const String cmd = String(REPORT_RUN) + " '" + templateFile + "' --data 'd0=" + db.FileName() +
                     ":select * from tuan order by Id' --data 'd1=" + db.FileName() +
                     ":select * from tuan where Id <= 9 order by Id' --prepared '" + out + "/crosstab.fp3' --png '" +
                     out + "' >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  TfrxReport loaded;
  ASSERT_TRUE(loaded.PreviewPages()->LoadFromFile(out + "/crosstab.fp3"));
  ASSERT_EQ(loaded.PreviewPages()->Count(), 2);
  const auto printed = PrintedMemos(loaded);
  EXPECT_EQ(TextsOf(printed, "Amount").size(), 20u * 9u);
  EXPECT_EQ(TextsOf(printed, "RowCaption").size(), 40u);
  TPngImage png;
  png.LoadFromFile(out + "/page-2.png");
  TBitmap page2;
  page2.SetSize(png.Width(), png.Height());
  page2.Canvas()->Draw(0, 0, &png);
  ExpectMatchesReference(page2, reference, 200, "crosstab-page2-actual.png");
}

}  // namespace
