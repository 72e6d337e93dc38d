// The calculator: typed and clicked sums chained left to right, percent, errors and their
// beeps, the memory register, keyboard shortcuts, clipboard, sizes and painting.
#include <gtest/gtest.h>

#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Clipbrd.h"
#include "suite/editors-extra/cxCalc.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

class TCountingCalculator : public TcxCalculator {
public:
  using TcxCalculator::TcxCalculator;
  int Beeps = 0;

protected:
  void Beep() override { ++Beeps; }
};

class CalculatorTest : public ::testing::Test, public TControlTest {
public:
  TCountingCalculator* Calc = nullptr;
  int DisplayChanges = 0, Results = 0, Errors = 0;
  void SetUp() override {
    Calc = new TCountingCalculator(Form.get());
    Calc->AfterConstruction();
    Calc->SetParent(Form.get());
    Calc->SetLeft(20);
    Calc->SetTop(20);
    Calc->OnDisplayChange = [this](TObject*) { ++DisplayChanges; };
    Calc->OnResult = [this](TObject*) { ++Results; };
    Calc->OnCalcError = [this](TObject*) { ++Errors; };
    ShowForm();
    Calc->SetFocus();
    H.RunUntilIdle();
  }
  String Display() { return Calc->GetDisplayText(); }
  void Type(const String& Keys) {
    H.Type(Keys);
    H.RunUntilIdle();
  }
  void ClickButton(TcxCalcButton B) {
    H.Click(Calc->ClientToScreen(Center(Calc->Buttons(B).Bounds)));
    H.RunUntilIdle();
  }
};

TEST_F(CalculatorTest, TypedSums) {
  struct Case {
    const char* Keys;
    const char* Display;
    int Beeps;
  };
  const Case cases[] = {
      {"12+30=", "42", 0},
      {"2+3*4=", "20", 0},        // left to right, no precedence
      {"200+10%", "220", 0},      // the percent of the left operand is added
      {"50*10%", "5", 0},
      {"2+3===", "5", 0},         // "=" does not repeat the last operation
      {"7-9=", "-2", 0},
      {"1.5*4=", "6", 0},
      {"5/0=", "Error", 1},
      {"5/0=7+", "Error", 3},     // in the error state every other key beeps again
      {"5/0=C", "0", 1},          // "C" leaves the error
      {"2+3=4", "4", 0},          // a digit after "=" starts a new number
      {"1234567890123456", "123456789012345", 1},  // at most 15 digits
      {"3..5", "3.5", 0},         // one decimal separator
      {"9@", "3", 0},             // square root
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    Calc->ResetCalculator();
    Calc->Beeps = 0;
    Type("C");
    Type(c.Keys);
    EXPECT_EQ(Display(), c.Display);
    EXPECT_EQ(Calc->Beeps, c.Beeps);
  }
}

TEST_F(CalculatorTest, ClickedSumAndTheStatesItPassesThrough) {
  ClickButton(cbNum1);
  EXPECT_EQ(Calc->CalcStatus(), csValid);
  ClickButton(cbNum2);
  ClickButton(cbAdd);
  EXPECT_EQ(Calc->CalcStatus(), csFirst);
  EXPECT_EQ(Calc->PendingOperator(), cbAdd);
  EXPECT_EQ(Calc->LeftOperand(), 12);
  ClickButton(cbNum3);
  ClickButton(cbNum0);
  EXPECT_EQ(Display(), "30");
  ClickButton(cbEqual);
  EXPECT_EQ(Display(), "42");
  EXPECT_EQ(Results, 1);
  EXPECT_GT(DisplayChanges, 0);
  // A press dragged off the button does nothing.
  H.Drag(Calc->ClientToScreen(Center(Calc->Buttons(cbNum5).Bounds)),
         Calc->ClientToScreen(Center(Calc->Buttons(cbNum9).Bounds)));
  H.RunUntilIdle();
  EXPECT_EQ(Display(), "42");
  EXPECT_FALSE(Calc->Buttons(cbNum5).Down);
}

