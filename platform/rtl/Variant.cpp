/*
 * Implements the Variant value type: its storage, conversions, comparison, arithmetic and arrays.
 * A Variant is a type tag plus a union, and the free functions here reach both through
 * VariantAccess. Operations sort the tags into a few kinds with KindOf, let the kinds of the two
 * operands choose a common form, and bring both sides to it with the conversion functions. Those
 * raise when a value does not convert, and how they treat Null depends on the global
 * NullStrictConvert. Copies of an array share one block until one of them is written.
 */
#include "platform/rtl/Variant.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

// Read at the time of each conversion through NullRaises. While true, converting Null raises a
// cast error; when false, Null converts like Empty, to zero, False or an empty text. Arithmetic
// and comparison deal with Null by themselves, whatever the setting.
bool NullStrictConvert = true;

namespace travel::detail {
// The shared block behind an array Variant. Items holds as many elements as the product of the
// dimension lengths. They are of type ElemType, unless that is varVariant, when their types may
// differ.
struct TVarArrayData {
  TVarType ElemType = varVariant;
  std::vector<std::pair<int, int>> Bounds;  // (low, high) per dimension
  std::vector<Variant> Items;               // row-major: the last index varies fastest

  // Works through the dimensions from first to last, scaling what it has by the length of the next
  // one. With bounds (0,1) and (1,3), the indices {1, 2} give 1, then 1 * 3 + (2 - 1) = 4. A wrong
  // number of indices raises the same error as an index out of range.
  std::size_t Offset(const int* indices, std::size_t count) const {
    if (count != Bounds.size()) throw EVariantBadIndexError("Variant or safe array index out of bounds");
    std::size_t offset = 0;
    for (std::size_t d = 0; d < count; ++d) {
      auto [low, high] = Bounds[d];
      if (indices[d] < low || indices[d] > high)
        throw EVariantBadIndexError("Variant or safe array index out of bounds");
      offset = offset * static_cast<std::size_t>(high - low + 1) + static_cast<std::size_t>(indices[d] - low);
    }
    return offset;
  }
};
}  // namespace travel::detail

using travel::detail::TVarArrayData;

// Reaches the private representation for the free functions of this file.
struct VariantAccess {
  static TVarType Type(const Variant& v) { return static_cast<TVarType>(v.FType); }
  // The readers do not check the tag, so callers must have looked at it first: reading a union
  // member other than the stored one is undefined. Int also serves Currency, whose scaled value
  // sits in the same 64-bit field.
  static std::int64_t Int(const Variant& v) { return v.FData.I64; }
  // A single is stored as a float in its own member and widened here, so callers need not tell the
  // two floating types apart.
  static double Dbl(const Variant& v) { return v.FType == varSingle ? v.FData.Sgl : v.FData.Dbl; }
  static bool Bool(const Variant& v) { return v.FData.Bool; }
  static const String& Str(const Variant& v) { return v.FData.Str; }
  static const TBcd& Bcd(const Variant& v) { return *v.FData.Bcd; }
  static const TSQLTimeStamp& TS(const Variant& v) { return v.FData.TS; }
  static const TObjectRef& Obj(const Variant& v) { return v.FData.Obj; }
  static const TVarArrayData& Arr(const Variant& v) { return *v.FData.Arr; }
  // The array for writing, copied first when another Variant shares it.
  static TVarArrayData& MutableArr(Variant& v) {
    // Copying here gives arrays value semantics: writing through one Variant leaves the others
    // that shared the block as they were.
    if (v.FData.Arr.use_count() > 1) v.FData.Arr = std::make_shared<TVarArrayData>(*v.FData.Arr);
    return *v.FData.Arr;
  }
  // Sets the tag and the raw integer without conversion or range check; the caller must supply a
  // value that fits the type.
  static Variant Make(TVarType type, std::int64_t raw) {
    Variant r;
    r.SetRaw(type, raw);
    return r;
  }
  static Variant MakeArray(std::shared_ptr<TVarArrayData> data) {
    Variant r;
    // The tag is set before the next line because it reads data, which is then moved from. The
    // fresh Variant has no live shared_ptr in its union, so one is constructed in place; assigning
    // to it would act on an object that does not exist.
    r.FType = static_cast<TVarType>(varArray | data->ElemType);
    new (&r.FData.Arr) std::shared_ptr<TVarArrayData>(std::move(data));
    return r;
  }
  static Variant MakeOleStr(String s) {
    Variant r(std::move(s));
    // varOleStr and varString keep their text in the same union member, so changing the tag
    // afterwards is enough.
    r.FType = varOleStr;
    return r;
  }
  static Variant MakeDate(double d) {
    Variant r(d);
    r.FType = varDate;
    return r;
  }
};

using VA = VariantAccess;

namespace {

// ---- error helpers --------------------------------------------------------------------

[[noreturn]] void CastError(TVarType from, TVarType to) {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(from) + ") into type (" +
                              VarTypeAsText(to) + ")");
}

[[noreturn]] void OverflowError(TVarType from, TVarType to) {
  throw EVariantOverflowError("Overflow while converting variant of type (" + VarTypeAsText(from) +
                              ") into type (" + VarTypeAsText(to) + ")");
}

[[noreturn]] void InvalidOp() { throw EVariantInvalidOpError("Invalid variant operation"); }

[[noreturn]] void NotAnArray() { throw EVariantNotAnArrayError("Variant is not an array"); }

[[noreturn]] void BadIndex() { throw EVariantBadIndexError("Variant or safe array index out of bounds"); }

// ---- kinds ----------------------------------------------------------------------------

// The families that conversion, comparison and arithmetic distinguish.
enum TKind { kEmpty, kNull, kInt, kI64, kDbl, kCurr, kDate, kStr, kBool, kBcd, kTS, kObj, kOther };

// Types not named here, such as varError, fall into kOther, and so does an array, since its
// varArray bit keeps the tag from matching a case. The scalar conversions then refuse them with a
// cast error.
TKind KindOf(TVarType t) {
  switch (t) {
    case varEmpty: return kEmpty;
    case varNull: return kNull;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord: return kInt;
    case varLongWord:
    case varInt64: return kI64;
    case varSingle:
    case varDouble: return kDbl;
    case varCurrency: return kCurr;
    case varDate: return kDate;
    case varOleStr:
    case varString: return kStr;
    case varBoolean: return kBool;
    case varFMTBcd: return kBcd;
    case varSQLTimeStamp: return kTS;
    case varObject: return kObj;
    default: return kOther;
  }
}

bool IsIntKind(TKind k) { return k == kInt || k == kI64 || k == kBool; }

// ---- scalar helpers -------------------------------------------------------------------

// x rounded to an integer, halves to even; false when it does not fit 64 bits.
bool RoundToInt64(double x, std::int64_t& result) {
  // The upper limit is 2^63, which a double can hold but Int64 cannot, so it is excluded; -2^63
  // fits and is let through. NaN and infinities are turned away before Round sees them.
  if (!std::isfinite(x) || x >= 9223372036854775808.0 || x < -9223372036854775808.0) return false;
  result = Round(x);
  return true;
}

// Rounds a scaled amount to whole units, halves to the even neighbour, in integers throughout.
// With a Scale of 10000, 25000 gives q = 2 and twice = 10000, a tie with q even, so it stays 2,
// while 35000 goes to 4. For negative amounts / and % cut toward zero, so the correction is -1:
// -35000 gives -4.
std::int64_t CurrencyToInt64(std::int64_t scaled) {
  std::int64_t q = scaled / Currency::Scale;
  std::int64_t r = scaled % Currency::Scale;
  std::int64_t twice = (r < 0 ? -r : r) * 2;
  if (twice > Currency::Scale || (twice == Currency::Scale && (q % 2 != 0))) q += scaled < 0 ? -1 : 1;
  return q;
}

