/*
 * Maintains sums, averages and counts over a data set in two ways. RecomputeAll rebuilds them with
 * a full walk; between walks, the edit or insert handler records what the current record already
 * contributes, and the post handler replaces that amount with the new one. Changes to an
 * aggregate's definition travel from the item through its collection to the producer, which
 * recomputes. Incremental updates need FActive set and the events hooked, and the hooks must come
 * off before FDataSet changes. The same handlers maintain a bookmark list that supplies record
 * numbers when the data set is not sequenced.
 */
#include "eh/grid/DBSumLst.h"

#include <cmath>

#include "platform/rtl/Component.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"

TRAVEL_IMPLEMENT_CLASS(TDBSum, TCollectionItem)
TRAVEL_IMPLEMENT_CLASS(TDBSumCollection, TCollection)
TRAVEL_IMPLEMENT_CLASS(TDBSumListProducer, TPersistent)
TRAVEL_DECLARE_TYPEINFO(TGroupOperation);
// The names stand in the same order as the enumerators in the header; keep the two lists in step.
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TGroupOperation, "goSum", "goAvg", "goCount")

TRAVEL_PUBLISHED(TDBSum) {
  // Both properties go through setters that report changes, so assigning them can start a
  // recompute.
  P.Property("FieldName", &TDBSum::FieldName, &TDBSum::SetFieldName);
  P.Property("GroupOperation", &TDBSum::GroupOperation, &TDBSum::SetGroupOperation);
}

// Raw.Value counts ten-thousandths, so Value is scaled before the addition: 1.50 plus 0.25 is
// 15000 + 2500 = 17500, or 1.75. nearbyintl follows the current floating-point rounding mode,
// which is half to even by default.
Currency CurrencyAddFloat(Currency Raw, double Value) {
  // Extended precision keeps the cents of large sums exact before rounding.
  const long double v = static_cast<long double>(Raw.Value) + static_cast<long double>(Value) * 10000.0L;
  return Currency::FromScaled(static_cast<std::int64_t>(std::nearbyintl(v)));
}

// Divides the scaled value directly, so the result keeps four decimals: 10.00 over 3 is 100000 /
// 3, stored as 33333, or 3.3333. A tie goes to the even neighbour: 0.0005 over 2 is 2.5 units,
// stored as 2.
Currency CurrencyAverage(Currency Sum, int Count) {
  if (Count == 0) return Currency();
  const long double v = static_cast<long double>(Sum.Value) / Count;
  return Currency::FromScaled(static_cast<std::int64_t>(std::nearbyintl(v)));
}

// ---------------------------------------------------------------------------------------
// TDBSum

void TDBSum::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TDBSum*>(Source)) {
    // The private fields are written directly rather than through the setters, so that one Changed
    // call covers the whole copy instead of one for each property.
    FGroupOperation = s->FGroupOperation;
    FFieldName = s->FFieldName;
    RecordValue = s->RecordValue;
    AggregateValue = s->AggregateValue;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TDBSum::SetFieldName(const String& Value) {
  // The comparison is exact while FindAggregate ignores case, so changing only the case of a name
  // still counts as a change.
  if (Value == FFieldName) return;
  FFieldName = Value;
  Changed(false);
}

void TDBSum::SetGroupOperation(TGroupOperation Value) {
  if (Value == FGroupOperation) return;
  FGroupOperation = Value;
  Changed(false);
}

// ---------------------------------------------------------------------------------------
// TDBSumCollection

TDBSumCollection::TDBSumCollection(TDBSumListProducer* Owner) : TCollection(TDBSum::StaticClass()), FOwner(Owner) {}

TPersistent* TDBSumCollection::GetOwner() { return FOwner; }

TDBSum* TDBSumCollection::FindAggregate(TGroupOperation Operation, const String& FieldName) const {
  for (int i = 0; i < Count(); ++i) {
    TDBSum* s = Items(i);
    if (s->GroupOperation() == Operation && AnsiSameText(s->FieldName(), FieldName)) return s;
  }
  return nullptr;
}

// Whichever item changed, the producer recomputes all aggregates, since one walk serves them
// together.
void TDBSumCollection::Update(TCollectionItem* Item) {
  (void)Item;
  if (FOwner != nullptr) FOwner->CollectionChanged();
}

// ---------------------------------------------------------------------------------------
// TDBSumListProducer

TDBSumListProducer::TDBSumListProducer(TComponent* AOwner)
    : FOwner(AOwner), FAggregates(std::make_unique<TDBSumCollection>(this)),
      FRecordBookmarks(std::make_unique<TStringList>()) {}

TDBSumListProducer::~TDBSumListProducer() {
  // Deactivates without clearing the values: the handlers go back to the data set.
  if (FActive) {
    // Cleared first so that a change reported while the aggregates are freed below ends early in
    // RecomputeAll instead of walking the data.
    FActive = false;
    // A virtual call in a destructor runs this class's version, so an override in a derived class
    // is not reached from here.
    UnhookDataSetEvents();
  }
  FAggregates.reset();
}

// Activation comes first, so the later steps recompute against a producer that is already in its
// new state. The data set, the event handlers and FWorksAtDesignTime are not copied.
void TDBSumListProducer::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TDBSumListProducer*>(Source)) {
    SetActive(s->FActive);
    FAggregates->Assign(s->FAggregates.get());
    SetExternalRecalc(s->FExternalRecalc);
    SetVirtualRecords(s->FVirtualRecords);
    return;
  }
  TPersistent::Assign(Source);
}

