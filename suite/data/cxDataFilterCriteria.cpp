/*
 * Ties the general filter criteria to a data controller: conditions link to fields, read record
 * values through the controller, and a change of the filter refreshes its data. Callers may pass
 * an item or a field as a link, and FieldOf turns both into the field that GetField later expects.
 * The value list gathers what a filter drop-down offers for one item, with fixed entries around
 * the values found in the records. Both the conditions and the list reach the controller by
 * casting their criteria to the type defined here.
 */
#include "suite/data/cxCustomData.h"
#include "platform/rtl/Filer.h"
#include "suite/data/cxDataTypeInfo.h"

TcxDataFilterCriteria::TcxDataFilterCriteria(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

TcxDataFilterCriteria::~TcxDataFilterCriteria() {
  // Set before SetActive, so that DoChanged sees IsDestroying and neither refreshes the controller
  // nor calls the event handler.
  FDestroying = true;
  SetActive(false);
}

void TcxDataFilterCriteria::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  Changed();
}

void TcxDataFilterCriteria::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataFilterCriteria*>(Source);
  // A source of another type has no Active flag, so this filter's own flag is left as it is.
  if (!source) {
    TcxFilterCriteria::Assign(Source);
    return;
  }
  // Conditions and the Active flag are both in place before the lock is lifted, so the new
  // conditions are not applied with the old flag.
  BeginUpdate();
  try {
    TcxFilterCriteria::Assign(Source);
    SetActive(source->Active());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxDataFilterCriteria::DefineProperties(TFiler* Filer) {
  TcxFilterCriteria::DefineProperties(Filer);
  // HasCriteria() is the has-data flag, so an empty filter writes no "Criteria" entry to the
  // stream.
  Filer->DefineBinaryProperty(
      "Criteria", [this](TStream* AStream) { ReadData(AStream); }, [this](TStream* AStream) { WriteData(AStream); },
      HasCriteria());
}

void TcxDataFilterCriteria::CopyEvents(TcxFilterCriteria* ASource) {
  TcxFilterCriteria::CopyEvents(ASource);
  if (auto* source = dynamic_cast<TcxDataFilterCriteria*>(ASource)) OnGetValueList = source->OnGetValueList;
}

// In grid mode this is false even for an active filter with conditions.
bool TcxDataFilterCriteria::IsFiltering() {
  return FActive && !IsEmpty() && !FDataController->IsGridMode();
}

bool TcxDataFilterCriteria::IsDestroying() const { return FDestroying || FDataController->IsDestroying(); }

bool TcxDataFilterCriteria::IsLoading() const { return FDataController->IsLoading(); }

// Returns a field or null unchanged and looks up other objects by the item they stand for; an item
// without a field gives null. Since a field passes through as it is, converting a link twice, as
// AddItem and then CreateItem may do, does no harm.
TObject* TcxDataFilterCriteria::FieldOf(TObject* AItemLink) const {
  if (!AItemLink || dynamic_cast<TcxCustomDataField*>(AItemLink)) return AItemLink;
  return FDataController->Fields()->FindByItem(AItemLink);
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::AddItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                      TcxFilterOperatorKind AOperatorKind,
                                                      const Variant& AValue, const String& ADisplayValue) {
  return TcxFilterCriteria::AddItem(AParent, FieldOf(AItemLink), AOperatorKind, AValue, ADisplayValue);
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::FindItemByItemLink(TObject* AItemLink) const {
  return TcxFilterCriteria::FindItemByItemLink(FieldOf(AItemLink));
}

int TcxDataFilterCriteria::GetIDByItemLink(TObject* AItemLink) { return FDataController->GetItemID(AItemLink); }

TObject* TcxDataFilterCriteria::GetItemLinkByID(int AID) { return FieldOf(FDataController->FindItemByID(AID)); }

TcxFilterCriteriaItem* TcxDataFilterCriteria::CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                         TcxFilterOperatorKind AOperatorKind,
                                                         const Variant& AValue, const String& ADisplayValue) {
  return new TcxDataFilterCriteriaItem(AParent, FieldOf(AItemLink), AOperatorKind, AValue, ADisplayValue);
}

TcxFilterValueList* TcxDataFilterCriteria::CreateValueList() { return new TcxDataFilterValueList(this); }

std::unique_ptr<TcxDataFilterValueList> TcxDataFilterCriteria::CreateDataValueList() {
  // The cast relies on CreateValueList returning this type, so an override must return a class
  // derived from it. The caller owns the result.
  return std::unique_ptr<TcxDataFilterValueList>(static_cast<TcxDataFilterValueList*>(CreateValueList()));
}

// The order matters: a pending edit is posted before the records are filtered again, operators are
// prepared before the refresh that uses them, and OnChanged comes last so that its handler finds
// refreshed data.
void TcxDataFilterCriteria::DoChanged() {
  if (IsDestroying() || IsLoading()) return;
  if (!FDataController->Provider()->IsDataSetOpen()) FDataController->Post();
  PrepareOperators();
  FDataController->ResetAndRefresh();
  if (OnChanged) OnChanged(this);
}

// ---------------------------------------------------------------- conditions

TcxCustomDataField* TcxDataFilterCriteriaItem::GetField() const {
  // No link is a valid state and gives null, while a link to something other than a field throws.
  TObject* link = ItemLink();
  if (!link) return nullptr;
  auto* field = dynamic_cast<TcxCustomDataField*>(link);
  if (!field) throw EInvalidCast("Invalid class typecast");
  return field;
}

TcxCustomDataController* TcxDataFilterCriteriaItem::GetDataController() const {
  return static_cast<TcxDataFilterCriteria*>(GetCriteria())->DataController();
}

// A condition without a field reads as null for every record.
Variant TcxDataFilterCriteriaItem::GetRecordValue(int ARecordIndex) {
  TcxCustomDataField* f = GetField();
  return f ? GetDataController()->GetFilterDataValue(ARecordIndex, f) : Null();
}

String TcxDataFilterCriteriaItem::GetFieldCaption() {
  TcxCustomDataField* f = GetField();
  return f && f->Item() ? GetDataController()->GetItemCaption(f->Item()) : String();
}

String TcxDataFilterCriteriaItem::GetFieldName() {
  TcxCustomDataField* f = GetField();
  return f && f->Item() ? GetDataController()->GetFilterFieldName(f->Item()) : String();
}

// ItemLink() holds the field; this gives the item behind it, or null when there is no field.
TObject* TcxDataFilterCriteriaItem::GetItemLink() const {
  TcxCustomDataField* f = GetField();
  return f ? f->Item() : nullptr;
}

// ---------------------------------------------------------------- value lists

TcxCustomDataController* TcxDataFilterValueList::GetDataController() const {
  return static_cast<TcxDataFilterCriteria*>(Criteria())->DataController();
}

// Rebuilds the list from scratch. A column holding 5, null and 7 gives the All and Custom entries,
// two values, and then Blanks and NonBlanks, which appear because a null was met. The index is
// checked before Clear, so a bad one leaves the old list intact.
void TcxDataFilterValueList::Load(int AItemIndex) {
  TcxCustomDataController* dc = GetDataController();
  dc->CheckItemRange(AItemIndex);
  Clear();
  SetSortByDisplayText(dc->IsTextSortItem(AItemIndex));
  Add(fvkAll, Null(), cxGetFilterResourceString(cxSFilterBoxAllCaption), false);
  Add(fvkCustom, Null(), cxGetFilterResourceString(cxSFilterBoxCustomCaption), false);
  bool blanks = false;
  if (dc->IsGridMode()) {
    // Records are not read in grid mode, so whether there are blanks is unknown and both entries
    // are offered.
    blanks = true;
  } else {
    TcxCustomDataField* field = dc->GetItemField(AItemIndex);
    for (int r = 0; r < dc->GetRecordCount(); ++r) {
      Variant v = dc->GetFilterDataValue(r, field);
      if (Criteria()->IsNullValue(v))
        blanks = true;
      else
        Add(fvkValue, v, dc->GetFilterDisplayText(r, AItemIndex), false);
    }
  }
  if (blanks) {
    Add(fvkBlanks, Null(), cxGetFilterResourceString(cxSFilterBoxBlanksCaption), false);
    Add(fvkNonBlanks, Null(), cxGetFilterResourceString(cxSFilterBoxNonBlanksCaption), false);
  }
  auto* criteria = static_cast<TcxDataFilterCriteria*>(Criteria());
  // Called last, so the handler can change the finished list.
  if (criteria->OnGetValueList) criteria->OnGetValueList(criteria, AItemIndex, this);
}

// ---------------------------------------------------------------- published properties

TRAVEL_IMPLEMENT_CLASS(TcxDataFilterCriteria, TcxFilterCriteria)

PTypeInfo TTypeInfoOf<TcxDataFilterCriteria::TGetValueListEvent>::Get() {
  // A function-local static is built once, on the first call, so the returned address stays valid
  // and is the same each time.
  static const TTypeInfo info = NamedTypeInfo(tkMethod, "TcxDataFilterGetValueListEvent");
  return &info;
}
TRAVEL_PUBLISHED(TcxDataFilterCriteria) {
  P.Property("Active", &TcxDataFilterCriteria::Active, &TcxDataFilterCriteria::SetActive).Default(false);
  P.Property("OnGetValueList", &TcxDataFilterCriteria::OnGetValueList, &TcxDataFilterCriteria::OnGetValueList);
}
