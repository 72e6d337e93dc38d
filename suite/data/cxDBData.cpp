/*
 * Connects a data controller to a data set. Events of the data set reach the data link, which
 * hands them to the provider; the provider decides whether the controller only moves its focus,
 * rereads one record or reloads its store through the value reader. In grid mode the store is
 * bypassed: values come from the rows in the link's buffer, and the selection is a sorted list of
 * bookmarks kept in step with the base's entries. Providers on one data set find each other
 * through a shared list and postpone changes while one of them is locked. Work that moves the data
 * set is bracketed by paired begin and end calls, and flags raised during a call tell nested
 * events what is under way.
 */
#include "suite/data/cxDBData.h"

#include <algorithm>

#include "platform/dbctrls/DBActns.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxDataStorage.h"
#include "suite/data/cxDataTypeInfo.h"
#include "suite/data/cxTryFinally.h"
#include "suite/data/cxVariants.h"

TRAVEL_IMPLEMENT_CLASS(TcxDBAdapterItem, TObject)
TRAVEL_IMPLEMENT_CLASS(TcxDBFilterOperatorAdapter, TcxDBAdapterItem)
TRAVEL_IMPLEMENT_CLASS(TcxFilterSQLNullOperator, TcxFilterNullOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterSQLNotNullOperator, TcxFilterNotNullOperator)
TRAVEL_IMPLEMENT_CLASS(TcxDBDataFilterCriteria, TcxDataFilterCriteria)
TRAVEL_IMPLEMENT_CLASS(TcxDBDataController, TcxCustomDataController)

TRAVEL_IMPLEMENT_METHOD_TYPEINFO(TcxDBDataFilterBeforeChangeEvent)
TRAVEL_IMPLEMENT_METHOD_TYPEINFO(TcxDBDataFilterFormatFilterTextValueEvent)

// The data-set filter's own switches, and the base's text-shaping settings, which only a
// filter that becomes a data set's filter text publishes.
TRAVEL_PUBLISHED(TcxDBDataFilterCriteria) {
  using F = TcxDBDataFilterCriteria;
  // The default has to agree with the value RestoreDefaults sets, false here and true for
  // IgnoreOrigin; change both places together.
  P.Property("AutoDataSetFilter", &F::AutoDataSetFilter, &F::SetAutoDataSetFilter).Default(false);
  P.Property("DateTimeFormat", &F::DateTimeFormat, &F::SetDateTimeFormat);
  P.Property("IgnoreOrigin", &F::IgnoreOrigin, &F::SetIgnoreOrigin).Default(true);
  P.Property("TranslateBetween", &F::TranslateBetween, &F::SetTranslateBetween).Default(false);
  P.Property("TranslateIn", &F::TranslateIn, &F::SetTranslateIn).Default(false);
  P.Property("SupportedLike", &F::SupportedLike, &F::SetSupportedLike).Default(true);
  P.Property("OnBeforeChange", &F::OnBeforeChange, &F::OnBeforeChange);
  P.Property("OnFormatFilterTextValue", &F::OnFormatFilterTextValue, &F::OnFormatFilterTextValue);
}

namespace {

// The data-set library's extraction of one name from a ";"-separated list: the trimmed
// text up to the next ";", with APos moved past that separator.
String ExtractFieldName(const String& AFields, size_t& APos) {
  // With "ID; Name" and APos 0 the scan stops at 2, yields "ID" and leaves APos at 3; the next
  // call trims " Name" to "Name" and leaves APos at 8, the length, which is how callers see the
  // end.
  size_t i = APos;
  while (i < AFields.size() && AFields[i] != ';') ++i;
  String result = Trim(AFields.substr(APos, i - APos));
  // The step is taken only when a separator was found, so APos never passes the length. After
  // "ID;" it already equals the length, and a trailing separator therefore adds no empty name.
  if (i < AFields.size()) ++i;
  APos = i;
  return result;
}


// Never destroyed: a controller that lives until the program ends (a registered repository
// item's lookup list, say) unregisters itself from its destructor, which may run after the
// statics of this file are gone.
std::vector<TcxDBDataProvider*>& ProviderList() {
  static auto* list = new std::vector<TcxDBDataProvider*>;
  return *list;
}

// Setting a search key counts as editing here too. Code that must treat an insertion differently
// tests dsInsert on its own after this.
bool IsEditingState(TDataSetState AState) { return AState == dsEdit || AState == dsInsert || AState == dsSetKey; }

}  // namespace

// ---------------------------------------------------------------- adapter lists

bool TcxDBAdapterList::FindItem(TClass ADataSetClass, int& AIndex) const {
  // Relies on the list holding ancestors before their descendants: searched from the end, the
  // first match is the closest registered ancestor. On a miss the result is false, and AIndex is
  // either the first registered descendant of the class or left as the caller set it.
  for (int i = Count() - 1; i >= 0; --i) {
    TClass c = FItems[size_t(i)]->DataSetClass();
    if (ADataSetClass->InheritsFrom(c)) {
      AIndex = i;
      return true;
    }
    // Overwritten on each hit while walking down, so the lowest position wins. RegisterAdapter
    // inserts in front of it and thereby stays ahead of every descendant.
    if (c->InheritsFrom(ADataSetClass)) AIndex = i;
  }
  return false;
}

// Keeps the order FindItem depends on: a new item goes right after its closest registered
// ancestor, else before its first registered descendant, else at the end. The list owns the
// created item, and Clear or UnregisterAdapter deletes it.
void TcxDBAdapterList::RegisterAdapter(TClass ADataSetClass, TClass AAdapterClass) {
  auto* item = CreateAs<TcxDBAdapterItem>(AAdapterClass);
  item->SetDataSetClass(ADataSetClass);
  // The value -1 tells "no relative found" apart from "a descendant stands at this index", because
  // FindItem returns false in both cases.
  int index = -1;
  if (FindItem(ADataSetClass, index))
    FItems.insert(FItems.begin() + index + 1, item);
  else if (index != -1)
    FItems.insert(FItems.begin() + index, item);
  else
    FItems.push_back(item);
}

// Matches the exact pair of classes, not descendants, and removes every such pair. Walking
// backwards keeps the remaining indexes valid after an erase.
void TcxDBAdapterList::UnregisterAdapter(TClass ADataSetClass, TClass AAdapterClass) {
  for (int i = Count() - 1; i >= 0; --i) {
    TcxDBAdapterItem* item = FItems[size_t(i)];
    if (item->DataSetClass() == ADataSetClass && item->ClassType() == AAdapterClass) {
      FItems.erase(FItems.begin() + i);
      delete item;
    }
  }
}

void TcxDBAdapterList::Clear() {
  for (auto* item : FItems) delete item;
  FItems.clear();
}

void TcxDBFilterOperatorAdapter::PrepareOperatorClass(TcxFilterCriteriaItem*, TDataSet* ADataSet,
                                                      TClass& AOperatorClass) {
  // Only null tests are exchanged, the not-null one included since it descends from the null
  // class. Without a data set the operator stays as the caller chose it.
  if (!ADataSet || !AOperatorClass->InheritsFrom(TcxFilterNullOperator::StaticClass())) return;
  // The decision rests on the class name alone, compared in upper case: a data set class called
  // TSalesQuery takes the SQL operators, one called TSalesTable keeps the ordinary ones.
  if (UpperCase(ADataSet->ClassName()).find("QUERY") == String::npos) return;
  // The not-null class descends from the null class: test it first.
  if (AOperatorClass->InheritsFrom(TcxFilterNotNullOperator::StaticClass()))
    AOperatorClass = TcxFilterSQLNotNullOperator::StaticClass();
  else
    AOperatorClass = TcxFilterSQLNullOperator::StaticClass();
}

// Built on first use and seeded with an adapter for TDataSet, the root class, so that a data set
// without a closer registration still finds one as long as that entry is not unregistered.
TcxDBAdapterList* FilterOperatorAdapters() {
  static const std::unique_ptr<TcxDBAdapterList> list = [] {
    auto l = std::make_unique<TcxDBAdapterList>();
    l->RegisterAdapter(TDataSet::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass());
    return l;
  }();
  return list.get();
}

// Returns null for a missing data set, for a class without an adapter and for a registered item of
// another adapter kind; the caller has to test the result.
TcxDBFilterOperatorAdapter* GetFilterOperatorAdapter(TDataSet* ADataSet) {
  if (!ADataSet) return nullptr;
  int index = -1;
  if (!FilterOperatorAdapters()->FindItem(ADataSet->ClassType(), index)) return nullptr;
  return dynamic_cast<TcxDBFilterOperatorAdapter*>(FilterOperatorAdapters()->Items(index));
}

// ---------------------------------------------------------------- field functions

bool IsMultipleFieldNames(const String& AFieldNames) {
  // True only when text remains after the first name: "A;B" stops at 2 of 3, whereas "A;" stops at
  // 2 of 2 and still counts as a single name.
  size_t pos = 0;
  ExtractFieldName(AFieldNames, pos);
  return pos < AFieldNames.size();
}

// An empty text gives an empty list, while an empty place between separators is kept: "A;;B" gives
// three names, the middle one empty.
std::vector<String> SplitFieldNames(const String& AFieldNames) {
  std::vector<String> names;
  size_t pos = 0;
  while (pos < AFieldNames.size()) names.push_back(ExtractFieldName(AFieldNames, pos));
  return names;
}

int GetFieldNamesCount(const String& AFieldNames) { return int(SplitFieldNames(AFieldNames).size()); }

void SplitFieldNames(const String& AFieldNames, TStrings* AList) {
  AList->Clear();
  for (const String& name : SplitFieldNames(AFieldNames)) AList->Add(name);
}

// A name that is no valid identifier is bracketed, so Order Date becomes [Order Date] and
// OrderDate stays bare.
String QuoteFieldName(const String& AFieldName) {
  return IsValidIdent(AFieldName) ? AFieldName : "[" + AFieldName + "]";
}

// A non-empty origin is returned unquoted, exactly as the field holds it; only the fallback to the
// field name goes through QuoteFieldName. A null field gives an empty name.
String GetDataSetFieldFilterName(TField* AField, bool AIgnoreOrigin) {
  if (!AField) return String();
  String result = AIgnoreOrigin ? String() : AField->Origin();
  if (result.empty()) result = QuoteFieldName(AField->FieldName());
  return result;
}

// Every comparison of field names in this code that must ignore case goes through here, among them
// the search for a column to share values with.
bool SameFieldName(const String& AName1, const String& AName2) { return UpperCase(AName1) == UpperCase(AName2); }

// Fixes the shape that key values have elsewhere: Null for no field, the plain value for one, an
// array in field order for several. Comparisons of keys and SetFieldsValues depend on that shape.
Variant GetFieldsValues(TDataSet*, const std::vector<TField*>& AFields) {
  if (AFields.empty()) return Null();
  if (AFields.size() == 1) return AFields[0]->Value();
  std::vector<Variant> values;
  for (TField* f : AFields) values.push_back(f->Value());
  return VarArrayOf(values);
}

// Takes the shape GetFieldsValues produces. One field receives AValue whole; several fields take
// elements 0, 1 and so on, so AValue must then be an array with at least as many elements. An
// empty list changes nothing.
void SetFieldsValues(TDataSet*, const std::vector<TField*>& AFields, const Variant& AValue) {
  if (AFields.size() == 1) {
    AFields[0]->SetValue(AValue);
    return;
  }
  for (size_t i = 0; i < AFields.size(); ++i) AFields[i]->SetValue(AValue[int(i)]);
}

// Two rules hang on this list: CanModifyField asks for an OnSetText handler before such a field
// takes text, and IsFieldTextStored leaves the choice for such a field to its caller's default.
bool IsByteBlobObjectType(TFieldType AType) {
  switch (AType) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo:
    case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: case ftCursor: case ftADT: case ftArray:
    case ftReference: case ftDataSet:
      return true;
    default:
      return false;
  }
}

// AValueOnly means the value itself is written. Without it the edit may arrive as text, which a
// field of the listed types accepts only if a handler converts it.
bool CanModifyField(TField* AField, bool AValueOnly) {
  if (!AField->CanModify()) return false;
  if (AValueOnly) return true;
  if (IsByteBlobObjectType(AField->DataType())) return bool(AField->OnSetText);
  return true;
}

bool IsFieldTextStored(TField* AField, bool ADefault) {
  // A handler or a picture makes the text differ from the value.
  if (AField->OnGetText || !AField->EditMask().empty()) return true;
  TFieldType type = AField->DataType();
  // This test comes before the class tests below, so for these types ADefault decides whatever
  // formats the field object might carry.
  if (IsByteBlobObjectType(type) || type == ftBoolean) return ADefault;
  // For a numeric field a display or edit format, or the currency flag of a float or BCD field, is
  // reason enough to store text; a plain integer field without formats ends at false.
  if (auto* n = dynamic_cast<TNumericField*>(AField)) {
    if (!n->DisplayFormat().empty() || !n->EditFormat().empty()) return true;
    if (auto* f = dynamic_cast<TFloatField*>(AField)) return f->GetCurrency();
    if (auto* b = dynamic_cast<TBCDField*>(AField)) return b->GetCurrency();
    return false;
  }
  if (auto* d = dynamic_cast<TDateTimeField*>(AField)) return !d->DisplayFormat().empty();
  if (auto* t = dynamic_cast<TSQLTimeStampField*>(AField)) return !t->DisplayFormat().empty();
  if (auto* a = dynamic_cast<TAggregateField*>(AField)) return !a->DisplayFormat().empty() || a->GetCurrency();
  return false;
}

// Names without a field in the data set are skipped, but at least one key must exist and every key
// found must be modifiable; an empty key list therefore gives false.
bool CanModifyLookupKeyFields(TField* ALookupField) {
  TDataSet* ds = ALookupField->DataSet();
  if (!ds) return false;
  bool any = false;
  for (const String& name : SplitFieldNames(ALookupField->KeyFields())) {
    TField* f = ds->FindField(name);
    if (!f) continue;
    any = true;
    if (!f->CanModify()) return false;
  }
  return any;
}

// ---------------------------------------------------------------- filter

TcxDBDataFilterCriteria::TcxDBDataFilterCriteria(TcxCustomDataController* ADataController)
    : TcxDataFilterCriteria(ADataController) {}

// Unchecked cast: these criteria must be created for a TcxDBDataController, as its
// CreateFilterCriteria does.
TcxDBDataController* TcxDBDataFilterCriteria::DBDataController() const {
  return static_cast<TcxDBDataController*>(DataController());
}

// A source of another class goes straight to the base. Otherwise the base settings and the two
// switches are copied within one update, which is closed even if a step throws. The two events are
// copied by CopyEvents, not here.
void TcxDBDataFilterCriteria::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxDBDataFilterCriteria*>(Source);
  if (!src) {
    TcxDataFilterCriteria::Assign(Source);
    return;
  }
  BeginUpdate();
  cxTryFinally(
      [&] {
        TcxDataFilterCriteria::Assign(Source);
        SetAutoDataSetFilter(src->AutoDataSetFilter());
        SetIgnoreOrigin(src->IgnoreOrigin());
      },
      [this] { EndUpdate(); });
}

void TcxDBDataFilterCriteria::CopyEvents(TcxFilterCriteria* ASource) {
  TcxDataFilterCriteria::CopyEvents(ASource);
  if (auto* src = dynamic_cast<TcxDBDataFilterCriteria*>(ASource)) {
    OnBeforeChange = src->OnBeforeChange;
    OnFormatFilterTextValue = src->OnFormatFilterTextValue;
  }
}

// The base shapes the text first; a handler then receives that result by reference and has the
// last word on it.
void TcxDBDataFilterCriteria::AdjustValueText(TcxFilterCriteriaItem* AItem, const Variant& AValue, String& AText) {
  TcxDataFilterCriteria::AdjustValueText(AItem, AValue, AText);
  if (OnFormatFilterTextValue) OnFormatFilterTextValue(this, AValue, AText);
}

