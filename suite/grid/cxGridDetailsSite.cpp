/*
 * Lays out, paints and hit-tests the area where a grid shows a detail view, with optional tabs for
 * choosing among the levels. The site builds its tabs first, derives its size from the active view
 * plus frame and tabs, and then places the tabs and moves the view's window into what is left.
 * Tabs hold no active flag but compare their level with the site's active one, so borders and
 * sizes follow a change of level. Measured sizes are kept, in the tabs, in the site and, for a
 * master row, in the row's cache item, so they must be reset when their sources change.
 */
#include "suite/grid/cxGridDetailsSite.h"

#include <algorithm>

#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridTableView.h"

// ---------------------------------------------------------------- a tab

TcxCustomGridDetailsSiteTabViewInfo::TcxCustomGridDetailsSiteTabViewInfo(TcxCustomGridDetailsSiteTabsViewInfo* ATabsViewInfo,
                                                                         TcxGridLevel* ALevel)
    : FTabsViewInfo(ATabsViewInfo), FLevel(ALevel) {}

bool TcxCustomGridDetailsSiteTabViewInfo::IsActive() const { return FTabsViewInfo->Site()->GetActiveLevel() == FLevel; }

bool TcxCustomGridDetailsSiteTabViewInfo::IsPreviousInactive() const {
  int I = VisibleIndex();
  // The first tab has no neighbour before it and counts as having an inactive one, so it draws its
  // own leading border.
  return I <= 0 || !FTabsViewInfo->Items(I - 1)->IsActive();
}

bool TcxCustomGridDetailsSiteTabViewInfo::IsNextInactive() const {
  int I = VisibleIndex();
  // The last tab is treated in the same way as the first: with nothing after it, it draws its own
  // closing border.
  return I >= FTabsViewInfo->Count() - 1 || !FTabsViewInfo->Items(I + 1)->IsActive();
}

bool TcxCustomGridDetailsSiteTabViewInfo::IsVertical() const { return FTabsViewInfo->IsVertical(); }

// The active tab looks pressed whatever the mouse is doing; the others show their own cell state.
TcxGridCellState TcxCustomGridDetailsSiteTabViewInfo::GetState() { return IsActive() ? gcsPressed : State(); }

TcxCustomLookAndFeelPainterClass TcxCustomGridDetailsSiteTabViewInfo::LookAndFeelPainter() const {
  return FTabsViewInfo->Site()->GetLookAndFeelPainter();
}

int TcxCustomGridDetailsSiteTabViewInfo::TextWidth() {
  TcxCanvas* Canvas = GetCanvas();
  // Without a font in the parameters the text is measured in the font the canvas has at the time,
  // as TextHeight does too.
  if (Params.Font) Canvas->SetFont(Params.Font);
  return Canvas->TextWidth(Caption());
}

int TcxCustomGridDetailsSiteTabViewInfo::TextHeight() {
  return GetCanvas()->FontHeight(Params.Font ? Params.Font : GetCanvas()->Font());
}

// The 10 equals the 5 that GetTextAreaBounds takes off at either end, so a caption 40 wide asks
// for 54. Borders are not included; the left and top tabs add theirs.
int TcxCustomGridDetailsSiteTabViewInfo::CalculateWidth() { return TextWidth() + 4 + 10; }

int TcxCustomGridDetailsSiteTabViewInfo::GetBorderWidth(TcxBorder ASide) {
  (void)ASide;
  // The frame is equally wide on every side, so the side is ignored; the look-and-feel may tell
  // vertical tabs from horizontal ones.
  return LookAndFeelPainter()->TabFrameWidth(IsVertical());
}

TcxCanvas* TcxCustomGridDetailsSiteTabViewInfo::GetCanvas() { return FTabsViewInfo->Site()->GetCanvas(); }

bool TcxCustomGridDetailsSiteTabViewInfo::GetHotTrack() { return LookAndFeelPainter()->HotTracksTabs(IsVertical()); }

TcxControl* TcxCustomGridDetailsSiteTabViewInfo::GetControl() { return FTabsViewInfo->Site()->GetContainer(); }

void TcxCustomGridDetailsSiteTabViewInfo::Invalidate() {
  // Without a window handle there is nothing on the screen to redraw.
  if (TcxControl* C = GetControl(); C && C->HandleAllocated()) C->InvalidateRect(Bounds, false);
}

