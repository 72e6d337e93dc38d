// Items, records, sorting, grouping and expansion of the data controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

#include "platform/rtl/Currency.h"
#include "suite/data/cxVariants.h"
#include "tests/suite/data/ControllerFixture.h"

using namespace cxtest;

namespace {

std::unique_ptr<TTestDataController> People() {
  auto dc = NewController();
  dc->AddColumn("姓名", TcxStringValueType);
  dc->AddColumn("城市", TcxStringValueType);
  dc->AddColumn("年龄", TcxIntegerValueType);
  dc->Fill({{"Wang", "Beijing", 30},
            {"li", "Shanghai", 25},
            {"Zhao", "Beijing", Null()},
            {"Li", "Beijing", 30},
            {"Chen", "Shanghai", 40},
            {"wang", "Guangzhou", 25}});
  return dc;
}

struct TExpectedError {
  std::function<void()> call;
  const char* message;
};

// Each call raises the controller's error with its message.
template <size_t N>
void ExpectErrors(const TExpectedError (&errors)[N]) {
  for (const auto& e : errors) {
    try {
      e.call();
      ADD_FAILURE() << "no error for " << e.message;
    } catch (const EcxInvalidDataControllerOperation& x) {
      EXPECT_EQ(x.Message(), e.message);
    }
  }
}

// The error texts are the data library's resource strings: a loader installed by the
// editors (or the program's string table) replaces them.
TEST(TcxCustomDataController, ErrorTextsComeThroughTheTextLoader) {
  auto dc = People();
  cxFilterGetResourceStringProc = [](PResStringRec r) -> String {
    return r == &cxSDataRecordIndexError ? "记录号超出范围" : LoadResString(r);
  };
  SetResStringText(cxSDataItemIndexError.Identifier, "列号超出范围");
  const TExpectedError errors[] = {
      {[&] { dc->GetValue(6, 0); }, "记录号超出范围"},
      {[&] { dc->GetValue(0, 4); }, "列号超出范围"},
      {[&] { dc->GetRowInfo(6); }, "RowIndex out of range"},
  };
  ExpectErrors(errors);
  cxFilterGetResourceStringProc = nullptr;
  RestoreResStringTexts();
}

TEST(TcxCustomDataController, ItemsRecordsAndRangeChecks) {
  auto dc = People();
  EXPECT_EQ(dc->GetItemCount(), 3);
  EXPECT_EQ(dc->GetRecordCount(), 6);
  EXPECT_EQ(VarToStr(dc->GetValue(4, 0)), "Chen");
  EXPECT_EQ(dc->GetDisplayText(0, 2), "30");
  EXPECT_TRUE(dc->GetValue(2, 2).IsNull());
  // Internal fields stay behind the item fields.
  TcxCustomDataField* internal = dc->AddInternalField();
  dc->AddColumn("电话", TcxStringValueType);
  EXPECT_EQ(dc->GetItemCount(), 4);
  EXPECT_EQ(dc->Fields()->GetField(3)->Item(), dc->Columns[3].get());
  EXPECT_EQ(internal->Index(), 4);
  const TExpectedError errors[] = {
      {[&] { dc->GetValue(6, 0); }, "RecordIndex out of range"},
      {[&] { dc->GetValue(-1, 0); }, "RecordIndex out of range"},
      {[&] { dc->GetValue(0, 4); }, "ItemIndex out of range"},
      {[&] { dc->InsertRecord(7); }, "RecordIndex out of range"},
      {[&] { dc->AddItem(dc->Columns[0].get()); }, "Item already exists"},
      {[&] { dc->GetRowInfo(6); }, "RowIndex out of range"},
  };
  ExpectErrors(errors);
  EXPECT_EQ(dc->GetItemCount(), 4);
  EXPECT_EQ(dc->InsertRecord(6), 6);  // the record count itself appends
  EXPECT_EQ(dc->GetRecordCount(), 7);
  int newItem = dc->GetNewItemRecordIndex();
  EXPECT_LT(newItem, 0);
  EXPECT_TRUE(dc->GetValue(newItem, 0).IsNull());
}

// Editing asks for a record: with no row focused (and no new-item row) there is none, and
// starting an edit is an index error rather than a quiet refusal.
TEST(TcxCustomDataController, EditingWithoutAFocusedRecordIsAnIndexError) {
  auto dc = People();
  ASSERT_EQ(dc->GetFocusedRowIndex(), -1);
  const TExpectedError errors[] = {
      {[&] { dc->CanInitEditing(0); }, "RecordIndex out of range"},
      {[&] { dc->SetEditValue(0, Variant("Li"), evsValue); }, "RecordIndex out of range"},
      {[&] { dc->GetEditValue(0, evsValue); }, "RecordIndex out of range"},
  };
  ExpectErrors(errors);
  EXPECT_FALSE(dc->IsEditing());
  // With a focused row the same calls edit that row.
  ASSERT_TRUE(dc->ChangeFocusedRowIndex(0));
  EXPECT_TRUE(dc->CanInitEditing(0));
  EXPECT_TRUE(dc->SetEditValue(0, Variant("Li"), evsValue));
  dc->Post();
  EXPECT_EQ(dc->GetValue(dc->GetFocusedRecordIndex(), 0), Variant("Li"));
}

TEST(TcxCustomDataController, RecordCountChangesReportOnce) {
  auto dc = People();
  dc->StartLogging();
  dc->SetRecordCount(-5);
  EXPECT_EQ(dc->GetRecordCount(), 0);
  EXPECT_EQ(dc->Log, std::vector<String>({"data 3 -1 -1"}));
  dc->Log.clear();
  dc->SetRecordCount(0);
  EXPECT_TRUE(dc->Log.empty());
  dc->SetRecordCount(2);
  EXPECT_EQ(dc->Log, std::vector<String>({"data 2 -1 -1"}));
}

TEST(TcxCustomDataController, ChangingValueTypesKeepsOtherItems) {
  auto dc = People();
  dc->ChangeValueTypeClass(2, TcxFloatValueType);
  EXPECT_TRUE(dc->GetValue(0, 2).IsNull());  // a new storage starts empty
  EXPECT_EQ(VarToStr(dc->GetValue(0, 0)), "Wang");
  EXPECT_EQ(dc->GetItemValueTypeClass(2), TcxFloatValueType);
  dc->ChangeTextStored(0, true);
  EXPECT_TRUE(dc->GetItemTextStored(0));
  dc->SetValue(0, 0, "王");
  dc->SetDisplayText(0, 0, "王先生");
  EXPECT_EQ(dc->GetDisplayText(0, 0), "王先生");
}

// An item compared as variants can be switched back to comparing its stored values; a
// switch to the setting it already has changes nothing and reports nothing.
TEST(TcxCustomDataController, ForcedConversionSwitchesOnAndOff) {
  auto dc = People();
  TcxCustomDataField* age = dc->GetItemField(2);
  EXPECT_FALSE(dc->GetItemForceConversion(2));
  EXPECT_FALSE(dc->NeedValueConversion(age));
  dc->ChangeItemForceConversion(2, true);
  EXPECT_TRUE(dc->GetItemForceConversion(2));
  EXPECT_TRUE(dc->NeedValueConversion(age));
  dc->StartLogging();
  dc->ChangeItemForceConversion(2, true);
  EXPECT_TRUE(dc->Log.empty());
  dc->ChangeItemForceConversion(2, false);
  EXPECT_FALSE(dc->GetItemForceConversion(2));
  EXPECT_FALSE(dc->NeedValueConversion(age));
  EXPECT_EQ(dc->Log, std::vector<String>({"layout"}));
  EXPECT_THROW(dc->GetItemForceConversion(3), EcxInvalidDataControllerOperation);
}

TEST(TcxCustomDataField, RemovedStorageGoesToTheFieldsThatReferencedIt) {
  auto dc = NewController();
  int owner = dc->AddColumn("A", TcxStringValueType);
  dc->AddColumn("B", TcxStringValueType);
  dc->AddColumn("C", TcxStringValueType);
  dc->SetRecordCount(1);
  dc->SetValue(0, owner, "shared");
  TcxCustomDataField* a = dc->GetItemField(0);
  TcxCustomDataField* b = dc->GetItemField(1);
  TcxCustomDataField* c = dc->GetItemField(2);
  b->ChangeReferenceField(a);
  c->ChangeReferenceField(a);
  EXPECT_EQ(VarToStr(dc->GetValue(0, 1)), "shared");
  a->ChangeReferenceField(c);  // a cycle is ignored
  EXPECT_EQ(a->ReferenceField(), nullptr);
  c->ChangeValueTypeClass(TcxIntegerValueType);  // a referencing field keeps no type of its own
  EXPECT_EQ(c->GetStorageTypeClass(), TcxStringValueType);
  dc->RemoveItem(dc->Columns[0].get());
  EXPECT_EQ(dc->GetItemCount(), 2);
  EXPECT_EQ(b->ReferenceField(), nullptr);
  EXPECT_EQ(c->ReferenceField(), b);
  EXPECT_EQ(VarToStr(dc->GetValue(0, 0)), "shared");
  EXPECT_EQ(VarToStr(dc->GetValue(0, 1)), "shared");
}

// A data field freed on its own (not through RemoveItem) leaves every sorting, grouping and
// expansion list of the controller at once: the next rebuild sorts and groups by the fields
// that are left and keeps the groups expanded, and nothing reads the freed field.
TEST(TcxCustomDataField, AFreedFieldLeavesTheSortingAndGrouping) {
  // Grouped by 城市 (item 1), sorted by 年龄 (item 2) descending, every group expanded. The
  // items after the freed one move down by one. The edit moves record 2 (Zhao, Beijing, no
  // age) to Guangzhou, or gives it an age where 城市 went.
  struct {
    const char* Name;
    int Freed;
    int SortedItem;
    TcxDataSortOrder SortedOrder;
    int GroupedItem;  // -1: no grouping left
    int EditItem;
    Variant EditValue;
    const char* Rows;  // after the edit
  } cases[] = {
      {"the sorted item", 2, 1, soAscending, 1, 1, "Guangzhou", "g0+:0 0 3 g0+:2 2 5 g0+:1 1 4"},
      {"the grouped item", 1, 1, soDescending, -1, 1, 35, "4 2 0 3 1 5"},
      {"an item neither sorted nor grouped", 0, 1, soDescending, 0, 0, "Guangzhou", "g0+:0 0 3 g0+:5 5 2 g0+:4 4 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto dc = People();
    dc->Groups()->ChangeGroupIndex(1, 0);
    dc->ChangeSorting(2, soDescending);
    dc->ExpandAll();
    ASSERT_EQ(dc->Rows(), "g0+:0 0 3 2 g0+:5 5 g0+:4 4 1");
    TcxCustomDataField* freed = dc->GetItemField(c.Freed);
    delete freed;
    ASSERT_EQ(dc->GetItemCount(), 2);
    TcxCustomDataControllerInfo* info = dc->DataControllerInfo();
    TcxSortingFieldList* lists[] = {&info->SortingFieldList(), &info->GroupingFieldList(),
                                    &info->TotalSortingFieldList()};
    for (TcxSortingFieldList* list : lists)
      for (int i = 0; i < list->Count(); ++i) EXPECT_NE(list->GetEntry(i).Field, freed);
    for (int i = 0; i < info->ExpandingInfos().FieldCount(); ++i) EXPECT_NE(info->ExpandingInfos().GetField(i), freed);
    EXPECT_EQ(dc->GetItemSortOrder(c.SortedItem), c.SortedOrder);
    EXPECT_EQ(dc->Groups()->GetLevelCount(), c.GroupedItem == -1 ? 0 : 1);
    if (c.GroupedItem != -1) {
      EXPECT_EQ(dc->Groups()->GetItemGroupIndex(c.GroupedItem), 0);
    }

    dc->SetValue(2, c.EditItem, c.EditValue);
    EXPECT_EQ(dc->Rows(), c.Rows);
  }
}

// ---------------------------------------------------------------- sorting

TEST(TcxCustomDataControllerSorting, OrdersByFieldsWithStableTies) {
  struct {
    std::vector<std::pair<int, TcxDataSortOrder>> sorting;
    TcxDataControllerOptions options;
    const char* rows;
  } cases[] = {
      {{{2, soAscending}}, {}, "2 1 5 0 3 4"},   // Null first, equal ages by record index
      {{{2, soDescending}}, {}, "4 0 3 1 5 2"},  // Null last, ties still by record index
      {{{1, soAscending}, {2, soDescending}}, {}, "0 3 2 5 4 1"},
      {{{0, soAscending}}, {}, "4 3 0 2 1 5"},  // ordinal: upper case first
      {{{0, soAscending}}, {dcoCaseInsensitive}, "4 1 3 0 5 2"},
      {{{0, soDescending}}, {dcoCaseInsensitive}, "2 0 5 1 3 4"},
      {{{0, soAscending}}, {dcoAnsiSort}, "4 1 3 5 0 2"},
  };
  for (const auto& c : cases) {
    auto dc = People();
    dc->SetOptions(c.options);
    for (auto [item, order] : c.sorting) dc->ChangeSorting(item, order);
    EXPECT_EQ(dc->Rows(), c.rows);
  }
}

TEST(TcxCustomDataControllerSorting, ChangesInOneBatchSortOnce) {
  auto dc = People();
  int compares = 0;
  dc->OnCompare = [&](TcxCustomDataController*, int, int, int, const Variant& a, const Variant& b, int& r) {
    ++compares;
    r = cxVarCompare(a, b);
  };
  dc->StartLogging();
  int sortingEvents = 0;
  dc->OnSortingChanged = [&](TObject*) { ++sortingEvents; };
  dc->BeginUpdate();
  dc->ChangeSorting(1, soAscending);
  dc->ChangeSorting(2, soDescending);
  EXPECT_EQ(compares, 0);
  dc->EndUpdate();
  EXPECT_GT(compares, 0);
  EXPECT_EQ(sortingEvents, 1);
  EXPECT_EQ(dc->Rows(), "0 3 2 5 4 1");
  EXPECT_EQ(dc->GetItemSortOrder(2), soDescending);
  EXPECT_EQ(dc->GetItemSortingIndex(2), 1);
  dc->Log.clear();
  dc->ChangeSorting(2, soDescending);  // unchanged: nothing happens
  EXPECT_TRUE(dc->Log.empty());
  dc->ChangeSortIndex(2, 0);
  EXPECT_EQ(dc->GetItemSortingIndex(2), 0);
  EXPECT_EQ(dc->Rows(), "4 0 3 5 1 2");  // age first, then city
  dc->ClearSorting(false);
  EXPECT_EQ(dc->Rows(), "0 1 2 3 4 5");
  EXPECT_EQ(sortingEvents, 3);
}

TEST(TcxCustomDataControllerSorting, SortsByDisplayTextWhenTheItemAsks) {
  auto dc = NewController();
  dc->AddColumn("数", TcxIntegerValueType);
  dc->Fill({{9}, {10}, {100}, {2}});
  dc->ChangeSorting(0, soAscending);
  EXPECT_EQ(dc->Column(0), "2,9,10,100");
  dc->Columns[0]->SortByDisplayText = true;
  dc->Refresh();
  dc->ChangeSorting(0, soDescending);
  dc->ChangeSorting(0, soAscending);
  EXPECT_EQ(dc->Column(0), "10,100,2,9");
}

TEST(TcxCustomDataControllerSorting, LargeListsSortCorrectly) {
  auto dc = NewController();
  dc->AddColumn("n", TcxIntegerValueType);
  const int n = 5000;
  dc->SetRecordCount(n);
  dc->BeginUpdate();
  for (int i = 0; i < n; ++i) dc->SetValue(i, 0, (i * 7919) % 1000);
  dc->EndUpdate();
  dc->ChangeSorting(0, soDescending);
  for (int row = 1; row < n; ++row) {
    int a = dc->GetRowInfo(row - 1).RecordIndex, b = dc->GetRowInfo(row).RecordIndex;
    int va = dc->GetValue(a, 0).AsInteger(), vb = dc->GetValue(b, 0).AsInteger();
    ASSERT_TRUE(va > vb || (va == vb && a < b)) << row;
  }
}

// Every stored kind of value sorts as the store compares two records: records that were
// never written first, then Nulls, then the values; equal values in record order; each
// later field deciding between records equal in the ones before. Values of every width,
// texts of every length, and the largest 64-bit numbers keep their order.
TEST(TcxCustomDataControllerSorting, EveryStoredKindSortsAsItsRecordsCompare) {
  const Variant Unwritten = Variant();  // the record of this row keeps no buffer
  struct Case {
    TcxValueTypeClass Type;
    std::vector<Variant> Values;
  } Cases[] = {
      {TcxIntegerValueType, {5, Null(), -7, 2147483647, Unwritten, 5, -2147483647 - 1, 0}},
      {TcxSmallintValueType, {short(-3), short(32767), Null(), short(-32768), short(-3)}},
      {TcxWordValueType, {65535, 0, Null(), 40000, 0}},
      {TcxBooleanValueType, {true, false, Null(), true, Unwritten}},
      {TcxLargeIntValueType, {Int64(1) << 40, (Int64(1) << 40) + 1, -(Int64(1) << 62), Null(), Int64(5)}},
      {TcxCurrencyValueType, {Currency::FromScaled(15), Currency::FromScaled(-15), Null(), Currency::FromScaled(15)}},
      {TcxFloatValueType, {2.5, -0.0, 0.0, Null(), -1e300, 1e-300, 2.5}},
      {TcxDateTimeValueType, {VarFromDateTime(37683.5), VarFromDateTime(-2.25), Null(), VarFromDateTime(0)}},
      {TcxStringValueType, {"客户12", "客户2", "", Null(), "客户12", "Zebra", "apple", Unwritten, String(40, 'x')}},
      // Texts that differ only after their first sixteen bytes, or in their length there.
      {TcxStringValueType,
       {"abcdefghijklmnopq", "abcdefghijklmnop", "abcdefghijklmnopr", "abcdefghijklmnopq", "abcdefghijklmno",
        String("a\0b", 3), String("a", 1), String("a\0", 2), "abcdefghijklmnop" + String(1, '\0'),
        "abcdefghijklmnopqrstuvwxyz1", "abcdefghijklmnopqrstuvwxyz0", "\xE6\x97\x85\xE8\xA1\x8C\xE7\xA4\xBE\xE5\x9B\xA2"}},
      {TcxWideStringValueType, {"b", "a", Null(), "ab", "b"}},
  };
  for (const Case& C : Cases) {
    for (TcxDataSortOrder Order : {soAscending, soDescending}) {
      auto dc = NewController();
      dc->AddColumn("v", C.Type);
      dc->AddColumn("n", TcxIntegerValueType);
      const int N = int(C.Values.size());
      dc->BeginUpdate();
      dc->SetRecordCount(N);
      for (int r = 0; r < N; ++r) {
        if (C.Values[r].IsEmpty()) continue;
        dc->SetValue(r, 0, C.Values[r]);
        dc->SetValue(r, 1, (r * 5) % 3);
      }
      dc->EndUpdate();
      dc->ChangeSorting(0, Order);
      dc->ChangeSorting(1, soDescending);
      TcxDataStorage* Store = dc->DataStorage();
      TcxValueDef* First = dc->GetItemField(0)->GetStorageDef();
      TcxValueDef* Second = dc->GetItemField(1)->GetStorageDef();
      ASSERT_EQ(dc->GetRowCount(), N);
      std::vector<bool> Seen(size_t(N), false);
      for (int Row = 0; Row < N; ++Row) {
        const int B = dc->GetRowInfo(Row).RecordIndex;
        ASSERT_FALSE(Seen[size_t(B)]);
        Seen[size_t(B)] = true;
        if (Row == 0) continue;
        const int A = dc->GetRowInfo(Row - 1).RecordIndex;
        int Cmp = Store->CompareRecords(A, B, First) * (Order == soDescending ? -1 : 1);
        if (Cmp == 0) Cmp = -Store->CompareRecords(A, B, Second);
        EXPECT_TRUE(Cmp < 0 || (Cmp == 0 && A < B))
            << C.Type->ClassName() << " order " << Order << " rows " << Row - 1 << " and " << Row;
      }
    }
  }
}

// A number that is no number has no place in an order: a field holding one still sorts,
// keeping every record once.
TEST(TcxCustomDataControllerSorting, ANotANumberValueStillSortsEveryRecordOnce) {
  auto dc = NewController();
  dc->AddColumn("x", TcxFloatValueType);
  dc->Fill({{3.0}, {std::numeric_limits<double>::quiet_NaN()}, {1.0}, {Null()}, {2.0}});
  dc->ChangeSorting(0, soAscending);
  std::vector<int> Records;
  for (int Row = 0; Row < dc->GetRowCount(); ++Row) Records.push_back(dc->GetRowInfo(Row).RecordIndex);
  std::sort(Records.begin(), Records.end());
  EXPECT_EQ(Records, (std::vector<int>{0, 1, 2, 3, 4}));
}

// ---------------------------------------------------------------- grouping

TEST(TcxCustomDataControllerGroups, GroupsExpandAndCollapse) {
  auto dc = People();
  dc->Groups()->ChangeGroupIndex(1, 0);
  EXPECT_EQ(dc->Groups()->GetLevelCount(), 1);
  EXPECT_EQ(dc->Rows(), "g0:0 g0:5 g0:1");  // Beijing, Guangzhou, Shanghai
  dc->Groups()->ChangeExpanding(0, true, false);
  EXPECT_EQ(dc->Rows(), "g0+:0 0 2 3 g0:5 g0:1");
  EXPECT_EQ(dc->GetRowCount(), 6);
  EXPECT_EQ(dc->Groups()->GetChildCount(dc->Groups()->GetGroupIndexByRowIndex(0)), 3);
  std::vector<int> records;
  dc->Groups()->LoadRecordIndexesByRowIndex(records, 5);
  EXPECT_EQ(records, std::vector<int>({1, 4}));
  dc->ExpandAll();
  EXPECT_EQ(dc->Rows(), "g0+:0 0 2 3 g0+:5 5 g0+:1 1 4");
  dc->ChangeSorting(1, soDescending);  // groups follow the grouping field's sort order
  EXPECT_EQ(dc->Rows(), "g0+:1 1 4 g0+:5 5 g0+:0 0 2 3");
  dc->ClearSorting(false);
  EXPECT_EQ(dc->GetItemSortOrder(1), soAscending);
  EXPECT_EQ(dc->Rows(), "g0+:0 0 2 3 g0+:5 5 g0+:1 1 4");
  dc->Groups()->ChangeGroupIndex(1, -1);
  EXPECT_EQ(dc->Rows(), "0 1 2 3 4 5");
}

// Asking for a level past the last one moves a grouping item only as far as the last
// level; when that is where it stands nothing changes, and nothing is reported then or later.
TEST(TcxCustomDataControllerGroups, ALevelPastTheLastOneThatMovesNothingChangesNothing) {
  auto dc = People();
  dc->SetOptions(dc->Options() + TcxDataControllerOptions{dcoFocusTopRowAfterSorting});
  int groupingEvents = 0;
  dc->OnGroupingChanged = [&](TObject*) { ++groupingEvents; };
  dc->Groups()->ChangeGroupIndex(1, 0);
  ASSERT_EQ(groupingEvents, 1);
  dc->ExpandAll();
  dc->ChangeFocusedRowIndex(2);
  dc->Groups()->ChangeGroupIndex(1, 3);  // the only level is 0: it stays there
  EXPECT_EQ(dc->Groups()->GetItemGroupIndex(1), 0);
  EXPECT_EQ(groupingEvents, 1);
  dc->SetValue(0, 2, 31);  // a data change is no grouping change
  EXPECT_EQ(groupingEvents, 1);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 2);
  // An item not grouped yet joins at the end.
  dc->Groups()->ChangeGroupIndex(0, 5);
  EXPECT_EQ(dc->Groups()->GetItemGroupIndex(0), 1);
  EXPECT_EQ(groupingEvents, 2);
}

TEST(TcxCustomDataControllerGroups, NestedLevelsCollapseWithFocus) {
  auto dc = People();
  dc->Groups()->ChangeGroupIndex(1, 0);
  dc->Groups()->ChangeGroupIndex(2, 1);
  dc->ExpandAll();
  EXPECT_EQ(dc->Rows(), "g0+:2 g1+:2 2 g1+:0 0 3 g0+:5 g1+:5 5 g0+:1 g1+:1 1 g1+:4 4");
  ASSERT_TRUE(dc->ChangeFocusedRecordIndex(3));
  EXPECT_EQ(dc->GetFocusedRowIndex(), 5);
  // Collapsing the inner group moves the focus to its row, the outer group to the outer row.
  dc->Groups()->ChangeExpanding(3, false, false);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 3);
  dc->Groups()->ChangeExpanding(0, false, true);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 0);
  EXPECT_EQ(dc->Rows(), "g0:2 g0+:5 g1+:5 5 g0+:1 g1+:1 1 g1+:4 4");
  dc->Groups()->ChangeExpanding(0, true, false);
  EXPECT_EQ(dc->Rows(), "g0+:2 g1:2 g1:0 g0+:5 g1+:5 5 g0+:1 g1+:1 1 g1+:4 4");
}

