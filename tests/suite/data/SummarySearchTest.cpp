// Footer and group summaries, incremental search, incremental filter, locating records,
// master-detail relations and the plain controller.
#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "suite/data/cxDataTypeInfo.h"
#include "tests/suite/data/ControllerFixture.h"

using namespace cxtest;

namespace {

// Builds one row per value, with the same text "x" in the second column, so grouping by that
// column puts every row into a single group. An empty list gives a controller without records.
std::unique_ptr<TTestDataController> Values(std::initializer_list<Variant> values) {
  auto dc = NewController();
  dc->AddColumn("v", TcxFloatValueType);
  dc->AddColumn("g", TcxStringValueType);
  std::vector<std::vector<Variant>> rows;
  for (const Variant& v : values) rows.push_back({v, "x"});
  dc->Fill(rows);
  return dc;
}

// Clears the footer items first, so the new item is at index 0, where the value is read. Pointers
// to earlier footer items must not be used after this call. The options are replaced as a whole,
// not added to.
Variant Footer(TTestDataController& dc, TcxSummaryKind kind, TcxSummaryOptions options) {
  dc.Summary()->FooterSummaryItems()->Clear();
  TcxDataSummaryItem* item = dc.Summary()->FooterSummaryItems()->Add();
  item->SetItemLink(dc.Columns[0].get());
  item->SetKind(kind);
  dc.Summary()->SetOptions(options);
  return dc.Summary()->GetFooterSummaryValue(0);
}

TEST(TcxDataSummary, FooterKindsAndNulls) {
  // Without soNullIgnore a null counts as a record: the average of 10, null and 20 is 30 / 3 = 10,
  // and with the option it is 30 / 2 = 15. The minimum passes over nulls even without the option,
  // so null, 7, 3 gives 3 and not null. With no records a sum is null but a count is 0.
  struct {
    std::initializer_list<Variant> values;
    TcxSummaryKind kind;
    TcxSummaryOptions options;
    const char* expected;  // "null" for Null
  } cases[] = {
      {{10, Null(), 20}, skAverage, {}, "10"},
      {{10, Null(), 20}, skAverage, {soNullIgnore}, "15"},
      {{1, Null(), 3, Null(), 5}, skCount, {}, "5"},
      {{1, Null(), 3, Null(), 5}, skCount, {soNullIgnore}, "3"},
      {{Null(), 7, 3}, skMin, {}, "3"},
      {{Null(), 7, 3}, skMax, {}, "7"},
      {{Null(), Null()}, skMin, {}, "null"},
      {{Null(), 2, 3}, skSum, {}, "5"},
      {{}, skSum, {}, "null"},
      {{}, skCount, {}, "0"},
      {{1, 2}, skNone, {}, "null"},
  };
  for (const auto& c : cases) {
    auto dc = Values(c.values);
    Variant v = Footer(*dc, c.kind, c.options);
    // Both sides are compared as text, so one table can hold numbers and the word for a null
    // result.
    EXPECT_EQ(v.IsNull() ? String("null") : VarToStr(v), c.expected) << int(c.kind);
  }
}

// A date value shows the parts it has: both, only the time, or (no time part, also on the
// first day of the calendar) the date.
TEST(TcxDataSummary, DateTextsShowThePartsTheValueHas) {
  struct {
    double value;
    // The expected text is built with the same conversion functions the summary is to agree with,
    // so the cases hold under whatever date and time formats are set.
    String expected;
  } cases[] = {
      {45000.5, "MAX=" + DateTimeToStr(45000.5)},
      {0.25, "MAX=" + TimeToStr(0.25)},
      {45000, "MAX=" + DateToStr(45000)},
      {0, "MAX=" + DateToStr(0)},
  };
  for (const auto& c : cases) {
    auto dc = NewController();
    dc->AddColumn("day", TcxDateTimeValueType);
    dc->Fill({{Variant::FromDateTime(c.value)}});
    TcxDataSummaryItem* item = dc->Summary()->FooterSummaryItems()->Add();
    item->SetItemLink(dc->Columns[0].get());
    item->SetKind(skMax);
    EXPECT_EQ(dc->Summary()->GetFooterSummaryText(0), c.expected) << c.value;
  }
}

// The smallest or largest name of a text column is a text, not a number: it is shown as it
// is, in the footer and in the group row, instead of failing the painting of the view. A
// text that reads as a number still takes the number format.
TEST(TcxDataSummary, TextValuesShowAsTheirText) {
  auto dc = NewController();
  dc->AddColumn("name", TcxStringValueType);
  dc->AddColumn("group", TcxStringValueType);
  dc->Fill({{Variant("王五"), Variant("g")}, {Variant("李四"), Variant("g")}, {Variant("12"), Variant("h")}});
  TcxDataSummaryItem* footer = dc->Summary()->FooterSummaryItems()->Add();
  footer->SetItemLink(dc->Columns[0].get());
  // 王 sorts after 李 and after the digits, so the footer maximum is 王五, while the minimum within
  // group g is 李四. Neither text carries the MAX= or MIN= caption that a number gets.
  footer->SetKind(skMax);
  TcxDataSummaryItem* group = dc->Summary()->DefaultGroupSummaryItems()->Add();
  group->SetItemLink(dc->Columns[0].get());
  group->SetKind(skMin);
  // Grouping by the second column gives the collapsed rows g and h in that order, so row 0 is g
  // with two names and row 1 is h, whose only value "12" reads as a number and shows as MIN=12.00.
  dc->Groups()->ChangeGroupIndex(1, 0);
  EXPECT_EQ(dc->Summary()->GetFooterSummaryText(0), "王五");
  EXPECT_EQ(dc->Summary()->GetGroupRowSummaryText(0), "(李四)");
  EXPECT_EQ(dc->Summary()->GetGroupRowSummaryText(1), "(MIN=12.00)");
}

TEST(TcxDataSummary, FollowsFiltersSelectionAndChanges) {
  auto dc = Values({1, 2, 3, 4});
  // The sum starts at 1 + 2 + 3 + 4 = 10. Raising the first value to 11 makes it 20, and the
  // filter for values above 2.5 then drops the 2, which leaves 11 + 3 + 4 = 18. No call asks for a
  // recalculation in between.
  Footer(*dc, skSum, {});
  EXPECT_EQ(dc->Summary()->GetFooterSummaryValue(0).AsDouble(), 10);
  dc->SetValue(0, 0, 11);
  EXPECT_EQ(dc->Summary()->GetFooterSummaryValue(0).AsDouble(), 20);
  dc->Filter()->AddItem(nullptr, dc->Columns[0].get(), fokGreater, 2.5, "");
  dc->Filter()->SetActive(true);
  EXPECT_EQ(dc->Summary()->GetFooterSummaryValue(0).AsDouble(), 18);
  dc->Filter()->SetActive(false);
  dc->SetMultiSelect(true);
  dc->Summary()->SetOptions({soSelectedRecords});
  // With soSelectedRecords and nothing selected, the sum is null and not 0, as for a controller
  // without records. Selecting rows 1 and 3 then gives 2 + 4 = 6.
  EXPECT_TRUE(dc->Summary()->GetFooterSummaryValue(0).IsNull());
  dc->ChangeRowSelection(1, true);
  dc->ChangeRowSelection(3, true);
  EXPECT_EQ(dc->Summary()->GetFooterSummaryValue(0).AsDouble(), 6);
  int after = 0;
  // The handler is set after the selection is made, so the counter sees just the one value change
  // below. That change must recalculate the summaries once, not several times.
  dc->Summary()->OnAfterSummary = [&](TcxDataSummary*) { ++after; };
  dc->SetValue(1, 0, 5);
  EXPECT_EQ(after, 1);
}

TEST(TcxDataSummary, GroupValuesAndTexts) {
  auto dc = NewController();
  dc->AddColumn("city", TcxStringValueType);
  dc->AddColumn("amount", TcxCurrencyValueType);
  dc->AddColumn("day", TcxDateTimeValueType);
  dc->Fill({{"B", Currency::FromInt(5), Variant::FromDateTime(45000)},
            {"A", Currency::FromInt(2), Variant::FromDateTime(45010)},
            {"B", Currency::FromInt(7), Variant::FromDateTime(45004)}});
  // FormatSettings is shared by the whole program. The copy is put back in the last line of this
  // test, otherwise later tests would format currency with the settings made here.
  TFormatSettings saved = FormatSettings;
  FormatSettings.CurrencyString = "¥";
  FormatSettings.CurrencyFormat = 0;
  FormatSettings.CurrencyDecimals = 2;
  TcxDataGroupSummaryItems* items = dc->Summary()->DefaultGroupSummaryItems();
  TcxDataSummaryItem* sum = items->Add();
  sum->SetItemLink(dc->Columns[1].get());
  sum->SetKind(skSum);
  TcxDataSummaryItem* count = items->Add();
  count->SetItemLink(dc->Columns[0].get());
  count->SetKind(skCount);
  TcxDataSummaryItem* avgDay = items->Add();
  avgDay->SetItemLink(dc->Columns[2].get());
  avgDay->SetKind(skAverage);
  // An item placed in the footer is left out of the group row text, so the texts below show only
  // the sum and the count. Its value still takes its place, index 2, among the group's values.
  avgDay->SetPosition(spFooter);
  dc->Groups()->ChangeGroupIndex(0, 0);
  // Grouping sorts by city, so A comes first. Its row stands on record 1, and the row of B stands
  // on record 0, the first of its records 0 and 2.
  EXPECT_EQ(dc->Rows(), "g0:1 g0:0");
  EXPECT_EQ(dc->Summary()->GetGroupRowSummaryText(0), "(SUM=¥2.00, COUNT=1)");
  EXPECT_EQ(dc->Summary()->GetGroupRowSummaryText(1), "(SUM=¥12.00, COUNT=2)");
  Variant values = dc->Summary()->GetGroupSummaryValues(1);
  EXPECT_EQ(VarType(values[2]), varDate);  // an average of dates is a date
  // Group B holds the days 45000 and 45004, so the average is 90004 / 2 = 45002.
  EXPECT_EQ(values[2].AsDouble(), 45002);
  // The separator is followed by a space that is not part of the setting. The closing bracket
  // stays, because only the begin text is changed.
  items->SetSeparator(";");
  items->SetBeginText("[");
  EXPECT_EQ(dc->Summary()->GetGroupRowSummaryText(1), "[SUM=¥12.00; COUNT=2)");
  // The index is the item's place in the whole collection, not its place among the footer items,
  // which would be 0. The same index is what GetGroupFooterSummaryText takes as its last argument.
  EXPECT_EQ(dc->Summary()->GetGroupFooterIndexOfItemLink(0, dc->Columns[2].get()), 2);
  EXPECT_EQ(dc->Summary()->GetGroupFooterSummaryText(1, 0, 2), "AVG=" + DateToStr(45002));
  // A footer currency sum with no format uses the currency format.
  TcxDataSummaryItem* total = dc->Summary()->FooterSummaryItems()->Add();
  total->SetItemLink(dc->Columns[1].get());
  total->SetKind(skSum);
  EXPECT_EQ(dc->Summary()->GetFooterSummaryText(0), "¥14.00");
  // An explicit format replaces the currency format, so the 14 loses its sign and its two
  // decimals.
  total->SetFormat("合计 0");
  EXPECT_EQ(dc->Summary()->GetFooterSummaryText(0), "合计 14");
  // The handler gets the finished text by reference and adds to it, so the format has been applied
  // before the event is called.
  total->OnGetText = [](TcxDataSummaryItem*, const Variant&, bool, String& text) { text += "元"; };
  EXPECT_EQ(dc->Summary()->GetFooterSummaryText(0), "合计 14元");
  // Removing the item unbinds its summaries.
  dc->RemoveItem(dc->Columns[1].get());
  // The summary item outlives the column: it stays in the collection at index 0 with no field, and
  // its value reads as null.
  EXPECT_EQ(total->Field(), nullptr);
  EXPECT_TRUE(dc->Summary()->GetFooterSummaryValue(0).IsNull());
  FormatSettings = saved;
}

TEST(TcxDataSummary, SummaryGroupsOwnTheirGroupingItem) {
  auto dc = Values({1, 2});
  TcxDataSummaryGroup* g1 = dc->Summary()->SummaryGroups()->Add();
  TcxDataSummaryGroup* g2 = dc->Summary()->SummaryGroups()->Add();
  g1->Links()->Add()->SetItemLink(dc->Columns[1].get());
  EXPECT_EQ(dc->Summary()->SummaryGroups()->FindByItemLink(dc->Columns[1].get()), g1);
  // A grouping column belongs to one summary group at a time. Linking it in g2 takes it away from
  // g1, whose link object remains but has no field any more.
  g2->Links()->Add()->SetItemLink(dc->Columns[1].get());
  EXPECT_EQ(dc->Summary()->SummaryGroups()->FindByItemLink(dc->Columns[1].get()), g2);
  EXPECT_EQ(g1->Links()->Items(0)->Field(), nullptr);
  TcxDataSummaryItem* item = g2->SummaryItems()->Add();
  item->SetItemLink(dc->Columns[0].get());
  item->SetKind(skMax);
  dc->Groups()->ChangeGroupIndex(1, 0);
  // Grouping by the linked column picks the items of g2 in place of the default group items. Both
  // rows hold "x", so there is one group, with the maximum 2.
  EXPECT_EQ(dc->Summary()->GetGroupSummaryItems(0), g2->SummaryItems());
  EXPECT_EQ(dc->Summary()->GetGroupRowSummaryText(0), "(MAX=2.00)");
}

TEST(TcxDataSummary, OnSummaryCanTakeOver) {
  auto dc = Values({1, 2, 3});
  // The handler sits on the collection and not on an item, so it is still in force after Footer
  // clears the items and adds its own.
  dc->Summary()->FooterSummaryItems()->OnSummary = [](TcxDataSummaryItems*, const TcxSummaryEventArguments& a,
                                                       TcxSummaryEventOutArguments& out) {
    if (a.RecordIndex == 1) {
      out.SummaryValue = out.SummaryValue.IsEmpty() ? Variant(100) : out.SummaryValue + Variant(100);
      out.CountValue += 10;
      // Done keeps the record out of the normal calculation. Record 1 gives 100 in place of its 2,
      // so the sum is 1 + 100 + 3 = 104. For the count it gives 10 in place of 1, so the result is
      // 1 + 10 + 1 = 12.
      out.Done = true;
    }
  };
  EXPECT_EQ(Footer(*dc, skSum, {}).AsDouble(), 104);
  EXPECT_EQ(Footer(*dc, skCount, {}).AsInteger(), 12);
}

// ---------------------------------------------------------------- search

std::unique_ptr<TTestDataController> Names() {
  // The rows are neither sorted nor filtered, so row and record indexes agree. Searching for "a"
  // without regard to case fits records 0, 2 and 3.
  auto dc = NewController();
  dc->AddColumn("name", TcxStringValueType);
  dc->Fill({{"A1"}, {"B1"}, {"A2"}, {"A3"}});
  return dc;
}

TEST(TcxDataControllerSearch, LocateAndLocateNext) {
  auto dc = Names();
  TcxDataControllerSearch* s = dc->Search();
  dc->ChangeFocusedRowIndex(1);
  dc->StartLogging();
  // The search goes forward from the focused row. With the focus on record 1 it finds record 2,
  // although record 0 fits as well.
  ASSERT_TRUE(s->Locate(0, "a"));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 2);
  EXPECT_TRUE(s->GetSearching());
  EXPECT_EQ(s->GetSearchText(), "a");
  EXPECT_EQ(s->GetItemIndex(), 0);
  EXPECT_NE(std::find(dc->Log.begin(), dc->Log.end(), "search"), dc->Log.end());
  EXPECT_TRUE(s->LocateNext(true));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 3);
  EXPECT_FALSE(s->LocateNext(true));  // no wrap-around
  // The failed step before this left the focus on record 3, so going backward from there reaches
  // record 2.
  EXPECT_TRUE(s->LocateNext(false));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 2);
  dc->ChangeFocusedRowIndex(3);
  EXPECT_TRUE(s->Locate(0, "a"));  // the focused record itself still matches
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 3);
  // A text that is not found leaves the focus where it was and the search still on, so a user can
  // correct the typed text.
  EXPECT_FALSE(s->Locate(0, "c"));
  EXPECT_EQ(dc->GetFocusedRecordIndex(), 3);
  EXPECT_TRUE(s->GetSearching());
  // A focus move that the search did not make ends it.
  dc->Log.clear();
  dc->GotoFirst();
  EXPECT_FALSE(s->GetSearching());
  EXPECT_NE(std::find(dc->Log.begin(), dc->Log.end(), "search"), dc->Log.end());
  EXPECT_FALSE(s->Locate(0, ""));
  // An empty text is just not found, but an item index that does not exist is an error and throws.
  EXPECT_THROW(s->Locate(5, "a"), EcxInvalidDataControllerOperation);
  // Removing the search item cancels the search.
  s->Locate(0, "b");
  dc->RemoveItem(dc->Columns[0].get());
  EXPECT_FALSE(s->GetSearching());
  EXPECT_EQ(s->GetItemIndex(), -1);
}

