// The data grid control: one window that owns the level tree, its views, the change queue
// and three handlers. Each view is shown in a window of its own, its site.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "suite/editors-extra/cxNavigator.h"
#include "suite/grid/cxGridCustomView.h"
#include "suite/grid/cxGridDetailsSite.h"
#include "suite/grid/cxGridLevel.h"

class TcxCustomGrid;

class TcxGridLayoutChange : public TcxCustomGridViewChange {
public:
  using TcxCustomGridViewChange::TcxCustomGridViewChange;
  void Apply() override;
  bool IsCoveredBy(TcxCustomGridChange* AChange) override;
};

class TcxGridSizeChange : public TcxCustomGridViewChange {
public:
  TcxGridSizeChange(TcxCustomGridView* AGridView, bool ARecalculateViewOnly, bool APreserveMasterCache)
      : TcxCustomGridViewChange(AGridView),
        PreserveMasterCache(APreserveMasterCache),
        RecalculateViewOnly(ARecalculateViewOnly) {}
  bool PreserveMasterCache;
  bool RecalculateViewOnly;
  void Apply() override;
  bool IsCoveredBy(TcxCustomGridChange* AChange) override;
  bool SameAs(TcxCustomGridChange* AChange) override;
};

class TcxGridViewChange : public TcxCustomGridViewChange {
public:
  TcxGridViewChange(TcxCustomGridView* AGridView, const TRect& AInvalidRect = TRect())
      : TcxCustomGridViewChange(AGridView), InvalidRect(AInvalidRect) {}
  TRect InvalidRect;
  void Apply() override;
  bool IsDroppableDuplicate() override { return false; }
};

class TcxCustomGridHandler : public TObject {
public:
  explicit TcxCustomGridHandler(TcxCustomGrid* AControl) : FControl(AControl) {}
  TcxCustomGrid* Control() const { return FControl; }
  TcxCustomGridView* ActiveView() const;

private:
  TcxCustomGrid* FControl;
};

// A level's tab: opening makes the level active.
class TcxGridDragOpenInfoTab : public TcxCustomGridDragOpenInfo {
public:
  explicit TcxGridDragOpenInfoTab(TcxGridLevel* ALevel) : TabLevel(ALevel) {}
  TcxGridLevel* TabLevel;
  bool SameAs(TcxCustomGridDragOpenInfo* AInfo) override;
  void Open() override;
};

class TTimer;

class TcxGridController : public TcxCustomGridHandler {
public:
  explicit TcxGridController(TcxCustomGrid* AControl);
  ~TcxGridController() override;
  virtual void FocusStateChanged();
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual TCursor GetCursor(int X, int Y) {
    (void)X, (void)Y;
    return crDefault;
  }
  // A platform drag over the grid: hovering over a tab for DragOpeningWaitTime opens it.
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void EndDrag(TObject* Target, int X, int Y);
  virtual std::unique_ptr<TcxCustomGridDragOpenInfo> GetDragOpenInfo(TcxCustomGridHitTest* AHitTest);
  // Offers an info to the drag-open timer (none stops it).
  void StartDragOpen(std::unique_ptr<TcxCustomGridDragOpenInfo> AInfo);
  void StopDragOpen();
  TcxCustomGridDragOpenInfo* DragOpenInfo() const { return FDragOpenInfo.get(); }

private:
  void DragOpenTimer(TObject* Sender);
  std::unique_ptr<TcxCustomGridDragOpenInfo> FDragOpenInfo;
  std::unique_ptr<TTimer> FDragOpenTimer;
};

class TcxGridPainter : public TcxCustomGridHandler {
public:
  using TcxCustomGridHandler::TcxCustomGridHandler;
  // The tabs of the top levels.
  virtual void DrawDetailsSite();
  virtual void DrawBackground();
  virtual void Invalidate(bool AInvalidateSites);
  // A part of the grid window (a tab), repainted without erasing.
  virtual void InvalidateRect(const TRect& R);
  virtual void Paint() {
    DrawDetailsSite();
    DrawBackground();
  }
};

// The details site of the root level, on the grid itself: the whole client area, with the
// top levels' tabs when RootLevelOptions asks for them.
class TcxGridTopDetailsSiteViewInfo : public TcxCustomGridDetailsSiteViewInfo {
public:
  explicit TcxGridTopDetailsSiteViewInfo(TcxCustomGrid* AGrid);
  TcxCustomGrid* Grid() const { return FGrid; }
  TcxCanvas* GetCanvas() override;
  TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter() override;
  int GetHeight() override;
  int GetWidth() override;
  int GetMaxHeight() override { return GetHeight(); }
  int GetMaxWidth() override { return GetWidth(); }
  TcxCustomGridView* FindActiveGridView() override;
  TcxGridLevel* GetActiveLevel() override;
  void InitTabHitTest(TcxGridDetailsSiteTabHitTest* AHitTest) override;
  void ChangeActiveTab(TcxGridLevel* ALevel) override;
  TcxControl* GetContainer() override;

private:
  TcxCustomGrid* FGrid;
};

