/*
 * Hosts a tree of levels and their views in one control, and turns what happens to them into
 * change objects. A change goes through AddChange: it runs at once, or, while an update lock is
 * open, it may wait for ProcessChanges, which thins out the queue first. A layout change for the
 * whole grid ends in TcxGridViewInfo::Calculate, which builds a fresh top site with the tabs and
 * the active view. The painter and the hit tests then read that site. The handlers come into being
 * in AfterConstruction, so several methods that can run earlier or during teardown test them for
 * null.
 */
#include "suite/grid/cxGrid.h"

#include <algorithm>
#include <exception>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/PublishedControls.h"
#include "suite/foundation/cxTypeInfo.h"
#include "suite/grid/cxGridCustomTableView.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomGrid, TcxControl)
TRAVEL_IMPLEMENT_CLASS(TcxGrid, TcxCustomGrid)

TRAVEL_PUBLISHED(TcxGrid) {
  using G = TcxGrid;
  namespace pub = travel::ui::published;
  pub::Align(P);
  pub::Anchors(P);
  pub::BevelEdges(P);
  pub::BevelInner(P);
  pub::BevelKind(P);
  pub::BevelOuter(P);
  pub::BevelWidth(P);
  // AfterConstruction gives a new grid this same border style, so the two have to change together.
  P.Property("BorderStyle", &G::BorderStyle, &G::SetBorderStyle).Default(cxcbsDefault);
  pub::BorderWidth(P);
  pub::Constraints(P);
  pub::DragCursor(P);
  pub::DragKind(P);
  pub::DragMode(P);
  P.Property("DragOpening", &G::DragOpening, &G::SetDragOpening).Default(true);
  P.Property("DragOpeningWaitTime", &G::DragOpeningWaitTime, &G::SetDragOpeningWaitTime).Default(500);
  pub::Enabled(P);
  pub::Font(P);
  P.Property("LookAndFeel", &G::LookAndFeel, &G::SetLookAndFeel);
  pub::ParentFont(P);
  pub::PopupMenu(P);
  P.Property("RootLevelOptions", &G::RootLevelOptions, &G::SetRootLevelOptions);
  P.Property("RootLevelStyles", &G::RootLevelStyles, &G::SetRootLevelStyles);
  pub::TabOrder(P);
  P.Property("TabStop", &G::TabStop, &G::SetTabStop).Default(true);
  pub::Visible(P);
  P.Property("OnActiveTabChanged", &G::OnActiveTabChanged, &G::OnActiveTabChanged);
  pub::ClickAndDragEvents(P);
  pub::OnEnterExit(P);
  P.Property("OnFocusedViewChanged", &G::OnFocusedViewChanged, &G::OnFocusedViewChanged);
  P.Property("OnLayoutChanged", &G::OnLayoutChanged, &G::OnLayoutChanged);
  pub::OnMouse(P);
  pub::OnMouseWheel(P);
  pub::OnMouseWheelUpDown(P);
  pub::OnResize(P);
  pub::OnStartDock(P);
  pub::OnStartDrag(P);
  P.Property("OnMouseEnter", &G::OnMouseEnter, &G::OnMouseEnter);
  P.Property("OnMouseLeave", &G::OnMouseLeave, &G::OnMouseLeave);
  P.Property("RootLevelStylesEvents", &G::RootLevelStylesEvents, &G::RootLevelStylesEvents);
}

namespace {
// A constant set by a lambda makes the registration run during static initialisation. Nothing
// reads the value, hence maybe_unused.
[[maybe_unused]] const bool GridRegistered = [] {
  RegisterClass(TcxGrid::StaticClass());
  return true;
}();
}  // namespace

// Passes the views first and the top levels last. The views are gathered from three places that
// overlap, so Written remembers which ones have gone out.
void TcxCustomGrid::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TcxControl::GetChildren(Proc, Root);
  std::vector<TcxCustomGridView*> Written;
  // A view is written by the grid it belongs to (its parent grid), wherever it is shown now.
  auto Write = [&](TcxCustomGridView* View) {
    // A view that is in FViews, on a level and among the components of Root is met three times but
    // written once. One with another owner or another parent grid is left out.
    if (!View || View->Owner() != Root || View->GetParentComponent() != this ||
        std::find(Written.begin(), Written.end(), View) != Written.end())
      return;
    Written.push_back(View);
    Proc(View);
  };
  for (TcxCustomGridView* View : FViews) Write(View);
  // A view given to a level in code is the grid's too, though it never joined the list.
  std::function<void(TcxGridLevel*)> WriteLevelViews = [&](TcxGridLevel* Level) {
    // Goes down to any depth. The root level's own view is not looked at, since the walk starts
    // with its children.
    for (int I = 0; I < Level->Count(); ++I) {
      Write(Level->Items(I)->GridView());
      WriteLevelViews(Level->Items(I));
    }
  };
  WriteLevelViews(FRootLevel.get());
  // One shown by another grid now is found among the form's components.
  if (Root)
    for (int I = 0; I < Root->ComponentCount(); ++I) Write(dynamic_cast<TcxCustomGridView*>(Root->Components(I)));
  // Just the direct children of the root level are passed here, and of those the ones Root owns.
  for (int I = 0; I < FRootLevel->Count(); ++I)
    if (FRootLevel->Items(I)->Owner() == Root) Proc(FRootLevel->Items(I));
}

// LayoutChanged and SizeChanged do nothing while IsLoading is true, so the layout they skipped is
// asked for here. The base call has to come first for the same reason.
void TcxCustomGrid::Loaded() {
  TcxControl::Loaded();
  BeginUpdate();
  LayoutChanged();
  EndUpdate();
}


