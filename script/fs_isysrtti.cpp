/*
 * Gives scripts their built-in functions for conversion, formatting, dates, text, mathematics and
 * variants. The single entry point declares each one on the script with its Pascal heading and a
 * lambda; on a call the lambda reads its arguments by position and answers var parameters by
 * storing into the same slots. Positions and lengths in text count characters, not bytes, and bad
 * input is mostly reported by throwing. The random generator is the one piece of state kept
 * between calls, and all scripts share it.
 */
#include "script/fs_isysrtti.h"

#include <cmath>
#include <random>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MaskUtils.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Automation.h"
#include "script/fs_iinterpreter.h"
#include "script/fs_iregistrar.h"
#include "script/fs_itools.h"

namespace {
// A script's integer text is decimal or "$" hexadecimal only: the other hexadecimal forms
// the class library reads ("x1F", "0x1F") would turn a mistyped "x17" into 23.
bool ScriptTextToInt(const String& S, int& V) {
  // The index only looks past blanks and a sign; TryStrToInt still judges the whole text, so "$1F"
  // gives 31.
  std::size_t i = 0;
  while (i < S.size() && (S[i] == ' ' || S[i] == '\t')) ++i;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) ++i;
  // Tested after the sign, so that "-x17" is refused just like "x17".
  if (i < S.size() && (S[i] == 'x' || S[i] == 'X')) return false;
  if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) return false;
  return TryStrToInt(S, V);
}


using TParams = std::vector<Variant>;
using TFn = std::function<Variant(TParams&)>;

// Created on first use with a fixed seed, so Random gives the same sequence in every run of the
// program until a script calls Randomize.
std::mt19937& Generator() {
  static std::mt19937 gen(5489u);
  return gen;
}

using fsreg::Int;
using fsreg::Str;
// Null and empty count as 0, as they do in Int; Sqrt of a null is therefore 0, while Ln of a null
// raises.
double Flt(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V) ? 0.0 : V.AsDouble(); }

// Removes Count characters at From (1-based), as the original's Delete did: nothing
// outside the text.
String DeleteChars(const String& S, int From, int Count) {
  int len = Utf8Length(S);
  if (From < 1 || From > len || Count <= 0) return S;
  // Cuts Count to what is left: From 4 and Count 10 in "abcde" give 2, leaving "abc". Doing this
  // first also keeps From + Count below from overflowing.
  Count = std::min(Count, len - From + 1);
  std::size_t a = Utf8ByteOffset(S, From), b = Utf8ByteOffset(S, From + Count);
  return S.substr(0, a) + S.substr(b);
}

String InsertChars(const String& Sub, const String& S, int Pos) {
  int len = Utf8Length(S);
  // A position outside the text is moved to the nearest end instead of refused: 0 inserts at the
  // front, and 99 in "abc" becomes 4, which appends.
  if (Pos < 1) Pos = 1;
  if (Pos > len + 1) Pos = len + 1;
  std::size_t a = Utf8ByteOffset(S, Pos);
  return S.substr(0, a) + Sub + S.substr(a);
}

// Lowers the whole text, then raises the first character and each one after a space. Only a space
// starts a word, so "smith-JONES lee" becomes "Smith-jones Lee". Working on whole code points lets
// accented letters be raised too.
String NameCase(const String& S) {
  std::u32string u = Utf8ToUtf32(AnsiLowerCase(S));
  String out;
  bool upper = true;
  for (char32_t c : u) {
    String ch;
    AppendUtf8(ch, c);
    out += upper ? AnsiUpperCase(ch) : ch;
    upper = c == U' ';
  }
  return out;
}

String CharOf(unsigned Code) {
  String s;
  AppendUtf8(s, static_cast<char32_t>(Code));
  return s;
}

}  // namespace

