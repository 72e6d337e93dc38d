// The table view's layout and look: row and header heights, how many rows fit, the
// indicator's kinds, custom drawing, cell events and the view following its data set.
#include <set>
#include <type_traits>

#include "GridFixture.h"

namespace {

using gridtest::GridFixture;

class TableLayoutTest : public GridFixture {
protected:
  void SetUp() override { MakeGrid(10); }
  void Relayout() {
    View->LayoutChanged();
    H.RunUntilIdle();
  }
  int QqHeight(TFont* AFont) { return Info()->Canvas()->FontHeight(AFont); }
};

TEST_F(TableLayoutTest, RowAndHeaderHeightsFollowTheFontsAndGridLines) {
  TFont* Font = Grid->Font();
  int Qq = QqHeight(Font);
  int Border = View->GetPainter()->HeaderEdgeWidth();
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(0)->Bounds.Height(), Qq + 4 + 2 * Border);
  struct Case {
    TcxGridLines Lines;
    int DataRowHeight;
    int Expected;
  } Cases[] = {
      {glBoth, 0, Qq + 4 + 1},  {glHorizontal, 0, Qq + 4 + 1}, {glVertical, 0, Qq + 4},
      {glNone, 0, Qq + 4},      {glBoth, 20, 20},              {glVertical, 20, 20},
  };
  for (const Case& C : Cases) {
    View->OptionsView()->SetGridLines(C.Lines);
    View->OptionsView()->SetDataRowHeight(C.DataRowHeight);
    H.RunUntilIdle();
    EXPECT_EQ(Info()->RecordsViewInfo()->DataRowHeight(), C.Expected) << C.Lines << " " << C.DataRowHeight;
    EXPECT_EQ(RowOf(0)->Bounds.Height(), C.Expected);
  }
  // Fixed header height; cells share the grid lines of their kind.
  View->OptionsView()->SetHeaderHeight(30);
  View->OptionsView()->SetGridLines(glVertical);
  H.RunUntilIdle();
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(0)->Bounds.Height(), 30);
  EXPECT_EQ(RowOf(0)->Cells(0)->Borders, TcxBorders{bRight});
  View->OptionsView()->SetHeader(false);
  H.RunUntilIdle();
  EXPECT_EQ(RowOf(0)->Bounds.Top, 0);  // rows start at the top without a header
  EXPECT_EQ(RowOf(0)->Cells(1)->Bounds.Left, 30 + View->Columns(0)->Width());  // still placed by the columns
  // Negative sizes are clamped to 0.
  View->OptionsView()->SetIndicatorWidth(-5);
  View->OptionsView()->SetHeaderHeight(-1);
  EXPECT_EQ(View->OptionsView()->IndicatorWidth(), 0);
  EXPECT_EQ(View->OptionsView()->HeaderHeight(), 0);
}

// Under automatic column widths a caption wraps at the width its column is given on the
// screen, not at the width the column would have by itself.
TEST_F(TableLayoutTest, HeaderAutoHeightMeasuresCaptionsAtTheirAutomaticWidths) {
  const int Single = Info()->HeaderViewInfo()->Items(0)->Bounds.Height();
  const String Caption = "A caption that one wide column shows whole";
  View->Columns(1)->SetCaption(Caption);
  for (int I = 0; I < View->ColumnCount(); ++I) View->Columns(I)->SetWidth(Info()->Canvas()->TextWidth(Caption) + 40);
  View->OptionsView()->SetHeaderAutoHeight(true);
  H.RunUntilIdle();
  TcxGridColumnHeaderViewInfo* Wide = Info()->HeaderViewInfo()->Items(1);
  ASSERT_GT(Wide->GetTextAreaBounds().Width(), Info()->Canvas()->TextWidth(Caption));
  EXPECT_EQ(Wide->Bounds.Height(), Single);  // one line in its own width
  View->OptionsView()->SetColumnAutoWidth(true);
  H.RunUntilIdle();
  TcxGridColumnHeaderViewInfo* Narrow = Info()->HeaderViewInfo()->Items(1);
  const TRect Text = Narrow->GetTextAreaBounds();
  ASSERT_LT(Text.Width(), Info()->Canvas()->TextWidth(Caption));
  // The caption's lines at the width it has now, each as high as the line height.
  TRect Wrapped = Rect(0, 0, Text.Width(), 1);
  Info()->Canvas()->CalcTextRect(Caption, Wrapped, cxtfWordBreak);
  ASSERT_GT(Wrapped.Height(), QqHeight(Grid->Font()));
  EXPECT_EQ(Narrow->Bounds.Height(), Single - QqHeight(Grid->Font()) + Wrapped.Height());
  EXPECT_EQ(RowOf(0)->Bounds.Top, Narrow->Bounds.Bottom);
  View->OptionsView()->SetColumnAutoWidth(false);
  View->OptionsView()->SetHeaderAutoHeight(false);
  H.RunUntilIdle();
}

TEST_F(TableLayoutTest, HeaderAutoHeightWrapsLongCaptions) {
  int Single = Info()->HeaderViewInfo()->Items(0)->Bounds.Height();
  View->Columns(1)->SetCaption("A caption far too long for one line of this column");
  View->OptionsView()->SetHeaderAutoHeight(true);
  H.RunUntilIdle();
  TcxGridHeaderViewInfo* Header = Info()->HeaderViewInfo();
  EXPECT_GT(Header->Items(1)->Bounds.Height(), Single);
  EXPECT_EQ(Header->Items(0)->Bounds.Height(), Header->Items(1)->Bounds.Height());  // one height for the strip
  EXPECT_EQ(RowOf(0)->Bounds.Top, Header->Items(1)->Bounds.Bottom);
  SavePng("grid-headerautoheight");
  View->OptionsView()->SetHeaderAutoHeight(false);
  H.RunUntilIdle();
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(1)->Bounds.Height(), Single);
}