// ---------------------------------------------------------------- changes

void TcxGridLayoutChange::Apply() {
  // Without a view the change means the whole grid, and the view info lays out the tabs and the
  // active view. With one, just that view is calculated again inside the client area its window
  // has now.
  if (!GridView) {
    if (Grid && Grid->ViewInfo()) {
      Grid->ViewInfo()->Calculate();
      Grid->Painter()->Invalidate(true);
    }
  } else if (GridView->IsReadyForChanges()) {
    TcxGridSite* Site = GridView->GetSite();
    TRect R = Site->GetClientBounds();
    // A window without any area is not calculated, but the layout event below is still raised.
    if (!IsRectEmpty(R)) {
      // The scroll bars and the editor follow even a layout that raised.
      std::exception_ptr Failure;
      try {
        GridView->ViewInfo()->MainCalculate(R);
      } catch (...) {
        // Kept until the window and the controller have caught up, then thrown on. In that case
        // DoLayoutChanged is not reached and the event stays out.
        Failure = std::current_exception();
      }
      Site->Invalidate();
      GridView->Controller()->AfterLayoutCalculated();
      if (Failure) std::rethrow_exception(Failure);
    }
  }
  // The handler gets a null view when the whole grid was laid out.
  if (Grid) Grid->DoLayoutChanged(GridView);
}

// A later layout or size change makes this one needless when it is for the whole grid or for a
// view that this view is a detail of. With D a detail of M, a layout of D followed by one of M is
// dropped. A layout of the whole grid is not covered by a later one of a single view.
bool TcxGridLayoutChange::IsCoveredBy(TcxCustomGridChange* AChange) {
  auto* Later = dynamic_cast<TcxCustomGridViewChange*>(AChange);
  if (!Later || !(dynamic_cast<TcxGridLayoutChange*>(AChange) || dynamic_cast<TcxGridSizeChange*>(AChange)))
    return false;
  // A null GridView on the later change stands for the whole grid, which takes in whatever this
  // change would lay out.
  return Later->GridView == nullptr || (GridView && GridView->IsDetailOf(Later->GridView));
}

void TcxGridSizeChange::Apply() {
  // For the whole grid the work is handed to the active tab's view, which knows the sizes to
  // forget. With no such view a plain layout of the grid is enough.
  if (!GridView) {
    if (!Grid) return;
    if (TcxCustomGridView* View = Grid->GetActiveTabView())
      View->SizeChanged(false, PreserveMasterCache);
    else
      Grid->LayoutChanged();
    return;
  }
  if (!GridView->IsReadyForChanges()) return;
  // The sizes have to go before any layout is asked for below, or it would be built from the old
  // ones.
  GridView->ViewInfoCache()->ForgetCachedSizes(PreserveMasterCache);
  // The short way: the view is laid out in the place it has, and neither its master nor the grid
  // is asked.
  if (RecalculateViewOnly && PreserveMasterCache) {
    GridView->LayoutChanged(true);
    return;
  }
  // A new size of a detail can move what lies around it, so the request goes up to the master. The
  // view lays itself out just when the master reports false. A view without a master turns to its
  // grid, and one without a grid to itself.
  if (TcxCustomGridView* Master = GridView->GetMasterGridView()) {
    if (!Master->SizeChangedEx(false, PreserveMasterCache)) GridView->LayoutChanged(true);
  } else if (GridView->Grid())
    GridView->Grid()->LayoutChanged();
  else
    GridView->LayoutChanged(true);
}

// A data change later in the queue stands in for the size change, but just for the very same view;
// one for its master does not count.
bool TcxGridSizeChange::IsCoveredBy(TcxCustomGridChange* AChange) {
  auto* Data = dynamic_cast<TcxGridDataChange*>(AChange);
  return Data && Data->GridView == GridView;
}

// The base comparison has to stay first: the static_cast relies on it to have turned away changes
// of another class.
bool TcxGridSizeChange::SameAs(TcxCustomGridChange* AChange) {
  return TcxCustomGridViewChange::SameAs(AChange) &&
         static_cast<TcxGridSizeChange*>(AChange)->RecalculateViewOnly == RecalculateViewOnly;
}

// Repaints without calculating anything. A view whose window does not exist yet is skipped, and an
// empty rectangle means the whole view.
void TcxGridViewChange::Apply() {
  if (!GridView) return;
  TcxGridSite* Site = GridView->GetSite();
  if (!Site || !Site->HandleAllocated()) return;
  if (IsRectEmpty(InvalidRect))
    GridView->Painter()->Invalidate();
  else
    GridView->Painter()->InvalidateRect(InvalidRect);
}

// ---------------------------------------------------------------- handlers

TcxCustomGridView* TcxCustomGridHandler::ActiveView() const { return FControl->GetActiveTabView(); }

// StartDragOpen uses this to tell whether the mouse is still over the same tab. As the cast
// depends on the base test, the order of the two matters.
bool TcxGridDragOpenInfoTab::SameAs(TcxCustomGridDragOpenInfo* AInfo) {
  return TcxCustomGridDragOpenInfo::SameAs(AInfo) && static_cast<TcxGridDragOpenInfoTab*>(AInfo)->TabLevel == TabLevel;
}

void TcxGridDragOpenInfoTab::Open() { TabLevel->SetActive(true); }

TcxGridController::TcxGridController(TcxCustomGrid* AControl) : TcxCustomGridHandler(AControl) {}

TcxGridController::~TcxGridController() = default;

