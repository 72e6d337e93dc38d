// Showing and designing a report through the preview and designer that the later
// libraries register, and a clear refusal when the program has none.
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Controls.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Harness.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxEngine.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxProgress.h"
#include "tests/report/model/EngineFixtures.h"

class TTestPreview : public TfrxCustomPreview {
  TRAVEL_CLASS(TTestPreview, TfrxCustomPreview)
public:
  using TfrxCustomPreview::TfrxCustomPreview;
  void Init() override {
    ++Inits;
    InitReport = Report();
    InitPages = PreviewPages();
  }
  void Lock() override {}
  void Unlock() override {}
  // Start, page values and stop go into one list, so a single comparison checks both the values
  // and their order.
  void InternalOnProgressStart(TfrxReport*, TfrxProgressType, int) override { Progress.push_back("start"); }
  void InternalOnProgress(TfrxReport*, TfrxProgressType, int Value) override { Progress.push_back(IntToStr(Value)); }
  void InternalOnProgressStop(TfrxReport*, TfrxProgressType, int) override { Progress.push_back("stop"); }
  std::vector<String> Progress;
  int Inits = 0;
  TfrxReport* InitReport = nullptr;
  TfrxPreviewPages* InitPages = nullptr;
};

// A designer with no editing behaviour: it counts data tree refreshes and closes on request. The
// remaining overrides do nothing or return a fixed answer.
class TTestDesigner : public TfrxCustomDesigner {
  TRAVEL_CLASS(TTestDesigner, TfrxCustomDesigner)
public:
  using TfrxCustomDesigner::TfrxCustomDesigner;
  TStrings* ScriptLines() override { return &FLines; }
  bool EditExpression(String&) override { return false; }
  void LockViews() override {}
  void RebuildPageTabs(int) override {}
  void ReloadReportView() override {}
  void RefreshDataTree() override { ++DataTreeRefreshes; }
  void RefreshPage() override {}
  // Setting Closed is what lets a waiting DesignReport or DesignPreviewPage return, so a queued
  // step has to call this.
  void Finish() { SetClosed(true); }
  int DataTreeRefreshes = 0;

private:
  TStringList FLines;
};

TRAVEL_IMPLEMENT_CLASS(TTestPreview, TfrxCustomPreview)
TRAVEL_IMPLEMENT_CLASS(TTestDesigner, TfrxCustomDesigner)

