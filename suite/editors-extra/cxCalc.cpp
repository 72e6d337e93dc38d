/*
 * Runs a keypad calculator control and a numeric edit control that drops it down as its popup.
 * Mouse and keyboard input is turned into a button code and ends in ExecuteButton, which works on
 * the displayed text, one pending operand, one pending operator and a status. The status tells
 * whether the display holds a finished number, one being entered, or an error. In the popup the
 * display is the edit's own text, so both sides work on the same number, and closing the popup
 * turns that text into the edit's value. The properties class supplies precision, beep and the
 * conversions between value and text.
 */
#include "suite/editors-extra/cxCalc.h"

#include "suite/editors/cxEditPublished.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxGraphics.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomCalculator, TcxControl)
TRAVEL_IMPLEMENT_CLASS(TcxCalculator, TcxCustomCalculator)
TRAVEL_IMPLEMENT_CLASS(TcxPopupCalculator, TcxCustomCalculator)
TRAVEL_IMPLEMENT_CLASS(TcxCalcEditPropertiesValues, TcxTextEditPropertiesValues)
TRAVEL_IMPLEMENT_CLASS(TcxCustomCalcEditProperties, TcxCustomPopupEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCalcEditProperties, TcxCustomCalcEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomCalcEdit, TcxCustomPopupEdit)
TRAVEL_IMPLEMENT_CLASS(TcxCalcEdit, TcxCustomCalcEdit)

const TResStringRec scxSCalcError{62620, "Error"};

namespace {
// Percent and equals are left out because they finish a calculation, while these four wait for a
// second operand.
bool IsOperator(TcxCalcButton B) { return B == cbDiv || B == cbMul || B == cbSub || B == cbAdd; }
}  // namespace

TcxCustomCalculator::TcxCustomCalculator(TComponent* AOwner) : TcxControl(AOwner) {
  ControlStyle().Include(csCaptureMouse);
  ControlStyle().Include(csOpaque);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetWantedKeys({dkkAll, dkkArrows, dkkChars});
  // Indexed by button code, so the order must match TcxCalcButton. The empty caption belongs to
  // the decimal key, which gets the current separator in LayoutButtons.
  static const char* const captions[cxCalcButtonCount] = {
      "Back", "CE", "C", "MC", "MR", "MS", "M+", "0", "1", "2", "3", "4", "5", "6",
      "7",    "8",  "9", "+/-", "", "/", "*", "-", "+", "sqrt", "%", "1/x", "="};
  for (int i = 0; i < cxCalcButtonCount; ++i) {
    const auto b = TcxCalcButton(i);
    FButtons[i].Text = captions[i];
    // The colour tests use ranges of the enum, so they too depend on its order. A new button must
    // be placed with its group.
    if (b <= cbClear) FButtons[i].FontColor = clMaroon;
    else if (b <= cbMP || IsOperator(b) || b == cbEqual) FButtons[i].FontColor = clRed;
    else if (b <= cbDecimal) FButtons[i].FontColor = clBlue;
    else FButtons[i].FontColor = clNavy;
  }
  SetBounds(Left(), Top(), FCalcWidth, FCalcHeight);
}

void TcxCustomCalculator::AfterConstruction() {
  TcxControl::AfterConstruction();
  SetTabStop(true);
  CalculateSizes();
}

void TcxCustomCalculator::SetAutoFontSize(bool Value) {
  if (FAutoFontSize == Value) return;
  FAutoFontSize = Value;
  FontChanged();
}

void TcxCustomCalculator::SetCalcBorderStyle(int Value) {
  // Values other than 1 count as no border, so the field holds just 0 or 1.
  Value = Value == 1 ? 1 : 0;
  if (FCalcBorderStyle == Value) return;
  FCalcBorderStyle = Value;
  // The border is a window style that CreateParams applies when the window is created, so an
  // existing window has to be made anew. The sizes follow because the border changes the client
  // area.
  if (HandleAllocated()) RecreateWnd();
  CalculateSizes();
}

void TcxCustomCalculator::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  // Without this class style Windows sends the second of two quick clicks as a normal button
  // press, so fast clicking on a digit enters it each time.
  Params.WindowClassStyle &= ~CS_DBLCLKS;
  Params.Style &= ~WS_BORDER;
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
  // A single border is the sunken client edge of the 3-D look every control here has.
  if (!FPopupMode && FCalcBorderStyle == 1) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TcxCustomCalculator::SetShowFocusRect(bool Value) {
  FShowFocusRect = Value;
  // The equals button is the one that carries the focus rectangle, so nothing else needs
  // repainting.
  InvalidateButton(cbEqual);
}

// Sizes and layout ----------------------------------------------------------------------------

