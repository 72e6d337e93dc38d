#include <gtest/gtest.h>

#include "platform/rtl/Format.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Harness.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxEngine.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxProgress.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

TEST(ProgressTest, CancelSetsTerminatedClosesTheWindowAndFreesTheActiveForm) {
  THarness H;
  TForm main;
  main.SetBounds(10, 10, 400, 300);
  main.Show();
  H.RunUntilIdle();
  ASSERT_EQ(Screen->ActiveForm(), &main);
  {
    TfrxProgress progress;
    progress.AfterConstruction();
    EXPECT_FALSE(main.Enabled());  // disabled while the operation runs
    progress.Execute(10, "正准备第 1 页", true, true);
    EXPECT_TRUE(progress.Visible());
    EXPECT_TRUE(progress.CancelB()->Visible());
    for (int i = 0; i < 5; ++i) progress.Tick();
    EXPECT_EQ(progress.Position(), 5);
    // The bar runs from 0 to the maximum given and stands at the position.
    EXPECT_EQ(progress.Bar()->Min(), 0);
    EXPECT_EQ(progress.Bar()->Max(), 10);
    EXPECT_EQ(progress.Bar()->Position(), 5);
    H.Click(progress.CancelB()->ClientToScreen({10, 10}));
    H.RunUntilIdle();
    EXPECT_TRUE(progress.Terminated());
    EXPECT_FALSE(progress.Visible());
    EXPECT_TRUE(main.Enabled());
    // The flag stays until the next Execute.
    progress.Tick();
    EXPECT_TRUE(progress.Terminated());
    progress.Execute(0, String(), false, false);
    EXPECT_FALSE(progress.Terminated());
    EXPECT_FALSE(progress.CancelB()->Visible());
  }
  EXPECT_TRUE(main.Enabled());
}

TEST(ProgressTest, TheBodyDragsTheWindowAndTheCancelButtonStillClicks) {
  THarness H;
  TfrxProgress progress;
  progress.AfterConstruction();
  progress.Execute(10, "正准备第 1 页", true, true);
  H.RunUntilIdle();
  const int left = progress.Left(), top = progress.Top();
  // From the message label and from the bar: the whole window follows.
  for (TControl* from : {static_cast<TControl*>(progress.LMessage()), static_cast<TControl*>(progress.Bar())}) {
    const int x = progress.Left(), y = progress.Top();
    const TPoint start = from->ClientToScreen({5, 5});
    H.MoveTo(start);
    H.Drag(start, {start.X + 30, start.Y + 20}, 6);
    H.RunUntilIdle();
    EXPECT_EQ(progress.Left(), x + 30) << from->Name();
    EXPECT_EQ(progress.Top(), y + 20) << from->Name();
  }
  EXPECT_EQ(progress.Left(), left + 60);
  EXPECT_EQ(progress.Top(), top + 40);
  H.Click(progress.CancelB()->ClientToScreen({10, 10}));
  H.RunUntilIdle();
  EXPECT_TRUE(progress.Terminated());
}

TEST(ProgressTest, TheWindowHasItsStatedLayout) {
  THarness H;
  TfrxProgress progress;
  progress.AfterConstruction();
  EXPECT_EQ(progress.ClientWidth(), 271);
  EXPECT_EQ(progress.ClientHeight(), 101);
  EXPECT_EQ(progress.Color(), clBtnFace);
  struct TPlace {
    TControl* Control;
    int Left, Top, Width, Height;
  };
  // As designed, before Execute chooses whether the bar shows.
  EXPECT_EQ(progress.LMessage()->Top(), 11);
  EXPECT_TRUE(progress.Bar()->Visible());
  EXPECT_EQ(progress.Bar()->Max(), 100);
  EXPECT_EQ(progress.Position(), 0);
  progress.SetShowBar(true);
  for (const TPlace& p : {TPlace{progress.LMessage(), 16, 15, 237, 20}, TPlace{progress.Bar(), 16, 37, 237, 17},
                          TPlace{progress.CancelB(), 100, 64, 75, 25}}) {
    EXPECT_EQ(p.Control->Left(), p.Left) << p.Control->Name();
    EXPECT_EQ(p.Control->Top(), p.Top) << p.Control->Name();
    EXPECT_EQ(p.Control->Width(), p.Width) << p.Control->Name();
    EXPECT_EQ(p.Control->Height(), p.Height) << p.Control->Name();
  }
  // Without the bar the message sits 20 pixels lower.
  progress.SetShowBar(false);
  EXPECT_EQ(progress.LMessage()->Top(), 35);
  EXPECT_FALSE(progress.Bar()->Visible());
  EXPECT_EQ(progress.LMessage()->Font()->Name(), "Tahoma");
  EXPECT_EQ(progress.LMessage()->Font()->Height(), -11);
  EXPECT_TRUE(progress.CancelB()->Cancel());
  EXPECT_EQ(progress.CancelB()->ModalResult(), 2);
}

