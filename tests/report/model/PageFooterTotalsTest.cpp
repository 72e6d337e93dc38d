// Totals in page footers over several pages: what a footer left off a page counts.
#include <gtest/gtest.h>

#include <map>

#include "platform/rtl/Format.h"
#include "report/model/frxPreviewPages.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

// The amount of each printed row, added up per page.
std::map<int, int> AmountsPerPage(const std::vector<TPrinted>& Printed) {
  std::map<int, int> sums;
  for (const TPrinted& p : Printed)
    if (p.Name == "Amount") sums[p.Page] += StrToInt(p.Text);
  return sums;
}

// Prints the same report with the footer left off page 1 and with it on. The expected totals are
// added up from the row amounts that were actually printed, so the test does not depend on how
// many rows fit on a page. With the footer left off, page 2 must total the rows of pages 1 and 2,
// and page 3 only its own.
TEST(PageFooterTotalsTest, FooterLeftOffPageOneStillCountsItsRows) {
  struct TCase {
    bool PrintOnFirstPage;
    // Which pages' rows the footer on page 2 and on page 3 totals.
    std::vector<int> Page2Counts, Page3Counts;
  } cases[] = {
      {false, {1, 2}, {3}},
      {true, {2}, {3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.PrintOnFirstPage);
    TTravelDb db(130, 10);
    TfrxReport report;
    report.EngineOptions()->SilentMode = true;
    db.Bind(report, "d0", "select * from tuan order by Id");
    TfrxReportPage* page = AddPage(report);
    auto* master = AddBand<TfrxMasterData>(page, "MasterData1", 0, 20);
    master->SetDataSetName("d0");
    AddMemo(master, "Amount", "[d0.\"JinE\"]");
    auto* footer = AddBand<TfrxPageFooter>(page, "PageFooter1", 100, 20);
    footer->SetPrintOnFirstPage(c.PrintOnFirstPage);
    AddMemo(footer, "PageTotal", "[SUM(<d0.\"JinE\">,MasterData1)]");
    ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
    // The case table names pages 1 to 3, so any other page count would make its expected totals
    // meaningless.
    ASSERT_EQ(report.PreviewPages()->Count(), 3);

    const auto printed = PrintedMemos(report);
    const std::map<int, int> perPage = AmountsPerPage(printed);
    auto total = [&](const std::vector<int>& Pages) {
      int sum = 0;
      // at() throws for a page with no printed amounts, where operator[] would quietly add 0.
      for (int p : Pages) sum += perPage.at(p);
      return IntToStr(sum);
    };
    std::vector<String> expected;
    // The texts are compared as a whole list, so the first case expects exactly two footers and
    // the second three.
    if (c.PrintOnFirstPage) expected.push_back(total({1}));
    expected.push_back(total(c.Page2Counts));
    expected.push_back(total(c.Page3Counts));
    EXPECT_EQ(TextsOf(printed, "PageTotal"), expected);
  }
}

}  // namespace
