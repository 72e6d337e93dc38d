// Columns and rows laid out by the user with the mouse: header edges size columns (a
// double click fits them), headers dragged along the header row move them, into the
// group-by box group by them, onto the customization form hide them; indicator edges size
// the rows. Every case goes through the window system's mouse and key messages.
#include "GridFixture.h"

#include "platform/ui/TabCtrls.h"

namespace {

using gridtest::GridFixture;

class ColumnCustomizingTest : public GridFixture {
protected:
  // The customization form open on the one hidden column 2, its entry in its normal look.
  TcxGridTableColumnsListBox* OpenCustomizationOnOneHiddenColumn() {
    View->Columns(2)->SetVisible(false);
    View->Controller()->SetCustomization(true);
    H.RunUntilIdle();
    TcxGridTableColumnsListBox* List = View->Controller()->CustomizationForm()->ColumnsListBox();
    if (List->Items()->Count() != 1) return nullptr;
    List->SetItemIndex(-1);
    List->Invalidate();
    H.RunUntilIdle();
    return List;
  }
  void SetUp() override {
    MakeGrid(8);
    View->OnColumnPosChanged = [this](TcxGridTableView*, TcxGridColumn* C) { PosChanged.push_back(C); };
    View->OnColumnSizeChanged = [this](TcxGridTableView*, TcxGridColumn* C) { SizeChanged.push_back(C); };
    H.Advance(1000);
  }
  TcxGridColumnHeaderViewInfo* HeaderOf(int AColumn) const {
    return Info()->HeaderViewInfo()->FindItem(View->Columns(AColumn));
  }
  // A point in the site on the right border of a column's header.
  TPoint EdgeOf(int AColumn) const {
    const TRect& R = HeaderOf(AColumn)->Bounds;
    return {R.Right - 1, (R.Top + R.Bottom) / 2};
  }
  TPoint MiddleOf(const TRect& R) const { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  std::vector<String> HeaderCaptions() const {
    std::vector<String> Out;
    for (int I = 0; I < Info()->HeaderViewInfo()->Count(); ++I) Out.push_back(Info()->HeaderViewInfo()->Items(I)->Text);
    return Out;
  }
  // Press, move there in steps and keep the button down.
  void PressAndMove(TPoint AFrom, TPoint ATo) {
    H.Press(ScreenOf(AFrom));
    for (int I = 1; I <= 4; ++I)
      H.MoveTo(ScreenOf({AFrom.X + (ATo.X - AFrom.X) * I / 4, AFrom.Y + (ATo.Y - AFrom.Y) * I / 4}));
    H.RunUntilIdle();
  }
  std::vector<TcxGridColumn*> PosChanged, SizeChanged;
};

TEST_F(ColumnCustomizingTest, HitTestsNameTheEdgesAndTheirCursors) {
  View->OptionsCustomize()->DataRowSizing = true;
  View->OptionsView()->SetGroupByBox(true);
  H.RunUntilIdle();
  TcxCustomGridRowViewInfo* Row = RowOf(0);
  ASSERT_NE(Row, nullptr);
  const TRect& Cell = Row->IndicatorItem->Bounds;
  struct Case {
    const char* Where;
    TPoint P;
    int Code;
    TCursor Cursor;
  } Cases[] = {
      {"header middle", MiddleOf(HeaderOf(1)->Bounds), 202, crDefault},
      {"inside the right border", {HeaderOf(1)->Bounds.Right - 3, EdgeOf(1).Y}, 203, crcxGridHorzSize},
      {"4 pixels inside it", {HeaderOf(1)->Bounds.Right - 4, EdgeOf(1).Y}, 203, crcxGridHorzSize},
      {"3 pixels into the next column", {HeaderOf(1)->Bounds.Right + 3, EdgeOf(1).Y}, 203, crcxGridHorzSize},
      {"4 pixels into the next column", {HeaderOf(1)->Bounds.Right + 4, EdgeOf(1).Y}, 202, crDefault},
      {"group-by box", {HeaderOf(3)->Bounds.Right, Info()->GroupByBoxViewInfo()->Bounds.Top + 2}, 201, crDefault},
      {"indicator cell", MiddleOf(Cell), 213, crDefault},
      {"indicator bottom edge", {(Cell.Left + Cell.Right) / 2, Cell.Bottom - 2}, 214, crcxGridVertSize},
      {"just under it", {(Cell.Left + Cell.Right) / 2, Cell.Bottom + 2}, 214, crcxGridVertSize},
  };
  for (const Case& C : Cases) {
    TcxCustomGridHitTest* Hit = Info()->GetHitTest(C.P);
    ASSERT_NE(Hit, nullptr) << C.Where;
    EXPECT_EQ(Hit->GetHitTestCode(), C.Code) << C.Where;
    EXPECT_EQ(Hit->Cursor(), C.Cursor) << C.Where;
    EXPECT_EQ(Site()->GetCursor(C.P.X, C.P.Y), C.Cursor == crDefault ? Site()->GetCursor(-100, -100) : C.Cursor)
        << C.Where;
  }
  // The edge is 8 pixels wide, across the border: one more pixel in is the header itself.
  EXPECT_EQ(HeaderOf(1)->SizingEdgeBounds(),
            Rect(HeaderOf(1)->Bounds.Right - 4, HeaderOf(1)->Bounds.Top, HeaderOf(1)->Bounds.Right + 4,
                 HeaderOf(1)->Bounds.Bottom));
  EXPECT_NE(Info()->GetHitTest(TPoint{HeaderOf(1)->Bounds.Right - 5, EdgeOf(1).Y})->GetHitTestCode(), 203);
  // The edge that reaches into the next column is the left column's.
  TcxCustomGridHitTest* Into = Info()->GetHitTest(TPoint{HeaderOf(1)->Bounds.Right + 2, EdgeOf(1).Y});
  ASSERT_EQ(Into->GetHitTestCode(), 203);
  EXPECT_EQ(static_cast<TcxCustomGridColumnHitTest*>(Into)->Column, View->Columns(1));
  // Without the options the edges are not there.
  View->OptionsCustomize()->DataRowSizing = false;
  View->Columns(1)->Options().HorzSizing = false;
  EXPECT_EQ(Info()->GetHitTest(TPoint{(Cell.Left + Cell.Right) / 2, Cell.Bottom - 2})->GetHitTestCode(), 213);
  EXPECT_NE(Info()->GetHitTest(TPoint{HeaderOf(1)->Bounds.Right - 3, EdgeOf(1).Y})->GetHitTestCode(), 203);
  EXPECT_EQ(Info()->GetHitTest(TPoint{HeaderOf(1)->Bounds.Right + 3, EdgeOf(1).Y})->GetHitTestCode(), 202);
}

// Switching column filtering off takes the headers' filter buttons away at once; the
// customize options copy into another view's.
TEST_F(ColumnCustomizingTest, CustomizeOptionsActAtOnceAndCopy) {
  const TRect Button = HeaderOf(1)->FilterButtonBounds();
  ASSERT_FALSE(IsRectEmpty(Button));
  auto Dark = [&] {  // the button's arrow is drawn in the button text colour
    int N = 0;
    for (int Y = Button.Top; Y < Button.Bottom; ++Y)
      for (int X = Button.Left; X < Button.Right; ++X)
        if ((H.Pixel(ScreenOf({X, Y})) & 0xFFFFFF) == (std::uint32_t(ColorToRGB(clBtnText)) & 0xFFFFFF)) ++N;
    return N;
  };
  ASSERT_GT(Dark(), 0);
  View->OptionsCustomize()->SetColumnFiltering(false);
  H.RunUntilIdle();
  EXPECT_EQ(Dark(), 0);
  EXPECT_NE(Info()->GetHitTest(MiddleOf(Button))->GetHitTestCode(), 204);
  View->OptionsCustomize()->SetColumnHorzSizing(false);
  EXPECT_EQ(Info()->GetHitTest(TPoint{HeaderOf(1)->Bounds.Right - 3, EdgeOf(1).Y})->GetHitTestCode(), 202);
  View->OptionsCustomize()->ColumnHiding = true;
  View->OptionsCustomize()->DataRowSizing = true;
  View->OptionsCustomize()->ColumnSorting = false;
  std::unique_ptr<TcxGridTableView> Other{TcxCustomGridView::Create<TcxGridTableView>()};
  Other->OptionsCustomize()->Assign(View->OptionsCustomize());
  TcxGridTableOptionsCustomize* O = Other->OptionsCustomize();
  EXPECT_FALSE(O->ColumnFiltering());
  EXPECT_FALSE(O->ColumnHorzSizing());
  EXPECT_TRUE(O->ColumnHiding);
  EXPECT_TRUE(O->DataRowSizing);
  EXPECT_FALSE(O->ColumnSorting);
  EXPECT_TRUE(O->ColumnMoving);
}

TEST_F(ColumnCustomizingTest, DraggingAHeaderEdgeSizesTheColumnWithinItsLimits) {
  TcxGridColumn* Name = View->Columns(1);
  ASSERT_EQ(Name->Width(), 100);
  // While the button is down only a line moves; the width changes on release.
  PressAndMove(EdgeOf(1), {EdgeOf(1).X + 40, EdgeOf(1).Y + 30});
  EXPECT_EQ(Site()->DragAndDropState(), idsDragging);
  EXPECT_EQ(Name->Width(), 100);
  auto* Sizing = dynamic_cast<TcxGridColumnHorzSizingObject*>(Site()->DragAndDropObject());
  ASSERT_NE(Sizing, nullptr);
  EXPECT_EQ(Sizing->GetCurrentSize(), 140);
  TRect Mark = Sizing->GetSizingMarkBounds();
  EXPECT_EQ(Mark.Left, HeaderOf(1)->Bounds.Left + 139);
  EXPECT_EQ(Mark.Width(), 1);
  EXPECT_EQ(Mark.Bottom, Info()->RecordsViewInfo()->Bounds.Bottom);
  SavePng("column-sizing-line");
  H.Release(ScreenOf({EdgeOf(1).X + 40, EdgeOf(1).Y + 30}));
  H.RunUntilIdle();
  EXPECT_EQ(Name->Width(), 140);
  EXPECT_EQ(HeaderOf(1)->Bounds.Width(), 140);
  EXPECT_EQ(SizeChanged, (std::vector<TcxGridColumn*>{Name}));
  EXPECT_TRUE(View->Columns(1)->SortOrder() == soNone);  // sizing is no click
  // Far to the left the width stops at the minimum.
  H.Advance(1000);
  H.Drag(ScreenOf(EdgeOf(1)), ScreenOf({EdgeOf(1).X - 200, EdgeOf(1).Y}));
  H.RunUntilIdle();
  EXPECT_EQ(Name->Width(), Name->MinWidth());
  // Esc while dragging leaves the width as it was.
  H.Advance(1000);
  SizeChanged.clear();
  PressAndMove(EdgeOf(1), {EdgeOf(1).X + 60, EdgeOf(1).Y});
  H.Key(VK_ESCAPE);
  H.Release(ScreenOf({EdgeOf(1).X + 60, EdgeOf(1).Y}));
  H.RunUntilIdle();
  EXPECT_EQ(Name->Width(), Name->MinWidth());
  EXPECT_TRUE(SizeChanged.empty());
  EXPECT_EQ(Site()->DragAndDropState(), idsIdle);
}

TEST_F(ColumnCustomizingTest, WithAutoWidthSizingMovesOnlyTheColumnsRightOfIt) {
  View->OptionsView()->SetColumnAutoWidth(true);
  H.RunUntilIdle();
  auto Widths = [&] {
    std::vector<int> W;
    for (int I = 0; I < 4; ++I) W.push_back(HeaderOf(I)->Bounds.Width());
    return W;
  };
  std::vector<int> Before = Widths();
  int Total = Before[0] + Before[1] + Before[2] + Before[3];
  H.Drag(ScreenOf(EdgeOf(1)), ScreenOf({EdgeOf(1).X + 30, EdgeOf(1).Y}));
  H.RunUntilIdle();
  std::vector<int> After = Widths();
  EXPECT_EQ(After[0], Before[0]);
  EXPECT_EQ(After[1], Before[1] + 30);
  EXPECT_EQ(After[0] + After[1] + After[2] + After[3], Total);
  // Every Width is what the header shows.
  for (int I = 0; I < 4; ++I) EXPECT_EQ(View->Columns(I)->Width(), After[size_t(I)]) << I;
}

TEST_F(ColumnCustomizingTest, AHeaderDraggedNearTheLeftEdgeScrollsTheColumnsEvery35Ms) {
  View->Columns(2)->SetWidth(400);  // the columns are wider than the view
  H.RunUntilIdle();
  View->Controller()->SetLeftPos(100);
  H.RunUntilIdle();
  ASSERT_EQ(View->Controller()->LeftPos(), 100);
  TRect Client = Info()->ClientBounds();
  TPoint NearLeft{Client.Left + 5, Client.Top + 30};
  PressAndMove(MiddleOf(HeaderOf(2)->Bounds), NearLeft);
  EXPECT_EQ(View->Controller()->DragScrollDirection(), 1);
  int Start = View->Controller()->LeftPos();
  EXPECT_GT(Start, 0);
  // Steps of 10 pixels, one a tick.
  H.Advance(35);
  H.RunUntilIdle();
  int Moved = Start - View->Controller()->LeftPos();
  EXPECT_GT(Moved, 0);
  EXPECT_EQ(Moved % 10, 0);
  for (int I = 0; I < 20; ++I) {
    H.Advance(35);
    H.RunUntilIdle();
  }
  EXPECT_EQ(View->Controller()->LeftPos(), 0);
  H.Key(VK_ESCAPE);
  H.Release(ScreenOf(NearLeft));
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->DragScrollDirection(), 0);
}

// A drag scrolls right only by whole steps of 10 that stay within the columns: a step that
// would pass the end is not taken.
TEST_F(ColumnCustomizingTest, DragScrollingRightTakesOnlyStepsThatStayWithinTheColumns) {
  View->Columns(2)->SetWidth(400);
  H.RunUntilIdle();
  View->Controller()->SetLeftPos(1000000);
  H.RunUntilIdle();
  const int Max = View->Controller()->LeftPos();
  ASSERT_GT(Max, 20);
  struct Case {
    int From, To;
  } Cases[] = {{Max - 10, Max}, {Max - 5, Max - 5}, {Max, Max}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.From);
    View->Controller()->SetLeftPos(C.From);
    H.RunUntilIdle();
    View->Controller()->DragScrollStep(2);
    H.RunUntilIdle();
    EXPECT_EQ(View->Controller()->LeftPos(), C.To);
  }
  // Leftward, any position past the start takes its step (down to the start).
  View->Controller()->SetLeftPos(5);
  View->Controller()->DragScrollStep(1);
  EXPECT_EQ(View->Controller()->LeftPos(), 0);
}

