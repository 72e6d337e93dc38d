// The data controller bound to a data set: adapters chosen by data-set class, helpers over
// data-set fields, the SQL forms of the blank conditions, the filter that can be pushed to
// the data set's own Filter, and the database provider, data link, data fields and
// controller that read a data set through a TDataSource, follow its cursor and write edits
// back.
#pragma once

#include <memory>
#include <vector>

#include "platform/db/DataSet.h"
#include "suite/data/cxCustomData.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxDataSummary.h"
#include "suite/data/cxFilter.h"

class TStrings;
class TcxDBDataController;
class TcxDBDataProvider;

// ---------------------------------------------------------------- adapter lists

class TcxDBAdapterItem : public TObject {
  TRAVEL_CLASS(TcxDBAdapterItem, TObject)
public:
  TcxDBAdapterItem() = default;
  TClass DataSetClass() const { return FDataSetClass; }
  void SetDataSetClass(TClass Value) { FDataSetClass = Value; }

private:
  TClass FDataSetClass = nullptr;
};

// Adapters registered per data-set class; a data set finds the adapter of its nearest
// registered ancestor class. Items of a class come after those of its ancestors.
class TcxDBAdapterList : public TObject {
public:
  ~TcxDBAdapterList() override { Clear(); }
  virtual bool FindItem(TClass ADataSetClass, int& AIndex) const;
  virtual void RegisterAdapter(TClass ADataSetClass, TClass AAdapterClass);
  virtual void UnregisterAdapter(TClass ADataSetClass, TClass AAdapterClass);
  void Clear();
  int Count() const { return int(FItems.size()); }
  TcxDBAdapterItem* Items(int AIndex) const { return FItems.at(size_t(AIndex)); }

private:
  std::vector<TcxDBAdapterItem*> FItems;  // owned
};

class TcxDBFilterOperatorAdapter : public TcxDBAdapterItem {
  TRAVEL_CLASS(TcxDBFilterOperatorAdapter, TcxDBAdapterItem)
public:
  // On query data sets the blank conditions take their SQL forms ("IS NULL").
  virtual void PrepareOperatorClass(TcxFilterCriteriaItem* AItem, TDataSet* ADataSet, TClass& AOperatorClass);
};

// Process-wide list, with TDataSet registered to TcxDBFilterOperatorAdapter.
TcxDBAdapterList* FilterOperatorAdapters();
TcxDBFilterOperatorAdapter* GetFilterOperatorAdapter(TDataSet* ADataSet);

// How a detail finds the rows of its master record in the shared detail data set: by
// locating the first row of the key range, or by reopening a query whose parameters are
// named like the detail key fields.
class TcxDBProviderDetailFilterAdapter : public TcxDBAdapterItem {
  TRAVEL_CLASS(TcxDBProviderDetailFilterAdapter, TcxDBAdapterItem)
public:
  virtual bool IsCurrentQuery(TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                              const Variant& AMasterDetailKeyValues);
  virtual void ReopenSQL(TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                         const Variant& AMasterDetailKeyValues, bool& AReopened);
  virtual void LocateDetail(TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames, bool& AReopened,
                            bool ASQLMode, const Variant& AMasterDetailKeyValues);
};

// Process-wide list, with TDataSet registered to TcxDBProviderDetailFilterAdapter.
TcxDBAdapterList* DetailFilterAdapters();

// ---------------------------------------------------------------- SQL blank conditions

class TcxFilterSQLNullOperator : public TcxFilterNullOperator {
  TRAVEL_CLASS(TcxFilterSQLNullOperator, TcxFilterNullOperator)
public:
  using TCreateArg = TcxFilterCriteriaItem*;
  using TcxFilterNullOperator::TcxFilterNullOperator;
  String GetOperatorText() override { return "IS"; }
};
class TcxFilterSQLNotNullOperator : public TcxFilterNotNullOperator {
  TRAVEL_CLASS(TcxFilterSQLNotNullOperator, TcxFilterNotNullOperator)
public:
  using TCreateArg = TcxFilterCriteriaItem*;
  using TcxFilterNotNullOperator::TcxFilterNotNullOperator;
  String GetOperatorText() override { return "IS NOT"; }
};

// ---------------------------------------------------------------- field functions

