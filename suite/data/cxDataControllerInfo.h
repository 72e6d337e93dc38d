// The controller info: turns a data controller's records into rows. It owns the record list
// (the records that pass the filters, in display order), the sorting and grouping field
// lists, the group tree, the expansion saved across a rebuild, the focus and the selection.
// The controller marks what changed; the info's update runs once when the last change batch
// ends: rebuild and filter the list, sort, group, restore expansion and focus, recalculate the
// summary, report the change flags.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "suite/data/cxCustomData.h"

// ---------------------------------------------------------------- sorting and grouping lists

struct TcxDataSortInfo {
  TcxCustomDataField* Field;
  TcxDataSortOrder SortOrder;
};

class TcxSortingFieldList {
public:
  virtual ~TcxSortingFieldList() = default;
  virtual void ApplySortOrder(TcxCustomDataField* AField, TcxDataSortOrder AOrder);

  void AddField(TcxCustomDataField* AField, TcxDataSortOrder AOrder);
  void InsertField(int AIndex, TcxCustomDataField* AField, TcxDataSortOrder AOrder);
  void DeleteAt(int AIndex);
  void RemoveAll();
  int IndexOfField(const TcxCustomDataField* AField) const;
  int FieldPosition(const TcxCustomDataField* AField) const { return IndexOfField(AField); }
  TcxDataSortOrder GetFieldSortOrder(const TcxCustomDataField* AField) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  const TcxDataSortInfo& GetEntry(int AIndex) const { return FItems.at(size_t(AIndex)); }
  void SetEntrySortOrder(int AIndex, TcxDataSortOrder AOrder);
  void MoveEntry(int AFromIndex, int AToIndex);
  void RemoveField(TcxCustomDataField* AField);
  void MoveField(TcxCustomDataField* AField, int AIndex);
  void NotifyIfListed(TcxCustomDataField* AField);
  void AppendMissing(const TcxSortingFieldList& AOther);
  void ClearSilently() { FItems.clear(); }

  std::function<void()> OnChanged;

protected:
  void Changed() {
    if (OnChanged) OnChanged();
  }
  std::vector<TcxDataSortInfo> FItems;
};

// Grouping fields in level order; a grouping field is always sorted.
class TcxGroupingFieldList : public TcxSortingFieldList {
public:
  void ApplySortOrder(TcxCustomDataField* AField, TcxDataSortOrder AOrder) override;
  int GroupIndexOfField(const TcxCustomDataField* AField) const { return IndexOfField(AField); }
  // Each grouping entry takes the order the sorting list gives its field (ascending when
  // the field does not sort).
  void SyncSortOrders(const TcxSortingFieldList& ASortingList);
};

// ---------------------------------------------------------------- group tree

struct TcxDataGroupInfo {
  int RowIndex = 0;
  bool Expanded = false;
  int Level = 0;
  int FirstRecordListIndex = 0;  // innermost: first record position; else first child group
  int LastRecordListIndex = 0;   // innermost: last record position; else last descendant group
  Variant SummaryValues;
  int ParentIndex = -1;          // the enclosing group, -1 at level 0
};

class TcxDataGroups {
public:
  void AddField(TcxCustomDataField* AField) { FFields.push_back(AField); }
  TcxCustomDataField* GetField(int ALevel) const { return FFields.at(size_t(ALevel)); }
  int GetLevelCount() const { return static_cast<int>(FFields.size()); }
  TcxDataGroupInfo* AddGroup();
  TcxDataGroupInfo* GetGroup(int AIndex) { return &FGroups.at(size_t(AIndex)); }
  const TcxDataGroupInfo* GetGroup(int AIndex) const { return &FGroups.at(size_t(AIndex)); }
  int GetGroupCount() const { return static_cast<int>(FGroups.size()); }
  void Clear();
  int GetGroupLevel(int AIndex) const;
  int GetTopLevelCount() const;
  int GetTopLevelGroupIndex(int AIndex) const;
  int GetChildCount(int AIndex) const;
  int GetChildGroupIndex(int AIndex, int AChildIndex) const;
  int GetChildRecordListIndex(int AIndex, int AChildIndex) const;
  int GetParentGroupIndex(int AIndex) const;
  // The group whose row is r (its index), or -1 with AGroupIndex the innermost group that
  // shows the data row r.
  int FindGroupRow(int ARowIndex, int& AGroupIndex) const;
  const TcxDataGroupInfo* GetVisibleGroup(int ARowIndex, int& AGroupIndex) const;
  bool IsGroupVisible(int AIndex) const;
  TcxRowInfo GetRowInfo(int ARowIndex) const;
  int GetRowCount() const;
  int FindGroupOfListIndex(int AListIndex, int ALevel) const;
  int GetGroupIndexAtLevel(int ARowIndex, int ALevel) const;
  int GetGroupIndexByRowIndex(int ARowIndex) const { return GetGroupIndexAtLevel(ARowIndex, -1); }
  // The first record position of the group's first innermost descendant.
  int GetFirstRecordListIndex(int AIndex) const;
  bool IsInnermost(int AIndex) const { return GetGroupLevel(AIndex) == GetLevelCount() - 1; }
  void ChangeExpanding(int ARowIndex, bool AExpanded, bool ARecursive);
  void SetAllExpanded(bool AExpanded);
  bool ExpandParents(int AIndex, bool AIncludingSelf);
  void RecalcRowIndexes();

private:
  void RecalcLevel(int& AIndex, int ALevel, bool AVisible, int& ACounter);
  int FindLeafOfListIndex(int AListIndex) const;
  std::vector<TcxCustomDataField*> FFields;
  std::vector<TcxDataGroupInfo> FGroups;
  // The innermost groups in order (their record ranges ascend), built on first use.
  mutable std::vector<int> FLeaves;
  mutable bool FLeavesValid = false;
};

