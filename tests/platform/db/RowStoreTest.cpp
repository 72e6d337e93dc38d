#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/db/ADODB.h"
#include "platform/db/RowStore.h"

namespace {

// Values at the edges of each encoding: variable-length integers of every width, texts
// whose lengths need one, two and three length bytes, bytes the encoding itself uses.
std::vector<TDbValue> EdgeValues() {
  return {TDbValue(),
          TDbValue::Integer(0),
          TDbValue::Integer(-1),
          TDbValue::Integer(63),
          TDbValue::Integer(64),
          TDbValue::Integer(-65),
          TDbValue::Integer(INT64_MAX),
          TDbValue::Integer(INT64_MIN),
          TDbValue::Float(-0.0),
          TDbValue::Float(1e308),
          TDbValue::Float(5e-324),
          // Whole numbers and whole hundredths are kept short; the rest in full.
          TDbValue::Float(-3),
          TDbValue::Float(123.45),
          TDbValue::Float(0.1),
          TDbValue::Float(-0.07),
          TDbValue::Float(1.005),
          TDbValue::Float(2.5e-7),
          TDbValue::Float(9007199254740991.0),
          TDbValue::Float(9007199254740992.0),
          TDbValue::Float(std::numeric_limits<double>::infinity()),
          TDbValue::DateTime(46000),
          TDbValue::Curr(Currency::FromScaled(-123456789)),
          TDbValue::Curr(Currency::FromScaled(INT64_MIN)),
          TDbValue::Boolean(true),
          TDbValue::Boolean(false),
          TDbValue::DateTime(46000.75),
          TDbValue::DateTime(-700000.5),
          TDbValue::Text(""),
          TDbValue::Text("客户0"),
          TDbValue::Text(String("a\0b\x80\xff", 5)),
          TDbValue::Text(String(127, 'x')),
          TDbValue::Text(String(128, 'y')),
          TDbValue::Text(String(20000, 'z')),
          TDbValue::Blob(""),
          TDbValue::Blob(String("\0\1\2\3", 4)),
          TDbValue::Blob(String(100000, '\x7f'))};
}

void ExpectRow(const TRowStore& store, std::uint32_t slot, const std::vector<TDbValue>& expected) {
  std::vector<TDbValue> decoded;
  store.Decode(slot, decoded);
  ASSERT_EQ(decoded.size(), expected.size());
  for (std::size_t c = 0; c < expected.size(); ++c) {
    EXPECT_EQ(store.Cell(slot, static_cast<int>(c)), expected[c]) << "slot " << slot << " column " << c;
    EXPECT_EQ(decoded[c], expected[c]) << "slot " << slot << " column " << c;
    EXPECT_EQ(std::signbit(decoded[c].ToDouble()), std::signbit(expected[c].ToDouble())) << "column " << c;
  }
}

TEST(RowStore, EveryKindReadsBackAsStored) {
  auto values = EdgeValues();
  TRowStore store(static_cast<int>(values.size()));
  // Each value also alone in a row of its own, between rows holding all of them, so that
  // a wrong length shifts the cells after it and lands in the neighbouring rows.
  std::uint32_t all1 = store.Add(values);
  std::vector<std::uint32_t> singles;
  for (const TDbValue& v : values) {
    std::vector<TDbValue> row(values.size());
    row[row.size() / 2] = v;
    singles.push_back(store.Add(row));
  }
  std::uint32_t all2 = store.Add(values);
  ExpectRow(store, all1, values);
  ExpectRow(store, all2, values);
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::vector<TDbValue> row(values.size());
    row[row.size() / 2] = values[i];
    ExpectRow(store, singles[i], row);
  }
  EXPECT_EQ(store.RowCount(), values.size() + 2);
  // Texts and blobs stay apart although both are bytes.
  const int text = 29, blob = 34;  // "a\0b…" and the four-byte blob
  ASSERT_EQ(values[text], TDbValue::Text(String("a\0b\x80\xff", 5)));
  EXPECT_EQ(store.CellView(all1, text).Kind, TDbKind::String);
  EXPECT_EQ(store.CellView(all1, blob).Kind, TDbKind::Blob);
  EXPECT_EQ(store.CellView(all1, blob).Bytes, std::string_view("\0\1\2\3", 4));
}

