// Dates written year-month-day with '-' while it lives. The settings from before come back
// when it goes, also when a failed assertion ends the test early, so that no later test
// runs under them.
#pragma once

#include "platform/rtl/FormatSettings.h"

struct TIsoDateFormat {
  TIsoDateFormat() {
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.DateSeparator = '-';
  }
  ~TIsoDateFormat() { FormatSettings = Saved; }
  TIsoDateFormat(const TIsoDateFormat&) = delete;
  TIsoDateFormat& operator=(const TIsoDateFormat&) = delete;

  TFormatSettings Saved = FormatSettings;
};
