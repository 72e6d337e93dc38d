/*
 * Exercises the date helpers: month stepping, day counts, date parts, the words a user may type in
 * place of a date, and conversion between text and dates. Word tests pass their own "now", so
 * results do not depend on the day they run. The helpers also read shared state, namely the format
 * settings, the resource texts and a hook for unknown words. Tests overwrite that state directly
 * and the fixture puts it back afterwards. Where the format controller's own formats matter,
 * UpdateFormats must follow a change of settings.
 */
#include "suite/editors/cxDateUtils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ResourceStrings.h"
#include "suite/editors/cxFormats.h"

namespace {

class DateUtilsTest : public ::testing::Test {
protected:
  // Runs even when an ASSERT has ended the test early. The settings are restored before
  // UpdateFormats, so that the controller does not pick up the test's values.
  void TearDown() override {
    FormatSettings = FSaved;
    cxSmartInputHook = nullptr;
    RestoreResStringTexts();
    cxFormatController()->UpdateFormats();
  }
  // Copied while the fixture object is built, which happens anew for each test and before its body
  // can change a setting.
  TFormatSettings FSaved = FormatSettings;
};

// Counting months from zero explains the rows: March 2003 plus 25 is 2003 * 12 + 2 + 25 = 24063,
// which is year 2005, remainder 3, so April. Large negative shifts must borrow years the same way:
// May 2003 less 29 gives 24011, December 2000.
TEST_F(DateUtilsTest, MonthArithmetic) {
  struct {
    Word Year, Month;
    int Delta;
    Word NewYear, NewMonth;
  } shifts[] = {
      {2003, 1, -1, 2002, 12}, {2003, 3, 25, 2005, 4}, {2003, 12, 1, 2004, 1}, {2003, 6, -18, 2001, 12},
      {2003, 6, 0, 2003, 6},   {2003, 1, -12, 2002, 1}, {2003, 12, 12, 2004, 12}, {2003, 5, -29, 2000, 12},
  };
  for (const auto& c : shifts) {
    SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + " " + std::to_string(c.Delta));
    // cxShiftMonth changes both arguments in place, so it gets copies and the row stays intact for
    // the comparison.
    Word y = c.Year, m = c.Month;
    cxShiftMonth(y, m, c.Delta);
    EXPECT_EQ(c.NewYear, y);
    EXPECT_EQ(c.NewMonth, m);
  }
  // The pair is carried from one step to the next, so back and forward across New Year must return
  // to January 2003.
  Word y = 2003, m = 1;
  cxStepMonthBack(y, m);
  EXPECT_EQ(2002, y);
  EXPECT_EQ(12, m);
  cxStepMonthForward(y, m);
  EXPECT_EQ(2003, y);
  EXPECT_EQ(1, m);
  m = 12;
  cxStepMonthForward(y, m);
  EXPECT_EQ(2004, y);
  EXPECT_EQ(1, m);
}

// Century years decide the leap rule: 1900 and 2100 are not divisible by 400 and have 28 days in
// February, while 2000 and 2400 have 29.
TEST_F(DateUtilsTest, DaysLeapYearsAndDateParts) {
  struct {
    Word Year, Month, Days;
    bool Leap;
  } cases[] = {{2000, 2, 29, true}, {1900, 2, 28, false}, {2004, 2, 29, true}, {2003, 2, 28, false},
               {2003, 4, 30, false}, {2003, 12, 31, false}, {2100, 2, 28, false}, {2400, 2, 29, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Year);
    EXPECT_EQ(c.Days, cxDaysInMonth(c.Year, c.Month));
    EXPECT_EQ(c.Leap, cxIsLeapYear(c.Year));
  }
  // Clamping works at both ends: day 0 rises to 1, and day 31 drops to the length of February in
  // that year.
  EXPECT_EQ(1, cxClampDay(2003, 2, 0));
  EXPECT_EQ(28, cxClampDay(2003, 2, 31));
  EXPECT_EQ(29, cxClampDay(2004, 2, 31));
  EXPECT_EQ(15, cxClampDay(2003, 2, 15));
  // 0.75 of a day is 18:00, so the date parts are read from a value that is not a whole number.
  const TDateTime d = EncodeDate(2003, 12, 10) + 0.75;
  EXPECT_EQ(2003, cxGetDatePart(0, d));
  EXPECT_EQ(12, cxGetDatePart(1, d));
  EXPECT_EQ(10, cxGetDatePart(2, d));
  EXPECT_EQ(10, cxGetDatePart(7, d));
  // Falling short of the next day by 1e-7 still counts as the old day, but 5e-12 is taken as
  // rounding noise and moves up. Negative values are cut towards zero, so -2.5 gives -2 and not
  // -3.
  EXPECT_EQ(37965, cxTruncDate(37965.9999999));
  EXPECT_EQ(37966, cxTruncDate(37965.999999999995));  // within the rounding allowance
  EXPECT_EQ(-2, cxTruncDate(-2.5));
  EXPECT_EQ(0, cxTruncDate(0.3));
  EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0, 0), cxRoundedTimeOf(d));
  EXPECT_DOUBLE_EQ(0, cxRoundedTimeOf(EncodeDate(2003, 1, 1) + 1e-10));
}

