// Variant: the tagged value that fields, parameters, scripts, report expressions and
// published properties pass around.
//
// Type codes are the original's (stored streams carry them). Codes of our own, outside the
// original's fixed range, for the kinds the original registered at run time:
//   varFMTBcd       0x0110  exact decimal (TBcd, FMTBcd.h) of NUMERIC/DECIMAL fields
//   varSQLTimeStamp 0x0111  SQL time stamp (TSQLTimeStamp, SQLTimSt.h)
//   varObject       0x0120  a safe reference to a TObject; it reads nil once the object is
//                           destroyed. The original passed objects as integers; here an
//                           object never becomes a number and a number never an object
//                           (VarToObject accepts only the integer 0, as nil).
// By-reference variants (varByRef) are not built; the constant exists for stored codes.
//
// Rules the rest of the system relies on:
// - Empty is "unassigned": it converts to 0, "" and False, and in operators and
//   comparisons acts as the zero value of the other operand's kind.
// - Null is "no value": converting it raises EVariantTypeCastError unless the process-wide
//   switch NullStrictConvert is off (then it reads as 0, "" and False); operators with a
//   Null operand give Null; Null equals only Null and orders before every other value.
// - Booleans convert to integers as True = -1, False = 0; to text as "True"/"False".
// - Numbers and text: a text converts to a number when it reads as one (integer, then
//   float with FormatSettings.DecimalSeparator, then "True"/"False"); a failed conversion
//   raises EVariantTypeCastError "Could not convert variant of type (String) into type
//   (Double)". Floats convert to integers by banker's rounding; out of range raises
//   EVariantOverflowError "Overflow while converting variant of type (...) into type (...)".
// - Comparison of unlike kinds converts one side: a number against a text compares
//   numerically (raising when the text is not a number), a boolean against anything as
//   booleans (False before True), a date against a text or number as dates; texts compare
//   with the locale's case-sensitive order (AnsiCompareStr). Arrays and objects do not
//   order ("Invalid variant operation"); objects are equal when they are the same object.
// - Arithmetic: integers stay Integer and widen to Int64, then Double, instead of
//   overflowing; a float makes the result Double, a currency Currency (Double with a
//   float), a BCD value FMTBcd (Double with a float); a date plus or minus a number is a
//   Date, the difference of two dates a Double; text + text concatenates, text with a
//   number converts the text. A Date in C++ is a double: build one with VarFromDateTime.
// - Variant arrays are values: copying a Variant copies its array (copy on write).
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/SQLTimSt.h"
#include "platform/rtl/Types.h"

struct TBcd;

using TVarType = std::uint16_t;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;
constexpr TVarType varDispatch = 0x0009;
constexpr TVarType varError = 0x000A;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varUnknown = 0x000D;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varStrArg = 0x0048;
constexpr TVarType varString = 0x0100;
constexpr TVarType varAny = 0x0101;
constexpr TVarType varFMTBcd = 0x0110;
constexpr TVarType varSQLTimeStamp = 0x0111;
constexpr TVarType varObject = 0x0120;
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;
constexpr TVarType varByRef = 0x4000;

// The original's variant exception classes; all are EVariantError.
TRAVEL_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);     // "Could not convert variant of type (%s) into type (%s)"
TRAVEL_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);     // "Overflow while converting variant of type (%s) into type (%s)"
TRAVEL_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError);    // "Invalid variant operation"
TRAVEL_DECLARE_EXCEPTION(EVariantBadIndexError, EVariantError);     // "Variant or safe array index out of bounds"
TRAVEL_DECLARE_EXCEPTION(EVariantArrayCreateError, EVariantError);  // "Error creating variant or safe array"
TRAVEL_DECLARE_EXCEPTION(EVariantNotAnArrayError, EVariantError);   // "Variant is not an array"
TRAVEL_DECLARE_EXCEPTION(EVariantBadVarTypeError, EVariantError);   // "Invalid variant type"

// Process-wide: when false, Null converts to "", 0 and False instead of raising. The shell
// switches it off at start-up, as the original did.
extern bool NullStrictConvert;

class Variant;
enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

