/*
 * Checks an editor with embedded buttons: mouse clicks must report the right button index, and the
 * button list must survive streaming. The fixture puts the editor on a form; the streaming test
 * writes that form out and inspects the editor it finds by name in a second one.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors-extra/cxButtonEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

struct ButtonEditForm : ::testing::Test {
  THarness H;
  // Declared after H, so the form is destroyed while the harness still exists.
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 300, 120));
  TcxButtonEdit* Make(TForm* AForm, const char* AName) {
    auto* E = new TcxButtonEdit(AForm);
    E->AfterConstruction();
    E->SetParent(AForm);
    E->SetName(AName);
    E->SetBounds(10, 10, 200, 21);
    return E;
  }
  // Writes Form and reads the stream into a new form.
  std::unique_ptr<TForm> RoundTrip() {
    TMemoryStream Stream;
    TWriter Writer(&Stream);
    Writer.WriteRootComponent(Form.get());
    // Writing leaves the position at the end, and the reader has to start from 0.
    Stream.SetPosition(0);
    auto Copy = MakeTestForm(Rect(0, 0, 300, 120));
    TReader Reader(&Stream);
    Reader.ReadRootComponent(Copy.get());
    return Copy;
  }
};

TEST_F(ButtonEditForm, ButtonClickReportsTheButtonIndex) {
  auto* Edit = Make(Form.get(), "PassportEdit");
  Edit->Properties()->Buttons()->Add()->SetKind(bkGlyph);
  Form->Show();
  H.RunUntilIdle();
  std::vector<int> Clicked;
  Edit->Properties()->OnButtonClick = [&](TObject* Sender, int Index) {
    EXPECT_EQ(Sender, Edit);
    Clicked.push_back(Index);
  };
  // Clicking 1 before 0 tells a real index from a running count of clicks, which would give 0, 1.
  for (int I : {1, 0}) {
    const TRect B = Edit->ViewInfo()->Button(I)->Bounds;
    H.Click(Edit->ClientToScreen({(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2}));
    H.RunUntilIdle();
  }
  EXPECT_EQ(Clicked, (std::vector<int>{1, 0}));
}

TEST_F(ButtonEditForm, StoredButtonsReplaceTheDefaultEllipsis) {
  RegisterClasses({TcxButtonEdit::StaticClass(), TForm::StaticClass()});
  Form->SetName("VisaForm");
  auto* Edit = Make(Form.get(), "PassportEdit");
  // Made in code: the default ellipsis button.
  ASSERT_EQ(Edit->Properties()->Buttons()->Count(), 1);
  EXPECT_EQ(Edit->Properties()->Buttons()->GetItem(0)->Kind(), bkEllipsis);
  EXPECT_TRUE(Edit->Properties()->ValidateOnEnter());
  // The first button changes kind too: stored buttons merely appended to a default ellipsis would
  // give three, not two.
  Edit->Properties()->Buttons()->GetItem(0)->SetKind(bkDown);
  Edit->Properties()->Buttons()->Add()->SetKind(bkGlyph);
  auto Copy = RoundTrip();
  auto* Read = dynamic_cast<TcxButtonEdit*>(Copy->FindComponent("PassportEdit"));
  ASSERT_NE(Read, nullptr);
  ASSERT_EQ(Read->Properties()->Buttons()->Count(), 2);
  EXPECT_EQ(Read->Properties()->Buttons()->GetItem(0)->Kind(), bkDown);
  EXPECT_EQ(Read->Properties()->Buttons()->GetItem(1)->Kind(), bkGlyph);

  // An editor whose buttons were all removed comes back without any.
  Edit->Properties()->Buttons()->Clear();
  // A new editor starts with one button, so a count of 0 here shows that the empty list itself was
  // stored.
  auto Bare = RoundTrip();
  auto* None = dynamic_cast<TcxButtonEdit*>(Bare->FindComponent("PassportEdit"));
  ASSERT_NE(None, nullptr);
  EXPECT_EQ(None->Properties()->Buttons()->Count(), 0);
}

}  // namespace
