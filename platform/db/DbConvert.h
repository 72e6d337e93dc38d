// Text conversions of the field classes, in one place.
#pragma once

#include "platform/rtl/Currency.h"
#include "platform/rtl/Types.h"

// Whole text as a decimal integer (blanks around allowed).
bool DbTryStrToInt64(const String& text, std::int64_t& out);
// Whole text as a decimal number ("1.5", "-2", "1E3"; blanks around allowed).
bool DbTryStrToFloat(const String& text, double& out);
// Up to 15 significant digits, without trailing zeros ("0.3", "100", "1E20").
String DbFloatToStr(double v, int precision = 15);
// Fixed text with the given decimals ("12.50").
String DbFloatToFixed(double v, int decimals);
// Exact decimal text of a Currency ("12.5").
String DbCurrToStr(Currency c);
bool DbTryStrToCurr(const String& text, Currency& out);
// Date texts for the field classes: "yyyy-mm-dd", "hh:nn:ss", and both joined by a blank
// (the time left out at midnight).
String DbDateText(TDateTime d);
String DbTimeText(TDateTime d);
String DbDateTimeText(TDateTime d);
bool DbTryStrToDateTime(const String& text, TDateTime& out);