namespace travel::detail {
struct TVarArrayData;
}

class Variant {
public:
  Variant() noexcept : FType(varEmpty) {}
  // Numbers, Booleans, dates, Empty and Null are copied and moved in place; texts, arrays,
  // objects and the rest out of line (scripts and data sets copy the former all the time).
  Variant(const Variant& other) : FType(varEmpty) {
    if (IsPlain(other.FType)) {
      CopyPlain(other);
    } else {
      CopyFrom(other);
    }
  }
  Variant(Variant&& other) noexcept : FType(varEmpty) {
    if (IsPlain(other.FType)) {
      CopyPlain(other);
      other.SetEmptyPlain();  // a moved-from Variant is Empty, whatever it held
    } else {
      MoveFrom(other);
    }
  }
  Variant& operator=(const Variant& other) {
    if (IsPlain(FType) && IsPlain(other.FType)) {
      CopyPlain(other);
      return *this;
    }
    return AssignSlow(other);
  }
  Variant& operator=(Variant&& other) noexcept {
    if (this != &other && IsPlain(FType) && IsPlain(other.FType)) {
      CopyPlain(other);
      other.SetEmptyPlain();
      return *this;
    }
    return MoveAssignSlow(other);
  }
  ~Variant() {
    if (FType >= varString || FType == varOleStr) Release();
  }

  Variant(bool value) noexcept : FType(varBoolean) { FData.Bool = value; }
  // Integers take the type code of their width: int8 varShortInt, uint8 varByte, int16
  // varSmallint, uint16 varWord, int32 varInteger, uint32 varLongWord, int64 varInt64.
  // Unsigned 64-bit values above the Int64 range raise EVariantOverflowError.
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  Variant(T value) {  // NOLINT: implicit on purpose
    if constexpr (std::is_signed_v<T>) {
      if constexpr (sizeof(T) == 1) SetRaw(varShortInt, static_cast<std::int64_t>(value));
      else if constexpr (sizeof(T) == 2) SetRaw(varSmallint, static_cast<std::int64_t>(value));
      else if constexpr (sizeof(T) == 4) SetRaw(varInteger, static_cast<std::int64_t>(value));
      else SetRaw(varInt64, static_cast<std::int64_t>(value));
    } else {
      if constexpr (sizeof(T) == 1) SetRaw(varByte, static_cast<std::int64_t>(value));
      else if constexpr (sizeof(T) == 2) SetRaw(varWord, static_cast<std::int64_t>(value));
      else if constexpr (sizeof(T) == 4) SetRaw(varLongWord, static_cast<std::int64_t>(value));
      else SetUnsigned64(static_cast<std::uint64_t>(value));
    }
  }
  Variant(float value) noexcept : FType(varSingle) { FData.Sgl = value; }
  Variant(double value) noexcept : FType(varDouble) { SetFloat(value); }
  Variant(Currency value) noexcept : FType(varCurrency) { FData.I64 = value.Value; }
  // A single character becomes a one-character text.
  Variant(char value) : Variant(String(1, value)) {}
  Variant(const char* value) : Variant(String(value != nullptr ? value : "")) {}
  Variant(std::string_view value) : Variant(String(value)) {}
  Variant(const String& value) : FType(varString) { new (&FData.Str) String(value); }
  Variant(String&& value) noexcept : FType(varString) { new (&FData.Str) String(std::move(value)); }
  Variant(const TSQLTimeStamp& value) noexcept : FType(varSQLTimeStamp) { FData.TS = value; }
  Variant(const TBcd& value);
  // An object reference (varObject); it reads nil after the object is destroyed.
  Variant(const TObjectRef& value) : FType(varObject) { new (&FData.Obj) TObjectRef(value); }
  template <class T>
    requires std::is_base_of_v<TObject, T>
  Variant(T* object) : Variant(TObjectRef(object)) {}  // NOLINT: implicit on purpose
  // Pointers of other kinds must not slip through as booleans.
  template <class T>
    requires(!std::is_base_of_v<TObject, T> && !std::is_same_v<std::remove_cv_t<T>, char>)
  Variant(T* pointer) = delete;

