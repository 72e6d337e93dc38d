// A host form's actions reach the grid: data-set actions work on the grid's data source
// whether or not it has the focus; edit actions run the grid's clipboard commands while it
// has the focus, under its EditActions and as its Can* tests allow.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"
#include "platform/dbctrls/DBActns.h"
#include "platform/rtl/DialogService.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/StdActns.h"
#include "platform/ui/StdCtrls.h"

namespace {

using namespace gridtest;

class GridActionsTest : public ::testing::Test, public TGridFixture {
protected:
  // Builds a form with two possible focus holders, the grid and a plain edit placed below it. All
  // five edit actions start enabled, multi-selection is on and delete confirmation is off, so a
  // test only has to switch off what it examines. The form is shown before the focus is set.
  GridActionsTest() {
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(0, 385, 100, 14);
    Grid->SetBounds(0, 0, 580, 380);
    Grid->SetEditActions(TEditActionsEh{eaCutEh, eaCopyEh, eaPasteEh, eaDeleteEh, eaSelectAllEh});
    Grid->SetOptions(TDataGridOptions(Grid->Options()).Include(dgoMultiSelect).Exclude(dgoConfirmDelete));
    List = new TActionList(Form.get());
    Form->Show();
    H.RunUntilIdle();
    FocusGrid();
  }
  template <class A>
  A* NewAction() {
    // The form owns the action, so tests never delete it. No data source or target control is
    // assigned, which leaves the action to find the grid by itself.
    auto* a = new A(Form.get());
    a->SetActionList(List);
    return a;
  }
  void FocusGrid() {
    Grid->SetFocus();
    // Pending messages are processed before returning, so the checks see the focus change
    // completed.
    H.RunUntilIdle();
  }
  void FocusOther() {
    Other->SetFocus();
    H.RunUntilIdle();
  }
  // Adds to the selection row by row, and the last id given stays the current record.
  void SelectRows(std::initializer_list<int> Ids) {
    for (int id : Ids) {
      Goto(id);
      Grid->SelectedRows()->SelectCurrentRow(true);
    }
  }
  int Id() { return Tours->FieldByName("Id")->AsInteger(); }
  TEdit* Other = nullptr;
  TActionList* List = nullptr;
};

TEST_F(GridActionsTest, DataSetActionsMoveTheGridsRecordWithOrWithoutTheFocus) {
  auto* prior = NewAction<TDataSetPrior>();
  auto* next = NewAction<TDataSetNext>();
  auto* last = NewAction<TDataSetLast>();
  auto* edit = NewAction<TDataSetEdit>();
  auto* cancel = NewAction<TDataSetCancel>();
  // Each pass returns to the first record and ends in dsBrowse, so the second one repeats the same
  // steps with only the focus changed.
  for (bool focused : {true, false}) {
    SCOPED_TRACE(focused ? "grid focused" : "another edit focused");
    if (focused) FocusGrid(); else FocusOther();
    Tours->First();
    H.RunUntilIdle();
    // Enabled is only recalculated by Update, so each check of it needs a call just before.
    prior->Update();
    EXPECT_FALSE(prior->Enabled());
    EXPECT_TRUE(next->Execute());
    EXPECT_EQ(Id(), 2);
    prior->Update();
    EXPECT_TRUE(prior->Enabled());
    EXPECT_TRUE(last->Execute());
    EXPECT_EQ(Id(), 4);
    next->Update();
    EXPECT_FALSE(next->Enabled());
    cancel->Update();
    EXPECT_FALSE(cancel->Enabled());
    EXPECT_TRUE(edit->Execute());
    EXPECT_EQ(Tours->State(), dsEdit);
    EXPECT_TRUE(cancel->Execute());
    EXPECT_EQ(Tours->State(), dsBrowse);
  }
}

TEST_F(GridActionsTest, EditActionsRunTheGridsCommandsOnlyWhileItHasTheFocus) {
  auto* copy = NewAction<TEditCopy>();
  auto* paste = NewAction<TEditPaste>();
  auto* selectAll = NewAction<TEditSelectAll>();
  auto* del = NewAction<TEditDelete>();

  // Row 2 is skipped on purpose: the missing "Shanghai" below proves that the copy took the
  // selected rows and not the range between them.
  SelectRows({1, 3});
  Clipboard()->SetAsText("before");
  ASSERT_TRUE(copy->Execute());
  String text = Clipboard()->AsText();
  EXPECT_NE(text.find("Beijing"), String::npos);
  EXPECT_NE(text.find("Xi'an"), String::npos);
  EXPECT_EQ(text.find("Shanghai"), String::npos);

  // Another edit holding the focus takes the command for its own (empty) text.
  FocusOther();
  // A known text is put back first, so an unwanted copy by the grid would show as a change.
  Clipboard()->SetAsText("before");
  copy->Update();
  EXPECT_FALSE(copy->Enabled());
  copy->Execute();
  EXPECT_EQ(Clipboard()->AsText(), "before");
  selectAll->Execute();
  // The grid still has its two rows selected: select all went to the edit. The delete further down
  // relies on this selection surviving the focus changes.
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionRows);

