/*
 * Converts between packed decimal records and text, integers, doubles and currency, and compares
 * and calculates with them. Operands pass through Unpack, which rejects malformed records and
 * normalises the rest; the helpers then work on digit strings, and Pack turns a result back into a
 * record. Rounding to the record's capacity and the overflow error are therefore settled in Pack,
 * and intermediate results may be longer than a record. The digit helpers rely on strings without
 * leading zeros, zero being the empty string, so code that builds a TDecimal must keep to that
 * form.
 */
#include "platform/rtl/FMTBcd.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

// The arithmetic works on TDecimal: the unscaled magnitude as decimal digits without leading
// zeros ("" is zero), the number of fractional digits and the sign; it is schoolbook, which
// is plenty for field values of at most 64 digits. Results are packed back into the record.
namespace {

// The value is Digits divided by 10 to the power Scale: 12.34 is "1234" with Scale 2, and 0.005 is
// "5" with Scale 3. Scale may be negative only until Normalize has run.
struct TDecimal {
  String Digits;
  int Scale = 0;
  bool Negative = false;
};

void StripLeadingZeros(String& d) {
  std::size_t i = 0;
  while (i < d.size() && d[i] == '0') ++i;
  d.erase(0, i);
}

int CmpMag(const String& a, const String& b) {
  // Without leading zeros the longer string is the larger number, so "99" is below "100"; equal
  // lengths compare as text.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int c = a.compare(b);
  // Reduced to -1, 0 or 1, since compare promises only a sign.
  return (c > 0) - (c < 0);
}

String AddMag(const String& a, const String& b) {
  String r;
  r.reserve(std::max(a.size(), b.size()) + 1);
  int carry = 0;
  // Works from the last digit and stores the result backwards. A carry left at the end runs one
  // more round: "95" + "7" stores 2, 0, 1 and reverses to "102".
  for (std::size_t i = 0; i < a.size() || i < b.size() || carry != 0; ++i) {
    int s = carry;
    if (i < a.size()) s += a[a.size() - 1 - i] - '0';
    if (i < b.size()) s += b[b.size() - 1 - i] - '0';
    r.push_back(static_cast<char>('0' + s % 10));
    carry = s / 10;
  }
  std::reverse(r.begin(), r.end());
  StripLeadingZeros(r);
  return r;
}

// a - b for a >= b.
String SubMag(const String& a, const String& b) {
  String r;
  r.reserve(a.size());
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int s = (a[a.size() - 1 - i] - '0') - borrow;
    if (i < b.size()) s -= b[b.size() - 1 - i] - '0';
    // A negative column borrows ten from the next: "100" - "1" gives 9, 9, 0, which becomes "99"
    // once stripped. If b were larger, the last borrow would be lost.
    borrow = s < 0 ? 1 : 0;
    if (s < 0) s += 10;
    r.push_back(static_cast<char>('0' + s));
  }
  std::reverse(r.begin(), r.end());
  StripLeadingZeros(r);
  return r;
}

String MulMag(const String& a, const String& b) {
  // Besides being the right answer for zero, this keeps acc from being empty, where size() - 1
  // below would wrap around.
  if (a.empty() || b.empty()) return String();
  std::vector<int> acc(a.size() + b.size(), 0);
  // Sums the products per column without carrying: "12" * "34" gives the columns 0, 3, 10, 8.
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j)
      acc[i + j + 1] += (a[i] - '0') * (b[j] - '0');
  // Carries move from right to left, turning 0, 3, 10, 8 into 0, 4, 0, 8, which is 408.
  for (std::size_t k = acc.size() - 1; k > 0; --k) {
    acc[k - 1] += acc[k] / 10;
    acc[k] %= 10;
  }
  String r;
  r.reserve(acc.size());
  for (int d : acc) r.push_back(static_cast<char>('0' + d));
  StripLeadingZeros(r);
  return r;
}