TRect TcxCustomGridDetailsSiteTabViewInfo::GetTextAreaBounds() {
  TRect R = TcxCustomGridCellViewInfo::GetTextAreaBounds();
  InflateRect(R, -5, 0);
  return R;
}

void TcxCustomGridDetailsSiteTabViewInfo::GetViewParams(TcxViewParams& AParams) {
  // The styles are those of the site's level, asked about the level that this tab stands for.
  FTabsViewInfo->Site()->Level()->Styles()->GetTabParams(FLevel, AParams);
}

void TcxCustomGridDetailsSiteTabViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridCellViewInfo::InitHitTest(AHitTest);
  // The cast relies on MakeHitTest, which supplies a hit test of this class.
  auto* H = static_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest);
  H->Level = FLevel;
  // The tab knows its level but not whose detail it belongs to; the site adds that.
  FTabsViewInfo->Site()->InitTabHitTest(H);
}

TcxCustomGridHitTest* TcxCustomGridDetailsSiteTabViewInfo::MakeHitTest(TPoint P) {
  return GridHitTests().Instance<TcxGridDetailsSiteTabHitTest>(P);
}

bool TcxCustomGridDetailsSiteTabViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                    TShiftState AShift) {
  TcxCustomGridCellViewInfo::MouseDown(AHitTest, AButton, AShift);
  // Any button opens the tab: a right click shows the detail its context menu is about.
  FTabsViewInfo->Site()->ChangeActiveTab(FLevel);
  // The click counts as handled whatever the base answered. Nothing of the tab is used after the
  // change of level, and that should stay so, since CreateTabs destroys the tab objects when the
  // tabs are built again.
  return true;
}

namespace {
// The look-and-feel draws whole tabs when it can; otherwise the cell's background and
// caption, with the tab frame on each side the tab has.
class TcxGridDetailsSiteTabPainter : public TcxCustomGridCellPainter {
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DoPaint() override {
    auto* V = static_cast<TcxCustomGridDetailsSiteTabViewInfo*>(ViewInfo());
    TcxCustomLookAndFeelPainterClass P = V->LookAndFeelPainter();
    // A look-and-feel that draws whole tabs does the background, caption and frame in one call, so
    // the steps below must not run as well.
    if (P->DrawsWholeTabs(V->IsVertical())) {
      P->DrawTab(Canvas(), V->Bounds, V->Borders, V->Text, GridCellStateToButtonState(V->GetState()), V->IsVertical(),
                 V->Params.Font, V->Params.TextColor, V->Params.Color);
      return;
    }
    // The content goes first, as the frame strips lie inside the same bounds and would be painted
    // over.
    DrawContent();
    for (TcxBorder Side : {bLeft, bTop, bRight, bBottom})
      if (V->Borders.Contains(Side)) P->DrawTabFrame(Canvas(), BorderBounds(V, Side), int(Side), V->Borders, V->IsVertical());
  }

private:
  // Gives the strip along one side, inside the tab's bounds. For bounds of 60 by 20 and a frame 1
  // wide, the right strip runs from 59 to 60 over the whole height; neighbouring strips share
  // their corners.
  static TRect BorderBounds(TcxCustomGridCellViewInfo* V, TcxBorder ASide) {
    TRect B = V->Bounds;
    int W = V->GetBorderWidth(ASide);
    switch (ASide) {
      case bLeft: return Rect(B.Left, B.Top, B.Left + W, B.Bottom);
      case bTop: return Rect(B.Left, B.Top, B.Right, B.Top + W);
      case bRight: return Rect(B.Right - W, B.Top, B.Right, B.Bottom);
      default: return Rect(B.Left, B.Bottom - W, B.Right, B.Bottom);
    }
  }
};
}  // namespace

std::unique_ptr<TcxCustomGridCellPainter> TcxCustomGridDetailsSiteTabViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridDetailsSiteTabPainter>(ACanvas, this);
}

namespace {
// The width of a border the tab has, and 0 for one it lacks, so that sizes agree with what
// GetBorders reports.
int BorderIf(TcxCustomGridCellViewInfo* V, const TcxBorders& ABorders, TcxBorder ASide) {
  return ABorders.Contains(ASide) ? V->GetBorderWidth(ASide) : 0;
}
}  // namespace