TEST_F(ColumnCustomizingTest, DoubleClickOnAHeaderEdgeFitsTheColumn) {
  TcxGridColumn* Name = View->Columns(1);
  int Fit = Name->CalculateBestFitWidth();
  ASSERT_NE(Fit, 100);
  H.DoubleClick(ScreenOf(EdgeOf(1)));
  H.RunUntilIdle();
  EXPECT_EQ(Name->Width(), Fit);
  EXPECT_EQ(HeaderOf(1)->Bounds.Width(), Fit);
  EXPECT_TRUE(Name->SortOrder() == soNone);
}

TEST_F(ColumnCustomizingTest, DraggingAHeaderMovesTheColumnAndItsValues) {
  TcxGridColumn* Id = View->Columns(0);
  // From "Id" to the gap between "City" and "Price".
  TPoint To{HeaderOf(3)->Bounds.Left + 5, EdgeOf(3).Y};
  PressAndMove(MiddleOf(HeaderOf(0)->Bounds), To);
  auto* Moving = dynamic_cast<TcxGridColumnHeaderMovingObject*>(Site()->DragAndDropObject());
  ASSERT_NE(Moving, nullptr);
  EXPECT_EQ(Moving->DestinationKind(), cckHeader);
  EXPECT_EQ(Moving->DestinationZone(), 3);
  EXPECT_TRUE(Moving->IsValidDestination());
  // The arrows stand on the left border of "Price": one above the header, one below.
  TRect Down = Moving->GetArrowBounds(1), Up = Moving->GetArrowBounds(3);
  const TRect Price = HeaderOf(3)->Bounds;
  EXPECT_EQ(Down, ScreenRectOf(Rect(Price.Left - 5, Price.Top - 9, Price.Left + 6, Price.Top)));
  EXPECT_EQ(Up.Top, ScreenRectOf(Price).Bottom);
  SavePng("column-moving-arrows");
  H.Release(ScreenOf(To));
  H.RunUntilIdle();
  EXPECT_EQ(HeaderCaptions(), (std::vector<String>{"Name", "City", "Id", "Price"}));
  EXPECT_EQ(Id->Index(), 2);
  EXPECT_EQ(PosChanged, (std::vector<TcxGridColumn*>{Id}));
  EXPECT_TRUE(Id->SortOrder() == soNone);
  // Each column still shows its own field.
  ASSERT_NE(RowOf(0), nullptr);
  EXPECT_EQ(RowOf(0)->FindCell(Id)->Text, "1");
  EXPECT_EQ(RowOf(0)->FindCell(View->Columns(0))->Text, "Tour 1");
  EXPECT_EQ(View->DataController()->GetDisplayText(0, Id->Index()), "1");
  // Back to the front.
  H.Advance(1000);
  H.Drag(CenterOf(HeaderOf(2)->Bounds), ScreenOf({HeaderOf(0)->Bounds.Left + 3, EdgeOf(0).Y}));
  H.RunUntilIdle();
  EXPECT_EQ(HeaderCaptions(), (std::vector<String>{"Id", "Name", "City", "Price"}));
}

