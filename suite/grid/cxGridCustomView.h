// The base of every grid view: its handlers (controller, data controller, painter, view
// data, view info and its cache), its site window, its option and style objects, and the
// requests that report its changes to the grid's change queue.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "suite/data/cxCustomData.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/Messages.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxStyles.h"
#include "suite/grid/cxGridCommon.h"
#include "suite/grid/cxGridStoredText.h"

class TBitmap;
class TcxCustomGrid;
class TcxGridLevel;
class TcxCustomGridView;
class TcxCustomGridViewInfo;
class TcxCustomGridViewCellViewInfo;
class TcxGridSite;

// ---------------------------------------------------------------- view changes

class TcxCustomGridViewChange : public TcxCustomGridChange {
public:
  explicit TcxCustomGridViewChange(TcxCustomGridView* AGridView) : GridView(AGridView) {}
  TcxCustomGridView* GridView;
  bool SameAs(TcxCustomGridChange* AChange) override;
};

// Lets the view's controller redraw what depends on whether the grid has the focus.
class TcxGridControlFocusChange : public TcxCustomGridViewChange {
public:
  using TcxCustomGridViewChange::TcxCustomGridViewChange;
  void Apply() override;
};

// ---------------------------------------------------------------- handlers

class TcxGridViewHandler : public TObject {
public:
  explicit TcxGridViewHandler(TcxCustomGridView* AGridView) : FGridView(AGridView) {}
  TcxCustomGridView* GridView() const { return FGridView; }
  TcxCustomGrid* Control() const;
  TcxCustomLookAndFeelPainterClass LookAndFeelPainter() const;
  TcxGridSite* Site() const;
  TcxCustomGridViewInfo* ViewInfo() const;

private:
  TcxCustomGridView* FGridView;
};

class THintWindow;

// Mouse and keyboard of a view, passed on by its site. It also shows the hints of cells
// whose text does not fit, until the mouse leaves the cell.
class TcxCustomGridController : public TcxGridViewHandler, public IcxMouseTrackingCaller {
public:
  using TcxGridViewHandler::TcxGridViewHandler;
  ~TcxCustomGridController() override;
  // The mouse left the hint's area.
  void MouseLeave() override { HideHint(); }
  // The mouse left the site.
  virtual void MouseLeaveSite() {}
  // Shows AText over ATextArea (site coordinates) in AFont: one line as wide as it needs,
  // or wrapped at the area's width when AMultiLine; kept on the screen. The hint stays
  // while the mouse is inside AHintArea.
  void ShowHint(const TRect& AHintArea, const TRect& ATextArea, const String& AText, bool AMultiLine, TFont* AFont);
  void HideHint();
  THintWindow* HintWindow() const { return FHintWindow.get(); }
  // The view is about to lose the keyboard: table views close their editor and post here.
  virtual void BeforeKillFocus() {}
  // Whether a hit test belongs to this view: a view hit test of another view does not.
  virtual bool IsOwnHitTest(TcxCustomGridHitTest* AHitTest);
  // A detail view taking the focus tells its master view's controller.
  virtual void FocusGained();
  // A detail view of this view took the focus.
  virtual void DetailFocused(TcxCustomGridView* ADetail) { (void)ADetail; }
  // A window parked out of sight only to keep the focus leaves the grid once the view that
  // is no longer shown gives up the focus.
  virtual void FocusLost();
  // The site (or a control inside it, such as an in-place editor) takes or gives up the
  // keyboard focus.
  virtual void EnterSite() {}
  virtual void ExitSite() {}
  virtual void ControlFocusChanged();
  virtual void GridViewFocusChanged();
  virtual bool MayFocus() { return true; }
  // Whether Tab moves inside the view instead of to the next control.
  virtual bool WantsTab() { return false; }
  // Whether something inside the view (an in-place editor) has the keyboard; the site then
  // counts as focused.
  virtual bool IsFocusedInside() { return false; }
  // Whether every record of the view is on the screen.
  virtual bool AreAllRecordsShown() { return true; }
  virtual void KeyDown(Word& Key, TShiftState Shift) { DoKeyDown(Key, Shift); }
  // The view's own handling of a key; KeyDown runs it.
  virtual void DoKeyDown(Word& Key, TShiftState Shift) { (void)Key, (void)Shift; }
  virtual void KeyPress(char32_t& Key) { (void)Key; }
  virtual void KeyUp(Word& Key, TShiftState Shift) { (void)Key, (void)Shift; }
  // Every message of the site passes here before the site handles it.
  virtual void WndProc(TMessage& Message) { (void)Message; }
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  // The cell holding the site's mouse capture hears the move, else the cell under the mouse.
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  // The cell that holds the mouse capture, else the one under the mouse, gets the release.
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // Whether the last press was the second one of a double click.
  bool IsDoubleClick() const { return FDoubleClick; }
  virtual void DoubleClick() {}
  // A platform drag over the view's window (X, Y in its coordinates).
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    (void)Source, (void)X, (void)Y, (void)State, (void)Accept;
  }
  // A platform drag dropped onto the view's window.
  virtual void DragDrop(TObject* Source, int X, int Y) { (void)Source, (void)X, (void)Y; }
  // The view's window starts a platform drag of its own; false refuses it.
  virtual bool StartDrag(TDragObject* DragObject) { return (void)DragObject, true; }
  // A platform drag the view's window started is over: dropped on Target, or cancelled
  // (Target none).
  virtual void EndDrag(TObject* Target, int X, int Y) { (void)Target, (void)X, (void)Y; }
  // Before the view's window starts a platform drag (before its OnStartDrag).
  virtual void BeforeStartDrag() {}
  // Whether a press at (X, Y) may begin such a drag.
  virtual bool CanDrag(int X, int Y) { return (void)X, (void)Y, true; }
  // How the wheel scrolls the view's window; the base view does not scroll by it.
  virtual TcxWheelScrollKind GetMouseWheelScrollingKind() { return wskNone; }
  // Whether a bar of the site may hide when the other one alone makes the content fit.
  virtual bool IsScrollBarAutoHidable(TScrollBarKind AKind) { return (void)AKind, false; }
  // The class of the window that shows cell hints.
  virtual TClass GetHintWindowClass();
  virtual TCursor GetCursor(int X, int Y);
  // Whether a press on what AHitTest names starts something of the view's own; in a form
  // designer such a press belongs to the grid, not to the designer.
  virtual bool HasDragAndDropObject(TcxCustomGridHitTest* AHitTest) {
    return AHitTest && AHitTest->DragAndDropObjectClass() != nullptr;
  }
  virtual void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
    (void)AScrollBarKind, (void)AScrollCode, (void)AScrollPos;
  }
  // Sets the ranges of the site's scroll bars.
  virtual void CalcScrollBarsParameters() {}
  // Before every calculation of the view's layout (and every move of it by a scroll).
  virtual void BeforeLayoutCalculated() {}
  // After every calculation of the view's layout: the scroll bars follow it.
  virtual void AfterLayoutCalculated();
  // The site let go of its mouse-capture object: what a press started stops.
  virtual void CancelMouseOperations() {}
  // A left press at P (site coordinates) starts the drag object that the hit test there
  // names; false when it names none.
  virtual bool StartDragAndDrop(TPoint P);
  // The site's in-control drag: its start, every step and its end (before the object's).
  virtual void BeginDragAndDrop() {}
  virtual void DragAndDrop(TPoint P, bool& Accepted) { (void)P, (void)Accepted; }
  virtual void EndDragAndDrop(bool Accepted) { (void)Accepted; }
  // Around every paint of the site: a running drag takes its marks off and puts them back.
  virtual void BeforePaint();
  virtual void AfterPaint();
  // The site's running in-control drag, or none.
  class TcxCustomGridDragAndDropObject* DragAndDropObject() const;
  bool IsDragging() const { return DragAndDropObject() != nullptr; }