void TcxCustomCalculator::CalculateSizes() {
  // SetClientSize below can lead back here through Resize. The flag stops that recursion.
  if (FSizing) return;
  FSizing = true;
  int H;
  if (FAutoFontSize) {
    // The target height is the smaller of the client height and the height that fits the width at
    // a ratio of 131 to 198, so the keypad fits the tighter direction.
    const int a = std::min(MulDiv(ClientWidth(), 131, 198), ClientHeight());
    // Starts at the smallest button height, 22, and grows while one more pixel brings the total
    // closer to the target. For a target of 150, height 25 gives 125 + 6 * 3 = 143 and 26 gives
    // 130 + 6 * 4 = 154, which is nearer; 27 gives 159, so the result is 26.
    H = 22;
    auto total = [](int h) { return 5 * h + 6 * MulDiv(h, 3, 22); };
    while (std::abs(total(H + 1) - a) < std::abs(total(H) - a)) ++H;
  } else {
    // A one-pixel bitmap provides a canvas to measure the font on, so this works before the
    // control has a window.
    TBitmap measure(1, 1);
    measure.Canvas()->SetFont(Font());
    H = 2 * measure.Canvas()->TextHeight("Qq");
  }
  // The other measures scale from the button height, with 22 as the base. At 22 a button is 28
  // wide, gaps are 3, the large buttons are 48 wide, and the client area is 196 by 128.
  FBtnHeight = H;
  FBtnWidth = MulDiv(H, 28, 22);
  FXOffset = FYOffset = MulDiv(H, 3, 22);
  FLargeBtnWidth = MulDiv(FBtnWidth, 17, 10);
  FFontSize = MulDiv(H, 8, 22);
  FCalcHeight = 5 * H + 6 * FYOffset;
  FCalcWidth = 6 * FBtnWidth + 8 * FXOffset + 4;
  LayoutButtons();
  // The control takes the size the keypad needs, so a size given from outside is only a request
  // that gets rounded to a fitting layout.
  SetClientSize({FCalcWidth, FCalcHeight});
  FSizing = false;
}

void TcxCustomCalculator::LayoutButtons() {
  // Places a row of three large buttons above a grid of four rows, with the memory keys in a
  // separate column on the left. It also returns the arithmetic to its starting state, so each new
  // layout drops the pending operation and the memory.
  const int W = FBtnWidth, H = FBtnHeight, L = FLargeBtnWidth, g = FXOffset;
  // The left edge of the number pad lies past the memory column, with 4 extra pixels to set the
  // two apart. With width 28 and gap 3, memory keys start at 3 and the pad columns at 41, 72, 103,
  // 134 and 165.
  const int x0 = W + 2 * g + 4;
  auto x = [&](int c) { return g + x0 + c * (W + g); };
  auto y = [&](int r) { return FYOffset + r * (H + FYOffset); };
  const int right = x(4) + W;
  // The large buttons are set from the right edge backwards so they line up with the last pad
  // column. With the edge at 193, width 48 and gap 3 they start at 43, 94 and 145.
  for (int i = 0; i < 3; ++i) {
    const int l = right - (3 - i) * L - (2 - i) * g;
    FButtons[cbBack + i].Bounds = ::Bounds(l, y(0), L, H);
  }
  const TcxCalcButton memory[4] = {cbMC, cbMR, cbMS, cbMP};
  const TcxCalcButton pad[4][5] = {{cbNum7, cbNum8, cbNum9, cbDiv, cbSqrt},
                                   {cbNum4, cbNum5, cbNum6, cbMul, cbPercent},
                                   {cbNum1, cbNum2, cbNum3, cbSub, cbRev},
                                   {cbNum0, cbSign, cbDecimal, cbAdd, cbEqual}};
  for (int r = 0; r < 4; ++r) {
    FButtons[memory[r]].Bounds = ::Bounds(g, y(r + 1), W, H);
    for (int c = 0; c < 5; ++c) FButtons[pad[r][c]].Bounds = ::Bounds(x(c), y(r + 1), W, H);
  }
  // Read again at each layout, so a changed separator setting shows on the key after the next one.
  FButtons[cbDecimal].Text = String(1, FormatSettings.DecimalSeparator);
  FOperator = cbEqual;
  FStatus = csFirst;
  FMemory = 0;
  UpdateMemoryButtons();
  Invalidate();
}

void TcxCustomCalculator::Resize() {
  TcxControl::Resize();
  CalculateSizes();
}

void TcxCustomCalculator::FontChanged() {
  // A font set at run time detaches the control from its parent's font. While loading, the
  // streamed setting is left as it is.
  if (!ComponentState().Contains(csLoading)) SetParentFont(false);
  TcxControl::FontChanged();
  CalculateSizes();
}

// Display ---------------------------------------------------------------------------------------

double TcxCustomCalculator::GetDisplayValue() {
  // The error word is not a number. Returning 0 keeps callers from parsing it, and empty or
  // unreadable text also counts as 0.
  if (FStatus == csError) return 0;
  String s = Trim(GetDisplayText());
  if (s.empty()) s = "0";
  double v = 0;
  return TryStrToFloat(s, v) ? v : 0;
}

void TcxCustomCalculator::SetDisplayValue(double Value) {
  // At least two significant digits are shown, even when FPrecision is 1.
  const String s = FloatToStrF(Value, ffGeneral, std::max(2, FPrecision), 0);
  // Comparing texts rather than values means OnDisplayChange is not raised when the number looks
  // the same after rounding.
  if (s != GetDisplayText()) {
    SetDisplayText(s);
    if (OnDisplayChange) OnDisplayChange(this);
  }
}

