// TDbValue: one cell of a cached row or one parameter value as the providers exchange it.
// Fields convert it to and from their typed accessors; the providers bind and fetch it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/rtl/Currency.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

enum class TDbKind : std::uint8_t { Null, Integer, Float, Currency, Boolean, DateTime, String, Blob };

class TDbValue {
public:
  TDbValue() = default;
  static TDbValue Integer(std::int64_t v) { return TDbValue(TDbKind::Integer, v); }
  static TDbValue Float(double v) { return TDbValue(TDbKind::Float, v); }
  static TDbValue Curr(Currency v) { return TDbValue(TDbKind::Currency, v.Value); }
  static TDbValue Boolean(bool v) { return TDbValue(TDbKind::Boolean, std::int64_t(v ? 1 : 0)); }
  static TDbValue DateTime(TDateTime v) { return TDbValue(TDbKind::DateTime, v); }
  static TDbValue Text(String v) { return TDbValue(TDbKind::String, std::move(v)); }
  static TDbValue Blob(String bytes) { return TDbValue(TDbKind::Blob, std::move(bytes)); }

  TDbKind Kind() const { return FKind; }
  bool IsNull() const { return FKind == TDbKind::Null; }
  // Raw payloads; valid for the matching kinds only.
  std::int64_t Int() const { return std::get<std::int64_t>(FData); }
  double Dbl() const { return std::get<double>(FData); }
  const String& Str() const { return std::get<String>(FData); }

  // Numeric view of Integer, Float, Currency, Boolean and DateTime values.
  bool IsNumeric() const { return FKind != TDbKind::Null && FKind != TDbKind::String && FKind != TDbKind::Blob; }
  double ToDouble() const;

  friend bool operator==(const TDbValue& a, const TDbValue& b) { return a.FKind == b.FKind && a.FData == b.FData; }

private:
  template <class T>
  TDbValue(TDbKind k, T v) : FKind(k), FData(std::move(v)) {}
  TDbKind FKind = TDbKind::Null;
  std::variant<std::monostate, std::int64_t, double, String> FData;
};

// Order of two values: Null before every value; numbers by value; texts by code point or,
// case-insensitively, by their lower-case letters; a text against a number or a date is
// compared after converting the text (a text that does not convert sorts after numbers).
int CompareDbValues(const TDbValue& a, const TDbValue& b, bool caseInsensitive = false);

// Between stored values and Variants. Null (and Empty) is the Null value; integers become
// Integer or, beyond its range, Int64; dates become Date; blobs the String of their bytes.
Variant DbValueToVariant(const TDbValue& v);
// Raises EVariantError for an array or an object.
TDbValue VariantToDbValue(const Variant& v);

// The code points of a UTF-8 text; with fold, letters are lower-cased (ASCII, Latin-1,
// Greek, Cyrillic: the letters that have case in the agency's data) for case-insensitive
// comparison.
std::u32string DbDecodeText(const String& s, bool fold);

// The database text forms of dates: "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss[.zzz]" and
// "hh:nn:ss"; also accepts "T" between date and time and a trailing zone ("+08", "Z"),
// which is ignored. False when the text is none of these.
bool TryIsoToDateTime(const String& text, TDateTime& out);
// "yyyy-mm-dd" when the value has no time part, else "yyyy-mm-dd hh:nn:ss" (with ".zzz"
// when it has milliseconds).
String DateTimeToIso(TDateTime value);
String DateToIso(TDateTime value);

// The shortest text that reads back as the same double ("1.5", "100", "1E-5").
String DbFloatToText(double v);
