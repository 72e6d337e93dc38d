// A press on the cell's drop-down button that is dragged into the opened list picks there.
#include <gtest/gtest.h>

#include <vector>

#include "GridTestSupport.h"
#include "eh/editors/PopupListboxEh.h"
#include "eh/editors/ToolCtrlsEh.h"
#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhInplace.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/WinApi.h"

namespace {

class GridButtonDragTest : public ::testing::Test, public gridtest::TGridFixture {};

TEST_F(GridButtonDragTest, DraggingFromTheButtonIntoTheListPicksTheEntryReleasedOn) {
  Form->Show();
  H.RunUntilIdle();
  TColumnEh* name = Grid->Columns()->ColumnAt(1);
  for (const char* text : {"Dali", "Harbin", "Lhasa", "Sanya"}) name->PickList()->Add(text);
  Grid->SetFocus();
  Grid->SetSelectedIndex(1);
  H.RunUntilIdle();
  H.Key(VK_F2);
  H.RunUntilIdle();
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(Grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  TEditButtonControlEh* button = editor->MainButton();
  ASSERT_TRUE(button != nullptr && button->Visible());
  const TPoint press = button->ClientToScreen({button->Width() / 2, button->Height() / 2});
  H.Press(press);
  H.RunUntilIdle();
  ASSERT_TRUE(editor->ListVisible());
  TPopupListboxEh* list = editor->PickList();
  // Moving over the button itself keeps the button pressed and the list unchosen.
  H.MoveTo({press.X, press.Y + 1});
  H.RunUntilIdle();
  EXPECT_TRUE(editor->ListVisible());
  const TRect item = list->ItemRect(2);
  const TPoint over = list->ClientToScreen({(item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2});
  H.MoveTo(over);
  H.RunUntilIdle();
  H.Release(over);
  H.RunUntilIdle();
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->Text(), "Lhasa");
}

// The entry the editor completes a typed text to: equal, or (partial) starting with it, in
// any letter case; the first one wins.
TEST(GridEditorListEntry, FirstEqualOrStartingEntryInAnyCase) {
  TStringList list;
  for (const char* text : {"Beijing", "Bei", "guilin", "Guilin Li", "桂林"}) list.Add(text);
  struct TCase {
    const char* Text;
    bool Partial;
    int Found;
  };
  const std::vector<TCase> cases = {
      {"bei", false, 1},        {"bei", true, 0},     {"GUILIN", false, 2}, {"Guilin L", true, 3},
      {"Guilin L", false, -1},  {"桂", true, 4},     {"桂", false, -1},     {"Xi'an", true, -1},
      {"", true, 0},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TDBGridInplaceEdit::FindListEntry(&list, c.Text, c.Partial), c.Found) << c.Text << " " << c.Partial;
  EXPECT_EQ(TDBGridInplaceEdit::FindListEntry(nullptr, "Bei", true), -1);
}

}  // namespace
