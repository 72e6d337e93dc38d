/*
 * Tests collections that create, number, order and free their own items. A recording subclass logs
 * two kinds of report: notifications about a single item, and updates, which locks hold back until
 * the last one ends. The remaining tests cover moving items between collections, copying a whole
 * collection, and the name paths built from the owner, the property name and the item index. Items
 * are made through the class descriptor given to the collection, so that class decides what a
 * collection may hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Properties.h"

namespace {

class TColumn : public TCollectionItem {
  TRAVEL_CLASS(TColumn, TCollectionItem)
public:
  explicit TColumn(TCollection* Collection) : TCollectionItem(Collection) {}
  String Caption = "unset";
  int Width = 0;
  String DisplayName() override { return Caption; }
  void SetWidth(int Value) {
    Width = Value;
    // False marks a change to this item alone, so an unlocked collection reports "update 0" for
    // the item with ID 0 and not "update all".
    Changed(false);
  }
  void Assign(TPersistent* Source) override {
    if (auto* s = dynamic_cast<TColumn*>(Source)) {
      Caption = s->Caption;
      Width = s->Width;
      return;
    }
    // A source that is not a TColumn is left to the base class.
    TCollectionItem::Assign(Source);
  }
};
TRAVEL_IMPLEMENT_CLASS(TColumn, TCollectionItem)

class TOtherItem : public TCollectionItem {
  TRAVEL_CLASS(TOtherItem, TCollectionItem)
public:
  explicit TOtherItem(TCollection* Collection) : TCollectionItem(Collection) {}
};
TRAVEL_IMPLEMENT_CLASS(TOtherItem, TCollectionItem)

// Records what the collection reports, with the item's class as seen at that moment.
class TRecordingColumns : public TCollection {
public:
  // Add and Insert build their items from this descriptor, so every item they create here is a
  // TColumn.
  TRecordingColumns() : TCollection(TColumn::StaticClass()) {}
  std::vector<String> Log;
  using TCollection::Changed;

protected:
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    // Indexed by the notification value, so the order must follow the enumeration: 0 added, 1
    // extracting, 2 deleting.
    static const char* names[] = {"added", "extracting", "deleting"};
    Log.push_back(String(names[Action]) + " " + std::to_string(Item->ID()) + " " + Item->ClassName());
  }
  void Update(TCollectionItem* Item) override {
    // A null item means that the collection changed as a whole.
    Log.push_back(Item ? "update " + std::to_string(Item->ID()) : String("update all"));
  }
};

// Publishes no property for its collection, so a path such as Grid1.Columns needs the property
// name set by hand. It also serves as a source that is not a collection.
class TGridOwner : public TPersistent {
public:
  String GetNamePath() override { return "Grid1"; }
};

// Owns two collections of the same kind but publishes only the first, which lets a test compare a
// property name that can be looked up with one that cannot.
class TBandOwner : public TPersistent {
  TRAVEL_CLASS(TBandOwner, TPersistent)
public:
  TBandOwner() : FColumns(this, TColumn::StaticClass()), FSpare(this, TColumn::StaticClass()) { FColumns.Add(); }
  // The getter is const, yet callers need a collection they can change, hence the cast.
  TOwnedCollection* Columns() const { return const_cast<TOwnedCollection*>(&FColumns); }
  TOwnedCollection* Spare() const { return const_cast<TOwnedCollection*>(&FSpare); }
  // Writing the property copies the items into the collection already owned here. The pointer is
  // not taken over, so the caller keeps its own collection.
  void SetColumns(TOwnedCollection* Value) { FColumns.Assign(Value); }
  String GetNamePath() override { return "Band1"; }

private:
  TOwnedCollection FColumns;
  TOwnedCollection FSpare;
};
TRAVEL_IMPLEMENT_CLASS(TBandOwner, TPersistent)
TRAVEL_PUBLISHED(TBandOwner) { P.Property("Columns", &TBandOwner::Columns, &TBandOwner::SetColumns); }

// The cast holds only for collections built with the TColumn descriptor. The caption is set after
// the add has been reported and without calling Changed, so it leaves no entry in a log.
TColumn* AddColumn(TCollection& c, const String& caption) {
  auto* col = static_cast<TColumn*>(c.Add());
  col->Caption = caption;
  return col;
}

TEST(CollectionTest, NotificationsAndChangesForAddDeleteAndFree) {
  TRecordingColumns cols;
  AddColumn(cols, "A");
  AddColumn(cols, "B");
  cols.Delete(0);
  // After Delete(0) the item at index 0 is B, whose ID is still 1. Deleting the object directly
  // goes round Delete, so no "deleting" entry is logged for it.
  delete cols.Items(0);
  EXPECT_EQ(cols.Log, (std::vector<String>{"added 0 TColumn", "update all", "added 1 TColumn", "update all",
                                           "deleting 0 TColumn", "extracting 0 TColumn", "update all",
                                           // A plain delete still leaves the collection, but only
                                           // after the item's own part is gone; Delete reports
                                           // the whole item.
                                           "extracting 1 TCollectionItem", "update all"}));
  EXPECT_EQ(cols.Count(), 0);
}

TEST(CollectionTest, UpdateLocksReportOnceWhenTheLastLockEnds) {
  TRecordingColumns cols;
  cols.BeginUpdate();
  cols.BeginUpdate();
  auto* a = AddColumn(cols, "A");
  a->SetWidth(10);
  cols.Changed();
  cols.EndUpdate();
  // One lock is still held here. Notifications pass through a lock at once, while the updates from
  // the add, the new width and the Changed call wait and are merged into one.
  EXPECT_EQ(cols.Log, (std::vector<String>{"added 0 TColumn"}));
  cols.EndUpdate();
  EXPECT_EQ(cols.Log.back(), "update all");
  EXPECT_EQ(cols.Log.size(), 2u);

  // Unlocked, an item's own change names the item.
  a->SetWidth(20);
  EXPECT_EQ(cols.Log.back(), "update 0");

  // Clear frees everything under one lock: one change report at the end.
  AddColumn(cols, "B");
  AddColumn(cols, "C");
  // Drops the entries of the two adds, so the comparison below sees only what Clear reports.
  cols.Log.clear();
  cols.Clear();
  // Items go from last to first, here IDs 2, 1, 0, and Clear logs no "deleting" entries.
  EXPECT_EQ(cols.Log, (std::vector<String>{"extracting 2 TColumn", "extracting 1 TColumn", "extracting 0 TColumn",
                                           "update all"}));
}

TEST(CollectionTest, IdsIndexesInsertAndFindItemID) {
  TCollection cols(TColumn::StaticClass());
  auto* a = AddColumn(cols, "A");
  auto* b = AddColumn(cols, "B");
  cols.Delete(0);
  auto* c = AddColumn(cols, "C");
  EXPECT_EQ(b->ID(), 1);
  EXPECT_EQ(c->ID(), 2);  // IDs are never reused
  (void)a;

  // Insert creates a new item at the given position, so the order is now D, B, C.
  auto* d = static_cast<TColumn*>(cols.Insert(0));
  d->Caption = "D";
  EXPECT_EQ(d->Index(), 0);
  EXPECT_EQ(cols.FindItemID(2), c);
  // ID 0 belonged to A, which was deleted. The lookup goes by ID and not by position, otherwise it
  // would find D.
  EXPECT_EQ(cols.FindItemID(0), nullptr);

  // Moves C from index 2 to the front: D, B, C becomes C, D, B.
  c->SetIndex(0);
  std::vector<String> order;
  for (int i = 0; i < cols.Count(); ++i) order.push_back(cols.Items(i)->DisplayName());
  EXPECT_EQ(order, (std::vector<String>{"C", "D", "B"}));

  // With three items the valid indexes are 0 to 2. A refused Insert must not leave an item behind,
  // which the count below confirms.
  EXPECT_THROW(c->SetIndex(3), EListError);
  EXPECT_THROW(cols.Items(3), EListError);
  EXPECT_THROW(cols.Insert(9), EListError);
  EXPECT_EQ(cols.Count(), 3);
}

TEST(CollectionTest, MovingBetweenCollectionsChecksTheItemClass) {
  TCollection first(TColumn::StaticClass()), second(TColumn::StaticClass()), others(TOtherItem::StaticClass());
  auto* a = AddColumn(first, "A");
  // The same object changes collections: it leaves the first list and is not copied.
  a->SetCollection(&second);
  EXPECT_EQ(first.Count(), 0);
  EXPECT_EQ(second.Items(0), a);
  EXPECT_EQ(a->Collection(), &second);
  // This collection was built for TOtherItem, so a TColumn is refused and stays where it was.
  EXPECT_THROW(a->SetCollection(&others), EListError);
  EXPECT_EQ(a->Collection(), &second);
}

TEST(CollectionTest, AssignCopiesItemsThroughTheirAssign) {
  TCollection source(TColumn::StaticClass());
  AddColumn(source, "A")->Width = 5;
  AddColumn(source, "B")->Width = 7;
  TRecordingColumns target;
  AddColumn(target, "old");
  target.Log.clear();
  target.Assign(&source);
  // Assign replaces the contents: "old" is gone and only the two copies remain.
  ASSERT_EQ(target.Count(), 2);
  EXPECT_EQ(static_cast<TColumn*>(target.Items(1))->Caption, "B");
  EXPECT_EQ(static_cast<TColumn*>(target.Items(1))->Width, 7);
  EXPECT_EQ(target.Log.back(), "update all");
  // Removing the old item and adding two copies all happen under one lock, so a single update is
  // logged.
  EXPECT_EQ(std::count(target.Log.begin(), target.Log.end(), "update all"), 1);

  TGridOwner notACollection;
  EXPECT_THROW(target.Assign(&notACollection), EConvertError);
}

TEST(CollectionTest, OwnersAndNamePaths) {
  TGridOwner grid;
  TOwnedCollection cols(&grid, TColumn::StaticClass());
  auto* a = AddColumn(cols, "A");
  AddColumn(cols, "B");
  EXPECT_EQ(cols.Owner(), &grid);
  EXPECT_EQ(a->GetOwner(), &cols);
  EXPECT_EQ(cols.GetNamePath(), "TOwnedCollection");  // no property name known yet
  cols.SetPropName("Columns");
  EXPECT_EQ(cols.GetNamePath(), "Grid1.Columns");
  // The number in brackets is the item's index counted from 0, so B, the second item, is [1].
  EXPECT_EQ(cols.Items(1)->GetNamePath(), "Grid1.Columns[1]");

  TCollection loose(TColumn::StaticClass());
  EXPECT_EQ(loose.GetNamePath(), "TCollection");

  // Without a name set, the owner's published property that holds the collection names it.
  TBandOwner band;
  // The name is found by looking for the published property whose value is this very collection.
  EXPECT_EQ(band.Columns()->PropName(), "Columns");
  EXPECT_EQ(band.Columns()->Items(0)->GetNamePath(), "Band1.Columns[0]");
  EXPECT_EQ(band.Spare()->GetNamePath(), "TOwnedCollection");  // not published
}

}  // namespace