TEST(TcxCustomDataControllerGroups, ExpansionSurvivesDataChanges) {
  auto dc = People();
  dc->Groups()->ChangeGroupIndex(1, 0);
  dc->Groups()->ChangeExpanding(1, true, false);  // Guangzhou
  EXPECT_EQ(dc->Rows(), "g0:0 g0+:5 5 g0:1");
  dc->SetValue(4, 0, "Zhou");  // a data change rebuilds the groups
  EXPECT_EQ(dc->Rows(), "g0:0 g0+:5 5 g0:1");
  dc->AppendRecord();
  dc->SetValue(6, 1, "Dalian");
  EXPECT_EQ(dc->Rows(), "g0:0 g0:6 g0+:5 5 g0:1");
  // Without the option every rebuild starts collapsed.
  dc->SetOptions(dc->Options() - TcxDataControllerOptions{dcoSaveExpanding});
  dc->SetValue(4, 0, "Zhu");
  EXPECT_EQ(dc->Rows(), "g0:0 g0:6 g0:5 g0:1");
  // Groups that are always expanded ignore collapse requests.
  dc->SetOptions(dc->Options() + TcxDataControllerOptions{dcoGroupsAlwaysExpanded});
  EXPECT_EQ(dc->Rows(), "g0+:0 0 2 3 g0+:6 6 g0+:5 5 g0+:1 1 4");
  dc->Groups()->ChangeExpanding(0, false, false);
  EXPECT_EQ(dc->GetRowCount(), 11);
}

