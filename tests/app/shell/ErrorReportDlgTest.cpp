/*
 * Follows an unhandled exception from HandleException through the message box to the report dialog
 * and the post it sends. Message box answers are queued in Dialogs and dialog steps with H.Then,
 * both before HandleException is called, because the modal dialogs run inside that call. A
 * loopback HTTP server takes the place of the report address, so the tests can count the posts and
 * read their bodies. Errors that get only a notice, or nothing, are checked by the absence of
 * further boxes and of the dialog.
 */
#include "app/shell/ErrorReportDlg.h"

#include <functional>

#include "app/data/TableSet.h"
#include "app/shell/ErrorReport.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/AppEvnts.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/DataWindowTest.h"
#include "tests/platform/sys/LoopbackHttpServer.h"

namespace {

class ErrorReportDlgTest : public DataWindowTest {
protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    // The report url has to name this fixture's own server. Server is a member, so it is
    // constructed before SetUp runs and can already give its address.
    WriteConfig("[db]\nproviderIdx=1\ndefaultCon=1\n[report]\nurl=" + Server.Url("/back.asp") + "\n");
  }
  // Null when no report dialog is open; the tests rely on that to tell whether one was offered.
  TBuggerFrm* Dialog() { return Top<TBuggerFrm>(); }
  TLoopbackHttpServer Server;
};

TEST_F(ErrorReportDlgTest, UnhandledErrorOffersTheReportAndOkSendsIt) {
  TPubFrm pub(nullptr);
  // The data module holds its events and its 16-pixel image list.
  EXPECT_EQ(pub.FindComponent("ApplicationEvents1"), pub.ApplicationEvents1);
  ASSERT_EQ(pub.FindComponent("ImageList16"), pub.ImageList16);
  EXPECT_EQ(pub.ImageList16->Width(), 16);
  EXPECT_EQ(pub.ImageList16->Height(), 16);
  TForm work(nullptr);
  // The report is expected to name the active form, so the test needs a shown form with a known
  // name.
  work.SetName("XianluFrm");
  work.Show();
  H.RunUntilIdle();
  Server.Reply(200, "ok");
  Dialogs.Answer(mrNo);  // first error: no report
  HandleException(nullptr, EConvertError("'abc' is not a valid integer value"));
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, ErrorBoxText("'abc' is not a valid integer value"));
  EXPECT_EQ(Dialogs.Calls()[0].DlgType, mtError);
  EXPECT_TRUE(Server.Requests().empty());

  // Answers are used up in order: yes to the error box, then OK to the thanks. With the earlier no
  // that makes three calls, so the thanks is Calls()[2].
  Dialogs.Answer(mrYes);
  Dialogs.Answer(mrOk);  // the thanks
  String report;
  H.Then([&] {
    TBuggerFrm* d = Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption(), "错误与缺陷报告");
    report = d->Memo1->Text();
    // Text is appended to the memo to show that the edited content is posted, not the text first
    // generated.
    d->Memo1->SetText(report + "电话：12345");
    H.Click(Centre(d->OkBtn1));
  });
  HandleException(nullptr, EConvertError("second"));
  EXPECT_NE(report.find("ActiveForm：       XianluFrm\r\n"), String::npos) << report;
  EXPECT_NE(report.find("ExceptionClass：   EConvertError\r\n"), String::npos);
  EXPECT_NE(report.find("ExceptionDescribe：second\r\n"), String::npos);
  ASSERT_EQ(Dialogs.Calls().size(), 3u);
  EXPECT_EQ(Dialogs.Calls()[2].Text, Info(ReportSentText));
  auto requests = Server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Target, "/back.asp");
  // rfind with start 0 can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(requests[0].Body.rfind("Data=", 0), 0u);
  // Digits are unchanged by URL encoding, so the added number can be sought in the raw body.
  EXPECT_NE(requests[0].Body.find("12345"), std::string::npos) << "what the user added is sent";
}

TEST_F(ErrorReportDlgTest, FailedSendShowsWhyAndKeepsTheDialogOpenCancelSendsNothing) {
  struct Case {
    int Status;
    String Reply, Shown;
  };
  // Acceptance is exact: "OK" in capitals and "ok" with a line end both count as failures, and the
  // server's reply is shown as it came. The empty 500 reply gets the general failure text instead.
  const Case cases[] = {
      {200, "error: too long", "error: too long"},
      {200, "OK", "OK"},
      {200, "ok\r\n", "ok\r\n"},
      {500, "", ReportFailedText("")},
  };
  TPubFrm pub(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Reply);
    Dialogs.Answer(mrYes);
    Dialogs.Answer(mrOk);
    Server.Reply(c.Status, c.Reply);
    // The server is shared by all cases, so each one counts its posts from here.
    const size_t sent = Server.Requests().size();
    H.Then([&] { H.Click(Centre(Dialog()->OkBtn1)); });
    // This second step runs once the failure box has been answered. It needs the dialog still
    // open, and closes it with Cancel so that HandleException can return.
    H.Then([&] {
      ASSERT_NE(Dialog(), nullptr) << "stays open";
      EXPECT_EQ(Server.Requests().size(), sent + 1);
      H.Click(Centre(Dialog()->CancelBtn1));
    });
    HandleException(nullptr, Exception("failure"));
    EXPECT_EQ(Server.Requests().size(), sent + 1) << "cancel sends nothing";
    EXPECT_EQ(Dialogs.Calls().back().Text, Info(c.Shown));
  }
}

TEST_F(ErrorReportDlgTest, SilentAbortStaysSilentAndWithoutFocusTheControlLineIsEmpty) {
  TPubFrm pub(nullptr);
  HandleException(nullptr, EAbort());
  EXPECT_TRUE(Dialogs.Calls().empty());

  // The dialog is built but not shown, so no control has the focus; the label must then be
  // followed by its padding and the line end alone.
  TBuggerFrm dlg(nullptr, EConvertError("x"));
  EXPECT_NE(dlg.Memo1->Text().find("ActiveControl：    \r\n"), String::npos) << dlg.Memo1->Text();
}

// A lost connection to the server, a full disk and a save refused because another operator
// changed the record are no faults of the program: one notice each, in Chinese, and no
// report offered.
TEST_F(ErrorReportDlgTest, ALostConnectionAFullDiskAndARefusedSaveAreNoticesWithoutAReport) {
  TPubFrm pub(nullptr);
  struct {
    // Holds the whole call, since each row passes a different exception type and must run only
    // after its answer is queued.
    std::function<void()> Raise;
    String Text;
  } cases[] = {
      {[] { HandleException(nullptr, EDatabaseConnectionLost("server closed the connection unexpectedly")); },
       String("\r\n") + ConnectionLostText + "\t"},
      {[] { HandleException(nullptr, EDatabaseDiskFull("database or disk is full")); },
       "\r\n数据库所在的磁盘已满, 刚才的操作没有保存.\r\n请腾出磁盘空间后再执行刚才的操作; 已经保存的数据完好无损.\t"},
      {[] { HandleException(nullptr, ERecordChanged(RecordChangedText)); },
       "\r\n该记录已被其他操作员修改, 请刷新后再保存.\t"},
  };
  for (auto& c : cases) {
    std::size_t before = Dialogs.Calls().size();
    Dialogs.Answer(mrOk);
    c.Raise();
    ASSERT_EQ(Dialogs.Calls().size(), before + 1);
    EXPECT_EQ(Dialogs.Calls()[before].Text, c.Text);
    EXPECT_EQ(Dialogs.Calls()[before].DlgType, mtInformation);
    EXPECT_EQ(Dialog(), nullptr);
  }
}

}  // namespace
