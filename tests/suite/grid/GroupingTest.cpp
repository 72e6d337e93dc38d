// Grouping as a user does it: a column header dragged into the group-by box groups the
// rows by that column; group rows open and close; dragged back out, the rows are flat again.
#include "GridFixture.h"

namespace {

using gridtest::GridFixture;

class GroupingTest : public GridFixture {
protected:
  void SetUp() override {
    MakeGrid(8);
    View->OptionsView()->SetGroupByBox(true);
    H.RunUntilIdle();
  }
  TcxGridGroupByBoxViewInfo* Box() const { return Info()->GroupByBoxViewInfo(); }
  void DragHeaderToBox(int AColumn) {
    TcxGridColumnHeaderViewInfo* Header = Info()->HeaderViewInfo()->FindItem(View->Columns(AColumn));
    ASSERT_NE(Header, nullptr);
    TRect B = Box()->Bounds;
    H.Advance(1000);
    H.Drag(CenterOf(Header->Bounds), ScreenOf({B.Right - 20, (B.Top + B.Bottom) / 2}));
    H.RunUntilIdle();
  }
  // A click on the grouped header in the box, away from its filter button.
  void ClickBoxCell(int AIndex, bool AShift = false) {
    H.Advance(1000);
    if (AShift) H.KeyDown(VK_SHIFT);
    TRect R = Box()->Items(AIndex)->Bounds;
    H.Click(ScreenOf({R.Left + 6, (R.Top + R.Bottom) / 2}));
    if (AShift) H.KeyUp(VK_SHIFT);
    H.RunUntilIdle();
  }
  void ClickHeader(int AColumn, bool AShift = false) {
    H.Advance(1000);
    if (AShift) H.KeyDown(VK_SHIFT);
    TRect R = Info()->HeaderViewInfo()->FindItem(View->Columns(AColumn))->Bounds;
    H.Click(ScreenOf({R.Left + 6, (R.Top + R.Bottom) / 2}));
    if (AShift) H.KeyUp(VK_SHIFT);
    H.RunUntilIdle();
  }
  std::vector<String> GroupTexts() {
    std::vector<String> Out;
    for (String& Text : RowTexts())
      if (Text.rfind("City : ", 0) == 0) Out.push_back(Text);
    return Out;
  }
  std::vector<String> RowTexts() {
    std::vector<String> Out;
    for (int I = 0; I < View->ViewData()->RecordCount(); ++I) {
      TcxCustomGridRecord* R = View->ViewData()->Records(I);
      Out.push_back(R->IsData() ? R->DisplayTexts(1) : R->GetGroupRowCaption());
    }
    return Out;
  }
};

TEST_F(GroupingTest, TheFirstHeaderAndFooterCellsReachOverTheGroupIndents) {
  View->OptionsView()->SetFooter(true);
  DragHeaderToBox(2);
  H.Advance(1000);
  H.Click(CenterOf(RowOf(0)->ExpandButtonBounds()));
  H.RunUntilIdle();
  const int RowsLeft = Info()->RecordsViewInfo()->Bounds.Left;
  const int Indent = Info()->LevelIndent();
  TcxGridColumn* Id = View->Columns(0);
  TcxGridColumnHeaderViewInfo* First = Info()->HeaderViewInfo()->Items(0);
  ASSERT_EQ(First->Column(), Id);
  EXPECT_EQ(First->Bounds.Left, RowsLeft);
  EXPECT_EQ(First->Bounds.Width(), Indent + Id->Width());
  EXPECT_EQ(First->RealWidth(), Id->Width());
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(1)->Indent, 0);
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(1)->Bounds.Left, First->Bounds.Right);
  // The data cells keep the column's width right of the indent.
  ASSERT_TRUE(RowOf(1)->GridRecord()->IsData());
  EXPECT_EQ(RowOf(1)->Cells(0)->Bounds.Left, RowsLeft + Indent);
  EXPECT_EQ(RowOf(1)->Cells(0)->Bounds.Right, First->Bounds.Right);
  // The footer too starts at the rows' left, and so does its first cell (inside its border).
  TcxGridFooterViewInfo* Footer = Info()->FooterViewInfo();
  EXPECT_EQ(Footer->Bounds.Left, RowsLeft);
  EXPECT_LT(Footer->Items(0)->Bounds.Left, RowsLeft + Indent);
  EXPECT_EQ(Footer->Items(0)->Bounds.Right, First->Bounds.Right - View->GetPainter()->FooterCellOffset());
  SavePng("grouped-header-over-indent");
  // Above and below the indent: the header's and the footer's face, not the empty background.
  const std::uint32_t Face = ColorToRGB(clBtnFace) & 0xFFFFFF;
  EXPECT_EQ(H.Pixel(ScreenOf({RowsLeft + Indent / 2, First->Bounds.Bottom - 3})) & 0xFFFFFF, Face);
  EXPECT_EQ(H.Pixel(ScreenOf({RowsLeft + Indent / 2, Footer->Bounds.Bottom - 3})) & 0xFFFFFF, Face);
  // Sizing the first column by its header's edge changes its own width by the distance dragged.
  const int Before = Id->Width();
  H.Advance(1000);
  H.Drag(ScreenOf({First->Bounds.Right - 1, (First->Bounds.Top + First->Bounds.Bottom) / 2}),
         ScreenOf({First->Bounds.Right + 19, (First->Bounds.Top + First->Bounds.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(Id->Width(), Before + 20);
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(0)->Bounds.Width(), Indent + Before + 20);
}

TEST_F(GroupingTest, TheExpandButtonOfAFocusedGroupRowKeepsItsFaceAndSign) {
  DragHeaderToBox(2);
  H.Advance(1000);
  H.Click(CenterOf(RowOf(0)->ExpandButtonBounds()));
  H.RunUntilIdle();
  ASSERT_TRUE(View->ViewData()->Records(0)->Expanded());
  // The button leaves the focus where it was; a click beside it focuses the group row.
  H.Advance(1000);
  H.Click(CenterOf(RowOf(0)->Bounds));
  H.RunUntilIdle();
  ASSERT_TRUE(View->ViewData()->Records(0)->Expanded());
  ASSERT_EQ(View->Controller()->FocusedRecordIndex(), 0);
  const std::uint32_t Face = ColorToRGB(clBtnFace) & 0xFFFFFF;
  const std::uint32_t Sign = ColorToRGB(clBtnText) & 0xFFFFFF;
  for (TcxLookAndFeelKind Kind : {lfStandard, lfFlat, lfUltraFlat}) {
    SCOPED_TRACE(int(Kind));
    Grid->LookAndFeel()->SetKind(Kind);
    H.RunUntilIdle();
    TcxCustomGridRowViewInfo* Row = RowOf(0);
    // The row itself is in the selection colour ...
    EXPECT_EQ(H.Pixel(ScreenOf({Row->Bounds.Right - 3, Row->Bounds.Top + 2})) & 0xFFFFFF,
              ColorToRGB(clHighlight) & 0xFFFFFF);
    // ... its button is not: the face, and the minus sign across the middle of it (a box of
    // even size has its face a pixel off the middle: the one row of the sign is looked for).
    const TRect B = Row->ExpandButtonBounds();
    ASSERT_EQ(B.Width(), View->GetPainter()->ExpandBoxSize());
    const int X = (B.Left + B.Right) / 2;
    std::vector<int> SignRows;
    for (int Y = B.Top; Y < B.Bottom; ++Y)
      if ((H.Pixel(ScreenOf({X, Y})) & 0xFFFFFF) == Sign) SignRows.push_back(Y);
    ASSERT_EQ(SignRows.size(), 1u);
    const int Y = SignRows[0];
    EXPECT_LE(std::abs(Y - (B.Top + B.Bottom) / 2), 1);
    EXPECT_EQ(H.Pixel(ScreenOf({X, Y - 2})) & 0xFFFFFF, Face);
    EXPECT_EQ(H.Pixel(ScreenOf({X, Y + 2})) & 0xFFFFFF, Face);
    SavePng(Kind == lfStandard ? "group-button-standard" : Kind == lfFlat ? "group-button-flat" : "group-button-ultraflat");
  }
}

TEST_F(GroupingTest, ADraggedHeaderGroupsTheRowsAndDraggedBackUngroupsThem) {
  ASSERT_TRUE(Box()->IsVisible());
  EXPECT_EQ(Box()->Count(), 0);
  EXPECT_EQ(Box()->GetText(), "Drag a column header here to group by that column");
  int HeaderTopWithout = Info()->HeaderViewInfo()->Bounds.Top;
  EXPECT_EQ(HeaderTopWithout, Box()->Bounds.Bottom);
  DragHeaderToBox(2);
  TcxGridColumn* City = View->Columns(2);
  EXPECT_EQ(City->GroupIndex(), 0);
  EXPECT_FALSE(City->Visible());  // its header left the header row for the box
  ASSERT_EQ(Box()->Count(), 1);
  EXPECT_EQ(Box()->Items(0)->Column(), City);
  EXPECT_EQ(Box()->GetText(), "");
  // Four collapsed group rows, one per city, in order.
  EXPECT_EQ(RowTexts(), (std::vector<String>{"City : Beijing", "City : Guilin", "City : Lhasa", "City : Xian"}));
  // The data cells move right by one level indent, the first header cell reaching over it;
  // a group row starts at the rows' left.
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(0)->Bounds.Left, Info()->RecordsViewInfo()->Bounds.Left);
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(0)->Indent, Info()->LevelIndent());
  TcxCustomGridRowViewInfo* Beijing = RowOf(0);
  ASSERT_NE(Beijing, nullptr);
  EXPECT_TRUE(Beijing->IsGroup());
  EXPECT_EQ(Beijing->CellCount(), 0);
  EXPECT_EQ(Beijing->Bounds.Left, Info()->RecordsViewInfo()->Bounds.Left);
  // A click on the expand box opens the group: its records follow it, indented.
  H.Advance(1000);
  H.Click(CenterOf(Beijing->ExpandButtonBounds()));
  H.RunUntilIdle();
  EXPECT_EQ(RowTexts(),
            (std::vector<String>{"City : Beijing", "Tour 4", "Tour 8", "City : Guilin", "City : Lhasa", "City : Xian"}));
  ASSERT_NE(RowOf(1), nullptr);
  EXPECT_EQ(RowOf(1)->Cells(0)->Bounds.Left, Info()->RecordsViewInfo()->Bounds.Left + Info()->LevelIndent());
  EXPECT_EQ(RowOf(1)->Cells(0)->Bounds.Right, Info()->HeaderViewInfo()->Items(0)->Bounds.Right);
  SavePng("grouped-by-city");
  // The button left the focus where it was; a click beside it focuses the row.
  EXPECT_NE(View->Controller()->FocusedRecordIndex(), 0);
  H.Advance(1000);
  H.Click(ScreenOf({RowOf(0)->ExpandButtonBounds().Right + 40, (RowOf(0)->Bounds.Top + RowOf(0)->Bounds.Bottom) / 2}));
  H.RunUntilIdle();
  // Keys on a focused group row: Left closes it, Right opens it.
  EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 0);
  H.Key(VK_LEFT);
  H.RunUntilIdle();
  EXPECT_EQ(View->ViewData()->RecordCount(), 4);
  H.Key(VK_DOWN);
  H.Key(VK_RIGHT);
  H.RunUntilIdle();
  EXPECT_EQ(RowTexts(),
            (std::vector<String>{"City : Beijing", "City : Guilin", "Tour 2", "Tour 6", "City : Lhasa", "City : Xian"}));
  // Enter on a group row starts no editor.
  View->OptionsData()->Editing = true;
  H.Key(VK_UP);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_FALSE(View->Controller()->EditingController()->IsEditing());
  // Dragged from the box back onto the headers: flat rows and the column shown again.
  TRect Header = Info()->HeaderViewInfo()->Bounds;
  H.Advance(1000);
  H.Drag(CenterOf(Box()->Items(0)->Bounds), ScreenOf({Header.Left + 20, (Header.Top + Header.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(City->GroupIndex(), -1);
  EXPECT_TRUE(City->Visible());
  EXPECT_EQ(Box()->Count(), 0);
  EXPECT_EQ(View->ViewData()->RecordCount(), 8);
  EXPECT_TRUE(View->ViewData()->Records(0)->IsData());
}

TEST_F(GroupingTest, AColumnThatMayNotGroupStaysInTheHeaderRow) {
  View->Columns(2)->Options().Grouping = false;
  DragHeaderToBox(2);
  EXPECT_EQ(View->Columns(2)->GroupIndex(), -1);
  EXPECT_TRUE(View->Columns(2)->Visible());
  View->Columns(2)->Options().Grouping = true;
  View->OptionsCustomize()->ColumnGrouping = false;
  DragHeaderToBox(2);
  EXPECT_EQ(View->Columns(2)->GroupIndex(), -1);
  EXPECT_EQ(View->ViewData()->RecordCount(), 8);
}

TEST_F(GroupingTest, TwoLevelsNestTheirIndents) {
  View->Columns(2)->SetGroupIndex(0);
  View->Columns(1)->SetGroupIndex(1);
  H.RunUntilIdle();
  EXPECT_EQ(Box()->Count(), 2);
  EXPECT_LT(Box()->Items(0)->Bounds.Right, Box()->Items(1)->Bounds.Left);
  EXPECT_EQ(Info()->GroupIndent(), 2 * Info()->LevelIndent());
  View->ViewData()->Records(0)->SetExpanded(true);
  H.RunUntilIdle();
  TcxCustomGridRecord* Inner = View->ViewData()->Records(1);
  ASSERT_FALSE(Inner->IsData());
  EXPECT_EQ(Inner->Level(), 1);
  EXPECT_EQ(Inner->GetGroupRowCaption(), "Name : Tour 4");
  ASSERT_NE(RowOf(1), nullptr);
  EXPECT_EQ(RowOf(1)->Bounds.Left, RowOf(0)->Bounds.Left + Info()->LevelIndent());
  // The outer level's indent beside the inner group row is that row's level indent.
  auto* InIndent = dynamic_cast<TcxGridRecordHitTest*>(
      Info()->GetHitTest({RowOf(0)->Bounds.Left + 2, (RowOf(1)->Bounds.Top + RowOf(1)->Bounds.Bottom) / 2}));
  ASSERT_NE(InIndent, nullptr);
  EXPECT_EQ(InIndent->HitTestCode(), 216);
  EXPECT_EQ(InIndent->GridRecord(), Inner);
}

// Left of a grouped row's content each level has its indent, drawn in the group look of
// that level (not the empty background): with horizontal lines a line at its right, and a
// line along its bottom under the last row of the group.
TEST_F(GroupingTest, TheLevelIndentsOfRowsShowTheGroupColourAndTheirGridLines) {
  View->Columns(2)->SetGroupIndex(0);
  H.RunUntilIdle();
  View->ViewData()->ExpandAll();
  H.RunUntilIdle();
  const std::uint32_t Face = ColorToRGB(clBtnFace) & 0xFFFFFF;
  const std::uint32_t Line = ColorToRGB(View->GetPainter()->DefaultGridLineColor()) & 0xFFFFFF;
  const int RowsLeft = Info()->RecordsViewInfo()->Bounds.Left;
  const int Indent = Info()->LevelIndent();
  struct Case {
    TcxGridLines Lines;
    bool RightLine, BottomLine;
  } Cases[] = {{glBoth, true, true}, {glHorizontal, true, true}, {glVertical, false, false}, {glNone, false, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Lines));
    View->OptionsView()->SetGridLines(C.Lines);
    H.RunUntilIdle();
    // Rows 1 and 2 are the two tours of the first group; row 2 closes it.
    TcxCustomGridRowViewInfo* First = RowOf(1);
    TcxCustomGridRowViewInfo* Last = RowOf(2);
    ASSERT_TRUE(First && Last && First->GridRecord()->IsData() && Last->GridRecord()->IsData());
    ASSERT_TRUE(Last->GridRecord()->IsLastAtLevel(0));
    for (TcxCustomGridRowViewInfo* Row : {First, Last}) {
      const int Middle = (Row->Bounds.Top + Row->Bounds.Bottom) / 2;
      EXPECT_EQ(H.Pixel(ScreenOf({RowsLeft + 4, Middle})) & 0xFFFFFF, Face);
      EXPECT_EQ(H.Pixel(ScreenOf({RowsLeft + Indent - 1, Middle})) & 0xFFFFFF, C.RightLine ? Line : Face);
    }
    EXPECT_EQ(H.Pixel(ScreenOf({RowsLeft + 4, First->Bounds.Bottom - 1})) & 0xFFFFFF, Face);
    EXPECT_EQ(H.Pixel(ScreenOf({RowsLeft + 4, Last->Bounds.Bottom - 1})) & 0xFFFFFF, C.BottomLine ? Line : Face);
  }
  SavePng("level-indents");
  // The group style of the level colours its indent; a nested group row has the outer
  // level's indent left of it too.
  TcxStyle Group;
  Group.SetColor(TColor(0x80FFFF));
  View->Styles()->SetStyle(vsGroup, &Group);
  View->Columns(1)->SetGroupIndex(1);
  H.RunUntilIdle();
  View->ViewData()->ExpandAll();
  H.RunUntilIdle();
  TcxCustomGridRowViewInfo* Inner = RowOf(1);
  ASSERT_TRUE(Inner && !Inner->GridRecord()->IsData() && Inner->GridRecord()->Level() == 1);
  const int Middle = (Inner->Bounds.Top + Inner->Bounds.Bottom) / 2;
  EXPECT_EQ(H.Pixel(ScreenOf({RowsLeft + 4, Middle})) & 0xFFFFFF, ColorToRGB(Group.Color()) & 0xFFFFFF);
  TcxCustomGridRowViewInfo* Data = RowOf(2);
  ASSERT_TRUE(Data && Data->GridRecord()->IsData());
  for (int Level : {0, 1})
    EXPECT_EQ(H.Pixel(ScreenOf({RowsLeft + Level * Indent + 4, (Data->Bounds.Top + Data->Bounds.Bottom) / 2})) & 0xFFFFFF,
              ColorToRGB(Group.Color()) & 0xFFFFFF)
        << Level;
  View->Styles()->SetStyle(vsGroup, nullptr);
}

// Each look has its own expand button: the level indent is that button with three pixels on
// either side, and the button stands three pixels in from the indent's left, centred down
// the group cell inside its grid lines.
TEST_F(GroupingTest, TheLevelIndentAndTheExpandButtonTakeTheLooksButtonSize) {
  View->Columns(2)->SetGroupIndex(0);
  View->Columns(1)->SetGroupIndex(1);
  H.RunUntilIdle();
  View->ViewData()->Records(0)->SetExpanded(true);
  View->ViewData()->Records(1)->SetExpanded(true);
  H.RunUntilIdle();
  for (TcxLookAndFeelKind Kind : {lfStandard, lfFlat, lfUltraFlat}) {
    SCOPED_TRACE(int(Kind));
    Grid->LookAndFeel()->SetKind(Kind);
    H.RunUntilIdle();
    const int Size = View->GetPainter()->ExpandBoxSize();
    ASSERT_GT(Size, 0);
    const int Indent = Size + 2 * 3;
    EXPECT_EQ(Info()->LevelIndent(), Indent);
    EXPECT_EQ(Info()->GroupIndent(), 2 * Indent);
    const int RowsLeft = Info()->RecordsViewInfo()->Bounds.Left;
    // The group rows of both levels: one indent further right each, the button in it.
    for (int Index : {0, 1}) {
      SCOPED_TRACE(Index);
      TcxCustomGridRowViewInfo* Row = RowOf(Index);
      ASSERT_NE(Row, nullptr);
      EXPECT_EQ(Row->Bounds.Left, RowsLeft + Index * Indent);
      const TRect B = Row->ExpandButtonBounds();
      EXPECT_EQ(B.Left, Row->Bounds.Left + 3);
      EXPECT_EQ(B.Width(), Size);
      EXPECT_EQ(B.Height(), Size);
      // The cell's bottom grid line is not part of the button's indent.
      auto* Group = dynamic_cast<TcxGridGroupRowViewInfo*>(Row);
      ASSERT_NE(Group, nullptr);
      const TRect Content = Group->CellViewInfo()->GetContentBounds();
      ASSERT_EQ(Content.Bottom, Row->Bounds.Top + Row->MainHeight() - Info()->GetGridLineWidth());
      EXPECT_EQ(Row->GetExpandButtonAreaBounds(), Rect(Content.Left, Content.Top, Content.Left + Indent, Content.Bottom));
      EXPECT_EQ(B.Top, (Content.Top + Content.Bottom - Size) / 2);
      // The group row is high enough for the button with two pixels above and below.
      EXPECT_GE(Row->MainHeight(), Size + 4);
      // The whole indent of the button answers as the button (its far corner, the free pixels
      // right of it); right of the indent the row.
      for (TPoint P : {TPoint{B.Right - 1, B.Bottom - 1}, TPoint{B.Right + 1, (B.Top + B.Bottom) / 2},
                       TPoint{Row->Bounds.Left, Row->Bounds.Top}}) {
        TcxCustomGridHitTest* In = Info()->GetHitTest(P);
        ASSERT_NE(In, nullptr);
        EXPECT_EQ(In->HitTestCode(), 103);
      }
      TcxCustomGridHitTest* After = Info()->GetHitTest({Row->Bounds.Left + Indent, (B.Top + B.Bottom) / 2});
      ASSERT_NE(After, nullptr);
      EXPECT_EQ(After->HitTestCode(), 101);
    }
    // A data row's cells start right of both indents; inside them it answers as the indent.
    TcxCustomGridRowViewInfo* Data = RowOf(2);
    ASSERT_NE(Data, nullptr);
    ASSERT_TRUE(Data->GridRecord()->IsData());
    EXPECT_EQ(Data->Cells(0)->Bounds.Left, RowsLeft + 2 * Indent);
    TcxCustomGridHitTest* InIndent = Info()->GetHitTest({RowsLeft + 2 * Indent - 1, Data->Bounds.Top + 2});
    ASSERT_NE(InIndent, nullptr);
    EXPECT_EQ(InIndent->HitTestCode(), 216);
    EXPECT_EQ(Info()->HeaderViewInfo()->Items(0)->Bounds.Width(), 2 * Indent + View->Columns(0)->Width());
    SavePng(Kind == lfStandard ? "indent-standard" : Kind == lfFlat ? "indent-flat" : "indent-ultraflat");
  }
  // The click goes to the button where the look draws it: its bottom right pixel closes the row.
  const TRect B = RowOf(1)->ExpandButtonBounds();
  H.Advance(1000);
  H.Click(ScreenOf({B.Right - 1, B.Bottom - 1}));
  H.RunUntilIdle();
  EXPECT_FALSE(View->ViewData()->Records(1)->Expanded());
}

TEST_F(GroupingTest, TheBoxStepsItsHeadersDownLikeStairs) {
  // Empty, the box is one hint row high: "Qq" in its font + 4 + 2, with 8 above and below.
  EXPECT_EQ(Box()->Bounds.Height(), Info()->Canvas()->FontHeight(Box()->Params.Font) + 4 + 2 + 16);
  SavePng("group-box-empty");
  DragHeaderToBox(2);
  DragHeaderToBox(1);
  View->Columns(3)->SetGroupIndex(2);
  H.RunUntilIdle();
  ASSERT_EQ(Box()->Count(), 3);
  SavePng("group-box-three");
  int Item = Info()->HeaderViewInfo()->ItemHeight();
  EXPECT_EQ(Box()->Bounds.Height(), Item / 2 * 4 + Item % 2 + 16);
  EXPECT_EQ(Info()->HeaderViewInfo()->Bounds.Top, Box()->Bounds.Bottom);
  for (int I = 0; I < 3; ++I) {
    TRect Cell = Box()->Items(I)->Bounds;
    EXPECT_EQ(Cell.Top, Box()->Bounds.Top + 8 + I * (Item / 2)) << I;
    EXPECT_EQ(Cell.Height(), Item) << I;
    // Each header is as wide as it needs to show its whole caption.
    TcxGridGroupByBoxColumnHeaderViewInfo* Header = Box()->Items(I);
    if (Header->Params.Font) Info()->Canvas()->SetFont(Header->Params.Font);
    EXPECT_GE(Header->GetTextAreaBounds().Width(), Info()->Canvas()->TextWidth(Header->Column()->Caption())) << I;
    if (I == 0) EXPECT_EQ(Cell.Left, Box()->Bounds.Left + 6);
    else EXPECT_EQ(Cell.Left, Box()->Items(I - 1)->Bounds.Right + 4) << I;
  }
  // An L-shaped line leads from the bottom of each header to the next one, none from the last.
  TRect First = Box()->Items(0)->Bounds, Last = Box()->Items(2)->Bounds;
  TColor Line = ColorToRGB(clBtnText) & 0xFFFFFF;
  EXPECT_EQ(H.Pixel(ScreenOf({First.Right - 8, First.Bottom + 1})) & 0xFFFFFF, Line);
  EXPECT_EQ(H.Pixel(ScreenOf({First.Right + 2, First.Bottom + 3})) & 0xFFFFFF, Line);
  EXPECT_NE(H.Pixel(ScreenOf({Last.Right - 8, Last.Bottom + 1})) & 0xFFFFFF, Line);
  // The box's own background answers as the group-by box.
  TcxCustomGridHitTest* Hit = Info()->GetHitTest({Box()->Bounds.Right - 5, Box()->Bounds.Top + 3});
  ASSERT_NE(Hit, nullptr);
  EXPECT_EQ(Hit->HitTestCode(), 201);
  EXPECT_NE(dynamic_cast<TcxGridGroupByBoxHitTest*>(Hit), nullptr);
}

TEST_F(GroupingTest, TheExpandButtonOfAGroupRowAnswersItsOwnHitTest) {
  View->Columns(2)->SetGroupIndex(0);
  H.RunUntilIdle();
  TcxCustomGridRowViewInfo* Row = RowOf(0);
  ASSERT_NE(Row, nullptr);
  TRect Button = Row->ExpandButtonBounds();
  auto* OnButton = dynamic_cast<TcxGridExpandButtonHitTest*>(Info()->GetHitTest({Button.Left + 4, Button.Top + 4}));
  ASSERT_NE(OnButton, nullptr);
  EXPECT_EQ(OnButton->HitTestCode(), 103);
  EXPECT_EQ(OnButton->GridRecord(), View->ViewData()->Records(0));
  // Beside the button the row is a plain record hit, and a click there opens nothing.
  TcxCustomGridHitTest* Beside = Info()->GetHitTest({Button.Right + 40, Button.Top + 4});
  ASSERT_NE(Beside, nullptr);
  EXPECT_EQ(Beside->HitTestCode(), 101);
  H.Advance(1000);
  H.Click(ScreenOf({Button.Right + 40, Button.Top + 4}));
  H.RunUntilIdle();
  EXPECT_FALSE(View->ViewData()->Records(0)->Expanded());
  H.Advance(1000);
  H.Click(CenterOf(Button));
  H.RunUntilIdle();
  EXPECT_TRUE(View->ViewData()->Records(0)->Expanded());
}

TEST_F(GroupingTest, HeaderClicksKeepTheGroupOrderAndAGroupedHeaderTurnsOnlyItsOwn) {
  TcxGridColumn *Name = View->Columns(1), *City = View->Columns(2), *Price = View->Columns(3);
  City->SetGroupIndex(0);
  H.RunUntilIdle();
  ASSERT_EQ(Box()->Count(), 1);
  ASSERT_EQ(City->SortOrder(), soAscending);
  const std::vector<String> Descending{"City : Xian", "City : Lhasa", "City : Guilin", "City : Beijing"};
  // The grouped header in the box turns the group order round.
  ClickBoxCell(0);
  EXPECT_EQ(City->SortOrder(), soDescending);
  EXPECT_EQ(GroupTexts(), Descending);
  // A plain click on another header sorts by it alone within the groups, which stay as
  // they were, also on the second click.
  ClickHeader(3);
  EXPECT_EQ(Price->SortOrder(), soAscending);
  EXPECT_EQ(City->SortOrder(), soDescending);
  ClickHeader(3);
  EXPECT_EQ(Price->SortOrder(), soDescending);
  EXPECT_EQ(City->SortOrder(), soDescending);
  EXPECT_EQ(GroupTexts(), Descending);
  View->ViewData()->Records(0)->SetExpanded(true);  // Xian: tours 1 and 5
  H.RunUntilIdle();
  EXPECT_EQ(CellText(1, 1), "Tour 5");
  EXPECT_EQ(CellText(2, 1), "Tour 1");
  // Turning the group order round again keeps the sorting inside the groups, whether the
  // header is clicked in the box or in the header row.
  ClickBoxCell(0);
  EXPECT_EQ(City->SortOrder(), soAscending);
  EXPECT_EQ(Price->SortOrder(), soDescending);
  ASSERT_NE(Info()->HeaderViewInfo()->FindItem(City), nullptr);
  ClickHeader(2);
  EXPECT_EQ(City->SortOrder(), soDescending);
  EXPECT_EQ(Price->SortOrder(), soDescending);
  ClickHeader(2, true);
  EXPECT_EQ(City->SortOrder(), soAscending);
  EXPECT_EQ(Price->SortOrder(), soDescending);
  // A plain click on a third header replaces the sorting inside the groups only.
  ClickHeader(1);
  EXPECT_EQ(Name->SortOrder(), soAscending);
  EXPECT_EQ(Price->SortOrder(), soNone);
  EXPECT_EQ(City->SortOrder(), soAscending);
  EXPECT_EQ(City->GroupIndex(), 0);
}

// Turning the group order round with one group open moves data rows to where group rows
// were: every row shows its own kind of record, as it does after any other rebuild.
TEST_F(GroupingTest, TurningTheGroupOrderRoundWithAGroupOpenShowsEveryRowAsItsKind) {
  Query->Close();
  Conn->Execute("insert into tours values (9, 'Tour 9', 'Xian', 900)");
  Query->Open();
  TcxGridColumn* City = View->Columns(2);
  City->SetGroupIndex(0);
  H.RunUntilIdle();
  View->ViewData()->Records(3)->SetExpanded(true);  // Xian: tours 1, 5 and 9
  H.RunUntilIdle();
  ASSERT_EQ(RowTexts(), (std::vector<String>{"City : Beijing", "City : Guilin", "City : Lhasa", "City : Xian", "Tour 1",
                                             "Tour 5", "Tour 9"}));
  City->SetSortOrder(soDescending);
  H.RunUntilIdle();
  EXPECT_EQ(RowTexts(), (std::vector<String>{"City : Xian", "Tour 1", "Tour 5", "Tour 9", "City : Lhasa",
                                             "City : Guilin", "City : Beijing"}));
  for (int Row = 0; Row < View->ViewData()->RecordCount(); ++Row) {
    SCOPED_TRACE(Row);
    ASSERT_NE(RowOf(Row), nullptr);
    EXPECT_EQ(RowOf(Row)->IsGroup(), Row == 0 || Row > 3);
  }
}

TEST_F(GroupingTest, TheFilterButtonOfAGroupedHeaderDropsTheColumnsValues) {
  TcxGridColumn* City = View->Columns(2);
  DragHeaderToBox(2);
  ASSERT_EQ(Box()->Count(), 1);
  TcxGridGroupByBoxColumnHeaderViewInfo* Cell = Box()->Items(0);
  ASSERT_TRUE(Cell->GetHasFilterButton());
  TRect Button = Cell->FilterButtonBounds();
  auto* Hit = dynamic_cast<TcxGridColumnHeaderFilterButtonHitTest*>(
      Info()->GetHitTest({(Button.Left + Button.Right) / 2, (Button.Top + Button.Bottom) / 2}));
  ASSERT_NE(Hit, nullptr);
  EXPECT_EQ(Hit->HitTestCode(), 204);
  EXPECT_EQ(Hit->Column, City);
  EXPECT_EQ(Hit->ColumnContainerKind, cckGroupByBox);
  // A click drops the list under the box's header and leaves the group order as it was.
  H.Advance(1000);
  H.Click(CenterOf(Button));
  H.RunUntilIdle();
  TcxGridFilterPopup* Popup = View->Controller()->FilterPopup();
  ASSERT_TRUE(Popup->IsVisible());
  EXPECT_EQ(Popup->OwnerButton(), Box()->Items(0)->FilterButton());
  EXPECT_EQ(City->SortOrder(), soAscending);
  EXPECT_EQ(View->Controller()->PressedColumn(), nullptr);
  TRect CellBounds = Box()->Items(0)->Bounds;
  EXPECT_EQ(Popup->BoundsRect().Right, ScreenOf({CellBounds.Right, 0}).X);
  EXPECT_GE(Popup->BoundsRect().Top, ScreenOf({0, Button.Bottom}).Y);
  EXPECT_EQ(Popup->ValueTexts()->IndexOf("Lhasa") >= 0, true);
  SavePng("group-box-filter-dropdown");
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(Popup->IsVisible());
  EXPECT_EQ(City->SortOrder(), soAscending);
}

// A grouped column still shown in the header row has a filter button in the box and one in
// its header: only the button whose list is open is drawn pressed.
TEST_F(GroupingTest, OnlyTheFilterButtonWhoseListIsOpenIsDrawnPressed) {
  View->OptionsCustomize()->ColumnHidingOnGrouping = false;
  TcxGridColumn* City = View->Columns(2);
  DragHeaderToBox(2);
  ASSERT_EQ(City->GroupIndex(), 0);
  ASSERT_TRUE(City->Visible());
  auto BoxButton = [&] { return Box()->Items(0)->FilterButtonBounds(); };
  auto HeaderButton = [&] { return Info()->HeaderViewInfo()->FindItem(City)->FilterButtonBounds(); };
  // The mouse rests away from the headers.
  H.MoveTo(CenterOf(RowOf(3)->Bounds));
  H.RunUntilIdle();
  const auto BoxNormal = PixelsOf(BoxButton()), HeaderNormal = PixelsOf(HeaderButton());
  struct Case {
    const char* Name;
    bool FromBox;
  } Cases[] = {{"dropped from the box", true}, {"dropped from the header", false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    H.Advance(1000);
    H.Click(CenterOf(C.FromBox ? BoxButton() : HeaderButton()));
    H.RunUntilIdle();
    TcxGridFilterPopup* Popup = View->Controller()->FilterPopup();
    ASSERT_TRUE(Popup->IsVisible());
    ASSERT_NE(Popup->OwnerButton(), nullptr);
    EXPECT_EQ(Popup->OwnerButton()->Column(), City);
    EXPECT_EQ(Popup->OwnerButton()->ColumnHeaderViewInfo()->ContainerKind(), C.FromBox ? cckGroupByBox : cckHeader);
    SavePng(C.FromBox ? "filter-button-pressed-in-box" : "filter-button-pressed-in-header");
    // The open button looks pressed, the other as it always does.
    EXPECT_NE(PixelsOf(BoxButton()) == BoxNormal, C.FromBox);
    EXPECT_NE(PixelsOf(HeaderButton()) == HeaderNormal, !C.FromBox);
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
    ASSERT_FALSE(Popup->IsVisible());
    H.MoveTo(CenterOf(RowOf(3)->Bounds));
    H.RunUntilIdle();
    EXPECT_EQ(PixelsOf(BoxButton()), BoxNormal);
    EXPECT_EQ(PixelsOf(HeaderButton()), HeaderNormal);
  }
}

// In a grouped view the grouped column shown in the rows is drawn as any other: the focused
// cell of the focused row shows the content colours (it shows the focus instead of the
// selection) while the row's other cells show the selection; without InvertSelect only the
// focused cell is drawn selected.
TEST_F(GroupingTest, TheFocusedCellOfTheGroupedColumnIsDrawnAsAnyFocusedCell) {
  View->OptionsCustomize()->ColumnHidingOnGrouping = false;
  TcxGridColumn* City = View->Columns(2);
  DragHeaderToBox(2);
  ASSERT_TRUE(City->Visible());
  View->ViewData()->ExpandAll();
  H.RunUntilIdle();
  ASSERT_FALSE(RowOf(0)->GridRecord()->IsData());
  ASSERT_TRUE(RowOf(1)->GridRecord()->IsData());
  const TColor Selection = View->GetPainter()->DefaultSelectionColor();
  const TColor Content = View->GetPainter()->DefaultContentColor();
  ASSERT_NE(Selection, Content);
  for (bool Invert : {true, false}) {
    SCOPED_TRACE(Invert ? "InvertSelect" : "no InvertSelect");
    View->OptionsSelection()->SetInvertSelect(Invert);
    H.Advance(1000);
    H.Click(CenterOf(RowOf(1)->FindCell(City)->Bounds));
    H.RunUntilIdle();
    ASSERT_EQ(View->Controller()->FocusedItem(), City);
    ASSERT_TRUE(RowOf(1)->GridRecord()->Focused());
    EXPECT_EQ(RowOf(1)->FindCell(City)->Params.Color, Invert ? Content : Selection);
    EXPECT_EQ(RowOf(1)->FindCell(View->Columns(1))->Params.Color, Invert ? Selection : Content);
  }
}

TEST_F(GroupingTest, TheExpandButtonLeavesTheFocusAndAnyButtonButTheMiddleOneFocusesAGroupRow) {
  View->Columns(2)->SetGroupIndex(0);
  H.RunUntilIdle();
  TcxGridTableController* C = View->Controller();
  auto FocusedText = [&] { return C->FocusedRecord() ? C->FocusedRecord()->GetGroupRowCaption() : String("(none)"); };
  auto ClickRow = [&](int ARow, TMouseButton AButton) {
    TcxCustomGridRowViewInfo* Row = RowOf(ARow);
    ASSERT_NE(Row, nullptr);
    H.Advance(1000);
    H.Click(ScreenOf({Row->ExpandButtonBounds().Right + 40, (Row->Bounds.Top + Row->Bounds.Bottom) / 2}), AButton);
    H.RunUntilIdle();
  };
  ClickRow(2, mbLeft);
  ASSERT_EQ(FocusedText(), "City : Lhasa");
  // Opening and closing Beijing by its button keeps the focus on Lhasa.
  for (bool Open : {true, false}) {
    H.Advance(1000);
    H.Click(CenterOf(RowOf(0)->ExpandButtonBounds()));
    H.RunUntilIdle();
    EXPECT_EQ(View->ViewData()->Records(0)->Expanded(), Open);
    EXPECT_EQ(FocusedText(), "City : Lhasa");
  }
  // The right button focuses a group row as the left one does; the middle one does not.
  ClickRow(1, mbRight);
  EXPECT_EQ(FocusedText(), "City : Guilin");
  // The button is no place to focus a row from: the right button there leaves the focus and
  // the row as they were.
  H.Advance(1000);
  H.Click(CenterOf(RowOf(2)->ExpandButtonBounds()), mbRight);
  H.RunUntilIdle();
  EXPECT_EQ(FocusedText(), "City : Guilin");
  EXPECT_FALSE(View->ViewData()->Records(2)->Expanded());
  ClickRow(3, mbMiddle);
  EXPECT_EQ(FocusedText(), "City : Guilin");
  EXPECT_FALSE(View->ViewData()->Records(3)->Expanded());
  // A double click beside the button focuses the row and opens it.
  H.Advance(1000);
  TcxCustomGridRowViewInfo* Xian = RowOf(3);
  H.DoubleClick(ScreenOf({Xian->ExpandButtonBounds().Right + 40, (Xian->Bounds.Top + Xian->Bounds.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(FocusedText(), "City : Xian");
  EXPECT_TRUE(View->ViewData()->Records(3)->Expanded());
}

TEST_F(GroupingTest, NumericPadStarOpensAGroupRowAndTheGroupsInsideIt) {
  View->Columns(2)->SetGroupIndex(0);
  View->Columns(1)->SetGroupIndex(1);
  H.RunUntilIdle();
  TcxGridTableController* C = View->Controller();
  Site()->SetFocus();
  C->SetFocusedRecordIndex(0);
  H.RunUntilIdle();
  auto Pad = [&](Word AKey, const char* AChar) {
    InputKey(AKey, true);
    InputText(AChar);
    InputKey(AKey, false);
    H.RunUntilIdle();
  };
  // "*" opens Beijing and the groups inside it: Beijing, Tour 4 and its record, Tour 8 and its.
  Pad(VK_MULTIPLY, "*");
  EXPECT_EQ(View->ViewData()->RecordCount(), 8);
  EXPECT_EQ(RowTexts()[1], "Name : Tour 4");
  EXPECT_TRUE(View->ViewData()->Records(1)->Expanded());
  EXPECT_TRUE(View->ViewData()->Records(3)->Expanded());
  // "-" closes it, "+" opens it again with the inner groups as they were.
  Pad(VK_SUBTRACT, "-");
  EXPECT_EQ(View->ViewData()->RecordCount(), 4);
  Pad(VK_ADD, "+");
  EXPECT_EQ(View->ViewData()->RecordCount(), 8);
}

// A group row is made anew as it opens, so the character of the pad's key is not held back
// for it: the incremental search takes it when it may search, and without that it opens no
// editor, a group row having no cells.
TEST_F(GroupingTest, TheCharacterOfAPadKeyOnAGroupRowGoesTheUsualWay) {
  Conn->Execute("update tours set Name = '+86 hotline' where Id = 5");  // in Xian
  Query->Close();
  Query->Open();
  View->OptionsData()->Editing = true;
  View->OptionsBehavior()->IncSearchItem = View->Columns(1);
  View->Columns(2)->SetGroupIndex(0);
  H.RunUntilIdle();
  TcxGridTableController* C = View->Controller();
  // Under cell selection the search runs in the focused column.
  View->Columns(1)->SetFocused(true);
  Site()->SetFocus();
  const struct {
    const char* Name;
    bool IncSearch;
    const char* Focused;  // the row focused afterwards
  } Cases[] = {
      {"searching", true, "+86 hotline"},
      {"not searching", false, "City : Xian"},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    View->OptionsBehavior()->IncSearch = K.IncSearch;
    View->ViewData()->CollapseAll(false);
    H.RunUntilIdle();
    ASSERT_EQ(RowTexts()[3], "City : Xian");
    C->SetFocusedRecordIndex(3);
    H.RunUntilIdle();
    InputKey(VK_ADD, true);
    InputText("+");
    InputKey(VK_ADD, false);
    H.RunUntilIdle();
    EXPECT_TRUE(View->ViewData()->Records(3)->Expanded());
    EXPECT_EQ(C->IsIncSearching(), K.IncSearch);
    EXPECT_EQ(C->IncSearchingText(), K.IncSearch ? "+" : "");
    ASSERT_GE(C->FocusedRecordIndex(), 0);
    EXPECT_EQ(RowTexts()[C->FocusedRecordIndex()], K.Focused);
    EXPECT_FALSE(C->EditingController()->IsEditing());
    EXPECT_FALSE(View->DataController()->IsEditing());
    C->CancelIncSearching();
  }
}

// A group row stands in front of its first record but is not that record: while the record
// is edited only its data row says so, in the indicator as well.
TEST_F(GroupingTest, OnlyTheDataRowOfTheEditedRecordShowsTheEditingMark) {
  View->Columns(2)->SetGroupIndex(0);
  H.RunUntilIdle();
  View->ViewData()->Records(0)->SetExpanded(true);
  H.RunUntilIdle();
  TcxCustomGridRecord* Group = View->ViewData()->Records(0);
  TcxCustomGridRecord* First = View->ViewData()->Records(1);
  ASSERT_FALSE(Group->IsData());
  ASSERT_TRUE(First->IsData());
  ASSERT_EQ(Group->GetRecordIndex(), First->GetRecordIndex());
  View->DataController()->ChangeFocusedRowIndex(1);
  View->DataController()->Edit();
  H.RunUntilIdle();
  ASSERT_TRUE(View->DataController()->IsEditing());
  Group = View->ViewData()->Records(0);
  First = View->ViewData()->Records(1);
  EXPECT_TRUE(First->IsEditing());
  EXPECT_FALSE(Group->IsEditing());
  EXPECT_EQ(View->ViewData()->EditingRecord(), First);
  ASSERT_NE(RowOf(0), nullptr);
  ASSERT_NE(RowOf(1), nullptr);
  EXPECT_EQ(RowOf(1)->IndicatorItem->GetIndicatorKind(), rikEditing);
  EXPECT_EQ(RowOf(0)->IndicatorItem->GetIndicatorKind(), rikEmpty);
  View->DataController()->Cancel();
}

}  // namespace
