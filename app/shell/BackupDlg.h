// The backup settings and restore dialog: the plan of the automatic backup and its folder,
// a backup by hand and the restore from a backup file.
#pragma once

#include "app/shell/BaseForms.h"

class TImage;

class TButton;
class TEdit;
class TLabel;
class TListBox;
class TRadioGroup;

class TFrmBackup : public TADlgFrm {
  TRAVEL_CLASS(TFrmBackup, TADlgFrm)
public:
  explicit TFrmBackup(TComponent* AOwner = nullptr);

  // "...": the folder picker, starting on the edit's folder.
  void Button2Click(TObject* Sender);
  // "备份": backs up to a file the user chooses and says how it went.
  void Button3Click(TObject* Sender);
  // "恢复": after a confirmation, restores from the chosen backup file (open windows are
  // closed first; when one stays open, nothing is restored and the reason is shown).
  void Restore(TObject* Sender);

  TImage* Image1 = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;
  TEdit* edtBackDir1 = nullptr;
  TButton* Button2 = nullptr;
  TButton* Button3 = nullptr;
  TButton* Button1 = nullptr;
};

// The question before a restore; on the server edition it says that every operator's
// changes since the backup are lost, and names the operators still working on the
// database (asking them to leave the program first) or says that there are none.
String RestoreQuestion();

// The folder picker: the folders of the current folder (".." goes up), a double-click
// opens one, and Label2 shows the current folder, which OK answers.
class TDirPickerFrm : public TADlgFrm {
  TRAVEL_CLASS(TDirPickerFrm, TADlgFrm)
public:
  explicit TDirPickerFrm(TComponent* AOwner = nullptr);

  // Shows the folders of Dir (an unreadable or missing folder leaves the current one).
  void SetDirectory(const String& Dir);
  const String& Directory() const { return FDirectory; }

  TListBox* DirList = nullptr;
  TLabel* Label2 = nullptr;

private:
  String FDirectory;
};

// The folder the user picks, starting on Seed (or the working folder when Seed is no
// folder); Seed itself when the picker is cancelled.
String PickDirectory(const String& Seed);

// The menu's "备份设置与恢复": shows the dialog until OK stores the plan and folder or
// the user cancels; a failing store is shown and the dialog comes back.
void EditBackupSettings();
