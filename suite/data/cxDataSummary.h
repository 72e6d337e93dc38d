// Footer and group summaries of a data controller: sum, minimum, maximum, count or average
// of a data field over the records that pass the filters, one value per footer item and, for
// every group of the group tree, one value per group summary item of its level; formatted as
// texts for footers, group footers and group rows.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Variant.h"

// Only pointers to these types are used ahead of their definitions, so declaring the names is
// enough here and the header stays independent of the controller's own header.
class TcxCustomDataController;
class TcxCustomDataField;
class TcxDataSummary;
class TcxDataSummaryGroup;
class TcxDataSummaryItems;

enum TcxSummaryKind : Byte { skNone, skSum, skMin, skMax, skCount, skAverage };
enum TcxSummaryOption : Byte { soNullIgnore, soSelectedRecords };
using TcxSummaryOptions = TSet<TcxSummaryOption, 8>;
enum TcxSummaryPosition : Byte { spGroup, spFooter };

class TcxDataSummaryItem;

// Input of an OnSummary call: which record is being looked at and for which summary item. The
// handler receives it as const, so its answer has to go through TcxSummaryEventOutArguments.
struct TcxSummaryEventArguments {
  int RecordIndex;
  TcxDataSummaryItem* SummaryItem;
};

// The half of an OnSummary call that travels by reference. Whatever the handler writes here is
// seen by the calculation that raised the event, which is how a handler can influence a summary.
struct TcxSummaryEventOutArguments {
  Variant Value;
  Variant SummaryValue;
  int CountValue;
  bool Done;
};

using TcxSummaryEvent = std::function<void(TcxDataSummaryItems* ASender,
                                           const TcxSummaryEventArguments& Arguments,
                                           TcxSummaryEventOutArguments& OutArguments)>;
using TcxAfterSummaryEvent = std::function<void(TcxDataSummary* ASender)>;
using TcxDataSummaryItemGetTextEvent =
    std::function<void(TcxDataSummaryItem* Sender, const Variant& AValue, bool AIsFooter, String& AText)>;

// A summary definition bound to an item of the controller through the item's data field.
class TcxCustomDataSummaryItem : public TCollectionItem {
  TRAVEL_CLASS(TcxCustomDataSummaryItem, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  void Assign(TPersistent* Source) override;
  // Left abstract because the class does not know what kind of collection it sits in. A summary
  // item and a group link reach the controller by different owner chains, so each derived class
  // supplies its own route.
  virtual TcxCustomDataController* GetDataController() = 0;
  // Hook with an empty body for plain items. TcxDataSummaryGroupItemLink overrides it because a
  // link has to react to a new binding.
  virtual void ItemLinkChanging(TcxCustomDataField* AField) { (void)AField; }
  TObject* GetItemLink() const;
  void SetItemLink(TObject* Value);
  TcxCustomDataField* Field() const { return FField; }
  // Plain assignment: it calls neither ItemLinkChanging nor a change notification, so a caller
  // that needs a recalculation has to ask for it separately.
  void SetField(TcxCustomDataField* Value) { FField = Value; }

private:
  // A reference, not owned, and null while the item is unbound. It is the only binding kept in
  // this class, so code that removes a field must also clear it here; TcxDataSummary::RemoveField
  // takes the field for that purpose.
  TcxCustomDataField* FField = nullptr;
};

class TcxDataSummaryItem : public TcxCustomDataSummaryItem {
  TRAVEL_CLASS(TcxDataSummaryItem, TcxCustomDataSummaryItem)
public:
  using TcxCustomDataSummaryItem::TcxCustomDataSummaryItem;
  void Assign(TPersistent* Source) override;
  TcxCustomDataController* GetDataController() override;
  virtual bool IsPositionStored();
  // Override point for a derived item that takes its values from a field other than the bound one.
  // Code that wants the source of the values should therefore prefer this call to Field().
  virtual TcxCustomDataField* GetDataField() { return Field(); }
  virtual String FormatValue(const Variant& AValue, bool AIsFooter);
  TcxDataSummaryItems* GetSummaryItems() const;

