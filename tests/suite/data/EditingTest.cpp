// The edit cycle of the provider and the controller: edit, insert, append, post, cancel and
// delete, with the edited record keeping its place under a sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define EDITING_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EDITING_TEST_UNDER_ASAN 1
#endif
#endif
#ifdef EDITING_TEST_UNDER_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "tests/suite/data/ControllerFixture.h"

using namespace cxtest;

namespace {

std::unique_ptr<TTestDataController> Sorted() {
  auto dc = NewController();
  dc->AddColumn("n", TcxIntegerValueType);
  dc->AddColumn("s", TcxStringValueType);
  dc->Fill({{30, "c"}, {10, "a"}, {20, "b"}});
  dc->ChangeSorting(0, soAscending);  // rows: 1 2 0
  return dc;
}

TEST(TcxCustomDataControllerEditing, EditPostAndCancel) {
  auto dc = Sorted();
  std::vector<String> events;
  dc->OnBeforePost = [&](TcxCustomDataController*) { events.push_back("before post"); };
  dc->OnAfterPost = [&](TcxCustomDataController*) { events.push_back("after post"); };
  dc->OnAfterCancel = [&](TcxCustomDataController*) { events.push_back("after cancel"); };
  dc->ChangeFocusedRowIndex(0);  // record 1 (10)
  EXPECT_EQ(dc->GetEditState(), 0);
  ASSERT_TRUE(dc->SetEditValue(0, 50, evsValue));
  EXPECT_EQ(dc->GetEditState(), dceEdit | dceChanging | dceModified);
  EXPECT_TRUE(dc->IsEditing());
  EXPECT_EQ(dc->GetEditingRecordIndex(), 1);
  EXPECT_EQ(dc->GetEditValue(0, evsValue).AsInteger(), 50);
  // While edited the record keeps its place before the record that followed it.
  EXPECT_EQ(dc->Rows(), "1 2 0");
  dc->Cancel();
  EXPECT_EQ(dc->GetValue(1, 0).AsInteger(), 10);
  EXPECT_FALSE(dc->IsEditing());
  dc->SetEditValue(0, 50, evsValue);
  dc->Post();
  EXPECT_EQ(dc->Rows(), "2 0 1");  // the next re-sort puts it in its place
  EXPECT_EQ(events, std::vector<String>({"after cancel", "before post", "after post"}));
  // An empty display text is stored as Null.
  dc->ChangeFocusedRowIndex(0);
  dc->SetEditValue(1, "", evsText);
  dc->Post();
  EXPECT_TRUE(dc->GetValue(2, 1).IsNull());
}

TEST(TcxCustomDataControllerEditing, TheLastRowStaysLastWhileEdited) {
  auto dc = Sorted();
  dc->ChangeFocusedRowIndex(2);  // record 0 (30), the last row
  dc->SetEditValue(0, 1, evsValue);
  dc->Refresh();
  EXPECT_EQ(dc->Rows(), "1 2 0");
  dc->Post();
  EXPECT_EQ(dc->Rows(), "0 1 2");
}

TEST(TcxCustomDataControllerEditing, AppendInsertAndUntouchedNewRecords) {
  auto dc = Sorted();
  std::vector<String> events;
  dc->OnBeforePost = [&](TcxCustomDataController*) { events.push_back("before post"); };
  dc->OnNewRecord = [&](TcxCustomDataController*, int r) { events.push_back("new " + std::to_string(r)); };
  dc->Append();
  EXPECT_EQ(dc->GetRecordCount(), 4);
  EXPECT_EQ(dc->GetEditState() & dceInsert, dceInsert);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 3);
  EXPECT_EQ(dc->Rows(), "1 2 0 3");  // the new record stays last (its value is Null)
  dc->Append();  // an untouched new record is already open
  EXPECT_EQ(dc->GetRecordCount(), 4);
  dc->Post();  // never modified: removed, and no post events
  EXPECT_EQ(dc->GetRecordCount(), 3);
  EXPECT_EQ(events, std::vector<String>({"new 3"}));
  // Insert puts the record before the focused one.
  dc->ChangeFocusedRowIndex(1);  // record 2
  dc->Insert();
  EXPECT_EQ(dc->GetRecordCount(), 4);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 2);
  EXPECT_TRUE(dc->GetValue(2, 0).IsNull());
  dc->SetEditValue(0, 99, evsValue);
  dc->Post();
  EXPECT_EQ(dc->Column(0), "10,20,30,99");
}

