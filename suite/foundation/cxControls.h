// The suite's windowed base control TcxControl: its suite canvas, look and feel and painter
// border, its own two scroll bars and size grip laid out inside the border, in-control drag
// and drop with drag images, mouse-wheel and middle-button scrolling, a popup menu of any
// kind that can pop itself up, a mouse-capture object, font listeners and destroy watches.
// Also the mouse-leave tracking by timer, the hourglass cursor, the process-wide watcher of
// system metric changes, and the borderless popup window the suite opens next to a control.
//
// Controls are made in two phases: construct, then AfterConstruction (which creates the
// scroll bars and asks the overridable MayFocus and HasDragImages).
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/DragImageList.h"
#include "platform/rtl/Set.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "suite/foundation/cxClasses.h"
#include "suite/foundation/cxGraphics.h"
#include "suite/foundation/cxLookAndFeels.h"
#include "suite/foundation/cxScrollBar.h"

class TTimer;
class TcxControl;
class TcxScreenCanvas;

enum TcxControlBorderStyle { cxcbsNone, cxcbsDefault };
enum TcxDialogKeyKind { dkkAll, dkkArrows, dkkChars, dkkTab };
using TcxDialogKeyKinds = TSet<TcxDialogKeyKind, 4>;
enum TcxWheelScrollKind { wskNone, wskHorizontal, wskVertical };
enum TcxInControlDragState { idsIdle, idsPending, idsDragging };
enum TcxLineScrollDirection { lsdNone, lsdLeft, lsdRight, lsdUp, lsdDown };
enum TcxDragDetect { ddCancel, ddDrag, ddNone };

// Cursor numbers of the suite's cursors in Screen.Cursors (the program's cursor resources).
enum : TCursor {
  crcxDragCopy = 2100, crcxFullScroll, crcxHorScroll, crcxVerScroll, crcxUpScroll, crcxRightScroll,
  crcxDownScroll, crcxLeftScroll, crcxRemove, crcxVertSize, crcxHorzSize, crcxMultiDrag, crcxNoDrop, crcxDrag
};
// Registers the 14 suite cursors into Screen.Cursors (done by the first control made).
void RegisterSuiteCursors();

// Any component that can pop up as a control's popup menu (besides the class library's
// TPopupMenu).
class IcxScreenPopup {
public:
  virtual ~IcxScreenPopup() = default;
  virtual void PopupAt(int X, int Y) = 0;
};

// Told when the control's mouse-capture object is replaced.
class IcxCaptureLossNotify {
public:
  virtual ~IcxCaptureLossNotify() = default;
  virtual void CaptureLost() = 0;
};

// Told of every font change of the control it listens to.
class IcxControlFontObserver {
public:
  virtual ~IcxControlFontObserver() = default;
  virtual void ControlFontChanged(TcxControl* Sender, TFont* AFont) = 0;
};

// The cursor left the area a caller asked to be tracked.
class IcxMouseTrackingCaller {
public:
  virtual ~IcxMouseTrackingCaller() = default;
  virtual void MouseLeave() = 0;
};

// Optional second interface of a tracking caller: answers whether a client point of the
// tracked control still lies inside the caller (instead of the stored rectangle).
class IcxMouseTrackingHitTest {
public:
  virtual ~IcxMouseTrackingHitTest() = default;
  virtual bool PtInCaller(TPoint P) = 0;
};

// A component that belongs to a TcxControl without being a child window (grid views).
class TcxControlChildComponent : public TcxComponent {
  TRAVEL_CLASS(TcxControlChildComponent, TcxComponent)
public:
  explicit TcxControlChildComponent(TComponent* AOwner = nullptr) : TcxComponent(AOwner) {}
  // The ordinary constructor with the control's owner (or none), then SetControl.
  static TcxControlChildComponent* CreateForControl(TClass AClass, TcxControl* AControl, bool AAssignOwner);
  ~TcxControlChildComponent() override;
  TcxControl* Control() const { return FControl; }
  virtual bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  virtual void SetControl(TcxControl* Value) { FControl = Value; }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  void SetParentComponent(TComponent* Value) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return FControl != nullptr; }

