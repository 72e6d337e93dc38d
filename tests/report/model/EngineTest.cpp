// The engine over templates built here and tour data in an SQLite file.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxAggregate.h"
#include "report/model/frxEngine.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxRes.h"
#include "report/model/frxXML.h"
#include "report/model/frxVariables.h"
#include "script/fs_iinterpreter.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

constexpr double kPageHeight = (297 - 20) * fr01cm;  // printable height of an A4 page with 10 mm margins

// A group per route group Zu: header, one row per tour group, footer with the group's
// total and its last route.
struct TGroupReport {
  explicit TGroupReport(int Rows = 60, int GroupSize = 10, int NullEvery = 0) : Db(Rows, GroupSize, NullEvery) {
    report.EngineOptions()->SilentMode = true;
    Db.Bind(report, "d0", "select * from tuan order by Id");
    page = AddPage(report);
    header = AddBand<TfrxGroupHeader>(page, "GroupHeader1", 0, 20);
    header->SetCondition("d0.\"Zu\"");
    AddMemo(header, "GH", "组 [d0.\"Zu\"]");
    master = AddBand<TfrxMasterData>(page, "MasterData1", 40, 20);
    master->SetDataSetName("d0");
    AddMemo(master, "Row", "[d0.\"XianLu\"]");
    footer = AddBand<TfrxGroupFooter>(page, "GroupFooter1", 80, 20);
    AddMemo(footer, "GSum", "[SUM(<d0.\"JinE\">)]");
    AddMemo(footer, "GLast", "[d0.\"XianLu\"]", 300);
  }
  TTravelDb Db;
  TfrxReport report;
  TfrxReportPage* page;
  TfrxGroupHeader* header;
  TfrxMasterData* master;
  TfrxGroupFooter* footer;
};

int PageOf(const std::vector<TPrinted>& Printed, const String& Name, const String& Text) {
  for (const TPrinted& p : Printed)
    if (p.Name == Name && p.Text == Text) return p.Page;
  return 0;
}

TEST(EngineTest, GroupFootersShowTheGroupTotalAndItsLastRecord) {
  TGroupReport r;
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  // 6 groups of a header, 10 rows and a footer, 20 pixels each: 52 bands fit a page.
  EXPECT_EQ(r.report.PreviewPages()->Count(), 2);
  const auto printed = PrintedMemos(r.report);
  std::vector<String> sums, lasts;
  for (int g = 1; g <= 6; ++g) {
    int sum = 0;
    for (int i = (g - 1) * 10 + 1; i <= g * 10; ++i) sum += i * 10;
    sums.push_back(IntToStr(sum));
    lasts.push_back("线路" + IntToStr(g * 10));
  }
  EXPECT_EQ(TextsOf(printed, "GSum"), sums);
  EXPECT_EQ(TextsOf(printed, "GLast"), lasts);
  EXPECT_EQ(TextsOf(printed, "Row").size(), 60u);
  // Bands follow one another down the page; the 53rd (row 44) opens page 2.
  EXPECT_EQ(PageOf(printed, "Row", "线路43"), 1);
  EXPECT_EQ(PageOf(printed, "Row", "线路44"), 2);
}

TEST(EngineTest, DoublePassKnowsTheTotalPages) {
  TGroupReport r;
  r.report.EngineOptions()->DoublePass = true;
  auto* pf = AddBand<TfrxPageFooter>(r.page, "PageFooter1", 200, 20);
  AddMemo(pf, "PF", "第 [Page] 页 共 [TotalPages] 页");
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  ASSERT_EQ(r.report.PreviewPages()->Count(), 2);
  EXPECT_EQ(TextsOf(PrintedMemos(r.report), "PF"), (std::vector<String>{"第 1 页 共 2 页", "第 2 页 共 2 页"}));
  // Without the second pass the total is not known yet.
  r.report.EngineOptions()->DoublePass = false;
  ASSERT_TRUE(r.report.PrepareReport());
  EXPECT_EQ(TextsOf(PrintedMemos(r.report), "PF"), (std::vector<String>{"第 1 页 共 0 页", "第 2 页 共 0 页"}));
}

TEST(EngineTest, KeepTogetherMovesAGroupThatDoesNotFitToTheNextPage) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    TGroupReport r;
    r.header->SetKeepTogether(keep);
    ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
    const auto printed = PrintedMemos(r.report);
    // Group 5 takes bands 49 to 60: it does not fit below the 48 bands of groups 1 to 4.
    EXPECT_EQ(PageOf(printed, "GH", "组 5"), keep ? 2 : 1);
    EXPECT_EQ(PageOf(printed, "Row", "线路41"), keep ? 2 : 1);
    EXPECT_EQ(PageOf(printed, "GSum", "4550"), 2);
    if (keep) {
      // The moved block starts at the top of the new page, in order.
      for (const TPrinted& p : printed) {
        if (p.Name == "GH" && p.Text == "组 5") { EXPECT_NEAR(p.Top, 0, 0.01); }
      }
      EXPECT_EQ(TextsOf(printed, "Row").size(), 60u);
    }
  }
}

// Group headers and rows with an outline text make a two-level outline; a kept group that
// moves to the next page takes its outline entries along.
TEST(EngineTest, TheOutlineFollowsGroupsAndAMovedKeepBlock) {
  TGroupReport r;
  r.header->SetKeepTogether(true);
  r.header->SetOutlineText("'组 ' + IntToStr(<d0.\"Zu\">)");
  r.master->SetOutlineText("<d0.\"XianLu\">");
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  TfrxOutline* outline = r.report.PreviewPages()->Outline();
  outline->LevelRoot();
  ASSERT_EQ(outline->Count(), 6);
  struct TEntry {
    String Text;
    int Page, Top;
    bool operator==(const TEntry&) const = default;
  };
  auto item = [&](int Index) {
    TEntry e;
    outline->GetItem(Index, e.Text, e.Page, e.Top);
    return e;
  };
  EXPECT_EQ(item(0), (TEntry{"组 1", 0, 0}));
  // Group 5 did not fit below group 4 and starts page 2.
  EXPECT_EQ(item(4), (TEntry{"组 5", 1, 0}));
  outline->LevelDown(4);
  ASSERT_EQ(outline->Count(), 10);
  EXPECT_EQ(item(0), (TEntry{"线路41", 1, 20}));
  EXPECT_EQ(item(9), (TEntry{"线路50", 1, 200}));
  outline->LevelRoot();
  outline->LevelDown(0);
  EXPECT_EQ(item(1), (TEntry{"线路2", 0, 40}));
}

// A title of 100 pixels and one record of a band taller than the rest of the page.
struct TTallBand {
  TTallBand(double BandHeight, double SecondTop, double FirstHeight = 18) {
    report.EngineOptions()->SilentMode = true;
    page = AddPage(report);
    AddMemo(AddBand<TfrxReportTitle>(page, "ReportTitle1", 0, 100), "Title", "Title");
    band = AddBand<TfrxMasterData>(page, "MasterData1", 120, BandHeight);
    band->SetRowCount(1);
    AddMemo(band, "A", "A", 0, 0, 200, FirstHeight);
    AddMemo(band, "B", "B", 0, SecondTop);
  }
  TfrxReport report;
  TfrxReportPage* page;
  TfrxMasterData* band;
};

TEST(EngineTest, AllowSplitPrintsWhatFitsAndContinuesOnTheNextPage) {
  TTallBand r(1000, 960);
  r.band->SetAllowSplit(true);
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  ASSERT_EQ(r.report.PreviewPages()->Count(), 2);
  const auto printed = PrintedMemos(r.report);
  ASSERT_EQ(printed.size(), 3u);
  EXPECT_EQ(printed[1], (TPrinted{1, "A", "A", 0, 100}));
  EXPECT_EQ(printed[2].Page, 2);
  EXPECT_NEAR(printed[2].Top, 960 - (kPageHeight - 100), 0.01);
}

TEST(EngineTest, WithoutAllowSplitATallBandMovesWhole) {
  TTallBand r(1000, 960);
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  ASSERT_EQ(r.report.PreviewPages()->Count(), 2);
  const auto printed = PrintedMemos(r.report);
  ASSERT_EQ(printed.size(), 3u);
  EXPECT_EQ(printed[1], (TPrinted{2, "A", "A", 0, 0}));
  EXPECT_EQ(printed[2], (TPrinted{2, "B", "B", 0, 960}));
}

// The overlay lies over each page: it starts at the top, takes no room from the bands and,
// even taller than the page, never makes a page of its own.
TEST(EngineTest, TheOverlayPrintsAtTheTopOfEveryPageWithoutBreakingIt) {
  TTallBand r(1000, 960);
  AddMemo(AddBand<TfrxOverlay>(r.page, "Overlay1", 1200, kPageHeight + 50), "O", "O", 0, 10);
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  ASSERT_EQ(r.report.PreviewPages()->Count(), 2);
  const auto printed = PrintedMemos(r.report);
  std::vector<TPrinted> overlay, title;
  for (const TPrinted& p : printed) {
    if (p.Name == "O") overlay.push_back(p);
    if (p.Name == "Title") title.push_back(p);
  }
  EXPECT_EQ(overlay, (std::vector<TPrinted>{{1, "O", "O", 0, 10}, {2, "O", "O", 0, 10}}));
  EXPECT_EQ(title, (std::vector<TPrinted>{{1, "Title", "Title", 0, 0}}));
}

