// The Chinese calendar of the date banner: the stem-branch name and animal of a year, and
// a day's solar term or lunar month and day, from the published tables of 1901 to 2050.
#pragma once

#include "platform/rtl/Types.h"

struct TLunarDate {
  int Year = 0;  // the Gregorian year in which this lunar year began
  int Month = 0;  // 1-12; a leap month has the number of the month it follows
  int Day = 0;
  bool Leap = false;
};

// The lunar date of a Gregorian date from 1901-01-01 to the end of the lunar year 2050;
// ERangeError outside.
TLunarDate LunarDate(TDateTime Date);
// The solar term (1 小寒 … 24 冬至) that falls on the day, 0 for none or outside the tables.
int SolarTermOf(int Year, int Month, int Day);
// "小 寒" … "冬 至" for 1-24.
String SolarTermName(int Term);

// "癸巳 蛇年" for the lunar year 2013.
String LunarYearText(int Year);
// The day's solar term, else its lunar month and day ("十二月初八", "闰四月初一").
String LunarDateText(TDateTime Date);
// The main window's date banner:
// "<login>, 今天是: 2013年01月19日 星期六  农历: 壬辰 龙年 十二月初八". The year named is the
// lunar year of the day, so the weeks before the new year still show the old year.
String DateBannerText(const String& LoginId, TDateTime Today);
