/*
 * Keeps an ordered vector of untyped pointers and reports arrivals and departures through the
 * virtual Notify, which the base list ignores. Clear shrinks by way of SetCount, which calls
 * Delete per item, and Remove looks up the index and then deletes. The object list overrides
 * Notify to free an object on lnDeleted, so the notification a method sends decides whether the
 * object survives. Move, Exchange, Sort and Pack rearrange the vector directly and send none.
 */
#include "platform/rtl/Lists.h"

#include <algorithm>

TRAVEL_IMPLEMENT_CLASS(TList, TObject)
TRAVEL_IMPLEMENT_CLASS(TObjectList, TList)

TList::~TList() { Clear(); }

void TList::Error(int Index) { throw EListError("List index out of bounds (" + std::to_string(Index) + ")"); }

void* TList::Get(int Index) const {
  if (Index < 0 || Index >= Count()) Error(Index);
  return FList[static_cast<std::size_t>(Index)];
}

int TList::Add(void* Item) {
  int index = Count();
  FList.push_back(Item);
  if (Item != nullptr) Notify(Item, lnAdded);
  return index;
}

void TList::Insert(int Index, void* Item) {
  if (Index < 0 || Index > Count()) Error(Index);
  FList.insert(FList.begin() + Index, Item);
  if (Item != nullptr) Notify(Item, lnAdded);
}

void TList::Delete(int Index) {
  void* item = Get(Index);
  // The item leaves the vector before Notify runs, so an override sees the list without it.
  FList.erase(FList.begin() + Index);
  if (item != nullptr) Notify(item, lnDeleted);
}

int TList::Remove(void* Item) {
  int index = IndexOf(Item);
  if (index >= 0) Delete(index);
  return index;
}

void* TList::Extract(void* Item) {
  int index = IndexOf(Item);
  if (index < 0) return nullptr;
  void* result = FList[static_cast<std::size_t>(index)];
  FList.erase(FList.begin() + index);
  Notify(result, lnExtracted);
  return result;
}

int TList::IndexOf(void* Item) const {
  auto it = std::find(FList.begin(), FList.end(), Item);
  return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (NewIndex < 0 || NewIndex >= Count()) Error(NewIndex);
  void* item = Get(CurIndex);
  // Both indexes have been checked by now, so an error leaves the list unchanged. NewIndex is the
  // final position: moving 0 to 2 in a, b, c gives b, c, a.
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, item);
}

void TList::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= Count()) Error(Index1);
  if (Index2 < 0 || Index2 >= Count()) Error(Index2);
  std::swap(FList[static_cast<std::size_t>(Index1)], FList[static_cast<std::size_t>(Index2)]);
}

void TList::Clear() {
  SetCount(0);
  FList.shrink_to_fit();
}

void TList::Pack() {
  FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end());
}

void TList::Sort(TListSortCompare Compare) {
  // Compare must give a consistent strict order, as std::sort requires, and it is handed null
  // entries too.
  std::sort(FList.begin(), FList.end(), [Compare](void* a, void* b) { return Compare(a, b) < 0; });
}

void TList::Assign(const TList* Source) {
  if (Source == this) return;
  // Reports the old items as deleted, so an owning list frees them before the copies go in.
  Clear();
  for (void* p : Source->FList) Add(p);
}

void TList::SetCount(int NewCount) {
  if (NewCount < 0) Error(NewCount);
  if (NewCount > Count()) {
    FList.resize(static_cast<std::size_t>(NewCount), nullptr);
    return;
  }
  // From the end, so that every removed item is reported once and indexes stay valid.
  for (int i = Count() - 1; i >= NewCount; --i) Delete(i);
}

void TList::SetCapacity(int NewCapacity) {
  if (NewCapacity < Count()) Error(NewCapacity);
  if (static_cast<std::size_t>(NewCapacity) > FList.capacity()) FList.reserve(static_cast<std::size_t>(NewCapacity));
  else FList.shrink_to_fit();
}

void TList::SetItems(int Index, void* Item) {
  void* old = Get(Index);
  // Without this return, an owning list would free the object that it still holds.
  if (old == Item) return;
  FList[static_cast<std::size_t>(Index)] = Item;
  if (old != nullptr) Notify(old, lnDeleted);
  if (Item != nullptr) Notify(Item, lnAdded);
}

void TList::Notify(void*, TListNotification) {}

int TObjectList::FindInstanceOf(TClass AClass, bool AExact, int AStartAt) const {
  for (int i = std::max(AStartAt, 0); i < Count(); ++i) {
    auto* obj = static_cast<TObject*>(List()[static_cast<std::size_t>(i)]);
    if (obj == nullptr) continue;
    if (AExact ? obj->ClassType() == AClass : obj->InheritsFrom(AClass)) return i;
  }
  return -1;
}

void TObjectList::Notify(void* Ptr, TListNotification Action) {
  // The cast from void* relies on items having been stored as TObject*, which the typed methods of
  // this class ensure.
  if (FOwnsObjects && Action == lnDeleted) delete static_cast<TObject*>(Ptr);
  TList::Notify(Ptr, Action);
}
