/*
 * Builds a calculator control from a form held as text and turns keys into arithmetic on the
 * number displayed. The constructor reads the form through ReadKeypad and ReadState, which create
 * the children, scale them to the screen's font and fix the control's size. Clicks reach
 * ProcessKey through the button's tag, typed characters through KeyPress. ProcessKey works on the
 * display text, which is itself the number being entered, and on three fields: the status, the
 * pending operator and its left operand. The popup version intercepts the same routine to close
 * through its owner, using the caption of the equal button to tell closing from computing.
 */
#include "eh/editors/CalculatorEh.h"

#include <cmath>

#include "eh/editors/FormResourceEh.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ControlTypeInfo.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TCalculatorEh, TCustomControl)

// The keypad's handler, by the name its buttons' events are bound to (and scripts call it).
TRAVEL_PUBLISHED_METHODS(TCalculatorEh) { M.Method("SpeedButtonClick", &TCalculatorEh::SpeedButtonClick); }
TRAVEL_IMPLEMENT_CLASS(TPopupCalculatorEh, TCalculatorEh)

TRAVEL_PUBLISHED(TCalculatorEh) {
  using C = TCalculatorEh;
  P.Property("BorderStyle", &C::BorderStyle, &C::SetBorderStyle).Default(bsNone);
  // The two client sizes go to the calculator's own fields, which SetBounds turns into the outer
  // size.
  P.Property("ClientHeight", &C::CalcClientHeight, &C::SetClientHeight);
  P.Property("ClientWidth", &C::CalcClientWidth, &C::SetClientWidth);
  P.Property("Color", &TControl::Color, &TControl::SetColor).Type(TypeInfoTColor()).Default(clWindow);
  P.Property("Font", &TControl::Font, &TControl::SetFont);
  // Kept by the stored form; nothing here depends on it.
  P.Property("OldCreateOrder", [](const C&) { return false; }, [](C&, bool) {}).Default(false);
  P.Property("PixelsPerInch", &C::PixelsPerInch, &C::SetPixelsPerInch).Stored(false);
}

