// The grid control, its change queue and its levels: defaults, the merging of queued
// changes, focus hand-over between views, and the notifications of the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "suite/editors-extra/cxDBNavigator.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridTableView.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/grid/PublishedCompare.h"

namespace {

// A change that writes its name into a log when applied.
class TLogChange : public TcxCustomGridChange {
public:
  TLogChange(std::vector<String>& ALog, String AName, String ACoveredBy = "", bool AQueueable = true)
      : FLog(ALog), FName(std::move(AName)), FCoveredBy(std::move(ACoveredBy)), FQueueable(AQueueable) {}
  void Apply() override { FLog.push_back(FName); }
  bool SameAs(TcxCustomGridChange* AChange) override {
    auto* C = dynamic_cast<TLogChange*>(AChange);
    return C && C->FName == FName;
  }
  bool IsCoveredBy(TcxCustomGridChange* AChange) override {
    auto* C = dynamic_cast<TLogChange*>(AChange);
    return C && !FCoveredBy.empty() && C->FName == FCoveredBy;
  }
  bool IsQueueable() override { return FQueueable; }

private:
  std::vector<String>& FLog;
  String FName, FCoveredBy;
  bool FQueueable;
};

class GridControlTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(50, 50, 450, 350));
  TcxGrid* Grid = nullptr;
  std::vector<String> Log;
  std::vector<TcxCustomGridView*> Views;  // freed before the grid, as the application does
  std::vector<TcxGridLevel*> Levels;

  void SetUp() override {
    Grid = new TcxGrid(Form.get());
    Grid->AfterConstruction();
    Grid->SetParent(Form.get());
  }
  void TearDown() override {
    for (TcxCustomGridView* V : Views) delete V;
    for (TcxGridLevel* L : Levels) delete L;
  }
  TcxGridTableView* AddTopView() {
    auto* View = TcxCustomGridView::Create<TcxGridTableView>();
    TcxGridLevel* Level = Grid->RootLevel()->Add();
    Level->SetGridView(View);
    Views.push_back(View);
    Levels.push_back(Level);
    return View;
  }
  // A shown form with a top view of two records in the grid and an edit box beside it that
  // can take the keyboard from the view's window.
  std::pair<TcxGridTableView*, TEdit*> ShowAViewBesideAnEdit() {
    Grid->SetBounds(10, 10, 300, 250);
    TcxGridTableView* View = AddTopView();
    View->CreateColumn()->SetCaption("Name");
    View->DataController()->SetRecordCount(2);
    auto* Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(320, 10, 60, 21);
    Form->Show();
    H.RunUntilIdle();
    return {View, Other};
  }
};

TEST_F(GridControlTest, ANewGridHasItsDefaults) {
  EXPECT_EQ(Grid->Width(), 250);
  EXPECT_EQ(Grid->Height(), 200);
  EXPECT_EQ(Grid->BorderStyle(), cxcbsDefault);
  EXPECT_TRUE(Grid->DragOpening());
  EXPECT_EQ(Grid->DragOpeningWaitTime(), 500);
  EXPECT_TRUE(Grid->TabStop());
  EXPECT_FALSE(Grid->MayFocus());
  ASSERT_NE(Grid->RootLevel(), nullptr);
  EXPECT_EQ(Grid->RootLevel()->Options()->DetailFrameWidth(), 0);
  EXPECT_EQ(Grid->RootLevel()->Options()->DetailTabsPosition(), dtpNone);
  EXPECT_EQ(Grid->ActiveTabLevel(), nullptr);
  EXPECT_EQ(Grid->FocusedView(), nullptr);
  Grid->SetDragOpeningWaitTime(-5);
  EXPECT_EQ(Grid->DragOpeningWaitTime(), 0);
  // A level of its own gets the default detail frame of other levels.
  TcxGridLevel Level;
  EXPECT_EQ(Level.Options()->DetailFrameWidth(), 1);
  Level.SetMaxDetailHeight(-3);
  EXPECT_EQ(Level.MaxDetailHeight(), 0);
}

// Only the grid's own root level is a root: a level built on its own before it is added
// (as a form file or code builds a detail tree) is not, so its children stay details and
// its frame width streams against a detail level's default. Only a tab can be the active
// level: the root is shown (it holds the tabs) but never active, nor is a detail.
TEST_F(GridControlTest, OnlyTheGridsRootLevelIsRootAndOnlyItsChildrenAreTabs) {
  auto* Lone = new TcxGridLevel(Form.get());
  TcxGridLevel* Child = Lone->Add();
  Levels.push_back(Child);
  Levels.push_back(Lone);
  TcxGridLevel* Top = Grid->RootLevel()->Add();
  TcxGridLevel* Detail = Top->Add();
  Levels.push_back(Detail);
  Levels.push_back(Top);
  ASSERT_EQ(Grid->ActiveTabLevel(), Top);
  struct Case {
    const char* Name;
    TcxGridLevel* Level;
    bool Root, IsTop, Active, Shown;
  };
  auto Check = [](const std::vector<Case>& ACases) {
    for (const Case& C : ACases) {
      SCOPED_TRACE(C.Name);
      EXPECT_EQ(C.Level->IsRoot(), C.Root);
      EXPECT_EQ(C.Level->IsTop(), C.IsTop);
      EXPECT_EQ(C.Level->IsActive(), C.Active);
      EXPECT_EQ(C.Level->Active(), C.Active);
      EXPECT_EQ(C.Level->IsShown(), C.Shown);
    }
  };
  Check({{"the grid's root", Grid->RootLevel(), true, false, false, true},
         {"a level added to the root", Top, false, true, true, true},
         {"a detail of the active tab", Detail, false, false, false, true},
         {"a level not added", Lone, false, false, false, true},
         {"a child of a level not added", Child, false, false, false, true}});
  // A frame width of 0 is the root's default only.
  Lone->Options()->SetDetailFrameWidth(0);
  PPropInfo Width = GetPropInfo(Lone->Options(), "DetailFrameWidth");
  ASSERT_NE(Width, nullptr);
  EXPECT_TRUE(IsStoredProp(Lone->Options(), Width));
  EXPECT_FALSE(IsStoredProp(Grid->RootLevel()->Options(), Width));

  // Added to the grid, the level becomes a tab and its child stays its detail; the first
  // tab stays the active one, so the new tab and its detail are not shown.
  Lone->SetParent(Grid->RootLevel());
  Check({{"the added level", Lone, false, true, false, false}, {"its child", Child, false, false, false, false}});
  // Asking the root to stop being active changes nothing: it never was.
  Grid->RootLevel()->SetActive(false);
  EXPECT_EQ(Grid->ActiveTabLevel(), Top);
  Lone->SetActive(true);
  Check({{"the root, another tab active", Grid->RootLevel(), true, false, false, true},
         {"the tab made active", Lone, false, true, true, true},
         {"the tab left", Top, false, true, false, false},
         {"the left tab's detail", Detail, false, false, false, false}});
}

TEST_F(GridControlTest, QueuedChangesAreMergedAtTheLastEndUpdate) {
  struct Case {
    const char* Name;
    std::vector<std::pair<String, String>> Changes;  // name, covered by
    std::vector<String> Expected;
  } Cases[] = {
      {"duplicates run once, at the first's place", {{"a", ""}, {"b", ""}, {"a", ""}, {"a", ""}}, {"a", "b"}},
      {"a later change covers an earlier one", {{"view", "grid"}, {"grid", ""}}, {"grid"}},
      {"an earlier change never covers a later one", {{"grid", ""}, {"view", "grid"}}, {"grid", "view"}},
      {"covering reaches past other changes", {{"x", "z"}, {"y", ""}, {"z", ""}}, {"y", "z"}},
  };
  for (const Case& C : Cases) {
    Log.clear();
    Grid->BeginUpdate();
    for (auto& [Name, CoveredBy] : C.Changes) Grid->AddChange(new TLogChange(Log, Name, CoveredBy));
    EXPECT_TRUE(Log.empty()) << C.Name;
    Grid->EndUpdate();
    EXPECT_EQ(Log, C.Expected) << C.Name;
    EXPECT_EQ(Grid->PendingChangeCount(), 0) << C.Name;
  }
}

