// The data navigator beside the horizontal scroll bar of a table view, and the scroll bars a
// view's site may show.
#include <gtest/gtest.h>

#include "platform/gfx/Themes.h"
#include "platform/rtl/DialogService.h"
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

// A change of the buttons that leaves the navigator its size only repaints it; one that
// needs more room lays the view out again.
TEST_F(NavigatorSiteTest, AButtonChangeLaysTheViewOutOnlyWhenTheNavigatorNeedsAnotherSize) {
  MakeGrid(5);
  ShowNavigator();
  TcxNavigatorControlButtons* Buttons = View->NavigatorButtons();
  TcxNavigatorButton* Refresh = Buttons->Buttons(NBDI_REFRESH);
  Refresh->SetVisible(false);
  H.RunUntilIdle();
  const int Width = Info()->NavigatorWidth();
  int Layouts = 0;
  Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView* AView) { Layouts += AView == View; };
  const TRect Next = ButtonBounds(NBDI_NEXT);
  const auto Enabled = PixelsOf(Next);
  Buttons->Buttons(NBDI_NEXT)->SetEnabled(false);
  H.RunUntilIdle();
  EXPECT_EQ(Layouts, 0);
  EXPECT_EQ(Info()->NavigatorWidth(), Width);
  EXPECT_NE(PixelsOf(Next), Enabled);  // drawn disabled all the same
  Refresh->SetVisible(true);
  H.RunUntilIdle();
  EXPECT_GT(Layouts, 0);
  EXPECT_GT(Info()->NavigatorWidth(), Width);
  Grid->OnLayoutChanged = nullptr;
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

// The editing buttons act on the focused record through the view: Edit opens the focused
// cell's editor on a record in editing, Post writes what was typed and posts the record,
// Cancel throws the typing away, Insert starts a new record, Delete asks once, through the
// view's own confirmation (the grid's buttons do not ask again), and the bookmark pair
// returns to the record saved.
TEST_F(NavigatorSiteTest, TheEditingButtonsEditPostCancelInsertDeleteAndBookmark) {
  MakeGrid(8);
  View->OptionsData()->Editing = true;
  View->OptionsData()->Inserting = true;
  View->OptionsData()->Deleting = true;
  ShowNavigator();
  Site()->Repaint();
  H.RunUntilIdle();
  EXPECT_FALSE(View->NavigatorButtons()->ConfirmDelete());
  TcxCustomDataController* DC = View->DataController();
  TcxGridEditingController* EC = View->Controller()->EditingController();
  auto Press = [&](int AButton) {
    H.Advance(1000);
    H.Click(CenterOf(ButtonBounds(AButton)));
    H.RunUntilIdle();
  };
  auto TypeIntoEditor = [&](const String& AText) {
    ASSERT_NE(EC->Edit(), nullptr);
    H.Key(VK_END);
    H.Type(AText);
    H.RunUntilIdle();
  };
  View->Controller()->SetFocusedRecordIndex(1);
  View->Controller()->SetFocusedItem(View->Columns(1));
  H.RunUntilIdle();

  Press(NBDI_EDIT);
  EXPECT_TRUE(DC->IsEditing());
  ASSERT_TRUE(EC->IsEditing());
  EXPECT_EQ(EC->EditingItem(), View->Columns(1));
  TypeIntoEditor("X");
  Press(NBDI_POST);
  EXPECT_FALSE(DC->IsEditing());
  EXPECT_EQ(Query->State(), dsBrowse);
  EXPECT_EQ(CellText(1, 1), "Tour 2X");

  Press(NBDI_EDIT);
  TypeIntoEditor("Y");
  Press(NBDI_CANCEL);
  EXPECT_FALSE(DC->IsEditing());
  EXPECT_EQ(Query->State(), dsBrowse);
  EXPECT_EQ(CellText(1, 1), "Tour 2X");

  Press(NBDI_INSERT);
  EXPECT_TRUE(DC->IsEditing());
  EXPECT_EQ(Query->State(), dsInsert);
  Press(NBDI_CANCEL);
  EXPECT_EQ(Query->State(), dsBrowse);
  EXPECT_EQ(DC->GetRecordCount(), 8);

  {
    View->Controller()->SetFocusedRecordIndex(1);
    H.RunUntilIdle();
    TScriptedDialogService Dialogs;
    Dialogs.Answer(IDOK);
    Press(NBDI_DELETE);
    EXPECT_TRUE(Dialogs.Failures().empty());
    ASSERT_EQ(Dialogs.Calls().size(), 1u);
    EXPECT_EQ(Dialogs.Calls()[0].Text, "Delete record?");
    EXPECT_EQ(DC->GetRecordCount(), 7);
    EXPECT_EQ(CellText(1, 1), "Tour 3");
  }

  View->Controller()->SetFocusedRecordIndex(2);
  H.RunUntilIdle();
  Press(NBDI_SAVEBOOKMARK);
  EXPECT_TRUE(View->IsBookmarkAvailable());
  View->Controller()->SetFocusedRecordIndex(5);
  H.RunUntilIdle();
  Press(NBDI_GOTOBOOKMARK);
  EXPECT_EQ(Focused(), 2);
}

