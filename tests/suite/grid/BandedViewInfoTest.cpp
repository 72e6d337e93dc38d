// The banded view as laid out and navigated: the order in which Tab and the arrow keys go
// through the bands, the view infos of the bands, their rows and the cells area behind the
// data cells, and where an in-place editor may stand beside fixed bands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/Harness.h"
#include "suite/grid/cxGridBandedTableView.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/grid/GridOnForm.h"

namespace {

// A banded view on a form with three records in memory, its bands and columns given as a
// text: bands separated by '|', the rows of a band by '/', the columns of a row by spaces;
// "name:2" is a column two lines high, a band starting with '<' or '>' is fixed left or right.
class BandedViewInfoTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(50, 50, 650, 400));
  TcxGrid* Grid = nullptr;
  TcxGridLevel* Level = nullptr;
  std::unique_ptr<TcxGridBandedTableView> View;
  std::map<std::string, TcxGridBandedColumn*> Columns;

  void Build(const std::string& ALayout, int AColumnWidth = 60) {
    auto [G, L, V] = gridtest::PlaceGrid<TcxGridBandedTableView>(Form.get(), 10, 10, 580, 320);
    Grid = G;
    Level = L;
    Columns.clear();
    View.reset(V);
    std::stringstream Bands(ALayout);
    std::string BandText;
    for (int BandIndex = 0; std::getline(Bands, BandText, '|'); ++BandIndex) {
      TcxGridBand* Band = View->Bands()->Add();
      Band->SetCaption("Band" + std::to_string(BandIndex));
      std::stringstream Rows(BandText);
      std::string RowText;
      for (int RowIndex = 0; std::getline(Rows, RowText, '/'); ++RowIndex) {
        std::stringstream Names(RowText);
        std::string Name;
        while (Names >> Name) {
          if (Name == "<" || Name == ">") {
            Band->SetFixedKind(Name == "<" ? fkLeft : fkRight);
            continue;
          }
          int Lines = 1;
          if (size_t Colon = Name.find(':'); Colon != std::string::npos) {
            Lines = std::stoi(Name.substr(Colon + 1));
            Name = Name.substr(0, Colon);
          }
          TcxGridBandedColumn* Column = View->CreateColumn();
          Column->SetCaption(Name);
          Column->SetWidth(AColumnWidth);
          Column->Position()->SetBandIndex(BandIndex);
          Column->Position()->SetRowIndex(RowIndex);
          Column->Position()->SetLineCount(Lines);
          Columns[Name] = Column;
        }
      }
    }
    TcxCustomDataController* Data = View->DataController();
    for (int C = 0; C < View->ItemCount(); ++C) Data->ChangeValueTypeClass(C, TcxStringValueType);
    Data->SetRecordCount(3);
    for (int R = 0; R < 3; ++R)
      for (int C = 0; C < View->ItemCount(); ++C)
        Data->SetValue(R, C, Variant(String(View->Columns(C)->Caption() + " " + std::to_string(R + 1))));
    View->OptionsView()->SetGroupByBox(false);
    View->OptionsView()->SetIndicator(true);
    View->OptionsData()->Editing = false;
    View->OptionsBehavior()->FocusCellOnTab = true;
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    View.reset();
    delete Level;
    Level = nullptr;
    delete Grid;
    Grid = nullptr;
  }
  TcxGridBandedTableViewInfo* Info() const { return View->ViewInfo(); }
  TPoint Screen(TPoint P) const { return View->GetSite()->ClientToScreen(P); }
  TPoint Center(const TRect& R) const { return Screen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}); }
  TcxGridDataCellViewInfo* CellOf(int ARow, const char* AColumn) const {
    return Info()->RecordsViewInfo()->Items(ARow)->FindCell(Columns.at(AColumn));
  }
  String Focused() const {
    TcxCustomGridTableItem* Item = View->Controller()->FocusedItem();
    return Item ? static_cast<TcxGridBandedColumn*>(Item)->Caption() : String("-");
  }
  void Save(const char* AName) {
    if (const char* Dir = std::getenv("GRID_PNG_DIR")) H.SaveScreen(String(Dir) + "/" + AName + ".png");
  }
};

// ---------------------------------------------------------------- navigation

