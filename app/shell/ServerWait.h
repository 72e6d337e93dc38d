// The small window that tells the operator the program is waiting for the database server:
// shown when a statement or a connection has waited a few seconds, gone when the server
// answered (or was given up, which the command then tells). It offers 取消: the operator
// can give the wait up.
#pragma once

#include "platform/ui/Controls.h"

class TADOConnection;

// After how long a wait the window shows.
inline constexpr int ServerWaitShownAfterMs = 3000;

// "正在等待数据库服务器…" in its title, the seconds waited and 取消, in front of every window
// and without taking the focus from the window whose command waits. While it shows no
// message loop runs: the window takes the operator's input itself (TakeInput), and the
// program's other windows take none.
class TServerWaitWindow : public THintWindow {
  TRAVEL_CLASS(TServerWaitWindow, THintWindow)
public:
  explicit TServerWaitWindow(TComponent* AOwner = nullptr);
  ~TServerWaitWindow() override;
  // Shows the window (centred on the work area) with the time waited, and puts it on the
  // screen at once. The first time, the program's other windows stop taking the mouse and
  // the mouse pointer is the arrow over it.
  void ShowWaited(int WaitedMs);
  // The second line: "已等待 N 秒".
  const String& WaitedText() const { return FWaitedText; }
  // The input that came since the last look: the window's own goes through (取消, the
  // close box); Esc anywhere gives the wait up; everything else is dropped, since the
  // program is busy. Nothing else of the program runs here.
  void TakeInput();
  // The operator gave the wait up (取消, Esc or the close box).
  bool CancelChosen() const { return FCancelChosen; }
  // Where 取消 is, in client coordinates.
  TRect CancelButtonRect() const;
  // The other windows take input again and the pointer is as it was (also when the
  // window is freed).
  void EndWait();

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;

private:
  void ChooseCancel();
  void ReleaseWindows();
  String FWaitedText;
  bool FCancelChosen = false;
  bool FButtonDown = false;
  bool FPressed = false;
  bool FWaiting = false;
  std::vector<HWND> FHeld;  // the windows that take no mouse input meanwhile
  HWND FDimmed = 0;         // the active window, drawn inactive meanwhile
  TCursor FSavedCursor = crDefault;
};

// Shows the window for the connection's long waits; 取消 there gives the wait up
// (TADOConnection::CancelWait).
void ShowWhileWaitingForServer(TADOConnection* Connection);
// The window while it shows (null when no wait is long enough).
TServerWaitWindow* ShownServerWaitWindow();
