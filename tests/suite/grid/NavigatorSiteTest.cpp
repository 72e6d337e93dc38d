// The data navigator beside the horizontal scroll bar of a table view, and the scroll bars a
// view's site may show.
#include <gtest/gtest.h>

#include "suite/foundation/cxControls.h"
#include "tests/suite/grid/GridFixture.h"

using namespace gridtest;

namespace {

class NavigatorSiteTest : public GridFixture {
protected:
  void ShowNavigator(int AOffset = 50) {
    View->OptionsView()->SetNavigator(true);
    View->OptionsView()->SetNavigatorOffset(AOffset);
    H.RunUntilIdle();
  }
  TcxNavigatorViewInfo* Navigator() const { return Info()->NavigatorViewInfo(); }
  // The bounds of the button with that default index.
  TRect ButtonBounds(int AIndex) const {
    for (int I = 0; I < Navigator()->Count(); ++I)
      if (Navigator()->Items(I).Button->StandardIndex() == AIndex) return Navigator()->Items(I).Bounds;
    ADD_FAILURE() << "no button " << AIndex;
    return TRect();
  }
  int Focused() const { return View->Controller()->FocusedRecordIndex(); }
};

TEST_F(NavigatorSiteTest, TheSiteSitsLeftOfTheHorizontalBarWithItsOffsetFree) {
  MakeGrid();
  View->Columns(1)->SetWidth(400);  // wider than the view: the bar has work
  H.RunUntilIdle();
  EXPECT_FALSE(View->OptionsView()->Navigator());
  EXPECT_EQ(View->OptionsView()->NavigatorOffset(), 50);
  // Without the navigator the bar starts at the client's left edge.
  ASSERT_TRUE(Site()->HScrollBar()->Visible());
  const int BarLeft = Site()->HScrollBar()->Left();
  for (int Offset : {50, 10, 0}) {
    SCOPED_TRACE(Offset);
    ShowNavigator(Offset);
    TcxNavigatorSiteViewInfo* S = Info()->NavigatorSiteViewInfo();
    ASSERT_TRUE(S->Visible);
    const TRect Client = Site()->GetClientBounds();
    TcxControlScrollBar* Bar = Site()->HScrollBar();
    ASSERT_TRUE(Bar->Visible());
    // The site fills the bar's row from the client's left edge; the bar starts where it ends.
    EXPECT_EQ(S->Bounds.Left, Client.Left);
    EXPECT_EQ(S->Bounds.Top, Client.Bottom);
    EXPECT_EQ(S->Bounds.Height(), Bar->Height());
    EXPECT_EQ(Bar->Left(), S->Bounds.Right);
    EXPECT_EQ(Bar->Left(), BarLeft + S->Bounds.Width());
    // The buttons take the site's left part, the offset stays free before the bar.
    ASSERT_EQ(Navigator()->Count(), NavigatorButtonCount);
    EXPECT_EQ(Navigator()->Items(0).Bounds.Left, S->Bounds.Left);
    EXPECT_EQ(Navigator()->Items(Navigator()->Count() - 1).Bounds.Right, S->Bounds.Right - Offset);
    EXPECT_EQ(S->Bounds.Width(), Info()->NavigatorWidth() + Offset);
    EXPECT_GT(Info()->NavigatorWidth(), 0);
  }
  View->OptionsView()->SetNavigatorOffset(-5);
  EXPECT_EQ(View->OptionsView()->NavigatorOffset(), 0);
  // Switched off, the bar has its row back.
  View->OptionsView()->SetNavigator(false);
  H.RunUntilIdle();
  EXPECT_FALSE(Info()->NavigatorSiteViewInfo()->Visible);
  EXPECT_EQ(Site()->HScrollBar()->Left(), BarLeft);
}

TEST_F(NavigatorSiteTest, TheBarStaysForTheNavigatorWhenNothingScrolls) {
  MakeGrid();
  View->OptionsView()->SetColumnAutoWidth(true);
  H.RunUntilIdle();
  EXPECT_FALSE(Site()->HScrollBar()->Visible());
  ShowNavigator();
  ASSERT_TRUE(Site()->HScrollBar()->Visible());
  EXPECT_FALSE(Site()->HScrollBar()->Enabled());
  EXPECT_TRUE(Info()->NavigatorSiteViewInfo()->Visible);
  // The rows end above the navigator's row.
  EXPECT_LE(Info()->Bounds.Bottom, Info()->NavigatorSiteViewInfo()->Bounds.Top);
}

TEST_F(NavigatorSiteTest, ClickingTheButtonsMovesTheFocusedRecord) {
  MakeGrid(40);
  ShowNavigator();
  Site()->Repaint();
  H.RunUntilIdle();
  ASSERT_EQ(Focused(), 0);
  const int Page = View->Controller()->VisibleRecordCount();
  ASSERT_GT(Page, 1);
  struct Case {
    int Button;
    int Expected;
  } Cases[] = {{NBDI_NEXT, 1},  {NBDI_NEXT, 2},           {NBDI_PRIOR, 1}, {NBDI_LAST, 39},
               {NBDI_PRIOR, 38}, {NBDI_FIRST, 0}, {NBDI_NEXTPAGE, -1}, {NBDI_PRIORPAGE, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Button);
    const int Before = Focused();
    const TRect R = ButtonBounds(C.Button);
    auto* Hit = Info()->GetHitTest(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    ASSERT_NE(Hit, nullptr);
    EXPECT_EQ(Hit->HitTestCode(), 104);
    H.Click(CenterOf(R));
    H.RunUntilIdle();
    if (C.Expected >= 0)
      EXPECT_EQ(Focused(), C.Expected);
    else
      EXPECT_GT(Focused(), Before + 1);  // a page on
  }
  EXPECT_EQ(View->DataController()->GetFocusedRowIndex(), Focused());
}

TEST_F(NavigatorSiteTest, TheMovingButtonsSelectTheRecordTheyFocusAlone) {
  MakeGrid();
  View->OptionsSelection()->SetMultiSelect(true);
  H.RunUntilIdle();
  TcxCustomDataController* DC = View->DataController();
  struct Case {
    int Button, Start, Focused;
  };
  const Case Cases[] = {{NBDI_FIRST, 5, 0},  {NBDI_PRIOR, 5, 4}, {NBDI_NEXT, 5, 6},
                        {NBDI_LAST, 5, 39},  {NBDI_NEXTPAGE, 0, -1}, {NBDI_PRIORPAGE, 39, -1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Button);
    View->Controller()->SetFocusedRecordIndex(C.Start);
    DC->ClearSelection();
    DC->ChangeRowSelection(1, true);
    DC->ChangeRowSelection(C.Start, true);
    View->DoAction(C.Button);
    H.RunUntilIdle();
    const int Now = Focused();
    if (C.Focused >= 0) {
      EXPECT_EQ(Now, C.Focused);
    }
    EXPECT_NE(Now, C.Start);
    // The record now focused is the only one selected.
    EXPECT_EQ(DC->GetSelectedCount(), 1);
    EXPECT_TRUE(DC->IsRowSelected(Now));
  }
}

TEST_F(NavigatorSiteTest, ButtonsAtTheEndsAreDisabledAndDoNothing) {
  MakeGrid(5);
  ShowNavigator();
  Site()->Repaint();
  H.RunUntilIdle();
  ASSERT_EQ(Focused(), 0);
  auto EnabledOf = [&](int AIndex) {
    for (int I = 0; I < Navigator()->Count(); ++I)
      if (Navigator()->Items(I).Button->StandardIndex() == AIndex) return Navigator()->Items(I).Enabled;
    return true;
  };
  EXPECT_FALSE(EnabledOf(NBDI_FIRST));
  EXPECT_FALSE(EnabledOf(NBDI_PRIOR));
  EXPECT_TRUE(EnabledOf(NBDI_NEXT));
  // The grid's data is read-only here: no inserting, deleting or editing.
  EXPECT_FALSE(EnabledOf(NBDI_INSERT));
  EXPECT_FALSE(EnabledOf(NBDI_DELETE));
  H.Click(CenterOf(ButtonBounds(NBDI_PRIOR)));
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), 0);
  // Moving with the keys refreshes the buttons too.
  View->Controller()->FocusLastRecord();
  H.RunUntilIdle();
  EXPECT_TRUE(EnabledOf(NBDI_PRIOR));
  EXPECT_FALSE(EnabledOf(NBDI_NEXT));
  EXPECT_FALSE(EnabledOf(NBDI_LAST));
  H.Click(CenterOf(ButtonBounds(NBDI_NEXT)));
  H.RunUntilIdle();
  EXPECT_EQ(Focused(), 4);
}

