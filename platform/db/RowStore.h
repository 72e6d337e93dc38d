// TRowStore: the cached rows of a data set in compact form. Each row is one run of bytes
// (per cell a kind byte, then numbers in place — integers as variable-length numbers,
// floats and dates as 8 bytes — and texts and blobs inline after their length) kept in
// shared blocks, so that a row costs little more than its values. Rows are named by a
// slot number that stays theirs until the store is cleared: a replaced row is encoded
// anew (the old bytes are reclaimed when the blocks are compacted), a removed row leaves
// its slot empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/db/DbValue.h"

// One stored cell, read without copying: texts and blobs point into the store and stay
// valid until the store changes.
struct TDbCellView {
  TDbKind Kind = TDbKind::Null;
  std::int64_t Int = 0;  // Integer, Currency (scaled), Boolean
  double Dbl = 0;        // Float, DateTime
  std::string_view Bytes;  // String, Blob
  // A view of the value (its text stays the value's own).
  static TDbCellView Of(const TDbValue& v) {
    TDbCellView c;
    c.Kind = v.Kind();
    switch (c.Kind) {
      case TDbKind::Integer:
      case TDbKind::Currency:
      case TDbKind::Boolean: c.Int = v.Int(); break;
      case TDbKind::Float:
      case TDbKind::DateTime: c.Dbl = v.Dbl(); break;
      case TDbKind::String:
      case TDbKind::Blob: c.Bytes = v.Str(); break;
      case TDbKind::Null: break;
    }
    return c;
  }
  // Numeric view of Integer, Float, Currency, Boolean and DateTime values; 0 for the others.
  double ToDouble() const {
    switch (Kind) {
      case TDbKind::Integer:
      case TDbKind::Boolean: return static_cast<double>(Int);
      case TDbKind::Currency: return static_cast<double>(Int) / Currency::Scale;
      case TDbKind::Float:
      case TDbKind::DateTime: return Dbl;
      default: return 0;
    }
  }
  TDbValue Value() const {
    switch (Kind) {
      case TDbKind::Null: return {};
      case TDbKind::Integer: return TDbValue::Integer(Int);
      case TDbKind::Float: return TDbValue::Float(Dbl);
      case TDbKind::Currency: return TDbValue::Curr(Currency::FromScaled(Int));
      case TDbKind::Boolean: return TDbValue::Boolean(Int != 0);
      case TDbKind::DateTime: return TDbValue::DateTime(Dbl);
      case TDbKind::String: return TDbValue::Text(String(Bytes));
      case TDbKind::Blob: return TDbValue::Blob(String(Bytes));
    }
    return {};
  }
};

// The cell past the rows (Null), for those that read cells in place.
inline constexpr TDbCellView NullDbCell{};

// The columns that name the rows of a result: every column of the primary key of the table
// its rows come from. Origin names that table and those columns as the engine knows them,
// so that the keys of two results can be told apart. No columns when the result has no
// such key (its rows are computed, their table has no primary key, or not all of it was
// selected).
struct TRowKey {
  std::vector<int> Columns;
  String Origin;
  bool operator==(const TRowKey&) const = default;
};

class TRowStore {
public:
  explicit TRowStore(int columnCount = 0) : FColumnCount(columnCount) {}
  TRowStore(TRowStore&&) noexcept;
  TRowStore& operator=(TRowStore&&) noexcept;
  TRowStore(const TRowStore&) = delete;
  TRowStore& operator=(const TRowStore&) = delete;
  ~TRowStore();

  int ColumnCount() const { return FColumnCount; }
  // Drops every row and sets the number of columns of the rows to come.
  void Reset(int columnCount);
  // Slots handed out so far (removed ones included) and the rows still stored.
  std::uint32_t SlotCount() const { return FSlots; }
  std::uint32_t RowCount() const { return FLive; }
  bool Contains(std::uint32_t slot) const { return slot < FSlots && Row(slot) != nullptr; }

  // Building a row cell by cell (the providers write their results this way). Cells past
  // the column count are dropped; missing ones are Null. EndRow answers the new slot.
  void BeginRow();
  void AddNull();
  void AddInteger(std::int64_t v);
  void AddFloat(double v);
  void AddCurrency(std::int64_t scaled);
  void AddBoolean(bool v);
  void AddDateTime(double v);
  void AddText(std::string_view v);
  void AddBlob(std::string_view v);
  void AddValue(const TDbValue& v);
  std::uint32_t EndRow();

  std::uint32_t Add(const std::vector<TDbValue>& values);
  // Moves the rows to other slots: the row of slot s goes to slot To[s] (To has an entry
  // for every slot, no two alike), and the store then has count slots, those that received
  // no row empty. The rows' bytes stay where they are.
  void Renumber(const std::vector<std::uint32_t>& To, std::uint32_t count);
  // Encodes the row anew under its slot (an edited row).
  void Replace(std::uint32_t slot, const std::vector<TDbValue>& values);
  void Remove(std::uint32_t slot);

