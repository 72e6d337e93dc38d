// Reads arbitrary bytes as a date, a time and a date-time under the English defaults and
// under the shell's "yyyy-mm-dd" settings, and uses them as a FormatDateTime pattern. Only
// EConvertError may come out of the readers; whatever is read must format again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

namespace {

TFormatSettings ShellSettings() {
  TFormatSettings fs;
  fs.DateSeparator = '-';
  fs.ShortDateFormat = "yyyy-mm-dd";
  fs.LongTimeFormat = "hh:nn:ss";
  fs.TimeAMString = "上午";
  fs.TimePMString = "下午";
  return fs;
}

void Read(std::string_view text, const TFormatSettings& fs) {
  TDateTime v = 0;
  if (TryStrToDate(text, v, fs)) FormatDateTime("c", v, fs);
  if (TryStrToTime(text, v, fs)) FormatDateTime("c", v, fs);
  if (TryStrToDateTime(text, v, fs)) FormatDateTime("c", v, fs);
  try {
    StrToDateTime(text, fs);
  } catch (const EConvertError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TFormatSettings english;
  static const TFormatSettings shell = ShellSettings();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Read(text, english);
  Read(text, shell);
  const TDateTime samples[] = {0, 45356.6, -1.25, 2958465.99, -693593.5, 1e300};
  for (TDateTime v : samples) FormatDateTime(text, v, shell);
  return 0;
}
