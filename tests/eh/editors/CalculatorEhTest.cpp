// The keypad calculator: its key routine by keyboard and by clicks, and the popup's
// closing through its owner.
#include <gtest/gtest.h>

#include "platform/rtl/PublishedMethods.h"

#include <cmath>
#include <filesystem>

#include "eh/editors/CalculatorEh.h"
#include "eh/editors/FormResourceEh.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ExtCtrls.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

class CalculatorTest : public ::testing::Test, public TControlTest {
protected:
  TCalculatorEh* Calc = nullptr;
  void SetUp() override {
    Calc = Add<TCalculatorEh>(Form.get(), Bounds(20, 20, 184, 127));
    ShowForm();
  }
  void Keys(const std::u32string& Keys) {
    for (char32_t k : Keys) Calc->ProcessKey(k);
  }
};

TEST_F(CalculatorTest, KeySequences) {
  struct TCase {
    const char32_t* Keys;
    const char* Display;
    const char* Equal;
    int Status;
  };
  const TCase cases[] = {
      {U"12+30%", "15.6", "Ok", 0},
      {U"7/0=", "Error", "Ok", 2},
      {U"7/0=123+", "Error", "Ok", 2},
      {U"7/0=C", "0", "Ok", 0},
      {U"12+3", "3", "=", 1},
      {U"12+3=", "15", "Ok", 0},
      {U"12*3=5", "5", "Ok", 1},
      {U"12*3=\b", "0", "Ok", 1},
      {U"0-5", "5", "Ok", 1},
      {U"1..", "1.", "Ok", 1},
      {U"1,,5", "1.5", "Ok", 1},
      {U"123\b", "12", "Ok", 1},
      {U"5I\b", "0", "Ok", 1},
      {U"4R", "0.25", "Ok", 0},
      {U"0R", "Error", "Ok", 2},
      {U"9S", "3", "Ok", 0},
      {U"9IS", "Error", "Ok", 2},
      {U"2*3+4=", "10", "Ok", 0},
      {U"50*10%", "5", "Ok", 0},
      {U"123456789012345678", "123456789012345", "Ok", 1},
      {U"1234567890.123456", "1234567890.1234", "Ok", 1},
      // Negating keeps the status: typing goes on after the sign.
      {U"5I123", "-5123", "Ok", 1},
      {U"12+\x1b", "0", "Ok", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf32ToUtf8(c.Keys));
    Calc->ProcessKey(U'C');
    Keys(c.Keys);
    EXPECT_EQ(Calc->DisplayText(), c.Display);
    EXPECT_EQ(Calc->spEqual()->Caption(), c.Equal);
    EXPECT_EQ(Calc->Status(), c.Status);
  }
}

TEST_F(CalculatorTest, NegativeNumbersHoldOneDigitMore) {
  Keys(U"1I");
  EXPECT_EQ(Calc->DisplayText(), "-1");
  Keys(U"234567890123456789");
  EXPECT_EQ(Calc->DisplayText(), "-123456789012345");
}

// The wheel counts the shown value up and down (a result as well as a number being typed),
// never out of an error; Ctrl+C copies the display, Ctrl+V shows the clipboard's number.
TEST_F(CalculatorTest, TheWheelCountsAndTheClipboardKeysCopyAndPaste) {
  auto wheel = [&](int Delta) {
    return SendMessage(Calc->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<Word>(Delta)),
                       PointToLParam(Calc->ClientToScreen(Center(Calc->ClientRect()))));
  };
  Keys(U"12");
  EXPECT_EQ(wheel(WHEEL_DELTA), 1);
  EXPECT_EQ(Calc->DisplayText(), "13");
  EXPECT_EQ(Calc->Status(), 1);
  wheel(-WHEEL_DELTA);
  wheel(-WHEEL_DELTA);
  EXPECT_EQ(Calc->DisplayText(), "11");
  Keys(U"+4=");
  wheel(WHEEL_DELTA);
  EXPECT_EQ(Calc->DisplayText(), "16");
  Keys(U"7/0=");
  ASSERT_EQ(Calc->Status(), 2);
  EXPECT_EQ(wheel(WHEEL_DELTA), 1);
  EXPECT_EQ(Calc->DisplayText(), "Error");

  Keys(U"C42");
  Clipboard()->SetAsText("old");
  Calc->ProcessKey(3);
  EXPECT_EQ(Clipboard()->AsText(), "42");
  EXPECT_EQ(Calc->DisplayText(), "42");
  Clipboard()->SetAsText(" 2.5 ");
  Calc->ProcessKey(22);
  EXPECT_EQ(Calc->DisplayText(), "2.5");
  Keys(U"*2=");
  EXPECT_EQ(Calc->DisplayText(), "5");
}

