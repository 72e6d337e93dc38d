// The print run of the prepared pages on a printer that records what it is asked to do.
#include <gtest/gtest.h>

#include "EngineFixtures.h"
#include "RecordingPrinter.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxPreviewPages.h"

namespace {

using TLines = std::vector<String>;

// Members are built in the order they are declared: the printers must exist before P is taken from
// them and before Report, which is also destroyed ahead of them.
class PrintTest : public ::testing::Test {
protected:
  TTestPrinters Printers{{"Office", "Front Desk"}};
  TRecordingPrinter* P = Printers[0];
  TfrxReport Report;

  void SetUp() override { Report.PrintOptions()->ShowDialog = false; }
  // The dialog maker outlives a test, and some makers hold references to a test's local variables,
  // so it is cleared before the next test can call it.
  void TearDown() override { frxSetPrintDialogMaker(nullptr); }

  // A report of Pages pages, one row each, showing "P<n>" and a note that is not printed.
  void Prepare(int Pages) {
    TfrxReportPage* page = AddPage(Report);
    // The first page and the others get different bins so that the log can show which setting was
    // used: bin=1 for page 1, bin=4 after it.
    page->SetBin(1);
    page->SetBinOtherPages(4);
    page->SetDuplex(dmVertical);
    auto* band = AddBand<TfrxMasterData>(page, "MasterData1", 0, 900);
    band->SetRowCount(Pages);
    AddMemo(band, "Memo1", "P[Line#]");
    auto* note = AddMemo(band, "Note", "note", 0, 40);
    note->SetPrintable(false);
    Report.EngineOptions()->SilentMode = true;
    ASSERT_TRUE(Report.PrepareReport());
    ASSERT_EQ(Report.PreviewPages()->Count(), Pages);
  }
};

}  // namespace

TEST_F(PrintTest, PrintsEveryPageWithThePagesSettings) {
  Prepare(3);
  Report.ReportOptions()->Name = "Tours";
  EXPECT_TRUE(Report.PreviewPages()->Print());
  // Settings are sent before each page, even when they repeat those of the page before.
  EXPECT_EQ(P->Log, (TLines{"BeginDoc Tours", "Settings paper=9 bin=1 copies=1 duplex=2", "Page P1",
                            "Settings paper=9 bin=4 copies=1 duplex=2", "Page P2",
                            "Settings paper=9 bin=4 copies=1 duplex=2", "Page P3", "EndDoc"}));
  // Objects that are not printable stay on the screen only.
  for (const String& page : P->Pages) EXPECT_EQ(page.find("note"), String::npos) << page;
}