namespace {

// Registers the test's makers for one test, and none again afterwards.
struct TScopedMakers {
  // Both makers capture this, so the object must stay at its address and outlive every call that
  // could open a window. Declare it before the calls that use it; the destructor unregisters the
  // makers.
  explicit TScopedMakers(bool Preview = true, bool Designer = true) {
    if (Preview)
      frxSetPreviewWindowMaker([this](TfrxReport*) {
        ++Windows;
        auto* form = new TForm();
        form->SetBounds(0, 0, 400, 300);
        auto* preview = new TTestPreview(form);
        preview->SetParent(form);
        // LastForm is a tracking reference, so Alive() can still be asked once the window has been
        // freed. LastPreview is a plain pointer and may be used only while the form lives.
        LastForm = TObjectRef(form);
        LastPreview = preview;
        // The third member receives the status line text; each one set is appended, so Status
        // holds the whole history and not just the latest text.
        return TfrxPreviewWindow{form, preview, [this](const String& Text) { Status.push_back(Text); }};
      });
    if (Designer)
      frxSetDesignerMaker([this](TfrxReport* Report, bool PreviewDesigner) {
        auto* designer = new TTestDesigner(nullptr, Report, PreviewDesigner);
        // A plain pointer that the fixture does not delete; tests use it only inside steps, while
        // the designer is open.
        LastDesigner = designer;
        ++Designers;
        return designer;
      });
  }
  // The makers are global to the program. Left registered, they would call into a destroyed object
  // and would also break the test that expects no preview or designer.
  ~TScopedMakers() {
    frxSetPreviewWindowMaker(nullptr);
    frxSetDesignerMaker(nullptr);
  }
  int Windows = 0, Designers = 0;
  std::vector<String> Status;  // the preview window's status line, as set
  TObjectRef LastForm;
  TTestPreview* LastPreview = nullptr;
  TTestDesigner* LastDesigner = nullptr;
};

// One page, one row.
struct TOneRowReport {
  TOneRowReport() {
    report.EngineOptions()->SilentMode = true;
    auto* band = AddBand<TfrxMasterData>(AddPage(report), "MasterData1", 0, 20);
    // With no data set bound, the row count alone drives the band: 1 prints Memo1 once.
    band->SetRowCount(1);
    AddMemo(band, "Memo1", "行");
  }
  TfrxReport report;
};

TEST(PrepareReportTest, AMissingDataSetStopsTheRunBeforeItStarts) {
  TOneRowReport r;
  int begun = 0;
  r.report.OnBeginDoc = [&](TObject*) { ++begun; };
  // The entry has a name but no data set object behind it, which is the unresolved state the run
  // must refuse.
  r.report.DataSets()->Add(nullptr);
  r.report.DataSets()->Items(0)->SetDataSetName("Tours");
  // Two failing runs and still one error below: each run starts its error list afresh instead of
  // adding to the last one.
  for (int run = 0; run < 2; ++run) EXPECT_FALSE(r.report.PrepareReport());
  ASSERT_EQ(r.report.Errors()->Count(), 1);
  EXPECT_EQ(r.report.Errors()->Strings(0), "数据集 \"Tours\" 不存在");
  EXPECT_EQ(r.report.PreviewPages()->Count(), 0);
  EXPECT_EQ(begun, 0);

  r.report.DataSets()->Clear();
  EXPECT_TRUE(r.report.PrepareReport());
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(r.report.PreviewPages()->Count(), 1);
}

TEST(ShowDesignTest, WithoutPreviewOrDesignerTheCallsSaySo) {
  THarness H;
  TfrxReport empty;
  try {
    empty.ShowReport();
    // Reached only if ShowReport returns normally. The failure is recorded without throwing, so
    // the catch below does not swallow it.
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("没有可用的报表预览"), String::npos) << e.Message();
  }
  try {
    empty.DesignReport();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("没有可用的报表设计器"), String::npos) << e.Message();
  }
  EXPECT_EQ(empty.PagesCount(), 0);  // nothing was added for a designer that never came
  // Unlike DesignReport, this call answers false when there is no designer and does not throw.
  EXPECT_FALSE(empty.DesignPreviewPage());
  EXPECT_FALSE(frxHasDesigner());
}

TEST(ShowDesignTest, AModalPreviewShowsAtOnceAndTheTimerPreparesThePages) {
  THarness H;
  TScopedMakers makers;
  TOneRowReport r;
  int pagesAtShow = -1, pagesLater = -1;
  // Both steps are queued before ShowReport because the modal call does not return until the
  // window closes. The first sees 0 pages and advances the clock so that the timer prepares the
  // report; the second sees 1 page and closes the form.
  H.Then([&] {
    ASSERT_NE(makers.LastPreview, nullptr);
    EXPECT_EQ(makers.LastPreview->InitReport, &r.report);
    EXPECT_EQ(makers.LastPreview->InitPages, r.report.PreviewPages());
    EXPECT_EQ(r.report.Preview(), makers.LastPreview);
    pagesAtShow = r.report.PreviewPages()->Count();
    H.Advance(50);
  });
  H.Then([&] {
    pagesLater = r.report.PreviewPages()->Count();
    makers.LastForm.As<TForm>()->Close();
  });
  r.report.ShowReport();
  EXPECT_EQ(makers.Windows, 1);
  EXPECT_EQ(pagesAtShow, 0);
  EXPECT_EQ(pagesLater, 1);
  EXPECT_EQ(TextsOf(PrintedMemos(r.report), "Memo1"), std::vector<String>{"行"});
  // The window is freed and forgotten when it closes.
  EXPECT_FALSE(makers.LastForm.Alive());
  EXPECT_EQ(r.report.Preview(), nullptr);
  // No step is left over, so both ran inside the one ShowReport call.
  EXPECT_FALSE(H.Backend().HasSteps());
}