TEST_F(GridControlTest, LockCountingCancellingAndUnqueueableChanges) {
  // Unlocked, a change runs at once.
  Grid->AddChange(new TLogChange(Log, "now"));
  EXPECT_EQ(Log, std::vector<String>{"now"});
  // Nested: only the outermost EndUpdate runs the queue.
  Log.clear();
  Grid->BeginUpdate();
  Grid->BeginUpdate();
  Grid->AddChange(new TLogChange(Log, "a"));
  Grid->AddChange(new TLogChange(Log, "data", "", false));  // never queued
  EXPECT_EQ(Log, std::vector<String>{"data"});
  Grid->EndUpdate();
  EXPECT_EQ(Grid->PendingChangeCount(), 1);
  Grid->EndUpdate();
  EXPECT_EQ(Log, (std::vector<String>{"data", "a"}));
  // EndUpdate without BeginUpdate does nothing.
  Grid->EndUpdate();
  EXPECT_EQ(Grid->UpdateLockCount(), 0);
  // CancelUpdate reaching 0 drops the queue unexecuted.
  Log.clear();
  Grid->BeginUpdate();
  Grid->AddChange(new TLogChange(Log, "dropped"));
  Grid->CancelUpdate();
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Grid->PendingChangeCount(), 0);
}

TEST_F(GridControlTest, LayoutRequestsOfViewsAreMergedBeforeTheyRun) {
  TcxGridTableView* View = AddTopView();
  Form->Show();
  H.RunUntilIdle();
  std::vector<TcxCustomGridView*> Layouts;
  Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView* V) { Layouts.push_back(V); };
  // Unlocked: at once, one notification.
  View->LayoutChanged();
  EXPECT_EQ(Layouts, std::vector<TcxCustomGridView*>{View});
  // Three requests of one view: one layout.
  Layouts.clear();
  Grid->BeginUpdate();
  for (int I = 0; I < 3; ++I) View->LayoutChanged();
  EXPECT_TRUE(Layouts.empty());
  Grid->EndUpdate();
  EXPECT_EQ(Layouts, std::vector<TcxCustomGridView*>{View});
  // A view's layout followed by the whole grid's: only the grid's.
  Layouts.clear();
  Grid->BeginUpdate();
  View->LayoutChanged();
  Grid->LayoutChanged();
  Grid->EndUpdate();
  EXPECT_EQ(Layouts, std::vector<TcxCustomGridView*>{nullptr});
  // The whole grid's followed by a view's: both, in that order.
  Layouts.clear();
  Grid->BeginUpdate();
  Grid->LayoutChanged();
  View->LayoutChanged();
  Grid->EndUpdate();
  EXPECT_EQ(Layouts, (std::vector<TcxCustomGridView*>{nullptr, View}));
  Grid->OnLayoutChanged = nullptr;
}

TEST_F(GridControlTest, ChangeClassesMergeByTheirOwnRules) {
  TcxGridTableView* View = AddTopView();
  TcxGridLayoutChange ViewLayout(View), GridLayout(nullptr);
  TcxGridSizeChange ViewSize(View, false, false), ViewSizeOnly(View, true, false), GridSize(nullptr, false, false);
  TcxGridViewChange Repaint(View, Rect(0, 0, 5, 5)), OtherRect(View, Rect(5, 5, 9, 9));
  TcxGridDataChange Data(View);
  EXPECT_TRUE(ViewLayout.IsCoveredBy(&GridLayout));
  EXPECT_TRUE(ViewLayout.IsCoveredBy(&GridSize));
  EXPECT_FALSE(ViewLayout.IsCoveredBy(&ViewSize));  // a later change of the same view does not cover it
  EXPECT_FALSE(GridLayout.IsCoveredBy(&ViewLayout));
  EXPECT_FALSE(ViewSize.IsCoveredBy(&GridSize));  // only a data change of the same view covers it
  EXPECT_TRUE(ViewSize.IsCoveredBy(&Data));
  EXPECT_FALSE(ViewSize.IsCoveredBy(&ViewLayout));
  TcxGridSizeChange ViewSizePreserving(View, false, true);
  EXPECT_TRUE(ViewSize.SameAs(&ViewSizePreserving));  // the master-cache flag is not compared
  EXPECT_FALSE(ViewSize.SameAs(&ViewSizeOnly));
  EXPECT_FALSE(Repaint.IsDroppableDuplicate());
  EXPECT_TRUE(Repaint.SameAs(&OtherRect));  // equal, yet both run (not droppable)
  EXPECT_FALSE(Data.IsQueueable());
  TcxGridRecordChange Record(View, nullptr, 3);
  EXPECT_TRUE(Record.IsCoveredBy(&Data));
  EXPECT_TRUE(Record.IsCoveredBy(&ViewLayout));
  EXPECT_FALSE(Record.IsCoveredBy(&GridLayout));  // only changes naming the same view
  TcxGridRecordChange OtherRecord(View, nullptr, 4);
  EXPECT_FALSE(Record.SameAs(&OtherRecord));
}

TEST_F(GridControlTest, TheFirstTopLevelIsActiveAndItsViewFocused) {
  std::vector<std::pair<TcxCustomGridView*, TcxCustomGridView*>> FocusChanges;
  Grid->OnFocusedViewChanged = [&](TcxCustomGrid*, TcxCustomGridView* P, TcxCustomGridView* N) {
    FocusChanges.push_back({P, N});
  };
  TcxGridTableView* First = AddTopView();
  EXPECT_EQ(Grid->ActiveTabLevel(), Levels[0]);
  EXPECT_EQ(Grid->FocusedView(), First);
  EXPECT_TRUE(First->GetFocused());
  EXPECT_EQ(First->Grid(), Grid);
  EXPECT_EQ(Grid->ViewCount(), 0);  // a view attached in code does not join Views
  TcxGridTableView* Second = AddTopView();
  EXPECT_EQ(Grid->ActiveTabLevel(), Levels[0]);
  EXPECT_EQ(Grid->FocusedView(), First);
  // A view whose level is hidden is never focused.
  Levels[1]->SetVisible(false);
  Second->SetFocused(true);
  EXPECT_EQ(Grid->FocusedView(), First);
  // Hiding the focused view's level hands the focus to the first view that can take it.
  Levels[1]->SetVisible(true);
  Levels[0]->SetVisible(false);
  EXPECT_EQ(Grid->ActiveTabLevel(), Levels[1]);
  EXPECT_EQ(Grid->FocusedView(), Second);
  Levels[1]->SetVisible(false);
  EXPECT_EQ(Grid->ActiveTabLevel(), nullptr);
  EXPECT_EQ(Grid->FocusedView(), nullptr);
  ASSERT_FALSE(FocusChanges.empty());
  EXPECT_EQ(FocusChanges.front(), std::make_pair(static_cast<TcxCustomGridView*>(nullptr),
                                                 static_cast<TcxCustomGridView*>(First)));
  EXPECT_EQ(FocusChanges.back().second, nullptr);
  Grid->OnFocusedViewChanged = nullptr;
}

// A view moved to another level leaves its first level empty and keeps the focus; hiding the
// active top level activates the first visible one, even one before it.
TEST_F(GridControlTest, AMovedViewKeepsTheFocusAndAHiddenTabGivesWayToTheFirst) {
  TcxGridTableView* First = AddTopView();
  AddTopView();
  TcxGridLevel* Empty = Grid->RootLevel()->Add();
  Levels.push_back(Empty);
  ASSERT_EQ(Grid->FocusedView(), First);
  Empty->SetGridView(First);
  EXPECT_EQ(Levels[0]->GridView(), nullptr);
  EXPECT_EQ(Empty->GridView(), First);
  EXPECT_EQ(First->Level(), Empty);
  EXPECT_EQ(Grid->FocusedView(), First);
  EXPECT_EQ(Grid->ActiveTabLevel(), Empty);
  Empty->SetVisible(false);
  EXPECT_EQ(Grid->ActiveTabLevel(), Levels[0]);
  EXPECT_FALSE(Empty->IsActive());
}

