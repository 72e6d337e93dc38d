// Master-detail over data sets: detail clones sharing one detail data set find the rows of
// their master record by the key range (or by reopening a parameterised query), one clone at
// a time owns the data set's current record, and the master asks the data set whether a
// record has detail rows.
#include <memory>

#include "platform/db/ADODB.h"
#include "suite/data/cxDBData.h"
#include "suite/data/cxTryFinally.h"
#include "suite/data/cxVariants.h"

// ---------------------------------------------------------------- adapter

namespace {
// The query parameters named like the key fields; empty when the data set has none of them.
std::vector<TParameter*> KeyParameters(TDataSet* ADataSet, const String& ANames) {
  // Only ADO data sets are searched for parameters. Any other class gets the empty list, which the
  // callers treat as a data set without key parameters.
  auto* query = dynamic_cast<TCustomADODataSet*>(ADataSet);
  std::vector<TParameter*> result;
  if (!query) return result;
  for (const String& name : SplitFieldNames(ANames)) {
    TParameter* p = query->Parameters().FindParam(name);
    // One missing name discards the parameters already collected, so a key of two names with only
    // the first one present counts as no match at all.
    if (!p) return {};
    result.push_back(p);
  }
  return result;
}

// A single parameter gives its bare value and several give an array. SetParamValues expects the
// same two shapes, so key values passed in must follow them for the comparison to hold.
Variant ParamValues(const std::vector<TParameter*>& AParams) {
  if (AParams.size() == 1) return AParams[0]->Value();
  std::vector<Variant> values;
  for (TParameter* p : AParams) values.push_back(p->Value());
  return VarArrayOf(values);
}

void SetParamValues(const std::vector<TParameter*>& AParams, const Variant& AValues) {
  if (AParams.size() == 1) {
    AParams[0]->SetValue(AValues);
    return;
  }
  // Values are matched to parameters by position, so AValues must hold at least as many elements
  // as there are names, in the same order.
  for (size_t i = 0; i < AParams.size(); ++i) AParams[i]->SetValue(AValues[int(i)]);
}
}  // namespace

TRAVEL_IMPLEMENT_CLASS(TcxDBProviderDetailFilterAdapter, TcxDBAdapterItem)

bool TcxDBProviderDetailFilterAdapter::IsCurrentQuery(TDataSet* ADataSet, const String& ANames, const Variant& AValues) {
  std::vector<TParameter*> params = KeyParameters(ADataSet, ANames);
  return !params.empty() && cxVarCompareEquals(ParamValues(params), AValues);
}

void TcxDBProviderDetailFilterAdapter::ReopenSQL(TDataSet* ADataSet, const String& ANames, const Variant& AValues,
                                                 bool& AReopened) {
  std::vector<TParameter*> params = KeyParameters(ADataSet, ANames);
  if (params.empty()) return;
  // The query already ran for this key, so rewinding is enough. AReopened keeps the value the
  // caller gave it.
  if (cxVarCompareEquals(ParamValues(params), AValues)) {
    ADataSet->First();
    return;
  }
  // Controls stay detached while the data set is closed, and the cleanup block attaches them again
  // even if opening throws.
  ADataSet->DisableControls();
  cxTryFinally(
      [&] {
        ADataSet->SetActive(false);
        // The values go in between closing and opening, so the query runs with the new key.
        // AReopened is set only once the open has succeeded.
        SetParamValues(params, AValues);
        ADataSet->SetActive(true);
        AReopened = true;
      },
      [&] { ADataSet->EnableControls(); });
}

void TcxDBProviderDetailFilterAdapter::LocateDetail(TDataSet* ADataSet, const String& ANames, bool& AReopened,
                                                    bool ASQLMode, const Variant& AValues) {
  if (ASQLMode)
    ReopenSQL(ADataSet, ANames, AValues, AReopened);
  else
    // Not found leaves the data set elsewhere; the load then stops at once on the key test.
    ADataSet->Locate(ANames, AValues, TLocateOptions());
}

// The list is built on the first call and lives until the program ends. GetDetailFilterAdapter
// searches it by the data set's class, with the entry for TDataSet registered here.
TcxDBAdapterList* DetailFilterAdapters() {
  static const std::unique_ptr<TcxDBAdapterList> list = [] {
    auto l = std::make_unique<TcxDBAdapterList>();
    l->RegisterAdapter(TDataSet::StaticClass(), TcxDBProviderDetailFilterAdapter::StaticClass());
    return l;
  }();
  return list.get();
}

