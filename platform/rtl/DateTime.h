// Dates and times as TDateTime (days since 1899-12-30; the fraction is the time of day),
// with the original's encode/decode, arithmetic, formatting and reading. A negative
// value is a day before 1899-12-30 whose time of day is the fraction's absolute value.
//
// Errors raise EConvertError: "Invalid argument to date encode", "Invalid argument to time
// encode", "'%s' is not a valid date", "'%s' is not a valid time", "'%s' is not a valid
// date and time".
#pragma once

#include <string_view>

#include "platform/rtl/Types.h"

struct TFormatSettings;

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = 24 * 60 * 60;
constexpr int MSecsPerDay = SecsPerDay * 1000;
// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr int DateDelta = 693594;

// Days of each month, [IsLeapYear(y)][month] with months 1..12 (index 0 unused).
extern const Word MonthDays[2][13];

bool IsLeapYear(Word year);
// Days in the month (0 for a month outside 1..12).
Word DaysInAMonth(Word year, Word month);

// Years 1..9999.
TDateTime EncodeDate(Word year, Word month, Word day);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time);
TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec);

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);
void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec);

// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime date);
// The same day numberOfMonths later (or earlier), clamped to the month's last day; the
// time of day is kept.
TDateTime IncMonth(TDateTime date, int numberOfMonths = 1);
// Date part and time part.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// The local date and time of the system clock.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Pattern letters (either case): c; d dd ddd dddd ddddd dddddd; m mm mmm mmmm (minutes
// right after h/hh); yy yyyy; h hh; n nn; s ss; z zzz; t tt; am/pm a/p ampm (these make h
// 12-hour); / and : the separators of the settings; "text" and 'text' literal; every other
// character literal. An empty pattern is "c".
String FormatDateTime(std::string_view format, TDateTime value);
String FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& fs);
String DateToStr(TDateTime value);
String DateToStr(TDateTime value, const TFormatSettings& fs);
String TimeToStr(TDateTime value);
String TimeToStr(TDateTime value, const TFormatSettings& fs);
String DateTimeToStr(TDateTime value);
String DateTimeToStr(TDateTime value, const TFormatSettings& fs);

// Dates are read as numbers in the order of ShortDateFormat (day, month, year), separated
// by DateSeparator; a missing year is the current one, and a year of one or two digits is
// placed by TwoDigitYearCenturyWindow. Times are hour[:min[:sec[.msec]]] separated by
// TimeSeparator, with an optional AM/PM text before or after. Blanks around are allowed.
TDateTime StrToDate(std::string_view s);
TDateTime StrToDate(std::string_view s, const TFormatSettings& fs);
TDateTime StrToDateDef(std::string_view s, TDateTime defaultValue);
TDateTime StrToDateDef(std::string_view s, TDateTime defaultValue, const TFormatSettings& fs);
bool TryStrToDate(std::string_view s, TDateTime& value);
bool TryStrToDate(std::string_view s, TDateTime& value, const TFormatSettings& fs);

TDateTime StrToTime(std::string_view s);
TDateTime StrToTime(std::string_view s, const TFormatSettings& fs);
TDateTime StrToTimeDef(std::string_view s, TDateTime defaultValue);
TDateTime StrToTimeDef(std::string_view s, TDateTime defaultValue, const TFormatSettings& fs);
bool TryStrToTime(std::string_view s, TDateTime& value);
bool TryStrToTime(std::string_view s, TDateTime& value, const TFormatSettings& fs);

// A date, a date followed by a time, or a time alone (on day 0).
TDateTime StrToDateTime(std::string_view s);
TDateTime StrToDateTime(std::string_view s, const TFormatSettings& fs);
TDateTime StrToDateTimeDef(std::string_view s, TDateTime defaultValue);
TDateTime StrToDateTimeDef(std::string_view s, TDateTime defaultValue, const TFormatSettings& fs);
bool TryStrToDateTime(std::string_view s, TDateTime& value);
bool TryStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& fs);