// The return value tells whether s was one of the two words, in whatever ASCII case. Otherwise
// result is left alone, so callers must check the return value before they use it.
bool TextToBool(const String& s, bool& result) {
  if (SameText(s, "True")) {
    result = true;
    return true;
  }
  if (SameText(s, "False")) {
    result = false;
    return true;
  }
  return false;
}

// A float in the current locale, or an integer (hexadecimal ones too).
bool TextToNumber(const String& s, double& result) {
  if (TryStrToFloat(s, result)) return true;
  std::int64_t i;
  if (!TryStrToInt64(s, i)) return false;
  result = static_cast<double>(i);
  return true;
}

bool NullRaises() { return NullStrictConvert; }

// ---- conversions ----------------------------------------------------------------------

// The integer value for a target integer type; `target` names the type in error texts.
std::int64_t ToInt64(const Variant& v, TVarType target) {
  TVarType t = VA::Type(v);
  switch (KindOf(t)) {
    case kEmpty: return 0;
    case kNull:
      if (NullRaises()) CastError(t, target);
      return 0;
    case kInt:
    case kI64: return VA::Int(v);
    // True is -1 in the numeric conversions, and a text that reads True follows the same rule.
    case kBool: return VA::Bool(v) ? -1 : 0;
    case kDbl:
    case kDate: {
      std::int64_t r;
      if (!RoundToInt64(VA::Dbl(v), r)) OverflowError(t, target);
      return r;
    }
    case kCurr: return CurrencyToInt64(VA::Int(v));
    case kStr: {
      const String& s = VA::Str(v);
      std::int64_t i;
      // Whole numbers are tried first because a double has 53 bits of precision: 9007199254740993
      // would come back from it as 9007199254740992. Fractions go through the double and are
      // rounded; the words True and False come last.
      if (TryStrToInt64(s, i)) return i;
      double d;
      if (TryStrToFloat(s, d)) {
        if (!RoundToInt64(d, i)) OverflowError(t, target);
        return i;
      }
      bool b;
      if (TextToBool(s, b)) return b ? -1 : 0;
      // CastError does not return, so this case cannot run on into the next one.
      CastError(t, target);
    }
    case kBcd: {
      std::int64_t r;
      if (!RoundToInt64(BcdToDouble(VA::Bcd(v)), r)) OverflowError(t, target);
      return r;
    }
    case kTS: {
      std::int64_t r;
      if (!RoundToInt64(SQLTimeStampToDateTime(VA::TS(v)), r)) OverflowError(t, target);
      return r;
    }
    default: CastError(t, target);
  }
}

std::int64_t ToIntRange(const Variant& v, TVarType target, std::int64_t low, std::int64_t high) {
  // Converts at 64 bits first and checks the limits afterwards, so a value that is too large
  // raises an overflow error instead of being cut to the target's width: 300 for a Byte fails and
  // does not become 44.
  std::int64_t r = ToInt64(v, target);
  if (r < low || r > high) OverflowError(VA::Type(v), target);
  return r;
}

double ToDouble(const Variant& v, TVarType target) {
  TVarType t = VA::Type(v);
  switch (KindOf(t)) {
    case kEmpty: return 0;
    case kNull:
      if (NullRaises()) CastError(t, target);
      return 0;
    case kInt:
    case kI64: return static_cast<double>(VA::Int(v));
    case kBool: return VA::Bool(v) ? -1 : 0;
    case kDbl:
    case kDate: return VA::Dbl(v);
    case kCurr: return Currency::FromScaled(VA::Int(v)).ToDouble();
    case kStr: {
      const String& s = VA::Str(v);
      double d;
      if (TextToNumber(s, d)) return d;
      bool b;
      if (TextToBool(s, b)) return b ? -1 : 0;
      CastError(t, target);
    }
    case kBcd: return BcdToDouble(VA::Bcd(v));
    case kTS: return SQLTimeStampToDateTime(VA::TS(v));
    default: CastError(t, target);
  }
}

Currency DoubleToCurrency(double d, TVarType from) {
  // Tested before the conversion, since a larger amount would leave the 64-bit range once scaled.
  // NaN and infinities raise the same error.
  if (!std::isfinite(d) || std::fabs(d) >= 922337203685477.5807) OverflowError(from, varCurrency);
  return Currency::FromDouble(d);
}

Currency ToCurrency(const Variant& v) {
  TVarType t = VA::Type(v);
  switch (KindOf(t)) {
    case kEmpty: return Currency();
    case kNull:
      if (NullRaises()) CastError(t, varCurrency);
      return Currency();
    case kInt:
    case kI64: return Currency::FromScaled(VA::Int(v) * Currency::Scale);
    case kBool: return Currency::FromInt(VA::Bool(v) ? -1 : 0);
    case kDbl:
    case kDate: return DoubleToCurrency(VA::Dbl(v), t);
    case kCurr: return Currency::FromScaled(VA::Int(v));
    case kStr: {
      const String& s = VA::Str(v);
      Currency c;
      if (TryStrToCurr(s, c)) return c;
      bool b;
      if (TextToBool(s, b)) return Currency::FromInt(b ? -1 : 0);
      CastError(t, varCurrency);
    }
    case kBcd: {
      Currency c;
      if (!BCDToCurr(VA::Bcd(v), c)) OverflowError(t, varCurrency);
      return c;
    }
    case kTS: return DoubleToCurrency(SQLTimeStampToDateTime(VA::TS(v)), t);
    default: CastError(t, varCurrency);
  }
}

TDateTime ToDate(const Variant& v) {
  TVarType t = VA::Type(v);
  switch (KindOf(t)) {
    case kStr: {
      const String& s = VA::Str(v);
      TDateTime d;
      if (TryStrToDateTime(s, d)) return d;
      if (TryStrToFloat(s, d)) return d;
      CastError(t, varDate);
    }
    default: return ToDouble(v, varDate);
  }
}

bool ToBool(const Variant& v) {
  TVarType t = VA::Type(v);
  switch (KindOf(t)) {
    case kEmpty: return false;
    case kNull:
      if (NullRaises()) CastError(t, varBoolean);
      return false;
    case kInt:
    case kI64:
    // A currency amount is tested in its scaled form, so 0.5 counts as True, where rounding it to
    // an integer first would give 0.
    case kCurr: return VA::Int(v) != 0;
    case kBool: return VA::Bool(v);
    case kDbl:
    case kDate: return VA::Dbl(v) != 0;
    case kStr: {
      const String& s = VA::Str(v);
      bool b;
      // The words are tried before numbers, and a text that is neither raises a cast error.
      if (TextToBool(s, b)) return b;
      double d;
      if (TextToNumber(s, d)) return d != 0;
      CastError(t, varBoolean);
    }
    case kBcd: return !BcdIsZero(VA::Bcd(v));
    case kTS: return SQLTimeStampToDateTime(VA::TS(v)) != 0;
    default: CastError(t, varBoolean);
  }
}

// target names the wanted type in error texts and has no effect on the result.
String ToText(const Variant& v, TVarType target) {
  TVarType t = VA::Type(v);
  switch (KindOf(t)) {
    case kEmpty: return String();
    case kNull:
      if (NullRaises()) CastError(t, target);
      return String();
    case kInt:
    case kI64: return IntToStr(VA::Int(v));
    case kBool: return VA::Bool(v) ? "True" : "False";
    case kDbl:
      // A single shows the digits it holds, not those of its widened double.
      if (t == varSingle) return FloatToStrF(VA::Dbl(v), ffGeneral, 7, 0);
      return FloatToStr(VA::Dbl(v));
    case kDate: {
      // A time of day alone (day 0) reads as the time, as a date variant converts on the
      // original platform: a report's [Time] prints "13:04:05", not "1899-12-30 13:04:05".
      const double d = VA::Dbl(v);
      // Exactly 0 is left to DateTimeToStr, as are values a whole day or more from day 0: 0.5
      // takes this branch, 1.5 does not.
      if (d != 0 && d > -1 && d < 1) return FormatDateTime("tt", d);
      return DateTimeToStr(d);
    }
    case kCurr: return CurrToStr(Currency::FromScaled(VA::Int(v)));
    case kStr: return VA::Str(v);
    case kBcd: return BcdToStr(VA::Bcd(v));
    case kTS: return DateTimeToStr(SQLTimeStampToDateTime(VA::TS(v)));
    default: CastError(t, target);
  }
}

