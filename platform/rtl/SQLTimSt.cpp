#include "platform/rtl/SQLTimSt.h"

#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& value) {
  // The all-zero stamp is the database's "no date" and reads as day 0.
  if (value == TSQLTimeStamp()) return 0;
  TDateTime date, time;
  if (value.Year < 1 || value.Fractions > 999 ||
      !TryEncodeDate(static_cast<Word>(value.Year), value.Month, value.Day, date) ||
      !TryEncodeTime(value.Hour, value.Minute, value.Second, static_cast<Word>(value.Fractions), time))
    throw EConvertError("Invalid argument to date encode");
  // Before day 0 the time of day counts away from zero, as in every TDateTime.
  return date < 0 ? date - time : date + time;
}

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value) {
  Word year, month, day, hour, minute, second, msec;
  DecodeDateTime(value, year, month, day, hour, minute, second, msec);
  TSQLTimeStamp r;
  r.Year = static_cast<std::int16_t>(year);
  r.Month = month;
  r.Day = day;
  r.Hour = hour;
  r.Minute = minute;
  r.Second = second;
  r.Fractions = msec;
  return r;
}