// The window of a view hidden while it holds the keyboard focus stays in the grid, out of
// sight at left 30000, until the focus has moved on to the view that follows; then it leaves
// the grid. The focus never leaves the grid on the way.
TEST_F(GridControlTest, AViewHiddenWithTheFocusKeepsItUntilTheNextViewTakesIt) {
  Grid->SetBounds(10, 10, 300, 250);
  TcxGridTableView* First = AddTopView();
  TcxGridTableView* Second = AddTopView();
  for (TcxGridTableView* V : {First, Second}) {
    V->CreateColumn()->SetCaption("Name");
    V->DataController()->SetRecordCount(3);
  }
  auto* Other = new TButton(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(320, 10, 60, 25);
  Form->Show();
  H.RunUntilIdle();
  TcxGridSite* FirstSite = First->GetSite();
  FirstSite->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(FirstSite->Focused());
  int GridExits = 0;
  Grid->OnExit = [&](TObject*) { ++GridExits; };
  struct Seen {
    int Left;
    TWinControl* Parent;
  };
  std::vector<Seen> AtExit;
  FirstSite->OnExit = [&](TObject*) { AtExit.push_back({FirstSite->Left(), FirstSite->Parent()}); };
  // The hidden view's window gives the focus up parked out of sight, still in the grid.
  Levels[0]->SetVisible(false);
  H.RunUntilIdle();
  ASSERT_EQ(AtExit.size(), 1u);
  EXPECT_EQ(AtExit[0].Left, TcxGridSite::ParkedLeft);
  EXPECT_EQ(AtExit[0].Parent, Grid);
  // Then the next view has the focus and the hidden one's window is out of the grid.
  EXPECT_EQ(Grid->FocusedView(), Second);
  EXPECT_TRUE(Second->GetSite()->Focused());
  EXPECT_EQ(FirstSite->Parent(), nullptr);
  EXPECT_EQ(GridExits, 0);
  // Shown again, the view's window is back in the grid in its place.
  Levels[0]->SetVisible(true);
  Grid->SetActiveTabLevel(Levels[0]);
  H.RunUntilIdle();
  EXPECT_EQ(FirstSite->Parent(), Grid);
  EXPECT_TRUE(FirstSite->Visible());
  EXPECT_LT(FirstSite->Left(), Grid->Width());
  FirstSite->OnExit = nullptr;
  Grid->OnExit = nullptr;
}

// Columns made in code: the first one shown takes the focus of a view that has none; later
// ones leave the focused column as it is.
TEST_F(GridControlTest, TheFirstColumnMadeTakesTheFocusOfAViewThatHasNone) {
  TcxGridTableView* View = AddTopView();
  ASSERT_EQ(View->Controller()->FocusedItem(), nullptr);
  TcxGridColumn* First = View->CreateColumn();
  EXPECT_EQ(View->Controller()->FocusedItem(), First);
  TcxGridColumn* Second = View->CreateColumn();
  EXPECT_EQ(View->Controller()->FocusedItem(), First);
  Second->SetFocused(true);
  View->CreateColumn();
  EXPECT_EQ(View->Controller()->FocusedItem(), Second);
}

// The top levels' tabs: making another one active tells OnActiveTabChanged which; asking for
// none falls back to the first visible level, and where that one is already active nothing
// changes and nothing is told.
TEST_F(GridControlTest, AnotherTopTabTellsItsLevelAndNoneFallsBackToTheFirst) {
  Grid->SetBounds(10, 10, 300, 250);
  TcxGridTableView* First = AddTopView();
  TcxGridTableView* Second = AddTopView();
  Grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
  Form->Show();
  H.RunUntilIdle();
  ASSERT_EQ(Grid->ActiveTabLevel(), Levels[0]);
  std::vector<TcxGridLevel*> Told;
  Grid->OnActiveTabChanged = [&](TcxCustomGrid* Sender, TcxGridLevel* ALevel) {
    EXPECT_EQ(Sender, Grid);
    Told.push_back(ALevel);
  };
  struct Step {
    const char* Name;
    TcxGridLevel* Asked;
    TcxGridLevel* Active;
    std::vector<TcxGridLevel*> Told;
    TcxCustomGridView* Focused;
  } Steps[] = {{"the second tab", Levels[1], Levels[1], {Levels[1]}, Second},
               {"the same tab again", Levels[1], Levels[1], {}, Second},
               {"none while the second is active", nullptr, Levels[0], {Levels[0]}, First},
               {"none while the first is active", nullptr, Levels[0], {}, First}};
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    Told.clear();
    Grid->SetActiveTabLevel(S.Asked);
    H.RunUntilIdle();
    EXPECT_EQ(Grid->ActiveTabLevel(), S.Active);
    EXPECT_EQ(Told, S.Told);
    EXPECT_EQ(Grid->FocusedView(), S.Focused);
  }
  Grid->OnActiveTabChanged = nullptr;
}

// When the grid is left with no focused view while a view's window holds the keyboard (its
// only level hidden), the grid window takes the keyboard at once: keys no longer go to a view
// that is not the grid's focused one, and the focus never leaves the grid on the way.
TEST_F(GridControlTest, WithNoFocusedViewLeftTheGridItselfTakesTheFocus) {
  Grid->SetBounds(10, 10, 300, 250);
  TcxGridTableView* Only = AddTopView();
  Only->CreateColumn()->SetCaption("Name");
  Only->DataController()->SetRecordCount(2);
  Form->Show();
  H.RunUntilIdle();
  TcxGridSite* Site = Only->GetSite();
  int GridExits = 0;
  Grid->OnExit = [&](TObject*) { ++GridExits; };
  ASSERT_EQ(Grid->FocusedView(), Only);
  Site->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(Site->Focused());
  Levels[0]->SetVisible(false);
  // At once, not only once the view's window has left.
  EXPECT_EQ(Grid->FocusedView(), nullptr);
  EXPECT_TRUE(Grid->Focused());
  EXPECT_FALSE(Site->Focused());
  H.RunUntilIdle();
  EXPECT_TRUE(Grid->Focused());
  EXPECT_EQ(GridExits, 0);
  Grid->OnExit = nullptr;
}

// A level given another view while the view it had holds the keyboard keeps the keyboard in
// the grid: the new view's window takes it, and the grid is never left on the way.
TEST_F(GridControlTest, ALevelGivenAnotherViewHandsTheKeyboardToIt) {
  Grid->SetBounds(10, 10, 300, 250);
  TcxGridTableView* First = AddTopView();
  auto* Next = TcxCustomGridView::Create<TcxGridTableView>();
  Views.push_back(Next);
  for (TcxGridTableView* V : {First, Next}) {
    V->CreateColumn()->SetCaption("Name");
    V->DataController()->SetRecordCount(2);
  }
  Form->Show();
  H.RunUntilIdle();
  TcxGridSite* FirstSite = First->GetSite();
  FirstSite->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(FirstSite->Focused());
  int GridExits = 0;
  Grid->OnExit = [&](TObject*) { ++GridExits; };
  Levels[0]->SetGridView(Next);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->FocusedView(), Next);
  EXPECT_TRUE(Next->GetSite()->Focused());
  EXPECT_EQ(GridExits, 0);
  // The window of the view let go leaves the grid.
  EXPECT_EQ(FirstSite->Parent(), nullptr);
  // Let go of its only view, the level leaves the keyboard with the grid window.
  Levels[0]->SetGridView(nullptr);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->FocusedView(), nullptr);
  EXPECT_TRUE(Grid->Focused());
  EXPECT_EQ(Next->GetSite()->Parent(), nullptr);
  EXPECT_EQ(GridExits, 0);
  Grid->OnExit = nullptr;
}

// A view's window taken out of its parent while it holds the keyboard leaves the keyboard with
// that parent, so that the focus does not fall out of the form; a window without the
// keyboard takes it from no one.
TEST_F(GridControlTest, AViewsWindowTakenOutWithTheKeyboardLeavesItWithItsParent) {
  auto [View, Other] = ShowAViewBesideAnEdit();
  TcxGridSite* Site = View->GetSite();
  struct TCase {
    const char* Name;
    TWinControl* Focused;  // has the keyboard when the window is taken out
    TWinControl* Keeps;    // has it afterwards
  };
  for (const TCase& C : {TCase{"the window", Site, Grid}, TCase{"another control", Other, Other}}) {
    SCOPED_TRACE(C.Name);
    ASSERT_EQ(Site->Parent(), Grid);
    C.Focused->SetFocus();
    H.RunUntilIdle();
    ASSERT_TRUE(C.Focused->Focused());
    Site->SetParent(nullptr);
    EXPECT_TRUE(C.Keeps->Focused());
    H.RunUntilIdle();
    EXPECT_TRUE(C.Keeps->Focused());
    Site->SetParent(Grid);
  }
}