// ---------------------------------------------------------------- relation

TcxDBDataRelation::~TcxDBDataRelation() { FreeMasterKeyFields(); }

// The relation owns these fields. Clearing the list after the deletes keeps the next rebuild or
// the destructor from deleting them again.
void TcxDBDataRelation::FreeMasterKeyFields() {
  for (TcxDBDataField* f : FMasterKeyFields) delete f;
  FMasterKeyFields.clear();
}

// Key names come from the detail at the same index in the master's pattern controller, so the
// settings of this relation's own detail are not consulted. The result is null without a master or
// pattern, or when the pattern has no relation at that index.
TcxDBDataController* TcxDBDataRelation::DetailPattern() {
  TcxCustomDataController* master = DataController();
  if (!master) return nullptr;
  TcxCustomDataController* pattern = master->GetPatternDataController();
  int index = GetIndex();
  TcxCustomDataRelationList* list = pattern ? pattern->GetRelations() : nullptr;
  if (!list || index < 0 || index >= list->GetCount()) return nullptr;
  return dynamic_cast<TcxDBDataController*>(list->GetRelation(index)->DetailDataController());
}

String TcxDBDataRelation::GetDetailKeyFieldNames() {
  TcxDBDataController* detail = DetailPattern();
  return detail ? detail->DetailKeyFieldNames() : String();
}

String TcxDBDataRelation::GetMasterKeyFieldNames() {
  TcxDBDataController* detail = DetailPattern();
  return detail ? detail->MasterKeyFieldNames() : String();
}

// Both sides are needed: fields built by UpdateMasterKeyField and detail key names in the pattern.
bool TcxDBDataRelation::IsLinked() { return !FMasterKeyFields.empty() && !GetDetailKeyFieldNames().empty(); }

std::vector<TcxCustomDataField*> TcxDBDataRelation::GetMasterKeyFields() const {
  return {FMasterKeyFields.begin(), FMasterKeyFields.end()};
}

// An index outside the master's records throws, -1 included, so SetMasterRelation tests for -1
// before calling. An unlinked relation is no error and gives an unassigned value, which callers
// detect with IsEmpty.
Variant TcxDBDataRelation::GetMasterKeyValues(int AMasterRecordIndex) {
  TcxCustomDataController* master = DataController();
  if (!master || AMasterRecordIndex < 0 || AMasterRecordIndex >= master->GetRecordCount())
    throw EcxInvalidDataControllerOperation(cxSDataRecordIndexError);
  if (!IsLinked()) return Unassigned();
  return master->GetKeyValue(AMasterRecordIndex, GetMasterKeyFields());
}

void TcxDBDataRelation::UpdateMasterDetailKeyFieldNames() {
  TcxCustomDataController* master = DataController();
  if (master && master->GetDetailMode() != 2) Changed();
}

void TcxDBDataRelation::UpdateMasterKeyField() {
  auto* master = dynamic_cast<TcxDBDataController*>(DataController());
  // The old fields go first, even when there is no database master, so such a relation ends up
  // unlinked instead of keeping stale fields.
  FreeMasterKeyFields();
  if (!master) return;
  for (const String& name : SplitFieldNames(GetMasterKeyFieldNames())) {
    // The cast is unchecked and relies on the master's AddInternalField creating TcxDBDataField
    // objects. Fields are added in name order, which must match the order of the detail key names
    // because keys are compared by position.
    auto* f = static_cast<TcxDBDataField*>(master->AddInternalField());
    f->SetItem(this);
    f->SetFieldName(name);
    master->UpdateField(f);
    FMasterKeyFields.push_back(f);
  }
}

// ---------------------------------------------------------------- data mode

bool TcxDBDataModeController::DoDetailIsCurrentQuery(const String& ANames, const Variant& AValues) {
  // An assigned handler replaces the adapter completely and is called even when the data set is
  // null. Without a handler, a null data set answers false.
  if (OnDetailIsCurrentQuery) return OnDetailIsCurrentQuery(this, FDataController->GetDataSet(), ANames, AValues);
  TDataSet* ds = FDataController->GetDataSet();
  return ds && FDataController->GetDetailFilterAdapter()->IsCurrentQuery(ds, ANames, AValues);
}