bool TDBSumListProducer::OwnerDesigning() const {
  return FOwner != nullptr && FOwner->ComponentState().Contains(csDesigning);
}

bool TDBSumListProducer::OwnerInactive() const {
  // A producer without an owner counts as ready, because there is no loading or design state to
  // wait for.
  if (FOwner == nullptr) return false;
  return FOwner->ComponentState().Contains(csLoading) || (OwnerDesigning() && !FWorksAtDesignTime);
}

// True when record numbers must come from FRecordBookmarks; otherwise the numbering methods ask
// the data set itself.
bool TDBSumListProducer::NumbersByBookmarks() const {
  return FDataSet != nullptr && !FDataSet->IsSequenced() && FVirtualRecords && FActive;
}

void TDBSumListProducer::AttachDataSet(TDataSet* ADataSet) {
  // Passing the current data set again while it is being destroyed means "let go of it". Its
  // handlers are restored while the object still exists, and FActive stays set, so a data set
  // attached later starts aggregating at once.
  if (ADataSet == FDataSet && ADataSet != nullptr && ADataSet->ComponentState().Contains(csDestroying)) {
    UnhookDataSetEvents();
    FDataSet = nullptr;
    return;
  }
  if (ADataSet == FDataSet) return;
  if (OwnerInactive()) {
    // Unhooking writes to FDataSet, so it has to happen before the pointer is replaced. Nothing is
    // hooked or computed on the new data set until OwnerLoaded or another start.
    if (FEventsHooked) UnhookDataSetEvents();
    FDataSet = ADataSet;
    return;
  }
  // StopAggregating clears FActive, so the earlier state is remembered to decide whether to
  // restart on the new data set.
  const bool wasActive = FActive;
  StopAggregating(true);
  FDataSet = ADataSet;
  if (wasActive) StartAggregating(true);
}

// Completes an activation requested during loading, when StartAggregating could only set FActive.
// It has an effect only once the owner no longer reports csLoading, since StartAggregating checks
// that again.
void TDBSumListProducer::OwnerLoaded() {
  if (FDataSet != nullptr && FActive) StartAggregating(true);
}

void TDBSumListProducer::SetActive(bool Value) {
  if (Value && !FActive) StartAggregating(true);
  else if (!Value && FActive) StopAggregating(true);
}

void TDBSumListProducer::StartAggregating(bool Recompute) {
  // Set before the owner check so that the request survives loading and OwnerLoaded can act on it.
  FActive = true;
  if (OwnerInactive()) return;
  // Hooking precedes the recompute because RecomputeAll returns without doing anything while
  // FEventsHooked is false.
  HookDataSetEvents();
  if (Recompute) RecomputeAll();
}

void TDBSumListProducer::StopAggregating(bool Clear) {
  FActive = false;
  if (OwnerInactive()) return;
  UnhookDataSetEvents();
  if (Clear) ClearValues();
}