TEST_F(TableLayoutTest, RowsFillTheAreaAndTheLastMayBeCut) {
  // Rows area 100 pixels high, rows 18: six rows shown, five of them whole.
  View->OptionsView()->SetHeaderHeight(20);
  View->OptionsView()->SetDataRowHeight(18);
  Grid->SetHeight(120 + 2 * 2);  // the grid's border takes two pixels on each side
  H.RunUntilIdle();
  ASSERT_EQ(Site()->ClientHeight(), 120);
  EXPECT_EQ(Info()->RecordsViewInfo()->Count(), 6);
  EXPECT_EQ(Info()->RecordsViewInfo()->VisibleCount(), 5);
  EXPECT_EQ(View->Controller()->VisibleRecordCount(), 5);
  EXPECT_EQ(View->Controller()->GetMaxTopRecordIndex(), 5);
  // Lower than one row: one counts as visible.
  Grid->SetHeight(20 + 10 + 4);
  H.RunUntilIdle();
  EXPECT_EQ(Info()->RecordsViewInfo()->VisibleCount(), 1);
  // No records: nothing is visible.
  Query->Close();
  H.RunUntilIdle();
  EXPECT_EQ(View->ViewData()->RecordCount(), 0);
  EXPECT_EQ(Info()->RecordsViewInfo()->VisibleCount(), 0);
  EXPECT_EQ(Info()->RecordsViewInfo()->Count(), 0);
}

TEST_F(TableLayoutTest, TheViewFollowsItsDataSet) {
  std::vector<int> FocusChanges;
  View->OnFocusedRecordChanged = [&](TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridRecord* R, bool) {
    FocusChanges.push_back(R ? R->Index() : -1);
  };
  Query->Close();
  Query->SQL()->SetText("select * from tours where City = 'Xian' order by Id");
  Query->Open();
  H.RunUntilIdle();
  ASSERT_EQ(View->ViewData()->RecordCount(), 3);  // tours 1, 5, 9
  EXPECT_EQ(CellText(2, 1), "Tour 9");
  EXPECT_EQ(Info()->RecordsViewInfo()->Count(), 3);
  // Moving the data set moves the focus.
  Query->Last();
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  ASSERT_FALSE(FocusChanges.empty());
  EXPECT_EQ(FocusChanges.back(), 2);
  View->OnFocusedRecordChanged = nullptr;
}

// A column freed while the grid is locked leaves no cell pointing at it: its layout waits
// for the lock to end, and a paint, a mouse move or a hit test meanwhile must not reach the
// column through the header or the data cells that showed it.
TEST_F(TableLayoutTest, AColumnFreedInALockedGridLeavesNoCellOfItBehind) {
  TRect Cell = RowOf(2)->Cells(1)->Bounds;
  TPoint InCell{(Cell.Left + Cell.Right) / 2, (Cell.Top + Cell.Bottom) / 2};
  ASSERT_EQ(Info()->HeaderViewInfo()->Count(), 4);
  Grid->BeginUpdate();
  delete View->Columns(1);
  // What is drawn, hovered or hit meanwhile knows only the three columns left (compared as
  // pointers: the freed one is not to be read).
  auto Live = [this](TcxCustomGridTableItem* AItem) {
    for (int I = 0; I < View->ColumnCount(); ++I)
      if (View->Columns(I) == AItem) return true;
    return false;
  };
  ASSERT_EQ(View->ColumnCount(), 3);
  EXPECT_EQ(Info()->HeaderViewInfo()->Count(), 3);
  for (int I = 0; I < Info()->HeaderViewInfo()->Count(); ++I) EXPECT_TRUE(Live(Info()->HeaderViewInfo()->Items(I)->Column()));
  for (int I = 0; I < Info()->RecordsViewInfo()->Count(); ++I)
    if (auto* Row = dynamic_cast<TcxGridDataRowViewInfo*>(Info()->RecordsViewInfo()->Items(I))) {
      for (int C = 0; C < Row->CellCount(); ++C) EXPECT_TRUE(Live(Row->Cells(C)->Item()));
    }
  auto* Hit = dynamic_cast<TcxGridRecordCellHitTest*>(Info()->GetHitTest(InCell));
  EXPECT_TRUE(!Hit || Live(Hit->Item));
  Site()->Invalidate();
  H.MoveTo(ScreenOf(InCell));
  H.RunUntilIdle();
  Grid->EndUpdate();
  H.RunUntilIdle();
  // Laid out again, the column that was beside it has taken its place.
  Hit = dynamic_cast<TcxGridRecordCellHitTest*>(Info()->GetHitTest(InCell));
  ASSERT_NE(Hit, nullptr);
  EXPECT_EQ(Hit->Item, View->Columns(1));
  EXPECT_EQ(View->Columns(1)->DataBinding()->FieldName(), "City");
}

// A long caption wraps when the header grows with it (HeaderAutoHeight) and also when the
// header has a set height of its own: there it is measured on one line but painted over the
// lines the set height has room for. Without either it stays on one line.
TEST_F(TableLayoutTest, LongCaptionsWrapUnderAutoHeightOrASetHeaderHeight) {
  const int Single = Info()->HeaderViewInfo()->Items(1)->Bounds.Height();
  View->Columns(1)->SetCaption("A caption far too long for one line of this column");
  struct Case {
    const char* Name;
    int HeaderHeight;
    bool AutoHeight, Wrapped;
  };
  for (const Case& C : {Case{"neither", 0, false, false}, Case{"set height", 3 * Single, false, true},
                        Case{"auto height", 0, true, true}}) {
    SCOPED_TRACE(C.Name);
    View->OptionsView()->SetHeaderHeight(C.HeaderHeight);
    View->OptionsView()->SetHeaderAutoHeight(C.AutoHeight);
    H.RunUntilIdle();
    TcxGridColumnHeaderViewInfo* Cell = Info()->HeaderViewInfo()->Items(1);
    if (C.HeaderHeight != 0) {
      EXPECT_EQ(Cell->Bounds.Height(), C.HeaderHeight);
    }
    EXPECT_EQ(Cell->MultiLine, C.AutoHeight);  // only auto height measures wrapped
    EXPECT_EQ(Cell->MultiLinePainting, C.Wrapped);
    EXPECT_EQ((Cell->GetTextFlags(true) & cxtfWordBreak) != 0, C.Wrapped);
    // On screen: the caption's dark ink spans more than one line only when it wraps.
    const TRect Text = Cell->GetTextAreaBounds();
    const std::vector<std::uint32_t> Shown = PixelsOf(Text);
    const int Width = Text.Width();
    int Top = -1, Bottom = -1;
    for (int I = 0; I < int(Shown.size()); ++I) {
      const std::uint32_t P = Shown[size_t(I)];
      if ((P & 0xFF) < 0x60 && ((P >> 8) & 0xFF) < 0x60 && ((P >> 16) & 0xFF) < 0x60) {
        if (Top < 0) Top = I / Width;
        Bottom = I / Width;
      }
    }
    ASSERT_GE(Top, 0) << "no caption painted";
    const int LineHeight = QqHeight(Cell->Params.Font);
    if (C.Wrapped) {
      EXPECT_GT(Bottom - Top + 1, LineHeight + LineHeight / 2);
    } else {
      EXPECT_LE(Bottom - Top + 1, LineHeight);
    }
  }
  SavePng("grid-header-set-height-wraps");
}

