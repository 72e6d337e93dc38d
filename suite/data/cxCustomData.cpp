/*
 * Stands between the records, held in its own storage or supplied by an outside source, and a
 * control that shows them as rows. Reads and edits are routed to the provider or the storage by
 * mode and by the sign of the record index, while sorting, grouping, focus and selection are kept
 * in FDataControllerInfo. Changes gather as bits in FChanges while that object is locked and are
 * reported together once the lock count is back at zero. The parts are made in AfterConstruction
 * and cannot be used before it. Handlers may free the controller during a report, which is why
 * several methods test a reference before going on.
 */
#include "suite/data/cxCustomData.h"
#include "suite/data/cxDataTypeInfo.h"

#include <algorithm>

#include "platform/rtl/Strings.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxDataSummary.h"
#include "suite/data/cxVariants.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomDataController, TPersistent)

EcxInvalidDataControllerOperation::EcxInvalidDataControllerOperation(const TResStringRec& AResString)
    : Exception(cxGetFilterResourceString(AResString)) {}

// ---------------------------------------------------------------- small parts

TcxSelectionChangedInfo::TcxSelectionChangedInfo(int ARowIndex1, int ARowIndex2) {
  // -1 stands for no row and is dropped, as is a repeat: (4, 4) gives one entry, (-1, 7) gives
  // just 7, and (-1, -1) leaves the list empty.
  if (ARowIndex1 != -1) RowIndexes.push_back(ARowIndex1);
  if (ARowIndex2 != -1 && ARowIndex2 != ARowIndex1) RowIndexes.push_back(ARowIndex2);
}

void TcxDataControllerNotifier::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The controller frees this notifier in its own destructor, so the notice of the notifier's own
  // end is not passed back to it.
  if (AComponent == this && ComponentState().Contains(csDestroying)) return;
  if (FDataController) FDataController->RemoveNotification(AComponent);
}

// ---------------------------------------------------------------- construction

TcxCustomDataController::TcxCustomDataController(TComponent* AOwner) : FOwner(AOwner) {}

// The order matters for calls that come back here: Change and GetLockCount use FDataControllerInfo
// without a null test, so no part may report a change before that object exists.
void TcxCustomDataController::AfterConstruction() {
  TPersistent::AfterConstruction();
  FDataStorage = std::make_unique<TcxDataStorage>();
  FGroups = std::make_unique<TcxDataControllerGroups>(this);
  FFields = std::make_unique<TcxCustomDataFieldList>(this);
  FFilter = CreateFilterCriteria();
  FSearch = std::make_unique<TcxDataControllerSearch>(this);
  FSummary = CreateSummary();
  FProvider = CreateDataProvider();
  FDataControllerInfo = std::make_unique<TcxCustomDataControllerInfo>(this);
  FMasterRecordIndex = -1;
  FSavedFocusedRecordIndex = -1;
  ResetDataChangeInfo();
  FNotifier = std::make_unique<TcxDataControllerNotifier>(this);
  // The new-item record is one of the internal records, so its remembered index has to be
  // forgotten when the storage drops them.
  FDataStorage->OnClearInternalRecords = [this](TcxDataStorage*) { StorageCleared(); };
}

TcxCustomDataController::~TcxCustomDataController() {
  // Set before anything is torn down, so that IsDestroying answers true throughout: data change
  // events stay silent and a search is not cancelled through an object that is about to go.
  FDestroying = true;
  // A pattern that goes before its master leaves the relation without a pattern, and the
  // details made from it go with it, as when it is detached. Left in their master records,
  // they would still hear their data set and go only when the master next reads its records,
  // which may be from inside one of their own notices.
  if (FMasterRelation && FMasterRelation->DetailDataController() == this) {
    TcxCustomDataRelation* relation = FMasterRelation;
    relation->SetDetailDataController(nullptr);
    TcxCustomDataController* master = relation->DataController();
    TcxCustomDataController* root = master ? master->GetRootDataController() : nullptr;
    if (root && !root->IsDestroying()) root->ClearRelationDetails(relation->Item());
  }
  FNotifier.reset();
  // The records own the detail clones, which still refer to this controller's relations.
  if (FDataStorage) FDataStorage->Clear(false);
  // RemoveFieldReferences tests the relations, the info object, the summary and the filter for
  // null, which lets the fields be freed after those four. The search still exists at that point,
  // and FDestroying keeps its Cancel from being called.
  FRelations.reset();
  FDataControllerInfo.reset();
  FSummary.reset();
  FFilter.reset();
  FGroups.reset();
  FFields.reset();
  FDataStorage.reset();
  FProvider.reset();
  FSearch.reset();
  FDataChangedListeners.clear();
  // A Post further up the stack may hold a link to this controller; emptying the link tells it not
  // to touch the controller again.
  ClearListenerLinks();
}

TcxCustomDataField* TcxCustomDataController::CreateField() { return new TcxCustomDataField(FFields.get()); }

std::unique_ptr<TcxCustomDataProvider> TcxCustomDataController::CreateDataProvider() {
  return std::make_unique<TcxCustomDataProvider>(this);
}

std::unique_ptr<TcxDataSelection> TcxCustomDataController::CreateDataSelection() {
  return std::make_unique<TcxDataSelection>(this);
}

std::unique_ptr<TcxDataFilterCriteria> TcxCustomDataController::CreateFilterCriteria() {
  return std::make_unique<TcxDataFilterCriteria>(this);
}

std::unique_ptr<TcxDataSummary> TcxCustomDataController::CreateSummary() {
  return std::make_unique<TcxDataSummary>(this);
}

TcxCustomDataRelation* TcxCustomDataController::CreateRelation(TcxCustomDataRelationList* AList, TObject* AItem) {
  return new TcxCustomDataRelation(AList, AItem);
}

TClass TcxCustomDataController::GetSummaryItemClass() { return TcxDataSummaryItem::StaticClass(); }

TClass TcxCustomDataController::GetSummaryGroupItemLinkClass() {
  return TcxDataSummaryGroupItemLink::StaticClass();
}

TComponent* TcxCustomDataController::Notifier() const { return FNotifier.get(); }

void TcxCustomDataController::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDataController*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Copies the filter, the summary and the nine handlers below. Fields, records, options and the
  // other events, such as OnBeforePost, keep their values.
  FFilter->Assign(source->FFilter.get());
  FSummary->Assign(source->FSummary.get());
  OnCompare = source->OnCompare;
  OnDataChanged = source->OnDataChanged;
  OnDetailCollapsing = source->OnDetailCollapsing;
  OnDetailCollapsed = source->OnDetailCollapsed;
  OnDetailExpanding = source->OnDetailExpanding;
  OnDetailExpanded = source->OnDetailExpanded;
  OnGroupingChanged = source->OnGroupingChanged;
  OnRecordChanged = source->OnRecordChanged;
  OnSortingChanged = source->OnSortingChanged;
}

// Also true while the owner is being destroyed, which begins before this controller's own
// destructor runs.
bool TcxCustomDataController::IsDestroying() const {
  return FDestroying || (FOwner && FOwner->ComponentState().Contains(csDestroying));
}

// A controller without an owner is never loading, so its notices are not put off.
bool TcxCustomDataController::IsLoading() const {
  return FOwner && FOwner->ComponentState().Contains(csLoading);
}

void TcxCustomDataController::SetOptions(TcxDataControllerOptions Value) {
  // Options such as dcoCaseInsensitive change how records compare, so a real change has the info
  // object go over the records again; setting the same set costs nothing.
  if (FOptions == Value) return;
  FOptions = Value;
  Refresh();
}

// ---------------------------------------------------------------- items and fields

TcxCustomDataField* TcxCustomDataController::AddInternalField() {
  TcxCustomDataField* f = CreateField();
  // GetItemField counts on the item fields standing at 0 to ItemCount - 1, so the field is marked
  // internal before the list takes it in.
  f->SetInternal(true);
  FFields->AddField(f);
  return f;
}

TcxCustomDataField* TcxCustomDataController::AddField() {
  TcxCustomDataField* f = CreateField();
  FFields->AddField(f);
  return f;
}

void TcxCustomDataController::AddItem(TObject* AItem) {
  // An item has one field at most, and a second attempt raises. A null item is not tested, so
  // several fields may stand without one.
  if (AItem && FFields->FindByItem(AItem)) throw EcxInvalidDataControllerOperation(cxSDataItemExistError);
  AddField()->SetItem(AItem);
}

void TcxCustomDataController::RemoveItem(TObject* AItem) {
  TcxCustomDataField* f = FFields->FindByItem(AItem);
  if (!f) return;
  // The lock holds back the report until the field is both out of the info object and deleted, so
  // no handler meets a half-removed field. An item without a field is ignored.
  BeginInfoUpdate();
  try {
    FDataControllerInfo->RemoveField(f);
    delete f;
  } catch (...) {
    // The lock count has to come down on failure too, or reports would be held back from then on.
    EndInfoUpdate();
    throw;
  }
  EndInfoUpdate();
}

// Every part that may keep a pointer to the field drops it here. The null tests are needed because
// fields are also freed late in the destructor, when some parts have gone, and because the
// relation list is made on demand.
void TcxCustomDataController::RemoveFieldReferences(TcxCustomDataField* AField) {
  if (AField == FHandleField) FHandleField = nullptr;
  if (FRelations) FRelations->FieldRemoved(AField);
  if (FFilter) FFilter->RemoveFieldConditions(AField);
  if (FSummary) FSummary->RemoveField(AField);
  if (FDataControllerInfo) {
    // Sorting and grouping must not keep a field that is going away.
    FDataControllerInfo->SortingFieldList().RemoveField(AField);
    FDataControllerInfo->GroupingFieldList().RemoveField(AField);
    FDataControllerInfo->TotalSortingFieldList().RemoveField(AField);
    FDataControllerInfo->ExpandingInfos().RemoveField(AField);
  }
  if (AField == FIncrementalFilterField) ResetIncrementalFilter();
  if (AField == FSearchField) {
    // While the controller is destroyed nothing is left to tell about the ended search.
    if (FSearch && !FDestroying) FSearch->Cancel();
    FSearchField = nullptr;
  }
}

void TcxCustomDataController::UpdateItemIndexes() {
  for (int i = 0; i < GetItemCount(); ++i)
    if (TcxCustomDataField* f = FFields->FindByItem(GetItem(i))) f->MoveTo(i);
  Change(dccLayout);
}

TObject* TcxCustomDataController::GetItem(int AIndex) {
  CheckItemRange(AIndex);
  return FFields->GetField(AIndex)->Item();
}

int TcxCustomDataController::GetItemCount() const { return FFields->ItemCount(); }

TcxCustomDataField* TcxCustomDataController::GetItemField(int AItemIndex) const {
  CheckItemRange(AItemIndex);
  return FFields->GetField(AItemIndex);
}

// A linear search; the first item with the ID wins, and null means none.
TObject* TcxCustomDataController::FindItemByID(int AID) {
  for (int i = 0; i < GetItemCount(); ++i) {
    TObject* item = GetItem(i);
    if (GetItemID(item) == AID) return item;
  }
  return nullptr;
}