// Tab goes along a band row, then along the same line through the next bands (the band's row
// that covers the line), then on to the next row of the first band; Shift+Tab the other way.
// Right and Left go the same way. Past the end the focus stays, or with FocusCellOnCycle
// goes on to the next record.
TEST_F(BandedViewInfoTest, TabGoesAlongALineThroughTheBandsThenToTheNextRow) {
  struct Case {
    const char* Layout;
    const char* Start;
    Word Key;
    bool Shift;
    std::vector<const char*> Steps;  // focused column after each key; the last one stays
  } Cases[] = {
      // Every band two rows: row 0 of all bands, then row 1 of all bands, then nothing.
      {"a1 a2/a3 | b1/b2 b3", "a1", VK_TAB, false, {"a2", "b1", "a3", "b2", "b3", "b3"}},
      {"a1 a2/a3 | b1/b2 b3", "b3", VK_TAB, true, {"b2", "a3", "b1", "a2", "a1", "a1"}},
      {"a1 a2/a3 | b1/b2 b3", "a1", VK_RIGHT, false, {"a2", "b1", "a3"}},
      {"a1 a2/a3 | b1/b2 b3", "a3", VK_LEFT, false, {"b1", "a2"}},
      // A two-line row of the first band: from its end the second band's row at line 0; after
      // the wrap to row 1 of the first band (which it lacks) on to row 1 of the second.
      {"a1:2 | b1/b2", "a1", VK_TAB, false, {"b1", "b2", "b2"}},
      // From row 1 of the first band to the second band's two-line row, which covers line 1.
      {"a1/a2 | b1:2", "a2", VK_TAB, false, {"b1", "a2"}},
      // A band of one row between bands of two: the line goes through it.
      {"a1/a2 | b1 | c1/c2", "a1", VK_TAB, false, {"b1", "c1", "a2", "c2", "c2"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Layout);
    Build(C.Layout);
    H.Click(Center(CellOf(0, C.Start)->Bounds));
    H.RunUntilIdle();
    ASSERT_EQ(Focused(), C.Start);
    for (size_t I = 0; I < C.Steps.size(); ++I) {
      H.Key(C.Key, C.Shift);
      H.RunUntilIdle();
      EXPECT_EQ(Focused(), C.Steps[I]) << "key " << I + 1 << " from " << C.Start;
      EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 0);
    }
    TearDown();
  }
  // FocusCellOnCycle: past the last column of the order, on to the first of the next record.
  Build("a1 a2/a3 | b1/b2 b3");
  View->OptionsBehavior()->FocusCellOnCycle = true;
  H.Click(Center(CellOf(0, "b3")->Bounds));
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 1);
  EXPECT_EQ(Focused(), "a1");
  H.Key(VK_TAB, true);
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 0);
  EXPECT_EQ(Focused(), "b3");
}

// The order itself: each column once, a hidden column or a band without rows left out, and
// none for a column that is not shown.
TEST_F(BandedViewInfoTest, TheNavigationOrderListsEveryShownColumnOnce) {
  Build("a1 a2/a3 | | b1/b2 b3");
  auto Names = [&](TcxGridBandedColumn* AFrom, bool AForward) {
    std::vector<TcxGridBandedColumn*> List;
    View->Controller()->FillNextColumns(AFrom, AForward, List);
    std::vector<String> Result;
    for (TcxGridBandedColumn* Column : List) Result.push_back(Column->Caption());
    return Result;
  };
  using L = std::vector<String>;
  EXPECT_EQ(Names(nullptr, true), (L{"a1", "a2", "b1", "a3", "b2", "b3"}));
  EXPECT_EQ(Names(nullptr, false), (L{"b3", "b2", "a3", "b1", "a2", "a1"}));
  EXPECT_EQ(Names(Columns["a3"], true), (L{"b2", "b3"}));
  Columns["b1"]->SetVisible(false);
  H.RunUntilIdle();
  // With b1 hidden the last band's only shown row is b2 b3, at line 0.
  EXPECT_EQ(Names(Columns["a2"], true), (L{"b2", "b3", "a3"}));
  EXPECT_EQ(Names(Columns["b1"], true), L{});
}

// ---------------------------------------------------------------- bands and their rows

