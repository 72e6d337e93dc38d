# Shared by tools/test --sanitize and tools/fuzz (sourced): one clang build folder with the
# address and undefined-behaviour sanitizers and libFuzzer's coverage on every library, and
# the run-time options under which any sanitizer report fails the run.
sanitizers=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sanitize_build=${TRAVEL_SANITIZE_BUILD_DIR:-$(dirname "$(dirname "$sanitizers")")/build-sanitize}

sanitize_configure() {
  CC=clang CXX=clang++ cmake -S "$(dirname "$(dirname "$sanitizers")")" -B "$sanitize_build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAVEL_SANITIZE=ON -DTRAVEL_FUZZ=ON -DTRAVEL_TESTS=ON \
    -DTRAVEL_BENCH=OFF ${TRAVEL_CMAKE_ARGS:-} >/dev/null
}

# UBSan stops at its first report; LeakSanitizer checks at exit, third-party leaks being
# suppressed by library name in lsan.supp.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