TEST_F(TableLayoutTest, LongTextsWrapUnderCellAutoHeightOrEndInEllipsis) {
  Conn->Execute("update tours set Name = 'A tour along the river with a very long name indeed' where Id = 2");
  Query->Close();
  Query->Open();
  View->OptionsView()->SetCellAutoHeight(true);
  H.RunUntilIdle();
  int Normal = Info()->RecordsViewInfo()->DataRowHeight();
  EXPECT_EQ(RowOf(0)->Bounds.Height(), Normal);
  EXPECT_GT(RowOf(1)->Bounds.Height(), Normal);  // the long name wraps
  EXPECT_EQ(RowOf(2)->Bounds.Top, RowOf(1)->Bounds.Bottom);
  EXPECT_TRUE(RowOf(1)->Cells(1)->MultiLine);
  SavePng("grid-autoheight");
  View->OptionsView()->SetCellAutoHeight(false);
  View->OptionsView()->SetCellEndEllipsis(true);
  H.RunUntilIdle();
  EXPECT_EQ(RowOf(1)->Bounds.Height(), Normal);
  EXPECT_TRUE(RowOf(1)->Cells(1)->GetTextFlags(true) & cxtfEndEllipsis);
  EXPECT_TRUE(RowOf(1)->Cells(1)->GetTextFlags(true) & cxtfSingleLine);
  // A header ends its long caption in "..." only with HeaderEndEllipsis.
  View->Columns(1)->SetCaption("A caption far too long for its column");
  H.RunUntilIdle();
  EXPECT_FALSE(Info()->HeaderViewInfo()->Items(1)->GetTextFlags(true) & cxtfEndEllipsis);
  View->OptionsView()->SetHeaderEndEllipsis(true);
  H.RunUntilIdle();
  EXPECT_TRUE(Info()->HeaderViewInfo()->Items(1)->GetTextFlags(true) & cxtfEndEllipsis);
  SavePng("grid-header-ellipsis");
}

// The table view's and columns' handlers are of their named kinds, so a program can keep a
// handler in a variable of that kind and hand it to either.
static_assert(std::is_same_v<decltype(TcxGridTableView::OnColumnHeaderClick), TcxGridColumnEvent>);
static_assert(std::is_same_v<decltype(TcxGridTableView::OnColumnPosChanged), TcxGridColumnEvent>);
static_assert(std::is_same_v<decltype(TcxGridTableView::OnColumnSizeChanged), TcxGridColumnEvent>);
static_assert(std::is_same_v<decltype(TcxGridTableView::OnCustomDrawColumnHeader), TcxGridColumnCustomDrawHeaderEvent>);
static_assert(std::is_same_v<decltype(TcxGridColumn::OnCustomDrawHeader), TcxGridColumnCustomDrawHeaderEvent>);
static_assert(std::is_same_v<decltype(TcxGridTableView::OnCustomDrawFooterCell), TcxGridColumnCustomDrawHeaderEvent>);
static_assert(std::is_same_v<decltype(TcxGridColumn::OnCustomDrawFooterCell), TcxGridColumnCustomDrawHeaderEvent>);
static_assert(std::is_same_v<decltype(TcxGridTableView::OnCustomDrawGroupCell), TcxGridTableCellCustomDrawEvent>);
static_assert(std::is_same_v<decltype(TcxGridTableView::OnCustomDrawIndicatorCell), TcxGridIndicatorCellCustomDrawEvent>);
static_assert(
    std::is_same_v<decltype(TcxGridTableView::OnCustomDrawPartBackground), TcxGridPartCustomDrawBackgroundEvent>);
static_assert(std::is_same_v<decltype(TcxGridColumn::OnUserFiltering), TcxGridColumnUserFilteringEvent>);
static_assert(std::is_same_v<decltype(TcxGridTableViewStyles::OnGetGroupStyle), TcxGridGetGroupStyleEvent>);

