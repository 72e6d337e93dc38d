#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/DialogService.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class TextEditTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TcxTextEdit* Edit = nullptr;
  TEdit* Next = nullptr;

  void SetUp() override {
    Edit = new TcxTextEdit(Form.get());
    Edit->AfterConstruction();
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 21);
    Next = new TEdit(Form.get());
    Next->SetParent(Form.get());
    Next->SetBounds(10, 100, 100, 21);
    Form->Show();
    H.RunUntilIdle();
  }
  TPoint At(int X, int Y) { return Edit->ClientToScreen({X, Y}); }
  void Focus() {
    H.Click(At(20, 8));
    H.RunUntilIdle();
  }
};

TEST_F(TextEditTest, TypingChangesTextValueAndFiresChangeEvents) {
  int Changes = 0, ValueChanges = 0;
  Edit->Properties()->OnChange = [&](TObject*) { ++Changes; };
  Edit->Properties()->OnEditValueChanged = [&](TObject*) { ++ValueChanges; };
  Focus();
  ASSERT_TRUE(Edit->Focused());
  H.Type("abc");
  H.RunUntilIdle();
  // Typing changes the text; the value follows when the text is validated.
  EXPECT_EQ(Edit->Text(), "abc");
  EXPECT_TRUE(Edit->EditValue().IsNull());
  EXPECT_TRUE(Edit->EditModified());
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(ValueChanges, 0);
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_TRUE(Next->Focused());
  EXPECT_FALSE(Edit->EditModified());
  EXPECT_EQ(Edit->EditValue(), Variant("abc"));
  EXPECT_EQ(ValueChanges, 1);
}

}  // namespace