namespace {

// The calculator's stored form: the display in a panel, the keypad of flat speed buttons.
// A button's tag is the key it sends; "Cancel" (tag 12) comes first and lies under the
// taller "C". The buttons paint their face, as a flat button that is not transparent does.
const char* const kCalculatorForm = R"(object CalculatorEh: TCalculatorEh
  BorderStyle = bsNone
  ClientHeight = 127
  ClientWidth = 184
  Color = clBtnFace
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 6
    Top = 4
    Width = 171
    Height = 19
    BevelOuter = bvNone
    BorderWidth = 2
    Color = clHighlightText
    object TextBox: TLabel
      Left = 2
      Top = 1
      Width = 166
      Height = 17
      Alignment = taRightJustify
      AutoSize = False
      Caption = '0'
      Layout = tlCenter
    end
  end
  object SpeedButton12: TSpeedButtonEh
    Tag = 12
    Left = 151
    Top = 52
    Width = 27
    Height = 23
    Caption = 'Cancel'
    Flat = True
    Font.Color = clRed
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton1: TSpeedButtonEh
    Tag = 1
    Left = 6
    Top = 29
    Width = 27
    Height = 22
    Caption = '7'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton2: TSpeedButtonEh
    Tag = 2
    Left = 35
    Top = 29
    Width = 27
    Height = 22
    Caption = '8'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton3: TSpeedButtonEh
    Tag = 3
    Left = 64
    Top = 29
    Width = 27
    Height = 22
    Caption = '9'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton4: TSpeedButtonEh
    Tag = 4
    Left = 93
    Top = 29
    Width = 27
    Height = 22
    Caption = '/'
    Flat = True
    Font.Color = clRed
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton5: TSpeedButtonEh
    Tag = 5
    Left = 122
    Top = 29
    Width = 27
    Height = 22
    Caption = 'sqrt'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton6: TSpeedButtonEh
    Tag = 6
    Left = 151
    Top = 29
    Width = 27
    Height = 46
    Caption = 'C'
    Flat = True
    Font.Color = clRed
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton7: TSpeedButtonEh
    Tag = 7
    Left = 6
    Top = 53
    Width = 27
    Height = 22
    Caption = '4'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton8: TSpeedButtonEh
    Tag = 8
    Left = 35
    Top = 53
    Width = 27
    Height = 22
    Caption = '5'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton9: TSpeedButtonEh
    Tag = 9
    Left = 64
    Top = 53
    Width = 27
    Height = 22
    Caption = '6'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton10: TSpeedButtonEh
    Tag = 10
    Left = 93
    Top = 53
    Width = 27
    Height = 22
    Caption = '*'
    Flat = True
    Font.Color = clRed
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton11: TSpeedButtonEh
    Tag = 11
    Left = 122
    Top = 53
    Width = 27
    Height = 22
    Caption = '%'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton13: TSpeedButtonEh
    Tag = 13
    Left = 6
    Top = 77
    Width = 27
    Height = 22
    Caption = '1'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton14: TSpeedButtonEh
    Tag = 14
    Left = 35
    Top = 77
    Width = 27
    Height = 22
    Caption = '2'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton15: TSpeedButtonEh
    Tag = 15
    Left = 64
    Top = 77
    Width = 27
    Height = 22
    Caption = '3'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton16: TSpeedButtonEh
    Tag = 16
    Left = 93
    Top = 77
    Width = 27
    Height = 22
    Caption = '-'
    Flat = True
    Font.Color = clRed
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton18: TSpeedButtonEh
    Tag = 17
    Left = 122
    Top = 77
    Width = 27
    Height = 22
    Caption = '1/x'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton19: TSpeedButtonEh
    Tag = 18
    Left = 151
    Top = 77
    Width = 27
    Height = 22
    Caption = '<-'
    Flat = True
    Font.Color = clRed
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton20: TSpeedButtonEh
    Tag = 19
    Left = 6
    Top = 101
    Width = 27
    Height = 22
    Caption = '0'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton22: TSpeedButtonEh
    Tag = 20
    Left = 35
    Top = 101
    Width = 27
    Height = 22
    Caption = '+/-'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton23: TSpeedButtonEh
    Tag = 21
    Left = 64
    Top = 101
    Width = 27
    Height = 22
    Caption = '.'
    Flat = True
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object SpeedButton24: TSpeedButtonEh
    Tag = 22
    Left = 93
    Top = 101
    Width = 27
    Height = 22
    Caption = '+'
    Flat = True
    Font.Color = clRed
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
  object spEqual: TSpeedButtonEh
    Tag = 23
    Left = 122
    Top = 101
    Width = 56
    Height = 22
    Caption = 'Ok'
    Flat = True
    Font.Color = clRed
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Layout = blGlyphRight
    ParentFont = False
    OnClick = SpeedButtonClick
  end
end
)";

// Registration runs as a static initializer, so the form text can be found by name before a
// calculator is made after startup.
const bool kCalculatorFormRegistered = [] {
  RegisterFormResourceEh("TCALCULATOREH", kCalculatorForm);
  RegisterClasses({TCalculatorEh::StaticClass()});
  return true;
}();

// The key a keypad button sends, by its tag.
char32_t KeyOfTag(int Tag) {
  static const char32_t keys[] = {0,    U'7', U'8', U'9', U'/', U'S', U'C', U'4', U'5', U'6', U'*', U'%',
                                  U'A', U'1', U'2', U'3', U'-', U'R', 8,    U'0', U'I', U'.', U'+', U'='};
  // A tag outside the table gives 0, which matches no branch in ProcessKey.
  return Tag >= 0 && Tag < static_cast<int>(std::size(keys)) ? keys[Tag] : 0;
}

// Folds ASCII letters only, 'a' to 'z', so a typed 's' (115) becomes 'S' (83) and works like the
// button that sends it.
char32_t UpperKey(char32_t K) { return K >= U'a' && K <= U'z' ? K - 32 : K; }