// ---------------------------------------------------------------- saved expansion

enum : int { esExpanded = 1, esSelected = 2 };

struct TcxDataExpandingInfo {
  int Level;
  Variant Value;
  int State;
};

class TcxDataExpandingInfos {
public:
  void AddField(TcxCustomDataField* AField);
  void AddInfo(int ALevel, const Variant& AValue, int AState) { FInfos.push_back({ALevel, AValue, AState}); }
  void RemoveField(TcxCustomDataField* AField);
  void Clear();
  void ClearFields() { FFields.clear(); }
  void ClearInfos() { FInfos.clear(); }
  int IndexOfField(const TcxCustomDataField* AField) const;
  int FieldCount() const { return static_cast<int>(FFields.size()); }
  TcxCustomDataField* GetField(int AIndex) const { return FFields.at(size_t(AIndex)); }
  int InfoCount() const { return static_cast<int>(FInfos.size()); }
  const TcxDataExpandingInfo& GetInfo(int AIndex) const { return FInfos.at(size_t(AIndex)); }
  int SaveStates = 0;  // esExpanded | esSelected; 0 when nothing is saved

private:
  std::vector<TcxCustomDataField*> FFields;
  std::vector<TcxDataExpandingInfo> FInfos;
};

// ---------------------------------------------------------------- focus and selection

class TcxDataFocusingInfo {
public:
  void Assign(const TcxDataFocusingInfo& ASource);
  void Clear() { Level = RecordIndex = RowIndex = -1; }
  bool IsEqual(const TcxDataFocusingInfo& AOther, bool ASortingPending) const;
  bool NewItemRowFocusingChanged = false;
  int Level = -1;
  int PrevRecordIndex = -1;
  int RecordIndex = -1;
  int RowIndex = -1;
};

struct TcxDataSelectionEntry {
  int Level;        // -1 for a group row
  int RecordIndex;  // the group index for a group row
  int RowIndex;
};

class TcxDataSelection {
public:
  explicit TcxDataSelection(TcxCustomDataController* ADataController) : FDataController(ADataController) {}
  virtual ~TcxDataSelection() = default;

  virtual void ClearAnchor() { FAnchorRowIndex = -1; }
  virtual void InsertEntry(int AIndex, int ARowIndex, int ALevel, int ARecordIndex);
  virtual void RemoveAllEntries();
  virtual void RemoveEntry(int AIndex);
  virtual void ResizeEntries(int ACount);
  virtual void AddEntry(int AIndex, int ARowIndex, int ALevel, int ARecordIndex);
  virtual bool FindByRowIndex(int ARowIndex, int& AIndex) const;

  void RemoveAll();
  void Reset();
  void DeleteEntry(int AIndex);
  int FindGroupEntry(int AGroupIndex) const;
  int FindRecordEntry(int ARecordIndex) const;
  bool IsRecordSelected(int ARecordIndex) const { return FindRecordEntry(ARecordIndex) != -1; }
  bool IsRowSelected(int ARowIndex) const;
  void SortByRow();
  int EntryCount() const { return static_cast<int>(FEntries.size()); }
  TcxDataSelectionEntry& GetEntry(int AIndex) { return FEntries.at(size_t(AIndex)); }
  const TcxDataSelectionEntry& GetEntry(int AIndex) const { return FEntries.at(size_t(AIndex)); }
  void ClearFields() { FKeyFields.clear(); }
  void NotifyChanged() {
    if (OnChanged) OnChanged();
  }
  int AnchorRowIndex() const { return FAnchorRowIndex; }
  void SetAnchorRowIndex(int Value) { FAnchorRowIndex = Value; }
  TcxCustomDataController* DataController() const { return FDataController; }