bool IsMultipleFieldNames(const String& AFieldNames);
int GetFieldNamesCount(const String& AFieldNames);
void SplitFieldNames(const String& AFieldNames, TStrings* AList);
std::vector<String> SplitFieldNames(const String& AFieldNames);
String QuoteFieldName(const String& AFieldName);
String GetDataSetFieldFilterName(TField* AField, bool AIgnoreOrigin);
bool SameFieldName(const String& AName1, const String& AName2);
Variant GetFieldsValues(TDataSet* ADataSet, const std::vector<TField*>& AFields);
void SetFieldsValues(TDataSet* ADataSet, const std::vector<TField*>& AFields, const Variant& AValue);
bool IsByteBlobObjectType(TFieldType AType);
bool CanModifyField(TField* AField, bool AValueOnly);
bool IsFieldTextStored(TField* AField, bool ADefault);
bool CanModifyLookupKeyFields(TField* ALookupField);

// ---------------------------------------------------------------- filter

class TcxDBDataFilterCriteria;
using TcxDBDataFilterBeforeChangeEvent =
    std::function<void(TcxDBDataFilterCriteria* Sender, TDataSet* ADataSet, const String& AFilterText)>;
using TcxDBDataFilterFormatFilterTextValueEvent =
    std::function<void(TcxDBDataFilterCriteria* Sender, const Variant& AValue, String& ADisplayValue)>;

class TcxDBDataFilterCriteria : public TcxDataFilterCriteria {
  TRAVEL_CLASS(TcxDBDataFilterCriteria, TcxDataFilterCriteria)
public:
  explicit TcxDBDataFilterCriteria(TcxCustomDataController* ADataController);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool IsFiltering() override;
  void AdjustValueText(TcxFilterCriteriaItem* AItem, const Variant& AValue, String& AText) override;

  bool AutoDataSetFilter() const { return FAutoDataSetFilter; }
  void SetAutoDataSetFilter(bool Value);
  bool IgnoreOrigin() const { return FIgnoreOrigin; }
  void SetIgnoreOrigin(bool Value);
  // The filter is pushed to the data set instead of filtering the controller's records.
  bool IsDataSetFilter();
  TcxDBDataController* DBDataController() const;

  TcxDBDataFilterBeforeChangeEvent OnBeforeChange;
  TcxDBDataFilterFormatFilterTextValueEvent OnFormatFilterTextValue;

protected:
  TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                    TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                    const String& ADisplayValue) override;
  void DoChanged() override;
  void CopyEvents(TcxFilterCriteria* ASource) override;

private:
  bool FAutoDataSetFilter = false;
  bool FIgnoreOrigin = true;
};

class TcxDBDataFilterCriteriaItem : public TcxDataFilterCriteriaItem {
public:
  using TcxDataFilterCriteriaItem::TcxDataFilterCriteriaItem;
  TClass GetOperatorClass() override;
};

// ---------------------------------------------------------------- summary item

class TcxDBDataField;

// A summary over a data-set field named by FieldName, which need not be shown by any item
// (a footer total of a field no column shows); without FieldName it summarises its item.
class TcxDBDataSummaryItem : public TcxDataSummaryItem {
  TRAVEL_CLASS(TcxDBDataSummaryItem, TcxDataSummaryItem)
public:
  using TcxDataSummaryItem::TcxDataSummaryItem;
  ~TcxDBDataSummaryItem() override;
  void Assign(TPersistent* Source) override;
  TcxCustomDataField* GetDataField() override;
  TcxDBDataController* DBDataController();
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);

private:
  String FFieldName;
  TcxDBDataField* FDataField = nullptr;  // internal field of the controller
};

// ---------------------------------------------------------------- data fields

// A data field bound to a data-set field by name.
class TcxDBDataField : public TcxCustomDataField {
public:
  using TcxCustomDataField::TcxCustomDataField;
  ~TcxDBDataField() override;
  // A field that referred to the removed or renamed one takes over its TField and its
  // sub-fields with its values: it keeps reading, editing and hearing of the data-set field.
  void AdoptStorageFrom(TcxCustomDataField* ASource) override;
  void ComponentRemoved(TComponent* AComponent) override;
  bool CanModifyValue(int AValueSource) override;
  bool IsUnbound() const override;

