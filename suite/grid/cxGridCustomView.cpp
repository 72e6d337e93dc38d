#include "suite/grid/cxGridCustomView.h"

#include <algorithm>
#include <exception>

#include "platform/rtl/Properties.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ControlTypeInfo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridLevel.h"

TRAVEL_IMPLEMENT_CLASS(TcxGridSite, TcxControl)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridView, TcxControlChildComponent)

// ---------------------------------------------------------------- changes

bool TcxCustomGridViewChange::SameAs(TcxCustomGridChange* AChange) {
  return TcxCustomGridChange::SameAs(AChange) && static_cast<TcxCustomGridViewChange*>(AChange)->GridView == GridView;
}

void TcxGridControlFocusChange::Apply() {
  if (GridView && GridView->IsReadyForChanges()) GridView->Controller()->ControlFocusChanged();
}

// ---------------------------------------------------------------- handlers

TcxCustomGrid* TcxGridViewHandler::Control() const { return FGridView->Grid(); }
TcxCustomLookAndFeelPainterClass TcxGridViewHandler::LookAndFeelPainter() const {
  return FGridView->GetPainter();
}
TcxGridSite* TcxGridViewHandler::Site() const { return FGridView->GetSite(); }
TcxCustomGridViewInfo* TcxGridViewHandler::ViewInfo() const { return FGridView->ViewInfo(); }

TcxCustomGridController::~TcxCustomGridController() { HideHint(); }

void TcxCustomGridController::ShowHint(const TRect& AHintArea, const TRect& ATextArea, const String& AText,
                                       bool AMultiLine, TFont* AFont) {
  TcxGridSite* S = Site();
  if (!S || !S->HandleAllocated()) return;
  if (FHintWindow && FHintWindow->IsHintShown()) {
    if (FHintWindow->Caption() == AText && FHintTextArea == ATextArea) return;
    EndMouseTracking(this);
  }
  if (!FHintWindow) {
    TClass Class = GetHintWindowClass();
    FHintWindow.reset(Class ? dynamic_cast<THintWindow*>(Class->Create(nullptr)) : nullptr);
    if (!FHintWindow) return;
    FHintWindow->SetColor(clInfoBk);
  }
  FHintTextArea = ATextArea;
  if (AFont) FHintWindow->Font()->Assign(AFont);
  FHintWindow->Font()->SetColor(clInfoText);
  // The text of the hint lies exactly over the cell's text.
  TRect R = FHintWindow->CalcHintRect(AMultiLine ? ATextArea.Width() : 107374182, AText);
  R.Right -= 6;
  R.Bottom -= 2;
  TPoint Origin = S->ClientToScreen(ATextArea.TopLeft());
  OffsetRect(R, Origin.X - R.Left, Origin.Y - R.Top);
  FHintWindow->HandleNeeded();
  // The hint window's own frame: its client origin on the screen less its position.
  TRect Frame;
  GetWindowRect(FHintWindow->Handle(), Frame);
  TPoint Client = FHintWindow->ClientToScreen(TPoint{0, 0});
  TPoint Border{Client.X - Frame.Left, Client.Y - Frame.Top};
  InflateRect(R, Border.X + 2, Border.Y + 2);
  TRect Work = GetMonitorWorkArea(R.TopLeft());
  if (R.Right > Work.Right) OffsetRect(R, Work.Right - R.Right, 0);
  if (R.Bottom > Work.Bottom) OffsetRect(R, 0, Work.Bottom - R.Bottom);
  if (R.Left < Work.Left) OffsetRect(R, Work.Left - R.Left, 0);
  if (R.Top < Work.Top) OffsetRect(R, 0, Work.Top - R.Top);
  R.Bottom -= 4;
  FHintWindow->ActivateHint(R, AText);
  BeginMouseTracking(S, AHintArea, this);
}

void TcxCustomGridController::HideHint() {
  EndMouseTracking(this);
  FHintWindow.reset();
  FHintTextArea = TRect();
}

void TcxCustomGridController::FocusGained() {
  // Only the focused view's window is a tab stop: Tab and Shift+Tab come back to it.
  GridView()->UpdateSiteTabStop(true);
  GridViewFocusChanged();
  if (TcxCustomGridView* Master = GridView()->GetMasterGridView()) Master->Controller()->DetailFocused(GridView());
}

TClass TcxCustomGridController::GetHintWindowClass() { return HintWindowClass; }

bool TcxCustomGridController::IsOwnHitTest(TcxCustomGridHitTest* AHitTest) {
  auto* ViewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(AHitTest);
  return !ViewHitTest || ViewHitTest->GridView == GridView();
}

void TcxCustomGridController::FocusLost() {
  BeforeKillFocus();
  GridView()->UpdateSiteTabStop(false);
  GridViewFocusChanged();
  ViewInfo()->ReleaseParkedSite();
}

void TcxCustomGridController::ControlFocusChanged() {
  if (TcxCustomGridViewInfo* Info = ViewInfo()) Info->ControlFocusChanged();
}
void TcxCustomGridController::GridViewFocusChanged() { GridView()->ViewChanged(); }

void TcxCustomGridController::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FDoubleClick = Shift.Contains(ssDouble);
  // Taking the focus lets the view that had it post its edit, which may rebuild the
  // details of its rows, this view among them: then the press ends here.
  // The site asked for the focus itself on a single press; asking again after that was
  // refused (an editor whose value failed its check) would show the editor's error twice.
  // Asked before the watch is set, as the site asked: an editor whose value fails its check
  // raises its error here.
  const bool SiteAsked = Site() && !Shift.Contains(ssDouble) && Site()->CanFocusOnClick();
  TcxCustomGridView* Watch = GridView();
  Watch->AddDestroyWatch(&Watch);
  if (Site() && !SiteAsked && Site()->CanFocusEx() && !Site()->Focused()) Site()->SetFocus();
  if (Watch) GridView()->SetFocused(true);
  if (!Watch) return;
  Watch->RemoveDestroyWatch(&Watch);
  TcxCustomGridHitTest* HitTest = ViewInfo()->GetHitTest(X, Y);
  if (HitTest && HitTest->ViewInfo) HitTest->ViewInfo->MouseDown(HitTest, Button, Shift);
}

void TcxCustomGridController::MouseMove(TShiftState Shift, int X, int Y) {
  TcxCustomGridHitTest* HitTest = ViewInfo()->GetHitTest(X, Y);
  TcxCustomGridCellViewInfo* Cell = nullptr;
  if (TcxGridSite* S = Site()) Cell = dynamic_cast<TcxCustomGridCellViewInfo*>(S->MouseCaptureObject());
  if (!Cell && HitTest) Cell = HitTest->ViewInfo;
  if (Cell && HitTest) Cell->MouseMove(HitTest, Shift);
}

void TcxCustomGridController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxCustomGridHitTest* HitTest = ViewInfo()->GetHitTest(X, Y);
  TcxCustomGridCellViewInfo* Cell = nullptr;
  if (TcxGridSite* S = Site()) Cell = dynamic_cast<TcxCustomGridCellViewInfo*>(S->MouseCaptureObject());
  if (!Cell && HitTest) Cell = HitTest->ViewInfo;
  if (Cell && HitTest) Cell->MouseUp(HitTest, Button, Shift);
}

void TcxCustomGridController::AfterLayoutCalculated() {
  if (TcxGridSite* S = Site(); S && S->HandleAllocated()) S->UpdateScrollBars();
}

TCursor TcxCustomGridController::GetCursor(int X, int Y) {
  TcxCustomGridHitTest* HitTest = ViewInfo()->GetHitTest(X, Y);
  return HitTest ? HitTest->Cursor() : TCursor(crDefault);
}

bool TcxCustomGridController::StartDragAndDrop(TPoint P) {
  TcxGridSite* S = Site();
  TcxCustomGridHitTest* HitTest = ViewInfo()->GetHitTest(P);
  TClass Class = HitTest ? HitTest->DragAndDropObjectClass() : nullptr;
  if (!S || !Class) return false;
  S->SetDragAndDropObjectClass(Class);
  auto* Object = dynamic_cast<TcxCustomGridDragAndDropObject*>(S->DragAndDropObject());
  if (!Object) return false;
  Object->Init(P, HitTest);
  return true;
}

TcxCustomGridDragAndDropObject* TcxCustomGridController::DragAndDropObject() const {
  TcxGridSite* S = Site();
  if (!S || S->DragAndDropState() != idsDragging) return nullptr;
  return dynamic_cast<TcxCustomGridDragAndDropObject*>(S->DragAndDropObject());
}

void TcxCustomGridController::BeforePaint() {
  if (TcxCustomGridDragAndDropObject* Object = DragAndDropObject()) Object->BeforePaint();
}

void TcxCustomGridController::AfterPaint() {
  if (TcxCustomGridDragAndDropObject* Object = DragAndDropObject()) Object->AfterPaint();
}

TRAVEL_IMPLEMENT_CLASS(TcxCustomGridDragAndDropObject, TcxDragAndDropObject)