TEST(EngineTest, ASplitObjectTallerThanAPageGetsAPageOfItsOwn) {
  // A shape 2400 pixels high cannot be split and no page can hold it. It is printed
  // once at the top of a page, and the memo 50 pixels below it follows at the top of the
  // next one.
  TTallBand r(2500, 2450);
  r.band->SetAllowSplit(true);
  delete r.band->FindObject("A");
  auto* shape = new TfrxShapeView(r.band);
  shape->SetName("Tall");
  shape->SetBounds(0, 0, 200, 2400);
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  ASSERT_EQ(r.report.PreviewPages()->Count(), 3);
  std::vector<std::pair<int, double>> shapes;
  for (int i = 0; i < 3; ++i)
    for (TfrxComponent* c : r.report.PreviewPages()->GetPage(i)->AllObjects())
      if (dynamic_cast<TfrxShapeView*>(c) != nullptr) shapes.emplace_back(i + 1, c->AbsTop());
  EXPECT_EQ(shapes, (std::vector<std::pair<int, double>>{{2, 0}}));
  const auto printed = PrintedMemos(r.report);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[1].Name, "B");
  EXPECT_EQ(printed[1].Page, 3);
  EXPECT_NEAR(printed[1].Top, 50, 0.01);
}

String Lines(int Count) {
  String text;
  for (int i = 1; i <= Count; ++i) text += "第" + IntToStr(i) + "行\r\n";
  return text;
}

TfrxComponent* PrintedObject(TfrxReport& Report, int PageIndex, const String& Name) {
  for (TfrxComponent* c : Report.PreviewPages()->GetPage(PageIndex)->AllObjects())
    if (c->Name() == Name) return c;
  return nullptr;
}

// In the last part of a split band, a bottom-aligned object sits at the part's bottom and
// an object stretched to the band's height reaches it, as on an unsplit band.
TEST(EngineTest, TheLastPartOfASplitBandAlignsItsBottomObjects) {
  TTallBand r(1000, 20);
  r.band->SetAllowSplit(true);
  // Beside them a memo grows from 900 to below the page end: the band ends under it.
  auto* side = AddMemo(r.band, "Side", Lines(12), 300, 900, 200, 20);
  side->SetStretchMode(smActualHeight);
  auto* foot = new TfrxShapeView(r.band);
  foot->SetName("Foot");
  foot->SetBounds(0, 990, 100, 10);
  foot->SetAlign(baBottom);
  auto* rule = new TfrxLineView(r.band);
  rule->SetName("Rule");
  rule->SetBounds(600, 960, 0, 10);
  rule->SetStretchMode(smMaxHeight);
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  ASSERT_EQ(r.report.PreviewPages()->Count(), 2);
  TfrxComponent* band = PrintedObject(r.report, 1, "MasterData1");
  TfrxComponent* printedFoot = PrintedObject(r.report, 1, "Foot");
  TfrxComponent* printedRule = PrintedObject(r.report, 1, "Rule");
  ASSERT_NE(band, nullptr);
  ASSERT_NE(printedFoot, nullptr);
  ASSERT_NE(printedRule, nullptr);
  // The part is as high as the rest of the growing memo, well below the foot's place.
  EXPECT_GT(band->Height(), 100);
  EXPECT_NEAR(printedFoot->Top() + printedFoot->Height(), band->Height(), 0.01);
  EXPECT_NEAR(printedRule->Top() + printedRule->Height(), band->Height(), 0.01);
  // The template keeps its design.
  EXPECT_DOUBLE_EQ(foot->Top(), 990);
  EXPECT_DOUBLE_EQ(rule->Height(), 10);
}


TEST(EngineTest, GrowingMemosShiftTheObjectsBelowThem) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 100);
  band->SetRowCount(1);
  band->SetStretched(true);
  auto* grows = AddMemo(band, "Grows", Lines(12), 0, 0, 200, 20);
  grows->SetStretchMode(smActualHeight);
  AddMemo(band, "Beside", "旁边", 300, 0, 200, 20);
  auto* overlapped = AddMemo(band, "Overlapped", "重叠时下移", 0, 40, 200, 18);
  overlapped->SetShiftMode(smWhenOverlapped);
  AddMemo(band, "Always", "总是下移", 0, 80, 200, 18);
  AddMemo(band, "Stays", "不动", 300, 40, 200, 18)->SetShiftMode(smDontShift);
  const double needed = grows->CalcHeight();
  ASSERT_GT(needed, 60);  // twelve lines need far more than 20 pixels
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  EXPECT_NEAR(PrintedObject(report, 0, "Grows")->Height(), needed, 0.01);
  // Overlapped moves only to the bottom of the memo it now overlaps; Always below it
  // moves as far; the neighbours of the memo that did not grow stay.
  EXPECT_NEAR(PrintedObject(report, 0, "Overlapped")->AbsTop(), needed, 0.01);
  EXPECT_NEAR(PrintedObject(report, 0, "Always")->AbsTop(), 80 + needed - 40, 0.01);
  EXPECT_NEAR(PrintedObject(report, 0, "Beside")->AbsTop(), 0, 0.01);
  EXPECT_NEAR(PrintedObject(report, 0, "Stays")->AbsTop(), 40, 0.01);
  // The stretched band ends under its lowest object; the template is as it was.
  EXPECT_NEAR(PrintedObject(report, 0, "MasterData1")->Height(), 80 + needed - 40 + 18, 0.01);
  EXPECT_DOUBLE_EQ(grows->Height(), 20);
  EXPECT_DOUBLE_EQ(band->Height(), 100);
}

// An object moved because it overlaps a grown memo and that grows itself pushes what lies
// under it by both: the distance it moved and its own growth, so nothing under it is covered.
TEST(EngineTest, AnOverlappedMemoThatGrowsPushesTheObjectsBelowByItsGrowthToo) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 100);
  band->SetRowCount(1);
  band->SetStretched(true);
  auto* grows = AddMemo(band, "Grows", Lines(12), 0, 0, 200, 20);
  grows->SetStretchMode(smActualHeight);
  auto* overlapped = AddMemo(band, "Overlapped", Lines(6), 0, 40, 200, 18);
  overlapped->SetShiftMode(smWhenOverlapped);
  overlapped->SetStretchMode(smActualHeight);
  AddMemo(band, "Always", "总是下移", 0, 80, 200, 18);
  const double first = grows->CalcHeight(), second = overlapped->CalcHeight();
  ASSERT_GT(first, 60);
  ASSERT_GT(second, 40);
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  const double moved = first - 40, growth = second - 18;
  EXPECT_NEAR(PrintedObject(report, 0, "Overlapped")->AbsTop(), first, 0.01);
  EXPECT_NEAR(PrintedObject(report, 0, "Overlapped")->Height(), second, 0.01);
  EXPECT_NEAR(PrintedObject(report, 0, "Always")->AbsTop(), 80 + moved + growth, 0.01);
}

TEST(EngineTest, ATallMemoSplitsAcrossPagesOnlyWithAllowSplit) {
  for (bool split : {true, false}) {
    SCOPED_TRACE(split ? "AllowSplit" : "no split");
    TTallBand r(40, 20);
    r.band->SetStretched(true);
    r.band->SetAllowSplit(split);
    auto* memo = static_cast<TfrxMemoView*>(r.band->FindObject("A"));
    memo->Memo()->SetText(Lines(150));
    memo->SetStretchMode(smActualHeight);
    r.band->FindObject("B")->SetTop(memo->CalcHeight() + 40);
    ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
    const auto printed = PrintedMemos(r.report);
    String text;
    std::vector<int> pages;
    for (const TPrinted& p : printed)
      if (p.Name == "A") {
        text += p.Text + "\r\n";
        pages.push_back(p.Page);
      }
    EXPECT_EQ(text, Lines(150));
    if (split) {
      ASSERT_GE(pages.size(), 2u);
      EXPECT_EQ(pages.front(), 1);  // the first lines fill the rest of page 1
    } else {
      EXPECT_EQ(pages, std::vector<int>{2});  // whole, on a page of its own
    }
    EXPECT_EQ(printed.back().Name, "B");
  }
}

TEST(EngineTest, SubreportsPrintTheirPagesBelowTheirBandAndTheLongerOneLeads) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxReportPage* main = AddPage(report);
  auto* band = AddBand<TfrxMasterData>(main, "MasterData1", 0, 60);
  band->SetRowCount(2);
  AddMemo(band, "Main", "主 [Line]");
  const struct {
    const char* Name;
    double Left;
    int Rows;
  } subs[] = {{"SubA", 0, 3}, {"SubB", 300, 5}};
  for (const auto& s : subs) {
    TfrxReportPage* page = AddPage(report);
    auto* master = AddBand<TfrxMasterData>(page, String(s.Name) + "Master", 0, 20);
    master->SetRowCount(s.Rows);
    AddMemo(master, String(s.Name) + "Row", String(s.Name) + " [Line]", 0, 0, 150);
    auto* sub = new TfrxSubreport(band);
    sub->SetName(s.Name);
    sub->SetBounds(s.Left, 20, 250, 20);
    sub->SetPage(page);
    EXPECT_TRUE(page->IsSubReport());
  }
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  // The subreport pages print only inside the main page.
  ASSERT_EQ(report.PreviewPages()->Count(), 1);
  const auto printed = PrintedMemos(report);
  auto at = [&](const String& Name) {
    std::vector<std::pair<double, double>> out;
    for (const TPrinted& p : printed)
      if (p.Name == Name) out.emplace_back(p.Left, p.Top);
    return out;
  };
  EXPECT_EQ(at("Main"), (std::vector<std::pair<double, double>>{{0, 0}, {0, 120}}));
  EXPECT_EQ(at("SubARow"), (std::vector<std::pair<double, double>>{{0, 20}, {0, 40}, {0, 60}, {0, 140}, {0, 160}, {0, 180}}));
  EXPECT_EQ(at("SubBRow").size(), 10u);
  EXPECT_EQ(at("SubBRow").front(), (std::pair<double, double>{300, 20}));
  EXPECT_EQ(at("SubBRow").back(), (std::pair<double, double>{300, 220}));
  // Freeing the subreport frees its page for the report's own page loop.
  delete report.FindObject("SubA");
  EXPECT_FALSE(static_cast<TfrxReportPage*>(report.GetPage(1))->IsSubReport());
}

