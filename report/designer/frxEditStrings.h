// The lines editor: any string-list value, edited as plain text.
#pragma once

#include "platform/ui/Forms.h"

class TMemo;
class TToolBar;
class TToolButton;

class TfrxStringsEditorForm : public TForm {
  TRAVEL_CLASS(TfrxStringsEditorForm, TForm)
public:
  explicit TfrxStringsEditorForm(TComponent* AOwner = nullptr);

  TToolBar* ToolBar = nullptr;
  TToolButton* CancelB = nullptr;
  TToolButton* OkB = nullptr;
  // The caller assigns the lines into Memo and reads them back on OK.
  TMemo* Memo = nullptr;
};