class TBitmap;

class TcxGridViewInfo : public TcxCustomGridHandler {
public:
  explicit TcxGridViewInfo(TcxCustomGrid* AControl);
  ~TcxGridViewInfo() override;
  // The grid's canvas while it paints; otherwise one of its own for measuring.
  TcxCanvas* Canvas() const;
  TcxGridTopDetailsSiteViewInfo* DetailsSiteViewInfo() const { return FDetailsSite.get(); }
  virtual void Calculate();
  virtual TcxCustomGridHitTest* GetHitTest(int X, int Y);

private:
  std::unique_ptr<TcxGridTopDetailsSiteViewInfo> FDetailsSite;
  std::unique_ptr<TBitmap> FMeasureBitmap;
  std::unique_ptr<TcxCanvas> FMeasureCanvas;
};

// Subscribers of the grid's notifications; kinds 0..7 (see NotifySubscribers).
class TcxGridNotificationSubscriber {
public:
  virtual ~TcxGridNotificationSubscriber() = default;
  virtual TSet<int, 8> NotificationKinds() const = 0;
  virtual void Notify(int AKind, const void* AData) = 0;
};

enum : int {
  gnkFocusedViewChanged = 0,
  gnkFocusedRecordChanged = 1,
  gnkRecordsChanged = 2,
  gnkContextMenu = 3,
  gnkCustomization = 4,
  gnkKeyDown = 5  // data: the key message on its way in; a Result set keeps the key from the site
};

using TcxGridActiveTabChangedEvent = std::function<void(TcxCustomGrid* Sender, TcxGridLevel* ALevel)>;
using TcxGridFocusedViewChangedEvent =
    std::function<void(TcxCustomGrid* Sender, TcxCustomGridView* APrevFocusedView, TcxCustomGridView* AFocusedView)>;
using TcxGridLayoutChangedEvent = std::function<void(TcxCustomGrid* Sender, TcxCustomGridView* AGridView)>;

// The grid is a navigator's data as well: a navigator control placed beside it drives the
// focused view, whichever view that is at the moment.
class TcxCustomGrid : public TcxControl, public IcxNavigator {
  TRAVEL_CLASS(TcxCustomGrid, TcxControl)
public:
  explicit TcxCustomGrid(TComponent* AOwner = nullptr);
  ~TcxCustomGrid() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  TcxGridLevel* RootLevel() const { return FRootLevel.get(); }
  TcxGridLevelOptions* RootLevelOptions() const { return FRootLevel->Options(); }
  TcxGridLevelStyles* RootLevelStyles() const { return FRootLevel->Styles(); }
  TcxGridLevel* ActiveTabLevel() const { return FActiveTabLevel; }
  void SetActiveTabLevel(TcxGridLevel* Value);
  TcxCustomGridView* GetActiveTabView() const;
  TcxCustomGridView* FocusedView() const { return FFocusedView; }
  void SetFocusedView(TcxCustomGridView* Value);
  void CheckFocusedView();
  int ViewCount() const { return int(FViews.size()); }
  TcxCustomGridView* Views(int Index) const { return FViews.at(size_t(Index)); }