TBcd ToBcd(const Variant& v) {
  TVarType t = VA::Type(v);
  switch (KindOf(t)) {
    case kEmpty: return TBcd();
    case kNull:
      if (NullRaises()) CastError(t, varFMTBcd);
      return TBcd();
    case kInt:
    case kI64: return IntegerToBcd(VA::Int(v));
    case kBool: return IntegerToBcd(VA::Bool(v) ? -1 : 0);
    case kDbl:
    case kDate: {
      double d = VA::Dbl(v);
      // NaN and infinities are refused here, before DoubleToBcd sees them.
      if (!std::isfinite(d)) OverflowError(t, varFMTBcd);
      return DoubleToBcd(d);
    }
    case kCurr: return CurrToBcd(Currency::FromScaled(VA::Int(v)));
    case kStr: {
      TBcd b;
      if (TryStrToBcd(VA::Str(v), b)) return b;
      bool flag;
      if (TextToBool(VA::Str(v), flag)) return IntegerToBcd(flag ? -1 : 0);
      CastError(t, varFMTBcd);
    }
    case kBcd: return VA::Bcd(v);
    case kTS: return DoubleToBcd(SQLTimeStampToDateTime(VA::TS(v)));
    default: CastError(t, varFMTBcd);
  }
}

TSQLTimeStamp ToSQLTimeStamp(const Variant& v) {
  if (VA::Type(v) == varSQLTimeStamp) return VA::TS(v);
  TVarType t = VA::Type(v);
  switch (KindOf(t)) {
    case kObj:
    // Refused here because ToDate would name the date type in the error. The remaining kinds
    // follow the date rules, text and Null included.
    case kOther: CastError(t, varSQLTimeStamp);
    default: return DateTimeToSQLTimeStamp(ToDate(v));
  }
}

// ---- comparison -----------------------------------------------------------------------

int Sign(int c) { return (c > 0) - (c < 0); }

// Gives -1, 0 or 1 without a subtraction, which could overflow for 64-bit values.
template <class T>
int Cmp(T a, T b) {
  return (a > b) - (a < b);
}

int CmpCurrInt(std::int64_t scaled, std::int64_t whole) {
  // The whole number is scaled up to the currency's unit. 128 bits are needed because a large
  // Int64 times Scale does not fit into 64.
  return Cmp<__int128>(scaled, static_cast<__int128>(whole) * Currency::Scale);
}

// The zero value of kind k, standing in for Empty.
Variant ZeroOf(TKind k) {
  // Numbers and dates get the integer 0, which the comparison or operation that follows converts
  // to the other side's form.
  switch (k) {
    case kStr: return Variant(String());
    case kBool: return Variant(false);
    default: return Variant(0);
  }
}

// -1, 0 or 1 for two values that are neither Null nor arrays nor objects.
int CompareScalars(const Variant& a, const Variant& b) {
  // The tests below run in a fixed order of precedence, and the first that fits settles the form
  // for both sides: two texts, Boolean, date, double, BCD, currency, then text against integer.
  // Changing the order changes results.
  TKind ka = KindOf(VA::Type(a)), kb = KindOf(VA::Type(b));
  if (ka == kEmpty && kb == kEmpty) return 0;
  // Empty is replaced by a zero of the other side's kind, so it equals 0, False and an empty text.
  // The recursion goes one level deep, as that zero is not Empty.
  if (ka == kEmpty) return CompareScalars(ZeroOf(kb), b);
  if (kb == kEmpty) return CompareScalars(a, ZeroOf(ka));
  if (ka == kOther || kb == kOther || ka == kObj || kb == kObj) InvalidOp();

  if (ka == kStr && kb == kStr) {
    // Identical bytes are the cheap case and spare the walk through both texts.
    if (AnsiSameStr(VA::Str(a), VA::Str(b))) return 0;
    return Sign(AnsiCompareStr(VA::Str(a), VA::Str(b)));
  }
  // With a Boolean on one side both become truth values, so 5 and True are equal, and False is
  // less than True.
  if (ka == kBool || kb == kBool) return Cmp<int>(ToBool(a), ToBool(b));
  if (ka == kDate || kb == kDate || ka == kTS || kb == kTS) return Cmp(ToDate(a), ToDate(b));
  if (ka == kDbl || kb == kDbl) return Cmp(ToDouble(a, varDouble), ToDouble(b, varDouble));
  if (ka == kBcd || kb == kBcd) return BcdCompare(ToBcd(a), ToBcd(b));
  if (ka == kCurr || kb == kCurr) {
    // Two amounts share one scale and compare as raw integers. Against an integer, CmpCurrInt
    // compares without rounding.
    if (ka == kCurr && kb == kCurr) return Cmp(VA::Int(a), VA::Int(b));
    if (ka == kCurr && kb != kStr) return CmpCurrInt(VA::Int(a), VA::Int(b));
    // The arguments are swapped to put the currency first, so the sign is turned back.
    if (kb == kCurr && ka != kStr) return -CmpCurrInt(VA::Int(b), VA::Int(a));
    return Cmp(ToCurrency(a).Value, ToCurrency(b).Value);
  }
  if (ka == kStr || kb == kStr) {
    // A text against an integer: as integers when the text is one, else as doubles.
    const Variant& text = ka == kStr ? a : b;
    std::int64_t i;
    if (TryStrToInt64(VA::Str(text), i)) {
      int c = Cmp(i, VA::Int(ka == kStr ? b : a));
      return ka == kStr ? c : -c;
    }
    return Cmp(ToDouble(a, varDouble), ToDouble(b, varDouble));
  }
  return Cmp(VA::Int(a), VA::Int(b));
}

bool ObjectEquals(const Variant& a, const Variant& b) {
  // An object equals another reference to it; nil equals Empty and the integer 0.
  auto refOf = [](const Variant& v, bool& ok) -> TObject* {
    // ok tells a value that can act as a reference from one that cannot. Without it the integer 5
    // would pass as nil, since both come back as a null pointer.
    ok = true;
    switch (KindOf(VA::Type(v))) {
      case kObj: return VA::Obj(v).Get();
      case kEmpty: return nullptr;
      case kInt:
      case kI64:
        if (VA::Int(v) == 0) return nullptr;
        [[fallthrough]];
      default: ok = false; return nullptr;
    }
  };
  bool okA, okB;
  TObject* pa = refOf(a, okA);
  TObject* pb = refOf(b, okB);
  return okA && okB && pa == pb;
}

// ---- arithmetic -----------------------------------------------------------------------

enum TArithOp { opAdd, opSub, opMul };

Variant IntResult(std::int64_t r, bool wide) {
  // A result stays an Integer when the operation is narrow and the value fits; otherwise it widens
  // instead of wrapping: 2147483647 + 1 gives the Int64 2147483648.
  if (!wide && r >= INT32_MIN && r <= INT32_MAX) return Variant(static_cast<std::int32_t>(r));
  return Variant(r);
}

