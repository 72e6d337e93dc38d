/*
 * Builds the login dialog and holds it open until a login succeeds or the operator cancels. The
 * constructor fills in the ids and the default one; Enter in the password clicks OK, and
 * CloseQuery then lets TryLogin decide whether the dialog may close.
 */
#include "app/shell/Login.h"

#include "app/shell/Operators.h"
#include "app/shell/ShellPictures.h"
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
  // The empty set removes the title bar's close box.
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
  Image1 = AddShellPicture(band, "Image1", ppGlobe, Bounds(12, 10, 40, 40));
  // Placed from the right edge: 351 less a margin of 12 and the width of 40 puts its left side at
  // 299.
  Image2 = AddShellPicture(band, "Image2", ppPadlock, Bounds(351 - 12 - 40, 10, 40, 40));
  Label3 = new TLabel(this);
  Label3->SetName("Label3");
  Label3->SetParent(band);
  Label3->Font()->SetHeight(-16);
  Label3->Font()->SetStyle(TFontStyles{fsBold});
  Label3->Font()->SetColor(static_cast<TColor>(0x783A12));
  Label3->SetCaption(ProductTitle);
  Label3->SetLeft(62);
  Label3->SetTop(22);
  auto* line = new TBevel(this);
  line->SetParent(this);
  line->SetShape(bsTopLine);
  line->SetBounds(0, 60, 351, 2);

  AddLabel(this, "请输入您的用户名和密码:", 24, 74);
  edtLoginId1 = new TComboBox(this);
  PlaceLabelled(edtLoginId1, this, "edtLoginId1", "用户名(&U)", 48, 120, 100, 180);
  edtPassword1 = new TEdit(this);
  PlaceLabelled(edtPassword1, this, "edtPassword1", "密码(&P)", 48, 120, 130, 180);
  edtPassword1->SetPasswordChar(U'*');

  auto list = std::make_unique<TStringList>();
  list->SetText(LoginIdList());
  // Assign copies the lines, so the temporary list may go when the constructor ends.
  edtLoginId1->Items()->Assign(list.get());
  edtLoginId1->SetText(DefaultLoginId());
  // The id is filled in: the password is what the operator types first.
  OnShow = [this](TObject*) {
    // Focusing a control that is hidden or disabled would raise an exception, hence the check.
    if (edtPassword1->CanFocus()) SetActiveControl(edtPassword1);
  };
}

void TLoginFrm::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && ActiveControl() == edtPassword1 && !Shift.Contains(ssShift)) {
    // Zero marks the key as handled, so Enter is not processed a second time.
    Key = 0;
    OkBtn1->Click();
    return;
  }
  TADlgFrm::KeyDown(Key, Shift);
}

bool TLoginFrm::CloseQuery() {
  if (!TADlgFrm::CloseQuery()) return false;
  // Cancelling must work without valid credentials, so this comes before TryLogin.
  if (ModalResult() != mrOk) return true;
  if (TryLogin(edtLoginId1->Text(), edtPassword1->Text())) return true;
  if (edtPassword1->CanFocus()) edtPassword1->SetFocus();
  // With the rejected password selected, the next key typed replaces it.
  edtPassword1->SelectAll();
  return false;
}