  bool DragOpening() const { return FDragOpening; }
  void SetDragOpening(bool Value) { FDragOpening = Value; }
  int DragOpeningWaitTime() const { return FDragOpeningWaitTime; }
  void SetDragOpeningWaitTime(int Value) { FDragOpeningWaitTime = Value < 0 ? 0 : Value; }
  // The grid's own tab stop, on by default, which the windows of its top views follow. It
  // hides the window's flag, which stays off: Tab stops on the views' windows, never on the
  // grid window itself (see MayFocus).
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);

  TcxGridController* Controller() const { return FController.get(); }
  TcxGridPainter* Painter() const { return FPainter.get(); }
  TcxGridViewInfo* ViewInfo() const { return FViewInfo.get(); }

  // The change queue.
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  void AddChange(TcxCustomGridChange* AChange);
  int UpdateLockCount() const { return FUpdateLockCount; }
  bool IsUpdateLocked() const { return FUpdateLockCount > 0; }
  int PendingChangeCount() const { return int(FChanges.size()); }
  void RemoveViewChanges(TcxCustomGridView* AView);
  virtual void LayoutChanged();
  virtual void SizeChanged();

  void AddSubscriber(TcxGridNotificationSubscriber* ASubscriber);
  void RemoveSubscriber(TcxGridNotificationSubscriber* ASubscriber);
  void NotifySubscribers(int AKind, const void* AData);
  void StructureChanged() {}
  // Asks every navigator bound to the grid to refresh its buttons.
  void RefreshNavigators();

  // IcxNavigator: each data operation goes to the focused view's; without one (or with a
  // view that has no records) queries answer false and commands do nothing.
  bool CanDelete() override;
  bool CanEdit() override;
  bool CanInsert() override;
  bool IsBof() override;
  bool IsBookmarkAvailable() override;
  bool IsEditing() override;
  bool IsEof() override;
  void ClearBookmark() override;
  void DoAction(int AButtonIndex) override;
  TcxNavigatorControlNotifier* GetNotifier() override { return FNavigatorNotifier.get(); }
  bool IsActive() override { return true; }
  bool IsDestroying() const { return FDestroying; }
  bool IsPainting() const { return FPainting; }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }

  // Focus of the grid as a whole: the grid window or one of its view sites.
  bool IsFocused() override;
  bool MayFocus() override { return false; }
  void FocusChanged(bool AFocused);
  void AddChildComponent(TcxControlChildComponent* AComponent) override;
  void RemoveChildComponent(TcxControlChildComponent* AComponent) override;
  void BoundsChanged() override;
  void LookAndFeelChanged(TcxLookAndFeel* Sender, const TcxLookAndFeelValues& AChangedValues) override;
  TCursor GetCursor(int X, int Y) override;
  // In a form designer a left press on a level tab belongs to the grid: tabs switch there.
  bool GetDesignHitTest(int X, int Y, TShiftState Shift) override;
  // The grid lost the mouse: so did the view it shows (its press, pull focusing and pending
  // selection end).
  void ReleaseMouseCaptureObject() override;
  void ExecuteChange(TcxCustomGridChange* AChange);
  // Fires OnLayoutChanged after each layout (AGridView none: the whole grid); a grid of a
  // kind of its own hears of the layouts here.
  virtual void DoLayoutChanged(TcxCustomGridView* AGridView);
  virtual void DoActiveTabChanged(TcxGridLevel* ALevel);
  // A new name passes on to the views and levels named after the old one.
  void SetName(const String& NewName) override;
  // In a component stream the grid writes its views and its top levels (each writing its
  // own child levels); read back, they join the grid as children.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  // Once read, the whole grid is laid out again.
  void Loaded() override;
  // The root level's options and styles are edited in place.
  void SetRootLevelOptions(TcxGridLevelOptions* Value) { (void)Value; }
  void SetRootLevelStyles(TcxGridLevelStyles* Value) { (void)Value; }

  TcxGridActiveTabChangedEvent OnActiveTabChanged;
  TcxGridFocusedViewChangedEvent OnFocusedViewChanged;
  // AGridView none: the whole grid was laid out.
  TcxGridLayoutChangedEvent OnLayoutChanged;
  // Never called: a designer lists the root level styles' events under it.
  TNotifyEvent RootLevelStylesEvents;

protected:
  virtual std::unique_ptr<TcxGridController> CreateController();
  virtual std::unique_ptr<TcxGridPainter> CreatePainter();
  virtual std::unique_ptr<TcxGridViewInfo> CreateViewInfo();
  virtual void CreateHandlers();
  virtual void DestroyHandlers();
  // The class of the hidden root level, made once the grid is constructed.
  virtual TClass GetLevelClass() const { return TcxGridLevel::StaticClass(); }
  virtual void DoFocusedViewChanged(TcxCustomGridView* APrevFocusedView, TcxCustomGridView* AFocusedView);
  void Paint() override;
  // The grid's colour shows in the views' windows too (empty detail areas): they repaint.
  void ColorChanged() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoFocusChanged() override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  void DragDrop(TObject* Source, int X, int Y) override;

private:
  void ProcessChanges();
  TcxGridLevel* FActiveTabLevel = nullptr;
  std::vector<TcxCustomGridChange*> FChanges;  // owned
  std::unique_ptr<TcxGridController> FController;
  IcxNavigator* FocusedNavigator() const;
  bool FDragOpening = true;
  int FDragOpeningWaitTime = 500;
  TcxCustomGridView* FFocusedView = nullptr;
  bool FFocused = false;
  std::unique_ptr<TcxGridLevel> FRootLevel;
  std::unique_ptr<TcxNavigatorControlNotifier> FNavigatorNotifier;
  std::vector<TcxGridNotificationSubscriber*> FSubscribers;
  std::unique_ptr<TcxGridPainter> FPainter;
  bool FTabStop = true;
  int FUpdateLockCount = 0;
  std::unique_ptr<TcxGridViewInfo> FViewInfo;
  std::vector<TcxCustomGridView*> FViews;
  bool FDestroying = false;
  bool FPainting = false;
};

// A subcomponent's name after its owner's rename: when AName is longer than AOldName and
// begins with it (without regard to case), that beginning becomes ANewName in ARenamed.
bool cxRenamedSubcomponentName(const String& AName, const String& AOldName, const String& ANewName,
                               String& ARenamed);

// Renames the components of AOwner among AComponents named after AOldName as
// cxRenamedSubcomponentName says. A name the component refuses is skipped.
void RenameSubcomponents(const std::vector<TComponent*>& AComponents, TComponent* AOwner, const String& AOldName,
                         const String& ANewName);

class TcxGrid : public TcxCustomGrid {
  TRAVEL_CLASS(TcxGrid, TcxCustomGrid)
public:
  using TcxCustomGrid::TcxCustomGrid;
};
