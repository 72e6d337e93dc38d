/*
 * Orders and tests variants, moves typed values to and from a byte stream, and adds small helpers
 * for dates, text and currency formats. Comparison passes between the scalar and the array routine
 * until two scalars meet or the bounds decide. In the stream part the fixed-width functions are
 * thin wrappers over two templates. The variant writer puts a code byte before the payload, and
 * the reader uses that code to choose how many bytes to take, so the two must change together. The
 * only state kept between calls is the override of the week's first day.
 */
#include "suite/data/cxVariants.h"

#include <cmath>
#include <cstring>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomDataBinding, TPersistent)

namespace {

// The typed-variant encoding uses the component stream's value codes (TValueType).

[[noreturn]] void StreamReadError() { throw EReadError(LoadResString(&cxSStreamReadError)); }
[[noreturn]] void StreamWriteError() { throw EWriteError(LoadResString(&cxSStreamWriteError)); }

// Copies raw bytes straight into the value, so T must be a plain fixed-size type. ReadBuffer
// raises on a short stream, so a half-filled value is not returned.
template <class T>
T ReadValue(TStream* s) {
  T v;
  s->ReadBuffer(&v, sizeof(T));
  return v;
}

// T alone decides the width on the stream, which is why callers cast first: int8_t(v) writes one
// byte, a plain int32_t four.
template <class T>
void WriteValue(TStream* s, const T& v) {
  s->WriteBuffer(&v, sizeof(T));
}

// Picks the narrowest signed form. With the code byte, 100 takes two bytes, 200 no longer fits
// int8_t and takes three, and 40000 takes five.
void WriteCompactInteger(TStream* s, int32_t v) {
  if (v >= -128 && v <= 127) {
    cxStreamWriteByte(s, vaInt8);
    WriteValue(s, int8_t(v));
  } else if (v >= -32768 && v <= 32767) {
    cxStreamWriteByte(s, vaInt16);
    WriteValue(s, int16_t(v));
  } else {
    cxStreamWriteByte(s, vaInt32);
    WriteValue(s, v);
  }
}

// The one-byte length holds at most 255, so a text of 255 bytes uses the short form and one of 256
// the form with a 32-bit length. Bytes are counted, not characters.
void WriteAnsi(TStream* s, const String& text) {
  if (text.size() <= 255) {
    cxStreamWriteByte(s, vaString);
    cxStreamWriteByte(s, Byte(text.size()));
  } else {
    cxStreamWriteByte(s, vaLString);
    WriteValue(s, int32_t(text.size()));
  }
  s->WriteBuffer(text.data(), Int64(text.size()));
}

// A length read from outside input: never larger than what the stream still holds.
int64_t CheckedLength(TStream* s, int64_t count, int64_t unit) {
  // The counts passed in are at most 32 bits wide and are widened to 64, so the product cannot
  // overflow. With 10 bytes left, 6 units of 2 bytes need 12 and raise.
  if (count < 0 || count * unit > s->Size() - s->Position()) StreamReadError();
  return count;
}

// The length is checked before the string is allocated, so a broken length cannot ask for a huge
// block of memory.
String ReadBytes(TStream* s, int64_t count) {
  CheckedLength(s, count, 1);
  String text(size_t(count), '\0');
  if (count > 0) s->ReadBuffer(text.data(), count);
  return text;
}

}  // namespace

// ---------------------------------------------------------------- comparison and tests

int cxVarCompare(const Variant& a, const Variant& b) {
  if (a.IsArray() || b.IsArray()) return cxVarArrayCompare(a, b);
  try {
    if (a == b) return 0;
    // The two Null tests keep Null away from the < operator below and place it before other
    // values.
    if (a.IsNull()) return -1;
    if (b.IsNull()) return 1;
    return a < b ? -1 : 1;
  } catch (const EVariantError&) {
    return -1;
  }
}