  // Named constructors for kinds that share a C++ type with another kind.
  static Variant FromDateTime(TDateTime value) noexcept;
  static Variant FromOleStr(const String& value);
  static Variant FromError(std::int32_t code) noexcept;
  static Variant NullValue() noexcept;

  // The type code (varArray | element type for arrays).
  TVarType VType() const noexcept { return static_cast<TVarType>(FType); }
  bool IsEmpty() const noexcept { return FType == varEmpty; }
  bool IsNull() const noexcept { return FType == varNull; }
  bool IsArray() const noexcept { return (FType & varArray) != 0; }
  void Clear() noexcept;

  // Conversions by the rules above (NullStrictConvert applies).
  std::int32_t AsInteger() const {
    if (FType == varInteger) return static_cast<std::int32_t>(FData.I64);
    return AsIntegerSlow();
  }
  Int64 AsInt64() const;
  double AsDouble() const;
  bool AsBoolean() const {
    if (FType == varBoolean) return FData.Bool;
    return AsBooleanSlow();
  }
  String AsString() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  TBcd AsBcd() const;
  TSQLTimeStamp AsSQLTimeStamp() const;
  // Nil for a destroyed object, Null, Empty and the integer 0; raises
  // EVariantTypeCastError for every other kind.
  TObject* AsObject() const;

  explicit operator std::int32_t() const { return AsInteger(); }
  explicit operator Int64() const { return AsInt64(); }
  explicit operator double() const { return AsDouble(); }
  explicit operator bool() const { return AsBoolean(); }
  explicit operator String() const { return AsString(); }
  explicit operator Currency() const { return AsCurrency(); }

  // Elements of a one-dimensional array (VarArrayGet/VarArrayPut for any dimension count).
  Variant operator[](int index) const;
  void PutElement(int index, const Variant& value);

  // Arithmetic with the original's promotion (see Variant.cpp): Null in, Null out; integer
  // results widen to Int64 and then to Double instead of overflowing.
  friend Variant operator+(const Variant& a, const Variant& b);
  friend Variant operator-(const Variant& a, const Variant& b);
  friend Variant operator*(const Variant& a, const Variant& b);
  // Real division: Double; Currency (FMTBcd) when a currency (BCD) value meets only
  // integers, currency or BCD values. Division by zero raises EZeroDivide, 0 / 0 EInvalidOp.
  friend Variant operator/(const Variant& a, const Variant& b);
  // The original's mod (integer remainder); EDivByZero "Division by zero" for 0.
  friend Variant operator%(const Variant& a, const Variant& b);
  // and / or / xor: logical for booleans, bitwise for integers.
  friend Variant operator&(const Variant& a, const Variant& b);
  friend Variant operator|(const Variant& a, const Variant& b);
  friend Variant operator^(const Variant& a, const Variant& b);
  // shl / shr: integer shifts (shr is logical); the count is taken modulo the width.
  friend Variant operator<<(const Variant& a, const Variant& b);
  friend Variant operator>>(const Variant& a, const Variant& b);
  friend Variant operator-(const Variant& a);
  // The original's not: logical for booleans, bitwise for integers.
  friend Variant operator~(const Variant& a);
  Variant& operator+=(const Variant& b) { return *this = *this + b; }
  Variant& operator-=(const Variant& b) { return *this = *this - b; }
  Variant& operator*=(const Variant& b) { return *this = *this * b; }
  Variant& operator/=(const Variant& b) { return *this = *this / b; }

  // Comparison with the original's loose Null rules: Null = Null, Null <> any other value,
  // Null < any other value. Values that cannot be compared raise EVariantError.
  // Two integers, or two doubles or dates, compare by their order keys inline: sorting and
  // filtering compare nothing else as often. One test of both order classes and one integer
  // comparison serve every such pair, so the processor sees the same few instructions
  // whichever kind the data holds.
  friend bool operator==(const Variant& a, const Variant& b) {
    if (SameOrderClass(a, b)) return a.FData.Num.Key == b.FData.Num.Key;
    return EqualsSlow(a, b);
  }
  friend bool operator<(const Variant& a, const Variant& b) {
    if (SameOrderClass(a, b)) return a.FData.Num.Key < b.FData.Num.Key;
    return LessSlow(a, b);
  }
  friend bool operator<=(const Variant& a, const Variant& b) { return !(b < a); }
  friend bool operator>(const Variant& a, const Variant& b) { return b < a; }
  friend bool operator>=(const Variant& a, const Variant& b) { return !(a < b); }