// Runs the wait that opens a tab when something is dragged over it. Accept is left as it came, so
// this has no say in whether a drop is allowed.
void TcxGridController::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  (void)Source, (void)Accept;
  if (!Control()->DragOpening()) return;
  std::unique_ptr<TcxCustomGridDragOpenInfo> Info;
  // On leaving, Info stays null, and StartDragOpen takes null as the order to stop waiting.
  if (State != dsDragLeave) Info = GetDragOpenInfo(Control()->ViewInfo()->GetHitTest(X, Y));
  StartDragOpen(std::move(Info));
}

void TcxGridController::EndDrag(TObject* Target, int X, int Y) {
  (void)Target, (void)X, (void)Y;
  StopDragOpen();
}

// A hit test can carry a tab of some other owner, so Owner is compared with this grid. Any other
// place gives null, which ends a wait in progress.
std::unique_ptr<TcxCustomGridDragOpenInfo> TcxGridController::GetDragOpenInfo(TcxCustomGridHitTest* AHitTest) {
  if (auto* Tab = dynamic_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest))
    if (Tab->Owner == Control()) return std::make_unique<TcxGridDragOpenInfoTab>(Tab->Level);
  return nullptr;
}

void TcxGridController::StartDragOpen(std::unique_ptr<TcxCustomGridDragOpenInfo> AInfo) {
  if (!AInfo) {
    StopDragOpen();
    return;
  }
  // Called for each move of the drag. With a wait time of 500, moving on within the same tab after
  // 300 leaves 200 to go, while reaching another tab starts again at 500.
  if (FDragOpenInfo && FDragOpenInfo->SameAs(AInfo.get())) return;  // the wait goes on
  FDragOpenInfo = std::move(AInfo);
  if (FDragOpenTimer) {
    // A timer that has fired is done with: the wait now starting is a new one and takes the
    // grid's wait time as it stands.
    if (!FDragOpenTimer->Enabled()) FDragOpenTimer->SetInterval(unsigned(Control()->DragOpeningWaitTime()));
    // Switching the timer off and on starts its count from zero for the new tab.
    FDragOpenTimer->SetEnabled(false);
    FDragOpenTimer->SetEnabled(true);
  } else {
    FDragOpenTimer = std::make_unique<TTimer>(nullptr);
    // Held off until the interval and the handler are set, so that it cannot count with its own
    // default interval.
    FDragOpenTimer->SetEnabled(false);
    FDragOpenTimer->SetInterval(unsigned(Control()->DragOpeningWaitTime()));
    FDragOpenTimer->SetOnTimer([this](TObject* Sender) { DragOpenTimer(Sender); });
    FDragOpenTimer->SetEnabled(true);
  }
}

void TcxGridController::StopDragOpen() {
  // Both go together: a timer left alone would have nothing to open, and an info left alone would
  // make the next StartDragOpen for that tab return without a timer running.
  FDragOpenTimer.reset();
  FDragOpenInfo.reset();
}

void TcxGridController::DragOpenTimer(TObject*) {
  // The timer stays (it is running this call); it waits for the next info.
  FDragOpenTimer->SetEnabled(false);
  // Moved into a local, so that the info lives until Open returns, even if the member is set or
  // cleared meanwhile. The empty member also lets a later move over the same tab begin a new wait.
  std::unique_ptr<TcxCustomGridDragOpenInfo> Info = std::move(FDragOpenInfo);
  if (Info) Info->Open();
}

// AddChange decides whether the view hears of it at once or when the update lock ends.
void TcxGridController::FocusStateChanged() {
  if (TcxCustomGridView* View = ActiveView()) Control()->AddChange(new TcxGridControlFocusChange(View));
}

void TcxGridController::KeyDown(Word& Key, TShiftState Shift) {
  (void)Shift;
  if (Key == 93) {
    // The data pointer tells subscribers where the request came from: it points to 1 for the
    // keyboard, while MouseUp passes null. Being static, the value outlives the call.
    static const int FromKeyboard = 1;
    Control()->NotifySubscribers(gnkContextMenu, &FromKeyboard);
  }
}

void TcxGridController::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomGridHitTest* HitTest = Control()->ViewInfo()->GetHitTest(X, Y);
  // The element under the mouse handles the press itself. A hit test that belongs to no element
  // has no ViewInfo, and the press ends here.
  if (HitTest && HitTest->ViewInfo) HitTest->ViewInfo->MouseDown(HitTest, Button, Shift);
}

void TcxGridController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  (void)Shift, (void)X, (void)Y;
  if (Button == mbRight) Control()->NotifySubscribers(gnkContextMenu, nullptr);
}

void TcxGridPainter::DrawDetailsSite() {
  // Frame, tabs and background of the top site; the view's window covers its client area.
  TcxGridTopDetailsSiteViewInfo* Site = Control()->ViewInfo()->DetailsSiteViewInfo();
  // There is no site before the first calculation, and then nothing is drawn.
  if (Site && Site->GetVisible()) Site->Paint(Control()->Canvas());
}

void TcxGridPainter::DrawBackground() {
  TcxCanvas* Canvas = Control()->Canvas();
  Canvas->SetBrushColor(Control()->Color());
  Canvas->FillRect(Control()->GetClientBounds());
}

void TcxGridPainter::Invalidate(bool AInvalidateSites) {
  // A grid without a window skips its own repaint, but the views below are still told.
  if (Control()->HandleAllocated()) Control()->Invalidate();
  // The active tab's view, and down its visible levels the details shown of each (a detail
  // level's view is a pattern: its clones repaint).
  std::function<void(TcxGridLevel*)> Repaint = [&](TcxGridLevel* ALevel) {
    if (TcxCustomGridView* View = ALevel->GridView()) View->RefreshPattern(false);
    for (int I = 0; I < ALevel->VisibleCount(); ++I) Repaint(ALevel->VisibleItems(I));
  };
  if (TcxGridLevel* Level = Control()->ActiveTabLevel()) Repaint(Level);
  // With the flag set, the site windows lying directly in the grid are repainted too; deeper ones
  // are not searched for.
  if (!AInvalidateSites) return;
  for (int I = 0; I < Control()->ControlCount(); ++I)
    if (auto* Site = dynamic_cast<TcxGridSite*>(Control()->Controls(I))) Site->Invalidate();
}

