// Dragging between controls. One drag runs at a time; it lives in the normal message loop:
// while it runs, a message filter takes the mouse and Esc messages from the queue before
// any window sees them, follows the mouse over the controls (DragOver), and on the release
// drops on the control that accepted (DragDrop) and tells the drag object (Finished).
#include <cstdlib>

#include "platform/ui/Controls.h"
#include "platform/ui/DragImageList.h"
#include "platform/ui/Forms.h"

TRAVEL_IMPLEMENT_CLASS(TDragObject, TObject)
TRAVEL_IMPLEMENT_CLASS(TBaseDragControlObject, TDragObject)
TRAVEL_IMPLEMENT_CLASS(TDragControlObject, TBaseDragControlObject)

TMouse Mouse;

struct TDragDriver {
  TObjectRef Control;        // the dragged control
  TDragObject* Object = nullptr;
  bool OwnsObject = false;   // made here (not handed out by DoStartDrag): freed here
  bool Active = false;       // false while waiting for the mouse to leave the threshold
  bool Accepted = false;     // what the target said on the last move
  TPoint StartPos;
  int Threshold = 5;
  int FilterToken = 0;
  bool Ending = false;
  bool Starting = false;     // DoStartDrag runs: CancelDrag there stops the start

  static TDragDriver& Current() {
    static TDragDriver d;
    return d;
  }
  bool Running() const { return Object != nullptr; }

  // Asks Target about the drag at the screen point; false when it refuses or is gone.
  static bool Over(TDragObject* Obj, TControl* Target, TPoint Pos, TDragState State) {
    if (Target == nullptr) return false;
    TPoint p = Target->ScreenToClient(Pos);
    bool accept = false;
    Target->DragOver(Source(Obj), p.X, p.Y, State, accept);
    return accept;
  }

  void ShowCursor(TPoint Pos) {
    TCursor c = Object->GetDragCursor(Accepted, Pos.X, Pos.Y);
    if (Screen != nullptr) ::SetCursor(Screen->Cursors(c));
  }

  void Start(TControl* AControl, bool Immediate, int AThreshold) {
    TDragObject* obj = nullptr;
    Control = TObjectRef(AControl);
    Starting = true;
    try {
      AControl->DoStartDrag(obj);
    } catch (...) {
      Starting = false;
      Control = TObjectRef();
      throw;
    }
    Starting = false;
    // DoStartDrag may cancel the drag or free the control; the object is then its own.
    if (!Control || Running()) {
      Control = TObjectRef();
      return;
    }
    OwnsObject = obj == nullptr;
    if (obj == nullptr) obj = new TDragControlObject(AControl);
    Control = TObjectRef(AControl);
    Object = obj;
    Active = false;
    Accepted = false;
    Threshold = AThreshold < 0 ? Mouse.DragThreshold() : AThreshold;
    GetCursorPos(StartPos);
    Object->FDragPos = StartPos;
    Object->FDragTarget = TObjectRef();
    SetCaptureControl(AControl);
    FilterToken = AddGetMessageFilter([this](MSG& M, bool Removed) {
      if (Removed) Filter(M);
    });
    if (Immediate) Activate(StartPos);
  }

  void Activate(TPoint Pos) {
    Active = true;
    if (TDragImageList* images = Object->GetDragImages()) images->BeginDrag(Pos);
    MoveTo(Pos);
  }

  void MoveTo(TPoint Pos) {
    Object->FDragPos = Pos;
    TControl* target = FindDragTarget(Pos, false);
    TControl* old = Object->FDragTarget.As<TControl>();
    if (target != old) {
      if (old != nullptr) Over(Object, old, Pos, dsDragLeave);
      if (!Running()) return;
      Object->FDragTarget = TObjectRef(target);
      Accepted = Over(Object, target, Pos, dsDragEnter);
      if (!Running()) return;
    }
    Accepted = Over(Object, Object->FDragTarget.As<TControl>(), Pos, dsDragMove);
    if (!Running()) return;
    if (TDragImageList* images = Object->GetDragImages()) images->DragMove(Pos);
    ShowCursor(Pos);
  }