  // A field referring to another one shares its TField.
  TField* Field() const;
  void SetField(TField* Value);
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value) { FFieldName = Value; }
  TcxDBDataController* DBDataController() const;
  // A field named by a list of several fields ("Id;Guest") reads them through internal
  // sub-fields, one per name: its value is the variant array of their values (read-only),
  // its text their texts joined by ";". Sorting and filtering compare the arrays.
  bool IsFieldList() const;
  // The data set gives the field its values: a TField is bound, or every field of the list.
  bool ReadsDataSet() const;
  // The value and the text on the data set's current record.
  Variant DataSetValue() const;
  String DataSetDisplayText() const;
  // A lookup field keeps the values of its key fields in internal sub-fields, one per key
  // field name, so that grouping and filtering compare the keys.
  const std::vector<TcxDBDataField*>& SubFields() const { return FSubFields; }
  TcxDBDataField* ParentField() const { return FParentField; }
  // "ADataField.FParentField <> nil" when the field already belongs to another one.
  void AddSubField(TcxDBDataField* AField);
  void FreeSubFields();

private:
  TField* FField = nullptr;
  String FFieldName;
  std::vector<TcxDBDataField*> FSubFields;  // internal fields of the controller
  TcxDBDataField* FParentField = nullptr;
};

// ---------------------------------------------------------------- provider and link

// A relation whose detail rows are the detail data set's records with detail key values
// equal to the master record's master key values.
class TcxDBDataRelation : public TcxCustomDataRelation {
public:
  using TcxCustomDataRelation::TcxCustomDataRelation;
  ~TcxDBDataRelation() override;
  virtual bool IsLinked();
  // Unassigned when not linked; one key its value, several a variant array.
  // "RecordIndex out of range" for a bad master record.
  Variant GetMasterKeyValues(int AMasterRecordIndex);
  std::vector<TcxCustomDataField*> GetMasterKeyFields() const;
  String GetDetailKeyFieldNames();
  String GetMasterKeyFieldNames();
  void UpdateMasterDetailKeyFieldNames();
  // Recreates the master's internal key fields from the detail's MasterKeyFieldNames.
  void UpdateMasterKeyField();

private:
  TcxDBDataController* DetailPattern();
  void FreeMasterKeyFields();
  std::vector<TcxDBDataField*> FMasterKeyFields;  // internal fields of the master, one per name
};

class TcxDBDataLink : public TDataLink {
public:
  explicit TcxDBDataLink(TcxDBDataProvider* AProvider) : FProvider(AProvider) {}
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int ADistance) override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* AField) override;
  void UpdateData() override;
  // The data set wants the control of a field focused: the controller's item bound to it
  // is asked; once it took the focus the field is reported as handled (none).
  void FocusControl(TField** AField) override;
  void InsertingRecord();

protected:
  void DataEvent(TDataEvent AEvent, std::intptr_t AInfo) override;

private:
  TcxDBDataProvider* FProvider;
  bool FLayoutChangePending = false;
};

struct TcxDBDataProviderSavePosInfo {
  TBookmarkStr Bookmark;
  bool Bof = false;
  bool Eof = false;
  int ActiveRecord = 0;
};

class TcxDBDataProvider : public TcxCustomDataProvider {
public:
  explicit TcxDBDataProvider(TcxCustomDataController* AOwner);
  ~TcxDBDataProvider() override;

