// The calc editor: its drop-down calculator writes into the editor's text, computes and
// leaves the result as the value; typed characters are held to what makes a number.
#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "suite/editors-extra/cxCalc.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

// Drives a calc editor on a real form through simulated mouse, keyboard and clipboard input, then
// compares its text, value and popup state. The fixture fixes the separator and currency sign
// before it creates the editor, and puts the global settings back afterwards. Most input is only
// queued by the harness, so the helpers run the message loop until idle before anything is
// checked. This subclass replaces the beep with a counter, which lets a test tell a refused
// character from an accepted one.
class TCountingCalcEdit : public TcxCalcEdit {
public:
  using TcxCalcEdit::TcxCalcEdit;
  int Beeps = 0;
  void Beep() override { ++Beeps; }
};

class CalcEditTest : public ::testing::Test, public TControlTest {
public:
  // Copied when the fixture is constructed, before SetUp changes the global settings, so TearDown
  // can restore them.
  TFormatSettings Saved = FormatSettings;
  TCountingCalcEdit* Edit = nullptr;
  TEdit* Next = nullptr;

  void SetUp() override {
    FormatSettings.DecimalSeparator = '.';
    FormatSettings.CurrencyString = "$";
    Edit = new TCountingCalcEdit(Form.get());
    Edit->AfterConstruction();
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 21);
    // A second focusable control gives Tab somewhere to go, so focus staying in the editor means
    // that it refused to leave.
    Next = Add<TEdit>(Form.get(), Rect(10, 300, 110, 321));
    ShowForm();
  }
  void TearDown() override {
    if (Edit->PopupWindow() != nullptr) Edit->PopupWindow()->ClosePopup(false);
    H.RunUntilIdle();
    FormatSettings = Saved;
  }
  TPoint DropButton() { return Edit->ClientToScreen(Center(Edit->ViewInfo()->Button(0)->Bounds)); }
  // The assertion returns from this helper only; a calling test carries on even when the popup did
  // not open.
  void OpenPopup() {
    H.Click(DropButton());
    H.RunUntilIdle();
    ASSERT_TRUE(Edit->DroppedDown());
  }
  void Type(const String& S) {
    H.Type(S);
    H.RunUntilIdle();
  }
  void Key(Word K) {
    H.Key(K);
    H.RunUntilIdle();
  }
};

TEST_F(CalcEditTest, StartsAtZeroAndTheCalculatorWritesIntoTheText) {
  EXPECT_EQ(Edit->Value(), 0);
  EXPECT_EQ(Edit->Text(), "0");
  OpenPopup();
  EXPECT_EQ(Edit->Calculator()->Parent(), Edit->PopupWindow());
  EXPECT_FALSE(Edit->Calculator()->AutoFontSize());
  // The text follows the operand being typed, hence "4". Return then finishes the left-to-right
  // chain: 2+3 is 5, and 5*4 is 20, not 14.
  Type("2+3*4");
  EXPECT_EQ(Edit->Text(), "4");
  EXPECT_TRUE(Edit->DroppedDown());
  H.SaveScreen("calc_edit.png");
  Key(VK_RETURN);  // computes and closes
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->Text(), "20");
  EXPECT_EQ(Edit->Value(), 20);
}

TEST_F(CalcEditTest, EqualsClosesOnlyWithQuickClose) {
  for (bool Quick : {false, true}) {
    SCOPED_TRACE(Quick);
    Edit->Properties()->SetQuickClose(Quick);
    OpenPopup();
    Type("7*6=");
    EXPECT_EQ(Edit->Text(), "42");
    EXPECT_EQ(Edit->DroppedDown(), !Quick);
    // Escape after "=" does not undo the sum: the value is still 42.
    if (Edit->DroppedDown()) Key(VK_ESCAPE);  // Esc closes as well
    EXPECT_FALSE(Edit->DroppedDown());
    EXPECT_EQ(Edit->Value(), 42);
  }
}

TEST_F(CalcEditTest, AnErrorLeftInTheTextBecomesZero) {
  OpenPopup();
  Type("5/0=");
  EXPECT_EQ(Edit->Text(), "Error");
  Key(VK_ESCAPE);
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->Value(), 0);
  EXPECT_EQ(Edit->Text(), "0");
}

TEST_F(CalcEditTest, TypedCharactersMustKeepANumber) {
  struct Case {
    const char* Start;
    char32_t Typed;
    const char* Result;
    int Beeps;
  };
  const Case Cases[] = {
      {"12", U'3', "123", 0},
      {"12", U'x', "12", 1},
      {"12", U',', "12.", 0},   // a comma becomes the decimal separator
      {"1.5", U'.', "1.5", 1},  // a second separator makes no number
      {"", U'-', "-", 0},       // a minus may start the text
      {"12", U'e', "12", 1},    // "12e" is no number yet
  };
  Edit->SetFocus();
  H.RunUntilIdle();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Start);
    Edit->SetText(C.Start);
    Edit->SetSelection(int(String(C.Start).size()), 0);
    Edit->Beeps = 0;
    char32_t K = C.Typed;
    // The key is passed by reference: a refused character comes back as 0, and a comma comes back
    // as the decimal separator. The test then inserts what is left, so "12" and ',' give "12.".
    Edit->DoEditKeyPress(K);
    if (K != 0) Edit->SetSelText(String(1, char(K)));
    EXPECT_EQ(Edit->Text(), C.Result);
    EXPECT_EQ(Edit->Beeps, C.Beeps);
  }
}

