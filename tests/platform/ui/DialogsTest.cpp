/*
 * Checks the modal dialogs by answering them from inside. A dialog call does not return until it
 * is answered, so each test first hands a step to the harness with Then and makes the call
 * afterwards. The step runs while the dialog is up, reads it through Dialog and Button, and sends
 * the key or click that closes it. The call's result is then compared with the expected answer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"

namespace {

class DialogsTest : public ::testing::Test {
protected:
  THarness H;
  TWindowedDialogService Service;

  // The dialog on the screen while a step runs.
  TCustomForm* Dialog() { return Screen->ActiveCustomForm(); }
  // Counts just the windowed children that have a caption, in Controls order from 0. The counter
  // moves on only after both other conditions hold, so uncaptioned controls take no index. Past
  // the last one the result is null, which callers use as the end of the list.
  TWinControl* Button(int Index) {
    int n = 0;
    for (int i = 0; i < Dialog()->ControlCount(); ++i) {
      auto* w = dynamic_cast<TWinControl*>(Dialog()->Controls(i));
      if (w != nullptr && !w->Caption().empty() && n++ == Index) return w;
    }
    return nullptr;
  }
};

TEST_F(DialogsTest, EnterPressesTheDefaultButtonAndEscTheCancelOne) {
  H.Then([&] {
    EXPECT_EQ(Dialog()->Caption(), "确认");
    H.Key(VK_RETURN);
  });
  EXPECT_EQ(MessageDlg("删除这条记录吗?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}), mrYes);
  // With no Cancel button among Yes and No, Esc answers No; with all three, below, it answers
  // Cancel.
  H.Then([&] { H.Key(VK_ESCAPE); });
  EXPECT_EQ(MessageDlg("删除这条记录吗?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}), mrNo);
  H.Then([&] { H.Key(VK_ESCAPE); });
  EXPECT_EQ(MessageDlg("保存吗?", mtWarning, mbYesNoCancel), mrCancel);
}

TEST_F(DialogsTest, TabMovesBetweenButtonsAndAClickAnswers) {
  H.Then([&] {
    H.Key(VK_TAB);
    H.Key(VK_SPACE);
  });
  EXPECT_EQ(MessageDlg("继续?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}), mrNo);
  H.Then([&] {
    TWinControl* retry = Button(1);
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->Caption(), "重试(&R)");
    H.Click(retry->ClientToScreen({10, 10}));
  });
  EXPECT_EQ(MessageBox("连接失败", "错误", MB_ABORTRETRYIGNORE), IDRETRY);
}

TEST_F(DialogsTest, MessageBoxDefaultButtonFollowsItsFlags) {
  H.Then([&] {
    EXPECT_EQ(Dialog()->Caption(), "旅行社");
    H.Key(VK_RETURN);
  });
  // The second of Yes, No and Cancel is the default, so Enter gives IDNO.
  EXPECT_EQ(MessageBox("确定吗?", "旅行社", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
}

TEST_F(DialogsTest, InputQueryReturnsTheTypedTextOnlyOnOk) {
  String value = "上海";
  H.Then([&] {
    // The first typing replaces the initial text. Backspace then cuts 北京 to 北, and 京A makes it
    // 北京A.
    H.Type("北京");
    H.Key(VK_BACK);
    H.Type("京A");
    H.Key(VK_RETURN);
  });
  EXPECT_TRUE(InputQuery("线路", "目的地:", value));
  EXPECT_EQ(value, "北京A");
  H.Then([&] {
    H.Type("x");
    H.Key(VK_ESCAPE);
  });
  EXPECT_FALSE(InputQuery("线路", "目的地:", value));
  EXPECT_EQ(value, "北京A");
}

TEST_F(DialogsTest, ShowMessageIsCaptionedWithTheApplicationTitleAndTheOwnerWorksAgainAfter) {
  SetApplicationTitle("旅行社管理系统");
  auto owner = std::make_unique<TForm>(nullptr);
  owner->SetBoundsRect(Rect(0, 0, 300, 200));
  owner->SetPosition(poDesigned);
  owner->Show();
  H.Then([&] {
    EXPECT_EQ(Dialog()->Caption(), "旅行社管理系统");
    EXPECT_FALSE(IsWindowEnabled(owner->Handle()));
    H.Key(VK_RETURN);
  });
  ShowMessage("保存成功");
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
  EXPECT_EQ(GetActiveWindow(), owner->Handle());
  // The title is not part of the fixture, so it is reset here rather than left for later tests.
  SetApplicationTitle("");
}

// The message dialogs speak the language of the program's users, as they do on a Chinese
// system: the captions of the four types and the buttons' texts.
TEST_F(DialogsTest, MessageDialogsAreCaptionedAndLabelledInChinese) {
  struct Case {
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    const char* Caption;
    std::vector<String> Labels;
  } cases[] = {
      {mtInformation, TMsgDlgButtons{mbOK}, "信息", {"确定"}},
      {mtWarning, TMsgDlgButtons{mbOK, mbCancel}, "警告", {"确定", "取消"}},
      {mtConfirmation, mbYesNoCancel, "确认", {"是(&Y)", "否(&N)", "取消"}},
      {mtError, TMsgDlgButtons{mbAbort, mbRetry, mbIgnore}, "错误", {"中止(&A)", "重试(&R)", "忽略(&I)"}},
  };
  for (const Case& c : cases) {
    String caption;
    std::vector<String> labels;
    H.Then([&] {
      caption = Dialog()->Caption();
      // Ends at the first null: with three buttons, Button(3) stops it after three labels.
      for (int i = 0; TWinControl* b = Button(i); ++i) labels.push_back(b->Caption());
      // Any answer will do here; the click lets MessageDlg return so the collected texts can be
      // compared.
      H.Click(Button(0)->ClientToScreen({10, 10}));
    });
    MessageDlg("文本", c.Type, c.Buttons);
    EXPECT_EQ(caption, c.Caption);
    EXPECT_EQ(labels, c.Labels) << c.Caption;
  }
}

}  // namespace
