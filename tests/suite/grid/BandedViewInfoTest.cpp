// The banded view as laid out and navigated: the order in which Tab and the arrow keys go
// through the bands, the view infos of the bands, their rows and the cells area behind the
// data cells, and where an in-place editor may stand beside fixed bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/suite/grid/GridBitmaps.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WinApi.h"
#include "suite/editors/cxTextEdit.h"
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

// Without a focused column the banded order starts before its first column going forward and
// after its last going back, whether the search may go round or not; End asks for the last.
TEST_F(BandedViewInfoTest, WithoutAFocusedColumnTheSearchStartsAtAnEndOfTheOrder) {
  Build("a1 a2/a3 | b1/b2 b3");
  struct Case {
    int Start;
    bool Forward, OnCycle;
    const char* Found;  // "-" for none
    bool Cycled;
  } Cases[] = {
      {-1, false, false, "b3", false}, {-1, false, true, "b3", false}, {-1, true, false, "a1", false},
      {-1, true, true, "a1", false},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(std::to_string(K.Start) + (K.Forward ? " forward" : " backward") + (K.OnCycle ? ", on cycle" : ""));
    bool Cycled = !K.Cycled;
    const int Index = View->Controller()->FindNextItem(K.Start, K.Forward, K.OnCycle, Cycled);
    EXPECT_EQ(Index < 0 ? String("-") : View->VisibleColumns(Index)->Caption(), K.Found);
    EXPECT_EQ(Cycled, K.Cycled);
  }
  H.Click(Center(CellOf(0, "a1")->Bounds));
  H.Key(VK_END);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), "b3");
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 0);
}

