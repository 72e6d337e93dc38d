/*
 * Turns integers, doubles and fixed-point currency into text and back, and fills in "%" templates
 * and picture templates. On the way out a finite double or a currency first becomes a TFloatRec,
 * its decimal digits already rounded for the target, and the Append functions or ApplyPicture lay
 * those digits out without rounding again. On the way in ParseDecimal splits the text into a
 * TDecimalText, from which a double or a currency is built. The forms without a settings argument
 * use the global FormatSettings as it stands at the call, so the same call can give different text
 * after it changes.
 */
#include "platform/rtl/Format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

namespace {

// ---- integers ----

[[noreturn]] void ThrowInvalidInteger(std::string_view s) {
  throw EConvertError("'" + String(s) + "' is not a valid integer value");
}

[[noreturn]] void ThrowInvalidFloat(std::string_view s) {
  throw EConvertError("'" + String(s) + "' is not a valid floating point value");
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads an integer the way the original's Val did. hexBits: how many bits a hexadecimal
// number may use (it is then read as a two's complement value of that width); 0: the
// number must be decimal.
bool ParseInteger(std::string_view s, Int64 min, Int64 max, int hexBits, Int64& value) {
  // Blanks are skipped only in front. After the sign and the hexadecimal prefix every character
  // must be a digit, so "12 " is refused while " 12" is read.
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  // The sign comes before the hexadecimal prefix: "-$10" is -16, while "$-10" fails at the "-".
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (hexBits == 0) {
    // Decimal digits only.
  } else if (i < s.size() && s[i] == '$') {
    hex = true, ++i;
  } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
    hex = true, ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true, i += 2;
  }
  // Catches empty text and text that ends after the sign or the prefix, such as "-" or "$";
  // without it these would be read as 0.
  if (i >= s.size()) return false;
  std::uint64_t magnitude = 0;
  if (hex) {
    // The largest value of the width. A shift by 64 is undefined, so the full width gets its own
    // case.
    const std::uint64_t limit = hexBits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << hexBits) - 1;
    for (; i < s.size(); ++i) {
      const char c = s[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return false;
      // Tests before shifting whether another hexadecimal digit still fits. For 32 bits the bound
      // is $0FFFFFFF, so a ninth digit after $10000000 is refused, while leading zeros may be as
      // many as one likes.
      if (magnitude > (limit >> 4)) return false;
      magnitude = magnitude << 4 | static_cast<unsigned>(d);
    }
    Int64 v;
    if (hexBits < 64) {
      // The top bit of the width is the sign: $FFFFFFFF is -1 for a 32-bit integer.
      const std::uint64_t signBit = std::uint64_t{1} << (hexBits - 1);
      v = (magnitude & signBit) ? static_cast<Int64>(magnitude) - static_cast<Int64>(signBit << 1)
                                : static_cast<Int64>(magnitude);
    } else {
      v = static_cast<Int64>(magnitude);
    }
    // The sign applies after the two's complement reading, so "-$FFFFFFFF" is 1. The smallest
    // Int64 has no positive counterpart and is refused before the negation could overflow.
    if (negative) {
      if (v == std::numeric_limits<Int64>::min()) return false;
      v = -v;
    }
    // Needed because the negation can leave the range: "-$80000000" becomes 2147483648, one more
    // than a 32-bit integer holds.
    if (v < min || v > max) return false;
    value = v;
    return true;
  }
  // The largest magnitude allowed for this sign. For a negative number it is one more than max in
  // the usual ranges; adding 1 before negating min keeps the smallest Int64 from overflowing.
  const std::uint64_t limit = negative ? static_cast<std::uint64_t>(-(min + 1)) + 1 : static_cast<std::uint64_t>(max);
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') return false;
    const unsigned d = static_cast<unsigned>(c - '0');
    // The same as magnitude * 10 + d > limit, but without the overflow. With limit 2147483647 and
    // magnitude 214748364, a 7 gives the bound 214748364 and passes; an 8 gives 214748363 and is
    // refused.
    if (magnitude > (limit - d) / 10) return false;
    magnitude = magnitude * 10 + d;
  }
  // Negated as an unsigned number, so the magnitude 2^63 becomes the smallest Int64 without signed
  // overflow.
  value = negative ? static_cast<Int64>(0 - magnitude) : static_cast<Int64>(magnitude);
  return true;
}

// ---- decimal form of a number ----

// value = 0.D1 D2 ... DCount * 10^Exponent; Count 0 means zero.
struct TFloatRec {
  // Position of the decimal point relative to the first digit: 12.5 is "125" with Exponent 2, and
  // 0.05 is "5" with Exponent -1.
  int Exponent = 0;
  bool Negative = false;
  int Count = 0;
  // Digit characters, not terminated by a zero; only the first Count of them mean anything. Twenty
  // are enough for any unsigned 64-bit integer.
  char Digits[20] = {};
};

// The values that have no decimal digits. They have to be sorted out before FloatToDecimal, which
// expects a finite number.
enum class Special { None, NaN, PosInf, NegInf };

Special SpecialOf(double v) {
  if (std::isnan(v)) return Special::NaN;
  if (std::isinf(v)) return v > 0 ? Special::PosInf : Special::NegInf;
  return Special::None;
}

// These texts do not depend on the settings, and ParseDecimal does not accept them, so they cannot
// be read back with StrToFloat.
const char* SpecialText(Special s) {
  switch (s) {
    case Special::NaN: return "NAN";
    case Special::PosInf: return "INF";
    case Special::NegInf: return "-INF";
    default: return "";
  }
}

// Passed as decimals to say that only the precision limits the digits. It is compared for
// equality, so it is a marker and not a real count.
constexpr int kNoDecimalLimit = 9999;

// Rounds rec to keep digits digits (halves away from zero) and drops trailing zeros.
void RoundDigits(TFloatRec& rec, int keep) {
  // The cut lies more than one place before the first digit, so the number is less than a tenth of
  // the last kept unit: 0.06 without decimals has keep -1 and becomes zero.
  if (keep < 0) {
    rec.Count = 0;
  } else if (keep < rec.Count) {
    // With keep 0 the first digit alone decides: 0.6 without decimals has the digits "6" and
    // Exponent 0, and rounds up to "1" with Exponent 1.
    const bool up = rec.Digits[keep] >= '5';
    rec.Count = keep;
    if (up) {
      // A round-up carries through a run of nines, which become zeros and are dropped by
      // shortening Count. 9.96 to one decimal is "996" with keep 2; both nines carry, leaving "1"
      // with Exponent 2, which is 10.
      int k = keep - 1;
      while (k >= 0 && rec.Digits[k] == '9') --k;
      if (k < 0) {
        rec.Digits[0] = '1';
        rec.Count = 1;
        ++rec.Exponent;
      } else {
        ++rec.Digits[k];
        rec.Count = k + 1;
      }
    }
  }
  while (rec.Count > 0 && rec.Digits[rec.Count - 1] == '0') --rec.Count;
  // Zero has one form only: no digits, Exponent 0 and no sign. That is why -0.001 shown with two
  // decimals gives "0.00" and not "-0.00", and why callers can test Count == 0 after rounding.
  if (rec.Count == 0) {
    rec.Exponent = 0;
    rec.Negative = false;
  }
}

