// The login dialog: the operator's login id (picked from the operators or typed) and the
// password; it closes only for a login that exists with its password, or on cancel.
#pragma once

#include "app/shell/BaseForms.h"

class TComboBox;
class TEdit;
class TImage;
class TLabel;

class TLoginFrm : public TADlgFrm {
  TRAVEL_CLASS(TLoginFrm, TADlgFrm)
public:
  explicit TLoginFrm(TComponent* AOwner = nullptr);

  // OK logs the operator in (AppOperator holds him afterwards). A login id or password that
  // does not match gives no message: the password is selected for typing again and the
  // dialog stays open.
  bool CloseQuery() override;

  // The band's two pictures: the program's globe before the title, a padlock at the right.
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TLabel* Label3 = nullptr;
  TComboBox* edtLoginId1 = nullptr;
  TEdit* edtPassword1 = nullptr;

protected:
  // Enter in the password presses OK; elsewhere it is the dialog's.
  void KeyDown(Word& Key, TShiftState Shift) override;
};