// Hidden keeps a column out of the customization list and the filter dialogs, not out of
// the header row: a visible hidden column keeps its header, and moving that header keeps
// the column hidden.
TEST_F(ColumnCustomizingTest, AHiddenColumnKeepsItsHeaderAndStaysHiddenWhenMoved) {
  TcxGridColumn* Id = View->Columns(0);
  Id->SetHidden(true);
  H.RunUntilIdle();
  ASSERT_TRUE(Id->Visible());
  EXPECT_EQ(Id->VisibleIndex(), 0);
  ASSERT_NE(HeaderOf(0), nullptr);
  EXPECT_EQ(HeaderCaptions(), (std::vector<String>{"Id", "Name", "City", "Price"}));
  H.Drag(CenterOf(HeaderOf(0)->Bounds), ScreenOf({HeaderOf(3)->Bounds.Left + 5, EdgeOf(3).Y}));
  H.RunUntilIdle();
  EXPECT_EQ(HeaderCaptions(), (std::vector<String>{"Name", "City", "Id", "Price"}));
  EXPECT_EQ(PosChanged, (std::vector<TcxGridColumn*>{Id}));
  EXPECT_TRUE(Id->Hidden());
  EXPECT_TRUE(Id->Visible());
}

TEST_F(ColumnCustomizingTest, AHeaderDroppedOnItsOwnPlaceOrAfterEscChangesNothing) {
  struct Case {
    const char* What;
    TPoint To;
    bool Esc;
  } Cases[] = {
      {"its own gap", {HeaderOf(1)->Bounds.Left + 3, EdgeOf(1).Y}, false},
      {"the gap after it", {HeaderOf(2)->Bounds.Left + 3, EdgeOf(1).Y}, false},
      {"Esc", {HeaderOf(3)->Bounds.Left + 3, EdgeOf(1).Y}, true},
  };
  for (const Case& C : Cases) {
    PosChanged.clear();
    H.Advance(1000);
    PressAndMove(MiddleOf(HeaderOf(1)->Bounds), C.To);
    auto* Moving = dynamic_cast<TcxGridColumnHeaderMovingObject*>(Site()->DragAndDropObject());
    ASSERT_NE(Moving, nullptr) << C.What;
    EXPECT_EQ(Moving->IsValidDestination(), C.Esc) << C.What;
    if (C.Esc) H.Key(VK_ESCAPE);
    H.Release(ScreenOf(C.To));
    H.RunUntilIdle();
    EXPECT_EQ(HeaderCaptions(), (std::vector<String>{"Id", "Name", "City", "Price"})) << C.What;
    EXPECT_TRUE(PosChanged.empty()) << C.What;
    EXPECT_EQ(View->Controller()->MovingColumn(), nullptr) << C.What;
  }
}