// The digits and decimal exponent of a scientific text "d.ddde[+-]x" into rec.
void ReadScientific(const char* p, const char* end, TFloatRec& rec) {
  rec.Digits[0] = *p++;
  if (p < end && *p == '.') ++p;
  int n = 1;
  while (p < end && *p != 'e') rec.Digits[n++] = *p++;
  rec.Count = n;
  int exp10 = 0;
  // from_chars does not accept a leading "+", so it is stepped over; a "-" is left for it to read.
  if (p < end) std::from_chars(p + 1 + (p[1] == '+'), end, exp10);
  // The text has one digit before its point and the record has none, so the exponent goes up by
  // one: "1.25e+01" becomes "125" with Exponent 2.
  rec.Exponent = exp10 + 1;
}

// The decimal digits of a finite value, rounded to precision significant digits and to
// decimals digits after the point.
TFloatRec FloatToDecimal(double value, int precision, int decimals) {
  TFloatRec rec;
  if (value == 0) return rec;
  rec.Negative = value < 0;
  const double magnitude = std::fabs(value);
  // How many digits survive both limits. 1234.5 has Exponent 4, so two decimals allow 6 digits; a
  // precision of 3 would win over that. The result can be zero or negative, which RoundDigits
  // handles.
  auto keepOf = [&](const TFloatRec& r) {
    int keep = precision;
    if (decimals != kNoDecimalLimit && r.Exponent + decimals < keep) keep = r.Exponent + decimals;
    return keep;
  };
  // Most values are written with a few decimals (positions, sizes, amounts): a value that
  // is the double nearest to N / 10^k, N of at most 15 digits, has N's digits as its digits
  // rounded to 15 or fewer places, since it lies within half a unit of its own last place
  // of N / 10^k, far closer than half a unit of the 15th digit. That is cheap to find out.
  if (magnitude >= std::numeric_limits<double>::min() && magnitude < 1e15) {
    // Powers of ten up to 10^6 are exact doubles, so the division below rounds only once and gives
    // the double nearest to N / 10^k.
    static constexpr double kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    for (int k = 0; k < static_cast<int>(std::size(kPowers)); ++k) {
      const double scaled = magnitude * kPowers[k];
      if (scaled >= 1e15) break;
      if (scaled != std::floor(scaled)) continue;
      const auto n = static_cast<std::uint64_t>(scaled);
      // The multiplication may itself have rounded to a whole number. Dividing back proves that
      // magnitude really is the double nearest to n / 10^k; otherwise the next power is tried.
      if (static_cast<double>(n) / kPowers[k] != magnitude) continue;
      const auto r = std::to_chars(rec.Digits, rec.Digits + sizeof rec.Digits, n);
      rec.Count = static_cast<int>(r.ptr - rec.Digits);
      rec.Exponent = rec.Count - k;
      const int keep = keepOf(rec);
      // If digits have to be cut, the exact binary value must decide: 1.005 is stored slightly
      // below that, so two decimals give 1.00, while rounding "1005" would give 1.01. Beyond 15
      // places the binary value can differ visibly from N / 10^k. Both cases go on to the exact
      // conversion, which overwrites the record.
      if (rec.Count > keep || keep > 15) break;
      RoundDigits(rec, keep);  // drops trailing zeros only
      return rec;
    }
  }
  char buf[40];
  // 18 significant digits of the exact binary value, as the original's extended type had.
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
  ReadScientific(buf, r.ptr, rec);
  RoundDigits(rec, keepOf(rec));
  return rec;
}

// Works on the scaled integer alone, so no binary rounding gets in. 12.34 is stored as 123400: six
// digits, Exponent 6 - 4 = 2, and two decimals keep four digits, "1234".
TFloatRec CurrToDecimal(Currency value, int decimals) {
  TFloatRec rec;
  if (value.Value == 0) return rec;
  rec.Negative = value.Value < 0;
  // Negated as an unsigned number because the smallest scaled value has no positive Int64
  // counterpart.
  const std::uint64_t magnitude =
      rec.Negative ? 0 - static_cast<std::uint64_t>(value.Value) : static_cast<std::uint64_t>(value.Value);
  // 2^64 has 20 digits, as many as the record holds.
  const auto r = std::to_chars(rec.Digits, rec.Digits + sizeof rec.Digits, magnitude);
  const int len = static_cast<int>(r.ptr - rec.Digits);
  rec.Count = len;
  rec.Exponent = len - 4;
  // Only four decimals are stored. Further ones asked for by the caller are filled with zeros when
  // the digits are laid out.
  int keep = rec.Exponent + (decimals > 4 ? 4 : decimals);
  if (keep > len) keep = len;
  RoundDigits(rec, keep);
  return rec;
}

// Appends the exponent: "E", its sign ("-" always, "+" when plusSign) and at least
// minDigits digits.
void AppendExponent(String& out, int exp, bool plusSign, int minDigits, char letter = 'E') {
  out.push_back(letter);
  if (exp < 0) {
    out.push_back('-');
    exp = -exp;
  } else if (plusSign) {
    out.push_back('+');
  }
  char buf[12];
  // Three digits at most in practice, but the buffer takes any int. The zeros go in front of the
  // number, so exponent 3 with minDigits 2 gives "03".
  const auto r = std::to_chars(buf, buf + sizeof buf, exp);
  for (int k = static_cast<int>(r.ptr - buf); k < minDigits; ++k) out.push_back('0');
  out.append(buf, r.ptr);
}

// Writes mantissaDigits digits with the separator after the first, padding with zeros when the
// record has fewer. One digit is written without a separator. The sign and the exponent are the
// caller's business.
void AppendDigitsScientific(String& out, const TFloatRec& rec, int mantissaDigits, char decimalSeparator) {
  out.push_back(rec.Count > 0 ? rec.Digits[0] : '0');
  if (mantissaDigits > 1) {
    out.push_back(decimalSeparator);
    for (int k = 1; k < mantissaDigits; ++k) out.push_back(k < rec.Count ? rec.Digits[k] : '0');
  }
}

// The shortest form: no padding after the last digit, and scientific only when the number is too
// large for the precision or below 0.0001. With precision 15, 0.0001 (Exponent -3) stays "0.0001",
// 0.00001 becomes "1E-5" and 1e15 (Exponent 16) becomes "1E15".
void AppendGeneral(String& out, const TFloatRec& rec, int precision, int expDigits, char decimalSeparator) {
  if (rec.Count == 0) {
    out.push_back('0');
    return;
  }
  if (rec.Negative) out.push_back('-');
  if (rec.Exponent > precision || rec.Exponent < -3) {
    AppendDigitsScientific(out, rec, rec.Count, decimalSeparator);
    AppendExponent(out, rec.Exponent - 1, false, expDigits);
    return;
  }
  if (rec.Exponent <= 0) {
    out.push_back('0');
    out.push_back(decimalSeparator);
    // Exponent is zero or negative here, and its size is the number of zeros between the point and
    // the first digit: "5" with Exponent -1 gives "0.05".
    out.append(static_cast<std::size_t>(-rec.Exponent), '0');
    out.append(rec.Digits, rec.Count);
    return;
  }
  // Trailing zeros were dropped from the record, so they are put back up to the point: "12" with
  // Exponent 4 is "1200".
  for (int k = 0; k < rec.Exponent; ++k) out.push_back(k < rec.Count ? rec.Digits[k] : '0');
  if (rec.Count > rec.Exponent) {
    out.push_back(decimalSeparator);
    out.append(rec.Digits + rec.Exponent, rec.Count - rec.Exponent);
  }
}

