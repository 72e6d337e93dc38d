/*
 * Checks TStringList as a plain list, a sorted list, a name=value table and a text container that
 * reads and writes files in several encodings. Tests build a list, change it through the public
 * calls and compare the whole content through Items, so unwanted side effects on other items show
 * up too. Sorting, case sensitivity and the duplicates mode act together: they decide where Add
 * puts a text and which index Find returns. The last test covers the encoding functions by
 * themselves.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

namespace fs = std::filesystem;

namespace {

std::vector<String> Items(TStrings& s) { return s.ToVector(); }

// The caller owns the returned list; the tests hold it in a unique_ptr.
TStringList* ListOf(std::initializer_list<const char*> items) {
  auto* list = new TStringList;
  for (const char* s : items) list->Add(s);
  return list;
}

TEST(StringListTest, IndexErrorsCarryTheIndex) {
  TStringList list;
  list.Add("a");
  // The list has one item, so 0 is the only valid index. Insert also accepts an index equal to the
  // count, which is why its failing case uses 2 and not 1. Where two indexes are passed, the
  // message carries the bad one.
  struct Case {
    const char* What;
    std::function<void()> Call;
    const char* Message;
  } cases[] = {
      {"Strings", [&] { list.Strings(1); }, "List index out of bounds (1)"},
      {"Objects", [&] { list.Objects(-1); }, "List index out of bounds (-1)"},
      {"SetStrings", [&] { list.SetStrings(2, "x"); }, "List index out of bounds (2)"},
      {"Delete", [&] { list.Delete(1); }, "List index out of bounds (1)"},
      {"Insert", [&] { list.Insert(2, "x"); }, "List index out of bounds (2)"},
      {"Exchange", [&] { list.Exchange(0, 4); }, "List index out of bounds (4)"},
      {"Move", [&] { list.Move(0, 1); }, "List index out of bounds (1)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      c.Call();
      ADD_FAILURE() << "no exception";
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  EXPECT_EQ(Items(list), (std::vector<String>{"a"}));
}

TEST(StringListTest, AddInsertDeleteMoveExchangeAndObjects) {
  TStringList list;
  TObject o1, o2;
  list.Add("b");
  list.AddObject("c", &o1);
  list.Insert(0, "a");
  list.InsertObject(3, "d", &o2);
  EXPECT_EQ(Items(list), (std::vector<String>{"a", "b", "c", "d"}));
  EXPECT_EQ(list.IndexOfObject(&o2), 3);
  // Move turns a,b,c,d into d,a,b,c and Exchange then gives d,b,a,c. The objects must travel with
  // their texts, so o2 ends at 0 and o1 at 3.
  list.Move(3, 0);
  list.Exchange(1, 2);
  EXPECT_EQ(Items(list), (std::vector<String>{"d", "b", "a", "c"}));
  EXPECT_EQ(list.Objects(0), &o2);
  EXPECT_EQ(list.Objects(3), &o1);
  list.Delete(0);
  EXPECT_EQ(list.IndexOfObject(&o2), -1);
  // IndexOf ignores case by default, and honours CaseSensitive.
  EXPECT_EQ(list.IndexOf("B"), 0);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("B"), -1);
}

TEST(StringListTest, SortedListsKeepOrderAndFindReturnsTheInsertPosition) {
  std::unique_ptr<TStringList> list(ListOf({"pear", "Apple", "fig", "banana", "张三", "10", "2"}));
  list->SetSorted(true);
  // The order is that of text, not numbers, so "10" comes before "2", and case does not separate
  // "Apple" from "banana".
  EXPECT_EQ(Items(*list), (std::vector<String>{"10", "2", "Apple", "banana", "fig", "pear", "张三"}));
  list->Add("cherry");
  EXPECT_EQ(list->Strings(4), "cherry");

  // On a miss, index is the place where the text would be inserted: "figs" belongs after "fig" at
  // 5, so it gets 6. 李四 is placed before 张三 although its first character has the higher code point
  // (U+674E against U+5F20), so a plain code point or UTF-8 byte comparison would break this case.
  struct Case {
    const char* Text;
    bool Found;
    int Index;
  } cases[] = {
      {"apple", true, 2}, {"APPLE", true, 2}, {"aardvark", false, 2}, {"zebra", false, 7},
      {"0", false, 0},        {"张三", true, 7},   {"李四", false, 7},     {"figs", false, 6},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Text);
    int index = -1;
    EXPECT_EQ(list->Find(c.Text, index), c.Found);
    EXPECT_EQ(index, c.Index);
    EXPECT_EQ(list->IndexOf(c.Text), c.Found ? c.Index : -1);
  }

  // A sorted list refuses positional changes and loses nothing doing so.
  EXPECT_THROW(list->Insert(0, "x"), EStringListError);
  EXPECT_THROW(list->SetStrings(0, "x"), EStringListError);
  try {
    list->Move(0, 3);
    ADD_FAILURE() << "no exception";
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "Operation not allowed on sorted list");
  }
  // Seven items plus "cherry" make eight, so none of the refused calls added or removed one.
  EXPECT_EQ(list->Count(), 8);
}

TEST(StringListTest, DuplicatesOnSortedLists) {
  // "B" equals "b" here because the list ignores case. dupIgnore keeps the old text and returns
  // its index, dupAccept puts the new one in front of its equal, and dupError raises and leaves
  // the list as it was.
  struct Case {
    TDuplicates Mode;
    bool Raises;
    std::vector<String> After;
  } cases[] = {
      {dupIgnore, false, {"a", "b"}},
      {dupAccept, false, {"a", "B", "b"}},
      {dupError, true, {"a", "b"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.Mode);
    list.Add("b");
    list.Add("a");
    if (c.Raises) {
      try {
        list.Add("B");
        ADD_FAILURE() << "no exception";
      } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), "String list does not allow duplicates");
      }
    } else {
      int index = list.Add("B");
      EXPECT_EQ(list.Strings(index), c.Mode == dupIgnore ? "b" : "B");
    }
    EXPECT_EQ(Items(list), c.After);
  }
  // Unsorted lists take duplicates whatever the mode.
  TStringList plain;
  plain.SetDuplicates(dupError);
  plain.Add("x");
  plain.Add("x");
  EXPECT_EQ(plain.Count(), 2);
}

TEST(StringListTest, FindOnAcceptedDuplicatesAndCaseSensitiveSorting) {
  TStringList list;
  list.SetDuplicates(dupAccept);
  list.SetSorted(true);
  for (const char* s : {"b", "a", "B", "c", "b"}) list.Add(s);
  int index = -1;
  // With duplicates accepted Find lands on the first of the equal texts.
  EXPECT_TRUE(list.Find("b", index));
  // The three equal texts fill indexes 1 to 3, between "a" at 0 and "c" at 4. That is why the
  // search for "bb" below answers 4.
  EXPECT_EQ(index, 1);
  EXPECT_EQ(AnsiCompareText(list.Strings(3), "b"), 0);
  EXPECT_FALSE(list.Find("bb", index));
  EXPECT_EQ(index, 4);

  // Turning case sensitivity on re-sorts: small before capital letters.
  list.SetCaseSensitive(true);
  EXPECT_EQ(Items(list), (std::vector<String>{"a", "b", "b", "B", "c"}));
  EXPECT_TRUE(list.Find("B", index));
  EXPECT_EQ(index, 3);
}

TEST(StringListTest, CustomSortAndUnsortedSort) {
  std::unique_ptr<TStringList> list(ListOf({"ccc", "a", "bb", "dddd", "", "ee"}));
  // The compare function gets indexes, not texts, and has to read the items from the list. The
  // sizes are cast before subtracting because an unsigned difference could not go below zero.
  list->CustomSort([](TStringList* l, int i, int j) {
    return static_cast<int>(l->Strings(i).size()) - static_cast<int>(l->Strings(j).size());
  });
  // Only lengths are compared, so the test does not fix the order of "bb" and "ee", which the
  // compare function calls equal.
  std::vector<size_t> lengths;
  for (auto& s : Items(*list)) lengths.push_back(s.size());
  EXPECT_EQ(lengths, (std::vector<size_t>{0, 1, 2, 2, 3, 4}));
  // A compare function that never answers "equal" must not run off the list.
  list->CustomSort([](TStringList*, int, int) { return -1; });
  EXPECT_EQ(list->Count(), 6);
  list->Sort();
  EXPECT_EQ(Items(*list), (std::vector<String>{"", "a", "bb", "ccc", "dddd", "ee"}));
  // Sort orders the items once and does not switch the list to sorted mode, so positional inserts
  // stay allowed.
  EXPECT_FALSE(list->Sorted());
}

TEST(StringListTest, TextSplitsOnEveryLineBreakAndEndsEachLineWithCrLf) {
  // A line break ends a line instead of starting another, so "a\r\nb\r\n" is two lines and a lone
  // "\r\n" is one empty line. The pair \r\n counts as one break, while \n or \r alone also counts.
  struct Case {
    const char* In;
    std::vector<String> Lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc\r\n\r\nd", {"a", "b", "c", "", "d"}},
      {"\r\n", {""}},
      {"中文\n第二行", {"中文", "第二行"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.In);
    TStringList list;
    list.SetText(c.In);
    EXPECT_EQ(Items(list), c.Lines);
  }
  TStringList list;
  list.SetText("a\nb");
  EXPECT_EQ(list.Text(), "a\r\nb\r\n");
}

TEST(StringListTest, DelimitedTextQuotingBothWays) {
  // An item is quoted when it holds a blank, a tab, the delimiter or a quote, and inner quotes are
  // doubled. A single empty item is written as two quotes, since a bare empty text already stands
  // for an empty list.
  struct Case {
    std::vector<String> Items;
    const char* Comma;
  } cases[] = {
      {{"a", "b", "c"}, "a,b,c"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"x,y", "z"}, "\"x,y\",z"},
      {{"say \"hi\"", "1"}, "\"say \"\"hi\"\"\",1"},
      {{"", "a", ""}, ",a,"},
      {{""}, "\"\""},
      {{}, ""},
      {{"tab\there"}, "\"tab\there\""},
      {{"北京", "上海 浦东"}, "北京,\"上海 浦东\""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Comma);
    TStringList list;
    for (auto& s : c.Items) list.Add(s);
    EXPECT_EQ(list.CommaText(), c.Comma);
    TStringList back;
    back.SetCommaText(c.Comma);
    // ",a," reads back as "", "a", "": the trailing delimiter adds an empty item.
    EXPECT_EQ(Items(back), c.Items);
  }
}

TEST(StringListTest, SettingDelimitedTextFollowsTheOriginalRules) {
  struct Case {
    // This is a String and not a C string because the last case holds a zero byte, given with
    // length 5. Parsing stops at that byte, so "c" is lost.
    String Text;
    char Delimiter;
    std::vector<String> Items;
  } cases[] = {
      {"a b,c", ',', {"a", "b", "c"}},          // spaces outside quotes separate too
      {"  a ,  b  ", ',', {"a", "b"}},          // blanks around items are dropped
      {"a,,b", ',', {"a", "", "b"}},
      {"a,", ',', {"a", ""}},
      {"\"a\"\"b\",c", ',', {"a\"b", "c"}},
      {"\"open ended", ',', {"open ended"}},   // an unclosed quote takes the rest
      {"\"a\"b,c", ',', {"a", "b", "c"}},
      {"x;y z;\"p;q\"", ';', {"x", "y", "z", "p;q"}},
      {String("a,b\0c", 5), ',', {"a", "b"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TStringList list;
    list.SetDelimiter(c.Delimiter);
    list.SetDelimitedText(c.Text);
    EXPECT_EQ(Items(list), c.Items);
  }
  TStringList list;
  list.SetDelimiter(';');
  // With ' as the quote, "it's" must be quoted and its quote doubled. CommaText uses the double
  // quote and comma, under which neither "it's" nor "a;b" needs quoting.
  list.SetQuoteChar('\'');
  list.Add("it's");
  list.Add("a;b");
  list.Add("plain");
  EXPECT_EQ(list.DelimitedText(), "'it''s';'a;b';plain");
  // CommaText always uses comma and double quote, and leaves the settings as they were.
  EXPECT_EQ(list.CommaText(), "it's,a;b,plain");
  EXPECT_EQ(list.Delimiter(), ';');
  EXPECT_EQ(list.QuoteChar(), '\'');
}

TEST(StringListTest, NamesAndValues) {
  TStringList list;
  list.SetText("Server=db1\nPort = 1433\nnovalue\nEmpty=\n名称=旅行社\nServer=second");
  EXPECT_EQ(list.Names(0), "Server");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.Values("server"), "db1");  // first match, without case
  // Blanks around the separator are not trimmed: the name is "Port " and the value " 1433", so a
  // lookup has to include the blank.
  EXPECT_EQ(list.Values("Port "), " 1433");
  EXPECT_EQ(list.Values("名称"), "旅行社");
  EXPECT_EQ(list.Values("missing"), "");
  EXPECT_EQ(list.IndexOfName("EMPTY"), 3);
  EXPECT_EQ(list.ValueFromIndex(4), "旅行社");
  EXPECT_EQ(list.ValueFromIndex(2), "");

  list.SetValues("Server", "db9");
  EXPECT_EQ(list.Strings(0), "Server=db9");
  list.SetValues("New", "v");
  EXPECT_EQ(list.Strings(list.Count() - 1), "New=v");
  list.SetValues("novalue", "");  // no such name: nothing happens
  list.SetValues("Empty", "");    // an empty value deletes the line
  EXPECT_EQ(list.IndexOfName("Empty"), -1);
  list.SetValueFromIndex(0, "x=y");
  // Only the first separator splits the line, so a value may itself contain '='.
  EXPECT_EQ(list.Strings(0), "Server=x=y");
  EXPECT_EQ(list.ValueFromIndex(0), "x=y");

  list.SetNameValueSeparator(':');
  list.Clear();
  list.Add("k:v");
  EXPECT_EQ(list.Values("k"), "v");
}

TEST(StringListTest, ChangeEventsAndUpdateLocks) {
  TStringList list;
  std::vector<String> log;
  list.SetOnChanging([&](TObject* s) {
    EXPECT_EQ(s, &list);
    log.push_back("changing");
  });
  list.SetOnChange([&](TObject*) { log.push_back("change"); });
  list.Add("a");
  EXPECT_EQ(log, (std::vector<String>{"changing", "change"}));
  log.clear();
  // Locks are counted. The first BeginUpdate fires "changing", the three edits stay silent, and
  // only the EndUpdate that brings the count back to zero fires "change".
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("b");
  list.Delete(0);
  list.SetText("x\ny");
  list.EndUpdate();
  EXPECT_EQ(log, (std::vector<String>{"changing"}));
  list.EndUpdate();
  EXPECT_EQ(log, (std::vector<String>{"changing", "change"}));
  log.clear();
  list.EndUpdate();  // an extra EndUpdate is harmless
  EXPECT_TRUE(log.empty());
}

TEST(StringListTest, AssignAddStringsAndEquals) {
  std::unique_ptr<TStringList> a(ListOf({"x", "y"}));
  TObject o;
  a->SetObjects(1, &o);
  a->SetDelimiter(';');
  TStringList b;
  b.Add("old");
  // Assign replaces the old content and also takes over the object pointers and the delimiter,
  // while AddStrings below appends to what is there.
  b.Assign(a.get());
  EXPECT_TRUE(b.Equals(a.get()));
  EXPECT_EQ(b.Objects(1), &o);
  EXPECT_EQ(b.Delimiter(), ';');
  b.AddStrings(a.get());
  EXPECT_EQ(Items(b), (std::vector<String>{"x", "y", "x", "y"}));
  EXPECT_FALSE(b.Equals(a.get()));
  std::unique_ptr<TStringList> c(ListOf({"x", "Y"}));
  EXPECT_FALSE(c->Equals(a.get()));  // Equals is case-sensitive
}

// Counts its living instances through a reference to the caller's counter, so that counter must
// outlive each instance.
class TStringListCounted : public TObject {
public:
  explicit TStringListCounted(int& alive) : FAlive(alive) { ++FAlive; }
  ~TStringListCounted() override { --FAlive; }

private:
  int& FAlive;
};

TEST(StringListTest, OwnsObjectsFreesThem) {
  int alive = 0;
  {
    // The true argument makes the list own its objects. Deleting one of three leaves 2. SetObjects
    // brings in a new object and must free the one it replaces, so the count stays at 2.
    TStringList list(true);
    list.AddObject("a", new TStringListCounted(alive));
    list.AddObject("b", new TStringListCounted(alive));
    list.AddObject("c", new TStringListCounted(alive));
    list.Delete(0);
    EXPECT_EQ(alive, 2);
    list.SetObjects(0, new TStringListCounted(alive));
    EXPECT_EQ(alive, 2);
    list.Move(0, 1);  // moving keeps the object alive
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
  TStringList borrowed;
  TStringListCounted keep(alive);
  // This object lives on the stack, so a list that freed it would destroy it twice. Lists made
  // without the ownership argument must leave objects alone.
  borrowed.AddObject("k", &keep);
  borrowed.Clear();
  EXPECT_EQ(alive, 1);
}

TEST(StringListTest, FilesAndStreamsWithEncodings) {
  String dir = (fs::temp_directory_path() / "travel-sl-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  String name = dir + "/lines.txt";
  TStringList list;
  list.Add("旅行社");
  list.Add("second");

  list.SaveToFile(name);
  // Without an encoding argument the text is saved as UTF-8, with no mark at the start.
  EXPECT_EQ(ReadFileBytes(name), "旅行社\r\nsecond\r\n");
  TStringList back;
  back.LoadFromFile(name);
  EXPECT_TRUE(back.Equals(&list));

  list.SaveToFile(name, teGBK);
  EXPECT_EQ(ReadFileBytes(name), "\xC2\xC3\xD0\xD0\xC9\xE7\r\nsecond\r\n");
  back.LoadFromFile(name, teGBK);
  EXPECT_TRUE(back.Equals(&list));
  // Detection tries UTF-8 first in effect: the saved bytes begin C2 C3, and C3 cannot follow C2 in
  // valid UTF-8, so the file is read as GBK.
  back.LoadFromFile(name, teAutoDetect);
  EXPECT_TRUE(back.Equals(&list));

  // A UTF-8 mark is skipped whatever encoding the caller expects.
  TStringStream bom("\xEF\xBB\xBF" "甲\r\n乙");
  back.LoadFromStream(&bom, teGBK);
  // The last line has no line break after it and still has to become an item.
  EXPECT_EQ(Items(back), (std::vector<String>{"甲", "乙"}));

  TStringStream out;
  list.SaveToStream(&out);
  EXPECT_EQ(out.DataString(), "旅行社\r\nsecond\r\n");
  EXPECT_THROW(back.LoadFromFile(dir + "/missing.txt"), EFOpenError);
  fs::remove_all(dir);
}

TEST(TextEncodingTest, DetectionAndConversion) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("中文"));
  EXPECT_FALSE(IsValidUtf8("\xD6\xD0\xCE\xC4"));  // "中文" in GBK
  EXPECT_FALSE(IsValidUtf8("\xE4\xB8"));           // cut-off sequence
  EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));         // U+FFFD itself
  EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));     // beyond the basic plane
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));           // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));       // a surrogate
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));   // past U+10FFFF
  EXPECT_FALSE(IsValidUtf8("a\x80"));               // a lone continuation byte
  // The same bytes were rejected by IsValidUtf8 above, which leads detection to GBK. In the other
  // direction there is nothing to detect, and EncodeText with teAutoDetect gives UTF-8.
  EXPECT_EQ(DecodeText("\xD6\xD0\xCE\xC4", teAutoDetect), "中文");
  EXPECT_EQ(DecodeText("中文", teAutoDetect), "中文");
  EXPECT_EQ(EncodeText("中文", teGBK), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(EncodeText("中文", teAutoDetect), "中文");
}

}  // namespace
