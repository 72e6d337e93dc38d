// TCollection, TCollectionItem and TOwnedCollection: the owned lists of settings
// objects (columns, bands, styles ...) with item notifications and update locks.
//
// Items are made by the collection through its item class's descriptor
// (ItemClass->Create(collection)); an item joins its collection in AfterConstruction,
// so the collection's Notify sees a finished object. Create items with Add/Insert or
// through the descriptor; a subclass that overrides AfterConstruction calls the base.
#pragma once

#include <vector>

#include "platform/rtl/Object.h"

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollection;

class TCollectionItem : public TPersistent {
  TRAVEL_CLASS(TCollectionItem, TPersistent)
public:
  using TCreateArg = TCollection*;
  explicit TCollectionItem(TCollection* Collection);
  // Leaves its collection (cnExtracting, then Changed). Prefer Collection()->Delete(Index):
  // there Notify sees the whole item; during a plain delete the subclass part is gone.
  ~TCollectionItem() override;
  void AfterConstruction() override;

  TCollection* Collection() const { return FCollection; }
  // Moves the item to another collection (or none); the item class must fit.
  void SetCollection(TCollection* Value);
  int ID() const { return FID; }
  // The position in the collection, -1 when it belongs to none.
  int Index() const;
  // Moves the item to Value and reports a change of all items.
  virtual void SetIndex(int Value);
  // The name shown by editors; the class name unless a subclass says better.
  virtual String DisplayName() { return ClassName(); }
  virtual void SetDisplayName(const String&) { Changed(false); }

  TPersistent* GetOwner() override;
  // "<collection's name path>[<index>]".
  String GetNamePath() override;

protected:
  // Reports a change of this item (or of all items) unless the collection is locked.
  void Changed(bool AllItems);

private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  TCollection* FPendingCollection = nullptr;
  int FID = 0;
};

class TCollection : public TPersistent {
  TRAVEL_CLASS(TCollection, TPersistent)
public:
  explicit TCollection(TClass ItemClass);
  ~TCollection() override;

  TCollectionItem* Add();
  // A new item at Index.
  TCollectionItem* Insert(int Index);
  // Reports cnDeleting, then frees the item.
  void Delete(int Index);
  // Frees every item under one update lock.
  void Clear();
  void BeginUpdate();
  // The last EndUpdate reports the change once (Update(nullptr)).
  void EndUpdate();
  TCollectionItem* FindItemID(int ID) const;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError "List index out of bounds (%d)".
  TCollectionItem* Items(int Index) const;
  // Copies Value into the item at Index (through its Assign).
  void SetItems(int Index, TCollectionItem* Value);
  TClass ItemClass() const { return FItemClass; }
  TPersistent* Owner() { return GetOwner(); }

  // Replaces the items by copies of Source's items (each through its Assign).
  void Assign(TPersistent* Source) override;
  // "<owner's name path>.<PropName>", or the class name when either is unknown.
  String GetNamePath() override;
  // The name of the owner's property that holds this collection: the one set, else the
  // owner's published object property whose value is this collection (found once).
  String PropName();
  void SetPropName(const String& Value) { FPropName = Value; }

protected:
  // Called after an item joined (cnAdded), before it leaves (cnExtracting) and before
  // Delete frees it (cnDeleting).
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  // A change of Item, or of the whole collection when Item is null.
  virtual void Update(TCollectionItem* Item);
  // Reports a change of the whole collection unless it is locked.
  void Changed();
  int UpdateCount() const { return FUpdateCount; }
  int NextID() const { return FNextID; }

private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);

  TClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
  String FPropName;
};

// A collection that knows its owner (for name paths and change reports).
class TOwnedCollection : public TCollection {
  TRAVEL_CLASS(TOwnedCollection, TCollection)
public:
  TOwnedCollection(TPersistent* AOwner, TClass ItemClass) : TCollection(ItemClass), FOwner(AOwner) {}
  TPersistent* GetOwner() override { return FOwner; }

private:
  TPersistent* FOwner;
};