// Integer and fraction digits of a fixed-point number; grouping with thousandSeparator
// when it is not 0.
void AppendFixedDigits(String& out, const TFloatRec& rec, int decimals, char decimalSeparator,
                       char thousandSeparator) {
  // Writes no sign; the callers place it, since currency may put it in front, behind or as
  // brackets.
  if (rec.Exponent <= 0) {
    out.push_back('0');
  } else {
    for (int k = 0; k < rec.Exponent; ++k) {
      out.push_back(k < rec.Count ? rec.Digits[k] : '0');
      // Digits still to come before the point; a separator goes in whenever that is a multiple of
      // three. For 1234567 it follows the digits with 6 and 3 left: "1,234,567".
      const int left = rec.Exponent - 1 - k;
      if (thousandSeparator && left > 0 && left % 3 == 0) out.push_back(thousandSeparator);
    }
  }
  if (decimals > 0) {
    out.push_back(decimalSeparator);
    for (int k = 0; k < decimals; ++k) {
      // Negative while still in the zeros after the point. For 0.05 (Exponent -1) the indexes are
      // -1 and 0, giving "0" and "5".
      const int index = rec.Exponent + k;
      out.push_back(index >= 0 && index < rec.Count ? rec.Digits[index] : '0');
    }
  }
}

// The number is built without a sign, and the format code then arranges number, currency text and
// sign or brackets. Codes outside the listed ones fall to the default form. A value that rounded
// to zero has lost its sign and takes the positive form.
void AppendCurrency(String& out, const TFloatRec& rec, int decimals, const TFormatSettings& fs) {
  String number;
  AppendFixedDigits(number, rec, decimals, fs.DecimalSeparator, fs.ThousandSeparator);
  const String& cs = fs.CurrencyString;
  if (!rec.Negative) {
    switch (fs.CurrencyFormat) {
      case 1: out += number + cs; break;
      case 2: out += cs + " " + number; break;
      case 3: out += number + " " + cs; break;
      // Format 0 and any unlisted code: the currency text directly before the number.
      default: out += cs + number; break;
    }
    return;
  }
  switch (fs.NegCurrFormat) {
    case 1: out += "-" + cs + number; break;
    case 2: out += cs + "-" + number; break;
    case 3: out += cs + number + "-"; break;
    case 4: out += "(" + number + cs + ")"; break;
    case 5: out += "-" + number + cs; break;
    case 6: out += number + "-" + cs; break;
    case 7: out += number + cs + "-"; break;
    case 8: out += "-" + number + " " + cs; break;
    case 9: out += "-" + cs + " " + number; break;
    case 10: out += number + " " + cs + "-"; break;
    case 11: out += cs + " " + number + "-"; break;
    case 12: out += cs + " -" + number; break;
    case 13: out += number + "- " + cs; break;
    case 14: out += "(" + cs + " " + number + ")"; break;
    case 15: out += "(" + number + " " + cs + ")"; break;
    // Format 0 and any unlisted code: brackets around currency text and number, such as "($1.50)".
    default: out += "(" + cs + number + ")"; break;
  }
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The text of a decimal record in one of the five formats. value is only used when the
// fixed formats fall back to the general one.
void AppendFloatRec(String& out, const TFloatRec& rec, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs) {
  switch (format) {
    case ffGeneral:
      // AppendGeneral writes the sign itself; here digits only sets the least number of exponent
      // digits.
      AppendGeneral(out, rec, precision, Clamp(digits, 0, 4), fs.DecimalSeparator);
      return;
    case ffExponent:
      if (rec.Negative) out.push_back('-');
      // For this format precision is the number of mantissa digits and digits that of the
      // exponent. With 15 and 3, 1234.5 gives "1.23450000000000E+003".
      AppendDigitsScientific(out, rec, precision, fs.DecimalSeparator);
      // The record of zero has Exponent 0, which would come out as -1; zero is written with
      // exponent 0 instead.
      AppendExponent(out, rec.Count == 0 ? 0 : rec.Exponent - 1, true, Clamp(digits, 0, 4));
      return;
    case ffFixed:
    case ffNumber:
      if (rec.Negative) out.push_back('-');
      AppendFixedDigits(out, rec, digits, fs.DecimalSeparator, format == ffNumber ? fs.ThousandSeparator : 0);
      return;
    case ffCurrency:
      AppendCurrency(out, rec, digits, fs);
      return;
  }
}

// Sorts out NaN and infinities, brings precision and digits into range, rounds the value into a
// record and has it laid out. The clamp to 18 matches the number of digits FloatToDecimal
// produces.
void AppendFloat(String& out, double value, TFloatFormat format, int precision, int digits,
                 const TFormatSettings& fs) {
  const Special special = SpecialOf(value);
  if (special != Special::None) {
    out += SpecialText(special);
    return;
  }
  precision = Clamp(precision, 1, 18);
  // Relies on the order of the TFloatFormat enumerators: ffFixed, ffNumber and ffCurrency must not
  // come before ffFixed, and the general and exponent formats must.
  if (format >= ffFixed) {
    digits = Clamp(digits, 0, 18);
    TFloatRec rec = FloatToDecimal(value, precision, digits);
    // Tested after rounding, since a carry can add a digit: 999.9 with precision 3 rounds to 1000
    // (Exponent 4) and comes out as "1E3". The record is built again because the first one was
    // also cut to the decimals.
    if (rec.Exponent > precision) {
      // Too many integer digits for the precision: the general form.
      AppendFloatRec(out, FloatToDecimal(value, precision, kNoDecimalLimit), ffGeneral, precision, 0, fs);
      return;
    }
    AppendFloatRec(out, rec, format, precision, digits, fs);
    return;
  }
  AppendFloatRec(out, FloatToDecimal(value, precision, kNoDecimalLimit), format, precision, digits, fs);
}

// The currency counterpart of AppendFloat, exact to all four decimals. A currency has at most 19
// digits, so precision 19 loses none, and its Exponent lies between -3 and 15, so the general form
// never turns scientific here.
void AppendCurr(String& out, Currency value, TFloatFormat format, int digits, const TFormatSettings& fs) {
  if (format == ffGeneral || format == ffExponent) {
    const TFloatRec rec = CurrToDecimal(value, 4);
    AppendFloatRec(out, rec, format, 19, Clamp(digits, 0, 4), fs);
    return;
  }
  digits = Clamp(digits, 0, 4);
  AppendFloatRec(out, CurrToDecimal(value, digits), format, 19, digits, fs);
}

// ---- reading numbers ----

// A decimal number read from text: the significant digits (leading zeros dropped),
// with value = 0.digits * 10^exponent.
struct TDecimalText {
  bool negative = false;
  String digits;
  // Counts as in TFloatRec: "12.5" has the digits "125" and exponent 2, and "0.05" has "5" and
  // exponent -1.
  long exponent = 0;
};

// Reads the whole text or fails; nothing but blanks may surround the number, and thousand
// separators are not accepted. Digits are appended to out, so it must be a fresh record.
bool ParseDecimal(std::string_view s, char decimalSeparator, TDecimalText& out) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) out.negative = s[i++] == '-';
  bool anyDigit = false;
  long pointExponent = 0;  // digits before the point among the significant ones
  bool seenPoint = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      // Zeros before the first significant digit are not stored, but after the point each moves
      // the value down a place: "0.05" skips two zeros, only the second of which counts.
      if (c == '0' && out.digits.empty()) {
        if (seenPoint) --pointExponent;
        continue;
      }
      // Past 40 significant digits only whether anything non-zero follows matters for
      // rounding: it is kept as a non-zero last digit.
      if (out.digits.size() < 40) out.digits.push_back(c);
      else if (c != '0' && out.digits.back() == '0') out.digits.back() = '1';
      if (!seenPoint) ++pointExponent;
    } else if (c == decimalSeparator && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  // At least one digit is needed before the exponent, so empty text, "-", "." and "e5" are
  // refused; "5." and ".5" pass.
  if (!anyDigit) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    long e = 0;
    // All exponent digits are consumed, but the value stops growing once it reaches 100000. That
    // keeps it from overflowing and is still far outside what the conversions accept.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
      if (e < 100000) e = e * 10 + (s[i] - '0');
    pointExponent += expNegative ? -e : e;
  }
  while (i < s.size() && IsBlank(s[i])) ++i;
  // Anything left over makes the text invalid, such as a second decimal separator or a unit behind
  // the number.
  if (i != s.size()) return false;
  while (!out.digits.empty() && out.digits.back() == '0') out.digits.pop_back();
  out.exponent = out.digits.empty() ? 0 : pointExponent;
  return true;
}