TEST_F(CalculatorTest, KeypadClicksAndTypingShareTheRoutine) {
  for (int tag : {1, 10, 9}) H.Click(Center(Calc->ButtonByTag(tag)));  // 7 * 6
  H.RunUntilIdle();
  EXPECT_EQ(Calc->DisplayText(), "6");
  EXPECT_EQ(Calc->spEqual()->Caption(), "=");
  H.Click(Center(Calc->spEqual()));
  H.RunUntilIdle();
  EXPECT_EQ(Calc->DisplayText(), "42");
  Calc->SetFocus();
  H.Type("+8");
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Calc->DisplayText(), "50");
  // The "C" button covers "Cancel" where they overlap.
  TSpeedButtonEh* c = Calc->ButtonByTag(6);
  TSpeedButtonEh* cancel = Calc->ButtonByTag(12);
  TRect overlap;
  ASSERT_TRUE(IntersectRect(overlap, c->BoundsRect(), cancel->BoundsRect()));
  H.Click(Calc->ClientToScreen(Center(overlap)));
  H.RunUntilIdle();
  EXPECT_EQ(Calc->DisplayText(), "0");
  H.SaveScreen((std::filesystem::temp_directory_path() / "ehedit_calculator.png").string());
}

// A calculator placed on a form is a control among others: Tab goes on to the next control,
// while typed digits still reach it. The popup keeps Tab, the arrows and the characters.
TEST_F(CalculatorTest, OnAFormTabLeavesTheCalculatorAndThePopupKeepsIt) {
  auto* next = Add<TEdit>(Form.get(), Bounds(220, 20, 80, 21));
  Calc->SetTabStop(true);
  Calc->SetFocus();
  H.Type("7");
  H.RunUntilIdle();
  EXPECT_EQ(Calc->DisplayText(), "7");
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_TRUE(next->Focused());
  EXPECT_EQ(Calc->DisplayText(), "7");
  TPopupCalculatorEh popup(nullptr, nullptr);
  popup.HandleNeeded();
  EXPECT_EQ(popup.Perform(WM_GETDLGCODE, 0, 0), LRESULT(DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS));
}

struct TOwnerLog : IDropDownOwnerEh {
  std::vector<bool> Calls;
  void CloseUp(bool Accept) override { Calls.push_back(Accept); }
};

