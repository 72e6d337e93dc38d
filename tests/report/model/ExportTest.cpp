// The prepared pages' export driver and the export-filter registry, seen through a filter
// that records every call.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Strings.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxPreviewPages.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

// Records each call as a line; can refuse the dialog or the start, throw on an object
// and stop the report after a page.
class TRecordingFilter : public TfrxCustomExportFilter {
public:
  using TfrxCustomExportFilter::TfrxCustomExportFilter;
  // Export calls this only while ShowDialog is on; after SetShowDialog(false) the recorded calls
  // begin with Start.
  TModalResult ShowModal() override {
    Calls.push_back("ShowModal");
    return DialogResult;
  }
  bool Start() override {
    Calls.push_back("Start");
    return StartResult;
  }
  // Index is the zero-based position among the prepared pages, so page number 3 of PageNumbers
  // arrives here as 2.
  void StartPage(TfrxReportPage* Page, int Index) override {
    (void)Page;
    Calls.push_back("StartPage " + IntToStr(Index));
  }
  void ExportObject(TfrxComponent* Obj) override {
    Calls.push_back(Obj->Name());
    // The values are copied during the call because the page stands at its margins only while it
    // is being exported; a position read after Export would be measured from another origin.
    Objects.push_back({Obj->Name(), Obj->AbsLeft(), Obj->AbsTop(), Obj->Width(), Obj->Height()});
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(Obj)) {
      FontSizes.push_back(memo->Font()->Size());
      TotalPages.push_back(memo->TotalPages());
    }
    // The throw comes after the recording, so a failing object still appears in Calls. An empty
    // ThrowOn matches nothing in these tests, as the exported objects all have names.
    if (Obj->Name() == ThrowOn) throw Exception("写入失败");
  }
  void FinishPage(TfrxReportPage* Page, int Index) override {
    Calls.push_back("FinishPage " + IntToStr(Index));
    // Left has to be read here: once the page is finished, the driver may move it back to the
    // origin.
    PageLefts.push_back(Page->Left());
    // Report is the report that Export put into the filter. The flag is set before the possible
    // throw below, so a page can both stop the report and fail.
    if (Index == StopAfter) Report->SetTerminated(true);
    if (FinishPageFails) throw Exception("页面收尾失败");
  }
  void Finish() override {
    Calls.push_back("Finish");
    if (FinishFails) throw Exception("收尾失败");
  }

  // ExportObject fills this by position, so the order of the fields must stay name, left, top,
  // width, height.
  struct TObjectSeen {
    String Name;
    double Left, Top, Width, Height;
  };
  std::vector<String> Calls;
  std::vector<double> PageLefts;
  std::vector<TObjectSeen> Objects;
  std::vector<int> FontSizes, TotalPages;
  TModalResult DialogResult = mrOk;
  bool StartResult = true;
  String ThrowOn;
  // Zero-based index of the page after which the report is stopped; indexes begin at 0, so -1
  // never matches.
  int StopAfter = -1;
  bool FinishPageFails = false, FinishFails = false;

  // The pages started, as indexes.
  std::vector<int> PagesStarted() const {
    std::vector<int> result;
    // rfind with position 0 tests the prefix only, and the ten characters of "StartPage " are cut
    // off before the conversion: "StartPage 3" gives 3, while "FinishPage 3" is passed over.
    for (const String& c : Calls)
      if (c.rfind("StartPage ", 0) == 0) result.push_back(StrToInt(c.substr(10)));
    return result;
  }
};

// A report of Pages pages: each template page has a title band with one memo "M<n>".
struct TPagesReport {
  explicit TPagesReport(int Pages) {
    report.EngineOptions()->SilentMode = true;
    // Names count from 1 and page indexes from 0, so "M2" lies on the page with index 1.
    for (int i = 1; i <= Pages; ++i) {
      TfrxReportPage* page = AddPage(report);
      auto* title = AddBand<TfrxReportTitle>(page, "T" + IntToStr(i), 0, 30);
      AddMemo(title, "M" + IntToStr(i), "第 " + IntToStr(i) + " 页", 50, 5);
    }
  }
  // Kept apart from the constructor so that a test can still change the template pages, such as
  // their margins, before they are prepared.
  bool Prepare() { return report.PrepareReport(); }
  TfrxReport report;
};

