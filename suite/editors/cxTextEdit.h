// The single-line text editor: its settings (character case, password echo, maximum length,
// display format, value bounds, editing style, lookup items), the lookup data that completes
// typed text from the items, the platform edit it types into, the view data and view info
// that draw its text when that edit is hidden, and the control itself.
#pragma once

#include <memory>

#include "platform/rtl/StringList.h"
#include "platform/ui/StdCtrls.h"
#include "suite/editors/cxEdit.h"
#include "suite/editors/cxFormats.h"

class TcxCustomTextEdit;
class TcxCustomInnerTextEdit;

enum TcxTextEditingStyle { tesEdit, tesEditList, tesFixedList, tesNoEdit };
enum TcxEditEchoMode { eemNormal, eemPassword };
enum TcxLookupGoDirection { lgdFirst, lgdLast, lgdNext, lgdPrior, lgdPageUp, lgdPageDown };

using TcxNewLookupDisplayTextEvent = std::function<void(TObject* Sender, const String& AText)>;

class TcxTextEditPropertiesValues : public TcxCustomEditPropertiesValues {
  TRAVEL_CLASS(TcxTextEditPropertiesValues, TcxCustomEditPropertiesValues)
public:
  using TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool DisplayFormat = false;
  bool MaxLength = false;
  bool MaxValue = false;
  bool MinValue = false;
};

// Choosing the value among lookup items: the current key, the highlighted row and the
// incremental search, and the list that shows the items in a popup.
class IcxTextEditLookupData {
public:
  virtual ~IcxTextEditLookupData() = default;
  virtual bool CanResizeVisualArea(TSize& ASize) = 0;
  virtual void CloseUp() = 0;
  virtual void Deinitialize() = 0;
  virtual void DropDown() = 0;
  virtual void DroppedDown(const String& AFindText) = 0;
  virtual bool ContainsText(const String& AText) = 0;
  virtual class TcxCustomEditListBox* GetList() const = 0;
  virtual Variant GetCurrentItemKey() = 0;
  virtual String GetDisplayText(int AKey) = 0;
  virtual TNotifyEvent GetOnItemKeyChanged() = 0;
  virtual TNotifyEvent GetOnSelectItem() = 0;
  virtual TSize GetVisualAreaPreferredSize(int AMaxHeight, int AWidth) = 0;
  virtual void Go(TcxLookupGoDirection ADirection, bool ACircular) = 0;
  virtual void Initialize(TWinControl* AParent) = 0;
  virtual bool IsEmpty() = 0;
  virtual bool IsMouseOverList(TPoint AScreenPoint) = 0;
  virtual bool Locate(String& AText, String& ATail, bool ANext) = 0;
  virtual void PositionVisualArea(const TRect& ARect) = 0;
  virtual void ListItemsChanged() = 0;
  virtual void SelectItem() = 0;
  virtual void SetCurrentItemKey(const Variant& AKey) = 0;
  virtual void SetOnItemKeyChanged(TNotifyEvent AValue) = 0;
  virtual void SetOnSelectItem(TNotifyEvent AValue) = 0;
  virtual void TextChanged() = 0;
  // The window that shows the items in the popup (null while there is none).
  virtual TWinControl* GetListControl() = 0;
};

// The owner-drawn list that shows lookup items in a popup.
class TcxCustomEditListBox : public TcxCustomInnerListBox {
  TRAVEL_CLASS(TcxCustomEditListBox, TcxCustomInnerListBox)
public:
  explicit TcxCustomEditListBox(TComponent* AOwner = nullptr);
  virtual bool DoDrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState) {
    (void)AIndex, (void)ARect, (void)AState;
    return false;
  }
  virtual int GetHeight(int ARowCount) { return ARowCount * GetItemHeight(); }
  virtual String GetItem(int AIndex) { return AIndex >= 0 && AIndex < Items()->Count() ? Items()->Strings(AIndex) : String(); }
  virtual int GetItemHeight(int AIndex = -1) {
    (void)AIndex;
    return GetDefaultItemHeight();
  }
  virtual void CheckItemHeights() {}
  virtual void SetListItemIndex(int AIndex);
  int GetDefaultItemHeight();
  void SetItemCount(int ACount);
  void DoSelectItem() {
    if (OnSelectItem) OnSelectItem(this);
  }
  bool HotTrack = true;
  TNotifyEvent OnSelectItem;
  // The editor whose lookup list this is.
  class TcxCustomTextEdit* Edit = nullptr;

