// The window that asks for a report's password before the report opens.
#pragma once

#include "platform/ui/Forms.h"

class TLabel;
class TEdit;
class TButton;

class TfrxPasswordForm : public TForm {
  TRAVEL_CLASS(TfrxPasswordForm, TForm)
public:
  explicit TfrxPasswordForm(TComponent* AOwner = nullptr);
  TLabel* PasswordL;
  TEdit* PasswordE;  // every character shown as "*"
  TButton* OkB;
  TButton* CancelB;
};