TEST_F(TableLayoutTest, CustomDrawingOfCellsAndIndicatorCells) {
  int IndicatorCalls = 0;
  std::set<String> IndicatorClasses;
  TcxCustomGridRecord* SeenRecord = nullptr;
  View->OnCustomDrawCell = [](TcxCustomGridTableView*, TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo,
                              bool& ADone) {
    if (AViewInfo->Item()->Index() == 2 && AViewInfo->GridRecord()->Index() == 1)
      ACanvas->SetBrushColor(clYellow);  // only a colour: the default drawing uses it
    if (AViewInfo->Item()->Index() == 3 && AViewInfo->GridRecord()->Index() == 1) {
      ACanvas->SetBrushColor(clRed);
      ACanvas->FillRect(AViewInfo->Bounds);
      ADone = true;
    }
  };
  View->OnCustomDrawIndicatorCell = [&](TcxGridTableView*, TcxCanvas* ACanvas, TcxCustomGridIndicatorItemViewInfo* AViewInfo,
                                        bool& ADone) {
    ++IndicatorCalls;
    // The handler tells the cells apart by their classes, all of one indicator cell class.
    EXPECT_TRUE(AViewInfo->InheritsFrom(TcxCustomGridIndicatorItemViewInfo::StaticClass()));
    IndicatorClasses.insert(AViewInfo->ClassName());
    if (auto* Row = dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(AViewInfo); Row && Row->GetGridRecord()->Index() == 1) {
      SeenRecord = Row->GetGridRecord();
      ACanvas->SetBrushColor(clLime);
      ACanvas->FillRect(AViewInfo->Bounds);
      ADone = true;
    }
  };
  Site()->Invalidate();
  H.RunUntilIdle();
  SavePng("grid-customdraw");
  auto PixelIn = [&](const TRect& R) { return H.Pixel(ScreenOf({R.Left + 3, R.Bottom - 4})) & 0xFFFFFF; };
  auto Rgb = [](TColor C) { return std::uint32_t(ColorToRGB(C)) & 0xFFFFFF; };
  EXPECT_EQ(PixelIn(RowOf(1)->Cells(2)->Bounds), Rgb(clYellow));
  EXPECT_EQ(PixelIn(RowOf(1)->Cells(3)->Bounds), Rgb(clRed));
  EXPECT_EQ(PixelIn(RowOf(2)->Cells(3)->Bounds), Rgb(clWindow));  // others keep the defaults
  EXPECT_EQ(PixelIn(RowOf(1)->IndicatorItem->Bounds), Rgb(clLime));
  EXPECT_GE(IndicatorCalls, 2);
  EXPECT_EQ(IndicatorClasses.count("TcxGridIndicatorHeaderItemViewInfo"), 1u);
  EXPECT_EQ(IndicatorClasses.count("TcxGridIndicatorRowItemViewInfo"), 1u);
  EXPECT_EQ(IndicatorClasses.count("TcxCustomGridIndicatorItemViewInfo"), 0u);  // no cell is of the base class
  for (TClass C : {TcxGridIndicatorHeaderItemViewInfo::StaticClass(), TcxGridIndicatorRowItemViewInfo::StaticClass(),
                   TcxGridIndicatorFooterItemViewInfo::StaticClass()})
    EXPECT_STREQ(C->Parent->Name, "TcxCustomGridIndicatorItemViewInfo") << C->Name;
  ASSERT_NE(SeenRecord, nullptr);
  EXPECT_EQ(SeenRecord->RecordIndex(), View->ViewData()->Records(1)->RecordIndex());
}

// Headers (in the header row and in the group-by box) ask the column's handler, then the
// view's; group cells ask the view's, and the row's expand button is drawn over them.
TEST_F(TableLayoutTest, CustomDrawingOfHeadersAndGroupCells) {
  std::vector<String> Calls;
  auto Fill = [](TcxCanvas* ACanvas, const TRect& R, TColor C) {
    ACanvas->SetBrushColor(C);
    ACanvas->FillRect(R);
  };
  View->Columns(1)->OnCustomDrawHeader = [&](TcxGridTableView* Sender, TcxCanvas* ACanvas,
                                             TcxGridColumnHeaderViewInfo* AViewInfo, bool& ADone) {
    EXPECT_EQ(Sender, View);
    Calls.push_back("column " + AViewInfo->Column()->Caption());
    Fill(ACanvas, AViewInfo->Bounds, clRed);
    ADone = true;
  };
  View->OnCustomDrawColumnHeader = [&](TcxGridTableView*, TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo,
                                       bool& ADone) {
    Calls.push_back("view " + AViewInfo->Column()->Caption());
    if (dynamic_cast<TcxGridGroupByBoxColumnHeaderViewInfo*>(AViewInfo)) {
      Fill(ACanvas, AViewInfo->Bounds, clAqua);
      ADone = true;
    } else if (AViewInfo->Column() == View->Columns(2)) {
      Fill(ACanvas, AViewInfo->Bounds, clLime);
      ADone = true;
    }
  };
  View->OnCustomDrawGroupCell = [&](TcxCustomGridTableView* Sender, TcxCanvas* ACanvas, TcxGridTableCellViewInfo* AViewInfo,
                                    bool& ADone) {
    EXPECT_EQ(Sender, View);
    Fill(ACanvas, AViewInfo->Bounds, clYellow);
    ADone = true;
  };
  View->OptionsView()->SetGroupByBox(true);
  View->Columns(3)->SetGroupIndex(0);
  H.RunUntilIdle();
  Site()->Invalidate();
  Calls.clear();
  H.RunUntilIdle();
  SavePng("grid-customdraw-headers");
  auto Rgb = [](TColor C) { return std::uint32_t(ColorToRGB(C)) & 0xFFFFFF; };
  auto PixelIn = [&](const TRect& R) { return H.Pixel(ScreenOf({R.Left + 3, R.Bottom - 4})) & 0xFFFFFF; };
  TcxGridHeaderViewInfo* Header = Info()->HeaderViewInfo();
  EXPECT_EQ(PixelIn(Header->FindItem(View->Columns(1))->Bounds), Rgb(clRed));
  EXPECT_EQ(PixelIn(Header->FindItem(View->Columns(2))->Bounds), Rgb(clLime));
  EXPECT_NE(PixelIn(Header->FindItem(View->Columns(0))->Bounds), Rgb(clLime));  // drawn by the look
  // The column's handler drew: the view's was not asked for that header.
  auto Count = [&](const String& Call) { return std::count(Calls.begin(), Calls.end(), Call); };
  EXPECT_GE(Count("column " + View->Columns(1)->Caption()), 1);
  EXPECT_EQ(Count("view " + View->Columns(1)->Caption()), 0);
  EXPECT_GE(Count("view " + View->Columns(0)->Caption()), 1);
  // The grouped column's header in the group-by box asks the handlers too.
  ASSERT_EQ(Info()->GroupByBoxViewInfo()->Count(), 1);
  EXPECT_EQ(PixelIn(Info()->GroupByBoxViewInfo()->Items(0)->Bounds), Rgb(clAqua));
  TcxCustomGridRowViewInfo* Group = RowOf(0);
  ASSERT_NE(Group, nullptr);
  ASSERT_TRUE(Group->IsGroup());
  TRect Button = Group->ExpandButtonBounds();
  EXPECT_EQ(H.Pixel(ScreenOf({Button.Right + 20, (Button.Top + Button.Bottom) / 2})) & 0xFFFFFF, Rgb(clYellow));
  EXPECT_NE(H.Pixel(ScreenOf({(Button.Left + Button.Right) / 2, Button.Top})) & 0xFFFFFF, Rgb(clYellow));
}

