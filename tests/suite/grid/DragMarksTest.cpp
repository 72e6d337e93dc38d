// What the operator sees while dragging inside a view: the picture of the dragged header
// under the mouse, the green arrows at the drop place, both kept over every repaint and
// every step of drag scrolling, and gone after Esc. Driven through the window system's
// mouse and key messages, checked on the screen's pixels.
#include "GridFixture.h"
#include "platform/gfx/Themes.h"
#include "suite/editors/cxTextEdit.h"

namespace {

using gridtest::GridFixture;

class DragMarksTest : public GridFixture {
protected:
  void SetUp() override {
    MakeGrid(8);
    H.Advance(1000);
  }
  TRect HeaderOf(int AColumn) const { return Info()->HeaderViewInfo()->FindItem(View->Columns(AColumn))->Bounds; }
  TcxGridColumnHeaderMovingObject* Moving() const {
    return dynamic_cast<TcxGridColumnHeaderMovingObject*>(View->Controller()->DragAndDropObject());
  }
  void MoveTo(TPoint ASitePoint) {
    H.MoveTo(ScreenOf(ASitePoint));
    H.RunUntilIdle();
  }
  // Whether the arrow in AArrow (on the screen) shows beside the picture dragged now.
  bool GreenAt(const TRect& AArrow) { return ArrowShows(AArrow, Moving() ? Moving()->ImageBounds() : TRect()); }
  std::uint32_t ColourAt(TPoint ASitePoint) { return H.Pixel(ScreenOf(ASitePoint)) & 0xFFFFFF; }
};

TEST_F(DragMarksTest, ThePictureFollowsTheMouseAndTheArrowsStandAtTheDropPlaceOverEveryRepaint) {
  const TRect Id = HeaderOf(0);
  const TPoint Grip{Id.Left + 6, Id.Top + 4};
  H.Press(ScreenOf(Grip));
  // Over the rows, far below the header: no drop place, the picture alone.
  const TPoint Away{HeaderOf(2).Left + 20, Info()->RecordsViewInfo()->Bounds.Top + 90};
  const TPoint RightOfPicture{Away.X - 6 + Id.Width() - 6, Away.Y - 4 + Id.Height() / 2};
  const std::uint32_t RowColour = ColourAt(RightOfPicture);
  MoveTo({Grip.X + 10, Grip.Y + 30});
  MoveTo(Away);
  TcxGridColumnHeaderMovingObject* Object = Moving();
  ASSERT_NE(Object, nullptr);
  EXPECT_TRUE(View->Controller()->IsDragging());
  // The point pressed stays under the mouse: the picture is the header's size, placed so.
  EXPECT_EQ(Object->ImagePlace(), ScreenOf({Away.X - 6, Away.Y - 4}));
  EXPECT_EQ(Object->ImageBounds(),
            ScreenRectOf(Rect(Away.X - 6, Away.Y - 4, Away.X - 6 + Id.Width(), Away.Y - 4 + Id.Height())));
  EXPECT_EQ(ColourAt(RightOfPicture), ColorToRGB(clBtnFace) & 0xFFFFFF);
  EXPECT_NE(ColourAt(RightOfPicture), RowColour);
  EXPECT_EQ(Object->DestinationKind(), cckNone);
  EXPECT_EQ(Object->GetDragAndDropCursor(false), crcxGridNoDrop);

  // Into the gap before "Price": the arrows point at its left edge, above and below.
  const TPoint Gap{HeaderOf(3).Left + 4, (HeaderOf(3).Top + HeaderOf(3).Bottom) / 2};
  MoveTo(Gap);
  SavePng("drag-picture-and-arrows");
  ASSERT_TRUE(Object->IsValidDestination());
  const TRect Below = Object->GetArrowBounds(3);
  EXPECT_EQ(Below,
            ScreenRectOf(Rect(HeaderOf(3).Left - 5, HeaderOf(3).Bottom, HeaderOf(3).Left + 6, HeaderOf(3).Bottom + 9)));
  EXPECT_TRUE(GreenAt(Below));
  // The old place of the picture shows the rows again.
  EXPECT_EQ(ColourAt(RightOfPicture), RowColour);
  // A repaint of the whole view takes the marks off and puts them back.
  Site()->Invalidate();
  H.RunUntilIdle();
  EXPECT_FALSE(Object->Dirty());
  EXPECT_TRUE(GreenAt(Below));

  // Onto its own place: no arrows.
  MoveTo({Id.Left + 4, Gap.Y});
  EXPECT_FALSE(Object->IsValidDestination());
  EXPECT_FALSE(GreenAt(Below));
  // Back to the gap and Esc: the picture and the arrows go, nothing moved.
  MoveTo(Gap);
  ASSERT_TRUE(GreenAt(Below));
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(View->Controller()->IsDragging());
  EXPECT_FALSE(GreenAt(Below));
  EXPECT_EQ(View->Controller()->MovingColumn(), nullptr);
  H.Release(ScreenOf(Gap));
  H.RunUntilIdle();
  EXPECT_EQ(View->Columns(0)->VisibleIndex(), 0);
}

// With the header row at the top of the view, as in every list window, the arrow pointing
// down at the drop place stands above the view, over what lies there, not over the header;
// what it covered is back once the drag is over.
TEST_F(DragMarksTest, AtTheTopOfTheViewTheDownArrowStandsAboveTheViewAndLeavesNothingBehind) {
  const TRect Id = HeaderOf(0), Price = HeaderOf(3);
  TcxGridColumn* Dragged = View->Columns(0);
  ASSERT_EQ(Price.Top, Info()->Bounds.Top);  // the header row is the view's first
  const TRect Above = ScreenRectOf(Rect(Price.Left - 5, Price.Top - 9, Price.Left + 6, Price.Top));
  ASSERT_LE(Above.Bottom, ScreenOf(TPoint{0, Info()->Bounds.Top}).Y);
  const std::vector<std::uint32_t> Before = ScreenPixelsOf(Above);
  const TPoint Grip{Id.Left + 6, Id.Top + 4};
  H.Press(ScreenOf(Grip));
  MoveTo({Grip.X + 10, Grip.Y + 30});
  const TPoint Gap{Price.Left + 4, (Price.Top + Price.Bottom) / 2};
  MoveTo(Gap);
  TcxGridColumnHeaderMovingObject* Object = Moving();
  ASSERT_NE(Object, nullptr);
  ASSERT_TRUE(Object->IsValidDestination());
  EXPECT_TRUE(Object->ArrowsShown());
  EXPECT_TRUE(Object->ImageShown());
  EXPECT_EQ(Object->GetArrowBounds(1), Above);
  SavePng("drag-arrow-above-the-view");
  EXPECT_TRUE(GreenAt(Above));
  // Inside the view, at the top of "Price", is the picture, no arrow.
  EXPECT_FALSE(ArrowShows(ScreenRectOf(Rect(Price.Left - 5, Price.Top, Price.Left + 6, Price.Top + 9)), TRect()));
  EXPECT_TRUE(GreenAt(Object->GetArrowBounds(3)));
  // Onto its own place and back: the arrows go and come again above the view.
  MoveTo({Id.Left + 4, Gap.Y});
  EXPECT_FALSE(Object->ArrowsShown());
  EXPECT_EQ(ScreenPixelsOf(Above), Before);
  MoveTo(Gap);
  EXPECT_TRUE(GreenAt(Above));
  H.Release(ScreenOf(Gap));
  H.RunUntilIdle();
  EXPECT_EQ(Dragged->VisibleIndex(), 2);
  EXPECT_EQ(ScreenPixelsOf(Above), Before);
}

// The picture follows the mouse out of the view over the customization form, a window of
// its own, at every step under the mouse: moved a little it overlaps where it was, moved
// far it does not, and either way what it leaves shows the form as it was. Once the drag
// is over the form looks as before.
TEST_F(DragMarksTest, ThePictureFollowsTheMouseOverTheCustomizationFormAndGivesItBack) {
  View->Controller()->SetCustomization(true);
  H.RunUntilIdle();
  TcxGridTableCustomizationForm* Customization = View->Controller()->CustomizationForm();
  ASSERT_NE(Customization, nullptr);
  const TRect Id = HeaderOf(0);
  const std::vector<std::uint32_t> AtRest = PixelsOf(Id);
  const TPoint Grip{Id.Left + 6, Id.Top + 4};
  H.Press(ScreenOf(Grip));
  H.RunUntilIdle();
  const TRect FormRect = Customization->BoundsRect();
  const std::vector<std::uint32_t> FormBefore = ScreenPixelsOf(FormRect);
  MoveTo({Grip.X + 10, Grip.Y + 30});
  const TPoint Base{FormRect.Left + 20, FormRect.Top + 60};
  const TPoint Steps[] = {Base,
                          {Base.X + 3, Base.Y + 2},
                          {Base.X - 4, Base.Y + 5},
                          {Base.X + 2, Base.Y - 6},
                          {Base.X + 40, Base.Y + 90},
                          {Base.X + 39, Base.Y + 91}};
  for (const TPoint& Step : Steps) {
    SCOPED_TRACE(testing::Message() << "mouse at " << Step.X << ", " << Step.Y);
    H.MoveTo(Step);
    H.RunUntilIdle();
    TcxGridColumnHeaderMovingObject* Object = Moving();
    ASSERT_NE(Object, nullptr);
    EXPECT_EQ(Object->DestinationKind(), cckCustomizationForm);
    const TRect Picture = Rect(Step.X - 6, Step.Y - 4, Step.X - 6 + Id.Width(), Step.Y - 4 + Id.Height());
    ASSERT_EQ(Object->ImageBounds(), Picture);
    TRect Inside;
    ASSERT_TRUE(IntersectRect(Inside, Picture, FormRect) && Inside == Picture);
    EXPECT_EQ(ScreenPixelsOf(Picture), AtRest);
    const std::vector<std::uint32_t> Now = ScreenPixelsOf(FormRect);
    int Changed = 0;
    for (int Y = FormRect.Top; Y < FormRect.Bottom; ++Y)
      for (int X = FormRect.Left; X < FormRect.Right; ++X) {
        const size_t At = size_t(Y - FormRect.Top) * size_t(FormRect.Width()) + size_t(X - FormRect.Left);
        Changed += !PtInRect(Picture, {X, Y}) && Now[At] != FormBefore[At];
      }
    EXPECT_EQ(Changed, 0);
    if (&Step == &Steps[2]) SavePng("drag-picture-over-customization-form");
  }
  // The list under the picture paints anew in another colour: the picture stays on top,
  // and what it gives back at the end is the list as it looks now.
  TcxGridTableColumnsListBox* List = Customization->ColumnsListBox();
  const TRect Picture = Moving()->ImageBounds();
  TRect ListRect = List->ClientRect();
  const TPoint ListOrigin = List->ClientToScreen(TPoint{0, 0});
  OffsetRect(ListRect, ListOrigin.X, ListOrigin.Y);
  TRect Under;
  ASSERT_TRUE(IntersectRect(Under, Picture, ListRect) && Under == Picture);
  const TColor ListColor = List->Color();
  List->SetColor(clYellow);
  H.RunUntilIdle();
  SavePng("drag-picture-over-repainted-list");
  EXPECT_EQ(ScreenPixelsOf(Picture), AtRest);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(View->Controller()->IsDragging());
  const std::vector<std::uint32_t> Left = ScreenPixelsOf(Picture);
  EXPECT_EQ(std::count(Left.begin(), Left.end(), ColorToRGB(clYellow) & 0xFFFFFF), std::ptrdiff_t(Left.size()));
  List->SetColor(ListColor);
  H.RunUntilIdle();
  EXPECT_EQ(ScreenPixelsOf(FormRect), FormBefore);
  H.Release(Steps[5]);
  H.RunUntilIdle();
  EXPECT_TRUE(View->Columns(0)->Visible());
  EXPECT_EQ(View->Columns(0)->VisibleIndex(), 0);
  View->Controller()->SetCustomization(false);
  H.RunUntilIdle();
}

// A view freed while one of its headers is dragged (its window closed with the button
// still down) ends the drag as not dropped, before its columns go, and the arrow it drew
// above the view leaves the screen as it was.
TEST_F(DragMarksTest, AViewFreedWhileAHeaderIsDraggedEndsTheDragAndGivesTheScreenBack) {
  const TRect Id = HeaderOf(0), Price = HeaderOf(3);
  const TRect Above = ScreenRectOf(Rect(Price.Left - 5, Price.Top - 9, Price.Left + 6, Price.Top));
  const std::vector<std::uint32_t> Before = ScreenPixelsOf(Above);
  const TPoint Grip{Id.Left + 6, Id.Top + 4};
  H.Press(ScreenOf(Grip));
  MoveTo({Grip.X + 10, Grip.Y + 30});
  const TPoint Gap = ScreenOf({Price.Left + 4, (Price.Top + Price.Bottom) / 2});
  H.MoveTo(Gap);
  H.RunUntilIdle();
  ASSERT_NE(Moving(), nullptr);
  ASSERT_TRUE(Moving()->ArrowsShown());
  ASSERT_NE(ScreenPixelsOf(Above), Before);
  delete View;
  View = nullptr;
  H.RunUntilIdle();
  EXPECT_EQ(ScreenPixelsOf(Above), Before);
  H.Release(Gap);
  H.RunUntilIdle();
}

// The picture under the mouse is the dragged header itself as the view draws it at rest:
// its caption with its sorting mark and its filter button, not pressed although the
// button that drags it is down.
TEST_F(DragMarksTest, ThePictureIsTheDraggedHeaderAsTheViewDrawsItAtRest) {
  View->Columns(1)->SetSortOrder(soAscending);
  H.RunUntilIdle();
  const TRect Name = HeaderOf(1);
  const std::vector<std::uint32_t> AtRest = PixelsOf(Name);
  const TPoint Grip{Name.Left + 6, Name.Top + 4};
  H.Press(ScreenOf(Grip));
  MoveTo({Grip.X + 10, Grip.Y + 30});
  const TPoint Away{Name.Left + 6, Info()->RecordsViewInfo()->Bounds.Top + 90};
  MoveTo(Away);
  TcxGridColumnHeaderMovingObject* Object = Moving();
  ASSERT_NE(Object, nullptr);
  const TRect Picture = Object->ImageBounds();
  ASSERT_EQ(Picture, ScreenRectOf(Rect(Name.Left, Away.Y - 4, Name.Right, Away.Y - 4 + Name.Height())));
  SavePng("drag-picture-sorted");
  EXPECT_EQ(ScreenPixelsOf(Picture), AtRest);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  H.Release(ScreenOf(Away));
  H.RunUntilIdle();
  EXPECT_EQ(View->Columns(1)->VisibleIndex(), 1);
}

TEST_F(DragMarksTest, TheArrowsFollowTheColumnsWhileTheDragScrollsThem) {
  View->Columns(2)->SetWidth(400);  // wider than the view
  H.RunUntilIdle();
  View->Controller()->SetLeftPos(120);
  H.RunUntilIdle();
  ASSERT_EQ(View->Controller()->LeftPos(), 120);
  // "City" dragged to the left edge of the rows just under the header, where the columns
  // scroll back and the header row still takes the column.
  const TRect City = HeaderOf(2);
  const TRect Client = Info()->ClientBounds();
  ASSERT_GT(City.Right, Client.Left + 100);
  H.Press(CenterOf(City));
  const TPoint NearLeft{Client.Left + 5, City.Bottom + 5};
  MoveTo({(City.Left + City.Right) / 2 - 20, NearLeft.Y});
  MoveTo(NearLeft);
  TcxGridColumnHeaderMovingObject* Object = Moving();
  ASSERT_NE(Object, nullptr);
  ASSERT_EQ(View->Controller()->DragScrollDirection(), 1);
  for (int Step = 0; Step < 20 && View->Controller()->LeftPos() > 0; ++Step) {
    const int Before = View->Controller()->LeftPos();
    H.Advance(35);
    H.RunUntilIdle();
    ASSERT_LT(View->Controller()->LeftPos(), Before);
    // After every step the drop place and its arrows are those of the columns now there.
    TcxGridHeaderViewInfo* Header = Info()->HeaderViewInfo();
    if (Object->IsValidDestination() && Object->DestinationZone() < Header->Count()) {
      const int Edge = std::max(int(Header->Items(Object->DestinationZone())->Bounds.Left), int(Info()->Bounds.Left));
      EXPECT_EQ(Object->GetArrowBounds(3).Left, ScreenOf({Edge - 5, 0}).X) << Step;
      EXPECT_EQ(Object->GetArrowBounds(1).Left, ScreenOf({Edge - 5, 0}).X) << Step;
      // (The arrow under the header lies under the wide picture, drawn over the arrows.)
      EXPECT_TRUE(Object->ArrowsShown()) << Step;
      EXPECT_TRUE(GreenAt(Object->GetArrowBounds(1))) << Step;
    }
  }
  EXPECT_EQ(View->Controller()->LeftPos(), 0);
  // Scrolled to the start, the mouse is over the first column: before it is a valid place.
  EXPECT_EQ(Object->DestinationZone(), 0);
  ASSERT_TRUE(Object->IsValidDestination());
  EXPECT_TRUE(GreenAt(Object->GetArrowBounds(1)));
  SavePng("drag-scrolled-arrows");
  TcxGridColumn* Dragged = View->Columns(2);
  H.Release(ScreenOf(NearLeft));
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->DragScrollDirection(), 0);
  EXPECT_EQ(Dragged->VisibleIndex(), 0);
}