TEST(PopupCalculator, EnterOnOkClosesAcceptingAndEscCancels) {
  THarness h;
  TOwnerLog owner;
  TPopupCalculatorEh popup(nullptr, &owner);
  popup.SetValue(Variant(12.5));
  EXPECT_EQ(popup.DisplayText(), "12.5");
  EXPECT_TRUE(popup.EnterCanClose());
  popup.ProcessKey(U'+');
  popup.ProcessKey(U'2');
  EXPECT_FALSE(popup.EnterCanClose());
  popup.ProcessKey(13);  // computes
  EXPECT_TRUE(owner.Calls.empty());
  EXPECT_EQ(popup.DisplayText(), "14.5");
  popup.ProcessKey(U'=');  // "Ok": closes
  EXPECT_EQ(owner.Calls, std::vector<bool>{true});
  EXPECT_DOUBLE_EQ(popup.GetValue().AsDouble(), 14.5);
  popup.ProcessKey(U'/');
  popup.ProcessKey(U'0');
  popup.ProcessKey(U'=');
  EXPECT_EQ(VarType(popup.GetValue()), varError);
  popup.HandleNeeded();
  SendMessage(popup.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(owner.Calls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(popup.CanFocus());
  // The frame takes two pixels on every side; the keypad's area is the client area.
  EXPECT_EQ(popup.Width(), popup.CalcClientWidth() + 4);
  EXPECT_EQ(popup.ClientWidth(), popup.CalcClientWidth());
  EXPECT_EQ(popup.ClientHeight(), popup.CalcClientHeight());
}

// The popup starts flat, as its keypad's buttons are; turning the flag off raises every
// button of the keypad.
TEST(PopupCalculator, TurningFlatOffRaisesTheKeypadButtons) {
  THarness h;
  TOwnerLog owner;
  TPopupCalculatorEh popup(nullptr, &owner);
  auto flatButtons = [&] {
    int n = 0;
    for (int tag = 1; tag <= 23; ++tag)
      if (TSpeedButtonEh* b = popup.ButtonByTag(tag); b != nullptr && b->Flat()) ++n;
    return n;
  };
  EXPECT_TRUE(popup.GetFlat());
  EXPECT_EQ(flatButtons(), 23);
  popup.SetFlat(false);
  EXPECT_FALSE(popup.GetFlat());
  EXPECT_EQ(flatButtons(), 0);
}

// What a drop-down's owner asks of the popup goes through its panel interface: the value
// in and out, whether Enter closes, and the flat look.
TEST(PopupCalculator, TheOwnerWorksThePopupThroughItsPanelInterface) {
  THarness h;
  TOwnerLog owner;
  TPopupCalculatorEh popup(nullptr, &owner);
  IPopupPanelEh* panel = &popup;
  struct TCase {
    Variant In;
    const char* Keys;  // typed after the value is set
    const char* Shown;
    bool EnterCloses;
    double Out;  // NaN: an error variant
  } cases[] = {
      {Variant(String("12.5")), "", "12.5", true, 12.5},
      {Variant(7), "+3", "3", false, 3},
      {Variant(7), "+3=", "10", true, 10},
      {Variant(-2.25), "I", "2.25", true, 2.25},
      {Variant(9), "/0=", "Error", true, std::nan("")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Keys);
    panel->SetValue(c.In);
    for (const char* k = c.Keys; *k != 0; ++k) popup.ProcessKey(char32_t(*k));
    EXPECT_EQ(popup.DisplayText(), c.Shown);
    EXPECT_EQ(panel->EnterCanClose(), c.EnterCloses);
    const Variant out = panel->GetValue();
    if (std::isnan(c.Out)) {
      EXPECT_EQ(VarType(out), varError);
    } else {
      ASSERT_EQ(VarType(out), varDouble);
      EXPECT_DOUBLE_EQ(out.AsDouble(), c.Out);
    }
  }
  // Setting a value leaves the error status.
  panel->SetValue(Variant(4));
  EXPECT_EQ(popup.Status(), 0);
  EXPECT_DOUBLE_EQ(panel->GetValue().AsDouble(), 4);
  EXPECT_TRUE(owner.Calls.empty());

  EXPECT_TRUE(panel->GetFlat());
  panel->SetFlat(false);
  EXPECT_FALSE(panel->GetFlat());
  EXPECT_FALSE(popup.ButtonByTag(23)->Flat());
}

// A single border is the sunken client edge in the three-dimensional look and a plain line
// without it; the calculator is as large as its keypad plus what the frame takes.
TEST_F(CalculatorTest, TheBorderFollowsTheThreeDimensionalLook) {
  struct TCase {
    TBorderStyle Border;
    bool Ctl3D;
    DWORD Style, ExStyle;  // what the window carries of WS_BORDER and WS_EX_CLIENTEDGE
    int Frame;             // on each side
  } cases[] = {
      {bsSingle, true, 0, WS_EX_CLIENTEDGE, 2},
      {bsSingle, false, WS_BORDER, 0, 1},
      {bsNone, true, 0, 0, 0},
      {bsNone, false, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "single " << (c.Border == bsSingle) << " 3-D " << c.Ctl3D);
    Calc->SetBorderStyle(c.Border);
    Calc->SetCtl3D(c.Ctl3D);
    H.RunUntilIdle();
    ASSERT_TRUE(Calc->HandleAllocated());
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(Calc->Handle(), GWL_STYLE)) & WS_BORDER, c.Style);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(Calc->Handle(), GWL_EXSTYLE)) & WS_EX_CLIENTEDGE, c.ExStyle);
    EXPECT_EQ(Calc->BorderExtent(), 2 * c.Frame);
    EXPECT_EQ(Calc->Width(), Calc->CalcClientWidth() + 2 * c.Frame);
    EXPECT_EQ(Calc->ClientWidth(), Calc->CalcClientWidth());
    EXPECT_EQ(Calc->ClientHeight(), Calc->CalcClientHeight());
  }
}

