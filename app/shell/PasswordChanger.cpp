#include "app/shell/PasswordChanger.h"

#include "app/data/Notices.h"
#include "app/shell/DialogLayout.h"
#include "app/shell/Operators.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TPasswordChangerFrm, TADlgFrm)

TPasswordChangerFrm::TPasswordChangerFrm(TComponent* AOwner) : TADlgFrm(AOwner) {
  SetName("PasswordChangerFrm");
  SetCaption("更改密码");
  SetFormClientSize(this, 300, 190);
  edtUserId1 = AddCaptionedEdit(this, "当前用户", "edtUserId1", 24, 110, 20, 160);
  edtUserId1->SetEnabled(false);
  edtUserId1->SetParentColor(true);
  edtPassword1 = AddCaptionedEdit(this, "当前密码", "edtPassword1", 24, 110, 50, 160);
  edtNewPassword1 = AddCaptionedEdit(this, "新密码", "edtNewPassword1", 24, 110, 80, 160);
  edtNewPassword2 = AddCaptionedEdit(this, "新密码验证", "edtNewPassword2", 24, 110, 110, 160);
  for (TEdit* e : {edtPassword1, edtNewPassword1, edtNewPassword2}) e->SetPasswordChar(U'*');
  OnShow = [this](TObject*) {
    if (edtPassword1->CanFocus()) SetActiveControl(edtPassword1);
  };
}

bool TPasswordChangerFrm::CloseQuery() {
  if (!TADlgFrm::CloseQuery()) return false;
  if (ModalResult() != mrOk || edtNewPassword1->Text() == edtNewPassword2->Text()) return true;
  ShowMessage("两次输入的新密码不一样,请确认并重新输入.");
  edtNewPassword1->SetText("");
  edtNewPassword2->SetText("");
  if (edtNewPassword1->CanFocus()) edtNewPassword1->SetFocus();
  return false;
}

void ShowPasswordChangeDialog() {
  TPasswordChangerFrm dlg(nullptr);
  dlg.edtUserId1->SetText(AppOperator->LoginId);
  while (dlg.ShowModal() == mrOk) {
    try {
      AppOperator->ChangePassword(dlg.edtPassword1->Text(), dlg.edtNewPassword1->Text());
      ShowInfo("密码更改成功! 下次登陆时请使用新密码.");
      return;
    } catch (const Exception& e) {
      ShowInfo(e.Message());
    }
  }
}