private:
  std::unique_ptr<THintWindow> FHintWindow;
  TRect FHintTextArea;
  bool FDoubleClick = false;
};

// An in-control drag of a view's site (column moving, column and row sizing). Its marks
// (drag pictures, arrows, sizing lines) are drawn over the view: every paint of the site
// makes the object dirty first (the marks are off) and clean after it (PaintMarks puts them
// back on the freshly painted site); a change of the marks between paints repaints the site.
class TcxCustomGridDragAndDropObject : public TcxDragAndDropObject {
  TRAVEL_CLASS(TcxCustomGridDragAndDropObject, TcxDragAndDropObject)
public:
  explicit TcxCustomGridDragAndDropObject(TcxControl* AControl) : TcxDragAndDropObject(AControl) {}
  TcxGridSite* Site() const;
  TcxCustomGridView* GridView() const;
  TcxCustomGridController* Controller() const;
  // The mouse-down point (site coordinates) and the hit test that started the drag.
  virtual void Init(TPoint P, TcxCustomGridHitTest* AHitTest) {
    (void)AHitTest;
    FMouseDownPos = P;
  }
  TPoint MouseDownPos() const { return FMouseDownPos; }
  // The site is painted: the marks are off before, back on after.
  virtual void BeforePaint() { SetDirty(true); }
  virtual void AfterPaint() { SetDirty(false); }
  // Draws the drag's marks on the site's canvas after the view painted itself.
  virtual void PaintMarks(TcxCanvas* ACanvas) { (void)ACanvas; }
  void DirtyChanged() override;
  // An accepted drop changed the grid: a form designer hears of it.
  void AfterDragAndDrop(bool Accepted) override;

private:
  TPoint FMouseDownPos;
};

// Paints the view on its site: the parts first, each taking what it covers out of what is
// left to the background, then the background in what is left.
class TcxCustomGridPainter : public TcxGridViewHandler {
public:
  using TcxGridViewHandler::TcxGridViewHandler;
  ~TcxCustomGridPainter() override;
  TcxCanvas* Canvas() const;
  // BeforePaint, PaintContent, AfterPaint; the canvas keeps its clip region also when a part
  // raises.
  void Paint();
  // R (site coordinates) is covered by a part: the background leaves it alone. Nothing while
  // the view is not being painted.
  void ExcludeFromBackground(const TRect& R);
  // The view's window is painted anew: all of it, or R of it without erasing.
  void Invalidate();
  void InvalidateRect(const TRect& R);
  // The focus rectangle of a focused record or cell over R (on ACanvas, else the view's):
  // dotted while the view's control has the focus; otherwise the four one-pixel edges of R
  // inverted, unless AHideWhenUnfocused.
  virtual void DrawFocusRect(const TRect& R, bool AHideWhenUnfocused, TcxCanvas* ACanvas = nullptr);

protected:
  // The view info's background picture tiled, else its background colour, in what the parts
  // left of the background region.
  virtual void DrawBackground();
  // Around the content: the controller's (a running drag takes its marks off, and puts them
  // back after); the clip region is saved and the background region made from the view's
  // bounds before, the background drawn and the clip region given back after.
  virtual void AfterPaint();
  virtual void BeforePaint();
  virtual void PaintContent() {}
  // What is still to be filled with the background while the view is painted.
  std::unique_ptr<TcxRegion> FBackgroundRegion;

private:
  std::unique_ptr<TcxRegion> FSavedClipRegion;
};