// Up and Down go through the band rows of the record before they leave it: to the column at
// the same place in the row above or below (the row's last when that row is shorter), past
// a column that cannot be focused; another record is entered at the far end of the line.
TEST_F(BandedViewInfoTest, UpAndDownFollowTheColumnsPlaceThroughTheBandRows) {
  struct Step {
    Word Key;
    const char* Column;
    int Record;
  };
  struct Case {
    const char* Start;
    const char* NotFocusable;
    std::vector<Step> Steps;
  } Cases[] = {
      {"a3", "", {{VK_DOWN, "b2", 0}, {VK_DOWN, "c2", 0}, {VK_DOWN, "a2", 1}, {VK_UP, "c2", 0}}},
      {"a3", "b2", {{VK_DOWN, "c3", 0}, {VK_DOWN, "a3", 1}, {VK_UP, "c3", 0}, {VK_UP, "a3", 0}}},
      {"d1", "", {{VK_DOWN, "d1", 1}, {VK_UP, "d1", 0}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Start + std::string(" ") + C.NotFocusable);
    Build("a1 a2 a3/b1 b2/c1 c2 c3 | d1");
    if (*C.NotFocusable) Columns[C.NotFocusable]->Options().Focusing = false;
    H.Click(Center(CellOf(0, C.Start)->Bounds));
    H.RunUntilIdle();
    ASSERT_EQ(Focused(), C.Start);
    for (const Step& S : C.Steps) {
      H.Key(S.Key);
      H.RunUntilIdle();
      EXPECT_EQ(Focused(), S.Column);
      EXPECT_EQ(View->Controller()->FocusedRecordIndex(), S.Record) << S.Column;
    }
    TearDown();
  }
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
  // The data fits: the right-fixed band follows the last unfixed one, and the rows reach it.
  EXPECT_EQ(Right->Bounds.Left, Empty->Bounds.Right);
  EXPECT_EQ(Info()->RecordsViewInfo()->Items(0)->Bounds.Right, Right->Bounds.Right);
  // The strip is painted in the column header lines, beside the columns.
  TRect l1 = HeaderOf("l1");
  EXPECT_EQ(H.Pixel(Screen({Left->Bounds.Right - 1, (l1.Top + l1.Bottom) / 2})) & 0xFFFFFF, 0x000000u);
  EXPECT_NE(H.Pixel(Screen({l1.Right - 1, (l1.Top + l1.Bottom) / 2})) & 0xFFFFFF, 0x000000u);
  Save("banded-fixed-separators");
  // Every data row has a cells area item per band: the separator strip on the fixed bands'
  // inner side, and the grid lines of the band without columns.
  auto* Row = static_cast<TcxGridDataRowViewInfo*>(Info()->RecordsViewInfo()->Items(0));
  auto* Area = static_cast<TcxGridBandedDataRowCellsAreaViewInfo*>(Row->CellsAreaViewInfo());
  ASSERT_NE(Area, nullptr);
  EXPECT_TRUE(Area->Visible);
  ASSERT_EQ(Area->Count(), 4);
  EXPECT_EQ(Area->Items(0)->Bounds, Rect(Row->CellsAreaBounds().Left, Row->CellsAreaBounds().Top, Left->Bounds.Right,
                                         Row->CellsAreaBounds().Bottom));
  EXPECT_EQ(Area->Items(2)->Bounds.Left, Empty->Bounds.Left);
  EXPECT_EQ(Area->Items(0)->GetSeparatorBounds(),
            Rect(Left->Bounds.Right - 2, Area->Bounds.Top, Left->Bounds.Right, Area->Bounds.Bottom));
  EXPECT_EQ(Area->Items(3)->GetSeparatorBounds(),
            Rect(Right->Bounds.Left, Area->Bounds.Top, Right->Bounds.Left + 2, Area->Bounds.Bottom));
  EXPECT_EQ(Area->Items(0)->Borders, TcxBorders{bBottom});
  EXPECT_EQ(Area->Items(2)->Borders, (TcxBorders{bRight, bBottom}));
  const std::uint32_t Line = ColorToRGB(Info()->GetGridLineColor()) & 0xFFFFFF;
  TRect E = Area->Items(2)->Bounds;
  EXPECT_EQ(H.Pixel(Screen({(E.Left + E.Right) / 2, E.Bottom - 1})) & 0xFFFFFF, Line);
  EXPECT_EQ(H.Pixel(Screen({E.Right - 1, (E.Top + E.Bottom) / 2})) & 0xFFFFFF, Line);
  EXPECT_NE(H.Pixel(Screen({(E.Left + E.Right) / 2, (E.Top + E.Bottom) / 2})) & 0xFFFFFF, Line);
  EXPECT_EQ(H.Pixel(Screen({Right->Bounds.Left, (E.Top + E.Bottom) / 2})) & 0xFFFFFF, 0x000000u);
  View->Bands()->Items(0)->SetWidth(0);
  Bands->StoreBandWidths();
  EXPECT_EQ(View->Bands()->Items(0)->Width(), 70);
  EXPECT_EQ(View->Bands()->Items(2)->Width(), 50);
  // Sized by its header's edge, a fixed band keeps its separator beside the new width.
  TRect Edge = Info()->BandsViewInfo()->Items(0)->Header->Bounds;
  H.Drag(Screen({Edge.Right - 1, Edge.Top + 5}), Screen({Edge.Right + 29, Edge.Top + 5}));
  H.RunUntilIdle();
  EXPECT_EQ(View->Bands()->Items(0)->Width(), 100);
  EXPECT_EQ(Info()->BandsViewInfo()->Items(0)->Bounds.Width(), 102);
  EXPECT_EQ(HeaderOf("l1").Width(), 100);
  // Without a separator the columns fill their band.
  View->OptionsView()->SetFixedBandSeparatorWidth(0);
  H.RunUntilIdle();
  Left = Info()->BandsViewInfo()->Items(0);
  EXPECT_EQ(HeaderOf("l1").Right, Left->Bounds.Right);
  EXPECT_EQ(Left->Bounds.Width(), 100);
  Area = static_cast<TcxGridBandedDataRowCellsAreaViewInfo*>(
      static_cast<TcxGridDataRowViewInfo*>(Info()->RecordsViewInfo()->Items(0))->CellsAreaViewInfo());
  EXPECT_EQ(Area->Items(0)->Borders, (TcxBorders{bRight, bBottom}));
}

// In a band of set width a column is sized by the mouse only within what its band row
// leaves it: the columns right of it keep their minimum.
// With grouping the leftmost band reaches over the group indents left of the data, as the
// table view's first header cell does: its header and the first cell of each of its rows
// cover the indents, the columns keep their widths, and the data rows' band parts (with
// their borders and separators) start where the cells start.
TEST_F(BandedViewInfoTest, TheLeftmostBandAndItsFirstCellsReachOverTheGroupIndents) {
  for (const char* Layout : {"< l1 l2 / l3 | a1 a2", "l1 l2 / l3 | a1 a2"}) {
    SCOPED_TRACE(Layout);
    TearDown();
    Build(Layout, 70);
    Columns["a2"]->SetGroupIndex(0);
    H.RunUntilIdle();
    View->ViewData()->Records(0)->SetExpanded(true);
    H.RunUntilIdle();
    const int Indent = Info()->GroupIndent();
    ASSERT_EQ(Indent, Info()->LevelIndent());
    EXPECT_EQ(Info()->GetFirstColumnIndent(), Indent);
    const int RowsLeft = Info()->RecordsViewInfo()->Bounds.Left;
    TcxGridBandsViewInfo* Bands = Info()->BandsViewInfo();
    TcxGridBandViewInfo *First = Bands->Items(0), *Second = Bands->Items(1);
    EXPECT_EQ(First->Indent, Indent);
    EXPECT_EQ(Second->Indent, 0);
    EXPECT_EQ(First->Bounds.Left, RowsLeft);
    EXPECT_EQ(First->Bounds.Width(), Indent + First->CalculateWidth());
    EXPECT_EQ(First->Header->Bounds.Left, RowsLeft);
    EXPECT_EQ(Second->Bounds.Left, First->Bounds.Right);
    auto HeaderOf = [&](const char* AName) { return Info()->HeaderViewInfo()->FindItem(Columns[AName]); };
    // The first cell of each row of the band covers the indents; its column keeps its width
    // (l3, alone in its row, the row's width).
    for (const char* Name : {"l1", "l3"}) {
      SCOPED_TRACE(Name);
      TcxGridColumnHeaderViewInfo* Header = HeaderOf(Name);
      EXPECT_EQ(Header->Indent, Indent);
      EXPECT_EQ(Header->Bounds.Left, First->GetContentBounds().Left);
    }
    EXPECT_EQ(HeaderOf("l1")->RealWidth(), Columns["l1"]->Width());
    EXPECT_EQ(HeaderOf("l3")->RealWidth(), Columns["l1"]->Width() + Columns["l2"]->Width());
    EXPECT_EQ(HeaderOf("l2")->Indent, 0);
    EXPECT_EQ(HeaderOf("l2")->Bounds.Left, HeaderOf("l1")->Bounds.Right);
    EXPECT_EQ(HeaderOf("a1")->Indent, 0);
    // Above the indents: the band header's and the column header's face, not the background.
    const std::uint32_t Face = ColorToRGB(clBtnFace) & 0xFFFFFF;
    const TRect BandHeader = First->Header->Bounds, l1 = HeaderOf("l1")->Bounds;
    EXPECT_EQ(H.Pixel(Screen({RowsLeft + Indent / 2, (BandHeader.Top + BandHeader.Bottom) / 2})) & 0xFFFFFF, Face);
    EXPECT_EQ(H.Pixel(Screen({RowsLeft + Indent / 2, (l1.Top + l1.Bottom) / 2})) & 0xFFFFFF, Face);
    // The data row: its cells right of the indent, and so its first band's part.
    auto* Row = static_cast<TcxGridDataRowViewInfo*>(Info()->RecordsViewInfo()->Items(1));
    ASSERT_TRUE(Row->GridRecord()->IsData());
    TcxGridDataCellViewInfo* Cell = Row->FindCell(Columns["l1"]);
    ASSERT_NE(Cell, nullptr);
    EXPECT_EQ(Cell->Bounds.Left, RowsLeft + Indent);
    EXPECT_EQ(Cell->Bounds.Right, l1.Right);
    auto* Area = static_cast<TcxGridBandedDataRowCellsAreaViewInfo*>(Row->CellsAreaViewInfo());
    ASSERT_NE(Area, nullptr);
    EXPECT_EQ(Area->Items(0)->Bounds.Left, RowsLeft + Indent);
    EXPECT_EQ(Area->Items(0)->Bounds.Right, First->Bounds.Right);
    EXPECT_EQ(Area->Items(1)->Bounds.Left, Second->Bounds.Left);
    const TRect Separator = Area->Items(0)->GetSeparatorBounds();
    EXPECT_GE(Separator.Left, RowsLeft + Indent);
    Save(First->FixedKind() == fkLeft ? "banded-indent-fixed" : "banded-indent");
  }
}

// A set Width is the leftmost band's whole width, the group indents included: the band is
// no wider for being grouped, its columns share what the indents leave, the widths it stores
// back and the width its edge is dragged to come out the same.
TEST_F(BandedViewInfoTest, TheLeftmostBandOfSetWidthCoversTheGroupIndentsWithinIt) {
  for (const char* Layout : {"< l1 l2 | a1 a2", "l1 l2 | a1 a2"}) {
    SCOPED_TRACE(Layout);
    TearDown();
    Build(Layout, 70);
    TcxGridBand* Band = View->Bands()->Items(0);
    Band->SetWidth(200);
    Columns["a2"]->SetGroupIndex(0);
    H.RunUntilIdle();
    View->ViewData()->Records(0)->SetExpanded(true);
    H.RunUntilIdle();
    const int Indent = Info()->GroupIndent();
    ASSERT_GT(Indent, 0);
    TcxGridBandViewInfo* First = Info()->BandsViewInfo()->Items(0);
    const int Separator = First->FixedKind() == fkLeft ? Info()->GetFixedBandSeparatorWidth() : 0;
    const int RowsLeft = Info()->RecordsViewInfo()->Bounds.Left;
    EXPECT_EQ(First->Bounds.Left, RowsLeft);
    EXPECT_EQ(First->Bounds.Width(), 200 + Separator);
    EXPECT_EQ(Info()->BandsViewInfo()->Items(1)->Bounds.Left, RowsLeft + 200 + Separator);
    // The columns share the 200 less the indents.
    auto HeaderOf = [&](const char* AName) { return Info()->HeaderViewInfo()->FindItem(Columns[AName]); };
    EXPECT_EQ(HeaderOf("l1")->RealWidth() + HeaderOf("l2")->RealWidth(), 200 - Indent);
    EXPECT_EQ(HeaderOf("l2")->Bounds.Right, First->Bounds.Right - Separator);
    auto* Row = static_cast<TcxGridDataRowViewInfo*>(Info()->RecordsViewInfo()->Items(1));
    ASSERT_TRUE(Row->GridRecord()->IsData());
    EXPECT_EQ(Row->FindCell(Columns["l1"])->Bounds.Left, RowsLeft + Indent);
    EXPECT_EQ(Row->FindCell(Columns["l2"])->Bounds.Right, First->Bounds.Right - Separator);
    // Stored back, the widths keep the band as it is.
    Info()->BandsViewInfo()->StoreBandWidths();
    EXPECT_EQ(Band->Width(), 200);
    EXPECT_EQ(View->Bands()->Items(1)->Width(), 140);
    H.RunUntilIdle();
    First = Info()->BandsViewInfo()->Items(0);
    EXPECT_EQ(First->Bounds.Width(), 200 + Separator);
    // Dragged 30 pixels wider by its header's edge, it is 230 wide over the indents.
    TRect Edge = First->Header->Bounds;
    H.Drag(Screen({Edge.Right - 1, Edge.Top + 5}), Screen({Edge.Right + 29, Edge.Top + 5}));
    H.RunUntilIdle();
    EXPECT_EQ(Band->Width(), 230);
    EXPECT_EQ(Info()->BandsViewInfo()->Items(0)->Bounds.Width(), 230 + Separator);
    Save(Separator ? "banded-indent-set-width-fixed" : "banded-indent-set-width");
  }
}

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

// HeaderHeight and HeaderAutoHeight size the column header lines only while every band is
// one line high; a column of several lines shows its caption on several lines.
TEST_F(BandedViewInfoTest, HeaderHeightAndAutoHeightOnlyWhileEveryBandIsOneLine) {
  Build("a1 a2 | b1", 40);
  Columns["a1"]->SetCaption("Departure city of the tour");
  H.RunUntilIdle();
  int Natural = Info()->ColumnHeaderLineHeight();
  auto* a1 = Info()->HeaderViewInfo()->FindItem(Columns["a1"]);
  EXPECT_FALSE(a1->GetMultiLine());
  struct Case {
    bool AutoHeight;
    int HeaderHeight;
    int Lines;  // of a2
    bool Grows;  // the line is taller than the natural one
    int Exactly;  // or exactly this high (0: not checked)
  } Cases[] = {
      {false, 40, 1, true, 40}, {false, 40, 2, false, Natural},
      {true, 0, 1, true, 0},    {true, 0, 2, false, Natural},
  };
  for (const Case& C : Cases) {
    View->OptionsView()->SetHeaderAutoHeight(C.AutoHeight);
    View->OptionsView()->SetHeaderHeight(C.HeaderHeight);
    Columns["a2"]->Position()->SetLineCount(C.Lines);
    H.RunUntilIdle();
    int Line = Info()->ColumnHeaderLineHeight();
    EXPECT_EQ(Line > Natural, C.Grows) << C.AutoHeight << C.HeaderHeight << C.Lines;
    if (C.Exactly) {
      EXPECT_EQ(Line, C.Exactly) << C.AutoHeight << C.HeaderHeight << C.Lines;
    }
    a1 = Info()->HeaderViewInfo()->FindItem(Columns["a1"]);
    EXPECT_EQ(a1->GetMultiLine(), C.AutoHeight && C.Lines == 1);
    EXPECT_EQ(Info()->HeaderViewInfo()->FindItem(Columns["a2"])->GetMultiLine(), (C.AutoHeight && C.Lines == 1) || C.Lines > 1);
  }
  Save("banded-header-auto-height");
}

// With horizontal grid lines only the cells at the right of the view draw the right line:
// the last of its band row in the last band (a right-fixed one), not the last in the view's
// column order.
TEST_F(BandedViewInfoTest, TheRightGridLineBelongsToTheCellsAtTheRightOfTheView) {
  Build("a1 a2 | > r1/r2 r3", 80);
  View->OptionsView()->SetGridLines(glHorizontal);
  H.RunUntilIdle();
  ASSERT_EQ(View->VisibleColumns(View->VisibleColumnCount() - 1), Columns["a2"]);
  struct Case {
    const char* Column;
    bool Right;
  } Cases[] = {{"a1", false}, {"a2", false}, {"r1", true}, {"r2", false}, {"r3", true}};
  for (const Case& C : Cases) {
    EXPECT_EQ(Columns[C.Column]->IsRightOfView(), C.Right) << C.Column;
    TcxGridDataCellViewInfo* Cell = CellOf(0, C.Column);
    Cell->CalculateParams();
    EXPECT_EQ(Cell->Borders, C.Right ? (TcxBorders{bRight, bBottom}) : TcxBorders{bBottom}) << C.Column;
  }
}

// Every banded column answers where it stands: the bottom row is the last shown row of its
// band, the bottom of the view that row in a band with the most rows, the left and right of
// the view the ends of a row in the first and the last band. A hidden column leaves its
// place to its neighbour. Table columns form one row.
TEST_F(BandedViewInfoTest, ColumnsAnswerWhereTheyStandInTheirBandRowAndBand) {
  Build("a1 a2 / a3 | b1 / b2 b3 / b4 | c1", 70);
  struct Case {
    const char* Column;
    bool BottomRow, FirstInRow, LastInRow, BottomOfView, LeftOfView, RightOfView;
  } Cases[] = {
      {"a1", false, true, false, false, true, false}, {"a2", false, false, true, false, false, false},
      {"a3", true, true, true, false, true, false},   {"b1", false, true, true, false, false, false},
      {"b2", false, true, false, false, false, false}, {"b3", false, false, true, false, false, false},
      {"b4", true, true, true, true, false, false},    {"c1", true, true, true, false, false, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Column);
    TcxGridBandedColumn* Column = Columns[C.Column];
    EXPECT_EQ(Column->IsInBottomRow(), C.BottomRow);
    EXPECT_EQ(Column->IsFirstInRow(), C.FirstInRow);
    EXPECT_EQ(Column->IsLastInRow(), C.LastInRow);
    EXPECT_EQ(Column->IsBottomOfView(), C.BottomOfView);
    EXPECT_EQ(Column->IsLeftOfView(), C.LeftOfView);
    EXPECT_EQ(Column->IsRightOfView(), C.RightOfView);
  }
  Columns["a1"]->SetVisible(false);
  Columns["b4"]->SetVisible(false);
  EXPECT_TRUE(Columns["a2"]->IsFirstInRow());
  EXPECT_TRUE(Columns["a2"]->IsLeftOfView());
  EXPECT_FALSE(Columns["a1"]->IsFirstInRow());
  // b4's row is gone from sight: b2 and b3 stand in the bottom row of band 1, and no band
  // shows more than two rows now.
  EXPECT_TRUE(Columns["b3"]->IsInBottomRow());
  EXPECT_TRUE(Columns["b3"]->IsBottomOfView());
  EXPECT_TRUE(Columns["a3"]->IsBottomOfView());
  EXPECT_FALSE(Columns["b1"]->IsBottomOfView());

  std::unique_ptr<TcxGridTableView> Table{TcxCustomGridView::Create<TcxGridTableView>()};
  TcxGridColumn* First = Table->CreateColumn();
  TcxGridColumn* Last = Table->CreateColumn();
  EXPECT_TRUE(First->IsInBottomRow() && Last->IsInBottomRow() && First->IsBottomOfView());
  EXPECT_TRUE(First->IsFirstInRow() && First->IsLeftOfView() && !First->IsLastInRow());
  EXPECT_TRUE(Last->IsLastInRow() && Last->IsRightOfView() && !Last->IsFirstInRow());
}

// The view's OnCustomDrawPartBackground draws a band's background where its header and
// column headers leave room; a band it leaves alone is filled as before.
TEST_F(BandedViewInfoTest, OnCustomDrawPartBackgroundDrawsTheBandsBackground) {
  Build("a1:2 a2 | b1:2 b2", 80);
  const TColor Custom = TColor(0x3070E0);
  std::vector<TcxCustomGridCellViewInfo*> Asked;
  View->OnCustomDrawPartBackground = [&](TcxGridTableView*, TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo,
                                         bool& ADone) {
    Asked.push_back(AViewInfo);
    auto* Band = dynamic_cast<TcxGridBandViewInfo*>(AViewInfo);
    if (!Band || Band->Band != View->Bands()->Items(0)) return;
    ACanvas->SetBrushColor(Custom);
    ACanvas->FillRect(Band->Bounds);
    ADone = true;
  };
  View->LayoutChanged();
  H.RunUntilIdle();
  Save("banded-band-custom-background");
  auto Rgb = [](TColor C) { return ColorToRGB(C) & 0xFFFFFF; };
  auto PixelAt = [&](int X, int Y) { return H.Pixel(Screen({X, Y})) & 0xFFFFFF; };
  TRect a2 = Info()->HeaderViewInfo()->FindItem(Columns["a2"])->Bounds;
  TRect b2 = Info()->HeaderViewInfo()->FindItem(Columns["b2"])->Bounds;
  TRect Header0 = Info()->Bands(0)->Header->Bounds;
  ASSERT_LT(a2.Bottom + 4, Info()->Bands(0)->Bounds.Bottom);
  EXPECT_EQ(PixelAt((a2.Left + a2.Right) / 2, a2.Bottom + 4), Rgb(Custom));
  // The band header and the column headers are drawn over it.
  EXPECT_NE(PixelAt(Header0.Left + 4, Header0.Top + 4), Rgb(Custom));
  EXPECT_NE(PixelAt(a2.Left + 4, a2.Top + 4), Rgb(Custom));
  // Band 1 keeps the view's band background.
  TcxViewParams Background;
  View->Styles()->GetViewParams(vsBandBackground, nullptr, nullptr, Background);
  EXPECT_EQ(PixelAt((b2.Left + b2.Right) / 2, b2.Bottom + 4), Rgb(Background.Color));
  // Both bands and the header part were offered to the handler.
  auto Offered = [&](TcxCustomGridCellViewInfo* V) { return std::find(Asked.begin(), Asked.end(), V) != Asked.end(); };
  EXPECT_TRUE(Offered(Info()->Bands(0)));
  EXPECT_TRUE(Offered(Info()->Bands(1)));
  EXPECT_TRUE(Offered(Info()->HeaderViewInfo()));
}

// A column focused by the keys or the mouse is brought out from under the fixed bands: cut
// off at the right its right edge goes to the right-fixed band, cut off at the left its left
// edge to the left-fixed band; one wider than the room between them shows from its left
// edge. A fixed band's column is always in sight and scrolls nothing.
TEST_F(BandedViewInfoTest, AFocusedColumnIsScrolledOutFromUnderTheFixedBands) {
  Build("< l1 | a1 a2 a3 a4 a5 | > r1", 120);
  Columns["a5"]->SetWidth(600);
  H.RunUntilIdle();
  auto Header = [&](const char* AColumn) { return Info()->HeaderViewInfo()->FindItem(Columns[AColumn])->Bounds; };
  auto LeftPos = [&] { return View->Controller()->LeftPos(); };
  H.Click(Center(CellOf(0, "a1")->Bounds));
  H.RunUntilIdle();
  ASSERT_EQ(Focused(), "a1");
  ASSERT_EQ(LeftPos(), 0);
  const TRect Area = Info()->GetScrollableAreaBoundsHorz();
  ASSERT_GT(Header("a3").Right, Area.Right);  // a3 runs under the right-fixed band
  struct Step {
    Word Key;
    bool Shift;
    const char* Column;
    enum { Stays, RightMeets, LeftMeets } Where;
  } Steps[] = {
      {VK_RIGHT, false, "a2", Step::Stays},     {VK_RIGHT, false, "a3", Step::RightMeets},
      {VK_TAB, false, "a4", Step::RightMeets},  {VK_TAB, false, "a5", Step::LeftMeets},  // wider than the room
      {VK_TAB, false, "r1", Step::Stays},       {VK_TAB, true, "a5", Step::Stays},
      {VK_LEFT, false, "a4", Step::LeftMeets},  {VK_LEFT, false, "a3", Step::LeftMeets},
      {VK_LEFT, false, "a2", Step::LeftMeets},  {VK_LEFT, false, "a1", Step::LeftMeets},
      {VK_LEFT, false, "l1", Step::Stays},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Column);
    const int Before = LeftPos();
    H.Key(S.Key, S.Shift);
    H.RunUntilIdle();
    ASSERT_EQ(Focused(), S.Column);
    const TRect R = Header(S.Column);
    switch (S.Where) {
      case Step::Stays: EXPECT_EQ(LeftPos(), Before); break;
      case Step::RightMeets: EXPECT_EQ(R.Right, Area.Right); break;
      case Step::LeftMeets: EXPECT_EQ(R.Left, Area.Left); break;
    }
  }
  // A click on a column cut off by the right-fixed band brings it out as well.
  View->Controller()->SetLeftPos(0);
  H.RunUntilIdle();
  TRect a3 = CellOf(0, "a3")->Bounds;
  H.Advance(1000);
  H.Click(Screen({a3.Left + 5, a3.Top + 5}));
  H.RunUntilIdle();
  Save("banded-column-made-visible");
  ASSERT_EQ(Focused(), "a3");
  EXPECT_EQ(Header("a3").Right, Area.Right);
  EXPECT_EQ(CellOf(0, "a3")->Bounds.Right, Area.Right);
}