TcxGridSite* TcxCustomGridDragAndDropObject::Site() const { return static_cast<TcxGridSite*>(Control()); }
TcxCustomGridView* TcxCustomGridDragAndDropObject::GridView() const { return Site()->GridView(); }
TcxCustomGridController* TcxCustomGridDragAndDropObject::Controller() const { return GridView()->Controller(); }

void TcxCustomGridDragAndDropObject::DirtyChanged() {
  // While the site paints, the marks go back on the painted view; otherwise what is on the
  // site is stale and the site is painted anew (marks included).
  if (Site()->IsPainting()) {
    if (!Dirty()) PaintMarks(Canvas());
  } else {
    Site()->Invalidate();
  }
}

void TcxCustomGridDragAndDropObject::AfterDragAndDrop(bool Accepted) {
  TcxDragAndDropObject::AfterDragAndDrop(Accepted);
  if (Accepted) Site()->SetDesignerModified();
}

TcxCustomGridPainter::~TcxCustomGridPainter() = default;

TcxCanvas* TcxCustomGridPainter::Canvas() const { return ViewInfo()->Canvas(); }

void TcxCustomGridPainter::Paint() {
  BeforePaint();
  try {
    PaintContent();
  } catch (...) {
    // What the parts took out of the clip region comes back for the next painting.
    if (FSavedClipRegion) Canvas()->SetClipRegion(*FSavedClipRegion, rcmCopy);
    FSavedClipRegion.reset();
    FBackgroundRegion.reset();
    throw;
  }
  AfterPaint();
}

void TcxCustomGridPainter::ExcludeFromBackground(const TRect& R) {
  if (FBackgroundRegion) FBackgroundRegion->Combine(TcxRegion(R), rcmDiff);
}

void TcxCustomGridPainter::Invalidate() {
  if (TcxGridSite* S = Site()) S->Invalidate();
}

void TcxCustomGridPainter::InvalidateRect(const TRect& R) {
  if (TcxGridSite* S = Site()) S->InvalidateRect(R, false);
}

void TcxCustomGridPainter::DrawFocusRect(const TRect& R, bool AHideWhenUnfocused, TcxCanvas* ACanvas) {
  if (IsRectEmpty(R)) return;
  TcxCanvas* C = ACanvas ? ACanvas : Canvas();
  if (GridView()->IsControlFocused()) {
    C->DrawFocusRect(R);
    return;
  }
  if (AHideWhenUnfocused) return;
  // Top and bottom rows the full width, the left and right columns between them: no pixel
  // is inverted twice.
  C->InvertRect(Rect(R.Left, R.Top, R.Right, R.Top + 1));
  if (R.Height() > 1) C->InvertRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
  if (R.Height() > 2) {
    C->InvertRect(Rect(R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1));
    if (R.Width() > 1) C->InvertRect(Rect(R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1));
  }
}

void TcxCustomGridPainter::BeforePaint() {
  GridView()->Controller()->BeforePaint();
  FSavedClipRegion = Canvas()->GetClipRegion();
  FBackgroundRegion = std::make_unique<TcxRegion>(ViewInfo()->Bounds);
}

void TcxCustomGridPainter::AfterPaint() {
  DrawBackground();
  FBackgroundRegion.reset();
  Canvas()->ExcludeClipRect(ViewInfo()->Bounds);
  // What is drawn over the finished view (the marks of a drag) has the whole clip again.
  if (FSavedClipRegion) Canvas()->SetClipRegion(*FSavedClipRegion, rcmCopy);
  FSavedClipRegion.reset();
  GridView()->Controller()->AfterPaint();
}

void TcxCustomGridPainter::DrawBackground() {
  if (!FBackgroundRegion) return;
  TcxCanvas* C = Canvas();
  TBitmap* Bitmap = ViewInfo()->GetBackgroundBitmap();
  C->SetBrushColor(ViewInfo()->GetBackgroundColor());
  // Piece by piece: a picture is tiled from the canvas origin, so the pieces join up.
  for (const TRect& R : FBackgroundRegion->Handle.Rects()) C->FillRect(R, Bitmap);
}

// ---------------------------------------------------------------- view info cache

TcxCustomGridViewInfoCacheItem* TcxCustomGridViewInfoCache::Items(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

TcxCustomGridViewInfoCacheItem* TcxCustomGridViewInfoCache::GetItem(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  auto& Slot = FItems[size_t(Index)];
  if (!Slot) Slot = CreateItem(Index);
  return Slot.get();
}

void TcxCustomGridViewInfoCache::SetCount(int ACount) {
  FItems.clear();
  FItems.resize(size_t(std::max(ACount, 0)));
}

void TcxCustomGridViewInfoCache::ForgetCachedSizes(bool APreserveMasterCache) {
  if (FForgetting) return;
  FForgetting = true;
  try {
    for (auto& Item : FItems)
      if (Item) Item->ForgetValues(APreserveMasterCache);
    if (!APreserveMasterCache)
      for (TcxCustomGridView* View = GridView(); TcxCustomGridView* Master = View->GetMasterGridView(); View = Master)
        if (const int Row = View->GetMasterRowIndex(); Row != -1)
          if (TcxCustomGridViewInfoCacheItem* Item = Master->ViewInfoCache()->GetItem(Row)) Item->ForgetValues(false);
  } catch (...) {
    FForgetting = false;
    throw;
  }
  FForgetting = false;
}

// ---------------------------------------------------------------- site

TcxGridSite::TcxGridSite(TComponent* AOwner, TcxCustomGridViewInfo* AViewInfo)
    : TcxControl(AOwner), FViewInfo(AViewInfo) {
  SetBorderStyle(cxcbsNone);
  ControlStyle().Include(csOpaque);
  // A form designer shows the grid, not the windows of its views.
  ControlStyle().Include(csNoDesignVisible);
  SetWantedKeys(TcxDialogKeyKinds{dkkArrows, dkkChars});
  // The view's window keeps a colour of its own: a grid (or master view) coloured otherwise
  // does not show through the rows.
  SetParentColor(false);
}

TcxCustomGridView* TcxGridSite::GridView() const { return FViewInfo->GridView(); }
TcxCustomGrid* TcxGridSite::Container() const { return GridView()->Grid(); }

bool TcxGridSite::IsDesigning() const {
  const TcxCustomGridView* View = FViewInfo ? FViewInfo->GridView() : nullptr;
  const TcxCustomGrid* Grid = View ? View->Grid() : nullptr;
  return Grid ? Grid->IsDesigning() : TcxControl::IsDesigning();
}

void TcxGridSite::UpdateTabStop(bool AAllowed) { SetTabStop(AAllowed && GridView()->GetTabStop()); }

bool TcxGridSite::MayFocus() { return TcxControl::MayFocus() && GridView()->Controller()->MayFocus(); }

bool TcxGridSite::IsFocused() {
  if (Focused()) return true;
  TcxCustomGridController* Controller = GridView()->Controller();
  return Controller && Controller->IsFocusedInside();
}

TcxWheelScrollKind TcxGridSite::GetMouseWheelScrollingKind() {
  return GridView()->Controller()->GetMouseWheelScrollingKind();
}

bool TcxGridSite::IsScrollBarAutoHidable(TScrollBarKind AKind) {
  return GridView()->Controller()->IsScrollBarAutoHidable(AKind);
}

// A click focuses the site only while the grid does not already have the keyboard: moving
// between the views of a focused grid is the views' own business. The grid is asked first:
// a click that takes no focus (on a scroll bar, while an editor in the view has the
// keyboard) does not check the editor's value either.
bool TcxGridSite::CanFocusOnClickEx() {
  return !(Container() && Container()->IsFocused()) && TcxControl::CanFocusOnClickEx();
}

void TcxGridSite::SetFocus() {
  TcxCustomGridView* View = GridView();
  TcxCustomGrid* Grid = Container();
  TcxCustomGridView* Focused = Grid ? Grid->FocusedView() : nullptr;
  // Ending the edit may rebuild the details of the focused view's rows, this site among them.
  View->AddDestroyWatch(&View);
  if (Focused && Focused != View && Focused->Controller()) Focused->Controller()->BeforeKillFocus();
  if (!View) return;
  View->RemoveDestroyWatch(&View);
  TcxControl::SetFocus();
}

void TcxGridSite::SetParent(TWinControl* AParent) {
  TWinControl* Old = Parent();
  if (AParent && AParent != Old) {
    if (TcxCustomGrid* Grid = Container()) LookAndFeel()->SetMasterLookAndFeel(Grid->LookAndFeel());
    // Only a top view's window is reached by Tab when placed; a detail's takes the tab stop
    // when it takes the focus.
    TcxCustomGridView* View = GridView();
    if (TcxGridLevel* Level = View->Level()) View->UpdateSiteTabStop(Level->IsTop());
  }
  // The keyboard would leave the form with the window: the window it leaves keeps it. Given
  // once the window is out: before, a grid would hand it straight back to its focused view's
  // window, this one.
  const bool HandBack = !AParent && Old && IsFocused();
  TcxControl::SetParent(AParent);
  if (HandBack && !Old->ComponentState().Contains(csDestroying) && Old->CanFocus()) Old->SetFocus();
}

TCursor TcxGridSite::GetCursor(int X, int Y) {
  TCursor C = GridView()->Controller()->GetCursor(X, Y);
  return C == crDefault ? TcxControl::GetCursor(X, Y) : C;
}

bool TcxGridSite::GetDesignHitTest(int X, int Y, TShiftState Shift) {
  if (TcxControl::GetDesignHitTest(X, Y, Shift)) return true;
  if (!Shift.Contains(ssLeft)) return false;
  TcxCustomGridController* Controller = GridView()->Controller();
  return Controller && Controller->HasDragAndDropObject(FViewInfo->GetHitTest(X, Y));
}

void TcxGridSite::BoundsChanged() {
  // The size the view is laid out in: a scroll bar shown or hidden changes it as much as the
  // window's own size does.
  const TSize Old = FLastClientSize;
  const TRect R = GetClientBounds();
  FLastClientSize = TSize{R.Width(), R.Height()};
  // The first size is laid out by whoever placed the site; a move that keeps the size lays
  // nothing out.
  const bool Resized = (Old.cx != 0 || Old.cy != 0) && (Old.cx != FLastClientSize.cx || Old.cy != FLastClientSize.cy);
  if (Resized && !GridView()->IsDestroying()) {
    bool CanResize = FViewInfo->CanResize();
    for (TcxCustomGridView* Master = GridView()->GetMasterGridView(); Master && CanResize;
         Master = Master->GetMasterGridView())
      CanResize = Master->ViewInfo()->CanResize();
    if (CanResize)
      GridView()->RecalculateAfterResize(true, false);
    else if (IsUpdatingScrollBars() && HandleAllocated())
      PostMessage(Handle(), DeferredRecalculationMessage);
  }
  TcxControl::BoundsChanged();
}

TRect TcxGridSite::GetHScrollBarBounds() {
  TRect R = TcxControl::GetHScrollBarBounds();
  FViewInfo->AdjustHScrollBarBounds(R);
  return R;
}

void TcxGridSite::CalcScrollBarsParameters() { GridView()->Controller()->CalcScrollBarsParameters(); }

void TcxGridSite::UpdateScrollBars() {
  if (FViewInfo->IsCalculating()) return;
  TcxControl::UpdateScrollBars();
}

void TcxGridSite::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
  GridView()->Controller()->Scroll(AScrollBarKind, AScrollCode, AScrollPos);
}

