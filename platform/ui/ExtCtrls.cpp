#include "platform/ui/ExtCtrls.h"

#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TTimer, TComponent)

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
  if (FId != 0) KillTimer(0, FId);
}

void TTimer::UpdateTimer() {
  if (FId != 0) KillTimer(0, FId);
  FId = 0;
  if (FEnabled && FInterval != 0 && FOnTimer) {
    FId = SetTimer(0, 0, FInterval, [this](HWND, UINT, std::uintptr_t, DWORD) {
      try {
        Timer();
      } catch (...) {
        HandleException(this);
      }
    });
  }
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  UpdateTimer();
}

void TTimer::Timer() {
  if (FOnTimer) FOnTimer(this);
}

// Frame3D

void Frame3D(HDC DC, TRect& R, COLORREF TopLeft, COLORREF BottomRight, int Width) {
  for (int i = 0; i < Width && R.Width() > 0 && R.Height() > 0; ++i) {
    DC->FillRect(Rect(R.Left, R.Top, R.Right - 1, R.Top + 1), SolidBrush(TopLeft));
    DC->FillRect(Rect(R.Left, R.Top, R.Left + 1, R.Bottom - 1), SolidBrush(TopLeft));
    DC->FillRect(Rect(R.Right - 1, R.Top, R.Right, R.Bottom), SolidBrush(BottomRight));
    DC->FillRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), SolidBrush(BottomRight));
    InflateRect(R, -1, -1);
  }
}

// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle() = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                 csDoubleClicks, csReplicatable};
  SetBounds(0, 0, 185, 41);
}

void TCustomPanel::Changed() {
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}
void TCustomPanel::SetBevelInner(TPanelBevel Value) {
  FBevelInner = Value;
  Changed();
}
void TCustomPanel::SetBevelOuter(TPanelBevel Value) {
  FBevelOuter = Value;
  Changed();
}
void TCustomPanel::SetBevelWidth(int Value) {
  FBevelWidth = std::max(1, Value);
  Changed();
}
void TCustomPanel::SetBorderWidth(int Value) {
  FBorderWidth = std::max(0, Value);
  Changed();
}

void TCustomPanel::AdjustClientRect(TRect& R) const {
  int inset = FBorderWidth + (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
  InflateRect(R, -inset, -inset);
}

void TCustomPanel::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  COLORREF face = ColorToRGB(Color());
  auto bevel = [&](TPanelBevel B) {
    if (B == bvNone) return;
    if (B == bvSpace) Frame3D(dc, r, face, face, FBevelWidth);
    else Frame3D(dc, r, B == bvLowered ? shadow : light, B == bvLowered ? light : shadow, FBevelWidth);
  };
  bevel(FBevelOuter);
  Frame3D(dc, r, face, face, FBorderWidth);
  bevel(FBevelInner);
  dc->FillRect(r, SolidBrush(face));
  if (Caption().empty()) return;
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  dc->SetBkMode(TRANSPARENT);
  dc->SelectFont(Font()->LogFont());
  dc->SetTextColor(ColorToRGB(Font()->Color()));
  dc->DrawText(Caption(), r, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | kAlign[FAlignment]);
}

void TCustomPanel::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) Invalidate();
  TCustomControl::Dispatch(Message);
}

// TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  ControlStyle().Include(csReplicatable);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  HDC dc = Canvas()->Handle();
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  COLORREF first = FStyle == bsLowered ? shadow : light;
  COLORREF second = FStyle == bsLowered ? light : shadow;
  int w = Width(), h = Height();
  auto line = [&](TRect R, COLORREF C) { dc->FillRect(R, SolidBrush(C)); };
  switch (FShape) {
    case bsBox: {
      TRect r = ClientRect();
      Frame3D(dc, r, first, second, 1);
      break;
    }
    case bsFrame: {
      // Etched: two offset frames.
      TRect outer = Rect(0, 0, w - 1, h - 1);
      TRect inner = Rect(1, 1, w, h);
      Frame3D(dc, inner, second, second, 1);
      Frame3D(dc, outer, first, first, 1);
      break;
    }
    case bsTopLine:
      line(Rect(0, 0, w, 1), first);
      line(Rect(0, 1, w, 2), second);
      break;
    case bsBottomLine:
      line(Rect(0, h - 2, w, h - 1), first);
      line(Rect(0, h - 1, w, h), second);
      break;
    case bsLeftLine:
      line(Rect(0, 0, 1, h), first);
      line(Rect(1, 0, 2, h), second);
      break;
    case bsRightLine:
      line(Rect(w - 2, 0, w - 1, h), first);
      line(Rect(w - 1, 0, w, h), second);
      break;
    case bsSpacer: break;
  }
}

TRAVEL_IMPLEMENT_CLASS(TCustomPanel, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TPanel, TCustomPanel)
TRAVEL_IMPLEMENT_CLASS(TBevel, TGraphicControl)
