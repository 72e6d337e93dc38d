// Drop-down editors: a text editor with a drop-down button and a popup window that opens
// below (or above) it and hosts what the concrete editor shows there, the popup window
// itself with its size and place, and the combo box whose popup is its list of strings.
#pragma once

#include <memory>

#include "suite/editors/cxMaskEdit.h"

class TcxCustomDropDownEdit;

// Messages between a drop-down editor and its popup window.
enum : UINT {
  DM_DROPDOWN = 0x8067,              // to the editor: open the popup
  DM_SENDCHARTOPOPUP = 0x806B,       // to the popup: wParam is a whole character for its focused control
  DM_SYNCHRONIZELOOKUP = 0x806C,     // to the editor: re-locate the lookup item from the text
};

using TcxEditCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// The rectangles of a popup window that painting and resizing use: border, client edge,
// shadow, and the system panel with its size grip and close button on the grip's side.
class TcxCustomEditPopupWindowViewInfo : public TcxContainerViewInfo {
  TRAVEL_CLASS(TcxCustomEditPopupWindowViewInfo, TcxContainerViewInfo)
public:
  TcxCustomEditPopupWindowViewInfo() = default;
  virtual void Calculate();
  // Draws the border into R and takes it off R.
  virtual void DrawBorder(TcxCanvas* ACanvas, TRect& R);
  virtual TRect GetBorderExtent();
  virtual TRect GetClientExtent() { return GetBorderExtent(); }
  int GetBorderWidth(bool AWithClientEdge);
  int GetClientEdgeWidth();
  void Paint(TcxCanvas* ACanvas) override;

  // Whether the point resizes a sizeable popup, and in which directions (-1, 0 or 1 each).
  virtual bool IsSizingPlace(int X, int Y, int& ADX, int& ADY);

  // Height of the system panel (grip and close button) when shown, else 0.
  virtual int GetSysPanelHeight();
  int PanelButtonSize();
  // The panel strip inside the border, in the popup's coordinates (empty without the panel).
  TRect SysPanelRect();

  TRect Bounds;
  TRect ClientRect;
  TRect SizingRegion;
  TRect SizeGripRect;
  TRect SizeGripSizingRect;
  TRect CloseButtonRect;
  int CloseButtonState = 1;       // 0 disabled, 1 normal, 2 hot, 3 pressed
  int CloseButtonThemeState = 0;  // in the theme's numbers; 0 unthemed
  TcxLookAndFeelKind LookAndFeelKind = lfStandard;
  int MinSysPanelHeight = 0;
  int SizingOffset = 0;
  TcxEditPopupBorderStyle BorderStyle = epbsSingle;
  bool ClientEdge = false;
  bool CloseButton = true;
  bool NativeStyle = false;
  bool Shadow = false;
  bool Sizeable = false;
  bool SysPanelStyle = false;
  int SizeGripCorner = 3;  // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right

private:
  bool IsCloseButtonThemed() const;
  bool IsSizeGripThemed() const;
  // The line between the panel and the client area: 1 with the native look or a single border.
  int SysPanelSeparatorWidth() const;
  // The rectangle inside the border, without the shadow.
  TRect FrameInside();
  void DrawCloseButton(TcxCanvas* ACanvas);
};

class TcxCustomEditPopupWindow;
// Shapes a shadowed popup: its two corners that the shadow leaves open are cut out, and a popup
// shown above its editor casts no shadow over the editor. The native look and a popup without
// shadow have no shape of their own.
void SetPopupWindowShadowRegion(TcxCustomEditPopupWindow* AWindow);

// The popup form every drop-down editor owns.
class TcxCustomEditPopupWindow : public TcxCustomPopupWindow {
  TRAVEL_CLASS(TcxCustomEditPopupWindow, TcxCustomPopupWindow)
public:
  using TCreateArg = TControl*;
  explicit TcxCustomEditPopupWindow(TControl* AOwnerControl) : TcxCustomPopupWindow(AOwnerControl) {}
  void Dispatch(TMessage& Message) override;

