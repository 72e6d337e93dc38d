/*
 * Drives the operator administration window and its editor through simulated clicks and keys, then
 * checks the list, the notices and what the database holds. The fixture stores two operators and
 * acts as "sa"; each test builds its own window. Where a modal window is involved, steps are
 * queued with H.Then first and run in order once ShowModal or a handler blocks, so the last step
 * has to close what is open. Answers to message boxes are likewise queued before the boxes appear,
 * and Dialogs.Calls() is checked afterwards.
 */
#include "app/shell/OperatorAdmin.h"

#include "app/data/TableSet.h"
#include "app/shell/Operators.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/ShellWindowTest.h"

namespace {

class OperatorAdminTest : public ShellDesktopTest {
protected:
  void SetUp() override {
    ShellDesktopTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // lines below would go on with a half-prepared database.
    if (HasFatalFailure()) return;
    TOperatorSet ops;
    // RightsText({24}) gives ",24,", so "wang" holds one right and "li" below holds none. The
    // tests rely on these passwords, on this order of adding and on the empty rights of "li".
    ops.AddOperator("wang", "secret", RightsText({24}), "会计", "13800000000", "王芳");
    ops.AddOperator("li", "pw", "", "", "", "李明");
    // "sa" passes every rights check with an empty rights text, so the window's commands are not
    // refused here.
    AppOperator->Load("sa");
  }
  // The window as the main window makes it: business rights first.
  std::unique_ptr<TOperatorsFrm> MakeWindow() {
    auto w = std::make_unique<TOperatorsFrm>(nullptr);
    for (const TRightDesc& r : BusinessRights()) w->Editor()->AddRight(r.Caption, r.Number);
    return w;
  }
  static std::vector<String> Listed(TOperatorsFrm* W) {
    std::vector<String> ids;
    for (int i = 0; i < W->ListView1->Items()->Count(); ++i) ids.push_back(W->ListView1->Items()->Item(i)->Caption());
    return ids;
  }
  // Selects by login id, not by row, so a test does not depend on the list order. An id that is
  // not listed leaves the selection as it was.
  static void Select(TOperatorsFrm* W, const String& Id) {
    for (int i = 0; i < W->ListView1->Items()->Count(); ++i)
      if (W->ListView1->Items()->Item(i)->Caption() == Id) W->ListView1->Items()->Item(i)->SetSelected(true);
  }
  // Finds the row by caption, since the row order differs from the right numbers. It serves rights
  // 1 and 2 only: a number other than 1 is looked up as right 2. The result is -1 when the caption
  // is missing.
  static int RowOf(TOperatorEditorFrm* E, int Number) {
    for (int i = 0; i < E->CheckListBox1->Count(); ++i) {
      if (E->CheckListBox1->Items()->Strings(i) == (Number == 1 ? "线路删除" : "线路添加\\修改")) return i;
    }
    return -1;
  }
  // Reads through a new TOperator, so the result comes from the database and not from the window's
  // own record set.
  static String StoredRights(const String& Id) {
    TOperator op;
    op.Load(Id);
    return op.Rights;
  }
  // Notices wrap their text, so "X" is expected as "\r\nX\t".
  static String Info(const String& Text) { return "\r\n" + Text + "\t"; }
};

TEST_F(OperatorAdminTest, ListsEveryOperatorButSaAndEnablesCommandsWithASelection) {
  auto w = MakeWindow();
  EXPECT_EQ(Listed(w.get()), (std::vector<String>{"wang", "li"}));
  EXPECT_FALSE(w->btnProp1->Enabled());
  EXPECT_FALSE(w->btnDelete1->Enabled());
  Select(w.get(), "li");
  EXPECT_TRUE(w->btnProp1->Enabled());
  EXPECT_TRUE(w->btnDelete1->Enabled());
  w->ListView1->SetSelected(nullptr);
  EXPECT_FALSE(w->btnProp1->Enabled());
}

TEST_F(OperatorAdminTest, RightsTickedByDoubleClickAreSavedAndShownAgain) {
  auto w = MakeWindow();
  const int rows = int(BusinessRights().size() + SystemRights().size());
  H.Then([&] {
    Select(w.get(), "li");
    H.Click(Centre(w->btnProp1));
  });
  H.Then([&] {
    TOperatorEditorFrm* e = w->Editor();
    ASSERT_TRUE(e->Showing());
    EXPECT_EQ(e->CheckListBox1->Count(), rows);  // business rights, then the system rights
    EXPECT_EQ(e->CheckListBox1->Items()->Strings(rows - 1), "工具菜单设置");
    EXPECT_EQ(e->UserId(), "li");
    EXPECT_FALSE(e->edtUserId1->Enabled());
    // The loop ends with the row of right 2 current. The double-clicks further down set no index
    // and therefore toggle right 2 again.
    for (int number : {1, 2}) {
      e->CheckListBox1->SetItemIndex(RowOf(e, number));
      e->CheckListBox1DblClick(e->CheckListBox1);
    }
    // Right 1 was ticked first, yet 2 comes first in the text because its row stands higher in the
    // list.
    EXPECT_EQ(e->Rights(), ",2,,1,");  // in row order
    e->CheckListBox1DblClick(e->CheckListBox1);  // a second double-click takes right 2 away
    EXPECT_EQ(e->Rights(), ",1,");
    e->CheckListBox1DblClick(e->CheckListBox1);
    H.Click(Centre(e->OkBtn1));
  });
  H.Then([&] { H.Click(Centre(w->CloseBtn1)); });
  w->ShowModal();
  EXPECT_TRUE(Dialogs.Calls().empty());
  String stored = StoredRights("li");
  EXPECT_EQ(stored, ",2,,1,");
  EXPECT_TRUE(TryLogin("li", "pw"));  // the shown hash kept the password

  // Opened again, exactly the stored rights are ticked.
  auto again = MakeWindow();
  // This window is not shown, its handler is called directly below, so the test adds the system
  // rights itself.
  for (const TRightDesc& r : SystemRights()) again->Editor()->AddRight(r.Caption, r.Number);
  Select(again.get(), "li");
  H.Then([&] {
    EXPECT_EQ(again->Editor()->Rights(), stored);
    H.Key(VK_ESCAPE);
  });
  again->btnProp1Click(nullptr);
}

TEST_F(OperatorAdminTest, AddingChecksTheInputAndShowsADuplicateLoginId) {
  auto w = MakeWindow();
  Dialogs.Answer(mrOk);  // no login id
  Dialogs.Answer(mrOk);  // two different passwords
  Dialogs.Answer(mrOk);  // "wang" exists already
  TOperatorEditorFrm* e = w->Editor();
  H.Then([&] { H.Click(Centre(w->Button2)); });
  H.Then([&] {
    EXPECT_TRUE(e->edtUserId1->Enabled());
    EXPECT_EQ(e->UserId(), "");
    H.Click(Centre(e->OkBtn1));
  });
  H.Then([&] {
    ASSERT_TRUE(e->Showing());
    EXPECT_EQ(e->ActiveControl(), e->edtUserId1);
    e->edtUserId1->SetText("wang");
    e->edtPassword1->SetText("a");
    e->edtPassword2->SetText("b");
    H.Click(Centre(e->OkBtn1));
  });
  H.Then([&] {
    ASSERT_TRUE(e->Showing());
    EXPECT_EQ(e->Passwd(), "");
    EXPECT_EQ(e->edtPassword2->Text(), "");
    EXPECT_EQ(e->ActiveControl(), e->edtPassword1);
    // SetPasswd has to fill both password boxes, which were just emptied; otherwise this OK would
    // stop at the comparison again and not reach the database.
    e->SetPasswd("zhao-pw");
    H.Click(Centre(e->OkBtn1));  // the database refuses the second "wang"
  });
  H.Then([&] {
    ASSERT_TRUE(e->Showing());  // back with what was typed
    EXPECT_EQ(e->UserId(), "wang");
    // Only the login id and the name are entered now. The login as "zhao" at the end shows that
    // the password survived the refused save.
    e->edtUserId1->SetText("zhao");
    e->SetEmpName("赵强");
    H.Click(Centre(e->OkBtn1));
  });
  H.Then([&] { H.Click(Centre(w->CloseBtn1)); });
  w->ShowModal();
  ASSERT_EQ(Dialogs.Calls().size(), 3u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, Info("必须填写登陆名."));
  EXPECT_EQ(Dialogs.Calls()[1].Text, Info("两次输入的密码不一样,请重新输入."));
  EXPECT_EQ(Dialogs.Calls()[2].Text, Info("登陆名 wang 已经存在"));
  EXPECT_EQ(Listed(w.get()), (std::vector<String>{"wang", "li", "zhao"}));
  EXPECT_TRUE(TryLogin("zhao", "zhao-pw"));
  EXPECT_TRUE(TryLogin("wang", "secret"));  // the first "wang" is untouched
}

// The editor opens centred on the administration window wherever the pointer is (on the
// button that opened it), the first time and every time after: for the next operator, and
// when a notice sent it back.
TEST_F(OperatorAdminTest, TheEditorOpensCentredOnTheWindowEveryTime) {
  auto w = MakeWindow();
  TOperatorEditorFrm* e = w->Editor();
  int shown = 0;
  // An ASSERT in a lambda leaves only the lambda. A failed one skips the count, so the final check
  // for three shows also catches an editor that was not open.
  auto centred = [&] {
    ASSERT_TRUE(e->Showing());
    ++shown;
    TRect o, d;
    GetWindowRect(w->Handle(), o);
    GetWindowRect(e->Handle(), d);
    // Halving whole numbers may lose a pixel: a window 100 wide at 0 has its middle at 50, an
    // editor 51 wide centred on it stands at 24 and has its middle at 49.
    EXPECT_NEAR(d.Left + d.Width() / 2, o.Left + o.Width() / 2, 1) << "show " << shown;
    EXPECT_NEAR(d.Top + d.Height() / 2, o.Top + o.Height() / 2, 1) << "show " << shown;
  };
  Dialogs.Answer(mrOk);  // "wang" exists already
  H.Then([&] {
    w->SetBounds(10, 20, w->Width(), w->Height());  // away from the screen's middle
    Select(w.get(), "li");
    H.Click(Centre(w->btnProp1));
  });
  H.Then([&] {
    centred();
    H.Key(VK_ESCAPE);
  });
  H.Then([&] {
    // The window moves between two shows, so an editor that kept its earlier place would fail the
    // next check.
    w->SetBounds(300, 200, w->Width(), w->Height());
    H.Click(Centre(w->Button2));
  });
  H.Then([&] {
    centred();
    e->edtUserId1->SetText("wang");
    H.Click(Centre(e->OkBtn1));  // the database refuses the second "wang": told, then back
  });
  H.Then([&] {
    centred();
    EXPECT_EQ(e->UserId(), "wang");
    H.Key(VK_ESCAPE);
  });
  H.Then([&] { H.Click(Centre(w->CloseBtn1)); });
  w->ShowModal();
  EXPECT_EQ(shown, 3);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, Info("登陆名 wang 已经存在"));
}