void TcxGridSite::ReleaseMouseCaptureObject() {
  TcxControl::ReleaseMouseCaptureObject();
  GridView()->Controller()->CancelMouseOperations();
}

void TcxGridSite::CreateWnd() {
  TcxControl::CreateWnd();
  // The layout may have been calculated before the window existed; the bars follow it now.
  GridView()->Controller()->AfterLayoutCalculated();
}

void TcxGridSite::Paint() {
  TcxControl::Paint();
  if (IsParked()) return;
  // A layout half calculated is not painted: the window is painted again once it is done.
  if (FViewInfo->IsCalculating()) {
    Invalidate();
    return;
  }
  // Some looks follow what the grid is not told of at once, such as the keyboard focus
  // moving between windows: each cell works out its looks again for the painting.
  FViewInfo->ResetCellsCalculatedParams();
  FPainting = true;
  try {
    if (!IsRectEmpty(FViewInfo->Bounds)) GridView()->Painter()->Paint();
  } catch (...) {
    FPainting = false;
    throw;
  }
  FPainting = false;
}

void TcxGridSite::WndProc(TMessage& Message) {
  if (TcxCustomGridController* Controller = GridView()->Controller()) Controller->WndProc(Message);
  if (Message.Msg == DeferredRecalculationMessage) {
    MSG Waiting;
    while (PeekMessage(Waiting, Handle(), DeferredRecalculationMessage, DeferredRecalculationMessage, PM_REMOVE)) {
    }
    GridView()->RecalculateAfterResize(true, true);
    return;
  }
  // A key on its way in, before it is translated: the subscribers see it first, and one that
  // sets the message's result keeps it from the site.
  if ((Message.Msg == CN_KEYDOWN || Message.Msg == CN_SYSKEYDOWN) && Container()) {
    Message.Result = 0;
    Container()->NotifySubscribers(gnkKeyDown, &Message);
    if (Message.Result != 0) return;
  }
  TcxControl::WndProc(Message);
  if (Message.Msg == WM_GETDLGCODE && GridView()->Controller()->WantsTab()) Message.Result |= DLGC_WANTTAB;
}

void TcxGridSite::KeyDown(Word& Key, TShiftState Shift) {
  // The window's OnKeyDown, and the view's handling of the key, may free the view and this
  // window with it: the key ends there.
  TObjectRef Alive = this;
  TcxControl::KeyDown(Key, Shift);
  if (Alive && Key != 0) GridView()->Controller()->KeyDown(Key, Shift);
  if (!Alive) {
    Key = 0;
    return;
  }
  // The menu key asks for the context menu once the view has seen it.
  if (Key == 93 && Container()) {
    static const int FromKeyboard = 1;
    Container()->NotifySubscribers(gnkContextMenu, &FromKeyboard);
  }
}

// As with KeyDown: the window's OnKeyUp or OnKeyPress may free the view and this window with
// it, and the key ends there.
void TcxGridSite::KeyUp(Word& Key, TShiftState Shift) {
  TObjectRef Alive = this;
  TcxControl::KeyUp(Key, Shift);
  if (!Alive) {
    Key = 0;
    return;
  }
  if (Key != 0) GridView()->Controller()->KeyUp(Key, Shift);
}

void TcxGridSite::KeyPress(char32_t& Key) {
  TObjectRef Alive = this;
  TcxControl::KeyPress(Key);
  if (!Alive) {
    Key = 0;
    return;
  }
  if (Key != 0) GridView()->Controller()->KeyPress(Key);
}

// The base has taken the focus by now (the view that had it posted its edit, which may have
// rebuilt this window away: the base then stops before this); the view handles the press
// before the window's OnMouseDown, so that a handler sees the record and cell it focused.
void TcxGridSite::BeforeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TcxControl::BeforeMouseDown(Button, Shift, X, Y);
  if (HandleAllocated()) GridView()->Controller()->MouseDown(Button, Shift, X, Y);
}

void TcxGridSite::MouseMove(TShiftState Shift, int X, int Y) {
  TcxControl::MouseMove(Shift, X, Y);
  // While a drag runs the moves are its own: no hot tracking, no hints.
  if (DragAndDropState() != idsDragging) GridView()->Controller()->MouseMove(Shift, X, Y);
}

void TcxGridSite::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Without a drag the view handles the release (a cell click) while the press's capture is
  // still held, before the base ends the mouse operations and fires OnMouseUp; a running
  // drag ends first, so that the view sees its outcome.
  if (DragAndDropState() == idsIdle) {
    // A cell click handler may free the view and this site with it.
    TcxCustomGridView* Watch = GridView();
    Watch->AddDestroyWatch(&Watch);
    GridView()->Controller()->MouseUp(Button, Shift, X, Y);
    if (!Watch) return;
    Watch->RemoveDestroyWatch(&Watch);
    TcxControl::MouseUp(Button, Shift, X, Y);
  } else {
    TcxControl::MouseUp(Button, Shift, X, Y);
    GridView()->Controller()->MouseUp(Button, Shift, X, Y);
  }
  if (Button == mbRight && Container()) Container()->NotifySubscribers(gnkContextMenu, nullptr);
}

// The controller hears of the drag's start before the object, of each step after it and of
// the end before it.
void TcxGridSite::BeginDragAndDrop() {
  GridView()->Controller()->BeginDragAndDrop();
  TcxControl::BeginDragAndDrop();
}

void TcxGridSite::DragAndDrop(TPoint P, bool& Accepted) {
  TcxControl::DragAndDrop(P, Accepted);
  GridView()->Controller()->DragAndDrop(P, Accepted);
}

void TcxGridSite::EndDragAndDrop(bool Accepted) {
  GridView()->Controller()->EndDragAndDrop(Accepted);
  TcxControl::EndDragAndDrop(Accepted);
}

bool TcxGridSite::StartDragAndDrop(TPoint P) {
  return !IsRectEmpty(FViewInfo->Bounds) && GridView()->Controller()->StartDragAndDrop(P);
}

void TcxGridSite::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TcxControl::DragOver(Source, X, Y, State, Accept);
  GridView()->Controller()->DragOver(Source, X, Y, State, Accept);
}

bool TcxGridSite::ExecuteAction(TBasicAction* Action) {
  if (TcxControl::ExecuteAction(Action)) return true;
  TcxCustomGridView* View = GridView();
  return View && View->GetFocused() && View->DataController() && View->DataController()->ExecuteAction(Action);
}