// Prints one prepared report of six pages again for each case. Parity goes by the page's own
// number and not by its place in the list: "2,4" with ppOdd prints nothing, although 2 comes
// first.
TEST_F(PrintTest, PageListsParityCopiesAndOrder) {
  Prepare(6);
  struct TCase {
    String Pages;
    TfrxPrintPages Mode;
    int Copies;
    bool Collate;
    bool Reverse;
    TLines Printed;
  };
  // An empty list means all pages, "4-" runs to the last page, a backward range such as "5-2"
  // selects nothing without an error, a page named twice prints once, and 0 copies print as one.
  const TCase cases[] = {
      {"", ppAll, 1, true, false, {"P1", "P2", "P3", "P4", "P5", "P6"}},
      {"1,3", ppAll, 1, true, false, {"P1", "P3"}},
      // Odd pages of "1,3" are both; even pages of "1,3" are none.
      {"1,3", ppOdd, 1, true, false, {"P1", "P3"}},
      {"1,3", ppEven, 1, true, false, {}},
      {"2,4", ppOdd, 1, true, false, {}},
      {"", ppEven, 1, true, false, {"P2", "P4", "P6"}},
      {"4-", ppAll, 1, true, false, {"P4", "P5", "P6"}},
      {"5-2", ppAll, 1, true, false, {}},
      {"3,3", ppAll, 1, true, false, {"P3"}},
      {" 2 - 3 ", ppAll, 1, true, false, {"P2", "P3"}},
      // Collated copies repeat the whole run, reversed when asked.
      {"1-3", ppAll, 2, true, true, {"P3", "P2", "P1", "P3", "P2", "P1"}},
      {"1-3", ppAll, 2, true, false, {"P1", "P2", "P3", "P1", "P2", "P3"}},
      // Uncollated, each page goes once and the printer makes the copies.
      {"1-2", ppAll, 3, false, false, {"P1", "P2"}},
      {"1", ppAll, 0, true, false, {"P1"}},
  };
  for (const TCase& c : cases) {
    // All cases share one recorder, so the lines of the case before must go first.
    P->Log.clear();
    P->Pages.clear();
    TfrxPrintOptions* o = Report.PrintOptions();
    o->PageNumbers = c.Pages;
    o->PrintPages = c.Mode;
    o->Copies = c.Copies;
    o->Collate = c.Collate;
    // The reverse order only comes from the dialog.
    frxSetPrintDialogMaker([&](TfrxReport*, TfrxPrintDialogValues& V) {
      V.Reverse = c.Reverse;
      return true;
    });
    // The dialog opens only for the reversed case; the others take their values straight from the
    // print options.
    o->ShowDialog = c.Reverse;
    // Print returns true even when the selection is empty, as with "5-2".
    EXPECT_TRUE(Report.PreviewPages()->Print()) << c.Pages;
    EXPECT_EQ(P->Pages, c.Printed) << c.Pages << " mode " << c.Mode << " copies " << c.Copies;
    // Collated copies are made by repeating the run, so the printer is told 1. For "1-2"
    // uncollated with 3 copies, the pages go out once with copies=3.
    const int copies = c.Collate ? 1 : c.Copies;
    for (const String& line : P->Log) {
      if (line.rfind("Settings", 0) == 0) {
        EXPECT_NE(line.find(Format("copies=%d", {copies})), String::npos) << line;
      }
    }
    // A run that printed nothing opens no document.
    EXPECT_EQ(P->Log.empty(), c.Printed.empty()) << c.Pages;
  }
}

// The dialog starts from the report's print options, and what it changes wins. Pages 1-3 with
// ppOdd would print P1 and P3; the dialog's 2-4 with ppEven prints P2 and P4.
TEST_F(PrintTest, DialogDecidesThePrinterAndTheValues) {
  Prepare(4);
  Report.PrintOptions()->Copies = 2;
  Report.PrintOptions()->Collate = false;
  Report.PrintOptions()->PageNumbers = "1-3";
  Report.PrintOptions()->PrintPages = ppOdd;
  Report.PrintOptions()->ShowDialog = true;
  TfrxPrintDialogValues seen;
  frxSetPrintDialogMaker([&](TfrxReport* R, TfrxPrintDialogValues& V) {
    EXPECT_EQ(R, &Report);
    // Copied before the changes below, so that the checks after the run see the values the dialog
    // was opened with.
    seen = V;
    // The printer is switched while the dialog is open, and the whole document must go to the new
    // one, leaving the log of P empty.
    PrinterList()->SetPrinterIndex(1);
    V.PageNumbers = "2-4";
    V.PrintPages = ppEven;
    V.Copies = 1;
    return true;
  });
  bool printEvent = false;
  Report.OnPrintReport = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &Report);
    printEvent = true;
  };
  EXPECT_TRUE(Report.PreviewPages()->Print());
  EXPECT_EQ(seen.Copies, 2);
  EXPECT_FALSE(seen.Collate);
  EXPECT_EQ(seen.PageNumbers, "1-3");
  EXPECT_EQ(seen.PrintPages, ppOdd);
  EXPECT_TRUE(printEvent);
  EXPECT_TRUE(P->Log.empty());
  EXPECT_EQ(Printers[1]->Pages, (TLines{"P2", "P4"}));
}

