/*
 * Implements the standard controls over the window system: labels, group boxes, buttons, check and
 * radio marks, edits, memos, list boxes, combo boxes, scroll bars and static texts. Messages enter
 * through the Dispatch methods, which handle some and pass the rest to their base, while setters
 * change a field and then refresh layout and picture. Edits hold their text as UTF-8 but work on
 * it as UTF-32, so caret, selection and line positions count characters. A combo box drives a
 * private list and edit part and reports through its parent window. The tables at the end publish
 * the properties and register the classes for component streams.
 */
#include "platform/ui/StdCtrls.h"

#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PublishedControls.h"

namespace {

// Folds a to z and leaves other characters as they are, so an accelerator on an accented letter
// has to be typed in the same case.
char32_t UpperAscii(char32_t C) { return C >= 'a' && C <= 'z' ? C - 'a' + 'A' : C; }

// Every push button of the form (nested in panels and group boxes too).
void CollectButtons(TWinControl* Parent, std::vector<TButton*>& Out) {
  // A button is collected and not searched further; another window control is searched for nested
  // buttons, and whatever is neither is skipped.
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (auto* b = dynamic_cast<TButton*>(c)) Out.push_back(b);
    else if (auto* w = dynamic_cast<TWinControl*>(c)) CollectButtons(w, Out);
  }
}

// The focus moved to or from a button: default buttons change their look.
void InvalidateDefaultButtons(TControl* Control) {
  // A control that is not on a form yet has no default buttons to refresh.
  TCustomForm* form = GetParentForm(Control);
  if (form == nullptr) return;
  std::vector<TButton*> buttons;
  CollectButtons(form, buttons);
  // Whether a default button draws its black frame depends on where the focus is (see IsActive),
  // so it has to repaint although nothing about the button itself changed.
  for (TButton* b : buttons)
    if (b->Default()) b->Invalidate();
}

// The control's caption in its font colour; disabled, embossed: a light copy one pixel
// down-right under grey text.
void DrawControlText(HDC DC, const TControl* Control, const TRect& R, UINT Format) {
  if (!Control->Enabled()) {
    TRect shifted = R;
    OffsetRect(shifted, 1, 1);
    DC->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    DC->DrawText(Control->Caption(), shifted, Format);
    DC->SetTextColor(GetSysColor(COLOR_BTNSHADOW));
  } else {
    DC->SetTextColor(ColorToRGB(Control->Font()->Color()));
  }
  // The text call gets a copy of its own, because it takes the rectangle by reference and R
  // belongs to the caller.
  TRect r = R;
  DC->DrawText(Control->Caption(), r, Format);
}

}  // namespace

// Looks for the first single & that has a character after it and compares that character with the
// key. In "Save && &Exit" the doubled && is stepped over as a literal ampersand, then &E is found,
// so both e and E match. An & at the very end marks nothing, since the loop stops one character
// short.
bool IsAccel(char32_t Key, const String& Caption) {
  std::u32string s = Utf8ToUtf32(Caption);
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != U'&') continue;
    if (s[i + 1] == U'&') {
      ++i;
      continue;
    }
    // The first mark decides: later ones in the same caption are not looked at.
    return UpperAscii(s[i + 1]) == UpperAscii(Key);
  }
  return false;
}

namespace {

// A caption's accelerator (CM_DIALOGCHAR) focuses the control the caption names: labels
// and static texts.
bool FocusByAccelerator(TMessage& Message, const TControl* Caption, TWinControl* FocusControl, bool ShowAccelChar) {
  // A failed test returns false and leaves the message untouched, so the caller passes it on and
  // another control can still claim the letter. With ShowAccelChar off an & in the caption is
  // ordinary text, so the letter after it is no accelerator.
  if (FocusControl == nullptr || !Caption->Enabled() || !ShowAccelChar ||
      !IsAccel(static_cast<char32_t>(Message.WParam), Caption->Caption()) || !FocusControl->CanFocus())
    return false;
  FocusControl->SetFocus();
  Message.Result = 1;
  return true;
}

}  // namespace

// Measures text without drawing it: DT_CALCRECT makes DrawText write the size it needs into R,
// whose incoming width is the wrapping width when Format asks for word breaks. An empty text is
// measured as one space, so the answer still has the height of a line. Without a screen surface R
// comes back unchanged.
TRect CalcTextRect(const TFont* Font, const String& Text, TRect R, UINT Format) {
  TPixelDC* dc = ScreenSurface();
  if (dc == nullptr) return R;
  // The surface is the shared screen, so its state is saved before the font is selected and put
  // back afterwards; otherwise the measuring font would stay selected for later drawing.
  int saved = dc->SaveDC();
  dc->SelectFont(Font->LogFont());
  dc->DrawText(Text.empty() ? String(" ") : Text, R, Format | DT_CALCRECT);
  dc->RestoreDC(saved);
  return R;
}

// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  ControlStyle().Include(csOpaque);
  ControlStyle().Include(csReplicatable);
  SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // Wrapping changes the measured size, so the bounds are brought up to date before the repaint is
  // asked for.
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (Transparent() == Value) return;
  // The csOpaque style flag is what this setter changes for transparency, so there is no separate
  // field to keep in step with it.
  if (Value) ControlStyle().Exclude(csOpaque);
  else ControlStyle().Include(csOpaque);
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  // The label asks to be told when the focus control is freed. The old control is released from
  // that promise before the new one is asked; null is allowed on either side.
  if (FFocusControl != nullptr) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Without this the pointer would outlive the control, and the next accelerator would use a freed
  // object.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

UINT TCustomLabel::TextFormat() const {
  // The table is indexed by the alignment value, so its entries must stay in the order of that
  // enum: left, right, centre.
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  return DT_EXPANDTABS | (FWordWrap ? UINT(DT_WORDBREAK) : 0u) | kAlign[FAlignment] |
         (FShowAccelChar ? 0u : UINT(DT_NOPREFIX));
}

void TCustomLabel::AdjustBounds() {
  // While the control is being read from a stream the size is left alone, since caption, font and
  // bounds may arrive one after the other.
  if (!FAutoSize || ControlState().Contains(csReadingState)) return;
  // The current width is passed when lines wrap and 0 when they do not. The centre and right flags
  // are masked out because the result's Right and Bottom are used as width and height, which needs
  // a rectangle that starts at 0.
  TRect r = CalcTextRect(Font(), Caption(), Rect(0, 0, FWordWrap ? Width() : 0, 0), TextFormat() & ~UINT(DT_CENTER | DT_RIGHT));
  int x = Left();
  // Right-aligned text keeps its right edge when the label changes width. At left 100 and width
  // 80, a new width of 60 gives a left of 120, and the edge stays at 180.
  if (FAlignment == taRightJustify) x += Width() - r.Right;
  SetBounds(x, Top(), r.Right, r.Bottom);
}

void TCustomLabel::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  if (!Transparent()) dc->FillRect(r, SolidBrush(ColorToRGB(Color())));
  dc->SetBkMode(TRANSPARENT);
  dc->SelectFont(Font()->LogFont());
  UINT format = TextFormat();
  if (FLayout != tlTop) {
    // The text is measured at the label's width first, because DrawText starts at the top of its
    // rectangle for wrapped text. With a label 40 high and text 16 high, the rectangle moves down
    // by 24 for the bottom layout and by 12 for the centred one.
    TRect calc = CalcTextRect(Font(), Caption(), Rect(0, 0, r.Width(), 0), format);
    int dy = FLayout == tlBottom ? r.Height() - calc.Height() : (r.Height() - calc.Height()) / 2;
    OffsetRect(r, 0, dy);
  }
  DrawControlText(dc, this, r, format);
}

void TCustomLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      AdjustBounds();
      Invalidate();
      break;
    case CM_DIALOGCHAR:
      // When the accelerator was taken the message ends here; otherwise it goes on to the base
      // class.
      if (FocusByAccelerator(Message, this, FFocusControl, FShowAccelChar)) return;
      break;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
}

// TCustomGroupBox

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle() = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                 csReplicatable};
  SetBounds(0, 0, 185, 105);
}

// Keeps the children clear of the caption and the frame: one line of text comes off the top, then
// two pixels off each side. With a line height of 13, a rectangle that starts at 0 has its top at
// 15 afterwards.
void TCustomGroupBox::AdjustClientRect(TRect& R) const {
  R.Top += CalcTextRect(Font(), "0", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
  InflateRect(R, -2, -2);
}

void TCustomGroupBox::Paint() {
  HDC dc = Canvas()->Handle();
  dc->SelectFont(Font()->LogFont());
  int h = CalcTextRect(Font(), "0", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
  // The frame begins at half the line height, so that its top line runs through the middle of the
  // caption. With a height of 13 it starts at 6.
  TRect frame = Rect(0, h / 2, Width(), Height());
  dc->DrawEdge(frame, EDGE_ETCHED, BF_RECT);
  if (Caption().empty()) return;
  TRect t = CalcTextRect(Font(), Caption(), Rect(0, 0, 0, 0), DT_SINGLELINE);
  // The caption stands 8 pixels in from the left and takes the full line height, which covers the
  // piece of the frame's top line behind it.
  t = Bounds(8, 0, t.Width(), h);
  // The caption interrupts the frame's top line.
  dc->FillRect(Rect(t.Left - 1, t.Top, t.Right + 1, t.Bottom), SolidBrush(ColorToRGB(Color())));
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  dc->DrawText(Caption(), t, DT_SINGLELINE | DT_LEFT);
}

void TCustomGroupBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && CanFocus()) {
        // A group box has nothing to type in itself, so its accelerator moves the focus to the
        // first control inside it.
        SelectFirst();
        Message.Result = 1;
        return;
      }
      break;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      // AdjustClientRect depends on the font's line height, so aligned children have to be placed
      // again when the font changes.
      Realign();
      Invalidate();
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// TButtonControl

TButtonControl::TButtonControl(TComponent* AOwner) : TCustomControl(AOwner) {
  // The click comes from Activate, on release over the control, not from the core's
  // mouse handling.
  ControlStyle() = TControlStyle{csSetCaption, csReplicatable};
  SetTabStop(true);
}

void TButtonControl::SetPressed(bool Value) {
  // Mouse moves call this over and over during a press; leaving early when nothing changes avoids
  // a repaint for each of them.
  if (FPressed == Value) return;
  FPressed = Value;
  Invalidate();
}

void TButtonControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      TCustomControl::Dispatch(Message);
      // A control that cannot take the focus skips this step and still starts the press.
      if (CanFocus()) {
        SetFocus();
        // The control being left kept the focus (it refused what was typed there): the
        // press does not start, so that no command runs on the refused value.
        if (!Focused()) return;
      }
      FMouseDown = true;
      // With the mouse captured, the moves and the release arrive here even when the pointer has
      // left the control, which the pressed look and the activation test rely on.
      SetMouseCapture(true);
      SetPressed(true);
      return;
    case WM_MOUSEMOVE:
      // Dragging off the control raises it again and dragging back pushes it in, while the press
      // itself stays pending until the release.
      if (FMouseDown) SetPressed(PtInRect(ClientRect(), Message.Pos()));
      break;
    case WM_LBUTTONUP: {
      // The decision is taken before the state is cleared, and Activate runs last, after capture
      // and pressed look are gone. A handler that opens a dialog or closes the form therefore does
      // not start with the mouse still captured by this control.
      bool activate = FMouseDown && PtInRect(ClientRect(), Message.Pos());
      FMouseDown = false;
      SetMouseCapture(false);
      SetPressed(false);
      TCustomControl::Dispatch(Message);
      if (activate) Activate();
      return;
    }
    case WM_KEYDOWN:
      // Space is ignored while a mouse press is pending, so that one action cannot be started
      // twice. Repeated key-down messages do no harm, because SetPressed ignores an unchanged
      // value.
      if (Message.WParam == VK_SPACE && !FMouseDown) {
        FSpaceDown = true;
        SetPressed(true);
      }
      break;
    case WM_KEYUP:
      // Space acts when it is released, and just if it went down here: a key pressed in another
      // control and let go after the focus moved does not activate this one.
      if (Message.WParam == VK_SPACE && FSpaceDown) {
        FSpaceDown = false;
        SetPressed(false);
        TCustomControl::Dispatch(Message);
        Activate();
        return;
      }
      break;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
    case WM_KILLFOCUS:
      // A pending press is dropped without activation when the focus leaves or the mode is
      // cancelled. Clearing both flags makes a later button-up or key-up find nothing to do.
      FMouseDown = FSpaceDown = false;
      SetPressed(false);
      Invalidate();
      break;
    case WM_SETFOCUS:
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED: Invalidate(); break;
    case BM_CLICK:
      // A program can press the control with this message; it skips the focus and mouse steps and
      // goes straight to the action.
      Activate();
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TButtonControl::DrawCaption(TRect R, UINT Format) {
  HDC dc = Canvas()->Handle();
  dc->SetBkMode(TRANSPARENT);
  dc->SelectFont(Font()->LogFont());
  DrawControlText(dc, this, R, Format);
}

// Paints the mark and caption shared by check boxes and radio buttons. Alignment names the side of
// the text: taLeftJustify puts the text on the left and the box on the right edge, other values
// put the box on the left. BoxState arrives with the kind of mark and its check, and the pressed
// and disabled looks are added here.
void TButtonControl::PaintCheck(TAlignment Alignment, UINT BoxState) {
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  dc->FillRect(r, SolidBrush(ColorToRGB(Color())));
  // The mark is centred vertically; a glyph of 13 in a control 17 high starts at 2.
  int top = (r.Height() - CheckGlyphSize) / 2;
  bool boxLeft = Alignment != taLeftJustify;
  TRect box = boxLeft ? Bounds(0, top, CheckGlyphSize, CheckGlyphSize) : Bounds(r.Right - CheckGlyphSize, top, CheckGlyphSize, CheckGlyphSize);
  if (Pressed()) BoxState |= DFCS_PUSHED;
  if (!Enabled()) BoxState |= DFCS_INACTIVE;
  dc->DrawFrameControl(box, DFC_BUTTON, BoxState);
  TRect text = CalcTextRect(Font(), Caption(), Rect(0, 0, 0, 0), DT_SINGLELINE);
  // Four pixels separate the mark from the caption. On the right-hand layout the text is placed
  // back from the mark by its own measured width.
  int x = boxLeft ? CheckGlyphSize + 4 : r.Right - CheckGlyphSize - 4 - text.Width();
  TRect t = Bounds(x, (r.Height() - text.Height()) / 2, text.Width(), text.Height());
  DrawCaption(t, DT_SINGLELINE | DT_LEFT);
  if (Focused()) {
    // The focus rectangle goes one pixel outside the text, so that it does not run through the
    // letters.
    InflateRect(t, 1, 1);
    dc->DrawFocusRect(t);
  }
}

// TButton

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  Invalidate();
}

// Tells whether Enter would press this button. The button with the focus is active; otherwise the
// default button is, as long as the focus is not on another TButton. A focus on an edit, on a
// check box or on no control at all leaves the default button active, since the cast then gives
// null.
bool TButton::IsActive() const {
  if (const_cast<TButton*>(this)->Focused()) return true;
  if (!FDefault) return false;
  return dynamic_cast<TButton*>(FindControl(GetFocus())) == nullptr;
}

void TButton::Click() {
  // The form learns the result first, so that OnClick can still change it.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // The dialog code tells the asker whether this button currently plays the part of the default
    // one.
    case WM_GETDLGCODE:
      Message.Result = DLGC_BUTTON | (IsActive() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TButtonControl::Dispatch(Message);
      // The base class runs first; then the form's default buttons repaint, because IsActive may
      // now answer differently for them.
      InvalidateDefaultButtons(this);
      return;
    case CM_DIALOGKEY: {
      // With Shift, Ctrl or Alt held the key is not a dialog command for the button. Enter clicks
      // the active button, which may be the default one while the focus is in an edit, and Esc
      // clicks a button marked as Cancel.
      bool plain = KeyDataToShiftState(static_cast<std::int32_t>(Message.LParam)).Empty();
      if (plain && ((Message.WParam == VK_RETURN && IsActive()) || (Message.WParam == VK_ESCAPE && FCancel)) &&
          CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TButtonControl::Dispatch(Message);
}

void TButton::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Invalidate();
}

void TButton::Paint() {
  // The face is painted first and returns the rectangle left inside it. The caption works on a
  // copy that moves one pixel down-right while pressed, and the focus rectangle uses the unmoved
  // one, so it stays still during a press.
  TRect r = PaintFace();
  TRect t = r;
  if (Pressed()) OffsetRect(t, 1, 1);
  if (FWordWrap) {
    // The lines break within the face, inside the focus rectangle, and stand centred on it.
    InflateRect(t, -4, 0);
    const TRect lines = CalcTextRect(Font(), Caption(), Rect(0, 0, t.Width(), 0), DT_CENTER | DT_WORDBREAK);
    t.Top += (t.Height() - lines.Height()) / 2;
    t.Bottom = t.Top + lines.Height();
    DrawCaption(t, DT_CENTER | DT_WORDBREAK);
  } else {
    DrawCaption(t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  PaintFocus(r);
}

void TButton::PaintFocus(TRect R) {
  if (!Focused()) return;
  InflateRect(R, -3, -3);
  Canvas()->Handle()->DrawFocusRect(R);
}

// Draws the button without its caption and returns the area for caption and focus. The rectangle
// is one pixel smaller on each side when the button is active, since the black frame takes that
// room.
TRect TButton::PaintFace() {
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  if (IsActive() && Enabled()) {
    // The default look: a black frame around the button.
    dc->FrameRect(r, SolidBrush(GetSysColor(COLOR_WINDOWFRAME)));
    InflateRect(r, -1, -1);
  }
  dc->DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | (Pressed() ? UINT(DFCS_PUSHED | DFCS_FLAT) : 0u));
  if (Pressed()) {
    // Pushed: a single shadow line all round.
    dc->FrameRect(r, SolidBrush(GetSysColor(COLOR_BTNSHADOW)));
  }
  return r;
}

// TCustomCheckBox

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCustomCheckBox::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

// A change of state counts as a click even when the program makes it, for example through
// BM_SETCHECK. The field is set before Click so that a handler sees the new state, and an
// unchanged value returns at once, which also ends a handler that sets the same state again.
void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  Invalidate();
  Click();
}

void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(cbChecked); break;
    // The cycle is unchecked, checked, then grayed if that is allowed, and back to unchecked. With
    // AllowGrayed off a grayed box still leaves that state on the next toggle.
    case cbChecked: SetState(FAllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
  }
}

void TCustomCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_BUTTON; return;
    case BM_GETCHECK: Message.Result = FState; return;
    // Values above cbGrayed are cut down to it, so the cast yields a member of the enum.
    case BM_SETCHECK: SetState(static_cast<TCheckBoxState>(std::min<WPARAM>(Message.WParam, cbGrayed))); return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        // The box toggles after the focus has really arrived. If the control being left keeps the
        // focus, the state stays as it was, but the letter still counts as handled.
        if (Focused()) Toggle();
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TButtonControl::Dispatch(Message);
}

void TCustomCheckBox::Paint() {
  UINT state = DFCS_BUTTONCHECK;
  if (FState == cbChecked) state |= DFCS_CHECKED;
  // The grayed state is drawn as a checked three-state box, so both flags are needed.
  if (FState == cbGrayed) state |= DFCS_BUTTON3STATE | DFCS_CHECKED;
  PaintCheck(FAlignment, state);
}

// TRadioButton

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

