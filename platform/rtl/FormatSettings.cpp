#include "platform/rtl/FormatSettings.h"

TFormatSettings ChineseFormatSettings() {
  TFormatSettings fs;
  fs.CurrencyString = "￥";
  fs.CurrencyFormat = 0;  // ￥1
  fs.NegCurrFormat = 2;   // ￥-1
  fs.ThousandSeparator = ',';
  fs.DecimalSeparator = '.';
  fs.CurrencyDecimals = 2;
  fs.DateSeparator = '-';
  fs.TimeSeparator = ':';
  fs.ListSeparator = ',';
  fs.ShortDateFormat = "yyyy-M-d";
  fs.LongDateFormat = "yyyy'年'M'月'd'日'";
  fs.TimeAMString = "上午";
  fs.TimePMString = "下午";
  // The 24-hour clock: "h" is the hour of the day unless the format names AM and PM.
  fs.ShortTimeFormat = "h:mm";
  fs.LongTimeFormat = "h:mm:ss";
  fs.ShortMonthNames = {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"};
  fs.LongMonthNames = fs.ShortMonthNames;
  fs.ShortDayNames = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  fs.LongDayNames = fs.ShortDayNames;
  return fs;
}

TFormatSettings FormatSettings = ChineseFormatSettings();
