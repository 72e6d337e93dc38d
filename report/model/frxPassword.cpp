/*
 * Builds a small modal dialog in its constructor: a label, a masked edit and two buttons. The
 * caller shows the form, tells acceptance from refusal by the modal result, mrOk or mrCancel, and
 * reads the typed text from PasswordE. Nothing here compares the password with anything.
 */
#include "report/model/frxPassword.h"

#include "platform/gfx/Graphics.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/model/frxRes.h"

TRAVEL_IMPLEMENT_CLASS(TfrxPasswordForm, TForm)

TfrxPasswordForm::TfrxPasswordForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetCaption("Password");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poDesktopCenter);
  // The client area is measured inside the frame the window system gives a dialog.
  SetDialogClientSize(this, 249, 99);
  if (GetDesktopWindow() != 0) {
    SetClientWidth(249);
    SetClientHeight(99);
  }

  PasswordL = new TLabel(this);
  PasswordL->SetName("PasswordL");
  PasswordL->SetParent(this);
  PasswordL->SetAutoSize(false);
  PasswordL->SetBounds(4, 8, 241, 13);
  PasswordL->SetCaption("Enter the password:");

  PasswordE = new TEdit(this);
  PasswordE->SetName("PasswordE");
  PasswordE->SetParent(this);
  PasswordE->SetBounds(4, 28, 241, 21);
  PasswordE->SetPasswordChar(U'*');
  PasswordE->SetText(String());
  PasswordE->SetTabOrder(0);

  OkB = new TButton(this);
  OkB->SetName("OkB");
  OkB->SetParent(this);
  OkB->SetBounds(88, 68, 75, 25);
  OkB->SetCaption("OK");
  // Enter presses the default button and Escape the cancel button, so each key closes the form
  // with that button's modal result.
  OkB->SetDefault(true);
  OkB->SetModalResult(mrOk);

  CancelB = new TButton(this);
  CancelB->SetName("CancelB");
  CancelB->SetParent(this);
  CancelB->SetBounds(168, 68, 75, 25);
  CancelB->SetCaption("Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);

  // Called last, when the controls exist and have their names.
  frxGetResources()->ApplyToForm(this);
}