// Checks this button and clears its siblings, which are the radio buttons directly in the same
// parent. Choosing one therefore gives a single click: the others are set to false and return
// before their own Click. A button without a parent has no siblings to clear.
void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  // The new value is stored before the siblings are cleared and before Click, so handlers find the
  // group in its final state.
  FChecked = Value;
  Invalidate();
  if (!Value) return;
  if (TWinControl* parent = Parent())
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(parent->Controls(i)); r != nullptr && r != this) r->SetChecked(false);
  Click();
}

void TRadioButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_BUTTON | DLGC_RADIOBUTTON; return;
    case BM_GETCHECK: Message.Result = FChecked ? 1 : 0; return;
    case BM_SETCHECK: SetChecked(Message.WParam != 0); return;
    case WM_SETFOCUS:
      // Moving onto a radio button with the keyboard chooses it; with the mouse the
      // release does.
      TButtonControl::Dispatch(Message);
      // The high bit of GetKeyState makes the value negative while the left mouse button is down.
      // A value of zero or more means that the focus did not come from a press.
      if (GetKeyState(VK_LBUTTON) >= 0) SetChecked(true);
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        // As with the check box, a refused focus leaves the choice alone.
        if (Focused()) SetChecked(true);
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TButtonControl::Dispatch(Message);
}

void TRadioButton::Paint() { PaintCheck(FAlignment, DFCS_BUTTONRADIO | (FChecked ? UINT(DFCS_CHECKED) : 0u)); }

// Each entry names a class and its direct base, the same pairs as in the class declarations.
TRAVEL_IMPLEMENT_CLASS(TCustomLabel, TGraphicControl)
TRAVEL_IMPLEMENT_CLASS(TLabel, TCustomLabel)
TRAVEL_IMPLEMENT_CLASS(TCustomGroupBox, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TGroupBox, TCustomGroupBox)
TRAVEL_IMPLEMENT_CLASS(TButtonControl, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TButton, TButtonControl)
TRAVEL_IMPLEMENT_CLASS(TCustomCheckBox, TButtonControl)
TRAVEL_IMPLEMENT_CLASS(TCheckBox, TCustomCheckBox)
TRAVEL_IMPLEMENT_CLASS(TRadioButton, TButtonControl)

// TCustomEdit

namespace {

constexpr int kEditBorder = 2;  // the sunken edge

// Whatever is not a blank, tab or line break belongs to a word, punctuation included: "a,b" is one
// word for a double click and for Ctrl with an arrow.
bool IsWordChar(char32_t C) { return C != U' ' && C != U'\t' && C != U'\r' && C != U'\n'; }

// The line break at I: 2 for CR LF, 1 for a lone LF or CR, 0 for none.
int BreakLen(const std::u32string& S, int I) {
  int n = static_cast<int>(S.size());
  // Positions outside the text answer 0, so callers may ask at the end of the text without a check
  // of their own.
  if (I < 0 || I >= n) return 0;
  if (S[I] == U'\r') return I + 1 < n && S[I + 1] == U'\n' ? 2 : 1;
  return S[I] == U'\n' ? 1 : 0;
}

bool IsCJK(char32_t C) {
  // Characters above 0xFFFF lie outside these ranges, so line wrapping treats them like ordinary
  // letters.
  return (C >= 0x2E80 && C <= 0x9FFF) || (C >= 0xF900 && C <= 0xFAFF) || (C >= 0xFF00 && C <= 0xFFEF);
}

// A wrapped line may end before S[I]: after a space, or beside a Chinese character.
bool CanBreakBefore(const std::u32string& S, int I) {
  return S[I - 1] == U' ' || S[I - 1] == U'\t' || IsCJK(S[I]) || IsCJK(S[I - 1]);
}

std::u32string ApplyCase(std::u32string S, TEditCharCase Case) {
  // Works on its own copy and touches the ASCII letters; other characters keep their case. The
  // length does not change, so caret positions stay valid.
  for (char32_t& c : S) {
    if (Case == ecUpperCase && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (Case == ecLowerCase && c >= 'A' && c <= 'Z') c += 'a' - 'A';
  }
  return S;
}

int TextWidthOf(const TFont* Font, const String& Text) {
  // CalcTextRect measures an empty text as a space, which would give an empty run a width.
  if (Text.empty()) return 0;
  return CalcTextRect(Font, Text, Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX).Width();
}

}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  ControlStyle() = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  // The window colour is the edit's own, so it stops following its parent's colour before the new
  // one is set.
  SetParentColor(false);
  SetColor(clWindow);
  SetCursor(crIBeam);
}

TCustomEdit::~TCustomEdit() = default;

std::u32string TCustomEdit::Chars() const { return Utf8ToUtf32(Text()); }

String TCustomEdit::Displayed() const {
  if (FPasswordChar == 0) return Text();
  // One mask character stands for each character of the text, so a position in the text is the
  // same position in what is shown, and layout and hit testing work alike for both.
  return Utf32ToUtf8(std::u32string(Chars().size(), FPasswordChar));
}

// The selection is counted in characters, so it is cut from the UTF-32 form; the same numbers
// applied to the UTF-8 bytes would split characters.
String TCustomEdit::SelText() const { return Utf32ToUtf8(Chars().substr(SelStart(), SelLength())); }

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // A memo's border is its window's client edge.
  if (!DrawsOwnFrame() && HandleAllocated()) RecreateWnd();
  // The border takes room from the text area, so wrapped lines and the caret have to be worked out
  // again.
  InvalidateLayout();
  UpdateCaret();
  Invalidate();
}

void TCustomEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  Invalidate();
}

void TCustomEdit::SetHideSelection(bool Value) {
  FHideSelection = Value;
  Invalidate();
}

void TCustomEdit::SetPasswordChar(char32_t Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  // The masked and the plain text differ in width, so the old sideways scroll means nothing.
  // UpdateCaret then scrolls from zero as far as the caret needs.
  FScroll = 0;
  UpdateCaret();
  Invalidate();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  FCharCase = Value;
  // Text that is already there is converted through SetText, so a change made by it counts as text
  // set by the program: see CM_TEXTCHANGED in Dispatch.
  if (Value != ecNormal) SetText(Utf32ToUtf8(ApplyCase(Chars(), Value)));
}

void TCustomEdit::SetSel(int Start, int End) {
  int n = static_cast<int>(Chars().size());
  if (Start < 0) {
    // A negative start only removes the selection.
    FAnchor = FCaret;
  } else {
    // An end that is negative or too large means the end of the text, so (0, -1) selects
    // everything. In a text of 10 characters (3, 99) gives an anchor of 3 and a caret of 10.
    if (End < 0 || End > n) End = n;
    FAnchor = std::min(Start, n);
    FCaret = End;
  }
  UpdateCaret();
  Invalidate();
}

void TCustomEdit::MoveCaret(int Pos, bool Extend) {
  int n = static_cast<int>(Chars().size());
  FCaret = std::clamp(Pos, 0, n);
  // The selection lies between anchor and caret. Keeping the anchor extends it; moving the anchor
  // along with the caret removes it.
  if (!Extend) FAnchor = FCaret;
  UpdateCaret();
  Invalidate();
}

// Replaces the selection, or inserts at the caret when there is none, and is the path for typing,
// pasting, erasing and SetSelText. ByUser applies the length limit, which text put in by the
// program does not meet. Read-only is not checked here; the callers on the user's side do that.
void TCustomEdit::ReplaceSel(std::u32string Value, bool ByUser) {
  std::u32string s = Chars();
  Value = ApplyCase(Value, FCharCase);
  int start = SelStart(), len = SelLength();
  if (ByUser && FMaxLength > 0) {
    // The selected characters are about to go, so they count as free room. With a limit of 10, a
    // text of 9 and 2 selected, 3 characters fit: a paste of 5 keeps its first 3 and beeps. A text
    // already over its limit gives a negative room, which becomes 0.
    int room = FMaxLength - (static_cast<int>(s.size()) - len);
    if (room < static_cast<int>(Value.size())) {
      Value.resize(std::max(0, room));
      // A line break is not cut in half.
      if (!Value.empty() && Value.back() == U'\r') Value.pop_back();
      MessageBeep(0);
    }
  }
  // Nothing removed and nothing added: no undo step is recorded and OnChange stays silent.
  if (len == 0 && Value.empty()) return;
  s.replace(start, len, Value);
  int caret = start + static_cast<int>(Value.size());
  SetUserText(Utf32ToUtf8(s), caret, caret);
}

// Stores an edited text together with its new anchor and caret, and returns false when
// EditCanModify refuses. The old text and positions become the single undo step, replacing the one
// before. Typing, pasting, erasing and undo come through here, so they all mark the text as
// modified and end in one Change.
bool TCustomEdit::SetUserText(const String& Value, int Anchor, int Caret) {
  if (!EditCanModify()) return false;
  FUndoText = Text();
  FUndoAnchor = FAnchor;
  FUndoCaret = FCaret;
  FCanUndo = true;
  // The flag tells the CM_TEXTCHANGED handler that the edit itself is changing the text. Without
  // it the handler would put the caret at 0, clear the undo step and report a change of its own.
  FChanging = true;
  SetText(Value);
  FChanging = false;
  // The positions belong to the new text, so they are set after it is stored. Change comes at the
  // very end, when a handler can read a finished state.
  FAnchor = Anchor;
  FCaret = Caret;
  FModified = true;
  UpdateCaret();
  Invalidate();
  Change();
  return true;
}

void TCustomEdit::SetSelText(const String& Value) { ReplaceSel(Utf8ToUtf32(Value), false); }

void TCustomEdit::ClearSelection() {
  // The user's way of removing the selection respects read-only; with nothing selected ReplaceSel
  // has nothing to do.
  if (!FReadOnly) ReplaceSel(U"", true);
}

void TCustomEdit::CopyToClipboard() {
  // A password is not given away.
  if (SelLength() > 0 && FPasswordChar == 0) Clipboard()->SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
  // A cut that the text refuses does not reach the clipboard either.
  if (FReadOnly || FPasswordChar != 0 || SelLength() == 0 || !EditCanModify()) return;
  // Copying comes first because clearing removes the selection that is copied.
  CopyToClipboard();
  ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (FReadOnly) return;
  std::u32string s = Utf8ToUtf32(Clipboard()->AsText());
  if (!MultiLine()) {
    // One line: the paste ends at the first line break.
    s = s.substr(0, s.find_first_of(U"\r\n"));
  } else {
    // Line breaks of any kind become CR LF.
    std::u32string t;
    // A CR LF pair counts as one break and skips two characters, one here and one by the loop. The
    // text "a", LF, "b", CR LF, "c" ends up with a CR LF in both places.
    for (std::size_t i = 0; i < s.size(); ++i) {
      int b = BreakLen(s, static_cast<int>(i));
      if (b == 0) {
        t += s[i];
        continue;
      }
      t += U"\r\n";
      i += b - 1;
    }
    s = t;
  }
  ReplaceSel(s, true);
}

void TCustomEdit::Undo() {
  if (!FCanUndo || FReadOnly) return;
  // The undo is undone by the next one.
  String text = FUndoText;
  // The local copy is needed because SetUserText takes its text by reference and overwrites
  // FUndoText before storing it; handed the field itself, it would put back the current text. The
  // two positions go by value and need no copy.
  SetUserText(text, FUndoAnchor, FUndoCaret);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

TRect TCustomEdit::TextRect() const {
  // A memo's edge is its window frame (the scroll bars sit inside it); an edit draws its own.
  TRect r = DrawsOwnFrame() ? Rect(0, 0, Width(), Height()) : GetClientRect();
  if (DrawsOwnFrame() && FBorderStyle != bsNone) InflateRect(r, -kEditBorder, -kEditBorder);
  // The margins come off the area inside the frame. Wrapping width, alignment and scrolling are
  // measured from what remains.
  r.Left += FLeftMargin;
  r.Right -= FRightMargin;
  return r;
}

int TCustomEdit::LineHeight() const { return CalcTextRect(Font(), "0", Rect(0, 0, 0, 0), DT_SINGLELINE).Height(); }

// The first line starts one pixel below the top of the text area, hence the minus 1. An area 85
// high with lines of 13 shows 84 / 13 = 6 whole lines; at least one is reported, however small the
// edit is.
int TCustomEdit::VisibleLines() { return std::max(1, (TextRect().Height() - 1) / std::max(1, LineHeight())); }

int TCustomEdit::RunWidth(int From, int Len) {
  if (Len <= 0) return 0;
  // The displayed text is measured, so a password's widths come from its mask characters and not
  // from the letters behind them.
  return TextWidthOf(Font(), Utf32ToUtf8(Utf8ToUtf32(Displayed()).substr(From, Len)));
}

// Splits the shown text into display lines, each a start and a length in characters without its
// line break. The result is kept until the shown text or the wrapping width differs. The font is
// not part of that comparison, so a font change has to call InvalidateLayout.
void TCustomEdit::LayoutLines() {
  String shown = Displayed();
  // A width of -1 stands for lines that do not wrap, so resizing such an edit does not force a new
  // layout.
  int width = WrapsLines() ? TextRect().Width() : -1;
  if (FLinesValid && shown == FLaidText && width == FLaidWidth) return;
  FLaidText = shown;
  FLaidWidth = width;
  FLinesValid = true;
  FLines.clear();
  std::u32string s = Utf8ToUtf32(shown);
  int n = static_cast<int>(s.size());
  if (!MultiLine()) {
    // A single line gives one entry, even for an empty text. The list of lines is therefore not
    // empty, which the lookups by line number depend on.
    FLines.push_back({0, n});
    return;
  }
  auto widthOf = [&](int From, int Len) { return TextWidthOf(Font(), Utf32ToUtf8(s.substr(From, Len))); };
  int start = 0;
  // Each pass takes the text up to the next line break. When the text ends with a break one more
  // pass adds an empty line, so the caret has a line to stand on there: "a" and CR LF give the
  // lines {0, 1} and {3, 0}.
  for (;;) {
    int end = start;
    while (end < n && BreakLen(s, end) == 0) ++end;
    // The text between two breaks, wrapped where it passes the right edge.
    int from = start;
    for (;;) {
      int len = end - from;
      // A single character is accepted even if it is wider than the area; otherwise a very narrow
      // memo would make no progress here.
      if (width <= 0 || len <= 1 || widthOf(from, len) <= width) {
        FLines.push_back({from, len});
        break;
      }
      int lo = 1, hi = len;  // the most characters that fit, at least one
      while (lo < hi) {
        // The middle is rounded up. With lo 3 and hi 4 it is 4, so either bound moves; rounded
        // down it would stay at 3 and the loop would not end.
        int mid = (lo + hi + 1) / 2;
        if (widthOf(from, mid) <= width) lo = mid;
        else hi = mid - 1;
      }
      // The cut moves back to the nearest place where a line may break. A long word with no such
      // place is cut after the characters that fit.
      int brk = from + lo;
      int b = brk;
      while (b > from && !CanBreakBefore(s, b)) --b;
      if (b > from) brk = b;
      // Spaces at the break stay at the end of the line.
      while (brk < end && s[brk] == U' ') ++brk;
      // If just spaces were left, the whole rest belongs to this line and no empty line follows
      // it.
      if (brk >= end) {
        FLines.push_back({from, end - from});
        break;
      }
      FLines.push_back({from, brk - from});
      from = brk;
    }
    if (end >= n) break;
    // The next line starts behind the break, two characters on for CR LF and one for a lone CR or
    // LF.
    start = end + BreakLen(s, end);
  }
}

const std::vector<TCustomEdit::TEditLine>& TCustomEdit::DisplayLines() {
  LayoutLines();
  return FLines;
}

int TCustomEdit::LineOfPos(int Pos) {
  const auto& lines = DisplayLines();
  auto it = std::upper_bound(lines.begin(), lines.end(), Pos, [](int P, const TEditLine& L) { return P < L.Start; });
  return std::max(0, static_cast<int>(it - lines.begin()) - 1);
}

int TCustomEdit::ContentWidth() {
  int w = 0;
  // Measures the text of each line again on every call; nothing here is kept, and the cost grows
  // with the text.
  for (const TEditLine& l : DisplayLines()) w = std::max(w, RunWidth(l.Start, l.Len));
  return w;
}

TAlignment TCustomEdit::TextAlignment() const {
  if (!HandleAllocated()) return taLeftJustify;
  // The alignment is read from the window's style bits, so it follows the style the window has;
  // before there is a window the answer is left.
  DWORD style = static_cast<DWORD>(GetWindowLong(FHandle, GWL_STYLE)) & (ES_CENTER | ES_RIGHT);
  return style == ES_RIGHT ? taRightJustify : style == ES_CENTER ? taCenter : taLeftJustify;
}

// Gives the x of a character position on its line, with the sideways scroll and the alignment
// taken in. A position outside the line is moved to its nearer end, so one inside a line break
// shows at the end of the line.
int TCustomEdit::LineX(const TEditLine& Line, int Pos) {
  TRect r = TextRect();
  int x = r.Left - FScroll;
  TAlignment align = TextAlignment();
  if (align != taLeftJustify) {
    // A line shorter than the text area moves right by the room it leaves (half of it
    // centred).
    int room = r.Width() - RunWidth(Line.Start, Line.Len);
    // In an area 100 wide a line of 60 moves right by 20 when centred and by 40 when
    // right-aligned. A line wider than the area is not moved, so that its start can be reached by
    // scrolling.
    if (room > 0) x += align == taCenter ? room / 2 : room;
  }
  return x + RunWidth(Line.Start, std::clamp(Pos - Line.Start, 0, Line.Len));
}

int TCustomEdit::TextX(int Pos) { return LineX(DisplayLines()[LineOfPos(Pos)], Pos); }

TPoint TCustomEdit::PosPoint(int Pos) {
  int line = LineOfPos(Pos);
  return {LineX(DisplayLines()[line], Pos), TextRect().Top + 1 + (line - FTopLine) * LineHeight()};
}

int TCustomEdit::PosAt(TPoint P) {
  const auto& lines = DisplayLines();
  int dy = P.Y - (TextRect().Top + 1);
  int row = dy < 0 ? -1 - (-dy - 1) / LineHeight() : dy / LineHeight();
  const TEditLine line = lines[std::clamp(FTopLine + row, 0, static_cast<int>(lines.size()) - 1)];
  // The nearest gap between two characters wins, and at equal distance the left one. Points beside
  // the line end up at its start or end, so the answer stays on the line that was hit.
  int best = line.Start, bestDist = std::abs(LineX(line, line.Start) - P.X);
  for (int i = line.Start + 1; i <= line.Start + line.Len; ++i) {
    int d = std::abs(LineX(line, i) - P.X);
    if (d < bestDist) best = i, bestDist = d;
  }
  return best;
}

void TCustomEdit::PlaceCaret() {
  // The system caret belongs to whichever window has the focus, so an edit without it must not
  // move the caret.
  if (!HandleAllocated() || !Focused()) return;
  TPoint p = PosPoint(FCaret);
  SetCaretPos(p.X, p.Y);
}

void TCustomEdit::ScrollView(int TopLine, int Offset) {
  int lines = static_cast<int>(DisplayLines().size());
  // The last page stays full: with 20 lines and 6 visible the top line goes no further than 14. A
  // text shorter than the view has its top at 0.
  TopLine = std::clamp(TopLine, 0, std::max(0, lines - VisibleLines()));
  // Wrapped lines fit the width, so there is nothing to scroll to sideways.
  Offset = WrapsLines() ? 0 : std::max(0, Offset);
  if (TopLine == FTopLine && Offset == FScroll) return;
  FTopLine = TopLine;
  FScroll = Offset;
  Invalidate();
  PlaceCaret();
  ViewChanged();
}

void TCustomEdit::UpdateCaret() {
  // Scroll so that the caret shows.
  TRect r = TextRect();
  int top = FTopLine, scroll = FScroll;
  if (!WrapsLines()) {
    // TextX already includes the current scroll, so the distance to the edge is what has to be
    // added. With the right edge at 100 and the caret at 120 the scroll grows by 21, which puts
    // the one-pixel caret at 99, the last visible column.
    int x = TextX(FCaret);
    if (x < r.Left) scroll -= r.Left - x;
    else if (x >= r.Right) scroll += x - r.Right + 1;
  } else {
    scroll = 0;
  }
  if (MultiLine()) {
    int line = LineOfPos(FCaret), visible = VisibleLines();
    if (line < top) top = line;
    else if (line >= top + visible) top = line - visible + 1;
    // After text was deleted the old top line may lie beyond the last full page; this brings it
    // back.
    top = std::clamp(top, 0, std::max(0, static_cast<int>(DisplayLines().size()) - visible));
  }
  FTopLine = top;
  FScroll = std::max(0, scroll);
  PlaceCaret();
  ViewChanged();
}

int TCustomEdit::ScrollByCode(bool Vertical, int Code) {
  if (!MultiLine()) return 0;
  int page = Vertical ? VisibleLines() : std::max(1, TextRect().Width() * 3 / 4);
  int step = Vertical ? 1 : std::max(1, LineHeight() / 2);
  int cur = Vertical ? FTopLine : FScroll;
  int pos = cur;
  switch (Code) {
    case SB_LINEUP: pos -= step; break;
    case SB_LINEDOWN: pos += step; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si;
      // The position is asked of the bar, since the scroll message's own word holds 16 bits.
      si.fMask = SIF_TRACKPOS;
      if (HandleAllocated() && GetScrollInfo(Handle(), Vertical ? SB_VERT : SB_HORZ, si)) pos = si.nTrackPos;
      break;
    }
    case SB_TOP: pos = 0; break;
    // The vertical target lies past the end on purpose; ScrollView cuts it back to the last full
    // page.
    case SB_BOTTOM: pos = Vertical ? static_cast<int>(DisplayLines().size()) : ContentWidth(); break;
    default: return 0;
  }
  if (Vertical) ScrollView(pos, FScroll);
  else ScrollView(FTopLine, pos);
  return Vertical ? FTopLine - cur : FScroll - cur;
}

void TCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  // The base class goes first, so that a handler can change the key or clear it; a cleared key
  // falls to the default case below.
  TWinControl::KeyDown(Key, Shift);
  bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  std::u32string s = Chars();
  int n = static_cast<int>(s.size());
  bool multi = MultiLine();
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT: {
      int pos = FCaret;
      // An arrow without Shift first gives up the selection: the caret goes to the side the arrow
      // points to and does not step further.
      if (!shift && SelLength() > 0) {
        pos = Key == VK_LEFT ? SelStart() : SelStart() + SelLength();
      } else if (ctrl) {
        // By word: to the start of the previous or next word.
        if (Key == VK_LEFT) {
          while (pos > 0 && !IsWordChar(s[pos - 1])) --pos;
          while (pos > 0 && IsWordChar(s[pos - 1])) --pos;
        } else {
          while (pos < n && IsWordChar(s[pos])) ++pos;
          while (pos < n && !IsWordChar(s[pos])) ++pos;
        }
      } else {
        pos += Key == VK_LEFT ? -1 : 1;
        // A CR LF pair is one step.
        if (pos > 0 && pos < n && s[pos - 1] == U'\r' && s[pos] == U'\n') pos += Key == VK_LEFT ? -1 : 1;
      }
      MoveCaret(pos, shift);
      break;
    }
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      // In a single line the key is returned unhandled, so that others can use it; a combo box has
      // already taken its own list keys by then.
      if (!multi) return;
      bool page = Key == VK_PRIOR || Key == VK_NEXT;
      int dir = (Key == VK_UP || Key == VK_PRIOR) ? -1 : 1;
      int step = page ? VisibleLines() : 1;
      int last = static_cast<int>(DisplayLines().size()) - 1;
      int target = std::clamp(LineOfPos(FCaret) + dir * step, 0, last);
      // The column is kept as a distance in pixels and read before the view scrolls. The caret
      // then goes to the nearest character of the target line, which may be shorter or set in
      // wider letters.
      int x = TextX(FCaret);
      // A page scrolls the view as far as it moves the caret, so the caret keeps its place on the
      // screen except near the ends of the text.
      if (page) ScrollView(FTopLine + dir * step, FScroll);
      // The y is built from the target line and the top line after scrolling, and PosAt turns it
      // back into the same line.
      MoveCaret(PosAt({x, TextRect().Top + 1 + (target - FTopLine) * LineHeight()}), shift);
      break;
    }
    case VK_HOME:
      // In a memo Home goes to the start of the display line, and with Ctrl to the start of the
      // text; a single line has just the latter.
      if (multi && !ctrl) MoveCaret(DisplayLines()[LineOfPos(FCaret)].Start, shift);
      else MoveCaret(0, shift);
      break;
    case VK_END:
      if (multi && !ctrl) {
        const TEditLine& l = DisplayLines()[LineOfPos(FCaret)];
        MoveCaret(l.Start + l.Len, shift);
      } else {
        MoveCaret(n, shift);
      }
      break;
    case VK_DELETE:
      if (shift) CutToClipboard();
      else if (!FReadOnly && (SelLength() > 0 || FCaret < n) && EditCanModify()) {
        // With nothing selected, Delete selects what follows the caret and clears it. BreakLen
        // makes that two characters for CR LF, so a break goes in one stroke; for a normal
        // character it gives 0 and the minimum of 1 applies.
        if (SelLength() == 0) FAnchor = FCaret + std::max(1, BreakLen(s, FCaret));
        ClearSelection();
      }
      break;
    case VK_INSERT:
      // Ctrl+Insert copies and Shift+Insert pastes; Insert alone does nothing here.
      if (ctrl) CopyToClipboard();
      else if (shift) PasteFromClipboard();
      break;
    default: return;
  }
  // A handled key is set to 0, so that the combo box or whoever passed it knows that it is used
  // up.
  Key = 0;
}

void TCustomEdit::KeyPress(char32_t& Key) {
  // Handlers run first and can swallow the character by setting it to 0.
  TWinControl::KeyPress(Key);
  switch (Key) {
    case 0: return;
    case 1: SelectAll(); return;  // Ctrl+A
    case 3: CopyToClipboard(); return;
    case 22: PasteFromClipboard(); return;
    case 24: CutToClipboard(); return;
    case 26: Undo(); return;
    case 8:
      // Nothing before the caret: nothing to erase, nothing to ask.
      if (FReadOnly || (SelLength() == 0 && FCaret == 0) || !EditCanModify()) return;
      if (SelLength() == 0) {
        std::u32string s = Chars();
        // Backspace works like Delete in the other direction: it selects one character before the
        // caret, or both halves of a CR LF, and then clears the selection.
        FAnchor = FCaret - (FCaret >= 2 && s[FCaret - 2] == U'\r' && s[FCaret - 1] == U'\n' ? 2 : 1);
      }
      ClearSelection();
      return;
    case 13:
    case 10:
      // Enter types a line break in a memo that wants it; Ctrl+Enter always does.
      if (!MultiLine() || (Key == 13 && !WantsReturns())) return;
      if (FReadOnly) return MessageBeep(0);
      ReplaceSel(U"\r\n", true);
      return;
    case 9:
      if (!MultiLine() || !WantsTabs()) return;
      if (FReadOnly) return MessageBeep(0);
      ReplaceSel(U"\t", true);
      return;
    default:
      // Control characters without a command above type nothing, and neither does 127.
      if (Key < 32 || Key == 127) return;
      if (FReadOnly) {
        MessageBeep(0);
        return;
      }
      ReplaceSel(std::u32string(1, Key), true);
  }
}

void TCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL; return;
    case WM_SETFOCUS: {
      TWinControl::Dispatch(Message);
      // There is one system caret, so it is made when the focus arrives and destroyed when it
      // leaves. UpdateCaret puts it in place before ShowCaret, so that it does not flash at an old
      // position.
      CreateCaret(Handle(), 1, LineHeight());
      // Tabbing into a single line selects everything; a click places the caret instead.
      if (FAutoSelect && !MultiLine() && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
      UpdateCaret();
      ShowCaret(Handle());
      Invalidate();
      return;
    }
    case WM_KILLFOCUS:
      DestroyCaret();
      FSelecting = false;
      Invalidate();
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TWinControl::Dispatch(Message);
      // The focus is taken before the caret is placed. While the button is down WM_SETFOCUS does
      // not select the whole text, so the click decides where the caret goes.
      if (CanFocus() && !Focused()) SetFocus();
      TShiftState shift = KeysToShiftState(static_cast<unsigned>(Message.WParam));
      if (Message.Msg == WM_LBUTTONDBLCLK) {
        // A double click selects the word under the mouse.
        std::u32string s = Chars();
        int a = PosAt(Message.Pos()), b = a, n = static_cast<int>(s.size());
        while (a > 0 && IsWordChar(s[a - 1])) --a;
        while (b < n && IsWordChar(s[b])) ++b;
        SetSel(a, b);
        return;
      }
      MoveCaret(PosAt(Message.Pos()), shift.Contains(ssShift));
      // From here on mouse moves extend the selection from the anchor until the button goes up or
      // the focus is lost.
      FSelecting = true;
      return;
    }
    case WM_MOUSEMOVE:
      if (FSelecting) MoveCaret(PosAt(Message.Pos()), true);
      break;
    case WM_LBUTTONUP: FSelecting = false; break;
    case WM_SIZE:
      TWinControl::Dispatch(Message);
      // A new size can change the wrapping and the number of visible lines. ScrollView does
      // nothing when the old position is still allowed, so the caret and the scroll bars are
      // refreshed here in either case.
      ScrollView(FTopLine, FScroll);
      PlaceCaret();
      ViewChanged();
      return;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // A non-zero LParam means that the message comes from a scroll bar control and not from the
      // window's own bars.
      if (Message.LParam != 0 || !MultiLine()) break;
      if (Message.WParamLo() != SB_ENDSCROLL && HandleAllocated() && GetParent(Handle()) != 0) {
        // The parent hears that the user scrolls, before the view moves.
        UINT code = Message.Msg == WM_VSCROLL ? EN_VSCROLL : EN_HSCROLL;
        SendMessage(GetParent(Handle()), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetWindowLong(Handle(), GWL_ID)), code),
                    static_cast<LPARAM>(Handle()));
      }
      ScrollByCode(Message.Msg == WM_VSCROLL, static_cast<int>(Message.WParamLo()));
      return;
    case CM_TEXTCHANGED:
      if (!FChanging) {
        // Text set by the program: caret at the start, nothing to undo, not modified.
        FAnchor = FCaret = 0;
        FScroll = 0;
        FTopLine = 0;
        FModified = false;
        FCanUndo = false;
        UpdateCaret();
        Invalidate();
        Change();
      }
      // The message stops here for both kinds of change. For an edit made by the user, SetUserText
      // does the rest.
      return;
    case CM_FONTCHANGED:
      InvalidateLayout();
      // The caret is as high as a line, so a new font needs a new caret if it is showing.
      if (HandleAllocated() && Focused()) CreateCaret(Handle(), 1, LineHeight()), ShowCaret(Handle());
      UpdateCaret();
      Invalidate();
      break;
    case CM_ENABLEDCHANGED: Invalidate(); break;
    case EM_GETSEL:
      // The two optional pointers receive start and end in full; the result packs them into 16
      // bits each and cannot hold larger positions.
      if (Message.WParam != 0) *reinterpret_cast<DWORD*>(Message.WParam) = static_cast<DWORD>(SelStart());
      if (Message.LParam != 0) *reinterpret_cast<DWORD*>(Message.LParam) = static_cast<DWORD>(SelStart() + SelLength());
      Message.Result = static_cast<LRESULT>((SelStart() & 0xFFFF) | ((SelStart() + SelLength()) << 16));
      return;
    case EM_SETSEL:
      SetSel(static_cast<int>(Message.WParam), static_cast<int>(Message.LParam));
      return;
    case EM_REPLACESEL:
      // A null text is taken as empty, which deletes the selection.
      SetSelText(Message.LParam != 0 ? String(reinterpret_cast<const char*>(Message.LParam)) : String());
      return;
    case EM_POSFROMCHAR: {
      // A single line has no position past its last character; a memo has one.
      int i = static_cast<int>(Message.WParam), n = static_cast<int>(Chars().size());
      if (i < 0 || i > n || (i == n && !MultiLine())) {
        Message.Result = -1;
        return;
      }
      TPoint p = PosPoint(i);
      Message.Result = MAKELPARAM(p.X, p.Y);
      return;
    }
    case EM_CHARFROMPOS: {
      // The halves are read as signed 16-bit numbers, so a point left of or above the edit stays
      // negative and does not become a huge coordinate.
      TPoint p{static_cast<std::int16_t>(Message.LParam & 0xFFFF), static_cast<std::int16_t>((Message.LParam >> 16) & 0xFFFF)};
      // A single line has one row, so the height of the point is made to fall on it.
      if (!MultiLine()) p.Y = TextRect().Top + 1;
      int pos = PosAt(p);
      Message.Result = MAKELPARAM(pos, LineOfPos(pos));
      return;
    }
    case EM_GETLINECOUNT: Message.Result = static_cast<LRESULT>(DisplayLines().size()); return;
    case EM_LINEINDEX: {
      int line = static_cast<int>(Message.WParam);
      // The lines here are display lines, wrapped ones included. -1 asks for the line with the
      // caret, and a number that does not exist answers -1.
      if (line == -1) line = LineOfPos(FCaret);
      const auto& lines = DisplayLines();
      Message.Result = line >= 0 && line < static_cast<int>(lines.size()) ? lines[line].Start : -1;
      return;
    }
    case EM_LINEFROMCHAR: {
      int pos = static_cast<int>(Message.WParam);
      // A negative position stands for the start of the selection, and one past the end is moved
      // to the end.
      Message.Result = LineOfPos(pos < 0 ? SelStart() : std::min(pos, static_cast<int>(Chars().size())));
      return;
    }
    case EM_LINELENGTH: {
      int pos = static_cast<int>(Message.WParam);
      if (pos < 0) pos = FCaret;
      if (pos > static_cast<int>(Chars().size())) {
        Message.Result = 0;
        return;
      }
      // The length is that of the display line holding the position, without its line break.
      Message.Result = DisplayLines()[LineOfPos(pos)].Len;
      return;
    }
    case EM_GETLINE: {
      // lParam: a String to fill with the display line wParam; the answer is its length.
      int line = static_cast<int>(Message.WParam);
      const auto& lines = DisplayLines();
      if (line < 0 || line >= static_cast<int>(lines.size()) || Message.LParam == 0) {
        Message.Result = 0;
        return;
      }
      *reinterpret_cast<String*>(Message.LParam) = Utf32ToUtf8(Chars().substr(lines[line].Start, lines[line].Len));
      Message.Result = lines[line].Len;
      return;
    }
    case EM_GETFIRSTVISIBLELINE: Message.Result = FTopLine; return;
    case EM_LINESCROLL:
      // wParam: characters sideways; lParam: lines.
      if (!MultiLine()) {
        Message.Result = 0;
        return;
      }
      // The sideways distance comes in characters and is turned into pixels by the width of a "0".
      ScrollView(FTopLine + static_cast<int>(Message.LParam),
                 FScroll + static_cast<int>(Message.WParam) * TextWidthOf(Font(), "0"));
      Message.Result = 1;
      return;
    case EM_SCROLL: {
      int lines = ScrollByCode(true, static_cast<int>(Message.WParam));
      // The low half carries the lines really moved, and the 1 in the high half says that the
      // message was handled; a single line answers 0.
      Message.Result = MultiLine() ? MAKELPARAM(static_cast<unsigned>(lines) & 0xFFFF, 1) : 0;
      return;
    }
    case EM_SCROLLCARET: UpdateCaret(); Invalidate(); return;
    case EM_SETMARGINS:
      // The flags choose which margin to set, so one can change while the other stays: the left
      // one comes in the low half of LParam, the right one in the high half.
      if (Message.WParam & EC_LEFTMARGIN) FLeftMargin = static_cast<int>(Message.LParam & 0xFFFF);
      if (Message.WParam & EC_RIGHTMARGIN) FRightMargin = static_cast<int>((Message.LParam >> 16) & 0xFFFF);
      InvalidateLayout();
      UpdateCaret();
      Invalidate();
      return;
    case EM_GETMARGINS: Message.Result = MAKELPARAM(FLeftMargin, FRightMargin); return;
    case EM_GETMODIFY: Message.Result = FModified ? 1 : 0; return;
    case EM_SETMODIFY: FModified = Message.WParam != 0; return;
    case EM_CANUNDO: Message.Result = FCanUndo ? 1 : 0; return;
    case EM_EMPTYUNDOBUFFER: FCanUndo = false; return;
    case EM_LIMITTEXT: SetMaxLength(static_cast<int>(Message.WParam)); return;
    case EM_GETLIMITTEXT: Message.Result = FMaxLength; return;
    case EM_SETREADONLY: SetReadOnly(Message.WParam != 0); Message.Result = 1; return;
    case EM_SETPASSWORDCHAR: SetPasswordChar(static_cast<char32_t>(Message.WParam)); return;
    case EM_GETPASSWORDCHAR: Message.Result = FPasswordChar; return;
    case WM_CUT: CutToClipboard(); return;
    case WM_COPY: CopyToClipboard(); return;
    case WM_PASTE: PasteFromClipboard(); return;
    case WM_UNDO:
    case EM_UNDO:
      Message.Result = FCanUndo ? 1 : 0;
      Undo();
      return;
    case WM_CLEAR: ClearSelection(); return;
    default: break;
  }
  TWinControl::Dispatch(Message);
}

void TCustomEdit::PaintWindow(const PAINTSTRUCT& PS) {
  HDC dc = PS.hdc;
  TRect r = ClientRect();
  // A disabled edit takes the button face as its background instead of its own colour.
  COLORREF back = Enabled() ? ColorToRGB(Color()) : GetSysColor(COLOR_BTNFACE);
  if (DrawsOwnFrame() && FBorderStyle != bsNone) {
    if (Ctl3D()) {
      // BF_ADJUST shrinks r to the inside of the edge, so the fill and the clipping below leave
      // the frame alone.
      dc->DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    } else {
      // The flat look: a one-pixel frame, the text where the sunken edge leaves it.
      dc->FrameRect(r, SolidBrush(GetSysColor(COLOR_WINDOWFRAME)));
      InflateRect(r, -1, -1);
      dc->FrameRect(r, SolidBrush(back));
      InflateRect(r, -1, -1);
    }
  }
  dc->FillRect(r, SolidBrush(back));
  int saved = dc->SaveDC();
  // Lines scrolled sideways or cut off at the bottom would otherwise be drawn over the frame.
  dc->IntersectClipRect(r.Left, r.Top, r.Right, r.Bottom);
  dc->SelectFont(Font()->LogFont());
  dc->SetBkMode(TRANSPARENT);
  std::u32string shown = Utf8ToUtf32(Displayed());
  int h = LineHeight();
  // The selection is hidden without the focus when HideSelection is set, but it still exists and
  // can be copied or replaced.
  bool selShown = (Focused() || !FHideSelection) && SelLength() > 0;
  int selA = SelStart(), selB = SelStart() + SelLength();
  const auto& lines = DisplayLines();
  int y = TextRect().Top + 1;
  // Painting starts at the top line and ends with the line that crosses the bottom edge.
  for (int i = FTopLine; i < static_cast<int>(lines.size()) && y < r.Bottom; ++i, y += h) {
    TEditLine l = lines[i];
    dc->SetTextColor(Enabled() ? ColorToRGB(Font()->Color()) : GetSysColor(COLOR_GRAYTEXT));
    dc->TextOut(LineX(l, l.Start), y, Utf32ToUtf8(shown.substr(l.Start, l.Len)));
    // The part of the selection on this line: for a line from 10 to 20 and a selection from 15 to
    // 30 it is 15 to 20. When a is not below b the line has no selected text.
    int a = std::max(selA, l.Start), b = std::min(selB, l.Start + l.Len);
    if (selShown && a < b) {
      // The selection in highlight colours over the plain text.
      int x0 = LineX(l, a), x1 = LineX(l, b);
      dc->FillRect(Rect(x0, y, x1, y + h), SolidBrush(GetSysColor(COLOR_HIGHLIGHT)));
      dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
      dc->TextOut(x0, y, Utf32ToUtf8(shown.substr(a, b - a)));
    }
  }
  dc->RestoreDC(saved);
}


