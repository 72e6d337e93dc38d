// Members that the editor controls of this library publish one by one, where their lists
// interleave them with their own settings in an order the shared runs do not follow.
#pragma once

#include "platform/ui/PublishedControls.h"
#include "suite/editors/cxEdit.h"

namespace travel::editors::published {

template <class C>
void OnEditing(TPublisher<C>& P) {
  P.Property("OnEditing", &TcxCustomEdit::OnEditing, &TcxCustomEdit::OnEditing);
}
template <class C>
void OnEndDrag(TPublisher<C>& P) {
  P.Property("OnEndDrag", &TControl::OnEndDrag, &TControl::OnEndDrag).Type(TypeInfoTEndDragEvent());
}
template <class C>
void OnEndDock(TPublisher<C>& P) {
  P.Property("OnEndDock", &TControl::OnEndDock, &TControl::OnEndDock).Type(TypeInfoTEndDragEvent());
}
template <class C>
void OnMouseDown(TPublisher<C>& P) {
  P.Property("OnMouseDown", &TControl::OnMouseDown, &TControl::OnMouseDown).Type(TypeInfoTMouseEvent());
}
template <class C>
void OnMouseMove(TPublisher<C>& P) {
  P.Property("OnMouseMove", &TControl::OnMouseMove, &TControl::OnMouseMove).Type(TypeInfoTMouseMoveEvent());
}
template <class C>
void OnMouseUp(TPublisher<C>& P) {
  P.Property("OnMouseUp", &TControl::OnMouseUp, &TControl::OnMouseUp).Type(TypeInfoTMouseEvent());
}
// The editor's look: its own style object, copied in when written.
template <class C>
void Style(TPublisher<C>& P) {
  P.Property("Style", [](C& O) { return static_cast<TcxEditStyle*>(O.Style()); },
             [](C& O, TcxEditStyle* V) { O.SetStyle(V); });
}
// The edit value where a kind publishes it: not written while null.
template <class C>
void EditValue(TPublisher<C>& P) {
  P.Property("EditValue", [](C& O) { return O.GetEditValue(); }, [](C& O, const Variant& V) { O.SetEditValue(V); })
      .Stored([](const C& O) { return !const_cast<C&>(O).GetEditValue().IsNull(); });
}

// The events that close the list of a framed editor without drag events of its own (the
// image and the hyperlink editor): click, double click, editing, focus, keys, mouse, dock.
template <class C>
void ClickToDockEvents(TPublisher<C>& P) {
  namespace pub = travel::ui::published;
  pub::OnClick(P);
  pub::OnDblClick(P);
  OnEditing(P);
  pub::OnEnterExit(P);
  pub::OnKeys(P);
  pub::OnMouse(P);
  OnEndDock(P);
  pub::OnStartDock(P);
}

}  // namespace travel::editors::published
