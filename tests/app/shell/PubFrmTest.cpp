/*
 * Exceptions are put through the application's handler to check the error box, the report dialog
 * behind its Yes answer and a failed send. Answers are scripted, and window steps queued, before
 * the raise that uses them.
 */
#include "app/shell/PubFrm.h"

#include "app/shell/ErrorReport.h"
#include "app/shell/zrProj.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/ShellWindowTest.h"

namespace {

class PubFrmTest : public ShellTest {
protected:
  // The base runs first because it creates the folder that WriteConfig writes into.
  void SetUp() override {
    ShellTest::SetUp();
    InitializeProjectUnit();
    // Reports go to a port where nothing listens.
    WriteConfig("[report]\nurl=http://127.0.0.1:1/back.asp\n");
    Pub = std::make_unique<TPubFrm>(nullptr);
  }
  void TearDown() override {
    // The form goes before the units, in reverse order of SetUp.
    Pub.reset();
    FinalizeProjectUnit();
    ShellTest::TearDown();
  }
  // The exception as the message loop hands it on.
  template <class E>
  void Raise(const E& Error) {
    try {
      throw Error;
    } catch (...) {
      // Called inside the catch block, where the thrown exception is still the current one; it
      // isn't passed as an argument.
      Application->HandleException(nullptr);
    }
  }
  std::unique_ptr<TPubFrm> Pub;
};

TEST_F(PubFrmTest, ErrorBoxOffersTheReportAndNoEndsThere) {
  Dialogs.Answer(mrNo);
  Raise(Exception("磁盘已满"));
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, ErrorBoxText("磁盘已满"));
  EXPECT_EQ(Dialogs.Calls()[0].DlgType, mtError);
  Raise(EAbort());  // the silent abort stays silent
  EXPECT_EQ(Dialogs.Calls().size(), 1u);
}

TEST_F(PubFrmTest, ReportThatCannotBeSentKeepsTheDialogOpen) {
  Dialogs.Answer(mrYes);  // send a report
  Dialogs.Answer(mrOk);   // it could not be sent
  H.Then([&] {
    auto* report = dynamic_cast<TBuggerFrm*>(Screen->ActiveCustomForm());
    ASSERT_NE(report, nullptr);
    EXPECT_NE(report->Memo1->Text().find("磁盘已满"), String::npos);
    EXPECT_NE(report->Memo1->Text().find("ExceptionClass"), String::npos);
    H.Click(Centre(report->OkBtn1));
  });
  // Runs after the click on OkBtn1 has failed to send; Escape then closes the dialog.
  H.Then([&] {
    ASSERT_NE(dynamic_cast<TBuggerFrm*>(Screen->ActiveCustomForm()), nullptr);  // still open
    H.Key(VK_ESCAPE);
  });
  Raise(Exception("磁盘已满"));
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  // Call 0 is the error box, so call 1 is the failure message.
  EXPECT_EQ(Dialogs.Calls()[1].Text, "\r\n" + ReportFailedText("") + "\t");
}

}  // namespace