private:
  TcxControl* FControl = nullptr;
};

struct TcxScrollBarPendingData {
  int Min = 0, Max = 0, Position = 0, PageSize = 0;
  short SmallChange = 1, LargeChange = 1;
  bool Enabled = true, Visible = false, AllowShow = true, AllowHide = true;
};

// One of the two scroll bars a TcxControl owns; its look follows the control's.
class TcxControlScrollBar : public TcxScrollBar {
  TRAVEL_CLASS(TcxControlScrollBar, TcxScrollBar)
public:
  explicit TcxControlScrollBar(TComponent* AOwner = nullptr);
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void ApplyData();
  bool GetVisible() const { return Visible(); }
  void SetVisible(bool Value) { TControl::SetVisible(Value); }
  TcxScrollBarPendingData Data;

protected:
  virtual void FocusParent();
};

// The corner between the two bars.
class TcxSizeGrip : public TCustomControl {
  TRAVEL_CLASS(TcxSizeGrip, TCustomControl)
public:
  explicit TcxSizeGrip(TComponent* AOwner = nullptr);

protected:
  void Paint() override;
};

// Follows the mouse while an in-control drag and drop runs (grid headers, sizing edges).
class TcxDragAndDropObject : public TObject {
  TRAVEL_CLASS(TcxDragAndDropObject, TObject)
public:
  using TCreateArg = TcxControl*;
  explicit TcxDragAndDropObject(TcxControl* AControl);
  TcxCanvas* Canvas() const { return FCanvas; }
  TcxControl* Control() const { return FControl; }
  bool Dirty() const { return FDirty; }
  void SetDirty(bool Value);
  TPoint MousePoint() const { return FMousePoint; }
  TPoint LastMousePoint() const { return FLastMousePoint; }

  void DoBeginDragAndDrop();
  void DoDragAndDrop(TPoint P, bool& Accepted);
  void DoEndDragAndDrop(bool Accepted);

  virtual void DirtyChanged() {}
  virtual TCursor GetDragAndDropCursor(bool Accepted) { return Accepted ? crDrag : crNoDrop; }
  virtual bool GetImmediateStart() { return false; }
  virtual void AfterDragAndDrop(bool Accepted) { (void)Accepted; }
  virtual void BeginDragAndDrop() { DirtyChanged(); }
  virtual void DragAndDrop(TPoint P, bool& Accepted);
  virtual void EndDragAndDrop(bool Accepted) {
    (void)Accepted;
    SetDirty(true);
  }

private:
  TcxCanvas* FCanvas;
  TcxControl* FControl;
  bool FDirty = false;
  TPoint FMousePoint{-1, -1};
  TPoint FLastMousePoint{-1, -1};
};
using TcxDragAndDropObjectClass = TClass;

// The suite's own class of drag image list.
class TcxDragImageList : public TDragImageList {
  TRAVEL_CLASS(TcxDragImageList, TDragImageList)
public:
  explicit TcxDragImageList(TComponent* AOwner = nullptr) : TDragImageList(AOwner) {}
};

// The drag of a whole suite control: Ctrl over an accepting place shows the copy cursor;
// the object frees itself when the drag ended.
class TcxDragControlObject : public TDragControlObject {
  TRAVEL_CLASS(TcxDragControlObject, TDragControlObject)
public:
  using TDragControlObject::TDragControlObject;
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;
  void Finished(TObject* Target, int X, int Y, bool Accepted) override;
};

class TcxControl : public TCustomControl {
  TRAVEL_CLASS(TcxControl, TCustomControl)
public:
  explicit TcxControl(TComponent* AOwner = nullptr);
  ~TcxControl() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

  TcxCanvas* Canvas() const { return FCanvas.get(); }
  TcxCanvas* GetActiveCanvas();
  void InvalidateRect(const TRect& R, bool EraseBackground);

  TcxControlBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TcxControlBorderStyle Value);
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value);
  TComponent* PopupMenu() const { return TControl::PopupMenu(); }
  // A component that is no popup menu of either kind is taken as none.
  void SetPopupMenu(TComponent* Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TcxDialogKeyKinds WantedKeys() const { return FWantedKeys; }
  void SetWantedKeys(const TcxDialogKeyKinds& Value) { FWantedKeys = Value; }
  TRect Bounds() const { return FBounds; }
  void SetBounds(const TRect& Value) { FBounds = Value; }
  using TCustomControl::SetBounds;
  TObject* MouseCaptureObject() const { return FMouseCaptureObject; }
  void SetMouseCaptureObject(TObject* Value);
  TcxControlScrollBar* HScrollBar() const { return FHScrollBar; }
  TcxControlScrollBar* VScrollBar() const { return FVScrollBar; }
  TcxSizeGrip* SizeGrip() const { return FSizeGrip; }
  bool IsScrollingByMouse() const { return FIsScrollingByMouse; }
  TPoint MouseDownPos() const { return FMouseDownPos; }
  TcxInControlDragState DragAndDropState() const { return FDragAndDropState; }
  TcxDragAndDropObjectClass DragAndDropObjectClass() const { return FDragAndDropObjectClass; }
  void SetDragAndDropObjectClass(TcxDragAndDropObjectClass Value) { FDragAndDropObjectClass = Value; }
  TcxDragAndDropObject* DragAndDropObject();
  TcxDragImageList* DragImages() const { return FDragImages.get(); }

  void AddDestroyWatch(TcxControl** AWatch);
  void RemoveDestroyWatch(TcxControl** AWatch);
  void AddFontListener(IcxControlFontObserver* AListener);
  void RemoveFontListener(IcxControlFontObserver* AListener);

  bool IsHScrollBarVisible() const;
  bool IsVScrollBarVisible() const;
  void SetScrollBarInfo(TScrollBarKind AScrollBarKind, int AMin, int AMax, short AStep, int APage, int APos,
                        bool AAllowShow, bool AAllowHide);
  static bool IsCopyDragKeyDown();
  void SetDesignerModified();

  TNotifyEvent OnFocusChanged;

  // The overridable operations, in the order descendants know them.
  virtual bool DoShowPopupMenu(TComponent* AMenu, int X, int Y);
  virtual void ParentBackgroundChanged() {}
  virtual void AfterMouseDown(TMouseButton AButton, int X, int Y);
  virtual bool AllowAutoDragAtDesignTime(int X, int Y) {
    (void)X, (void)Y;
    return true;
  }
  virtual void BeforeMouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
    (void)AButton, (void)AShift, (void)X, (void)Y;
  }
  virtual void EndMouseOperations();
  virtual bool CanFocusOnClick();
  virtual bool CanFocusOnClickEx() { return CanFocusOnClick(); }
  virtual int GetBorderSize();
  virtual TRect GetBounds();
  virtual TRect GetClientBounds();
  virtual TCursor GetCursor(int X, int Y) {
    (void)X, (void)Y;
    return FNormalCursor;
  }
  virtual bool IsDesigning() const { return ComponentState().Contains(csDesigning); }
  virtual bool IsFocused() { return Focused(); }
  virtual TcxWheelScrollKind GetMouseWheelScrollingKind() { return IsVScrollBarVisible() ? wskVertical : wskNone; }
  virtual bool HasBackground() { return false; }
  virtual void SetInternalControlsParent();
  virtual bool IsInternalControl(TControl* AControl);
  virtual TcxCustomLookAndFeelPainterClass GetPainterClass() { return FLookAndFeel->GetPainterClass(); }
  virtual void LookAndFeelChanged(TcxLookAndFeel* Sender, const TcxLookAndFeelValues& AChangedValues) {
    (void)Sender, (void)AChangedValues;
  }
  virtual TRect GetHScrollBarBounds();
  virtual TRect GetSizeGripBounds();
  virtual TRect GetVScrollBarBounds();
  virtual void CalcScrollBarsParameters() {}
  virtual bool IsScrollBarAutoHidable(TScrollBarKind AKind) {
    (void)AKind;
    return false;
  }
  virtual bool HasScrollBars() { return true; }
  virtual void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) {
    (void)AScrollBarKind, (void)AScrollCode, (void)AScrollPos;
  }
  virtual void SetScrollBarsBounds();
  virtual void UpdateScrollBars();
  // Inside UpdateScrollBars (a bar shown or hidden there resizes the client area).
  bool IsUpdatingScrollBars() const { return FUpdatingScrollBars; }
  virtual TcxDragAndDropObjectClass GetDragAndDropObjectClass();
  virtual void DrawDragImage(TcxCanvas* ACanvas, const TRect& R) { (void)ACanvas, (void)R; }
  // The class of the drag image list that GetDragImages makes.
  virtual TClass GetDragImagesClass() { return TcxDragImageList::StaticClass(); }
  virtual TSize GetDragImagesSize() { return {0, 0}; }
  virtual bool HasDragImages() { return false; }
  virtual void InitDragImages(TcxDragImageList* AImages);
  virtual bool CanFocusEx();
  // Whether the point still belongs to the press: always for a control dragged only
  // manually; with an automatic drag of the whole control, only while the mouse stays
  // within the drag threshold of the mouse-down point.
  virtual bool IsMouseInPressedArea(int X, int Y) {
    return DragMode() == dmManual || IsNearMouseDownPoint(X, Y);
  }

  virtual void HandleColorChange() {}
  // After the colour changed (descendants lay themselves out again).
  virtual void ColorChanged() {}
  virtual void VisibleChanged() {}
  virtual void AddChildComponent(TcxControlChildComponent* AComponent) { AComponent->SetControl(this); }
  virtual void RemoveChildComponent(TcxControlChildComponent* AComponent) { AComponent->SetControl(nullptr); }
  virtual bool AllowMouseDownWithoutFocus() { return false; }
  virtual void BoundsChanged() { UpdateScrollBars(); }
  virtual bool CanDrag(int X, int Y) {
    (void)X, (void)Y;
    return FDragAndDropState == idsIdle;
  }
  virtual void CursorChanged() { FNormalCursor = Cursor(); }
  virtual void ReleaseMouseCaptureObject() { SetMouseCaptureObject(nullptr); }
  virtual void DoFocusChanged() {
    if (OnFocusChanged) OnFocusChanged(this);
  }
  virtual void FontChanged();
  virtual bool GetDesignHitTest(int X, int Y, TShiftState Shift) {
    (void)X, (void)Y, (void)Shift;
    return FDragAndDropState != idsIdle;
  }
  virtual bool MayFocus() { return true; }
  virtual void DoMouseEnter(TControl* AControl) {
    (void)AControl;
    if (OnMouseEnter) OnMouseEnter(this);
  }
  virtual void DoMouseLeave(TControl* AControl) {
    (void)AControl;
    if (OnMouseLeave) OnMouseLeave(this);
  }
  virtual void TextChanged() {}
  virtual void DragAndDrop(TPoint P, bool& Accepted);
  virtual void EndDragAndDrop(bool Accepted);
  virtual bool StartDragAndDrop(TPoint P) {
    (void)P;
    return false;
  }
  virtual void BeginDragAndDrop();

  // Drag images of a drag of the whole control: null without HasDragImages, otherwise the
  // list, made and filled on first use; FreeDragImages lets it go when the drag ended.
  TcxDragImageList* GetDragImages() override;
  void FreeDragImages() { FDragImages.reset(); }
  void StopDragAndDrop(bool Accepted);
  // The name the grid and the editors know StopDragAndDrop by.
  void FinishDragAndDrop(bool Accepted) { StopDragAndDrop(Accepted); }
  void SetDragAndDropState(TcxInControlDragState Value);
  bool IsNearMouseDownPoint(int X, int Y);

  void ScrollOneLine(TcxLineScrollDirection ADirection);
  // The name the editors know ScrollOneLine by.
  void ScrollStep(TcxLineScrollDirection ADirection) { ScrollOneLine(ADirection); }
  // The middle-button scrolling mode; returns when a click, Esc or lost capture ends it.
  void RunMouseScrolling();

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Resize() override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // A drag of the whole control: the drag object of GetDragObjectClass unless OnStartDrag
  // gave one, cancelled when StartDrag refuses; the drag images go when it ended.
  void DoStartDrag(TDragObject*& DragObject) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  virtual TClass GetDragObjectClass() { return TcxDragControlObject::StaticClass(); }
  virtual bool StartDrag(TDragObject* DragObject) {
    (void)DragObject;
    return true;
  }
  // The current drag object's image, hidden while the control paints.
  void HideDragImage();
  void ShowDragImage();

  void CreateScrollBars();
  void DestroyScrollBars();
  void ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);