TEST_F(ColumnCustomizingTest, AHeaderDraggedAwayIsHiddenOnlyWhenHidingIsAllowed) {
  TPoint Away{MiddleOf(HeaderOf(1)->Bounds).X, Info()->RecordsViewInfo()->Bounds.Top + 80};
  PressAndMove(MiddleOf(HeaderOf(1)->Bounds), Away);
  EXPECT_EQ(Site()->DragAndDropObject()->GetDragAndDropCursor(false), crcxGridNoDrop);
  H.Release(ScreenOf(Away));
  H.RunUntilIdle();
  EXPECT_TRUE(View->Columns(1)->Visible());
  View->OptionsCustomize()->ColumnHiding = true;
  H.Advance(1000);
  PressAndMove(MiddleOf(HeaderOf(1)->Bounds), Away);
  EXPECT_EQ(Site()->DragAndDropObject()->GetDragAndDropCursor(false), crcxGridRemove);
  H.Release(ScreenOf(Away));
  H.RunUntilIdle();
  EXPECT_FALSE(View->Columns(1)->Visible());
  EXPECT_EQ(PosChanged, (std::vector<TcxGridColumn*>{View->Columns(1)}));
  // The last shown column stays.
  for (int I : {0, 2}) View->Columns(I)->SetVisible(false);
  H.RunUntilIdle();
  H.Advance(1000);
  PressAndMove(MiddleOf(HeaderOf(3)->Bounds), Away);
  H.Release(ScreenOf(Away));
  H.RunUntilIdle();
  EXPECT_TRUE(View->Columns(3)->Visible());
}

