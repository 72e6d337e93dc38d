// The framed control every editor of the suite is built on (TcxContainer): its style with
// values inherited through style controllers, the view info it computes and paints its frame
// from, the shared frame, shadow and window-region helpers, and the drop-down window of the
// drop-down editors (TcxCustomPopupWindow) with the rules that close open popups.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "suite/foundation/cxControls.h"

class TcxContainer;
class TcxStyleController;

enum TcxContainerBorderStyle { cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat };

// Style values by number; the container style uses 0..7, editors' styles add more.
using TcxContainerStyleValue = int;
using TcxContainerStyleValues = TSet<int, 32>;
enum : TcxContainerStyleValue {
  csvBorderColor, csvBorderStyle, csvColor, csvEdges, csvFont, csvHotTrack, csvShadow, csvTransparentBorder
};

class TcxContainerStyle;
using TcxStyleChangedEvent = std::function<void(TObject* Sender, TcxContainerStyle* AStyle)>;

// What a style class is made with through its class reference.
class TcxContainerStyleCreateArg : public TObject {
public:
  TcxContainerStyleCreateArg(TPersistent* AOwner, bool ADirectAccessMode)
      : Owner(AOwner), DirectAccessMode(ADirectAccessMode) {}
  TPersistent* Owner;
  bool DirectAccessMode;
};

class TcxContainerStyle : public TPersistent {
  TRAVEL_CLASS(TcxContainerStyle, TPersistent)
public:
  using TCreateArg = TcxContainerStyleCreateArg*;
  // In direct-access mode the style owns nothing, keeps its values without defaults or
  // inheritance and reports no changes (the editors' in-place painting).
  explicit TcxContainerStyle(TcxContainerStyleCreateArg* Arg);
  TcxContainerStyle(TPersistent* AOwner, bool ADirectAccessMode);
  // A style of the given class.
  static std::unique_ptr<TcxContainerStyle> Create(TClass AClass, TPersistent* AOwner, bool ADirectAccessMode);
  void AfterConstruction() override;
  ~TcxContainerStyle() override;
  void BeforeDestruction() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override { return FOwner; }

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  TcxContainer* GetContainer() const;
  bool IsDestroying() const { return FIsDestroying; }
  bool DirectAccessMode() const { return FDirectAccessMode; }

  TcxContainerStyleValues AssignedValues() const;
  void SetAssignedValues(const TcxContainerStyleValues& Value);
  TColor BorderColor() const;
  void SetBorderColor(TColor Value);
  TcxContainerBorderStyle BorderStyle() const;
  void SetBorderStyle(TcxContainerBorderStyle Value);
  TColor Color() const { return GetEffectiveColor(); }
  void SetColor(TColor Value);
  TcxBorders Edges() const;
  void SetEdges(const TcxBorders& Value);
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value);
  bool HotTrack() const;
  void SetHotTrack(bool Value);
  bool Shadow() const;
  void SetShadow(bool Value);
  bool TransparentBorder() const;
  void SetTransparentBorder(bool Value);
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  TcxStyleController* StyleController() const;
  void SetStyleController(TcxStyleController* Value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value) { FTextColor = Value; }

  bool GetAssignedBorderColor(TColor& AValue) const;
  bool GetAssignedBorderStyle(TcxContainerBorderStyle& AValue) const;
  bool GetAssignedColor(TColor& AValue) const;
  bool GetAssignedEdges(TcxBorders& AValue) const;
  bool GetAssignedFont(TFont*& AValue) const;
  bool GetAssignedHotTrack(bool& AValue) const;
  bool GetAssignedShadow(bool& AValue) const;
  bool GetAssignedTransparentBorder(bool& AValue) const;
  // Whether a form file writes the value: assigned, and not one the owning editor sets itself.
  bool IsValueStored(TcxContainerStyleValue AValue) const;
  void UpdateFontFromController();

  TNotifyEvent OnChanged;

  virtual void Changed();
  virtual void ControllerStyleChanged();
  virtual void ControllerFreed(TcxStyleController* AController);
  virtual TColor GetDefaultBorderColor() const { return clWindowFrame; }
  virtual TcxContainerBorderStyle GetDefaultBorderStyle() const;
  virtual TColor GetDefaultColor() const { return clWindow; }
  virtual TcxBorders GetDefaultEdges() const { return cxBordersAll; }
  virtual bool GetDefaultHotTrack() const { return true; }
  virtual bool GetDefaultShadow() const { return false; }
  virtual bool GetDefaultTransparentBorder() const { return true; }
  virtual void FontChanged(TObject* Sender);
  virtual TColor GetEffectiveColor() const;
  virtual TColor GetColor() const;
  virtual bool IsValueAssigned(TcxContainerStyleValue AValue) const;
  virtual void StyleControllerChanged();
  virtual TcxStyleController* GetDefaultStyleController() const { return nullptr; }
  virtual int GetStyleValueCount() const { return 8; }
  virtual bool GetStyleValueName(TcxContainerStyleValue AStyleValue, String& StyleValueName) const;
  virtual void RestoreDefaults();

