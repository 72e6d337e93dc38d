/*
 * Runs the data clearing dialog as a user would and checks what is left in the tables.
 * ShowClearDataDialog blocks while the dialog is open, so each test first queues its message box
 * answers and its H.Then steps, and both are used up in order during that call. Every table of the
 * full range starts with one row, so a count of 1 means kept and 0 means cleared. The restart is
 * only counted, through a hook.
 */
#include "app/shell/ClearDataDlg.h"

#include <filesystem>

#include "app/shell/Backup.h"
#include "app/shell/ClearData.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/DataWindowTest.h"

namespace {

class ClearDataDlgTest : public DataWindowTest {
protected:
  void SetUp() override {
    DataWindowTest::SetUp();
    SaveBackupPlan(bpNone, Folder.string());
    for (const char* t : ClearedTables(true)) AppDatabase->ExecSQL(String("insert into ") + t + "(Id) values (1)");
    // The hook captures this fixture, so TearDown has to take it out again before the fixture is
    // destroyed.
    SetRestartHook([this] { ++Restarts; });
    AppOperator->Load("sa");
  }
  void TearDown() override {
    SetRestartHook(nullptr);
    // A test's main form is a local of its body and already gone here, so the application must not
    // keep pointing at it.
    Application->SetMainForm(nullptr);
    DataWindowTest::TearDown();
  }
  TClearDataFrm* Dialog() { return Top<TClearDataFrm>(); }
  // count(*) yields a row even for an empty table, so Value never returns its "(none)", which stoi
  // would throw on.
  static int Rows(const char* Table) { return std::stoi(Value(String("select count(*) from ") + Table)); }
  int Restarts = 0;
};

TEST_F(ClearDataDlgTest, NeedsARangeAndAConfirmationAndCancelDeletesNothing) {
  Dialogs.Answer(mrOk);      // no range chosen
  Dialogs.Answer(mrCancel);  // not sure after all
  H.Then([&] {
    TClearDataFrm* d = Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption(), "数据清理");
    EXPECT_FALSE(d->RadioButton1->Checked());
    EXPECT_FALSE(d->RadioButton2->Checked());
    H.Click(Centre(d->OkBtn1));
  });
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr);
    H.Click(Centre(Dialog()->RadioButton2));
    H.Click(Centre(Dialog()->OkBtn1));
  });
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr) << "still open after the refused confirmation";
    H.Click(Centre(Dialog()->CancelBtn1));
  });
  ShowClearDataDialog();
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, Info("必须选择要清除的数据范围!"));
  // Compared literally because Info would not match: this text starts with a bare \r and ends in
  // two tabs.
  EXPECT_EQ(Dialogs.Calls()[1].Text, "\r您确定要删除 所选中的数据 吗?\t\t");
  for (const char* t : ClearedTables(true)) EXPECT_EQ(Rows(t), 1) << t;
  EXPECT_EQ(Restarts, 0);
}

TEST_F(ClearDataDlgTest, BusinessClearingKeepsCustomersThenClosesTheMainWindowAndRestarts) {
  TForm main(nullptr);
  Application->SetMainForm(&main);
  main.Show();
  H.RunUntilIdle();
  Dialogs.Answer(mrOk);  // confirmed
  Dialogs.Answer(mrOk);  // done, restarting
  H.Then([&] {
    H.Click(Centre(Dialog()->RadioButton1));
    H.Click(Centre(Dialog()->OkBtn1));
  });
  ShowClearDataDialog();
  for (const char* t : ClearedTables(false)) EXPECT_EQ(Rows(t), 0) << t;
  // These four belong to the full range only, so their seeded row must survive.
  for (const char* t : {"gerenkehu", "danweikehu", "yuangong", "jiudian"}) EXPECT_EQ(Rows(t), 1) << t;
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_EQ(Dialogs.Calls()[1].Text, Info("操作已完成,软件将需要重新启动!"));
  H.RunUntilIdle();  // the main window's close asked the message loop to end
  EXPECT_TRUE(Application->Terminated()) << "the main window was closed";
  EXPECT_EQ(Restarts, 1);
  // Nothing was backed up before the clearing (the plan here asks for none).
  EXPECT_FALSE(std::filesystem::exists(BackupFileName(Folder.string(), Now())));
}

TEST_F(ClearDataDlgTest, FailingClearingIsShownAndLeavesEveryTableAndTheDialog) {
  // Being last, it fails after the other deletions have run, so rows still present afterwards show
  // that those were rolled back.
  AppDatabase->Execute("drop table yuangong");  // the last table of the full range
  Dialogs.Answer(mrOk);
  Dialogs.Answer(mrOk);
  H.Then([&] {
    H.Click(Centre(Dialog()->RadioButton2));
    H.Click(Centre(Dialog()->OkBtn1));
  });
  H.Then([&] {
    ASSERT_NE(Dialog(), nullptr) << "stays open";
    H.Key(VK_ESCAPE);
  });
  ShowClearDataDialog();
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_EQ(Dialogs.Calls()[1].DlgType, mtInformation);
  EXPECT_NE(Dialogs.Calls()[1].Text.find("yuangong"), String::npos) << Dialogs.Calls()[1].Text;
  // The full range cannot be counted here, since yuangong no longer exists; the business range
  // does not include it.
  for (const char* t : ClearedTables(false)) EXPECT_EQ(Rows(t), 1) << t;
  EXPECT_EQ(Rows("gerenkehu"), 1);
  EXPECT_EQ(Restarts, 0);
}

TEST_F(ClearDataDlgTest, WithoutRight33TheDialogNeverOpens) {
  // "wang" holds right 1 only. No step is queued, as the refusal comes before any dialog.
  AppOperator->Load("wang");
  Dialogs.Answer(mrOk);
  EXPECT_THROW(ShowClearDataDialog(), EAbort);
  ASSERT_EQ(Dialogs.Calls().size(), 1u);
  EXPECT_EQ(Dialogs.Calls()[0].Text, Info("对不起,您没有该功能的操作权限,请与管理员联系(33)."));
}

}  // namespace
