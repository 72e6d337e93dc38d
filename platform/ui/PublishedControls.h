// The published properties that many control classes share, each declared the way the
// class library declares it (type, default, stored rule). A class's table calls these in
// its own declaration order; only the source files of the window system include this.
#pragma once

#include "platform/gfx/Graphics.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ControlTypeInfo.h"

namespace travel::ui::published {

// The action whose caption, state and hint the control shows (a reference by name).
template <class C>
void Action(TPublisher<C>& P) {
  P.Property("Action", &TControl::Action, &TControl::SetAction);
}
template <class C>
void Align(TPublisher<C>& P) {
  P.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
}
// Aligning a control sets its anchors back to the top-left ones, so those are the default.
template <class C>
void Anchors(TPublisher<C>& P) {
  P.Property("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop});
}
// The frame of a windowed control: bevel and border band.
template <class C>
void BevelEdges(TPublisher<C>& P) {
  P.Property("BevelEdges", &TWinControl::BevelEdges, &TWinControl::SetBevelEdges)
      .Default(TBevelEdges{beLeft, beTop, beRight, beBottom});
}
template <class C>
void BevelInner(TPublisher<C>& P) {
  P.Property("BevelInner", &TWinControl::BevelInner, &TWinControl::SetBevelInner).Default(bvRaised);
}
template <class C>
void BevelKind(TPublisher<C>& P) {
  P.Property("BevelKind", &TWinControl::BevelKind, &TWinControl::SetBevelKind).Default(bkNone);
}
template <class C>
void BevelOuter(TPublisher<C>& P) {
  P.Property("BevelOuter", &TWinControl::BevelOuter, &TWinControl::SetBevelOuter).Default(bvLowered);
}
template <class C>
void BevelWidth(TPublisher<C>& P) {
  P.Property("BevelWidth", &TWinControl::BevelWidth, &TWinControl::SetBevelWidth).Default(1);
}
template <class C>
void BorderWidth(TPublisher<C>& P) {
  P.Property("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).Default(0);
}
// The size limits, read and written in place.
template <class C>
void Constraints(TPublisher<C>& P) {
  P.Property("Constraints", &TControl::Constraints, &TControl::SetConstraints);
}
// Reading order; stored only when it does not follow the parent's.
template <class C>
void BiDiMode(TPublisher<C>& P) {
  P.Property("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode)
      .Default(bdLeftToRight)
      .Stored([](C& c) { return !c.ParentBiDiMode(); });
}
template <class C>
void ParentBiDiMode(TPublisher<C>& P) {
  P.Property("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
}
// The three-dimensional edge: stored (whatever its value) only when it does not follow the
// parent's, as the class library keeps it, without a default.
template <class C>
void Ctl3D(TPublisher<C>& P) {
  P.Property("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Stored([](C& c) { return !c.ParentCtl3D(); });
}
template <class C>
void ParentCtl3D(TPublisher<C>& P) {
  P.Property("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true);
}
// The input method while the control has the focus, and the name of one (kept only).
template <class C>
void ImeMode(TPublisher<C>& P) {
  P.Property("ImeMode", &TWinControl::ImeMode, &TWinControl::SetImeMode).Default(imDontCare);
}
template <class C>
void ImeName(TPublisher<C>& P) {
  P.Property("ImeName", &TWinControl::ImeName, &TWinControl::SetImeName).Type(TypeInfoTImeName());
}
template <class C>
void Ime(TPublisher<C>& P) {
  ImeMode(P);
  ImeName(P);
}
template <class C>
void Caption(TPublisher<C>& P) {
  P.Property("Caption", &TControl::Caption, &TControl::SetCaption);
}
template <class C>
void Text(TPublisher<C>& P) {
  P.Property("Text", &TControl::Text, &TControl::SetText);
}
// A colour that follows the parent's is not stored.
template <class C>
TPropDecl<C> Color(TPublisher<C>& P, TColor Default = clWindow) {
  return P.Property("Color", &TControl::Color, &TControl::SetColor)
      .Type(TypeInfoTColor())
      .Default(Default)
      .Stored([](C& c) { return !c.ParentColor(); });
}
template <class C>
void DragCursor(TPublisher<C>& P) {
  P.Property("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor).Type(TypeInfoTCursor()).Default(crDrag);
}
template <class C>
void DragKind(TPublisher<C>& P) {
  P.Property("DragKind", &TControl::DragKind, &TControl::SetDragKind).Default(dkDrag);
}
template <class C>
void DragMode(TPublisher<C>& P) {
  P.Property("DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(dmManual);
}
template <class C>
void Enabled(TPublisher<C>& P) {
  P.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
}
// A font that follows the parent's is not stored.
template <class C>
TPropDecl<C> Font(TPublisher<C>& P) {
  return P.Property("Font", &TControl::Font, &TControl::SetFont).Stored([](C& c) { return !c.ParentFont(); });
}
template <class C>
void ParentColor(TPublisher<C>& P, bool Default = true) {
  P.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(Default);
}
template <class C>
void ParentFont(TPublisher<C>& P, bool Default = true) {
  P.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(Default);
}
template <class C>
void ParentShowHint(TPublisher<C>& P) {
  P.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
}
template <class C>
void PopupMenu(TPublisher<C>& P) {
  P.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
}
// Stored only when it does not follow the parent's.
template <class C>
void ShowHint(TPublisher<C>& P) {
  P.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Stored([](C& c) { return !c.ParentShowHint(); });
}
template <class C>
void TabOrder(TPublisher<C>& P) {
  P.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
}
template <class C>
void TabStop(TPublisher<C>& P, bool Default = false) {
  P.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(Default);
}
template <class C>
void Visible(TPublisher<C>& P) {
  P.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
}

// The runs that most classes publish in this order.
// DragCursor, DragKind, DragMode, Enabled.
template <class C>
void DragAndEnabled(TPublisher<C>& P) {
  DragCursor(P);
  DragKind(P);
  DragMode(P);
  Enabled(P);
}
// ParentColor (with its default, for a class that publishes it), ParentFont,
// ParentShowHint, PopupMenu.
template <class C>
void Parents(TPublisher<C>& P, bool HasParentColor, bool ParentColorDefault = true) {
  if (HasParentColor) ParentColor(P, ParentColorDefault);
  ParentFont(P);
  ParentShowHint(P);
  PopupMenu(P);
}
// ShowHint, TabOrder, TabStop.
template <class C>
void HintAndTab(TPublisher<C>& P, bool TabStopDefault) {
  ShowHint(P);
  TabOrder(P);
  TabStop(P, TabStopDefault);
}

// Events, by the class library's names and type names.
template <class C>
void OnClick(TPublisher<C>& P) {
  P.Property("OnClick", &TControl::OnClick, &TControl::OnClick);
}
template <class C>
void OnContextPopup(TPublisher<C>& P) {
  P.Property("OnContextPopup", &TControl::OnContextPopup, &TControl::OnContextPopup).Type(TypeInfoTContextPopupEvent());
}
template <class C>
void OnDblClick(TPublisher<C>& P) {
  P.Property("OnDblClick", &TControl::OnDblClick, &TControl::OnDblClick);
}
template <class C>
void OnDragDropOver(TPublisher<C>& P) {
  P.Property("OnDragDrop", &TControl::OnDragDrop, &TControl::OnDragDrop).Type(TypeInfoTDragDropEvent());
  P.Property("OnDragOver", &TControl::OnDragOver, &TControl::OnDragOver).Type(TypeInfoTDragOverEvent());
}
template <class C>
void OnEndDockDrag(TPublisher<C>& P) {
  P.Property("OnEndDock", &TControl::OnEndDock, &TControl::OnEndDock).Type(TypeInfoTEndDragEvent());
  P.Property("OnEndDrag", &TControl::OnEndDrag, &TControl::OnEndDrag).Type(TypeInfoTEndDragEvent());
}
template <class C>
void OnMouseWheelUpDown(TPublisher<C>& P) {
  P.Property("OnMouseWheelDown", &TControl::OnMouseWheelDown, &TControl::OnMouseWheelDown)
      .Type(TypeInfoTMouseWheelUpDownEvent());
  P.Property("OnMouseWheelUp", &TControl::OnMouseWheelUp, &TControl::OnMouseWheelUp)
      .Type(TypeInfoTMouseWheelUpDownEvent());
}
template <class C>
void OnEnterExit(TPublisher<C>& P) {
  P.Property("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  P.Property("OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
}
template <class C>
void OnKeys(TPublisher<C>& P) {
  P.Property("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown).Type(TypeInfoTKeyEvent());
  P.Property("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress).Type(TypeInfoTKeyPressEvent());
  P.Property("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp).Type(TypeInfoTKeyEvent());
}
template <class C>
void OnMouse(TPublisher<C>& P) {
  P.Property("OnMouseDown", &TControl::OnMouseDown, &TControl::OnMouseDown).Type(TypeInfoTMouseEvent());
  P.Property("OnMouseMove", &TControl::OnMouseMove, &TControl::OnMouseMove).Type(TypeInfoTMouseMoveEvent());
  P.Property("OnMouseUp", &TControl::OnMouseUp, &TControl::OnMouseUp).Type(TypeInfoTMouseEvent());
}
template <class C>
void OnMouseEnterLeave(TPublisher<C>& P) {
  P.Property("OnMouseEnter", &TControl::OnMouseEnter, &TControl::OnMouseEnter);
  P.Property("OnMouseLeave", &TControl::OnMouseLeave, &TControl::OnMouseLeave);
}
template <class C>
void OnMouseWheel(TPublisher<C>& P) {
  P.Property("OnMouseWheel", &TControl::OnMouseWheel, &TControl::OnMouseWheel).Type(TypeInfoTMouseWheelEvent());
}
template <class C>
void OnStartDock(TPublisher<C>& P) {
  P.Property("OnStartDock", &TControl::OnStartDock, &TControl::OnStartDock).Type(TypeInfoTStartDockEvent());
}
template <class C>
void OnResize(TPublisher<C>& P) {
  P.Property("OnResize", &TControl::OnResize, &TControl::OnResize);
}
template <class C>
void OnCanResize(TPublisher<C>& P) {
  P.Property("OnCanResize", &TControl::OnCanResize, &TControl::OnCanResize).Type(TypeInfoTCanResizeEvent());
}
template <class C>
void OnStartDrag(TPublisher<C>& P) {
  P.Property("OnStartDrag", &TControl::OnStartDrag, &TControl::OnStartDrag).Type(TypeInfoTStartDragEvent());
}

// OnClick, OnContextPopup, OnDblClick and the drag and dock drop and end events, which
// every control publishes in this order.
template <class C>
void ClickAndDragEvents(TPublisher<C>& P) {
  OnClick(P);
  OnContextPopup(P);
  OnDblClick(P);
  OnDragDropOver(P);
  OnEndDockDrag(P);
}
// The events of a windowed control in the class library's order (OnChange and the like,
// where a class has them, go before: they sort first).
template <class C>
void WinControlEvents(TPublisher<C>& P) {
  ClickAndDragEvents(P);
  OnEnterExit(P);
  OnKeys(P);
  OnMouse(P);
  OnStartDrag(P);
}
// The events of a container (a panel, a scroll box): sizing, but no keys.
template <class C>
void ContainerEvents(TPublisher<C>& P) {
  OnCanResize(P);
  ClickAndDragEvents(P);
  OnEnterExit(P);
  OnMouse(P);
  OnResize(P);
  OnStartDrag(P);
}
// The same for a control without a window (no focus or key events).
template <class C>
void GraphicControlEvents(TPublisher<C>& P) {
  ClickAndDragEvents(P);
  OnMouse(P);
  OnStartDrag(P);
}

}  // namespace travel::ui::published