class TcxCustomGridViewData : public TcxGridViewHandler {
public:
  using TcxGridViewHandler::TcxGridViewHandler;
};

class TcxCustomGridViewInfoCache;

// What is kept of one record (one row of the view) between calculations.
class TcxCustomGridViewInfoCacheItem : public TObject {
public:
  TcxCustomGridViewInfoCacheItem(TcxCustomGridViewInfoCache* AOwner, int AIndex) : FOwner(AOwner), FIndex(AIndex) {}
  TcxCustomGridViewInfoCache* Owner() const { return FOwner; }
  // The row of the record.
  int Index() const { return FIndex; }
  // Forgets what was measured; APreserveMasterCache: what depends on the master stays.
  virtual void ForgetValues(bool APreserveMasterCache) { (void)APreserveMasterCache; }

private:
  TcxCustomGridViewInfoCache* FOwner;
  int FIndex;
};

// Measurements kept between calculations, one item per row, so that a layout (a scroll, a
// repaint after a change of focus) does not measure the rows again. Anything that changes
// sizes forgets them (the grid's size change); new rows start with empty positions.
class TcxCustomGridViewInfoCache : public TcxGridViewHandler {
public:
  using TcxGridViewHandler::TcxGridViewHandler;
  int Count() const { return int(FItems.size()); }
  // The item at a row; none for an empty position or a row outside the list.
  TcxCustomGridViewInfoCacheItem* Items(int Index) const;
  // The item at a row, made when the position is empty; none outside the list.
  TcxCustomGridViewInfoCacheItem* GetItem(int Index);
  // Frees every item and leaves ACount empty positions.
  void SetCount(int ACount);
  void Clear() { SetCount(0); }
  // Every item forgets its values; without APreserveMasterCache the items of the rows that
  // show this view in its masters up the chain forget theirs too (their heights hold the
  // details). Re-entry does nothing.
  virtual void ForgetCachedSizes(bool APreserveMasterCache);

protected:
  virtual std::unique_ptr<TcxCustomGridViewInfoCacheItem> CreateItem(int AIndex) {
    return std::make_unique<TcxCustomGridViewInfoCacheItem>(this, AIndex);
  }

private:
  std::vector<std::unique_ptr<TcxCustomGridViewInfoCacheItem>> FItems;
  bool FForgetting = false;
};

// The window in which a view is shown. Only sites take the keyboard focus.
class TcxGridSite : public TcxControl {
  TRAVEL_CLASS(TcxGridSite, TcxControl)
public:
  TcxGridSite(TComponent* AOwner, TcxCustomGridViewInfo* AViewInfo);
  TcxCustomGridView* GridView() const;
  TcxCustomGridViewInfo* ViewInfo() const { return FViewInfo; }
  // The grid hears that the focus moved in or out of the site (an in-place editor's move).
  void NotifyFocusChanged() { DoFocusChanged(); }
  TcxCustomGrid* Container() const;
  // The site's own tab stop and the view's: the site is reached by Tab only when both agree.
  void UpdateTabStop(bool AAllowed);

  bool MayFocus() override;
  bool IsFocused() override;
  // The site is designed with its grid: in a form designer its presses go to the design
  // hit test (columns are moved and sized there), and it starts no drag of its own.
  bool IsDesigning() const override;
  bool AllowAutoDragAtDesignTime(int X, int Y) override { return (void)X, (void)Y, false; }
  TCursor GetCursor(int X, int Y) override;
  bool GetDesignHitTest(int X, int Y, TShiftState Shift) override;
  void BoundsChanged() override;
  void CalcScrollBarsParameters() override;
  // Not while the layout is being calculated: the bars follow the layout once it is done.
  void UpdateScrollBars() override;
  TcxWheelScrollKind GetMouseWheelScrollingKind() override;
  bool IsScrollBarAutoHidable(TScrollBarKind AKind) override;
  bool CanFocusOnClickEx() override;
  // A site taking the keyboard lets the view that has it end its editing first.
  void SetFocus() override;
  // Placed in the grid (or in its master view's window), the site looks as the grid does.
  void SetParent(TWinControl* AParent) override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) override;
  void ReleaseMouseCaptureObject() override;
  void SetInternalCursor(TCursor Value) { FInternalCursor = Value; }
  // The horizontal bar gives way to what the view places at its left end.
  TRect GetHScrollBarBounds() override;
  bool IsPainting() const { return FPainting; }
  // The window of a hidden view that keeps the keyboard focus stays in its parent, out of
  // sight at this left edge, until the focus moves on.
  static constexpr int ParkedLeft = 30000;
  bool IsParked() const { return Left() == ParkedLeft; }
  // Posted to itself when the site is resized while its view cannot be laid out (it or a
  // master view is being calculated) and its scroll bars are being updated: the view is
  // laid out again once, however often it was posted.
  static constexpr UINT DeferredRecalculationMessage = WM_USER + 1;
  bool StartDragAndDrop(TPoint P) override;
  void BeginDragAndDrop() override;
  void DragAndDrop(TPoint P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
  // An action the site itself does not take goes, while its view is the focused one, to the
  // view's data controller (the data-set actions move the records it shows).
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

protected:
  void CreateWnd() override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void DblClick() override;
  void DoMouseLeave(TControl* AControl) override;
  void DoFocusChanged() override;
  void DoEnter() override;
  void DoExit() override;
  void WndProc(TMessage& Message) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  bool StartDrag(TDragObject* DragObject) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  bool CanDrag(int X, int Y) override;
  // A press reaches the view once the window took the focus, before its OnMouseDown.
  void BeforeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  TcxCustomGridViewInfo* FViewInfo;
  TCursor FInternalCursor = crDefault;
  bool FPainting = false;
  // The client size at the last change of bounds.
  TSize FLastClientSize{0, 0};
};

