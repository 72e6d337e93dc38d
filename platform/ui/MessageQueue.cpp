// The message queue and loop primitives, input turned into messages, focus, activation,
// capture, mouse-leave tracking, timers and the pre-filter chain.
#include <algorithm>
#include <cstdlib>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/WindowState.h"

namespace travel::ui {
// Raw input events are queued with their arrival time and turned into messages when a loop asks
// for one, so routing follows the focus, capture and activation left by the messages handled
// before. Retrieval looks at posted messages first, then input, the quit flag, windows needing
// paint and due timers; the last three are made on demand from shared state. Dispatching calls the
// window procedure, while sending reaches it directly without a queue. Window procedures and
// filters can re-enter this code, so state is changed before they are told, and handles are looked
// up again afterwards.
HWND HitTestScreen(TPoint P, int& HitCode);

namespace {

Int64 NowMs() { return Clock()->Milliseconds(); }

// A Wnd of 0 accepts messages for every window, and a Min and Max both 0 accept every message
// number. Otherwise the range includes both ends.
bool Matches(const MSG& M, HWND Wnd, UINT Min, UINT Max) {
  if (Wnd != 0 && M.hwnd != Wnd) return false;
  if (Min == 0 && Max == 0) return true;
  return M.message >= Min && M.message <= Max;
}

bool IsMouseMessage(UINT M) {
  return (M >= WM_MOUSEFIRST && M <= WM_MOUSELAST) || (M >= WM_NCMOUSEMOVE && M <= WM_NCMBUTTONDBLCLK);
}

unsigned MouseKeyFlags() {
  auto& ks = State().KeyState;
  unsigned k = 0;
  if (ks[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
  if (ks[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
  if (ks[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
  if (ks[VK_SHIFT] & 0x80) k |= MK_SHIFT;
  if (ks[VK_CONTROL] & 0x80) k |= MK_CONTROL;
  return k;
}

// Bit 0x80 is "down" and bit 0x01 is the toggle state. Starting from 0x00, a press gives 0x81, the
// release 0x01, the next press 0x80 and its release 0x00. A repeated press finds 0x80 already set
// and leaves the toggle alone.
void SetKeyDown(Word Key, bool Down) {
  auto& ks = State().KeyState;
  Byte& b = ks[Key & 0xFF];
  if (Down && !(b & 0x80)) b ^= 0x01;  // toggle on each press
  b = Down ? (b | 0x80) : (b & ~0x80);
}

// The time is that of the event's arrival, not of its conversion, while the position is the
// pointer position as converted so far.
void PushInput(HWND Wnd, UINT Message, WPARAM WParam, LPARAM LParam, const TInputEvent& E) {
  MSG m;
  m.hwnd = Wnd;
  m.message = Message;
  m.wParam = WParam;
  m.lParam = LParam;
  m.time = E.Time;
  m.pt = State().CursorPos;
  State().InputMessages.push_back(m);
}

// Tracking ends with one message: the request is cleared before posting, and the window must ask
// again to hear of the next leave. Moving from the client area to the frame of the same window
// also counts as leaving. The message is posted, so it is retrieved ahead of the move that caused
// it.
void CheckMouseLeave(HWND Target, int Hit) {
  auto& s = State();
  if (s.TrackLeave != 0 && (s.TrackLeave != Target || Hit != HTCLIENT)) {
    HWND h = s.TrackLeave;
    s.TrackLeave = 0;
    PostMessage(h, WM_MOUSELEAVE, 0, 0);
  }
}

// Where the mouse goes: the capture window (always the client area), else the window
// under the pointer. 0 when the pointer is over a disabled top-level window.
HWND MouseTarget(TPoint P, int& Hit) {
  auto& s = State();
  if (s.Capture != 0 && IsWindow(s.Capture)) {
    Hit = HTCLIENT;
    return s.Capture;
  }
  HWND h = HitTestScreen(P, Hit);
  if (Hit == HTERROR) return 0;
  return h;
}

// Only a move carries a position. A button event takes place wherever the last converted move left
// the pointer, so events must be converted in the order they arrived.
void ConvertMouse(const TInputEvent& E) {
  auto& s = State();
  if (E.Kind == TInputEvent::ieMove) s.CursorPos = E.Pos;
  TPoint P = s.CursorPos;
  int hit = HTNOWHERE;
  HWND target = MouseTarget(P, hit);
  if (E.Kind == TInputEvent::ieMove) {
    CheckMouseLeave(target, hit);
    if (target == 0) return;
    // While the mouse is captured nobody is asked to set the cursor. The call runs a window
    // procedure, which may destroy the target, hence the check that follows.
    if (s.Capture == 0) SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(hit, WM_MOUSEMOVE));
    if (!IsWindow(target)) return;
    if (hit == HTCLIENT) {
      TPoint c = P;
      ScreenToClient(target, c);
      PushInput(target, WM_MOUSEMOVE, MouseKeyFlags(), PointToLParam(c), E);
    } else {
      // Messages outside the client area carry the hit code in wParam and screen coordinates in
      // lParam; client messages carry key flags and client coordinates.
      PushInput(target, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), PointToLParam(P), E);
    }
    return;
  }
  // Buttons.
  static constexpr Word kVk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  // The button state is recorded before the target is examined, so it stays right even when the
  // press is refused or eaten below.
  SetKeyDown(kVk[E.Button], E.Down);
  if (target == 0) {
    if (E.Down) MessageBeep(0);
    return;
  }
  UINT base = kDown[E.Button];
  // The button messages are numbered down, up, double-click: 0x201, 0x202 and 0x203 for the left
  // button. So base + 1 is the release and base + 2 the double-click.
  UINT msg = E.Down ? base : base + 1;
  if (E.Down) {
    SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(hit, base));
    if (!IsWindow(target)) return;
    HWND top = RootOf(target);
    // An MDI child behind another is inactive although its main window is active.
    bool inactiveChild = false;
    // The walk up from the target stops at the first MDI child. It counts as inactive when it is
    // not at the front of its parent's child list, which runs front to back.
    for (HWND h = target; h != 0 && h != top; h = GetParent(h))
      if (TWnd* c = Find(h); c != nullptr && (c->ExStyle & WS_EX_MDICHILD)) {
        TWnd* p = Find(c->Parent);
        inactiveChild = p != nullptr && !p->Children.empty() && p->Children.front() != h;
        break;
      }
    // The target is asked whether a click may activate its top-level window. With capture set, or
    // when everything is already active, the question is skipped and the press goes straight on.
    if (s.Capture == 0 && top != 0 && (top != s.Active || inactiveChild)) {
      LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, top, MAKELPARAM(hit, base));
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) {
        if (IsWindowEnabled(top)) SetActiveWindow(top);
      }
      // An eaten press makes no message and is not recorded as a first click, so it cannot become
      // half of a double-click.
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
      // Activation has sent several messages by now, and one of their handlers may have destroyed
      // the target.
      if (!IsWindow(target)) return;
    }
    // A second press of the same button, on the same window, soon and near enough.
    TWnd* w = Find(target);
    // In the client area a double-click needs CS_DBLCLKS in the window class; on the frame it is
    // always possible.
    bool dblAllowed = hit != HTCLIENT || (w != nullptr && (w->ClassStyle & CS_DBLCLKS));
    // LastWasDouble keeps a third quick press from pairing with the second. Four quick presses
    // give down, double, down, double.
    bool dbl = !s.LastWasDouble && s.LastDownButton == E.Button && s.LastDownWnd == target && dblAllowed &&
               E.Time - s.LastDownTime <= s.DoubleClickTime &&
               std::abs(P.X - s.LastDownPos.X) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
               std::abs(P.Y - s.LastDownPos.Y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    s.LastWasDouble = dbl;
    s.LastDownButton = E.Button;
    s.LastDownWnd = target;
    s.LastDownTime = E.Time;
    s.LastDownPos = P;
    if (dbl) msg = base + 2;
  }
  if (hit == HTCLIENT) {
    TPoint c = P;
    ScreenToClient(target, c);
    PushInput(target, msg, MouseKeyFlags(), PointToLParam(c), E);
  } else {
    // Shifts the client message to its frame counterpart, as both groups are numbered alike:
    // WM_LBUTTONDOWN is 0x201, less 0x200 plus 0xA0 gives 0xA1, WM_NCLBUTTONDOWN.
    PushInput(target, msg - WM_MOUSEFIRST + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), PointToLParam(P), E);
  }
}

HWND KeyTarget(bool& Sys) {
  auto& s = State();
  if (s.Focus != 0 && IsWindow(s.Focus)) return s.Focus;
  // Without a focus window the active window takes the keys as system keys.
  Sys = true;
  return s.Active;
}

void ConvertKey(const TInputEvent& E) {
  auto& s = State();
  Word vk = E.Key;
  // Must be read before SetKeyDown changes the state; it is what tells an auto-repeat from a first
  // press.
  bool wasDown = (s.KeyState[vk & 0xFF] & 0x80) != 0;
  SetKeyDown(vk, E.Down);
  // A left or right modifier also drives the common key, since the tests below and MouseKeyFlags
  // look at the common one.
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) SetKeyDown(VK_SHIFT, E.Down);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) SetKeyDown(VK_CONTROL, E.Down);
  if (vk == VK_LMENU || vk == VK_RMENU) SetKeyDown(VK_MENU, E.Down);
  bool alt = (s.KeyState[VK_MENU] & 0x80) != 0;
  bool ctrl = (s.KeyState[VK_CONTROL] & 0x80) != 0;
  bool menuKey = vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
  // A fresh press of another key clears the flag, so it stays set only while no such press has
  // followed the menu key. Auto-repeats do not touch it.
  if (E.Down && !wasDown) s.MenuKeyAlone = menuKey;
  // Ctrl and Alt together make ordinary keys, not system keys. VK_MENU is named separately because
  // on its release the Alt state has already been cleared, so alt is false.
  bool sys = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU;
  HWND target = KeyTarget(sys);
  if (target == 0) return;
  // The low bits hold a repeat count of 1. Bit 30 says the key was down before, bit 31 that it is
  // being released, so a release sets both: 0xC0000000.
  LPARAM data = 1;
  if (alt) data |= KF_ALTDOWN_LPARAM;
  if (E.Down && wasDown) data |= 0x40000000;
  if (!E.Down) data |= static_cast<LPARAM>(0xC0000000u);
  UINT msg = E.Down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  PushInput(target, msg, vk, data, E);
}

void ConvertChar(const TInputEvent& E) {
  auto& s = State();
  bool sys = false;
  HWND target = KeyTarget(sys);
  if (target == 0) return;
  bool alt = (s.KeyState[VK_MENU] & 0x80) != 0;
  PushInput(target, alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(E.Char), alt ? (1 | KF_ALTDOWN_LPARAM) : 1, E);
}

void ConvertApp(const TInputEvent& E) {
  auto& s = State();
  // A repeated notice of the same state is dropped, which keeps LastActive from being overwritten
  // with 0 by a second deactivation.
  if (E.Down == s.AppActive) return;
  // Set before SetActiveWindow is called: with AppActive still false, the reactivation below would
  // merely be noted in LastActive and not carried out.
  s.AppActive = E.Down;
  std::vector<HWND> tops;
  // A copy of the list, because handlers of WM_ACTIVATEAPP may create, destroy or reorder
  // top-level windows.
  if (TWnd* d = Find(s.Desktop)) tops = d->Children;
  if (!E.Down) {
    s.LastActive = s.Active;
    SetActiveWindow(0);
    for (HWND h : tops) SendMessage(h, WM_ACTIVATEAPP, 0, 0);
  } else {
    for (HWND h : tops) SendMessage(h, WM_ACTIVATEAPP, 1, 0);
    // LastActive may have been replaced by a SetActiveWindow call made in the background, or its
    // window destroyed since, so it is checked before use.
    HWND back = s.LastActive;
    s.LastActive = 0;
    if (IsWindow(back) && IsWindowVisible(back)) SetActiveWindow(back);
  }
}

// Stops as soon as one event has produced a message and leaves the rest raw, so that handling this
// message can still move focus or capture before the next event is routed. Events that produce
// nothing are used up on the way.
void ConvertNextInput() {
  auto& s = State();
  while (s.InputMessages.empty() && !s.RawInput.empty()) {
    TInputEvent e = s.RawInput.front();
    // Taken off before it is converted, because conversion sends messages and a handler may run a
    // message loop of its own that comes back here.
    s.RawInput.pop_front();
    switch (e.Kind) {
      case TInputEvent::ieMove:
      case TInputEvent::ieButton: ConvertMouse(e); break;
      case TInputEvent::ieWheel: {
        bool sys = false;
        // The wheel follows the keyboard focus, not the pointer, and its position is in screen
        // coordinates.
        HWND target = KeyTarget(sys);
        if (target != 0)
          PushInput(target, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeyFlags(), static_cast<unsigned>(e.Delta)),
                    PointToLParam(s.CursorPos), e);
        break;
      }
      case TInputEvent::ieKey: ConvertKey(e); break;
      case TInputEvent::ieChar: ConvertChar(e); break;
      case TInputEvent::ieApp: ConvertApp(e); break;
    }
  }
}

