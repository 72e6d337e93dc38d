/*
 * Maps a value type or a dataset field type to the repository item that shows it, and falls back
 * to a default item when no entry fits. Registration, removal and lookup by key share one binary
 * search, so the lists have to stay in descending order of key, then version. The registry listens
 * to the items it holds without owning them: when an item goes away its entries are dropped, and
 * listening stops with the last entry that names the item. Two singletons are built on first use
 * from items made in the default repository.
 */
#include "suite/editors-extra/cxEditRegisteredRepositoryItems.h"


#include "suite/editors-extra/cxDBLookupComboBox.h"
#include "suite/editors-extra/cxLookupGrid.h"

#include "platform/db/Fields.h"
#include "suite/editors-extra/cxEditRepositoryItems.h"

TRAVEL_IMPLEMENT_CLASS(TcxEditRegisteredRepositoryItems, TcxInterfacedPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxEditDataRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)
TRAVEL_IMPLEMENT_CLASS(TcxEditDBRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)

// ---------------------------------------------------------------------------------------------
// TcxEditRegisteredRepositoryItems

TcxEditRegisteredRepositoryItems::~TcxEditRegisteredRepositoryItems() { ClearEntries(); }

// The order is descending, so a smaller key or version moves the search right. With versions 5, 3,
// 1 under one key, a search for 4 probes 3 (go left), then 5 (go right), and ends with AIndex 1,
// the place between 5 and 3 where AddEntry inserts.
bool TcxEditRegisteredRepositoryItems::FindEntry(const TcxRegisteredEntryList& AList, TcxRegisteredItemKey AKey,
                                                 int AVersion, int& AIndex) {
  int Lo = 0, Hi = int(AList.size()) - 1;
  while (Lo <= Hi) {
    const int Mid = (Lo + Hi) / 2;
    const auto& E = *AList[size_t(Mid)];
    // Compared, not subtracted: keys that are addresses would overflow a difference.
    int D = AKey < E.Key ? -1 : (AKey > E.Key ? 1 : 0);
    // AnyVersion skips the version test and leaves D at 0 on a key match, so the search ends at
    // whichever entry of that key it probes first.
    if (D == 0 && AVersion < AnyVersion) D = AVersion < E.Version ? -1 : (AVersion > E.Version ? 1 : 0);
    if (D == 0) {
      AIndex = Mid;
      return true;
    }
    if (D < 0)
      Lo = Mid + 1;
    else
      Hi = Mid - 1;
  }
  AIndex = Lo;
  return false;
}

// A key and version already present keep their first item: the call returns the existing index and
// ignores AItem, even a null one. Otherwise the entry goes in at the index FindEntry gave, which
// keeps the list sorted without a separate sort.
int TcxEditRegisteredRepositoryItems::AddEntry(TcxRegisteredEntryList& AList, TcxRegisteredItemKey AKey,
                                               TcxEditRepositoryItem* AItem, int AVersion) {
  int Index;
  if (FindEntry(AList, AKey, AVersion, Index)) return Index;
  if (AItem == nullptr) return -1;  // nothing to answer with: a null registration is refused
  auto Entry = std::make_unique<TcxEditRegisteredRepositoryItemsEntry>();
  Entry->Key = AKey;
  Entry->Version = AVersion;
  Entry->Item = AItem;
  AList.insert(AList.begin() + Index, std::move(Entry));
  AItem->AddListener(this);
  Changed();
  return Index;
}

void TcxEditRegisteredRepositoryItems::DeleteEntry(TcxRegisteredEntryList& AList, int AIndex) {
  if (AIndex < 0 || AIndex >= int(AList.size())) return;
  // The item pointer is read before the erase because erasing destroys the entry that holds it.
  // IsItemReferenced has to run after the erase, or the entry being deleted would still count as a
  // reference.
  TcxEditRepositoryItem* Item = AList[size_t(AIndex)]->Item;
  AList.erase(AList.begin() + AIndex);
  // The registry stays a listener while another of its entries still names the item.
  if (!IsItemReferenced(Item)) Item->RemoveListener(this);
  Changed();
}

