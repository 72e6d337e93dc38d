// The cached data set over a list window's worth of rows: sorting, filtering and locating.
#include <benchmark/benchmark.h>

#include "platform/db/ADODB.h"

namespace {

std::unique_ptr<TADODataSet> MakeSet(int rows) {
  auto set = std::make_unique<TADODataSet>();
  set->FieldDefs().Add("Id", ftInteger);
  set->FieldDefs().Add("Name", ftString, 20);
  set->FieldDefs().Add("Amount", ftFloat);
  set->CreateDataSet();
  set->DisableControls();
  // With 10,000 rows, 7919 shares no factor with the count, so every name is different and out of
  // Id order: row 1 is "客户7919", row 2 is "客户5838". Amounts run from 0.0 to 99.9 and repeat after
  // 1000 rows, so ten rows share each one.
  for (int i = 0; i < rows; ++i)
    set->AppendRecord({TDbValue::Integer(i), TDbValue::Text("客户" + std::to_string((i * 7919) % rows)),
                       TDbValue::Float((i * 31) % 1000 / 10.0)});
  set->EnableControls();
  return set;
}

void BM_Sort(benchmark::State& state) {
  auto set = MakeSet(static_cast<int>(state.range(0)));
  bool desc = false;
  for (auto _ : state) {
    // Switching between two orders means no iteration asks for the order already in force. Name
    // settles the ties that the repeated amounts leave.
    set->SetSort(desc ? "Name DESC" : "Amount, Name");
    desc = !desc;
  }
}
BENCHMARK(BM_Sort)->Arg(10000);

void BM_Filter(benchmark::State& state) {
  auto set = MakeSet(static_cast<int>(state.range(0)));
  set->SetFilter("(Amount > 50) AND (Name LIKE '客户1%')");
  for (auto _ : state) {
    set->SetFiltered(true);
    benchmark::DoNotOptimize(set->RecordCount());
    set->SetFiltered(false);
  }
}
BENCHMARK(BM_Filter)->Arg(10000);

void BM_Locate(benchmark::State& state) {
  int rows = static_cast<int>(state.range(0));
  auto set = MakeSet(rows);
  int i = 0;
  for (auto _ : state) {
    // The probe steps through the Ids out of order and stays within 0 to rows - 1, so it always
    // names an existing row: i = 300 gives 11100 % 10000 = 1100.
    benchmark::DoNotOptimize(set->Locate("Id", Variant((i * 37) % rows), {}));
    ++i;
  }
}
BENCHMARK(BM_Locate)->Arg(10000);

}  // namespace