TEST(RowStore, RowsAreFittedToTheColumns) {
  TRowStore store(3);
  std::uint32_t shortRow = store.Add({TDbValue::Integer(1)});
  std::uint32_t longRow = store.Add({TDbValue::Integer(1), TDbValue::Text("b"), TDbValue::Float(2), TDbValue::Text("dropped")});
  ExpectRow(store, shortRow, {TDbValue::Integer(1), TDbValue(), TDbValue()});
  ExpectRow(store, longRow, {TDbValue::Integer(1), TDbValue::Text("b"), TDbValue::Float(2)});
  EXPECT_TRUE(store.Cell(longRow, 3).IsNull()) << "a column past the count";
  EXPECT_TRUE(store.Cell(longRow, -1).IsNull());
  // Cell by cell, as the providers write.
  store.BeginRow();
  store.AddText("x");
  store.AddBoolean(true);
  std::uint32_t built = store.EndRow();
  ExpectRow(store, built, {TDbValue::Text("x"), TDbValue::Boolean(true), TDbValue()});
}

TEST(RowStore, ReplacedAndRemovedRowsKeepTheOthersWhole) {
  // Rows rewritten again and again, longer and shorter, with others removed: the blocks
  // are compacted many times over, and every live row must read as last written.
  TRowStore store(2);
  std::vector<std::vector<TDbValue>> expected;
  for (int i = 0; i < 300; ++i) {
    expected.push_back({TDbValue::Integer(i), TDbValue::Text(String(static_cast<std::size_t>(i % 50), 'a' + i % 26))});
    EXPECT_EQ(store.Add(expected.back()), static_cast<std::uint32_t>(i));
  }
  std::vector<bool> removed(expected.size());
  for (int round = 0; round < 40; ++round) {
    for (std::size_t s = 0; s < expected.size(); ++s) {
      if (removed[s] || (s + round) % 3 != 0) continue;
      expected[s][1] = TDbValue::Text(String((s * 7 + round * 13) % 400, static_cast<char>('A' + round % 26)));
      store.Replace(static_cast<std::uint32_t>(s), expected[s]);
    }
    std::size_t victim = (static_cast<std::size_t>(round) * 37) % expected.size();
    if (!removed[victim]) {
      store.Remove(static_cast<std::uint32_t>(victim));
      removed[victim] = true;
    }
  }
  std::uint32_t live = 0;
  for (std::size_t s = 0; s < expected.size(); ++s) {
    auto slot = static_cast<std::uint32_t>(s);
    EXPECT_EQ(store.Contains(slot), !removed[s]);
    if (removed[s]) continue;
    ++live;
    ExpectRow(store, slot, expected[s]);
  }
  EXPECT_EQ(store.RowCount(), live);
  EXPECT_EQ(store.SlotCount(), expected.size()) << "slots are never reused";
  EXPECT_TRUE(store.Cell(static_cast<std::uint32_t>(37), 0).IsNull()) << "a removed row reads as Null";
  EXPECT_THROW(store.Replace(37, expected[0]), EDatabaseError);
}

TEST(RowStore, MovedStoreKeepsItsRowsAndResetDropsThem) {
  TRowStore store(1);
  store.Add({TDbValue::Text("kept")});
  TRowStore moved = std::move(store);
  EXPECT_EQ(moved.Cell(0, 0).Str(), "kept");
  moved.Reset(2);
  EXPECT_EQ(moved.SlotCount(), 0u);
  EXPECT_EQ(moved.ColumnCount(), 2);
  EXPECT_FALSE(moved.Contains(0));
}

// Stores filled one after another reuse the blocks that earlier ones gave up: each reads
// back its own rows, a store alive beside them keeps its rows whole, and a store filled
// anew after a reset reads its new rows, not the cells it read before.
TEST(RowStore, StoresFilledOneAfterAnotherKeepTheirOwnRows) {
  const int rows = 20000;  // several full blocks
  auto text = [](const String& tag, int i) { return tag + std::to_string(i) + String(40, '-'); };
  auto fill = [&](TRowStore& store, const String& tag) {
    for (int i = 0; i < rows; ++i) store.Add({TDbValue::Integer(i), TDbValue::Text(text(tag, i))});
  };
  auto mismatches = [&](const TRowStore& store, const String& tag) {
    int wrong = 0;
    for (int i = 0; i < rows; ++i) {
      TDbCellView cell = store.CellView(static_cast<std::uint32_t>(i), 1);
      if (store.Cell(static_cast<std::uint32_t>(i), 0).Int() != i || cell.Bytes != text(tag, i)) ++wrong;
    }
    return wrong;
  };
  TRowStore kept(2);
  fill(kept, "kept");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    {
      TRowStore gone(2);
      fill(gone, "gone");
    }
    TRowStore next(2);
    fill(next, "next");
    EXPECT_EQ(mismatches(next, "next"), 0);
    EXPECT_EQ(next.CellView(0, 1).Bytes, text("next", 0));
    next.Reset(2);
    fill(next, "again");
    EXPECT_EQ(next.CellView(0, 1).Bytes, text("again", 0)) << "the cells read before the reset are not read again";
    EXPECT_EQ(mismatches(next, "again"), 0);
    EXPECT_EQ(mismatches(kept, "kept"), 0);
  }
}