TRAVEL_IMPLEMENT_CLASS(TCustomEdit, TWinControl)
TRAVEL_IMPLEMENT_CLASS(TEdit, TCustomEdit)

// TMemoStrings

TRAVEL_IMPLEMENT_CLASS(TMemoStrings, TStrings)

std::vector<int> TMemoStrings::LineStarts(int& Length) {
  // These are the memo's real lines, divided by line breaks, unlike the display lines that also
  // count wrapping. The text "a", CR LF, "b", CR LF gives the starts 0, 3 and 6; 6 is the end of
  // the text and is dropped, so there are two lines.
  std::u32string s = Utf8ToUtf32(FMemo->Text());
  Length = static_cast<int>(s.size());
  std::vector<int> starts{0};
  for (int i = 0; i < Length;) {
    int b = BreakLen(s, i);
    if (b == 0) {
      ++i;
      continue;
    }
    i += b;
    starts.push_back(i);
  }
  // A final line break (or an empty text) does not begin a line of its own.
  if (starts.back() == Length) starts.pop_back();
  return starts;
}

int TMemoStrings::GetCount() {
  int n = 0;
  // The text is scanned for each question, so a loop that reads the count and the lines one by one
  // scans it again at each step.
  return static_cast<int>(LineStarts(n).size());
}

String TMemoStrings::Get(int Index) {
  int n = 0;
  std::vector<int> starts = LineStarts(n);
  // The code below indexes with the value, so IndexError has to leave the method.
  if (Index < 0 || Index >= static_cast<int>(starts.size())) IndexError(Index);
  std::u32string s = Utf8ToUtf32(FMemo->Text());
  int end = starts[Index];
  while (end < n && BreakLen(s, end) == 0) ++end;
  return Utf32ToUtf8(s.substr(starts[Index], end - starts[Index]));
}

void TMemoStrings::Put(int Index, const String& S) {
  int n = 0;
  std::vector<int> starts = LineStarts(n);
  if (Index < 0 || Index >= static_cast<int>(starts.size())) IndexError(Index);
  std::u32string s = Utf8ToUtf32(FMemo->Text());
  int end = starts[Index];
  while (end < n && BreakLen(s, end) == 0) ++end;
  // The selection covers the line without its break, so the lines around it stay separate.
  FMemo->SetSel(starts[Index], end);
  FMemo->ReplaceLines(S);
}

void TMemoStrings::Insert(int Index, const String& S) {
  int n = 0;
  std::vector<int> starts = LineStarts(n);
  int count = static_cast<int>(starts.size());
  if (Index < 0 || Index > count) IndexError(Index);
  if (Index < count) {
    FMemo->SetSel(starts[Index], starts[Index]);
    // The new line brings its own break and pushes the old one down.
    FMemo->ReplaceLines(S + "\r\n");
    return;
  }
  // At the end: after the last line's break, or giving the last line one.
  std::u32string s = Utf8ToUtf32(FMemo->Text());
  // Two cases keep the lines apart. After "a" CR LF the text "c" is added as "c" CR LF; after "a"
  // CR LF "b", where the last line is open, it is added as CR LF "c". An empty text counts as
  // broken.
  bool broken = n == 0 || s.back() == U'\n' || s.back() == U'\r';
  FMemo->SetSel(n, n);
  FMemo->ReplaceLines(broken ? S + "\r\n" : "\r\n" + S);
}

void TMemoStrings::Delete(int Index) {
  int n = 0;
  std::vector<int> starts = LineStarts(n);
  if (Index < 0 || Index >= static_cast<int>(starts.size())) IndexError(Index);
  // The selection runs to the start of the next line and so takes the line's break with it; for
  // the last line it runs to the end of the text.
  int end = Index + 1 < static_cast<int>(starts.size()) ? starts[Index + 1] : n;
  FMemo->SetSel(starts[Index], end);
  FMemo->ReplaceLines("");
}

void TMemoStrings::Clear() { FMemo->Clear(); }

String TMemoStrings::Text() { return FMemo->Text(); }

void TMemoStrings::SetText(const String& Value) {
  // Line breaks of every kind become CR LF, as the memo types them.
  std::u32string s = Utf8ToUtf32(Value), t;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    int b = BreakLen(s, i);
    if (b == 0) {
      t += s[i];
      continue;
    }
    t += U"\r\n";
    i += b - 1;
  }
  // Goes through the memo's SetText as program text, so unlike the line operations it does not
  // pass through the selection.
  FMemo->SetText(Utf32ToUtf8(t));
}

// TCustomMemo

TRAVEL_IMPLEMENT_CLASS(TCustomMemo, TCustomEdit)
TRAVEL_IMPLEMENT_CLASS(TMemo, TCustomMemo)

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  // The edit's fixed height style is left out, since a memo can have any height.
  ControlStyle() = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // The border and the scroll bars are window styles, which is why changing them recreates the
  // window.
  if (BorderStyle() == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
}

void TCustomMemo::CreateWnd() {
  TCustomEdit::CreateWnd();
  // The client area with its bars is known once the window exists, so lines laid out earlier may
  // have used another width.
  InvalidateLayout();
  ViewChanged();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  InvalidateLayout();
  if (HandleAllocated()) RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // The layout is dropped first, since UpdateCaret already asks for the lines again.
  InvalidateLayout();
  UpdateCaret();
  Invalidate();
}

void TCustomMemo::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  UpdateCaret();
  Invalidate();
}

// Returns the column as X and the display line as Y, both counted from 0; a wrapped line counts as
// a line of its own.
TPoint TCustomMemo::CaretPosition() {
  int line = LineOfPos(CaretPos());
  return {CaretPos() - DisplayLines()[line].Start, line};
}

void TCustomMemo::SetCaretPosition(TPoint Value) {
  const auto& lines = DisplayLines();
  // Line and column are cut to what exists, so a point far outside ends at the last line or at the
  // end of its line.
  const TEditLine& l = lines[std::clamp(Value.Y, 0, static_cast<int>(lines.size()) - 1)];
  int pos = l.Start + std::clamp(Value.X, 0, l.Len);
  SetSel(pos, pos);
}

void TCustomMemo::ViewChanged() {
  // The bars always show as asked, greyed while everything fits.
  if (!HandleAllocated() || FUpdatingBars) return;
  // The flag keeps this method from entering itself if setting a bar leads back here, for instance
  // through a change of size.
  FUpdatingBars = true;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
    // The range ends at the last line and the page is the visible count. With 20 lines and 6
    // visible the bar stops at 19 - 6 + 1 = 14, the same limit as in ScrollView.
    si.nMax = static_cast<int>(DisplayLines().size()) - 1;
    si.nPage = static_cast<UINT>(VisibleLines());
    si.nPos = TopLine();
    SetScrollInfo(Handle(), SB_VERT, si, true);
  }
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
    si.nMax = std::max(0, ContentWidth());
    si.nPage = static_cast<UINT>(std::max(1, TextRect().Width()));
    si.nPos = HorzOffset();
    SetScrollInfo(Handle(), SB_HORZ, si, true);
  }
  FUpdatingBars = false;
}

void TCustomMemo::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    TCustomEdit::Dispatch(Message);
    // The memo adds its wishes to the edit's answer. Without them the form would use Enter for its
    // default button and Tab to move the focus.
    if (FWantReturns) Message.Result |= DLGC_WANTALLKEYS;
    if (FWantTabs) Message.Result |= DLGC_WANTTAB;
    return;
  }
  TCustomEdit::Dispatch(Message);
}

// TListBoxStrings

TRAVEL_IMPLEMENT_CLASS(TListBoxStrings, TStrings)

int TListBoxStrings::GetCount() { return static_cast<int>(FListBox->FData.size()); }

String TListBoxStrings::Get(int Index) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  return FListBox->FData[Index].Text;
}

TObject* TListBoxStrings::GetObject(int Index) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  return FListBox->FData[Index].Object;
}

void TListBoxStrings::Put(int Index, const String& S) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  // As the platform did it: the item goes and a new one takes its place (its object stays).
  TObject* obj = FListBox->FData[Index].Object;
  // The picked index is remembered because deleting that item clears it. For other items
  // DeleteItem and InsertItem shift the index by themselves: with 3 picked and item 1 replaced it
  // goes to 2 and back to 3.
  int selected = FListBox->FItemIndex;
  FListBox->DeleteItem(Index);
  // In a sorted list the new text may belong elsewhere, so the place is left to InsertItem, and
  // the returned index is the one to pick.
  int at = FListBox->InsertItem(FListBox->FSorted ? -1 : Index, S, obj);
  if (selected == Index) FListBox->SetItemIndex(at);
}

void TListBoxStrings::PutObject(int Index, TObject* AObject) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  FListBox->FData[Index].Object = AObject;
}

int TListBoxStrings::Add(const String& S) { return AddObject(S, nullptr); }

// The index -1 lets InsertItem choose: the end of the list, or the sorted place. The answer is
// where the item really went.
int TListBoxStrings::AddObject(const String& S, TObject* AObject) { return FListBox->InsertItem(-1, S, AObject); }

void TListBoxStrings::Insert(int Index, const String& S) { InsertObject(Index, S, nullptr); }

void TListBoxStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  // An index equal to the count is allowed and appends. A sorted list checks the index but then
  // uses its own place.
  if (Index < 0 || Index > GetCount()) IndexError(Index);
  FListBox->InsertItem(Index, S, AObject);
}

void TListBoxStrings::Delete(int Index) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  FListBox->DeleteItem(Index);
}

void TListBoxStrings::Clear() { FListBox->Clear(); }

void TListBoxStrings::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= GetCount()) IndexError(Index1);
  if (Index2 < 0 || Index2 >= GetCount()) IndexError(Index2);
  // The whole entries change places: text, object, selection mark and height. The picked index
  // stays on its position, not on its text.
  std::swap(FListBox->FData[Index1], FListBox->FData[Index2]);
  FListBox->Invalidate();
}

void TListBoxStrings::Move(int CurIndex, int NewIndex) {
  // A moved item would break the order that SortedIndex relies on when it searches by halves.
  if (FListBox->FSorted) throw EStringListError("Operation not allowed on sorted list");
  TStrings::Move(CurIndex, NewIndex);
}

int TListBoxStrings::IndexOf(const String& S) {
  // The list's own exact search: the whole text, without regard to case.
  return FListBox->FindPrefix(S, -1, true);
}

// TCustomListBox

TRAVEL_IMPLEMENT_CLASS(TCustomListBox, TWinControl)
TRAVEL_IMPLEMENT_CLASS(TListBox, TCustomListBox)

namespace {
constexpr DWORD kAutoCompleteDelay = 500;  // ms between letters that still make one word
}  // namespace

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TListBoxStrings>(this)), FCanvas(std::make_unique<TCanvas>()) {
  // Clicks come from the selection changing (LBN_SELCHANGE), not from any press.
  ControlStyle() = TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // The vertical bar is part of the window style; UpdateScrollBars then sets its range.
  Params.Style |= WS_VSCROLL;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateWnd() {
  TWinControl::CreateWnd();
  // The bars belong to the window, so their ranges are set as soon as there is one;
  // UpdateScrollBars returns early before that.
  UpdateScrollBars();
}

void TCustomListBox::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
  UpdateScrollBars();
}

int TCustomListBox::Count() const { return static_cast<int>(FData.size()); }

void TCustomListBox::SetCount(int Value) {
  // Only a virtual list is given its count; the others count their Items.
  if (!IsVirtual()) throw EInvalidOperation("Setting the count is only allowed on a virtual list box");
  Value = std::max(Value, 0);
  // A virtual list still has one entry per item, which holds its selection mark; the text comes
  // from OnData when it is needed.
  FData.resize(static_cast<std::size_t>(Value));
  if (FItemIndex >= Value) FItemIndex = -1;
  // With fewer items the old top may lie past the last full page, and SetTopIndex moves it back.
  SetTopIndex(FTopIndex);
  UpdateScrollBars();
  Invalidate();
}

int TCustomListBox::ItemHeight() const {
  // Standard and plain virtual lists take the height from the font, so FItemHeight counts for the
  // owner-drawn styles.
  if (FStyle == lbStandard || FStyle == lbVirtual) return CalcTextRect(Font(), "0", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
  return FItemHeight;
}

void TCustomListBox::SetItemHeight(int Value) {
  if (Value <= 0 || Value == FItemHeight) return;
  FItemHeight = Value;
  Invalidate();
  UpdateScrollBars();
}

int TCustomListBox::HeightOf(int Index) {
  if (FStyle != lbOwnerDrawVariable || Index < 0 || Index >= Count()) return ItemHeight();
  // A height of 0 means that the item was not measured, and the common height is used.
  return Item(Index).Height > 0 ? Item(Index).Height : ItemHeight();
}

void TCustomListBox::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomListBox::MeasureItems() {
  if (FStyle != lbOwnerDrawVariable) return;
  for (int i = 0; i < Count(); ++i) {
    // The handler starts from the common height and may change it. At least 1 is stored, since 0
    // would mean not measured.
    int h = FItemHeight;
    MeasureItem(i, h);
    Item(i).Height = std::max(h, 1);
  }
  UpdateScrollBars();
  Invalidate();
}

String TCustomListBox::ItemText(int Index) {
  // An index outside the list reads as an empty text and raises nothing, unlike the access through
  // Items.
  if (Index < 0 || Index >= Count()) return String();
  if (!IsVirtual()) return Item(Index).Text;
  String s;
  if (OnData) OnData(this, Index, s);
  return s;
}

int TCustomListBox::SortedIndex(const String& S) {
  // After the equal ones, in the office's order without case.
  int lo = 0, hi = Count();
  // Finds the first item that sorts after S, which is also the count when there is none. In "a",
  // "b", "b", "c" a new "b" goes to index 3, behind its equals. The list has to be in order
  // already.
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (AnsiCompareText(Item(mid).Text, S) <= 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// The way in for added, inserted and replaced items. A sorted list ignores Index; otherwise an
// index outside the list means the end. It returns the place taken and does not raise a click.
int TCustomListBox::InsertItem(int Index, const String& S, TObject* AObject) {
  if (IsVirtual()) throw EInvalidOperation("A virtual list box holds no items of its own");
  if (FSorted) Index = SortedIndex(S);
  else if (Index < 0 || Index > Count()) Index = Count();
  TLBItem item;
  item.Text = S;
  item.Object = AObject;
  FData.insert(FData.begin() + Index, item);
  if (FStyle == lbOwnerDrawVariable) {
    // Measured after the item is in the list, so that the handler can read its text at this index.
    int h = FItemHeight;
    MeasureItem(Index, h);
    Item(Index).Height = std::max(h, 1);
  }
  // Items from Index on moved down by one, so the picked item and the anchor move with them and
  // still mean the same entries.
  if (FItemIndex >= Index) ++FItemIndex;
  if (FAnchor >= Index) ++FAnchor;
  UpdateScrollBars();
  Invalidate();
  return Index;
}

// Index must be valid, as nothing here checks it. Removing the picked item leaves nothing picked;
// one above it moves the pick up by one.
void TCustomListBox::DeleteItem(int Index) {
  FData.erase(FData.begin() + Index);
  if (FItemIndex == Index) FItemIndex = -1;
  else if (FItemIndex > Index) --FItemIndex;
  if (FAnchor >= Count()) FAnchor = Count() - 1;
  SetTopIndex(FTopIndex);
  UpdateScrollBars();
  Invalidate();
}

void TCustomListBox::Clear() {
  if (IsVirtual()) {
    // A virtual list is emptied through its count, since it has no items of its own to drop.
    SetCount(0);
    return;
  }
  FData.clear();
  FItemIndex = FAnchor = -1;
  FTopIndex = 0;
  UpdateScrollBars();
  Invalidate();
}

void TCustomListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (!Value || IsVirtual()) return;
  // Sorting moves the items, so the picked one is remembered by its text and looked up afterwards;
  // among equal texts the first is picked. Switching sorting off returns earlier and leaves the
  // order as it is.
  String current = FItemIndex >= 0 ? Item(FItemIndex).Text : String();
  // A stable sort keeps items with equal texts in the order they had.
  std::stable_sort(FData.begin(), FData.end(), [](const TLBItem& A, const TLBItem& B) { return AnsiCompareText(A.Text, B.Text) < 0; });
  if (FItemIndex >= 0) FItemIndex = FindPrefix(current, -1, true);
  Invalidate();
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  // The marks belong to multiple selection; clearing them on both changes keeps old marks from
  // coming back later.
  for (TLBItem& i : FData) i.Selected = false;
  Invalidate();
}

bool TCustomListBox::Selected(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FMultiSelect ? Item(Index).Selected : Index == FItemIndex;
}

void TCustomListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  // With multiple selection the item's own mark changes. In a single selection true picks the
  // item, and false matters just for the one that is picked.
  if (FMultiSelect) Item(Index).Selected = Value;
  else if (Value) FItemIndex = Index;
  else if (FItemIndex == Index) FItemIndex = -1;
  Invalidate();
}

int TCustomListBox::SelCount() const {
  if (!FMultiSelect) return -1;  // as the platform answers for a single-selection list
  return static_cast<int>(std::count_if(FData.begin(), FData.end(), [](const TLBItem& I) { return I.Selected; }));
}

void TCustomListBox::ClearSelection() {
  if (FMultiSelect) {
    for (TLBItem& i : FData) i.Selected = false;
  } else {
    FItemIndex = -1;
  }
  Invalidate();
}

void TCustomListBox::SelectAll() {
  if (!FMultiSelect) return;
  for (TLBItem& i : FData) i.Selected = true;
  Invalidate();
}

void TCustomListBox::SetItemIndex(int Value) {
  // A value outside the list means no item. The method scrolls but reports nothing, so a change by
  // the program raises no click; FocusItem does the reporting.
  if (Value < -1 || Value >= Count()) Value = -1;
  FItemIndex = Value;
  // With multiple selection the anchor stays, because a range grown with Shift starts from it.
  if (!FMultiSelect) FAnchor = Value;
  if (Value >= 0) {
    // The item comes into view.
    if (Value < FTopIndex) {
      SetTopIndex(Value);
    } else if (FColumns > 0 && Value >= FTopIndex + VisibleCount()) {
      // The item's column becomes the last one shown. With 5 rows and 3 columns, item 22 is in
      // column 4, so the top column is 2 and the top index 10.
      SetTopIndex((Value / RowsPerColumn() - FColumns + 1) * RowsPerColumn());
    } else if (Value >= FTopIndex + VisibleCount()) {
      // The item becomes the last one that shows whole.
      int top = Value, y = HeightOf(Value), h = ClientHeight();
      while (top > 0 && y + HeightOf(top - 1) <= h) y += HeightOf(--top);
      SetTopIndex(top);
    }
  }
  Invalidate();
}

// Both minimums of 1 keep the divisions by this value valid in a list that is lower than one item
// or has no size yet.
int TCustomListBox::RowsPerColumn() const { return std::max(1, ClientHeight() / std::max(1, ItemHeight())); }

int TCustomListBox::ColumnWidth() const { return std::max(1, ClientWidth() / std::max(1, FColumns)); }

void TCustomListBox::SetColumns(int Value) {
  Value = std::max(Value, 0);
  if (Value == FColumns) return;
  FColumns = Value;
  // The old top need not be the start of a column in the new layout, so the view restarts at 0 and
  // then goes to the picked item.
  FTopIndex = 0;
  SetTopIndex(FItemIndex >= 0 ? FItemIndex : 0);
  UpdateScrollBars();
  Invalidate();
}

int TCustomListBox::VisibleCount() {
  if (FColumns > 0) return RowsPerColumn() * FColumns;
  // Whole items from the top index that fit in the client area (at least one).
  int h = ClientHeight(), n = 0, y = 0;
  for (int i = FTopIndex; i < Count(); ++i) {
    y += HeightOf(i);
    if (y > h) break;
    ++n;
  }
  // If the items end above the bottom, the free room counts as items too. In an area 100 high with
  // 3 items of 13 that is 3 + 61 / 13 = 7, so paging and the scroll bar see a full page.
  if (FTopIndex + n >= Count()) n += (h - y) / std::max(1, ItemHeight());
  return std::max(1, n);
}

void TCustomListBox::SetTopIndex(int Value) {
  if (FColumns > 0) {
    // Several columns: the top is a column's first item, and the last column stays in view.
    int rows = RowsPerColumn();
    // With 23 items, 5 rows and 3 columns the last column is 4, so the top goes no further than
    // column 2, index 10. A wanted top of 13 is rounded down to 10, the start of its column.
    int last = std::max(0, ((Count() - 1) / rows - FColumns + 1) * rows);
    Value = std::clamp(Value / rows * rows, 0, last);
    if (Value == FTopIndex) return;
    FTopIndex = Value;
    Invalidate();
    UpdateScrollBars();
    return;
  }
  // The last page is full: the top stops where the last item reaches the bottom.
  int last = 0, h = ClientHeight(), y = 0;
  // Adds heights from the end until they no longer fit. With 10 items of 13 in an area 40 high,
  // items 9, 8 and 7 fit and item 6 does not, so 7 is the last allowed top.
  for (int i = Count() - 1; i >= 0; --i) {
    y += HeightOf(i);
    if (y > h) {
      last = i + 1;
      break;
    }
  }
  // A last item higher than the area would give a limit of Count(); the inner minimum keeps the
  // top on an existing item.
  Value = std::clamp(Value, 0, std::min(last, std::max(0, Count() - 1)));
  if (Value == FTopIndex) return;
  FTopIndex = Value;
  Invalidate();
  UpdateScrollBars();
}

TRect TCustomListBox::ItemRect(int Index) {
  int w = ClientWidth();
  if (FColumns > 0) {
    int rows = RowsPerColumn(), k = Index - FTopIndex, h = ItemHeight(), cw = ColumnWidth();
    // Items before the top have to land in columns to the left. With 5 rows, k = -1 gives column
    // -1 and row 4, where plain division would give column 0 and row -1.
    int col = k >= 0 ? k / rows : -((-k + rows - 1) / rows);
    int row = k - col * rows;
    return Rect(col * cw, row * h, col * cw + cw, row * h + h);
  }
  if (Index < FTopIndex) {
    // An item above the view gets a negative y, found by adding up the heights between it and the
    // top.
    int y = 0;
    for (int i = Index; i < FTopIndex; ++i) y -= HeightOf(i);
    return Rect(-FHorzPos, y, std::max(w, FScrollWidth) - FHorzPos, y + HeightOf(Index));
  }
  int y = 0;
  for (int i = FTopIndex; i < Index; ++i) y += HeightOf(i);
  // A line is as wide as the scroll width or the window, whichever is more, and is shifted left by
  // the sideways scroll.
  return Rect(-FHorzPos, y, std::max(w, FScrollWidth) - FHorzPos, y + HeightOf(Index));
}

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) {
  TRect client = ClientRect();
  if (FColumns > 0) {
    int rows = RowsPerColumn(), row = Pos.Y / std::max(1, ItemHeight());
    // The strip below the last full row belongs to no item, which the test against rows makes sure
    // of.
    if (PtInRect(client, Pos) && row < rows) {
      int i = FTopIndex + Pos.X / ColumnWidth() * rows + row;
      if (i < Count()) return i;
    }
    return Existing ? -1 : Count();
  }
  if (PtInRect(client, Pos)) {
    int y = 0;
    for (int i = FTopIndex; i < Count() && y < client.Bottom; ++i) {
      int h = HeightOf(i);
      if (Pos.Y >= y && Pos.Y < y + h) return i;
      y += h;
    }
  }
  // When the point hits nothing the caller chooses the answer: -1, or the count as the place after
  // the last item.
  return Existing ? -1 : Count();
}