// The popup draws a raised frame two pixels wide in the three-dimensional look; without it
// the window is made again with a plain one-pixel line and no frame of its own.
TEST_F(CalculatorTest, ThePopupsFrameComesWithTheThreeDimensionalLook) {
  TOwnerLog owner;
  TPopupCalculatorEh popup(nullptr, &owner);
  EXPECT_TRUE(popup.Ctl3D());
  EXPECT_FALSE(popup.ParentCtl3D());
  popup.HandleNeeded();
  SetWindowPos(popup.Handle(), HWND_TOP, 300, 200, popup.Width(), popup.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  H.RunUntilIdle();
  const HWND first = popup.Handle();
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(first, GWL_STYLE)) & WS_BORDER, 0u);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(first, GWL_EXSTYLE)), static_cast<DWORD>(WS_EX_TOOLWINDOW));
  EXPECT_EQ(popup.Width(), popup.CalcClientWidth() + 4);
  TPoint corner = popup.ClientToScreen({0, 0});
  corner.X -= 2;
  corner.Y -= 2;
  // The dark shadow around the raised inner edge, whose light side comes next.
  EXPECT_EQ(H.Pixel({corner.X, corner.Y + 20}), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(H.Pixel({corner.X + 1, corner.Y + 20}), GetSysColor(COLOR_BTNHIGHLIGHT));
  H.SaveScreen((std::filesystem::temp_directory_path() / "ehcalc_popup_3d.png").string());

  popup.SetCtl3D(false);
  popup.HandleNeeded();
  H.RunUntilIdle();
  EXPECT_NE(popup.Handle(), first);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(popup.Handle(), GWL_STYLE)) & WS_BORDER, static_cast<DWORD>(WS_BORDER));
  EXPECT_EQ(popup.Width(), popup.CalcClientWidth() + 2);
  EXPECT_EQ(popup.ClientWidth(), popup.CalcClientWidth());
  SetWindowPos(popup.Handle(), HWND_TOP, 300, 200, popup.Width(), popup.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  H.RunUntilIdle();
  corner = popup.ClientToScreen({0, 0});
  EXPECT_EQ(H.Pixel({corner.X - 1, corner.Y + 20}), GetSysColor(COLOR_WINDOWFRAME));
  H.SaveScreen((std::filesystem::temp_directory_path() / "ehcalc_popup_plain.png").string());
}

// The height of "0" in a font, as a form measures it.
int TextHeightOf(TFont* Font) {
  TBitmap probe(1, 1);
  probe.Canvas()->Font()->Assign(Font);
  return probe.Canvas()->TextHeight("0");
}

// Puts another text in place of the calculator's form resource while it lives.
struct TFormResourceSwap {
  explicit TFormResourceSwap(const String& Text) : Saved(FormResourceEh("TCALCULATOREH")) {
    RegisterFormResourceEh("TCALCULATOREH", Text);
  }
  ~TFormResourceSwap() { RegisterFormResourceEh("TCALCULATOREH", Saved); }
  static String With(const String& Old, const String& New) {
    String text = FormResourceEh("TCALCULATOREH");
    const auto at = text.find(Old);
    EXPECT_NE(at, String::npos) << Old;
    if (at != String::npos) text.replace(at, Old.size(), New);
    return text;
  }
  String Saved;
};

