// The footer under the rows: the column's footer summary (a sum of the prices) under its
// header cell, following the data as it changes.
#include "GridFixture.h"
#include "suite/data/cxDataSummary.h"

namespace {

using gridtest::GridFixture;

class FooterTest : public GridFixture {
protected:
  void SetUp() override { MakeGrid(8); }
  TcxGridFooterViewInfo* Footer() const { return Info()->FooterViewInfo(); }
  TcxDataSummaryItem* AddFooterSummary(TcxGridColumn* AColumn, TcxSummaryKind AKind) {
    TcxDataSummaryItem* Item = View->DataController()->Summary()->FooterSummaryItems()->Add();
    Item->SetItemLink(AColumn);
    Item->SetKind(AKind);
    H.RunUntilIdle();
    return Item;
  }
};

TEST_F(FooterTest, TheFooterShowsTheSummaryUnderItsColumnAndKeepsTheBottomOfTheView) {
  int RowsBottomWithout = Info()->RecordsViewInfo()->Bounds.Bottom;
  int PageWithout = Info()->GetPageRecordCount();
  View->OptionsView()->SetFooter(true);
  AddFooterSummary(View->Columns(3), skSum);
  AddFooterSummary(View->Columns(0), skCount);
  H.RunUntilIdle();
  ASSERT_TRUE(Footer()->IsVisible());
  ASSERT_EQ(Footer()->Count(), 4);
  // At the bottom of the view, the rows end above it.
  EXPECT_EQ(Footer()->Bounds.Bottom, Info()->Bounds.Bottom);
  EXPECT_EQ(Info()->RecordsViewInfo()->Bounds.Bottom, Footer()->Bounds.Top);
  EXPECT_EQ(RowsBottomWithout - Footer()->Bounds.Top, Footer()->CalculateHeight());
  EXPECT_LE(Info()->GetPageRecordCount(), PageWithout);
  // 100 + 200 + ... + 800, under the Price header; the count under Id; nothing elsewhere.
  TcxGridFooterCellViewInfo* Price = Footer()->Items(3);
  EXPECT_EQ(Price->Column(), View->Columns(3));
  EXPECT_NE(Price->GetText().find("3600"), String::npos) << Price->GetText();
  EXPECT_NE(Footer()->Items(0)->GetText().find("8"), String::npos) << Footer()->Items(0)->GetText();
  EXPECT_FALSE(Footer()->Items(1)->HasSummary());
  EXPECT_EQ(Footer()->Items(1)->GetText(), "");
  for (int I = 0; I < 4; ++I) {
    TRect Header = Info()->HeaderViewInfo()->Items(I)->Bounds;
    TRect Cell = Footer()->Items(I)->Bounds;
    EXPECT_GE(Cell.Left, Header.Left) << I;
    EXPECT_LE(Cell.Right, Header.Right) << I;
    EXPECT_GT(Cell.Top, Footer()->SeparatorBounds().Top) << I;
    EXPECT_LE(Cell.Bottom, Footer()->Bounds.Bottom) << I;
  }
  // Numbers stand to the right like the cells above them.
  EXPECT_EQ(Price->AlignmentHorz, taRightJustify);
  // A hit on the price cell names its column.
  TPoint Mid{(Price->Bounds.Left + Price->Bounds.Right) / 2, (Price->Bounds.Top + Price->Bounds.Bottom) / 2};
  auto* Hit = dynamic_cast<TcxGridFooterCellHitTest*>(Info()->GetHitTest(Mid.X, Mid.Y));
  ASSERT_NE(Hit, nullptr);
  EXPECT_EQ(Hit->Column, View->Columns(3));
  SavePng("footer-sum");
}

// Best fit makes room for the footer text as for the values and the caption: a summary text
// wider than both is shown whole afterwards. With the footer off it counts for nothing.
TEST_F(FooterTest, BestFitMakesRoomForTheFooterText) {
  TcxGridColumn* City = View->Columns(2);
  AddFooterSummary(City, skCount)->SetFormat("cities counted in this list: 0");
  const int WithoutFooter = City->CalculateBestFitWidth();
  View->OptionsView()->SetFooter(true);
  H.RunUntilIdle();
  const String Text = Footer()->Items(2)->GetText();
  ASSERT_EQ(Text, "cities counted in this list: 8");
  City->ApplyBestFit();
  H.RunUntilIdle();
  TcxGridFooterCellViewInfo* Cell = Footer()->Items(2);
  TcxCanvas* Canvas = Info()->Canvas();
  if (Cell->Params.Font) Canvas->SetFont(Cell->Params.Font);
  EXPECT_GE(Cell->TextAreaBounds().Width(), Canvas->TextWidth(Text));
  EXPECT_GT(City->Width(), WithoutFooter);
  View->OptionsView()->SetFooter(false);
  H.RunUntilIdle();
  EXPECT_EQ(City->CalculateBestFitWidth(), WithoutFooter);
}

TEST_F(FooterTest, TheSumFollowsAnEditPostedInTheGrid) {
  View->OptionsView()->SetFooter(true);
  View->OptionsData()->Editing = true;
  AddFooterSummary(View->Columns(3), skSum);
  TcxCustomGridRowViewInfo* Row = RowOf(0);
  ASSERT_NE(Row, nullptr);
  H.Click(CenterOf(Row->Cells(3)->Bounds));
  H.RunUntilIdle();
  H.Type("1100");
  H.Key(VK_RETURN);
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_NE(Footer()->Items(3)->GetText().find("4600"), String::npos) << Footer()->Items(3)->GetText();
}

TEST_F(FooterTest, TheIndicatorHasACellBesideTheFooter) {
  auto FooterCells = [this] {
    std::vector<TcxGridIndicatorFooterItemViewInfo*> Out;
    for (int I = 0; I < Info()->IndicatorViewInfo()->Count(); ++I)
      if (auto* F = dynamic_cast<TcxGridIndicatorFooterItemViewInfo*>(Info()->IndicatorViewInfo()->Items(I)))
        Out.push_back(F);
    return Out;
  };
  EXPECT_TRUE(FooterCells().empty());  // no footer, no cell for it
  View->OptionsView()->SetFooter(true);
  int Drawn = 0;
  View->OnCustomDrawIndicatorCell = [&](TcxCustomGridTableView*, TcxCanvas*, TcxCustomGridIndicatorItemViewInfo* AViewInfo,
                                        bool&) { Drawn += dynamic_cast<TcxGridIndicatorFooterItemViewInfo*>(AViewInfo) != nullptr; };
  H.RunUntilIdle();
  ASSERT_EQ(FooterCells().size(), 1u);
  TcxGridIndicatorFooterItemViewInfo* Cell = FooterCells()[0];
  const TRect Indicator = Info()->IndicatorViewInfo()->Bounds;
  EXPECT_EQ(Cell->Bounds, Rect(Indicator.Left, Footer()->Bounds.Top, Indicator.Right, Footer()->Bounds.Bottom));
  EXPECT_EQ(Cell->GetSeparatorBounds(), Rect(Indicator.Left, Footer()->Bounds.Top, Indicator.Right, Footer()->Bounds.Top + 1));
  EXPECT_EQ(Cell->GetBodyBounds().Top, Footer()->Bounds.Top + 1);
  EXPECT_GT(Drawn, 0);  // the application's handler is asked for it as for the other cells
  SavePng("footer-indicator");
  // The separator line runs on through the indicator column, above the cell's face.
  const int Mid = (Indicator.Left + Indicator.Right) / 2;
  EXPECT_EQ(H.Pixel(ScreenOf({Mid, Footer()->Bounds.Top})) & 0xFFFFFF,
            ColorToRGB(View->GetPainter()->FooterSeparatorColor()) & 0xFFFFFF);
  EXPECT_EQ(H.Pixel(ScreenOf({Mid, (Footer()->Bounds.Top + Footer()->Bounds.Bottom) / 2})) & 0xFFFFFF,
            ColorToRGB(Cell->Params.Color) & 0xFFFFFF);
  EXPECT_NE(ColorToRGB(Cell->Params.Color) & 0xFFFFFF, ColorToRGB(clWindow) & 0xFFFFFF);
}

// The footer's separator line, and its part in the indicator column, are drawn in the
// view's grid line colour.
TEST_F(FooterTest, TheFootersSeparatorTakesTheGridLineColour) {
  View->OptionsView()->SetFooter(true);
  for (TColor Colour : {clGridDefault, clRed}) {
    SCOPED_TRACE(int(Colour));
    View->OptionsView()->SetGridLineColor(Colour);
    H.RunUntilIdle();
    const std::uint32_t Expected = ColorToRGB(Info()->GetGridLineColor()) & 0xFFFFFF;
    const TRect Separator = Footer()->SeparatorBounds();
    ASSERT_EQ(Separator.Height(), 1);
    EXPECT_EQ(H.Pixel(ScreenOf({(Separator.Left + Separator.Right) / 2, Separator.Top})) & 0xFFFFFF, Expected);
    const TRect Indicator = Info()->IndicatorViewInfo()->Bounds;
    EXPECT_EQ(H.Pixel(ScreenOf({(Indicator.Left + Indicator.Right) / 2, Separator.Top})) & 0xFFFFFF, Expected);
  }
}

// The footer adds only the borders its look draws: the standard look frames it all round,
// the ultra-flat look draws its right and bottom edges only, and the cells start right at
// the separator and the footer's left edge there.
TEST_F(FooterTest, TheFooterTakesRoomOnlyForTheBordersItsLookDraws) {
  View->OptionsView()->SetFooter(true);
  AddFooterSummary(View->Columns(3), skSum);
  struct Case {
    TcxLookAndFeelKind Kind;
    int Top, Bottom, Left;  // border widths on those sides
  } Cases[] = {{lfStandard, 1, 1, 1}, {lfUltraFlat, 0, 1, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Kind));
    Grid->LookAndFeel()->SetKind(C.Kind);
    H.RunUntilIdle();
    ASSERT_EQ(View->GetPainter()->FooterPanelBorderWidth(), 1);
    const int Offset = View->GetPainter()->FooterCellOffset();
    EXPECT_EQ(Footer()->Bounds.Height(), C.Top + Footer()->ItemHeight() + C.Bottom + 1);
    TcxGridFooterCellViewInfo* Price = Footer()->Items(3);
    EXPECT_EQ(Price->Bounds.Top, Footer()->Bounds.Top + 1 + C.Top + Offset);
    EXPECT_EQ(Price->Bounds.Bottom, Footer()->Bounds.Bottom - C.Bottom - Offset);
    EXPECT_EQ(Footer()->Items(0)->Bounds.Left, Footer()->Bounds.Left + C.Left + Offset);
  }
}

TEST_F(FooterTest, AFooterWithoutSummariesKeepsTheDefaultHeightAndItsSeparator) {
  View->OptionsView()->SetFooter(true);
  H.RunUntilIdle();
  ASSERT_TRUE(Footer()->IsVisible());
  EXPECT_GT(Footer()->ItemHeight(), 0);
  EXPECT_EQ(Footer()->SeparatorBounds().Height(), 1);
  EXPECT_EQ(Footer()->SeparatorBounds().Top, Footer()->Bounds.Top);
  for (int I = 0; I < Footer()->Count(); ++I) EXPECT_FALSE(Footer()->Items(I)->HasSummary());
  View->OptionsView()->SetFooter(false);
  H.RunUntilIdle();
  EXPECT_EQ(Footer()->CalculateHeight(), 0);
  EXPECT_EQ(Info()->RecordsViewInfo()->Bounds.Bottom, Info()->Bounds.Bottom);
}

}  // namespace
