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
    EXPECT_GT(Cell.Top, Footer()->GetSeparatorBounds().Top) << I;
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
// wider than both is shown whole afterwards, also in the outer columns, whose cells lie
// inside the footer's borders. With the footer off it counts for nothing.
TEST_F(FooterTest, BestFitMakesRoomForTheFooterText) {
  std::vector<int> Widths;
  for (int C = 0; C < 4; ++C) Widths.push_back(View->Columns(C)->Width());
  for (int Index : {2, 0, 3}) {  // a middle, the leftmost and the rightmost column
    SCOPED_TRACE(Index);
    // Each one fitted from the fixture's widths, so that it stays in sight.
    for (int C = 0; C < 4; ++C) View->Columns(C)->SetWidth(Widths[size_t(C)]);
    TcxGridColumn* Column = View->Columns(Index);
    View->OptionsView()->SetFooter(false);
    View->DataController()->Summary()->FooterSummaryItems()->Clear();
    AddFooterSummary(Column, skCount)->SetFormat("values counted in this list: 0");
    const int WithoutFooter = Column->CalculateBestFitWidth();
    View->OptionsView()->SetFooter(true);
    H.RunUntilIdle();
    const String Text = Footer()->Items(Index)->GetText();
    ASSERT_EQ(Text, "values counted in this list: 8");
    Column->ApplyBestFit();
    H.RunUntilIdle();
    TcxGridFooterCellViewInfo* Cell = Footer()->Items(Index);
    ASSERT_TRUE(Cell->Calculated);
    TcxCanvas* Canvas = Info()->Canvas();
    if (Cell->Params.Font) Canvas->SetFont(Cell->Params.Font);
    EXPECT_GE(Cell->GetTextAreaBounds().Width(), Canvas->TextWidth(Text));
    EXPECT_GT(Column->Width(), WithoutFooter);
    View->OptionsView()->SetFooter(false);
    H.RunUntilIdle();
    EXPECT_EQ(Column->CalculateBestFitWidth(), WithoutFooter);
  }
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
    const TRect Separator = Footer()->GetSeparatorBounds();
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

// A footer cell is its column's header cell with its own horizontal alignment only: up and
// down it stands as the column's header does. It shows where a footer row is taller than a
// cell's text, beside a column whose footer has a larger font: the smaller text stands at
// the top by default, in the middle or at the bottom when the header is set so, in the
// view's footer and in the group footers alike.
TEST_F(FooterTest, AFooterCellStandsUpAndDownAsItsColumnsHeaderDoes) {
  TcxGridColumn* Large = View->Columns(0);
  TcxGridColumn* Price = View->Columns(3);
  auto* LargeFont = new TcxStyle(Form.get());
  LargeFont->Font()->SetSize(22);
  Large->SetFooterStyle(LargeFont);
  View->OptionsView()->SetFooter(true);
  AddFooterSummary(Large, skCount);
  AddFooterSummary(Price, skSum);
  for (TcxGridColumn* Column : {Large, Price}) {
    TcxDataSummaryItem* Group = View->DataController()->Summary()->DefaultGroupSummaryItems()->Add();
    Group->SetItemLink(Column);
    Group->SetKind(skCount);
    Group->SetPosition(spFooter);
  }
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  View->Columns(2)->SetGroupIndex(0);
  H.RunUntilIdle();
  View->ViewData()->ExpandAll();
  H.RunUntilIdle();
  // The price's cell in the view's footer and in the first group footer on screen.
  auto PriceCells = [&] {
    std::vector<TcxGridFooterCellViewInfo*> Out;
    auto Add = [&](TcxGridFooterViewInfo* AFooter) {
      for (int I = 0; I < AFooter->Count(); ++I)
        if (AFooter->Items(I)->Column() == Price) Out.push_back(AFooter->Items(I));
    };
    Add(Footer());
    TcxGridRowsViewInfo* Rows = Info()->RecordsViewInfo();
    for (int R = 0; R < Rows->Count() && Out.size() < 2; ++R)
      if (Rows->Items(R)->FooterCount() > 0) Add(Rows->Items(R)->Footers(0));
    return Out;
  };
  // Where the ink of a text starts below the top of its line, drawn alone at the top of a
  // bitmap in the cell's font and colours.
  auto InkTopInLine = [](const String& AText, const TcxViewParams& AParams) {
    TBitmap Bitmap(200, 80);
    TcxCanvas Canvas(Bitmap.Canvas());
    Canvas.SetBrushColor(AParams.Color);
    Canvas.FillRect(Rect(0, 0, 200, 80));
    Canvas.SetFont(AParams.Font);
    Canvas.Font()->SetColor(AParams.TextColor);
    Canvas.Brush()->SetStyle(bsClear);
    Canvas.DrawText(AText, Rect(0, 0, 200, 80), cxtfLeft | cxtfTop | cxtfSingleLine);
    for (int Y = 0; Y < 80; ++Y)
      for (int X = 0; X < 200; ++X)
        if (ColorToRGB(Bitmap.Canvas()->Pixels(X, Y)) != ColorToRGB(AParams.Color)) return Y;
    return -1;
  };
  struct Case {
    const char* What;
    bool Assign;
    TcxAlignmentVert Value;
  } Cases[] = {{"by default", false, vaTop},
               {"centred", true, vaCenter},
               {"at the bottom", true, vaBottom},
               {"at the top again", true, vaTop}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    if (C.Assign) Price->SetHeaderAlignmentVert(C.Value);
    H.RunUntilIdle();
    ASSERT_EQ(Price->HeaderAlignmentVert(), C.Value);
    const std::vector<TcxGridFooterCellViewInfo*> Cells = PriceCells();
    ASSERT_EQ(Cells.size(), 2u);  // the view's footer and a group footer
    for (TcxGridFooterCellViewInfo* Cell : Cells) {
      SCOPED_TRACE(Cell->Container() == Footer() ? "footer" : "group footer");
      ASSERT_TRUE(Cell->HasSummary());
      EXPECT_EQ(Cell->AlignmentVert, Price->HeaderAlignmentVert());
      TRect Text;
      View->GetPainter()->FooterCellTextBounds(Cell->Bounds, Text);
      TcxCanvas* Canvas = Info()->Canvas();
      Canvas->SetFont(Cell->Params.Font);
      const int LineHeight = Canvas->TextExtent(Cell->Text).cy;
      const int Room = Text.Height() - LineHeight;
      ASSERT_GE(Room, 8) << "the larger font leaves the price's text room to move";
      const int Below = Price->HeaderAlignmentVert() == vaTop      ? 0
                        : Price->HeaderAlignmentVert() == vaBottom ? Room
                                                                   : Room / 2;
      const int GlyphTop = InkTopInLine(Cell->Text, Cell->Params);
      ASSERT_GE(GlyphTop, 0);
      // The first row of the cell's text area where the price's ink shows.
      const std::uint32_t Back = ColorToRGB(Cell->Params.Color) & 0xFFFFFF;
      const std::vector<std::uint32_t> Pixels = ScreenPixelsOf(ScreenRectOf(Text));
      int InkTop = -1;
      for (size_t I = 0; I < Pixels.size() && InkTop < 0; ++I)
        if (Pixels[I] != Back) InkTop = Text.Top + int(I) / Text.Width();
      ASSERT_GE(InkTop, 0);
      EXPECT_NEAR(InkTop, Text.Top + Below + GlyphTop, 1);
    }
  }
  SavePng("footer-vertical-alignment");
}

// Until assigned, a footer cell stands as the column's editor does by default, for a database
// column as its field: an alignment the column's editor properties set for the cells does
// not move it, a change of the field's alignment does.
TEST_F(FooterTest, AnUnassignedFooterAlignmentFollowsTheFieldNotTheCellsSetting) {
  View->OptionsView()->SetFooter(true);
  AddFooterSummary(View->Columns(0), skCount);
  AddFooterSummary(View->Columns(3), skSum);
  const char* Names[] = {"Id", "Name", "City", "Price"};
  struct Case {
    const char* What;
    int Column;
    TAlignment Cells;   // set on the column's own editor properties
    TAlignment Field;   // the field's alignment
    bool Assign;        // the footer's alignment assigned
    TAlignment Footer;  // what the footer shows
  } Cases[] = {
      {"a number, its cells set to the left", 3, taLeftJustify, taRightJustify, false, taRightJustify},
      {"a text, its cells set to the right", 1, taRightJustify, taLeftJustify, false, taLeftJustify},
      {"a text whose field is centred", 2, taRightJustify, taCenter, false, taCenter},
      {"a number, assigned to the centre", 0, taLeftJustify, taRightJustify, true, taCenter},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TcxGridColumn* Column = View->Columns(C.Column);
    Column->SetPropertiesClassName("TcxTextEditProperties");
    ASSERT_NE(Column->Properties(), nullptr);
    Column->Properties()->Alignment()->SetHorz(C.Cells);
    Query->FieldByName(Names[C.Column])->SetAlignment(C.Field);
    if (C.Assign) Column->SetFooterAlignmentHorz(C.Footer);
    View->SizeChanged();
    H.RunUntilIdle();
    ASSERT_EQ(Column->GetCellAlignment(), C.Cells);
    EXPECT_EQ(Column->FooterAlignmentHorz(), C.Footer);
    EXPECT_EQ(Footer()->Items(C.Column)->AlignmentHorz, C.Footer);
  }
}

TEST_F(FooterTest, AFooterWithoutSummariesKeepsTheDefaultHeightAndItsSeparator) {
  View->OptionsView()->SetFooter(true);
  H.RunUntilIdle();
  ASSERT_TRUE(Footer()->IsVisible());
  EXPECT_GT(Footer()->ItemHeight(), 0);
  EXPECT_EQ(Footer()->GetSeparatorBounds().Height(), 1);
  EXPECT_EQ(Footer()->GetSeparatorBounds().Top, Footer()->Bounds.Top);
  for (int I = 0; I < Footer()->Count(); ++I) EXPECT_FALSE(Footer()->Items(I)->HasSummary());
  View->OptionsView()->SetFooter(false);
  H.RunUntilIdle();
  EXPECT_EQ(Footer()->CalculateHeight(), 0);
  EXPECT_EQ(Info()->RecordsViewInfo()->Bounds.Bottom, Info()->Bounds.Bottom);
}

// The footer is a strip of column cells of the header's kind, and its cells are header
// cells without the header's marks, sizing edge and press: a sorted, filterable column
// shows its marks in the header only, and a press on its footer cell neither clicks nor
// sorts the column.
TEST_F(FooterTest, FooterCellsAreHeaderCellsWithoutTheHeadersMarksAndPress) {
  View->OptionsView()->SetFooter(true);
  View->Columns(3)->SetSortOrder(soAscending);
  AddFooterSummary(View->Columns(3), skSum);
  TcxCustomGridCellViewInfo* Strip = Footer();
  auto* AsHeader = dynamic_cast<TcxGridHeaderViewInfo*>(Strip);
  ASSERT_NE(AsHeader, nullptr);
  EXPECT_EQ(AsHeader->GetKind(), cckFooter);
  TcxGridColumnHeaderViewInfo* Header = Info()->HeaderViewInfo()->Items(3);
  ASSERT_TRUE(Header->GetHasSortingMark() && Header->GetHasFilterButton() && Header->GetHasSizingEdge());
  TcxCustomGridCellViewInfo* Cell = Footer()->Items(3);
  auto* Price = dynamic_cast<TcxGridColumnHeaderViewInfo*>(Cell);
  ASSERT_NE(Price, nullptr);
  EXPECT_EQ(Price->Column(), View->Columns(3));
  EXPECT_EQ(Price->ContainerKind(), cckFooter);
  EXPECT_FALSE(Price->GetHasSortingMark());
  EXPECT_FALSE(Price->GetHasFilterButton());
  EXPECT_FALSE(Price->GetHasSizingEdge());
  EXPECT_FALSE(Price->GetIsPressable());
  EXPECT_TRUE(IsRectEmpty(Price->SortingMarkBounds()) && IsRectEmpty(Price->FilterButtonBounds()));
  // Its borders are the look's footer cell borders, all four.
  EXPECT_EQ(Price->Borders, cxBordersAll);
  EXPECT_EQ(Price->GetBorderWidth(bLeft), View->GetPainter()->FooterCellBorderWidth());
  EXPECT_NE(Price->GetText().find("3600"), String::npos) << Price->GetText();
  auto* Hit = dynamic_cast<TcxGridFooterCellHitTest*>(
      Info()->GetHitTest((Price->Bounds.Left + Price->Bounds.Right) / 2, (Price->Bounds.Top + Price->Bounds.Bottom) / 2));
  ASSERT_NE(Hit, nullptr);
  EXPECT_EQ(Hit->HitTestCode(), 206);
  EXPECT_EQ(Hit->ColumnContainerKind, cckFooter);
  int Clicks = 0;
  View->Columns(3)->OnHeaderClick = [&](TObject*) { ++Clicks; };
  H.Advance(1000);
  H.Click(CenterOf(Price->Bounds));
  H.RunUntilIdle();
  View->Columns(3)->OnHeaderClick = nullptr;
  EXPECT_EQ(Clicks, 0);
  EXPECT_EQ(View->Columns(3)->SortOrder(), soAscending);
  EXPECT_EQ(View->Controller()->PressedColumn(), nullptr);
  EXPECT_FALSE(Footer()->Items(3)->GetIsPressed());
}

// One handler of the header kind serves the headers and the footer: assigned to both
// events of the view and of a column, it is handed the header cells and the footer cells
// and what it draws shows in both. A column's own handler that draws its cell keeps the
// view's from being asked for it.
TEST_F(FooterTest, OneHeaderHandlerDrawsHeadersAndFooterCells) {
  View->OptionsView()->SetFooter(true);
  AddFooterSummary(View->Columns(3), skSum);
  AddFooterSummary(View->Columns(0), skCount);
  struct Call {
    bool ByColumn;
    TcxGridColumnContainerKind Kind;
    int Column;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> Calls;
  auto HandlerOf = [&](bool AByColumn) -> TcxGridColumnCustomDrawHeaderEvent {
    return [&Calls, this, AByColumn](TcxGridTableView* Sender, TcxCanvas* ACanvas,
                                     TcxGridColumnHeaderViewInfo* AViewInfo, bool& ADone) {
      EXPECT_EQ(Sender, View);
      Calls.push_back({AByColumn, AViewInfo->ContainerKind(), AViewInfo->Column()->Index()});
      if (AViewInfo->Column() != View->Columns(3)) return;
      ACanvas->SetBrushColor(clRed);
      ACanvas->FillRect(AViewInfo->Bounds);
      ADone = true;
    };
  };
  View->OnCustomDrawColumnHeader = HandlerOf(false);
  View->OnCustomDrawFooterCell = HandlerOf(false);
  View->Columns(3)->OnCustomDrawHeader = HandlerOf(true);
  View->Columns(3)->OnCustomDrawFooterCell = HandlerOf(true);
  Site()->Invalidate();
  H.RunUntilIdle();
  auto Count = [&](bool AByColumn, TcxGridColumnContainerKind AKind, int AColumn) {
    return std::count(Calls.begin(), Calls.end(), Call{AByColumn, AKind, AColumn});
  };
  // Column 3: its own handler draws, the view's is not asked; column 0: only the view's.
  for (TcxGridColumnContainerKind Kind : {cckHeader, cckFooter}) {
    SCOPED_TRACE(Kind == cckHeader ? "header" : "footer");
    EXPECT_GE(Count(true, Kind, 3), 1);
    EXPECT_EQ(Count(false, Kind, 3), 0);
    EXPECT_GE(Count(false, Kind, 0), 1);
    EXPECT_EQ(Count(true, Kind, 0), 0);
  }
  EXPECT_EQ(Count(false, cckFooter, 1), 0);  // no summary: the cell is not drawn
  const std::uint32_t Red = ColorToRGB(clRed) & 0xFFFFFF;
  for (const TRect& R : {Info()->HeaderViewInfo()->Items(3)->Bounds, Footer()->Items(3)->Bounds}) {
    const TPoint Mid{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    EXPECT_EQ(H.Pixel(ScreenOf(Mid)) & 0xFFFFFF, Red) << Mid.Y;
  }
}

// The footer cells take their places from the header cells, shown or hidden: each lies
// under its header cell, the outer ones inside the footer's borders, in every look.
TEST_F(FooterTest, FooterCellsLieUnderTheHeaderCellsAlsoWhenTheHeaderIsHidden) {
  View->OptionsView()->SetFooter(true);
  AddFooterSummary(View->Columns(3), skSum);
  View->Columns(1)->SetGroupIndex(0);  // an indent left of the first column
  View->OptionsCustomize()->ColumnHidingOnGrouping = false;
  H.RunUntilIdle();
  for (TcxLookAndFeelKind Kind : {lfStandard, lfFlat, lfUltraFlat}) {
    Grid->LookAndFeel()->SetKind(Kind);
    std::vector<std::pair<int, int>> Shown;
    for (bool Header : {true, false}) {
      SCOPED_TRACE(std::to_string(int(Kind)) + (Header ? " shown" : " hidden"));
      View->OptionsView()->SetHeader(Header);
      H.RunUntilIdle();
      TcxCustomLookAndFeelPainterClass P = View->GetPainter();
      auto Border = [&](TcxBorder ASide) { return P->FooterEdgeSet().Contains(ASide) ? P->FooterPanelBorderWidth() : 0; };
      const int Offset = P->FooterCellOffset();
      const TRect F = Footer()->Bounds;
      TcxGridHeaderViewInfo* Headers = Info()->HeaderViewInfo();
      const int Count = Footer()->Count();
      ASSERT_EQ(Count, Headers->Count());
      ASSERT_GE(Count, 3);
      std::vector<std::pair<int, int>> Sides;
      for (int I = 0; I < Count; ++I) {
        const TRect Under = Headers->Items(I)->Bounds;
        const TRect Cell = Footer()->Items(I)->Bounds;
        EXPECT_EQ(Headers->Items(I)->Visible, Header) << I;
        EXPECT_TRUE(Footer()->Items(I)->Calculated) << I;
        EXPECT_EQ(Cell.Left, (I == 0 ? F.Left + Border(bLeft) : Under.Left) + Offset) << I;
        EXPECT_EQ(Cell.Right, (I == Count - 1 ? F.Right - Border(bRight) : Under.Right) - Offset) << I;
        EXPECT_EQ(Cell.Top, F.Top + 1 + Border(bTop) + Offset) << I;
        Sides.emplace_back(Cell.Left, Cell.Right);
      }
      // The first header cell reaches over the indent, and the footer with it.
      EXPECT_EQ(F.Left, Headers->Items(0)->Bounds.Left);
      if (Header)
        Shown = Sides;
      else
        EXPECT_EQ(Sides, Shown);
    }
  }
}

// Scrolled sideways, the footer lays out the cells whose header cells came into the client
// area and forgets those whose header cells left it, the group footers as well; what it
// then holds is what a new layout makes.
TEST_F(FooterTest, ScrolledSidewaysOnlyTheCellsUnderShownHeaderCellsAreLaidOut) {
  View->OptionsView()->SetFooter(true);
  for (int C = 0; C < 4; ++C) {
    View->Columns(C)->SetWidth(150);
    AddFooterSummary(View->Columns(C), skCount);
  }
  TcxDataSummaryItem* Group = View->DataController()->Summary()->DefaultGroupSummaryItems()->Add();
  Group->SetItemLink(View->Columns(3));
  Group->SetKind(skSum);
  Group->SetPosition(spFooter);
  View->OptionsCustomize()->ColumnHidingOnGrouping = false;
  View->Columns(2)->SetGroupIndex(0);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  H.RunUntilIdle();
  View->ViewData()->ExpandAll();
  H.RunUntilIdle();
  // Every footer on screen: the view's and the group footers of the rows shown.
  auto Footers = [&] {
    std::vector<TcxGridFooterViewInfo*> Out{Footer()};
    TcxGridRowsViewInfo* Rows = Info()->RecordsViewInfo();
    for (int R = 0; R < Rows->Count(); ++R)
      for (int F = 0; F < Rows->Items(R)->FooterCount(); ++F) Out.push_back(Rows->Items(R)->Footers(F));
    return Out;
  };
  auto InClient = [&](int AIndex) {
    const TRect Client = Info()->ClientBounds(), R = Info()->HeaderViewInfo()->Items(AIndex)->Bounds;
    return R.Left < Client.Right && Client.Left < R.Right;
  };
  using TState = std::vector<std::array<int, 5>>;
  auto State = [&] {
    TState Out;
    for (TcxGridFooterViewInfo* F : Footers())
      for (int I = 0; I < F->Count(); ++I) {
        TcxGridFooterCellViewInfo* Cell = F->Items(I);
        if (Cell->Calculated)
          Out.push_back({I, Cell->Bounds.Left, Cell->Bounds.Top, Cell->Bounds.Right, Cell->Bounds.Bottom});
        else
          Out.push_back({I, -1, -1, -1, -1});
      }
    return Out;
  };
  ASSERT_GT(Footers().size(), 1u);  // group footers on screen
  for (int LeftPos : {0, 280, 60, 200, 0}) {
    SCOPED_TRACE(LeftPos);
    View->Controller()->SetLeftPos(LeftPos);
    H.RunUntilIdle();
    ASSERT_EQ(View->Controller()->LeftPos(), LeftPos);
    int Shown = 0, Hidden = 0;
    for (TcxGridFooterViewInfo* F : Footers())
      for (int I = 0; I < F->Count(); ++I) {
        TcxGridFooterCellViewInfo* Cell = F->Items(I);
        EXPECT_EQ(Cell->Calculated, InClient(I)) << I;
        EXPECT_EQ(Cell->Visible, InClient(I)) << I;
        (InClient(I) ? Shown : Hidden)++;
        if (!Cell->Calculated) continue;
        const TRect Under = Info()->HeaderViewInfo()->Items(I)->Bounds;
        EXPECT_GE(Cell->Bounds.Left, Under.Left) << I;
        EXPECT_LE(Cell->Bounds.Right, Under.Right) << I;
      }
    EXPECT_GT(Shown, 0);
    EXPECT_GT(Hidden, 0);  // four columns of 150 never fit at once
    const TState Moved = State();
    View->LayoutChanged();
    H.RunUntilIdle();
    EXPECT_EQ(Moved, State());
  }
}

}  // namespace