Variant ArithInts(TArithOp op, std::int64_t x, std::int64_t y, bool wide) {
  std::int64_t r;
  bool overflow = false;
  switch (op) {
    // The builtins report overflow, where plain signed arithmetic would be undefined.
    case opAdd: overflow = __builtin_add_overflow(x, y, &r); break;
    case opSub: overflow = __builtin_sub_overflow(x, y, &r); break;
    case opMul: overflow = __builtin_mul_overflow(x, y, &r); break;
  }
  // Past 64 bits the result becomes a double, computed afresh from the operands: it keeps the
  // magnitude but not the last digits.
  if (overflow) {
    double dx = static_cast<double>(x), dy = static_cast<double>(y);
    return Variant(op == opAdd ? dx + dy : op == opSub ? dx - dy : dx * dy);
  }
  return IntResult(r, wide);
}

double ArithDoubles(TArithOp op, double x, double y) {
  switch (op) {
    case opAdd: return x + y;
    case opSub: return x - y;
    default: return x * y;
  }
}

// The integer of an integer or boolean variant (True is -1).
std::int64_t OrdinalOf(const Variant& v) {
  // A Boolean lives in a union member of its own, so reading it as an integer would be wrong.
  if (VA::Type(v) == varBoolean) return VA::Bool(v) ? -1 : 0;
  return VA::Int(v);
}

bool IsDateLike(TKind k) { return k == kDate || k == kTS; }

// Empty stands for the zero of the other side (an empty text when added to a text).
void ReplaceEmpty(const Variant*& a, const Variant*& b, Variant& holder) {
  // The parameters are references to pointers, so the caller's pointer itself is turned to holder,
  // which must live as long as the pointers are used. Arith rules out two Empty sides beforehand,
  // so one replacement is enough.
  TKind ka = KindOf(VA::Type(*a)), kb = KindOf(VA::Type(*b));
  if (ka == kEmpty) {
    holder = ZeroOf(kb == kStr ? kStr : kInt);
    a = &holder;
  } else if (kb == kEmpty) {
    holder = ZeroOf(ka == kStr ? kStr : kInt);
    b = &holder;
  }
}

Variant Arith(TArithOp op, const Variant& left, const Variant& right) {
  TKind ka = KindOf(VA::Type(left)), kb = KindOf(VA::Type(right));
  // Null wins over the kinds refused below: Null plus an object gives Null and does not raise.
  // This test therefore has to come before InvalidOp.
  if (ka == kNull || kb == kNull) return Null();
  if (ka == kEmpty && kb == kEmpty) return Variant();
  if (ka == kOther || kb == kOther || ka == kObj || kb == kObj) InvalidOp();
  Variant holder;
  const Variant* pa = &left;
  const Variant* pb = &right;
  ReplaceEmpty(pa, pb, holder);
  const Variant& a = *pa;
  const Variant& b = *pb;
  // The kinds are read again because an Empty side now has the kind of its zero.
  ka = KindOf(VA::Type(a));
  kb = KindOf(VA::Type(b));

  if (ka == kStr && kb == kStr) {
    // Plus joins two texts, so "1" + "2" gives "12". The other operators read them as numbers, so
    // "3" * "4" gives the double 12.
    if (op == opAdd) return Variant(VA::Str(a) + VA::Str(b));
    return Variant(ArithDoubles(op, ToDouble(a, varDouble), ToDouble(b, varDouble)));
  }
  if (IsDateLike(ka) || IsDateLike(kb)) {
    double x = ToDate(a), y = ToDate(b);
    // A date plus or minus a number is a date; the difference of two dates is a number.
    bool bothDates = (IsDateLike(ka) || ka == kStr) && (IsDateLike(kb) || kb == kStr);
    if (op == opMul || (op == opSub && bothDates)) return Variant(ArithDoubles(op, x, y));
    return VA::MakeDate(ArithDoubles(op, x, y));
  }
  // From here on the order is double, BCD, currency. A double with a currency amount is thus
  // computed in floating point, and a text beside a BCD or currency value is converted to that
  // type.
  if (ka == kDbl || kb == kDbl) return Variant(ArithDoubles(op, ToDouble(a, varDouble), ToDouble(b, varDouble)));
  if (ka == kBcd || kb == kBcd) {
    TBcd x = ToBcd(a), y = ToBcd(b);
    return Variant(op == opAdd ? BcdAdd(x, y) : op == opSub ? BcdSubtract(x, y) : BcdMultiply(x, y));
  }
  if (ka == kCurr || kb == kCurr) {
    Currency x = ToCurrency(a), y = ToCurrency(b);
    std::int64_t r;
    bool overflow = false;
    Currency result;
    switch (op) {
      case opAdd: overflow = __builtin_add_overflow(x.Value, y.Value, &r); result.Value = r; break;
      case opSub: overflow = __builtin_sub_overflow(x.Value, y.Value, &r); result.Value = r; break;
      case opMul:
        try {
          // Currency multiplication reports overflow by an exception. It is turned into the flag
          // so that the three operators raise the same variant error.
          result = x * y;
        } catch (const EOverflow&) {
          overflow = true;
        }
        break;
    }
    if (overflow) throw EVariantOverflowError("Variant overflow");
    return Variant(result);
  }
  // A text with an integer or a Boolean is computed, not joined: "5" + 1 gives the double 6, while
  // "5" + "1" gave "51" above.
  if (ka == kStr || kb == kStr) return Variant(ArithDoubles(op, ToDouble(a, varDouble), ToDouble(b, varDouble)));
  // Integers and booleans.
  return ArithInts(op, OrdinalOf(a), OrdinalOf(b), ka == kI64 || kb == kI64);
}

// Integer operands of div, mod, and, or, xor; `wide` when the result is Int64.
void IntOperands(const Variant& a, const Variant& b, std::int64_t& x, std::int64_t& y, bool& wide) {
  TKind ka = KindOf(VA::Type(a)), kb = KindOf(VA::Type(b));
  if (ka == kOther || kb == kOther || ka == kObj || kb == kObj) InvalidOp();
  wide = ka == kI64 || kb == kI64;
  TVarType target = wide ? varInt64 : varInteger;
  x = ToInt64(a, target);
  y = ToInt64(b, target);
  // Text and floating operands can exceed 32 bits although neither side has a 64-bit type: the
  // double 3000000000 makes the operation wide.
  if (!wide && (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)) wide = true;
}

enum TLogicOp { opAnd, opOr, opXor };

Variant Logic(TLogicOp op, const Variant& a, const Variant& b) {
  TKind ka = KindOf(VA::Type(a)), kb = KindOf(VA::Type(b));
  // Null beside another operand gives Null, even where the other side alone would decide, as in
  // False and Null.
  if (ka == kNull || kb == kNull) return Null();
  if (ka == kOther || kb == kOther || ka == kObj || kb == kObj) InvalidOp();
  // One Boolean makes the operation logical: True and 2 gives True, while 1 and 2, both integers,
  // gives the bitwise 0.
  if (ka == kBool || kb == kBool) {
    bool x = ToBool(a), y = ToBool(b);
    return Variant(op == opAnd ? (x && y) : op == opOr ? (x || y) : (x != y));
  }
  std::int64_t x, y;
  bool wide;
  IntOperands(a, b, x, y, wide);
  std::int64_t r = op == opAnd ? (x & y) : op == opOr ? (x | y) : (x ^ y);
  return IntResult(r, wide);
}

}  // namespace

// ---- Variant members ------------------------------------------------------------------

namespace {
// Names the types whose union member has a destructor. A new type with such a member has to be
// added here and in Release, CopyFrom and MoveFrom, or its memory leaks or is released twice. A
// time stamp is copied as plain data and needs no release.
bool NeedsRelease(TVarType t) {
  return (t & varArray) != 0 || t == varString || t == varOleStr || t == varFMTBcd || t == varObject;
}
}  // namespace

