// Master-detail: detail roles, attaching to relations, per-record detail state, detail link
// objects, index shifting, and state kept by record key across reloads.
#include <algorithm>

#include "suite/data/cxCustomData.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxVariants.h"

// ---------------------------------------------------------------- roles and attaching

TcxCustomDataController* TcxCustomDataController::GetMasterDataController() {
  return FMasterRelation ? FMasterRelation->DataController() : nullptr;
}

// Returns 0 for a standalone controller, 1 for a pattern and 2 for the detail of one master
// record. An attached relation decides before FIsPattern does: with a relation and
// FMasterRecordIndex 5 the mode is 2, whatever the flag says.
int TcxCustomDataController::GetDetailMode() {
  if (FMasterRelation) return FMasterRecordIndex == -1 ? 1 : 2;
  return FIsPattern ? 1 : 0;
}

TcxCustomDataController* TcxCustomDataController::GetRootDataController() {
  TcxCustomDataController* dc = this;
  while (TcxCustomDataController* master = dc->GetMasterDataController()) dc = master;
  return dc;
}

namespace {
// Searches the relation tree for the controller attached to AItem. A controller's own relations
// are tried before their details are entered, so the shallower match wins within a branch. The
// depth limit ends the search even if the relations form a loop.
TcxCustomDataController* FindPattern(TcxCustomDataController* AController, TObject* AItem, int ADepth) {
  if (!AController || ADepth > 64) return nullptr;
  TcxCustomDataRelationList* list = AController->GetRelations();
  for (int i = 0; i < list->GetCount(); ++i) {
    TcxCustomDataRelation* r = list->GetRelation(i);
    if (r->Item() == AItem && r->DetailDataController()) return r->DetailDataController();
  }
  for (int i = 0; i < list->GetCount(); ++i)
    if (TcxCustomDataController* found = FindPattern(list->GetRelation(i)->DetailDataController(), AItem, ADepth + 1))
      return found;
  return nullptr;
}
}  // namespace

// Climbs to the root and searches down by the relation's item. It falls back to this controller
// when it has no relation or nothing is found, so the result is never null and callers compare it
// with this.
TcxCustomDataController* TcxCustomDataController::GetPatternDataController() {
  if (!FMasterRelation) return this;
  TcxCustomDataController* found = FindPattern(GetRootDataController(), FMasterRelation->Item(), 0);
  return found ? found : this;
}

// A record index of -1 attaches this controller as the relation's pattern; another index makes it
// the detail of that master record. A null relation with -1 detaches it.
void TcxCustomDataController::SetMasterRelation(TcxCustomDataRelation* ARelation, int AMasterRecordIndex) {
  bool pattern = AMasterRecordIndex == -1;
  if (!ARelation && !FMasterRelation && pattern && FMasterRecordIndex == -1) return;
  BeginInfoUpdate();
  try {
    // The old relation is left while FMasterRelation still names it. A pattern takes itself out of
    // the relation; in the other cases the external record source is dropped.
    if (FMasterRelation) {
      if (FMasterRelation->DetailDataController() == this && pattern)
        FMasterRelation->SetDetailDataController(nullptr);
      else
        SetExternalRecordSource(nullptr);
      if (FRelations) FRelations->RelationChanged(nullptr);
    }
    FMasterRelation = ARelation;
    if (ARelation && pattern) {
      ARelation->SetDetailDataController(this);
      ARelation->Changed();
    }
    if (ARelation && !pattern) {
      // FMasterRelation must already hold the new relation here, because GetPatternDataController
      // climbs through it. If the search falls back to this controller there is no pattern to take
      // a source from, and the source becomes null.
      TcxCustomDataController* p = GetPatternDataController();
      SetExternalRecordSource(p && p != this ? p->GetExternalRecordSource() : nullptr);
    }
    FMasterRecordIndex = AMasterRecordIndex;
    LayoutChanged(2);
  } catch (...) {
    EndInfoUpdate();
    throw;
  }
  EndInfoUpdate();
}

void TcxCustomDataController::SetMasterMode(TcxCustomDataRelation* ARelation, bool AIsPattern) {
  BeginInfoUpdate();
  try {
    // The relation goes first because it affects the mode that SetPatternMode compares. Once a
    // relation is attached with record index -1 the mode is 1 before and after the flag changes,
    // so SetPatternMode does not recreate the storage.
    SetMasterRelation(ARelation, -1);
    SetPatternMode(AIsPattern);
  } catch (...) {
    EndInfoUpdate();
    throw;
  }
  EndInfoUpdate();
}

