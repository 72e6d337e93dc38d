#include "app/shell/Login.h"

#include "app/shell/Operators.h"
#include "app/shell/zrProj.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TLoginFrm, TADlgFrm)

TLoginFrm::TLoginFrm(TComponent* AOwner) : TADlgFrm(AOwner) {
  SetName("LoginFrm");
  SetCaption("登陆");
  SetBorderIcons(TBorderIcons{});
  SetPosition(poScreenCenter);
  SetFormClientSize(this, 351, 226);

  auto* band = new TPanel(this);
  band->SetParent(this);
  band->SetAlign(alTop);
  band->SetHeight(60);
  band->SetBevelOuter(bvNone);
  band->SetCaption("");
  band->SetParentColor(false);
  band->SetColor(clWhite);
  Label3 = new TLabel(this);
  Label3->SetName("Label3");
  Label3->SetParent(band);
  Label3->Font()->SetHeight(-16);
  Label3->Font()->SetStyle(TFontStyles{fsBold});
  Label3->Font()->SetColor(static_cast<TColor>(0x783A12));
  Label3->SetCaption(ProductTitle);
  Label3->SetLeft(24);
  Label3->SetTop(22);
  auto* line = new TBevel(this);
  line->SetParent(this);
  line->SetShape(bsTopLine);
  line->SetBounds(0, 60, 351, 2);

  auto* prompt = new TLabel(this);
  prompt->SetParent(this);
  prompt->SetCaption("请输入您的用户名和密码:");
  prompt->SetLeft(24);
  prompt->SetTop(74);

  auto* userLabel = new TLabel(this);
  userLabel->SetParent(this);
  userLabel->SetCaption("用户名(&U)");
  userLabel->SetLeft(48);
  userLabel->SetTop(104);
  edtLoginId1 = new TComboBox(this);
  edtLoginId1->SetName("edtLoginId1");
  edtLoginId1->SetParent(this);
  edtLoginId1->SetBounds(120, 100, 180, 21);
  edtLoginId1->SetTabStop(true);
  userLabel->SetFocusControl(edtLoginId1);

  auto* pwLabel = new TLabel(this);
  pwLabel->SetParent(this);
  pwLabel->SetCaption("密码(&P)");
  pwLabel->SetLeft(48);
  pwLabel->SetTop(134);
  edtPassword1 = new TEdit(this);
  edtPassword1->SetName("edtPassword1");
  edtPassword1->SetParent(this);
  edtPassword1->SetBounds(120, 130, 180, 21);
  edtPassword1->SetPasswordChar(U'*');
  edtPassword1->SetTabStop(true);
  pwLabel->SetFocusControl(edtPassword1);
  // Enter in the password presses OK.
  edtPassword1->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN) {
      Key = 0;
      OkBtn1->Click();
    }
  };

  auto list = std::make_unique<TStringList>();
  list->SetText(LoginIdList());
  edtLoginId1->Items()->Assign(list.get());
  edtLoginId1->SetText(DefaultLoginId());
  // The id is filled in: the password is what the operator types first.
  OnShow = [this](TObject*) {
    if (edtPassword1->CanFocus()) SetActiveControl(edtPassword1);
  };
}

bool TLoginFrm::CloseQuery() {
  if (!TADlgFrm::CloseQuery()) return false;
  if (ModalResult() != mrOk) return true;
  if (TryLogin(edtLoginId1->Text(), edtPassword1->Text())) return true;
  if (edtPassword1->CanFocus()) edtPassword1->SetFocus();
  edtPassword1->SelectAll();
  return false;
}