// The keypad is the calculator's stored form: the panel with its display and the 23 flat
// buttons by their tags, captions and colours, each click bound to the calculator; laid
// out for 96 pixels per inch and a text height of 13, it is scaled by the height "0" has in
// its font here.
TEST(CalculatorForm, TheKeypadIsReadFromTheStoredFormAndScaledToTheText) {
  THarness h;
  TCalculatorEh calc(nullptr);
  EXPECT_EQ(calc.PixelsPerInch(), 96);
  EXPECT_EQ(calc.TextHeight(), 13);
  EXPECT_EQ(calc.Color(), clBtnFace);
  EXPECT_EQ(calc.Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(calc.Font()->Height(), -11);
  const int m = TextHeightOf(calc.Font()), d = 13;
  auto scaled = [&](int Left, int Top, int Width, int Height) {
    const int x = MulDiv(Left, m, d), y = MulDiv(Top, m, d);
    return Bounds(x, y, MulDiv(Left + Width, m, d) - x, MulDiv(Top + Height, m, d) - y);
  };
  EXPECT_EQ(calc.CalcClientWidth(), MulDiv(184, m, d));
  EXPECT_EQ(calc.CalcClientHeight(), MulDiv(127, m, d));
  EXPECT_EQ(calc.Width(), calc.CalcClientWidth());
  EXPECT_EQ(calc.Panel1()->BoundsRect(), scaled(6, 4, 171, 19));
  EXPECT_EQ(calc.Panel1()->BevelOuter(), bvNone);
  EXPECT_EQ(calc.Panel1()->Color(), clHighlightText);
  EXPECT_EQ(calc.TextBox()->Parent(), calc.Panel1());
  EXPECT_EQ(calc.TextBox()->Alignment(), taRightJustify);
  EXPECT_EQ(calc.TextBox()->Caption(), "0");
  const struct {
    int Tag;
    const char* Caption;
    TColor Colour;
    int Left, Top, Width, Height;
  } keys[] = {{1, "7", clBlue, 6, 29, 27, 22},     {4, "/", clRed, 93, 29, 27, 22},
              {6, "C", clRed, 151, 29, 27, 46},    {12, "Cancel", clRed, 151, 52, 27, 23},
              {17, "1/x", clBlue, 122, 77, 27, 22}, {18, "<-", clRed, 151, 77, 27, 22},
              {21, ".", clBlue, 64, 101, 27, 22},   {23, "Ok", clRed, 122, 101, 56, 22}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.Caption);
    TSpeedButtonEh* b = calc.ButtonByTag(k.Tag);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Caption(), k.Caption);
    EXPECT_EQ(b->Font()->Color(), k.Colour);
    EXPECT_TRUE(b->Flat());
    EXPECT_EQ(b->Layout(), blGlyphRight);
    EXPECT_EQ(b->Style(), ebsGlyphEh);
    EXPECT_TRUE(b->Active());
    EXPECT_EQ(b->BoundsRect(), scaled(k.Left, k.Top, k.Width, k.Height));
  }
  EXPECT_EQ(calc.ButtonByTag(23), calc.spEqual());
  int buttons = 0;
  for (int i = 0; i < calc.ControlCount(); ++i) buttons += dynamic_cast<TSpeedButtonEh*>(calc.Controls(i)) != nullptr;
  EXPECT_EQ(buttons, 23);
  // "Cancel" is the first button of the form: the taller "C" lies above it.
  int cancelAt = -1, cAt = -1;
  for (int i = 0; i < calc.ControlCount(); ++i) {
    if (calc.Controls(i) == calc.ButtonByTag(12)) cancelAt = i;
    if (calc.Controls(i) == calc.ButtonByTag(6)) cAt = i;
  }
  EXPECT_LT(cancelAt, cAt);
  // Each button's click is bound to the calculator's key routine.
  calc.ButtonByTag(3)->Click();
  calc.ButtonByTag(20)->Click();
  EXPECT_EQ(calc.DisplayText(), "-9");
}

// A form laid out for another resolution takes a font scaled to the screen's, and then the
// keypad scaled to the text of that font; a form whose text height is the font's keeps its
// sizes; a form that does not read raises a read error.
TEST(CalculatorForm, TheFormScalesWithTheResolutionAndTheFont) {
  THarness h;
  {
    TFormResourceSwap swap(TFormResourceSwap::With("PixelsPerInch = 96", "PixelsPerInch = 120"));
    TCalculatorEh calc(nullptr);
    EXPECT_EQ(calc.Font()->Height(), MulDiv(-11, 96, 120));
    EXPECT_EQ(calc.PixelsPerInch(), 96);
    const int m = TextHeightOf(calc.Font());
    EXPECT_EQ(calc.CalcClientWidth(), MulDiv(184, m, 13));
    EXPECT_EQ(calc.spEqual()->Width(), MulDiv(122 + 56, m, 13) - MulDiv(122, m, 13));
  }
  {
    TCalculatorEh probe(nullptr);
    const int m = TextHeightOf(probe.Font());
    TFormResourceSwap swap(TFormResourceSwap::With("TextHeight = 13", "TextHeight = " + std::to_string(m)));
    TCalculatorEh calc(nullptr);
    EXPECT_EQ(calc.CalcClientWidth(), 184);
    EXPECT_EQ(calc.CalcClientHeight(), 127);
    EXPECT_EQ(calc.spEqual()->BoundsRect(), Bounds(122, 101, 56, 22));
  }
  const struct {
    const char* Old;
    const char* New;
    const char* Message;
  } broken[] = {{"OnClick = SpeedButtonClick", "OnClick = KeyClick", "Method KeyClick not found"},
                {"Caption = 'Cancel'", "Caption = 'Cancel", "Form text line 36: a closing quote expected"},
                {"BevelOuter = bvNone", "BevelOuter = bvSoft", "Invalid property value"}};
  for (const auto& b : broken) {
    SCOPED_TRACE(b.New);
    TFormResourceSwap swap(TFormResourceSwap::With(b.Old, b.New));
    try {
      TCalculatorEh calc(nullptr);
      ADD_FAILURE() << "read";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), b.Message);
    }
  }
}