// What the header answers under the mouse: a band header and its right edge, a band's free
// room with the row it lies in, a column header and its right and bottom edges (the bottom
// edge reaching into the cell below it), each with its cursor.
TEST_F(BandedViewInfoTest, BandsAnswerTheRowUnderThePointAndColumnsTheirEdges) {
  Build("a1 a2/a3 | b1:2 b2", 80);
  TcxGridBandsViewInfo* Bands = Info()->BandsViewInfo();
  ASSERT_EQ(Bands->Count(), 2);
  EXPECT_EQ(Bands->LineCount(), 2);
  EXPECT_EQ(Bands->RowCount(), 2);
  TcxGridBandViewInfo* A = Bands->Items(0);
  TcxGridBandViewInfo* B = Bands->Items(1);
  EXPECT_EQ(A->RowsViewInfo()->Count(), 2);
  EXPECT_EQ(B->RowsViewInfo()->Count(), 1);
  EXPECT_EQ(B->RowsViewInfo()->Items(0)->LineCount(), 2);
  ASSERT_EQ(B->ColumnCount(), 2);
  EXPECT_EQ(B->Columns(0)->Column(), Columns["b1"]);
  auto HeaderOf = [&](const char* AName) { return Info()->HeaderViewInfo()->FindItem(Columns[AName])->Bounds; };
  TRect a1 = HeaderOf("a1"), a3 = HeaderOf("a3"), b2 = HeaderOf("b2");
  // The bottom edge: from 4 pixels inside the cell to 4 below it.
  auto* a1Cell = static_cast<TcxGridBandedColumnHeaderViewInfo*>(Info()->HeaderViewInfo()->FindItem(Columns["a1"]));
  EXPECT_EQ(a1Cell->VertSizingEdge()->Bounds, Rect(a1.Left, a1.Bottom - 4, a1.Right, a1.Bottom + 4));
  EXPECT_EQ(a1Cell->BandRowViewInfo(), A->RowsViewInfo()->Items(0));
  TRect AHeader = A->Header->Bounds;
  struct Case {
    const char* Where;
    TPoint P;
    int Code;
    TCursor Cursor;
    TcxGridBandedColumn* Column;  // of a column hit test
    int Row;                      // of a band hit test
  } Cases[] = {
      {"band header", {(AHeader.Left + AHeader.Right) / 2, AHeader.Top + 3}, 253, crDefault, nullptr, -1},
      {"band header edge", {AHeader.Right - 2, AHeader.Top + 3}, 254, crcxGridHorzSize, nullptr, -1},
      {"below the short column", {(b2.Left + b2.Right) / 2, b2.Bottom + 6}, 252, crDefault, nullptr, 0},
      {"column header", {(a1.Left + a1.Right) / 2, a1.Top + 5}, 202, crDefault, Columns["a1"], -1},
      {"column right edge", {a1.Right - 2, a1.Top + 5}, 203, crcxGridHorzSize, Columns["a1"], -1},
      {"column bottom edge", {(a1.Left + a1.Right) / 2, a1.Bottom - 2}, 251, crcxGridVertSize, Columns["a1"], -1},
      {"bottom edge in the cell below", {(a1.Left + a1.Right) / 2, a3.Top + 2}, 251, crcxGridVertSize, Columns["a1"], -1},
      {"the cell below", {(a1.Left + a1.Right) / 2, a3.Top + 6}, 202, crDefault, Columns["a3"], -1},
  };
  for (const Case& C : Cases) {
    TcxCustomGridHitTest* Hit = Info()->GetHitTest(C.P.X, C.P.Y);
    ASSERT_NE(Hit, nullptr) << C.Where;
    EXPECT_EQ(Hit->HitTestCode(), C.Code) << C.Where;
    EXPECT_EQ(Hit->Cursor(), C.Cursor) << C.Where;
    if (auto* Column = dynamic_cast<TcxCustomGridColumnHitTest*>(Hit)) {
      EXPECT_EQ(Column->Column, C.Column) << C.Where;
    }
    if (auto* Band = dynamic_cast<TcxGridBandHitTest*>(Hit)) {
      EXPECT_EQ(Band->Band, C.Code == 252 ? B->Band : A->Band) << C.Where;
      EXPECT_EQ(Band->VisibleRowIndex, C.Row) << C.Where;
    }
  }
  // The mouse over the bottom edge shows the vertical sizing cursor.
  H.MoveTo(Screen({(a1.Left + a1.Right) / 2, a1.Bottom - 2}));
  H.RunUntilIdle();
  EXPECT_EQ(View->GetSite()->Cursor(), crcxGridVertSize);
  // Without height sizing the bottom edge is the column header.
  View->OptionsCustomize()->SetColumnVertSizing(false);
  H.RunUntilIdle();
  EXPECT_EQ(Info()->GetHitTest((a1.Left + a1.Right) / 2, a1.Bottom - 2)->HitTestCode(), 202);
  H.MoveTo(Screen({(a1.Left + a1.Right) / 2, a1.Bottom - 2}));
  H.RunUntilIdle();
  EXPECT_NE(View->GetSite()->Cursor(), crcxGridVertSize);
}