void TcxCustomCalculator::StartNumber() {
  // Called before a key edits the number. After a result or an operator the display is set to "0"
  // so typing begins a new number; during entry nothing happens and the key adds to the existing
  // text.
  if (FStatus != csFirst) return;
  FStatus = csValid;
  SetDisplayValue(0);
}

void TcxCustomCalculator::ResetCalculator() {
  // The memory is kept. Setting the operator to equals means nothing is pending.
  FStatus = csFirst;
  SetDisplayValue(0);
  FOperator = cbEqual;
}

void TcxCustomCalculator::Beep() { MessageBeep(0); }

void TcxCustomCalculator::ShowError() {
  // The status is set before the text, so a display handler that asks for the value already gets
  // 0. The beep and OnCalcError come on each call, even if the error word is already showing.
  FStatus = csError;
  const String text = cxLoadResourceString(&scxSCalcError);
  if (text != GetDisplayText()) {
    SetDisplayText(text);
    if (OnDisplayChange) OnDisplayChange(this);
  }
  if (FBeepOnError) Beep();
  if (OnCalcError) OnCalcError(this);
}

void TcxCustomCalculator::UpdateMemoryButtons() {
  // Recall and clear have no use while the memory is 0, which includes a sum that M+ brings back
  // to 0.
  const bool disabled = FMemory == 0;
  for (TcxCalcButton b : {cbMC, cbMR})
    if (FButtons[b].Disabled != disabled) {
      FButtons[b].Disabled = disabled;
      InvalidateButton(b);
    }
}

void TcxCustomCalculator::CopyToClipboard() { Clipboard()->SetAsText(GetDisplayText()); }

void TcxCustomCalculator::PasteFromClipboard() {
  if (!Clipboard()->HasText()) return;
  String s = Clipboard()->AsText();
  // Currency signs are removed so a copied amount can be parsed. The test skips the replacement
  // when there is no sign to search for.
  if (!FormatSettings.CurrencyString.empty()) s = StringReplace(s, FormatSettings.CurrencyString, "", {rfReplaceAll});
  double v = 0;
  // Text that still is not a number is pasted as 0.
  if (!TryStrToFloat(Trim(s), v)) v = 0;
  SetDisplayValue(v);
  // The pasted number counts as typed, so an operator uses it as its operand and further digits
  // are added to it. Setting the status here also ends an error state, since pasting does not pass
  // through ExecuteButton.
  FStatus = csValid;
}

// Buttons ---------------------------------------------------------------------------------------

void TcxCustomCalculator::ExecuteButton(TcxCalcButton AButton) {
  // The event comes before any check, so handlers also see buttons pressed in the error state.
  if (OnButtonClick) OnButtonClick(this, AButton);
  if (AButton < 0 || AButton >= cxCalcButtonCount) return;
  // After an error only the two clearing buttons work; any other one reports the error again.
  if (FStatus == csError && AButton != cbCancel && AButton != cbClear) {
    ShowError();
    return;
  }
  const char sep = FormatSettings.DecimalSeparator;
  switch (AButton) {
    case cbDecimal: {
      // On a fresh entry the display becomes "0", so pressing this key first gives "0." with a
      // point as separator. A second separator in the same number is ignored.
      StartNumber();
      const String s = GetDisplayText();
      if (s.find(sep) == String::npos) {
        SetDisplayText(s + sep);
        if (OnDisplayChange) OnDisplayChange(this);
      }
      break;
    }
    case cbNum0: case cbNum1: case cbNum2: case cbNum3: case cbNum4:
    case cbNum5: case cbNum6: case cbNum7: case cbNum8: case cbNum9: {
      StartNumber();
      String s = GetDisplayText();
      if (s == "0") s.clear();
      // The limit counts characters, not digits: a minus sign earns one extra place, but the
      // decimal separator uses one. With precision 15, a negative number may have 16 characters.
      const size_t limit = size_t(std::max(2, FPrecision)) + (s.find('-') != String::npos ? 1 : 0);
      if (s.size() < limit) {
        SetDisplayText(s + char('0' + (AButton - cbNum0)));
        if (OnDisplayChange) OnDisplayChange(this);
      } else {
        if (s.empty()) SetDisplayText("0");
        if (FBeepOnError) Beep();
      }
      break;
    }
    case cbBack: {
      // On a finished result this resets the display to "0" rather than removing the last digit of
      // the result.
      StartNumber();
      String s = GetDisplayText();
      // Removing the last digit leaves "0", never an empty text or a lone minus, so "-5" becomes
      // "0" and "-52" becomes "-5".
      if (s.size() == 1 || (s.size() == 2 && s[0] == '-') || s.empty())
        s = "0";
      else
        s.pop_back();
      if (s != GetDisplayText()) {
        SetDisplayText(s);
        if (OnDisplayChange) OnDisplayChange(this);
      }
      break;
    }
    case cbSign: SetDisplayValue(-GetDisplayValue()); break;
    case cbRev:
    case cbSqrt: {
      // With an operator pending the result serves as the second operand; otherwise it is finished
      // and the next digit replaces it. For 9 + 16 sqrt = the display shows 4, then 13. This must
      // come before ShowError, which sets its own status.
      FStatus = IsOperator(FOperator) ? csValid : csFirst;
      const double v = GetDisplayValue();
      if (AButton == cbRev) {
        if (v == 0) ShowError();
        else SetDisplayValue(1 / v);
      } else {
        if (v < 0) ShowError();
        else SetDisplayValue(std::sqrt(v));
      }
      break;
    }
    case cbDiv: case cbMul: case cbSub: case cbAdd: case cbPercent: case cbEqual: {
      // The pending operation runs only if a number was entered since the last operator. So 5 + *
      // just swaps the operator, and a second equals does not repeat the sum. There is no
      // precedence: 2 + 3 * 4 = gives 20.
      if (FStatus == csValid) {
        FStatus = csFirst;
        double v = GetDisplayValue();
        // For multiplying and dividing, the percentage is a plain fraction; for adding and
        // subtracting, it is a share of the first operand. So 200 * 10 % uses 0.1 and gives 20,
        // while 200 + 10 % uses 20 and gives 220.
        if (AButton == cbPercent) {
          if (FOperator == cbDiv || FOperator == cbMul) v = v / 100;
          else if (FOperator == cbSub || FOperator == cbAdd) v = FOperand * v / 100;
        }
        switch (FOperator) {
          case cbDiv:
            if (v == 0) ShowError();
            else SetDisplayValue(FOperand / v);
            break;
          case cbMul: SetDisplayValue(FOperand * v); break;
          case cbSub: SetDisplayValue(FOperand - v); break;
          case cbAdd: SetDisplayValue(FOperand + v); break;
          default: break;
        }
      }
      // The new operator waits for its second number, and the running result becomes the first
      // operand. Both must be stored after the old operator has been applied.
      FOperator = AButton;
      FOperand = GetDisplayValue();
      if ((AButton == cbPercent || AButton == cbEqual) && OnResult) OnResult(this);
      break;
    }
    case cbCancel: case cbClear: ResetCalculator(); break;
    case cbMP: case cbMS:
      // The stored number counts as finished, so the next digit starts a new one.
      FStatus = csFirst;
      if (AButton == cbMP) FMemory += GetDisplayValue();
      else FMemory = GetDisplayValue();
      UpdateMemoryButtons();
      break;
    case cbMR:
      // Going through csFirst makes StartNumber mark the display as an entered number, so the
      // recalled value works as the operand of a pending operator.
      FStatus = csFirst;
      StartNumber();
      SetDisplayValue(FMemory);
      break;
    case cbMC:
      FMemory = 0;
      UpdateMemoryButtons();
      break;
    default: break;
  }
}