// The header part holds the band headers and the column header lines as BandHeaders and
// Header say; with both off it is gone and the rows start at the top.
TEST_F(BandedViewInfoTest, TheHeaderShowsBandHeadersAndColumnHeadersAsTheOptionsSay) {
  Build("a1 / a2 | b1", 80);
  const int BandHeader = Info()->BandHeaderHeight(), Line = Info()->ColumnHeaderLineHeight();
  ASSERT_GT(BandHeader, 0);
  ASSERT_GT(Line, 0);
  struct Case {
    bool BandHeaders, Header;
    int Height;
  } Cases[] = {{true, true, BandHeader + 2 * Line}, {false, true, 2 * Line}, {true, false, BandHeader}, {false, false, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.BandHeaders) + std::to_string(C.Header));
    View->OptionsView()->SetBandHeaders(C.BandHeaders);
    View->OptionsView()->SetHeader(C.Header);
    H.RunUntilIdle();
    Save(("banded-header-parts-" + std::to_string(C.BandHeaders) + std::to_string(C.Header)).c_str());
    TcxGridBandedHeaderViewInfo* Header = Info()->HeaderViewInfo();
    EXPECT_EQ(Header->Bounds.Height(), C.Height);
    EXPECT_EQ(Info()->Bands(0)->Header->Visible, C.BandHeaders);
    EXPECT_EQ(Header->FindItem(Columns["a2"])->Visible, C.Header);
    EXPECT_EQ(Info()->RecordsViewInfo()->Items(0)->Bounds.Top, Header->Bounds.Top + C.Height);
    // What is under a band header's middle: the band header, or the first record when the
    // header part is gone.
    TRect Band = Info()->Bands(0)->Bounds;
    TcxCustomGridHitTest* Hit = Info()->GetHitTest(Band.Left + 10, Band.Top + 3);
    EXPECT_EQ(Hit->HitTestCode(), C.BandHeaders ? 253 : C.Header ? 202 : 102);
  }
}