// Lays the view out on its site, before every paint and hit test.
class TcxCustomGridViewInfo : public TcxGridViewHandler {
public:
  explicit TcxCustomGridViewInfo(TcxCustomGridView* AGridView);
  ~TcxCustomGridViewInfo() override;
  // Makes the site window; a second step because the site class comes from a virtual.
  virtual void CreateSite();
  TcxGridSite* GetSite() const { return FSite.get(); }
  // The site's canvas while it paints; otherwise a canvas of its own for measuring, so
  // that a layout never needs the window's drawing state.
  TcxCanvas* Canvas() const;
  TRect Bounds;
  TRect ClientBounds() const { return FClientBounds; }
  bool IsCalculating() const { return FCalculating; }
  // Whether a new size may be laid out now: not while calculating, nor while the site is
  // being shown or hidden.
  virtual bool CanResize() const { return !FCalculating && !FUpdatingSiteVisibility; }
  bool IsInternalUse() const { return FIsInternalUse; }
  // Lays the view out in ABounds (site coordinates).
  void MainCalculate(const TRect& ABounds);
  // Where the mouse is over the site (site coordinates), for the cells that light up under
  // it. Taken from the cursor before each calculation, so that a layout that moves the
  // cells or the site under a still mouse lights what is under it now; mouse moves keep it
  // up to date in between.
  // The mouse away from every cell (nowhere on any screen).
  static constexpr TPoint NoMouse{2147483647, 2147483647};
  TPoint MousePos = NoMouse;
  // Takes the mouse position from the cursor. A parked site keeps the one it had; without
  // a window, or while the grid is designed, the mouse counts as nowhere.
  void UpdateMousePos();
  virtual TcxCustomGridHitTest* GetHitTest(int X, int Y);
  // Forgets the layout: its parts are made anew, empty, until the next calculation. A view
  // whose records were made anew while it is not shown (nothing lays it out) drops the
  // parts that pointed at the old ones.
  virtual void RecreateViewInfos() {}
  TcxCustomGridHitTest* GetHitTest(TPoint P) { return GetHitTest(P.X, P.Y); }
  // A hit test made by one of the view's cells names the view.
  virtual void InitHitTest(TcxCustomGridHitTest* AHitTest);
  // What fills the view where its parts leave room: the picture of the view's background
  // (tiled; none without one), else the colour of its Background style.
  virtual TBitmap* GetBackgroundBitmap();
  virtual TColor GetBackgroundColor();
  // The grid's keyboard focus came or went; nothing here (records pass it on to their parts).
  virtual void ControlFocusChanged() {}
  // Measuring for a details site, which offers at most AMaxSize: the height the view takes
  // in that width (AFullyVisible: it needs no more), and the width it takes. The base adds
  // the horizontal scroll bar's height to AHeight when the bar shows, and the vertical bar's
  // width to AWidth when it shows, then keeps AWidth within AMaxWidth. Measuring places no
  // detail windows.
  virtual void GetHeight(const TSize& AMaxSize, int& AHeight, bool& AFullyVisible);
  virtual void GetWidth(int AMaxWidth, int& AWidth);
  // Narrows the site's horizontal scroll bar rectangle (site coordinates).
  virtual void AdjustHScrollBarBounds(TRect& R) { (void)R; }
  // Every cell of the layout works out its looks again before it is next drawn: what the
  // cells show changed without a new layout (the focus, the selection, an option).
  void ResetCellsCalculatedParams();
  // Detail windows placed on the site by the last calculation; the others are hidden.
  void DetailSitePlaced(TcxGridSite* ASite) { FPlacedDetailSites.push_back(ASite); }
  // Shown, the view's window goes into its place (GetSiteParent); hidden, it leaves it, unless
  // it holds the keyboard focus: then it is only parked (HideSite). Every layout of a view
  // that is not measured ends with this, shown as the view is visible.
  virtual void UpdateSiteVisibility(bool AShow);
  // Where the view's window belongs: its master view's window for a detail view, else the
  // grid.
  TWinControl* GetSiteParent();
  // Takes the view's window off the screen. One that holds the keyboard focus (itself, its
  // editor or a detail view's window inside it) is only parked at ParkedLeft, so that the
  // focus does not fall out of the grid while it moves to the view that follows.
  void HideSite();
  // A parked window whose view is neither shown nor focused any more leaves the grid; the
  // keyboard focus it held goes to the grid's focused view, else to the grid.
  void ReleaseParkedSite();

protected:
  virtual std::unique_ptr<TcxGridSite> CreateSiteWindow();
  virtual void Calculate() { FClientBounds = Bounds; }
  virtual void BeforeCalculating() { UpdateMousePos(); }
  virtual void AfterCalculating() {}
  TRect FClientBounds;
  bool FIsInternalUse = false;
  std::vector<TcxGridSite*> FPlacedDetailSites;
  void HideUnplacedDetailSites();

private:
  friend class TcxCustomGridViewCellViewInfo;
  std::unique_ptr<TcxGridSite> FSite;
  // The cells of the view that exist, each registered while it does.
  std::unordered_set<TcxCustomGridViewCellViewInfo*> FCells;
  bool FCalculating = false;
  bool FUpdatingSiteVisibility = false;
  std::unique_ptr<TBitmap> FMeasureBitmap;
  std::unique_ptr<TcxCanvas> FMeasureCanvas;
};