// The first window (parents before children, front to back) that needs paint.
HWND FindPaintWindow(HWND Wnd, HWND Filter) {
  TWnd* w = Find(Wnd);
  // A hidden window hides its whole subtree from painting. One with NoRedraw is merely passed
  // over, and its children are still looked at.
  if (w == nullptr || !(w->Style & WS_VISIBLE)) return 0;
  if ((w->HasUpdate || w->NcPaint) && !w->NoRedraw && (Filter == 0 || Filter == Wnd)) return Wnd;
  for (HWND c : w->Children)
    if (HWND h = FindPaintWindow(c, Filter)) return h;
  return 0;
}

// Returns -1 when there are no timers, which WaitMessage turns into a wait without limit.
Int64 NextTimerDue() {
  Int64 due = -1;
  for (auto& t : State().Timers)
    if (due < 0 || t.Due < due) due = t.Due;
  return due;
}

std::vector<TFilterRec> FiltersSnapshot() { return State().Filters; }

// The newest filter is asked first, and the first to return true swallows the message. The loop
// runs over a copy, so a filter removed by an earlier one in the same round is still called.
bool RunMouseFilters(const MSG& M) {
  auto& s = State();
  if (s.Filters.empty()) return false;
  auto list = FiltersSnapshot();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->Mouse && it->Mouse(M)) return true;
  return false;
}

