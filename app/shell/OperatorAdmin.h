// The operator administration window: the operators but "sa" as icons, and the editor
// that sets an operator's details, password and rights.
#pragma once

#include <vector>

#include "app/shell/BaseForms.h"

class TImage;

class TButton;
class TCheckListBox;
class TEdit;
class TListItem;
class TListView;
class TOperatorSet;

class TOperatorEditorFrm : public TADlgFrm {
  TRAVEL_CLASS(TOperatorEditorFrm, TADlgFrm)
public:
  explicit TOperatorEditorFrm(TComponent* AOwner = nullptr);

  // Appends a row for the right to the check list.
  void AddRight(const String& Caption, int Number);
  // Empties the edits, unticks every right and opens the login id for input.
  void Clear();

  String UserId() const;
  // A non-empty id locks the login edit: an existing operator's id cannot change.
  void SetUserId(const String& Value);
  // Reads the first password edit; writing fills both.
  String Passwd() const;
  void SetPasswd(const String& Value);
  String EmpName() const;
  void SetEmpName(const String& Value);
  String EmpTel() const;
  void SetEmpTel(const String& Value);
  String EmpNote() const;
  void SetEmpNote(const String& Value);
  // The ticked rights as a rights text (",1,,2,"), in row order; writing ticks exactly
  // the rights the text holds.
  String Rights() const;
  void SetRights(const String& Value);

  // OK needs a login id and the same password twice; otherwise says so and stays open.
  bool CloseQuery() override;
  void CheckListBox1DblClick(TObject* Sender);

  TEdit* edtUserId1 = nullptr;
  TEdit* edtName1 = nullptr;
  TEdit* edtContact1 = nullptr;
  TEdit* edtNote1 = nullptr;
  TEdit* edtPassword1 = nullptr;
  TEdit* edtPassword2 = nullptr;
  TCheckListBox* CheckListBox1 = nullptr;

private:
  void LockUserId(bool Locked);
  std::vector<int> FNumbers;  // the right of each check-list row
};

class TOperatorsFrm : public TAInfoDlgFrm {
  TRAVEL_CLASS(TOperatorsFrm, TAInfoDlgFrm)
public:
  explicit TOperatorsFrm(TComponent* AOwner = nullptr);
  ~TOperatorsFrm() override;

  // Appends the system rights to the editor's list (the caller has added the business
  // rights), then shows the window.
  int ShowModal() override;

  void ListView1SelectItem(TObject* Sender, TListItem* Item, bool Selected);
  void btnProp1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void btnDelete1Click(TObject* Sender);

  TOperatorEditorFrm* Editor() const { return FEditor; }
  TOperatorSet* OperatorSet() const { return FOperators; }

  TImage* Image1 = nullptr;
  TListView* ListView1 = nullptr;
  TButton* btnProp1 = nullptr;
  TButton* Button2 = nullptr;
  TButton* btnDelete1 = nullptr;

private:
  // Shows the editor until Store succeeds (true) or the user leaves it (false); a failure
  // of Store is shown and the editor comes back (after a change by another administrator,
  // with the stored operator when the user asks for it), except for an operator another
  // administrator deleted meanwhile (false).
  bool EditUntilStored(void (TOperatorSet::*Store)(const String&, const String&, const String&, const String&,
                                                    const String&, const String&));
  // The selected item when its operator is in the set (then the set's current row).
  TListItem* SelectedOperator();
  // Fills the editor from the set's current row.
  void ShowOperator();
  // Reads the operators again and lists those the list lacks (added by another
  // administrator since the window opened).
  void ShowOperatorsAsStored();
  // Reads the operators again and drops the login id from the list (deleted meanwhile).
  void ForgetOperator(const String& LoginId);

  TOperatorEditorFrm* FEditor = nullptr;
  TOperatorSet* FOperators = nullptr;
};

// The main window's "操作员及权限": checks the right, then runs the window with the
// business and system rights.
void AdministerOperators(TComponent* Owner);
