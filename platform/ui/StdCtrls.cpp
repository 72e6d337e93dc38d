#include "platform/ui/StdCtrls.h"

#include <algorithm>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"

namespace {

char32_t UpperAscii(char32_t C) { return C >= 'a' && C <= 'z' ? C - 'a' + 'A' : C; }

constexpr int kCheckSize = 13;

// Every push button of the form (nested in panels and group boxes too).
void CollectButtons(TWinControl* Parent, std::vector<TButton*>& Out) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (auto* b = dynamic_cast<TButton*>(c)) Out.push_back(b);
    else if (auto* w = dynamic_cast<TWinControl*>(c)) CollectButtons(w, Out);
  }
}

// The focus moved to or from a button: default buttons change their look.
void InvalidateDefaultButtons(TControl* Control) {
  TCustomForm* form = GetParentForm(Control);
  if (form == nullptr) return;
  std::vector<TButton*> buttons;
  CollectButtons(form, buttons);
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
  TRect r = R;
  DC->DrawText(Control->Caption(), r, Format);
}

}  // namespace

bool IsAccel(char32_t Key, const String& Caption) {
  std::u32string s = Utf8ToUtf32(Caption);
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != U'&') continue;
    if (s[i + 1] == U'&') {
      ++i;
      continue;
    }
    return UpperAscii(s[i + 1]) == UpperAscii(Key);
  }
  return false;
}

TRect CalcTextRect(const TFont* Font, const String& Text, TRect R, UINT Format) {
  TPixelDC* dc = ScreenSurface();
  if (dc == nullptr) return R;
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
  if (Value) ControlStyle().Exclude(csOpaque);
  else ControlStyle().Include(csOpaque);
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl != nullptr) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

UINT TCustomLabel::TextFormat() const {
  static constexpr UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  return DT_EXPANDTABS | (FWordWrap ? UINT(DT_WORDBREAK) : 0u) | kAlign[FAlignment] |
         (FShowAccelChar ? 0u : UINT(DT_NOPREFIX));
}

void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || ControlState().Contains(csReadingState)) return;
  TRect r = CalcTextRect(Font(), Caption(), Rect(0, 0, FWordWrap ? Width() : 0, 0), TextFormat() & ~UINT(DT_CENTER | DT_RIGHT));
  int x = Left();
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
      if (FFocusControl != nullptr && Enabled() && FShowAccelChar &&
          IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        Message.Result = 1;
        return;
      }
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