// ---------------------------------------------------------------- view cells

// A cell of a view's layout: drawn on the view info's canvas, on the view's site, and
// repainted through the view. The cells of every view (headers, rows, data cells, the
// navigator's strip) descend from it.
class TcxCustomGridViewCellViewInfo : public TcxCustomGridCellViewInfo {
public:
  explicit TcxCustomGridViewCellViewInfo(TcxCustomGridViewInfo* AGridViewInfo);
  ~TcxCustomGridViewCellViewInfo() override;
  TcxCustomGridViewInfo* GridViewInfo() const { return FGridViewInfo; }
  TcxCustomGridView* GridView() const;
  TcxCustomGridController* Controller() const;
  TcxCustomLookAndFeelPainterClass LookAndFeelPainter() const;

  TcxCanvas* GetCanvas() override;
  TcxControl* GetControl() override;
  // A cell that lights up under the mouse and InitHotTrackOnCalculation is hot at once when
  // a layout puts it under a still mouse (the view info's MousePos).
  void InitHotTrack(const TRect& ABounds) override;
  // Also a hit test of this cell's view.
  bool IsOwnHitTest(TcxCustomGridHitTest* AHitTest) override;
  // Also what the view info fills in (the view).
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  // The view repaints the cell's bounds; not for a cell being freed nor while the layout is
  // being calculated.
  void Invalidate() override;
  // A cell with hints shows the one for the mouse's place, or hides any hint.
  bool MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) override;

  virtual bool InitHotTrackOnCalculation() { return false; }
  virtual bool HasHint() { return false; }
  // Where the mouse keeps a shown hint up.
  virtual TRect GetHintAreaBounds() { return GetContentBounds(); }
  // The hint at P: its text, whether it wraps, and the text's area; false: no hint there.
  virtual bool GetHintInfo(TPoint P, String& AText, bool& AMultiLine, TRect& ATextArea) {
    (void)P, (void)AText, (void)AMultiLine, (void)ATextArea;
    return false;
  }

private:
  TcxCustomGridViewInfo* FGridViewInfo;
};

// ---------------------------------------------------------------- options and styles

// Every options object of a view registers with its view; a changed setting asks the
// view for a size or a layout change.
class TcxCustomGridOptions : public TPersistent {
  TRAVEL_CLASS(TcxCustomGridOptions, TPersistent)
public:
  // The object joins its view's list of settings, which hear what the view hears of other
  // components (Notification), and leaves it when freed.
  explicit TcxCustomGridOptions(TcxCustomGridView* AGridView);
  ~TcxCustomGridOptions() override;
  // Copying the settings of a descendant leaves each object with its own view.
  TcxCustomGridOptions& operator=(const TcxCustomGridOptions&) { return *this; }
  void Assign(TPersistent* Source) override;
  TcxCustomGridView* GridView() const { return FGridView; }
  void Changed(bool ASizeChange);
  virtual void Notification(TComponent* AComponent, TOperation Operation) { (void)AComponent, (void)Operation; }

private:
  TcxCustomGridView* FGridView;
};

class TcxCustomGridOptionsSelection : public TcxCustomGridOptions {
  TRAVEL_CLASS(TcxCustomGridOptionsSelection, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* Source) override;
  bool CellSelect() const { return FCellSelect; }
  virtual void SetCellSelect(bool Value);
  bool HideFocusRect() const { return FHideFocusRect; }
  void SetHideFocusRect(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool InvertSelect() const { return FInvertSelect; }
  void SetInvertSelect(bool Value);
  // Several records selected at once: the data controller's own mode, which this option
  // reads and sets (whoever switches the controller switches the option).
  bool MultiSelect() const;
  virtual void SetMultiSelect(bool Value);
  // A view that loses the focus with only its focused record selected unselects it.
  bool UnselectFocusedRecordOnExit() const { return FUnselectFocusedRecordOnExit; }
  void SetUnselectFocusedRecordOnExit(bool Value) { FUnselectFocusedRecordOnExit = Value; }

private:
  bool FCellSelect = true, FHideFocusRect = true, FHideSelection = false, FInvertSelect = true;
  bool FUnselectFocusedRecordOnExit = true;
};

class TcxCustomGridOptionsView : public TcxCustomGridOptions {
  TRAVEL_CLASS(TcxCustomGridOptionsView, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  // Copies ScrollBars from another view-options object.
  void Assign(TPersistent* Source) override;
  // Which scroll bars the view's site may show; the site holds the setting.
  TScrollStyle ScrollBars() const;
  void SetScrollBars(TScrollStyle Value);
};

// Copies every style slot that ASource assigns into ADest.
void cxAssignStyleSlots(TcxStyles* ADest, TcxStyles* ASource);

// Publishes style slot AIndex of a styles class as a TcxStyle property of that name.
template <class S>
void cxPublishStyleSlot(TPublisher<S>& P, const char* AName, int AIndex) {
  P.Property(
      AName, [AIndex](S& O) { return dynamic_cast<TcxStyle*>(O.GetStyle(AIndex)); },
      [AIndex](S& O, TcxStyle* Value) { O.SetStyle(AIndex, Value); });
}

// Publishes slot AIndex of a background bitmaps class as a TBitmap property of that name,
// stored while it holds a picture.
template <class B>
void cxPublishBitmapSlot(TPublisher<B>& P, const char* AName, int AIndex) {
  P.Property(
       AName, [AIndex](B& O) { return O.GetValue(AIndex); }, [AIndex](B& O, TBitmap* Value) { O.SetValue(AIndex, Value); })
      .Stored([AIndex](B& O) { return O.IsValueStored(AIndex); });
}

// The styles of a view; a style sheet's styles object is of the same class with the sheet,
// not a view, as its owner.
// The looks of a part of the grid (a view, an item of a view): a changed style resizes the
// view they belong to, and every look takes the grid's font unless its style gives one.
class TcxCustomGridStyles : public TcxStyles, public IcxControlFontObserver {
  TRAVEL_CLASS(TcxCustomGridStyles, TcxStyles)
public:
  using TcxStyles::TcxStyles;
  // The grid's font changed: the slots that draw in it report a change (one layout).
  void ControlFontChanged(TcxControl* Sender, TFont* AFont) override;
  // The view the looks belong to; none in the base (and for the styles of a style sheet).
  virtual TcxCustomGridView* GetGridView() const { return nullptr; }
  // The grid's font; a view in no grid takes its painting canvas's.
  void GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) override;
  // The owners of the styles in use that are not the view's owner (a style repository),
  // each once: what a form needs besides the view to show these looks.
  void GetFakeComponentLinks(std::vector<TComponent*>& AList);

protected:
  void Changed(int Index) override;
};

class TcxCustomGridViewStyles : public TcxCustomGridStyles {
  TRAVEL_CLASS(TcxCustomGridViewStyles, TcxCustomGridStyles)
public:
  explicit TcxCustomGridViewStyles(TPersistent* AOwner);
  // None for the styles of a style sheet.
  TcxCustomGridView* GridView() const { return FGridView; }
  TcxCustomGridView* GetGridView() const override { return FGridView; }
  void GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) override;
  // The style sheet and every slot of another view's styles.
  void Assign(TPersistent* Source) override;

private:
  TcxCustomGridView* FGridView;
};