// Fixed bands carry the separator strip beside their columns; a band without columns is 50
// pixels wide; the widths the bands show can be stored into them.
TEST_F(BandedViewInfoTest, FixedBandsKeepTheirSeparatorBesideTheirColumns) {
  Build("< l1 | a1 | | > r1", 70);
  TcxGridBandsViewInfo* Bands = Info()->BandsViewInfo();
  ASSERT_EQ(Bands->Count(), 4);
  TcxGridBandViewInfo *Left = Bands->Items(0), *Empty = Bands->Items(2), *Right = Bands->Items(3);
  EXPECT_EQ(Bands->GetFixedSeparatorBand(fkLeft), Left);
  EXPECT_EQ(Bands->GetFixedSeparatorBand(fkRight), Right);
  EXPECT_EQ(Bands->GetFixedSeparatorBand(fkNone), nullptr);
  EXPECT_EQ(Left->Borders, TcxBorders{bRight});
  EXPECT_EQ(Right->Borders, TcxBorders{bLeft});
  EXPECT_EQ(Bands->Items(1)->Borders, TcxBorders{});
  auto HeaderOf = [&](const char* AName) { return Info()->HeaderViewInfo()->FindItem(Columns[AName])->Bounds; };
  EXPECT_EQ(Left->Bounds.Width(), 72);
  EXPECT_EQ(Left->ContentWidth(), 70);
  EXPECT_EQ(HeaderOf("l1").Right, Left->Bounds.Right - 2);
  EXPECT_EQ(HeaderOf("r1").Left, Right->Bounds.Left + 2);
  EXPECT_EQ(Empty->Bounds.Width(), 50);
  EXPECT_EQ(Empty->ColumnCount(), 0);
  // The strip is painted in the column header lines, beside the columns.
  TRect l1 = HeaderOf("l1");
  EXPECT_EQ(H.Pixel(Screen({Left->Bounds.Right - 1, (l1.Top + l1.Bottom) / 2})) & 0xFFFFFF, 0x000000u);
  EXPECT_NE(H.Pixel(Screen({l1.Right - 1, (l1.Top + l1.Bottom) / 2})) & 0xFFFFFF, 0x000000u);
  Save("banded-fixed-separators");
  View->Bands()->Items(0)->SetWidth(0);
  Bands->StoreBandWidths();
  EXPECT_EQ(View->Bands()->Items(0)->Width(), 70);
  EXPECT_EQ(View->Bands()->Items(2)->Width(), 50);
  // Without a separator the columns fill their band.
  View->OptionsView()->SetFixedBandSeparatorWidth(0);
  H.RunUntilIdle();
  Left = Info()->BandsViewInfo()->Items(0);
  EXPECT_EQ(HeaderOf("l1").Right, Left->Bounds.Right);
  EXPECT_EQ(Left->Bounds.Width(), 70);
}

