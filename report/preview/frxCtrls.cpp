#include "report/preview/frxCtrls.h"

#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TfrxScrollWin, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TfrxCustomComboBox, TCustomComboBox)
TRAVEL_IMPLEMENT_CLASS(TfrxComboBox, TfrxCustomComboBox)

TfrxScrollWin::TfrxScrollWin(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
}

void TfrxScrollWin::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
  Params.Style |= WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL;
}

void TfrxScrollWin::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateBar(SB_HORZ);
  UpdateBar(SB_VERT);
}

void TfrxScrollWin::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

void TfrxScrollWin::UpdateBar(int Bar) {
  if (!HandleAllocated()) return;
  bool horz = Bar == SB_HORZ;
  int max = horz ? FHScrollMax : FVScrollMax;
  int page = horz ? FHScrollPage : FVScrollPage;
  int pos = horz ? FHScrollPos : FVScrollPos;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  si.nMax = max < page ? 0 : max;
  si.nPage = static_cast<UINT>(std::max(page, 0));
  si.nPos = pos;
  si.nTrackPos = pos;
  SetScrollInfo(Handle(), Bar, si, true);
}

void TfrxScrollWin::SetHScrollPage(int Value) {
  FHScrollPage = Value;
  UpdateBar(SB_HORZ);
  // A page that grew may leave the position beyond the range.
  SetHScrollPos(FHScrollPos);
}

void TfrxScrollWin::SetVScrollPage(int Value) {
  FVScrollPage = Value;
  UpdateBar(SB_VERT);
  SetVScrollPos(FVScrollPos);
}

void TfrxScrollWin::SetHScrollMax(int Value) {
  FHScrollMax = Value;
  UpdateBar(SB_HORZ);
  SetHScrollPos(FHScrollPos);
}

void TfrxScrollWin::SetVScrollMax(int Value) {
  FVScrollMax = Value;
  UpdateBar(SB_VERT);
  SetVScrollPos(FVScrollPos);
}

void TfrxScrollWin::SetHScrollPos(int Value) {
  Value = std::max(std::min(Value, FHScrollMax - FHScrollPage), 0);
  if (Value == FHScrollPos) return;
  FHScrollPos = Value;
  if (HandleAllocated()) SetScrollPos(Handle(), SB_HORZ, Value, true);
  HScrolled(Value);
}

void TfrxScrollWin::SetVScrollPos(int Value) {
  Value = std::max(std::min(Value, FVScrollMax - FVScrollPage), 0);
  if (Value == FVScrollPos) return;
  FVScrollPos = Value;
  if (HandleAllocated()) SetScrollPos(Handle(), SB_VERT, Value, true);
  VScrolled(Value);
}

void TfrxScrollWin::ScrollMessage(int Bar, int Code, int Pos16) {
  bool horz = Bar == SB_HORZ;
  int pos = horz ? FHScrollPos : FVScrollPos;
  switch (Code) {
    case SB_LINEUP: pos -= FSmallChange; break;
    case SB_LINEDOWN: pos += FSmallChange; break;
    case SB_PAGEUP: pos -= FLargeChange; break;
    case SB_PAGEDOWN: pos += FLargeChange; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The full track position; the message's 16 bits only when the bar cannot say.
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      pos = HandleAllocated() && GetScrollInfo(Handle(), Bar, si) ? si.nTrackPos : Pos16;
      break;
    }
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = horz ? FHScrollMax : FVScrollMax; break;
    default: return;
  }
  if (horz) SetHScrollPos(pos);
  else SetVScrollPos(pos);
}

void TfrxScrollWin::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      ScrollMessage(Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, static_cast<int>(LOWORD(Message.WParam)),
                    static_cast<int>(HIWORD(Message.WParam)));
      Message.Result = 0;
      return;
    case WM_ERASEBKGND:
      // Paint covers everything.
      Message.Result = 1;
      return;
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------

TfrxCustomComboBox::TfrxCustomComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  SetWidth(100);
}

void TfrxCustomComboBox::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  if (auto* edit = EditControl()) edit->SetReadOnly(Value);
}

void TfrxCustomComboBox::SetTextIndent(int Value) {
  FTextIndent = Value;
  Invalidate();
}

bool TfrxCustomComboBox::Highlighted() const {
  return DroppedDown() || Focused() || FMouseInControl;
}

void TfrxCustomComboBox::PaintWindow(const PAINTSTRUCT& PS) {
  HDC dc = PS.hdc;
  int w = Width(), h = Height();
  TRect client = Rect(0, 0, w, h);
  TRect button = Rect(w - FDropButtonWidth - 2, 2, w - 2, h - 2);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  if (!Enabled()) {
    dc->FillRect(client, SolidBrush(face));
    dc->FrameRect(client, SolidBrush(GetSysColor(COLOR_WINDOW)));
  } else {
    TRect inner = Rect(2, 2, w - 2, h - 2);
    dc->FillRect(inner, SolidBrush(ColorToRGB(Color())));
    if (FTextIndent > 0) dc->FillRect(Rect(3, 3, FTextIndent + 3, h - 3), SolidBrush(GetSysColor(COLOR_WINDOW)));
    if (Highlighted()) {
      TRect edge = client;
      dc->DrawEdge(edge, BDR_SUNKENOUTER, BF_RECT);
      dc->FillRect(button, SolidBrush(face));
      TRect b = button;
      dc->DrawEdge(b, DroppedDown() ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    } else {
      dc->FrameRect(client, SolidBrush(face));
      dc->FrameRect(Rect(1, 1, w - 1, h - 1), SolidBrush(face));
      dc->FillRect(button, SolidBrush(face));
    }
  }
  if (!HasEdit()) {
    TRect t = Rect(FTextIndent + 3, 3, button.Left - 1, h - 3);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(ColorToRGB(Font()->Color()));
    dc->DrawText(Text(), t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  // The arrow: three lines of 5, 3 and 1 pixels.
  int shift = DroppedDown() ? 1 : 0;
  int x = w - FDropButtonWidth - 4 + FDropButtonWidth / 2 + shift, y = 1 + (h - 4) / 2 + shift;
  for (int i = 0; i < 3; ++i) dc->FillRect(Rect(x + i, y + i, x + 5 - i, y + i + 1), SolidBrush(RGB(0, 0, 0)));
}

void TfrxCustomComboBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      FMouseInControl = Message.Msg == CM_MOUSEENTER;
      TCustomComboBox::Dispatch(Message);
      Invalidate();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_TEXTCHANGED:
      TCustomComboBox::Dispatch(Message);
      Invalidate();
      return;
    default: break;
  }
  TCustomComboBox::Dispatch(Message);
}
