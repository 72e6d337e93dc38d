// Currency: a fixed-point number, a 64-bit integer scaled by 10,000 (four decimals),
// as the original stored it. Text forms are in Format.h (CurrToStr, FormatCurr).
#pragma once

#include <compare>
#include <cstdint>

struct Currency {
  static constexpr std::int64_t Scale = 10000;
  std::int64_t Value = 0;  // the scaled integer

  constexpr Currency() = default;
  static constexpr Currency FromScaled(std::int64_t scaled) {
    Currency c;
    c.Value = scaled;
    return c;
  }
  static constexpr Currency FromInt(std::int64_t whole) { return FromScaled(whole * Scale); }
  // Rounds to the nearest 1/10,000, halves to even as the original's FPU did.
  static Currency FromDouble(double d);
  double ToDouble() const { return static_cast<double>(Value) / Scale; }

  friend constexpr Currency operator+(Currency a, Currency b) { return FromScaled(a.Value + b.Value); }
  friend constexpr Currency operator-(Currency a, Currency b) { return FromScaled(a.Value - b.Value); }
  friend constexpr Currency operator-(Currency a) { return FromScaled(-a.Value); }
  // Products and quotients are rounded back to four decimals (halves to even).
  friend Currency operator*(Currency a, Currency b);
  friend Currency operator/(Currency a, Currency b);  // raises EZeroDivide on a zero divisor
  Currency& operator+=(Currency b) { Value += b.Value; return *this; }
  Currency& operator-=(Currency b) { Value -= b.Value; return *this; }
  friend constexpr bool operator==(Currency a, Currency b) = default;
  friend constexpr auto operator<=>(Currency a, Currency b) = default;
};
