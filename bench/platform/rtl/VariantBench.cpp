// Comparing Variants beside comparing the plain C++ values, in one run. The workload is the
// data controller's: sorting a list of record indexes by the records' values.
// Goal: within 2x of the plain values.
//
// The Sort* pairs sort the same starting order in every iteration, so the processor's branch
// predictor learns the whole sequence of comparison outcomes and the plain sort runs at about
// two cycles per comparison: there every extra instruction of the Variant's type check shows
// at full weight. The SortShuffled* pairs start each iteration from another of a fixed set of
// shuffled orders, as a user's sort of fresh data does; both sides get the same orders.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"

namespace {

constexpr int kCount = 1024;

std::vector<int> Ints() {
  std::mt19937 random(42);
  std::vector<int> values(kCount);
  for (int& v : values) v = static_cast<int>(random() % 1000000);
  return values;
}

std::vector<double> Doubles() {
  std::mt19937 random(43);
  std::uniform_real_distribution<double> dist(-1e6, 1e6);
  std::vector<double> values(kCount);
  for (double& v : values) v = dist(random);
  return values;
}

// Tour names as the lists hold them: a few Chinese characters with a number.
std::vector<String> Texts() {
  static const char* const words[] = {"北京", "上海", "桂林", "三亚", "西安", "昆明", "丽江", "成都"};
  std::mt19937 random(44);
  std::vector<String> values(kCount);
  for (String& v : values)
    v = String(words[random() % 8]) + words[random() % 8] + std::to_string(random() % 100) + "日游";
  return values;
}

template <class T>
std::vector<Variant> AsVariants(const std::vector<T>& values) {
  return std::vector<Variant>(values.begin(), values.end());
}

template <class T, class Less>
void SortIndexes(benchmark::State& state, const std::vector<T>& values, Less less) {
  std::vector<int> order(values.size());
  for (auto _ : state) {
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return less(values[a], values[b]); });
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

// The same sort, each iteration starting from the next of kStarts shuffled orders (copying
// one in costs both sides the same).
constexpr int kStarts = 64;

template <class T, class Less>
void SortShuffledIndexes(benchmark::State& state, const std::vector<T>& values, Less less) {
  std::mt19937 random(45);
  std::vector<std::vector<int>> starts(kStarts, std::vector<int>(values.size()));
  for (std::vector<int>& start : starts) {
    std::iota(start.begin(), start.end(), 0);
    std::shuffle(start.begin(), start.end(), random);
  }
  std::vector<int> order(values.size());
  std::size_t next = 0;
  for (auto _ : state) {
    const std::vector<int>& start = starts[next++ % starts.size()];
    std::copy(start.begin(), start.end(), order.begin());
    std::sort(order.begin(), order.end(), [&](int a, int b) { return less(values[a], values[b]); });
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

const auto kPlainLess = [](const auto& a, const auto& b) { return a < b; };
const auto kVariantLess = [](const Variant& a, const Variant& b) { return a < b; };

template <class T>
void SortPlain(benchmark::State& state, const std::vector<T>& values) {
  SortIndexes(state, values, [](const T& a, const T& b) { return a < b; });
}

void SortVariants(benchmark::State& state, const std::vector<Variant>& values) {
  SortIndexes(state, values, [](const Variant& a, const Variant& b) { return a < b; });
}

// Equality scan: how many values equal the probe.
template <class T>
void CountEqual(benchmark::State& state, const std::vector<T>& values) {
  for (auto _ : state) {
    int hits = 0;
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
      bool equal = values[i] == values[i + 1];
      benchmark::DoNotOptimize(equal);
      hits += equal;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

void BM_SortPlainInt(benchmark::State& state) { SortPlain(state, Ints()); }
void BM_SortVariantInt(benchmark::State& state) { SortVariants(state, AsVariants(Ints())); }
void BM_SortPlainDouble(benchmark::State& state) { SortPlain(state, Doubles()); }
void BM_SortVariantDouble(benchmark::State& state) { SortVariants(state, AsVariants(Doubles())); }
// Texts: the Variant orders by the locale's order (AnsiCompareStr), so the fair plain
// baseline is AnsiCompareStr on plain Strings; the byte order of std::string is shown too.
void BM_SortPlainStringAnsi(benchmark::State& state) {
  SortIndexes(state, Texts(), [](const String& a, const String& b) { return AnsiCompareStr(a, b) < 0; });
}
void BM_SortPlainStringBytes(benchmark::State& state) { SortPlain(state, Texts()); }
void BM_SortVariantString(benchmark::State& state) { SortVariants(state, AsVariants(Texts())); }

void BM_SortShuffledPlainInt(benchmark::State& state) { SortShuffledIndexes(state, Ints(), kPlainLess); }
void BM_SortShuffledVariantInt(benchmark::State& state) { SortShuffledIndexes(state, AsVariants(Ints()), kVariantLess); }
void BM_SortShuffledPlainDouble(benchmark::State& state) { SortShuffledIndexes(state, Doubles(), kPlainLess); }
void BM_SortShuffledVariantDouble(benchmark::State& state) {
  SortShuffledIndexes(state, AsVariants(Doubles()), kVariantLess);
}
void BM_SortShuffledPlainStringAnsi(benchmark::State& state) {
  SortShuffledIndexes(state, Texts(), [](const String& a, const String& b) { return AnsiCompareStr(a, b) < 0; });
}
void BM_SortShuffledVariantString(benchmark::State& state) {
  SortShuffledIndexes(state, AsVariants(Texts()), kVariantLess);
}

void BM_EqualPlainInt(benchmark::State& state) { CountEqual(state, Ints()); }
void BM_EqualVariantInt(benchmark::State& state) { CountEqual(state, AsVariants(Ints())); }
void BM_EqualPlainDouble(benchmark::State& state) { CountEqual(state, Doubles()); }
void BM_EqualVariantDouble(benchmark::State& state) { CountEqual(state, AsVariants(Doubles())); }
void BM_EqualPlainString(benchmark::State& state) { CountEqual(state, Texts()); }
void BM_EqualVariantString(benchmark::State& state) { CountEqual(state, AsVariants(Texts())); }

BENCHMARK(BM_SortPlainInt);
BENCHMARK(BM_SortVariantInt);
BENCHMARK(BM_SortPlainDouble);
BENCHMARK(BM_SortVariantDouble);
BENCHMARK(BM_SortPlainStringAnsi);
BENCHMARK(BM_SortPlainStringBytes);
BENCHMARK(BM_SortVariantString);
BENCHMARK(BM_SortShuffledPlainInt);
BENCHMARK(BM_SortShuffledVariantInt);
BENCHMARK(BM_SortShuffledPlainDouble);
BENCHMARK(BM_SortShuffledVariantDouble);
BENCHMARK(BM_SortShuffledPlainStringAnsi);
BENCHMARK(BM_SortShuffledVariantString);
BENCHMARK(BM_EqualPlainInt);
BENCHMARK(BM_EqualVariantInt);
BENCHMARK(BM_EqualPlainDouble);
BENCHMARK(BM_EqualVariantDouble);
BENCHMARK(BM_EqualPlainString);
BENCHMARK(BM_EqualVariantString);

}  // namespace