  const String& Format() const { return FFormat; }
  void SetFormat(const String& Value);
  TcxSummaryKind Kind() const { return FKind; }
  void SetKind(TcxSummaryKind Value);
  // The position as the collection counts it (footer items are always spFooter).
  TcxSummaryPosition Position() const;
  void SetPosition(TcxSummaryPosition Value);
  // The stored position as it is, without asking the collection. A new item added to a footer
  // collection still holds spGroup here, although GetItemPosition of that collection answers
  // spFooter.
  TcxSummaryPosition OwnPosition() const { return FPosition; }

  // AText is passed by reference, so the handler can replace the text. AIsFooter tells it whether
  // the value is wanted for a footer or for a group row.
  TcxDataSummaryItemGetTextEvent OnGetText;

private:
  String FFormat;
  TcxSummaryKind FKind = skNone;
  TcxSummaryPosition FPosition = spGroup;
};

// Common base of the footer and group collections. The virtual methods carry what differs between
// them, namely position, storing, default format and joined text, while lookup by link or field is
// shared.
class TcxDataSummaryItems : public TCollection {
  TRAVEL_CLASS(TcxDataSummaryItems, TCollection)
public:
  // ASummary is kept as a back pointer without ownership. AItemClass must be TcxDataSummaryItem or
  // a class derived from it, because Items casts statically and would not notice a wrong class.
  TcxDataSummaryItems(TcxDataSummary* ASummary, TClass AItemClass)
      : TCollection(AItemClass), FSummary(ASummary) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  virtual TcxSummaryPosition GetItemPosition(const TcxDataSummaryItem* AItem) const;
  virtual bool IsPositionStored(const TcxDataSummaryItem* AItem) const;
  // Replaces the handler outright: a source without a handler leaves this collection without one
  // too.
  virtual void CopyEvents(TcxDataSummaryItems* ASource) { OnSummary = ASource->OnSummary; }
  virtual String GetDefaultFormat(int AValueType, TcxSummaryKind AKind, bool AIsFooter);
  // The base answers an empty text; joining several values into one text is left to
  // TcxDataGroupSummaryItems, which holds the begin, end and separator texts.
  virtual String GetGroupSummaryText(const Variant& AValues) { (void)AValues; return String(); }

  TcxDataSummaryItem* Add();
  TcxDataSummaryItem* Items(int Index) const { return static_cast<TcxDataSummaryItem*>(TCollection::Items(Index)); }
  int IndexOfItemLink(TObject* AItemLink) const;
  int IndexOfField(const TcxCustomDataField* AField) const;
  TcxDataSummaryItem* ItemOfField(const TcxCustomDataField* AField) const;
  void ChangedView();
  TcxDataSummary* Summary() const { return FSummary; }

  TcxSummaryEvent OnSummary;

protected:
  void Update(TCollectionItem* Item) override;

private:
  TcxDataSummary* FSummary;
};

class TcxDataFooterSummaryItems : public TcxDataSummaryItems {
  TRAVEL_CLASS(TcxDataFooterSummaryItems, TcxDataSummaryItems)
public:
  using TcxDataSummaryItems::TcxDataSummaryItems;
  // The answer ignores the item's own position, so changing that property has no effect on where a
  // footer item counts. IsPositionStored is false for the same reason: a fixed position needs no
  // saving.
  TcxSummaryPosition GetItemPosition(const TcxDataSummaryItem*) const override { return spFooter; }
  bool IsPositionStored(const TcxDataSummaryItem*) const override { return false; }
};

class TcxDataGroupSummaryItems : public TcxDataSummaryItems {
  TRAVEL_CLASS(TcxDataGroupSummaryItems, TcxDataSummaryItems)
public:
  TcxDataGroupSummaryItems(TcxDataSummary* ASummary, TClass AItemClass, TcxDataSummaryGroup* AGroup)
      : TcxDataSummaryItems(ASummary, AItemClass), FSummaryGroup(AGroup) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  String GetGroupSummaryText(const Variant& AValues) override;

