// The custom filter dialog: filters one column by at most two conditions joined by AND or
// OR, each an operator from a list and a value typed in an editor of the column's kind.
#pragma once

#include "platform/ui/Forms.h"
#include "suite/grid/cxFilterControlUtils.h"

class TBevel;
class TLabel;
class TcxButton;
class TcxRadioButton;
class TcxComboBox;
class TcxCustomEdit;
class TcxCustomEditProperties;
class TcxFilterCriteria;
class TcxLookAndFeel;

// The window that owns a filter dialog, so that the dialog stays above the form it is opened
// from: the active form's, none while a form stays on top of everything (it would then hide
// the dialog behind it).
HWND cxFilterDialogOwnerWindow();

class TcxFilterDialog : public TForm {
  TRAVEL_CLASS(TcxFilterDialog, TForm)
public:
  explicit TcxFilterDialog(TComponent* AOwner = nullptr);
  ~TcxFilterDialog() override;

  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void cbOperator1Click(TObject* Sender);
  void cbOperator2PropertiesChange(TObject* Sender);

  // The operator code a list has selected (0 for none or the empty entry).
  int OperatorCode(TcxComboBox* AList) const;
  void SelectOperator(TcxComboBox* AList, int ACode);
  TcxCustomEdit* ValueEditor1() const { return FEdit1; }
  TcxCustomEdit* ValueEditor2() const { return FEdit2; }
  // The window the dialog stays above: the form active when it was made, none while some
  // form stays on top of everything.
  HWND OwnerWindow() const { return FOwnerWindow; }

  TLabel* lblTitle;
  TBevel* bvlLine;
  TLabel* lblColumnCaption;
  TLabel* lblSingle;
  TLabel* lblSeries;
  TLabel* lblEdit1PlaceHolder;
  TLabel* lblEdit2PlaceHolder;
  TcxComboBox* cbOperator1;
  TcxComboBox* cbOperator2;
  TcxButton* btnOK;
  TcxButton* btnCancel;
  TcxRadioButton* rbAnd;
  TcxRadioButton* rbOr;

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  friend bool ExecuteFilterDialog(TcxFilterCriteria*, TObject*, TcxCustomEditProperties*, const String&,
                                  TcxValueTypeClass, TcxLookAndFeel*);
  void ApplyWildcardRule(TcxComboBox* AList, TcxCustomEdit* AEdit);
  void UpdateHints();

  TcxFilterCriteria* FCriteria = nullptr;
  String FDisplayText1, FDisplayText2;
  TcxCustomEdit* FEdit1 = nullptr;  // owned
  TcxCustomEdit* FEdit2 = nullptr;  // owned
  TcxCustomFilterEditHelperClass FHelper = nullptr;
  TcxCustomEditProperties* FProperties = nullptr;
  TcxFilterControlOperators FOperators = 0;
  Variant FValue1, FValue2;
  TcxValueTypeClass FValueType = nullptr;
  HWND FOwnerWindow = 0;
};

// True when the filter cannot be shown in the custom filter dialog.
bool IsComplexFilterCriteria(TcxFilterCriteria* ACriteria);

// Runs the dialog for one column; true when OK was pressed (the criteria were then changed).
bool ExecuteFilterDialog(TcxFilterCriteria* ACriteria, TObject* AItemLink, TcxCustomEditProperties* AProperties,
                         const String& AColumnCaption, TcxValueTypeClass AValueType = nullptr,
                         TcxLookAndFeel* ALookAndFeel = nullptr);
