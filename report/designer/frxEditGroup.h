// The group dialog: a group header's break condition (a data field or an expression) and
// its options.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TGroupBox;
class TRadioButton;
class TfrxComboEdit;
class TfrxCustomDesigner;
class TfrxGroupHeader;
class TfrxReport;

class TfrxGroupEditorForm : public TForm {
  TRAVEL_CLASS(TfrxGroupEditorForm, TForm)
public:
  // The owner is the designer window (its expression editor serves the "..." button);
  // ADesigner serves an owner that is no designer.
  explicit TfrxGroupEditorForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner = nullptr);

  // The edited band; set before showing.
  TfrxGroupHeader* GroupHeader = nullptr;

  TGroupBox* BreakOnL = nullptr;
  TRadioButton* DataFieldRB = nullptr;
  TComboBox* DataSetCB = nullptr;
  TComboBox* DataFieldCB = nullptr;
  TRadioButton* ExpressionRB = nullptr;
  TfrxComboEdit* ExpressionE = nullptr;
  TGroupBox* OptionsL = nullptr;
  TCheckBox* KeepGroupTogetherCB = nullptr;
  TCheckBox* StartNewPageCB = nullptr;
  TCheckBox* OutlineCB = nullptr;
  TButton* OKB = nullptr;
  TButton* CancelB = nullptr;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void DataSetCBChange(TObject* Sender);
  void DataFieldRBClick(TObject* Sender);
  void ExpressionEButtonClick(TObject* Sender);

private:
  TfrxCustomDesigner* FDesigner = nullptr;
  TfrxReport* FReport = nullptr;
};
