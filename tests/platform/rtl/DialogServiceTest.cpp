/*
 * Pins down how the dialog functions and the exception handler behave on top of an exchangeable
 * dialog service. Most tests queue answers on a TScriptedDialogService, call the ordinary free
 * functions, and then check both what they returned and what the service recorded, so an answer
 * has to be queued before the dialog that uses it. The others compare default buttons and
 * constants directly, or switch to the console service. The service, the exception hook and the
 * application title outlive a single call, so a test that replaces one puts it back or clears it
 * before it ends.
 */
#include <gtest/gtest.h>

#include "platform/rtl/DialogService.h"
#include "platform/rtl/Object.h"

namespace {

TEST(DialogServiceTest, ScriptedServiceRecordsTheExactTextAndAnswers) {
  TScriptedDialogService dialogs;
  // Constructing the scripted service is enough to install it, which is why the calls below never
  // mention it.
  ASSERT_EQ(DialogService(), &dialogs);
  const String question = "\r您确定要删除 当前记录 吗?\t\t";
  // Answers are used in the order queued, one per dialog: mrYes goes to MessageDlg, IDNO to
  // MessageBox and mrOk to ShowMessage.
  dialogs.Answer(mrYes);
  dialogs.Answer(IDNO);
  dialogs.Answer(mrOk);

  EXPECT_EQ(MessageDlg(question, mtConfirmation, {mbYes, mbNo}, 0), mrYes);
  EXPECT_EQ(MessageBox("保存修改吗?", "确认", MB_YESNO | MB_ICONQUESTION), IDNO);
  ShowMessage("对不起,您没有该功能的操作权限,请与管理员联系(5).");

  ASSERT_EQ(dialogs.Calls().size(), 3u);
  const auto& dlg = dialogs.Calls()[0];
  EXPECT_EQ(dlg.Kind, TDialogCallKind::MessageDlg);
  EXPECT_EQ(dlg.Text, question);
  EXPECT_EQ(dlg.DlgType, mtConfirmation);
  // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
  EXPECT_TRUE((dlg.Buttons == TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(dlg.Result, mrYes);
  const auto& box = dialogs.Calls()[1];
  EXPECT_EQ(box.Kind, TDialogCallKind::MessageBox);
  EXPECT_EQ(box.Caption, "确认");
  EXPECT_EQ(box.Flags, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(dialogs.Calls()[2].Text, "对不起,您没有该功能的操作权限,请与管理员联系(5).");
  EXPECT_EQ(dialogs.Pending(), 0u);
  EXPECT_TRUE(dialogs.Failures().empty());
}

TEST(DialogServiceTest, ScriptedServiceFailsLoudly) {
  TScriptedDialogService dialogs;
  // No answer queued.
  EXPECT_THROW(ShowMessage("意外"), EUnexpectedDialog);
  // An answer for another kind of dialog.
  dialogs.AnswerInput(true, "x");
  EXPECT_THROW(MessageDlg("a", mtWarning, {mbOK}, 0), EUnexpectedDialog);
  // A button the dialog does not have.
  dialogs.Answer(mrYes);
  EXPECT_THROW(MessageDlg("b", mtInformation, {mbOK}, 0), EUnexpectedDialog);
  dialogs.Answer(IDCANCEL);
  EXPECT_THROW(MessageBox("c", "d", MB_OK), EUnexpectedDialog);
  // One entry for each throw above: no answer, wrong kind, mrYes without a Yes button, and
  // IDCANCEL on a box with only OK.
  EXPECT_EQ(dialogs.Failures().size(), 4u);
  EXPECT_NE(dialogs.Failures()[0].find("意外"), String::npos);
  // The code under test cannot swallow it with its own error handling.
  dialogs.Answer(mrOk);
  dialogs.Answer(mrOk);
  bool swallowed = false;
  try {
    MessageDlg("e", mtError, {mbOK}, 0);
    ShowMessage("f");
    ShowMessage("g");
  } catch (const Exception&) {
    // Handlers are tried in order, so this one comes first: it would catch EUnexpectedDialog if
    // that class derived from Exception.
    swallowed = true;
  } catch (const EUnexpectedDialog&) {
  }
  EXPECT_FALSE(swallowed);
}

TEST(DialogServiceTest, InputBoxAndInputQuery) {
  TScriptedDialogService dialogs;
  dialogs.AnswerInput(true, "新报表");
  dialogs.AnswerInput(false);
  dialogs.AnswerInput(false);
  String value = "旧";
  EXPECT_TRUE(InputQuery("添加报表", "请输入报表名称:\t\t", value));
  EXPECT_EQ(value, "新报表");
  EXPECT_FALSE(InputQuery("修改报表标题", "请输入新的报表名称:\t\t", value));
  EXPECT_EQ(value, "新报表");  // Cancel leaves it
  // InputBox returns only a text, so a cancelled one shows up as the default it was given.
  EXPECT_EQ(InputBox("标题", "提示", "缺省"), "缺省");
  EXPECT_EQ(dialogs.Calls()[0].Caption, "添加报表");
  EXPECT_EQ(dialogs.Calls()[0].Text, "请输入报表名称:\t\t");
  // The record holds the text offered to the user, not the answer that has replaced it in value
  // since.
  EXPECT_EQ(dialogs.Calls()[0].Value, "旧");
}

TEST(DialogServiceTest, FileDialogAddsTheDefaultExtension) {
  TScriptedDialogService dialogs;
  // The extension is added only if the last part of the path has none: the dot in
  // "/tmp/v1.2/report" belongs to a directory, so ".fr3" is still appended. An empty DefaultExt
  // adds nothing, not even a dot.
  struct Case {
    String Chosen, DefaultExt, Expected;
  } cases[] = {{"/tmp/report", "fr3", "/tmp/report.fr3"},
               {"/tmp/report.xml", "fr3", "/tmp/report.xml"},
               {"/tmp/v1.2/report", "fr3", "/tmp/v1.2/report.fr3"},
               {"/tmp/report", "", "/tmp/report"}};
  for (const auto& c : cases) {
    dialogs.AnswerFile(true, {c.Chosen});
    TFileDialogParams p;
    p.Save = true;
    p.Filter = "报表文件 (*.fr3)|*.fr3|所有文件|*.*";
    p.DefaultExt = c.DefaultExt;
    p.InitialDir = "/tmp";
    ASSERT_TRUE(ExecuteFileDialog(p));
    EXPECT_EQ(p.FileName, c.Expected);
    ASSERT_EQ(p.Files.size(), 1u);
    EXPECT_EQ(p.Files[0], c.Expected);
  }
  EXPECT_EQ(dialogs.Calls()[0].File.InitialDir, "/tmp");
  EXPECT_EQ(dialogs.Calls()[0].File.Filter, "报表文件 (*.fr3)|*.fr3|所有文件|*.*");

  dialogs.AnswerFile(false);
  TFileDialogParams cancelled;
  cancelled.FileName = "keep";
  EXPECT_FALSE(ExecuteFileDialog(cancelled));
  EXPECT_EQ(cancelled.FileName, "keep");

  dialogs.AnswerFile(true, {"/a", "/b"});  // several files, but not allowed
  TFileDialogParams single;
  EXPECT_THROW(ExecuteFileDialog(single), EUnexpectedDialog);
}

TEST(DialogServiceTest, DefaultButtons) {
  // Yes or OK wins where present, then Retry ahead of Abort; an empty set gives mrNone.
  struct Case {
    TMsgDlgButtons Buttons;
    TModalResult Expected;
  } dlg[] = {{{mbOK}, mrOk},
             {mbYesNoCancel, mrYes},
             {mbOKCancel, mrOk},
             {mbAbortRetryIgnore, mrRetry},
             {mbAbortIgnore, mrAbort},
             {{}, mrNone}};
  for (const auto& c : dlg) EXPECT_EQ(MessageDlgDefaultResult(c.Buttons), c.Expected);

  // The MB_DEFBUTTON flag selects by position: MB_YESNO shows Yes then No, so MB_DEFBUTTON2 gives
  // IDNO. Icon bits share the same integer and must not affect the choice.
  struct BoxCase {
    int Flags, Expected;
  } box[] = {{MB_OK, IDOK},
             {MB_YESNO, IDYES},
             {MB_YESNO | MB_DEFBUTTON2, IDNO},
             {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONQUESTION, IDCANCEL},
             {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},  // no third button: the first
             {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
             {MB_RETRYCANCEL, IDRETRY}};
  for (const auto& c : box) EXPECT_EQ(MessageBoxDefaultResult(c.Flags), c.Expected) << c.Flags;

  // The console service answers those defaults.
  TDialogService* previous = SetDialogService(nullptr);
  // Passing nullptr above selected the console service, which answers without any queue.
  EXPECT_EQ(MessageDlg("console", mtWarning, mbYesNoCancel), mrYes);
  EXPECT_EQ(MessageBox("console", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
  String v = "unchanged";
  EXPECT_TRUE(InputQuery("c", "p", v));
  EXPECT_EQ(v, "unchanged");
  TFileDialogParams p;
  // A file dialog has no default to accept, so the console service reports it as cancelled.
  EXPECT_FALSE(ExecuteFileDialog(p));
  SetDialogService(previous);
}

TEST(DialogServiceTest, ModalResultsKeepTheOriginalNumbers) {
  EXPECT_EQ(mrOk, IDOK);
  EXPECT_EQ(mrCancel, IDCANCEL);
  EXPECT_EQ(mrYes, IDYES);
  EXPECT_EQ(mrNo, IDNO);
  EXPECT_EQ(mrAll, 8);
  EXPECT_EQ(mrYesToAll, 10);
  EXPECT_EQ(ModalResultOf(mbIgnore), mrIgnore);
  EXPECT_EQ(ModalResultOf(mbHelp), mrNone);
}

TEST(DialogServiceTest, HandleExceptionUsesTheHookOrShowsTheMessage) {
  TScriptedDialogService dialogs;
  SetApplicationTitle("旅行社管理系统");
  // A full stop is appended to a text that ends in a letter or Chinese character. One that already
  // ends in a stop, ends in tabs or is empty is shown unchanged.
  struct Case {
    String Message, Shown;
  } cases[] = {{"数据库连接失败", "数据库连接失败."},
               {"Invalid value", "Invalid value."},
               {"已经结束.", "已经结束."},
               {"\r您确定要删除 当前记录 吗?\t\t", "\r您确定要删除 当前记录 吗?\t\t"},
               {"", ""}};
  for (const auto& c : cases) {
    dialogs.Answer(IDOK);
    try {
      throw EDatabaseError(c.Message);
    } catch (...) {
      // HandleException is not passed the error and works on the one being handled, so it must be
      // called inside the catch block.
      HandleException(nullptr);
    }
    EXPECT_EQ(dialogs.Calls().back().Text, c.Shown);
    EXPECT_EQ(dialogs.Calls().back().Caption, "旅行社管理系统");
    EXPECT_EQ(dialogs.Calls().back().Flags, MB_OK | MB_ICONSTOP);
  }
  std::size_t shown = dialogs.Calls().size();

  // EAbort is silent: no dialog (none is queued, so one would fail).
  try {
    throw EAbort();
  } catch (...) {
    HandleException(nullptr);
  }
  EXPECT_EQ(dialogs.Calls().size(), shown);

  // With a handler installed, it gets the error and nothing is shown.
  String got;
  TObject sender;
  TObject* gotSender = nullptr;
  // The hook captures locals by reference, so it must be removed before this test returns.
  auto previous = SetOnException([&](TObject* s, const Exception& e) {
    got = e.Message();
    gotSender = s;
  });
  try {
    // This is not an Exception, yet the hook still receives one whose Message() is the what()
    // text.
    throw std::runtime_error("plain");
  } catch (...) {
    HandleException(&sender);
  }
  EXPECT_EQ(got, "plain");
  EXPECT_EQ(gotSender, &sender);
  EXPECT_EQ(dialogs.Calls().size(), shown);
  SetOnException(previous);
  SetApplicationTitle("");
}

}  // namespace