  virtual void CalculateViewInfo();
  virtual void SendCharToFocus(char32_t AChar);
  virtual TSize GetMinSize();
  void CalculatePosition(TPoint& P) override;
  void CalculateSize() override;
  void DoClosed() override;
  void DoClosing() override;
  TClass GetViewInfoClass() const override { return TcxCustomEditPopupWindowViewInfo::StaticClass(); }
  TcxCustomEditPopupWindowViewInfo* PopupViewInfo() const {
    return static_cast<TcxCustomEditPopupWindowViewInfo*>(ViewInfo());
  }
  TcxCustomDropDownEdit* Edit() const;
  void UpdateLayout();
  // Offers a new size; a sizeable popup keeps its minimum and lets a list snap to whole rows.
  // Every new size, dragged or set from code: never below the least size; a list shown in
  // the popup may correct it (whole rows).
  bool CanResize(int& ANewWidth, int& ANewHeight) override;
  bool IsSizing() const { return FSizing; }

  bool AutoSizeContent = true;
  TcxEditPopupBorderStyle BorderStyle = epbsSingle;
  bool ClientEdge = false;
  bool CloseButton = true;
  int MinHeight = 0, MinWidth = 0;
  bool NativeStyle = false;
  bool Shadow = false;
  int PopupWidth = 0, PopupHeight = 0;
  bool Sizeable = false;
  bool SysPanelStyle = false;
  // Resizing moves the window at once instead of drawing the outline of its new size.
  bool LiveSizing = false;
  void MouseLeave(TControl* AControl) override;
  // The outline of the size being dragged, on the screen; none while not sizing.
  TRect SizingFrame() const { return FSizingFrame; }

protected:
  void AdjustClientRect(TRect& R) const override;
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DrawSizingFrame(const TRect& R);

private:
  // The editor's rectangle the popup hangs from, in screen coordinates.
  TRect AnchorScreenRect();
  bool FSizing = false;
  bool FSizingCursorShown = false;
  int FSizingDX = 0, FSizingDY = 0;
  int FGrabX = 0, FGrabY = 0;
  TRect FSizingFrame;  // drawn now
  TRect FSizingRect;   // the last size asked for
};

class TcxCustomDropDownEditProperties : public TcxCustomMaskEditProperties {
  TRAVEL_CLASS(TcxCustomDropDownEditProperties, TcxCustomMaskEditProperties)
public:
  explicit TcxCustomDropDownEditProperties(TPersistent* AOwner) : TcxCustomMaskEditProperties(AOwner) {}
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  void Changed() override;

  virtual int GetDropDownButtonIndex() { return 0; }
  virtual bool DropDownOnClick() { return false; }
  // A picture on the drop-down button (or the button a descendant names instead): the
  // button shows it in place of its arrow. None when that button does not exist.
  int GlyphButtonIndex() const { return FGlyphButtonIndex; }
  TBitmap* ButtonGlyph();
  void SetButtonGlyph(TBitmap* Value);
  bool HasButtonGlyph();
  // Gives the glyph to another button (for descendants that add buttons in front).
  void MoveDropDownGlyph(int ANewIndex);
  virtual bool PostValueAfterCloseUp() { return false; }
  virtual TClass GetPopupWindowClass() { return TcxCustomEditPopupWindow::StaticClass(); }
  virtual bool PopupWindowCapturesFocus() { return false; }

  TClass GetViewDataClass() override;
  TClass GetEditClass() override;
  bool PopupShowsLookupList() override { return true; }

  bool ImmediateDropDown() const { return FImmediateDropDown; }
  void SetImmediateDropDown(bool Value) { FImmediateDropDown = Value; }
  bool ImmediatePopup() const { return FImmediatePopup; }
  void SetImmediatePopup(bool Value) { FImmediatePopup = Value; }
  TAlignment PopupAlignment() const { return FPopupAlignment; }
  void SetPopupAlignment(TAlignment Value);
  bool PopupAutoSize() const { return FPopupAutoSize; }
  void SetPopupAutoSize(bool Value) { FPopupAutoSize = Value; }
  bool PopupClientEdge() const { return FPopupClientEdge; }
  void SetPopupClientEdge(bool Value);
  int PopupHeight() const;
  void SetPopupHeight(int Value);
  int PopupMinHeight() const { return FPopupMinHeight; }
  void SetPopupMinHeight(int Value);
  int PopupMinWidth() const { return FPopupMinWidth; }
  void SetPopupMinWidth(int Value);
  bool PopupSizeable() const { return FPopupSizeable; }
  void SetPopupSizeable(bool Value);
  bool PopupSysPanelStyle() const { return FPopupSysPanelStyle; }
  void SetPopupSysPanelStyle(bool Value);
  int PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int Value);

  TcxEditCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnInitPopup;
  TNotifyEvent OnPopup;