// Rebuilds the number as "0.digits" with an exponent and leaves the correctly rounded conversion
// to from_chars, which uses "." whatever the settings or the locale say. Returns false only when
// the value is too large, and then leaves value alone.
bool DecimalToDouble(const TDecimalText& d, double& value) {
  if (d.digits.empty()) {
    value = d.negative ? -0.0 : 0.0;
    return true;
  }
  // Far outside the range of a double either way, since the first digit is not zero. Settling
  // these early also keeps the exponent text short.
  if (d.exponent > 400) return false;
  if (d.exponent < -400) {
    value = 0.0;
    return true;
  }
  // Room for a sign, "0.", the 40 digits ParseDecimal keeps at most, "e" and a short exponent.
  // Raising that digit limit means checking this size too.
  char buf[80];
  char* p = buf;
  if (d.negative) *p++ = '-';
  *p++ = '0';
  *p++ = '.';
  std::memcpy(p, d.digits.data(), d.digits.size());
  p += d.digits.size();
  *p++ = 'e';
  p = std::to_chars(p, buf + sizeof buf, d.exponent).ptr;
  double v = 0;
  const auto r = std::from_chars(buf, p, v);
  // from_chars reports overflow and underflow with the same code and leaves v alone, so the sign
  // of the exponent tells them apart.
  if (r.ec == std::errc::result_out_of_range) {
    if (d.exponent > 0) return false;  // too large
    value = 0.0;                       // too small: underflows to zero
    return true;
  }
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool DecimalToCurrency(const TDecimalText& d, Currency& value) {
  if (d.digits.empty()) {
    value = Currency();
    return true;
  }
  // Scaled value = 0.digits * 10^(exponent + 4).
  const long intDigits = d.exponent + 4;
  // The largest scaled value, 2^63, has 19 digits, so more cannot fit. The bound also keeps the
  // loop below short and within 128 bits.
  if (intDigits > 19) return false;
  unsigned __int128 scaled = 0;
  for (long k = 0; k < intDigits; ++k)
    scaled = scaled * 10 + (k < static_cast<long>(d.digits.size()) ? d.digits[k] - '0' : 0);
  // Halves to even on what is cut off.
  if (intDigits >= 0 && intDigits < static_cast<long>(d.digits.size())) {
    // The first digit cut off. When intDigits is 0 this is the very first digit, so 0.00006 still
    // rounds up to 0.0001.
    const char first = d.digits[intDigits];
    bool rest = false;
    for (std::size_t k = intDigits + 1; k < d.digits.size(); ++k) rest |= d.digits[k] != '0';
    // An exact half goes to the even neighbour: "12.34565" gives 12.3456 and "12.34575" gives
    // 12.3458. Any non-zero digit after the 5 makes it more than a half. This differs from
    // RoundDigits, which rounds halves away from zero.
    if (first > '5' || (first == '5' && (rest || (scaled & 1)))) ++scaled;
  } else if (intDigits < 0) {
    scaled = 0;
  }
  // The negative side reaches one unit further than the positive one. The check comes after
  // rounding, which may push the value over the limit.
  const unsigned __int128 limit = d.negative ? (unsigned __int128)1 << 63 : ((unsigned __int128)1 << 63) - 1;
  if (scaled > limit) return false;
  value = Currency::FromScaled(d.negative ? static_cast<Int64>(0 - static_cast<std::uint64_t>(scaled))
                                          : static_cast<Int64>(scaled));
  return true;
}

}  // namespace

// ---- integers ----

String IntToStr(Int64 value) {
  // Holds the longest Int64, 19 digits and a sign.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return String(buf, r.ptr);
}

namespace {
// A 32-bit integer; hexBits as ParseInteger's.
bool ParseInt32(std::string_view s, int hexBits, int& value) {
  Int64 v;
  if (!ParseInteger(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), hexBits, v)) return false;
  value = static_cast<int>(v);
  return true;
}
}  // namespace

// Accepts hexadecimal of up to 32 bits as two's complement, so "$FFFFFFFF" is -1. On failure value
// keeps what it had.
bool TryStrToInt(std::string_view s, int& value) { return ParseInt32(s, 32, value); }

// The width matters for hexadecimal: "$FFFFFFFF" is 4294967295 here and -1 in the 32-bit form.
bool TryStrToInt64(std::string_view s, Int64& value) {
  return ParseInteger(s, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max(), 64, value);
}

int StrToInt(std::string_view s) {
  int v;
  if (!TryStrToInt(s, v)) ThrowInvalidInteger(s);
  return v;
}

Int64 StrToInt64(std::string_view s) {
  Int64 v;
  if (!TryStrToInt64(s, v)) ThrowInvalidInteger(s);
  return v;
}

// The default also stands in for a number that is well formed but out of range.
int StrToIntDef(std::string_view s, int defaultValue) {
  int v;
  return TryStrToInt(s, v) ? v : defaultValue;
}