TEST(TcxCustomDataControllerSearch, TextSearchAndIncrementalFilter) {
  auto dc = NewController();
  dc->AddColumn("name", TcxStringValueType);
  dc->Fill({{"ABC"}, {"XAB"}, {"abd"}, {"北京"}});
  // The start record is itself tried first, so starting at 0 finds ABC. A partial match must be at
  // the beginning of the value, which is why XAB is passed over. Without circular the search stops
  // at the end: from record 3 it finds nothing, with circular it comes round to 0. A start of 4,
  // past the last record, finds nothing even when circular.
  struct {
    int start;
    const char* text;
    bool partial, circular, forward;
    int expected;
  } cases[] = {
      {0, "ab", true, false, true, 0},   {1, "ab", true, false, true, 2},
      {3, "ab", true, false, true, -1},  {3, "ab", true, true, true, 0},
      {3, "ab", true, false, false, 2},  {1, "abc", false, false, true, -1},
      {0, "abd", false, false, true, 2}, {4, "ab", true, true, true, -1},
      {0, "北", true, false, true, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dc->FindRecordIndexByText(c.start, 0, c.text, c.partial, c.circular, c.forward), c.expected)
        << c.start << " " << c.text;
  EXPECT_EQ(dc->ChangeIncrementalFilterText(0, "ab"), 0);
  EXPECT_EQ(dc->Column(0), "ABC,abd");
  EXPECT_TRUE(dc->IsIncrementalFiltering());
  // The answer says whether the filter changed. The same text again gives false, while a new text
  // gives true even when no record fits it.
  EXPECT_FALSE(dc->UpdateIncrementalFilterText("ab"));
  EXPECT_TRUE(dc->UpdateIncrementalFilterText("zz"));
  EXPECT_EQ(dc->GetFilteredRecordCount(), 0);
  dc->ResetIncrementalFilter();
  EXPECT_EQ(dc->GetFilteredRecordCount(), 4);
  dc->ChangeIncrementalFilterText(0, "x");
  dc->RemoveItem(dc->Columns[0].get());
  EXPECT_FALSE(dc->IsIncrementalFiltering());
}

TEST(TcxDataControllerLocateObject, KeyAndGroupLocates) {
  auto dc = NewController();
  dc->AddColumn("city", TcxStringValueType);
  dc->AddColumn("n", TcxIntegerValueType);
  dc->Fill({{"B", 1}, {"A", 2}, {"B", 3}, {"C", 4}});
  dc->Filter()->AddItem(nullptr, dc->Columns[1].get(), fokLess, 3, "");
  dc->Filter()->SetActive(true);  // lists records 0 and 1
  TcxDataControllerKeyLocateObject key(dc.get());
  key.KeyFields.push_back(dc->GetItemField(1));
  TcxValueDefUnboundReader reader;
  reader.SetValue(dc->GetItemField(1)->GetStorageDef(), 4);
  key.ReadProbe(&reader);
  // The value looked for is read into an internal record, whose negative index cannot be mistaken
  // for that of a real record.
  EXPECT_LT(key.Probe(), 0);
  EXPECT_EQ(key.FindRecordIndex(), 3);  // found although filtered out
  dc->Filter()->SetActive(false);
  dc->Groups()->ChangeGroupIndex(0, 0);
  TcxDataControllerGroupLocateObject group(dc.get());
  TcxValueDefUnboundReader g;
  g.SetValue(dc->GetItemField(0)->GetStorageDef(), "B");
  group.ReadProbe(&g);
  int r = group.FindRecordIndex();
  // Records 0 and 2 both belong to group B, so either one is a right answer. Nothing here relies
  // on which of them stands for the group.
  EXPECT_TRUE(r == 0 || r == 2);
  g.SetValue(dc->GetItemField(0)->GetStorageDef(), "D");
  group.ReadProbe(&g);
  EXPECT_EQ(group.FindRecordIndex(), -1);
}

// ---------------------------------------------------------------- master-detail

class TSummaryDetailLink : public TObject {
public:
  // The link owns the detail controller, so freeing the link frees the detail too.
  std::unique_ptr<TTestDataController> Detail;
};

class TSummaryMasterController : public TTestDataController {
public:
  using TTestDataController::TTestDataController;
  int Created = 0;
  // Called when the master needs a detail for one of its records. The new controller is tied to
  // the relation and the record before it is handed back, and the counter lets the test see that a
  // detail is not made twice.
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, int ARecordIndex) override {
    ++Created;
    auto* link = new TSummaryDetailLink;
    link->Detail = NewController();
    link->Detail->SetMasterRelation(ARelation, ARecordIndex);
    return link;
  }
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALink) override {
    // A null link or a link of another class gives null here, so the caller gets no detail
    // controller.
    auto* link = dynamic_cast<TSummaryDetailLink*>(ALink);
    return link ? link->Detail.get() : nullptr;
  }
};

