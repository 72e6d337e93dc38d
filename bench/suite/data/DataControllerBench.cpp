// Sorting, grouping and filtering 100,000 records in a plain data controller.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include "suite/data/cxData.h"

namespace {

constexpr int kRecords = 100000;

// Carries no data; its address is the item the controller and its filter know the column by.
class TColumn : public TObject {};

// A controller filled with 100,000 records: an integer below 1,000,000, one of eight cities and a
// text with one of 50,000 numbers. The fixed seed gives each instance the same values.
struct Data {
  std::unique_ptr<TcxDataController> dc = TcxCustomDataController::New<TcxDataController>();
  TColumn number, city, name;
  Data() {
    dc->AddItem(&number);
    dc->AddItem(&city);
    dc->AddItem(&name);
    // The value types are set before any value is stored.
    dc->ChangeValueTypeClass(0, TcxIntegerValueType);
    dc->ChangeValueTypeClass(1, TcxStringValueType);
    dc->ChangeValueTypeClass(2, TcxStringValueType);
    static const char* const cities[] = {"北京", "上海", "广州", "深圳", "杭州", "成都", "西安", "南京"};
    std::mt19937 random(42);
    // The 300,000 SetValue calls are bracketed as one update, so the controller can deal with them
    // once at EndUpdate and not after each value.
    dc->BeginUpdate();
    dc->SetRecordCount(kRecords);
    for (int r = 0; r < kRecords; ++r) {
      dc->SetValue(r, 0, int(random() % 1000000));
      dc->SetValue(r, 1, cities[random() % 8]);
      dc->SetValue(r, 2, "客户" + std::to_string(random() % 50000));
    }
    dc->EndUpdate();
  }
};

// One instance serves all the benchmarks except BM_Load100k. Whoever sorts, groups or filters it
// has to undo that at the end, or the next benchmark would measure a different starting state.
Data& Shared() {
  static Data data;
  return data;
}

// Builds and destroys a controller of its own each turn, so filling, the first row count and the
// teardown are all in the time.
void BM_Load100k(benchmark::State& state) {
  for (auto _ : state) {
    Data data;
    benchmark::DoNotOptimize(data.dc->GetRowCount());
  }
}
BENCHMARK(BM_Load100k)->Unit(benchmark::kMillisecond);

void BM_SortInteger100k(benchmark::State& state) {
  Data& d = Shared();
  bool up = true;
  for (auto _ : state) {
    // Changing the direction each turn keeps the request from being the order already in place.
    d.dc->ChangeSorting(0, up ? soAscending : soDescending);
    up = !up;
  }
  // Drops the sort, so that the next user of the shared data starts without one.
  d.dc->ClearSorting(false);
}
BENCHMARK(BM_SortInteger100k)->Unit(benchmark::kMillisecond);

void BM_SortText100k(benchmark::State& state) {
  Data& d = Shared();
  bool up = true;
  for (auto _ : state) {
    d.dc->ChangeSorting(2, up ? soAscending : soDescending);
    up = !up;
  }
  d.dc->ClearSorting(false);
}
BENCHMARK(BM_SortText100k)->Unit(benchmark::kMillisecond);

// The baselines of the two sorts above: a plain std::sort of the same values with their
// record indexes, in the same turns of order (each sort starts from the last one's order),
// equal values in record order, texts compared byte by byte as the controller compares them.
template <class T>
std::vector<std::pair<T, int>> ValuesOf(int AItem) {
  // Values are read by record index, the same index they were stored under, so each pair carries
  // the record number that later settles ties.
  Data& d = Shared();
  std::vector<std::pair<T, int>> values;
  values.reserve(kRecords);
  for (int r = 0; r < kRecords; ++r) {
    const Variant v = d.dc->GetValue(r, AItem);
    // Only the branch for T is compiled; the other would try to put a value of the wrong type into
    // the pair.
    if constexpr (std::is_same_v<T, int>) values.emplace_back(v.AsInteger(), r);
    else values.emplace_back(VarToStr(v), r);
  }
  return values;
}

template <class T>
void SortBaseline(benchmark::State& state, int AItem) {
  std::vector<std::pair<T, int>> values = ValuesOf<T>(AItem);
  // Returns a negative number, zero or a positive number for both types, so the sort below can
  // turn the order round with one factor.
  auto compare = [](const T& a, const T& b) {
    if constexpr (std::is_same_v<T, int>) return a == b ? 0 : (a < b ? -1 : 1);
    else return a.compare(b);
  };
  bool up = true;
  for (auto _ : state) {
    const int sign = up ? 1 : -1;
    std::sort(values.begin(), values.end(), [&](const std::pair<T, int>& a, const std::pair<T, int>& b) {
      // The sign turns round only the comparison of values. Descending, 3 against 5 gives -1 * -1
      // = 1, so 3 does not come first; two equal values give 0 either way and stay in ascending
      // record order.
      const int c = compare(a.first, b.first) * sign;
      return c != 0 ? c < 0 : a.second < b.second;
    });
    benchmark::DoNotOptimize(values.data());
    up = !up;
  }
}

// Items 0 and 2 are the columns that the two controller sorts above use.
void BM_SortInteger100kBaseline(benchmark::State& state) { SortBaseline<int>(state, 0); }
BENCHMARK(BM_SortInteger100kBaseline)->Unit(benchmark::kMillisecond);

void BM_SortText100kBaseline(benchmark::State& state) { SortBaseline<String>(state, 2); }
BENCHMARK(BM_SortText100kBaseline)->Unit(benchmark::kMillisecond);

void BM_SortTwoFields100k(benchmark::State& state) {
  Data& d = Shared();
  bool up = true;
  for (auto _ : state) {
    // Both sort changes fall into one update, so the controller does not have to sort by the city
    // alone before the number is added.
    d.dc->BeginUpdate();
    d.dc->ChangeSorting(1, soAscending);
    d.dc->ChangeSorting(0, up ? soAscending : soDescending);
    d.dc->EndUpdate();
    up = !up;
  }
  d.dc->ClearSorting(false);
}
BENCHMARK(BM_SortTwoFields100k)->Unit(benchmark::kMillisecond);

void BM_Group100k(benchmark::State& state) {
  Data& d = Shared();
  for (auto _ : state) {
    // Groups by city, reads the row count while grouped, then ungroups with -1. Both changes are
    // timed, and each turn starts ungrouped again.
    d.dc->Groups()->ChangeGroupIndex(1, 0);
    benchmark::DoNotOptimize(d.dc->GetRowCount());
    d.dc->Groups()->ChangeGroupIndex(1, -1);
  }
}
BENCHMARK(BM_Group100k)->Unit(benchmark::kMillisecond);

// Grouping by a text with about 43,000 distinct values, every group expanded and kept
// expanded across a data change.
void BM_GroupManyExpanded100k(benchmark::State& state) {
  Data& d = Shared();
  d.dc->Groups()->ChangeGroupIndex(2, 0);
  // The row count is read again on each pass, because an expanded group adds rows below itself
  // that the loop still has to go through. All this happens before the timing starts.
  for (int row = 0; row < d.dc->GetRowCount(); ++row)
    if (!d.dc->GetRowInfo(row).Expanded) d.dc->Groups()->ChangeExpanding(row, true, false);
  int value = 0;
  for (auto _ : state) {
    // Changes the number of record 0, not the text that is grouped by, and gives it a new value
    // each turn so that the change is real.
    d.dc->SetValue(0, 0, ++value);
    benchmark::DoNotOptimize(d.dc->GetRowCount());
  }
  d.dc->Groups()->ChangeGroupIndex(2, -1);
}
BENCHMARK(BM_GroupManyExpanded100k)->Unit(benchmark::kMillisecond);

void BM_Filter100k(benchmark::State& state) {
  Data& d = Shared();
  d.dc->Filter()->Clear();
  // The filter items are built once, and the loop times only switching the filter on and off.
  // Taken alone, the first condition keeps about half of the numbers drawn and the second about
  // one city in eight.
  d.dc->Filter()->AddItem(nullptr, &d.number, fokLess, 500000, "");
  d.dc->Filter()->AddItem(nullptr, &d.city, fokEqual, "上海", "");
  for (auto _ : state) {
    d.dc->Filter()->SetActive(true);
    benchmark::DoNotOptimize(d.dc->GetRowCount());
    d.dc->Filter()->SetActive(false);
  }
  // Leaves the shared data without filter items for the next benchmark.
  d.dc->Filter()->Clear();
}
BENCHMARK(BM_Filter100k)->Unit(benchmark::kMillisecond);

void BM_FilterLike100k(benchmark::State& state) {
  Data& d = Shared();
  d.dc->Filter()->Clear();
  // Matches 12 anywhere in the text, such as 客户12 or 客户31245, so a match cannot be decided from
  // the start of the text alone.
  d.dc->Filter()->AddItem(nullptr, &d.name, fokLike, "%12%", "");
  for (auto _ : state) {
    d.dc->Filter()->SetActive(true);
    benchmark::DoNotOptimize(d.dc->GetRowCount());
    d.dc->Filter()->SetActive(false);
  }
  d.dc->Filter()->Clear();
}
BENCHMARK(BM_FilterLike100k)->Unit(benchmark::kMillisecond);

}  // namespace