// Pictures drawn tiled behind the parts of a view, by slot: 0 the view's background. An
// empty slot takes the bitmap of the style that matches it (GetBitmapStyleIndex); a slot's
// bitmap is made on first use, and drawing into it lays the view out again.
class TcxCustomGridBackgroundBitmaps : public TcxCustomGridOptions {
  TRAVEL_CLASS(TcxCustomGridBackgroundBitmaps, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  ~TcxCustomGridBackgroundBitmaps() override;
  // Copies the slots both kinds of bitmaps have.
  void Assign(TPersistent* Source) override;
  // The slot's own bitmap when it holds a picture, else the matching style's; none when
  // neither has one.
  TBitmap* GetBitmap(int Index);
  // The slot's own bitmap, made empty on first use.
  TBitmap* GetValue(int Index);
  void SetValue(int Index, TBitmap* Value);
  virtual int GetBitmapStyleIndex(int Index) { return Index == 0 ? 0 : -1; }
  TBitmap* GetStyleBitmap(int Index);
  // The number of slots of this kind.
  virtual int SlotCount() const { return 1; }
  TBitmap* Background() { return GetValue(0); }
  void SetBackground(TBitmap* Value) { SetValue(0, Value); }
  // Whether the slot holds a picture of its own (what a stream stores).
  bool IsValueStored(int Index) const;

private:
  std::vector<std::unique_ptr<TBitmap>> FBitmaps;
};

// ---------------------------------------------------------------- the view

// A view's data controller that refers to components of another form or data module (the
// owner of its data source) names them, each once, for the view's design-time links.
class IcxGridDataControllerLinks {
public:
  virtual ~IcxGridDataControllerLinks() = default;
  virtual void GetFakeComponentLinks(std::vector<TComponent*>& AList) = 0;
};


// The events of a view's window that the view offers as its own: name and type.
#define CX_GRID_VIEW_SITE_EVENTS(X)            \
  X(OnDblClick, TNotifyEvent)                  \
  X(OnDragDrop, TDragDropEvent)                \
  X(OnDragOver, TDragOverEvent)                \
  X(OnEndDrag, TEndDragEvent)                  \
  X(OnKeyDown, TKeyEvent)                      \
  X(OnKeyPress, TKeyPressEvent)                \
  X(OnKeyUp, TKeyEvent)                        \
  X(OnMouseDown, TMouseEvent)                  \
  X(OnMouseMove, TMouseMoveEvent)              \
  X(OnMouseUp, TMouseEvent)                    \
  X(OnMouseWheel, TMouseWheelEvent)            \
  X(OnMouseWheelDown, TMouseWheelUpDownEvent)  \
  X(OnMouseWheelUp, TMouseWheelUpDownEvent)    \
  X(OnStartDrag, TStartDragEvent)

class TcxCustomGridView : public TcxControlChildComponent, public IcxStoredObject, public IcxStoredParent {
  TRAVEL_CLASS(TcxCustomGridView, TcxControlChildComponent)
public:
  explicit TcxCustomGridView(TComponent* AOwner = nullptr);
  ~TcxCustomGridView() override;
  // Makes the options and the handlers (they come from overridden class functions).
  void AfterConstruction() override;
  // Constructs and finishes creation.
  template <class T>
  static T* Create(TComponent* AOwner = nullptr) {
    T* View = new T(AOwner);
    View->AfterConstruction();
    return View;
  }
  void BeforeDestruction() override;