void TDBSumListProducer::SetExternalRecalc(bool Value) {
  if (Value == FExternalRecalc) return;
  FExternalRecalc = Value;
  RecomputeAll();
}

void TDBSumListProducer::SetVirtualRecords(bool Value) {
  if (Value == FVirtualRecords) return;
  FVirtualRecords = Value;
  if (Value) RecomputeAll();
}

// Loading an owner can change many items in a row, and a dying owner needs no totals, so both
// states skip the recompute.
void TDBSumListProducer::CollectionChanged() {
  if (FOwner != nullptr &&
      (FOwner->ComponentState().Contains(csLoading) || FOwner->ComponentState().Contains(csDestroying)))
    return;
  RecomputeAll();
}

void TDBSumListProducer::ClearValues() {
  for (int i = 0; i < FAggregates->Count(); ++i) {
    TDBSum* s = FAggregates->Items(i);
    s->AggregateValue = Currency();
    s->RecordValue = Currency();
    s->AverageBase = Currency();
    s->NotNullCount = 0;
  }
  // Listeners are told about the zeros too, so during a full recompute they hear once here and
  // again when it finishes.
  NotifyChanged();
}

void TDBSumListProducer::NotifyChanged() {
  if (SumListChanged) SumListChanged(this);
}

// --- record numbering ---

bool TDBSumListProducer::IsRecordNumbered() {
  if (FDataSet == nullptr) return false;
  if (FDataSet->IsSequenced()) return true;
  if (!FVirtualRecords || !FActive) return false;
  if (FRecordBookmarks->Count() > 0) return true;
  // An empty bookmark list still counts as numbered if the data set is empty, which being at both
  // Bof and Eof shows. With records present but no bookmarks, the answer is false.
  return FDataSet->Bof() && FDataSet->Eof();
}

int TDBSumListProducer::RecordTotal() {
  if (NumbersByBookmarks()) return FRecordBookmarks->Count();
  return FDataSet != nullptr ? FDataSet->RecordCount() : 0;
}

int TDBSumListProducer::CurrentRecordNumber() {
  // Bookmarks are indexed from 0 and records from 1; a bookmark that is not found gives -1 + 1 =
  // 0.
  if (NumbersByBookmarks()) return FindBookmarkIndex(FDataSet->GetBookmark()) + 1;
  return FDataSet != nullptr ? FDataSet->RecNo() : 0;
}

void TDBSumListProducer::GoToRecordNumber(int N) {
  if (FDataSet == nullptr) return;
  if (NumbersByBookmarks()) {
    // Numbers outside 1 to the list's count are ignored here, whereas a sequenced data set
    // receives N unchecked.
    if (N >= 1 && N <= FRecordBookmarks->Count()) FDataSet->GotoBookmark(FRecordBookmarks->Strings(N - 1));
    return;
  }
  FDataSet->SetRecNo(N);
}

// Searches linearly from where the last search stopped, which is cheap when a grid asks for
// neighbouring records. The first comparison picks the direction, so the list must be in
// CompareBookmarks order: with the cursor at 5 and the target at 3, it tries 4, then 3. A miss
// returns -1 and leaves the cursor at the end it reached.
int TDBSumListProducer::FindBookmarkIndex(const TBookmarkStr& Bookmark) {
  if (FSearchCursor == -1) FSearchCursor = 0;
  const int count = FRecordBookmarks->Count();
  if (count == 0) return -1;
  // Deletions or a rebuilt list can leave the cursor past the end, so it restarts at the first
  // entry.
  if (FSearchCursor >= count) FSearchCursor = 0;
  const int c = FDataSet->CompareBookmarks(FRecordBookmarks->Strings(FSearchCursor), Bookmark);
  if (c == 0) return FSearchCursor;
  if (c > 0) {
    while (FSearchCursor > 0) {
      --FSearchCursor;
      if (FDataSet->CompareBookmarks(FRecordBookmarks->Strings(FSearchCursor), Bookmark) == 0) return FSearchCursor;
    }
    return -1;
  }
  while (FSearchCursor < count - 1) {
    ++FSearchCursor;
    if (FDataSet->CompareBookmarks(FRecordBookmarks->Strings(FSearchCursor), Bookmark) == 0) return FSearchCursor;
  }
  return -1;
}

