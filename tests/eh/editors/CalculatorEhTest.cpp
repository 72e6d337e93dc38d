// The keypad calculator: its key routine by keyboard and by clicks, and the popup's
// closing through its owner.
#include <gtest/gtest.h>

#include <filesystem>

#include "eh/editors/CalculatorEh.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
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
  H.Click(Calc->ClientToScreen({160, 60}));
  H.RunUntilIdle();
  EXPECT_EQ(Calc->DisplayText(), "0");
  H.SaveScreen((std::filesystem::temp_directory_path() / "ehedit_calculator.png").string());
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
  EXPECT_EQ(popup.Width(), 184 + 4);
}

}  // namespace