  bool IsCustomDataSourceSupported() override { return false; }
  bool IsGridMode() override;
  bool IsDataSetOpen() override;
  bool IsOtherProviderInserting() override;
  bool IsSyncMode() override;
  bool IsActive() override;
  bool HasFieldStructure() override;
  bool IsBOF() override;
  bool IsEOF() override;
  bool IsEditing() override;
  // A grid-mode change refresh is running: the fields stay bound as they are meanwhile.
  bool IsGridModeInserting() override;
  bool IsInserting() override;
  bool IsModified() override;
  void RecordFetched(int ARecordIndex) override;
  void First() override;
  void Prior() override;
  void Next() override;
  void Last() override;
  void MoveBy(int ADistance) override;
  void SavePosition() override;
  void RestorePosition() override;
  bool CanDelete() override;
  bool CanInitEditing(int ARecordIndex) override;
  bool CanModify() override;
  void Append() override;
  void Insert() override;
  void Cancel() override;
  int Delete() override;
  void DeleteRecords(const std::vector<int>& ARecordIndexes) override;
  // In grid mode with multiple selection the selection holds bookmarks, also of records
  // outside the buffer window: each of them is deleted.
  void DeleteSelection() override;
  void Edit() override;
  Variant GetEditValue(int ARecordIndex, TcxCustomDataField* AField, int AValueSource) override;
  void Post() override;
  void PostEditingData() override;
  bool SetEditValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue,
                    int AValueSource) override;
  void AssignFieldValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) override;
  void InitNewRecord(int ARecordIndex, const std::vector<Variant>& AGroupValues) override;
  void BeginLocate() override;
  void BeginUpdateData() override;
  void EndUpdateData() override;
  int GetFocusedRecordIndex() override;
  void Scroll(int ADistance) override;
  Variant GetGridModeValue(int ARecordIndex, TcxCustomDataField* AField) override;
  String GetGridModeDisplayText(int ARecordIndex, TcxCustomDataField* AField) override;
  void UpdateGridModeBufferCount() override;
  int GetGridModeBufferCount();
  void UpdateGridModeBuffer();
  // Incremental search over the data set in grid mode: from the current record (or the next
  // one), wrapping at an end unless searching on from the next record.
  bool GridModeSearch(const String& AText, bool AForward, bool AFromNext);
  std::unique_ptr<TcxValueDefReader> CreateValueDefReader() override;
  void ActiveChanged(bool AActive) override;
  void DataScrolled(int ADistance) override;
  // While a detail provider on the data set holds it (a clone reopening the shared query),
  // a layout change only binds the fields anew; the records stay as they are.
  void LayoutChanged(Word AFlags) override;

  bool IsBookmarkValid(const TBookmarkStr& ABookmark);
  int CompareBookmarks(const TBookmarkStr& A, const TBookmarkStr& B);
  void RecordChanged(TField* AField);
  bool IsDataSetBusy();
  bool IsOtherProviderLocked();
  // A provider on the data set, this one included, of a detail controller holds its update
  // lock.
  bool IsDetailProviderLocked();
  // Another provider on the data set is putting the data set into edit state.
  bool IsOtherProviderEditingInit();
  void MarkProvidersForRefresh();
  void ResetUpdatingInfo();
  void SmartRefreshUpdate();
  bool IsSmartRefresh();
  void SetDataSource(TDataSource* Value);
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  TDataSet* DataSet() const { return FDataLink->DataSet(); }
  TcxDBDataLink* DataLink() const { return FDataLink.get(); }
  TcxDBDataController* DBDataController() const;
  bool NeedsRefresh() const { return FNeedsRefresh; }
  void ClearNeedsRefresh() { FNeedsRefresh = false; }
  int CurrentRecordIndex() const { return FCurrentRecordIndex; }
  void SetCurrentRecordIndex(int Value) { FCurrentRecordIndex = Value; }
  int UpdatingRecordIndex() const { return FUpdatingRecordIndex; }
  int DeletingRecordIndex() const { return FDeletingRecordIndex; }
  void ForgetDeletingRecord() { FDeletingRecordIndex = -1; }
  void RememberUpdating(int ARecordIndex, bool AWasNew);
  bool InCanInitEditing() const { return FInCanInitEditing; }
  bool InFirst() const { return FInFirst; }
  // The data set made its fields anew while the load moved to its first record.
  void NoteFieldsRecreated() { FFieldsRecreated = true; }
  bool AssigningFields() const { return FAssigningFields; }
  void RelayWaitingProviders();
  // The providers reading the same data set.
  std::vector<TcxDBDataProvider*> ProvidersOnDataSet(bool AIncludeSelf) const;
  // Which of the clones sharing the detail data set treats its current record as its own.
  bool IsDataSetCurrent();
  void SetDataSetCurrent(bool Value);
  bool LeavingDataSetCurrent() const { return FLeavingDataSetCurrent; }
  bool GetDetailHasChildren(int ARecordIndex, int ARelationIndex) override;

