// The data-aware edits: the field link that also keeps an unbound control's own value, the
// edit base with its in-edit buttons, image and most-recently-used list, and the date/time
// edit with its edit-format language and drop-down month calendar.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "eh/editors/ToolCtrlsEh.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Mask.h"

class TField;
class TImageList;
class TShape;
class TPopupListboxEh;
class TMRUListboxEh;
using TFieldsArrEh = std::vector<TField*>;

using TUpdateDataEventEh = std::function<void(TObject* Sender, bool& Handled)>;
using TGetImageIndexEventEh = std::function<void(TObject* Sender, int& ImageIndex)>;
using TOnCheckDrawRequiredStateEventEh = std::function<void(TObject* Sender, bool& DrawState)>;

// The link of a control to one field (or several, in multi-field mode) of a data set; with
// neither a data source nor a field name it keeps the control's own value (unbound).
class TFieldDataLinkEh : public TDataLink {
  TRAVEL_CLASS(TFieldDataLinkEh, TDataLink)
public:
  TFieldDataLinkEh();

  TDataSource* DataSource() const { return TDataLink::DataSource(); }
  void SetDataSource(TDataSource* Value);
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  bool MultiFields() const { return FMultiFields; }
  void SetMultiFields(bool Value);
  TComponent* Control() const { return FControl; }
  void SetControl(TComponent* Value) { FControl = Value; }

  // Unbound: always active; bound: the link is active and the first field exists.
  bool Active() const;
  bool CanModify() const;
  bool Editing() const { return FEditing; }
  bool Unbound() const { return FUnbound; }
  // Unbound: starts editing unless read-only; bound: the data set's edit when allowed.
  bool Edit();
  void Modified() { FModified = true; }
  bool IsModified() const { return FModified; }
  // Forgets the pending change without showing the data again.
  void ClearModified() { FModified = false; }
  void Reset() { RecordChanged(nullptr); }
  void SetText(const String& Text);
  void SetValue(const Variant& Value);
  // The own value of an unbound link.
  const Variant& UnboundValue() const { return FUnboundValue; }
  // Unbound: the pending value goes to the control's update slot; bound: the data set's.
  void UpdateRecord();

  TField* Field() const { return FFields.empty() ? nullptr : FFields[0]; }
  int FieldsCount() const { return static_cast<int>(FFields.size()); }
  TField* Fields(int Index) const { return FFields.at(static_cast<std::size_t>(Index)); }

  TNotifyEvent OnDataChange;
  TNotifyEvent OnEditingChange;
  TNotifyEvent OnUpdateData;
  TNotifyEvent OnActiveChange;

  void ActiveChanged() override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;
  void FocusControl(TField** Field) override;

protected:
  void DataEvent(TDataEvent Event, std::intptr_t Info) override;

private:
  void UpdateUnbound();
  void UpdateFields();
  void SetEditing(bool Value);

  TFieldsArrEh FFields;
  String FFieldName;
  TComponent* FControl = nullptr;
  bool FMultiFields = false;
  bool FUnbound = true;
  bool FEditing = false;
  bool FModified = false;
  Variant FUnboundValue;
};

// Resolves a semicolon-separated list of field names; the first missing name raises
// "Field '%s' not found".
void GetFieldsList(std::vector<TField*>* List, TDataSet* DataSet, TComponent* Control, const String& Names);
TFieldsArrEh GetFieldsArray(TDataSet* DataSet, TComponent* Control, const String& Names);
// Null clears every named field; otherwise one value, or an array of one per field.
void DataSetSetFieldValues(TDataSet* DataSet, const String& Names, const Variant& Value);

// The image an edit shows at its left edge.
class TEditImageEh : public TPersistent {
  TRAVEL_CLASS(TEditImageEh, TPersistent)
public:
  explicit TEditImageEh(TWinControl* EditControl = nullptr) : FEditControl(EditControl) {}
  void Assign(TPersistent* Source) override;

  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* Value);
  bool UseImageHeight() const { return FUseImageHeight; }
  void SetUseImageHeight(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);

private:
  void Changed();
  TWinControl* FEditControl;
  int FImageIndex = -1;
  TImageList* FImages = nullptr;
  bool FUseImageHeight = true;
  bool FVisible = false;
  int FWidth = 0;
};