// Ends the life of the union member that the tag names, so the tag must still be the right one on
// entry. Afterwards the value is Empty with a zeroed union.
void Variant::Release() noexcept {
  // An array's tag carries the element type as well as the flag, so it matches none of the cases
  // below and has to be dealt with first.
  if ((FType & varArray) != 0) {
    FData.Arr.~shared_ptr();
  } else {
    switch (FType) {
      case varString:
      case varOleStr: FData.Str.~String(); break;
      case varFMTBcd: FData.Bcd.~shared_ptr(); break;
      case varObject: FData.Obj.~TObjectRef(); break;
      default: break;
    }
  }
  SetEmptyPlain();
  FData.Num = {0, 0};
}

void Variant::Clear() noexcept {
  if (NeedsRelease(FType)) Release();
  SetEmptyPlain();
  FData.Num = {0, 0};
}

void Variant::CopyFrom(const Variant& other) {
  // `this` holds nothing that needs releasing.
  if ((other.FType & varArray) != 0) {
    // Copying the shared_ptr makes both Variants share the block, until MutableArr separates them
    // at the first write. A BCD block is const and can stay shared.
    new (&FData.Arr) std::shared_ptr<TVarArrayData>(other.FData.Arr);
  } else {
    switch (other.FType) {
      case varString:
      case varOleStr: new (&FData.Str) String(other.FData.Str); break;
      case varFMTBcd: new (&FData.Bcd) std::shared_ptr<const TBcd>(other.FData.Bcd); break;
      case varObject: new (&FData.Obj) TObjectRef(other.FData.Obj); break;
      case varSQLTimeStamp: FData.TS = other.FData.TS; break;
      default: FData.Num = other.FData.Num; break;
    }
  }
  // The tag is set last: if copying a string throws, FType does not claim a member that was never
  // constructed.
  FType = other.FType;
  FOrder = other.FOrder;
}

void Variant::MoveFrom(Variant& other) noexcept {
  // `this` is Empty.
  if (!NeedsRelease(other.FType)) {
    if (other.FType == varSQLTimeStamp) {
      FType = other.FType;
      FData.TS = other.FData.TS;
    } else {
      CopyPlain(other);
    }
    other.SetEmptyPlain();  // a moved-from Variant is Empty, whatever it held
    return;
  }
  if ((other.FType & varArray) != 0) {
    new (&FData.Arr) std::shared_ptr<TVarArrayData>(std::move(other.FData.Arr));
  } else {
    switch (other.FType) {
      case varString:
      case varOleStr: new (&FData.Str) String(std::move(other.FData.Str)); break;
      case varFMTBcd: new (&FData.Bcd) std::shared_ptr<const TBcd>(std::move(other.FData.Bcd)); break;
      default: new (&FData.Obj) TObjectRef(std::move(other.FData.Obj)); break;
    }
  }
  FType = other.FType;
  // A moved-from member still exists and must be destroyed, which Release does before it marks
  // other as Empty. It relies on other's tag, so that must not be changed earlier.
  other.Release();
}

Variant& Variant::AssignSlow(const Variant& other) {
  if (this == &other) return *this;
  // Neither side owns anything, so the plain data can be copied over without a destructor or a
  // temporary.
  if (!NeedsRelease(FType) && !NeedsRelease(other.FType)) {
    if (other.FType == varSQLTimeStamp) {
      FType = other.FType;
      FOrder = TOrderClass::None;
      FData.TS = other.FData.TS;
    } else {
      CopyPlain(other);
    }
    return *this;
  }
  Variant copy(other);  // `other` may live inside this value (an array element)
  *this = std::move(copy);
  return *this;
}

Variant& Variant::MoveAssignSlow(Variant& other) noexcept {
  // Without this test Clear would destroy the value before it could be moved.
  if (this == &other) return *this;
  Clear();
  MoveFrom(other);
  return *this;
}

void Variant::SetUnsigned64(std::uint64_t value) {
  // The value is stored as a signed Int64, so anything above INT64_MAX is refused; it would
  // otherwise turn up as a negative number.
  if (value > static_cast<std::uint64_t>(INT64_MAX))
    throw EVariantOverflowError("Overflow while converting variant of type (UInt64) into type (Int64)");
  SetRaw(varInt64, static_cast<std::int64_t>(value));
}

Variant::Variant(const TBcd& value) : FType(varFMTBcd) {
  // The BCD value is held by pointer to keep the union small to copy; copies of the Variant share
  // the block, which is const.
  new (&FData.Bcd) std::shared_ptr<const TBcd>(std::make_shared<const TBcd>(value));
}

Variant Variant::FromDateTime(TDateTime value) noexcept {
  Variant r(value);
  r.FType = varDate;
  return r;
}

Variant Variant::FromOleStr(const String& value) { return VA::MakeOleStr(value); }

Variant Variant::FromError(std::int32_t code) noexcept { return VA::Make(varError, code); }

Variant Variant::NullValue() noexcept { return VA::Make(varNull, 0); }

std::int32_t Variant::AsIntegerSlow() const {
  // ToIntRange raises for values outside 32 bits, so the cast loses nothing.
  return static_cast<std::int32_t>(ToIntRange(*this, varInteger, INT32_MIN, INT32_MAX));
}

Int64 Variant::AsInt64() const {
  // Both types keep their value in I64, so no conversion is needed.
  if (FType == varInteger || FType == varInt64) return FData.I64;
  return ToInt64(*this, varInt64);
}

double Variant::AsDouble() const {
  if (FType == varDouble) return FData.Dbl;
  return ToDouble(*this, varDouble);
}

bool Variant::AsBooleanSlow() const { return ToBool(*this); }

String Variant::AsString() const { return ToText(*this, varString); }

Currency Variant::AsCurrency() const { return ToCurrency(*this); }

TDateTime Variant::AsDateTime() const { return ToDate(*this); }

TBcd Variant::AsBcd() const { return ToBcd(*this); }

TSQLTimeStamp Variant::AsSQLTimeStamp() const { return ToSQLTimeStamp(*this); }

TObject* Variant::AsObject() const { return VarToObject(*this); }

// Passes a single index, so an array of more dimensions raises the bad index error; VarArrayGet
// takes the full list for those.
Variant Variant::operator[](int index) const { return VarArrayGet(*this, {index}); }

void Variant::PutElement(int index, const Variant& value) { VarArrayPut(*this, value, {index}); }

// ---- operators ------------------------------------------------------------------------

Variant operator+(const Variant& a, const Variant& b) { return Arith(opAdd, a, b); }
Variant operator-(const Variant& a, const Variant& b) { return Arith(opSub, a, b); }
Variant operator*(const Variant& a, const Variant& b) { return Arith(opMul, a, b); }

Variant operator/(const Variant& left, const Variant& right) {
  TKind ka = KindOf(VA::Type(left)), kb = KindOf(VA::Type(right));
  if (ka == kNull || kb == kNull) return Null();
  if (ka == kOther || kb == kOther || ka == kObj || kb == kObj) InvalidOp();
  // True when one side is of kind k and neither is a text, date, time stamp or double, which pull
  // the division to floating point. BCD is tried before currency, so a mix of the two divides as
  // BCD.
  auto exactWith = [&](TKind k) {
    return (ka == k || kb == k) && (ka == k || IsIntKind(ka) || ka == kCurr || ka == kEmpty) &&
           (kb == k || IsIntKind(kb) || kb == kCurr || kb == kEmpty);
  };
  if (exactWith(kBcd)) {
    TBcd y = ToBcd(right);
    if (BcdIsZero(y)) throw EZeroDivide("Floating point division by zero");
    return Variant(BcdDivide(ToBcd(left), y));
  }
  if (exactWith(kCurr)) {
    Currency y = ToCurrency(right);
    if (y.Value == 0) throw EZeroDivide("Floating point division by zero");
    try {
      return Variant(ToCurrency(left) / y);
    } catch (const EOverflow&) {
      throw EVariantOverflowError("Variant overflow");
    }
  }
  // Integers divide as doubles too, so 7 / 2 gives 3.5; VarIntDiv is the whole-number form.
  double x = ToDouble(left, varDouble), y = ToDouble(right, varDouble);
  if (y == 0) {
    // Zero by zero is an invalid operation, and Empty by Empty ends here as well; a non-zero
    // dividend raises division by zero. Without these tests IEEE division would quietly give NaN
    // or infinity.
    if (x == 0 || std::isnan(x)) throw EInvalidOp("Invalid floating point operation");
    throw EZeroDivide("Floating point division by zero");
  }
  return Variant(x / y);
}

