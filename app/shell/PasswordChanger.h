// The logged-in operator's password change: the current password, and the new one typed
// twice.
#pragma once

#include "app/shell/BaseForms.h"

class TEdit;
class TOperator;

class TPasswordChangerFrm : public TADlgFrm {
  TRAVEL_CLASS(TPasswordChangerFrm, TADlgFrm)
public:
  explicit TPasswordChangerFrm(TComponent* AOwner = nullptr);

  // OK with two different new passwords says so, empties both and stays open; with a
  // wrong current password (or a failed store) it says so and stays open too.
  bool CloseQuery() override;

  // The operator whose password OK changes (none: the dialog only checks its input).
  TOperator* FOperator = nullptr;

  TEdit* edtUserId1 = nullptr;
  TEdit* edtPassword1 = nullptr;
  TEdit* edtNewPassword1 = nullptr;
  TEdit* edtNewPassword2 = nullptr;
};
