// Leaving a grid while a record is being inserted: an untouched new record goes with
// OptionsData.CancelOnExit, one the user typed into stays with its value, and the grid hears
// that the focus left it also when the in-place editor had the focus.
#include <memory>

#include "GridFixture.h"
#include "platform/ui/StdCtrls.h"
#include "suite/editors/cxTextEdit.h"

namespace cancel_on_exit_test {

class CancelOnExitTest : public gridtest::GridFixture {
protected:
  TEdit* Other = nullptr;
  void SetUp() override {
    Other = PlaceOtherEdit();
    MakeGrid(8);
    View->OptionsData()->Editing = true;
    View->OptionsData()->Inserting = true;
    // A click focuses the cell; F2 opens its editor.
    View->OptionsBehavior()->ImmediateEditor = false;
  }
  TcxGridEditingController* EC() const { return View->Controller()->EditingController(); }
  int Rows() const { return View->ViewData()->RecordCount(); }
  void Key(Word AKey) {
    H.Key(AKey);
    H.RunUntilIdle();
  }
  void ClickCell(int ARowIndex, int AColumn) {
    H.Advance(1000);
    H.Click(CenterOf(RowOf(ARowIndex)->Cells(AColumn)->Bounds));
    H.RunUntilIdle();
  }
  void LeaveGrid() {
    Other->SetFocus();
    H.RunUntilIdle();
  }
};

TEST_F(CancelOnExitTest, LeavingTheGridDropsOnlyAnUntouchedNewRecordAndOnlyWithTheOption) {
  struct Case {
    const char* Name;
    bool CancelOnExit;
    bool OpenEditor;    // the new record's cell shows its editor when the focus leaves
    const char* Typed;  // typed into it; empty: nothing
    bool Dropped;
  };
  const Case Cases[] = {
      {"untouched, from the row", true, false, "", true},
      {"untouched, from the editor", true, true, "", true},
      {"typed into", true, true, "New tour", false},
      {"untouched, option off", false, false, "", false},
      {"untouched editor, option off", false, true, "", false},
  };
  for (const Case& C : Cases) {
    View->OptionsData()->CancelOnExit = C.CancelOnExit;
    ClickCell(2, 1);
    ASSERT_TRUE(Site()->Focused()) << C.Name;
    Key(VK_INSERT);
    ASSERT_TRUE(View->DataController()->IsEditing()) << C.Name;
    ASSERT_EQ(Rows(), 9) << C.Name;
    if (C.OpenEditor) {
      Key(VK_F2);
      ASSERT_TRUE(EC()->IsEditing()) << C.Name;
      ASSERT_TRUE(EC()->Edit()->Focused()) << C.Name;
    }
    if (*C.Typed) {
      H.Type(C.Typed);
      H.RunUntilIdle();
    }
    LeaveGrid();
    ASSERT_TRUE(Other->Focused()) << C.Name;
    EXPECT_FALSE(EC()->IsEditing()) << C.Name;
    EXPECT_EQ(View->DataController()->IsEditing(), !C.Dropped) << C.Name;
    EXPECT_EQ(Rows(), C.Dropped ? 8 : 9) << C.Name;
    if (*C.Typed) {
      // The editor's value went into the record that stays.
      EXPECT_EQ(VarToStr(View->DataController()->GetEditValue(1, evsValue)), C.Typed) << C.Name;
    }
    // Back to a clean table for the next case.
    View->DataController()->Cancel();
    H.RunUntilIdle();
    ASSERT_EQ(Rows(), 8) << C.Name;
  }
}

// An existing record being edited is never cancelled by leaving: its typed value stays.
TEST_F(CancelOnExitTest, AnEditedRecordKeepsItsValueWhenTheFocusLeaves) {
  ClickCell(1, 1);
  Key(VK_F2);
  ASSERT_TRUE(EC()->IsEditing());
  Key(VK_END);
  H.Type("X");
  H.RunUntilIdle();
  LeaveGrid();
  EXPECT_FALSE(EC()->IsEditing());
  EXPECT_EQ(Rows(), 8);
  ASSERT_TRUE(View->DataController()->IsEditing());
  EXPECT_EQ(VarToStr(View->DataController()->GetEditValue(1, evsValue)), "Tour 2X");
}

// The focus leaving from the in-place editor reaches the grid as it does from the site:
// the focused row is drawn inactive afterwards, and active again once the grid has the
// focus back.
TEST_F(CancelOnExitTest, TheFocusLeavingFromTheEditorReachesTheGrid) {
  const TColor Selection = View->GetPainter()->DefaultSelectionColor();
  for (bool FromEditor : {false, true}) {
    ClickCell(1, 2);
    if (FromEditor) {
      Key(VK_F2);
      ASSERT_TRUE(EC()->IsEditing());
      ASSERT_TRUE(EC()->Edit()->Focused());
    }
    LeaveGrid();
    EXPECT_FALSE(Grid->IsFocused()) << FromEditor;
    EXPECT_NE(RowOf(1)->Cells(1)->Params.Color, Selection) << FromEditor;
    Site()->SetFocus();
    H.RunUntilIdle();
    EXPECT_EQ(RowOf(1)->Cells(1)->Params.Color, Selection) << FromEditor;
    View->DataController()->Cancel();
  }
}

}  // namespace cancel_on_exit_test