void TcxCustomDataController::SetPatternMode(bool Value) {
  // The mode is read before the flags change and again after. Storage is recreated only when the
  // controller enters or leaves pattern mode, and not while it is being destroyed.
  bool wasPattern = GetDetailMode() == 1;
  FPatternRequested = Value;
  FIsPattern = Value;
  if (wasPattern != (GetDetailMode() == 1) && !IsDestroying()) RecreateStorage();
}

// ---------------------------------------------------------------- per-record detail state

int TcxCustomDataController::GetDetailActiveRelationIndex(int ARecordIndex) {
  TcxCustomDataRelationList* list = GetRelations();
  if (list->HasNoPatterns()) return -1;
  TcxDetailObject* d = list->GetDetailObject(ARecordIndex);
  return d ? d->ActiveRelationIndex : -1;
}

void TcxCustomDataController::ChangeDetailActiveRelationIndex(int ARecordIndex, int ARelationIndex) {
  // Setting the index it already has returns before CheckBrowseMode, so it does not disturb an
  // edit in progress and reports no change.
  if (GetDetailActiveRelationIndex(ARecordIndex) == ARelationIndex) return;
  CheckBrowseMode();
  if (TcxDetailObject* d = GetRelations()->GetDetailObject(ARecordIndex)) {
    d->ActiveRelationIndex = ARelationIndex;
    Change(dccDetail);
  }
}

bool TcxCustomDataController::GetDetailExpanding(int ARecordIndex) {
  TcxDetailObject* d = GetRelations()->GetDetailObject(ARecordIndex);
  return d && d->Expanded;
}

bool TcxCustomDataController::CanChangeDetailExpanding(int ARecordIndex, bool AExpanded) {
  // The change is allowed unless DoDetailExpanding or DoDetailCollapsing clears the flag.
  bool allow = true;
  if (AExpanded)
    DoDetailExpanding(ARecordIndex, allow);
  else
    DoDetailCollapsing(ARecordIndex, allow);
  return allow;
}

// Returns true only when the state really flipped. A bad index, an unchanged state, no detail
// object or a refusal from CanChangeDetailExpanding gives false. The change is reported before
// DoDetailExpanded or DoDetailCollapsed runs, so those already see the new state.
bool TcxCustomDataController::ChangeDetailExpanding(int ARecordIndex, bool AExpanded) {
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return false;
  if (GetDetailExpanding(ARecordIndex) == AExpanded) return false;
  CheckBrowseMode();
  TcxDetailObject* d = GetRelations()->GetDetailObject(ARecordIndex);
  if (!d || !CanChangeDetailExpanding(ARecordIndex, AExpanded)) return false;
  d->Expanded = AExpanded;
  Change(dccDetail);
  if (AExpanded)
    DoDetailExpanded(ARecordIndex);
  else
    DoDetailCollapsed(ARecordIndex);
  return true;
}

bool TcxCustomDataController::GetDetailHasChildren(int ARecordIndex, int ARelationIndex) {
  // A detail that already exists answers from its own record count; the provider is asked only
  // when there is none, so this query does not create a detail.
  if (IsDetailDataControllerExist(ARecordIndex, ARelationIndex)) {
    TcxCustomDataController* detail = GetDetailDataController(ARecordIndex, ARelationIndex);
    return detail && detail->GetRecordCount() > 0;
  }
  if (!IsProviderMode() && !FProvider->IsDataSetOpen()) return false;
  TcxDetailObject* d = GetRelations()->GetDetailObject(ARecordIndex);
  // Without a detail object there is nowhere to keep an answer, so the record is taken to have
  // children.
  if (!d) return true;
  TcxDetailInfoObject* info = d->GetInfo(ARelationIndex);
  if (!info) {
    info = new TcxDetailInfoObject;
    d->SetInfo(ARelationIndex, info);
  }
  // The provider is asked once per record and relation. Later calls use the stored answer for as
  // long as HasChildrenAssigned stays set.
  if (!info->HasChildrenAssigned) {
    info->HasChildren = FProvider->GetDetailHasChildren(ARecordIndex, ARelationIndex);
    info->HasChildrenAssigned = true;
  }
  return info->HasChildren;
}

