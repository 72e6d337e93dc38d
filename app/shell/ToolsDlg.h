// The settings window of the Tools menu: the user's own links listed, added, edited and
// deleted; and the editor of one link.
#pragma once

#include <memory>

#include "app/shell/BaseForms.h"

class TButton;
class TEdit;
class TLink;
class TListBox;
class TRadioButton;

class TToolEditorFrm : public TADlgFrm {
  TRAVEL_CLASS(TToolEditorFrm, TADlgFrm)
public:
  // The editor of the stored link LinkId, or of a new web link for -1.
  TToolEditorFrm(TComponent* AOwner, int LinkId);
  ~TToolEditorFrm() override;

  // Either radio button: enables the address for a web link (the file then reads
  // "IEXPLORE.EXE"), the file and its browse button for a document or program.
  void RadioButton1Click(TObject* Sender);
  // "浏览(&D)...": the chosen file goes into the file edit.
  void Button1Click(TObject* Sender);
  // OK lists every missing or wrong entry in one box and stays open; otherwise stores the
  // link. A store that fails is shown and the editor stays open with what was typed.
  bool CloseQuery() override;

  TLink& Link() { return *FLink; }

  TEdit* edtTitle = nullptr;
  TRadioButton* RadioButton1 = nullptr;
  TRadioButton* RadioButton2 = nullptr;
  TEdit* edtUrl = nullptr;
  TEdit* edtFile = nullptr;
  TButton* Button1 = nullptr;
  TEdit* edtNote = nullptr;

private:
  std::unique_ptr<TLink> FLink;
};

class TToolsFrm : public TAInfoDlgFrm {
  TRAVEL_CLASS(TToolsFrm, TAInfoDlgFrm)
public:
  explicit TToolsFrm(TComponent* AOwner = nullptr);

  // Lists every link (title; the row's object is the link's id).
  void Refill();
  // The id of the selected row; without one says so and ends the command silently.
  int SelectedId();
  // "创建新链接...", "属性..." (also a double-click on the list), "删除(&D)".
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);

  TListBox* ListBox1 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TButton* Button3 = nullptr;
};

// The menu's "配置...": the settings window, shown modally. The main window rebuilds its
// Tools menu afterwards.
void ShowToolsSettings();