void RunGetMessageFilters(MSG& M, bool Removed) {
  auto& s = State();
  // The copy that keeps the loop safe from filters added or removed meanwhile is made only
  // when one of them looks at retrieved messages.
  if (std::none_of(s.Filters.begin(), s.Filters.end(), [](const TFilterRec& F) { return static_cast<bool>(F.GetMessage); })) return;
  auto list = FiltersSnapshot();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->GetMessage) it->GetMessage(M, Removed);
}

// One step of message retrieval: true with Msg set when a message was found.
bool TakeMessage(MSG& Msg, HWND Wnd, UINT Min, UINT Max, bool Remove) {
  auto& s = State();
  for (;;) {
    // Posted messages first.
    auto& q = s.Posted;
    auto it = std::find_if(q.begin(), q.end(), [&](const MSG& m) { return Matches(m, Wnd, Min, Max); });
    if (it != q.end()) {
      Msg = *it;
      // Nearly always the first one: taking it off the front is far cheaper than a general erase.
      if (Remove && it == q.begin()) q.pop_front();
      else if (Remove) q.erase(it);
      return true;
    }
    // Then input.
    ConvertNextInput();
    auto& iq = s.InputMessages;
    auto ii = std::find_if(iq.begin(), iq.end(), [&](const MSG& m) { return Matches(m, Wnd, Min, Max); });
    if (ii != iq.end()) {
      Msg = *ii;
      if (Remove) {
        iq.erase(ii);
        // After a swallowed message the search starts over from the posted messages, as the filter
        // may have posted something.
        if (IsMouseMessage(Msg.message) && RunMouseFilters(Msg)) continue;
      }
      return true;
    }
    // As long as an unmatched message stays here, ConvertNextInput leaves later raw events
    // unconverted too.
    if (!iq.empty()) {
      // Input for another window waits; keep the order of the input queue.
    } else if (!s.RawInput.empty()) {
      continue;
    }
    break;
  }
  // Quit is a flag, not a queue entry, so matching posted messages and input come out before it.
  // The Wnd filter is not applied: a loop reading for one window still learns of it.
  if (s.QuitPosted && (Min == 0 && Max == 0 ? true : (WM_QUIT >= Min && WM_QUIT <= Max))) {
    Msg = MSG{};
    Msg.message = WM_QUIT;
    Msg.wParam = static_cast<WPARAM>(s.QuitCode);
    if (Remove) s.QuitPosted = false;
    return true;
  }
  if ((Min == 0 && Max == 0) || (WM_PAINT >= Min && WM_PAINT <= Max)) {
    // Nothing is taken off here, even with Remove: the paint request stays until the window's
    // update flags are cleared, which DispatchMessage does after the window procedure returns.
    if (HWND h = FindPaintWindow(s.Desktop, Wnd)) {
      Msg = MSG{};
      Msg.hwnd = h;
      Msg.message = WM_PAINT;
      Msg.time = GetTickCount();
      return true;
    }
  }
  if (!s.Timers.empty() && ((Min == 0 && Max == 0) || (WM_TIMER >= Min && WM_TIMER <= Max))) {
    Int64 now = NowMs();
    for (auto& t : s.Timers) {
      if (t.Due > now || (Wnd != 0 && t.Wnd != Wnd)) continue;
      Msg = MSG{};
      Msg.hwnd = t.Wnd;
      Msg.message = WM_TIMER;
      Msg.wParam = t.Id;
      // lParam merely marks that a callback exists. DispatchMessage finds it again by window and
      // id, so a timer killed in between does not run its callback.
      Msg.lParam = t.Proc ? 1 : 0;
      Msg.time = static_cast<DWORD>(now);
      Msg.pt = s.CursorPos;
      // Missed periods make one message; the next one is a full period away.
      if (Remove) t.Due = now + t.Elapse;
      return true;
    }
  }
  return false;
}

}  // namespace