// The control that hosts an edit in place (the grid): it sees the edit's messages and keys
// first and answers whether its cell may change.
class IInplaceEditHolderEh {
public:
  virtual ~IInplaceEditHolderEh() = default;
  virtual bool CanModify() = 0;
  // The screen position and message time of the holder's last mouse press.
  virtual void GetMouseDownInfo(TPoint& Pos, DWORD& Time) = 0;
  // True: the holder handled the message and the edit does not.
  virtual bool HandleMessage(TMessage& Message) = 0;
  virtual void KeyDown(Word& Key, TShiftState Shift) = 0;
  virtual void KeyPress(char32_t& Key) = 0;
  virtual void KeyUp(Word& Key, TShiftState Shift) = 0;
};

// What a holder asks of an edit it hosts.
class IInplaceEditorEh {
public:
  virtual ~IInplaceEditorEh() = default;
  virtual TFont* GetFont() = 0;
  virtual void SetInplaceEditHolder(TComponent* Holder) = 0;
  virtual void SetBorderStyle(TBorderStyle Value) = 0;
  virtual void SetFont(TFont* Value) = 0;
  virtual void SetColor(TColor Value) = 0;
  virtual void SetOnKeyPress(TKeyPressEvent Value) = 0;
  virtual void SetOnExit(TNotifyEvent Value) = 0;
};

// The single-line data-aware edit the date/time and combo edits derive from.
class TCustomDBEditEh : public TCustomMaskEdit, public IDropDownOwnerEh, public IInplaceEditorEh {
  TRAVEL_CLASS(TCustomDBEditEh, TCustomMaskEdit)
public:
  explicit TCustomDBEditEh(TComponent* AOwner = nullptr);
  ~TCustomDBEditEh() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value);
  TField* Field() const { return FDataLink->Field(); }
  TFieldDataLinkEh* DataLink() const { return FDataLink.get(); }

  bool AlwaysShowBorder() const { return FAlwaysShowBorder; }
  void SetAlwaysShowBorder(bool Value);
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool HighlightRequired() const { return FHighlightRequired; }
  void SetHighlightRequired(bool Value) { FHighlightRequired = Value; }
  // The edit's own read-only flag (the window is also read-only while the link does not edit).
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Set by a host that lets the edit keep Tab, respectively Enter and every other key
  // (not stored with a form).
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  // The mask: explicit once assigned; until then it follows the bound field.
  void SetEditMask(const String& Value);

  TEditButtonEh* EditButton() const { return FEditButton.get(); }
  void SetEditButton(TEditButtonEh* Value) { FEditButton->Assign(Value); }
  TEditButtonsEh* EditButtons() const { return FEditButtons.get(); }
  void SetEditButtons(TEditButtonsEh* Value) { FEditButtons->Assign(Value); }
  TEditImageEh* EditImage() const { return FEditImage.get(); }
  TMRUListEh* MRUList() const { return FMRUList.get(); }
  void SetMRUList(TMRUListEh* Value) { FMRUList->Assign(Value); }
  bool AlignmentAssigned() const { return FAlignmentAssigned; }
  // The button control of entry Index (0: the main button, i: EditButtons item i-1).
  TEditButtonControlEh* ButtonControl(int Index) const;
  TShape* ButtonSeparator(int Index) const;
  int ButtonControlCount() const { return static_cast<int>(FButtons.size()); }
  // The main button when its short cut matches, else the first matching extra button.
  TEditButtonEh* ButtonForShortCut(TShortCut ShortCut) const;
  // The area of the text: the client less the buttons and the image.
  TRect TextEditRect() const;
  TRect ButtonsRect() const;
  TRect ImageRect() const;
  // Where the edit writes a text it paints itself (a painted copy, the design-time name),
  // and the margins of that text inside it.
  TRect PaintTextRect() const;
  TPoint TextMargins();
  bool BorderHot() const { return FBorderHot; }
  // A drop-down of a descendant is open.
  bool ListVisible() const { return FListVisible; }
  bool MRUListVisible() const;
  TMRUListboxEh* MRUPopup() const { return FMRUPopup; }

  void LayoutEditButtons();
  void RefreshEditButtonStates();
  virtual void UpdateImageIndex();
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;

  // In place: the holder (null: none); a holder without the holder interface raises.
  void SetInplaceEditHolder(TComponent* Holder) override;
  TComponent* InplaceEditHolder() const { return FInplaceHolder; }
  bool InplaceMode() const { return FInplaceMode; }
  TFont* GetFont() override { return Font(); }
  void SetBorderStyle(TBorderStyle Value) override { TCustomMaskEdit::SetBorderStyle(Value); }
  void SetFont(TFont* Value) override { TCustomMaskEdit::SetFont(Value); }
  void SetColor(TColor Value) override { TCustomMaskEdit::SetColor(Value); }
  void SetOnKeyPress(TKeyPressEvent Value) override { OnKeyPress = std::move(Value); }
  void SetOnExit(TNotifyEvent Value) override { OnExit = std::move(Value); }
  // In place: shown at Rect (an empty one hides); otherwise the bounds become Rect.
  void PlaceAt(const TRect& Rect);
  void ShowInplaceAt(const TRect& Rect, bool Redraw);
  void HideInplace();
  // In place, whether the window shows, and hiding goes through HideInplace; otherwise the
  // control's own flag. The holder shows the edit by placing it, never by this flag.
  bool Visible() const;
  void SetVisible(bool Value);
  void SetFocus() override;

  TButtonClickEventEh OnButtonClick;
  TButtonDownEventEh OnButtonDown;
  TUpdateDataEventEh OnUpdateData;
  TOnCheckDrawRequiredStateEventEh OnCheckDrawRequiredState;
  const TGetImageIndexEventEh& OnGetImageIndex() const { return FOnGetImageIndex; }
  void SetOnGetImageIndex(TGetImageIndexEventEh Value);

  // What the descendants override.
  virtual bool IsDataActive() const;
  virtual bool IsUnbound() const { return FDataLink->Unbound(); }
  virtual Variant GetVariantValue() const { return Variant(Text()); }
  virtual void ButtonDropDown(bool LowerHalf);
  virtual void DropDown();
  void CloseUp(bool Accept) override;
  virtual void RefreshFromData();
  virtual void SetTextDirect(const String& Value);
  virtual void SetValueDirect(const Variant& Value);
  virtual void PostTextToField();
  virtual void CommitEdit();
  void CloseUpMRUList(bool Accept);
  // The text the edit shows when it paints: its component name while designed without
  // data, the bound field's text while a copy of it is painted (a grid's cells), else the
  // whole edit text.
  virtual String GetPaintText();
  // The edit's own text commands first, then the data-set actions on the edit's data source.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  // While the recent texts are open the wheel scrolls them first.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