TEST_F(DateUtilsTest, SmartInputFromAFixedMoment) {
  // Wednesday 10 December 2003, 15:30.
  const TDateTime now = EncodeDate(2003, 12, 10) + EncodeTime(15, 30, 0, 0);
  // DayOfWeek counts from Sunday as 1, so 4 is Wednesday. The weekday rows below are only right
  // for that day.
  ASSERT_EQ(4, DayOfWeek(now));
  // A word matches in either case and may have other text after it, but must itself be complete:
  // "tomorrowland" is read as tomorrow, "mon" as nothing. An offset needs a sign and a number, so
  // "today5" and "today+x" are plain today. "bom+31" counts from 1 December and lands on 1
  // January.
  struct {
    const char* Text;
    bool Recognised;
    Word Month, Day;
  } cases[] = {
      {"today", true, 12, 10},     {"TODAY", true, 12, 10},      {"Today", true, 12, 10},
      {"tomorrowland", true, 12, 11}, {"mon", false, 0, 0},      {"today+5", true, 12, 15},
      {"today + 5", true, 12, 15}, {"today  -  3", true, 12, 7}, {"eom-1", true, 12, 30},
      {"today+", true, 12, 10},    {"today+x", true, 12, 10},    {"today5", true, 12, 10},
      {"yesterday", true, 12, 9},  {"tomorrow", true, 12, 11},   {"Sunday", true, 12, 14},
      {"Wednesday", true, 12, 10}, {"tuesday", true, 12, 16},    {"Saturday", true, 12, 13},
      {"first", true, 12, 7},      {"fourth", true, 12, 10},     {"seventh", true, 12, 13},
      {"bom", true, 12, 1},        {"eom", true, 12, 31},        {"bom+31", true, 1, 1},
      {"2003-12-01", false, 0, 0}, {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TDateTime date = NullDate;
    ASSERT_EQ(c.Recognised, cxSmartInputToDate(c.Text, date, now));
    // A refused text has no date to take apart.
    if (!c.Recognised) continue;
    Word y, m, d;
    DecodeDate(date, y, m, d);
    EXPECT_EQ(c.Month, m);
    EXPECT_EQ(c.Day, d);
    EXPECT_DOUBLE_EQ(0, date - std::floor(date)) << "only now keeps the time";
  }
  TDateTime date;
  // Counted from 15:30 on the 10th, this gives 15:30 on the 11th.
  ASSERT_TRUE(cxSmartInputToDate("now+1", date, now));
  EXPECT_DOUBLE_EQ(now + 1, date);
}

// Day names look forward from the given day, up to six days, while ordinals pick a day of the
// current week, which starts on Sunday. On Monday the 15th "Sunday" is therefore the 21st, yet on
// Wednesday the 17th "first" goes back to the 14th.
TEST_F(DateUtilsTest, WeekdayWordsCountFromTheDayTheyAreTyped) {
  struct {
    Word Day;       // of December 2003
    const char* Name;
    Word Expected;  // day of December 2003
  } cases[] = {
      {14, "Sunday", 14},  // typed on a Sunday: that same day
      {15, "Sunday", 21},  // typed on a Monday: six days later
      {17, "first", 14},   // typed on a Wednesday: the Sunday three days before
      {13, "first", 7},    // typed on a Saturday
      {14, "seventh", 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Name) + " on " + std::to_string(c.Day));
    TDateTime date;
    ASSERT_TRUE(cxSmartInputToDate(c.Name, date, EncodeDate(2003, 12, c.Day)));
    EXPECT_DOUBLE_EQ(EncodeDate(2003, 12, c.Expected), date);
  }
}

