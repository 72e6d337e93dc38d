// TBcd: the exact decimal number of database NUMERIC/DECIMAL fields, carried inside
// Variants with the type code varFMTBcd.
//
// The value is (-1)^Negative * Digits * 10^-Scale, where Digits is the unscaled integer as
// decimal digits without leading zeros ("" for zero). Values are kept normalised: no
// trailing fractional zeros, no negative zero, so equal numbers have equal fields.
#pragma once

#include <cstdint>

#include "platform/rtl/Currency.h"
#include "platform/rtl/Types.h"

struct TBcd {
  String Digits;
  int Scale = 0;
  bool Negative = false;

  friend bool operator==(const TBcd&, const TBcd&) = default;
};

// Most fractional digits a quotient keeps (the original's BCD precision is 64 digits).
constexpr int MaxFMTBcdFractionSize = 32;

// Text in the form [+|-]digits[<decimal separator>digits][E[+|-]digits], blanks around it
// allowed; the decimal separator is FormatSettings.DecimalSeparator ('.' is accepted too).
bool TryStrToBcd(const String& text, TBcd& value);
// Raises EConvertError "'<text>' is not a valid BCD value".
TBcd StrToBcd(const String& text);
// Plain decimal notation with FormatSettings.DecimalSeparator ("-12.5", "0.001", "0").
String BcdToStr(const TBcd& value);

TBcd IntegerToBcd(std::int64_t value);
// The shortest decimal that reads back as the same double; raises EInvalidOp for NaN or
// infinity.
TBcd DoubleToBcd(double value);
double BcdToDouble(const TBcd& value);
TBcd CurrToBcd(Currency value);
// False when the value lies outside the currency range; rounds to four decimals (halves to
// even) otherwise.
bool BCDToCurr(const TBcd& value, Currency& result);
// The integer part, truncated toward zero; false when it does not fit 64 bits.
bool BcdToInt64(const TBcd& value, std::int64_t& result);

// -1, 0 or 1.
int BcdCompare(const TBcd& a, const TBcd& b);
bool BcdIsZero(const TBcd& value);
TBcd BcdAdd(const TBcd& a, const TBcd& b);
TBcd BcdSubtract(const TBcd& a, const TBcd& b);
TBcd BcdMultiply(const TBcd& a, const TBcd& b);
// Keeps MaxFMTBcdFractionSize fractional digits, rounded half away from zero; raises
// EZeroDivide "Floating point division by zero" for a zero divisor.
TBcd BcdDivide(const TBcd& a, const TBcd& b);
TBcd BcdNegate(const TBcd& a);