bool TcxEditRegisteredRepositoryItems::IsItemReferenced(TcxEditRepositoryItem* AItem) const {
  // Lists is virtual, so for a dataset-field registry this search also covers the lookup and
  // currency lists.
  for (const TcxRegisteredEntryList* L : Lists())
    for (const auto& E : *L)
      if (E->Item == AItem) return true;
  return false;
}

std::vector<const TcxRegisteredEntryList*> TcxEditRegisteredRepositoryItems::Lists() const {
  return {&FDefaultEntries, &FTypedEntries};
}

// Runs from the end because DeleteEntry shifts the later entries down. The size is tested again on
// each step since DeleteEntry calls the virtual Changed, and an override could shorten the list
// meanwhile.
void TcxEditRegisteredRepositoryItems::RemoveItemFrom(TcxRegisteredEntryList& AList, TcxEditRepositoryItem* AItem) {
  for (int I = int(AList.size()) - 1; I >= 0; --I)
    if (I < int(AList.size()) && AList[size_t(I)]->Item == AItem) DeleteEntry(AList, I);
}

void TcxEditRegisteredRepositoryItems::ClearList(TcxRegisteredEntryList& AList) {
  while (!AList.empty()) DeleteEntry(AList, int(AList.size()) - 1);
}

// One item may stand in several lists, so each has to be searched; an entry left behind would keep
// a pointer to an item that is going away.
void TcxEditRegisteredRepositoryItems::ItemRemoved(TcxEditRepositoryItem* AItem) {
  RemoveItemFrom(FDefaultEntries, AItem);
  RemoveItemFrom(FTypedEntries, AItem);
}

void TcxEditRegisteredRepositoryItems::PropertiesChanged(TcxEditRepositoryItem* AItem) {
  (void)AItem;
  Changed();
}

void TcxEditRegisteredRepositoryItems::ClearEntries() {
  // Lists hands out const pointers because it serves const callers too. The lists themselves are
  // plain members of this object, so casting the const away to empty them is allowed.
  for (const TcxRegisteredEntryList* L : Lists()) ClearList(const_cast<TcxRegisteredEntryList&>(*L));
}

TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::DefaultRepositoryItem() { return FirstItem(FDefaultEntries); }

// Key 0 stands for no type, such as a null value type class, and goes straight to the default
// without a search. The result is null when no default is registered either.
TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::RepositoryItemForType(TcxRegisteredItemKey AKey) {
  int Index;
  if (AKey != 0 && FindEntry(FTypedEntries, AKey, AnyVersion, Index)) return FTypedEntries[size_t(Index)]->Item;
  return DefaultRepositoryItem();
}

int TcxEditRegisteredRepositoryItems::RegisterDefault(int AVersion, TcxEditRepositoryItem* AItem) {
  return AddEntry(FDefaultEntries, 0, AItem, AVersion);
}

int TcxEditRegisteredRepositoryItems::RegisterForType(TcxRegisteredItemKey AKey, int AVersion,
                                                      TcxEditRepositoryItem* AItem) {
  return AddEntry(FTypedEntries, AKey, AItem, AVersion);
}

// Removes at most one entry, and does nothing when the version is not registered.
void TcxEditRegisteredRepositoryItems::UnregisterDefault(int AVersion) {
  int Index;
  if (FindEntry(FDefaultEntries, 0, AVersion, Index)) DeleteEntry(FDefaultEntries, Index);
}

void TcxEditRegisteredRepositoryItems::UnregisterForType(TcxRegisteredItemKey AKey, int AVersion) {
  int Index;
  if (FindEntry(FTypedEntries, AKey, AVersion, Index)) DeleteEntry(FTypedEntries, Index);
}

// ---------------------------------------------------------------------------------------------
// TcxEditDBRegisteredRepositoryItems

// The base destructor cannot reach the lookup and currency lists any more: they are emptied here.
TcxEditDBRegisteredRepositoryItems::~TcxEditDBRegisteredRepositoryItems() { ClearEntries(); }