int TcxGridDetailsSiteLeftTabViewInfo::CalculateHeight() {
  TcxBorders B = GetBorders();
  int H = TextHeight() + 4 + BorderIf(this, B, bTop) + BorderIf(this, B, bBottom);
  // The active tab is longer by the borders its neighbours leave out, so switching tabs does not
  // move the rest. With text 13 high and borders of 1, three tabs take 19 each when none is
  // active; with the middle one active they take 18, 21 and 18, which is 57 both times.
  if (IsActive()) H += GetBorderWidth(bTop) + GetBorderWidth(bBottom);
  return H;
}

int TcxGridDetailsSiteLeftTabViewInfo::CalculateWidth() {
  // Both side borders are counted even for the active tab, which has no right one, so that the
  // column's thickness does not depend on which tab is active.
  return TextWidth() + 14 + GetBorderWidth(bLeft) + GetBorderWidth(bRight);
}

TcxBorders TcxGridDetailsSiteLeftTabViewInfo::GetBorders() {
  // The active tab is open on the right, towards the detail it shows.
  if (IsActive()) return {bLeft, bTop, bBottom};
  TcxBorders B{bLeft, bRight};
  // Next to the active tab the border is left out, because the active tab draws the line between
  // them.
  if (IsPreviousInactive()) B.Include(bTop);
  if (IsNextInactive()) B.Include(bBottom);
  return B;
}

// Sets an inactive tab back by 3 on the left while its right edge stays in line. Given left 2 and
// width 60, the active tab covers 2 to 62 and an inactive one 5 to 62. A width of -1 means that
// none was given, so it is passed on unchanged.
void TcxGridDetailsSiteLeftTabViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  if (!IsActive()) {
    ALeftBound += 3;
    if (AWidth != -1) AWidth -= 3;
  }
  TcxCustomGridDetailsSiteTabViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
}

int TcxGridDetailsSiteTopTabViewInfo::CalculateHeight() {
  // Both borders are counted whether or not the tab has them, as for the width of the left tabs,
  // so the row keeps its height when another tab becomes active.
  return TextHeight() + 4 + GetBorderWidth(bTop) + GetBorderWidth(bBottom);
}

int TcxGridDetailsSiteTopTabViewInfo::CalculateWidth() {
  TcxBorders B = GetBorders();
  int W = TextWidth() + 14 + BorderIf(this, B, bLeft) + BorderIf(this, B, bRight);
  // The same compensation as in the left tabs' height: the active tab takes over the room of the
  // borders its neighbours omit.
  if (IsActive()) W += GetBorderWidth(bLeft) + GetBorderWidth(bRight);
  return W;
}

TcxBorders TcxGridDetailsSiteTopTabViewInfo::GetBorders() {
  // The active tab is open at the bottom, where the detail lies.
  if (IsActive()) return {bLeft, bTop, bRight};
  TcxBorders B{bTop, bBottom};
  if (IsPreviousInactive()) B.Include(bLeft);
  if (IsNextInactive()) B.Include(bRight);
  return B;
}

// Inactive tabs start 2 lower and end at the same bottom edge, so the active one stands out. With
// top 2 and height 20 the active tab covers 2 to 22 and an inactive one 4 to 22.
void TcxGridDetailsSiteTopTabViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  if (!IsActive()) {
    ATopBound += 2;
    if (AHeight != -1) AHeight -= 2;
  }
  TcxCustomGridDetailsSiteTabViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
}

// ---------------------------------------------------------------- the tabs

void TcxCustomGridDetailsSiteTabsViewInfo::CreateTabs() {
  FTabs.clear();
  TcxGridLevel* Level = FSite->Level();
  // Hidden levels get no tab, so a tab's place in the list is its place among the visible levels.
  for (int I = 0; I < Level->VisibleCount(); ++I) FTabs.push_back(CreateTab(Level->VisibleItems(I)));
  // Measured before they are placed; a tab's borders depend on its neighbours, so all of
  // them are there first.
  for (auto& Tab : FTabs) Tab->CalculateParams();
  // 0 marks a size as not measured, so that Height and Width work it out again for the new tabs.
  FHeight = FWidth = 0;
}

int TcxCustomGridDetailsSiteTabsViewInfo::Height() {
  // A measured size of 0 looks the same as none and is worked out again at the next call, with the
  // same result.
  if (FHeight == 0) FHeight = CalculateHeight();
  return FHeight;
}

int TcxCustomGridDetailsSiteTabsViewInfo::Width() {
  if (FWidth == 0) FWidth = CalculateWidth();
  return FWidth;
}

int TcxCustomGridDetailsSiteTabsViewInfo::CalculateHeight() { return 0; }
int TcxCustomGridDetailsSiteTabsViewInfo::CalculateWidth() { return 0; }