// --- hooking ---

void TDBSumListProducer::HookDataSetEvents() {
  // Hooking twice would save the producer's own handlers as the previous ones, and each would then
  // call itself without end.
  if (FDataSet == nullptr || FEventsHooked) return;
  FMasterDataSet = nullptr;
  try {
    // The master is found through the MasterSource property by name, since not every data set has
    // one. Without it FMasterDataSet stays null and only the data set's own events are hooked.
    if (PPropInfo info = GetPropInfo(FDataSet, "MasterSource"); info != nullptr && info->Kind() == tkClass)
      if (auto* source = dynamic_cast<TDataSource*>(GetObjectProp(FDataSet, info))) FMasterDataSet = source->DataSet();
  } catch (const Exception&) {
    FMasterDataSet = nullptr;
  }
  TDataSet* d = FDataSet;
  FSavedAfterEdit = d->AfterEdit;
  FSavedAfterInsert = d->AfterInsert;
  FSavedAfterOpen = d->AfterOpen;
  FSavedAfterPost = d->AfterPost;
  FSavedAfterScroll = d->AfterScroll;
  FSavedBeforeDelete = d->BeforeDelete;
  FSavedAfterClose = d->AfterClose;
  FSavedAfterCancel = d->AfterCancel;
  d->AfterEdit = [this](TDataSet* s) { HandleAfterEdit(s); };
  d->AfterInsert = [this](TDataSet* s) { HandleAfterInsert(s); };
  d->AfterOpen = [this](TDataSet* s) { HandleAfterOpen(s); };
  d->AfterPost = [this](TDataSet* s) { HandleAfterPost(s); };
  d->AfterScroll = [this](TDataSet* s) { HandleAfterScroll(s); };
  d->BeforeDelete = [this](TDataSet* s) { HandleBeforeDelete(s); };
  d->AfterClose = [this](TDataSet* s) { HandleAfterClose(s); };
  d->AfterCancel = [this](TDataSet* s) { HandleAfterCancel(s); };
  if (FMasterDataSet != nullptr) {
    FSavedMasterAfterScroll = FMasterDataSet->AfterScroll;
    FMasterDataSet->AfterScroll = [this](TDataSet* s) { HandleMasterAfterScroll(s); };
  }
  FEventsHooked = true;
}

// Writes the saved handlers back over whatever is assigned now, so a handler set on the data set
// after hooking is lost here. The bookmarks go too, because no event would keep them current any
// longer.
void TDBSumListProducer::UnhookDataSetEvents() {
  if (!FEventsHooked) return;
  if (FDataSet != nullptr) {
    TDataSet* d = FDataSet;
    d->AfterEdit = FSavedAfterEdit;
    d->AfterInsert = FSavedAfterInsert;
    d->AfterOpen = FSavedAfterOpen;
    d->AfterPost = FSavedAfterPost;
    d->AfterScroll = FSavedAfterScroll;
    d->BeforeDelete = FSavedBeforeDelete;
    d->AfterClose = FSavedAfterClose;
    d->AfterCancel = FSavedAfterCancel;
  }
  if (FMasterDataSet != nullptr) FMasterDataSet->AfterScroll = FSavedMasterAfterScroll;
  FSavedAfterEdit = FSavedAfterInsert = FSavedAfterOpen = FSavedAfterPost = FSavedAfterScroll = nullptr;
  FSavedBeforeDelete = FSavedAfterClose = FSavedAfterCancel = FSavedMasterAfterScroll = nullptr;
  FMasterDataSet = nullptr;
  FEventsHooked = false;
  FRecordBookmarks->Clear();
}

// Remembers the filter the current totals were computed under; HandleAfterScroll compares against
// it.
void TDBSumListProducer::TakeFilterSnapshot() {
  FFilteredSnapshot = FDataSet->Filtered();
  FFilterSnapshot = FDataSet->Filter();
}

// --- the full pass ---