  TcxCustomGridController* Controller() const { return FController.get(); }
  TcxCustomDataController* DataController() const { return FDataController.get(); }
  TcxCustomGridPainter* Painter() const { return FPainter.get(); }
  TcxCustomGridViewData* ViewData() const { return FViewData.get(); }
  TcxCustomGridViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TcxCustomGridViewInfoCache* ViewInfoCache() const { return FViewInfoCache.get(); }
  TcxCustomGridOptionsSelection* OptionsSelection() const { return FOptionsSelection.get(); }
  TcxCustomGridOptionsView* OptionsView() const { return FOptionsView.get(); }
  TcxCustomGridViewStyles* Styles() const { return FStyles.get(); }
  TcxCustomGridBackgroundBitmaps* BackgroundBitmaps() const { return FBackgroundBitmaps.get(); }
  // The settings objects stay the view's own: setting one copies Value into it.
  void SetBackgroundBitmaps(TcxCustomGridBackgroundBitmaps* Value);
  void SetOptionsSelection(TcxCustomGridOptionsSelection* Value);
  void SetOptionsView(TcxCustomGridOptionsView* Value);
  void SetStyles(TcxCustomGridViewStyles* Value);
  // The drag mode and the mouse, key and drag events belong to the view's window: the view
  // reads and writes the window's (reading without a window gives the default, writing
  // without one does nothing).
  TDragMode DragMode() const;
  void SetDragMode(TDragMode Value);
#define CX_GRID_VIEW_DECLARE_SITE_EVENT(Name, Type) \
  Type Get##Name() const;                          \
  void Set##Name(Type Value);
  CX_GRID_VIEW_SITE_EVENTS(CX_GRID_VIEW_DECLARE_SITE_EVENT)
#undef CX_GRID_VIEW_DECLARE_SITE_EVENT

  TcxCustomGrid* Grid() const;
  TcxGridLevel* Level() const { return FLevel; }
  virtual void SetLevel(TcxGridLevel* Value);
  TcxGridSite* GetSite() const;
  // The look-and-feel painter of the grid; the standard one without a grid.
  TcxCustomLookAndFeelPainterClass GetPainter() const;
  void SetControl(TcxControl* Value) override;
  // The grid the view was first given: the view belongs to it in a form stream, and goes back
  // to it when a level of another grid lets it go. None once that grid is gone.
  TcxControl* ParentGrid() const { return FParentGrid; }
  TComponent* GetParentComponent() const override { return FParentGrid; }
  bool HasParent() const override { return FParentGrid != nullptr; }
  // A level let the view go: it goes back to its parent grid, or to none while that grid is
  // being freed.
  void ReturnToParentGrid();
  bool IsDestroying() const override;

  // Change requests (deferred through the grid's queue).
  bool Changed(TcxCustomGridChange* AChange);
  void LayoutChanged(bool AOwnLayoutOnly = true);
  void SizeChanged(bool ARecalculateViewOnly = false, bool APreserveMasterCache = false);
  bool SizeChangedEx(bool ARecalculateViewOnly, bool APreserveMasterCache);
  void ViewChanged();
  bool ViewChanged(const TRect& R);
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  // A stream read into the existing view holds it inside one update until its part is read:
  // Updating begins the update, Updated ends it (the reader calls Updated also when reading
  // failed, so the grid is never left locked).
  void Updating() override;
  void Updated() override;
  virtual void RecalculateAfterResize(bool ARecalculateViewOnly, bool APreserveMasterCache);

  bool GetFocused() const;
  void SetFocused(bool Value);
  virtual bool CanFocus();
  virtual bool CanBeShown(bool ALevelShown);
  virtual bool IsVisible();
  virtual bool IsReadyForChanges();
  virtual bool IsControlFocused();
  virtual bool SizeDependsOnWidth() { return false; }
  virtual bool GetTabStop();
  virtual void UpdateSiteTabStop(bool AAllowed);
  virtual void FocusChanged(bool AFocused);
  virtual void LookAndFeelChanged();
  bool IsPattern() const;
  bool IsDetail() const;
  // The view's level has visible child levels.
  bool HasDetailLevels() const;
  // Whether this master view shows ADetailView now (its master row is expanded and shows
  // that detail).
  virtual bool CanShowDetail(TcxCustomGridView* ADetailView) {
    (void)ADetailView;
    return false;
  }
  // A child level of the view's level was shown or hidden.
  virtual void DetailVisibilityChanged(TcxGridLevel* ALevel, int AOldCount, int ANewCount) {
    (void)ALevel, (void)AOldCount, (void)ANewCount;
  }
  int GetMasterRecordIndex() const;
  // The row of the master view that shows the master record; -1 without one.
  int GetMasterRowIndex() const;

  // Copying: the data controller settings before and after the view's own settings.
  void Assign(TPersistent* Source) override;
  // Builds this view as a clone of APattern (the detail of one master record).
  void AssignPattern(TcxCustomGridView* APattern);
  bool IsAssigningPattern() const { return FAssigningPattern; }
  // The clones made of a pattern view; a clone knows its pattern.
  int CloneCount() const { return int(FClones.size()); }
  TcxCustomGridView* Clones(int Index) const { return FClones.at(size_t(Index)); }
  void AddClone(TcxCustomGridView* AView);
  void RemoveClone(TcxCustomGridView* AView);
  TcxCustomGridView* PatternGridView() const { return FPatternGridView; }
  TcxCustomGridView* GetPatternGridView() { return FPatternGridView ? FPatternGridView : this; }
  // The view that owns the master data controller of a detail view; none otherwise.
  TcxCustomGridView* GetMasterGridView() const;
  // AView is this view's master, or its master's master, and so on.
  bool IsDetailOf(const TcxCustomGridView* AView) const;

