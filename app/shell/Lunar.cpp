#include "app/shell/Lunar.h"

#include <cstdint>

#include "app/data/Notices.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

namespace {

// Per Chinese year from 1901: the month sizes, bit 15 down (a set bit is a month of 30
// days, a clear one 29; the leap month takes the bit after its month).
// Two years per byte, the earlier in the high four bits: the leap month (0: none).
// Per Gregorian month: the day of its first solar term is 15 - high four bits, of its
// second 15 + low four bits.
#include "app/shell/LunarTables.inc"

constexpr int FirstYear = 1901;
constexpr int LastYear = 2050;

const char* const Stems[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
const char* const Branches[] = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
const char* const Animals[] = {"鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"};
const char* const MonthDigits[] = {"正", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
const char* const DayTens[] = {"初", "十", "廿", "三"};
const char* const DayUnits[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
const char* const Terms[] = {"小 寒", "大 寒", "立 春", "雨 水", "惊 蛰", "春 分", "清 明", "谷 雨",
                             "立 夏", "小 满", "芒 种", "夏 至", "小 暑", "大 暑", "立 秋", "处 暑",
                             "白 露", "秋 分", "寒 露", "霜 降", "立 冬", "小 雪", "大 雪", "冬 至"};

int LeapMonthOf(int Year) {
  int i = Year - FirstYear;
  std::uint8_t b = LeapMonths[i / 2];
  return i % 2 == 0 ? b >> 4 : b & 15;
}

// Size of month M of the year; Leap asks for the leap month that follows M.
int MonthSize(int Year, int M, bool Leap) {
  std::uint16_t word = MonthSizes[Year - FirstYear];
  int L = LeapMonthOf(Year);
  int bit = Leap ? 15 - L : (L == 0 || M <= L ? 16 - M : 15 - M);
  return (word >> bit) & 1 ? 30 : 29;
}

int YearSize(int Year) {
  int n = 0;
  for (int m = 1; m <= 12; ++m) n += MonthSize(Year, m, false);
  int L = LeapMonthOf(Year);
  if (L) n += MonthSize(Year, L, true);
  return n;
}

String MonthName(int M, bool Leap) {
  String name = M <= 10 ? String(MonthDigits[M - 1]) : M == 11 ? String("十一") : String("十二");
  return (Leap ? "闰" : "") + name + "月";
}

String DayName(int D) {
  if (D == 30) return String(DayUnits[2]) + "十";
  if (D == 20) return String(DayUnits[1]) + "十";
  return String(DayTens[(D - 1) / 10]) + DayUnits[(D - 1) % 10];
}

}  // namespace

TLunarDate LunarDate(TDateTime Date) {
  if (Date < EncodeDate(FirstYear, 1, 1)) throw ERangeError("农历只能计算1901年至2050年的日期.");
  int n = static_cast<int>(Trunc(Date - EncodeDate(FirstYear, 1, 1)));
  TLunarDate r;
  // 1901-01-01 is the 11th day of the 11th month of the lunar year 1900.
  if (n <= 48) {
    r.Year = 1900;
    r.Month = n <= 18 ? 11 : 12;
    r.Day = n <= 18 ? n + 11 : n - 18;
    return r;
  }
  n -= 49;  // 1901-02-19 is the first day of 1901
  r.Year = FirstYear;
  for (;;) {
    if (r.Year > LastYear) throw ERangeError("农历只能计算1901年至2050年的日期.");
    int size = YearSize(r.Year);
    if (n < size) break;
    n -= size;
    ++r.Year;
  }
  int L = LeapMonthOf(r.Year);
  for (r.Month = 1;; ++r.Month) {
    int size = MonthSize(r.Year, r.Month, false);
    if (n < size) break;
    n -= size;
    if (r.Month == L) {
      int leapSize = MonthSize(r.Year, L, true);
      if (n < leapSize) {
        r.Leap = true;
        break;
      }
      n -= leapSize;
    }
  }
  r.Day = n + 1;
  return r;
}

int SolarTermOf(int Year, int Month, int Day) {
  if (Year < FirstYear || Year > LastYear || Month < 1 || Month > 12) return 0;
  std::uint8_t b = TermDays[Year - FirstYear][Month - 1];
  int candidate = Day < 15 ? 15 - (b >> 4) : 15 + (b & 15);
  if (Day != candidate) return 0;
  return Day <= 15 ? 2 * Month - 1 : 2 * Month;
}

String SolarTermName(int Term) { return Term >= 1 && Term <= 24 ? String(Terms[Term - 1]) : String(); }

String LunarYearText(int Year) {
  int k = Year - 4;
  int s = ((k % 10) + 10) % 10, b = ((k % 12) + 12) % 12;
  return String(Stems[s]) + Branches[b] + " " + Animals[b] + "年";
}

String LunarDateText(TDateTime Date) {
  Word y, m, d;
  DecodeDate(Date, y, m, d);
  if (int term = SolarTermOf(y, m, d)) return SolarTermName(term);
  TLunarDate l = LunarDate(Date);
  return MonthName(l.Month, l.Leap) + DayName(l.Day);
}

String DateBannerText(const String& LoginId, TDateTime Today) {
  String yearText, dateText;
  try {
    yearText = LunarYearText(LunarDate(Today).Year);
    dateText = LunarDateText(Today);
  } catch (const ERangeError&) {
    // Beyond the tables the banner still greets, without the lunar date.
  }
  return Format("%s, 今天是: %s %s  农历: %s %s",
                {LoginId, FormatDateTime("yyyy\"年\"mm\"月\"dd\"日\"", Today), WeekdayName(Today), yearText, dateText});
}
