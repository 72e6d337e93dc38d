// The system-text dialog: the text of a system-text object from a system variable, an
// aggregate value or plain text. The memo editor runs it for aggregates alone.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;
class TfrxComboEdit;
class TfrxCustomDesigner;
class TfrxReport;

class TfrxSysMemoEditorForm : public TForm {
  TRAVEL_CLASS(TfrxSysMemoEditorForm, TForm)
public:
  // The owner is the designer window; ADesigner serves an owner that is no designer.
  explicit TfrxSysMemoEditorForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner = nullptr);

  // In: the object's text; out (after OK): the built text.
  String Text;
  bool AggregateOnly = false;

  TRadioButton* SysVariableRB = nullptr;
  TRadioButton* AggregateRB = nullptr;
  TRadioButton* TextRB = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TComboBox* SysVariableCB = nullptr;
  TGroupBox* GroupBox2 = nullptr;
  TEdit* TextE = nullptr;
  TGroupBox* AggregatePanel = nullptr;
  TLabel* DataBandL = nullptr;
  TComboBox* DataBandCB = nullptr;
  TLabel* DataSetL = nullptr;
  TComboBox* DataSetCB = nullptr;
  TLabel* DataFieldL = nullptr;
  TComboBox* DataFieldCB = nullptr;
  TLabel* FunctionL = nullptr;
  TComboBox* FunctionCB = nullptr;
  TLabel* ExpressionL = nullptr;
  TfrxComboEdit* ExpressionE = nullptr;
  TCheckBox* CountInvisibleCB = nullptr;
  TCheckBox* RunningTotalCB = nullptr;
  TButton* OKB = nullptr;
  TButton* CancelB = nullptr;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void DataBandCBChange(TObject* Sender);
  void DataSetCBChange(TObject* Sender);
  void ExpressionEButtonClick(TObject* Sender);
  // The text the chosen aggregate gives, between square brackets.
  String AggregateText();

private:
  TfrxCustomDesigner* FDesigner = nullptr;
  TfrxReport* FReport = nullptr;
};