void TcxDBDataModeController::DoDetailFirst(const String& ANames, const Variant& AValues, bool& AReopened) {
  // Reset here because the adapter only ever writes true, and only after a real reopen.
  AReopened = false;
  if (OnDetailFirst) {
    OnDetailFirst(this, FDataController->GetDataSet(), ANames, AValues, AReopened);
    return;
  }
  // Without a data set there is nothing to position.
  if (TDataSet* ds = FDataController->GetDataSet())
    FDataController->GetDetailFilterAdapter()->LocateDetail(ds, ANames, AReopened, FDetailInSQLMode, AValues);
}

// ---------------------------------------------------------------- controller

TcxCustomDataRelation* TcxDBDataController::CreateRelation(TcxCustomDataRelationList* AList, TObject* AItem) {
  // The casts to TcxDBDataRelation elsewhere in this controller depend on relations being created
  // with this class.
  return new TcxDBDataRelation(AList, AItem);
}

TcxDBProviderDetailFilterAdapter* TcxDBDataController::GetDetailFilterAdapter() {
  // The result is never null, so callers use it unchecked. A missing data set, an unregistered
  // class or an adapter of another type throws instead.
  int index = -1;
  TDataSet* ds = GetDataSet();
  if (ds && DetailFilterAdapters()->FindItem(ds->ClassType(), index))
    if (auto* adapter = dynamic_cast<TcxDBProviderDetailFilterAdapter*>(DetailFilterAdapters()->Items(index)))
      return adapter;
  throw EcxInvalidDataControllerOperation("DetailFilterController not found");
}

String TcxDBDataController::GetLinkedDetailKeyFieldNames() const {
  // Detail names count only when master names are set too. With a detail key given and the master
  // key empty, the link reads as absent.
  return FMasterKeyFieldNames.empty() ? String() : FDetailKeyFieldNames;
}

std::vector<TField*> TcxDBDataController::DetailKeyDataSetFields() {
  std::vector<TField*> result;
  TDataSet* ds = GetDataSet();
  if (!ds) return result;
  // Names without a matching field are skipped, so the list can be shorter than the list of names.
  for (const String& name : SplitFieldNames(GetLinkedDetailKeyFieldNames()))
    if (TField* f = ds->FindField(name)) result.push_back(f);
  return result;
}

void TcxDBDataController::SetDetailKeyFieldNames(const String& Value) {
  if (FDetailKeyFieldNames == Value) return;
  FDetailKeyFieldNames = Value;
  if (auto* r = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation())) r->UpdateMasterDetailKeyFieldNames();
}

void TcxDBDataController::SetMasterKeyFieldNames(const String& Value) {
  if (FMasterKeyFieldNames == Value) return;
  FMasterKeyFieldNames = Value;
  if (auto* r = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation())) r->UpdateMasterDetailKeyFieldNames();
}

void TcxDBDataController::UpdateRelations(TcxCustomDataRelation* ARelation) {
  // The base call comes first so that the key fields are built for the relations as it leaves
  // them.
  TcxCustomDataController::UpdateRelations(ARelation);
  UpdateRelationKeyFields();
}

void TcxDBDataController::UpdateRelationKeyFields() {
  // Rebuilding would add new fields to a controller that is being torn down.
  if (IsDestroying()) return;
  TcxCustomDataRelationList* list = GetRelations();
  for (int i = 0; i < list->GetCount(); ++i)
    if (auto* r = dynamic_cast<TcxDBDataRelation*>(list->GetRelation(i))) r->UpdateMasterKeyField();
  // The master's records must carry the new key values.
  LayoutChanged(dccLayout | dccData);
}

void TcxDBDataController::SetMasterRelation(TcxCustomDataRelation* ARelation, int AMasterRecordIndex) {
  BeginInfoUpdate();
  cxTryFinally(
      [&] {
        // Clearing first drops the previous master's key if the new relation is of another class
        // or the index is -1. The new values are stored before the base call, so code running
        // inside it already sees them.
        FMasterDetailKeyValues = Unassigned();
        auto* r = dynamic_cast<TcxDBDataRelation*>(ARelation);
        if (r && AMasterRecordIndex != -1) FMasterDetailKeyValues = r->GetMasterKeyValues(AMasterRecordIndex);
        TcxCustomDataController::SetMasterRelation(ARelation, AMasterRecordIndex);
      },
      [&] { EndInfoUpdate(); });
}

