/*
 * Supplies the base window control of the suite, with the scroll bars, drags, mouse tracking and
 * popup placement its descendants build on. Messages enter through WndProc, go on to Dispatch and
 * the mouse methods, and return to WndProc for work that has to wait until the message is done.
 * Scroll bars are worked out in two stages: SetScrollBarInfo fills pending data, then
 * UpdateScrollBars applies it and lays the bars out. Handlers may destroy the control they run in,
 * so methods that go on afterwards hold a destroy watch or an object reference. A shared settings
 * controller forwards system metric changes to registered controls.
 */
#include "suite/foundation/cxControls.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Region.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WindowSystem.h"
#include "suite/foundation/cxScreenCanvas.h"

TRAVEL_IMPLEMENT_CLASS(TcxControlChildComponent, TcxComponent)
TRAVEL_IMPLEMENT_CLASS(TcxControlScrollBar, TcxScrollBar)
TRAVEL_IMPLEMENT_CLASS(TcxSizeGrip, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TcxDragAndDropObject, TObject)
TRAVEL_IMPLEMENT_CLASS(TcxDragImageList, TDragImageList)
TRAVEL_IMPLEMENT_CLASS(TcxDragControlObject, TDragControlObject)
TRAVEL_IMPLEMENT_CLASS(TcxControl, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TcxSettingsController, TObject)
TRAVEL_IMPLEMENT_CLASS(TcxPopupWindow, TForm)

namespace {

// The visibility loop settles within a few passes when descendants compute their bars from
// the pending visibility; a descendant that does not would cycle for ever, so the passes are
// capped (each bar can change at most twice in a meaningful layout).
constexpr int MaxScrollBarVisibilityPasses = 8;

const char* const SuiteCursorNames[] = {
    "CX_DRAGCOPYCURSOR", "CX_FULLSCROLLCURSOR", "CX_HORSCROLLCURSOR", "CX_VERSCROLLCURSOR",
    "CX_UPSCROLLCURSOR", "CX_RIGHTSCROLLCURSOR", "CX_DOWNSCROLLCURSOR", "CX_LEFTSCROLLCURSOR",
    "CX_REMOVECURSOR", "CX_VERTSIZECURSOR", "CX_HORZSIZECURSOR", "CX_MULTIDRAGCURSOR",
    "CX_NODROPCURSOR", "CX_DRAGCURSOR"};

// Anything but the right and middle presses counts as left; WndProc calls it for the three
// button-down messages, where that leaves WM_LBUTTONDOWN.
TMouseButton ButtonOfMessage(UINT Msg) {
  switch (Msg) {
    case WM_RBUTTONDOWN: return mbRight;
    case WM_MBUTTONDOWN: return mbMiddle;
    default: return mbLeft;
  }
}

}  // namespace

// Runs from the constructor of every TcxControl, so it has to bear repetition: a later call fills
// the same slots again. The loop's 14 must equal the number of names in SuiteCursorNames.
void RegisterSuiteCursors() {
  if (Screen == nullptr) return;
  for (int I = 0; I < 14; ++I) Screen->SetCursors(crcxDragCopy + I, LoadCursorByName(SuiteCursorNames[I]));
}

// ---------------------------------------------------------------------------------------------
// Free functions

bool IsComponentLoading(const TComponent* AComponent) { return AComponent->ComponentState().Contains(csLoading); }
bool IsComponentDestroying(const TComponent* AComponent) {
  return AComponent->ComponentState().Contains(csDestroying);
}

// A handle of 0 stands for the screen, so (Wnd, 0, P) turns client coordinates into screen
// coordinates.
TPoint MapWindowPoint(HWND AHandleFrom, HWND AHandleTo, TPoint P) {
  MapWindowPoints(AHandleFrom, AHandleTo, &P, 1);
  return P;
}

void MapWindowRect(HWND AHandleFrom, HWND AHandleTo, TRect& R) {
  TPoint Corners[2] = {{R.Left, R.Top}, {R.Right, R.Bottom}};
  MapWindowPoints(AHandleFrom, AHandleTo, Corners, 2);
  R = TRect{Corners[0].X, Corners[0].Y, Corners[1].X, Corners[1].Y};
}

int GetDoubleClickInterval() { return int(GetDoubleClickTime()); }
Word TranslateKey(Word Key) { return Key; }
void NotifyDesignerModified(TControl* AControl) { (void)AControl; }  // no form designer in this program
// The top bit of the returned state says that the key is down, and as the sign bit it makes the
// value negative.
bool IsCtrlKeyDown() { return GetAsyncKeyState(VK_CONTROL) < 0; }

int DragThreshold() { return Mouse.DragThreshold(); }

// Both axes must stay strictly below the threshold. With a threshold of 4, a move of 3 by 3 is
// still near, while 4 by 0 is already a drag.
bool PointInDragThreshold(TPoint AStart, int X, int Y) {
  const int T = DragThreshold();
  return std::abs(AStart.X - X) < T && std::abs(AStart.Y - Y) < T;
}