TEST(TcxDataGroups, ThreeLevelRangesStayInsideTheirParent) {
  auto dc = NewController();
  dc->AddColumn("a", TcxStringValueType);
  dc->AddColumn("b", TcxStringValueType);
  dc->AddColumn("c", TcxStringValueType);
  dc->Fill({{"A", "x", "1"}, {"A", "x", "2"}, {"B", "y", "1"}, {"B", "y", "2"}});
  dc->Groups()->ChangeGroupIndex(0, 0);
  dc->Groups()->ChangeGroupIndex(1, 1);
  dc->Groups()->ChangeGroupIndex(2, 2);
  // Groups in pre-order: A, A/x, A/x/1, A/x/2, B, B/y, B/y/1, B/y/2. A group above the
  // innermost level ends at its own last descendant, never in the next top-level group.
  TcxDataGroups& groups = dc->DataControllerInfo()->DataGroups();
  ASSERT_EQ(groups.GetGroupCount(), 8);
  const int last[] = {3, 3, 0, 1, 7, 7, 2, 3};
  for (int g = 0; g < 8; ++g) EXPECT_EQ(groups.GetGroup(g)->LastRecordListIndex, last[g]) << "group " << g;

  // A collapsed middle group must not hide the next top-level group from the saved expansion.
  dc->Groups()->ChangeExpanding(0, true, false);  // A
  EXPECT_EQ(dc->Rows(), "g0+:0 g1:0 g0:2");
  dc->Groups()->ChangeExpanding(2, true, false);  // B
  EXPECT_EQ(dc->Rows(), "g0+:0 g1:0 g0+:2 g1:2");
  dc->SetValue(3, 2, "3");  // a data change rebuilds the groups
  EXPECT_EQ(dc->Rows(), "g0+:0 g1:0 g0+:2 g1:2");
}