protected:
  virtual std::unique_ptr<TFieldDataLinkEh> CreateDataLink();
  virtual std::unique_ptr<TEditButtonEh> CreateEditButton();
  virtual TEditButtonControlEh* CreateEditButtonControl();
  virtual TAlignment GetDefaultAlignment() const;
  virtual String GetDefaultEditMask() const;
  virtual int GetDefaultImageIndex() const { return -1; }
  virtual bool IsValidChar(char32_t Key) const;
  virtual void LinkActiveChanged();
  virtual void EditButtonClick(TEditButtonControlEh* Control);
  virtual void EditButtonDown(TEditButtonControlEh* Control, bool TopButton, bool& AutoRepeat, bool& Handled);
  virtual void EditButtonMouseMoving(TEditButtonControlEh* Control, TShiftState Shift, int X, int Y);
  virtual void EditButtonMouseUp(TEditButtonControlEh* Control, TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void LinkEditingChanged();
  virtual bool MRUItemMatches(const String& Item);
  // The popup of the recent texts, made on the first drop-down: hidden, sorted, a child of
  // the edit whose mouse release comes here.
  virtual TMRUListboxEh* CreateMRUPopupList();
  // Leaving a masked edit with nothing selected moves the caret two characters back.
  void CheckCaret();
  void CancelChildCapture();
  // Whether Sender is Container or a control inside it: cancel mode from there leaves an
  // open drop-down of the edit open.
  static bool IsControlWithin(TControl* Sender, TWinControl* Container);
  virtual void DrawHighlightRequired(HDC DC);
  virtual void ClearStaleMaxLength();
  virtual void SetEditFocused(bool Value);
  // The Value writer of the descendants: edit mode, show, commit; a failure resets the link.
  virtual void AssignValue(const Variant& Value);
  virtual void UpdateEditReadOnly();
  virtual void UpdateHeight();
  virtual void TextChangedByUser();
  void DropDownMRUList();

  void Change() override;
  // An explicitly set mask is stored as the pseudo-property "EditMask".
  void DefineProperties(TFiler* Filer) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void PaintWindow(const PAINTSTRUCT& PS) override;
  void CreateWnd() override;
  TAlignment TextAlignment() const override;
  // WordWrap breaks the text into lines inside the edit's own frame (not with a password
  // character, which keeps one line).
  bool MultiLine() const override { return FWordWrap && PasswordChar() == 0 && !FKeyKeptFromLines; }
  bool WrapsLines() const override { return MultiLine(); }
  bool DrawsOwnFrame() const override { return true; }
  bool WantsReturns() const override { return FWantReturns; }
  bool WantsTabs() const override { return FWantTabs; }
  // A key the edit takes for itself (a combo's item step) does not move through the lines.
  bool FKeyKeptFromLines = false;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ApplyEditRect();
  void EditButtonChanged();
  void RefreshBorderHot();
  int ImageWidth() const;
  // The width of the sunken client edge that a single border shows with Ctl3D (the
  // window's client area starts inside it); 0 without Ctl3D, where the edit draws its own
  // one-pixel frame within its area, and without a border.
  int ClientEdge() const;
  // A single border without Ctl3D: the edit's own frame, which the buttons and the text
  // keep one pixel away from.
  bool PlainBorder() const;
  bool EditFocused() const { return FFocused; }
  bool InsideOnUpdateData() const { return FInsideOnUpdateData; }
  void SetListVisible(bool Value) { FListVisible = Value; }
  bool DroppedByThisPress() const { return FDroppedByThisPress; }
  void SetDroppedByThisPress(bool Value) { FDroppedByThisPress = Value; }
  bool MaskExplicit() const { return FEditMaskAssigned; }
  // Unless a mask was set on the edit itself, the mask becomes GetDefaultEditMask: the
  // bound field's, none without a field.
  void FollowDefaultEditMask();
  // Painting shows the text of GetPaintText rather than the edit's own.
  bool PaintingCopy() const;
  bool DesignedWithoutData() const;
  String CaseConverted(const String& Value) const;
  // Writes the text while the change is not the user's.
  void WriteText(const String& Value);
  // The same for a text shown as it stands, mask literals included (a field's display text).
  void WriteEditText(const String& Value);
  IInplaceEditHolderEh* InplaceHolderIntf() const { return FInplaceHolderIntf; }
  // A descendant's own main button (made by its CreateEditButton) takes the base's place.
  void ReplaceEditButton(std::unique_ptr<TEditButtonEh> Button);

  std::unique_ptr<TFieldDataLinkEh> FDataLink;

private:
  struct TButtonEntry {
    TEditButtonControlEh* Control = nullptr;
    TShape* Separator = nullptr;
  };
  void ResetButtonControl(TButtonEntry& Entry, TEditButtonEh* Button, int Tag);
  TEditButtonEh* ButtonOfControl(TEditButtonControlEh* Control) const;
  void DataChange(TObject* Sender);
  void PressButtonControl(TEditButtonControlEh* Control);

  bool FAlwaysShowBorder = false;
  bool FAlignmentAssigned = false;
  bool FEditMaskAssigned = false;
  TAlignment FAlignment = taLeftJustify;
  std::unique_ptr<TEditButtonEh> FEditButton;
  std::unique_ptr<TEditButtonsEh> FEditButtons;
  std::unique_ptr<TEditImageEh> FEditImage;
  std::unique_ptr<TMRUListEh> FMRUList;
  TMRUListboxEh* FMRUPopup = nullptr;
  bool FFlat = false;
  bool FHighlightRequired = false;
  bool FReadOnly = false;
  bool FWantTabs = false;
  bool FWantReturns = false;
  bool FWordWrap = false;
  bool FAutoSize = true;
  bool FBorderHot = false;
  std::vector<TButtonEntry> FButtons;
  int FButtonsWidth = 0;
  int FButtonHeight = 0;
  bool FInsideOnUpdateData = false;
  bool FListVisible = false;
  bool FDroppedByThisPress = false;
  bool FMouseAbove = false;
  bool FChangeFromUser = false;
  // The character (Enter or Esc) of the key that closed the recent texts' list: it is the
  // list's, and dropped when it arrives.
  char32_t FListKeyChar = 0;
  bool FWriting = false;
  bool FFocused = false;
  TGetImageIndexEventEh FOnGetImageIndex;
  TComponent* FInplaceHolder = nullptr;
  IInplaceEditHolderEh* FInplaceHolderIntf = nullptr;
  bool FInplaceMode = false;
};