TEST(EngineTest, ASubreportOnItsParentBandGrowsTheBandWithItsContent) {
  TTravelDb db(8, 10);
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  db.Bind(report, "d0", "select * from tuan where Id <= 3 order by Id");
  db.Bind(report, "d1", "select * from tuan where Id <= 4 order by Id");
  TfrxReportPage* main = AddPage(report);
  auto* master = AddBand<TfrxMasterData>(main, "MasterData1", 0, 30);
  master->SetDataSetName("d0");
  master->SetStretched(true);
  AddMemo(master, "Main", "[d0.\"XianLu\"]");
  // The subreport's content makes the band taller; the band's own objects stay in place.
  auto* after = new TfrxMemoView(master);
  after->SetName("After");
  after->SetBounds(0, 20, 100, 10);
  TfrxReportPage* page = AddPage(report);
  auto* detail = AddBand<TfrxMasterData>(page, "SubMaster", 0, 18);
  detail->SetDataSetName("d1");
  AddMemo(detail, "SubRow", "[d0.\"Id\"]-[d1.\"Id\"]", 10, 0, 150, 18);
  auto* sub = new TfrxSubreport(master);
  sub->SetName("Sub");
  sub->SetBounds(300, 6, 250, 20);
  sub->SetPage(page);
  sub->SetPrintOnParent(true);
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  ASSERT_EQ(report.PreviewPages()->Count(), 1);
  const auto printed = PrintedMemos(report);
  // Four rows of 18 from 6 down: each band is 78 high, the next row starts below it. The
  // printed rows are copies, which carry no names.
  std::vector<TPrinted> rows;
  for (const TPrinted& p : printed) {
    if (p.Text.find('-') != String::npos) rows.push_back(p);
  }
  ASSERT_EQ(rows.size(), 12u);
  for (int m = 0; m < 3; ++m)
    for (int d = 0; d < 4; ++d) {
      const TPrinted& p = rows[static_cast<size_t>(m * 4 + d)];
      EXPECT_EQ(p.Text, IntToStr(m + 1) + "-" + IntToStr(d + 1));
      EXPECT_DOUBLE_EQ(p.Left, 310);
      EXPECT_DOUBLE_EQ(p.Top, m * 78 + 6 + d * 18);
    }
  std::vector<double> mainTops, afterTops;
  for (const TPrinted& p : printed) {
    if (p.Name == "Main") mainTops.push_back(p.Top);
    if (p.Name == "After") afterTops.push_back(p.Top);
  }
  EXPECT_EQ(mainTops, (std::vector<double>{0, 78, 156}));
  EXPECT_EQ(afterTops, (std::vector<double>{20, 98, 176}));
  // The template is as before: the band holds its own objects only, at design height.
  ASSERT_EQ(master->Objects().size(), 3u);
  EXPECT_DOUBLE_EQ(master->Height(), 30);
  EXPECT_EQ(page->Objects().size(), 1u);
}

TEST(EngineTest, LayoutErrorsStopTheRunWithTheirMessage) {
  struct TCase {
    const char* Name;
    std::function<void(TfrxReportPage*)> Build;
    String Error;
  };
  const TCase cases[] = {
      {"footer before its data band",
       [](TfrxReportPage* p) {
         AddBand<TfrxFooter>(p, "Footer1", 0, 20);
         AddBand<TfrxMasterData>(p, "MasterData1", 40, 20)->SetRowCount(2);
       },
       frxResString("enUnconnHeader") + " Footer1"},
      {"group footer without header",
       [](TfrxReportPage* p) {
         AddBand<TfrxMasterData>(p, "MasterData1", 0, 20)->SetRowCount(2);
         AddBand<TfrxGroupFooter>(p, "GroupFooter1", 40, 20);
       },
       frxResString("enUnconnGFooter") + " GroupFooter1"},
      {"group header without data",
       [](TfrxReportPage* p) { AddBand<TfrxGroupHeader>(p, "GroupHeader1", 0, 20); },
       frxResString("enUnconnGroup") + " GroupHeader1"},
      {"detail without master",
       [](TfrxReportPage* p) { AddBand<TfrxDetailData>(p, "DetailData1", 0, 20)->SetRowCount(2); },
       frxResString("enBandPos") + " DetailData1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrxReport report;
    report.EngineOptions()->SilentMode = true;
    c.Build(AddPage(report));
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_GE(report.Errors()->IndexOf(c.Error), 0) << report.Errors()->Text();
    EXPECT_EQ(report.PreviewPages()->Count(), 0);
  }
}

TEST(EngineTest, AggregatesLeaveNullRowsOutOfSumMinAndMax) {
  // Amounts 10, 20, Null, 40, 50, Null.
  TTravelDb db(6, 6, 3);
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  report.EngineOptions()->ConvertNulls = false;
  db.Bind(report, "d0", "select * from tuan order by Id");
  TfrxReportPage* page = AddPage(report);
  auto* master = AddBand<TfrxMasterData>(page, "MasterData1", 40, 20);
  master->SetDataSetName("d0");
  auto* summary = AddBand<TfrxReportSummary>(page, "ReportSummary1", 100, 20);
  AddMemo(summary, "TotalSum", "[SUM(<d0.\"JinE\">)]");
  AddMemo(summary, "TotalMin", "[MIN(<d0.\"JinE\">)]");
  AddMemo(summary, "TotalMax", "[MAX(<d0.\"JinE\">)]");
  AddMemo(summary, "TotalCount", "[COUNT(MasterData1)]");
  AddMemo(summary, "TotalAvg", "[AVG(<d0.\"JinE\">)]");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  const auto printed = PrintedMemos(report);
  EXPECT_EQ(TextsOf(printed, "TotalSum"), std::vector<String>{"120"});
  EXPECT_EQ(TextsOf(printed, "TotalMin"), std::vector<String>{"10"});
  EXPECT_EQ(TextsOf(printed, "TotalMax"), std::vector<String>{"50"});
  EXPECT_EQ(TextsOf(printed, "TotalCount"), std::vector<String>{"6"});
  // The average divides by every record, Null ones included.
  EXPECT_EQ(TextsOf(printed, "TotalAvg"), std::vector<String>{"20"});
}

TEST(EngineTest, RunningTotalsKeepCountingAcrossGroups) {
  TGroupReport r(6, 2);
  AddMemo(r.footer, "Running", "[SUM(<d0.\"JinE\">,MasterData1,2)]", 500);
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  const auto printed = PrintedMemos(r.report);
  EXPECT_EQ(TextsOf(printed, "GSum"), (std::vector<String>{"30", "70", "110"}));
  EXPECT_EQ(TextsOf(printed, "Running"), (std::vector<String>{"30", "100", "210"}));
  // A second run starts from nothing again.
  ASSERT_TRUE(r.report.PrepareReport());
  EXPECT_EQ(TextsOf(PrintedMemos(r.report), "Running"), (std::vector<String>{"30", "100", "210"}));
}

// A memo that hides repeated texts forgets what it printed whenever its band starts a walk
// over its data (a new run, a new master record) or a new group: the first row there shows
// its text again.
TEST(EngineTest, SuppressedRepeatsShowAgainInEveryNewGroupWalkAndRun) {
  TGroupReport r(12, 4);  // groups 1 to 3 of four rows each
  AddMemo(r.header, "HeadSame", "组头", 300)->SetSuppressRepeated(true);
  AddMemo(r.master, "Same", "同", 300)->SetSuppressRepeated(true);
  // Rows 1 and 2 of each group read "a", rows 3 and 4 "b".
  AddMemo(r.master, "Half", "[IIF(<Line> <= 2, 'a', 'b')]", 500)->SetSuppressRepeated(true);
  const std::vector<String> same{"同", "", "", "", "同", "", "", "", "同", "", "", ""};
  const std::vector<String> half{"a", "", "b", "", "a", "", "b", "", "a", "", "b", ""};
  // The group header keeps its memory from group to group: only a first group clears it.
  const std::vector<String> head{"组头", "", ""};
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + IntToStr(run));
    ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
    const auto printed = PrintedMemos(r.report);
    EXPECT_EQ(TextsOf(printed, "Same"), same);
    EXPECT_EQ(TextsOf(printed, "Half"), half);
    EXPECT_EQ(TextsOf(printed, "HeadSame"), head);
  }

  // A detail band walks its rows anew for every master record.
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxReportPage* page = AddPage(report);
  AddBand<TfrxMasterData>(page, "MasterData1", 0, 20)->SetRowCount(3);
  auto* detail = AddBand<TfrxDetailData>(page, "DetailData1", 40, 20);
  detail->SetRowCount(2);
  AddMemo(detail, "Detail", "明细")->SetSuppressRepeated(true);
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  EXPECT_EQ(TextsOf(PrintedMemos(report), "Detail"), (std::vector<String>{"明细", "", "明细", "", "明细", ""}));
}