void TCustomListBox::SetScrollWidth(int Value) {
  // Negative widths are taken as 0, which means no sideways scrolling.
  FScrollWidth = std::max(Value, 0);
  UpdateScrollBars();
  Invalidate();
}

void TCustomListBox::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  SCROLLINFO si;
  if (FColumns > 0) {
    // Several columns scroll sideways, a column at a time.
    int rows = RowsPerColumn();
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // A range of 0 leaves the vertical bar nothing to scroll; the horizontal one then counts in
    // columns.
    si.nMax = 0;
    SetScrollInfo(Handle(), SB_VERT, si, true);
    si.nMax = Count() > 0 ? (Count() - 1) / rows : 0;
    si.nPage = static_cast<UINT>(FColumns);
    si.nPos = FTopIndex / rows;
    SetScrollInfo(Handle(), SB_HORZ, si, true);
    return;
  }
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = std::max(0, Count() - 1);
  // VisibleCount can exceed the number of items because it counts free room, so the page is cut to
  // the count.
  si.nPage = static_cast<UINT>(std::min(Count(), VisibleCount()));
  si.nPos = FTopIndex;
  SetScrollInfo(Handle(), SB_VERT, si, true);
  TRect r;
  ::GetClientRect(Handle(), r);
  // The horizontal bar counts pixels from 0 to the scroll width less 1, with the client width as
  // its page.
  si.nMax = std::max(0, FScrollWidth - 1);
  si.nPage = static_cast<UINT>(r.Width());
  // A wider window or a smaller scroll width may leave the old offset too large.
  FHorzPos = std::clamp(FHorzPos, 0, std::max(0, FScrollWidth - r.Width()));
  si.nPos = FHorzPos;
  SetScrollInfo(Handle(), SB_HORZ, si, true);
}

void TCustomListBox::ScrollCode(bool Vertical, int Code) {
  if (FColumns > 0) {
    if (Vertical) return;
    int rows = RowsPerColumn(), col = FTopIndex / rows;
    switch (Code) {
      case SB_LINEUP: --col; break;
      case SB_LINEDOWN: ++col; break;
      case SB_PAGEUP: col -= FColumns; break;
      case SB_PAGEDOWN: col += FColumns; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: {
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(Handle(), SB_HORZ, si);
        col = si.nTrackPos;
        break;
      }
      case SB_TOP: col = 0; break;
      // The count is past the last column; SetTopIndex cuts it to the last full view.
      case SB_BOTTOM: col = Count(); break;
      default: return;
    }
    // The columns are turned back into an item index, as the top index is the first item of a
    // column.
    SetTopIndex(std::max(0, col) * rows);
    return;
  }
  // Vertical scrolling counts items and horizontal scrolling counts pixels, so page and step
  // differ in kind.
  int page = Vertical ? VisibleCount() : ClientWidth();
  int step = Vertical ? 1 : 8;
  int pos = Vertical ? FTopIndex : FHorzPos;
  switch (Code) {
    case SB_LINEUP: pos -= step; break;
    case SB_LINEDOWN: pos += step; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), Vertical ? SB_VERT : SB_HORZ, si);
      pos = si.nTrackPos;
      break;
    }
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = Vertical ? Count() : FScrollWidth; break;
    default: return;
  }
  if (Vertical) {
    // SetTopIndex limits the value, repaints and updates the bars; the sideways offset has no such
    // setter and does this here.
    SetTopIndex(pos);
  } else {
    FHorzPos = std::clamp(pos, 0, std::max(0, FScrollWidth - ClientWidth()));
    UpdateScrollBars();
    Invalidate();
  }
}

// Searches without regard to case, starting behind After and wrapping round, so After itself comes
// last. With 5 items and After 3 the order is 4, 0, 1, 2, 3. A negative After starts at the top.
// Exact compares the whole text, otherwise as many characters as Prefix has.
int TCustomListBox::FindPrefix(const String& Prefix, int After, bool Exact) {
  int n = Count();
  if (n == 0) return -1;
  String want = AnsiUpperCase(Prefix);
  int len = Utf8Length(Prefix);
  for (int k = 1; k <= n; ++k) {
    int i = (After + k) % n;
    if (After < 0) i = k - 1;
    String text = AnsiUpperCase(ItemText(i));
    if (Exact ? text == want : Utf8Copy(text, 1, len) == want) return i;
  }
  return -1;
}

void TCustomListBox::SelChange() {
  // The parent is told by WM_COMMAND, and Click runs when the command arrives here as CN_COMMAND.
  // Without a parent window Click is called directly.
  if (HandleAllocated() && GetParent(Handle()) != 0)
    SendMessage(GetParent(Handle()), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetWindowLong(Handle(), GWL_ID)), LBN_SELCHANGE),
                static_cast<LPARAM>(Handle()));
  else
    Click();
}

// Moves the focus to an item on behalf of the user and works out the new selection from the mode
// and the keys held. A click is reported if the picked item or some mark changed, so choosing the
// same item again stays silent.
void TCustomListBox::FocusItem(int Index, TShiftState Shift, bool FromMouse) {
  if (Count() == 0) return;
  Index = std::clamp(Index, 0, Count() - 1);
  bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  int before = FItemIndex;
  std::vector<bool> was;
  // The marks are copied beforehand, since several items can change at once and the comparison at
  // the end needs the old ones.
  for (const TLBItem& i : FData) was.push_back(i.Selected);
  if (!FMultiSelect) {
    SetItemIndex(Index);
  } else if (!FExtendedSelect) {
    // Each click toggles; the keyboard only moves the focus (Space toggles).
    if (FromMouse) Item(Index).Selected = !Item(Index).Selected;
    SetItemIndex(Index);
  } else {
    // Without Shift the item becomes the start of the next range. With Shift the old anchor stays,
    // so the range can grow and shrink round it.
    if (FAnchor < 0 || (!shift)) FAnchor = Index;
    if (shift) {
      if (!ctrl)
        for (TLBItem& i : FData) i.Selected = false;
      // From anchor 5 to item 2 the items 2 to 5 are marked. Ctrl held with Shift keeps the marks
      // outside the range; Shift alone cleared them.
      for (int i = std::min(FAnchor, Index); i <= std::max(FAnchor, Index); ++i) Item(i).Selected = true;
    } else if (ctrl) {
      if (FromMouse) Item(Index).Selected = !Item(Index).Selected;
    } else {
      for (TLBItem& i : FData) i.Selected = false;
      Item(Index).Selected = true;
    }
    int anchor = FAnchor;
    SetItemIndex(Index);
    FAnchor = anchor;
  }
  bool changed = before != FItemIndex;
  for (std::size_t i = 0; i < FData.size() && !changed; ++i) changed = was[i] != FData[i].Selected;
  Invalidate();
  // Reporting comes last, when selection and view are settled, because a handler may change the
  // list again.
  if (changed) SelChange();
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Taking the focus and the notices sent below run handlers that may free the list, so this guard
  // is tested after SetFocus and again before the base call.
  TObjectRef alive(this);
  if (Button == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    if (!alive) return;
    int i = ItemAtPos({X, Y}, true);
    if (i >= 0) {
      if (Shift.Contains(ssDouble)) {
        if (HandleAllocated() && GetParent(Handle()) != 0)
          SendMessage(GetParent(Handle()), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetWindowLong(Handle(), GWL_ID)), LBN_DBLCLK),
                      static_cast<LPARAM>(Handle()));
        else
          DblClick();
      } else {
        FocusItem(i, Shift, true);
        FTracking = true;
      }
    }
  }
  if (alive) TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::MouseMove(TShiftState Shift, int X, int Y) {
  // Dragging with the button down moves a single selection along (the list scrolls at
  // its edges).
  if (FTracking && Shift.Contains(ssLeft) && !FMultiSelect && Count() > 0) {
    // Above the list the item before the top is taken, which scrolls up one by one. Below the
    // items ItemAtPos answers the count, which is cut to the last item. X is held inside the list,
    // so leaving it sideways still follows the rows.
    int i = Y < 0 ? FTopIndex - 1 : ItemAtPos({std::clamp(X, 0, ClientWidth() - 1), Y}, false);
    i = std::clamp(i, 0, Count() - 1);
    if (i != FItemIndex) FocusItem(i, {}, true);
  } else if (!Shift.Contains(ssLeft)) {
    FTracking = false;
  }
  TWinControl::MouseMove(Shift, X, Y);
}

void TCustomListBox::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  int target = -2;
  // One item less than a page, so that an item of the old page stays in view.
  int page = std::max(1, VisibleCount() - 1);
  int cur = FItemIndex;
  switch (Key) {
    // With nothing picked, Up goes to the first item; Down gets there as well, since -1 + 1 is 0.
    case VK_UP: target = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN: target = cur + 1; break;
    case VK_PRIOR: target = cur < 0 ? 0 : cur - page; break;
    case VK_NEXT: target = cur < 0 ? page : cur + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count() - 1; break;
    case VK_LEFT:
    case VK_RIGHT:
      if (FColumns > 0) {
        // Beside: the same row of the next or previous column.
        target = Key == VK_LEFT ? std::max(cur - RowsPerColumn(), 0) : std::min(cur + RowsPerColumn(), Count() - 1);
        break;
      }
      // Without columns the side arrows scroll a list that is wider than its window and are used
      // up even when it is not.
      if (FScrollWidth > ClientWidth()) ScrollCode(false, Key == VK_LEFT ? SB_LINEUP : SB_LINEDOWN);
      Key = 0;
      return;
    case VK_SPACE:
      // Space toggles the focused item of a multi-selection.
      if (FMultiSelect && cur >= 0) {
        Item(cur).Selected = !Item(cur).Selected;
        Invalidate();
        SelChange();
        Key = 0;
      }
      return;
    default: return;
  }
  // The key counts as handled even when the list is empty.
  Key = 0;
  if (Count() == 0) return;
  // Ctrl with the arrows moves only the focus in an extended selection.
  if (FMultiSelect && FExtendedSelect && Shift.Contains(ssCtrl) && !Shift.Contains(ssShift)) {
    SetItemIndex(std::clamp(target, 0, Count() - 1));
    return;
  }
  // The target may lie outside the list; FocusItem moves it to the first or last item.
  FocusItem(target, Shift, false);
}

void TCustomListBox::KeyPress(char32_t& Key) {
  TWinControl::KeyPress(Key);
  if (Key == 0 || !FAutoComplete) return;
  DWORD now = GetMessageTime();
  // The difference of two unsigned times stays right when the clock wraps round to 0. After a
  // pause longer than the limit the letters start a new word.
  if (now - FLastTime > kAutoCompleteDelay) FFilter.clear();
  FLastTime = now;
  if (Key == 8) {
    // Backspace takes back the last letter of the search, not a byte of it; the selection stays.
    if (!FFilter.empty()) FFilter = Utf8Copy(FFilter, 1, Utf8Length(FFilter) - 1);
    Key = 0;
    return;
  }
  if (Key < 32) return;
  FFilter += Utf32ToUtf8(std::u32string(1, Key));
  int found = -1;
  if (IsVirtual()) {
    if (OnDataFind) found = OnDataFind(this, FFilter);
  } else {
    // The same letter again steps to the next item that starts with it.
    std::u32string f = Utf8ToUtf32(FFilter);
    bool repeated = f.size() > 1 && std::all_of(f.begin(), f.end(), [&](char32_t C) { return C == f[0]; });
    // With item 3 picked, typing "aa" looks for "a" behind item 3 and so steps through the items
    // with that letter. Different letters form one prefix that is searched from the top.
    found = repeated ? FindPrefix(Utf32ToUtf8(f.substr(0, 1)), FItemIndex, false) : FindPrefix(FFilter, -1, false);
    if (found < 0 && f.size() > 1) found = FindPrefix(FFilter, -1, false);
  }
  // The range is checked here because a virtual list's index comes from the program's handler.
  if (found >= 0 && found < Count()) FocusItem(found, {}, false);
  Key = 0;
}

// A handler takes over the whole drawing, the background included. Otherwise the item's area is
// filled and its text drawn with the brush and font that the CN_DRAWITEM case prepared.
void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  if (Index < 0 || Index >= Count()) return;
  int x = Rect.Left + TextIndent();
  if (FTabWidth > 0) {
    TDeviceContext* dc = FCanvas->Handle();
    // The tab width is counted in quarters of the font's average character width: 40 with an
    // average of 6 gives a stop of 60 pixels.
    int stop = MulDiv(FTabWidth, dc->TextMetrics().tmAveCharWidth, 4);
    dc->TabbedTextOut(x, Rect.Top, ItemText(Index), 1, &stop, x);
  } else {
    FCanvas->TextOut(x, Rect.Top, ItemText(Index));
  }
}

void TCustomListBox::SetTabWidth(int Value) {
  Value = std::max(Value, 0);
  if (FTabWidth == Value) return;
  FTabWidth = Value;
  Invalidate();
}

void TCustomListBox::SetIntegralHeight(bool Value) {
  if (FIntegralHeight == Value) return;
  FIntegralHeight = Value;
  // Setting the bounds to their present values runs the rounding in SetBounds.
  SetBounds(Left(), Top(), Width(), Height());
}

void TCustomListBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Lists aligned to a side or to the whole client area keep the height they are given, and so do
  // lists whose items differ in height.
  if (FIntegralHeight && FStyle != lbOwnerDrawVariable && Align() != alClient && Align() != alLeft &&
      Align() != alRight) {
    // The frame and a horizontal scroll bar take their part; the rest holds whole items.
    int frame = FBorderStyle == bsSingle ? 4 : 0;
    if (FColumns > 0 || FScrollWidth > AWidth - frame - GetSystemMetrics(SM_CXVSCROLL)) frame += GetSystemMetrics(SM_CYHSCROLL);
    // A height of 100 with a frame of 4 and items of 13 holds 7 whole items and becomes 4 + 91 =
    // 95. When not even one item fits, the height is left as asked.
    int items = (AHeight - frame) / std::max(ItemHeight(), 1);
    if (items > 0) AHeight = frame + items * ItemHeight();
  }
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomListBox::PaintWindow(const PAINTSTRUCT& PS) {
  HDC dc = PS.hdc;
  TRect client = ClientRect();
  COLORREF back = ColorToRGB(Color());
  dc->FillRect(client, SolidBrush(back));
  // The flag follows the focus messages themselves, so the focus look also shows for a list that
  // was sent WM_SETFOCUS.
  bool focused = Focused() || FFocusMessaged;
  UINT id = HandleAllocated() ? static_cast<UINT>(GetWindowLong(Handle(), GWL_ID)) : 0;
  // Whole columns and a part of one more: what may show.
  int last = FColumns > 0 ? std::min(Count(), FTopIndex + RowsPerColumn() * (FColumns + 1)) : Count();
  int y = 0;
  for (int i = FTopIndex; i < last && (FColumns > 0 || y < client.Bottom); ++i) {
    TRect r = ItemRect(i);
    y = r.Bottom;
    TRect hit;
    // Items outside the area to be repainted are skipped, which saves their handlers from being
    // called.
    if (!IntersectRect(hit, r, PS.rcPaint)) continue;
    DRAWITEMSTRUCT ds;
    ds.CtlType = ODT_LISTBOX;
    ds.CtlID = id;
    ds.itemID = i;
    ds.hwndItem = FHandle;
    ds.hDC = dc;
    ds.rcItem = r;
    // The item's object travels as its data; a virtual list has no objects and gives null.
    ds.itemData = reinterpret_cast<std::uintptr_t>(IsVirtual() ? nullptr : Item(i).Object);
    if (Selected(i)) ds.itemState |= ODS_SELECTED;
    if (focused && i == FItemIndex) ds.itemState |= ODS_FOCUS;
    if (!Enabled() || !Item(i).Enabled) ds.itemState |= ODS_DISABLED;
    int saved = dc->SaveDC();
    // Each item is drawn by a message to the list itself, so that the built-in drawing and an
    // owner's take the same path. The device state is saved round it, and colours or fonts chosen
    // for one item do not reach the next.
    Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&ds));
    dc->RestoreDC(saved);
  }
  if (focused && Count() == 0) {
    // An empty list with the focus shows the focus rectangle where the first item goes.
    TRect r = Rect(0, 0, client.Right, ItemHeight());
    dc->DrawFocusRect(r);
  }
}

void TCustomListBox::Dispatch(TMessage& Message) {
  // A null pointer is read as an empty text.
  auto text = [&](LPARAM L) { return L != 0 ? String(reinterpret_cast<const char*>(L)) : String(); };
  // The cast to int makes a wParam of -1 negative again, so it fails the test and does not pass as
  // a huge index.
  auto valid = [&](WPARAM W) { return static_cast<int>(W) >= 0 && static_cast<int>(W) < Count(); };
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      FFocusMessaged = Message.Msg == WM_SETFOCUS;
      TWinControl::Dispatch(Message);
      Invalidate();
      return;
    case WM_LBUTTONUP:
      FTracking = false;
      break;
    case WM_SIZE:
      TWinControl::Dispatch(Message);
      // After a change of size the last page may start earlier; the bars are then set even if the
      // top did not move.
      SetTopIndex(FTopIndex);
      UpdateScrollBars();
      return;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // Messages from a scroll bar control carry its handle here and are left to the base class.
      if (Message.LParam != 0) break;
      ScrollCode(Message.Msg == WM_VSCROLL, static_cast<int>(Message.WParamLo()));
      return;
    case CM_FONTCHANGED:
      TWinControl::Dispatch(Message);
      UpdateScrollBars();
      Invalidate();
      return;
    case CN_COMMAND:
      // The list's own notices arrive here and become the events Click and DblClick.
      switch (Message.WParamHi()) {
        case LBN_SELCHANGE: Click(); break;
        case LBN_DBLCLK: DblClick(); break;
        default: break;
      }
      return;
    case CN_DRAWITEM: {
      auto* ds = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      if (ds == nullptr) return;
      TOwnerDrawState state;
      if (ds->itemState & ODS_SELECTED) state.Include(odSelected);
      if (ds->itemState & ODS_FOCUS) state.Include(odFocused);
      if (ds->itemState & ODS_DISABLED) state.Include(odDisabled);
      PaintOnCanvas(this, FCanvas.get(), ds->hDC, [&] {
        // The colours are set before DrawItem, so a handler finds the canvas ready for a selected
        // or disabled item and can simply fill and write.
        if (ds->itemState & ODS_SELECTED) {
          FCanvas->Brush()->SetColor(clHighlight);
          FCanvas->Font()->SetColor(clHighlightText);
        } else if (!Enabled()) {
          FCanvas->Font()->SetColor(clGrayText);
        }
        // A negative item number means that there is no item, so just the background is drawn.
        if (ds->itemID < 0) FCanvas->FillRect(ds->rcItem);
        else DrawItem(ds->itemID, ds->rcItem, state);
        // A handler draws its own focus.
        if ((ds->itemState & ODS_FOCUS) && !OnDrawItem) FCanvas->DrawFocusRect(ds->rcItem);
      });
      Message.Result = 1;
      return;
    }
    case LB_ADDSTRING: Message.Result = IsVirtual() ? LB_ERR : FItems->Add(text(Message.LParam)); return;
    case LB_INSERTSTRING: {
      int i = static_cast<int>(Message.WParam);
      if (IsVirtual() || i > Count()) {
        Message.Result = LB_ERR;
        return;
      }
      // An index of -1 appends; one past the count was refused above, while the count itself is a
      // valid place.
      Message.Result = InsertItem(i < 0 ? Count() : i, text(Message.LParam), nullptr);
      return;
    }
    case LB_DELETESTRING:
      if (IsVirtual() || !valid(Message.WParam)) {
        Message.Result = LB_ERR;
        return;
      }
      DeleteItem(static_cast<int>(Message.WParam));
      // The answer is the number of items that are left.
      Message.Result = Count();
      return;
    case LB_RESETCONTENT: Clear(); return;
    case LB_GETCOUNT: Message.Result = Count(); return;
    case LB_SETCOUNT:
      if (!IsVirtual()) {
        Message.Result = LB_ERR;
        return;
      }
      SetCount(static_cast<int>(Message.WParam));
      return;
    case LB_GETCURSEL: Message.Result = FMultiSelect ? LB_ERR : FItemIndex; return;
    case LB_SETCURSEL:
      if (FMultiSelect) {
        Message.Result = LB_ERR;
        return;
      }
      SetItemIndex(static_cast<int>(Message.WParam));
      Message.Result = FItemIndex;
      return;
    case LB_GETCARETINDEX: Message.Result = FItemIndex; return;
    case LB_SETCARETINDEX:
      if (!valid(Message.WParam)) {
        Message.Result = LB_ERR;
        return;
      }
      if (FMultiSelect) SetItemIndex(static_cast<int>(Message.WParam));
      else SetTopIndex(FTopIndex);
      return;
    case LB_GETSEL: Message.Result = valid(Message.WParam) ? (Selected(static_cast<int>(Message.WParam)) ? 1 : 0) : LB_ERR; return;
    case LB_SETSEL: {
      // lParam -1: every item.
      if (!FMultiSelect) {
        Message.Result = LB_ERR;
        return;
      }
      int i = static_cast<int>(Message.LParam);
      if (i == -1) {
        for (TLBItem& it : FData) it.Selected = Message.WParam != 0;
        Invalidate();
      } else if (valid(static_cast<WPARAM>(i))) {
        SetSelected(i, Message.WParam != 0);
      } else {
        Message.Result = LB_ERR;
      }
      return;
    }
    case LB_GETSELCOUNT: Message.Result = FMultiSelect ? SelCount() : LB_ERR; return;
    case LB_GETSELITEMS: {
      // wParam: room in the int array at lParam; the answer is how many were written.
      auto* out = reinterpret_cast<int*>(Message.LParam);
      int room = static_cast<int>(Message.WParam), n = 0;
      // Writing stops when the caller's array is full, even if more items are selected.
      for (int i = 0; i < Count() && n < room && FMultiSelect; ++i)
        if (Item(i).Selected) out[n++] = i;
      Message.Result = FMultiSelect ? n : LB_ERR;
      return;
    }
    case LB_GETTEXT:
      if (!valid(Message.WParam)) {
        Message.Result = LB_ERR;
        return;
      }
      // LParam points to a String, not to a character buffer, and the answer is the length in
      // UTF-8 bytes.
      if (Message.LParam != 0) *reinterpret_cast<String*>(Message.LParam) = ItemText(static_cast<int>(Message.WParam));
      Message.Result = static_cast<LRESULT>(ItemText(static_cast<int>(Message.WParam)).size());
      return;
    case LB_GETTEXTLEN:
      Message.Result = valid(Message.WParam) ? static_cast<LRESULT>(ItemText(static_cast<int>(Message.WParam)).size()) : LB_ERR;
      return;
    case LB_GETITEMDATA:
      // Three answers: the object's value for a real item, 0 for an item of a virtual list, and
      // LB_ERR for an index outside the list.
      Message.Result = valid(Message.WParam) && !IsVirtual()
                           ? static_cast<LRESULT>(reinterpret_cast<std::uintptr_t>(Item(static_cast<int>(Message.WParam)).Object))
                           : (valid(Message.WParam) ? 0 : LB_ERR);
      return;
    case LB_SETITEMDATA:
      if (!valid(Message.WParam)) {
        Message.Result = LB_ERR;
        return;
      }
      Item(static_cast<int>(Message.WParam)).Object = reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(Message.LParam));
      return;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      // wParam: the item before the first one searched (-1: from the top), wrapping round.
      Message.Result = FindPrefix(text(Message.LParam), static_cast<int>(Message.WParam), Message.Msg == LB_FINDSTRINGEXACT);
      return;
    case LB_SELECTSTRING: {
      int i = FindPrefix(text(Message.LParam), static_cast<int>(Message.WParam), false);
      if (i >= 0 && !FMultiSelect) SetItemIndex(i);
      Message.Result = i;
      return;
    }
    case LB_GETTOPINDEX: Message.Result = FTopIndex; return;
    case LB_SETTOPINDEX:
      if (static_cast<int>(Message.WParam) >= Count() && Count() > 0) {
        Message.Result = LB_ERR;
        return;
      }
      SetTopIndex(static_cast<int>(Message.WParam));
      return;
    case LB_GETITEMRECT: {
      int i = static_cast<int>(Message.WParam);
      // Index 0 is accepted in an empty list and gives the place where the first item would be.
      if ((i < 0 || i >= Count()) && !(i == 0 && Count() == 0)) {
        Message.Result = LB_ERR;
        return;
      }
      if (Message.LParam != 0) *reinterpret_cast<TRect*>(Message.LParam) = ItemRect(i);
      Message.Result = 1;
      return;
    }
    case LB_ITEMFROMPOINT: {
      // Low word: the nearest item; high word 1 when the point lies outside every item.
      TPoint p = Message.Pos();
      int i = ItemAtPos(p, true);
      bool outside = i < 0;
      // For a point outside, the nearest item is the top one when the point is above and the last
      // one otherwise; an empty list answers 0.
      if (outside) i = Count() == 0 ? 0 : std::clamp(p.Y < 0 ? FTopIndex : ItemAtPos(p, false), 0, Count() - 1);
      Message.Result = MAKELPARAM(static_cast<unsigned>(i), outside ? 1u : 0u);
      return;
    }
    case LB_GETITEMHEIGHT: Message.Result = HeightOf(static_cast<int>(Message.WParam)); return;
    case LB_SETITEMHEIGHT: {
      int h = static_cast<int>(Message.LParam & 0xFFFF);
      if (h <= 0 || h > 255) {
        Message.Result = LB_ERR;
        return;
      }
      // A variable-height list changes the one item named; in the other styles the height goes to
      // the common value.
      if (FStyle == lbOwnerDrawVariable && valid(Message.WParam)) Item(static_cast<int>(Message.WParam)).Height = h;
      else FItemHeight = h;
      UpdateScrollBars();
      Invalidate();
      return;
    }
    case LB_GETHORIZONTALEXTENT: Message.Result = FScrollWidth; return;
    case LB_SETHORIZONTALEXTENT: SetScrollWidth(static_cast<int>(Message.WParam)); return;
    default: break;
  }
  TWinControl::Dispatch(Message);
}

// Combo boxes

TRAVEL_IMPLEMENT_CLASS(TComboBoxEdit, TCustomEdit)
TRAVEL_IMPLEMENT_CLASS(TComboListBox, TCustomListBox)
TRAVEL_IMPLEMENT_CLASS(TCustomComboBox, TWinControl)
TRAVEL_IMPLEMENT_CLASS(TComboBox, TCustomComboBox)

TComboBoxEdit::TComboBoxEdit(TCustomComboBox* ACombo) : TCustomEdit(nullptr), FCombo(ACombo) {
  // The combo box draws the frame and takes the tab stop, so the edit part has neither.
  SetBorderStyle(bsNone);
  SetTabStop(false);
  SetParentColor(true);
}

void TComboBoxEdit::KeyDown(Word& Key, TShiftState Shift) {
  // The combo box sees the keys first (its OnKeyDown, the list's keys).
  FCombo->KeyDown(Key, Shift);
  // A key that the combo box used comes back as 0 and does not reach the edit.
  if (Key != 0) TCustomEdit::KeyDown(Key, Shift);
}

void TComboBoxEdit::KeyPress(char32_t& Key) {
  FCombo->KeyPress(Key);
  if (Key == 0) return;
  // Noted before the edit sees the character, which may change it. Backspace does not count as
  // typing, so erased letters are not completed again at once. EditTyped runs when the text
  // already contains the new character.
  bool typed = Key >= 32 && Key != 127;
  TCustomEdit::KeyPress(Key);
  if (typed) FCombo->EditTyped();
}

void TComboBoxEdit::Change() {
  TCustomEdit::Change();
  // The flag separates the two directions. When the combo box sets the edit's text nothing is sent
  // back; when the user changes the edit, the text is copied up with the flag set, so the combo
  // box does not look for an item, and then the change is reported.
  if (!FCombo->FSettingText) {
    FCombo->FSettingText = true;
    FCombo->SetText(Text());
    FCombo->FSettingText = false;
    FCombo->Notify(CBN_EDITCHANGE);
  }
}

void TComboBoxEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TCustomEdit::Dispatch(Message);
      // While the list is down, Enter and Esc belong to it.
      if (FCombo->FDropped) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_KILLFOCUS:
      TCustomEdit::Dispatch(Message);
      // Leaving the edit closes the list as a cancel, without taking the highlighted item.
      if (FCombo->FDropped) FCombo->CloseList(false);
      FCombo->Invalidate();
      return;
    case WM_SETFOCUS:
      TCustomEdit::Dispatch(Message);
      FCombo->Invalidate();
      return;
    default: TCustomEdit::Dispatch(Message);
  }
}

TComboListBox::TComboListBox(TCustomComboBox* ACombo) : TCustomListBox(nullptr), FCombo(ACombo) {
  SetBorderStyle(bsNone);
  SetTabStop(false);
  SetVisible(false);
}

void TComboListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  if (FCombo->FStyle == csSimple) {
    // The simple style's list stays shown under the edit part, inside the combo box.
    Params.Style |= WS_VSCROLL | WS_BORDER;
    return;
  }
  // The dropped list is a popup window of its own without a parent, so it can reach beyond the
  // edges of the form. The style is replaced, not extended, because the child window's bits do not
  // fit here.
  Params.Style = WS_POPUP | WS_BORDER | WS_VSCROLL;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WndParent = 0;
  Params.WindowClassStyle |= CS_SAVEBITS;
}

void TComboListBox::ShowAt(TRect R) {
  HandleNeeded();
  // The bounds and the visible flag are stored directly and the window is placed by a single call,
  // which leaves the activation where it was. The keyboard thus stays with the combo box.
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
  FVisible = true;
  SetWindowPos(FHandle, HWND_TOPMOST, R.Left, R.Top, R.Width(), R.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (ItemIndex() >= 0) SetItemIndex(ItemIndex());  // brought into view
  Invalidate();
}

void TComboListBox::HideList() {
  FVisible = false;
  if (FHandle != 0) ShowWindow(FHandle, SW_HIDE);
}

void TComboListBox::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_MOUSEACTIVATE) {
    // A click on the list would otherwise activate its window and take the focus from the combo
    // box, which closes the list.
    Message.Result = MA_NOACTIVATE;
    return;
  }
  TCustomListBox::Dispatch(Message);
}

void TComboListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  (void)Shift;
  // The list never takes the focus; a press picks the item under it.
  if (Button != mbLeft) return;
  int i = ItemAtPos({X, Y}, true);
  if (FCombo->FStyle == csSimple) {
    // The simple style's list picks at once; the edit part keeps the keyboard.
    TObjectRef alive(FCombo);
    if (FCombo->CanFocus() && !FCombo->Focused()) FCombo->SetFocus();
    if (alive && i >= 0) FCombo->UserSelect(i);
    return;
  }
  // A press just highlights the item; MouseUp accepts it, so the user can still slide to another
  // one.
  if (i >= 0) SetItemIndex(i);
}

void TComboListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  (void)Shift;
  if (FCombo->FStyle == csSimple) return;
  // Letting go beside the items leaves the list open.
  if (Button == mbLeft && ItemAtPos({X, Y}, true) >= 0) FCombo->CloseList(true);
}

void TComboListBox::MouseMove(TShiftState Shift, int X, int Y) {
  int i = ItemAtPos({X, Y}, true);
  if (FCombo->FStyle == csSimple) {
    // Dragging over the simple style's list picks the item under the mouse.
    if (Shift.Contains(ssLeft) && i >= 0) FCombo->UserSelect(i);
    return;
  }
  // The item under the mouse is highlighted.
  if (i >= 0 && i != ItemIndex()) SetItemIndex(i);
}

void TComboListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (FCombo->FStyle != csOwnerDrawFixed && FCombo->FStyle != csOwnerDrawVariable) {
    TCustomListBox::DrawItem(Index, Rect, State);
    return;
  }
  // Owner-drawn items are drawn by the combo box on its own canvas.
  TCanvas* c = FCombo->Canvas();
  // The combo box's canvas is pointed at the list's device and takes over the list's brush and
  // font, so the handler finds the highlight colours that the list prepared.
  PaintOnCanvas(FCombo, c, Canvas()->Handle(), [&] {
    c->Brush()->Assign(Canvas()->Brush());
    c->Font()->Assign(Canvas()->Font());
    FCombo->DrawItem(Index, Rect, State);
  });
}

void TComboListBox::MeasureItem(int Index, int& Height) { FCombo->MeasureItem(Index, Height); }

namespace {
// The edit part of a simple combo box: as high as a combo box that drops its list.
int SimpleEditHeight(int ItemHeight) { return ItemHeight + 2 * kEditBorder + 1; }
}  // namespace

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner), FList(std::make_unique<TComboListBox>(this)), FCanvas(std::make_unique<TCanvas>()) {
  ControlStyle() = TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight, csOpaque};
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // The list exists before this body runs, while the edit part is made here for each style;
  // HasEdit decides whether it is used.
  FList->SetItemHeight(FItemHeight);
  FEdit = std::make_unique<TComboBoxEdit>(this);
}

TCustomComboBox::~TCustomComboBox() {
  // The filter's function holds a pointer to this object, so it must not outlive it.
  if (FFilterToken != 0) RemoveMessageFilter(FFilterToken);
  // The parts go before the combo box they point to.
  FEdit.reset();
  FList.reset();
}

TStrings* TCustomComboBox::Items() const { return FList->Items(); }

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
}