protected:
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(int Index, int& Height) override { Height = GetItemHeight(Index); }
  void Click() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage& Message) override;
};

class TcxCustomTextEditLookupData : public TcxInterfacedPersistent, public IcxTextEditLookupData {
  TRAVEL_CLASS(TcxCustomTextEditLookupData, TcxInterfacedPersistent)
public:
  explicit TcxCustomTextEditLookupData(TPersistent* AOwner);

  // IcxTextEditLookupData
  void CloseUp() override { SetItemIndex(FCurrentItemKey); }
  bool ContainsText(const String& AText) override;
  Variant GetCurrentItemKey() override { return Variant(FCurrentItemKey); }
  String GetDisplayText(int AKey) override;
  void Go(TcxLookupGoDirection ADirection, bool ACircular) override;
  bool IsEmpty() override { return GetItemCount() == 0; }
  bool Locate(String& AText, String& ATail, bool ANext) override { return InternalLocate(AText, ATail, ANext, false); }
  void ListItemsChanged() override { SyncListItemCount(); }
  void SelectItem() override;
  void SetCurrentItemKey(const Variant& AKey) override;
  void SetOnSelectItem(TNotifyEvent AValue) override { FOnSelectItem = std::move(AValue); }
  TNotifyEvent GetOnSelectItem() override { return FOnSelectItem; }
  // Kept for whoever asks through the interface; choosing an item here reports through
  // OnSelectItem only.
  void SetOnItemKeyChanged(TNotifyEvent AValue) override { FOnItemKeyChanged = std::move(AValue); }
  TNotifyEvent GetOnItemKeyChanged() override { return FOnItemKeyChanged; }
  void TextChanged() override;
  TWinControl* GetListControl() override;

  virtual String GetItem(int AIndex);
  virtual int GetItemCount();
  virtual TClass GetListBoxClass() { return nullptr; }
  virtual void ListIndexChanged(TObject* Sender);
  virtual bool InternalLocate(String& AText, String& ATail, bool ANext, bool AResetOnFailure);
  virtual void SyncListItemCount();
  // The list in a popup: size offered while the user resizes it (may be corrected), the
  // size it would like, creation inside the popup and placement there.
  bool CanResizeVisualArea(TSize& ASize) override {
    (void)ASize;
    return true;
  }
  void DropDown() override {}
  void DroppedDown(const String& AFindText) override { (void)AFindText; }
  void Deinitialize() override {}
  TSize GetVisualAreaPreferredSize(int AMaxHeight, int AWidth) override {
    (void)AMaxHeight, (void)AWidth;
    return {0, 0};
  }
  void Initialize(TWinControl* AParent) override;
  void PositionVisualArea(const TRect& ARect) override;
  bool IsMouseOverList(TPoint AScreenPoint) override;
  class TcxCustomEditListBox* GetList() const override { return FList; }
  // The popup that holds the list is going away.
  void ForgetList() { FList = nullptr; }

  int CurrentItemKey() const { return FCurrentItemKey; }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int AIndex);
  void SetCurrentItemKeyIndex(int AIndex);
  TcxCustomTextEdit* Edit() const;

private:
  void DoSelectItem() {
    if (FOnSelectItem) FOnSelectItem(this);
  }
  int FCurrentItemKey = -1;
  int FItemIndex = -1;
  TNotifyEvent FOnSelectItem;
  TNotifyEvent FOnItemKeyChanged;
  class TcxCustomEditListBox* FList = nullptr;  // owned by its parent (the popup window)
};

// Registered with the format controller for its whole life: a change of the regional
// settings reaches FormatChanged.
class TcxCustomTextEditProperties : public TcxCustomEditProperties, public IcxFormatChangeListener {
  TRAVEL_CLASS(TcxCustomTextEditProperties, TcxCustomEditProperties)
public:
  void FormatSettingsChanged() override { FormatChanged(); }
  explicit TcxCustomTextEditProperties(TPersistent* AOwner);
  ~TcxCustomTextEditProperties() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;

