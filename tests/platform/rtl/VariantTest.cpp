/*
 * Checks the Variant type and the BCD and time stamp values it can hold: construction, conversion,
 * comparison, arithmetic, arrays and object references. Most tests fill a local table of cases and
 * loop over it, using ExpectVariant to check type code and value together and MessageOf to check
 * the class and text of a raised exception. Conversions read the process-wide FormatSettings and
 * NullStrictConvert, so the fixture sets known values before a test body and restores the old ones
 * afterwards. A test may therefore change these settings freely, but tests in one process must not
 * run at the same time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"

namespace {

// Every test starts from the original's defaults and leaves the process-wide settings as it
// found them.
class VariantTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The current settings have to be saved before the assignments below; otherwise TearDown would
    // restore the test values and leak them into other tests in the process.
    FSavedSettings = FormatSettings;
    FSavedStrict = NullStrictConvert;
    // With strict conversion on, turning Null into a number, text or boolean raises. The lenient
    // behaviour has its own test, which switches this off.
    NullStrictConvert = true;
    FormatSettings.DecimalSeparator = '.';
    FormatSettings.DateSeparator = '-';
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.LongTimeFormat = "hh:nn:ss";
  }
  // GoogleTest calls this after a failed ASSERT too, so a body that set the decimal separator to a
  // comma or made Null lenient cannot affect the tests that follow.
  void TearDown() override {
    FormatSettings = FSavedSettings;
    NullStrictConvert = FSavedStrict;
  }

private:
  TFormatSettings FSavedSettings;
  bool FSavedStrict = true;
};

// The message of the exception `f` raises, or "" when it raises none; the class must match.
template <class E>
String MessageOf(const std::function<void()>& f) {
  // The handler also accepts classes derived from E. An exception of another class passes through
  // to GoogleTest, which fails the test. When nothing is raised, the empty result fails against
  // the expected message.
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return "";
}

// Same type code and same value.
void ExpectVariant(const Variant& actual, TVarType type, const Variant& value, const String& context) {
  // The type needs its own check because VarSameValue converts between kinds: it calls the integer
  // 2 and the text "2" the same. Comparing the type names instead of the codes makes a failure
  // readable.
  EXPECT_EQ(VarTypeAsText(VarType(actual)), VarTypeAsText(type)) << context;
  EXPECT_TRUE(VarSameValue(actual, value)) << context << ": got " << ::testing::PrintToString(actual);
}

// Pins the number behind each listed type code, so renumbering an enumerator fails here. varArray
// and varByRef are single bits outside varTypeMask, which lets them be combined with an element
// type: varArray | varInteger is 0x2003.
TEST_F(VariantTest, TypeCodesAreTheStoredOnes) {
  struct Case {
    TVarType code;
    int stored;
  } cases[] = {{varEmpty, 0},     {varNull, 1},      {varSmallint, 2},     {varInteger, 3},     {varSingle, 4},
               {varDouble, 5},    {varCurrency, 6},  {varDate, 7},         {varOleStr, 8},      {varDispatch, 9},
               {varError, 10},    {varBoolean, 11},  {varVariant, 12},     {varUnknown, 13},    {varShortInt, 16},
               {varByte, 17},     {varWord, 18},     {varLongWord, 19},    {varInt64, 20},      {varStrArg, 0x48},
               {varString, 0x100}, {varAny, 0x101},  {varTypeMask, 0xFFF}, {varArray, 0x2000},  {varByRef, 0x4000}};
  for (const Case& c : cases) EXPECT_EQ(c.code, c.stored) << VarTypeAsText(c.code);
}

TEST_F(VariantTest, ConstructionGivesTheTypeOfTheValue) {
  // Declared before the table so that it outlives the Variant that refers to it.
  TObject object;
  struct Case {
    Variant value;
    TVarType type;
    // Serves both as the label of a failure and as the text expected from VarTypeAsText.
    const char* name;
  } cases[] = {
      {Variant(), varEmpty, "Empty"},
      {Null(), varNull, "Null"},
      {Unassigned(), varEmpty, "Empty"},
      {Variant(std::int8_t(-5)), varShortInt, "ShortInt"},
      {Variant(std::uint8_t(200)), varByte, "Byte"},
      {Variant(std::int16_t(-300)), varSmallint, "Smallint"},
      {Variant(std::uint16_t(60000)), varWord, "Word"},
      {Variant(42), varInteger, "Integer"},
      {Variant(4000000000u), varLongWord, "LongWord"},
      {Variant(Int64(1) << 40), varInt64, "Int64"},
      {Variant(std::size_t(7)), varInt64, "Int64"},
      {Variant(1.5f), varSingle, "Single"},
      {Variant(1.5), varDouble, "Double"},
      {Variant(Currency::FromInt(3)), varCurrency, "Currency"},
      {VarFromDateTime(45000.5), varDate, "Date"},
      {Variant::FromOleStr("wide"), varOleStr, "OleStr"},
      {Variant(true), varBoolean, "Boolean"},
      {Variant("text"), varString, "String"},
      {Variant(String("中文")), varString, "String"},
      {Variant('x'), varString, "String"},
      {Variant::FromError(5), varError, "Error"},
      {Variant(StrToBcd("1.25")), varFMTBcd, "FMTBcd"},
      {Variant(TSQLTimeStamp{2024, 1, 2, 3, 4, 5, 6}), varSQLTimeStamp, "SQLTimeStamp"},
      {Variant(&object), varObject, "Object"},
      {VarArrayOf({1, 2}), varArray | varVariant, "Array Variant"},
      {VarArrayCreate({0, 1}, varInteger), varArray | varInteger, "Array Integer"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VarType(c.value), c.type) << c.name;
    EXPECT_EQ(VarTypeAsText(VarType(c.value)), c.name);
  }
  // A code without a name is shown as a dollar sign and four hex digits.
  EXPECT_EQ(VarTypeAsText(0x0555), "$0555");
  EXPECT_EQ(Variant(-5).AsInteger(), -5);
  EXPECT_EQ(Variant(std::uint16_t(60000)).AsInteger(), 60000);
  // 4000000000 is above the Integer maximum of 2147483647, so it has to be read back as Int64.
  EXPECT_EQ(Variant(4000000000u).AsInt64(), 4000000000);
  // There is no unsigned 64-bit kind here: a std::size_t of 7 is stored as Int64, and a value
  // above the Int64 maximum raises in the constructor instead of wrapping to a negative number.
  EXPECT_THROW((void)Variant(std::numeric_limits<std::uint64_t>::max()), EVariantOverflowError);
}

// Some answers are easy to get wrong. Booleans count as numeric and ordinal, and Currency counts
// as a float. Dates and BCD values are not numeric, although arithmetic works on them.
TEST_F(VariantTest, TypePredicates) {
  struct Case {
    Variant value;
    // Clear is true for Empty but false for Null, so VarIsClear is no test for Null. A reference
    // to a freed object is also clear, which the object test checks.
    bool numeric, ordinal, isFloat, str, clear;
  } cases[] = {
      {Variant(), false, false, false, false, true},
      {Null(), false, false, false, false, false},
      {Variant(1), true, true, false, false, false},
      {Variant(Int64(1)), true, true, false, false, false},
      {Variant(true), true, true, false, false, false},
      {Variant(1.0), true, false, true, false, false},
      {Variant(1.0f), true, false, true, false, false},
      {Variant(Currency::FromInt(1)), true, false, true, false, false},
      {VarFromDateTime(1), false, false, false, false, false},
      {Variant("1"), false, false, false, true, false},
      {Variant::FromOleStr("1"), false, false, false, true, false},
      {Variant(StrToBcd("1")), false, false, false, false, false},
  };
  for (const Case& c : cases) {
    String name = VarTypeAsText(VarType(c.value));
    EXPECT_EQ(VarIsNumeric(c.value), c.numeric) << name;
    EXPECT_EQ(VarIsOrdinal(c.value), c.ordinal) << name;
    EXPECT_EQ(VarIsFloat(c.value), c.isFloat) << name;
    EXPECT_EQ(VarIsStr(c.value), c.str) << name;
    EXPECT_EQ(VarIsClear(c.value), c.clear) << name;
    EXPECT_FALSE(VarIsArray(c.value)) << name;
  }
  EXPECT_TRUE(VarIsEmpty(Unassigned()));
  EXPECT_FALSE(VarIsEmpty(Null()));
  EXPECT_TRUE(VarIsNull(Null()));
  EXPECT_FALSE(VarIsNull(Variant()));
  EXPECT_TRUE(VarIsArray(VarArrayOf({})));
}

// Integers are reached by rounding halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
// Text follows the same rule: "-12.5" gives -12. True is -1 as a number, also when it comes from
// the text "True". A leading $ marks hex, so "$1F" is 1 * 16 + 15 = 31.
TEST_F(VariantTest, ConversionsToNumbersAndBooleans) {
  struct Case {
    Variant value;
    Int64 asInteger;
    double asDouble;
    bool asBoolean;
  } cases[] = {
      {Variant(), 0, 0, false},
      {Variant(7), 7, 7, true},
      {Variant(2.5), 2, 2.5, true},     // banker's rounding
      {Variant(3.5), 4, 3.5, true},
      {Variant(-2.5), -2, -2.5, true},
      {Variant(0.0), 0, 0, false},
      {Variant(Currency::FromDouble(1.5)), 2, 1.5, true},
      {Variant(Currency::FromDouble(2.5)), 2, 2.5, true},
      {Variant(true), -1, -1, true},
      {Variant(false), 0, 0, false},
      {Variant("12"), 12, 12, true},
      {Variant("-12.5"), -12, -12.5, true},
      {Variant("$1F"), 31, 31, true},
      {Variant("0"), 0, 0, false},
      {Variant("True"), -1, -1, true},
      {Variant("false"), 0, 0, false},
      {VarFromDateTime(45000.75), 45001, 45000.75, true},
      {Variant(StrToBcd("12.75")), 13, 12.75, true},
  };
  for (const Case& c : cases) {
    String name = ::testing::PrintToString(c.value);
    EXPECT_EQ(c.value.AsInt64(), c.asInteger) << name;
    // The table holds only values within the Integer range, so both integer conversions must
    // agree. Values outside it raise and are checked with the failed conversions.
    EXPECT_EQ(c.value.AsInteger(), c.asInteger) << name;
    EXPECT_DOUBLE_EQ(c.value.AsDouble(), c.asDouble) << name;
    EXPECT_EQ(c.value.AsBoolean(), c.asBoolean) << name;
    // The cast operators must give the same results as the named conversions.
    EXPECT_EQ(static_cast<Int64>(c.value), c.asInteger) << name;
    EXPECT_EQ(static_cast<bool>(c.value), c.asBoolean) << name;
  }
  EXPECT_EQ(Variant("12.5").AsCurrency(), Currency::FromDouble(12.5));
  EXPECT_EQ(Variant(12).AsCurrency(), Currency::FromInt(12));
  // Value counts ten-thousandths, so 0.00005 is half a unit.
  EXPECT_EQ(Variant(0.00005).AsCurrency().Value, 0);  // halves to even at the fourth decimal
}

TEST_F(VariantTest, ConversionsToText) {
  // A date-time is a number of days whose fraction is the time of day, so adding a date and a time
  // gives one moment.
  TDateTime stamp = EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 0);
  // The text of a date leaves out the part that is zero: midnight prints only the date, and a
  // value below one day prints only the time. BCD text drops trailing zeros, so "-0.0500" becomes
  // "-0.05".
  struct Case {
    Variant value;
    const char* text;
  } cases[] = {
      {Variant(), ""},
      {Variant(-42), "-42"},
      {Variant(Int64(1) << 40), "1099511627776"},
      {Variant(1.5), "1.5"},
      {Variant(0.1f), "0.1"},  // the single's own digits, not its widened double
      {Variant(Currency::FromDouble(12.5)), "12.5"},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {VarFromDateTime(stamp), "2024-03-05 13:04:05"},
      {VarFromDateTime(EncodeDate(2024, 3, 5)), "2024-03-05"},
      {VarFromDateTime(EncodeTime(13, 4, 5, 0)), "13:04:05"},  // a time of day alone
      {Variant("中文"), "中文"},
      {Variant::FromOleStr("wide"), "wide"},
      {Variant(StrToBcd("-0.0500")), "-0.05"},
      {Variant(TSQLTimeStamp{2024, 3, 5, 13, 4, 5, 0}), "2024-03-05 13:04:05"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VarToStr(c.value), c.text);
    EXPECT_EQ(c.value.AsString(), c.text);
    EXPECT_EQ(static_cast<String>(c.value), c.text);
  }
  // VarToStr accepts Null even in strict mode, where AsString raises on it.
  EXPECT_EQ(VarToStr(Null()), "");
  EXPECT_EQ(VarToStrDef(Null(), "-"), "-");
  // The default replaces Null only; Empty still gives the empty text.
  EXPECT_EQ(VarToStrDef(Variant(), "-"), "");
  EXPECT_EQ(VarToStrDef(Variant(3), "-"), "3");
}

TEST_F(VariantTest, TextUsesTheCurrentDecimalSeparator) {
  // The separator applies in both directions, to parsing text and to formatting numbers.
  FormatSettings.DecimalSeparator = ',';
  EXPECT_DOUBLE_EQ(Variant("1,5").AsDouble(), 1.5);
  EXPECT_EQ(VarToStr(Variant(1.5)), "1,5");
  // Text plus a number adds instead of concatenating, so "1,5" is parsed with the comma and gives
  // 2.5.
  EXPECT_EQ(Variant("1,5") + Variant(1), Variant(2.5));
  // Once the comma is the separator, a text with a point is not accepted as a number and the
  // conversion raises.
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([] { Variant("1.5").AsDouble(); }),
            "Could not convert variant of type (String) into type (Double)");
}

TEST_F(VariantTest, DatesConvertBothWays) {
  TDateTime day = EncodeDate(2024, 3, 5);
  EXPECT_DOUBLE_EQ(VarToDateTime(Variant("2024-03-05")), day);
  // Noon is half a day, hence day + 0.5.
  EXPECT_DOUBLE_EQ(VarToDateTime(Variant("2024-03-05 12:00:00")), day + 0.5);
  // A plain number is taken as the day count itself.
  EXPECT_DOUBLE_EQ(VarToDateTime(Variant(45000)), 45000);
  EXPECT_DOUBLE_EQ(VarFromDateTime(day).AsDouble(), day);
  ExpectVariant(VarAsType(Variant("2024-03-05"), varDate), varDate, VarFromDateTime(day), "text to date");
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([] { VarToDateTime(Variant("not a date")); }),
            "Could not convert variant of type (String) into type (Date)");
}

TEST_F(VariantTest, FailedConversionsRaiseWithTheOriginalTexts) {
  TObject object;
  struct Case {
    // The action is stored, not run, while the table is built. It executes inside MessageOf, where
    // the exception can be caught.
    std::function<void()> action;
    const char* message;
  } cases[] = {
      {[] { Variant("abc").AsInteger(); }, "Could not convert variant of type (String) into type (Integer)"},
      {[] { Variant("abc").AsDouble(); }, "Could not convert variant of type (String) into type (Double)"},
      {[] { Variant("abc").AsBoolean(); }, "Could not convert variant of type (String) into type (Boolean)"},
      {[] { Variant("abc").AsCurrency(); }, "Could not convert variant of type (String) into type (Currency)"},
      {[] { Null().AsInteger(); }, "Could not convert variant of type (Null) into type (Integer)"},
      {[] { Null().AsString(); }, "Could not convert variant of type (Null) into type (String)"},
      {[] { Null().AsBoolean(); }, "Could not convert variant of type (Null) into type (Boolean)"},
      {[] { Null().AsDouble(); }, "Could not convert variant of type (Null) into type (Double)"},
      {[] { VarAsType(Null(), varSmallint); }, "Could not convert variant of type (Null) into type (Smallint)"},
      {[] { VarArrayOf({1}).AsInteger(); }, "Could not convert variant of type (Array Variant) into type (Integer)"},
      {[&] { Variant(&object).AsInteger(); }, "Could not convert variant of type (Object) into type (Integer)"},
      {[] { Variant(1).AsObject(); }, "Could not convert variant of type (Integer) into type (Object)"},
      {[] { Variant::FromError(1).AsString(); }, "Could not convert variant of type (Error) into type (String)"},
      {[] { VarAsType(Variant(1), varDispatch); }, "Could not convert variant of type (Integer) into type (Dispatch)"},
  };
  // The message names the source and the target type, so the same text raises differently worded
  // errors depending on the conversion asked for. An array names its element type as well, as in
  // "Array Variant".
  for (const Case& c : cases) EXPECT_EQ(MessageOf<EVariantTypeCastError>(c.action), c.message);

  // These values have a numeric source type but do not fit the target: 1e10 is above the Integer
  // maximum, and 300 is above the Byte maximum of 255. NaN has no integer value and is reported as
  // an overflow too. The exception class differs from the table above, so the two tables cannot be
  // merged.
  Case overflows[] = {
      {[] { Variant(1e10).AsInteger(); }, "Overflow while converting variant of type (Double) into type (Integer)"},
      {[] { Variant(Int64(1) << 40).AsInteger(); }, "Overflow while converting variant of type (Int64) into type (Integer)"},
      {[] { VarAsType(Variant(300), varByte); }, "Overflow while converting variant of type (Integer) into type (Byte)"},
      {[] { VarAsType(Variant(-1), varWord); }, "Overflow while converting variant of type (Integer) into type (Word)"},
      {[] { Variant(1e300).AsCurrency(); }, "Overflow while converting variant of type (Double) into type (Currency)"},
      {[] { Variant(std::numeric_limits<double>::quiet_NaN()).AsInt64(); }, "Overflow while converting variant of type (Double) into type (Int64)"},
      {[] { VarAsType(Variant(1e300), varSingle); }, "Overflow while converting variant of type (Double) into type (Single)"},
  };
  for (const Case& c : overflows) EXPECT_EQ(MessageOf<EVariantOverflowError>(c.action), c.message);
  // Every variant failure is an EVariantError for callers that catch the family.
  EXPECT_THROW(Variant("abc").AsInteger(), EVariantError);
  // The type cast error and the overflow error must both remain catchable as EVariantError.
  EXPECT_THROW(VarAsType(Variant(300), varByte), EVariantError);
}

TEST_F(VariantTest, LenientNullConvertsToZeroValues) {
  // The flag is process-wide and takes effect on the next conversion; TearDown sets it back.
  NullStrictConvert = false;
  EXPECT_EQ(Null().AsInteger(), 0);
  EXPECT_EQ(Null().AsInt64(), 0);
  EXPECT_EQ(Null().AsDouble(), 0);
  EXPECT_EQ(Null().AsString(), "");
  EXPECT_FALSE(Null().AsBoolean());
  EXPECT_EQ(Null().AsCurrency(), Currency());
  EXPECT_EQ(Null().AsDateTime(), 0);
  // The result is a real Integer 0, not a Null passed through.
  ExpectVariant(VarAsType(Null(), varInteger), varInteger, Variant(0), "lenient VarAsType");
  // Only conversions are lenient: operators still propagate Null and it still orders first.
  EXPECT_TRUE(VarIsNull(Null() + Variant(1)));
  EXPECT_TRUE(Null() < Variant(0));
  EXPECT_FALSE(Null() == Variant(0));
}

TEST_F(VariantTest, VarAsTypeConvertsBetweenKinds) {
  struct Case {
    Variant value;
    TVarType type;
    Variant expected;
  } cases[] = {
      {Variant("12"), varInteger, Variant(12)},
      {Variant("12"), varSmallint, Variant(std::int16_t(12))},
      {Variant("200"), varByte, Variant(std::uint8_t(200))},
      {Variant(12.5), varString, Variant("12.5")},
      {Variant(12.5), varOleStr, Variant::FromOleStr("12.5")},
      {Variant(12), varDouble, Variant(12.0)},
      {Variant(12), varBoolean, Variant(true)},
      {Variant("True"), varBoolean, Variant(true)},
      {Variant(true), varInteger, Variant(-1)},
      {Variant(true), varString, Variant("True")},
      {Variant(1.25), varCurrency, Variant(Currency::FromDouble(1.25))},
      {Variant(45000), varDate, VarFromDateTime(45000)},
      {Variant("0.1"), varFMTBcd, Variant(StrToBcd("0.1"))},
      {Variant(5), varVariant, Variant(5)},
      {Variant(5), varNull, Null()},
      {Variant(5), varEmpty, Variant()},
      {Variant(Int64(5)), varLongWord, Variant(5u)},
  };
  // Asking for varVariant keeps the value's own type, so the expected type is then taken from the
  // source instead of the request. For the other rows the requested code must be the resulting
  // one, including varNull and varEmpty, which discard the value.
  for (const Case& c : cases)
    ExpectVariant(VarAsType(c.value, c.type), c.type == varVariant ? VarType(c.value) : c.type, c.expected,
                  ::testing::PrintToString(c.value) + " as " + VarTypeAsText(c.type));

  // Converting an array converts its elements one by one, so 2.5 becomes the text "2.5" while the
  // array keeps its shape.
  Variant texts = VarAsType(VarArrayOf({1, 2.5}), varArray | varString);
  EXPECT_EQ(VarType(texts), varArray | varString);
  ExpectVariant(texts[1], varString, Variant("2.5"), "array element as text");
}

// Comparison table: expected relation of a to b, or a raise of EVariantError.
enum TExpect { Eq, Lt, Gt, Raises };

// Which rule applies depends on both operands. Two texts compare as texts, so "10" comes before
// "9", but a number against text compares numerically, so 5 comes before "10". Null orders before
// anything else, even Empty and negative numbers, while Empty takes the zero value of the other
// side: 0 against a number, "" against text.
TEST_F(VariantTest, ComparisonFollowsTheOriginalRules) {
  // The day count of this date is 45356, which the row comparing it with an integer relies on.
  TDateTime day = EncodeDate(2024, 3, 5);
  // Two Int64 values compare as integers, so 2^53 and 2^53 + 1 are different. Against a Double
  // both sides are compared as doubles, where 2^53 + 1 rounds to 2^53 and the two become equal.
  // BCD values are compared exactly, beyond the precision of a Double.
  struct Case {
    Variant a, b;
    TExpect expect;
    // Shown through SCOPED_TRACE, so a failing check in the loop names its rule.
    const char* why;
  } cases[] = {
      {Null(), Null(), Eq, "two Nulls are equal"},
      {Null(), Variant(5), Lt, "Null orders before every value"},
      {Variant(-5), Null(), Gt, "Null orders before negative numbers too"},
      {Null(), Variant(""), Lt, "Null is not the empty text"},
      {Null(), Variant(), Lt, "Null orders before Empty"},
      {Variant(), Variant(), Eq, "two Empties"},
      {Variant(), Variant(0), Eq, "Empty acts as zero"},
      {Variant(), Variant(""), Eq, "Empty acts as the empty text"},
      {Variant(), Variant(-1), Gt, "Empty acts as zero against a negative"},
      {Variant(3), Variant(3), Eq, "integers"},
      {Variant(2), Variant(3), Lt, "integers"},
      {Variant(std::int16_t(3)), Variant(Int64(3)), Eq, "integer widths"},
      {Variant(Int64(1) << 53), Variant((Int64(1) << 53) + 1), Lt, "Int64 beyond double precision"},
      {Variant(-70), Variant(-7), Lt, "negative integers"},
      {Variant(Int64(-5)), Variant(Int64(3)), Lt, "Int64 across zero"},
      {Variant(-2.5), Variant(-1.5), Lt, "negative doubles order by value, not by their bits"},
      {Variant(-1.5), Variant(0.25), Lt, "doubles across zero"},
      {Variant(-0.0), Variant(0.0), Eq, "negative zero equals zero"},
      {Variant(1.5), Variant(1), Gt, "double against integer"},
      {Variant(-0.5), Variant(-1), Gt, "negative double against negative integer"},
      {Variant(std::numeric_limits<double>::infinity()), Variant(1e308), Gt, "infinity"},
      {Variant(-std::numeric_limits<double>::infinity()), Variant(-1e308), Lt, "negative infinity"},
      {Variant(-1e-310), Variant(0.0), Lt, "a negative denormal orders before zero"},
      {Variant(-0.0), Variant(1e-310), Lt, "negative zero orders before a positive denormal"},
      {Variant(Int64(1) << 53), Variant((Int64(1) << 53) + 1.0), Eq, "Int64 against double compares as doubles"},
      {Variant((Int64(1) << 53) + 1), Variant(std::ldexp(1.0, 53)), Eq, "Int64 beyond double precision against double"},
      {Variant(std::numeric_limits<Int64>::min()), Variant(std::numeric_limits<Int64>::max()), Lt, "Int64 extremes"},
      {Variant(std::uint8_t(200)), Variant(std::int16_t(-3)), Gt, "byte against negative smallint"},
      {Variant(std::uint32_t(4000000000u)), Variant(-1), Gt, "long word beyond the integer range"},
      {Variant(std::uint32_t(4000000000u)), Variant(Int64(4000000000)), Eq, "long word against Int64"},
      {Variant(std::int8_t(-1)), Variant(std::uint16_t(65535)), Lt, "short int against word"},
      {Variant(Currency::FromDouble(-2.5)), Variant(Currency::FromInt(1)), Lt, "negative currency"},
      {Variant(), Variant(-0.5), Gt, "Empty acts as zero against a negative double"},
      {Variant(), Variant(Int64(-1)), Gt, "Empty acts as zero against a negative Int64"},
      {Null(), Variant(-1.5), Lt, "Null orders before negative doubles"},
      {Variant(-3), Variant("-3"), Eq, "negative number against its text"},
      {Variant("-10"), Variant(-9.5), Lt, "negative text against double"},
      {Variant(2.5), Variant("abc"), Raises, "double against a text that is not a number"},
      {Variant(0.1f), Variant(0.1f), Eq, "singles"},
      {Variant(Currency::FromDouble(2.5)), Variant(2), Gt, "currency against integer"},
      {Variant(Currency::FromInt(2)), Variant(2), Eq, "currency against integer"},
      {Variant(Currency::FromDouble(2.5)), Variant(2.5), Eq, "currency against double"},
      {Variant(5), Variant("5"), Eq, "number against numeric text"},
      {Variant(5), Variant("10"), Lt, "number against text compares numerically"},
      {Variant("10"), Variant(9.5), Gt, "text against double"},
      {Variant("1.5"), Variant(1), Gt, "fractional text against integer"},
      {Variant("abc"), Variant(5), Raises, "text that is not a number"},
      {Variant(5), Variant("abc"), Raises, "text that is not a number, other order"},
      {Variant("10"), Variant("9"), Lt, "texts compare as texts"},
      {Variant("abc"), Variant("abc"), Eq, "equal texts"},
      {Variant("abc"), Variant("abd"), Lt, "texts"},
      {Variant("abc"), Variant::FromOleStr("abc"), Eq, "String against OleStr"},
      {Variant(true), Variant(false), Gt, "False before True"},
      {Variant(true), Variant(1), Eq, "a non-zero number reads as True"},
      {Variant(true), Variant("True"), Eq, "boolean against its text"},
      {Variant(false), Variant("abc"), Raises, "boolean against a text that is no boolean"},
      {VarFromDateTime(day), Variant("2024-03-05"), Eq, "date against date text"},
      {VarFromDateTime(day), Variant("2024-03-06"), Lt, "date against date text"},
      {VarFromDateTime(day), Variant(day + 1), Lt, "date against number"},
      {VarFromDateTime(day), Variant(day), Eq, "date against the same number"},
      {VarFromDateTime(day + 0.5), VarFromDateTime(day), Gt, "dates with times"},
      {VarFromDateTime(-2.5), VarFromDateTime(-1.5), Lt, "dates before the epoch"},
      {VarFromDateTime(day), Variant(45356), Eq, "date against the integer of its day"},
      {Variant(StrToBcd("0.3")), Variant(StrToBcd("0.30")), Eq, "BCD"},
      {Variant(StrToBcd("12345678901234567890.1")), Variant(StrToBcd("12345678901234567890.2")), Lt, "BCD exact"},
      {Variant(StrToBcd("2")), Variant(2), Eq, "BCD against integer"},
      {Variant(StrToBcd("2.5")), Variant(Currency::FromDouble(2.5)), Eq, "BCD against currency"},
      {Variant(TSQLTimeStamp{2024, 3, 5, 0, 0, 0, 0}), VarFromDateTime(day), Eq, "time stamp against date"},
      {VarArrayOf({1}), VarArrayOf({1}), Raises, "arrays do not compare"},
      {VarArrayOf({1}), Variant(1), Raises, "arrays do not compare with scalars"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Equality, ordering and VarCompareValue must all raise: an operator that returned false for
    // operands that cannot be compared would hide the error from its caller.
    if (c.expect == Raises) {
      EXPECT_THROW((void)(c.a == c.b), EVariantError);
      EXPECT_THROW((void)(c.a < c.b), EVariantError);
      EXPECT_THROW(VarCompareValue(c.a, c.b), EVariantError);
      continue;
    }
    // One expected relation determines all six operators. That <= is the opposite of > holds
    // because the table contains no NaN, which is covered by a separate test.
    EXPECT_EQ(c.a == c.b, c.expect == Eq);
    EXPECT_EQ(c.a != c.b, c.expect != Eq);
    EXPECT_EQ(c.a < c.b, c.expect == Lt);
    EXPECT_EQ(c.a <= c.b, c.expect != Gt);
    EXPECT_EQ(c.a > c.b, c.expect == Gt);
    EXPECT_EQ(c.a >= c.b, c.expect != Lt);
    // The same relation seen from the other side.
    EXPECT_EQ(c.b == c.a, c.expect == Eq);
    EXPECT_EQ(c.b < c.a, c.expect == Gt);
  }
}

// A NaN double is unordered against another double and unequal even to itself.
TEST_F(VariantTest, NaNDoublesAreUnordered) {
  // The checks are limited to == and <, since NaN breaks the rule used in the table above that
  // exactly one of less, equal and greater holds.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Variant& other : {Variant(nan), Variant(1.5), Variant(-1.5), Variant(0.0)}) {
    SCOPED_TRACE(::testing::PrintToString(other));
    // NaN is tried on both sides of the operators, and one of the other values is NaN too, so it
    // must differ even from itself.
    Variant a(nan);
    EXPECT_FALSE(a == other);
    EXPECT_FALSE(other == a);
    EXPECT_FALSE(a < other);
    EXPECT_FALSE(other < a);
  }
}

// Comparisons read the value a Variant holds now, whatever it held before.
TEST_F(VariantTest, ComparisonFollowsTheCurrentValue) {
  // The same variables are taken through several kinds, so a comparison that kept something from
  // the former kind or value would give a wrong answer here.
  Variant five = 5;
  Variant moved = 5;
  Variant taken = std::move(moved);
  EXPECT_TRUE(taken == five);
  EXPECT_TRUE(moved == Variant(0));  // NOLINT: a moved-from Variant is Empty, which acts as zero
  EXPECT_TRUE(moved < five);
  Variant movedDouble = -2.5;
  Variant takenDouble = std::move(movedDouble);
  EXPECT_TRUE(movedDouble > takenDouble);  // NOLINT: Empty as zero against -2.5

  Variant cleared = -4;
  // Clearing leaves Empty, which compares as 0 and is therefore above -4.
  cleared.Clear();
  EXPECT_TRUE(cleared == Variant(0));
  EXPECT_TRUE(cleared > Variant(-4));

  Variant changing = 7;
  // A variable that held a number now holds text that is not one, so comparing it with 5 has to
  // start raising.
  changing = "abc";
  EXPECT_THROW((void)(changing < five), EVariantError);
  EXPECT_THROW((void)(changing == five), EVariantError);
  changing = 2.5;
  EXPECT_TRUE(changing < five);
  EXPECT_FALSE(changing == Variant(2));
  changing = Variant("2.5");
  EXPECT_TRUE(changing == Variant(2.5));
  changing = Null();
  EXPECT_TRUE(changing < Variant(-100));
  EXPECT_FALSE(changing == Variant(0));
  changing = Variant(true);
  EXPECT_TRUE(changing == Variant(-1));  // True reads as -1 against integers
  changing = Variant(Currency::FromDouble(2.5));
  EXPECT_TRUE(changing == Variant(2.5));
  EXPECT_TRUE(changing > Variant(2));
  changing = VarFromDateTime(3.25);
  EXPECT_TRUE(changing == Variant(3.25));
  changing = Variant(TSQLTimeStamp{1900, 1, 1, 0, 0, 0, 0});
  // Day 0 is 30 December 1899, so 1 January 1900 is day 2.
  EXPECT_TRUE(changing == Variant(2));

  // Copies, moves and array elements compare like the values they came from.
  std::vector<Variant> values = {Variant(3), Variant(-2.5), Variant(Int64(-7)), Variant(std::uint8_t(9)), VarFromDateTime(1.5)};
  Variant array = VarArrayOf(values);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A copy, an array element and an assigned variable are built from the same value by different
    // routes; the comparisons below must not tell them apart.
    Variant copy = values[i];
    Variant element = array[static_cast<int>(i)];
    // Starts as text so that the assignment has to replace a value of another kind.
    Variant assigned = "text";
    assigned = copy;
    for (std::size_t j = 0; j < values.size(); ++j) {
      SCOPED_TRACE(::testing::PrintToString(values[i]) + " vs " + ::testing::PrintToString(values[j]));
      // The originals supply the expected answer, so the loop checks consistency between the
      // routes instead of fixed results.
      const bool less = VarCompareValue(values[i], values[j]) == vrLessThan;
      const bool equal = VarCompareValue(values[i], values[j]) == vrEqual;
      EXPECT_EQ(copy < values[j], less);
      EXPECT_EQ(element < values[j], less);
      EXPECT_EQ(assigned < values[j], less);
      EXPECT_EQ(copy == values[j], equal);
      EXPECT_EQ(element == values[j], equal);
    }
  }
}

TEST_F(VariantTest, VarCompareValueAndVarSameValue) {
  struct Case {
    Variant a, b;
    // VarCompareValue is stricter than the operators about Null and Empty. Null against 1 is "not
    // equal" here although the < operator puts Null first, and Empty against 0 is "not equal"
    // although == accepts it. For other kinds conversion still takes place, so 2 and "2" are
    // equal.
    TVariantRelationship relation;
    bool same;
  } cases[] = {
      {Variant(), Variant(), vrEqual, true},
      {Null(), Null(), vrEqual, true},
      {Variant(), Null(), vrNotEqual, false},
      {Null(), Variant(), vrNotEqual, false},
      {Null(), Variant(1), vrNotEqual, false},
      {Variant(1), Null(), vrNotEqual, false},
      {Variant(), Variant(0), vrNotEqual, false},  // unlike the operators, Empty is not 0 here
      {Variant(0), Variant(), vrNotEqual, false},
      {Variant(1), Variant(2), vrLessThan, false},
      {Variant(2), Variant(1), vrGreaterThan, false},
      {Variant(2), Variant("2"), vrEqual, true},
      {Variant("a"), Variant("b"), vrLessThan, false},
  };
  for (const Case& c : cases) {
    String name = ::testing::PrintToString(c.a) + " vs " + ::testing::PrintToString(c.b);
    EXPECT_EQ(VarCompareValue(c.a, c.b), c.relation) << name;
    EXPECT_EQ(VarSameValue(c.a, c.b), c.same) << name;
  }
}

// Results stay in the narrowest suitable kind and widen when needed. Integer + Integer gives
// Integer, but 2147483647 + 1 gives Int64, and Int64 overflow gives Double. Currency stays
// Currency with integers and numeric text but becomes Double with a Double, and BCD behaves the
// same way with integers and doubles.
TEST_F(VariantTest, ArithmeticPromotesLikeTheOriginal) {
  TDateTime day = EncodeDate(2024, 3, 5);
  // Adding 1 to this exceeds Int64, so the expected value is the Double 2^63, which is
  // 9223372036854775808.
  const Int64 int64Max = std::numeric_limits<Int64>::max();
  // Text needs care: "3" + "4" joins to "34", while "3" + 4 adds to the Double 7 and "2" * "3"
  // multiplies to 6. With dates, adding or subtracting a number gives a date, but the difference
  // of two dates is a Double count of days.
  struct Case {
    // The operators run while the table is built, so one that raises ends the test before any row
    // is checked.
    Variant result;
    // The type matters as much as the value, because later operations choose their rule by it.
    TVarType type;
    // Shifts work on the width of the left operand. For an Integer the count wraps at 32, so 1 <<
    // 33 shifts by 1 and gives 2. A right shift fills with zeros: -16 is 4294967280 unsigned, and
    // a quarter of that is 1073741820. An Int64 on the left lets a count of 40 stand.
    Variant value;
    // Booleans and integers share the &, | and ^ operators: two booleans, or a boolean and boolean
    // text, give a Boolean, while integers are combined bit by bit, so 12 & 10 is 8.
    const char* why;
  } cases[] = {
      {Variant(1) + Variant(2), varInteger, Variant(3), "integer + integer stays integer"},
      {Variant(std::int16_t(1)) + Variant(std::uint8_t(2)), varInteger, Variant(3), "small widths give Integer"},
      {Variant(2147483647) + Variant(1), varInt64, Variant(Int64(2147483648)), "Integer overflow widens to Int64"},
      {Variant(-2147483647 - 1) - Variant(1), varInt64, Variant(Int64(-2147483649)), "and downwards"},
      {Variant(65536) * Variant(65536), varInt64, Variant(Int64(1) << 32), "products widen too"},
      {Variant(int64Max) + Variant(1), varDouble, Variant(9223372036854775808.0), "Int64 overflow widens to Double"},
      {Variant(Int64(5)) + Variant(1), varInt64, Variant(Int64(6)), "Int64 stays Int64"},
      {Variant(1) + Variant(0.5), varDouble, Variant(1.5), "integer + double"},
      {Variant(1) + Variant(0.5f), varDouble, Variant(1.5), "integer + single"},
      {Variant(1) + Variant(Currency::FromDouble(0.5)), varCurrency, Variant(Currency::FromDouble(1.5)), "integer + currency"},
      {Variant(Currency::FromDouble(0.5)) * Variant(3), varCurrency, Variant(Currency::FromDouble(1.5)), "currency * integer"},
      {Variant(Currency::FromDouble(0.5)) + Variant(0.25), varDouble, Variant(0.75), "currency + double"},
      {Variant("3") + Variant(4), varDouble, Variant(7.0), "numeric text + number adds"},
      {Variant(4) - Variant("1.5"), varDouble, Variant(2.5), "number - numeric text"},
      {Variant("2") * Variant("3"), varDouble, Variant(6.0), "text * text multiplies"},
      {Variant("ab") + Variant("cd"), varString, Variant("abcd"), "text + text concatenates"},
      {Variant("3") + Variant("4"), varString, Variant("34"), "even numeric texts"},
      {Variant("1.5") + Variant(Currency::FromInt(1)), varCurrency, Variant(Currency::FromDouble(2.5)), "text + currency"},
      {Variant(true) + Variant(1), varInteger, Variant(0), "True is -1"},
      {Variant(true) + Variant(true), varInteger, Variant(-2), "booleans add as integers"},
      {Variant() + Variant(5), varInteger, Variant(5), "Empty acts as zero"},
      {Variant("x") + Variant(), varString, Variant("x"), "Empty acts as the empty text"},
      {VarFromDateTime(day) + Variant(1), varDate, VarFromDateTime(day + 1), "date + number is a date"},
      {VarFromDateTime(day) - Variant(0.5), varDate, VarFromDateTime(day - 0.5), "date - number is a date"},
      {VarFromDateTime(day + 2) - VarFromDateTime(day), varDouble, Variant(2.0), "date - date is a number"},
      {VarFromDateTime(day) - Variant("2024-03-01"), varDouble, Variant(4.0), "date - date text"},
      {Variant(StrToBcd("0.1")) + Variant(StrToBcd("0.2")), varFMTBcd, Variant(StrToBcd("0.3")), "BCD is exact"},
      {Variant(StrToBcd("1.5")) * Variant(2), varFMTBcd, Variant(StrToBcd("3")), "BCD * integer"},
      {Variant(StrToBcd("1.5")) + Variant(0.25), varDouble, Variant(1.75), "BCD + double"},
      {Variant(7) / Variant(2), varDouble, Variant(3.5), "real division"},
      {Variant(Currency::FromInt(7)) / Variant(2), varCurrency, Variant(Currency::FromDouble(3.5)), "currency / integer"},
      {Variant(StrToBcd("1")) / Variant(4), varFMTBcd, Variant(StrToBcd("0.25")), "BCD / integer"},
      {VarIntDiv(Variant(7), Variant(2)), varInteger, Variant(3), "div"},
      {VarIntDiv(Variant(-7), Variant(2)), varInteger, Variant(-3), "div truncates"},
      {VarIntDiv(Variant(7.6), Variant(2)), varInteger, Variant(4), "div rounds its operands"},
      {VarIntDiv(Variant(Int64(1) << 40), Variant(2)), varInt64, Variant(Int64(1) << 39), "div of Int64"},
      {Variant(7) % Variant(3), varInteger, Variant(1), "mod"},
      {Variant(-7) % Variant(3), varInteger, Variant(-1), "mod keeps the dividend's sign"},
      {Variant(true) & Variant(false), varBoolean, Variant(false), "and of booleans"},
      {Variant(true) | Variant(false), varBoolean, Variant(true), "or of booleans"},
      {Variant(true) ^ Variant(true), varBoolean, Variant(false), "xor of booleans"},
      {Variant(true) & Variant("True"), varBoolean, Variant(true), "boolean and boolean text"},
      {Variant(12) & Variant(10), varInteger, Variant(8), "and of integers is bitwise"},
      {Variant(12) | Variant(3), varInteger, Variant(15), "or of integers"},
      {Variant(6) ^ Variant(3), varInteger, Variant(5), "xor of integers"},
      {Variant(1) << Variant(4), varInteger, Variant(16), "shl"},
      {Variant(1) << Variant(31), varInteger, Variant(-2147483647 - 1), "shl wraps at 32 bits"},
      {Variant(1) << Variant(33), varInteger, Variant(2), "the count wraps at the width"},
      {Variant(-16) >> Variant(2), varInteger, Variant(1073741820), "shr is logical"},
      {Variant(Int64(1)) << Variant(40), varInt64, Variant(Int64(1) << 40), "shl of Int64"},
      {Variant("8") >> Variant(1), varInteger, Variant(4), "shr of numeric text"},
      {~Variant(true), varBoolean, Variant(false), "not of a boolean"},
      {~Variant(0), varInteger, Variant(-1), "not of an integer"},
      {~Variant(Int64(0)), varInt64, Variant(Int64(-1)), "not of an Int64"},
      {-Variant(5), varInteger, Variant(-5), "negation"},
      {-Variant(-2147483647 - 1), varInt64, Variant(Int64(2147483648)), "negating the smallest Integer"},
      {-Variant(1.5), varDouble, Variant(-1.5), "negating a double"},
      {-Variant(Currency::FromInt(2)), varCurrency, Variant(Currency::FromInt(-2)), "negating currency"},
      {-Variant("2"), varDouble, Variant(-2.0), "negating numeric text"},
  };
  for (const Case& c : cases) ExpectVariant(c.result, c.type, c.value, c.why);

  Variant sum = 0;
  for (int i = 1; i <= 4; ++i) sum += i;
  ExpectVariant(sum, varInteger, Variant(10), "compound assignment");
  // The Integer 10 becomes a Double here: 10 - 0.5 is 9.5, times 2 is 19, and divided by 19 is 1.
  // The variable changes type in place.
  sum -= 0.5;
  sum *= 2;
  sum /= 19;
  ExpectVariant(sum, varDouble, Variant(1.0), "compound assignment widening");
}

// Strict conversion is on, and converting Null would raise. The operators must therefore notice a
// Null operand before converting anything, and return Null even when the other side is text or
// Empty.
TEST_F(VariantTest, NullPropagatesThroughOperators) {
  Variant n = Null();
  // Stored as functions so that the operators run inside the loop, one at a time.
  std::function<Variant()> cases[] = {
      [&] { return n + Variant(1); },     [&] { return Variant(1) + n; },     [&] { return Variant("a") + n; },
      [&] { return n - n; },              [&] { return n * Variant(2.5); },   [&] { return Variant(1) / n; },
      [&] { return n % Variant(2); },     [&] { return VarIntDiv(n, Variant(2)); },
      [&] { return n & Variant(true); },  [&] { return Variant(1) | n; },     [&] { return n ^ Variant(1); },
      [&] { return -n; },                 [&] { return ~n; },                 [&] { return n + Variant(); },
      [&] { return n << Variant(1); },    [&] { return Variant(1) >> n; },
  };
  for (auto& f : cases) EXPECT_TRUE(VarIsNull(f()));
}

TEST_F(VariantTest, OperatorFailuresRaiseWithTheOriginalTexts) {
  TObject object;
  // Arrays, objects and error values have no arithmetic, so using them raises an invalid operation
  // error instead of a failed conversion. Objects may be tested for equality, but ordering them is
  // invalid.
  struct Case {
    std::function<void()> action;
    const char* message;
  } invalid[] = {
      {[] { (void)(VarArrayOf({1}) + Variant(1)); }, "Invalid variant operation"},
      {[&] { (void)(Variant(&object) + Variant(1)); }, "Invalid variant operation"},
      {[&] { (void)(Variant(&object) < Variant(&object)); }, "Invalid variant operation"},
      {[] { (void)(-VarArrayOf({1})); }, "Invalid variant operation"},
      {[] { (void)(Variant::FromError(1) * Variant(2)); }, "Invalid variant operation"},
  };
  for (const Case& c : invalid) EXPECT_EQ(MessageOf<EVariantInvalidOpError>(c.action), c.message);

  // Text next to a number is first converted to Double, so the failure is reported as a type cast
  // error and not as an invalid operation.
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([] { (void)(Variant("abc") + Variant(4)); }),
            "Could not convert variant of type (String) into type (Double)");
  // Three classes cover division by zero: real division of a non-zero number raises EZeroDivide,
  // zero by zero raises EInvalidOp, and the integer operations div and mod raise EDivByZero.
  EXPECT_EQ(MessageOf<EZeroDivide>([] { (void)(Variant(1) / Variant(0)); }), "Floating point division by zero");
  EXPECT_EQ(MessageOf<EInvalidOp>([] { (void)(Variant(0) / Variant(0.0)); }), "Invalid floating point operation");
  EXPECT_EQ(MessageOf<EZeroDivide>([] { (void)(Variant(Currency::FromInt(1)) / Variant(0)); }),
            "Floating point division by zero");
  EXPECT_EQ(MessageOf<EDivByZero>([] { (void)VarIntDiv(Variant(1), Variant(0)); }), "Division by zero");
  // Empty acts as zero, which makes it a zero divisor here.
  EXPECT_EQ(MessageOf<EDivByZero>([] { (void)(Variant(1) % Variant()); }), "Division by zero");
  // A currency product that does not fit raises, whereas an integer product widens to a larger
  // kind.
  EXPECT_EQ(MessageOf<EVariantOverflowError>(
                [] { (void)(Variant(Currency::FromInt(900000000000000)) * Variant(Currency::FromInt(100))); }),
            "Variant overflow");
}

TEST_F(VariantTest, MultiDimensionalArrays) {
  // Bounds come in pairs of low and high, one pair per dimension: the first runs from 1 to 3 and
  // the second from -1 to 0, which makes six elements. Bounds may be negative.
  Variant grid = VarArrayCreate({1, 3, -1, 0}, varInteger);
  EXPECT_EQ(VarArrayDimCount(grid), 2);
  // Dimensions are numbered from 1, so asking for dimension 0 or 3 of this array is an index
  // error, as checked below.
  EXPECT_EQ(VarArrayLowBound(grid, 1), 1);
  EXPECT_EQ(VarArrayHighBound(grid, 1), 3);
  EXPECT_EQ(VarArrayLowBound(grid, 2), -1);
  EXPECT_EQ(VarArrayHighBound(grid, 2), 0);
  // Fresh elements of a typed array hold the type's zero.
  ExpectVariant(VarArrayGet(grid, {2, -1}), varInteger, Variant(0), "fresh element");
  // Text is stored into an Integer array, so each put must convert it. The six values 9, 10, 19,
  // 20, 29 and 30 all differ, so a mix-up between two index pairs would show.
  for (int i = 1; i <= 3; ++i)
    for (int j = -1; j <= 0; ++j) VarArrayPut(grid, Variant(std::to_string(i * 10 + j)), {i, j});
  for (int i = 1; i <= 3; ++i)
    for (int j = -1; j <= 0; ++j)
      ExpectVariant(VarArrayGet(grid, {i, j}), varInteger, Variant(i * 10 + j), "element converted on put");

  // Giving too few indexes raises the same error as an index outside its bounds.
  struct Case {
    std::function<void()> action;
    const char* message;
  } bad[] = {
      {[&] { VarArrayGet(grid, {0, 0}); }, "Variant or safe array index out of bounds"},
      {[&] { VarArrayGet(grid, {1, 1}); }, "Variant or safe array index out of bounds"},
      {[&] { VarArrayGet(grid, {1}); }, "Variant or safe array index out of bounds"},
      {[&] { VarArrayLowBound(grid, 3); }, "Variant or safe array index out of bounds"},
      {[&] { VarArrayHighBound(grid, 0); }, "Variant or safe array index out of bounds"},
  };
  for (const Case& c : bad) EXPECT_EQ(MessageOf<EVariantBadIndexError>(c.action), c.message);
  // A value that cannot be converted to the element type is refused with the ordinary conversion
  // error.
  EXPECT_EQ(MessageOf<EVariantTypeCastError>([&] { VarArrayPut(grid, Variant("abc"), {1, 0}); }),
            "Could not convert variant of type (String) into type (Integer)");
  EXPECT_EQ(MessageOf<EVariantNotAnArrayError>([] { VarArrayLowBound(Variant(1), 1); }), "Variant is not an array");
  // Indexing a value that is no array raises, but asking for its number of dimensions simply
  // returns 0.
  EXPECT_EQ(MessageOf<EVariantNotAnArrayError>([] { (void)Variant(1)[0]; }), "Variant is not an array");
  EXPECT_EQ(VarArrayDimCount(Variant(1)), 0);
}

TEST_F(VariantTest, ArrayCreationRejectsBadBounds) {
  // A high bound may be at most one below its low bound, which means no elements. That is why {5,
  // 3} is refused while {0, -1} is accepted at the end of the test. The last row would need more
  // than 10^12 elements.
  std::vector<std::pair<std::vector<int>, TVarType>> cases = {
      {{}, varVariant},                  // no dimension
      {{0}, varVariant},                 // a low bound without its high bound
      {{5, 3}, varVariant},              // high below low - 1
      {{0, 1}, varNull},                 // not an element type
      {{0, 1}, varArray | varInteger},   // neither is an array
      {{0, 1 << 20, 0, 1 << 20}, varVariant},  // far beyond any real use
  };
  // Creation runs inside MessageOf, so a row that is accepted returns an empty message and fails.
  for (const auto& c : cases)
    EXPECT_EQ(MessageOf<EVariantArrayCreateError>([&] { VarArrayCreate(c.first, c.second); }),
              "Error creating variant or safe array");
  Variant empty = VarArrayCreate({0, -1}, varVariant);
  EXPECT_EQ(VarArrayHighBound(empty, 1), -1);
}

TEST_F(VariantTest, RedimChangesTheLastDimensionAndKeepsElements) {
  // The first dimension runs from 0 to 1 and the second from 5 to 6. The four elements get
  // different texts so that their positions can be followed.
  Variant a = VarArrayCreate({0, 1, 5, 6}, varVariant);
  VarArrayPut(a, "a", {0, 5});
  VarArrayPut(a, "b", {0, 6});
  VarArrayPut(a, "c", {1, 5});
  VarArrayPut(a, "d", {1, 6});
  // The argument is the new high bound, not a length: the last dimension now runs from 5 to 8.
  // Elements must stay with their index pairs even though each row has grown.
  VarArrayRedim(a, 8);
  EXPECT_EQ(VarArrayHighBound(a, 2), 8);
  EXPECT_EQ(VarArrayHighBound(a, 1), 1);
  EXPECT_EQ(VarArrayGet(a, {0, 5}), Variant("a"));
  EXPECT_EQ(VarArrayGet(a, {0, 6}), Variant("b"));
  EXPECT_EQ(VarArrayGet(a, {1, 5}), Variant("c"));
  EXPECT_EQ(VarArrayGet(a, {1, 6}), Variant("d"));
  // New elements of an array of Variants are Empty, unlike those of an Integer array, which are 0.
  EXPECT_TRUE(VarIsEmpty(VarArrayGet(a, {1, 8})));
  // Shrinking drops the elements beyond the new bound, and reading one of them afterwards is an
  // index error.
  VarArrayRedim(a, 5);
  EXPECT_EQ(VarArrayGet(a, {1, 5}), Variant("c"));
  EXPECT_THROW(VarArrayGet(a, {1, 6}), EVariantBadIndexError);
  VarArrayRedim(a, 4);  // no element left in the last dimension
  EXPECT_EQ(VarArrayHighBound(a, 2), 4);
  // VarArrayOf counts from 0, so a high bound of 0 leaves exactly one element.
  Variant one = VarArrayOf({1, 2, 3});
  VarArrayRedim(one, 0);
  EXPECT_EQ(VarArrayHighBound(one, 1), 0);
  EXPECT_EQ(one[0], Variant(1));
}

TEST_F(VariantTest, ArraysAreValues) {
  // An element can itself be an array, here with two elements at index 2.
  Variant a = VarArrayOf({1, "two", VarArrayOf({3.5, Null()})});
  EXPECT_EQ(VarArrayHighBound(a, 1), 2);
  EXPECT_EQ(a[1], Variant("two"));
  Variant nested = a[2];
  EXPECT_TRUE(VarIsArray(nested));
  EXPECT_TRUE(VarIsNull(nested[1]));

  // Assigning an array gives an independent value: writing to the copy must not show in the
  // source.
  Variant copy = a;
  copy.PutElement(0, "changed");
  EXPECT_EQ(a[0], Variant(1));  // the original array is untouched
  EXPECT_EQ(copy[0], Variant("changed"));
  // An element assigned from its own array.
  copy.PutElement(1, copy[2]);
  EXPECT_TRUE(VarIsArray(copy[1]));
  // The variable is replaced by one of its own elements, so the element must survive the release
  // of the array that held it. The result is the inner array, whose first element is 3.5.
  copy = copy[1];
  EXPECT_EQ(copy[0], Variant(3.5));
}

TEST_F(VariantTest, ObjectReferencesReadNilAfterTheObjectIsFreed) {
  // The test owns the object and deletes it itself; the Variants only refer to it. It is allocated
  // on the heap so that it can be freed while they are still in use.
  auto* object = new TPersistent();
  Variant v = object;
  // A Variant made from a TObjectRef has to equal one made from the plain pointer.
  Variant same = TObjectRef(object);
  EXPECT_EQ(VarType(v), varObject);
  EXPECT_EQ(VarToObject(v), object);
  EXPECT_EQ(v.AsObject(), object);
  EXPECT_TRUE(v == same);
  EXPECT_FALSE(VarIsClear(v));
  EXPECT_EQ(VarCompareValue(v, same), vrEqual);
  TObject other;
  EXPECT_FALSE(v == Variant(&other));
  // Objects have no order, so two different ones are "not equal" and neither less nor greater.
  EXPECT_EQ(VarCompareValue(v, Variant(&other)), vrNotEqual);

  // After this the pointer must not be followed. Both Variants still refer to the object and have
  // to report nil on their own.
  delete object;
  EXPECT_EQ(VarToObject(v), nullptr);
  EXPECT_TRUE(VarIsClear(v));
  // The type code does not change when the object goes away, so code that checks only the type
  // must also be ready for nil.
  EXPECT_EQ(VarType(v), varObject);
  // A freed object is nil: it equals the nil of Empty and the integer 0.
  EXPECT_TRUE(v == Variant());
  EXPECT_TRUE(v == Variant(0));
  // Both the integer 0 and Null read as nil, here without an error even though Null conversion is
  // strict.
  EXPECT_EQ(VarToObject(Variant(0)), nullptr);
  EXPECT_EQ(VarToObject(Null()), nullptr);
  Variant inArray = VarArrayOf({Variant(&other)});
  EXPECT_EQ(VarToObject(inArray[0]), &other);
}

TEST_F(VariantTest, CopiesAndMovesKeepValues) {
  // Lives longer than the Variants that refer to it, since it is declared before them.
  TObject object;
  // Covers kinds with different contents: nothing, plain numbers, text, BCD, an object reference,
  // an array and a time stamp.
  std::vector<Variant> values = {Variant(),  Null(),          Variant(3),      Variant(2.5),
                                 Variant("text"), Variant::FromOleStr("w"), Variant(StrToBcd("1.5")),
                                 Variant(&object), VarArrayOf({1, "x"}), Variant(TSQLTimeStamp{2024, 1, 2, 3, 4, 5, 6})};
  for (const Variant& v : values) {
    Variant copy = v;
    EXPECT_EQ(VarType(copy), VarType(v));
    Variant moved = std::move(copy);
    EXPECT_EQ(VarType(moved), VarType(v));
    EXPECT_TRUE(VarIsEmpty(copy));  // NOLINT: a moved-from Variant is Empty
    // Starts as an Integer so that the assignment has to replace an existing value, in most cases
    // one of another kind.
    Variant assigned = 1;
    assigned = moved;
    EXPECT_EQ(VarType(assigned), VarType(v));
    // Comparing arrays raises, so for arrays, and likewise for objects, only the type code is
    // checked.
    if (!VarIsArray(v) && !VarIsObject(v)) {
      EXPECT_TRUE(VarSameValue(assigned, v));
    }
    // Going through a reference puts the same variable on both sides of the assignment, which must
    // not clear the value before it is read.
    const Variant& same = assigned;
    assigned = same;  // self-assignment keeps the value
    EXPECT_EQ(VarType(assigned), VarType(v));
    assigned.Clear();
    EXPECT_TRUE(VarIsEmpty(assigned));
  }
}

TEST_F(VariantTest, BcdValues) {
  // The normal form has no exponent, no plus sign, no trailing zeros and no negative zero, and has
  // a digit before the separator: "1.5e-3" becomes "0.0015" and "+.5" becomes "0.5". The value
  // column checks the conversion to Double separately.
  struct Case {
    const char* text;
    const char* normal;
    double value;
  } cases[] = {
      {"0", "0", 0},          {"-0.000", "0", 0},        {"12.500", "12.5", 12.5},
      {" -3 ", "-3", -3},     {"1E3", "1000", 1000},     {"1.5e-3", "0.0015", 0.0015},
      {"+.5", "0.5", 0.5},    {"123456789012345678901234567890", "123456789012345678901234567890", 1.2345678901234568e29},
  };
  for (const Case& c : cases) {
    TBcd b = StrToBcd(c.text);
    EXPECT_EQ(BcdToStr(b), c.normal) << c.text;
    EXPECT_DOUBLE_EQ(BcdToDouble(b), c.value) << c.text;
  }
  // The message quotes the text that was refused, even when it is empty. An exponent without
  // digits, a second separator, a double sign and a far too large exponent are all refused.
  for (const char* bad : {"", "abc", "1.2.3", "1e", "--1", "1e99999"})
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToBcd(bad); }), String("'") + bad + "' is not a valid BCD value");

  // A quotient has 64 digits in all, counting the zero before the separator, which leaves 63
  // decimals. The last one is rounded, so 2/3 ends in 7, and with 40 digits before the separator
  // 24 decimals remain.
  EXPECT_EQ(BcdToStr(BcdDivide(StrToBcd("1"), StrToBcd("3"))), "0." + String(63, '3'));
  EXPECT_EQ(BcdToStr(BcdDivide(StrToBcd("2"), StrToBcd("3"))), "0." + String(62, '6') + "7");
  EXPECT_EQ(BcdToStr(BcdDivide(StrToBcd("1e40"), StrToBcd("3"))), String(40, '3') + "." + String(24, '3'));
  EXPECT_EQ(BcdToStr(BcdDivide(StrToBcd("-1"), StrToBcd("8"))), "-0.125");
  EXPECT_EQ(BcdToStr(BcdSubtract(StrToBcd("1"), StrToBcd("1.01"))), "-0.01");
  EXPECT_EQ(BcdToStr(BcdMultiply(StrToBcd("-1.5"), StrToBcd("-0.2"))), "0.3");
  // The result is the short decimal 0.1, not the long binary expansion of the Double.
  EXPECT_EQ(BcdToStr(DoubleToBcd(0.1)), "0.1");
  // The smallest Int64 has no positive counterpart in Int64, so its sign cannot simply be dropped
  // before the digits are taken.
  EXPECT_EQ(BcdToStr(IntegerToBcd(std::numeric_limits<Int64>::min())), "-9223372036854775808");
  Currency c;
  // 1.23455 is 12345.5 ten-thousandths and goes to the even 12346; 1.23445 is 12344.5 and goes to
  // 12344. ASSERT is used because c is read on the next line.
  ASSERT_TRUE(BCDToCurr(StrToBcd("1.23455"), c));
  EXPECT_EQ(c.Value, 12346);  // halves to even
  ASSERT_TRUE(BCDToCurr(StrToBcd("1.23445"), c));
  EXPECT_EQ(c.Value, 12344);
  // A value too large for Currency is reported by returning false, not by an exception, so callers
  // have to check the result.
  EXPECT_FALSE(BCDToCurr(StrToBcd("1e30"), c));
  EXPECT_EQ(BcdToStr(CurrToBcd(Currency::FromScaled(-15))), "-0.0015");
  Int64 whole;
  // This conversion cuts the fraction off, while a Variant holding a BCD value rounds: 12.75 gave
  // 13 in the number conversions above.
  ASSERT_TRUE(BcdToInt64(StrToBcd("-12.9"), whole));
  EXPECT_EQ(whole, -12);
  EXPECT_EQ(MessageOf<EZeroDivide>([] { BcdDivide(StrToBcd("1"), StrToBcd("0.00")); }),
            "Floating point division by zero");

  // The setting applies to BCD text as well, both when reading and when writing.
  FormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(BcdToStr(StrToBcd("1,25")), "1,25");
  EXPECT_EQ(VarToStr(Variant(StrToBcd("1,25"))), "1,25");
}

TEST_F(VariantTest, BcdRecordsAreTheOriginalLayout) {
  // The record is two bytes of header and 32 bytes of digits, packed two to a byte, which gives
  // the limit of 64 digits. Both conditions must hold for records to be copied as raw bytes.
  static_assert(sizeof(TBcd) == 34 && std::is_trivially_copyable_v<TBcd>);
  TBcd b = StrToBcd("-12.5");
  // -12.5 has the digits 1, 2 and 5. They fill the bytes from the upper half, giving 0x12 and
  // 0x50. 0x81 combines the sign bit 0x80 with one decimal place.
  EXPECT_EQ(b.Precision, 3);
  EXPECT_EQ(b.SignSpecialPlaces, 0x81);
  EXPECT_EQ(b.Fraction[0], 0x12);
  EXPECT_EQ(b.Fraction[1], 0x50);
  TBcd small = StrToBcd("0.0015");
  // The zeros after the separator are stored as digits, so 0.0015 takes four digits, 0, 0, 1 and
  // 5, with four decimal places.
  EXPECT_EQ(small.Precision, 4);
  EXPECT_EQ(small.SignSpecialPlaces, 4);
  EXPECT_EQ(small.Fraction[0], 0x00);
  EXPECT_EQ(small.Fraction[1], 0x15);
  TBcd zero = StrToBcd("-0.00");
  // Zero is stored as one digit without places or sign, so "-0.00" leaves no trace of its minus.
  EXPECT_EQ(zero.Precision, 1);
  EXPECT_EQ(zero.SignSpecialPlaces, 0);
  EXPECT_TRUE(BcdIsZero(zero));

  // Records written elsewhere need not be normalised: 01.50 is 1.5.
  TBcd loose;
  // The four digits 0, 1, 5, 0 with two places read as 01.50. Printing and comparing must go by
  // value, so a record that is not in normal form still equals 1.5.
  loose.Precision = 4;
  loose.SignSpecialPlaces = 2;
  loose.Fraction[0] = 0x01;
  loose.Fraction[1] = 0x50;
  EXPECT_EQ(BcdToStr(loose), "1.5");
  EXPECT_TRUE(loose == StrToBcd("1.5"));
  EXPECT_TRUE(Variant(loose) == Variant(1.5));
  // 0xA0 holds 10 in its upper half, which is no decimal digit, so reading the record raises
  // instead of printing a wrong number.
  TBcd bad;
  bad.Precision = 1;
  bad.Fraction[0] = 0xA0;
  EXPECT_EQ(MessageOf<EBcdException>([&] { BcdToStr(bad); }), "Invalid BCD value");
  bad.Precision = 65;
  EXPECT_EQ(MessageOf<EBcdException>([&] { BcdToDouble(bad); }), "Invalid BCD value");

  // 64 digits in all: the integer part must fit, fractional digits are rounded off.
  String sixtyFour(64, '9');
  // 64 nines fit exactly. One more integer digit cannot be dropped without changing the size of
  // the number, so the longer text is refused as invalid.
  EXPECT_EQ(BcdToStr(StrToBcd(sixtyFour)), sixtyFour);
  EXPECT_EQ(MessageOf<EConvertError>([&] { StrToBcd(sixtyFour + "9"); }), "'" + sixtyFour + "9' is not a valid BCD value");
  // 60 integer digits leave room for four decimals, so .123456 is rounded to .1235.
  EXPECT_EQ(BcdToStr(StrToBcd(String(60, '1') + ".123456")), String(60, '1') + ".1235");
  // The product would have 70 digits, and the sum below 65; neither integer part fits, so both
  // raise an overflow.
  EXPECT_EQ(MessageOf<EBcdOverflowException>([&] { BcdMultiply(StrToBcd(String(40, '9')), StrToBcd(String(30, '9'))); }),
            "BCD overflow");
  EXPECT_EQ(MessageOf<EBcdOverflowException>([&] { BcdAdd(StrToBcd(sixtyFour), StrToBcd("1")); }), "BCD overflow");
}

TEST_F(VariantTest, SqlTimeStamps) {
  // The last field is in milliseconds, as the 250 passed to EncodeTime below shows.
  TSQLTimeStamp stamp{2024, 3, 5, 13, 4, 5, 250};
  TDateTime expected = EncodeDate(2024, 3, 5) + EncodeTime(13, 4, 5, 250);
  EXPECT_DOUBLE_EQ(SQLTimeStampToDateTime(stamp), expected);
  // Going through the day fraction and back must return all fields unchanged, including the
  // milliseconds.
  EXPECT_EQ(DateTimeToSQLTimeStamp(expected), stamp);
  // A default stamp stands for no date and converts to 0 instead of raising, whereas 30 February
  // is refused by the date encoding.
  EXPECT_EQ(SQLTimeStampToDateTime(TSQLTimeStamp()), 0);
  EXPECT_EQ(MessageOf<EConvertError>([] { SQLTimeStampToDateTime(TSQLTimeStamp{2024, 2, 30, 0, 0, 0, 0}); }),
            "Invalid argument to date encode");

  Variant v = VarSQLTimeStampCreate(stamp);
  EXPECT_EQ(VarType(v), VarSQLTimeStamp());
  EXPECT_TRUE(VarIsSQLTimeStamp(v));
  EXPECT_DOUBLE_EQ(VarToDateTime(v), expected);
  EXPECT_EQ(VarToSQLTimeStamp(VarFromDateTime(expected)), stamp);
  // Arithmetic on a time stamp gives a Date, not another time stamp.
  ExpectVariant(v + Variant(1), varDate, VarFromDateTime(expected + 1), "time stamp + number");
  EXPECT_TRUE(VarIsFMTBcd(VarFMTBcdCreate(StrToBcd("1"))));
  EXPECT_EQ(VarType(VarFMTBcdCreate(StrToBcd("1"))), VarFMTBcd());
  EXPECT_EQ(BcdToStr(VarToBcd(Variant(Currency::FromDouble(2.5)))), "2.5");
}

}  // namespace
