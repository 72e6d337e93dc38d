// The process-wide registries that answer which repository item shows a value when nobody
// chose an editor: one keyed by the data storage's value type, one keyed by a dataset field.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/db/DB.h"
#include "suite/data/cxDataStorage.h"
#include "suite/editors/cxEdit.h"

class TField;

// A key is a value type (its address) or a field type ordinal; keys of one registry are of
// one kind, and every list stays sorted by key, then version, both descending.
using TcxRegisteredItemKey = std::intptr_t;

struct TcxEditRegisteredRepositoryItemsEntry {
  TcxRegisteredItemKey Key = 0;
  int Version = 0;
  TcxEditRepositoryItem* Item = nullptr;  // not owned
};

using TcxRegisteredEntryList = std::vector<std::unique_ptr<TcxEditRegisteredRepositoryItemsEntry>>;

class TcxEditRegisteredRepositoryItems : public TcxInterfacedPersistent, public IcxEditRepositoryItemListener {
  TRAVEL_CLASS(TcxEditRegisteredRepositoryItems, TcxInterfacedPersistent)
public:
  // A searched version of this value matches every version of the key.
  static constexpr int AnyVersion = 2147483647;

  TcxEditRegisteredRepositoryItems() : TcxInterfacedPersistent(nullptr) {}
  ~TcxEditRegisteredRepositoryItems() override;

  // IcxEditRepositoryItemListener
  void ItemRemoved(TcxEditRepositoryItem* AItem) override;
  void PropertiesChanged(TcxEditRepositoryItem* AItem) override;

  virtual int AddEntry(TcxRegisteredEntryList& AList, TcxRegisteredItemKey AKey, TcxEditRepositoryItem* AItem,
                       int AVersion);
  virtual void Changed() {}
  virtual TcxEditRepositoryItem* DefaultRepositoryItem();
  virtual TcxEditRepositoryItem* RepositoryItemForType(TcxRegisteredItemKey AKey);
  virtual int RegisterDefault(int AVersion, TcxEditRepositoryItem* AItem);
  virtual int RegisterForType(TcxRegisteredItemKey AKey, int AVersion, TcxEditRepositoryItem* AItem);
  virtual void UnregisterDefault(int AVersion);
  virtual void UnregisterForType(TcxRegisteredItemKey AKey, int AVersion);

  // Empties every list of the registry (a dataset-field registry's lookup and currency lists too).
  void ClearEntries();
  void DeleteEntry(TcxRegisteredEntryList& AList, int AIndex);
  // Binary search; not found gives the insertion position in AIndex.
  static bool FindEntry(const TcxRegisteredEntryList& AList, TcxRegisteredItemKey AKey, int AVersion, int& AIndex);

  const TcxRegisteredEntryList& DefaultEntries() const { return FDefaultEntries; }
  const TcxRegisteredEntryList& TypedEntries() const { return FTypedEntries; }

protected:
  // Every entry list of the registry, in the order they are emptied.
  virtual std::vector<const TcxRegisteredEntryList*> Lists() const;
  bool IsItemReferenced(TcxEditRepositoryItem* AItem) const;
  void RemoveItemFrom(TcxRegisteredEntryList& AList, TcxEditRepositoryItem* AItem);
  void ClearList(TcxRegisteredEntryList& AList);
  TcxEditRepositoryItem* FirstItem(const TcxRegisteredEntryList& AList) const {
    return AList.empty() ? nullptr : AList.front()->Item;
  }

private:
  TcxRegisteredEntryList FDefaultEntries;
  TcxRegisteredEntryList FTypedEntries;
};

// Keyed by the value type class of the data storage.
class TcxEditDataRegisteredRepositoryItems : public TcxEditRegisteredRepositoryItems {
  TRAVEL_CLASS(TcxEditDataRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)
public:
  TcxEditDataRegisteredRepositoryItems() = default;
  TcxEditRepositoryItem* RepositoryItemForValueType(TcxValueTypeClass AType) {
    return RepositoryItemForType(reinterpret_cast<TcxRegisteredItemKey>(AType));
  }
  int RegisterForValueType(TcxValueTypeClass AType, int AVersion, TcxEditRepositoryItem* AItem) {
    return RegisterForType(reinterpret_cast<TcxRegisteredItemKey>(AType), AVersion, AItem);
  }
  void UnregisterForValueType(TcxValueTypeClass AType, int AVersion) {
    UnregisterForType(reinterpret_cast<TcxRegisteredItemKey>(AType), AVersion);
  }
};

// Keyed by a dataset field: lookup fields and currency fields have lists of their own.
class TcxEditDBRegisteredRepositoryItems : public TcxEditRegisteredRepositoryItems {
  TRAVEL_CLASS(TcxEditDBRegisteredRepositoryItems, TcxEditRegisteredRepositoryItems)
public:
  TcxEditDBRegisteredRepositoryItems() = default;
  ~TcxEditDBRegisteredRepositoryItems() override;
  void ItemRemoved(TcxEditRepositoryItem* AItem) override;

  TcxEditRepositoryItem* RepositoryItemForField(TField* AField);
  TcxEditRepositoryItem* RepositoryItemForFieldType(TFieldType AFieldType) { return RepositoryItemForType(AFieldType); }
  TcxEditRepositoryItem* CurrencyRepositoryItem();
  TcxEditRepositoryItem* LookupRepositoryItem();
  int RegisterForFieldType(TFieldType AFieldType, int AVersion, TcxEditRepositoryItem* AItem) {
    return RegisterForType(AFieldType, AVersion, AItem);
  }
  int RegisterCurrency(int AVersion, TcxEditRepositoryItem* AItem) { return AddEntry(FCurrencyEntries, 0, AItem, AVersion); }
  int RegisterLookup(int AVersion, TcxEditRepositoryItem* AItem) { return AddEntry(FLookupEntries, 0, AItem, AVersion); }
  void UnregisterForFieldType(TFieldType AFieldType, int AVersion) { UnregisterForType(AFieldType, AVersion); }

  const TcxRegisteredEntryList& CurrencyEntries() const { return FCurrencyEntries; }
  const TcxRegisteredEntryList& LookupEntries() const { return FLookupEntries; }

protected:
  std::vector<const TcxRegisteredEntryList*> Lists() const override;

private:
  TcxRegisteredEntryList FCurrencyEntries;
  TcxRegisteredEntryList FLookupEntries;
};

// True when the field's "currency" setting is present and set.
bool IsCurrencyField(TField* AField);

// The two singletons, made and filled with the default registrations on first use; none
// once the program's statics are being freed (the default repository may be gone by then).
TcxEditDataRegisteredRepositoryItems* GetEditDataRegisteredRepositoryItems();
TcxEditDBRegisteredRepositoryItems* GetEditDBRegisteredRepositoryItems();
// Undoes the default registrations and frees the singleton (the items stay in the default
// repository); the next accessor call builds a new one.
void FreeEditDataRegisteredRepositoryItems();
void FreeEditDBRegisteredRepositoryItems();
