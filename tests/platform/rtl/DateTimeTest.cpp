/*
 * Tests dates and times held in one floating-point number: whole days counted from 1899-12-30,
 * with the time of day as the fraction. The first tests cover the calendar arithmetic in both
 * directions, the later ones turn values into text by pattern letters and read text back.
 * Formatting and parsing follow a settings object, or the global FormatSettings if none is passed.
 * The one test that replaces the global puts it back, since other code in the process shares it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/platform/rtl/ExpectMessage.h"

namespace {

// The settings the shell installs at start-up.
TFormatSettings ChineseShellSettings() {
  TFormatSettings fs;
  // A slash in a pattern prints this character, so yyyy/mm/dd gives 2024-03-05 under these
  // settings.
  fs.DateSeparator = '-';
  fs.TimeSeparator = ':';
  fs.ShortDateFormat = "yyyy-mm-dd";
  fs.LongDateFormat = "yyyy-mm-dd hh:nn:ss";
  fs.ShortTimeFormat = "hh:nn";
  fs.LongTimeFormat = "hh:nn:ss";
  return fs;
}

TEST(Calendar, EncodeDecodeKnownDays) {
  struct Case {
    Word y, m, d;
    double serial;
    int dayOfWeek;
  };
  // Serial 0 is 1899-12-30 and earlier days are negative. The weekday runs from 1 for Sunday to 7
  // for Saturday, so day 0, a Saturday, gives 7. The rows for years 1 and 9999 are the two ends of
  // the calendar.
  const Case cases[] = {
      {1899, 12, 30, 0, 7},      {1899, 12, 31, 1, 1},     {1900, 1, 1, 2, 2},      {2000, 2, 29, 36585, 3},
      {2024, 3, 5, 45356, 3},    {1, 1, 1, -693593, 2},    {9999, 12, 31, 2958465, 6}, {1800, 1, 1, -36522, 4},
      {2100, 3, 1, 73110, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    Word y, m, d;
    // Adds 18 hours without leaving the day. For negative serials the fraction counts away from
    // zero, so -36522 becomes -36522.75 and is still 1800-01-01.
    DecodeDate(c.serial >= 0 ? c.serial + 0.75 : c.serial - 0.75, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(DayOfWeek(c.serial), c.dayOfWeek) << c.serial;
  }
}

TEST(Calendar, EveryDayRoundTrips) {
  // Walk day by day through four centuries (a whole leap cycle) and back.
  TDateTime expected = EncodeDate(1899, 1, 1);
  // Starting in January 1899 takes the walk across serial 0, where the sign changes.
  for (int year = 1899; year < 2300; ++year)
    for (Word month = 1; month <= 12; ++month)
      for (Word day = 1; day <= DaysInAMonth(static_cast<Word>(year), month); ++day) {
        const TDateTime v = EncodeDate(static_cast<Word>(year), month, day);
        // ASSERT stops at the first wrong day, because expected would be off for every day after
        // it.
        ASSERT_EQ(v, expected) << year << "-" << month << "-" << day;
        Word y, m, d;
        DecodeDate(v, y, m, d);
        ASSERT_TRUE(y == year && m == month && d == day) << year << "-" << month << "-" << day;
        expected += 1;
      }
}

TEST(Calendar, InvalidArgumentsRaise) {
  struct Case {
    Word y, m, d;
  };
  // Covers 29 February in common years, 1900 among them, then months 0 and 13, 31 April, and years
  // 0 and 10000, which lie just outside the range 1 to 9999.
  const Case cases[] = {{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31}, {0, 1, 1}, {10000, 1, 1}, {1900, 2, 29}};
  for (const Case& c : cases) {
    EXPECT_EQ(MessageOf<EConvertError>([&] { EncodeDate(c.y, c.m, c.d); }), "Invalid argument to date encode");
    // A marker value: the Try form must leave its output alone when it fails.
    TDateTime v = 5;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, v));
    EXPECT_EQ(v, 5);
  }
  EXPECT_EQ(MessageOf<EConvertError>([] { EncodeTime(24, 0, 0, 0); }), "Invalid argument to time encode");
  EXPECT_EQ(MessageOf<EConvertError>([] { EncodeTime(1, 60, 0, 0); }), "Invalid argument to time encode");
  EXPECT_EQ(MessageOf<EConvertError>([] { EncodeTime(1, 0, 0, 1000); }), "Invalid argument to time encode");
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2024));
  // The first index is 1 for leap years, the second is the month counted from 1.
  EXPECT_EQ(MonthDays[1][2], 29);
  EXPECT_EQ(MonthDays[0][2], 28);
}

TEST(Calendar, TimeOfDay) {
  const TDateTime t = EncodeTime(13, 45, 30, 250);
  // That is 49530.25 of the day's 86400 seconds, about 0.573. The tolerance allows for
  // floating-point rounding.
  EXPECT_NEAR(t, (13 * 3600 + 45 * 60 + 30.25) / 86400.0, 1e-12);
  Word h, n, s, z;
  DecodeTime(t, h, n, s, z);
  EXPECT_EQ(h, 13);
  EXPECT_EQ(n, 45);
  EXPECT_EQ(s, 30);
  EXPECT_EQ(z, 250);
  // A value a hair before midnight is the next day's 00:00, not "24:00".
  Word y, m, d;
  // The fraction is about 9 microseconds short of midnight. Rounding to milliseconds reaches
  // 24:00, which has to carry through day, month and year.
  DecodeDateTime(EncodeDate(2024, 12, 31) + 0.9999999999, y, m, d, h, n, s, z);
  EXPECT_EQ(y, 2025);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(h, 0);
  // Before 1899-12-30 the fraction's absolute value is the time: -1.25 is 1899-12-29 06:00.
  DecodeDateTime(-1.25, y, m, d, h, n, s, z);
  EXPECT_EQ(d, 29);
  EXPECT_EQ(h, 6);
  // On the negative side the time is subtracted from the day number: day -1 and 6 hours give -1 -
  // 0.25.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  // Values outside the calendar decode to zeros instead of garbage.
  DecodeDate(1e10, y, m, d);
  EXPECT_EQ(y, 0);
  DecodeDate(std::nan(""), y, m, d);
  EXPECT_EQ(y, 0);
}

TEST(Calendar, IncMonthClampsTheDay) {
  struct Case {
    TDateTime from;
    int months;
    TDateTime to;
  };
  // A day past the end of the target month is cut to its last day, so 31 January plus one month is
  // the 29th in 2024 and the 28th in 2023. Negative steps may cross several year ends: January
  // 2024 less 13 months is December 2022. The time of day is kept.
  const Case cases[] = {
      {EncodeDate(2024, 1, 31), 1, EncodeDate(2024, 2, 29)},
      {EncodeDate(2023, 1, 31), 1, EncodeDate(2023, 2, 28)},
      {EncodeDate(2024, 3, 31), -1, EncodeDate(2024, 2, 29)},
      {EncodeDate(2024, 11, 15), 3, EncodeDate(2025, 2, 15)},
      {EncodeDate(2024, 1, 15), -13, EncodeDate(2022, 12, 15)},
      {EncodeDate(2024, 5, 5) + 0.5, 12, EncodeDate(2025, 5, 5) + 0.5},
  };
  for (const Case& c : cases) EXPECT_EQ(IncMonth(c.from, c.months), c.to) << c.from << " " << c.months;
  // One month further would be January 10000, beyond the last year.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
}

TEST(Clock, NowIsTodayPlusTime) {
  const TDateTime before = Now();
  const TDateTime today = Date();
  const TDateTime after = Now();
  // Midnight may pass between the calls, so today may match the reading before it or the one after
  // it.
  EXPECT_TRUE(today == std::trunc(before) || today == std::trunc(after));
  EXPECT_GE(Time(), 0.0);
  EXPECT_LT(Time(), 1.0);
  Word y, m, d;
  DecodeDate(today, y, m, d);
  // The actual year cannot be known here, so only a lower bound is checked.
  EXPECT_GE(y, 2020);
}

TEST(FormatDateTime, PatternLetters) {
  const TFormatSettings fs;  // English defaults
  const TDateTime v = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);  // a Tuesday afternoon
  struct Case {
    const char* format;
    const char* text;
  };
  // The length of a run of letters picks the form, and upper or lower case does not matter. An
  // am/pm marker switches its h to twelve hours, so 14 prints as 2. The slash forms print the
  // marker as written in the pattern, while ampm takes the text from the settings. The patterns
  // ddddd, dddddd, t and tt stand for the short and long date and time of the settings; c and an
  // empty pattern give the short date with the long time.
  const Case cases[] = {
      {"yyyy", "2024"}, {"yy", "24"}, {"y", "24"}, {"yyy", "2024"},
      {"m", "3"}, {"mm", "03"}, {"mmm", "Mar"}, {"mmmm", "March"},
      {"d", "5"}, {"dd", "05"}, {"ddd", "Tue"}, {"dddd", "Tuesday"},
      {"ddddd", "3/5/2024"}, {"dddddd", "Tuesday, March 5, 2024"},
      {"h", "14"}, {"hh", "14"}, {"n", "7"}, {"nn", "07"}, {"s", "9"}, {"ss", "09"},
      {"z", "45"}, {"zzz", "045"},
      {"h:m", "14:7"}, {"hh:mm", "14:07"}, {"hh mm", "14 07"},  // m after h is minutes
      {"mm/dd hh:nn", "03/05 14:07"},
      {"h am/pm", "2 pm"}, {"h AM/PM", "2 PM"}, {"h a/p", "2 p"}, {"h A/P", "2 P"}, {"h ampm", "2 PM"},
      {"hh:nn:ss AMPM", "02:07:09 PM"},
      {"t", "2:07 PM"}, {"tt", "2:07:09 PM"},
      {"c", "3/5/2024 2:07:09 PM"},
      {"", "3/5/2024 2:07:09 PM"},
      {"yyyy\"年\"mm\"月\"dd\"日\"", "2024年03月05日"},
      {"yyyy年m月d日", "2024年3月5日"},  // bytes of Chinese text are not pattern letters
      {"'at' hh:nn", "at 14:07"},
      {"\"ddd\" ddd", "ddd Tue"},
      {"yyyy/mm/dd", "2024/03/05"},
      {"x!", "x!"},
      {"\"unclosed", "unclosed"},
      {"DD-MMM-YYYY", "05-Mar-2024"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, v, fs), c.text) << c.format;
}

TEST(FormatDateTime, TwelveHourEdgesAndSettings) {
  const TFormatSettings fs;
  // Twelve-hour time has no hour 0: both midnight and noon print as 12, and only the marker tells
  // them apart.
  EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(0, 5, 0, 0), fs), "12:05 am");
  EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(12, 5, 0, 0), fs), "12:05 pm");
  EXPECT_EQ(FormatDateTime("h:nn", EncodeTime(0, 5, 0, 0), fs), "0:05");
  // An am/pm after the next h belongs to that h only.
  EXPECT_EQ(FormatDateTime("h h am/pm", EncodeTime(15, 0, 0, 0), fs), "15 3 pm");
  // A marker in front serves just the first h after it: 15 prints as 3 there, and the second h
  // goes back to 24 hours.
  EXPECT_EQ(FormatDateTime("am/pm h h", EncodeTime(15, 0, 0, 0), fs), "pm 3 15");
  EXPECT_EQ(FormatDateTime("\"ampm\" h", EncodeTime(15, 0, 0, 0), fs), "ampm 15");  // quoted: text

  TFormatSettings cn = ChineseShellSettings();
  cn.TimeAMString = "上午";
  cn.TimePMString = "下午";
  const TDateTime v = EncodeDateTime(2024, 3, 5, 9, 8, 7, 0);
  EXPECT_EQ(FormatDateTime("c", v, cn), "2024-03-05 09:08:07");
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5), cn), "2024-03-05");  // midnight: no time
  // The slashes come out as '-', the date separator of these settings.
  EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn", v, cn), "2024-03-05 09:08");
  // Half a day later is 21:08, which the marker turns into 9:08 with the PM text of the settings.
  EXPECT_EQ(FormatDateTime("ampm h:nn", v + 0.5, cn), "下午 9:08");
  EXPECT_EQ(DateToStr(v, cn), "2024-03-05");
  EXPECT_EQ(TimeToStr(v, cn), "09:08:07");
  EXPECT_EQ(DateTimeToStr(v, cn), "2024-03-05 09:08:07");
  // Patterns of the settings that refer to each other stop instead of recursing forever.
  TFormatSettings loop;
  loop.ShortDateFormat = "c";
  loop.LongTimeFormat = "c";
  // Only the return of the call is checked, not the text it gives.
  EXPECT_NO_THROW(FormatDateTime("c", v, loop));
}

TEST(FormatDateTime, GlobalSettingsAreUsed) {
  const TFormatSettings saved = FormatSettings;
  FormatSettings = ChineseShellSettings();
  const TDateTime v = EncodeDateTime(2024, 3, 5, 18, 30, 0, 0);
  EXPECT_EQ(DateToStr(v), "2024-03-05");
  EXPECT_EQ(DateTimeToStr(v), "2024-03-05 18:30:00");
  EXPECT_EQ(StrToDate("2024-12-25"), EncodeDate(2024, 12, 25));
  // Other tests share this global, so the saved copy goes back. The check below also needs it, as
  // it expects the settings the process started with.
  FormatSettings = saved;
  EXPECT_EQ(DateToStr(v), "2024-3-5");  // a Chinese desktop's own short date
}

TEST(StrToDate, ShellFormat) {
  const TFormatSettings fs = ChineseShellSettings();
  struct Case {
    const char* text;
    Word y, m, d;
  };
  // Years of two digits get a century, so 99 is 1999 and 24 is 2024, while four digits are taken
  // as they stand and 0024 is the year 24. Spaces around the numbers and one separator at the end
  // are accepted.
  const Case cases[] = {{"2024-03-05", 2024, 3, 5}, {"2024-3-5", 2024, 3, 5},   {" 2024 - 3 - 5 ", 2024, 3, 5},
                        {"2000-02-29", 2000, 2, 29}, {"0024-01-01", 24, 1, 1},  {"99-1-2", 1999, 1, 2},
                        {"24-1-2", 2024, 1, 2},      {"2024-03-05-", 2024, 3, 5}};
  for (const Case& c : cases) EXPECT_EQ(StrToDate(c.text, fs), EncodeDate(c.y, c.m, c.d)) << c.text;
  // Month and day alone: the current year.
  Word y, m, d;
  DecodeDate(Date(), y, m, d);
  EXPECT_EQ(StrToDate("3-5", fs), EncodeDate(y, 3, 5));
}

TEST(StrToDate, OrderFollowsShortDateFormat) {
  TFormatSettings fs;  // m/d/yyyy
  EXPECT_EQ(StrToDate("3/5/2024", fs), EncodeDate(2024, 3, 5));
  // Only the order of the letters in the short date pattern has changed, and the same text moves
  // from 5 March to 3 May.
  fs.ShortDateFormat = "dd/mm/yyyy";
  EXPECT_EQ(StrToDate("3/5/2024", fs), EncodeDate(2024, 5, 3));
  fs.ShortDateFormat = "yyyy.mm.dd";
  fs.DateSeparator = '.';
  EXPECT_EQ(StrToDate("2024.5.3", fs), EncodeDate(2024, 5, 3));
}

TEST(StrToDate, BadTextRaisesTheOriginalMessages) {
  const TFormatSettings fs = ChineseShellSettings();
  // Among these are a lone number, the wrong separator, days that do not exist, a five-digit year,
  // an empty field, a separator in front, and text or a time after a complete date.
  for (const char* bad : {"", "2024", "2024/03/05", "2024-02-30", "2024-13-01", "abc", "2024-03-05x", "20240-1-1",
                          "2024--03", "-2024-03-05", "2024-03-05 10:00"}) {
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToDate(bad, fs); }), "'" + String(bad) + "' is not a valid date") << bad;
    TDateTime v = 3;
    EXPECT_FALSE(TryStrToDate(bad, v, fs)) << bad;
    EXPECT_EQ(v, 3);
    // The Def form swallows the error and returns the fallback passed in.
    EXPECT_EQ(StrToDateDef(bad, -1, fs), -1);
  }
  // A colon must be followed by a number, and a fraction has at most three digits. With a marker
  // the hour must be 1 to 12, so both 13 PM and 0 AM are refused.
  for (const char* bad : {"", "25:00", "10:60", "10:", "10:00:00.1234", "13 PM", "0 AM", "ten", "10:00 x"})
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToTime(bad, fs); }), "'" + String(bad) + "' is not a valid time") << bad;
  for (const char* bad : {"", "2024-03-05 25:00", "2024-03-05 10:00 junk", "x"})
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToDateTime(bad, fs); }), "'" + String(bad) + "' is not a valid date and time")
        << bad;
}

// A run of more than four digits is refused, not split into a short year and a time of day.
TEST(StrToDateTime, OverlongNumbersAreRefused) {
  TFormatSettings fs = ChineseShellSettings();
  fs.DateSeparator = '.';
  fs.ShortDateFormat = "dd.mm.yyyy";
  // Digits are counted, not values: 00031 equals 31 but has five digits. The last text has a valid
  // date, and the overlong run stands where the time should be.
  for (const char* bad : {"31.12.10000", "31.12.20240", "00031.12.2024", "31.12.2024 100000"}) {
    TDateTime v = 3;
    EXPECT_FALSE(TryStrToDateTime(bad, v, fs)) << bad;
    EXPECT_FALSE(TryStrToDate(bad, v, fs)) << bad;
    EXPECT_EQ(v, 3) << bad;
  }
  // Four digits are still accepted, up to the last day of the calendar.
  EXPECT_EQ(StrToDateTime("31.12.9999", fs), EncodeDate(9999, 12, 31));
}

TEST(StrToTime, Forms) {
  TFormatSettings fs = ChineseShellSettings();
  fs.TimeAMString = "上午";
  fs.TimePMString = "下午";
  struct Case {
    const char* text;
    Word h, n, s, z;
  };
  // A single number is the hour. The digits after the seconds are a decimal fraction, so .5 is 500
  // ms and .045 is 45 ms. The marker may stand before or after the time, with or without a space,
  // and English AM and PM work even though these settings define Chinese ones. 12:00 am is hour 0
  // and 12:00 PM stays 12.
  const Case cases[] = {{"10", 10, 0, 0, 0},          {"10:30", 10, 30, 0, 0},     {"10:30:15", 10, 30, 15, 0},
                        {"10:30:15.5", 10, 30, 15, 500}, {"10:30:15.045", 10, 30, 15, 45}, {" 9:05 ", 9, 5, 0, 0},
                        {"2:30 PM", 14, 30, 0, 0},    {"12:00 am", 0, 0, 0, 0},    {"12:00 PM", 12, 0, 0, 0},
                        {"pm 3:00", 15, 0, 0, 0},     {"下午3:00", 15, 0, 0, 0},    {"3:00 上午", 3, 0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(StrToTime(c.text, fs), EncodeTime(c.h, c.n, c.s, c.z)) << c.text;
}

TEST(StrToDateTime, DateTimeOrEither) {
  const TFormatSettings fs = ChineseShellSettings();
  EXPECT_EQ(StrToDateTime("2024-03-05 10:30:00", fs), EncodeDateTime(2024, 3, 5, 10, 30, 0, 0));
  EXPECT_EQ(StrToDateTime("2024-03-05", fs), EncodeDate(2024, 3, 5));
  // Without a date the day number is 0, so the result is just the fraction.
  EXPECT_EQ(StrToDateTime("10:30", fs), EncodeTime(10, 30, 0, 0));
  EXPECT_EQ(StrToDateTimeDef("junk", 7, fs), 7);
  // Formatting and reading back agree.
  const TDateTime v = EncodeDateTime(1999, 12, 31, 23, 59, 59, 0);
  // This holds because v has no milliseconds, which the long time pattern would not print.
  EXPECT_EQ(StrToDateTime(DateTimeToStr(v, fs), fs), v);
  // The default settings write the time with a PM marker, so this also checks that 11 PM is read
  // back as 23.
  const TFormatSettings en;
  EXPECT_EQ(StrToDateTime(DateTimeToStr(v, en), en), v);
}

}  // namespace