Variant VarIntDiv(const Variant& a, const Variant& b) {
  if (VarIsNull(a) || VarIsNull(b)) return Null();
  std::int64_t x, y;
  bool wide;
  IntOperands(a, b, x, y, wide);
  if (y == 0) throw EDivByZero("Division by zero");
  // The quotient would be 2^63, one more than Int64 can hold, and the division is undefined in
  // C++. Other quotients are cut toward zero: -7 by 2 gives -3.
  if (x == INT64_MIN && y == -1) throw EIntOverflow("Integer overflow");
  return IntResult(x / y, wide);
}

Variant operator%(const Variant& a, const Variant& b) {
  if (VarIsNull(a) || VarIsNull(b)) return Null();
  std::int64_t x, y;
  bool wide;
  IntOperands(a, b, x, y, wide);
  if (y == 0) throw EDivByZero("Division by zero");
  // A remainder by -1 is 0 whatever x is, and computing it for INT64_MIN would be undefined. For
  // other divisors the sign follows the left side: -7 by 2 leaves -1.
  if (y == -1) return IntResult(0, wide);
  return IntResult(x % y, wide);
}

Variant operator&(const Variant& a, const Variant& b) { return Logic(opAnd, a, b); }
Variant operator|(const Variant& a, const Variant& b) { return Logic(opOr, a, b); }
Variant operator^(const Variant& a, const Variant& b) { return Logic(opXor, a, b); }

namespace {
Variant Shift(const Variant& a, const Variant& b, bool left) {
  if (VarIsNull(a) || VarIsNull(b)) return Null();
  std::int64_t x, count;
  bool wide;
  // Either operand can make the shift wide, so a count held as Int64 gives an Int64 result.
  IntOperands(a, b, x, count, wide);
  // Like the original's 32- and 64-bit shifts: the count wraps at the width.
  if (wide) {
    auto u = static_cast<std::uint64_t>(x);
    unsigned n = static_cast<unsigned>(count) & 63u;
    return Variant(static_cast<std::int64_t>(left ? u << n : u >> n));
  }
  // Shifting the unsigned value makes >> fill with zeros: the Integer -1 shifted right by 1 gives
  // 2147483647. A count of 33 acts as 33 & 31 = 1.
  auto u = static_cast<std::uint32_t>(x);
  unsigned n = static_cast<unsigned>(count) & 31u;
  return Variant(static_cast<std::int32_t>(left ? u << n : u >> n));
}
}  // namespace

Variant operator<<(const Variant& a, const Variant& b) { return Shift(a, b, true); }
Variant operator>>(const Variant& a, const Variant& b) { return Shift(a, b, false); }

Variant operator-(const Variant& a) {
  TVarType t = VA::Type(a);
  switch (KindOf(t)) {
    case kNull:
    case kEmpty: return a;
    // Negated in 64 bits, so the Integer -2147483648 becomes the Int64 2147483648 instead of
    // overflowing.
    case kInt: return IntResult(-VA::Int(a), false);
    case kI64:
      // This value has no positive counterpart in Int64, so the result is the double 2^63.
      if (VA::Int(a) == INT64_MIN) return Variant(-static_cast<double>(VA::Int(a)));
      return Variant(-VA::Int(a));
    // True counts as -1, so its negative is the Integer 1.
    case kBool: return Variant(static_cast<std::int32_t>(VA::Bool(a) ? 1 : 0));
    case kDbl:
      if (t == varSingle) return Variant(-static_cast<float>(VA::Dbl(a)));
      return Variant(-VA::Dbl(a));
    case kDate: return VA::MakeDate(-VA::Dbl(a));
    case kCurr: return Variant(-Currency::FromScaled(VA::Int(a)));
    case kStr: return Variant(-ToDouble(a, varDouble));
    case kBcd: return Variant(BcdNegate(VA::Bcd(a)));
    case kTS: return VA::MakeDate(-SQLTimeStampToDateTime(VA::TS(a)));
    default: InvalidOp();
  }
}

Variant operator~(const Variant& a) {
  TVarType t = VA::Type(a);
  switch (KindOf(t)) {
    case kNull: return a;
    case kBool: return Variant(!VA::Bool(a));
    case kStr: {
      bool b;
      // A text that reads True or False is negated as a Boolean; other text has to convert to an
      // integer, whose bits are flipped.
      if (TextToBool(VA::Str(a), b)) return Variant(!b);
      return IntResult(~ToInt64(a, varInteger), false);
    }
    case kI64: return Variant(~VA::Int(a));
    case kObj:
    case kOther: InvalidOp();
    // Flipping the bits gives -x - 1, so the Integer 5 becomes -6 and Empty, taken as 0, becomes
    // -1.
    default: return IntResult(~ToInt64(a, varInteger), false);
  }
}

bool Variant::EqualsSlow(const Variant& a, const Variant& b) {
  TVarType ta = VA::Type(a), tb = VA::Type(b);
  // Two doubles without an order key (NaN) compare as IEEE doubles: NaN equals nothing.
  if (ta == varDouble && tb == varDouble) return a.FData.Dbl == b.FData.Dbl;
  // The locale's case-sensitive order calls only identical texts equal.
  if (ta == varString && tb == varString) return AnsiSameStr(VA::Str(a), VA::Str(b));
  // Null equals Null and nothing else. The tests for Null, objects and arrays have to come before
  // CompareScalars, which does not accept them.
  if (ta == varNull || tb == varNull) return ta == tb;
  if (ta == varObject || tb == varObject) return ObjectEquals(a, b);
  if (((ta | tb) & varArray) != 0) InvalidOp();
  return CompareScalars(a, b) == 0;
}

bool Variant::LessSlow(const Variant& a, const Variant& b) {
  TVarType ta = VA::Type(a), tb = VA::Type(b);
  if (ta == varDouble && tb == varDouble) return a.FData.Dbl < b.FData.Dbl;
  if (ta == varString && tb == varString) return AnsiCompareStr(VA::Str(a), VA::Str(b)) < 0;
  // Null sorts before other values and not before itself. It is tested ahead of the refusals
  // below, so Null can be ordered even against an object or an array.
  if (ta == varNull) return tb != varNull;
  if (tb == varNull) return false;
  if (ta == varObject || tb == varObject || ((ta | tb) & varArray) != 0) InvalidOp();
  return CompareScalars(a, b) < 0;
}

// Writes the type name and then the value, as in "Integer 5". Array elements go through the same
// function one by one, so each shows its own type.
void PrintTo(const Variant& value, std::ostream* out) {
  *out << VarTypeAsText(VA::Type(value));
  if (value.IsEmpty() || value.IsNull()) return;
  if (value.IsArray()) {
    *out << " [";
    const TVarArrayData& data = VA::Arr(value);
    for (std::size_t i = 0; i < data.Items.size(); ++i) {
      if (i > 0) *out << ", ";
      PrintTo(data.Items[i], out);
    }
    *out << "]";
    return;
  }
  // A value without a text form makes ToText raise. An object then reports whether its reference
  // still leads to something, and other types show the type name alone.
  try {
    *out << " " << ToText(value, varString);
  } catch (const EVariantError&) {
    if (VA::Type(value) == varObject) *out << (VA::Obj(value).Get() != nullptr ? " (alive)" : " (nil)");
  }
}

