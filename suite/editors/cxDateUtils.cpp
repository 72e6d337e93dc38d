/*
 * Converts between date-time values, locale texts and the words of the smart date input, and does
 * month arithmetic. A typed text runs through cxTextToDate, which first tries cxSmartInputToDate
 * and then TextToDateTimeValue, and accepts the result only in the years 1 to 9999. The word list
 * is read again from the resources for a search, and a word's position in it decides how its date
 * is computed. cxDateFormatToRegExprMask builds a mask from the same words and the format
 * controller's date format.
 */
#include "suite/editors/cxDateUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ResourceStrings.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"
#include "suite/editors/cxFormats.h"
#include "suite/foundation/cxClasses.h"

// Resource texts of the smart date input: identifiers 62530 .. 62549.
namespace {
const TResStringRec cxSDateToday{62530, "today"};
const TResStringRec cxSDateYesterday{62531, "yesterday"};
const TResStringRec cxSDateTomorrow{62532, "tomorrow"};
const TResStringRec cxSDateSunday{62533, "Sunday"};
const TResStringRec cxSDateMonday{62534, "Monday"};
const TResStringRec cxSDateTuesday{62535, "Tuesday"};
const TResStringRec cxSDateWednesday{62536, "Wednesday"};
const TResStringRec cxSDateThursday{62537, "Thursday"};
const TResStringRec cxSDateFriday{62538, "Friday"};
const TResStringRec cxSDateSaturday{62539, "Saturday"};
const TResStringRec cxSDateFirst{62540, "first"};
const TResStringRec cxSDateSecond{62541, "second"};
const TResStringRec cxSDateThird{62542, "third"};
const TResStringRec cxSDateFourth{62543, "fourth"};
const TResStringRec cxSDateFifth{62544, "fifth"};
const TResStringRec cxSDateSixth{62545, "sixth"};
const TResStringRec cxSDateSeventh{62546, "seventh"};
const TResStringRec cxSDateBOM{62547, "bom"};
const TResStringRec cxSDateEOM{62548, "eom"};
const TResStringRec cxSDateNow{62549, "now"};

// The positions are a contract: cxSmartInputToDate computes by index, with 3 to 9 the weekdays and
// 10 to 16 the days of the current week, so a word moved here changes its meaning.
const TResStringRec* const SmartInputWordRecs[cxSmartInputWordCount] = {
    &cxSDateToday,  &cxSDateYesterday, &cxSDateTomorrow, &cxSDateSunday,   &cxSDateMonday,
    &cxSDateTuesday, &cxSDateWednesday, &cxSDateThursday, &cxSDateFriday,  &cxSDateSaturday,
    &cxSDateFirst,  &cxSDateSecond,    &cxSDateThird,    &cxSDateFourth,   &cxSDateFifth,
    &cxSDateSixth,  &cxSDateSeventh,   &cxSDateBOM,      &cxSDateEOM,      &cxSDateNow};

constexpr Word DaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The runtime reads dates with the locale separator; a date typed with blanks between
// its numbers (as after the points of "31.12.2003" were replaced) is read the same way.
TDateTime TextToDateTimeValue(const String& AText) {
  // A text the runtime reads as it stands is taken first. Otherwise up to two runs of blanks
  // between digits become the separator, and the limit of two leaves the blank before a time
  // alone: "31 12 2003 10:30" becomes "31.12.2003 10:30" where the separator is a point.
  TDateTime value;
  if (TryStrToDateTime(AText, value)) return value;
  String normalized = Trim(AText);
  int replaced = 0;
  for (std::size_t i = 1; i + 1 < normalized.size() && replaced < 2; ++i) {
    if (normalized[i] != ' ' || !IsDigit(normalized[i - 1])) continue;
    std::size_t j = i;
    while (j < normalized.size() && normalized[j] == ' ') ++j;
    if (j < normalized.size() && IsDigit(normalized[j])) {
      normalized.replace(i, j - i, 1, FormatSettings.DateSeparator);
      ++replaced;
    }
  }
  if (replaced > 0 && TryStrToDateTime(normalized, value)) return value;
  return VarToDateTime(Variant(AText));  // raises the runtime's conversion error
}

String Quoted(const String& AText) { return "'" + StringReplace(AText, "'", "''", {rfReplaceAll}) + "'"; }
}  // namespace

TcxSmartInputHook cxSmartInputHook;
TcxSmartInputWords cxSmartInputWords;

TcxSmartInputWords cxLoadSmartInputWords() {
  for (int i = 0; i < cxSmartInputWordCount; ++i)
    cxSmartInputWords[static_cast<std::size_t>(i)] = cxLoadResourceString(SmartInputWordRecs[i]);
  return cxSmartInputWords;
}

void cxStepMonthBack(Word& AYear, Word& AMonth) {
  if (AMonth <= 1) {
    AMonth = 12;
    --AYear;
  } else {
    --AMonth;
  }
}

void cxStepMonthForward(Word& AYear, Word& AMonth) {
  if (AMonth >= 12) {
    AMonth = 1;
    ++AYear;
  } else {
    ++AMonth;
  }
}

