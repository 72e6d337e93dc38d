#include "platform/db/RowStore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/db/DB.h"

namespace {

// The kind byte of a cell. Booleans carry their value in it; the other kinds are
// followed by their payload. Floats and dates that are whole numbers, and floats that are
// whole hundredths (amounts of money, the usual case), are kept as variable-length
// numbers: a date without a time takes 3 bytes instead of 8.
enum TTag : std::uint8_t {
  tNull, tInteger, tFloat, tCurrency, tFalse, tTrue, tDateTime, tString, tBlob,
  tFloatWhole, tFloatCents, tDateWhole
};

constexpr std::size_t kMinBlock = 1024;
constexpr std::size_t kMaxBlock = 64 * 1024;

std::uint64_t ZigZag(std::int64_t v) { return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63); }
std::int64_t UnZigZag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

std::uint8_t* PutVarint(std::uint8_t* p, std::uint64_t v) {
  while (v >= 0x80) {
    *p++ = static_cast<std::uint8_t>(v | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<std::uint8_t>(v);
  return p;
}

std::uint64_t GetVarint(const std::uint8_t*& p) {
  std::uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    std::uint8_t b = *p++;
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
}

// The whole number n with n / scale == v exactly (bit for bit, so -0.0 and NaN do not
// qualify); false when there is none within the exact range of doubles.
bool ScaledWhole(double v, double scale, std::int64_t& n) {
  double x = v * scale;
  if (!(std::fabs(x) < 9007199254740992.0)) return false;
  // Any nearby whole number will do: the test below is exact.
  n = static_cast<std::int64_t>(x + (x < 0 ? -0.5 : 0.5));
  return std::bit_cast<std::uint64_t>(static_cast<double>(n) / scale) == std::bit_cast<std::uint64_t>(v);
}

double GetDouble(const std::uint8_t*& p) {
  double v;
  std::memcpy(&v, p, 8);
  p += 8;
  return v;
}

// Steps over one cell.
void SkipCell(const std::uint8_t*& p) {
  switch (*p++) {
    case tInteger:
    case tCurrency:
    case tFloatWhole:
    case tFloatCents:
    case tDateWhole: GetVarint(p); break;
    case tFloat:
    case tDateTime: p += 8; break;
    case tString:
    case tBlob: {
      auto n = GetVarint(p);
      p += n;
      break;
    }
    default: break;
  }
}

// Reads the cell at p and steps over it.
[[gnu::always_inline]] inline TDbCellView ReadCell(const std::uint8_t*& p) {
  TDbCellView c;
  switch (*p++) {
    case tInteger: c.Kind = TDbKind::Integer; c.Int = UnZigZag(GetVarint(p)); break;
    case tCurrency: c.Kind = TDbKind::Currency; c.Int = UnZigZag(GetVarint(p)); break;
    case tFalse: c.Kind = TDbKind::Boolean; break;
    case tTrue: c.Kind = TDbKind::Boolean; c.Int = 1; break;
    case tFloat: c.Kind = TDbKind::Float; c.Dbl = GetDouble(p); break;
    case tDateTime: c.Kind = TDbKind::DateTime; c.Dbl = GetDouble(p); break;
    case tFloatWhole: c.Kind = TDbKind::Float; c.Dbl = static_cast<double>(UnZigZag(GetVarint(p))); break;
    case tFloatCents: c.Kind = TDbKind::Float; c.Dbl = static_cast<double>(UnZigZag(GetVarint(p))) / 100.0; break;
    case tDateWhole: c.Kind = TDbKind::DateTime; c.Dbl = static_cast<double>(UnZigZag(GetVarint(p))); break;
    case tString:
    case tBlob: {
      c.Kind = p[-1] == tString ? TDbKind::String : TDbKind::Blob;
      auto n = GetVarint(p);
      c.Bytes = std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
      p += n;
      break;
    }
    default: break;
  }
  return c;
}

// Full-size blocks that stores let go, kept for the next store to fill: a list opened
// again (a refresh, a new search) writes its rows into memory the process already has
// instead of fresh pages from the system, which cost a page fault each. Each thread keeps
// its own, up to kPooledBlocks of them.
constexpr std::size_t kPooledBlocks = 128;
thread_local std::vector<std::unique_ptr<std::uint8_t[]>> FreeBlocks;

std::unique_ptr<std::uint8_t[]> NewBlock(std::size_t size) {
  if (size == kMaxBlock && !FreeBlocks.empty()) {
    auto block = std::move(FreeBlocks.back());
    FreeBlocks.pop_back();
    return block;
  }
  return std::make_unique_for_overwrite<std::uint8_t[]>(size);
}

}  // namespace

void TRowStore::LetGo(std::vector<TBlock>& blocks) {
  for (TBlock& b : blocks)
    if (b.Size == kMaxBlock && FreeBlocks.size() < kPooledBlocks) FreeBlocks.push_back(std::move(b.Data));
  std::vector<TBlock>().swap(blocks);
}

TRowStore::TRowStore(TRowStore&&) noexcept = default;
TRowStore& TRowStore::operator=(TRowStore&&) noexcept = default;
TRowStore::~TRowStore() { LetGo(FBlocks); }

void TRowStore::Reset(int columnCount) {
  FColumnCount = std::max(0, columnCount);
  std::vector<TChunk>().swap(FChunks);
  FSlots = 0;
  LetGo(FBlocks);
  FLive = 0;
  FStored = FGarbage = 0;
  FBuildSize = 0;
  FBuildCells = 0;
  FCellsSlot = UINT32_MAX;
}

// ---------------------------------------------------------------------------------------
// Building: a row is encoded in place at the end of the last block.

void TRowStore::BeginRow() {
  FBuildSize = 0;
  FBuildCells = 0;
}

// A new block for the row being built when the last one has no room left.
std::uint8_t* TRowStore::Grow(std::size_t n) {
  // Blocks grow with the store, so that a small result holds a small block and a large
  // one wastes at most the end of its last block. The part of the row written so far
  // moves along.
  std::size_t need = FBuildSize + n;
  std::size_t blockSize = std::max(need, std::clamp(FStored - FGarbage, kMinBlock, kMaxBlock));
  TBlock b;
  b.Data = NewBlock(blockSize);
  b.Size = blockSize;
  if (FBuildSize) std::memcpy(b.Data.get(), FBlocks.back().Data.get() + FBlocks.back().Used, FBuildSize);
  if (!FBlocks.empty() && FBlocks.back().Used == 0) FBlocks.back() = std::move(b);
  else FBlocks.push_back(std::move(b));
  return FBlocks.back().Data.get() + FBuildSize;
}

bool TRowStore::NextCell() {
  if (FBuildCells >= FColumnCount) return false;
  ++FBuildCells;
  return true;
}

void TRowStore::PutTagged(std::uint8_t tag, std::uint64_t number) {
  std::uint8_t* p = Reserve(11);
  std::uint8_t* at = p;
  *p++ = tag;
  p = PutVarint(p, number);
  FBuildSize += static_cast<std::size_t>(p - at);
}

void TRowStore::PutBytes(std::uint8_t tag, std::string_view v) {
  std::uint8_t* p = Reserve(11 + v.size());
  std::uint8_t* at = p;
  *p++ = tag;
  p = PutVarint(p, v.size());
  if (!v.empty()) std::memcpy(p, v.data(), v.size());
  FBuildSize += static_cast<std::size_t>(p - at) + v.size();
}

void TRowStore::PutDouble(std::uint8_t tag, double v) {
  std::uint8_t* p = Reserve(9);
  p[0] = tag;
  std::memcpy(p + 1, &v, 8);
  FBuildSize += 9;
}

void TRowStore::AddNull() {
  if (NextCell()) *Reserve(1) = tNull, ++FBuildSize;
}

void TRowStore::AddBoolean(bool v) {
  if (NextCell()) *Reserve(1) = v ? tTrue : tFalse, ++FBuildSize;
}

void TRowStore::AddInteger(std::int64_t v) {
  if (NextCell()) PutTagged(tInteger, ZigZag(v));
}

void TRowStore::AddCurrency(std::int64_t scaled) {
  if (NextCell()) PutTagged(tCurrency, ZigZag(scaled));
}

void TRowStore::AddFloat(double v) {
  if (!NextCell()) return;
  std::int64_t n;
  if (ScaledWhole(v, 1.0, n)) PutTagged(tFloatWhole, ZigZag(n));
  else if (ScaledWhole(v, 100.0, n)) PutTagged(tFloatCents, ZigZag(n));
  else PutDouble(tFloat, v);
}

void TRowStore::AddDateTime(double v) {
  if (!NextCell()) return;
  std::int64_t n;
  if (ScaledWhole(v, 1.0, n)) PutTagged(tDateWhole, ZigZag(n));
  else PutDouble(tDateTime, v);
}

void TRowStore::AddText(std::string_view v) {
  if (NextCell()) PutBytes(tString, v);
}

void TRowStore::AddBlob(std::string_view v) {
  if (NextCell()) PutBytes(tBlob, v);
}

void TRowStore::AddValue(const TDbValue& v) {
  switch (v.Kind()) {
    case TDbKind::Null: AddNull(); break;
    case TDbKind::Integer: AddInteger(v.Int()); break;
    case TDbKind::Float: AddFloat(v.Dbl()); break;
    case TDbKind::Currency: AddCurrency(v.Int()); break;
    case TDbKind::Boolean: AddBoolean(v.Int() != 0); break;
    case TDbKind::DateTime: AddDateTime(v.Dbl()); break;
    case TDbKind::String: AddText(v.Str()); break;
    case TDbKind::Blob: AddBlob(v.Str()); break;
  }
}

const std::uint8_t* TRowStore::FinishRow() {
  while (FBuildCells < FColumnCount) AddNull();
  Reserve(0);  // a store of no columns has no block yet
  TBlock& b = FBlocks.back();
  const std::uint8_t* row = b.Data.get() + b.Used;
  b.Used += FBuildSize;
  // The rows fill the block in order: ask for the memory a few rows ahead so that
  // writing them does not wait for it.
  if (b.Size - b.Used > 512) __builtin_prefetch(b.Data.get() + b.Used + 384, 1);
  FStored += FBuildSize;
  FBuildSize = 0;
  return row;
}

std::uint32_t TRowStore::EndRow() {
  if (FSlots == UINT32_MAX) DatabaseError("Too many rows for one data set");
  const std::uint8_t* row = FinishRow();
  if ((FSlots >> kChunkBits) == FChunks.size())
    FChunks.push_back(std::make_unique_for_overwrite<const std::uint8_t*[]>(std::size_t(1) << kChunkBits));
  Row(FSlots) = row;
  ++FLive;
  return FSlots++;
}

std::uint32_t TRowStore::Add(const std::vector<TDbValue>& values) {
  BeginRow();
  for (const TDbValue& v : values) AddValue(v);
  return EndRow();
}

void TRowStore::Renumber(const std::vector<std::uint32_t>& To, std::uint32_t count) {
  std::vector<TChunk> chunks((static_cast<std::size_t>(count) + (1u << kChunkBits) - 1) >> kChunkBits);
  for (TChunk& c : chunks) {
    c = std::make_unique_for_overwrite<const std::uint8_t*[]>(std::size_t(1) << kChunkBits);
    std::fill_n(c.get(), std::size_t(1) << kChunkBits, nullptr);
  }
  for (std::uint32_t slot = 0; slot < FSlots; ++slot) {
    const std::uint8_t* row = Row(slot);
    if (!row) continue;
    const std::uint32_t to = To[slot];
    chunks[to >> kChunkBits][to & ((1u << kChunkBits) - 1)] = row;
  }
  FChunks = std::move(chunks);
  FSlots = count;
  FCellsSlot = UINT32_MAX;
}

void TRowStore::Replace(std::uint32_t slot, const std::vector<TDbValue>& values) {
  if (!Contains(slot)) DatabaseError("Record not found");
  BeginRow();
  for (const TDbValue& v : values) AddValue(v);
  FGarbage += RowSize(Row(slot), FColumnCount);
  Row(slot) = FinishRow();
  Compact();
}

void TRowStore::Remove(std::uint32_t slot) {
  if (!Contains(slot)) return;
  FGarbage += RowSize(Row(slot), FColumnCount);
  Row(slot) = nullptr;
  --FLive;
  Compact();
}

std::size_t TRowStore::RowSize(const std::uint8_t* row, int columns) {
  const std::uint8_t* p = row;
  for (int c = 0; c < columns; ++c) SkipCell(p);
  return static_cast<std::size_t>(p - row);
}

// Once replaced and removed rows make up half the bytes, the live rows move into fresh
// blocks.
void TRowStore::Compact() {
  FCellsSlot = UINT32_MAX;  // rows move, or one changed
  if (FGarbage < kMinBlock || FGarbage * 2 < FStored) return;
  std::vector<TBlock> old;
  old.swap(FBlocks);
  FStored = FGarbage = 0;
  for (std::uint32_t slot = 0; slot < FSlots; ++slot) {
    const std::uint8_t* row = Row(slot);
    if (!row) continue;
    std::size_t size = RowSize(row, FColumnCount);
    FBuildSize = 0;
    std::memcpy(Reserve(size), row, size);
    FBuildSize = size;
    FBuildCells = FColumnCount;
    Row(slot) = FinishRow();
  }
  LetGo(old);
}

// ---------------------------------------------------------------------------------------
// Reading

TDbValue TRowStore::Cell(std::uint32_t slot, int column) const {
  const TDbCellView* cell = CellRef(slot, column);
  return cell ? cell->Value() : TDbValue();
}

TDbCellView TRowStore::CellView(std::uint32_t slot, int column) const {
  const TDbCellView* cell = CellRef(slot, column);
  return cell ? *cell : TDbCellView();
}

void TRowStore::CellViews(std::uint32_t slot, std::vector<TDbCellView>& out) const {
  out.resize(static_cast<std::size_t>(FColumnCount));
  if (!Contains(slot)) {
    std::fill(out.begin(), out.end(), TDbCellView());
    return;
  }
  const std::uint8_t* p = Row(slot);
  for (TDbCellView& cell : out) cell = ReadCell(p);
}

const TDbCellView* TRowStore::CellRef(std::uint32_t slot, int column) const {
  if (column < 0 || column >= FColumnCount || slot >= FSlots) return nullptr;
  if (slot != FCellsSlot) {
    const std::uint8_t* row = Row(slot);
    if (!row) return nullptr;
    if (FCells.size() != static_cast<std::size_t>(FColumnCount)) FCells.resize(static_cast<std::size_t>(FColumnCount));
    FCellsSlot = slot;
    FCellsNext = row;
    FCellsKnown = 0;
  }
  while (FCellsKnown <= column) FCells[static_cast<std::size_t>(FCellsKnown++)] = ReadCell(FCellsNext);
  return &FCells[static_cast<std::size_t>(column)];
}

void TRowStore::Decode(std::uint32_t slot, std::vector<TDbValue>& out) const {
  out.resize(static_cast<std::size_t>(FColumnCount));
  if (!Contains(slot)) {
    std::fill(out.begin(), out.end(), TDbValue());
    return;
  }
  const std::uint8_t* p = Row(slot);
  for (TDbValue& v : out) v = ReadCell(p).Value();
}

// ---------------------------------------------------------------------------------------
// TRowList

void TRowList::clear() { AssignRange(0); }

void TRowList::AssignRange(std::uint32_t count) {
  Changed();
  FIdentity = true;
  FCount = count;
  std::vector<std::uint32_t>().swap(FSlots);
}

void TRowList::Assign(std::vector<std::uint32_t> slots) {
  Changed();
  FIdentity = false;
  FSlots = std::move(slots);
  FSlots.shrink_to_fit();
}

// From here on the list is held slot by slot.
void TRowList::Spell() {
  if (!FIdentity) return;
  FSlots.resize(FCount);
  for (std::uint32_t i = 0; i < FCount; ++i) FSlots[i] = i;
  FIdentity = false;
}

void TRowList::Insert(std::size_t pos, std::uint32_t slot) {
  if (FIdentity && pos == FCount && slot == FCount) {
    ++FCount;
    return;
  }
  Spell();
  Changed();
  FSlots.insert(FSlots.begin() + static_cast<std::ptrdiff_t>(pos), slot);
}

void TRowList::Erase(std::size_t pos) {
  if (FIdentity && pos + 1 == FCount) {
    --FCount;
    return;
  }
  Spell();
  Changed();
  FSlots.erase(FSlots.begin() + static_cast<std::ptrdiff_t>(pos));
}

int TRowList::IndexOf(std::uint32_t slot) const {
  if (FIdentity) return slot < FCount ? static_cast<int>(slot) : -1;
  if (FPositions.empty() && !FSlots.empty()) {
    FPositions.assign(static_cast<std::size_t>(*std::max_element(FSlots.begin(), FSlots.end())) + 1, -1);
    for (std::size_t i = FSlots.size(); i-- > 0;) FPositions[FSlots[i]] = static_cast<int>(i);
  }
  return slot < FPositions.size() ? FPositions[slot] : -1;
}