// Under the native look the grid's buttons are themed push buttons drawn a pixel larger than
// their records, so their rims fall outside and the row is one strip of faces; nothing of
// them reaches over the rows above the navigator's row.
TEST_F(NavigatorSiteTest, TheNativeLookJoinsThemedFacesInsideTheNavigator) {
  MakeGrid(40);
  ShowNavigator();
  SetThemeActive(true);
  Grid->LookAndFeel()->SetNativeStyle(true);
  H.MoveTo({600, 500});
  H.RunUntilIdle();
  const TRect Nav = Info()->GetNavigatorBounds();
  auto LineAbove = [&] {
    Site()->Repaint();
    H.RunUntilIdle();
    std::vector<std::uint32_t> Out;
    for (int X = Nav.Left; X < Nav.Right; ++X) Out.push_back(H.Pixel(ScreenOf({X, Nav.Top - 1})) & 0xFFFFFF);
    return Out;
  };
  // The grid's own line above the row, with no button to reach over it.
  TcxNavigatorControlButtons* Buttons = View->NavigatorButtons();
  for (int I = 0; I < NavigatorButtonCount; ++I) Buttons->Buttons(I)->SetVisible(false);
  const std::vector<std::uint32_t> Plain = LineAbove();
  for (int I = 0; I < NavigatorButtonCount; ++I) Buttons->Buttons(I)->SetVisible(true);
  EXPECT_EQ(LineAbove(), Plain);
  SavePng("grid-navigator-native");

  int NextItem = -1;
  for (int I = 0; I < Navigator()->Count(); ++I)
    if (Navigator()->Items(I).Button->StandardIndex() == NBDI_NEXT) NextItem = I;
  ASSERT_GE(NextItem, 0);
  const TRect R = Navigator()->Items(NextItem).Bounds;
  const TRect Painted = Navigator()->PaintBounds(NextItem, cxbsNormal);
  EXPECT_EQ(Painted, Rect(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1));
  TBitmap Face(Painted.Width(), Painted.Height());
  ASSERT_TRUE(DrawThemeBackground(OpenThemeData("Button"), Face.Canvas()->Handle(), 1, 1,
                                  Rect(0, 0, Painted.Width(), Painted.Height())));
  // Around the glyph the whole record, its edges included, is the larger face.
  const TRect G = Navigator()->GlyphRect(NextItem, cxbsNormal);
  int Differing = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X)
      if (!PtInRect(G, TPoint{X, Y}))
        Differing += (H.Pixel(ScreenOf({X, Y})) & 0xFFFFFF) !=
                     (ColorToRGB(Face.Canvas()->Pixels(X - Painted.Left, Y - Painted.Top)) & 0xFFFFFF);
  EXPECT_EQ(Differing, 0);
  Grid->LookAndFeel()->SetNativeStyle(false);
  SetThemeActive(false);
}

