#include "eh/editors/PopupListboxEh.h"

#include "eh/editors/SizeGripEh.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TPopupListboxEh, TCustomListBox)

TPopupListboxEh::TPopupListboxEh(TComponent* AOwner) : TCustomListBox(AOwner) {
  ControlStyle().Include(csReplicatable);
  SetStyle(lbOwnerDrawFixed);
  SetTabStop(false);
  FVisible = false;
  FSizeGrip = new TSizeGripEh(this);
  FSizeGrip->SetParent(this);
  FSizeGrip->OnParentResized = [this](TObject*) { FSizeGripResized = true; };
}

void TPopupListboxEh::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP | WS_CLIPCHILDREN | WS_BORDER;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WndParent = 0;
  Params.WindowClassStyle |= CS_SAVEBITS;
}

int TPopupListboxEh::FontTextHeight() {
  TBitmap b(1, 1);
  b.Canvas()->Font()->Assign(Font());
  return b.Canvas()->TextHeight("Qq");
}

int TPopupListboxEh::FrameHeight() const { return std::max(0, Height() - ClientHeight()); }

void TPopupListboxEh::SetRowCount(int N) {
  N = std::max(N, 1);
  int ih = ItemHeight() > 0 ? ItemHeight() : 16;
  int frame = HandleAllocated() ? FrameHeight() : 2;
  FRowCount = N;
  TCustomListBox::SetBounds(Left(), Top(), Width(), N * ih + frame);
}

void TPopupListboxEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  int ih = ItemHeight() > 0 ? ItemHeight() : FontTextHeight();
  int frame = HandleAllocated() ? FrameHeight() : 2;
  if (AWidth < GetSystemMetrics(SM_CXVSCROLL)) AWidth = GetSystemMetrics(SM_CXVSCROLL);
  if (ih > 0) {
    FRowCount = std::max(1, (AHeight - frame) / ih);
    AHeight = frame + FRowCount * ih;
  }
  TCustomListBox::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TPopupListboxEh::SetExtItems(TStrings* Value) {
  FExtItems = Value;
  if (Value != nullptr) {
    SetStyle(lbVirtualOwnerDraw);
    OnData = [this](TWinControl*, int Index, String& Data) {
      if (FExtItems != nullptr && Index >= 0 && Index < FExtItems->Count()) Data = FExtItems->Strings(Index);
    };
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
  TCanvas* c = Canvas();
  bool selected = State.Contains(odSelected);
  c->Brush()->SetColor(selected ? clHighlight : Color());
  c->Font()->SetColor(selected ? clHighlightText : Font()->Color());
  c->FillRect(Rect);
  int x = Rect.Left + 2;
  if (FImages != nullptr) {
    int image = Index;
    if (OnGetImageIndex) OnGetImageIndex(Owner(), Index, image);
    if (image >= 0 && image < FImages->Count())
      FImages->Draw(c, Rect.Left + 2, Rect.Top + (Rect.Height() - FImages->Height()) / 2, image, true);
    x = Rect.Left + FImages->Width() + 5;
  }
  if (Index >= 0 && Index < Count()) c->TextOut(x, Rect.Top, ItemText(Index));
}

void TPopupListboxEh::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    case WM_EH_SIZEGRIPPOSITION: FSizeGrip->ChangePosition(static_cast<int>(Message.WParam)); return;
    case WM_SIZE:
      TCustomListBox::Dispatch(Message);
      FSizeGrip->UpdatePosition();
      return;
    default: break;
  }
  TCustomListBox::Dispatch(Message);
}