// Placed in a parent, a view's window is a tab stop when its view is a top level's: Tab
// reaches a detail view's window only once that view has the focus.
TEST_F(GridControlTest, AViewsWindowPlacedInAParentIsATabStopOnlyForATopView) {
  TcxGridTableView* Top = AddTopView();
  TcxGridLevel* Child = Levels[0]->Add();  // freed with its parent level
  auto* Detail = TcxCustomGridView::Create<TcxGridTableView>();
  Views.push_back(Detail);
  Child->SetGridView(Detail);
  for (auto [View, TabStop] : {std::pair<TcxGridTableView*, bool>{Top, true}, {Detail, false}}) {
    SCOPED_TRACE(TabStop ? "top view" : "detail view");
    TcxGridSite* Site = View->GetSite();
    Site->SetParent(nullptr);
    Site->SetTabStop(!TabStop);
    Site->SetParent(Grid);
    EXPECT_EQ(Site->TabStop(), TabStop);
    // Moved within the same parent, the window keeps what its view made of it since.
    Site->SetTabStop(!TabStop);
    Site->SetParent(Grid);
    EXPECT_EQ(Site->TabStop(), !TabStop);
    Site->SetParent(nullptr);
  }
}

// Shown, a view's window goes into its place; hidden, it leaves it, unless it holds the
// keyboard: then it stays there out of sight. Every layout of a shown view ends with its
// window in its place.
TEST_F(GridControlTest, AViewsWindowIsShownInItsPlaceAndHiddenOutOfItUnlessItHoldsTheKeyboard) {
  auto [View, Other] = ShowAViewBesideAnEdit();
  TcxCustomGridViewInfo* Info = View->ViewInfo();
  TcxGridSite* Site = View->GetSite();
  EXPECT_EQ(Info->GetSiteParent(), Grid);
  Other->SetFocus();
  H.RunUntilIdle();
  Info->UpdateSiteVisibility(false);
  EXPECT_EQ(Site->Parent(), nullptr);
  EXPECT_FALSE(Site->Visible());
  Info->UpdateSiteVisibility(true);
  EXPECT_EQ(Site->Parent(), Grid);
  // Holding the keyboard, the window is only parked.
  Site->SetVisible(true);
  Site->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(Site->Focused());
  Info->UpdateSiteVisibility(false);
  EXPECT_EQ(Site->Parent(), Grid);
  EXPECT_TRUE(Site->IsParked());
  EXPECT_TRUE(Site->Focused());
  // A layout of the shown view puts a window that had left back in its place.
  Other->SetFocus();
  H.RunUntilIdle();
  Site->SetParent(nullptr);
  Info->MainCalculate(Rect(0, 0, 200, 150));
  EXPECT_EQ(Site->Parent(), Grid);
}

// While a view is being read from a stream its data controller's notices change nothing:
// no record or selection event fires and no subscriber hears of them. Read, the view
// takes its data in once.
TEST_F(GridControlTest, AViewBeingReadIgnoresItsDataControllersNotices) {
  TcxGridTableView* View = AddTopView();
  View->CreateColumn()->SetCaption("Name");
  View->OptionsSelection()->SetMultiSelect(true);
  View->DataController()->SetRecordCount(3);
  struct TCounter : TcxGridNotificationSubscriber {
    int Heard = 0;
    TSet<int, 8> NotificationKinds() const override {
      return TSet<int, 8>{gnkFocusedRecordChanged, gnkRecordsChanged};
    }
    void Notify(int, const void*) override { ++Heard; }
  } Counter;
  Grid->AddSubscriber(&Counter);
  int Events = 0;
  View->OnFocusedRecordChanged = [&](TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridRecord*, bool) {
    ++Events;
  };
  View->OnSelectionChanged = [&](TcxCustomGridTableView*) { ++Events; };
  View->IncludeState(csLoading);
  View->DataController()->ChangeFocusedRowIndex(1);
  View->DataController()->ChangeRowSelection(2, true);
  View->DataController()->SetRecordCount(5);
  EXPECT_EQ(Events, 0);
  EXPECT_EQ(Counter.Heard, 0);
  View->ExcludeState(csLoading);
  // Once read, every notice counts again.
  View->DataController()->ChangeFocusedRowIndex(2);
  EXPECT_GT(Events, 0);
  EXPECT_GT(Counter.Heard, 0);
  EXPECT_EQ(View->ViewData()->RecordCount(), 5);
  Grid->RemoveSubscriber(&Counter);
  View->OnFocusedRecordChanged = nullptr;
  View->OnSelectionChanged = nullptr;
}

// Something dragged from outside and held over a top level's tab opens that tab once the
// grid's wait is over; a move to another tab starts the wait again, leaving the grid cancels
// it, and the wait after a tab opened takes the wait time the grid has at that moment.
TEST_F(GridControlTest, ADragWaitingOverATopTabOpensIt) {
  Grid->SetBounds(10, 10, 300, 250);
  Grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
  for (int I = 0; I < 3; ++I) AddTopView()->CreateColumn()->SetCaption("Name");
  Grid->SetDragOpeningWaitTime(300);
  auto* Source = new TPanel(Form.get());
  Source->SetParent(Form.get());
  Source->SetBounds(320, 200, 60, 30);
  Source->SetDragMode(dmAutomatic);
  Form->Show();
  H.RunUntilIdle();
  ASSERT_EQ(Grid->ActiveTabLevel(), Levels[0]);
  auto TabPoint = [&](int AIndex) {
    auto* Tabs = Grid->ViewInfo()->DetailsSiteViewInfo()->TabsViewInfo();
    const TRect R = Tabs->Items(AIndex)->Bounds;
    return Grid->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  };
  auto Wait = [&](int AMs) {
    H.Advance(AMs);
    H.RunUntilIdle();
  };
  auto Drag = [&](std::initializer_list<TPoint> APath) {
    for (TPoint P : APath) {
      H.MoveTo(P);
      H.RunUntilIdle();
    }
  };
  const TPoint From = Source->ClientToScreen({30, 15});
  const TPoint Outside = Source->ClientToScreen({30, 25});
  H.Press(From);
  H.RunUntilIdle();
  ASSERT_TRUE(Source->Dragging());
  Drag({TabPoint(1)});
  Wait(200);
  EXPECT_EQ(Grid->ActiveTabLevel(), Levels[0]);
  Drag({TabPoint(2)});  // another tab: the wait begins anew
  Wait(200);
  EXPECT_EQ(Grid->ActiveTabLevel(), Levels[0]);
  Wait(150);
  EXPECT_EQ(Grid->ActiveTabLevel(), Levels[2]);
  // The drag goes on over the grid: the next wait takes the wait time set meanwhile.
  Grid->SetDragOpeningWaitTime(600);
  Drag({TabPoint(0)});
  Wait(400);
  EXPECT_EQ(Grid->ActiveTabLevel(), Levels[2]);
  Wait(250);
  EXPECT_EQ(Grid->ActiveTabLevel(), Levels[0]);
  // Over a tab, then off the grid: nothing opens.
  Drag({TabPoint(1), Outside});
  Wait(1000);
  EXPECT_EQ(Grid->ActiveTabLevel(), Levels[0]);
  H.Release(Outside);
  H.RunUntilIdle();
}

// The grid painter repaints a part of the grid window alone.
TEST_F(GridControlTest, ThePainterRepaintsAPartOfTheGridWindow) {
  Grid->SetBounds(10, 10, 300, 250);
  Form->Show();
  H.RunUntilIdle();
  TRect R;
  ASSERT_FALSE(GetUpdateRect(Grid->Handle(), &R, false));
  Grid->Painter()->InvalidateRect(Rect(20, 4, 90, 24));
  ASSERT_TRUE(GetUpdateRect(Grid->Handle(), &R, false));
  EXPECT_EQ(R, Rect(20, 4, 90, 24));
}

// A view's painter repaints the whole window of its view, or a part of it alone.
TEST_F(GridControlTest, TheViewsPainterRepaintsItsWindowOrAPartOfIt) {
  Grid->SetBounds(10, 10, 300, 250);
  TcxGridTableView* View = AddTopView();
  Form->Show();
  H.RunUntilIdle();
  TcxGridSite* Site = View->GetSite();
  TRect R;
  ASSERT_FALSE(GetUpdateRect(Site->Handle(), &R, false));
  View->Painter()->InvalidateRect(Rect(20, 4, 90, 24));
  ASSERT_TRUE(GetUpdateRect(Site->Handle(), &R, false));
  EXPECT_EQ(R, Rect(20, 4, 90, 24));
  H.RunUntilIdle();
  View->Painter()->Invalidate();
  ASSERT_TRUE(GetUpdateRect(Site->Handle(), &R, false));
  EXPECT_EQ(R, Site->ClientRect());
}

