/*
 * Manages data fields, the list that orders them, and master-detail relations with the per-record
 * objects that hold detail links. A field either owns a value definition in the controller's
 * storage or refers to another field and works through that field's definition. Fields and
 * relations leave their lists in their own destructors, so a list is emptied by deleting its last
 * entry until none is left. Once relations exist, their list keeps an internal object-typed field,
 * and a record's detail object is stored under it when first asked for.
 */
#include <algorithm>

#include "suite/data/cxCustomData.h"
#include "suite/data/cxDataControllerInfo.h"

// ---------------------------------------------------------------- TcxCustomDataField

TcxCustomDataField::~TcxCustomDataField() {
  // RemoveField must come first: it can hand the definition to a field that refers to this one,
  // which leaves FValueDef null so that FreeValueDef does not remove a definition now in use
  // elsewhere.
  if (FFieldList) FFieldList->RemoveField(this);
  FreeValueDef();
}

TcxCustomDataController* TcxCustomDataField::DataController() const {
  return FFieldList->DataController();
}

TComponent* TcxCustomDataField::Notifier() const { return DataController()->Notifier(); }

int TcxCustomDataField::Index() const { return FFieldList ? FFieldList->IndexOf(this) : -1; }

// Takes over the existing definition instead of adding a new one, so what is stored under it stays
// reachable. The source's pointer is nulled so that its destructor cannot remove the definition.
void TcxCustomDataField::AdoptStorageFrom(TcxCustomDataField* ASource) {
  FReferenceField = nullptr;
  FValueDef = ASource->FValueDef;
  FValueTypeClass = ASource->FValueTypeClass;
  FTextStored = ASource->FTextStored;
  ASource->FValueDef = nullptr;
  ASource->FValueTypeClass = nullptr;
  // CreateValueDef gave the source as the link, so the definition must now be pointed at its new
  // owner.
  if (FValueDef) FValueDef->SetLink(this);
}

bool TcxCustomDataField::CanModifyValue(int) {
  return GetStorageDef() != nullptr || DataController()->IsProviderMode();
}

// Recursion is needed because a target can itself become a reference later: if A refers to B and B
// is then pointed at C, A reaches C's definition through B.
TcxValueDef* TcxCustomDataField::GetStorageDef() const {
  return FReferenceField ? FReferenceField->GetStorageDef() : FValueDef;
}

TcxValueTypeClass TcxCustomDataField::GetStorageTypeClass() const {
  return FReferenceField ? FReferenceField->GetStorageTypeClass() : FValueTypeClass;
}

bool TcxCustomDataField::GetTextStored() const {
  return FReferenceField ? FReferenceField->GetTextStored() : FTextStored;
}

void TcxCustomDataField::ChangeValueTypeClass(TcxValueTypeClass Value) {
  // A referring field has no definition of its own, so a type change on it is ignored.
  if (FReferenceField || FValueTypeClass == Value) return;
  BeginValueDefChange();
  FValueTypeClass = Value;
  EndValueDefChange();
}

void TcxCustomDataField::ChangeTextStored(bool Value) {
  if (FReferenceField || FTextStored == Value) return;
  BeginValueDefChange();
  FTextStored = Value;
  EndValueDefChange();
}

// Only the outermost Begin frees the definition and only its matching End creates one. Changing
// both the type and the text flag inside one outer pair therefore builds a single definition, not
// two.
void TcxCustomDataField::BeginValueDefChange() {
  if (FLockCount == 0) FreeValueDef();
  ++FLockCount;
}

void TcxCustomDataField::EndValueDefChange() {
  if (--FLockCount == 0) CreateValueDef();
}

void TcxCustomDataField::FreeValueDef() {
  if (FReferenceField || !FValueDef) return;
  TcxValueDef* def = FValueDef;
  // Cleared before Remove, so anything that Remove sets off already sees the field without a
  // definition.
  FValueDef = nullptr;
  def->ValueDefs()->Remove(def);
}