int ScreenPixelsPerInch() {
  // Asks the screen's device context for its vertical resolution and falls back to 96 when there
  // is none.
  HDC dc = GetDC(0);
  const int ppi = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  if (dc != nullptr) ReleaseDC(0, dc);
  return ppi;
}

// The height of "0" in the font, as a form measures its text.
int TextHeightOf(TFont* Font) {
  // A scratch bitmap supplies a canvas to measure on, so the calculator needs no window of its own
  // yet.
  TBitmap probe(1, 1);
  probe.Canvas()->Font()->Assign(Font);
  return probe.Canvas()->TextHeight("0");
}

}  // namespace

TCalculatorEh::TCalculatorEh(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clWindow);
  // Must be set before the form is read: while loading, SetPixelsPerInch ignores the stored value
  // if the field is still 0.
  FPixelsPerInch = ScreenPixelsPerInch();
  ReadKeypad();
}

// Converts the form text to the binary form a reader takes, reads it into this control, then
// connects the events and looks up the children the other methods use.
void TCalculatorEh::ReadKeypad() {
  (void)kCalculatorFormRegistered;
  TMemoryStream stream;
  std::vector<TFormEventEh> events;
  FormTextToBinaryEh(FormResourceEh("TCALCULATOREH"), Name(), &stream, events);
  // The conversion leaves the position after what it wrote; the reader has to start at the
  // beginning.
  stream.SetPosition(0);
  TReader reader(&stream);
  ReadState(&reader);
  // Handlers are bound after reading, when the buttons they belong to exist. Each is found by its
  // published name, so "SpeedButtonClick" must stay the same in the form and in the method table.
  BindFormEventsEh(this, events, [this](const String& Method) { return MethodHandler(this, Method); });
  FPanel = dynamic_cast<TPanel*>(FindComponent("Panel1"));
  FTextBox = dynamic_cast<TLabel*>(FindComponent("TextBox"));
  FEqual = dynamic_cast<TSpeedButtonEh*>(FindComponent("spEqual"));
  // Display and equal button are used elsewhere without a null check, so a form lacking them has
  // to fail here.
  if (FPanel == nullptr || FTextBox == nullptr || FEqual == nullptr)
    throw EReadError("The calculator's form lacks its display or its equal button");
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButtonEh*>(Components(i))) {
      // The list holds plain pointers for ButtonByTag; the buttons remain components of the
      // calculator.
      b->SetStyle(ebsGlyphEh);
      b->SetActive(true);
      FButtons.push_back(b);
    }
  // The setters only stored the client size while the form was being read, so the outer size is
  // worked out now.
  AdjustCalcSize();
}

// Scales in two steps: the font by resolution, then the children by the ratio of measured to
// stored text height. For a form made at 96 on a 120 screen the font height -11 becomes -14; if
// "0" then measures 16 against a stored 13, the client width 184 becomes 226 and the height 127
// becomes 156.
void TCalculatorEh::ReadState(TReader* Reader) {
  DisableAlign();
  // Alignment is switched on again on every way out, the early returns and exceptions included.
  auto enable = ScopeExit([this] { EnableAlign(); });
  // Cleared so that the values found afterwards come from this reading; a zero client size also
  // keeps SetBounds from imposing an earlier one.
  FClientWidth = FClientHeight = 0;
  FTextHeight = 0;
  Reader->ReadRootComponent(this);
  // Without a stored text height there is no ratio to scale by, and the form keeps its size.
  if (FPixelsPerInch <= 0 || FTextHeight <= 0) return;
  const int screen = ScreenPixelsPerInch();
  if (FPixelsPerInch != screen) Font()->SetHeight(MulDiv(Font()->Height(), screen, FPixelsPerInch));
  FPixelsPerInch = screen;
  const int height = TextHeightOf(Font());
  if (height == FTextHeight) return;
  // The children and the keypad's area grow or shrink with the text; the calculator's own
  // font is already right.
  const int fontHeight = Font()->Height();
  // ScaleBy changes this control's font as well, hence the height saved before it and put back
  // after it.
  ScaleBy(height, FTextHeight);
  Font()->SetHeight(fontHeight);
  // The keypad's area lives in these fields and takes the same ratio as the children, or the
  // buttons would no longer fit it.
  FClientWidth = MulDiv(FClientWidth, height, FTextHeight);
  FClientHeight = MulDiv(FClientHeight, height, FTextHeight);
}