// ---- free functions -------------------------------------------------------------------

Variant Unassigned() noexcept { return Variant(); }
Variant Null() noexcept { return Variant::NullValue(); }

TVarType VarType(const Variant& v) noexcept { return v.VType(); }
bool VarIsType(const Variant& v, TVarType type) noexcept { return v.VType() == type; }
bool VarIsEmpty(const Variant& v) noexcept { return v.VType() == varEmpty; }
bool VarIsNull(const Variant& v) noexcept { return v.VType() == varNull; }

bool VarIsClear(const Variant& v) noexcept {
  switch (v.VType()) {
    case varEmpty: return true;
    // An object Variant counts as clear when its reference gives no object. Null does not count as
    // clear.
    case varObject: return VA::Obj(v).Get() == nullptr;
    default: return false;
  }
}

bool VarIsOrdinal(const Variant& v) noexcept {
  TKind k = KindOf(v.VType());
  return k == kInt || k == kI64 || k == kBool;
}

bool VarIsFloat(const Variant& v) noexcept {
  TKind k = KindOf(v.VType());
  // Currency counts as a float here. Dates, BCD values and text do not, so VarIsNumeric is false
  // for them as well.
  return k == kDbl || k == kCurr;
}

bool VarIsNumeric(const Variant& v) noexcept { return VarIsOrdinal(v) || VarIsFloat(v); }
bool VarIsStr(const Variant& v) noexcept { return KindOf(v.VType()) == kStr; }
bool VarIsArray(const Variant& v) noexcept { return v.IsArray(); }
bool VarIsFMTBcd(const Variant& v) noexcept { return v.VType() == varFMTBcd; }
bool VarIsSQLTimeStamp(const Variant& v) noexcept { return v.VType() == varSQLTimeStamp; }
bool VarIsObject(const Variant& v) noexcept { return v.VType() == varObject; }

String VarTypeAsText(TVarType type) {
  // Indexed by the numeric type code, so the order of the names is fixed; the null entry marks a
  // code that has none and falls through to the hexadecimal form.
  static const char* const names[] = {"Empty", "Null",     "Smallint", "Integer", "Single",   "Double", "Currency",
                                      "Date",  "OleStr",   "Dispatch", "Error",   "Boolean",  "Variant", "Unknown",
                                      "Decimal", nullptr, "ShortInt", "Byte",    "Word",     "LongWord", "Int64"};
  TVarType base = type & varTypeMask;
  String result;
  if (base < std::size(names) && names[base] != nullptr) {
    result = names[base];
  } else if (base == varString) {
    result = "String";
  } else if (base == varAny) {
    result = "Any";
  } else if (base == varFMTBcd) {
    result = "FMTBcd";
  } else if (base == varSQLTimeStamp) {
    result = "SQLTimeStamp";
  } else if (base == varObject) {
    result = "Object";
  } else {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "$%.4X", static_cast<unsigned>(base));
    result = buffer;
  }
  // The flags are put in front once the base name is settled, so an array of Integer reads "Array
  // Integer".
  if ((type & varArray) != 0) result = "Array " + result;
  if ((type & varByRef) != 0) result = "ByRef " + result;
  return result;
}

Variant VarAsType(const Variant& v, TVarType type) {
  TVarType from = v.VType();
  if ((type & varArray) != 0) {
    if (!v.IsArray()) CastError(from, type);
    TVarType elem = type & varTypeMask;
    // Works on a full copy, so v keeps its elements, and if one cannot be converted the error
    // leaves v untouched. With varVariant as the element type the elements stay as they are.
    auto data = std::make_shared<TVarArrayData>(VA::Arr(v));
    data->ElemType = elem;
    if (elem != varVariant)
      for (Variant& item : data->Items) item = VarAsType(item, elem);
    return VA::MakeArray(std::move(data));
  }
  if (v.IsArray()) CastError(from, type);
  // The same type returns v as it is, which also covers types with no conversion below, such as
  // varError.
  if (from == type) return v;
  switch (type) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varVariant: return v;
    case varSmallint: return VA::Make(varSmallint, ToIntRange(v, type, INT16_MIN, INT16_MAX));
    case varInteger: return VA::Make(varInteger, ToIntRange(v, type, INT32_MIN, INT32_MAX));
    case varShortInt: return VA::Make(varShortInt, ToIntRange(v, type, INT8_MIN, INT8_MAX));
    case varByte: return VA::Make(varByte, ToIntRange(v, type, 0, UINT8_MAX));
    case varWord: return VA::Make(varWord, ToIntRange(v, type, 0, UINT16_MAX));
    case varLongWord: return VA::Make(varLongWord, ToIntRange(v, type, 0, UINT32_MAX));
    case varInt64: return VA::Make(varInt64, ToInt64(v, type));
    case varSingle: {
      double d = ToDouble(v, type);
      // A finite double beyond the float range raises, as the cast has no defined result for it.
      // Infinities and NaN pass, since a float can hold them.
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) OverflowError(from, type);
      return Variant(static_cast<float>(d));
    }
    case varDouble: return Variant(ToDouble(v, type));
    case varCurrency: return Variant(ToCurrency(v));
    case varDate: return VA::MakeDate(ToDate(v));
    case varBoolean: return Variant(ToBool(v));
    case varString: return Variant(ToText(v, type));
    case varOleStr: return VA::MakeOleStr(ToText(v, type));
    case varFMTBcd: return Variant(ToBcd(v));
    case varSQLTimeStamp: return Variant(ToSQLTimeStamp(v));
    case varObject: return Variant(TObjectRef(VarToObject(v)));
    default: CastError(from, type);
  }
}

String VarToStr(const Variant& v) { return VarToStrDef(v, String()); }

String VarToStrDef(const Variant& v, const String& def) {
  // Tested before ToText, so Null gives def and does not raise, whatever NullStrictConvert says.
  if (v.IsNull()) return def;
  return ToText(v, varString);
}

TDateTime VarToDateTime(const Variant& v) { return ToDate(v); }

Variant VarFromDateTime(TDateTime value) noexcept { return Variant::FromDateTime(value); }

TObject* VarToObject(const Variant& v) {
  TVarType t = v.VType();
  switch (KindOf(t)) {
    case kObj: return VA::Obj(v).Get();
    case kEmpty:
    case kNull: return nullptr;
    case kInt:
    case kI64:
      // Of the integers just 0 converts, as nil. CastError ends the function for the others.
      if (VA::Int(v) == 0) return nullptr;
      CastError(t, varObject);
    default: CastError(t, varObject);
  }
}

bool VarSameValue(const Variant& a, const Variant& b) {
  TVarType ta = a.VType(), tb = b.VType();
  // Stricter than EqualsSlow, for which Empty equals 0 and an empty text: here Empty and Null
  // match just their own type.
  if (ta == varEmpty) return tb == varEmpty;
  if (ta == varNull) return tb == varNull;
  if (tb == varEmpty || tb == varNull) return false;
  return a == b;
}

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  TVarType ta = a.VType(), tb = b.VType();
  // Empty or Null against another type gives vrNotEqual, with no less or greater, so a caller that
  // sorts has to handle that answer too.
  if (ta == varEmpty) return tb == varEmpty ? vrEqual : vrNotEqual;
  if (ta == varNull) return tb == varNull ? vrEqual : vrNotEqual;
  if (tb == varEmpty || tb == varNull) return vrNotEqual;
  // Objects are equal or not and have no order, so they are settled before CompareScalars, which
  // would refuse them.
  if (ta == varObject || tb == varObject) return ObjectEquals(a, b) ? vrEqual : vrNotEqual;
  if (((ta | tb) & varArray) != 0) InvalidOp();
  int c = CompareScalars(a, b);
  return c == 0 ? vrEqual : c < 0 ? vrLessThan : vrGreaterThan;
}