int TcxCustomGridDetailsSiteTabsViewInfo::LengthSum() {
  // The 4 leaves 2 at either end of the row, and Calculate starts placing at 2. Tabs of 50 and 60
  // give 114.
  int Sum = 4;
  for (auto& Tab : FTabs) Sum += GetTabLength(Tab.get());
  return Sum;
}

int TcxCustomGridDetailsSiteTabsViewInfo::MaxThickness() {
  int Max = 0;
  for (auto& Tab : FTabs) Max = std::max(Max, GetTabThickness(Tab.get()));
  // The offset is the room by which the active tab stands out, so it is added only when there are
  // other tabs to stand out from. Calculate takes the 5 off again before it sizes the tabs: a
  // thickest tab of 20 with an offset of 2 gives 27, which leaves 22 for the tabs.
  return Max + 5 + (Count() >= 2 ? GetActiveTabOffset() : 0);
}

TColor TcxCustomGridDetailsSiteTabsViewInfo::GetBkColor() {
  TcxViewParams P;
  FSite->Level()->Styles()->GetViewParams(lsTabsBackground, nullptr, nullptr, P);
  return P.Color;
}

void TcxCustomGridDetailsSiteTabsViewInfo::Calculate(const TRect& ABounds) {
  // The whole area of the site comes in; the bounds are cut down to the tabs' own thickness at the
  // end, after the tabs are placed.
  Bounds = ABounds;
  bool Vertical = IsVertical();
  TPoint Pos{Bounds.Left + 2, Bounds.Top + 2};
  // An active first tab has extra length for a neighbour before it that does not exist. Starting
  // one border earlier takes this up, so the tabs after it stay where they were.
  if (!FTabs.empty() && FTabs.front()->IsActive()) {
    if (Vertical)
      Pos.Y -= FTabs.front()->GetBorderWidth(bTop);
    else
      Pos.X -= FTabs.front()->GetBorderWidth(bLeft);
  }
  // With 2 in front and 5 in all, a tab reaches 1 into the strip of 4 that GetRootBounds gives,
  // which lets the open side of the active tab cover the strip's edge.
  int Thickness = (Vertical ? Width() : Height()) - 5;
  for (auto& Tab : FTabs) {
    if (Vertical) {
      // The -1 leaves the length to the tab, which is asked for it afterwards to place the next
      // one.
      Tab->Calculate(Pos.X, Pos.Y, Thickness, -1);
      Pos.Y += Tab->Height();
    } else {
      Tab->Calculate(Pos.X, Pos.Y, -1, Thickness);
      Pos.X += Tab->Width();
    }
  }
  // Across the tabs the area shrinks to its thickness; along them it keeps the full length of the
  // site, so the background and the strip run past the last tab.
  if (Vertical)
    Bounds.Right = Bounds.Left + Width();
  else
    Bounds.Bottom = Bounds.Top + Height();
}

TcxCustomGridHitTest* TcxCustomGridDetailsSiteTabsViewInfo::GetHitTest(TPoint P) {
  for (auto& Tab : FTabs)
    if (TcxCustomGridHitTest* H = Tab->GetHitTest(P)) return H;
  // Null lets the site go on and ask the detail view.
  return nullptr;
}

std::unique_ptr<TcxGridDetailsSiteTabsPainter> TcxCustomGridDetailsSiteTabsViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridDetailsSiteTabsPainter>(ACanvas, this);
}

void TcxCustomGridDetailsSiteTabsViewInfo::Paint(TcxCanvas* ACanvas) { CreatePainter(ACanvas)->MainPaint(); }

// Confines the painting to the tabs' bounds and puts the earlier clip region back on both ways
// out, so that a failure in a drawing call does not leave the canvas clipped for whatever is
// painted next.
void TcxGridDetailsSiteTabsPainter::MainPaint() {
  std::unique_ptr<TcxRegion> Saved = FCanvas->GetClipRegion();
  FCanvas->IntersectClipRect(FViewInfo->Bounds);
  try {
    Paint();
  } catch (...) {
    FCanvas->SetClipRegion(*Saved, rcmCopy);
    throw;
  }
  FCanvas->SetClipRegion(*Saved, rcmCopy);
}

void TcxGridDetailsSiteTabsPainter::DrawBackground() {
  FCanvas->SetBrushColor(FViewInfo->GetBkColor());
  FCanvas->FillRect(FViewInfo->Bounds);
}