// One object per hit-test kind, filled in for the latest point; a record hit test finds the
// record now at its row, none once the row is gone, and the new-item record by its flag.
TEST_F(GridControlTest, HitTestsAreSharedAndRecordHitTestsFollowTheRows) {
  TcxCustomGridHitTest* First = GridHitTests().Instance<TcxGridNoneHitTest>({1, 2});
  TcxCustomGridHitTest* Second = GridHitTests().Instance<TcxGridNoneHitTest>({30, 40});
  EXPECT_EQ(First, Second);
  EXPECT_EQ(Second->Pos, (TPoint{30, 40}));
  EXPECT_EQ(Grid->ViewInfo()->GetHitTest(-50, -50)->HitTestCode(), 0);

  TcxGridTableView* View = AddTopView();
  View->CreateColumn()->SetCaption("Name");
  View->DataController()->SetRecordCount(3);
  EXPECT_EQ(View->ViewInfo()->GetHitTest(-50, -50)->HitTestCode(), 0);
  auto* HitTest = GridHitTests().Instance<TcxGridRecordHitTest>({0, 0});
  HitTest->SetGridRecord(View->ViewData()->Records(1));
  View->ViewData()->DestroyRecords();
  TcxCustomGridRecord* Now = View->ViewData()->Records(1);
  EXPECT_EQ(HitTest->GridRecord(), Now);
  HitTest->SetGridRecord(View->ViewData()->Records(2));
  View->DataController()->SetRecordCount(2);
  EXPECT_EQ(HitTest->GridRecord(), nullptr);
  View->OptionsView()->SetNewItemRow(true);
  ASSERT_NE(View->ViewData()->NewItemRecord(), nullptr);
  HitTest->SetGridRecord(View->ViewData()->NewItemRecord());
  EXPECT_EQ(HitTest->GridRecord(), View->ViewData()->NewItemRecord());
  HitTest->SetGridRecord(nullptr);
  EXPECT_EQ(HitTest->GridRecord(), nullptr);
}

// In a form designer a left press on a header (which can be dragged) belongs to the grid;
// a press on a data cell, or one without the left button, does not.
TEST_F(GridControlTest, InADesignerAPressThatStartsADragBelongsToTheView) {
  Grid->SetBounds(10, 10, 300, 250);
  TcxGridTableView* View = AddTopView();
  View->CreateColumn()->SetCaption("Name");
  View->CreateColumn()->SetCaption("City");
  View->DataController()->SetRecordCount(3);
  Form->Show();
  H.RunUntilIdle();
  auto Centre = [](const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; };
  const TPoint Header = Centre(View->ViewInfo()->HeaderViewInfo()->Items(0)->Bounds);
  const TPoint Row = Centre(View->ViewInfo()->RecordsViewInfo()->Items(0)->Bounds);
  ASSERT_EQ(View->ViewInfo()->GetHitTest(Header)->HitTestCode(), 202);
  TcxGridSite* Site = View->GetSite();
  struct Case {
    TPoint At;
    TShiftState Shift;
    bool Hit;
  } Cases[] = {{Header, {ssLeft}, true}, {Header, {}, false}, {Row, {ssLeft}, false}};
  for (const Case& C : Cases)
    EXPECT_EQ(Site->GetDesignHitTest(C.At.X, C.At.Y, C.Shift), C.Hit) << C.At.X << "," << C.At.Y;
}