TEST_F(ColumnCustomizingTest, GroupingHidesTheColumnOnlyWithColumnHidingOnGrouping) {
  View->OptionsView()->SetGroupByBox(true);
  H.RunUntilIdle();
  for (bool Hiding : {true, false}) {
    View->OptionsCustomize()->ColumnHidingOnGrouping = Hiding;
    TcxGridColumn* City = View->Columns(2);
    TRect Box = Info()->GroupByBoxViewInfo()->Bounds;
    H.Advance(1000);
    H.Drag(CenterOf(HeaderOf(2)->Bounds), ScreenOf({Box.Right - 20, (Box.Top + Box.Bottom) / 2}));
    H.RunUntilIdle();
    EXPECT_EQ(City->GroupIndex(), 0) << Hiding;
    EXPECT_EQ(City->Visible(), !Hiding) << Hiding;
    EXPECT_EQ(HeaderOf(2) != nullptr, !Hiding) << Hiding;
    // Dragged out of the box onto the rows: ungrouped and shown as before.
    TcxGridColumnHeaderViewInfo* Grouped = Info()->GroupByBoxViewInfo()->Items(0);
    H.Advance(1000);
    H.Drag(CenterOf(Grouped->Bounds), ScreenOf({100, Info()->RecordsViewInfo()->Bounds.Top + 60}));
    H.RunUntilIdle();
    EXPECT_EQ(City->GroupIndex(), -1) << Hiding;
    EXPECT_TRUE(City->Visible()) << Hiding;
  }
}