  const String& BeginText() const { return FBeginText; }
  void SetBeginText(const String& Value);
  const String& EndText() const { return FEndText; }
  void SetEndText(const String& Value);
  const String& Separator() const { return FSeparator; }
  void SetSeparator(const String& Value);
  // The group these items belong to, as given to the constructor. It is a plain pointer, so the
  // collection must not outlive the group.
  TcxDataSummaryGroup* SummaryGroup() const { return FSummaryGroup; }

private:
  String FBeginText = "(";
  String FEndText = ")";
  String FSeparator = ",";
  TcxDataSummaryGroup* FSummaryGroup;
};

// Binds a summary group to one grouping item.
class TcxDataSummaryGroupItemLink : public TcxCustomDataSummaryItem {
  TRAVEL_CLASS(TcxDataSummaryGroupItemLink, TcxCustomDataSummaryItem)
public:
  using TcxCustomDataSummaryItem::TcxCustomDataSummaryItem;
  TcxCustomDataController* GetDataController() override;
  void ItemLinkChanging(TcxCustomDataField* AField) override;
  TcxDataSummaryGroup* SummaryGroup() const;
};

class TcxDataSummaryGroupItemLinks : public TCollection {
  TRAVEL_CLASS(TcxDataSummaryGroupItemLinks, TCollection)
public:
  TcxDataSummaryGroupItemLinks(TcxDataSummaryGroup* AGroup, TClass AItemClass)
      : TCollection(AItemClass), FSummaryGroup(AGroup) {}
  TPersistent* GetOwner() override;
  TcxDataSummaryGroupItemLink* Add();
  TcxDataSummaryGroupItemLink* Items(int Index) const {
    // The cast relies on the item class given to the constructor being TcxDataSummaryGroupItemLink
    // or derived from it.
    return static_cast<TcxDataSummaryGroupItemLink*>(TCollection::Items(Index));
  }
  int IndexOfItemLink(TObject* AItemLink) const;
  TcxDataSummaryGroupItemLink* ItemOfField(const TcxCustomDataField* AField) const;
  TcxDataSummaryGroup* SummaryGroup() const { return FSummaryGroup; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TcxDataSummaryGroup* FSummaryGroup;
};

class TcxDataSummaryGroups;

// Pairs the grouping items it applies to (Links) with the summaries shown for them (SummaryItems).
// TcxDataSummaryGroups::FindByItemLink picks the group through its links.
class TcxDataSummaryGroup : public TCollectionItem {
  TRAVEL_CLASS(TcxDataSummaryGroup, TCollectionItem)
public:
  explicit TcxDataSummaryGroup(TCollection* ACollection);
  ~TcxDataSummaryGroup() override;
  void Assign(TPersistent* Source) override;
  TcxDataSummaryGroupItemLinks* Links() const { return FLinks.get(); }
  TcxDataGroupSummaryItems* SummaryItems() const { return FSummaryItems.get(); }
  TcxDataSummaryGroups* SummaryGroups() const;
  TcxDataSummary* Summary() const;

private:
  // Both collections are owned here and point back to this group, so they live exactly as long as
  // it does. Pointers handed out by Links and SummaryItems must not be deleted or kept after the
  // group is freed.
  std::unique_ptr<TcxDataSummaryGroupItemLinks> FLinks;
  std::unique_ptr<TcxDataGroupSummaryItems> FSummaryItems;
};

class TcxDataSummaryGroups : public TCollection {
  TRAVEL_CLASS(TcxDataSummaryGroups, TCollection)
public:
  // The item class is fixed rather than passed in, which is what makes the static cast in Items
  // valid.
  explicit TcxDataSummaryGroups(TcxDataSummary* ASummary)
      : TCollection(TcxDataSummaryGroup::StaticClass()), FSummary(ASummary) {}
  TPersistent* GetOwner() override;
  TcxDataSummaryGroup* Add();
  TcxDataSummaryGroup* Items(int Index) const { return static_cast<TcxDataSummaryGroup*>(TCollection::Items(Index)); }
  // The first group with a link to the item; null when none.
  TcxDataSummaryGroup* FindByItemLink(TObject* AItemLink) const;
  TcxDataSummary* Summary() const { return FSummary; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TcxDataSummary* FSummary;
};

// Owns the three item collections and runs the calculation as a chain of virtual steps: values are
// initialised, ranges of records are walked, items accumulate, and results are finished and
// stored. A derived class can replace a single step and keep the rest.
class TcxDataSummary : public TPersistent {
  TRAVEL_CLASS(TcxDataSummary, TPersistent)
public:
  explicit TcxDataSummary(TcxCustomDataController* ADataController);
  ~TcxDataSummary() override;

  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  virtual void Changed(bool AItemChanged);
  virtual void DoAfterSummary();
  // Copies the event of the summary alone; OnSummary belongs to the collections, which have a
  // CopyEvents of their own.
  virtual void CopyEvents(TcxDataSummary* ASource) { OnAfterSummary = ASource->OnAfterSummary; }
  virtual void Calculate();
  virtual void CalculateFooterSummary();
  virtual void CalculateGroupSummary();