void TCalculatorEh::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  // Inside another form the calculator is one of its controls, with no form values.
  if (Filer->Root() != this) return;
  // The last argument makes the value be written only when a text height is known.
  Filer->DefineProperty(
      "TextHeight", [this](TReader* Reader) { FTextHeight = Reader->ReadInteger(); },
      [this](TWriter* Writer) { Writer->WriteInteger(FTextHeight); }, FTextHeight > 0);
}

void TCalculatorEh::Loaded() {
  // By now the client size has been read, and the setters left the outer size alone while reading.
  TCustomControl::Loaded();
  AdjustCalcSize();
}

void TCalculatorEh::SetClientWidth(int Value) {
  FClientWidth = Value;
  if (!ComponentState().Contains(csReading)) AdjustCalcSize();
}

void TCalculatorEh::SetClientHeight(int Value) {
  FClientHeight = Value;
  if (!ComponentState().Contains(csReading)) AdjustCalcSize();
}

// A field of 0 means that no resolution was set, and the screen's is reported.
int TCalculatorEh::PixelsPerInch() const { return FPixelsPerInch != 0 ? FPixelsPerInch : ScreenPixelsPerInch(); }

void TCalculatorEh::SetPixelsPerInch(int Value) {
  // Accepts 0 or at least 36; a value such as 20 is ignored. A value equal to the one reported is
  // not stored, so a field of 0 goes on following the screen.
  if (Value != PixelsPerInch() && (Value == 0 || Value >= 36) &&
      (!ComponentState().Contains(csLoading) || FPixelsPerInch != 0))
    FPixelsPerInch = Value;
}

// The current width and height are only placeholders; SetBounds replaces them once the client size
// is known.
void TCalculatorEh::AdjustCalcSize() { SetBounds(Left(), Top(), Width(), Height()); }

void TCalculatorEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Once both client sizes are known, the requested width and height are overridden: 184 by 127
  // with a border extent of 4 gives 188 by 131. Before that the request passes through.
  if (FClientWidth > 0 && FClientHeight > 0) {
    AWidth = FClientWidth + BorderExtent();
    AHeight = FClientHeight + BorderExtent();
  }
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

TSpeedButtonEh* TCalculatorEh::ButtonByTag(int Tag) const {
  for (TSpeedButtonEh* b : FButtons)
    if (b->Tag() == Tag) return b;
  return nullptr;
}

void TCalculatorEh::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is part of the window's creation styles, so an existing window has to be made
  // again.
  if (HandleAllocated()) RecreateWnd();
  if (!ComponentState().Contains(csReading)) AdjustCalcSize();
}

// What the window's frame adds to the client height, for the styles the window is made with.
int TCalculatorEh::BorderExtent() const {
  // Lets Windows grow an empty rectangle by the frame and returns the resulting height, top and
  // bottom together. CreateParams is virtual, so a derived class's styles are counted. SetBounds
  // adds the same figure to the width, which relies on a frame equally thick on all sides.
  TCreateParams params;
  const_cast<TCalculatorEh*>(this)->CreateParams(params);
  TRect r{0, 0, 0, 0};
  AdjustWindowRectEx(r, params.Style, false, params.ExStyle);
  return r.Height();
}

void TCalculatorEh::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // A single border is a plain line, or the sunken client edge in the three-dimensional look.
  if (FBorderStyle != bsSingle) return;
  if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
  else Params.Style |= WS_BORDER;
}

String TCalculatorEh::DisplayText() const { return FTextBox->Caption(); }

void TCalculatorEh::SetDisplayText(const String& Value) { FTextBox->SetCaption(Value); }

double TCalculatorEh::DisplayValue() const {
  // The display then reads "Error", which is not a number to convert.
  if (FStatus == 2) return 0;
  return StrToFloat(Trim(DisplayText()));
}