void TcxCustomDataField::CreateValueDef() {
  // A null type class means no storage: after ChangeValueTypeClass(nullptr) the field simply stays
  // without a definition.
  if (FReferenceField || !FValueTypeClass) return;
  FreeValueDef();
  FValueDef = DataController()->DataStorage()->ValueDefs()->Add(FValueTypeClass, FIsInternal,
                                                                GetTextStored(), this);
}

// Follows AField to the end of its chain and refers to that field directly: if A refers to B,
// pointing C at A stores B. A chain that ends at this field would form a loop and is ignored. Null
// drops the reference but creates no definition.
void TcxCustomDataField::ChangeReferenceField(TcxCustomDataField* AField) {
  if (AField == FReferenceField) return;
  TcxCustomDataField* end = AField;
  while (end && end->FReferenceField) end = end->FReferenceField;
  if (end == this) return;
  // The field's own definition has to go before FReferenceField is set, because
  // ChangeValueTypeClass and FreeValueDef do nothing on a referring field.
  if (!FReferenceField && end) ChangeValueTypeClass(nullptr);
  FReferenceField = end;
}

void TcxCustomDataField::ChangeInternal(bool Value) {
  if (FIsInternal == Value) return;
  FIsInternal = Value;
  FFieldList->RecountInternal();
}

void TcxCustomDataField::MoveTo(int AIndex) {
  int current = Index();
  if (current != AIndex) FFieldList->Move(current, AIndex);
}

void TcxCustomDataField::NotifyItemRemoved() {
  TcxCustomDataProvider* p = DataController()->Provider();
  if (p->UpdateLock() == 0) p->LayoutChanged(dccLayout);
}

// ---------------------------------------------------------------- TcxCustomDataFieldList

TcxCustomDataFieldList::~TcxCustomDataFieldList() { Clear(); }

void TcxCustomDataFieldList::RemoveNotification(TComponent* AComponent) {
  for (auto* f : FItems) f->ComponentRemoved(AComponent);
}

void TcxCustomDataFieldList::AddField(TcxCustomDataField* AField) {
  // Ordinary fields go in ahead of the internal ones at the tail. With 5 fields of which 2 are
  // internal, a new ordinary field gets index 3 and the internal ones move up.
  if (AField->IsInternal())
    FItems.push_back(AField);
  else
    FItems.insert(FItems.begin() + (Count() - FInternalCount), AField);
  RecountInternal();
}

// The controller's references are dropped and the storage is handed over while the field is still
// listed and attached. A field that is not in the list is ignored.
void TcxCustomDataFieldList::RemoveField(TcxCustomDataField* AField) {
  if (std::find(FItems.begin(), FItems.end(), AField) == FItems.end()) return;
  FFieldDestroyed = true;
  FDataController->RemoveFieldReferences(AField);
  HandOverReferences(AField);
  // Searched again, since an iterator taken before the calls above would be stale if they changed
  // the list.
  FItems.erase(std::find(FItems.begin(), FItems.end(), AField));
  AField->FFieldList = nullptr;
  RecountInternal();
}

// Keeps the definition alive when its owner goes but others still refer to it. If B, C and D refer
// to A, B adopts A's definition and C and D are pointed at B. With no referring field, nothing is
// handed over and A's destructor frees it.
void TcxCustomDataFieldList::HandOverReferences(TcxCustomDataField* AField) {
  TcxCustomDataField* heir = nullptr;
  for (auto* f : FItems) {
    if (f == AField || f->FReferenceField != AField) continue;
    if (!heir) {
      f->AdoptStorageFrom(AField);
      heir = f;
    } else {
      f->FReferenceField = nullptr;
      f->ChangeReferenceField(heir);
    }
  }
}

TcxCustomDataField* TcxCustomDataFieldList::FindByItem(TObject* AItem) const {
  for (auto* f : FItems)
    if (f->Item() == AItem) return f;
  return nullptr;
}

