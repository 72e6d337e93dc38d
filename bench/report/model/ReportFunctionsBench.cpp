// Preparing four rows whose text calls the report's functions that evaluate their argument
// texts themselves (IIF, the aggregates), beside the same rows with a plain expression:
// each should cost about what the plain one does.
#include <benchmark/benchmark.h>

#include "report/model/frxPreviewPages.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

void Prepare(benchmark::State& State, const char* MemoName, const char* Text) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  BuildFourRows(report, MemoName, Text);
  for (auto _ : State) {
    if (!report.PrepareReport()) State.SkipWithError("preparation failed");
    benchmark::DoNotOptimize(report.PreviewPages()->Count());
  }
}

BENCHMARK_CAPTURE(Prepare, plain, "Row", "[<Line> * 10]")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prepare, iif, "Row", "[IIF(<Line> > 2, 1, 2)]")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prepare, nested_iif, "Row", "[IIF(<Line> > 2, IIF(<Line> > 3, 'd', 'c'), 'ab')]")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prepare, sum_band_flags, "Total", "[SUM(<Line>, MasterData1, 0)]")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prepare, avg, "Total", "[AVG(<Line>, MasterData1)]")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prepare, min, "Total", "[MIN(<Line> * 10, MasterData1, 1)]")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prepare, max, "Total", "[MAX(<Line>, MasterData1, 2)]")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prepare, count, "Total", "[COUNT(MasterData1, 1)]")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prepare, iif_over_sum, "Total", "[IIF(SUM(<Line>, MasterData1) > 5, 'big', 'small')]")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prepare, get_sum, "Total", "[SUM(<Line>, MasterData1)] [Get('SUM(<Line>, MasterData1)')]")
    ->Unit(benchmark::kMillisecond);

}  // namespace