void TDBSumListProducer::RecomputeAll() {
  if (!(FWorksAtDesignTime || !OwnerDesigning())) return;
  if (FOwner != nullptr && FOwner->ComponentState().Contains(csLoading)) return;
  if (!FActive || FDataSet == nullptr || !FDataSet->Active() || !FEventsHooked) return;

  // Runs on every exit from here on, including an exception from a field lookup, so FInRecompute
  // cannot stay set and listeners are always notified.
  auto finish = ScopeExit([this] {
    FInRecompute = false;
    NotifyChanged();
  });
  ClearValues();
  FSearchCursor = -1;
  if (OnRecalcAll) OnRecalcAll(this);
  // With external recalculation, OnRecalcAll supplies the values and the walk is skipped. The
  // snapshot is still taken, or every later scroll would see the same filter change again.
  if (FExternalRecalc) {
    TakeFilterSnapshot();
    return;
  }
  // The walk is needed if bookmarks must be collected or an aggregate has something to read.
  // Otherwise the current record is left where it is.
  bool needed = !FDataSet->IsSequenced() && FVirtualRecords;
  for (int i = 0; i < FAggregates->Count() && !needed; ++i) {
    TDBSum* s = FAggregates->Items(i);
    needed = s->GroupOperation() == goCount || !s->FieldName().empty();
  }
  if (needed) {
    TDataSet* d = FDataSet;
    d->DisableControls();
    // Bound to this block, so controls are enabled again before OnAfterRecalcAll and the final
    // notification run.
    auto enable = ScopeExit([d] { d->EnableControls(); });
    FRecordBookmarks->Clear();
    // Moving through the records fires AfterScroll; this flag stops the scroll handlers from
    // starting another recompute inside the walk.
    FInRecompute = true;
    const bool keepBookmarks = !d->IsSequenced() && FVirtualRecords;
    d->First();
    while (!d->Eof()) {
      for (int i = 0; i < FAggregates->Count(); ++i) {
        TDBSum* s = FAggregates->Items(i);
        // A sum or average without a field has nothing to read, while a count without one counts
        // records.
        if (s->GroupOperation() != goCount && s->FieldName().empty()) continue;
        switch (s->GroupOperation()) {
          case goSum: {
            TField* f = d->FieldByName(s->FieldName());
            if (!f->IsNull()) s->AggregateValue = CurrencyAddFloat(s->AggregateValue, f->AsFloat());
            break;
          }
          case goAvg: {
            TField* f = d->FieldByName(s->FieldName());
            // Nulls count neither in the base nor in the divisor: 10, null, 20 gives a base of 30
            // and a count of 2, so the average is 15, not 10.
            if (!f->IsNull()) {
              ++s->NotNullCount;
              s->AverageBase = CurrencyAddFloat(s->AverageBase, f->AsFloat());
            }
            break;
          }
          case goCount:
            if (s->FieldName().empty() || !d->FieldByName(s->FieldName())->IsNull())
              s->AggregateValue += Currency::FromInt(1);
            break;
        }
      }
      if (keepBookmarks) FRecordBookmarks->Add(d->GetBookmark());
      d->Next();
    }
    // The walk ends on the first record, whichever one was current before.
    d->First();
    for (int i = 0; i < FAggregates->Count(); ++i) {
      TDBSum* s = FAggregates->Items(i);
      if (s->GroupOperation() == goAvg) s->AggregateValue = CurrencyAverage(s->AverageBase, s->NotNullCount);
    }
  }
  if (OnAfterRecalcAll) OnAfterRecalcAll(this);
  TakeFilterSnapshot();
}

// --- incremental maintenance ---

namespace {
// The current record's value of the field as a currency step (0 for null).
double FieldFloat(TField* f) { return f->IsNull() ? 0.0 : f->AsFloat(); }
}  // namespace