// The item class made here matters: its GetOperatorClass lets the adapter of the data set's class
// replace the null operators.
TcxFilterCriteriaItem* TcxDBDataFilterCriteria::CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                           TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                           const String& ADisplayValue) {
  return new TcxDBDataFilterCriteriaItem(AParent, FieldOf(AItemLink), AOperatorKind, AValue, ADisplayValue);
}

void TcxDBDataFilterCriteria::RestoreDefaults() {
  BeginUpdate();
  cxTryFinally(
      [this] {
        TcxDataFilterCriteria::RestoreDefaults();
        SetAutoDataSetFilter(false);
        SetIgnoreOrigin(true);
      },
      [this] { EndUpdate(); });
}

void TcxDBDataFilterCriteria::SetAutoDataSetFilter(bool Value) {
  if (FAutoDataSetFilter == Value) return;
  FAutoDataSetFilter = Value;
  Changed();
}

void TcxDBDataFilterCriteria::SetIgnoreOrigin(bool Value) {
  if (FIgnoreOrigin == Value) return;
  FIgnoreOrigin = Value;
  Changed();
}

// Smart refresh overrules the switch, so with both set the data set's own filter is left alone and
// the controller keeps filtering its records.
bool TcxDBDataFilterCriteria::IsDataSetFilter() {
  return FAutoDataSetFilter && !DBDataController()->DBProvider()->IsSmartRefresh();
}

// Answers whether the controller itself filters. A handler in OnBeforeChange or a filter set on
// the data set takes that work over, even though the criteria may be active.
bool TcxDBDataFilterCriteria::IsFiltering() {
  return TcxDataFilterCriteria::IsFiltering() && !OnBeforeChange && !IsDataSetFilter();
}

// The order matters: a pending edit is settled, the handler hears of the new filter, the data set
// takes it, and only then does the base react, so that the base already works with the filtered
// data set.
void TcxDBDataFilterCriteria::DoChanged() {
  TcxDBDataController* dc = DBDataController();
  if (!IsDestroying()) {
    TDataSet* ds = dc->GetDataSet();
    if (ds && IsEditingState(ds->State())) {
      try {
        dc->CheckBrowseMode();
      } catch (...) {
        // A row that cannot be posted stops the change: the filter is switched off and the
        // exception travels on to the caller, so neither the handler below nor the data set's
        // filter is touched in this call.
        SetActive(false);
        throw;
      }
    }
    // The data set passed may be null, since the handler is called whether or not one is linked.
    if (OnBeforeChange && !IsLoading()) OnBeforeChange(this, ds, GetFilterText());
    if (IsDataSetFilter() && ds) {
      String text = GetFilterText();
      TFilterOptions options;
      if (Options().Contains(fcoCaseInsensitive)) options.Include(foCaseInsensitive);
      // Active criteria without text must not switch filtering on: with an empty text Filtered
      // becomes false whatever Active says.
      bool filtered = Active() && !text.empty();
      // All three settings are compared first, so criteria that come to the same filter leave the
      // data set untouched.
      if (ds->Filter() != text || ds->FilterOptions() != options || ds->Filtered() != filtered) {
        // With the controls disabled the three assignments reach linked controls as one change,
        // not as several intermediate filters.
        ds->DisableControls();
        cxTryFinally(
            [&] {
              ds->SetFilter(text);
              ds->SetFilterOptions(options);
              ds->SetFiltered(filtered);
            },
            [ds] { ds->EnableControls(); });
      }
    }
  }
  TcxDataFilterCriteria::DoChanged();
  // The focus is looked up anew only if the change left no record focused; an existing focus is
  // kept.
  if (!IsDestroying() && dc->DBProvider()->IsSyncMode() && dc->GetFocusedRecordIndex() == -1) dc->UpdateFocused();
}

// The base picks the operator and the adapter for the data set's class may then exchange it.
// Without a data set, or for a controller of another class, the base's choice stands.
TClass TcxDBDataFilterCriteriaItem::GetOperatorClass() {
  TClass result = TcxDataFilterCriteriaItem::GetOperatorClass();
  auto* dc = dynamic_cast<TcxDBDataController*>(GetDataController());
  TDataSet* ds = dc ? dc->GetDataSet() : nullptr;
  if (TcxDBFilterOperatorAdapter* adapter = GetFilterOperatorAdapter(ds)) adapter->PrepareOperatorClass(this, ds, result);
  return result;
}

// ---------------------------------------------------------------- summary item

TRAVEL_IMPLEMENT_CLASS(TcxDBDataSummaryItem, TcxDataSummaryItem)

TRAVEL_PUBLISHED(TcxDBDataSummaryItem) {
  P.Property("FieldName", &TcxDBDataSummaryItem::FieldName, &TcxDBDataSummaryItem::SetFieldName);
}

TcxDBDataSummaryItem::~TcxDBDataSummaryItem() {
  // A controller being destroyed frees its fields itself.
  if (FDataField && !FDataField->DataController()->IsDestroying()) delete FDataField;
}

TcxDBDataController* TcxDBDataSummaryItem::DBDataController() {
  return static_cast<TcxDBDataController*>(GetDataController());
}

// The item may belong to no collection, hence the two tests. Within one, the base settings and the
// field name arrive as a single update.
void TcxDBDataSummaryItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxDBDataSummaryItem*>(Source);
  TCollection* c = Collection();
  if (c) c->BeginUpdate();
  cxTryFinally(
      [&] {
        TcxDataSummaryItem::Assign(Source);
        if (src) SetFieldName(src->FieldName());
      },
      [&] {
        if (c) c->EndUpdate();
      });
}

void TcxDBDataSummaryItem::SetFieldName(const String& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  // Passes FDataField by reference: the call creates the internal field on the first name, renames
  // it later, and deletes it and sets the pointer to null for an empty name.
  DBDataController()->SetInternalDataField(Value, FDataField, this);
  Changed(true);
}

// A field name of the item's own wins over the link the base knows.
TcxCustomDataField* TcxDBDataSummaryItem::GetDataField() {
  return FDataField ? FDataField : TcxDataSummaryItem::GetDataField();
}

// ---------------------------------------------------------------- data fields

TcxDBDataField::~TcxDBDataField() {
  // A parent must forget a sub-field that is deleted on its own, or FreeSubFields would delete it
  // again. When the parent itself does the deleting it has already cleared FParentField.
  if (FParentField) std::erase(FParentField->FSubFields, this);
  // The field leaves the list while it is still whole, so that a field referring to it can
  // take over its TField and sub-fields (the base destructor could hand over only the store).
  if (TcxCustomDataFieldList* list = FieldList()) {
    // Fetched before the field leaves its list; SetField likewise asks for the notifier only while
    // there is a list.
    TComponent* notifier = Notifier();
    list->RemoveField(this);
    // RemoveField may have let another field adopt the TField, which sets FField to null here. The
    // notification then stays in place for the adopting field; only a TField nobody took over is
    // released.
    if (FField) FField->RemoveFreeNotification(notifier);
    FField = nullptr;
  }
  // Deletes the sub-fields that were not handed over; after an adoption the list is already empty.
  FreeSubFields();
}

// Moves ownership rather than copying it: afterwards the source holds neither TField nor
// sub-fields, and its destruction leaves those now held here intact.
void TcxDBDataField::AdoptStorageFrom(TcxCustomDataField* ASource) {
  TcxCustomDataField::AdoptStorageFrom(ASource);
  auto* source = dynamic_cast<TcxDBDataField*>(ASource);
  if (!source) return;
  // A referring field never binds a TField of its own; the source's free notification
  // already goes to the controller both share.
  FreeSubFields();
  FField = source->FField;
  source->FField = nullptr;
  FSubFields.swap(source->FSubFields);
  // Each sub-field must point at its new owner, because its destructor removes it from the list of
  // whatever parent it names.
  for (TcxDBDataField* sub : FSubFields) sub->FParentField = this;
}

// A sub-field has one owner, which deletes it, so one that already has a parent is refused.
void TcxDBDataField::AddSubField(TcxDBDataField* AField) {
  if (AField->FParentField) throw EcxInvalidDataControllerOperation("ADataField.FParentField <> nil");
  AField->FParentField = this;
  FSubFields.push_back(AField);
}

void TcxDBDataField::FreeSubFields() {
  std::vector<TcxDBDataField*> fields;
  // The list is emptied before the first deletion. Together with the cleared parent pointer this
  // keeps a sub-field's destructor from altering the vector being walked.
  fields.swap(FSubFields);
  for (TcxDBDataField* f : fields) {
    f->FParentField = nullptr;
    delete f;
  }
}

TcxDBDataController* TcxDBDataField::DBDataController() const {
  return static_cast<TcxDBDataController*>(DataController());
}

// A referring field has no TField of its own and asks the field it refers to, so a rebinding there
// is seen at once by every field sharing it.
TField* TcxDBDataField::Field() const {
  if (auto* ref = dynamic_cast<TcxDBDataField*>(ReferenceField())) return ref->Field();
  return FField;
}

// The free notification moves with the pointer, from the old TField to the new one. A TField
// already being destroyed is treated as none, since binding it would leave a dangling pointer.
void TcxDBDataField::SetField(TField* Value) {
  if (ReferenceField() || FField == Value) return;
  if (Value && Value->ComponentState().Contains(csDestroying)) Value = nullptr;
  if (FField && FieldList()) FField->RemoveFreeNotification(Notifier());
  FField = Value;
  if (FField) FField->FreeNotification(Notifier());
}

void TcxDBDataField::ComponentRemoved(TComponent* AComponent) {
  // Only the field that holds the TField reacts. One that refers to it has nothing to clear, as it
  // reads through the holder.
  if (ReferenceField() || !FField || AComponent != FField) return;
  TcxDBDataController* dc = DBDataController();
  TcxDBDataProvider* p = dc->DBProvider();
  // The data set reopened while the load moved to its first record: the load binds the
  // new fields before it reads.
  if (p->InFirst() && p->DataLink()->Active() && p->DataSet() && !p->DataSet()->Active()) p->NoteFieldsRecreated();
  FField = nullptr;
  // The values read from the freed field go too: the fields are bound again and the
  // records read again (a controller being destroyed is left alone).
  if (!dc->IsDestroying()) NotifyItemRemoved();
}

// An ordinary field follows CanModifyField, where only evsValue passes as a pure value. A lookup
// needs each of its key fields bound and modifiable, for a partly written key would name a
// different record.
bool TcxDBDataField::CanModifyValue(int AValueSource) {
  if (!TcxCustomDataField::CanModifyValue(AValueSource)) return false;
  TField* f = Field();
  if (!f) return false;
  if (f->FieldKind() != fkLookup) return CanModifyField(f, AValueSource == evsValue);
  // A lookup is edited through its keys only.
  if (AValueSource != evsKey || FSubFields.empty()) return false;
  for (TcxDBDataField* sub : FSubFields)
    if (!sub->Field() || !CanModifyField(sub->Field(), true)) return false;
  return true;
}

// In grid mode the values come from the data link's buffer, never from the store.
bool TcxDBDataField::IsUnbound() const { return !ReadsDataSet() || DBDataController()->IsGridMode(); }

// True for a name such as "A;B" once its sub-fields exist: the field has no TField and its
// sub-fields hold them, in the order of the names.
bool TcxDBDataField::IsFieldList() const {
  return !ReferenceField() && !FField && !FSubFields.empty() && IsMultipleFieldNames(FFieldName);
}

// A list counts only if all its fields are bound. One unknown name makes the whole list unbound,
// so an array with gaps is never read.
bool TcxDBDataField::ReadsDataSet() const {
  if (Field()) return true;
  if (!IsFieldList()) return false;
  return std::all_of(FSubFields.begin(), FSubFields.end(), [](TcxDBDataField* sub) { return sub->Field() != nullptr; });
}

// Reads the data set's current row. To be called after ReadsDataSet said yes, as the callers do; a
// list of fields then gives an array in name order, with Null for an empty field.
Variant TcxDBDataField::DataSetValue() const {
  if (TField* f = Field()) return f->IsNull() ? Null() : f->AsVariant();
  std::vector<Variant> values;
  for (TcxDBDataField* sub : FSubFields) values.push_back(sub->DataSetValue());
  return VarArrayOf(values);
}

// A list joins the texts of its fields, so a number 7 and a name Smith are shown as "7;Smith".
String TcxDBDataField::DataSetDisplayText() const {
  if (TField* f = Field()) return f->DisplayText();
  String text;
  for (TcxDBDataField* sub : FSubFields) {
    if (sub != FSubFields.front()) text += ";";
    text += sub->DataSetDisplayText();
  }
  return text;
}

// ---------------------------------------------------------------- value reader

namespace {
TcxDBDataField* DBFieldOfDef(TcxValueDef* ADef) {
  return dynamic_cast<TcxDBDataField*>(static_cast<TcxCustomDataField*>(ADef->GetLink()));
}
}  // namespace

// Caches which field a definition stands for, saving a dynamic cast per value. With A, B and C
// cached and A asked last, FNext is 0 and B is found at the first try at 1; after C the search
// wraps to A.
TcxDBDataField* TcxValueDefDBReader::FieldOf(TcxValueDef* ADef) {
  void* link = ADef->GetLink();
  std::size_t n = FFields.size();
  // A record is read definition after definition: the one after the last asked is tried
  // first.
  for (std::size_t k = 0, i = FNext; k < n; ++k) {
    // The index is raised before it is used, so the entry asked last is tried last. With three
    // entries, 3 becomes 0.
    if (++i >= n) i = 0;
    const TFieldOfDef& e = FFields[i];
    if (e.Def != ADef) continue;
    if (e.Link != link) break;  // the definition serves another field now
    FNext = i;
    return e.Field;
  }
  TcxDBDataField* f = DBFieldOfDef(ADef);
  // Looked up by definition alone, so an entry whose link has changed is overwritten in place and
  // a definition never has two entries.
  auto known = std::find_if(FFields.begin(), FFields.end(), [ADef](const TFieldOfDef& e) { return e.Def == ADef; });
  if (known != FFields.end())
    *known = {ADef, link, f};
  else
    known = FFields.insert(FFields.end(), {ADef, link, f});
  FNext = static_cast<std::size_t>(known - FFields.begin());
  return f;
}

// Drops the row set remembered by RowCell, so the next cell read asks the data set for its row
// again. Fields that do not read the data set fall back to the base.
String TcxValueDefDBReader::GetDisplayText(TcxValueDef* ADef) {
  FRowSet = nullptr;
  TcxDBDataField* f = FieldOf(ADef);
  return f && f->ReadsDataSet() ? f->DataSetDisplayText() : TcxValueDefReader::GetDisplayText(ADef);
}

Variant TcxValueDefDBReader::ValueFor(TcxValueDef* ADef) {
  FRowSet = nullptr;
  TcxDBDataField* f = FieldOf(ADef);
  return f && f->ReadsDataSet() ? f->DataSetValue() : TcxValueDefReader::ValueFor(ADef);
}

// The data set is asked for its row once and the answer serves the following cells of that row,
// whether it was yes or no. If it gives no row, each field supplies its own view.
bool TcxValueDefDBReader::RowCell(TField* AField, TDbCellView& ACell) {
  TDataSet* ds = AField->DataSet();
  if (ds != FRowSet) {
    FRowSet = ds;
    FRowCached = ds && ds->RowCellViews(FRow);
  }
  return FRowCached ? AField->CellViewIn(FRow, ACell) : AField->CellView(ACell);
}

// Remembers the definition asked about and its field, so that a ReadInto for the same definition
// needs no second search. An unbound field, or any field in grid mode, keeps its value and leaves
// nothing remembered.
bool TcxValueDefDBReader::KeepsValue(TcxValueDef* ADef) {
  TcxDBDataField* f = FieldOf(ADef);
  bool reads = f && !f->IsUnbound();
  FAskedDef = reads ? ADef : nullptr;
  FAskedField = reads ? f->Field() : nullptr;
  return !reads;
}