TEST_F(ColumnCustomizingTest, TheCustomizationFormTakesAndGivesBackColumns) {
  int Shown = 0;
  View->OnCustomization = [&](TObject*) { ++Shown; };
  View->Controller()->SetCustomization(true);
  H.RunUntilIdle();
  TcxGridTableCustomizationForm* Form = View->Controller()->CustomizationForm();
  ASSERT_NE(Form, nullptr);
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(Form->Caption(), "Customization");
  EXPECT_EQ(Form->ColumnsPage()->Caption(), "Columns");
  // 180 × 300 at the bottom right of the view, not above the header row's bottom.
  TRect R = Form->BoundsRect();
  EXPECT_EQ(R.Width(), 180);
  EXPECT_EQ(R.Height(), 300);
  TPoint SiteBottomRight = Site()->ClientToScreen(TPoint{Site()->ClientWidth(), Site()->ClientHeight()});
  EXPECT_EQ(R.Right, SiteBottomRight.X);
  EXPECT_GE(R.Top, Site()->ClientToScreen(TPoint{0, Info()->HeaderViewInfo()->Bounds.Bottom}).Y);
  TcxGridTableColumnsListBox* List = Form->ColumnsListBox();
  EXPECT_EQ(List->Items()->Count(), 0);
  // A header dropped on the form leaves the header row for the list.
  TPoint OnForm = Site()->ScreenToClient(TPoint{R.Left + 90, R.Top + 150});
  PressAndMove(MiddleOf(HeaderOf(2)->Bounds), OnForm);
  EXPECT_EQ(Info()->GetHitTest(OnForm)->GetHitTestCode(), 217);
  auto* Moving = dynamic_cast<TcxGridColumnHeaderMovingObject*>(Site()->DragAndDropObject());
  ASSERT_NE(Moving, nullptr);
  EXPECT_EQ(Moving->DestinationKind(), cckCustomizationForm);
  H.Release(ScreenOf(OnForm));
  H.RunUntilIdle();
  EXPECT_FALSE(View->Columns(2)->Visible());
  ASSERT_EQ(List->Items()->Count(), 1);
  EXPECT_EQ(List->Items()->Strings(0), "City");
  SavePng("customization-form");
  // The entry dragged onto the header row comes back at the place it is dropped.
  TRect Entry = List->ItemRect(0);
  TPoint From = List->ClientToScreen(TPoint{(Entry.Left + Entry.Right) / 2, (Entry.Top + Entry.Bottom) / 2});
  TPoint To = ScreenOf({HeaderOf(0)->Bounds.Left + 3, EdgeOf(0).Y});
  H.Advance(1000);
  H.Drag(From, To);
  H.RunUntilIdle();
  EXPECT_TRUE(View->Columns(2)->Visible());
  EXPECT_EQ(HeaderCaptions(), (std::vector<String>{"City", "Id", "Name", "Price"}));
  EXPECT_EQ(List->Items()->Count(), 0);
  // A hidden column is not offered.
  View->Columns(3)->SetVisible(false);
  View->Columns(3)->SetHidden(true);
  H.RunUntilIdle();
  EXPECT_EQ(List->Items()->Count(), 0);
  // A column taken out of the view leaves the list with it.
  TcxGridColumn* Name = View->Columns(2);
  ASSERT_EQ(Name->Caption(), "Name");
  Name->SetVisible(false);
  H.RunUntilIdle();
  ASSERT_EQ(List->Items()->Count(), 1);
  View->RemoveItem(Name);
  std::unique_ptr<TcxGridColumn> TakenOut(Name);  // a column of no form: the caller's now
  H.RunUntilIdle();
  EXPECT_EQ(List->Items()->Count(), 0);
  View->Controller()->SetCustomization(false);
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->CustomizationForm(), nullptr);
  EXPECT_EQ(Shown, 2);
}

TEST_F(ColumnCustomizingTest, TheCustomizationFormGoesWhenTheGridIsHiddenOrTheUserClosesIt) {
  View->Controller()->SetCustomization(true);
  H.RunUntilIdle();
  ASSERT_NE(View->Controller()->CustomizationForm(), nullptr);
  Grid->SetVisible(false);
  H.Advance(150);
  H.RunUntilIdle();
  EXPECT_FALSE(View->Controller()->Customization());
  EXPECT_EQ(View->Controller()->CustomizationForm(), nullptr);
  Grid->SetVisible(true);
  View->Controller()->SetCustomization(true);
  H.RunUntilIdle();
  ASSERT_NE(View->Controller()->CustomizationForm(), nullptr);
  View->Controller()->CustomizationForm()->Close();
  H.RunUntilIdle();
  EXPECT_FALSE(View->Controller()->Customization());
  EXPECT_EQ(View->Controller()->CustomizationForm(), nullptr);
}

TEST_F(ColumnCustomizingTest, TheCustomizationFormHidesWhileTheApplicationIsMinimised) {
  // The test form stands in for the application's main form.
  struct MainFormGuard {
    TCustomForm* Saved = Application->MainForm();
    ~MainFormGuard() { Application->SetMainForm(Saved); }
  } Guard;
  Application->SetMainForm(Form.get());
  View->Controller()->SetCustomization(true);
  H.RunUntilIdle();
  TcxGridTableCustomizationForm* Customization = View->Controller()->CustomizationForm();
  ASSERT_NE(Customization, nullptr);
  const HWND Wnd = Customization->Handle();
  // Its window belongs to the grid's: it floats over the grid's form.
  EXPECT_EQ(GetWindow(Wnd, GW_OWNER), GetAncestor(Site()->Handle(), GA_ROOT));
  EXPECT_TRUE(IsWindowVisible(Wnd));
  Application->Minimize();
  H.Advance(150);
  H.RunUntilIdle();
  EXPECT_FALSE(IsWindowVisible(Wnd));
  EXPECT_TRUE(View->Controller()->Customization());  // hidden, not closed
  Application->Restore();
  H.Advance(150);
  H.RunUntilIdle();
  ASSERT_EQ(View->Controller()->CustomizationForm(), Customization);
  EXPECT_TRUE(IsWindowVisible(Wnd));
  View->Controller()->SetCustomization(false);
  H.RunUntilIdle();
}

