/*
 * Runs editing, inserting and deleting for a data controller and passes reads and writes on to an
 * optional external record source. An edit starts in BeginEditing or InternalInsert, takes values
 * through SetEditValue and ends in Post or Cancel, both of which lead to ResetEditing. The
 * controller works with record indexes and the source with handles; a handle field in the storage
 * links the two. The source's own methods are mostly defaults that return null, zero or false for
 * a descendant to replace.
 */
#include <algorithm>

#include "suite/data/cxCustomData.h"
#include "suite/data/cxDataControllerInfo.h"

// ---------------------------------------------------------------- TcxExternalRecordSource

bool TcxExternalRecordSource::GetDetailHasChildren(int, int) { return false; }

String TcxExternalRecordSource::GetDisplayText(TcxDataRecordHandle ARecordHandle,
                                               TcxDataItemHandle AItemHandle) {
  return VarToStr(GetValue(ARecordHandle, AItemHandle));
}

// False means that there is no value, and CompareValues then treats the record as null. An
// override that returns true must set ABuffer to data in the layout of the field's value type.
bool TcxExternalRecordSource::GetRawValue(TcxDataRecordHandle, TcxDataItemHandle, const void*& ABuffer) {
  ABuffer = nullptr;
  return false;
}

Variant TcxExternalRecordSource::GetRecordKey(TcxDataRecordHandle) { return Null(); }

Variant TcxExternalRecordSource::GetValue(TcxDataRecordHandle, TcxDataItemHandle) { return Null(); }

int TcxExternalRecordSource::CompareRecords(TcxDataRecordHandle, TcxDataRecordHandle, TcxDataItemHandle) {
  return 0;
}

void TcxExternalRecordSource::SetValue(TcxDataRecordHandle, TcxDataItemHandle, const Variant&) {}

TcxCustomDataController* TcxExternalRecordSource::DataController() const {
  TcxCustomDataProvider* p = Provider();
  return p ? p->DataController() : nullptr;
}

// Gives 0 when there is no controller, no handle field or no stored handle.
TcxDataRecordHandle TcxExternalRecordSource::RecordHandle(int ARecordIndex) {
  TcxCustomDataController* dc = DataController();
  TcxCustomDataField* f = dc ? dc->HandleField() : nullptr;
  if (!f) return 0;
  Variant v = dc->GetStoredValue(ARecordIndex, f);
  return v.IsNull() ? 0 : TcxDataRecordHandle(v.AsInt64());
}

// A linear search that reads the stored handle of each record, so its cost grows with the record
// count.
int TcxExternalRecordSource::RecordIndexOfHandle(TcxDataRecordHandle AHandle) {
  TcxCustomDataController* dc = DataController();
  if (!dc) return -1;
  for (int i = 0; i < dc->GetRecordCount(); ++i)
    if (RecordHandle(i) == AHandle) return i;
  return -1;
}

// Without a handle field the record is still added but its handle is not kept, and RecordHandle
// then gives 0 for it.
int TcxExternalRecordSource::AddRecordHandle(TcxDataRecordHandle AHandle) {
  TcxCustomDataController* dc = DataController();
  int index = dc->DataStorage()->AppendRecord();
  if (dc->HandleField()) dc->SetStoredValue(index, dc->HandleField(), Variant(Int64(AHandle)));
  return index;
}

// ---------------------------------------------------------------- TcxCustomDataProvider

TcxCustomDataProvider::TcxCustomDataProvider(TcxCustomDataController* AOwner) : FOwner(AOwner) {}

TcxCustomDataProvider::~TcxCustomDataProvider() {
  // A saved copy is deleted through the owner's storage, so that storage must still exist when the
  // provider is destroyed.
  FreeSavedRecord();
  // A source can serve several providers, so the back pointer is cleared only by the one it names.
  if (FCustomDataSource && FCustomDataSource->FOwnerProvider == this)
    FCustomDataSource->FOwnerProvider = nullptr;
}

// Records the caller on every access, so a source shared by several providers can tell which one
// is asking. Go through this method rather than using FCustomDataSource directly for calls.
TcxExternalRecordSource* TcxCustomDataProvider::Source() {
  if (FCustomDataSource) FCustomDataSource->FCallingProvider = this;
  return FCustomDataSource;
}

bool TcxCustomDataProvider::IsDataSourceKeyed() { return Source() ? Source()->IsKeyed() : false; }

bool TcxCustomDataProvider::CanDelete() { return FOwner->GetRecordCount() > 0; }

