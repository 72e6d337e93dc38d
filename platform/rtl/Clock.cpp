/*
 * Keeps one global pointer to the installed clock and falls back to a steady_clock reading when it
 * is null. A manual clock swaps itself into that pointer when constructed and puts its predecessor
 * back when destroyed.
 */
#include "platform/rtl/Clock.h"

#include <chrono>

#include "platform/rtl/Exceptions.h"

namespace {
TClock* GClock = nullptr;
TRealClock& RealClock() {
  static TRealClock clock;
  return clock;
}
}  // namespace

Int64 TRealClock::Milliseconds() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TManualClock::TManualClock(Int64 Start) : FPrevious(SetClock(this)), FNow(Start) {}

TManualClock::~TManualClock() {
  // A clock installed since then stays in place.
  if (Clock() == this) SetClock(FPrevious);
}

void TManualClock::Advance(Int64 Ms) {
  if (Ms < 0) throw EInvalidOperation("A clock cannot go back");
  FNow += Ms;
}

void TManualClock::SetMilliseconds(Int64 Value) {
  if (Value < FNow) throw EInvalidOperation("A clock cannot go back");
  FNow = Value;
}

TClock* Clock() { return GClock != nullptr ? GClock : &RealClock(); }

TClock* SetClock(TClock* Value) {
  TClock* previous = GClock;
  GClock = Value;
  return previous;
}

// The cast keeps the low 32 bits, so 4294967296 ms reads as 0.
Cardinal GetTickCount() { return static_cast<Cardinal>(Clock()->Milliseconds()); }
