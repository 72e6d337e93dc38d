#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"

namespace {

using gridtest::TGridFixture;

class SelectionTest : public ::testing::Test, public TGridFixture {
protected:
  TColumnEh* Col(int i) { return Grid->Columns()->ColumnAt(i); }
  // The indexes of the selected columns.
  std::vector<int> Selected() {
    std::vector<int> out;
    TDBGridEhSelectionCols* s = Grid->Selection()->Columns();
    for (int i = 0; i < s->Count(); ++i) out.push_back(s->ColumnAt(i)->Index());
    return out;
  }
  TDBGridEhSelection* Sel() { return Grid->Selection(); }
};

// Which shapes the user may select: none always; the others with several rows selectable and
// the shape allowed; whole rows leave no rectangles or columns.
TEST_F(SelectionTest, AllowedShapesFollowTheOptions) {
  struct TCase {
    const char* Name;
    bool Multi, RowSelect;
    TDBGridEhAllowedSelections Allowed;
    std::vector<bool> Expected;  // none, rows, rectangle, columns, all
  };
  const TDBGridEhAllowedSelections every{SelectionRows, SelectionRectangle, SelectionColumns, SelectionAll};
  const std::vector<TCase> cases = {
      {"single selection", false, false, every, {true, false, false, false, false}},
      {"several", true, false, every, {true, true, true, true, true}},
      {"whole rows", true, true, every, {true, true, false, false, true}},
      {"rows only allowed", true, false, TDBGridEhAllowedSelections{SelectionRows}, {true, true, false, false, false}},
      {"nothing allowed", true, false, TDBGridEhAllowedSelections{}, {true, false, false, false, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDataGridOptions o = Grid->Options() - TDataGridOptions{dgoMultiSelect, dgoRowSelect};
    if (c.Multi) o.Include(dgoMultiSelect);
    if (c.RowSelect) o.Include(dgoRowSelect);
    Grid->SetOptions(o);
    Grid->SetAllowedSelections(c.Allowed);
    std::vector<bool> got;
    for (TDBGridEhSelectionType t : {SelectionNone, SelectionRows, SelectionRectangle, SelectionColumns, SelectionAll})
      got.push_back(Grid->SelectionAllowed(t));
    EXPECT_EQ(got, c.Expected);
  }
}

TEST_F(SelectionTest, ShiftExtensionRetractsOnlyWhatItAdded) {
  TDBGridEhSelectionCols* cols = Sel()->Columns();
  cols->SelectColumn(Col(4), false);  // selected before the shift sequence
  cols->SelectColumn(Col(0), true);
  cols->ExtendToColumn(Col(3));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3, 4}));
  cols->ExtendToColumn(Col(2));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 4}));
  cols->ExtendToColumn(Col(4));  // forward again: 3 comes back, 4 stays
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Sel()->SelectionType(), SelectionColumns);
  EXPECT_EQ(cols->AnchorColumn(), Col(0));
  EXPECT_EQ(cols->ShiftColumn(), Col(4));
}

TEST_F(SelectionTest, ExtendingPastTheAnchorFlipsTheDirection) {
  TDBGridEhSelectionCols* cols = Sel()->Columns();
  cols->SelectColumn(Col(2), false);
  cols->ExtendToColumn(Col(4));
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
  cols->ExtendToColumn(Col(0));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
}

TEST_F(SelectionTest, ToggledOffAnchorMakesShiftDeselect) {
  TDBGridEhSelectionCols* cols = Sel()->Columns();
  cols->SelectColumn(Col(0), false);
  cols->ExtendToColumn(Col(4));
  cols->ToggleColumn(Col(1));  // Ctrl-click: 1 off, it is the anchor now
  EXPECT_EQ(Selected(), (std::vector<int>{0, 2, 3, 4}));
  cols->ExtendToColumn(Col(3));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 4}));
}

TEST_F(SelectionTest, HiddenColumnsAreNeverAddedByARange) {
  Col(2)->SetVisible(false);
  Sel()->Columns()->SelectColumn(Col(0), false);
  Sel()->Columns()->ExtendToColumn(Col(4));
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 3, 4}));
  const TGridRect r = Sel()->CoveredGridRect();
  EXPECT_EQ(r.Left, 1);
  EXPECT_EQ(r.Right, 5);
  EXPECT_EQ(r.Bottom, Grid->RowCount());
  EXPECT_TRUE(Sel()->IsCellSelected(3, Goto(1)));
  EXPECT_FALSE(Sel()->IsCellSelected(2, Goto(1)));
  EXPECT_FALSE(Sel()->IsCellSelected(-1, Goto(1)));
}