// Reopening counts for every controller on the shared data set: the flag may be this one's or that
// of another provider there. A master that is just creating a detail counts as well.
bool TcxDBDataController::IsDetailReopening() {
  if (FDetailReopening) return true;
  for (TcxDBDataProvider* p : DBProvider()->ProvidersOnDataSet(false))
    if (p->DBDataController()->FDetailReopening) return true;
  TcxCustomDataController* master = GetMasterDataController();
  return master && master->CreatingDetail();
}

bool TcxDBDataController::IsOtherDetailShown() {
  if (GetDetailMode() != 2) return false;
  TcxDBDataModeController* mode = DataModeController();
  // In this combination the clone never compares keys with the data set; it is always treated as
  // showing another detail.
  if (mode->DetailInSQLMode() && !mode->DetailInSyncMode()) return true;
  TDataSet* ds = GetDataSet();
  // With no open data set, with the data set already owned by this clone, or with no master key,
  // there is nothing foreign to detect.
  if (!ds || !ds->Active() || DBProvider()->IsDataSetCurrent() || FMasterDetailKeyValues.IsEmpty()) return false;
  // A clone that gave the shared data set to a sibling keeps its rows until it takes it back.
  if (!mode->DetailInSQLMode()) return true;
  // An empty result has no key values to compare: the query's parameters tell whose it is.
  if (ds->Eof() && ds->Bof())
    return mode->DetailInSQLMode() && !mode->DoDetailIsCurrentQuery(GetLinkedDetailKeyFieldNames(), FMasterDetailKeyValues);
  // The current record's key decides: with the data set on key 20 and this clone's master key 10,
  // the answer is true.
  return !cxVarCompareEquals(GetFieldsValues(ds, DetailKeyDataSetFields()), FMasterDetailKeyValues);
}

void TcxDBDataController::SyncDetailDataSet() {
  TcxDBDataModeController* mode = DataModeController();
  if (!mode->DetailInSQLMode() || GetDetailMode() != 2 || !GetDataSet()) return;
  // Leaving here avoids running the query again when it already holds this master's rows.
  if (mode->DoDetailIsCurrentQuery(GetLinkedDetailKeyFieldNames(), FMasterDetailKeyValues)) return;
  TcxDBDataProvider* p = DBProvider();
  p->BeginUpdateData();
  // While this is set, IsDetailReopening answers true here and in the other controllers sharing
  // the data set.
  FDetailReopening = true;
  cxTryFinally(
      [&] {
        p->First();
        if (p->FieldsRecreated()) ResetDataSetFields();
        p->SavePosition();
        p->RestorePosition();
        p->SetCurrentRecordIndex(0);
      },
      [&] {
        // The flag is dropped before the update ends, so whatever EndUpdateData triggers no longer
        // sees a reopen in progress. Both steps also run when the reopen throws.
        FDetailReopening = false;
        p->EndUpdateData();
      });
}

// ---------------------------------------------------------------- provider

bool TcxDBDataProvider::IsDataSetCurrent() {
  TcxDBDataController* dc = DBDataController();
  // Outside this mode the stored flag is the answer. The tests below apply to synchronised clones
  // that share one data set by key range, and there ownership is worked out from focus and editing
  // state.
  if (dc->GetDetailMode() != 2 || dc->DataModeController()->DetailInSQLMode() || !IsSyncMode()) return FDataSetCurrent;
  if (FInCanInitEditing) return true;
  if (FInInsert) return !IsOtherProviderEditingInit();
  // A focused row or the stored flag is enough to claim the data set, unless another provider is
  // inserting or starting an edit. If another one is inserting, only the new-item row test below
  // can still succeed.
  if ((dc->GetFocusedRowIndex() != -1 || FDataSetCurrent) && !IsOtherProviderInserting())
    return !IsOtherProviderEditingInit();
  // A record typed into the new-item row: the data set's insert is this clone's.
  if (dc->UseNewItemRowForEditing() && dc->IsNewItemRowActive() && IsInserting()) return !IsOtherProviderEditingInit();
  return false;
}

