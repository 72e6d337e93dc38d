// The kinds of row of the table view and what their records answer: group rows, data
// rows, master rows and the new-item row, each of its own class; the rows' places among
// each other (first, last, parent); the keys and characters a row takes itself; and the
// view data's questions about its rows (range, the record being edited, re-reading and
// dropping the record objects).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "GridFixture.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/grid/cxGridTableView.h"

namespace {

using gridtest::GridFixture;

class RowKindsTest : public GridFixture {
protected:
  TcxGridViewData* Data() const { return View->ViewData(); }
  TcxCustomGridRecord* Rec(int AIndex) const { return View->ViewData()->Records(AIndex); }
  // Grouped by city, then by name; Beijing open and in it the group of Tour 4 open.
  void GroupByCityAndName() {
    View->OptionsView()->SetNewItemRow(true);
    View->Columns(2)->SetGroupIndex(0);
    View->Columns(1)->SetGroupIndex(1);
    H.RunUntilIdle();
    Rec(0)->SetExpanded(true);
    H.RunUntilIdle();
    Rec(1)->SetExpanded(true);
    H.RunUntilIdle();
  }
};

TEST_F(RowKindsTest, EachRowOfAGroupedViewAnswersForItsKindAndPlace) {
  MakeGrid(8);
  GroupByCityAndName();
  // Beijing, its name groups Tour 4 (open, with the record) and Tour 8, then the other cities.
  ASSERT_EQ(Data()->RowCount(), 7);
  EXPECT_EQ(Data()->RowCount(), View->ViewData()->RecordCount());
  struct Case {
    int Row;
    const char* ClassName;
    int Level;
    bool IsData, HasCells, IsParent, Expandable, Expanded, IsFirst, IsLast, DestroyingOnExpanding;
    int Parent;  // row index, -1 for none
    // Whether the row is the last child of its parent, and whether its parent is the last
    // child of the grandparent (the level-indent lines and the group footers follow these).
    bool LastAtLevel0, LastAtLevel1;
  };
  const Case Cases[] = {
      {0, "TcxGridGroupRow", 0, false, false, true, true, true, true, false, true, -1, false, false},
      {1, "TcxGridGroupRow", 1, false, false, true, true, true, false, false, true, 0, false, false},
      {2, "TcxGridDataRow", 2, true, true, false, false, false, false, false, false, 1, true, false},
      {3, "TcxGridGroupRow", 1, false, false, true, true, false, false, false, true, 0, true, false},
      {4, "TcxGridGroupRow", 0, false, false, true, true, false, false, false, true, -1, false, false},
      {6, "TcxGridGroupRow", 0, false, false, true, true, false, false, true, true, -1, true, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Row);
    TcxCustomGridRecord* R = Rec(C.Row);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(Data()->Rows(C.Row), R);
    EXPECT_EQ(R->ClassName(), C.ClassName);
    EXPECT_TRUE(R->InheritsFrom(TcxCustomGridRow::StaticClass()));
    EXPECT_EQ(R->Level(), C.Level);
    EXPECT_EQ(R->IsData(), C.IsData);
    EXPECT_EQ(R->HasCells(), C.HasCells);
    EXPECT_EQ(R->IsParent(), C.IsParent);
    EXPECT_EQ(R->Expandable(), C.Expandable);
    EXPECT_EQ(R->Expanded(), C.Expanded);
    EXPECT_EQ(R->IsFirst(), C.IsFirst);
    EXPECT_EQ(R->IsLast(), C.IsLast);
    EXPECT_EQ(R->GetDestroyingOnExpanding(), C.DestroyingOnExpanding);
    EXPECT_EQ(R->ParentRecord(), C.Parent < 0 ? nullptr : Rec(C.Parent));
    EXPECT_EQ(R->IsLastAtLevel(0), C.LastAtLevel0);
    EXPECT_EQ(R->IsLastAtLevel(1), C.LastAtLevel1);
  }
  EXPECT_EQ(Rec(2)->DisplayTexts(1), "Tour 4");
  EXPECT_EQ(Rec(1)->GetGroupRowCaption(), "Name : Tour 4");

  // The new-item row is a data row of its own class above the others.
  TcxGridNewItemRow* NewItem = Data()->NewItemRow();
  ASSERT_NE(NewItem, nullptr);
  EXPECT_EQ(static_cast<TcxCustomGridRecord*>(NewItem), View->ViewData()->NewItemRecord());
  EXPECT_EQ(NewItem->ClassName(), "TcxGridNewItemRow");
  EXPECT_TRUE(NewItem->InheritsFrom(TcxGridDataRow::StaticClass()));
  EXPECT_TRUE(NewItem->IsNewItemRow());
  EXPECT_EQ(NewItem->Index(), -1);
  EXPECT_TRUE(NewItem->IsData());
  EXPECT_TRUE(NewItem->HasCells());
  EXPECT_FALSE(NewItem->Expandable());
  EXPECT_FALSE(NewItem->IsParent());
  EXPECT_FALSE(NewItem->IsFirst());
  EXPECT_FALSE(NewItem->IsLast());
  EXPECT_EQ(NewItem->ParentRecord(), nullptr);
  EXPECT_TRUE(NewItem->Visible());
  View->OptionsView()->SetNewItemRow(false);
  EXPECT_EQ(Data()->NewItemRow(), nullptr);
}

// The new-item row stands before the rows: it closes its level only where no row follows it.
TEST_F(RowKindsTest, TheNewItemRowIsLastAtItsLevelOnlyInAViewWithoutRows) {
  for (int Rows : {0, 2}) {
    SCOPED_TRACE(Rows);
    MakeGrid(Rows);
    View->OptionsView()->SetNewItemRow(true);
    H.RunUntilIdle();
    TcxGridNewItemRow* NewItem = Data()->NewItemRow();
    ASSERT_NE(NewItem, nullptr);
    EXPECT_EQ(NewItem->IsLast(), Rows == 0);
    EXPECT_EQ(NewItem->IsLastAtLevel(0), Rows == 0);
  }
}

TEST_F(RowKindsTest, EveryCellOfARecordNamesItsRecordAndTheViewsPartsNone) {
  MakeGrid(8);
  GroupByCityAndName();
  auto Row = [&](int ARowIndex) { return Info()->RecordsViewInfo()->FindRecord(Rec(ARowIndex)); };
  auto* Group = dynamic_cast<TcxGridGroupRowViewInfo*>(Row(0));
  auto* Data = dynamic_cast<TcxGridDataRowViewInfo*>(Row(2));
  ASSERT_NE(Group, nullptr);
  ASSERT_NE(Data, nullptr);
  struct Case {
    const char* Name;
    TcxGridTableCellViewInfo* Cell;
    TcxCustomGridRecord* Record;
  };
  const Case Cases[] = {
      {"group row", Group, Rec(0)},
      {"group cell", Group->CellViewInfo(), Rec(0)},
      {"data row", Data, Rec(2)},
      {"data cell", Data->Cells(1), Rec(2)},
      {"cells area", Data->CellsAreaViewInfo(), Rec(2)},
      {"indicator cell", Data->IndicatorItem, Rec(2)},
      {"column header", Info()->HeaderViewInfo()->Items(0), nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_NE(C.Cell, nullptr);
    EXPECT_EQ(C.Cell->GetGridRecord(), C.Record);
  }
}

TEST_F(RowKindsTest, AGroupCellHasTheGridLinesOfARightmostCellAndAnOpenGroupsLineStartsRightOfItsButton) {
  MakeGrid(8);
  GroupByCityAndName();
  auto Row = [&](int ARowIndex) {
    return dynamic_cast<TcxGridGroupRowViewInfo*>(Info()->RecordsViewInfo()->FindRecord(Rec(ARowIndex)));
  };
  // Beijing (row 0) is open, Xian (row 4) closed; the focus is elsewhere.
  View->Controller()->SetFocusedRecordIndex(2);
  H.RunUntilIdle();
  struct Case {
    TcxGridLines Lines;
    TcxBorders Borders;
  };
  const Case Cases[] = {{glBoth, {bRight, bBottom}},
                        {glNone, {}},
                        {glVertical, {bRight}},
                        {glHorizontal, {bRight, bBottom}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Lines));
    View->OptionsView()->SetGridLines(C.Lines);
    H.RunUntilIdle();
    TcxGridGroupCellViewInfo* Open = Row(0)->CellViewInfo();
    TcxGridGroupCellViewInfo* Closed = Row(4)->CellViewInfo();
    EXPECT_EQ(Open->GetBorders(), C.Borders);
    EXPECT_EQ(Closed->GetBorders(), C.Borders);
    const int Indent = Info()->LevelIndent();
    EXPECT_EQ(Open->GetBorderBounds(bBottom).Left, Open->Bounds.Left + Indent);
    EXPECT_EQ(Closed->GetBorderBounds(bBottom).Left, Closed->Bounds.Left);
    // On the screen: the grid line only where the cell has one.
    const std::uint32_t LineColour = ColorToRGB(Info()->GetGridLineColor()) & 0xFFFFFF;
    const TRect B = Closed->Bounds;
    const bool Bottom = C.Borders.Contains(bBottom);
    EXPECT_EQ(H.Pixel(ScreenOf({(B.Left + B.Right) / 2, B.Bottom - 1})) & 0xFFFFFF, Bottom ? LineColour : ColorToRGB(Closed->Params.Color) & 0xFFFFFF);
    if (Bottom) {
      // Under the open group's button the group's colour, the line from its rows' content on.
      const TRect O = Open->Bounds;
      TcxViewParams Group;
      View->Styles()->GetGroupParams(Rec(0), 0, Group);
      EXPECT_EQ(H.Pixel(ScreenOf({O.Left + 1, O.Bottom - 1})) & 0xFFFFFF, ColorToRGB(Group.Color) & 0xFFFFFF);
      EXPECT_EQ(H.Pixel(ScreenOf({O.Left + Indent + 4, O.Bottom - 1})) & 0xFFFFFF, LineColour);
    }
  }
}

TEST_F(RowKindsTest, APressAnywhereInTheExpandButtonsAreaOpensOrClosesTheRowWithoutFocusingIt) {
  MakeGrid(8);
  GroupByCityAndName();
  View->Controller()->SetFocusedRecordIndex(2);
  H.RunUntilIdle();
  auto Row = [&](int ARowIndex) { return Info()->RecordsViewInfo()->FindRecord(Rec(ARowIndex)); };
  // Xian (row 4), closed: its area's top-left corner, away from the button in its middle.
  TcxCustomGridRowViewInfo* Xian = Row(4);
  const TRect Area = Xian->GetExpandButtonAreaBounds();
  ASSERT_FALSE(IsRectEmpty(Area));
  const TPoint Corner{Area.Left + 1, Area.Top + 1};
  ASSERT_FALSE(PtInRect(Xian->ExpandButtonBounds(), Corner));
  TcxCustomGridHitTest* Hit = Info()->GetHitTest(Corner.X, Corner.Y);
  ASSERT_NE(Hit, nullptr);
  EXPECT_EQ(Hit->HitTestCode(), 103);
  H.Advance(1000);
  H.Click(ScreenOf(Corner));
  H.RunUntilIdle();
  EXPECT_TRUE(Rec(4)->Expanded());
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  // Right of the area the press focuses the row and leaves it as it is.
  const TRect Cell = Row(4)->Bounds;
  H.Advance(1000);
  H.Click(ScreenOf({Area.Right + 20, (Cell.Top + Cell.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_TRUE(Rec(4)->Expanded());
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 4);
}

TEST_F(RowKindsTest, OpeningAGroupMakesNewRowObjectsAndADoubleClickTogglesOnlyOpenableRows) {
  MakeGrid(8);
  View->Columns(2)->SetGroupIndex(0);
  H.RunUntilIdle();
  TObjectRef Group = Rec(0);
  auto* GroupRow = dynamic_cast<TcxCustomGridRow*>(Rec(0));
  ASSERT_NE(GroupRow, nullptr);
  EXPECT_TRUE(GroupRow->ExpandOnDblClick());
  GroupRow->SetExpanded(true);
  H.RunUntilIdle();
  // The group row object itself was replaced; the row that stands there now is open.
  EXPECT_FALSE(Group.Alive());
  EXPECT_TRUE(Rec(0)->Expanded());
  auto* DataRow = dynamic_cast<TcxCustomGridRow*>(Rec(1));
  ASSERT_NE(DataRow, nullptr);
  EXPECT_EQ(DataRow->ClassName(), "TcxGridDataRow");
  EXPECT_FALSE(DataRow->ExpandOnDblClick());
  // Opening a data row does nothing.
  DataRow->SetExpanded(true);
  EXPECT_FALSE(DataRow->Expanded());
  EXPECT_EQ(View->ViewData()->RecordCount(), 6);
}

TEST_F(RowKindsTest, ViewDataAnswersRangeEditingAndDropsOrKeepsItsRecordObjects) {
  MakeGrid(8);
  TcxCustomGridTableViewData* VD = View->ViewData();
  struct RangeCase {
    int Row;
    bool InRange;
  };
  for (const RangeCase& C : {RangeCase{-1, false}, RangeCase{0, true}, RangeCase{7, true}, RangeCase{8, false}}) {
    SCOPED_TRACE(C.Row);
    EXPECT_EQ(VD->IsRowInRange(C.Row), C.InRange);
    EXPECT_EQ(VD->RecordAtRow(C.Row) != nullptr, C.InRange);
  }
  EXPECT_EQ(VD->GetRecordIndexOf(nullptr), -1);
  EXPECT_EQ(VD->GetRecordIndexOf(VD->Records(3)), VD->Records(3)->RecordIndex());

  // Selecting a row goes to the data controller's selection; the new-item row's selection
  // is its focus.
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsView()->SetNewItemRow(true);
  VD->Records(5)->SetSelected(true);
  EXPECT_TRUE(View->DataController()->IsRowSelected(5));
  EXPECT_TRUE(VD->Records(5)->Selected());
  VD->Records(5)->SetSelected(false);
  EXPECT_FALSE(View->DataController()->IsRowSelected(5));
  ASSERT_NE(VD->NewItemRecord(), nullptr);
  VD->NewItemRecord()->SetSelected(true);
  EXPECT_TRUE(View->DataController()->GetNewItemRowFocused());
  VD->NewItemRecord()->SetSelected(false);
  EXPECT_FALSE(View->DataController()->GetNewItemRowFocused());
  View->OptionsView()->SetNewItemRow(false);
  View->OptionsSelection()->SetMultiSelect(false);

  // The record being edited is the one the data controller edits, and only while it does.
  View->OptionsData()->Editing = true;
  EXPECT_EQ(VD->EditingRecord(), nullptr);
  VD->Records(2)->SetFocused(true);
  View->DataController()->Edit();
  EXPECT_EQ(VD->EditingRecord(), VD->Records(2));
  EXPECT_TRUE(VD->Records(2)->IsEditing());
  View->DataController()->Cancel();
  EXPECT_EQ(VD->EditingRecord(), nullptr);

  // Re-reading keeps the objects; dropping them keeps the rows and makes new objects.
  TObjectRef Third = VD->Records(3);
  VD->RefreshRecords();
  EXPECT_TRUE(Third.Alive());
  EXPECT_EQ(VD->Records(3), Third.Get());
  EXPECT_EQ(VD->Records(3)->RecordIndex(), View->DataController()->GetRowInfo(3).RecordIndex);
  VD->DestroyRecords();
  EXPECT_FALSE(Third.Alive());
  EXPECT_EQ(VD->RecordCount(), 8);
  ASSERT_NE(VD->Records(3), nullptr);
  EXPECT_EQ(VD->Records(3)->Index(), 3);
  EXPECT_EQ(VD->Records(3)->DisplayTexts(1), "Tour 4");
}

// A record object kept across a deletion still names its old record index; it is valid only
// while that index lies among the data controller's records.
TEST_F(RowKindsTest, ARecordIsValidOnlyWhileItsRecordIndexLiesAmongTheRecords) {
  MakeGrid(3);
  const int Count = View->DataController()->GetRecordCount();
  ASSERT_EQ(Count, 3);
  struct Case {
    int RecordIndex;
    bool Valid;
  };
  for (const Case& C : {Case{-1, false}, Case{0, true}, Case{Count - 1, true}, Case{Count, false}}) {
    SCOPED_TRACE(C.RecordIndex);
    TcxRowInfo Info;
    Info.RecordIndex = C.RecordIndex;
    TcxGridDataRow Row(View->ViewData(), 0, Info);
    EXPECT_EQ(Row.GetRecordIndex(), C.RecordIndex);
    EXPECT_EQ(Row.GetIsValid(), C.Valid);
  }
}

TEST_F(RowKindsTest, ARecordMadeVisibleIsOnScreenAndTheOneScrolledAwayIsNot) {
  MakeGrid(40);
  TcxCustomGridTableViewData* VD = View->ViewData();
  EXPECT_TRUE(VD->Records(0)->IsOnScreen());
  EXPECT_TRUE(VD->Records(0)->Visible());
  EXPECT_FALSE(VD->Records(39)->IsOnScreen());
  EXPECT_FALSE(VD->Records(39)->Visible());
  // The row cut off by the bottom is on the screen but not visible.
  TcxGridRowsViewInfo* Rows = Info()->RecordsViewInfo();
  ASSERT_GT(Rows->Count(), Rows->VisibleCount());
  TcxCustomGridRecord* CutOff = Rows->Items(Rows->Count() - 1)->GridRecord();
  EXPECT_TRUE(CutOff->IsOnScreen());
  EXPECT_FALSE(CutOff->Visible());
  TcxCustomGridRecord* LastWhole = Rows->Items(Rows->VisibleCount() - 1)->GridRecord();
  EXPECT_TRUE(LastWhole->Visible());
  VD->Records(39)->MakeVisible();
  H.RunUntilIdle();
  EXPECT_TRUE(VD->Records(39)->IsOnScreen());
  EXPECT_FALSE(VD->Records(0)->IsOnScreen());
  // Highlighting while dragging names one record.
  View->Controller()->SetDragHighlightedRecord(VD->Records(38));
  EXPECT_TRUE(VD->Records(38)->IsDragHighlighted());
  EXPECT_FALSE(VD->Records(39)->IsDragHighlighted());
}

// Tours as master rows, each with the tours of its city below it.
class MasterRowsTest : public RowKindsTest {
protected:
  std::unique_ptr<TADOQuery> SameCity;
  TDataSource SameCitySource;
  TcxGridDBTableView* Detail = nullptr;
  TcxGridLevel* DetailLevel = nullptr;

  void AddDetail() {
    SameCity = std::make_unique<TADOQuery>();
    SameCity->SetConnection(Conn.get());
    SameCity->SQL()->SetText("select * from tours order by City, Id");
    SameCitySource.SetDataSet(SameCity.get());
    View->DataController()->SetKeyFieldNames("Id");
    Detail = TcxCustomGridView::Create<TcxGridDBTableView>();
    Detail->DataController()->SetDataSource(&SameCitySource);
    Detail->DataController()->SetKeyFieldNames("Id");
    Detail->DataController()->SetDetailKeyFieldNames("City");
    Detail->DataController()->SetMasterKeyFieldNames("City");
    Detail->CreateColumn()->DataBinding()->SetFieldName("Name");
    DetailLevel = Level->Add();
    DetailLevel->SetGridView(Detail);
    SameCity->Open();
    H.RunUntilIdle();
  }
  void TearDown() override {
    delete Detail;
    Detail = nullptr;
    if (SameCity) SameCity->Close();
    RowKindsTest::TearDown();
  }
};

TEST_F(MasterRowsTest, RowsBecomeMasterRowsWithAVisibleDetailLevelAndOpenToTheirDetail) {
  MakeGrid(8);
  EXPECT_EQ(Rec(0)->ClassName(), "TcxGridDataRow");
  AddDetail();
  TcxCustomGridRecord* Master = Rec(0);
  EXPECT_EQ(Master->ClassName(), "TcxGridMasterDataRow");
  EXPECT_TRUE(Master->IsMaster());
  EXPECT_TRUE(Master->HasCells());
  EXPECT_FALSE(Master->IsParent());
  EXPECT_FALSE(Master->GetDestroyingOnExpanding());
  EXPECT_TRUE(Master->Expandable());
  EXPECT_EQ(Master->GetFirstFocusableChild(), nullptr);

  // Opening adds no rows (the records may be made anew meanwhile); the detail's top rows
  // have the master row as parent.
  Master->SetExpanded(true);
  H.RunUntilIdle();
  EXPECT_EQ(View->ViewData()->RecordCount(), 8);
  Master = Rec(0);
  EXPECT_TRUE(Master->Expanded());
  auto* Clone = dynamic_cast<TcxGridTableView*>(Master->ActiveDetailGridView());
  ASSERT_NE(Clone, nullptr);
  ASSERT_GT(Clone->ViewData()->RecordCount(), 0);
  TcxCustomGridRecord* First = Clone->ViewData()->Records(0);
  EXPECT_EQ(First->ParentRecord(), Master);
  EXPECT_EQ(Master->GetFirstFocusableChild(), First);
  EXPECT_EQ(Master->GetLastFocusableChild(false),
            Clone->ViewData()->Records(Clone->ViewData()->RecordCount() - 1));
  // Only a valid record opened on its detail has its detail view; a row kept past its record
  // (a deletion not yet refreshed) answers no and does not ask the data controller for it.
  EXPECT_TRUE(Master->ActiveDetailGridViewExists());
  EXPECT_FALSE(Rec(1)->ActiveDetailGridViewExists());
  for (int RecordIndex : {-1, View->DataController()->GetRecordCount()}) {
    SCOPED_TRACE(RecordIndex);
    TcxRowInfo Info;
    Info.RecordIndex = RecordIndex;
    TcxGridMasterDataRow Stale(View->ViewData(), 0, Info);
    bool Exists = true;
    EXPECT_NO_THROW(Exists = Stale.ActiveDetailGridViewExists());
    EXPECT_FALSE(Exists);
  }
  Master->SetExpanded(false);
  H.RunUntilIdle();
  EXPECT_FALSE(Rec(0)->Expanded());

  // Hiding the only detail level makes them plain data rows again.
  DetailLevel->SetVisible(false);
  H.RunUntilIdle();
  EXPECT_EQ(Rec(0)->ClassName(), "TcxGridDataRow");
  EXPECT_FALSE(Rec(0)->IsMaster());
}

// ---------------------------------------------------------------- the keys a record takes

// The record's own keys as the controller hands them on, driven on the record itself: they
// open and close a group row (which is made anew by it) and leave everything else alone.
TEST_F(RowKindsTest, AGroupRowOpensAndClosesByItsKeysAndKeepsNoCharacterBack) {
  MakeGrid(8);
  View->OptionsData()->Editing = true;
  View->Columns(2)->SetGroupIndex(0);
  H.RunUntilIdle();
  TcxGridTableController* C = View->Controller();
  Site()->SetFocus();
  C->SetFocusedRecordIndex(0);
  C->SetFocusedItem(View->Columns(1));
  H.RunUntilIdle();
  // Four cities; Beijing (row 0) has two tours.
  ASSERT_EQ(View->ViewData()->RecordCount(), 4);
  struct Case {
    const char* Name;
    Word Key;
    TShiftState Shift;
    bool OpenBefore, Taken, OpenAfter;
  };
  const Case Cases[] = {
      {"Right opens a closed row", VK_RIGHT, {}, false, true, true},
      {"Right passes an open row on", VK_RIGHT, {}, true, false, true},
      {"Left closes an open row", VK_LEFT, {}, true, true, false},
      {"Left passes a closed row on", VK_LEFT, {}, false, false, false},
      {"pad + opens", VK_ADD, {}, false, true, true},
      {"pad + on an open row", VK_ADD, {}, true, true, true},
      {"pad - closes", VK_SUBTRACT, {}, true, true, false},
      {"pad - on a closed row", VK_SUBTRACT, {}, false, true, false},
      {"pad * opens", VK_MULTIPLY, {}, false, true, true},
      {"Ctrl with pad +", VK_ADD, TShiftState{ssCtrl}, false, true, true},
      {"Enter edits no row without cells", VK_RETURN, {}, false, false, false},
      {"F2 edits no row without cells", VK_F2, {}, true, false, true},
      {"Down is the controller's", VK_DOWN, {}, false, false, false},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    View->ViewData()->Records(0)->SetExpanded(K.OpenBefore);
    H.RunUntilIdle();
    ASSERT_EQ(View->ViewData()->Records(0)->Expanded(), K.OpenBefore);
    TObjectRef Row = View->ViewData()->Records(0);
    Word Key = K.Key;
    View->ViewData()->Records(0)->KeyDown(Key, K.Shift);
    EXPECT_EQ(Key, K.Taken ? 0 : K.Key);
    // A group row that opened or closed was made anew; the one standing there now shows it.
    EXPECT_EQ(Row.Alive(), K.OpenBefore == K.OpenAfter);
    EXPECT_EQ(View->ViewData()->Records(0)->Expanded(), K.OpenAfter);
    EXPECT_EQ(View->ViewData()->RecordCount(), K.OpenAfter ? 6 : 4);
    EXPECT_FALSE(C->EditingController()->IsEditing());
    // The key's character is not held back; it passes the row, which has no cell to edit.
    char32_t Char = U'+';
    View->ViewData()->Records(0)->DoKeyPress(Char);
    EXPECT_EQ(Char, U'+');
    EXPECT_FALSE(C->EditingController()->IsEditing());
  }
}

// Enter (alone or with Shift only), F2 and the input method's key open the focused cell's
// editor on a row with cells; only the input method's key goes on after it.
TEST_F(RowKindsTest, TheEditingKeysOfADataRowOpenTheFocusedCellsEditor) {
  MakeGrid(8);
  TcxGridTableController* C = View->Controller();
  Site()->SetFocus();
  H.RunUntilIdle();
  struct Case {
    const char* Name;
    Word Key;
    TShiftState Shift;
    bool Editable, ItemFocused;
    bool Edits, Taken;
  };
  const Case Cases[] = {
      {"Enter", VK_RETURN, {}, true, true, true, true},
      {"Shift+Enter", VK_RETURN, TShiftState{ssShift}, true, true, true, true},
      {"Ctrl+Enter", VK_RETURN, TShiftState{ssCtrl}, true, true, false, false},
      {"Shift+Ctrl+Enter", VK_RETURN, TShiftState{ssShift, ssCtrl}, true, true, false, false},
      {"F2", VK_F2, {}, true, true, true, true},
      {"Shift+F2", VK_F2, TShiftState{ssShift}, true, true, false, false},
      {"the input method's key", VK_PROCESSKEY, {}, true, true, true, false},
      {"Enter in a view not editable", VK_RETURN, {}, false, true, false, false},
      {"Enter without a focused cell", VK_RETURN, {}, true, false, false, false},
      {"pad + on a row that cannot open", VK_ADD, {}, true, true, false, false},
      {"Right on a row that cannot open", VK_RIGHT, {}, true, true, false, false},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    View->OptionsData()->Editing = K.Editable;
    C->SetFocusedRecordIndex(2);
    C->SetFocusedItem(K.ItemFocused ? View->Columns(1) : nullptr);
    H.RunUntilIdle();
    ASSERT_FALSE(C->EditingController()->IsEditing());
    Word Key = K.Key;
    View->ViewData()->Records(2)->KeyDown(Key, K.Shift);
    EXPECT_EQ(Key, K.Taken ? 0 : K.Key);
    EXPECT_EQ(C->EditingController()->IsEditing(), K.Edits);
    if (K.Edits) {
      EXPECT_EQ(C->EditingController()->EditingItem(), View->Columns(1));
    }
    EXPECT_EQ(View->ViewData()->RecordCount(), 8);
    C->EditingController()->HideEdit(false);
    H.RunUntilIdle();
  }
}

// A character typed on a row with cells opens the focused cell's editor and goes into it;
// control characters other than Backspace, Ctrl+V and Ctrl+X pass.
TEST_F(RowKindsTest, ACharacterTypedOnADataRowOpensTheFocusedCellsEditorWithIt) {
  MakeGrid(8);
  View->OptionsData()->Editing = true;
  TcxGridTableController* C = View->Controller();
  Site()->SetFocus();
  H.RunUntilIdle();
  struct Case {
    const char* Name;
    char32_t Char;
    bool Opens;
    const char* Text;  // the editor's text afterwards, when it is the character itself
  };
  const Case Cases[] = {
      {"a letter", U'x', true, "x"},
      // Every character opens the editor, not only those of a one-byte code page.
      {"a Chinese character", U'桂', true, "桂"},
      {"Backspace", 8, true, nullptr},
      {"Ctrl+V", 22, true, nullptr},
      {"Ctrl+X", 24, true, nullptr},
      {"Enter's character", 13, false, nullptr},
      {"Esc's character", 27, false, nullptr},
      {"Ctrl+A", 1, false, nullptr},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    C->SetFocusedRecordIndex(2);
    C->SetFocusedItem(View->Columns(1));
    H.RunUntilIdle();
    char32_t Char = K.Char;
    View->ViewData()->Records(2)->KeyPress(Char);
    EXPECT_EQ(Char, K.Opens ? 0 : K.Char);
    ASSERT_EQ(C->EditingController()->IsEditing(), K.Opens);
    if (K.Text) {
      auto* Edit = dynamic_cast<TcxCustomTextEdit*>(C->EditingController()->Edit());
      ASSERT_NE(Edit, nullptr);
      EXPECT_EQ(Edit->Text(), K.Text);
    }
    C->EditingController()->HideEdit(false);
    View->DataController()->Cancel();
    H.RunUntilIdle();
  }
  // Without a focused cell, or on a group row, the character passes.
  C->SetFocusedItem(nullptr);
  char32_t Char = U'x';
  View->ViewData()->Records(2)->KeyPress(Char);
  EXPECT_EQ(Char, U'x');
  View->Columns(2)->SetGroupIndex(0);
  H.RunUntilIdle();
  C->SetFocusedRecordIndex(0);
  C->SetFocusedItem(View->Columns(1));
  ASSERT_FALSE(View->ViewData()->Records(0)->IsData());
  View->ViewData()->Records(0)->KeyPress(Char);
  EXPECT_EQ(Char, U'x');
  EXPECT_FALSE(C->EditingController()->IsEditing());
}

// A master row outlives its opening: the character its numeric-pad key types is held back
// from its editor, that one character only; Left and Right type none and hold nothing back,
// and a pad key whose character never came holds back nothing past the next key.
TEST_F(MasterRowsTest, AMasterRowHoldsBackTheCharacterOfThePadKeyThatOpenedOrClosedIt) {
  MakeGrid(8);
  AddDetail();
  View->OptionsData()->Editing = true;
  TcxGridTableController* C = View->Controller();
  Site()->SetFocus();
  C->SetFocusedRecordIndex(0);
  C->SetFocusedItem(View->Columns(1));
  H.RunUntilIdle();
  ASSERT_TRUE(Rec(0)->IsMaster());
  auto TypeOnRow = [&](char32_t AChar) {
    char32_t Char = AChar;
    Rec(0)->DoKeyPress(Char);
    return Char;
  };
  auto StopEditing = [&] {
    C->EditingController()->HideEdit(false);
    View->DataController()->Cancel();
    H.RunUntilIdle();
  };
  struct Case {
    const char* Name;
    Word Key;
    char32_t Char;
    bool Expanded;
  };
  for (const Case& K : {Case{"+", VK_ADD, U'+', true}, Case{"-", VK_SUBTRACT, U'-', false},
                        Case{"*", VK_MULTIPLY, U'*', true}}) {
    SCOPED_TRACE(K.Name);
    Word Key = K.Key;
    Rec(0)->KeyDown(Key, {});
    H.RunUntilIdle();
    EXPECT_EQ(Key, 0);
    EXPECT_EQ(Rec(0)->Expanded(), K.Expanded);
    EXPECT_EQ(TypeOnRow(K.Char), 0);
    EXPECT_FALSE(C->EditingController()->IsEditing());
    // The next character is typed as usual.
    EXPECT_EQ(TypeOnRow(K.Char), 0);
    EXPECT_TRUE(C->EditingController()->IsEditing());
    StopEditing();
  }
  ASSERT_TRUE(Rec(0)->Expanded());
  Word Key = VK_LEFT;
  Rec(0)->KeyDown(Key, {});
  H.RunUntilIdle();
  EXPECT_EQ(Key, 0);
  EXPECT_FALSE(Rec(0)->Expanded());
  EXPECT_EQ(TypeOnRow(U'x'), 0);
  EXPECT_TRUE(C->EditingController()->IsEditing());
  StopEditing();
  // A pad key whose character never came, then a key the row leaves alone.
  Key = VK_ADD;
  Rec(0)->KeyDown(Key, {});
  H.RunUntilIdle();
  ASSERT_TRUE(Rec(0)->Expanded());
  Key = VK_DOWN;
  Rec(0)->KeyDown(Key, {});
  EXPECT_EQ(Key, VK_DOWN);
  EXPECT_EQ(TypeOnRow(U'y'), 0);
  EXPECT_TRUE(C->EditingController()->IsEditing());
  StopEditing();
  // A handler of the opening that sorts the rows anew moves the record to another row object
  // on the way: the row that shows the record now holds the character back.
  Key = VK_SUBTRACT;
  Rec(0)->KeyDown(Key, {});
  char32_t Minus = U'-';
  Rec(0)->DoKeyPress(Minus);
  H.RunUntilIdle();
  ASSERT_FALSE(Rec(0)->Expanded());
  View->DataController()->OnDetailExpanded = [this](TcxCustomDataController*, int) {
    View->Columns(0)->SetSortOrder(soDescending);
  };
  const int Tour1 = Rec(0)->RecordIndex();
  TObjectRef Before = Rec(0);
  Key = VK_ADD;
  Rec(0)->KeyDown(Key, {});
  EXPECT_EQ(Key, 0);
  TcxCustomGridRecord* Now = View->ViewData()->GetRecordByRecordIndex(Tour1);
  ASSERT_NE(Now, nullptr);
  ASSERT_NE(Now, Before.Get());
  EXPECT_EQ(Now->Index(), 7);
  EXPECT_TRUE(Now->Expanded());
  ASSERT_EQ(C->FocusedRecord(), Now);
  char32_t Plus = U'+';
  Now->DoKeyPress(Plus);
  EXPECT_EQ(Plus, 0);
  EXPECT_FALSE(C->EditingController()->IsEditing());
  Plus = U'+';
  Now->DoKeyPress(Plus);
  EXPECT_EQ(Plus, 0);
  EXPECT_TRUE(C->EditingController()->IsEditing());
  StopEditing();
  View->DataController()->OnDetailExpanded = nullptr;
}

TEST_F(RowKindsTest, EachRowIsLaidOutByTheViewInfoClassItsRecordNames) {
  MakeGrid(8);
  GroupByCityAndName();
  TcxGridRowsViewInfo* Rows = Info()->RecordsViewInfo();
  struct Case {
    int Row;
    TClass Class;
    const char* Name;
  } Cases[] = {{0, TcxGridGroupRowViewInfo::StaticClass(), "TcxGridGroupRowViewInfo"},
               {2, TcxGridDataRowViewInfo::StaticClass(), "TcxGridDataRowViewInfo"},
               {4, TcxGridGroupRowViewInfo::StaticClass(), "TcxGridGroupRowViewInfo"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Row);
    EXPECT_EQ(Rec(C.Row)->GetViewInfoClass(), C.Class);
    TcxCustomGridRowViewInfo* Row = Rows->FindRecord(Rec(C.Row));
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Row->ClassType(), C.Class);
    EXPECT_EQ(Row->ClassName(), C.Name);
    EXPECT_TRUE(Row->InheritsFrom(TcxCustomGridRowViewInfo::StaticClass()));
    EXPECT_TRUE(Row->InheritsFrom(TcxCustomGridRecordViewInfo::StaticClass()));
    EXPECT_EQ(Row->RecordsViewInfo(), Rows);
  }
  // A group row is no data row: it has no cells and one group cell.
  TcxCustomGridRowViewInfo* Group = Rows->FindRecord(Rec(0));
  EXPECT_FALSE(Group->InheritsFrom(TcxGridDataRowViewInfo::StaticClass()));
  EXPECT_EQ(Group->CellCount(), 0);
  EXPECT_EQ(Group->FindCell(View->Columns(0)), nullptr);
  EXPECT_THROW(Group->Cells(0), std::out_of_range);
  // The new-item record answers the data row's class; the rows lay it out with the new-item
  // row's own class, a data row.
  TcxCustomGridRecord* NewItem = View->ViewData()->NewItemRecord();
  ASSERT_NE(NewItem, nullptr);
  EXPECT_EQ(NewItem->GetViewInfoClass(), TcxGridDataRowViewInfo::StaticClass());
  ASSERT_NE(Rows->NewItemRow(), nullptr);
  EXPECT_EQ(Rows->NewItemRow()->ClassName(), "TcxGridNewItemRowViewInfo");
  EXPECT_TRUE(Rows->NewItemRow()->InheritsFrom(TcxGridDataRowViewInfo::StaticClass()));
  // A row made for a record by a caller is of the same class and not in the list.
  std::unique_ptr<TcxCustomGridRecordViewInfo> Made = Rows->CreateItemViewInfo(Rec(2));
  EXPECT_EQ(Made->ClassType(), TcxGridDataRowViewInfo::StaticClass());
  const int Count = Rows->Count();
  Rows->FreeRowViewInfo(Made);
  EXPECT_EQ(Made, nullptr);
  EXPECT_EQ(Rows->Count(), Count);
}

TEST_F(RowKindsTest, EachRowKindHasItsPainterAndTheGroupCellDrawsTheCaptionInTheGroupLook) {
  MakeGrid(8);
  GroupByCityAndName();
  TcxGridRowsViewInfo* Rows = Info()->RecordsViewInfo();
  auto PainterOf = [](TcxCustomGridCellViewInfo* AViewInfo) { return AViewInfo->CreatePainter(AViewInfo->GetCanvas()); };
  auto* Group = static_cast<TcxGridGroupRowViewInfo*>(Rows->FindRecord(Rec(0)));
  auto* Data = static_cast<TcxGridDataRowViewInfo*>(Rows->FindRecord(Rec(2)));
  EXPECT_NE(dynamic_cast<TcxGridGroupRowPainter*>(PainterOf(Group).get()), nullptr);
  EXPECT_NE(dynamic_cast<TcxGridGroupCellPainter*>(PainterOf(Group->CellViewInfo()).get()), nullptr);
  EXPECT_NE(dynamic_cast<TcxGridDataRowPainter*>(PainterOf(Data).get()), nullptr);
  EXPECT_EQ(dynamic_cast<TcxGridNewItemRowPainter*>(PainterOf(Data).get()), nullptr);
  EXPECT_NE(dynamic_cast<TcxGridNewItemRowPainter*>(PainterOf(Rows->NewItemRow()).get()), nullptr);
  EXPECT_NE(dynamic_cast<TcxGridRowsPainter*>(Rows->CreatePainter(Info()->Canvas()).get()), nullptr);

  // The group cell: the row's main part, the caption right of the expand button's indent,
  // bordered in the grid lines' colour.
  TcxGridGroupCellViewInfo* Cell = Group->CellViewInfo();
  EXPECT_EQ(Cell->ClassName(), "TcxGridGroupCellViewInfo");
  EXPECT_TRUE(Cell->InheritsFrom(TcxGridCellViewInfo::StaticClass()));
  EXPECT_EQ(Cell->RecordViewInfo(), Group);
  EXPECT_EQ(Cell->Bounds, Rect(Group->Bounds.Left, Group->Bounds.Top, Group->Bounds.Right,
                               Group->Bounds.Top + Group->MainHeight()));
  EXPECT_EQ(Cell->GetText(), Rec(0)->GetGroupRowCaption());
  EXPECT_EQ(Cell->GetTextAreaBounds().Left, Cell->Bounds.Left + Info()->LevelIndent() + 2);
  EXPECT_EQ(Cell->GetBorderColor(bBottom), Info()->GetGridLineColor());
  EXPECT_EQ(Cell->GetBorderWidth(bBottom), Info()->GetGridLineWidth());
  // Drawn in the group style's colour where no text is; the expand button keeps its face.
  TcxStyle Green;
  Green.SetColor(clLime);
  View->Styles()->SetStyle(vsGroup, &Green);
  Site()->Invalidate();
  H.RunUntilIdle();
  // A group row that is not focused (the focused one shows the selection).
  ASSERT_FALSE(Rec(4)->Focused());
  Group = static_cast<TcxGridGroupRowViewInfo*>(Info()->RecordsViewInfo()->FindRecord(Rec(4)));
  ASSERT_NE(Group, nullptr);
  const TRect& B = Group->CellViewInfo()->Bounds;
  const int Right = std::min(B.Right, Info()->ClientBounds().Right);
  EXPECT_EQ(H.Pixel(ScreenOf({Right - 3, B.Top + 2})) & 0xFFFFFF, ColorToRGB(clLime) & 0xFFFFFF);
  TRect Button = Group->ExpandButtonBounds();
  EXPECT_NE(H.Pixel(ScreenOf({(Button.Left + Button.Right) / 2, Button.Top})) & 0xFFFFFF,
            ColorToRGB(clLime) & 0xFFFFFF);
  View->Styles()->SetStyle(vsGroup, nullptr);
}

TEST_F(RowKindsTest, WithoutVisibleColumnsTheCellsAreaIsShownInTheContentLook) {
  MakeGrid(8);
  TcxStyle Yellow;
  Yellow.SetColor(clYellow);
  View->Styles()->SetStyle(vsContent, &Yellow);
  H.RunUntilIdle();
  auto* Row = dynamic_cast<TcxGridDataRowViewInfo*>(Info()->RecordsViewInfo()->Items(0));
  ASSERT_NE(Row, nullptr);
  // With columns the cells area stays hidden behind the cells.
  ASSERT_NE(Row->CellsAreaViewInfo(), nullptr);
  EXPECT_EQ(Row->CellsAreaViewInfo()->ClassName(), "TcxGridDataRowCellsAreaViewInfo");
  EXPECT_FALSE(Row->CellsAreaViewInfo()->Visible);
  for (int I = 0; I < View->ColumnCount(); ++I) View->Columns(I)->SetVisible(false);
  H.RunUntilIdle();
  // A record that is not focused (the focused one shows the selection).
  ASSERT_FALSE(View->ViewData()->Records(1)->Focused());
  Row = dynamic_cast<TcxGridDataRowViewInfo*>(Info()->RecordsViewInfo()->Items(1));
  ASSERT_NE(Row, nullptr);
  TcxGridDataRowCellsAreaViewInfo* Area = Row->CellsAreaViewInfo();
  ASSERT_NE(Area, nullptr);
  EXPECT_TRUE(Area->Visible);
  EXPECT_EQ(Area->Bounds, Row->CellsAreaBounds());
  EXPECT_TRUE(Area->GetReachesRowBottom());
  EXPECT_EQ(Area->GetBorders(), Info()->GetCellBorders(true, true));
  // In the content look of the record (the rows are as wide as the columns, so without
  // columns nothing of it shows on the screen).
  Area->CalculateParams();
  EXPECT_EQ(Area->Params.Color, clYellow);
  View->Styles()->SetStyle(vsContent, nullptr);
}

// In a grouped view the cells area of a data row starts right of the row's level indents,
// where its focus rectangle starts: the indents keep the group look of their levels.
TEST_F(RowKindsTest, TheCellsAreaOfAGroupedViewWithoutColumnsLeavesTheLevelIndentsToTheGroups) {
  MakeGrid(8);
  View->OptionsView()->SetColumnAutoWidth(true);  // the rows reach across the view
  GroupByCityAndName();
  for (int I = 0; I < View->ColumnCount(); ++I) View->Columns(I)->SetVisible(false);
  TcxStyle Yellow;
  Yellow.SetColor(clYellow);
  View->Styles()->SetStyle(vsContent, &Yellow);
  View->Controller()->SetFocusedRecordIndex(0);
  Site()->Invalidate();
  H.RunUntilIdle();
  // Row 2 is the record of Tour 4, two levels deep and not focused.
  auto* Row = dynamic_cast<TcxGridDataRowViewInfo*>(Info()->RecordsViewInfo()->FindRecord(Rec(2)));
  ASSERT_NE(Row, nullptr);
  ASSERT_FALSE(Rec(2)->Focused());
  const int Indent = Info()->LevelIndent();
  ASSERT_GT(Indent, 4);
  const int Left = Row->IndentsLeft() + 2 * Indent;
  EXPECT_EQ(Row->GetFocusRectLeft(), Left);
  const TRect Expected = Rect(Left, Row->Bounds.Top, Row->Bounds.Right, Row->Bounds.Top + Row->MainHeight());
  EXPECT_EQ(Row->CellsAreaBounds(), Expected);
  TcxGridDataRowCellsAreaViewInfo* Area = Row->CellsAreaViewInfo();
  ASSERT_NE(Area, nullptr);
  ASSERT_TRUE(Area->Visible);
  EXPECT_EQ(Area->Bounds, Expected);
  // On the screen: each level's indent in that level's group colour, the area in the content's.
  const std::uint32_t Content = ColorToRGB(clYellow) & 0xFFFFFF;
  for (int Level = 0; Level < 2; ++Level) {
    SCOPED_TRACE(Level);
    TcxViewParams Group;
    View->Styles()->GetGroupParams(Rec(2), Level, Group);
    ASSERT_NE(ColorToRGB(Group.Color) & 0xFFFFFF, Content);
    const TPoint P{Row->IndentsLeft() + Level * Indent + 2, Row->Bounds.Top + 2};
    EXPECT_EQ(H.Pixel(ScreenOf(P)) & 0xFFFFFF, ColorToRGB(Group.Color) & 0xFFFFFF);
  }
  EXPECT_EQ(H.Pixel(ScreenOf({Left + 4, Row->Bounds.Top + 2})) & 0xFFFFFF, Content);
  View->Styles()->SetStyle(vsContent, nullptr);
}

TEST_F(RowKindsTest, AFocusedGroupRowGetsOneFocusRectangleRoundItAndADataRowOnlyWithInvertSelect) {
  MakeGrid(8);
  GroupByCityAndName();
  View->OptionsSelection()->SetHideFocusRect(false);
  auto Row = [&](int ARowIndex) { return Info()->RecordsViewInfo()->FindRecord(Rec(ARowIndex)); };
  // Down the left edge of a row's rectangle (right of its level indents), from below its
  // top to above its main part's bottom.
  auto DottedLeft = [&](int ARowIndex) {
    TcxCustomGridRowViewInfo* R = Row(ARowIndex);
    const int X = R->GetFocusRectBounds().Left, Bottom = R->Bounds.Top + R->MainHeight() - 2;
    const std::uint32_t First = H.Pixel(ScreenOf({X, R->Bounds.Top + 2})) & 0xFFFFFF;
    int Differing = 0;
    for (int Y = R->Bounds.Top + 2; Y < Bottom; ++Y) Differing += (H.Pixel(ScreenOf({X, Y})) & 0xFFFFFF) != First;
    return Differing;
  };
  H.Advance(1000);
  H.Click(CenterOf(Row(4)->Bounds));
  H.RunUntilIdle();
  ASSERT_TRUE(Rec(4)->Focused());
  ASSERT_TRUE(Row(4)->DrawFocused());
  EXPECT_TRUE(Row(4)->GetDrawRecordFocusRect());
  // The group row's main part inside its grid lines (a group row starts in its own indent).
  EXPECT_EQ(Row(4)->GetFocusRectBounds(), Rect(Row(4)->Bounds.Left, Row(4)->Bounds.Top, Row(4)->Bounds.Right - 1,
                                                Row(4)->Bounds.Top + Row(4)->MainHeight() - 1));
  EXPECT_GT(DottedLeft(4), 0);
  EXPECT_EQ(DottedLeft(3), 0);
  // A data row gets one round it too while InvertSelect is on; without it its focused cell
  // draws its own, and a group row still gets one.
  H.Advance(1000);
  H.Click(CenterOf(Row(2)->Cells(1)->Bounds));
  H.RunUntilIdle();
  ASSERT_TRUE(Rec(2)->Focused());
  EXPECT_TRUE(Row(2)->GetDrawRecordFocusRect());
  EXPECT_GT(DottedLeft(2), 0);
  EXPECT_EQ(DottedLeft(4), 0);
  View->OptionsSelection()->SetInvertSelect(false);
  H.RunUntilIdle();
  EXPECT_FALSE(Row(2)->GetDrawRecordFocusRect());
  EXPECT_EQ(DottedLeft(2), 0);
  EXPECT_TRUE(Row(4)->GetDrawRecordFocusRect());
  // HideFocusRect hides only the rectangle of a grid without the focus: this one has it.
  View->OptionsSelection()->SetInvertSelect(true);
  H.Advance(1000);
  H.Click(CenterOf(Row(4)->Bounds));
  H.RunUntilIdle();
  View->OptionsSelection()->SetHideFocusRect(true);
  Site()->Invalidate();
  H.RunUntilIdle();
  EXPECT_GT(DottedLeft(4), 0);
}

// A group row shows the selection as the cells of a data row do: while its record is drawn
// selected (selected in the view the operator works in, or any selected record under
// multi-select), in the selection colours while the grid has the focus and in the inactive
// ones after it lost it, unless HideSelection hides it then.
TEST_F(RowKindsTest, AGroupRowShowsItsSelectionInTheSelectionOrInactiveColours) {
  MakeGrid(8);
  GroupByCityAndName();
  TEdit* Other = PlaceOtherEdit();
  TcxStyle Green;
  Green.SetColor(clLime);
  View->Styles()->SetStyle(vsGroup, &Green);
  TcxCustomLookAndFeelPainterClass P = View->GetPainter();
  const TColor Selection = P->DefaultSelectionColor(), Inactive = P->DefaultInactiveColor();
  struct Case {
    const char* Name;
    bool MultiSelect, HideSelection, GridFocused;
    int Row;  // rows 4 and 6 are closed group rows; 4 is focused
    bool Selected;
    TColor Color;
  };
  const Case Cases[] = {
      {"focused, grid focused", false, false, true, 4, true, Selection},
      {"focused, grid left", false, false, false, 4, true, Inactive},
      {"focused, grid left, HideSelection", false, true, false, 4, false, clLime},
      {"not focused", false, false, true, 6, false, clLime},
      {"selected beside the focused one", true, false, true, 6, true, Selection},
      {"selected beside it, grid left", true, false, false, 6, true, Inactive},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->OptionsSelection()->SetMultiSelect(C.MultiSelect);
    View->OptionsSelection()->SetHideSelection(C.HideSelection);
    Site()->SetFocus();
    Rec(4)->SetFocused(true);
    if (C.MultiSelect) View->DataController()->ChangeRowSelection(6, true);
    if (!C.GridFocused) Other->SetFocus();
    Site()->Invalidate();
    H.RunUntilIdle();
    ASSERT_EQ(Site()->Focused(), C.GridFocused);
    auto* Row = static_cast<TcxGridGroupRowViewInfo*>(Info()->RecordsViewInfo()->FindRecord(Rec(C.Row)));
    ASSERT_NE(Row, nullptr);
    TcxGridGroupCellViewInfo* Cell = Row->CellViewInfo();
    Cell->CalculateParams();
    EXPECT_EQ(Cell->GetSelected(), C.Selected);
    EXPECT_EQ(Cell->Params.Color, C.Color);
    // On the screen, right of the caption.
    const TRect& B = Cell->Bounds;
    const int Right = std::min(B.Right, Info()->ClientBounds().Right);
    EXPECT_EQ(H.Pixel(ScreenOf({Right - 3, B.Top + 2})) & 0xFFFFFF, ColorToRGB(C.Color) & 0xFFFFFF);
  }
  View->Styles()->SetStyle(vsGroup, nullptr);
}

// Without visible columns the cells area stands for the record's cells: with InvertSelect
// the focused record's area is drawn selected, without it only under multi-select (there is
// no focused cell to single out).
TEST_F(RowKindsTest, TheCellsAreaOfAViewWithoutColumnsShowsTheSelection) {
  MakeGrid(8);
  View->OptionsView()->SetColumnAutoWidth(true);  // the rows reach across the view
  for (int I = 0; I < View->ColumnCount(); ++I) View->Columns(I)->SetVisible(false);
  TcxStyle Yellow;
  Yellow.SetColor(clYellow);
  View->Styles()->SetStyle(vsContent, &Yellow);
  const TColor Selection = View->GetPainter()->DefaultSelectionColor();
  struct Case {
    const char* Name;
    bool InvertSelect, MultiSelect;
    int Row;  // row 1 is focused
    bool Selected;
    TColor Color;
  };
  const Case Cases[] = {
      {"focused", true, false, 1, true, Selection},
      {"not focused", true, false, 2, false, clYellow},
      {"focused, without InvertSelect", false, false, 1, false, clYellow},
      {"focused, without InvertSelect, multi-select", false, true, 1, true, Selection},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->OptionsSelection()->SetInvertSelect(C.InvertSelect);
    View->OptionsSelection()->SetMultiSelect(C.MultiSelect);
    Site()->SetFocus();
    Rec(1)->SetFocused(true);
    if (C.MultiSelect) View->DataController()->ChangeRowSelection(1, true);
    Site()->Invalidate();
    H.RunUntilIdle();
    auto* Row = dynamic_cast<TcxGridDataRowViewInfo*>(Info()->RecordsViewInfo()->FindRecord(Rec(C.Row)));
    ASSERT_NE(Row, nullptr);
    TcxGridDataRowCellsAreaViewInfo* Area = Row->CellsAreaViewInfo();
    ASSERT_TRUE(Area->Visible);
    Area->CalculateParams();
    EXPECT_EQ(Area->GetSelected(), C.Selected);
    EXPECT_EQ(Area->Params.Color, C.Color);
    const TRect& B = Area->Bounds;
    EXPECT_EQ(H.Pixel(ScreenOf({(B.Left + B.Right) / 2, B.Top + 2})) & 0xFFFFFF, ColorToRGB(C.Color) & 0xFFFFFF);
  }
  // A press on such a row focuses its record.
  TcxCustomGridRowViewInfo* Third = Info()->RecordsViewInfo()->FindRecord(Rec(3));
  ASSERT_NE(Third, nullptr);
  H.Advance(1000);
  H.Click(CenterOf(Third->Bounds));
  H.RunUntilIdle();
  EXPECT_TRUE(Rec(3)->Focused());
  View->Styles()->SetStyle(vsContent, nullptr);
}

}  // namespace