TEST_F(SelectionTest, RectangleOfOneCellIsNoSelection) {
  // The covered rows are those of the record window, which needs the grid's window.
  Form->Show();
  H.RunUntilIdle();
  TDBGridEhSelectionRect* r = Sel()->Rect();
  r->SelectCell(1, Goto(2), false);
  EXPECT_EQ(Sel()->SelectionType(), SelectionNone);
  r->SelectCell(3, Goto(4), true);
  EXPECT_EQ(Sel()->SelectionType(), SelectionRectangle);
  EXPECT_EQ(r->GetTopRow(), Goto(2));
  EXPECT_EQ(r->GetBottomRow(), Goto(4));
  EXPECT_EQ(r->GetLeftCol(), 1);
  EXPECT_EQ(r->GetRightCol(), 3);
  struct Case {
    int Col, Id;
    bool Selected;
  } cases[] = {{1, 2, true}, {3, 4, true}, {2, 3, true}, {0, 3, false}, {4, 3, false}, {2, 1, false}};
  for (const Case& c : cases) EXPECT_EQ(Sel()->IsCellSelected(c.Col, Goto(c.Id)), c.Selected) << c.Col << "," << c.Id;
  const TGridRect covered = Sel()->CoveredGridRect();
  EXPECT_EQ(covered, (TGridRect{2, 2, 4, 4}));  // raw columns and rows under the title
  // Extending back onto the anchor cell: a single cell again.
  r->SelectCell(1, Goto(2), true);
  EXPECT_EQ(Sel()->SelectionType(), SelectionNone);
}

TEST_F(SelectionTest, ExtendingARectangleRepaintsOnlyTheChangedBands) {
  Form->Show();
  H.RunUntilIdle();
  TDBGridEhSelectionRect* r = Sel()->Rect();
  const TBookmarkStr first = Goto(1), second = Goto(2);
  r->SelectCell(0, first, false);
  r->SelectCell(1, second, true);
  H.RunUntilIdle();
  TRect update;
  EXPECT_FALSE(GetUpdateRect(Grid->Handle(), &update, false));
  r->SelectCell(2, second, true);  // one column more to the right
  ASSERT_TRUE(GetUpdateRect(Grid->Handle(), &update, false));
  // The band right of the old box: from its right edge to the new column's.
  const TRect oldBox = Grid->BoxRect(1, 1, 2, 2);
  const TRect added = Grid->BoxRect(3, 1, 3, 2);
  EXPECT_EQ(update, (TRect{oldBox.Right, added.Top, added.Right, added.Bottom}));
}

// A rectangle whose top record has scrolled out of the record window starts at the first
// data row on screen; its bottom, when it is in the window, is that record's row.
TEST_F(SelectionTest, ScreenBoxOfARectangleWhoseTopIsScrolledAway) {
  Form->Show();
  H.RunUntilIdle();
  const int pitch = Grid->DefaultRowHeight() + Grid->GridLineWidth();
  Grid->SetHeight(Grid->Height() - Grid->ClientHeight() + Grid->RowHeights(0) + 2 * pitch + 2);
  H.RunUntilIdle();
  const TBookmarkStr first = Goto(1), third = Goto(3), fourth = Goto(4);
  H.RunUntilIdle();
  ASSERT_EQ(Grid->DataLink()->RecordCount(), 2);  // the window shows records 3 and 4
  const int top = Grid->HeaderRows();
  struct Case {
    TBookmarkStr From, To;
    int TopRow, BottomRow;
  } cases[] = {
      {first, third, top, top},          // from above the window down to its first row
      {first, fourth, top, top + 1},     // from above the window down to its last row
      {fourth, third, top, top + 1},     // both inside, in either order
  };
  for (const Case& c : cases) {
    const TRect box = Sel()->Rect()->ScreenBox(0, c.From, 1, c.To);
    EXPECT_EQ(box, Grid->BoxRect(Grid->DataToRawColumn(0), c.TopRow, Grid->DataToRawColumn(1), c.BottomRow))
        << c.TopRow << "," << c.BottomRow;
  }
}