// Shows up to 15 significant digits, and later steps read the value back from the display, so
// rounding carries on: 1/3 continues as 0.333333333333333.
void TCalculatorEh::ShowValue(double Value) { SetDisplayText(FloatToStrF(Value, ffGeneral, 15, 0)); }

void TCalculatorEh::StartNumber() {
  // Only a shown result is replaced by "0"; a number already being typed is kept, so callers may
  // do this before each character.
  if (FStatus != 0) return;
  FStatus = 1;
  SetDisplayText("0");
}

void TCalculatorEh::Error() {
  FStatus = 2;
  SetDisplayText("Error");
}

// The operator '=' stands for nothing pending: ProcessKey's switch has no case for it, so the next
// number is taken as it is.
void TCalculatorEh::ClearCalc() {
  FStatus = 0;
  ShowValue(0);
  FOperator = U'=';
  FOperand = 0;
}

void TCalculatorEh::UpdateEqualButton() {
  // "=" appears only with a nonzero left operand, a right one being typed and one of the four
  // operators pending. After 5 and + the caption is "Ok"; typing 3 turns it into "=". The popup
  // decides by this caption whether Enter closes it.
  bool compute = FOperand != 0 && FStatus == 1 &&
                 (FOperator == U'*' || FOperator == U'+' || FOperator == U'-' || FOperator == U'/');
  FEqual->SetCaption(compute ? "=" : "Ok");
}

// Works from left to right without precedence. For 5 + 3 =, the '+' stores 5 as the operand, '3'
// starts a new number, and '=' shows 8 and keeps it as the next operand. Likewise 2 + 3 * 4 =
// gives 20, because '*' first completes the sum.
void TCalculatorEh::ProcessKey(char32_t Key) {
  Key = UpperKey(Key);
  // In the error status every key but C becomes 0 and matches no branch.
  if (FStatus == 2 && Key != U'C') Key = 0;
  char32_t dec = static_cast<char32_t>(FormatSettings.DecimalSeparator);
  String text = DisplayText();
  // Point and comma both enter the locale's separator. After a result the number starts as "0", so
  // the first separator gives "0."; a second one in the same number is ignored.
  if (Key == dec || Key == U',' || Key == U'.') {
    StartNumber();
    String d(1, FormatSettings.DecimalSeparator);
    if (DisplayText().find(d) == String::npos) SetDisplayText(DisplayText() + d);
  } else if (Key == 3) {
    Clipboard()->SetAsText(text);
  } else if (Key == 8) {
    // After a shown result this resets the display to "0", so backspace discards the whole result
    // and not just its last digit.
    StartNumber();
    std::u32string t = Utf8ToUtf32(DisplayText());
    // A lone digit, or a minus with one digit, becomes "0"; the display must not be left empty or
    // as a bare "-", since DisplayValue converts it to a number.
    if (t.size() == 1 || (t.size() == 2 && t[0] == U'-'))
      SetDisplayText("0");
    else
      SetDisplayText(Utf32ToUtf8(t.substr(0, t.size() - 1)));
  } else if (Key == 13 || Key == U'%' || Key == U'*' || Key == U'+' || Key == U'-' || Key == U'/' || Key == U'=') {
    // Computes only when a number was typed since the last operator. In 5 + * 3 = the '*' merely
    // replaces the '+', and the result is 15.
    if (FStatus == 1) {
      // Cleared before computing, because Error may set it to 2 below.
      FStatus = 0;
      double r = DisplayValue();
      // Percent depends on the pending operator: 200 + 10 % takes 10 percent of 200, so 20 is
      // added and 220 shown, while 200 * 10 % multiplies by 0.1 and shows 20.
      if (Key == U'%') {
        if (FOperator == U'*' || FOperator == U'/')
          r = r / 100;
        else if (FOperator == U'+' || FOperator == U'-')
          r = FOperand * r / 100;
      }
      switch (FOperator) {
        case U'*': ShowValue(FOperand * r); break;
        case U'+': ShowValue(FOperand + r); break;
        case U'-': ShowValue(FOperand - r); break;
        case U'/':
          if (r == 0)
            Error();
          else
            ShowValue(FOperand / r);
          break;
        default: break;
      }
    }
    FOperator = Key;
    // The result on display becomes the left operand of the next operation; after a division by
    // zero DisplayValue returns 0.
    FOperand = DisplayValue();
  } else if (Key == 22) {
    if (Clipboard()->HasText()) ShowValue(StrToFloat(Trim(Clipboard()->AsText())));
  } else if (Key == 27 || Key == U'C') {
    ClearCalc();
  } else if (Key >= U'0' && Key <= U'9') {
    StartNumber();
    // The leading zero gives way to the first digit, so 0 then 7 reads "7".
    if (DisplayText() == "0") SetDisplayText("");
    String t = DisplayText();
    // At most 15 characters, the decimal separator included, and one more when a minus leads. A
    // number shown with an exponent takes no digits, which would otherwise extend the exponent.
    std::size_t limit = !t.empty() && t[0] == '-' ? 16 : 15;
    if (t.find('E') == String::npos && t.size() < limit) SetDisplayText(t + static_cast<char>(Key));
  } else if (Key == U'I') {
    // The status stays as it is, so typing goes on after a sign change: 5, sign, 3 gives -53.
    ShowValue(-DisplayValue());
  } else if (Key == U'R') {
    if (FStatus == 0 || FStatus == 1) {
      // The value counts as a result from here, so the next digit starts a new number; it is set
      // first because Error may replace it with 2. The reciprocal of 4 shows 0.25.
      FStatus = 0;
      double v = DisplayValue();
      if (v == 0)
        Error();
      else
        ShowValue(1 / v);
    }
  } else if (Key == U'S') {
    if (FStatus == 0 || FStatus == 1) {
      // Same order as for the reciprocal; here a negative value is the error, while 0 is allowed.
      FStatus = 0;
      double v = DisplayValue();
      if (v < 0)
        Error();
      else
        ShowValue(std::sqrt(v));
    }
  }
  // Runs after every key, since the operand, the operator and the status all affect the caption.
  UpdateEqualButton();
}