private:
  friend class TcxStyleController;
  friend class TcxContainer;
  bool ParentColorApplies() const;
  void SetValueChanged(TcxContainerStyleValue AValue);

  TColor FBorderColor = clWindowFrame;
  TcxContainerBorderStyle FBorderStyle = cbsNone;
  TcxBorders FEdges = cxBordersAll;
  bool FHotTrack = true;
  bool FShadow = false;
  bool FTransparentBorder = true;
  bool FDirectAccessMode;
  bool FIsDestroying = false;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  bool FModified = false;
  TPersistent* FOwner;
  int FUpdateCount = 0;
  TcxContainerStyleValues FAssignedValues;
  bool FIsFontAssignedValueLocked = false;
  TcxStyleController* FStyleController = nullptr;
  TColor FColor = clWindow;
  TFont* FFont = nullptr;
  std::unique_ptr<TFont> FOwnFont;
  TColor FTextColor = clWindowText;
};

// A shared style that other styles take the values from that they do not set themselves.
class TcxStyleController : public TComponent {
  TRAVEL_CLASS(TcxStyleController, TComponent)
public:
  explicit TcxStyleController(TComponent* AOwner = nullptr);
  ~TcxStyleController() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void Loaded() override;

  TcxContainerStyle* Style() const { return FStyle.get(); }
  int ListenerCount() const { return int(FListeners.size()); }
  TcxStyleChangedEvent OnStyleChanged;

  virtual void AddListener(TcxContainerStyle* AStyle);
  virtual void NotifyListener(TcxContainerStyle* AStyle);
  virtual TClass GetStyleClass() const { return TcxContainerStyle::StaticClass(); }
  virtual void RemoveListener(TcxContainerStyle* AStyle);
  void Changed();

private:
  std::vector<TcxContainerStyle*> FListeners;
  std::unique_ptr<TcxContainerStyle> FStyle;
  bool FIsDestroying = false;
};

enum TcxContainerStateFlag { csfFocused, csfDisabled, csfHot, csfNormal };
using TcxContainerState = TSet<TcxContainerStateFlag, 4>;

// The computed picture of a framed container: rectangles, painted border, colours, state.
class TcxContainerViewInfo : public TObject {
  TRAVEL_CLASS(TcxContainerViewInfo, TObject)
public:
  TcxContainerViewInfo() = default;
  TColor BackColor = clWindow;
  TColor BorderLineColor = clBtnShadow;
  TRect InnerRect;
  TcxContainerBorderStyle PaintedBorderStyle = cbsNone;
  int BorderLineWidth = 0;
  TRect OuterRect;
  TRect ContentRect;
  TcxContainerState State;
  TcxBorders BorderEdges = cxBordersAll;
  int HotLevel = 0;
  bool ShadowOn = false;
  bool Themed = false;
  int ThemePart = 0, ThemeState = 0;
  TdxThemeClass ThemeClass = totEdit;

  virtual void PaintBorder(TcxCanvas* ACanvas, const TRect& R);
  virtual void Paint(TcxCanvas* ACanvas);
  virtual void SetBackColor(TColor Value) { BackColor = Value; }
  virtual void Assign(TObject* Source);
  virtual std::unique_ptr<TcxRegion> RegionToRepaint(TcxContainerViewInfo* AViewInfo) {
    (void)AViewInfo;
    return TcxRegion::CreateEmpty();
  }
  virtual void ShiftBy(int DX, int DY);
  void Draw(TcxCanvas* ACanvas) { Paint(ACanvas); }
};