// An array sorts after a value that is no array. Two arrays are decided by their high bounds first
// and by their elements only when those agree.
int cxVarArrayCompare(const Variant& a, const Variant& b) {
  bool aa = a.IsArray(), ba = b.IsArray();
  if (aa && !ba) return 1;
  if (!aa && ba) return -1;
  // Neither side is an array here, so cxVarCompare does not call back and the recursion ends.
  if (!aa) return cxVarCompare(a, b);
  int ha = VarArrayHighBound(a, 1), hb = VarArrayHighBound(b, 1);
  // Bounds 0..1 against 0..2 give -1 whatever the elements hold.
  if (ha != hb) return ha - hb;
  int la = VarArrayLowBound(a, 1), lb = VarArrayLowBound(b, 1);
  // The elements are compared by their position from each array's start.
  for (int i = 0; i <= ha - std::max(la, lb); ++i) {
    int r = cxVarCompare(a[la + i], b[lb + i]);
    if (r != 0) return r;
  }
  return 0;
}

bool cxVarCompareEquals(const Variant& a, const Variant& b) { return cxVarCompare(a, b) == 0; }

bool cxVarEquals(const Variant& a, const Variant& b) {
  // Only two non-null values with at least one Boolean among them go on to the text comparison
  // below, where a Boolean can match a string that holds its text form.
  if (a.IsNull() || b.IsNull() || (VarType(a) != varBoolean && VarType(b) != varBoolean))
    return cxVarCompare(a, b) == 0;
  try {
    return VarToStr(a) == VarToStr(b);
  } catch (const EVariantError&) {
    return false;
  }
}

bool cxVarTypeIsDate(int AType) { return AType == varDate || AType == varSQLTimeStamp; }

// The mask removes the flag bits, so that the plain type code is compared.
bool cxVarIsDate(const Variant& v) { return cxVarTypeIsDate(VarType(v) & varTypeMask); }

bool cxVarIsNumeric(const Variant& v) { return VarIsNumeric(v) || VarIsFMTBcd(v); }

bool cxVarIsBlank(const Variant& v) {
  if (v.IsNull()) return true;
  return VarIsStr(v) && VarToStr(v).empty();
}

Variant cxVarArrayOfOne(const Variant& a) {
  Variant r = VarArrayCreate({0, 0}, varVariant);
  r.PutElement(0, a);
  return r;
}

Variant cxVarArrayOfTwo(const Variant& a, const Variant& b) {
  Variant r = VarArrayCreate({0, 1}, varVariant);
  r.PutElement(0, a);
  r.PutElement(1, b);
  return r;
}

void cxVarArrayAppend(Variant& arr, const Variant& v) {
  int lo = VarArrayLowBound(arr, 1), hi = VarArrayHighBound(arr, 1);
  // The result is built aside and assigned last, since arr is still being read. Bounds 1..2 give a
  // new array 0..2, with the old elements at 0 and 1 and v at 2.
  Variant r = VarArrayCreate({0, hi - lo + 1}, varVariant);
  for (int i = 0; i <= hi - lo; ++i) r.PutElement(i, arr[lo + i]);
  r.PutElement(hi - lo + 1, v);
  arr = r;
}

// ---------------------------------------------------------------- stream primitives

Byte cxStreamReadByte(TStream* s) { return ReadValue<Byte>(s); }
bool cxStreamReadBoolean(TStream* s) { return ReadValue<Byte>(s) != 0; }
int16_t cxStreamReadSmallInt(TStream* s) { return ReadValue<int16_t>(s); }
Word cxStreamReadWord(TStream* s) { return ReadValue<Word>(s); }
int32_t cxStreamReadInteger(TStream* s) { return ReadValue<int32_t>(s); }
Int64 cxStreamReadLargeInt(TStream* s) { return ReadValue<Int64>(s); }
// The amount travels as its scaled 64-bit integer, so it does not pass through a double and is not
// rounded.
Currency cxStreamReadCurrency(TStream* s) { return Currency::FromScaled(ReadValue<Int64>(s)); }
TDateTime cxStreamReadDateTime(TStream* s) { return ReadValue<double>(s); }