// The keypad's handler is a published method: found by its name, it keys the button's tag,
// as a script or another form binding it by name would.
TEST(CalculatorForm, TheKeypadHandlerIsPublished) {
  THarness h;
  TCalculatorEh calc(nullptr);
  const TNotifyEvent click = MethodAddress(&calc, "SpeedButtonClick");
  ASSERT_TRUE(static_cast<bool>(click));
  TSpeedButtonEh* seven = nullptr;
  for (int tag = 1; tag <= 23 && seven == nullptr; ++tag)
    if (TSpeedButtonEh* b = calc.ButtonByTag(tag); b != nullptr && b->Caption() == "7") seven = b;
  ASSERT_NE(seven, nullptr);
  click(seven);
  click(seven);
  EXPECT_EQ(calc.DisplayText(), "77");
  EXPECT_EQ(MethodOfHandler(seven->OnClick), FindPublishedMethod(TCalculatorEh::StaticClass(), "SpeedButtonClick"));
}

// The calculator's published properties: a form holding one stores its border, colour and
// keypad area, and reads them back with one keypad; as its own form it stores its text
// height too.
TEST(CalculatorForm, PublishedPropertiesGoWithAStoredForm) {
  THarness h;
  TMemoryStream stream;
  int clientWidth = 0;
  {
    std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 400, 300));
    form->SetName("CalcForm");
    auto* calc = new TCalculatorEh(form.get());
    calc->SetName("Calc");
    calc->SetParent(form.get());
    calc->SetBorderStyle(bsSingle);
    calc->SetColor(clYellow);
    clientWidth = calc->CalcClientWidth();
    EXPECT_EQ(calc->Width(), clientWidth + 2 * GetSystemMetrics(SM_CXEDGE));
    stream.WriteComponent(form.get());
  }
  stream.SetPosition(0);
  std::unique_ptr<TForm> form = MakeTestForm(Rect(0, 0, 10, 10));
  try {
    stream.ReadComponent(form.get());
  } catch (const Exception& e) {
    FAIL() << e.Message();
  }
  auto* calc = dynamic_cast<TCalculatorEh*>(form->FindComponent("Calc"));
  ASSERT_NE(calc, nullptr);
  EXPECT_EQ(calc->BorderStyle(), bsSingle);
  EXPECT_EQ(calc->Color(), clYellow);
  EXPECT_EQ(calc->CalcClientWidth(), clientWidth);
  EXPECT_EQ(calc->Width(), clientWidth + 2 * GetSystemMetrics(SM_CXEDGE));
  int buttons = 0;
  for (int i = 0; i < calc->ControlCount(); ++i) buttons += dynamic_cast<TSpeedButtonEh*>(calc->Controls(i)) != nullptr;
  EXPECT_EQ(buttons, 23);
  ASSERT_NE(GetPropInfo(calc, "PixelsPerInch"), nullptr);
  ASSERT_NE(GetPropInfo(calc, "OldCreateOrder"), nullptr);
  // Its own form stores the text height it was laid out with.
  TMemoryStream own;
  own.WriteComponent(calc);
  String bytes(static_cast<std::size_t>(own.Size()), '\0');
  own.SetPosition(0);
  own.ReadBuffer(bytes.data(), own.Size());
  EXPECT_NE(bytes.find("\x0ATextHeight"), String::npos);
}

}  // namespace