bool TcxGridSite::UpdateAction(TBasicAction* Action) {
  if (TcxControl::UpdateAction(Action)) return true;
  TcxCustomGridView* View = GridView();
  return View && View->GetFocused() && View->DataController() && View->DataController()->UpdateAction(Action);
}

bool TcxGridSite::CanDrag(int X, int Y) { return TcxControl::CanDrag(X, Y) && GridView()->Controller()->CanDrag(X, Y); }

bool TcxGridSite::StartDrag(TDragObject* DragObject) {
  GridView()->Controller()->BeforeStartDrag();
  return TcxControl::StartDrag(DragObject) && GridView()->Controller()->StartDrag(DragObject);
}

void TcxGridSite::DoEndDrag(TObject* Target, int X, int Y) {
  GridView()->Controller()->EndDrag(Target, X, Y);
  TcxControl::DoEndDrag(Target, X, Y);
}

void TcxGridSite::DragDrop(TObject* Source, int X, int Y) {
  // The view settles first: the handler sees the record dropped on focused.
  GridView()->Controller()->DragDrop(Source, X, Y);
  TcxControl::DragDrop(Source, X, Y);
}

void TcxGridSite::DblClick() {
  // The window's handler may free the view and this window with it (a list window that
  // closes on a double click): it is called through a copy, and nothing follows then.
  TcxCustomGridView* Watch = GridView();
  Watch->AddDestroyWatch(&Watch);
  try {
    if (auto Handler = OnDblClick) Handler(this);
  } catch (...) {
    if (Watch) Watch->RemoveDestroyWatch(&Watch);
    throw;
  }
  if (!Watch) return;
  Watch->RemoveDestroyWatch(&Watch);
  GridView()->Controller()->DoubleClick();
}

void TcxGridSite::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  if (AControl == this && GridView()->Controller()) GridView()->Controller()->MouseLeaveSite();
}

// The window's own OnEnter runs before the view hears of the entry (which may open an editor
// in it); on the way out the view hears first, before OnExit.
void TcxGridSite::DoEnter() {
  TcxControl::DoEnter();
  TcxCustomGridView* View = GridView();
  if (View && !View->IsDestroying() && View->Controller()) View->Controller()->EnterSite();
}

void TcxGridSite::DoExit() {
  TcxCustomGridView* View = GridView();
  if (View && !View->IsDestroying() && View->Controller()) View->Controller()->ExitSite();
  TcxControl::DoExit();
}

void TcxGridSite::DoFocusChanged() {
  TcxControl::DoFocusChanged();
  // The window that has the keyboard makes its view the grid's focused view, however the
  // focus came to it; that may free the view, and this window with it.
  TcxCustomGridView* Watch = GridView();
  if (Watch && IsFocused() && !Watch->IsDestroying() && Container() && !Container()->IsDestroying()) {
    Watch->AddDestroyWatch(&Watch);
    Watch->SetFocused(true);
    if (!Watch) return;
    Watch->RemoveDestroyWatch(&Watch);
  }
  if (TcxCustomGrid* Grid = Container()) Grid->FocusChanged(Grid->IsFocused());
}

// ---------------------------------------------------------------- view info

TcxCustomGridViewInfo::TcxCustomGridViewInfo(TcxCustomGridView* AGridView)
    : TcxGridViewHandler(AGridView), FMeasureBitmap(std::make_unique<TBitmap>(1, 1)) {
  FMeasureCanvas = std::make_unique<TcxCanvas>(FMeasureBitmap->Canvas());
}

TcxCustomGridViewInfo::~TcxCustomGridViewInfo() = default;

void TcxCustomGridViewInfo::ResetCellsCalculatedParams() {
  // Every cell is in the list: the base step each is enough, and touches nothing of a cell
  // that is on its way out.
  for (TcxCustomGridViewCellViewInfo* Cell : FCells) Cell->TcxCustomGridCellViewInfo::ResetCalculatedParams();
}

void TcxCustomGridViewInfo::CreateSite() {
  if (!FSite) FSite = CreateSiteWindow();
}

std::unique_ptr<TcxGridSite> TcxCustomGridViewInfo::CreateSiteWindow() {
  auto Site = std::make_unique<TcxGridSite>(nullptr, this);
  Site->AfterConstruction();
  Site->SetVisible(false);
  return Site;
}

TcxCanvas* TcxCustomGridViewInfo::Canvas() const {
  if (FSite && FSite->IsPainting()) return FSite->Canvas();
  if (TcxCustomGrid* Grid = GridView()->Grid()) FMeasureCanvas->SetFont(Grid->Font());
  return FMeasureCanvas.get();
}

void TcxCustomGridViewInfo::MainCalculate(const TRect& ABounds) {
  if (FCalculating) return;
  FCalculating = true;
  FPlacedDetailSites.clear();
  // A layout that raises still ends as every layout does, so that the site is not left
  // marked busy and no detail window stays where the half-done layout left it.
  std::exception_ptr Failure;
  try {
    if (TcxCustomGridController* C = FIsInternalUse ? nullptr : GridView()->Controller()) C->BeforeLayoutCalculated();
    Bounds = ABounds;
    BeforeCalculating();
    Calculate();
  } catch (...) {
    Failure = std::current_exception();
  }
  FCalculating = false;
  AfterCalculating();
  if (!FIsInternalUse) {
    HideUnplacedDetailSites();
    UpdateSiteVisibility(GridView()->IsVisible());
  }
  if (Failure) std::rethrow_exception(Failure);
}

void TcxCustomGridViewInfo::UpdateMousePos() {
  TcxGridSite* S = FSite.get();
  if (S && S->IsParked()) return;
  TcxCustomGrid* Grid = GridView()->Grid();
  if (!S || !S->HandleAllocated() || (Grid && Grid->ComponentState().Contains(csDesigning))) {
    MousePos = NoMouse;
    return;
  }
  TPoint Cursor;
  GetCursorPos(Cursor);
  MousePos = S->ScreenToClient(Cursor);
}

void TcxCustomGridViewInfo::HideUnplacedDetailSites() {
  if (!FSite) return;
  for (int I = 0; I < FSite->ControlCount(); ++I)
    if (auto* Detail = dynamic_cast<TcxGridSite*>(FSite->Controls(I)))
      if (std::find(FPlacedDetailSites.begin(), FPlacedDetailSites.end(), Detail) == FPlacedDetailSites.end())
        Detail->ViewInfo()->HideSite();
}

void TcxCustomGridViewInfo::ReleaseParkedSite() {
  TcxGridSite* S = FSite.get();
  TcxCustomGrid* Grid = GridView()->Grid();
  if (!S || !S->IsParked() || !Grid || GridView()->GetFocused() || GridView()->IsVisible()) return;
  TWinControl* Focused = S->HandleAllocated() ? FindControl(GetFocus()) : nullptr;
  if (Focused && (Focused == S || S->ContainsControl(Focused)) && !Grid->IsDestroying()) {
    TcxGridSite* Next = Grid->FocusedView() ? Grid->FocusedView()->GetSite() : nullptr;
    if (Next && Next != S && !Next->IsParked() && Next->CanFocus())
      Next->SetFocus();
    else if (Grid->CanFocus())
      Grid->SetFocus();
  }
  S->SetVisible(false);
  S->SetParent(nullptr);

}

TWinControl* TcxCustomGridViewInfo::GetSiteParent() {
  if (TcxCustomGridView* Master = GridView()->GetMasterGridView()) return Master->GetSite();
  return GridView()->Grid();
}

void TcxCustomGridViewInfo::UpdateSiteVisibility(bool AShow) {
  TcxGridSite* S = FSite.get();
  if (!S || FUpdatingSiteVisibility) return;
  if (!AShow) {
    // A window that holds the keyboard is only parked; it leaves once the focus moved on
    // (ReleaseParkedSite).
    HideSite();
    if (S->IsParked()) return;
  } else
    UpdateMousePos();
  FUpdatingSiteVisibility = true;
  try {
    if (!AShow) S->SetVisible(false);
    S->SetParent(AShow ? GetSiteParent() : nullptr);
  } catch (...) {
    FUpdatingSiteVisibility = false;
    throw;
  }
  FUpdatingSiteVisibility = false;
}

void TcxCustomGridViewInfo::HideSite() {
  TcxGridSite* S = FSite.get();
  if (!S || FUpdatingSiteVisibility) return;
  UpdateMousePos();
  FUpdatingSiteVisibility = true;
  TcxCustomGrid* Grid = GridView()->Grid();
  bool KeepsFocus = false;
  if (Grid && !GridView()->IsDestroying() && !Grid->IsDestroying() && S->Parent() && S->Visible() &&
      S->HandleAllocated()) {
    TWinControl* Focused = FindControl(GetFocus());
    TcxCustomGridView* FocusedView = Grid->FocusedView();
    KeepsFocus = (Focused && (Focused == S || S->ContainsControl(Focused))) ||
                 (FocusedView && FocusedView != GridView() && FocusedView->GetSite() &&
                  S->ContainsControl(FocusedView->GetSite()));
  }
  try {
    if (KeepsFocus)
      S->SetLeft(TcxGridSite::ParkedLeft);
    else
      S->SetVisible(false);
  } catch (...) {
    FUpdatingSiteVisibility = false;
    throw;
  }
  FUpdatingSiteVisibility = false;
}