// The parts' backgrounds (with the group-by box's hint and the filter box's text) may be
// drawn by OnCustomDrawPartBackground; what the parts hold is drawn over them.
TEST_F(TableLayoutTest, CustomDrawingOfPartBackgrounds) {
  std::vector<TcxCustomGridCellViewInfo*> Asked;
  View->OnCustomDrawPartBackground = [&](TcxGridTableView* Sender, TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo,
                                         bool& ADone) {
    EXPECT_EQ(Sender, View);
    Asked.push_back(AViewInfo);
    if (AViewInfo == Info()->HeaderViewInfo()) return;  // left to the headers
    ACanvas->SetBrushColor(clFuchsia);
    ACanvas->FillRect(AViewInfo->Bounds);
    ADone = true;
  };
  View->OptionsView()->SetGroupByBox(true);
  View->OptionsView()->SetFooter(true);
  View->Filtering()->SetVisible(fvAlways);
  H.RunUntilIdle();
  Site()->Invalidate();
  Asked.clear();
  H.RunUntilIdle();
  SavePng("grid-customdraw-parts");
  auto Rgb = [](TColor C) { return std::uint32_t(ColorToRGB(C)) & 0xFFFFFF; };
  auto Pixel = [&](TPoint P) { return H.Pixel(ScreenOf(P)) & 0xFFFFFF; };
  struct Case {
    const char* Part;
    TcxGridTableCellViewInfo* ViewInfo;
  } Cases[] = {{"group-by box", Info()->GroupByBoxViewInfo()},
               {"footer", Info()->FooterViewInfo()},
               {"filter box", Info()->FilterViewInfo()}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Part);
    EXPECT_NE(std::find(Asked.begin(), Asked.end(), C.ViewInfo), Asked.end());
    const TRect B = C.ViewInfo->Bounds;
    // Where the hint or the text would begin, only the handler's colour.
    EXPECT_EQ(Pixel({B.Left + 12, (B.Top + B.Bottom) / 2}), Rgb(clFuchsia));
  }
  EXPECT_NE(std::find(Asked.begin(), Asked.end(), Info()->HeaderViewInfo()), Asked.end());
  // The filter box's customize button is drawn over the background.
  TcxGridFilterViewInfo* Filter = Info()->FilterViewInfo();
  TcxCustomGridFilterButtonViewInfo* Customize = nullptr;
  for (int I = 0; I < Filter->ButtonsViewInfo()->Count(); ++I)
    if (Filter->ButtonsViewInfo()->Items(I)->IsVisible()) Customize = Filter->ButtonsViewInfo()->Items(I);
  ASSERT_NE(Customize, nullptr);
  EXPECT_NE(Pixel({(Customize->Bounds.Left + Customize->Bounds.Right) / 2, Customize->Bounds.Top + 3}), Rgb(clFuchsia));
}

// The parts around the rows are drawn first, the outer ones before the inner ones: the
// group-by box, the filter box, the indicator, the column headers, the footer; the rows
// come last.
TEST_F(TableLayoutTest, ThePartsArePaintedBeforeTheRowsInTheirOrder) {
  View->OptionsView()->SetGroupByBox(true);
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetIndicator(true);
  View->Filtering()->SetVisible(fvAlways);
  std::vector<String> Painted;
  auto Note = [&](const String& APart) {
    if (Painted.empty() || Painted.back() != APart) Painted.push_back(APart);
  };
  View->OnCustomDrawPartBackground = [&](TcxGridTableView*, TcxCanvas*, TcxCustomGridCellViewInfo* AViewInfo, bool&) {
    if (AViewInfo == Info()->GroupByBoxViewInfo()) Note("group-by box");
    if (AViewInfo == Info()->FilterViewInfo()) Note("filter box");
    if (AViewInfo == Info()->HeaderViewInfo()) Note("header");
    if (AViewInfo == Info()->FooterViewInfo()) Note("footer");
  };
  View->OnCustomDrawIndicatorCell = [&](TcxGridTableView*, TcxCanvas*, TcxCustomGridIndicatorItemViewInfo*, bool&) {
    Note("indicator");
  };
  View->OnCustomDrawColumnHeader = [&](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo*, bool&) {
    Note("header");
  };
  View->OnCustomDrawCell = [&](TcxCustomGridTableView*, TcxCanvas*, TcxGridTableDataCellViewInfo*, bool&) {
    Note("rows");
  };
  H.RunUntilIdle();
  Site()->Invalidate();
  Painted.clear();
  H.RunUntilIdle();
  EXPECT_EQ(Painted, (std::vector<String>{"group-by box", "filter box", "indicator", "header", "footer", "rows"}));
}

// A double click reaches the view through its window's OnDblClick; the hit test under the
// mouse tells which cell it fell on.
TEST_F(TableLayoutTest, CellClicksAndDoubleClicksReachTheView) {
  std::vector<std::pair<String, int>> Events;  // kind, row
  View->OnCellClick = [&](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo* ACell, TMouseButton, TShiftState,
                          bool&) { Events.push_back({"click", ACell->GridRecord()->Index()}); };
  Site()->OnDblClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Site());
    TPoint Mouse;
    GetCursorPos(Mouse);
    const TPoint P = Site()->ScreenToClient(Mouse);
    auto* Hit = dynamic_cast<TcxGridRecordCellHitTest*>(Info()->GetHitTest(P.X, P.Y));
    ASSERT_NE(Hit, nullptr);
    EXPECT_EQ(Hit->HitTestCode(), 102);
    EXPECT_EQ(Hit->Item, View->Columns(1));
    Events.push_back({"double", Hit->GridRecord()->Index()});
  };
  H.DoubleClick(CenterOf(RowOf(2)->Cells(1)->Bounds));
  H.RunUntilIdle();
  // Each release is a click; the second press is the double click.
  EXPECT_EQ(Events, (std::vector<std::pair<String, int>>{{"click", 2}, {"double", 2}, {"click", 2}}));
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 2);
  View->OnCellClick = nullptr;
  Site()->OnDblClick = nullptr;
}