// A preview control that only counts how it is locked.
class TCountingPreview : public TfrxCustomPreview {
public:
  using TfrxCustomPreview::TfrxCustomPreview;
  void Init() override {}
  void Lock() override { ++Locks; }
  void Unlock() override { ++Unlocks; }
  void InternalOnProgressStart(TfrxReport*, TfrxProgressType, int) override {}
  void InternalOnProgress(TfrxReport*, TfrxProgressType, int) override {}
  void InternalOnProgressStop(TfrxReport*, TfrxProgressType, int) override {}
  // Counters rather than a flag, so that a repeated or missing unlock shows up.
  int Locks = 0, Unlocks = 0;
};

TEST(ExportTest, CallsTheFilterInOrderWithTheBackgroundFirstAndBandsIncluded) {
  TPagesReport r(2);
  ASSERT_TRUE(r.Prepare()) << r.report.Errors()->Text();
  TRecordingFilter filter;
  EXPECT_TRUE(r.report.PreviewPages()->Export(&filter));
  EXPECT_EQ(filter.Report, &r.report);
  const std::vector<String> expected = {"ShowModal",       "Start", "StartPage 0",     "_pagebackground", "T1", "M1",
                                        "FinishPage 0",    "StartPage 1", "_pagebackground", "T2",         "M2",
                                        "FinishPage 1",    "Finish"};
  EXPECT_EQ(filter.Calls, expected);
  // The page sits at its margins: the memo's absolute position is on the paper.
  const double margin = 10 * fr01cm;
  // Each page gives three objects, namely background, band and memo: Objects[2] is M1 and
  // Objects[3] the second page's background. The assertion guards the indexing below.
  ASSERT_EQ(filter.Objects.size(), 6u);
  const auto& background = filter.Objects[0];
  EXPECT_NEAR(background.Left, margin, 1e-6);
  EXPECT_NEAR(background.Top, margin, 1e-6);
  // The page is its paper in whole pixels; the background leaves the margins out.
  EXPECT_NEAR(background.Width, std::round(210 * fr01cm) - 20 * fr01cm, 1e-6);
  EXPECT_NEAR(background.Height, std::round(297 * fr01cm) - 20 * fr01cm, 1e-6);
  // The band starts at the page's own origin, so only the margin is added to the memo's 50 and 5.
  EXPECT_NEAR(filter.Objects[2].Left, margin + 50, 1e-6);
  EXPECT_NEAR(filter.Objects[2].Top, margin + 5, 1e-6);
  // Memos learn the page count for their total-pages texts.
  EXPECT_EQ(filter.TotalPages, (std::vector<int>{2, 2}));
}

TEST(ExportTest, EndsEarlyWithoutAFilterOrWhenTheDialogOrTheStartRefuses) {
  TPagesReport r(2);
  ASSERT_TRUE(r.Prepare());
  EXPECT_FALSE(r.report.PreviewPages()->Export(nullptr));

  TRecordingFilter cancelled;
  cancelled.DialogResult = mrCancel;
  // A cancelled dialog gives false, and Start is never reached.
  EXPECT_FALSE(r.report.PreviewPages()->Export(&cancelled));
  EXPECT_EQ(cancelled.Calls, std::vector<String>{"ShowModal"});

  TRecordingFilter refused;
  refused.SetShowDialog(false);
  refused.StartResult = false;
  // A refused Start still gives true, unlike a cancelled dialog. No page is started, and Finish is
  // not called either.
  EXPECT_TRUE(r.report.PreviewPages()->Export(&refused));
  EXPECT_EQ(refused.Calls, std::vector<String>{"Start"});
}

TEST(ExportTest, ExportsTheSelectedPagesOnly) {
  // PageNumbers counts from 1 and Pages from 0. With six pages, "1,3,5-" gives 0 and 2, then the
  // open range runs to the last page and adds 4 and 5. A page named twice goes out once, a range
  // running backwards selects nothing, and CurPage overrides PageNumbers.
  struct Case {
    const char* PageNumbers;
    bool CurPage;
    std::vector<int> Pages;
  } cases[] = {
      {"", false, {0, 1, 2, 3, 4, 5}},  {"1,3,5-", false, {0, 2, 4, 5}}, {"3-", false, {2, 3, 4, 5}},
      {"2,2", false, {1}},              {" 6 - 4 ", false, {}},  // selects nothing: not every page
      {" ", false, {0, 1, 2, 3, 4, 5}},
      {"2-4", true, {0}},  // no preview: page 1
  };
  TPagesReport r(6);
  ASSERT_TRUE(r.Prepare());
  for (const Case& c : cases) {
    // A fresh filter for each case, since Calls accumulates and Export may write to PageNumbers.
    TRecordingFilter filter;
    filter.SetShowDialog(false);
    filter.PageNumbers = c.PageNumbers;
    filter.CurPage = c.CurPage;
    EXPECT_TRUE(r.report.PreviewPages()->Export(&filter));
    EXPECT_EQ(filter.PagesStarted(), c.Pages) << c.PageNumbers;
    // This holds for the empty selection too: no page starts, yet the export is closed normally
    // and returns true.
    EXPECT_EQ(filter.Calls.back(), "Finish");
  }
}