bool HasPendingMessages() {
  auto& s = State();
  if (!s.Posted.empty() || !s.InputMessages.empty() || !s.RawInput.empty() || s.QuitPosted) return true;
  if (FindPaintWindow(s.Desktop, 0) != 0) return true;
  Int64 due = NextTimerDue();
  return due >= 0 && due <= NowMs();
}

// Drops the references without sending messages, so no WM_KILLFOCUS or WM_CAPTURECHANGED goes out
// from here. Messages already queued for the window stay, and DispatchMessage ignores them once
// the handle is no longer found.
void ForgetWindow(HWND Wnd) {
  auto& s = State();
  s.Timers.erase(std::remove_if(s.Timers.begin(), s.Timers.end(), [&](const TTimerRec& t) { return t.Wnd == Wnd; }),
                 s.Timers.end());
  if (s.Focus == Wnd) s.Focus = 0;
  if (s.Capture == Wnd) s.Capture = 0;
  if (s.TrackLeave == Wnd) s.TrackLeave = 0;
  if (s.LastDownWnd == Wnd) s.LastDownWnd = 0;
  if (s.Caret.Wnd == Wnd) s.Caret = TCaret{};
  if (s.Active == Wnd) s.Active = 0;
}

}  // namespace travel::ui

using namespace travel::ui;

// Backend and input.

