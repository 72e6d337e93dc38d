#pragma once
// Data-aware controls: the standard controls bound to one field of a data source. The
// control shows the current row's value, puts the data set into edit state when the user
// starts changing it, writes its value into the row when the row is posted or the control
// is left, and Esc brings the stored value back.

#include <memory>

#include "platform/db/DataSet.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"

class TPicture;

// The link of a control to one field. The control reacts through the events: OnDataChange
// (show the field's value), OnEditingChange (the data set entered or left edit state),
// OnUpdateData (write the control's value into the field), OnActiveChange.
class TFieldDataLink : public TDataLink {
  TRAVEL_CLASS(TFieldDataLink, TDataLink)
public:
  TFieldDataLink() = default;

  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  // The field named by FieldName in the linked, open data set; null otherwise.
  TField* Field() const { return FField; }
  // The control that FocusControl of the field brings the focus to.
  TComponent* Control() const { return FControl; }
  void SetControl(TComponent* Value) { FControl = Value; }
  // The data set is editing and the control may change the field.
  bool Editing() const { return FEditing; }
  bool CanModify() const;
  // Puts the data set into edit state when allowed; true when the control may now edit.
  bool Edit();
  // The control's value differs from the field's (written at the next UpdateRecord).
  void Modified() { FModified = true; }
  bool IsModified() const { return FModified; }
  // Shows the field's value again, dropping the control's change.
  void Reset() { RecordChanged(nullptr); }

  TNotifyEvent OnDataChange;
  TNotifyEvent OnEditingChange;
  TNotifyEvent OnUpdateData;
  TNotifyEvent OnActiveChange;

protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField** Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

private:
  void UpdateField();
  void SetField(TField* Value);
  void SetEditing(bool Value);

  String FFieldName;
  TField* FField = nullptr;
  TComponent* FControl = nullptr;
  bool FEditing = false;
  bool FModified = false;
};

// Whether a typed character can be part of the field's value (digits and signs for numbers,
// and the decimal separator and exponent for fractional ones); any character for the rest.
bool FieldAcceptsChar(const TField* Field, char32_t Key);

// A data-aware control takes the data-set actions for its data source (DBActns.h).
#define TRAVEL_DATA_CONTROL_ACTIONS                       \
  bool ExecuteAction(TBasicAction* Action) override;      \
  bool UpdateAction(TBasicAction* Action) override;

// What the data-aware controls share: the data source, the field name, the field.
#define TRAVEL_DATA_CONTROL_MEMBERS                                                       \
  TDataSource* DataSource() const { return FDataLink->DataSource(); }                    \
  void SetDataSource(TDataSource* Value);                                                \
  const String& DataField() const { return FDataLink->FieldName(); }                     \
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }             \
  TField* Field() const { return FDataLink->Field(); }                                   \
  /* Read-only controls show the field but never edit it. */                             \
  bool ReadOnly() const { return FDataLink->ReadOnly(); }                                \
  void SetReadOnly(bool Value);                                                          \
  TFieldDataLink* DataLink() const { return FDataLink.get(); }                           \
  TRAVEL_DATA_CONTROL_ACTIONS

// A single-line edit of a field. The edit shows the field's display text and, while it has
// the focus and the field can be changed, the field's edit text.
class TDBEdit : public TCustomMaskEdit {
  TRAVEL_CLASS(TDBEdit, TCustomMaskEdit)
public:
  explicit TDBEdit(TComponent* AOwner = nullptr);
  ~TDBEdit() override;
  TRAVEL_DATA_CONTROL_MEMBERS

  void Dispatch(TMessage& Message) override;

protected:
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TAlignment TextAlignment() const override;

private:
  void DataChange(TObject* Sender);
  void EditingChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  void SetFocused(bool Value);
  void ShowFieldText();

  std::unique_ptr<TFieldDataLink> FDataLink;
  bool FFocused = false;
  bool FShowing = false;  // the edit's text is being set from the field
};

// Several lines of a string or memo field. Without AutoDisplay a memo field shows its
// label in brackets until the user double-clicks the memo or presses Enter in it.
class TDBMemo : public TCustomMemo {
  TRAVEL_CLASS(TDBMemo, TCustomMemo)
public:
  explicit TDBMemo(TComponent* AOwner = nullptr);
  ~TDBMemo() override;
  TRAVEL_DATA_CONTROL_MEMBERS