TEST_F(SelectionTest, RectangleAccessorsNeedAnActiveLink) {
  Grid->SetDataSource(nullptr);
  const std::pair<std::function<void()>, const char*> calls[] = {
      {[&] { Sel()->Rect()->GetTopRow(); }, "Error in TDBGridEhSelectionRect.GetTopRow"},
      {[&] { Sel()->Rect()->GetBottomRow(); }, "Error in TDBGridEhSelectionRect.GetBottomRow"},
      {[&] { Sel()->Rect()->IsCellSelected(0, ""); }, "Error in function TDBGridEhSelectionRect.CellSelected"},
  };
  for (const auto& [call, message] : calls) {
    try {
      call();
      ADD_FAILURE() << "no error: " << message;
    } catch (const EInvalidGridOperation& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

TEST_F(SelectionTest, SelectedRowsSwitchTheShapeAndDropWhenEmpty) {
  Sel()->Columns()->SelectColumn(Col(1), false);
  Goto(3);
  TBookmarkListEh* rows = Grid->SelectedRows();
  rows->SelectCurrentRow(true);
  EXPECT_EQ(Sel()->SelectionType(), SelectionRows);
  EXPECT_EQ(Sel()->Columns()->Count(), 0);
  Goto(1);
  rows->SelectCurrentRow(true);
  EXPECT_EQ(rows->Count(), 2);
  EXPECT_EQ(rows->BookmarkAt(0), Goto(1));  // kept in data set order
  EXPECT_TRUE(Sel()->IsCellSelected(-1, Goto(3)));
  EXPECT_FALSE(Sel()->IsCellSelected(0, Goto(2)));
  // The one-entry cache saves a second search for the same bookmark.
  const TBookmarkStr bm = Goto(4);
  int index = -1;
  rows->FindBookmark(bm, index);
  const int searches = rows->SearchCount();
  EXPECT_FALSE(rows->FindBookmark(bm, index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(rows->SearchCount(), searches);
  Goto(1);
  rows->SelectCurrentRow(false);
  Goto(3);
  rows->SelectCurrentRow(false);
  EXPECT_EQ(Sel()->SelectionType(), SelectionNone);
}

TEST_F(SelectionTest, DeleteSelectedRemovesTheRecords) {
  Goto(2);
  Grid->SelectedRows()->SelectCurrentRow(true);
  Goto(4);
  Grid->SelectedRows()->SelectCurrentRow(true);
  Grid->SelectedRows()->DeleteSelected();
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
  EXPECT_EQ(Grid->SelectedRows()->Count(), 0);
  EXPECT_EQ(Sel()->SelectionType(), SelectionNone);
}

// Guests 1 to 6, ranked by their Id, known by their key (so a refresh keeps the bookmarks
// of the rows it reads again), in the grid with 1 to 5 selected; and a connection of another
// program to the same database.
class SelectedGuestsTest : public SelectionTest {
protected:
  void SetUp() override {
    Other.SetLoginPrompt(false);
    Other.SetConnectionString(Db->ConnectionString());
    Other.Open();
    SelectGuests();
  }
  void SelectGuests() {
    Tours->Close();
    Tours->SetSort("");
    gridtest::Exec(*Db, "drop table if exists guests");
    gridtest::Exec(*Db, "create table guests (Id integer primary key, Name varchar(20), Rank integer)");
    for (int id = 1; id <= 6; ++id)
      gridtest::Exec(*Db, "insert into guests values (" + std::to_string(id) + ", 'G" + std::to_string(id) + "', " +
                              std::to_string(id) + ")");
    Tours->SQL()->SetText("select * from guests order by Rank");
    Tours->Open();
    for (int id : {1, 2, 3, 4, 5}) {
      Goto(id);
      Rows()->SelectCurrentRow(true);
    }
    ASSERT_EQ(Rows()->Count(), 5);
  }
  TBookmarkListEh* Rows() { return Grid->SelectedRows(); }
  TADOConnection Other;
};

// The selected rows stay selected when the data set's rows change order under them: read
// again by a refresh after another program deleted one of them and turned the order round,
// or sorted the other way. The row that is gone leaves the selection, the others read as
// selected in their new order, and deleting the selection deletes just those.
TEST_F(SelectedGuestsTest, SelectedRowsFollowTheRowsThroughARefreshOrASort) {
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    std::vector<int> Listed;  // the selected guests afterwards, in the list's order
  };
  const TCase cases[] = {
      {"refreshed after another program deleted one and reversed the order",
       [&] {
         gridtest::Exec(Other, "delete from guests where Id = 4");
         gridtest::Exec(Other, "update guests set Rank = 10 - Id");
         Tours->Refresh();
       },
       {5, 3, 2, 1}},
      {"sorted the other way", [&] { Tours->SetSort("Rank DESC"); }, {5, 4, 3, 2, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (&c != &cases[0]) SelectGuests();  // the first case has the fixture's own
    c.Change();
    std::vector<int> listed;
    for (int i = 0; i < Rows()->Count(); ++i) {
      const TBookmarkStr bm = Rows()->BookmarkAt(i);
      if (!Tours->BookmarkValid(bm)) {
        listed.push_back(-1);
        continue;
      }
      Tours->GotoBookmark(bm);
      listed.push_back(Tours->FieldByName("Id")->AsInteger());
    }
    EXPECT_EQ(listed, c.Listed);
    for (int id : Ids()) {
      const bool expected = std::find(c.Listed.begin(), c.Listed.end(), id) != c.Listed.end();
      EXPECT_EQ(Sel()->IsCellSelected(0, Goto(id)), expected) << id;
      EXPECT_EQ(Rows()->IsCurrentRowSelected(), expected) << id;
    }
    EXPECT_NO_THROW(Rows()->DeleteSelected());
    EXPECT_EQ(Ids(), std::vector<int>{6});
    EXPECT_EQ(Rows()->Count(), 0);
    EXPECT_EQ(Sel()->SelectionType(), SelectionNone);
  }
}

// Rows gone while the data set's controls were off, before the grid heard of it: deleting
// the selection deletes the selected rows that are there and passes over the one that is not.
TEST_F(SelectedGuestsTest, DeletingTheSelectionPassesOverARowGoneBeforeTheGridWasTold) {
  Tours->DisableControls();
  gridtest::Exec(Other, "delete from guests where Id = 3");
  Tours->Refresh();
  EXPECT_NO_THROW(Rows()->DeleteSelected());
  Tours->EnableControls();
  EXPECT_EQ(Ids(), std::vector<int>{6});
  EXPECT_EQ(Rows()->Count(), 0);
  EXPECT_EQ(Sel()->SelectionType(), SelectionNone);
}

TEST_F(SelectionTest, ClosingTheDataOrChangingTheSourceClearsTheSelection) {
  Sel()->SelectWhole();
  EXPECT_TRUE(Sel()->IsCellSelected(0, ""));
  Tours->Close();
  EXPECT_EQ(Sel()->SelectionType(), SelectionNone);
  Tours->Open();
  Goto(1);
  Grid->SelectedRows()->SelectCurrentRow(true);
  TADODataSet other;
  other.FieldDefs().Add("V", ftFloat);
  other.CreateDataSet();
  other.AppendRecord({TDbValue::Float(2.5)});
  TDataSource otherSource;
  otherSource.SetDataSet(&other);
  Grid->SetDataSource(&otherSource);
  EXPECT_EQ(Sel()->SelectionType(), SelectionNone);
  EXPECT_EQ(Grid->SelectedRows()->Count(), 0);
  EXPECT_EQ(Grid->SumList()->DataSet(), &other);
  EXPECT_EQ(Grid->Columns()->Count(), 1);
  Grid->SetDataSource(nullptr);
  EXPECT_EQ(Grid->SumList()->DataSet(), nullptr);
}

TEST_F(SelectionTest, ClosedDataSetHasNoCurrentRowBookmark) {
  Tours->Close();
  EXPECT_THROW(Grid->SelectedRows()->CurrentRowBookmark(), EInvalidGridOperation);
}

TEST_F(SelectionTest, SparseFieldMapMarksMissingFields) {
  TDBGridColumnsEh* cols = Grid->Columns();
  cols->Add()->SetFieldName("Name");
  cols->Add()->SetFieldName("Nmae");
  EXPECT_EQ(Grid->DataLink()->MappedCount(), 2);
  EXPECT_EQ(Grid->DataLink()->MappedField(0), Tours->FieldByName("Name"));
  EXPECT_EQ(Grid->DataLink()->MappedField(1), nullptr);
  EXPECT_FALSE(Grid->DataLink()->UsesDefaultFields());
  EXPECT_EQ(cols->ColumnAt(1)->CellDisplayText(), "");
}

}  // namespace