  virtual void FormatChanged();
  virtual void ValidateDisplayValueBounds(const Variant& ADisplayValue, String& AErrorText, TcxCustomEdit* AEdit,
                                          bool& AError);
  virtual Variant GetEmptyDisplayValue() { return Variant(String()); }
  virtual void PrepareDisplayText(String& AText);
  virtual void DoNewLookupDisplayText(TObject* ASender, const String& AText) {
    if (OnNewLookupDisplayText) OnNewLookupDisplayText(ASender, AText);
  }
  virtual bool FindLookupText(const String& AText);
  virtual String GetDefaultDisplayFormat() { return {}; }
  virtual int GetDefaultMaxLength();
  virtual int GetDropDownPageRowCount() { return 8; }
  virtual TcxTextEditingStyle GetEditingStyle() { return FHideCursor ? tesNoEdit : tesEdit; }
  virtual TClass GetLookupDataClass() { return TcxCustomTextEditLookupData::StaticClass(); }
  virtual bool SupportsValueBounds() { return false; }
  virtual bool PopupShowsLookupList() { return false; }
  virtual bool IsMultiLine() { return false; }
  virtual bool IsLookupNavigationKey(Word AKey, TShiftState AShift) {
    (void)AKey, (void)AShift;
    return false;
  }
  virtual void LookupItemsChanged(TObject* Sender);
  virtual void SetCharCase(TEditCharCase Value);
  virtual void SetMaxLength(int Value);
  virtual bool UseLookupData() { return GetLookupDataClass() != nullptr; }
  virtual bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused);

  bool CanValidate() override { return true; }
  bool CanCompareEditValue() override { return true; }
  TClass GetAssignedValuesClass() override { return TcxTextEditPropertiesValues::StaticClass(); }
  int GetDisplayFormatOptions() override { return 1; }
  void GetValidateErrorText(int AErrorKind, String& AText) override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  TClass GetEditClass() override;
  TClass GetStyleClass() override { return TcxEditStyle::StaticClass(); }
  bool HasOwnChangeEvent() override { return true; }
  bool CompareDisplayValues(const Variant& AEditValue1, TcxCustomEditProperties* AProperties2,
                            const Variant& AEditValue2) override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false) override;
  int GetSupportedOperations() override { return Buttons()->Count() > 0 ? 190 : 174; }
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  bool SupportsRevert() override { return GetEditingStyle() != tesNoEdit; }
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;
  int UsesDisplayFormatting(bool AEditFocused) override {
    (void)AEditFocused;
    return 1;
  }
  void AlignmentChanged(TObject* Sender) override;
  void SetAlignment(TcxEditAlignment* Value) override;

  Variant PrepareDisplayValue(const Variant& AEditValue, bool AEditFocused);
  Variant ClampToValueBounds(const Variant& AValue);
  TcxTextEditPropertiesValues* GetAssignedValues() const {
    return static_cast<TcxTextEditPropertiesValues*>(AssignedValues());
  }
  String GetDisplayFormat();
  void SetDisplayFormat(const String& Value);
  // Streams an explicitly empty display format: written (true) only then; reading sets the flag.
  bool IsDisplayFormatAssignedEmpty() const;
  void SetDisplayFormatAssigned(bool Value);
  // An empty display format set on purpose is written as a flag of its own.
  void DefineProperties(TFiler* Filer) override;
  int GetMaxLength();
  double GetMaxValue();
  void SetMaxValue(double Value);
  double GetMinValue();
  void SetMinValue(double Value);

  TEditCharCase CharCase() const { return FCharCase; }
  TcxEditEchoMode EchoMode() const { return FEchoMode; }
  void SetEchoMode(TcxEditEchoMode Value);
  bool FindSelectionKept() const { return FFindSelectionKept; }
  void SetFindSelectionKept(bool Value);
  bool HideCursor() const { return FHideCursor; }
  void SetHideCursor(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool ImmediateUpdateText() const { return FImmediateUpdateText; }
  void SetImmediateUpdateText(bool Value);
  TStringList* LookupItems() const { return FLookupItems.get(); }
  void SetLookupItems(TStrings* Value) { FLookupItems->Assign(Value); }
  bool LookupItemsSorted() const { return FLookupItems->Sorted(); }
  void SetLookupItemsSorted(bool Value) { FLookupItems->SetSorted(Value); }
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value);
  std::vector<bool>& AllowedChars() { return FAllowedChars; }
  bool FormatChanging() const { return FFormatChanging; }

  TcxNewLookupDisplayTextEvent OnNewLookupDisplayText;

