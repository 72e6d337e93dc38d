// The standard function library answers with the run-time library's results.
#include <gtest/gtest.h>

#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "script/fs_itools.h"
#include "ScriptTestHelpers.h"

namespace {
// The kind of Expected matters as much as its value: 2 is an integer Variant and 2.0 a floating
// one. A new row has to be written in the kind the function returns, as with Round(2.5) giving 2
// but Int(2.7) giving 2.0.
struct TLibCase {
  const char* Expression;
  Variant Expected;
};

// FormatSettings is a global that the date and number functions read. The fixture pins the fields
// its expected texts depend on, then puts the whole record back so that tests running later in the
// same process see it unchanged.
class LibraryFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // The copy must come before the first assignment, or TearDown would restore the pinned values
    // instead of the earlier ones.
    FSaved = FormatSettings;
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.DateSeparator = '-';
    FormatSettings.DecimalSeparator = '.';
  }
  // Google Test also runs this after a fatal ASSERT has left the test body, so the settings come
  // back on that path too.
  void TearDown() override { FormatSettings = FSaved; }
  TFormatSettings FSaved;
};
}  // namespace

TEST_F(LibraryFixture, FunctionsGiveTheirResults) {
  // Many rows sit on an edge. Round takes a half to the even neighbour, so 2.5 gives 2 and 3.5
  // gives 4. The year 1900 divides by 100 but not by 400, so its February has 28 days. Copy and
  // Length count characters, not bytes, in Chinese text, and Length(123) measures the number's
  // text.
  const TLibCase cases[] = {
      {"Round(2.5)", 2},
      {"Round(3.5)", 4},
      {"Trunc(-1.7)", -1},
      {"Int(2.7)", 2.0},
      {"Frac(2.5)", 0.5},
      {"Abs(-3)", 3.0},
      {"Sqrt(16)", 4.0},
      {"DaysInMonth(2000, 2)", 29},
      {"DaysInMonth(1900, 2)", 28},
      {"DaysInMonth(2023, 4)", 30},
      {"IsLeapYear(2024)", true},
      {"DayOfWeek(EncodeDate(2024, 6, 2))", 1},
      {"IntToStr(42) + '!'", "42!"},
      {"StrToInt('$FF')", 255},
      {"Copy('abcdef', 2, 3)", "bcd"},
      {"Copy('旅行社办公', 2, 2)", "行社"},
      {"Pos('cd', 'abcdef')", 3},
      {"Pos('x', 'abcdef')", 0},
      {"Length('中文abc')", 5},
      {"Length(123)", 3},
      {"Length(VarArrayCreate([0, 9], varVariant))", 10},
      {"Uppercase('abc')", "ABC"},
      {"Lowercase('ABC')", "abc"},
      {"Trim('  a b  ')", "a b"},
      {"NameCase('hello wORLD')", "Hello World"},
      {"CompareText('abc', 'ABC')", 0},
      {"Chr(65)", "A"},
      {"Ord('A')", 65},
      {"Ord('')", 0},
      {"FormatFloat('#,##0.00', 1234.5)", "1,234.50"},
      {"FormatDateTime('yyyy-mm-dd', EncodeDate(2024, 1, 31))", "2024-01-31"},
      {"Format('%s=%d', ['a', 5])", "a=5"},
      {"FormatMaskText('000-0000;0;_', '1234567')", "123-4567"},
      {"DateToStr(EncodeDate(2002, 3, 4))", "2002-03-04"},
      {"ValidInt('12')", true},
      {"ValidInt('1x')", false},
      {"ValidFloat('1.5')", true},
      {"ValidDate('2002-13-01')", false},
      {"ValidDate('2002-12-01')", true},
      {"VarType(Null)", 1},
      {"VarType('a')", 256},
      {"VarToStr(Null)", ""},
      {"FloatToStr(1.5)", "1.5"},
      {"Pi > 3.14159", true},
  };
  for (const TLibCase& c : cases) {
    SCOPED_TRACE(c.Expression);
    Variant v;
    // A raise ends the test at this row, since v would hold no result worth comparing; the trace
    // names the expression.
    ASSERT_NO_THROW(v = Eval(c.Expression));
    // The kind of value first: an integer where a fraction is due (or the reverse) reads
    // the same as text.
    EXPECT_EQ(VarTypeAsText(VarType(v)), VarTypeAsText(VarType(c.Expected)));
    // Equality is exact, which suits fractions such as 0.5 and 1.5 that binary floating point
    // holds exactly. Pi is therefore tested by a comparison inside the script.
    EXPECT_EQ(v, c.Expected);
  }
}