// Captures what the record contributes before the user changes it, so that HandleAfterPost can
// take exactly that out again.
void TDBSumListProducer::HandleAfterEdit(TDataSet* D) {
  if (FActive) {
    for (int i = 0; i < FAggregates->Count(); ++i) {
      TDBSum* s = FAggregates->Items(i);
      if (s->GroupOperation() != goCount && s->FieldName().empty()) continue;
      if (s->GroupOperation() == goCount) {
        s->RecordValue = Currency::FromInt(
            s->FieldName().empty() || !FDataSet->FieldByName(s->FieldName())->IsNull() ? 1 : 0);
      } else {
        TField* f = FDataSet->FieldByName(s->FieldName());
        s->RecordValue = CurrencyAddFloat(Currency(), FieldFloat(f));
        // RecordValue is 0 both for a null and for a real zero; the variant keeps them apart so
        // that the average's divisor stays right.
        s->RecordVariant = f->AsVariant();
      }
    }
  }
  if (FSavedAfterEdit) FSavedAfterEdit(D);
}

void TDBSumListProducer::HandleAfterInsert(TDataSet* D) {
  if (FActive) {
    for (int i = 0; i < FAggregates->Count(); ++i) {
      TDBSum* s = FAggregates->Items(i);
      if (s->GroupOperation() != goCount && s->FieldName().empty()) continue;
      if (s->GroupOperation() == goCount) {
        s->RecordValue = Currency::FromInt(
            !s->FieldName().empty() && !FDataSet->FieldByName(s->FieldName())->IsNull() ? 1 : 0);
      } else {
        // A new record has added nothing to a sum or average yet, so the post subtracts 0, and the
        // null variant makes it raise NotNullCount if a value was entered.
        s->RecordValue = Currency();
        s->RecordVariant = Null();
      }
    }
    if (!FDataSet->IsSequenced() && FVirtualRecords) {
      const TBookmarkStr bm = FDataSet->GetBookmark();
      // Without a bookmark the record cannot be placed in the list yet, so FPendingInsert leaves
      // that to HandleAfterPost.
      if (!bm.empty()) FRecordBookmarks->Add(bm);
      else FPendingInsert = true;
    }
  }
  if (FSavedAfterInsert) FSavedAfterInsert(D);
}

void TDBSumListProducer::HandleAfterOpen(TDataSet* D) {
  if (FActive) RecomputeAll();
  if (FSavedAfterOpen) FSavedAfterOpen(D);
}

void TDBSumListProducer::HandleAfterPost(TDataSet* D) {
  if (FActive) {
    for (int i = 0; i < FAggregates->Count(); ++i) {
      TDBSum* s = FAggregates->Items(i);
      if (s->GroupOperation() != goCount && s->FieldName().empty()) continue;
      switch (s->GroupOperation()) {
        case goSum: {
          TField* f = FDataSet->FieldByName(s->FieldName());
          // Swaps the old contribution for the new one: with a total of 100, changing 30 to 50
          // gives 100 - 30 + 50 = 120.
          s->AggregateValue = CurrencyAddFloat(s->AggregateValue - s->RecordValue, FieldFloat(f));
          break;
        }
        case goAvg: {
          TField* f = FDataSet->FieldByName(s->FieldName());
          // The divisor changes only when the field turns from null to a value or back. With base
          // 30 and count 3, clearing a 10 leaves base 20 and count 2, so the average is 10.
          if (f->IsNull()) {
            if (!VarIsNull(s->RecordVariant)) --s->NotNullCount;
            s->AverageBase -= s->RecordValue;
          } else {
            if (VarIsNull(s->RecordVariant)) ++s->NotNullCount;
            s->AverageBase = CurrencyAddFloat(s->AverageBase - s->RecordValue, f->AsFloat());
          }
          s->AggregateValue = CurrencyAverage(s->AverageBase, s->NotNullCount);
          break;
        }
        case goCount:
          s->AggregateValue -= s->RecordValue;
          if (s->FieldName().empty() || !FDataSet->FieldByName(s->FieldName())->IsNull())
            s->AggregateValue += Currency::FromInt(1);
          break;
      }
    }
    if (!FDataSet->IsSequenced() && FVirtualRecords && FPendingInsert) {
      const TBookmarkStr bm = FDataSet->GetBookmark();
      TStringList& list = *FRecordBookmarks;
      const int count = list.Count();
      // Starts at the last search position, which is likely to be near the new record, or at 0 if
      // that position is unset or out of range.
      int pos = FSearchCursor == -1 || FSearchCursor >= count ? 0 : FSearchCursor;
      if (count == 0) {
        list.Add(bm);
      } else {
        const int c = FDataSet->CompareBookmarks(list.Strings(pos), bm);
        // Walks back to the last entry that sorts before the new bookmark and inserts after it; if
        // there is none, pos ends at -1 and the bookmark goes to index 0.
        if (c > 0) {
          while (pos >= 0 && FDataSet->CompareBookmarks(list.Strings(pos), bm) > 0) --pos;
          list.Insert(pos + 1, bm);
        } else if (c < 0) {
          while (pos < count && FDataSet->CompareBookmarks(list.Strings(pos), bm) < 0) ++pos;
          // pos is now the first entry not before the new bookmark, or count, which appends. With
          // b1, b3, b5 and a new b4, it stops at b5 and inserts at index 2.
          list.Insert(pos, bm);
        } else {
          list.Insert(pos, bm);
        }
      }
      FPendingInsert = false;
    }
    NotifyChanged();
  }
  if (FSavedAfterPost) FSavedAfterPost(D);
}