void TcxGridDetailsSiteTabsPainter::DrawItems() {
  // A tab's borders follow the active tab, which may have changed since the tabs were laid
  // out: each works out its looks again for the painting.
  for (int I = 0; I < FViewInfo->Count(); ++I) {
    FViewInfo->Items(I)->ResetCalculatedParams();
    FViewInfo->Items(I)->Paint(FCanvas);
  }
}

void TcxGridDetailsSiteTabsPainter::DrawRoot() {
  FViewInfo->Site()->GetLookAndFeelPainter()->DrawTabsArea(FCanvas, FViewInfo->GetRootBounds(),
                                                           FViewInfo->GetRootBorders(), FViewInfo->IsVertical());
}

// The order matters: the background fills the whole area, the strip goes on top of it, and the
// tabs come last because they reach into the strip.
void TcxGridDetailsSiteTabsPainter::Paint() {
  DrawBackground();
  DrawRoot();
  DrawItems();
}

// Tabs down the left side may need more room than a short detail: a site 40 high with tabs of 90
// becomes 90 high.
void TcxGridDetailsSiteLeftTabsViewInfo::AdjustSiteHeight(int& AHeight) { AHeight = std::max(AHeight, Height()); }

// The strip between tabs and detail is the last 4 of the tabs' width, and for top tabs the last 4
// of their height.
TRect TcxGridDetailsSiteLeftTabsViewInfo::GetRootBounds() {
  return Rect(Bounds.Right - 4, Bounds.Top, Bounds.Right, Bounds.Bottom);
}

std::unique_ptr<TcxCustomGridDetailsSiteTabViewInfo> TcxGridDetailsSiteLeftTabsViewInfo::CreateTab(TcxGridLevel* ALevel) {
  return std::make_unique<TcxGridDetailsSiteLeftTabViewInfo>(this, ALevel);
}

void TcxGridDetailsSiteTopTabsViewInfo::AdjustSiteWidth(int& AWidth) { AWidth = std::max(AWidth, Width()); }

TRect TcxGridDetailsSiteTopTabsViewInfo::GetRootBounds() {
  return Rect(Bounds.Left, Bounds.Bottom - 4, Bounds.Right, Bounds.Bottom);
}

std::unique_ptr<TcxCustomGridDetailsSiteTabViewInfo> TcxGridDetailsSiteTopTabsViewInfo::CreateTab(TcxGridLevel* ALevel) {
  return std::make_unique<TcxGridDetailsSiteTopTabViewInfo>(this, ALevel);
}

// ---------------------------------------------------------------- the site

std::unique_ptr<TcxCustomGridDetailsSiteTabsViewInfo> TcxCustomGridDetailsSiteViewInfo::CreateTabs() {
  switch (FLevel->Options()->DetailTabsPosition()) {
    case dtpLeft: return std::make_unique<TcxGridDetailsSiteLeftTabsViewInfo>(this);
    case dtpTop: return std::make_unique<TcxGridDetailsSiteTopTabsViewInfo>(this);
    // Any other position means no tabs; the site's methods therefore test FTabsViewInfo before
    // using it.
    default: return nullptr;
  }
}

// Has to run before the site is measured, since the tabs take part in its height and width.
void TcxCustomGridDetailsSiteViewInfo::CreateTabsViewInfo() {
  FTabsViewInfo = CreateTabs();
  if (FTabsViewInfo) FTabsViewInfo->CreateTabs();
}

TColor TcxCustomGridDetailsSiteViewInfo::GetBkColor() {
  // The grid's colour, also on a master view's window (whose colour is its own).
  TcxControl* Grid = FLevel ? FLevel->Control() : nullptr;
  // Without a level, or with a level in no control, the colour comes from the window the site is
  // in, and from the system's button face if there is none.
  if (!Grid) Grid = GetContainer();
  return Grid ? Grid->Color() : clBtnFace;
}

// Takes the tabs' share off the bounds first and the frame off what remains, so the frame
// surrounds the detail and not the tabs. With bounds of 200 by 100, top tabs of 25 and a frame of
// 1, the client area runs from 1, 26 to 199, 99.
TRect TcxCustomGridDetailsSiteViewInfo::GetClientBounds() {
  TRect R = Bounds;
  if (FTabsViewInfo) FTabsViewInfo->AdjustClientBounds(R);
  int F = GetFrameWidth();
  InflateRect(R, -F, -F);
  return R;
}