String cxStreamReadString(TStream* s) { return ReadBytes(s, ReadValue<int32_t>(s)); }

String cxStreamReadWideString(TStream* s) {
  // The count is in two-byte units, so the check multiplies it by 2 before the buffer is
  // allocated.
  int64_t count = CheckedLength(s, ReadValue<int32_t>(s), 2);
  std::u16string units(size_t(count), u'\0');
  s->ReadBuffer(units.data(), count * 2);
  return Utf16ToUtf8(units);
}

void cxStreamReadByte(TStream* s, Byte& v) { v = cxStreamReadByte(s); }
void cxStreamReadBoolean(TStream* s, bool& v) { v = cxStreamReadBoolean(s); }
void cxStreamReadSmallInt(TStream* s, int16_t& v) { v = cxStreamReadSmallInt(s); }
void cxStreamReadWord(TStream* s, Word& v) { v = cxStreamReadWord(s); }
void cxStreamReadInteger(TStream* s, int32_t& v) { v = cxStreamReadInteger(s); }
void cxStreamReadLargeInt(TStream* s, Int64& v) { v = cxStreamReadLargeInt(s); }
void cxStreamReadCurrency(TStream* s, Currency& v) { v = cxStreamReadCurrency(s); }
void cxStreamReadDateTime(TStream* s, TDateTime& v) { v = cxStreamReadDateTime(s); }
void cxStreamReadString(TStream* s, String& v) { v = cxStreamReadString(s); }
void cxStreamReadWideString(TStream* s, String& v) { v = cxStreamReadWideString(s); }

void cxStreamWriteByte(TStream* s, Byte v) { WriteValue(s, v); }
void cxStreamWriteBoolean(TStream* s, bool v) { WriteValue(s, Byte(v ? 1 : 0)); }
void cxStreamWriteSmallInt(TStream* s, int16_t v) { WriteValue(s, v); }
void cxStreamWriteWord(TStream* s, Word v) { WriteValue(s, v); }
void cxStreamWriteInteger(TStream* s, int32_t v) { WriteValue(s, v); }
void cxStreamWriteLargeInt(TStream* s, Int64 v) { WriteValue(s, v); }
void cxStreamWriteCurrency(TStream* s, Currency v) { WriteValue(s, v.Value); }
void cxStreamWriteDateTime(TStream* s, TDateTime v) { WriteValue(s, v); }

void cxStreamWriteExtended(TStream* s, double v) {
  Byte ext[10];
  cxDoubleToExtended(v, ext);
  s->WriteBuffer(ext, 10);
}

// Unlike WriteAnsi this writes no code byte and uses a 32-bit length even for short texts, so the
// two forms are not interchangeable.
void cxStreamWriteString(TStream* s, const String& v) {
  WriteValue(s, int32_t(v.size()));
  s->WriteBuffer(v.data(), Int64(v.size()));
}

void cxStreamWriteWideString(TStream* s, const String& v) {
  const std::u16string units = Utf8ToUtf16(v);
  // A character outside the basic plane takes two UTF-16 units and counts twice here.
  WriteValue(s, int32_t(units.size()));
  s->WriteBuffer(units.data(), Int64(units.size()) * 2);
}