void TcxDBDataProvider::SetDataSetCurrent(bool Value) {
  if (FDataSetCurrent == Value) return;
  TcxDBDataController* dc = DBDataController();
  // Taking ownership first strips it from the sibling details. The nested calls pass false, so
  // they skip this branch and go no deeper.
  if (Value) {
    TcxCustomDataRelation* r = dc->GetMasterRelation();
    if (r && r->DataController()) {
      r->DataController()->ForEachDetail(r, [dc](TcxCustomDataController* ADetail) {
        auto* other = dynamic_cast<TcxDBDataController*>(ADetail);
        if (!other || other == dc) return;
        TcxDBDataProvider* p = other->DBProvider();
        // This makes CanChangeFocusedRow agree at once, so clearing the sibling's focus can't be
        // refused and doesn't post edits on the way.
        p->FLeavingDataSetCurrent = true;
        cxTryFinally(
            [&] {
              p->SetDataSetCurrent(false);
              other->ChangeFocusedRecordIndex(-1);
            },
            [&] { p->FLeavingDataSetCurrent = false; });
      });
    }
  }
  // Set only after the siblings have let go, so two of them don't hold the flag together when the
  // change is announced.
  FDataSetCurrent = Value;
  dc->DoDataSetCurrentChanged(Value);
}

bool TcxDBDataProvider::GetDetailHasChildren(int ARecordIndex, int ARelationIndex) {
  TcxDBDataController* master = DBDataController();
  auto* relation = dynamic_cast<TcxDBDataRelation*>(master->GetRelations()->GetRelation(ARelationIndex));
  auto* detail = relation ? dynamic_cast<TcxDBDataController*>(relation->DetailDataController()) : nullptr;
  if (!detail) return TcxCustomDataProvider::GetDetailHasChildren(ARecordIndex, ARelationIndex);
  bool result = true;
  Variant values = relation->GetMasterKeyValues(ARecordIndex);
  String names = detail->GetLinkedDetailKeyFieldNames();
  // The handler's answer is final. It starts from true, so a handler that leaves the result alone
  // reports detail rows.
  if (master->OnDetailHasChildren) {
    master->OnDetailHasChildren(master, ARecordIndex, ARelationIndex, names, values, result);
    return result;
  }
  TcxDBDataModeController* mode = detail->DataModeController();
  // A query opened for one master holds only that master's rows, so searching it says nothing
  // about other records. The answer is then true without a search, and the detail may still turn
  // out empty.
  if (mode->GridMode() || mode->DetailInSQLMode()) return result;
  TDataSet* ds = detail->GetDataSet();
  if (!ds || !ds->Active()) return false;
  if (values.IsEmpty() || names.empty()) return false;
  TcxDBDataProvider* p = detail->DBProvider();
  // Locate moves the shared cursor, so the position is saved first and restored before updates are
  // released. Probing key 10 while the data set stands on key 20 ends back on key 20.
  p->BeginUpdateData();
  cxTryFinally(
      [&] {
        p->SavePosition();
        cxTryFinally([&] { result = ds->Locate(names, values, TLocateOptions()); }, [&] { p->RestorePosition(); });
      },
      [&] { p->EndUpdateData(); });
  return result;
}

// ---------------------------------------------------------------- master follows the detail

bool TcxDBDataController::CanSyncMaster() {
  // Walks from this controller to the topmost master. A single level that is not synchronised,
  // lacks key navigation or is being edited blocks the whole chain.
  for (TcxCustomDataController* dc = this; dc; dc = dc->GetMasterDataController()) {
    auto* db = dynamic_cast<TcxDBDataController*>(dc);
    if (!db || !db->DBProvider()->IsSyncMode() || !db->IsKeyNavigation() || db->DBProvider()->IsEditing())
      return false;
  }
  return true;
}

TcxDBDataController* TcxDBDataController::GetFocusedDetailController(int ARelationIndex) {
  int record = GetFocusedRecordIndex();
  if (GetFocusedRowIndex() == -1 || record < 0) return nullptr;
  ChangeDetailExpanding(record, true);
  // Expanding can be refused, so the state is read back before the detail is requested.
  if (!GetDetailExpanding(record)) return nullptr;
  ChangeDetailActiveRelationIndex(record, ARelationIndex);
  return dynamic_cast<TcxDBDataController*>(GetDetailDataController(record, ARelationIndex));
}