  // Layout storage: the view's settings as named values a property store reads and writes.
  enum : int { spgFiltering = 1, spgSummary = 2 };
  int StoredPropertyGroups() const { return FStoredPropertyGroups; }
  void SetStoredPropertyGroups(int Value) { FStoredPropertyGroups = Value; }
  String GetStoredObjectName() override { return Name(); }
  // The view's stored children: none here; the record views list their items and summaries.
  TObject* CreateStoredChild(const String& AObjectName, const String& AClassName) override {
    (void)AObjectName, (void)AClassName;
    return nullptr;
  }
  // Frees the child.
  void DeleteStoredChild(const String& AObjectName, TObject* AObject) override {
    (void)AObjectName;
    delete AObject;
  }
  void GetStoredChildren(std::vector<TcxStoredChild>& AChildren) override { (void)AChildren; }
  // A layout store calls it once it has restored the view's settings and children. Nothing
  // here; the banded view puts its columns into the rows and places the layout named.
  virtual void AfterRestoring() {}

  // Destroy watches: a watched variable is set to null when the view is destroyed.
  void AddDestroyWatch(TcxCustomGridView** AWatch);
  void RemoveDestroyWatch(TcxCustomGridView** AWatch);

  // Notices of the data controller.
  virtual void DataControllerChanged(TcxUpdateControlInfo* AInfo) { (void)AInfo; }
  // Repaints the view (ALayout: lays it out first); a pattern, never shown itself, passes
  // the request on to each of its clones.
  void RefreshPattern(bool ALayout);
  // Gives every item back the caption and width it takes by default (the record views have
  // items; this view has none).
  virtual void ResetItemDefaults() {}

  // Never called: a designer lists the data controller's and the styles' events under the
  // "DataControllerEvents" and "StylesEvents" entries, which share this one slot.
  TNotifyEvent NestedEvents;

protected:
  // What a form designer keeps the view linked to besides its own form: what its data
  // controller refers to (the data source's data module), then the owners of the styles the
  // view's looks use (a style repository).
  void GetFakeComponentLinks(std::vector<TComponent*>& AList) override;
  // Class functions of the handlers and options.
  virtual std::unique_ptr<TcxCustomGridController> CreateController() = 0;
  virtual std::unique_ptr<TcxCustomDataController> CreateDataController() = 0;
  virtual std::unique_ptr<TcxCustomGridPainter> CreatePainter() = 0;
  virtual std::unique_ptr<TcxCustomGridViewData> CreateViewData() = 0;
  virtual std::unique_ptr<TcxCustomGridViewInfo> CreateViewInfo() = 0;
  virtual std::unique_ptr<TcxCustomGridViewInfoCache> CreateViewInfoCache();
  virtual std::unique_ptr<TcxCustomGridOptionsSelection> CreateOptionsSelection();
  virtual std::unique_ptr<TcxCustomGridOptionsView> CreateOptionsView();
  virtual std::unique_ptr<TcxCustomGridViewStyles> CreateStyles();
  virtual std::unique_ptr<TcxCustomGridBackgroundBitmaps> CreateBackgroundBitmaps();

  virtual void CreateHandlers();
  virtual void DestroyHandlers();
  virtual void ConnectDataController();
  virtual void CreateOptions();
  virtual void DestroyOptions();
  virtual void BeforeAssign(TcxCustomGridView* ASource);
  virtual void AssignView(TcxCustomGridView* ASource);
  virtual void AfterAssign(TcxCustomGridView* ASource);
  virtual void AfterSettingsLoaded() {}
  // Read from a stream: the view is sized, its data controller reports what it held back
  // while it was read, and the settings take effect (FinishLoading runs these three).
  void Loaded() override;
  // A component going (or coming) is passed on to every settings object of the view.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void AfterLoading();
  void FinishLoading();

private:
  friend class TcxCustomGridOptions;
  std::unique_ptr<TcxCustomGridController> FController;
  std::unique_ptr<TcxCustomDataController> FDataController;
  std::unique_ptr<TcxCustomGridPainter> FPainter;
  std::unique_ptr<TcxCustomGridViewData> FViewData;
  std::unique_ptr<TcxCustomGridViewInfo> FViewInfo;
  std::unique_ptr<TcxCustomGridViewInfoCache> FViewInfoCache;
  std::unique_ptr<TcxCustomGridOptionsSelection> FOptionsSelection;
  std::unique_ptr<TcxCustomGridOptionsView> FOptionsView;
  std::unique_ptr<TcxCustomGridViewStyles> FStyles;
  std::unique_ptr<TcxCustomGridBackgroundBitmaps> FBackgroundBitmaps;
  std::vector<TcxCustomGridOptions*> FOptions;
  std::vector<TcxCustomGridView**> FDestroyWatches;
  TcxGridLevel* FLevel = nullptr;
  TcxControl* FParentGrid = nullptr;
  std::vector<TcxCustomGridView*> FClones;
  TcxCustomGridView* FPatternGridView = nullptr;
  bool FAssigningPattern = false;
  bool FDestroying = false;
  int FStoredPropertyGroups = 0;
};

// Runs ABody inside one update of AView (anything with BeginUpdate and EndUpdate): the update
// ends also when ABody raises, and the error passes on.
template <class T, class F>
void cxInOneUpdate(T* AView, F&& ABody) {
  AView->BeginUpdate();
  try {
    ABody();
  } catch (...) {
    AView->EndUpdate();
    throw;
  }
  AView->EndUpdate();
}

// The kinds of view by their display names ("Table", "DB Table", "Banded Table",
// "DB Banded Table"), each registered when its unit starts.
TcxRegisteredClasses& cxGridRegisteredViews();