// Moving the focus during a rebuild posts the edit of another record; an untouched new
// record goes away then, and the rows are built again from the records that are left.
TEST(TcxCustomDataControllerEditing, ANewRecordPostedAwayByTheRebuildLeavesNoRow) {
  auto dc = Sorted();
  dc->SetOptions(dc->Options() + TcxDataControllerOptions{dcoFocusTopRowAfterSorting});
  dc->ChangeFocusedRowIndex(2);  // record 0 (30)
  dc->Insert();                  // an untouched record before it
  ASSERT_EQ(dc->GetRecordCount(), 4);
  dc->ChangeSorting(1, soAscending);  // the focus goes to the top row and posts the new record
  EXPECT_EQ(dc->GetRecordCount(), 3);
  EXPECT_FALSE(dc->IsEditing());
  EXPECT_EQ(dc->GetRowCount(), 3);
  EXPECT_EQ(dc->GetFilteredRecordCount(), 3);
  EXPECT_EQ(dc->Column(1), "a,b,c");
  EXPECT_EQ(dc->GetFocusedRowIndex(), 0);
}

// The record an edited one sorts before may leave the store while the edit goes on: the
// edited record keeps sorting before that record under its new number, or, when that record
// is the one that went, sorts by its own values.
TEST(TcxCustomDataControllerEditing, TheRecordAnEditedOneSortsBeforeMayGo) {
  struct {
    const char* name;
    std::vector<int> values;  // column n of records 0, 1, ...
    int row;                  // the row edited (to the value 25)
    const char* rowsWhileEdited;
    std::function<void(TTestDataController&)> remove;
    const char* rows;
  } cases[] = {
      {"the record it sorts before is deleted", {10, 20, 30}, 1, "0 1 2",
       [](TTestDataController& dc) { dc.DeleteRecord(2); }, "0 1"},
      {"fewer records", {10, 20, 30}, 1, "0 1 2", [](TTestDataController& dc) { dc.SetRecordCount(2); }, "0 1"},
      {"a record between them is deleted", {10, 40, 20, 30}, 0, "0 2 3 1",
       [](TTestDataController& dc) { dc.DeleteRecord(1); }, "0 1 2"},
  };
  for (const auto& c : cases) {
    auto dc = NewController();
    dc->AddColumn("n", TcxIntegerValueType);
    std::vector<std::vector<Variant>> rows;
    for (int v : c.values) rows.push_back({v});
    dc->Fill(rows);
    dc->ChangeSorting(0, soAscending);
    dc->ChangeFocusedRowIndex(c.row);
    ASSERT_TRUE(dc->SetEditValue(0, 25, evsValue)) << c.name;
    EXPECT_EQ(dc->Rows(), c.rowsWhileEdited) << c.name;
    EXPECT_NO_THROW(c.remove(*dc)) << c.name;
    EXPECT_TRUE(dc->IsEditing()) << c.name;
    EXPECT_EQ(dc->Rows(), c.rows) << c.name;
    EXPECT_NO_THROW(dc->Post()) << c.name;
  }
}

TEST(TcxCustomDataControllerEditing, CancellingTheAppendedLastRowFocusesTheNewLastRow) {
  auto dc = Sorted();
  dc->ChangeFocusedRowIndex(2);
  dc->Append();
  dc->SetEditValue(1, "z", evsValue);
  dc->Cancel();
  EXPECT_EQ(dc->GetRecordCount(), 3);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 2);
}

TEST(TcxCustomDataControllerEditing, NewRecordsTakeTheGroupOfTheFocusedRow) {
  auto dc = NewController();
  dc->AddColumn("city", TcxStringValueType);
  dc->AddColumn("n", TcxIntegerValueType);
  dc->Fill({{"A", 1}, {"B", 2}});
  dc->Groups()->ChangeGroupIndex(0, 0);
  dc->ExpandAll();
  dc->ChangeFocusedRecordIndex(1);  // in group B
  dc->Insert();
  int r = dc->GetEditingRecordIndex();
  EXPECT_EQ(VarToStr(dc->GetValue(r, 0)), "B");
  dc->SetEditValue(1, 3, evsValue);
  dc->Post();
  EXPECT_EQ(dc->Rows(), "g0+:0 0 g0+:1 1 2");
}

