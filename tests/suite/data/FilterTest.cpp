/*
 * Exercises the filter criteria without a data controller: the operators against record values,
 * the filter text and caption, change reports, the two stream forms and the list of filter values.
 * Small subclasses supply columns held in memory, and a table of three such columns with six
 * records feeds the tests. A test adds conditions linked to a column; evaluating a record then
 * goes from the condition through its link to the column's value at that index. Column ids stand
 * in for the links in the node stream, so a tree written from one table binds to the columns of
 * another when read. Texts, resource hooks and the first day of the week are shared by the whole
 * program, so the tests that change them set them back before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "suite/data/cxFilter.h"
#include "suite/data/cxVariants.h"

namespace {

// A column of the test table: its caption, its field name and its values by record.
class TFilterColumn : public TObject {
public:
  // The id is what the node stream stores in place of the column pointer, so it has to be unique
  // among the columns of one criteria.
  TFilterColumn(int AId, String ACaption, String AName) : Id(AId), Caption(std::move(ACaption)), Name(std::move(AName)) {}
  int Id;
  String Caption, Name;
  std::vector<Variant> Values;
};

class TTestCriteria;

// A condition whose item link is a TFilterColumn. The link is cast without a check, so conditions
// of this criteria must be given such a column or null.
class TTestItem : public TcxFilterCriteriaItem {
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  // A condition without a link reads Null for each record. With a link, at() raises
  // std::out_of_range for an index past the column's values instead of reading beyond them.
  Variant GetRecordValue(int ARecordIndex) override {
    auto* c = static_cast<TFilterColumn*>(ItemLink());
    return c ? c->Values.at(size_t(ARecordIndex)) : Null();
  }
  String GetFieldCaption() override { return ItemLink() ? static_cast<TFilterColumn*>(ItemLink())->Caption : String(); }
  String GetFieldName() override { return ItemLink() ? static_cast<TFilterColumn*>(ItemLink())->Name : String(); }
};

// A criteria that finds its columns in a plain list and counts its change reports. The columns are
// not owned and must outlive the conditions that link to them.
class TTestCriteria : public TcxFilterCriteria {
public:
  std::vector<TFilterColumn*> Columns;
  // Reports since construction or since a test last set it to 0. A test that assigns its own
  // OnChanged replaces the counting handler, and this number then stands still.
  int Changes = 0;
  TTestCriteria() { OnChanged = [this](TObject*) { ++Changes; }; }
  using TcxFilterCriteria::BuildText;

protected:
  // No link is written as -1, an id no test column has, so reading it back finds no column and
  // gives a null link again.
  int GetIDByItemLink(TObject* AItemLink) override {
    return AItemLink ? static_cast<TFilterColumn*>(AItemLink)->Id : -1;
  }
  // Null for an id that no listed column has; the condition is still read, but without a field.
  TObject* GetItemLinkByID(int AID) override {
    for (auto* c : Columns)
      if (c->Id == AID) return c;
    return nullptr;
  }
  // The nodes made while reading a stream come from here as well, which is how they get the record
  // access and field names of TTestItem.
  TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                    TcxFilterOperatorKind AKind, const Variant& AValue,
                                    const String& ADisplayValue) override {
    return new TTestItem(AParent, AItemLink, AKind, AValue, ADisplayValue);
  }
};

Variant Arr(std::initializer_list<Variant> values) { return VarArrayOf(std::vector<Variant>(values)); }

// The columns are declared before the criteria, so the criteria and its conditions are destroyed
// first, while the columns they link to still exist.
struct Table {
  TFilterColumn name{1, "姓名", "Name"};
  TFilterColumn age{2, "年龄", "Age"};
  TFilterColumn date{3, "日期", "Date"};
  TTestCriteria criteria;
  Table() {
    criteria.Columns = {&name, &age, &date};
    // Each record has a purpose: 0 and 1 differ in case alone, 3 is Null, 4 is the empty text,
    // which counts as blank under fcoSoftNull, and 5 holds a percent sign as an ordinary
    // character.
    name.Values = {"Abc", "abc", "xyz", Null(), "", "ab%c"};
    age.Values = {30, 40, 50, Null(), 5, 30};
    // Records 0 and 1 fall on the same day at different times. Record 5 holds a text, so that
    // comparing it with a date raises an error.
    date.Values = {Variant::FromDateTime(45000), Variant::FromDateTime(45000.99),
                   Variant::FromDateTime(45001), Null(), Variant::FromDateTime(44999.5), "x"};
  }
  // The records that pass, as a string of indexes.
  String Passing() {
    // Six matches the length of the three value lists. One digit per record works as long as there
    // are at most ten.
    String s;
    for (int r = 0; r < 6; ++r)
      if (criteria.EvaluateRecord(r)) s += char('0' + r);
    return s;
  }
};

// Each case lists the records that must pass. For example, age less than 40 gives "0345": the
// values 30, Null, 5 and 30 pass, while 40 and 50 do not.
TEST(TcxFilterOperator, KindsTestRecordValues) {
  struct {
    TcxFilterOperatorKind kind;
    // A pointer to member, because each case builds its own table and the column can be named only
    // relative to that table.
    TFilterColumn Table::*column;
    Variant value;
    TcxFilterCriteriaOptions options;
    const char* passing;
  } cases[] = {
      {fokEqual, &Table::age, 30, {}, "05"},
      {fokNotEqual, &Table::age, 30, {}, "1234"},
      {fokLess, &Table::age, 40, {}, "0345"},  // Null orders first
      {fokLessEqual, &Table::age, 40, {}, "01345"},
      {fokGreater, &Table::age, 30, {}, "12"},
      {fokGreaterEqual, &Table::age, 30, {}, "0125"},
      {fokEqual, &Table::name, "abc", {}, "1"},
      {fokEqual, &Table::name, "abc", {fcoCaseInsensitive}, "01"},
      {fokLess, &Table::name, "ABD", {fcoCaseInsensitive}, "01345"},
      {fokLike, &Table::name, "a%", {}, "15"},
      {fokLike, &Table::name, "a%", {fcoCaseInsensitive}, "015"},
      {fokLike, &Table::name, "%", {}, "012345"},  // Null counts as the empty text
      {fokNotLike, &Table::name, "%c", {}, "234"},
      {fokBetween, &Table::age, Arr({30, 40}), {}, "015"},
      {fokNotBetween, &Table::age, Arr({30, 40}), {}, "234"},
      {fokInList, &Table::age, Arr({5, 50}), {}, "24"},
      {fokNotInList, &Table::age, Arr({5, 50}), {}, "0135"},
      {fokInList, &Table::name, Arr({"ABC", "xyZ"}), {fcoCaseInsensitive}, "012"},
      {fokNotInList, &Table::name, Arr({"ABC", "xyZ"}), {fcoCaseInsensitive}, "345"},
      {fokBetween, &Table::name, Arr({"abc", "abc"}), {fcoCaseInsensitive}, "01"},
      {fokNull, &Table::name, Null(), {}, "3"},
      {fokNull, &Table::name, Null(), {fcoSoftNull}, "34"},
      {fokNotNull, &Table::name, Null(), {fcoSoftNull}, "0125"},
      {fokEqual, &Table::name, Null(), {}, "3"},     // becomes is-blank
      {fokNotEqual, &Table::name, Null(), {}, "01245"},
      {fokLike, &Table::name, Null(), {}, "3"},
      {fokNotLike, &Table::name, Null(), {}, "01245"},
  };
  for (const auto& c : cases) {
    // A new table per case, so that neither conditions nor options carry over to the next.
    Table t;
    t.criteria.SetOptions(c.options);
    t.criteria.AddItem(nullptr, &(t.*c.column), c.kind, c.value, "");
    // The failure message shows "[]" for an array, which keeps the array itself out of the
    // conversion to text.
    EXPECT_EQ(t.Passing(), c.passing) << "kind " << int(c.kind) << " value " << VarToStr(c.value.IsArray() ? Variant("[]") : c.value);
  }
}

// Equality and like tests against Null turn into blank tests, and their negations into not-blank
// tests. An ordering test against Null keeps its own operator, as the fokLess condition shows.
TEST(TcxFilterOperator, NullValuesChooseTheBlankOperators) {
  Table t;
  auto* eq = t.criteria.AddItem(nullptr, &t.name, fokEqual, Null(), "");
  EXPECT_TRUE(eq->Operator()->InheritsFrom(TcxFilterNullOperator::StaticClass()));
  // InheritsFrom accepts descendants too, so this second check rules out the not-blank class.
  EXPECT_FALSE(eq->Operator()->InheritsFrom(TcxFilterNotNullOperator::StaticClass()));
  // An empty display text is filled in with the word for blank; a text the caller gave, such as
  // "none" below, is kept.
  EXPECT_EQ(eq->DisplayValue(), "blank");
  auto* notLike = t.criteria.AddItem(nullptr, &t.name, fokNotLike, Null(), "none");
  EXPECT_EQ(notLike->Operator()->ClassType(), TcxFilterNotNullOperator::StaticClass());
  EXPECT_EQ(notLike->DisplayValue(), "none");
  auto* less = t.criteria.AddItem(nullptr, &t.name, fokLess, Null(), "");
  EXPECT_EQ(less->Operator()->ClassType(), TcxFilterLessOperator::StaticClass());
  // With no change of operator, the empty display text stays empty.
  EXPECT_EQ(less->DisplayValue(), "");
}

TEST(TcxFilterOperator, VariantErrorsFailSoftlyOnlyWhenAsked) {
  // A value that cannot be compared with the range neither passes it silently nor fails it
  // silently: the comparison error reaches the caller unless soft comparison is set.
  Table t;
  // A date range over a column that holds a text in record 5.
  t.criteria.AddItem(nullptr, &t.date, fokBetween,
                     Arr({Variant::FromDateTime(44999), Variant::FromDateTime(45000.5)}), "");
  EXPECT_THROW(t.criteria.EvaluateRecord(5), EVariantError);
  t.criteria.SetOptions({fcoSoftCompare});
  EXPECT_FALSE(t.criteria.EvaluateRecord(5));
  // Soft comparison affects just the values that cannot be compared: record 0 is 45000, lies
  // between 44999 and 45000.5, and still passes.
  EXPECT_TRUE(t.criteria.EvaluateRecord(0));
  // The ordering tests alike: a text is neither before nor after a date.
  for (TcxFilterOperatorKind kind : {fokLess, fokLessEqual, fokGreater, fokGreaterEqual}) {
    SCOPED_TRACE(int(kind));
    Table u;
    u.criteria.AddItem(nullptr, &u.date, kind, Variant::FromDateTime(45000.5), "");
    EXPECT_THROW(u.criteria.EvaluateRecord(5), EVariantError);
    // Record 0 holds 45000, half a day before the limit, so the two "less" kinds accept it and the
    // two "greater" kinds do not.
    EXPECT_EQ(u.criteria.EvaluateRecord(0), kind == fokLess || kind == fokLessEqual);
    u.criteria.SetOptions({fcoSoftCompare});
    EXPECT_FALSE(u.criteria.EvaluateRecord(5));
  }
}

TEST(TcxFilterOperator, RangeOperatorsNeedArrays) {
  Table t;
  // A single number where the operator expects an array of two ends. Adding the condition
  // succeeds; the error comes when the value is used.
  t.criteria.AddItem(nullptr, &t.age, fokBetween, 5, "");
  EXPECT_THROW(t.criteria.EvaluateRecord(0), EVariantError);
  // The plain BETWEEN form can print the single value as it is. The translated form needs both
  // ends to build its two comparisons, so it raises.
  EXPECT_EQ(t.criteria.FilterText(), "(Age BETWEEN 5)");
  t.criteria.SetTranslateBetween(true);
  EXPECT_THROW(t.criteria.FilterText(), EVariantError);
  t.criteria.SetOptions({fcoSoftCompare});
  EXPECT_FALSE(t.criteria.EvaluateRecord(0));
}

// Each operator turns a given day into a range from FirstDate up to, but not including, EndDate.
// Last month seen from 15 January 2024 runs from 1 December 2023 to 1 January 2024, so the year
// boundary is crossed as well.
TEST(TcxFilterDateOperator, RelativeRanges) {
  // The time of day must not leak into the range: today is still the whole of 10 March, with
  // bounds at midnight.
  const TDateTime day = EncodeDate(2024, 3, 10) + 0.75;  // a Sunday evening
  struct {
    TClass cls;
    TDateTime today;
    TDateTime first, end;
  } cases[] = {
      {TcxFilterYesterdayOperator::StaticClass(), day, EncodeDate(2024, 3, 9), EncodeDate(2024, 3, 10)},
      {TcxFilterTodayOperator::StaticClass(), day, EncodeDate(2024, 3, 10), EncodeDate(2024, 3, 11)},
      {TcxFilterTomorrowOperator::StaticClass(), day, EncodeDate(2024, 3, 11), EncodeDate(2024, 3, 12)},
      {TcxFilterLastWeekOperator::StaticClass(), day, EncodeDate(2024, 2, 26), EncodeDate(2024, 3, 4)},
      {TcxFilterThisWeekOperator::StaticClass(), day, EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 11)},
      {TcxFilterNextWeekOperator::StaticClass(), day, EncodeDate(2024, 3, 11), EncodeDate(2024, 3, 18)},
      {TcxFilterLastMonthOperator::StaticClass(), EncodeDate(2024, 1, 15), EncodeDate(2023, 12, 1), EncodeDate(2024, 1, 1)},
      {TcxFilterThisMonthOperator::StaticClass(), EncodeDate(2024, 12, 31), EncodeDate(2024, 12, 1), EncodeDate(2025, 1, 1)},
      {TcxFilterNextMonthOperator::StaticClass(), EncodeDate(2024, 11, 5), EncodeDate(2024, 12, 1), EncodeDate(2025, 1, 1)},
      {TcxFilterNextMonthOperator::StaticClass(), EncodeDate(2024, 12, 5), EncodeDate(2025, 1, 1), EncodeDate(2025, 2, 1)},
      {TcxFilterLastYearOperator::StaticClass(), day, EncodeDate(2023, 1, 1), EncodeDate(2024, 1, 1)},
      {TcxFilterThisYearOperator::StaticClass(), day, EncodeDate(2024, 1, 1), EncodeDate(2025, 1, 1)},
      {TcxFilterNextYearOperator::StaticClass(), day, EncodeDate(2025, 1, 1), EncodeDate(2026, 1, 1)},
  };
  // With 1 the week starts on Monday, so Sunday 10 March 2024 closes the week that began on 4
  // March, and next week starts on the 11th.
  cxSetLocaleFirstDayOfWeek(1);
  Table t;
  auto* item = t.criteria.AddItem(nullptr, &t.date, fokToday, Null(), "");
  for (const auto& c : cases) {
    // The operator is created straight from its class reference and attached to an existing
    // condition, while that condition keeps the operator it was added with.
    std::unique_ptr<TcxFilterDateOperator> op(CreateAs<TcxFilterDateOperator>(c.cls, item));
    op->PrepareFor(c.today);
    EXPECT_EQ(op->FirstDate(), c.first) << c.cls->Name;
    EXPECT_EQ(op->EndDate(), c.end) << c.cls->Name;
  }
  // The loop uses EXPECT rather than ASSERT, so a failed case does not leave the test early and
  // skip this reset.
  cxSetLocaleFirstDayOfWeek(-1);
}

TEST(TcxFilterDateOperator, TodayTestsTheCurrentDay) {
  Table t;
  TDateTime today = Date();
  // Records 0, 1 and 5 lie inside the day, from its midnight to just before the next. Record 2 is
  // the next midnight, record 3 is Null and record 4 ends the day before, so those three fail.
  t.date.Values = {Variant::FromDateTime(today), Variant::FromDateTime(today + 0.9999),
                   Variant::FromDateTime(today + 1), Null(), Variant::FromDateTime(today - 0.001),
                   Variant::FromDateTime(today + 0.5)};
  t.criteria.AddItem(nullptr, &t.date, fokToday, Null(), "");
  EXPECT_EQ(t.Passing(), "015");
  // The operator carries its whole meaning, so the caption shows no value after it.
  EXPECT_EQ(t.criteria.FilterCaption(), "(日期 is today)");
}

// FilterText uses field names and the real values, with texts in quotes, while FilterCaption uses
// column captions and display values. Both put parentheses around each condition and each nested
// group.
TEST(TcxFilterCriteria, TextFormsOfTrees) {
  Table t;
  auto& c = t.criteria;
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_FALSE(c.HasCriteria());
  EXPECT_EQ(c.FilterText(), "");
  c.Root()->SetBoolOperatorKind(fbkOr);
  // A root operator other than the default AND counts as criteria although the tree has no nodes;
  // IsEmpty looks at the nodes alone.
  EXPECT_TRUE(c.HasCriteria());
  EXPECT_TRUE(c.IsEmpty());
  c.Root()->SetBoolOperatorKind(fbkNotAnd);
  EXPECT_EQ(c.FilterText(), "NOT ()");
  c.Root()->SetBoolOperatorKind(fbkAnd);
  c.AddItem(nullptr, &t.age, fokGreater, 5, "5");
  EXPECT_EQ(c.FilterText(), "(Age > 5)");
  auto* group = c.Root()->AddItemList(fbkOr);
  group->AddItem(&t.name, fokEqual, "a", "a");
  group->AddItem(&t.name, fokLike, "b%", "b%");
  EXPECT_EQ(c.FilterText(), "(Age > 5) AND ((Name = 'a') OR (Name LIKE 'b%'))");
  EXPECT_EQ(c.FilterCaption(), "(年龄 > 5) and ((姓名 = a) or (姓名 LIKE b%))");
  c.Root()->SetBoolOperatorKind(fbkNotOr);
  // The negation of the root stands once in front of the whole list, and its conditions are joined
  // with the plain OR.
  EXPECT_EQ(c.FilterText(), "NOT ((Age > 5) OR ((Name = 'a') OR (Name LIKE 'b%')))");
  EXPECT_EQ(c.FilterCaption(), "not ((年龄 > 5) or ((姓名 = a) or (姓名 LIKE b%)))");
  // With descriptions on, the pattern b% is put into words as "begins with b" and loses its
  // wildcard.
  c.SetOptions({fcoShowOperatorDescription});
  EXPECT_EQ(c.FilterCaption(),
            "not ((年龄 is greater than 5) or ((姓名 equals a) or (姓名 begins with b)))");
}

// One condition per case, written both ways. The values need not suit the age column, because
// building text reads no records.
TEST(TcxFilterCriteria, ConditionTexts) {
  struct {
    TcxFilterOperatorKind kind;
    Variant value;
    // The caption takes its text from here and not from the value: for a range or a list it is
    // split at the semicolons, so "a;b;c" shows as (a, b, c) while the expression holds 1, 2, 3.
    // An empty text gives an empty list.
    const char* display;
    // translate spells ranges and lists out as comparisons in the expression; the caption is the
    // same with and without it.
    bool description, translate;
    const char* caption;
    const char* expression;
  } cases[] = {
      {fokEqual, 5, "五", false, false, "(年龄 = 五)", "(Age = 5)"},
      {fokEqual, 5, "五", true, false, "(年龄 equals 五)", "(Age = 5)"},
      {fokLike, "%abc%", "%abc%", true, false, "(年龄 contains abc)", "(Age LIKE '%abc%')"},
      {fokLike, "%abc%", "%abc%", false, false, "(年龄 LIKE %abc%)", "(Age LIKE '%abc%')"},
      {fokNotLike, "%abc", "%abc", true, false, "(年龄 does not end with abc)", "(Age NOT LIKE '%abc')"},
      {fokBetween, Arr({1, 5}), "1;5", false, false, "(年龄 between 1 and 5)", "(Age BETWEEN 1 AND 5)"},
      {fokBetween, Arr({1, 5}), "1;5", false, true, "(年龄 between 1 and 5)", "((1 <= Age) AND (Age <= 5))"},
      {fokNotBetween, Arr({1, 5}), "1;5", true, true, "(年龄 not between 1 and 5)", "(NOT ((1 <= Age) AND (Age <= 5)))"},
      {fokInList, Arr({1, 2, 3}), "a;b;c", false, false, "(年龄 in (a, b, c))", "(Age IN (1, 2, 3))"},
      {fokInList, Arr({1, 2, 3}), "a;b;c", false, true, "(年龄 in (a, b, c))", "((Age = 1) OR (Age = 2) OR (Age = 3))"},
      {fokNotInList, Arr({"x"}), "", false, false, "(年龄 not in ())", "(Age NOT IN ('x'))"},
      {fokNull, Null(), "", true, false, "(年龄 is blank)", "(Age = NULL)"},
      {fokNull, Null(), "", false, false, "(年龄 = blank)", "(Age = NULL)"},
      {fokNotNull, Null(), "", true, false, "(年龄 is not blank)", "(Age <> NULL)"},
      {fokEqual, true, "是", false, false, "(年龄 = 是)", "(Age = True)"},
      {fokNotEqual, "it's", "it's", false, false, "(年龄 <> it's)", "(Age <> 'it''s')"},
  };
  for (const auto& c : cases) {
    Table t;
    if (c.description) t.criteria.SetOptions({fcoShowOperatorDescription});
    t.criteria.SetTranslateBetween(c.translate);
    t.criteria.SetTranslateIn(c.translate);
    t.criteria.AddItem(nullptr, &t.age, c.kind, c.value, c.display);
    EXPECT_EQ(t.criteria.FilterCaption(), c.caption);
    EXPECT_EQ(t.criteria.FilterText(), c.expression);
  }
}

// The criteria's value-text hook sees every single value written into the filter text, once:
// the values of a range or a list one by one, never the whole array (whose text is built from
// the values already adjusted).
TEST(TcxFilterCriteria, ValueTextHookSeesEachValueOnce) {
  // Puts brackets around each value text, so a text passed through the hook twice would show up as
  // [[5]].
  class THookCriteria : public TTestCriteria {
  public:
    // One entry per call, true when the value handed over was an array; its size is therefore the
    // number of calls.
    std::vector<bool> SeenArrays;
    void AdjustValueText(TcxFilterCriteriaItem*, const Variant& AValue, String& AText) override {
      SeenArrays.push_back(AValue.IsArray());
      AText = "[" + AText + "]";
    }
  };
  struct {
    TcxFilterOperatorKind kind;
    Variant value;
    bool translate;
    const char* expression;
    // One call for a single value, two for a range and one per entry for a list, whether
    // translated or not.
    size_t calls;
  } cases[] = {
      {fokEqual, 5, false, "(Age = [5])", 1},
      {fokBetween, Arr({1, 5}), false, "(Age BETWEEN [1] AND [5])", 2},
      {fokBetween, Arr({1, 5}), true, "(([1] <= Age) AND (Age <= [5]))", 2},
      {fokNotBetween, Arr({1, 5}), false, "(Age NOT BETWEEN [1] AND [5])", 2},
      {fokInList, Arr({1, 2, 3}), false, "(Age IN ([1], [2], [3]))", 3},
      {fokInList, Arr({1, 2, 3}), true, "((Age = [1]) OR (Age = [2]) OR (Age = [3]))", 3},
      {fokNotInList, Arr({"a", "b"}), false, "(Age NOT IN (['a'], ['b']))", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    // Declared before the criteria so that it outlives the condition linked to it.
    TFilterColumn age(2, "年龄", "Age");
    THookCriteria criteria;
    criteria.Columns = {&age};
    criteria.SetTranslateBetween(c.translate);
    criteria.SetTranslateIn(c.translate);
    criteria.AddItem(nullptr, &age, c.kind, c.value, "");
    // Drops any calls made while the condition was added, leaving those of the one FilterText call
    // below.
    criteria.SeenArrays.clear();
    EXPECT_EQ(criteria.FilterText(), c.expression);
    EXPECT_EQ(criteria.SeenArrays.size(), c.calls);
    // No call may have received a whole range or list.
    EXPECT_EQ(std::count(criteria.SeenArrays.begin(), criteria.SeenArrays.end(), true), 0);
  }
}

TEST(TcxFilterCriteria, MultiFieldEqualityAndDates) {
  Table t;
  t.criteria.AddItem(nullptr, &t.name, fokEqual, Arr({"a", 1}), "");
  // Changed after the condition was added, yet the text below follows it: the field name is read
  // when the text is built. The names are split at the semicolon, trimmed, and paired in order
  // with the array's values.
  t.name.Name = "Name; Age";
  EXPECT_EQ(t.criteria.FilterText(), "((Name = 'a') AND (Age = 1))");
  Table d;
  // The date is written in this format and quoted like a text.
  d.criteria.SetDateTimeFormat("yyyy-mm-dd");
  d.criteria.AddItem(nullptr, &d.date, fokEqual, Variant::FromDateTime(EncodeDate(2024, 5, 6)), "");
  EXPECT_EQ(d.criteria.FilterText(), "(Date = '2024-05-06')");
}

TEST(TcxFilterCriteria, ChangesAreReportedOncePerBatch) {
  Table t;
  auto& c = t.criteria;
  c.BeginUpdate();
  // Ten additions inside the batch; the count stays at 0 until EndUpdate reports them as one
  // change.
  for (int i = 0; i < 10; ++i) c.AddItem(nullptr, &t.age, fokEqual, i, "");
  EXPECT_EQ(t.criteria.Changes, 0);
  c.EndUpdate();
  EXPECT_EQ(t.criteria.Changes, 1);
  c.RemoveItemByItemLink(&t.name);  // nothing uses it
  EXPECT_EQ(t.criteria.Changes, 1);
  // Assigning the value a setting already has is not a change, so neither this call nor the next
  // raises the count.
  c.SetOptions(c.Options());
  c.SetPercentWildcard('%');
  EXPECT_EQ(t.criteria.Changes, 1);
  c.SetMaxValueListCount(5);  // a plain field
  EXPECT_EQ(t.criteria.Changes, 1);
  // All ten conditions use this column; they leave in a single batch and give one report.
  c.RemoveItemByItemLink(&t.age);
  EXPECT_EQ(t.criteria.Changes, 2);
  EXPECT_TRUE(c.IsEmpty());
  c.SetPercentWildcard('*');
  EXPECT_EQ(t.criteria.Changes, 3);
  // Resets the settings in one batch, so the restored '%' comes with a single report.
  c.RestoreDefaults();
  EXPECT_EQ(t.criteria.Changes, 4);
  EXPECT_EQ(c.PercentWildcard(), '%');
}

// Freeing a group empties it in one batch, then it leaves its parent: two reports however
// many conditions it held, and only the one for leaving when it held none.
TEST(TcxFilterCriteria, FreeingAGroupReportsItsEmptyingOnce) {
  for (int conditions : {0, 1, 3}) {
    SCOPED_TRACE(conditions);
    Table t;
    auto& c = t.criteria;
    auto* group = c.Root()->AddItemList(fbkOr);
    for (int i = 0; i < conditions; ++i) group->AddItem(&t.age, fokEqual, i, "");
    // Adding the group and its conditions has already produced reports, which must not be counted
    // here.
    c.Changes = 0;
    // A node may be deleted directly: it takes itself out of its parent, so the root holds no
    // pointer to it and the criteria is empty again.
    delete group;
    EXPECT_EQ(c.Changes, conditions == 0 ? 1 : 2);
    EXPECT_TRUE(c.IsEmpty());
  }
}

TEST(TcxFilterCriteria, FreeingReportsNoChange) {
  // Lives outside the inner scope because the handler could still be called while the criteria is
  // being destroyed.
  int changes = 0;
  TFilterColumn column(1, "c", "C");
  {
    auto criteria = std::make_unique<TTestCriteria>();
    criteria->AddItem(nullptr, &column, fokEqual, 1, "");
    // Assigned after the condition was added, so that anything counted would come from the
    // destruction alone.
    criteria->OnChanged = [&](TObject*) { ++changes; };
  }
  EXPECT_EQ(changes, 0);
}

TEST(TcxFilterCriteria, RemovingConditionsTidiesTheirGroup) {
  Table t;
  auto& c = t.criteria;
  c.AddItem(nullptr, &t.age, fokEqual, 1, "");
  auto* single = c.Root()->AddItemList(fbkOr);
  single->AddItem(&t.name, fokEqual, "a", "");
  auto* pair = c.Root()->AddItemList(fbkOr);
  pair->AddItem(&t.date, fokEqual, 2, "");
  pair->AddItem(&t.name, fokEqual, "b", "");
  c.Root()->AddItem(&t.age, fokEqual, 3, "");
  EXPECT_EQ(c.FilterText(), "(Age = 1) AND ((Name = 'a')) AND ((Date = 2) OR (Name = 'b')) AND (Age = 3)");
  // The first group loses its single condition and goes away. The second keeps just its date
  // condition, which leaves the group and moves to the end of the root, after Age = 3.
  c.RemoveItemByItemLink(&t.name);
  EXPECT_EQ(c.FilterText(), "(Age = 1) AND (Age = 3) AND (Date = 2)");
  EXPECT_EQ(c.FindItemByItemLink(&t.date)->Parent(), c.Root());
  // Two conditions use this column; the lookup returns the first in tree order, with value 1, not
  // the later one with 3.
  EXPECT_EQ(c.FindItemByItemLink(&t.age)->Value().AsInteger(), 1);
}

TEST(TcxFilterCriteria, NodeStreamRoundTrip) {
  Table t;
  auto& c = t.criteria;
  c.Root()->SetBoolOperatorKind(fbkNotOr);
  c.AddItem(nullptr, &t.age, fokBetween, Arr({1, 5}), "1;5");
  auto* group = c.Root()->AddItemList(fbkAnd);
  group->AddItem(&t.name, fokLike, "北京%", "北京%");
  group->AddItem(&t.date, fokNull, Null(), "");
  // A condition without a column has to survive the round trip too: its link is written as -1 and
  // read back as null.
  group->AddItem(nullptr, fokEqual, 1.5, "x");
  TMemoryStream stream;
  c.WriteData(&stream);
  // The integer -1 marks a stream that holds the root operator. After it come that operator, the
  // root's node count 2 as a little-endian integer, the byte 0 for a condition and the operator of
  // the first condition.
  const Byte head[] = {0xFF, 0xFF, 0xFF, 0xFF, fbkNotOr, 2, 0, 0, 0, 0, fokBetween};
  ASSERT_GE(stream.Size(), Int64(sizeof head));
  EXPECT_EQ(0, std::memcmp(stream.Memory(), head, sizeof head));

  Table u;
  // Writing left the position at the end of the stream, so it goes back to the start before
  // reading.
  stream.SetPosition(0);
  u.criteria.ReadData(&stream);
  // The root operator and the nodes are read in one batch.
  EXPECT_EQ(u.criteria.Changes, 1);
  EXPECT_EQ(u.criteria.FilterText(), c.FilterText());
  EXPECT_EQ(u.criteria.FilterCaption(), c.FilterCaption());
  // The lookup by this table's own column shows that the id in the stream was turned into a link
  // to the new table.
  EXPECT_EQ(u.criteria.FindItemByItemLink(&u.name)->DisplayValue(), "北京%");
  EXPECT_EQ(u.criteria.FindItemByItemLink(nullptr)->Value().AsDouble(), 1.5);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(u.criteria.EvaluateRecord(r), t.criteria.EvaluateRecord(r));

  // Assign copies the tree through the same form, and the settings.
  Table w;
  c.SetOptions({fcoCaseInsensitive});
  w.criteria.Assign(&c);
  EXPECT_EQ(w.criteria.FilterText(), c.FilterText());
  EXPECT_TRUE(w.criteria.Options().Contains(fcoCaseInsensitive));
}

TEST(TcxFilterCriteria, OldStreamsWithoutTheRootOperator) {
  TMemoryStream stream;
  // Without the -1 marker the first integer is already the node count, so the root gets the
  // default AND. The fields of the condition follow in order: kind 0, operator, display text,
  // column id and value.
  cxStreamWriteInteger(&stream, 1);
  cxStreamWriteByte(&stream, 0);
  cxStreamWriteByte(&stream, fokEqual);
  cxStreamWriteString(&stream, "30");
  // The id of the age column in Table.
  cxStreamWriteInteger(&stream, 2);
  cxStreamWriteVariant(&stream, 30);
  stream.SetPosition(0);
  Table t;
  t.criteria.ReadData(&stream);
  EXPECT_EQ(t.criteria.Root()->BoolOperatorKind(), fbkAnd);
  EXPECT_EQ(t.criteria.FilterText(), "(Age = 30)");
}

TEST(TcxFilterCriteria, OldFilesWithGbkTextsAreRead) {
  // These four bytes are not valid UTF-8, since 0xB1 cannot start a character there.
  const std::string beijingGbk = "\xB1\xB1\xBE\xA9";  // 北京
  TMemoryStream stream;
  cxStreamWriteInteger(&stream, -1);
  cxStreamWriteByte(&stream, fbkAnd);
  cxStreamWriteInteger(&stream, 1);
  cxStreamWriteByte(&stream, 0);
  cxStreamWriteByte(&stream, fokEqual);
  // The display text and, further down, the value are both stored in the old encoding, and both
  // must come out converted.
  cxStreamWriteString(&stream, beijingGbk);
  cxStreamWriteInteger(&stream, 1);
  cxStreamWriteVariant(&stream, Variant(beijingGbk));
  stream.SetPosition(0);
  Table t;
  t.criteria.ReadData(&stream);
  auto* item = static_cast<TcxFilterCriteriaItem*>(t.criteria.Root()->GetItem(0));
  EXPECT_EQ(item->DisplayValue(), "北京");
  EXPECT_EQ(VarToStr(item->Value()), "北京");
  EXPECT_EQ(t.criteria.FilterText(), "(Name = '北京')");
}

// The conditions of a tree in the order the node form holds them.
void CollectConditions(TcxFilterCriteriaItemList* AList, std::vector<String>& AOut) {
  for (int i = 0; i < AList->GetCount(); ++i) {
    TcxCustomFilterCriteriaItem* node = AList->GetItem(i);
    // Groups add no entry of their own; their conditions follow in place, depth first. The test
    // also decides which of the two casts is valid.
    if (node->IsItemList())
      CollectConditions(static_cast<TcxFilterCriteriaItemList*>(node), AOut);
    else
      AOut.push_back(static_cast<TcxFilterCriteriaItem*>(node)->GetFieldName() + " = " +
                     VarToStr(static_cast<TcxFilterCriteriaItem*>(node)->Value()));
  }
}

TEST(TcxFilterCriteria, BrokenStreamsRaiseAndKeepWhatWasRead) {
  // Age = 30 AND (Name = 'x' OR Age = 40); the node form of each prefix of the tree is a
  // prefix of the whole one (counts have a fixed width), so its length tells where each
  // condition ends.
  Table t;
  // The length of the node form right after each of the three conditions was added, in ascending
  // order.
  std::vector<size_t> ends;
  auto streamed = [&] {
    TMemoryStream s;
    t.criteria.WriteData(&s);
    return String(static_cast<const char*>(s.Memory()), size_t(s.Size()));
  };
  t.criteria.AddItem(nullptr, &t.age, fokEqual, 30, "");
  ends.push_back(streamed().size());
  auto* group = t.criteria.Root()->AddItemList(fbkOr);
  group->AddItem(&t.name, fokEqual, "x", "");
  ends.push_back(streamed().size());
  group->AddItem(&t.age, fokEqual, 40, "");
  String bytes = streamed();
  ends.push_back(bytes.size());
  std::vector<String> all;
  CollectConditions(t.criteria.Root(), all);
  // An ASSERT, because the loop below cuts its expected lists out of this one and relies on its
  // three entries.
  ASSERT_EQ(all, std::vector<String>({"Age = 30", "Name = x", "Age = 40"}));
  // Every cut of the stream fails cleanly; the conditions read before the break stay, the
  // tree held before is gone, and the batch reports one change.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Int64(cut));
    s.SetPosition(0);
    Table u;
    // A condition held before the read; it must not turn up among the ones kept afterwards.
    u.criteria.AddItem(nullptr, &u.date, fokNull, Null(), "");
    u.criteria.Changes = 0;
    EXPECT_THROW(u.criteria.ReadData(&s), EReadError);
    EXPECT_EQ(u.criteria.Changes, 1);
    std::vector<String> kept;
    CollectConditions(u.criteria.Root(), kept);
    // A condition counts as read when its end lies at or before the cut. A cut exactly at the
    // first end keeps one condition, and a cut one byte earlier keeps none.
    size_t complete = size_t(std::count_if(ends.begin(), ends.end(), [cut](size_t end) { return end <= cut; }));
    EXPECT_EQ(kept, std::vector<String>(all.begin(), all.begin() + long(complete)));
  }
  struct {
    // Built with explicit lengths, because the bytes contain zeros at which a plain literal would
    // end.
    std::string bytes;
  } bad[] = {
      {std::string("\xFF\xFF\xFF\xFF\x07\x00\x00\x00\x00", 9)},            // bad group operator
      {std::string("\xFF\xFF\xFF\xFF\x00\xFF\xFF\xFF\x7F", 9)},            // count beyond the data
      {std::string("\xFF\xFF\xFF\xFF\x00\x01\x00\x00\x00\x05", 10)},       // bad node kind
      {std::string("\xFF\xFF\xFF\xFF\x00\x01\x00\x00\x00\x00\x1A", 11)},   // operator 26
      // a condition whose value nests lists without end (three bytes a level)
      {std::string("\xFF\xFF\xFF\xFF\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 19) +
       [] {
         std::string lists;
         // Each round opens one more list inside the last, a million levels in all. The read has
         // to end in the normal read error instead of recursing until the stack runs out.
         for (int i = 0; i < 1'000'000; ++i) lists += std::string("\x01\x02\x01", 3);
         return lists + std::string("\x00", 1);
       }()},
  };
  // The message is the suite's stream-read text, so a language edition that replaces it
  // replaces it here too.
  SetResStringText(cxSStreamReadError.Identifier, "数据流读取错误");
  for (const auto& b : bad) {
    TMemoryStream s;
    s.WriteBuffer(b.bytes.data(), Int64(b.bytes.size()));
    s.SetPosition(0);
    Table u;
    // Stays empty when nothing is raised, so a stream that is wrongly accepted fails the
    // comparison below.
    String message;
    try {
      u.criteria.ReadData(&s);
    } catch (const EReadError& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, "数据流读取错误");
  }
  // The replaced text applies to the whole program, and later tests compare messages with the
  // original.
  RestoreResStringText(cxSStreamReadError.Identifier);
}

// The length byte and then the characters: "Filter.Options" becomes the byte 14 and its 14
// characters. An empty text gives a single zero byte, which is how the component's empty name is
// written.
String FilterShortStr(const String& S) { return String(1, char(S.size())) + S; }

// The base criteria's component form: the settings that differ from their defaults under
// "Filter.", and no tree (the base class defines no property for it).
TEST(TcxFilterCriteria, ComponentFormOfTheBaseCarriesSettingsOnly) {
  Table t;
  // This condition must leave no trace in the expected bytes.
  t.criteria.AddItem(nullptr, &t.age, fokEqual, 30, "30");
  t.criteria.SetMaxValueListCount(5);
  t.criteria.SetOptions({fcoCaseInsensitive, fcoSoftNull});
  t.criteria.SetPercentWildcard('*');
  TStringStream stream;
  t.criteria.SaveToStream(&stream);
  // After the signature come the class name and an empty component name, then name and value
  // pairs. The set is a row of names closed by an empty one, here a zero byte, and the final two
  // zeros end the property list and the list of child components.
  const String expected = "TPF0" + FilterShortStr("TFilterWrapper") + FilterShortStr("") +
                          FilterShortStr("Filter.MaxValueListCount") + String{char(vaInt8), 5} +
                          FilterShortStr("Filter.Options") + String(1, char(vaSet)) + FilterShortStr("fcoCaseInsensitive") +
                          FilterShortStr("fcoSoftNull") + String(1, '\0') + FilterShortStr("Filter.PercentWildcard") +
                          String{char(vaString), 1, '*'} + String(2, '\0');
  EXPECT_EQ(stream.DataString(), expected);

  Table u;
  // The reading side has a tree of its own, to show that a form without one leaves it alone.
  u.criteria.AddItem(nullptr, &u.name, fokLike, "a%", "a%");
  u.criteria.Changes = 0;
  stream.SetPosition(0);
  u.criteria.LoadFromStream(&stream);
  EXPECT_EQ(u.criteria.MaxValueListCount(), 5);
  EXPECT_EQ(u.criteria.Options(), (TcxFilterCriteriaOptions{fcoCaseInsensitive, fcoSoftNull}));
  EXPECT_EQ(u.criteria.PercentWildcard(), '*');
  // The underscore wildcard was at its default and so was not written; it still has the default
  // after the load.
  EXPECT_EQ(u.criteria.UnderscoreWildcard(), '_');
  EXPECT_EQ(u.criteria.FilterText(), "(Name LIKE 'a%')");  // its own tree, untouched
  EXPECT_EQ(u.criteria.Changes, 1);                        // one batch
}

TEST(TcxFilterCriteria, DamagedComponentFormLeavesTheCriteriaAsItWas) {
  Table t;
  t.criteria.SetPercentWildcard('*');
  t.criteria.SetOptions({fcoSoftCompare});
  TStringStream saved;
  t.criteria.SaveToStream(&saved);
  const String good = saved.DataString();
  // A valid beginning up to where the properties start, so the cases built on it fail in a
  // property and not before.
  const String head = "TPF0" + FilterShortStr("TFilterWrapper") + FilterShortStr("");
  // The cases break the stream at different depths. The cut one ends right after the type byte of
  // the last value, and the unknown setting follows a valid wildcard '#', which must not remain
  // applied after the failure.
  struct {
    const char* what;
    String bytes;
    const char* message;
  } cases[] = {
      {"signature", "XPF0" + good.substr(4), "Invalid stream format"},
      {"cut", good.substr(0, good.size() - 4), "Stream read error"},
      {"unknown setting", head + FilterShortStr("Filter.PercentWildcard") + String{char(vaString), 1, '#'} +
                              FilterShortStr("Filter.Colour") + String{char(vaInt8), 1, 0, 0},
       "Property Filter.Colour does not exist"},
      {"defined property the base lacks", head + FilterShortStr("Filter.Criteria") + String{char(vaBinary), 0, 0, 0, 0, 0, 0},
       "Property Filter.Criteria does not exist"},
      {"bad option", head + FilterShortStr("Filter.Options") + String(1, char(vaSet)) + FilterShortStr("fcoNone") + String(3, '\0'),
       "Invalid property value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Table u;
    u.criteria.AddItem(nullptr, &u.age, fokGreater, 40, "40");
    // Not the default, so a failed load that reset the settings would be noticed as well.
    u.criteria.SetUnderscoreWildcard('?');
    u.criteria.Changes = 0;
    TStringStream stream(c.bytes);
    // Returns the message of the error, or an empty text when the load goes through, which matches
    // none of the cases.
    EXPECT_EQ([&]() -> String {
      try {
        u.criteria.LoadFromStream(&stream);
      } catch (const EStreamError& e) {
        return e.Message();
      }
      return "";
    }(), c.message);
    EXPECT_EQ(u.criteria.FilterText(), "(Age > 40)");
    EXPECT_EQ(u.criteria.PercentWildcard(), '%');
    EXPECT_EQ(u.criteria.UnderscoreWildcard(), '?');
    EXPECT_TRUE(u.criteria.Options().Empty());
    EXPECT_EQ(u.criteria.Changes, 0);
    // The failed load must not leave an update open, or later changes would go unreported.
    EXPECT_EQ(u.criteria.LockCount(), 0);
  }
}

TEST(TcxFilterCriteria, UnknownLinksGiveConditionsWithoutField) {
  Table t;
  t.criteria.AddItem(nullptr, &t.age, fokEqual, 30, "");
  TMemoryStream s;
  t.criteria.WriteData(&s);
  s.SetPosition(0);
  Table u;
  // With no columns listed, the id in the stream cannot be resolved.
  u.criteria.Columns.clear();
  u.criteria.ReadData(&s);
  auto* item = static_cast<TcxFilterCriteriaItem*>(u.criteria.Root()->GetItem(0));
  EXPECT_EQ(item->ItemLink(), nullptr);
  EXPECT_EQ(item->GetFieldName(), "");
  // A condition without a link reads Null from the record, and Null does not equal 30.
  EXPECT_FALSE(u.criteria.EvaluateRecord(0));
}

TEST(TcxFilterCriteria, ResourceTextsCanBeReplaced) {
  Table t;
  t.criteria.SetOptions({fcoShowOperatorDescription});
  t.criteria.AddItem(nullptr, &t.age, fokEqual, 1, "1");
  // Replaces one text, recognised by the address of its record, and passes the others on to the
  // normal lookup so that the rest of the caption stays intact.
  cxFilterGetResourceStringProc = [](PResStringRec r) -> String {
    return r == &cxSFilterOperatorEqual ? "等于" : LoadResString(r);
  };
  EXPECT_EQ(t.criteria.FilterCaption(), "(年龄 等于 1)");
  // Without the hook the caption is back to the normal text at once; the condition has not kept
  // the replaced one.
  cxFilterGetResourceStringProc = nullptr;
  EXPECT_EQ(t.criteria.FilterCaption(), "(年龄 equals 1)");
  // Without a loader the program's string table gives the text.
  SetResStringText(cxSFilterOperatorEqual.Identifier, "=?");
  EXPECT_EQ(t.criteria.FilterCaption(), "(年龄 =? 1)");
  RestoreResStringTexts();
}

TEST(TcxFilterValueList, KeepsSpecialEntriesFirstAndValuesSorted) {
  Table t;
  std::unique_ptr<TcxFilterValueList> list(t.criteria.CreateValueList());
  // The second 1 is dropped as a duplicate, which leaves four values.
  for (int v : {5, 1, 3, 1, 4}) list->Add(fvkValue, v, std::to_string(v), false);
  list->Add(fvkAll, Null(), "(All)", false);
  list->Add(fvkCustom, Null(), "(Custom...)", false);
  list->Add(fvkTop, "top", "top", false);
  // Four values, three special entries and the divider that comes along with the fvkTop entry make
  // eight.
  ASSERT_EQ(list->Count(), 8);
  // The top entry was added last and still stands first: the place follows from the kind and,
  // among values, from their order.
  const TcxFilterValueKind kinds[] = {fvkTop, fvkTopDivider, fvkAll, fvkCustom,
                                      fvkValue, fvkValue, fvkValue, fvkValue};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(list->Items(i).Kind, kinds[i]) << i;
  String values;
  for (int i = 4; i < 8; ++i) values += VarToStr(list->Items(i).Value);
  EXPECT_EQ(values, "1345");
}

TEST(TcxFilterValueList, LimitAndCriteriaItemLookup) {
  Table t;
  // The limit covers the special entries too. All, Custom and the value 7 fill the three places,
  // so the value 8 is not taken.
  t.criteria.SetMaxValueListCount(3);
  std::unique_ptr<TcxFilterValueList> list(t.criteria.CreateValueList());
  list->Add(fvkAll, Null(), "(All)", false);
  list->Add(fvkCustom, Null(), "(Custom...)", false);
  list->Add(fvkValue, 7, "7", false);
  list->Add(fvkValue, 8, "8", false);
  EXPECT_EQ(list->Count(), 3);
  // The blank entries are accepted even though the list is full; the lookups below find both of
  // them.
  list->Add(fvkBlanks, Null(), "(Blanks)", false);
  list->Add(fvkNonBlanks, Null(), "(NonBlanks)", false);
  // No condition gives no index, so the result must be checked before it is used with Items.
  EXPECT_EQ(list->GetIndexByCriteriaItem(nullptr), -1);
  auto* eq = t.criteria.AddItem(nullptr, &t.age, fokEqual, 7, "7");
  EXPECT_EQ(list->Items(list->GetIndexByCriteriaItem(eq)).Kind, fvkValue);
  auto* other = t.criteria.AddItem(nullptr, &t.age, fokEqual, 9, "9");
  // The value 9 is not in the list, so the lookup falls back to the All entry.
  EXPECT_EQ(list->Items(list->GetIndexByCriteriaItem(other)).Kind, fvkAll);
  auto* blank = t.criteria.AddItem(nullptr, &t.age, fokEqual, Null(), "");
  EXPECT_EQ(list->Items(list->GetIndexByCriteriaItem(blank)).Kind, fvkBlanks);
  auto* nonBlank = t.criteria.AddItem(nullptr, &t.age, fokNotEqual, Null(), "");
  EXPECT_EQ(list->Items(list->GetIndexByCriteriaItem(nonBlank)).Kind, fvkNonBlanks);
  auto* greater = t.criteria.AddItem(nullptr, &t.age, fokGreater, 1, "");
  // The list has no entry that stands for a comparison such as greater than, so it shows as
  // Custom.
  EXPECT_EQ(list->Items(list->GetIndexByCriteriaItem(greater)).Kind, fvkCustom);
  // The same test as the first one, value 7 included, but inside a group: it then counts as
  // Custom, because a single list entry stands for a condition directly under the root.
  auto* nested = t.criteria.Root()->AddItemList(fbkOr)->AddItem(&t.age, fokEqual, 7, "7");
  EXPECT_EQ(list->Items(list->GetIndexByCriteriaItem(nested)).Kind, fvkCustom);
}

TEST(TcxFilterValueList, CaseInsensitiveAndDisplayTextOrder) {
  Table t;
  // Set before the list is created; "abc" and "ABC" are then one value, and the second is not
  // added.
  t.criteria.SetOptions({fcoCaseInsensitive});
  std::unique_ptr<TcxFilterValueList> list(t.criteria.CreateValueList());
  list->Add(fvkValue, "abc", "abc", false);
  list->Add(fvkValue, "ABC", "ABC", false);
  EXPECT_EQ(list->Count(), 1);
  std::unique_ptr<TcxFilterValueList> byText(t.criteria.CreateValueList());
  // Set before the entries are added. The value 2 with the text "a" then comes before the value 1
  // with the text "b", where sorting by value would give the reverse.
  byText->SetSortByDisplayText(true);
  byText->Add(fvkValue, 1, "b", false);
  byText->Add(fvkValue, 2, "a", false);
  EXPECT_EQ(byText->Items(0).DisplayText, "a");
}

TEST(cxFilterTextHelpers, ParseRangeAndList) {
  String a, b;
  cxParseRangeText(" 1 ; 5 ", a, b);
  EXPECT_EQ(a, "1");
  EXPECT_EQ(b, "5");
  // The variables still hold the ends from the call above, so this also shows that a text without
  // a separator clears the second end.
  cxParseRangeText("7", a, b);
  EXPECT_EQ(a, "7");
  EXPECT_EQ(b, "");
  auto items = cxParseListText("a; b ;c");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1], "b");
  // An empty text gives no items, not one empty item.
  EXPECT_TRUE(cxParseListText("").empty());
  EXPECT_EQ(cxFilterValueToText(Null()), "blank");
  EXPECT_EQ(cxFilterValueToText(12), "12");
}

// The caption forms of a range and a list, as the between and in-list conditions show them,
// are routines of their own for the filter builders that show such values too.
TEST(cxFilterTextHelpers, RangeAndListCaptions) {
  EXPECT_EQ(cxRangeDisplayText(1, 5), "1 and 5");
  // Each end is turned into text by itself, so a Null end shows as the word for blank.
  EXPECT_EQ(cxRangeDisplayText(Null(), String("x")), "blank and x");
  EXPECT_EQ(cxListDisplayText({"a", "b", "c"}), "(a, b, c)");
  EXPECT_EQ(cxListDisplayText({}), "()");
  // The word between the ends is the localizable text.
  cxFilterGetResourceStringProc = [](PResStringRec ARec) -> String {
    // Compares the identifiers, so the match does not depend on the address of the record passed
    // in.
    return ARec->Identifier == cxSFilterAndCaption.Identifier ? String("至") : LoadResString(ARec);
  };
  EXPECT_EQ(cxRangeDisplayText(String("1"), String("9")), "1 至 9");
  // The hook serves the whole program and would otherwise change the captions in tests that run
  // later.
  cxFilterGetResourceStringProc = nullptr;
}

}  // namespace
