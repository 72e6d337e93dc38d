// Vertical bands: cells of the horizontal rows printed once per vertical record, across
// the page and on to further pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/rtl/Format.h"
#include "report/model/frxPreviewPages.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

std::vector<String> Range(int From, int To) {
  std::vector<String> v;
  for (int i = From; i <= To; ++i) v.push_back("线路" + IntToStr(i));
  return v;
}

struct TCrossTab {
  explicit TCrossTab(int Rows = 60, int Columns = 12) : Db(60, 10) {
    report.EngineOptions()->SilentMode = true;
    Db.Bind(report, "d0", "select * from tuan where Id <= " + IntToStr(Rows) + " order by Id");
    Db.Bind(report, "d1", "select * from tuan where Id <= " + IntToStr(Columns) + " order by Id");
    BuildCrossTab(report);
  }
  TTravelDb Db;
  TfrxReport report;
};

// The texts of the memos of that name on one page.
std::vector<String> OnPage(const std::vector<TPrinted>& Printed, int Page, const String& Name) {
  std::vector<String> v;
  for (const TPrinted& p : Printed)
    if (p.Page == Page && p.Name == Name) v.push_back(p.Text);
  return v;
}

const TPrinted* Find(const std::vector<TPrinted>& Printed, int Page, const String& Name, const String& Text) {
  for (const TPrinted& p : Printed)
    if (p.Page == Page && p.Name == Name && p.Text == Text) return &p;
  return nullptr;
}

TEST(VerticalBandsTest, ColumnsPastThePageEdgeContinueOnTheNextPageAtTheSameHeight) {
  TCrossTab t;
  ASSERT_TRUE(t.report.PrepareReport()) << t.report.Errors()->Text();
  // Six columns of 100 fit beside the row captions on the 718 wide page; 51 rows of 20
  // fit below the captions. The rows' right halves take the page after their left halves.
  ASSERT_EQ(t.report.PreviewPages()->Count(), 4);
  const auto printed = PrintedMemos(t.report);
  struct TPageCase {
    int Page, FirstColumn, FirstRow, LastRow;
  };
  for (const TPageCase& c : {TPageCase{1, 1, 1, 51}, {2, 7, 1, 51}, {3, 1, 52, 60}, {4, 7, 52, 60}}) {
    SCOPED_TRACE(c.Page);
    EXPECT_EQ(OnPage(printed, c.Page, "ColCaption"), Range(c.FirstColumn, c.FirstColumn + 5));
    // The vertical header repeats at the left of every page, the caption row on top.
    EXPECT_EQ(OnPage(printed, c.Page, "RowCaption"), Range(c.FirstRow, c.LastRow));
    EXPECT_EQ(OnPage(printed, c.Page, "Corner"), std::vector<String>{"线路"});
    EXPECT_EQ(OnPage(printed, c.Page, "Amount").size(), size_t(6 * (c.LastRow - c.FirstRow + 1)));
  }
  EXPECT_EQ(TextsOf(printed, "Amount").size(), 60u * 12u);
  // Row 5, column 8 is the second column of page 2, in row 5's line of page 1.
  const TPrinted* caption = Find(printed, 1, "RowCaption", "线路5");
  const TPrinted* again = Find(printed, 2, "RowCaption", "线路5");
  const TPrinted* cell = Find(printed, 2, "Amount", "5×8");
  const TPrinted* first = Find(printed, 1, "Amount", "5×1");
  ASSERT_TRUE(caption && again && cell && first);
  EXPECT_DOUBLE_EQ(again->Top, caption->Top);
  EXPECT_DOUBLE_EQ(again->Left, caption->Left);
  EXPECT_DOUBLE_EQ(cell->Top, caption->Top);
  EXPECT_DOUBLE_EQ(first->Left - caption->Left, 100);
  EXPECT_DOUBLE_EQ(cell->Left - caption->Left, 200);
  EXPECT_EQ(Find(printed, 1, "Amount", "5×7"), nullptr);
}