Int64 StrToInt64Def(std::string_view s, Int64 defaultValue) {
  Int64 v;
  return TryStrToInt64(s, v) ? v : defaultValue;
}

// The strict form: "$10", "x10" and "0x10" are refused, while leading blanks and a sign are still
// accepted.
bool TryDecimalStrToInt(std::string_view s, int& value) { return ParseInt32(s, 0, value); }

bool TryDecimalStrToInt64(std::string_view s, Int64& value) {
  return ParseInteger(s, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max(), 0, value);
}

// ---- floating point ----

namespace {

// The signature the settings-taking readers share. Naming T at the call, as in
// ReadOrRaise<double>, fixes the pointer type and so picks the right overload of TryStrToFloat or
// TryStrToCurr.
template <class T>
using TTryRead = bool (*)(std::string_view, T&, const TFormatSettings&);

// The raising and defaulting forms of the float and currency readers.
template <class T>
T ReadOrRaise(TTryRead<T> read, std::string_view s, const TFormatSettings& fs) {
  // Left unset on purpose of no value: it is returned only after read has reported success and
  // filled it.
  T v;
  if (!read(s, v, fs)) ThrowInvalidFloat(s);
  return v;
}

template <class T>
T ReadOrDefault(TTryRead<T> read, std::string_view s, T defaultValue, const TFormatSettings& fs) {
  T v;
  return read(s, v, fs) ? v : defaultValue;
}

}  // namespace

bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs) {
  TDecimalText d;
  return ParseDecimal(s, fs.DecimalSeparator, d) && DecimalToDouble(d, value);
}
bool TryStrToFloat(std::string_view s, double& value) { return TryStrToFloat(s, value, FormatSettings); }
double StrToFloat(std::string_view s, const TFormatSettings& fs) { return ReadOrRaise<double>(TryStrToFloat, s, fs); }
double StrToFloat(std::string_view s) { return StrToFloat(s, FormatSettings); }
double StrToFloatDef(std::string_view s, double defaultValue, const TFormatSettings& fs) {
  return ReadOrDefault<double>(TryStrToFloat, s, defaultValue, fs);
}
double StrToFloatDef(std::string_view s, double defaultValue) { return StrToFloatDef(s, defaultValue, FormatSettings); }

String FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  String out;
  AppendFloat(out, value, format, precision, digits, fs);
  return out;
}
String FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings);
}

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 gives "0.3". The price is that two
// neighbouring doubles can give the same text, and reading it back need not return the same value.
String FloatToStr(double value, const TFormatSettings& fs) { return FloatToStrF(value, ffGeneral, 15, 0, fs); }
String FloatToStr(double value) { return FloatToStrF(value, ffGeneral, 15, 0, FormatSettings); }

// ---- currency ----

String CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs) {
  String out;
  AppendCurr(out, value, format, digits, fs);
  return out;
}
String CurrToStrF(Currency value, TFloatFormat format, int digits) {
  return CurrToStrF(value, format, digits, FormatSettings);
}
// The general format ignores the number of decimals, so 0 here cuts nothing: all four stored
// decimals are shown, without trailing zeros.
String CurrToStr(Currency value, const TFormatSettings& fs) { return CurrToStrF(value, ffGeneral, 0, fs); }
String CurrToStr(Currency value) { return CurrToStr(value, FormatSettings); }

// Does not pass through a double, so every currency value within range is read exactly.
bool TryStrToCurr(std::string_view s, Currency& value, const TFormatSettings& fs) {
  TDecimalText d;
  return ParseDecimal(s, fs.DecimalSeparator, d) && DecimalToCurrency(d, value);
}
bool TryStrToCurr(std::string_view s, Currency& value) { return TryStrToCurr(s, value, FormatSettings); }
Currency StrToCurr(std::string_view s, const TFormatSettings& fs) { return ReadOrRaise<Currency>(TryStrToCurr, s, fs); }
Currency StrToCurr(std::string_view s) { return StrToCurr(s, FormatSettings); }
Currency StrToCurrDef(std::string_view s, Currency defaultValue, const TFormatSettings& fs) {
  return ReadOrDefault<Currency>(TryStrToCurr, s, defaultValue, fs);
}
Currency StrToCurrDef(std::string_view s, Currency defaultValue) { return StrToCurrDef(s, defaultValue, FormatSettings); }

// ---- rounding ----

namespace {
// A whole double as Int64; NaN and values out of range raise, as the original's FPU did.
Int64 WholeToInt64(double whole) {
  // Written as a negated test so that NaN, which fails every comparison, is refused too. The
  // bounds are -2^63, which fits, and 2^63, which does not; casting a value outside them would be
  // undefined.
  if (!(whole >= -9.2233720368547758e18 && whole < 9.2233720368547758e18))
    throw EInvalidOp("Invalid floating point operation");
  return static_cast<Int64>(whole);
}
}  // namespace

Int64 Round(double value) { return WholeToInt64(std::nearbyint(value)); }
Int64 Trunc(double value) { return WholeToInt64(std::trunc(value)); }

int MulDiv(int a, int b, int c) {
  // -1 stands for division by zero and for a result outside int. It is also an ordinary result, so
  // callers cannot tell these apart by the value.
  if (c == 0) return -1;
  // The product of two 32-bit integers always fits in 64 bits; only the quotient has to be
  // checked.
  const Int64 num = static_cast<Int64>(a) * b;
  Int64 q = num / c;
  const Int64 r = num % c;
  // Halves away from zero.
  if (r != 0 && 2 * (r < 0 ? -r : r) >= (c < 0 ? -static_cast<Int64>(c) : c)) q += ((num < 0) != (c < 0)) ? -1 : 1;
  if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(q);
}

// ---- picture formats ----

namespace {

// The sections of a picture: at most three, split at ";" outside quotes.
int SplitSections(std::string_view format, std::string_view sections[3]) {
  // Counts the sections closed so far. The views point into format, so they live only as long as
  // its text.
  int n = 0;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // Inside quotes only the same quote character ends the text, so ";" and the other kind of
    // quote are plain characters there. A quote never closed runs to the end of the format.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections[n++] = format.substr(start, i - start);
      start = i + 1;
      // With two sections closed, all the rest is taken as the third and trimmed below. Going on
      // would write past the three places.
      if (n == 2) break;
    }
  }
  sections[n++] = format.substr(start);
  if (n == 3) {
    // The third section ends at a further ";" too.
    std::string_view third = sections[2];
    quote = 0;
    for (std::size_t i = 0; i < third.size(); ++i) {
      const char c = third[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == ';') {
        sections[2] = third.substr(0, i);
        break;
      }
    }
  }
  return n;
}

struct TPicture {
  int digitsBefore = 0;
  int digitsAfter = 0;
  // For "#,##0" this is 3 of 4 placeholders, so at least 4 - 3 = 1 integer digit is shown; -1
  // means none is forced.
  int firstZeroBefore = -1;  // index of the first "0" among the integer placeholders
  // For "0.0#" this is 1 with digitsAfter 2: the second decimal disappears when it is zero, the
  // first stays.
  int lastZeroAfter = 0;     // decimals that are always shown
  bool thousands = false;
  bool scientific = false;
  bool expPlus = false;
  int expDigits = 0;
};