void TCalculatorEh::SpeedButtonClick(TObject* Sender) {
  auto* b = dynamic_cast<TComponent*>(Sender);
  if (b != nullptr) ProcessKey(KeyOfTag(b->Tag()));
}

void TCalculatorEh::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  // The key is passed by reference, and one set to 0 by the inherited handling counts as consumed.
  if (Key != 0) ProcessKey(Key);
}

bool TCalculatorEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The wheel counts the value up or down whatever the inherited handling did.
  TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
  // Each wheel message moves the value by exactly 1, whatever the size of its delta; the error
  // text is left alone.
  if (FStatus != 2) ShowValue(DisplayValue() + (WheelDelta > 0 ? 1 : -1));
  return true;
}

void TCalculatorEh::Dispatch(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // The border's width follows the look: the keypad keeps its size inside it.
  if (Message.Msg == CM_CTL3DCHANGED && !ComponentState().Contains(csReading)) AdjustCalcSize();
}

// TPopupCalculatorEh

TPopupCalculatorEh::TPopupCalculatorEh(TComponent* AOwner, IDropDownOwnerEh* DropDownOwner)
    : TCalculatorEh(AOwner), FDropDownOwner(DropDownOwner) {
  ControlStyle().Include(csReplicatable);
  SetCtl3D(true);
  SetTabStop(false);
  // The popup starts hidden.
  FVisible = false;
  // Virtual calls made inside the base constructor use the base BorderExtent, so the size is
  // computed again to include the popup's own border.
  AdjustCalcSize();
}

// The border width counts once for each side, so 2 adds 4. WM_NCCALCSIZE takes the same amount off
// again; the two must agree for the keypad to keep its area.
int TPopupCalculatorEh::BorderExtent() const { return TCalculatorEh::BorderExtent() + 2 * FBorderWidth; }

void TPopupCalculatorEh::CreateParams(TCreateParams& Params) {
  TCalculatorEh::CreateParams(Params);
  // Child and popup styles exclude each other. With no parent window either, the popup is not
  // clipped to the form it drops down from.
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
  // Without the raised frame a plain line borders the popup.
  if (!Ctl3D()) Params.Style |= WS_BORDER;
  // Assigned, not added, so the client edge the base class may have set is dropped; the raised
  // frame is drawn by DrawFrame instead.
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WndParent = 0;
  // Asks Windows to save the screen area the popup covers, so that it can be restored when the
  // popup goes.
  Params.WindowClassStyle |= CS_SAVEBITS;
}