TEST(TcxCustomDataControllerEditing, DeleteFocusedAndSelected) {
  auto dc = NewController();
  dc->AddColumn("city", TcxStringValueType);
  dc->Fill({{"A"}, {"B"}, {"A"}, {"C"}, {"B"}});
  std::vector<int> deleted;
  dc->OnBeforeDelete = [&](TcxCustomDataController*, int r) { deleted.push_back(r); };
  dc->ChangeFocusedRowIndex(3);
  dc->DeleteFocused();
  EXPECT_EQ(deleted, std::vector<int>({3}));
  EXPECT_EQ(dc->GetRecordCount(), 4);
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 3);  // the last row's record takes the focus
  // A group row deletes all of its records in one provider call.
  dc->Groups()->ChangeGroupIndex(0, 0);
  dc->ChangeFocusedRowIndex(0);  // group A
  deleted.clear();
  dc->DeleteFocused();
  EXPECT_EQ(deleted, std::vector<int>({2, 0}));
  EXPECT_EQ(dc->Rows(), "g0+:0 0 1");  // group B keeps the expansion it had for the focus
  dc->Groups()->ChangeGroupIndex(0, -1);
  EXPECT_EQ(dc->Column(0), "B,B");
  // A selection of a group row and one of its data rows deletes each record once.
  dc->Fill({{"A"}, {"B"}, {"A"}, {"C"}});
  dc->Groups()->ChangeGroupIndex(0, 0);
  dc->ExpandAll();
  dc->SetMultiSelect(true);
  dc->ChangeRowSelection(0, true);  // group A
  dc->ChangeRowSelection(1, true);  // its record 0
  deleted.clear();
  dc->DeleteSelection();
  EXPECT_EQ(deleted, std::vector<int>({2, 0}));
  EXPECT_EQ(dc->GetRecordCount(), 2);
  EXPECT_EQ(dc->GetSelectedCount(), 0);
}

TEST(TcxCustomDataControllerEditing, RefusedOperationsDoNothing) {
  class TReadOnlyProvider : public TcxCustomDataProvider {
  public:
    using TcxCustomDataProvider::TcxCustomDataProvider;
    bool CanModify() override { return false; }
  };
  class TReadOnlyController : public TTestDataController {
  public:
    using TTestDataController::TTestDataController;

  protected:
    std::unique_ptr<TcxCustomDataProvider> CreateDataProvider() override {
      return std::make_unique<TReadOnlyProvider>(this);
    }
  };
  auto dc = TcxCustomDataController::New<TReadOnlyController>();
  dc->AddColumn("n", TcxIntegerValueType);
  dc->Fill({{1}});
  dc->ChangeFocusedRowIndex(0);
  dc->Append();
  dc->Insert();
  dc->Edit();
  EXPECT_FALSE(dc->SetEditValue(0, 5, evsValue));
  EXPECT_EQ(dc->GetRecordCount(), 1);
  EXPECT_EQ(dc->GetEditOperations(), dceopDelete | dceopItemsEditing);
}

TEST(TcxCustomDataControllerEditing, DeletingTheEditedRecordEndsTheEdit) {
  auto dc = Sorted();
  dc->ChangeFocusedRowIndex(0);
  dc->SetEditValue(0, 11, evsValue);
  dc->DeleteRecord(1);
  EXPECT_FALSE(dc->IsEditing());
  EXPECT_EQ(dc->Provider()->EditingRecordIndex(), cxNoRecordIndex);
}

