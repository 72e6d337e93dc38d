// Inside the window system: the window records and the one state object that the
// window calls, the queue and the input share. Not for use outside platform/ui.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gfx/PixelDC.h"
#include "platform/gfx/Region.h"
#include "platform/ui/WindowSystem.h"

namespace travel::ui {

// One scroll bar's numbers (SCROLLINFO) and what the mouse does with it.
struct TScrollData {
  int Min = 0;
  int Max = 100;
  UINT Page = 0;
  int Pos = 0;
  int TrackPos = 0;
  UINT Disabled = ESB_ENABLE_BOTH;
  bool Tracking = false;  // the thumb is dragged: it shows TrackPos
  int Pressed = 0;        // the part held down under the mouse (TScrollPart), 0: none
};

struct TWnd {
  HWND Handle = 0;
  HWND Parent = 0;  // the desktop for top-level windows
  HWND Owner = 0;   // top-level windows only
  std::vector<HWND> Children;  // front to back
  DWORD Style = 0;
  DWORD ExStyle = 0;
  UINT ClassStyle = 0;
  String ClassName;
  String Text;
  String Title;  // what the caption shows when it differs from Text (empty: Text)
  std::intptr_t Id = 0;
  std::intptr_t UserData = 0;
  TRect Rect;        // window rectangle in the parent's client coordinates
  TRect Client;      // client rectangle in window coordinates
  TRect RestoreRect; // placement before maximizing or minimizing
  bool RestoreMaximized = false;  // minimized from the maximized state: SW_RESTORE maximizes again
  WNDPROC Proc;
  bool HasUpdate = false;
  bool Erase = false;
  bool NcPaint = false;
  TRegion Update;  // the update region, client coordinates
  bool Destroying = false;
  bool NcActive = false;  // the caption is drawn active
  bool NoRedraw = false;  // WM_SETREDRAW off: nothing paints, invalidation is ignored
  bool ImeOpen = true;    // the input method composes the text typed while it has the focus
  std::unique_ptr<TRegion> Region;  // the window's shape, window coordinates; null: its rectangle
  // The caption's small icon (premultiplied pixels); none when IconWidth is 0.
  std::vector<std::uint32_t> Icon;
  int IconWidth = 0, IconHeight = 0;
  TScrollData HScroll, VScroll;
  TScrollData CtlScroll{0, 0};  // a "SCROLLBAR" window's own bar starts empty
  // A layered window's pixels, its children's with them (window coordinates, made when it
  // first draws); shared with the contexts handed out on it, which may outlive the window.
  std::shared_ptr<TPixelDC> Layer;
  // SetLayeredWindowAttributes: none set yet draws it opaque.
  bool LayerAttributesSet = false;
  COLORREF LayerKey = 0;
  Byte LayerAlpha = 255;
  DWORD LayerFlags = 0;
};

struct TTimerRec {
  HWND Wnd = 0;
  std::uintptr_t Id = 0;
  UINT Elapse = 0;
  Int64 Due = 0;
  TIMERPROC Proc;
};

struct TInputEvent {
  enum TKind { ieMove, ieButton, ieWheel, ieKey, ieChar, ieApp } Kind = ieMove;
  TPoint Pos;
  int Button = 0;
  bool Down = false;
  int Delta = 0;
  Word Key = 0;
  char32_t Char = 0;
  DWORD Time = 0;
};

struct TFilterRec {
  int Token = 0;
  TGetMessageFilter GetMessage;
  TCallWndProcFilter CallWndProc;
  TMouseFilter Mouse;
};

struct TCaret {
  HWND Wnd = 0;
  int Width = 0;
  int Height = 0;
  TPoint Pos;
  int HideCount = 1;  // a new caret is hidden
  bool Drawn = false; // inverted on the screen now
  int Suspended = 0;  // painting is going on: the caret is off the screen meanwhile
};

// The caret is drawn by inverting its pixels; painting takes it off and puts it back.
void SuspendCaret();
void ResumeCaret();

// A mark drawn over every window (AddScreenOverlay).
struct TScreenOverlay {
  int Token = 0;
  std::function<void()> Hide;
  std::function<void()> Show;
};
// Around painting, pixel moves and caret blinks: the overlays come off (newest first) when
// the first suspension begins and go back (oldest first) when the last one ends.
void SuspendScreenOverlays();
void ResumeScreenOverlays();

// A device context handed out by GetDC, GetWindowDC or BeginPaint: the screen surface with
// a saved state to go back to.
struct TDCRecord {
  HWND Wnd = 0;
  int SavedLevel = 0;
  bool Client = true;
  bool OverChildren = false;  // the screen's context that draws over every window
  // What it draws on: the screen surface, or the own surface of the layered window that
  // holds the window (kept alive by Layer while the context is out).
  TPixelDC* Surface = nullptr;
  std::shared_ptr<TPixelDC> Layer;
};
// After a context went back: the screen's drawing limits follow the context still held,
// or, with none, allow no drawing at all.
void ResetScreenState();

struct TState {
  std::unique_ptr<TBackend> Backend;
  std::unique_ptr<TPixelDC> Surface;  // the screen, as the windows that are not layered drew it
  std::unique_ptr<TPixelDC> Shown;    // the screen with the layered windows blended over it
  std::vector<TDCRecord> DCs;
  std::unordered_map<HWND, std::unique_ptr<TWnd>> Windows;
  HWND NextHandle = 0x100;
  HWND Desktop = 0;