TEST_F(CalculatorTest, SignBackReciprocalAndAPendingOperator) {
  Type("123");
  H.Key(VK_BACK);
  H.RunUntilIdle();
  EXPECT_EQ(Display(), "12");
  H.Key(VK_F9);
  H.RunUntilIdle();
  EXPECT_EQ(Display(), "-12");
  H.Key(VK_BACK);
  H.Key(VK_BACK);
  H.RunUntilIdle();
  EXPECT_EQ(Display(), "0");
  Type("4+");
  Type("4");
  H.Key('R');  // 1/x with "+" pending: the next digit appends to the result
  H.RunUntilIdle();
  EXPECT_EQ(Display(), "0.25");
  Type("5");
  EXPECT_EQ(Display(), "0.255");
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Display(), "4.255");
  Type("0");
  H.Key('R');
  H.RunUntilIdle();
  EXPECT_EQ(Display(), "Error");
  EXPECT_EQ(Errors, 1);
  H.Key(VK_DELETE);  // "CE"
  H.RunUntilIdle();
  EXPECT_EQ(Display(), "0");
  EXPECT_EQ(Calc->CalcStatus(), csFirst);
}

TEST_F(CalculatorTest, MemoryButtonsByKeyAndMouse) {
  EXPECT_TRUE(Calc->Buttons(cbMC).Disabled);
  EXPECT_TRUE(Calc->Buttons(cbMR).Disabled);
  Type("8");
  ClickButton(cbMR);  // disabled: the mouse does nothing
  EXPECT_EQ(Display(), "8");
  H.Key('M', false, true);  // MS
  H.RunUntilIdle();
  EXPECT_EQ(Calc->MemoryValue(), 8);
  EXPECT_FALSE(Calc->Buttons(cbMR).Disabled);
  Type("2");
  ClickButton(cbMP);
  EXPECT_EQ(Calc->MemoryValue(), 10);
  Calc->ResetCalculator();
  ClickButton(cbMR);
  EXPECT_EQ(Display(), "10");
  Type("1");  // appended to the recalled value
  EXPECT_EQ(Display(), "101");
  H.Key('L', false, true);  // MC
  H.RunUntilIdle();
  EXPECT_EQ(Calc->MemoryValue(), 0);
  EXPECT_TRUE(Calc->Buttons(cbMC).Disabled);
  H.Key('R', false, true);  // MR works from the keyboard even while disabled
  H.RunUntilIdle();
  EXPECT_EQ(Display(), "0");
}

