/*
 * Exercises the ADO-style data set classes end to end: cursor movement, bookmarks, searching,
 * filtering, sorting, editing with its events, field conversion and display, blobs and bound
 * parameters. Most tests share a fixture that builds six rows in memory, so expected results are
 * lists of Id values that can be worked out from those rows. The search and filter tests run one
 * short body over a table of cases. Tests of persistent fields and command parameters use a fresh
 * SQLite database instead, because they need real SQL and a table to read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "DbTestSupport.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/Streams.h"

namespace {

// Six customers in an in-memory data set.
class DataSetTest : public ::testing::Test {
protected:
  // The rows are chosen so that expected lists differ between rules: rows 2 and 6 tie on Amount
  // 80, row 4 has a null City and a null Born, row 5 has a quote in its name and a zero amount,
  // and names mix upper and lower case. Changing or adding a row shifts expected values in nearly
  // every fixture test. The closing First matters because appending leaves the cursor away from
  // row 1, where the tests assume they start.
  void SetUp() override {
    auto& d = Set.FieldDefs();
    d.Add("Id", ftInteger);
    d.Add("Name", ftString, 20);
    d.Add("City", ftString, 20);
    d.Add("Amount", ftFloat);
    d.Add("Born", ftDate);
    d.Add("Vip", ftBoolean);
    Set.CreateDataSet();
    Add(1, "Zhang San", "北京", 120.5, 30000, true);
    Add(2, "li si", "上海", 80, 31000, false);
    Add(3, "Wang Wu", "北京", 300, 32000, true);
    Add(4, "zhao liu", TDbValue(), 15.25, TDbValue(), false);
    Add(5, "O'Neil", "广州", 0, 29000, true);
    Add(6, "Zhang Wei", "上海", 80, 33000, false);
    Set.First();
  }

  // The other two overloads end up here. Born arrives as a plain number or as null: a number is
  // rewrapped as a date-time value, while null is passed through, since converting it would turn a
  // missing birthday into day 0.
  void Add(int id, const TDbValue& name, const TDbValue& city, double amount, const TDbValue& born, bool vip) {
    Set.AppendRecord({TDbValue::Integer(id), name, city, TDbValue::Float(amount),
                      born.IsNull() ? born : TDbValue::DateTime(born.ToDouble()), TDbValue::Boolean(vip)});
  }
  // Serves row 4, whose City and Born are null values and so cannot use the overload that takes
  // plain text and numbers.
  void Add(int id, const char* name, const TDbValue& city, double amount, const TDbValue& born, bool vip) {
    Add(id, TDbValue::Text(name), city, amount, born, vip);
  }
  void Add(int id, const char* name, const char* city, double amount, double born, bool vip) {
    Add(id, TDbValue::Text(name), TDbValue::Text(city), amount, TDbValue::Float(born), vip);
  }

  int Id() { return Set.FieldByName("Id")->AsInteger(); }

  // Collects the Id of each visible row in the current order, so a filter or sort shows up
  // directly in the result. The walk moves the real cursor and fires scroll events; the bookmark
  // puts the cursor back afterwards. The validity test comes first because GotoBookmark throws on
  // an invalid bookmark.
  std::vector<int> Ids() {
    std::vector<int> out;
    auto bm = Set.GetBookmark();
    for (Set.First(); !Set.Eof(); Set.Next()) out.push_back(Id());
    if (Set.BookmarkValid(bm)) Set.GotoBookmark(bm);
    return out;
  }

  // GoogleTest builds a new fixture object for each test, so edits, filters and handlers left on
  // the set do not reach the next one.
  TADODataSet Set;
};

TEST_F(DataSetTest, NavigatesTheCachedRows) {
  EXPECT_EQ(Set.RecordCount(), 6);
  EXPECT_TRUE(Set.Bof());
  EXPECT_FALSE(Set.Eof());
  EXPECT_EQ(Set.RecNo(), 1);
  Set.Next();
  EXPECT_FALSE(Set.Bof());
  EXPECT_EQ(Id(), 2);
  // MoveBy returns the distance really travelled, not the one asked for. From row 2 three steps
  // reach row 5; the next call asks for 10 but only one row is left, so it returns 1 and sets Eof.
  EXPECT_EQ(Set.MoveBy(3), 3);
  EXPECT_EQ(Id(), 5);
  EXPECT_EQ(Set.MoveBy(10), 1);  // stops at the last row
  EXPECT_TRUE(Set.Eof());
  EXPECT_EQ(Id(), 6);
  Set.Next();
  EXPECT_TRUE(Set.Eof());
  EXPECT_EQ(Id(), 6);
  // Eof does not mean a position behind the last row: the cursor stayed on row 6, so one step back
  // lands on row 5 and clears the flag.
  Set.Prior();
  EXPECT_FALSE(Set.Eof());
  EXPECT_EQ(Id(), 5);
  // Only four rows lie above row 5, so the result is -4 and the cursor stops on row 1 with Bof
  // set.
  EXPECT_EQ(Set.MoveBy(-10), -4);
  EXPECT_TRUE(Set.Bof());
  Set.Last();
  EXPECT_EQ(Set.RecNo(), 6);
  Set.SetRecNo(3);
  EXPECT_EQ(Id(), 3);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// Separates a closed set from an open one without rows. Closed, RecordCount and Next throw while
// IsEmpty still answers true; open and empty, moving is harmless but Delete throws.
TEST_F(DataSetTest, ClosedAndEmptySets) {
  Set.Close();
  try {
    (void)Set.RecordCount();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot perform this operation on a closed dataset");
  }
  EXPECT_TRUE(Set.IsEmpty());
  EXPECT_THROW(Set.Next(), EDatabaseError);
  // The field definitions outlive Close, so the set is created again with the same columns but no
  // rows.
  Set.CreateDataSet();
  EXPECT_TRUE(Set.IsEmpty());
  EXPECT_TRUE(Set.Bof());
  EXPECT_TRUE(Set.Eof());
  // Row numbers start at 1, and -1 stands for having no current row. Fields can still be read then
  // and answer null.
  EXPECT_EQ(Set.RecNo(), -1);
  EXPECT_TRUE(Set.FieldByName("Name")->IsNull());
  try {
    Set.Delete();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot perform this operation on an empty dataset");
  }
  Set.Next();  // nothing to do, no error
  EXPECT_TRUE(Set.Eof());
}

TEST_F(DataSetTest, FieldByNameAndFindField) {
  // The lookup ignores case, and both calls return the same field object. They differ on a miss:
  // FindField returns a null pointer, FieldByName throws.
  EXPECT_EQ(Set.FieldByName("NAME"), Set.FindField("name"));
  EXPECT_EQ(Set.FindField("Nope"), nullptr);
  try {
    Set.FieldByName("Nope");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'Nope' not found");
  }
  // Once the set has a name, its error messages begin with it; before that there is no prefix.
  Set.SetName("qryKehu");
  try {
    Set.FieldByName("Nope");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "qryKehu: Field 'Nope' not found");
  }
  EXPECT_EQ(Set.FieldCount(), 6);
  // Index counts from 0 and FieldNo from 1, so the third column gives 2 and 3.
  EXPECT_EQ(Set.FieldByName("City")->Index(), 2);
  EXPECT_EQ(Set.FieldByName("City")->FieldNo(), 3);
}

TEST_F(DataSetTest, BookmarksReturnToTheirRow) {
  Set.MoveBy(2);
  TBookmark b3 = Set.GetBookmark();
  Set.Last();
  TBookmark b6 = Set.Bookmark();
  EXPECT_TRUE(Set.BookmarkValid(b3));
  EXPECT_LT(Set.CompareBookmarks(b3, b6), 0);
  EXPECT_GT(Set.CompareBookmarks(b6, b3), 0);
  EXPECT_EQ(Set.CompareBookmarks(b3, b3), 0);
  // An empty bookmark compares below a real one and equal to another empty one, so comparing needs
  // no check beforehand.
  EXPECT_LT(Set.CompareBookmarks(TBookmark(), b3), 0);
  EXPECT_EQ(Set.CompareBookmarks(TBookmark(), TBookmark()), 0);
  Set.GotoBookmark(b3);
  EXPECT_EQ(Id(), 3);
  // Sorting moves rows, bookmarks follow them.
  Set.SetSort("Id DESC");
  // Comparison follows the present row order, not the order in which rows were added. Sorted by
  // descending Id, row 6 is first and row 3 is fourth, so the sign flips.
  EXPECT_GT(Set.CompareBookmarks(b3, b6), 0);
  Set.SetBookmark(b6);
  EXPECT_EQ(Id(), 6);
  // A deleted row's bookmark is no longer valid.
  Set.GotoBookmark(b3);
  Set.Delete();
  EXPECT_FALSE(Set.BookmarkValid(b3));
  EXPECT_FALSE(Set.BookmarkValid("garbage"));
  EXPECT_FALSE(Set.BookmarkValid(TBookmark()));
  EXPECT_THROW(Set.GotoBookmark(b3), EDatabaseError);
  // The bookmark is taken by reference and emptied, so it cannot be used as a position afterwards.
  Set.FreeBookmark(b6);
  EXPECT_TRUE(b6.empty());
}

// Fields is a semicolon-separated list and Values holds one entry for each name in it, in the same
// order.
struct TLocateCase {
  const char* Fields;
  std::vector<TDbValue> Values;
  TLocateOptions Options;
  int ExpectedId;  // 0: not found
};

class LocateTest : public DataSetTest, public ::testing::WithParamInterface<TLocateCase> {};

// Starting on row 2 tells two things apart: a hit on row 1 proves that the search covers rows
// above the cursor, and a miss must leave Id at 2.
TEST_P(LocateTest, FindsTheFirstMatchingRow) {
  const auto& c = GetParam();
  Set.MoveBy(1);  // on row 2
  bool found = Set.Locate(c.Fields, c.Values, c.Options);
  EXPECT_EQ(found, c.ExpectedId != 0);
  EXPECT_EQ(Id(), c.ExpectedId != 0 ? c.ExpectedId : 2) << "a failed search leaves the cursor";
}

// Values are compared across types: Integer(80) finds the float amount 80 and the text "5" finds
// Id 5. A null value matches the null City of row 4. With loPartialKey the text need only be a
// prefix, so "Zhang" stops at row 1, while "zhang w" without regard to case passes over "Zhang
// San" and reaches row 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocateTest,
    ::testing::Values(
        TLocateCase{"Name", {TDbValue::Text("Wang Wu")}, {}, 3},
        TLocateCase{"Name", {TDbValue::Text("wang wu")}, {}, 0},
        TLocateCase{"Name", {TDbValue::Text("wang wu")}, {loCaseInsensitive}, 3},
        TLocateCase{"Name", {TDbValue::Text("Zhang")}, {}, 0},
        TLocateCase{"Name", {TDbValue::Text("Zhang")}, {loPartialKey}, 1},
        TLocateCase{"Name", {TDbValue::Text("zhang w")}, {loPartialKey, loCaseInsensitive}, 6},
        TLocateCase{"City;Amount", {TDbValue::Text("上海"), TDbValue::Integer(80)}, {}, 2},
        TLocateCase{"City;Vip", {TDbValue::Text("北京"), TDbValue::Boolean(true)}, {}, 1},
        TLocateCase{"City", {TDbValue()}, {}, 4},
        TLocateCase{"Id", {TDbValue::Text("5")}, {}, 5},
        TLocateCase{"Born", {TDbValue::DateTime(32000)}, {}, 3},
        TLocateCase{"Amount", {TDbValue::Float(15.25)}, {}, 4}));

TEST_F(DataSetTest, LocateErrorsAndLookup) {
  EXPECT_THROW(Set.Locate("Nope", {TDbValue::Integer(1)}, {}), EDatabaseError);
  // Two field names with a single value is an error rather than a search on the first field alone.
  EXPECT_THROW(Set.Locate("Id;Name", {TDbValue::Integer(1)}, {}), EDatabaseError);
  Set.Last();
  // Lookup returns the wanted columns in the order they are listed. A miss gives an empty vector,
  // which a caller must check before indexing.
  auto r = Set.Lookup("Id", {TDbValue::Integer(3)}, "Name;City");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].Str(), "Wang Wu");
  EXPECT_EQ(r[1].Str(), "北京");
  EXPECT_EQ(Id(), 6) << "Lookup does not move";
  EXPECT_TRUE(Set.Lookup("Id", {TDbValue::Integer(99)}, "Name").empty());
}

// Ids lists the rows that should remain, in row order. Options comes last with a default so that
// most cases can leave it out.
struct TFilterCase {
  const char* Filter;
  std::vector<int> Ids;
  TFilterOptions Options = {};
};

class FilterTest : public DataSetTest, public ::testing::WithParamInterface<TFilterCase> {};

// RecordCount is checked beside the walk because it must count only visible rows while the filter
// is on. Switching the filter off must bring back all six, which shows that filtering hides rows
// and does not remove them.
TEST_P(FilterTest, KeepsTheMatchingRows) {
  const auto& c = GetParam();
  Set.SetFilterOptions(c.Options);
  Set.SetFilter(c.Filter);
  Set.SetFiltered(true);
  EXPECT_EQ(Ids(), c.Ids) << c.Filter;
  EXPECT_EQ(Set.RecordCount(), static_cast<int>(c.Ids.size()));
  Set.SetFiltered(false);
  EXPECT_EQ(Set.RecordCount(), 6);
}

// Row 4 explains several lists: its null City counts as different from any text, and its null Born
// as earlier than any date. The date 1984-01-01 is day 30682, so the birthdays 31000, 32000 and
// 33000 pass the lower bound, and 29000, 30000 and null fall below it. A trailing asterisk after
// an equals sign makes a prefix match, which foNoPartialCompare turns off.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterTest,
    ::testing::Values(
        TFilterCase{"City = '北京'", {1, 3}}, TFilterCase{"City <> '北京'", {2, 4, 5, 6}},
        TFilterCase{"Amount > 80", {1, 3}}, TFilterCase{"Amount >= 80", {1, 2, 3, 6}},
        TFilterCase{"(Amount < 80) AND (Amount <> 0)", {4}}, TFilterCase{"Amount <= 15.25", {4, 5}},
        TFilterCase{"(City = '上海') OR (Id = 1)", {1, 2, 6}},
        TFilterCase{"NOT (City = '上海')", {1, 3, 4, 5}},
        TFilterCase{"City IS NULL", {4}}, TFilterCase{"City IS NOT NULL", {1, 2, 3, 5, 6}},
        // Null orders before every value, as in the grids' own filtering.
        TFilterCase{"City = NULL", {4}}, TFilterCase{"[City] <> NULL", {1, 2, 3, 5, 6}},
        TFilterCase{"Name LIKE 'Zhang%'", {1, 6}}, TFilterCase{"Name LIKE 'zhang%'", {}},
        TFilterCase{"Name LIKE 'zhang%'", {1, 6}, {foCaseInsensitive}},
        TFilterCase{"Name NOT LIKE '%i%'", {1, 3}}, TFilterCase{"Name LIKE '_i si'", {2}},
        TFilterCase{"Name = 'O''Neil'", {5}}, TFilterCase{"Name = 'Zhang*'", {1, 6}},
        TFilterCase{"Name = 'Zhang*'", {}, {foNoPartialCompare}},
        TFilterCase{"Id BETWEEN 2 AND 4", {2, 3, 4}}, TFilterCase{"Id NOT BETWEEN 2 AND 4", {1, 5, 6}},
        TFilterCase{"Id IN (1, 3, 5)", {1, 3, 5}}, TFilterCase{"Id NOT IN (1, 3, 5)", {2, 4, 6}},
        TFilterCase{"(1 <= Id) AND (Id <= 2)", {1, 2}},
        TFilterCase{"Born >= '1984-01-01'", {2, 3, 6}}, TFilterCase{"Born < #1984-01-01#", {1, 4, 5}},
        TFilterCase{"Vip = TRUE", {1, 3, 5}}, TFilterCase{"Vip", {1, 3, 5}},
        TFilterCase{"((City = '北京') AND (Vip = FALSE)) OR ((Name LIKE '%liu') AND (Amount > 10))", {4}},
        TFilterCase{"", {1, 2, 3, 4, 5, 6}}));

// Syntax errors surface in SetFilter even while filtering is off, so a bad expression is reported
// at the assignment and not at some later open or move.
TEST_F(DataSetTest, MalformedFiltersAreRefusedWhereTheyAreSet) {
  const char* bad[] = {"City = ", "City = 'x", "(City = 'x'", "City = 'x')", "City LIKE", "Id IN (1, 2", "Id BETWEEN 1", "= 3"};
  for (const char* f : bad) EXPECT_THROW(Set.SetFilter(f), EDatabaseError) << f;
  // Filtering is switched on with the filter still empty, as each bad text was refused. That is
  // why the count after the unknown field is still six.
  Set.SetFiltered(true);
  try {
    Set.SetFilter("Nope = 1");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'Nope' not found");
  }
  // The set keeps working with its previous filter.
  EXPECT_EQ(Set.RecordCount(), 6);
}

// The expression and the handler must both accept a row. Amount > 50 leaves rows 1, 2, 3 and 6,
// and Vip keeps 1 and 3 of them; row 5 is Vip but has amount 0. Inside the handler, fields read
// the row being judged.
TEST_F(DataSetTest, OnFilterRecordSeesEachRow) {
  Set.SetFilter("Amount > 50");
  Set.OnFilterRecord = [](TDataSet* ds, bool& accept) { accept = ds->FieldByName("Vip")->AsBoolean(); };
  Set.SetFiltered(true);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
}

TEST_F(DataSetTest, SortOrdersByFieldsAndKeepsTheCurrentRow) {
  Set.MoveBy(2);  // Wang Wu
  // The second key settles the tie between rows 2 and 6, both with amount 80. Row 3 moves from
  // third to first place and the cursor goes with it.
  Set.SetSort("Amount DESC, Id");
  EXPECT_EQ(Id(), 3);
  EXPECT_EQ(Ids(), (std::vector<int>{3, 1, 2, 6, 4, 5}));
  Set.SetSort("[City] ASC, Name DESC");  // Null first, then by code point
  EXPECT_EQ(Ids(), (std::vector<int>{4, 6, 2, 1, 3, 5}));
  Set.SetSort("Name");
  EXPECT_EQ(Ids(), (std::vector<int>{2, 5, 3, 1, 6, 4})) << "case-insensitive";
  // A refused sort leaves the earlier one in force, so Sort still reports Name. An empty sort
  // restores the order in which the rows were added.
  EXPECT_THROW(Set.SetSort("Nope"), EDatabaseError);
  EXPECT_EQ(Set.Sort(), "Name");
  Set.SetSort("");
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// One log shared by all handlers pins the exact order of events. It is cleared before each step so
// that moves made only to reach a row do not appear in the expected lists.
TEST_F(DataSetTest, EditsChangeOnlyTheCachedRows) {
  std::vector<String> log;
  // Builds a handler that records one event name. The log is captured by reference, but the name
  // must be copied, because the parameter is gone once the outer lambda returns and the handler
  // runs much later.
  auto note = [&](const char* what) { return [&log, what](TDataSet*) { log.push_back(what); }; };
  Set.BeforeEdit = note("BeforeEdit");
  Set.AfterEdit = note("AfterEdit");
  Set.BeforePost = note("BeforePost");
  Set.AfterPost = note("AfterPost");
  Set.BeforeInsert = note("BeforeInsert");
  Set.AfterInsert = note("AfterInsert");
  Set.BeforeCancel = note("BeforeCancel");
  Set.AfterCancel = note("AfterCancel");
  Set.BeforeDelete = note("BeforeDelete");
  Set.AfterDelete = note("AfterDelete");
  Set.BeforeScroll = note("BeforeScroll");
  Set.AfterScroll = note("AfterScroll");
  Set.OnNewRecord = [&](TDataSet* ds) {
    log.push_back("OnNewRecord");
    ds->FieldByName("City")->SetAsString("深圳");
  };

  Set.Edit();
  EXPECT_EQ(Set.State(), dsEdit);
  Set.FieldByName("Name")->SetAsString("张三");
  EXPECT_TRUE(Set.Modified());
  // The value from before the edit stays readable until the row is posted.
  EXPECT_EQ(Set.FieldByName("Name")->OldDbValue().Str(), "Zhang San");
  Set.Post();
  EXPECT_EQ(Set.State(), dsBrowse);
  EXPECT_EQ(Set.FieldByName("Name")->AsString(), "张三");
  EXPECT_EQ(log, (std::vector<String>{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}));

  log.clear();
  Set.MoveBy(1);  // row 2
  log.clear();
  // Insert places the new row before the current one. With the cursor on row 2 the new row becomes
  // number 2, giving 1, 7, 2 and so on; Append would put it at the end.
  Set.Insert();
  EXPECT_EQ(Set.State(), dsInsert);
  EXPECT_EQ(Set.FieldByName("City")->AsString(), "深圳");
  EXPECT_FALSE(Set.Modified()) << "defaults of OnNewRecord do not count as changes";
  Set.FieldByName("Id")->SetAsInteger(7);
  Set.Post();
  EXPECT_EQ(Id(), 7);
  EXPECT_EQ(Set.RecNo(), 2);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 7, 2, 3, 4, 5, 6}));
  // Only the first five entries belong to Insert itself. Post and the scrolling done by Ids have
  // added more to the log by now.
  EXPECT_EQ(std::vector<String>(log.begin(), log.begin() + 5),
            (std::vector<String>{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));

  log.clear();
  Set.Append();
  Set.FieldByName("Id")->SetAsInteger(8);
  Set.Cancel();
  EXPECT_EQ(log, (std::vector<String>{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                                      "BeforeCancel", "AfterCancel"}));
  EXPECT_EQ(Set.RecordCount(), 7);
  EXPECT_EQ(Id(), 6) << "back on the last row after a cancelled append";

  log.clear();
  Set.First();
  log.clear();
  // After a delete the cursor takes the row that follows, here Id 7. The scroll events frame the
  // removal: BeforeScroll comes before AfterDelete, and AfterScroll comes last.
  Set.Delete();
  EXPECT_EQ(log, (std::vector<String>{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
  EXPECT_EQ(Id(), 7);
  EXPECT_EQ(Set.RecordCount(), 6);

  // Moving away from an edited row posts it; an unmodified edit is cancelled.
  Set.Edit();
  Set.FieldByName("Amount")->SetAsFloat(1);
  Set.Next();
  EXPECT_EQ(Set.State(), dsBrowse);
  // Stepping back reads the amount from the cached row, which shows that Next stored the change
  // and did not drop it.
  Set.Prior();
  EXPECT_EQ(Set.FieldByName("Amount")->AsFloat(), 1);
}

TEST_F(DataSetTest, EditingRules) {
  try {
    Set.FieldByName("Name")->SetAsString("x");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Dataset not in edit or insert mode");
  }
  // A required field is checked at Post, not at assignment. The appended row has no name, so Post
  // throws and the insert has to be ended with Cancel.
  Set.FieldByName("Name")->SetRequired(true);
  Set.Append();
  try {
    Set.Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'Name' must have a value");
  }
  EXPECT_EQ(Set.State(), dsInsert) << "the row stays open for the user to complete";
  Set.Cancel();
  // The two kinds of read-only act at different moments: a read-only field lets the row enter edit
  // mode and refuses the assignment, while a read-only set already refuses Edit.
  Set.FieldByName("Id")->SetReadOnly(true);
  Set.Edit();
  try {
    Set.FieldByName("Id")->SetAsInteger(3);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'Id' cannot be modified");
  }
  Set.Cancel();
  Set.SetReadOnly(true);
  try {
    Set.Edit();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot modify a read-only dataset");
  }
  // Edit on an empty set starts an insert.
  Set.SetReadOnly(false);
  Set.Close();
  Set.CreateDataSet();
  Set.Edit();
  EXPECT_EQ(Set.State(), dsInsert);
}

TEST_F(DataSetTest, FieldEvents) {
  TField* amount = Set.FieldByName("Amount");
  std::vector<String> log;
  // Validation runs before the value is kept, yet the field already reads as the new value inside
  // the handler. Throwing there restores 12.5 and suppresses OnChange, so the log ends with
  // "validate -1".
  amount->OnValidate = [&](TField* f) {
    log.push_back("validate " + f->AsString());
    if (f->AsFloat() < 0) throw EDatabaseError("金额不能为负数");
  };
  amount->OnChange = [&](TField* f) { log.push_back("change " + f->AsString()); };
  Set.Edit();
  amount->SetAsFloat(12.5);
  EXPECT_THROW(amount->SetAsFloat(-1), EDatabaseError);
  EXPECT_EQ(amount->AsFloat(), 12.5) << "a refused value is not written";
  EXPECT_EQ(log, (std::vector<String>{"validate 12.5", "change 12.5", "validate -1"}));
  TField* name = Set.FieldByName("Name");
  // OnSetText runs for SetText only and must store the value itself. Calling SetAsString from
  // inside does not enter the handler again.
  name->OnSetText = [](TField* f, const String& t) { f->SetAsString("[" + t + "]"); };
  // The flag is true when DisplayText asks and false when Text asks. AsString bypasses the
  // handler, so it can be used here without recursion.
  name->OnGetText = [](TField* f, String& t, bool display) { t = (display ? "D:" : "E:") + f->AsString(); };
  name->SetText("x");
  EXPECT_EQ(name->AsString(), "[x]");
  EXPECT_EQ(name->DisplayText(), "D:[x]");
  EXPECT_EQ(name->Text(), "E:[x]");
  Set.Cancel();
}

// A text field with an edit mask shows its value laid into the mask; the text for editing
// stays the value, and a handler of its own still has the last word.
TEST_F(DataSetTest, AMaskedTextShowsItsValueInTheMask) {
  TField* name = Set.FieldByName("Name");
  // The middle part of a mask tells whether the value holds the literals: with 0 it is "5551234",
  // with 1 "555-1234", and both show as "555-1234". Unfilled places appear as blanks. A leading
  // exclamation mark fills from the right, so seven digits leave the area code blank. The
  // greater-than sign turns letters to upper case, and a backslash makes the next mask character a
  // literal.
  const struct {
    const char* Mask;
    const char* Value;
    const char* Shown;
  } cases[] = {
      {"000-0000;0;_", "5551234", "555-1234"},
      {"000-0000;1;_", "555-1234", "555-1234"},
      {"(999)000-0000;0;_", "010", "(010)   -    "},
      {"!(999)000-0000;0;_", "5551234", "(   )555-1234"},
      {">LL-0000;0;_", "bj1234", "BJ-1234"},
      {"\\0\\0-000;1;_", "123", "00-123"},
      {"", "5551234", "5551234"},
  };
  Set.Edit();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mask);
    name->SetEditMask(c.Mask);
    name->SetAsString(c.Value);
    EXPECT_EQ(name->DisplayText(), c.Shown);
    EXPECT_EQ(name->Text(), c.Value);
    EXPECT_EQ(name->AsString(), c.Value);
  }
  name->SetEditMask("000-0000;0;_");
  name->OnGetText = [](TField* f, String& t, bool) { t = "<" + f->AsString() + ">"; };
  EXPECT_EQ(name->DisplayText(), "<5551234>");
  Set.Cancel();
  // With the handler removed the mask shapes the text again, which the following checks depend on.
  name->OnGetText = nullptr;
  // Read from a stored row as well as from the edit buffer.
  Set.First();
  // One upper-case place and eight lower-case ones make nine. "Zhang San" fills them all and
  // becomes "Zhang san"; "li si" has five characters and is padded with four blanks.
  name->SetEditMask(">L<llllllll;1;_");
  EXPECT_EQ(name->DisplayText(), "Zhang san");
  Set.Next();
  EXPECT_EQ(name->DisplayText(), "Li si    ");
}

// Action performs one read or write on the named field that must fail, and Message is the exact
// text expected.
struct TConvertCase {
  const char* Field;
  std::function<void(TField*)> Action;
  const char* Message;
};

TEST_F(DataSetTest, ConversionErrorsUseTheOriginalMessages) {
  Set.Edit();
  // Gives the text column something that is neither a number nor a date, for the cases that fail
  // while reading.
  Set.FieldByName("City")->SetAsString("abc");
  const TConvertCase cases[] = {
      {"Id", [](TField* f) { f->SetAsString("12x"); }, "'12x' is not a valid integer value for field 'Id'"},
      // Typed text is decimal: a currency sign or an x never makes a hexadecimal number.
      {"Id", [](TField* f) { f->SetAsString("$FF"); }, "'$FF' is not a valid integer value for field 'Id'"},
      {"Id", [](TField* f) { f->SetAsVariant(Variant("x10")); }, "'x10' is not a valid integer value for field 'Id'"},
      {"Amount", [](TField* f) { f->SetAsString("1,5"); }, "'1,5' is not a valid floating point value for field 'Amount'"},
      {"Vip", [](TField* f) { f->SetAsString("maybe"); }, "'maybe' is not a valid boolean value for field 'Vip'"},
      {"Born", [](TField* f) { f->SetAsString("2013-02-30"); }, "'2013-02-30' is not a valid date"},
      {"City", [](TField* f) { (void)f->AsInteger(); }, "'abc' is not a valid integer value"},
      {"City", [](TField* f) { (void)f->AsFloat(); }, "'abc' is not a valid floating point value"},
      {"City", [](TField* f) { (void)f->AsDateTime(); }, "'abc' is not a valid date and time"},
      {"Born", [](TField* f) { (void)f->AsBoolean(); }, "Cannot access field 'Born' as type Boolean"},
      {"Vip", [](TField* f) { f->SetAsDateTime(1); }, "Cannot access field 'Vip' as type DateTime"},
  };
  // Catches the general Exception, so only the message is pinned, not the error class. ADD_FAILURE
  // lets the remaining cases run, where FAIL would leave the test at once.
  for (const auto& c : cases) {
    try {
      c.Action(Set.FieldByName(c.Field));
      ADD_FAILURE() << "no error for " << c.Message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  Set.Cancel();
  Set.Close();
  // Attaches a field made by hand to the column of the same name. The name is set before the field
  // joins the set, and both the definition and the field are in place before the set is created.
  auto* qty = new TSmallintField();
  qty->SetFieldName("Qty");
  Set.FieldDefs().Add("Qty", ftSmallint);
  qty->SetDataSet(&Set);
  Set.CreateDataSet();
  Set.Append();
  try {
    // The range is checked at the assignment: 40000 is above 32767 and is refused before any Post.
    qty->SetAsInteger(40000);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "40000 is not a valid value for field 'Qty'. The allowed range is -32768 to 32767");
  }
  Set.Cancel();
}

TEST_F(DataSetTest, ConversionsBetweenTypes) {
  Set.Edit();
  TField* id = Set.FieldByName("Id");
  id->SetAsString("42");
  EXPECT_EQ(id->AsInteger(), 42);
  EXPECT_EQ(id->AsString(), "42");
  EXPECT_DOUBLE_EQ(id->AsFloat(), 42);
  // Empty text clears a number field to null instead of failing, and null then reads as 0. Callers
  // that must tell the two apart need IsNull.
  id->SetAsString("");
  EXPECT_TRUE(id->IsNull());
  EXPECT_EQ(id->AsInteger(), 0);
  TField* amount = Set.FieldByName("Amount");
  amount->SetAsString("0.1");
  EXPECT_EQ(amount->AsString(), "0.1");
  amount->SetAsInteger(3);
  EXPECT_EQ(amount->AsInteger(), 3);
  TField* vip = Set.FieldByName("Vip");
  vip->SetAsString("f");
  EXPECT_FALSE(vip->AsBoolean());
  EXPECT_EQ(vip->AsString(), "False");
  // The text for true comes first and the one for false second. After this the field both shows
  // these words and accepts them as input.
  static_cast<TBooleanField*>(vip)->SetDisplayValues("是;否");
  vip->SetAsString("是");
  EXPECT_EQ(vip->DisplayText(), "是");
  TField* born = Set.FieldByName("Born");
  born->SetAsString("2013-01-19");
  EXPECT_DOUBLE_EQ(born->AsDateTime(), 41293);
  // The fraction .75 is six in the evening; a date field drops it and keeps day 41293, which is
  // 2013-01-19.
  born->SetAsDateTime(41293.75);
  EXPECT_DOUBLE_EQ(born->AsDateTime(), 41293) << "a date field keeps the date part";
  EXPECT_EQ(born->AsString(), "2013-01-19");
  auto* num = static_cast<TNumericField*>(amount);
  amount->SetAsFloat(1234567.891);
  // The display format and the edit format are independent: 1234567.891 shows as "1,234,567.89"
  // but is offered for editing as "1234567.9".
  num->SetDisplayFormat("#,##0.00");
  EXPECT_EQ(amount->DisplayText(), "1,234,567.89");
  num->SetEditFormat("0.#");
  EXPECT_EQ(amount->Text(), "1234567.9");
  amount->SetAsFloat(-0.5);
  // The minus sign goes in front of the literal prefix, not between it and the digits.
  num->SetDisplayFormat("¥0.00元");
  EXPECT_EQ(amount->DisplayText(), "-¥0.50元");
  Set.Cancel();
}

// While browsing, a field reads the cached row's cell in place; while editing, the same
// value from the edit buffer. Both roads answer alike, whatever kind of cell the column
// holds (the desktop file keeps texts in number columns and numbers in text columns).
TEST(DataSetFields, CellsReadInPlaceAsFromTheEditBuffer) {
  // Text is what AsString must give and Number what AsFloat must give; Number is left out where
  // the text is no number. An integer column rounds the stored 2.6, so even AsFloat answers 3. The
  // currency cell is scaled by 10000, so 123456 means 12.3456.
  struct {
    const char* Field;
    TDbValue Cell;
    String Text;
    std::optional<double> Number;
  } cases[] = {
      {"I", TDbValue::Integer(42), "42", 42},
      {"I", TDbValue::Text("17"), "17", 17},
      {"I", TDbValue::Float(2.6), "3", 3},
      {"I", TDbValue(), "", 0},
      {"F", TDbValue::Float(0.1), "0.1", 0.1},
      {"F", TDbValue::Integer(3), "3", 3},
      {"F", TDbValue::Text("2.5"), "2.5", 2.5},
      {"F", TDbValue::Curr(Currency::FromScaled(123456)), "12.3456", 12.3456},
      {"F", TDbValue(), "", 0},
      {"S", TDbValue::Text("张三"), "张三", std::nullopt},
      {"S", TDbValue::Text("3.5"), "3.5", 3.5},
      {"S", TDbValue::Integer(12), "12", 12},
      {"S", TDbValue(), "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Field) + " holding " + c.Text);
    TADODataSet set;
    set.FieldDefs().Add("I", ftInteger);
    set.FieldDefs().Add("F", ftFloat);
    set.FieldDefs().Add("S", ftString, 20);
    set.CreateDataSet();
    std::vector<TDbValue> row(3);
    // The position of the letter in "IFS" is the column index, so "F" fills cell 1 and the other
    // two cells stay null.
    row[String("IFS").find(c.Field)] = c.Cell;
    set.AppendRecord(row);
    set.First();
    TField* field = set.FieldByName(c.Field);
    // Browsing has to come first, because the second pass opens an edit that lasts until Cancel.
    // CellView succeeds only in the first pass; in the second the values come from the edit
    // buffer.
    for (bool editing : {false, true}) {
      SCOPED_TRACE(editing ? "editing" : "browsing");
      if (editing) set.Edit();
      TDbCellView cell;
      EXPECT_EQ(field->CellView(cell), !editing) << "read in place only while browsing";
      EXPECT_EQ(field->AsString(), c.Text);
      EXPECT_EQ(field->IsNull(), c.Cell.IsNull());
      if (c.Number) {
        EXPECT_DOUBLE_EQ(field->AsFloat(), *c.Number);
        if (c.Field != String("S") || *c.Number == std::floor(*c.Number)) {  // "3.5" is no integer text
          // Halves round away from zero, as lround does: 2.5 in the float column must read as 3.
          EXPECT_EQ(field->AsInteger(), static_cast<int>(std::lround(*c.Number)));
        }
      }
    }
    set.Cancel();
  }
}

TEST(DataSetFields, PersistentFieldsBindByNameAndSurviveClose) {
  String cs = dbtest::FreshConnectionString(dbtest::TEngine::SQLite);
  TADOConnection conn;
  conn.SetConnectionString(cs);
  dbtest::Exec(conn, "create table xianlu (Id integer, MingCheng varchar(40), TianShu integer)");
  dbtest::Exec(conn, "insert into xianlu values (1, '桂林山水', 5)");
  TADOQuery q;
  q.SetConnection(&conn);
  q.SQL()->SetText("select * from xianlu");
  // Fields created before the open replace the automatic ones. The result then has just these two
  // fields, and the TianShu column cannot be found although the query selects it.
  TField* name = q.CreateField(TStringField::StaticClass(), "MingCheng", 40);
  name->SetDisplayLabel("线路名称");
  TField* id = q.CreateField(TIntegerField::StaticClass(), "Id");
  id->SetVisible(false);
  q.Open();
  EXPECT_FALSE(q.DefaultFields());
  EXPECT_EQ(q.FieldCount(), 2);
  EXPECT_EQ(q.Fields()[0], name);
  EXPECT_EQ(name->AsString(), "桂林山水");
  EXPECT_EQ(name->DisplayLabel(), "线路名称");
  EXPECT_EQ(id->AsInteger(), 1);
  EXPECT_EQ(q.FindField("TianShu"), nullptr);
  q.Close();
  EXPECT_EQ(q.FieldCount(), 2);
  // Moves the name field to second place, so the id field takes the first.
  name->SetIndex(1);
  EXPECT_EQ(q.Fields()[0], id);
  // A persistent field whose column is missing stops the open.
  q.CreateField(TStringField::StaticClass(), "Missing");
  try {
    q.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'Missing' not found");
  }
  EXPECT_FALSE(q.Active());
  // Deleting the field object also takes it out of the query, which is why the next open succeeds.
  delete q.FieldByName("Missing");
  q.Open();
  EXPECT_TRUE(q.Active());
  // A filter set while closed applies at the open.
  q.Close();
  q.SetFilter("MingCheng LIKE '%山%'");
  q.SetFiltered(true);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);
  q.Close();
  // The only row has Id 1, so the open succeeds with no visible rows.
  q.SetFilter("Id > 5");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 0);
  // The row must be visible again before the edit below, since Edit on an empty set would start an
  // insert instead.
  q.SetFiltered(false);

  // Edited cached rows are never written back.
  q.Edit();
  name->SetAsString("changed");
  q.Post();
  q.Append();
  id->SetAsInteger(2);
  q.Post();
  // A second query reads the table itself. It finds one row with the first name, so neither the
  // edit nor the appended row reached the database.
  TADOQuery check;
  check.SetConnection(&conn);
  check.SQL()->SetText("select MingCheng from xianlu");
  check.Open();
  EXPECT_EQ(check.RecordCount(), 1);
  EXPECT_EQ(check.FieldByName("MingCheng")->AsString(), "桂林山水");
}

// The characters of a UTF-8 text.
int CharacterCount(const String& Text) {
  // Counts the bytes that start a character. Continuation bytes have the top bits 10, so masking
  // them with 0xC0 gives 0x80 and they are skipped; a Chinese character of three bytes counts
  // once.
  return int(std::count_if(Text.begin(), Text.end(),
                           [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A text longer than its field's size comes back whole, from the edit buffer and from the
// cached row alike: cutting it to the size would lose what was typed without a word.
TEST(DataSetFields, ATextLongerThanItsFieldsSizeIsKeptWhole) {
  // The texts have 33 and 15 characters, both above the size of 10. The second also covers
  // characters of several bytes, where a cut by bytes could split one.
  const String texts[] = {"Guilin, Yangshuo and the Li River", "桂林山水甲天下，阳朔山水甲桂林"};
  for (const String& text : texts) {
    SCOPED_TRACE(text);
    TADODataSet set;
    set.FieldDefs().Add("Route", ftString, 10);
    set.CreateDataSet();
    TField* route = set.FieldByName("Route");
    ASSERT_EQ(route->Size(), 10);
    ASSERT_GT(CharacterCount(text), route->Size());
    set.Append();
    route->SetAsString(text);
    EXPECT_EQ(route->AsString(), text);
    EXPECT_EQ(route->Text(), text);
    set.Post();
    TDbCellView cell;
    ASSERT_TRUE(route->CellView(cell)) << "browsing reads the cached row";
    EXPECT_EQ(route->AsString(), text);
    EXPECT_EQ(route->DisplayText(), text);
    EXPECT_EQ(route->AsVariant().AsString(), text);
  }
}

}  // namespace

namespace {

TEST_F(DataSetTest, ValuesAsVariants) {
  struct {
    const char* Field;
    TVarType Type;
  } kinds[] = {{"Id", varInteger}, {"Name", varString}, {"Amount", varDouble}, {"Born", varDate}, {"Vip", varBoolean}};
  // Each column type maps to its own variant type, so callers can tell a date from a plain number.
  for (auto& k : kinds) EXPECT_EQ(VarType(Set.FieldByName(k.Field)->Value()), k.Type) << k.Field;
  Set.MoveBy(3);  // the row without a city and a birthday
  EXPECT_TRUE(VarIsNull(Set.FieldByName("City")->Value()));
  EXPECT_TRUE(VarIsNull(Set.FieldByName("Born")->AsVariant()));

  Set.Edit();
  Set.FieldByName("Id")->SetValue(Variant(41));
  Set.FieldByName("Name")->SetValue(Variant(String("旅客")));
  // Currency keeps four decimals, so the scaled 12345 arrives in the float column as 1.2345.
  Set.FieldByName("Amount")->SetValue(Variant(Currency::FromScaled(12345)));
  Set.FieldByName("Born")->SetValue(VarFromDateTime(41293));
  Set.FieldByName("Vip")->SetValue(Variant(true));
  Set.FieldByName("City")->SetValue(Null());
  Set.Post();
  EXPECT_EQ(Set.FieldByName("Id")->AsInteger(), 41);
  EXPECT_EQ(Set.FieldByName("Name")->AsString(), "旅客");
  EXPECT_DOUBLE_EQ(Set.FieldByName("Amount")->AsFloat(), 1.2345);
  EXPECT_EQ(Set.FieldByName("Born")->AsString(), "2013-01-19");
  EXPECT_TRUE(Set.FieldByName("Vip")->AsBoolean());
  EXPECT_TRUE(Set.FieldByName("City")->IsNull());

  // For several fields the variant must be an array with one element for each. Rows 2 and 6 both
  // match, and the first one wins.
  EXPECT_TRUE(Set.Locate("City;Vip", VarArrayOf({Variant(String("上海")), Variant(false)}), {}));
  EXPECT_EQ(Id(), 2);
  EXPECT_TRUE(Set.Locate("Name", Variant(String("o'n")), {loPartialKey, loCaseInsensitive}));
  EXPECT_EQ(Id(), 5);
  // The shape of the result depends on the request: several columns give an array, one column
  // gives the plain value, and a miss gives Null.
  Variant both = Set.Lookup("Id", Variant(3), "Name;Amount");
  ASSERT_TRUE(VarIsArray(both));
  EXPECT_EQ(both[0].AsString(), "Wang Wu");
  EXPECT_DOUBLE_EQ(both[1].AsDouble(), 300);
  EXPECT_EQ(Set.Lookup("Id", Variant(3), "City").AsString(), "北京");
  EXPECT_TRUE(VarIsNull(Set.Lookup("Id", Variant(99), "City")));
}

TEST(DataSetBlobs, StreamsAndFilesCarryTheBytes) {
  TADODataSet set;
  set.FieldDefs().Add("Pic", ftBlob);
  set.FieldDefs().Add("Note", ftMemo);
  set.CreateDataSet();
  set.Append();
  auto* pic = static_cast<TBlobField*>(set.FieldByName("Pic"));
  // The length is given because the data contains zero bytes; built from the pointer alone, the
  // string would end at the first of them.
  const String bytes("\x89PNG\r\n\x1a\n\x00\x00\xff", 11);
  TMemoryStream in;
  in.WriteString(bytes);
  // The stream still stands at its end after the write, yet the field takes all 11 bytes, so
  // callers need not rewind before loading.
  pic->LoadFromStream(&in);
  EXPECT_TRUE(pic->Modified());
  set.FieldByName("Note")->SetAsString("多行\r\n备注");
  set.Post();
  EXPECT_EQ(pic->BlobSize(), 11);
  // Blobs and memos show a placeholder in place of their content: upper case when there is data,
  // lower case after Clear. The memo's Text still returns the whole content.
  EXPECT_EQ(pic->DisplayText(), "(BLOB)");
  EXPECT_EQ(set.FieldByName("Note")->DisplayText(), "(MEMO)");
  EXPECT_EQ(set.FieldByName("Note")->Text(), "多行\r\n备注");
  TMemoryStream out;
  pic->SaveToStream(&out);
  // Reading starts at the current position, which is at the end after saving, so the stream has to
  // be rewound here.
  out.SetPosition(0);
  EXPECT_EQ(out.ReadString(out.Size()), bytes);
  String file = ::testing::TempDir() + "travel-blob-test.bin";
  pic->SaveToFile(file);
  set.Edit();
  pic->Clear();
  EXPECT_EQ(pic->DisplayText(), "(blob)");
  pic->LoadFromFile(file);
  EXPECT_EQ(pic->AsBytes(), bytes);
  // Removing the file cleans up and also sets up the next check, where loading a missing file must
  // throw EFOpenError.
  std::remove(file.c_str());
  EXPECT_THROW(pic->LoadFromFile(file), EFOpenError);
  set.Cancel();
}

TEST(Parameters, VariantValuesAndBlobsBind) {
  String cs = dbtest::FreshConnectionString(dbtest::TEngine::SQLite);
  TADOConnection conn;
  conn.SetConnectionString(cs);
  dbtest::Exec(conn, "create table t (Id integer, Name varchar(20), Pic blob, Born date)");
  TADOCommand cmd;
  cmd.SetConnection(&conn);
  cmd.SetCommandText("insert into t (Id, Name, Pic, Born) values (:Id, :Name, :Pic, :Born)");
  // The parameter list comes from the names in the command text, so it exists as soon as the text
  // is set, before anything is executed.
  ASSERT_EQ(cmd.Parameters().Count(), 4);
  cmd.Parameters().ParamByName("Id").SetValue(Variant(1));
  cmd.Parameters().ParamByName("Name").SetValue(Null());
  TMemoryStream pic;
  // The first byte is zero, so without the explicit length this would be an empty string.
  pic.WriteString(String("\x00\x01\x02", 3));
  cmd.Parameters().ParamByName("Pic").LoadFromStream(&pic, ftBlob);
  cmd.Parameters().ParamByName("Born").SetValue(VarFromDateTime(41293));
  // The parameter takes its type from the variant, here a date and time, although the column is
  // declared as date. The query below binds the same day with SetAsDate and must still find the
  // row.
  EXPECT_EQ(cmd.Parameters().ParamByName("Born").DataType(), ftDateTime);
  EXPECT_EQ(cmd.Execute(), 1);
  EXPECT_EQ(VarType(cmd.Parameters().ParamByName("Id").Value()), varInteger);
  TADOQuery q;
  q.SetConnection(&conn);
  q.SQL()->SetText("select * from t where Born = :Born");
  q.Parameters().ParamByName("Born").SetAsDate(41293);
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_TRUE(q.FieldByName("Name")->IsNull());
  EXPECT_EQ(static_cast<TBlobField*>(q.FieldByName("Pic"))->AsBytes(), String("\x00\x01\x02", 3));
}

}  // namespace
