// Our Format, FloatToStr and IntToStr beside the plain C/C++ equivalents, in one run.
// Goal: within 2x of the plain equivalent.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/rtl/Format.h"

namespace {

// Short, long, negative and very large or small values, taken in turn by index modulo 7. That 7 is
// written out in each benchmark and has to follow the length of this array.
const double kValues[] = {3.14159265358979, 1234567.891, 0.1, -42.5, 1e20, 6.02214076e23, 0.000123};

void BM_Format(benchmark::State& state) {
  const String name = "北京五日游";
  int i = 0;
  for (auto _ : state) {
    // The format string and arguments are the same as in BM_Snprintf; keep them in step or the two
    // timings stop being comparable.
    String s = Format("%5.2f|%-4d|%s", {kValues[i % 7], i, name});
    benchmark::DoNotOptimize(s);
    ++i;
  }
}
BENCHMARK(BM_Format);

void BM_Snprintf(benchmark::State& state) {
  const std::string name = "北京五日游";
  int i = 0;
  for (auto _ : state) {
    // The widest case fits easily: 6.02214076e23 in fixed form takes 27 characters, the integer at
    // most 11, and the name 15 bytes of UTF-8.
    char buf[128];
    const int n = std::snprintf(buf, sizeof buf, "%5.2f|%-4d|%s", kValues[i % 7], i, name.c_str());
    // Building a string from the buffer charges the plain side for producing a string object, as
    // Format does.
    std::string s(buf, n);
    benchmark::DoNotOptimize(s);
    ++i;
  }
}
BENCHMARK(BM_Snprintf);

void BM_FloatToStr(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    String s = FloatToStr(kValues[i++ % 7]);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_FloatToStr);

// The plain equivalent of 15 significant digits in the general form.
void BM_SnprintfG15(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    char buf[40];
    const int n = std::snprintf(buf, sizeof buf, "%.15g", kValues[i++ % 7]);
    std::string s(buf, n);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_SnprintfG15);

void BM_ToCharsG15(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    char buf[40];
    // General form with precision 15 follows the rules of %.15g. to_chars writes no terminating
    // zero, so the string must be built up to r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, kValues[i++ % 7], std::chars_format::general, 15);
    std::string s(buf, r.ptr);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_ToCharsG15);

void BM_IntToStr(benchmark::State& state) {
  Int64 v = -123456789;
  for (auto _ : state) {
    String s = IntToStr(v);
    benchmark::DoNotOptimize(s);
    // The three integer benchmarks share this start and step, so they convert the same sequence.
    // It begins negative and turns positive after 15,590 steps, at 421.
    v += 7919;
  }
}
BENCHMARK(BM_IntToStr);

void BM_ToCharsInt(benchmark::State& state) {
  Int64 v = -123456789;
  for (auto _ : state) {
    // A 64-bit integer needs at most 20 characters including the sign, so the conversion cannot
    // run out of room.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    benchmark::DoNotOptimize(s);
    v += 7919;
  }
}
BENCHMARK(BM_ToCharsInt);

void BM_StdToString(benchmark::State& state) {
  Int64 v = -123456789;
  for (auto _ : state) {
    std::string s = std::to_string(v);
    benchmark::DoNotOptimize(s);
    v += 7919;
  }
}
BENCHMARK(BM_StdToString);

}  // namespace