// A band header wraps its caption only when its height is set: more band header lines alone
// make the header taller and keep the caption on one line, placed by the vertical alignment.
TEST_F(BandedViewInfoTest, ABandHeaderWrapsOnlyAtASetHeight) {
  Build("a1 | b1", 80);
  View->Bands()->Items(0)->SetCaption("Departure city and hotel of the tour");
  struct Case {
    int Lines, Height;
    bool MultiLine;
  } Cases[] = {{1, 0, false}, {2, 0, false}, {3, 0, false}, {1, 40, true}, {2, 40, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Lines) + " " + std::to_string(C.Height));
    View->OptionsView()->SetBandHeaderLineCount(C.Lines);
    View->OptionsView()->SetBandHeaderHeight(C.Height);
    H.RunUntilIdle();
    TcxGridBandHeaderViewInfo* Header = Info()->Bands(0)->Header.get();
    EXPECT_EQ(Header->GetMultiLine(), C.MultiLine);
    EXPECT_EQ(Header->MultiLine, C.MultiLine);
  }
}

// A band's columns go out of sight with it: the focus leaves them for a column still shown
// and none of them can take it; shown again, the band gives a view without a focused column
// its first column. A column leaving or joining a shown band does the same.
TEST_F(BandedViewInfoTest, TheFocusLeavesTheColumnsOfAHiddenBand) {
  Build("a1 | b1 b2", 80);
  TcxGridBand* A = View->Bands()->Items(0);
  TcxGridBand* B = View->Bands()->Items(1);
  H.Click(Center(CellOf(0, "b1")->Bounds));
  H.RunUntilIdle();
  ASSERT_EQ(Focused(), "b1");
  B->SetVisible(false);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), "a1");
  View->Controller()->SetFocusedItem(Columns["b2"]);
  EXPECT_EQ(Focused(), "a1");
  EXPECT_FALSE(Columns["b2"]->CanFocus());
  A->SetVisible(false);
  EXPECT_EQ(Focused(), "-");
  B->SetVisible(true);
  EXPECT_EQ(Focused(), "b1");
  // A band shown beside a focused column leaves the focus where it is.
  A->SetVisible(true);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), "b1");
  H.Key(VK_TAB, true);
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), "a1");
  // A column moved into a hidden band, or out of every band, goes out of sight the same way;
  // one moved into sight takes the focus of a view without a focused column.
  B->SetVisible(false);
  Columns["a1"]->Position()->SetBandIndex(1);
  EXPECT_EQ(Focused(), "-");
  Columns["b2"]->Position()->SetBandIndex(0);
  EXPECT_EQ(Focused(), "b2");
  Columns["b2"]->Position()->SetBandIndex(-1);
  EXPECT_EQ(Focused(), "-");
  H.RunUntilIdle();
  Save("banded-band-hidden");
}

