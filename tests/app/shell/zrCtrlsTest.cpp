#include <gtest/gtest.h>

#include "app/shell/BaseForms.h"
#include "app/shell/zrCtrls.h"
#include "platform/gfx/Colors.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Harness.h"

namespace {

class zrCtrlsTest : public ::testing::Test {
protected:
  THarness H;
  TFormatSettings SavedSettings = FormatSettings;
  TaFrm* Form = nullptr;
  TzrEdit* A = nullptr;
  TzrEdit* B = nullptr;
  TzrEdit* C = nullptr;

  void SetUp() override {
    Application->ResetTerminated();
    FormatSettings.DateSeparator = '-';
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.TimeSeparator = ':';
    FormatSettings.LongDateFormat = "yyyy-mm-dd hh:nn:ss";
    Form = new TaFrm(nullptr);
    Form->SetPosition(poScreenCenter);
    Form->SetBounds(0, 0, 300, 200);
    A = MakeEdit(10);
    B = MakeEdit(40);
    C = MakeEdit(70);
    Form->Show();
    A->SetFocus();
    H.RunUntilIdle();
  }
  void TearDown() override {
    delete Form;
    FormatSettings = SavedSettings;
  }
  TzrEdit* MakeEdit(int Top) {
    auto* e = new TzrEdit(Form);
    e->SetParent(Form);
    e->SetBounds(10, Top, 150, 21);
    e->SetTabStop(true);
    return e;
  }
  TWinControl* Focused() { return Form->ActiveControl(); }
  // Types Keys into a fresh edit of the given type that starts with Text.
  String TypeInto(TEditType Type, const String& Text, const String& Keys) {
    A->SetEditType(Type);
    A->SetText(Text);
    A->SetSelStart(static_cast<int>(Text.size()));
    H.Type(Keys);
    H.RunUntilIdle();
    return A->Text();
  }
};

TEST_F(zrCtrlsTest, EnterMovesToTheNextControlAndShiftEnterBack) {
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), B);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), C);
  H.Key(VK_RETURN, /*Shift=*/true);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), B);
  EXPECT_EQ(B->Text(), "");  // the key was swallowed, not typed

  // Without TabOnEnter the key stays in the edit.
  B->SetTabOnEnter(false);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), B);
}

TEST_F(zrCtrlsTest, NumericEditsRefuseWhatIsNoNumber) {
  struct Case {
    TEditType Type;
    const char* Start;
    const char* Typed;
    const char* Result;
  };
  const Case cases[] = {
      {etNumber, "0", "0", "0"},      // a second leading zero is refused
      {etNumber, "0", "5", "05"},     // any other digit passes
      {etNumber, "0.", "0", "0.0"},   // after the point every digit passes
      {etNumber, "", ".", ""},        // no point in an empty edit
      {etNumber, "1.5", ".", "1.5"},  // nor a second point
      {etNumber, "", "-1a2", "12"},   // no minus sign, no letters
      {etInteger, "", "1.5x", "15"},
      {etFree, "", "a-.", "a-."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Start << " + " << c.Typed);
    EXPECT_EQ(TypeInto(c.Type, c.Start, c.Typed), c.Result);
  }
  // Backspace passes the filters.
  TypeInto(etInteger, "12", "");
  H.Key(VK_BACK);
  H.RunUntilIdle();
  EXPECT_EQ(A->Text(), "1");
}

TEST_F(zrCtrlsTest, TypedValuesAndTheirErrorTexts) {
  A->SetText("12a");
  try {
    A->AsInteger();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "\"12a\" 不是有效的整数.");
  }
  A->SetText("1,5");
  try {
    A->AsDouble();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "\"1,5\" 不是有效的数字.");
  }
  A->SetText("2013-02-30");
  try {
    A->AsDate();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "\"2013-02-30\" 不是有效的日期.");
  }
  try {
    A->SetAsDate(Variant("明天"));
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "\"明天\" 不是有效的日期.");
  }

  // Empty reads 0 or Null; 0 and Null write empty.
  A->SetText("");
  EXPECT_EQ(A->AsInteger(), 0);
  EXPECT_EQ(A->AsDouble(), 0);
  EXPECT_TRUE(VarIsNull(A->AsDate()));
  EXPECT_TRUE(VarIsNull(A->AsDateTime()));
  EXPECT_TRUE(VarIsNull(A->AsVariant()));
  A->SetText("x");
  A->SetAsInteger(0);
  EXPECT_EQ(A->Text(), "");
  A->SetText("x");
  A->SetAsDouble(0);
  EXPECT_EQ(A->Text(), "");
  A->SetText("x");
  A->SetAsDate(Null());
  EXPECT_EQ(A->Text(), "");

  // Values round-trip in the program's date formats.
  A->SetAsInteger(42);
  EXPECT_EQ(A->Text(), "42");
  A->SetAsDouble(1.25);
  EXPECT_EQ(A->Text(), "1.25");
  TDateTime when = EncodeDate(2013, 1, 19) + EncodeTime(8, 30, 5, 0);
  A->SetAsDate(VarFromDateTime(when));
  EXPECT_EQ(A->Text(), "2013-01-19");
  EXPECT_EQ(A->AsDate().AsDouble(), EncodeDate(2013, 1, 19));
  A->SetAsDateTime(VarFromDateTime(when));
  EXPECT_EQ(A->Text(), "2013-01-19 08:30:05");
  EXPECT_NEAR(A->AsDateTime().AsDouble(), when, 1e-8);

  // AsVariant follows the edit type; its conversion errors are the runtime's own.
  A->SetEditType(etInteger);
  A->SetAsVariant(7);
  EXPECT_EQ(A->AsVariant().AsInteger(), 7);
  A->SetText("7x");
  EXPECT_THROW(A->AsVariant(), EConvertError);
  A->SetEditType(etNumber);
  A->SetAsVariant(2.5);
  EXPECT_EQ(A->Text(), "2.5");
  EXPECT_EQ(A->AsVariant().AsDouble(), 2.5);
  A->SetEditType(etFree);
  A->SetAsVariant("北京");
  EXPECT_EQ(VarToStr(A->AsVariant()), "北京");
}

TEST_F(zrCtrlsTest, FocusedEditTakesTheEntryColourAndGivesItBack) {
  B->SetColor(clWindow);
  C->SetColor(clWhite);
  C->SetReadOnly(true);
  B->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(B->Color(), zrColorOnEnter);
  C->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(B->Color(), clWindow);
  EXPECT_EQ(C->Color(), zrColorOnReadOnly);
  A->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(C->Color(), clWhite);

  // An edit that takes its parent's colour keeps it.
  B->SetParentColor(true);
  TColor parent = B->Color();
  B->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(B->Color(), parent);
}

}  // namespace
