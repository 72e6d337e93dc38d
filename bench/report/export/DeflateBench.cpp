// The deflate stream wrapper beside zlib's own compress2 on the same data.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "report/export/ZLib.h"

namespace {

// Page-content-like text: drawing operators with numbers, as the PDF writer produces.
const String& Data() {
  // The text is built by the first call and kept for the rest of the run, so both benchmarks
  // compress identical bytes. Each of them calls Data() before its loop, which keeps the building
  // out of the measured time. The loop ends with the append that reaches 4 << 20 = 4,194,304
  // bytes, so the text may run a few bytes past that.
  static const String data = [] {
    std::mt19937 rng(7);
    String s;
    while (s.size() < (4 << 20)) {
      s += std::to_string(rng() % 600) + " " + std::to_string(rng() % 800) + " m " +
           std::to_string(rng() % 600) + " " + std::to_string(rng() % 800) + " l S\n";
      if (rng() % 8 == 0) s += "BT /F1 9 Tf (旅行社 report text) Tj ET\n";
    }
    return s;
  }();
  return data;
}

void BM_Wrapper(benchmark::State& state) {
  const String& data = Data();
  for (auto _ : state) {
    TStringStream source(data), target;
    // Both streams are constructed inside the timed loop, so their setup counts along with the
    // compression.
    frxDeflateStream(&source, &target, zcMax);
    benchmark::DoNotOptimize(target.DataString().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Wrapper)->Unit(benchmark::kMillisecond);

void BM_Compress2(benchmark::State& state) {
  const String& data = Data();
  std::vector<Bytef> out(compressBound(data.size()));
  for (auto _ : state) {
    // compress2 reads len as the room in the buffer and overwrites it with the compressed size. It
    // has to be set again each turn, or the second turn would offer only as much room as the last
    // result took.
    uLongf len = out.size();
    compress2(out.data(), &len, reinterpret_cast<const Bytef*>(data.data()), data.size(), 9);
    benchmark::DoNotOptimize(len);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Compress2)->Unit(benchmark::kMillisecond);

}  // namespace
