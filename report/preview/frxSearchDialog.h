// The dialog that asks for a text to find in the prepared pages (and, for the designer's
// code page, a replacement). The last text confirmed anywhere in the program is offered
// the next time.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPanel;

class TfrxSearchDialog : public TForm {
  TRAVEL_CLASS(TfrxSearchDialog, TForm)
public:
  explicit TfrxSearchDialog(TComponent* AOwner = nullptr);

  TPanel* ReplacePanel = nullptr;
  TLabel* ReplaceL = nullptr;
  TEdit* ReplaceE = nullptr;
  TPanel* Panel2 = nullptr;
  TLabel* TextL = nullptr;
  TEdit* TextE = nullptr;
  TPanel* Panel3 = nullptr;
  TButton* OkB = nullptr;
  TButton* CancelB = nullptr;
  TGroupBox* SearchL = nullptr;
  TCheckBox* CaseCB = nullptr;
  TCheckBox* TopCB = nullptr;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
};

// The last search text confirmed with OK.
String& frxLastSearchText();