// Writing a row of cells over two pages goes back to a page already begun: the rows below
// still hide the repeats of the rows above them.
TEST(VerticalBandsTest, RowsWrittenOverTwoPagesStillHideRepeatedTexts) {
  TCrossTab t;
  auto* master = static_cast<TfrxBand*>(t.report.FindObject("MasterData1"));
  AddMemo(master, "Zu", "[d0.\"Zu\"]", 0, 0, 50, 20)->SetSuppressRepeated(true);
  ASSERT_TRUE(t.report.PrepareReport()) << t.report.Errors()->Text();
  std::vector<String> expected;
  for (int row = 1; row <= 51; ++row) expected.push_back(row % 10 == 1 ? IntToStr((row - 1) / 10 + 1) : String());
  EXPECT_EQ(OnPage(PrintedMemos(t.report), 1, "Zu"), expected);
}

TEST(VerticalBandsTest, TheTemplateLeavesTheRunAsItCameAndPreparesTheSameAgain) {
  TCrossTab t;
  ASSERT_TRUE(t.report.PrepareReport()) << t.report.Errors()->Text();
  const auto first = PrintedMemos(t.report);
  auto* master = static_cast<TfrxBand*>(t.report.FindObject("MasterData1"));
  auto* vdata = static_cast<TfrxBand*>(t.report.FindObject("VData"));
  ASSERT_EQ(master->Objects().size(), 2u);
  EXPECT_EQ(master->Objects()[0]->Name(), "RowCaption");
  EXPECT_EQ(master->Objects()[1]->Name(), "Amount");
  EXPECT_DOUBLE_EQ(master->Objects()[1]->Left(), 100);
  EXPECT_TRUE(vdata->Objects().empty());
  EXPECT_FALSE(master->AllowSplit());
  ASSERT_TRUE(t.report.PrepareReport()) << t.report.Errors()->Text();
  EXPECT_EQ(PrintedMemos(t.report), first);
}

TEST(VerticalBandsTest, ARowOfCellsThatFitsThePagePrintsOnOnePage) {
  TCrossTab t(3, 4);
  ASSERT_TRUE(t.report.PrepareReport()) << t.report.Errors()->Text();
  ASSERT_EQ(t.report.PreviewPages()->Count(), 1);
  const auto printed = PrintedMemos(t.report);
  EXPECT_EQ(TextsOf(printed, "ColCaption"), Range(1, 4));
  EXPECT_EQ(TextsOf(printed, "Amount"),
            (std::vector<String>{"1×1", "1×2", "1×3", "1×4", "2×1", "2×2", "2×3", "2×4", "3×1", "3×2", "3×3", "3×4"}));
}

TEST(VerticalBandsTest, AFooterCellTotalsItsOwnColumn) {
  TCrossTab t(3, 4);
  auto* page = static_cast<TfrxReportPage*>(t.report.FindObject("MasterData1")->Parent());
  auto* footer = AddBand<TfrxFooter>(page, "Footer1", 80, 20);
  AddMemo(footer, "TotalCaption", "合计", 0, 0, 100, 20);
  AddMemo(footer, "Total", "[SUM(<d0.\"Id\"> * <d1.\"Id\">, MasterData1)]", 100, 0, 100, 20);
  ASSERT_TRUE(t.report.PrepareReport()) << t.report.Errors()->Text();
  const auto printed = PrintedMemos(t.report);
  // Rows 1 + 2 + 3 = 6 times the column's number.
  EXPECT_EQ(TextsOf(printed, "Total"), (std::vector<String>{"6", "12", "18", "24"}));
  EXPECT_EQ(TextsOf(printed, "TotalCaption"), std::vector<String>{"合计"});
}