TEST_F(OperatorAdminTest, DeletingAsksFirstAndCancelKeepsTheOperator) {
  auto w = MakeWindow();
  Select(w.get(), "wang");
  Dialogs.Answer(mrCancel);
  w->btnDelete1Click(nullptr);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Kind, TDialogCallKind::MessageDlg);
  EXPECT_NE(Dialogs.Calls()[0].Text.find("您确定要删除 wang 吗?"), String::npos);
  EXPECT_EQ(Listed(w.get()), (std::vector<String>{"wang", "li"}));
  EXPECT_TRUE(TryLogin("wang", "secret"));

  Dialogs.Answer(mrOk);
  // Nothing is selected anew, so this also shows that the cancelled deletion left "wang" selected.
  w->btnDelete1Click(nullptr);
  EXPECT_EQ(Listed(w.get()), (std::vector<String>{"li"}));
  EXPECT_FALSE(w->btnDelete1->Enabled());
  EXPECT_FALSE(TryLogin("wang", "secret"));
  EXPECT_TRUE(TryLogin("sa", ""));  // "sa" is out of reach of this window
}

// Another administrator deletes the operator this one has open: 确定 tells that it is gone
// (never a quiet "saved"), the list lets it go, and the editor does not come back.
TEST_F(OperatorAdminTest, AnOperatorDeletedMeanwhileIsToldAndLeavesTheList) {
  auto w = MakeWindow();
  Dialogs.Answer(mrOk);  // the notice
  H.Then([&] {
    Select(w.get(), "li");
    H.Click(Centre(w->btnProp1));
  });
  H.Then([&] {
    TOperatorEditorFrm* e = w->Editor();
    ASSERT_TRUE(e->Showing());
    e->edtName1->SetText("李四");
    // A second record set deletes the row behind the window's back; the window's own set still
    // holds "li" when OK is clicked.
    TOperatorSet other;
    other.DeleteOperator("li");
    H.Click(Centre(e->OkBtn1));
  });
  H.Then([&] {
    EXPECT_FALSE(w->Editor()->Showing());
    H.Click(Centre(w->CloseBtn1));
  });
  w->ShowModal();
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, Info(RecordDeletedText));
  EXPECT_EQ(Listed(w.get()), (std::vector<String>{"wang"}));
  EXPECT_FALSE(w->btnProp1->Enabled());
  TOperator li;
  li.Load("li");
  EXPECT_EQ(li.LoginId, "") << "li is not made again";
}

TEST_F(OperatorAdminTest, TheMenuCommandNeedsItsRight) {
  // Replaces the "sa" that SetUp loaded, who would pass the check.
  AppOperator->Load("wang");  // holds right 24 only
  Dialogs.Answer(mrOk);
  // The refusal shows its notice and then throws, so no window opens and no closing step is
  // queued.
  EXPECT_THROW(AdministerOperators(nullptr), EAbort);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_NE(Dialogs.Calls()[0].Text.find("(100001)"), String::npos);
}

TEST_F(OperatorAdminTest, EditorLooksAsBefore) {
  auto w = MakeWindow();
  Select(w.get(), "wang");
  H.Then([&] { H.Click(Centre(w->btnProp1)); });
  H.Then([&] {
    ExpectScreenLike("operator-editor");
    H.Key(VK_ESCAPE);
  });
  H.Then([&] { H.Click(Centre(w->CloseBtn1)); });
  w->ShowModal();
}

}  // namespace
