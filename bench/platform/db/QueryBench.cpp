// A list window's query of 100,000 rows: opened into the cached data set and walked, beside
// a plain sqlite3_step loop reading the same columns; Locate of the last row; and the memory
// each cached row costs beside the bytes of its values.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/db/ADODB.h"
#include "platform/rtl/Variant.h"

namespace {

constexpr int kRows = 100000;

// The table once per process, in a file of its own: Id, a Chinese name, an amount and a date.
const std::string& DatabaseFile() {
  static const std::string path = [] {
    std::string p = "/tmp/travel-querybench-" + std::to_string(::getpid()) + ".db";
    std::remove(p.c_str());
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    sqlite3_exec(db, "create table kehu (Id integer primary key, XinMing varchar(40), JinE float, RiQi float)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "insert into kehu values (?, ?, ?, ?)", -1, &ins, nullptr);
    for (int i = 1; i <= kRows; ++i) {
      std::string name = "客户" + std::to_string((i * 7919) % kRows);
      sqlite3_bind_int(ins, 1, i);
      sqlite3_bind_text(ins, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(ins, 3, (i * 31) % 100000 / 100.0);
      sqlite3_bind_double(ins, 4, 46000 + i % 3000);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::atexit([] { std::remove(DatabaseFile().c_str()); });
    return p;
  }();
  return path;
}

std::unique_ptr<TADOConnection> Connect() {
  auto conn = std::make_unique<TADOConnection>();
  conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + DatabaseFile());
  conn->Open();
  return conn;
}

std::unique_ptr<TADOQuery> OpenQuery(TADOConnection* conn) {
  auto q = std::make_unique<TADOQuery>();
  q->SetConnection(conn);
  q->SQL()->SetText("select Id, XinMing, JinE, RiQi from kehu");
  q->Open();
  return q;
}

void BM_DataSetOpenAndWalk(benchmark::State& state) {
  auto conn = Connect();
  for (auto _ : state) {
    auto q = OpenQuery(conn.get());
    TField* id = q->FieldByName("Id");
    TField* name = q->FieldByName("XinMing");
    TField* amount = q->FieldByName("JinE");
    TField* day = q->FieldByName("RiQi");
    std::int64_t sum = 0;
    for (q->First(); !q->Eof(); q->Next()) {
      sum += id->AsInteger();
      sum += static_cast<std::int64_t>(name->AsString().size());
      sum += static_cast<std::int64_t>(amount->AsFloat() + day->AsFloat());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DataSetOpenAndWalk)->Unit(benchmark::kMillisecond);

void BM_PlainSqliteStep(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(DatabaseFile().c_str(), &db);
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select Id, XinMing, JinE, RiQi from kehu", -1, &st, nullptr);
    std::int64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_int(st, 0);
      std::string name(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
      sum += static_cast<std::int64_t>(name.size());
      sum += static_cast<std::int64_t>(sqlite3_column_double(st, 2) + sqlite3_column_double(st, 3));
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainSqliteStep)->Unit(benchmark::kMillisecond);

void BM_LocateLastRow(benchmark::State& state) {
  auto conn = Connect();
  auto q = OpenQuery(conn.get());
  for (auto _ : state) {
    q->First();
    // Row i is named after i * 7919 mod 100,000: only the last row is "客户0".
    bool found = q->Locate("XinMing", Variant(String("客户0")), {});
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_LocateLastRow)->Unit(benchmark::kMillisecond);

// Every heap byte in use: the small blocks of the arena and the large ones that malloc maps
// on their own (the row tables of a big result are among those).
std::size_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Heap bytes held by the open query per row, beside the bytes of the row's values (two
// 8-byte numbers, one 4-byte integer and the name's UTF-8 text).
void BM_MemoryPerCachedRow(benchmark::State& state) {
  auto conn = Connect();
  // The connection's page cache fills on the first read and stays with the connection:
  // it is not the data set's to count.
  OpenQuery(conn.get()).reset();
  double perRow = 0, dataPerRow = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const std::size_t before = HeapInUse();
    auto q = OpenQuery(conn.get());
    const std::size_t after = HeapInUse();
    std::size_t data = 0;
    TField* name = q->FieldByName("XinMing");
    for (q->First(); !q->Eof(); q->Next()) data += 4 + 8 + 8 + name->AsString().size();
    perRow = double(after - before) / kRows;
    dataPerRow = double(data) / kRows;
  }
  state.counters["heap_bytes_per_row"] = perRow;
  state.counters["value_bytes_per_row"] = dataPerRow;
  state.counters["ratio"] = perRow / dataPerRow;
}
BENCHMARK(BM_MemoryPerCachedRow)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
