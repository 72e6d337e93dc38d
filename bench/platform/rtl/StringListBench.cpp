// A sorted TStringList of 100,000 entries beside the plain C++ equivalent (std::vector
// with std::sort / std::lower_bound), both ordering with the same locale comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

namespace {

constexpr int kCount = 100000;
// Sorted insertion one entry at a time moves the tail of the list for every entry, so
// that case runs on a smaller list.
constexpr int kIncrementalCount = 10000;

// Customer-like names: Latin words, digits and Chinese characters mixed.
const std::vector<String>& Keys() {
  // Created once and shared by all benchmarks here. The generator has a fixed seed and mt19937's
  // output is set by the standard, so every run and both sides of each pair work on the same keys.
  static const std::vector<String> keys = [] {
    static const char* const syllables[] = {"zhang", "wang", "li", "zhao", "Chen", "Liu", "yang", "Huang"};
    static const char* const hanzi[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄", "旅", "行", "社", "团"};
    std::mt19937 rng(12345);
    std::vector<String> out;
    out.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
      String s;
      // Two to four parts, each a Latin syllable or a Chinese character with equal chance,
      // followed by a number from 0 to 999, for example "zhang王412". Nothing removes repeats, so
      // equal keys can occur.
      int parts = 2 + static_cast<int>(rng() % 3);
      for (int p = 0; p < parts; ++p) {
        if (rng() % 2) s += syllables[rng() % 8];
        else s += hanzi[rng() % 12];
      }
      s += std::to_string(rng() % 1000);
      out.push_back(std::move(s));
    }
    return out;
  }();
  return keys;
}

// The one ordering used by the plain versions for sorting, inserting and searching. It ignores
// case, so keys differing only in case count as equal.
bool Less(const String& a, const String& b) { return AnsiCompareText(a, b) < 0; }

void BM_StringList_LoadAndSort(benchmark::State& state) {
  const auto& keys = Keys();
  for (auto _ : state) {
    TStringList list;
    // The keys may repeat, and accepting duplicates keeps every one of them, so the list ends up
    // as long as the plain vector.
    list.SetDuplicates(dupAccept);
    list.SetCapacity(kCount);
    for (const auto& k : keys) list.Add(k);
    // Switched on only after loading, so the adds are plain appends and the whole list is ordered
    // in one sort. BM_StringList_SortedAdd does the reverse.
    list.SetSorted(true);
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(BM_StringList_LoadAndSort)->Unit(benchmark::kMillisecond);

void BM_Plain_LoadAndSort(benchmark::State& state) {
  const auto& keys = Keys();
  for (auto _ : state) {
    std::vector<String> v;
    v.reserve(kCount);
    for (const auto& k : keys) v.push_back(k);
    std::sort(v.begin(), v.end(), Less);
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_Plain_LoadAndSort)->Unit(benchmark::kMillisecond);

void BM_StringList_SortedAdd(benchmark::State& state) {
  const auto& keys = Keys();
  for (auto _ : state) {
    TStringList list;
    list.SetDuplicates(dupAccept);
    // Set while the list is still empty, so each Add has to find its place and move the entries
    // behind it.
    list.SetSorted(true);
    for (int i = 0; i < kIncrementalCount; ++i) list.Add(keys[static_cast<size_t>(i)]);
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(BM_StringList_SortedAdd)->Unit(benchmark::kMillisecond);

void BM_Plain_SortedInsert(benchmark::State& state) {
  const auto& keys = Keys();
  for (auto _ : state) {
    std::vector<String> v;
    for (int i = 0; i < kIncrementalCount; ++i) {
      const String& k = keys[static_cast<size_t>(i)];
      // Inserting after any equal entries keeps the vector ordered at every step. The search takes
      // about 14 comparisons at 10,000 entries; the rest of the cost is shifting the tail.
      v.insert(std::upper_bound(v.begin(), v.end(), k, Less), k);
    }
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_Plain_SortedInsert)->Unit(benchmark::kMillisecond);

void BM_StringList_Find(benchmark::State& state) {
  const auto& keys = Keys();
  TStringList list;
  list.SetDuplicates(dupAccept);
  for (const auto& k : keys) list.Add(k);
  // Sorting finishes before the timed loop, which then measures lookups alone.
  list.SetSorted(true);
  for (auto _ : state) {
    int found = 0, index = 0;
    for (const auto& k : keys) found += list.Find(k, index);
    // Every key searched for was added above, so anything short of kCount means that sorting and
    // searching disagree about the order, and the timing would be meaningless.
    if (found != kCount) state.SkipWithError("not every key found");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_StringList_Find)->Unit(benchmark::kMillisecond);

void BM_Plain_LowerBound(benchmark::State& state) {
  const auto& keys = Keys();
  std::vector<String> v(keys);
  // lower_bound only works on a range ordered by the same comparison it searches with, hence Less
  // in both places.
  std::sort(v.begin(), v.end(), Less);
  for (auto _ : state) {
    int found = 0;
    for (const auto& k : keys) {
      auto it = std::lower_bound(v.begin(), v.end(), k, Less);
      // lower_bound returns the first entry not less than k, which may be a greater one or the
      // end. The end test must come first, because the comparison dereferences the iterator.
      found += it != v.end() && AnsiCompareText(*it, k) == 0;
    }
    if (found != kCount) state.SkipWithError("not every key found");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_Plain_LowerBound)->Unit(benchmark::kMillisecond);

}  // namespace
