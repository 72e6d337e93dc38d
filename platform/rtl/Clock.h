// The clock that timers, auto-repeat and other time-driven code read: a monotonic count of
// milliseconds. The program runs on the real clock; tests create a TManualClock, which
// installs itself for its lifetime and moves only when the test sets or advances it.
#pragma once

#include "platform/rtl/Types.h"

class TClock {
public:
  virtual ~TClock() = default;
  // Milliseconds since an arbitrary start; never goes back.
  virtual Int64 Milliseconds() const = 0;
};

// The system's monotonic clock.
class TRealClock : public TClock {
public:
  Int64 Milliseconds() const override;
};

class TManualClock : public TClock {
public:
  explicit TManualClock(Int64 Start = 0);
  ~TManualClock() override;
  TManualClock(const TManualClock&) = delete;
  TManualClock& operator=(const TManualClock&) = delete;

  Int64 Milliseconds() const override { return FNow; }
  // Moves the clock forward; a negative step or an earlier time raises EInvalidOperation,
  // as a monotonic clock never goes back.
  void Advance(Int64 Ms);
  void SetMilliseconds(Int64 Value);

private:
  TClock* FPrevious;
  Int64 FNow;
};

// The installed clock (the real one when none is installed).
TClock* Clock();
// Installs a clock (null restores the real one); returns the one installed before. The
// clock is not owned.
TClock* SetClock(TClock* Value);
// The installed clock's milliseconds, wrapped to 32 bits as the original's tick count.
Cardinal GetTickCount();
