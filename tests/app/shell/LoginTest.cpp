/*
 * Drives the login dialog with typed keys and clicks, against two operators added for each test.
 * Steps queued with H.Then run while RunLogin waits in ShowModal, so they must be queued first,
 * and the last one has to close the dialog. A login shows in the dialog's result and AppOperator's
 * LoginId, and the last login id is kept through TConfiger.
 */
#include "app/shell/Login.h"

#include "app/shell/Operators.h"
#include "app/shell/Program.h"
#include "app/shell/zrProj.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/ShellWindowTest.h"

namespace {

class LoginTest : public ShellDesktopTest {
protected:
  void SetUp() override {
    ShellDesktopTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it must be checked
    // before the operators are added.
    if (HasFatalFailure()) return;
    TOperatorSet ops;
    ops.AddOperator("wang", "secret", ",1,", "", "", "王芳");
    // The empty second argument gives li an empty password, which a later test depends on.
    ops.AddOperator("li", "", "", "", "", "李强");
  }
  // Null when the active form is some other window or there is none.
  TLoginFrm* Dialog() { return dynamic_cast<TLoginFrm*>(Screen->ActiveCustomForm()); }
  // Runs the dialog with the steps given and answers its result.
  int RunLogin() {
    TLoginFrm dlg(nullptr);
    return dlg.ShowModal();
  }
};

TEST_F(LoginTest, ListsTheOperatorsButSaAndStartsWithTheLastLogin) {
  {
    TLoginFrm dlg(nullptr);
    EXPECT_EQ(dlg.Label3->Caption(), "岫禾旅行社管理系统");
    ASSERT_EQ(dlg.edtLoginId1->Items()->Count(), 2);
    EXPECT_EQ(dlg.edtLoginId1->Items()->Strings(0), "wang");
    EXPECT_EQ(dlg.edtLoginId1->Items()->Strings(1), "li");
    EXPECT_EQ(dlg.edtLoginId1->Text(), "sa");  // no last login yet
  }
  TConfiger::WriteLastLoginId("li");
  // The starting id is chosen when the dialog is built, so a new one is needed to see the changed
  // setting.
  TLoginFrm dlg(nullptr);
  EXPECT_EQ(dlg.edtLoginId1->Text(), "li");
}

TEST_F(LoginTest, WrongPasswordGivesNoMessageAndSelectsThePasswordAgain) {
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->ActiveControl(), Dialog()->edtPassword1);
    Dialog()->edtLoginId1->SetText("wang");
    // No click comes first: the password box already has the focus.
    H.Type("guess");
    H.Click(Centre(Dialog()->OkBtn1));
  });
  H.Then([&] {
    TLoginFrm* d = Dialog();
    ASSERT_NE(d, nullptr);  // still open
    EXPECT_EQ(d->ActiveControl(), d->edtPassword1);
    // All five characters of "guess" are selected, so the next typing replaces them.
    EXPECT_EQ(d->edtPassword1->SelLength(), 5);
    EXPECT_TRUE(AppOperator->LoginId.empty());
    // A login id that does not exist fails the same way.
    d->edtLoginId1->SetText("nobody");
    H.Type("secret");
    H.Click(Centre(d->OkBtn1));
  });
  H.Then([&] {
    TLoginFrm* d = Dialog();
    ASSERT_NE(d, nullptr);
    d->edtLoginId1->SetText("wang");
    H.Type("secret");  // replaces the selected text
    H.Key(VK_RETURN);  // Enter in the password presses OK
  });
  EXPECT_EQ(RunLogin(), mrOk);
  EXPECT_TRUE(Dialogs.Calls().empty());
  EXPECT_EQ(AppOperator->LoginId, "wang");
  EXPECT_EQ(TConfiger::ReadLastLoginId(), "wang");
}

TEST_F(LoginTest, EmptyPasswordMatchesAnEmptyOneAndCancelLogsNobodyIn) {
  H.Then([&] { H.Key(VK_ESCAPE); });
  EXPECT_EQ(RunLogin(), mrCancel);
  EXPECT_TRUE(AppOperator->LoginId.empty());
  H.Then([&] {
    Dialog()->edtLoginId1->SetText("li");
    // The password is left untouched, so Enter submits an empty one.
    H.Key(VK_RETURN);
  });
  EXPECT_EQ(RunLogin(), mrOk);
  EXPECT_EQ(AppOperator->LoginId, "li");
}

TEST_F(LoginTest, LooksLikeTheReferencePicture) {
  TConfiger::WriteLastLoginId("wang");
  H.Then([&] {
    H.Type("secret");
    ExpectScreenLike("login");
    // Closes the dialog, without which RunLogin would not return.
    H.Key(VK_ESCAPE);
  });
  RunLogin();
}

}  // namespace
