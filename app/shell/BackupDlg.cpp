/*
 * Edits the stored backup plan, makes a backup by hand, restores from a file and picks a folder.
 * EditBackupSettings loads the plan into the dialog and stores it after OK, while the backup and
 * restore buttons act at once, whatever button closes the dialog later. Those two take the folder
 * edit only as the starting folder of the file dialog. The folder picker runs as a nested dialog
 * and changes just the edit, so its choice is stored by OK. An Exception raised by a backup, a
 * restore or the store is shown as a message.
 */
#include "app/shell/BackupDlg.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/data/Database.h"
#include "app/data/DatabaseCopy.h"
#include "app/data/Notices.h"
#include "app/shell/Backup.h"
#include "app/shell/DialogLayout.h"
#include "app/shell/ShellPictures.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/db/ADODB.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TFrmBackup, TADlgFrm)
TRAVEL_IMPLEMENT_CLASS(TDirPickerFrm, TADlgFrm)

namespace {

// Pairs of description and pattern, separated by bars.
const char* const BackupFilter = "备份文件(*.bak)|*.bak|所有文件(*.*)|*.*";

// Runs the open or save dialog for a backup file in Folder; the chosen path, or empty.
String ChooseBackupFile(bool Save, const String& Folder) {
  TFileDialogParams params;
  params.Save = Save;
  params.Filter = BackupFilter;
  params.DefaultExt = "bak";
  params.InitialDir = Folder;
  // Save drives both checks: saving asks before it replaces a file, opening accepts only a file
  // that exists.
  params.OverwritePrompt = Save;
  params.FileMustExist = !Save;
  return ExecuteFileDialog(params) ? params.FileName : String();
}

}  // namespace

TFrmBackup::TFrmBackup(TComponent* AOwner) : TADlgFrm(AOwner) {
  SetName("FrmBackup");
  SetCaption("备份设置与恢复");
  SetFormClientSize(this, 485, 303);

  Image1 = AddShellPicture(this, "Image1", ppBackup, Bounds(16, 16, 48, 48));
  RadioGroup1 = new TRadioGroup(this);
  RadioGroup1->SetName("RadioGroup1");
  RadioGroup1->SetParent(this);
  RadioGroup1->SetCaption("备份计划");
  RadioGroup1->SetBounds(80, 12, 389, 116);
  // The order is the plan number: item 0 is bpNone and item 3 bpFirstOfMonth. The index is loaded
  // from and stored as TypeId without conversion, so reordering the items would change the meaning
  // of stored plans.
  for (const char* plan : {"不备份", "每次系统退出时备份", "每周星期一备份", "每月一号备份"}) RadioGroup1->Items()->Add(plan);

  auto* folder = new TGroupBox(this);
  folder->SetParent(this);
  folder->SetCaption("备份目录");
  folder->SetBounds(80, 136, 389, 76);
  // The copy is written by this program, so the folder is one of this computer's (also
  // when the database is on a server).
  AddLabel(folder, "注意：这里指的是本机的目录, 备份文件保存在这台电脑上.", 12, 20);
  // The edit is placed relative to the group box, its parent, while the form owns it.
  edtBackDir1 = new TEdit(this);
  edtBackDir1->SetName("edtBackDir1");
  edtBackDir1->SetParent(folder);
  edtBackDir1->SetBounds(12, 42, 326, 21);
  Button2 = AddButton(folder, "...", "Button2", 344, 40, 32, [this](TObject* s) { Button2Click(s); });

  Button3 = AddButton(this, "备份", "Button3", 80, 222, 75, [this](TObject* s) { Button3Click(s); });
  Button1 = AddButton(this, "恢复", "Button1", 164, 222, 75, [this](TObject* s) { Restore(s); });
}

// A cancelled picker returns the text it was given, so the edit then keeps its value.
void TFrmBackup::Button2Click(TObject*) { edtBackDir1->SetText(PickDirectory(edtBackDir1->Text())); }

void TFrmBackup::Button3Click(TObject*) {
  String file = ChooseBackupFile(true, edtBackDir1->Text());
  if (file.empty()) return;
  try {
    BackupTo(file);
    // Reached only when BackupTo returned without raising.
    MessageDlg("\r\n备份操作执行成功!", mtInformation, TMsgDlgButtons{mbOK});
  } catch (const Exception& e) {
    MessageDlg("\r\n" + e.Message(), mtInformation, TMsgDlgButtons{mbOK});
  }
}

