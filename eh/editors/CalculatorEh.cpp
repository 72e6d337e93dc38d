#include "eh/editors/CalculatorEh.h"

#include <cmath>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TCalculatorEh, TCustomControl)
TRAVEL_IMPLEMENT_CLASS(TPopupCalculatorEh, TCalculatorEh)

namespace {

// The keypad as the calculator's form lays it out: tag, caption, key, bounds, red face.
struct TKeyDef {
  int Tag;
  const char* Caption;
  char32_t Key;
  int Left, Top, Width, Height;
  bool Red;
};

const TKeyDef kKeys[] = {
    // "Cancel" comes first and lies under the taller "C", which covers it.
    {12, "Cancel", U'A', 151, 52, 27, 23, true},
    {1, "7", U'7', 6, 29, 27, 22, false},
    {2, "8", U'8', 35, 29, 27, 22, false},
    {3, "9", U'9', 64, 29, 27, 22, false},
    {4, "/", U'/', 93, 29, 27, 22, true},
    {5, "sqrt", U'S', 122, 29, 27, 22, false},
    {6, "C", U'C', 151, 29, 27, 46, true},
    {7, "4", U'4', 6, 53, 27, 22, false},
    {8, "5", U'5', 35, 53, 27, 22, false},
    {9, "6", U'6', 64, 53, 27, 22, false},
    {10, "*", U'*', 93, 53, 27, 22, true},
    {11, "%", U'%', 122, 53, 27, 22, false},
    {13, "1", U'1', 6, 77, 27, 22, false},
    {14, "2", U'2', 35, 77, 27, 22, false},
    {15, "3", U'3', 64, 77, 27, 22, false},
    {16, "-", U'-', 93, 77, 27, 22, true},
    {17, "1/x", U'R', 122, 77, 27, 22, false},
    {18, "<-", 8, 151, 77, 27, 22, true},
    {19, "0", U'0', 6, 101, 27, 22, false},
    {20, "+/-", U'I', 35, 101, 27, 22, false},
    {21, ".", U'.', 64, 101, 27, 22, false},
    {22, "+", U'+', 93, 101, 27, 22, true},
    {23, "Ok", U'=', 122, 101, 56, 22, true},
};

char32_t KeyOfTag(int Tag) {
  for (const TKeyDef& k : kKeys)
    if (k.Tag == Tag) return k.Key;
  return 0;
}

char32_t UpperKey(char32_t K) { return K >= U'a' && K <= U'z' ? K - 32 : K; }

}  // namespace

TCalculatorEh::TCalculatorEh(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-11);
  BuildKeypad();
  SetBounds(0, 0, 184 + BorderExtent(), 127 + BorderExtent());
}

void TCalculatorEh::BuildKeypad() {
  FPanel = new TPanel(this);
  FPanel->SetBounds(6, 4, 171, 19);
  FPanel->SetBevelOuter(bvNone);
  FPanel->SetBorderWidth(2);
  FPanel->SetColor(clHighlightText);
  FPanel->SetParent(this);
  FTextBox = new TLabel(this);
  FTextBox->SetAutoSize(false);
  FTextBox->SetBounds(2, 1, 166, 17);
  FTextBox->SetAlignment(taRightJustify);
  FTextBox->SetLayout(tlCenter);
  FTextBox->SetCaption("0");
  FTextBox->SetParent(FPanel);
  for (const TKeyDef& k : kKeys) {
    auto* b = new TSpeedButtonEh(this);
    b->SetTag(k.Tag);
    b->SetBounds(k.Left, k.Top, k.Width, k.Height);
    b->SetCaption(k.Caption);
    b->SetFlat(true);
    b->SetLayout(blGlyphRight);
    b->SetParentFont(false);
    b->Font()->SetName("MS Sans Serif");
    b->Font()->SetHeight(-11);
    b->Font()->SetColor(k.Red ? clRed : clBlue);
    b->SetStyle(ebsGlyphEh);
    b->SetActive(true);
    b->OnClick = [this](TObject* Sender) { SpeedButtonClick(Sender); };
    b->SetParent(this);
    FButtons.push_back(b);
    if (k.Tag == 23) FEqual = b;
  }
}

TSpeedButtonEh* TCalculatorEh::ButtonByTag(int Tag) const {
  for (TSpeedButtonEh* b : FButtons)
    if (b->Tag() == Tag) return b;
  return nullptr;
}

void TCalculatorEh::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
  SetBounds(Left(), Top(), 184 + BorderExtent(), 127 + BorderExtent());
}

int TCalculatorEh::BorderExtent() const { return FBorderStyle == bsSingle ? 2 : 0; }

void TCalculatorEh::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

String TCalculatorEh::DisplayText() const { return FTextBox->Caption(); }

void TCalculatorEh::SetDisplayText(const String& Value) { FTextBox->SetCaption(Value); }

double TCalculatorEh::DisplayValue() const {
  if (FStatus == 2) return 0;
  return StrToFloat(Trim(DisplayText()));
}

void TCalculatorEh::ShowValue(double Value) { SetDisplayText(FloatToStrF(Value, ffGeneral, 15, 0)); }

void TCalculatorEh::StartNumber() {
  if (FStatus != 0) return;
  FStatus = 1;
  SetDisplayText("0");
}

void TCalculatorEh::Error() {
  FStatus = 2;
  SetDisplayText("Error");
}

void TCalculatorEh::ClearCalc() {
  FStatus = 0;
  ShowValue(0);
  FOperator = U'=';
  FOperand = 0;
}