void fsRegisterSysFunctions(TfsScript* S) {
  // Adapts a plain function of the parameters to the engine's callback, dropping instance, class
  // and name. The lambdas index the parameters without checking their number, so each heading must
  // declare as many as its lambda reads. A procedure returns Variant(0) because the callback needs
  // some result.
  auto reg = [S](const char* Decl, const char* Category, TFn Fn) {
    S->DeclareMethod(Decl,
                     [Fn = std::move(Fn)](TObject*, TClass, const String&, std::vector<Variant>& P) { return Fn(P); },
                     Category);
  };
  const char* conv = "ctConv";
  const char* fmt = "ctFormat";
  const char* date = "ctDate";
  const char* str = "ctString";
  const char* math = "ctMath";
  const char* other = "ctOther";
  // Read as 64 bits, so a value above 2147483647 keeps all its digits.
  reg("function IntToStr(i: Integer): String", conv, [](TParams& p) { return Variant(IntToStr(p[0].AsInt64())); });
  reg("function FloatToStr(e: Extended): String", conv, [](TParams& p) { return Variant(FloatToStr(Flt(p[0]))); });
  reg("function DateToStr(e: Extended): String", conv, [](TParams& p) { return Variant(DateToStr(Flt(p[0]))); });
  reg("function TimeToStr(e: Extended): String", conv, [](TParams& p) { return Variant(TimeToStr(Flt(p[0]))); });
  reg("function DateTimeToStr(e: Extended): String", conv,
      [](TParams& p) { return Variant(DateTimeToStr(Flt(p[0]))); });
  reg("function VarToStr(v: Variant): String", conv, [](TParams& p) { return Variant(VarToStr(p[0])); });
  reg("function StrToInt(s: String): Integer", conv, [](TParams& p) {
    int v;
    String s = Str(p[0]);
    // v has no value until the conversion succeeds, so the throw has to come before it is used.
    if (!ScriptTextToInt(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
    return Variant(v);
  });
  reg("function StrToFloat(s: String): Extended", conv, [](TParams& p) { return Variant(StrToFloat(Str(p[0]))); });
  // The result is a date variant, although the heading declares a plain number.
  reg("function StrToDate(s: String): Extended", conv,
      [](TParams& p) { return Variant::FromDateTime(StrToDate(Str(p[0]))); });
  reg("function StrToTime(s: String): Extended", conv,
      [](TParams& p) { return Variant::FromDateTime(StrToTime(Str(p[0]))); });
  reg("function StrToDateTime(s: String): Extended", conv,
      [](TParams& p) { return Variant::FromDateTime(StrToDateTime(Str(p[0]))); });
  reg("function Format(Fmt: String; Args: array): String", fmt,
      [](TParams& p) { return Variant(Format(Str(p[0]), VariantArrayToVarRecs(p[1]))); });
  reg("function FormatFloat(Fmt: String; Value: Extended): String", fmt,
      [](TParams& p) { return Variant(FormatFloat(Str(p[0]), Flt(p[1]))); });
  reg("function FormatDateTime(Fmt: String; DateTime: TDateTime): String", fmt,
      [](TParams& p) { return Variant(FormatDateTime(Str(p[0]), Flt(p[1]))); });
  // The same laying-in as the masked fields and edits, so that a report shows a value as
  // they do.
  reg("function FormatMaskText(EditMask: string; Value: string): string", fmt,
      [](TParams& p) { return Variant(FormatMaskText(Str(p[0]), Str(p[1]))); });
  reg("function EncodeDate(Year, Month, Day: Word): TDateTime", date, [](TParams& p) {
    return Variant::FromDateTime(EncodeDate(static_cast<Word>(Int(p[0])), static_cast<Word>(Int(p[1])),
                                            static_cast<Word>(Int(p[2]))));
  });
  reg("procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)", date, [](TParams& p) {
    Word y, m, d;
    DecodeDate(Flt(p[0]), y, m, d);
    // The parts go back to the script through the slots of the var parameters, widened from Word
    // to int so that the variants hold ordinary integers.
    p[1] = static_cast<int>(y);
    p[2] = static_cast<int>(m);
    p[3] = static_cast<int>(d);
    return Variant(0);
  });
  reg("function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime", date, [](TParams& p) {
    return Variant::FromDateTime(EncodeTime(static_cast<Word>(Int(p[0])), static_cast<Word>(Int(p[1])),
                                            static_cast<Word>(Int(p[2])), static_cast<Word>(Int(p[3]))));
  });
  reg("procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)", date, [](TParams& p) {
    Word h, m, s, ms;
    DecodeTime(Flt(p[0]), h, m, s, ms);
    p[1] = static_cast<int>(h);
    p[2] = static_cast<int>(m);
    p[3] = static_cast<int>(s);
    p[4] = static_cast<int>(ms);
    return Variant(0);
  });
  reg("function Date: TDateTime", date, [](TParams&) { return Variant::FromDateTime(Date()); });
  reg("function Time: TDateTime", date, [](TParams&) { return Variant::FromDateTime(Time()); });
  reg("function Now: TDateTime", date, [](TParams&) { return Variant::FromDateTime(Now()); });
  reg("function DayOfWeek(aDate: TDateTime): Integer", date, [](TParams& p) { return Variant(DayOfWeek(Flt(p[0]))); });
  reg("function IsLeapYear(Year: Word): Boolean", date,
      [](TParams& p) { return Variant(IsLeapYear(static_cast<Word>(Int(p[0])))); });
  reg("function DaysInMonth(nYear, nMonth: Integer): Integer", date, [](TParams& p) {
    int m = Int(p[1]);
    // The month is checked before it is narrowed to Word; otherwise 65537 would wrap to 1 and pass
    // as January.
    if (m < 1 || m > 12) throw EConvertError(Format("Invalid month: %d", {m}));
    return Variant(static_cast<int>(DaysInAMonth(static_cast<Word>(Int(p[0])), static_cast<Word>(m))));
  });
  reg("function Length(s: Variant): Integer", str, [](TParams& p) {
    // Arrays need not start at 0, so both bounds count: 1 to 5 gives 5. Anything else is measured
    // as text, which makes Length(123) 3.
    if (VarIsArray(p[0])) return Variant(VarArrayHighBound(p[0], 1) - VarArrayLowBound(p[0], 1) + 1);
    return Variant(Utf8Length(Str(p[0])));
  });
  // A negative count is raised to 0 before the copy.
  reg("function Copy(s: String; from, count: Integer): String", str,
      [](TParams& p) { return Variant(Utf8Copy(Str(p[0]), Int(p[1]), std::max(0, Int(p[2])))); });
  reg("function Pos(substr, s: String): Integer", str, [](TParams& p) { return Variant(Utf8Pos(Str(p[0]), Str(p[1]))); });
  reg("procedure Delete(var s: String; from, count: Integer): String", str, [](TParams& p) {
    p[0] = DeleteChars(Str(p[0]), Int(p[1]), Int(p[2]));
    return Variant(0);
  });
  reg("procedure Insert(s: String; var s2: String; pos: Integer): String", str, [](TParams& p) {
    // The text being changed is the second parameter here, whereas Delete changes its first.
    p[1] = InsertChars(Str(p[0]), Str(p[1]), Int(p[2]));
    return Variant(0);
  });
  reg("function Uppercase(s: String): String", str, [](TParams& p) { return Variant(AnsiUpperCase(Str(p[0]))); });
  reg("function Lowercase(s: String): String", str, [](TParams& p) { return Variant(AnsiLowerCase(Str(p[0]))); });
  reg("function Trim(s: String): String", str, [](TParams& p) { return Variant(Trim(Str(p[0]))); });
  reg("function NameCase(s: String): String", str, [](TParams& p) { return Variant(NameCase(Str(p[0]))); });
  reg("function CompareText(s, s1: String): Integer", str,
      [](TParams& p) { return Variant(AnsiCompareText(Str(p[0]), Str(p[1]))); });
  // Only the low eight bits count, so 321 gives "A" like 65. Codes from 128 on come out as one
  // character of two bytes.
  reg("function Chr(i: Integer): Char", str,
      [](TParams& p) { return Variant(CharOf(static_cast<unsigned>(Int(p[0])) & 0xFFu)); });
  reg("function Ord(ch: Char): Integer", str, [](TParams& p) {
    std::u32string u = Utf8ToUtf32(Str(p[0]));
    // Gives the code point of the first character, which may lie beyond what Chr can make: the
    // euro sign gives 8364. An empty text gives 0.
    return Variant(u.empty() ? 0 : static_cast<int>(u[0]));
  });
  reg("procedure SetLength(var S: Variant; L: Integer)", str, [](TParams& p) {
    int l = std::max(0, Int(p[1]));
    if (VarIsStr(p[0])) {
      String s = Str(p[0]);
      int len = Utf8Length(s);
      // Shortens or pads with blanks: "abc" becomes "ab" for 2 and "abc" with two blanks for 5.
      p[0] = l <= len ? Utf8Copy(s, 1, l) : s + String(static_cast<std::size_t>(l - len), ' ');
    } else if (VarIsArray(p[0])) {
      // The call takes the new high bound, not a count: for an array that starts at 0, a length of
      // 3 means the bound 2.
      VarArrayRedim(p[0], l - 1);
    } else {
      throw EfsScriptError("SetLength needs a text or an array");
    }
    return Variant(0);
  });
  reg("function Round(e: Extended): Integer", math, [](TParams& p) { return fsIntResult(Round(Flt(p[0]))); });
  reg("function Trunc(e: Extended): Integer", math, [](TParams& p) { return fsIntResult(Trunc(Flt(p[0]))); });
  // Drops the fraction towards zero but stays a floating value, so -2.9 gives -2.0 and large
  // numbers are not forced into an integer.
  reg("function Int(e: Extended): Integer", math, [](TParams& p) { return Variant(std::trunc(Flt(p[0]))); });
  reg("function Frac(X: Extended): Extended", math, [](TParams& p) {
    double x = Flt(p[0]);
    // Keeps the sign of x: -2.75 gives -0.75, so Int and Frac add up to the argument.
    return Variant(x - std::trunc(x));
  });
  reg("function Sqrt(e: Extended): Extended", math, [](TParams& p) {
    double x = Flt(p[0]);
    // Raised here because std::sqrt would quietly return NaN.
    if (x < 0) throw EInvalidOp("Invalid floating point operation");
    return Variant(std::sqrt(x));
  });
  reg("function Abs(e: Extended): Extended", math, [](TParams& p) { return Variant(std::fabs(Flt(p[0]))); });
  reg("function Sin(e: Extended): Extended", math, [](TParams& p) { return Variant(std::sin(Flt(p[0]))); });
  reg("function Cos(e: Extended): Extended", math, [](TParams& p) { return Variant(std::cos(Flt(p[0]))); });
  reg("function ArcTan(X: Extended): Extended", math, [](TParams& p) { return Variant(std::atan(Flt(p[0]))); });
  reg("function Tan(X: Extended): Extended", math, [](TParams& p) {
    double x = Flt(p[0]);
    return Variant(std::sin(x) / std::cos(x));
  });
  reg("function Exp(X: Extended): Extended", math, [](TParams& p) { return Variant(std::exp(Flt(p[0]))); });
  reg("function Ln(X: Extended): Extended", math, [](TParams& p) {
    double x = Flt(p[0]);
    if (x <= 0) throw EInvalidOp("Invalid floating point operation");
    return Variant(std::log(x));
  });
  reg("function Pi: Extended", math, [](TParams&) { return Variant(3.1415926535897932385); });
  reg("procedure Inc(var i: Integer; incr: Integer = 1)", other, [](TParams& p) {
    // Reads the second parameter even when the script leaves it out, so the default in the heading
    // has to stay.
    p[0] = p[0] + p[1];
    return Variant(0);
  });
  reg("procedure Dec(var i: Integer; decr: Integer = 1)", other, [](TParams& p) {
    p[0] = p[0] - p[1];
    return Variant(0);
  });
  // The return type is spelled out because a body that only throws would be deduced as void, which
  // does not fit TFn.
  reg("procedure RaiseException(Param: String)", other, [](TParams& p) -> Variant { throw Exception(Str(p[0])); });
  reg("procedure ShowMessage(Msg: Variant)", other, [](TParams& p) {
    ShowMessage(VarToStr(p[0]));
    return Variant(0);
  });
  reg("procedure Randomize", other, [](TParams&) {
    Generator().seed(static_cast<unsigned>(std::random_device{}()));
    return Variant(0);
  });
  // The result can be 0 but stays below 1.
  reg("function Random: Extended", other,
      [](TParams&) { return Variant(std::uniform_real_distribution<double>(0.0, 1.0)(Generator())); });
  // Shares its test with StrToInt, so a text found valid here also converts there.
  reg("function ValidInt(cInt: String): Boolean", other, [](TParams& p) {
    int v;
    return Variant(ScriptTextToInt(Str(p[0]), v));
  });
  reg("function ValidFloat(cFlt: String): Boolean", other, [](TParams& p) {
    double v;
    return Variant(TryStrToFloat(Str(p[0]), v));
  });
  reg("function ValidDate(cDate: String): Boolean", other, [](TParams& p) {
    TDateTime v;
    return Variant(TryStrToDate(Str(p[0]), v));
  });
  reg("function CreateOleObject(ClassName: String): Variant", other,
      [](TParams& p) { return Variant(static_cast<TObject*>(CreateOleObject(Str(p[0])))); });
  // Bounds holds a low and a high bound for each dimension: [0, 4, 1, 3] asks for 5 by 3 elements.
  reg("function VarArrayCreate(Bounds: Array; Typ: Integer): Variant", other, [](TParams& p) {
    std::vector<int> bounds;
    if (VarIsArray(p[0]))
      for (int i = VarArrayLowBound(p[0], 1); i <= VarArrayHighBound(p[0], 1); ++i)
        bounds.push_back(VarArrayGet(p[0], {i}).AsInteger());
    // An argument that is not an array leaves the list empty and fails here, as does a bound
    // without its partner.
    if (bounds.empty() || bounds.size() % 2 != 0) throw EVariantArrayCreateError("Error creating variant or safe array");
    return VarArrayCreate(bounds, static_cast<TVarType>(Int(p[1])));
  });
  reg("function VarType(V: Variant): Integer", other, [](TParams& p) { return Variant(static_cast<int>(VarType(p[0]))); });

  // These let scripts name what VarType returns, so the numbers must agree with TVarType. varArray
  // is a flag added to the element type: an array of varVariant is 8192 + 12 = 8204, and masking
  // that with varTypeMask gives 12 again.
  const std::pair<const char*, int> consts[] = {
      {"varEmpty", 0},     {"varNull", 1},       {"varSmallint", 2},  {"varInteger", 3},  {"varSingle", 4},
      {"varDouble", 5},    {"varCurrency", 6},   {"varDate", 7},      {"varOleStr", 8},   {"varDispatch", 9},
      {"varError", 10},    {"varBoolean", 11},   {"varVariant", 12},  {"varUnknown", 13}, {"varShortInt", 16},
      {"varByte", 17},     {"varWord", 18},      {"varLongWord", 19}, {"varInt64", 20},   {"varStrArg", 72},
      {"varString", 256},  {"varAny", 257},      {"varTypeMask", 4095}, {"varArray", 8192}, {"varByRef", 16384}};
  for (const auto& [name, value] : consts) S->DeclareConst(name, "Integer", value);
}