// Rows moved to other slots (a refresh giving each row read again the slot it had) read
// back there, across chunks of the slot table; the slots given no row are empty, the cell
// read last before the move is not read again for the row now in its slot, and the store
// goes on adding, replacing and removing rows after its last slot.
TEST(RowStore, RenumberedRowsReadBackInTheirNewSlots) {
  const std::uint32_t rows = 5000;
  TRowStore store(2);
  for (std::uint32_t i = 0; i < rows; ++i) store.Add({TDbValue::Integer(i), TDbValue::Text("r" + std::to_string(i))});
  ASSERT_EQ(store.Cell(0, 0).Int(), 0);
  std::vector<std::uint32_t> to(rows);
  for (std::uint32_t i = 0; i < rows; ++i) to[i] = 2 * (rows - 1 - i);  // reversed, every other slot empty
  store.Renumber(to, 2 * rows + 1);
  EXPECT_EQ(store.SlotCount(), 2 * rows + 1);
  EXPECT_EQ(store.RowCount(), rows);
  int wrong = 0;
  for (std::uint32_t i = 0; i < rows; ++i) {
    if (store.Cell(to[i], 0).Int() != i || store.CellView(to[i], 1).Bytes != "r" + std::to_string(i)) ++wrong;
    if (store.Contains(to[i] + 1)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(store.Cell(0, 0).Int(), rows - 1);
  EXPECT_EQ(store.Add({TDbValue::Integer(-1), TDbValue::Text("new")}), 2 * rows + 1);
  store.Replace(0, {TDbValue::Integer(-2), TDbValue::Text("replaced")});
  for (std::uint32_t i = 0; i + 1 < rows; ++i) store.Remove(to[i]);  // the store compacts on the way
  EXPECT_EQ(store.RowCount(), 2u);
  ExpectRow(store, 0, {TDbValue::Integer(-2), TDbValue::Text("replaced")});
  ExpectRow(store, 2 * rows + 1, {TDbValue::Integer(-1), TDbValue::Text("new")});
}

// The position of a slot in a list follows every change of the list.
TEST(RowList, PositionsFollowEveryChange) {
  TRowList list;
  list.AssignRange(3);
  EXPECT_EQ(list.IndexOf(2), 2);
  EXPECT_EQ(list.IndexOf(3), -1);
  list.Assign({9, 4, 7});
  EXPECT_EQ(list.IndexOf(4), 1);
  EXPECT_EQ(list.IndexOf(2), -1);
  EXPECT_EQ(list.IndexOf(100), -1);
  list.Insert(0, 12);
  EXPECT_EQ(list.IndexOf(12), 0);
  EXPECT_EQ(list.IndexOf(4), 2);
  list.Erase(2);
  EXPECT_EQ(list.IndexOf(4), -1);
  EXPECT_EQ(list.IndexOf(7), 2);
  TRowList copy = list;
  copy.push_back(4);
  EXPECT_EQ(copy.IndexOf(4), 3);
  EXPECT_EQ(list.IndexOf(4), -1) << "the copy's change is its own";
  list.clear();
  EXPECT_EQ(list.IndexOf(9), -1);
}

// The data set over the store: an edited row is stored anew, and many edits in a larger
// set (the store compacts beneath it) leave every other row and every bookmark intact.
TEST(RowStoreDataSet, ManyEditsKeepRowsAndBookmarks) {
  TADODataSet set;
  set.FieldDefs().Add("Id", ftInteger);
  set.FieldDefs().Add("Note", ftMemo);
  set.CreateDataSet();
  set.DisableControls();
  const int rows = 200;
  for (int i = 0; i < rows; ++i) set.AppendRecord({TDbValue::Integer(i), TDbValue::Text("note " + std::to_string(i))});
  set.First();
  std::vector<TBookmark> marks;
  for (set.First(); !set.Eof(); set.Next()) marks.push_back(set.GetBookmark());
  TField* id = set.FieldByName("Id");
  TField* note = set.FieldByName("Note");
  for (int round = 0; round < 20; ++round) {
    set.GotoBookmark(marks[static_cast<std::size_t>(round * 7 % rows)]);
    set.Edit();
    note->SetAsString(String(static_cast<std::size_t>(500 + round * 100), static_cast<char>('a' + round)));
    set.Post();
  }
  set.GotoBookmark(marks[10]);
  set.Delete();
  set.EnableControls();
  EXPECT_EQ(set.RecordCount(), rows - 1);
  EXPECT_FALSE(set.BookmarkValid(marks[10]));
  for (int i = 0; i < rows; ++i) {
    if (i == 10) continue;
    set.GotoBookmark(marks[static_cast<std::size_t>(i)]);
    EXPECT_EQ(id->AsInteger(), i);
    int lastRound = -1;
    for (int round = 0; round < 20; ++round)
      if (round * 7 % rows == i) lastRound = round;
    String want = lastRound < 0 ? "note " + std::to_string(i)
                                : String(static_cast<std::size_t>(500 + lastRound * 100), static_cast<char>('a' + lastRound));
    EXPECT_EQ(note->AsString(), want) << "row " << i;
  }
}

// A data set reopened or refreshed holds new rows: a bookmark of the earlier rows names
// none of them, though the new rows sit in the same places.
TEST(RowStoreDataSet, BookmarksOfEarlierRowsAreInvalidAfterReopen) {
  TADODataSet set;
  set.FieldDefs().Add("Id", ftInteger);
  set.CreateDataSet();
  set.AppendRecord({TDbValue::Integer(1)});
  set.AppendRecord({TDbValue::Integer(2)});
  TBookmark b = set.GetBookmark();
  EXPECT_TRUE(set.BookmarkValid(b));
  set.Close();
  set.CreateDataSet();
  set.AppendRecord({TDbValue::Integer(1)});
  set.AppendRecord({TDbValue::Integer(2)});
  EXPECT_FALSE(set.BookmarkValid(b));
  EXPECT_NE(set.GetBookmark(), b);
}

// Sorting reads small keys of the stored cells: a column holding every kind still sorts
// Null first, numbers by value whatever their kind, a text that reads as a number among
// the numbers, other texts after them without regard to case; ties keep their order.
TEST(RowStoreDataSet, SortOrdersCellsOfEveryKind) {
  TADODataSet set;
  set.FieldDefs().Add("Tag", ftString, 10);
  set.FieldDefs().Add("Value", ftVariant);
  set.CreateDataSet();
  struct TRow {
    const char* Tag;
    TDbValue Value;
  };
  const std::vector<TRow> rows = {{"abd", TDbValue::Text("ABD")},      {"five", TDbValue::Integer(5)},
                                  {"null", TDbValue()},                {"three", TDbValue::Curr(Currency::FromScaled(30000))},
                                  {"abc", TDbValue::Text("abc")},      {"four", TDbValue::Text("4")},
                                  {"half", TDbValue::Float(2.5)},      {"true", TDbValue::Boolean(true)},
                                  {"five2", TDbValue::Float(5)},       {"big", TDbValue::Integer(INT64_MAX)},
                                  {"big-1", TDbValue::Integer(INT64_MAX - 1)}};
  for (const TRow& r : rows) set.AppendRecord({TDbValue::Text(r.Tag), r.Value});
  auto tags = [&] {
    std::vector<String> out;
    for (set.First(); !set.Eof(); set.Next()) out.push_back(set.FieldByName("Tag")->AsString());
    return out;
  };
  set.SetSort("Value");
  EXPECT_EQ(tags(), (std::vector<String>{"null", "true", "half", "three", "four", "five", "five2", "big-1", "big", "abc",
                                         "abd"}));
  set.SetSort("Value DESC");
  EXPECT_EQ(tags(), (std::vector<String>{"abd", "abc", "big", "big-1", "five", "five2", "four", "three", "half", "true",
                                         "null"}));
}

}  // namespace