TEST(TcxCustomDataControllerGroups, CaseInsensitiveValuesShareAGroup) {
  auto dc = People();
  dc->SetOptions(dc->Options() + TcxDataControllerOptions{dcoCaseInsensitive});
  dc->Groups()->ChangeGroupIndex(0, 0);
  EXPECT_EQ(dc->Rows(), "g0:4 g0:1 g0:0 g0:2");  // chen, li+Li, wang+Wang, zhao
  EXPECT_EQ(dc->Groups()->GetChildCount(dc->Groups()->GetGroupIndexByRowIndex(1)), 2);
}

TEST(TcxDataGroups, RowModelOfOneLevel) {
  auto dc = NewController();
  dc->AddColumn("k", TcxStringValueType);
  dc->Fill({{"A"}, {"A"}, {"B"}});
  dc->Groups()->ChangeGroupIndex(0, 0);
  EXPECT_EQ(dc->GetRowCount(), 2);
  dc->Groups()->ChangeExpanding(0, true, false);
  EXPECT_EQ(dc->Rows(), "g0+:0 0 1 g0:2");
  EXPECT_EQ(dc->GetRowCount(), 4);
  TcxDataGroups& groups = dc->DataControllerInfo()->DataGroups();
  EXPECT_EQ(groups.GetGroup(1)->RowIndex, 3);
  EXPECT_EQ(groups.GetChildRecordListIndex(0, 1), 1);
  EXPECT_EQ(groups.GetChildRecordListIndex(0, 2), -1);
  EXPECT_EQ(groups.GetChildGroupIndex(-1, 1), 1);
  EXPECT_EQ(groups.GetTopLevelCount(), 2);
}

}  // namespace

