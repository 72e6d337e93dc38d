// The program starts with the settings of a Chinese (PRC) desktop: every kind of formatted
// value, written once with them.
#include <gtest/gtest.h>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"

namespace {

TEST(ChineseFormatSettings, EveryFormattedKindOnce) {
  const TFormatSettings fs = ChineseFormatSettings();
  const TDateTime afternoon = EncodeDateTime(2013, 1, 19, 14, 44, 37, 0);  // a Saturday
  const TDateTime morning = EncodeDateTime(2013, 12, 2, 9, 5, 0, 0);      // a Monday
  struct Case {
    const char* Kind;
    String Text;
    const char* Expected;
  };
  const Case cases[] = {
      {"short date", DateToStr(afternoon, fs), "2013-1-19"},
      {"long date", FormatDateTime("dddddd", afternoon, fs), "2013年1月19日"},
      {"short time", FormatDateTime("t", afternoon, fs), "14:44"},
      {"long time", TimeToStr(afternoon, fs), "14:44:37"},
      {"morning time", TimeToStr(morning, fs), "9:05:00"},
      {"date and time", DateTimeToStr(afternoon, fs), "2013-1-19 14:44:37"},
      {"afternoon on a 12-hour clock", FormatDateTime("h:nn AMPM", afternoon, fs), "2:44 下午"},
      {"morning on a 12-hour clock", FormatDateTime("h:nn AMPM", morning, fs), "9:05 上午"},
      {"short day name", FormatDateTime("ddd", afternoon, fs), "星期六"},
      {"long day name", FormatDateTime("dddd", morning, fs), "星期一"},
      {"short month name", FormatDateTime("mmm", afternoon, fs), "一月"},
      {"long month name", FormatDateTime("mmmm", morning, fs), "十二月"},
      {"money", CurrToStrF(Currency::FromDouble(3280.5), ffCurrency, 2, fs), "￥3,280.50"},
      {"money owed", CurrToStrF(Currency::FromDouble(-3280.5), ffCurrency, 2, fs), "￥-3,280.50"},
      {"number", FloatToStrF(1234567.891, ffNumber, 15, 2, fs), "1,234,567.89"},
      {"pattern", FormatFloat("#,##0.00", 0.5, fs), "0.50"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Text, c.Expected) << c.Kind;
  // Texts in these forms read back.
  EXPECT_EQ(StrToDateTime("2013-1-19 14:44:37", fs), afternoon);
  EXPECT_EQ(StrToDate("2013-12-2", fs), EncodeDate(2013, 12, 2));
}

// Before anything changes them, the program-wide settings are these (the shell changes the
// date formats at its start; everything else stays).
TEST(ChineseFormatSettings, AreWhatTheProgramStartsWith) {
  const TFormatSettings cn = ChineseFormatSettings();
  EXPECT_EQ(FormatSettings.CurrencyString, cn.CurrencyString);
  EXPECT_EQ(FormatSettings.NegCurrFormat, cn.NegCurrFormat);
  EXPECT_EQ(FormatSettings.ShortDateFormat, cn.ShortDateFormat);
  EXPECT_EQ(FormatSettings.LongTimeFormat, cn.LongTimeFormat);
  EXPECT_EQ(FormatSettings.TimeAMString, cn.TimeAMString);
  EXPECT_EQ(FormatSettings.TimePMString, cn.TimePMString);
  EXPECT_EQ(FormatSettings.LongDayNames, cn.LongDayNames);
  EXPECT_EQ(FormatSettings.LongMonthNames, cn.LongMonthNames);
}

}  // namespace