TRect TcxCustomGridDetailsSiteViewInfo::GetFrameBounds() {
  TRect R = GetClientBounds();
  int F = GetFrameWidth();
  InflateRect(R, F, F);
  return R;
}

// The height that is not the detail's own: the frame twice, and the tabs only if they lie above
// it. Left tabs count in NonClientWidth instead.
int TcxCustomGridDetailsSiteViewInfo::NonClientHeight() {
  int H = 2 * GetFrameWidth();
  if (FTabsViewInfo && !FTabsViewInfo->IsVertical()) H += FTabsViewInfo->Height();
  return H;
}

int TcxCustomGridDetailsSiteViewInfo::NonClientWidth() {
  int W = 2 * GetFrameWidth();
  if (FTabsViewInfo && FTabsViewInfo->IsVertical()) W += FTabsViewInfo->Width();
  return W;
}

TcxCustomGridDetailsSiteViewInfo::~TcxCustomGridDetailsSiteViewInfo() {
  // The view holds the address of this field for its destroy notice, so the watch must be
  // withdrawn before the field is gone.
  if (FActiveGridView) FActiveGridView->RemoveDestroyWatch(&FActiveGridView);
}

TcxCustomGridView* TcxCustomGridDetailsSiteViewInfo::GetActiveGridView() {
  // The search is done once, and finding nothing is remembered too; a separate flag is needed
  // because null is a valid result.
  if (!FActiveGridViewFound) {
    FActiveGridViewFound = true;
    // A view on its way out never comes back: it is not kept (nor watched past its end).
    if (TcxCustomGridView* View = FindActiveGridView(); View && !View->IsDestroying()) {
      FActiveGridView = View;
      FActiveGridView->AddDestroyWatch(&FActiveGridView);
    }
  }
  // A view that was kept earlier may have begun its destruction since, so this is tested at every
  // call.
  return FActiveGridView && !FActiveGridView->IsDestroying() ? FActiveGridView : nullptr;
}

bool TcxCustomGridDetailsSiteViewInfo::GetActiveGridViewExists() { return GetActiveGridView() != nullptr; }

int TcxCustomGridDetailsSiteViewInfo::CalculateHeight() {
  int Result;
  if (TcxCustomGridView* View = GetActiveGridView()) {
    bool Fully = true;
    Result = 0;
    // The view works out its height within the room it is given and reports through Fully whether
    // it fits.
    View->ViewInfo()->GetHeight(TSize{MaxClientWidth(), MaxClientHeight()}, Result, Fully);
    FFullyVisible = Fully;
  } else {
    FFullyVisible = true;
    Result = GetEmptyClientHeight();
  }
  Result += NonClientHeight();
  if (FTabsViewInfo) FTabsViewInfo->AdjustSiteHeight(Result);
  // The normal height is the one before the cut to the room available, under a limit of its own.
  // If 327 is needed, the limits are 500 and 200 and the view does not fit, the normal height is
  // 327 and the result 200.
  FNormalHeight = std::min(Result, GetMaxNormalHeight());
  if (FFullyVisible)
    Result = std::max(std::min(Result, GetMaxHeight()), 0);
  else
    Result = GetMaxHeight();
  // The normal height is never less than the height actually given, which matters when a detail
  // that does not fit is stretched to the full room.
  FNormalHeight = std::max(FNormalHeight, Result);
  return Result;
}

int TcxCustomGridDetailsSiteViewInfo::CalculateWidth() {
  int Result = GetEmptyClientWidth();
  if (TcxCustomGridView* View = GetActiveGridView()) {
    Result = 0;
    View->ViewInfo()->GetWidth(MaxClientWidth(), Result);
  }
  Result += NonClientWidth();
  if (FTabsViewInfo) FTabsViewInfo->AdjustSiteWidth(Result);
  // The upper limit is applied last and wins if the two conflict: a width of 50 with a minimum of
  // 80 and a maximum of 60 becomes 60.
  return std::min(std::max(Result, GetMinWidth()), GetMaxWidth());
}

