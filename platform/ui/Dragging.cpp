// Dragging between controls. One drag runs at a time; it lives in the normal message loop:
// while it runs, a message filter takes the mouse and Esc messages from the queue before
// any window sees them, follows the mouse over the controls (DragOver), and on the release
// drops on the control that accepted (DragDrop) and tells the drag object (Finished).
#include <cstdlib>

#include "platform/ui/Controls.h"
#include "platform/ui/Docking.h"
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

  TDragDockObject* Dock() const { return dynamic_cast<TDragDockObject*>(Object); }

  // The control's bounds on the screen.
  static TRect ScreenBounds(TControl* C) {
    TRect r = C->BoundsRect();
    if (TWinControl* p = C->Parent()) {
      TPoint o = p->ClientToScreen({0, 0});
      OffsetRect(r, o.X, o.Y);
    }
    return r;
  }

  // The dock site a dock drag at Pos goes to: of the sites whose influence holds the point
  // and that may take the control, the one with the smallest influence (the innermost).
  static TWinControl* FindDockSite(TControl* Control, TPoint Pos) {
    TWinControl* best = nullptr;
    long bestArea = 0;
    auto* self = dynamic_cast<TWinControl*>(Control);
    for (TWinControl* site : DockSites()) {
      if (!site->IsShowing() || site == Control || (self != nullptr && self->ContainsControl(site))) continue;
      // The floating window of the control itself is no place to go.
      if (site == Control->HostDockSite() && dynamic_cast<TCustomDockForm*>(site) != nullptr) continue;
      TRect influence;
      bool canDock = true;
      site->GetSiteInfo(Control, influence, Pos, canDock);
      if (!canDock || !PtInRect(influence, Pos)) continue;
      long area = static_cast<long>(influence.Width()) * influence.Height();
      if (best == nullptr || area < bestArea) {
        best = site;
        bestArea = area;
      }
    }
    return best;
  }

  // The docked client under the point and the side of it nearest to the point.
  static void FindDropPlace(TWinControl* Site, TControl* Control, TPoint Pos, TDragDockObject* D) {
    D->FDropOnControl = TObjectRef();
    D->FDropAlign = alNone;
    TRect area;
    for (int i = 0; i < Site->DockClientCount(); ++i) {
      TControl* c = Site->DockClients(i);
      if (c == Control || !c->Visible()) continue;
      TRect r = ScreenBounds(c);
      if (PtInRect(r, Pos)) {
        D->FDropOnControl = TObjectRef(c);
        area = r;
        break;
      }
    }
    if (!D->FDropOnControl.Alive()) {
      bool others = false;
      for (int i = 0; i < Site->DockClientCount(); ++i) others |= Site->DockClients(i) != Control;
      if (!others) return;
      TPoint o = Site->ClientToScreen({0, 0});
      area = Site->ClientRect();
      OffsetRect(area, o.X, o.Y);
    }
    int left = Pos.X - area.Left, right = area.Right - Pos.X, top = Pos.Y - area.Top, bottom = area.Bottom - Pos.Y;
    int m = std::min({left, right, top, bottom});
    D->FDropAlign = m == left ? alLeft : m == right ? alRight : m == top ? alTop : alBottom;
  }

  void DockMoveTo(TPoint Pos) {
    TDragDockObject* d = Dock();
    TControl* control = Control.As<TControl>();
    d->FDragPos = Pos;
    TWinControl* site = control != nullptr ? FindDockSite(control, Pos) : nullptr;
    TWinControl* old = d->FDragTarget.As<TWinControl>();
    bool accept = false;
    if (site != nullptr) FindDropPlace(site, control, Pos, d);
    if (site != old) {
      if (old != nullptr) {
        TPoint p = old->ScreenToClient(Pos);
        old->DockOver(d, p.X, p.Y, dsDragLeave, accept);
        if (!Running()) return;
      }
      d->FDragTarget = TObjectRef(site);
      if (site != nullptr) {
        TPoint p = site->ScreenToClient(Pos);
        site->DockOver(d, p.X, p.Y, dsDragEnter, accept);
        if (!Running()) return;
      }
    }
    accept = false;
    if (site != nullptr) {
      TPoint p = site->ScreenToClient(Pos);
      site->DockOver(d, p.X, p.Y, dsDragMove, accept);
      if (!Running()) return;
    }
    Accepted = accept;
    d->FFloating = !accept;
    if (!accept && control != nullptr) {
      // Nowhere to dock: the control would float where the mouse holds it.
      d->SetDockRect(Bounds(Pos.X - d->FGrabOffset.X, Pos.Y - d->FGrabOffset.Y, control->UndockWidth(), control->UndockHeight()));
    }
    d->ShowOutline(true);
    ShowCursor(Pos);
  }

  void Start(TControl* AControl, bool Immediate, int AThreshold) {
    TDragObject* obj = nullptr;
    bool dock = AControl->DragKind() == dkDock;
    Control = TObjectRef(AControl);
    Starting = true;
    try {
      if (dock) AControl->DoStartDock(obj);
      else AControl->DoStartDrag(obj);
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
    if (obj == nullptr) obj = dock ? static_cast<TDragObject*>(new TDragDockObject(AControl)) : new TDragControlObject(AControl);
    Control = TObjectRef(AControl);
    Object = obj;
    Active = false;
    Accepted = false;
    Threshold = AThreshold < 0 ? Mouse.DragThreshold() : AThreshold;
    GetCursorPos(StartPos);
    if (TDragDockObject* d = Dock()) {
      // A dock drag starts from a press on a caption or a grabber: it is measured from the
      // press (the mouse may have moved on since).
      StartPos = GetMessagePos();
      // The floating window keeps the mouse where it held the control: on its caption,
      // when it was held by the dock site's grabber.
      TRect r = ScreenBounds(AControl);
      TWinControl* site = AControl->HostDockSite();
      if (site != nullptr && site->UseDockManager() && site->DockManager() != nullptr) {
        TRect g = site->DockManager()->GrabberRect(AControl);
        TPoint o = site->ClientToScreen({0, 0});
        if (!IsRectEmpty(g) && PtInRect(Rect(g.Left + o.X, g.Top + o.Y, g.Right + o.X, g.Bottom + o.Y), StartPos))
          r = Rect(g.Left + o.X, g.Top + o.Y, g.Right + o.X, g.Bottom + o.Y);
      }
      d->FGrabOffset = {StartPos.X - r.Left, StartPos.Y - r.Top};
      Object->FDragPos = StartPos;
    }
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
    if (Dock() != nullptr) {
      DockMoveTo(Pos);
      return;
    }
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
    bool wasActive = Active;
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
    if (auto* d = dynamic_cast<TDragDockObject*>(obj)) {
      d->ShowOutline(false);
      TRect floatAt = d->DockRect();
      bool floats = d->Floating();
      auto* site = dynamic_cast<TWinControl*>(target);
      if (site != nullptr) {
        if (accepted) {
          site->DockDrop(d, p.X, p.Y);
        } else {
          bool ignored = false;
          site->DockOver(d, p.X, p.Y, dsDragLeave, ignored);
        }
      }
      // Dropped where no site took it: the control floats there.
      if (Drop && wasActive && !accepted && floats && control != nullptr) control->ManualFloat(floatAt);
    } else if (target != nullptr) {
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
  if (!Accepted)
    if (TControl* c = Control()) c->DragCanceled();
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
