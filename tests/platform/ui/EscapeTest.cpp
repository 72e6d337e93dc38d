// Esc in a modal window: a cancel button takes it, else a window that previews its keys
// may handle it, else the window closes with mrCancel; a control that wants the key (a
// dropped combo list) keeps it, and a window that is not modal stays.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class EscapeTest : public ::testing::Test {
protected:
  void SetUp() override { Application->ResetTerminated(); }
  THarness H;
};

TEST_F(EscapeTest, EscapeCancelsAModalWindow) {
  struct Case {
    const char* Name;
    // Adds what the window holds; the control given focus first.
    std::function<TWinControl*(TForm*)> Fill;
    int Result;
  };
  const Case cases[] = {
      {"an edit and no cancel button",
       [](TForm* F) {
         auto* e = new TEdit(F);
         e->SetParent(F);
         e->SetBounds(10, 10, 100, 21);
         return e;
       },
       mrCancel},
      {"a list box only",
       [](TForm* F) {
         auto* l = new TListBox(F);
         l->SetParent(F);
         l->SetBounds(10, 10, 100, 60);
         l->Items()->Add("一");
         return l;
       },
       mrCancel},
      {"a cancel button of its own",
       [](TForm* F) {
         auto* e = new TEdit(F);
         e->SetParent(F);
         e->SetBounds(10, 10, 100, 21);
         auto* b = new TButton(F);
         b->SetParent(F);
         b->SetBounds(10, 40, 75, 25);
         b->SetCancel(true);
         b->SetModalResult(mrAbort);
         return e;
       },
       mrAbort},
      {"its own Esc in a key preview",
       [](TForm* F) {
         auto* e = new TEdit(F);
         e->SetParent(F);
         e->SetBounds(10, 10, 100, 21);
         F->SetKeyPreview(true);
         F->OnKeyDown = [F](TObject*, Word& Key, TShiftState) {
           if (Key != VK_ESCAPE) return;
           Key = 0;
           F->SetModalResult(mrIgnore);
         };
         return e;
       },
       mrIgnore},
      {"a key preview that lets Esc pass",
       [](TForm* F) {
         auto* e = new TEdit(F);
         e->SetParent(F);
         e->SetBounds(10, 10, 100, 21);
         F->SetKeyPreview(true);
         F->OnKeyDown = [](TObject*, Word&, TShiftState) {};
         return e;
       },
       mrCancel},
  };
  for (const Case& c : cases) {
    auto dialog = MakeTestForm(Rect(100, 100, 400, 300), bsDialog);
    TWinControl* first = c.Fill(dialog.get());
    dialog->SetActiveControl(first);
    bool shown = false;
    H.Then([&] {
      shown = dialog->Visible();
      H.Key(VK_ESCAPE);
      H.RunUntilIdle();
      // A window that Esc left open is closed here so that the test goes on.
      if (dialog->ModalResult() == 0) dialog->SetModalResult(mrNo);
    });
    EXPECT_EQ(dialog->ShowModal(), c.Result) << c.Name;
    EXPECT_TRUE(shown) << c.Name;
  }
}

// While a combo box's list is down, Esc closes the list and leaves the window open; the
// next Esc cancels the window.
TEST_F(EscapeTest, EscapeFirstClosesADroppedList) {
  auto dialog = MakeTestForm(Rect(100, 100, 400, 300), bsDialog);
  auto* combo = new TComboBox(dialog.get());
  combo->SetParent(dialog.get());
  combo->SetBounds(10, 10, 120, 21);
  combo->Items()->Add("北京");
  combo->Items()->Add("上海");
  dialog->SetActiveControl(combo);
  bool droppedBefore = false, droppedAfter = true, openAfterFirst = false;
  H.Then([&] {
    combo->SetDroppedDown(true);
    H.RunUntilIdle();
    droppedBefore = combo->DroppedDown();
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
    droppedAfter = combo->DroppedDown();
    openAfterFirst = dialog->Visible() && dialog->ModalResult() == 0;
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
    if (dialog->ModalResult() == 0) dialog->SetModalResult(mrNo);
  });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_TRUE(droppedBefore);
  EXPECT_FALSE(droppedAfter);
  EXPECT_TRUE(openAfterFirst);
}

// A window that is not modal ignores Esc: nothing asked it to be a dialog.
TEST_F(EscapeTest, EscapeLeavesAWindowThatIsNotModal) {
  auto form = MakeTestForm(Rect(100, 100, 400, 300), bsSizeable);
  auto* e = new TEdit(form.get());
  e->SetParent(form.get());
  e->SetBounds(10, 10, 100, 21);
  form->Show();
  form->SetActiveControl(e);
  H.RunUntilIdle();
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->ModalResult(), 0);
}

}  // namespace