TEST(TcxCustomDataControllerDetails, DetailsFollowTheirMasterRecords) {
  auto master = TcxCustomDataController::New<TSummaryMasterController>();
  master->AddColumn("id", TcxIntegerValueType);
  master->Fill({{1}, {2}, {3}, {4}, {5}});
  TObject level;
  TcxCustomDataRelation* relation = master->GetRelations()->Add(&level);
  EXPECT_EQ(master->GetDetailActiveRelationIndex(0), -1);  // no pattern yet
  auto pattern = NewController();
  pattern->SetMasterMode(relation, true);
  EXPECT_TRUE(pattern->IsPattern());
  EXPECT_EQ(pattern->GetDetailMode(), 1);
  EXPECT_EQ(master->GetDetailActiveRelationIndex(0), 0);
  std::vector<String> events;
  master->OnDetailExpanded = [&](TcxCustomDataController*, int r) { events.push_back("expanded " + std::to_string(r)); };
  // The handler decides through its last argument and refuses only record 1. A refused record
  // stays collapsed and raises no expanded event, so the events below name only records 3 and 4.
  master->OnDetailExpanding = [&](TcxCustomDataController*, int r, bool& allow) { allow = r != 1; };
  EXPECT_TRUE(master->ChangeDetailExpanding(3, true));
  // Expanding a record that is already expanded changes nothing: it answers false and adds no
  // second event.
  EXPECT_FALSE(master->ChangeDetailExpanding(3, true));
  EXPECT_FALSE(master->ChangeDetailExpanding(1, true));  // refused by the event
  EXPECT_FALSE(master->GetDetailExpanding(1));
  EXPECT_TRUE(master->ChangeDetailExpanding(4, true));
  EXPECT_EQ(events, std::vector<String>({"expanded 3", "expanded 4"}));
  TcxCustomDataController* d3 = master->GetDetailDataController(3, 0);
  TcxCustomDataController* d4 = master->GetDetailDataController(4, 0);
  ASSERT_NE(d3, nullptr);
  EXPECT_EQ(master->GetDetailDataController(3, 0), d3);  // made once
  EXPECT_EQ(master->Created, 2);
  // Mode 1 is the pattern and mode 2 is a detail made for a master record. The detail keeps a way
  // back to both its pattern and its master.
  EXPECT_EQ(d3->GetDetailMode(), 2);
  EXPECT_EQ(d3->GetPatternDataController(), pattern.get());
  EXPECT_EQ(d3->GetMasterDataController(), master.get());
  master->DeleteRecord(2);
  // Deleting record 2 moves the later records up by one, so the details of 3 and 4 now belong to 2
  // and 3. The expanded state moves with them. The insert at 0 below moves them down again.
  EXPECT_EQ(d3->GetMasterRecordIndex(), 2);
  EXPECT_EQ(d4->GetMasterRecordIndex(), 3);
  EXPECT_TRUE(master->GetDetailExpanding(2));
  master->InsertRecord(0);
  EXPECT_EQ(d3->GetMasterRecordIndex(), 3);
  EXPECT_FALSE(master->GetDetailHasChildren(3, 0));  // the detail has no records
  d3->SetRecordCount(2);
  EXPECT_TRUE(master->GetDetailHasChildren(3, 0));
  int visited = 0;
  master->ForEachDetail(relation, [&](TcxCustomDataController*) { ++visited; });
  EXPECT_EQ(visited, 2);
  master->CollapseDetails();
  EXPECT_FALSE(master->GetDetailExpanding(3));
  // Collapsing also drops the detail controllers, so d3 and d4 must not be used from here on.
  EXPECT_FALSE(master->IsDetailDataControllerExist(3, 0));
  pattern->SetMasterMode(nullptr, false);
  EXPECT_EQ(master->GetDetailActiveRelationIndex(0), -1);
}