void TcxGridPainter::InvalidateRect(const TRect& R) {
  if (Control()->HandleAllocated()) Control()->InvalidateRect(R, false);
}

// ---------------------------------------------------------------- top details site

TcxGridTopDetailsSiteViewInfo::TcxGridTopDetailsSiteViewInfo(TcxCustomGrid* AGrid)
    : TcxCustomGridDetailsSiteViewInfo(AGrid->RootLevel()), FGrid(AGrid) {}

// Goes through the view info, so that the same site code gets the grid's canvas while painting and
// a measuring canvas otherwise.
TcxCanvas* TcxGridTopDetailsSiteViewInfo::GetCanvas() { return FGrid->ViewInfo()->Canvas(); }

TcxCustomLookAndFeelPainterClass TcxGridTopDetailsSiteViewInfo::GetLookAndFeelPainter() {
  return FGrid->LookAndFeel()->GetPainterClass();
}

int TcxGridTopDetailsSiteViewInfo::GetHeight() { return FGrid->GetClientBounds().Height(); }
int TcxGridTopDetailsSiteViewInfo::GetWidth() { return FGrid->GetClientBounds().Width(); }
TcxCustomGridView* TcxGridTopDetailsSiteViewInfo::FindActiveGridView() { return FGrid->GetActiveTabView(); }
TcxGridLevel* TcxGridTopDetailsSiteViewInfo::GetActiveLevel() { return FGrid->ActiveTabLevel(); }
// GetDragOpenInfo compares this owner with its grid; without it a tab would not open during a
// drag.
void TcxGridTopDetailsSiteViewInfo::InitTabHitTest(TcxGridDetailsSiteTabHitTest* AHitTest) { AHitTest->Owner = FGrid; }
void TcxGridTopDetailsSiteViewInfo::ChangeActiveTab(TcxGridLevel* ALevel) { FGrid->SetActiveTabLevel(ALevel); }
TcxControl* TcxGridTopDetailsSiteViewInfo::GetContainer() { return FGrid; }

TcxGridViewInfo::TcxGridViewInfo(TcxCustomGrid* AControl)
    : TcxCustomGridHandler(AControl), FMeasureBitmap(std::make_unique<TBitmap>(1, 1)) {
  // This canvas draws on the one the bitmap owns, so the bitmap has to live as long as the canvas
  // is used.
  FMeasureCanvas = std::make_unique<TcxCanvas>(FMeasureBitmap->Canvas());
}

TcxGridViewInfo::~TcxGridViewInfo() = default;

// Outside a paint the texts are measured on a 1 by 1 bitmap, which needs no window. The font is
// set on each call because the grid's may have changed since the last one.
TcxCanvas* TcxGridViewInfo::Canvas() const {
  if (Control()->IsPainting()) return Control()->Canvas();
  FMeasureCanvas->SetFont(Control()->Font());
  return FMeasureCanvas.get();
}

// Lays out the top of the grid in a fixed order: other views' windows away, tabs and active view
// placed, new site taken over, parked windows released.
void TcxGridViewInfo::Calculate() {
  TcxCustomGrid* Grid = Control();
  TcxCustomGridView* Active = Grid->GetActiveTabView();
  // The sites of the other top levels leave the screen.
  for (int I = 0; I < Grid->RootLevel()->Count(); ++I) {
    TcxCustomGridView* View = Grid->RootLevel()->Items(I)->GridView();
    if (View && View != Active) View->ViewInfo()->HideSite();
  }
  // Placing the view's window may lay the whole grid out again from within: this
  // calculation keeps its own site until it is done.
  auto Site = std::make_unique<TcxGridTopDetailsSiteViewInfo>(Grid);
  Site->CreateTabsViewInfo();
  TRect R = Grid->GetClientBounds();
  // An active view that is not visible is treated as none. Setting Active to null also makes the
  // last loop release its window along with the others.
  if (Active && !Active->IsVisible()) {
    Active->ViewInfo()->HideSite();
    Active = nullptr;
  }
  if (Active)
    Site->Calculate(R.Left, R.Top);
  else {
    // With no view to place, the site takes the whole client area and just the tabs are
    // calculated, so they can still be clicked.
    Site->Bounds = R;
    if (Site->TabsViewInfo()) Site->TabsViewInfo()->Calculate(R);
  }
  // Until here FDetailsSite is the former site, or the one a calculation nested in this call has
  // put there. The outer calculation ends last, so its site is the one that stays.
  FDetailsSite = std::move(Site);
  // The window of a view hidden with the focus hands it on to the view now shown.
  for (int I = 0; I < Grid->RootLevel()->Count(); ++I)
    if (TcxCustomGridView* View = Grid->RootLevel()->Items(I)->GridView(); View && View != Active)
      View->ViewInfo()->ReleaseParkedSite();
}

TcxCustomGridHitTest* TcxGridViewInfo::GetHitTest(int X, int Y) {
  // Before the first calculation, and for a point the site does not claim, the answer is the none
  // hit test rather than null.
  if (FDetailsSite)
    if (TcxCustomGridHitTest* H = FDetailsSite->GetHitTest({X, Y})) return H;
  return GridHitTests().Instance<TcxGridNoneHitTest>({X, Y});
}