// Runs its own message loop while AWnd holds the mouse capture, and returns once the gesture is
// decided: ddDrag when the pointer leaves the square around the start, ddNone when a button is
// released first, and ddCancel for Escape, a lost capture or the end of the program.
TcxDragDetect DetectDragStart(HWND AWnd) {
  TcxDragDetect Result = ddCancel;
  TPoint Start;
  GetCursorPos(Start);
  const int T = DragThreshold();
  // Screen coordinates, as GetCursorPos gives them. PtInRect leaves out the right and bottom
  // edges: with T = 4 and a start at X = 100, the columns 96 to 103 are inside and 104 starts a
  // drag.
  const TRect Square{Start.X - T, Start.Y - T, Start.X + T, Start.Y + T};
  SetCapture(AWnd);
  try {
    bool Done = false;
    // The capture is checked on each round because a message dispatched below may hand it to
    // another window; Result then stays ddCancel.
    while (!Done && GetCapture() == AWnd) {
      MSG Msg;
      // GetMessage returns false for the quit message, which this loop has now swallowed. It is
      // posted again so that the outer loop ends too.
      if (!GetMessage(Msg, 0, 0, 0)) {
        PostQuitMessage(int(Msg.wParam));
        break;
      }
      switch (Msg.message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
          Done = Msg.wParam == VK_ESCAPE;
          break;
        case WM_MOUSEMOVE: {
          // The position is relative to the window that got the message, so it is mapped to the
          // screen before it is compared with Square.
          TPoint P = MapWindowPoint(Msg.hwnd, 0, LParamToPoint(Msg.lParam));
          if (!PtInRect(Square, P)) {
            Result = ddDrag;
            Done = true;
          }
          break;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
          Result = ddNone;
          Done = true;
          break;
      }
      // Messages are passed on even when they decide the result, so the control still gets its
      // button release or Escape key.
      TranslateMessage(Msg);
      DispatchMessage(Msg);
    }
  } catch (...) {
    // Released only while AWnd still has it; otherwise this would take the capture from the window
    // that has it now.
    if (GetCapture() == AWnd) ReleaseCapture();
    throw;
  }
  if (GetCapture() == AWnd) ReleaseCapture();
  return Result;
}

// X and Y are screen coordinates. Returns true when a popup was opened; a null component, one of
// another kind, or a menu with AutoPopup off gives false, and DoContextPopup then reports the
// click as not handled.
bool ShowPopupMenu(TWinControl* AControl, TComponent* AComponent, int X, int Y) {
  if (AComponent == nullptr) return false;
  if (auto* Popup = dynamic_cast<IcxScreenPopup*>(AComponent)) {
    Popup->PopupAt(X, Y);
    return true;
  }
  if (auto* Menu = dynamic_cast<TPopupMenu*>(AComponent); Menu != nullptr && Menu->AutoPopup()) {
    Menu->SetPopupComponent(AControl);
    Menu->Popup(X, Y);
    return true;
  }
  return false;
}

// The top left corner alone picks the monitor; the size of R plays no part.
TRect GetMonitorWorkArea(const TRect& R) { return ::GetMonitorWorkArea(TPoint{R.Left, R.Top}); }

// P is in client coordinates; without it the present cursor position is used. The message is
// posted rather than sent, so it is handled after the work now running. A control without a window
// gets none.
void PostMouseMove(TWinControl* AControl, const TPoint* P) {
  if (!AControl->HandleAllocated()) return;
  TPoint Pt;
  if (P != nullptr) Pt = *P;
  else {
    GetCursorPos(Pt);
    Pt = AControl->ScreenToClient(Pt);
  }
  PostMessage(AControl->Handle(), WM_MOUSEMOVE, 0, PointToLParam(Pt));
}

// ---------------------------------------------------------------------------------------------
// Hourglass

namespace {
int HourglassLevel = 0;
TCursor HourglassSavedCursor = crDefault;
}  // namespace

// Calls nest. The outermost one saves the cursor and sets the hourglass, inner ones just raise the
// level: after two Show calls the first Hide leaves the hourglass on and the second brings the
// saved cursor back.
void ShowHourglassCursor() {
  if (HourglassLevel == 0 && Screen != nullptr) {
    HourglassSavedCursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
  }
  ++HourglassLevel;
}

void HideHourglassCursor() {
  // A Hide without a matching Show is ignored, which keeps the level from going below zero and
  // spoiling the next pair.
  if (HourglassLevel == 0) return;
  if (--HourglassLevel == 0 && Screen != nullptr) Screen->SetCursor(HourglassSavedCursor);
}

// ---------------------------------------------------------------------------------------------
// Mouse tracking

namespace {

// Polls the cursor for one caller and reports when it has left the watched area. The control is
// watched through FControlRef, as it may be destroyed while the timer runs; the caller is a bare
// pointer used on each tick, so it has to outlive the timer.
class TMouseTrackingTimer : public TTimer {
public:
  TMouseTrackingTimer(TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller)
      : FCaller(ACaller), FControl(AControl), FControlRef(AControl), FBounds(ABounds) {
    SetInterval(10);
    SetOnTimer([this](TObject*) { TimerHandler(); });
  }
  IcxMouseTrackingCaller* Caller() const { return FCaller; }

private:
  void TimerHandler();
  IcxMouseTrackingCaller* FCaller;
  TWinControl* FControl;
  TObjectRef FControlRef;
  TRect FBounds;  // screen coordinates
};

// Made on first use, so it goes before the window system it depends on at the program's end.
struct TMouseTrackingList {
  // Owns the timers: BeginMouseTracking creates them, EndMouseTracking and FinalizeMouseTracking
  // take them out and delete them.
  std::vector<TMouseTrackingTimer*> Timers;
  // The destructor body runs before the member Timers is destroyed, so the list can still be
  // walked here.
  ~TMouseTrackingList() { FinalizeMouseTracking(); }
};

TMouseTrackingList& MouseTrackingList() {
  static TMouseTrackingList List;
  return List;
}

TMouseTrackingTimer* FindMouseTrackingTimer(IcxMouseTrackingCaller* ACaller) {
  for (TMouseTrackingTimer* T : MouseTrackingList().Timers)
    if (T->Caller() == ACaller) return T;
  return nullptr;
}

// Does nothing while the cursor is inside. Once it is outside, the control gets CM_MOUSELEAVE if
// the cursor has left its client area as well, then the caller gets MouseLeave, and tracking ends.
void TMouseTrackingTimer::TimerHandler() {
  TPoint P;
  GetCursorPos(P);
  TWinControl* Control = FControlRef ? FControl : nullptr;
  bool Inside;
  // A caller that can test points itself is asked in client coordinates of the control, which
  // allows areas that move or are not rectangles. If the control or its window is gone, such a
  // caller counts as left. Other callers are measured against the fixed screen rectangle.
  if (auto* HitTest = dynamic_cast<IcxMouseTrackingHitTest*>(FCaller))
    Inside = Control != nullptr && Control->HandleAllocated() && HitTest->PtInCaller(Control->ScreenToClient(P));
  else
    Inside = PtInRect(FBounds, P);
  if (Inside) return;
  // Kept in a local because the two calls below may themselves end this tracking, which deletes
  // the timer; from here on no field is read.
  IcxMouseTrackingCaller* Caller = FCaller;
  if (Control != nullptr && Control->HandleAllocated() && !PtInRect(Control->ClientRect(), Control->ScreenToClient(P)))
    SendMessage(Control->Handle(), CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(Control));
  Caller->MouseLeave();
  // Deletes this timer, so it has to stay the last statement. If the tracking was already ended
  // above, no timer is found and the call does nothing.
  EndMouseTracking(Caller);
}

}  // namespace

// ABounds is in client coordinates of AControl, or in screen coordinates when AControl is null. A
// caller already tracked keeps its first timer and bounds; to change them, end the tracking first.
void BeginMouseTracking(TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller) {
  if (IsMouseTracking(ACaller)) return;
  TRect R = ABounds;
  // Mapped once, at the start: a control that moves while tracked keeps the old rectangle unless
  // its caller does its own hit test.
  if (AControl != nullptr) MapWindowRect(AControl->Handle(), 0, R);
  MouseTrackingList().Timers.push_back(new TMouseTrackingTimer(AControl, R, ACaller));
}

// Takes the timer out of the list before deleting it, so IsMouseTracking already answers false
// while the timer is being destroyed. An unknown caller is ignored.
void EndMouseTracking(IcxMouseTrackingCaller* ACaller) {
  auto& Timers = MouseTrackingList().Timers;
  auto It = std::find_if(Timers.begin(), Timers.end(), [&](TMouseTrackingTimer* T) { return T->Caller() == ACaller; });
  if (It == Timers.end()) return;
  TMouseTrackingTimer* T = *It;
  Timers.erase(It);
  delete T;
}

bool IsMouseTracking(IcxMouseTrackingCaller* ACaller) { return FindMouseTrackingTimer(ACaller) != nullptr; }
int MouseTrackingCount() { return int(MouseTrackingList().Timers.size()); }

void FinalizeMouseTracking() {
  // A caller destroyed without ending its tracking leaves its timer here: stop it quietly
  // rather than failing at the program's end.
  auto& Timers = MouseTrackingList().Timers;
  while (!Timers.empty()) {
    TMouseTrackingTimer* T = Timers.back();
    Timers.pop_back();
    delete T;
  }
}

// ---------------------------------------------------------------------------------------------
// TcxControlChildComponent

TcxControlChildComponent* TcxControlChildComponent::CreateForControl(TClass AClass, TcxControl* AControl,
                                                                     bool AAssignOwner) {
  // The owner is the owner of the control, not the control itself, so the component lives as long
  // as its neighbours on the form. Without an owner, whoever asked for it has to free it.
  auto* C = CreateAs<TcxControlChildComponent>(AClass, AAssignOwner ? AControl->Owner() : nullptr);
  C->SetControl(AControl);
  return C;
}

// Signs off from the control, which would otherwise keep a pointer to a deleted component.
TcxControlChildComponent::~TcxControlChildComponent() {
  if (FControl != nullptr) FControl->RemoveChildComponent(this);
}

// A parent that is null or not a TcxControl is ignored, and the present link stays as it is.
void TcxControlChildComponent::SetParentComponent(TComponent* Value) {
  if (auto* C = dynamic_cast<TcxControl*>(Value)) C->AddChildComponent(this);
}

TComponent* TcxControlChildComponent::GetParentComponent() const { return FControl; }

// ---------------------------------------------------------------------------------------------
// TcxControlScrollBar and TcxSizeGrip

TcxControlScrollBar::TcxControlScrollBar(TComponent* AOwner) : TcxScrollBar(AOwner) {
  SetColor(clBtnFace);
  ControlStyle().Exclude(csFramed);
  ControlStyle().Include(csNoDesignVisible);
  SetTabStop(false);
  // Starts hidden; ApplyData shows the bar when UpdateScrollBars finds that it is needed.
  TControl::SetVisible(false);
  // With the owner's settings as master, the bar follows the look of the control it belongs to.
  if (auto* Owner = dynamic_cast<TcxControl*>(AOwner)) LookAndFeel()->SetMasterLookAndFeel(Owner->LookAndFeel());
}

// The bar takes no tab stop, so a press on it gives the keyboard to the control it scrolls. This
// comes first, because the inherited handling may not return until the scrolling is over.
void TcxControlScrollBar::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONDOWN) FocusParent();
  TcxScrollBar::WndProc(Message);
}

void TcxControlScrollBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DESIGNHITTEST) {
    // A nonzero answer lets the bar have the mouse at design time, so it can be scrolled there
    // instead of being selected.
    Message.Result = 1;
    return;
  }
  TcxScrollBar::Dispatch(Message);
}

// A TcxControl decides through CanFocusOnClickEx whether a click may focus it; other parents are
// just asked whether they can take the focus.
void TcxControlScrollBar::FocusParent() {
  TWinControl* P = Parent();
  if (P == nullptr) return;
  if (auto* C = dynamic_cast<TcxControl*>(P)) {
    if (C->CanFocusOnClickEx()) C->SetFocus();
  } else if (P->CanFocus()) {
    P->SetFocus();
  }
}

// Moves the pending data into the real bar. The range is set before the bar is shown, so it does
// not appear with old values, and a bar about to be hidden keeps its last range.
void TcxControlScrollBar::ApplyData() {
  if (Data.Visible) {
    SetScrollParams(Data.Min, Data.Max, Data.Position, Data.PageSize, true);
    SmallChange = Data.SmallChange;
    LargeChange = Data.LargeChange;
  }
  SetEnabled(Data.Enabled);
  SetVisible(Data.Visible);
}

TcxSizeGrip::TcxSizeGrip(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  ControlStyle().Include(csNoDesignVisible);
}

// Fills the corner where the two bars meet, which neither of them covers.
void TcxSizeGrip::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// ---------------------------------------------------------------------------------------------
// TcxDragAndDropObject

TcxDragAndDropObject::TcxDragAndDropObject(TcxControl* AControl)
    : FCanvas(AControl->Canvas()), FControl(AControl) {}

void TcxDragAndDropObject::SetDirty(bool Value) {
  if (FDirty == Value) return;
  FDirty = Value;
  DirtyChanged();
}

void TcxDragAndDropObject::DoBeginDragAndDrop() {
  TPoint P;
  GetCursorPos(P);
  // Both points start at the cursor's present place, so the first step compares with where the
  // drag began and not with leftovers. This is not the point of the press, as a pending drag
  // starts after the mouse has moved.
  FMousePoint = FLastMousePoint = FControl->ScreenToClient(P);
  BeginDragAndDrop();
}

// Shifts the current point to the last one before the step runs, so DragAndDrop can tell how far
// the mouse has gone since the step before.
void TcxDragAndDropObject::DoDragAndDrop(TPoint P, bool& Accepted) {
  FLastMousePoint = FMousePoint;
  FMousePoint = P;
  DragAndDrop(P, Accepted);
}

void TcxDragAndDropObject::DoEndDragAndDrop(bool Accepted) {
  EndDragAndDrop(Accepted);
  AfterDragAndDrop(Accepted);
}