namespace {

TEST(TcxCustomDataControllerSorting, FilteredEditedRecordStaysUntilPosted) {
  auto dc = People();
  dc->Filter()->AddItem(nullptr, dc->Columns[2].get(), fokEqual, 30, "30");
  dc->Filter()->SetActive(true);
  EXPECT_EQ(dc->Rows(), "0 3");
  dc->ChangeFocusedRowIndex(0);
  dc->SetEditValue(2, 31, evsValue);
  dc->Refresh();
  EXPECT_EQ(dc->Rows(), "0 3");  // no longer matches, but it is being edited
  dc->Post();
  EXPECT_EQ(dc->Rows(), "3");
}

TEST(TcxCustomDataControllerSorting, FocusTopRowAfterSorting) {
  auto dc = People();
  dc->SetOptions(dc->Options() + TcxDataControllerOptions{dcoFocusTopRowAfterSorting});
  dc->SetMultiSelect(true);
  dc->ChangeFocusedRowIndex(4);
  dc->ChangeRowSelection(2, true);
  dc->ChangeSorting(2, soAscending);
  EXPECT_EQ(dc->GetFocusedRowIndex(), 0);
  EXPECT_EQ(dc->GetSelectedCount(), 0);
  dc->ChangeFocusedRowIndex(3);
  dc->SetValue(0, 0, "Wu");  // a data change is no sorting change
  EXPECT_EQ(dc->GetFocusedRowIndex(), 3);
}

// Sequences of the operations a grid runs (grouping, sorting, expanding, focusing,
// selecting, filtering, editing, inserting, posting, cancelling, deleting, resizing), drawn
// from fixed seeds: after each one every row shows a record that exists, each listed record
// once, and the focus and the selection stand on rows. Moving the focus inside a rebuild
// posts an untouched new record away, so the rebuild must see the records that are left.
TEST(TcxCustomDataController, OperationSequencesKeepTheRowsOnExistingRecords) {
  const char* const cities[] = {"A", "B", "C"};
  const char* const kinds[] = {"x", "y"};
  for (unsigned seed = 1; seed <= 400; ++seed) {
    std::mt19937 rng(seed);
    auto dc = NewController();
    dc->AddColumn("city", TcxStringValueType);
    dc->AddColumn("kind", TcxStringValueType);
    dc->AddColumn("n", TcxIntegerValueType);
    std::vector<std::vector<Variant>> rows;
    for (int i = 0; i < 12; ++i) rows.push_back({cities[rng() % 3], kinds[rng() % 2], int(rng() % 10)});
    dc->Fill(rows);
    dc->SetMultiSelect(seed % 2 == 0);
    if (seed % 3 == 0) dc->SetOptions(dc->Options() + TcxDataControllerOptions{dcoFocusTopRowAfterSorting});
    TcxDataSummaryItem* sum = dc->Summary()->DefaultGroupSummaryItems()->Add();
    sum->SetItemLink(dc->Columns[2].get());
    sum->SetKind(skSum);
    String trace;
    for (int step = 0; step < 300; ++step) {
      const int op = int(rng() % 16);
      const int count = dc->GetRowCount();
      const int row = count ? int(rng() % unsigned(count)) : 0;
      const unsigned p1 = rng(), p2 = rng(), p3 = rng();
      trace += " " + std::to_string(op) + "/" + std::to_string(row);
      try {
        switch (op) {
          case 0: dc->Groups()->ChangeGroupIndex(int(p1 % 2), int(p2 % 3) - 1); break;
          case 1: dc->ChangeSorting(int(p1 % 3), TcxDataSortOrder(p2 % 3)); break;
          case 2: if (count) dc->ChangeFocusedRowIndex(row); break;
          case 3:
            if (count) {
              TcxRowInfo info = dc->GetRowInfo(row);
              if (info.Level < dc->Groups()->GetLevelCount()) dc->Groups()->ChangeExpanding(row, !info.Expanded, p3 % 2);
            }
            break;
          case 4: if (count) dc->ChangeRowSelection(row, p3 % 2); break;
          case 5: dc->DeleteFocused(); break;
          case 6: dc->Append(); if (p3 % 2) dc->SetEditValue(2, int(p1 % 10), evsValue); break;
          case 7: dc->Post(); break;
          case 8: dc->Cancel(); break;
          case 9: dc->Edit(); dc->SetEditValue(0, cities[p1 % 3], evsValue); break;
          case 10:
            dc->Filter()->Clear();
            if (p3 % 2) dc->Filter()->AddItem(nullptr, dc->Columns[0].get(), fokNotEqual, cities[p1 % 3], "");
            dc->Filter()->SetActive(p2 % 2);
            break;
          case 11: dc->DeleteSelection(); break;
          case 12: dc->Insert(); break;
          case 13: dc->SelectAll(); break;
          case 14: dc->SetRecordCount(dc->GetRecordCount() + int(p1 % 3) - 1); break;
          case 15: dc->Groups()->ChangeGroupIndex(int(p1 % 2), 0); dc->ExpandAll(); break;
        }
      } catch (const EcxInvalidDataControllerOperation&) {
        // an index the operation refuses
      }
      const String where = "seed " + std::to_string(seed) + ", operations" + trace;
      const int n = dc->GetRowCount();
      for (int r = 0; r < n; ++r) {
        const int record = dc->GetRowInfo(r).RecordIndex;
        ASSERT_TRUE((record >= 0 && record < dc->GetRecordCount()) || dc->IsNewItemRecord(record)) << where;
      }
      std::vector<int> listed;
      for (int p = 0; p < dc->GetFilteredRecordCount(); ++p) listed.push_back(dc->GetFilteredRecordIndex(p));
      std::sort(listed.begin(), listed.end());
      ASSERT_TRUE(std::adjacent_find(listed.begin(), listed.end()) == listed.end()) << where;
      ASSERT_TRUE(listed.empty() || (listed.front() >= 0 && listed.back() < dc->GetRecordCount())) << where;
      ASSERT_TRUE(dc->GetFocusedRowIndex() >= -1 && dc->GetFocusedRowIndex() < n) << where;
      for (int i = 0; i < dc->GetSelectedCount(); ++i) ASSERT_LT(dc->GetSelectedRowIndex(i), n) << where;
      for (int r = 0; r < n; ++r) dc->Summary()->GetGroupRowSummaryText(r);
    }
  }
}

}  // namespace
