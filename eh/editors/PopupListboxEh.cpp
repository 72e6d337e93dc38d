#include "eh/editors/PopupListboxEh.h"

#include "eh/editors/SizeGripEh.h"
#include "eh/editors/ToolCtrlsEh.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TPopupListboxEh, TCustomListBox)
TRAVEL_IMPLEMENT_CLASS(TMRUListboxEh, TPopupListboxEh)

TPopupListboxEh::TPopupListboxEh(TComponent* AOwner) : TCustomListBox(AOwner) {
  ControlStyle().Include(csReplicatable);
  SetStyle(lbOwnerDrawFixed);
  SetTabStop(false);
  FVisible = false;
  FSizeGrip = new TSizeGripEh(this);
  FSizeGrip->SetParent(this);
}

void TPopupListboxEh::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP | WS_CLIPCHILDREN;
  // Without the raised frame a plain line borders the list.
  if (!Ctl3D()) Params.Style |= WS_BORDER;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WndParent = 0;
  Params.WindowClassStyle |= CS_SAVEBITS;
}

void TPopupListboxEh::DrawBorder() {
  if (!Ctl3D() || !HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  if (dc == nullptr) return;
  TRect r{0, 0, Width(), Height()};
  dc->DrawEdge(r, BDR_RAISEDOUTER, BF_RECT);
  InflateRect(r, -1, -1);
  dc->DrawEdge(r, BDR_RAISEDINNER, BF_RECT);
  ReleaseDC(Handle(), dc);
}

String TPopupListboxEh::GetExtItemText(int Index) {
  if (FExtItems == nullptr || Index < 0 || Index >= FExtItems->Count()) return String();
  return FExtItems->Strings(Index);
}

int TPopupListboxEh::FontTextHeight() {
  TBitmap b(1, 1);
  b.Canvas()->Font()->Assign(Font());
  return b.Canvas()->TextHeight("Qq");
}

int TPopupListboxEh::FrameHeight() const {
  // The frame of the window's styles (without the scroll bars) and the raised border.
  TCreateParams params;
  const_cast<TPopupListboxEh*>(this)->CreateParams(params);
  TRect r{0, 0, 0, 0};
  AdjustWindowRectEx(r, params.Style, false, params.ExStyle);
  return r.Height() + 2 * FBorderWidth;
}

void TPopupListboxEh::SetRowCount(int N) {
  N = std::max(N, 1);
  FRowCount = N;
  SetWindowSize(Left(), Top(), Width(), N * ItemHeight() + FrameHeight());
}

void TPopupListboxEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  int ih = ItemHeight() > 0 ? ItemHeight() : FontTextHeight();
  int frame = FrameHeight();
  if (ih > 0) {
    FRowCount = std::max(1, (AHeight - frame) / ih);
    AHeight = frame + FRowCount * ih;
  }
  SetWindowSize(ALeft, ATop, AWidth, AHeight);
}

void TPopupListboxEh::SetWindowSize(int ALeft, int ATop, int AWidth, int AHeight) {
  // The window is never smaller than a scroll bar is wide, or high.
  TCustomListBox::SetBounds(ALeft, ATop, std::max(AWidth, GetSystemMetrics(SM_CXVSCROLL)),
                            std::max(AHeight, GetSystemMetrics(SM_CYHSCROLL)));
}

void TPopupListboxEh::SetExtItems(TStrings* Value) {
  FExtItems = Value;
  if (Value != nullptr) {
    SetStyle(lbVirtualOwnerDraw);
    OnData = [this](TWinControl*, int Index, String& Data) { Data = GetExtItemText(Index); };
    SetCount(Value->Count());
  } else {
    OnData = nullptr;
    SetStyle(lbOwnerDrawFixed);
  }
  Invalidate();
}

