#include "report/preview/frxDock.h"

#include "platform/gfx/Graphics.h"

TRAVEL_IMPLEMENT_CLASS(TfrxTBPanel, TPanel)

TfrxTBPanel::TfrxTBPanel(TComponent* AOwner) : TPanel(AOwner) {
  SetAlign(alLeft);
  SetBounds(Left(), Top(), 8, 8);
  SetBevelOuter(bvNone);
  SetCaption("");
}

void TfrxTBPanel::SetParent(TWinControl* AParent) {
  TPanel::SetParent(AParent);
  if (AParent == nullptr) return;
  TWinControl* dock = AParent->Parent();
  bool vertical = dock != nullptr && (dock->Align() == alLeft || dock->Align() == alRight);
  SetAlign(vertical ? alTop : alLeft);
}

void TfrxTBPanel::Paint() {
  Canvas()->Brush()->SetColor(clBtnFace);
  Canvas()->FillRect(ClientRect());
}