private:
  TEditCharCase FCharCase = ecNormal;
  String FDisplayFormat;
  TcxEditEchoMode FEchoMode = eemNormal;
  bool FFindSelectionKept = true;
  bool FFormatChanging = false;
  bool FHideCursor = false;
  bool FHideSelection = true;
  bool FImmediateUpdateText = false;
  std::unique_ptr<TStringList> FLookupItems;
  int FMaxLength = 0;
  double FMaxValue = 0;
  double FMinValue = 0;
  std::vector<bool> FAllowedChars = std::vector<bool>(256, false);
  bool FOEMConvert = false;
};

class TcxTextEditProperties : public TcxCustomTextEditProperties {
  TRAVEL_CLASS(TcxTextEditProperties, TcxCustomTextEditProperties)
public:
  using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
};

// Case of the Latin letters only: every other byte stays.
String cxApplyCharCase(const String& AText, TEditCharCase ACase);

class TcxCustomTextEditViewInfo : public TcxCustomEditViewInfo {
  TRAVEL_CLASS(TcxCustomTextEditViewInfo, TcxCustomEditViewInfo)
public:
  TcxCustomTextEditViewInfo() = default;
  void Paint(TcxCanvas* ACanvas) override;
  void ShiftBy(int DX, int DY) override;
  bool GetHintTextAndBounds(TcxCanvas* ACanvas, TPoint P, const TRect& AVisibleRect, String& AText,
                            bool& AIsMultiLine, TRect& ABounds) override;
  virtual void DrawText(TcxCanvas* ACanvas);

  bool ComboBoxLook = false;
  bool DrawSelected = false;
  // Canvas text flags (cxtf...).
  int TextLayoutFlags = 0;
  // Wrapped rows may break inside a word too long for a row (a web address in a memo).
  bool BreakInsideWords = false;
  // A row wider than the text rectangle starts at its left edge whatever the alignment, and a
  // row taller than it at its top, so that the start of the text shows.
  bool KeepLeft = false;
  TcxTextEditingStyle EditingStyle = tesEdit;
  bool HasPopupWindow = false;
  int MaxLineCount = 0;
  int SelStart = 0, SelLength = 0;
  TColor SelTextColor = clHighlightText, SelBackgroundColor = clHighlight;
  String Text;
  TRect TextRect;
  // Whether the editor draws a focus rectangle round its text (kinds that show no caret).
  bool DrawsFocusRect = false;
};

class TcxCustomTextEditViewData : public TcxCustomEditViewData {
  TRAVEL_CLASS(TcxCustomTextEditViewData, TcxCustomEditViewData)
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  virtual bool IsInnerEditVisible();
  virtual bool HasComboBoxLook() { return false; }
  virtual void CalculateTextFlags(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
  virtual void SetViewInfoText(const Variant& AValue, TcxCustomTextEditViewInfo* AViewInfo);
  virtual int GetDrawTextFlags();
  // The widths between the inner edit rectangle and the text (left, top, right, bottom).
  virtual void GetTextMargins(TRect& AMargins);
  virtual bool BreaksInsideWords() { return false; }
  virtual bool KeepsTextLeft() { return true; }
  void CacheSettings() override;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                 TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                          const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) override;
  void CalculateValueDependentInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                   TcxCustomEditViewInfo* AViewInfo) override;
  void GetClientExtent(TcxCustomEditViewInfo* AViewInfo, TRect& AExtent) override;
  TcxCustomTextEditProperties* TextProperties() const {
    return static_cast<TcxCustomTextEditProperties*>(Properties());
  }
  bool FieldFormatsValue = false;
};