void TPopupCalculatorEh::DrawFrame() {
  if (!HandleAllocated() || !Ctl3D()) return;
  // A dark line around a raised inner edge, on the border around the keypad.
  HDC dc = GetWindowDC(Handle());
  if (dc == nullptr) return;
  TRect r{0, 0, Width(), Height()};
  dc->FrameRect(r, SolidBrush(ColorToRGB(cl3DDkShadow)));
  // The dark line takes the outermost pixel and the raised edge the next one, together filling the
  // border width of 2.
  InflateRect(r, -1, -1);
  dc->DrawEdge(r, BDR_RAISEDINNER, BF_RECT);
  ReleaseDC(Handle(), dc);
}

// Compares the literal caption set by UpdateEqualButton, so the two texts must be changed
// together.
bool TPopupCalculatorEh::EnterCanClose() const { return spEqual()->Caption() == "Ok"; }

void TPopupCalculatorEh::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButtonEh*>(Controls(i))) b->SetFlat(false);
}

Variant TPopupCalculatorEh::GetValue() const {
  if (Status() == 2) return Variant::FromError(-1);
  return Variant(DisplayValue());
}

void TPopupCalculatorEh::SetValue(const Variant& Value) {
  // Clearing first drops a pending operation and the error status. The operand is then 0, so the
  // button reads "Ok" and Enter hands the value back at once, while a digit typed first replaces
  // it.
  ClearCalc();
  ShowValue(Value.AsDouble());
  UpdateEqualButton();
}

void TPopupCalculatorEh::OwnerCloseUp(bool Accept) {
  if (FDropDownOwner != nullptr) FDropDownOwner->CloseUp(Accept);
}

void TPopupCalculatorEh::ProcessKey(char32_t Key) {
  // For 5 + 3, the first Enter finds "=" and computes 8; the caption then becomes "Ok" and a
  // second Enter closes with the value accepted.
  if ((Key == 13 || Key == U'=') && EnterCanClose()) {
    OwnerCloseUp(true);
    return;
  }
  TCalculatorEh::ProcessKey(Key);
}

void TPopupCalculatorEh::KeyDown(Word& Key, TShiftState Shift) {
  TCalculatorEh::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE) {
    // The key is marked as used before the owner closes the popup without accepting the value.
    Key = 0;
    OwnerCloseUp(false);
  }
}

void TPopupCalculatorEh::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // A click on the keypad is still delivered, but does not activate the popup, so activation
    // stays where it was.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    // Dropped down from an edit, the keypad keeps every key it is given; placed on a form, a
    // plain calculator leaves Tab and the arrows to the form.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS; return;
    case CM_WANTSPECIALKEY:
      // With an owner present, Enter and Esc are claimed as keys the popup wants, so that they
      // reach it and are not used as dialog keys.
      if (FDropDownOwner != nullptr && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_EH_EDITIMAGECHANGED: OwnerCloseUp(false); return;
    case WM_NCCALCSIZE:
      // The border takes its width on every side; the keypad's area is inside it.
      TCalculatorEh::Dispatch(Message);
      // The inherited handling has already taken off the standard frame, leaving the client
      // rectangle in the first entry; shrinking it by 2 on each side turns 188 by 131 into 184 by
      // 127.
      if (auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)) InflateRect(p->rgrc[0], -FBorderWidth, -FBorderWidth);
      return;
    case WM_NCPAINT:
      TCalculatorEh::Dispatch(Message);
      DrawFrame();
      return;
    case CM_CTL3DCHANGED:
      // The raised frame comes and goes with the look; the window is made again for it.
      FBorderWidth = Ctl3D() ? 2 : 0;
      TCalculatorEh::Dispatch(Message);
      return;
    default: break;
  }
  TCalculatorEh::Dispatch(Message);
}
