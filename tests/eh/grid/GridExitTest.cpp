// Leaving the grid for another control: a record only begun is dropped, typed text is kept.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"

namespace {

using namespace gridtest;

// Checks what becomes of a record in progress when focus moves from the grid to another control.
// The fixture shows both controls on one form, and each case starts an insert or an edit, leaves
// the grid, then compares the data set's state and Name field. All cases run on one grid and data
// set, so each sets its option anew and cancels its changes at the end.
class GridExitTest : public ::testing::Test, public TGridFixture {
protected:
  GridExitTest() {
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(0, 385, 100, 14);
    Grid->SetBounds(0, 0, 580, 380);
    Form->Show();
    H.RunUntilIdle();
    Grid->SetFocus();
    H.RunUntilIdle();
  }
  void Leave() {
    Other->SetFocus();
    H.RunUntilIdle();
  }
  // Moves the cursor and leaves it past the last record, so callers must reposition before reading
  // fields.
  int RecordCount() {
    int n = 0;
    for (Tours->First(); !Tours->Eof(); Tours->Next()) ++n;
    return n;
  }
  TEdit* Other = nullptr;
};

TEST_F(GridExitTest, LeavingDropsAnUntouchedNewRecordAndKeepsWhatWasTyped) {
  struct TCase {
    const char* Name;
    bool CancelOnExit;
    std::function<void()> Begin;
    TDataSetState After;
    const char* NameAfter;  // the Name field once the grid is left
  };
  auto typeIntoName = [this](const char* Text) {
    Grid->SetSelectedIndex(1);
    H.Type(Text);
    H.RunUntilIdle();
  };
  // The typing cases hold typeIntoName by reference, so it has to outlive this table.
  const std::vector<TCase> cases = {
      {"untouched new record", true, [this] { Tours->Insert(); }, dsBrowse, "Beijing"},
      {"untouched new record kept without the option", false, [this] { Tours->Insert(); }, dsInsert, ""},
      {"typed into a new record",
       true,
       [&] {
         Tours->Insert();
         typeIntoName("Lhasa");
       },
       dsInsert, "Lhasa"},
      {"typed into a record",
       true,
       [&] {
         Goto(1);
         typeIntoName("Harbin");
       },
       dsEdit, "Harbin"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDataGridOptions options = Grid->Options();
    if (c.CancelOnExit) options.Include(dgoCancelOnExit);
    else options.Exclude(dgoCancelOnExit);
    Grid->SetOptions(options);
    // Makes Beijing the current record, which the first case expects to see again once its insert
    // is dropped.
    Tours->First();
    Grid->SetFocus();
    H.RunUntilIdle();
    c.Begin();
    // Focus in the cell's editor counts as being in the grid.
    ASSERT_TRUE(Grid->Focused() || (Grid->InplaceEditor() != nullptr && Grid->InplaceEditor()->Focused()));
    Leave();
    EXPECT_EQ(Tours->State(), c.After);
    EXPECT_EQ(Tours->FieldByName("Name")->AsString(), c.NameAfter);
    // Ends a pending insert or edit, so the count below finds just the four stored records.
    Tours->Cancel();
    EXPECT_EQ(RecordCount(), 4);
  }
}

}  // namespace
