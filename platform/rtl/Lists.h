// TList and TObjectList: pointer lists with the original's notifications. Use them
// where a subclass overrides Notify or where callers rely on the list's errors; plain
// std::vector serves everywhere else.
#pragma once

#include <vector>

#include "platform/rtl/Object.h"

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// Returns <0, 0 or >0 like the original's sort compare functions.
using TListSortCompare = int (*)(void* Item1, void* Item2);

class TList : public TObject {
  TRAVEL_CLASS(TList, TObject)
public:
  TList() = default;
  ~TList() override;

  int Add(void* Item);
  void Insert(int Index, void* Item);
  void Delete(int Index);
  // Removes the first occurrence; returns its former index or -1.
  int Remove(void* Item);
  // Removes the first occurrence without lnDeleted (reports lnExtracted); returns the
  // item or null when it is not in the list.
  void* Extract(void* Item);
  int IndexOf(void* Item) const;
  void Move(int CurIndex, int NewIndex);
  void Exchange(int Index1, int Index2);
  void Clear();
  // Removes the null entries.
  void Pack();
  void* First() const { return Get(0); }
  void* Last() const { return Get(Count() - 1); }
  // A quick sort as the original's; the order of equal items is not kept.
  void Sort(TListSortCompare Compare);
  // Copies the items of Source (as the original's Assign with laCopy).
  void Assign(const TList* Source);

  int Count() const { return static_cast<int>(FList.size()); }
  // Growing adds null entries; shrinking deletes the items beyond (with notifications).
  void SetCount(int NewCount);
  int Capacity() const { return static_cast<int>(FList.capacity()); }
  void SetCapacity(int NewCapacity);
  void* Items(int Index) const { return Get(Index); }
  void SetItems(int Index, void* Item);
  // The stored pointers, for iteration.
  const std::vector<void*>& List() const { return FList; }

  // Raises EListError "List index out of bounds (%d)".
  [[noreturn]] static void Error(int Index);

protected:
  void* Get(int Index) const;
  virtual void Notify(void* Ptr, TListNotification Action);

private:
  std::vector<void*> FList;
};

// A list of objects; with OwnsObjects (the default) deleting or clearing frees the object.
class TObjectList : public TList {
  TRAVEL_CLASS(TObjectList, TList)
public:
  TObjectList() = default;
  explicit TObjectList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
  // Clears here, where Notify still frees the owned objects.
  ~TObjectList() override { Clear(); }

  int Add(TObject* AObject) { return TList::Add(AObject); }
  void Insert(int Index, TObject* AObject) { TList::Insert(Index, AObject); }
  int Remove(TObject* AObject) { return TList::Remove(AObject); }
  TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }
  int IndexOf(TObject* AObject) const { return TList::IndexOf(AObject); }
  TObject* Items(int Index) const { return static_cast<TObject*>(Get(Index)); }
  void SetItems(int Index, TObject* AObject) { TList::SetItems(Index, AObject); }
  TObject* First() const { return Items(0); }
  TObject* Last() const { return Items(Count() - 1); }
  // The index of the first object of class AClass (or a descendant when AExact is
  // false), searching from AStartAt; -1 when none.
  int FindInstanceOf(TClass AClass, bool AExact = true, int AStartAt = 0) const;

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

protected:
  void Notify(void* Ptr, TListNotification Action) override;

private:
  bool FOwnsObjects = true;
};