// Places the site at the given corner: first the tabs, then the detail view's window in the client
// area, then the view's own layout for the size that window received.
void TcxCustomGridDetailsSiteViewInfo::Calculate(int ALeft, int ATop) {
  Bounds = Rect(ALeft, ATop, ALeft + GetWidth(), ATop + GetHeight());
  if (FTabsViewInfo) FTabsViewInfo->Calculate(Bounds);
  TcxCustomGridView* View = GetActiveGridView();
  // A layout made only to measure stops here, so it does not move or show a real window.
  if (!View || IsMeasuring()) return;
  TcxGridSite* Site = View->GetSite();
  TcxControl* Container = GetContainer();
  if (!Site || !Container) return;
  // A window placed anew is a tab stop for a top view (the site sees to it); later the
  // view's focus decides.
  if (Site->Parent() != Container) Site->SetParent(Container);
  // The window is placed before it is shown, so it does not appear at its old position first.
  Site->SetBoundsRect(GetClientBounds());
  Site->SetVisible(true);
  // The view is laid out in the window's own coordinates, not those of the site's bounds; an empty
  // window gets no layout.
  TRect Client = Site->GetClientBounds();
  if (!IsRectEmpty(Client)) View->ViewInfo()->MainCalculate(Client);
  View->Controller()->AfterLayoutCalculated();
  Site->Invalidate();
  // Comes last, when the window has its parent, place and layout.
  DetailSitePlaced(Site);
}

TcxCustomGridHitTest* TcxCustomGridDetailsSiteViewInfo::GetHitTest(TPoint P) {
  if (FTabsViewInfo)
    if (TcxCustomGridHitTest* H = FTabsViewInfo->GetHitTest(P)) return H;
  // The view expects coordinates relative to its window: the point 120, 80 over a window at 100,
  // 60 is passed as 20, 20. A hidden window takes no hits.
  if (TcxCustomGridView* View = GetActiveGridView())
    if (TcxGridSite* Site = View->GetSite(); Site && Site->Visible() && PtInRect(GetClientBounds(), P))
      return View->ViewInfo()->GetHitTest(P.X - Site->Left(), P.Y - Site->Top());
  return nullptr;
}

void TcxCustomGridDetailsSiteViewInfo::VisibilityChanged(bool AVisible) {
  // Hiding is all that is done here; the window is shown again by Calculate, once it has its new
  // place.
  if (TcxCustomGridView* View = GetActiveGridView())
    if (!AVisible) View->ViewInfo()->HideSite();
}

std::unique_ptr<TcxGridDetailsSitePainter> TcxCustomGridDetailsSiteViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridDetailsSitePainter>(ACanvas, this);
}

void TcxCustomGridDetailsSiteViewInfo::Paint(TcxCanvas* ACanvas) { CreatePainter(ACanvas)->Paint(); }

void TcxGridDetailsSitePainter::DrawBackground() {
  FCanvas->SetBrushColor(FViewInfo->GetBkColor());
  FCanvas->FillRect(FViewInfo->GetClientBounds());
}

void TcxGridDetailsSitePainter::DrawFrame() {
  FCanvas->FrameRect(FViewInfo->GetFrameBounds(), FViewInfo->GetFrameColor(), FViewInfo->GetFrameWidth());
}

void TcxGridDetailsSitePainter::DrawTabs() {
  if (TcxCustomGridDetailsSiteTabsViewInfo* Tabs = FViewInfo->TabsViewInfo()) Tabs->Paint(FCanvas);
}

// Frame, tabs and detail background are drawn into areas of their own. A frame of width 0 is
// skipped.
void TcxGridDetailsSitePainter::Paint() {
  if (FViewInfo->GetFrameWidth() > 0) DrawFrame();
  DrawTabs();
  DrawBackground();
  // Takes the finished site out of the clip region, so that what is painted later on the same
  // canvas does not cover it.
  FCanvas->ExcludeClipRect(FViewInfo->Bounds);
}

// ---------------------------------------------------------------- the site of a master row

TcxGridDetailsSiteViewInfo::TcxGridDetailsSiteViewInfo(TcxGridMasterDataRowViewInfo* AMasterRow)
    : TcxCustomGridDetailsSiteViewInfo(AMasterRow->GridView()->Level()), FMasterRow(AMasterRow) {}

TcxCanvas* TcxGridDetailsSiteViewInfo::GetCanvas() { return FMasterRow->GetCanvas(); }

TcxCustomLookAndFeelPainterClass TcxGridDetailsSiteViewInfo::GetLookAndFeelPainter() {
  return FMasterRow->GridView()->GetPainter();
}