// ---- arrays ---------------------------------------------------------------------------

namespace {
// InitialElement must be able to build a value of each type listed, so a new entry here needs a
// conversion in VarAsType as well.
bool ValidElementType(TVarType t) {
  switch (t) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varOleStr:
    case varBoolean:
    case varVariant:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varString:
    case varFMTBcd:
    case varSQLTimeStamp:
    case varObject: return true;
    default: return false;
  }
}

// The value a fresh element of the type holds.
Variant InitialElement(TVarType t) {
  // A fresh element is Empty converted to the element type, thus 0, False or an empty text.
  // varVariant elements stay Empty, and object elements start as references to nothing.
  switch (t) {
    case varVariant: return Variant();
    case varObject: return Variant(TObjectRef());
    default: return VarAsType(Variant(), t);
  }
}

// Elements a script or file may ask for at most, so that a bad bound cannot exhaust memory.
constexpr std::size_t MaxArrayElements = std::size_t{1} << 24;
}  // namespace

Variant VarArrayCreate(const std::vector<int>& bounds, TVarType elementType) {
  if (bounds.empty() || bounds.size() % 2 != 0 || !ValidElementType(elementType))
    throw EVariantArrayCreateError("Error creating variant or safe array");
  auto data = std::make_shared<TVarArrayData>();
  data->ElemType = elementType;
  std::size_t total = 1;
  for (std::size_t i = 0; i < bounds.size(); i += 2) {
    std::int64_t low = bounds[i], high = bounds[i + 1];
    // Computed in 64 bits because high - low can exceed an int. A high bound one below the low one
    // gives 0, a permitted empty dimension; anything lower is refused.
    std::int64_t count = high - low + 1;
    if (count < 0) throw EVariantArrayCreateError("Error creating variant or safe array");
    // Dividing the limit avoids a product that could itself overflow. The limit is 2^24 = 16777216
    // elements: 4096 by 4096 just fits, 4096 by 4097 does not.
    if (count > 0 && total > MaxArrayElements / static_cast<std::size_t>(count))
      throw EVariantArrayCreateError("Error creating variant or safe array");
    total *= static_cast<std::size_t>(count);
    data->Bounds.emplace_back(bounds[i], bounds[i + 1]);
  }
  data->Items.assign(total, InitialElement(elementType));
  return VA::MakeArray(std::move(data));
}

Variant VarArrayOf(const std::vector<Variant>& values) {
  auto data = std::make_shared<TVarArrayData>();
  data->ElemType = varVariant;
  // The low bound is 0, and an empty list gets the bounds (0, -1), an array without elements.
  data->Bounds.emplace_back(0, static_cast<int>(values.size()) - 1);
  data->Items = values;
  return VA::MakeArray(std::move(data));
}

int VarArrayDimCount(const Variant& a) noexcept {
  if (!a.IsArray()) return 0;
  return static_cast<int>(VA::Arr(a).Bounds.size());
}

namespace {
const std::pair<int, int>& DimBounds(const Variant& a, int dim) {
  if (!a.IsArray()) NotAnArray();
  const auto& bounds = VA::Arr(a).Bounds;
  // Dimensions count from 1 while the vector counts from 0. The reference returned points into the
  // array's block, so it must be read before the array changes.
  if (dim < 1 || dim > static_cast<int>(bounds.size())) BadIndex();
  return bounds[static_cast<std::size_t>(dim - 1)];
}
}  // namespace

int VarArrayLowBound(const Variant& a, int dim) { return DimBounds(a, dim).first; }
int VarArrayHighBound(const Variant& a, int dim) { return DimBounds(a, dim).second; }

void VarArrayRedim(Variant& a, int highBound) {
  if (!a.IsArray()) NotAnArray();
  const TVarArrayData& old = VA::Arr(a);
  // The last dimension is the one that changes. Its index varies fastest, so the elements form
  // runs of oldCount that can be copied one after another.
  auto [low, oldHigh] = old.Bounds.back();
  if (static_cast<std::int64_t>(highBound) - low + 1 < 0) throw EVariantArrayCreateError("Error creating variant or safe array");
  // outer is the number of such runs: the product of the other dimension lengths, or 1 for an
  // array of one dimension.
  std::size_t outer = 1;
  for (std::size_t d = 0; d + 1 < old.Bounds.size(); ++d)
    outer *= static_cast<std::size_t>(old.Bounds[d].second - old.Bounds[d].first + 1);
  std::size_t oldCount = static_cast<std::size_t>(oldHigh - low + 1);
  std::size_t newCount = static_cast<std::size_t>(static_cast<std::int64_t>(highBound) - low + 1);
  if (newCount > 0 && outer > MaxArrayElements / newCount) throw EVariantArrayCreateError("Error creating variant or safe array");
  auto data = std::make_shared<TVarArrayData>();
  data->ElemType = old.ElemType;
  data->Bounds = old.Bounds;
  data->Bounds.back().second = highBound;
  data->Items.assign(outer * newCount, InitialElement(old.ElemType));
  // Each run keeps its common part, and added elements hold the initial value. Shrinking runs from
  // 3 to 2 moves item 1 of run 1 from offset 1 * 3 + 1 = 4 to 1 * 2 + 1 = 3.
  std::size_t keep = std::min(oldCount, newCount);
  for (std::size_t o = 0; o < outer; ++o)
    for (std::size_t i = 0; i < keep; ++i) data->Items[o * newCount + i] = old.Items[o * oldCount + i];
  // a changes last, so an error on the way leaves it as it was, and other Variants that share the
  // old block keep it. old refers into that block and must not be used after this line.
  a = VA::MakeArray(std::move(data));
}

Variant VarArrayGet(const Variant& a, const std::vector<int>& indices) {
  if (!a.IsArray()) NotAnArray();
  const TVarArrayData& data = VA::Arr(a);
  // The element is returned as a Variant of its own; assigning to it does not change the array,
  // for which VarArrayPut is needed.
  return data.Items[data.Offset(indices.data(), indices.size())];
}

void VarArrayPut(Variant& a, const Variant& value, const std::vector<int>& indices) {
  if (!a.IsArray()) NotAnArray();
  TVarType elem = VA::Arr(a).ElemType;
  // Convert first: `value` may be an element of `a` itself.
  Variant converted = elem == varVariant ? value : VarAsType(value, elem);
  // Separates a from other Variants that share the block, so they keep the old element. Coming
  // after the conversion, it also spares the copy when the value is of the wrong type.
  TVarArrayData& data = VA::MutableArr(a);
  data.Items[data.Offset(indices.data(), indices.size())] = std::move(converted);
}

// ---- FMTBcd and SQL time stamps -------------------------------------------------------

TVarType VarFMTBcd() noexcept { return varFMTBcd; }
Variant VarFMTBcdCreate(const TBcd& value) { return Variant(value); }
// Accepts what ToBcd accepts, so numbers and numeric text convert as well as BCD variants.
TBcd VarToBcd(const Variant& v) { return ToBcd(v); }
TVarType VarSQLTimeStamp() noexcept { return varSQLTimeStamp; }
Variant VarSQLTimeStampCreate(const TSQLTimeStamp& value) noexcept { return Variant(value); }
TSQLTimeStamp VarToSQLTimeStamp(const Variant& v) { return ToSQLTimeStamp(v); }