// ---------------------------------------------------------------- the grid

TcxCustomGrid::TcxCustomGrid(TComponent* AOwner) : TcxControl(AOwner) {}

// Done here rather than in the constructor, where a virtual call would not reach the override of a
// derived class.
void TcxCustomGrid::AfterConstruction() {
  TcxControl::AfterConstruction();
  SetBorderStyle(cxcbsDefault);
  // Created without an owner, as the FRootLevel pointer holds it and the destructor frees it.
  FRootLevel.reset(CreateAs<TcxGridLevel>(GetLevelClass(), nullptr));
  FRootLevel->SetControl(this);
  // The root level stands for the grid itself, so it starts with no frame and no tabs around the
  // top views.
  FRootLevel->Options()->SetDetailFrameWidth(0);
  FRootLevel->Options()->SetDetailTabsPosition(dtpNone);
  CreateHandlers();
  SetWidth(250);
  SetHeight(200);
}

void TcxCustomGrid::BeforeDestruction() {
  // Set before the base class begins: from now on ExecuteChange frees changes without applying
  // them, and the focus is no longer passed to another view.
  FDestroying = true;
  TcxControl::BeforeDestruction();
}

TcxCustomGrid::~TcxCustomGrid() {
  // Set here as well, so that the teardown below does not depend on BeforeDestruction having run.
  FDestroying = true;
  for (int I = 0; I < FRootLevel->Count(); ++I)
    if (TcxCustomGridView* View = FRootLevel->Items(I)->GridView())
      if (TcxGridSite* Site = View->GetSite()) {
        // The windows of the top views are taken off the grid while the views and levels still
        // exist.
        Site->SetVisible(false);
        Site->SetParent(nullptr);
      }
  DestroyHandlers();
  FRootLevel.reset();
  // The last view is taken off the list before it is deleted, and the list is read anew on each
  // turn. A deletion that removes further views through RemoveChildComponent therefore does no
  // harm to the loop.
  while (!FViews.empty()) {
    TcxCustomGridView* View = FViews.back();
    FViews.pop_back();
    View->SetControl(nullptr);
    delete View;
  }
  // Freed without being applied. This comes after the views, because removing a view still goes
  // through FChanges in RemoveViewChanges.
  for (TcxCustomGridChange* C : FChanges) delete C;
  FChanges.clear();
}

std::unique_ptr<TcxGridController> TcxCustomGrid::CreateController() { return std::make_unique<TcxGridController>(this); }
std::unique_ptr<TcxGridPainter> TcxCustomGrid::CreatePainter() { return std::make_unique<TcxGridPainter>(this); }
std::unique_ptr<TcxGridViewInfo> TcxCustomGrid::CreateViewInfo() { return std::make_unique<TcxGridViewInfo>(this); }

void TcxCustomGrid::CreateHandlers() {
  FController = CreateController();
  FPainter = CreatePainter();
  FViewInfo = CreateViewInfo();
  FNavigatorNotifier = std::make_unique<TcxNavigatorControlNotifier>();
}

// The reverse of the order in CreateHandlers. Code that can run after this has to test for null,
// as RefreshNavigators does.
void TcxCustomGrid::DestroyHandlers() {
  FNavigatorNotifier.reset();
  FViewInfo.reset();
  FPainter.reset();
  FController.reset();
}

void TcxCustomGrid::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  for (int I = 0; I < FRootLevel->Count(); ++I)
    if (TcxCustomGridView* View = FRootLevel->Items(I)->GridView()) View->UpdateSiteTabStop(true);
}

TcxCustomGridView* TcxCustomGrid::GetActiveTabView() const {
  return FActiveTabLevel ? FActiveTabLevel->GridView() : nullptr;
}

void TcxCustomGrid::SetActiveTabLevel(TcxGridLevel* Value) {
  if (FActiveTabLevel == Value) return;
  // Null asks for a replacement, the first visible top level; just a grid being destroyed really
  // ends up with none. The comparison is then repeated: if the first visible level is already
  // active, clearing it changes nothing and raises no event.
  if (!Value && !FDestroying) Value = FRootLevel ? FRootLevel->VisibleItems(0) : nullptr;
  if (FActiveTabLevel == Value) return;
  FActiveTabLevel = Value;
  SizeChanged();
  if (!IsLoading() && FActiveTabLevel) DoActiveTabChanged(FActiveTabLevel);
  // The level is read again from the field, since the event handler may have made another one
  // active.
  SetFocusedView(FActiveTabLevel ? FActiveTabLevel->GridView() : nullptr);
}

void TcxCustomGrid::DoActiveTabChanged(TcxGridLevel* ALevel) {
  if (OnActiveTabChanged) OnActiveTabChanged(this, ALevel);
}