void cxStreamWriteVariant(TStream* s, const Variant& v) {
  if (v.IsArray()) {
    // Tested before this array's code byte goes out, so a refused array writes nothing of its own.
    if (VarArrayDimCount(v) != 1) StreamWriteError();
    int lo = VarArrayLowBound(v, 1), hi = VarArrayHighBound(v, 1);
    cxStreamWriteByte(s, vaList);
    // Only the count is stored, not the lower bound: an array 1..3 is written as 3 elements and
    // comes back as 0..2.
    WriteCompactInteger(s, hi - lo + 1);
    for (int i = lo; i <= hi; ++i) cxStreamWriteVariant(s, v[i]);
    return;
  }
  switch (VarType(v) & varTypeMask) {
    case varEmpty: cxStreamWriteByte(s, vaNil); return;
    case varNull: cxStreamWriteByte(s, vaNull); return;
    case varSmallint:
    case varInteger:
    case varShortInt:
    // The value decides the stored width, not the variant's type: a varInteger holding 5 comes
    // back as an 8-bit integer.
    case varByte: WriteCompactInteger(s, int32_t(v.AsInteger())); return;
    case varSingle:
      cxStreamWriteByte(s, vaSingle);
      WriteValue(s, float(v.AsDouble()));
      return;
    case varDouble:
      cxStreamWriteByte(s, vaExtended);
      cxStreamWriteExtended(s, v.AsDouble());
      return;
    case varCurrency:
      cxStreamWriteByte(s, vaCurrency);
      cxStreamWriteCurrency(s, v.AsCurrency());
      return;
    case varDate:
      cxStreamWriteByte(s, vaDate);
      cxStreamWriteDateTime(s, v.AsDateTime());
      return;
    case varOleStr:
      cxStreamWriteByte(s, vaWString);
      cxStreamWriteWideString(s, VarToStr(v));
      return;
    case varBoolean: cxStreamWriteByte(s, v.AsBoolean() ? vaTrue : vaFalse); return;
    case varString: WriteAnsi(s, VarToStr(v)); return;
    default: break;
  }
  // Every other type travels as its text.
  String text;
  // The text is made before anything is written, and a failed conversion is reported as a write
  // error. Such a value comes back as a string.
  try {
    text = VarToStr(v);
  } catch (const Exception&) {
    StreamWriteError();
  }
  WriteAnsi(s, text);
}

namespace {

// Takes the payload that belongs to a code already read. An unknown code raises, because the
// length of its payload is not known and reading could not continue.
Variant ReadScalarVariant(TStream* s, Byte code) {
  switch (code) {
    case vaNull: return Null();
    case vaInt8: return Variant(ReadValue<int8_t>(s));
    case vaInt16: return Variant(ReadValue<int16_t>(s));
    case vaInt32: return Variant(ReadValue<int32_t>(s));
    case vaExtended: {
      Byte ext[10];
      s->ReadBuffer(ext, 10);
      return Variant(cxExtendedToDouble(ext));
    }
    case vaString: return Variant(ReadBytes(s, cxStreamReadByte(s)));
    case vaFalse: return Variant(false);
    case vaTrue: return Variant(true);
    case vaLString: return Variant(ReadBytes(s, ReadValue<int32_t>(s)));
    case vaNil: return Variant();
    case vaSingle: return Variant(ReadValue<float>(s));
    case vaCurrency: return Variant(cxStreamReadCurrency(s));
    case vaDate: return Variant::FromDateTime(cxStreamReadDateTime(s));
    case vaWString: return Variant::FromOleStr(cxStreamReadWideString(s));
    default: StreamReadError();
  }
}

// Lists inside lists deeper than this are no value a program wrote: the stream is taken as
// broken instead of reading on until the stack runs out (a filter file is outside input).
constexpr int MaxListDepth = 256;

void ReadVariant(TStream* s, Variant& v, int ADepth) {
  Byte code = cxStreamReadByte(s);
  if (code == vaList) {
    // ADepth is 0 for the outermost value, so 256 nested lists are accepted and the next one
    // raises.
    if (ADepth >= MaxListDepth) StreamReadError();
    int32_t count;
    switch (cxStreamReadByte(s)) {
      case vaInt8: count = ReadValue<int8_t>(s); break;
      case vaInt16: count = ReadValue<int16_t>(s); break;
      default: count = ReadValue<int32_t>(s); break;
    }
    // Every element takes at least its code byte.
    CheckedLength(s, count, 1);
    v = VarArrayCreate({0, count - 1}, varVariant);
    for (int32_t i = 0; i < count; ++i) {
      Variant element;
      // The element is stored only after it has been read completely, so a nested list that breaks
      // off is not added to v.
      ReadVariant(s, element, ADepth + 1);
      v.PutElement(i, element);
    }
    return;
  }
  v = ReadScalarVariant(s, code);
}

}  // namespace