// Writes the cell straight into the record buffer without building a variant. False means the
// value was not delivered this way, as for a list of fields, which has no single TField, or a kind
// not handled below.
bool TcxValueDefDBReader::ReadInto(TcxValueDef* ADef, char* Buffer) {
  // Only where ValueFor would read the data set too: other fields keep their own values.
  TField* field;
  if (ADef == FAskedDef) {
    field = FAskedField;
  } else {
    TcxDBDataField* f = FieldOf(ADef);
    field = f && f->ReadsDataSet() ? f->Field() : nullptr;
  }
  // The remembered answer serves one read only; kept longer it could name a TField that has since
  // been replaced.
  FAskedDef = nullptr;
  TDbCellView cell;
  if (!field || !RowCell(field, cell)) return false;
  // What DataSetValue would hand over, and the definition store unchanged.
  switch (cell.Kind) {
    case TDbKind::Null: ADef->WriteBufferNull(Buffer); return true;
    // A string cell is written as raw text only for a text field; otherwise the bytes need a
    // conversion this route does not make.
    case TDbKind::String: return field->IsTextType() && ADef->WriteBufferText(Buffer, cell.Bytes);
    case TDbKind::Integer: return ADef->WriteBufferInteger(Buffer, cell.Int);
    case TDbKind::Float: return ADef->WriteBufferDouble(Buffer, cell.Dbl, false);
    // Date-time values arrive in the same member as plain numbers; the last argument tells them
    // apart.
    case TDbKind::DateTime: return ADef->WriteBufferDouble(Buffer, cell.Dbl, true);
    default: return false;
  }
}

// ---------------------------------------------------------------- data link

void TcxDBDataLink::ActiveChanged() {
  // While the flag is up the fields are only being bound, and a pattern controller does not move
  // the master chain after its data set. The guard lowers it even if the provider throws.
  FProvider->FAssigningFields = true;
  TFinally clear{[this] { FProvider->FAssigningFields = false; }};
  FProvider->ActiveChanged(Active());
}

void TcxDBDataLink::DataEvent(TDataEvent AEvent, std::intptr_t AInfo) {
  TDataLink::DataEvent(AEvent, AInfo);
  // Only noted here; the next DataSetChanged turns it into a layout change, by which time the base
  // has handled the event.
  if (AEvent == deDisabledStateChange && AInfo == 0) FLayoutChangePending = true;
}

// Works through the reasons not to reload, in order: another clone is shown, the layout itself
// changed, a sibling is locked and will relay the change later, or the data set is busy. What
// remains is a grid-mode refresh, a reload or a row being inserted.
void TcxDBDataLink::DataSetChanged() {
  TcxDBDataProvider* p = FProvider;
  if (p->DBDataController()->IsOtherDetailShown()) return;
  if (FLayoutChangePending) {
    LayoutChanged();
    return;
  }
  if (p->IsOtherProviderLocked()) return;
  if (p->IsGridMode() && p->DBDataController()->IsOtherMasterInGridMode()) return;
  // While someone is working on the data set only the position is followed; a reload now would
  // replace the records that work refers to.
  if (p->IsDataSetBusy()) {
    DataSetScrolled(0);
    return;
  }
  TDataSet* ds = DataSet();
  if (!ds) return;
  if (p->IsGridMode()) {
    // During this refresh an inserted row is not yet the edited record; GetFocusedRecordIndex and
    // IsGridModeInserting read the flag to answer for that moment.
    p->FGridModeChangeRefresh = true;
    TFinally clear{[p] { p->FGridModeChangeRefresh = false; }};
    p->DataController()->BeginUpdate();
    cxTryFinally(
        [&] {
          p->UpdateGridModeBuffer();
          if (p->DataController()->MultiSelect()) {
            TcxDBDataSelection* selection = p->DBDataController()->DBSelection();
            // Bookmarks of vanished rows go first, because the sort compares positions and needs
            // rows that still exist. The sorted order is what FindBookmark's binary search relies
            // on.
            selection->RemoveInvalidBookmarks();
            selection->SortBookmarks();
          }
          p->DataController()->CheckSavedFocusedRecord(-1);
          // Comes after the buffer refresh, so the inserted row is taken over into a window that
          // already shows it.
          if (ds->State() == dsInsert) InsertingRecord();
        },
        [p] { p->DataController()->EndUpdate(); });
    return;
  }
  if (!IsEditingState(ds->State())) {
    // Smart refresh rereads the one updated record and then resynchronises with a distance of 0;
    // otherwise the whole store is reloaded.
    if (p->IsSmartRefresh()) {
      p->SmartRefreshUpdate();
      DataSetScrolled(0);
    } else {
      p->DataChanged(dcTotal, -1, -1);
    }
    // Must follow the refresh above, which still needs to know which record was being updated.
    p->ResetUpdatingInfo();
  } else if (ds->State() == dsInsert) {
    TcxDBDataController* dc = p->DBDataController();
    // Of the clones sharing a detail data set only the one owning its position takes the row.
    if ((dc->GetDetailMode() != 2 || p->IsDataSetCurrent()) && !dc->IsPattern() &&
        dc->DataModeController()->SyncInsert() && !p->FExternalInsert)
      InsertingRecord();
  }
}

void TcxDBDataLink::DataSetScrolled(int ADistance) { FProvider->DataScrolled(ADistance); }

// An edit starts here, an insertion through DataSetChanged. Once the data set leaves the editing
// states, the editing record is given up.
void TcxDBDataLink::EditingChanged() {
  TcxDBDataProvider* p = FProvider;
  TDataSet* ds = DataSet();
  if (Active() && ds && IsEditingState(ds->State())) {
    if (ds->State() == dsEdit) p->BeginEditing();
    return;
  }
  TcxCustomDataController* dc = p->DataController();
  // A record typed into the new-item row has no place in the store yet. It gets one now, and its
  // values are copied before ResetEditing forgets where they are.
  if (p->EditingRecordIndex() != cxNoRecordIndex && p->EditingRecordIndex() == dc->GetNewItemRecordIndex() &&
      p->FUpdatingRecordWasNew) {
    int index = dc->DataStorage()->AppendRecord();
    // Kept so that SmartRefreshUpdate can translate the new-item row's negative index into the
    // appended record.
    p->SetInsertedRecordIndex(index);
    dc->AssignRecordValues(p->EditingRecordIndex(), index);
  }
  p->ResetEditing();
}

void TcxDBDataLink::LayoutChanged() {
  // While a detail provider holds the data set every controller on it binds the new fields
  // and keeps its records. Otherwise a clone whose sibling is reopening the shared query,
  // or that gave the data set to a sibling, keeps its rows: reloading would take the data
  // set (and the focus) from the clone in use.
  TcxDBDataController* dc = FProvider->DBDataController();
  if (FProvider->IsDetailProviderLocked() || !(dc->IsDetailReopening() || dc->IsOtherDetailShown()))
    FProvider->LayoutChanged(dccLayout | dccData);
  // Cleared on both paths; left standing, it would turn each later DataSetChanged into another
  // layout change.
  FLayoutChangePending = false;
}

void TcxDBDataLink::RecordChanged(TField* AField) { FProvider->RecordChanged(AField); }

// Values are collected only if an edit was announced through SetChanging. Under smart refresh the
// record is then reread, since no reload will bring the written values into the store.
void TcxDBDataLink::UpdateData() {
  if (FProvider->IsChanging()) {
    FProvider->DataController()->UpdateData();
    if (FProvider->IsSmartRefresh()) RecordChanged(nullptr);
  }
  FProvider->ResetChanging();
}

// The first item showing the field gets the focus. The caller's pointer is set to null only when
// the controller reports success, which tells the data set that the request has been served.
void TcxDBDataLink::FocusControl(TField** AField) {
  if (!AField || !*AField) return;
  TcxDBDataController* DC = FProvider->DBDataController();
  for (int I = 0; I < DC->GetItemCount(); ++I)
    if (DC->GetItemField(I) == *AField) {
      bool Done = false;
      DC->FocusControl(I, Done);
      if (Done) *AField = nullptr;
      return;
    }
}

// Inserting may raise DataSetChanged again; FExternalInsert stops that nested call from taking
// over the same row a second time. At the end of the data the row is appended, elsewhere inserted.
void TcxDBDataLink::InsertingRecord() {
  FProvider->FExternalInsert = true;
  TFinally clear{[this] { FProvider->FExternalInsert = false; }};
  FProvider->InternalInsert(FProvider->IsEOF());
}

// ---------------------------------------------------------------- provider

TcxDBDataProvider::TcxDBDataProvider(TcxCustomDataController* AOwner) : TcxCustomDataProvider(AOwner) {
  ProviderList().push_back(this);
  FDataLink = std::make_unique<TcxDBDataLink>(this);
}

TcxDBDataProvider::~TcxDBDataProvider() {
  // Other providers may have this one queued for a postponed change. It leaves both of their
  // lists, so a relay under way cannot call a destroyed provider.
  for (TcxDBDataProvider* p : ProviderList()) {
    std::erase(p->FWaitingProviders, this);
    std::erase(p->FRelayList, this);
  }
  FDataLink.reset();
  std::erase(ProviderList(), this);
}

TcxDBDataController* TcxDBDataProvider::DBDataController() const {
  return static_cast<TcxDBDataController*>(DataController());
}

// Returns a copy, so a loop over it is not upset when the global list changes. Without a data set
// the result is empty, even with AIncludeSelf.
std::vector<TcxDBDataProvider*> TcxDBDataProvider::ProvidersOnDataSet(bool AIncludeSelf) const {
  std::vector<TcxDBDataProvider*> result;
  TDataSet* ds = DataSet();
  if (!ds) return result;
  for (TcxDBDataProvider* p : ProviderList())
    if ((AIncludeSelf || p != this) && p->DataSet() == ds) result.push_back(p);
  return result;
}

void TcxDBDataProvider::SetDataSource(TDataSource* Value) {
  if (FDataLink->DataSource() != Value) FDataLink->SetDataSource(Value);
}

bool TcxDBDataProvider::IsDataSetOpen() { return DataSet() && DataSet()->State() != dsInactive; }

bool TcxDBDataProvider::IsOtherProviderInserting() {
  for (TcxDBDataProvider* p : ProvidersOnDataSet(false))
    if (p->FInInsert) return true;
  return false;
}

// Synchronised means that the data set's current row and the focused record go together. Grid mode
// implies it whatever SyncMode says, and without an active data set it is off. A controller with
// detail mode 2 has to pass the further tests below.
bool TcxDBDataProvider::IsSyncMode() {
  TcxDBDataController* dc = DBDataController();
  if (!(DataSet() && DataSet()->Active() && (IsGridMode() || dc->DataModeController()->SyncMode()))) return false;
  if (dc->GetDetailMode() != 2) return true;
  // Clones share the detail data set: only the one owning its current record may follow it.
  TcxDBDataModeController* mode = dc->DataModeController();
  if (!mode->DetailInSyncMode()) return false;
  if (mode->DetailInSQLMode() && !IsDataSetCurrent()) return false;
  return dc->IsKeyNavigation() || IsGridMode();
}

bool TcxDBDataProvider::IsGridMode() {
  TcxDBDataController* dc = DBDataController();
  // Grouping is read from the flag the controller writes before every view update, not from
  // the grouping list itself: the update compares the answers before and after it writes the
  // flag, and rebuilds the store (all records, or the window) when grouping changed the mode.
  // Without a data set there is no window to hold: the plain answer.
  return DataSet() && dc->DataModeController() && dc->DataModeController()->GridMode() && !Grouped() &&
         !dc->IsPattern();
}

// A count of 0, or less, stands for the controller's default count.
int TcxDBDataProvider::GetGridModeBufferCount() {
  int count = DBDataController()->DataModeController()->GridModeBufferCount();
  return count > 0 ? count : DBDataController()->GetDefaultGridModeBufferCount();
}

// The buffer size is set before RecordCount is read, because a link may hold fewer rows than it
// was asked for. The store is cut to that number, as it only stands for the window.
void TcxDBDataProvider::UpdateGridModeBufferCount() {
  if (!FDataLink->Active() || !IsGridMode()) return;
  FDataLink->SetBufferCount(GetGridModeBufferCount());
  TcxDataStorage* storage = DataController()->DataStorage();
  storage->Clear(false);
  storage->SetRecordCount(FDataLink->RecordCount());
  FCurrentRecordIndex = FDataLink->ActiveRecord();
}

void TcxDBDataProvider::UpdateGridModeBuffer() {
  if (!FDataLink->Active() || !IsGridMode()) return;
  TcxCustomDataController* dc = DataController();
  // Taken before the buffer is resized. If it still equals the link's count afterwards, say 20 and
  // 20, the rows are announced as changed in place and the focus is followed; a different count
  // needs a total change.
  int count = dc->GetRecordCount();
  FDataLink->SetBufferCount(GetGridModeBufferCount());
  FCurrentRecordIndex = FDataLink->ActiveRecord();
  if (count == FDataLink->RecordCount()) {
    DataChanged(dcRecord, -1, -1);
    dc->UpdateFocused();
  } else {
    DataChanged(dcTotal, -1, -1);
  }
}

namespace {
// Reads a field of another row of the link's buffer, restoring the link's row afterwards.
template <class F>
auto ReadBufferRow(TDataLink* ALink, int ARow, F ARead) -> decltype(ARead()) {
  int saved = ALink->ActiveRecord();
  ALink->SetActiveRecord(ARow);
  // Declared outside the guarded call so that the value survives it, which requires a type that
  // can be default-constructed and assigned.
  decltype(ARead()) result;
  cxTryFinally([&] { result = ARead(); }, [&] { ALink->SetActiveRecord(saved); });
  return result;
}
}  // namespace

Variant TcxDBDataProvider::GetGridModeValue(int ARecordIndex, TcxCustomDataField* AField) {
  auto* f = dynamic_cast<TcxDBDataField*>(AField);
  if (!f || !f->ReadsDataSet()) return TcxCustomDataProvider::GetGridModeValue(ARecordIndex, AField);
  // An index outside the window, such as the -1 that GridModeSearch passes, means the data set's
  // current row, but only during a search or an insertion; otherwise the base answers.
  if (ARecordIndex < 0 || ARecordIndex >= FDataLink->RecordCount()) {
    if (FReadingCurrentRecord || IsInserting()) return f->DataSetValue();
    return TcxCustomDataProvider::GetGridModeValue(ARecordIndex, AField);
  }
  return ReadBufferRow(FDataLink.get(), ARecordIndex, [f] { return f->DataSetValue(); });
}

String TcxDBDataProvider::GetGridModeDisplayText(int ARecordIndex, TcxCustomDataField* AField) {
  auto* f = dynamic_cast<TcxDBDataField*>(AField);
  // Follows the same rules as GetGridModeValue, so text and value of a cell come from the same
  // row.
  if (!f || !f->ReadsDataSet()) return TcxCustomDataProvider::GetGridModeDisplayText(ARecordIndex, AField);
  if (ARecordIndex < 0 || ARecordIndex >= FDataLink->RecordCount()) {
    if (FReadingCurrentRecord || IsInserting()) return f->DataSetDisplayText();
    return TcxCustomDataProvider::GetGridModeDisplayText(ARecordIndex, AField);
  }
  return ReadBufferRow(FDataLink.get(), ARecordIndex, [f] { return f->DataSetDisplayText(); });
}

