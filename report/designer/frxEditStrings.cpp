/*
 * Builds a resizable window with a toolbar and a plain text memo for editing lines. The form moves
 * no data itself: the caller fills Memo, shows the form and reads Memo back when the modal result
 * is mrOk. The toolbar buttons and the memo's keys set the same two results.
 */
#include "report/designer/frxEditStrings.h"

#include "platform/gfx/Graphics.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxRes.h"

TRAVEL_IMPLEMENT_CLASS(TfrxStringsEditorForm, TForm)

TfrxStringsEditorForm::TfrxStringsEditorForm(TComponent* AOwner) : TForm(AOwner) {
  frxRegisterDesignerTexts();
  SetBorderStyle(bsSizeable);
  SetCaption("Lines");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 360, 280);
  ToolBar = new TToolBar(this);
  ToolBar->SetName("ToolBar");
  ToolBar->SetParent(this);
  ToolBar->SetAlign(alTop);
  ToolBar->SetFlat(true);
  ToolBar->SetAutoSize(true);
  ToolBar->SetImages(frxGetResources()->ButtonImages());
  auto button = [this](const char* Name, int Image, const char* Hint) {
    auto* b = new TToolButton(this);
    b->SetName(Name);
    b->SetParent(ToolBar);
    b->SetImageIndex(Image);
    b->SetHint(Hint);
    b->SetCaption("");
    return b;
  };
  CancelB = button("CancelB", 55, "Cancel");
  OkB = button("OkB", 56, "OK");
  Memo = new TMemo(this);
  Memo->SetName("Memo");
  Memo->SetParent(this);
  Memo->SetAlign(alClient);
  // Without wrapping, a row on screen is one line of the value, however long it is.
  Memo->SetWordWrap(false);
  Memo->SetScrollBars(ssBoth);
  OkB->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  CancelB->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  Memo->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) {
    if (Key == VK_RETURN && Shift.Contains(ssCtrl)) {
      // A zeroed key counts as handled. Plain Enter does not get here and still starts a new line.
      Key = 0;
      SetModalResult(mrOk);
    } else if (Key == VK_ESCAPE) {
      Key = 0;
      SetModalResult(mrCancel);
    }
  };
  OnShow = [this](TObject*) {
    // Focusing a control that cannot take the focus raises an error in the VCL, hence the test.
    if (Memo->CanFocus()) Memo->SetFocus();
  };
  frxGetResources()->ApplyToForm(this);
}