// Moves the focus in a fixed order: choose a view that can take it, tell the old one, tell the new
// one, make its level active, then report. A view that cannot take the focus is refused and
// everything stays as it was.
void TcxCustomGrid::SetFocusedView(TcxCustomGridView* Value) {
  if (Value && !Value->CanFocus()) return;
  if (Value == FFocusedView) return;
  // Null is not taken literally while the active tab has a view, and a view being destroyed is
  // replaced too. If a detail loses the focus this way, its master gets it; if that is being
  // destroyed, the master's master; and failing those, the first top view not being destroyed.
  if (!FDestroying && ((!Value && GetActiveTabView()) || (Value && Value->IsDestroying()))) {
    Value = nullptr;
    // The nearest master up the chain of the view that loses the focus, else a top view.
    for (TcxCustomGridView* M = FFocusedView ? FFocusedView->GetMasterGridView() : nullptr; M && !Value;
         M = M->GetMasterGridView())
      if (!M->IsDestroying()) Value = M;
    for (int I = 0; I < FRootLevel->Count() && !Value; ++I) {
      TcxCustomGridView* V = FRootLevel->Items(I)->GridView();
      if (V && !V->IsDestroying()) Value = V;
    }
  }
  TcxCustomGridView* Prev = FFocusedView;
  // Changed before the old view is told, so that code called from there already sees the new one.
  FFocusedView = Value;
  if (Prev) {
    // Asked beforehand, because the old view may let go of the keyboard while it is told. If the
    // grid had it and lost it that way, the grid's window takes it back.
    bool WasFocused = IsFocused();
    try {
      Prev->FocusChanged(false);
    } catch (...) {
      // A view may refuse to lose the focus by throwing. It is then the focused one again, and
      // neither the new view nor the event hears of the attempt.
      FFocusedView = Prev;
      throw;
    }
    if (WasFocused && !IsFocused() && CanFocusEx()) SetFocus();
  }
  if (FFocusedView) {
    FFocusedView->FocusChanged(true);
    if (FFocusedView->Level()) FFocusedView->Level()->SetActive(true);
  } else if (!FDestroying && IsFocused() && CanFocusEx()) {
    // No view takes the keyboard any more: the grid window holds it, so that keys do not go
    // on reaching a view that is no longer the focused one.
    SetFocus();
  }
  DoFocusedViewChanged(Prev, FFocusedView);
}

// Navigators and subscribers are brought up to date before the event, so a handler finds them in
// step with the new view.
void TcxCustomGrid::DoFocusedViewChanged(TcxCustomGridView* APrevFocusedView, TcxCustomGridView* AFocusedView) {
  if (FDestroying) return;
  RefreshNavigators();
  NotifySubscribers(gnkFocusedViewChanged, nullptr);
  if (OnFocusedViewChanged) OnFocusedViewChanged(this, APrevFocusedView, AFocusedView);
}

void TcxCustomGrid::RefreshNavigators() {
  if (FNavigatorNotifier) FNavigatorNotifier->RefreshNavigators();
}

// Null both without a focused view and for a view that offers no navigator. The questions below
// then answer false and the actions do nothing.
IcxNavigator* TcxCustomGrid::FocusedNavigator() const { return dynamic_cast<IcxNavigator*>(FFocusedView); }

bool TcxCustomGrid::CanDelete() { return FocusedNavigator() && FocusedNavigator()->CanDelete(); }
bool TcxCustomGrid::CanEdit() { return FocusedNavigator() && FocusedNavigator()->CanEdit(); }
bool TcxCustomGrid::CanInsert() { return FocusedNavigator() && FocusedNavigator()->CanInsert(); }
bool TcxCustomGrid::IsBof() { return FocusedNavigator() && FocusedNavigator()->IsBof(); }
bool TcxCustomGrid::IsBookmarkAvailable() { return FocusedNavigator() && FocusedNavigator()->IsBookmarkAvailable(); }
bool TcxCustomGrid::IsEditing() { return FocusedNavigator() && FocusedNavigator()->IsEditing(); }
bool TcxCustomGrid::IsEof() { return FocusedNavigator() && FocusedNavigator()->IsEof(); }

void TcxCustomGrid::ClearBookmark() {
  if (IcxNavigator* Navigator = FocusedNavigator()) Navigator->ClearBookmark();
}

void TcxCustomGrid::DoAction(int AButtonIndex) {
  if (IcxNavigator* Navigator = FocusedNavigator()) Navigator->DoAction(AButtonIndex);
}

// For a focused view that can no longer take the focus. The active tab's view comes first;
// otherwise SetFocusedView looks for a replacement itself.
void TcxCustomGrid::CheckFocusedView() {
  if (!FFocusedView || FFocusedView->CanFocus()) return;
  TcxCustomGridView* Active = GetActiveTabView();
  if (Active && Active->CanFocus())
    Active->SetFocused(true);
  else
    SetFocusedView(nullptr);
}

// The change queue: see the class comment of TcxCustomGridChange.
void TcxCustomGrid::BeginUpdate() { ++FUpdateLockCount; }

void TcxCustomGrid::EndUpdate() {
  // A call without a matching BeginUpdate is ignored. With two locks open, the first EndUpdate
  // lowers the count from 2 to 1 and the second, reaching 0, runs the queue.
  if (FUpdateLockCount == 0) return;
  if (--FUpdateLockCount == 0) ProcessChanges();
}

void TcxCustomGrid::CancelUpdate() {
  if (FUpdateLockCount == 0) return;
  // Just the outermost call throws the queue away. Inside another lock it merely lowers the count,
  // and the changes queued so far run when that lock ends.
  if (--FUpdateLockCount == 0) {
    for (TcxCustomGridChange* C : FChanges) delete C;
    FChanges.clear();
  }
}

// Takes over AChange, so the caller must not use or free it afterwards. A change that is not
// queueable runs at once even under a lock.
void TcxCustomGrid::AddChange(TcxCustomGridChange* AChange) {
  if (AChange->IsQueueable() && FUpdateLockCount > 0)
    FChanges.push_back(AChange);
  else
    ExecuteChange(AChange);
}

void TcxCustomGrid::ExecuteChange(TcxCustomGridChange* AChange) {
  // Frees the change on each way out: after Apply, when Apply throws, and when the grid is being
  // destroyed and the change is not applied at all.
  std::unique_ptr<TcxCustomGridChange> Holder(AChange);
  if (FDestroying) return;
  Holder->Grid = this;
  Holder->Apply();
}