// When reading raises, the partly filled result is lost with r. A caller that wants to keep it
// uses the form with the out parameter.
Variant cxStreamReadVariant(TStream* s) {
  Variant r;
  cxStreamReadVariant(s, r);
  return r;
}

// Fills v in place: a list that breaks off stays with the caller, holding the elements read
// before the break (nothing is rolled back); a value that breaks off leaves v as it was.
void cxStreamReadVariant(TStream* s, Variant& v) { ReadVariant(s, v, 0); }

// ---------------------------------------------------------------- extended precision

void cxDoubleToExtended(double v, Byte out[10]) { DoubleToExtended(v, out); }

double cxExtendedToDouble(const Byte in[10]) { return ExtendedToDouble(in); }

// ---------------------------------------------------------------- utilities

String cxCurrencyDisplayFormat() {
  // Two decimals give ",0.00"; none give ",0.".
  String format = ",0." + String(FormatSettings.CurrencyDecimals, '0');
  String symbol;
  // Comma and point have a meaning of their own in a display format, so inside the symbol they are
  // quoted: "kr." becomes "kr'.'".
  for (char c : FormatSettings.CurrencyString) {
    if (c == ',' || c == '.') {
      symbol += '\'';
      symbol += c;
      symbol += '\'';
    } else {
      symbol += c;
    }
  }
  if (symbol.empty()) return format;
  switch (FormatSettings.CurrencyFormat) {
    case 0: return symbol + format;
    case 1: return format + symbol;
    case 2: return symbol + " " + format;
    case 3: return format + " " + symbol;
    default: return format;
  }
}

// Cuts toward zero, not down: -1.25 gives the date -1, and cxTimeOf gives -0.25, so the two parts
// still add up to x.
double cxDateOf(double x) { return std::trunc(x); }

double cxTimeOf(double x) { return x - std::trunc(x); }

namespace {
// -1 means that no override is set.
int GFirstDayOfWeek = -1;
}

int cxLocaleFirstDayOfWeek() {
  if (GFirstDayOfWeek >= 0) return GFirstDayOfWeek;
  // The program's locale is the fixed Chinese one its format settings describe, not the C
  // locale the process runs under; its weeks start on Monday.
  return 1;
}

// A day outside 0..6, such as 7, removes the override just as -1 does.
void cxSetLocaleFirstDayOfWeek(int ADay) { GFirstDayOfWeek = (ADay >= 0 && ADay <= 6) ? ADay : -1; }

// DayOfWeek counts from 1 for Sunday, so d is 0 for Sunday. With Monday as first day (f = 1), a
// Wednesday (d = 3) goes back 2 days, and a Sunday (d = 0) takes the first branch and goes back 6.
// The time of day is dropped.
TDateTime cxWeekStart(TDateTime x) {
  int f = cxLocaleFirstDayOfWeek();
  int d = DayOfWeek(x) - 1;
  double t = cxDateOf(x);
  return f > d ? t - 7 + (f - d) : t - (d - f);
}

bool cxTextMatches(const String& AText, const String& APattern, bool APartial) {
  String text = AnsiUpperCase(AText);
  String pattern = AnsiUpperCase(APattern);
  // An empty pattern falls through to the equality test and so matches only an empty text.
  if (APartial && !pattern.empty())
    return text.size() >= pattern.size() && text.compare(0, pattern.size(), pattern) == 0;
  return text == pattern;
}

Variant TcxCustomDataBinding::GetBoundValue(bool, bool) { return Null(); }