// A band's free room shows the BandBackground picture, a band header the BandHeader one.
TEST_F(BandedViewInfoTest, BandsShowTheirBackgroundPictures) {
  Build("a1:2 a2 | b1", 80);
  const TColor Background = TColor(0x40C0F0), Header = TColor(0xF0A040);
  DrawTile(View->BackgroundBitmaps()->GetValue(bbBandBackground), 8, Background, Background);
  DrawTile(View->BackgroundBitmaps()->GetValue(bbBandHeader), 8, Header, Header);
  H.RunUntilIdle();
  Save("banded-band-pictures");
  auto Rgb = [](TColor C) { return ColorToRGB(C) & 0xFFFFFF; };
  TRect a2 = Info()->HeaderViewInfo()->FindItem(Columns["a2"])->Bounds;
  TcxGridBandViewInfo* Band = Info()->Bands(0);
  EXPECT_EQ(Band->Params.Bitmap, View->BackgroundBitmaps()->GetBitmap(bbBandBackground));
  ASSERT_LT(a2.Bottom + 4, Band->Bounds.Bottom);
  EXPECT_EQ(H.Pixel(Screen({(a2.Left + a2.Right) / 2, a2.Bottom + 4})) & 0xFFFFFF, Rgb(Background));
  TRect BandHeader = Band->Header->Bounds;
  EXPECT_EQ(H.Pixel(Screen({BandHeader.Left + 4, BandHeader.Top + 4})) & 0xFFFFFF, Rgb(Header));
  // The column headers keep their own look.
  EXPECT_NE(H.Pixel(Screen({a2.Left + 4, a2.Top + 4})) & 0xFFFFFF, Rgb(Background));
}