TcxCalcButton TcxCustomCalculator::ButtonAt(int X, int Y) const {
  for (int i = 0; i < cxCalcButtonCount; ++i)
    if (PtInRect(FButtons[i].Bounds, {X, Y})) return TcxCalcButton(i);
  // Points in the gaps between buttons belong to no button.
  return cbNone;
}

void TcxCustomCalculator::InvalidateButton(TcxCalcButton AButton) {
  // Callers may pass cbNone freely; it must not reach the array index below.
  if (AButton == cbNone || !HandleAllocated()) return;
  TRect r = FButtons[AButton].Bounds;
  ::InvalidateRect(Handle(), &r, false);
}

void TcxCustomCalculator::SetButtonDown(TcxCalcButton AButton, bool ADown) {
  // Skipping an unchanged state avoids repainting on each mouse move while a button is held.
  if (AButton == cbNone || FButtons[AButton].Down == ADown) return;
  FButtons[AButton].Down = ADown;
  InvalidateButton(AButton);
}

// Mouse -----------------------------------------------------------------------------------------

void TcxCustomCalculator::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // In popup mode a click leaves the focus where it is.
  if (!FPopupMode && CanFocus()) SetFocus();
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TcxCalcButton b = ButtonAt(X, Y);
  if (b == cbNone || FButtons[b].Disabled) return;
  FMousePressed = b;
  // With the mouse captured, the release arrives here even if the pointer has left the control, so
  // the button cannot stay down.
  SetMouseCapture(true);
  SetButtonDown(b, true);
}

void TcxCustomCalculator::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  const TcxCalcButton b = ButtonAt(X, Y);
  if (FMousePressed != cbNone) {
    // While a button is held it rises when the pointer leaves it and sinks again on return. Other
    // buttons do not react until the release.
    SetButtonDown(FMousePressed, b == FMousePressed);
    return;
  }
  const TcxCalcButton hot = GetButtonPainter()->HotTracksButtons() && Enabled() ? b : cbNone;
  if (hot != FHotButton) {
    // Both the old and the new button need painting, so the field changes between the two calls.
    InvalidateButton(FHotButton);
    FHotButton = hot;
    InvalidateButton(FHotButton);
  }
}

void TcxCustomCalculator::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || FMousePressed == cbNone) return;
  const TcxCalcButton b = FMousePressed;
  // The press is fully undone before the button acts, so event handlers find the control idle.
  FMousePressed = cbNone;
  SetMouseCapture(false);
  SetButtonDown(b, false);
  // Releasing outside the pressed button cancels the click.
  if (ButtonAt(X, Y) == b) ExecuteButton(b);
}