  // Calls nest through a lock counter, so each BeginUpdate needs one EndUpdate or CancelUpdate, on
  // error paths too.
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  void RemoveField(TcxCustomDataField* AField);
  Variant GetFooterSummaryValue(int AIndex) const;
  String GetFooterSummaryText(int AIndex);
  TcxDataSummaryItems* GetGroupSummaryItems(int ALevel) const;
  // The values of a group of the group tree, one per summary item of its level (empty when none).
  Variant GetGroupSummaryValues(int AGroupIndex) const;
  String GetGroupRowSummaryText(int ARowIndex);
  int GetGroupFooterIndexOfItemLink(int ALevel, TObject* AItemLink) const;
  String GetGroupFooterSummaryText(int ARowIndex, int ALevel, int AIndex);

  TcxCustomDataController* DataController() const { return FDataController; }
  TcxDataGroupSummaryItems* DefaultGroupSummaryItems() const { return FDefaultGroupSummaryItems.get(); }
  TcxDataFooterSummaryItems* FooterSummaryItems() const { return FFooterSummaryItems.get(); }
  TcxDataSummaryGroups* SummaryGroups() const { return FSummaryGroups.get(); }
  TcxSummaryOptions Options() const { return FOptions; }
  void SetOptions(TcxSummaryOptions Value);
  bool InAfterSummary() const { return FInAfterSummary; }
  int LockCount() const { return FLockCount; }

  TcxAfterSummaryEvent OnAfterSummary;

protected:
  virtual void InitValues(size_t ACount);
  virtual void CalculateRange(TcxDataSummaryItems* AItems, int AFirst, int ALast);
  // ACount and AValue are references so that successive calls, record by record, can accumulate
  // into them. An average needs both: records 2 and 4 give a sum of 6 and a count of 2, from which
  // FinishValue can make 3. FinishValue gets the count by value and can change the value alone.
  virtual void CalculateItem(TcxDataSummaryItems* AItems, TcxDataSummaryItem* AItem, int ARecordIndex,
                             int& ACount, Variant& AValue);
  virtual void FinishValue(TcxDataSummaryItem* AItem, Variant& AValue, int ACount);
  virtual Variant StoreValues(TcxDataSummaryItems* AItems);
  virtual int GetRecordIndex(int AListIndex);
  virtual void DoChanged(bool AItemChanged);

private:
  // Not owned; the summary refers back to the controller it was created for.
  TcxCustomDataController* FDataController;
  // Members are destroyed in reverse order of declaration, so unless the destructor frees them
  // sooner the summary groups go first, then the footer items, and these default group items last.
  std::unique_ptr<TcxDataGroupSummaryItems> FDefaultGroupSummaryItems;
  bool FDestroying = false;
  std::unique_ptr<TcxDataFooterSummaryItems> FFooterSummaryItems;
  Variant FFooterSummaryValues;
  bool FInAfterSummary = false;
  int FLockCount = 0;
  TcxSummaryOptions FOptions;
  std::unique_ptr<TcxDataSummaryGroups> FSummaryGroups;
  std::vector<Variant> FValues;
  std::vector<int> FCounts;
};