// Objects placed on the page itself print once on each page run, at their place, with the
// print events of objects in bands: the script's handler runs, the text stretches.
TEST(EngineTest, ObjectsOnThePageItselfPrintWithTheirEvents) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxReportPage* page = AddPage(report);
  auto* band = AddBand<TfrxMasterData>(page, "MasterData1", 0, 20);
  band->SetRowCount(2);
  AddMemo(band, "Row", "[Line]");
  auto* onPage = AddMemo(page, "OnPage", "页上 [1+1]", 300, 500, 200, 18);
  onPage->SetOnBeforePrint("OnPageBeforePrint");
  onPage->SetStretchMode(smActualHeight);
  report.ScriptText()->SetText(
      "procedure OnPageBeforePrint(Sender: TfrxComponent);\n"
      "begin\n"
      "  OnPage.Text := Trim(OnPage.Text) + #13#10 + '脚本' + #13#10 + '第三行';\n"
      "end;\n"
      "begin\nend.");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  const auto printed = PrintedMemos(report);
  std::vector<TPrinted> onPages;
  for (const TPrinted& p : printed)
    if (p.Name == "OnPage") onPages.push_back(p);
  ASSERT_EQ(onPages.size(), 1u);
  EXPECT_EQ(onPages[0], (TPrinted{1, "OnPage", "页上 2\r\n脚本\r\n第三行", 300, 500}));
  // Three lines need more than the design height: the printed memo grew.
  TfrxComponent* grown = PrintedObject(report, 0, "OnPage");
  ASSERT_NE(grown, nullptr);
  EXPECT_GT(grown->Height(), 18);
  EXPECT_EQ(TextsOf(printed, "Row"), (std::vector<String>{"1", "2"}));
  // The page keeps its objects in their order, with their design.
  ASSERT_EQ(page->Objects().size(), 2u);
  EXPECT_EQ(page->Objects()[1], onPage);
  EXPECT_EQ(TrimRight(onPage->Text()), "页上 [1+1]");
  EXPECT_DOUBLE_EQ(onPage->Height(), 18);
}

// A page that begins with a hidden repeat would not show its value at all: a new page (and
// a new page column) shows the text again.
TEST(EngineTest, SuppressedRepeatsShowAgainAtTheTopOfANewPageOrColumn) {
  for (int columns : {1, 2}) {
    SCOPED_TRACE(IntToStr(columns) + " column(s)");
    TfrxReport report;
    report.EngineOptions()->SilentMode = true;
    TfrxReportPage* page = AddPage(report);
    page->SetColumns(columns);
    auto* band = AddBand<TfrxMasterData>(page, "MasterData1", 0, 100);
    band->SetRowCount(25);
    AddMemo(band, "Line", "[Line]");
    AddMemo(band, "Same", "同", 100, 0, 80)->SetSuppressRepeated(true);
    ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
    // Ten rows of 100 pixels fill a column of an A4 page with 10 mm margins.
    const auto printed = PrintedMemos(report);
    const std::vector<String> lines = TextsOf(printed, "Line"), same = TextsOf(printed, "Same");
    ASSERT_EQ(same.size(), 25u);
    for (size_t i = 0; i < same.size(); ++i)
      EXPECT_EQ(same[i], i % 10 == 0 ? "同" : "") << "row " << lines[i];
    EXPECT_EQ(report.PreviewPages()->Count(), columns == 1 ? 3 : 2);
  }
}

// The band switches of the data loop, each on a small report of its own.
TEST(EngineTest, BandSwitchesOfTheDataLoop) {
  struct TCase {
    const char* Name;
    std::function<void(TfrxReport&, TfrxReportPage*)> Build;
    const char* Memo;
    std::vector<String> Printed;
    int Pages;
  };
  auto master = [](TfrxReportPage* p, int Rows) {
    auto* m = AddBand<TfrxMasterData>(p, "MasterData1", 100, 20);
    m->SetRowCount(Rows);
    AddMemo(m, "Row", "行[Line]");
    return m;
  };
  // A detail whose data set has no rows.
  auto emptyDetail = [](TfrxReport& r, TfrxReportPage* p) {
    auto* ds = new TfrxUserDataSet(&r);
    ds->SetUserName("empty");
    ds->SetRangeEnd(reCount);
    ds->SetRangeEndCount(0);
    auto* d = AddBand<TfrxDetailData>(p, "DetailData1", 200, 20);
    d->SetDataSet(ds);
    AddMemo(d, "Detail", "明细");
    return d;
  };
  const TCase cases[] = {
      {"a new page before every record but the first",
       [&](TfrxReport&, TfrxReportPage* p) { master(p, 3)->SetStartNewPage(true); }, "Row",
       {"行1", "行2", "行3"}, 3},
      {"the footer after every record",
       [&](TfrxReport&, TfrxReportPage* p) {
         master(p, 3)->SetFooterAfterEach(true);
         AddMemo(AddBand<TfrxFooter>(p, "Footer1", 140, 20), "Foot", "脚[Line]");
       },
       "Foot", {"脚1", "脚2", "脚3"}, 1},
      {"the footer once after the records",
       [&](TfrxReport&, TfrxReportPage* p) {
         master(p, 3);
         AddMemo(AddBand<TfrxFooter>(p, "Footer1", 140, 20), "Foot", "脚");
       },
       "Foot", {"脚"}, 1},
      // The page prints empty (the engine's PrintIfEmpty).
      {"a master without detail rows is left out",
       [&](TfrxReport& r, TfrxReportPage* p) {
         master(p, 2);
         emptyDetail(r, p);
       },
       "Row", {}, 1},
      {"a master without detail rows prints with PrintIfDetailEmpty",
       [&](TfrxReport& r, TfrxReportPage* p) {
         master(p, 2)->SetPrintIfDetailEmpty(true);
         emptyDetail(r, p);
       },
       "Row", {"行1", "行2"}, 1},
      {"the child follows its band",
       [&](TfrxReport&, TfrxReportPage* p) {
         auto* child = AddBand<TfrxChild>(p, "Child1", 300, 20);
         AddMemo(child, "Child", "子");
         master(p, 2)->SetChild(child);
       },
       "Child", {"子", "子"}, 1},
      {"an invisible band's child prints only when asked",
       [&](TfrxReport&, TfrxReportPage* p) {
         auto* child = AddBand<TfrxChild>(p, "Child1", 300, 20);
         AddMemo(child, "Child", "子");
         auto* m = master(p, 2);
         m->SetChild(child);
         m->SetVisible(false);
       },
       "Child", {}, 1},
      {"an invisible band's child with PrintChildIfInvisible",
       [&](TfrxReport&, TfrxReportPage* p) {
         auto* child = AddBand<TfrxChild>(p, "Child1", 300, 20);
         AddMemo(child, "Child", "子");
         auto* m = master(p, 2);
         m->SetChild(child);
         m->SetVisible(false);
         m->SetPrintChildIfInvisible(true);
       },
       "Child", {"子", "子"}, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrxReport report;
    report.EngineOptions()->SilentMode = true;
    TfrxReportPage* page = AddPage(report);
    c.Build(report, page);
    ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
    EXPECT_EQ(TextsOf(PrintedMemos(report), c.Memo), c.Printed);
    EXPECT_EQ(report.PreviewPages()->Count(), c.Pages);
  }
}

// Keeping a header, a footer or a child with the record next to it: the pair that does not
// fit below nine rows of 100 pixels moves to the next page together, or splits without
// the switch.
TEST(EngineTest, KeepHeaderFooterAndChildMoveWithTheirRecord) {
  struct TCase {
    const char* Name;
    std::function<void(TfrxReportPage*, TfrxMasterData*, bool)> Build;
    const char* First;   // memo of the record side of the pair
    const char* Second;  // memo of the kept band
  };
  const TCase cases[] = {
      {"KeepHeader",
       [](TfrxReportPage* p, TfrxMasterData* m, bool keep) {
         AddMemo(AddBand<TfrxHeader>(p, "Header2", 40, 100), "Head", "表头");
         m->SetKeepHeader(keep);
       },
       "Item", "Head"},
      {"KeepFooter",
       [](TfrxReportPage* p, TfrxMasterData* m, bool keep) {
         AddMemo(AddBand<TfrxFooter>(p, "Footer2", 120, 100), "Foot", "表尾");
         m->SetKeepFooter(keep);
       },
       "Item", "Foot"},
      {"KeepChild",
       [](TfrxReportPage* p, TfrxMasterData* m, bool keep) {
         auto* child = AddBand<TfrxChild>(p, "Child1", 300, 100);
         AddMemo(child, "Sub", "子");
         m->SetChild(child);
         m->SetKeepChild(keep);
       },
       "Item", "Sub"},
  };
  for (const TCase& c : cases)
    for (bool keep : {false, true}) {
      SCOPED_TRACE(String(c.Name) + (keep ? " on" : " off"));
      TfrxReport report;
      report.EngineOptions()->SilentMode = true;
      TfrxReportPage* page = AddPage(report);
      AddBand<TfrxMasterData>(page, "MasterData1", 0, 100)->SetRowCount(9);
      auto* second = AddBand<TfrxMasterData>(page, "MasterData2", 80, 100);
      second->SetRowCount(1);
      AddMemo(second, "Item", "项[Line]");
      c.Build(page, second, keep);
      ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
      const auto printed = PrintedMemos(report);
      const std::vector<String> items = TextsOf(printed, "Item");
      const String last = items.empty() ? String() : items.back();
      const String kept = TextsOf(printed, c.Second).empty() ? String() : TextsOf(printed, c.Second).front();
      const int itemPage = PageOf(printed, "Item", last), keptPage = PageOf(printed, c.Second, kept);
      EXPECT_EQ(report.PreviewPages()->Count(), 2);
      if (keep) {
        EXPECT_EQ(itemPage, 2);
        EXPECT_EQ(keptPage, 2);
      } else {
        EXPECT_NE(itemPage, keptPage);
      }
    }
}

// Below nine rows of 100 pixels a header, a record and its detail row do not fit together.
// KeepTogether keeps the three on one page; KeepHeader keeps the header with the record only,
// and closes the block after the first record also when KeepTogether opened it.
TEST(EngineTest, KeepHeaderEndsTheKeepBlockAfterTheFirstRecord) {
  const struct {
    bool KeepTogether, KeepHeader;
    int HeadPage, ItemPage, DetailPage;
  } cases[] = {
      {true, false, 2, 2, 2},
      {true, true, 1, 1, 2},
      {false, true, 1, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String("KeepTogether ") + (c.KeepTogether ? "on" : "off") + ", KeepHeader " +
                 (c.KeepHeader ? "on" : "off"));
    TfrxReport report;
    report.EngineOptions()->SilentMode = true;
    TfrxReportPage* page = AddPage(report);
    AddBand<TfrxMasterData>(page, "MasterData1", 0, 100)->SetRowCount(9);
    AddMemo(AddBand<TfrxHeader>(page, "Header2", 110, 40), "Head", "表头");
    auto* master = AddBand<TfrxMasterData>(page, "MasterData2", 160, 40);
    master->SetRowCount(1);
    master->SetKeepTogether(c.KeepTogether);
    master->SetKeepHeader(c.KeepHeader);
    AddMemo(master, "Item", "项");
    auto* rows = new TfrxUserDataSet(&report);
    rows->SetUserName("rows");
    rows->SetRangeEnd(reCount);
    rows->SetRangeEndCount(1);
    auto* detail = AddBand<TfrxDetailData>(page, "DetailData1", 210, 100);
    detail->SetDataSet(rows);
    AddMemo(detail, "Detail", "明细");
    ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
    const auto printed = PrintedMemos(report);
    EXPECT_EQ(PageOf(printed, "Head", "表头"), c.HeadPage);
    EXPECT_EQ(PageOf(printed, "Item", "项"), c.ItemPage);
    EXPECT_EQ(PageOf(printed, "Detail", "明细"), c.DetailPage);
  }
}

// A data band of three columns lays its records out across, row by row; the footer
// follows the last row, and a row that passes the page bottom starts the next page.
TEST(EngineTest, AMultiColumnDataBandFillsItsRowsAcross) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxReportPage* page = AddPage(report);
  auto* band = AddBand<TfrxMasterData>(page, "MasterData1", 0, 100);
  band->SetColumns(3);
  band->SetColumnWidth(200);
  band->SetColumnGap(10);
  band->SetRowCount(35);
  AddMemo(band, "Cell", "[Line]", 0, 0, 200, 100);
  AddMemo(AddBand<TfrxFooter>(page, "Footer1", 200, 20), "Foot", "合计");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  const auto printed = PrintedMemos(report);
  // Ten rows of 100 fit a page: thirty records on page 1, five on page 2.
  ASSERT_EQ(TextsOf(printed, "Cell").size(), 35u);
  for (const TPrinted& p : printed) {
    if (p.Name != "Cell") continue;
    const int i = StrToInt(p.Text) - 1;
    SCOPED_TRACE(p.Text);
    EXPECT_EQ(p.Page, i < 30 ? 1 : 2);
    EXPECT_DOUBLE_EQ(p.Left, (i % 3) * 210);
    EXPECT_NEAR(p.Top, ((i % 30) / 3) * 100, 0.01);
  }
  // Records 31 to 33 and 34, 35 make two rows on page 2; the footer comes below them.
  EXPECT_EQ(PageOf(printed, "Foot", "合计"), 2);
  for (const TPrinted& p : printed)
    if (p.Name == "Foot") {
      EXPECT_NEAR(p.Top, 200, 0.01);
    }
}