TBitmap* TcxCustomGridViewInfo::GetBackgroundBitmap() {
  TBitmap* Bitmap = GridView()->BackgroundBitmaps()->GetBitmap(0);
  return Bitmap && !Bitmap->Empty() ? Bitmap : nullptr;
}

TColor TcxCustomGridViewInfo::GetBackgroundColor() {
  // The view's styles resolve slot 0, the Background style, down to the look's content
  // colour.
  TcxViewParams P;
  GridView()->Styles()->GetViewParams(0, nullptr, nullptr, P);
  return P.Color;
}

void TcxCustomGridViewInfo::GetHeight(const TSize& AMaxSize, int& AHeight, bool& AFullyVisible) {
  (void)AMaxSize, (void)AFullyVisible;
  if (TcxGridSite* S = GetSite(); S && S->IsHScrollBarVisible()) AHeight += GetSystemMetrics(SM_CYHSCROLL);
}

void TcxCustomGridViewInfo::GetWidth(int AMaxWidth, int& AWidth) {
  if (TcxGridSite* S = GetSite(); S && S->IsVScrollBarVisible()) AWidth += GetSystemMetrics(SM_CXVSCROLL);
  AWidth = std::min(AWidth, AMaxWidth);
}

TcxCustomGridHitTest* TcxCustomGridViewInfo::GetHitTest(int X, int Y) {
  auto* HitTest = GridHitTests().Instance<TcxGridViewNoneHitTest>({X, Y});
  HitTest->GridView = GridView();
  return HitTest;
}

void TcxCustomGridViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  if (auto* H = dynamic_cast<TcxCustomGridViewHitTest*>(AHitTest)) H->GridView = GridView();
}

// ---------------------------------------------------------------- view cells

TcxCustomGridViewCellViewInfo::TcxCustomGridViewCellViewInfo(TcxCustomGridViewInfo* AGridViewInfo)
    : FGridViewInfo(AGridViewInfo) {
  FGridViewInfo->FCells.insert(this);
}

TcxCustomGridViewCellViewInfo::~TcxCustomGridViewCellViewInfo() { FGridViewInfo->FCells.erase(this); }

TcxCustomGridView* TcxCustomGridViewCellViewInfo::GridView() const { return FGridViewInfo->GridView(); }
TcxCustomGridController* TcxCustomGridViewCellViewInfo::Controller() const { return GridView()->Controller(); }
TcxCustomLookAndFeelPainterClass TcxCustomGridViewCellViewInfo::LookAndFeelPainter() const {
  return GridView()->GetPainter();
}
TcxCanvas* TcxCustomGridViewCellViewInfo::GetCanvas() { return FGridViewInfo->Canvas(); }
TcxControl* TcxCustomGridViewCellViewInfo::GetControl() { return GridView()->GetSite(); }

void TcxCustomGridViewCellViewInfo::InitHotTrack(const TRect& ABounds) {
  if (!InitHotTrackOnCalculation() || !GetHotTrack()) return;
  const TPoint P = FGridViewInfo->MousePos;
  if (!PtInRect(ABounds, P)) return;
  if (TcxCustomGridHitTest* H = GetHitTest(P)) MouseMove(H, {});
}

bool TcxCustomGridViewCellViewInfo::IsOwnHitTest(TcxCustomGridHitTest* AHitTest) {
  auto* H = dynamic_cast<TcxCustomGridViewHitTest*>(AHitTest);
  return TcxCustomGridCellViewInfo::IsOwnHitTest(AHitTest) && H && H->GridView == GridView();
}

void TcxCustomGridViewCellViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridCellViewInfo::InitHitTest(AHitTest);
  FGridViewInfo->InitHitTest(AHitTest);
}

void TcxCustomGridViewCellViewInfo::Invalidate() {
  if (IsBeingDestroyed() || FGridViewInfo->IsCalculating()) return;
  // Looks reset since the layout are worked out before the cell is drawn again.
  EnsureParamsCalculated();
  GridView()->ViewChanged(Bounds);
}

bool TcxCustomGridViewCellViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) {
  const bool Result = TcxCustomGridCellViewInfo::MouseMove(AHitTest, AShift);
  if (HasHint()) {
    // The hint shows the text and font the cell shows now, also when its looks were reset
    // since it was last drawn.
    EnsureParamsCalculated();
    String Text;
    bool MultiLine = false;
    TRect TextArea;
    if (GetHintInfo(AHitTest->Pos, Text, MultiLine, TextArea))
      Controller()->ShowHint(GetHintAreaBounds(), TextArea, Text, MultiLine, Params.Font);
    else
      Controller()->HideHint();
  }
  return Result;
}

// ---------------------------------------------------------------- options and styles

TcxCustomGridOptions::TcxCustomGridOptions(TcxCustomGridView* AGridView) : FGridView(AGridView) {
  if (FGridView) FGridView->FOptions.push_back(this);
}

TcxCustomGridOptions::~TcxCustomGridOptions() {
  if (!FGridView) return;
  auto& List = FGridView->FOptions;
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
}

void TcxCustomGridOptions::Changed(bool ASizeChange) {
  if (ASizeChange)
    FGridView->SizeChanged();
  else
    FGridView->LayoutChanged();
}

void TcxCustomGridOptionsSelection::Assign(TPersistent* Source) {
  // Through the setters: each value has the effect setting it has (CellSelect moves the
  // focused item, MultiSelect switches the data controller).
  if (auto* S = dynamic_cast<TcxCustomGridOptionsSelection*>(Source)) {
    SetCellSelect(S->CellSelect());
    SetHideFocusRect(S->HideFocusRect());
    SetHideSelection(S->HideSelection());
    SetInvertSelect(S->InvertSelect());
    SetMultiSelect(S->MultiSelect());
    SetUnselectFocusedRecordOnExit(S->UnselectFocusedRecordOnExit());
  } else
    TcxCustomGridOptions::Assign(Source);
}

void TcxCustomGridOptionsSelection::SetCellSelect(bool Value) {
  if (FCellSelect == Value) return;
  FCellSelect = Value;
  Changed(false);
}
// How the selection and the focus show is part of the rows' looks, worked out as the rows
// are laid out: each of these lays the view out again, as any other change of its options.
void TcxCustomGridOptionsSelection::SetHideFocusRect(bool Value) {
  if (FHideFocusRect == Value) return;
  FHideFocusRect = Value;
  Changed(false);
}
void TcxCustomGridOptionsSelection::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  Changed(false);
}
void TcxCustomGridOptionsSelection::SetInvertSelect(bool Value) {
  if (FInvertSelect == Value) return;
  FInvertSelect = Value;
  Changed(false);
}

bool TcxCustomGridOptionsSelection::MultiSelect() const {
  TcxCustomDataController* DC = GridView()->DataController();
  return DC && DC->MultiSelect();
}

void TcxCustomGridOptionsSelection::SetMultiSelect(bool Value) {
  TcxCustomDataController* DC = GridView()->DataController();
  if (!DC || DC->MultiSelect() == Value) return;
  DC->SetMultiSelect(Value);
  GridView()->ViewChanged();
}

void TcxCustomGridOptions::Assign(TPersistent* Source) {
  // Any options object of a grid is accepted; this level has nothing to copy.
  if (!dynamic_cast<TcxCustomGridOptions*>(Source)) TPersistent::Assign(Source);
}

void TcxCustomGridOptionsView::Assign(TPersistent* Source) {
  if (auto* Options = dynamic_cast<TcxCustomGridOptionsView*>(Source)) SetScrollBars(Options->ScrollBars());
  TcxCustomGridOptions::Assign(Source);
}

TScrollStyle TcxCustomGridOptionsView::ScrollBars() const {
  TcxGridSite* Site = GridView()->GetSite();
  return Site ? Site->ScrollBars() : ssBoth;
}

void TcxCustomGridOptionsView::SetScrollBars(TScrollStyle Value) {
  if (TcxGridSite* Site = GridView()->GetSite()) Site->SetScrollBars(Value);
}

void TcxCustomGridStyles::GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) {
  TcxStyles::GetDefaultViewParams(Index, AData, AParams);
  TcxCustomGridView* View = GetGridView();
  if (!View) return;
  if (TcxCustomGrid* Grid = View->Grid())
    AParams.Font = Grid->Font();
  else if (TcxCustomGridViewInfo* Info = View->ViewInfo(); Info && Info->Canvas())
    AParams.Font = Info->Canvas()->Font();
}