  std::function<void()> OnChanged;

private:
  int FAnchorRowIndex = -1;
  TcxCustomDataController* FDataController;
  std::vector<TcxDataSelectionEntry> FEntries;
  std::vector<TcxCustomDataField*> FKeyFields;
};

// ---------------------------------------------------------------- state kept by keys

class TcxSaveObject;

struct TcxDetailKeyInfo {
  Variant KeyValue;
  int ActiveRelationIndex = -1;
  std::unique_ptr<TcxSaveObject> State;
};

struct TcxSelectedKeyInfo {
  Variant KeyValue;
  int SelectionIndex = -1;
};

// Detail expansion and selection kept by record key while a keyed external source changes.
class TcxSaveObject {
public:
  TcxSaveObject();
  ~TcxSaveObject();
  void Save(TcxCustomDataController* ADataController);
  void Restore(TcxCustomDataController* ADataController);

private:
  int FindKey(const Variant& AKey, const std::vector<Variant>& AKeys) const;
  TcxCustomDataController* FDataController = nullptr;
  std::vector<TcxCustomDataField*> FKeyFields;
  std::vector<TcxDetailKeyInfo> FDetailKeys;
  std::vector<TcxSelectedKeyInfo> FSelectedKeys;
};

// ---------------------------------------------------------------- the info

// Change bits of the info.
enum : Word {
  dcicLoad = 1, dcicGrouping = 2, dcicSorting = 4, dcicFocusedRow = 8, dcicView = 16,
  dcicExpanding = 32, dcicFocusedRecord = 64, dcicSelection = 128, dcicSummary = 256,
  dcicRowFocusing = 512
};

class TcxCustomDataControllerInfo {
public:
  explicit TcxCustomDataControllerInfo(TcxCustomDataController* ADataController);
  virtual ~TcxCustomDataControllerInfo();

  virtual void CheckSelectedRecords();
  virtual void Update();