// The detail is measured once for its master row: a layout of the master (a scroll, a
// change of focus) takes the row's kept measurements until the sizes are forgotten.
TcxGridDetailsSiteMeasures* TcxGridDetailsSiteViewInfo::KeptMeasures() {
  // A row whose cache item is of another kind keeps no measurements, and its detail is then
  // measured by each new site object. Kept ones are looked up by active level and greatest width,
  // so a change of either does not bring back a size that no longer fits.
  auto* Item = dynamic_cast<TcxGridMasterTableViewInfoCacheItem*>(FMasterRow->CacheItem());
  return Item ? &Item->DetailsSiteMeasures(GetActiveLevel(), GetMaxWidth()) : nullptr;
}

// Looks in three places in turn: the height this object already has, the one kept with the row for
// the same room, and a new calculation, which is then kept. A negative FHeight means not known
// yet.
int TcxGridDetailsSiteViewInfo::GetHeight() {
  if (FHeight >= 0) return FHeight;
  TcxGridDetailsSiteMeasures* Kept = KeptMeasures();
  const int Room = GetMaxHeight();
  int Normal = 0;
  bool Fully = true;
  if (Kept && Kept->HeightFor(Room, FHeight, Normal, Fully)) {
    // CalculateHeight, which sets the normal height and the full visibility as side effects, is
    // skipped on this path, so both have to be restored from the kept values.
    RestoreHeightMeasures(Fully, Normal);
    return FHeight;
  }
  FHeight = CalculateHeight();
  if (Kept) Kept->SetHeight(Room, FHeight, NormalHeight(), FullyVisible());
  return FHeight;
}

int TcxGridDetailsSiteViewInfo::GetWidth() {
  if (FWidth >= 0) return FWidth;
  TcxGridDetailsSiteMeasures* Kept = KeptMeasures();
  // The width needs no test of the room as the height does, because the greatest width was already
  // part of the lookup.
  if (Kept && Kept->WidthAssigned) return FWidth = Kept->Width;
  FWidth = CalculateWidth();
  if (Kept) {
    Kept->Width = FWidth;
    Kept->WidthAssigned = true;
  }
  return FWidth;
}

int TcxGridDetailsSiteViewInfo::GetMaxHeight() {
  // The row sets the room, and the level can then adjust it through the reference;
  // GetMaxNormalHeight passes its limit through the same check.
  int H = FMasterRow->MaxDetailHeight();
  Level()->CheckHeight(H);
  return H;
}

int TcxGridDetailsSiteViewInfo::GetMaxNormalHeight() {
  int H = TcxCustomGridDetailsSiteViewInfo::GetMaxNormalHeight();
  Level()->CheckHeight(H);
  return H;
}

int TcxGridDetailsSiteViewInfo::GetMaxWidth() { return FMasterRow->MaxDetailWidth(); }

TcxCustomGridView* TcxGridDetailsSiteViewInfo::FindActiveGridView() {
  return FMasterRow->GridRecord()->ActiveDetailGridView();
}

TcxGridLevel* TcxGridDetailsSiteViewInfo::GetActiveLevel() { return FMasterRow->GridRecord()->ActiveDetailLevel(); }

void TcxGridDetailsSiteViewInfo::InitTabHitTest(TcxGridDetailsSiteTabHitTest* AHitTest) {
  // The record tells whose detail the tab belongs to, since several expanded rows can show tabs
  // for the same level.
  AHitTest->Owner = FMasterRow->GridRecord();
}

void TcxGridDetailsSiteViewInfo::ChangeActiveTab(TcxGridLevel* ALevel) {
  // The record is given the level's own index, not the tab's place among the visible levels.
  FMasterRow->GridRecord()->SetActiveDetailIndex(ALevel->Index());
}

// The detail's window becomes a child of the master view's window, so the site's bounds are in
// that window's coordinates.
TcxControl* TcxGridDetailsSiteViewInfo::GetContainer() { return FMasterRow->GridView()->GetSite(); }

// True while the master's view info is in internal use; Calculate then leaves the detail's window
// alone.
bool TcxGridDetailsSiteViewInfo::IsMeasuring() { return FMasterRow->GridViewInfo()->IsInternalUse(); }

void TcxGridDetailsSiteViewInfo::DetailSitePlaced(TcxGridSite* ASite) { FMasterRow->GridViewInfo()->DetailSitePlaced(ASite); }

void TcxGridDetailsSiteViewInfo::ControlFocusChanged() {
  // The focus change is passed down to the detail's controller; a row without an active detail has
  // nothing to tell.
  if (TcxCustomGridView* View = GetActiveGridView()) View->Controller()->ControlFocusChanged();
}
