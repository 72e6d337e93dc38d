#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxFormats.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class CurrencyEditTest : public ::testing::Test {
public:
  TFormatSettings Saved = FormatSettings;
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TcxCurrencyEdit* Edit = nullptr;
  TEdit* Next = nullptr;

  void SetUp() override {
    FormatSettings.DecimalSeparator = '.';
    FormatSettings.ThousandSeparator = ',';
    Broadcast();
    Edit = new TcxCurrencyEdit(Form.get());
    Edit->AfterConstruction();
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 160, 21);
    Next = new TEdit(Form.get());
    Next->SetParent(Form.get());
    Next->SetBounds(10, 200, 100, 21);
    Form->Show();
    Next->SetFocus();
    H.RunUntilIdle();
  }
  void TearDown() override {
    FormatSettings = Saved;
    cxFormatController()->UpdateFormats();
  }
  // The system tells that the regional settings changed.
  void Broadcast() {
    TMessage M;
    M.Msg = WM_SETTINGCHANGE;
    M.LParam = reinterpret_cast<LPARAM>("intl");
    cxFormatController()->WndProc(M);
    H.RunUntilIdle();
  }
  void Focus() {
    Edit->SetFocus();
    H.RunUntilIdle();
  }
  void Type(const String& AText) {
    H.Type(AText);
    H.RunUntilIdle();
  }
  void Retype(const String& AText) {
    Edit->SelectAll();
    Type(AText);
  }
};

TEST_F(CurrencyEditTest, TypingKeepsANumberWithinTheDecimalPlaces) {
  Focus();
  struct Case {
    const char* Typed;
    const char* Text;
  } Cases[] = {{"12.345", "12.34"}, {"-", "-"}, {"-7a", "-7"}, {"1,5", "1.5"}, {"3..1", "3.1"}};
  for (const Case& C : Cases) {
    Retype(C.Typed);
    EXPECT_EQ(Edit->Text(), C.Text) << C.Typed;
  }
  Retype("12.34");
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->EditValue(), Variant(12.34));
}

// Once the text held a decimal separator only the fraction digits were checked, so a sign or
// a bare exponent could follow and leaving the field lost the amount.
TEST_F(CurrencyEditTest, KeysThatWouldBreakTheNumberAfterTheSeparatorAreRefused) {
  struct Case {
    const char* Typed;
    const char* Text;
    double Stored;
  } Cases[] = {{"12.5+", "12.5", 12.5}, {"1.-", "1.", 1},      {"1.5E", "1.5", 1.5},   {"1.5e", "1.5", 1.5},
               {"2.5-3", "2.53", 2.53}, {"4.+1", "4.1", 4.1}, {"1.5E3", "1.53", 1.53}, {"7.2.", "7.2", 7.2}};
  for (const Case& C : Cases) {
    Focus();
    Retype(C.Typed);
    EXPECT_EQ(Edit->Text(), C.Text) << C.Typed;
    H.Key(VK_TAB);
    H.RunUntilIdle();
    EXPECT_EQ(Edit->EditValue(), Variant(C.Stored)) << C.Typed;
  }
  // An exponent fits where it completes a number: put between the fraction digit and the
  // exponent digit, only the digit before it counts against the decimal places.
  Focus();
  Retype("1.53");
  Edit->SetSelStart(3);
  Edit->SetSelLength(0);
  Type("E");
  EXPECT_EQ(Edit->Text(), "1.5E3");
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->EditValue(), Variant(1500.0));
}

// An amount below one is typed starting with its decimal separator: the bare separator (with
// or without a sign) is no number yet, but it is the only way to begin ".5".
TEST_F(CurrencyEditTest, AnAmountMayBeginWithTheDecimalSeparator) {
  struct Case {
    const char* Typed;
    const char* Text;
    double Stored;
  } Cases[] = {{".5", ".5", 0.5}, {"-.25", "-.25", -0.25}, {",75", ".75", 0.75}, {".123", ".12", 0.12}};
  for (const Case& C : Cases) {
    Focus();
    Retype(C.Typed);
    EXPECT_EQ(Edit->Text(), C.Text) << C.Typed;
    H.Key(VK_TAB);
    H.RunUntilIdle();
    EXPECT_EQ(Edit->EditValue(), Variant(C.Stored)) << C.Typed;
  }
  // A separator alone is left as typed; leaving the field reads it as no amount.
  Focus();
  Retype("-.");
  EXPECT_EQ(Edit->Text(), "-.");
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_TRUE(Edit->EditValue().IsNull());
  // Without fraction places the separator still opens no fraction digit.
  Edit->Properties()->SetDecimalPlaces(0);
  Focus();
  Retype(".5");
  EXPECT_EQ(Edit->Text(), ".");
}