TEST(ExportTest, CurrentPageComesFromThePreviewWhichIsLockedMeanwhile) {
  TPagesReport r(4);
  ASSERT_TRUE(r.Prepare());
  TCountingPreview preview;
  r.report.SetPreview(&preview);
  r.report.PreviewPages()->SetCurPreviewPage(3);
  TRecordingFilter filter;
  filter.SetShowDialog(false);
  filter.CurPage = true;
  EXPECT_TRUE(r.report.PreviewPages()->Export(&filter));
  // Export writes the preview's current page number into PageNumbers, and the usual selection then
  // turns 3 into index 2.
  EXPECT_EQ(filter.PageNumbers, "3");
  EXPECT_EQ(filter.PagesStarted(), std::vector<int>{2});
  EXPECT_EQ(preview.Locks, 1);
  EXPECT_EQ(preview.Unlocks, 1);
  // With a preview the built page stays and goes back to the origin.
  TfrxReportPage* page = r.report.PreviewPages()->GetPage(2);
  EXPECT_EQ(page->Left(), 0);
  EXPECT_EQ(page->Top(), 0);
  // The preview was declared after r and is destroyed before it, so it is detached here; otherwise
  // the report would still point to it while being destroyed itself.
  r.report.SetPreview(nullptr);
}

TEST(ExportTest, AFailingObjectStillFinishesItsPageAndTheExport) {
  TPagesReport r(3);
  ASSERT_TRUE(r.Prepare());
  TCountingPreview preview;
  r.report.SetPreview(&preview);
  TRecordingFilter filter;
  filter.SetShowDialog(false);
  filter.ThrowOn = "M2";
  // The exception reaches the caller, but only after the page and the export have been closed and
  // the preview unlocked.
  EXPECT_THROW(r.report.PreviewPages()->Export(&filter), Exception);
  const std::vector<String> tail(filter.Calls.end() - 3, filter.Calls.end());
  EXPECT_EQ(tail, (std::vector<String>{"M2", "FinishPage 1", "Finish"}));
  EXPECT_EQ(filter.PagesStarted(), (std::vector<int>{0, 1}));
  // Two pages were started, yet there is one unlock: the lock spans the whole export, not a single
  // page.
  EXPECT_EQ(preview.Unlocks, 1);
  // The page that failed is back at the origin too.
  EXPECT_EQ(r.report.PreviewPages()->GetPage(1)->Left(), 0);
  r.report.SetPreview(nullptr);
}

TEST(ExportTest, TheFirstFailureIsTheOneReported) {
  // In the first row M1, FinishPage and Finish all throw, and the object's message is the one that
  // arrives. Each later row removes the earliest failure, which lets the next one through.
  struct Case {
    const char* ThrowOn;
    bool FinishPageFails, FinishFails;
    const char* Message;
  } cases[] = {
      {"M1", true, true, "写入失败"},    // the closing calls' failures are dropped
      {"", true, true, "页面收尾失败"},  // the first page's closing fails: no further page
      {"", false, true, "收尾失败"},
  };
  TPagesReport r(2);
  ASSERT_TRUE(r.Prepare());
  for (const Case& c : cases) {
    TRecordingFilter filter;
    filter.SetShowDialog(false);
    filter.ThrowOn = c.ThrowOn;
    filter.FinishPageFails = c.FinishPageFails;
    filter.FinishFails = c.FinishFails;
    // Stays empty if nothing is thrown, which fails the comparison because every expected message
    // has text.
    String message;
    try {
      r.report.PreviewPages()->Export(&filter);
    } catch (const Exception& E) {
      message = E.Message();
    }
    EXPECT_EQ(message, c.Message) << c.ThrowOn;
    EXPECT_EQ(filter.Calls.back(), "Finish") << c.ThrowOn;
  }
}