// Accepts an ordinary record or the new-item record and throws for other indexes. The record is
// marked as changing only if EditRecord really started an edit, but the result is true either way.
bool TcxCustomDataProvider::CanInitEditing(int ARecordIndex) {
  if (!((ARecordIndex >= 0 && ARecordIndex < FOwner->GetRecordCount()) || FOwner->IsNewItemRecord(ARecordIndex)))
    throw EcxInvalidDataControllerOperation(cxSDataRecordIndexError);
  if (!IsEditing()) EditRecord();
  if (IsEditing()) SetChanging();
  return true;
}

// Zero stands for no saved copy, as internal records have negative indexes. The slot check covers
// storage that has since lost the record: -3 is deleted only if there are at least 3 slots.
void TcxCustomDataProvider::FreeSavedRecord() {
  if (FSavedRecordIndex != 0) {
    int saved = FSavedRecordIndex;
    FSavedRecordIndex = 0;
    if (saved < 0 && -saved <= FOwner->DataStorage()->InternalRecordSlotCount())
      FOwner->DataStorage()->DeleteRecord(saved);
  }
}

// Keeps FFollowing on the same record when others are deleted. With FFollowing at 7, deleting 4
// makes it 6, deleting 7 clears it and deleting 9 leaves it alone.
void TcxCustomDataProvider::RecordDeleted(int ARecordIndex) {
  if (FFollowing < 0) return;  // none, or an internal record
  if (ARecordIndex == FFollowing)
    FFollowing = cxNoRecordIndex;
  else if (ARecordIndex >= 0 && ARecordIndex < FFollowing)
    --FFollowing;
  if (FFollowing >= FOwner->GetRecordCount()) FFollowing = cxNoRecordIndex;
}

void TcxCustomDataProvider::SaveEditingRecord(int ARecordIndex) {
  // One internal record serves the whole edit; a later call overwrites it instead of allocating
  // another.
  if (FSavedRecordIndex == 0) FSavedRecordIndex = FOwner->DataStorage()->AllocateInternalRecord();
  FOwner->AssignRecordValues(ARecordIndex, FSavedRecordIndex);
}

void TcxCustomDataProvider::BeginEditing() {
  // Typing into the new-item row starts an insert, not an edit; Insert takes over from here.
  if (FOwner->UseNewItemRowForEditing() && FOwner->IsNewItemRowActive() && !IsInserting()) {
    Insert();
    return;
  }
  FEditingRecordIndex = FOwner->GetRecordIndexToEdit();
  if (FEditingRecordIndex >= 0) {
    FKeepLast = FFollowing = cxNoRecordIndex;
    // Remembers a neighbour of the edited row. With 5 rows and row 2 focused, FFollowing is the
    // record of row 3; with row 4 focused there is no next row, so FKeepLast is the record of row
    // 3. A single row is its own neighbour.
    int r = FOwner->GetFocusedRowIndex();
    if (r != -1) {
      int rows = FOwner->GetRowCount();
      if (r < rows - 1)
        FFollowing = FOwner->GetRowInfo(r + 1).RecordIndex;
      else
        FKeepLast = FOwner->GetRowInfo(r > 0 ? r - 1 : r).RecordIndex;
    }
  }
  // Compared with cxNoRecordIndex and not with zero, because the new-item record is negative and
  // can be edited too. An insert needs no saved copy, since Cancel deletes the record instead of
  // restoring it.
  if (FEditingRecordIndex != cxNoRecordIndex) {
    if (!IsDataSetOpen() && !IsInserting()) SaveEditingRecord(FEditingRecordIndex);
    FOwner->Change(dccUpdateRecord);
  }
}