void TcxCustomDataController::ResetDetailHasChildren() {
  if (!FRelations || !FRelations->DetailField()) return;
  // One layout change covers all records, and it is sent only if at least one record reported that
  // its reset did something.
  bool any = false;
  for (int r = 0; r < GetRecordCount(); ++r)
    if (TcxDetailObject* d = FRelations->ReadDetailObject(r))
      if (d->ResetHasChildren()) any = true;
  if (any) Change(dccLayout);
}

TObject* TcxCustomDataController::CreateDetailLinkObject(TcxCustomDataRelation*, int) { return nullptr; }

TcxCustomDataController* TcxCustomDataController::GetDetailDataControllerByLinkObject(TObject*) { return nullptr; }

// Returns the stored link object or creates it on demand. Creation can run code that comes back
// here, so FCreatingDetail keeps a nested call from creating a second one.
TObject* TcxCustomDataController::GetDetailLinkObject(int ARecordIndex, int ARelationIndex) {
  TcxCustomDataRelationList* list = GetRelations();
  TcxDetailObject* d = list->GetDetailObject(ARecordIndex);
  if (!d) return nullptr;
  if (TObject* link = d->GetLinkObject(ARelationIndex)) return link;
  if (ARelationIndex < 0 || ARelationIndex >= list->GetCount()) return nullptr;
  TObject* result = nullptr;
  if (!FCreatingDetail) {
    TcxCustomDataController* pattern = GetPatternDataController();
    // Read before either flag is set. When no pattern is found, pattern is this controller, and a
    // later read would give true and leave FCreatingDetail set for good after the restore.
    bool patternWas = pattern->FCreatingDetail;
    FCreatingDetail = true;
    pattern->FCreatingDetail = true;
    try {
      TObject* created = CreateDetailLinkObject(list->GetRelation(ARelationIndex), ARecordIndex);
      // Creating the link may have changed the records. It is stored only if the index is still
      // valid and still holds the same detail object; otherwise the new link is deleted, as
      // nothing else owns it.
      bool stillThere = ARecordIndex >= 0 && ARecordIndex < GetRecordCount() &&
                        list->ReadDetailObject(ARecordIndex) == d;
      if (created && stillThere) {
        d->SetLinkObject(ARelationIndex, created);
        result = created;
      } else {
        delete created;
      }
    } catch (...) {
      FCreatingDetail = false;
      pattern->FCreatingDetail = patternWas;
      throw;
    }
    FCreatingDetail = false;
    pattern->FCreatingDetail = patternWas;
  }
  // A failed attempt is repeated once. The inner call finds FInDetailRetry set and does not repeat
  // again, so there are at most two attempts before null is returned.
  if (!result && !FInDetailRetry) {
    FInDetailRetry = true;
    try {
      result = GetDetailLinkObject(ARecordIndex, ARelationIndex);
    } catch (...) {
      FInDetailRetry = false;
      throw;
    }
    FInDetailRetry = false;
  }
  return result;
}

TcxCustomDataController* TcxCustomDataController::GetDetailDataController(int ARecordIndex, int ARelationIndex) {
  // This may create the detail. Loops that want only existing details, such as those in
  // RecordInserted and ClearRelationDetails, ask IsDetailDataControllerExist first.
  TObject* link = GetDetailLinkObject(ARecordIndex, ARelationIndex);
  return link ? GetDetailDataControllerByLinkObject(link) : nullptr;
}

bool TcxCustomDataController::IsDetailDataControllerExist(int ARecordIndex, int ARelationIndex) {
  return GetRelations()->IsDetailObjectExist(ARecordIndex, ARelationIndex);
}

void TcxCustomDataController::ClearDetailLinkObject(int ARecordIndex, int ARelationIndex) {
  if (GetRelations()->ClearDetailObject(ARecordIndex, ARelationIndex)) Change(dccDetail);
}

void TcxCustomDataController::ClearDetails() {
  BeginInfoUpdate();
  try {
    for (int r = 0; r < GetRecordCount(); ++r) ClearDetailLinkObject(r, -1);
  } catch (...) {
    EndInfoUpdate();
    throw;
  }
  EndInfoUpdate();
}