void TcxCustomCalculator::DoMouseLeave(TControl* AControl) {
  InvalidateButton(FHotButton);
  FHotButton = cbNone;
  TcxControl::DoMouseLeave(AControl);
}

// Keyboard --------------------------------------------------------------------------------------

void TcxCustomCalculator::KeyButton(TcxCalcButton AButton, bool ARepeats) {
  // A held key sends repeated key messages, and FKeyPressed stays set until a key goes up, so one
  // press acts once. Backspace passes ARepeats to keep deleting while held.
  if (FKeyPressed == AButton && !ARepeats) return;
  // When the next key goes down before the last is released, the earlier button is raised here,
  // because FKeyPressed remembers just one.
  if (FKeyPressed != cbNone && FKeyPressed != AButton) SetButtonDown(FKeyPressed, false);
  FKeyPressed = AButton;
  SetButtonDown(AButton, true);
  ExecuteButton(AButton);
}

void TcxCustomCalculator::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  const bool ctrl = Shift.Contains(ssCtrl);
  TcxCalcButton b = cbNone;
  switch (Key) {
    case VK_RETURN: b = cbEqual; break;
    case VK_ESCAPE: b = cbClear; break;
    case VK_DELETE: b = cbCancel; break;
    // Ctrl+C is left alone here, since it arrives in KeyPress as character 3.
    case 'C': if (!ctrl) b = cbClear; break;
    case 'L': if (ctrl) b = cbMC; break;
    case 'R': b = ctrl ? cbMR : cbRev; break;
    case 'M': if (ctrl) b = cbMS; break;
    case 'P': if (ctrl) b = cbMP; break;
    case VK_F9: b = cbSign; break;
    default: break;
  }
  if (b != cbNone) KeyButton(b);
}

void TcxCustomCalculator::KeyPress(char32_t& Key) {
  TcxControl::KeyPress(Key);
  TcxCalcButton b = cbNone;
  // Digits and operators are matched as characters rather than key codes, so they work on
  // different keyboard layouts and on the numeric pad.
  if (Key >= '0' && Key <= '9') b = TcxCalcButton(cbNum0 + (Key - '0'));
  else if (Key == U'+') b = cbAdd;
  else if (Key == U'-') b = cbSub;
  else if (Key == U'*') b = cbMul;
  else if (Key == U'/') b = cbDiv;
  else if (Key == U'%') b = cbPercent;
  else if (Key == U'=') b = cbEqual;
  else if (Key == U'@') b = cbSqrt;
  else if (Key == char32_t(FormatSettings.DecimalSeparator)) b = cbDecimal;
  else if (Key == 8) {
    KeyButton(cbBack, true);
    return;
  } else if (Key == 3) {
    CopyToClipboard();
    return;
  } else if (Key == 22) {
    PasteFromClipboard();
    return;
  }
  if (b != cbNone) KeyButton(b);
}

void TcxCustomCalculator::KeyUp(Word& Key, TShiftState Shift) {
  TcxControl::KeyUp(Key, Shift);
  if (FKeyPressed != cbNone) {
    SetButtonDown(FKeyPressed, false);
    FKeyPressed = cbNone;
  }
}

void TcxCustomCalculator::DoFocusChanged() {
  TcxControl::DoFocusChanged();
  InvalidateButton(cbEqual);
}

void TcxCustomCalculator::Dispatch(TMessage& Message) {
  TcxControl::Dispatch(Message);
  // Disabling changes the look of all buttons, while focus shows on the equals button alone.
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED: Invalidate(); break;
    case WM_SETFOCUS: case WM_KILLFOCUS: InvalidateButton(cbEqual); break;
    default: break;
  }
}

// Painting --------------------------------------------------------------------------------------

TcxButtonState TcxCustomCalculator::ButtonState(TcxCalcButton AButton) {
  // The order of the tests is the priority: disabled beats pressed, pressed beats hot, and hot
  // beats default. No button looks hot while the mouse holds one down.
  const TcxCalcButtonInfo& b = FButtons[AButton];
  if (b.Disabled || !Enabled()) return cxbsDisabled;
  if (b.Down) return cxbsPressed;
  if (AButton == FHotButton && FMousePressed == cbNone) return cxbsHot;
  if (AButton == cbEqual && Focused()) return cxbsDefault;
  return cxbsNormal;
}

void TcxCustomCalculator::Paint() {
  TcxCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  if (FAutoFontSize) {
    c->Font()->Assign(Font());
    c->Font()->SetSize(FFontSize);
    // Bold starts at font size 10, which in the automatic mode means a button height of 27: 26 * 8
    // / 22 rounds to 9 and 27 * 8 / 22 to 10.
    c->Font()->SetStyle(FFontSize >= 10 ? TFontStyles{fsBold} : TFontStyles{});
  } else {
    c->SetFont(Font());
  }
  TcxCustomLookAndFeelPainterClass painter = GetButtonPainter();
  for (int i = 0; i < cxCalcButtonCount; ++i) {
    const auto id = TcxCalcButton(i);
    const TcxButtonState state = ButtonState(id);
    TRect r = FButtons[i].Bounds;
    // The painter draws the button without a caption, as the text below needs its own colour and
    // moves with the pressed button.
    painter->DrawButton(c, r, String(), state);
    if (state == cxbsPressed) OffsetRect(r, painter->ButtonPressedShift(), painter->ButtonPressedShift());
    // A clear brush keeps the text from painting a background over the button face. It is set back
    // to solid afterwards for the next button.
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(state == cxbsDisabled ? TColor(clBtnShadow) : FButtons[i].FontColor);
    c->DrawText(FButtons[i].Text, r, cxtfHCenter | cxtfVCenter | cxtfSingleLine, state != cxbsDisabled);
    c->Brush()->SetStyle(bsSolid);
  }
  if (Focused() && FShowFocusRect) {
    TRect f = FButtons[cbEqual].Bounds;
    InflateRect(f, -3, -3);
    c->DrawFocusRect(f);
  }
}