TEST_F(ColumnCustomizingTest, TheCustomizationListHasAThinSunkenFrameAndRowsOfItsOwnFont) {
  View->Columns(2)->SetVisible(false);
  View->Controller()->SetCustomization(true);
  H.RunUntilIdle();
  TcxGridTableColumnsListBox* List = View->Controller()->CustomizationForm()->ColumnsListBox();
  ASSERT_EQ(List->Items()->Count(), 1);
  // Header edges one pixel wide: no border of the list's own, a one-pixel sunken frame.
  ASSERT_EQ(View->GetPainter()->HeaderEdgeWidth(), 1);
  EXPECT_EQ(List->BorderStyle(), bsNone);
  TRect W;
  GetWindowRect(List->Handle(), W);
  EXPECT_EQ(List->ClientHeight(), W.Height() - 2);
  EXPECT_EQ(List->ClientToScreen(TPoint{0, 0}), (TPoint{W.Left + 1, W.Top + 1}));
  SavePng("customization-list-frame");
  EXPECT_EQ(H.Pixel({W.Left, W.Top + 5}) & 0xFFFFFF, ColorToRGB(clBtnShadow) & 0xFFFFFF);
  EXPECT_EQ(H.Pixel({W.Left + 5, W.Top}) & 0xFFFFFF, ColorToRGB(clBtnShadow) & 0xFFFFFF);
  EXPECT_EQ(H.Pixel({W.Left + 5, W.Bottom - 1}) & 0xFFFFFF, ColorToRGB(clBtnHighlight) & 0xFFFFFF);
  // Entries are as high as a line of the list's own font, whatever the grid last drew with.
  auto LineOf = [](TFont* AFont) {
    TBitmap B;
    B.SetSize(10, 10);
    B.Canvas()->Font()->Assign(AFont);
    return B.Canvas()->TextHeight("Qq");
  };
  EXPECT_EQ(List->ItemHeight(), LineOf(List->Font()) + 2 + 4);
  List->Font()->SetSize(List->Font()->Size() * 2);
  View->RefreshCustomizationForm();  // the view asks its controller
  H.RunUntilIdle();
  EXPECT_EQ(List->ItemHeight(), LineOf(List->Font()) + 2 + 4);
  View->Controller()->SetCustomization(false);
  H.RunUntilIdle();
}

// The form's entries are headers in the grid's look: another look shows at once in the open
// form, as the list would draw it afresh.
TEST_F(ColumnCustomizingTest, TheCustomizationListFollowsTheGridsLook) {
  Grid->LookAndFeel()->SetKind(lfStandard);
  TcxGridTableColumnsListBox* List = OpenCustomizationOnOneHiddenColumn();
  ASSERT_NE(List, nullptr);
  auto Entry = [&] {
    std::vector<std::uint32_t> Out;
    const TRect R = List->ItemRect(0);
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) Out.push_back(H.Pixel(List->ClientToScreen(TPoint{X, Y})) & 0xFFFFFF);
    return Out;
  };
  // Ultra flat draws the entry in a flat frame, flat and standard in raised edges.
  auto Before = Entry();
  for (TcxLookAndFeelKind Kind : {lfUltraFlat, lfFlat}) {
    SCOPED_TRACE(Kind == lfFlat ? "flat" : "ultra flat");
    Grid->LookAndFeel()->SetKind(Kind);
    H.RunUntilIdle();
    const auto Shown = Entry();
    List->Invalidate();
    H.RunUntilIdle();
    const auto Afresh = Entry();
    EXPECT_NE(Afresh, Before);
    EXPECT_EQ(Shown, Afresh);
    Before = Afresh;
  }
  View->Controller()->SetCustomization(false);
  Grid->LookAndFeel()->SetKind(lfStandard);
  H.RunUntilIdle();
}

// The form's entries are drawn as plain headers, button face with button text, whatever
// header style the view gives its own headers.
TEST_F(ColumnCustomizingTest, TheCustomizationListDrawsItsEntriesInButtonColours) {
  auto* Red = new TcxStyle(Form.get());
  Red->SetColor(clRed);
  Red->SetTextColor(clYellow);
  View->Styles()->SetStyle(vsHeader, Red);
  TcxGridTableColumnsListBox* List = OpenCustomizationOnOneHiddenColumn();
  ASSERT_NE(List, nullptr);
  // The header row takes the style; the entry does not.
  const TRect Header = HeaderOf(0)->GetTextAreaBounds();
  EXPECT_EQ(H.Pixel(ScreenOf({Header.Right - 2, Header.Top + 2})) & 0xFFFFFF, ColorToRGB(clRed) & 0xFFFFFF);
  const TRect Entry = List->ItemRect(0);
  const TPoint Inside = List->ClientToScreen(TPoint{Entry.Right - 6, (Entry.Top + Entry.Bottom) / 2});
  SavePng("customization-entry-colours");
  EXPECT_EQ(H.Pixel(Inside) & 0xFFFFFF, ColorToRGB(clBtnFace) & 0xFFFFFF);
  // Dragged out over the rows, the entry's picture looks the same.
  const TPoint OverRows = CenterOf(RowOf(3)->Bounds);
  H.Advance(1000);
  H.Press(Inside);
  for (int I = 1; I <= 4; ++I)
    H.MoveTo({Inside.X + (OverRows.X - Inside.X) * I / 4, Inside.Y + (OverRows.Y - Inside.Y) * I / 4});
  H.RunUntilIdle();
  auto* Moving = dynamic_cast<TcxGridColumnHeaderMovingObject*>(Site()->DragAndDropObject());
  ASSERT_NE(Moving, nullptr);
  const TRect Image = Moving->ImageBounds();  // on the screen
  SavePng("customization-entry-dragged");
  EXPECT_EQ(H.Pixel({Image.Left + 2, Image.Top + 3}) & 0xFFFFFF, ColorToRGB(clBtnFace) & 0xFFFFFF);
  H.Key(VK_ESCAPE);
  H.Release(OverRows);
  H.RunUntilIdle();
  View->Controller()->SetCustomization(false);
  View->Styles()->SetStyle(vsHeader, nullptr);
  H.RunUntilIdle();
}

