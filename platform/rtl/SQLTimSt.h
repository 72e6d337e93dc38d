// The SQL time stamp that database fields hand over inside Variants (type code
// varSQLTimeStamp): a broken-down date and time, with milliseconds in Fractions.
#pragma once

#include <cstdint>

#include "platform/rtl/Types.h"

struct TSQLTimeStamp {
  std::int16_t Year = 0;
  std::uint16_t Month = 0;
  std::uint16_t Day = 0;
  std::uint16_t Hour = 0;
  std::uint16_t Minute = 0;
  std::uint16_t Second = 0;
  std::uint32_t Fractions = 0;  // milliseconds

  friend bool operator==(const TSQLTimeStamp&, const TSQLTimeStamp&) = default;
};

// Raises EConvertError "Invalid argument to date encode" for an impossible date or time.
TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& value);
TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value);