private:
  friend class TcxDBDataLink;
  template <class F>
  void ExecuteInsertOperation(F AOperation);
  void DeleteRecordsOf(TDataSet* ADataSet, const std::vector<int>& ARecordIndexes);

  bool FAssigningFields = false;
  std::unique_ptr<TcxDBDataLink> FDataLink;
  bool FInCanInitEditing = false;
  bool FInFirst = false;
  bool FInInsert = false;
  bool FRelaying = false;
  
  std::vector<TcxDBDataProvider*> FWaitingProviders;
  std::vector<TcxDBDataProvider*> FRelayList;  // the waiting providers of the running relay
  bool FNeedsRefresh = false;
  int FCurrentRecordIndex = -1;
  TcxDBDataProviderSavePosInfo FSavePosInfo;
  int FDeletingRecordIndex = -1;
  int FUpdatingRecordIndex = cxNoRecordIndex;
  bool FUpdatingRecordWasNew = false;
  bool FGridModeChangeRefresh = false;
  bool FReadingCurrentRecord = false;
  bool FDataSetCurrent = false;
  bool FLeavingDataSetCurrent = false;
};

// Reads a value definition's value from the TField of the data field owning it.
class TcxValueDefDBReader : public TcxValueDefReader {
public:
  String GetDisplayText(TcxValueDef* ADef) override;
  Variant ValueFor(TcxValueDef* ADef) override;
  bool KeepsValue(TcxValueDef* ADef) override;
  // A plain cell of the current row (a text of a text field, an integer, a double, a date,
  // Null) goes into the record as it is, with no Variant or copy in between.
  bool ReadInto(TcxValueDef* ADef, char* Buffer) override;
  void BeginRecord() override { FRowSet = nullptr; }

private:
  // The data field of a definition: a whole load asks the same few definitions for every
  // row, so the answer is kept, together with the link it was found through.
  struct TFieldOfDef {
    TcxValueDef* Def;
    void* Link;
    TcxDBDataField* Field;
  };
  TcxDBDataField* FieldOf(TcxValueDef* ADef);
  std::vector<TFieldOfDef> FFields;
  std::size_t FNext = 0;  // the definition asked for last; the next one is likely after it
  // A record load asks KeepsValue and then, at once, ReadInto of the same definition: the
  // data-set field found for the first answers the second.
  TcxValueDef* FAskedDef = nullptr;
  TField* FAskedField = nullptr;
  // The current row's cells, read in one pass at the record's first plain cell instead of
  // field by field (FRowSet: the data set they are of; null when not read yet). Anything
  // that may run field code (display texts, values read otherwise) forgets them.
  bool RowCell(TField* AField, TDbCellView& ACell);
  std::vector<TDbCellView> FRow;
  TDataSet* FRowSet = nullptr;
  bool FRowCached = false;
};

// ---------------------------------------------------------------- selection by bookmarks

// In grid mode the store holds only the buffer window, so the selection is a list of
// data-set bookmarks kept in data-set order; the base entries are placeholders whose number
// and order match the bookmarks.
class TcxDBDataSelection : public TcxDataSelection {
public:
  using TcxDataSelection::TcxDataSelection;
  void ClearAnchor() override;
  void InsertEntry(int AIndex, int ARowIndex, int ALevel, int ARecordIndex) override;
  void RemoveAllEntries() override;
  void RemoveEntry(int AIndex) override;
  bool FindByRowIndex(int ARowIndex, int& AIndex) const override;

  // The bookmark of a buffer row (empty outside grid mode).
  TBookmarkStr GetRowBookmark(int ARowIndex) const;
  // Binary search: the index of the bookmark, or where it would be inserted.
  bool FindBookmark(const TBookmarkStr& ABookmark, int& AIndex) const;
  // Drops bookmarks the data set no longer knows; true when any was dropped.
  bool RemoveInvalidBookmarks();
  // Puts the bookmarks back into the data set's order, which a refresh or another sort of
  // the data set may have changed for the records they name.
  void SortBookmarks();
  void SelectAllRecords();
  // Selects from the anchor to the record of the bookmark.
  void SelectRange(const TBookmarkStr& ABookmark, bool AKeepSelection);
  const std::vector<TBookmarkStr>& Bookmarks() const { return FBookmarks; }
  const TBookmarkStr& AnchorBookmark() const { return FAnchorBookmark; }
  void SetAnchorBookmark(const TBookmarkStr& Value) { FAnchorBookmark = Value; }
  TcxDBDataController* DBDataController() const;

private:
  bool IsGridMode() const;
  bool SameBookmark(const TBookmarkStr& A, const TBookmarkStr& B) const { return A == B; }
  int Compare(const TBookmarkStr& A, const TBookmarkStr& B) const;
  void SyncCount();
  // Runs a walk over the data set with its controls disabled and the position kept; on a
  // failure the selection is left empty.
  template <class F>
  void Walk(F AWalk);
  std::vector<TBookmarkStr> FBookmarks;
  TBookmarkStr FAnchorBookmark;
  bool FSyncingCount = false;
};