  // For test output.
  friend void PrintTo(const Variant& value, std::ostream* out);

private:
  friend struct VariantAccess;

  // Which values carry an order key (FData.Num.Key): a signed 64-bit integer that orders
  // and equals exactly as the values do. The classes are single bits, so that two values
  // share a class exactly when their classes have a bit in common.
  //   Integer: every integer kind; the key is the value (the original compares any two
  //            integer kinds as 64-bit integers).
  //   Float:   Double and Date, NaN excepted; the key is the IEEE bit pattern turned into
  //            a two's-complement order, with -0 read as 0 (doubles and dates compare as
  //            doubles against each other).
  // Every other value (NaN included) has None and compares on the slow path.
  enum class TOrderClass : std::uint32_t { None = 0, Integer = 1, Float = 2 };

  static bool SameOrderClass(const Variant& a, const Variant& b) noexcept {
    return (static_cast<std::uint32_t>(a.FOrder) & static_cast<std::uint32_t>(b.FOrder)) != 0;
  }
  static constexpr bool IsIntegerType(TVarType t) noexcept {
    return t == varInteger || t == varInt64 || t == varSmallint || t == varShortInt || t == varByte ||
           t == varWord || t == varLongWord;
  }
  void SetRaw(TVarType type, std::int64_t value) noexcept {
    FType = type;
    FData.Num = {value, value};
    FOrder = IsIntegerType(type) ? TOrderClass::Integer : TOrderClass::None;
  }
  // The data and key of a double; a date is a double whose type code is changed after.
  void SetFloat(double value) noexcept {
    const auto bits = std::bit_cast<std::int64_t>(value);
    const std::int64_t key = value == 0 ? 0 : bits < 0 ? bits ^ INT64_MAX : bits;
    FData.Num = {bits, key};
    FOrder = value == value ? TOrderClass::Float : TOrderClass::None;
  }
  // Copies a value that owns nothing: the type, the eight data bytes and the order key.
  void CopyPlain(const Variant& other) noexcept {
    FType = other.FType;
    FOrder = other.FOrder;
    FData.Num = other.FData.Num;
  }
  // Empty, for a Variant that owns nothing.
  void SetEmptyPlain() noexcept {
    FType = varEmpty;
    FOrder = TOrderClass::None;
  }
  void SetUnsigned64(std::uint64_t value);
  // Cold: kept out of line so that the inlined fast paths stay small inside sort loops.
  [[gnu::cold]] static bool EqualsSlow(const Variant& a, const Variant& b);
  [[gnu::cold]] static bool LessSlow(const Variant& a, const Variant& b);
  void Release() noexcept;
  void CopyFrom(const Variant& other);
  // Kinds whose whole value sits in the eight data bytes, with nothing owned.
  static constexpr bool IsPlain(std::uint32_t t) noexcept { return t < varString && t != varOleStr; }
  void MoveFrom(Variant& other) noexcept;
  Variant& AssignSlow(const Variant& other);
  Variant& MoveAssignSlow(Variant& other) noexcept;
  std::int32_t AsIntegerSlow() const;
  bool AsBooleanSlow() const;

  std::uint32_t FType;  // a TVarType; full width keeps comparisons of it free of 16-bit operands
  // Its own type, so that stores of plain ints (a sort's index array) cannot alias it and
  // the compiler keeps it in a register across them.
  TOrderClass FOrder = TOrderClass::None;
  union Data {
    Data() noexcept : Num{0, 0} {}
    ~Data() {}
    // The eight data bytes of a plain value beside its order key.
    struct TNumber {
      std::int64_t Value;
      std::int64_t Key;
    } Num;
    std::int64_t I64;  // every integer kind, sign- or zero-extended; currency scaled
    double Dbl;        // double, date
    float Sgl;
    bool Bool;
    TSQLTimeStamp TS;
    String Str;                                               // varString, varOleStr
    std::shared_ptr<travel::detail::TVarArrayData> Arr;       // varArray | type
    std::shared_ptr<const TBcd> Bcd;                          // varFMTBcd
    TObjectRef Obj;                                           // varObject
  } FData;
};