  // Reading. The slot must hold a row; a column past the count reads as Null.
  TDbCellView CellView(std::uint32_t slot, int column) const;
  // The cell decoded in place (nullptr for a removed row or a column past the count),
  // without copying it: valid until another row is read or the store changes.
  const TDbCellView* CellRef(std::uint32_t slot, int column) const;
  TDbValue Cell(std::uint32_t slot, int column) const;
  // Every cell of the row in one pass (out resized to the column count; a slot without a
  // row reads as Nulls): cheaper than CellView column by column for a whole row.
  void CellViews(std::uint32_t slot, std::vector<TDbCellView>& out) const;
  // Every cell of the row into out (resized to the column count).
  void Decode(std::uint32_t slot, std::vector<TDbValue>& out) const;

private:
  struct TBlock {
    std::unique_ptr<std::uint8_t[]> Data;
    std::size_t Size = 0, Used = 0;
  };
  // The slot table grows by chunks, so that it is never copied and wastes at most one
  // chunk.
  static constexpr int kChunkBits = 12;
  using TChunk = std::unique_ptr<const std::uint8_t*[]>;
  const std::uint8_t*& Row(std::uint32_t slot) { return FChunks[slot >> kChunkBits][slot & ((1u << kChunkBits) - 1)]; }
  const std::uint8_t* Row(std::uint32_t slot) const { return FChunks[slot >> kChunkBits][slot & ((1u << kChunkBits) - 1)]; }
  // Room for n more bytes of the row being built; where they go.
  std::uint8_t* Reserve(std::size_t n) {
    if (!FBlocks.empty()) {
      TBlock& b = FBlocks.back();
      if (b.Size - b.Used - FBuildSize >= n) return b.Data.get() + b.Used + FBuildSize;
    }
    return Grow(n);
  }
  std::uint8_t* Grow(std::size_t n);
  // Frees the blocks, full-size ones to be filled again by the next store.
  static void LetGo(std::vector<TBlock>& blocks);
  bool NextCell();
  void PutTagged(std::uint8_t tag, std::uint64_t number);
  void PutBytes(std::uint8_t tag, std::string_view v);
  void PutDouble(std::uint8_t tag, double v);
  // Ends the row being built: its bytes join the last block.
  const std::uint8_t* FinishRow();
  static std::size_t RowSize(const std::uint8_t* row, int columns);
  void Compact();

  int FColumnCount = 0;
  std::vector<TChunk> FChunks;  // the row of each slot; nullptr once removed
  std::uint32_t FSlots = 0;
  std::vector<TBlock> FBlocks;
  std::uint32_t FLive = 0;
  std::size_t FStored = 0, FGarbage = 0;  // bytes of rows placed, of rows since replaced or removed
  // The row being built.
  std::size_t FBuildSize = 0;
  int FBuildCells = 0;
  // The cells of the row read last, decoded as far as reading has gone (and where the
  // next one begins): a row's fields read one after another decode each cell once. Valid
  // until rows move or change.
  mutable std::vector<TDbCellView> FCells;
  mutable const std::uint8_t* FCellsNext = nullptr;
  mutable std::uint32_t FCellsSlot = UINT32_MAX;
  mutable int FCellsKnown = 0;
};

// The slots of rows in some order (a data set's fetch order, or its filtered and sorted
// view). While the list is 0, 1, …, n-1 — a result as fetched, with rows appended — it is
// held as its length alone.
class TRowList {
public:
  std::size_t size() const { return FIdentity ? FCount : FSlots.size(); }
  bool empty() const { return size() == 0; }
  std::uint32_t operator[](std::size_t i) const { return FIdentity ? static_cast<std::uint32_t>(i) : FSlots[i]; }
  void clear();
  // The slots 0 … count-1 in order.
  void AssignRange(std::uint32_t count);
  void Assign(std::vector<std::uint32_t> slots);
  void push_back(std::uint32_t slot) { Insert(size(), slot); }
  void Insert(std::size_t pos, std::uint32_t slot);
  void Erase(std::size_t pos);
  // The position of a slot; -1 when it is not in the list.
  int IndexOf(std::uint32_t slot) const;

private:
  void Spell();
  void Changed() { FPositions.clear(); }
  bool FIdentity = true;
  std::uint32_t FCount = 0;
  std::vector<std::uint32_t> FSlots;
  // The position of each slot (-1 for none) while the list is held slot by slot, made on
  // the first IndexOf after a change: bookmarks are looked up by slot many times between
  // two changes of the rows shown.
  mutable std::vector<int> FPositions;
};
