// The lookup editor: a combo box whose items are the records of a list data controller shown
// in a lookup grid. Its edit value is a key; its text is the record's text in the list column.
#pragma once

#include "suite/editors/cxDropDownEdit.h"

class TcxCustomDataController;
class TcxCustomLookupGrid;
class TcxCustomLookupEdit;
class TcxCustomLookupEditProperties;

// Holds the current key and whether the list is down, but no pointer to the list. Grid and
// controller are fetched through Properties() on each use, so a change of properties leaves
// nothing stale here.
class TcxCustomLookupEditLookupData : public TcxCustomTextEditLookupData {
  TRAVEL_CLASS(TcxCustomLookupEditLookupData, TcxCustomTextEditLookupData)
public:
  explicit TcxCustomLookupEditLookupData(TPersistent* AOwner) : TcxCustomTextEditLookupData(AOwner) {}

  // The text editor's lookup operations.
  bool CanResizeVisualArea(TSize& ASize) override;
  void CloseUp() override;
  void Deinitialize() override;
  void DropDown() override;
  void DroppedDown(const String& AFindText) override;
  bool ContainsText(const String& AText) override;
  Variant GetCurrentItemKey() override { return FCurrentItemKey; }
  // The list text of the record (the integer key of the text editor is a record index).
  String GetDisplayText(int ARecordIndex) override;
  void Go(TcxLookupGoDirection ADirection, bool ACircular) override;
  bool IsEmpty() override;
  bool Locate(String& AText, String& ATail, bool ANext) override;
  // Empty because item counts and texts are read from the data controller on demand; there is no
  // copy to refresh.
  void ListItemsChanged() override {}
  void SelectItem() override;
  void SetCurrentItemKey(const Variant& AKey) override;
  void TextChanged() override;
  int GetItemCount() override;
  TSize GetVisualAreaPreferredSize(int AMaxHeight, int AWidth) override;
  void Initialize(TWinControl* AParent) override;
  void PositionVisualArea(const TRect& ARect) override;
  // Whether a screen point lies on a row of the list.
  bool IsMouseOverList(TPoint AScreenPoint) override;
  // The lookup grid of the properties.
  TWinControl* GetListControl() override;

  // This and SyncListFocus are two directions of one mapping, record to key and key to record, so
  // an override of one needs a matching override of the other.
  virtual void SetCurrentItemKeyFromRecord(int ARecordIndex);
  virtual void SyncListFocus();
  virtual bool SetCurrentItemKeyByText(const String& AText);
  void ListClick(TObject* Sender);
  void ListCloseUp(TObject* Sender, bool AAccept);
  bool IsFocusedRowSelected();
  void ResetIncrementalFilter();
  void SyncList();
  void SyncWithText();
  void UpdateDropDownHeight();

  void SetOnSelectItem(TNotifyEvent AValue) override {
    // The handler is copied before it is moved on to the base class; in the other order this copy
    // would be taken from a moved-from value. DoSelectItem calls the copy kept here.
    FSelectItem = AValue;
    TcxCustomTextEditLookupData::SetOnSelectItem(std::move(AValue));
  }
  bool Visible() const { return FVisible; }
  TcxCustomLookupEditProperties* Properties() const;
  TcxCustomLookupEdit* LookupEdit() const;

protected:
  // Stores the key and the record it came from (the text editor keeps the record index).
  void StoreKey(const Variant& AKey, int ARecordIndex);
  void FocusRecord(int ARecordIndex);
  void MarkSelected(bool ASelected);
  // Defined in the source file, so only code there can instantiate it.
  template <class F>
  void Locked(F&& ABody);
  // Callers store the new key first, so a handler that asks for the current key gets the new one.
  void DoSelectItem() {
    if (FSelectItem) FSelectItem(this);
  }

private:
  // Starts as null, which SyncListFocus treats as "no record".
  Variant FCurrentItemKey = Null();
  TNotifyEvent FSelectItem;
  // True from DropDown to CloseUp. Incremental filtering and popup height changes take place only
  // while it is set.
  bool FVisible = false;
};