TEST(ShowDesignTest, OldStyleProgressShowsOnlyWhatPrepared) {
  THarness H;
  TScopedMakers makers;
  TOneRowReport r;
  // Old-style progress prepares first and shows afterwards. A failed preparation therefore opens
  // no window, and a good one already has its page at the first step, where the timer-driven
  // preview had 0.
  r.report.SetOldStyleProgress(true);
  r.report.DataSets()->Add(nullptr);
  r.report.DataSets()->Items(0)->SetDataSetName("missing");
  r.report.ShowReport();  // the data set is missing: preparing fails, nothing is shown
  EXPECT_EQ(makers.Windows, 0);

  r.report.DataSets()->Clear();
  int pagesAtShow = -1;
  H.Then([&] {
    pagesAtShow = r.report.PreviewPages()->Count();
    makers.LastForm.As<TForm>()->Close();
  });
  r.report.ShowReport();
  EXPECT_EQ(makers.Windows, 1);
  EXPECT_EQ(pagesAtShow, 1);
}

TEST(ShowDesignTest, AnAttachedPreviewControlIsUsedAndForgottenWhenFreed) {
  THarness H;
  TScopedMakers makers;
  TOneRowReport r;
  auto other = std::make_unique<TTestPreview>();
  auto preview = std::make_unique<TTestPreview>();
  r.report.SetPreview(other.get());
  // Attaching the second control detaches the first, whose report and pages must both become null.
  r.report.SetPreview(preview.get());
  EXPECT_EQ(other->Report(), nullptr);  // the old control lets go
  EXPECT_EQ(other->PreviewPages(), nullptr);
  EXPECT_EQ(preview->Inits, 1);
  r.report.ShowReport();
  EXPECT_EQ(makers.Windows, 0);
  // SetPreview initialised the control once and ShowReport does so again, hence 2. No window is
  // made, because the attached control is used.
  EXPECT_EQ(preview->Inits, 2);
  // With an attached control ShowReport has already returned, so the test itself moves the clock
  // to let the pages be prepared.
  H.Advance(50);
  H.RunUntilIdle();
  EXPECT_EQ(r.report.PreviewPages()->Count(), 1);
  // Destroying the control must clear the report's pointer to it; otherwise the report would keep
  // a dangling preview.
  preview.reset();
  EXPECT_EQ(r.report.Preview(), nullptr);
}

TEST(ShowDesignTest, DesignReportWaitsForTheDesignerAndGivesANewReportItsFirstPage) {
  THarness H;
  TScopedMakers makers;
  for (bool dotMatrix : {false, true}) {
    SCOPED_TRACE(dotMatrix);
    TfrxReport report;
    report.SetDotMatrixReport(dotMatrix);
    // Starts as modified so that the step can see DesignReport clear the flag on opening.
    // modifiedWhileOpen starts true for the same reason: a step that never ran would fail the
    // check.
    report.SetModified(true);
    bool modifiedWhileOpen = true;
    H.Then([&] {
      ASSERT_NE(makers.LastDesigner, nullptr);
      EXPECT_FALSE(makers.LastDesigner->IsPreviewDesigner());
      EXPECT_TRUE(makers.LastDesigner->Visible());
      modifiedWhileOpen = report.Modified();
      // The nested call must return at once. A second designer would raise the count to before + 2
      // and replace LastDesigner.
      report.DesignReport();  // one is open: nothing
      makers.LastDesigner->MarkModified(true);
      makers.LastDesigner->Finish();
    });
    const int before = makers.Designers;
    report.DesignReport();
    EXPECT_EQ(makers.Designers, before + 1);
    EXPECT_FALSE(modifiedWhileOpen);
    // The report was unmodified while the designer opened; the mark made in the designer is what
    // sets it again.
    EXPECT_TRUE(report.Modified());
    ASSERT_EQ(report.PagesCount(), 1);
    EXPECT_EQ(report.GetPage(0)->Name(), "Page1");
    // The first page's class follows the report kind: a TfrxDMPPage exactly when dotMatrix is
    // true.
    EXPECT_EQ(dynamic_cast<TfrxDMPPage*>(report.GetPage(0)) != nullptr, dotMatrix);
  }
}