  std::deque<MSG> Posted;
  std::deque<TInputEvent> RawInput;
  std::deque<MSG> InputMessages;
  bool QuitPosted = false;
  int QuitCode = 0;

  HWND Focus = 0;
  bool ImeShownOpen = true;  // what the backend was last told of the focused window's input method
  HWND Active = 0;
  HWND LastActive = 0;  // while the application is inactive
  HWND Capture = 0;
  bool AppActive = true;

  std::vector<TTimerRec> Timers;
  std::uintptr_t NextTimerId = 1;

  std::array<Byte, 256> KeyState{};
  TPoint CursorPos;
  // Alt went down and nothing else was pressed since: letting it go opens the menu bar.
  bool MenuKeyAlone = false;
  HCURSOR Cursor = 0;
  std::vector<String> NamedCursors;

  // Double-click detection.
  DWORD LastDownTime = 0;
  int LastDownButton = -1;
  TPoint LastDownPos;
  HWND LastDownWnd = 0;
  bool LastWasDouble = false;

  HWND TrackLeave = 0;
  TCaret Caret;
  std::vector<TScreenOverlay> Overlays;
  int NextOverlayToken = 1;
  int OverlaysSuspended = 0;

  UINT DoubleClickTime = 500;
  UINT WheelLines = 3;

  std::vector<TFilterRec> Filters;
  int NextFilterToken = 1;

  DWORD MessageTime = 0;
  TPoint MessagePos;
};

TState& State();
TWnd* Find(HWND Wnd);
// The window's rectangle and client origin in screen coordinates.
TRect ScreenRect(const TWnd& W);
TPoint ClientOrigin(const TWnd& W);
bool IsTopLevel(const TWnd& W);
// A top-level window with WS_EX_LAYERED: it and its children draw into its own surface,
// which the shown screen blends over what lies beneath it.
bool IsLayered(const TWnd& W);
// The surface a window draws into and the screen point of that surface's origin: the
// screen's (0, 0), or the window rectangle's corner of the layered window holding it, whose
// surface is made or brought to the window's size here (Layer gets it).
TPixelDC* DrawingSurface(const TWnd& W, TPoint& Origin, std::shared_ptr<TPixelDC>* Layer = nullptr);
// The top-level window that holds Wnd (Wnd itself for a top-level one).
HWND RootOf(HWND Wnd);
// Visible with every ancestor.
bool IsShown(const TWnd& W);
// Wnd is Ancestor or lies inside it.
bool IsSelfOrDescendant(HWND Ancestor, HWND Wnd);
// Window records die with DestroyWindow; these tidy the queue's references.
void ForgetWindow(HWND Wnd);
// Activation when a window is hidden or destroyed: the owner, else the front-most other
// visible, enabled top-level window.
void ActivateNextWindow(HWND Leaving);
// Moves a top-level window to the front of its band (topmost windows above the others),
// with its owned windows above it.
void BringToFront(HWND Wnd);
// Marks the area (screen coordinates) of Wnd and every window in front of it inside it as
// needing paint.
void InvalidateScreenArea(const TRect& Screen);
// The window became layered or stopped being so (its style, or its place in the tree).
void LayeringChanged(TWnd& W);
// The part of the screen a window may draw on: its window (or client) rectangle inside its
// ancestors' client areas and its region, less the windows in front of it and (ClipChildren)
// its own children. Screen coordinates.
TRegion VisibleRegion(const TWnd& W, bool Client, bool ClipChildren);
// A device context for a window (see GetDC); Extra further limits it (screen coordinates).
HDC AcquireDC(HWND Wnd, bool Client, const TRegion* Extra, bool OverChildren = false);
void DefaultErase(HWND Wnd, HDC DC);
void DefaultNcPaint(HWND Wnd);
// Window and control scroll bars (ScrollBars.cpp).
// Draws the window's own bars (and the corner between them) in its frame.
void PaintWindowScrollBars(const TWnd& W, HDC WindowDC);
// The mouse pressed a bar at a screen point: follows it until the button is let go,
// sending the scroll messages (arrows and pages repeat on the timer).
void TrackScrollBar(HWND Wnd, int Bar, TPoint Screen);
// The wheel turned over Wnd: scrolls its vertical (else horizontal) bar by the wheel lines;
// false when it has no bar with something to scroll.
bool WheelScroll(HWND Wnd, int WheelDelta);
// The default handling of a "SCROLLBAR" window (painting, mouse, keys); false for others.
bool ScrollBarControlProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result);

// Pending work for the loop: posted messages, input, paint, due timers or quit.
bool HasPendingMessages();

}  // namespace travel::ui