private:
  bool FChanging = false;
  int FGlyphButtonIndex = 0;
  bool FImmediateDropDown = true;
  bool FImmediatePopup = false;
  TAlignment FPopupAlignment = taLeftJustify;
  bool FPopupAutoSize = true;
  bool FPopupClientEdge = false;
  int FPopupHeight = 0;
  int FPopupMinHeight = 0;
  int FPopupMinWidth = 0;
  bool FPopupSizeable = false;
  bool FPopupSysPanelStyle = false;
  int FPopupWidth = 0;
};

class TcxCustomDropDownEditViewData : public TcxCustomTextEditViewData {
  TRAVEL_CLASS(TcxCustomDropDownEditViewData, TcxCustomTextEditViewData)
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  bool CanPressButton(TcxCustomEditViewInfo* AViewInfo, int AButtonIndex) override;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                 TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  bool HasComboBoxLook() override { return true; }
  bool PopupShown = false;
  bool DropDownButtonHeld = false;
};

class TcxCustomDropDownEditData : public TcxCustomEditData {
  TRAVEL_CLASS(TcxCustomDropDownEditData, TcxCustomEditData)
public:
  using TcxCustomEditData::TcxCustomEditData;
  bool SizeChanged = false;
  int PopupWidth = 0, PopupHeight = 0;
};

class TcxCustomDropDownInnerEdit : public TcxCustomInnerTextEdit {
  TRAVEL_CLASS(TcxCustomDropDownInnerEdit, TcxCustomInnerTextEdit)
public:
  using TcxCustomInnerTextEdit::TcxCustomInnerTextEdit;
  // No hint while the editor's popup is open: it would lie over the list.
  void Dispatch(TMessage& Message) override;

protected:
  void KeyUp(Word& Key, TShiftState Shift) override;
};

// The look and feel the controls inside the popup take: it follows the editor's buttons.
class TcxEditPopupControlLookAndFeel : public TcxLookAndFeel {
  TRAVEL_CLASS(TcxEditPopupControlLookAndFeel, TcxLookAndFeel)
public:
  explicit TcxEditPopupControlLookAndFeel(TPersistent* AOwner) : TcxLookAndFeel(AOwner) {}
  // Reports a change when the editor's look moved away from the values held.
  void Refresh();

protected:
  TcxLookAndFeelKind InternalGetKind() const override;
  bool InternalGetNativeStyle() const override;

private:
  TcxCustomDropDownEdit* Edit() const;
};

class TcxCustomDropDownEdit : public TcxCustomMaskEdit {
  TRAVEL_CLASS(TcxCustomDropDownEdit, TcxCustomMaskEdit)
public:
  explicit TcxCustomDropDownEdit(TComponent* AOwner = nullptr) : TcxCustomMaskEdit(AOwner) {}
  ~TcxCustomDropDownEdit() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void Dispatch(TMessage& Message) override;

  virtual bool CanDropDown() { return false; }
  virtual void CloseUp(bool AAccepted);
  virtual void CreatePopupWindow();
  virtual void DoInitPopup();
  virtual void DoPopup();
  virtual void DropDown();
  virtual TWinControl* GetPopupFocusedControl();
  virtual TSize GetPopupClientPreferredSize() = 0;
  virtual void InitializeLookupList();
  virtual void SetupPopupWindow();
  virtual void SetPopupContentBounds(const TRect& AClientRect);
  virtual void InitializePopupWindow();
  virtual void PopupWindowShowing(TObject* Sender);
  virtual void PopupWindowShowed(TObject* Sender);
  virtual void PopupWindowClosing(TObject* Sender) { (void)Sender; }
  virtual void PopupWindowClosed(TObject* Sender);
  virtual void PopupWindowCloseQuery(TObject* Sender, bool& CanClose);