// With three items 0 to 2 pass, while -1 and 3 raise.
void TcxCustomDataController::CheckItemRange(int AItemIndex) const {
  if (AItemIndex < 0 || AItemIndex >= GetItemCount()) throw EcxInvalidDataControllerOperation(cxSDataItemIndexError);
}

void TcxCustomDataController::CheckRecordRange(int ARecordIndex) {
  // Stored records run from 0 up, and internal records have indexes below zero. That leaves 0 free
  // to mean "no new-item record" in FNewItemRecordIndex, which is why it is tested before the
  // comparison.
  bool stored = ARecordIndex >= 0 && ARecordIndex < GetRecordCount();
  bool newItem = FNewItemRecordIndex != 0 && ARecordIndex == FNewItemRecordIndex;
  if (!stored && !newItem)
    throw EcxInvalidDataControllerOperation(cxSDataRecordIndexError);
}

void TcxCustomDataController::CheckRange(int ARecordIndex, int AItemIndex) {
  CheckRecordRange(ARecordIndex);
  CheckItemRange(AItemIndex);
}

TcxValueTypeClass TcxCustomDataController::GetItemValueTypeClass(int AItemIndex) {
  return GetItemField(AItemIndex)->GetStorageTypeClass();
}

bool TcxCustomDataController::GetItemTextStored(int AItemIndex) { return GetItemField(AItemIndex)->GetTextStored(); }

void TcxCustomDataController::ChangeTextStored(int AItemIndex, bool Value) {
  CheckItemRange(AItemIndex);
  // The value in force is compared first, so that setting it again does not make the info object
  // treat the field as changed.
  if (GetItemTextStored(AItemIndex) == Value) return;
  TcxCustomDataField* f = GetItemField(AItemIndex);
  f->ChangeTextStored(Value);
  FDataControllerInfo->FieldChanged(f);
}

void TcxCustomDataController::ChangeItemForceConversion(int AItemIndex, bool Value) {
  CheckItemRange(AItemIndex);
  if (GetItemForceConversion(AItemIndex) == Value) return;
  TcxCustomDataField* f = GetItemField(AItemIndex);
  f->SetForcedConversion(Value);
  FDataControllerInfo->FieldChanged(f);
}

void TcxCustomDataController::ChangeValueTypeClass(int AItemIndex, TcxValueTypeClass Value) {
  CheckItemRange(AItemIndex);
  TcxCustomDataField* f = GetItemField(AItemIndex);
  if (f->ValueTypeClass() == Value) return;
  f->ChangeValueTypeClass(Value);
  // RecreateStorage empties the storage. An outside source can supply its records again, but the
  // controller's own records would be lost, so they are not put through it here.
  if (IsProviderMode()) RecreateStorage();
  FDataControllerInfo->FieldChanged(f);
  DoValueTypeClassChanged(AItemIndex);
}

// An internal field counts as the provider's when it refers to an item field. The reference is
// followed one step: an internal field that refers to another internal one does not count.
bool TcxCustomDataController::IsProviderDataField(TcxCustomDataField* AField) {
  if (!AField->IsInternal()) return true;
  TcxCustomDataField* ref = AField->ReferenceField();
  return ref && !ref->IsInternal();
}

// Updating one field may destroy others and shift the list, so the walk then starts over. The
// marks keep finished fields from being updated twice: if the third field's update destroys
// another, the next pass skips the marked ones and goes on with the first unmarked. Each pass
// marks at least one field before it restarts, so the loop ends.
void TcxCustomDataController::UpdateFields() {
  for (int i = 0; i < FFields->Count(); ++i) FFields->GetField(i)->SetUpdateMark(false);
  bool again = true;
  while (again) {
    again = false;
    FFields->SetFieldDestroyed(false);
    for (int i = 0; i < FFields->Count(); ++i) {
      TcxCustomDataField* f = FFields->GetField(i);
      if (f->UpdateMark()) continue;
      UpdateField(f);
      f->SetUpdateMark(true);
      if (FFields->FieldDestroyed()) {
        again = true;
        break;
      }
    }
  }
}

void TcxCustomDataController::RemoveNotification(TComponent* AComponent) {
  if (FFields) FFields->RemoveNotification(AComponent);
}

// ---------------------------------------------------------------- record access

int TcxCustomDataController::GetRecordCount() const { return FDataStorage->GetRecordCount(); }

// True when an outside record source is attached. Much of the routing below depends on it: values,
// appends and deletions then go to the provider instead of the storage.
bool TcxCustomDataController::IsProviderMode() const { return FProvider && FProvider->CustomDataSource() != nullptr; }

bool TcxCustomDataController::IsGridMode() { return FProvider->IsGridMode(); }

bool TcxCustomDataController::IsKeyNavigation() { return IsProviderMode() && FProvider->IsDataSourceKeyed(); }

TcxExternalRecordSource* TcxCustomDataController::GetExternalRecordSource() const {
  return FProvider->CustomDataSource();
}

void TcxCustomDataController::SetExternalRecordSource(TcxExternalRecordSource* Value) {
  FProvider->SetCustomDataSource(Value);
}

Variant TcxCustomDataController::GetValue(int ARecordIndex, int AItemIndex) {
  CheckRange(ARecordIndex, AItemIndex);
  return GetValueByField(ARecordIndex, GetItemField(AItemIndex));
}

String TcxCustomDataController::GetDisplayText(int ARecordIndex, int AItemIndex) {
  CheckRange(ARecordIndex, AItemIndex);
  return GetDisplayTextByField(ARecordIndex, GetItemField(AItemIndex));
}

Variant TcxCustomDataController::GetValueByField(int ARecordIndex, TcxCustomDataField* AField) {
  // A negative index names an internal record, such as the new-item record. It is held in the
  // storage even when a source supplies all the others, so it skips the provider.
  if (ARecordIndex >= 0 && IsProviderMode() && IsProviderDataField(AField))
    return FProvider->GetValue(ARecordIndex, AField);
  return GetStoredValue(ARecordIndex, AField);
}

Variant TcxCustomDataController::GetStoredValue(int ARecordIndex, TcxCustomDataField* AField) {
  // In grid mode the provider is asked for its fields' values in place of the storage. Internal
  // fields without a reference to an item field still come from the storage.
  if (IsGridMode() && IsProviderDataField(AField)) return FProvider->GetGridModeValue(ARecordIndex, AField);
  TcxValueDef* def = AField->GetStorageDef();
  // A field without a storage definition has no place for a value and reads as Null.
  if (!def) return Null();
  return FDataStorage->GetRecordValue(ARecordIndex, def);
}

String TcxCustomDataController::GetDisplayTextByField(int ARecordIndex, TcxCustomDataField* AField) {
  if (ARecordIndex >= 0 && IsProviderMode() && IsProviderDataField(AField))
    return FProvider->GetDisplayText(ARecordIndex, AField);
  return GetStoredDisplayText(ARecordIndex, AField);
}

// Follows the same route as GetStoredValue, with an empty string where that gives Null.
String TcxCustomDataController::GetStoredDisplayText(int ARecordIndex, TcxCustomDataField* AField) {
  if (IsGridMode() && IsProviderDataField(AField)) return FProvider->GetGridModeDisplayText(ARecordIndex, AField);
  TcxValueDef* def = AField->GetStorageDef();
  if (!def) return String();
  return FDataStorage->GetDisplayText(ARecordIndex, def);
}

void TcxCustomDataController::SetStoredValue(int ARecordIndex, TcxCustomDataField* AField, const Variant& AValue) {
  if (TcxValueDef* def = AField->GetStorageDef()) FDataStorage->SetRecordValue(ARecordIndex, def, AValue);
}

// Without a storage definition two records count as equal, so such a field does not affect the
// order.
int TcxCustomDataController::CompareStoredValues(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField) {
  TcxValueDef* def = AField->GetStorageDef();
  return def ? FDataStorage->CompareRecords(ARecordIndex1, ARecordIndex2, def) : 0;
}

// Grid mode returns before the range check, so there even a bad index is ignored without an error.
// Otherwise stored records go to the source when there is one, and negative indexes go to the
// storage.
void TcxCustomDataController::SetValue(int ARecordIndex, int AItemIndex, const Variant& Value) {
  if (IsGridMode()) return;
  CheckRange(ARecordIndex, AItemIndex);
  TcxCustomDataField* f = GetItemField(AItemIndex);
  if (IsProviderMode() && ARecordIndex >= 0) {
    FProvider->SetValue(ARecordIndex, f, Value);
  } else {
    TcxValueDef* def = f->GetStorageDef();
    // Nothing was stored, so no change is reported either.
    if (!def) return;
    FDataStorage->SetRecordValue(ARecordIndex, def, Value);
  }
  DataChanged(dcField, AItemIndex, ARecordIndex);
}

// The counterpart of SetValue for text, with the same routing and the same silent return in grid
// mode.
void TcxCustomDataController::SetDisplayText(int ARecordIndex, int AItemIndex, const String& Value) {
  if (IsGridMode()) return;
  CheckRange(ARecordIndex, AItemIndex);
  TcxCustomDataField* f = GetItemField(AItemIndex);
  if (IsProviderMode() && ARecordIndex >= 0) {
    FProvider->SetDisplayText(ARecordIndex, f, Value);
  } else {
    TcxValueDef* def = f->GetStorageDef();
    if (!def) return;
    FDataStorage->SetDisplayText(ARecordIndex, def, Value);
  }
  DataChanged(dcField, AItemIndex, ARecordIndex);
}

int TcxCustomDataController::AppendRecord() {
  if (IsProviderAppendMode()) return AppendProviderRecord();
  int index = IsProviderMode() ? FProvider->AppendDataSourceRecord() : FDataStorage->AppendRecord();
  // -1 for item and record says that no single one is meant. The new index goes to the caller
  // alone.
  DataChanged(dcNewRecord, -1, -1);
  return index;
}

int TcxCustomDataController::InsertRecord(int ARecordIndex) {
  // An index equal to the count is allowed and puts the record at the end: with five records 5
  // passes and 6 raises.
  if (ARecordIndex < 0 || ARecordIndex > GetRecordCount())
    throw EcxInvalidDataControllerOperation(cxSDataRecordIndexError);
  if (IsProviderAppendMode()) return AppendProviderRecord();
  int index;
  if (IsProviderMode()) {
    index = FProvider->InsertDataSourceRecord(ARecordIndex);
  } else {
    FDataStorage->InsertRecord(ARecordIndex);
    // The records from ARecordIndex on have moved up by one, so the info object has to renumber
    // what it holds before RecordInserted runs. After an insert at 2, the former record 2 is
    // record 3.
    FDataControllerInfo->RecordsRenumbered(ARecordIndex, 1);
    RecordInserted(ARecordIndex);
    index = ARecordIndex;
  }
  DataChanged(dcNewRecord, -1, -1);
  return index;
}

