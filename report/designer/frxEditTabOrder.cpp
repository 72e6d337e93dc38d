/*
 * Changes the tab order of a container's controls by reordering the container's children. The up
 * and down buttons apply each move to the real component at once through Swap and
 * frxReorderChildren, so OK has nothing left to do. FormShow therefore keeps the starting order in
 * FSaved, and FormHide puts it back when the dialog ends in any other way.
 */
#include "report/designer/frxEditTabOrder.h"

#include <algorithm>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "report/designer/frxrcDesgn.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxDialogControl.h"
#include "report/model/frxRes.h"

TRAVEL_IMPLEMENT_CLASS(TfrxTabOrderEditorForm, TForm)

void frxReorderChildren(TfrxComponent* Parent, const std::vector<TfrxComponent*>& Order) {
  // An unchanged order returns early, which also keeps the loop from walking the parent's own list
  // while changing it. Order should name all the children, since one left out would end up in
  // front of the rest.
  if (Parent == nullptr || Order == Parent->Objects()) return;
  // Each child taken out and appended again ends up in the given order.
  for (TfrxComponent* c : Order) {
    // Going from A, B, C to B, A, C, the list passes through A, C, B and C, B, A before it is
    // right, so the loop has to run to its end.
    c->SetParent(nullptr);
    c->SetParent(Parent);
  }
}

TfrxTabOrderEditorForm::TfrxTabOrderEditorForm(TComponent* AOwner, TfrxCustomDesigner* ADesigner)
    : TForm(AOwner), FDesigner(ADesigner) {
  frxRegisterDesignerTexts();
  if (FDesigner == nullptr) FDesigner = dynamic_cast<TfrxCustomDesigner*>(AOwner);
  SetBorderStyle(bsDialog);
  SetCaption("Tab Order");
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  SetPosition(poScreenCenter);
  auto make = [this](auto* c, const char* Name, int L, int T, int W, int H) {
    c->SetName(Name);
    c->SetParent(this);
    c->SetBounds(L, T, W, H);
    return c;
  };
  Label1 = make(new TLabel(this), "Label1", 8, 8, 220, 13);
  Label1->SetCaption("Controls listed in tab order:");
  ControlsLB = make(new TListBox(this), "ControlsLB", 8, 24, 197, 201);
  UpB = make(new TButton(this), "UpB", 212, 24, 75, 25);
  UpB->SetCaption("Move up");
  DownB = make(new TButton(this), "DownB", 212, 54, 75, 25);
  DownB->SetCaption("Move down");
  OkB = make(new TButton(this), "OkB", 212, 170, 75, 25);
  OkB->SetCaption("OK");
  OkB->SetDefault(true);
  OkB->SetModalResult(mrOk);
  CancelB = make(new TButton(this), "CancelB", 212, 200, 75, 25);
  CancelB->SetCaption("Cancel");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  SetDialogClientSize(this, 295, 233);
  UpB->OnClick = [this](TObject* Sender) { UpBClick(Sender); };
  DownB->OnClick = [this](TObject* Sender) { DownBClick(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnHide = [this](TObject* Sender) { FormHide(Sender); };
  frxGetResources()->ApplyToForm(this);
}

void TfrxTabOrderEditorForm::FormShow(TObject*) {
  FParent = nullptr;
  if (FDesigner != nullptr)
    FParent = !FDesigner->SelectedObjects().empty() ? FDesigner->SelectedObjects().front() : FDesigner->Page();
  ControlsLB->Items()->Clear();
  if (FParent == nullptr) return;
  // Holds all the children, including those not listed below, so that cancelling restores the
  // complete order.
  FSaved = FParent->Objects();
  for (TfrxComponent* c : FSaved) {
    auto* control = dynamic_cast<TfrxDialogControl*>(c);
    // Only windowed controls can take the focus, so other children are left out of the list.
    if (control == nullptr || dynamic_cast<TWinControl*>(control->Control()) == nullptr) continue;
    ControlsLB->Items()->AddObject(c->Name() + ": " + c->GetDescription(), c);
  }
}

// List positions differ from child positions when some children are not listed, so both are looked
// up by pointer. With children A, X, B and X unlisted, moving B up gives B, X, A: X keeps its
// place.
void TfrxTabOrderEditorForm::Swap(int ListIndex, int OtherListIndex) {
  auto* a = static_cast<TfrxComponent*>(ControlsLB->Items()->Objects(ListIndex));
  auto* b = static_cast<TfrxComponent*>(ControlsLB->Items()->Objects(OtherListIndex));
  std::vector<TfrxComponent*> order = FParent->Objects();
  auto ia = std::find(order.begin(), order.end(), a), ib = std::find(order.begin(), order.end(), b);
  if (ia == order.end() || ib == order.end()) return;
  std::iter_swap(ia, ib);
  frxReorderChildren(FParent, order);
  ControlsLB->Items()->Exchange(ListIndex, OtherListIndex);
  // The selection follows the moved control, so repeated clicks carry it further.
  ControlsLB->SetItemIndex(OtherListIndex);
}

void TfrxTabOrderEditorForm::UpBClick(TObject*) {
  int i = ControlsLB->ItemIndex();
  // The test also covers -1, which means no selection, and the first row, which cannot move up.
  if (FParent != nullptr && i > 0) Swap(i, i - 1);
}

void TfrxTabOrderEditorForm::DownBClick(TObject*) {
  int i = ControlsLB->ItemIndex();
  if (FParent != nullptr && i >= 0 && i < ControlsLB->Items()->Count() - 1) Swap(i, i + 1);
}

void TfrxTabOrderEditorForm::FormHide(TObject*) {
  // Restoring is cheap when nothing was moved, because frxReorderChildren returns on an equal
  // order.
  if (ModalResult() != mrOk && FParent != nullptr) frxReorderChildren(FParent, FSaved);
}
