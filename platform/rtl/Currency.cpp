/*
 * Rounds products, quotients and converted doubles into the scaled 64-bit value. Multiplication
 * and division form a 128-bit intermediate and hand it to DivRoundEven, which rounds once and
 * raises EOverflow when the result does not fit.
 */
#include "platform/rtl/Currency.h"

#include <cmath>

#include "platform/rtl/Exceptions.h"

namespace {
// num / den rounded to the nearest integer, halves to even.
std::int64_t DivRoundEven(__int128 num, __int128 den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  __int128 q = num / den;
  __int128 r = num % den;
  if (r < 0) {
    r = -r;
  }
  __int128 twice = r * 2;
  // The direction comes from num, because q is already 0 for a small negative; 15000 / 10000 ties
  // at the odd 1 and becomes 2.
  if (twice > den || (twice == den && (q % 2 != 0))) q += (num < 0) ? -1 : 1;
  if (q > INT64_MAX || q < INT64_MIN) throw EOverflow("Floating point overflow");
  return static_cast<std::int64_t>(q);
}
}  // namespace

Currency Currency::FromDouble(double d) {
  double scaled = d * Scale;
  if (!std::isfinite(scaled) || scaled >= 9.2233720368547758e18 || scaled <= -9.2233720368547758e18)
    throw EOverflow("Floating point overflow");
  return FromScaled(static_cast<std::int64_t>(std::nearbyint(scaled)));
}

Currency operator*(Currency a, Currency b) {
  return Currency::FromScaled(DivRoundEven(static_cast<__int128>(a.Value) * b.Value, Currency::Scale));
}

Currency operator/(Currency a, Currency b) {
  if (b.Value == 0) throw EZeroDivide("Floating point division by zero");
  return Currency::FromScaled(DivRoundEven(static_cast<__int128>(a.Value) * Currency::Scale, b.Value));
}