// ---------------------------------------------------------------- data mode

class TcxDBDataModeController;
using TcxDBDataModeControllerDetailFirstEvent =
    std::function<void(TcxDBDataModeController* Sender, TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                       const Variant& AMasterDetailKeyValues, bool& AReopened)>;
using TcxDBDataModeControllerDetailIsCurrentQueryEvent =
    std::function<bool(TcxDBDataModeController* Sender, TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                       const Variant& AMasterDetailKeyValues)>;
using TcxDBDataDetailHasChildrenEvent =
    std::function<void(TcxDBDataController* Sender, int ARecordIndex, int ARelationIndex,
                       const String& AMasterDetailKeyFieldNames, const Variant& AMasterDetailKeyValues,
                       bool& HasChildren)>;

// The controller's data mode: all records or a buffered window of them (grid mode), whether
// the focus follows the data set, and how posts and deletes refresh the store.
class TcxDBDataModeController : public TPersistent {
  TRAVEL_CLASS(TcxDBDataModeController, TPersistent)
public:
  explicit TcxDBDataModeController(TcxDBDataController* ADataController) : FDataController(ADataController) {}
  void Assign(TPersistent* Source) override;
  bool GridMode() const { return FGridMode; }
  void SetGridMode(bool Value);
  int GridModeBufferCount() const { return FGridModeBufferCount; }
  void SetGridModeBufferCount(int Value);
  bool SmartRefresh() const { return FSmartRefresh; }
  void SetSmartRefresh(bool Value);
  bool SyncInsert() const { return FSyncInsert; }
  void SetSyncInsert(bool Value) { FSyncInsert = Value; }
  bool SyncMode() const { return FSyncMode; }
  void SetSyncMode(bool Value);
  // Details follow and move the shared detail data set.
  bool DetailInSyncMode() const { return FDetailInSyncMode; }
  void SetDetailInSyncMode(bool Value) { FDetailInSyncMode = Value; }
  // The detail data set is a parameterised query reopened per master record.
  bool DetailInSQLMode() const { return FDetailInSQLMode; }
  void SetDetailInSQLMode(bool Value) { FDetailInSQLMode = Value; }
  bool DoDetailIsCurrentQuery(const String& AMasterDetailKeyFieldNames, const Variant& AMasterDetailKeyValues);
  void DoDetailFirst(const String& AMasterDetailKeyFieldNames, const Variant& AMasterDetailKeyValues,
                     bool& AReopened);

  TcxDBDataModeControllerDetailFirstEvent OnDetailFirst;
  TcxDBDataModeControllerDetailIsCurrentQueryEvent OnDetailIsCurrentQuery;

private:
  TcxDBDataController* FDataController;
  bool FDetailInSyncMode = true;
  bool FDetailInSQLMode = false;
  bool FGridMode = false;
  int FGridModeBufferCount = 0;
  bool FSmartRefresh = false;
  bool FSyncInsert = true;
  bool FSyncMode = true;
};

// ---------------------------------------------------------------- controller

class TcxDBDataController : public TcxCustomDataController {
  TRAVEL_CLASS(TcxDBDataController, TcxCustomDataController)
public:
  explicit TcxDBDataController(TComponent* AOwner);
  ~TcxDBDataController() override;