// The controls carry their names, so that the localized texts find them.
TEST(ProgressTest, TheControlsAreNamedAndLocalized) {
  THarness H;
  TfrxProgress progress;
  progress.AfterConstruction();
  EXPECT_EQ(progress.FindComponent("LMessage"), progress.LMessage());
  EXPECT_EQ(progress.FindComponent("Bar"), progress.Bar());
  EXPECT_EQ(progress.FindComponent("CancelB"), progress.CancelB());
  EXPECT_EQ(progress.CancelB()->Caption(), "取消");
  EXPECT_EQ(progress.Bar()->Step(), 1);
}

TEST(ProgressTest, WithoutTheBarTheMessageSitsLower) {
  THarness H;
  TfrxProgress progress;
  progress.AfterConstruction();
  progress.Execute(100, "正打印第 3 页", true, true);
  EXPECT_EQ(progress.LMessage()->Caption(), "正打印第 3 页");
  const int withBar = progress.LMessage()->Top();
  progress.SetShowBar(false);
  EXPECT_FALSE(progress.Bar()->Visible());
  EXPECT_EQ(progress.LMessage()->Top() - withBar, 20);
}

// The window's handlers are published under their names and its events run them by name;
// run by name, each does what the window's own event does.
TEST(ProgressTest, TheHandlersArePublishedAndBoundByName) {
  THarness H;
  TForm main;
  main.SetBounds(10, 10, 400, 300);
  main.Show();
  H.RunUntilIdle();
  TfrxProgress progress;
  const TClass cls = TfrxProgress::StaticClass();
  const struct {
    const char* Method;
    TNotifyEvent TfrxProgress::*Event;  // null: the cancel button's click
  } bindings[] = {{"FormCreate", &TfrxProgress::OnCreate},
                  {"FormHide", &TfrxProgress::OnHide},
                  {"CancelBClick", nullptr}};
  for (const auto& b : bindings) {
    SCOPED_TRACE(b.Method);
    PMethodInfo method = FindPublishedMethod(cls, b.Method);
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->DeclaringClass, cls);
    const TNotifyEvent& event = b.Event != nullptr ? progress.*b.Event : progress.CancelB()->OnClick;
    TObject* bound = nullptr;
    EXPECT_EQ(MethodOfHandler(event, &bound), method);
    EXPECT_EQ(bound, &progress);
  }
  // Made as the report makes it: its creation runs FormCreate through OnCreate.
  EXPECT_TRUE(main.Enabled());
  progress.AfterConstruction();
  EXPECT_FALSE(main.Enabled());
  EXPECT_EQ(progress.Bar()->Max(), 100);
  // Called by name: the hide handler gives the remembered window its input back, the
  // cancel handler sets Terminated and closes the window.
  FindPublishedMethod(cls, "FormHide")->Call(&progress, &progress);
  EXPECT_TRUE(main.Enabled());
  progress.Execute(10, "正准备第 1 页", true, true);
  ASSERT_TRUE(progress.Visible());
  FindPublishedMethod(cls, "CancelBClick")->Call(&progress, progress.CancelB());
  H.RunUntilIdle();
  EXPECT_TRUE(progress.Terminated());
  EXPECT_FALSE(progress.Visible());

  // The window the report shows while it runs is bound the same way.
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
  band->SetRowCount(60);
  AddMemo(band, "Row", "[Line]");
  int checked = 0;
  report.OnProgress = [&](TfrxReport* Sender, TfrxProgressType, int) {
    TfrxProgress* window = Sender->ProgressWindow();
    ASSERT_NE(window, nullptr);
    for (const auto& b : bindings) {
      SCOPED_TRACE(String("the report's window: ") + b.Method);
      const TNotifyEvent& event = b.Event != nullptr ? window->*b.Event : window->CancelB()->OnClick;
      TObject* bound = nullptr;
      EXPECT_EQ(MethodOfHandler(event, &bound), FindPublishedMethod(cls, b.Method));
      EXPECT_EQ(bound, window);
    }
    ++checked;
  };
  ASSERT_TRUE(report.PrepareReport());
  EXPECT_EQ(checked, 2);
}

// A report of Rows rows of 20 pixels, about 52 to a page.
struct TRowsReport {
  explicit TRowsReport(int Rows) {
    report.EngineOptions()->SilentMode = true;
    TfrxReportPage* page = AddPage(report);
    auto* band = AddBand<TfrxMasterData>(page, "MasterData1", 0, 20);
    band->SetRowCount(Rows);
    AddMemo(band, "Row", "[Line]");
    // The window's message as each step found it (the step then writes its own), and
    // the last one when the preparation ends.
    report.OnProgress = [this](TfrxReport* Sender, TfrxProgressType, int Page) {
      TfrxProgress* window = Sender->ProgressWindow();
      Seen.push_back(window != nullptr ? window->Message() : "(none)");
      if (OnStep) OnStep(window, Page);
    };
    report.OnProgressStop = [this](TfrxReport* Sender, TfrxProgressType, int) {
      Seen.push_back(Sender->ProgressWindow() != nullptr ? Sender->ProgressWindow()->Message() : "(none)");
    };
  }
  TfrxReport report;
  std::vector<String> Seen;
  std::function<void(TfrxProgress* Window, int Page)> OnStep;
};