// What a text editor needs of the edit it types into (single-line or multi-line).
class IcxInnerTextEdit : public IcxCustomInnerEdit {
public:
  virtual int GetSelStart() = 0;
  virtual void SetSelStart(int AValue) = 0;
  virtual int GetSelLength() = 0;
  virtual void SetSelLength(int AValue) = 0;
  virtual String GetSelText() = 0;
  virtual void SetSelText(const String& AValue) = 0;
  virtual void SelectAll() = 0;
  virtual void CopyToClipboard() = 0;
  virtual bool GetEditorHandledKey() = 0;
  virtual void SetEditorHandledKey(bool AValue) = 0;
  virtual TAlignment GetAlignment() = 0;
  virtual bool GetAutoSelect() = 0;
  virtual TEditCharCase GetCharCase() = 0;
  virtual TcxEditEchoMode GetEchoMode() = 0;
  virtual bool GetHideSelection() = 0;
  virtual int GetMaxLength() = 0;
  virtual bool GetOEMConvert() = 0;
  virtual void SetAutoSelect(bool AValue) = 0;
  virtual void SetAlignment(TAlignment AValue) = 0;
  virtual void SetCharCase(TEditCharCase AValue) = 0;
  virtual void SetEchoMode(TcxEditEchoMode AValue) = 0;
  virtual void SetHideSelection(bool AValue) = 0;
  virtual void SetMaxLength(int AValue) = 0;
  // Kept for the bound text: this platform has no OEM code page to convert through.
  virtual void SetOEMConvert(bool AValue) = 0;
  virtual bool IsMultiLine() = 0;
};

// The platform edit a text editor types into.
class TcxCustomInnerTextEdit : public TCustomEdit, public IcxInnerTextEdit {
  TRAVEL_CLASS(TcxCustomInnerTextEdit, TCustomEdit)
public:
  explicit TcxCustomInnerTextEdit(TComponent* AOwner = nullptr);
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  bool CanFocus() const override;
  void DragDrop(TObject* Source, int X, int Y) override;
  // With the focus in the text, a command the edit does not serve goes to the editor's binding.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

  // IcxContainerInnerControl / IcxCustomInnerEdit
  TWinControl* InnerWindow() override { return this; }
  TcxContainer* OwnerContainer() override;
  Variant GetEditValue() override { return Variant(Text()); }
  void SetEditValue(const Variant& AValue) override;
  bool GetReadOnly() override { return ReadOnly(); }
  void SetReadOnly(bool AValue) override { TCustomEdit::SetReadOnly(AValue); }
  void LockBounds(bool ALock) override;
  void SetFocusWithoutSelect() override;
  TNotifyEvent GetOnChange() override { return OnChange; }
  void SetOnChange(TNotifyEvent AHandler) override { OnChange = std::move(AHandler); }

  // IcxInnerTextEdit
  int GetSelStart() override { return TCustomEdit::SelStart(); }
  void SetSelStart(int AValue) override { TCustomEdit::SetSelStart(AValue); }
  int GetSelLength() override { return TCustomEdit::SelLength(); }
  void SetSelLength(int AValue) override { TCustomEdit::SetSelLength(AValue); }
  String GetSelText() override { return TCustomEdit::SelText(); }
  void SetSelText(const String& AValue) override { TCustomEdit::SetSelText(AValue); }
  void SelectAll() override {
    if (HandleAllocated()) TCustomEdit::SelectAll();
  }
  void CopyToClipboard() override { TCustomEdit::CopyToClipboard(); }
  bool GetEditorHandledKey() override { return FEditorHandledKey; }
  void SetEditorHandledKey(bool Value) override { FEditorHandledKey = Value; }
  bool GetAutoSelect() override { return TCustomEdit::AutoSelect(); }
  void SetAutoSelect(bool AValue) override { TCustomEdit::SetAutoSelect(AValue); }
  void SetAlignment(TAlignment Value) override;
  void SetCharCase(TEditCharCase AValue) override { TCustomEdit::SetCharCase(AValue); }
  void SetEchoMode(TcxEditEchoMode Value) override;
  void SetHideSelection(bool AValue) override { TCustomEdit::SetHideSelection(AValue); }
  void SetMaxLength(int AValue) override { TCustomEdit::SetMaxLength(AValue); }
  TAlignment GetAlignment() override { return FAlignment; }
  TEditCharCase GetCharCase() override { return TCustomEdit::CharCase(); }
  TcxEditEchoMode GetEchoMode() override { return FEchoMode; }
  bool GetHideSelection() override { return TCustomEdit::HideSelection(); }
  int GetMaxLength() override { return TCustomEdit::MaxLength(); }
  bool GetOEMConvert() override { return FOEMConvert; }
  void SetOEMConvert(bool AValue) override { FOEMConvert = AValue; }
  bool IsMultiLine() override { return false; }