// A vertical footer after the columns totals each row: the cells of the row under the
// footer column sum that row's vertical records and start again on the next row.
TEST(VerticalBandsTest, AVerticalFooterCellTotalsItsRow) {
  TCrossTab t(3, 4);
  auto* page = static_cast<TfrxReportPage*>(t.report.FindObject("MasterData1")->Parent());
  auto* vfooter = AddBand<TfrxFooter>(page, "VFooter", 0, 0);
  vfooter->SetVertical(true);
  vfooter->SetBounds(200, 0, 100, 200);
  auto* header = static_cast<TfrxBand*>(t.report.FindObject("Header1"));
  auto* master = static_cast<TfrxBand*>(t.report.FindObject("MasterData1"));
  AddMemo(header, "RowTotalCaption", "合计", 200, 0, 100, 22);
  AddMemo(master, "RowTotal", "[SUM(<d0.\"Id\"> * <d1.\"Id\">)]", 200, 0, 100, 20);
  AddMemo(master, "RowCount", "[COUNT()]", 200, 0, 50, 20);
  ASSERT_TRUE(t.report.PrepareReport()) << t.report.Errors()->Text();
  const auto printed = PrintedMemos(t.report);
  // Row r times columns 1 + 2 + 3 + 4.
  EXPECT_EQ(TextsOf(printed, "RowTotal"), (std::vector<String>{"10", "20", "30"}));
  EXPECT_EQ(TextsOf(printed, "RowCount"), (std::vector<String>{"4", "4", "4"}));
  EXPECT_EQ(TextsOf(printed, "RowTotalCaption"), std::vector<String>{"合计"});
}

TEST(VerticalBandsTest, RowsWithinThePageWidthLeaveThePageOpenForItsFooter) {
  // The page footer prints when the page ends, after all its rows: its total is theirs.
  TCrossTab t(3, 4);
  auto* page = static_cast<TfrxReportPage*>(t.report.FindObject("MasterData1")->Parent());
  auto* footer = AddBand<TfrxPageFooter>(page, "PageFooter1", 200, 20);
  AddMemo(footer, "PageTotal", "[SUM(<d0.\"Id\">, MasterData1)]", 300, 0, 100, 20);
  ASSERT_TRUE(t.report.PrepareReport()) << t.report.Errors()->Text();
  ASSERT_EQ(t.report.PreviewPages()->Count(), 1);
  const auto printed = PrintedMemos(t.report);
  EXPECT_EQ(TextsOf(printed, "PageTotal"), std::vector<String>{"6"});
  // It stands at the page's foot, below the last row.
  double lowestRow = 0, footerTop = 0;
  for (const TPrinted& p : printed) {
    if (p.Name == "RowCaption") lowestRow = std::max(lowestRow, p.Top);
    if (p.Name == "PageTotal") footerTop = p.Top;
  }
  EXPECT_GT(footerTop, lowestRow);
}

TEST(VerticalBandsTest, PagesOpenedByASpreadRowTotalTheRowsOnThem) {
  // Rows 1 to 51 spread over pages 1 and 2, rows 52 to 60 over pages 3 and 4: each page's
  // footer totals the rows it shows.
  TCrossTab t;
  auto* page = static_cast<TfrxReportPage*>(t.report.FindObject("MasterData1")->Parent());
  auto* footer = AddBand<TfrxPageFooter>(page, "PageFooter1", 200, 20);
  AddMemo(footer, "PageTotal", "[SUM(<d0.\"Id\">, MasterData1)]", 300, 0, 100, 20);
  ASSERT_TRUE(t.report.PrepareReport()) << t.report.Errors()->Text();
  const auto printed = PrintedMemos(t.report);
  ASSERT_EQ(t.report.PreviewPages()->Count(), 4);
  for (int p = 1; p <= 4; ++p) {
    SCOPED_TRACE(p);
    int total = 0;
    for (const String& row : OnPage(printed, p, "RowCaption")) total += StrToInt(row.substr(String("线路").size()));
    EXPECT_EQ(OnPage(printed, p, "PageTotal"), std::vector<String>{IntToStr(total)});
  }
  // Both halves of a row are on pages that share their rows.
  EXPECT_EQ(OnPage(printed, 1, "RowCaption"), OnPage(printed, 2, "RowCaption"));
  EXPECT_EQ(OnPage(printed, 3, "RowCaption"), OnPage(printed, 4, "RowCaption"));
}

}  // namespace