TEST(TcxDataController, PlainControllerIsActiveAtOnce) {
  // This uses the library's own class and not the test fixture, to show that records can be set
  // and read without any further step to start the controller.
  auto dc = TcxCustomDataController::New<TcxDataController>();
  dc->AddItem(nullptr);
  dc->ChangeValueTypeClass(0, TcxStringValueType);
  dc->SetRecordCount(2);
  dc->SetValue(1, 0, "ok");
  EXPECT_EQ(dc->GetFilteredRecordCount(), 2);
  EXPECT_EQ(dc->GetRowCount(), 2);
  EXPECT_EQ(dc->GetDisplayText(1, 0), "ok");
  EXPECT_FALSE(dc->IsGridMode());
  EXPECT_FALSE(dc->IsKeyNavigation());
  // The second controller is made through its class object, as when a class is known only at run
  // time. The result is a plain pointer, so the test takes ownership of it at once.
  TcxDataController* made = CreateAs<TcxDataController>(TcxDataController::StaticClass(), nullptr);
  std::unique_ptr<TcxDataController> owned(made);
  owned->AddItem(nullptr);
  owned->ChangeValueTypeClass(0, TcxIntegerValueType);
  owned->SetRecordCount(1);
  owned->SetValue(0, 0, 5);
  EXPECT_EQ(owned->GetRowCount(), 1);
}

}  // namespace