  bool CanFocusRecord(int ARecordIndex) override;
  int GetCurrentRecordIndex() override;
  void RecreateStorage() override;
  void CheckBrowseMode() override;
  void RecordDeleted(int ARecordIndex) override;
  void GetKeyFields(std::vector<TcxCustomDataField*>& AList) override;
  bool IsProviderDataField(TcxCustomDataField* AField) override;
  bool IsKeyNavigation() override;
  bool CanUpdateData() override { return true; }
  void Assign(TPersistent* Source) override;
  TClass GetSummaryItemClass() override;
  // Binds the internal field to the names (created when needed); with no names the field
  // is freed and the variable cleared.
  void SetInternalDataField(const String& ANames, TcxDBDataField*& AField, TObject* AOwner);
  void LoadStorage() override;
  void CheckPendingUpdates() override;
  void UpdateField(TcxCustomDataField* AField) override;
  void UpdateFocused() override;
  void ChangeValueTypeClass(int AItemIndex, TcxValueTypeClass Value) override;
  // A lookup column groups and filters by its key values.
  Variant GetGroupingValue(int ARecordIndex, TcxCustomDataField* AField) override;
  Variant GetFilterDataValue(int ARecordIndex, TcxCustomDataField* AField) override;
  void RefreshExternalData() override;
  // The data-set actions (DBActns.h) on the controller's data source: the data set moves
  // and the controller follows it as it follows any scroll or change of the data set.
  bool ExecuteAction(TObject* AAction) override;
  bool UpdateAction(TObject* AAction) override;
  String GetFilterFieldName(TObject* AItem) override;
  virtual void DoDataSourceChanged() {}
  // The controller became, or stopped being, the clone owning the shared data set's position.
  virtual void DoDataSetCurrentChanged(bool AIsCurrent) { (void)AIsCurrent; }
  // After a grid-mode scroll on a data set that knows record numbers.
  virtual void DoUpdateScrollPosition() {}
  bool IsDataSetSequenced() const { return GetDataSet() != nullptr && GetDataSet()->IsSequenced(); }
  void Loaded() override;
  virtual void DoInitInsertingRecord(int ARecordIndex) { (void)ARecordIndex; }
  virtual int FindRecordIndexByDataSet();
  virtual int GetDefaultGridModeBufferCount() { return 100; }
  virtual void DoGridModeBufferScrolled() { Change(dccLayout); }
  void UpdateGridModeBufferCount();
  // Rebuilds the store when it was built for the other mode: grid mode needs a data set, so
  // a data set that comes or goes can change the mode.
  void CheckStorageMode();
  TcxDBDataModeController* DataModeController() const { return FDataModeController.get(); }