void DrawContainerShadow(TcxCanvas* ACanvas, const TRect& ARect);
void FillRectOutside(TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, TColor AColor);
void InvalidateRectOutside(HWND AWnd, const TRect& AOuter, const TRect& AInner, bool AErase);
void InvalidateControlRect(TWinControl* AControl, const TRect& R, bool AErase);
// Cuts the window to R (with a 3-pixel shadow, less Excluded); sets it only when it differs.
void SetWindowShadowRegion(HWND AWnd, const TRect& R, bool ANoRegion, bool AShadow, const TRect* AExcludeRect = nullptr);
void SetControlWindowRegion(TWinControl* AControl, const std::optional<TRect>& R);
void DeflateRectByBorders(TRect& R, const TRect& ABorders);
TRect GetControlRect(const TControl* AControl);
bool IsGetScrollBarInfoAvailable();
bool CanUseThemeClass(bool ANativeStyle, TdxThemeClass AThemeClass);
bool cxEqualStrings(const String& S1, const String& S2, bool ACaseSensitive);
int MouseButtonToIndex(TMouseButton AButton);
TPoint GetMouseCursorPos();
HWND HandleToWnd(HWND AHandle);
TcxCanvas* cxScreenCanvas();

// Reports the destruction of components it watches (editors' references they do not own).
class TcxFreeNotificator : public TComponent {
  TRAVEL_CLASS(TcxFreeNotificator, TComponent)
public:
  explicit TcxFreeNotificator(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  void AddSender(TComponent* ASender);
  void RemoveSender(TComponent* ASender);
  TNotifyEvent OnComponentFreed;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
};

class TcxContainerMouseTrackingHelper : public IcxMouseTrackingCaller {
public:
  explicit TcxContainerMouseTrackingHelper(TcxContainer* AContainer) : FContainer(AContainer) {}
  void MouseLeave() override;

private:
  TcxContainer* FContainer;
};

// What takes the focus for a control: a container's inner control, or the container itself.
// Callers ask any control for it (dynamic_cast), without knowing whether it is a container.
class IcxContainerFocusTarget {
public:
  virtual ~IcxContainerFocusTarget() = default;
  virtual TWinControl* GetInnerOrSelf() = 0;
};

class TcxContainer : public TcxControl, public IcxContainerFocusTarget {
  TRAVEL_CLASS(TcxContainer, TcxControl)
public:
  explicit TcxContainer(TComponent* AOwner = nullptr);
  ~TcxContainer() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  bool Focused() const override;
  void SetFocus() override;
  // The inner control is dragged with the container.
  void SetDragMode(TDragMode Value) override;
  void SetDragKind(TDragKind Value) override;
  // Without a tab order of its own children the container is one stop: the inner control
  // stands in its place while it holds the focus.
  void GetTabOrderList(std::vector<TWinControl*>& List) const override;

  TWinControl* InnerControl() const { return FInnerControl; }
  void SetInnerControl(TWinControl* Value) { FInnerControl = Value; }
  TcxContainerStyle* Style() const { return FStyle.get(); }
  void SetStyle(TcxContainerStyle* Value) { FStyle->Assign(Value); }
  TcxContainerViewInfo* ViewInfo() const { return FViewInfo.get(); }
  IcxMouseTrackingCaller* MouseTrackingCaller() { return &FMouseTrackingHelper; }
  bool InnerControlMouseDown() const { return FInnerControlMouseDown; }
  void SetInnerControlMouseDown(bool Value) { FInnerControlMouseDown = Value; }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying) || FIsDestroying; }
  TWinControl* GetInnerOrSelf() override { return FInnerControl != nullptr ? FInnerControl : this; }

  void RefreshFromCursor(bool AIsMouseEvent = false);
  void LockAlignControls(bool ALock);
  bool IsAlignLocked() const { return FLockAlignControlsCount > 0; }
  void UpdateWindowRegion();
  int GetBorderLineWidth();

  bool AllowAutoDragAtDesignTime(int, int) override { return false; }
  bool CanFocusOnClick() override;
  TRect GetClientBounds() override { return FViewInfo->ContentRect; }
  bool HasScrollBars() override { return false; }

  virtual void UpdateInnerControlAppearance();
  virtual void CalculateViewInfo(TPoint P, bool AHotAllowed);
  virtual void ResetSavedInnerControlBounds() { FSavedInnerBounds.reset(); }
  virtual void StyleChanged(TObject* Sender);
  virtual void BoundValueChanged() {}
  virtual void SpareHook() {}
  virtual void MouseTrackingLeave();
  virtual bool GetBorderExtent(TRect& R);
  virtual std::optional<TRect> GetChildClipRect(const TRect& R, TControl* AControl);
  virtual TClass GetStyleClass() const { return TcxContainerStyle::StaticClass(); }
  virtual TClass GetViewInfoClass() const { return TcxContainerViewInfo::StaticClass(); }
  virtual bool GetClientAreaRect(TRect& R);
  virtual bool HasShadow();
  virtual bool InnerControlBoundsChanged(TWinControl* AControl, const std::optional<TRect>& R);
  virtual bool HasChildTabOrder() { return false; }
  virtual bool UseDirectStyleAccess() { return false; }
  virtual bool RefreshContainer(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent);
  virtual void SaveInnerControlBounds(TWinControl* AControl, const std::optional<TRect>& R);
  virtual void UpdateScrollBarsFromInnerControl();
  virtual void SetInnerControlBounds();
  virtual bool HandlesTabKey() { return false; }
  virtual void WriteBoundValue() {}
  virtual TdxThemeClass GetThemeClass() { return totEdit; }
  virtual int GetNativeThemePart() { return 1; }
  virtual int GetNativeThemeState();
  virtual bool SpareQuery() { return false; }
  virtual void FocusInnerControl();
  // Style values the control sets itself, left out of form files (the editors know this
  // operation as GetNotPublishedStyleValues).
  virtual TcxContainerStyleValues GetNotStoredStyleValues() const { return {}; }
  virtual void EnabledChanged();

  void HandleColorChange() override;
  void CursorChanged() override;
  void FontChanged() override;
  void DoFocusChanged() override;
  bool MayFocus() override;
  void DoMouseEnter(TControl* AControl) override;
  void DoMouseLeave(TControl* AControl) override;