TEST_F(NavigatorSiteTest, TheMouseHotTracksButtonsAndNavigatorHintsShowTheirTexts) {
  MakeGrid(10);
  ShowNavigator();
  Site()->Repaint();
  H.RunUntilIdle();
  int NextItem = -1;
  for (int I = 0; I < Navigator()->Count(); ++I)
    if (Navigator()->Items(I).Button->StandardIndex() == NBDI_NEXT) NextItem = I;
  ASSERT_GE(NextItem, 0);
  for (bool Hints : {false, true}) {
    SCOPED_TRACE(Hints);
    View->OptionsBehavior()->NavigatorHints = Hints;
    H.MoveTo(CenterOf(ButtonBounds(NBDI_NEXT)));
    H.RunUntilIdle();
    EXPECT_EQ(Navigator()->HotIndex(), NextItem);
    EXPECT_EQ(Navigator()->GetButtonState(NextItem), cxbsHot);
    H.Advance(600);
    H.RunUntilIdle();
    EXPECT_EQ(Navigator()->ShownHint(), Hints ? String("Next record") : String());
    // Over the rows the button goes cold and the hint goes away.
    H.MoveTo(CenterOf(RowOf(3)->Bounds));
    H.RunUntilIdle();
    EXPECT_EQ(Navigator()->HotIndex(), -1);
    EXPECT_EQ(Navigator()->ShownHint(), String());
  }
}