// The edit's date/time kinds: the locale's date, the time, both, or a free EditFormat.
enum TDateTimeKindEh { dtkDateEh, dtkTimeEh, dtkDateTimeEh, dtkCustomEh };
TRAVEL_DECLARE_TYPEINFO(TDateTimeKindEh);

// An element of the edit format: its 1-based position in the edit text and its length.
struct TDateEditElement {
  int Pos = -1;
  int Len = -1;
  bool Present = false;
};
// Year, month, day, hour, minute, second.
using TDateEditElements = std::array<TDateEditElement, 6>;

// Six parts, -1 where a part is not given.
struct TDateTimeParts {
  int Year = -1, Month = -1, Day = -1, Hour = -1, Minute = -1, Second = -1;
};

// The free routines of the date/time edit (pure).
int LocaleDateOrder(const String& ShortDateFormat);
String DefaultDateEditFormat(bool FourDigitYear, const String& ShortDateFormat);
// Two-digit years fall into the hundred years that begin 60 years before CurrentYear.
int ExpandTwoDigitYear(int Year, int CurrentYear);
int ExpandTwoDigitYear(int Year);
void NormalizeDateParts(int& Year, int& Month, int& Day);
void NormalizeTimeParts(int& Hour, int& Minute, int& Second);
// Whether a typed element is one that no date or time has: a month 0 or above 12, a day 0
// or beyond its month's length (a blank month or year counting as today's), an hour above
// 23, a minute or second above 59. Blank elements (-1) are never impossible.
bool ImpossibleDateParts(const TDateTimeParts& Parts);
// Fills the elements and returns the edit mask; raises on a malformed format.
String ParseEditFormat(const String& EditFormat, TDateEditElements& Elements);
String EditFormatToDisplayFormat(const String& EditFormat);
String EditFormatToPattern(const String& EditFormat);
int ElementNumber(const String& Text);
TDateTimeParts ParseElements(const String& Text, const TDateEditElements& Elements, bool* AllNumbers = nullptr);
bool ComposeValue(TDateTimeParts Parts, const TDateEditElements& Elements, Variant& Value, bool Normalize);
TDateTimeParts DecodeToParts(const Variant& Value);
bool TryPartsToDateTime(const TDateTimeParts& Parts, TDateTime& Value);
void CombineDateAndTime(TDateTime& Date, TDateTime Time);
// Steps the element of Pattern at Pos (1-based) up or down; Pos and Len become the element's.
String StepElementText(const String& Text, const String& Pattern, bool Up, int& Pos, int& Len);
void DateElementSpan(int& Pos, int& Len, bool FourDigitYear);