// Searches the data set itself, since the window holds only part of the records. The current
// record counts as a candidate unless AFromNext asks to go on behind it. Success leaves the data
// set on the match, failure takes it back.
bool TcxDBDataProvider::GridModeSearch(const String& AText, bool AForward, bool AFromNext) {
  TDataSet* ds = DataSet();
  TcxCustomDataController* dc = DataController();
  TcxCustomDataField* item = dc->SearchField();
  if (!ds || !item || IsEditing() || !ds->Active() || (ds->Bof() && ds->Eof())) return false;
  auto matches = [&] {
    // The flag lets record index -1 be read from the current row, so matching needs no place in
    // the window.
    FReadingCurrentRecord = true;
    TFinally clear{[this] { FReadingCurrentRecord = false; }};
    return cxTextMatches(GetGridModeDisplayText(-1, item), AText, true);
  };
  if (!AFromNext && matches()) {
    dc->UpdateFocused();
    return true;
  }
  bool found = false;
  BeginUpdateData();
  cxTryFinally(
      [&] {
        SavePosition();
        // Stays empty until the search wraps. With records 1 to 3 and a start at 2, going forward
        // tests 2 and 3, wraps to 1, sets this to the bookmark of 2, and the search ends when it
        // reaches 2 again.
        TBookmarkStr start;
        bool ended = false;
        // One step; at an end either the search stops (searching on) or it wraps, and from
        // then on arriving back at the starting record closes the circle.
        auto step = [&] {
          if (AForward) ds->Next(); else ds->Prior();
          if (AForward ? !ds->Eof() : !ds->Bof()) return;
          if (AFromNext) {
            ended = true;
            return;
          }
          if (AForward) ds->First(); else ds->Last();
          start = FSavePosInfo.Bookmark;
        };
        // A search that begins with the data set already at its end in the search direction would
        // not enter the loop at all. This admits the first pass, which then wraps, and is cleared
        // at once.
        bool atEnd = false;
        if (AFromNext)
          step();
        else
          atEnd = AForward ? ds->Eof() : ds->Bof();
        while (!ended && (!(AForward ? ds->Eof() : ds->Bof()) || AFromNext || atEnd)) {
          atEnd = false;
          if (!start.empty() && ds->Bookmark() == start) break;
          if (matches()) {
            found = true;
            break;
          }
          step();
        }
        if (!found) RestorePosition();
      },
      [this] { EndUpdateData(); });
  if (found) {
    // Runs after EndUpdateData, with the controls enabled again, so the selection follows a data
    // set that already stands on the match.
    dc->UpdatePrevSelection();
    dc->Change(dccLayout);
  }
  return found;
}

void TcxDBDataProvider::Scroll(int ADistance) {
  if (!IsGridMode() || ADistance == 0 || !IsActive()) return;
  int active = FDataLink->ActiveRecord();
  // MoveBy counts from the active row, so the way to the window's edge is added. With 10 rows and
  // row 4 active, scrolling up by 1 moves by -5 and scrolling down by 1 moves by 6, which shifts
  // the window by one row each.
  int distance = ADistance < 0 ? ADistance - active : ADistance + FDataLink->RecordCount() - active - 1;
  DataSet()->MoveBy(distance);
  // The record the window brought under the focused row is selected as a focused one is.
  TcxCustomDataController* dc = DataController();
  dc->UpdatePrevSelection();
  dc->SetFocusedSelected(true);
}

bool TcxDBDataProvider::IsActive() { return DataSet() && DataSet()->Active() && !DataSet()->ControlsDisabled(); }

// Fields made at design time exist while the data set is closed; default fields exist only while
// it is open. So a closed data set counts only if its fields are its own.
bool TcxDBDataProvider::HasFieldStructure() {
  TDataSet* ds = DataSet();
  return ds && ds->FieldCount() > 0 && (ds->Active() || !ds->DefaultFields());
}

bool TcxDBDataProvider::IsBOF() { return DataSet() ? DataSet()->Bof() : TcxCustomDataProvider::IsBOF(); }
bool TcxDBDataProvider::IsEOF() {
  TDataSet* ds = DataSet();
  if (!ds) return TcxCustomDataProvider::IsEOF();
  TcxDBDataController* dc = DBDataController();
  // Outside detail mode 2, and in grid mode, the data set's own end is the end.
  if (dc->GetDetailMode() != 2 || IsGridMode()) return ds->Eof();
  // A clone reads the contiguous run of its master's key values only.
  const Variant& keys = dc->MasterDetailKeyValues();
  if (keys.IsEmpty() || ds->Eof()) return true;
  // With master key 7 and detail rows keyed 7, 7 and 8 the clone ends at the third row although
  // the data set goes on. A row being edited is not compared, as its key fields may not be filled
  // yet.
  return !IsEditingState(ds->State()) && !cxVarCompareEquals(GetFieldsValues(ds, dc->DetailKeyDataSetFields()), keys);
}
bool TcxDBDataProvider::IsEditing() { return DataSet() ? IsEditingState(DataSet()->State()) : TcxCustomDataProvider::IsEditing(); }
bool TcxDBDataProvider::IsGridModeInserting() { return IsGridMode() && FGridModeChangeRefresh; }
bool TcxDBDataProvider::IsInserting() { return DataSet() ? DataSet()->State() == dsInsert : TcxCustomDataProvider::IsInserting(); }
bool TcxDBDataProvider::IsModified() { return DataSet() ? DataSet()->Modified() : TcxCustomDataProvider::IsModified(); }

// Called for the records as they are loaded. The one whose bookmark equals that of the last
// SavePosition becomes the current record; under key navigation the current record is found by its
// key instead.
void TcxDBDataProvider::RecordFetched(int ARecordIndex) {
  TDataSet* ds = DataSet();
  if (!ds || DataController()->IsKeyNavigation() || FSavePosInfo.Bookmark.empty()) return;
  // Only equality matters here: a bookmark string names one row of the data set, so equal
  // strings are the same row. The data set's CompareBookmarks also orders two rows, which
  // costs a search of its rows per call and made a load quadratic.
  if (ds->BookmarkAvailable() && ds->Bookmark() == FSavePosInfo.Bookmark) FCurrentRecordIndex = ARecordIndex;
}

void TcxDBDataProvider::First() {
  // Tells ComponentRemoved that a TField freed now may be due to a reopening within the load, so
  // that it notes the fields as recreated.
  FInFirst = true;
  TFinally clear{[this] { FInFirst = false; }};
  TcxCustomDataProvider::First();
  TcxDBDataController* dc = DBDataController();
  if (dc->GetDetailMode() != 2) {
    if (DataSet()) DataSet()->First();
    return;
  }
  // Without master key values the clone has no rows, and the shared data set is left where it is.
  if (dc->MasterDetailKeyValues().IsEmpty()) return;
  bool reopened = false;
  dc->FDetailReopening = true;
  cxTryFinally(
      [&] {
        dc->DataModeController()->DoDetailFirst(dc->GetLinkedDetailKeyFieldNames(), dc->MasterDetailKeyValues(),
                                                reopened);
      },
      [&] { dc->FDetailReopening = false; });
  if (reopened) {
    // Reopening made the data set's fields anew.
    FFieldsRecreated = true;
    // A bookmark taken before the reopening belongs to the earlier set of rows, so the position is
    // taken anew.
    SavePosition();
  }
  // From here on this clone owns the shared position, which IsSyncMode and the insertion check ask
  // about.
  SetDataSetCurrent(true);
}

void TcxDBDataProvider::Prior() { if (DataSet()) DataSet()->Prior(); }
void TcxDBDataProvider::Next() { if (DataSet()) DataSet()->Next(); }
void TcxDBDataProvider::Last() { if (DataSet()) DataSet()->Last(); }
void TcxDBDataProvider::MoveBy(int ADistance) { if (DataSet()) DataSet()->MoveBy(ADistance); }

// Stores the row within the buffer as well as the bookmark, so that RestorePosition can bring back
// the window and not just the record. An empty bookmark marks a position that cannot be restored.
void TcxDBDataProvider::SavePosition() {
  TDataSet* ds = DataSet();
  if (!ds) return;
  FSavePosInfo.Bookmark = ds->BookmarkAvailable() ? ds->Bookmark() : TBookmarkStr();
  FSavePosInfo.ActiveRecord = FDataLink->Active() ? FDataLink->ActiveRecord() : 0;
  FSavePosInfo.Bof = ds->Bof();
  FSavePosInfo.Eof = ds->Eof();
}

void TcxDBDataProvider::RestorePosition() {
  TDataSet* ds = DataSet();
  if (!ds || FSavePosInfo.Bookmark.empty() || !IsBookmarkValid(FSavePosInfo.Bookmark)) return;
  try {
    ds->SetBookmark(FSavePosInfo.Bookmark);
    // Setting a bookmark may show the record in another row of the window. With 10 rows, wanted
    // row 3 and actual row 7, moving by 6 and back by -6 scrolls the window until the record
    // stands in row 3.
    int r = FDataLink->ActiveRecord(), s = FSavePosInfo.ActiveRecord, count = FDataLink->BufferCount();
    if (r > s) {
      ds->MoveBy(count - 1 - s);
      ds->MoveBy(s - count + 1);
    } else if (r < s) {
      // The opposite case: wanted row 5, actual row 2. Moving by -5 and then by 5 scrolls the
      // window up three rows and ends on the same record.
      ds->MoveBy(-s);
      ds->MoveBy(s);
    }
    // Standing on the first record does not set Bof; only an attempt to move before it does. Prior
    // at the first record, and Next at the last, bring the flag back without changing the record.
    if (FSavePosInfo.Bof && !ds->Bof()) ds->Prior();
    if (FSavePosInfo.Eof && !ds->Eof()) ds->Next();
  } catch (EDatabaseError&) {
    // A vanished bookmark leaves the data set where it is.
  }
}

bool TcxDBDataProvider::IsBookmarkValid(const TBookmarkStr& ABookmark) {
  return DataSet() && DataSet()->Active() && DataSet()->BookmarkValid(ABookmark);
}

int TcxDBDataProvider::CompareBookmarks(const TBookmarkStr& A, const TBookmarkStr& B) {
  if (!FDataLink->Active()) return -1;
  return DataSet()->CompareBookmarks(A, B);
}

// CanModify comes first because it also makes sure that there is a data set to ask.
bool TcxDBDataProvider::CanDelete() { return CanModify() && !DataSet()->IsEmpty(); }

bool TcxDBDataProvider::CanInitEditing(int) {
  // While set, RefreshRecord sends no change notice and InitNewRecord knows that the new record
  // comes from this provider.
  FInCanInitEditing = true;
  TFinally clear{[this] { FInCanInitEditing = false; }};
  bool result = FDataLink->Edit();
  // Only a successful Edit marks the record as changing; UpdateData of the link later collects
  // values on the strength of that mark.
  if (result) SetChanging();
  return result;
}

// Without synchronisation the data set may stand on another row than the focused one, and an edit
// would land there.
bool TcxDBDataProvider::CanModify() {
  TDataSet* ds = DataSet();
  return ds && ds->Active() && ds->CanModify() && IsSyncMode();
}

// Runs Append or Insert with FInInsert raised, by which InitNewRecord, here and in the siblings on
// the data set, recognises a controller's own insertion.
template <class F>
void TcxDBDataProvider::ExecuteInsertOperation(F AOperation) {
  TDataSet* ds = DataSet();
  if (!ds) return;
  FInInsert = true;
  TFinally clear{[this] { FInInsert = false; }};
  if (IsEditingState(ds->State())) {
    // Without smart refresh an unfinished insertion is settled first, so its outcome reaches the
    // controls before they are disabled for the next one.
    if (!IsSmartRefresh() && ds->State() == dsInsert) ds->CheckBrowseMode();
    ds->DisableControls();
    cxTryFinally(
        [&] {
          // The pending record is finished by hand: its values are collected, it is posted if
          // modified and cancelled otherwise, and its store record is refreshed. This has to
          // precede the operation, whose new row would replace the updating information.
          if (IsSmartRefresh() && IsEditingState(ds->State())) {
            FDataLink->UpdateData();
            if (ds->Modified())
              ds->Post();
            else
              ds->Cancel();
            SmartRefreshUpdate();
            ResetUpdatingInfo();
          }
          AOperation(ds);
        },
        [ds] { ds->EnableControls(); });
    return;
  }
  AOperation(ds);
}

void TcxDBDataProvider::Append() { ExecuteInsertOperation([](TDataSet* ds) { ds->Append(); }); }
void TcxDBDataProvider::Insert() { ExecuteInsertOperation([](TDataSet* ds) { ds->Insert(); }); }
void TcxDBDataProvider::Cancel() { if (DataSet()) DataSet()->Cancel(); }
void TcxDBDataProvider::Edit() { if (DataSet()) DataSet()->Edit(); }
void TcxDBDataProvider::Post() { if (DataSet()) DataSet()->Post(); }
void TcxDBDataProvider::PostEditingData() { FDataLink->UpdateData(); }

int TcxDBDataProvider::Delete() {
  TDataSet* ds = DataSet();
  if (!ds) return -1;
  if (!IsSmartRefresh()) {
    ds->Delete();
    return -1;
  }
  // Remembered while the data set deletes. If the store loses the record during that call,
  // RecordDeleted has it forgotten, and the test below then does not delete a second one.
  FDeletingRecordIndex = DataController()->GetFocusedRecordIndex();
  if (FDeletingRecordIndex == -1) return -1;
  ds->Delete();
  if (IsSmartRefresh()) {
    if (FDeletingRecordIndex != -1 && FDeletingRecordIndex < DataController()->GetRecordCount())
      DataController()->DeleteRecord(FDeletingRecordIndex);
    // Smart refresh does not reload after a deletion, so the focus has to be moved here.
    DataController()->UpdateFocused();
  }
  return -1;
}

// Controls stay disabled for the whole batch, so the list of indexes is not overtaken by a refresh
// after each deletion.
void TcxDBDataProvider::DeleteRecords(const std::vector<int>& ARecordIndexes) {
  TDataSet* ds = DataSet();
  if (!ds || ARecordIndexes.empty()) return;
  ds->DisableControls();
  cxTryFinally([&] { DeleteRecordsOf(ds, ARecordIndexes); }, [ds] { ds->EnableControls(); });
}

void TcxDBDataProvider::DeleteSelection() {
  TcxDBDataController* dc = DBDataController();
  TDataSet* ds = DataSet();
  if (!ds || !IsGridMode() || dc->IsFocusedRowSelectionMode()) {
    TcxCustomDataProvider::DeleteSelection();
    return;
  }
  // The rows of the window name only the selected records it shows; the bookmarks name all.
  const std::vector<TBookmarkStr> marks = dc->DBSelection()->Bookmarks();
  ds->DisableControls();
  cxTryFinally(
      [&] {
        for (size_t i = marks.size(); i-- > 0;) {
          // Deleting one row may have taken others with it, and a row may have vanished earlier;
          // such bookmarks are passed over.
          if (!IsBookmarkValid(marks[i])) continue;
          ds->SetBookmark(marks[i]);
          ds->Delete();
        }
      },
      [ds] { ds->EnableControls(); });
  dc->ClearSelection();
}

void TcxDBDataProvider::DeleteRecordsOf(TDataSet* ds, const std::vector<int>& ARecordIndexes) {
  TcxDBDataController* dc = DBDataController();
  if (dc->IsKeyNavigation()) {
    std::vector<Variant> keys;
    // Key values are collected for all records before the first deletion, since afterwards the
    // remaining indexes would name other records.
    for (int index : ARecordIndexes) keys.push_back(dc->GetRecordKeyValues(index));
    for (size_t i = keys.size(); i-- > 0;) {
      if (!ds->Locate(dc->KeyFieldNames(), keys[i], TLocateOptions())) continue;
      if (IsSmartRefresh()) {
        // The store record is looked up while the data set still stands on the row, because after
        // the deletion its key can no longer be read there.
        int index = dc->FindRecordIndexByDataSet();
        if (index != -1) {
          ds->Delete();
          dc->DeleteRecord(index);
        }
      } else {
        ds->Delete();
      }
    }
    if (IsSmartRefresh()) dc->UpdateFocused();
    return;
  }
  // Store order is the data set's order: walk back from the last listed record.
  if (!dc->CanFocusRecord(ARecordIndexes.back())) return;
  int previous = ARecordIndexes.back();
  bool stepBack = false;
  for (size_t i = ARecordIndexes.size(); i-- > 0;) {
    int record = ARecordIndexes[i];
    // Deleting usually leaves the data set on the following row, now at the same position. From
    // record 5 to record 2 that is a move by -3; if 5 was the last row the data set already fell
    // back to 4, and the move is -2.
    ds->MoveBy(record - previous + (stepBack ? 1 : 0));
    int before = ds->RecNo();
    ds->Delete();
    // A smaller record number after the deletion shows that the last row was removed and the data
    // set stepped back by itself.
    stepBack = ds->RecNo() < before;
    previous = record;
  }
}

