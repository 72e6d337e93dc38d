// The expression editor: one expression, with the data tree's tabs beside it; a double
// click or a drop from the trees inserts the node's expression at the caret.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TLabel;
class TMemo;
class TPanel;
class TSplitter;
class TfrxCustomDesigner;
class TfrxDataTreeForm;
class TfrxReport;

class TfrxExprEditorForm : public TForm {
  TRAVEL_CLASS(TfrxExprEditorForm, TForm)
public:
  // The owner is the designer window; AReport serves an owner that is no designer.
  explicit TfrxExprEditorForm(TComponent* AOwner, TfrxReport* AReport = nullptr);
  ~TfrxExprEditorForm() override;

  TfrxDataTreeForm* DataTree() const { return FDataTree; }

  TPanel* ButtonPanel = nullptr;
  TButton* OkB = nullptr;
  TButton* CancelB = nullptr;
  TPanel* ExprPanel = nullptr;
  TLabel* ExprL = nullptr;
  TMemo* ExprMemo = nullptr;
  TSplitter* Splitter1 = nullptr;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  // Puts the selected tree node's expression in place of ExprMemo's selection.
  void InsertSelected();
  void Dispatch(TMessage& Message) override;

private:
  TfrxReport* FReport = nullptr;
  TfrxDataTreeForm* FDataTree = nullptr;
};

// Runs the expression editor on Expr; true and the new text on OK (Expr is left alone on
// Cancel). What the designer's EditExpression does.
bool frxEditExpression(TComponent* Owner, TfrxReport* Report, String& Expr);