TEST(ExportTest, TheStopFlagEndsThePageLoopAndIsClearedAtTheStart) {
  TPagesReport r(4);
  ASSERT_TRUE(r.Prepare());
  r.report.SetTerminated(true);  // left over from an earlier run
  TRecordingFilter filter;
  filter.SetShowDialog(false);
  filter.StopAfter = 1;
  std::vector<int> steps;
  int starts = 0, stops = 0;
  // The comparison adds 1 or 0, so progress of other types is not counted.
  r.report.OnProgressStart = [&](TfrxReport*, TfrxProgressType Type, int) { starts += Type == ptExporting; };
  r.report.OnProgress = [&](TfrxReport*, TfrxProgressType Type, int Progress) {
    if (Type == ptExporting) steps.push_back(Progress);
  };
  r.report.OnProgressStop = [&](TfrxReport*, TfrxProgressType Type, int) { stops += Type == ptExporting; };
  // Stopping is not a failure: Export still returns true and Finish is still called.
  EXPECT_TRUE(r.report.PreviewPages()->Export(&filter));
  EXPECT_EQ(filter.PagesStarted(), (std::vector<int>{0, 1}));
  EXPECT_EQ(filter.Calls.back(), "Finish");
  // Progress counts from 1 and includes the page that set the flag, so indexes 0 and 1 report 1
  // and 2.
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 1);
}

TEST(ExportTest, MirroredMarginsPlaceOddIndexesAtTheRightMargin) {
  TPagesReport r(2);
  // The margins are set on the template pages and must be in place before Prepare, which builds
  // the exported pages from them.
  for (int i = 0; i < 2; ++i) {
    auto* page = static_cast<TfrxReportPage*>(r.report.GetPage(i));
    page->SetMirrorMargins(true);
    page->SetLeftMargin(10);
    page->SetRightMargin(30);
  }
  ASSERT_TRUE(r.Prepare());
  TRecordingFilter filter;
  filter.SetShowDialog(false);
  r.report.PreviewPages()->Export(&filter);
  ASSERT_EQ(filter.PageLefts.size(), 2u);
  EXPECT_NEAR(filter.PageLefts[0], 10 * fr01cm, 1e-6);
  EXPECT_NEAR(filter.PageLefts[1], 30 * fr01cm, 1e-6);
  // The background covers the printable width either way.
  EXPECT_NEAR(filter.Objects[3].Width, std::round(210 * fr01cm) - 40 * fr01cm, 1e-6);
}

TEST(ExportTest, AMemoWithAnActiveHighlightGoesOutInTheHighlightFont) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxReportPage* page = AddPage(report);
  auto* title = AddBand<TfrxReportTitle>(page, "T1", 0, 30);
  TfrxMemoView* lit = AddMemo(title, "Lit", "[TotalPages#]");
  lit->Font()->SetSize(10);
  // Both memos have the same two sizes, 10 and 16, and differ in the condition alone, so the sizes
  // seen by the filter show which condition held.
  lit->Highlight()->SetCondition("1 = 1");
  lit->Highlight()->Font()->SetSize(16);
  TfrxMemoView* plain = AddMemo(title, "Plain", "x", 300);
  plain->Font()->SetSize(10);
  plain->Highlight()->SetCondition("1 = 2");
  plain->Highlight()->Font()->SetSize(16);
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  TRecordingFilter filter;
  filter.SetShowDialog(false);
  report.PreviewPages()->Export(&filter);
  EXPECT_EQ(filter.FontSizes, (std::vector<int>{16, 10}));
}

TEST(ExportFilterRegistryTest, FiltersJoinWhenCreatedAndLeaveWhenFreed) {
  TfrxExportFilterCollection* filters = RegisteredExportFilters();
  // The registry is shared by the whole program and may already hold filters, so every check is
  // relative to this count.
  const int before = filters->Count();
  auto first = std::make_unique<TRecordingFilter>();
  {
    TRecordingFilter second;
    ASSERT_EQ(filters->Count(), before + 2);
    // New filters are appended: with before at 0, first is item 0 and second is item 1.
    EXPECT_EQ(filters->Items(before)->Filter, first.get());
    EXPECT_EQ(filters->Items(before + 1)->Filter, &second);
    // Constructing the filter already registered it. Registering it again or passing null leaves
    // the list unchanged, so a filter is never listed twice.
    filters->Register(first.get());  // already there
    filters->Register(nullptr);
    EXPECT_EQ(filters->Count(), before + 2);
  }
  // The end of the inner block destroyed second, and its destruction removed it from the list
  // while first stayed.
  EXPECT_EQ(filters->Count(), before + 1);
  first.reset();
  EXPECT_EQ(filters->Count(), before);
  // Published with its default, as a filter dropped on a form stores it.
  TRecordingFilter probe;
  EXPECT_NE(GetPropInfo(&probe, "ShowDialog"), nullptr);
  EXPECT_TRUE(probe.ShowDialog());
}

}  // namespace