// The data-aware date/time edit.
class TCustomDBDateTimeEditEh : public TCustomDBEditEh {
  TRAVEL_CLASS(TCustomDBDateTimeEditEh, TCustomDBEditEh)
public:
  explicit TCustomDBDateTimeEditEh(TComponent* AOwner = nullptr);
  ~TCustomDBDateTimeEditEh() override;

  TDateTimeKindEh Kind() const { return FKind; }
  void SetKind(TDateTimeKindEh Value);
  const String& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const String& Value);
  const String& DisplayFormat() const { return FDisplayFormat; }
  const TDateEditElements& Elements() const { return FElements; }
  // Null or a date-time.
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value) { AssignValue(Value); }
  // The value as stored in a form: that of an unbound edit.
  Variant StoredValue() const { return FValue; }
  bool CalendarVisible() const { return FCalendarVisible; }
  TPopupMonthCalendarEh* PopupCalendar();
  TPopupMonthCalendarEh* Calendar() const { return FCalendar.get(); }

  TCloseUpEventEh OnCloseUp;
  TNotifyEvent OnDropDown;

  Variant GetVariantValue() const override { return FValue; }
  void SetTextDirect(const String& Value) override;
  void SetValueDirect(const Variant& Value) override;
  void RefreshFromData() override;
  void PostTextToField() override;
  void ValidateEdit() override;
  void ButtonDropDown(bool LowerHalf) override;
  void DropDown() override;
  void CloseUp(bool Accept) override;
  void StepElement(bool Up);
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;