void TcxCustomGridStyles::GetFakeComponentLinks(std::vector<TComponent*>& AList) {
  TcxCustomGridView* View = GetGridView();
  TComponent* ViewOwner = View ? View->Owner() : nullptr;
  for (int I = 0; I < Count(); ++I) {
    TcxCustomStyle* Style = GetStyle(ItemIndex(I));
    TComponent* Owner = Style ? Style->Owner() : nullptr;
    if (Owner && Owner != ViewOwner && std::find(AList.begin(), AList.end(), Owner) == AList.end())
      AList.push_back(Owner);
  }
}

void TcxCustomGridStyles::ControlFontChanged(TcxControl* Sender, TFont* AFont) {
  TcxCustomGridView* View = GetGridView();
  if (!View) {
    FontChanged(Sender, AFont);
    return;
  }
  View->BeginUpdate();
  try {
    FontChanged(Sender, AFont);
  } catch (...) {
    View->EndUpdate();
    throw;
  }
  View->EndUpdate();
}

void TcxCustomGridStyles::Changed(int Index) {
  TcxStyles::Changed(Index);
  if (TcxCustomGridView* View = GetGridView()) {
    View->UpdateFakeLinks();
    View->SizeChanged();
  }
}

void TcxCustomGridView::GetFakeComponentLinks(std::vector<TComponent*>& AList) {
  if (auto* Links = dynamic_cast<IcxGridDataControllerLinks*>(FDataController.get())) Links->GetFakeComponentLinks(AList);
  if (FStyles) FStyles->GetFakeComponentLinks(AList);
}

TcxCustomGridViewStyles::TcxCustomGridViewStyles(TPersistent* AOwner)
    : TcxCustomGridStyles(AOwner), FGridView(dynamic_cast<TcxCustomGridView*>(AOwner)) {}

void TcxCustomGridViewStyles::GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) {
  TcxCustomGridStyles::GetDefaultViewParams(Index, AData, AParams);
  if (!FGridView) return;
  AParams.Color = FGridView->GetPainter()->DefaultContentColor();
  AParams.TextColor = FGridView->GetPainter()->DefaultContentTextColor();
}

void TcxCustomGridViewStyles::Assign(TPersistent* Source) {
  TcxCustomGridStyles::Assign(Source);
  auto* S = dynamic_cast<TcxCustomGridViewStyles*>(Source);
  if (!S) return;
  cxAssignStyleSlots(this, S);
}

void cxAssignStyleSlots(TcxStyles* ADest, TcxStyles* ASource) {
  // Every slot the source assigns, including those of the descendants' kinds.
  for (int I = 0; I < ASource->Count(); ++I) ADest->SetStyle(ASource->ItemIndex(I), ASource->GetStyle(ASource->ItemIndex(I)));
}


TcxCustomGridBackgroundBitmaps::~TcxCustomGridBackgroundBitmaps() = default;

TBitmap* TcxCustomGridBackgroundBitmaps::GetValue(int Index) {
  if (Index < 0) return nullptr;
  if (size_t(Index) >= FBitmaps.size()) FBitmaps.resize(size_t(Index) + 1);
  auto& Slot = FBitmaps[size_t(Index)];
  if (!Slot) {
    Slot = std::make_unique<TBitmap>();
    Slot->SetOnChange([this](TObject*) { GridView()->LayoutChanged(); });
  }
  return Slot.get();
}

void TcxCustomGridBackgroundBitmaps::SetValue(int Index, TBitmap* Value) {
  if (TBitmap* B = GetValue(Index)) B->Assign(Value);
}

bool TcxCustomGridBackgroundBitmaps::IsValueStored(int Index) const {
  return Index >= 0 && size_t(Index) < FBitmaps.size() && FBitmaps[size_t(Index)] &&
         !FBitmaps[size_t(Index)]->Empty();
}

TBitmap* TcxCustomGridBackgroundBitmaps::GetStyleBitmap(int Index) {
  const int StyleIndex = GetBitmapStyleIndex(Index);
  return StyleIndex < 0 ? nullptr : GridView()->Styles()->GetSlotBitmap(StyleIndex);
}

TBitmap* TcxCustomGridBackgroundBitmaps::GetBitmap(int Index) {
  return IsValueStored(Index) ? FBitmaps[size_t(Index)].get() : GetStyleBitmap(Index);
}

void TcxCustomGridBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxCustomGridBackgroundBitmaps*>(Source)) {
    const int Count = std::min(SlotCount(), S->SlotCount());
    for (int I = 0; I < Count; ++I)
      if (S->IsValueStored(I) || IsValueStored(I)) SetValue(I, S->GetValue(I));
  }
  TcxCustomGridOptions::Assign(Source);
}

// ---------------------------------------------------------------- the view

TcxCustomGridView::TcxCustomGridView(TComponent* AOwner) : TcxControlChildComponent(AOwner) {}

void TcxCustomGridView::AfterConstruction() {
  TcxControlChildComponent::AfterConstruction();
  CreateOptions();
  CreateHandlers();
}

void TcxCustomGridView::BeforeDestruction() {
  FDestroying = true;
  TcxControlChildComponent::BeforeDestruction();
}

TcxCustomGridView::~TcxCustomGridView() {
  FDestroying = true;
  if (Grid() && Grid()->FocusedView() == this) Grid()->SetFocusedView(nullptr);
  if (FPatternGridView) FPatternGridView->RemoveClone(this);
  for (TcxCustomGridView* Clone : FClones) Clone->FPatternGridView = nullptr;
  FClones.clear();
  if (FLevel && FLevel->GridView() == this) FLevel->SetGridView(nullptr);
  if (Control()) Control()->RemoveChildComponent(this);
  DestroyHandlers();
  DestroyOptions();
  for (auto It = FDestroyWatches.rbegin(); It != FDestroyWatches.rend(); ++It) **It = nullptr;
  FDestroyWatches.clear();
}

void TcxCustomGridView::CreateOptions() {
  FBackgroundBitmaps = CreateBackgroundBitmaps();
  FOptionsSelection = CreateOptionsSelection();
  FOptionsView = CreateOptionsView();
  FStyles = CreateStyles();
}

void TcxCustomGridView::DestroyOptions() {
  if (Control() && FStyles) Control()->RemoveFontListener(FStyles.get());
  FStyles.reset();
  FOptionsView.reset();
  FOptionsSelection.reset();
  FBackgroundBitmaps.reset();
}

void TcxCustomGridView::CreateHandlers() {
  FController = CreateController();
  // A plain data controller activates itself as it is made: before the view hears its notices
  // and before the view data and view info exist, which start from its state once made.
  FDataController = CreateDataController();
  ConnectDataController();
  FPainter = CreatePainter();
  FViewData = CreateViewData();
  FViewInfo = CreateViewInfo();
  FViewInfo->CreateSite();
  FViewInfoCache = CreateViewInfoCache();
}

void TcxCustomGridView::DestroyHandlers() {
  if (FDataController) FDataController->OnUpdateControl = nullptr;
  FDataController.reset();
  FViewInfoCache.reset();
  FViewInfo.reset();
  FViewData.reset();
  FPainter.reset();
  FController.reset();
}

void TcxCustomGridView::ConnectDataController() {
  FDataController->OnUpdateControl = [this](TcxUpdateControlInfo* AInfo) {
    if (!FDestroying) DataControllerChanged(AInfo);
  };
}

std::unique_ptr<TcxCustomGridViewInfoCache> TcxCustomGridView::CreateViewInfoCache() {
  return std::make_unique<TcxCustomGridViewInfoCache>(this);
}
std::unique_ptr<TcxCustomGridOptionsSelection> TcxCustomGridView::CreateOptionsSelection() {
  return std::make_unique<TcxCustomGridOptionsSelection>(this);
}
std::unique_ptr<TcxCustomGridOptionsView> TcxCustomGridView::CreateOptionsView() {
  return std::make_unique<TcxCustomGridOptionsView>(this);
}
std::unique_ptr<TcxCustomGridViewStyles> TcxCustomGridView::CreateStyles() {
  return std::make_unique<TcxCustomGridViewStyles>(this);
}
std::unique_ptr<TcxCustomGridBackgroundBitmaps> TcxCustomGridView::CreateBackgroundBitmaps() {
  return std::make_unique<TcxCustomGridBackgroundBitmaps>(this);
}

TcxCustomGrid* TcxCustomGridView::Grid() const { return dynamic_cast<TcxCustomGrid*>(Control()); }

TcxGridSite* TcxCustomGridView::GetSite() const { return FViewInfo ? FViewInfo->GetSite() : nullptr; }

TcxCustomLookAndFeelPainterClass TcxCustomGridView::GetPainter() const {
  if (TcxCustomGrid* G = Grid()) return G->LookAndFeel()->GetPainterClass();
  return TcxStandardLookAndFeelPainter::Class();
}

void TcxCustomGridView::SetControl(TcxControl* Value) {
  if (Value == Control()) return;
  // The styles draw in the control's font and hear of its changes.
  if (Control() && FStyles) Control()->RemoveFontListener(FStyles.get());
  if (TcxGridSite* Site = GetSite()) Site->SetParent(nullptr);
  TcxControlChildComponent::SetControl(Value);
  if (Value && !FParentGrid) {
    FParentGrid = Value;
    // A view made in code may outlive the grid it was first given.
    FParentGrid->FreeNotification(this);
  }
  if (Value && FStyles) Value->AddFontListener(FStyles.get());
}