  TcxCustomTextEdit* Container() const;
  TAlignment Alignment() const { return FAlignment; }
  TcxEditEchoMode EchoMode() const { return FEchoMode; }
  // The text starts at the left edge and keeps one pixel free on the right, for the caret.
  virtual void UpdateMargins();

protected:
  void CreateWnd() override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Click() override;
  void DblClick() override;
  TAlignment TextAlignment() const override { return FAlignment; }

private:
  TAlignment FAlignment = taLeftJustify;
  int FBoundsLockCount = 0;
  TcxEditEchoMode FEchoMode = eemNormal;
  bool FEditorHandledKey = false;
  bool FOEMConvert = false;
};

// Registered with the format controller for its whole life, like its properties.
class TcxCustomTextEdit : public TcxCustomEdit, public IcxFormatChangeListener {
  TRAVEL_CLASS(TcxCustomTextEdit, TcxCustomEdit)
public:
  explicit TcxCustomTextEdit(TComponent* AOwner = nullptr);
  void FormatSettingsChanged() override { FormatChanged(); }
  ~TcxCustomTextEdit() override;
  void AfterConstruction() override;
  void WndProc(TMessage& Message) override;

  virtual void FormatChanged();
  virtual void AdjustInnerEdit();
  // While designing, a value outside the properties' bounds is brought into them at once
  // (kinds with value bounds bring it in through ApplyValueBounds).
  void ApplyValueBoundsIfSet();
  virtual void ApplyValueBounds() {}
  virtual bool CanHandlePopupKey(bool AFromWheel) {
    (void)AFromWheel;
    return false;
  }
  virtual void UpdateFromLookupData(TObject* Sender);
  virtual String GetEditingText() { return GetDisplayText(); }
  virtual bool SetEditingText(const String& AText) { return ApplyText(AText); }
  virtual Variant LookupItemToEditValue(int AKey);
  virtual void ResetFindSelection();
  virtual void SetTextAsUserInput(const String& AText);
  virtual void SetSelLength(int AValue);
  virtual void SetSelStart(int AValue);
  virtual void SetSelText(const String& AText);
  virtual void RestoreTextAfterPropertiesChange();
  virtual void ClearSelection();

