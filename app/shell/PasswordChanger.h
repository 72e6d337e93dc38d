// The logged-in operator changes his own password: the current one, then the new one
// typed twice.
#pragma once

#include "app/shell/BaseForms.h"

class TEdit;

class TPasswordChangerFrm : public TADlgFrm {
  TRAVEL_CLASS(TPasswordChangerFrm, TADlgFrm)
public:
  explicit TPasswordChangerFrm(TComponent* AOwner = nullptr);

  // OK with two different new passwords says so, empties both and stays open.
  bool CloseQuery() override;

  TEdit* edtUserId1 = nullptr;
  TEdit* edtPassword1 = nullptr;
  TEdit* edtNewPassword1 = nullptr;
  TEdit* edtNewPassword2 = nullptr;
};

// The menu's "更改我的登陆密码": shows the dialog for AppOperator until the change is
// stored or the user cancels. A wrong current password (or a failing statement) is shown
// and the dialog comes back with what was typed.
void ShowPasswordChangeDialog();