// A user data set of that many records.
TfrxUserDataSet* Records(TfrxReport& Report, const String& Name, int Count) {
  auto* ds = new TfrxUserDataSet(&Report);
  ds->SetUserName(Name);
  ds->SetRangeEnd(reCount);
  ds->SetRangeEndCount(Count);
  Report.DataSets()->Add(ds);
  return ds;
}

// The report's data set runs the report's pages once per record, a page's data set its
// page once per record; one data set serves one level only.
TEST(EngineTest, ReportAndPageDataSetsRepeatThePages) {
  struct TCase {
    const char* Name;
    bool ReportLevel, PageLevel, BandOnReport, BandOnPage;
    int Pages;
    const char* Error;
  };
  const TCase cases[] = {
      {"report data set", true, false, false, false, 3, nullptr},
      {"page data set", false, true, false, false, 2, nullptr},
      {"both", true, true, false, false, 6, nullptr},
      {"band on the report's", true, false, true, false, 0, "Cannot use the same dataset for Report.DataSet and Band.DataSet"},
      {"band on the page's", false, true, false, true, 0, "Cannot use the same dataset for Page.DataSet and Band.DataSet"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrxReport report;
    report.EngineOptions()->SilentMode = true;
    TfrxUserDataSet* outer = Records(report, "outer", 3);
    TfrxUserDataSet* inner = Records(report, "inner", 2);
    TfrxReportPage* page = AddPage(report);
    if (c.ReportLevel) report.SetDataSet(outer);
    if (c.PageLevel) page->SetDataSet(inner);
    auto* band = AddBand<TfrxMasterData>(page, "MasterData1", 0, 20);
    band->SetRowCount(1);
    if (c.BandOnReport) band->SetDataSet(outer);
    if (c.BandOnPage) band->SetDataSet(inner);
    AddMemo(band, "Row", "行");
    EXPECT_EQ(report.PrepareReport(), c.Error == nullptr) << report.Errors()->Text();
    EXPECT_EQ(report.PreviewPages()->Count(), c.Pages);
    if (c.Error != nullptr) {
      EXPECT_GE(report.Errors()->IndexOf(c.Error), 0) << report.Errors()->Text();
    }
  }
  // The same data set for the report and a page stops the run too.
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxUserDataSet* ds = Records(report, "outer", 3);
  TfrxReportPage* page = AddPage(report);
  report.SetDataSet(ds);
  page->SetDataSet(ds);
  AddBand<TfrxMasterData>(page, "MasterData1", 0, 20)->SetRowCount(1);
  EXPECT_FALSE(report.PrepareReport());
  EXPECT_EQ(report.Errors()->Text(), "Cannot use the same dataset for Report.DataSet and Page.DataSet\r\n");
}

// With the file cache and a memory limit passed at once, finished pages go to the swap
// file as the run goes on and come back whole when shown.
TEST(EngineTest, PagesSwappedOutDuringTheRunComeBackWhole) {
  std::vector<TPrinted> inMemory;
  for (bool cache : {false, true}) {
    SCOPED_TRACE(cache ? "file cache" : "memory");
    TGroupReport r(200, 10);
    r.report.EngineOptions()->UseFileCache = cache;
    r.report.EngineOptions()->MaxMemSize = 0;
    ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
    TfrxXMLItem* pages = r.report.PreviewPages()->Document()->Root()->FindItem("previewpages");
    ASSERT_GE(pages->Count(), 4);
    int swapped = 0;
    for (int i = 0; i < pages->Count(); ++i)
      if (!pages->Items(i)->Loaded()) ++swapped;
    if (cache) EXPECT_GT(swapped, 0);
    else EXPECT_EQ(swapped, 0);
    const auto printed = PrintedMemos(r.report);
    if (!cache) inMemory = printed;
    else EXPECT_EQ(printed, inMemory);
  }
}

TEST(EngineTest, AGroupHeaderWithStartNewPageBeginsEveryGroupButTheFirstOnANewPage) {
  TGroupReport r(30, 10);
  r.header->SetStartNewPage(true);
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  const auto printed = PrintedMemos(r.report);
  EXPECT_EQ(r.report.PreviewPages()->Count(), 3);
  for (int g = 1; g <= 3; ++g) EXPECT_EQ(PageOf(printed, "GH", "组 " + IntToStr(g)), g);
  EXPECT_EQ(PageOf(printed, "Row", "线路10"), 1);
  EXPECT_EQ(PageOf(printed, "Row", "线路11"), 2);
}

// The detail's OnMasterDetail handler runs before each master record's detail rows, so a
// script can point the detail's data at the master record.
TEST(EngineTest, OnMasterDetailRunsBeforeEachMastersDetail) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxReportPage* page = AddPage(report);
  auto* m = AddBand<TfrxMasterData>(page, "MasterData1", 0, 20);
  m->SetRowCount(2);
  auto* d = AddBand<TfrxDetailData>(page, "DetailData1", 40, 20);
  d->SetRowCount(2);
  d->SetOnMasterDetail("DetailOnMasterDetail");
  AddMemo(d, "Detail", "[Get('Calls')]");
  report.Variables()->SetVariable("Calls", 0);
  report.ScriptText()->SetText(
      "procedure DetailOnMasterDetail(Sender: TfrxComponent);\n"
      "begin\n"
      "  Set('Calls', Get('Calls') + 1);\n"
      "end;\n"
      "begin\nend.");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  // Each master record asks its details once before they print (the page asks once more
  // before it starts).
  const std::vector<String> printed = TextsOf(PrintedMemos(report), "Detail");
  ASSERT_EQ(printed.size(), 4u);
  EXPECT_EQ(printed[0], printed[1]);
  EXPECT_EQ(printed[2], printed[3]);
  EXPECT_EQ(StrToInt(printed[2]), StrToInt(printed[0]) + 1);
}