void TcxCustomDataController::DeleteRecord(int ARecordIndex) {
  CheckRecordRange(ARecordIndex);
  // While the provider is adding a record, deletion is reduced to removing it, with no renumbering
  // and no report.
  if (IsProviderAppendMode() && FAppendingFromProvider) {
    InternalDeleteRecord(ARecordIndex);
    return;
  }
  // The next record takes over the deleted one's number, so an edit left on that number would land
  // on the wrong record.
  if (ARecordIndex == FProvider->EditingRecordIndex()) FProvider->SetEditingRecordIndex(cxNoRecordIndex);
  if (IsProviderMode() && ARecordIndex >= 0) {
    FProvider->DeleteFromDataSource(ARecordIndex);
    return;
  }
  // The steps from here serve the controller's own storage. The storage comes first, then the info
  // object lowers the higher indexes by one, and after that selection and bookmark are checked
  // against the new numbering. When the deleted record was the new-item record, its index is
  // forgotten before the change is reported.
  FDataStorage->DeleteRecord(ARecordIndex);
  FDataControllerInfo->RecordsRenumbered(ARecordIndex, -1);
  RecordDeleted(ARecordIndex);
  CheckRecordsState(ARecordIndex);
  CheckNewItemRecord(ARecordIndex);
  DataChanged(dcDeleteRecord, -1, -1);
}

// Removes the record without telling anyone. DeleteRecord uses it while a provider append is
// running.
void TcxCustomDataController::InternalDeleteRecord(int ARecordIndex) {
  if (IsProviderMode()) FProvider->DeleteFromDataSource(ARecordIndex);
  FDataStorage->DeleteRecord(ARecordIndex);
}

void TcxCustomDataController::SetRecordCount(int Value) {
  if (IsGridMode()) return;
  // A negative count is taken as zero.
  if (Value < 0) Value = 0;
  int old = GetRecordCount();
  if (old == Value) return;
  if (IsProviderMode()) {
    FProvider->SetDataSourceRecordCount(Value);
    return;
  }
  FDataStorage->SetRecordCount(Value);
  // The storage has the last word on the count; if it did not move, there is nothing to check or
  // report.
  if (GetRecordCount() == old) return;
  CheckRecordsState(-1);
  CorrectEditingRecord(-1);
  DataChanged(Value > old ? dcNewRecord : dcDeleteRecord, -1, -1);
}

void TcxCustomDataController::CorrectEditingRecord(int ARecordIndex) {
  int editing = FProvider->EditingRecordIndex();
  if (editing == cxNoRecordIndex) return;
  // With -1 the edit survives if its record is still within the count: an edit on record 5 is
  // reset when the count falls to 3 and kept when it falls to 6. With a real index the edited
  // record must also lie before it. An internal record, being negative, passes both tests.
  bool keep = (ARecordIndex < 0 || editing < ARecordIndex) && editing < GetRecordCount();
  if (!keep)
    FProvider->ResetEditing();
  else
    FProvider->RecordDeleted(ARecordIndex);
}

void TcxCustomDataController::CheckNewItemRecord(int ARecordIndex) {
  if (FNewItemRecordIndex != 0 && FNewItemRecordIndex == ARecordIndex) FNewItemRecordIndex = 0;
}

// Selection and bookmark both refer to records, so both are checked whenever records may have
// gone. ARecordIndex names a record just deleted, or is -1 when no single one is meant.
void TcxCustomDataController::CheckRecordsState(int ARecordIndex) {
  FDataControllerInfo->CheckSelectedRecords();
  CheckSavedFocusedRecord(ARecordIndex);
}

Variant TcxCustomDataController::GetKeyValue(int ARecordIndex, const std::vector<TcxCustomDataField*>& AFields) {
  // The result has three shapes: without fields the source's own record key, or Null when there is
  // no source; with one field its plain value; with several a variant array numbered from 0, in
  // the order of AFields.
  if (AFields.empty()) return IsProviderMode() ? FProvider->GetDataSourceRecordKey(ARecordIndex) : Null();
  if (AFields.size() == 1) return GetValueByField(ARecordIndex, AFields[0]);
  Variant result = VarArrayCreate({0, int(AFields.size()) - 1}, varVariant);
  for (size_t i = 0; i < AFields.size(); ++i) result.PutElement(int(i), GetValueByField(ARecordIndex, AFields[i]));
  return result;
}

std::vector<Variant> TcxCustomDataController::GetGroupingValues(int ARecordIndex) {
  int levels = FGroups->GetLevelCount();
  // The result has one entry for each grouping level even when the record index is out of range;
  // the entries are then Null.
  std::vector<Variant> values(size_t(levels), Null());
  if (ARecordIndex >= 0 && ARecordIndex < GetRecordCount())
    for (int i = 0; i < levels; ++i)
      values[size_t(i)] = GetGroupingValue(ARecordIndex, GetItemField(FGroups->GetGroupingItemIndex(i)));
  return values;
}

void TcxCustomDataController::AssignRecordValues(int ASourceRecordIndex, int ADestRecordIndex) {
  TcxValueDefRecordReader reader(this, ASourceRecordIndex);
  // A stored record of an outside source is written to that source field by field; any other
  // target, the new-item record included, is loaded straight into the storage.
  if (IsProviderMode() && ADestRecordIndex >= 0) {
    FDataStorage->EnumValueDefs(ASourceRecordIndex, [&](TcxValueDef* def) {
      SaveValueToSource(def, ASourceRecordIndex, ADestRecordIndex);
    });
  } else {
    FDataStorage->LoadRecord(ADestRecordIndex, &reader, true);
  }
  // Filling an internal record is preparation and is not reported as a change.
  if (ADestRecordIndex >= 0) DataChanged(dcRecord, -1, -1);
}

void TcxCustomDataController::SaveValueToSource(TcxValueDef* ADef, int ASourceRecordIndex, int ADestRecordIndex) {
  auto* f = static_cast<TcxCustomDataField*>(ADef->GetLink());
  // Internal fields do not exist in the source, so they are passed over.
  if (!f || f->IsInternal()) return;
  FProvider->SetValue(ADestRecordIndex, f, GetStoredValue(ASourceRecordIndex, f));
  // The text is sent on its own just where the definition keeps one apart from its value.
  if (ADef->HasStoredText()) FProvider->SetDisplayText(ADestRecordIndex, f, GetStoredDisplayText(ASourceRecordIndex, f));
}

// Does not report the new record; that is left to the caller, as in AppendProviderRecord, so that
// several can be added before one notice.
int TcxCustomDataController::AddRecordFromReader(TcxValueDefReader* AReader) {
  int index = FDataStorage->AppendRecord();
  FDataStorage->LoadRecord(index, AReader, true);
  RecordFetched(index);
  return index;
}

void TcxCustomDataController::RecordFetched(int ARecordIndex) { FProvider->RecordFetched(ARecordIndex); }

int TcxCustomDataController::AppendProviderRecord() {
  // While the flag is up in append mode, DeleteRecord takes its short path and LoadStorage does
  // not clear the records collected so far. It has to fall on both ways out.
  FAppendingFromProvider = true;
  int index = -1;
  try {
    if (!IsProviderMode()) {
      std::unique_ptr<TcxValueDefReader> reader = FProvider->CreateValueDefReader();
      index = AddRecordFromReader(reader.get());
      DataChanged(dcNewRecord, -1, -1);
    } else {
      index = FProvider->AddRecordFromDataSource(GetExternalRecordSource()->AppendRecord());
    }
  } catch (...) {
    FAppendingFromProvider = false;
    throw;
  }
  FAppendingFromProvider = false;
  return index;
}

int TcxCustomDataController::GetNewItemRecordIndex() {
  // Allocated on first use and then kept, so repeated calls return the same record until it is
  // cleared.
  if (FNewItemRecordIndex == 0) FNewItemRecordIndex = FDataStorage->AllocateInternalRecord();
  return FNewItemRecordIndex;
}

void TcxCustomDataController::ClearNewItemRecord() {
  if (FNewItemRecordIndex == 0) return;
  int index = FNewItemRecordIndex;
  // The index is forgotten before the record is deleted, so calls made during the deletion no
  // longer take it for the new-item record.
  FNewItemRecordIndex = 0;
  // Internal index -3 stands for slot 3. If the storage has fewer slots by now, the record is
  // already gone and there is nothing to delete.
  if (-index <= FDataStorage->InternalRecordSlotCount()) FDataStorage->DeleteRecord(index);
}

int TcxCustomDataController::GetFilteredRecordCount() const { return FDataControllerInfo->GetRecordListCount(); }

int TcxCustomDataController::GetFilteredRecordIndex(int Index) const {
  return FDataControllerInfo->GetRecordListItem(Index);
}

int TcxCustomDataController::GetFilteredIndexByRecordIndex(int ARecordIndex) const {
  return FDataControllerInfo->IndexOfRecord(ARecordIndex);
}

namespace {
// A group row below the grouping depth shows the value of its level's grouping item.
int RowItem(TcxCustomDataController* dc, const TcxRowInfo& AInfo, int AItemIndex) {
  // Grouped by item 2 alone, a row at level 0 shows item 2 whichever item was asked for, while a
  // row at level 1 is a data row and shows the item itself. The new-item record belongs to no
  // group and keeps the item asked for.
  if (AInfo.Level < dc->Groups()->GetLevelCount() && !dc->IsNewItemRecord(AInfo.RecordIndex))
    return dc->Groups()->GetGroupingItemIndex(AInfo.Level);
  return AItemIndex;
}
}  // namespace

Variant TcxCustomDataController::GetRowValue(const TcxRowInfo& ARowInfo, int AItemIndex) {
  return GetValue(ARowInfo.RecordIndex, RowItem(this, ARowInfo, AItemIndex));
}

String TcxCustomDataController::GetRowDisplayText(const TcxRowInfo& ARowInfo, int AItemIndex) {
  return GetDisplayText(ARowInfo.RecordIndex, RowItem(this, ARowInfo, AItemIndex));
}

// Locates may nest, and each call needs its own EndLocate. The count falls after the provider has
// finished, so calls made from there still see the locate running.
void TcxCustomDataController::BeginLocate() {
  ++FLocateCount;
  FProvider->BeginLocate();
}

void TcxCustomDataController::EndLocate() {
  FProvider->EndLocate();
  --FLocateCount;
}

void TcxCustomDataController::SetFilter(TcxDataFilterCriteria* Value) { FFilter->Assign(Value); }

void TcxCustomDataController::SetSummary(TcxDataSummary* Value) { FSummary->Assign(Value); }

TcxCustomDataRelationList* TcxCustomDataController::GetRelations() {
  // Made on first request, so FRelations stays null for controllers that never need details, and
  // code that reads the member directly has to test it.
  if (!FRelations) FRelations = std::make_unique<TcxCustomDataRelationList>(this);
  return FRelations.get();
}

int TcxCustomDataController::GetLockCount() const { return FDataControllerInfo->LockCount(); }

// ---------------------------------------------------------------- loading