// The quotient moves whole years and the remainder months, then one correction brings the month
// back to 1..12. November 2003 plus 3 gives month 14, so February 2004; January 2003 minus 14
// gives year 2002 and month -1, so November 2001.
void cxShiftMonth(Word& AYear, Word& AMonth, int ADelta) {
  int year = AYear + ADelta / 12;
  int m = AMonth + ADelta % 12;
  if (m < 1) {
    --year;
    m += 12;
  } else if (m > 12) {
    ++year;
    m -= 12;
  }
  AYear = static_cast<Word>(year);
  AMonth = static_cast<Word>(m);
}

Word cxGetDatePart(int AKind, TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  return AKind == 0 ? y : AKind == 1 ? m : d;
}

bool cxIsLeapYear(Word AYear) { return AYear % 4 == 0 && (AYear % 100 != 0 || AYear % 400 == 0); }

// A month outside 1..12 has 0 days. February gains its 29th day here, since the table holds common
// years.
Word cxDaysInMonth(Word AYear, Word AMonth) {
  if (AMonth < 1 || AMonth > 12) return 0;
  return static_cast<Word>(DaysPerMonth[AMonth - 1] + (AMonth == 2 && cxIsLeapYear(AYear) ? 1 : 0));
}

Word cxClampDay(Word AYear, Word AMonth, int ADay) {
  if (ADay < 1) return 1;
  const Word days = cxDaysInMonth(AYear, AMonth);
  return ADay > days ? days : static_cast<Word>(ADay);
}

// The nudge of 1e-11 away from zero makes up for a value that rounding left just under a whole
// day: 2.999999999995 counts as 3, not 2.
int cxTruncDate(TDateTime AValue) {
  const double v = AValue >= 0 ? AValue + 1e-11 : AValue - 1e-11;
  return static_cast<int>(std::trunc(v));
}

// Decoding and encoding again drops what is finer than a millisecond, so a whole date with a tiny
// rounding rest compares equal to 0 in cxDateTimeToLocaleText.
TDateTime cxRoundedTimeOf(TDateTime AValue) {
  Word h, m, s, ms;
  DecodeTime(AValue, h, m, s, ms);
  return EncodeTime(h, m, s, ms);
}

String cxDateTimeToLocaleText(TDateTime AValue) {
  if (AValue == NullDate) return String();
  try {
    String s = FormatDateTime(FormatSettings.ShortDateFormat, AValue);
    if (cxRoundedTimeOf(AValue) != 0) s += " " + FormatDateTime(FormatSettings.LongTimeFormat, AValue);
    return s;
  } catch (const Exception&) {
  }
  try {
    return VarToStr(VarFromDateTime(AValue));
  } catch (const Exception&) {
    return String();
  }
}

String cxDateTimeToText(bool AForMask, TDateTime AValue) {
  if (AValue == NullDate) return String();
  if (!AForMask) return cxDateTimeToLocaleText(AValue);
  try {
    return FormatDateTime(cxFormatController()->MaskEditDateFormat(), AValue);
  } catch (const Exception&) {
    return String();
  }
}

bool cxTextToDateTime(const String& AText, TDateTime& AValue) {
  try {
    AValue = TextToDateTimeValue(AText);
    return true;
  } catch (const EConvertError&) {
  } catch (const EVariantError&) {
  }
  AValue = NullDate;
  return false;
}

// Longer words are tried first, so that a localized word which begins another one cannot hide it;
// equal lengths are ordered by text to keep the result fixed. The word has to match just the start
// of the text, and an empty resource text is skipped because it would begin every text.
bool cxFindSmartInputWord(const String& AText, int& AIndex) {
  const TcxSmartInputWords words = cxLoadSmartInputWords();
  std::vector<int> order;
  for (int i = 0; i < cxSmartInputWordCount; ++i) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int la = Utf8Length(words[static_cast<std::size_t>(a)]), lb = Utf8Length(words[static_cast<std::size_t>(b)]);
    if (la != lb) return la > lb;
    return AnsiCompareText(words[static_cast<std::size_t>(a)], words[static_cast<std::size_t>(b)]) > 0;
  });
  for (int index : order) {
    const String& word = words[static_cast<std::size_t>(index)];
    if (word.empty()) continue;
    if (AnsiSameText(Utf8Copy(AText, 1, Utf8Length(word)), word)) {
      AIndex = index;
      return true;
    }
  }
  return false;
}

bool cxSmartInputToDate(const String& AText, TDateTime& ADate) { return cxSmartInputToDate(AText, ADate, Now()); }