  // Ends the drag; Drop: the release, which drops on the target when it accepted.
  void Done(bool Drop) {
    if (Starting) Control = TObjectRef();
    if (!Running() || Ending) return;
    Ending = true;
    TDragObject* obj = Object;
    bool owns = OwnsObject;
    TPoint pos = obj->FDragPos;
    TControl* target = Active ? obj->FDragTarget.As<TControl>() : nullptr;
    bool accepted = Drop && Active && Accepted && target != nullptr;
    RemoveMessageFilter(FilterToken);
    FilterToken = 0;
    if (TDragImageList* images = obj->GetDragImages()) images->EndDrag();
    TControl* control = Control.As<TControl>();
    if (control != nullptr && GetCaptureControl() == control) SetCaptureControl(nullptr);
    Object = nullptr;
    Control = TObjectRef();
    Active = false;
    Ending = false;
    TPoint p = target != nullptr ? target->ScreenToClient(pos) : pos;
    TObjectRef targetRef(target);
    if (target != nullptr) {
      if (accepted) target->DragDrop(Source(obj), p.X, p.Y);
      else Over(obj, target, pos, dsDragLeave);
    }
    if (Screen != nullptr) ::SetCursor(Screen->Cursors(crDefault));
    obj->Finished(accepted ? targetRef.Get() : nullptr, p.X, p.Y, accepted);
    if (owns) delete obj;
  }

  // The source a target is told about: the control for a control's drag.
  static TObject* Source(TDragObject* Obj) {
    if (auto* c = dynamic_cast<TBaseDragControlObject*>(Obj)) return c->Control();
    return Obj;
  }

  // The screen point of a mouse message: client coordinates of its window, or already
  // screen ones outside the client area.
  static TPoint ScreenPos(const MSG& M) {
    TPoint p = LParamToPoint(M.lParam);
    if (M.message != WM_NCMOUSEMOVE) ClientToScreen(M.hwnd, p);
    return p;
  }

  void Filter(MSG& M) {
    switch (M.message) {
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE: {
        TPoint p = ScreenPos(M);
        if (!Active && std::abs(p.X - StartPos.X) < Threshold && std::abs(p.Y - StartPos.Y) < Threshold) break;
        if (!Active) Activate(p);
        else MoveTo(p);
        break;
      }
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        Done(true);
        break;
      case WM_KEYDOWN:
        if (M.wParam == VK_ESCAPE) {
          Done(false);
          break;
        }
        return;
      case WM_KEYUP:
        if (M.wParam == VK_ESCAPE) break;
        return;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDBLCLK:
      case WM_SETCURSOR:
        break;
      default:
        return;
    }
    // The drag took the message: no window sees it.
    M.message = WM_NULL;
  }
};

// TControl

void TControl::BeginDrag(bool Immediate, int Threshold) {
  TDragDriver& d = TDragDriver::Current();
  if (d.Running() || d.Starting) return;
  d.Start(this, Immediate, Threshold);
}

void TControl::EndDrag(bool Drop) {
  if (Dragging()) TDragDriver::Current().Done(Drop);
}

bool TControl::Dragging() const {
  const TDragDriver& d = TDragDriver::Current();
  return (d.Running() || d.Starting) && d.Control.Get() == this;
}

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  Accept = false;
  if (OnDragOver) {
    Accept = true;
    OnDragOver(this, Source, X, Y, State, Accept);
  }
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

// Drag objects

TObject* TDragObject::DragTarget() const { return FDragTarget.Get(); }

void TDragObject::CancelDrag() {
  TDragDriver& d = TDragDriver::Current();
  if (d.Object == this) d.Done(false);
}

TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }

void TDragObject::ShowDragImage() {
  if (TDragImageList* images = GetDragImages()) images->ShowDragImage();
}

void TDragObject::HideDragImage() {
  if (TDragImageList* images = GetDragImages()) images->HideDragImage();
}

void TDragObject::Finished(TObject*, int, int, bool) {}

void TBaseDragControlObject::Finished(TObject* Target, int X, int Y, bool Accepted) {
  EndDrag(Accepted ? Target : nullptr, X, Y);
}

void TBaseDragControlObject::EndDrag(TObject* Target, int X, int Y) {
  if (TControl* c = Control()) c->DoEndDrag(Target, X, Y);
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, int X, int Y) {
  TControl* c = Control();
  if (Accepted && c != nullptr) return c->DragCursor();
  return TBaseDragControlObject::GetDragCursor(Accepted, X, Y);
}

TDragImageList* TDragControlObject::GetDragImages() {
  TControl* c = Control();
  return c != nullptr ? c->GetDragImages() : nullptr;
}

void CancelDrag() { TDragDriver::Current().Done(false); }

TDragObject* CurrentDragObject() { return TDragDriver::Current().Object; }

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  HWND w = WindowFromPoint(Pos);
  TWinControl* c = w != 0 ? FindControl(w) : nullptr;
  if (c == nullptr) return nullptr;
  if (TControl* inner = c->ControlAtPos(c->ScreenToClient(Pos), AllowDisabled)) return inner;
  return c;
}