// Before a page starts, it asks every master band of its list whether there is data: each
// master's OnMasterDetail handler runs then, the second master's too although the first
// already has rows.
TEST(EngineTest, ThePageAsksEachMasterBeforeItStarts) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxReportPage* page = AddPage(report);
  auto* first = AddBand<TfrxMasterData>(page, "MasterData1", 0, 20);
  first->SetRowCount(2);
  first->SetOnMasterDetail("FirstAsked");
  AddMemo(first, "First", "[Get('FirstCalls')]");
  auto* second = AddBand<TfrxMasterData>(page, "MasterData2", 40, 20);
  second->SetRowCount(1);
  second->SetOnMasterDetail("SecondAsked");
  AddMemo(second, "Second", "[Get('SecondCalls')]");
  report.Variables()->SetVariable("FirstCalls", 0);
  report.Variables()->SetVariable("SecondCalls", 0);
  report.ScriptText()->SetText(
      "procedure FirstAsked(Sender: TfrxComponent);\n"
      "begin\n"
      "  Set('FirstCalls', Get('FirstCalls') + 1);\n"
      "end;\n"
      "procedure SecondAsked(Sender: TfrxComponent);\n"
      "begin\n"
      "  Set('SecondCalls', Get('SecondCalls') + 1);\n"
      "end;\n"
      "begin\nend.");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  const auto printed = PrintedMemos(report);
  EXPECT_EQ(TextsOf(printed, "First"), (std::vector<String>{"1", "1"}));
  EXPECT_EQ(TextsOf(printed, "Second"), (std::vector<String>{"1"}));
}

TEST(EngineTest, RowCountPrintsABandThatManyTimes) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
  band->SetRowCount(5);
  AddMemo(band, "Line", "[Line]");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  EXPECT_EQ(TextsOf(PrintedMemos(report), "Line"), (std::vector<String>{"1", "2", "3", "4", "5"}));
}

TEST(EngineTest, PageColumnsContinueInTheNextColumnBeforeANewPage) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxReportPage* page = AddPage(report);
  page->SetColumns(2);
  auto* band = AddBand<TfrxMasterData>(page, "MasterData1", 0, 20);
  band->SetRowCount(60);
  AddMemo(band, "Line", "[Line]");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  EXPECT_EQ(report.PreviewPages()->Count(), 1);
  const auto printed = PrintedMemos(report);
  ASSERT_EQ(printed.size(), 60u);
  EXPECT_EQ(printed[51], (TPrinted{1, "Line", "52", 0, 51 * 20}));
  EXPECT_EQ(printed[52].Text, "53");
  EXPECT_NEAR(printed[52].Left, 95 * fr01cm, 0.01);
  EXPECT_NEAR(printed[52].Top, 0, 0.01);
}

TEST(EngineTest, PageHeaderAndFooterFollowTheirFirstPageSwitches) {
  TGroupReport r;
  auto* ph = AddBand<TfrxPageHeader>(r.page, "PageHeader1", 300, 20);
  AddMemo(ph, "PH", "页眉");
  ph->SetPrintOnFirstPage(false);
  auto* pf = AddBand<TfrxPageFooter>(r.page, "PageFooter1", 400, 20);
  AddMemo(pf, "PF", "[Page#]");
  pf->SetPrintOnLastPage(false);
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  const auto printed = PrintedMemos(r.report);
  ASSERT_EQ(r.report.PreviewPages()->Count(), 2);
  EXPECT_EQ(TextsOf(printed, "PH").size(), 1u);
  EXPECT_EQ(PageOf(printed, "PH", "页眉"), 2);
  EXPECT_EQ(TextsOf(printed, "PF"), std::vector<String>{"1"});
  for (const TPrinted& p : printed) {
    if (p.Name == "PF") { EXPECT_NEAR(p.Top, kPageHeight - 20, 0.01); }
  }
}

// The report title and the page header open the first page in the order TitleBeforeHeader
// gives; later pages have the page header alone.
TEST(EngineTest, TitleAndPageHeaderFollowTitleBeforeHeader) {
  for (const bool titleFirst : {true, false}) {
    SCOPED_TRACE(titleFirst);
    TfrxReport report;
    report.EngineOptions()->SilentMode = true;
    TfrxReportPage* page = AddPage(report);
    page->SetTitleBeforeHeader(titleFirst);
    AddMemo(AddBand<TfrxReportTitle>(page, "ReportTitle1", 0, 20), "T", "标题");
    AddMemo(AddBand<TfrxPageHeader>(page, "PageHeader1", 30, 20), "H", "页眉");
    auto* band = AddBand<TfrxMasterData>(page, "MasterData1", 60, 20);
    band->SetRowCount(60);
    AddMemo(band, "Line", "[Line]");
    ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
    const auto printed = PrintedMemos(report);
    std::vector<TPrinted> heads;
    for (const TPrinted& p : printed)
      if (p.Name != "Line") heads.push_back(p);
    const TPrinted title{1, "T", "标题", 0, titleFirst ? 0.0 : 20.0};
    const TPrinted header{1, "H", "页眉", 0, titleFirst ? 20.0 : 0.0};
    const TPrinted header2{2, "H", "页眉", 0, 0};
    const std::vector<TPrinted> expected =
        titleFirst ? std::vector<TPrinted>{title, header, header2} : std::vector<TPrinted>{header, title, header2};
    EXPECT_EQ(heads, expected);
  }
}

// The second column of a page starts below the page header with the column header and the
// data header that reprints on new pages; the page header is not printed again.
TEST(EngineTest, ASecondPageColumnRepeatsItsHeadersButNotThePageHeader) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxReportPage* page = AddPage(report);
  page->SetColumns(2);
  AddMemo(AddBand<TfrxPageHeader>(page, "PageHeader1", 0, 20), "H", "页眉");
  AddMemo(AddBand<TfrxColumnHeader>(page, "ColumnHeader1", 30, 20), "C", "栏头");
  auto* header = AddBand<TfrxHeader>(page, "Header1", 60, 20);
  header->SetReprintOnNewPage(true);
  AddMemo(header, "D", "表头");
  auto* band = AddBand<TfrxMasterData>(page, "MasterData1", 90, 20);
  band->SetRowCount(60);
  AddMemo(band, "Line", "[Line]");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  ASSERT_EQ(report.PreviewPages()->Count(), 1);
  std::vector<TPrinted> heads;
  for (const TPrinted& p : PrintedMemos(report))
    if (p.Name != "Line") heads.push_back(p);
  ASSERT_EQ(heads.size(), 5u);
  EXPECT_EQ(heads[0], (TPrinted{1, "H", "页眉", 0, 0}));
  EXPECT_EQ(heads[1], (TPrinted{1, "C", "栏头", 0, 20}));
  EXPECT_EQ(heads[2], (TPrinted{1, "D", "表头", 0, 40}));
  const double second = 95 * fr01cm;  // half of the 190 mm wide printable area
  EXPECT_EQ(heads[3].Name, "C");
  EXPECT_NEAR(heads[3].Left, second, 0.01);
  EXPECT_NEAR(heads[3].Top, 20, 0.01);
  EXPECT_EQ(heads[4].Name, "D");
  EXPECT_NEAR(heads[4].Left, second, 0.01);
  EXPECT_NEAR(heads[4].Top, 40, 0.01);
  // The second column's rows begin under its headers.
  const auto rows = PrintedMemos(report);
  for (const TPrinted& p : rows)
    if (p.Name == "Line" && std::fabs(p.Left - second) < 0.01) {
      EXPECT_NEAR(p.Top, 60, 0.01) << p.Text;
      break;
    }
}

// A report page that prints on the previous page goes on below the lowest band there, with
// its title but without a page header of its own.
TEST(EngineTest, APageOnThePreviousPageContinuesBelowItsLowestBand) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxReportPage* first = AddPage(report);
  AddMemo(AddBand<TfrxPageHeader>(first, "PageHeader1", 0, 20), "H", "页眉");
  auto* rows = AddBand<TfrxMasterData>(first, "MasterData1", 90, 20);
  rows->SetRowCount(3);
  AddMemo(rows, "Line", "[Line]");
  TfrxReportPage* next = AddPage(report);
  next->SetPrintOnPreviousPage(true);
  AddMemo(AddBand<TfrxPageHeader>(next, "PageHeader2", 0, 20), "H2", "第二页眉");
  AddMemo(AddBand<TfrxReportTitle>(next, "ReportTitle2", 30, 20), "T2", "第二标题");
  auto* more = AddBand<TfrxMasterData>(next, "MasterData2", 90, 20);
  more->SetRowCount(2);
  AddMemo(more, "Line2", "[Line]");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  EXPECT_EQ(report.PreviewPages()->Count(), 1);
  const auto printed = PrintedMemos(report);
  EXPECT_TRUE(TextsOf(printed, "H2").empty());
  EXPECT_EQ(printed, (std::vector<TPrinted>{{1, "H", "页眉", 0, 0},
                                            {1, "Line", "1", 0, 20},
                                            {1, "Line", "2", 0, 40},
                                            {1, "Line", "3", 0, 60},
                                            {1, "T2", "第二标题", 0, 80},
                                            {1, "Line2", "1", 0, 100},
                                            {1, "Line2", "2", 0, 120}}));
}