void TcxCustomDataFieldList::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

int TcxCustomDataFieldList::IndexOf(const TcxCustomDataField* AField) const {
  auto it = std::find(FItems.begin(), FItems.end(), AField);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TcxCustomDataFieldList::RecountInternal() {
  FInternalCount = int(std::count_if(FItems.begin(), FItems.end(),
                                     [](const TcxCustomDataField* f) { return f->IsInternal(); }));
}

void TcxCustomDataFieldList::Move(int ACurIndex, int ANewIndex) {
  // at() throws std::out_of_range for an index outside the list, before anything has been changed.
  TcxCustomDataField* f = FItems.at(size_t(ACurIndex));
  FItems.erase(FItems.begin() + ACurIndex);
  // Clamped after the erase, so the limit is the shortened count: moving field 0 of 4 to index 9
  // gives 3, the last place.
  ANewIndex = std::clamp(ANewIndex, 0, Count());
  FItems.insert(FItems.begin() + ANewIndex, f);
}

// ---------------------------------------------------------------- relations

TcxCustomDataRelation::TcxCustomDataRelation(TcxCustomDataRelationList* ARelationList, TObject* AItem)
    : FItem(AItem) {
  ARelationList->AddRelation(this);
}

TcxCustomDataRelation::~TcxCustomDataRelation() {
  if (FDetailDataController) {
    TcxCustomDataController* detail = FDetailDataController;
    // The detail controller is not deleted here, only told that it has no master now; its pattern
    // flag is passed back unchanged.
    detail->SetMasterMode(nullptr, detail->IsPattern());
    FDetailDataController = nullptr;
  }
  if (FRelationList) FRelationList->RemoveRelation(this);
}

void TcxCustomDataRelation::Changed() {
  if (FRelationList) FRelationList->RelationChanged(this);
}

TcxCustomDataController* TcxCustomDataRelation::DataController() const {
  return FRelationList ? FRelationList->DataController() : nullptr;
}

int TcxCustomDataRelation::GetIndex() const { return FRelationList ? FRelationList->IndexOf(this) : -1; }

void TcxDetailObject::Clear() {
  for (auto* info : FInfos) delete info;
  FInfos.clear();
}

TcxDetailInfoObject* TcxDetailObject::GetInfo(int ARelationIndex) const {
  if (ARelationIndex < 0 || ARelationIndex >= Count()) return nullptr;
  return FInfos[size_t(ARelationIndex)];
}

// Takes ownership of AInfo and deletes a different one in the same slot. Gaps are filled with
// null: setting index 3 when there is 1 slot makes 4, with 1 and 2 empty.
void TcxDetailObject::SetInfo(int ARelationIndex, TcxDetailInfoObject* AInfo) {
  if (ARelationIndex < 0) return;
  if (ARelationIndex >= Count()) FInfos.resize(size_t(ARelationIndex + 1), nullptr);
  if (FInfos[size_t(ARelationIndex)] != AInfo) delete FInfos[size_t(ARelationIndex)];
  FInfos[size_t(ARelationIndex)] = AInfo;
}

void TcxDetailObject::FreeInfo(int ARelationIndex) {
  if (ARelationIndex < 0 || ARelationIndex >= Count()) return;
  delete FInfos[size_t(ARelationIndex)];
  // The slot stays, empty, because slots are addressed by relation index and erasing one would
  // shift those after it.
  FInfos[size_t(ARelationIndex)] = nullptr;
}

TObject* TcxDetailObject::GetLinkObject(int ARelationIndex) const {
  TcxDetailInfoObject* info = GetInfo(ARelationIndex);
  return info ? info->LinkObject : nullptr;
}

// Takes ownership of AObject. The former link is deleted unless it is the same object, and a null
// AObject just clears the link.
void TcxDetailObject::SetLinkObject(int ARelationIndex, TObject* AObject) {
  if (ARelationIndex < 0) return;
  TcxDetailInfoObject* info = GetInfo(ARelationIndex);
  if (!info) {
    info = new TcxDetailInfoObject;
    SetInfo(ARelationIndex, info);
  }
  if (info->LinkObject != AObject) delete info->LinkObject;
  info->LinkObject = AObject;
}

bool TcxDetailObject::HasNoLinkObjects() const {
  for (auto* info : FInfos)
    if (info && info->LinkObject) return false;
  return true;
}

// Goes through all entries even after a hit, since each flag must be cleared; the result tells
// whether at least one was set.
bool TcxDetailObject::ResetHasChildren() {
  bool any = false;
  for (auto* info : FInfos)
    if (info && info->HasChildrenAssigned) {
      info->HasChildrenAssigned = false;
      any = true;
    }
  return any;
}

// Grows the slots but never shrinks them, then fits the active index to ACount: with ACount 2, an
// active index of 5 becomes 1 and -1 becomes 0.
void TcxDetailObject::EnsureCount(int ACount) {
  if (Count() < ACount) FInfos.resize(size_t(ACount), nullptr);
  if (FInfos.empty())
    ActiveRelationIndex = -1;
  else if (ActiveRelationIndex < 0)
    ActiveRelationIndex = 0;
  else if (ActiveRelationIndex >= ACount)
    ActiveRelationIndex = ACount - 1;
}

TcxCustomDataRelationList::~TcxCustomDataRelationList() {
  ++FLockCount;  // no updates while going away
  while (!FItems.empty()) delete FItems.back();
}

TcxCustomDataRelation* TcxCustomDataRelationList::Add(TObject* AItem) {
  return FDataController->CreateRelation(this, AItem);
}

void TcxCustomDataRelationList::Assign(TcxCustomDataRelationList* ASource) {
  // Clear takes a nested lock, so its EndUpdate leaves the count above zero and the whole
  // assignment ends in one Update instead of one for each relation removed or added.
  BeginUpdate();
  try {
    Clear();
    for (int i = 0; i < ASource->GetCount(); ++i)
      Add(ASource->GetRelation(i)->Item())->AssignRelation(ASource->GetRelation(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomDataRelationList::Clear() {
  BeginUpdate();
  try {
    while (!FItems.empty()) delete FItems.back();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomDataRelationList::EndUpdate() {
  --FLockCount;
  RelationChanged(nullptr);
}

TcxCustomDataRelation* TcxCustomDataRelationList::FindByItem(TObject* AItem) const {
  for (auto* r : FItems)
    if (r->Item() == AItem) return r;
  return nullptr;
}

int TcxCustomDataRelationList::IndexOf(const TcxCustomDataRelation* ARelation) const {
  auto it = std::find(FItems.begin(), FItems.end(), ARelation);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TcxCustomDataRelationList::AddRelation(TcxCustomDataRelation* ARelation) {
  FItems.push_back(ARelation);
  ARelation->FRelationList = this;
  RelationChanged(ARelation);
}

void TcxCustomDataRelationList::RemoveRelation(TcxCustomDataRelation* ARelation) {
  // Runs while the relation is still listed, so its index, which selects the slot in the detail
  // objects, can still be found.
  FDataController->UnlinkRelationDetails(ARelation);
  auto it = std::find(FItems.begin(), FItems.end(), ARelation);
  if (it != FItems.end()) FItems.erase(it);
  ARelation->FRelationList = nullptr;
  RelationChanged(ARelation);
}

void TcxCustomDataRelationList::RelationChanged(TcxCustomDataRelation* ARelation) {
  if (FLockCount == 0) Update(ARelation);
}

void TcxCustomDataRelationList::Update(TcxCustomDataRelation* ARelation) {
  FDataController->BeginInfoUpdate();
  try {
    if (FItems.empty()) {
      if (FDetailField) delete FDetailField;  // its removal clears FDetailField
    } else if (FDetailField) {
      // The relations changed under an existing field, so slots in stored detail objects may no
      // longer match them.
      FDataController->ClearDetails();
    } else {
      FDetailField = FDataController->AddInternalField();
      FDetailField->ChangeValueTypeClass(TcxObjectValueType);
    }
    FDataController->UpdateRelations(ARelation);
  } catch (...) {
    FDataController->EndInfoUpdate();
    throw;
  }
  FDataController->EndInfoUpdate();
}

void TcxCustomDataRelationList::FieldRemoved(TcxCustomDataField* AField) {
  if (AField == FDetailField) FDetailField = nullptr;
  for (auto* r : FItems) r->FieldRemoved(AField);
}

TcxDetailObject* TcxCustomDataRelationList::ReadDetailObject(int ARecordIndex) {
  if (!FDetailField) return nullptr;
  Variant v = FDataController->GetValueByField(ARecordIndex, FDetailField);
  if (v.IsNull() || v.IsEmpty()) return nullptr;
  return dynamic_cast<TcxDetailObject*>(VarToObject(v));
}

// Unlike ReadDetailObject, this changes the record: it creates a missing detail object when some
// relation has a detail controller, and otherwise discards the one that is there and returns null.
TcxDetailObject* TcxCustomDataRelationList::GetDetailObject(int ARecordIndex) {
  FDataController->CheckRecordRange(ARecordIndex);
  if (!FDetailField) return nullptr;
  TcxDetailObject* d = ReadDetailObject(ARecordIndex);
  if (!HasNoPatterns()) {
    if (!d) {
      d = new TcxDetailObject;
      d->ActiveRelationIndex = FDataController->GetDefaultActiveRelationIndex();
      FDataController->SetStoredValue(ARecordIndex, FDetailField, Variant(static_cast<TObject*>(d)));
    }
    d->EnsureCount(GetCount());
    return d;
  }
  if (d) {
    // Linked detail controllers are detached from their master before the object that holds the
    // links is freed.
    for (int i = 0; i < d->Count(); ++i)
      if (TObject* link = d->GetLinkObject(i))
        if (TcxCustomDataController* detail = FDataController->GetDetailDataControllerByLinkObject(link))
          detail->SetMasterRelation(nullptr, -1);
    // The store owns the object: storing 0 frees it.
    FDataController->SetStoredValue(ARecordIndex, FDetailField, Variant(0));
  }
  return nullptr;
}

// Never creates a detail object. An ARelationIndex of -1 asks whether there is a link for any
// relation.
bool TcxCustomDataRelationList::IsDetailObjectExist(int ARecordIndex, int ARelationIndex) {
  FDataController->CheckRecordRange(ARecordIndex);
  TcxDetailObject* d = ReadDetailObject(ARecordIndex);
  if (!d) return false;
  if (ARelationIndex == -1) return !d->HasNoLinkObjects();
  return d->GetLinkObject(ARelationIndex) != nullptr;
}

// True means that the record has a detail object, not that something was freed. The object itself
// stays in the record.
bool TcxCustomDataRelationList::ClearDetailObject(int ARecordIndex, int ARelationIndex) {
  FDataController->CheckRecordRange(ARecordIndex);
  TcxDetailObject* d = ReadDetailObject(ARecordIndex);
  if (!d) return false;
  if (ARelationIndex == -1)
    d->Clear();
  else
    d->FreeInfo(ARelationIndex);
  return true;
}

bool TcxCustomDataRelationList::HasNoPatterns() const {
  // Where there is a pattern controller, its relations decide; otherwise this list does. An empty
  // list counts as having no patterns.
  TcxCustomDataController* pattern = FDataController->GetPatternDataController();
  TcxCustomDataRelationList* list = pattern ? pattern->FRelations.get() : nullptr;
  if (!list) list = const_cast<TcxCustomDataRelationList*>(this);
  for (auto* r : list->FItems)
    if (r->DetailDataController()) return false;
  return true;
}