String RestoreQuestion() {
  // A desktop database gets the short question, without a look at other sessions.
  if (AppDatabase->Connection()->Engine() != TSqlEngine::PostgreSQL) return "\r\n您确定要进行数据恢复操作吗?\t";
  // On the server every operator works on the same data: a restore takes back what all of
  // them entered since the backup, and what one still has open was read before it.
  String question = "\r\n您确定要进行数据恢复操作吗?\r\n\r\n恢复之后, 数据库回到备份时的样子: 备份之后所有操作员"
                    "录入和修改的内容都将丢失.";
  // The list is taken while the question is built; an operator who connects afterwards is not
  // named.
  const auto others = OtherSessions(*AppDatabase);
  if (others.empty()) return question + "\r\n目前没有其他操作员连接着这个数据库.\t";
  // Each session becomes "operator (workstation)". Operator A on PC1 and a session with neither
  // value give "A (PC1), (尚未登录) (服务器本机)".
  String names;
  for (const auto& s : others)
    names += (names.empty() ? "" : ", ") + (s.Operator.empty() ? String("(尚未登录)") : s.Operator) + " (" +
             (s.Workstation.empty() ? String("服务器本机") : s.Workstation) + ")";
  return question +
         Format("\r\n\r\n目前还有 %d 个其他操作员连接着这个数据库: %s.\r\n请先通知其他操作员退出本系统, 再进行恢复; "
                "没有退出的操作员在下一次操作时会得到数据已恢复的通知.\t",
                {static_cast<int>(others.size()), names});
}

void TFrmBackup::Restore(TObject*) {
  String file = ChooseBackupFile(false, edtBackDir1->Text());
  if (file.empty()) return;
  // The last stop before the data is replaced: any answer but OK leaves everything untouched.
  if (MessageDlg(RestoreQuestion(), mtWarning, mbOKCancel) != mrOk) return;
  try {
    RestoreFrom(file);
    MessageDlg("\r\n恢复操作执行成功!", mtInformation, TMsgDlgButtons{mbOK});
  } catch (const Exception& e) {
    MessageDlg("\r\n" + e.Message(), mtInformation, TMsgDlgButtons{mbOK});
  }
}

// The list and Label2 stay empty until SetDirectory is called; OK and Cancel come from TADlgFrm.
TDirPickerFrm::TDirPickerFrm(TComponent* AOwner) : TADlgFrm(AOwner) {
  SetName("DirPickerFrm");
  SetCaption("选择目录");
  SetFormClientSize(this, 320, 344);
  AddLabel(this, "请选择备份目录", 16, 12);
  Label2 = AddLabel(this, "", 16, 34);
  Label2->SetName("Label2");
  DirList = new TListBox(this);
  DirList->SetName("DirList");
  DirList->SetParent(this);
  DirList->SetBounds(16, 56, 288, 230);
  DirList->SetTabStop(true);
  DirList->OnDblClick = [this](TObject*) {
    int i = DirList->ItemIndex();
    if (i < 0) return;
    String name = DirList->Items()->Strings(i);
    // Normalizing resolves the ".." row: "/a/b" joined with ".." becomes "/a/", and SetDirectory
    // drops the closing separator.
    SetDirectory((std::filesystem::path(FDirectory) / name).lexically_normal().string());
  };
}

// The new folder is read completely into local variables first. FDirectory, the label and the list
// change only after that succeeded, so a failure leaves the three in agreement.
void TDirPickerFrm::SetDirectory(const String& Dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::absolute(fs::path(Dir), ec).lexically_normal();
  if (ec || !fs::is_directory(dir, ec)) return;
  std::vector<String> names;
  // The error_code overloads report a failure instead of throwing. It ends the loop, and the test
  // below discards the partial list.
  for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    // A separate code, so that an entry whose kind cannot be read is left out without ending the
    // listing. Links to folders count as folders.
    std::error_code kind;
    if (it->is_directory(kind)) names.push_back(it->path().filename().string());
  }
  if (ec) return;
  std::sort(names.begin(), names.end());
  // Inserted after the sort so that it stays on top. The root has no relative part and gets no way
  // up.
  if (dir.has_relative_path()) names.insert(names.begin(), "..");
  String text = dir.string();
  // The size test keeps the root "/" whole.
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  FDirectory = text;
  Label2->SetCaption(FDirectory);
  DirList->Items()->Clear();
  for (const String& n : names) DirList->Items()->Add(n);
}

String PickDirectory(const String& Seed) {
  TDirPickerFrm picker(nullptr);
  // The working folder goes in first as a fallback; the second call replaces it only when Seed can
  // be shown.
  picker.SetDirectory(std::filesystem::current_path().string());
  picker.SetDirectory(Seed);
  if (picker.ShowModal() != mrOk) return Seed;
  return picker.Label2->Caption();
}

void EditBackupSettings() {
  TFrmBackup dlg(nullptr);
  // Read once, before the loop, so the operator's entries are still in the dialog when it comes
  // back after a failed store.
  TBackupPlan plan = ReadBackupPlan();
  dlg.RadioGroup1->SetItemIndex(plan.TypeId);
  dlg.edtBackDir1->SetText(plan.BackDir);
  while (dlg.ShowModal() == mrOk) {
    try {
      // With no plan selected the index is -1, which is stored as 0, no backup.
      SaveBackupPlan(std::max(dlg.RadioGroup1->ItemIndex(), 0), dlg.edtBackDir1->Text());
      return;
    } catch (const Exception& e) {
      ShowInfo(e.Message());
    }
  }
}