  TClass GetPropertiesClass() override { return TcxCustomDropDownEditProperties::StaticClass(); }
  TClass GetInnerEditClass() override { return TcxCustomDropDownInnerEdit::StaticClass(); }
  TClass GetEditDataClass() override { return TcxCustomDropDownEditData::StaticClass(); }
  void InitializeEditData() override;
  bool HasPopupWindow() override;
  bool Focused() const override;
  std::unique_ptr<TcxCustomEditViewData> CreateViewData() override;
  void DoButtonDown(int AIndex) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char32_t& Key) override;
  bool PassesActivationKey(char32_t Key) override;
  bool IsButtonClickKey(Word Key, TShiftState Shift) override;
  void PropertiesChanged(TObject* Sender) override;
  void Activate(TcxCustomEditData*& AEditData) override;
  void ActivateByKey(char32_t Key, TcxCustomEditData*& AEditData) override;
  void ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& AEditData) override;
  bool Deactivate() override;
  bool CanHandlePopupKey(bool AFromWheel) override;
  bool RefreshContainer(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) override;
  TcxContainerStyleValues GetNotStoredStyleValues() const override { return {}; }
  // Text the user pastes into the closed editor opens the popup, as typing does.
  void PasteFromClipboard() override;

  void SetPopupVisible(bool Value);
  TRect GetPopupOwnerBounds();
  TcxCustomEditPopupWindow* PopupWindow() const { return FPopupWindow.get(); }
  TcxCustomDropDownEditProperties* DropDownProperties() {
    return static_cast<TcxCustomDropDownEditProperties*>(GetActiveProperties());
  }
  bool DroppedDown() { return HasPopupWindow(); }
  TcxEditPopupControlLookAndFeel* PopupLookAndFeel() const { return FPopupLookAndFeel.get(); }
  void StyleChanged(TObject* Sender) override;
  bool PopupSizeChanged() const { return FPopupSizeChanged; }
  void SetPopupSizeChanged(bool Value) { FPopupSizeChanged = Value; }

protected:
  // The lookup list is made in the popup as soon as the editor has its window.
  void CreateHandle() override;
  void DoExit() override;
  // Docking starts with the popup closed, without choosing.
  void DoStartDock(TDragObject*& DragObject) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
  void SynchronizeLookupWithText();
  std::unique_ptr<TcxCustomEditPopupWindow> FPopupWindow;
  std::unique_ptr<TcxEditPopupControlLookAndFeel> FPopupLookAndFeel;
  // The popup was closed by the press on the drop-down button that is being handled now:
  // that press must not open it again.
  bool FClosedByButtonPress = false;
  bool FHeldByClosingPress = false;  // the left press that closed the list is not yet released
  // The text selection while the popup shows itself (showing may move the focus through
  // the editor's form, and the inner edit would select all of its text).
  int FSavedSelStart = 0, FSavedSelLength = 0;
  bool FSavedAutoSelect = false;
  bool FActivatingByMouse = false;
  bool FDropDownButtonHeld = false;
  bool FPopupSizeChanged = true;
};

// The combo box.
enum TcxEditDropDownListStyle { lsEditFixedList, lsEditList, lsFixedList };

class TcxCustomComboBox;
using TcxComboBoxDrawItemEvent = std::function<void(TcxCustomComboBox* AControl, TcxCanvas* ACanvas, int AIndex,
                                                    const TRect& ARect, TOwnerDrawState AState)>;
using TcxComboBoxMeasureItemEvent =
    std::function<void(TcxCustomComboBox* AControl, int AIndex, TcxCanvas* ACanvas, int& AHeight)>;

class TcxComboBoxListBox : public TcxCustomEditListBox {
  TRAVEL_CLASS(TcxComboBoxListBox, TcxCustomEditListBox)
public:
  using TcxCustomEditListBox::TcxCustomEditListBox;
  bool DoDrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) override;
  int GetHeight(int ARowCount) override;
  String GetItem(int AIndex) override;
  int GetItemHeight(int AIndex = -1) override;
  void SetListItemIndex(int AIndex) override;
  // Measures the rows again when the way they are measured changed since the last time:
  // a measuring callback (always, the first time only then), a callback set or taken away,
  // or a new default row height.
  void CheckItemHeights() override;
  TcxCustomComboBox* ComboBox() const;

protected:
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  bool FFirstUpdate = true;
  bool FLastMeasureAssigned = false;
  int FLastItemHeight = 0;
};

class TcxComboBoxLookupData : public TcxCustomTextEditLookupData {
  TRAVEL_CLASS(TcxComboBoxLookupData, TcxCustomTextEditLookupData)
public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  TClass GetListBoxClass() override { return TcxComboBoxListBox::StaticClass(); }
  TSize GetVisualAreaPreferredSize(int AMaxHeight, int AWidth) override;
  bool CanResizeVisualArea(TSize& ASize) override;
  void Initialize(TWinControl* AParent) override;
};

class TcxCustomComboBoxProperties : public TcxCustomDropDownEditProperties {
  TRAVEL_CLASS(TcxCustomComboBoxProperties, TcxCustomDropDownEditProperties)
public:
  explicit TcxCustomComboBoxProperties(TPersistent* AOwner) : TcxCustomDropDownEditProperties(AOwner) {}
  void Assign(TPersistent* Source) override;