// The base step leaves Accepted as it came, and MouseMove passes false; a descendant that accepts
// the position sets it before calling this, so that the cursor fits.
void TcxDragAndDropObject::DragAndDrop(TPoint P, bool& Accepted) {
  (void)P;
  SetDirty(false);
  if (Screen != nullptr) Screen->SetCursor(GetDragAndDropCursor(Accepted));
}

// ---------------------------------------------------------------------------------------------
// TcxControl

TcxControl::TcxControl(TComponent* AOwner) : TCustomControl(AOwner) {
  RegisterSuiteCursors();
  FCanvas = std::make_unique<TcxCanvas>(TCustomControl::Canvas());
  FNormalCursor = Cursor();
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->AfterConstruction();
  FLookAndFeel->OnChanged = [this](TcxLookAndFeel* Sender, const TcxLookAndFeelValues& Values) {
    LookAndFeelChanged(Sender, Values);
  };
}

// These steps ask methods that a descendant may answer differently. In C++ a constructor of the
// base does not reach overrides further down, so they wait until the whole object is built.
void TcxControl::AfterConstruction() {
  TCustomControl::AfterConstruction();
  if (HasDragImages()) ControlStyle().Include(csDisplayDragImage);
  FScrollBars = ssBoth;
  CreateScrollBars();
  SetTabStop(MayFocus());
  SetParentBackground(true);
}

void TcxControl::BeforeDestruction() {
  if (!ComponentState().Contains(csDestroying)) Destroying();
  TCustomControl::BeforeDestruction();
}

TcxControl::~TcxControl() {
  // BeforeDestruction may already have announced the destruction; the test keeps that from
  // happening twice.
  if (!ComponentState().Contains(csDestroying)) Destroying();
  // A drag still running is ended first, while the canvas, the bars and the drag object it may use
  // still exist.
  EndMouseOperations();
  DestroyScrollBars();
  FFontListeners.clear();
  FScreenCanvas.reset();
  FDragAndDropObject.reset();
  FDragImages.reset();
  // Callers further up the stack, such as WndProc and MouseDown, learn from this that the control
  // is gone.
  ClearDestroyWatches();
}

// Writes null into each registered variable, so a method that finds its watch null must not touch
// the control again, not even to remove the watch.
void TcxControl::ClearDestroyWatches() {
  while (!FDestroyWatches.empty()) {
    *FDestroyWatches.back() = nullptr;
    FDestroyWatches.pop_back();
  }
}

// AWatch is the address of a local variable in the calling method. It has to be removed before
// that method returns, unless it was set to null, as the destructor would otherwise write into a
// dead stack frame.
void TcxControl::AddDestroyWatch(TcxControl** AWatch) { FDestroyWatches.push_back(AWatch); }

// Searched from the end, where the watch of the innermost call lies. A reverse iterator's base
// points one element further on, so next(It).base() is the found element itself.
void TcxControl::RemoveDestroyWatch(TcxControl** AWatch) {
  auto It = std::find(FDestroyWatches.rbegin(), FDestroyWatches.rend(), AWatch);
  if (It != FDestroyWatches.rend()) FDestroyWatches.erase(std::next(It).base());
}

// A listener added twice is kept once, so it hears of each change once and a single removal is
// enough.
void TcxControl::AddFontListener(IcxControlFontObserver* AListener) {
  if (std::find(FFontListeners.begin(), FFontListeners.end(), AListener) == FFontListeners.end())
    FFontListeners.push_back(AListener);
}

void TcxControl::RemoveFontListener(IcxControlFontObserver* AListener) {
  FFontListeners.erase(std::remove(FFontListeners.begin(), FFontListeners.end(), AListener), FFontListeners.end());
}

void TcxControl::FontChanged() {
  // Walks a copy, so a listener may add or remove listeners from within the call without upsetting
  // the loop.
  for (IcxControlFontObserver* L : std::vector<IcxControlFontObserver*>(FFontListeners)) L->ControlFontChanged(this, Font());
  Invalidate();
}

// Without a window the control's own canvas has nothing to draw on, so a screen canvas made on
// demand serves for measuring. It is dropped at the first call after the window exists, so the
// returned pointer should not be kept.
TcxCanvas* TcxControl::GetActiveCanvas() {
  if (HandleAllocated()) {
    FScreenCanvas.reset();
    return FCanvas.get();
  }
  if (!FScreenCanvas) FScreenCanvas = std::make_unique<TcxScreenCanvas>();
  return FScreenCanvas.get();
}

void TcxControl::InvalidateRect(const TRect& R, bool EraseBackground) {
  if (HandleAllocated()) ::InvalidateRect(Handle(), &R, EraseBackground);
}

// The border takes room from the client bounds, so a change means a new layout and not just a
// repaint.
void TcxControl::SetBorderStyle(TcxControlBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  BoundsChanged();
}

void TcxControl::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  BoundsChanged();
}

// The control keeps its own object and takes over the settings; the scroll bars have that object
// as their master and would lose it if it were replaced.
void TcxControl::SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

// Components that ShowPopupMenu has no way to open are turned into null here.
void TcxControl::SetPopupMenu(TComponent* Value) {
  if (dynamic_cast<IcxScreenPopup*>(Value) == nullptr && dynamic_cast<TPopupMenu*>(Value) == nullptr) Value = nullptr;
  TControl::SetPopupMenu(Value);
}

void TcxControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
}

// The former holder hears of its loss before the new one is stored. Passing null gives the mouse
// capture back, and passing the present holder does nothing.
void TcxControl::SetMouseCaptureObject(TObject* Value) {
  if (FMouseCaptureObject == Value) return;
  if (auto* Notify = dynamic_cast<IcxCaptureLossNotify*>(FMouseCaptureObject)) Notify->CaptureLost();
  FMouseCaptureObject = Value;
  SetMouseCapture(Value != nullptr);
}

void TcxControl::SetDesignerModified() { NotifyDesignerModified(this); }
bool TcxControl::IsCopyDragKeyDown() { return IsCtrlKeyDown(); }

void TcxControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Keeps the control's painting out of its child windows, among them the scroll bars and the size
  // grip.
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxControl::CreateWnd() {
  TCustomControl::CreateWnd();
  SetInternalControlsParent();
}

// The bars are made before the window, so they get their parent here: from CreateWnd as a rule, or
// from CreateScrollBars if the window is already there.
void TcxControl::SetInternalControlsParent() {
  if (!HasScrollBars() || FHScrollBar == nullptr) return;
  FHScrollBar->SetParent(this);
  FVScrollBar->SetParent(this);
  FSizeGrip->SetParent(this);
}

// The test for null is needed: without bars the three fields are null too, and a null argument
// would match them.
bool TcxControl::IsInternalControl(TControl* AControl) {
  return AControl != nullptr && (AControl == FHScrollBar || AControl == FVScrollBar || AControl == FSizeGrip);
}

bool TcxControl::CanFocusOnClick() { return !IsDesigning() && MayFocus() && CanFocus(); }

int TcxControl::GetBorderSize() { return FBorderStyle == cxcbsNone ? 0 : GetPainterClass()->BorderWidth(); }

TRect TcxControl::GetBounds() {
  if (!IsRectEmpty(FBounds)) return FBounds;
  // Before the window exists the client area still lies inside the control's frame (border
  // width and bevels): laid out without it, nothing would lay it out again when the window
  // is made, as its size stays the same.
  return ClientRect();
}

// Takes off the border and then the room of the visible bars. With bounds of 200 by 100, a border
// of 2 and both bars 17 thick, the result runs from (2, 2) to (181, 81). While visibility is being
// calculated, the pending flags decide which bars count.
TRect TcxControl::GetClientBounds() {
  TRect R = GetBounds();
  const int B = GetBorderSize();
  InflateRect(R, -B, -B);
  if (IsHScrollBarVisible()) R.Bottom -= FHScrollBar->Height();
  if (IsVScrollBarVisible()) R.Right -= FVScrollBar->Width();
  return R;
}

// The form has to be able to take the focus as well. A control without a form, or one that is the
// form itself, skips that test.
bool TcxControl::CanFocusEx() {
  if (!CanFocus()) return false;
  TCustomForm* Form = GetParentForm(this);
  return Form == nullptr || static_cast<TControl*>(Form) == this || (Form->CanFocus() && Form->Enabled() && Form->Visible());
}

void TcxControl::Paint() {
  if (FBorderStyle == cxcbsDefault) {
    GetPainterClass()->DrawControlBorder(FCanvas.get(), GetBounds());
    // The border is drawn first and then clipped away, so the painting that follows cannot run
    // over it or the bars.
    FCanvas->IntersectClipRect(GetClientBounds());
  }
  TCustomControl::Paint();
}

void TcxControl::Resize() {
  TCustomControl::Resize();
  BoundsChanged();
}

// Context menu -------------------------------------------------------------------------------

bool TcxControl::DoShowPopupMenu(TComponent* AMenu, int X, int Y) { return ShowPopupMenu(this, AMenu, X, Y); }

void TcxControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  TCustomControl::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  TPoint P = MousePos;
  // A position of (-1, -1) means the menu was asked for from the keyboard; it then opens at the
  // top left corner of the client area.
  if (P.X == -1 && P.Y == -1) P = {0, 0};
  P = ClientToScreen(P);
  Handled = DoShowPopupMenu(PopupMenu(), P.X, P.Y);
}