// The calculator of the calc editor's popup -------------------------------------------------------

namespace {
// The variable exists so that its initializer runs at program start and registers the calc
// editor's properties under a readable name.
const bool GCalcRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxCalcEditProperties::StaticClass(),
                                          cxLoadResourceString(&cxSEditRepositoryCalcItem));
  return true;
}();

// Strings and booleans are not plain numbers, even if they could be converted. A date is, through
// its numeric value.
bool IsPlainNumber(const Variant& V) {
  switch (V.VType()) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency: case varDate:
    case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return true;
    default: return false;
  }
}

bool IsBlankValue(const Variant& V) {
  return V.IsNull() || V.IsEmpty() || (V.VType() == varString && V.AsString().empty());
}
}  // namespace

TcxCustomLookAndFeelPainterClass TcxPopupCalculator::GetButtonPainter() {
  // Follows the edit's popup look when there is one, so the keys match the window around them.
  if (Edit != nullptr && Edit->PopupLookAndFeel() != nullptr) return Edit->PopupLookAndFeel()->GetPainterClass();
  return TcxCustomCalculator::GetButtonPainter();
}

// The calculator keeps no text of its own here. What the user typed in the edit is thus the number
// the first operator works on.
String TcxPopupCalculator::GetDisplayText() { return Edit != nullptr ? Edit->Text() : String(); }

void TcxPopupCalculator::SetDisplayText(const String& Value) {
  // If the edit refuses to go into editing, its text stays unchanged. The modified mark set below
  // is what makes PopupWindowClosed take over the result.
  if (Edit == nullptr || !Edit->DoEditing()) return;
  Edit->SetInnerEditValue(Variant(Value));
  Edit->SetEditModified(true);
}

void TcxPopupCalculator::KeyDown(Word& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  // Escape closes the popup instead of clearing as in the base class. A key set to 0 counts as
  // handled.
  if (Key == VK_ESCAPE) {
    RequestClose();
    Key = 0;
    return;
  }
  if (Key == VK_INSERT && Shift.Contains(ssShift)) {
    PasteFromClipboard();
    Key = 0;
    return;
  }
  if (Key == VK_INSERT && Shift.Contains(ssCtrl)) {
    CopyToClipboard();
    Key = 0;
    return;
  }
  if (Key == VK_F4 || (alt && (Key == VK_UP || Key == VK_DOWN))) {
    RequestClose();
    Key = 0;
    return;
  }
  TcxCustomCalculator::KeyDown(Key, Shift);
}

void TcxPopupCalculator::KeyPress(char32_t& Key) {
  // The base method receives the key by reference, so the typed character is saved first.
  const char32_t typed = Key;
  TcxCustomCalculator::KeyPress(Key);
  // Enter has already been carried out as equals in KeyDown, and the equals sign in the base
  // KeyPress, so the result is in the edit before the popup closes.
  if (typed == U'\r' || (typed == U'=' && Edit != nullptr && Edit->CalcProperties()->QuickClose())) RequestClose();
}

// Calc editor properties --------------------------------------------------------------------------

void TcxCalcEditPropertiesValues::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxCalcEditPropertiesValues*>(Source)) Precision = S->Precision;
  TcxTextEditPropertiesValues::Assign(Source);
}

void TcxCalcEditPropertiesValues::RestoreDefaults() {
  TcxTextEditPropertiesValues::RestoreDefaults();
  // Clearing the flag makes Precision return to the default instead of the stored number.
  Precision = false;
}

void TcxCustomCalcEditProperties::AfterConstruction() {
  TcxCustomPopupEditProperties::AfterConstruction();
  SetBeepOnError(true);
  SetPopupSizeable(false);
  SetImmediateDropDown(false);
}

TClass TcxCustomCalcEditProperties::GetEditClass() { return TcxCalcEdit::StaticClass(); }

void TcxCustomCalcEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomCalcEditProperties*>(Source);
  if (S == nullptr) {
    TcxCustomPopupEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TcxCustomPopupEditProperties::Assign(Source);
    SetBeepOnError(S->BeepOnError());
    // SetPrecision marks the value as explicitly set, so it must not be called when the source
    // merely uses the default.
    if (S->IsPrecisionStored()) SetPrecision(S->FPrecision);
    SetQuickClose(S->FQuickClose);
  } catch (...) {
    // Each BeginUpdate needs its EndUpdate, or the properties would stay locked after an
    // exception.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

bool TcxCustomCalcEditProperties::IsPrecisionStored() const {
  return static_cast<TcxCalcEditPropertiesValues*>(AssignedValues())->Precision;
}

int TcxCustomCalcEditProperties::Precision() {
  if (IsPrecisionStored()) return FPrecision;
  IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
  // Fifteen significant digits is what a double holds reliably, so a provider's larger default is
  // cut to that.
  return P != nullptr ? std::min(P->DefaultPrecision(), 15) : 15;
}

void TcxCustomCalcEditProperties::SetPrecision(int Value) {
  // Out-of-range values are moved to the nearest limit: 0 becomes 1 and 20 becomes 15.
  Value = std::clamp(Value, 1, 15);
  // The flag is set before the equality test, so choosing the number already held still counts as
  // an explicit choice and is stored.
  static_cast<TcxCalcEditPropertiesValues*>(AssignedValues())->Precision = true;
  if (FPrecision == Value) return;
  FPrecision = Value;
  Changed();
}

bool TcxCustomCalcEditProperties::TextToNumber(const String& AText, double& AValue) {
  double v = 0;
  if (!TryStrToFloat(AText, v)) return false;
  const double a = std::fabs(v);
  // Infinity and NaN fail this test as well, since NaN compares false with both limits. On failure
  // AValue is left untouched.
  if (v != 0 && !(a >= 5e-324 && a <= 1.7e308)) return false;
  AValue = v;
  return true;
}

String TcxCustomCalcEditProperties::NumberText(double AValue) { return FloatToStrF(AValue, ffGeneral, Precision(), 0); }

String TcxCustomCalcEditProperties::GetDisplayText(const Variant& AEditValue, bool AFullText) {
  (void)AFullText;
  Variant D;
  EditValueToDisplayValue(AEditValue, D, false);
  return VarToStr(D);
}

bool TcxCustomCalcEditProperties::IsEditValueValid(Variant& AEditValue, bool AEditFocused) {
  (void)AEditFocused;
  // A blank value is valid and means no number. Text is accepted only if it parses as a number.
  if (IsBlankValue(AEditValue) || IsPlainNumber(AEditValue)) return true;
  double v;
  return AEditValue.VType() == varString && TryStrToFloat(AEditValue.AsString(), v);
}

void TcxCustomCalcEditProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                          bool AEditFocused) {
  (void)AEditFocused;
  if (IsBlankValue(AEditValue)) {
    ADisplayValue = Variant(String());
    return;
  }
  double v = 0;
  if (IsPlainNumber(AEditValue)) v = AEditValue.AsDouble();
  else if (!TryStrToFloat(VarToStr(AEditValue), v)) {
    ADisplayValue = Variant(VarToStr(AEditValue));
    return;
  }
  ADisplayValue = Variant(NumberText(v));
}

void TcxCustomCalcEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  // Any number text is the calculator's; an edit mask still has its say, as in every masked editor.
  AError = false;
  TcxCustomPopupEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// The calc editor ----------------------------------------------------------------------------------

TcxCustomCalcEdit::~TcxCustomCalcEdit() {
  // The callback holds a pointer to this edit, so it is removed before the calculator is
  // destroyed.
  if (FCalculator) FCalculator->OnCloseRequest = nullptr;
  FCalculator.reset();
}

void TcxCustomCalcEdit::AfterConstruction() {
  TcxCustomPopupEdit::AfterConstruction();
  // Created without an owner component, because the unique_ptr is the one that deletes it.
  FCalculator = std::make_unique<TcxPopupCalculator>(nullptr);
  FCalculator->AfterConstruction();
  FCalculator->SetAutoFontSize(false);
  FCalculator->Edit = this;
  FCalculator->OnCloseRequest = [this](TObject*) {
    if (PopupWindow() != nullptr) PopupWindow()->ClosePopup();
  };
  CalcProperties()->SetPopupControl(FCalculator.get());
  // Called again by hand because PropertiesChanged skips the calculator until it exists; this
  // passes on the beep and precision settings.
  PropertiesChanged(Properties());
  SetEditValue(Variant(0.0));
}

void TcxCustomCalcEdit::Beep() { MessageBeep(0); }

double TcxCustomCalcEdit::Value() {
  const Variant V = EditValue();
  // A blank value reads as 0 here, so callers that must tell empty from zero need EditValue.
  if (IsBlankValue(V)) return 0;
  if (IsPlainNumber(V)) return V.AsDouble();
  double d = 0;
  return TryStrToFloat(VarToStr(V), d) ? d : 0;
}

void TcxCustomCalcEdit::SetValue(double AValue) { SetEditValue(Variant(AValue)); }

bool TcxCustomCalcEdit::CanDropDown() {
  return !CalcProperties()->GetReadOnly() && TcxCustomPopupEdit::CanDropDown();
}

void TcxCustomCalcEdit::CreatePopupWindow() {
  TcxCustomPopupEdit::CreatePopupWindow();
  PopupWindow()->SetModalMode(false);
}