namespace {
std::vector<TField*> LookupKeyFieldsOf(TField* AField) {
  std::vector<TField*> keys;
  // FieldByName raises an error for an unknown key name, unlike CanModifyLookupKeyFields, which
  // passes over such names.
  for (const String& n : SplitFieldNames(AField->KeyFields())) keys.push_back(AField->DataSet()->FieldByName(n));
  return keys;
}
bool IsLookupWithKeys(TField* AField) { return AField->FieldKind() == fkLookup && !AField->KeyFields().empty(); }
}  // namespace

// Reads the data set's current row; the record index is not used. A lookup asked for its key gives
// the values of its key fields, in the shape of GetFieldsValues.
Variant TcxDBDataProvider::GetEditValue(int, TcxCustomDataField* AField, int AValueSource) {
  auto* f = dynamic_cast<TcxDBDataField*>(AField);
  TField* field = f ? f->Field() : nullptr;
  if (!field) return Null();
  if (AValueSource == evsText) return Variant(field->Text());
  if (AValueSource == evsKey && IsLookupWithKeys(field)) return GetFieldsValues(field->DataSet(), LookupKeyFieldsOf(field));
  return field->IsNull() ? Null() : field->AsVariant();
}

bool TcxDBDataProvider::SetEditValue(int, TcxCustomDataField* AField, const Variant& AValue, int AValueSource) {
  auto* f = dynamic_cast<TcxDBDataField*>(AField);
  TField* field = f ? f->Field() : nullptr;
  if (!field) return false;
  // A field with an OnSetText handler receives text whatever the source, because only the handler
  // knows how to convert it. That test stands before the lookup test and overrides it.
  if (AValueSource == evsText || field->OnSetText)
    field->SetText(VarToStr(AValue));
  else if (AValueSource == evsKey && IsLookupWithKeys(field))
    SetFieldsValues(field->DataSet(), LookupKeyFieldsOf(field), AValue);
  else
    field->SetAsVariant(AValue);
  return true;
}

// Unlike SetEditValue this writes a lookup through its keys without asking for the value source,
// and passes by both text conversion and handler.
void TcxDBDataProvider::AssignFieldValue(int, TcxCustomDataField* AField, const Variant& AValue) {
  auto* f = dynamic_cast<TcxDBDataField*>(AField);
  TField* field = f ? f->Field() : nullptr;
  if (!field) return;
  if (IsLookupWithKeys(field))
    SetFieldsValues(field->DataSet(), LookupKeyFieldsOf(field), AValue);
  else
    field->SetAsVariant(AValue);
}

void TcxDBDataProvider::InitNewRecord(int ARecordIndex, const std::vector<Variant>& AGroupValues) {
  // Initial values are written only when this provider is inserting or starting an edit, or a
  // sibling is inserting. In other cases only the editing record is reread.
  if (FInInsert || FInCanInitEditing || IsOtherProviderInserting()) {
    TcxCustomDataProvider::InitNewRecord(ARecordIndex, AGroupValues);
    TcxDBDataController* dc = DBDataController();
    // A new detail record belongs to its master record.
    if (dc->Options().Contains(dcoAssignMasterDetailKeys) && dc->GetDetailMode() == 2 &&
        !dc->MasterDetailKeyValues().IsEmpty()) {
      // The master's key values go into the detail key fields in list order, so the new row
      // belongs to the open master record before the initialising event runs.
      std::vector<TField*> keys = dc->DetailKeyDataSetFields();
      if (!keys.empty()) SetFieldsValues(DataSet(), keys, dc->MasterDetailKeyValues());
    }
    dc->DoInitInsertingRecord(ARecordIndex);
  }
  DBDataController()->UpdateEditingRecord();
}

void TcxDBDataProvider::BeginLocate() {
  TcxCustomDataProvider::BeginLocate();
  // Moving the data set away from an edited row settles that edit, which changes data. The mark
  // keeps IsDataSetBusy from reducing the resulting refresh to a mere scroll.
  if (DataSet() && IsEditingState(DataSet()->State())) MarkProvidersForRefresh();
}

void TcxDBDataProvider::BeginUpdateData() {
  TcxCustomDataProvider::BeginUpdateData();
  TDataSet* ds = DataSet();
  if (!ds) return;
  ds->DisableControls();
  if (ds->Active() && IsEditingState(ds->State())) {
    MarkProvidersForRefresh();
    // A walk over the data set gives up a pending edit instead of posting it. The providers are
    // marked beforehand so that they reload afterwards.
    ds->Cancel();
  }
}

// Undoes BeginUpdateData in reverse: the controls are enabled first and the base releases its part
// last.
void TcxDBDataProvider::EndUpdateData() {
  if (DataSet()) DataSet()->EnableControls();
  TcxCustomDataProvider::EndUpdateData();
}

int TcxDBDataProvider::GetFocusedRecordIndex() {
  if (IsInserting()) {
    if (!FGridModeChangeRefresh) return EditingRecordIndex();
    // The grid-mode refresh runs before the inserted record is taken as the one edited: the
    // focus stays on the new-item row where it is typed, else on the data set's new row.
    if (DataController()->IsNewItemRowActive()) return DataController()->GetNewItemRecordIndex();
  }
  return FCurrentRecordIndex;
}

std::unique_ptr<TcxValueDefReader> TcxDBDataProvider::CreateValueDefReader() {
  return std::make_unique<TcxValueDefDBReader>();
}

void TcxDBDataProvider::ActiveChanged(bool AActive) {
  // Whether the store holds values of its own depends on the mode, which may change with the data
  // set, so this is settled before the base loads anything.
  DBDataController()->CheckStorageMode();
  TcxCustomDataProvider::ActiveChanged(AActive);
  TDataSet* ds = DataSet();
  // Closing a data set destroys its default fields, so the data fields drop their bindings.
  if (ds && !ds->Active() && ds->DefaultFields()) DBDataController()->ResetDataSetFields();
}

void TcxDBDataProvider::DataScrolled(int ADistance) {
  TcxDBDataController* dc = DBDataController();
  bool gridMode = IsGridMode();
  if (gridMode) {
    FCurrentRecordIndex = FDataLink->ActiveRecord();
    if (ADistance != 0) dc->DoGridModeBufferScrolled();
    // The buffer rows now show other records: their details are closed.
    TcxCustomDataRelationList* relations = dc->GetPatternDataController()->GetRelations();
    for (int i = 0; i < relations->GetCount(); ++i)
      if (relations->GetRelation(i)->DetailDataController()) {
        dc->CollapseDetails();
        break;
      }
  } else {
    // Outside grid mode the index counts store records and moves along with the data set: 5 and a
    // distance of 2 make 7. It is set before the base call, which synchronises the focus with it.
    FCurrentRecordIndex += ADistance;
  }
  TcxCustomDataProvider::DataScrolled(ADistance);
  if (gridMode && dc->IsDataSetSequenced()) dc->DoUpdateScrollPosition();
}

void TcxDBDataProvider::LayoutChanged(Word AFlags) {
  if (!IsDetailProviderLocked()) {
    TcxCustomDataProvider::LayoutChanged(AFlags);
    return;
  }
  // The records are kept and only the fields are bound again, which needs an active data set with
  // its controls enabled.
  if (IsActive()) DataController()->UpdateFields();
}

void TcxDBDataProvider::RecordChanged(TField*) {
  TcxDBDataController* dc = DBDataController();
  // A clone that gave the shared data set to a sibling does not take the sibling's edits.
  bool otherClonesRecord =
      dc->GetDetailMode() == 2 && dc->DataModeController()->DetailInSyncMode() && !IsDataSetCurrent();
  if (IsEditing() && !otherClonesRecord) dc->UpdateEditingRecord();
  // Runs even when the change belongs to a sibling clone, so no announced edit stays open.
  ResetChanging();
}

// The first provider found working, this one included, decides. A pending refresh makes the answer
// false, as the change must come through; otherwise locked updates, a relay, or a locate with key
// navigation or grid mode count as busy.
bool TcxDBDataProvider::IsDataSetBusy() {
  bool gridOrKey = DataController()->IsKeyNavigation() || DataController()->IsGridMode();
  for (TcxDBDataProvider* p : ProvidersOnDataSet(true)) {
    if (p->UpdateLock() > 0 || p->FRelaying || (p->LocateCount() > 0 && gridOrKey)) {
      if (p->FRelaying) return !FNeedsRefresh;
      if (FNeedsRefresh) return false;
      if (DataController()->IsGridMode() && LocateCount() > 0) return false;
      return true;
    }
  }
  return false;
}

// Asking has an effect: when a sibling is locked, this provider is queued on it, once, and gets
// its change when that sibling relays. The search stops at the first locked one.
bool TcxDBDataProvider::IsOtherProviderLocked() {
  for (TcxDBDataProvider* p : ProvidersOnDataSet(false)) {
    // A provider handing out the changes it postponed is not busy for them: queueing the
    // change on it again would relay it for ever.
    if (p->FRelaying) continue;
    if (p->UpdateLock() > 0 || (p->LocateCount() > 0 && DataController()->IsKeyNavigation())) {
      if (!std::count(p->FWaitingProviders.begin(), p->FWaitingProviders.end(), this))
        p->FWaitingProviders.push_back(this);
      return true;
    }
  }
  return false;
}

// Differs from the test above in counting this provider too, in looking only at controllers with a
// detail mode, and in queueing nothing.
bool TcxDBDataProvider::IsDetailProviderLocked() {
  for (TcxDBDataProvider* p : ProvidersOnDataSet(true))
    if (p->UpdateLock() > 0 && p->DataController()->GetDetailMode() != 0) return true;
  return false;
}

bool TcxDBDataProvider::IsOtherProviderEditingInit() {
  for (TcxDBDataProvider* p : ProvidersOnDataSet(false))
    if (p->FInCanInitEditing) return true;
  return false;
}

void TcxDBDataProvider::RelayWaitingProviders() {
  if (FWaitingProviders.empty()) return;
  // Read by the siblings: for IsOtherProviderLocked this provider no longer counts as locked, and
  // IsDataSetBusy treats the relay as work in progress unless a refresh is due.
  FRelaying = true;
  TFinally clear{[this] { FRelaying = false; }};
  // Each waiting provider gets its change once per relay, from the last to the first; one
  // that is queued again meanwhile waits for the next relay.
  // A provider destroyed meanwhile leaves this list too (see the destructor).
  FRelayList.swap(FWaitingProviders);
  TFinally drop{[this] { FRelayList.clear(); }};
  while (!FRelayList.empty()) {
    TcxDBDataProvider* p = FRelayList.back();
    FRelayList.pop_back();
    p->FDataLink->DataSetChanged();
  }
}

void TcxDBDataProvider::MarkProvidersForRefresh() {
  for (TcxDBDataProvider* p : ProvidersOnDataSet(true))
    if (!p->DataController()->IsPattern()) p->FNeedsRefresh = true;
}

void TcxDBDataProvider::ResetUpdatingInfo() {
  FUpdatingRecordIndex = cxNoRecordIndex;
  FUpdatingRecordWasNew = false;
  SetInsertedRecordIndex(-1);
}

// Noted when the editing record is reread and used by SmartRefreshUpdate, which by then can no
// longer ask the data set whether the record was new.
void TcxDBDataProvider::RememberUpdating(int ARecordIndex, bool AWasNew) {
  FUpdatingRecordIndex = ARecordIndex;
  FUpdatingRecordWasNew = AWasNew;
}

// Records are matched by key values, so the setting has no effect without key fields, nor in grid
// mode, where the store holds no records to update.
bool TcxDBDataProvider::IsSmartRefresh() {
  return DBDataController()->DataModeController()->SmartRefresh() && DataController()->IsKeyNavigation() && !DataController()->IsGridMode();
}

// Brings the store up to date after an edit without reloading. It compares the key stored for the
// updated record with the key on the data set's current row and then rereads, adopts or removes
// that one record.
void TcxDBDataProvider::SmartRefreshUpdate() {
  TcxDBDataController* dc = DBDataController();
  if (FUpdatingRecordIndex != cxNoRecordIndex && dc->GetFocusedRecordIndex() == FUpdatingRecordIndex) {
    int a = FUpdatingRecordIndex;
    // A negative index belongs to the new-item row. If the record was appended to the store on
    // leaving the edit, that store record takes its place.
    if (a < 0 && InsertedRecordIndex() != -1) a = InsertedRecordIndex();
    Variant stored = a >= 0 ? dc->GetRecordKeyValues(a) : Null();
    Variant current = dc->GetDataSetKeyValues();
    std::vector<TField*> keys = dc->KeyDataSetFields();
    // Equal keys mean the data set still stands on the updated record, so rereading it is enough.
    // The next branch covers a new record whose single auto-increment key was still Null in the
    // store and was filled in by posting.
    if (a >= 0 && cxVarCompareEquals(stored, current)) {
      dc->RefreshRecord(a);
    } else if (FUpdatingRecordWasNew && stored.IsNull() && keys.size() == 1 && keys[0]->DataType() == ftAutoInc &&
               dc->FindRecordIndexByKey(current) == -1) {
      // The new record has no store place yet, so one is appended and given the typed values
      // before it is reread with its final key.
      if (a < 0) {
        a = dc->DataStorage()->AppendRecord();
        dc->AssignRecordValues(FUpdatingRecordIndex, a);
      }
      dc->RefreshRecord(a);
    } else {
      // The data set stands on another key, say 12, while record 4 holds 10. If no other record
      // holds 10, record 4 is removed and the focus follows the data set.
      int b = dc->FindRecordIndexByKey(stored);
      if (b == -1 || b == a) {
        if (a >= 0) dc->DeleteRecord(a);
        dc->UpdateFocused();
        // The index no longer names the posted record (another one, or none): the view hears
        // of the deletion, not of a change of whatever now stands there.
        a = -1;
      }
    }
    // The view is told of the one record that was reread, not of a total change.
    if (a >= 0) dc->SetDataChangeInfo(dcRecord, -1, a);
  }
  // The order of the records, their groups and the totals may depend on the values just reread, so
  // they are worked out again even if no record was found to update.
  dc->ResetAndRefresh();
  dc->SummaryChanged(false);
  FNeedsRefresh = false;
}

// ---------------------------------------------------------------- controller

TcxValueTypeClass GetValueTypeClassByField(TField* AField) {
  // Without a field the type is string, the starting type of an unbound value. Field types not
  // listed below are held as variants.
  if (!AField) return TcxStringValueType;
  switch (AField->DataType()) {
    case ftString: return TcxStringValueType;
    case ftSmallint: return TcxSmallintValueType;
    case ftInteger: case ftAutoInc: return TcxIntegerValueType;
    case ftWord: return TcxWordValueType;
    case ftBoolean: return TcxBooleanValueType;
    case ftFloat: return TcxFloatValueType;
    case ftCurrency: case ftBCD: return TcxCurrencyValueType;
    case ftDate: case ftTime: case ftDateTime: return TcxDateTimeValueType;
    case ftWideString: return TcxWideStringValueType;
    case ftLargeint: return TcxLargeIntValueType;
    case ftFMTBcd: return TcxFMTBcdValueType;
    default: return TcxVariantValueType;
  }
}

TcxDBDataController::TcxDBDataController(TComponent* AOwner)
    : TcxCustomDataController(AOwner), FDataModeController(std::make_unique<TcxDBDataModeController>(this)) {}

int TcxDBDataController::GetCurrentRecordIndex() {
  // In grid mode the index is a row of the link's buffer and is read live, as the window may have
  // moved.
  if (IsGridMode()) return DBProvider()->DataLink()->ActiveRecord();
  return TcxCustomDataController::GetCurrentRecordIndex();
}