void TCustomComboBox::CreateWnd() {
  TWinControl::CreateWnd();
  if (HasEdit()) {
    // The edit part gets its parent when there is a window to put it in, then the text set so far,
    // then its place.
    FEdit->SetParent(this);
    FEdit->SetText(Text());
    LayoutEdit();
  }
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  // The list is closed under the old style, because SetDroppedDown ignores the simple style and
  // the list's window differs between the two.
  if (FDropped) CloseList(false);
  bool wasSimple = FStyle == csSimple;
  FStyle = Value;
  if (Value == csSimple && !wasSimple) {
    // The list becomes a part of the combo box, shown below the edit part.
    FList->SetVisible(true);
    FList->SetParent(this);
    // The list's window styles depend on the combo box's style, so a window that already exists
    // has to be made again.
    if (FList->HandleAllocated()) FList->RecreateWnd();
  } else if (wasSimple && Value != csSimple) {
    FList->SetParent(nullptr);
    FList->SetVisible(false);
  }
  // The drop-down and picking styles use a standard list; the owner-drawn ones have their own
  // counterparts.
  FList->SetStyle(Value == csOwnerDrawFixed ? lbOwnerDrawFixed : Value == csOwnerDrawVariable ? lbOwnerDrawVariable : lbStandard);
  if (HasEdit()) {
    if (HandleAllocated()) {
      FEdit->SetParent(this);
      LayoutEdit();
    }
  } else {
    FEdit->SetParent(nullptr);
  }
  Invalidate();
}

int TCustomComboBox::ItemHeight() const { return FList->ItemHeight(); }

void TCustomComboBox::SetItemHeight(int Value) {
  // A copy is kept besides the list's value, since the simple style works out its edit part's
  // height from it.
  FItemHeight = Value;
  FList->SetItemHeight(Value);
}

bool TCustomComboBox::Sorted() const { return FList->Sorted(); }

void TCustomComboBox::SetSorted(bool Value) { FList->SetSorted(Value); }

void TCustomComboBox::SetMaxLength(int Value) {
  FMaxLength = std::max(Value, 0);
  // The limit is enforced by the edit part, so it matters for the styles that have one.
  FEdit->SetMaxLength(FMaxLength);
}

// The button is as wide as the system's scroll bar and lies inside the border. With a width of 145
// and a bar of 17 it runs from 126 to 143.
TRect TCustomComboBox::ButtonRect() const {
  int w = GetSystemMetrics(SM_CXVSCROLL);
  return Rect(Width() - kEditBorder - w, kEditBorder, Width() - kEditBorder, Height() - kEditBorder);
}

void TCustomComboBox::LayoutEdit() {
  if (FStyle == csSimple) {
    // The edit part on top, as high as a dropping combo box; the list takes the rest.
    // The window's size: WM_SIZE comes before the bounds are stored.
    TRect c;
    ::GetClientRect(Handle(), c);
    int box = SimpleEditHeight(FItemHeight);
    FEdit->SetBounds(kEditBorder + 1, kEditBorder + 1, std::max(0, c.Width() - 2 * kEditBorder - 2), std::max(0, box - 2 * kEditBorder - 2));
    FList->SetBounds(0, box, c.Width(), std::max(0, c.Height() - box));
    return;
  }
  TRect b = ButtonRect();
  // The edit fills the room left of the button, one pixel inside the border; a very small box
  // gives it a size of 0 and not a negative one.
  FEdit->SetBounds(kEditBorder + 1, kEditBorder + 1, std::max(0, b.Left - kEditBorder - 2), std::max(0, Height() - 2 * kEditBorder - 2));
}

// Shows a text without treating it as input. While the flag is set the box's CM_TEXTCHANGED does
// not search for an item, and the edit's Change neither copies the text back nor reports it.
void TCustomComboBox::ShowText(const String& Value) {
  FSettingText = true;
  SetText(Value);
  if (HasEdit()) FEdit->SetText(Value);
  FSettingText = false;
  Invalidate();
}

// The program's way to pick an item: it updates list, text and index but reports nothing, while
// UserSelect sends CBN_SELCHANGE. A value outside the list empties the text.
void TCustomComboBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FList->Count()) Value = -1;
  FItemIndex = Value;
  FList->SetItemIndex(Value);
  ShowText(Value >= 0 ? Items()->Strings(Value) : String());
  if (HasEdit() && FEdit->Focused()) FEdit->SelectAll();
}

int TCustomComboBox::SelStart() const { return HasEdit() ? FEdit->SelStart() : 0; }

int TCustomComboBox::SelLength() const { return HasEdit() ? FEdit->SelLength() : 0; }

void TCustomComboBox::SelectAll() {
  if (HasEdit()) FEdit->SelectAll();
}

void TCustomComboBox::Clear() {
  Items()->Clear();
  SetItemIndex(-1);
}

void TCustomComboBox::SetFocus() {
  // With an edit part the keyboard belongs there; before the window exists the box itself is
  // asked.
  if (HasEdit() && HandleAllocated()) FEdit->SetFocus();
  else TWinControl::SetFocus();
}

// The box counts as focused when its edit part is, so callers need not know the style.
bool TCustomComboBox::Focused() const { return TWinControl::Focused() || (HasEdit() && FEdit->Focused()); }

void TCustomComboBox::Notify(UINT Code) {
  // The parent is told first and the events run when the command comes back as CN_COMMAND. Without
  // a parent window the box sends that message to itself, with the code in the same high half.
  if (HandleAllocated() && GetParent(Handle()) != 0)
    SendMessage(GetParent(Handle()), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetWindowLong(Handle(), GWL_ID)), Code), static_cast<LPARAM>(Handle()));
  else
    Perform(CN_COMMAND, MAKEWPARAM(0, Code), 0);
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  // Without OnSelect a pick is a change.
  if (OnSelect) OnSelect(this);
  else Change();
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  if (Index >= 0 && Index < Items()->Count()) FCanvas->TextOut(Rect.Left + 2, Rect.Top, Items()->Strings(Index));
}

void TCustomComboBox::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomComboBox::UserSelect(int Index) {
  // Picking the item that is already picked is no change, and neither is an index outside the
  // list, such as the -1 of a list without a highlight.
  if (Index < 0 || Index >= FList->Count() || Index == FItemIndex) return;
  FItemIndex = Index;
  FList->SetItemIndex(Index);
  ShowText(Items()->Strings(Index));
  if (HasEdit()) FEdit->SelectAll();
  // The notice goes out last: its handler finds index and text in place and may even free the box,
  // since nothing follows here.
  Notify(CBN_SELCHANGE);
}

void TCustomComboBox::EditTyped() {
  // AutoComplete: typing at the end completes the text from the first item that starts
  // with it; the added part is selected, so the next letter replaces it.
  String typed = FEdit->Text();
  int len = Utf8Length(typed);
  // An exact match is looked for in any case, so that a fully typed item becomes the picked one.
  int found = static_cast<int>(FList->Perform(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed.c_str())));
  if (FStyle == csSimple && !FAutoComplete && found < 0 && len > 0) {
    // The simple style's list follows the typing to the first item that starts with it.
    found = static_cast<int>(FList->Perform(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed.c_str())));
  }
  // Completion needs the caret at the end; a letter typed in the middle leaves the text alone.
  if (FAutoComplete && FEdit->SelStart() == len && len > 0) {
    int prefix = static_cast<int>(FList->Perform(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed.c_str())));
    if (prefix >= 0) {
      String item = Items()->Strings(prefix);
      FItemIndex = prefix;
      FList->SetItemIndex(prefix);
      ShowText(item);
      // With "Be" typed and an item "Berlin" the box shows the whole word with characters 2 to 6
      // selected.
      FEdit->Perform(EM_SETSEL, static_cast<WPARAM>(len), static_cast<LPARAM>(Utf8Length(item)));
      // ShowText reported nothing because of its flag, so the completed text is reported here.
      Notify(CBN_EDITCHANGE);
      return;
    }
  }
  // Text that matches no item leaves -1, meaning typed text without a picked item.
  FItemIndex = found;
  FList->SetItemIndex(found);
}

void TCustomComboBox::SetDroppedDown(bool Value) {
  // The simple style's list is always shown, so it can neither drop nor close.
  if (Value == FDropped || FStyle == csSimple) return;
  if (!Value) {
    CloseList(false);
    return;
  }
  if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
  TObjectRef alive(this);
  // The notice comes before the items are counted and measured, so a handler can still fill the
  // list. It may also free the box, hence the guard.
  Notify(CBN_DROPDOWN);
  if (!alive) return;
  FDropped = true;
  // The arrow keys pick at once while the list is down, so the starting item is kept for a cancel.
  FDropIndex = FItemIndex;
  FList->Font()->Assign(Font());
  FList->SetItemIndex(FItemIndex);
  // The list is as high as its items up to DropDownCount, and at least one row; the 2 is for its
  // border. Three items of 16 give 2 + 48 = 50.
  int rows = std::clamp(FList->Count(), 1, FDropDownCount), h = 2;
  for (int i = 0; i < rows; ++i) h += FList->Count() > 0 ? FList->ItemRect(i).Height() + (i == 0 ? 0 : 0) : FList->ItemHeight();
  TRect screen = Bounds(ClientOrigin().X, ClientOrigin().Y, Width(), Height());
  TRect r = Bounds(screen.Left, screen.Bottom, Width(), h);
  // Above the box when there is no room below.
  TRect work = GetMonitorWorkArea(screen.TopLeft());
  if (r.Bottom > work.Bottom && screen.Top - h >= work.Top) r = Bounds(screen.Left, screen.Top - h, Width(), h);
  FList->ShowAt(r);
  HWND list = FList->Handle(), self = Handle();
  FFilterToken = AddMouseFilter([this, list, self](const MSG& M) {
    bool press = M.message == WM_LBUTTONDOWN || M.message == WM_RBUTTONDOWN || M.message == WM_MBUTTONDOWN ||
                 M.message == WM_NCLBUTTONDOWN || M.message == WM_NCRBUTTONDOWN;
    // Presses in the list and in the box go through. The box has to receive its own, because its
    // MouseDown closes an open list; closed here first, the list would drop again at once.
    if (!press || M.hwnd == list || IsChild(list, M.hwnd) || M.hwnd == self || IsChild(self, M.hwnd)) return false;
    // A press elsewhere only closes the list.
    CloseList(false);
    return true;
  });
  Invalidate();
}

void TCustomComboBox::CloseList(bool Accept) {
  if (!FDropped) return;
  // Cleared first, so that a second call caused by the steps below, for example by a lost focus,
  // returns at once.
  FDropped = false;
  if (FFilterToken != 0) RemoveMessageFilter(FFilterToken);
  FFilterToken = 0;
  // The highlighted item is read before the list is hidden and the index is changed.
  int picked = FList->ItemIndex();
  FList->HideList();
  if (GetCapture() == Handle()) ReleaseCapture();
  TObjectRef alive(this);
  if (Accept) {
    // If the highlight is still on the picked item, UserSelect does nothing and no selection is
    // reported.
    UserSelect(picked);
  } else if (FItemIndex != FDropIndex) {
    // Esc: back to the item there was when the list dropped.
    SetItemIndex(FDropIndex);
  }
  if (alive) Invalidate();
  // The close is told after the selection, so a handler for it already sees the new item. The
  // guard is tested again, since earlier handlers may have freed the box.
  if (alive) Notify(CBN_CLOSEUP);
}

int TCustomComboBox::PageRows() const {
  // As in a list box, one row less than a page, so one row stays in sight; closed boxes move by a
  // single item.
  if (FDropped) return FDropDownCount - 1;
  if (FStyle == csSimple) return std::max(1, FList->ClientHeight() / std::max(1, ItemHeight()) - 1);
  return 1;
}

void TCustomComboBox::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  bool alt = Shift.Contains(ssAlt);
  int count = FList->Count();
  // With the list down the keys go on from the highlighted item, which the mouse may have moved
  // away from the picked one.
  int cur = FDropped ? FList->ItemIndex() : FItemIndex;
  int target = -2;
  switch (Key) {
    case VK_F4:
      // Alt+F4 is left for the window system.
      if (alt) return;
      SetDroppedDown(!FDropped);
      break;
    case VK_UP:
    case VK_DOWN:
      if (alt) {
        SetDroppedDown(!FDropped);
        break;
      }
      // Up stops at the first item; Down may pass the end and is cut back below.
      target = Key == VK_UP ? std::max(cur - 1, 0) : cur + 1;
      break;
    case VK_PRIOR: target = cur - PageRows(); break;
    case VK_NEXT: target = cur + PageRows(); break;
    case VK_HOME:
    case VK_END:
      if (HasEdit()) return;  // the edit's own keys
      target = Key == VK_HOME ? 0 : count - 1;
      break;
    case VK_RETURN:
      // Enter and Esc are the box's keys while the list is down; otherwise they stay available,
      // for instance for a form's default and Cancel buttons.
      if (!FDropped) return;
      CloseList(true);
      break;
    case VK_ESCAPE:
      if (!FDropped) return;
      CloseList(false);
      break;
    default: return;
  }
  Key = 0;
  // The value -2 means that the key asked for no item, which differs from -1, a target just above
  // the list.
  if (target != -2 && count > 0) UserSelect(std::clamp(target, 0, count - 1));
}

void TCustomComboBox::KeyPress(char32_t& Key) {
  TWinControl::KeyPress(Key);
  // Enter and Esc closed a dropped list in KeyDown; their characters go no further.
  if (Key == 13 || Key == 27) {
    if (FDropped || HasEdit()) Key = 0;
    return;
  }
  if (Key == 0 || HasEdit() || Key < 32) return;
  // The picking styles search the items by the letters typed.
  DWORD now = GetMessageTime();
  // Works like the list box's search: half a second without a letter starts a new word.
  if (now - FLastTime > 500) FFilter.clear();
  FLastTime = now;
  FFilter += Utf32ToUtf8(std::u32string(1, Key));
  int found = static_cast<int>(FList->Perform(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(FFilter.c_str())));
  // A search that finds nothing keeps the present item, but the letter is still used up.
  if (found >= 0) UserSelect(found);
  Key = 0;
}

void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TObjectRef alive(this);
  if (Button == mbLeft) {
    // The focus can be refused or its handlers can free the box, so the guard is tested before the
    // list is dropped.
    if (CanFocus() && !Focused()) SetFocus();
    if (!alive) return;
    // The button, or anywhere on a picking style, drops the list (or closes it).
    if (!HasEdit() || PtInRect(ButtonRect(), {X, Y})) SetDroppedDown(!FDropped);
    // The box takes no click events (its click is a pick), yet a double click on it is
    // one to tell its owner.
    if (alive && Shift.Contains(ssDouble)) DblClick();
  }
  if (alive) TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomComboBox::PaintWindow(const PAINTSTRUCT& PS) {
  HDC dc = PS.hdc;
  if (FStyle == csSimple) {
    // The edit part's frame; the list paints itself below it.
    TRect e = Rect(0, 0, Width(), SimpleEditHeight(FItemHeight));
    dc->DrawEdge(e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    dc->FillRect(e, SolidBrush(Enabled() ? ColorToRGB(Color()) : GetSysColor(COLOR_BTNFACE)));
    return;
  }
  TRect r = Rect(0, 0, Width(), Height());
  dc->DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  dc->FillRect(r, SolidBrush(Enabled() ? ColorToRGB(Color()) : GetSysColor(COLOR_BTNFACE)));
  TRect b = ButtonRect();
  dc->DrawFrameControl(b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (FDropped ? UINT(DFCS_PUSHED | DFCS_FLAT) : 0u) |
                                         (Enabled() ? 0u : UINT(DFCS_INACTIVE)));
  if (HasEdit()) return;
  // The picked item, highlighted while the box has the focus.
  TRect t = Rect(r.Left + 1, r.Top + 1, b.Left - 1, r.Bottom - 1);
  // While the list is down the highlight is shown there and not in the box as well.
  bool focused = Focused() && !FDropped;
  TOwnerDrawState state{odComboBoxEdit};
  if (focused) state += TOwnerDrawState{odSelected, odFocused};
  if (!Enabled()) state.Include(odDisabled);
  PaintOnCanvas(this, FCanvas.get(), dc, [&] {
    if (focused) {
      FCanvas->Brush()->SetColor(clHighlight);
      FCanvas->Font()->SetColor(clHighlightText);
    } else if (!Enabled()) {
      FCanvas->Font()->SetColor(clGrayText);
    }
    if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) {
      // An owner draws the box's field with the same handler as the items and can tell the two
      // apart by odComboBoxEdit in the state.
      DrawItem(FItemIndex, t, state);
    } else {
      FCanvas->FillRect(t);
      // The text is centred by the height of a "0", so it does not move up or down with the
      // letters it contains.
      FCanvas->TextOut(t.Left + 2, t.Top + (t.Height() - FCanvas->TextHeight("0")) / 2, Text());
    }
    if (focused) FCanvas->DrawFocusRect(t);
  });
}

