// Clicks on the data cells of the database table view: the release is the click the
// application hears of, and what a click opens in an editable view.
#include <memory>
#include <vector>

#include "GridFixture.h"
#include "suite/editors/cxCheckBox.h"

namespace {

using gridtest::GridFixture;

class CellClickTest : public GridFixture {
protected:
  std::vector<String> Events;

  void SetUp() override {
    MakeGrid(8);
    View->OptionsData()->Editing = true;
    // The handler is given the cell clicked: its record and its item.
    TcxGridCellClickEvent Handler = [this](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo* ACellViewInfo,
                                           TMouseButton, TShiftState, bool&) {
      Events.push_back("click " + std::to_string(ACellViewInfo->GridRecord()->Index()) + " " +
                       std::to_string(ACellViewInfo->Item()->Index()));
    };
    View->OnCellClick = Handler;
    Site()->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { Events.push_back("mouse up"); };
  }
  TcxGridEditingController* EC() const { return View->Controller()->EditingController(); }
  TPoint CellPoint(int ARowIndex, int AColumn) const { return CenterOf(RowOf(ARowIndex)->Cells(AColumn)->Bounds); }
};

TEST_F(CellClickTest, TheReleaseIsTheClickAndTheViewHearsOfItBeforeTheSitesMouseUp) {
  H.Advance(1000);
  H.Press(CellPoint(2, 1));
  H.RunUntilIdle();
  EXPECT_TRUE(Events.empty());
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  H.Release(CellPoint(2, 1));
  H.RunUntilIdle();
  EXPECT_EQ(Events, (std::vector<String>{"click 2 1", "mouse up"}));
  // The first click on the cell opened its editor.
  EXPECT_EQ(EC()->EditingItem(), View->Columns(1));
}

TEST_F(CellClickTest, AReleaseOverAnotherCellIsItsClickButEditsNothing) {
  // The press focused row 2; row 4 under the release is told of the click, and as it does not
  // have the focus no editor opens.
  H.Advance(1000);
  H.Press(CellPoint(2, 1));
  H.RunUntilIdle();
  H.Release(CellPoint(4, 2));
  H.RunUntilIdle();
  EXPECT_EQ(Events, (std::vector<String>{"click 4 2", "mouse up"}));
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  EXPECT_FALSE(EC()->IsEditing());
}

TEST_F(CellClickTest, AClickHandlerMayFreeTheGrid) {
  // A list window that closes when a row is clicked frees its grid from the handler.
  View->OnCellClick = [this](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo*, TMouseButton, TShiftState, bool&) {
    delete View;
    View = nullptr;
    delete Level;
    Level = nullptr;
    delete Grid;
    Grid = nullptr;
  };
  H.Advance(1000);
  H.Click(CellPoint(3, 1));
  H.RunUntilIdle();
  EXPECT_EQ(View, nullptr);
  EXPECT_EQ(Form->ControlCount(), 0);
  EXPECT_EQ(Query->FieldByName("Name")->AsString(), "Tour 4");  // the press focused the record
}

TEST_F(CellClickTest, OneClickOnACheckBoxCellChecksIt) {
  // A Boolean column: its check box follows the mouse, so the press that focuses the cell
  // opens the editor and goes on into it, with or without ImmediateEditor.
  Query->Close();
  Conn->Execute("alter table tours add column Paid bit");
  Conn->Execute("update tours set Paid = Id % 2");
  TcxGridDBColumn* Paid = View->CreateColumn();
  Paid->DataBinding()->SetFieldName("Paid");
  Paid->SetWidth(50);
  View->Columns(1)->SetWidth(60);
  Query->Open();
  H.RunUntilIdle();
  ASSERT_NE(dynamic_cast<TcxCheckBoxProperties*>(Paid->GetProperties()), nullptr);
  struct Case {
    bool ImmediateEditor;
    int Row;  // Id Row + 1: not paid
  } Cases[] = {{true, 1}, {false, 3}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.ImmediateEditor ? "ImmediateEditor" : "no ImmediateEditor");
    View->OptionsBehavior()->ImmediateEditor = C.ImmediateEditor;
    ASSERT_EQ(CellText(C.Row, Paid->Index()), "False");
    ASSERT_NE(View->Controller()->FocusedRecordIndex(), C.Row);
    H.Advance(1000);
    H.Press(CellPoint(C.Row, Paid->Index()));
    H.RunUntilIdle();
    ASSERT_EQ(EC()->EditingItem(), Paid);  // open under the press
    auto* Box = dynamic_cast<TcxCustomCheckBox*>(EC()->Edit());
    ASSERT_NE(Box, nullptr);
    EXPECT_FALSE(Box->Checked());
    H.Release(CellPoint(C.Row, Paid->Index()));
    H.RunUntilIdle();
    EXPECT_TRUE(Box->Checked());
    SavePng(C.ImmediateEditor ? "check-box-cell-one-click" : "check-box-cell-one-click-not-immediate");
    H.Key(VK_RETURN);
    H.RunUntilIdle();
    H.Key(VK_DOWN);
    H.RunUntilIdle();
    EXPECT_EQ(CellText(C.Row, Paid->Index()), "True");
  }
}

}  // namespace