void TcxCustomDataController::ActiveChanged(bool AActive) {
  FActive = AActive;
  ApplyActiveState(FProvider->IsActive());
  if (TcxCustomDataController* master = GetMasterDataController()) master->ResetDetailHasChildren();
}

void TcxCustomDataController::ApplyActiveState(bool AActive) {
  // A refresh can cause another activity notice; taking it up would start a load inside the load.
  if (FInActiveChange) return;
  // Under a lock the load is put off: RefreshData sees the flag and skips LoadStorage, and
  // CheckChange calls LayoutChanged again once the lock count is zero.
  if (GetLockCount() > 0) FActiveChangeDeferred = true;
  if (CanUpdateData()) RefreshData(AActive);
}

// The argument plays no part here; each call applies the provider's present state again.
void TcxCustomDataController::LayoutChanged(Word) { ApplyActiveState(FProvider->IsActive()); }

void TcxCustomDataController::RefreshData(bool AActive) {
  BeginInfoUpdate();
  FInActiveChange = true;
  try {
    if (CanUpdateData()) {
      // Fields are updated when the source is open or can at least describe its fields, but not in
      // the middle of a grid-mode insert.
      if ((AActive || FProvider->HasFieldStructure()) &&
          !(FProvider->IsGridModeInserting() && (GetEditState() & dceInsert)))
        UpdateFields();
      if (!FActiveChangeDeferred) LoadStorage();
    }
    FDataControllerInfo->RecordsChanged();
  } catch (...) {
    FInActiveChange = false;
    FStructureChanged = false;
    EndInfoUpdate();
    throw;
  }
  // The flags fall before the lock is released, because EndInfoUpdate may report changes and a
  // handler that changes the active state then must not be ignored.
  FInActiveChange = false;
  FStructureChanged = false;
  EndInfoUpdate();
}

void TcxCustomDataController::LoadStorage() {
  // Records arriving one by one from an appending provider are the content being built, so the
  // storage is not cleared under them.
  if (!(IsProviderAppendMode() && FAppendingFromProvider)) FDataStorage->Clear(FProvider->DataChangedLocked());
  if (FProvider->IsActive() && !IsProviderAppendMode()) {
    // A pattern reads no records, but the checks and the report below still run for it.
    if (!IsPattern()) FullLoad();
    FReloading = true;
    try {
      CheckRecordsState(-1);
    } catch (...) {
      FReloading = false;
      throw;
    }
    // Lowered before the focus is updated, so focus handling does not count as part of the reload.
    FReloading = false;
    UpdateFocused();
  }
  Change(dccData);
  AfterLoadStorage();
}

void TcxCustomDataController::FullLoad() {
  if (IsGridMode()) {
    // In grid mode no records are read here; the load bracket just surrounds the new buffer count.
    FDataStorage->BeginLoad();
    FProvider->UpdateGridModeBufferCount();
    FDataStorage->EndLoad();
    return;
  }
  FProvider->BeginUpdateData();
  try {
    // Reading the whole set moves the source's cursor, so its place is saved first and restored
    // after the storage has finished loading.
    FProvider->SavePosition();
    FProvider->First();
    // Going to the first record may have made the provider rebuild its fields. The controller's
    // fields have to match before any value is read into them.
    if (FProvider->FieldsRecreated()) UpdateFields();
    FDataStorage->BeginLoad();
    try {
      if (IsProviderMode()) {
        FProvider->LoadFromDataSource();
      } else {
        // One reader serves every record. It reads whichever record the provider stands on, so
        // Next has to come after the load and the fetch notice.
        std::unique_ptr<TcxValueDefReader> reader = FProvider->CreateValueDefReader();
        while (!FProvider->IsEOF()) {
          int index = FDataStorage->AppendRecord();
          FDataStorage->LoadRecord(index, reader.get(), true);
          RecordFetched(index);
          FProvider->Next();
        }
      }
    } catch (...) {
      // Each bracket is closed on failure as well: the storage's load here, the provider's update
      // in the outer handler.
      FDataStorage->EndLoad();
      throw;
    }
    FDataStorage->EndLoad();
    FRecordsLoaded = true;
    FProvider->RestorePosition();
  } catch (...) {
    FProvider->EndUpdateData();
    throw;
  }
  FProvider->EndUpdateData();
}

void TcxCustomDataController::AfterLoadStorage() {
  if (GetDetailMode() == 2) Change(dccUpdateDetail);
  CheckPendingUpdates();
}

void TcxCustomDataController::RecreateStorage() {
  BeginInfoUpdate();
  try {
    // An edit refers to a record that the next line removes, so it ends first; the bookmark and
    // the selection follow for the same reason.
    FProvider->ResetEditing();
    FDataStorage->Clear(false);
    ClearSavedFocusedRecord();
    CheckRecordsState(-1);
    FDataStorage->SetStoredValuesOnly(IsProviderMode() || IsGridMode());
    if (!IsProviderMode()) {
      // This internal large-integer field exists exactly while an outside source is attached: it
      // is deleted when the source has gone and added when one arrives.
      if (FHandleField) delete FHandleField;  // its removal clears the reference
    } else if (!FHandleField) {
      TcxCustomDataField* f = AddInternalField();
      f->ChangeValueTypeClass(TcxLargeIntValueType);
      FHandleField = f;
    }
    FStructureChanged = true;
    // The lock held here delays the reading. ApplyActiveState marks it as deferred, and it runs
    // from CheckChange after the outermost EndInfoUpdate.
    LayoutChanged(2);
  } catch (...) {
    EndInfoUpdate();
    throw;
  }
  EndInfoUpdate();
}

void TcxCustomDataController::CheckGridModeChange() {
  // Grouping can move the provider into or out of grid mode. What the storage holds differs
  // between the two, so it is rebuilt, but just when the mode really changed.
  bool before = FProvider->IsGridMode();
  FProvider->SetGrouped(FGroups->GetLevelCount() > 0);
  if (FProvider->IsGridMode() != before) RecreateStorage();
}

void TcxCustomDataController::StorageCleared() {
  if (FProvider) FProvider->FreeSavedRecord();
  // GetNewItemRecordIndex then allocates a fresh record the next time one is wanted.
  FNewItemRecordIndex = 0;
}

// Has to be paired with EndFullUpdate, which undoes the three steps in reverse order before focus
// and rows are brought up to date.
void TcxCustomDataController::BeginFullUpdate() {
  FProvider->BeginUpdateData();
  FProvider->SavePosition();
  FDataStorage->BeginLoad();
}

void TcxCustomDataController::EndFullUpdate() {
  FDataStorage->EndLoad();
  FProvider->RestorePosition();
  FProvider->EndUpdateData();
  UpdateFocused();
  FDataControllerInfo->RecordsChanged();
}

void TcxCustomDataController::UpdateFocused() {
  // The data set a focus move is locating: that move sets the focus itself. A locate held
  // for longer (a dropped-down lookup list) lets the focus follow the data set meanwhile.
  if (FProvider->LocateCount() > 0 && FDataControllerInfo->IsFocusing()) return;
  // The new-item row keeps the focus while a data set's cursor moves under it: a cancelled
  // insert returns the cursor to the record it started from.
  if (GetNewItemRowFocused() && !FProvider->IsInserting()) return;
  FDataControllerInfo->FocusedRecordChanged();
}

void TcxCustomDataController::Refresh() {
  // The lock makes reports wait until the info object has finished with the records.
  BeginInfoUpdate();
  try {
    FDataControllerInfo->RecordsChanged();
  } catch (...) {
    EndInfoUpdate();
    throw;
  }
  EndInfoUpdate();
}

void TcxCustomDataController::ResetAndRefresh() {
  // The edit is dropped while its row still has the old position. The remembered selection is
  // renewed last, so that the next selection notice names rows by their new numbers.
  Cancel();
  Refresh();
  CheckSavedFocusedRecord(-1);
  UpdatePrevSelection();
}

void TcxCustomDataController::SummaryChanged(bool ARedrawOnly) { FDataControllerInfo->SummaryChanged(ARedrawOnly); }

void TcxCustomDataController::Loaded() {
  // Sends what was held back while the owner was loading: however many changes came in, one data
  // notice goes out.
  if (FDataChangedPending) DoDataChanged();
  if (FAfterSummaryPending) FSummary->DoAfterSummary();
}

int TcxCustomDataController::GetSyncRecordIndex() {
  // With an open data set in sync mode its cursor decides; otherwise the record focused in the
  // info object counts.
  if (FProvider->IsDataSetOpen() && FProvider->IsSyncMode()) return FProvider->GetFocusedRecordIndex();
  return FDataControllerInfo->GetFocusedRecordIndex();
}

// ---------------------------------------------------------------- comparison

bool TcxCustomDataController::NeedValueConversion(TcxCustomDataField* AField) {
  // A compare mode other than 0 settles the matter: positive always converts, negative never does.
  // At 0 any one of the conditions below is enough.
  int mode = AField->CompareMode();
  if (mode != 0) return mode > 0;
  return AField->ForcedConversion() || IsStringCompareField(AField) || IsSortByDisplayTextField(AField) ||
         (IsProviderMode() && !GetExternalRecordSource()->CanCompareRawValues());
}

bool TcxCustomDataController::IsStringCompareField(TcxCustomDataField* AField) {
  // Without either text option strings need no special treatment, so the stored values can be
  // compared directly.
  if (!FOptions.Contains(dcoAnsiSort) && !FOptions.Contains(dcoCaseInsensitive)) return false;
  TcxValueTypeClass t = AField->GetStorageTypeClass();
  return t && t->IsText();
}

bool TcxCustomDataController::IsSortByDisplayTextField(TcxCustomDataField* AField) {
  // An internal field belongs to no item and so has no setting for sorting by text.
  if (AField->IsInternal() || FDisplayTextSortOff) return false;
  int index = AField->Index();
  if (index < 0 || index >= GetItemCount()) return false;
  return GetItemSortByDisplayText(index, FOptions.Contains(dcoSortByDisplayText));
}

bool TcxCustomDataController::IsTextSortItem(int AItemIndex) {
  if (GetItemSortByDisplayText(AItemIndex, true)) return true;
  TcxValueTypeClass t = GetItemField(AItemIndex)->GetStorageTypeClass();
  return FOptions.Contains(dcoAnsiSort) && t && t->IsText();
}

Variant TcxCustomDataController::GetSortingValue(int ARecordIndex, TcxCustomDataField* AField) {
  // Mode 2 orders by display text. Internal fields and records with negative indexes take the
  // by-field text, since GetDisplayText wants an item index.
  if (AField->CompareMode() == 2) {
    // An item's text as the controller gives it: a view may show a value by another text.
    const int I = AField->Index();
    if (!AField->IsInternal() && I >= 0 && I < GetItemCount() && ARecordIndex >= 0)
      return Variant(GetDisplayText(ARecordIndex, I));
    return Variant(GetDisplayTextByField(ARecordIndex, AField));
  }
  return GetValueByField(ARecordIndex, AField);
}