void TcxControl::DoContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  if (IsDesigning()) {
    TCustomControl::Dispatch(Message);
    return;
  }
  TPoint P = Message.Pos();
  // The keyboard's (-1, -1) is no real point: it must reach DoContextPopup unconverted to be
  // recognised there. Real positions come in screen coordinates, and those outside the client
  // area, such as on the frame, go to the default handling.
  if (!(P.X == -1 && P.Y == -1)) {
    P = ScreenToClient(P);
    if (!PtInRect(ClientRect(), P)) {
      DefaultHandler(Message);
      return;
    }
  }
  bool Handled = false;
  DoContextPopup(P, Handled);
  Message.Result = Handled ? 1 : 0;
  if (!Handled) DefaultHandler(Message);
}

// Messages -----------------------------------------------------------------------------------

void TcxControl::WndProc(TMessage& Message) {
  // Handling the message may delete this control. The destructor then sets Watch to null, and
  // nothing after that point may touch a field.
  TcxControl* Watch = this;
  AddDestroyWatch(&Watch);
  TPoint P = Message.Pos();
  // A message packs each coordinate into 16 bits, which cannot hold places in a control this
  // large, so the cursor is asked instead.
  if (Width() > 0x8000 || Height() > 0x8000) {
    GetCursorPos(P);
    P = ScreenToClient(P);
  }
  const UINT Msg = Message.Msg;
  try {
    // An automatic drag waits for the mouse to move (AfterMouseDown), so the press reaches
    // the control first, unlike the class library's drag, which takes it at once.
    if ((Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK) && !Dragging() &&
        (IsDesigning() ? GetDesignHitTest(P.X, P.Y, TShiftState{ssLeft}) : DragMode() == dmAutomatic)) {
      // True means that a windowless child took the press; otherwise the control handles it
      // itself, flagged as pressed for as long as Dispatch runs.
      if (!IsControlMouseMsg(Message)) {
        ControlState().Include(csLButtonDown);
        Dispatch(Message);
        ControlState().Exclude(csLButtonDown);
      }
    } else {
      TCustomControl::WndProc(Message);
    }
  } catch (...) {
    // With Watch already null the control and its list are gone, so there is nothing left to
    // remove it from.
    if (Watch != nullptr) RemoveDestroyWatch(&Watch);
    throw;
  }
  if (Watch == nullptr) return;
  RemoveDestroyWatch(&Watch);
  // What follows needs the message to be finished. The mouse case comes last for a reason:
  // AfterMouseDown may run a message loop of its own, in which the control can be destroyed.
  switch (Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: DoFocusChanged(); break;
    case WM_PAINT:
      if (ParentBackground() != FLastParentBackground) {
        FLastParentBackground = ParentBackground();
        ParentBackgroundChanged();
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: AfterMouseDown(ButtonOfMessage(Msg), P.X, P.Y); break;
    default: break;
  }
}

void TcxControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: {
      // Each flag is a bit of its own and is added at most once, so the sum equals combining the
      // bits. The answer is built from FWantedKeys alone, without asking the inherited handler.
      LRESULT R = 0;
      if (FWantedKeys.Contains(dkkAll)) R += DLGC_WANTALLKEYS;
      if (FWantedKeys.Contains(dkkArrows)) R += DLGC_WANTARROWS;
      if (FWantedKeys.Contains(dkkChars)) R += DLGC_WANTCHARS;
      if (FWantedKeys.Contains(dkkTab)) R += DLGC_WANTTAB;
      Message.Result = R;
      return;
    }
    case WM_ERASEBKGND:
      if (HasBackground()) TCustomControl::Dispatch(Message);
      else Message.Result = 1;
      return;
    case WM_PAINT: {
      // The drag image lies on top of the window while a drag passes over it, and painting beneath
      // it would leave traces. It is shown again even when painting fails, or it would stay hidden
      // for the rest of the drag.
      HideDragImage();
      try {
        TCustomControl::Dispatch(Message);
      } catch (...) {
        ShowDragImage();
        throw;
      }
      ShowDragImage();
      return;
    }
    case WM_CONTEXTMENU: DoContextMenu(Message); return;
    case WM_CANCELMODE:
      TCustomControl::Dispatch(Message);
      // The system is taking the mouse away, so a running drag ends as not accepted.
      StopDragAndDrop(false);
      ReleaseMouseCaptureObject();
      return;
    case WM_SETCURSOR:
      // At design time the control's own cursor appears just where GetDesignHitTest claims the
      // mouse; elsewhere the inherited handling decides.
      if (IsDesigning() && FDragAndDropState == idsIdle) {
        TPoint P;
        GetCursorPos(P);
        P = ScreenToClient(P);
        if (GetDesignHitTest(P.X, P.Y, TShiftState{ssLeft})) {
          if (Screen != nullptr) ::SetCursor(Screen->Cursors(GetCursor(P.X, P.Y)));
          Message.Result = 1;
          return;
        }
      }
      TCustomControl::Dispatch(Message);
      return;
    case CM_DESIGNHITTEST:
      TCustomControl::Dispatch(Message);
      // A claim by the inherited handler stands; the control's own test is asked when there is
      // none.
      if (Message.Result == 0) {
        TPoint P = Message.Pos();
        Message.Result = GetDesignHitTest(P.X, P.Y, KeysToShiftState(unsigned(Message.WParam))) ? 1 : 0;
      }
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      // The class library's own enter and leave events are what DoMouseEnter and
      // DoMouseLeave fire here, once.
      DefaultHandler(Message);
      auto* C = reinterpret_cast<TControl*>(Message.LParam);
      if (C == nullptr) C = this;
      if (Message.Msg == CM_MOUSEENTER) DoMouseEnter(C);
      else DoMouseLeave(C);
      return;
    }
    case CM_COLORCHANGED:
      HandleColorChange();
      TCustomControl::Dispatch(Message);
      ColorChanged();
      return;
    case CM_VISIBLECHANGED:
      TCustomControl::Dispatch(Message);
      VisibleChanged();
      return;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(Message);
      FontChanged();
      return;
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(Message);
      TextChanged();
      return;
    case CM_CURSORCHANGED:
      // MouseMove sets the cursor for the place under the mouse and raises this flag, so such
      // passing changes are not taken for a new cursor chosen from outside.
      if (!FSettingCursor) CursorChanged();
      TCustomControl::Dispatch(Message);
      return;
    case WM_NCCALCSIZE:
      // The scroll-bar metrics may have changed with the frame: check once this settles.
      TCustomControl::Dispatch(Message);
      if (HandleAllocated()) PostMessage(Handle(), WM_CX_NCSIZECHANGED);
      return;
    case WM_CX_NCSIZECHANGED:
      CheckNonClientMetrics();
      return;
    default: TCustomControl::Dispatch(Message); return;
  }
}

// Reached by the message a control posts to itself after a frame change, and by the one the
// settings controller sends. Leaving early when the sizes agree matters: a layout on each frame
// message could cause the next one.
void TcxControl::CheckNonClientMetrics() {
  if (!HasScrollBars() || FHScrollBar == nullptr) return;
  const int H = GetSystemMetrics(SM_CYHSCROLL), W = GetSystemMetrics(SM_CXVSCROLL);
  if (FHScrollBar->Height() == H && FVScrollBar->Width() == W) return;
  FHScrollBar->SetHeight(H);
  FVScrollBar->SetWidth(W);
  BoundsChanged();
}

// Mouse and keys -----------------------------------------------------------------------------

void TcxControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FMouseDownPos = {X, Y};
  // Asked before the watch is set: a control whose inner editor will not give up the keyboard
  // (its value fails its check) raises the editor's error here, and the press ends.
  const bool TakeFocus = !Shift.Contains(ssDouble) && CanFocusOnClick();
  TcxControl* Watch = this;
  AddDestroyWatch(&Watch);
  if (TakeFocus) {
    SetFocus();
    // Taking the focus runs handlers of this control and of the one losing it, and those may
    // delete this control.
    if (Watch == nullptr) return;
    // The focus was refused, so the press is dropped along with the capture: no drag starts and no
    // mouse event follows.
    if (!IsFocused() && !AllowMouseDownWithoutFocus()) {
      SetMouseCapture(false);
      RemoveDestroyWatch(&Watch);
      return;
    }
  }
  // Starts one of two ways: at once, or as pending until MouseMove sees the mouse leave the
  // threshold square around FMouseDownPos.
  if (Button == mbLeft && !Shift.Contains(ssDouble) && StartDragAndDrop(FMouseDownPos)) {
    if (DragAndDropObject()->GetImmediateStart()) BeginDragAndDrop();
    else SetDragAndDropState(idsPending);
  } else {
    // A press with another button, a double click or a press that starts no drag cancels a drag
    // that is still under way.
    StopDragAndDrop(false);
  }
  if (Watch != nullptr) BeforeMouseDown(Button, Shift, X, Y);
  if (Watch != nullptr) TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Watch != nullptr) RemoveDestroyWatch(&Watch);
}

void TcxControl::MouseMove(TShiftState Shift, int X, int Y) {
  // Marks the change as the control's own, see CM_CURSORCHANGED in Dispatch.
  FSettingCursor = true;
  SetCursor(GetCursor(X, Y));
  FSettingCursor = false;
  TObjectRef Alive(this);
  TCustomControl::MouseMove(Shift, X, Y);
  if (!Alive) return;
  // The move that leaves the threshold square turns the pending drag into a running one, and the
  // test below then gives that same move to the drag as its first step.
  if (FDragAndDropState == idsPending && !IsNearMouseDownPoint(X, Y)) BeginDragAndDrop();
  if (FDragAndDropState == idsDragging) {
    bool Accepted = false;
    DragAndDrop({X, Y}, Accepted);
  }
}

void TcxControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The drag is completed as accepted before the inherited handling, so handlers of the release
  // find the control idle.
  EndMouseOperations();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TcxControl::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) StopDragAndDrop(false);
  TCustomControl::KeyDown(Key, Shift);
}

// Accepts a running drag; with none, it clears a pending state and frees the drag object. Called
// for a button release and from the destructor.
void TcxControl::EndMouseOperations() {
  StopDragAndDrop(true);
  SetMouseCaptureObject(nullptr);
}

// The order of the tests matters: DetectDragStart waits in its own message loop, so it comes after
// the cheap tests have allowed a drag. BeginDrag starts at once, as the threshold has already been
// passed.
void TcxControl::AfterMouseDown(TMouseButton AButton, int X, int Y) {
  if (DragMode() == dmAutomatic && (!IsDesigning() || AllowAutoDragAtDesignTime(X, Y)) && CanDrag(X, Y) &&
      DetectDragStart(Handle()) == ddDrag)
    BeginDrag(true, -1);
  if (AButton == mbMiddle) RunMouseScrolling();
}

// Drags of the whole control ----------------------------------------------------------------

namespace {
// An object reference rather than a plain pointer, since TcxDragControlObject deletes itself when
// the drag ends.
TObjectRef& CurrentDragObjectRef() {
  static TObjectRef ref;
  return ref;
}
}  // namespace

TDragObject* GetCurrentDragObject() { return CurrentDragObjectRef().As<TDragObject>(); }

TCursor TcxDragControlObject::GetDragCursor(bool Accepted, int X, int Y) {
  if (Accepted && TcxControl::IsCopyDragKeyDown()) return crcxDragCopy;
  return TDragControlObject::GetDragCursor(Accepted, X, Y);
}

void TcxDragControlObject::Finished(TObject* Target, int X, int Y, bool Accepted) {
  TDragControlObject::Finished(Target, X, Y, Accepted);
  // The drag object belongs to nobody else at this point. No field may be used after this line.
  delete this;
}

// An object supplied by the inherited call wins over one made from GetDragObjectClass. StartDrag
// then has the last word and may refuse the drag.
void TcxControl::DoStartDrag(TDragObject*& DragObject) {
  TCustomControl::DoStartDrag(DragObject);
  if (DragObject == nullptr && GetDragObjectClass() != nullptr)
    DragObject = CreateAs<TDragObject>(GetDragObjectClass(), this);
  if (DragObject != nullptr && !StartDrag(DragObject)) {
    // Not through Finished: the drag never ran, so nobody else frees it.
    delete DragObject;
    DragObject = nullptr;
    CancelDrag();
  }
}

void TcxControl::DoEndDrag(TObject* Target, int X, int Y) {
  TCustomControl::DoEndDrag(Target, X, Y);
  FreeDragImages();
}

// Remembers the drag object while it is over a control and forgets it on leaving, so that WM_PAINT
// finds the image it has to hide.
void TcxControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  if (auto* obj = dynamic_cast<TDragObject*>(Source))
    CurrentDragObjectRef() = State == dsDragLeave ? TObjectRef() : TObjectRef(obj);
  TCustomControl::DragOver(Source, X, Y, State, Accept);
}

void TcxControl::HideDragImage() {
  if (TDragObject* obj = GetCurrentDragObject()) obj->HideDragImage();
}

void TcxControl::ShowDragImage() {
  if (TDragObject* obj = GetCurrentDragObject()) obj->ShowDragImage();
}

// In-control drag and drop --------------------------------------------------------------------

TcxDragAndDropObjectClass TcxControl::GetDragAndDropObjectClass() {
  return FDragAndDropObjectClass != nullptr ? FDragAndDropObjectClass : TcxDragAndDropObject::StaticClass();
}

// Made on first use and freed by StopDragAndDrop, so each drag starts with a fresh object of the
// class set at that time.
TcxDragAndDropObject* TcxControl::DragAndDropObject() {
  if (!FDragAndDropObject) FDragAndDropObject.reset(CreateAs<TcxDragAndDropObject>(GetDragAndDropObjectClass(), this));
  return FDragAndDropObject.get();
}

bool TcxControl::IsNearMouseDownPoint(int X, int Y) { return PointInDragThreshold(FMouseDownPos, X, Y); }

void TcxControl::BeginDragAndDrop() {
  DragAndDropObject()->DoBeginDragAndDrop();
  SetMouseCapture(true);
  if (Screen != nullptr) FDragAndDropPrevCursor = Screen->Cursor();
  // Set last: if the drag object fails to start, the control does not count as dragging.
  FDragAndDropState = idsDragging;
}

void TcxControl::DragAndDrop(TPoint P, bool& Accepted) { DragAndDropObject()->DoDragAndDrop(P, Accepted); }

void TcxControl::EndDragAndDrop(bool Accepted) {
  // The state goes idle before the capture is released, so messages caused by the release no
  // longer find a running drag. The drag object hears of the end last, with cursor and mouse
  // already given back.
  FDragAndDropState = idsIdle;
  if (Screen != nullptr) Screen->SetCursor(FDragAndDropPrevCursor);
  SetMouseCapture(false);
  SetMouseCaptureObject(nullptr);
  DragAndDropObject()->DoEndDragAndDrop(Accepted);
}

// Ends a running drag or clears a pending one, and frees the drag object even on an exception.
// Giving up the capture or ending the drag can lead back here, for instance through WM_CANCELMODE;
// the flag turns such inner calls into nothing.
void TcxControl::StopDragAndDrop(bool Accepted) {
  if (FFinishingDragAndDrop) return;
  FFinishingDragAndDrop = true;
  try {
    if (FDragAndDropState == idsDragging) EndDragAndDrop(Accepted);
    else SetDragAndDropState(idsIdle);
    FDragAndDropObject.reset();
  } catch (...) {
    FFinishingDragAndDrop = false;
    FDragAndDropObject.reset();
    throw;
  }
  FFinishingDragAndDrop = false;
}

void TcxControl::SetDragAndDropState(TcxInControlDragState Value) {
  if (FDragAndDropState == Value) return;
  FDragAndDropState = Value;
  // While StopDragAndDrop runs, the capture object is left alone here; EndMouseOperations and the
  // WM_CANCELMODE case let go of it themselves afterwards.
  if (Value == idsIdle && !FFinishingDragAndDrop) ReleaseMouseCaptureObject();
}

// The images of a drag of the whole control ----------------------------------------------------

TcxDragImageList* TcxControl::GetDragImages() {
  if (!HasDragImages()) return nullptr;
  if (!FDragImages) {
    FDragImages.reset(CreateAs<TcxDragImageList>(GetDragImagesClass()));
    InitDragImages(FDragImages.get());
  }
  return FDragImages.get();
}

void TcxControl::InitDragImages(TcxDragImageList* AImages) {
  const TSize Size = GetDragImagesSize();
  AImages->SetSize(Size.cx, Size.cy);
  TBitmap Bitmap(Size.cx, Size.cy);
  {
    // The inner block ends the canvas wrapper before the bitmap is handed to the image list.
    TcxCanvas C(Bitmap.Canvas());
    DrawDragImage(&C, TRect{0, 0, Size.cx, Size.cy});
  }
  AImages->AddMasked(&Bitmap, clDefault);
}

// Scroll bars ------------------------------------------------------------------------------------

void TcxControl::CreateScrollBars() {
  if (!HasScrollBars()) return;
  FHScrollBar = new TcxControlScrollBar(this);
  FHScrollBar->SetKind(sbHorizontal);
  FHScrollBar->OnScroll = [this](TObject* S, TScrollCode C, int& P) { ScrollBarScroll(S, C, P); };
  FVScrollBar = new TcxControlScrollBar(this);
  FVScrollBar->SetKind(sbVertical);
  FVScrollBar->OnScroll = [this](TObject* S, TScrollCode C, int& P) { ScrollBarScroll(S, C, P); };
  FSizeGrip = new TcxSizeGrip(this);
  TControl* Internal[] = {FHScrollBar, FVScrollBar, FSizeGrip};
  for (TControl* C : Internal) C->SetVisible(false);
  GetSettingsController()->AddControl(this);
  if (HandleAllocated()) SetInternalControlsParent();
}

// Leaves the settings controller first, so that no metric change arrives for bars that are being
// deleted. The pointers are cleared afterwards, which makes a second call do nothing.
void TcxControl::DestroyScrollBars() {
  if (FHScrollBar == nullptr) return;
  GetSettingsController()->RemoveControl(this);
  delete FSizeGrip;
  delete FVScrollBar;
  delete FHScrollBar;
  FSizeGrip = nullptr;
  FVScrollBar = FHScrollBar = nullptr;
}

void TcxControl::ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos) {
  Scroll(static_cast<TcxScrollBar*>(Sender)->Kind(), ScrollCode, ScrollPos);
}

// During a calculation the answer is the planned visibility, otherwise the real one.
// GetClientBounds relies on this to measure for bars that are not on screen yet.
bool TcxControl::IsHScrollBarVisible() const {
  if (FHScrollBar == nullptr) return false;
  return FCalculatingScrollBarsParams ? FHScrollBar->Data.Visible : FHScrollBar->GetVisible();
}

bool TcxControl::IsVScrollBarVisible() const {
  if (FVScrollBar == nullptr) return false;
  return FCalculatingScrollBarsParams ? FVScrollBar->Data.Visible : FVScrollBar->GetVisible();
}

