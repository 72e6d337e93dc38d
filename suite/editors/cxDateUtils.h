// Date arithmetic shared by the calendar and the date and time editors, conversions
// between date-time values and text, the smart date input that turns words such as
// "today" or "eom+3" into dates, and the builder of the regular-expression date mask.
#pragma once

#include <array>
#include <functional>

#include "platform/rtl/Types.h"

// A date-time value meaning "no date"; shown as an empty text.
constexpr TDateTime NullDate = -700000;

enum : int { cxSmartInputWordCount = 20 };
using TcxSmartInputWords = std::array<String, cxSmartInputWordCount>;

// The words of the smart date input: today, yesterday, tomorrow, Sunday .. Saturday,
// first .. seventh (days of the current week from Sunday), bom, eom, now. The table holds
// what the last loading read; the loading reads the resource texts again each time (so that a
// localizer's texts take effect), fills the table and answers it.
extern TcxSmartInputWords cxSmartInputWords;
TcxSmartInputWords cxLoadSmartInputWords();

// Consulted when no word begins the text; answers whether it recognised the text.
// Nothing in the program assigns it.
using TcxSmartInputHook = std::function<bool(const String& AText, TDateTime& ADate)>;
extern TcxSmartInputHook cxSmartInputHook;

// Month and day arithmetic.
void cxStepMonthBack(Word& AYear, Word& AMonth);
void cxStepMonthForward(Word& AYear, Word& AMonth);
void cxShiftMonth(Word& AYear, Word& AMonth, int ADelta);
// Kind 0 year, 1 month, any other the day.
Word cxGetDatePart(int AKind, TDateTime ADate);
bool cxIsLeapYear(Word AYear);
Word cxDaysInMonth(Word AYear, Word AMonth);
Word cxClampDay(Word AYear, Word AMonth, int ADay);
int cxTruncDate(TDateTime AValue);
// The time of day of the value, rounded to whole milliseconds. (The data library's
// cxTimeOf is the bare fraction; this one is what the display of a date compares.)
TDateTime cxRoundedTimeOf(TDateTime AValue);

// The locale's short date, and its time after a blank when the time of day is not zero;
// the empty text for the null date.
String cxDateTimeToLocaleText(TDateTime AValue);
// For a mask: the format controller's masked-input date format; otherwise the locale text.
String cxDateTimeToText(bool AForMask, TDateTime AValue);
// The runtime's conversion of a text to a date-time; false and the null date when the
// text is no date. Errors other than conversion errors pass to the caller.
bool cxTextToDateTime(const String& AText, TDateTime& AValue);
// A typed date: smart input or a date text. False for an empty or unusable text.
bool cxTextToDate(const String& AText, TDateTime& ADate);
bool cxTextToDate(const String& AText, TDateTime& ADate, TDateTime ANow);
// The text (already trimmed) as a smart-input word with an optional +/- day offset.
bool cxSmartInputToDate(const String& AText, TDateTime& ADate);
bool cxSmartInputToDate(const String& AText, TDateTime& ADate, TDateTime ANow);
// The longest word that begins the text (letter case ignored).
bool cxFindSmartInputWord(const String& AText, int& AIndex);
// The regular-expression mask of the format controller's date edit format, with the
// smart-input words as an alternative when asked; empty for a format with an era.
String cxDateFormatToRegExprMask(bool AWithWords);