int TcxCustomDataController::CompareRecordsByField(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField,
                                                   TcxDataSortOrder AOrder) {
  int r = CompareByField(ARecordIndex1, ARecordIndex2, AField);
  // Only descending order turns the sign, so soNone compares like ascending.
  return AOrder == soDescending ? -r : r;
}

int TcxCustomDataController::CompareByField(int ARecordIndex1, int ARecordIndex2, TcxCustomDataField* AField) {
  // The route over variants is slower and is taken for a handler or a needed conversion. Otherwise
  // the provider or the storage compares the values in place.
  if ((OnCompare && !AField->IsInternal()) || NeedValueConversion(AField)) {
    // The source may compare by itself when no handler is set and both records are its own;
    // internal records are unknown to it.
    if (IsProviderMode() && !OnCompare && GetExternalRecordSource()->CanCompareRecords() && ARecordIndex1 >= 0 &&
        ARecordIndex2 >= 0)
      return FProvider->CompareByDataSource(ARecordIndex1, ARecordIndex2, AField);
    Variant v1 = GetSortingValue(ARecordIndex1, AField);
    Variant v2 = GetSortingValue(ARecordIndex2, AField);
    if (OnCompare) {
      // A handler that leaves compare alone declares the two records equal.
      int compare = 0;
      OnCompare(this, ARecordIndex1, ARecordIndex2, AField->Index(), v1, v2, compare);
      return compare;
    }
    // The text options apply when both values are strings. Mixed values, and strings with neither
    // option set, fall through to cxVarCompare.
    if (VarIsStr(v1) && VarIsStr(v2)) {
      String s1 = VarToStr(v1), s2 = VarToStr(v2);
      bool ansi = FOptions.Contains(dcoAnsiSort), insensitive = FOptions.Contains(dcoCaseInsensitive);
      if (ansi && insensitive) return AnsiCompareText(s1, s2);
      if (ansi) return AnsiCompareStr(s1, s2);
      // Folding both sides first makes "abc" and "ABC" equal while the order stays by character
      // code.
      if (insensitive) return CompareStr(AnsiUpperCase(s1), AnsiUpperCase(s2));
    }
    return cxVarCompare(v1, v2);
  }
  TcxValueDef* def = AField->GetStorageDef();
  if (!def) return 0;
  if (IsProviderMode()) return FProvider->CompareValues(ARecordIndex1, ARecordIndex2, AField);
  return FDataStorage->CompareRecords(ARecordIndex1, ARecordIndex2, def);
}

// ---------------------------------------------------------------- change batches and reports

void TcxCustomDataController::BeginInfoUpdate() { FDataControllerInfo->BeginUpdate(); }

void TcxCustomDataController::EndInfoUpdate() {
  FDataControllerInfo->EndUpdate();
  // An inner unlock finds the count still above zero and returns, so nested updates are reported
  // at the outermost one.
  CheckChange();
}

void TcxCustomDataController::Change(Word AChanges) {
  // Bits are merged, so any number of dccData changes under one lock gives a single notice.
  FChanges |= AChanges;
  CheckChange();
}

void TcxCustomDataController::CheckChange() {
  if (FChanges == 0 || GetLockCount() > 0) return;
  if (FActiveChangeDeferred) {
    // The flag falls before the call, because the reload passes through CheckChange again and
    // would otherwise start over. Changes the reload adds are then reported with those already
    // waiting.
    FActiveChangeDeferred = false;
    LayoutChanged(0);
  }
  ReportChanges();
}

void TcxCustomDataController::ResetDataChangeInfo() {
  FDataChangeKind = dcTotal;
  FDataChangeItemIndex = -1;
  FDataChangeRecordIndex = -1;
}

void TcxCustomDataController::SetDataChangeInfo(TcxDataChange AKind, int AItemIndex, int ARecordIndex) {
  FDataChangeKind = AKind;
  FDataChangeItemIndex = AItemIndex;
  FDataChangeRecordIndex = ARecordIndex;
}

bool TcxCustomDataController::IsMergedRecord(int ARecordIndex) {
  // -1 stands for no record, yet it is also the index of the first internal slot. When the
  // new-item row is in use and its record has that index, -1 counts as a real record.
  return ARecordIndex != -1 || (FUseNewItemRowForEditing && ARecordIndex == FNewItemRecordIndex);
}

void TcxCustomDataController::DataChanged(TcxDataChange AKind, int AItemIndex, int ARecordIndex) {
  int item = AItemIndex;
  // Merges this change with the ones already waiting. Field 2 of record 7 is first noted as
  // dcField; field 3 of the same record widens it to dcRecord with no item; a change to record 8
  // after that makes it dcTotal.
  if (IsMergedRecord(FDataChangeRecordIndex) && ARecordIndex != FDataChangeRecordIndex) {
    FDataChangeKind = dcTotal;
  } else if (AKind != dcField || FDataChangeItemIndex == -1 || AItemIndex == FDataChangeItemIndex) {
    FDataChangeKind = AKind;
  } else {
    FDataChangeKind = dcRecord;
    item = -1;
  }
  FDataChangeItemIndex = item;
  FDataChangeRecordIndex = ARecordIndex;
  if (AKind == dcTotal) {
    // A total change reads the records again; the smaller kinds just have the info object work
    // through those it has.
    RefreshData(false);
  } else {
    // Rows may shift when a record comes or goes, so the info object is told about the focus
    // before it handles the records.
    if (AKind == dcNewRecord || AKind == dcDeleteRecord) FDataControllerInfo->FocusedRowChanged(false);
    FDataControllerInfo->RecordsChanged();
  }
  // A master hears of the change after the edit, not during it, so typing in a detail does not
  // reset its state each time.
  if (TcxCustomDataController* master = GetMasterDataController())
    if (!(GetEditState() & (dceInsert | dceEdit))) master->ResetDetailHasChildren();
}

void TcxCustomDataController::UpdateControl(TcxUpdateControlInfo* AInfo) {
  if (OnUpdateControl) OnUpdateControl(AInfo);
}

void TcxCustomDataController::SendUpdateInfo(TcxUpdateControlInfo* AInfo) {
  // Takes ownership: the info is freed when the handler returns or throws, so a handler must not
  // keep the pointer.
  std::unique_ptr<TcxUpdateControlInfo> info(AInfo);
  UpdateControl(info.get());
}

void TcxCustomDataController::ReportChanges() {
  Word flags = FChanges;
  // Cleared before the first notice, so changes made by a handler gather as a new batch and are
  // not wiped at the end of this one.
  FChanges = 0;
  // The control's handlers may free the control, this controller with it (a window that
  // closes when the focus moves): the notices stop there.
  TObjectRef Alive = this;
  // One of these three is sent at most. A data change includes a layout change, and that in turn
  // includes the update of a single record.
  if (flags & dccData)
    NotifyDataChanged();
  else if (flags & (dccLayout | dccDetail | dccSummary))
    SendUpdateInfo(new TcxLayoutChangedInfo);
  else if (flags & dccUpdateRecord)
    SendUpdateInfo(new TcxUpdateRecordInfo(GetFocusedRecordIndex()));
  if (!Alive) return;
  if (flags & dccFocus) NotifyFocusedChanged();
  if (!Alive) return;
  if (flags & dccSelection) NotifySelectionChanged();
  if (!Alive) return;
  if (flags & dccSearch) SendUpdateInfo(new TcxSearchChangedInfo);
  if (!Alive) return;
  if (flags & dccBookmark) SendUpdateInfo(new TcxBookmarkChangedInfo);
  if (!Alive) return;
  // While the owner reads its stored properties, sorting and grouping are being set up and not
  // changed by a user, so their events stay silent.
  bool reading = FOwner && FOwner->ComponentState().Contains(csReading);
  if ((flags & dccGrouping) && !reading && OnGroupingChanged) OnGroupingChanged(this);
  if ((flags & dccSorting) && !reading && OnSortingChanged && !FInSortingEvent) {
    // A handler that sorts again would otherwise be called from within itself without end.
    FInSortingEvent = true;
    try {
      OnSortingChanged(this);
    } catch (...) {
      FInSortingEvent = false;
      throw;
    }
    FInSortingEvent = false;
  }
  if ((flags & dccUpdateDetail) && GetDetailMode() == 2)
    if (TcxCustomDataController* pattern = GetPatternDataController())
      if (pattern != this) pattern->UpdateFocused();
}

void TcxCustomDataController::NotifyDataChanged() {
  TcxDataChange kind = FDataChangeKind;
  int item = FDataChangeItemIndex, record = FDataChangeRecordIndex;
  // Widens a change that is not fully known: a field change without an item becomes a record
  // change, and one without a record becomes dcTotal. With both at -1 it passes through both
  // steps.
  if (kind == dcField && item == -1) kind = dcRecord;
  if ((kind == dcField || kind == dcRecord) && !IsMergedRecord(record)) kind = dcTotal;
  // Stored back because FireDataChanged decides from the member which events to raise.
  FDataChangeKind = kind;
  TObjectRef Alive = this;
  try {
    SendUpdateInfo(new TcxDataChangedInfo(kind, item, record));
    if (Alive) DoDataChanged();
  } catch (...) {
    // The next batch has to start from the neutral state even after a handler failed, but the
    // members may be touched only if the controller survived.
    if (Alive) ResetDataChangeInfo();
    throw;
  }
  if (Alive) ResetDataChangeInfo();
}

void TcxCustomDataController::NotifyFocusedChanged() {
  TcxCustomDataControllerInfo* info = FDataControllerInfo.get();
  // The info object keeps the focus as last reported, so both notices can name the old and the new
  // place. TakeFocusAsReported closes the step at the end; called earlier, it would make old and
  // new the same.
  int row = info->GetFocusedRowIndex(), prevRow = info->GetPrevFocusedRowIndex();
  TObjectRef Alive = this;
  if (prevRow != row) SendUpdateInfo(new TcxFocusedRowChangedInfo(row, prevRow));
  if (!Alive) return;
  int record = GetFocusedRecordIndex(), prevRecord = info->GetPrevRecordIndex();
  // Nothing is sent when neither side is a stored record and the focus did not move on or off the
  // new-item row.
  if (prevRecord >= 0 || record >= 0 || info->GetNewItemRowFocusChanged()) {
    SendUpdateInfo(new TcxFocusedRecordChangedInfo(prevRecord, record, row, prevRow, info->GetNewItemRowFocusChanged()));
    if (!Alive) return;
    FSearch->Cancel();
  }
  info->TakeFocusAsReported();
}

void TcxCustomDataController::NotifySelectionChanged() {
  int n = GetSelectedCount();
  int single = n == 1 ? GetSelectedRowIndex(0) : -1;
  int first = -1, second = -1;
  // Names the rows to redraw when at most one was and is selected. From row 3 to row 5 the notice
  // lists 3 and 5; from none to 5 it lists 5. With several rows before or now both stay -1 and the
  // list is empty.
  if (n <= 1 && FPrevSelectionCount <= 1) {
    first = FPrevSelectionCount == 1 ? FPrevSelectedRowIndex : -1;
    second = single;
    if (first == -1 && second == -1) first = second = -1;
  }
  // Remembered before the notice goes out, so a handler that changes the selection again is
  // compared with the present state.
  FPrevSelectionCount = n;
  FPrevSelectedRowIndex = single;
  SendUpdateInfo(new TcxSelectionChangedInfo(first, second));
}