TEST(ProgressTest, TheReportShowsItsProgressAndCancelStopsThePreparation) {
  THarness H;
  TForm main;
  main.SetBounds(10, 10, 400, 300);
  main.Show();
  H.RunUntilIdle();
  TRowsReport r(500);
  bool disabled = false;
  r.OnStep = [&](TfrxProgress* Window, int Page) {
    ASSERT_NE(Window, nullptr);
    EXPECT_TRUE(Window->Visible());
    disabled = disabled || !main.Enabled();
    // The user presses cancel while page 3 is being prepared.
    if (Page == 3) H.Click(Window->CancelB()->ClientToScreen({10, 10}));
  };
  r.report.PrepareReport();
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(r.report.Terminated());
  // The rows of page 3 that were printed stay; no page 4 is started.
  EXPECT_EQ(r.report.PreviewPages()->Count(), 3);
  EXPECT_EQ(r.Seen, (std::vector<String>{"", "正准备第 1 页", "正准备第 2 页", "正准备第 3 页"}));
  EXPECT_EQ(r.report.ProgressWindow(), nullptr);
  EXPECT_TRUE(main.Enabled());
  // The next preparation starts afresh and runs to the end.
  r.OnStep = nullptr;
  ASSERT_TRUE(r.report.PrepareReport());
  EXPECT_FALSE(r.report.Terminated());
  EXPECT_EQ(r.report.PreviewPages()->Count(), 10);
}

TEST(ProgressTest, TheFirstOfTwoPassesSaysSoAndShowProgressOffShowsNoWindow) {
  THarness H;
  {
    TRowsReport r(60);
    r.report.EngineOptions()->DoublePass = true;
    ASSERT_TRUE(r.report.PrepareReport());
    EXPECT_EQ(r.Seen, (std::vector<String>{"", "第一次处理: 第 1 页", "第一次处理: 第 2 页", "正准备第 1 页",
                                           "正准备第 2 页"}));
  }
  {
    TRowsReport r(60);
    r.report.SetShowProgress(false);
    ASSERT_TRUE(r.report.PrepareReport());
    EXPECT_EQ(r.Seen, std::vector<String>(3, "(none)"));
  }
}

// A run that adds no page for a long time, here over the rows of invisible data bands,
// reaches no progress step; a cancel still stops it, at the next row.
TEST(ProgressTest, CancelStopsARunThatAddsNoPages) {
  THarness H;
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxReportPage* page = AddPage(report);
  for (int i = 1; i <= 3; ++i) {
    auto* band = AddBand<TfrxMasterData>(page, "MasterData" + IntToStr(i), (i - 1) * 20, 20);
    band->SetRowCount(2000);
    band->SetVisible(false);
    AddMemo(band, "Hidden" + IntToStr(i), "[Line]");
  }
  int rows = 0, steps = 0;
  report.OnProgress = [&](TfrxReport*, TfrxProgressType, int) { ++steps; };
  report.OnBeforePrint = [&](TfrxReportComponent* Sender) {
    if (dynamic_cast<TfrxMasterData*>(Sender) == nullptr || ++rows != 5) return;
    ASSERT_NE(report.ProgressWindow(), nullptr);
    H.Click(report.ProgressWindow()->CancelB()->ClientToScreen({10, 10}));
  };
  report.PrepareReport();
  EXPECT_TRUE(report.Terminated());
  EXPECT_EQ(rows, 5) << "no row after the cancel, of this band or the next";
  EXPECT_EQ(steps, 1) << "the run added no page after the first";
  EXPECT_EQ(report.PreviewPages()->Count(), 1);
}

// The data loop handles window messages each time it starts: a cancel pressed while a
// record prints stops the run before that record's details, not only at the next page.
TEST(ProgressTest, CancelStopsTheDataLoopWithinThePage) {
  THarness H;
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxReportPage* page = AddPage(report);
  auto* master = AddBand<TfrxMasterData>(page, "MasterData1", 0, 20);
  master->SetRowCount(5);
  AddMemo(master, "Master", "[Line]");
  auto* detail = AddBand<TfrxDetailData>(page, "DetailData1", 40, 20);
  detail->SetRowCount(3);
  AddMemo(detail, "Detail", "[Line]");
  report.OnBeforePrint = [&](TfrxReportComponent* Sender) {
    if (Sender != master || report.Engine()->CurLine != 2) return;
    ASSERT_NE(report.ProgressWindow(), nullptr);
    H.Click(report.ProgressWindow()->CancelB()->ClientToScreen({10, 10}));
  };
  report.PrepareReport();
  EXPECT_TRUE(report.Terminated());
  const auto printed = PrintedMemos(report);
  EXPECT_EQ(TextsOf(printed, "Master"), (std::vector<String>{"1", "2"}));
  EXPECT_EQ(TextsOf(printed, "Detail"), (std::vector<String>{"1", "2", "3"}));
  EXPECT_EQ(report.PreviewPages()->Count(), 1);
}

}  // namespace
