// The plain lookup grid: its own data controller, filled by the program, whose items are the
// grid's columns.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "suite/editors-extra/cxLookupGrid.h"
#include "tests/platform/ui/TestForms.h"

namespace {

struct PlainLookupGrid : ::testing::Test {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 320, 240));
  TcxCustomLookupGrid* Grid = nullptr;  // the form's

  void SetUp() override {
    Grid = new TcxCustomLookupGrid(Form.get());
    Grid->AfterConstruction();
    Grid->SetParent(Form.get());
    Grid->SetBounds(10, 10, 260, 160);
    Form->Show();
    H.RunUntilIdle();
  }

  // Three guides: name and city, held as texts.
  void Fill() {
    for (const char* Caption : {"姓名", "城市"}) {
      TcxLookupGridColumn* Column = Grid->AddColumn();
      Column->SetCaption(Caption);
      Column->SetValueTypeClass(TcxStringValueType);
    }
    TcxCustomDataController* DC = Grid->DataController();
    const char* Rows[][2] = {{"Chen", "桂林"}, {"Abel", "西安"}, {"Bao", "上海"}};
    DC->BeginUpdate();
    DC->SetRecordCount(3);
    for (int R = 0; R < 3; ++R)
      for (int C = 0; C < 2; ++C) DC->SetValue(R, C, Variant(String(Rows[R][C])));
    DC->EndUpdate();
    H.RunUntilIdle();
  }

  // The names down the rows as the grid lays them out.
  std::vector<String> ShownNames() {
    std::vector<String> Names;
    for (int I = 0; I < Grid->ViewInfo()->RowCount(); ++I)
      Names.push_back(VarToStr(Grid->DataController()->GetValue(Grid->ViewInfo()->Rows(I)->RecordIndex, 0)));
    return Names;
  }
};

TEST_F(PlainLookupGrid, HasItsOwnControllerWhoseItemsAreItsColumns) {
  auto* DC = dynamic_cast<TcxLookupGridDataController*>(Grid->DataController());
  ASSERT_NE(DC, nullptr);
  Fill();
  ASSERT_EQ(DC->GetItemCount(), 2);
  EXPECT_EQ(Grid->Column(1)->ValueTypeClass(), TcxStringValueType);
  EXPECT_EQ(DC->GetItem(0), Grid->Column(0));
  EXPECT_EQ(DC->GetItem(1), Grid->Column(1));
  // A moved column is still the item of its place.
  TcxLookupGridColumn* City = Grid->Column(1);
  City->SetIndex(0);
  EXPECT_EQ(DC->GetItem(0), City);
  City->SetIndex(1);

  EXPECT_EQ(Grid->RowCount(), 3);
  EXPECT_EQ(ShownNames(), (std::vector<String>{"Chen", "Abel", "Bao"}));
  if (const char* Dir = std::getenv("TRAVEL_EDITOR_SHOTS")) H.SaveScreen(String(Dir) + "/plain-lookup-grid.png");
}

TEST_F(PlainLookupGrid, KeysAndHeaderClicksWorkOnItsRecords) {
  Fill();
  Grid->SetFocus();
  H.RunUntilIdle();
  TcxCustomDataController* DC = Grid->DataController();
  DC->ChangeFocusedRowIndex(0);
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(DC->GetFocusedRowIndex(), 1);
  H.Key(VK_END);
  H.RunUntilIdle();
  EXPECT_EQ(DC->GetFocusedRowIndex(), 2);

  const TRect Header = Grid->ViewInfo()->Columns(0)->Bounds;
  const TPoint At = Grid->ClientToScreen({(Header.Left + Header.Right) / 2, (Header.Top + Header.Bottom) / 2});
  H.Click(At);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->Column(0)->SortOrder(), soAscending);
  EXPECT_EQ(ShownNames(), (std::vector<String>{"Abel", "Bao", "Chen"}));
  H.Click(At);
  H.RunUntilIdle();
  EXPECT_EQ(ShownNames(), (std::vector<String>{"Chen", "Bao", "Abel"}));
  // Any press on a header is a header click, the right button's too.
  H.Click(At, mbRight);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->Column(0)->SortOrder(), soAscending);
  EXPECT_EQ(ShownNames(), (std::vector<String>{"Abel", "Bao", "Chen"}));

  int CloseUps = 0;
  bool Accepted = false;
  Grid->OnCloseUp = [&](TObject*, bool AAccept) {
    ++CloseUps;
    Accepted = AAccept;
  };
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(CloseUps, 1);
  EXPECT_TRUE(Accepted);
}