void TcxCustomGridView::ReturnToParentGrid() {
  TcxControl* Target = FParentGrid;
  if (Target && Target->ComponentState().Contains(csDestroying)) Target = nullptr;
  if (auto* Grid = dynamic_cast<TcxCustomGrid*>(Target); Grid && Grid->IsDestroying()) Target = nullptr;
  SetControl(Target);
}

// A detail goes with its master: while the master is destroyed, so is the detail.
bool TcxCustomGridView::IsDestroying() const {
  if (FDestroying || TcxControlChildComponent::IsDestroying()) return true;
  TcxCustomGridView* Master = GetMasterGridView();
  return Master && Master->IsDestroying();
}

void TcxCustomGridView::SetLevel(TcxGridLevel* Value) {
  if (FLevel == Value) return;
  FLevel = Value;
  if (GetSite() && GetSite()->Parent() && FLevel) UpdateSiteTabStop(FLevel->IsTop());
}

bool TcxCustomGridView::Changed(TcxCustomGridChange* AChange) {
  std::unique_ptr<TcxCustomGridChange> Holder(AChange);
  if (IsLoading() || IsDestroying() || (FViewInfo && FViewInfo->IsCalculating())) return false;
  if (TcxCustomGrid* G = Grid()) {
    G->AddChange(Holder.release());
  } else {
    Holder->Grid = nullptr;
    Holder->Apply();
  }
  return true;
}

void TcxCustomGridView::LayoutChanged(bool AOwnLayoutOnly) {
  Changed(new TcxGridLayoutChange(AOwnLayoutOnly ? this : nullptr));
}

void TcxCustomGridView::SizeChanged(bool ARecalculateViewOnly, bool APreserveMasterCache) {
  SizeChangedEx(ARecalculateViewOnly, APreserveMasterCache);
}

bool TcxCustomGridView::SizeChangedEx(bool ARecalculateViewOnly, bool APreserveMasterCache) {
  return Changed(new TcxGridSizeChange(this, ARecalculateViewOnly || !Grid(), APreserveMasterCache));
}

void TcxCustomGridView::ViewChanged() {
  // The whole view is repainted when what its cells show changed without a new layout (the
  // focus, the selection, an option): each works out its looks again.
  if (FViewInfo && !IsDestroying()) FViewInfo->ResetCellsCalculatedParams();
  Changed(new TcxGridViewChange(this));
}

void TcxCustomGridView::RefreshPattern(bool ALayout) {
  if (IsPattern()) {
    // A clone freed by the request takes itself off the list: go by a copy.
    std::vector<TcxCustomGridView*> Clones = FClones;
    for (TcxCustomGridView* Clone : Clones)
      if (std::find(FClones.begin(), FClones.end(), Clone) != FClones.end()) Clone->RefreshPattern(ALayout);
  } else if (ALayout)
    LayoutChanged(true);
  else
    ViewChanged();
}

bool TcxCustomGridView::ViewChanged(const TRect& R) {
  if (IsRectEmpty(R)) return false;
  return Changed(new TcxGridViewChange(this, R));
}

void TcxCustomGridView::BeginUpdate() {
  if (Grid()) Grid()->BeginUpdate();
  if (FDataController) FDataController->BeginInfoUpdate();
}

void TcxCustomGridView::EndUpdate() {
  try {
    if (FDataController) FDataController->EndInfoUpdate();
  } catch (...) {
    if (Grid()) Grid()->EndUpdate();
    throw;
  }
  if (Grid()) Grid()->EndUpdate();
}

void TcxCustomGridView::CancelUpdate() {
  if (FDataController) FDataController->EndInfoUpdate();
  if (Grid()) Grid()->CancelUpdate();
}

void TcxCustomGridView::Updating() {
  BeginUpdate();
  TcxControlChildComponent::Updating();
}

void TcxCustomGridView::Updated() {
  TcxControlChildComponent::Updated();
  EndUpdate();
}

void TcxCustomGridView::Loaded() {
  TcxControlChildComponent::Loaded();
  FinishLoading();
}

void TcxCustomGridView::Notification(TComponent* AComponent, TOperation Operation) {
  TcxControlChildComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FParentGrid) FParentGrid = nullptr;
  // A settings object told may free another: go by a copy, skipping the ones gone.
  const std::vector<TcxCustomGridOptions*> List = FOptions;
  for (TcxCustomGridOptions* Options : List)
    if (std::find(FOptions.begin(), FOptions.end(), Options) != FOptions.end()) Options->Notification(AComponent, Operation);
}

void TcxCustomGridView::AfterLoading() { SizeChanged(false, false); }

void TcxCustomGridView::FinishLoading() {
  AfterLoading();
  if (FDataController) FDataController->Loaded();
  AfterSettingsLoaded();
}

void TcxCustomGridView::RecalculateAfterResize(bool ARecalculateViewOnly, bool APreserveMasterCache) {
  if (SizeDependsOnWidth())
    SizeChanged(ARecalculateViewOnly, APreserveMasterCache);
  else
    LayoutChanged(ARecalculateViewOnly);
}

bool TcxCustomGridView::GetFocused() const { return Grid() && Grid()->FocusedView() == this; }

void TcxCustomGridView::SetFocused(bool Value) {
  if (GetFocused() == Value || !Grid()) return;
  Grid()->SetFocusedView(Value ? this : nullptr);
}

bool TcxCustomGridView::CanFocus() { return CanBeShown(FLevel && FLevel->IsVisibleChain()); }

bool TcxCustomGridView::CanBeShown(bool ALevelShown) {
  if (!ALevelShown || IsPattern()) return false;
  if (IsDetail()) {
    TcxCustomGridView* Master = GetMasterGridView();
    return Master && Master->CanShowDetail(this);
  }
  return true;
}

bool TcxCustomGridView::IsVisible() { return !IsDestroying() && CanBeShown(FLevel && FLevel->IsShown()); }

bool TcxCustomGridView::IsReadyForChanges() {
  return (IsVisible() || (FDataController && FDataController->IsPattern())) && Grid() != nullptr;
}

bool TcxCustomGridView::IsControlFocused() { return Grid() && Grid()->IsFocused(); }

bool TcxCustomGridView::GetTabStop() { return Grid() ? Grid()->TabStop() : true; }

void TcxCustomGridView::UpdateSiteTabStop(bool AAllowed) {
  if (TcxGridSite* Site = GetSite()) Site->UpdateTabStop(AAllowed);
}

void TcxCustomGridView::FocusChanged(bool AFocused) {
  if (AFocused) {
    if (FDataController) FDataController->ViewFocused();
    FController->FocusGained();
  } else
    FController->FocusLost();
}

void TcxCustomGridView::LookAndFeelChanged() {
  for (TcxCustomGridView* Clone : FClones) Clone->LookAndFeelChanged();
}

bool TcxCustomGridView::HasDetailLevels() const { return FLevel && FLevel->HasVisibleItems(); }

int TcxCustomGridView::GetMasterRecordIndex() const {
  return FDataController ? FDataController->GetMasterRecordIndex() : -1;
}

int TcxCustomGridView::GetMasterRowIndex() const {
  int RecordIndex = GetMasterRecordIndex();
  TcxCustomGridView* Master = GetMasterGridView();
  if (RecordIndex == -1 || !Master) return -1;
  return Master->DataController()->GetRowIndexByRecordIndex(RecordIndex, false);
}

