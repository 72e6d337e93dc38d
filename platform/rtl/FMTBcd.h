// TBcd: the exact decimal number of database NUMERIC/DECIMAL fields, carried inside
// Variants with the type code varFMTBcd.
//
// The record is the original's 34 bytes, so that record stores can keep it in flat
// buffers: Precision digits (1..64) packed two to a byte in Fraction, most significant
// first; SignSpecialPlaces holds the sign in bit 7 and the number of those digits that
// follow the decimal point in bits 0..5. The functions below produce normalised records
// (no leading zeros, no trailing fractional zeros, zero is "0" and never negative).
#pragma once

#include <cstdint>

#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

struct TBcd {
  Byte Precision = 1;
  Byte SignSpecialPlaces = 0;
  Byte Fraction[32] = {};
};

TRAVEL_DECLARE_EXCEPTION(EBcdException, Exception);
TRAVEL_DECLARE_EXCEPTION(EBcdOverflowException, EBcdException);  // "BCD overflow"

// Most digits a TBcd holds.
constexpr int MaxFMTBcdFractionSize = 64;

// Numeric comparison (1.50 equals 1.5).
bool operator==(const TBcd& a, const TBcd& b);

// Text in the form [+|-]digits[<decimal separator>digits][E[+|-]digits], blanks around it
// allowed; the decimal separator is FormatSettings.DecimalSeparator ('.' is accepted too).
// More fractional digits than fit are rounded off; false for text that is no number or
// whose integer part needs more than 64 digits.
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
bool BcdIsNegative(const TBcd& value);
// Digits after the decimal point.
int BcdScale(const TBcd& value);
// Sums, differences and products are exact; a result whose integer part needs more than 64
// digits raises EBcdOverflowException "BCD overflow", and fractional digits beyond 64
// digits in all are rounded off (halves away from zero).
TBcd BcdAdd(const TBcd& a, const TBcd& b);
TBcd BcdSubtract(const TBcd& a, const TBcd& b);
TBcd BcdMultiply(const TBcd& a, const TBcd& b);
// As many fractional digits as fit (at most 63), rounded halves away from zero; raises
// EZeroDivide "Floating point division by zero" for a zero divisor.
TBcd BcdDivide(const TBcd& a, const TBcd& b);
TBcd BcdNegate(const TBcd& a);
