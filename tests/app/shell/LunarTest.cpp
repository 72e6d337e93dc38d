// The lunar calendar against the published calendar's rows and ICU's Chinese calendar on
// every day of its tables, the solar terms of the published rows, and the texts of the date
// banner.
#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/shell/Lunar.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Rows of the published calendar that the tables are read against: the year's month-size
// word and leap month in the tables' encoding, and the day its lunar year begins. ICU's
// Chinese calendar computes the new moons itself and puts a few of them on the wrong side
// of midnight; where it disagrees with these rows the rows count. For 2013 the word is
// 0xAD50: 0xB550, found for that year in some copies of the tables, gives the fourth month
// 30 days and puts 端午 on 2013-06-13, where the calendar has it on 06-12.
struct TPublishedRow {
  int Year;
  std::uint16_t Sizes;
  int LeapMonth;
  TDateTime NewYear;
};
const TPublishedRow PublishedRows[] = {
    {1901, 0x4AE0, 0, EncodeDate(1901, 2, 19)},  {1903, 0x5268, 5, EncodeDate(1903, 1, 29)},
    {2012, 0xB550, 4, EncodeDate(2012, 1, 23)},  {2013, 0xAD50, 0, EncodeDate(2013, 2, 10)},
    {2050, 0x55B0, 3, EncodeDate(2050, 1, 23)},
};

// The lunar date of the day by the published row of its lunar year, decoded from the row
// alone; nothing when no row covers the day.
std::optional<TLunarDate> ByPublishedRow(TDateTime Day) {
  for (const TPublishedRow& row : PublishedRows) {
    if (Day < row.NewYear) continue;
    int n = static_cast<int>(Day - row.NewYear);
    // The months in order, each (month, leap); a set bit from bit 15 down is 30 days.
    int bit = 15;
    for (int m = 1; m <= 12; ++m) {
      for (bool leap : {false, true}) {
        if (leap && m != row.LeapMonth) continue;
        const int size = (row.Sizes >> bit--) & 1 ? 30 : 29;
        if (n < size) return TLunarDate{row.Year, m, n + 1, leap};
        n -= size;
      }
    }
  }
  return std::nullopt;
}

