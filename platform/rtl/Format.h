// Numbers to text and back, and the Format template language, as the original wrote and
// read them. Every function that depends on regional settings reads the global
// FormatSettings, and has an overload taking a TFormatSettings of its own.
//
// Conversions of user text raise EConvertError with the original's messages:
//   "'%s' is not a valid integer value", "'%s' is not a valid floating point value",
//   "Format '%s' invalid or incompatible with argument", "No argument for format '%s'".
#pragma once

#include <concepts>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/Currency.h"
#include "platform/rtl/Types.h"

struct TFormatSettings;

// ---- integers ----

String IntToStr(Int64 value);
// Leading blanks, a sign, and "$", "0x" or "x" for hexadecimal are accepted; anything
// after the digits (trailing blanks too) is an error, as is a value out of range. A
// hexadecimal value may use all 32 (StrToInt) or 64 (StrToInt64) bits.
int StrToInt(std::string_view s);
Int64 StrToInt64(std::string_view s);
int StrToIntDef(std::string_view s, int defaultValue);
Int64 StrToInt64Def(std::string_view s, Int64 defaultValue);
bool TryStrToInt(std::string_view s, int& value);
bool TryStrToInt64(std::string_view s, Int64& value);
// A whole number as a person types it: leading blanks, a sign and decimal digits, nothing
// else. "$FF", "0x10" and "x10", which StrToInt reads as hexadecimal, are no numbers here,
// so that a typed currency sign or letter is refused rather than read as another value.
bool TryDecimalStrToInt(std::string_view s, int& value);
bool TryDecimalStrToInt64(std::string_view s, Int64& value);

// ---- floating point ----

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Blanks around the number, a sign, the decimal separator of the settings and an
// exponent ("1.5E-3") are accepted. Values too large for a double are errors; values too
// small become 0.
double StrToFloat(std::string_view s);
double StrToFloat(std::string_view s, const TFormatSettings& fs);
double StrToFloatDef(std::string_view s, double defaultValue);
double StrToFloatDef(std::string_view s, double defaultValue, const TFormatSettings& fs);
bool TryStrToFloat(std::string_view s, double& value);
bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs);

// 15 significant digits, trailing zeros dropped; scientific form ("1E20", "1.5E-7") when
// the number has more than 15 integer digits or is below 0.0001. Infinities and NaN read
// "INF", "-INF" and "NAN".
String FloatToStr(double value);
String FloatToStr(double value, const TFormatSettings& fs);
// precision: significant digits (1..18); digits: minimum exponent digits (ffGeneral,
// ffExponent, 0..4) or decimals (ffFixed, ffNumber, ffCurrency, 0..18). Halves round
// away from zero.
String FloatToStrF(double value, TFloatFormat format, int precision, int digits);
String FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);

// Picture formats: up to three sections "positive;negative;zero"; "0" a digit, "#" a digit
// when significant, "." the decimal separator, "," thousands grouping, "E+"/"E-"/"e+"/"e-"
// scientific form, "..." and '...' literal text; every other character is literal. An
// empty picture formats as FloatToStr. A number that rounds to zero is never shown with
// a minus sign.
String FormatFloat(std::string_view format, double value);
String FormatFloat(std::string_view format, double value, const TFormatSettings& fs);
String FormatCurr(std::string_view format, Currency value);
String FormatCurr(std::string_view format, Currency value, const TFormatSettings& fs);

String CurrToStr(Currency value);
String CurrToStr(Currency value, const TFormatSettings& fs);
String CurrToStrF(Currency value, TFloatFormat format, int digits);
String CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs);
// Exact decimal reading; digits past the fourth decimal round halves to even.
Currency StrToCurr(std::string_view s);
Currency StrToCurr(std::string_view s, const TFormatSettings& fs);
Currency StrToCurrDef(std::string_view s, Currency defaultValue);
Currency StrToCurrDef(std::string_view s, Currency defaultValue, const TFormatSettings& fs);
bool TryStrToCurr(std::string_view s, Currency& value);
bool TryStrToCurr(std::string_view s, Currency& value, const TFormatSettings& fs);