// Length of the scientific marker at s[i] ("E+00" ...), 0 when there is none.
std::size_t ExponentMarkerLength(std::string_view s, std::size_t i, int& zeros) {
  // An "E" without a sign behind it is no marker and is printed as ordinary text. zeros is set
  // only when a marker is found.
  if (i + 1 >= s.size() || (s[i] != 'E' && s[i] != 'e') || (s[i + 1] != '+' && s[i + 1] != '-')) return 0;
  std::size_t k = i + 2;
  zeros = 0;
  while (k < s.size() && s[k] == '0') ++k, ++zeros;
  return k - i;
}

// Collects what must be known about a section before any of it is written. It must skip quoted
// text and recognise markers the same way ApplyPicture does, or the placeholder counts would not
// match the digits put out.
TPicture ScanPicture(std::string_view s) {
  TPicture p;
  bool point = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const std::size_t close = s.find(c, i + 1);
      // A quote that is never closed makes the rest literal, so nothing after it can be a
      // placeholder.
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '0' || c == '#') {
      if (!point) {
        if (c == '0' && p.firstZeroBefore < 0) p.firstZeroBefore = p.digitsBefore;
        ++p.digitsBefore;
      } else {
        ++p.digitsAfter;
        if (c == '0') p.lastZeroAfter = p.digitsAfter;
      }
    } else if (c == '.') {
      point = true;
    } else if (c == ',') {
      // A comma anywhere in the section, even after the point, turns grouping on for the whole
      // integer part.
      p.thousands = true;
    } else if (!p.scientific) {
      int zeros = 0;
      if (const std::size_t len = ExponentMarkerLength(s, i, zeros)) {
        p.scientific = true;
        p.expPlus = s[i + 1] == '+';
        p.expDigits = zeros > 4 ? 4 : zeros;
        // Steps over the marker, with one left for the loop's own increment. Its zeros would
        // otherwise count as digit placeholders.
        i += len - 1;
      }
    }
  }
  return p;
}

// Writes one section with the digits of rec; the rec was rounded for this picture.
void ApplyPicture(String& out, std::string_view s, const TPicture& p, const TFloatRec& rec, bool minus,
                  const TFormatSettings& fs) {
  // Integer digits (without leading zeros) and fraction digits.
  char intBuf[48];
  int intLen = 0;
  char fracBuf[48];
  int fracLen = 0;
  int exponent = 0;
  if (p.scientific) {
    // The mantissa shows digitsBefore digits ahead of the point, so the exponent drops by that
    // many. 1234 with "0.00E+00" is "123" with Exponent 4: the mantissa is 1.23 and the exponent 4
    // - 1 = 3, giving "1.23E+03".
    if (rec.Count > 0) exponent = rec.Exponent - p.digitsBefore;
    // The limit of 40 keeps a picture with very many placeholders inside the buffers. The same
    // holds for the loops below.
    for (int k = 0; k < p.digitsBefore && k < 40; ++k) intBuf[intLen++] = k < rec.Count ? rec.Digits[k] : '0';
    for (int k = 0; k < p.digitsAfter && k < 40; ++k) {
      const int index = p.digitsBefore + k;
      fracBuf[fracLen++] = index < rec.Count ? rec.Digits[index] : '0';
    }
  } else {
    for (int k = 0; k < rec.Exponent && k < 40; ++k) intBuf[intLen++] = k < rec.Count ? rec.Digits[k] : '0';
    for (int k = 0; k < p.digitsAfter && k < 40; ++k) {
      const int index = rec.Exponent + k;
      fracBuf[fracLen++] = index >= 0 && index < rec.Count ? rec.Digits[index] : '0';
    }
  }
  // Leading zeros drop (a scientific mantissa may start with them when digitsBefore > 1).
  int lead = 0;
  while (lead < intLen && intBuf[lead] == '0') ++lead;
  String intDigits(intBuf + lead, intBuf + intLen);
  const int minInt = p.firstZeroBefore >= 0 ? p.digitsBefore - p.firstZeroBefore : 0;
  // Pads to the leftmost "0" of the picture: 5 with "000" becomes "005". With "#" alone nothing is
  // forced, so 0.5 with "#.##" gives ".5" and zero gives an empty text.
  if (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(0, minInt - intDigits.size(), '0');
  while (fracLen > p.lastZeroAfter && fracBuf[fracLen - 1] == '0') --fracLen;

  const int intCount = static_cast<int>(intDigits.size());
  int intPlaceholder = 0;
  int fracPlaceholder = 0;
  bool point = false;
  bool intWritten = false;
  auto putInt = [&](int index) {
    out.push_back(intDigits[index]);
    const int remaining = intCount - 1 - index;
    if (p.thousands && remaining > 0 && remaining % 3 == 0) out.push_back(fs.ThousandSeparator);
  };
  // A section without integer placeholders still has to show the integer part, before the point,
  // before the exponent or at the end: 12.5 with ".00" gives "12.50".
  auto flushIntWithoutPlaceholders = [&] {
    if (!intWritten && p.digitsBefore == 0) {
      for (int k = 0; k < intCount; ++k) putInt(k);
      intWritten = true;
    }
  };
  if (minus) out.push_back('-');
  bool exponentDone = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const std::size_t close = s.find(c, i + 1);
      // An unclosed quote prints everything up to the end of the section.
      const std::size_t end = close == std::string_view::npos ? s.size() : close;
      out.append(s.substr(i + 1, end - i - 1));
      i = end;
    } else if ((c == '0' || c == '#') && !point) {
      // Digits beyond the number of placeholders. They all go out at the first one, so 1234567
      // with "#,##0" writes three digits there before its own. When the number is shorter this is
      // negative, and the first placeholders stay empty.
      const int extra = intCount - p.digitsBefore;
      if (intPlaceholder == 0)
        for (int k = 0; k < extra; ++k) putInt(k);
      const int index = extra + intPlaceholder;
      if (index >= 0) putInt(index);
      ++intPlaceholder;
      intWritten = true;
    } else if (c == '0' || c == '#') {
      // Placeholders past the trimmed decimals write nothing, but literal text between them is
      // still printed.
      if (fracPlaceholder < fracLen) out.push_back(fracBuf[fracPlaceholder]);
      ++fracPlaceholder;
    } else if (c == '.' && !point) {
      flushIntWithoutPlaceholders();
      point = true;
      // The point vanishes when no decimals are left: 3 with "0.##" gives "3".
      if (fracLen > 0) out.push_back(fs.DecimalSeparator);
    } else if (c == '.' || c == ',') {
      // Only the first point separates the decimals; grouping is a property of the whole
      // number.
    } else {
      int zeros = 0;
      const std::size_t len = (p.scientific && !exponentDone) ? ExponentMarkerLength(s, i, zeros) : 0;
      if (len) {
        flushIntWithoutPlaceholders();
        exponentDone = true;
        // The marker's own letter is kept, so "e+00" gives a small "e".
        AppendExponent(out, exponent, p.expPlus, p.expDigits, c);
        i += len - 1;
      } else {
        out.push_back(c);
      }
    }
  }
  // Covers sections with neither a point nor a marker after the place for the digits: a picture of
  // plain text only has the integer digits put after it.
  flushIntWithoutPlaceholders();
}