protected:
  void AdjustClientRect(TRect& R) const override;
  void AlignControls(TControl* AControl) override;
  void CreateHandle() override;
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Resize() override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // A drag over or onto the inner control is the container's: its own drag handling and
  // events get the point moved into the container's coordinates.
  void InnerDragOver(TControl* Inner, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void InnerDragDrop(TControl* Inner, TObject* Source, int X, int Y);

private:
  friend class TcxCustomInnerListBox;
  bool InnerHasFocus() const;
  // Tells the inner control, once, that the container is going.
  void ReleaseInnerControl();

  TWinControl* FInnerControl = nullptr;
  bool FInnerControlMouseDown = false;
  std::optional<TRect> FSavedInnerBounds;
  bool FIsDestroying = false;
  bool FInnerControlBoundsChanging = false;
  int FLockAlignControlsCount = 0;
  TcxContainerMouseTrackingHelper FMouseTrackingHelper{this};
  bool FIsStyleApplying = false;
  bool FSyncingScrollBars = false;
  bool FIsCreating = true;
  std::unique_ptr<TcxContainerStyle> FStyle;
  std::unique_ptr<TcxContainerViewInfo> FViewInfo;
};

// The drop-down window of the drop-down editors: a framed popup that takes the focus (or
// floats without it), runs a modal loop while open, and is closed by the popup rules.
class TcxCustomPopupWindow : public TcxPopupWindow {
  TRAVEL_CLASS(TcxCustomPopupWindow, TcxPopupWindow)
public:
  explicit TcxCustomPopupWindow(TControl* AOwnerControl);
  ~TcxCustomPopupWindow() override;
  void AfterConstruction() override;
  void Dispatch(TMessage& Message) override;
  bool CanFocus() const override { return Visible(); }
  bool Focused() const override;

  bool CaptureFocus() const { return FCaptureFocus; }
  void SetCaptureFocus(bool Value);
  bool TopMost() const { return FTopMost; }
  void SetTopMost(bool Value);
  bool ModalMode() const { return FModalMode; }
  void SetModalMode(bool Value) { FModalMode = Value; }
  TControl* OwnerControl() const { return FOwnerControl; }
  TWinControl* FocusedControl() const { return FFocusedControl; }
  TcxContainerStyle* Style() const { return FStyle.get(); }
  TcxContainerViewInfo* ViewInfo() const { return FViewInfo.get(); }
  bool IsVisible() const;
  bool JustClosed() const { return FJustClosed; }

  TNotifyEvent OnClosed, OnClosing, OnShowed, OnShowing;

