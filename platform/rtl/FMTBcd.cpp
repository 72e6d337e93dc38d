#include "platform/rtl/FMTBcd.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

// Magnitudes are decimal digit strings without leading zeros ("" is zero); the arithmetic
// below is schoolbook, which is plenty for field values of a few dozen digits.
namespace {

void StripLeadingZeros(String& d) {
  std::size_t i = 0;
  while (i < d.size() && d[i] == '0') ++i;
  d.erase(0, i);
}

int CmpMag(const String& a, const String& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int c = a.compare(b);
  return (c > 0) - (c < 0);
}

String AddMag(const String& a, const String& b) {
  String r;
  r.reserve(std::max(a.size(), b.size()) + 1);
  int carry = 0;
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
    borrow = s < 0 ? 1 : 0;
    if (s < 0) s += 10;
    r.push_back(static_cast<char>('0' + s));
  }
  std::reverse(r.begin(), r.end());
  StripLeadingZeros(r);
  return r;
}

String MulMag(const String& a, const String& b) {
  if (a.empty() || b.empty()) return String();
  std::vector<int> acc(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j)
      acc[i + j + 1] += (a[i] - '0') * (b[j] - '0');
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
  quotient.clear();
  remainder.clear();
  for (char c : a) {
    remainder.push_back(c);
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

void Normalize(TBcd& v) {
  StripLeadingZeros(v.Digits);
  if (v.Scale < 0) {
    if (!v.Digits.empty()) v.Digits.append(static_cast<std::size_t>(-v.Scale), '0');
    v.Scale = 0;
  }
  while (v.Scale > 0 && !v.Digits.empty() && v.Digits.back() == '0') {
    v.Digits.pop_back();
    --v.Scale;
  }
  if (v.Digits.empty()) {
    v.Scale = 0;
    v.Negative = false;
  }
}

// Digits of v scaled to `scale` fractional digits (scale >= v.Scale).
String Aligned(const TBcd& v, int scale) {
  if (v.Digits.empty()) return String();
  return v.Digits + String(static_cast<std::size_t>(scale - v.Scale), '0');
}

// Bounds what a text may ask for, so that "1E999999999" cannot exhaust memory.
constexpr int MaxExponent = 400;

bool ParseDecimal(std::string_view s, char separator, TBcd& value) {
  std::size_t i = 0, n = s.size();
  while (i < n && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  while (n > i && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  TBcd r;
  if (i < n && (s[i] == '+' || s[i] == '-')) r.Negative = s[i++] == '-';
  bool any = false;
  while (i < n && s[i] >= '0' && s[i] <= '9') {
    r.Digits.push_back(s[i++]);
    any = true;
  }
  if (i < n && (s[i] == separator || s[i] == '.')) {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      r.Digits.push_back(s[i++]);
      ++r.Scale;
      any = true;
    }
  }
  if (!any) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i >= n) return false;
    int exponent = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      exponent = exponent * 10 + (s[i++] - '0');
      if (exponent > MaxExponent) return false;
    }
    r.Scale += negative ? exponent : -exponent;
  }
  if (i != n) return false;
  Normalize(r);
  value = std::move(r);
  return true;
}

String ToPlain(const TBcd& v, char separator) {
  if (v.Digits.empty()) return "0";
  String r = v.Negative ? "-" : "";
  std::size_t scale = static_cast<std::size_t>(v.Scale);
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
TBcd RoundTo(const TBcd& v, int scale, bool halfEven) {
  if (v.Scale <= scale) return v;
  std::size_t drop = static_cast<std::size_t>(v.Scale - scale);
  String kept = v.Digits.size() > drop ? v.Digits.substr(0, v.Digits.size() - drop) : String();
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
  if (half > 0 || (half == 0 && (!halfEven || odd))) kept = AddMag(kept, "1");
  TBcd r{kept, scale, v.Negative};
  Normalize(r);
  return r;
}

bool MagToInt64(const String& digits, bool negative, std::int64_t& result) {
  unsigned __int128 acc = 0;
  for (char c : digits) {
    acc = acc * 10 + static_cast<unsigned>(c - '0');
    if (acc > static_cast<unsigned __int128>(INT64_MAX) + 1) return false;
  }
  if (!negative && acc > static_cast<unsigned __int128>(INT64_MAX)) return false;
  result = negative ? static_cast<std::int64_t>(-static_cast<__int128>(acc)) : static_cast<std::int64_t>(acc);
  return true;
}

}  // namespace