void TcxCustomDataController::CollapseDetails() {
  CheckBrowseMode();
  BeginInfoUpdate();
  try {
    // The Expanded flags are cleared directly, so DoDetailCollapsing cannot refuse and
    // DoDetailCollapsed is not called. The info lock around the loop joins the changes into one
    // batch.
    TcxCustomDataRelationList* list = GetRelations();
    for (int r = 0; r < GetRecordCount(); ++r) {
      list->ClearDetailObject(r, -1);
      if (TcxDetailObject* d = list->ReadDetailObject(r)) {
        d->Expanded = false;
        Change(dccDetail);
      }
    }
  } catch (...) {
    EndInfoUpdate();
    throw;
  }
  EndInfoUpdate();
}

void TcxCustomDataController::ClearRelationDetails(TObject* AItem) {
  TcxCustomDataRelationList* list = GetRelations();
  // If the relation belongs to this controller, the details of all its records are cleared.
  // Otherwise the call goes down through the details that exist until it reaches controllers that
  // have the relation.
  if (list->FindByItem(AItem)) {
    ClearDetails();
    return;
  }
  for (int r = 0; r < GetRecordCount(); ++r)
    for (int i = 0; i < list->GetCount(); ++i)
      if (IsDetailDataControllerExist(r, i))
        if (TcxCustomDataController* detail = GetDetailDataController(r, i)) detail->ClearRelationDetails(AItem);
}

void TcxCustomDataController::UpdateRelations(TcxCustomDataRelation*) {
  if (FDestroying) return;
  // A changed pattern makes the details built from it out of date, so the root clears them
  // throughout the tree. A pattern with no master relation has no such details and does nothing.
  if (IsPattern()) {
    if (FMasterRelation) GetRootDataController()->ClearRelationDetails(FMasterRelation->Item());
  } else {
    Change(dccData);
  }
}

void TcxCustomDataController::UnlinkRelationDetails(TcxCustomDataRelation* ARelation) {
  if (!FRelations || !FRelations->DetailField()) return;
  int index = FRelations->IndexOf(ARelation);
  if (index == -1) return;
  for (int r = 0; r < GetRecordCount(); ++r) {
    // The stored links are read directly, since GetDetailLinkObject could create new ones. Each
    // detail's FMasterRelation is reset without SetMasterRelation, so no detail keeps a pointer to
    // the relation and no updates are started.
    TcxDetailObject* d = FRelations->ReadDetailObject(r);
    TObject* link = d ? d->GetLinkObject(index) : nullptr;
    if (TcxCustomDataController* detail = link ? GetDetailDataControllerByLinkObject(link) : nullptr)
      detail->FMasterRelation = nullptr;
  }
}

void TcxCustomDataController::ForEachDetail(TcxCustomDataRelation* ARelation, const TcxDataControllerEachDetailProc& AProc) {
  // The path lists relation indexes from the root down to ARelation. If ARelation has index 1 and
  // its controller hangs on the root's relation 0, the path is {0, 1}: walk enters detail 0 of
  // each root record, then passes detail 1 of each record there to AProc.
  std::vector<int> path{ARelation->GetIndex()};
  TcxCustomDataController* dc = ARelation->DataController();
  while (dc && dc->FMasterRelation) {
    path.insert(path.begin(), dc->FMasterRelation->GetIndex());
    dc = dc->GetMasterDataController();
  }
  std::function<void(TcxCustomDataController*, size_t)> walk = [&](TcxCustomDataController* c, size_t depth) {
    for (int r = 0; r < c->GetRecordCount(); ++r) {
      if (!c->IsDetailDataControllerExist(r, path[depth])) continue;
      TcxCustomDataController* detail = c->GetDetailDataController(r, path[depth]);
      if (!detail) continue;
      if (depth + 1 == path.size())
        AProc(detail);
      else
        walk(detail, depth + 1);
    }
  };
  if (dc) walk(dc, 0);
}

void TcxCustomDataController::RecordInserted(int ARecordIndex) {
  if (!FRelations || !FRelations->DetailField()) return;
  // Call this after the record is in place. Inserting at 2 among five records gives a count of 6;
  // the details of records 3 to 5 still hold 2 to 4 and are raised by one.
  for (int r = ARecordIndex + 1; r < GetRecordCount(); ++r)
    for (int i = 0; i < FRelations->GetCount(); ++i)
      if (IsDetailDataControllerExist(r, i))
        if (TcxCustomDataController* detail = GetDetailDataController(r, i)) ++detail->FMasterRecordIndex;
}