void TPopupListboxEh::ShowAt(TPoint P) {
  HandleNeeded();
  FVisible = true;
  SetWindowPos(Handle(), HWND_TOPMOST, P.X, P.Y, Width(), Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FLeft = P.X;
  FTop = P.Y;
  if (ItemIndex() >= 0) SetItemIndex(ItemIndex());
  // The popup is shown around the usual showing rules: its grip's window follows by hand.
  FSizeGrip->HandleNeeded();
  FSizeGrip->UpdatePosition();
  ShowWindow(FSizeGrip->Handle(), FSizeGrip->Visible() ? SW_SHOWNA : SW_HIDE);
  Invalidate();
}

void TPopupListboxEh::HidePopup() {
  FVisible = false;
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

bool TPopupListboxEh::PopupShown() const { return FVisible && HandleAllocated() && IsWindowVisible(FHandle); }

void TPopupListboxEh::KeyPress(char32_t& Key) {
  if (Key == 8 || Key == 27) {
    FSearchText.clear();
    return;
  }
  if (Key < 32) return;
  std::uint32_t now = GetTickCount();
  if (now - FSearchTickCount > 2000) FSearchText.clear();
  FSearchTickCount = now;
  if (Utf8Length(FSearchText) < 32) FSearchText += Utf32ToUtf8(std::u32string(1, Key));
  for (int i = 0; i < Count(); ++i) {
    String item = ItemText(i);
    if (AnsiCompareText(Utf8Copy(item, 1, Utf8Length(FSearchText)), FSearchText) == 0) {
      SetItemIndex(i);
      break;
    }
  }
  Key = 0;
}

void TPopupListboxEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomListBox::MouseMove(Shift, X, Y);
  TPoint p{X, Y};
  if (p == FLastMousePos) return;
  FLastMousePos = p;
  if (Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle)) return;
  int i = ItemAtPos(p, true);
  if (i >= 0 && i != ItemIndex()) SetItemIndex(i);
}

bool TPopupListboxEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomListBox::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  SetTopIndex(std::max(0, TopIndex() + (WheelDelta < 0 ? 1 : -1)));
  return true;
}

void TPopupListboxEh::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  // The list never has the focus yet shows itself as focused: the current item carries the
  // focus rectangle.
  const bool current = Index == ItemIndex() && !State.Contains(odFocused);
  TCanvas* c = Canvas();
  if (FImages == nullptr) {
    TCustomListBox::DrawItem(Index, Rect, State);
    if (current) c->DrawFocusRect(Rect);
    return;
  }
  const bool selected = State.Contains(odSelected);
  c->Brush()->SetColor(selected ? clHighlight : Color());
  c->Font()->SetColor(selected ? clHighlightText : Font()->Color());
  // The images stand in a column of their own at the item's start (its right end when the
  // list reads from right to left); the text and the focus take the rest.
  const bool rtl = UseRightToLeftAlignment();
  const int column = FImages->Width() + 4;
  TRect images = Rect, text = Rect;
  if (rtl) {
    images.Left = Rect.Right - column;
    text.Right = images.Left;
  } else {
    images.Right = Rect.Left + column;
    text.Left = images.Right;
  }
  c->FillRect(Rect);
  int image = Index;
  if (OnGetImageIndex) OnGetImageIndex(Owner(), Index, image);
  DrawImageListItem(c, images, FImages, selected, image);
  const String s = Index >= 0 && Index < Count() ? ItemText(Index) : String();
  const int x = rtl ? text.Right - 2 - c->TextWidth(s) : Rect.Left + FImages->Width() + 5;
  c->TextRect(text, x, text.Top, s);
  if (current) c->DrawFocusRect(text);
}

void TPopupListboxEh::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    case WM_EH_SIZEGRIPPOSITION: FSizeGrip->ChangePosition(static_cast<int>(Message.WParam)); return;
    case WM_NCCALCSIZE:
      // The raised border takes its width on every side.
      TCustomListBox::Dispatch(Message);
      if (auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)) InflateRect(p->rgrc[0], -FBorderWidth, -FBorderWidth);
      return;
    case WM_NCPAINT:
      TCustomListBox::Dispatch(Message);
      DrawBorder();
      return;
    case CM_CTL3DCHANGED:
      // The window is made again for the other frame.
      FBorderWidth = Ctl3D() ? 2 : 0;
      TCustomListBox::Dispatch(Message);
      return;
    case WM_SIZE:
      TCustomListBox::Dispatch(Message);
      FSizeGrip->UpdatePosition();
      // Whoever sized the shown list (its grip or a handler), its owner keeps the size.
      FSizeGripResized = true;
      return;
    default: break;
  }
  TCustomListBox::Dispatch(Message);
}