TEST_F(ColumnCustomizingTest, DraggingAnIndicatorEdgeSizesAllRowsOfThatKind) {
  View->OptionsCustomize()->DataRowSizing = true;
  H.RunUntilIdle();
  int Height = RowOf(0)->Bounds.Height();
  TRect Cell = RowOf(0)->IndicatorItem->Bounds;
  TPoint Edge{(Cell.Left + Cell.Right) / 2, Cell.Bottom - 1};
  PressAndMove(Edge, {Edge.X, Edge.Y + 12});
  SavePng("row-sizing-line");
  H.Release(ScreenOf({Edge.X, Edge.Y + 12}));
  H.RunUntilIdle();
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), Height + 12);
  EXPECT_EQ(RowOf(0)->Bounds.Height(), Height + 12);
  EXPECT_EQ(RowOf(1)->Bounds.Height(), Height + 12);
  // A double click on the edge gives the rows their own height back.
  Cell = RowOf(0)->IndicatorItem->Bounds;
  H.Advance(1000);
  H.DoubleClick(ScreenOf({Edge.X, Cell.Bottom - 1}));
  H.RunUntilIdle();
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), 0);
  EXPECT_EQ(RowOf(0)->Bounds.Height(), Height);
  // Group rows have their own height and option.
  View->OptionsCustomize()->GroupRowSizing = true;
  View->Columns(2)->SetGroupIndex(0);
  H.RunUntilIdle();
  ASSERT_TRUE(RowOf(0)->IsGroup());
  Cell = RowOf(0)->IndicatorItem->Bounds;
  H.Advance(1000);
  H.Drag(ScreenOf({Edge.X, Cell.Bottom - 1}), ScreenOf({Edge.X, Cell.Bottom + 9}));
  H.RunUntilIdle();
  EXPECT_EQ(View->OptionsView()->GroupRowHeight(), Height + 10);
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), 0);
  EXPECT_EQ(RowOf(0)->Bounds.Height(), Height + 10);
}

// Dragged far up, a row's edge stops where nothing of the row's own part is left: the rows of
// that kind then take the height their contents need again. The separator under each row
// keeps its width throughout.
TEST_F(ColumnCustomizingTest, ARowSizedDownToNothingOfItsOwnGoesBackToItsAutomaticHeight) {
  View->OptionsCustomize()->DataRowSizing = true;
  View->OptionsCustomize()->GroupRowSizing = true;
  View->OptionsView()->SetRowSeparatorWidth(3);
  View->OptionsView()->SetDataRowHeight(40);
  View->OptionsView()->SetGroupRowHeight(40);
  H.RunUntilIdle();
  struct Case {
    const char* Kind;
    bool Group;
  };
  for (const Case& C : {Case{"data rows", false}, Case{"group rows", true}}) {
    SCOPED_TRACE(C.Kind);
    View->Columns(2)->SetGroupIndex(C.Group ? 0 : -1);
    H.RunUntilIdle();
    TcxCustomGridRowViewInfo* Row = RowOf(2);
    ASSERT_NE(Row, nullptr);
    ASSERT_EQ(Row->IsGroup(), C.Group);
    ASSERT_EQ(Row->MainHeight(), 40);
    const int Own = Row->Bounds.Height() - Row->MainHeight();
    ASSERT_GT(Own, 0);
    const TRect Cell = Row->IndicatorItem->Bounds;
    const TPoint Edge{(Cell.Left + Cell.Right) / 2, Cell.Bottom - 1};
    const TPoint Up{Edge.X, Edge.Y - 2 * Row->Bounds.Height()};
    H.Advance(1000);
    PressAndMove(Edge, Up);
    auto* Sizing = dynamic_cast<TcxGridRowSizingObject*>(Site()->DragAndDropObject());
    ASSERT_NE(Sizing, nullptr);
    EXPECT_EQ(Sizing->GetCurrentSize(), Own);
    H.Release(ScreenOf(Up));
    H.RunUntilIdle();
    TcxGridTableOptionsView* O = View->OptionsView();
    EXPECT_EQ(C.Group ? O->GroupRowHeight() : O->DataRowHeight(), 0);
    EXPECT_EQ(C.Group ? O->DataRowHeight() : O->GroupRowHeight(), 40);  // the other kind keeps its height
    ASSERT_NE(RowOf(2), nullptr);
    EXPECT_GT(RowOf(2)->MainHeight(), 0);
    EXPECT_LT(RowOf(2)->MainHeight(), 40);
    O->SetDataRowHeight(40);
    O->SetGroupRowHeight(40);
  }
}

}  // namespace
