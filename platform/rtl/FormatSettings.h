// The regional settings that number, currency and date texts are written and read with.
// One record, FormatSettings, serves the whole program; every function that reads it also
// has an overload that takes a record of its own (threads, fixed machine-readable forms).
#pragma once

#include <array>

#include "platform/rtl/Types.h"

struct TFormatSettings {
  String CurrencyString = "$";
  // Positive currency form: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
  Byte CurrencyFormat = 0;
  // Negative currency form, 0..15 as the original: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-",
  // 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-",
  // 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)".
  Byte NegCurrFormat = 0;
  char ThousandSeparator = ',';
  char DecimalSeparator = '.';
  Byte CurrencyDecimals = 2;
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char ListSeparator = ',';
  String ShortDateFormat = "m/d/yyyy";
  String LongDateFormat = "dddd, mmmm d, yyyy";
  String TimeAMString = "AM";
  String TimePMString = "PM";
  String ShortTimeFormat = "h:mm AMPM";
  String LongTimeFormat = "h:mm:ss AMPM";
  std::array<String, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<String, 12> LongMonthNames{"January", "February", "March",     "April",
                                        "May",     "June",     "July",      "August",
                                        "September", "October", "November", "December"};
  // Index 0 is Sunday, as DayOfWeek() - 1.
  std::array<String, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<String, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
  // Two-digit years read as dates fall within this many years before the current year
  // and (100 - window) after it; 0 puts them in the current century.
  Word TwoDigitYearCenturyWindow = 50;
};

// A record made with its member defaults holds the fixed machine-readable forms (US English):
// numbers and dates written for files and other programs.

// The settings a Chinese (PRC) desktop of the program's day gave every program at start:
// dates "2013-1-19" and "2013年1月19日", a 24-hour clock ("14:05:09"; "上午"/"下午" where a
// format asks for them), Chinese month and day names, and the yuan sign before the amount.
TFormatSettings ChineseFormatSettings();

// The process-wide settings: at start those of ChineseFormatSettings. Changed at start-up
// by the shell (and by tests that restore them again); read by every conversion without
// settings of its own.
extern TFormatSettings FormatSettings;