TEST_F(TableLayoutTest, AHandlerMayDestroyTheViewAndItsGrid) {
  // A list window that closes on a double click frees its grid from the handler.
  Site()->OnDblClick = [this](TObject*) {
    delete View;
    View = nullptr;
    delete Level;
    Level = nullptr;
    delete Grid;
    Grid = nullptr;
  };
  H.DoubleClick(CenterOf(RowOf(1)->Cells(1)->Bounds));
  H.RunUntilIdle();
  EXPECT_EQ(View, nullptr);
  EXPECT_EQ(Form->ControlCount(), 0);
  EXPECT_EQ(Query->FieldByName("Name")->AsString(), "Tour 2");  // the first click focused the record
}

// The parts are stacked from the part list: the earlier a part was made, the farther from
// the rows; the group-by box and the filter box span the view, the header scrolls sideways.
TEST_F(TableLayoutTest, ThePartsStackAroundTheRowsInTheOrderTheyWereMade) {
  View->OptionsView()->SetGroupByBox(true);
  View->OptionsView()->SetFooter(true);
  View->Filtering()->SetVisible(fvAlways);
  View->Columns(0)->SetWidth(200);  // wider than the client area: the header scrolls
  H.RunUntilIdle();
  TcxGridTableViewInfo* I = Info();
  ASSERT_EQ(I->PartCount(), 4);
  const std::vector<TcxCustomGridPartViewInfo*> Parts{I->GroupByBoxViewInfo(), I->HeaderViewInfo(), I->FilterViewInfo(),
                                                      I->FooterViewInfo()};
  for (int N = 0; N < 4; ++N) EXPECT_EQ(I->Parts(N), Parts[size_t(N)]) << N;
  const TRect View_ = I->Bounds, Client = I->ClientBounds();
  const TRect Box = I->GroupByBoxViewInfo()->Bounds, Header = I->HeaderViewInfo()->Bounds,
              Footer = I->FooterViewInfo()->Bounds, Filter = I->FilterViewInfo()->Bounds;
  for (const TRect& R : {Box, Header, Footer, Filter}) EXPECT_GT(R.Height(), 0);
  // Top to bottom: box, header, rows, footer, filter box.
  EXPECT_EQ(Box.Top, View_.Top);
  EXPECT_EQ(Header.Top, Box.Bottom);
  EXPECT_EQ(Client.Top, Header.Bottom);
  EXPECT_EQ(Footer.Top, Client.Bottom);
  EXPECT_EQ(Filter.Top, Footer.Bottom);
  EXPECT_EQ(Filter.Bottom, View_.Bottom);
  EXPECT_EQ(I->GetPartsTopHeight(), Box.Height() + Header.Height());
  EXPECT_EQ(I->GetPartsBottomHeight(), Footer.Height() + Filter.Height());
  for (const TRect& R : {Box, Filter}) {
    EXPECT_EQ(R.Left, View_.Left);
    EXPECT_EQ(R.Right, View_.Right);
  }
  EXPECT_EQ(Header.Left, Client.Left);
  EXPECT_EQ(Footer.Left, Header.Left);
  EXPECT_EQ(Footer.Right, Header.Right);
  // Scrolled sideways the header and the footer move, the boxes stay.
  View->Controller()->SetLeftPos(20);
  H.RunUntilIdle();
  EXPECT_EQ(I->HeaderViewInfo()->Bounds.Left, Client.Left - 20);
  EXPECT_EQ(I->FooterViewInfo()->Bounds.Left, Client.Left - 20);
  EXPECT_EQ(I->GroupByBoxViewInfo()->Bounds, Box);
  EXPECT_EQ(I->FilterViewInfo()->Bounds, Filter);
  // A hidden part takes no room: the header moves up to the top.
  View->OptionsView()->SetGroupByBox(false);
  H.RunUntilIdle();
  EXPECT_EQ(I->GroupByBoxViewInfo()->GetHeight(), 0);
  EXPECT_EQ(I->HeaderViewInfo()->Bounds.Top, View_.Top);
  EXPECT_EQ(I->GetPartsTopHeight(), I->HeaderViewInfo()->Bounds.Height());
}

TEST_F(TableLayoutTest, HitTestsNameThePartUnderThePoint) {
  struct Case {
    TPoint P;
    int Code;
  } Cases[] = {
      {{5, 5}, 215},                                                      // indicator header
      {{5, RowOf(1)->Bounds.Top + 3}, 213},                               // row indicator
      {{40, 5}, 202},                                                     // column header
      {{40, RowOf(1)->Bounds.Top + 3}, 102},                              // data cell
      {{40, Info()->RecordsViewInfo()->Items(9)->Bounds.Bottom + 5}, 0},  // below the rows
  };
  for (const Case& C : Cases) {
    TcxCustomGridHitTest* Hit = Info()->GetHitTest(C.P);
    ASSERT_NE(Hit, nullptr);
    EXPECT_EQ(Hit->HitTestCode(), C.Code) << C.P.X << "," << C.P.Y;
  }
  auto* Header = dynamic_cast<TcxGridColumnHeaderHitTest*>(Info()->GetHitTest({40, 5}));
  ASSERT_NE(Header, nullptr);
  EXPECT_EQ(Header->Column, View->Columns(0));
  EXPECT_EQ(Header->ColumnContainerKind, cckHeader);
  // The grid asks its view with the point moved into the site.
  TPoint InGrid{Site()->Left() + 40, Site()->Top() + RowOf(1)->Bounds.Top + 3};
  EXPECT_EQ(Grid->ViewInfo()->GetHitTest(InGrid.X, InGrid.Y)->HitTestCode(), 102);
}

