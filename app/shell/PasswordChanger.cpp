/*
 * Runs the dialog in which an operator changes his own password. ChangePassword hands the operator
 * to the form and shows it; the work happens in CloseQuery, which stores the new password while
 * the dialog is still open and lets it close only on success. FOperator must therefore be set
 * before ShowModal.
 */
#include "app/shell/PasswordChanger.h"

#include "app/data/Notices.h"
#include "app/shell/Operators.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TPasswordChangerFrm, TADlgFrm)

TPasswordChangerFrm::TPasswordChangerFrm(TComponent* AOwner) : TADlgFrm(AOwner) {
  SetName("PasswordChangerFrm");
  SetCaption("更改密码");
  struct TField {
    // A reference to the form's member, so the loop below sets the member itself.
    TEdit*& Edit;
    const char* Name;
    const char* Caption;
  };
  const TField fields[] = {{edtUserId1, "edtUserId1", "当前用户"},
                           {edtPassword1, "edtPassword1", "当前密码"},
                           {edtNewPassword1, "edtNewPassword1", "新密码"},
                           {edtNewPassword2, "edtNewPassword2", "新密码验证"}};
  int y = 40;
  for (const TField& f : fields) {
    f.Edit = new TEdit(this);
    PlaceLabelled(f.Edit, this, f.Name, f.Caption, 80, 170, y, 200);
    if (f.Edit != edtUserId1) f.Edit->SetPasswordChar(U'*');
    y += 36;
  }
  // The id is only shown; typing starts at the current password.
  edtUserId1->SetEnabled(false);
  edtUserId1->SetParentColor(true);
  OnShow = [this](TObject*) {
    if (edtPassword1->CanFocus()) SetActiveControl(edtPassword1);
  };
}

bool TPasswordChangerFrm::CloseQuery() {
  if (!TADlgFrm::CloseQuery()) return false;
  // Cancelling closes without any check.
  if (ModalResult() != mrOk) return true;
  // Compared before the current password is tried, so a mistyped new one never reaches the table.
  if (edtNewPassword1->Text() != edtNewPassword2->Text()) {
    ShowMessage("两次输入的新密码不一样,请确认并重新输入.");
    edtNewPassword1->SetText("");
    edtNewPassword2->SetText("");
    if (edtNewPassword1->CanFocus()) edtNewPassword1->SetFocus();
    return false;
  }
  if (FOperator == nullptr) return true;
  // The change is tried while the dialog stays where it is: a wrong current password (or
  // any other failure) is told over it, and the operator corrects what was typed.
  try {
    FOperator->ReplacePassword(edtPassword1->Text(), edtNewPassword1->Text());
  } catch (const Exception& e) {
    ShowInfo(e.Message());
    if (edtPassword1->CanFocus()) {
      edtPassword1->SetFocus();
      edtPassword1->SelectAll();
    }
    return false;
  }
  return true;
}

// Made here with the dialog it runs.
void TOperator::ChangePassword() {
  TPasswordChangerFrm dlg(nullptr);
  dlg.edtUserId1->SetText(LoginId);
  dlg.FOperator = this;
  // With mrOk the password is already stored, as CloseQuery let the dialog close.
  if (dlg.ShowModal() == mrOk) ShowInfo("密码更改成功! 下次登陆时请使用新密码.");
}