// In a band of set width a column is sized by the mouse only within what its band row
// leaves it: the columns right of it keep their minimum.
TEST_F(BandedViewInfoTest, AColumnIsSizedWithinItsBandOfSetWidth) {
  Build("a1 a2 a3/a4 | b1", 60);
  View->Bands()->Items(0)->SetWidth(240);
  H.RunUntilIdle();
  auto CellOfHeader = [&](const char* AName) {
    return static_cast<TcxGridBandedColumnHeaderViewInfo*>(Info()->HeaderViewInfo()->FindItem(Columns[AName]));
  };
  int Min = Columns["a2"]->MinWidth();
  // The first keeps the widths of none before it and the minimum of those after it; the
  // last leaves every other its minimum; a band of natural width gives no limit.
  EXPECT_EQ(CellOfHeader("a1")->GetMaxWidth(), 240 - 2 * Min);
  EXPECT_EQ(CellOfHeader("a2")->GetMaxWidth(), 240 - CellOfHeader("a1")->Width() - Min);
  EXPECT_EQ(CellOfHeader("a3")->GetMaxWidth(), 240 - 2 * Min);
  EXPECT_EQ(CellOfHeader("b1")->GetMaxWidth(), 2147483647);
  TRect a1 = CellOfHeader("a1")->Bounds;
  H.Drag(Screen({a1.Right - 1, a1.Top + 5}), Screen({a1.Right + 300, a1.Top + 5}));
  H.RunUntilIdle();
  Save("banded-column-sized-in-band");
  EXPECT_EQ(CellOfHeader("a1")->Width(), 240 - 2 * Min);
  EXPECT_EQ(CellOfHeader("a2")->Width(), Min);
  EXPECT_EQ(CellOfHeader("a3")->Width(), Min);
  EXPECT_EQ(CellOfHeader("a3")->Bounds.Right, Info()->BandsViewInfo()->Items(0)->Bounds.Right);
}

// ---------------------------------------------------------------- in-place editors

// An editor of an unfixed column ends where the right-fixed band begins; a fixed band's
// column is never clipped there; a cell scrolled out of the view keeps its editor, out of
// sight, and gets it back when scrolled in again.
TEST_F(BandedViewInfoTest, EditorsOfUnfixedColumnsStayBetweenTheFixedBands) {
  Build("< l1 | a1 a2 a3 a4 | > r1", 120);
  View->OptionsData()->Editing = true;
  TcxGridEditingController* EC = View->Controller()->EditingController();
  TRect Right = Info()->FindBand(View->Bands()->Items(2))->Bounds;
  TRect A3 = CellOf(0, "a3")->Bounds;
  ASSERT_LT(A3.Left + 10, Right.Left);
  ASSERT_GT(A3.Right, Right.Left);  // a3 runs under the right-fixed band
  EXPECT_EQ(Info()->GetEditClipArea().Right, Right.Left);
  EXPECT_EQ(Info()->GetEditClipArea().Left, Info()->FindBand(View->Bands()->Items(0))->Bounds.Right);
  struct Case {
    const char* Column;
    int Right;  // of the editor
  } Cases[] = {{"a3", Right.Left}, {"r1", CellOf(0, "r1")->ContentBounds().Right}};
  for (const Case& C : Cases) {
    TRect Cell = CellOf(0, C.Column)->Bounds;
    H.Advance(1000);
    H.Click(Screen({std::max(Cell.Left, Info()->GetEditClipArea().Left) + 5, Cell.Top + 5}));
    H.Key(VK_F2);
    H.RunUntilIdle();
    ASSERT_TRUE(EC->IsEditing()) << C.Column;
    ASSERT_EQ(Focused(), C.Column);
    TcxCustomEdit* Edit = EC->Edit();
    EXPECT_TRUE(Edit->Visible()) << C.Column;
    EXPECT_GE(Edit->Left(), Cell.Left) << C.Column;
    EXPECT_EQ(Edit->Left() + Edit->Width(), C.Right) << C.Column;
    Save(C.Column[0] == 'a' ? "banded-editor-clipped" : "banded-editor-fixed");
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
  }
  // a1 scrolled beneath the left-fixed band and out of the view: its editor goes out of
  // sight and comes back with the cell.
  H.Click(Center(CellOf(0, "a1")->Bounds));
  H.Key(VK_F2);
  H.RunUntilIdle();
  ASSERT_TRUE(EC->IsEditing());
  int Left = EC->Edit()->Left();
  View->Controller()->SetLeftPos(300);
  H.RunUntilIdle();
  ASSERT_TRUE(EC->IsEditing());
  EXPECT_TRUE(Columns["a1"]->IsFocusedCellClipped());
  EXPECT_GE(EC->Edit()->Left(), 30000);
  View->Controller()->SetLeftPos(0);
  H.RunUntilIdle();
  EXPECT_FALSE(Columns["a1"]->IsFocusedCellClipped());
  EXPECT_EQ(EC->Edit()->Left(), Left);
}

}  // namespace