// A script lays a value into an edit mask as a masked field shows it: missing and unfitting
// characters are blanks (spaces, whatever the mask's blank character), '!' lays a short
// value in from the right.
TEST_F(LibraryFixture, FormatMaskTextLaysTheValueAsFieldsShowIt) {
  // In the first row '55' fills two of the three leading places, the third is blank, the dash
  // stays and four blanks follow. The middle mask field tells whether the value carries the
  // literals: with 1, '(010)555-1234' already has them, and they are not laid in twice.
  const TLibCase cases[] = {
      {"FormatMaskText('000-0000;0;_', '55')", "55 -    "},
      {"FormatMaskText('000;0;*', '1a3')", "1 3"},
      {"FormatMaskText('!000;0;_', '12')", " 12"},
      {"FormatMaskText('(999)000-0000;1;_', '(010)555-1234')", "(010)555-1234"},
      {"FormatMaskText('>LL-00;0;_', 'ab12')", "AB-12"},
      {"FormatMaskText('', 'free text')", "free text"},
  };
  for (const TLibCase& c : cases) {
    SCOPED_TRACE(c.Expression);
    Variant v;
    ASSERT_NO_THROW(v = Eval(c.Expression));
    // Both sides are compared as text, so the kind of the result plays no part here.
    EXPECT_EQ(VarToStr(v), VarToStr(c.Expected));
  }
}

TEST_F(LibraryFixture, FormatKeepsLongTextWhole) {
  String long300(300, 'x');
  // The length is taken inside the script, so the literal and the result of Format both have to
  // keep all 300 characters; a cut at 255 would show as 255.
  EXPECT_EQ(Eval("Length(Format('%s', ['" + long300 + "']))"), Variant(300));
}

// A number reaches Format as itself whatever integer kind holds it: a value beyond 32 bits,
// an unsigned or a one-byte one is not printed as 0.
TEST_F(LibraryFixture, FormatTakesNumbersOfEveryIntegerKind) {
  // The values lie where a narrower or signed reading goes wrong: 65535 as a signed 16-bit number
  // is -1, and 4000000000 as a signed 32-bit number is -294967296.
  const struct {
    Variant Value;
    const char* Shown;
  } cases[] = {
      {Variant(std::int8_t(-5)), "-5"},
      {Variant(std::uint16_t(65535)), "65535"},
      {Variant(std::uint32_t(4000000000u)), "4000000000"},
      {Variant(Int64(3000000000)), "3000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shown);
    // Format is called directly here, without a script. The temporary array lives until the end of
    // the full expression, so it outlasts the call.
    EXPECT_EQ(Format("%d", VariantArrayToVarRecs(VarArrayOf({c.Value}))), c.Shown);
  }
  // A script literal beyond 32 bits is such a number.
  EXPECT_EQ(VarToStr(Eval("Format('%d;%d', [3000000000, 7])")), "3000000000;7");
}

TEST_F(LibraryFixture, VarParametersWriteBack) {
  // Positions count from 1: Delete(s, 2, 3) takes 'bcd' out of 'abcdef', and Insert puts 'XY'
  // before the second character. Deleting at 10 in a text of five characters changes nothing. The
  // counter goes 1, 2, 7, 5.
  std::vector<String> shown = RunScript("PascalScript",
                                        "var s, t: String; i: Integer; y, m, d: Word;\r\n"
                                        "begin\r\n"
                                        "  s := 'abcdef'; Delete(s, 2, 3); ShowMessage(s);\r\n"
                                        "  t := 'abc'; Insert('XY', t, 2); ShowMessage(t);\r\n"
                                        "  Delete(t, 10, 2); ShowMessage(t);\r\n"
                                        "  i := 1; Inc(i); Inc(i, 5); Dec(i, 2); ShowMessage(IntToStr(i));\r\n"
                                        "  DecodeDate(EncodeDate(2024, 2, 29), y, m, d);\r\n"
                                        "  ShowMessage(IntToStr(y) + '/' + IntToStr(m) + '/' + IntToStr(d));\r\n"
                                        "  s := 'abc'; SetLength(s, 2); ShowMessage(s);\r\n"
                                        "end.");
  EXPECT_EQ(shown, (std::vector<String>{"aef", "aXYbc", "aXYbc", "5", "2024/2/29", "ab"}));
}

TEST_F(LibraryFixture, ErrorsRaiseToTheScript) {
  EXPECT_THROW(Eval("StrToInt('abc')"), EConvertError);
  EXPECT_THROW(Eval("EncodeDate(2023, 2, 30)"), Exception);
  EXPECT_THROW(Eval("CreateOleObject('No.Such.Server')"), Exception);
  // EXPECT_THROW swallows the exception, so the expression runs again to read the message. If
  // nothing were raised here the block would pass silently; the check above covers that case.
  try {
    Eval("CreateOleObject('No.Such.Server')");
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "OLE error 800401F3: No.Such.Server");
  }
  // The first raise is handled by the script and the run goes on. The second has no handler, ends
  // the run and comes back as the last entry, "raised out".
  std::vector<String> shown = RunScript("PascalScript",
                                        "begin try RaiseException('mine'); except ShowMessage('caught'); end;\r\n"
                                        "RaiseException('out'); end.");
  EXPECT_EQ(shown, (std::vector<String>{"caught", "raised out"}));
}