void TCalculatorEh::UpdateEqualButton() {
  bool compute = FOperand != 0 && FStatus == 1 &&
                 (FOperator == U'*' || FOperator == U'+' || FOperator == U'-' || FOperator == U'/');
  FEqual->SetCaption(compute ? "=" : "Ok");
}

void TCalculatorEh::ProcessKey(char32_t Key) {
  Key = UpperKey(Key);
  if (FStatus == 2 && Key != U'C') Key = 0;
  char32_t dec = static_cast<char32_t>(FormatSettings.DecimalSeparator);
  String text = DisplayText();
  if (Key == dec || Key == U',' || Key == U'.') {
    StartNumber();
    String d(1, FormatSettings.DecimalSeparator);
    if (DisplayText().find(d) == String::npos) SetDisplayText(DisplayText() + d);
  } else if (Key == 3) {
    Clipboard()->SetAsText(text);
  } else if (Key == 8) {
    StartNumber();
    std::u32string t = Utf8ToUtf32(DisplayText());
    if (t.size() == 1 || (t.size() == 2 && t[0] == U'-'))
      SetDisplayText("0");
    else
      SetDisplayText(Utf32ToUtf8(t.substr(0, t.size() - 1)));
  } else if (Key == 13 || Key == U'%' || Key == U'*' || Key == U'+' || Key == U'-' || Key == U'/' || Key == U'=') {
    if (FStatus == 1) {
      FStatus = 0;
      double r = DisplayValue();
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
    FOperand = DisplayValue();
  } else if (Key == 22) {
    if (Clipboard()->HasText()) ShowValue(StrToFloat(Trim(Clipboard()->AsText())));
  } else if (Key == 27 || Key == U'C') {
    ClearCalc();
  } else if (Key >= U'0' && Key <= U'9') {
    StartNumber();
    if (DisplayText() == "0") SetDisplayText("");
    String t = DisplayText();
    std::size_t limit = !t.empty() && t[0] == '-' ? 16 : 15;
    if (t.find('E') == String::npos && t.size() < limit) SetDisplayText(t + static_cast<char>(Key));
  } else if (Key == U'I') {
    ShowValue(-DisplayValue());
  } else if (Key == U'R') {
    if (FStatus == 0 || FStatus == 1) {
      FStatus = 0;
      double v = DisplayValue();
      if (v == 0)
        Error();
      else
        ShowValue(1 / v);
    }
  } else if (Key == U'S') {
    if (FStatus == 0 || FStatus == 1) {
      FStatus = 0;
      double v = DisplayValue();
      if (v < 0)
        Error();
      else
        ShowValue(std::sqrt(v));
    }
  }
  UpdateEqualButton();
}

void TCalculatorEh::SpeedButtonClick(TObject* Sender) {
  auto* b = dynamic_cast<TComponent*>(Sender);
  if (b != nullptr) ProcessKey(KeyOfTag(b->Tag()));
}

void TCalculatorEh::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (Key != 0) ProcessKey(Key);
}

bool TCalculatorEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The wheel counts the value up or down whatever the inherited handling did.
  TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
  if (FStatus != 2) ShowValue(DisplayValue() + (WheelDelta > 0 ? 1 : -1));
  return true;
}

void TCalculatorEh::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    return;
  }
  TCustomControl::Dispatch(Message);
}

// TPopupCalculatorEh

TPopupCalculatorEh::TPopupCalculatorEh(TComponent* AOwner, IDropDownOwnerEh* DropDownOwner)
    : TCalculatorEh(AOwner), FDropDownOwner(DropDownOwner) {
  ControlStyle().Include(csReplicatable);
  SetTabStop(false);
  FVisible = false;
  SetBounds(0, 0, 184 + BorderExtent(), 127 + BorderExtent());
}

int TPopupCalculatorEh::BorderExtent() const { return TCalculatorEh::BorderExtent() + 2 * FBorderWidth; }

void TPopupCalculatorEh::CreateParams(TCreateParams& Params) {
  TCalculatorEh::CreateParams(Params);
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WndParent = 0;
  Params.WindowClassStyle |= CS_SAVEBITS;
}

void TPopupCalculatorEh::Paint() {
  TCalculatorEh::Paint();
  // The frame: a dark line around a raised inner edge.
  HDC dc = Canvas()->Handle();
  TRect r{0, 0, Width(), Height()};
  dc->FrameRect(r, SolidBrush(ColorToRGB(cl3DDkShadow)));
  InflateRect(r, -1, -1);
  dc->DrawEdge(r, BDR_RAISEDINNER, BF_RECT);
}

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
  ClearCalc();
  ShowValue(Value.AsDouble());
  UpdateEqualButton();
}

void TPopupCalculatorEh::OwnerCloseUp(bool Accept) {
  if (FDropDownOwner != nullptr) FDropDownOwner->CloseUp(Accept);
}

void TPopupCalculatorEh::ProcessKey(char32_t Key) {
  if ((Key == 13 || Key == U'=') && EnterCanClose()) {
    OwnerCloseUp(true);
    return;
  }
  TCalculatorEh::ProcessKey(Key);
}

void TPopupCalculatorEh::KeyDown(Word& Key, TShiftState Shift) {
  TCalculatorEh::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE) {
    Key = 0;
    OwnerCloseUp(false);
  }
}

void TPopupCalculatorEh::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    case CM_WANTSPECIALKEY:
      if (FDropDownOwner != nullptr && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_EH_EDITIMAGECHANGED: OwnerCloseUp(false); return;
    default: break;
  }
  TCalculatorEh::Dispatch(Message);
}