void TcxCustomDataProvider::InternalInsert(bool AAppend) {
  // A new record that has not been touched is already waiting, so a second insert would only add
  // another empty one.
  if (!IsDataSetOpen() && IsInserting() && !IsChanging() && !IsModified()) return;
  // An edit with changes is finished before the insert takes over FEditingRecordIndex.
  if (IsEditing() && (IsChanging() || IsModified()) && !IsDataSetOpen()) {
    if (IsChanging()) PostEditingData();
    Post();
  }
  FOwner->DoBeforeInsert();
  FOwner->BeginInfoUpdate();
  try {
    int anchor;
    // The anchor's grouping values are read before the new record is added, because inserting at
    // the anchor shifts that record to another index. InitNewRecord then copies them, which puts
    // the new record in the same group.
    std::vector<Variant> groupValues;
    if (FOwner->UseNewItemRowForEditing()) {
      anchor = FOwner->GetFocusedRecordIndex();
      if (anchor == -1 && FOwner->GetRowCount() > 0) anchor = FOwner->GetRowInfo(0).RecordIndex;
      groupValues = FOwner->GetGroupingValues(anchor);
      FEditingRecordIndex = FOwner->GetNewItemRecordIndex();
      FOwner->SetNewItemRowFocused(true);
    } else {
      if (!AAppend) FOwner->ClearSelection();
      if (IsGridMode()) {
        anchor = FOwner->GetCurrentRecordIndex();
        groupValues = FOwner->GetGroupingValues(anchor);
        FEditingRecordIndex = anchor;
      } else if (AAppend) {
        anchor = FOwner->GetLastRowRecordIndex();
        groupValues = FOwner->GetGroupingValues(anchor);
        FEditingRecordIndex = FOwner->AppendRecord();
        FKeepLast = anchor;
        FFollowing = cxNoRecordIndex;
      } else {
        int row = FOwner->GetFocusedRowIndex();
        anchor = row == -1 ? 0 : FOwner->GetRowInfo(row).RecordIndex;
        groupValues = FOwner->GetGroupingValues(anchor);
        // An anchor outside the range becomes the record count, which places the new record at the
        // end.
        if (anchor < 0 || anchor > FOwner->GetRecordCount()) anchor = FOwner->GetRecordCount();
        FEditingRecordIndex = FOwner->InsertRecord(anchor);
        FKeepLast = cxNoRecordIndex;
        // With an anchor of 3 the new record goes in at 3, and the record that was there is now 4.
        FFollowing = anchor + 1;
      }
    }
    InitNewRecord(FEditingRecordIndex, groupValues);
    ResetChanging();
    // Set only after InitNewRecord has succeeded, so an exception there does not leave the
    // provider in insert state.
    FInserting = true;
  } catch (...) {
    FOwner->EndInfoUpdate();
    throw;
  }
  FOwner->EndInfoUpdate();
  FOwner->ChangeFocusedRecordIndex(FEditingRecordIndex);
  FOwner->DoAfterInsert();
}

void TcxCustomDataProvider::InitNewRecord(int ARecordIndex, const std::vector<Variant>& AGroupValues) {
  TcxDataControllerGroups* groups = FOwner->Groups();
  // Level n takes value n, and the loop stops at the shorter of the two lists, so an empty value
  // list assigns nothing. The values are written without calling SetModified here, because Post
  // cancels an insert that was not modified.
  if (groups->GetLevelCount() > 0 && FOwner->Options().Contains(dcoAssignGroupingValues)) {
    for (int level = 0; level < groups->GetLevelCount() && level < int(AGroupValues.size()); ++level)
      AssignFieldValue(ARecordIndex, FOwner->GetItemField(groups->GetGroupingItemIndex(level)),
                       AGroupValues[size_t(level)]);
  }
  FOwner->DoNewRecord(ARecordIndex);
}

void TcxCustomDataProvider::AssignFieldValue(int ARecordIndex, TcxCustomDataField* AField,
                                             const Variant& AValue) {
  FOwner->SetValue(ARecordIndex, AField->Index(), AValue);
}

void TcxCustomDataProvider::Post() {
  // Must precede the IsModified test: bringing in the editor's value can be what marks the record
  // as modified.
  if (IsChanging()) FOwner->UpdateData();
  if (!IsInserting() || IsModified()) {
    FOwner->DoBeforePost();
    // Kept because ResetEditing clears FEditingRecordIndex before DataChanged needs it.
    int posted = FEditingRecordIndex;
    if (IsInserting() && FOwner->UseNewItemRowForEditing() && FEditingRecordIndex != cxNoRecordIndex &&
        FOwner->IsNewItemRecord(FEditingRecordIndex)) {
      // While the source appends, it may report the change back through DataChanged. The flag
      // limits that call to ResetChanging; a full ResetEditing would clear the new-item record
      // before its values are copied below. It is lowered on failure as well.
      FDataChangedLocked = FCustomDataSource != nullptr;
      try {
        FInsertedRecordIndex = FOwner->AppendRecord();
      } catch (...) {
        FDataChangedLocked = false;
        throw;
      }
      FDataChangedLocked = false;
      FOwner->AssignRecordValues(FEditingRecordIndex, FInsertedRecordIndex);
      posted = FInsertedRecordIndex;
    }
    ResetEditing();
    FOwner->DataChanged(dcRecord, -1, posted);
    FOwner->DoAfterPost();
  } else {
    Cancel();
    FOwner->DataChanged(dcRecord, -1, -1);
  }
}