// Quotient and remainder of a / b for b != 0.
void DivModMag(const String& a, const String& b, String& quotient, String& remainder) {
  // The outputs are cleared first, so neither may be the same string as a or b.
  quotient.clear();
  remainder.clear();
  // Long division, one digit of a at a time. The remainder stays below b, so at most nine
  // subtractions follow and d fits one digit: "125" / "4" yields 0, 3, 1 with remainder 1.
  for (char c : a) {
    remainder.push_back(c);
    // CmpMag goes by length first, so a zero brought down onto an empty remainder must not stay.
    StripLeadingZeros(remainder);
    int d = 0;
    while (CmpMag(remainder, b) >= 0) {
      remainder = SubMag(remainder, b);
      ++d;
    }
    quotient.push_back(static_cast<char>('0' + d));
  }
  StripLeadingZeros(quotient);
}

void Normalize(TDecimal& v) {
  StripLeadingZeros(v.Digits);
  // A negative scale stands for trailing zeros: "12" with Scale -3 becomes "12000" with Scale 0.
  if (v.Scale < 0) {
    if (!v.Digits.empty()) v.Digits.append(static_cast<std::size_t>(-v.Scale), '0');
    v.Scale = 0;
  }
  // Drops zeros after the point only: "1500" with Scale 2 becomes "15", while the integer 100
  // keeps its zeros.
  while (v.Scale > 0 && !v.Digits.empty() && v.Digits.back() == '0') {
    v.Digits.pop_back();
    --v.Scale;
  }
  // Zero gets a single form, so that "-0.00" has no sign.
  if (v.Digits.empty()) {
    v.Scale = 0;
    v.Negative = false;
  }
}

// Digits of v scaled to `scale` fractional digits (scale >= v.Scale).
String Aligned(const TDecimal& v, int scale) {
  // Padding zero would produce leading zeros and mislead CmpMag.
  if (v.Digits.empty()) return String();
  return v.Digits + String(static_cast<std::size_t>(scale - v.Scale), '0');
}

// Bounds what a text may ask for, so that "1E999999999" cannot exhaust memory.
constexpr int MaxExponent = 400;

bool ParseDecimal(std::string_view s, char separator, TDecimal& value) {
  std::size_t i = 0, n = s.size();
  while (i < n && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  while (n > i && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  TDecimal r;
  if (i < n && (s[i] == '+' || s[i] == '-')) r.Negative = s[i++] == '-';
  bool any = false;
  while (i < n && s[i] >= '0' && s[i] <= '9') {
    r.Digits.push_back(s[i++]);
    any = true;
  }
  // A point is accepted next to the given separator. Thousands separators are not, and fail the
  // end-of-text check.
  if (i < n && (s[i] == separator || s[i] == '.')) {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      r.Digits.push_back(s[i++]);
      ++r.Scale;
      any = true;
    }
  }
  // At least one digit is needed: ".5" and "5." pass, "." and "+" do not.
  if (!any) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i >= n) return false;
    int exponent = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      exponent = exponent * 10 + (s[i++] - '0');
      // Tested after each digit, so the int cannot overflow however long the exponent is.
      if (exponent > MaxExponent) return false;
    }
    // "1.25e1" has Scale 2 - 1 = 1 and digits "125", which is 12.5.
    r.Scale += negative ? exponent : -exponent;
  }
  if (i != n) return false;
  Normalize(r);
  value = std::move(r);
  return true;
}

String ToPlain(const TDecimal& v, char separator) {
  if (v.Digits.empty()) return "0";
  String r = v.Negative ? "-" : "";
  std::size_t scale = static_cast<std::size_t>(v.Scale);
  // No integer digits: "5" with Scale 3 is written as "0", the separator, "00" and "5".
  if (v.Digits.size() <= scale) {
    r += '0';
    r += separator;
    r.append(scale - v.Digits.size(), '0');
    r += v.Digits;
  } else {
    r.append(v.Digits, 0, v.Digits.size() - scale);
    if (scale > 0) {
      r += separator;
      r.append(v.Digits, v.Digits.size() - scale, scale);
    }
  }
  return r;
}

