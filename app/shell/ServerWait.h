// The small window that tells the operator the program is waiting for the database server:
// shown when a statement or a connection has waited a few seconds, gone when the server
// answered (or was given up, which the command then tells).
#pragma once

#include "platform/ui/Controls.h"

class TADOConnection;

// After how long a wait the window shows.
inline constexpr int ServerWaitShownAfterMs = 3000;

// "正在等待数据库服务器…" and the seconds waited, in front of every window and without
// taking the focus from the window whose command waits.
class TServerWaitWindow : public THintWindow {
  TRAVEL_CLASS(TServerWaitWindow, THintWindow)
public:
  explicit TServerWaitWindow(TComponent* AOwner = nullptr);
  // Shows the window (centred on the work area) with the time waited, and puts it on the
  // screen at once: no message loop runs while the program waits.
  void ShowWaited(int WaitedMs);
  // The second line: "已等待 N 秒".
  const String& WaitedText() const { return FWaitedText; }

protected:
  void Paint() override;

private:
  String FWaitedText;
};

// Shows the window for the connection's long waits.
void ShowWhileWaitingForServer(TADOConnection* Connection);
// The window while it shows (null when no wait is long enough).
TServerWaitWindow* ShownServerWaitWindow();