private:
  friend class TcxSettingsController;
  void ClearDestroyWatches();
  void CheckNonClientMetrics();
  void DoContextMenu(TMessage& Message);
  void CalculateScrollBarsVisibility();

  std::unique_ptr<TcxScreenCanvas> FScreenCanvas;
  TcxControlBorderStyle FBorderStyle = cxcbsNone;
  bool FCalculatingScrollBarsParams = false;
  std::unique_ptr<TcxCanvas> FCanvas;
  TCursor FNormalCursor = crDefault;
  std::unique_ptr<TcxDragAndDropObject> FDragAndDropObject;
  TcxDragAndDropObjectClass FDragAndDropObjectClass = nullptr;
  TCursor FDragAndDropPrevCursor = crDefault;
  TcxInControlDragState FDragAndDropState = idsIdle;
  std::unique_ptr<TcxDragImageList> FDragImages;
  bool FLastParentBackground = true;
  bool FFinishingDragAndDrop = false;
  std::vector<IcxControlFontObserver*> FFontListeners;
  TcxControlScrollBar* FHScrollBar = nullptr;
  bool FHScrollBarVisible = false;
  bool FVScrollBarVisible = false;
  bool FScrollBarsLockedAgainstOscillation = false;
  TcxDialogKeyKinds FWantedKeys;
  std::vector<TcxControl**> FDestroyWatches;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TObject* FMouseCaptureObject = nullptr;
  TPoint FMouseDownPos;
  TScrollStyle FScrollBars = ssBoth;
  TcxSizeGrip* FSizeGrip = nullptr;
  bool FUpdatingScrollBars = false;
  TcxControlScrollBar* FVScrollBar = nullptr;
  bool FIsScrollingByMouse = false;
  TRect FBounds;
  bool FSettingCursor = false;
};