  TClass GetEditClass() override;
  TClass GetViewDataClass() override;
  TClass GetPopupWindowClass() override;
  TClass GetLookupDataClass() override { return TcxComboBoxLookupData::StaticClass(); }
  bool UseLookupData() override { return true; }
  bool DropDownOnClick() override { return FDropDownListStyle == lsFixedList; }
  int GetDropDownPageRowCount() override { return FDropDownRows; }
  TcxTextEditingStyle GetEditingStyle() override;

  TcxEditDropDownListStyle DropDownListStyle() const { return FDropDownListStyle; }
  void SetDropDownListStyle(TcxEditDropDownListStyle Value);
  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  bool Revertable() const { return FRevertable; }
  void SetRevertable(bool Value) { FRevertable = Value; }
  // The popup's automatic size under the combo box's name.
  bool DropDownAutoWidth() const { return PopupAutoSize(); }
  void SetDropDownAutoWidth(bool Value) { SetPopupAutoSize(Value); }
  bool DropDownSizeable() const { return PopupSizeable(); }
  void SetDropDownSizeable(bool Value) { SetPopupSizeable(Value); }
  int DropDownWidth() const { return PopupWidth(); }
  void SetDropDownWidth(int Value) { SetPopupWidth(Value); }
  TStringList* Items() const { return LookupItems(); }
  bool Sorted() const { return LookupItemsSorted(); }
  void SetSorted(bool Value) { SetLookupItemsSorted(Value); }

  TcxComboBoxDrawItemEvent OnDrawItem;
  TcxComboBoxMeasureItemEvent OnMeasureItem;

private:
  TcxEditDropDownListStyle FDropDownListStyle = lsEditList;
  int FDropDownRows = 8;
  int FItemHeight = 0;
  bool FRevertable = false;
};

class TcxComboBoxProperties : public TcxCustomComboBoxProperties {
  TRAVEL_CLASS(TcxComboBoxProperties, TcxCustomComboBoxProperties)
public:
  using TcxCustomComboBoxProperties::TcxCustomComboBoxProperties;
};

class TcxCustomComboBoxViewData : public TcxCustomDropDownEditViewData {
  TRAVEL_CLASS(TcxCustomComboBoxViewData, TcxCustomDropDownEditViewData)
public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  bool IsComboBoxStyle() const { return true; }
};

class TcxComboBoxPopupWindow : public TcxCustomEditPopupWindow {
  TRAVEL_CLASS(TcxComboBoxPopupWindow, TcxCustomEditPopupWindow)
public:
  using TcxCustomEditPopupWindow::TcxCustomEditPopupWindow;
  void CalculateSize() override;
};

// The combo box's inner edit: a release of the mouse in the text is no click (the combo box
// clicks when its item changes).
class TcxCustomComboBoxInnerEdit : public TcxCustomDropDownInnerEdit {
  TRAVEL_CLASS(TcxCustomComboBoxInnerEdit, TcxCustomDropDownInnerEdit)
public:
  using TcxCustomDropDownInnerEdit::TcxCustomDropDownInnerEdit;
  void Dispatch(TMessage& Message) override;
};

class TcxCustomComboBox : public TcxCustomDropDownEdit {
  TRAVEL_CLASS(TcxCustomComboBox, TcxCustomDropDownEdit)
public:
  explicit TcxCustomComboBox(TComponent* AOwner = nullptr) : TcxCustomDropDownEdit(AOwner) {}
  void AfterConstruction() override;
  void Dispatch(TMessage& Message) override;

  TClass GetPropertiesClass() override { return TcxComboBoxProperties::StaticClass(); }
  TClass GetInnerEditClass() override { return TcxCustomComboBoxInnerEdit::StaticClass(); }
  void Activate(TcxCustomEditData*& AEditData) override;
  bool CanDropDown() override;
  void InnerEditChanged(TObject* Sender) override;
  TSize GetPopupClientPreferredSize() override;
  void SetupPopupWindow() override;
  void PopupWindowShowed(TObject* Sender) override;

  int ItemIndex();
  void SetItemIndex(int Value);
  void ResetPopupHeight();
  void SynchronizeWithText();
  TcxCustomComboBoxProperties* ComboProperties() {
    return static_cast<TcxCustomComboBoxProperties*>(GetActiveProperties());
  }
  bool PopupMouseMoveLocked = false;

protected:
  void DblClick() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
};

