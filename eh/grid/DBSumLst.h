// Running aggregates over a data set: sums, averages and counts computed by one walk over
// the data and afterwards kept current in the data set's own edit, insert, post and delete
// events, which the producer hooks and chains. The producer can also keep the bookmarks of
// a data set that cannot number its records, so that a grid can number them.
#pragma once

#include <memory>

#include "platform/db/DataSet.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"

class TComponent;
class TDBSumListProducer;

enum TGroupOperation { goSum, goAvg, goCount };

// One running aggregate.
class TDBSum : public TCollectionItem {
  TRAVEL_CLASS(TDBSum, TCollectionItem)
public:
  explicit TDBSum(TCollection* Collection) : TCollectionItem(Collection) {}
  void Assign(TPersistent* Source) override;

  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  TGroupOperation GroupOperation() const { return FGroupOperation; }
  void SetGroupOperation(TGroupOperation Value);

  Currency RecordValue;
  int NotNullCount = 0;
  Currency AverageBase;
  Variant RecordVariant;
  Currency AggregateValue;

private:
  String FFieldName;
  TGroupOperation FGroupOperation = goSum;
};

class TDBSumCollection : public TCollection {
  TRAVEL_CLASS(TDBSumCollection, TCollection)
public:
  explicit TDBSumCollection(TDBSumListProducer* Owner);
  TDBSum* Items(int Index) const { return static_cast<TDBSum*>(TCollection::Items(Index)); }
  TDBSum* Add() { return static_cast<TDBSum*>(TCollection::Add()); }
  TPersistent* GetOwner() override;
  // The first aggregate of the operation over the field (case-insensitive name); nullptr.
  TDBSum* FindAggregate(TGroupOperation Operation, const String& FieldName) const;

protected:
  void Update(TCollectionItem* Item) override;

private:
  TDBSumListProducer* FOwner;
};

class TDBSumListProducer : public TPersistent {
  TRAVEL_CLASS(TDBSumListProducer, TPersistent)
public:
  explicit TDBSumListProducer(TComponent* AOwner);
  ~TDBSumListProducer() override;
  void Assign(TPersistent* Source) override;

  TComponent* Owner() const { return FOwner; }
  TDataSet* DataSet() const { return FDataSet; }
  void AttachDataSet(TDataSet* ADataSet);
  void OwnerLoaded();

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  bool ExternalRecalc() const { return FExternalRecalc; }
  void SetExternalRecalc(bool Value);
  bool VirtualRecords() const { return FVirtualRecords; }
  void SetVirtualRecords(bool Value);
  bool WorksAtDesignTime() const { return FWorksAtDesignTime; }
  void SetWorksAtDesignTime(bool Value) { FWorksAtDesignTime = Value; }
  bool EventsHooked() const { return FEventsHooked; }
  bool InRecompute() const { return FInRecompute; }
  TDataSet* MasterDataSet() const { return FMasterDataSet; }

  TDBSumCollection* Aggregates() const { return FAggregates.get(); }
  TDBSum* FindAggregate(TGroupOperation Operation, const String& FieldName) const {
    return FAggregates->FindAggregate(Operation, FieldName);
  }
  // The bookmarks of the records in data set order (kept only for numbering).
  TStringList* RecordBookmarks() const { return FRecordBookmarks.get(); }

  void StartAggregating(bool Recompute);
  void StopAggregating(bool Clear);
  void CollectionChanged();
  void NotifyChanged();

  virtual int CurrentRecordNumber();
  virtual int FindBookmarkIndex(const TBookmarkStr& Bookmark);
  virtual void GoToRecordNumber(int N);
  virtual bool IsRecordNumbered();
  virtual int RecordTotal();
  virtual void ClearValues();
  virtual void RecomputeAll();

  TNotifyEvent OnAfterRecalcAll;
  TNotifyEvent OnRecalcAll;
  TNotifyEvent SumListChanged;

protected:
  virtual void HandleAfterCancel(TDataSet* D);
  virtual void HandleAfterClose(TDataSet* D);
  virtual void HandleAfterEdit(TDataSet* D);
  virtual void HandleAfterInsert(TDataSet* D);
  virtual void HandleAfterOpen(TDataSet* D);
  virtual void HandleAfterPost(TDataSet* D);
  virtual void HandleAfterScroll(TDataSet* D);
  virtual void HandleBeforeDelete(TDataSet* D);
  virtual void HandleMasterAfterScroll(TDataSet* D);
  virtual void UnhookDataSetEvents();
  virtual void HookDataSetEvents();

  // The owner is loading, or being designed while the producer does not work then.
  bool OwnerInactive() const;
  bool OwnerDesigning() const;
  bool NumbersByBookmarks() const;
  void SetEventsHooked(bool Value) { FEventsHooked = Value; }

private:
  void TakeFilterSnapshot();

  bool FVirtualRecords = false;
  bool FInRecompute = false;
  bool FActive = false;
  TDataSet* FDataSet = nullptr;
  bool FWorksAtDesignTime = false;
  bool FEventsHooked = false;
  bool FExternalRecalc = false;
  String FFilterSnapshot;
  bool FFilteredSnapshot = false;
  TDataSet* FMasterDataSet = nullptr;
  int FSearchCursor = -1;
  TComponent* FOwner;
  std::unique_ptr<TDBSumCollection> FAggregates;
  bool FPendingInsert = false;
  std::unique_ptr<TStringList> FRecordBookmarks;
  TDataSetNotifyEvent FSavedAfterCancel, FSavedAfterClose, FSavedAfterEdit, FSavedAfterInsert,
      FSavedAfterOpen, FSavedAfterPost, FSavedAfterScroll, FSavedBeforeDelete, FSavedMasterAfterScroll;
};

// The fixed-point step of the aggregates: raw + value x 10,000, rounded half to even.
Currency CurrencyAddFloat(Currency Raw, double Value);
// Sum ÷ count, rounded half to even; 0 for a zero count.
Currency CurrencyAverage(Currency Sum, int Count);
