/*
 * Drives the backup settings dialog as a user would, against a real database and folder, with
 * system dialogs answered by a script. Steps are queued with H.Then before EditBackupSettings or
 * PickDirectory is called; they run while that call keeps its window open, and the checks after it
 * see the result. Answers in Dialogs are used up in the order the program asks, so they must be
 * queued before the click that opens a file dialog or message. Dialogs.Calls() grows over a whole
 * test, which is why later checks use running indexes.
 */
#include "app/shell/BackupDlg.h"

#include <filesystem>

#include "app/shell/Backup.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/DataWindowTest.h"

namespace {

namespace fs = std::filesystem;

class BackupDlgTest : public DataWindowTest {
protected:
  void TearDown() override {
    // The hook is global and the tests' lambdas capture local variables by reference, so it must
    // not outlast the test that set it.
    SetCloseChildWindowsHook(nullptr);
    DataWindowTest::TearDown();
  }
  TFrmBackup* Dialog() { return Top<TFrmBackup>(); }
  static int Wangs() { return std::stoi(Value("select count(*) from operator where LoginId='wang'")); }
  // Runs the dialog: Step while it is open, then Cancel.
  void RunDialog(std::function<void(TFrmBackup*)> Step) {
    // Capturing Step by reference is sound because both queued steps run inside EditBackupSettings
    // below, before RunDialog returns.
    H.Then([&] {
      ASSERT_NE(Dialog(), nullptr);
      Step(Dialog());
    });
    H.Then([&] { H.Click(Centre(Dialog()->CancelBtn1)); });
    EditBackupSettings();
  }
};

TEST_F(BackupDlgTest, OkStoresThePlanAndTheFolderWithItsClosingSlash) {
  H.Then([&] {
    TFrmBackup* d = Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption(), "备份设置与恢复");
    ASSERT_EQ(d->RadioGroup1->Items()->Count(), 4);
    EXPECT_EQ(d->RadioGroup1->Items()->Strings(0), "不备份");
    EXPECT_EQ(d->RadioGroup1->Items()->Strings(1), "每次系统退出时备份");
    EXPECT_EQ(d->RadioGroup1->Items()->Strings(2), "每周星期一备份");
    EXPECT_EQ(d->RadioGroup1->Items()->Strings(3), "每月一号备份");
    // Button 2 is the Monday plan, counting from 0, and is read back below as bpMonday.
    H.Click(Centre(d->RadioGroup1->Buttons(2)));
    d->edtBackDir1->SetText("/srv/bak");
    H.Click(Centre(d->OkBtn1));
  });
  EditBackupSettings();
  TBackupPlan plan = ReadBackupPlan();
  EXPECT_EQ(plan.TypeId, bpMonday);
  // The folder was typed without the closing slash; storing it added one.
  EXPECT_EQ(plan.BackDir, "/srv/bak/");