TEST(EngineTest, PreparedPagesSaveAndLoadBackIdentical) {
  TGroupReport r;
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  TStringStream stream;
  r.report.PreviewPages()->SaveToStream(&stream);
  const String saved = stream.DataString();
  EXPECT_NE(saved.find("<preparedreport"), String::npos);
  EXPECT_NE(saved.find("<page0"), String::npos);
  EXPECT_NE(saved.find("<b1 "), String::npos);
  EXPECT_NE(saved.find("name=\"Page0.GroupHeader1\""), String::npos);

  TfrxReport loaded;
  stream.SetPosition(0);
  loaded.PreviewPages()->LoadFromStream(&stream);
  EXPECT_EQ(loaded.PreviewPages()->Count(), 2);
  EXPECT_EQ(PrintedMemos(loaded), PrintedMemos(r.report));
  // And once more through a file.
  const String file = r.Db.FileName() + ".fp3";
  loaded.PreviewPages()->SaveToFile(file);
  TfrxReport again;
  EXPECT_TRUE(again.PreviewPages()->LoadFromFile(file));
  EXPECT_EQ(PrintedMemos(again), PrintedMemos(r.report));
  EXPECT_FALSE(again.PreviewPages()->LoadFromFile(file + ".missing"));
}

// From the third prepared page on, a page may go to the swap file: a saved prepared report
// marks those pages so, whether or not this run used the file cache.
TEST(EngineTest, SavedPreparedReportMarksPagesFromTheThirdAsSwappable) {
  TGroupReport r(200, 10);
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  ASSERT_GE(r.report.PreviewPages()->Count(), 4);
  TStringStream stream;
  r.report.PreviewPages()->SaveToStream(&stream);
  const String saved = stream.DataString();
  std::vector<String> tags;
  for (size_t at = saved.find("<page0"); at != String::npos; at = saved.find("<page0", at + 1))
    tags.push_back(saved.substr(at, saved.find('>', at) - at + 1));
  ASSERT_EQ(static_cast<int>(tags.size()), r.report.PreviewPages()->Count());
  for (size_t i = 0; i < tags.size(); ++i)
    EXPECT_EQ(tags[i], i < 2 ? String("<page0>") : String("<page0 ld=\"0\">")) << "page " << i + 1;

  TfrxReport loaded;
  stream.SetPosition(0);
  loaded.PreviewPages()->LoadFromStream(&stream);
  EXPECT_EQ(PrintedMemos(loaded), PrintedMemos(r.report));
}

// A template stored as it was built, never laid out: the aligned objects still stand where
// they were created. The band aligns them before printing, and the printed page shows
// them there, also once the prepared pages were saved and loaded again.
struct TStaleAlignReport {
  TfrxReport report;
  double bandWidth = 0;
  TStaleAlignReport() {
    report.EngineOptions()->SilentMode = true;
    TfrxReportPage* page = AddPage(report);
    bandWidth = (210 - 20) * fr01cm;
    auto* rows = AddBand<TfrxMasterData>(page, "MasterData1", 0, 40);
    rows->SetRowCount(2);
    AddMemo(rows, "Label", "线路", 0, 0, 80);
    AddMemo(rows, "Fill", "[Line]", 300, 0, 50)->SetAlign(baWidth);
    AddMemo(rows, "Title", "标题", 0, 20, 200)->SetAlign(baCenter);
    auto* footer = AddBand<TfrxPageFooter>(page, "PageFooter1", 200, 20);
    AddMemo(footer, "Date", "[Date]", 100, 0, 100)->SetAlign(baLeft);
    AddMemo(footer, "PageNo", "[Page#]", 100, 0, 100)->SetAlign(baRight);
  }
};

struct TAlignedPlace {
  String Name;
  double Left, Width;
};

std::vector<TAlignedPlace> PlacedMemosOfStaleAlign(TfrxPreviewPages* Pages) {
  std::vector<TAlignedPlace> out;
  for (int i = 0; i < Pages->Count(); ++i)
    for (TfrxComponent* c : Pages->GetPage(i)->AllObjects())
      if (dynamic_cast<TfrxCustomMemoView*>(c) != nullptr) out.push_back({c->Name(), c->AbsLeft(), c->Width()});
  return out;
}

TEST(PreparedPagesTest, AlignedObjectsPrintWhereTheirBandAlignsThem) {
  TStaleAlignReport r;
  ASSERT_TRUE(r.report.PrepareReport()) << r.report.Errors()->Text();
  const double w = r.bandWidth;
  const std::vector<TAlignedPlace> expected = {
      {"Label", 0, 80},  {"Fill", 80, w - 80}, {"Title", (w - 200) / 2, 200},  // first row
      {"Label", 0, 80},  {"Fill", 80, w - 80}, {"Title", (w - 200) / 2, 200},  // second row
      {"Date", 0, 100},  {"PageNo", w - 100, 100},                              // page footer
  };
  auto check = [&](TfrxPreviewPages* Pages, const char* What) {
    const std::vector<TAlignedPlace> placed = PlacedMemosOfStaleAlign(Pages);
    ASSERT_EQ(placed.size(), expected.size()) << What;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(placed[i].Name, expected[i].Name) << What << " #" << i;
      EXPECT_NEAR(placed[i].Left, expected[i].Left, 0.01) << What << " " << expected[i].Name;
      EXPECT_NEAR(placed[i].Width, expected[i].Width, 0.01) << What << " " << expected[i].Name;
    }
  };
  check(r.report.PreviewPages(), "prepared");

  TStringStream stream;
  r.report.PreviewPages()->SaveToStream(&stream);
  TfrxReport loaded;
  stream.SetPosition(0);
  loaded.PreviewPages()->LoadFromStream(&stream);
  check(loaded.PreviewPages(), "loaded");
}

TEST(EngineTest, StoreEditsAnchorsAndPageSizes) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
  band->SetRowCount(1);
  ASSERT_TRUE(report.PrepareReport());
  TfrxPreviewPages* pages = report.PreviewPages();
  ASSERT_EQ(pages->Count(), 1);
  pages->DeletePage(0);
  EXPECT_EQ(pages->Count(), 1);
  int w = -1, h = -1;
  pages->GetPageSize(-1, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  pages->GetPageSize(0, w, h);
  EXPECT_EQ(w, 794);
  EXPECT_EQ(h, 1123);
  for (int i = 0; i < 3; ++i) pages->InsertEmptyPage(0);
  EXPECT_EQ(pages->Count(), 4);
  pages->SetCurPage(3);
  pages->AddAnchor("Total");
  EXPECT_EQ(pages->GetAnchorPage("total"), 4);
  EXPECT_EQ(pages->GetAnchorPage("Missing"), 1);
  pages->DeletePage(1);
  EXPECT_EQ(pages->Count(), 3);
}

TEST(EngineTest, ClickedLinksOpenOnlyWebAndMailAddresses) {
  struct TCase {
    const char* URL;
    bool Opened;
    int GoToPage;
  };
  const TCase cases[] = {
      {"https://example.com/tour?id=1", true, 0},
      {"http://example.com", true, 0},
      {"mailto:service@example.com", true, 0},
      {"file:///etc/passwd", false, 0},
      {"javascript:alert(1)", false, 0},
      {"/usr/bin/xterm", false, 0},
      {"rm -rf ~", false, 0},
      {"https://example.com\n--help", false, 0},
      {"@3", false, 3},
  };
  std::vector<String> opened;
  TfrxShellOpenProc old = frxSetShellOpen([&opened](const String& URL) { opened.push_back(URL); });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.URL);
    opened.clear();
    TfrxReport report;
    report.EngineOptions()->SilentMode = true;
    auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
    band->SetRowCount(1);
    AddMemo(band, "Link", "链接", 100, 0)->SetURL(c.URL);
    ASSERT_TRUE(report.PrepareReport());
    int wentTo = 0;
    report.PreviewPages()->OnGoToPage = [&wentTo](int PageNo, int) { wentTo = PageNo; };
    const double x = 10 * fr01cm + 150, y = 10 * fr01cm + 5;
    TfrxComponent* hit = report.PreviewPages()->HitTestObject(0, x, y, true, 1, 0, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Name(), "Link");
    EXPECT_EQ(opened.size(), c.Opened ? 1u : 0u);
    EXPECT_EQ(wentTo, c.GoToPage);
    EXPECT_EQ(report.PreviewPages()->HitTestObject(0, x + 300, y, true, 1, 0, 0), nullptr);
  }
  frxSetShellOpen(old);
}

TEST(ScriptClassesTest, ConstantsEnumerationsAndEngineCallsReachScripts) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
  band->SetRowCount(3);
  band->SetOnAfterPrint("MasterData1OnAfterPrint");
  AddMemo(band, "Values", "[fr1cm] [fr01cm] [skDiamond] [skDiagonal2] [pbPrint] [pbOutline] [pbTree] [pbNavigator] [YearOf(Date)]");
  band->SetOnBeforePrint("MasterData1OnBeforePrint");
  AddMemo(band, "FromScript", "", 300);
  report.ScriptText()->SetText(
      "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
      "begin\n"
      "  FromScript.Text := 'X' + IntToStr(<Line>);\n"
      "end;\n"
      "procedure MasterData1OnAfterPrint(Sender: TfrxComponent);\n"
      "begin\n"
      "  if MasterData1.Overflow then Exit;\n"
      "  Engine.AddAnchor('Row' + IntToStr(<Line>));\n"
      "  if <Line> < 3 then Engine.NewPage;\n"
      "end;\n"
      "begin\nend.");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  const auto printed = PrintedMemos(report);
  ASSERT_EQ(printed.size(), 6u);
  // The preview buttons have the bits of the stored PreviewOptions.Buttons: pbOutline
  // is the seventh (pbTree to older scripts), pbNavigator the eleventh and last.
  EXPECT_EQ(printed[0].Text, "37.7953 3.7795 4 6 1 64 64 1024 " + FormatDateTime("yyyy", Date()));
  EXPECT_EQ(TextsOf(printed, "FromScript"), (std::vector<String>{"X1", "X2", "X3"}));
  EXPECT_EQ(report.PreviewPages()->Count(), 3);
  EXPECT_EQ(report.PreviewPages()->GetAnchorPage("Row2"), 2);
  EXPECT_EQ(report.PreviewPages()->GetAnchorPage("Row3"), 3);
}