void TCustomGroupBox::AdjustClientRect(TRect& R) const {
  R.Top += CalcTextRect(Font(), "0", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
  InflateRect(R, -2, -2);
}

void TCustomGroupBox::Paint() {
  HDC dc = Canvas()->Handle();
  dc->SelectFont(Font()->LogFont());
  int h = CalcTextRect(Font(), "0", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
  TRect frame = Rect(0, h / 2, Width(), Height());
  dc->DrawEdge(frame, EDGE_ETCHED, BF_RECT);
  if (Caption().empty()) return;
  TRect t = CalcTextRect(Font(), Caption(), Rect(0, 0, 0, 0), DT_SINGLELINE);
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
        SelectFirst();
        Message.Result = 1;
        return;
      }
      break;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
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
  if (FPressed == Value) return;
  FPressed = Value;
  Invalidate();
}

void TButtonControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      TCustomControl::Dispatch(Message);
      if (CanFocus()) SetFocus();
      FMouseDown = true;
      SetMouseCapture(true);
      SetPressed(true);
      return;
    case WM_MOUSEMOVE:
      if (FMouseDown) SetPressed(PtInRect(ClientRect(), Message.Pos()));
      break;
    case WM_LBUTTONUP: {
      bool activate = FMouseDown && PtInRect(ClientRect(), Message.Pos());
      FMouseDown = false;
      SetMouseCapture(false);
      SetPressed(false);
      TCustomControl::Dispatch(Message);
      if (activate) Activate();
      return;
    }
    case WM_KEYDOWN:
      if (Message.WParam == VK_SPACE && !FMouseDown) {
        FSpaceDown = true;
        SetPressed(true);
      }
      break;
    case WM_KEYUP:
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
      FMouseDown = FSpaceDown = false;
      SetPressed(false);
      Invalidate();
      break;
    case WM_SETFOCUS:
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED: Invalidate(); break;
    case BM_CLICK:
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

void TButtonControl::PaintCheck(TAlignment Alignment, UINT BoxState) {
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  dc->FillRect(r, SolidBrush(ColorToRGB(Color())));
  int top = (r.Height() - kCheckSize) / 2;
  bool boxLeft = Alignment != taLeftJustify;
  TRect box = boxLeft ? Bounds(0, top, kCheckSize, kCheckSize) : Bounds(r.Right - kCheckSize, top, kCheckSize, kCheckSize);
  if (Pressed()) BoxState |= DFCS_PUSHED;
  if (!Enabled()) BoxState |= DFCS_INACTIVE;
  dc->DrawFrameControl(box, DFC_BUTTON, BoxState);
  TRect text = CalcTextRect(Font(), Caption(), Rect(0, 0, 0, 0), DT_SINGLELINE);
  int x = boxLeft ? kCheckSize + 4 : r.Right - kCheckSize - 4 - text.Width();
  TRect t = Bounds(x, (r.Height() - text.Height()) / 2, text.Width(), text.Height());
  DrawCaption(t, DT_SINGLELINE | DT_LEFT);
  if (Focused()) {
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
    case WM_GETDLGCODE:
      Message.Result = DLGC_BUTTON | (IsActive() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TButtonControl::Dispatch(Message);
      InvalidateDefaultButtons(this);
      return;
    case CM_DIALOGKEY: {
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

void TButton::Paint() {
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
  TRect t = r;
  if (Pressed()) OffsetRect(t, 1, 1);
  DrawCaption(t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (Focused()) {
    TRect f = r;
    InflateRect(f, -3, -3);
    dc->DrawFocusRect(f);
  }
}

// TCustomCheckBox

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCustomCheckBox::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  Invalidate();
  Click();
}

void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(FAllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
  }
}

void TCustomCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_BUTTON; return;
    case BM_GETCHECK: Message.Result = FState; return;
    case BM_SETCHECK: SetState(static_cast<TCheckBoxState>(std::min<WPARAM>(Message.WParam, cbGrayed))); return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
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

void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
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
      if (GetKeyState(VK_LBUTTON) >= 0) SetChecked(true);
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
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

bool IsWordChar(char32_t C) { return C != U' ' && C != U'\t'; }

std::u32string ApplyCase(std::u32string S, TEditCharCase Case) {
  for (char32_t& c : S) {
    if (Case == ecUpperCase && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (Case == ecLowerCase && c >= 'A' && c <= 'Z') c += 'a' - 'A';
  }
  return S;
}

int TextWidthOf(const TFont* Font, const String& Text) {
  if (Text.empty()) return 0;
  return CalcTextRect(Font, Text, Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX).Width();
}

}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  ControlStyle() = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetCursor(crIBeam);
}

TCustomEdit::~TCustomEdit() = default;

std::u32string TCustomEdit::Chars() const { return Utf8ToUtf32(Text()); }

String TCustomEdit::Displayed() const {
  if (FPasswordChar == 0) return Text();
  return Utf32ToUtf8(std::u32string(Chars().size(), FPasswordChar));
}

String TCustomEdit::SelText() const { return Utf32ToUtf8(Chars().substr(SelStart(), SelLength())); }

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
  FScroll = 0;
  UpdateCaret();
  Invalidate();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  FCharCase = Value;
  if (Value != ecNormal) SetText(Utf32ToUtf8(ApplyCase(Chars(), Value)));
}

void TCustomEdit::SetSel(int Start, int End) {
  int n = static_cast<int>(Chars().size());
  if (Start < 0) {
    // A negative start only removes the selection.
    FAnchor = FCaret;
  } else {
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
  if (!Extend) FAnchor = FCaret;
  UpdateCaret();
  Invalidate();
}

void TCustomEdit::ReplaceSel(std::u32string Value, bool ByUser) {
  std::u32string s = Chars();
  Value = ApplyCase(Value, FCharCase);
  int start = SelStart(), len = SelLength();
  if (ByUser && FMaxLength > 0) {
    int room = FMaxLength - (static_cast<int>(s.size()) - len);
    if (room < static_cast<int>(Value.size())) {
      Value.resize(std::max(0, room));
      MessageBeep(0);
    }
  }
  if (len == 0 && Value.empty()) return;
  s.replace(start, len, Value);
  int caret = start + static_cast<int>(Value.size());
  SetUserText(Utf32ToUtf8(s), caret, caret);
}

void TCustomEdit::SetUserText(const String& Value, int Anchor, int Caret) {
  FUndoText = Text();
  FUndoAnchor = FAnchor;
  FUndoCaret = FCaret;
  FCanUndo = true;
  FChanging = true;
  SetText(Value);
  FChanging = false;
  FAnchor = Anchor;
  FCaret = Caret;
  FModified = true;
  UpdateCaret();
  Invalidate();
  Change();
}

void TCustomEdit::SetSelText(const String& Value) { ReplaceSel(Utf8ToUtf32(Value), false); }

void TCustomEdit::ClearSelection() {
  if (!FReadOnly) ReplaceSel(U"", true);
}

void TCustomEdit::CopyToClipboard() {
  // A password is not given away.
  if (SelLength() > 0 && FPasswordChar == 0) Clipboard()->SetAsText(SelText());
}

void TCustomEdit::CutToClipboard() {
  if (FReadOnly || FPasswordChar != 0) return;
  CopyToClipboard();
  ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (FReadOnly) return;
  std::u32string s = Utf8ToUtf32(Clipboard()->AsText());
  // One line: the paste ends at the first line break.
  s = s.substr(0, s.find_first_of(U"\r\n"));
  ReplaceSel(s, true);
}

void TCustomEdit::Undo() {
  if (!FCanUndo || FReadOnly) return;
  // The undo is undone by the next one.
  String text = FUndoText;
  SetUserText(text, FUndoAnchor, FUndoCaret);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

TRect TCustomEdit::TextRect() const {
  TRect r = Rect(0, 0, Width(), Height());
  InflateRect(r, -kEditBorder, -kEditBorder);
  r.Left += FLeftMargin;
  r.Right -= FRightMargin;
  return r;
}

int TCustomEdit::TextX(int Pos) {
  std::u32string shown = Utf8ToUtf32(Displayed());
  return TextRect().Left - FScroll + TextWidthOf(Font(), Utf32ToUtf8(shown.substr(0, Pos)));
}

int TCustomEdit::CharAt(int X) {
  int n = static_cast<int>(Chars().size());
  int best = 0, bestDist = std::abs(TextX(0) - X);
  for (int i = 1; i <= n; ++i) {
    int d = std::abs(TextX(i) - X);
    if (d < bestDist) best = i, bestDist = d;
  }
  return best;
}

void TCustomEdit::UpdateCaret() {
  // Scroll so that the caret shows.
  TRect r = TextRect();
  int x = TextX(FCaret);
  if (x < r.Left) FScroll -= r.Left - x;
  else if (x >= r.Right) FScroll += x - r.Right + 1;
  if (FScroll < 0) FScroll = 0;
  if (HandleAllocated() && Focused()) SetCaretPos(TextX(FCaret), r.Top + 1);
}

void TCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  std::u32string s = Chars();
  int n = static_cast<int>(s.size());
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT: {
      int pos = FCaret;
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
      }
      MoveCaret(pos, shift);
      break;
    }
    case VK_HOME: MoveCaret(0, shift); break;
    case VK_END: MoveCaret(n, shift); break;
    case VK_DELETE:
      if (shift) CutToClipboard();
      else if (!FReadOnly) {
        if (SelLength() == 0 && FCaret < n) FAnchor = FCaret + 1;
        ClearSelection();
      }
      break;
    case VK_INSERT:
      if (ctrl) CopyToClipboard();
      else if (shift) PasteFromClipboard();
      break;
    default: return;
  }
  Key = 0;
}

void TCustomEdit::KeyPress(char32_t& Key) {
  TWinControl::KeyPress(Key);
  switch (Key) {
    case 0: return;
    case 3: CopyToClipboard(); return;
    case 22: PasteFromClipboard(); return;
    case 24: CutToClipboard(); return;
    case 26: Undo(); return;
    case 8:
      if (FReadOnly) return;
      if (SelLength() == 0 && FCaret > 0) FAnchor = FCaret - 1;
      ClearSelection();
      return;
    default:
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
      CreateCaret(Handle(), 1, TextRect().Height() - 2);
      // Tabbing in selects everything; a click places the caret instead.
      if (FAutoSelect && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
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
      if (CanFocus() && !Focused()) SetFocus();
      TShiftState shift = KeysToShiftState(static_cast<unsigned>(Message.WParam));
      if (Message.Msg == WM_LBUTTONDBLCLK) {
        // A double click selects the word under the mouse.
        std::u32string s = Chars();
        int a = CharAt(Message.Pos().X), b = a, n = static_cast<int>(s.size());
        while (a > 0 && IsWordChar(s[a - 1])) --a;
        while (b < n && IsWordChar(s[b])) ++b;
        SetSel(a, b);
        return;
      }
      MoveCaret(CharAt(Message.Pos().X), shift.Contains(ssShift));
      FSelecting = true;
      return;
    }
    case WM_MOUSEMOVE:
      if (FSelecting) MoveCaret(CharAt(Message.Pos().X), true);
      break;
    case WM_LBUTTONUP: FSelecting = false; break;
    case CM_TEXTCHANGED:
      if (!FChanging) {
        // Text set by the program: caret at the start, nothing to undo, not modified.
        FAnchor = FCaret = 0;
        FScroll = 0;
        FModified = false;
        FCanUndo = false;
        UpdateCaret();
        Invalidate();
        Change();
      }
      return;
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED: Invalidate(); break;
    case EM_GETSEL:
      if (Message.WParam != 0) *reinterpret_cast<DWORD*>(Message.WParam) = static_cast<DWORD>(SelStart());
      if (Message.LParam != 0) *reinterpret_cast<DWORD*>(Message.LParam) = static_cast<DWORD>(SelStart() + SelLength());
      Message.Result = static_cast<LRESULT>((SelStart() & 0xFFFF) | ((SelStart() + SelLength()) << 16));
      return;
    case EM_SETSEL:
      SetSel(static_cast<int>(Message.WParam), static_cast<int>(Message.LParam));
      return;
    case EM_REPLACESEL:
      SetSelText(Message.LParam != 0 ? String(reinterpret_cast<const char*>(Message.LParam)) : String());
      return;
    case EM_POSFROMCHAR: {
      // A single line has no position past its last character.
      int i = static_cast<int>(Message.WParam);
      if (i < 0 || i >= static_cast<int>(Chars().size())) {
        Message.Result = -1;
        return;
      }
      Message.Result = MAKELPARAM(TextX(i), TextRect().Top + 1);
      return;
    }
    case EM_CHARFROMPOS:
      Message.Result = CharAt(static_cast<std::int16_t>(Message.LParam & 0xFFFF));
      return;
    case EM_SETMARGINS:
      if (Message.WParam & EC_LEFTMARGIN) FLeftMargin = static_cast<int>(Message.LParam & 0xFFFF);
      if (Message.WParam & EC_RIGHTMARGIN) FRightMargin = static_cast<int>((Message.LParam >> 16) & 0xFFFF);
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
  dc->DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  COLORREF back = Enabled() ? ColorToRGB(Color()) : GetSysColor(COLOR_BTNFACE);
  dc->FillRect(r, SolidBrush(back));
  TRect t = TextRect();
  int saved = dc->SaveDC();
  dc->IntersectClipRect(r.Left, r.Top, r.Right, r.Bottom);
  dc->SelectFont(Font()->LogFont());
  dc->SetBkMode(TRANSPARENT);
  String shown = Displayed();
  int textH = CalcTextRect(Font(), "0", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
  int y = t.Top + 1;
  dc->SetTextColor(Enabled() ? ColorToRGB(Font()->Color()) : GetSysColor(COLOR_GRAYTEXT));
  dc->TextOut(t.Left - FScroll, y, shown);
  if ((Focused() || !FHideSelection) && SelLength() > 0) {
    // The selection in highlight colours over the plain text.
    int x0 = TextX(SelStart()), x1 = TextX(SelStart() + SelLength());
    TRect sel = Rect(x0, y, x1, y + textH);
    dc->FillRect(sel, SolidBrush(GetSysColor(COLOR_HIGHLIGHT)));
    dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    std::u32string s = Utf8ToUtf32(shown);
    dc->TextOut(x0, y, Utf32ToUtf8(s.substr(SelStart(), SelLength())));
  }
  dc->RestoreDC(saved);
}

TRAVEL_IMPLEMENT_CLASS(TCustomEdit, TWinControl)
TRAVEL_IMPLEMENT_CLASS(TEdit, TCustomEdit)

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
  Params.WinClassName = "SCROLLBAR";
  Params.Style |= FKind == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateBar();
}

void TScrollBar::UpdateBar() {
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
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBar::SetPageSize(int Value) {
  if (Value == FPageSize) return;
  if (Value < 0 || Value > FMax - FMin + 1) throw EInvalidOperation("Scroll bar property out of range");
  FPageSize = Value;
  UpdateBar();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  if (AMax < AMin || FPageSize > AMax - AMin + 1) throw EInvalidOperation("Scroll bar property out of range");
  APosition = std::clamp(APosition, AMin, AMax);
  bool changed = APosition != FPosition;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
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
  pos = std::clamp(pos, FMin, FMax);
  TObjectRef alive(this);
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
      DefaultHandler(Message);
      return;
    default: TWinControl::Dispatch(Message);
  }
}
