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
const char* const CancelHintText = "服务器一直没有回答时, 可以点\"取消\"放弃这次操作.";
const char* const CancellingText = "正在取消, 请稍候…";
constexpr int WindowClientWidth = 320, WindowClientHeight = 108;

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

TServerWaitWindow::~TServerWaitWindow() { ReleaseWindows(); }

// A caption with its close box, as a dialog has.
void TServerWaitWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  Params.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_DLGMODALFRAME;
}

TRect TServerWaitWindow::CancelButtonRect() const {
  return Bounds((WindowClientWidth - 75) / 2, WindowClientHeight - 25 - 10, 75, 25);
}

void TServerWaitWindow::ShowWaited(int WaitedMs) {
  FWaitedText = Format("已等待 %d 秒", {WaitedMs / 1000});
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  const int width = WindowClientWidth + 2 * frame, height = WindowClientHeight + 2 * frame + GetSystemMetrics(SM_CYCAPTION);
  TRect work = Screen ? Screen->WorkAreaRect() : Rect(0, 0, width, height);
  int left = work.Left + (work.Width() - width) / 2, top = work.Top + (work.Height() - height) / 2;
  if (!FWaiting) {
    FWaiting = true;
    // The program's other windows take no mouse input while it waits (a click there could
    // only start another command in the middle of this one); they are not greyed.
    HandleNeeded();
    // It is the window the operator deals with now: its caption is drawn active, and the
    // window whose command waits is drawn inactive under it until the wait ends, as under
    // any dialog. The focus stays where it is.
    FDimmed = GetActiveWindow();
    if (FDimmed == Handle()) FDimmed = 0;
    if (FDimmed != 0) SendMessage(FDimmed, WM_NCACTIVATE, 0, 0);
    for (HWND h = GetTopWindow(0); h != 0; h = GetWindow(h, GW_HWNDNEXT)) {
      if (h == Handle() || !IsWindowVisible(h) || !IsWindowEnabled(h)) continue;
      SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) | WS_DISABLED);
      FHeld.push_back(h);
    }
    if (Screen) {
      FSavedCursor = Screen->Cursor();
      Screen->SetCursor(crDefault);
    }
  }
  ActivateHint(Rect(left, top, left + width, top + height), WaitingText);
  SendMessage(Handle(), WM_NCACTIVATE, 1, 0);
  PresentScreen();
}

void TServerWaitWindow::EndWait() {
  if (!FWaiting) return;
  // What the operator did meanwhile was for a busy program: it goes, and does not reach
  // the windows once they take input again.
  TakeInput();
  ReleaseWindows();
  ReleaseHandle();
}

void TServerWaitWindow::ReleaseWindows() {
  if (!FWaiting) return;
  FWaiting = false;
  for (HWND h : FHeld)
    if (IsWindow(h)) SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) & ~WS_DISABLED);
  FHeld.clear();
  if (FDimmed != 0 && IsWindow(FDimmed) && GetActiveWindow() == FDimmed) SendMessage(FDimmed, WM_NCACTIVATE, 1, 0);
  FDimmed = 0;
  if (Screen) Screen->SetCursor(FSavedCursor);
}

void TServerWaitWindow::TakeInput() {
  if (TBackend* backend = Backend()) backend->PollInput();
  const HWND self = HandleAllocated() ? Handle() : 0;
  auto ours = [&](HWND Wnd) { return self != 0 && (Wnd == self || IsChild(self, Wnd)); };
  MSG msg;
  // Keys go to the window with the focus, which is the program's: only Esc counts.
  while (PeekMessage(msg, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) ChooseCancel();
  const std::pair<UINT, UINT> mouse[] = {{WM_MOUSEFIRST, WM_MOUSELAST}, {WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK}};
  for (auto [first, last] : mouse)
    while (PeekMessage(msg, 0, first, last, PM_REMOVE))
      if (ours(msg.hwnd)) DispatchMessage(msg);
  // What the window sent itself (the close box's command) and its paint.
  if (self != 0)
    while (PeekMessage(msg, self, 0, 0, PM_REMOVE)) DispatchMessage(msg);
  PresentScreen();
}

void TServerWaitWindow::ChooseCancel() {
  if (FCancelChosen) return;
  FCancelChosen = true;
  Invalidate();
}

void TServerWaitWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST:
      // Not a hint that the mouse passes through: its caption, close box and 取消 are there.
      TCustomControl::Dispatch(Message);
      return;
    case WM_MOUSEACTIVATE:
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_CLOSE:
      ChooseCancel();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (PtInRect(CancelButtonRect(), Message.Pos()) && !FCancelChosen) {
        FButtonDown = true;
        FPressed = true;
        SetCapture(Handle());
        Invalidate();
      }
      return;
    case WM_MOUSEMOVE:
      if (FButtonDown && FPressed != PtInRect(CancelButtonRect(), Message.Pos())) {
        FPressed = !FPressed;
        Invalidate();
      }
      return;
    case WM_LBUTTONUP:
      if (FButtonDown) {
        FButtonDown = false;
        ReleaseCapture();
        if (FPressed) ChooseCancel();
        FPressed = false;
        Invalidate();
      }
      return;
    default: break;
  }
  THintWindow::Dispatch(Message);
}

void TServerWaitWindow::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  dc->FillRect(r, SolidBrush(ColorToRGB(Color())));
  dc->SetBkMode(TRANSPARENT);
  dc->SelectFont(Font()->LogFont());
  dc->SetTextColor(ColorToRGB(Font()->Color()));
  TRect waited = Rect(r.Left + 12, r.Top + 10, r.Right - 12, r.Top + 30);
  TRect hint = Rect(r.Left + 12, waited.Bottom + 2, r.Right - 12, waited.Bottom + 24);
  dc->DrawText(FWaitedText, waited, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc->DrawText(FCancelChosen ? CancellingText : CancelHintText, hint, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  TRect button = CancelButtonRect();
  UINT state = DFCS_BUTTONPUSH;
  if (FPressed) state |= DFCS_PUSHED;
  if (FCancelChosen) state |= DFCS_INACTIVE;
  dc->DrawFrameControl(button, DFC_BUTTON, state);
  TRect text = CancelButtonRect();
  if (FPressed) OffsetRect(text, 1, 1);
  if (FCancelChosen) dc->SetTextColor(ColorToRGB(clGrayText));
  dc->DrawText("取消", text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void ShowWhileWaitingForServer(TADOConnection* Connection) {
  Connection->OnWaitForServer = [](TADOConnection* Sender, int WaitedMs) {
    auto& window = WaitWindow();
    if (WaitedMs < 0) {
      // Also told while a failure of the statement unwinds: nothing may escape from here.
      try {
        if (window) window->EndWait();
      } catch (...) {
      }
      window.reset();
      return;
    }
    if (WaitedMs < ServerWaitShownAfterMs) return;
    if (!window) window = std::make_unique<TServerWaitWindow>(nullptr);
    window->ShowWaited(WaitedMs);
    window->TakeInput();
    if (window->CancelChosen()) Sender->CancelWait();
  };
}

TServerWaitWindow* ShownServerWaitWindow() {
  auto& window = WaitWindow();
  return window && window->IsHintShown() ? window.get() : nullptr;
}
