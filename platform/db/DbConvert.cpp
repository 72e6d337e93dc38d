/*
 * Turns numbers, money and dates into text and back for the field classes. Reading trims the
 * blanks and then demands that the whole rest of the text be used, answering false instead of
 * raising. Date texts are cut out of the ISO forms that DateToIso and DateTimeToIso write.
 */
#include "platform/db/DbConvert.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/db/DbValue.h"

namespace {
String Trimmed(const String& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}
}  // namespace

bool DbTryStrToInt64(const String& text, std::int64_t& out) {
  String t = Trimmed(text);
  const char* b = t.data();
  const char* e = b + t.size();
  if (b < e && *b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  // After a false answer out may already be changed: "12x" stores 12 before the end check fails.
  return !t.empty() && r.ec == std::errc() && r.ptr == e;
}

bool DbTryStrToFloat(const String& text, double& out) {
  String t = Trimmed(text);
  const char* b = t.data();
  const char* e = b + t.size();
  if (b < e && *b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  // from_chars also accepts "inf" and "nan"; the finite check turns them down.
  return !t.empty() && r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

String DbFloatToStr(double v, int precision) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*G", precision, v);
  String s = buf;
  auto e = s.find('E');
  String mant = e == String::npos ? s : s.substr(0, e);
  String exp = e == String::npos ? String() : s.substr(e + 1);
  if (mant.find('.') != String::npos) {
    while (mant.back() == '0') mant.pop_back();
    if (mant.back() == '.') mant.pop_back();
  }
  if (exp.empty()) return mant;
  bool neg = exp[0] == '-';
  // Skips the sign and the padding zeros but keeps the last digit: "-07" becomes "7", so 1.5E-07
  // ends as 1.5E-7.
  std::size_t k = (exp[0] == '-' || exp[0] == '+') ? 1 : 0;
  while (k + 1 < exp.size() && exp[k] == '0') ++k;
  return mant + "E" + (neg ? "-" : "") + exp.substr(k);
}

String DbFloatToFixed(double v, int decimals) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

String DbCurrToStr(Currency c) {
  std::int64_t v = c.Value;
  bool neg = v < 0;
  // Negating as unsigned keeps the lowest 64-bit value from overflowing.
  std::uint64_t u = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  String s = std::to_string(u / Currency::Scale);
  std::uint64_t frac = u % Currency::Scale;
  if (frac) {
    // Adding the scale keeps leading zeros: with a scale of 10000, 500 becomes "10500", then
    // "0500", then "05".
    String f = std::to_string(frac + Currency::Scale).substr(1);
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += "." + f;
  }
  return neg ? "-" + s : s;
}

bool DbTryStrToCurr(const String& text, Currency& out) {
  double d;
  if (!DbTryStrToFloat(text, d) || std::fabs(d) > 9.2e14) return false;
  out = Currency::FromDouble(d);
  return true;
}

String DbDateText(TDateTime d) { return DateToIso(d); }

String DbTimeText(TDateTime d) {
  // The absolute fraction serves negative dates too: -1.25 becomes 1.25, which reads 06:00:00.
  String iso = DateTimeToIso(std::fabs(d - std::trunc(d)) + 1);  // any day: take its time part
  auto sp = iso.find(' ');
  String t = sp == String::npos ? "00:00:00" : iso.substr(sp + 1);
  auto dot = t.find('.');
  return dot == String::npos ? t : t.substr(0, dot);
}

String DbDateTimeText(TDateTime d) {
  String iso = DateTimeToIso(d);
  auto dot = iso.find('.');
  return dot == String::npos ? iso : iso.substr(0, dot);
}

bool DbTryStrToDateTime(const String& text, TDateTime& out) { return TryIsoToDateTime(Trimmed(text), out); }