// Drops digits beyond `scale` fractional digits with the given rounding.
TDecimal RoundTo(const TDecimal& v, int scale, bool halfEven) {
  if (v.Scale <= scale) return v;
  std::size_t drop = static_cast<std::size_t>(v.Scale - scale);
  String kept = v.Digits.size() > drop ? v.Digits.substr(0, v.Digits.size() - drop) : String();
  // Padded to exactly the dropped width, so the first character is the digit right after the cut:
  // 0.004 cut to one place drops "04", not "4".
  String dropped = v.Digits.size() > drop ? v.Digits.substr(v.Digits.size() - drop)
                                          : String(drop - v.Digits.size(), '0') + v.Digits;
  // Compare the dropped part with one half (5 followed by zeros).
  int half;
  if (dropped[0] != '5') {
    half = dropped[0] > '5' ? 1 : -1;
  } else {
    half = dropped.find_first_not_of('0', 1) != String::npos ? 1 : 0;
  }
  StripLeadingZeros(kept);
  bool odd = !kept.empty() && ((kept.back() - '0') % 2 != 0);
  // Halves go away from zero, or to the even neighbour with halfEven: 0.12345 to four places is
  // 0.1235 or 0.1234.
  if (half > 0 || (half == 0 && (!halfEven || odd))) kept = AddMag(kept, "1");
  TDecimal r{kept, scale, v.Negative};
  Normalize(r);
  return r;
}

bool MagToInt64(const String& digits, bool negative, std::int64_t& result) {
  unsigned __int128 acc = 0;
  for (char c : digits) {
    acc = acc * 10 + static_cast<unsigned>(c - '0');
    // The limit is one above INT64_MAX so that the smallest negative value passes; checking each
    // digit keeps acc from overflowing.
    if (acc > static_cast<unsigned __int128>(INT64_MAX) + 1) return false;
  }
  if (!negative && acc > static_cast<unsigned __int128>(INT64_MAX)) return false;
  result = negative ? static_cast<std::int64_t>(-static_cast<__int128>(acc)) : static_cast<std::int64_t>(acc);
  return true;
}

constexpr int MaxPlaces = 63;  // six bits of SignSpecialPlaces

// Packs a value into the record, rounding off fractional digits that do not fit.
TBcd Pack(TDecimal v) {
  Normalize(v);
  // Zero or negative for small fractions: 0.005 gives 1 - 3 = -2, hence the max below.
  int integerDigits = static_cast<int>(v.Digits.size()) - v.Scale;
  if (integerDigits > MaxFMTBcdFractionSize) throw EBcdOverflowException("BCD overflow");
  // Integer digits take precedence: an integer part that fills the record leaves no fractional
  // places.
  int places = std::min(MaxPlaces, MaxFMTBcdFractionSize - std::max(integerDigits, 0));
  if (v.Scale > places) {
    v = RoundTo(v, places, false);
    // Rounding up may carry into one more integer digit.
    if (static_cast<int>(v.Digits.size()) - v.Scale > MaxFMTBcdFractionSize) throw EBcdOverflowException("BCD overflow");
  }
  TBcd r;
  if (v.Digits.empty()) return r;
  // Leading zeros between the point and the first digit count as digits of the record.
  String digits = v.Digits;
  // 0.005 is stored as "005" with Precision 3 and three places, because a record may not have more
  // places than digits.
  if (static_cast<int>(digits.size()) < v.Scale) digits.insert(0, static_cast<std::size_t>(v.Scale) - digits.size(), '0');
  r.Precision = static_cast<Byte>(digits.size());
  r.SignSpecialPlaces = static_cast<Byte>((v.Negative ? 0x80 : 0) | v.Scale);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    Byte nibble = static_cast<Byte>(digits[i] - '0');
    // The first digit goes into the high half of a byte, so "1234" is stored as 0x12, 0x34. The |=
    // relies on a new TBcd having zeroed bytes.
    r.Fraction[i / 2] |= static_cast<Byte>(i % 2 == 0 ? nibble << 4 : nibble);
  }
  return r;
}