  // Shown again with what is stored; Cancel changes nothing.
  H.Then([&] {
    EXPECT_EQ(Dialog()->RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(Dialog()->edtBackDir1->Text(), "/srv/bak/");
    // Both values differ from the stored ones, so the reads below would show it if Escape saved
    // anything.
    Dialog()->RadioGroup1->SetItemIndex(3);
    Dialog()->edtBackDir1->SetText("/elsewhere");
    H.Key(VK_ESCAPE);
  });
  EditBackupSettings();
  plan = ReadBackupPlan();
  EXPECT_EQ(plan.TypeId, bpMonday);
  EXPECT_EQ(plan.BackDir, "/srv/bak/");
  EXPECT_TRUE(Dialogs.Calls().empty());
}

TEST_F(BackupDlgTest, BacksUpByHandAndRestoresAfterTheChildWindowsAreClosed) {
  const String file = (Folder / "mine.bak").string();
  int hookCalls = 0;
  // Returning true says that the child windows are closed and the restore may go on; the counter
  // shows whether the restore got as far as asking.
  SetCloseChildWindowsHook([&] {
    ++hookCalls;
    return true;
  });
  RunDialog([&](TFrmBackup* d) {
    d->edtBackDir1->SetText(Folder.string());
    Dialogs.AnswerFile(true, {file});
    // Closes the success message that follows the file dialog.
    Dialogs.Answer(mrOk);
    H.Click(Centre(d->Button3));
  });
  ASSERT_TRUE(fs::exists(file));
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  EXPECT_TRUE(Dialogs.Calls()[0].File.Save);
  EXPECT_EQ(Dialogs.Calls()[0].File.Filter, "备份文件(*.bak)|*.bak|所有文件(*.*)|*.*");
  EXPECT_EQ(Dialogs.Calls()[0].File.InitialDir, Folder.string());
  EXPECT_EQ(Dialogs.Calls()[1].Text, "\r\n备份操作执行成功!");

  // Deleted after the backup was made, so a count of 1 can come back only from the file.
  AppDatabase->Execute("delete from operator where LoginId='wang'");
  ASSERT_EQ(Wangs(), 0);
  RunDialog([&](TFrmBackup* d) {
    Dialogs.AnswerFile(true, {file});
    Dialogs.Answer(mrCancel);  // not sure after all
    H.Click(Centre(d->Button1));
  });
  // Declining the question stops the restore before the hook is called, so no windows are closed
  // for nothing.
  EXPECT_EQ(hookCalls, 0);
  EXPECT_EQ(Wangs(), 0);
  RunDialog([&](TFrmBackup* d) {
    Dialogs.AnswerFile(true, {file});
    // The first OK confirms the question, the second closes the success message.
    Dialogs.Answer(mrOk);
    Dialogs.Answer(mrOk);
    H.Click(Centre(d->Button1));
  });
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(Wangs(), 1);
  // Two calls from the backup, two from the declined restore and three from the completed one make
  // 7. Index 2 is therefore the first open dialog, 3 its question and 6 the final message.
  ASSERT_EQ(Dialogs.Calls().size(), 7u);
  EXPECT_FALSE(Dialogs.Calls()[2].File.Save);
  EXPECT_EQ(Dialogs.Calls()[3].Text, "\r\n您确定要进行数据恢复操作吗?\t");
  EXPECT_EQ(Dialogs.Calls()[3].DlgType, mtWarning);
  EXPECT_EQ(Dialogs.Calls()[6].Text, "\r\n恢复操作执行成功!");
}

TEST_F(BackupDlgTest, FailuresAreShownWithALeadingLineBreakAndChangeNothing) {
  const String file = (Folder / "mine.bak").string();
  // A folder that does not exist.
  RunDialog([&](TFrmBackup* d) {
    Dialogs.AnswerFile(true, {(Folder / "missing" / "x.bak").string()});
    Dialogs.Answer(mrOk);
    H.Click(Centre(d->Button3));
  });
  ASSERT_EQ(Dialogs.Calls().size(), 2u);
  // rfind with position 0 can match only at the start, so this is a prefix test; the reason that
  // follows may vary.
  EXPECT_EQ(Dialogs.Calls()[1].Text.rfind("\r\n备份时,复制文件失败,请检查备份路径是否正确,或者目标文件已存在.", 0), 0u)
      << Dialogs.Calls()[1].Text;

  // A child window that will not close keeps the data as it is.
  BackupTo(file);
  AppDatabase->Execute("delete from operator where LoginId='wang'");
  // Returning false stands for a window that refused to close.
  SetCloseChildWindowsHook([] { return false; });
  RunDialog([&](TFrmBackup* d) {
    Dialogs.AnswerFile(true, {file});
    // The first OK agrees to the restore, the second closes the refusal checked below.
    Dialogs.Answer(mrOk);
    Dialogs.Answer(mrOk);
    H.Click(Centre(d->Button1));
  });
  EXPECT_EQ(Dialogs.Calls().back().Text, "\r\n请先关闭所有打开的窗口,再进行数据恢复.");
  EXPECT_EQ(Wangs(), 0);

  // Cancelled file dialogs do nothing more.
  const size_t before = Dialogs.Calls().size();
  RunDialog([&](TFrmBackup* d) {
    Dialogs.AnswerFile(false);
    Dialogs.AnswerFile(false);
    H.Click(Centre(d->Button3));
    H.Click(Centre(d->Button1));
  });
  // The two file dialogs are the two new calls; no question or message followed them. Nothing
  // pending means that both clicks really opened a dialog.
  EXPECT_EQ(Dialogs.Calls().size(), before + 2);
  EXPECT_EQ(Dialogs.Pending(), 0u);
}

TEST_F(BackupDlgTest, FolderPickerWalksTheFoldersAndAnswersTheChosenOne) {
  fs::create_directories(Folder / "bak" / "daily");
  fs::create_directories(Folder / "archive");
  const String bak = (Folder / "bak").string();
  H.Then([&] {
    Dialog()->edtBackDir1->SetText(bak);
    // Opens the picker on top of the settings dialog, so Top finds the picker in the next step and
    // the settings dialog again once the picker has closed.
    H.Click(Centre(Dialog()->Button2));
  });
  H.Then([&] {
    auto* picker = Top<TDirPickerFrm>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->Caption(), "选择目录");
    EXPECT_EQ(picker->Label2->Caption(), bak);
    ASSERT_EQ(picker->DirList->Items()->Count(), 2);
    EXPECT_EQ(picker->DirList->Items()->Strings(0), "..");
    EXPECT_EQ(picker->DirList->Items()->Strings(1), "daily");
    // Up, then into "archive".
    H.DoubleClick(picker->DirList->ClientToScreen({10, 5}));  // on the first row
  });
  H.Then([&] {
    auto* picker = Top<TDirPickerFrm>();
    EXPECT_EQ(picker->Label2->Caption(), Folder.string());
    // Looked up by name, since the test folder may hold other entries too.
    int archive = picker->DirList->Items()->IndexOf("archive");
    ASSERT_GE(archive, 0);
    picker->DirList->SetItemIndex(archive);
    // Calls the handler directly instead of through the mouse, so the new folder can be checked in
    // the same step.
    picker->DirList->OnDblClick(picker->DirList);
    EXPECT_EQ(picker->Label2->Caption(), (Folder / "archive").string());
    H.Click(Centre(picker->OkBtn1));
  });
  H.Then([&] {
    EXPECT_EQ(Dialog()->edtBackDir1->Text(), (Folder / "archive").string());
    // The picked folder has reached the edit field; Escape leaves the dialog without storing it.
    H.Key(VK_ESCAPE);
  });
  EditBackupSettings();

  // A seed that is no folder starts on the working folder; cancel answers the seed.
  H.Then([&] {
    EXPECT_EQ(Top<TDirPickerFrm>()->Label2->Caption(), fs::current_path().string());
    H.Key(VK_ESCAPE);
  });
  EXPECT_EQ(PickDirectory("/no/such/folder"), "/no/such/folder");
}

}  // namespace