void TcxDBDataController::RecreateStorage() {
  // Outside grid mode the records live in the store and the link needs just the current row, so a
  // window left from grid mode is given back before the rebuild.
  if (!IsGridMode()) DBProvider()->DataLink()->SetBufferCount(1);
  TcxCustomDataController::RecreateStorage();
}

void TcxDBDataController::UpdateGridModeBufferCount() {
  if (!IsGridMode()) return;
  FUpdatingGridModeBufferCount = true;
  TFinally clear{[this] { FUpdatingGridModeBufferCount = false; }};
  DBProvider()->UpdateGridModeBuffer();
}

// ---------------------------------------------------------------- data mode

TRAVEL_IMPLEMENT_CLASS(TcxDBDataModeController, TPersistent)

// What a form keeps of the data mode: how the data set is read and how details follow it.
TRAVEL_PUBLISHED(TcxDBDataModeController) {
  using M = TcxDBDataModeController;
  P.Property("DetailInSQLMode", &M::DetailInSQLMode, &M::SetDetailInSQLMode).Default(false);
  P.Property("GridMode", &M::GridMode, &M::SetGridMode).Default(false);
  P.Property("GridModeBufferCount", &M::GridModeBufferCount, &M::SetGridModeBufferCount).Default(0);
  P.Property("SmartRefresh", &M::SmartRefresh, &M::SetSmartRefresh).Default(false);
  P.Property("SyncMode", &M::SyncMode, &M::SetSyncMode).Default(true);
  P.Property("OnDetailFirst", &M::OnDetailFirst, &M::OnDetailFirst);
  P.Property("OnDetailIsCurrentQuery", &M::OnDetailIsCurrentQuery, &M::OnDetailIsCurrentQuery);
}

void TcxDBDataModeController::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxDBDataModeController*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // The plain settings first: the setters below reload the store or resynchronise the
  // focus, and that work must already see the copied detail settings.
  FDetailInSQLMode = src->FDetailInSQLMode;
  FDetailInSyncMode = src->FDetailInSyncMode;
  FSyncInsert = src->FSyncInsert;
  OnDetailFirst = src->OnDetailFirst;
  OnDetailIsCurrentQuery = src->OnDetailIsCurrentQuery;
  SetGridMode(src->FGridMode);
  SetGridModeBufferCount(src->FGridModeBufferCount);
  SetSmartRefresh(src->FSmartRefresh);
  SetSyncMode(src->FSyncMode);
}

void TcxDBDataModeController::SetGridMode(bool Value) {
  if (FGridMode == Value) return;
  // The effective mode is compared, not the setting: without a data set, with grouping or on a
  // pattern the setting changes nothing and the store need not be rebuilt.
  bool before = FDataController->IsGridMode();
  FGridMode = Value;
  if (FDataController->IsGridMode() != before) FDataController->RecreateStorage();
}

void TcxDBDataModeController::SetGridModeBufferCount(int Value) {
  // Negative counts become 0, which stands for the default size; setting -5 while it is 0
  // therefore changes nothing.
  Value = std::max(Value, 0);
  if (FGridModeBufferCount == Value) return;
  FGridModeBufferCount = Value;
  FDataController->UpdateGridModeBufferCount();
}

void TcxDBDataModeController::SetSmartRefresh(bool Value) {
  if (FSmartRefresh == Value) return;
  FSmartRefresh = Value;
  // A scroll by 0 moves nothing but runs the synchronisation of focus and data set under the new
  // setting.
  if (!FDataController->IsGridMode()) FDataController->DBProvider()->DataScrolled(0);
}

void TcxDBDataModeController::SetSyncMode(bool Value) {
  if (FSyncMode == Value) return;
  FSyncMode = Value;
  if (FDataController->DBProvider()->IsActive()) FDataController->DBProvider()->DataScrolled(0);
}

TcxDBDataController::~TcxDBDataController() = default;

TcxCustomDataField* TcxDBDataController::CreateField() { return new TcxDBDataField(Fields()); }

// DBProvider and GetFilter cast to the classes created here without a check, so an override must
// return descendants of them.
std::unique_ptr<TcxCustomDataProvider> TcxDBDataController::CreateDataProvider() {
  return std::make_unique<TcxDBDataProvider>(this);
}

std::unique_ptr<TcxDataFilterCriteria> TcxDBDataController::CreateFilterCriteria() {
  return std::make_unique<TcxDBDataFilterCriteria>(this);
}

TcxDBDataProvider* TcxDBDataController::DBProvider() const { return static_cast<TcxDBDataProvider*>(Provider()); }

TcxDBDataFilterCriteria* TcxDBDataController::GetFilter() const {
  return static_cast<TcxDBDataFilterCriteria*>(Filter());
}

TDataSource* TcxDBDataController::GetDataSource() const { return DBProvider()->DataSource(); }
TDataSet* TcxDBDataController::GetDataSet() const { return DBProvider()->DataSet(); }

void TcxDBDataController::SetDataSource(TDataSource* Value) {
  if (GetDataSource() == Value) return;
  // The link changes first, because both the storage mode and the handlers of the change event
  // depend on the new data set.
  DBProvider()->SetDataSource(Value);
  CheckStorageMode();
  DoDataSourceChanged();
}

void TcxDBDataController::CheckStorageMode() {
  // In provider and grid mode the store keeps only values that do not come from the data set.
  // Rebuilding it is costly, so it happens only when the current kind does not fit.
  if (DataStorage()->StoredValuesOnly() != (IsProviderMode() || IsGridMode())) RecreateStorage();
}

int TcxDBDataController::GetDataSetRecordCount() const {
  TDataSet* ds = GetDataSet();
  return ds && ds->Active() ? ds->RecordCount() : 0;
}

int TcxDBDataController::GetDataSetRecNo() const {
  TDataSet* ds = GetDataSet();
  return ds && ds->Active() ? ds->RecNo() : -1;
}

void TcxDBDataController::SetDataSetRecNo(int Value) {
  if (TDataSet* ds = GetDataSet()) ds->SetRecNo(Value);
}

TcxDBDataField* TcxDBDataController::DBField(int AItemIndex) {
  // Checked here because the cast and the use that follow would take any pointer they are given.
  if (AItemIndex < 0 || AItemIndex >= GetItemCount()) throw EcxInvalidDataControllerOperation(cxSDataItemIndexError);
  return static_cast<TcxDBDataField*>(TcxCustomDataController::GetItemField(AItemIndex));
}

TField* TcxDBDataController::GetItemField(int AItemIndex) { return DBField(AItemIndex)->Field(); }

String TcxDBDataController::GetItemFieldName(int AItemIndex) { return DBField(AItemIndex)->FieldName(); }

void TcxDBDataController::ChangeFieldName(int AItemIndex, const String& AFieldName) {
  TcxDBDataField* f = DBField(AItemIndex);
  if (f->FieldName() != AFieldName) SetDataFieldName(f, AFieldName);
}

void TcxDBDataController::SetDataFieldName(TcxDBDataField* AField, const String& ANames) {
  // The sub-fields of the old list go first: a new single name must not find one of them.
  AField->FreeSubFields();
  // The fields sharing this one's values keep them under their old name.
  if (AField->FieldName() != ANames) Fields()->HandOverReferences(AField);
  AField->SetFieldName(ANames);
  // Read after the renaming but before linking, so that a column which now shares another field's
  // values can be told if its type differs.
  TcxValueTypeClass type = AField->GetStorageTypeClass();
  if (LinkSameNamedField(AField)) {
    if (type != AField->GetStorageTypeClass() && !AField->IsInternal()) DoValueTypeClassChanged(AField->Index());
    // A linked field brings no new binding, so a data change suffices; a field of its own below
    // needs a layout change as well.
    Change(dccData);
    return;
  }
  // Unbound first, so that a name unknown to the data set, or no data set at all, does not leave
  // the old TField in place.
  AField->SetField(nullptr);
  UpdateDataField(AField);
  LayoutChanged(dccLayout | dccData);
}

// Lets a field share the values of the first other field with the same name, ignoring case. Any
// former reference is dropped first. Empty names and lists of names are never linked, and the
// result says whether the reference was accepted.
bool TcxDBDataController::LinkSameNamedField(TcxDBDataField* AField) {
  AField->ChangeReferenceField(nullptr);
  const String& name = AField->FieldName();
  if (name.empty() || IsMultipleFieldNames(name)) return false;
  for (int i = 0; i < Fields()->Count(); ++i) {
    auto* f = static_cast<TcxDBDataField*>(Fields()->GetField(i));
    if (f == AField || !SameFieldName(f->FieldName(), name)) continue;
    // A referring field reads through the other one, so its own binding and sub-fields go. This
    // must come before the reference is set, since SetField ignores a referring field.
    AField->SetField(nullptr);
    AField->FreeSubFields();
    AField->ChangeReferenceField(f);
    return AField->ReferenceField() != nullptr;
  }
  return false;
}

// An empty name deletes the internal field and clears the caller's pointer. The first real name
// creates the field with AOwner as its item, by which key fields and the fields of summary items
// are told apart.
void TcxDBDataController::SetInternalDataField(const String& ANames, TcxDBDataField*& AField, TObject* AOwner) {
  if (ANames.empty()) {
    delete AField;
    AField = nullptr;
    Change(dccData);
    return;
  }
  if (!AField) {
    AField = static_cast<TcxDBDataField*>(AddInternalField());
    AField->SetItem(AOwner);
  }
  SetDataFieldName(AField, ANames);
}

TClass TcxDBDataController::GetSummaryItemClass() { return TcxDBDataSummaryItem::StaticClass(); }

void TcxDBDataController::Assign(TPersistent* Source) {
  TcxCustomDataController::Assign(Source);
  auto* src = dynamic_cast<TcxDBDataController*>(Source);
  if (!src) return;
  // The data mode is copied before the data source, so that linking the data set already builds
  // the right kind of store.
  DataModeController()->Assign(src->DataModeController());
  SetDataSource(src->GetDataSource());
  SetKeyFieldNames(src->KeyFieldNames());
  SetDetailKeyFieldNames(src->DetailKeyFieldNames());
  SetMasterKeyFieldNames(src->MasterKeyFieldNames());
  OnDetailHasChildren = src->OnDetailHasChildren;
}

void TcxDBDataController::SetKeyFieldNames(const String& Value) {
  if (FKeyFieldNames == Value) return;
  FKeyFieldNames = Value;
  // Deleted by itself and cleared at once, so that IsKeyNavigation does not answer from a dangling
  // pointer while the other fields go.
  if (FKeyField) {
    delete FKeyField;
    FKeyField = nullptr;
  }
  // Several key names: each one an internal field of its own, in list order.
  for (int i = Fields()->Count() - 1; i >= 0; --i) {
    auto* f = static_cast<TcxDBDataField*>(Fields()->GetField(i));
    if (f->IsInternal() && f->Item() == this) delete f;
  }
  for (const String& name : SplitFieldNames(Value)) {
    auto* f = static_cast<TcxDBDataField*>(AddInternalField());
    f->SetItem(this);
    f->SetFieldName(name);
    // A key named like a column reads the column's values: no second copy.
    if (!LinkSameNamedField(f)) UpdateDataField(f);
    // The first name's field switches key navigation on. For "OrderID;LineNo" that is the OrderID
    // field, while searches use both.
    if (!FKeyField) FKeyField = f;
  }
  Change(dccData);
}

// Appends to the list without clearing it. The order is that of the names in KeyFieldNames, which
// lets positions in a key array be matched to fields.
void TcxDBDataController::GetKeyFields(std::vector<TcxCustomDataField*>& AList) {
  for (int i = 0; i < Fields()->Count(); ++i) {
    TcxCustomDataField* f = Fields()->GetField(i);
    if (f->IsInternal() && f->Item() == this) AList.push_back(f);
  }
}

std::vector<TField*> TcxDBDataController::KeyDataSetFields() {
  std::vector<TcxCustomDataField*> keys;
  GetKeyFields(keys);
  std::vector<TField*> result;
  // Keys without a bound field are left out, so the result can be shorter than the list of names.
  for (auto* f : keys)
    if (TField* field = static_cast<TcxDBDataField*>(f)->Field()) result.push_back(field);
  return result;
}

bool TcxDBDataController::IsKeyNavigation() { return FKeyField != nullptr && !IsGridMode(); }

bool TcxDBDataController::IsProviderDataField(TcxCustomDataField* AField) {
  auto* f = dynamic_cast<TcxDBDataField*>(AField);
  return TcxCustomDataController::IsProviderDataField(AField) || (f && f->ReadsDataSet());
}

void TcxDBDataController::UpdateField(TcxCustomDataField* AField) {
  TcxCustomDataController::UpdateField(AField);
  UpdateDataField(static_cast<TcxDBDataField*>(AField));
}

// Binds one field to the data set by name. Fields with a reference follow their holder, and
// without a data set nothing changes. While fields are being reset the binding is dropped instead.
void TcxDBDataController::UpdateDataField(TcxDBDataField* AField) {
  if (AField->ReferenceField()) return;
  TDataSet* ds = GetDataSet();
  if (!ds) return;
  if (FResettingFields)
    AField->SetField(nullptr);
  else
    AField->SetField(AField->FieldName().empty() || IsMultipleFieldNames(AField->FieldName())
                         ? nullptr
                         : ds->FindField(AField->FieldName()));  // its aggregates too, for a total
  UpdateLookupSubFields(AField);
  // A field that found nothing in the data set keeps the type and text setting it had.
  if (AField->Field() || AField->IsFieldList()) UpdateValueType(AField);
}

// Derives the names from a lookup's key fields or from the field's own list, and rebuilds the
// sub-fields only when these names changed.
void TcxDBDataController::UpdateLookupSubFields(TcxDBDataField* AField) {
  TField* field = AField->Field();
  std::vector<String> names;
  if (field && field->FieldKind() == fkLookup)
    names = SplitFieldNames(field->KeyFields());
  else if (!field && !AField->ReferenceField() && IsMultipleFieldNames(AField->FieldName()))
    names = SplitFieldNames(AField->FieldName());
  const std::vector<TcxDBDataField*>& subs = AField->SubFields();
  // Same number, same names, same order: "A;B" and "a;b" keep the sub-fields, "B;A" does not, as
  // the order decides the place of each value in the array.
  bool same = subs.size() == names.size();
  for (size_t i = 0; same && i < names.size(); ++i) same = SameFieldName(subs[i]->FieldName(), names[i]);
  if (!same) {
    AField->FreeSubFields();
    for (const String& name : names) {
      auto* sub = static_cast<TcxDBDataField*>(AddInternalField());
      AField->AddSubField(sub);
      sub->SetFieldName(name);
    }
  }
  // Bound here as well as by the field pass, so that a new lookup column reads its keys at once.
  for (TcxDBDataField* sub : AField->SubFields()) UpdateDataField(sub);
}

// Uses the same shape as GetFieldsValues, Null, plain value or array, but reads a stored record
// instead of the data set's current row.
Variant TcxDBDataController::GetSubFieldValues(int ARecordIndex, TcxDBDataField* AField) {
  const std::vector<TcxDBDataField*>& subs = AField->SubFields();
  if (subs.empty()) return Null();
  if (subs.size() == 1) return GetValueByField(ARecordIndex, subs[0]);
  std::vector<Variant> values;
  for (TcxDBDataField* sub : subs) values.push_back(GetValueByField(ARecordIndex, sub));
  return VarArrayOf(values);
}

namespace {
bool IsLookupDataField(TcxCustomDataField* AField) {
  auto* f = dynamic_cast<TcxDBDataField*>(AField);
  return f && f->Field() && f->Field()->FieldKind() == fkLookup;
}
}  // namespace

bool TcxDBDataController::ExecuteAction(TObject* AAction) {
  auto* action = dynamic_cast<TBasicAction*>(AAction);
  // The base gets the action first; only if it declines is the data link tried, and only with an
  // object that really is an action.
  return TcxCustomDataController::ExecuteAction(AAction) ||
         (action != nullptr && DataLinkExecuteAction(DBProvider()->DataLink(), action));
}