// TMRUListboxEh

TMRUListboxEh::TMRUListboxEh(TComponent* AOwner) : TPopupListboxEh(AOwner) {
  FScrollBar = new TScrollBar(this);
  FScrollBar->ControlStyle().Include(csReplicatable);
  FScrollBar->SetKind(sbVertical);
  FScrollBar->SetTabStop(false);
  FScrollBar->SetVisible(false);
  FScrollBar->SetBounds(0, 0, GetSystemMetrics(SM_CXVSCROLL), 0);
  FScrollBar->SetParent(this);
  FScrollBarOwnProc = FScrollBar->WindowProc;
  FScrollBar->WindowProc = [this](TMessage& m) { ScrollBarWindowProc(m); };
}

// The bar outlives the list's own part (it goes with the components the list owns): its
// messages go back to its own procedure.
TMRUListboxEh::~TMRUListboxEh() { FScrollBar->WindowProc = std::move(FScrollBarOwnProc); }

void TMRUListboxEh::CreateParams(TCreateParams& Params) {
  TPopupListboxEh::CreateParams(Params);
  Params.Style &= ~(WS_VSCROLL | WS_HSCROLL);
}

void TMRUListboxEh::UpdateScrollBarPos() {
  if (!HandleAllocated()) return;
  TFlagGuard lock(FScrollBarMoveLock, true);
  const TRect c = ClientRect();
  const int w = GetSystemMetrics(SM_CXVSCROLL);
  int top = c.Top, bottom = c.Bottom;
  const TSizeGripEh* grip = SizeGrip();
  if (grip->Position() == 2) bottom = std::max(top, grip->Top());
  else if (grip->Position() == 1) top = std::min(bottom, grip->Top() + grip->Height());
  FScrollBar->SetBounds(c.Right - w, top, w, bottom - top);
}

void TMRUListboxEh::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  UpdateScrollBarPos();
  const int rows = ClientHeight() / std::max(1, ItemHeight());
  const int count = Count();
  TSizeGripEh* grip = SizeGrip();
  if (count > 0 && rows < count) {
    FScrollBar->SetPageSize(0);
    FScrollBar->SetParams(std::min(TopIndex(), count - 1), 0, count - 1);
    FScrollBar->SetPageSize(rows);
    FScrollBar->SetVisible(true);
    FScrollBar->HandleNeeded();
    ShowWindow(FScrollBar->Handle(), SW_SHOWNA);
    grip->SetTriangleWindow(grip->Position() != 1 && grip->Position() != 2);
  } else {
    FScrollBar->SetVisible(false);
    grip->SetTriangleWindow(true);
  }
}

void TMRUListboxEh::ScrollBarWindowProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_VSCROLL: {
      // The bar's request scrolls the list; the bar then shows where the list stands.
      const int code = static_cast<int>(Message.WParamLo());
      if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(FScrollBar->Handle(), SB_CTL, si);
        SetTopIndex(si.nTrackPos);
      } else if (code != SB_ENDSCROLL) {
        Perform(WM_VSCROLL, MAKEWPARAM(static_cast<Word>(code), 0), 0);
      }
      Message.Result = 0;
      return;
    }
    case WM_WINDOWPOSCHANGED: {
      // Moved or sized by someone else than the list: back beside the grip.
      const auto* wp = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
      const bool moved = wp != nullptr && (wp->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE);
      if (moved && !FScrollBarMoveLock && HandleAllocated()) {
        UpdateScrollBarPos();
        UpdateScrollBar();
        return;
      }
      break;
    }
    default: break;
  }
  if (FScrollBarOwnProc) FScrollBarOwnProc(Message);
}

void TMRUListboxEh::Dispatch(TMessage& Message) {
  TPopupListboxEh::Dispatch(Message);
  // The list was sized (its grip dragged) or the grip went to another corner: the bar
  // follows, beside the grip at the right edge, a page as long as the rows shown.
  if (Message.Msg == WM_SIZE || Message.Msg == WM_EH_SIZEGRIPPOSITION) UpdateScrollBar();
}
