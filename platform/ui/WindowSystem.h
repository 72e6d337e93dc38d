// The window system's machinery around the calls of WinApi.h: the backend that owns the
// screen and supplies input, the input queue the backend fills, and the message
// pre-filter chain that stands in for the original's thread hooks.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/WinApi.h"

// A screen and its input: headless (a pixel buffer, input from tests) or a real window.
class TBackend {
public:
  virtual ~TBackend() = default;
  virtual TSize ScreenSize() const = 0;
  // The part of the screen that windows are maximized into.
  virtual TRect WorkArea() const { return Rect(0, 0, ScreenSize().cx, ScreenSize().cy); }
  // The loop has nothing to do. Supply input (InputMouseMove ...) and return true, or return
  // false when none will ever come. TimeoutMs is the time to the next timer (-1: none).
  virtual bool WaitForInput(int TimeoutMs) = 0;
  // Takes the input that has come so far, without waiting and without running anything the
  // loop would (for work that polls while the loop cannot run, such as a wait for a server).
  virtual void PollInput() {}
  // The cursor shape to show changed.
  virtual void CursorChanged(HCURSOR Cursor) { (void)Cursor; }
  // Shows the screen's pixels as the windows drew them now (ShownScreen). A display that
  // shows them on its own (while the message loop waits for input) needs this only for
  // work done without the loop.
  virtual void Present() {}
  // The text clipboard (the headless backend keeps it in memory).
  virtual String ClipboardText() { return FClipboard; }
  virtual void SetClipboardText(const String& Text) { FClipboard = Text; }
  // The short warning sound of a refused key or click (MessageBeep); silent where the
  // backend has no sound.
  virtual void Beep() {}
  // The input method in effect was opened (the desktop's input method composes the typed
  // text) or closed (keys type plain characters).
  virtual void TextInputChanged(bool Open) { (void)Open; }

private:
  String FClipboard;
};

// Installs a backend and starts a fresh window system on it: every window of the previous
// one is destroyed, the queues, timers, key states and filters are cleared.
void InstallBackend(std::unique_ptr<TBackend> Backend);
TBackend* Backend();
class TPixelDC;
// The screen's pixels, as the windows have drawn them (null without a backend); layered
// windows draw into surfaces of their own instead.
TPixelDC* ScreenSurface();
// The screen as it is shown: the screen surface with each layered window blended over
// it, back to front, under the plain windows in front of it. Without a layered window
// this is the screen surface itself; otherwise it is made anew at each call.
const TPixelDC* ShownScreen();
// Paints every window that waits for paint and shows the screen at once: for the moments
// the program works without its message loop (the splash while it connects).
void PresentScreen();
// Marks drawn straight on the screen over every window, which saved the pixels they cover
// to give them back when they go (a dragged picture): the window system takes them off
// (Hide) before a window paints, before the pixels of a window move and before the caret
// blinks, and puts them back (Show) after, so that what they saved stays what the windows
// show. The newest goes first and comes back last; a paint inside a paint takes them off
// once. Either call may come when the mark is already so (a mark that put itself back in
// the middle of a paint), and must then do nothing. Returns the token that removes it; a
// removed mark is no longer called, and a token of a window system since replaced removes
// nothing.
int AddScreenOverlay(std::function<void()> Hide, std::function<void()> Show);
void RemoveScreenOverlay(int Token);
// Destroys every window and empties the queues (the program's end, and between tests).
void ShutdownWindowSystem();
// The screen changed size (the program's window was resized): the desktop follows and
// everything paints again; maximized windows keep filling the work area.
void ResizeScreen(TSize Size);

// Input, queued as the hardware delivered it; it becomes messages when the queue is read,
// against the capture, focus and windows of that moment.
enum TMouseButton { mbLeft, mbRight, mbMiddle };
void InputMouseMove(TPoint ScreenPos);
void InputMouseButton(TMouseButton Button, bool Down);
void InputMouseWheel(int Delta);
void InputKey(Word VirtKey, bool Down);
// Text from the keyboard or the input method, delivered as one WM_CHAR per character.
void InputText(const String& Text);
// The program gained or lost the user's attention (another program became active).
void InputAppActivate(bool Active);
// True when input waits to become messages.
bool HasQueuedInput();

// The message pre-filter chain. Filters run newest first and see messages before their
// windows do:
// - GetMessage filters see each message taken from the queue (Removed: taken with
//   PM_REMOVE) and may change it (a message turned into WM_NULL does nothing);
// - CallWndProc filters see each sent message before its window procedure; a filter that
//   returns true has handled it and its Result is the answer;
// - Mouse filters see each mouse message taken from the queue; true discards it.
using TGetMessageFilter = std::function<void(MSG& Msg, bool Removed)>;
using TCallWndProcFilter = std::function<bool(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result)>;
using TMouseFilter = std::function<bool(const MSG& Msg)>;
int AddGetMessageFilter(TGetMessageFilter Filter);
int AddCallWndProcFilter(TCallWndProcFilter Filter);
int AddMouseFilter(TMouseFilter Filter);
// Removes a filter by the token its Add… call returned; unknown tokens are ignored.
void RemoveMessageFilter(int Token);
