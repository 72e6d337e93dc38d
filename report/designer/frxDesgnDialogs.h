// The designer's three small dialogs: New Items (runs a registered wizard), Evaluate
// (an expression in the running script) and the about box.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TEdit;
class TImage;
class TImageList;
class TLabel;
class TListView;
class TMemo;
class TPageControl;
class TTabSheet;
class TfsScript;
class TfrxCustomDesigner;

class TfrxNewItemForm : public TForm {
  TRAVEL_CLASS(TfrxNewItemForm, TForm)
public:
  // The owner is the designer; closed with OK and an item chosen, freeing the dialog
  // runs that item's wizard.
  explicit TfrxNewItemForm(TComponent* AOwner);
  ~TfrxNewItemForm() override;

  TPageControl* Pages = nullptr;
  TTabSheet* ItemsTab = nullptr;
  TTabSheet* TemplatesTab = nullptr;
  TListView* ItemsLV = nullptr;
  TListView* TemplatesLV = nullptr;
  TButton* OkB = nullptr;
  TButton* CancelB = nullptr;
  TImageList* Images = nullptr;

protected:
  void DoShow() override;
};

class TfrxEvaluateForm : public TForm {
  TRAVEL_CLASS(TfrxEvaluateForm, TForm)
public:
  explicit TfrxEvaluateForm(TComponent* AOwner);
  // The value's text as the dialog shows it: True/False, strings in single quotes, Null.
  static String ResultText(TfsScript* Script, const String& Expression);

  TfsScript* Script = nullptr;
  TEdit* ExpressionE = nullptr;
  TMemo* ResultM = nullptr;

protected:
  void DoShow() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
};

class TfrxAboutForm : public TForm {
  TRAVEL_CLASS(TfrxAboutForm, TForm)
public:
  explicit TfrxAboutForm(TComponent* AOwner);
  // What a link label opens: its text for the web address, "mailto:" and the text for
  // the mail addresses.
  static String LinkTarget(TLabel* Label);
  // The program's globe, beside the product name.
  TImage* Image1 = nullptr;
  // The registered mark of the product name.
  TLabel* RegisteredL = nullptr;
  TLabel* WebL = nullptr;
  TLabel* SalesL = nullptr;
  TLabel* SupportL = nullptr;
};
