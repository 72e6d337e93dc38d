// A grid of a derived class changes what the grid does by overriding its operations: the
// parts it is made of, what clicks and title presses do, how cells are coloured, framed and
// painted, which rows stand above the records and which fields a default layout shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GridTestSupport.h"
#include "eh/grid/DBGridEh.h"
#include "platform/gfx/Colors.h"
#include "platform/rtl/Format.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"

// A derived column that makes its own edit buttons (one wide button from the start) and
// counts the changes of its lookup drop-down's special row.
class TWideButtonColumn : public TColumnEh {
  TRAVEL_CLASS(TWideButtonColumn, TColumnEh)
public:
  using TColumnEh::TColumnEh;
  int SpecRowChanges = 0;

protected:
  TEditButtonsEh* NewEditButtons() override {
    TEditButtonsEh* b = TColumnEh::NewEditButtons();
    b->AddButton()->SetWidth(30);
    return b;
  }
  void SpecRowChanged(TObject* Sender) override {
    ++SpecRowChanges;
    TColumnEh::SpecRowChanged(Sender);
  }
};
TRAVEL_IMPLEMENT_CLASS(TWideButtonColumn, TColumnEh)

// A derived column that follows its field as a column made from the fields does, though the
// user made it: what is set on it goes to the field.
class TFieldFollowingColumn : public TDBGridColumnEh {
  TRAVEL_CLASS(TFieldFollowingColumn, TDBGridColumnEh)
public:
  using TDBGridColumnEh::TDBGridColumnEh;
  bool IsDefaultColumn() const override { return true; }
};
TRAVEL_IMPLEMENT_CLASS(TFieldFollowingColumn, TDBGridColumnEh)

namespace {

using namespace gridtest;

std::uint32_t ScreenRgb(TColor C) { return static_cast<std::uint32_t>(ColorToRGB(C)); }

class TListeningGrid : public TDBGridEh {
public:
  using TDBGridEh::TDBGridEh;
  using TDBGridEh::GetDatasetFieldList;