TEST_F(NavigatorSiteTest, RenderedWithItsNavigator) {
  MakeGrid(40);
  ShowNavigator();
  H.Click(CenterOf(ButtonBounds(NBDI_NEXT)));
  H.RunUntilIdle();
  Site()->Repaint();
  H.RunUntilIdle();
  SavePng("grid-navigator");
  // The site's free offset is drawn in the button face colour, not left to the rows.
  const TRect S = Info()->NavigatorSiteViewInfo()->Bounds;
  const TPoint Gap = ScreenOf({S.Right - 25, (S.Top + S.Bottom) / 2});
  EXPECT_EQ(H.Pixel(Gap), H.Pixel(ScreenOf({S.Right - 5, S.Top + 2})));
  EXPECT_NE(H.Pixel(Gap), H.Pixel(CenterOf(RowOf(1)->Bounds)));
  // The buttons show their glyphs: the middle of the Next arrow is not the face colour.
  int NextItem = -1;
  for (int I = 0; I < Navigator()->Count(); ++I)
    if (Navigator()->Items(I).Button->StandardIndex() == NBDI_NEXT) NextItem = I;
  ASSERT_GE(NextItem, 0);
  const TRect G = Navigator()->GlyphRect(NextItem, cxbsNormal);
  EXPECT_NE(H.Pixel(ScreenOf({G.Left + 5, G.Top + 5})), H.Pixel(Gap));
}

// Which scroll bars a view's site may show.
TEST_F(NavigatorSiteTest, ScrollBarsOptionDecidesWhichBarsTheSiteShows) {
  MakeGrid(40);
  View->Columns(1)->SetWidth(400);  // wider than the view: both bars have work
  H.RunUntilIdle();
  EXPECT_EQ(View->OptionsView()->ScrollBars(), ssBoth);
  struct Case {
    TScrollStyle Style;
    bool Horz, Vert;
  } Cases[] = {{ssNone, false, false}, {ssVertical, false, true}, {ssHorizontal, true, false}, {ssBoth, true, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Style));
    View->OptionsView()->SetScrollBars(C.Style);
    H.RunUntilIdle();
    EXPECT_EQ(View->OptionsView()->ScrollBars(), C.Style);
    EXPECT_EQ(Site()->ScrollBars(), C.Style);
    EXPECT_EQ(Site()->HScrollBar()->Visible(), C.Horz);
    EXPECT_EQ(Site()->VScrollBar()->Visible(), C.Vert);
  }
  // Without a horizontal bar there is no row for the navigator.
  View->OptionsView()->SetScrollBars(ssNone);
  ShowNavigator();
  EXPECT_FALSE(Info()->NavigatorSiteViewInfo()->Visible);
  EXPECT_EQ(Info()->GetHitTest(TPoint{5, Site()->ClientHeight() - 3})->HitTestCode() == 104, false);
}

TEST_F(NavigatorSiteTest, AssigningViewOptionsCopiesScrollBarsAndNavigator) {
  MakeGrid(5);
  TcxGridTableView* Other = TcxCustomGridView::Create<TcxGridTableView>();
  Other->OptionsView()->SetScrollBars(ssVertical);
  Other->OptionsView()->SetNavigator(true);
  Other->OptionsView()->SetNavigatorOffset(12);
  View->OptionsView()->Assign(Other->OptionsView());
  EXPECT_EQ(View->OptionsView()->ScrollBars(), ssVertical);
  EXPECT_TRUE(View->OptionsView()->Navigator());
  EXPECT_EQ(View->OptionsView()->NavigatorOffset(), 12);
  // Another kind of grid options copies nothing and raises nothing.
  EXPECT_NO_THROW(View->OptionsView()->Assign(Other->OptionsSelection()));
  EXPECT_EQ(View->OptionsView()->ScrollBars(), ssVertical);
  delete Other;
}

}  // namespace
