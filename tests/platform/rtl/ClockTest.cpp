/*
 * Checks the replaceable clock behind Clock() and GetTickCount(). A manual clock installs itself
 * when built and puts the previous one back when destroyed, so the nested scopes here unwind to
 * the real clock.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"

namespace {

TEST(ClockTest, ManualClockInstallsItselfAndMovesOnlyWhenTold) {
  TClock* real = Clock();
  {
    TManualClock clock(1000);
    EXPECT_EQ(Clock(), &clock);
    EXPECT_EQ(Clock()->Milliseconds(), 1000);
    clock.Advance(250);
    EXPECT_EQ(Clock()->Milliseconds(), 1250);
    clock.SetMilliseconds(5000);
    EXPECT_EQ(GetTickCount(), 5000u);
    // Manual time may not run backwards. A negative step and 4999 after 5000 both raise, and the
    // reading stays at 5000.
    EXPECT_THROW(clock.Advance(-1), EInvalidOperation);
    EXPECT_THROW(clock.SetMilliseconds(4999), EInvalidOperation);
    EXPECT_EQ(clock.Milliseconds(), 5000);
    {
      TManualClock inner(7);
      EXPECT_EQ(Clock(), &inner);
    }
    EXPECT_EQ(Clock(), &clock);
    // This is 2^32 + 5, so the low 32 bits that the tick count keeps are 5.
    clock.SetMilliseconds(0x100000005LL);
    EXPECT_EQ(GetTickCount(), 5u);  // wraps like the original's 32-bit tick count
  }
  EXPECT_EQ(Clock(), real);
}

TEST(ClockTest, RealClockIsMonotonic) {
  TRealClock clock;
  Int64 a = clock.Milliseconds();
  Int64 b = clock.Milliseconds();
  // Two readings may fall in the same millisecond, so equality has to pass.
  EXPECT_LE(a, b);
  EXPECT_GT(a, 0);
}

}  // namespace