  std::vector<String> Calls;
  TDBGridColumnsEh* MadeColumns = nullptr;
  TColumnDefValuesEh* MadeDefaults = nullptr;
  std::vector<int> MadeBars;
  bool NoFrames = false;
  int ExtraSubTitleRows = 0;
  std::vector<int> FixedRowsDrawn;
  std::vector<String> FieldsShown;
  int SelectionRepaints = 0;
  int FocusAsks = 0;
  bool RefuseFocus = false;

protected:
  std::unique_ptr<TColumnDefValuesEh> CreateColumnDefValues() override {
    auto d = TDBGridEh::CreateColumnDefValues();
    MadeDefaults = d.get();
    return d;
  }
  std::unique_ptr<TDBGridColumnsEh> CreateColumns() override {
    auto c = TDBGridEh::CreateColumns();
    MadeColumns = c.get();
    return c;
  }
  std::unique_ptr<TDBGridEhScrollBar> CreateScrollBar(int Kind) override {
    MadeBars.push_back(Kind);
    return TDBGridEh::CreateScrollBar(Kind);
  }
  void CellClick(TColumnEh* Column) override {
    Calls.push_back("cell " + Column->FieldName());
    TDBGridEh::CellClick(Column);
  }
  // Without the grid's own operation: the title-click event is not fired.
  void TitleClick(TColumnEh* Column) override { Calls.push_back("title " + Column->FieldName()); }
  void CheckTitleButton(int ACol, TColumnEh* Column, bool& Enabled) override {
    TDBGridEh::CheckTitleButton(ACol, Column, Enabled);
    Enabled = Enabled && Column->FieldName() == "Name";
  }
  void TitleBtnClick(int ACol, TColumnEh* Column) override {
    Calls.push_back("button " + IntToStr(ACol) + " " + Column->FieldName());
  }
  void ColExit() override { Calls.push_back("exit"); }
  void DefaultApplySorting() override { Calls.push_back("sort"); }
  void GetCellParams(TColumnEh* Column, TFont* AFont, TColor& Background, TGridDrawStateEhs State) override {
    if (Column->FieldName() == "Seats") Background = clYellow;
    TDBGridEh::GetCellParams(Column, AFont, Background, State);
  }
  void GetFooterParams(int DataCol, int Row, TColumnEh* Column, TFont* AFont, TColor& Background,
                       TAlignment& Alignment, TGridDrawStateEhs State, String& Text) override {
    TDBGridEh::GetFooterParams(DataCol, Row, Column, AFont, Background, Alignment, State, Text);
    Background = clAqua;
  }
  bool CellHas3DFrame(int ACol, int ARow, TGridDrawState AState) override {
    return !NoFrames && TDBGridEh::CellHas3DFrame(ACol, ARow, AState);
  }
  bool FixedCellColors(int ACol, int ARow, TGridDrawState AState, TFont* AFont, TColor& Background) override {
    (void)ACol, (void)ARow, (void)AFont;
    if (!AState.Contains(gdSelected)) return false;
    Background = clRed;
    return true;
  }
  int SubTitleRowCount() const override { return TDBGridEh::SubTitleRowCount() + ExtraSubTitleRows; }
  void DrawFixedCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) override {
    (void)ACol, (void)AState;
    FixedRowsDrawn.push_back(ARow);
    Canvas()->Brush()->SetColor(clLime);
    Canvas()->FillRect(ARect);
  }
  void InvalidateSelection() override {
    ++SelectionRepaints;
    TDBGridEh::InvalidateSelection();
  }
  bool AcquireFocus() override {
    ++FocusAsks;
    return !RefuseFocus && TDBGridEh::AcquireFocus();
  }
  void GetDatasetFieldList(TDataSet* DataSet, std::vector<TField*>& Fields) override {
    for (const String& name : FieldsShown) Fields.push_back(DataSet->FieldByName(name));
    if (FieldsShown.empty()) TDBGridEh::GetDatasetFieldList(DataSet, Fields);
  }
};

// The platform repaints the whole grid at every scroll; this grid forgets that repaint before
// its own handling of the scroll, to see which part the grid itself asks to repaint.
class TTitleRepaintGrid : public TDBGridEh {
public:
  using TDBGridEh::TDBGridEh;
  bool TitlesRepainted = false;

protected:
  void TopLeftChanged() override {
    ValidateRect(Handle(), nullptr);
    TDBGridEh::TopLeftChanged();
    TRect r;
    TitlesRepainted = GetUpdateRect(Handle(), &r, false) && r.Top < RowHeights(0);
  }
};