class TcxComboBox : public TcxCustomComboBox {
  TRAVEL_CLASS(TcxComboBox, TcxCustomComboBox)
public:
  using TcxCustomComboBox::TcxCustomComboBox;
  TcxComboBoxProperties* Properties() const { return static_cast<TcxComboBoxProperties*>(TcxCustomEdit::Properties()); }
};

TRAVEL_DECLARE_TYPEINFO(TcxEditDropDownListStyle);

// The popup editor: its popup hosts a control of the application.

class TcxCustomPopupEditProperties : public TcxCustomDropDownEditProperties {
  TRAVEL_CLASS(TcxCustomPopupEditProperties, TcxCustomDropDownEditProperties)
public:
  explicit TcxCustomPopupEditProperties(TPersistent* AOwner) : TcxCustomDropDownEditProperties(AOwner) {}
  ~TcxCustomPopupEditProperties() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;

  TClass GetEditClass() override;
  TClass GetLookupDataClass() override { return TcxCustomTextEditLookupData::StaticClass(); }
  void FreeNotification(TComponent* AComponent) override;
  TClass GetPopupWindowClass() override;
  bool PopupShowsLookupList() override { return false; }
  bool PopupWindowCapturesFocus() override { return true; }

  TControl* PopupControl() const { return FPopupControl; }
  void SetPopupControl(TControl* Value);

private:
  TControl* FPopupControl = nullptr;
  std::unique_ptr<TcxFreeNotificator> FWatch;
};

class TcxPopupEditProperties : public TcxCustomPopupEditProperties {
  TRAVEL_CLASS(TcxPopupEditProperties, TcxCustomPopupEditProperties)
public:
  using TcxCustomPopupEditProperties::TcxCustomPopupEditProperties;
  void AfterConstruction() override;
};

class TcxPopupEditPopupWindowViewInfo : public TcxCustomEditPopupWindowViewInfo {
  TRAVEL_CLASS(TcxPopupEditPopupWindowViewInfo, TcxCustomEditPopupWindowViewInfo)
public:
  TcxPopupEditPopupWindowViewInfo() = default;
  void DrawBorder(TcxCanvas* ACanvas, TRect& R) override;
};

class TcxPopupEditPopupWindow : public TcxCustomEditPopupWindow {
  TRAVEL_CLASS(TcxPopupEditPopupWindow, TcxCustomEditPopupWindow)
public:
  using TcxCustomEditPopupWindow::TcxCustomEditPopupWindow;
  TClass GetViewInfoClass() const override { return TcxPopupEditPopupWindowViewInfo::StaticClass(); }

protected:
  // Esc that no control of the hosted content wants closes the popup without accepting.
  void Dispatch(TMessage& Message) override;
};

class TcxCustomPopupEdit : public TcxCustomDropDownEdit {
  TRAVEL_CLASS(TcxCustomPopupEdit, TcxCustomDropDownEdit)
public:
  explicit TcxCustomPopupEdit(TComponent* AOwner = nullptr) : TcxCustomDropDownEdit(AOwner) {}
  ~TcxCustomPopupEdit() override;

  virtual void RestorePopupControl();
  virtual void StorePopupControl();

  TClass GetPropertiesClass() override { return TcxPopupEditProperties::StaticClass(); }
  bool CanDropDown() override;
  void DoInitPopup() override;
  TWinControl* GetPopupFocusedControl() override;
  TSize GetPopupClientPreferredSize() override;
  void SetPopupContentBounds(const TRect& AClientRect) override;
  void InitializePopupWindow() override;
  void PopupWindowClosed(TObject* Sender) override;
  // An opening dropped before the popup showed gives the control back as a closing does.
  bool Deactivate() override;

  TcxCustomPopupEditProperties* PopupProperties() {
    return static_cast<TcxCustomPopupEditProperties*>(GetActiveProperties());
  }

private:
  struct TSavedState {
    TObjectRef Parent;
    TAlign Align = alNone;
    TRect Bounds;
    bool Visible = false;
    bool IsForm = false;
    TFormBorderStyle BorderStyle = bsSizeable;
  };
  TSavedState FSaved;
  // The control now in the popup, which may no longer be PopupControl; it goes back all the
  // same, unless it was destroyed meanwhile.
  TObjectRef FBorrowed;
};

class TcxPopupEdit : public TcxCustomPopupEdit {
  TRAVEL_CLASS(TcxPopupEdit, TcxCustomPopupEdit)
public:
  using TcxCustomPopupEdit::TcxCustomPopupEdit;
  TcxPopupEditProperties* Properties() const { return static_cast<TcxPopupEditProperties*>(TcxCustomEdit::Properties()); }
};
