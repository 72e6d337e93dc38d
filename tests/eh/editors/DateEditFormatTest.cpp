// The date/time edit's format language and its parsing routines, without windows.
#include <gtest/gtest.h>

#include "eh/editors/DBCtrlsEh.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// One format with the edit mask and the element table expected from it. Positions count from 1 in
// the edited text, not in the format string: in YYYY\Year MM the backslash takes no place, so the
// month stands at 10, and 年 counts as one.
struct TFormatCase {
  const char* Format;
  const char* Mask;
  // Position and length of year, month, day, hour, minute, second (0 0: absent).
  int Slots[6][2];
};

TEST(EditFormat, MakesTheMaskAndTheElementPositions) {
  const TFormatCase cases[] = {
      {"DD/MM/YYYY", "!99/99/9999;1; ", {{7, 4}, {4, 2}, {1, 2}, {0, 0}, {0, 0}, {0, 0}}},
      {"YYYY/MM/DD", "!9999/99/99;1; ", {{1, 4}, {6, 2}, {9, 2}, {0, 0}, {0, 0}, {0, 0}}},
      {"YY/MM/DD", "!99/99/99;1; ", {{1, 2}, {4, 2}, {7, 2}, {0, 0}, {0, 0}, {0, 0}}},
      {"HH:NN:SS", "!99:99:99;1; ", {{0, 0}, {0, 0}, {0, 0}, {1, 2}, {4, 2}, {7, 2}}},
      {"dd.mm.yyyy hh:nn", "!99.99.9999 99:99;1; ", {{7, 4}, {4, 2}, {1, 2}, {12, 2}, {15, 2}, {0, 0}}},
      // Mask characters are escaped; a backslash takes the next letter as a literal and
      // produces no output of its own.
      {"YYYY\\Year MM", "!9999Ye\\ar 99;1; ", {{1, 4}, {10, 2}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      {"YYYY年MM月DD日", "!9999年99月99日;1; ", {{1, 4}, {6, 2}, {9, 2}, {0, 0}, {0, 0}, {0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Format);
    TDateEditElements e;
    EXPECT_EQ(ParseEditFormat(c.Format, e), c.Mask);
    for (int s = 0; s < 6; ++s) {
      SCOPED_TRACE(s);
      // The length tells whether an element is there. An absent one, 0 0 in the table, must come
      // back with both position and length at -1, so 0 is not a result to expect from the parser.
      bool present = c.Slots[s][1] != 0;
      EXPECT_EQ(e[s].Present, present);
      EXPECT_EQ(e[s].Pos, present ? c.Slots[s][0] : -1);
      EXPECT_EQ(e[s].Len, present ? c.Slots[s][1] : -1);
    }
  }
}

// An element that runs too long is reported at its first surplus letter, so DDD fails at 3 and
// YYYYY at 5. One that ends too short, such as YYY, is reported by its letter alone, and so is a
// second DD.
TEST(EditFormat, MalformedFormatsRaiseTheirMessagesAndLeaveTheElements) {
  const std::pair<const char*, const char*> cases[] = {
      {"DDD/MM/YYYY", "Element in EditFormat: \"DDD/MM/YYYY\" is too long. Pos: 3"},
      {"YYYYY", "Element in EditFormat: \"YYYYY\" is too long. Pos: 5"},
      {"D/MM/YYYY", "Invalid datetime format element length: \"D\""},
      {"DD/MM/YYY", "Invalid datetime format element length: \"Y\""},
      {"DD/MM/DD", "Duplicating datetime format element: \"D\""},
  };
  for (const auto& [format, message] : cases) {
    SCOPED_TRACE(format);
    TDateEditElements e;
    // A marker in the year's slot. It must survive every failing call, YYYYY included, where the
    // year itself is the bad element, so a caller keeps its earlier table when a format is
    // rejected.
    e[0].Pos = 42;
    try {
      ParseEditFormat(format, e);
      // Without this line a call that returned normally would skip the handler, and the message
      // would go unchecked.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& ex) {
      EXPECT_EQ(String(ex.what()), message);
    }
    EXPECT_EQ(e[0].Pos, 42);
  }
}

// Neighbouring literals join in one quoted run, and a quote inside it is doubled: after DD, the
// blank, 'x', the next blank and the escaped M become one run, leaving a single M as an element.
// The slash stays unquoted. In the pattern a literal turns into one blank, so the space and the
// escaped H before the last h give two, while the slash is kept.
TEST(EditFormat, DisplayFormatQuotesLiteralsAndPatternBlanksThem) {
  EXPECT_EQ(EditFormatToDisplayFormat("DD/MM/YYYY"), "DD/MM/YYYY");
  EXPECT_EQ(EditFormatToDisplayFormat("yyyy年mm月dd日"), "YYYY'年'MM'月'DD'日'");
  EXPECT_EQ(EditFormatToDisplayFormat("DD 'x' \\MM"), "DD' ''x'' M'M");
  EXPECT_EQ(EditFormatToPattern("yyyy年mm/dd \\Hh"), "YYYY MM/DD  H");
}

// The order is 0 for month first, 1 for day first and 2 for year first; a format with no date
// letters counts as day first. The default format takes just this order from the locale:
// separators become slashes, day and month get two digits, and the flag picks a four-digit or a
// two-digit year.
TEST(EditFormat, LocaleOrderChoosesTheDefaultDateFormat) {
  EXPECT_EQ(LocaleDateOrder("m/d/yyyy"), 0);
  EXPECT_EQ(LocaleDateOrder("dd.MM.yy"), 1);
  EXPECT_EQ(LocaleDateOrder("yyyy-mm-dd"), 2);
  EXPECT_EQ(LocaleDateOrder("--"), 1);
  EXPECT_EQ(DefaultDateEditFormat(true, "yyyy-mm-dd"), "YYYY/MM/DD");
  EXPECT_EQ(DefaultDateEditFormat(false, "yy-mm-dd"), "YY/MM/DD");
  EXPECT_EQ(DefaultDateEditFormat(true, "m/d/yyyy"), "MM/DD/YYYY");
  EXPECT_EQ(DefaultDateEditFormat(false, "d.m.yy"), "DD/MM/YY");
}

// With 2026 as the current year the boundary lies between 65, which gives 2065, and 66, which
// gives 1966. Values from 100 up pass unchanged. The year is passed in, so the results don't
// depend on the clock.
TEST(EditFormat, TwoDigitYearsFallIntoTheWindowBeforeTheCurrentYear) {
  const int cases[][2] = {{5, 2005}, {70, 1970}, {65, 2065}, {66, 1966}, {12, 2012}, {0, 2000}, {100, 100}, {1999, 1999}};
  for (const auto& c : cases) EXPECT_EQ(ExpandTwoDigitYear(c[0], 2026), c[1]) << c[0];
}

// Blanks are dropped wherever they stand, so "1 2" reads as 12. Text with no digits gives -1, the
// same as text with a foreign character, and a minus sign is foreign too.
TEST(EditFormat, ElementNumbersAcceptDigitsAndBlanksOnly) {
  const std::pair<const char*, int> cases[] = {{" 5", 5}, {"12", 12}, {"1 2", 12}, {"  ", -1}, {"", -1},
                                               {"1a", -1}, {"-1", -1}, {"0007", 7}};
  for (const auto& [text, n] : cases) EXPECT_EQ(ElementNumber(text), n) << text;
}

class ComposeTest : public ::testing::Test {
protected:
  // Inside the tests the member Date hides the global function of that name, which must be called
  // as ::Date().
  TDateEditElements Date, DateTime;
  void SetUp() override {
    ParseEditFormat("YYYY/MM/DD", Date);
    ParseEditFormat("YYYY/MM/DD HH:NN:SS", DateTime);
  }
  // The time arguments default to midnight, the time a date-only composition has when it starts
  // from Null.
  static TDateTime At(int Y, int M, int D, int h = 0, int n = 0, int s = 0, int ms = 0) {
    return EncodeDateTime(Y, M, D, h, n, s, ms);
  }
};

// The variant is both input and output: the date-only table replaces year, month and day, and
// 10:20:30.400 stays from the old value. The dashes in the text don't matter although the format
// has slashes, because elements are read by position.
TEST_F(ComposeTest, StrictCompositionKeepsTheTimeOfTheOldValue) {
  Variant v = Variant::FromDateTime(At(2026, 3, 4, 10, 20, 30, 400));
  ASSERT_TRUE(ComposeValue(ParseElements("2026-05-06", Date), Date, v, false));
  EXPECT_DOUBLE_EQ(v.AsDateTime(), At(2026, 5, 6, 10, 20, 30, 400));
  // Without an old value the base is 1 January 1900 at midnight.
  Variant n = Null();
  ASSERT_TRUE(ComposeValue(ParseElements("2026-05-06", Date), Date, n, false));
  EXPECT_DOUBLE_EQ(n.AsDateTime(), At(2026, 5, 6));
}

// The last argument of ComposeValue selects repair. With it, 31 February becomes the 28th, or the
// 29th in 2024, month 13 becomes 12, and a blank month is taken from today, which is why today's
// date is decoded first. A small year is expanded by its value, not by the digits typed, so 0012
// gives 2012 even in strict mode.
TEST_F(ComposeTest, StrictCompositionRefusesWhatNormalisingRepairs) {
  struct TCase {
    const char* Text;
    bool StrictOk;
    TDateTime Normalised;
  };
  Word ty, tm, td;
  DecodeDate(::Date(), ty, tm, td);
  const TCase cases[] = {
      {"2026-02-31", false, At(2026, 2, 28)},
      {"2024-02-30", false, At(2024, 2, 29)},
      {"2026-13-05", false, At(2026, 12, 5)},
      {"2026-  -05", false, At(2026, tm, 5)},
      {"  26-07-04", true, At(2026, 7, 4)},
      {"0012-07-04", true, At(2012, 7, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    String laid = c.Text;
    // Each mode gets its own Null, since a successful call overwrites the variant; a refused one
    // must leave it Null.
    Variant strict = Null(), norm = Null();
    EXPECT_EQ(ComposeValue(ParseElements(laid, Date), Date, strict, false), c.StrictOk);
    EXPECT_EQ(strict.IsNull(), !c.StrictOk);
    ASSERT_TRUE(ComposeValue(ParseElements(laid, Date), Date, norm, true));
    EXPECT_DOUBLE_EQ(norm.AsDateTime(), c.Normalised);
  }
  // An entirely blank text is a valid empty value, not a date to repair from today: the call
  // succeeds and clears the old value.
  Variant blank = Variant::FromDateTime(At(2020, 1, 1));
  EXPECT_TRUE(ComposeValue(ParseElements("    -  -  ", Date), Date, blank, true));
  EXPECT_TRUE(blank.IsNull());
}

TEST_F(ComposeTest, PartsRoundTripThroughDecode) {
  Variant v = Null();
  TDateTimeParts p = DecodeToParts(Variant::FromDateTime(At(2026, 12, 31, 23, 59, 58)));
  ASSERT_TRUE(ComposeValue(p, DateTime, v, false));
  EXPECT_DOUBLE_EQ(v.AsDateTime(), At(2026, 12, 31, 23, 59, 58));
  TDateTimeParts none = DecodeToParts(Null());
  EXPECT_EQ(none.Year, -1);
  EXPECT_EQ(none.Second, -1);
  TDateTime d = At(2026, 1, 2, 3, 4, 5);
  // The first argument keeps its date and takes the time of the second, whose own date, 9
  // September 1999, is dropped.
  CombineDateAndTime(d, At(1999, 9, 9, 17, 30, 0));
  EXPECT_DOUBLE_EQ(d, At(2026, 1, 2, 17, 30, 0));
}

// An element wraps within its own range and carries nothing over: day 31 steps to 01 with the
// month unchanged, and minute 59 to 00 with the hour still 23. A blank year steps up to 0001, and
// 0001 steps down to 9999. Position 99 lies past the text; there the first DD steps and is
// selected, not the second.
TEST(EditFormat, SteppingWrapsEachElementAndSelectsIt) {
  struct TCase {
    const char* Text;
    const char* Pattern;
    bool Up;
    int Pos;
    const char* Result;
    int NewPos, NewLen;
  };
  const TCase cases[] = {
      {"31/01/2026", "DD/MM/YYYY", true, 1, "01/01/2026", 1, 2},
      {"15/01/2026", "DD/MM/YYYY", false, 5, "15/12/2026", 4, 2},
      // On a separator the element after it steps.
      {"15/01/2026", "DD/MM/YYYY", true, 3, "15/02/2026", 4, 2},
      {"15/01/    ", "DD/MM/YYYY", true, 8, "15/01/0001", 7, 4},
      {"01/01/0001", "DD/MM/YYYY", false, 7, "01/01/9999", 7, 4},
      {"23:59:00", "HH:NN:SS", true, 2, "00:59:00", 1, 2},
      {"23:59:00", "HH:NN:SS", true, 4, "23:00:00", 4, 2},
      {"23:00:00", "HH:NN:SS", false, 7, "23:00:59", 7, 2},
      {"01/02/03", "DD/MM/DD", true, 99, "02/02/03", 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Text) + " @" + std::to_string(c.Pos));
    // The position goes in as the caret and comes back as the start of the stepped element, so the
    // call needs a copy of the table's value.
    int pos = c.Pos, len = 0;
    EXPECT_EQ(StepElementText(c.Text, c.Pattern, c.Up, pos, len), c.Result);
    EXPECT_EQ(pos, c.NewPos);
    EXPECT_EQ(len, c.NewLen);
  }
}

TEST(EditFormat, SeparatorJumpFindsTheElementOfTheDefaultFormat) {
  // The settings are global, so they are put back at the end for the tests that follow. The checks
  // between are EXPECTs, which carry on after a failure; an ASSERT would return before the
  // restore.
  TFormatSettings saved = FormatSettings;
  FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  int pos = 5, len = 0;
  DateElementSpan(pos, len, true);  // the separator after the year: the month
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(len, 2);
  // Position 10 is the second digit of the day, so the span moves back to its start at 9.
  pos = 10;
  DateElementSpan(pos, len, true);
  EXPECT_EQ(pos, 9);
  EXPECT_EQ(len, 2);
  FormatSettings = saved;
}

}  // namespace