class GridDerivedTest : public ::testing::Test, public TGridFixture {
protected:
  GridDerivedTest()
      : TGridFixture([](TComponent* Owner) { return new TListeningGrid(Owner); }),
        Grid(static_cast<TListeningGrid*>(TGridFixture::Grid)) {}
  void Show() {
    Form->Show();
    H.RunUntilIdle();
  }
  TPoint Cell(int RawCol, int RawRow) {
    const TRect r = Grid->CellRect(RawCol, RawRow);
    return Grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  std::uint32_t Pixel(int RawCol, int RawRow, int X, int Y) {
    const TRect r = Grid->CellRect(RawCol, RawRow);
    return H.Pixel(Grid->ClientToScreen({r.Left + X, r.Top + Y}));
  }
  void Click(TPoint P) {
    H.Click(P);
    H.RunUntilIdle();
  }

  // The fixture's grid, seen as the derived grid it is.
  TListeningGrid* Grid;
};

TEST_F(GridDerivedTest, TheGridIsMadeOfWhatItsFactoriesMake) {
  Show();
  EXPECT_EQ(Grid->Columns(), Grid->MadeColumns);
  EXPECT_EQ(Grid->ColumnDefValues(), Grid->MadeDefaults);
  EXPECT_EQ(Grid->MadeBars, (std::vector<int>{0, 1}));
  EXPECT_EQ(Grid->Columns()->Count(), 5);
}

// A derived column's factories make its parts: its edit buttons come from its own factory,
// and a change of its special row reaches its own operation.
TEST(GridDerivedColumnTest, TheColumnsFactoriesAndSpecialRowOperation) {
  TDBGridColumnsEh columns(nullptr, TWideButtonColumn::StaticClass());
  auto* c = static_cast<TWideButtonColumn*>(columns.Add());
  ASSERT_EQ(c->EditButtons()->Count(), 1);
  EXPECT_EQ(c->EditButtons()->ButtonAt(0)->Width(), 30);
  c->DropDownSpecRow()->SetVisible(true);
  c->DropDownSpecRow()->SetCellsText("(none)");
  EXPECT_EQ(c->SpecRowChanges, 2);
}

// A derived column class decides whether it is one of the columns that follow their field:
// one that says so writes its alignment, read-only state and caption into the field and
// keeps none of them itself.
TEST_F(GridDerivedTest, AColumnClassThatFollowsItsFieldWritesIntoIt) {
  class TFollowingGrid : public TDBGridEh {
  public:
    using TDBGridEh::TDBGridEh;

  protected:
    std::unique_ptr<TDBGridColumnsEh> CreateColumns() override {
      return std::make_unique<TDBGridColumnsEh>(this, TFieldFollowingColumn::StaticClass());
    }
  };
  TFollowingGrid grid;
  grid.SetDataSource(&Source);
  TColumnEh* c = grid.Columns()->Add();
  c->SetFieldName("Name");
  ASSERT_TRUE(grid.Columns()->IsCustomized());
  ASSERT_EQ(c->BoundField(), Tours->FieldByName("Name"));
  c->SetAlignment(taRightJustify);
  c->SetReadOnly(true);
  c->Title()->SetCaption("Tour");
  TField* f = Tours->FieldByName("Name");
  EXPECT_EQ(f->Alignment(), taRightJustify);
  EXPECT_TRUE(f->ReadOnly());
  EXPECT_EQ(f->DisplayLabel(), "Tour");
  EXPECT_FALSE(c->AssignedValues().Contains(cvAlignment));
  EXPECT_FALSE(c->AssignedValues().Contains(cvReadOnly));
  EXPECT_FALSE(c->AssignedValues().Contains(cvTitleCaption));
  f->SetReadOnly(false);
}

// A factory that gives the vertical bar settings of the wrong kind is a programmer's error.
TEST_F(GridDerivedTest, AVerticalBarOfTheWrongKindIsRefused) {
  class TWrongBarGrid : public TDBGridEh {
  public:
    using TDBGridEh::TDBGridEh;

  protected:
    std::unique_ptr<TDBGridEhScrollBar> CreateScrollBar(int Kind) override {
      return std::make_unique<TDBGridEhScrollBar>(this, Kind);
    }
  };
  TWrongBarGrid wrong;
  EXPECT_THROW(wrong.Columns(), EInvalidGridOperation);
}

// Clicks, title presses, column changes and sorting reach the derived grid's operations,
// which decide whether the grid's events fire.
TEST_F(GridDerivedTest, ClicksAndTitlePressesGoThroughTheDerivedGrid) {
  int cellEvents = 0, titleEvents = 0;
  Grid->OnCellClick = [&](TColumnEh*) { ++cellEvents; };
  Grid->OnTitleClick = [&](TColumnEh*) { ++titleEvents; };
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxAutoSortMarking});
  Show();
  for (int i = 0; i < Grid->Columns()->Count(); ++i) Grid->Columns()->ColumnAt(i)->Title()->SetTitleButton(true);
  Grid->SetFocus();
  H.RunUntilIdle();
  Grid->Calls.clear();
  Click(Cell(Grid->DataToRawColumn(1), Grid->HeaderRows() + 1));
  EXPECT_EQ(Grid->Calls, (std::vector<String>{"exit", "cell Name"}));
  EXPECT_EQ(cellEvents, 1) << "the override called the grid's own";
  Grid->Calls.clear();
  // The title of Id is refused as a button; that of Name is one, and sorts.
  Click(Cell(Grid->DataToRawColumn(0), 0));
  EXPECT_EQ(Grid->Calls, (std::vector<String>{"title Id"}));
  EXPECT_EQ(Grid->Columns()->ColumnAt(0)->Title()->SortMarker(), smNoneEh);
  Grid->Calls.clear();
  Click(Cell(Grid->DataToRawColumn(1), 0));
  EXPECT_EQ(Grid->Calls, (std::vector<String>{"button 1 Name", "sort", "title Name"}));
  EXPECT_EQ(Grid->Columns()->ColumnAt(1)->Title()->SortMarker(), smDownEh);
  EXPECT_EQ(titleEvents, 0) << "the override left the event out";
}