bool TryStrToBcd(const String& text, TBcd& value) {
  return ParseDecimal(text, FormatSettings.DecimalSeparator, value);
}

TBcd StrToBcd(const String& text) {
  TBcd r;
  if (!TryStrToBcd(text, r)) throw EConvertError("'" + text + "' is not a valid BCD value");
  return r;
}

String BcdToStr(const TBcd& value) { return ToPlain(value, FormatSettings.DecimalSeparator); }

TBcd IntegerToBcd(std::int64_t value) {
  TBcd r;
  r.Negative = value < 0;
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  if (magnitude != 0) r.Digits = std::to_string(magnitude);
  return r;
}

TBcd DoubleToBcd(double value) {
  if (!std::isfinite(value)) throw EInvalidOp("Invalid floating point operation");
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  TBcd r;
  ParseDecimal(std::string_view(buffer, static_cast<std::size_t>(end - buffer)), '.', r);
  return r;
}

double BcdToDouble(const TBcd& value) {
  if (value.Digits.empty()) return 0;
  String text = (value.Negative ? "-" : "") + value.Digits + "e-" + std::to_string(value.Scale);
  double d = 0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

TBcd CurrToBcd(Currency value) {
  TBcd r = IntegerToBcd(value.Value);
  r.Scale = 4;
  Normalize(r);
  return r;
}

bool BCDToCurr(const TBcd& value, Currency& result) {
  TBcd rounded = RoundTo(value, 4, true);
  String scaled = Aligned(rounded, 4);
  std::int64_t v;
  if (!MagToInt64(scaled, rounded.Negative, v)) return false;
  result = Currency::FromScaled(v);
  return true;
}

bool BcdToInt64(const TBcd& value, std::int64_t& result) {
  std::size_t scale = static_cast<std::size_t>(value.Scale);
  String whole = value.Digits.size() > scale ? value.Digits.substr(0, value.Digits.size() - scale) : String();
  return MagToInt64(whole, value.Negative, result);
}

bool BcdIsZero(const TBcd& value) { return value.Digits.find_first_not_of('0') == String::npos; }

int BcdCompare(const TBcd& a, const TBcd& b) {
  bool za = BcdIsZero(a), zb = BcdIsZero(b);
  int sa = za ? 0 : (a.Negative ? -1 : 1);
  int sb = zb ? 0 : (b.Negative ? -1 : 1);
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  int scale = std::max(a.Scale, b.Scale);
  String x = Aligned(a, scale), y = Aligned(b, scale);
  StripLeadingZeros(x);
  StripLeadingZeros(y);
  int c = CmpMag(x, y);
  return sa < 0 ? -c : c;
}

TBcd BcdAdd(const TBcd& a, const TBcd& b) {
  int scale = std::max(a.Scale, b.Scale);
  String x = Aligned(a, scale), y = Aligned(b, scale);
  StripLeadingZeros(x);
  StripLeadingZeros(y);
  TBcd r;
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
  Normalize(r);
  return r;
}

TBcd BcdNegate(const TBcd& a) {
  TBcd r = a;
  r.Negative = !a.Negative;
  Normalize(r);
  return r;
}

TBcd BcdSubtract(const TBcd& a, const TBcd& b) { return BcdAdd(a, BcdNegate(b)); }

TBcd BcdMultiply(const TBcd& a, const TBcd& b) {
  TBcd r{MulMag(a.Digits, b.Digits), a.Scale + b.Scale, a.Negative != b.Negative};
  Normalize(r);
  return r;
}

TBcd BcdDivide(const TBcd& a, const TBcd& b) {
  String divisor = b.Digits;
  StripLeadingZeros(divisor);
  if (divisor.empty()) throw EZeroDivide("Floating point division by zero");
  // a / b * 10^F = A * 10^(sb - sa + F) / B, with one digit more for the rounding.
  int exponent = b.Scale - a.Scale + MaxFMTBcdFractionSize + 1;
  String numerator = a.Digits;
  if (exponent >= 0) {
    if (!numerator.empty()) numerator.append(static_cast<std::size_t>(exponent), '0');
  } else {
    divisor.append(static_cast<std::size_t>(-exponent), '0');
  }
  String quotient, remainder;
  DivModMag(numerator, divisor, quotient, remainder);
  TBcd r{quotient, MaxFMTBcdFractionSize + 1, a.Negative != b.Negative};
  Normalize(r);
  return RoundTo(r, MaxFMTBcdFractionSize, false);
}