// Works in three passes: drop repeats, drop what a later change covers, then apply the rest in the
// order they were added.
void TcxCustomGrid::ProcessChanges() {
  std::vector<std::unique_ptr<TcxCustomGridChange>> Kept;
  std::vector<TcxCustomGridChange*> Queue;
  // The queue is emptied before anything runs, so changes added by an Apply do not mix with this
  // batch.
  Queue.swap(FChanges);
  for (TcxCustomGridChange* C : Queue) {
    // Of equal changes the first keeps its place. Kinds that are not droppable stay however often
    // they occur.
    bool Drop = C->IsDroppableDuplicate() &&
                std::any_of(Kept.begin(), Kept.end(), [C](auto& K) { return K->SameAs(C); });
    if (Drop)
      delete C;
    else
      Kept.emplace_back(C);
  }
  for (size_t I = 0; I < Kept.size();) {
    bool Covered = false;
    // Just later changes can cover one. With D a detail of M, the queue layout D, size M, layout
    // grid loses its first entry to the size change. The size change stays, as a layout does not
    // cover it.
    for (size_t J = I + 1; J < Kept.size() && !Covered; ++J) Covered = Kept[I]->IsCoveredBy(Kept[J].get());
    if (Covered)
      Kept.erase(Kept.begin() + std::ptrdiff_t(I));
    else
      ++I;
  }
  for (size_t I = 0; I < Kept.size(); ++I) {
    try {
      // ExecuteChange frees what it is given, so Kept has to let go of the pointer first.
      ExecuteChange(Kept[I].release());
    } catch (...) {
      throw;  // the changes after it in this batch are freed with Kept
    }
  }
}

void TcxCustomGrid::RemoveViewChanges(TcxCustomGridView* AView) {
  // Waiting changes would otherwise point to a view that has left. Going backwards, an erase does
  // not shift the entries still to be looked at.
  for (size_t I = FChanges.size(); I-- > 0;) {
    auto* C = dynamic_cast<TcxCustomGridViewChange*>(FChanges[I]);
    if (C && C->GridView == AView) {
      delete C;
      FChanges.erase(FChanges.begin() + std::ptrdiff_t(I));
    }
  }
}

void TcxCustomGrid::LayoutChanged() {
  if (!IsLoading()) AddChange(new TcxGridLayoutChange(nullptr));
}

void TcxCustomGrid::SizeChanged() {
  if (!IsLoading()) AddChange(new TcxGridSizeChange(nullptr, false, false));
}

void TcxCustomGrid::DoLayoutChanged(TcxCustomGridView* AGridView) {
  if (OnLayoutChanged) OnLayoutChanged(this, AGridView);
}

void TcxCustomGrid::AddSubscriber(TcxGridNotificationSubscriber* ASubscriber) { FSubscribers.push_back(ASubscriber); }

void TcxCustomGrid::RemoveSubscriber(TcxGridNotificationSubscriber* ASubscriber) {
  FSubscribers.erase(std::remove(FSubscribers.begin(), FSubscribers.end(), ASubscriber), FSubscribers.end());
}

void TcxCustomGrid::NotifySubscribers(int AKind, const void* AData) {
  // A copy is walked, so that adding or removing a subscriber from within Notify does not disturb
  // the loop.
  std::vector<TcxGridNotificationSubscriber*> List = FSubscribers;
  for (TcxGridNotificationSubscriber* S : List)
    if (S->NotificationKinds().Contains(AKind)) S->Notify(AKind, AData);
}

bool TcxCustomGrid::IsFocused() {
  if (Focused()) return true;
  // A window inside the grid, at any depth (a detail's site lies in its master's), that
  // has the keyboard and counts itself as focused.
  TWinControl* Keyboard = FindControl(GetFocus());
  if (!Keyboard || !ContainsControl(Keyboard)) return false;
  // A control of the suite answers for itself; any other window inside the grid counts as focused
  // by having the keyboard.
  if (auto* C = dynamic_cast<TcxControl*>(Keyboard)) return C->IsFocused();
  return true;
}

void TcxCustomGrid::FocusChanged(bool AFocused) {
  if (FDestroying) return;
  // Passes on real changes alone. When the keyboard goes from the grid's window to a view's window
  // inside it, IsFocused is still true, so this is not a loss.
  if ((AFocused && !FFocused) || (!AFocused && !IsFocused() && FFocused)) {
    FFocused = AFocused;
    FController->FocusStateChanged();
  }
}

void TcxCustomGrid::DoFocusChanged() {
  TcxControl::DoFocusChanged();
  if (!FDestroying && Focused() && FFocusedView) FFocusedView->FocusChanged(true);
  // Hands the keyboard from the grid's window to that of the focused view. The conditions are
  // tested again because FocusChanged may have moved the focus or changed the focused view.
  if (!FDestroying && Focused() && FFocusedView && FFocusedView->GetSite() && FFocusedView->GetSite()->CanFocusEx())
    FFocusedView->GetSite()->SetFocus();
}

void TcxCustomGrid::AddChildComponent(TcxControlChildComponent* AComponent) {
  TcxControl::AddChildComponent(AComponent);
  if (auto* View = dynamic_cast<TcxCustomGridView*>(AComponent)) {
    FViews.push_back(View);
    if (View->DataController()) View->DataController()->SetMasterMode(nullptr, true);
  }
}

void TcxCustomGrid::RemoveChildComponent(TcxControlChildComponent* AComponent) {
  TcxControl::RemoveChildComponent(AComponent);
  if (auto* View = dynamic_cast<TcxCustomGridView*>(AComponent)) {
    FViews.erase(std::remove(FViews.begin(), FViews.end(), View), FViews.end());
    RemoveViewChanges(View);
    // Cleared directly instead of through SetFocusedView: the departing view is not called and no
    // event is raised.
    if (FFocusedView == View) FFocusedView = nullptr;
  }
}