TEST_F(TableLayoutTest, SelectedAndFocusedRowsShowTheirIndicatorKinds) {
  View->OptionsSelection()->SetMultiSelect(true);
  View->DataController()->ChangeFocusedRowIndex(1);
  View->DataController()->ChangeRowSelection(1, true);
  View->DataController()->ChangeRowSelection(3, true);
  H.RunUntilIdle();
  EXPECT_EQ(RowOf(1)->IndicatorItem->GetIndicatorKind(), rikFocusedSelected);
  EXPECT_EQ(RowOf(3)->IndicatorItem->GetIndicatorKind(), rikSelected);
  EXPECT_EQ(RowOf(2)->IndicatorItem->GetIndicatorKind(), rikEmpty);
  View->OptionsSelection()->SetMultiSelect(false);
  H.RunUntilIdle();
  EXPECT_EQ(RowOf(1)->IndicatorItem->GetIndicatorKind(), rikFocused);
  // A record being edited shows the pencil; one being inserted the insert mark.
  View->DataController()->Edit();
  H.RunUntilIdle();
  EXPECT_EQ(RowOf(1)->IndicatorItem->GetIndicatorKind(), rikEditing);
  View->DataController()->Cancel();
  View->DataController()->Insert();
  H.RunUntilIdle();
  TcxCustomGridRecord* Inserted = View->Controller()->FocusedRecord();
  ASSERT_NE(Inserted, nullptr);
  ASSERT_NE(Info()->RecordsViewInfo()->FindRecord(Inserted), nullptr);
  EXPECT_EQ(Info()->RecordsViewInfo()->FindRecord(Inserted)->IndicatorItem->GetIndicatorKind(), rikInserting);
  View->DataController()->Cancel();
  H.RunUntilIdle();
  EXPECT_EQ(View->ViewData()->RecordCount(), 10);
}

}  // namespace

namespace {

// Measured for a details site, a view without automatic widths takes the indicator, the
// indents of its grouped rows and its columns, and the vertical bar while that shows, never
// more than it is offered; with automatic widths it takes all it is offered.
TEST_F(TableLayoutTest, TheMeasuredWidthIsTheIndicatorIndentsAndColumnsUnlessColumnsFillTheView) {
  auto Measured = [this](int AMaxWidth) {
    int Width = 0;
    Info()->GetWidth(AMaxWidth, Width);
    return Width;
  };
  int Columns = 0;
  for (int I = 0; I < View->ColumnCount(); ++I) Columns += View->Columns(I)->Width();
  Grid->SetHeight(600);
  H.RunUntilIdle();
  ASSERT_FALSE(Site()->IsVScrollBarVisible());
  EXPECT_EQ(Measured(5000), 30 + Columns);
  EXPECT_EQ(Measured(120), 120);

  View->Columns(2)->SetGroupIndex(0);
  View->Columns(2)->SetVisible(true);
  H.RunUntilIdle();
  int Shown = 0;
  for (int I = 0; I < View->VisibleColumnCount(); ++I) Shown += View->VisibleColumns(I)->Width();
  EXPECT_EQ(Measured(5000), 30 + Info()->LevelIndent() + Shown);
  View->Columns(2)->SetGroupIndex(-1);

  Grid->SetHeight(120);
  H.RunUntilIdle();
  ASSERT_TRUE(Site()->IsVScrollBarVisible());
  EXPECT_EQ(Measured(5000), 30 + Columns + GetSystemMetrics(SM_CXVSCROLL));

  View->OptionsView()->SetColumnAutoWidth(true);
  H.RunUntilIdle();
  EXPECT_EQ(Measured(5000), 5000);
}

}  // namespace

namespace {

// Whatever a view measures, the base step adds the room of a scroll bar its window shows:
// the horizontal bar's height, the vertical bar's width, the width kept within what is
// offered.
TEST_F(TableLayoutTest, TheBaseMeasureAddsTheRoomOfTheBarsTheWindowShows) {
  const int BarHeight = GetSystemMetrics(SM_CYHSCROLL), BarWidth = GetSystemMetrics(SM_CXVSCROLL);
  struct Case {
    int ColumnWidth, GridHeight;
    bool Bars;
  } Cases[] = {{600, 120, true}, {40, 600, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Bars ? "bars shown" : "no bars");
    View->Columns(1)->SetWidth(C.ColumnWidth);
    Grid->SetHeight(C.GridHeight);
    H.RunUntilIdle();
    ASSERT_EQ(Site()->IsHScrollBarVisible(), C.Bars);
    ASSERT_EQ(Site()->IsVScrollBarVisible(), C.Bars);
    TcxCustomGridViewInfo* Base = Info();
    int Height = 100;
    bool Fully = true;
    Base->TcxCustomGridViewInfo::GetHeight(TSize{300, 500}, Height, Fully);
    EXPECT_EQ(Height, 100 + (C.Bars ? BarHeight : 0));
    int Width = 100;
    Base->TcxCustomGridViewInfo::GetWidth(5000, Width);
    EXPECT_EQ(Width, 100 + (C.Bars ? BarWidth : 0));
    Width = 100;
    Base->TcxCustomGridViewInfo::GetWidth(101, Width);
    EXPECT_EQ(Width, C.Bars ? 101 : 100);
  }
}

}  // namespace

namespace {

// A details site's height snaps to whole data rows under the header (and the horizontal bar
// while it shows): at least one row, at most the records and the extra rows asked for.
TEST_F(TableLayoutTest, DetailHeightsSnapToWholeRowsUnderTheParts) {
  View->OptionsView()->SetHeaderHeight(20);
  View->OptionsView()->SetDataRowHeight(18);
  H.RunUntilIdle();
  ASSERT_FALSE(Site()->IsHScrollBarVisible());
  struct Case {
    int Height, Extra, Expected;
  } Cases[] = {
      {100, 0, 20 + 4 * 18},    // four rows fit, the rest is dropped
      {10, 0, 20 + 18},         // never less than one row
      {1000, 0, 20 + 10 * 18},  // no more rows than records
      {1000, 2, 20 + 12 * 18},  // and the extra rows asked for
  };
  for (const Case& C : Cases)
    EXPECT_EQ(Info()->GetFittingDetailHeight(C.Height, C.Extra), C.Expected) << C.Height << " " << C.Extra;
  EXPECT_EQ(Info()->GetHeightForRecordCount(3), 20 + 3 * 18);

  View->Columns(1)->SetWidth(600);
  H.RunUntilIdle();
  ASSERT_TRUE(Site()->IsHScrollBarVisible());
  const int Bar = GetSystemMetrics(SM_CYHSCROLL);
  EXPECT_EQ(Info()->GetHeightForRecordCount(3), 20 + Bar + 3 * 18);
  EXPECT_EQ(Info()->GetFittingDetailHeight(100, 0), 20 + Bar + 3 * 18);  // the bar takes a row's room
}

}  // namespace