TEST(ShowDesignTest, TheDesignerHearsOfAFreedDataSetOfTheList) {
  THarness H;
  TScopedMakers makers;
  TfrxReport report;
  // Both data sets are created without an owner, so the step can delete them itself while the
  // designer is open.
  auto* listed = new TfrxUserDataSet(nullptr);
  listed->SetUserName("listed");
  auto* other = new TfrxUserDataSet(nullptr);
  other->SetUserName("other");
  report.DataSets()->Add(listed);
  int afterOther = -1, afterListed = -1;
  H.Then([&] {
    // Deleting the unlisted data set leaves the refresh count at 0; deleting the listed one raises
    // it to 1 and drops its entry from the report's list.
    delete other;
    afterOther = makers.LastDesigner->DataTreeRefreshes;
    delete listed;
    afterListed = makers.LastDesigner->DataTreeRefreshes;
    makers.LastDesigner->Finish();
  });
  report.DesignReport();
  EXPECT_EQ(afterOther, 0);
  EXPECT_EQ(afterListed, 1);
  EXPECT_EQ(report.DataSets()->Count(), 0);
}

TEST(ShowDesignTest, DesigningAPreviewPageAnswersWhetherItChanged) {
  THarness H;
  TScopedMakers makers;
  TfrxReport report;
  // The answer is the designer's modified mark: true on the first pass, false on the second. The
  // second pass also shows that the first answer does not stick.
  for (bool change : {true, false}) {
    H.Then([&] {
      EXPECT_TRUE(makers.LastDesigner->IsPreviewDesigner());
      makers.LastDesigner->MarkModified(change);
      makers.LastDesigner->Finish();
    });
    EXPECT_EQ(report.DesignPreviewPage(), change);
  }
  EXPECT_EQ(report.PagesCount(), 0);  // no page is added for a preview page
}

TEST(ShowDesignTest, APreparationShowsItsProgressInTheAttachedPreviewOrOldStyleInItsWindow) {
  THarness H;
  TOneRowReport r;
  auto* band = static_cast<TfrxDataBand*>(r.report.FindObject("MasterData1"));
  band->SetRowCount(120);  // three pages
  TTestPreview preview;
  r.report.SetPreview(&preview);
  std::vector<bool> windows;
  // Adds one entry per progress call, so the vector's length checks the number of calls (3, one
  // per page) and its values check whether a progress window existed.
  r.report.OnProgress = [&](TfrxReport* Sender, TfrxProgressType, int) {
    windows.push_back(Sender->ProgressWindow() != nullptr);
  };
  ASSERT_TRUE(r.report.PrepareReport());
  // The preview counts from 0.
  EXPECT_EQ(preview.Progress, (std::vector<String>{"start", "0", "1", "2", "stop"}));
  EXPECT_EQ(windows, std::vector<bool>(3, false));

  preview.Progress.clear();
  windows.clear();
  r.report.SetOldStyleProgress(true);
  ASSERT_TRUE(r.report.PrepareReport());
  // Old-style progress bypasses the attached preview entirely: it gets no start, value or stop,
  // and the progress window exists during all three calls.
  EXPECT_TRUE(preview.Progress.empty());
  EXPECT_EQ(windows, std::vector<bool>(3, true));
  r.report.SetPreview(nullptr);
}

