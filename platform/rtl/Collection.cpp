/*
 * Keeps a vector of items in step with each item's back pointer and ID. Items are made through the
 * class descriptor and join through InsertItem; they leave through RemoveItem, whether deleted,
 * moved elsewhere or destroyed directly. Both paths notify and then report a change, which reaches
 * Update only while the lock count is zero. Clear and Assign hold that lock, so their many steps
 * end in one report.
 */
#include "platform/rtl/Collection.h"

#include <algorithm>

#include "platform/rtl/Lists.h"
#include "platform/rtl/Properties.h"

TRAVEL_IMPLEMENT_CLASS(TCollectionItem, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TCollection, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TOwnedCollection, TCollection)

// ---- TCollectionItem -------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* Collection) : FPendingCollection(Collection) {}

// Leaves no pointer to a freed item in the collection. It does nothing after Delete or Clear,
// which have already detached the item.
TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::AfterConstruction() {
  TPersistent::AfterConstruction();
  TCollection* target = FPendingCollection;
  FPendingCollection = nullptr;
  SetCollection(target);
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  // Checked before the old collection is left, so a refused move changes nothing.
  if (Value != nullptr && !InheritsFrom(Value->ItemClass()))
    throw EListError("Invalid property value");
  if (FCollection != nullptr) FCollection->RemoveItem(this);
  if (Value != nullptr) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (FCollection == nullptr) return -1;
  auto& items = FCollection->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  int cur = Index();
  if (cur < 0 || cur == Value) return;
  auto& items = FCollection->FItems;
  if (Value < 0 || Value >= static_cast<int>(items.size())) TList::Error(Value);
  items.erase(items.begin() + cur);
  // Value is the final position, counted after the erase: moving index 0 to 2 in A B C gives B C
  // A.
  items.insert(items.begin() + Value, this);
  Changed(true);
}

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

String TCollectionItem::GetNamePath() {
  if (FCollection == nullptr) return ClassName();
  return FCollection->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection != nullptr && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

// ---- TCollection -----------------------------------------------------------------------

TCollection::TCollection(TClass ItemClass) : FItemClass(ItemClass) {}

TCollection::~TCollection() {
  // No change reports while the collection is going away.
  FUpdateCount = 1;
  Clear();
}

TCollectionItem* TCollection::Add() {
  TObject* obj = FItemClass->Create(this);
  auto* item = dynamic_cast<TCollectionItem*>(obj);
  if (item == nullptr) {
    delete obj;
    throw EListError(String("Class ") + FItemClass->Name + " is not a collection item");
  }
  // An item class that overrode AfterConstruction without the base has not joined yet.
  if (item->FCollection == nullptr) {
    item->FPendingCollection = nullptr;
    InsertItem(item);
  }
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  if (Index < 0 || Index > Count()) TList::Error(Index);
  // Add appends, and SetIndex then moves the item back to Index. When Index was the old Count()
  // the item is already there and SetIndex returns at once.
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  Notify(item, cnDeleting);
  // Leave while the item is still whole, so that cnExtracting sees its own class.
  RemoveItem(item);
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  try {
    // The list is read afresh on each pass, so a Notify override or an item's destructor may
    // remove other items. Items leave with cnExtracting only; cnDeleting is sent by Delete.
    while (!FItems.empty()) {
      TCollectionItem* item = FItems.back();
      RemoveItem(item);
      delete item;
    }
  } catch (...) {
    // Without this the lock count would stay raised and later changes would go unreported.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // Calls nest: after two BeginUpdate calls the first EndUpdate leaves the count at 1 and Changed
  // stays silent, and the second reports. An unmatched call keeps the count at zero but still
  // reports.
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) TList::Error(Index);
  return FItems[static_cast<std::size_t>(Index)];
}

void TCollection::SetItems(int Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

void TCollection::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TCollection*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Clear would otherwise free the very items that are to be copied.
  if (source == this) return;
  BeginUpdate();
  try {
    Clear();
    // The copies are of this collection's item class, not the source's, and get new IDs.
    for (TCollectionItem* item : source->FItems) Add()->Assign(item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TCollection::GetNamePath() {
  String result = ClassName();
  TPersistent* owner = GetOwner();
  if (owner == nullptr) return result;
  // An owner path of Grid1 and a property Columns give Grid1.Columns, and the item at index 2
  // extends that to Grid1.Columns[2].
  String path = owner->GetNamePath();
  if (path.empty()) return result;
  String prop = PropName();
  if (prop.empty()) return result;
  return path + "." + prop;
}

String TCollection::PropName() {
  // A name found by the search below is stored here too; a failed search is not, so the next call
  // tries again.
  if (!FPropName.empty()) return FPropName;
  // The owner's published object property that holds this collection.
  if (TPersistent* owner = GetOwner())
    for (PPropInfo info : GetPropList(owner->ClassType(), TTypeKinds{tkClass}, false))
      if (GetObjectProp(owner, info) == this) return FPropName = info->Name;
  return String();
}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  // Removal does not lower the counter, so a freed ID is not handed out again, and an item that
  // moves here gets a new ID.
  Item->FID = FNextID++;
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // Sent while the item is still listed, so the receiver can read its Index and Collection.
  Notify(Item, cnExtracting);
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
  Item->FCollection = nullptr;
  Changed();
}