// Brings in the editor's value but leaves the record in edit state, unlike Post.
void TcxCustomDataProvider::PostEditingData() {
  if (IsChanging()) FOwner->UpdateData();
  ResetChanging();
}

// An insert is undone by deleting the new record, and an edit by copying the saved values back.
// When the data set was open no copy was made, so FSavedRecordIndex is 0 and nothing is restored
// here.
void TcxCustomDataProvider::Cancel() {
  FOwner->DoBeforeCancel();
  FOwner->BeginInfoUpdate();
  try {
    int editing = FEditingRecordIndex;
    // Internal records (negative) count as below the record count.
    bool valid = editing != cxNoRecordIndex && (editing < FOwner->GetRecordCount() || FOwner->IsNewItemRecord(editing));
    if (valid) {
      if (IsInserting()) {
        int focused = FOwner->GetFocusedRecordIndex();
        FOwner->DeleteRecord(editing);
        // Deleting the last record leaves the focus past the end: with 5 records and index 4
        // focused, the count drops to 4 and the focus moves to 3.
        if (focused >= FOwner->GetRecordCount()) FOwner->ChangeFocusedRecordIndex(focused - 1);
      } else if (FSavedRecordIndex != 0) {
        FOwner->AssignRecordValues(FSavedRecordIndex, editing);
      }
    }
  } catch (...) {
    // A second failure is swallowed here so that EndInfoUpdate still runs and the first exception
    // is the one passed on.
    try {
      ResetEditing();
    } catch (...) {
    }
    FOwner->EndInfoUpdate();
    throw;
  }
  // Comes after the restore above, because it frees the saved record.
  ResetEditing();
  FOwner->EndInfoUpdate();
  FOwner->DoAfterCancel();
}

void TcxCustomDataProvider::ResetEditing() {
  // Tested before the index is reset below, since afterwards nothing would tell that the new-item
  // record was being edited.
  if (FEditingRecordIndex != cxNoRecordIndex && FOwner->IsNewItemRecord(FEditingRecordIndex) &&
      FEditingRecordIndex < 0)
    FOwner->ClearNewItemRecord();
  FEditingRecordIndex = FKeepLast = FFollowing = cxNoRecordIndex;
  FInserting = false;
  ResetChanging();
  ResetModified();
  FreeSavedRecord();
}

Variant TcxCustomDataProvider::GetEditValue(int ARecordIndex, TcxCustomDataField* AField, int) {
  if (ARecordIndex == cxNoRecordIndex) throw EcxInvalidDataControllerOperation(cxSDataRecordIndexError);
  return FOwner->GetValueByField(ARecordIndex, AField);
}

bool TcxCustomDataProvider::SetEditValue(int ARecordIndex, TcxCustomDataField* AField,
                                         const Variant& AValue, int AValueSource) {
  // Empty text typed into an editor means no value and is stored as null; an empty string from
  // another value source is stored as it is.
  if (AValueSource == evsText && VarToStr(AValue).empty())
    FOwner->SetValue(ARecordIndex, AField->Index(), Null());
  else
    FOwner->SetValue(ARecordIndex, AField->Index(), AValue);
  SetModified();
  return true;
}

// Returns the index that the deleted record had, or -1 when no row is focused or the row has no
// ordinary record.
int TcxCustomDataProvider::Delete() {
  int row = FOwner->GetFocusedRowIndex();
  if (row == -1) return -1;
  int r = FOwner->GetRowInfo(row).RecordIndex;
  if (r < 0) return -1;
  FOwner->DoBeforeDelete(r);
  bool keep = FOwner->IsProviderMode();
  if (keep) FOwner->BeginKeepState();
  try {
    FOwner->DeleteRecord(r);
    FOwner->CorrectFocusAfterDelete();
  } catch (...) {
    if (keep) FOwner->EndKeepState();
    throw;
  }
  if (keep) FOwner->EndKeepState();
  FOwner->DoAfterDelete();
  return r;
}