TEST_F(DateUtilsTest, WordsComeFromTheResourceTextsAndTheLongestWins) {
  int index = -1;
  EXPECT_TRUE(cxFindSmartInputWord("tomorrowland", index));
  // The index is the word's place in the table. Resource text 62530 is entry 0, so 62532 is entry
  // 2 and 62549 is entry 19.
  EXPECT_EQ(2, index);
  EXPECT_TRUE(cxFindSmartInputWord("NOW", index));
  EXPECT_EQ(19, index);
  // Being the beginning of a word is not enough; the input has to hold the whole word.
  EXPECT_FALSE(cxFindSmartInputWord("to", index));

  // The new word for tomorrow begins with the new word for today. Taking the first match would
  // read it as today and give the 10th, not the 11th.
  SetResStringText(62530, "\xE4\xBB\x8A\xE5\xA4\xA9");           // today
  SetResStringText(62532, "\xE4\xBB\x8A\xE5\xA4\xA9\xE5\x90\x8E");  // tomorrow, longer, same start
  const TDateTime now = EncodeDate(2003, 12, 10);
  TDateTime date;
  ASSERT_TRUE(cxSmartInputToDate("\xE4\xBB\x8A\xE5\xA4\xA9+2", date, now));
  EXPECT_DOUBLE_EQ(now + 2, date);
  ASSERT_TRUE(cxSmartInputToDate("\xE4\xBB\x8A\xE5\xA4\xA9\xE5\x90\x8E", date, now));
  EXPECT_DOUBLE_EQ(now + 1, date);
  // The replaced text no longer counts, so the English word is now unknown.
  EXPECT_FALSE(cxSmartInputToDate("today", date, now));
}

// The shared table of words holds what the last loading read, so a localizer's texts show in it
// once the words are loaded again.
TEST_F(DateUtilsTest, TheWordTableIsRefreshedByEachLoading) {
  // The table may still hold texts loaded by an earlier test, so it is filled afresh before its
  // entries are compared.
  cxLoadSmartInputWords();
  EXPECT_EQ(cxSmartInputWords[0], "today");
  EXPECT_EQ(cxSmartInputWords[19], "now");
  SetResStringText(62549, "\xE7\x8E\xB0\xE5\x9C\xA8");  // now
  // Changing the resource text alone does not touch the table.
  EXPECT_EQ(cxSmartInputWords[19], "now");
  const TcxSmartInputWords loaded = cxLoadSmartInputWords();
  EXPECT_EQ(cxSmartInputWords[19], "\xE7\x8E\xB0\xE5\x9C\xA8");
  EXPECT_EQ(loaded[19], cxSmartInputWords[19]);
  int index = -1;
  EXPECT_TRUE(cxFindSmartInputWord("\xE7\x8E\xB0\xE5\x9C\xA8", index));
  EXPECT_EQ(19, index);
}

// The hook is a fallback: its answer decides only for texts that match no word, and if it declines
// too, the text stays unrecognised.
TEST_F(DateUtilsTest, TheHookAnswersWhenNoWordMatches) {
  TDateTime date = 0;
  EXPECT_FALSE(cxSmartInputToDate("xmas", date, EncodeDate(2003, 12, 10)));
  cxSmartInputHook = [](const String& AText, TDateTime& ADate) {
    if (AText != "xmas") return false;
    ADate = EncodeDate(2003, 12, 25);
    return true;
  };
  ASSERT_TRUE(cxSmartInputToDate("xmas", date, EncodeDate(2003, 12, 10)));
  EXPECT_DOUBLE_EQ(EncodeDate(2003, 12, 25), date);
  EXPECT_FALSE(cxSmartInputToDate("easter", date, EncodeDate(2003, 12, 10)));
  ASSERT_TRUE(cxSmartInputToDate("today", date, EncodeDate(2003, 12, 10)));  // words first
  EXPECT_DOUBLE_EQ(EncodeDate(2003, 12, 10), date);
}