// Left and Right move between the columns, or nothing in row-select mode, and either way bring
// the focused row back into view when the list was scrolled away from it.
TEST_F(PlainLookupGrid, LeftAndRightBringTheFocusedRowIntoView) {
  TcxLookupGridColumn* Column = Grid->AddColumn();
  Column->SetValueTypeClass(TcxStringValueType);
  Grid->AddColumn()->SetValueTypeClass(TcxStringValueType);
  TcxCustomDataController* DC = Grid->DataController();
  DC->BeginUpdate();
  DC->SetRecordCount(40);
  for (int R = 0; R < 40; ++R) DC->SetValue(R, 0, Variant(String("Guide ") + IntToStr(R)));
  DC->EndUpdate();
  Grid->SetFocus();
  H.RunUntilIdle();
  for (const bool RowSelect : {true, false}) {
    Grid->Options()->SetRowSelect(RowSelect);
    if (!RowSelect) Grid->SetFocusedColumn(0);
    DC->ChangeFocusedRowIndex(0);
    Grid->ScrollFirstVisibleRow(20);
    H.RunUntilIdle();
    ASSERT_EQ(Grid->FirstVisibleRow(), 20) << RowSelect;
    H.Key(VK_RIGHT);
    H.RunUntilIdle();
    EXPECT_EQ(Grid->FirstVisibleRow(), 0) << RowSelect;
    EXPECT_EQ(Grid->FocusedColumn(), RowSelect ? -1 : 1) << RowSelect;
  }
}