TEST(ShowDesignTest, ProgressMessagesGoToThePreviewStatusLineOrTheProgressWindow) {
  THarness H;
  TScopedMakers makers;
  TOneRowReport r;
  // Non-modal, so ShowReport returns with the window still open and the test can go on to send
  // messages to it.
  r.report.PreviewOptions()->Modal = false;
  r.report.ShowReport();
  H.Advance(50);
  H.RunUntilIdle();
  r.report.SetProgressMessage("https://example.com");
  EXPECT_EQ(makers.Status, std::vector<String>{"https://example.com"});

  // With old-style progress a running preparation writes into its progress window.
  r.report.SetOldStyleProgress(true);
  String inWindow;
  r.report.OnProgress = [&](TfrxReport* Sender, TfrxProgressType, int) {
    // The message is set and read back inside the progress event, because the progress window is
    // there only while the preparation runs.
    Sender->SetProgressMessage("读取数据");
    inWindow = Sender->ProgressWindow()->Message();
  };
  ASSERT_TRUE(r.report.PrepareReport());
  EXPECT_EQ(inWindow, "读取数据");
  // Still the one earlier entry: the message went to the progress window and not to the preview's
  // status line as well.
  EXPECT_EQ(makers.Status.size(), 1u);
  makers.LastForm.As<TForm>()->Close();
  // Here closing does not free the form on the spot as far as the test relies on; the pending work
  // is run before Alive() is checked.
  H.RunUntilIdle();
  EXPECT_FALSE(makers.LastForm.Alive());
  r.report.SetProgressMessage("gone");  // no window: nothing to write into
  EXPECT_EQ(makers.Status.size(), 1u);
}

// Clicks and the mouse over prepared objects: the object's script procedure and the host's
// events, the link under the mouse in the status line and a change that the page keeps.
TEST(ShowDesignTest, PreviewClicksRunTheScriptAndTheHostAndKeepWhatTheyChanged) {
  THarness H;
  TScopedMakers makers;
  TOneRowReport r;
  auto* memo = static_cast<TfrxMemoView*>(r.report.FindObject("Memo1"));
  memo->SetOnPreviewClick("Memo1OnPreviewClick");
  memo->SetURL("#nowhere");
  // The script writes its arguments into the clicked object and reports a change only for button
  // 1. A left click (0) thus leaves Modified false, a right click (1) sets it.
  r.report.ScriptText()->SetText(
      "procedure Memo1OnPreviewClick(Sender: TfrxMemoView; Button: Integer; Shift: Integer; var Modified: Boolean);\n"
      "begin\n"
      "  Sender.Text := 'clicked ' + IntToStr(Button) + ' ' + IntToStr(Shift);\n"
      "  Modified := Button = 1;\n"
      "end;\n"
      "begin\nend.");
  r.report.PreviewOptions()->Modal = false;
  r.report.ShowReport();
  H.Advance(50);
  H.RunUntilIdle();
  ASSERT_EQ(r.report.PreviewPages()->Count(), 1) << r.report.Errors()->Text();
  std::vector<String> clicks, overs;
  // Modified arrives here as the script left it, so the " changed" suffix shows that the script
  // procedure runs before the host's event.
  r.report.OnClickObject = [&](TfrxView* Sender, int Button, int Shift, bool& Modified) {
    clicks.push_back(Sender->Name() + " " + IntToStr(Button) + " " + IntToStr(Shift) + (Modified ? " changed" : ""));
  };
  r.report.OnMouseOverObject = [&](TfrxView* Sender) { overs.push_back(Sender->Name()); };
  TfrxPreviewPages* pages = r.report.PreviewPages();
  const double x = 10 * fr01cm + 50, y = 10 * fr01cm + 5;

  std::int16_t cursor = crDefault;
  // Hovering only: the click argument is false, so the link's hand cursor, the mouse-over event
  // and the status text are expected, but no click event.
  EXPECT_NE(pages->HitTestObject(0, x, y, false, 1, 0, 0, 0, 0, &cursor), nullptr);
  EXPECT_EQ(cursor, crHandPoint);
  EXPECT_EQ(overs, std::vector<String>{"Memo1"});
  EXPECT_EQ(makers.Status, (std::vector<String>{String(), "#nowhere"}));
  EXPECT_TRUE(clicks.empty());

  // A left click the script does not call a change; a right click with Shift it does.
  TShiftState state;
  state.Include(ssShift);
  const int shift = static_cast<int>(state.ToInt());
  EXPECT_NE(pages->HitTestObject(0, x, y, true, 1, 0, 0, mbLeft, 0), nullptr);
  // Null is the expected answer after a change: the page is rebuilt, so the object that was hit no
  // longer stands for what the page holds. The unchanged left click before it still returns its
  // object.
  EXPECT_EQ(pages->HitTestObject(0, x, y, true, 1, 0, 0, mbRight, shift), nullptr);  // the page was rebuilt
  EXPECT_EQ(clicks, (std::vector<String>{"Memo1 0 0", "Memo1 1 " + IntToStr(shift) + " changed"}));
  // The rebuilt page keeps the text from the right click, the one that was reported as a change.
  EXPECT_EQ(TextsOf(PrintedMemos(r.report), "Memo1"), std::vector<String>{"clicked 1 " + IntToStr(shift)});
  // The two clicks raised no further mouse-over event; the single entry is from the hover.
  EXPECT_EQ(overs.size(), 1u);
  // The template itself did not change.
  EXPECT_EQ(memo->Text(), "行\r\n");
  makers.LastForm.As<TForm>()->Close();
  H.RunUntilIdle();
}