TEST(Lunar, AgreesWithIcuOnEveryDay) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> chinese(icu::Calendar::createInstance(
      icu::TimeZone::createTimeZone("Asia/Shanghai"), icu::Locale("zh_CN@calendar=chinese"), status));
  ASSERT_TRUE(U_SUCCESS(status));
  // ICU counts milliseconds from 1970-01-01 UTC; noon in China is 04:00 UTC.
  const TDateTime epoch = EncodeDate(1970, 1, 1);
  // The days on which ICU's answer is overruled by a published row.
  std::vector<TDateTime> overruled;
  int mismatches = 0, lastYear = 0, yearChanges = 0;
  for (TDateTime d = EncodeDate(1901, 2, 19); d <= EncodeDate(2050, 12, 31); d += 1) {
    chinese->setTime((d - epoch) * 86400000.0 + 4 * 3600000.0, status);
    int month = chinese->get(UCAL_MONTH, status) + 1;
    int day = chinese->get(UCAL_DATE, status);
    bool leap = chinese->get(UCAL_IS_LEAP_MONTH, status) != 0;
    ASSERT_TRUE(U_SUCCESS(status));
    if (auto published = ByPublishedRow(d)) {
      if (published->Month != month || published->Day != day || published->Leap != leap) overruled.push_back(d);
      month = published->Month;
      day = published->Day;
      leap = published->Leap;
    }
    const TLunarDate l = LunarDate(d);
    if (l.Month != month || l.Day != day || l.Leap != leap) {
      if (++mismatches <= 10)
        ADD_FAILURE() << FormatDateTime("yyyy-mm-dd", d) << ": ours " << l.Month << "/" << l.Day << (l.Leap ? " leap" : "")
                      << ", expected " << month << "/" << day << (leap ? " leap" : "");
    }
    if (l.Year != lastYear) {
      // The lunar year changes on the first day of the first month, and only there.
      EXPECT_TRUE(l.Month == 1 && l.Day == 1 && !l.Leap) << FormatDateTime("yyyy-mm-dd", d);
      lastYear = l.Year;
      ++yearChanges;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(yearChanges, 150);
  // ICU has the new moon of 2012-08-17 (23:54 in Beijing) on the 18th: the sixth month of
  // 2012 one day longer, the seventh one day shorter. The published rows decide those days
  // and no others; whether ICU is put right there or not, a disagreement anywhere else
  // would mean a row or the reading of it is wrong.
  const TDateTime decidedFrom = EncodeDate(2012, 8, 17), decidedTo = EncodeDate(2012, 9, 15);
  for (TDateTime d : overruled)
    EXPECT_TRUE(d >= decidedFrom && d <= decidedTo) << "ICU disagrees with a published row on " << FormatDateTime("yyyy-mm-dd", d);
  // On those days the banner reads the published calendar's seventh month: its day, or the
  // solar term that falls on it (处暑, 白露).
  static const char* const dayNames[30] = {"初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
                                           "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
                                           "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
  for (TDateTime d = decidedFrom; d <= decidedTo; d += 1) {
    const TLunarDate l = LunarDate(d);
    const int day = static_cast<int>(d - decidedFrom) + 1;
    EXPECT_TRUE(l.Year == 2012 && l.Month == 7 && l.Day == day && !l.Leap)
        << FormatDateTime("yyyy-mm-dd", d) << ": " << l.Month << "/" << l.Day << (l.Leap ? " leap" : "");
    Word y = 0, m = 0, dd = 0;
    DecodeDate(d, y, m, dd);
    const int term = SolarTermOf(y, m, dd);
    EXPECT_EQ(LunarDateText(d), term != 0 ? SolarTermName(term) : "七月" + String(dayNames[day - 1]))
        << FormatDateTime("yyyy-mm-dd", d);
  }
}

// Every day of each published row's lunar year reads as the row says, and the year after
// it begins when the row's months are used up (the tables end with 2050's).
TEST(Lunar, TheTablesHoldThePublishedRows) {
  for (const TPublishedRow& row : PublishedRows) {
    SCOPED_TRACE(row.Year);
    TDateTime d = row.NewYear;
    for (auto expected = ByPublishedRow(d); expected && expected->Year == row.Year; expected = ByPublishedRow(++d)) {
      const TLunarDate l = LunarDate(d);
      ASSERT_TRUE(l.Year == row.Year && l.Month == expected->Month && l.Day == expected->Day && l.Leap == expected->Leap)
          << FormatDateTime("yyyy-mm-dd", d) << ": " << l.Month << "/" << l.Day << (l.Leap ? " leap" : "") << ", row "
          << expected->Month << "/" << expected->Day << (expected->Leap ? " leap" : "");
    }
    if (row.Year == 2050) {
      EXPECT_THROW(LunarDate(d), ERangeError) << "the tables end with the lunar year 2050";
      continue;
    }
    const TLunarDate next = LunarDate(d);
    EXPECT_TRUE(next.Year == row.Year + 1 && next.Month == 1 && next.Day == 1) << FormatDateTime("yyyy-mm-dd", d);
  }
  // The days the published calendar names around the seventh month of 2012 and 端午 2013.
  struct {
    TDateTime Date;
    int Month, Day;
  } days[] = {
      {EncodeDate(2012, 8, 16), 6, 29},  {EncodeDate(2012, 8, 17), 7, 1},  // the new moon at 23:54
      {EncodeDate(2012, 8, 23), 7, 7},                                     // 七夕
      {EncodeDate(2012, 9, 15), 7, 30},  {EncodeDate(2012, 9, 16), 8, 1},
      {EncodeDate(2012, 9, 30), 8, 15},                                    // 中秋
      {EncodeDate(2013, 6, 12), 5, 5},                                     // 端午
  };
  for (const auto& c : days) {
    const TLunarDate l = LunarDate(c.Date);
    EXPECT_TRUE(l.Month == c.Month && l.Day == c.Day && !l.Leap)
        << FormatDateTime("yyyy-mm-dd", c.Date) << ": " << l.Month << "/" << l.Day;
  }
}

TEST(Lunar, SolarTermsOfThePublishedRows) {
  struct {
    int Year;
    unsigned char Terms[12];
  } rows[] = {
      {1901, {0x96, 0xB4, 0x96, 0xA6, 0x97, 0x97, 0x78, 0x79, 0x79, 0x69, 0x78, 0x77}},
      {1903, {0x96, 0xA5, 0x87, 0x96, 0x87, 0x87, 0x79, 0x69, 0x69, 0x69, 0x78, 0x78}},
      {2012, {0x96, 0xB4, 0xA5, 0xB5, 0xA5, 0xA6, 0x87, 0x88, 0x87, 0x78, 0x87, 0x86}},
      {2013, {0xA5, 0xB3, 0xA5, 0xB5, 0xA6, 0xA6, 0x87, 0x88, 0x88, 0x78, 0x87, 0x87}},
      {2050, {0xA5, 0xC3, 0xA5, 0xB5, 0xA6, 0xA6, 0x87, 0x88, 0x78, 0x78, 0x87, 0x87}},
  };
  for (const auto& r : rows) {
    for (int m = 1; m <= 12; ++m) {
      int first = 15 - (r.Terms[m - 1] >> 4), second = 15 + (r.Terms[m - 1] & 15);
      for (int d = 1; d <= DaysInAMonth(r.Year, m); ++d) {
        int expected = d == first ? 2 * m - 1 : d == second ? 2 * m : 0;
        EXPECT_EQ(SolarTermOf(r.Year, m, d), expected) << r.Year << "-" << m << "-" << d;
      }
    }
  }
  EXPECT_EQ(SolarTermOf(1900, 1, 6), 0);
  EXPECT_EQ(SolarTermOf(2051, 1, 5), 0);
}

TEST(Lunar, DateTexts) {
  struct {
    TDateTime Date;
    const char* Text;
  } cases[] = {
      {EncodeDate(1901, 1, 1), "十一月十一"},
      {EncodeDate(1901, 2, 19), "雨 水"},  // the first day of 1901 is a solar-term day
      {EncodeDate(1901, 2, 20), "正月初二"},
      {EncodeDate(2013, 1, 19), "十二月初八"},
      {EncodeDate(2013, 2, 10), "正月初一"},
      {EncodeDate(2013, 1, 5), "小 寒"},
      {EncodeDate(2013, 1, 20), "大 寒"},
      {EncodeDate(2013, 3, 3), "正月廿二"},
      {EncodeDate(2013, 3, 1), "正月二十"},
      {EncodeDate(2013, 3, 11), "正月三十"},
      {EncodeDate(2013, 2, 19), "正月初十"},
      {EncodeDate(2013, 2, 21), "正月十二"},
      {EncodeDate(2012, 4, 21), "四月初一"},
      {EncodeDate(2012, 5, 21), "闰四月初一"},  // a leap month is marked
      {EncodeDate(2012, 12, 13), "十一月初一"},
      {EncodeDate(2012, 8, 17), "七月初一"},
      {EncodeDate(2012, 8, 23), "处 暑"},  // 七夕 falls on a solar term
  };
  for (const auto& c : cases) EXPECT_EQ(LunarDateText(c.Date), c.Text) << FormatDateTime("yyyy-mm-dd", c.Date);
  EXPECT_THROW(LunarDate(EncodeDate(1900, 12, 31)), ERangeError);
  EXPECT_THROW(LunarDate(EncodeDate(2051, 6, 1)), ERangeError);
}

TEST(Lunar, YearTexts) {
  struct {
    int Year;
    const char* Text;
  } cases[] = {{2012, "壬辰 龙年"}, {2013, "癸巳 蛇年"}, {2011, "辛卯 兔年"}, {1901, "辛丑 牛年"}, {1984, "甲子 鼠年"}};
  for (const auto& c : cases) EXPECT_EQ(LunarYearText(c.Year), c.Text) << c.Year;
}

TEST(Lunar, BannerNamesTheLunarYearOfTheDay) {
  // Before the new year of 2013 (2013-02-10) the day still belongs to the year of the dragon.
  EXPECT_EQ(DateBannerText("wang", EncodeDate(2013, 1, 19)), "wang, 今天是: 2013年01月19日 星期六  农历: 壬辰 龙年 十二月初八");
  EXPECT_EQ(DateBannerText("sa", EncodeDate(2013, 2, 10)), "sa, 今天是: 2013年02月10日 星期日  农历: 癸巳 蛇年 正月初一");
  EXPECT_EQ(DateBannerText("sa", EncodeDate(2060, 1, 1)), "sa, 今天是: 2060年01月01日 星期四  农历:  ");
}

}  // namespace