void TcxCustomDataController::UpdatePrevSelection() {
  // Just a single remembered row can be out of date by its number; for none or several, no row is
  // kept.
  if (FPrevSelectionCount != 1) return;
  FPrevSelectionCount = GetSelectedCount();
  FPrevSelectedRowIndex = FPrevSelectionCount == 1 ? GetSelectedRowIndex(0) : -1;
}

bool TcxCustomDataController::HasDataChangedHandlers() const {
  return OnDataChanged || OnRecordChanged || !FDataChangedListeners.empty();
}

void TcxCustomDataController::DoDataChanged() {
  if (IsDestroying() || !HasDataChangedHandlers()) return;
  // Put off until Loaded. The check for handlers comes first, so nothing is marked as pending when
  // nobody listens.
  if (IsLoading()) {
    FDataChangedPending = true;
    return;
  }
  FDataChangedPending = false;
  FireDataChanged();
}

void TcxCustomDataController::FireDataChanged() {
  // A pattern raises neither event but still tells its listeners. For the others OnRecordChanged
  // comes before OnDataChanged, and just when a single record is known.
  if (!IsPattern()) {
    if ((FDataChangeKind == dcField || FDataChangeKind == dcRecord) && IsMergedRecord(FDataChangeRecordIndex) &&
        OnRecordChanged)
      OnRecordChanged(this, FDataChangeRecordIndex, FDataChangeItemIndex);
    if (OnDataChanged) OnDataChanged(this);
  }
  // A locate in grid mode moves the data set's cursor about; listeners are spared the steps
  // between.
  if (IsGridMode() && FProvider->LocateCount() > 0) return;
  // A copy: a listener may register or remove listeners.
  std::vector<TListener> listeners = FDataChangedListeners;
  for (const auto& l : listeners) l.Handler(this);
}

int TcxCustomDataController::AddDataChangedListener(const TNotifyEvent& AHandler) {
  // Tokens count up and are not handed out again, so removing with an old token finds nothing and
  // does no harm.
  int token = FNextListenerToken++;
  FDataChangedListeners.push_back({token, AHandler});
  return token;
}

void TcxCustomDataController::RemoveDataChangedListener(int AToken) {
  auto it = std::find_if(FDataChangedListeners.begin(), FDataChangedListeners.end(),
                         [&](const TListener& l) { return l.Token == AToken; });
  if (it != FDataChangedListeners.end()) FDataChangedListeners.erase(it);
}

// The caller owns the link and has to return it through FreeListenerLink. The controller merely
// registers it, so that it can set DataController to null when it is destroyed.
TcxDataListenerLink* TcxCustomDataController::CreateListenerLink(TcxCustomDataController* ADataController) {
  auto* link = new TcxDataListenerLink;
  link->DataController = ADataController;
  ADataController->FListenerLinks.push_back(link);
  return link;
}

void TcxCustomDataController::FreeListenerLink(TcxDataListenerLink*& ALink) {
  if (!ALink) return;
  if (TcxCustomDataController* dc = ALink->DataController) {
    auto& links = dc->FListenerLinks;
    // Taken off the controller's list before the delete, as ClearListenerLinks would otherwise
    // write into freed memory. A link whose controller has gone is simply deleted.
    links.erase(std::remove(links.begin(), links.end(), ALink), links.end());
  }
  delete ALink;
  // Clears the caller's pointer too, which makes a second call harmless.
  ALink = nullptr;
}

void TcxCustomDataController::ClearListenerLinks() {
  // The links are emptied, not deleted: they belong to the code that created them.
  for (int i = int(FListenerLinks.size()) - 1; i >= 0; --i) FListenerLinks[size_t(i)]->DataController = nullptr;
  FListenerLinks.clear();
}

// ---------------------------------------------------------------- events

void TcxCustomDataController::DoAfterCancel() { if (OnAfterCancel) OnAfterCancel(this); }
void TcxCustomDataController::DoAfterDelete() { if (OnAfterDelete) OnAfterDelete(this); }
void TcxCustomDataController::DoAfterInsert() { if (OnAfterInsert) OnAfterInsert(this); }
void TcxCustomDataController::DoAfterPost() { if (OnAfterPost) OnAfterPost(this); }
void TcxCustomDataController::DoBeforeCancel() { if (OnBeforeCancel) OnBeforeCancel(this); }
void TcxCustomDataController::DoBeforeDelete(int ARecordIndex) { if (OnBeforeDelete) OnBeforeDelete(this, ARecordIndex); }
void TcxCustomDataController::DoBeforeInsert() { if (OnBeforeInsert) OnBeforeInsert(this); }
void TcxCustomDataController::DoBeforePost() { if (OnBeforePost) OnBeforePost(this); }
void TcxCustomDataController::DoNewRecord(int ARecordIndex) { if (OnNewRecord) OnNewRecord(this, ARecordIndex); }
void TcxCustomDataController::DoDetailExpanding(int ARecordIndex, bool& AAllow) {
  // The handler refuses by setting AAllow to false; without a handler the caller's value stands.
  if (OnDetailExpanding) OnDetailExpanding(this, ARecordIndex, AAllow);
}
void TcxCustomDataController::DoDetailExpanded(int ARecordIndex) { if (OnDetailExpanded) OnDetailExpanded(this, ARecordIndex); }
void TcxCustomDataController::DoDetailCollapsing(int ARecordIndex, bool& AAllow) {
  // Works as for expanding: AAllow is the caller's until a handler changes it.
  if (OnDetailCollapsing) OnDetailCollapsing(this, ARecordIndex, AAllow);
}
void TcxCustomDataController::DoDetailCollapsed(int ARecordIndex) { if (OnDetailCollapsed) OnDetailCollapsed(this, ARecordIndex); }

bool TcxCustomDataController::GridModeLocate(const String&, bool, bool) { return false; }

// ---------------------------------------------------------------- editing

int TcxCustomDataController::GetEditState() {
  int state = 0;
  if (FProvider->IsInserting())
    state |= dceInsert;
  else if (FProvider->IsEditing())
    state |= dceEdit;
  // The changing and modified bits appear just together with insert or edit, so a nonzero state
  // always means that one of those two is running.
  if (state) {
    if (FProvider->IsChanging()) state |= dceChanging;
    if (FProvider->IsModified()) state |= dceModified;
  }
  return state;
}

int TcxCustomDataController::GetEditOperations() {
  int ops = 0;
  if (FProvider->CanAppend()) ops |= dceopAppend;
  if (FProvider->CanDelete()) ops |= dceopDelete;
  if (FProvider->CanModify()) ops |= dceopEdit;
  if (FProvider->CanInsert()) ops |= dceopInsert;
  // Without an open data set, or in sync with one, the items themselves can be edited.
  if (!FProvider->IsDataSetOpen() || FProvider->IsSyncMode()) ops |= dceopItemsEditing;
  return ops;
}

bool TcxCustomDataController::IsEditing() {
  // Both halves are needed: the state may say edit while no record has been chosen for it yet.
  return (GetEditState() & (dceInsert | dceEdit)) && FProvider->EditingRecordIndex() != cxNoRecordIndex;
}

void TcxCustomDataController::Append() {
  // Append, Insert and Edit share this pattern: when the provider does not permit the operation,
  // nothing happens and no error is raised.
  if (FProvider->CanAppend()) FProvider->Append();
}

void TcxCustomDataController::Insert() {
  if (FProvider->CanInsert()) FProvider->Insert();
}

void TcxCustomDataController::Edit() {
  if (FProvider->CanModify()) FProvider->Edit();
}

void TcxCustomDataController::Post() {
  // The link is made before the post, since it is the one object sure to be there if a handler
  // frees the controller. The inserted record index is then reset on success and failure alike,
  // provided the link still leads somewhere.
  TcxDataListenerLink* link = CreateListenerLink(this);
  try {
    if (FProvider->IsEditing()) FProvider->Post();
  } catch (...) {
    if (link->DataController) FProvider->SetInsertedRecordIndex(-1);
    FreeListenerLink(link);
    throw;
  }
  // The controller may have been freed by a handler; touch it only through the link.
  if (link->DataController) link->DataController->FProvider->SetInsertedRecordIndex(-1);
  FreeListenerLink(link);
}

void TcxCustomDataController::Cancel() {
  int row = GetFocusedRowIndex();
  if (FProvider->IsEditing()) FProvider->Cancel();
  // Cancelling an insert can take a row away. If row 9 was focused and nine rows are left, the
  // focus goes to 8; with no rows left it becomes -1.
  if (row != -1) ChangeFocusedRowIndex(std::min(row, GetRowCount() - 1));
}

void TcxCustomDataController::PostEditingData() { FProvider->PostEditingData(); }

void TcxCustomDataController::DeleteFocused() {
  int row = GetFocusedRowIndex();
  if (row == -1 || !FProvider->CanDelete()) return;
  TcxRowInfo info = GetRowInfo(row);
  // A row at the depth of the grouping is a data row, and the provider deletes its current record.
  // A shallower row is a group header, and every record below it goes.
  if (info.Level >= FGroups->GetLevelCount()) {
    FProvider->Delete();
  } else {
    std::vector<int> records;
    FGroups->LoadRecordIndexesByRowIndex(records, row);
    // Records come out of a group in display order, so they are put in ascending order before the
    // provider gets them.
    std::sort(records.begin(), records.end());
    FProvider->DeleteRecords(records);
  }
}

void TcxCustomDataController::DeleteSelection() {
  if (GetSelectedCount() == 0 || !FProvider->CanDelete()) return;
  // In this mode the selection is the focused row itself, so deleting the current record is
  // enough.
  if (IsFocusedRowSelectionMode())
    FProvider->Delete();
  else
    FProvider->DeleteSelection();
}

bool TcxCustomDataController::CanInitEditing(int AItemIndex) {
  CheckItemRange(AItemIndex);
  if (!FProvider->CanModify()) return false;
  // The field is asked as well as the provider: a source that can be modified may still hold
  // fields that cannot.
  if (!GetItemField(AItemIndex)->CanModifyValue(GetItemValueSource(AItemIndex))) return false;
  // The record to edit must exist (a stored record or the new-item record), whichever provider
  // runs the edit.
  int record = GetEditingRecordIndex();
  if (!((record >= 0 && record < GetRecordCount()) || IsNewItemRecord(record)))
    throw EcxInvalidDataControllerOperation(cxSDataRecordIndexError);
  return FProvider->CanInitEditing(record);
}

bool TcxCustomDataController::SetEditValue(int AItemIndex, const Variant& AValue, int AValueSource) {
  // A refusal is returned as false, but an index out of range or a missing record raises from
  // CanInitEditing.
  if (!CanInitEditing(AItemIndex)) return false;
  return FProvider->SetEditValue(FProvider->EditingRecordIndex(), GetItemField(AItemIndex), AValue, AValueSource);
}