void ShutdownWindowSystem() {
  auto& s = State();
  if (s.Desktop != 0) {
    if (TWnd* d = Find(s.Desktop)) {
      // DestroyWindow may change the desktop's child list, so the loop needs a copy.
      std::vector<HWND> tops = d->Children;
      for (HWND h : tops) DestroyWindow(h);
    }
    s.Windows.clear();
  }
  std::unique_ptr<TBackend> keep = std::move(s.Backend);
  // Handles, timer numbers and overlay tokens are never reused, not even by the next window
  // system.
  HWND nextHandle = s.NextHandle;
  std::uintptr_t nextTimer = s.NextTimerId;
  int nextOverlay = s.NextOverlayToken;
  s = TState{};
  s.Backend = std::move(keep);
  s.NextHandle = nextHandle;
  s.NextTimerId = nextTimer;
  s.NextOverlayToken = nextOverlay;
}

// The old windows go first, while the old backend is still installed. A null backend leaves the
// system shut down, without desktop or surface.
void InstallBackend(std::unique_ptr<TBackend> NewBackend) {
  ShutdownWindowSystem();
  auto& s = State();
  s.Backend = std::move(NewBackend);
  if (!s.Backend) return;
  TSize size = s.Backend->ScreenSize();
  auto d = std::make_unique<TWnd>();
  d->Handle = s.NextHandle++;
  d->Style = WS_VISIBLE | WS_CLIPCHILDREN;
  d->ClassName = "#32769";
  d->Rect = Rect(0, 0, size.cx, size.cy);
  d->Client = d->Rect;
  s.Desktop = d->Handle;
  s.Windows.emplace(d->Handle, std::move(d));
  s.Cursor = LoadCursor(IDC_ARROW);
  s.Surface = std::make_unique<TPixelDC>(size.cx, size.cy);
  ResetScreenState();
  InvalidateRect(s.Desktop, nullptr, true);
}

TBackend* Backend() { return State().Backend.get(); }

void PresentScreen() {
  auto& s = State();
  if (!s.Backend) return;
  // The paint messages the loop would have made, frames included, handed out now.
  while (HWND h = FindPaintWindow(s.Desktop, 0)) {
    MSG m{};
    m.hwnd = h;
    m.message = WM_PAINT;
    DispatchMessage(m);
  }
  s.Backend->Present();
}