TcxDBDataController* TcxDBDataController::SyncMasterWithDetail() {
  auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation());
  auto* master = relation ? dynamic_cast<TcxDBDataController*>(relation->DataController()) : nullptr;
  // A controller without a database master or key link is its own answer, which also ends the
  // recursion. Null means the masters could not be brought into line.
  if (!master || GetLinkedDetailKeyFieldNames().empty()) return this;
  TDataSet* ds = GetDataSet();
  TDataSet* masterDs = master->GetDataSet();
  if (!ds || !masterDs || !DBProvider()->IsSyncMode() || !master->CanSyncMaster() || master->CreatingDetail())
    return nullptr;
  master->FInMasterSync = true;
  // Clears the mark on every way out, including the early returns and exceptions below.
  TFinally clear{[master] { master->FInMasterSync = false; }};
  String masterNames = relation->GetMasterKeyFieldNames();
  std::vector<TField*> masterKeys;
  for (const String& name : SplitFieldNames(masterNames))
    if (TField* f = masterDs->FindField(name)) masterKeys.push_back(f);
  Variant v = GetFieldsValues(ds, DetailKeyDataSetFields());
  // The master moves only if its key differs. With the detail row on key 20 and the master on 10,
  // the master data set is sent to 20.
  if (!cxVarCompareEquals(v, GetFieldsValues(masterDs, masterKeys))) {
    TcxDBDataProvider* p = master->DBProvider();
    p->BeginLocate();
    bool found;
    {
      // The inner block closes the locate before UpdateFocused runs, and also when Locate throws.
      TFinally end{[p] { p->EndLocate(); }};
      found = masterDs->Locate(masterNames, v, TLocateOptions());
    }
    if (!found) return nullptr;
    // The master's focus follows its data set.
    master->UpdateFocused();
  }
  // The master is matched to its own master in turn before its focused detail is fetched. A
  // failure further up gives null here too.
  if (!master->SyncMasterWithDetail()) return nullptr;
  return master->GetFocusedDetailController(relation->GetIndex());
}

bool TcxDBDataController::CanChangeFocusedRow() {
  if (DBProvider()->LeavingDataSetCurrent()) return true;
  auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation());
  auto* master = relation ? dynamic_cast<TcxDBDataController*>(relation->DataController()) : nullptr;
  if (!master) return true;
  // Masters are asked from the top down, so a refusal above stops the change before anything is
  // posted at this level.
  if (!master->CanChangeFocusedRow()) return false;
  // Posting a pending edit may run handlers that free either controller.
  TcxDataListenerLink* masterLink = CreateListenerLink(master);
  TcxDataListenerLink* selfLink = CreateListenerLink(this);
  bool result = false;
  cxTryFinally(
      [&] {
        // The master posts first, since a detail row may depend on it. Each link's DataController
        // is tested afterwards, and the move is allowed only if both controllers survived.
        master->CheckBrowseMode();
        if (selfLink->DataController) CheckBrowseMode();
        result = masterLink->DataController && selfLink->DataController;
      },
      [&] {
        FreeListenerLink(masterLink);
        FreeListenerLink(selfLink);
      });
  return result;
}

bool TcxDBDataController::CanChangeDetailExpanding(int ARecordIndex, bool AExpanded) {
  if (AExpanded && IsGridMode()) {
    // The buffer rows show other records once the data set moves: expand the focused one.
    for (int attempt = 0; attempt < 2 && GetFocusedRecordIndex() != ARecordIndex; ++attempt)
      ChangeFocusedRecordIndex(ARecordIndex);
    if (GetFocusedRecordIndex() != ARecordIndex) return false;
  }
  return TcxCustomDataController::CanChangeDetailExpanding(ARecordIndex, AExpanded);
}

void TcxDBDataController::BeforeViewShow() {
  // SyncDetailDataSet tests for query mode itself, so clones sharing by key range pass through
  // unchanged.
  if (GetDetailMode() == 2 && DataModeController()->DetailInSyncMode()) SyncDetailDataSet();
}

bool TcxDBDataController::IsOtherMasterInGridMode() {
  if (GetDetailMode() != 2 || !IsGridMode()) return false;
  TDataSet* ds = GetDataSet();
  if (!ds || !ds->Active()) return false;
  // The buffer reads straight from the shared data set, so a current record with another master's
  // key means the rows belong to a sibling. NeedsTotalUpdate then asks for a full reload.
  return !cxVarCompareEquals(GetFieldsValues(ds, DetailKeyDataSetFields()), FMasterDetailKeyValues);
}

bool TcxDBDataController::NeedsTotalUpdate() {
  // The key comparison comes last, so the data set's fields are read only if neither earlier
  // condition has settled the answer.
  return TcxCustomDataController::NeedsTotalUpdate() || FUpdatingGridModeBufferCount || IsOtherMasterInGridMode();
}