void TcxCustomDataController::RecordDeleted(int ARecordIndex) {
  if (ARecordIndex < 0) return;
  // The editing record is corrected even when there are no details, so this comes before the check
  // of the relations.
  CorrectEditingRecord(ARecordIndex);
  if (!FRelations || !FRelations->DetailField()) return;
  // Call this after the record is gone. Deleting record 2 of five leaves a count of 4; the details
  // of records 2 and 3 still hold 3 and 4 and are lowered by one.
  for (int r = ARecordIndex; r < GetRecordCount(); ++r)
    for (int i = 0; i < FRelations->GetCount(); ++i)
      if (IsDetailDataControllerExist(r, i))
        if (TcxCustomDataController* detail = GetDetailDataController(r, i)) --detail->FMasterRecordIndex;
}

// ---------------------------------------------------------------- state kept by keys

TcxSaveObject::TcxSaveObject() = default;
TcxSaveObject::~TcxSaveObject() = default;

// Returns the first equal key, so among duplicates the earliest saved entry is used.
int TcxSaveObject::FindKey(const Variant& AKey, const std::vector<Variant>& AKeys) const {
  for (size_t i = 0; i < AKeys.size(); ++i)
    if (cxVarCompare(AKeys[i], AKey) == 0) return int(i);
  return -1;
}

void TcxSaveObject::Save(TcxCustomDataController* ADataController) {
  // Returning here leaves FDataController null in a new object. Restore then sees a different
  // controller and does not try to match keys.
  if (ADataController->CreatingDetail() || ADataController->IsDestroying() || !ADataController->IsKeyNavigation())
    return;
  FDataController = ADataController;
  FKeyFields.clear();
  ADataController->GetKeyFields(FKeyFields);
  FDetailKeys.clear();
  FSelectedKeys.clear();
  TcxCustomDataRelationList* relations = ADataController->GetRelations();
  for (int r = 0; r < ADataController->GetRecordCount(); ++r) {
    if (!ADataController->GetDetailExpanding(r)) continue;
    TcxDetailKeyInfo info;
    info.KeyValue = ADataController->GetKeyValue(r, FKeyFields);
    info.ActiveRelationIndex = ADataController->GetDetailActiveRelationIndex(r);
    info.State = std::make_unique<TcxSaveObject>();
    if (info.ActiveRelationIndex >= 0 && info.ActiveRelationIndex < relations->GetCount() &&
        ADataController->IsDetailDataControllerExist(r, info.ActiveRelationIndex)) {
      TcxCustomDataController* detail = ADataController->GetDetailDataController(r, info.ActiveRelationIndex);
      // A detail of a compatible class saves its own expansion and selection into the nested
      // object, and so on down the levels. For others the nested object stays empty.
      if (detail && detail->InheritsFrom(ADataController->ClassType())) info.State->Save(detail);
    }
    FDetailKeys.push_back(std::move(info));
  }
  // The sort is stable, so records with equal keys keep their record order and FindKey finds the
  // first of them.
  std::stable_sort(FDetailKeys.begin(), FDetailKeys.end(), [](const TcxDetailKeyInfo& a, const TcxDetailKeyInfo& b) {
    return cxVarCompare(a.KeyValue, b.KeyValue) < 0;
  });
  TcxCustomDataControllerInfo* info = ADataController->DataControllerInfo();
  TcxDataSelection* selection = info->Selection();
  for (int i = 0; i < selection->EntryCount(); ++i) {
    const TcxDataSelectionEntry& e = selection->GetEntry(i);
    // Group rows are skipped because their RecordIndex is no record number and has no key. The
    // stored i is the entry's position in the selection, which Restore uses to find the entry
    // again.
    if (e.Level == -1 || e.RecordIndex >= ADataController->GetRecordCount()) continue;
    FSelectedKeys.push_back({ADataController->GetKeyValue(e.RecordIndex, FKeyFields), i});
  }
  std::stable_sort(FSelectedKeys.begin(), FSelectedKeys.end(),
                   [](const TcxSelectedKeyInfo& a, const TcxSelectedKeyInfo& b) {
                     return cxVarCompare(a.KeyValue, b.KeyValue) < 0;
                   });
  info->SaveExpanding(esExpanded | esSelected);
}