namespace {

TEST(PublishedProperties, FilterAndSummarySettings) {
  auto dc = NewController();
  TcxDataFilterCriteria* f = dc->Filter();
  PPropInfo active = GetPropInfo(f, "Active");
  ASSERT_NE(active, nullptr);
  SetOrdProp(f, active, 1);
  EXPECT_TRUE(f->Active());
  PPropInfo options = GetPropInfo(f, "Options");
  ASSERT_NE(options, nullptr);
  SetSetProp(f, options, "fcoSoftNull,fcoCaseInsensitive");
  // Names are accepted in any order and without brackets, but they are read back in brackets and
  // in a fixed order, here the reverse of the one written.
  EXPECT_EQ(GetSetProp(f, options), "[fcoCaseInsensitive,fcoSoftNull]");
  EXPECT_NE(GetPropInfo(f, "PercentWildcard"), nullptr);
  // The plain criteria has no Active switch.
  EXPECT_EQ(GetPropInfo(TcxFilterCriteria::StaticClass(), "Active"), nullptr);

  TcxDataSummaryItem* item = dc->Summary()->FooterSummaryItems()->Add();
  PPropInfo kind = GetPropInfo(item, "Kind");
  ASSERT_NE(kind, nullptr);
  SetEnumProp(item, kind, "skMax");
  EXPECT_EQ(item->Kind(), skMax);
  TObject* summary = dc->Summary();
  EXPECT_NE(GetPropInfo(summary, "FooterSummaryItems"), nullptr);
  TcxDataSummaryItem* groupItem = dc->Summary()->DefaultGroupSummaryItems()->Add();
  PPropInfo position = GetPropInfo(groupItem, "Position");
  ASSERT_NE(position, nullptr);
  // StoredFunc answers whether the property's present value needs saving. It has to be set before
  // the lines below can call it, hence ASSERT.
  ASSERT_TRUE(position->StoredFunc);
  EXPECT_FALSE(position->StoredFunc(groupItem));  // spGroup is not stored
  groupItem->SetPosition(spFooter);
  EXPECT_TRUE(position->StoredFunc(groupItem));
  EXPECT_FALSE(position->StoredFunc(item));  // footer items never store it
}

}  // namespace

namespace {

TEST(TcxCustomDataControllerDetails, APatternFreedBeforeItsMasterLeavesTheRelation) {
  auto master = TcxCustomDataController::New<TSummaryMasterController>();
  master->AddColumn("id", TcxIntegerValueType);
  master->Fill({{1}});
  TObject level;
  TcxCustomDataRelation* relation = master->GetRelations()->Add(&level);
  {
    // The pattern is destroyed at the end of this block while master and relation live on. The
    // relation must then drop its pointer, or it would go on naming a controller that is gone.
    auto pattern = NewController();
    pattern->SetMasterMode(relation, true);
    EXPECT_EQ(relation->DetailDataController(), pattern.get());
  }
  EXPECT_EQ(relation->DetailDataController(), nullptr);
  EXPECT_EQ(master->GetDetailActiveRelationIndex(0), -1);
}

}  // namespace