// FormatFloat and FormatCurr: toDecimal(picture) answers the digits rounded for it.
template <class ToDecimal>
String FormatPicture(std::string_view format, bool negative, bool zero, ToDecimal toDecimal,
                     const TFormatSettings& fs) {
  std::string_view sections[3];
  const int count = SplitSections(format, sections);
  int section = 0;
  // An empty negative or zero section counts as absent, so the first one is used. This choice
  // rests on the unrounded value, because the rounding depends on the section's picture.
  if (negative && count >= 2 && !sections[1].empty()) section = 1;
  if (zero && count >= 3 && !sections[2].empty()) section = 2;
  TPicture picture = ScanPicture(sections[section]);
  TFloatRec rec = toDecimal(picture);
  // -0.001 with "0.00;(0.00)" picks the negative section but rounds to nothing, so it is shown as
  // "0.00" and not "(0.00)". The record needs no second rounding, since zero is the same for every
  // picture.
  if (rec.Count == 0 && section != 2) {
    // Rounded to zero: shown as zero, by the zero section when there is one.
    const int zeroSection = (count >= 3 && !sections[2].empty()) ? 2 : 0;
    if (zeroSection != section) {
      section = zeroSection;
      picture = ScanPicture(sections[section]);
    }
  }
  String out;
  // Only the first section gets an automatic minus sign; a negative section has to bring its own
  // sign or brackets.
  ApplyPicture(out, sections[section], picture, rec, rec.Negative && section == 0, fs);
  return out;
}

}  // namespace

String FormatFloat(std::string_view format, double value, const TFormatSettings& fs) {
  const Special special = SpecialOf(value);
  if (special != Special::None) return SpecialText(special);
  if (format.empty()) return FloatToStr(value, fs);
  if (std::fabs(value) >= 1e18) return FloatToStr(value, fs);  // beyond the digits a picture can show
  return FormatPicture(
      format, value < 0, value == 0,
      [value](const TPicture& p) {
        if (p.scientific) {
          int digits = p.digitsBefore + p.digitsAfter;
          // A mantissa has a fixed number of digits whatever the size of the value, so the
          // rounding goes by significant digits and not by decimals.
          return FloatToDecimal(value, Clamp(digits, 1, 18), kNoDecimalLimit);
        }
        return FloatToDecimal(value, 18, p.digitsAfter);
      },
      fs);
}
String FormatFloat(std::string_view format, double value) { return FormatFloat(format, value, FormatSettings); }

String FormatCurr(std::string_view format, Currency value, const TFormatSettings& fs) {
  if (format.empty()) return CurrToStr(value, fs);
  return FormatPicture(
      format, value.Value < 0, value.Value == 0,
      [value](const TPicture& p) {
        TFloatRec rec = CurrToDecimal(value, 4);
        if (p.scientific) {
          // Starts from all four stored decimals and rounds to the digits of the mantissa; a
          // picture without placeholders still keeps one digit.
          RoundDigits(rec, Clamp(p.digitsBefore + p.digitsAfter, 1, 19));
          return rec;
        }
        return CurrToDecimal(value, p.digitsAfter);
      },
      fs);
}
String FormatCurr(std::string_view format, Currency value) { return FormatCurr(format, value, FormatSettings); }

// ---- Format ----

namespace {

// Expands one template: Run copies plain text and hands each "%" to Specifier, which reads index,
// alignment, width and precision, has Convert append the value and then pads it in place. FNext,
// the argument to be used next, is shared by "*", the indexes and the conversions, so the order in
// which a specifier's parts are read matters. It holds views of the format, arguments and settings
// without owning them, and FNext is not reset, so an object serves for one Run while those are
// alive.
class TFormatter {
public:
  TFormatter(std::string_view format, const TVarRec* args, std::size_t count, const TFormatSettings& fs)
      : FFormat(format), FArgs(args), FCount(count), FSettings(fs) {}

