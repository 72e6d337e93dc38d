// The lookup combo box over a data source: the key field(s) give the edit value, the list
// field(s) the columns of the drop-down grid and the shown text.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "suite/editors-extra/cxLookupEdit.h"

class TDataSource;
class TField;
class TcxLookupDBGrid;
class TcxLookupDBGridColumns;
class TcxDBDataController;
class TcxFreeNotificator;
class TcxLookupGridColumns;
class TcxLookupGridOptions;
class TDataSet;

// Whether ALinked is ADataSet itself or one of the data sets it takes its rows from.
bool IsDataSetLinked(TDataSet* ADataSet, TDataSet* ALinked);

// The lookup data of an editor whose list is a data set: records are keyed by the values of
// their key fields.
class TcxCustomDBLookupEditLookupData : public TcxCustomLookupEditLookupData {
  TRAVEL_CLASS(TcxCustomDBLookupEditLookupData, TcxCustomLookupEditLookupData)
public:
  using TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData;
  void SetCurrentItemKeyFromRecord(int ARecordIndex) override;
  void SyncListFocus() override;
};

// The properties of a lookup editor over a data set: key fields, list fields and the list's
// data set, which a lookup field of the edited data set may define; texts of keys and
// searches go to the data set in grid mode. The list control is the descendant's.
class TcxCustomDBLookupEditProperties : public TcxCustomLookupEditProperties {
  TRAVEL_CLASS(TcxCustomDBLookupEditProperties, TcxCustomLookupEditProperties)
public:
  explicit TcxCustomDBLookupEditProperties(TPersistent* AOwner) : TcxCustomLookupEditProperties(AOwner) {}
  ~TcxCustomDBLookupEditProperties() override;
  TClass GetEditClass() override;
  TClass GetLookupDataClass() override { return TcxCustomDBLookupEditLookupData::StaticClass(); }

  // The list columns, as the descendant's list control keeps them.
  virtual void BeginListColumnsUpdate() {}
  virtual void AddListColumnByFieldName(const String& AFieldName) { (void)AFieldName; }
  virtual void SetListColumnsByFieldNames(const String& AFieldNames) { (void)AFieldNames; }
  virtual void EndListColumnsUpdate() {}
  virtual TField* GetListColumnField(int AIndex) { (void)AIndex; return nullptr; }
  virtual String GetListColumnFieldName(int AIndex) { (void)AIndex; return String(); }
  virtual int GetListColumnIndexByFieldName(const String& AFieldName) { (void)AFieldName; return -1; }
  virtual TcxDBDataController* GetListDBDataController() const { return nullptr; }
  // The list defined by the edited lookup field, and its result column.
  virtual void BindLookupField();
  virtual void EnsureListFieldColumn();

  void GetKeyDisplayText(const Variant& AKey, String& AText) override;
  void GetNullKey(Variant& AKey) override;
  bool IsKeyListField() override;
  int UsesDisplayFormatting(bool AEditFocused) override;
  // The list field's alignment and size serve as the editor's defaults.
  TAlignment GetDefaultHorzAlignment() override;
  int GetDefaultMaxLength() override;

  void Changed() override;
  int FindRecordByText(int AItemIndex, const String& AText, bool APartial) override;
  bool GetIncrementalFiltering() override;
  void BeginListLocate() override;
  void EndListLocate() override;
  // Grid mode: the list holds only a window of the data set, so texts of keys and searches go
  // to the data set, and the texts found are kept until the properties change.
  bool GridMode() const { return FGridMode; }
  void SetGridMode(bool Value);
  bool HasLookupField() override { return FLookupField != nullptr; }
  int GetListFieldIndex() override;
  void SetListFieldIndex(int AIndex) override;
  // The edited field: the field of the editor's data-set defaults provider, when it has one.
  TField* DataField();
  TField* LookupField() const { return FLookupField; }