// Reads any record, normalised or not; raises EBcdException for one that is no number.
TDecimal Unpack(const TBcd& b) {
  TDecimal v;
  int places = b.SignSpecialPlaces & 0x3F;
  // Bounds the read of Fraction below as well as rejecting contradictory counts.
  if (b.Precision > MaxFMTBcdFractionSize || places > b.Precision) throw EBcdException("Invalid BCD value");
  v.Digits.reserve(b.Precision);
  for (int i = 0; i < b.Precision; ++i) {
    int nibble = i % 2 == 0 ? b.Fraction[i / 2] >> 4 : b.Fraction[i / 2] & 0x0F;
    if (nibble > 9) throw EBcdException("Invalid BCD value");
    v.Digits.push_back(static_cast<char>('0' + nibble));
  }
  v.Scale = places;
  v.Negative = (b.SignSpecialPlaces & 0x80) != 0;
  Normalize(v);
  return v;
}

bool TryPack(const TDecimal& v, TBcd& result) {
  try {
    result = Pack(v);
    return true;
  } catch (const EBcdOverflowException&) {
    return false;
  }
}

}  // namespace

// Compares values, not bytes: 1.50 equals 1.5. A malformed record raises EBcdException.
bool operator==(const TBcd& a, const TBcd& b) { return BcdCompare(a, b) == 0; }

bool TryStrToBcd(const String& text, TBcd& value) {
  TDecimal v;
  // Excess fractional digits are rounded, not refused; on false, value is unchanged.
  return ParseDecimal(text, FormatSettings.DecimalSeparator, v) && TryPack(v, value);
}

TBcd StrToBcd(const String& text) {
  TBcd r;
  if (!TryStrToBcd(text, r)) throw EConvertError("'" + text + "' is not a valid BCD value");
  return r;
}

String BcdToStr(const TBcd& value) { return ToPlain(Unpack(value), FormatSettings.DecimalSeparator); }

TBcd IntegerToBcd(std::int64_t value) {
  TDecimal r;
  r.Negative = value < 0;
  // Negating as unsigned also works for INT64_MIN, whose magnitude does not fit a signed 64-bit
  // integer.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  if (magnitude != 0) r.Digits = std::to_string(magnitude);
  return Pack(r);
}

TBcd DoubleToBcd(double value) {
  if (!std::isfinite(value)) throw EInvalidOp("Invalid floating point operation");
  char buffer[64];
  // Writes the shortest text that reads back as the same double, so 0.1 becomes exactly 0.1 and
  // not its long binary expansion.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  TDecimal r;
  ParseDecimal(std::string_view(buffer, static_cast<std::size_t>(end - buffer)), '.', r);
  // A double's integer part has at most 309 digits; beyond 64 it does not fit.
  return Pack(r);
}