bool TcxDBDataController::UpdateAction(TObject* AAction) {
  auto* action = dynamic_cast<TBasicAction*>(AAction);
  return TcxCustomDataController::UpdateAction(AAction) ||
         (action != nullptr && DataLinkUpdateAction(DBProvider()->DataLink(), action));
}

Variant TcxDBDataController::GetGroupingValue(int ARecordIndex, TcxCustomDataField* AField) {
  // Lookup columns group by their key values, so two keys that happen to show the same text stay
  // in separate groups.
  if (IsLookupDataField(AField)) return GetSubFieldValues(ARecordIndex, static_cast<TcxDBDataField*>(AField));
  return TcxCustomDataController::GetGroupingValue(ARecordIndex, AField);
}

Variant TcxDBDataController::GetFilterDataValue(int ARecordIndex, TcxCustomDataField* AField) {
  // Must agree with GetFilterFieldName, which names the key fields of a lookup: names and values
  // are matched by position.
  if (IsLookupDataField(AField)) return GetSubFieldValues(ARecordIndex, static_cast<TcxDBDataField*>(AField));
  return TcxCustomDataController::GetFilterDataValue(ARecordIndex, AField);
}

void TcxDBDataController::UpdateValueType(TcxDBDataField* AField) {
  if (AField->ReferenceField()) return;  // it has the settings of the field it refers to
  // Told of a new type, a column may change what it edits, and with it whether the text is
  // stored: the settings are worked out again until they hold.
  for (;;) {
    TField* field = AField->Field();
    int item = AField->IsInternal() ? -1 : AField->Index();
    // For the types where IsFieldTextStored uses a default, the text is stored if the column edits
    // by text; internal fields have no column and get false.
    bool byteDefault = !AField->IsInternal() && item >= 0 && GetItemValueSource(item) == evsText;
    // A list of fields keeps its array of values and the text of its fields.
    bool textStored = field ? IsFieldTextStored(field, byteDefault) : true;
    TcxValueTypeClass type = field ? GetValueTypeClassByField(field) : TcxVariantValueType;
    if (textStored == AField->TextStored() && type == AField->ValueTypeClass()) return;
    bool typeChanged = type != AField->ValueTypeClass();
    // Text setting and type change as one step. The bracket has to be closed on an exception too,
    // or the definitions would stay in the middle of a change.
    AField->BeginValueDefChange();
    try {
      AField->ChangeTextStored(textStored);
      AField->ChangeValueTypeClass(type);
    } catch (...) {
      AField->EndValueDefChange();
      throw;
    }
    AField->EndValueDefChange();
    // No column hears of a change in the text setting alone; the loop just checks once more that
    // the settings hold.
    if (!typeChanged) continue;
    // Every column showing the field hears of it, the ones sharing its values too.
    std::vector<int> items;
    if (item >= 0) items.push_back(item);
    for (int i = 0; i < Fields()->Count(); ++i) {
      TcxCustomDataField* f = Fields()->GetField(i);
      if (f->ReferenceField() == AField && !f->IsInternal()) items.push_back(f->Index());
    }
    for (int i : items) DoValueTypeClassChanged(i);
  }
}

void TcxDBDataController::ChangeValueTypeClass(int AItemIndex, TcxValueTypeClass Value) {
  if (DBField(AItemIndex)->Field()) return;  // the type follows the bound field
  TcxCustomDataController::ChangeValueTypeClass(AItemIndex, Value);
}

// Runs the normal field pass with the flag up, in which UpdateDataField binds null instead of
// looking names up.
void TcxDBDataController::ResetDataSetFields() {
  FResettingFields = true;
  TFinally clear{[this] { FResettingFields = false; }};
  UpdateFields();
}

// Gives the name by which the filter text refers to an item. A lookup with the keys CustID and
// Region becomes "CustID;Region"; an item without a bound field gets an empty name.
String TcxDBDataController::GetFilterFieldName(TObject* AItem) {
  auto* f = static_cast<TcxDBDataField*>(Fields()->FindByItem(AItem));
  bool ignoreOrigin = GetFilter()->IgnoreOrigin();
  // Several fields (a lookup's keys, a list of fields) are named in order, joined by ";":
  // the filter text pairs them with the elements of the condition's array value.
  auto joined = [ignoreOrigin](const std::vector<TField*>& AFields) {
    String names;
    for (TField* field : AFields) {
      if (!names.empty()) names += ";";
      names += GetDataSetFieldFilterName(field, ignoreOrigin);
    }
    return names;
  };
  if (f && f->IsFieldList() && f->ReadsDataSet()) {
    std::vector<TField*> fields;
    for (TcxDBDataField* sub : f->SubFields()) fields.push_back(sub->Field());
    return joined(fields);
  }
  TField* field = f ? f->Field() : nullptr;
  if (!field) return String();
  if (IsLookupWithKeys(field)) return joined(LookupKeyFieldsOf(field));
  return GetDataSetFieldFilterName(field, ignoreOrigin);
}

void TcxDBDataController::CheckBrowseMode() {
  // Settling an edit makes the data set report changes; with the flag up a pattern controller does
  // not move the master chain in response.
  FInCheckBrowseMode = true;
  TFinally clear{[this] { FInCheckBrowseMode = false; }};
  if (TDataSet* ds = GetDataSet()) ds->CheckBrowseMode();
}

void TcxDBDataController::RecordDeleted(int ARecordIndex) {
  TcxCustomDataController::RecordDeleted(ARecordIndex);
  TcxDBDataProvider* p = DBProvider();
  // The provider holds plain indexes, which after a deletion would name another record, so those
  // pointing at the deleted one are dropped.
  if (ARecordIndex == p->UpdatingRecordIndex()) p->ResetUpdatingInfo();
  if (ARecordIndex == p->DeletingRecordIndex()) p->ForgetDeletingRecord();
}

void TcxDBDataController::LoadStorage() {
  // Reloading replaces the records, so the view state is kept around it, and released even on
  // failure. The mark for a due refresh is cleared only when the load succeeded.
  BeginKeepState();
  cxTryFinally([this] { TcxCustomDataController::LoadStorage(); }, [this] { EndKeepState(); });
  DBProvider()->ClearNeedsRefresh();
}

void TcxDBDataController::CheckPendingUpdates() { DBProvider()->RelayWaitingProviders(); }

void TcxDBDataController::RefreshExternalData() {
  if (TDataSet* ds = GetDataSet()) ds->Refresh();
}

// Answers whether a record may take the focus and, when synchronised, moves the data set onto it
// as part of the answer. A false result means the data set could not be brought there.
bool TcxDBDataController::CanFocusRecord(int ARecordIndex) {
  TcxDBDataProvider* p = DBProvider();
  // The record being inserted, and the new-item row's record, which lies outside the data
  // set until something is typed into it: the data set stays where it is.
  if ((p->IsInserting() && ARecordIndex == p->EditingRecordIndex()) ||
      (UseNewItemRowForEditing() && ARecordIndex < 0)) {
    // Moving to the new-item row settles the record edited so far before that row is offered.
    if (!p->IsInserting() && ARecordIndex < 0) Post();
    return true;
  }
  // A clone giving up the shared data set only drops its focus; the data set stays put.
  if (p->LeavingDataSetCurrent()) return TcxCustomDataController::CanFocusRecord(ARecordIndex);
  // Only a clone that follows the shared data set takes the query back for itself.
  if (GetDetailMode() == 2 && DataModeController()->DetailInSyncMode()) SyncDetailDataSet();
  bool result;
  // The locate bracket lets the other providers recognise the move as a search. It is closed
  // before AfterLoadStorage runs below.
  p->BeginLocate();
  {
    TFinally end{[p] { p->EndLocate(); }};
    if (!p->IsSyncMode()) {
      result = TcxCustomDataController::CanFocusRecord(ARecordIndex);
    } else if (ARecordIndex < 0) {
      result = false;
    } else if (IsKeyNavigation()) {
      Variant keys = GetRecordKeyValues(ARecordIndex);
      // If the data set already stands on the key, Locate is spared, and with it the events a move
      // would raise.
      result = cxVarCompareEquals(keys, GetDataSetKeyValues()) ||
               GetDataSet()->Locate(FKeyFieldNames, keys, TLocateOptions());
    } else {
      // Without keys the store order is the data set's order, so a relative move does: from record
      // 3 to record 8 it is 5.
      p->MoveBy(ARecordIndex - p->CurrentRecordIndex());
      result = true;
    }
  }
  AfterLoadStorage();
  return result;
}

void TcxDBDataController::UpdateFocused() {
  BeginInfoUpdate();
  cxTryFinally(
      [this] {
        TcxCustomDataController::UpdateFocused();
        // The base moves the focus to the provider's current index first; only then can the
        // synchronisation see whether the data set stands elsewhere.
        if (DBProvider()->IsSyncMode()) SyncFocusedWithDataSet();
      },
      [this] { EndInfoUpdate(); });
}

void TcxDBDataController::SyncFocusedWithDataSet() {
  if (IsPattern()) {
    // The pattern follows the detail data set for every clone: the master chain moves to
    // the record's master and that master's clone takes the focus.
    TcxDBDataProvider* p = DBProvider();
    if (p->AssigningFields() || p->IsDataSetBusy() || FInMasterSync || FInCheckBrowseMode) return;
    TcxDBDataController* clone = SyncMasterWithDetail();
    if (clone && clone != this) clone->UpdateFocused();
    return;
  }
  // Correcting the index calls UpdateFocused of the base, which can lead back here; FSyncing ends
  // that circle.
  if (!IsKeyNavigation() || FSyncing) return;
  FSyncing = true;
  TFinally clear{[this] { FSyncing = false; }};
  int index = FindRecordIndexByDataSet();
  // An index of -1, when no stored record has the data set's key, is passed on as well and leaves
  // no record current.
  if (index != DBProvider()->CurrentRecordIndex()) {
    DBProvider()->SetCurrentRecordIndex(index);
    TcxCustomDataController::UpdateFocused();
  }
}

// The index must name a stored record; the new-item row's negative index is refused with an
// exception.
Variant TcxDBDataController::GetRecordKeyValues(int ARecordIndex) {
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) throw EcxInvalidDataControllerOperation(cxSDataRecordIndexError);
  std::vector<TcxCustomDataField*> keys;
  GetKeyFields(keys);
  return GetKeyValue(ARecordIndex, keys);
}

// Has the same shape as the result of GetRecordKeyValues, so the two can be compared directly.
Variant TcxDBDataController::GetDataSetKeyValues() { return GetFieldsValues(GetDataSet(), KeyDataSetFields()); }

int TcxDBDataController::FindRecordIndexByDataSet() {
  TcxDataControllerKeyLocateObject locate(this);
  GetKeyFields(locate.KeyFields);
  if (locate.KeyFields.empty() || !GetDataSet() || !GetDataSet()->Active()) return -1;
  // Uses the data set's current row as the record to search for, converted as a load would convert
  // it, so that probe and stored values compare alike.
  TcxValueDefDBReader reader;
  locate.ReadProbe(&reader);
  return locate.FindRecordIndex();
}

namespace {
// The probe of a key search: every key value is given, internal key fields included.
class TcxKeyProbeReader : public TcxValueDefUnboundReader {
public:
  bool KeepsValue(TcxValueDef*) override { return false; }
};
}  // namespace

int TcxDBDataController::FindRecordIndexByKey(const Variant& AKeyValues) {
  TcxDataControllerKeyLocateObject locate(this);
  GetKeyFields(locate.KeyFields);
  if (locate.KeyFields.empty()) return -1;
  // Several key fields need an array; a single value could only match by part of the key, so the
  // search gives up.
  if (locate.KeyFields.size() > 1 && !VarIsArray(AKeyValues)) return -1;
  TcxKeyProbeReader reader;
  // Elements are counted from the array's own lower bound: with a bound of 1 the second key field
  // takes element 2.
  for (size_t i = 0; i < locate.KeyFields.size(); ++i)
    reader.SetValue(locate.KeyFields[i]->GetStorageDef(),
                    locate.KeyFields.size() == 1 ? AKeyValues : AKeyValues[VarArrayLowBound(AKeyValues, 1) + int(i)]);
  locate.ReadProbe(&reader);
  return locate.FindRecordIndex();
}

void TcxDBDataController::Loaded() {
  // Fields named while loading are bound now.
  if (DBProvider()->HasFieldStructure()) LayoutChanged(dccLayout | dccData);
  TcxCustomDataController::Loaded();
}

// Searches the store first and, in grid mode, the whole data set. If no row is found outside that
// route, the focused row is set to -1, so a failed search also takes the focus away.
bool TcxDBDataController::LocateByKey(const Variant& AKeyValues) {
  int index = FindRecordIndexByKey(AKeyValues);
  if (index == -1 && IsGridMode() && GetDataSet() && !FKeyFieldNames.empty()) {
    // The record may lie outside the buffer window: the data set finds it.
    TcxDBDataProvider* p = DBProvider();
    bool found;
    p->BeginLocate();
    {
      TFinally end{[p] { p->EndLocate(); }};
      found = GetDataSet()->Locate(FKeyFieldNames, AKeyValues, TLocateOptions());
    }
    if (found) {
      // The buffer was refreshed while locating; the focus follows the data set now.
      UpdateFocused();
      SetFocusedSelected(true);
    }
    return found;
  }
  int row = index == -1 ? -1 : GetRowIndexByRecordIndex(index, true);
  ChangeFocusedRowIndex(row);
  return row != -1;
}

void TcxDBDataController::RefreshRecord(int ARecordIndex) {
  TcxValueDefDBReader reader;
  DataStorage()->LoadRecord(ARecordIndex, &reader, true);
  RecordFetched(ARecordIndex);
  // While an edit is just being started the values are reread silently; the view would otherwise
  // react in the middle of opening its editor.
  if (!DBProvider()->InCanInitEditing()) DataChanged(dcRecord, -1, ARecordIndex);
}

void TcxDBDataController::UpdateEditingRecord() {
  TcxDBDataProvider* p = DBProvider();
  int index = p->EditingRecordIndex();
  if (index == cxNoRecordIndex) return;
  // Noted before the reread, while the data set still tells whether the record is an inserted one.
  p->RememberUpdating(index, p->IsInserting());
  RefreshRecord(index);
}

// ---------------------------------------------------------------- selection by bookmarks

TcxDBDataController* TcxDBDataSelection::DBDataController() const {
  return static_cast<TcxDBDataController*>(DataController());
}

bool TcxDBDataSelection::IsGridMode() const { return DataController()->IsGridMode(); }

// Bookmarks are ordered by their rows' position in the data set, not by their bytes.
int TcxDBDataSelection::Compare(const TBookmarkStr& A, const TBookmarkStr& B) const {
  return DBDataController()->DBProvider()->CompareBookmarks(A, B);
}

void TcxDBDataSelection::ClearAnchor() {
  TcxDataSelection::ClearAnchor();
  FAnchorBookmark.clear();
}

void TcxDBDataSelection::InsertEntry(int AIndex, int ARowIndex, int ALevel, int ARecordIndex) {
  TcxDataSelection::InsertEntry(AIndex, ARowIndex, ALevel, ARecordIndex);
  // Entry and bookmark lists run in parallel. SyncCount resizes the entries to bookmarks that are
  // already there, so in that case nothing may be added here.
  if (!IsGridMode() || FSyncingCount) return;
  TBookmarkStr bookmark = GetRowBookmark(ARowIndex);
  if (AIndex < 0 || AIndex >= int(FBookmarks.size()))
    FBookmarks.push_back(bookmark);
  else
    FBookmarks.insert(FBookmarks.begin() + AIndex, bookmark);
}

void TcxDBDataSelection::RemoveAllEntries() {
  TcxDataSelection::RemoveAllEntries();
  FBookmarks.clear();
}