// A view's window keeps a colour of its own, whatever colour the grid takes, and is designed
// together with its grid: a form designer does not show it as a control of its own, and a
// click in it there does not take the keyboard focus.
TEST_F(GridControlTest, AViewsWindowHasItsOwnColourAndIsDesignedWithItsGrid) {
  Grid->SetBounds(10, 10, 300, 250);
  TcxGridTableView* View = AddTopView();
  View->CreateColumn()->SetCaption("Name");
  View->DataController()->SetRecordCount(3);
  auto* Other = new TEdit(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(320, 10, 60, 20);
  Grid->SetColor(clRed);
  Form->Show();
  H.RunUntilIdle();
  TcxGridSite* Site = View->GetSite();
  ASSERT_EQ(Site->Parent(), Grid);
  const TColor Own = Site->Color();
  EXPECT_FALSE(Site->ParentColor());
  EXPECT_NE(Own, clRed);
  Grid->SetColor(clYellow);
  EXPECT_EQ(Site->Color(), Own);
  EXPECT_TRUE(Site->ControlStyle().Contains(csNoDesignVisible));
  Other->SetFocus();
  H.RunUntilIdle();
  ASSERT_FALSE(Grid->IsFocused());
  for (bool Designing : {true, false}) {
    SCOPED_TRACE(Designing ? "designed" : "running");
    Grid->SetDesigning(Designing, false);
    EXPECT_EQ(Site->IsDesigning(), Designing);
    EXPECT_EQ(Site->CanFocusOnClickEx(), !Designing);
  }
}

// Giving the focused view up while the active tab has a view does not leave the grid without
// one: the first top level's view takes the focus, the one that was focused included.
TEST_F(GridControlTest, GivingTheFocusedViewUpFocusesTheFirstTopView) {
  Grid->SetBounds(10, 10, 300, 250);
  TcxGridTableView* First = AddTopView();
  TcxGridTableView* Second = AddTopView();
  for (TcxGridTableView* V : {First, Second}) {
    V->CreateColumn()->SetCaption("Name");
    V->DataController()->SetRecordCount(2);
  }
  Form->Show();
  H.RunUntilIdle();
  struct Case {
    const char* Name;
    TcxGridTableView* Focused;
  } Cases[] = {{"the second view focused", Second}, {"the first view focused", First}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->SetActiveTabLevel(C.Focused->Level());
    H.RunUntilIdle();
    ASSERT_EQ(Grid->FocusedView(), C.Focused);
    std::vector<std::pair<TcxCustomGridView*, TcxCustomGridView*>> Changes;
    Grid->OnFocusedViewChanged = [&](TcxCustomGrid*, TcxCustomGridView* APrev, TcxCustomGridView* ANew) {
      Changes.emplace_back(APrev, ANew);
    };
    Grid->SetFocusedView(nullptr);
    H.RunUntilIdle();
    EXPECT_EQ(Grid->FocusedView(), First);
    ASSERT_EQ(Changes.size(), 1u);
    EXPECT_EQ(Changes[0].first, C.Focused);
    EXPECT_EQ(Changes[0].second, First);
    Grid->OnFocusedViewChanged = nullptr;
  }
}

TEST_F(GridControlTest, DestroyingAViewClearsItsWatchesAndItsPlace) {
  TcxGridTableView* View = AddTopView();
  TcxCustomGridView* Watch = View;
  View->AddDestroyWatch(&Watch);
  TcxCustomGridView* Unwatched = View;
  TcxCustomGridView* Removed = View;
  View->AddDestroyWatch(&Removed);
  View->RemoveDestroyWatch(&Removed);
  delete View;
  Views.clear();
  EXPECT_EQ(Watch, nullptr);
  EXPECT_EQ(Removed, Unwatched);  // an unregistered watch is left alone
  EXPECT_EQ(Levels[0]->GridView(), nullptr);
  EXPECT_EQ(Grid->FocusedView(), nullptr);
}

TEST_F(GridControlTest, AViewOutlivingItsGridForgetsIt) {
  TcxGridTableView* View = AddTopView();
  Form->Show();
  H.RunUntilIdle();
  delete Grid;
  Levels.clear();  // freed with the grid
  EXPECT_EQ(View->Grid(), nullptr);
  EXPECT_EQ(View->Level(), nullptr);
  EXPECT_FALSE(View->GetFocused());
  View->LayoutChanged();  // executes at once without a grid
  View->SizeChanged();
  H.RunUntilIdle();
}

// A view belongs to the grid it was first given (its parent grid) wherever it is shown: a
// level of another grid that lets it go gives it back to that grid, and once that grid is
// gone the view belongs to none.
TEST_F(GridControlTest, AViewLetGoByAnotherGridsLevelGoesBackToTheGridItWasMadeIn) {
  TcxGridTableView* View = AddTopView();
  auto* Other = new TcxGrid(Form.get());
  Other->AfterConstruction();
  Other->SetParent(Form.get());
  TcxGridLevel* OtherLevel = Other->RootLevel()->Add();

  OtherLevel->SetGridView(View);
  EXPECT_EQ(Levels[0]->GridView(), nullptr);
  EXPECT_EQ(View->Grid(), Other);
  EXPECT_TRUE(View->HasParent());
  EXPECT_EQ(View->GetParentComponent(), Grid);

  OtherLevel->SetGridView(nullptr);
  EXPECT_EQ(View->Level(), nullptr);
  EXPECT_EQ(View->Grid(), Grid);
  EXPECT_EQ(View->GetParentComponent(), Grid);

  // Shown by the other grid again when its parent grid goes: it stays where it is shown,
  // belongs to no grid, and a level letting it go leaves it in none.
  OtherLevel->SetGridView(View);
  delete Grid;
  Grid = nullptr;
  Levels.clear();  // freed with the grid
  EXPECT_EQ(View->Grid(), Other);
  EXPECT_FALSE(View->HasParent());
  EXPECT_EQ(View->GetParentComponent(), nullptr);
  OtherLevel->SetGridView(nullptr);
  EXPECT_EQ(View->Grid(), nullptr);
  EXPECT_EQ(View->Level(), nullptr);
}

// A form stream writes a view as a child of its parent grid, not of the grid that shows it:
// read back, the view is shown where it was and still belongs to the grid it was made in.
TEST(GridParentStream, AViewShownByAnotherGridReadsBackWithItsParentGrid) {
  THarness H;
  auto MakeForm = [] {
    auto Form = MakeTestForm(Rect(40, 40, 600, 420));
    Form->SetName("TwoGridsForm");
    return Form;
  };
  auto Form = MakeForm();
  auto AddGrid = [&](const char* AName) {
    auto* Grid = new TcxGrid(Form.get());
    Grid->AfterConstruction();
    Grid->SetName(AName);
    Grid->SetParent(Form.get());
    return Grid;
  };
  TcxGrid* First = AddGrid("FirstGrid");
  TcxGrid* Second = AddGrid("SecondGrid");
  auto* Routes = TcxCustomGridView::Create<TcxGridTableView>(Form.get());
  Routes->SetName("RoutesView");
  Routes->CreateColumn()->SetCaption("线路");
  TcxGridLevel* FirstLevel = First->RootLevel()->Add();
  FirstLevel->SetName("FirstLevel");
  FirstLevel->SetGridView(Routes);
  TcxGridLevel* SecondLevel = Second->RootLevel()->Add();
  SecondLevel->SetName("SecondLevel");
  SecondLevel->SetGridView(Routes);
  ASSERT_EQ(Routes->GetParentComponent(), First);

  const String Bytes = WriteRoot(Form.get());
  auto Copy = MakeForm();
  ReadRoot(Bytes, Copy.get());
  auto* CopyFirst = dynamic_cast<TcxGrid*>(Copy->FindComponent("FirstGrid"));
  auto* CopySecond = dynamic_cast<TcxGrid*>(Copy->FindComponent("SecondGrid"));
  auto* CopyRoutes = dynamic_cast<TcxGridTableView*>(Copy->FindComponent("RoutesView"));
  ASSERT_NE(CopyFirst, nullptr);
  ASSERT_NE(CopySecond, nullptr);
  ASSERT_NE(CopyRoutes, nullptr);
  EXPECT_EQ(CopyRoutes->GetParentComponent(), CopyFirst);
  EXPECT_EQ(CopyRoutes->Grid(), CopySecond);
  ASSERT_EQ(CopySecond->RootLevel()->Count(), 1);
  EXPECT_EQ(CopySecond->RootLevel()->Items(0)->GridView(), CopyRoutes);
  ASSERT_EQ(CopyFirst->RootLevel()->Count(), 1);
  EXPECT_EQ(CopyFirst->RootLevel()->Items(0)->GridView(), nullptr);
  ASSERT_EQ(CopyRoutes->ColumnCount(), 1);
  EXPECT_EQ(CopyRoutes->Columns(0)->Caption(), "线路");
  // Written again, the copy gives the same bytes.
  EXPECT_EQ(WriteRoot(Copy.get()), Bytes);

  // Let go by the grid showing it, the copy goes back to the grid it belongs to.
  CopySecond->RootLevel()->Items(0)->SetGridView(nullptr);
  EXPECT_EQ(CopyRoutes->Grid(), CopyFirst);
}

// A navigator bound to a grid joins the grid's notifier and drives its focused view.
// Whichever of the two is freed first, the other forgets it: a navigator that outlives its
// grid has no control and its buttons are off; a grid that outlives its navigator no longer
// lists it. Both ways of hearing of the other's end are covered: the navigator owned by the
// grid's form, and a navigator of no owner.
TEST_F(GridControlTest, ANavigatorAndTheGridItDrivesForgetEachOtherWhicheverGoesFirst) {
  struct Case {
    const char* Name;
    bool OwnedByTheForm;
    bool GridFirst;
  } Cases[] = {
      {"same owner, grid first", true, true},
      {"same owner, navigator first", true, false},
      {"no owner, grid first", false, true},
      {"no owner, navigator first", false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* Bound = new TcxGrid(Form.get());
    Bound->AfterConstruction();
    Bound->SetParent(Form.get());
    auto* View = TcxCustomGridView::Create<TcxGridTableView>();
    View->CreateColumn();
    View->DataController()->SetRecordCount(3);
    Bound->RootLevel()->Add()->SetGridView(View);
    auto* Nav = new TcxNavigator(C.OwnedByTheForm ? Form.get() : nullptr);
    Nav->AfterConstruction();
    Nav->SetParent(Form.get());
    Nav->SetControl(Bound);
    ASSERT_EQ(Nav->Control(), Bound);
    EXPECT_EQ(Nav->Buttons()->GetNavigator(), static_cast<IcxNavigator*>(Bound));
    EXPECT_EQ(Bound->GetNotifier()->Count(), 1);
    View->Controller()->SetFocusedRecordIndex(0);
    EXPECT_TRUE(Nav->Buttons()->IsButtonEnabled(NBDI_NEXT));
    if (C.GridFirst) {
      delete Bound;  // frees the level; the view outlives it
      EXPECT_EQ(Nav->Control(), nullptr);
      EXPECT_EQ(Nav->Buttons()->GetNavigator(), nullptr);
      EXPECT_FALSE(Nav->Buttons()->IsButtonEnabled(NBDI_NEXT));
      delete View;
      delete Nav;
    } else {
      delete Nav;
      EXPECT_EQ(Bound->GetNotifier()->Count(), 0);
      Bound->GetNotifier()->RefreshNavigators();
      delete View;
      delete Bound;
    }
  }
}

// Binding to another grid leaves the first one's notifier; a control that drives no data
// is not taken; none unbinds.
TEST_F(GridControlTest, ANavigatorMovesBetweenGridsAndTakesOnlyAControlThatDrivesData) {
  auto* Other = new TcxGrid(Form.get());
  Other->AfterConstruction();
  Other->SetParent(Form.get());
  auto* Nav = new TcxNavigator(Form.get());
  Nav->AfterConstruction();
  auto* NotData = new TcxNavigator(Form.get());
  NotData->AfterConstruction();
  Nav->SetControl(Grid);
  Nav->SetControl(Other);
  EXPECT_EQ(Nav->Control(), Other);
  EXPECT_EQ(Grid->GetNotifier()->Count(), 0);
  EXPECT_EQ(Other->GetNotifier()->Count(), 1);
  Nav->SetControl(NotData);
  EXPECT_EQ(Nav->Control(), Other);
  Nav->SetControl(nullptr);
  EXPECT_EQ(Nav->Control(), nullptr);
  EXPECT_EQ(Other->GetNotifier()->Count(), 0);
  // Unbound, the grid's end is nothing to the navigator: it was taken off the grid's list.
  Nav->SetControl(Grid);
  delete Other;
  EXPECT_EQ(Nav->Control(), Grid);
  EXPECT_EQ(Grid->GetNotifier()->Count(), 1);
}

TEST_F(GridControlTest, RenamingTheGridRenamesItsViewsAndLevels) {
  Grid->SetName("Grid1");
  auto MakeView = [&](TComponent* AOwner, const char* AName) {
    auto* View = TcxCustomGridView::Create<TcxGridTableView>(AOwner);
    View->SetName(AName);
    View->SetParentComponent(Grid);  // joins the grid's views, as when read from a form
    return View;
  };
  TcxGridTableView* Named = MakeView(Form.get(), "Grid1DBTableView1");
  TComponent Stranger;
  TcxGridTableView* Foreign = MakeView(&Stranger, "Grid1TableView9");
  EXPECT_EQ(Grid->ViewCount(), 2);
  TcxGridLevel* Level = Grid->RootLevel()->Add();
  Level->SetName("grid1level1");
  TcxGridLevel* Deep = Level->Add();
  Deep->SetName("Grid1Level2");
  Grid->SetName("Grid2");
  EXPECT_EQ(Named->Name(), "Grid2DBTableView1");
  EXPECT_EQ(Level->Name(), "Grid2level1");
  EXPECT_EQ(Deep->Name(), "Grid2Level2");
  EXPECT_EQ(Foreign->Name(), "Grid1TableView9");  // owned by another component
  delete Foreign;
}

// Named for the first time, a grid leaves the names of the views and levels it already
// holds as they are: every name begins with an empty name.
TEST_F(GridControlTest, NamingTheGridTheFirstTimeLeavesTheNamesOfItsViewsAndLevels) {
  ASSERT_EQ(Grid->Name(), "");
  auto* View = TcxCustomGridView::Create<TcxGridTableView>(Form.get());
  View->SetName("tvRoutes");
  View->SetParentComponent(Grid);
  TcxGridLevel* Level = Grid->RootLevel()->Add();
  Level->SetName("lvRoutes");
  Grid->SetName("Grid1");
  EXPECT_EQ(View->Name(), "tvRoutes");
  EXPECT_EQ(Level->Name(), "lvRoutes");
}

// A view renamed renames its items named after it, the beginning compared without regard to
// case; an item named just the view's name, or otherwise, keeps its name. So does every item
// while the view gets its first name (as when it is read from a form).
TEST_F(GridControlTest, RenamingAViewRenamesItsItemsNamedAfterIt) {
  TcxGridTableView* View = AddTopView();
  View->SetName("tvRoutes");
  const char* Names[] = {"tvRoutesName", "TVROUTESCity", "tvRoutes", "colPrice", ""};
  for (const char* N : Names) View->CreateColumn()->SetName(N);
  View->SetName("tvGroups");
  const std::vector<String> Expected = {"tvGroupsName", "tvGroupsCity", "tvRoutes", "colPrice", ""};
  for (int I = 0; I < View->ColumnCount(); ++I) EXPECT_EQ(View->Columns(I)->Name(), Expected[size_t(I)]) << I;
  // The same name again changes nothing.
  View->SetName("tvGroups");
  EXPECT_EQ(View->Columns(0)->Name(), "tvGroupsName");
  auto* Fresh = TcxCustomGridView::Create<TcxGridTableView>();
  Views.push_back(Fresh);
  Fresh->CreateColumn()->SetName("Column1");
  Fresh->SetName("Column");
  EXPECT_EQ(Fresh->Columns(0)->Name(), "Column1");
}

class TRecordingSubscriber : public TcxGridNotificationSubscriber {
public:
  std::vector<std::pair<int, int>> Seen;  // kind, data (−1 for none)
  TSet<int, 8> NotificationKinds() const override { return TSet<int, 8>{gnkContextMenu, gnkFocusedRecordChanged}; }
  void Notify(int AKind, const void* AData) override {
    Seen.push_back({AKind, AData ? *static_cast<const int*>(AData) : -1});
  }
};

TEST_F(GridControlTest, SubscribersHearContextMenuRequestsOfTheirKinds) {
  TcxGridTableView* View = AddTopView();
  Grid->SetBounds(10, 10, 300, 200);
  Form->Show();
  H.RunUntilIdle();
  TRecordingSubscriber Subscriber;
  Grid->AddSubscriber(&Subscriber);
  TcxGridSite* Site = View->GetSite();
  Site->SetFocus();
  H.RunUntilIdle();
  H.Key(93);  // the menu key
  H.Click(Site->ClientToScreen({100, 100}), mbRight);
  H.RunUntilIdle();
  EXPECT_EQ(Subscriber.Seen, (std::vector<std::pair<int, int>>{{gnkContextMenu, 1}, {gnkContextMenu, -1}}));
  Grid->RemoveSubscriber(&Subscriber);
  H.Key(93);
  H.RunUntilIdle();
  EXPECT_EQ(Subscriber.Seen.size(), 2u);
}

// Kind 5: a key reaches the subscribers before the site translates it, system keys too; a
// subscriber that sets the message's result keeps the key from the site.
class TKeySubscriber : public TcxGridNotificationSubscriber {
public:
  std::vector<std::pair<UINT, WPARAM>> Seen;
  WPARAM Swallow = 0;
  TSet<int, 8> NotificationKinds() const override { return TSet<int, 8>{gnkKeyDown}; }
  void Notify(int AKind, const void* AData) override {
    (void)AKind;
    auto* Message = static_cast<TMessage*>(const_cast<void*>(AData));
    Seen.push_back({Message->Msg, Message->WParam});
    if (Message->WParam == Swallow) Message->Result = 1;
  }
};

TEST_F(GridControlTest, SubscribersSeeKeysFirstAndMayKeepThemFromTheSite) {
  TcxGridTableView* View = AddTopView();
  Grid->SetBounds(10, 10, 300, 200);
  Form->Show();
  H.RunUntilIdle();
  TKeySubscriber Subscriber;
  Subscriber.Swallow = VK_F5;
  Grid->AddSubscriber(&Subscriber);
  TcxGridSite* Site = View->GetSite();
  std::vector<Word> SiteKeys;
  Site->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { SiteKeys.push_back(Key); };
  Site->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_F6);
  H.Key(VK_F5);
  H.Key('K', false, false, true);
  H.RunUntilIdle();
  Grid->RemoveSubscriber(&Subscriber);
  Site->OnKeyDown = nullptr;
  const std::vector<std::pair<UINT, WPARAM>> Expected{
      {CN_KEYDOWN, VK_F6}, {CN_KEYDOWN, VK_F5}, {CN_SYSKEYDOWN, VK_MENU}, {CN_SYSKEYDOWN, 'K'}};
  EXPECT_EQ(Subscriber.Seen, Expected);
  EXPECT_EQ(std::count(SiteKeys.begin(), SiteKeys.end(), Word(VK_F6)), 1);
  EXPECT_EQ(std::count(SiteKeys.begin(), SiteKeys.end(), Word(VK_F5)), 0);
}

// A navigator that only counts how often it is told to look at its buttons again.
class TCountingNavigator : public IcxNavigatorOwner {
public:
  int Refreshes = 0;
  TRect QueryBounds() override { return TRect(); }
  TcxCustomNavigatorButtons* QueryButtons() override { return nullptr; }
  TCanvas* QueryCanvas() override { return nullptr; }
  TWinControl* QueryControl() override { return nullptr; }
  bool QueryFocused() override { return false; }
  TcxLookAndFeel* QueryLookAndFeel() override { return nullptr; }
  TComponent* QueryOwnerComponent() override { return nullptr; }
  bool QueryShowHints() override { return false; }
  bool QueryCanFocus() override { return false; }
  void RefreshButtonStates() override { ++Refreshes; }
  void ButtonsLayoutChanged() override {}
};

// Whether a record can be edited depends on a focused item: the navigators bound to the
// grid look at their buttons again when the view gains its first focused item or loses it.
TEST_F(GridControlTest, NavigatorsFollowAViewGainingOrLosingItsFocusedItem) {
  TcxGridTableView* View = AddTopView();
  TcxGridColumn* Column = View->CreateColumn();
  View->DataController()->SetRecordCount(3);
  View->Controller()->SetFocusedRecordIndex(0);
  View->Controller()->SetFocusedItem(nullptr);
  ASSERT_EQ(Grid->FocusedView(), View);
  TCountingNavigator Navigator;
  Grid->GetNotifier()->AddNavigator(&Navigator);
  View->Controller()->SetFocusedItem(Column);
  EXPECT_GT(Navigator.Refreshes, 0);
  EXPECT_TRUE(Grid->CanEdit());
  Navigator.Refreshes = 0;
  View->Controller()->SetFocusedItem(nullptr);
  EXPECT_GT(Navigator.Refreshes, 0);
  EXPECT_FALSE(Grid->CanEdit());
  Grid->GetNotifier()->RemoveNavigator(&Navigator);
}

TEST(GridTexts, EveryUserTextOfTheGridLoadsUnderItsOwnIdentifier) {
  struct Case {
    const TResStringRec* Rec;
    const char* Text;
  } Cases[] = {
      {&scxGridDeletingConfirmationCaption, "Confirm"},
      {&scxGridDeletingFocusedConfirmationText, "Delete record?"},
      {&scxGridDeletingSelectedConfirmationText, "Delete all selected records?"},
      {&scxGridNewItemRowInfoText, "Click here to add a new row"},
      {&scxGridFilterIsEmpty, "<Filter is Empty>"},
      {&scxGridCustomizationFormCaption, "Customization"},
      {&scxGridCustomizationFormColumnsPageCaption, "Columns"},
      {&scxGridGroupByBoxCaption, "Drag a column header here to group by that column"},
      {&scxGridFilterCustomizeButtonCaption, "Customize..."},
      {&scxGridCustomizationFormBandsPageCaption, "Bands"},
  };
  std::set<int> Identifiers;
  for (const Case& C : Cases) {
    EXPECT_EQ(cxLoadResourceString(C.Rec), C.Text);
    EXPECT_TRUE(Identifiers.insert(C.Rec->Identifier).second) << C.Text << " shares its identifier";
  }
}

TEST_F(GridControlTest, ViewOptionsTakeAnyGridOptionsAndRefuseEverythingElse) {
  TcxGridTableView* View = AddTopView();
  View->OptionsView()->SetGroupByBox(true);
  View->OptionsSelection()->SetMultiSelect(true);
  // Another kind of grid options: accepted, and nothing at this level is copied.
  EXPECT_NO_THROW(View->OptionsView()->Assign(View->OptionsSelection()));
  EXPECT_NO_THROW(View->OptionsSelection()->Assign(View->OptionsView()));
  EXPECT_TRUE(View->OptionsView()->GroupByBox());
  EXPECT_TRUE(View->OptionsSelection()->MultiSelect());
  // Anything that is not grid options is refused with the assignment error.
  TFont Font;
  EXPECT_THROW(View->OptionsView()->Assign(&Font), EConvertError);
  EXPECT_THROW(View->OptionsSelection()->Assign(&Font), EConvertError);
  EXPECT_THROW(View->OptionsView()->Assign(nullptr), EConvertError);
}

// Counts and widths of a view's settings set from code keep a negative value as 0, as they do
// when read from a form.
TEST_F(GridControlTest, NegativeDropDownAndBestFitCountsAreKeptAsZero) {
  TcxGridTableView* View = AddTopView();
  struct Case {
    const char* Name;
    std::function<void(int)> Set;
    std::function<int()> Get;
  };
  const Case Cases[] = {
      {"MaxDropDownCount", [&](int V) { View->Filtering()->SetMaxDropDownCount(V); },
       [&] { return View->Filtering()->MaxDropDownCount(); }},
      {"DropDownWidth", [&](int V) { View->Filtering()->SetDropDownWidth(V); },
       [&] { return View->Filtering()->DropDownWidth(); }},
      {"BestFitMaxRecordCount", [&](int V) { View->OptionsBehavior()->SetBestFitMaxRecordCount(V); },
       [&] { return View->OptionsBehavior()->BestFitMaxRecordCount(); }},
  };
  for (const Case& C : Cases) {
    C.Set(7);
    EXPECT_EQ(C.Get(), 7) << C.Name;
    C.Set(-5);
    EXPECT_EQ(C.Get(), 0) << C.Name;
    C.Set(0);
    EXPECT_EQ(C.Get(), 0) << C.Name;
  }
}

}  // namespace