// Objects of T whose memory outlives them: their delete keeps the block, filled with a mark,
// until the keeper goes, so that a write into an object after its end shows as a changed
// byte and a pointer read from it points nowhere. Under the address sanitizer the kept block
// is poisoned as well, and any access to it at all is reported.
class TFreedBlockKeeper {
public:
  static constexpr unsigned char Mark = 0xA5;
  TFreedBlockKeeper() { Blocks().clear(); }
  ~TFreedBlockKeeper() {
    for (const auto& [memory, size] : Blocks()) {
      Unpoison(memory, size);
      ::operator delete(memory);
    }
    Blocks().clear();
  }
  static void Keep(void* AMemory, std::size_t ASize) {
    std::memset(AMemory, Mark, ASize);
    Poison(AMemory, ASize);
    Blocks().emplace_back(AMemory, ASize);
  }
  std::size_t Count() const { return Blocks().size(); }
  // The blocks written into after their object's end.
  int Touched() const {
    int touched = 0;
    for (const auto& [memory, size] : Blocks()) {
      Unpoison(memory, size);
      const auto* bytes = static_cast<const unsigned char*>(memory);
      if (std::any_of(bytes, bytes + size, [](unsigned char b) { return b != Mark; })) ++touched;
      Poison(memory, size);
    }
    return touched;
  }

private:
  static std::vector<std::pair<void*, std::size_t>>& Blocks() {
    static std::vector<std::pair<void*, std::size_t>> blocks;
    return blocks;
  }
#ifdef EDITING_TEST_UNDER_ASAN
  static void Poison(void* AMemory, std::size_t ASize) { ASAN_POISON_MEMORY_REGION(AMemory, ASize); }
  static void Unpoison(void* AMemory, std::size_t ASize) { ASAN_UNPOISON_MEMORY_REGION(AMemory, ASize); }
#else
  static void Poison(void*, std::size_t) {}
  static void Unpoison(void*, std::size_t) {}
#endif
};

template <class T>
class TKeptWhenFreed : public T {
public:
  using T::T;
  static void* operator new(std::size_t ASize) { return ::operator new(ASize); }
  static void operator delete(void* AMemory, std::size_t ASize) { TFreedBlockKeeper::Keep(AMemory, ASize); }
};

// A controller whose provider, too, is kept when freed.
class TKeptProviderController : public TTestDataController {
public:
  using TTestDataController::TTestDataController;

protected:
  std::unique_ptr<TcxCustomDataProvider> CreateDataProvider() override {
    return std::make_unique<TKeptWhenFreed<TcxCustomDataProvider>>(this);
  }
};

// A handler after the post frees the controller: the post has finished by then, and nothing
// afterwards reaches into the controller or its provider.
TEST(TcxCustomDataControllerEditing, AControllerFreedDuringPostIsNotTouched) {
  TFreedBlockKeeper keeper;
  std::unique_ptr<TTestDataController> dc = TcxCustomDataController::New<TKeptWhenFreed<TKeptProviderController>>();
  dc->AddColumn("n", TcxIntegerValueType);
  dc->Fill({{30}, {10}, {20}});
  TTestDataController* raw = dc.get();
  int posts = 0;
  dc->OnAfterPost = [&](TcxCustomDataController* AController) {
    ++posts;
    EXPECT_FALSE(AController->IsEditing());
    EXPECT_EQ(AController->GetValue(1, 0), Variant(5));
    dc.reset();
  };
  raw->ChangeFocusedRowIndex(1);
  ASSERT_TRUE(raw->SetEditValue(0, 5, evsValue));
  raw->Post();
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(dc, nullptr);
  ASSERT_EQ(keeper.Count(), 2u) << "the controller and its provider are gone";
  EXPECT_EQ(keeper.Touched(), 0) << "nothing was written into them after they were freed";
}

TEST(TcxCustomDataControllerEditing, NewItemRowEditsAnInternalRecord) {
  auto dc = Sorted();
  dc->SetUseNewItemRowForEditing(true);
  dc->SetNewItemRowFocused(true);
  EXPECT_TRUE(dc->IsNewItemRowActive());
  EXPECT_TRUE(dc->GetEditValue(0, evsValue).IsNull());
  ASSERT_TRUE(dc->SetEditValue(0, 15, evsValue));
  int r = dc->GetEditingRecordIndex();
  EXPECT_LT(r, 0);
  EXPECT_EQ(dc->GetRecordCount(), 3);
  dc->Post();
  EXPECT_EQ(dc->GetRecordCount(), 4);
  EXPECT_EQ(dc->GetValue(3, 0).AsInteger(), 15);
  EXPECT_EQ(dc->Column(0), "10,15,20,30");
}

}  // namespace