  void AdjustInnerEditPosition(int AHeight) override;
  bool KeyDownChangesValue(Word Key, TShiftState Shift) override;
  bool KeyPressChangesValue(char32_t Key) override;
  void InnerEditChanged(TObject* Sender) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char32_t& Key) override;
  void GetEditSizeProperties(TcxEditSizeProperties& AProperties) override;
  String GetDisplayText() override;
  TClass GetInnerEditClass() override { return TcxCustomInnerTextEdit::StaticClass(); }
  bool CanEditText() override;
  void ApplyDisplayValue(const Variant& AValue) override;
  void SetDisplayValue(const Variant& AValue) override;
  bool IsInnerEditShown() override;
  bool IsValidChar(char32_t AChar) override;
  void PropertiesChanged(TObject* Sender) override;
  bool ApplyText(const String& AText) override;
  void SetInnerEditValue(const Variant& AValue) override;
  void UpdateTextFromEditValue() override;
  void UpdateEditValueFromText() override;
  void RefreshTextViewInfo() override;
  bool InnerEditHandlesKeys() override { return true; }
  // During an activation by key the inner edit's focus message waits until the activating
  // character is typed: the text it replaces is selected instead.
  void InnerEditWindowProc(TMessage& Message) override;
  void UnhookInnerEditWindowProc() override;
  void Activate(TcxCustomEditData*& AEditData) override;
  void CopyToClipboard() override;
  void CutToClipboard() override;
  TClass GetPropertiesClass() override { return TcxTextEditProperties::StaticClass(); }
  void PasteFromClipboard() override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) override { AEditValue = ADisplayValue; }
  void SelectAll() override;
  bool RefreshContainer(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) override;
  std::optional<TRect> GetChildClipRect(const TRect& R, TControl* AControl) override;

  IcxInnerTextEdit* InnerTextEdit() const;
  IcxTextEditLookupData* GetLookupDataInterface() const { return FLookupData.get(); }
  TcxCustomTextEditLookupData* LookupData() const { return FLookupData.get(); }
  int GetSelStart();
  int GetSelLength();
  void SetSelection(int AStart, int ALength) {
    SetSelStart(AStart);
    SetSelLength(ALength);
  }
  bool FindSelection() const { return FFindSelection; }
  void SetFindSelection(bool AValue);
  // The character position of the platform caret, found from the positions the inner edit
  // gives its characters (0 without a single-line inner edit).
  int GetCharIndexAtCaret();
  TcxCustomTextEditProperties* ActiveProperties() {
    return static_cast<TcxCustomTextEditProperties*>(GetActiveProperties());
  }
  TcxCustomTextEditViewInfo* TextViewInfo() const { return static_cast<TcxCustomTextEditViewInfo*>(ViewInfo()); }
  String Text() { return GetDisplayText(); }
  void SetText(const String& AText);
  bool BeepOnEnter() const { return FBeepOnEnter; }
  void SetBeepOnEnter(bool Value) { FBeepOnEnter = Value; }
  // An Esc that both closed the popup and gave the value back is over with its character.
  void KeyPress(char32_t& Key) override;
  bool KeyClosedPopup() const { return FKeyClosedPopup; }
  void SetKeyClosedPopup(bool Value) { FKeyClosedPopup = Value; }
  bool LookupTextSyncLocked() const { return FLookupTextSyncLocked; }
  void SetLookupTextSyncLocked(bool Value) { FLookupTextSyncLocked = Value; }
  bool PostingLookupChoice() const { return FPostingLookupChoice; }

protected:
  friend class TcxCustomInnerTextEdit;
  friend class TcxCustomInnerMemo;
  // The inner edit's and inner memo's mouse events, passed on in the editor's coordinates
  // once the inner control has handled them itself.
  void InnerMouseDown(TControl* Inner, TMouseButton Button, TShiftState Shift, int X, int Y);
  void InnerMouseMove(TControl* Inner, TShiftState Shift, int X, int Y);
  void InnerMouseUp(TControl* Inner, TMouseButton Button, TShiftState Shift, int X, int Y);
  // A left press or double click on the inner control while the editor drags by itself
  // starts the editor's drag instead of reaching the inner control: true then.
  bool InnerStartsAutoDrag(UINT AMsg);
  // A navigation key of an open lookup list goes to the list, not to the typing: true then.
  bool InnerKeyGoesToLookupList(const TMessage& Message);
  void DoExit() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // Posts the value reached by stepping through the lookup items, marked as such.
  void PostLookupChoice(bool ARestoreFindSelection);

private:
  bool TypedLookup(String S);
  bool TypingSearches();

  bool FBeepOnEnter = true;
  bool FFindSelection = false;
  bool FPostingLookupChoice = false;
  bool FSettingWindowText = false;
  bool FAdjustingInnerEditPosition = false;
  bool FKeyClosedPopup = false;
  bool FLookupTextSyncLocked = false;
  std::unique_ptr<TcxCustomTextEditLookupData> FLookupData;
};

class TcxTextEdit : public TcxCustomTextEdit {
  TRAVEL_CLASS(TcxTextEdit, TcxCustomTextEdit)
public:
  using TcxCustomTextEdit::TcxCustomTextEdit;
  TcxTextEditProperties* Properties() const { return static_cast<TcxTextEditProperties*>(TcxCustomEdit::Properties()); }
};

TRAVEL_DECLARE_TYPEINFO(TcxEditEchoMode);