// The host's print events come before the object's script procedure, around every printed
// object; the report's manual build replaces the data loop.
TEST(ShowDesignTest, HostPrintEventsAndManualBuild) {
  TOneRowReport r;
  std::vector<String> events;
  r.report.OnBeforePrint = [&](TfrxReportComponent* Sender) { events.push_back("before " + Sender->Name()); };
  r.report.OnAfterPrint = [&](TfrxReportComponent* Sender) { events.push_back("after " + Sender->Name()); };
  ASSERT_TRUE(r.report.PrepareReport());
  // Events nest: the band's pair encloses that of the memo it holds.
  EXPECT_EQ(events, (std::vector<String>{"before MasterData1", "before Memo1", "after Memo1", "after MasterData1"}));

  events.clear();
  r.report.OnManualBuild = [&](TfrxPage* Page) {
    events.push_back("build " + Page->Name());
    auto* band = static_cast<TfrxBand*>(r.report.FindObject("MasterData1"));
    // The handler prints the band itself, so two copies appear although the band's row count is 1.
    for (int i = 0; i < 2; ++i) r.report.Engine()->ShowBand(band);
  };
  ASSERT_TRUE(r.report.PrepareReport());
  // The build event comes first because no band prints until the handler shows one.
  EXPECT_EQ(events.front(), "build " + r.report.GetPage(0)->Name());
  EXPECT_EQ(TextsOf(PrintedMemos(r.report), "Memo1").size(), 2u);
}

TEST(ShowDesignTest, ARunThatFailsClosesThePreviewWindowItWasShownIn) {
  THarness H;
  TScopedMakers makers;
  TOneRowReport r;
  // A group footer without its header is a layout error: the engine does not run.
  auto* page = static_cast<TfrxReportPage*>(r.report.GetPage(0));
  AddBand<TfrxGroupFooter>(page, "GroupFooter1", 100, 20);
  r.report.PreviewOptions()->Modal = false;
  r.report.ShowReport();
  // The window is still open here because preparation waits for the timer; the layout error
  // appears only after the clock advances, and the window then closes.
  ASSERT_TRUE(makers.LastForm.Alive());
  H.Advance(50);
  H.RunUntilIdle();
  EXPECT_GT(r.report.Errors()->Count(), 0);
  EXPECT_FALSE(makers.LastForm.Alive());
  EXPECT_EQ(r.report.Preview(), nullptr);
}

}  // namespace