protected:
  virtual void RefreshYearDigits();
  virtual void ApplyEditFormat();
  std::unique_ptr<TEditButtonEh> CreateEditButton() override;
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  bool MRUItemMatches(const String& Item) override;
  void EditButtonMouseMoving(TEditButtonControlEh* Control, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

public:
  String GetPaintText() override;

private:
  void SyncValueFromText();
  String FormatValue(const Variant& Value) const;
  void SetTextWithFlag(const String& Value);
  bool CanStep();

  bool FCalendarVisible = false;
  std::unique_ptr<TPopupMonthCalendarEh> FCalendar;
  bool FValidating = false;
  bool FSettingText = false;
  TDateTimeKindEh FKind = dtkDateEh;
  Variant FValue;
  String FEditFormat;
  String FDisplayFormat;
  TDateEditElements FElements;
  bool FFourDigitYear = true;
  int FMouseFilter = 0;
};

class TDBDateTimeEditEh : public TCustomDBDateTimeEditEh {
  TRAVEL_CLASS(TDBDateTimeEditEh, TCustomDBDateTimeEditEh)
public:
  using TCustomDBDateTimeEditEh::TCustomDBDateTimeEditEh;
  TImageList* Images() const { return EditImage()->Images(); }
  void SetImages(TImageList* Value);
};

// A data-aware, self-painted check box with three states: Boolean fields directly, other
// fields through the texts of ValueChecked and ValueUnchecked (each may list several
// accepted texts separated by semicolons), Null as the grayed state.
class TCustomDBCheckBoxEh : public TButtonControl {
  TRAVEL_CLASS(TCustomDBCheckBoxEh, TButtonControl)
public:
  explicit TCustomDBCheckBoxEh(TComponent* AOwner = nullptr);
  ~TCustomDBCheckBoxEh() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
  TField* Field() const { return FDataLink->Field(); }
  TFieldDataLinkEh* DataLink() const { return FDataLink.get(); }
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  bool AlwaysShowBorder() const { return FAlwaysShowBorder; }
  void SetAlwaysShowBorder(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  const String& ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const String& Value);
  const String& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const String& Value);
  bool MouseAbove() const { return FMouseAbove; }

  // Unchecked, grayed (with AllowGrayed), checked; only while the link can edit.
  virtual void Toggle();
  void Dispatch(TMessage& Message) override;
  // The base handling first, then the data-set actions on the check box's data source.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

  TUpdateDataEventEh OnUpdateData;

protected:
  void Activate() override { Toggle(); }
  void KeyPress(char32_t& Key) override;
  void Paint() override;
  virtual void InternalSetState(TCheckBoxState Value);
  virtual void PostState();
  virtual void UpdateData();
  TCheckBoxState FieldState() const;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void DataChange();

  TAlignment FAlignment = taRightJustify;
  bool FAllowGrayed = false;
  bool FAlwaysShowBorder = false;
  bool FClicksDisabled = false;
  std::unique_ptr<TFieldDataLinkEh> FDataLink;
  bool FFlat = false;
  bool FMouseAbove = false;
  TCheckBoxState FState = cbUnchecked;
  String FValueChecked = "True";
  String FValueUnchecked = "False";
  bool FPosting = false;
};

class TDBCheckBoxEh : public TCustomDBCheckBoxEh {
  TRAVEL_CLASS(TDBCheckBoxEh, TCustomDBCheckBoxEh)
public:
  using TCustomDBCheckBoxEh::TCustomDBCheckBoxEh;
};

enum TDropDownAlign { daLeft, daRight, daCenter };
TRAVEL_DECLARE_TYPEINFO(TDropDownAlign);

// The settings of a combo box edit's drop-down list.
class TDropDownBoxEh : public TPersistent {
  TRAVEL_CLASS(TDropDownBoxEh, TPersistent)
public:
  void Assign(TPersistent* Source) override;
  TDropDownAlign Align() const { return FAlign; }
  void SetAlign(TDropDownAlign Value) { FAlign = Value; }
  bool AutoDrop() const { return FAutoDrop; }
  void SetAutoDrop(bool Value) { FAutoDrop = Value; }
  int Rows() const { return FRows; }
  void SetRows(int Value) { FRows = Value; }
  bool Sizable() const { return FSizable; }
  void SetSizable(bool Value) { FSizable = Value; }
  // 0: the edit's width; -1: the widest item's.
  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }

private:
  TDropDownAlign FAlign = daLeft;
  bool FAutoDrop = false;
  int FRows = 7;
  bool FSizable = false;
  int FWidth = 0;
};