  // Grid mode: the remembered focused record and the selection are data-set bookmarks.
  bool HasSavedFocusedRecord() override;
  bool IsSavedFocusedRow(int ARowIndex) override;
  bool IsSavedFocusedRecordInvalid(int ARecordIndex) override;
  void ClearSavedFocusedRecord() override;
  void RestoreFocusedRecord() override;
  bool SaveFocusedRecord() override;
  const TBookmarkStr& SavedFocusedBookmark() const { return FSavedFocusedBookmark; }
  Variant GetSelectionValue(int AIndex) override;
  int GetSelectedRowIndex(int Index) override;
  int GetSelectionAnchorRowIndex() override;
  bool HasSelectionAnchor() override;
  void SetSelectionAnchor(int ARowIndex) override;
  void SelectFromAnchor(int ARowIndex, bool AKeepSelection) override;
  void SelectAll() override;
  void ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc) override;
  bool GridModeLocate(const String& AText, bool AForward, bool AFromNext) override;
  // "DataController not in GridMode" outside grid mode.
  TBookmarkStr GetSelectedBookmark(int Index);
  TBookmarkStr GetSelectionAnchorBookmark();
  TcxDBDataSelection* DBSelection() const;

  TcxDBDataProvider* DBProvider() const;
  TcxDBDataFilterCriteria* GetFilter() const;
  TDataSet* GetDataSet() const;
  TDataSource* GetDataSource() const;
  void SetDataSource(TDataSource* Value);
  int GetDataSetRecordCount() const;
  int GetDataSetRecNo() const;
  void SetDataSetRecNo(int Value);
  TField* GetItemField(int AItemIndex);
  String GetItemFieldName(int AItemIndex);
  void ChangeFieldName(int AItemIndex, const String& AFieldName);
  const String& KeyFieldNames() const { return FKeyFieldNames; }
  void SetKeyFieldNames(const String& Value);
  Variant GetRecordKeyValues(int ARecordIndex);
  Variant GetDataSetKeyValues();
  int FindRecordIndexByKey(const Variant& AKeyValues);
  bool LocateByKey(const Variant& AKeyValues);
  void RefreshRecord(int ARecordIndex);
  void UpdateEditingRecord();
  void ResetDataSetFields();
  // The data field of an item as database field (raises for a bad item index).
  TcxDBDataField* DBField(int AItemIndex);
  std::vector<TField*> KeyDataSetFields();

  // ---- master-detail over data sets
  const String& DetailKeyFieldNames() const { return FDetailKeyFieldNames; }
  void SetDetailKeyFieldNames(const String& Value);
  const String& MasterKeyFieldNames() const { return FMasterKeyFieldNames; }
  void SetMasterKeyFieldNames(const String& Value);
  // The detail key names when the relation is linked (master key names set), else ''.
  String GetLinkedDetailKeyFieldNames() const;
  // The master record's key values (unassigned for a pattern or an unlinked relation).
  const Variant& MasterDetailKeyValues() const { return FMasterDetailKeyValues; }
  // The detail data set's fields named by GetLinkedDetailKeyFieldNames.
  std::vector<TField*> DetailKeyDataSetFields();
  // "DetailFilterController not found" when no adapter serves the data set's class.
  virtual TcxDBProviderDetailFilterAdapter* GetDetailFilterAdapter();
  void SetMasterRelation(TcxCustomDataRelation* ARelation, int AMasterRecordIndex) override;
  void UpdateRelations(TcxCustomDataRelation* ARelation) override;
  // In SQL mode: reopens the query when it serves another master record.
  void SyncDetailDataSet();
  bool IsDetailReopening();
  // A clone ignores data-set changes while the shared data set shows another master's rows.
  bool IsOtherDetailShown();
  // The data set moved by someone else (a navigator on the detail data set): the master data
  // sets follow to the detail's master record, which is expanded; answers the clone that
  // shows the detail data set's record now (the controller itself without a master), nil
  // when the master cannot follow.
  TcxDBDataController* SyncMasterWithDetail();
  // This controller and its masters follow their data sets by key and are not editing.
  bool CanSyncMaster();
  // The clone of the focused record for the relation, its detail expanded and made active;
  // nil without a focused row.
  TcxDBDataController* GetFocusedDetailController(int ARelationIndex);
  bool CanChangeFocusedRow() override;
  bool CanChangeDetailExpanding(int ARecordIndex, bool AExpanded) override;
  void BeforeViewShow() override;
  bool NeedsTotalUpdate() override;
  // A grid-mode clone: the shared data set shows another master's rows.
  bool IsOtherMasterInGridMode();
  TcxDBDataDetailHasChildrenEvent OnDetailHasChildren;

protected:
  TcxCustomDataRelation* CreateRelation(TcxCustomDataRelationList* AList, TObject* AItem) override;
  void UpdateRelationKeyFields();

  TcxCustomDataField* CreateField() override;
  std::unique_ptr<TcxDataSelection> CreateDataSelection() override;
  std::unique_ptr<TcxCustomDataProvider> CreateDataProvider() override;
  std::unique_ptr<TcxDataFilterCriteria> CreateFilterCriteria() override;

private:
  void UpdateDataField(TcxDBDataField* AField);
  // The key sub-fields of a lookup field: made anew when its key field names change.
  void UpdateLookupSubFields(TcxDBDataField* AField);
  // One value, a variant array of several, or Null without sub-fields.
  Variant GetSubFieldValues(int ARecordIndex, TcxDBDataField* AField);
  void UpdateValueType(TcxDBDataField* AField);
  void SetDataFieldName(TcxDBDataField* AField, const String& ANames);
  // A single name: the first other field named alike (any letter case) becomes the field's
  // reference, sharing one value store and one TField; true when one was found.
  bool LinkSameNamedField(TcxDBDataField* AField);
  void SyncFocusedWithDataSet();

  std::unique_ptr<TcxDBDataModeController> FDataModeController;
  TcxDBDataField* FKeyField = nullptr;  // internal, owned by the field list
  String FKeyFieldNames;
  bool FResettingFields = false;
  bool FInCheckBrowseMode = false;
  bool FSyncing = false;
  TBookmarkStr FSavedFocusedBookmark;
  String FDetailKeyFieldNames;
  String FMasterKeyFieldNames;
  Variant FMasterDetailKeyValues;
  bool FDetailReopening = false;
  bool FInMasterSync = false;
  bool FUpdatingGridModeBufferCount = false;
  friend class TcxDBDataProvider;
};

TcxValueTypeClass GetValueTypeClassByField(TField* AField);