// A band header held down by the mouse is drawn pressed: the plain look inverts it.
TEST_F(BandedViewInfoTest, APressedBandHeaderIsDrawnPressed) {
  Build("a1 a2 | b1", 80);
  TcxGridBandHeaderViewInfo* Header = Info()->Bands(0)->Header.get();
  TPoint Inside = Screen({Header->Bounds.Left + 4, Header->Bounds.Bottom - 4});
  std::uint32_t Normal = H.Pixel(Inside) & 0xFFFFFF;
  EXPECT_FALSE(Header->GetIsPressed());
  H.Press(Screen({Header->Bounds.Left + 4, Header->Bounds.Top + 4}));
  H.RunUntilIdle();
  Save("banded-band-header-pressed");
  EXPECT_TRUE(Info()->Bands(0)->Header->GetIsPressed());
  EXPECT_FALSE(Info()->Bands(1)->Header->GetIsPressed());
  EXPECT_EQ(H.Pixel(Inside) & 0xFFFFFF, Normal ^ 0xFFFFFFu);
  H.Release(Screen({Header->Bounds.Left + 4, Header->Bounds.Top + 4}));
  H.RunUntilIdle();
  EXPECT_FALSE(Info()->Bands(0)->Header->GetIsPressed());
  EXPECT_EQ(H.Pixel(Inside) & 0xFFFFFF, Normal);
}

