#include "app/shell/PasswordChanger.h"

#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/DataWindowTest.h"

namespace {

class PasswordChangerTest : public DataWindowTest {
protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    AppOperator->Load("wang");
  }
  TPasswordChangerFrm* Dialog() { return Top<TPasswordChangerFrm>(); }
  void Fill(const String& Current, const String& New1, const String& New2) {
    ASSERT_NE(Dialog(), nullptr);
    Dialog()->edtPassword1->SetText(Current);
    Dialog()->edtNewPassword1->SetText(New1);
    Dialog()->edtNewPassword2->SetText(New2);
    H.Click(Centre(Dialog()->OkBtn1));
  }
};

TEST_F(PasswordChangerTest, RefusesDifferingNewPasswordsAndWrongCurrentOneThenStoresTheNewOne) {
  Dialogs.Answer(mrOk);  // the two new passwords differ
  Dialogs.Answer(mrOk);  // the current password is wrong
  Dialogs.Answer(mrOk);  // stored
  H.Then([&] {
    EXPECT_EQ(Dialog()->Caption(), "更改密码");
    EXPECT_EQ(Dialog()->edtUserId1->Text(), "wang");
    EXPECT_FALSE(Dialog()->edtUserId1->Enabled());
    Fill("secret", "new1", "new2");
  });
  H.Then([&] {
    TPasswordChangerFrm* d = Dialog();
    ASSERT_NE(d, nullptr) << "the dialog stays open";
    EXPECT_EQ(d->edtNewPassword1->Text(), "");
    EXPECT_EQ(d->edtNewPassword2->Text(), "");
    EXPECT_EQ(d->ActiveControl(), d->edtNewPassword1);
    Fill("wrong", "new", "new");
  });
  H.Then([&] {
    // Shown again after the message, with what was typed.
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->edtPassword1->Text(), "wrong");
    Fill("secret", "new", "new");
  });
  ShowPasswordChangeDialog();
  ASSERT_EQ(Dialogs.Calls().size(), 3u);
  EXPECT_EQ(Dialogs.Calls()[0].Kind, TDialogCallKind::ShowMessage);
  EXPECT_EQ(Dialogs.Calls()[0].Text, "两次输入的新密码不一样,请确认并重新输入.");
  EXPECT_EQ(Dialogs.Calls()[1].Text, Info("当前密码验证失败,请确认并重新输入."));
  EXPECT_EQ(Dialogs.Calls()[2].Text, Info("密码更改成功! 下次登陆时请使用新密码."));
  TOperator check;
  check.Load("wang");
  EXPECT_FALSE(check.CheckPassword("secret"));
  EXPECT_TRUE(check.CheckPassword("new"));
}

TEST_F(PasswordChangerTest, CancelChangesNothing) {
  H.Then([&] {
    Dialog()->edtPassword1->SetText("secret");
    Dialog()->edtNewPassword1->SetText("new");
    Dialog()->edtNewPassword2->SetText("new");
    H.Click(Centre(Dialog()->CancelBtn1));
  });
  ShowPasswordChangeDialog();
  EXPECT_TRUE(Dialogs.Calls().empty());
  TOperator check;
  check.Load("wang");
  EXPECT_TRUE(check.CheckPassword("secret"));
}

}  // namespace