// Painting asks the derived grid for a cell's and a footer's colours, whether a cell is
// framed, the colours of a selected title, and lets it paint rows of its own above the
// records.
TEST_F(GridDerivedTest, PaintingAsksTheDerivedGrid) {
  Grid->SetFooterRowCount(1);
  Show();
  const int seats = Grid->DataToRawColumn(3), footer = Grid->RowCount() - 1;
  EXPECT_EQ(Pixel(seats, Grid->HeaderRows() + 1, 3, 3), ScreenRgb(clYellow));
  EXPECT_EQ(Pixel(seats, footer, 3, 3), ScreenRgb(clAqua));
  // Raised titles by default; the derived grid can take the frames away.
  EXPECT_EQ(Pixel(seats, 0, 5, 0), ScreenRgb(clBtnHighlight));
  Grid->NoFrames = true;
  Grid->Invalidate();
  H.RunUntilIdle();
  EXPECT_EQ(Pixel(seats, 0, 5, 0), ScreenRgb(Grid->FixedColor()));
  // A selected column's title and footer in the derived grid's colours.
  Grid->SetOptions(Grid->Options() + TDataGridOptions{dgoMultiSelect});
  Grid->Selection()->Columns()->SelectColumn(Grid->Columns()->ColumnAt(3), false);
  H.RunUntilIdle();
  const TRect title = Grid->CellRect(seats, 0);
  EXPECT_EQ(Pixel(seats, 0, title.Width() - 4, 4), ScreenRgb(clRed)) << "right of the caption";
  EXPECT_EQ(Pixel(seats, footer, 3, 3), ScreenRgb(clRed));
  // A row of the derived grid's own under the titles, painted by it.
  Grid->ExtraSubTitleRows = 1;
  Grid->RebuildLayout();
  H.RunUntilIdle();
  EXPECT_EQ(Grid->HeaderRows(), 2);
  EXPECT_NE(std::count(Grid->FixedRowsDrawn.begin(), Grid->FixedRowsDrawn.end(), 1), 0);
  EXPECT_EQ(Pixel(seats, 1, 5, 5), ScreenRgb(clLime));
  int col = 0, row = 0;
  EXPECT_EQ(Grid->GetCellType(seats, 1, col, row), ctDataColEh | ctSubTitleRowEh);
}

// The selection is painted again when the focus comes into the grid or leaves it, not when
// it only moves between the grid and its cell editor.
TEST_F(GridDerivedTest, TheSelectionIsRepaintedWhenTheFocusComesAndGoes) {
  auto* other = new TEdit(Form.get());
  other->SetParent(Form.get());
  other->SetBounds(0, 385, 50, 15);
  Show();
  Grid->SetFocus();
  H.RunUntilIdle();
  const int entering = Grid->SelectionRepaints;
  EXPECT_GE(entering, 1);
  other->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(Grid->SelectionRepaints, entering + 1);
  Grid->SetFocus();
  H.RunUntilIdle();
  EXPECT_EQ(Grid->SelectionRepaints, entering + 2);
  Grid->ShowEditor();
  H.RunUntilIdle();
  ASSERT_TRUE(Grid->InplaceEditor() != nullptr && Grid->InplaceEditor()->Focused());
  EXPECT_EQ(Grid->SelectionRepaints, entering + 2);
}

