// A press on the cell's drop-down button that is dragged into the opened list picks there.
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "eh/editors/PopupListboxEh.h"
#include "eh/editors/ToolCtrlsEh.h"
#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhInplace.h"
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

}  // namespace
