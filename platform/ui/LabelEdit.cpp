/*
 * An edit that its host shows for one rename and then hides. Start places and focuses it; Enter,
 * Esc or a loss of focus calls FFinish, and the host answers by reading the text and calling Stop.
 */
#include "platform/ui/LabelEdit.h"

#include "platform/gfx/Graphics.h"

TLabelEdit::TLabelEdit(TWinControl* AOwner, std::function<void(bool Cancel)> Finish)
    : TCustomEdit(AOwner), FHost(AOwner), FFinish(std::move(Finish)) {
  FVisible = false;
  SetTabStop(false);
}

void TLabelEdit::Start(const TRect& R, const String& Text) {
  if (Parent() != FHost) SetParent(FHost);
  Font()->Assign(FHost->Font());
  SetBoundsRect(R);
  SetText(Text);
  SetVisible(true);
  SetFocus();
  SelectAll();
}

void TLabelEdit::Stop() {
  // Read before hiding, which can itself take the focus away.
  bool hadFocus = Focused();
  SetVisible(false);
  if (hadFocus && FHost->CanFocus()) FHost->SetFocus();
}

void TLabelEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS; return;
    case WM_KILLFOCUS:
      TCustomEdit::Dispatch(Message);
      // Once Stop has hidden the edit, a late focus loss must not finish it again.
      if (Visible()) FFinish(false);
      return;
    default: break;
  }
  TCustomEdit::Dispatch(Message);
}

void TLabelEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    FFinish(Key == VK_ESCAPE);
    Key = 0;
    return;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TLabelEdit::KeyPress(char32_t& Key) {
  // KeyDown has already acted on Enter and Esc; their characters must not reach the text.
  if (Key == U'\r' || Key == 27) {
    Key = 0;
    return;
  }
  TCustomEdit::KeyPress(Key);
}

TRAVEL_IMPLEMENT_CLASS(TLabelEdit, TCustomEdit)
