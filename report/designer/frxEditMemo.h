// The text object's editor: the whole text, with buttons that insert a bracketed
// expression, an aggregate call or a local display format at the caret.
#pragma once

#include "platform/ui/Forms.h"

class TMemo;
class TToolBar;
class TToolButton;
class TfrxCustomDesigner;
class TfrxCustomMemoView;

class TfrxMemoEditorForm : public TForm {
  TRAVEL_CLASS(TfrxMemoEditorForm, TForm)
public:
  // The owner is the designer window (its expression editor and current page serve the
  // insert buttons); ADesigner serves an owner that is no designer.
  explicit TfrxMemoEditorForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner = nullptr);

  // The edited object; set before showing.
  TfrxCustomMemoView* MemoView = nullptr;
  // Where the text's font comes from: the object's (in black) or the name and size here;
  // the designer's settings, when it answers them, replace these on show.
  bool UseObjectFont = false;
  String MemoFontName = "Courier New";
  int MemoFontSize = 10;

  TToolBar* ToolBar = nullptr;
  TToolButton* ExprB = nullptr;
  TToolButton* AggregateB = nullptr;
  TToolButton* LocalFormatB = nullptr;
  TToolButton* WordWrapB = nullptr;
  TToolButton* CancelB = nullptr;
  TToolButton* OkB = nullptr;
  TMemo* Memo = nullptr;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void ExprBClick(TObject* Sender);
  void AggregateBClick(TObject* Sender);
  void LocalFormatBClick(TObject* Sender);
  void WordWrapBClick(TObject* Sender);

private:
  TfrxCustomDesigner* FDesigner = nullptr;
};