  void InitPopup() override {}
  virtual void DoClosed() {
    if (OnClosed) OnClosed(this);
  }
  virtual void DoClosing() {
    if (OnClosing) OnClosing(this);
  }
  virtual void DoShowed() {
    if (OnShowed) OnShowed(this);
  }
  virtual bool NeedEraseBackground() { return false; }
  virtual void StyleChanged(TObject* Sender) { (void)Sender; }
  virtual bool IsNavigationKey(Word Key) { return (Key >= 33 && Key <= 40) || Key == VK_F4; }
  virtual void ClosePopup(bool AAsk = false);
  virtual TClass GetStyleClass() const { return TcxContainerStyle::StaticClass(); }
  virtual TClass GetViewInfoClass() const { return TcxContainerViewInfo::StaticClass(); }
  virtual void Popup(TWinControl* AFocusedControl);
  virtual void MouseEnter(TControl* AControl) { (void)AControl; }
  virtual void MouseLeave(TControl* AControl) { (void)AControl; }
  void VisibleChanged() override;

protected:
  void AdjustClientRect(TRect& R) const override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void CreateHandle() override;
  void Deactivate() override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  friend struct TcxPopupHooks;
  bool FCaptureFocus = true;
  TWinControl* FFocusedControl = nullptr;
  bool FJustClosed = false;
  bool FTopMost = false;
  bool FModalMode = true;
  TControl* FOwnerControl;
  std::unique_ptr<TcxContainerStyle> FStyle;
  std::unique_ptr<TcxContainerViewInfo> FViewInfo;
};

// Posts the close request (message 0x8065) to the popup's window.
void PostClosePopupRequest(TcxCustomPopupWindow* APopup);
// The open popups, in the order they were opened.
int VisiblePopupWindowCount();
TcxCustomPopupWindow* VisiblePopupWindow(int Index);

// The inner control of a container answers the window it is and the container it sits in.
// Once the container's destruction has begun the inner control reaches it no more: its
// window and the container's still go after that, and the messages they send (the focus
// leaving) reach the inner control while the container is only partly there.
class IcxContainerInnerControl {
public:
  virtual ~IcxContainerInnerControl() = default;
  virtual TWinControl* InnerWindow() = 0;
  // Null once the container was released.
  virtual TcxContainer* OwnerContainer() = 0;
  // Called by the container as its destruction begins.
  virtual void ReleaseContainer() { FContainerReleased = true; }
  bool IsContainerReleased() const { return FContainerReleased; }

private:
  bool FContainerReleased = false;
};

// The system list box a container hosts when an editor shows a list: it hands its mouse,
// key and focus events to the container in the container's coordinates, and lays two suite
// scroll bars exactly over its own bars so that they take the suite's look.
class TcxCustomInnerListBox : public TCustomListBox, public IcxContainerInnerControl {
  TRAVEL_CLASS(TcxCustomInnerListBox, TCustomListBox)
public:
  explicit TcxCustomInnerListBox(TComponent* AOwner = nullptr);
  ~TcxCustomInnerListBox() override;
  void WndProc(TMessage& Message) override;

  TcxCanvas* cxCanvas() const { return FCanvas.get(); }
  TcxScrollBar* HScrollBar() const { return FHScrollBar; }
  TcxScrollBar* VScrollBar() const { return FVScrollBar; }
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  TcxContainer* Container() const { return FContainer; }
  void SetContainer(TcxContainer* Value) { FContainer = IsContainerReleased() ? nullptr : Value; }
  // The square between the two suite bars, in the list box's window coordinates (empty
  // unless both show).
  TRect GetScrollBarCornerRect();

  TWinControl* InnerWindow() override { return this; }
  TcxContainer* OwnerContainer() override { return FContainer; }
  void ReleaseContainer() override {
    IcxContainerInnerControl::ReleaseContainer();
    FContainer = nullptr;
  }

  void Click() override;
  void DblClick() override;
  virtual void LookAndFeelChanged(TcxLookAndFeel* Sender, const TcxLookAndFeelValues& AChangedValues);
  virtual void MirrorScrollBars();
  virtual void HandleMouseEnter(TControl* AControl) { (void)AControl; }
  virtual void HandleMouseLeave(TControl* AControl);

protected:
  // A press while the container drags automatically: a press on an item of a
  // multi-selection drags the whole selection; any other press selects first.
  void ContainerDragPress(TMessage& Message);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // Inside a container the container's popup menu is the list's.
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Inside a container a drag over the list is only the container's.
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  void HScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
  void VScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);

private:
  void CreateScrollBars();
  void MirrorScrollBar(TcxScrollBar* ABar);
  void ScrollThroughBar(TcxScrollBar* ABar, TScrollCode ScrollCode, int& ScrollPos);
  void PaintScrollBarCorner();

  std::unique_ptr<TcxCanvas> FCanvas;
  TcxScrollBar* FHScrollBar = nullptr;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TcxScrollBar* FVScrollBar = nullptr;
  bool FIsRedrawLocked = false;
  int FScrollBarsLockCount = 0;
  TcxContainer* FContainer = nullptr;
};