double BcdToDouble(const TBcd& value) {
  TDecimal v = Unpack(value);
  if (v.Digits.empty()) return 0;
  // Has no decimal separator and so does not depend on the settings: -12.5 becomes "-125e-1".
  String text = (v.Negative ? "-" : "") + v.Digits + "e-" + std::to_string(v.Scale);
  double d = 0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

TBcd CurrToBcd(Currency value) {
  TDecimal r;
  r.Negative = value.Value < 0;
  std::uint64_t magnitude =
      value.Value < 0 ? 0 - static_cast<std::uint64_t>(value.Value) : static_cast<std::uint64_t>(value.Value);
  if (magnitude != 0) r.Digits = std::to_string(magnitude);
  r.Scale = 4;
  return Pack(r);
}

bool BCDToCurr(const TBcd& value, Currency& result) {
  // Rounds halves to even, unlike Pack: 0.00005 becomes 0 and 0.00015 becomes 0.0002.
  TDecimal rounded = RoundTo(Unpack(value), 4, true);
  // Rounding strips trailing zeros, so 1.5 must be padded back to "15000" ten-thousandths.
  String scaled = Aligned(rounded, 4);
  std::int64_t v;
  if (!MagToInt64(scaled, rounded.Negative, v)) return false;
  result = Currency::FromScaled(v);
  return true;
}

bool BcdToInt64(const TBcd& value, std::int64_t& result) {
  TDecimal v = Unpack(value);
  std::size_t scale = static_cast<std::size_t>(v.Scale);
  // Cuts the fraction off without rounding: -2.9 gives -2.
  String whole = v.Digits.size() > scale ? v.Digits.substr(0, v.Digits.size() - scale) : String();
  return MagToInt64(whole, v.Negative, result);
}

bool BcdIsZero(const TBcd& value) { return Unpack(value).Digits.empty(); }

bool BcdIsNegative(const TBcd& value) { return Unpack(value).Negative; }

// Counts places after normalising, so 1.50 has scale 1.
int BcdScale(const TBcd& value) { return Unpack(value).Scale; }

namespace {
int CompareDecimals(const TDecimal& a, const TDecimal& b) {
  int sa = a.Digits.empty() ? 0 : (a.Negative ? -1 : 1);
  int sb = b.Digits.empty() ? 0 : (b.Negative ? -1 : 1);
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  int scale = std::max(a.Scale, b.Scale);
  int c = CmpMag(Aligned(a, scale), Aligned(b, scale));
  // Among negatives the larger magnitude is the smaller number.
  return sa < 0 ? -c : c;
}

TDecimal AddDecimals(const TDecimal& a, const TDecimal& b) {
  int scale = std::max(a.Scale, b.Scale);
  String x = Aligned(a, scale), y = Aligned(b, scale);
  TDecimal r;
  r.Scale = scale;
  if (a.Negative == b.Negative) {
    r.Digits = AddMag(x, y);
    r.Negative = a.Negative;
  } else if (CmpMag(x, y) >= 0) {
    r.Digits = SubMag(x, y);
    r.Negative = a.Negative;
  } else {
    r.Digits = SubMag(y, x);
    r.Negative = b.Negative;
  }
  return r;
}
}  // namespace

int BcdCompare(const TBcd& a, const TBcd& b) { return CompareDecimals(Unpack(a), Unpack(b)); }

TBcd BcdAdd(const TBcd& a, const TBcd& b) { return Pack(AddDecimals(Unpack(a), Unpack(b))); }

TBcd BcdNegate(const TBcd& a) {
  TDecimal v = Unpack(a);
  v.Negative = !v.Negative;
  return Pack(v);
}

TBcd BcdSubtract(const TBcd& a, const TBcd& b) {
  TDecimal y = Unpack(b);
  y.Negative = !y.Negative;
  return Pack(AddDecimals(Unpack(a), y));
}

TBcd BcdMultiply(const TBcd& a, const TBcd& b) {
  TDecimal x = Unpack(a), y = Unpack(b);
  // Scales add up: 1.5 * 0.25 is 15 * 25 = 375 with Scale 3, or 0.375.
  return Pack(TDecimal{MulMag(x.Digits, y.Digits), x.Scale + y.Scale, x.Negative != y.Negative});
}

TBcd BcdDivide(const TBcd& a, const TBcd& b) {
  TDecimal x = Unpack(a), y = Unpack(b);
  if (y.Digits.empty()) throw EZeroDivide("Floating point division by zero");
  // x / y * 10^F = X * 10^(sy - sx + F) / Y, with F one digit more than Pack keeps; the
  // truncated digits beyond it cannot change a rounding of halves away from zero.
  constexpr int F = MaxPlaces + 1;
  // For 0.5 / 0.25 the exponent is 2 - 1 + 64 = 65, so 5 followed by 65 zeros is divided by 25;
  // the quotient at Scale 64 is 2.
  int exponent = y.Scale - x.Scale + F;
  String numerator = x.Digits, divisor = y.Digits;
  if (exponent >= 0) {
    if (!numerator.empty()) numerator.append(static_cast<std::size_t>(exponent), '0');
  } else {
    divisor.append(static_cast<std::size_t>(-exponent), '0');
  }
  String quotient, remainder;
  DivModMag(numerator, divisor, quotient, remainder);
  return Pack(TDecimal{quotient, F, x.Negative != y.Negative});
}
