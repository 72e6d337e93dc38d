// The database data controller over a 100,000-row SQLite query: loading, sorting by a text
// column and moving the focus through the records (all records loaded, or grid mode with a
// buffer of 100 records), beside the data set's own open and walk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "platform/db/ADODB.h"
#include "platform/rtl/StringList.h"
#include "suite/data/cxDBData.h"

namespace {

constexpr int kRows = 100000;

// Carries no data; the address of each object is what the controller gets as its item.
class TColumn : public TObject {};

// Adds nothing but the inherited constructors, so that New has a type of its own to create.
class TBenchController : public TcxDBDataController {
public:
  using TcxDBDataController::TcxDBDataController;
};

// The SQLite file and the open connection to it, used by all the benchmarks here. The constructor
// creates and fills the table, and the destructor removes the file.
struct Database {
  std::filesystem::path file = std::filesystem::temp_directory_path() / "cxdbdata-bench.db";
  TADOConnection conn;
  Database() {
    // A file left behind by an interrupted run would make "create table" fail.
    std::filesystem::remove(file);
    // The string has the form of a Jet connection, but the database behind it is SQLite.
    conn.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string());
    conn.SetLoginPrompt(false);
    conn.Open();
    conn.Execute("create table guests (Id integer primary key, City varchar(20), Name varchar(40), Amount float)");
    static const char* const cities[] = {"北京", "上海", "广州", "深圳", "杭州", "成都", "西安", "南京"};
    std::mt19937 random(42);
    // One transaction around all the inserts; without it SQLite would commit each of the 100,000
    // rows on its own, which is far slower.
    conn.BeginTrans();
    for (int i = 1; i <= kRows; ++i)
      conn.Execute("insert into guests values (" + std::to_string(i) + ", '" + cities[random() % 8] + "', '客户" +
                   std::to_string(random() % 50000) + "', " + std::to_string(random() % 100000) + ")");
    conn.CommitTrans();
  }
  ~Database() {
    // The connection is closed before its file is removed.
    conn.Close();
    std::filesystem::remove(file);
  }
};

// The first call creates and fills the database. Each benchmark calls this before its loop, so
// that the filling is never measured.
Database& Shared() {
  static Database db;
  return db;
}

// A controller bound to a query through a data source, with the query still closed; the benchmarks
// open it themselves. dc is the last member and so is destroyed first, while the columns, the
// source and the query it refers to still exist.
struct Bound {
  TADOQuery query;
  TDataSource source;
  TColumn city, name, amount;
  std::unique_ptr<TBenchController> dc = TcxCustomDataController::New<TBenchController>();
  explicit Bound(bool AGridMode = false) {
    // The mode is chosen before the data source is attached, so that the later opening of the
    // query already runs in it.
    dc->DataModeController()->SetGridMode(AGridMode);
    query.SetConnection(&Shared().conn);
    query.SQL()->SetText("select * from guests");
    source.SetDataSet(&query);
    dc->AddItem(&city);
    dc->AddItem(&name);
    dc->AddItem(&amount);
    // Items are numbered in the order of the AddItem calls, so 1 is the Name column, which the
    // sort and the grid scroll use.
    dc->ChangeFieldName(0, "City");
    dc->ChangeFieldName(1, "Name");
    dc->ChangeFieldName(2, "Amount");
    dc->SetDataSource(&source);
  }
};

void BM_DataSetOpenAndWalk100k(benchmark::State& state) {
  Shared();
  for (auto _ : state) {
    TADOQuery query;
    query.SetConnection(&Shared().conn);
    query.SQL()->SetText("select * from guests");
    query.Open();
    double sum = 0;
    // The field is looked up by name for each row, and that lookup is part of the measured walk.
    for (query.First(); !query.Eof(); query.Next()) sum += query.FieldByName("Amount")->AsFloat();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_DataSetOpenAndWalk100k)->Unit(benchmark::kMillisecond);

void BM_ControllerOpenAndLoad100k(benchmark::State& state) {
  Shared();
  for (auto _ : state) {
    // Binding the controller and tearing it down are measured together with the load. The count
    // check makes a partial load fail instead of looking fast.
    Bound b;
    b.query.Open();
    if (b.dc->GetRecordCount() != kRows) state.SkipWithError("not all rows loaded");
  }
}
BENCHMARK(BM_ControllerOpenAndLoad100k)->Unit(benchmark::kMillisecond);

void BM_ControllerSortText100k(benchmark::State& state) {
  Shared();
  Bound b;
  b.query.Open();
  bool up = true;
  for (auto _ : state) {
    // The direction changes each turn, because asking for the order already in place could leave
    // nothing to sort.
    b.dc->ChangeSorting(1, up ? soAscending : soDescending);
    up = !up;
  }
}
BENCHMARK(BM_ControllerSortText100k)->Unit(benchmark::kMillisecond);

// Moving the focus 1,000 records forward; the data set's cursor follows each move.
void BM_ControllerScroll1000(benchmark::State& state) {
  Shared();
  Bound b;
  b.query.Open();
  int record = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      // The position carries on from turn to turn and goes from 99,999 back to 0, so the index
      // stays valid however many turns are run.
      record = (record + 1) % kRows;
      b.dc->ChangeFocusedRecordIndex(record);
    }
  }
}
BENCHMARK(BM_ControllerScroll1000)->Unit(benchmark::kMillisecond);

// Grid mode: opening reads only the buffer; each step scrolls the window by one record.
void BM_GridModeOpen100k(benchmark::State& state) {
  Shared();
  for (auto _ : state) {
    Bound b(true);
    b.query.Open();
    if (b.dc->GetRecordCount() != 100) state.SkipWithError("the buffer is not 100 records");
  }
}
BENCHMARK(BM_GridModeOpen100k)->Unit(benchmark::kMillisecond);

void BM_GridModeScroll1000(benchmark::State& state) {
  Shared();
  Bound b(true);
  b.query.Open();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      // At the end of the query the walk starts again from the first record, so that the following
      // steps have records to scroll through.
      if (b.query.Eof()) b.query.First();
      b.dc->Scroll(1);
    }
    benchmark::DoNotOptimize(b.dc->GetValue(b.dc->GetFocusedRecordIndex(), 1));
  }
}
BENCHMARK(BM_GridModeScroll1000)->Unit(benchmark::kMillisecond);

}  // namespace