  TcxDBDataController* ListDBDataController() const { return GetListDBDataController(); }
  String KeyFieldNames() const;
  void SetKeyFieldNames(const String& Value);
  String ListFieldNames();
  void SetListFieldNames(const String& Value);
  int ListFieldIndex() const { return StoredListFieldIndex(); }
  TDataSource* ListSource() const;
  void SetListSource(TDataSource* Value);
  // The field of the list column at the list index, or none.
  TField* GetListField();

protected:
  void SetLookupField(TField* AField);
  void CheckCircularLinks(TDataSource* ASource);
  void CheckNotDefinedByLookup();
  void RefreshGridMode();
  bool IsListGridMode();
  // The stored list field index brought below the column count.
  void BoundListFieldIndex();

private:
  TField* FLookupField = nullptr;
  // Tells the properties when their lookup field is freed.
  std::unique_ptr<TcxFreeNotificator> FLookupFieldWatch;
  std::unique_ptr<TDataSource> FInternalSource;
  bool FInternalAssign = false;
  bool FLookupFieldFreeing = false;  // the bound lookup field is being destroyed
  bool FBinding = false;
  bool FGridMode = false;
  int FGridModeLocateDepth = 0;
  // Key texts sorted by key while in grid mode.
  std::unique_ptr<std::vector<std::pair<Variant, String>>> FTextCache;
};

class TcxLookupComboBoxProperties : public TcxCustomDBLookupEditProperties {
  TRAVEL_CLASS(TcxLookupComboBoxProperties, TcxCustomDBLookupEditProperties)
public:
  explicit TcxLookupComboBoxProperties(TPersistent* AOwner);
  ~TcxLookupComboBoxProperties() override;
  void Assign(TPersistent* Source) override;
  TClass GetEditClass() override;

  TcxCustomLookupGrid* GetLookupGrid() override;
  TcxCustomDataController* GetListDataController() override;
  int GetListColumnCount() override;
  int GetListPreferredWidth() override;
  int AdjustListHeight(int AHeight) override;
  int GetListHeightForRows(int ARowCount) override;
  bool IsListRowAtPoint(TPoint P) override;
  void SetListEvents(TNotifyEvent AClick, TNotifyEvent AFocusedRowChanged,
                     std::function<void(TObject*, bool)> ACloseUp) override;
  void SetListStyle(TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) override;
  void LockListMouseMove() override;
  void MakeListFocusedRowVisible() override;
  void UnlockListMouse() override;
  void DetachList() override;

  void BeginListColumnsUpdate() override;
  void AddListColumnByFieldName(const String& AFieldName) override;
  void SetListColumnsByFieldNames(const String& AFieldNames) override;
  void EndListColumnsUpdate() override;
  TField* GetListColumnField(int AIndex) override;
  String GetListColumnFieldName(int AIndex) override;
  int GetListColumnIndexByFieldName(const String& AFieldName) override;
  TcxDBDataController* GetListDBDataController() const override;
  // A change of the list's options (grid lines, header) is a change of the properties.
  virtual void OptionsChanged() { Changed(); }

  TcxLookupDBGrid* Grid() const { return FGrid.get(); }
  TcxLookupGridOptions* ListOptions() const;
  void SetListOptions(TcxLookupGridOptions* Value);
  TcxLookupDBGridColumns* ListColumns() const;
  void SetListColumns(TcxLookupGridColumns* Value);
  // The list's sorting changed (a header click).
  TNotifyEvent OnSortingChanged() const;
  void SetOnSortingChanged(TNotifyEvent Value);

private:
  std::unique_ptr<TcxLookupDBGrid> FGrid;
  int FDataChangedToken = -1;
};

// A lookup editor over a data set.
class TcxCustomDBLookupEdit : public TcxCustomLookupEdit {
  TRAVEL_CLASS(TcxCustomDBLookupEdit, TcxCustomLookupEdit)
public:
  using TcxCustomLookupEdit::TcxCustomLookupEdit;
  TClass GetPropertiesClass() override { return TcxCustomDBLookupEditProperties::StaticClass(); }
  // What is typed is looked for in the list field: a character that field cannot hold is refused.
  bool IsValidChar(char32_t AChar) override;
};

class TcxCustomLookupComboBox : public TcxCustomDBLookupEdit {
  TRAVEL_CLASS(TcxCustomLookupComboBox, TcxCustomDBLookupEdit)
public:
  using TcxCustomDBLookupEdit::TcxCustomDBLookupEdit;
  TClass GetPropertiesClass() override { return TcxLookupComboBoxProperties::StaticClass(); }
};

class TcxLookupComboBox : public TcxCustomLookupComboBox {
  TRAVEL_CLASS(TcxLookupComboBox, TcxCustomLookupComboBox)
public:
  using TcxCustomLookupComboBox::TcxCustomLookupComboBox;
  TcxLookupComboBoxProperties* Properties() const {
    return static_cast<TcxLookupComboBoxProperties*>(TcxCustomEdit::Properties());
  }
};