void ResizeScreen(TSize Size) {
  auto& s = State();
  TWnd* d = Find(s.Desktop);
  if (d == nullptr || Size.cx <= 0 || Size.cy <= 0) return;
  d->Rect = Rect(0, 0, Size.cx, Size.cy);
  d->Client = d->Rect;
  s.Surface->SetSize(Size.cx, Size.cy);
  ResetScreenState();
  // Zoomed windows are refitted so that the client area, not the frame, fills the work area. With
  // the client 4 in from the left, a frame 8 wider than it and a work area from 0 to 1024, the
  // window goes to -4 with width 1032.
  for (HWND h : std::vector<HWND>(d->Children)) {
    if (IsZoomed(h)) {
      TRect wa = GetMonitorWorkArea({});
      TWnd* w = Find(h);
      TRect c = w->Client;
      int dx = w->Rect.Width() - c.Width(), dy = w->Rect.Height() - c.Height();
      SetWindowPos(h, 0, wa.Left - c.Left, wa.Top - c.Top, wa.Width() + dx, wa.Height() + dy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  InvalidateScreenArea(d->Rect);
}

namespace {
void QueueInput(TInputEvent E) {
  // Stamped on arrival, so the double-click test measures the time between the presses, however
  // late the loop gets to them.
  E.Time = GetTickCount();
  State().RawInput.push_back(E);
}
}  // namespace

void InputMouseMove(TPoint ScreenPos) {
  TInputEvent e;
  e.Kind = TInputEvent::ieMove;
  e.Pos = ScreenPos;
  QueueInput(e);
}

// Carries no position: queue a move first if the pointer has changed place. The button's number
// indexes the tables in ConvertMouse, so its values must run left, right, middle.
void InputMouseButton(TMouseButton Button, bool Down) {
  TInputEvent e;
  e.Kind = TInputEvent::ieButton;
  e.Button = static_cast<int>(Button);
  e.Down = Down;
  QueueInput(e);
}

void InputMouseWheel(int Delta) {
  TInputEvent e;
  e.Kind = TInputEvent::ieWheel;
  e.Delta = Delta;
  QueueInput(e);
}

void InputKey(Word VirtKey, bool Down) {
  TInputEvent e;
  e.Kind = TInputEvent::ieKey;
  e.Key = VirtKey;
  e.Down = Down;
  QueueInput(e);
}

void InputText(const String& Text) {
  // Malformed bytes arrive as U+FFFD rather than being dropped silently.
  for (char32_t cp : Utf8ToUtf32(Text)) {
    TInputEvent e;
    e.Kind = TInputEvent::ieChar;
    e.Char = cp;
    QueueInput(e);
  }
}

void InputAppActivate(bool Active) {
  TInputEvent e;
  e.Kind = TInputEvent::ieApp;
  e.Down = Active;
  QueueInput(e);
}

bool HasQueuedInput() { return !State().RawInput.empty() || !State().InputMessages.empty(); }

// Filters.

int AddGetMessageFilter(TGetMessageFilter Filter) {
  auto& s = State();
  TFilterRec r;
  r.Token = s.NextFilterToken++;
  r.GetMessage = std::move(Filter);
  s.Filters.push_back(std::move(r));
  return s.Filters.back().Token;
}

int AddCallWndProcFilter(TCallWndProcFilter Filter) {
  auto& s = State();
  TFilterRec r;
  r.Token = s.NextFilterToken++;
  r.CallWndProc = std::move(Filter);
  s.Filters.push_back(std::move(r));
  return s.Filters.back().Token;
}

int AddMouseFilter(TMouseFilter Filter) {
  auto& s = State();
  TFilterRec r;
  r.Token = s.NextFilterToken++;
  r.Mouse = std::move(Filter);
  s.Filters.push_back(std::move(r));
  return s.Filters.back().Token;
}

void RemoveMessageFilter(int Token) {
  auto& f = State().Filters;
  f.erase(std::remove_if(f.begin(), f.end(), [&](const TFilterRec& r) { return r.Token == Token; }), f.end());
}

// Messages.

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto& s = State();
  TWnd* w = Find(Wnd);
  if (w == nullptr) return 0;
  if (!s.Filters.empty()) {
    bool any = false;
    for (auto& f : s.Filters) any = any || static_cast<bool>(f.CallWndProc);
    if (any) {
      auto list = FiltersSnapshot();
      for (auto it = list.rbegin(); it != list.rend(); ++it) {
        LRESULT r = 0;
        if (it->CallWndProc && it->CallWndProc(Wnd, Msg, WParam, LParam, r)) return r;
      }
      // The filters may have destroyed the window, which would leave the earlier pointer dangling.
      w = Find(Wnd);
      if (w == nullptr) return 0;
    }
  }
  if (!w->Proc) return DefWindowProc(Wnd, Msg, WParam, LParam);
  WNDPROC proc = w->Proc;  // the procedure may replace itself or destroy the window
  return proc(Wnd, Msg, WParam, LParam);
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto& s = State();
  // A Wnd of 0 is accepted and makes a message for the loop itself; DispatchMessage gives it to no
  // window.
  if (Wnd != 0 && Find(Wnd) == nullptr) return false;
  MSG m;
  m.hwnd = Wnd;
  m.message = Msg;
  m.wParam = WParam;
  m.lParam = LParam;
  m.time = GetTickCount();
  m.pt = s.CursorPos;
  s.Posted.push_back(m);
  return true;
}

bool PeekMessage(MSG& Msg, HWND Wnd, UINT FilterMin, UINT FilterMax, UINT RemoveMsg) {
  bool remove = (RemoveMsg & PM_REMOVE) != 0;
  if (!TakeMessage(Msg, Wnd, FilterMin, FilterMax, remove)) return false;
  auto& s = State();
  if (remove) {
    // Recorded before the filters run, so GetMessageTime and GetMessagePos give the message as
    // retrieved even if a filter alters it. A peek without removal leaves both unchanged.
    s.MessageTime = Msg.time;
    s.MessagePos = Msg.pt;
  }
  RunGetMessageFilters(Msg, remove);
  return true;
}

// The result is judged after the filters have seen the message, so a filter that changes its
// number can also decide whether the loop ends.
bool GetMessage(MSG& Msg, HWND Wnd, UINT FilterMin, UINT FilterMax) {
  while (!PeekMessage(Msg, Wnd, FilterMin, FilterMax, PM_REMOVE)) WaitMessage();
  return Msg.message != WM_QUIT;
}

void WaitMessage() {
  auto& s = State();
  if (HasPendingMessages()) return;
  if (!s.Backend) throw EInvalidOperation("The window system has no backend");
  Int64 due = NextTimerDue();
  // A timer due at 1500 seen at 1200 gives a wait of 300. The lower bound of 0 covers a timer that
  // falls due after the check above, which would otherwise give a negative wait.
  int timeout = due < 0 ? -1 : static_cast<int>(std::max<Int64>(0, due - NowMs()));
  // A wait that returns false is no error if it ran up to a timer, since the timer is then
  // pending. With nothing pending either, the loop could hang for good, so it throws.
  if (!s.Backend->WaitForInput(timeout) && !HasPendingMessages())
    throw EInvalidOperation("The message loop waits for input, but none will come");
}

// Makes characters for a few control keys and Ctrl with a letter: Ctrl+A gives 1, Ctrl+Z gives 26.
// Ordinary text comes through InputText as character events, so translating it here would double
// it.
bool TranslateMessage(const MSG& Msg) {
  if (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) return false;
  auto& ks = State().KeyState;
  bool ctrl = (ks[VK_CONTROL] & 0x80) != 0;
  bool alt = (ks[VK_MENU] & 0x80) != 0;
  char32_t ch = 0;
  switch (Msg.wParam) {
    case VK_RETURN: ch = ctrl ? 10 : 13; break;
    case VK_TAB: ch = 9; break;
    case VK_BACK: ch = ctrl ? 127 : 8; break;
    case VK_ESCAPE: ch = 27; break;
    default:
      if (ctrl && !alt && Msg.wParam >= 'A' && Msg.wParam <= 'Z') ch = static_cast<char32_t>(Msg.wParam - 'A' + 1);
      break;
  }
  if (ch == 0) return false;
  auto& s = State();
  MSG m = Msg;
  m.message = Msg.message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  m.wParam = ch;
  // The character comes right after its key, before any later input.
  s.InputMessages.push_front(m);
  return true;
}

LRESULT DispatchMessage(const MSG& Msg) {
  if (Msg.message == WM_TIMER && Msg.lParam != 0) {
    auto& t = State().Timers;
    auto it = std::find_if(t.begin(), t.end(), [&](const TTimerRec& r) { return r.Wnd == Msg.hwnd && r.Id == Msg.wParam; });
    if (it != t.end() && it->Proc) {
      // Copied out, because the callback may kill its own timer and so destroy the record it is
      // stored in.
      TIMERPROC proc = it->Proc;
      proc(Msg.hwnd, WM_TIMER, Msg.wParam, Msg.time);
      return 0;
    }
  }
  if (Msg.hwnd == 0) return 0;
  TWnd* w = Find(Msg.hwnd);
  if (w == nullptr) return 0;
  if (!w->Proc) return DefWindowProc(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
  WNDPROC proc = w->Proc;
  LRESULT r = proc(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
  // A window that did not paint would be asked again and again.
  if (Msg.message == WM_PAINT) {
    // Looked up again, as the procedure may have destroyed the window while painting.
    if (TWnd* w2 = Find(Msg.hwnd)) w2->NcPaint = false, w2->HasUpdate = false;
  }
  return r;
}

void PostQuitMessage(int ExitCode) {
  State().QuitPosted = true;
  State().QuitCode = ExitCode;
}

DWORD GetMessageTime() { return State().MessageTime; }
TPoint GetMessagePos() { return State().MessagePos; }

// Focus, activation, capture.

namespace {
// The backend follows the input method state of the window with the focus.
void SyncImeStatus() {
  auto& s = State();
  TWnd* w = s.Focus != 0 ? Find(s.Focus) : nullptr;
  // With no focus window the state counts as open. The backend hears of changes alone, so moving
  // focus between two windows with the same state is silent.
  const bool open = w == nullptr || w->ImeOpen;
  if (s.ImeShownOpen == open) return;
  s.ImeShownOpen = open;
  if (s.Backend) s.Backend->TextInputChanged(open);
}
}  // namespace

bool ImeOpenStatus(HWND Wnd) {
  TWnd* w = Find(Wnd);
  return w != nullptr && w->ImeOpen;
}

// For a window without the focus the state is just stored; SetFocus passes it on when the focus
// arrives.
bool SetImeOpenStatus(HWND Wnd, bool Open) {
  TWnd* w = Find(Wnd);
  if (w == nullptr) return false;
  w->ImeOpen = Open;
  if (Wnd == State().Focus) SyncImeStatus();
  return true;
}

// Returns the previous focus window, or 0 when the new one is missing, disabled or being
// destroyed. The new state is in place before either window is told, so GetFocus is already right
// inside their handlers.
HWND SetFocus(HWND Wnd) {
  auto& s = State();
  HWND old = s.Focus;
  if (Wnd == 0) {
    if (old != 0) {
      s.Focus = 0;
      SyncImeStatus();
      SendMessage(old, WM_KILLFOCUS, 0, 0);
    }
    return old;
  }
  TWnd* w = Find(Wnd);
  if (w == nullptr || (w->Style & WS_DISABLED) || w->Destroying) return 0;
  HWND top = RootOf(Wnd);
  if (top != s.Active) {
    SetActiveWindow(top);
    // Activation runs handlers, which may already have put the focus on Wnd, moved it elsewhere or
    // destroyed Wnd, so all three cases are checked before going on.
    if (s.Focus == Wnd) return old;
    old = s.Focus;
    if (Find(Wnd) == nullptr) return 0;
  }
  if (old == Wnd) return old;
  s.Focus = Wnd;
  SyncImeStatus();
  if (old != 0) SendMessage(old, WM_KILLFOCUS, Wnd, 0);
  // The handler of WM_KILLFOCUS may have moved the focus on; the window that no longer has it must
  // not be told it got it.
  if (s.Focus == Wnd) SendMessage(Wnd, WM_SETFOCUS, old, 0);
  return old;
}

HWND GetFocus() { return State().Focus; }

// The order is: record the new window, tell the old one, drop a focus outside the new one, raise
// it, then tell it. Its handlers may activate something else, so s.Active is compared again before
// the later steps.
HWND SetActiveWindow(HWND Wnd) {
  auto& s = State();
  if (Wnd != 0) {
    Wnd = RootOf(Wnd);
    if (Wnd == 0) return 0;
  }
  HWND old = s.Active;
  if (old == Wnd) return old;
  if (Wnd != 0 && !s.AppActive) {
    // Asked to activate while the program is in the background: it will be active when
    // the program comes back.
    s.LastActive = Wnd;
    return old;
  }
  s.Active = Wnd;
  if (old != 0 && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, 0, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), static_cast<LPARAM>(Wnd));
  }
  // SetFocus(0) does not call back into activation, so this cannot recurse.
  if (s.Focus != 0 && !IsSelfOrDescendant(Wnd, s.Focus)) SetFocus(0);
  if (Wnd != 0 && s.Active == Wnd && IsWindow(Wnd)) {
    BringToFront(Wnd);
    SendMessage(Wnd, WM_NCACTIVATE, 1, 0);
    if (s.Active == Wnd) {
      bool click = (s.KeyState[VK_LBUTTON] | s.KeyState[VK_RBUTTON] | s.KeyState[VK_MBUTTON]) & 0x80;
      SendMessage(Wnd, WM_ACTIVATE, MAKEWPARAM(click ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(Wnd) ? 1 : 0),
                  static_cast<LPARAM>(old));
    }
  }
  return old;
}

HWND GetActiveWindow() { return State().Active; }
// Gives false while the program is in the background, unless that window is already active,
// because SetActiveWindow then just notes the request.
bool SetForegroundWindow(HWND Wnd) { return SetActiveWindow(Wnd), State().Active == RootOf(Wnd); }
HWND GetForegroundWindow() { return State().Active; }

HWND SetCapture(HWND Wnd) {
  auto& s = State();
  HWND old = s.Capture;
  // An unknown window leaves the capture as it is; ReleaseCapture is the way to give it up.
  if (Find(Wnd) == nullptr || old == Wnd) return old;
  s.Capture = Wnd;
  if (old != 0) SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(Wnd));
  return old;
}

bool ReleaseCapture() {
  auto& s = State();
  HWND old = s.Capture;
  if (old == 0) return true;
  s.Capture = 0;
  SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  // The window now under the pointer hears about it.
  InputMouseMove(s.CursorPos);
  return true;
}

HWND GetCapture() { return State().Capture; }

// Timers.

std::uintptr_t SetTimer(HWND Wnd, std::uintptr_t IDEvent, UINT Elapse, TIMERPROC Proc) {
  auto& s = State();
  if (Wnd != 0 && Find(Wnd) == nullptr) return 0;
  if (Wnd == 0) IDEvent = s.NextTimerId++;
  Elapse = std::max<UINT>(Elapse, 10);
  Int64 due = NowMs() + Elapse;
  for (auto& t : s.Timers) {
    if (t.Wnd == Wnd && t.Id == IDEvent) {
      t.Elapse = Elapse;
      t.Due = due;
      t.Proc = std::move(Proc);
      return IDEvent;
    }
  }
  s.Timers.push_back(TTimerRec{Wnd, IDEvent, Elapse, due, std::move(Proc)});
  return Wnd == 0 ? IDEvent : (IDEvent == 0 ? 1 : IDEvent);
}

// Timer messages are made at retrieval, so once the record is gone retrieval makes no more of
// them.
bool KillTimer(HWND Wnd, std::uintptr_t IDEvent) {
  auto& t = State().Timers;
  auto it = std::find_if(t.begin(), t.end(), [&](const TTimerRec& r) { return r.Wnd == Wnd && r.Id == IDEvent; });
  if (it == t.end()) return false;
  t.erase(it);
  return true;
}

// Keyboard and mouse state.

std::int16_t GetKeyState(int VirtKey) {
  Byte b = State().KeyState[VirtKey & 0xFF];
  return static_cast<std::int16_t>(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

std::int16_t GetAsyncKeyState(int VirtKey) { return GetKeyState(VirtKey); }

bool GetCursorPos(TPoint& P) {
  P = State().CursorPos;
  return true;
}

bool SetCursorPos(int X, int Y) {
  // The position changes when the loop converts this move; until then GetCursorPos returns the old
  // one.
  InputMouseMove({X, Y});
  return true;
}

bool TrackMouseEvent(TRACKMOUSEEVENT& Event) {
  auto& s = State();
  if (Event.dwFlags & TME_CANCEL) {
    if (s.TrackLeave == Event.hwndTrack) s.TrackLeave = 0;
    return true;
  }
  if (!(Event.dwFlags & TME_LEAVE) || Find(Event.hwndTrack) == nullptr) return false;
  int hit = HTNOWHERE;
  HWND under = HitTestScreen(s.CursorPos, hit);
  // If the pointer is already elsewhere, no later move would show it leaving, so the message is
  // posted at once and no tracking starts.
  if (under != Event.hwndTrack || hit != HTCLIENT) {
    PostMessage(Event.hwndTrack, WM_MOUSELEAVE, 0, 0);
    return true;
  }
  s.TrackLeave = Event.hwndTrack;
  return true;
}

UINT GetDoubleClickTime() { return State().DoubleClickTime; }

bool SetDoubleClickTime(UINT Ms) {
  // A value of 0 restores 500.
  State().DoubleClickTime = Ms == 0 ? 500 : Ms;
  return true;
}