void TDBSumListProducer::HandleBeforeDelete(TDataSet* D) {
  // The previous handler runs first, so if it stops the deletion with an exception, the totals and
  // bookmarks remain untouched.
  if (FSavedBeforeDelete) FSavedBeforeDelete(D);
  if (!FActive) return;
  for (int i = 0; i < FAggregates->Count(); ++i) {
    TDBSum* s = FAggregates->Items(i);
    if (s->GroupOperation() != goCount && s->FieldName().empty()) continue;
    switch (s->GroupOperation()) {
      case goSum:
        // The field values are still readable because the record has not been deleted yet, so its
        // contribution is subtracted now.
        s->AggregateValue = CurrencyAddFloat(s->AggregateValue, -FieldFloat(FDataSet->FieldByName(s->FieldName())));
        break;
      case goAvg: {
        TField* f = FDataSet->FieldByName(s->FieldName());
        s->AverageBase = CurrencyAddFloat(s->AverageBase, -FieldFloat(f));
        if (!f->IsNull()) --s->NotNullCount;
        s->AggregateValue = CurrencyAverage(s->AverageBase, s->NotNullCount);
        break;
      }
      case goCount:
        if (s->FieldName().empty() || !FDataSet->FieldByName(s->FieldName())->IsNull())
          s->AggregateValue -= Currency::FromInt(1);
        break;
    }
  }
  if (NumbersByBookmarks()) {
    // The bookmark must also be looked up before the record disappears; removing it moves all
    // later records down by one number.
    const int index = FindBookmarkIndex(FDataSet->GetBookmark());
    if (index >= 0) FRecordBookmarks->Delete(index);
  }
  NotifyChanged();
}

void TDBSumListProducer::HandleAfterCancel(TDataSet* D) {
  if (FSavedAfterCancel) FSavedAfterCancel(D);
  // The cancelled record will not be posted, so a later post of another record must not insert a
  // bookmark on its behalf.
  FPendingInsert = false;
}

void TDBSumListProducer::HandleAfterClose(TDataSet* D) {
  if (FActive) {
    ClearValues();
    NotifyChanged();
    FInRecompute = false;
  }
  // Done even when inactive, because bookmarks of a closed data set no longer identify records.
  FRecordBookmarks->Clear();
  if (FSavedAfterClose) FSavedAfterClose(D);
}

// Notices a changed filter at the next scroll. Filter text matters only while filtering is on, so
// editing it with Filtered off causes no recompute, but switching Filtered either way does.
// RecomputeAll then renews the snapshot, so further scrolling is cheap.
void TDBSumListProducer::HandleAfterScroll(TDataSet* D) {
  if (FSavedAfterScroll) FSavedAfterScroll(D);
  if (!FActive || FInRecompute) return;
  if ((FDataSet->Filtered() && FDataSet->Filter() != FFilterSnapshot) || FDataSet->Filtered() != FFilteredSnapshot)
    RecomputeAll();
}

// Moving the master can select a different set of detail records, which no difference on single
// records could follow, so everything is recomputed.
void TDBSumListProducer::HandleMasterAfterScroll(TDataSet* D) {
  if (FSavedMasterAfterScroll) FSavedMasterAfterScroll(D);
  if (FActive && !FInRecompute) RecomputeAll();
}