// Of the grid's callbacks only the close-up is the grid's own to call (Enter, a release on a
// row); moving the focus by keys or the mouse reports nothing, and Escape is no key of the grid.
TEST_F(PlainLookupGrid, OnlyTheCloseUpIsReportedByTheGridItself) {
  Fill();
  Grid->SetFocus();
  H.RunUntilIdle();
  int FocusChanges = 0, Clicks = 0, CloseUps = 0;
  Grid->OnFocusedRowChanged = [&](TObject*) { ++FocusChanges; };
  Grid->OnClick = [&](TObject*) { ++Clicks; };
  Grid->OnCloseUp = [&](TObject*, bool) { ++CloseUps; };
  Grid->DataController()->ChangeFocusedRowIndex(0);
  for (Word Key : {Word(VK_DOWN), Word(VK_DOWN), Word(VK_UP), Word(VK_NEXT), Word(VK_PRIOR), Word(VK_ESCAPE)}) H.Key(Key);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->DataController()->GetFocusedRowIndex(), 0);
  const TRect Row = Grid->ViewInfo()->Rows(1)->Bounds;
  H.Click(Grid->ClientToScreen({(Row.Left + Row.Right) / 2, (Row.Top + Row.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(Grid->DataController()->GetFocusedRowIndex(), 1);
  EXPECT_EQ(FocusChanges, 0);
  EXPECT_EQ(Clicks, 0);
  EXPECT_EQ(CloseUps, 1);  // the release on the row
}

// A view info of a descendant grid: headers and cells in fonts of their own, and a record of
// how the columns' view data are made and freed.
class TBigFontViewInfo : public TcxLookupGridViewInfo {
public:
  using TcxLookupGridViewInfo::TcxLookupGridViewInfo;
  TFont HeaderFace, ContentFace;
  int Open = 0, Made = 0;
  bool BoundWhileOpen = true;
  TFont* HeaderFont() override { return &HeaderFace; }
  TFont* ContentFont() override { return &ContentFace; }
  TcxCustomEditViewData* CreateColumnViewData(TcxLookupGridColumnViewInfo* AInfo, TcxLookupGridColumn* AColumn) override {
    TcxCustomEditViewData* Result = TcxLookupGridViewInfo::CreateColumnViewData(AInfo, AColumn);
    ++Open, ++Made;
    if (AColumn->GetProperties()->GetDefaultValuesProvider() != AColumn->DefaultValuesProvider()) BoundWhileOpen = false;
    return Result;
  }
  void FreeColumnViewData(TcxLookupGridColumnViewInfo* AInfo, TcxLookupGridColumn* AColumn) override {
    --Open;
    TcxLookupGridViewInfo::FreeColumnViewData(AInfo, AColumn);
  }
};

class TBigFontGrid : public TcxCustomLookupGrid {
public:
  using TcxCustomLookupGrid::TcxCustomLookupGrid;
  TBigFontViewInfo* Info() const { return static_cast<TBigFontViewInfo*>(ViewInfo()); }

protected:
  std::unique_ptr<TcxLookupGridViewInfo> CreateViewInfo() override { return std::make_unique<TBigFontViewInfo>(this); }
};

TEST_F(PlainLookupGrid, ADescendantsViewInfoGivesHeadersAndCellsTheirFonts) {
  Fill();
  const int PlainHeader = Grid->ViewInfo()->HeaderArea().Height();
  const int PlainRow = Grid->ViewInfo()->RowMinHeight();
  auto* Big = new TBigFontGrid(Form.get());
  Big->AfterConstruction();
  Big->SetParent(Form.get());
  Big->SetBounds(10, 10, 260, 160);
  Big->Info()->HeaderFace.SetSize(24);
  Big->Info()->ContentFace.SetSize(18);
  Big->Info()->ContentFace.SetName("Courier New");
  Grid = Big;
  Fill();
  TBigFontViewInfo* V = Big->Info();
  EXPECT_GT(V->HeaderArea().Height(), PlainHeader);
  EXPECT_GT(V->RowMinHeight(), PlainRow);
  ASSERT_EQ(V->ColumnCount(), 2);
  EXPECT_EQ(V->Columns(0)->Style->Font()->Size(), 18);
  EXPECT_EQ(V->Columns(1)->Style->Font()->Name(), "Courier New");
  // Every view data made for a row height or a cell was freed again, and while it lived the
  // column's properties answered to the column's defaults provider.
  EXPECT_GT(V->Made, 0);
  EXPECT_EQ(V->Open, 0);
  EXPECT_TRUE(V->BoundWhileOpen);
  EXPECT_EQ(V->Columns(0)->ViewData, nullptr);
  EXPECT_NE(Grid->Column(0)->GetProperties()->GetDefaultValuesProvider(), Grid->Column(0)->DefaultValuesProvider());
}

// The focused row is drawn in the selection colours except in the focused cell; with
// RowSelect there is no focused cell and the whole row is highlighted.
TEST_F(PlainLookupGrid, TheFocusedRowIsHighlightedApartFromItsFocusedCell) {
  Fill();
  TcxCustomDataController* DC = Grid->DataController();
  DC->ChangeFocusedRowIndex(1);
  struct Case {
    const char* Name;
    bool RowSelect;
    int FocusedColumn;
    bool Highlighted[2];
  } Cases[] = {
      {"row select", true, -1, {true, true}},
      {"second cell focused", false, 1, {true, false}},
      {"first cell focused", false, 0, {false, true}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->Options()->SetRowSelect(C.RowSelect);
    Grid->SetFocusedColumn(C.FocusedColumn);
    Grid->LayoutChanged();
    H.RunUntilIdle();
    TcxLookupGridViewInfo* V = Grid->ViewInfo();
    ASSERT_EQ(V->RowCount(), 3);
    for (int Row = 0; Row < 3; ++Row)
      for (int Cell = 0; Cell < 2; ++Cell) {
        const bool Lit = Row == 1 && C.Highlighted[Cell];
        TcxCustomEditViewInfo* E = V->Rows(Row)->Cells[size_t(Cell)]->EditViewInfo.get();
        ASSERT_NE(E, nullptr);
        EXPECT_EQ(E->BackColor, Lit ? V->SelectionColor() : V->ContentColor()) << Row << "," << Cell;
        EXPECT_EQ(E->TextColor, Lit ? V->SelectionTextColor() : V->ContentTextColor()) << Row << "," << Cell;
      }
  }
}

}  // namespace

#include "suite/editors-extra/cxEditRegisteredRepositoryItems.h"

namespace {

// A plain grid's column without a repository item of its own shows its values through the
// default item of the value-type registry (the text editor), whatever its value type.
TEST_F(PlainLookupGrid, AColumnWithoutItemTakesTheRegistrysDefaultItem) {
  TcxEditRepositoryItem* Default = GetEditDataRegisteredRepositoryItems()->DefaultRepositoryItem();
  ASSERT_NE(Default, nullptr);
  TcxLookupGridColumn* Column = Grid->AddColumn();
  for (TcxValueTypeClass Type : {TcxStringValueType, TcxBooleanValueType, TcxDateTimeValueType}) {
    Column->SetValueTypeClass(Type);
    EXPECT_EQ(Column->GetDefaultRepositoryItem(), Default);
    EXPECT_EQ(Column->GetActualRepositoryItem(), Default);
  }
}

}  // namespace

namespace {

// A column's width never falls below its minimum: raising the minimum above the width widens
// the column for good (the width is then its own, kept and stored), and lowering the minimum
// again leaves the widened width.
TEST_F(PlainLookupGrid, RaisingTheMinimumWidthWidensTheColumn) {
  TcxLookupGridColumn* Column = Grid->AddColumn();
  EXPECT_EQ(Column->MinWidth(), 20);
  EXPECT_EQ(Column->Width(), 64);
  EXPECT_FALSE(Column->IsWidthAssigned());
  Column->SetMinWidth(100);
  EXPECT_EQ(Column->Width(), 100);
  EXPECT_TRUE(Column->IsWidthAssigned());
  Column->SetMinWidth(20);
  EXPECT_EQ(Column->Width(), 100);

  struct Case {
    int Width, MinWidth, WidthAfter, MinWidthAfter;
  } Cases[] = {
      {50, 80, 80, 80},   // an own width below the new minimum becomes the minimum
      {90, 80, 90, 80},   // one above it stays
      {50, -5, 50, 0},    // a negative minimum is none
  };
  for (const Case& C : Cases) {
    Column->SetMinWidth(0);
    Column->SetWidth(C.Width);
    Column->SetMinWidth(C.MinWidth);
    EXPECT_EQ(Column->Width(), C.WidthAfter) << C.Width << " " << C.MinWidth;
    EXPECT_EQ(Column->MinWidth(), C.MinWidthAfter) << C.Width << " " << C.MinWidth;
  }
  // A width written below the minimum is raised to it.
  Column->SetMinWidth(30);
  Column->SetWidth(10);
  EXPECT_EQ(Column->Width(), 30);
}

}  // namespace

namespace {

// The grid lines a layout gives its rows and cells: vertical lines right of the cells (only
// right of the last one for horizontal lines), horizontal lines below the rows (for vertical
// lines only below the last row, which ends above the client bottom here).
TEST_F(PlainLookupGrid, GridLinesGiveRowsAndCellsTheirBorders) {
  Fill();
  struct Case {
    TcxGridLines Lines;
    bool FirstCellRight, RowRight, InnerRowsBottom, LastRowBottom;
  } Cases[] = {
      {glBoth, true, true, true, true},
      {glHorizontal, false, true, true, true},
      {glVertical, true, true, false, true},
      {glNone, false, false, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Lines));
    Grid->Options()->SetGridLines(C.Lines);
    H.RunUntilIdle();
    TcxLookupGridViewInfo* V = Grid->ViewInfo();
    ASSERT_EQ(V->RowCount(), 3);
    ASSERT_LT(V->Rows(2)->Bounds.Bottom, Grid->GetClientBounds().Bottom);
    for (int R = 0; R < 3; ++R) {
      SCOPED_TRACE(R);
      const TcxLookupGridRowViewInfo* Row = V->Rows(R);
      EXPECT_EQ(Row->Cells[0]->Borders.Contains(bRight), C.FirstCellRight);
      EXPECT_FALSE(Row->Cells[1]->Borders.Contains(bRight));
      EXPECT_EQ(Row->Borders.Contains(bRight), C.RowRight);
      EXPECT_EQ(Row->Borders.Contains(bBottom), R == 2 ? C.LastRowBottom : C.InnerRowsBottom);
      // A line below the row makes it one pixel taller than its cells.
      EXPECT_EQ(Row->Bounds.Height(), V->RowMinHeight() + (Row->Borders.Contains(bBottom) ? 1 : 0));
      EXPECT_EQ(Row->Cells[0]->Bounds.Height(), V->RowMinHeight());
      // Rows follow each other without a gap.
      if (R > 0) {
        EXPECT_EQ(Row->Bounds.Top, V->Rows(R - 1)->Bounds.Bottom);
      }
    }
  }
}

// Without headers the first row starts at the client top.
TEST_F(PlainLookupGrid, WithoutHeadersTheFirstRowStartsAtTheClientTop) {
  Fill();
  const int Top = Grid->GetClientBounds().Top;
  EXPECT_GT(Grid->ViewInfo()->Rows(0)->Bounds.Top, Top);
  Grid->Options()->SetShowHeader(false);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->ViewInfo()->HeaderArea().Height(), 0);
  EXPECT_EQ(Grid->ViewInfo()->Rows(0)->Bounds.Top, Top);
}

}  // namespace
