#include "app/shell/PasswordChanger.h"

#include "app/shell/Operators.h"
#include "app/shell/Program.h"
#include "app/shell/zrProj.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/DataWindowTest.h"

namespace {

class PasswordChangerTest : public DataWindowTest {
protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    AppOperator->Load("wang");
  }
  TPasswordChangerFrm* Dialog() { return dynamic_cast<TPasswordChangerFrm*>(Screen->ActiveCustomForm()); }
  void Fill(const String& Current, const String& New1, const String& New2) {
    Dialog()->edtPassword1->SetText(Current);
    Dialog()->edtNewPassword1->SetText(New1);
    Dialog()->edtNewPassword2->SetText(New2);
  }
};

TEST_F(PasswordChangerTest, MismatchesAndAWrongCurrentPasswordBringTheDialogBack) {
  Dialogs.Answer(mrOk);  // the two new passwords differ
  Dialogs.Answer(mrOk);  // the current password is wrong
  Dialogs.Answer(mrOk);  // stored
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->edtUserId1->Text(), "wang");
    EXPECT_FALSE(Dialog()->edtUserId1->Enabled());
    Fill("secret", "new-1", "new-2");
    H.Click(Centre(Dialog()->OkBtn1));
  });
  H.Then([&] {
    TPasswordChangerFrm* d = Dialog();
    ASSERT_NE(d, nullptr);  // still open, the new passwords emptied
    EXPECT_EQ(d->edtNewPassword1->Text(), "");
    EXPECT_EQ(d->edtNewPassword2->Text(), "");
    EXPECT_EQ(d->ActiveControl(), d->edtNewPassword1);
    Fill("guess", "new-1", "new-1");
    H.Click(Centre(d->OkBtn1));
  });
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr);  // shown again with what was typed
    EXPECT_EQ(Dialog()->edtNewPassword1->Text(), "new-1");
    Dialog()->edtPassword1->SetText("secret");
    H.Click(Centre(Dialog()->OkBtn1));
  });
  AppOperator->ChangePassword();
  ASSERT_EQ(Dialogs.Calls().size(), 3u);
  EXPECT_EQ(Dialogs.Calls()[0].Kind, TDialogCallKind::ShowMessage);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "两次输入的新密码不一样,请确认并重新输入.");
  EXPECT_EQ(Dialogs.Calls()[1].Text, "\r\n当前密码验证失败,请确认并重新输入.\t");
  EXPECT_EQ(Dialogs.Calls()[2].Text, "\r\n密码更改成功! 下次登陆时请使用新密码.\t");
  EXPECT_TRUE(TryLogin("wang", "new-1"));
  EXPECT_FALSE(TryLogin("wang", "secret"));
}

TEST_F(PasswordChangerTest, CancelChangesNothing) {
  H.Then([&] {
    Fill("secret", "x", "x");
    H.Key(VK_ESCAPE);
  });
  AppOperator->ChangePassword();
  EXPECT_TRUE(Dialogs.Calls().empty());
  EXPECT_TRUE(TryLogin("wang", "secret"));
}

// A wrong current password is told in a notice over the dialog: the dialog stays on the
// screen under its notice, and afterwards it is the same dialog in the same place, the
// current password selected for typing again (the pointer has moved away meanwhile).
TEST_F(PasswordChangerTest, AWrongCurrentPasswordIsToldOverTheDialogThatStaysInPlace) {
  TWindowedDialogService windows;
  TPasswordChangerFrm* first = nullptr;
  TRect placed;
  bool dialogShown = false, noticeInFront = false;
  H.Then([&] {
    first = Dialog();
    ASSERT_NE(first, nullptr);
    placed = first->BoundsRect();
    Fill("guess", "new-1", "new-1");
    H.Click(Centre(first->OkBtn1));
    H.MoveTo({1000, 740});
  });
  H.Then([&] {  // the notice
    TCustomForm* notice = Screen->ActiveCustomForm();
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice, first);
    dialogShown = IsWindowVisible(first->Handle());
    for (HWND h = GetTopWindow(0); h != 0; h = GetWindow(h, GW_HWNDNEXT)) {
      if (h == first->Handle()) break;
      if (h == notice->Handle()) noticeInFront = true;
    }
    H.Key(VK_RETURN);
  });
  H.Then([&] {
    TPasswordChangerFrm* d = Dialog();
    ASSERT_EQ(d, first);
    EXPECT_EQ(d->BoundsRect(), placed);
    EXPECT_EQ(d->ActiveControl(), d->edtPassword1);
    EXPECT_EQ(d->edtPassword1->SelLength(), 5);
    d->edtPassword1->SetText("secret");
    H.Click(Centre(d->OkBtn1));
  });
  H.Then([&] { H.Key(VK_RETURN); });  // 密码更改成功
  AppOperator->ChangePassword();
  EXPECT_TRUE(dialogShown);
  EXPECT_TRUE(noticeInFront);
  EXPECT_TRUE(TryLogin("wang", "new-1"));
}

}  // namespace