  String Run() {
    String out;
    // A guess at the final size to save reallocations; the text may grow past it.
    out.reserve(FFormat.size() + 16 * FCount);
    std::size_t i = 0;
    const std::size_t n = FFormat.size();
    while (i < n) {
      const std::size_t pct = FFormat.find('%', i);
      if (pct == std::string_view::npos) {
        out.append(FFormat.substr(i));
        break;
      }
      out.append(FFormat.substr(i, pct - i));
      i = pct + 1;
      // A single "%" at the end of the format is an error, not a literal.
      if (i >= n) Invalid();
      if (FFormat[i] == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
      i = Specifier(out, i);
    }
    return out;
  }

private:
  [[noreturn]] void Invalid() const {
    throw EConvertError("Format '" + String(FFormat) + "' invalid or incompatible with argument");
  }
  [[noreturn]] void Missing() const { throw EConvertError("No argument for format '" + String(FFormat) + "'"); }

  const TVarRec& Next() {
    // The only check of the argument position. It also catches an explicit index past the end,
    // which is stored in FNext unchecked.
    if (FNext >= FCount) Missing();
    return FArgs[FNext++];
  }

  // Widths, precisions and indexes beyond this are refused as invalid rather than
  // building texts of many megabytes.
  static constexpr int kMaxNumber = 1 << 20;

  // A number or "*" at i; -1 when there is neither.
  int ReadNumber(std::size_t& i) {
    if (i < FFormat.size() && FFormat[i] == '*') {
      ++i;
      const TVarRec& a = Next();
      // The upper bound is tested on the 64-bit value before it is narrowed to int. Small negative
      // values are returned as they are, so callers test for less than zero and not for -1.
      if ((a.VType() != vtInteger && a.VType() != vtInt64) || a.AsInt64() > kMaxNumber) Invalid();
      if (a.AsInt64() < -kMaxNumber) return -1;
      return static_cast<int>(a.AsInt64());
    }
    if (i >= FFormat.size() || FFormat[i] < '0' || FFormat[i] > '9') return -1;
    int v = 0;
    while (i < FFormat.size() && FFormat[i] >= '0' && FFormat[i] <= '9') {
      v = v * 10 + (FFormat[i] - '0');
      // Checked after every digit, so v never comes near the range of int however long the number
      // is.
      if (v > kMaxNumber) Invalid();
      ++i;
    }
    return v;
  }

  std::size_t Specifier(String& out, std::size_t i) {
    // The first number may be an index or a width; only a ":" behind it tells which.
    int width = ReadNumber(i);
    if (i < FFormat.size() && FFormat[i] == ':') {
      if (width < 0) Invalid();
      // An index moves the running position for good: in "%1:s %s" the first takes argument 1 and
      // the second argument 2, counted from 0.
      FNext = static_cast<std::size_t>(width);
      ++i;
      width = -1;
    }
    bool left = false;
    if (width < 0 && i < FFormat.size() && FFormat[i] == '-') {
      left = true;
      ++i;
    }
    // Reads the width when the first number was an index or a "-" came first. Without this, the
    // width in "%0:-8s" would be taken for the type letter.
    if (width < 0) width = ReadNumber(i);
    int precision = -1;
    if (i < FFormat.size() && FFormat[i] == '.') {
      ++i;
      const bool star = i < FFormat.size() && FFormat[i] == '*';
      precision = ReadNumber(i);
      if (precision < 0) precision = star ? -1 : 0;  // "%.f" is precision 0; a negative "*" none
    }
    if (i >= FFormat.size()) Invalid();
    char type = FFormat[i++];
    if (type >= 'a' && type <= 'z') type = static_cast<char>(type - 32);
    // Marks where this value begins in the shared output, so that Pad can measure and shift just
    // that piece.
    const std::size_t start = out.size();
    Convert(out, type, precision);
    if (width > 0) Pad(out, start, width, left, type == 'S');
    return i;
  }

  // Bytes of the longest start of text that takes at most columns GBK bytes; a character
  // that would cross the limit is left out whole.
  static std::size_t GbkPrefixBytes(std::string_view text, int columns) {
    // With a limit of 3 and two characters of two GBK bytes each, the first brings used to 2 and
    // the second to 4, so only the first is kept and no character is split.
    std::size_t end = 0;
    int used = 0;
    while (end < text.size()) {
      const std::size_t next = end + Utf8ByteOffset(text.substr(end), 2);
      used += GbkByteLength(text.substr(end, next - end));
      if (used > columns) break;
      end = next;
    }
    return end;
  }

  static void Pad(String& out, std::size_t start, int width, bool left, bool text) {
    const std::string_view piece(out.data() + start, out.size() - start);
    const int length = text ? GbkByteLength(piece) : static_cast<int>(piece.size());
    // A width is a minimum; longer values are never cut. Text is measured in GBK bytes, so a
    // character that takes two there fills two columns.
    if (length >= width) return;
    const std::size_t fill = static_cast<std::size_t>(width - length);
    if (left)
      out.append(fill, ' ');
    else
      out.insert(start, fill, ' ');
  }

  void Convert(String& out, char type, int precision) {
    switch (type) {
      case 'D':
      case 'U':
      case 'X': {
        const TVarRec& a = Next();
        // Integers and floats are not converted into each other: "%d" with a float and "%f" with
        // an integer both raise.
        if (a.VType() != vtInteger && a.VType() != vtInt64) Invalid();
        const Int64 v = a.AsInt64();
        char buf[24];
        bool negative = false;
        std::to_chars_result r;
        if (type == 'D') {
          negative = v < 0;
          r = std::to_chars(buf, buf + sizeof buf, negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
        } else {
          // A 32-bit argument is cut to its own width first, so -1 with "%x" gives "FFFFFFFF"; as
          // a 64-bit argument it gives sixteen "F".
          const std::uint64_t u = a.VType() == vtInteger ? static_cast<std::uint32_t>(v) : static_cast<std::uint64_t>(v);
          r = std::to_chars(buf, buf + sizeof buf, u, type == 'X' ? 16 : 10);
          if (type == 'X')
            for (char* p = buf; p < r.ptr; ++p)
              if (*p >= 'a') *p = static_cast<char>(*p - 32);
        }
        if (negative) out.push_back('-');
        const int len = static_cast<int>(r.ptr - buf);
        // Precision is the least number of digits, and the sign does not count: -42 with "%.5d"
        // gives "-00042".
        if (precision > len) out.append(static_cast<std::size_t>(precision - len), '0');
        out.append(buf, r.ptr);
        return;
      }
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M': {
        const TVarRec& a = Next();
        TFloatFormat format;
        int prec, digits;
        switch (type) {
          // Precision counts significant digits for "E" and "G" but decimals for "F", "N" and "M".
          // The 3 is the least number of exponent digits, so 1e20 with "%g" gives "1E020", while
          // FloatToStr gives "1E20".
          case 'E': format = ffExponent, prec = precision < 0 ? 15 : precision, digits = 3; break;
          case 'F': format = ffFixed, prec = 18, digits = precision < 0 ? 2 : precision; break;
          case 'G': format = ffGeneral, prec = precision < 0 ? 15 : precision, digits = 3; break;
          case 'N': format = ffNumber, prec = 18, digits = precision < 0 ? 2 : precision; break;
          default: format = ffCurrency, prec = 18, digits = precision < 0 ? FSettings.CurrencyDecimals : precision; break;
        }
        if (a.VType() == vtExtended) {
          AppendFloat(out, a.AsExtended(), format, prec, digits, FSettings);
        } else if (a.VType() == vtCurrency) {
          // Fixed formats keep the exact decimal value and show at most four decimals. The general
          // and exponent formats go through a double, which lets them honour the precision.
          if (format == ffGeneral || format == ffExponent) {
            AppendFloat(out, a.AsCurrency().ToDouble(), format, prec, digits, FSettings);
          } else {
            AppendCurr(out, a.AsCurrency(), format, digits, FSettings);
          }
        } else {
          Invalid();
        }
        return;
      }
      case 'P': {
        const TVarRec& a = Next();
        if (a.VType() != vtPointer) Invalid();
        out += IntToHex(static_cast<Int64>(reinterpret_cast<std::uintptr_t>(a.AsPointer())), 16);
        return;
      }
      case 'S': {
        const TVarRec& a = Next();
        std::string_view text;
        // Declared outside the branch because text points at it until the append below.
        char c;
        if (a.VType() == vtAnsiString) {
          text = a.AsString();
        } else if (a.VType() == vtChar) {
          c = static_cast<char>(a.AsInt64());
          text = std::string_view(&c, 1);
        } else {
          Invalid();
        }
        // Precision limits the text in GBK bytes, the same measure Pad uses, so "%-10.10s" always
        // fills exactly ten columns unless a wide character would cross the limit; then a blank
        // takes its place.
        if (precision >= 0) text = text.substr(0, GbkPrefixBytes(text, precision));
        out.append(text);
        return;
      }
      default:
        Invalid();
    }
  }

  std::string_view FFormat;
  const TVarRec* FArgs;
  std::size_t FCount;
  std::size_t FNext = 0;
  const TFormatSettings& FSettings;
};

}  // namespace

// The formatter only views the arguments, which is enough because it is gone before the call
// returns.
String Format(std::string_view format, std::initializer_list<TVarRec> args, const TFormatSettings& fs) {
  return TFormatter(format, args.begin(), args.size(), fs).Run();
}
String Format(std::string_view format, std::initializer_list<TVarRec> args) {
  return TFormatter(format, args.begin(), args.size(), FormatSettings).Run();
}
String Format(std::string_view format, const std::vector<TVarRec>& args, const TFormatSettings& fs) {
  return TFormatter(format, args.data(), args.size(), fs).Run();
}
String Format(std::string_view format, const std::vector<TVarRec>& args) {
  return TFormatter(format, args.data(), args.size(), FormatSettings).Run();
}