// The two special values.
Variant Unassigned() noexcept;
Variant Null() noexcept;

TVarType VarType(const Variant& v) noexcept;
bool VarIsType(const Variant& v, TVarType type) noexcept;
bool VarIsEmpty(const Variant& v) noexcept;
bool VarIsNull(const Variant& v) noexcept;
// Empty, or an object reference or interface that reads nil.
bool VarIsClear(const Variant& v) noexcept;
// Integer kinds and Boolean.
bool VarIsOrdinal(const Variant& v) noexcept;
// Single, Double and Currency (not Date, not FMTBcd).
bool VarIsFloat(const Variant& v) noexcept;
// VarIsOrdinal or VarIsFloat.
bool VarIsNumeric(const Variant& v) noexcept;
// String and OleStr.
bool VarIsStr(const Variant& v) noexcept;
bool VarIsArray(const Variant& v) noexcept;
bool VarIsFMTBcd(const Variant& v) noexcept;
bool VarIsSQLTimeStamp(const Variant& v) noexcept;
bool VarIsObject(const Variant& v) noexcept;

// "Empty", "Null", "Smallint", "Integer", "Single", "Double", "Currency", "Date", "OleStr",
// "Dispatch", "Error", "Boolean", "Variant", "Unknown", "ShortInt", "Byte", "Word",
// "LongWord", "Int64", "String", "Any", "FMTBcd", "SQLTimeStamp", "Object"; arrays are
// "Array " + element type; unknown codes "$" + four hex digits.
String VarTypeAsText(TVarType type);

// Converts to the given type code (varArray | t converts every element).
Variant VarAsType(const Variant& v, TVarType type);
// Null gives "" whatever NullStrictConvert says.
String VarToStr(const Variant& v);
// Null gives `def`.
String VarToStrDef(const Variant& v, const String& def);
TDateTime VarToDateTime(const Variant& v);
Variant VarFromDateTime(TDateTime value) noexcept;
// Nil for Null, Empty, the integer 0 and destroyed objects.
TObject* VarToObject(const Variant& v);

// Both Empty, both Null, or neither Empty nor Null and a = b.
bool VarSameValue(const Variant& a, const Variant& b);
// vrEqual for two Empties or two Nulls; vrNotEqual when exactly one side is Empty or Null;
// otherwise by value. Raises EVariantError for values that cannot be compared.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);

// The original's div (integer quotient); EDivByZero "Division by zero" for 0.
Variant VarIntDiv(const Variant& a, const Variant& b);

// Variant arrays. Bounds are pairs (low, high) per dimension; dimensions count from 1.
Variant VarArrayCreate(const std::vector<int>& bounds, TVarType elementType);
Variant VarArrayOf(const std::vector<Variant>& values);
int VarArrayDimCount(const Variant& a) noexcept;
int VarArrayLowBound(const Variant& a, int dim);
int VarArrayHighBound(const Variant& a, int dim);
// Changes the high bound of the last dimension, keeping the elements that remain in bounds.
void VarArrayRedim(Variant& a, int highBound);
Variant VarArrayGet(const Variant& a, const std::vector<int>& indices);
void VarArrayPut(Variant& a, const Variant& value, const std::vector<int>& indices);

// FMTBcd and SQL time-stamp variants.
TVarType VarFMTBcd() noexcept;
Variant VarFMTBcdCreate(const TBcd& value);
TBcd VarToBcd(const Variant& v);
TVarType VarSQLTimeStamp() noexcept;
Variant VarSQLTimeStampCreate(const TSQLTimeStamp& value) noexcept;
TSQLTimeStamp VarToSQLTimeStamp(const Variant& v);