void TcxDBDataSelection::RemoveEntry(int AIndex) {
  TcxDataSelection::RemoveEntry(AIndex);
  if (!IsGridMode() || FSyncingCount || AIndex < 0 || AIndex >= int(FBookmarks.size())) return;
  // Done before the erase, since afterwards the index names another bookmark. A range must not be
  // stretched from a record that has left the selection.
  if (SameBookmark(FBookmarks[size_t(AIndex)], FAnchorBookmark)) ClearAnchor();
  FBookmarks.erase(FBookmarks.begin() + AIndex);
}

// In grid mode a row is recognised by its bookmark, as the same row index shows other records once
// the window scrolls.
bool TcxDBDataSelection::FindByRowIndex(int ARowIndex, int& AIndex) const {
  if (!IsGridMode()) return TcxDataSelection::FindByRowIndex(ARowIndex, AIndex);
  return FindBookmark(GetRowBookmark(ARowIndex), AIndex);
}

TBookmarkStr TcxDBDataSelection::GetRowBookmark(int ARowIndex) const {
  if (!IsGridMode()) return TBookmarkStr();
  TcxDBDataProvider* p = DBDataController()->DBProvider();
  TDataSet* ds = p->DataSet();
  if (!ds) return TBookmarkStr();
  TDataLink* link = p->DataLink();
  int saved = link->ActiveRecord();
  // The link is pointed at the wanted row for the moment of the read, and set back even if reading
  // the bookmark fails.
  link->SetActiveRecord(ARowIndex);
  TBookmarkStr result;
  cxTryFinally([&] { result = ds->Bookmark(); }, [&] { link->SetActiveRecord(saved); });
  return result;
}

// Needs FBookmarks in data set order. On a miss AIndex is the place where the bookmark would have
// to be inserted to keep that order.
bool TcxDBDataSelection::FindBookmark(const TBookmarkStr& ABookmark, int& AIndex) const {
  auto it = std::lower_bound(FBookmarks.begin(), FBookmarks.end(), ABookmark,
                             [this](const TBookmarkStr& A, const TBookmarkStr& B) { return Compare(A, B) < 0; });
  AIndex = int(it - FBookmarks.begin());
  return it != FBookmarks.end() && SameBookmark(*it, ABookmark);
}

bool TcxDBDataSelection::RemoveInvalidBookmarks() {
  TcxDBDataProvider* p = DBDataController()->DBProvider();
  bool removed = false;
  // The shorter of the two lists sets the start, so no index runs past either. Going backwards
  // leaves the indexes still to be visited valid.
  for (int i = std::min(EntryCount(), int(FBookmarks.size())) - 1; i >= 0; --i) {
    const TBookmarkStr& b = FBookmarks[size_t(i)];
    if (b.empty() || !p->IsBookmarkValid(b)) {
      DeleteEntry(i);
      removed = true;
    }
  }
  return removed;
}

void TcxDBDataSelection::SortBookmarks() {
  auto before = [this](const TBookmarkStr& A, const TBookmarkStr& B) { return Compare(A, B) < 0; };
  // Usually the order still holds after a refresh, so it is checked before anything is moved.
  if (!std::is_sorted(FBookmarks.begin(), FBookmarks.end(), before))
    std::sort(FBookmarks.begin(), FBookmarks.end(), before);
}

void TcxDBDataSelection::SyncCount() {
  FSyncingCount = true;
  TFinally clear{[this] { FSyncingCount = false; }};
  ResizeEntries(int(FBookmarks.size()));
}

// Frame for changes that move the data set: lock, save the position, run AWalk, match the entries
// to the bookmarks, restore, unlock. Observers are told last, when data set and selection agree
// again.
template <class F>
void TcxDBDataSelection::Walk(F AWalk) {
  TcxDBDataProvider* p = DBDataController()->DBProvider();
  p->BeginUpdateData();
  cxTryFinally(
      [&] {
        p->SavePosition();
        cxTryFinally(
            [&] {
              try {
                AWalk(p->DataSet());
              } catch (...) {
                // A walk that failed halfway would leave a partial list, so the selection is
                // emptied and the exception passed on.
                FBookmarks.clear();
                SyncCount();
                throw;
              }
              SyncCount();
            },
            [p] { p->RestorePosition(); });
      },
      [&] {
        p->EndUpdateData();
        NotifyChanged();
        DataController()->DataControllerInfo()->CheckUpdate();
      });
}

void TcxDBDataSelection::SelectAllRecords() {
  if (!IsGridMode() || !DBDataController()->GetDataSet()) return;
  Walk([this](TDataSet* ds) {
    ds->First();
    // Clears entries and bookmarks together. Collecting from the first record to the end then
    // yields the bookmarks already sorted.
    RemoveAllEntries();
    while (!ds->Eof()) {
      FBookmarks.push_back(ds->Bookmark());
      ds->Next();
    }
  });
}

// Selects from the anchor to the given bookmark in either direction. With AKeepSelection the range
// is added to what is selected, otherwise it replaces it.
void TcxDBDataSelection::SelectRange(const TBookmarkStr& ABookmark, bool AKeepSelection) {
  TDataSet* ds = DBDataController()->GetDataSet();
  // A row being appended at the end has no place in the order of bookmarks yet; a row being
  // inserted inside is given up by the walk like any pending edit.
  if (!IsGridMode() || !ds || (ds->State() == dsInsert && ds->Eof())) return;
  Walk([&](TDataSet* ADataSet) {
    bool anchorFirst = Compare(FAnchorBookmark, ABookmark) < 0;
    const TBookmarkStr& low = anchorFirst ? FAnchorBookmark : ABookmark;
    const TBookmarkStr& high = anchorFirst ? ABookmark : FAnchorBookmark;
    size_t n = FBookmarks.size();
    // A range that grew or shrank by one record at its moving end is adjusted in place:
    // the usual shift-arrow step costs no walk over the data set.
    if (!AKeepSelection && n > 0) {
      // The anchor itself was picked again, so the selection is that one record.
      if (SameBookmark(low, high)) {
        FBookmarks.assign(1, low);
        return;
      }
      if (anchorFirst) {
        // The range shrank at its lower end: with anchor 3 and records 3, 4, 5 selected, going to
        // 4 finds 4 as the last but one and drops 5.
        if (n >= 2 && SameBookmark(FBookmarks[n - 2], high) && SameBookmark(FBookmarks.front(), low)) {
          FBookmarks.pop_back();
          return;
        }
        ADataSet->SetBookmark(high);
        // The range may have grown by one: going from 3, 4, 5 to 6, the record before 6 is the
        // last one selected, so 6 is appended. Otherwise the walk below positions the data set
        // afresh.
        ADataSet->Prior();
        if (SameBookmark(FBookmarks.back(), ADataSet->Bookmark()) && SameBookmark(FBookmarks.front(), low)) {
          FBookmarks.push_back(high);
          return;
        }
      } else {
        // The same two cases with the anchor at the end. With anchor 5 and records 3, 4, 5
        // selected, going to 4 drops 3 from the front, and going to 2 puts 2 there.
        if (n >= 2 && SameBookmark(FBookmarks[1], low) && SameBookmark(FBookmarks.back(), high)) {
          FBookmarks.erase(FBookmarks.begin());
          return;
        }
        ADataSet->SetBookmark(low);
        ADataSet->Next();
        if (SameBookmark(FBookmarks.front(), ADataSet->Bookmark()) && SameBookmark(FBookmarks.back(), high)) {
          FBookmarks.insert(FBookmarks.begin(), low);
          return;
        }
      }
    }
    std::vector<TBookmarkStr> range;
    ADataSet->SetBookmark(low);
    while (!ADataSet->Eof()) {
      range.push_back(ADataSet->Bookmark());
      // The end record is added before the test, so both ends belong to the range.
      if (SameBookmark(range.back(), high)) break;
      ADataSet->Next();
    }
    if (!AKeepSelection || FBookmarks.empty()) {
      FBookmarks = std::move(range);
      return;
    }
    std::vector<TBookmarkStr> merged;
    merged.reserve(FBookmarks.size() + range.size());
    // Both lists must be sorted by the same comparison. Records in both appear once: range 4, 5, 6
    // and selection 2, 5 give 2, 4, 5, 6.
    std::set_union(range.begin(), range.end(), FBookmarks.begin(), FBookmarks.end(), std::back_inserter(merged),
                   [this](const TBookmarkStr& A, const TBookmarkStr& B) { return Compare(A, B) < 0; });
    FBookmarks = std::move(merged);
  });
}

// ---------------------------------------------------------------- controller: grid mode

std::unique_ptr<TcxDataSelection> TcxDBDataController::CreateDataSelection() {
  return std::make_unique<TcxDBDataSelection>(this);
}

TcxDBDataSelection* TcxDBDataController::DBSelection() const {
  return static_cast<TcxDBDataSelection*>(DataControllerInfo()->Selection());
}

bool TcxDBDataController::HasSavedFocusedRecord() {
  if (!IsGridMode()) return TcxCustomDataController::HasSavedFocusedRecord();
  return !FSavedFocusedBookmark.empty();
}

bool TcxDBDataController::IsSavedFocusedRow(int ARowIndex) {
  if (!IsGridMode()) return TcxCustomDataController::IsSavedFocusedRow(ARowIndex);
  // The saved focus is a bookmark, so a row matches if it shows that record now, wherever the
  // window stands.
  return !FSavedFocusedBookmark.empty() && GetDataSet() &&
         DBProvider()->CompareBookmarks(FSavedFocusedBookmark, DBSelection()->GetRowBookmark(ARowIndex)) == 0;
}

bool TcxDBDataController::IsSavedFocusedRecordInvalid(int ARecordIndex) {
  if (!IsGridMode()) return TcxCustomDataController::IsSavedFocusedRecordInvalid(ARecordIndex);
  return !GetDataSet() || !DBProvider()->IsBookmarkValid(FSavedFocusedBookmark);
}

void TcxDBDataController::ClearSavedFocusedRecord() {
  // Both forms of the saved focus are dropped, since the mode may have changed since it was saved.
  FSavedFocusedBookmark.clear();
  TcxCustomDataController::ClearSavedFocusedRecord();
}

void TcxDBDataController::RestoreFocusedRecord() {
  if (!IsGridMode()) return TcxCustomDataController::RestoreFocusedRecord();
  if (!GetDataSet() || FSavedFocusedBookmark.empty()) return;
  GetDataSet()->SetBookmark(FSavedFocusedBookmark);
  // After the bookmark is set the focus follows the data set, and the selection is brought in line
  // with it.
  UpdatePrevSelection();
}

bool TcxDBDataController::SaveFocusedRecord() {
  if (!IsGridMode()) return TcxCustomDataController::SaveFocusedRecord();
  TDataSet* ds = GetDataSet();
  // Without an available bookmark, as in an empty data set, an earlier saved one is left as it
  // was.
  if (!ds || !ds->BookmarkAvailable()) return false;
  TBookmarkStr current = ds->Bookmark();
  if (FSavedFocusedBookmark.empty() || DBProvider()->CompareBookmarks(FSavedFocusedBookmark, current) != 0)
    FSavedFocusedBookmark = current;
  return false;
}

Variant TcxDBDataController::GetSelectionValue(int AIndex) {
  if (!IsGridMode()) return TcxCustomDataController::GetSelectionValue(AIndex);
  // The value of a selected row is its bookmark, the one thing that still names the record after
  // the window has moved.
  return Variant(DBSelection()->GetRowBookmark(AIndex));
}

int TcxDBDataController::GetSelectedRowIndex(int Index) {
  if (!IsGridMode() || IsFocusedRowSelectionMode()) return TcxCustomDataController::GetSelectedRowIndex(Index);
  TcxDBDataSelection* s = DBSelection();
  if (Index < 0 || Index >= int(s->Bookmarks().size())) return -1;
  const TBookmarkStr& b = s->Bookmarks()[size_t(Index)];
  int rows = DBProvider()->DataLink()->RecordCount();
  if (rows == 0) return -1;
  // Outside the buffer window the record has no row.
  if (DBProvider()->CompareBookmarks(s->GetRowBookmark(0), b) > 0 ||
      DBProvider()->CompareBookmarks(b, s->GetRowBookmark(rows - 1)) > 0)
    return -1;
  for (int row = 0; row < rows; ++row)
    if (s->GetRowBookmark(row) == b) return row;
  return -1;
}

int TcxDBDataController::GetSelectionAnchorRowIndex() {
  if (!IsGridMode()) return TcxCustomDataController::GetSelectionAnchorRowIndex();
  // The anchor is known only by its bookmark and may lie outside the window, so no row is given;
  // HasSelectionAnchor tells whether there is one.
  return -1;
}

bool TcxDBDataController::HasSelectionAnchor() {
  if (!IsGridMode()) return TcxCustomDataController::HasSelectionAnchor();
  return !DBSelection()->AnchorBookmark().empty();
}

void TcxDBDataController::SetSelectionAnchor(int ARowIndex) {
  if (!IsGridMode()) return TcxCustomDataController::SetSelectionAnchor(ARowIndex);
  // The row index is checked before its bookmark is read, because the link is about to be pointed
  // at that row.
  DataControllerInfo()->CheckRowIndex(ARowIndex);
  DBSelection()->SetAnchorBookmark(DBSelection()->GetRowBookmark(ARowIndex));
}

void TcxDBDataController::SelectFromAnchor(int ARowIndex, bool AKeepSelection) {
  if (!IsGridMode()) return TcxCustomDataController::SelectFromAnchor(ARowIndex, AKeepSelection);
  DataControllerInfo()->CheckRowIndex(ARowIndex);
  // Without an anchor there is no range, and the selection stays as it is.
  if (HasSelectionAnchor()) DBSelection()->SelectRange(DBSelection()->GetRowBookmark(ARowIndex), AKeepSelection);
}

void TcxDBDataController::SelectAll() {
  if (!IsGridMode()) return TcxCustomDataController::SelectAll();
  if (MultiSelect()) DBSelection()->SelectAllRecords();
}

TBookmarkStr TcxDBDataController::GetSelectedBookmark(int Index) {
  if (!IsGridMode()) throw EcxInvalidDataControllerOperation(cxSDataNotInGridMode);
  if (IsFocusedRowSelectionMode()) {
    int row = GetFocusedRowIndex();
    return row == -1 ? TBookmarkStr() : DBSelection()->GetRowBookmark(row);
  }
  // An index outside the selection raises std::out_of_range through at, while a missing focused
  // row above gives an empty bookmark.
  return DBSelection()->Bookmarks().at(size_t(Index));
}

TBookmarkStr TcxDBDataController::GetSelectionAnchorBookmark() {
  if (!IsGridMode()) throw EcxInvalidDataControllerOperation(cxSDataNotInGridMode);
  return DBSelection()->AnchorBookmark();
}

// In grid mode the records are visited by moving the data set itself, and each is handed over as
// the focused row, so the data set stands where the walk ended. A focused row of -1 is passed
// over.
void TcxDBDataController::ForEachRow(bool ASelectedOnly, const TcxDataControllerEachRowProc& AProc) {
  TDataSet* ds = GetDataSet();
  if (!IsGridMode() || !ds) return TcxCustomDataController::ForEachRow(ASelectedOnly, AProc);
  auto focused = [&] {
    int row = GetFocusedRowIndex();
    if (row != -1) AProc(row, GetRowInfo(row));
  };
  if (ASelectedOnly && IsFocusedRowSelectionMode()) {
    focused();
  } else if (ASelectedOnly) {
    // A copy: the procedure may change the selection.
    std::vector<TBookmarkStr> bookmarks = DBSelection()->Bookmarks();
    for (const TBookmarkStr& b : bookmarks) {
      ds->SetBookmark(b);
      focused();
    }
  } else {
    // Begins at the first record whatever row was current, and goes through the whole data set
    // rather than the window.
    for (ds->First(); !ds->Eof(); ds->Next()) focused();
  }
}

bool TcxDBDataController::GridModeLocate(const String& AText, bool AForward, bool AFromNext) {
  // The incremental search stays locked while the data set moves under it and is unlocked even if
  // the search fails with an exception.
  Search()->Lock();
  TFinally unlock{[this] { Search()->Unlock(); }};
  return DBProvider()->GridModeSearch(AText, AForward, AFromNext);
}