bool cxSmartInputToDate(const String& AText, TDateTime& ADate, TDateTime ANow) {
  int index;
  if (!cxFindSmartInputWord(AText, index)) return cxSmartInputHook ? cxSmartInputHook(AText, ADate) : false;
  const TDateTime today = std::floor(ANow);
  const int w = DayOfWeek(today);  // Sunday = 1
  Word y, m, d;
  DecodeDate(today, y, m, d);
  switch (index) {
    case 0: ADate = today; break;
    case 1: ADate = today - 1; break;
    case 2: ADate = today + 1; break;
    case 17: ADate = EncodeDate(y, m, 1); break;
    case 18: ADate = EncodeDate(y, m, cxDaysInMonth(y, m)); break;
    case 19: ADate = ANow; break;
    default:
      if (index >= 3 && index <= 9) {
        // Days from today to the named weekday, today included: on a Wednesday (4) "Monday" gives
        // 2 - 4 = -2, so 5 days ahead, and "Wednesday" gives today.
        const int delta = (index - 2) - w;
        ADate = today + (delta >= 0 ? delta : 7 + delta);
      } else {
        // Counted from this week's Sunday, so the date may lie in the past: on a Wednesday "first"
        // (index 10) gives today - (4 - 1), the Sunday before.
        ADate = today - (w - (index - 9));
      }
      break;
  }
  const String word = cxLoadSmartInputWords()[static_cast<std::size_t>(index)];
  const String rest = Trim(Utf8Copy(AText, Utf8Length(word) + 1, Utf8Length(AText)));
  // A sign followed by a whole number shifts the date, as in "eom+3"; a rest of another form is
  // ignored and the word alone counts.
  if (rest.size() >= 2 && (rest[0] == '+' || rest[0] == '-')) {
    int days;
    if (TryStrToInt(Trim(rest.substr(1)), days)) ADate += rest[0] == '+' ? days : -days;
  }
  return true;
}

bool cxTextToDate(const String& AText, TDateTime& ADate) { return cxTextToDate(AText, ADate, Now()); }

bool cxTextToDate(const String& AText, TDateTime& ADate, TDateTime ANow) {
  String text = Trim(AText);
  if (text.empty()) return false;
  try {
    if (FormatSettings.DateSeparator == '.') {
      // Only the first two points turn into blanks; TextToDateTimeValue can put the separator back
      // between the numbers.
      for (int n = 0; n < 2; ++n) {
        const std::size_t p = text.find('.');
        if (p == String::npos) break;
        text[p] = ' ';
      }
    }
    TDateTime date;
    if (!cxSmartInputToDate(text, date, ANow)) date = TextToDateTimeValue(text);
    // Assigned before the range test: a false answer for a year out of range leaves the value
    // found in ADate, an empty text leaves ADate untouched, and a failed conversion leaves
    // NullDate.
    ADate = date;
    // Years 1 .. 9999: a day 0 or a fifth year digit is no usable date.
    static const TDateTime First = EncodeDate(1, 1, 1);
    // The first moment after the range, compared with "less than", so that a time of day on the
    // last day of 9999 still passes.
    static const TDateTime Last = EncodeDate(9999, 12, 31) + 1;
    return date > -2147483648.0 && date < 2147483647.0 && date >= First && date < Last;
  } catch (const Exception&) {
    ADate = NullDate;
    return false;
  }
}

String cxDateFormatToRegExprMask(bool AWithWords) {
  const String format = LowerCase(cxFormatController()->DateEditFormat());
  if (format.find('g') != String::npos) return String();
  const TcxSmartInputWords words = cxLoadSmartInputWords();
  const bool longYear = format.find("yyyy") != String::npos;
  const bool longMonth = format.find("mmmm") != String::npos;
  const String separator = Quoted(String(1, FormatSettings.DateSeparator));
  auto isLetter = [](char c) { return c == 'd' || c == 'e' || c == 'm' || c == 'y'; };
  String date;
  std::size_t i = 0;
  bool first = true;
  // Each pass takes one run of a letter with the characters after it and adds one part, so
  // "dd.mm.yyyy" gives day, month and year joined by the locale's separator, whatever stood
  // between them in the format.
  while (i < format.size() && isLetter(format[i])) {
    const char letter = format[i];
    while (i < format.size() && format[i] == letter) ++i;
    while (i < format.size() && !isLetter(format[i])) ++i;
    if (!first) date += separator;
    first = false;
    switch (letter) {
      case 'd': date += "([012]?[1-9]|[123]0|31)"; break;
      case 'e':
        if (longYear)
          date += "\\d\\d\\d\\d";
        else if (FormatSettings.ShortDateFormat.find("ee") != String::npos)
          date += "\\d\\d";
        else
          date += "([1-9]?\\d)";
        break;
      case 'm': {
        date += "((0?[1-9]|1[012])|(";
        for (int k = 0; k < 12; ++k) {
          if (k) date += "|";
          date += Quoted(longMonth ? FormatSettings.LongMonthNames[static_cast<std::size_t>(k)]
                                   : FormatSettings.ShortMonthNames[static_cast<std::size_t>(k)]);
        }
        date += "))";
        break;
      }
      default: date += longYear ? "\\d\\d\\d\\d" : "\\d\\d"; break;
    }
  }
  if (!AWithWords) return date;
  String alternatives;
  for (int k = 0; k < cxSmartInputWordCount; ++k) {
    if (k) alternatives += "|";
    alternatives += Quoted(words[static_cast<std::size_t>(k)]);
  }
  // A word with its day offset of one to four digits. A word typed alone is still a date: the
  // date editor reads the text through its own conversion, not through the mask.
  return "(" + date + ")|((" + alternatives + ")((\\+|-)\\d(\\d(\\d(\\d?)?)?)?))";
}
