#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rtl/DialogService.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Mask.h"
#include "tests/platform/ui/TestForms.h"

namespace {

TEST(FormatMaskTextTest, LaysTheValueIntoThePicture) {
  struct Case {
    const char* Mask;
    const char* Value;
    const char* Want;
  } cases[] = {
      {"000-0000;0;_", "5551234", "555-1234"},
      {"(999)000-0000;1;_", "(010)555-1234", "(010)555-1234"},  // literals kept in the value
      {"000-0000;0;_", "55", "55 -    "},                       // missing characters are blanks
      {">LL-00;0;_", "ab12", "AB-12"},                          // upper case
      {"<LL>L;0;_", "ABc", "abC"},
      {"0000\\-00;0;_", "202612", "2026-12"},                   // an escaped literal
      {"00:00;0;_", "1230", "12:30"},                           // the time separator
      {"000;0;_", "1a2", "1 2"},                                // what does not fit is blank
      {"!999;0;_", "42", " 42"},                                // '!': laid in from the right
      {"!99-99;1;_", "3-45", " 3-45"},
      {"!000;0;_", "1234", "234"},                              // the surplus goes on the left
      {"", "free text", "free text"},                           // no mask
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMaskText(c.Mask, c.Value), c.Want) << c.Mask << " / " << c.Value;
}

class MaskEditTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 300));
  TMaskEdit* Edit = nullptr;
  TEdit* Next = nullptr;
  std::vector<String> Errors;
  TExceptionEvent Previous;

  void SetUp() override {
    Previous = SetOnException([this](TObject*, const Exception& E) { Errors.push_back(E.Message()); });
    Clipboard()->SetAsText("");
    Edit = new TMaskEdit(Form.get());
    Edit->SetBounds(10, 10, 150, 21);
    Edit->SetEditMask("!9999-99-99;1;_");
    Edit->SetParent(Form.get());
    Next = new TEdit(Form.get());
    Next->SetBounds(10, 40, 150, 21);
    Next->SetParent(Form.get());
    Form->Show();
    Edit->SetFocus();
    H.RunUntilIdle();
  }
  void TearDown() override { SetOnException(Previous); }
  void Type(const String& S) {
    H.Type(S);
    H.RunUntilIdle();
  }
  void Key(Word K, bool Shift = false) {
    H.Key(K, Shift);
    H.RunUntilIdle();
  }
};

TEST_F(MaskEditTest, DigitsGoInAndTheCaretSkipsTheLiterals) {
  EXPECT_EQ(Edit->EditText(), "____-__-__");
  Edit->Perform(EM_SETSEL, 0, 0);
  Type("20261");
  EXPECT_EQ(Edit->EditText(), "2026-1_-__");
  EXPECT_EQ(Edit->CaretPos(), 6);
  EXPECT_EQ(Edit->Text(), "2026-1 -  ");  // literals kept, blanks as spaces
  Type("2-");                            // a literal typed where it stands is stepped over
  Type("31");
  EXPECT_EQ(Edit->EditText(), "2026-12-31");
  EXPECT_TRUE(Edit->Modified());
  Key(VK_LEFT);
  Key(VK_LEFT);
  Key(VK_LEFT);  // from 10 over "1", "3" and the literal
  EXPECT_EQ(Edit->CaretPos(), 6);
  Key(VK_BACK);  // blanks the digit before, keeps every place
  EXPECT_EQ(Edit->EditText(), "2026-_2-31");
  EXPECT_EQ(Edit->CaretPos(), 5);
  Key(VK_HOME);
  EXPECT_EQ(Edit->CaretPos(), 0);
}

TEST_F(MaskEditTest, ALetterIsRefusedInADigitPosition) {
  Edit->Perform(EM_SETSEL, 0, 0);
  Type("20x");
  EXPECT_EQ(Edit->EditText(), "20__-__-__");
  EXPECT_EQ(Edit->CaretPos(), 2);
  Type("中");
  EXPECT_EQ(Edit->EditText(), "20__-__-__");
  // A letter position takes Chinese and Latin letters, and no digits.
  Edit->SetEditMask(">LL0;0;_");
  Edit->Perform(EM_SETSEL, 0, 0);
  Type("a1中5");
  EXPECT_EQ(Edit->EditText(), "A中5");
  EXPECT_EQ(Edit->Text(), "A中5");
}

TEST_F(MaskEditTest, LeavingWithABlankRequiredPlaceIsAnError) {
  Edit->SetEditMask("0000-00-00;1;_");
  Edit->Perform(EM_SETSEL, 0, 0);
  Type("2026");
  Key(VK_TAB);
  ASSERT_EQ(Errors, (std::vector<String>{SMaskEditErr}));
  EXPECT_TRUE(Edit->Focused());  // the edit keeps the focus
  EXPECT_EQ(Edit->CaretPos(), 5); // at the first blank required place
  // Esc takes the change back, and then the edit may be left.
  Key(VK_ESCAPE);
  EXPECT_EQ(Edit->EditText(), "____-__-__");
  EXPECT_FALSE(Edit->Modified());
  Key(VK_TAB);
  EXPECT_TRUE(Next->Focused());
  EXPECT_EQ(Errors.size(), 1u);
  // Complete, it may be left too.
  Edit->SetFocus();
  Edit->Perform(EM_SETSEL, 0, 0);
  Type("20261231");
  Key(VK_TAB);
  EXPECT_TRUE(Next->Focused());
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Edit->Text(), "2026-12-31");
}

TEST_F(MaskEditTest, ValuesWithoutLiteralsAndPaste) {
  Edit->SetEditMask("(999)000-0000;0;_");
  Edit->SetText("0105551234");
  EXPECT_EQ(Edit->EditText(), "(010)555-1234");
  EXPECT_EQ(Edit->Text(), "0105551234");
  // A selection typed over: blanked, then filled from its start.
  Edit->Perform(EM_SETSEL, 5, 8);
  Type("9");
  EXPECT_EQ(Edit->EditText(), "(010)9__-1234");
  Clipboard()->SetAsText("87x6");  // pasted as typed: it stops at what does not fit
  Edit->Perform(WM_PASTE);
  EXPECT_EQ(Edit->EditText(), "(010)987-1234");
  // Cut blanks the places and keeps the literals.
  Edit->Perform(EM_SETSEL, 0, 5);
  Edit->Perform(WM_CUT);
  EXPECT_EQ(Clipboard()->AsText(), "(010)");
  EXPECT_EQ(Edit->EditText(), "(___)987-1234");
  // Without a mask it is a plain edit.
  Edit->SetEditMask("");
  Edit->SetText("abc");
  Type("d");
  EXPECT_EQ(Edit->Text(), "dabc");
}

}  // namespace