  bool AutoDisplay() const { return FAutoDisplay; }
  void SetAutoDisplay(bool Value);
  // Shows the field's text (when AutoDisplay is off).
  void LoadMemo();

  void Dispatch(TMessage& Message) override;

protected:
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void DblClick() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void DataChange(TObject* Sender);
  void EditingChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  void ShowText(const String& Value);

  std::unique_ptr<TFieldDataLink> FDataLink;
  bool FAutoDisplay = true;
  bool FMemoLoaded = false;
  bool FShowing = false;
};

// A combo box of a field: csDropDown edits the text (the items are suggestions),
// csDropDownList picks one of the items; a value that is not among them shows no item.
class TDBComboBox : public TCustomComboBox {
  TRAVEL_CLASS(TDBComboBox, TCustomComboBox)
public:
  explicit TDBComboBox(TComponent* AOwner = nullptr);
  ~TDBComboBox() override;
  TRAVEL_DATA_CONTROL_MEMBERS

  void Dispatch(TMessage& Message) override;

protected:
  void Change() override;
  void Select() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void DataChange(TObject* Sender);
  void EditingChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  String ComboText() const;
  void SetComboText(const String& Value);
  // Puts the row into edit state keeping what the user chose; false when it cannot.
  bool EditKeeping();

  std::unique_ptr<TFieldDataLink> FDataLink;
  bool FShowing = false;
};

// A check box of a field: a Boolean field directly; any other field through the texts of
// ValueChecked and ValueUnchecked (each may list several texts separated by ";", matched
// without regard to case; the first one is written). Null, and a text that matches
// neither, show greyed.
class TDBCheckBox : public TCustomCheckBox {
  TRAVEL_CLASS(TDBCheckBox, TCustomCheckBox)
public:
  explicit TDBCheckBox(TComponent* AOwner = nullptr);
  ~TDBCheckBox() override;
  TRAVEL_DATA_CONTROL_MEMBERS

  const String& ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const String& Value);
  const String& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const String& Value);
  void Toggle() override;

  void Dispatch(TMessage& Message) override;

protected:
  void KeyPress(char32_t& Key) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  TCheckBoxState FieldState() const;

  std::unique_ptr<TFieldDataLink> FDataLink;
  String FValueChecked = "True";
  String FValueUnchecked = "False";
};

// The display text of a field as a label.
class TDBText : public TCustomLabel {
  TRAVEL_CLASS(TDBText, TCustomLabel)
public:
  explicit TDBText(TComponent* AOwner = nullptr);
  ~TDBText() override;
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
  TField* Field() const { return FDataLink->Field(); }
  TFieldDataLink* DataLink() const { return FDataLink.get(); }
  TRAVEL_DATA_CONTROL_ACTIONS

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void DataChange(TObject* Sender);

  std::unique_ptr<TFieldDataLink> FDataLink;
};

// The picture stored in a blob field (BMP, JPEG, PNG or icon bytes). Without AutoDisplay
// the control shows the field's label in brackets until it is double-clicked or Enter is
// pressed. The picture can be cut, copied and pasted as the file bytes of its format.
class TDBImage : public TCustomControl {
  TRAVEL_CLASS(TDBImage, TCustomControl)
public:
  explicit TDBImage(TComponent* AOwner = nullptr);
  ~TDBImage() override;
  TRAVEL_DATA_CONTROL_MEMBERS

  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value);
  bool AutoDisplay() const { return FAutoDisplay; }
  void SetAutoDisplay(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // Decodes the field's bytes into the picture (when AutoDisplay is off, or after Reset).
  void LoadPicture();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  void PictureChanged(TObject* Sender);

  std::unique_ptr<TFieldDataLink> FDataLink;
  std::unique_ptr<TPicture> FPicture;
  bool FAutoDisplay = true;
  bool FStretch = false;
  bool FCenter = true;
  TBorderStyle FBorderStyle = bsSingle;
  bool FPictureLoaded = false;
  bool FLoading = false;
};