// The two extra lists are added here so that ClearEntries and IsItemReferenced see them. A further
// list in a derived registry needs the same, plus a line in ItemRemoved.
std::vector<const TcxRegisteredEntryList*> TcxEditDBRegisteredRepositoryItems::Lists() const {
  auto Result = TcxEditRegisteredRepositoryItems::Lists();
  Result.push_back(&FLookupEntries);
  Result.push_back(&FCurrencyEntries);
  return Result;
}

void TcxEditDBRegisteredRepositoryItems::ItemRemoved(TcxEditRepositoryItem* AItem) {
  TcxEditRegisteredRepositoryItems::ItemRemoved(AItem);
  RemoveItemFrom(FLookupEntries, AItem);
  RemoveItemFrom(FCurrencyEntries, AItem);
}

// The front entry has the highest version, because the list is sorted in descending order. An
// empty currency list falls back to the default item.
TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::CurrencyRepositoryItem() {
  TcxEditRepositoryItem* Item = FirstItem(FCurrencyEntries);
  return Item != nullptr ? Item : DefaultRepositoryItem();
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::LookupRepositoryItem() {
  TcxEditRepositoryItem* Item = FirstItem(FLookupEntries);
  return Item != nullptr ? Item : DefaultRepositoryItem();
}

// The order of the tests decides: a lookup field gets the lookup item whatever its data type, and
// a numeric field with its currency setting on gets the currency item before its field type is
// looked up.
TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::RepositoryItemForField(TField* AField) {
  if (AField == nullptr) return DefaultRepositoryItem();
  if (AField->FieldKind() == fkLookup) return LookupRepositoryItem();
  if (dynamic_cast<TNumericField*>(AField) != nullptr && IsCurrencyField(AField)) return CurrencyRepositoryItem();
  return RepositoryItemForType(AField->DataType());
}

bool IsCurrencyField(TField* AField) {
  // The fields that carry a "currency" setting; any other field has none.
  if (auto* F = dynamic_cast<TFloatField*>(AField)) return F->GetCurrency();
  if (auto* F = dynamic_cast<TBCDField*>(AField)) return F->GetCurrency();
  if (auto* F = dynamic_cast<TAggregateField*>(AField)) return F->GetCurrency();
  return false;
}

// ---------------------------------------------------------------------------------------------
// The default registrations

namespace {
std::unique_ptr<TcxEditDataRegisteredRepositoryItems> GDataItems;
std::unique_ptr<TcxEditDBRegisteredRepositoryItems> GDBItems;
// Set when the statics of this unit are freed at the end of the run: then no registry is
// made again.
bool GFinalized = false;
// Declared after the two registries, so it is destroyed before them, statics being destroyed in
// reverse order. GFinalized is therefore already true while the registries are freed, and an
// accessor called from there cannot build a new one.
struct TFinalizedMark {
  ~TFinalizedMark() { GFinalized = true; }
} GFinalizedMark;

TcxEditRepositoryItem* NewItem(TClass AItemClass) { return cxDefaultEditRepository()->CreateItem(AItemClass); }

// Both members are functions, so the classes are fetched when the registry is filled and not while
// this table is being initialised.
struct TValueTypeRegistration {
  TcxValueTypeClass (*Type)();
  TClass (*ItemClass)();
};

// Value types with an editor of their own; every other type gets the default text item.
const TValueTypeRegistration ValueTypeRegistrations[] = {
    {[] { return TcxBooleanValueType; }, &TcxEditRepositoryCheckBoxItem::StaticClass},
    {[] { return TcxCurrencyValueType; }, &TcxEditRepositoryCurrencyItem::StaticClass},
    {[] { return TcxDateTimeValueType; }, &TcxEditRepositoryDateItem::StaticClass},
    {[] { return TcxFMTBcdValueType; }, &TcxEditRepositoryCurrencyItem::StaticClass},
    {[] { return TcxSQLTimeStampValueType; }, &TcxEditRepositoryDateItem::StaticClass},
};

struct TFieldTypeRegistration {
  TFieldType FieldType;
  TClass (*ItemClass)();
};

// Field types with an editor of their own, in ascending order.
const TFieldTypeRegistration FieldTypeRegistrations[] = {
    {ftBoolean, &TcxEditRepositoryCheckBoxItem::StaticClass},
    {ftDate, &TcxEditRepositoryDateItem::StaticClass},
    {ftTime, &TcxEditRepositoryTimeItem::StaticClass},
    {ftDateTime, &TcxEditRepositoryDateItem::StaticClass},
    {ftBytes, &TcxEditRepositoryBlobItem::StaticClass},
    {ftVarBytes, &TcxEditRepositoryBlobItem::StaticClass},
    {ftBlob, &TcxEditRepositoryBlobItem::StaticClass},
    {ftMemo, &TcxEditRepositoryMemoItem::StaticClass},
    {ftGraphic, &TcxEditRepositoryImageItem::StaticClass},
    {ftFmtMemo, &TcxEditRepositoryBlobItem::StaticClass},
    {ftParadoxOle, &TcxEditRepositoryBlobItem::StaticClass},
    {ftDBaseOle, &TcxEditRepositoryBlobItem::StaticClass},
    {ftTypedBinary, &TcxEditRepositoryBlobItem::StaticClass},
    {ftTimeStamp, &TcxEditRepositoryDateItem::StaticClass},
};
}  // namespace

TcxEditDataRegisteredRepositoryItems* GetEditDataRegisteredRepositoryItems() {
  if (!GDataItems && !GFinalized) {
    GDataItems = std::make_unique<TcxEditDataRegisteredRepositoryItems>();
    // The defaults use version -1, so a default registered later with version 0 sorts ahead of
    // this one and FirstItem returns it; unregistering version 0 brings this one back.
    GDataItems->RegisterDefault(-1, NewItem(TcxEditRepositoryTextItem::StaticClass()));
    for (const auto& R : ValueTypeRegistrations) GDataItems->RegisterForValueType(R.Type(), -1, NewItem(R.ItemClass()));
  }
  // Null when the registry was not there and the statics are already being freed, so callers have
  // to test the result.
  return GDataItems.get();
}

void FreeEditDataRegisteredRepositoryItems() {
  if (!GDataItems) return;
  GDataItems->UnregisterDefault(-1);
  for (const auto& R : ValueTypeRegistrations) GDataItems->UnregisterForValueType(R.Type(), -1);
  GDataItems.reset();
}

TcxEditDBRegisteredRepositoryItems* GetEditDBRegisteredRepositoryItems() {
  if (!GDBItems && !GFinalized) {
    GDBItems = std::make_unique<TcxEditDBRegisteredRepositoryItems>();
    GDBItems->RegisterDefault(-1, NewItem(TcxEditRepositoryMaskItem::StaticClass()));
    GDBItems->RegisterCurrency(-1, NewItem(TcxEditRepositoryCurrencyItem::StaticClass()));
    auto* Lookup = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
        NewItem(TcxEditRepositoryLookupComboBoxItem::StaticClass()));
    // The options are set before RegisterLookup makes the registry a listener, so these changes do
    // not come back as PropertiesChanged calls.
    Lookup->Properties()->ListOptions()->SetGridLines(glNone);
    Lookup->Properties()->SetDropDownListStyle(lsEditFixedList);
    Lookup->Properties()->ListOptions()->SetShowHeader(false);
    GDBItems->RegisterLookup(-1, Lookup);
    for (const auto& R : FieldTypeRegistrations) GDBItems->RegisterForFieldType(R.FieldType, -1, NewItem(R.ItemClass()));
  }
  return GDBItems.get();
}

// The currency and lookup entries are not unregistered one by one: the destructor run by reset
// empties them through ClearEntries.
void FreeEditDBRegisteredRepositoryItems() {
  if (!GDBItems) return;
  GDBItems->UnregisterDefault(-1);
  for (const auto& R : FieldTypeRegistrations) GDBItems->UnregisterForFieldType(R.FieldType, -1);
  GDBItems.reset();
}