// Describes the list to the lookup data. The defaults stand for a list with no columns, no grid
// and no controller, in which nothing is found; a derived class makes it work by overriding the
// hooks.
class TcxCustomLookupEditProperties : public TcxCustomComboBoxProperties {
  TRAVEL_CLASS(TcxCustomLookupEditProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomLookupEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  TClass GetEditClass() override;
  // LookupEditData casts to this class without a check, so an override must return a class derived
  // from it.
  TClass GetLookupDataClass() override { return TcxCustomLookupEditLookupData::StaticClass(); }
  bool FindLookupText(const String& AText) override;
  bool IsLookupNavigationKey(Word AKey, TShiftState AShift) override;
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  int UsesDisplayFormatting(bool AEditFocused) override;
  int GetSupportedOperations() override;

  // The drop-down's size settings, as the lookup editors name them.
  bool DropDownAutoSize() const { return PopupAutoSize(); }
  void SetDropDownAutoSize(bool Value) { SetPopupAutoSize(Value); }
  int DropDownHeight() const { return PopupHeight(); }
  void SetDropDownHeight(int Value) { SetPopupHeight(Value); }
  bool DropDownSizeable() const { return PopupSizeable(); }
  void SetDropDownSizeable(bool Value) { SetPopupSizeable(Value); }
  int DropDownWidth() const { return PopupWidth(); }
  void SetDropDownWidth(int Value) { SetPopupWidth(Value); }

  // Hooks the concrete properties fill.
  virtual TcxCustomLookupGrid* GetListControl() { return GetLookupGrid(); }
  virtual bool IsDropDownHeightAdjusted() { return true; }
  // With the default of 0, GetListIndex gives -1 and the lookup data reports itself as empty.
  virtual int GetListColumnCount() { return 0; }
  virtual TcxCustomLookupGrid* GetLookupGrid() { return nullptr; }
  virtual TcxCustomDataController* GetListDataController() { return nullptr; }
  virtual int GetListPreferredWidth() { return 0; }
  virtual int AdjustListHeight(int AHeight) { return AHeight; }
  virtual int GetListHeightForRows(int ARowCount) { (void)ARowCount; return 0; }
  virtual bool IsListRowAtPoint(TPoint P) { (void)P; return false; }
  virtual void SetListEvents(TNotifyEvent AClick, TNotifyEvent AFocusedRowChanged,
                             std::function<void(TObject*, bool)> ACloseUp) {
    (void)AClick, (void)AFocusedRowChanged, (void)ACloseUp;
  }
  virtual void SetListStyle(TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) {
    (void)ALookAndFeel, (void)AColor, (void)AFont;
  }
  virtual void LockListMouseMove() {}
  virtual void MakeListFocusedRowVisible() {}
  virtual void UnlockListMouse() {}
  virtual int FindRecordByText(int AItemIndex, const String& AText, bool APartial);
  virtual int GetListFieldIndex() { return FListFieldIndex; }
  // An override has to set AText for an unknown key too; the default clears it so that no earlier
  // text remains.
  virtual void GetKeyDisplayText(const Variant& AKey, String& AText) { (void)AKey; AText.clear(); }
  virtual bool GetIncrementalFiltering() { return FIncrementalFiltering; }
  // Supplies the edit value for text that matches no record. A derived class whose keys need
  // another form of null overrides it.
  virtual void GetNullKey(Variant& AKey) { AKey = Null(); }
  virtual void ListDataChanged(TObject* Sender);
  virtual bool IsKeyListField() { return false; }
  virtual bool HasLookupField() { return false; }
  // Phases nest and must be closed by EndListLocate. Both the count here and the controller's own
  // locating state are raised.
  virtual void BeginListLocate();
  virtual void EndListLocate();
  virtual void DetachList() {}
  bool IsDefinedByLookup() { return HasLookupField(); }
  bool IsLookupDataLocked() const { return FLockCount > 0; }
  bool IsListLocating() const { return FListLocateCount > 0; }
  int GetListIndex();
  virtual void SetListFieldIndex(int AIndex);
  // The index as stored, while the virtual GetListFieldIndex may be overridden to take it from
  // elsewhere.
  int StoredListFieldIndex() const { return FListFieldIndex; }
  bool IncrementalFiltering() const { return FIncrementalFiltering; }
  void SetIncrementalFiltering(bool Value) { FIncrementalFiltering = Value; }
  // Locks nest, and each one needs exactly one UnlockLookupData. Notices are held back while the
  // count is above zero and are not sent later.
  void LockLookupData() { ++FLockCount; }
  void UnlockLookupData() { --FLockCount; }
  // True only while ListDataChanged is passing a change on.
  bool InChange() const { return FInChange; }

protected:
  // Kept within the column range at the time it is set. Columns may be removed afterwards, which
  // is why GetListIndex checks the range again.
  int FListFieldIndex = 0;

private:
  int FLockCount = 0;
  int FListLocateCount = 0;
  bool FInChange = false;
  bool FIncrementalFiltering = true;
};

// Joins the two: the properties know the list, the lookup data knows the current key, and the
// value conversions here ask both.
class TcxCustomLookupEdit : public TcxCustomComboBox {
  TRAVEL_CLASS(TcxCustomLookupEdit, TcxCustomComboBox)
public:
  explicit TcxCustomLookupEdit(TComponent* AOwner = nullptr);
  // The list belongs to the properties: it leaves the popup before the popup goes.
  ~TcxCustomLookupEdit() override;
  // LookupProperties casts the active properties to this class without a check, so an override
  // must return a class derived from it.
  TClass GetPropertiesClass() override { return TcxCustomLookupEditProperties::StaticClass(); }
  bool IsEditFocused() override { return true; }
  // Posting raises the lookup lock, so the list's data changes it causes stay quiet.
  void BeginPostEditValue() override;
  void EndPostEditValue() override;
  void RepositoryItemChanging() override;
  void PropertiesChanged(TObject* Sender) override;
  void UpdateTextFromEditValue() override;
  void DropDown() override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) override;
  TcxCustomLookupEditProperties* LookupProperties() {
    return static_cast<TcxCustomLookupEditProperties*>(GetActiveProperties());
  }
  // May be null, so callers test the result before use.
  TcxCustomLookupEditLookupData* LookupEditData() const {
    return static_cast<TcxCustomLookupEditLookupData*>(LookupData());
  }
};