Variant TcxCustomDataController::GetEditValue(int AItemIndex, int AValueSource) {
  CheckItemRange(AItemIndex);
  // Answered before GetEditingRecordIndex is called, which would allocate the new-item record just
  // to read an empty row.
  if (FUseNewItemRowForEditing && IsNewItemRowActive() && !FProvider->IsEditing()) return Null();
  return FProvider->GetEditValue(GetEditingRecordIndex(), GetItemField(AItemIndex), AValueSource);
}

int TcxCustomDataController::GetEditingRecordIndex() {
  int r = FProvider->EditingRecordIndex();
  // The record under edit, or else the one an edit would start on. cxNoRecordIndex marks the
  // absence of both, as a plain negative index may be an internal record.
  return r != cxNoRecordIndex ? r : GetRecordIndexToEdit();
}

int TcxCustomDataController::GetRecordIndexToEdit() {
  // The new-item row comes first and creates its record if needed; a focused group or data row
  // gives the record it stands for.
  if (IsNewItemRowActive()) return GetNewItemRecordIndex();
  int row = GetFocusedRowIndex();
  if (row == -1) return cxNoRecordIndex;
  return GetRowInfo(row).RecordIndex;
}

bool TcxCustomDataController::IsNewItemRowActive() {
  return FNewItemRowFocused && FUseNewItemRowForEditing && FDataControllerInfo->GetFocusedRecordIndex() == -1;
}

bool TcxCustomDataController::GetNewItemRowFocused() {
  // Weaker than IsNewItemRowActive: it asks for no focused row, and does not care whether the row
  // is used for editing.
  return FNewItemRowFocused && GetFocusedRowIndex() == -1;
}

bool TcxCustomDataController::IsNewItemRecord(int ARecordIndex) {
  return FUseNewItemRowForEditing && FNewItemRecordIndex != 0 && ARecordIndex == FNewItemRecordIndex;
}

void TcxCustomDataController::SetNewItemRowFocused(bool Value) {
  if (FNewItemRowFocused == Value) return;
  BeginInfoUpdate();
  try {
    // Entering the new-item row takes the focus off the ordinary rows; leaving it posts what was
    // typed, except while the controller is going away.
    if (Value)
      ChangeFocusedRowIndex(-1);
    else if (!IsDestroying())
      Post();
    FDataControllerInfo->FocusedRowChanged(true);
    // Changed after the post, so handlers called meanwhile still see the new-item row as focused.
    // If the post raises, the flag is left as it was.
    FNewItemRowFocused = Value;
    // Once off the new-item row the focus follows a data set's cursor again: onto the record
    // just posted, or the one it stayed on.
    if (!Value && FProvider->IsSyncMode() && !IsDestroying()) UpdateFocused();
  } catch (...) {
    EndInfoUpdate();
    throw;
  }
  EndInfoUpdate();
}

void TcxCustomDataController::ResetNewItemRowFocused() {
  // Noted for the next focus notice, which would otherwise see -1 on both sides and send nothing.
  if (FNewItemRowFocused) FDataControllerInfo->PrevFocusingInfo().NewItemRowFocusingChanged = true;
  FNewItemRowFocused = false;
}

void TcxCustomDataController::SetUseNewItemRowForEditing(bool Value) {
  if (FUseNewItemRowForEditing == Value) return;
  // Edit and selection are dropped under the old setting, because IsNewItemRecord answers
  // differently as soon as the flag changes.
  Cancel();
  ClearSelection();
  FUseNewItemRowForEditing = Value;
  Change(dccData);
}

// ---------------------------------------------------------------- focus and navigation

int TcxCustomDataController::GetFocusedRowIndex() const { return FDataControllerInfo->GetFocusedRowIndex(); }

int TcxCustomDataController::GetFocusedRecordIndex() const { return FDataControllerInfo->GetFocusedRecordIndex(); }

bool TcxCustomDataController::ChangeFocusedRowIndex(int ARowIndex) {
  // In sync mode a move to another row has to be permitted first, and a refusal returns false with
  // the focus unchanged. An insert started from the data set's side skips the question.
  if (FProvider->IsSyncMode() && !FProvider->ExternalInsert() && ARowIndex != GetFocusedRowIndex() &&
      !CanChangeFocusedRow())
    return false;
  FDataControllerInfo->SetFocusedRowIndex(ARowIndex);
  return true;
}

bool TcxCustomDataController::ChangeFocusedRecordIndex(int ARecordIndex) {
  // A negative index other than the new-item record means no focus. It has to be sorted out here,
  // as GetRowIndexByRecordIndex raises for it.
  int row = ARecordIndex < 0 && !IsNewItemRecord(ARecordIndex) ? -1 : GetRowIndexByRecordIndex(ARecordIndex, true);
  return ChangeFocusedRowIndex(row);
}

bool TcxCustomDataController::CanFocusRecord(int ARecordIndex) {
  // Without an open data set, the pending edit has to be posted here before another record gets
  // the focus. If the post raises, the true below is not reached.
  if (!FProvider->IsDataSetOpen() && ARecordIndex != FProvider->EditingRecordIndex()) Post();
  return true;
}

void TcxCustomDataController::GotoFirst() {
  // In grid mode the navigation methods move the data set's cursor; otherwise they work on row
  // numbers.
  if (IsGridMode())
    FProvider->First();
  else
    ChangeFocusedRowIndex(0);
}

void TcxCustomDataController::GotoLast() {
  // With no rows the index comes to -1, which means no focus.
  if (IsGridMode())
    FProvider->Last();
  else
    ChangeFocusedRowIndex(GetRowCount() - 1);
}

void TcxCustomDataController::GotoNext() {
  // From no focus, -1 + 1 gives the first row. The step past the last row is not limited here but
  // passed on to the info object.
  if (IsGridMode())
    FProvider->Next();
  else
    ChangeFocusedRowIndex(GetFocusedRowIndex() + 1);
}

void TcxCustomDataController::GotoPrev() {
  if (IsGridMode())
    FProvider->Prior();
  else
    ChangeFocusedRowIndex(std::max(GetFocusedRowIndex() - 1, 0));
}

void TcxCustomDataController::MoveBy(int ADistance) {
  // Limited at the top alone: from row 3 a move by -5 goes to row 0.
  if (IsGridMode())
    FProvider->MoveBy(ADistance);
  else
    ChangeFocusedRowIndex(std::max(GetFocusedRowIndex() + ADistance, 0));
}

void TcxCustomDataController::Scroll(int ADistance) {
  if (IsGridMode()) FProvider->Scroll(ADistance);
}

bool TcxCustomDataController::IsBOF() {
  // During a grid-mode insert the row test is used in place of the data set's own answer. An empty
  // list is at its beginning and at its end at once.
  if (IsGridMode() && !FProvider->IsInserting()) return FProvider->IsBOF();
  return GetFocusedRowIndex() == 0 || GetRowCount() == 0;
}

bool TcxCustomDataController::IsEOF() {
  if (IsGridMode()) return FProvider->IsEOF();
  return GetRowCount() == 0 || GetFocusedRowIndex() == GetRowCount() - 1;
}

void TcxCustomDataController::CorrectFocusAfterDelete() {
  // Acts when the deletion left no record focused, and goes to the last row. Without rows the
  // record index is -1 and the focus stays empty.
  if (GetFocusedRecordIndex() == -1) ChangeFocusedRecordIndex(GetLastRowRecordIndex());
}

int TcxCustomDataController::GetRowCount() const { return FDataControllerInfo->GetRowCount(); }

int TcxCustomDataController::GetRowIndexByRecordIndex(int ARecordIndex, bool AMakeVisible) {
  CheckRecordRange(ARecordIndex);
  return FDataControllerInfo->GetRowIndexByRecordIndex(ARecordIndex, AMakeVisible);
}

TcxRowInfo TcxCustomDataController::GetRowInfo(int ARowIndex) const { return FDataControllerInfo->GetRowInfo(ARowIndex); }

int TcxCustomDataController::GetLastRowRecordIndex() const {
  int rows = GetRowCount();
  return rows == 0 ? -1 : GetRowInfo(rows - 1).RecordIndex;
}

void TcxCustomDataController::ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc) {
  if (ASelectedOnly) {
    // The count is asked anew on each turn, so a callback that takes rows out of the selection
    // does not make the loop run past its end, though rows that move up may be skipped.
    for (int i = 0; i < GetSelectedCount(); ++i) {
      int row = GetSelectedRowIndex(i);
      AProc(row, GetRowInfo(row));
    }
  } else {
    for (int row = 0; row < GetRowCount(); ++row) AProc(row, GetRowInfo(row));
  }
}

// ---- bookmark

bool TcxCustomDataController::SaveFocusedRecord() {
  int r = GetFocusedRecordIndex();
  // False says that the same record was already saved, which spares SaveBookmark a notice.
  if (r == FSavedFocusedRecordIndex) return false;
  FSavedFocusedRecordIndex = r;
  return true;
}

void TcxCustomDataController::RestoreFocusedRecord() { ChangeFocusedRecordIndex(FSavedFocusedRecordIndex); }

bool TcxCustomDataController::IsSavedFocusedRow(int ARowIndex) {
  return HasSavedFocusedRecord() && GetRowInfo(ARowIndex).RecordIndex == FSavedFocusedRecordIndex;
}

bool TcxCustomDataController::IsSavedFocusedRecordInvalid(int ARecordIndex) {
  // This test catches what the search below would miss: with the bookmark on record 4 and record 4
  // just deleted, the former record 5 now answers to that number and would be found.
  if (ARecordIndex != -1 && ARecordIndex == FSavedFocusedRecordIndex) return true;
  // A record the filter hides is not in the list, so its bookmark is dropped too.
  return FDataControllerInfo->IndexOfRecord(FSavedFocusedRecordIndex) == -1;
}

void TcxCustomDataController::CheckSavedFocusedRecord(int ARecordIndex) {
  if (HasSavedFocusedRecord() && IsSavedFocusedRecordInvalid(ARecordIndex)) {
    ClearSavedFocusedRecord();
    Change(dccBookmark);
  }
}

void TcxCustomDataController::SaveBookmark() {
  if (SaveFocusedRecord()) Change(dccBookmark);
}

void TcxCustomDataController::GotoBookmark() {
  if (HasSavedFocusedRecord()) RestoreFocusedRecord();
}

void TcxCustomDataController::ClearBookmark() {
  // Asked before clearing, so a notice goes out only if there was a bookmark.
  bool had = HasSavedFocusedRecord();
  ClearSavedFocusedRecord();
  if (had) Change(dccBookmark);
}

// ---- selection

void TcxCustomDataController::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  // In focused-row mode this flag is what makes the focused row count as selected, so each change
  // of mode starts with it on.
  FFocusedSelected = true;
  if (!Value) ClearSelection();
}

