/*
 * Checks the pointer list and the object list built on it by recording the notifications a list
 * sends and by counting living objects. TRecordingList turns the virtual Notify calls into a log
 * that is compared in one go, order included. TCounted changes a counter held by the test, so
 * freeing an object shows as a number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/rtl/Lists.h"

namespace {

struct Event {
  void* Item;
  TListNotification Action;
  bool operator==(const Event&) const = default;
};

class TRecordingList : public TList {
public:
  std::vector<Event> Events;

protected:
  void Notify(void* Ptr, TListNotification Action) override { Events.push_back({Ptr, Action}); }
};

// The counter is held by reference, so it must outlive the objects that count on it.
class TCounted : public TObject {
public:
  explicit TCounted(int& alive) : FAlive(alive) { ++FAlive; }
  ~TCounted() override { --FAlive; }

private:
  int& FAlive;
};

int a, b, c;

TEST(ListTest, NotificationsForAddDeleteExtractAndClear) {
  TRecordingList list;
  list.Add(&a);
  list.Insert(0, &b);
  list.Add(nullptr);  // null entries are not reported
  list.Add(&c);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Items(0), &b);
  EXPECT_EQ(list.Extract(&a), &a);
  EXPECT_EQ(list.Extract(&a), nullptr);
  // The list is now b, null, c: the null takes up an index although it was not reported, which
  // puts c at 2.
  EXPECT_EQ(list.Remove(&c), 2);
  EXPECT_EQ(list.Remove(&c), -1);
  list.Pack();
  EXPECT_EQ(list.Count(), 1);
  list.Clear();
  std::vector<Event> expected{{&a, lnAdded},     {&b, lnAdded},   {&c, lnAdded},
                              {&a, lnExtracted}, {&c, lnDeleted}, {&b, lnDeleted}};
  EXPECT_EQ(list.Events, expected);
}

TEST(ListTest, IndexErrorsCarryTheIndex) {
  // With one entry, 0 is the sole valid index. Last on an empty list reports -1, its count less
  // one.
  TList list;
  list.Add(&a);
  struct Case {
    const char* What;
    std::function<void()> Call;
    const char* Message;
  } cases[] = {
      {"Items", [&] { list.Items(1); }, "List index out of bounds (1)"},
      {"Delete", [&] { list.Delete(-1); }, "List index out of bounds (-1)"},
      {"Insert", [&] { list.Insert(2, &b); }, "List index out of bounds (2)"},
      {"Move", [&] { list.Move(0, 5); }, "List index out of bounds (5)"},
      {"Exchange", [&] { list.Exchange(0, 3); }, "List index out of bounds (3)"},
      {"Last of empty", [] { TList().Last(); }, "List index out of bounds (-1)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      c.Call();
      ADD_FAILURE() << "no exception";
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  EXPECT_EQ(list.Count(), 1);
}

TEST(ListTest, MoveExchangeSortAndIndexOf) {
  int v[] = {5, 3, 9, 1};
  TList list;
  for (int& x : v) list.Add(&x);
  list.Sort([](void* p, void* q) { return *static_cast<int*>(p) - *static_cast<int*>(q); });
  std::vector<int> got;
  for (void* p : list.List()) got.push_back(*static_cast<int*>(p));
  EXPECT_EQ(got, (std::vector<int>{1, 3, 5, 9}));
  list.Move(0, 3);
  // Sorting left the entries as v[3], v[1], v[0], v[2]; the move takes v[3] to the end, and the
  // exchange below puts v[0] first.
  EXPECT_EQ(list.Last(), &v[3]);
  list.Exchange(0, 1);
  EXPECT_EQ(list.First(), &v[0]);
  EXPECT_EQ(list.IndexOf(&v[2]), 2);
  EXPECT_EQ(list.IndexOf(&a), -1);
}

TEST(ObjectListTest, OwnsObjectsFreesOnDeleteClearAndDestroyButNotOnExtract) {
  int alive = 0;
  TCounted* kept = nullptr;
  {
    TObjectList list;
    for (int i = 0; i < 4; ++i) list.Add(new TCounted(alive));
    EXPECT_EQ(alive, 4);
    list.Delete(0);
    EXPECT_EQ(alive, 3);
    // Extract hands the object over to the caller, so kept must be deleted by hand; after the
    // block it is the one object left alive.
    kept = static_cast<TCounted*>(list.Extract(list.Items(0)));
    EXPECT_EQ(alive, 3);
    list.SetItems(0, new TCounted(alive));  // replaces and frees the old one
    EXPECT_EQ(alive, 3);
  }
  EXPECT_EQ(alive, 1);
  delete kept;
  EXPECT_EQ(alive, 0);

  TObjectList borrowed(false);
  TCounted x(alive);
  borrowed.Add(&x);
  borrowed.Clear();
  EXPECT_EQ(alive, 1);
}

TEST(ObjectListTest, FindInstanceOf) {
  TObjectList list(false);
  TObject plain;
  TObjectList nested;
  list.Add(&plain);
  list.Add(&nested);
  EXPECT_EQ(list.FindInstanceOf(TList::StaticClass(), true), -1);
  // TObjectList descends from TList, so nested matches once the exact class is not demanded. The
  // next search starts at index 1 and so passes over plain, which is a TObject too.
  EXPECT_EQ(list.FindInstanceOf(TList::StaticClass(), false), 1);
  EXPECT_EQ(list.FindInstanceOf(TObject::StaticClass(), false, 1), 1);
}

}  // namespace