// A cancelled dialog makes Print return false before the print event fires and before a document
// is opened.
TEST_F(PrintTest, CancelledDialogPrintsNothing) {
  Prepare(2);
  Report.PrintOptions()->ShowDialog = true;
  frxSetPrintDialogMaker([](TfrxReport*, TfrxPrintDialogValues&) { return false; });
  bool printEvent = false;
  Report.OnPrintReport = [&](TObject*) { printEvent = true; };
  EXPECT_FALSE(Report.PreviewPages()->Print());
  EXPECT_FALSE(printEvent);
  EXPECT_TRUE(P->Log.empty());
  // Without a dialog linked in, the user is told instead of nothing happening.
  frxSetPrintDialogMaker(nullptr);
  EXPECT_THROW(Report.PreviewPages()->Print(), Exception);
  EXPECT_TRUE(P->Log.empty());
}

// The flag is set in the progress event of page 2. That page is still printed, then the document
// is aborted before P3 and the second copy never starts. Print returns true all the same.
TEST_F(PrintTest, StopFlagAbortsTheDocumentAtTheNextPage) {
  Prepare(4);
  Report.PrintOptions()->Copies = 2;
  std::vector<int> progress;
  Report.OnProgressStart = [&](TfrxReport*, TfrxProgressType Type, int) {
    // In the recorded list -1 marks the start and 0 the stop; progress of other kinds, such as
    // preparing, is filtered out.
    if (Type == ptPrinting) progress.push_back(-1);
  };
  Report.OnProgress = [&](TfrxReport* Sender, TfrxProgressType Type, int Page) {
    if (Type != ptPrinting) return;
    progress.push_back(Page);
    if (Page == 2) Sender->SetTerminated(true);
  };
  Report.OnProgressStop = [&](TfrxReport*, TfrxProgressType Type, int) {
    if (Type == ptPrinting) progress.push_back(0);
  };
  Report.SetTerminated(true);  // a stop left from before is cleared by the run
  EXPECT_TRUE(Report.PreviewPages()->Print());
  // Printed() gives the log without the Settings lines. The title is empty because this report has
  // neither a name nor a file.
  EXPECT_EQ(P->Printed(), (TLines{"BeginDoc ", "Page P1", "Page P2", "Abort"}));
  EXPECT_EQ(progress, (std::vector<int>{-1, 1, 2, 0}));
}

TEST_F(PrintTest, TitleFallsBackToTheFileNameAndBadPageListsRaise) {
  Prepare(1);
  const String file = testing::TempDir() + "print-title.fr3";
  Report.SaveToFile(file);
  ASSERT_TRUE(Report.LoadFromFile(file));
  // Set again after the load, so that no dialog opens whatever the load did to the options.
  Report.PrintOptions()->ShowDialog = false;
  ASSERT_TRUE(Report.PrepareReport());
  EXPECT_TRUE(Report.PreviewPages()->Print());
  EXPECT_EQ(P->Printed(), (TLines{"BeginDoc " + file, "Page P1", "EndDoc"}));
  P->Log.clear();
  Report.PrintOptions()->PageNumbers = "1,x";
  // Page 1 is valid, yet nothing is printed: the list is read in full before the document is
  // opened.
  EXPECT_THROW(Report.PreviewPages()->Print(), EConvertError);
  EXPECT_TRUE(P->Log.empty());
}

// The exception must reach the caller, but only after the document is aborted and the progress
// closed. P1 is logged, the failing page 2 is not, and Abort stands in place of EndDoc.
TEST_F(PrintTest, FailingPageAbortsTheDocumentAndEndsTheProgress) {
  Prepare(3);
  P->FailAtPage = 2;
  int stops = 0;
  // The comparison adds 1 for printing and 0 for other kinds of progress, so the count shows that
  // the stop event came exactly once.
  Report.OnProgressStop = [&](TfrxReport*, TfrxProgressType Type, int) { stops += Type == ptPrinting; };
  EXPECT_THROW(Report.PreviewPages()->Print(), Exception);
  EXPECT_EQ(P->Printed(), (TLines{"BeginDoc ", "Page P1", "Abort"}));
  EXPECT_FALSE(P->Printing());
  EXPECT_EQ(stops, 1);
}
