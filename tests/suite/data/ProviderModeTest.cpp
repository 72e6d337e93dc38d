// Provider mode: a program's own record source attached to the controller's provider.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "tests/suite/data/ControllerFixture.h"

using namespace cxtest;

namespace {

// Rows kept by handle; the store holds only the handles.
class TMemorySource : public TcxExternalRecordSource {
public:
  std::map<TcxDataRecordHandle, std::vector<Variant>> Rows;
  std::vector<TcxDataRecordHandle> Order;
  TcxDataRecordHandle Next = 1;
  int DetailAsks = 0;
  bool Keyed = false;

  TcxDataRecordHandle Add(std::vector<Variant> values) {
    TcxDataRecordHandle h = Next++;
    Rows[h] = std::move(values);
    Order.push_back(h);
    return h;
  }
  TcxDataRecordHandle AppendRecord() override { return Add({Null(), Null()}); }
  void DeleteRecord(TcxDataRecordHandle h) override {
    Rows.erase(h);
    Order.erase(std::find(Order.begin(), Order.end(), h));
    Provider()->DataChanged(dcTotal, -1, -1);
  }
  Variant GetValue(TcxDataRecordHandle h, TcxDataItemHandle item) override { return Rows.at(h).at(size_t(item)); }
  void SetValue(TcxDataRecordHandle h, TcxDataItemHandle item, const Variant& v) override {
    Rows.at(h).at(size_t(item)) = v;
  }
  Variant GetRecordKey(TcxDataRecordHandle h) override { return Rows.at(h).at(0); }
  bool IsKeyed() override { return Keyed; }
  void LoadRecords() override {
    for (TcxDataRecordHandle h : Order) AddRecordHandle(h);
  }
  void SetRecordCount(int ACount) override {
    while (int(Order.size()) > ACount) {
      Rows.erase(Order.back());
      Order.pop_back();
    }
    while (int(Order.size()) < ACount) AppendRecord();
    Provider()->DataChanged(dcTotal, -1, -1);
  }
  bool GetDetailHasChildren(int, int) override {
    ++DetailAsks;
    return true;
  }
};

std::unique_ptr<TTestDataController> Attached(TMemorySource& source) {
  auto dc = NewController();
  dc->AddColumn("id", TcxIntegerValueType);
  dc->AddColumn("name", TcxStringValueType);
  source.Add({3, "c"});
  source.Add({1, "a"});
  source.Add({2, "b"});
  dc->SetExternalRecordSource(&source);
  return dc;
}

TEST(TcxCustomDataProvider, ExternalSourceSuppliesTheRecords) {
  TMemorySource source;
  auto dc = Attached(source);
  EXPECT_TRUE(dc->IsProviderMode());
  ASSERT_NE(dc->HandleField(), nullptr);
  EXPECT_EQ(dc->GetRecordCount(), 3);
  EXPECT_EQ(VarToStr(dc->GetValue(0, 1)), "c");
  EXPECT_EQ(dc->GetDisplayText(1, 1), "a");
  dc->ChangeSorting(0, soAscending);
  EXPECT_EQ(dc->Column(1), "a,b,c");
  dc->SetValue(0, 1, "z");
  EXPECT_EQ(VarToStr(source.Rows[1][1]), "z");
  // Deleting goes to the source, which reports the change.
  dc->ChangeFocusedRowIndex(0);  // record 1 ("a")
  dc->DeleteFocused();
  EXPECT_EQ(source.Rows.size(), 2u);
  EXPECT_EQ(dc->GetRecordCount(), 2);
  EXPECT_EQ(dc->Column(1), "b,z");
  dc->SetRecordCount(4);
  EXPECT_EQ(dc->GetRecordCount(), 4);
  // Detaching returns to the controller's own store.
  dc->SetExternalRecordSource(nullptr);
  EXPECT_FALSE(dc->IsProviderMode());
  EXPECT_EQ(dc->HandleField(), nullptr);
  EXPECT_EQ(dc->GetRecordCount(), 0);
}

TEST(TcxCustomDataProvider, EditsInProviderModeWriteThrough) {
  TMemorySource source;
  auto dc = Attached(source);
  dc->ChangeFocusedRowIndex(2);
  ASSERT_TRUE(dc->SetEditValue(1, "bb", evsValue));
  dc->Post();
  EXPECT_EQ(VarToStr(source.Rows[3][1]), "bb");
  dc->Append();
  dc->SetEditValue(0, 9, evsValue);
  dc->Post();
  EXPECT_EQ(source.Rows.size(), 4u);
  EXPECT_EQ(source.Rows[4][0].AsInteger(), 9);
}

// A record appended or inserted in provider mode is told to the controller's client as a
// new record, and the client finds it among the rows when it is told: a grid shows and
// focuses the row the user is to fill in.
TEST(TcxCustomDataProvider, AppendsAndInsertsAreToldAsNewRecords) {
  struct {
    const char* Name;
    std::function<int(TTestDataController&)> Add;  // answers the new record
    bool Edits;                                      // the record is made to be filled in
  } cases[] = {
      {"AppendRecord", [](TTestDataController& dc) { return dc.AppendRecord(); }, false},
      {"InsertRecord before the first", [](TTestDataController& dc) { return dc.InsertRecord(0); }, false},
      {"InsertRecord at the end", [](TTestDataController& dc) { return dc.InsertRecord(dc.GetRecordCount()); }, false},
      {"Append",
       [](TTestDataController& dc) {
         dc.Append();
         return dc.GetEditingRecordIndex();
       },
       true},
      {"Insert on the second row",
       [](TTestDataController& dc) {
         dc.ChangeFocusedRowIndex(1);
         dc.Insert();
         return dc.GetEditingRecordIndex();
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemorySource source;
    auto dc = Attached(source);
    ASSERT_EQ(dc->GetRowCount(), 3);
    // What a grid reads when it is told of the change: the rows and their records.
    std::vector<std::vector<int>> toldNew;
    dc->OnUpdateControl = [&](TcxUpdateControlInfo* AInfo) {
      auto* d = dynamic_cast<TcxDataChangedInfo*>(AInfo);
      if (!d || d->Kind != dcNewRecord) return;
      std::vector<int> records;
      for (int row = 0; row < dc->GetRowCount(); ++row) records.push_back(dc->GetRowInfo(row).RecordIndex);
      toldNew.push_back(records);
    };
    const int added = c.Add(*dc);
    EXPECT_EQ(source.Rows.size(), 4u);
    EXPECT_EQ(toldNew.size(), 1u);
    if (toldNew.empty()) continue;
    EXPECT_EQ(toldNew[0].size(), 4u);
    EXPECT_NE(std::find(toldNew[0].begin(), toldNew[0].end(), added), toldNew[0].end())
        << "record " << added << " is no row when the grid is told";
    EXPECT_NE(dc->GetRowIndexByRecordIndex(added, false), -1);
    if (c.Edits) {
      EXPECT_EQ(dc->GetFocusedRecordIndex(), added);
    }
  }
}

TEST(TcxCustomDataProvider, DetailHasChildrenIsAskedOncePerRecord) {
  TMemorySource source;
  auto dc = Attached(source);
  TObject level;
  dc->GetRelations()->Add(&level);
  auto pattern = NewController();
  pattern->SetMasterMode(dc->GetRelations()->GetRelation(0), true);
  EXPECT_TRUE(dc->GetDetailHasChildren(0, 0));
  EXPECT_TRUE(dc->GetDetailHasChildren(0, 0));
  EXPECT_EQ(source.DetailAsks, 1);
  dc->ResetDetailHasChildren();
  EXPECT_TRUE(dc->GetDetailHasChildren(0, 0));
  EXPECT_EQ(source.DetailAsks, 2);
}

TEST(TcxCustomDataProvider, KeyedSourceKeepsSelectionAcrossDeletion) {
  TMemorySource source;
  source.Keyed = true;
  auto dc = Attached(source);
  dc->SetMultiSelect(true);
  dc->ChangeRowSelection(0, true);  // key 3
  dc->ChangeRowSelection(2, true);  // key 2
  dc->ChangeFocusedRowIndex(1);     // key 1
  dc->DeleteFocused();
  ASSERT_EQ(dc->GetSelectedCount(), 2);
  std::vector<int> keys;
  for (int i = 0; i < 2; ++i) keys.push_back(dc->GetValue(dc->GetRowInfo(dc->GetSelectedRowIndex(i)).RecordIndex, 0).AsInteger());
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, std::vector<int>({2, 3}));
}

}  // namespace

namespace {
// A source that hands its integer values out in their raw form, so that the controller
// compares them without variants, also against its own internal records (a locate's probe).
class TRawSource : public TMemorySource {
public:
  std::map<TcxDataRecordHandle, int32_t> Raw;
  bool CanCompareRawValues() override { return true; }
  bool GetRawValue(TcxDataRecordHandle h, TcxDataItemHandle item, const void*& ABuffer) override {
    const Variant& v = Rows.at(h).at(size_t(item));
    if (v.IsNull()) return false;
    Raw[h] = int32_t(v.AsInteger());
    ABuffer = &Raw[h];
    return true;
  }
};

TEST(TcxCustomDataProvider, RawComparisonsReadTheProbeOfALocate) {
  TRawSource source;
  auto dc = NewController();
  dc->AddColumn("id", TcxIntegerValueType);
  dc->AddColumn("group", TcxIntegerValueType);
  source.Add({3, 10});
  source.Add({1, 20});
  source.Add({2, 10});
  dc->SetExternalRecordSource(&source);
  struct {
    Variant key;
    int record;
  } cases[] = {{2, 2}, {3, 0}, {1, 1}, {9, -1}, {Null(), -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(VarToStr(c.key));
    TcxDataControllerKeyLocateObject locate(dc.get());
    locate.KeyFields.push_back(dc->GetItemField(0));
    TcxValueDefUnboundReader reader;
    reader.SetValue(dc->GetItemField(0)->GetStorageDef(), c.key);
    locate.ReadProbe(&reader);
    EXPECT_EQ(locate.FindRecordIndex(), c.record);
  }
  // The saved expansion is found again by group locates after a data change.
  dc->Groups()->ChangeGroupIndex(1, 0);
  dc->ExpandAll();
  EXPECT_EQ(dc->Rows(), "g0+:0 0 2 g0+:1 1");
  dc->SetValue(0, 0, 7);
  EXPECT_EQ(dc->Rows(), "g0+:0 0 2 g0+:1 1");
}

}  // namespace