void TCustomComboBox::Dispatch(TMessage& Message) {
  // The list messages go to the list (CB_ code to its LB_ twin).
  static const std::pair<UINT, UINT> kListMessages[] = {
      {CB_ADDSTRING, LB_ADDSTRING},       {CB_INSERTSTRING, LB_INSERTSTRING}, {CB_DELETESTRING, LB_DELETESTRING},
      {CB_GETCOUNT, LB_GETCOUNT},         {CB_GETLBTEXT, LB_GETTEXT},         {CB_GETLBTEXTLEN, LB_GETTEXTLEN},
      {CB_FINDSTRING, LB_FINDSTRING},     {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT},
      {CB_GETITEMDATA, LB_GETITEMDATA},   {CB_SETITEMDATA, LB_SETITEMDATA},
  };
  for (const auto& [cb, lb] : kListMessages) {
    if (Message.Msg != cb) continue;
    // The parameters and the answer are passed on unchanged, since each pair of messages takes the
    // same ones.
    Message.Result = FList->Perform(lb, Message.WParam, Message.LParam);
    if (cb == CB_DELETESTRING && Message.Result != LB_ERR && FItemIndex >= FList->Count()) SetItemIndex(-1);
    return;
  }
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FDropped ? LRESULT(DLGC_WANTALLKEYS) : LRESULT(0));
      return;
    case WM_SETFOCUS:
      TWinControl::Dispatch(Message);
      // When the window itself gets the focus, for example by Tab, it hands it on to the edit
      // part.
      if (HasEdit() && FEdit->HandleAllocated()) FEdit->SetFocus();
      Invalidate();
      return;
    case WM_KILLFOCUS:
      TWinControl::Dispatch(Message);
      // The focus moving into the box's own edit is no reason to close the list.
      if (FDropped && !(HasEdit() && FEdit->Focused())) CloseList(false);
      Invalidate();
      return;
    case WM_LBUTTONUP: {
      // Pressed on the button and let go over an item of the list: that item.
      TPoint p = Message.Pos();
      TWinControl::Dispatch(Message);
      if (FDropped && FList->HandleAllocated()) {
        // The press on the button was made in the box, so the release comes here in the box's
        // coordinates; it goes through the screen's into the list's.
        TPoint s = ClientToScreen(p);
        TPoint l = FList->ScreenToClient(s);
        if (PtInRect(FList->ClientRect(), l) && FList->ItemAtPos(l, true) >= 0) {
          FList->SetItemIndex(FList->ItemAtPos(l, true));
          CloseList(true);
        }
      }
      return;
    }
    case WM_MOUSEMOVE:
      TWinControl::Dispatch(Message);
      if (FDropped && (Message.WParam & MK_LBUTTON) && FList->HandleAllocated()) {
        TPoint l = FList->ScreenToClient(ClientToScreen(Message.Pos()));
        int i = FList->ItemAtPos(l, true);
        // Dragging from the button over the open list moves the highlight, and the release picks
        // it.
        if (i >= 0) FList->SetItemIndex(i);
      }
      return;
    case WM_SIZE:
      TWinControl::Dispatch(Message);
      if (HasEdit()) LayoutEdit();
      return;
    case CM_TEXTCHANGED:
      if (!FSettingText) {
        // Text set by the program: the item with that text is picked (a picking style
        // shows only item texts).
        int i = static_cast<int>(FList->Perform(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(Text().c_str())));
        // An unknown text gives -1: a picking style then shows nothing, while a style with an edit
        // keeps the text without a picked item.
        FItemIndex = i;
        FList->SetItemIndex(i);
        if (!HasEdit() && i < 0 && !Text().empty()) ShowText("");
        else if (HasEdit()) ShowText(Text());
      }
      Invalidate();
      return;
    case CM_FONTCHANGED:
      TWinControl::Dispatch(Message);
      // The edit part takes the font here; the list takes it each time it drops.
      FEdit->Font()->Assign(Font());
      return;
    case CM_ENABLEDCHANGED:
      TWinControl::Dispatch(Message);
      FEdit->SetEnabled(Enabled());
      Invalidate();
      return;
    case CN_COMMAND:
      switch (Message.WParamHi()) {
        case CBN_SELCHANGE:
          // A pick raises Click first and then OnSelect or, without a handler for it, OnChange.
          Click();
          Select();
          break;
        case CBN_EDITCHANGE: Change(); break;
        case CBN_DROPDOWN: DropDown(); break;
        case CBN_CLOSEUP: CloseUp(); break;
        default: break;
      }
      return;
    case CB_SHOWDROPDOWN:
      SetDroppedDown(Message.WParam != 0);
      Message.Result = 1;
      return;
    case CB_GETDROPPEDSTATE: Message.Result = FDropped ? 1 : 0; return;
    case CB_GETCURSEL: Message.Result = FItemIndex; return;
    case CB_SETCURSEL:
      SetItemIndex(static_cast<int>(Message.WParam));
      Message.Result = FItemIndex;
      return;
    case CB_SELECTSTRING: {
      int i = static_cast<int>(FList->Perform(LB_FINDSTRING, Message.WParam, Message.LParam));
      if (i >= 0) SetItemIndex(i);
      Message.Result = i;
      return;
    }
    case CB_RESETCONTENT: Clear(); return;
    // An index of -1 asks for the field of the box itself and not for an item of the list.
    case CB_GETITEMHEIGHT: Message.Result = static_cast<int>(Message.WParam) == -1 ? Height() - 6 : ItemHeight(); return;
    case CB_SETITEMHEIGHT:
      if (static_cast<int>(Message.WParam) != -1) SetItemHeight(static_cast<int>(Message.LParam));
      return;
    case CB_GETDROPPEDCONTROLRECT:
      if (Message.LParam != 0) {
        TPoint o = ClientOrigin();
        *reinterpret_cast<TRect*>(Message.LParam) =
            FDropped ? Bounds(FList->Left(), FList->Top(), FList->Width(), FList->Height()) : Bounds(o.X, o.Y, Width(), Height());
      }
      Message.Result = 1;
      return;
    case CB_LIMITTEXT: SetMaxLength(static_cast<int>(Message.WParam)); Message.Result = 1; return;
    case CB_GETEDITSEL:
      Message.Result = HasEdit() ? FEdit->Perform(EM_GETSEL, Message.WParam, Message.LParam) : 0;
      return;
    case CB_SETEDITSEL:
      // The start comes in the low half of LParam and the end in the high half; the edit's own
      // message takes them as two values.
      if (HasEdit()) FEdit->Perform(EM_SETSEL, LOWORD(static_cast<std::uintptr_t>(Message.LParam)), HIWORD(static_cast<std::uintptr_t>(Message.LParam)));
      Message.Result = HasEdit() ? 1 : LB_ERR;
      return;
    default: break;
  }
  TWinControl::Dispatch(Message);
}

// TScrollBar

TRAVEL_IMPLEMENT_CLASS(TScrollBar, TWinControl)

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  // The window tracks the mouse itself (the press starts its own loop).
  ControlStyle() = TControlStyle{csFramed, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
  SetTabStop(true);
}

void TScrollBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // The window class of the system's scroll bar does the drawing and tracking; this control
  // supplies the range and answers its notices.
  Params.WinClassName = "SCROLLBAR";
  Params.Style |= FKind == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateBar();
}

void TScrollBar::UpdateBar() {
  // The values live in the fields, so they can be set before the window exists; CreateWnd passes
  // them on.
  if (!HandleAllocated()) return;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = FMin;
  si.nMax = FMax;
  si.nPage = static_cast<UINT>(FPageSize);
  si.nPos = FPosition;
  SetScrollInfo(Handle(), SB_CTL, si, true);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Turning the bar keeps its length: width and height swap.
  SetBounds(Left(), Top(), Height(), Width());
  // The direction is a window style, so an existing window is made again after the swap.
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBar::SetPageSize(int Value) {
  if (Value == FPageSize) return;
  // A page may cover the whole range and no more: from 0 to 100 there are 101 positions.
  if (Value < 0 || Value > FMax - FMin + 1) throw EInvalidOperation("Scroll bar property out of range");
  FPageSize = Value;
  UpdateBar();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  // The check comes before anything is stored, so a refused call leaves the bar as it was. The
  // position is not refused but moved into the new range.
  if (AMax < AMin || FPageSize > AMax - AMin + 1) throw EInvalidOperation("Scroll bar property out of range");
  APosition = std::clamp(APosition, AMin, AMax);
  bool changed = APosition != FPosition;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
  // The window is brought up to date before Change, so a handler that reads the bar finds the new
  // position; a change of range alone raises no event.
  UpdateBar();
  if (changed) Change();
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

void TScrollBar::DoScroll(TMessage& Message) {
  // The low half of WParam is used directly as a TScrollCode, so that enum has to keep the order
  // of the SB_ codes.
  auto code = static_cast<TScrollCode>(Message.WParamLo());
  int pos = FPosition;
  switch (code) {
    case scLineUp: pos -= FSmallChange; break;
    case scLineDown: pos += FSmallChange; break;
    case scPageUp: pos -= FLargeChange; break;
    case scPageDown: pos += FLargeChange; break;
    case scPosition:
    case scTrack: {
      // The message carries 16 bits; the bar keeps the full position.
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_CTL, si);
      pos = si.nTrackPos;
      break;
    }
    case scTop: pos = FMin; break;
    case scBottom: pos = FMax; break;
    default: break;
  }
  // A step past either end stops there, and the handler is given the limited value.
  pos = std::clamp(pos, FMin, FMax);
  TObjectRef alive(this);
  // The handler receives the position by reference and can change or hold it before it is stored;
  // it may also free the bar, hence the guard.
  Scroll(code, pos);
  if (alive) SetPosition(pos);
}

void TScrollBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_HSCROLL:
    case CN_VSCROLL:
      DoScroll(Message);
      Message.Result = 0;
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (CanFocus() && !Focused()) SetFocus();
      // The default handling runs the bar's own mouse loop, so the focus has to be taken before
      // it.
      DefaultHandler(Message);
      return;
    case WM_PAINT:
    case WM_ERASEBKGND:
      // The bar window draws itself.
      DefaultHandler(Message);
      return;
    default: TWinControl::Dispatch(Message);
  }
}

// TCustomStaticText

TRAVEL_IMPLEMENT_CLASS(TCustomStaticText, TWinControl)
TRAVEL_IMPLEMENT_CLASS(TStaticText, TCustomStaticText)

TCustomStaticText::TCustomStaticText(TComponent* AOwner) : TWinControl(AOwner) {
  ControlStyle() = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 65, 17);
}

void TCustomStaticText::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // The border is a window style here, while a label has none; SetBorderStyle therefore recreates
  // the window and measures again.
  if (FBorderStyle == sbsSingle) Params.Style |= WS_BORDER;
  if (FBorderStyle == sbsSunken) Params.ExStyle |= WS_EX_STATICEDGE;
}

void TCustomStaticText::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}

void TCustomStaticText::SetAutoSize(bool Value) {
  FAutoSize = Value;
  AdjustBounds();
}

void TCustomStaticText::SetBorderStyle(TStaticBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
  AdjustBounds();
}

void TCustomStaticText::SetShowAccelChar(bool Value) {
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomStaticText::SetFocusControl(TWinControl* Value) {
  // The same arrangement as in the label: the old control is released, the new one reports when it
  // is freed, and Notification clears the pointer.
  if (FFocusControl != nullptr) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TCustomStaticText::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomStaticText::AdjustBounds() {
  if (!FAutoSize) return;
  // A static text does not wrap, so one measured line decides its size; an empty caption keeps the
  // height of a line.
  TRect r = CalcTextRect(Font(), Caption().empty() ? String(" ") : Caption(), Rect(0, 0, 0, 0),
                         DT_SINGLELINE | (FShowAccelChar ? 0u : UINT(DT_NOPREFIX)));
  // Either border takes one pixel on each side, which makes 2 in both directions.
  int frame = FBorderStyle == sbsNone ? 0 : 2;
  SetBounds(Left(), Top(), r.Width() + frame, r.Height() + frame);
}

void TCustomStaticText::PaintWindow(const PAINTSTRUCT& PS) {
  HDC dc = PS.hdc;
  TRect r = ClientRect();
  dc->FillRect(r, SolidBrush(ColorToRGB(Color())));
  dc->SetBkMode(TRANSPARENT);
  dc->SelectFont(Font()->LogFont());
  UINT align = FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  DrawControlText(dc, this, r, DT_SINGLELINE | align | (FShowAccelChar ? 0u : UINT(DT_NOPREFIX)));
}

void TCustomStaticText::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      TWinControl::Dispatch(Message);
      // The size follows a new text or font after the base class has handled the message.
      AdjustBounds();
      Invalidate();
      return;
    case CM_DIALOGCHAR:
      if (FocusByAccelerator(Message, this, FFocusControl, FShowAccelChar)) return;
      break;
    default: break;
  }
  TWinControl::Dispatch(Message);
}

// ---- published properties ----

TRAVEL_DECLARE_TYPEINFO(TTextLayout);
TRAVEL_DECLARE_TYPEINFO(TComboBoxStyle);
// The names are given by position without their values, so a new member of an enum needs its name
// at the same place in this list.
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TTextLayout, "tlTop", "tlCenter", "tlBottom")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TListBoxStyle, "lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual",
                               "lbVirtualOwnerDraw")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                               "csOwnerDrawVariable")

namespace pub = travel::ui::published;

// Lists what a form's stream can hold for a label. Default names the value that need not be
// stored, so it has to agree with what a new control starts with; otherwise a property left out of
// a stream would come back different.
TRAVEL_PUBLISHED(TLabel) {
  pub::Align(P);
  P.Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(taLeftJustify);
  pub::Anchors(P);
  P.Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true);
  pub::Caption(P);
  pub::Color(P).NoDefault();
  pub::DragAndEnabled(P);
  P.Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
  pub::Font(P);
  pub::Parents(P, true);
  P.Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).Default(true);
  pub::ShowHint(P);
  // False fits the csOpaque flag that the constructor sets.
  P.Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false);
  P.Property("Layout", &TLabel::Layout, &TLabel::SetLayout).Default(tlTop);
  pub::Visible(P);
  P.Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(false);
  pub::GraphicControlEvents(P);
}

TRAVEL_PUBLISHED(TGroupBox) {
  pub::Align(P);
  pub::Anchors(P);
  pub::Caption(P);
  pub::Color(P);
  P.Property("DockSite", &TGroupBox::DockSite, &TGroupBox::SetDockSite).Default(false);
  pub::DragAndEnabled(P);
  pub::Font(P);
  pub::Parents(P, true);
  // The false here, against true for the buttons and edits, concerns the tab stop: a group box is
  // not a stop of its own.
  pub::HintAndTab(P, false);
  pub::Visible(P);
  pub::WinControlEvents(P);
}

TRAVEL_PUBLISHED(TButton) {
  pub::Anchors(P);
  P.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  pub::Caption(P);
  P.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  pub::DragAndEnabled(P);
  pub::Font(P);
  P.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
  pub::Parents(P, false);
  pub::HintAndTab(P, true);
  pub::Visible(P);
  P.Property("WordWrap", &TButton::WordWrap, &TButton::SetWordWrap).Default(false);
  // A button has no double click: a second press is another click.
  pub::OnClick(P);
  pub::OnContextPopup(P);
  pub::OnDragDropOver(P);
  pub::OnEndDockDrag(P);
  pub::OnEnterExit(P);
  pub::OnKeys(P);
  pub::OnMouse(P);
  pub::OnStartDock(P);
  pub::OnStartDrag(P);
}

TRAVEL_PUBLISHED(TCheckBox) {
  // Right means the text stands to the right of its box, as PaintCheck reads it.
  P.Property("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment).Default(taRightJustify);
  P.Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false);
  pub::Anchors(P);
  pub::Caption(P);
  // Checked and State are two views of one value; State can also tell the grayed one.
  P.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
  pub::Color(P).NoDefault();
  pub::DragAndEnabled(P);
  pub::Font(P);
  pub::Parents(P, true);
  pub::ShowHint(P);
  P.Property("State", &TCheckBox::State, &TCheckBox::SetState).Default(cbUnchecked);
  pub::TabOrder(P);
  pub::TabStop(P, true);
  pub::Visible(P);
  pub::WinControlEvents(P);
}

TRAVEL_PUBLISHED(TRadioButton) {
  P.Property("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment).Default(taRightJustify);
  pub::Anchors(P);
  pub::Caption(P);
  P.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
  pub::Color(P).NoDefault();
  pub::DragAndEnabled(P);
  pub::Font(P);
  pub::Parents(P, true);
  pub::HintAndTab(P, true);
  pub::Visible(P);
  pub::WinControlEvents(P);
}

namespace {

// What an edit and a memo both publish, up to the colour (their own lists differ after).
template <class C>
void PublishEditBorder(TPublisher<C>& P) {
  // Getter and setter are named through TCustomEdit, so the same line serves both classes derived
  // from it.
  P.Property("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).Default(bsSingle);
}

}  // namespace

TRAVEL_PUBLISHED(TEdit) {
  pub::Anchors(P);
  P.Property("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect).Default(true);
  PublishEditBorder(P);
  P.Property("CharCase", &TEdit::CharCase, &TEdit::SetCharCase).Default(ecNormal);
  pub::Color(P);
  pub::DragAndEnabled(P);
  pub::Font(P);
  P.Property("HideSelection", &TEdit::HideSelection, &TEdit::SetHideSelection).Default(true);
  P.Property("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0);
  pub::Parents(P, true, false);
  P.Property("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false);
  pub::HintAndTab(P, true);
  pub::Text(P);
  pub::Visible(P);
  // The event is a plain member, so the same pointer serves for reading and for writing it.
  P.Property("OnChange", &TEdit::OnChange, &TEdit::OnChange);
  pub::WinControlEvents(P);
}

TRAVEL_PUBLISHED(TMemo) {
  pub::Align(P);
  P.Property("Alignment", &TMemo::Alignment, &TMemo::SetAlignment).Default(taLeftJustify);
  pub::Anchors(P);
  PublishEditBorder(P);
  pub::Color(P);
  pub::DragAndEnabled(P);
  pub::Font(P);
  P.Property("HideSelection", &TMemo::HideSelection, &TMemo::SetHideSelection).Default(true);
  // A memo publishes its text as lines, where an edit publishes Text.
  P.Property("Lines", &TMemo::Lines, &TMemo::SetLines);
  P.Property("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength).Default(0);
  pub::Parents(P, true, false);
  P.Property("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(false);
  P.Property("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars).Default(ssNone);
  pub::HintAndTab(P, true);
  pub::Visible(P);
  P.Property("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(true);
  P.Property("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs).Default(false);
  P.Property("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(true);
  P.Property("OnChange", &TMemo::OnChange, &TMemo::OnChange);
  pub::WinControlEvents(P);
}

TRAVEL_PUBLISHED(TListBox) {
  pub::Align(P);
  pub::Anchors(P);
  P.Property("AutoComplete", &TListBox::AutoComplete, &TListBox::SetAutoComplete).Default(true);
  P.Property("BorderStyle", &TListBox::BorderStyle, &TListBox::SetBorderStyle).Default(bsSingle);
  pub::Color(P);
  P.Property("Columns", &TListBox::Columns, &TListBox::SetColumns).Default(0);
  pub::DragAndEnabled(P);
  P.Property("ExtendedSelect", &TListBox::ExtendedSelect, &TListBox::SetExtendedSelect).Default(true);
  pub::Font(P);
  P.Property("IntegralHeight", &TListBox::IntegralHeight, &TListBox::SetIntegralHeight).Default(false);
  // The height of a line is the font's unless the lines are drawn by the owner.
  P.Property("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight)
      .Stored([](TListBox& c) { return c.Style() != lbStandard && c.Style() != lbVirtual; });
  P.Property("Items", &TListBox::Items, &TListBox::SetItems);
  P.Property("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect).Default(false);
  pub::Parents(P, true, false);
  P.Property("ScrollWidth", &TListBox::ScrollWidth, &TListBox::SetScrollWidth).Default(0);
  pub::ShowHint(P);
  P.Property("Sorted", &TListBox::Sorted, &TListBox::SetSorted).Default(false);
  P.Property("Style", &TListBox::Style, &TListBox::SetStyle).Default(lbStandard);
  pub::TabOrder(P);
  pub::TabStop(P, true);
  P.Property("TabWidth", &TListBox::TabWidth, &TListBox::SetTabWidth).Default(0);
  pub::Visible(P);
  pub::WinControlEvents(P);
}

// The style goes first and the lines last, so that a reader has them in that order.
TRAVEL_PUBLISHED(TComboBox) {
  // SetStyle decides whether there is an edit part and which kind of list is used, which the
  // properties after it build on.
  P.Property("Style", &TComboBox::Style, &TComboBox::SetStyle).Default(csDropDown);
  pub::Anchors(P);
  P.Property("AutoComplete", &TComboBox::AutoComplete, &TComboBox::SetAutoComplete).Default(true);
  pub::Color(P);
  pub::DragCursor(P);
  pub::DragKind(P);
  pub::DragMode(P);
  P.Property("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount).Default(8);
  pub::Enabled(P);
  pub::Font(P);
  P.Property("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight)
      .Stored([](TComboBox& c) { return c.Style() == csOwnerDrawFixed || c.Style() == csOwnerDrawVariable; });
  P.Property("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength).Default(0);
  pub::Parents(P, true, false);
  pub::ShowHint(P);
  P.Property("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted).Default(false);
  pub::TabOrder(P);
  pub::TabStop(P, true);
  pub::Text(P);
  pub::Visible(P);
  P.Property("OnChange", &TComboBox::OnChange, &TComboBox::OnChange);
  pub::OnClick(P);
  P.Property("OnCloseUp", &TComboBox::OnCloseUp, &TComboBox::OnCloseUp);
  pub::OnContextPopup(P);
  pub::OnDblClick(P);
  pub::OnDragDropOver(P);
  P.Property("OnDropDown", &TComboBox::OnDropDown, &TComboBox::OnDropDown);
  pub::OnEndDockDrag(P);
  pub::OnEnterExit(P);
  pub::OnKeys(P);
  P.Property("OnSelect", &TComboBox::OnSelect, &TComboBox::OnSelect);
  pub::OnStartDrag(P);
  P.Property("Items", &TComboBox::Items, &TComboBox::SetItems);
}

namespace {
// A form read from a component stream makes its controls by their class names.
const bool kStdCtrlsRegistered = [] {
  // Runs while the program starts, before main, so the classes can be found by name when a form is
  // read. The constant exists to make this call happen.
  RegisterClasses({TLabel::StaticClass(), TGroupBox::StaticClass(), TButton::StaticClass(), TCheckBox::StaticClass(),
                   TRadioButton::StaticClass(), TEdit::StaticClass(), TMemo::StaticClass(), TListBox::StaticClass(),
                   TComboBox::StaticClass()});
  return true;
}();
}  // namespace
