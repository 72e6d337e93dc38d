#include "platform/db/DbValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/db/DB.h"

double TDbValue::ToDouble() const {
  switch (FKind) {
    case TDbKind::Integer:
    case TDbKind::Boolean:
      return static_cast<double>(Int());
    case TDbKind::Currency:
      return static_cast<double>(Int()) / Currency::Scale;
    case TDbKind::Float:
    case TDbKind::DateTime:
      return Dbl();
    default:
      return 0;
  }
}

namespace {

int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

}  // namespace

std::u32string DbDecodeText(const String& s, bool fold) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + len > s.size()) len = 1;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    if (fold) {
      if (cp >= 'A' && cp <= 'Z') cp += 32;
      else if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) || (cp >= 0x391 && cp <= 0x3A9) || (cp >= 0x410 && cp <= 0x42F)) cp += 32;
      else if (cp >= 0x400 && cp <= 0x40F) cp += 80;
    }
    out.push_back(cp);
  }
  return out;
}

int CompareDbValues(const TDbValue& a, const TDbValue& b, bool caseInsensitive) {
  if (a.IsNull() || b.IsNull()) return (a.IsNull() ? 0 : 1) - (b.IsNull() ? 0 : 1);
  bool aText = a.Kind() == TDbKind::String || a.Kind() == TDbKind::Blob;
  bool bText = b.Kind() == TDbKind::String || b.Kind() == TDbKind::Blob;
  if (aText && bText) {
    if (caseInsensitive) {
      auto x = DbDecodeText(a.Str(), true), y = DbDecodeText(b.Str(), true);
      return x < y ? -1 : (x == y ? 0 : 1);
    }
    int c = a.Str().compare(b.Str());  // UTF-8 byte order is code-point order
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (!aText && !bText) {
    if (a.Kind() == TDbKind::Integer && b.Kind() == TDbKind::Integer)
      return a.Int() < b.Int() ? -1 : (a.Int() > b.Int() ? 1 : 0);
    return Sign(a.ToDouble() - b.ToDouble());
  }
  // A text against a number or a date: convert the text by the other side's kind.
  const TDbValue& num = aText ? b : a;
  const String& text = aText ? a.Str() : b.Str();
  double d = 0;
  bool ok = false;
  if (num.Kind() == TDbKind::DateTime) {
    ok = TryIsoToDateTime(text, d);
  } else {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first < last && *first == ' ') ++first;
    auto r = std::from_chars(first, last, d);
    ok = r.ec == std::errc() && r.ptr == last;
  }
  int c = ok ? Sign(d - num.ToDouble()) : 1;  // unconvertible texts after numbers
  return aText ? c : -c;
}

namespace {

// Days from 1899-12-30 of a proleptic Gregorian date (the TDateTime day numbers).
std::int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 25569;  // 1970-01-01 is day 25569
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468 - 25569;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool ReadInt(const String& s, std::size_t& i, int digits, int& out) {
  if (i + digits > s.size()) return false;
  out = 0;
  for (int k = 0; k < digits; ++k) {
    char c = s[i + k];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  i += digits;
  return true;
}

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

bool ReadTime(const String& s, std::size_t& i, double& frac) {
  int h, n, sec = 0;
  if (!ReadInt(s, i, 2, h) || i >= s.size() || s[i] != ':') return false;
  ++i;
  if (!ReadInt(s, i, 2, n)) return false;
  double ms = 0;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!ReadInt(s, i, 2, sec)) return false;
    if (i < s.size() && s[i] == '.') {
      ++i;
      double scale = 100;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ms += (s[i] - '0') * scale;
        scale /= 10;
        ++i;
      }
    }
  }
  if (h > 23 || n > 59 || sec > 59) return false;
  frac = (h * 3600000.0 + n * 60000.0 + sec * 1000.0 + std::round(ms)) / 86400000.0;
  return true;
}

}  // namespace

bool TryIsoToDateTime(const String& text, TDateTime& out) {
  std::size_t i = 0;
  int y, m, d;
  double frac = 0;
  if (text.size() >= 5 && text[2] == ':') {
    if (!ReadTime(text, i, frac)) return false;
    out = frac;
    return i == text.size();
  }
  if (!ReadInt(text, i, 4, y) || i >= text.size() || (text[i] != '-' && text[i] != '/')) return false;
  ++i;
  if (!ReadInt(text, i, 2, m) || i >= text.size() || (text[i] != '-' && text[i] != '/')) return false;
  ++i;
  if (!ReadInt(text, i, 2, d)) return false;
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  if (i < text.size() && (text[i] == ' ' || text[i] == 'T')) {
    ++i;
    if (!ReadTime(text, i, frac)) return false;
  }
  // A zone suffix of the server's timestamp texts ("+08", "+05:30", "Z") carries no meaning
  // for the local times the agency stores.
  if (i < text.size() && (text[i] == '+' || text[i] == '-' || text[i] == 'Z')) i = text.size();
  if (i != text.size()) return false;
  double day = static_cast<double>(DaysFromCivil(y, m, d));
  // Negative TDateTime values carry the time as a positive fraction after the day.
  out = day < 0 ? day - frac : day + frac;
  return true;
}

String DateToIso(TDateTime value) {
  int y, m, d;
  CivilFromDays(static_cast<std::int64_t>(std::trunc(value)), y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

String DateTimeToIso(TDateTime value) {
  double day = std::trunc(value);
  auto ms = static_cast<std::int64_t>(std::llround(std::fabs(value - day) * 86400000.0));
  if (ms >= 86400000) {  // rounding reached the next day
    day += value < 0 ? -1 : 1;
    ms = 0;
  }
  String s = DateToIso(day);
  if (ms == 0) return s;
  char buf[32];
  int h = static_cast<int>(ms / 3600000), n = static_cast<int>(ms / 60000 % 60), sec = static_cast<int>(ms / 1000 % 60),
      z = static_cast<int>(ms % 1000);
  if (z) std::snprintf(buf, sizeof buf, " %02d:%02d:%02d.%03d", h, n, sec, z);
  else std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", h, n, sec);
  return s + buf;
}

String DbFloatToText(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  String s(buf, r.ptr);
  auto e = s.find('e');
  if (e != String::npos) {  // 1e-05 -> 1E-5
    String mant = s.substr(0, e), exp = s.substr(e + 1);
    bool neg = !exp.empty() && exp[0] == '-';
    std::size_t k = (exp[0] == '-' || exp[0] == '+') ? 1 : 0;
    while (k + 1 < exp.size() && exp[k] == '0') ++k;
    s = mant + "E" + (neg ? "-" : "") + exp.substr(k);
  }
  return s;
}

const char* FieldTypeName(TFieldType t) {
  static const char* names[] = {
      "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat", "ftCurrency", "ftBCD",
      "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes", "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic",
      "ftFmtMemo", "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString",
      "ftLargeint", "ftADT", "ftArray", "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant",
      "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd"};
  auto i = static_cast<std::size_t>(t);
  return i < sizeof names / sizeof names[0] ? names[i] : "ftUnknown";
}

void DatabaseError(const String& message, const String& componentName) {
  if (componentName.empty()) throw EDatabaseError(message);
  throw EDatabaseError(componentName + ": " + message);
}

String DbFmt(const char* pattern, std::initializer_list<String> args) {
  String out;
  auto it = args.begin();
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (it != args.end()) out += *it++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}
