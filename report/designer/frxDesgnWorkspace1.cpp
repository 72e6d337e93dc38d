#include "report/designer/frxDesgnWorkspace1.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Forms.h"
#include "report/designer/frxDesgn.h"
#include "report/model/frxClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxViews.h"

TRAVEL_IMPLEMENT_CLASS(TDesignerWorkspace, TfrxDesignerWorkspace)

TDesignerWorkspace::TDesignerWorkspace(TComponent* AOwner)
    : TfrxDesignerWorkspace(AOwner), FDesigner(dynamic_cast<TfrxDesignerForm*>(AOwner)) {}

namespace {

TScrollBox* ScrollBoxOf(TControl* C) { return dynamic_cast<TScrollBox*>(C->Parent()); }

bool Touches(TfrxComponent* C, double X, double Y) {
  return X >= C->Left() && X <= C->Left() + C->Width() && Y >= C->AbsTop() && Y <= C->AbsTop() + C->Height();
}

}  // namespace

void TDesignerWorkspace::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  switch (FToolMode) {
    case 1:
      FHandDown = true;
      FLastX = X;
      FLastY = Y;
      return;
    case 2:
    case 4:
      return;  // acts on release
    case 3:
      return;
    default:
      TfrxDesignerWorkspace::MouseDown(Button, Shift, X, Y);
  }
}

void TDesignerWorkspace::MouseMove(TShiftState Shift, int X, int Y) {
  if (FToolMode == 0) {
    TfrxDesignerWorkspace::MouseMove(Shift, X, Y);
    return;
  }
  SetCursor(FToolMode == 3 ? crIBeam : crHandPoint);
  if (FToolMode == 1 && FHandDown) {
    if (TScrollBox* box = ScrollBoxOf(this)) {
      // The page follows the hand: the box scrolls the other way.
      int oldH = box->HorzScrollBar()->Position(), oldV = box->VertScrollBar()->Position();
      box->HorzScrollBar()->SetPosition(oldH - (X - FLastX));
      box->VertScrollBar()->SetPosition(oldV - (Y - FLastY));
      if (box->HorzScrollBar()->Position() == oldH) FLastX = X;
      if (box->VertScrollBar()->Position() == oldV) FLastY = Y;
    }
  }
}

void TDesignerWorkspace::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  switch (FToolMode) {
    case 1:
      FHandDown = false;
      return;
    case 2:
      ZoomClick(Button, X, Y);
      return;
    case 3:
      if (Button == mbLeft) TextClick(X, Y);
      return;
    case 4:
      if (Button == mbLeft) FormatClick(X, Y);
      return;
    default:
      TfrxDesignerWorkspace::MouseUp(Button, Shift, X, Y);
  }
}

void TDesignerWorkspace::DblClick() {
  if (FToolMode == 0) TfrxDesignerWorkspace::DblClick();
}

void TDesignerWorkspace::ZoomClick(TMouseButton Button, int X, int Y) {
  if (FDesigner == nullptr) return;
  double old = Scale(), s = old;
  if (Button == mbLeft) s = old >= 1 ? old + 1 : old + 0.25;
  else if (Button == mbRight) s = old >= 2 ? old - 1 : (old > 0.4 ? old - 0.25 : old);
  if (s == old) return;
  FDesigner->SetScale(s);
  // Keep the clicked point in the middle of the box.
  if (TScrollBox* box = ScrollBoxOf(this)) {
    auto* page = dynamic_cast<TfrxReportPage*>(Page());
    double lm = page != nullptr ? page->LeftMargin() * 3.77953 : 0;
    double tm = page != nullptr ? page->TopMargin() * 3.77953 : 0;
    box->HorzScrollBar()->SetPosition(
        static_cast<int>(std::nearbyint((X / old + lm) * Scale())) - box->ClientWidth() / 2);
    box->VertScrollBar()->SetPosition(
        static_cast<int>(std::nearbyint((Y / old + tm) * Scale())) - box->ClientHeight() / 2);
  }
}

void TDesignerWorkspace::TextClick(int X, int Y) {
  if (InplaceMemo() != nullptr && InplaceMemo()->Memo() != nullptr) InplaceMemo()->Commit();
  double x = X / Scale(), y = Y / Scale();
  TfrxCustomMemoView* hit = nullptr;
  for (TfrxComponent* c : Objects())
    if (auto* m = dynamic_cast<TfrxCustomMemoView*>(c); m != nullptr && Touches(m, x, y)) hit = m;
  if (hit == nullptr || InplaceMemo() == nullptr) return;
  SelectedObjects().assign(1, hit);
  ExpandSelectionByGroup();
  InplaceMemo()->OpenOn(hit);
}

void TDesignerWorkspace::FormatClick(int X, int Y) {
  if (SelectedObjects().empty()) return;
  auto* source = dynamic_cast<TfrxMemoView*>(SelectedObjects().front());
  if (source == nullptr) return;
  double x = X / Scale(), y = Y / Scale();
  for (auto it = Objects().rbegin(); it != Objects().rend(); ++it) {
    auto* m = dynamic_cast<TfrxMemoView*>(*it);
    if (m == nullptr || m == source || !Touches(m, x, y) || m->Restrictions().Contains(rfDontModify)) continue;
    m->SetColor(source->Color());
    m->SetFont(source->Font());
    m->Frame()->Assign(source->Frame());
    m->SetBrushStyle(source->BrushStyle());
    m->SetHAlign(source->HAlign());
    m->SetVAlign(source->VAlign());
    MarkModified();
    FlushModified();
    break;
  }
}

void TDesignerWorkspace::DeleteSelected() {
  bool subreport = std::any_of(SelectedObjects().begin(), SelectedObjects().end(),
                               [](TfrxComponent* c) { return dynamic_cast<TfrxSubreport*>(c) != nullptr; });
  TfrxDesignerWorkspace::DeleteSelected();
  if (subreport && FDesigner != nullptr && Page() != nullptr) FDesigner->RebuildPageTabs(FDesigner->PageIndex(Page()));
}