int TcxCustomDataController::GetSelectedCount() {
  // In this mode nothing is stored: the selection is the focused row, or empty when there is none
  // or FFocusedSelected is off. The other selection methods follow the same split.
  if (IsFocusedRowSelectionMode()) return FFocusedSelected && GetFocusedRowIndex() != -1 ? 1 : 0;
  return FDataControllerInfo->GetSelectedCount();
}

int TcxCustomDataController::GetSelectedRowIndex(int Index) {
  if (IsFocusedRowSelectionMode()) return Index == 0 && GetSelectedCount() == 1 ? GetFocusedRowIndex() : -1;
  // Out of range gives -1, as for a missing focus above, and no error.
  if (Index < 0 || Index >= FDataControllerInfo->GetSelectedCount()) return -1;
  return FDataControllerInfo->GetSelectedRowIndex(Index);
}

bool TcxCustomDataController::IsRowSelected(int ARowIndex) {
  if (IsFocusedRowSelectionMode()) return FFocusedSelected && ARowIndex != -1 && ARowIndex == GetFocusedRowIndex();
  return FDataControllerInfo->IsRowSelected(ARowIndex);
}

void TcxCustomDataController::ChangeRowSelection(int ARowIndex, bool ASelection) {
  // Selection follows the focus in this mode, so single rows cannot be switched;
  // SetFocusedSelected does that.
  if (IsFocusedRowSelectionMode()) return;
  FDataControllerInfo->ChangeRowSelection(ARowIndex, ASelection);
}

void TcxCustomDataController::SelectRows(int AStartRowIndex, int AEndRowIndex) {
  if (!FMultiSelect) return;
  // The ends may come in either order: 7 and 4 select rows 4 to 7. Rows selected before stay
  // selected, and the lock turns the whole range into one notice.
  if (AEndRowIndex < AStartRowIndex) std::swap(AStartRowIndex, AEndRowIndex);
  BeginUpdate();
  try {
    for (int row = AStartRowIndex; row <= AEndRowIndex; ++row) ChangeRowSelection(row, true);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomDataController::SelectAll() {
  // For an empty list the call would be SelectRows(0, -1), which the swap turns into rows -1 to 0.
  if (GetRowCount() > 0) SelectRows(0, GetRowCount() - 1);
}

void TcxCustomDataController::SetSelectionAnchor(int ARowIndex) {
  FDataControllerInfo->CheckRowIndex(ARowIndex);
  FDataControllerInfo->Selection()->SetAnchorRowIndex(ARowIndex);
}

int TcxCustomDataController::GetSelectionAnchorRowIndex() { return FDataControllerInfo->Selection()->AnchorRowIndex(); }

bool TcxCustomDataController::HasSelectionAnchor() { return GetSelectionAnchorRowIndex() != -1; }

void TcxCustomDataController::ClearSelectionAnchor() { FDataControllerInfo->ClearSelectionAnchor(); }

void TcxCustomDataController::SelectFromAnchor(int ARowIndex, bool AKeepSelection) {
  // Without an anchor the method does nothing, so the present selection is not cleared either.
  if (!HasSelectionAnchor()) return;
  BeginUpdate();
  try {
    if (!AKeepSelection) ClearSelection();
    // With the anchor at 4, a target of 2 selects rows 2 to 4, and a target of 6 selects rows 4 to
    // 6.
    SelectRows(GetSelectionAnchorRowIndex(), ARowIndex);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomDataController::SelectFocusedRow() {
  BeginUpdate();
  try {
    // Clearing and selecting share one lock, so no notice shows the empty state between them.
    ClearSelection();
    int row = GetFocusedRowIndex();
    if (row != -1) SelectRows(row, row);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomDataController::SyncSelected() {
  // Tested before anything is cleared, so in single selection this leaves the state alone.
  if (!FMultiSelect) return;
  BeginUpdate();
  try {
    ClearSelection();
    int row = GetFocusedRowIndex();
    if (row != -1) ChangeRowSelection(row, true);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomDataController::ClearSelection() { FDataControllerInfo->ClearSelection(); }

void TcxCustomDataController::SetFocusedSelected(bool Value) {
  if (!IsFocusedRowSelectionMode() || FFocusedSelected == Value) return;
  FFocusedSelected = Value;
  if (GetFocusedRowIndex() != -1) {
    // The focused row is noted as the previous selection whichever way the flag turns. Switched
    // off, the notice pairs it with -1; switched on, with itself; both times the list holds just
    // that row.
    FPrevSelectionCount = 1;
    FPrevSelectedRowIndex = GetFocusedRowIndex();
    Change(dccSelection);
  }
}

// ---- sorting entry points

void TcxCustomDataController::ChangeSorting(int AItemIndex, TcxDataSortOrder AValue) {
  CheckItemRange(AItemIndex);
  TcxCustomDataField* f = GetItemField(AItemIndex);
  // An unchanged order returns before FSortingChanged is set, so repeated calls do not count as a
  // change.
  if (FDataControllerInfo->SortingFieldList().GetFieldSortOrder(f) == AValue) return;
  FSortingChanged = true;
  FDataControllerInfo->ChangeSorting(f, AValue);
}

void TcxCustomDataController::ClearSorting(bool AKeepGroupedItems) { FDataControllerInfo->ClearSorting(AKeepGroupedItems); }

TcxDataSortOrder TcxCustomDataController::GetItemSortOrder(int AItemIndex) {
  TcxCustomDataField* f = GetItemField(AItemIndex);
  TcxDataSortOrder order = FDataControllerInfo->SortingFieldList().GetFieldSortOrder(f);
  // A grouped item need not be in the sorting list, so the order of its grouping level is taken
  // when the sorting list gives none.
  if (order == soNone) order = FDataControllerInfo->GroupingFieldList().GetFieldSortOrder(f);
  return order;
}

int TcxCustomDataController::GetItemSortingIndex(int AItemIndex) {
  return FDataControllerInfo->SortingFieldList().IndexOfField(GetItemField(AItemIndex));
}

void TcxCustomDataController::ChangeSortIndex(int AItemIndex, int AIndex) {
  TcxCustomDataField* f = GetItemField(AItemIndex);
  if (FDataControllerInfo->SortingFieldList().IndexOfField(f) == AIndex) return;
  FDataControllerInfo->ChangeSortIndex(f, AIndex);
}

// ---------------------------------------------------------------- grouping facade

void TcxDataControllerGroups::ChangeExpanding(int ARowIndex, bool AExpanded, bool ARecursive) {
  FDataController->DataControllerInfo()->ChangeExpanding(ARowIndex, AExpanded, ARecursive);
}

void TcxDataControllerGroups::ChangeGroupIndex(int AItemIndex, int AGroupIndex) {
  FDataController->CheckItemRange(AItemIndex);
  // The level the item ends up at: a level past the last one is the end of the list.
  const int current = GetItemGroupIndex(AItemIndex);
  // With three levels, an ungrouped item sent to 9 becomes level 3, a new one at the end, while an
  // item already grouped goes to 2, the last existing level.
  if (AGroupIndex >= 0) AGroupIndex = std::min(AGroupIndex, current == -1 ? GetLevelCount() : GetLevelCount() - 1);
  // Any negative index means ungrouped, so for an item that is not grouped -1 and -5 alike change
  // nothing.
  if (current == AGroupIndex || (AGroupIndex < 0 && current == -1)) return;
  FDataController->SetGroupingChanged();
  FDataController->DataControllerInfo()->ChangeGroupIndex(FDataController->GetItemField(AItemIndex), AGroupIndex);
}

int TcxDataControllerGroups::GetLevelCount() const {
  return FDataController->DataControllerInfo()->GroupingFieldList().Count();
}

int TcxDataControllerGroups::GetGroupingItemIndex(int ALevel) const {
  TcxGroupingFieldList& list = FDataController->DataControllerInfo()->GroupingFieldList();
  // A level outside the grouping gives -1, which callers must not use as an item index.
  if (ALevel < 0 || ALevel >= list.Count()) return -1;
  return list.GetEntry(ALevel).Field->Index();
}

int TcxDataControllerGroups::GetItemGroupIndex(int AItemIndex) const {
  return FDataController->DataControllerInfo()->GroupingFieldList().GroupIndexOfField(
      FDataController->GetItemField(AItemIndex));
}

int TcxDataControllerGroups::GetGroupIndexByRowIndex(int ARowIndex) const {
  return FDataController->DataControllerInfo()->DataGroups().GetGroupIndexByRowIndex(ARowIndex);
}

int TcxDataControllerGroups::GetLevel(int AGroupIndex) const {
  return FDataController->DataControllerInfo()->DataGroups().GetGroupLevel(AGroupIndex);
}

int TcxDataControllerGroups::GetChildCount(int AGroupIndex) const {
  return FDataController->DataControllerInfo()->DataGroups().GetChildCount(AGroupIndex);
}

int TcxDataControllerGroups::GetChildGroupIndex(int AGroupIndex, int AChildIndex) const {
  return FDataController->DataControllerInfo()->DataGroups().GetChildGroupIndex(AGroupIndex, AChildIndex);
}

int TcxDataControllerGroups::GetChildRecordIndex(int AGroupIndex, int AChildIndex) const {
  TcxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  // Two steps: the child's place in the filtered and sorted record list, then the record standing
  // there. -1 from the first step is passed on.
  int p = info->DataGroups().GetChildRecordListIndex(AGroupIndex, AChildIndex);
  return p == -1 ? -1 : info->GetRecordListItem(p);
}

void TcxDataControllerGroups::LoadRecordIndexes(std::vector<int>& AList, int AGroupIndex) const {
  const TcxDataGroups& groups = FDataController->DataControllerInfo()->DataGroups();
  // An index that names no group adds nothing, so a row outside all groups yields an empty result.
  if (AGroupIndex < 0 || AGroupIndex >= groups.GetGroupCount()) return;
  // Goes down through the levels to the innermost groups and appends their records in display
  // order. AList is not cleared, which is what lets the recursion collect everything in one list.
  if (!groups.IsInnermost(AGroupIndex)) {
    for (int i = 0; i < groups.GetChildCount(AGroupIndex); ++i)
      LoadRecordIndexes(AList, groups.GetChildGroupIndex(AGroupIndex, i));
  } else {
    for (int i = 0; i < groups.GetChildCount(AGroupIndex); ++i) AList.push_back(GetChildRecordIndex(AGroupIndex, i));
  }
}

void TcxDataControllerGroups::LoadRecordIndexesByRowIndex(std::vector<int>& AList, int ARowIndex) const {
  LoadRecordIndexes(AList, GetGroupIndexByRowIndex(ARowIndex));
}

// ---------------------------------------------------------------- published properties

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxDataSortOrder, "soNone", "soAscending", "soDescending")
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxDataControllerOption, "dcoAnsiSort", "dcoCaseInsensitive",
                               "dcoAssignGroupingValues", "dcoAssignMasterDetailKeys", "dcoSaveExpanding",
                               "dcoSortByDisplayText", "dcoFocusTopRowAfterSorting", "dcoGroupsAlwaysExpanded")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TcxDataControllerOptions, TcxDataControllerOption)