// The views draw in the grid's font: a change of it lays every view out again, and a view
// freed in the meantime no longer hears of it.
TEST_F(GridControlTest, AChangeOfTheGridsFontLaysItsViewsOutAgain) {
  TcxGridTableView* View = AddTopView();
  View->CreateColumn()->SetCaption("Name");
  Grid->SetBounds(10, 10, 300, 200);
  Form->Show();
  H.RunUntilIdle();
  const int Before = View->ViewInfo()->HeaderViewInfo()->Height();
  std::vector<TcxCustomGridView*> LaidOut;
  Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView* AView) { LaidOut.push_back(AView); };
  Grid->Font()->SetSize(Grid->Font()->Size() * 2);
  H.RunUntilIdle();
  EXPECT_FALSE(LaidOut.empty());
  EXPECT_GT(View->ViewInfo()->HeaderViewInfo()->Height(), Before);

  // A view freed while in the grid leaves no listener behind: the next change of the font
  // reaches only the views still there.
  TcxGridTableView* Other = AddTopView();
  Views.pop_back();
  delete Other;
  LaidOut.clear();
  Grid->Font()->SetSize(Grid->Font()->Size() + 2);
  H.RunUntilIdle();
  EXPECT_EQ(std::count(LaidOut.begin(), LaidOut.end(), static_cast<TcxCustomGridView*>(Other)), 0);
  EXPECT_FALSE(LaidOut.empty());
  Grid->OnLayoutChanged = nullptr;
}