TEST_F(DateUtilsTest, TypedDatesAreConvertedAndRangeChecked) {
  FormatSettings.ShortDateFormat = "dd.mm.yyyy";
  FormatSettings.DateSeparator = '.';
  const TDateTime now = EncodeDate(2003, 12, 10);
  struct {
    const char* Text;
    bool Ok;
    TDateTime Expected;
  } cases[] = {
      {"31.12.2003", true, EncodeDate(2003, 12, 31)},
      {"  1.2.2004  ", true, EncodeDate(2004, 2, 1)},
      {"today-1", true, EncodeDate(2003, 12, 9)},
      {"31.12.9999", true, EncodeDate(9999, 12, 31)},
      {"32.12.2003", false, NullDate},
      {"abc", false, NullDate},
      {"99999999999", false, NullDate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // 123 is a marker that shows below whether the call wrote to the variable.
    TDateTime date = 123;
    EXPECT_EQ(c.Ok, cxTextToDate(c.Text, date, now));
    if (c.Ok) {
      EXPECT_DOUBLE_EQ(c.Expected, date);
    }
  }
  // Blank text and unreadable text both return false, but blank text leaves the variable alone
  // while unreadable text sets it to NullDate.
  TDateTime untouched = 123;
  EXPECT_FALSE(cxTextToDate("   ", untouched, now));
  EXPECT_DOUBLE_EQ(123, untouched);
  TDateTime failed = 123;
  EXPECT_FALSE(cxTextToDate("abc", failed, now));
  EXPECT_DOUBLE_EQ(NullDate, failed);

  // Smart input beyond the last year is refused as well.
  FormatSettings.DateSeparator = '-';
  TDateTime far;
  // Adding 9999 days to 1 December 9999 passes the last year a date can hold.
  EXPECT_FALSE(cxTextToDate("today+9999", far, EncodeDate(9999, 12, 1)));
}

TEST_F(DateUtilsTest, TextToDateTimeAndDisplayTexts) {
  FormatSettings.ShortDateFormat = "yyyy-mm-dd";
  FormatSettings.LongTimeFormat = "hh:nn:ss";
  FormatSettings.DateSeparator = '-';
  FormatSettings.TimeSeparator = ':';
  // Needed after the direct changes above, so that the controller's formats match the new
  // settings.
  cxFormatController()->UpdateFormats();
  TDateTime value = 0;
  EXPECT_TRUE(cxTextToDateTime("2003-12-31 10:20", value));
  EXPECT_DOUBLE_EQ(EncodeDate(2003, 12, 31) + EncodeTime(10, 20, 0, 0), value);
  // The value still holds the date read before, so this also shows that a failure overwrites it
  // with NullDate.
  EXPECT_FALSE(cxTextToDateTime("not a date", value));
  EXPECT_DOUBLE_EQ(NullDate, value);

  EXPECT_EQ("", cxDateTimeToLocaleText(NullDate));
  EXPECT_EQ("", cxDateTimeToText(true, NullDate));
  EXPECT_EQ("", cxDateTimeToText(false, NullDate));
  // A value at midnight is shown without a time; the next line has one and shows both.
  EXPECT_EQ("2003-12-31", cxDateTimeToLocaleText(EncodeDate(2003, 12, 31)));
  EXPECT_EQ("2003-12-31 10:20:30", cxDateTimeToLocaleText(EncodeDate(2003, 12, 31) + EncodeTime(10, 20, 30, 0)));
  EXPECT_EQ("2003-12-31 10:20:30", cxDateTimeToText(false, EncodeDate(2003, 12, 31) + EncodeTime(10, 20, 30, 0)));

  FormatSettings.ShortDateFormat = "d MMMM yyyy";
  cxFormatController()->UpdateFormats();
  // With true the noon part is dropped. The day is padded to two digits and the month shortened,
  // although the format asks for "d" and "MMMM".
  EXPECT_EQ("05 Dec 2003", cxDateTimeToText(true, EncodeDate(2003, 12, 5) + 0.5));
}

}  // namespace
