#include "app/shell/ServerWait.h"

#include <memory>

#include "platform/db/ADODB.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WindowSystem.h"

TRAVEL_IMPLEMENT_CLASS(TServerWaitWindow, THintWindow)

namespace {

const char* const WaitingText = "正在等待数据库服务器…";

std::unique_ptr<TServerWaitWindow>& WaitWindow() {
  static std::unique_ptr<TServerWaitWindow> window;
  return window;
}

}  // namespace

TServerWaitWindow::TServerWaitWindow(TComponent* AOwner) : THintWindow(AOwner) {
  SetColor(clBtnFace);
  Font()->SetColor(clWindowText);
  SetCaption(WaitingText);
}

void TServerWaitWindow::ShowWaited(int WaitedMs) {
  FWaitedText = Format("已等待 %d 秒", {WaitedMs / 1000});
  const int width = 260, height = 64;
  TRect work = Screen ? Screen->WorkAreaRect() : Rect(0, 0, width, height);
  int left = work.Left + (work.Width() - width) / 2, top = work.Top + (work.Height() - height) / 2;
  ActivateHint(Rect(left, top, left + width, top + height), WaitingText);
  PresentScreen();
}

void TServerWaitWindow::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  dc->FillRect(r, SolidBrush(ColorToRGB(Color())));
  dc->SetBkMode(TRANSPARENT);
  dc->SelectFont(Font()->LogFont());
  dc->SetTextColor(ColorToRGB(Font()->Color()));
  TRect top = Rect(r.Left, r.Top + 8, r.Right, r.Top + r.Height() / 2 + 2);
  TRect bottom = Rect(r.Left, top.Bottom, r.Right, r.Bottom - 8);
  dc->DrawText(Caption(), top, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc->DrawText(FWaitedText, bottom, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void ShowWhileWaitingForServer(TADOConnection* Connection) {
  Connection->OnWaitForServer = [](TADOConnection*, int WaitedMs) {
    auto& window = WaitWindow();
    if (WaitedMs < 0) {
      window.reset();
      return;
    }
    if (WaitedMs < ServerWaitShownAfterMs) return;
    if (!window) window = std::make_unique<TServerWaitWindow>(nullptr);
    window->ShowWaited(WaitedMs);
  };
}

TServerWaitWindow* ShownServerWaitWindow() {
  auto& window = WaitWindow();
  return window && window->IsHintShown() ? window.get() : nullptr;
}
