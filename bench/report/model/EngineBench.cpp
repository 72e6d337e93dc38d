// Preparing a 10,000-row master report (one text object per column, a group every 50
// rows with a footer total) and saving its prepared pages.
#include <benchmark/benchmark.h>

#include "platform/rtl/Streams.h"
#include "report/model/frxPreviewPages.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

void PrepareAndSave(benchmark::State& State) {
  // 10,000 rows in groups of 50 make 200 groups, so each preparation lays out 200 headers and 200
  // footers around the rows.
  TTravelDb db(10000, 50);
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  db.Bind(report, "d0", "select * from tuan order by Id");
  TfrxReportPage* page = AddPage(report);
  auto* header = AddBand<TfrxGroupHeader>(page, "GroupHeader1", 0, 20);
  header->SetCondition("d0.\"Zu\"");
  AddMemo(header, "GH", "组 [d0.\"Zu\"]");
  auto* master = AddBand<TfrxMasterData>(page, "MasterData1", 40, 20);
  master->SetDataSetName("d0");
  const char* fields[] = {"Id", "Zu", "XianLu", "JinE"};
  // One memo for each field, named after it and holding it as an expression: "ColId" with
  // [d0."Id"], then the next ones in steps of 150, at 0, 150, 300 and 450.
  for (int i = 0; i < 4; ++i)
    AddMemo(master, String("Col") + fields[i], String("[d0.\"") + fields[i] + "\"]", i * 150, 0, 140);
  auto* footer = AddBand<TfrxGroupFooter>(page, "GroupFooter1", 80, 20);
  AddMemo(footer, "GSum", "[SUM(<d0.\"JinE\">)]");
  double pages = 0;
  for (auto _ : State) {
    if (!report.PrepareReport()) State.SkipWithError("preparation failed");
    // A new stream for each turn, so its size is that of one save.
    TMemoryStream stream;
    report.PreviewPages()->SaveToStream(&stream);
    benchmark::DoNotOptimize(stream.Size());
    // The sum over all turns feeds the rate, which the library divides by the elapsed time; the
    // plain "pages" counter is the count of the last preparation alone. Five turns of 200 pages
    // would give 1,000 pages for the rate and 200 for the counter.
    pages += report.PreviewPages()->Count();
  }
  State.counters["pages"] = report.PreviewPages()->Count();
  State.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}
BENCHMARK(PrepareAndSave)->Unit(benchmark::kMillisecond);

}  // namespace