// Expects ascending indexes without duplicates, as DeleteSelection prepares them, and works from
// the end so that a deletion does not shift those still to come. For 2 and 5, deleting 2 first
// would move record 5 to 4.
void TcxCustomDataProvider::DeleteRecords(const std::vector<int>& ARecordIndexes) {
  bool keep = FOwner->IsProviderMode();
  if (keep) FOwner->BeginKeepState();
  try {
    FOwner->BeginUpdate();
    try {
      for (int i = int(ARecordIndexes.size()) - 1; i >= 0; --i) {
        int r = ARecordIndexes[size_t(i)];
        FOwner->DoBeforeDelete(r);
        FOwner->DeleteRecord(r);
        FOwner->DoAfterDelete();
      }
    } catch (...) {
      FOwner->EndUpdate();
      throw;
    }
    FOwner->EndUpdate();
    // Inside an outer update lock the focus is not corrected here.
    if (FOwner->GetLockCount() == 0) FOwner->CorrectFocusAfterDelete();
  } catch (...) {
    if (keep) FOwner->EndKeepState();
    throw;
  }
  if (keep) FOwner->EndKeepState();
}

void TcxCustomDataProvider::DeleteSelection() {
  std::vector<int> records;
  int levels = FOwner->Groups()->GetLevelCount();
  for (int i = 0; i < FOwner->GetSelectedCount(); ++i) {
    int row = FOwner->GetSelectedRowIndex(i);
    if (row < 0 || row >= FOwner->GetRowCount()) continue;
    TcxRowInfo info = FOwner->GetRowInfo(row);
    // A row above the deepest level is a group row and stands for all the records under it.
    if (info.Level < levels)
      FOwner->Groups()->LoadRecordIndexesByRowIndex(records, row);
    else
      records.push_back(info.RecordIndex);
  }
  // A group and one of its own records can both be selected, so duplicates must go, and unique
  // only finds them when sorted. For example 7, 3, -1, 3 ends up as 3, 7; negative indexes are
  // internal records and are not deleted.
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  records.erase(std::remove_if(records.begin(), records.end(), [](int r) { return r < 0; }), records.end());
  DeleteRecords(records);
  FOwner->ClearSelection();
}

int TcxCustomDataProvider::AppendDataSourceRecord() {
  TcxExternalRecordSource* s = Source();
  if (!s) return -1;
  TcxDataRecordHandle h = s->AppendRecord();
  // The source may have added the record to the storage itself during the call, so a new one is
  // made only if the handle is not found.
  int index = s->RecordIndexOfHandle(h);
  return index != -1 ? index : s->AddRecordHandle(h);
}

void TcxCustomDataProvider::DeleteFromDataSource(int ARecordIndex) {
  if (TcxExternalRecordSource* s = Source()) s->DeleteRecord(s->RecordHandle(ARecordIndex));
}

bool TcxCustomDataProvider::GetDetailHasChildren(int ARecordIndex, int ARelationIndex) {
  TcxExternalRecordSource* s = Source();
  return s ? s->GetDetailHasChildren(ARecordIndex, ARelationIndex) : false;
}

String TcxCustomDataProvider::GetDisplayText(int ARecordIndex, TcxCustomDataField* AField) {
  TcxExternalRecordSource* s = Source();
  if (!s) return String();
  return s->GetDisplayText(s->RecordHandle(ARecordIndex), s->GetItemHandle(AField->Index()));
}

String TcxCustomDataProvider::GetGridModeDisplayText(int, TcxCustomDataField*) { return String(); }

Variant TcxCustomDataProvider::GetGridModeValue(int, TcxCustomDataField*) { return Null(); }

Variant TcxCustomDataProvider::GetDataSourceRecordKey(int ARecordIndex) {
  TcxExternalRecordSource* s = Source();
  return s ? s->GetRecordKey(s->RecordHandle(ARecordIndex)) : Null();
}

Variant TcxCustomDataProvider::GetValue(int ARecordIndex, TcxCustomDataField* AField) {
  TcxExternalRecordSource* s = Source();
  if (!s) return Null();
  return s->GetValue(s->RecordHandle(ARecordIndex), s->GetItemHandle(AField->Index()));
}

std::unique_ptr<TcxValueDefReader> TcxCustomDataProvider::CreateValueDefReader() {
  return std::make_unique<TcxValueDefReader>();
}

int TcxCustomDataProvider::InsertDataSourceRecord(int ARecordIndex) {
  TcxExternalRecordSource* s = Source();
  if (!s) return -1;
  // Inserting needs both a source that allows it and an existing record to insert before. With 10
  // records, index 10 has no such record and is appended.
  TcxDataRecordHandle h = s->CanInsert() && ARecordIndex < FOwner->GetRecordCount()
                              ? s->InsertRecord(s->RecordHandle(ARecordIndex))
                              : s->AppendRecord();
  int index = s->RecordIndexOfHandle(h);
  return index != -1 ? index : s->AddRecordHandle(h);
}