// Shows the component as a popup menu of Control at the screen point; false when it is none.
bool ShowPopupMenu(TWinControl* AControl, TComponent* AComponent, int X, int Y);

// The one process-wide watcher of system metric changes: a hidden window that tells every
// registered control (message 0x8131) when the non-client metrics changed.
class TcxSettingsController : public TObject {
  TRAVEL_CLASS(TcxSettingsController, TObject)
public:
  ~TcxSettingsController() override;
  void AddControl(TcxControl* AControl);
  void RemoveControl(TcxControl* AControl);
  HWND WindowHandle() const { return FWindow; }
  int ControlCount() const { return int(FList.size()); }

protected:
  virtual LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam);
  void NotifyControls();

private:
  LRESULT MainWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  std::vector<TcxControl*> FList;
  HWND FWindow = 0;
};
TcxSettingsController* GetSettingsController();

bool IsComponentLoading(const TComponent* AComponent);
bool IsComponentDestroying(const TComponent* AComponent);
TPoint MapWindowPoint(HWND AHandleFrom, HWND AHandleTo, TPoint P);
void MapWindowRect(HWND AHandleFrom, HWND AHandleTo, TRect& R);
int GetDoubleClickInterval();
Word TranslateKey(Word Key);
void NotifyDesignerModified(TControl* AControl);
bool IsCtrlKeyDown();
// The drag object last seen over a suite control, else null.
TDragObject* GetCurrentDragObject();
bool PointInDragThreshold(TPoint AStart, int X, int Y);
int DragThreshold();
// Waits, with the mouse captured, until the mouse leaves the drag square around the cursor
// (ddDrag), a button is released (ddNone) or Esc is pressed (ddCancel).
TcxDragDetect DetectDragStart(HWND AWnd);