// Painted into another canvas (a picture of the header, a printout) a band header held down
// on the grid is drawn at rest: neither pressed nor inverted.
TEST_F(BandedViewInfoTest, APressedBandHeaderPaintedElsewhereIsDrawnAtRest) {
  Build("a1 a2 | b1", 80);
  TcxGridBandHeaderViewInfo* Header = Info()->Bands(0)->Header.get();
  const TRect B = Header->Bounds;
  auto PaintElsewhere = [&] {
    auto Picture = std::make_unique<TBitmap>(B.Right + 4, B.Bottom + 4);
    Picture->Canvas()->Brush()->SetColor(clFuchsia);
    Picture->Canvas()->FillRect(Rect(0, 0, B.Right + 4, B.Bottom + 4));
    TcxCanvas Canvas(Picture->Canvas());
    TcxGridBandHeaderPainter(&Canvas, Info()->Bands(0)->Header.get()).MainPaint();
    // The painter leaves its cell out of the clip for whatever is painted next; reading the
    // picture back needs the whole of it.
    Picture->Canvas()->Handle()->SelectClipRgn(nullptr);
    return Picture;
  };
  // Points across the header: its face, its raised edges and its caption.
  const std::vector<TPoint> Probes{{B.Left + 1, B.Top + 1},   {B.Left + 4, B.Bottom - 4}, {B.Right - 2, B.Bottom - 2},
                                   {B.Right - 4, B.Top + 4},  {(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2}};
  const auto AtRest = PaintElsewhere();
  for (const TPoint& P : Probes) {
    ASSERT_NE(AtRest->Canvas()->Pixels(P.X, P.Y), TColor(-1)) << P.X << "," << P.Y;
    ASSERT_NE(AtRest->Canvas()->Pixels(P.X, P.Y), clFuchsia) << P.X << "," << P.Y;
  }

  const TPoint Inside = Screen({B.Left + 4, B.Bottom - 4});
  const std::uint32_t Normal = H.Pixel(Inside) & 0xFFFFFF;
  H.Press(Screen({B.Left + 4, B.Top + 4}));
  H.RunUntilIdle();
  ASSERT_TRUE(Info()->Bands(0)->Header->GetIsPressed());
  ASSERT_EQ(H.Pixel(Inside) & 0xFFFFFF, Normal ^ 0xFFFFFFu);  // on the grid: pressed
  const auto WhilePressed = PaintElsewhere();
  for (const TPoint& P : Probes)
    EXPECT_EQ(WhilePressed->Canvas()->Pixels(P.X, P.Y), AtRest->Canvas()->Pixels(P.X, P.Y)) << P.X << "," << P.Y;
  H.Release(Screen({B.Left + 4, B.Top + 4}));
  H.RunUntilIdle();
}

// However the press ends, the header is drawn up again; setting the pressed band from
// outside draws that band's header pressed.
TEST_F(BandedViewInfoTest, APressedBandHeaderComesUpWhenThePressEnds) {
  Build("a1 a2 | b1", 80);
  auto* Controller = static_cast<TcxGridBandedTableController*>(View->Controller());
  auto InsideOf = [&](int ABand) {
    const TRect R = Info()->Bands(ABand)->Header->Bounds;
    return Screen({R.Left + 4, R.Bottom - 4});
  };
  const std::uint32_t Normal = H.Pixel(InsideOf(0)) & 0xFFFFFF;
  const std::uint32_t NormalB = H.Pixel(InsideOf(1)) & 0xFFFFFF;
  struct Case {
    const char* How;
    std::function<void()> End;
  };
  for (const Case& C : {Case{"cancelled", [&] { Controller->CancelMouseOperations(); }},
                        Case{"cleared", [&] { Controller->SetPressedBand(nullptr); }}}) {
    H.Advance(1000);
    const TRect R = Info()->Bands(0)->Header->Bounds;
    H.Press(Screen({R.Left + 4, R.Top + 4}));
    H.RunUntilIdle();
    ASSERT_EQ(Controller->PressedBand(), View->Bands()->Items(0)) << C.How;
    ASSERT_EQ(H.Pixel(InsideOf(0)) & 0xFFFFFF, Normal ^ 0xFFFFFFu) << C.How;
    C.End();
    H.RunUntilIdle();
    EXPECT_EQ(Controller->PressedBand(), nullptr) << C.How;
    EXPECT_EQ(H.Pixel(InsideOf(0)) & 0xFFFFFF, Normal) << C.How;
    H.Release(Screen({R.Left + 4, R.Top + 4}));
    H.RunUntilIdle();
  }
  Controller->SetPressedBand(View->Bands()->Items(1));
  H.RunUntilIdle();
  EXPECT_TRUE(Info()->Bands(1)->Header->GetIsPressed());
  EXPECT_EQ(H.Pixel(InsideOf(1)) & 0xFFFFFF, NormalB ^ 0xFFFFFFu);
  EXPECT_EQ(H.Pixel(InsideOf(0)) & 0xFFFFFF, Normal);
  Controller->SetPressedBand(nullptr);
  H.RunUntilIdle();
  EXPECT_EQ(H.Pixel(InsideOf(1)) & 0xFFFFFF, NormalB);
}

// ---------------------------------------------------------------- in-place editors

// An editor of an unfixed column ends where the right-fixed band begins; a fixed band's
// column is never clipped there; a cell scrolled out of the view keeps its editor, out of
// sight, and gets it back when scrolled in again. A key typed into an editor whose cell was
// scrolled partly away first brings the cell back into sight.
TEST_F(BandedViewInfoTest, EditorsOfUnfixedColumnsStayBetweenTheFixedBands) {
  Build("< l1 | a1 a2 a3 a4 | > r1", 120);
  View->OptionsData()->Editing = true;
  TcxGridEditingController* EC = View->Controller()->EditingController();
  TRect Right = Info()->FindBand(View->Bands()->Items(2))->Bounds;
  TRect A3 = CellOf(0, "a3")->Bounds;
  ASSERT_LT(A3.Left + 10, Right.Left);
  ASSERT_GT(A3.Right, Right.Left);  // a3 runs under the right-fixed band
  EXPECT_EQ(Info()->GetEditClipArea().Right, Right.Left);
  EXPECT_EQ(Right.Right, Info()->ClientBounds().Right);  // the data is wider than the view
  EXPECT_EQ(Info()->GetEditClipArea().Left, Info()->FindBand(View->Bands()->Items(0))->Bounds.Right);
  struct Case {
    const char* Column;
    int Right;           // of the editor while the view stands at its left edge
    bool KeyScrolls;     // a key in the editor brings the cell out from under the band
  } Cases[] = {{"a3", Right.Left, true}, {"r1", CellOf(0, "r1")->GetContentBounds().Right - 1, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Column);
    TRect Cell = CellOf(0, C.Column)->Bounds;
    H.Advance(1000);
    H.Click(Screen({std::max(Cell.Left, Info()->GetEditClipArea().Left) + 5, Cell.Top + 5}));
    H.RunUntilIdle();
    if (!EC->IsEditing()) {
      H.Key(VK_F2);
      H.RunUntilIdle();
    }
    ASSERT_TRUE(EC->IsEditing());
    ASSERT_EQ(Focused(), C.Column);
    // Opening the editor brought a3 out from under the right-fixed band; scrolled back with
    // the editor open, the editor is cut off at the band.
    View->Controller()->SetLeftPos(0);
    H.RunUntilIdle();
    ASSERT_TRUE(EC->IsEditing());
    TcxCustomEdit* Edit = EC->Edit();
    EXPECT_TRUE(Edit->Visible());
    EXPECT_GE(Edit->Left(), Cell.Left);
    EXPECT_EQ(Edit->Left() + Edit->Width(), C.Right);
    Save(C.Column[0] == 'a' ? "banded-editor-clipped" : "banded-editor-fixed");
    // The operator types on: the cell comes into sight before the key is taken.
    H.Key(VK_END);
    H.RunUntilIdle();
    ASSERT_TRUE(EC->IsEditing());
    EXPECT_EQ(View->Controller()->LeftPos() > 0, C.KeyScrolls);
    const TRect Shown = CellOf(0, C.Column)->GetContentBounds();
    EXPECT_EQ(Edit->Left() + Edit->Width(), Shown.Right - 1);  // one pixel inside the content
    if (C.KeyScrolls) {
      EXPECT_LE(Shown.Right, Right.Left);  // wholly between the bands now
    }
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
    EXPECT_FALSE(EC->IsEditing());
  }
  View->Controller()->SetLeftPos(0);
  H.RunUntilIdle();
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
  // An editor opened on a clipped cell brings the cell back beside the fixed band first.
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  ASSERT_FALSE(EC->IsEditing());
  View->Controller()->SetLeftPos(160);
  H.RunUntilIdle();
  ASSERT_TRUE(Columns["a1"]->IsFocusedCellClipped());
  EC->ShowEdit(Columns["a1"]);
  H.RunUntilIdle();
  ASSERT_TRUE(EC->IsEditing());
  EXPECT_EQ(View->Controller()->LeftPos(), 0);
  EXPECT_FALSE(Columns["a1"]->IsFocusedCellClipped());
  EXPECT_EQ(EC->Edit()->Left(), Left);
}

// A cell hint's text stands where the in-place editor may: a multi-line hint of a column
// running under a right-fixed band wraps at that band's edge, not at the cell's.
TEST_F(BandedViewInfoTest, HintsOfUnfixedColumnsWrapAtTheFixedBands) {
  Build("< l1 | a1 a2 a3 a4 | > r1", 120);
  View->OptionsBehavior()->CellHints = true;
  View->OptionsView()->SetCellAutoHeight(true);
  View->OptionsView()->SetDataRowHeight(18);
  const String Long = "Across the grasslands to the lakes of the north and back by the river towns";
  View->DataController()->SetValue(0, Columns["a3"]->Index(), Variant(Long));
  View->DataController()->SetValue(0, Columns["a2"]->Index(), Variant(Long));
  H.RunUntilIdle();
  const TRect Clip = Info()->GetEditClipArea();
  struct Case {
    const char* Column;
    bool UnderFixedBand;
  } Cases[] = {{"a3", true}, {"a2", false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Column);
    TcxGridDataCellViewInfo* Cell = CellOf(0, C.Column);
    ASSERT_EQ(Cell->Bounds.Right > Clip.Right, C.UnderFixedBand);
    const TRect Text = static_cast<TcxCustomTextEditViewInfo*>(Cell->EditViewInfo())->TextRect;
    H.MoveTo(Screen({Cell->Bounds.Left + 8, Cell->Bounds.Top + 5}));
    H.RunUntilIdle();
    THintWindow* Hint = View->Controller()->HintWindow();
    ASSERT_TRUE(Hint && Hint->IsHintShown());
    EXPECT_EQ(Hint->Caption(), Long);
    TRect Bounds;
    GetWindowRect(Hint->Handle(), Bounds);
    Save(C.UnderFixedBand ? "banded-hint-at-fixed-band" : "banded-hint-in-cell");
    // Wrapped at the visible part of the text, or at the whole text width.
    const int Width = C.UnderFixedBand ? Clip.Right - Text.Left : Text.Width();
    EXPECT_LE(Bounds.Width(), Width + 8);
    EXPECT_GE(Bounds.Width(), Width - 16);
    EXPECT_GT(Bounds.Height(), 2 * Info()->Canvas()->TextHeight("Qq"));
    H.MoveTo({5, 700});
    H.RunUntilIdle();
    H.Advance(50);
    H.RunUntilIdle();
  }
}

}  // namespace