void TcxCustomCalcEdit::DoInitPopup() {
  // Set at each opening, so the properties object now in use shows this edit's own calculator.
  CalcProperties()->SetPopupControl(FCalculator.get());
  // The font comes first because, with automatic font size off, the button height is twice the
  // text height: text 13 high gives buttons of 26.
  FCalculator->Font()->Assign(Style()->Font());
  FCalculator->SetBounds(0, 0, FCalculator->Width(), FCalculator->Height());  // lays the keypad out again
  TcxCustomPopupEdit::DoInitPopup();
}

void TcxCustomCalcEdit::PopupWindowClosed(TObject* Sender) {
  TcxCustomPopupEdit::PopupWindowClosed(Sender);
  // The error word must not become the value, so closing the popup on an error sets 0.
  if (Text() == cxLoadResourceString(&scxSCalcError)) SetValue(0);
  else if (EditModified()) ValidateEdit(true);  // the result becomes the value
  if (CalcProperties()->AutoSelect()) SelectAll();
  else SetSelection(int(Text().size()), 0);
}

void TcxCustomCalcEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomPopupEdit::PropertiesChanged(Sender);
  if (FCalculator) {
    FCalculator->SetBeepOnError(CalcProperties()->BeepOnError());
    FCalculator->SetPrecision(CalcProperties()->Precision());
  }
}

void TcxCustomCalcEdit::DoEditKeyPress(char32_t& Key) {
  const char sep = FormatSettings.DecimalSeparator;
  // Comma and point both give the current decimal separator, so either key works whatever the
  // locale.
  if (Key == U',' || Key == U'.') Key = char32_t(sep);
  // Control characters such as Backspace pass through untested.
  if (Key >= 32 && Key != 127) {
    const bool allowed = Key == U'+' || Key == U'-' || (Key >= U'0' && Key <= U'9') || Key == U'E' || Key == U'e' ||
                         Key == char32_t(sep);
    bool ok = false;
    if (allowed) {
      String s = Text();
      const int start = GetSelStart();
      const int len = GetSelLength();
      // Builds the text as it would be after the key, with the selection replaced, and accepts the
      // key only if that parses. With "23" selected in "123", typing 5 tests "15"; a second
      // separator typed after "1.5" is refused.
      s.replace(size_t(start), size_t(len), 1, char(Key));
      double v;
      // A lone minus is not yet a number but has to be let in, or a negative one could not be
      // typed from the start.
      ok = (Key == U'-' && s == "-") || TcxCustomCalcEditProperties::TextToNumber(s, v);
    }
    if (!ok) {
      if (CalcProperties()->BeepOnError()) Beep();
      // A zeroed key is dropped, so the text stays as it was.
      Key = 0;
      return;
    }
  }
  TcxCustomPopupEdit::DoEditKeyPress(Key);
}

void TcxCustomCalcEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) {
  const String s = Trim(VarToStr(ADisplayValue));
  double v = 0;
  // Empty or unreadable text becomes Null rather than 0, which EditValueToDisplayValue shows as
  // empty again.
  if (s.empty() || !TryStrToFloat(s, v)) AEditValue = Null();
  else AEditValue = Variant(v);
}

void TcxCustomCalcEdit::PasteFromClipboard() {
  // Pasting through the calculator gives the same currency and number handling as in the popup. It
  // replaces the whole text, not just the selection.
  if (DoEditing()) FCalculator->PasteFromClipboard();
}

// Published properties ---------------------------------------------------------------------------

#include "platform/ui/ControlTypeInfo.h"

TRAVEL_PUBLISHED(TcxCalcEditProperties) {
  using S = TcxCalcEditProperties;
  P.Property("BeepOnError", &S::BeepOnError, &S::SetBeepOnError).Default(true);
  // Written to the form only when set explicitly, so an edit on the default keeps following the
  // provider.
  P.Property("Precision", [](S& O) { return O.Precision(); }, [](S& O, int V) { O.SetPrecision(V); })
      .NoDefault()
      .Stored(&S::IsPrecisionStored);
  P.Property("QuickClose", &S::QuickClose, &S::SetQuickClose).Default(false);
  PublishAlignment(P);
  P.Property("AutoSelect", &S::AutoSelect, &S::SetAutoSelect).Default(true);
  PublishButtonGlyph(P);
  P.Property("ImmediatePost", &S::ImmediatePost, &S::SetImmediatePost).Default(false);
  PublishReadOnly(P);
  PublishUseLeftAlignmentOnEditing(P);
  P.Property("ValidateOnEnter", &S::ValidateOnEnter, &S::SetValidateOnEnter).Default(true);
  P.Property("OnChange", &S::OnChange);
  P.Property("OnCloseUp", &S::OnCloseUp);
  P.Property("OnEditValueChanged", &S::OnEditValueChanged);
  P.Property("OnInitPopup", &S::OnInitPopup);
  P.Property("OnPopup", &S::OnPopup);
  P.Property("OnValidate", &S::OnValidate);
}

TRAVEL_PUBLISHED(TcxCalcEdit) {
  using E = TcxCalcEdit;
  P.Property("Properties", &E::Properties, [](E& O, TcxCalcEditProperties* V) { O.SetProperties(V); });
  // The number is the value seen another way: the value is what is stored.
  P.Property("Value", [](E& O) { return O.Value(); }, [](E& O, double V) { O.SetValue(V); }).Stored(false);
  PublishTextEditorControlMembers(P);
}