TEST_F(CurrencyEditTest, SeparatorsFollowTheLocale) {
  FormatSettings.DecimalSeparator = ',';
  FormatSettings.ThousandSeparator = '.';
  Focus();
  Retype("2.5");
  EXPECT_EQ(Edit->Text(), "2,5");
  // A thousands separator typed while it is allowed stays itself and must keep a number.
  FormatSettings.DecimalSeparator = '.';
  FormatSettings.ThousandSeparator = ',';
  Edit->Properties()->SetUseThousandSeparator(true);
  Retype("1,");
  EXPECT_EQ(Edit->Text(), "1");
}

TEST_F(CurrencyEditTest, NullAndItsText) {
  Edit->Properties()->SetNullString("(none)");
  Edit->SetEditValue(Null());
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "(none)");
  Focus();
  EXPECT_EQ(Edit->Text(), "");
  Variant V;
  Edit->DisplayValueToEditValue(Variant(String("(none)")), V);
  EXPECT_TRUE(V.IsNull());

  // Not nullable: an empty text is 0, and null shows "0".
  Next->SetFocus();
  H.RunUntilIdle();
  Edit->Properties()->SetNullable(false);
  Edit->SetEditValue(Null());
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "0");
  Focus();
  Retype("5");
  H.Key(VK_BACK);
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->EditValue(), Variant(0.0));
}

TEST_F(CurrencyEditTest, PastingTextThatIsNoNumberKeepsTheOldText) {
  Focus();
  Retype("42");
  Clipboard()->SetAsText("abc");
  H.Key('V', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "42");
  EXPECT_EQ(Edit->GetSelStart(), 0);
  EXPECT_EQ(Edit->GetSelLength(), 2);
  Clipboard()->SetAsText("7.5");
  H.Key('V', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "7.5");
}

TEST_F(CurrencyEditTest, ValueIsClampedOnlyWithinRealBounds) {
  struct Case {
    double Min, Max, Set, Stored;
  } Cases[] = {{0, 100, 150, 100}, {0, 100, -3, 0}, {5, 5, 150, 150}, {0, 0, -3, -3}};
  for (const Case& C : Cases) {
    Edit->Properties()->SetMinValue(C.Min);
    Edit->Properties()->SetMaxValue(C.Max);
    Edit->SetValue(C.Set);
    EXPECT_EQ(Edit->Value(), C.Stored) << C.Min << ".." << C.Max << " " << C.Set;
  }
  Edit->SetEditValue(Variant(String("abc")));
  EXPECT_EQ(Edit->Value(), 0);
  Edit->SetEditValue(Null());
  EXPECT_EQ(Edit->Value(), 0);
}

TEST_F(CurrencyEditTest, ShowsTheLocaleCurrencyUntilAFormatOfItsOwnIsSet) {
  FormatSettings.CurrencyString = "¥";
  FormatSettings.CurrencyDecimals = 2;
  FormatSettings.CurrencyFormat = 0;
  FormatSettings.NegCurrFormat = 1;
  Broadcast();
  Edit->SetValue(1234.5);
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "¥1,234.50");
  H.SaveScreen("currency_edit.png");
  // A change of the regional settings shows at once.
  FormatSettings.CurrencyString = "$";
  FormatSettings.CurrencyFormat = 3;
  Broadcast();
  EXPECT_EQ(Edit->Text(), "1,234.50 $");
  Edit->Properties()->SetDisplayFormat("0.0");
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Text(), "1234.5");
  FormatSettings.CurrencyString = "€";
  Broadcast();
  EXPECT_EQ(Edit->Text(), "1234.5");
  // Editing shows the plain number.
  Focus();
  EXPECT_EQ(Edit->Text(), "1234.5");
}

TEST_F(CurrencyEditTest, RegisteredAsCurrencyEdit) {
  const int I = GetRegisteredEditProperties()->IndexOfClass(TcxCurrencyEditProperties::StaticClass());
  ASSERT_GE(I, 0);
  EXPECT_EQ(GetRegisteredEditProperties()->Descriptions(I),
            "CurrencyEdit|Represents an editor enabling editing currency data");
  EXPECT_TRUE(Edit->Properties()->ValidateOnEnter());
  EXPECT_EQ(Edit->Properties()->DecimalPlaces(), 2);
  EXPECT_TRUE(Edit->Properties()->Nullable());
}

}  // namespace