namespace {

// A grid of a kind of its own that hears of every layout through the operation that fires
// OnLayoutChanged.
class TLayoutCountingGrid : public TcxGrid {
public:
  using TcxGrid::TcxGrid;
  std::vector<TcxCustomGridView*> LaidOut;
  void DoLayoutChanged(TcxCustomGridView* AGridView) override {
    LaidOut.push_back(AGridView);
    TcxGrid::DoLayoutChanged(AGridView);
  }
};

TEST(GridKinds, AGridOfItsOwnKindHearsOfEachLayoutBeforeTheEvent) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(50, 50, 450, 350));
  auto* Grid = new TLayoutCountingGrid(Form.get());
  Grid->AfterConstruction();
  Grid->SetParent(Form.get());
  int Events = 0;
  Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView*) { ++Events; };
  H.RunUntilIdle();
  Events = 0;
  Grid->LaidOut.clear();  // the layouts of its placing
  Grid->LayoutChanged();
  H.RunUntilIdle();
  ASSERT_GT(Events, 0);
  EXPECT_EQ(int(Grid->LaidOut.size()), Events);
  ASSERT_FALSE(Grid->LaidOut.empty());
  EXPECT_EQ(Grid->LaidOut.front(), nullptr);  // the whole grid
}

// Levels of kinds of their own: the grid roots its tree in the class it names, a level adds
// children of the class it names, and a level that names none adds plain levels, whatever
// its own kind.
class TTabLevelStyles : public TcxGridLevelStyles {
public:
  using TcxGridLevelStyles::TcxGridLevelStyles;
};

// A level kind with styles of its own kind.
class TTabLevel : public TcxGridLevel {
  TRAVEL_CLASS(TTabLevel, TcxGridLevel)
public:
  using TcxGridLevel::TcxGridLevel;

protected:
  std::unique_ptr<TcxGridLevelStyles> CreateStyles() override { return std::make_unique<TTabLevelStyles>(this); }
};

class TRootOfTabsLevel : public TcxGridLevel {
  TRAVEL_CLASS(TRootOfTabsLevel, TcxGridLevel)
public:
  using TcxGridLevel::TcxGridLevel;
  TClass GetLevelClass() const override { return TTabLevel::StaticClass(); }
};

class TTabbedGrid : public TcxGrid {
public:
  using TcxGrid::TcxGrid;

protected:
  TClass GetLevelClass() const override { return TRootOfTabsLevel::StaticClass(); }
};

TEST(GridKinds, EachLevelMakesItsChildrenOfTheClassItNames) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(50, 50, 450, 350));
  auto* Grid = new TTabbedGrid(Form.get());
  Grid->AfterConstruction();
  Grid->SetParent(Form.get());
  EXPECT_EQ(Grid->RootLevel()->ClassType(), TRootOfTabsLevel::StaticClass());
  EXPECT_EQ(Grid->RootLevel()->Options()->DetailFrameWidth(), 0);
  TcxGridLevel* Top = Grid->RootLevel()->Add();
  EXPECT_EQ(Top->ClassType(), TTabLevel::StaticClass());
  EXPECT_NE(dynamic_cast<TTabLevelStyles*>(Top->Styles()), nullptr);
  EXPECT_EQ(Top->Owner(), Form.get());
  EXPECT_EQ(Grid->ActiveTabLevel(), Top);
  TcxGridLevel* Detail = Top->Add();
  EXPECT_EQ(Detail->ClassType(), TcxGridLevel::StaticClass());
  EXPECT_EQ(dynamic_cast<TTabLevelStyles*>(Detail->Styles()), nullptr);
  EXPECT_EQ(Detail->Parent(), Top);
  delete Detail;
  delete Top;
  EXPECT_EQ(Grid->RootLevel()->Count(), 0);
}

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TTabLevel, TcxGridLevel)
TRAVEL_IMPLEMENT_CLASS(TRootOfTabsLevel, TcxGridLevel)