void TcxCustomGridView::Assign(TPersistent* Source) {
  auto* View = dynamic_cast<TcxCustomGridView*>(Source);
  if (!View) {
    TcxControlChildComponent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    BeforeAssign(View);
    AssignView(View);
    AfterAssign(View);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomGridView::AssignPattern(TcxCustomGridView* APattern) {
  FAssigningPattern = true;
  try {
    Assign(APattern);
  } catch (...) {
    FAssigningPattern = false;
    throw;
  }
  FAssigningPattern = false;
}

void TcxCustomGridView::BeforeAssign(TcxCustomGridView* ASource) {
  if (FDataController && ASource->DataController()) FDataController->Assign(ASource->DataController());
}

void TcxCustomGridView::AssignView(TcxCustomGridView* ASource) {
  SetBackgroundBitmaps(ASource->BackgroundBitmaps());
  SetOptionsSelection(ASource->OptionsSelection());
  SetOptionsView(ASource->OptionsView());
  SetStyles(ASource->Styles());
  // Without a window on either side there is nothing to copy (reading would give defaults).
  if (GetSite() && ASource->GetSite()) {
    SetDragMode(ASource->DragMode());
#define CX_GRID_VIEW_COPY_SITE_EVENT(Name, Type) Set##Name(ASource->Get##Name());
    CX_GRID_VIEW_SITE_EVENTS(CX_GRID_VIEW_COPY_SITE_EVENT)
#undef CX_GRID_VIEW_COPY_SITE_EVENT
  }
  AfterSettingsLoaded();
}

void TcxCustomGridView::SetBackgroundBitmaps(TcxCustomGridBackgroundBitmaps* Value) {
  FBackgroundBitmaps->Assign(Value);
}
void TcxCustomGridView::SetOptionsSelection(TcxCustomGridOptionsSelection* Value) {
  FOptionsSelection->Assign(Value);
}
void TcxCustomGridView::SetOptionsView(TcxCustomGridOptionsView* Value) { FOptionsView->Assign(Value); }
void TcxCustomGridView::SetStyles(TcxCustomGridViewStyles* Value) { FStyles->Assign(Value); }

TDragMode TcxCustomGridView::DragMode() const {
  TcxGridSite* Site = GetSite();
  return Site ? Site->DragMode() : dmManual;
}

void TcxCustomGridView::SetDragMode(TDragMode Value) {
  if (TcxGridSite* Site = GetSite()) Site->SetDragMode(Value);
}

#define CX_GRID_VIEW_DEFINE_SITE_EVENT(Name, Type)                   \
  Type TcxCustomGridView::Get##Name() const {                         \
    TcxGridSite* Site = GetSite();                                    \
    return Site ? Site->Name : Type();                                \
  }                                                                   \
  void TcxCustomGridView::Set##Name(Type Value) {                     \
    if (TcxGridSite* Site = GetSite()) Site->Name = std::move(Value); \
  }
CX_GRID_VIEW_SITE_EVENTS(CX_GRID_VIEW_DEFINE_SITE_EVENT)
#undef CX_GRID_VIEW_DEFINE_SITE_EVENT

void TcxCustomGridView::AfterAssign(TcxCustomGridView* ASource) { BeforeAssign(ASource); }

void TcxCustomGridView::AddClone(TcxCustomGridView* AView) {
  if (std::find(FClones.begin(), FClones.end(), AView) == FClones.end()) FClones.push_back(AView);
  AView->FPatternGridView = this;
}

void TcxCustomGridView::RemoveClone(TcxCustomGridView* AView) {
  FClones.erase(std::remove(FClones.begin(), FClones.end(), AView), FClones.end());
  AView->FPatternGridView = nullptr;
}

TcxRegisteredClasses& cxGridRegisteredViews() {
  static TcxRegisteredClasses Registry(true);
  return Registry;
}

bool TcxCustomGridView::IsPattern() const { return FDataController && FDataController->IsPattern(); }
bool TcxCustomGridView::IsDetail() const { return FDataController && FDataController->IsDetailMode(); }

TcxCustomGridView* TcxCustomGridView::GetMasterGridView() const {
  if (!IsDetail()) return nullptr;
  TcxCustomDataController* Master = FDataController->GetMasterDataController();
  return Master ? dynamic_cast<TcxCustomGridView*>(Master->Owner()) : nullptr;
}

bool TcxCustomGridView::IsDetailOf(const TcxCustomGridView* AView) const {
  for (TcxCustomGridView* M = GetMasterGridView(); M; M = M->GetMasterGridView())
    if (M == AView) return true;
  return false;
}

void TcxCustomGridView::AddDestroyWatch(TcxCustomGridView** AWatch) { FDestroyWatches.push_back(AWatch); }

void TcxCustomGridView::RemoveDestroyWatch(TcxCustomGridView** AWatch) {
  auto It = std::find(FDestroyWatches.begin(), FDestroyWatches.end(), AWatch);
  if (It != FDestroyWatches.end()) FDestroyWatches.erase(It);
}

// ---------------------------------------------------------------- published properties

TRAVEL_IMPLEMENT_CLASS(TcxCustomGridOptions, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridOptionsSelection, TcxCustomGridOptions)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridOptionsView, TcxCustomGridOptions)

TRAVEL_PUBLISHED(TcxCustomGridOptionsSelection) {
  using O = TcxCustomGridOptionsSelection;
  P.Property("CellSelect", &O::CellSelect, &O::SetCellSelect).Default(true);
  P.Property("HideFocusRect", &O::HideFocusRect, &O::SetHideFocusRect).Default(true);
  P.Property("HideSelection", &O::HideSelection, &O::SetHideSelection).Default(false);
  P.Property("InvertSelect", &O::InvertSelect, &O::SetInvertSelect).Default(true);
  P.Property("MultiSelect", &O::MultiSelect, &O::SetMultiSelect).Default(false);
  P.Property("UnselectFocusedRecordOnExit", &O::UnselectFocusedRecordOnExit, &O::SetUnselectFocusedRecordOnExit)
      .Default(true);
}

// Which scroll bars the site may show is the site's own setting, read and written through it.
TRAVEL_PUBLISHED(TcxCustomGridOptionsView) {
  using O = TcxCustomGridOptionsView;
  P.Property("ScrollBars", &O::ScrollBars, &O::SetScrollBars).Default(ssBoth);
}

TRAVEL_IMPLEMENT_CLASS(TcxCustomGridStyles, TcxStyles)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridViewStyles, TcxCustomGridStyles)
TRAVEL_IMPLEMENT_CLASS(TcxCustomGridBackgroundBitmaps, TcxCustomGridOptions)

TRAVEL_PUBLISHED(TcxCustomGridViewStyles) {
  cxPublishStyleSlot(P, "Background", 0);
  P.Property("StyleSheet", &TcxCustomGridViewStyles::StyleSheet, &TcxCustomGridViewStyles::SetStyleSheet);
}

TRAVEL_PUBLISHED(TcxCustomGridBackgroundBitmaps) { cxPublishBitmapSlot(P, "Background", 0); }

namespace {
// Publishes one of the window's events that the view offers as its own.
template <class E>
void cxPublishSiteEvent(TPublisher<TcxCustomGridView>& P, const char* AName, E (TcxCustomGridView::*AGet)() const,
                        void (TcxCustomGridView::*ASet)(E), PTypeInfo AType = nullptr) {
  auto Decl = P.Property(AName, AGet, ASet);
  if (AType) Decl.Type(AType);
}
}  // namespace

// The settings objects are published by each kind of view among its own properties, so
// that a stored form lists them after what every view publishes.
TRAVEL_PUBLISHED(TcxCustomGridView) {
  using V = TcxCustomGridView;
  P.Property("DragMode", &V::DragMode, &V::SetDragMode).Default(dmManual);
  P.Property("DataControllerEvents", &V::NestedEvents, &V::NestedEvents);
  P.Property("StylesEvents", &V::NestedEvents, &V::NestedEvents);
  cxPublishSiteEvent(P, "OnDblClick", &V::GetOnDblClick, &V::SetOnDblClick);
  cxPublishSiteEvent(P, "OnDragDrop", &V::GetOnDragDrop, &V::SetOnDragDrop, TypeInfoTDragDropEvent());
  cxPublishSiteEvent(P, "OnDragOver", &V::GetOnDragOver, &V::SetOnDragOver, TypeInfoTDragOverEvent());
  cxPublishSiteEvent(P, "OnEndDrag", &V::GetOnEndDrag, &V::SetOnEndDrag, TypeInfoTEndDragEvent());
  cxPublishSiteEvent(P, "OnKeyDown", &V::GetOnKeyDown, &V::SetOnKeyDown, TypeInfoTKeyEvent());
  cxPublishSiteEvent(P, "OnKeyPress", &V::GetOnKeyPress, &V::SetOnKeyPress, TypeInfoTKeyPressEvent());
  cxPublishSiteEvent(P, "OnKeyUp", &V::GetOnKeyUp, &V::SetOnKeyUp, TypeInfoTKeyEvent());
  cxPublishSiteEvent(P, "OnMouseDown", &V::GetOnMouseDown, &V::SetOnMouseDown, TypeInfoTMouseEvent());
  cxPublishSiteEvent(P, "OnMouseMove", &V::GetOnMouseMove, &V::SetOnMouseMove, TypeInfoTMouseMoveEvent());
  cxPublishSiteEvent(P, "OnMouseUp", &V::GetOnMouseUp, &V::SetOnMouseUp, TypeInfoTMouseEvent());
  cxPublishSiteEvent(P, "OnMouseWheel", &V::GetOnMouseWheel, &V::SetOnMouseWheel, TypeInfoTMouseWheelEvent());
  cxPublishSiteEvent(P, "OnMouseWheelDown", &V::GetOnMouseWheelDown, &V::SetOnMouseWheelDown,
                     TypeInfoTMouseWheelUpDownEvent());
  cxPublishSiteEvent(P, "OnMouseWheelUp", &V::GetOnMouseWheelUp, &V::SetOnMouseWheelUp,
                     TypeInfoTMouseWheelUpDownEvent());
  cxPublishSiteEvent(P, "OnStartDrag", &V::GetOnStartDrag, &V::SetOnStartDrag, TypeInfoTStartDragEvent());
}