  FocusGrid();
  {
    // Records dialog requests, so an empty call list proves that none was made.
    TScriptedDialogService dialogs;  // no confirmation without dgoConfirmDelete
    ASSERT_TRUE(del->Execute());
    EXPECT_TRUE(dialogs.Calls().empty());
  }
  EXPECT_EQ(Ids(), (std::vector<int>{2, 4}));

  ASSERT_TRUE(selectAll->Execute());
  EXPECT_EQ(Grid->Selection()->SelectionType(), SelectionAll);
  // Drops the whole-grid selection before the paste, which is aimed at a single cell.
  Grid->Selection()->Clear();

  Goto(4);
  Grid->SetSelectedIndex(1);
  Clipboard()->SetAsText("Lhasa");
  ASSERT_TRUE(paste->Execute());
  H.RunUntilIdle();
  // Moves to the record again, so the value is read from it wherever the paste left the cursor.
  Goto(4);
  EXPECT_EQ(Tours->FieldByName("Name")->AsString(), "Lhasa");
}

// Calls the grid's UpdateAction directly, because its return value matters as well as the
// resulting Enabled. Without focus or with the option off the grid declines the action and returns
// false; otherwise it returns true and sets Enabled from its own test.
TEST_F(GridActionsTest, UpdateEnablesAnEditActionAsTheGridsTestAnswers) {
  struct TCase {
    const char* Name;
    // A factory rather than an action, so every case works on a fresh one.
    std::function<TBasicAction*()> Make;
    std::function<void()> Prepare;
    bool Handled;
    bool Enabled;  // when handled
  };
  auto copy = [this] { return NewAction<TEditCopy>(); };
  auto cut = [this] { return NewAction<TEditCut>(); };
  auto paste = [this] { return NewAction<TEditPaste>(); };
  auto selectAll = [this] { return NewAction<TEditSelectAll>(); };
  auto del = [this] { return NewAction<TEditDelete>(); };
  auto nothing = [] {};
  auto rows = [this] { SelectRows({2}); };
  // Returns a function for later use, hence the second pair of parentheses in option(eaCopyEh)().
  // The helper without, in contrast, acts at once.
  auto option = [this](TEditActionEh Off) {
    return [this, Off] { Grid->SetEditActions(TEditActionsEh(Grid->EditActions()).Exclude(Off)); };
  };
  auto column = [this] { Grid->Selection()->Columns()->SelectColumn(Grid->Columns()->ColumnAt(1), false); };
  auto without = [this](TDBGridEhAllowedOperation Op) {
    Grid->SetAllowedOperations(TDBGridEhAllowedOperations(Grid->AllowedOperations()).Exclude(Op));
  };
  auto text = [] { Clipboard()->SetAsText("x"); };
  // Neighbouring cases differ in one condition. Without aoUpdateEh a paste is refused over an
  // existing record but allowed into one being inserted. Delete depends on what is selected: rows
  // need aoDeleteEh, while a column is only cleared and needs aoUpdateEh instead.
  const std::vector<TCase> cases = {
      {"copy without a selection", copy, nothing, true, false},
      {"copy of selected rows", copy, rows, true, true},
      {"copy of a selected column", copy, column, true, true},
      {"copy without its option", copy, [&] { rows(); option(eaCopyEh)(); }, false, false},
      {"copy without the focus", copy, [&] { rows(); FocusOther(); }, false, false},
      {"copy of a closed data set", copy, [&] { rows(); Tours->Close(); }, true, false},
      {"cut without a selection", cut, nothing, true, false},
      {"cut of selected rows", cut, rows, true, true},
      {"cut of selected rows in a read-only grid", cut, [&] { rows(); Grid->SetReadOnly(true); }, true, false},
      {"paste of text", paste, text, true, true},
      {"paste into a read-only grid", paste, [&] { text(); Grid->SetReadOnly(true); }, true, false},
      {"paste over a record without updating", paste, [&] { text(); without(aoUpdateEh); }, true, false},
      {"paste into a new record without updating", paste, [&] { text(); without(aoUpdateEh); Tours->Insert(); }, true,
       true},
      {"paste with an empty clipboard", paste, [] { Clipboard()->Clear(); }, true, false},
      {"paste without its option", paste, [&] { text(); option(eaPasteEh)(); }, false, false},
      {"select all", selectAll, nothing, true, true},
      {"select all without the whole-grid selection", selectAll,
       [this] { Grid->SetAllowedSelections(TDBGridEhAllowedSelections{SelectionRows, SelectionRectangle}); }, true, false},
      {"delete without a selection", del, nothing, true, false},
      {"delete of selected rows", del, rows, true, true},
      {"delete of selected rows without deleting", del, [&] { rows(); without(aoDeleteEh); }, true, false},
      {"clearing a selected column without deleting", del, [&] { column(); without(aoDeleteEh); }, true, true},
      {"clearing a selected column without updating", del, [&] { column(); without(aoUpdateEh); }, true, false},
      {"delete without its option", del, [&] { rows(); option(eaDeleteEh)(); }, false, false},
      // Last: the records are gone for good.
      {"select all of an empty data set", selectAll, [this] { while (!Tours->IsEmpty()) Tours->Delete(); }, true,
       false},
  };
  // Read before the loop, since one case narrows the allowed selections and the default must be
  // restored after it.
  const TDBGridEhAllowedSelections AllSelections = Grid->AllowedSelections();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Reopening comes first: a closed data set is not in dsBrowse either, and the next line would
    // call Cancel on it.
    if (!Tours->Active()) Tours->Open();
    if (Tours->State() != dsBrowse) Tours->Cancel();
    Grid->SetReadOnly(false);
    Grid->SetOptions(TDataGridOptions(Grid->Options()).Include(dgoMultiSelect));
    Grid->SetAllowedOperations(TDBGridEhAllowedOperations{aoInsertEh, aoUpdateEh, aoDeleteEh, aoAppendEh});
    Grid->SetAllowedSelections(AllSelections);
    Grid->SetEditActions(TEditActionsEh{eaCutEh, eaCopyEh, eaPasteEh, eaDeleteEh, eaSelectAllEh});
    Grid->Selection()->Clear();
    // Focus is given before Prepare runs, because some cases move it away there.
    FocusGrid();
    auto* action = dynamic_cast<TCustomAction*>(c.Make());
    ASSERT_NE(action, nullptr);
    c.Prepare();
    // Starting from both values shows that the grid really sets Enabled: an untouched flag would
    // match the expectation in only one of the two passes.
    for (bool before : {true, false}) {
      action->SetEnabled(before);
      EXPECT_EQ(Grid->UpdateAction(action), c.Handled);
      if (c.Handled) {
        EXPECT_EQ(action->Enabled(), c.Enabled);
      }
    }
  }
}

}  // namespace
