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
class TcxDBDataController;
class TcxLookupGridColumns;
class TcxLookupGridOptions;
class TDataSet;

// Whether ALinked is ADataSet itself or one of the data sets it takes its rows from.
bool IsDataSetLinked(TDataSet* ADataSet, TDataSet* ALinked);

class TcxLookupComboBoxLookupData : public TcxCustomLookupEditLookupData {
  TRAVEL_CLASS(TcxLookupComboBoxLookupData, TcxCustomLookupEditLookupData)
public:
  using TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData;
  void SetCurrentItemKeyFromRecord(int ARecordIndex) override;
  void SyncListFocus() override;
};

class TcxLookupComboBoxProperties : public TcxCustomLookupEditProperties {
  TRAVEL_CLASS(TcxLookupComboBoxProperties, TcxCustomLookupEditProperties)
public:
  explicit TcxLookupComboBoxProperties(TPersistent* AOwner);
  ~TcxLookupComboBoxProperties() override;
  void Assign(TPersistent* Source) override;
  TClass GetEditClass() override;
  TClass GetLookupDataClass() override { return TcxLookupComboBoxLookupData::StaticClass(); }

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
  void GetKeyDisplayText(const Variant& AKey, String& AText) override;
  void GetNullKey(Variant& AKey) override;
  bool IsKeyListField() override;
  void DetachList() override;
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

  TcxLookupDBGrid* Grid() const { return FGrid.get(); }
  TcxDBDataController* ListDBDataController() const;
  String KeyFieldNames() const;
  void SetKeyFieldNames(const String& Value);
  String ListFieldNames() const;
  void SetListFieldNames(const String& Value);
  int ListFieldIndex() const { return StoredListFieldIndex(); }
  TDataSource* ListSource() const;
  void SetListSource(TDataSource* Value);
  TcxLookupGridOptions* ListOptions() const;
  void SetListOptions(TcxLookupGridOptions* Value);
  TcxLookupGridColumns* ListColumns() const;
  void SetListColumns(TcxLookupGridColumns* Value);
  // The list's sorting changed (a header click).
  TNotifyEvent OnSortingChanged() const;
  void SetOnSortingChanged(TNotifyEvent Value);
  // The field of the list column at the list index, or none.
  TField* GetListField();

private:
  void BindLookupField();
  void SetLookupField(TField* AField);
  void EnsureListFieldColumn();
  void CheckCircularLinks(TDataSource* ASource);
  void CheckNotDefinedByLookup();
  void AddListColumnByFieldName(const String& AFieldName);
  void RefreshGridMode();
  bool IsListGridMode();

  std::unique_ptr<TcxLookupDBGrid> FGrid;
  TField* FLookupField = nullptr;
  std::unique_ptr<TDataSource> FInternalSource;
  bool FInternalAssign = false;
  bool FBinding = false;
  bool FGridMode = false;
  int FGridModeLocateDepth = 0;
  // Key texts sorted by key while in grid mode.
  std::unique_ptr<std::vector<std::pair<Variant, String>>> FTextCache;
  int FDataChangedToken = -1;
};

class TcxCustomLookupComboBox : public TcxCustomLookupEdit {
  TRAVEL_CLASS(TcxCustomLookupComboBox, TcxCustomLookupEdit)
public:
  using TcxCustomLookupEdit::TcxCustomLookupEdit;
  TClass GetPropertiesClass() override { return TcxLookupComboBoxProperties::StaticClass(); }
  // What is typed is looked for in the list field: a character that field cannot hold is refused.
  bool IsValidChar(char32_t AChar) override;
};

class TcxLookupComboBox : public TcxCustomLookupComboBox {
  TRAVEL_CLASS(TcxLookupComboBox, TcxCustomLookupComboBox)
public:
  using TcxCustomLookupComboBox::TcxCustomLookupComboBox;
  TcxLookupComboBoxProperties* Properties() const {
    return static_cast<TcxLookupComboBoxProperties*>(TcxCustomEdit::Properties());
  }
};