namespace {

// A column whose own content style has a larger font makes every data row tall enough for
// it: the row height is the tallest of the columns' heights, each in its own content font.
TEST_F(TableLayoutTest, TheDataRowsAreAsHighAsTheColumnWithTheLargestContentFont) {
  H.RunUntilIdle();
  const int Plain = Info()->RecordsViewInfo()->DataRowHeight();
  auto* Large = new TcxStyle(Form.get());
  Large->Font()->Assign(Grid->Font());
  Large->Font()->SetSize(Grid->Font()->Size() * 2);
  Large->SetAssignedValues(TcxStyleValues{svFont});
  View->Columns(1)->Styles()->SetContent(Large);
  H.RunUntilIdle();
  const int Expected = View->Columns(1)->CalculateDefaultCellHeight(Info()->Canvas(), Large->Font()) + 1;
  EXPECT_GT(Expected, Plain);
  EXPECT_EQ(Info()->RecordsViewInfo()->DataRowHeight(), Expected);
  EXPECT_EQ(RowOf(0)->Bounds.Height(), Expected);
  View->Columns(1)->Styles()->SetContent(nullptr);
  H.RunUntilIdle();
  EXPECT_EQ(Info()->RecordsViewInfo()->DataRowHeight(), Plain);
}

}  // namespace

namespace {

// Beside another header the ultra-flat look draws no left line of its own: the line of the
// header before it is shared, and the caption keeps its 2-pixel margin from that line. A
// header fitted to its caption is so one pixel narrower there than in the standard look,
// whose headers each draw all four edges.
TEST_F(TableLayoutTest, UltraFlatHeadersShareTheLineBetweenThemAndKeepTheirCaptionMargin) {
  View->OptionsCustomize()->SetColumnFiltering(false);  // no button beside the captions
  const std::uint32_t Line = ColorToRGB(clBtnText) & 0xFFFFFF;
  const std::uint32_t Face = ColorToRGB(clBtnFace) & 0xFFFFFF;
  struct Case {
    TcxLookAndFeelKind Kind;
    int FirstMargin, NextMargin;  // from the cell's left to its caption
    int NextBorders;              // the border widths a fitted second header adds
  } Cases[] = {{lfStandard, 3, 3, 2}, {lfUltraFlat, 3, 2, 1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Kind == lfStandard ? "standard" : "ultra flat");
    Grid->LookAndFeel()->SetKind(C.Kind);
    H.RunUntilIdle();
    TcxGridHeaderViewInfo* Header = Info()->HeaderViewInfo();
    TcxGridColumnHeaderViewInfo* First = Header->Items(0);
    TcxGridColumnHeaderViewInfo* Next = Header->Items(1);
    EXPECT_EQ(First->GetTextAreaBounds().Left - First->Bounds.Left, C.FirstMargin);
    EXPECT_EQ(Next->GetTextAreaBounds().Left - Next->Bounds.Left, C.NextMargin);
    TcxCanvas* Canvas = Info()->Canvas();
    if (Next->Params.Font) Canvas->SetFont(Next->Params.Font);
    EXPECT_EQ(Next->GetBestFitWidth(), Canvas->TextWidth(Next->Column()->Caption()) + 4 + C.NextBorders);
    if (C.Kind == lfUltraFlat) {
      // One line between the two headers: the first one's right edge; the second starts
      // with its face.
      const int Y = Next->Bounds.Top + 2;
      EXPECT_EQ(H.Pixel(ScreenOf({Next->Bounds.Left - 1, Y})) & 0xFFFFFF, Line);
      EXPECT_EQ(H.Pixel(ScreenOf({Next->Bounds.Left, Y})) & 0xFFFFFF, Face);
    }
  }
}

// The indicator's cell beside the column headers is a plain header of the look: in the
// ultra-flat look its lines lie on its own edges, as a column header's do, not one pixel
// inside them.
TEST_F(TableLayoutTest, TheIndicatorsHeaderCellIsFramedAtItsOwnEdges) {
  Grid->LookAndFeel()->SetKind(lfUltraFlat);
  H.RunUntilIdle();
  TcxGridIndicatorViewInfo* Indicator = Info()->IndicatorViewInfo();
  ASSERT_NE(dynamic_cast<TcxGridIndicatorHeaderItemViewInfo*>(Indicator->Items(0)), nullptr);
  const TRect R = Indicator->Items(0)->Bounds;
  ASSERT_GT(R.Width(), 4);
  const std::uint32_t Line = ColorToRGB(clBtnText) & 0xFFFFFF;
  const std::uint32_t Face = ColorToRGB(clBtnFace) & 0xFFFFFF;
  auto At = [&](int X, int Y) { return H.Pixel(ScreenOf({X, Y})) & 0xFFFFFF; };
  SavePng("indicator-header-ultraflat");
  const int MidX = (R.Left + R.Right) / 2, MidY = (R.Top + R.Bottom) / 2;
  struct Probe {
    const char* Where;
    TPoint P;
    std::uint32_t Colour;
  } Probes[] = {
      {"left edge", {R.Left, MidY}, Line},        {"top edge", {MidX, R.Top}, Line},
      {"right edge", {R.Right - 1, MidY}, Line},  {"bottom edge", {MidX, R.Bottom - 1}, Line},
      {"inside left", {R.Left + 1, MidY}, Face},  {"inside top", {MidX, R.Top + 1}, Face},
      {"inside right", {R.Right - 2, MidY}, Face}, {"inside bottom", {MidX, R.Bottom - 2}, Face},
  };
  for (const Probe& P : Probes) EXPECT_EQ(At(P.P.X, P.P.Y), P.Colour) << P.Where;
}

}  // namespace