TEST_F(CalcEditTest, PrecisionDefaultsToFifteenAndShapesTheText) {
  auto* P = Edit->Properties();
  EXPECT_EQ(P->Precision(), 15);
  EXPECT_FALSE(P->IsPrecisionStored());
  Edit->SetValue(1.0 / 3);
  EXPECT_EQ(Edit->Text(), "0.333333333333333");
  // A new precision reformats the current value at once, without another SetValue.
  P->SetPrecision(4);
  EXPECT_EQ(Edit->Text(), "0.3333");
  EXPECT_EQ(Edit->Calculator()->Precision(), 4);
  // 30 is out of range and falls back to 15, yet the property still counts as stored, unlike the
  // untouched default.
  P->SetPrecision(30);
  EXPECT_EQ(P->Precision(), 15);
  EXPECT_TRUE(P->IsPrecisionStored());
}

TEST_F(CalcEditTest, TextConversionAndValidity) {
  auto* P = Edit->Properties();
  Variant V;
  // Blank and unreadable texts both convert to Null, not to zero.
  Edit->DisplayValueToEditValue(Variant(String("  ")), V);
  EXPECT_TRUE(V.IsNull());
  Edit->DisplayValueToEditValue(Variant(String("abc")), V);
  EXPECT_TRUE(V.IsNull());
  Edit->DisplayValueToEditValue(Variant(String("2.5")), V);
  EXPECT_EQ(V.AsDouble(), 2.5);
  Variant S = Variant(String("3.5")), Bad = Variant(String("3,5x")), Flag = Variant(true);
  EXPECT_TRUE(P->IsEditValueValid(S, false));
  EXPECT_FALSE(P->IsEditValueValid(Bad, false));
  EXPECT_FALSE(P->IsEditValueValid(Flag, false));
  double D = 0;
  EXPECT_TRUE(TcxCustomCalcEditProperties::TextToNumber("0", D));
  // 1e400 is well formed but exceeds the largest double, about 1.8e308.
  EXPECT_FALSE(TcxCustomCalcEditProperties::TextToNumber("1e400", D));
  // Null reads as 0 through Value but shows an empty text, unlike the initial "0".
  Edit->SetEditValue(Null());
  EXPECT_EQ(Edit->Value(), 0);
  EXPECT_EQ(Edit->Text(), "");
}

// Every number text is valid for the calc editor itself; an edit mask (its own, or its field's)
// still has the last word, as in any masked editor.
TEST_F(CalcEditTest, AnEditMaskStillRefusesATextItDoesNotComplete) {
  std::vector<String> Errors;
  Application->SetOnException([&](TObject*, const Exception& E) { Errors.push_back(E.Message()); });
  Edit->Properties()->SetMaskKind(emkRegExpr);
  Edit->Properties()->SetEditMask("\\d{3}");
  Edit->SetEditValue(Null());
  Edit->SetFocus();
  H.RunUntilIdle();
  Type("12");
  EXPECT_EQ(Edit->Text(), "12");
  // The mask lets the partial "12" be typed; the check for three digits comes when Tab tries to
  // leave.
  Key(VK_TAB);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], cxLoadResourceString(&scxSEditInvalidValue));
  EXPECT_TRUE(Edit->Focused());
  // Completed, the text passes and becomes the value.
  Errors.clear();
  // Puts the caret at the end with nothing selected, so "3" extends "12" to "123" instead of
  // replacing it.
  Edit->SetSelection(int(Edit->Text().size()), 0);
  Type("3");
  Key(VK_TAB);
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Edit->Value(), 123);
  Application->SetOnException(nullptr);
}

TEST_F(CalcEditTest, PasteGoesThroughTheCalculatorAndReadOnlyKeepsThePopupShut) {
  Edit->SetFocus();
  H.RunUntilIdle();
  Clipboard()->SetAsText("$12.5");
  Edit->PasteFromClipboard();
  EXPECT_EQ(Edit->Text(), "12.5");
  // A thousands separator is not accepted: the paste gives 0, neither 1000 nor the earlier 12.5.
  Clipboard()->SetAsText("1,000");
  Edit->PasteFromClipboard();
  EXPECT_EQ(Edit->Text(), "0");

  Edit->Properties()->SetReadOnly(true);
  // Clicks directly because OpenPopup would assert that the popup opened.
  H.Click(DropButton());
  H.RunUntilIdle();
  EXPECT_FALSE(Edit->DroppedDown());
}

TEST_F(CalcEditTest, TheKindIsRegistered) {
  const int I = GetRegisteredEditProperties()->IndexOfClass(TcxCalcEditProperties::StaticClass());
  // Stops here on a negative index, which must not reach Descriptions.
  ASSERT_GE(I, 0);
  EXPECT_EQ(GetRegisteredEditProperties()->Descriptions(I),
            "CalcEdit|Represents an edit control with a dropdown calculator window");
}

}  // namespace