TEST_F(DragMarksTest, WhileAHeaderIsDraggedTheHeadersItPassesAreNotHot) {
  SetThemeActive(true);
  Grid->LookAndFeel()->SetNativeStyle(true);
  H.RunUntilIdle();
  ASSERT_TRUE(View->GetPainter()->HotTracksHeaders());
  const TRect Name = HeaderOf(1);
  H.Press(CenterOf(HeaderOf(0)));
  MoveTo({HeaderOf(0).Right + 5, (Name.Top + Name.Bottom) / 2});
  MoveTo({(Name.Left + Name.Right) / 2, (Name.Top + Name.Bottom) / 2});
  ASSERT_TRUE(View->Controller()->IsDragging());
  EXPECT_NE(View->Controller()->HotColumn(), View->Columns(1));
  H.Key(VK_ESCAPE);
  H.Release(CenterOf(Name));
  H.RunUntilIdle();
  // Once the drag is over the header under the mouse is hot again.
  MoveTo({(Name.Left + Name.Right) / 2 + 3, (Name.Top + Name.Bottom) / 2});
  EXPECT_EQ(View->Controller()->HotColumn(), View->Columns(1));
  Grid->LookAndFeel()->SetNativeStyle(false);
  SetThemeActive(false);
}

TEST_F(DragMarksTest, ADragClosesTheEditorKeepingItsValueAndAlwaysShowEditorReopensIt) {
  View->OptionsData()->Editing = true;
  View->OptionsBehavior()->AlwaysShowEditor = true;
  TcxGridEditingController* EC = View->Controller()->EditingController();
  TcxGridColumn* Name = View->Columns(1);
  TcxGridColumn* City = View->Columns(2);
  H.Click(CenterOf(RowOf(1)->Cells(1)->Bounds));
  H.RunUntilIdle();
  ASSERT_TRUE(EC->IsEditing());
  H.Type("Dali");
  H.RunUntilIdle();
  // "City" dragged in front of "Id": while it is dragged no editor stands in the view.
  H.Advance(1000);
  H.Press(CenterOf(HeaderOf(2)));
  MoveTo({HeaderOf(1).Left + 10, (HeaderOf(0).Top + HeaderOf(0).Bottom) / 2});
  MoveTo({HeaderOf(0).Left + 4, (HeaderOf(0).Top + HeaderOf(0).Bottom) / 2});
  ASSERT_TRUE(View->Controller()->IsDragging());
  EXPECT_FALSE(EC->IsEditing());
  EXPECT_EQ(View->ViewData()->Records(1)->DisplayTexts(Name->Index()), "Dali");
  H.Release(ScreenOf({HeaderOf(0).Left + 4, (HeaderOf(0).Top + HeaderOf(0).Bottom) / 2}));
  H.RunUntilIdle();
  ASSERT_EQ(City->VisibleIndex(), 0);
  // The focused cell, now third, has its editor again, showing what was typed.
  ASSERT_TRUE(EC->IsEditing());
  EXPECT_EQ(EC->EditingItem(), Name);
  EXPECT_EQ(static_cast<TcxCustomTextEdit*>(EC->Edit())->Text(), "Dali");
  const TRect Cell = RowOf(1)->FindCell(Name)->Bounds;
  EXPECT_GE(EC->Edit()->Left(), Cell.Left);
  EXPECT_LE(EC->Edit()->Left() + EC->Edit()->Width(), Cell.Right);
}

}  // namespace
