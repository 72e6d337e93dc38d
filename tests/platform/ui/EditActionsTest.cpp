// The standard edit actions: they work on the focused edit only, enabled by its selection,
// text and the clipboard, and a read-only edit keeps its text.
#include <gtest/gtest.h>

#include "platform/ui/ActnList.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/StdActns.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

// The form and the harness come from TControlTest. The actions are given no edit to work on, so
// they have to find it through the focus.
class EditActionsTest : public ::testing::Test, public TControlTest {
protected:
  TEdit* First = nullptr;
  TEdit* Second = nullptr;
  TActionList* List = nullptr;
  TEditCut* Cut = nullptr;
  TEditCopy* Copy = nullptr;
  TEditPaste* Paste = nullptr;
  TEditSelectAll* SelectAll = nullptr;
  TEditDelete* Delete = nullptr;

  void SetUp() override {
    First = Add<TEdit>(Form.get(), Bounds(10, 10, 120, 21));
    Second = Add<TEdit>(Form.get(), Bounds(10, 40, 120, 21));
    First->SetText("杭州西湖");
    Second->SetText("Suzhou");
    List = new TActionList(Form.get());
    Cut = Make<TEditCut>();
    Copy = Make<TEditCopy>();
    Paste = Make<TEditPaste>();
    SelectAll = Make<TEditSelectAll>();
    Delete = Make<TEditDelete>();
    ShowForm();
    Focus(First);
  }
  template <class A>
  A* Make() {
    auto* a = new A(Form.get());
    a->SetActionList(List);
    return a;
  }
  void Focus(TEdit* E) {
    E->SetFocus();
    H.RunUntilIdle();
  }
  static void Select(TEdit* E, int Start, int Length) {
    E->SetSelStart(Start);
    E->SetSelLength(Length);
  }
  // Gives one digit per action in the order Cut, Copy, Paste, SelectAll, Delete. Update must run
  // first, because it brings the enabled state in line with the edit and the clipboard. The casts
  // give the list a single element type.
  String EnabledStates() {
    String s;
    for (TCustomAction* a : {static_cast<TCustomAction*>(Cut), static_cast<TCustomAction*>(Copy),
                             static_cast<TCustomAction*>(Paste), static_cast<TCustomAction*>(SelectAll),
                             static_cast<TCustomAction*>(Delete)}) {
      a->Update();
      s += a->Enabled() ? '1' : '0';
    }
    return s;
  }
};

TEST_F(EditActionsTest, EnabledBySelectionTextAndClipboard) {
  // Cut Copy Paste SelectAll Delete
  Clipboard()->SetAsText("x");
  Select(First, 0, 0);
  EXPECT_EQ(EnabledStates(), "00110");
  Select(First, 1, 2);
  EXPECT_EQ(EnabledStates(), "11111");
  Clipboard()->Clear();
  EXPECT_EQ(EnabledStates(), "11011");
  // With neither text nor clipboard contents, SelectAll and Paste have nothing to work on either.
  First->SetText("");
  EXPECT_EQ(EnabledStates(), "00000");
}

TEST_F(EditActionsTest, CommandsChangeOnlyTheFocusedEdit) {
  // Gives the unfocused edit a selection too, so that a command sent to the wrong edit would alter
  // "Suzhou".
  Select(Second, 0, 3);
  Select(First, 0, 2);
  ASSERT_TRUE(Copy->Execute());
  EXPECT_EQ(Clipboard()->AsText(), "杭州");
  ASSERT_TRUE(Cut->Execute());
  EXPECT_EQ(First->Text(), "西湖");
  // The cut left two characters, so position 2 is the end and the paste appends.
  Select(First, 2, 0);
  ASSERT_TRUE(Paste->Execute());
  EXPECT_EQ(First->Text(), "西湖杭州");
  ASSERT_TRUE(SelectAll->Execute());
  // Counted in characters, not in UTF-8 bytes, which would be 12.
  EXPECT_EQ(First->SelLength(), 4);
  Select(First, 0, 2);
  ASSERT_TRUE(Delete->Execute());
  EXPECT_EQ(First->Text(), "杭州");
  EXPECT_EQ(Second->Text(), "Suzhou");

  Focus(Second);
  Select(Second, 0, 3);
  ASSERT_TRUE(Delete->Execute());
  EXPECT_EQ(Second->Text(), "hou");
  EXPECT_EQ(First->Text(), "杭州");
}

TEST_F(EditActionsTest, ReadOnlyEditKeepsItsText) {
  First->SetReadOnly(true);
  Clipboard()->SetAsText("x");
  Select(First, 0, 2);
  // Cut, Paste and Delete run before Copy, so the selection has to come through their refusals
  // intact for Copy to find it.
  Cut->Execute();
  Paste->Execute();
  Delete->Execute();
  EXPECT_EQ(First->Text(), "杭州西湖");
  Copy->Execute();
  EXPECT_EQ(Clipboard()->AsText(), "杭州");
}

}  // namespace