// Nearest integer, halves to even (banker's rounding); EInvalidOp when out of range.
Int64 Round(double value);
// Toward zero; EInvalidOp when out of range.
Int64 Trunc(double value);
// a * b / c in 64 bits, rounded with halves away from zero; -1 when c is 0 or the result
// does not fit an int.
int MulDiv(int a, int b, int c);

// ---- Format ----

enum TVarRecType : Byte {
  vtInteger = 0,
  vtBoolean = 1,
  vtChar = 2,
  vtExtended = 3,
  vtPointer = 5,
  vtAnsiString = 11,
  vtCurrency = 12,
  vtInt64 = 16,
};

// One argument of Format. Text is referred to, not copied, except when built from a
// temporary String, which the record keeps; so a std::vector<TVarRec> filled with
// temporaries at run time stays valid.
class TVarRec {
public:
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  TVarRec(T v) {  // NOLINT(google-explicit-constructor)
    if constexpr (sizeof(T) < sizeof(int) || (std::is_signed_v<T> && sizeof(T) == sizeof(int))) {
      FType = vtInteger;
      FInt = v;
    } else {
      FType = vtInt64;
      FInt = static_cast<Int64>(v);
    }
  }
  TVarRec(double v) : FType(vtExtended), FFloat(v) {}
  TVarRec(float v) : FType(vtExtended), FFloat(v) {}
  TVarRec(long double v) : FType(vtExtended), FFloat(static_cast<double>(v)) {}
  TVarRec(Currency v) : FType(vtCurrency), FInt(v.Value) {}
  TVarRec(bool v) : FType(vtBoolean), FInt(v ? 1 : 0) {}
  TVarRec(char v) : FType(vtChar), FInt(static_cast<unsigned char>(v)) {}
  TVarRec(const char* v) : FType(vtAnsiString), FText(v ? std::string_view(v) : std::string_view()) {}
  TVarRec(std::string_view v) : FType(vtAnsiString), FText(v) {}
  TVarRec(const String& v) : FType(vtAnsiString), FText(v) {}
  TVarRec(String&& v) : FType(vtAnsiString), FOwnsText(true), FOwned(std::move(v)) {}
  TVarRec(const void* v) : FType(vtPointer), FPointer(v) {}
  TVarRec(std::nullptr_t) : FType(vtPointer) {}

  TVarRecType VType() const { return FType; }
  Int64 AsInt64() const { return FInt; }       // vtInteger, vtInt64, vtBoolean, vtChar
  double AsExtended() const { return FFloat; }  // vtExtended
  Currency AsCurrency() const { return Currency::FromScaled(FInt); }
  std::string_view AsString() const { return FOwnsText ? std::string_view(FOwned) : FText; }
  const void* AsPointer() const { return FPointer; }

private:
  TVarRecType FType;
  bool FOwnsText = false;
  Int64 FInt = 0;
  double FFloat = 0;
  const void* FPointer = nullptr;
  std::string_view FText;
  String FOwned;
};

// "%" [index ":"] ["-"] [width] ["." precision] type, with type one of d u x e f g n m p s
// (either case) and "%%" for "%"; index, width and precision may be "*" (taken from the
// next argument). The index selects the argument (from 0) for this and the following
// specifiers. %p shows a pointer in 16 hexadecimal digits. Width and precision of %s
// count GBK bytes, the columns the text takes in a fixed-pitch layout as in the original
// (a Chinese character is 2); precision never cuts a character in half.
String Format(std::string_view format, std::initializer_list<TVarRec> args);
String Format(std::string_view format, std::initializer_list<TVarRec> args, const TFormatSettings& fs);
String Format(std::string_view format, const std::vector<TVarRec>& args);
String Format(std::string_view format, const std::vector<TVarRec>& args, const TFormatSettings& fs);
