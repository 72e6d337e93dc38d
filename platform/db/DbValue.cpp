/*
 * Orders database values of different kinds, reads and writes their ISO date texts, and carries
 * them to and from Variant. A text compared with a date is first read by TryIsoToDateTime, the
 * parser that also takes back what DateToIso and DateTimeToIso write. Written dates use one fixed
 * settings object instead of the user's. Date parsing reports failure by answering false, while
 * VariantToDbValue raises for arrays and objects.
 */
#include "platform/rtl/Format.h"
#include "platform/db/DbValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/db/DB.h"
#include "platform/db/RowStore.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

double TDbValue::ToDouble() const { return TDbCellView::Of(*this).ToDouble(); }

namespace {

int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

}  // namespace

std::u32string DbDecodeText(const String& s, bool fold) { return Utf8ToUtf32(fold ? AnsiLowerCase(s) : s); }

int CompareDbValues(const TDbValue& a, const TDbValue& b, bool caseInsensitive) {
  // Null equals Null and comes before any other value; past this line both sides hold a value.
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
    // Integers are compared as integers because doubles merge neighbours above 2^53, such as
    // 9007199254740992 and 9007199254740993.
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
  // c is seen from the text's side, so its sign is turned when the text is b: 5 against "7" gives
  // c = 1 and the answer -1.
  return aText ? c : -c;
}

namespace {

// Reads exactly the given number of digits at i. On failure i stays where it was, but out may be
// half built.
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

// Hours and minutes are required, seconds and their fraction optional. i ends behind the last
// character read, and the caller decides what may follow.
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
      // The first digit counts hundreds of milliseconds: ".25" adds 200 and 50, and ".1234" gives
      // 123.4, later rounded to 123.
      double scale = 100;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ms += (s[i] - '0') * scale;
        scale /= 10;
        ++i;
      }
    }
  }
  TDateTime t;
  // Rounding can reach 1000, as for ".9996", which is no valid millisecond count; the cap holds it
  // at 999.
  if (!TryEncodeTime(static_cast<Word>(h), static_cast<Word>(n), static_cast<Word>(sec),
                     static_cast<Word>(std::min(999.0, std::round(ms))), t))
    return false;
  frac = t;
  return true;
}

}  // namespace

// Accepts a time alone, or a date with an optional time. "2024-05-01T06:00+08" gives that day plus
// 0.25, since the offset is dropped, not applied.
bool TryIsoToDateTime(const String& text, TDateTime& out) {
  std::size_t i = 0;
  int y, m, d;
  double frac = 0;
  if (text.size() >= 5 && text[2] == ':') {
    if (!ReadTime(text, i, frac)) return false;
    // out is set before the end check, so a time with trailing characters answers false with out
    // already changed.
    out = frac;
    return i == text.size();
  }
  if (!ReadInt(text, i, 4, y) || i >= text.size() || (text[i] != '-' && text[i] != '/')) return false;
  ++i;
  if (!ReadInt(text, i, 2, m) || i >= text.size() || (text[i] != '-' && text[i] != '/')) return false;
  ++i;
  if (!ReadInt(text, i, 2, d)) return false;
  TDateTime day;
  if (!TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), day)) return false;
  if (i < text.size() && (text[i] == ' ' || text[i] == 'T')) {
    ++i;
    if (!ReadTime(text, i, frac)) return false;
  }
  // A zone suffix of the server's timestamp texts ("+08", "+05:30", "Z") carries no meaning
  // for the local times the agency stores.
  if (i < text.size() && (text[i] == '+' || text[i] == '-' || text[i] == 'Z')) i = text.size();
  if (i != text.size()) return false;
  // Negative TDateTime values carry the time as a positive fraction after the day.
  out = day < 0 ? day - frac : day + frac;
  return true;
}

namespace {
// The database's own text forms do not follow the user's settings.
const TFormatSettings& WireSettings() {
  static const TFormatSettings fs;
  return fs;
}
}  // namespace

String DateToIso(TDateTime value) { return FormatDateTime("yyyy-mm-dd", value, WireSettings()); }

String DateTimeToIso(TDateTime value) {
  Word h, n, sec, ms;
  DecodeTime(value, h, n, sec, ms);
  // A time of midnight is left out, so readers of this text must accept a date alone.
  if (h == 0 && n == 0 && sec == 0 && ms == 0) return DateToIso(value);
  return FormatDateTime(ms ? "yyyy-mm-dd hh:nn:ss.zzz" : "yyyy-mm-dd hh:nn:ss", value, WireSettings());
}

String DbFloatToText(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  char buf[64];
  // to_chars writes the shortest text that reads back as the same double. It adds no closing zero,
  // so the string is built up to r.ptr.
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

Variant DbValueToVariant(const TDbValue& v) {
  switch (v.Kind()) {
    case TDbKind::Null: return Null();
    case TDbKind::Integer:
      // The variant's type depends on the value: 2147483647 still becomes a 32-bit integer,
      // 2147483648 a 64-bit one.
      if (v.Int() >= INT32_MIN && v.Int() <= INT32_MAX) return Variant(static_cast<std::int32_t>(v.Int()));
      return Variant(v.Int());
    case TDbKind::Float: return Variant(v.Dbl());
    case TDbKind::Currency: return Variant(Currency::FromScaled(v.Int()));
    case TDbKind::Boolean: return Variant(v.Int() != 0);
    case TDbKind::DateTime: return VarFromDateTime(v.Dbl());
    case TDbKind::String:
    case TDbKind::Blob: return Variant(v.Str());
  }
  return Null();
}

TDbValue VariantToDbValue(const Variant& v) {
  TVarType t = VarType(v);
  if (t == varEmpty || t == varNull) return {};
  if (VarIsArray(v) || VarIsObject(v)) throw EVariantError("Invalid variant type conversion");
  switch (t) {
    case varBoolean: return TDbValue::Boolean(v.AsBoolean());
    case varSingle:
    case varDouble: return TDbValue::Float(v.AsDouble());
    case varCurrency: return TDbValue::Curr(v.AsCurrency());
    case varDate:
    case varSQLTimeStamp: return TDbValue::DateTime(VarToDateTime(v));
    // A BCD passes through Currency, so digits beyond its four decimals are not kept.
    case varFMTBcd: return TDbValue::Curr(v.AsCurrency());
    case varString:
    case varOleStr: return TDbValue::Text(v.AsString());
    default:
      if (VarIsOrdinal(v)) return TDbValue::Integer(v.AsInt64());
      return TDbValue::Text(VarToStr(v));
  }
}

// The names are indexed by the enumerator's value, so the table must follow the order of
// TFieldType. A value past its end gives "ftUnknown".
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

// Raises on both paths, so code after a call is not reached. A component name goes in front, as in
// "Name: message".
void DatabaseError(const String& message, const String& componentName) {
  if (componentName.empty()) throw EDatabaseError(message);
  throw EDatabaseError(componentName + ": " + message);
}
