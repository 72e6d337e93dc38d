#include <gtest/gtest.h>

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
    EXPECT_EQ(Dialog()->Caption(), "Confirm");
    H.Key(VK_RETURN);
  });
  EXPECT_EQ(MessageDlg("删除这条记录吗?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}), mrYes);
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
    EXPECT_EQ(retry->Caption(), "&Retry");
    H.Click(retry->ClientToScreen({10, 10}));
  });
  EXPECT_EQ(MessageBox("连接失败", "错误", MB_ABORTRETRYIGNORE), IDRETRY);
}

TEST_F(DialogsTest, MessageBoxDefaultButtonFollowsItsFlags) {
  H.Then([&] {
    EXPECT_EQ(Dialog()->Caption(), "旅行社");
    H.Key(VK_RETURN);
  });
  EXPECT_EQ(MessageBox("确定吗?", "旅行社", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
}

TEST_F(DialogsTest, InputQueryReturnsTheTypedTextOnlyOnOk) {
  String value = "上海";
  H.Then([&] {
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
  SetApplicationTitle("");
}

}  // namespace