// The preview has no refresh button among its stored buttons: a script may still name
// pbRefresh (stored scripts do), and the name stands for no button, so the stored bits are
// those of the buttons the script really named and no button is found under it.
TEST(ScriptClassesTest, TheRefreshButtonNameCompilesAndTouchesNoStoredButton) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
  band->SetRowCount(1);
  AddMemo(band, "Shown", "[pbRefresh]");
  AddMemo(band, "FromScript", "", 300);
  report.ScriptText()->SetText(
      "begin\n"
      "  Report.PreviewOptions.Buttons := [pbPrint, pbRefresh, pbNavigator];\n"
      "  if pbRefresh in Report.PreviewOptions.Buttons then FromScript.Text := 'found'\n"
      "  else FromScript.Text := 'not found';\n"
      "end.");
  // The buttons as the script left them, read while the run is on.
  TfrxPreviewButtons during;
  report.OnBeforePrint = [&](TfrxReportComponent*) { during = report.PreviewOptions()->Buttons; };
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  EXPECT_EQ(during, (TfrxPreviewButtons{pbPrint, pbNavigator}));
  const auto printed = PrintedMemos(report);
  EXPECT_EQ(TextsOf(printed, "Shown"), std::vector<String>{"0"});
  EXPECT_EQ(TextsOf(printed, "FromScript"), std::vector<String>{"not found"});
}

TEST(ScriptClassesTest, EngineAndOutlineOperationsSitOnTheirAbstractBases) {
  TfsScript* global = GlobalScriptUnit();
  const struct {
    const char* Class;
    const char* Ancestor;
    const char* Member;
  } cases[] = {{"TfrxCustomEngine", "TPersistent", "NewPage"},
               {"TfrxEngine", "TfrxCustomEngine", "GetAnchorPage"},
               {"TfrxCustomOutline", "TPersistent", "AddItem"},
               {"TfrxOutline", "TfrxCustomOutline", "LevelUp"},
               {"TfrxReport", "TfrxComponent", "ShowReport"}};
  for (const auto& c : cases) {
    TfsClassVariable* cls = global->FindClass(c.Class);
    ASSERT_NE(cls, nullptr) << c.Class;
    EXPECT_EQ(cls->Ancestor, c.Ancestor) << c.Class;
    EXPECT_NE(cls->FindMember(c.Member), nullptr) << c.Class << "." << c.Member;
  }
}

// The report reaches its engine, prepared pages and outline through their bases; scripts
// see the engine's state there, the vertical column and the start of the run included.
TEST(ScriptClassesTest, TheEngineStoreAndOutlineWorkThroughTheirBases) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
  band->SetRowCount(2);
  band->SetOutlineText("'行' + IntToStr(<Line>)");
  AddMemo(band, "State",
          "[Engine.CurVColumn] [YearOf(Engine.StartDate) = YearOf(Date)] "
          "[Engine.StartDate + Engine.StartTime <= Now] [Engine.StartTime < 1]");
  TfrxCustomEngine* engine = report.Engine();
  TfrxCustomPreviewPages* pages = report.PreviewPages();
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  EXPECT_EQ(engine->PreviewPages(), report.PreviewPages());
  EXPECT_EQ(pages->Engine(), engine);
  EXPECT_EQ(pages->Count(), 1);
  int width = 0, height = 0;
  pages->GetPageSize(0, width, height);
  EXPECT_EQ(width, 794);
  TfrxCustomOutline* outline = pages->Outline();
  EXPECT_EQ(outline->PreviewPages(), pages);
  EXPECT_EQ(outline->Engine(), engine);
  outline->LevelRoot();
  ASSERT_EQ(outline->Count(), 2);
  String text;
  int page = -1, top = -1;
  outline->GetItem(1, text, page, top);
  EXPECT_EQ(text, "行2");
  EXPECT_EQ(page, 0);
  EXPECT_EQ(top, 20);
  EXPECT_EQ(TextsOf(PrintedMemos(report), "State"), (std::vector<String>(2, "0 True True True")));
}

// Outline captions and anchor names keep the characters that the prepared-report file
// escapes: the preview shows "A & B" as it was written, and the anchor is found by its
// own name, also after the store was saved and loaded again.
TEST(PreparedPagesTest, OutlineAndAnchorTextsKeepSpecialCharacters) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
  band->SetRowCount(1);
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  TfrxPreviewPages* pages = report.PreviewPages();
  ASSERT_EQ(pages->Count(), 1);
  const char* const texts[] = {"A & B", "\"报价\" <新>", "line\r\nbreak"};
  pages->InsertEmptyPage(0);
  pages->SetCurPage(1);  // the second page: an anchor that is not found gives the first
  for (const char* t : texts) {
    pages->Outline()->LevelRoot();
    pages->Outline()->AddItem(t, 7);
    pages->AddAnchor(t);
  }
  auto check = [&](const char* When) {
    TfrxOutline* outline = pages->Outline();
    outline->LevelRoot();
    ASSERT_EQ(outline->Count(), 3) << When;
    for (int i = 0; i < 3; ++i) {
      String text;
      int page = -1, top = -1;
      outline->GetItem(i, text, page, top);
      EXPECT_EQ(text, texts[i]) << When;
      EXPECT_EQ(page, 1) << When;
      EXPECT_EQ(top, 7) << When;
    }
    for (const char* t : texts) EXPECT_EQ(pages->GetAnchorPage(t), 2) << When << ": " << t;
  };
  check("prepared");
  TStringStream stream;
  pages->SaveToStream(&stream);
  stream.SetPosition(0);
  pages->LoadFromStream(&stream);
  check("loaded");
}

// An outline text whose value is Null (a Null variable here) gives an empty outline entry;
// the run goes on. The page's, the band's and a reprinted page's entries alike.
TEST(PreparedPagesTest, ANullOutlineTextGivesAnEmptyEntry) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  report.Variables()->SetVariable("Nothing", Variant::NullValue());
  TfrxReportPage* page = AddPage(report);
  page->SetOutlineText("Get('Nothing')");
  auto* band = AddBand<TfrxMasterData>(page, "MasterData1", 0, 600);
  band->SetRowCount(3);
  band->SetOutlineText("Get('Nothing')");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  ASSERT_GT(report.PreviewPages()->Count(), 1);  // the page's entry is made again on a new page
  TfrxOutline* outline = report.PreviewPages()->Outline();
  outline->LevelRoot();
  ASSERT_GT(outline->Count(), 0);
  for (int i = 0; i < outline->Count(); ++i) {
    String text = "?";
    int p = -1, top = -1;
    outline->GetItem(i, text, p, top);
    EXPECT_EQ(text, "") << i;
  }
}

// A script may change the engine's state, all of it but DoublePass: a smaller page height
// breaks the pages earlier, a total page count shows in the system variable.
TEST(ScriptClassesTest, ScriptsWriteTheEnginesState) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 100);
  band->SetRowCount(6);
  band->SetOnBeforePrint("MasterData1OnBeforePrint");
  AddMemo(band, "Row", "[Line] [TotalPages] [Engine.CurColumn] [Engine.FinalPass]");
  report.ScriptText()->SetText(
      "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
      "begin\n"
      "  Engine.PageHeight := 250;\n"
      "  Engine.PageWidth := 500;\n"
      "  Engine.TotalPages := 7;\n"
      "  Engine.CurColumn := 1;\n"
      "  Engine.CurVColumn := 0;\n"
      "  Engine.FinalPass := True;\n"
      "  Engine.StartDate := Engine.StartDate;\n"
      "  Engine.StartTime := Engine.StartTime;\n"
      "end;\n"
      "begin\nend.");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  // Two rows of 100 to a page of 250.
  EXPECT_EQ(report.PreviewPages()->Count(), 3);
  EXPECT_EQ(TextsOf(PrintedMemos(report), "Row").front(), "1 7 1 True");
  EXPECT_DOUBLE_EQ(report.Engine()->PageWidth, 500);
}

// One COUNT item of a master band, fed by hand.
class AggregateTest : public ::testing::Test {
protected:
  void SetUp() override {
    item.FReport = &report;
    item.FDataBand = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
    item.FAggregateFunction = agCount;
  }
  TfrxReport report;
  TfrxAggregateItem item;
};

TEST_F(AggregateTest, VerticalColumnsBeyondAThousandAreCounted) {
  for (int column : {1, 1500, 1500, 3000}) {
    item.FVColumn = column;
    item.Calc();
  }
  item.FVColumn = 1500;
  EXPECT_EQ(item.Value().AsInteger(), 2);
  item.FVColumn = 3000;
  EXPECT_EQ(item.Value().AsInteger(), 1);
  item.FVColumn = 2999;
  EXPECT_EQ(item.Value().AsInteger(), 0);
}

TEST_F(AggregateTest, PageFooterKeepBlocksJoinTheValueWhenTheyEnd) {
  item.FIsPageFooter = true;
  item.Calc();
  item.StartKeep();
  item.Calc();
  item.Calc();
  EXPECT_EQ(item.Value().AsInteger(), 1);
  item.Reset();  // the page footer printed before the block moved on
  item.EndKeep();
  EXPECT_EQ(item.Value().AsInteger(), 2);
}

}  // namespace