  // ---- batching and change notifications
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  void CheckUpdate();
  int LockCount() const { return FLockCount; }
  Word Changes() const { return FChanges; }
  void RecordsChanged();
  void FocusedRecordChanged();
  void SummaryChanged(bool ARedrawOnly);
  void ExpandingChanged();
  void FocusedRowChanged(bool ANewItemRowFocusingChanged);
  void RemoveField(TcxCustomDataField* AField);
  void FieldChanged(TcxCustomDataField* AField);
  void ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder AOrder);
  void ChangeSortIndex(TcxCustomDataField* AField, int AIndex);
  void ClearSorting(bool AKeepGroupedItems);
  void ChangeGroupIndex(TcxCustomDataField* AField, int AIndex);
  void ChangeExpanding(int ARowIndex, bool AExpanded, bool ARecursive);

  // ---- record list
  int GetRecordListCount() const { return static_cast<int>(FRecordList.size()); }
  int GetRecordListItem(int AIndex) const { return FRecordList.at(size_t(AIndex)); }
  int IndexOfRecord(int ARecordIndex) const;

  // ---- sorting
  void BeginCompare();
  void EndCompare();
  int CompareRecords(int ARecordIndex1, int ARecordIndex2);
  int CompareByTotalSortingField(int ARecordIndex1, int ARecordIndex2, int AIndex);

  // ---- rows and groups
  bool IsGrouped() const { return FDataGroups.GetGroupCount() > 0; }
  bool IsAlwaysExpanded() const;
  int GetRowCount() const;
  TcxRowInfo GetRowInfo(int ARowIndex) const;
  void CheckRowIndex(int ARowIndex) const;
  int GetRowIndexByRecordIndex(int ARecordIndex, bool AMakeVisible);
  int GetDataRowIndex(int AGroupIndex, int AListIndex, bool AMakeVisible);
  int GetLeafGroupOfListIndex(int AListIndex) const;
  int FocusGroupRow(int AGroupIndex, int ALevel);
  int LocateFocusedRow(bool AAfterCollapse);
  void RelocateFocusAfterCollapse();

  // ---- focus
  int GetFocusedRowIndex() const { return FFocusingInfo.RowIndex; }
  int GetFocusedRecordIndex() const;
  int GetPrevFocusedRowIndex() const { return FPrevFocusingInfo.RowIndex; }
  // Set while ChangeFocusedRow moves the focus (and, through CanFocusRecord, a data set).
  bool IsFocusing() const { return FFocusingFlag; }
  int GetPrevRecordIndex() const { return FPrevFocusingInfo.PrevRecordIndex; }
  bool GetNewItemRowFocusChanged() const { return FPrevFocusingInfo.NewItemRowFocusingChanged; }
  void SetFocusedRowIndex(int ARowIndex);
  bool CanFocusRow(int ARowIndex);
  void ChangeFocusedRow(int ARowIndex, bool AForced);
  void UpdateFocusedRecord();
  void CorrectFocusedRow();
  void CheckFocusingRowIndex(TcxDataFocusingInfo& AInfo) const;
  void TakeFocusAsReported() { FPrevFocusingInfo.Assign(FFocusingInfo); }
  TcxDataFocusingInfo& FocusingInfo() { return FFocusingInfo; }
  TcxDataFocusingInfo& PrevFocusingInfo() { return FPrevFocusingInfo; }

  // ---- selection
  void ChangeRowSelection(int ARowIndex, bool ASelected);
  void ClearSelection();
  void ClearSelectionAnchor();
  // Records were taken out (ADelta -1) or put in (+1) at ARecordIndex: the selected data rows
  // follow their records' new numbers; the entry of a record taken out goes.
  void RecordsRenumbered(int ARecordIndex, int ADelta);
  int GetSelectedCount() const { return FSelection->EntryCount(); }
  int GetSelectedRowIndex(int AIndex) const { return FSelection->GetEntry(AIndex).RowIndex; }
  bool IsRowSelected(int ARowIndex) const;
  void UpdateSelectionRows();
  TcxDataSelection* Selection() const { return FSelection.get(); }

  // ---- expansion kept across rebuilds
  int PrepareSaveExpanding() const;
  void SaveExpanding(int AMode);
  void RestoreExpanding();
  void ClearSavedExpanding() { FExpandingInfos.Clear(); }

  void RecalcSummary();

  TcxDataGroups& DataGroups() { return FDataGroups; }
  const TcxDataGroups& DataGroups() const { return FDataGroups; }
  TcxSortingFieldList& SortingFieldList() { return FSortingFieldList; }
  TcxGroupingFieldList& GroupingFieldList() { return FGroupingFieldList; }
  TcxSortingFieldList& TotalSortingFieldList() { return FTotalSortingFieldList; }
  TcxDataExpandingInfos& ExpandingInfos() { return FExpandingInfos; }
  TcxCustomDataController* DataController() const { return FDataController; }

private:
  void GroupingListChanged();
  void SortingListChanged();
  void SelectionChanged();
  void RebuildRecordList();
  void FilterRecords();
  void SortRecords();
  // Sorts by keys taken out of the records once; false, with nothing changed, when a sorting
  // field needs the controller's own comparison.
  bool SortRecordsByKeys();
  void QuickSort(int L, int R);
  void BuildGroups();
  void FocusTopRowAfterSorting();
  void RestoreViewState();
  void ReportChanges();
  void DropForeignSelection();
  void RemapGroupedSelection();
  void RemapFlatSelection();
  void CheckSelectionAnchor();

  Word FChanges = 0;
  TcxCustomDataController* FDataController;
  TcxDataGroups FDataGroups;
  TcxDataExpandingInfos FExpandingInfos;
  bool FExpandingFlag = false;
  bool FFocusingFlag = false;
  // Set when the records, the grouping or the sorting change: while an update runs, such a
  // change (an untouched new record posted away as the focus moves, say) makes it rebuild
  // the rows once more before it reports.
  bool FRebuildRequested = false;
  TcxDataFocusingInfo FFocusingInfo;
  TcxGroupingFieldList FGroupingFieldList;
  int FLockCount = 0;
  TcxDataFocusingInfo FPrevFocusingInfo;
  std::vector<int> FRecordList;
  std::unique_ptr<TcxDataSelection> FSelection;
  TcxSortingFieldList FSortingFieldList;
  TcxSortingFieldList FTotalSortingFieldList;
  // Per total-sorting entry during a sort: the comparison cache of its field.
  std::vector<TcxDataSortInfo> FCompareInfos;
  // The keys of the last sort, kept for the next one: sorting again reuses their memory.
  std::vector<TcxSortKey> FSortKeys, FSortEntries;
  std::vector<TcxTextSortKey> FTextSortKeys, FTextSortEntries;
};
