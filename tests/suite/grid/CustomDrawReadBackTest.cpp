// A custom-draw handler that only changes the canvas's colours and leaves the drawing to
// the grid: every kind of cell is then drawn in those colours, its background in the brush
// colour and its text in the font colour.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "GridFixture.h"
#include "suite/data/cxDataSummary.h"

namespace customdrawreadback {

using gridtest::GridFixture;

const TColor Paint = TColor(0x00C0FF);  // orange
const TColor Ink = TColor(0xC00000);    // dark blue

// Sets the canvas's colours and answers "not drawn", whatever the kind of cell.
const auto Recolour = [](auto*, TcxCanvas* ACanvas, auto*, bool& ADone) {
  ACanvas->Brush()->SetColor(Paint);
  ACanvas->Font()->SetColor(Ink);
  ADone = false;
};

class CustomDrawReadBackTest;

struct ReadBackCase {
  const char* Name;
  // Sets the handler (and whatever the cell needs to be shown).
  std::function<void(CustomDrawReadBackTest&)> Set;
  // The cell on the site.
  std::function<TRect(CustomDrawReadBackTest&)> Cell;
  // Whether the cell shows text.
  bool HasText;
};

// A failing case is named by its cell kind.
inline void PrintTo(const ReadBackCase& ACase, std::ostream* AOut) { *AOut << ACase.Name; }

class CustomDrawReadBackTest : public GridFixture, public ::testing::WithParamInterface<ReadBackCase> {
public:
  using GridFixture::Info;
  using GridFixture::RowOf;
  using GridFixture::View;
  void SetUp() override {
    MakeGrid(6);
    View->OptionsView()->SetFooter(true);
    TcxDataSummaryItem* Sum = View->DataController()->Summary()->FooterSummaryItems()->Add();
    Sum->SetItemLink(View->Columns(3));
    Sum->SetKind(skSum);
    H.RunUntilIdle();
  }
  TRect HeaderOf(int AColumn) { return Info()->HeaderViewInfo()->FindItem(View->Columns(AColumn))->Bounds; }
  TRect FooterOf(int AColumn) {
    TcxGridFooterViewInfo* Footer = Info()->FooterViewInfo();
    for (int I = 0; I < Footer->Count(); ++I)
      if (Footer->Items(I)->Column() == View->Columns(AColumn)) return Footer->Items(I)->Bounds;
    ADD_FAILURE() << "no footer cell";
    return TRect();
  }
  // How many pixels of the rectangle show the colour.
  int Count(const TRect& R, TColor AColor) {
    const std::uint32_t Want = ColorToRGB(AColor) & 0xFFFFFF;
    int N = 0;
    for (std::uint32_t P : PixelsOf(R)) N += P == Want;
    return N;
  }
};

TEST_P(CustomDrawReadBackTest, TheCellIsDrawnInTheColoursTheHandlerLeftOnTheCanvas) {
  const ReadBackCase& Case = GetParam();
  Case.Set(*this);
  View->LayoutChanged();
  Site()->Invalidate();
  H.RunUntilIdle();
  const TRect R = Case.Cell(*this);
  ASSERT_FALSE(IsRectEmpty(R));
  SavePng((String("readback-") + Case.Name).c_str());
  // Most of the cell is the background, less its borders and text.
  EXPECT_GT(Count(R, Paint), R.Width() * R.Height() / 3) << Case.Name;
  if (Case.HasText) {
    // The text, smoothed at its edges: pixels of the ink's dark blue (pixels hold colours
    // as the colour values do: red in the low byte, blue in the third).
    int Inked = 0;
    for (std::uint32_t P : PixelsOf(R)) {
      const std::uint32_t Red = P & 0xFF, Green = (P >> 8) & 0xFF, Blue = (P >> 16) & 0xFF;
      Inked += Red < 0x50 && Green < 0x50 && Blue > 0x70;
    }
    EXPECT_GT(Inked, 0) << Case.Name;
  }
}

const ReadBackCase Cases[] = {
    {"ViewHeader", [](CustomDrawReadBackTest& T) { T.View->OnCustomDrawColumnHeader = Recolour; },
     [](CustomDrawReadBackTest& T) { return T.HeaderOf(1); }, true},
    {"ColumnHeader", [](CustomDrawReadBackTest& T) { T.View->Columns(2)->OnCustomDrawHeader = Recolour; },
     [](CustomDrawReadBackTest& T) { return T.HeaderOf(2); }, true},
    {"FooterCell", [](CustomDrawReadBackTest& T) { T.View->OnCustomDrawFooterCell = Recolour; },
     [](CustomDrawReadBackTest& T) { return T.FooterOf(3); }, true},
    {"ColumnFooterCell", [](CustomDrawReadBackTest& T) { T.View->Columns(3)->OnCustomDrawFooterCell = Recolour; },
     [](CustomDrawReadBackTest& T) { return T.FooterOf(3); }, true},
    {"DataCell", [](CustomDrawReadBackTest& T) { T.View->OnCustomDrawCell = Recolour; },
     [](CustomDrawReadBackTest& T) { return T.RowOf(1)->FindCell(T.View->Columns(1))->Bounds; }, true},
    {"IndicatorCell", [](CustomDrawReadBackTest& T) { T.View->OnCustomDrawIndicatorCell = Recolour; },
     [](CustomDrawReadBackTest& T) { return T.RowOf(2)->IndicatorItem->Bounds; }, false},
    {"GroupCell",
     [](CustomDrawReadBackTest& T) {
       T.View->OnCustomDrawGroupCell = Recolour;
       T.View->Columns(2)->SetGroupIndex(0);
     },
     [](CustomDrawReadBackTest& T) {
       TcxCustomGridRowViewInfo* Row = T.RowOf(0);
       EXPECT_TRUE(Row->IsGroup());
       TRect R = Row->Bounds;
       R.Left = Row->ExpandButtonBounds().Right + 2;
       R.Bottom = R.Top + Row->MainHeight() - 1;
       return R;
     },
     true},
    {"FooterBackground", [](CustomDrawReadBackTest& T) { T.View->OnCustomDrawPartBackground = Recolour; },
     [](CustomDrawReadBackTest& T) {
       // The strip of the footer left of its first summary cell.
       TRect R = T.Info()->FooterViewInfo()->Bounds;
       R.Top += 4;
       R.Bottom -= 2;
       R.Right = T.FooterOf(3).Left - 2;
       R.Left = R.Right - 40;
       return R;
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(EveryCellKind, CustomDrawReadBackTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<ReadBackCase>& AInfo) { return String(AInfo.param.Name); });

// What the handler changed holds for that drawing only: the cell keeps its own colours.
class CustomDrawKeepsParamsTest : public GridFixture {};

TEST_F(CustomDrawKeepsParamsTest, AHandlersColoursDoNotStayWithTheCell) {
  MakeGrid(4);
  struct Case {
    const char* Name;
    std::function<void()> Set;
    std::function<TcxCustomGridCellViewInfo*()> Cell;
  } Cases[] = {
      {"column header", [this] { View->OnCustomDrawColumnHeader = Recolour; },
       [this] { return Info()->HeaderViewInfo()->FindItem(View->Columns(1)); }},
      // The header part's background is drawn before its cells, apart from its own painting.
      {"header part", [this] { View->OnCustomDrawPartBackground = Recolour; },
       [this] { return Info()->HeaderViewInfo(); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Set();
    Site()->Invalidate();
    H.RunUntilIdle();
    TcxCustomGridCellViewInfo* Cell = C.Cell();
    ASSERT_NE(Cell, nullptr);
    EXPECT_NE(Cell->Params.Color, Paint);
    EXPECT_NE(Cell->Params.TextColor, Ink);
    View->OnCustomDrawColumnHeader = nullptr;
    View->OnCustomDrawPartBackground = nullptr;
  }
}

}  // namespace customdrawreadback