using TNotInListEventEh = std::function<void(TObject* Sender, const String& NewText, bool& RecheckInList)>;
using TListGetImageIndexEventEh = std::function<void(TObject* Sender, int ItemIndex, int& ImageIndex)>;

// The combo box edit: display texts in Items shown in a drop-down list; with KeyItems the
// field stores the key of the chosen item and the edit only chooses (key mode).
class TCustomDBComboBoxEh : public TCustomDBEditEh {
  TRAVEL_CLASS(TCustomDBComboBoxEh, TCustomDBEditEh)
public:
  explicit TCustomDBComboBoxEh(TComponent* AOwner = nullptr);
  ~TCustomDBComboBoxEh() override;

  TDropDownBoxEh* DropDownBox() const { return FDropDownBox.get(); }
  void SetDropDownBox(TDropDownBoxEh* Value) { FDropDownBox->Assign(Value); }
  TStringList* Items() const { return FItems.get(); }
  void SetItems(TStringList* Value) { FItems->Assign(Value); }
  TStringList* KeyItems() const { return FKeyItems.get(); }
  void SetKeyItems(TStringList* Value) { FKeyItems->Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  // Selects and posts (the public writer the grid uses).
  void SetItemIndex(int Index);
  bool KeyMode() const { return FKeyBased; }
  int ItemCount() const { return FItemCount; }
  const Variant& KeyValue() const { return FKeyValue; }
  void SetValue(const Variant& Value) { AssignValue(Value); }
  // Sets the text as the user would have chosen it, and posts it.
  void SetText(const String& Value);
  bool ListVisible() const { return FListShown; }
  TPopupListboxEh* PopupList();

  TCloseUpEventEh OnCloseUp;
  TNotifyEvent OnDropDown;
  TNotInListEventEh OnNotInList;
  TListGetImageIndexEventEh OnGetItemImageIndex;
  std::function<void(TObject* Sender, bool& Accept)> OnCloseUpCheck;
  TNotifyEvent OnItemsNeeded;

  Variant GetVariantValue() const override;
  void ButtonDropDown(bool LowerHalf) override;
  void DropDown() override;
  void CloseUp(bool Accept) override;
  void RefreshFromData() override;
  void SetTextDirect(const String& Value) override;
  void SetValueDirect(const Variant& Value) override;
  void PostTextToField() override;
  void CommitEdit() override;
  void Dispatch(TMessage& Message) override;

  // Key mode: the value becomes Null; otherwise the text is emptied.
  void Clear();
  void UpdateImageIndex() override;
  String GetPaintText() override;

  virtual bool LocateText(const String& Text, bool Partial);
  virtual bool TypeAhead(const String& Chars);
  virtual void ItemsNeeded();
  void StepItem(bool Up);

protected:
  TAlignment GetDefaultAlignment() const override;
  bool IsValidChar(char32_t) const override;
  int GetDefaultImageIndex() const override { return FItemImageIndex; }
  void UpdateEditReadOnly() override;
  void ClearStaleMaxLength() override;
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void EditButtonMouseMoving(TEditButtonControlEh* Control, TShiftState Shift, int X, int Y) override;
  void SelectItem(int Index);

private:
  void UpdateItemsState();
  // A press dragged from Source into the open list goes on as a press in the list, where
  // its release picks the item under it.
  bool HandDragToList(TControl* Source, int X, int Y);
  void SyncItemIndexFromText();
  void ItemsChanged();
  void KeyItemsChanged();
  bool CanModifyNow();

  std::unique_ptr<TDropDownBoxEh> FDropDownBox;
  int FItemIndex = -1;
  std::unique_ptr<TStringList> FItems;
  std::unique_ptr<TStringList> FKeyItems;
  bool FListShown = false;
  TPopupListboxEh* FPopupList = nullptr;
  int FItemCount = 0;
  bool FKeyBased = false;
  Variant FKeyValue;
  int FItemImageIndex = -1;
};

class TDBComboBoxEh : public TCustomDBComboBoxEh {
  TRAVEL_CLASS(TDBComboBoxEh, TCustomDBComboBoxEh)
public:
  using TCustomDBComboBoxEh::TCustomDBComboBoxEh;
  TImageList* Images() const { return EditImage()->Images(); }
  // Giving the combo images shows the edit's image.
  void SetImages(TImageList* Value);
};