// Mouse-leave tracking: a 10 ms timer per caller that calls its MouseLeave (and sends
// CM_MOUSELEAVE to the control when the cursor left its client area too) once the cursor is
// outside the rectangle (client coordinates of AControl, or screen coordinates without it).
void BeginMouseTracking(TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller);
void EndMouseTracking(IcxMouseTrackingCaller* ACaller);
bool IsMouseTracking(IcxMouseTrackingCaller* ACaller);
int MouseTrackingCount();
// The program's end: tracking timers still alive are stopped silently.
void FinalizeMouseTracking();

void ShowHourglassCursor();
void HideHourglassCursor();
void PostMouseMove(TWinControl* AControl, const TPoint* P = nullptr);
// The work area of the monitor nearest to the rectangle's top-left corner.
TRect GetMonitorWorkArea(const TRect& R);

enum TcxPopupHorzAnchor { phaLeft, phaCenter, phaRight };
enum TcxPopupVertAnchor { pvaTop, pvaCenter, pvaBottom };
enum TcxPopupOpenDirection { podHorizontal, podVertical };

// The borderless stay-on-top window that opens against a rectangle of its owner control.
class TcxPopupWindow : public TForm {
  TRAVEL_CLASS(TcxPopupWindow, TForm)
public:
  TcxPopupWindow();
  ~TcxPopupWindow() override;
  void Dispatch(TMessage& Message) override;

  bool AutoFit() const { return FAutoFit; }
  void SetAutoFit(bool Value) { FAutoFit = Value; }
  TcxPopupHorzAnchor HorzAnchor() const { return FHorzAnchor; }
  void SetHorzAnchor(TcxPopupHorzAnchor Value) { FHorzAnchor = Value; }
  TcxPopupVertAnchor VertAnchor() const { return FVertAnchor; }
  void SetVertAnchor(TcxPopupVertAnchor Value) { FVertAnchor = Value; }
  int FrameSpace() const { return FFrameSpace; }
  void SetFrameSpace(int Value) { FFrameSpace = Value; }
  TcxPopupFrameStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TcxPopupFrameStyle Value);
  TcxPopupOpenDirection OpenDirection() const { return FOpenDirection; }
  void SetOpenDirection(TcxPopupOpenDirection Value) { FOpenDirection = Value; }
  TColor FrameLineColor() const { return FFrameColor; }
  void SetFrameLineColor(TColor Value) { FFrameColor = Value; }
  TRect OwnerRect() const { return FOwnerBounds; }
  void SetOwnerRect(const TRect& Value) { FOwnerBounds = Value; }
  TControl* OwnerRectControl() const { return FOwnerParent; }
  void SetOwnerRectControl(TControl* Value) { FOwnerParent = Value; }
  TcxCanvas* WindowCanvas() const { return FCanvas.get(); }

  int GetHorzBorderWidth() { return GetBorderWidth(bLeft) + GetBorderWidth(bRight); }
  void RestoreChildPositions();

  virtual void CalculatePosition(TPoint& P);
  virtual void CalculateSize();
  virtual int GetBorderWidth(TcxBorder ABorder) { return GetFrameWidth(ABorder) + FFrameSpace; }
  virtual int GetFrameWidth(TcxBorder ABorder);
  virtual void InitPopup();
  virtual void DrawFrame();
  virtual void CloseUp() { Hide(); }
  virtual void ShowPopup();
  virtual void VisibleChanged() {}

protected:
  void Deactivate() override;
  void Paint() override;

private:
  bool FAutoFit = true;
  TcxPopupHorzAnchor FHorzAnchor = phaLeft;
  TcxPopupVertAnchor FVertAnchor = pvaBottom;
  int FFrameSpace = 0;
  TcxPopupFrameStyle FBorderStyle = pfsNone;
  std::unique_ptr<TcxCanvas> FCanvas;
  TcxPopupOpenDirection FOpenDirection = podVertical;
  TColor FFrameColor = clWindowText;
  TRect FOwnerBounds;
  TControl* FOwnerParent = nullptr;
  HWND FPrevActiveWindow = 0;
};