void TcxCustomGrid::BoundsChanged() {
  // The base class can report bounds before AfterConstruction has made the handlers, and there is
  // nothing to lay out then.
  if (FViewInfo) SizeChanged();
  TcxControl::BoundsChanged();
}

void TcxCustomGrid::LookAndFeelChanged(TcxLookAndFeel* Sender, const TcxLookAndFeelValues& AChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  for (TcxCustomGridView* View : FViews) View->LookAndFeelChanged();
  // The active view may have been given to its level in code and be missing from FViews, so it is
  // told separately.
  if (TcxCustomGridView* View = GetActiveTabView()) View->LookAndFeelChanged();
  SizeChanged();
}

TCursor TcxCustomGrid::GetCursor(int X, int Y) {
  TCursor C = FController ? FController->GetCursor(X, Y) : TCursor(crDefault);
  // The controller's cursor wins unless it is the default one, which leaves the choice to the base
  // class.
  return C == crDefault ? TcxControl::GetCursor(X, Y) : C;
}

bool TcxCustomGrid::GetDesignHitTest(int X, int Y, TShiftState Shift) {
  if (TcxControl::GetDesignHitTest(X, Y, Shift)) return true;
  if (!Shift.Contains(ssLeft) || !FViewInfo) return false;
  TcxCustomGridHitTest* HitTest = FViewInfo->GetHitTest(X, Y);
  // True lets the grid handle the click itself at design time. Apart from what the base class
  // claims, that takes the left button and a hit test with code 50.
  return HitTest && HitTest->HitTestCode() == 50;
}

void TcxCustomGrid::ReleaseMouseCaptureObject() {
  TcxControl::ReleaseMouseCaptureObject();
  if (TcxCustomGridView* View = GetActiveTabView())
    if (View->Controller()) View->Controller()->CancelMouseOperations();
}

void TcxCustomGrid::Paint() {
  TcxControl::Paint();
  // The flag has to be taken down also when the painter throws, or the grid would count as
  // painting from then on.
  FPainting = true;
  try {
    FPainter->Paint();
  } catch (...) {
    FPainting = false;
    throw;
  }
  FPainting = false;
}

void TcxCustomGrid::ColorChanged() {
  TcxControl::ColorChanged();
  if (FPainter) FPainter->Invalidate(true);
}

void TcxCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  FController->KeyDown(Key, Shift);
}

void TcxCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  FController->MouseDown(Button, Shift, X, Y);
}

void TcxCustomGrid::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TcxControl::DragOver(Source, X, Y, State, Accept);
  if (FController) FController->DragOver(Source, X, Y, State, Accept);
}

void TcxCustomGrid::DoEndDrag(TObject* Target, int X, int Y) {
  TcxControl::DoEndDrag(Target, X, Y);
  if (FController) FController->EndDrag(Target, X, Y);
}

void TcxCustomGrid::DragDrop(TObject* Source, int X, int Y) {
  TcxControl::DragDrop(Source, X, Y);
  // A drop ends the wait as well, or a tab could still open after the drag is over.
  if (FController) FController->EndDrag(this, X, Y);
}

void TcxCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  FController->MouseUp(Button, Shift, X, Y);
}

// Replaces the old name at the start of AName, ignoring case. With Grid1 renamed to Orders,
// Grid1Level1 becomes OrdersLevel1. A name that is no longer than the old one or begins
// differently gives false and leaves ARenamed alone.
bool cxRenamedSubcomponentName(const String& AName, const String& AOldName, const String& ANewName,
                               String& ARenamed) {
  if (AName.size() <= AOldName.size() || !SameText(AName.substr(0, AOldName.size()), AOldName)) return false;
  ARenamed = ANewName + AName.substr(AOldName.size());
  return true;
}

void RenameSubcomponents(const std::vector<TComponent*>& AComponents, TComponent* AOwner, const String& AOldName,
                         const String& ANewName) {
  for (TComponent* C : AComponents) {
    String Renamed;
    if (C->Owner() != AOwner || !cxRenamedSubcomponentName(C->Name(), AOldName, ANewName, Renamed)) continue;
    // A new name can be refused, for instance because it is taken. That component then keeps its
    // old name and the loop goes on with the next.
    try {
      C->SetName(Renamed);
    } catch (const EComponentError&) {
    }
  }
}

namespace {
// Lists a level before those below it. One without a name is left out, but its children are still
// searched.
void CollectNamedLevels(TcxGridLevel* ALevel, std::vector<TComponent*>& AList) {
  for (int I = 0; I < ALevel->Count(); ++I) {
    TcxGridLevel* Child = ALevel->Items(I);
    if (!Child->Name().empty()) AList.push_back(Child);
    CollectNamedLevels(Child, AList);
  }
}
}  // namespace

void TcxCustomGrid::SetName(const String& NewName) {
  // Copied first, as the base call replaces it. If that call throws, nothing else is renamed.
  String OldName = Name();
  TcxControl::SetName(NewName);
  // Compares with the name really set. On the first naming there is no old name that could stand
  // at the start of the others.
  if (OldName == Name() || OldName.empty()) return;
  // A list of its own, so that renaming does not work on FViews while it is being walked.
  std::vector<TComponent*> Candidates(FViews.begin(), FViews.end());
  CollectNamedLevels(FRootLevel.get(), Candidates);
  RenameSubcomponents(Candidates, Owner(), OldName, Name());
}