TEST_F(CalculatorTest, AKeyHoldsItsButtonDownAndActsOnce) {
  H.KeyDown(VK_RETURN);
  H.KeyDown(VK_RETURN);  // auto-repeat
  H.RunUntilIdle();
  EXPECT_TRUE(Calc->Buttons(cbEqual).Down);
  EXPECT_EQ(Results, 1);
  H.KeyUp(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_FALSE(Calc->Buttons(cbEqual).Down);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_EQ(Display(), "0");
}

TEST_F(CalculatorTest, ClipboardCopyAndPaste) {
  Type("77");
  H.Key('C', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Clipboard()->AsText(), "77");
  struct Case {
    const char* Text;
    const char* Display;
  };
  // An amount with the desktop's currency sign (the yuan sign on a Chinese desktop).
  const Case cases[] = {{"￥12.5", "12.5"}, {" 3 ", "3"}, {"1,234", "0"}, {"abc", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    Clipboard()->SetAsText(c.Text);
    H.Key('V', false, true);
    H.RunUntilIdle();
    EXPECT_EQ(Display(), c.Display);
    EXPECT_EQ(Calc->CalcStatus(), csValid);
  }
  Type("1");  // a pasted number goes on being typed
  EXPECT_EQ(Display(), "1");
}

TEST_F(CalculatorTest, ButtonClickCallbackMayChangeTheButton) {
  Calc->OnButtonClick = [](TObject*, TcxCalcButton& B) {
    if (B == cbNum1) B = cbNum7;
  };
  Type("11");
  EXPECT_EQ(Display(), "77");
}

TEST_F(CalculatorTest, SizesFollowTheControlAndResetTheState) {
  // 198 x 131 asks for about 131 pixels of height: 23-pixel buttons give 133, closer than 128.
  EXPECT_EQ(Calc->ButtonHeight(), 23);
  EXPECT_EQ(Calc->ButtonWidth(), 29);
  EXPECT_EQ(Calc->Gap(), 3);
  EXPECT_EQ(Calc->WideButtonWidth(), 49);
  EXPECT_EQ(Calc->CalcSize().cx, 6 * 29 + 8 * 3 + 4);
  EXPECT_EQ(Calc->ClientWidth(), Calc->CalcSize().cx);
  EXPECT_EQ(Calc->ClientHeight(), 5 * 23 + 6 * 3);
  // The wide buttons end where the keypad ends.
  EXPECT_EQ(Calc->Buttons(cbClear).Bounds.Right, Calc->Buttons(cbEqual).Bounds.Right);
  EXPECT_EQ(Calc->Buttons(cbMP).Bounds.Left, 3);

  Type("5");
  H.Key('M', false, true);
  Type("+");
  H.RunUntilIdle();
  Calc->SetBounds(20, 20, 396, 262);
  H.RunUntilIdle();
  EXPECT_GT(Calc->ButtonHeight(), 40);
  EXPECT_EQ(Calc->MemoryValue(), 0);
  EXPECT_EQ(Calc->PendingOperator(), cbEqual);
  EXPECT_EQ(Calc->CalcStatus(), csFirst);
  EXPECT_EQ(Calc->CalcFontSize(), MulDiv(Calc->ButtonHeight(), 8, 22));

  // A single border goes around the keypad, which fits itself to the client area inside it.
  EXPECT_EQ(Calc->Width(), Calc->ClientWidth());
  Calc->SetCalcBorderStyle(1);
  H.RunUntilIdle();
  EXPECT_GT(Calc->Width(), Calc->ClientWidth());
  EXPECT_EQ(Calc->ClientWidth(), Calc->CalcSize().cx);
  EXPECT_EQ(Calc->ClientHeight(), Calc->CalcSize().cy);
  Calc->SetCalcBorderStyle(0);
  H.RunUntilIdle();
  EXPECT_EQ(Calc->Width(), Calc->ClientWidth());

  Calc->SetAutoFontSize(false);
  H.RunUntilIdle();
  TBitmap measure(1, 1);
  measure.Canvas()->SetFont(Calc->Font());
  EXPECT_EQ(Calc->ButtonHeight(), 2 * measure.Canvas()->TextHeight("Qq"));
  EXPECT_LT(Calc->ButtonHeight(), 40);
}

TEST_F(CalculatorTest, Renders) {
  Type("8");
  H.Key('M', false, true);
  H.KeyDown('5');
  H.RunUntilIdle();
  H.SaveScreen("calculator.png");
  H.KeyUp('5');
  // Captions are drawn in their colours (anti-aliased): "C" reddish, digits bluish.
  auto has = [&](TcxCalcButton B, int Channel) {
    const TRect r = Calc->Buttons(B).Bounds;
    const TPoint o = Calc->ClientToScreen({r.Left, r.Top});
    for (int y = o.Y + 3; y < o.Y + r.Height() - 3; ++y)
      for (int x = o.X + 3; x < o.X + r.Width() - 3; ++x) {
        const std::uint32_t p = H.Pixel({x, y});
        const int c[3] = {int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)};
        if (c[Channel] > 0x70 && c[(Channel + 1) % 3] < 0x50 && c[(Channel + 2) % 3] < 0x50) return true;
      }
    return false;
  };
  EXPECT_TRUE(has(cbClear, 0));
  EXPECT_TRUE(has(cbNum7, 2));
  EXPECT_FALSE(has(cbNum7, 0));
}

}  // namespace
