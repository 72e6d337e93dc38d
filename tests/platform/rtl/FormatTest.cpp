/*
 * Pins down how numbers become text and text becomes numbers: integers, floats, four-decimal
 * currency, picture formats, rounding and the Format function. Cases sit in tables that a loop
 * runs through, printing the input or its index on failure in many of them, so a new rule usually
 * means a new row. Reading is tested through variants that raise, return false or return a
 * default, and they are expected to refuse the same texts. Calls without a settings argument
 * expect a point for decimals, a comma for thousands and ￥ for money, so the program-wide settings
 * must still hold those values when these tests run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/platform/rtl/ExpectMessage.h"

namespace {

TEST(Integers, IntToStrAndBack) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-42), "-42");
  // The lowest Int64 has no positive counterpart, so writing a minus and then negating the value
  // would overflow here.
  EXPECT_EQ(IntToStr(std::numeric_limits<Int64>::min()), "-9223372036854775808");
  struct Case {
    const char* text;
    int value;
  };
  // Leading blanks, a plus sign and the prefixes $, 0x and x are accepted, and a minus may stand
  // before a prefix. Hexadecimal digits may fill all 32 bits and are then taken as a bit pattern,
  // so $FFFFFFFF gives -1, while the same magnitude in decimal would be out of range.
  const Case cases[] = {{"0", 0},           {"123", 123},           {"-123", -123},          {"+7", 7},
                        {"  42", 42},       {"$FF", 255},           {"0x1f", 31},            {"x10", 16},
                        {"-$10", -16},      {"$FFFFFFFF", -1},      {"2147483647", 2147483647},
                        {"-2147483648", std::numeric_limits<int>::min()}, {"007", 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    int v = 0;
    EXPECT_TRUE(TryStrToInt(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value);
  }
}

TEST(Integers, BadTextRaisesTheOriginalMessage) {
  // The limits lie one step past what is accepted: 2147483648 and -2147483649 leave the int range,
  // and $100000000 needs a 33rd bit. Blanks are skipped in front but not behind, so "42 " fails
  // where "  42" passes. A prefix without digits is no number either.
  for (const char* bad : {"", " ", "12a", "1 2", "42 ", "--1", "$", "0x", "2147483648", "-2147483649",
                          "$100000000", "1.5", "一"}) {
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToInt(bad); }), "'" + String(bad) + "' is not a valid integer value");
    // The start value 99 differs from 0, so a version that clears its output before failing would
    // be caught.
    int v = 99;
    EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
    EXPECT_EQ(v, 99) << "a failed try leaves the value alone";
    EXPECT_EQ(StrToIntDef(bad, -5), -5) << bad;
  }
}

// The 64-bit readers follow the same rules at wider limits. 4294967296 is 2^32 and would come out
// as 0 if it passed through 32 bits on the way, and sixteen F digits fill the whole pattern and
// give -1.
TEST(Integers, Int64Range) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<Int64>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<Int64>::min());
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
  EXPECT_EQ(StrToInt64Def("9223372036854775808", 3), 3);
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToInt64("x"); }), "'x' is not a valid integer value");
}

// What a person types as a whole number is read in decimal only: a currency sign or an x
// is no hexadecimal prefix there.
TEST(Integers, TypedWholeNumbersAreDecimalOnly) {
  struct Case {
    const char* text;
    bool ok;
    Int64 value;
  };
  const Case cases[] = {{"3280", true, 3280},  {"  42", true, 42},      {"-7", true, -7},   {"+7", true, 7},
                        {"007", true, 7},      {"$3280", false, 0},     {"$FF", false, 0},  {"x10", false, 0},
                        {"0x10", false, 0},    {"-$10", false, 0},      {"12a", false, 0},  {"", false, 0},
                        {"42 ", false, 0},     {"1.5", false, 0},       {"--1", false, 0}};
  // Both widths run on the same rows. The value -99 occurs in no row, so finding it afterwards
  // proves that a refused text left the variable untouched.
  for (const Case& c : cases) {
    int v = -99;
    EXPECT_EQ(TryDecimalStrToInt(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : -99) << c.text;
    Int64 w = -99;
    EXPECT_EQ(TryDecimalStrToInt64(c.text, w), c.ok) << c.text;
    EXPECT_EQ(w, c.ok ? c.value : -99) << c.text;
  }
  // The same text, 2147483648, must fail for int and pass for Int64, so the narrow reader has to
  // check the range and not just cut the wide result down.
  int v = 0;
  EXPECT_TRUE(TryDecimalStrToInt("-2147483648", v));
  EXPECT_EQ(v, std::numeric_limits<int>::min());
  EXPECT_FALSE(TryDecimalStrToInt("2147483648", v));
  Int64 w = 0;
  EXPECT_TRUE(TryDecimalStrToInt64("2147483648", w));
  EXPECT_EQ(w, 2147483648LL);
  EXPECT_FALSE(TryDecimalStrToInt64("9223372036854775808", w));
}

TEST(Floats, StrToFloatAccepts) {
  struct Case {
    const char* text;
    double value;
  };
  // Unlike the integer readers, this one allows blanks on both sides, and digits may be absent on
  // one side of the point. Too small a value is no error: 1e-400 quietly becomes 0, while 1e400 is
  // refused in the next test.
  const Case cases[] = {{"0", 0},          {"1.5", 1.5},      {"-1.5", -1.5},    {" 12.25 ", 12.25},
                        {".5", 0.5},       {"5.", 5},         {"+3", 3},         {"1E3", 1000},
                        {"1.5e-3", 0.0015}, {"2E+2", 200},    {"1e-400", 0},     {"0.1", 0.1},
                        {"123456789012345678901234567890", 1.2345678901234568e29}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;
}

TEST(Floats, StrToFloatRejects) {
  // INF and NAN are refused although FloatToStr writes them, so those texts do not read back. The
  // C function strtod would accept them and 0x10 too, so handing the text straight to it would
  // break these cases. A thousands separator is not skipped: "1,5" is an error, not 15.
  for (const char* bad : {"", " ", ".", "-", "1,5", "1.5.2", "1e", "1e+", "e5", "abc", "1e400", "INF", "NAN",
                          "1 2", "0x10"}) {
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToFloat(bad); }), "'" + String(bad) + "' is not a valid floating point value");
    double v = 7;
    EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
    EXPECT_EQ(v, 7);
  }
}

TEST(Floats, DecimalSeparatorOfTheSettings) {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  EXPECT_DOUBLE_EQ(StrToFloat("1,25", fs), 1.25);
  EXPECT_THROW(StrToFloat("1.25", fs), EConvertError);
  EXPECT_EQ(FloatToStr(1.25, fs), "1,25");
  EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 2, fs), "1.234,50");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, fs), "1.234,50");
  // Value counts ten-thousandths, so 12,5 is stored as 125000.
  EXPECT_EQ(StrToCurr("12,5", fs).Value, 125000);
  // With a comma as decimal separator the point in "12.5" makes the text invalid, and the default
  // of 1 comes back as 10000 ten-thousandths.
  EXPECT_EQ(StrToCurrDef("12.5", Currency::FromInt(1), fs).Value, 10000);
  EXPECT_EQ(CurrToStr(Currency::FromScaled(125000), fs), "12,5");
  // In the picture, the comma and the point keep their fixed meaning whatever the settings are;
  // the settings decide just the characters written out, here "1.234,00".
  EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromInt(1234), fs), "1.234,00");
}

TEST(Floats, FloatToStrGeneralForm) {
  struct Case {
    double value;
    const char* text;
  };
  // Up to 15 significant digits are written and trailing zeros dropped, so 0.1 + 0.2 shows as 0.3.
  // Exponent form starts at 1E15 and below 0.0001. The choice follows the rounding:
  // 999999999999999.9 has 15 integer digits, but rounds up to a 16-digit number and so becomes
  // 1E15.
  const Case cases[] = {
      {0, "0"},
      {1, "1"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {1.5e-7, "1.5E-7"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {-123.456, "-123.456"},
      {1234567.125, "1234567.125"},
      // Values written with a few decimals, and their neighbours that need all the digits
      {718.11, "718.11"},
      {-64.25, "-64.25"},
      {0.000001, "1E-6"},
      {123456789012345.6, "123456789012346"},
      {999999999999999.9, "1E15"},
      {5e-324, "4.94065645841247E-324"},  // the smallest subnormal
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {-0.0, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

TEST(Floats, FloatToStrFFormats) {
  struct Case {
    double value;
    TFloatFormat format;
    int precision, digits;
    const char* text;
  };
  // For ffGeneral and ffExponent, the last number is the least count of exponent digits; for the
  // other forms it is the count of decimals. Precision limits the significant digits: with 4,
  // 1234.5678 becomes 1235 and its two decimals are filled with zeros. The value must be rounded
  // once, at the coarser of the two limits: taking 2.675 to 15 digits first would give
  // 2.67500000000000 and then 2.68, not the expected 2.67.
  const Case cases[] = {
      {1234.5678, ffGeneral, 6, 0, "1234.57"},
      {1234.5678, ffGeneral, 3, 0, "1.23E3"},
      {1234.5678, ffGeneral, 3, 2, "1.23E03"},
      {1234.5678, ffExponent, 4, 2, "1.235E+03"},
      {0.00012, ffExponent, 3, 0, "1.20E-4"},
      {0, ffExponent, 3, 3, "0.00E+000"},
      {1234.5678, ffFixed, 15, 2, "1234.57"},
      {1234.5678, ffFixed, 4, 2, "1235.00"},
      {0.125, ffFixed, 15, 2, "0.13"},  // halves away from zero
      {-0.125, ffFixed, 15, 2, "-0.13"},
      {2.675, ffFixed, 15, 2, "2.67"},  // 2.675 is 2.67499999... in binary
      {1.005, ffFixed, 15, 2, "1.00"},  // 1.00499999...
      {2.5, ffFixed, 15, 0, "3"},
      {718.11, ffGeneral, 4, 0, "718.1"},
      {-0.001, ffFixed, 15, 2, "0.00"},  // rounds to zero: no minus
      {5, ffFixed, 15, 0, "5"},
      {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
      {-1234.5, ffNumber, 15, 0, "-1,235"},
      {999.999, ffNumber, 15, 2, "1,000.00"},
      {123.0, ffNumber, 15, 2, "123.00"},
      {1e20, ffFixed, 15, 2, "1E20"},  // more integer digits than the precision
      {1234.5, ffCurrency, 15, 2, "￥1,234.50"},  // the yuan sign of a Chinese desktop
      {-1234.5, ffCurrency, 15, 2, "￥-1,234.50"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text)
        << c.value << " format " << c.format << " " << c.precision << "," << c.digits;
}

TEST(Floats, CurrencyFormsOfTheSettings) {
  TFormatSettings fs;
  fs.CurrencyString = "¥";
  // The position in this array is the CurrencyFormat value, and the same holds for the negative
  // forms and NegCurrFormat below, so the order of the entries is part of the test.
  const char* positive[] = {"¥1.50", "1.50¥", "¥ 1.50", "1.50 ¥"};
  for (int f = 0; f < 4; ++f) {
    fs.CurrencyFormat = static_cast<Byte>(f);
    EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2, fs), positive[f]) << f;
  }
  // The sixteen negative forms have their own setting and do not depend on CurrencyFormat, which
  // still holds 3 from the loop above. Parentheses replace the minus in forms 0, 4, 14 and 15.
  const char* negative[] = {"(¥1.50)", "-¥1.50", "¥-1.50", "¥1.50-", "(1.50¥)", "-1.50¥", "1.50-¥", "1.50¥-",
                            "-1.50 ¥", "-¥ 1.50", "1.50 ¥-", "¥ 1.50-", "¥ -1.50", "1.50- ¥", "(¥ 1.50)", "(1.50 ¥)"};
  for (int f = 0; f < 16; ++f) {
    fs.NegCurrFormat = static_cast<Byte>(f);
    EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2, fs), negative[f]) << f;
  }
}

TEST(FormatFloat, Pictures) {
  struct Case {
    const char* picture;
    double value;
    const char* text;
  };
  // A 0 forces a digit and a # shows one only where needed, so zero under "#.##" leaves nothing,
  // not even the point. A comma anywhere among the placeholders turns grouping on. Later points
  // are dropped but their placeholders still count: "#.##0.00" has five decimals. In an exponent,
  // E+ writes the sign in both directions, E- writes just a minus, and the zeros give the least
  // number of digits. An empty picture, or a value as large as 1e20, falls back to the general
  // form.
  const Case cases[] = {
      {"0.00", 3.14159, "3.14"},
      {"0.00", 0, "0.00"},
      {"#.##", 0, ""},
      {"#.##", 1, "1"},
      {"#.##", 1.5, "1.5"},
      {"0.##", 0.126, "0.13"},
      {"00000", 42, "00042"},
      {"#,##0", 1234567, "1,234,567"},
      {"#,##0.00", 1234.5, "1,234.50"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0.00", 0.5, "0.50"},
      {",0", 1234, "1,234"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", 123456, "123456"},  // more digits than placeholders
      {"000-000", 123456, "123-456"},
      {"0.00", -0.001, "0.00"},  // rounds to zero: no minus
      {"\"¥\"#,##0.00", 88.8, "¥88.80"},
      {"'Total: '0", 5, "Total: 5"},
      {"0.00元", 12.5, "12.50元"},
      {"#.##0.00", 1234.5, "1234.50000"},  // only the first point separates the decimals
      {"0.0.0", 2.25, "2.25"},
      {"0%", 50, "50%"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.00E+00", 0.00012345, "1.23E-04"},
      {"0.0E-0", 12345, "1.2E4"},
      {"0.0e-000", 0.5, "5.0e-001"},
      {"00.0E+0", 12345, "12.3E+3"},
      {"", 1.5, "1.5"},
      {"0.00", 1e20, "1E20"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.picture, c.value), c.text) << c.picture << " " << c.value;
}

TEST(FormatFloat, Sections) {
  struct Case {
    const char* picture;
    double value;
    const char* text;
  };
  // Sections stand for positive, negative and zero values. A negative section gets the magnitude
  // without a minus, so "(0.00)" turns -5 into (5.00); when the first section has to serve
  // instead, the minus is added. Rounding comes before the final choice: -0.001 under
  // "0.00;(0.00)" is 0.00, not (0.00).
  const Case cases[] = {
      {"SUM=0.00;SUM=-0.00", 12.345, "SUM=12.35"},
      {"SUM=0.00;SUM=-0.00", -12.345, "SUM=-12.35"},
      {"SUM=0.00;SUM=-0.00", 0, "SUM=0.00"},
      {"0.00;(0.00)", -5, "(5.00)"},
      {"0.00;(0.00);零", 0, "零"},
      {"0.00;(0.00);零", 0.001, "零"},  // rounds to zero: the zero section
      {"0.00;(0.00);零", -0.001, "零"},
      {"0.00;(0.00)", -0.001, "0.00"},
      {"0.00;;零", -5, "-5.00"},  // an empty negative section uses the first
      {"0.0;-0.0;\"nil\";ignored", 0, "nil"},
      {"'a;b'0;x", 3, "a;b3"},  // quoted ";" does not split
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.picture, c.value), c.text) << c.picture << " " << c.value;
}

// Infinity and NaN have no digits to place, so the picture is bypassed.
TEST(FormatFloat, SpecialValues) {
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
}

TEST(Currency, TextForms) {
  EXPECT_EQ(CurrToStr(Currency::FromScaled(125000)), "12.5");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(-1)), "-0.0001");
  EXPECT_EQ(CurrToStr(Currency()), "0");
  // The extreme amounts have 19 digits, more than a double can hold, so the text has to come from
  // the scaled integer itself. The minimum also cannot be negated within Int64.
  EXPECT_EQ(CurrToStr(Currency::FromScaled(std::numeric_limits<Int64>::max())), "922337203685477.5807");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(std::numeric_limits<Int64>::min())), "-922337203685477.5808");
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(12345678), ffNumber, 2), "1,234.57");
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(12345678), ffCurrency, 2), "￥1,234.57");
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(-12345), ffFixed, 2), "-1.23");
  EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromScaled(123456789)), "12,345.68");
  EXPECT_EQ(FormatCurr("0.00;(0.00);-", Currency::FromScaled(-15000)), "(1.50)");
  EXPECT_EQ(FormatCurr("0.00;(0.00);-", Currency()), "-");
  // Exact: 0.125 as currency is exactly representable and rounds up.
  EXPECT_EQ(FormatCurr("0.00", Currency::FromScaled(1250)), "0.13");
}

TEST(Currency, StrToCurrIsExact) {
  struct Case {
    const char* text;
    Int64 scaled;
  };
  // Digits past the fourth decimal round to the nearest unit, and exact halves go to the even one:
  // 1.23455 is 12345.5 units and gives 12346, while 1.23445 is 12344.5 and gives 12344. One more
  // digit breaks the tie, so 1.234451 gives 12345. Formatting differs: there, 0.125 with two
  // decimals goes up to 0.13.
  const Case cases[] = {{"0", 0},           {"12.5", 125000},        {"-0.0001", -1},   {"1.23456", 12346},
                        {"1.23455", 12346}, {"1.23445", 12344},      {"1.234451", 12345}, {"1e2", 1000000},
                        {"1.00005", 10000}, {"1.00015", 10002},
                        {"1.000050000000000000000000000000000000000000001", 10001},  // a far tail still counts
                        {" 3 ", 30000},     {"922337203685477.5807", std::numeric_limits<Int64>::max()},
                        {"-922337203685477.5808", std::numeric_limits<Int64>::min()}};
  for (const Case& c : cases) EXPECT_EQ(StrToCurr(c.text).Value, c.scaled) << c.text;
  // 922337203685477.5808 is one unit above the largest amount, and it raises the same message as
  // text that is no number.
  for (const char* bad : {"", "abc", "922337203685477.5808", "1e20", "1,5"})
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToCurr(bad); }), "'" + String(bad) + "' is not a valid floating point value");
}

TEST(Rounding, BankersRoundAndMulDiv) {
  struct RoundCase {
    double value;
    Int64 rounded;
  };
  // Halves go to the even neighbour, so 0.5 gives 0 and 2.5 gives 2, unlike FormatFloat, which
  // writes 2.5 as 3 under "0".
  const RoundCase rounds[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}};
  for (const RoundCase& c : rounds) EXPECT_EQ(Round(c.value), c.rounded) << c.value;
  // A value outside Int64, or NaN, must raise before it is cast, because C++ leaves such a cast
  // undefined.
  EXPECT_THROW(Round(1e300), EInvalidOp);
  EXPECT_THROW(Round(std::nan("")), EInvalidOp);
  EXPECT_EQ(Trunc(-2.7), -2);

  struct MulDivCase {
    int a, b, c, r;
  };
  // MulDiv rounds halves away from zero, with the sign taken from all three numbers. The product
  // needs 64 bits: 2000000000 squared is 4e18, yet dividing by 2000000000 brings it back into
  // range. A zero divisor or a quotient too large for int gives -1, which a caller cannot tell
  // from a true result of -1.
  const MulDivCase muldivs[] = {{10, 3, 4, 8},  // 7.5 -> 8
                                {-10, 3, 4, -8},
                                {10, 3, -4, -8},
                                {7, 1, 3, 2},
                                {8, 1, 3, 3},
                                {5, 5, 0, -1},
                                {2000000000, 2000000000, 1, -1},  // does not fit
                                {2000000000, 2000000000, 2000000000, 2000000000}};
  for (const MulDivCase& c : muldivs) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Format, Specifiers) {
  // Exists just to have an address for %p; the address varies between runs, so only the length of
  // its text is compared.
  int x = 0;
  struct Case {
    String result;
    const char* expected;
  };
  // Width pads with blanks even when written as 05; leading zeros come from the precision, as in
  // %.5d. For %u and %x the argument's own size counts: -1 gives eight F digits as int and sixteen
  // as Int64. An index moves the reading position, so in "%1:s %0:s %s" the last %s continues
  // after argument 0 and takes "b". A * takes its number from the list before the value. In
  // "%.3s", 京 would need columns 3 and 4, so it is left out whole.
  const Case cases[] = {
      {Format("%5.2f|%-4d|%s", {3.14159, 42, "ok"}), " 3.14|42  |ok"},
      {Format("%d", {-42}), "-42"},
      {Format("%.5d", {-42}), "-00042"},
      {Format("%5d|%-5d|%05d", {7, 7, 7}), "    7|7    |    7"},
      {Format("%d", {Int64{1} << 40}), "1099511627776"},
      {Format("%u", {-1}), "4294967295"},
      {Format("%u", {42u}), "42"},
      {Format("%x|%X|%.4x", {255, 255, 10}), "FF|FF|000A"},
      {Format("%x", {-1}), "FFFFFFFF"},
      {Format("%x", {Int64{-1}}), "FFFFFFFFFFFFFFFF"},
      {Format("%e", {1.0}), "1.00000000000000E+000"},
      {Format("%.3e", {-12345.678}), "-1.23E+004"},
      {Format("%f|%.0f|%.3f", {2.5, 2.5, -0.0005}), "2.50|3|-0.001"},
      {Format("%g|%g|%.3g", {1.5, 1e20, 1234.5}), "1.5|1E020|1.23E003"},
      {Format("%n", {1234567.891}), "1,234,567.89"},
      {Format("%.0n", {1234567.891}), "1,234,568"},
      {Format("%m", {-1234.5}), "￥-1,234.50"},
      {Format("%.1m", {Currency::FromScaled(15000)}), "￥1.5"},
      {Format("%f", {Currency::FromScaled(12345)}), "1.23"},
      {Format("%s|%s|%s", {String("abc"), 'c', "lit"}), "abc|c|lit"},
      // Text width and precision are columns: a Chinese character takes two.
      {Format("%.2s|%5s|%-5s|", {"北京上海", "北京", "ab"}), "北| 北京|ab   |"},
      {Format("%.3s|%-6s|%.0s|%.9s", {"北京", "a北", "x", "ab"}), "北|a北   ||ab"},
      {Format("%%|100%%", {}), "%|100%"},
      {Format("%1:s %0:s %s", {"a", "b"}), "b a b"},
      {Format("%*d|%-*d|%.*f", {4, 1, 3, 2, 1, 1.25}), "   1|2  |1.3"},
      {Format("%*.*f", {8, 3, 3.14159}), "   3.142"},
      {Format("%*d|%.*f|%.f", {-3, 1, -1, 2.5, 2.5}), "1|2.50|3"},  // negative "*": none
      {Format("%*s|%d|%x", {std::size_t{3}, "a", Word{65535}, Byte{255}}), "  a|65535|FF"},
      {Format("%0:d-%0:d", {5}), "5-5"},
      {Format("%p", {static_cast<const void*>(&x)}).size() == 16 ? String("16") : String("?"), "16"},
      {Format("%p", {nullptr}), "0000000000000000"},
      {Format("%S %D %F", {"up", 1, 1.0}), "up 1 1.00"},
      {Format("编号%d：%s", {7, "北京"}), "编号7：北京"},
      {Format("no specifiers", {1, 2}), "no specifiers"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(Format, MismatchesRaise) {
  struct Case {
    const char* format;
    std::vector<TVarRec> args;
  };
  // Arguments are not converted to suit the specifier: an int for %f, a bool for %s or a character
  // for %d is an error. A format that ends inside a specifier is invalid too, and so is a huge
  // width, whether written out or passed through *.
  const Case invalid[] = {
      {"%d", {"text"}}, {"%d", {1.5}},    {"%s", {1}},       {"%s", {true}}, {"%f", {1}},    {"%x", {2.0}},
      {"%p", {1}},      {"%y", {1}},      {"abc%", {1}},     {"%5", {1}},     {"%*d", {"w", 1}}, {"%d", {'c'}},
      {"%.", {1}},      {"%m", {"1"}},      {"%99999999d", {1}}, {"%*d", {1 << 30, 1}},
  };
  for (const Case& c : invalid)
    EXPECT_EQ(MessageOf<EConvertError>([&] { Format(c.format, c.args); }),
              "Format '" + String(c.format) + "' invalid or incompatible with argument")
        << c.format;
  // Running out of arguments has its own message. Indexes count from 0, so %2:d needs three
  // arguments, and in "%*d" the star uses up the single one, leaving nothing for the d. Surplus
  // arguments are no error, as the last row of the previous test shows.
  const Case missing[] = {{"%d %d", {1}}, {"%s", {}}, {"%2:d", {1, 2}}, {"%*d", {1}}, {"%.*f", {2}}};
  for (const Case& c : missing)
    EXPECT_EQ(MessageOf<EConvertError>([&] { Format(c.format, c.args); }), "No argument for format '" + String(c.format) + "'")
        << c.format;
}

TEST(Format, RunTimeArgumentListsKeepTheirText) {
  std::vector<TVarRec> args;
  for (int i = 0; i < 3; ++i) args.emplace_back(IntToStr(i * 11));  // temporaries kept by the records
  std::vector<TVarRec> copy = args;                                  // and by their copies
  // Destroys the original records before the copies are read. If a copy merely pointed at its
  // source's text, the Format call below would read freed memory.
  args.clear();
  EXPECT_EQ(Format("%s,%s,%s", copy), "0,11,22");
}

TEST(Format, SettingsOverload) {
  TFormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = ' ';
  EXPECT_EQ(Format("%.2f|%n", {1.5, 1234.5}, fs), "1,50|1 234,50");
  // Passing settings affects that one call: without them, the decimal point is back.
  EXPECT_EQ(Format("%.2f", {1.5}), "1.50");
}

}  // namespace