// The fields a default layout shows come from the derived grid.
// A field that asks for the focus makes its column current and takes the focus through the
// grid's own operation; a derived grid that refuses it keeps the editor closed.
TEST_F(GridDerivedTest, AFieldAskingForTheFocusGoesThroughTheDerivedGrid) {
  Show();
  Grid->RefuseFocus = true;
  Tours->FieldByName("Seats")->FocusControl();
  H.RunUntilIdle();
  EXPECT_EQ(Grid->FocusAsks, 1);
  EXPECT_EQ(Grid->SelectedField(), Tours->FieldByName("Seats"));
  EXPECT_FALSE(Grid->EditorMode());
  Grid->RefuseFocus = false;
  Tours->FieldByName("Name")->FocusControl();
  H.RunUntilIdle();
  EXPECT_EQ(Grid->FocusAsks, 2);
  EXPECT_EQ(Grid->SelectedField(), Tours->FieldByName("Name"));
  EXPECT_TRUE(Grid->Focused() || (Grid->InplaceEditor() != nullptr && Grid->InplaceEditor()->Focused()));
  EXPECT_TRUE(Grid->EditorMode());
}

TEST_F(GridDerivedTest, TheDefaultColumnsFollowTheDerivedGridsFields) {
  Grid->FieldsShown = {"Name", "Price"};
  Grid->RebuildLayout();
  Show();
  ASSERT_EQ(Grid->Columns()->Count(), 2);
  EXPECT_EQ(Grid->Columns()->ColumnAt(0)->FieldName(), "Name");
  EXPECT_EQ(Grid->Columns()->ColumnAt(1)->FieldName(), "Price");
}

// A row above the records that is neither the title row nor a sub-title row is an error in
// the grid's own layout.
TEST_F(GridDerivedTest, ARowAboveTheRecordsOfNoKindIsAnError) {
  class TGapGrid : public TDBGridEh {
  public:
    using TDBGridEh::TDBGridEh;

  protected:
    int FirstSubTitleRow() const override { return 2; }
  };
  TGapGrid gap;
  gap.SetDataSource(&Source);
  ASSERT_EQ(gap.HeaderRows(), 2);
  int col = 0, row = 0;
  EXPECT_EQ(gap.GetCellType(1, 0, col, row), ctDataColEh | ctTitleRowEh);
  EXPECT_THROW(
      try { gap.GetCellType(1, 1, col, row); } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Algorithm error in TCustomDBGridEh.GetCellType");
        throw;
      },
      Exception);
}

// The titles are repainted when the grid reaches or leaves its leftmost position (where the
// bands over the frozen columns meet the line beside them), not at every scroll.
TEST(GridTitleRepaintTest, TitlesRepaintWhenTheGridReachesOrLeavesItsLeftmostPosition) {
  TGridFixture f([](TComponent* Owner) { return new TTitleRepaintGrid(Owner); });
  auto* grid = static_cast<TTitleRepaintGrid*>(f.Grid);
  grid->SetBounds(0, 0, 150, 200);
  f.Form->Show();
  f.H.RunUntilIdle();
  const int first = grid->FixedCols();
  const struct {
    int Left;
    bool Repainted;
  } steps[] = {{first + 1, true}, {first + 2, false}, {first + 1, false}, {first, true}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Left);
    grid->SetLeftCol(s.Left);
    ASSERT_EQ(grid->LeftCol(), s.Left);
    EXPECT_EQ(grid->TitlesRepainted, s.Repainted);
  }
}

}  // namespace