// Fills the pending data of one bar and leaves the real bar untouched. The bar is needed when the
// page is smaller than the range: for 0 to 99 a page of 20 shows it, while a page of 100 does not,
// as 100 < 100 fails. An unneeded bar is hidden if AAllowHide is set and otherwise stays visible
// but disabled, with its former range.
void TcxControl::SetScrollBarInfo(TScrollBarKind AScrollBarKind, int AMin, int AMax, short AStep, int APage, int APos,
                                  bool AAllowShow, bool AAllowHide) {
  TcxControlScrollBar* Bar = AScrollBarKind == sbHorizontal ? FHScrollBar : FVScrollBar;
  if (Bar == nullptr) return;
  TcxScrollBarPendingData& D = Bar->Data;
  const bool KindAllowed = AScrollBarKind == sbHorizontal ? (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
                                                          : (FScrollBars == ssVertical || FScrollBars == ssBoth);
  D.AllowShow = AAllowShow && KindAllowed;
  D.AllowHide = AAllowHide;
  if (!D.AllowShow) {
    D.Visible = false;
  } else if (AMin <= AMax && APage < AMax - AMin + 1 && AMin <= APos) {
    D.PageSize = APage;
    D.Min = AMin;
    D.Max = AMax;
    D.SmallChange = AStep;
    D.LargeChange = short(APage);
    D.Position = APos;
    D.Enabled = true;
    D.Visible = true;
  } else if (D.AllowHide) {
    D.Visible = false;
  } else {
    D.Enabled = false;
    D.Visible = true;
  }
}

// Finds which bars are needed by letting CalcScrollBarsParameters fill the pending data again and
// again until the visibility stays the same. Both bars start as hidden, so the result does not
// depend on what was shown before.
void TcxControl::CalculateScrollBarsVisibility() {
  if (FCalculatingScrollBarsParams) return;
  FCalculatingScrollBarsParams = true;
  try {
    FHScrollBar->Data.Visible = false;
    FVScrollBar->Data.Visible = false;
    // One bar can call for the other. Take a view of 100 by 90, content of 100 by 95 and bars 17
    // thick: the height brings up the vertical bar, which leaves 83 for the width, so the
    // horizontal bar follows; a further pass changes nothing and ends the loop.
    for (int Pass = 0; Pass < MaxScrollBarVisibilityPasses; ++Pass) {
      const bool H = IsHScrollBarVisible(), V = IsVScrollBarVisible();
      CalcScrollBarsParameters();
      if (H == IsHScrollBarVisible() && V == IsVScrollBarVisible()) break;
    }
    TcxScrollBarPendingData& HD = FHScrollBar->Data;
    TcxScrollBarPendingData& VD = FVScrollBar->Data;
    // Handles two bars that are there just because of each other. With ranges 0 to 99, pages of 83
    // and bars 17 thick, 17 + 83 covers all 100, so both would fit if both went. The enlarged
    // pages then make SetScrollBarInfo hide them. If just one fits, the room is not gained and
    // both stay.
    if (HD.Visible && VD.Visible && HD.Enabled && VD.Enabled && HD.AllowHide && VD.AllowHide) {
      const bool HFits = IsScrollBarAutoHidable(sbHorizontal) && FVScrollBar->Width() + HD.PageSize >= HD.Max - HD.Min + 1;
      const bool VFits = IsScrollBarAutoHidable(sbVertical) && FHScrollBar->Height() + VD.PageSize >= VD.Max - VD.Min + 1;
      if (HFits && VFits) {
        const TcxScrollBarPendingData H = HD, V = VD;
        SetScrollBarInfo(sbHorizontal, H.Min, H.Max, H.SmallChange, H.PageSize + FVScrollBar->Width(), H.Position,
                         H.AllowShow, H.AllowHide);
        SetScrollBarInfo(sbVertical, V.Min, V.Max, V.SmallChange, V.PageSize + FHScrollBar->Height(), V.Position,
                         V.AllowShow, V.AllowHide);
      }
    }
  } catch (...) {
    // Must be reset on failure too, or the visibility questions would go on reading the pending
    // data.
    FCalculatingScrollBarsParams = false;
    throw;
  }
  FCalculatingScrollBarsParams = false;
}

// Calculates the pending data, applies it, and then either lays out anew through BoundsChanged, if
// a bar came or went, or puts the bars in place. The new layout can call this method again, so the
// outermost call records the visibility at its start, against which the inner ones check for
// flipping.
void TcxControl::UpdateScrollBars() {
  if (!HasScrollBars() || FHScrollBar == nullptr) return;
  const bool Outermost = !FUpdatingScrollBars;
  if (Outermost) {
    FHScrollBarVisible = FHScrollBar->GetVisible();
    FVScrollBarVisible = FVScrollBar->GetVisible();
  }
  const bool PrevUpdating = FUpdatingScrollBars;
  FUpdatingScrollBars = true;
  // The lock holds until the outermost call ends; inner calls just put back the flag they found.
  auto Restore = [&] {
    FUpdatingScrollBars = PrevUpdating;
    if (Outermost) FScrollBarsLockedAgainstOscillation = false;
  };
  try {
    const bool H0 = FHScrollBar->GetVisible(), V0 = FVScrollBar->GetVisible();
    if (!FScrollBarsLockedAgainstOscillation) {
      CalculateScrollBarsVisibility();
      // An inner update that wants exactly the visibility the outermost one started from would
      // undo the change that caused it, and the two would alternate for ever. From then on
      // calculation stops.
      FScrollBarsLockedAgainstOscillation = !Outermost && FHScrollBar->Data.Visible == FHScrollBarVisible &&
                                            FVScrollBar->Data.Visible == FVScrollBarVisible;
    }
    if (FScrollBarsLockedAgainstOscillation) {
      // A nested update would flip a bar back: keep it shown, disabled.
      if (FHScrollBar->GetVisible() != FHScrollBarVisible) {
        FHScrollBar->SetEnabled(false);
        FHScrollBar->SetVisible(true);
      }
      if (FVScrollBar->GetVisible() != FVScrollBarVisible) {
        FVScrollBar->SetEnabled(false);
        FVScrollBar->SetVisible(true);
      }
    } else {
      FHScrollBar->ApplyData();
      FVScrollBar->ApplyData();
    }
    // Compared with the state at the start of this call, not of the outermost one. After a change
    // the positions are left to the layout that BoundsChanged starts.
    if (FHScrollBar->GetVisible() != H0 || FVScrollBar->GetVisible() != V0) {
      BoundsChanged();
    } else {
      FSizeGrip->SetVisible(FHScrollBar->GetVisible() && FVScrollBar->GetVisible());
      SetScrollBarsBounds();
      // The bars go above other children of the control, and the grip last, so it ends on top.
      FHScrollBar->BringToFront();
      FVScrollBar->BringToFront();
      FSizeGrip->BringToFront();
    }
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

// The client bounds already leave out the bar, so it starts at their bottom edge. In the example
// at GetClientBounds this gives (2, 81) to (181, 98).
TRect TcxControl::GetHScrollBarBounds() {
  TRect R = GetClientBounds();
  R.Top = R.Bottom;
  R.Bottom = R.Top + FHScrollBar->Height();
  return R;
}

TRect TcxControl::GetVScrollBarBounds() {
  TRect R = GetClientBounds();
  R.Left = R.Right;
  R.Right = R.Left + FVScrollBar->Width();
  return R;
}

TRect TcxControl::GetSizeGripBounds() {
  return TRect{FVScrollBar->Left(), FHScrollBar->Top(), FVScrollBar->Left() + FVScrollBar->Width(),
               FHScrollBar->Top() + FHScrollBar->Height()};
}

// The bars have to be placed before the grip, as GetSizeGripBounds reads its left edge from the
// vertical bar and its top from the horizontal one.
void TcxControl::SetScrollBarsBounds() {
  if (FHScrollBar->GetVisible()) FHScrollBar->SetBoundsRect(GetHScrollBarBounds());
  if (FVScrollBar->GetVisible()) FVScrollBar->SetBoundsRect(GetVScrollBarBounds());
  if (FSizeGrip->Visible()) FSizeGrip->SetBoundsRect(GetSizeGripBounds());
}

// Wheel and middle-button scrolling --------------------------------------------------------------

bool TcxControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  const TcxWheelScrollKind Kind = GetMouseWheelScrollingKind();
  if (Kind == wskNone) return false;
  // Stands if the system setting cannot be read.
  UINT Lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines);
  const bool Back = WheelDelta < 0;
  const TcxLineScrollDirection Dir =
      Kind == wskVertical ? (Back ? lsdDown : lsdUp) : (Back ? lsdRight : lsdLeft);
  for (UINT I = 0; I < Lines; ++I) ScrollOneLine(Dir);
  return true;
}

// Goes through Scroll just as the bars' own events do, so wheel, middle button and bar share one
// path. The present position is passed along, and Scroll works out the new one.
void TcxControl::ScrollOneLine(TcxLineScrollDirection ADirection) {
  if (ADirection == lsdNone || !HasScrollBars() || FHScrollBar == nullptr) return;
  const bool Vertical = ADirection == lsdUp || ADirection == lsdDown;
  const TScrollCode Code = (ADirection == lsdRight || ADirection == lsdDown) ? scLineDown : scLineUp;
  int Pos = (Vertical ? FVScrollBar : FHScrollBar)->Position();
  Scroll(Vertical ? sbVertical : sbHorizontal, Code, Pos);
}

namespace {

// Odd, so the picture has a true middle: AnchorSize / 2 is 14, with 14 pixels on either side.
constexpr int AnchorSize = 29;

// The anchor picture of middle-button scrolling: a round window with the arrows of the
// directions that can scroll.
void PaintScrollAnchor(HWND Wnd, bool Horz, bool Vert) {
  HDC DC = GetWindowDC(Wnd);
  if (DC == nullptr) return;
  // Drawn into a bitmap and copied in one go, so the window does not flicker when it is painted
  // again.
  TBitmap Picture(AnchorSize, AnchorSize);
  TcxCanvas C(Picture.Canvas());
  C.SetBrushColor(clWindow);
  C.FillRect(TRect{0, 0, AnchorSize, AnchorSize});
  C.Pen()->SetColor(clWindowText);
  Picture.Canvas()->Ellipse(0, 0, AnchorSize, AnchorSize);
  const TcxCustomLookAndFeelPainterClass P = TcxStandardLookAndFeelPainter::Class();
  const int M = AnchorSize / 2;
  if (Vert) {
    P->DrawArrow(&C, TRect{M - 4, 3, M + 5, 10}, adrUp, clWindowText);
    P->DrawArrow(&C, TRect{M - 4, AnchorSize - 10, M + 5, AnchorSize - 3}, adrDown, clWindowText);
  }
  if (Horz) {
    P->DrawArrow(&C, TRect{3, M - 4, 10, M + 5}, adrLeft, clWindowText);
    P->DrawArrow(&C, TRect{AnchorSize - 10, M - 4, AnchorSize - 3, M + 5}, adrRight, clWindowText);
  }
  DC->BitBlt(0, 0, AnchorSize, AnchorSize, Picture.Canvas()->Handle(), 0, 0, SRCCOPY);
  ReleaseDC(Wnd, DC);
}

}  // namespace

// Scrolls in a message loop of its own, started by a middle press. The farther the mouse is from
// the anchor, the faster it goes. It ends with Escape, another button press, the wheel, a lost
// capture, or the release of the middle button after the mouse has left the anchor zone.
void TcxControl::RunMouseScrolling() {
  const bool Horz = IsHScrollBarVisible(), Vert = IsVScrollBarVisible();
  if (!Horz && !Vert) return;
  FIsScrollingByMouse = true;
  // Tells a click from a drag: releasing the button within the zone keeps the scrolling going,
  // while releasing it after a move outside ends it.
  bool LeftZone = false;
  TPoint Anchor;
  GetCursorPos(Anchor);
  const HWND AnchorWnd = CreateWindowEx(WS_EX_TOPMOST, "STATIC", "", WS_POPUP, Anchor.X - AnchorSize / 2,
                                        Anchor.Y - AnchorSize / 2, AnchorSize, AnchorSize, Handle(), nullptr);
  TRegion Round = TRegion::CreateEllipticRgn(0, 0, AnchorSize + 1, AnchorSize + 1);
  SetWindowRgn(AnchorWnd, &Round, false);
  // Shown without activation, so the keyboard focus stays where it is.
  ShowWindow(AnchorWnd, SW_SHOWNOACTIVATE);
  PaintScrollAnchor(AnchorWnd, Horz, Vert);

  TcxLineScrollDirection Direction = lsdNone;
  int Speed = 1, Counter = 0;
  auto SetScrollCursor = [&] {
    TCursor C;
    switch (Direction) {
      case lsdLeft: C = crcxLeftScroll; break;
      case lsdRight: C = crcxRightScroll; break;
      case lsdUp: C = crcxUpScroll; break;
      case lsdDown: C = crcxDownScroll; break;
      default: C = Horz && Vert ? crcxFullScroll : Horz ? crcxHorScroll : crcxVerScroll; break;
    }
    if (Screen != nullptr) ::SetCursor(Screen->Cursors(C));
  };
  auto Recalculate = [&](TPoint P) {
    const int Half = AnchorSize / 2;
    TRect Zone{Anchor.X - Half, Anchor.Y - Half, Anchor.X - Half + AnchorSize, Anchor.Y - Half + AnchorSize};
    // A direction that cannot scroll has its zone stretched without practical limit, so moving
    // along it does not count as leaving.
    if (!Horz) Zone.Left = -0x7FFF, Zone.Right = 0x7FFF;
    if (!Vert) Zone.Top = -0x7FFF, Zone.Bottom = 0x7FFF;
    if (PtInRect(Zone, P)) {
      Direction = lsdNone;
      Speed = 0;
      return;
    }
    LeftZone = true;
    const int DY = std::abs(P.Y - Anchor.Y), DX = std::abs(P.X - Anchor.X);
    // With both bars, the larger distance decides, and a tie goes to the vertical.
    const bool Vertical = !Horz || (Vert && DY >= DX);
    int Distance;
    if (Vertical) {
      Direction = P.Y < Anchor.Y ? lsdUp : lsdDown;
      Distance = DY;
    } else {
      Direction = P.X < Anchor.X ? lsdLeft : lsdRight;
      Distance = DX;
    }
    // One step for every 5 pixels beyond the anchor's edge: a distance of 15 gives 1, 40 gives 26
    // / 5 + 1 = 6, and from 69 on it stays at 12. The cap also keeps 13 - Speed, the divisor in
    // the timer case, at 1 or more.
    Speed = std::min((Distance - AnchorSize / 2) / 5 + 1, 12);
  };
  SetScrollCursor();
  // Belongs to no window, so its messages come with a handle of 0 and are recognised by the
  // timer's id.
  const std::uintptr_t Timer = SetTimer(0, 0, 20);
  SetCapture(Handle());
  TPoint LastPoint = Anchor;
  TObjectRef Alive(this);
  // Used on the normal and the failing path. A dispatched message may have destroyed the control,
  // so its fields are touched only while Alive holds, whereas timer and anchor window are always
  // removed.
  auto Finish = [&] {
    if (Alive && HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    KillTimer(0, Timer);
    DestroyWindow(AnchorWnd);
    if (Alive) FIsScrollingByMouse = false;
  };
  try {
    while (Alive && HandleAllocated() && GetCapture() == Handle()) {
      MSG Msg;
      if (!GetMessage(Msg, 0, 0, 0)) {
        PostQuitMessage(int(Msg.wParam));
        break;
      }
      if (Msg.message == WM_PAINT && Msg.hwnd == AnchorWnd) {
        // Painting here takes the place of the window's own. Without validating, the paint message
        // would come back without end.
        ValidateRect(AnchorWnd, nullptr);
        PaintScrollAnchor(AnchorWnd, Horz, Vert);
        continue;
      }
      bool End = false, Deliver = true;
      switch (Msg.message) {
        case WM_KEYDOWN:
        case WM_KEYUP: End = Msg.wParam == VK_ESCAPE; break;
        case WM_TIMER:
          if (Msg.hwnd == 0 && Msg.wParam == Timer) {
            ++Counter;
            // Scrolls one line every 13 - Speed ticks of 20 ms: at speed 1 every twelfth tick,
            // about 240 ms, and at speed 12 on each tick.
            if (Speed > 0 && Counter % (13 - Speed) == 0) ScrollOneLine(Direction);
            Deliver = false;
          }
          break;
        case WM_MOUSEMOVE: {
          TPoint P = MapWindowPoint(Msg.hwnd, 0, LParamToPoint(Msg.lParam));
          // A move message can arrive without a real move; the same point again changes nothing.
          if (P.X != LastPoint.X || P.Y != LastPoint.Y) {
            Recalculate(P);
            SetScrollCursor();
            LastPoint = P;
          }
          break;
        }
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_MOUSEWHEEL:
          // The press that stops the scrolling is swallowed, so it does not also act on whatever
          // lies under the mouse.
          End = true;
          Deliver = false;
          break;
        case WM_MBUTTONUP: End = LeftZone; break;
        default: break;
      }
      // Delivery comes before the loop is left, so the control still sees the release of the
      // middle button.
      if (Deliver) {
        TranslateMessage(Msg);
        DispatchMessage(Msg);
      }
      if (End) break;
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

// ---------------------------------------------------------------------------------------------
// TcxSettingsController

namespace {
std::unique_ptr<TcxSettingsController>& SettingsControllerInstance() {
  static std::unique_ptr<TcxSettingsController> Instance;
  return Instance;
}
}  // namespace

TcxSettingsController* GetSettingsController() {
  auto& I = SettingsControllerInstance();
  if (!I) I = std::make_unique<TcxSettingsController>();
  return I.get();
}

// The one instance goes at the program's end, after the window system has taken its
// windows down; its window goes with the last registered control before that.
TcxSettingsController::~TcxSettingsController() = default;

// The hidden window exists for the sake of receiving system setting changes. It is made with the
// first control, and again if the window system has taken it down since. A control already listed
// is not added twice.
void TcxSettingsController::AddControl(TcxControl* AControl) {
  if (std::find(FList.begin(), FList.end(), AControl) != FList.end()) return;
  if (FWindow == 0 || !IsWindow(FWindow))
    FWindow = CreateWindowEx(0, "TcxSettingsController", "", WS_POPUP, 0, 0, 0, 0, 0,
                             [this](HWND W, UINT M, WPARAM WP, LPARAM LP) { return MainWndProc(W, M, WP, LP); });
  FList.push_back(AControl);
}

// The last control to leave takes the window with it; the next AddControl makes a new one.
void TcxSettingsController::RemoveControl(TcxControl* AControl) {
  FList.erase(std::remove(FList.begin(), FList.end(), AControl), FList.end());
  if (FList.empty() && FWindow != 0) {
    if (IsWindow(FWindow)) DestroyWindow(FWindow);
    FWindow = 0;
  }
}

LRESULT TcxSettingsController::MainWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  FWindow = Wnd;  // known from the first message on, before CreateWindowEx returns
  try {
    return WndProc(Msg, WParam, LParam);
  } catch (...) {
    // An exception must not travel out through the window procedure, so it is reported here and
    // the message counts as handled.
    if (Application != nullptr) Application->HandleException(this);
    return 0;
  }
}

LRESULT TcxSettingsController::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_SETTINGCHANGE && WParam == SPI_SETNONCLIENTMETRICS) {
    NotifyControls();
    return 0;
  }
  return DefWindowProc(FWindow, Msg, WParam, LParam);
}

void TcxSettingsController::NotifyControls() {
  // Goes over a copy of the list, since handling the message can lead to controls being added or
  // removed. Each control then compares its bars with the new sizes in CheckNonClientMetrics.
  for (TcxControl* C : std::vector<TcxControl*>(FList))
    if (C->HandleAllocated()) SendMessage(C->Handle(), WM_CX_NCSIZECHANGED, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// TcxPopupWindow

TcxPopupWindow::TcxPopupWindow() : TForm(nullptr) {
  // Named with its class because TcxPopupWindow has a SetBorderStyle of its own, for the frame it
  // draws itself.
  TCustomForm::SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetVisible(false);
  FCanvas = std::make_unique<TcxCanvas>(TCustomForm::Canvas());
}

TcxPopupWindow::~TcxPopupWindow() = default;

void TcxPopupWindow::SetBorderStyle(TcxPopupFrameStyle Value) {
  // Must come before the new style is stored: the children are moved back by the border widths of
  // the old one.
  RestoreChildPositions();
  FBorderStyle = Value;
}

// The reverse of the shift made in CalculateSize, so the children stand at their places without a
// border again.
void TcxPopupWindow::RestoreChildPositions() {
  const int DX = GetBorderWidth(bLeft), DY = GetBorderWidth(bTop);
  for (int I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    C->SetBounds(C->Left() - DX, C->Top() - DY, C->Width(), C->Height());
  }
}

// The widths match what DrawFrame paints: one line for the single and 3D styles, two nested edges
// for the double one.
int TcxPopupWindow::GetFrameWidth(TcxBorder ABorder) {
  (void)ABorder;
  switch (FBorderStyle) {
    case pfsNone: return 0;
    case pfsSingle:
    case pfs3D: return 1;
    case pfsDouble3D: return 2;
  }
  return 0;
}

void TcxPopupWindow::InitPopup() {
  if (FOwnerParent != nullptr) SetFont(FOwnerParent->Font());
}

// Places the popup next to the owner bounds, moves it to the opposite side if it does not fit and
// there is more room there, then pushes it back into the work area. P is the top left corner in
// screen coordinates and relies on the present width and height.
void TcxPopupWindow::CalculatePosition(TPoint& P) {
  TcxPopupHorzAnchor H = FHorzAnchor;
  TcxPopupVertAnchor V = FVertAnchor;
  TRect R = FOwnerBounds;
  if (FOwnerParent != nullptr) {
    const TPoint TL = FOwnerParent->ClientToScreen({R.Left, R.Top});
    const TPoint BR = FOwnerParent->ClientToScreen({R.Right, R.Bottom});
    R = TRect{TL.X, TL.Y, BR.X, BR.Y};
  }
  // The point where the popup touches the owner. It picks the monitor, so the choice does not
  // depend on how large the popup is.
  TPoint M;
  auto Place = [&] {
    // Pascal's div truncates toward zero, as C++ division does.
    if (H == phaCenter) P.X = M.X = (R.Left + R.Right - Width()) / 2;
    if (V == pvaCenter) P.Y = M.Y = (R.Top + R.Bottom - Height()) / 2;
    // Opening vertically, the popup lies above or below and the sides are aligned. With owner
    // bounds (100, 200) to (180, 220) and a popup of 120 by 90, left and bottom give (100, 220),
    // while right gives X = 180 - 120 = 60. Opening horizontally swaps the roles of the axes.
    if (FOpenDirection == podVertical) {
      if (H == phaLeft) P.X = M.X = R.Left;
      if (H == phaRight) P.X = R.Right - Width(), M.X = R.Right;
      if (V == pvaTop) P.Y = R.Top - Height(), M.Y = R.Top;
      if (V == pvaBottom) P.Y = M.Y = R.Bottom;
    } else {
      if (H == phaLeft) P.X = R.Left - Width(), M.X = R.Left;
      if (H == phaRight) P.X = M.X = R.Right;
      if (V == pvaTop) P.Y = M.Y = R.Top;
      if (V == pvaBottom) P.Y = R.Bottom - Height(), M.Y = R.Bottom;
    }
  };
  Place();
  const TRect W = GetMonitorWorkArea(TRect{M.X, M.Y, M.X, M.Y});
  if (FOpenDirection == podVertical) {
    // Turns over only if the popup does not fit and the other side is roomier. In the example,
    // with a work area from 0 to 300, 220 + 90 = 310 is too low; 80 below against 200 above moves
    // it to the top, at Y = 110. Equal room favours the bottom.
    const int Below = W.Bottom - R.Bottom, Above = R.Top - W.Top;
    if (V == pvaBottom && W.Bottom < P.Y + Height() && Below < Above) V = pvaTop;
    else if (V == pvaTop && P.Y < W.Top && Below >= Above) V = pvaBottom;
  } else {
    const int Right = W.Right - R.Right, Left = R.Left - W.Left;
    if (H == phaRight && W.Right < P.X + Width() && Right < Left) H = phaLeft;
    else if (H == phaLeft && P.X < W.Left && Right >= Left) H = phaRight;
  }
  // Repeated because the anchors may have changed.
  Place();
  // Corrected only across the opening direction or where the popup is centred; along that
  // direction a push would move it over the owner. The left edge is checked last, so a popup wider
  // than the work area keeps its left side in view.
  if (FOpenDirection == podVertical || H == phaCenter) {
    if (P.X + Width() > W.Right) P.X = W.Right - Width();
    if (P.X < W.Left) P.X = W.Left;
  }
  if (FOpenDirection == podHorizontal || V == pvaCenter) {
    if (P.Y + Height() > W.Bottom) P.Y = W.Bottom - Height();
    if (P.Y < W.Top) P.Y = W.Top;
  }
}

// Fits the window around its children and shifts them inward by the border. One child of 100 by 50
// at (0, 0) with borders of 2 moves to (2, 2), and the window becomes 104 by 54. The extent is
// measured before the shift, so the border is not counted twice. Without children the size stays
// as it is.
void TcxPopupWindow::CalculateSize() {
  if (!FAutoFit) return;
  int MaxRight = 0, MaxBottom = 0;
  const int DX = GetBorderWidth(bLeft), DY = GetBorderWidth(bTop);
  for (int I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    MaxRight = std::max(MaxRight, C->Left() + C->Width());
    MaxBottom = std::max(MaxBottom, C->Top() + C->Height());
    C->SetBounds(C->Left() + DX, C->Top() + DY, C->Width(), C->Height());
  }
  if (MaxRight > 0) SetWidth(DX + MaxRight + GetBorderWidth(bRight));
  if (MaxBottom > 0) SetHeight(DY + MaxBottom + GetBorderWidth(bBottom));
}

void TcxPopupWindow::DrawFrame() {
  const TRect R{0, 0, Width(), Height()};
  switch (FBorderStyle) {
    case pfsSingle: FCanvas->FrameRect(R, FFrameColor); break;
    case pfs3D: FCanvas->DrawEdge(R, false, false); break;
    case pfsDouble3D: {
      FCanvas->DrawEdge(R, false, true);
      TRect Inner = R;
      InflateRect(Inner, -1, -1);
      FCanvas->DrawEdge(Inner, false, false);
      break;
    }
    case pfsNone: break;
  }
}

// The order is fixed: the owner's font can change the size of the contents, and the position is
// worked out from the final size.
void TcxPopupWindow::ShowPopup() {
  InitPopup();
  CalculateSize();
  TPoint P;
  CalculatePosition(P);
  SetBounds(P.X, P.Y, Width(), Height());
  Show();
}

void TcxPopupWindow::Deactivate() {
  TForm::Deactivate();
  CloseUp();
}

void TcxPopupWindow::Paint() {
  TForm::Paint();
  // Drawn after the contents, so the frame stays on top.
  DrawFrame();
}

void TcxPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      TForm::Dispatch(Message);
      if (Message.WParamLo() != WA_INACTIVE) {
        // On activation LParam holds the window that is losing it. Telling that window to draw its
        // caption as active keeps the owner's form from looking switched off while the popup is
        // open.
        FPrevActiveWindow = static_cast<HWND>(Message.LParam);
        if (FPrevActiveWindow != 0) SendMessage(FPrevActiveWindow, WM_NCACTIVATE, 1, 0);
      }
      return;
    case WM_ACTIVATEAPP:
      DefaultHandler(Message);
      // Zero means that the whole program is losing activation. The caption kept active above is
      // now drawn inactive, provided its window still exists, and the popup closes.
      if (Message.WParam == 0) {
        if (FPrevActiveWindow != 0 && IsWindow(FPrevActiveWindow)) SendMessage(FPrevActiveWindow, WM_NCACTIVATE, 0, 0);
        CloseUp();
      }
      return;
    case CM_VISIBLECHANGED:
      TForm::Dispatch(Message);
      VisibleChanged();
      return;
    default: TForm::Dispatch(Message); return;
  }
}