// Compares raw values by pointer, so no Variant is built. Two internal records are left to the
// storage; otherwise each side is read from where it lives, an internal record from the storage
// and an ordinary one from the source. A field without a definition compares as equal.
int TcxCustomDataProvider::CompareValues(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField) {
  TcxValueDef* def = AField->GetStorageDef();
  TcxDataStorage* store = FOwner->DataStorage();
  if (ARecordIndex1 < 0 && ARecordIndex2 < 0) return def ? store->CompareRecords(ARecordIndex1, ARecordIndex2, def) : 0;
  if (!def) return 0;
  auto read = [&](int r, const void*& p) -> bool {
    if (r < 0) {
      // An internal record (a locate's probe, the new-item record) holds its values by the
      // internal twin of the definition: the main one has no room in a provider's store.
      TcxValueDef* twin = store->InternalValueDefs()->FindByLinkedDef(def);
      if (!twin || !store->GetRecordBuffer(r)) return true;
      return store->GetValuePointer(r, twin, p);
    }
    TcxExternalRecordSource* s = Source();
    if (!s) return true;
    // Negated because read returns true for null, while GetRawValue returns true when there is a
    // value.
    return !s->GetRawValue(s->RecordHandle(r), s->GetItemHandle(AField->Index()), p);
  };
  const void* p1 = nullptr;
  const void* p2 = nullptr;
  bool n1 = read(ARecordIndex1, p1);
  bool n2 = read(ARecordIndex2, p2);
  return def->CompareValuePointers(n1, n2, p1, p2);
}

int TcxCustomDataProvider::CompareByDataSource(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField) {
  TcxExternalRecordSource* s = Source();
  if (!s) return 0;
  return s->CompareRecords(s->RecordHandle(ARecordIndex1), s->RecordHandle(ARecordIndex2),
                           s->GetItemHandle(AField->Index()));
}

void TcxCustomDataProvider::SetDisplayText(int, TcxCustomDataField*, const String&) {}

void TcxCustomDataProvider::SetDataSourceRecordCount(int ACount) {
  if (TcxExternalRecordSource* s = Source()) s->SetRecordCount(ACount);
}

void TcxCustomDataProvider::SetValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) {
  if (TcxExternalRecordSource* s = Source())
    s->SetValue(s->RecordHandle(ARecordIndex), s->GetItemHandle(AField->Index()), AValue);
}

void TcxCustomDataProvider::ActiveChanged(bool AActive) {
  FOwner->ActiveChanged(AActive);
  ResetChanging();
}

// The update lock holds back only the report to the controller; the editing state is reset in
// either case.
void TcxCustomDataProvider::DataChanged(TcxDataChange AKind, int AItemIndex, int ARecordIndex) {
  if (FUpdateLock == 0) FOwner->DataChanged(AKind, AItemIndex, ARecordIndex);
  if (FDataChangedLocked)
    ResetChanging();
  else
    ResetEditing();
}

void TcxCustomDataProvider::DataScrolled(int ADistance) {
  FOwner->DataScrolled(ADistance);
  ResetChanging();
}

void TcxCustomDataProvider::LayoutChanged(Word AFlags) { FOwner->LayoutChanged(AFlags); }

void TcxCustomDataProvider::SetCustomDataSource(TcxExternalRecordSource* Value) {
  if (!IsCustomDataSourceSupported() || FCustomDataSource == Value) return;
  if (FCustomDataSource && FCustomDataSource->FOwnerProvider == this) FCustomDataSource->FOwnerProvider = nullptr;
  FCustomDataSource = Value;
  // The first provider to use a source becomes its owner provider, and later ones share it without
  // replacing that link.
  if (Value && !Value->FOwnerProvider) Value->FOwnerProvider = this;
  // The storage is rebuilt when the source changes, null included, but not for an owner that is
  // being destroyed.
  if (!FOwner->IsDestroying()) FOwner->RecreateStorage();
}

int TcxCustomDataProvider::AddRecordFromDataSource(TcxDataRecordHandle AHandle) {
  TcxExternalRecordSource* s = Source();
  return s ? s->AddRecordHandle(AHandle) : -1;
}

void TcxCustomDataProvider::LoadFromDataSource() {
  if (TcxExternalRecordSource* s = Source()) s->LoadRecords();
}