// The Edit button edits only where a cell may start an edit: a data set read outside sync
// mode lets no cell start one, so the grid does not offer editing and the button does nothing.
TEST_F(NavigatorSiteTest, EditingIsOfferedOnlyWhereACellMayStartAnEdit) {
  MakeGrid(5);
  View->OptionsData()->Editing = true;
  ShowNavigator();
  TcxGridTableController* C = View->Controller();
  C->SetFocusedRecordIndex(1);
  C->SetFocusedItem(View->Columns(1));
  H.RunUntilIdle();
  const struct {
    bool SyncMode, Editable;
  } Cases[] = {{true, true}, {false, false}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.SyncMode);
    View->DataController()->DataModeController()->SetSyncMode(K.SyncMode);
    H.RunUntilIdle();
    ASSERT_EQ(C->FocusedItem(), View->Columns(1));
    EXPECT_EQ(C->CanEdit(), K.Editable);
    EXPECT_EQ(Grid->CanEdit(), K.Editable);
    H.Advance(1000);
    H.Click(CenterOf(ButtonBounds(NBDI_EDIT)));
    H.RunUntilIdle();
    EXPECT_EQ(C->EditingController()->IsEditing(), K.Editable);
    C->EditingController()->HideEdit(false);
    View->DataController()->Cancel();
    H.RunUntilIdle();
  }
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
  // The navigator stands in the horizontal bar's row. Without that bar the window has no
  // such row: nothing of the navigator is drawn or reached by the mouse, and the window looks
  // as it does without one.
  for (TScrollStyle Style : {ssNone, ssVertical}) {
    SCOPED_TRACE(int(Style));
    View->OptionsView()->SetNavigator(false);
    View->OptionsView()->SetScrollBars(Style);
    H.RunUntilIdle();
    const TRect Client = Site()->GetClientBounds();
    const TRect Bottom{Client.Left, Client.Bottom - 4, Client.Right, Client.Bottom};
    const std::vector<std::uint32_t> Without = PixelsOf(Bottom);
    ShowNavigator();
    EXPECT_FALSE(Site()->HScrollBar()->Visible());
    TcxNavigatorSiteViewInfo* S = Info()->NavigatorSiteViewInfo();
    EXPECT_TRUE(S->Visible);
    EXPECT_EQ(Site()->GetClientBounds(), Client);
    for (int X = Client.Left; X < Client.Right; X += 5) {
      TcxCustomGridHitTest* Hit = Info()->GetHitTest(TPoint{X, Client.Bottom - 1});
      EXPECT_TRUE(!Hit || Hit->HitTestCode() != 104) << X;
    }
    EXPECT_EQ(PixelsOf(Bottom), Without);
  }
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

// Options taken from another view go through their setters: what is already so changes
// nothing (no new layout), what differs is copied and laid out.
TEST_F(NavigatorSiteTest, ViewOptionsEqualToTheOnesAssignedLeaveTheLayoutAlone) {
  MakeGrid(5);
  std::unique_ptr<TcxGridTableView> Other{TcxCustomGridView::Create<TcxGridTableView>()};
  Other->OptionsView()->Assign(View->OptionsView());
  H.RunUntilIdle();
  // A size change lays the whole grid out (no view named), a layout change the view.
  int Layouts = 0;
  Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView* AView) { Layouts += !AView || AView == View; };
  View->OptionsView()->Assign(Other->OptionsView());
  H.RunUntilIdle();
  EXPECT_EQ(Layouts, 0);
  TcxGridTableOptionsView* O = Other->OptionsView();
  O->SetFooter(true);
  O->SetGridLines(glHorizontal);
  O->SetHeaderHeight(30);
  O->SetIndicatorWidth(20);
  O->SetRowSeparatorWidth(3);
  O->SetCellAutoHeight(true);
  O->SetExpandButtonsForEmptyDetails(false);
  View->OptionsView()->Assign(O);
  H.RunUntilIdle();
  EXPECT_GT(Layouts, 0);
  TcxGridTableOptionsView* V = View->OptionsView();
  EXPECT_TRUE(V->Footer());
  EXPECT_EQ(V->GridLines(), glHorizontal);
  EXPECT_EQ(V->HeaderHeight(), 30);
  EXPECT_EQ(V->IndicatorWidth(), 20);
  EXPECT_EQ(V->RowSeparatorWidth(), 3);
  EXPECT_TRUE(V->CellAutoHeight());
  EXPECT_FALSE(V->ExpandButtonsForEmptyDetails());
  EXPECT_EQ(Info()->HeaderViewInfo()->Height(), 30);
  Grid->OnLayoutChanged = nullptr;
}

}  // namespace