void TcxSaveObject::Restore(TcxCustomDataController* ADataController) {
  if (ADataController->CreatingDetail()) return;
  // The pointers must match, so a detail controller created anew since Save also takes this path
  // and only has its records checked.
  if (!ADataController->IsKeyNavigation() || FDataController != ADataController) {
    ADataController->CheckRecordsState(-1);
    return;
  }
  FKeyFields.clear();
  ADataController->GetKeyFields(FKeyFields);
  // Expanded details.
  std::vector<Variant> keys;
  for (const auto& k : FDetailKeys) keys.push_back(k.KeyValue);
  for (int r = 0; r < ADataController->GetRecordCount() && !keys.empty(); ++r) {
    int k = FindKey(ADataController->GetKeyValue(r, FKeyFields), keys);
    if (k == -1) continue;
    TcxDetailKeyInfo& saved = FDetailKeys[size_t(k)];
    // The record is expanded before its relation is chosen. Either step may fail to take effect,
    // so the nested state is restored only after both are confirmed and the detail exists.
    ADataController->ChangeDetailExpanding(r, true);
    ADataController->ChangeDetailActiveRelationIndex(r, saved.ActiveRelationIndex);
    if (ADataController->GetDetailExpanding(r) &&
        ADataController->GetDetailActiveRelationIndex(r) == saved.ActiveRelationIndex && saved.State &&
        ADataController->IsDetailDataControllerExist(r, saved.ActiveRelationIndex)) {
      TcxCustomDataController* detail = ADataController->GetDetailDataController(r, saved.ActiveRelationIndex);
      if (detail && detail->InheritsFrom(ADataController->ClassType())) saved.State->Restore(detail);
    }
  }
  FDetailKeys.clear();
  // Selected records.
  TcxCustomDataControllerInfo* info = ADataController->DataControllerInfo();
  TcxDataSelection* selection = info->Selection();
  if (selection->EntryCount() > 0) {
    keys.clear();
    for (const auto& k : FSelectedKeys) keys.push_back(k.KeyValue);
    std::vector<bool> used(FSelectedKeys.size(), false);
    // Indexed by position in the selection. If entry 0 held record 7 and its key is now at record
    // 4, newRecords[0] becomes 4; an entry whose key is gone keeps -1. With duplicate keys only
    // the first matching record claims the entry.
    std::vector<int> newRecords(size_t(selection->EntryCount()), -1);
    for (int r = 0; r < ADataController->GetRecordCount(); ++r) {
      int k = FindKey(ADataController->GetKeyValue(r, FKeyFields), keys);
      if (k == -1 || used[size_t(k)]) continue;
      used[size_t(k)] = true;
      int position = FSelectedKeys[size_t(k)].SelectionIndex;
      if (position >= 0 && position < selection->EntryCount()) newRecords[size_t(position)] = r;
    }
    for (int i = 0; i < selection->EntryCount(); ++i)
      if (selection->GetEntry(i).Level != -1) selection->GetEntry(i).RecordIndex = newRecords[size_t(i)];
    // Runs from the end, so removing an entry does not shift those still to be checked. Group rows
    // stay.
    for (int i = selection->EntryCount() - 1; i >= 0; --i)
      if (selection->GetEntry(i).Level != -1 && selection->GetEntry(i).RecordIndex == -1) selection->RemoveEntry(i);
    // Only RecordIndex was corrected above, so the info is told of a change while the entries
    // still hold their old row numbers.
    info->ExpandingChanged();
  }
  FSelectedKeys.clear();
}

void TcxCustomDataController::BeginKeepState() {
  // Calls nest: Begin, Begin, End, End counts 1, 2, 1, 0, so the first call saves and the last
  // restores. The info lock taken here is held until that last EndKeepState.
  if (FSaveObjectLockCount++ > 0) return;
  BeginInfoUpdate();
  try {
    FSaveObject = std::make_unique<TcxSaveObject>();
    FSaveObject->Save(this);
  } catch (...) {
    // A failed save undoes the count and the lock, so the caller must not call EndKeepState after
    // an exception.
    FSaveObject.reset();
    --FSaveObjectLockCount;
    EndInfoUpdate();
    throw;
  }
}

void TcxCustomDataController::EndKeepState() {
  if (--FSaveObjectLockCount > 0) return;
  try {
    // Restoring happens before the info lock is released, so the update that follows works with
    // the restored details and selection.
    if (FSaveObject) FSaveObject->Restore(this);
  } catch (...) {
    FSaveObject.reset();
    EndInfoUpdate();
    throw;
  }
  FSaveObject.reset();
  EndInfoUpdate();
}