namespace {

// The components a view's looks link it to (what a form designer keeps beside the view).
struct LinkedComponents : TcxGridBandedTableView {
  static std::vector<TComponent*> Of(TcxGridBandedTableView* AView) {
    std::vector<TComponent*> Links;
    (AView->*(&LinkedComponents::GetFakeComponentLinks))(Links);
    return Links;
  }
};

// A band's looks are the view's looks: a style given to a band is reckoned with like one
// given to the view. A larger content font makes the rows of an auto-height view higher at
// once, and the component that holds the style is among the view's linked components.
TEST_F(BandedViewInfoTest, ABandsStylesCountAsTheViewsLooks) {
  Build("a b | c");
  View->OptionsView()->SetCellAutoHeight(true);
  H.RunUntilIdle();
  const int Before = Info()->RecordsViewInfo()->Items(0)->Height();
  auto* Repository = new TcxStyleRepository(Form.get());
  auto* Large = static_cast<TcxStyle*>(Repository->CreateStyle(TcxStyle::StaticClass()));
  Large->Font()->SetSize(24);
  Large->SetAssignedValues(TcxStyleValues{svFont});
  View->Bands()->Items(1)->Styles()->SetContent(Large);
  H.RunUntilIdle();
  EXPECT_GT(Info()->RecordsViewInfo()->Items(0)->Height(), Before);
  EXPECT_EQ(LinkedComponents::Of(View.get()), std::vector<TComponent*>{Repository});
  View->Bands()->Items(1)->Styles()->SetContent(nullptr);
  EXPECT_TRUE(LinkedComponents::Of(View.get()).empty());
}

}  // namespace
