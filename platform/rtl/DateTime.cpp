/*
 * Converts between TDateTime values, calendar fields and text. Decoding runs through
 * SplitDateTime, which separates the day number from the milliseconds, and DecodeDayNumber, which
 * turns the day into year, month and day; encoding goes the other way and joins the halves with
 * CombineDateTime. Formatting decodes a value into TDateParts and then walks the pattern,
 * re-entering itself for patterns held in the settings. Reading moves a TDateScanner forward
 * through the text, and the Try functions accept a result only when nothing is left over.
 */
#include "platform/rtl/DateTime.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

const Word MonthDays[2][13] = {{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

namespace {

// Day numbers beyond 9999-12-31 (or before 0001-01-01) cannot be decoded.
constexpr double kMaxDateTime = 2958466.0;  // 10000-01-01
constexpr double kMinDateTime = -693594.0;  // 0001-01-01

// The day number (days since 1899-12-30, as Trunc of the value) and the milliseconds of
// the day. A time that rounds up to 24:00 belongs to the next day.
bool SplitDateTime(TDateTime value, long& day, int& msec) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused before the
  // cast to long.
  if (!(value > kMinDateTime - 1 && value < kMaxDateTime)) return false;
  // Truncation goes toward zero, so -1.25 splits into day -1 and 0.25, which is 21600000 ms or
  // 06:00.
  const double whole = std::trunc(value);
  day = static_cast<long>(whole);
  msec = static_cast<int>(std::nearbyint(std::fabs(value - whole) * MSecsPerDay));
  // The step is upward for negative values too, since a larger fraction is a later time:
  // -1.9999999999 rounds to 86400000 ms and becomes day 0 at 00:00.
  if (msec >= MSecsPerDay) {
    msec -= MSecsPerDay;
    ++day;
  }
  return true;
}

// Peels off 400-, 100-, 4- and 1-year blocks from a zero-based day count, then walks the months.
// Day 0 gives t = 693593: four 400-year blocks, two centuries, 24 four-year blocks and two years
// lead to 1899 with 363 days left, which is December 30.
void DecodeDayNumber(long day, Word& year, Word& month, Word& dayOfMonth) {
  long t = day + DateDelta;  // days since 0000-12-31
  // 3652059 is the count for 9999-12-31. Outside the range all three fields become 0, and IncMonth
  // relies on year 0 as the sign of failure.
  if (t <= 0 || t > 3652059) {
    year = month = dayOfMonth = 0;
    return;
  }
  --t;
  long y = 1;
  const long d400 = 146097, d100 = 36524, d4 = 1461;
  y += (t / d400) * 400;
  t %= d400;
  long i = t / d100;
  if (i == 4) i = 3;  // the last day of a 400-year cycle
  y += i * 100;
  t -= i * d100;
  y += (t / d4) * 4;
  t %= d4;
  i = t / 365;
  // The last day of a four-year block has index 1460, and 1460 / 365 is 4. Holding i at 3 keeps it
  // as December 31 of the leap year instead of moving it to the next year.
  if (i == 4) i = 3;
  y += i;
  t -= i * 365;
  const int leap = IsLeapYear(static_cast<Word>(y)) ? 1 : 0;
  int m = 1;
  // t is now the zero-based day of the year, below 365 or 366, so the loop stops at December at
  // the latest.
  while (t >= MonthDays[leap][m]) {
    t -= MonthDays[leap][m];
    ++m;
  }
  year = static_cast<Word>(y);
  month = static_cast<Word>(m);
  dayOfMonth = static_cast<Word>(t + 1);
}

// Joins a whole day and a time fraction. For a negative day the fraction is subtracted, so day -1
// at 06:00 is -1.25; adding would give -0.75, which decodes as day 0 at 18:00.
TDateTime CombineDateTime(TDateTime date, TDateTime time) {
  return date >= 0 ? date + time : date - time;
}

}  // namespace

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

Word DaysInAMonth(Word year, Word month) {
  return month >= 1 && month <= 12 ? MonthDays[IsLeapYear(year) ? 1 : 0][month] : 0;
}

// Counts days since 0000-12-31 and shifts them by DateDelta. 1900-01-01 is 1 + 693595 = 693596,
// which becomes 2. On false, date is left untouched.
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) return false;
  const int leap = IsLeapYear(year) ? 1 : 0;
  long days = day;
  for (int m = 1; m < month; ++m) days += MonthDays[leap][m];
  const long y = year - 1;
  // Days in the complete years before this one, with one leap day for each fourth year, less the
  // centuries, plus each 400th year.
  days += y * 365 + y / 4 - y / 100 + y / 400;
  date = static_cast<double>(days - DateDelta);
  return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

// Gives the fraction of a day: 06:00 is 21600000 / 86400000 = 0.25. Hour 24 and second 60 are
// refused, and time is then left untouched.
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
  if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
  time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime t;
  if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec) {
  return CombineDateTime(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

// Date and time come from the same split, so a time that rounds up to midnight also moves the
// date. Each unit is cut from the milliseconds: 45296789 gives 12:34:56.789.
void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec) {
  long dayNumber = 0;
  int ms = 0;
  if (!SplitDateTime(value, dayNumber, ms)) {
    year = month = day = hour = min = sec = msec = 0;
    return;
  }
  DecodeDayNumber(dayNumber, year, month, day);
  hour = static_cast<Word>(ms / 3600000);
  min = static_cast<Word>(ms / 60000 % 60);
  sec = static_cast<Word>(ms / 1000 % 60);
  msec = static_cast<Word>(ms % 1000);
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
  Word h, n, s, z;
  DecodeDateTime(date, year, month, day, h, n, s, z);
}

// Goes through the full decode to share its rounding: 0.9999999999 reads as 00:00:00.000, not as
// 23:59:59.999.
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
  Word y, m, d;
  DecodeDateTime(time, y, m, d, hour, min, sec, msec);
}

// Uses the same rounded day as DecodeDateTime, so the weekday matches the decoded date. Day 0
// gives 693594 % 7 = 6, hence 7, a Saturday. A value that cannot be split gives 0.
int DayOfWeek(TDateTime date) {
  long day = 0;
  int ms = 0;
  if (!SplitDateTime(date, day, ms)) return 0;
  const long t = day + DateDelta;  // 0001-01-01 (t = 1) was a Monday
  return static_cast<int>(((t % 7) + 7) % 7) + 1;
}

// Both cut toward zero, matching CombineDateTime: -1.25 has the date -1 and the time 0.25.
TDateTime DateOf(TDateTime value) { return std::trunc(value); }
TDateTime TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }

// Works on a single month count, year * 12 plus the zero-based month, so that year changes need no
// special case. 2024-01-31 plus one month is 24289, which splits into 2024 and month 2, and day 31
// is clamped to 29.
TDateTime IncMonth(TDateTime date, int numberOfMonths) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  if (y == 0) throw EConvertError("Invalid argument to date encode");
  long months = static_cast<long>(y) * 12 + (m - 1) + numberOfMonths;
  // 12 is January of year 1 and 119999 is December of year 9999. The check must come before the
  // casts to Word, which would wrap a negative or very large year.
  if (months < 12 || months >= 120000) throw EConvertError("Invalid argument to date encode");
  const Word ny = static_cast<Word>(months / 12);
  const Word nm = static_cast<Word>(months % 12 + 1);
  const Word last = DaysInAMonth(ny, nm);
  const TDateTime result = EncodeDate(ny, nm, d > last ? last : d);
  return CombineDateTime(result, TimeOf(date));
}

// Takes date and time from one clock reading, so they cannot fall on different sides of midnight.
// A leap second reported as 60 is lowered to 59, because EncodeTime raises on 60.
TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  const time_t secs = ts.tv_sec;
  localtime_r(&secs, &tm);
  return CombineDateTime(EncodeDate(static_cast<Word>(tm.tm_year + 1900), static_cast<Word>(tm.tm_mon + 1),
                                    static_cast<Word>(tm.tm_mday)),
                         EncodeTime(static_cast<Word>(tm.tm_hour), static_cast<Word>(tm.tm_min),
                                    static_cast<Word>(tm.tm_sec > 59 ? 59 : tm.tm_sec),
                                    static_cast<Word>(ts.tv_nsec / 1000000)));
}

TDateTime Date() { return std::trunc(Now()); }
TDateTime Time() { return TimeOf(Now()); }

// ---- formatting ----

namespace {

struct TDateParts {
  Word year, month, day, hour, min, sec, msec;
  int dayOfWeek;  // 1 = Sunday, 0 when the value cannot be decoded
};

// Pads with leading zeros up to minDigits but never cuts: 5 with two digits is "05", and 123 with
// one digit stays "123".
void AppendNumber(String& out, unsigned v, int minDigits) {
  char buf[12];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  for (int k = static_cast<int>(r.ptr - buf); k < minDigits; ++k) out.push_back('0');
  out.append(buf, r.ptr);
}

// i must not be past the end of s, because the unsigned subtraction would wrap.
bool StartsWithText(std::string_view s, std::size_t i, std::string_view what) {
  return s.size() - i >= what.size() && SameText(s.substr(i, what.size()), what);
}

bool IsAmPmAt(std::string_view f, std::size_t i) {
  return StartsWithText(f, i, "am/pm") || StartsWithText(f, i, "a/p") || StartsWithText(f, i, "ampm");
}

// Whether the h at [start, end) is a 12-hour one: an am/pm pattern stands between the
// previous h and the next one. (The original looked only after the h, so that
// "ampm h:nn" printed "PM 21:08".)
bool Uses12Hour(std::string_view f, std::size_t start, std::size_t end) {
  // Holds the open quote character while inside literal text, so that an h or am/pm in quotes is
  // not taken for a pattern.
  char quote = 0;
  bool before = false;
  for (std::size_t i = 0; i < start; ++i) {
    const char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == 'h' || c == 'H') {
      // An earlier h has claimed any am/pm found so far, so in "am/pm h h" the second h does not
      // see the marker before the first.
      before = false;
    } else if ((c == 'a' || c == 'A') && IsAmPmAt(f, i)) {
      before = true;
    }
  }
  if (before) return true;
  quote = 0;
  for (std::size_t i = end; i < f.size(); ++i) {
    const char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == 'a' || c == 'A') {
      if (IsAmPmAt(f, i)) return true;
    } else if (c == 'h' || c == 'H') {
      return false;
    }
  }
  return false;
}

// Appends one pattern token per round: count says how many pattern characters the token used, and
// i moves on by that much. Letters are matched in upper case, while literals keep the character as
// written.
void AppendDateTimeFormat(String& out, std::string_view f, const TDateParts& p, const TFormatSettings& fs,
                          int depth) {
  // The caller's pattern runs at depth 0 and nested settings patterns at 1 and 2. Without the
  // limit, a ShortDateFormat containing "ddddd" would recurse forever.
  if (depth > 2) return;  // the settings' own patterns may refer to each other
  char lastToken = ' ';
  std::size_t i = 0;
  while (i < f.size()) {
    const char starter = f[i];
    char token = starter >= 'a' && starter <= 'z' ? static_cast<char>(starter - 32) : starter;
    if (token >= 'A' && token <= 'Z') {
      // lastToken remembers letters only, so the colon in "h:mm" does not hide the h. The token is
      // stored as N after the change, so a second "mm" in "h:mm mm" is the month again.
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    // How many times the starter repeats (exact character, as the original).
    std::size_t count = 1;
    auto takeCount = [&] {
      while (i + count < f.size() && f[i + count] == starter) ++count;
    };
    switch (token) {
      case 'Y':
        takeCount();
        if (count <= 2)
          AppendNumber(out, p.year % 100, 2);
        else
          AppendNumber(out, p.year, 4);
        break;
      case 'M':
        takeCount();
        if (count <= 2) {
          AppendNumber(out, p.month, static_cast<int>(count));
        } else if (p.month >= 1 && p.month <= 12) {
          out += count == 3 ? fs.ShortMonthNames[p.month - 1] : fs.LongMonthNames[p.month - 1];
        }
        break;
      case 'D':
        takeCount();
        if (count <= 2) {
          AppendNumber(out, p.day, static_cast<int>(count));
        } else if (count <= 4) {
          // dayOfWeek is 1-based while the name arrays start at 0. For 0 no name is written, just
          // as month names are skipped when the month is 0.
          if (p.dayOfWeek >= 1) out += count == 3 ? fs.ShortDayNames[p.dayOfWeek - 1] : fs.LongDayNames[p.dayOfWeek - 1];
        } else {
          AppendDateTimeFormat(out, count == 5 ? fs.ShortDateFormat : fs.LongDateFormat, p, fs, depth + 1);
        }
        break;
      case 'H': {
        takeCount();
        const bool use12Hour = Uses12Hour(f, i, i + count);
        unsigned h = p.hour;
        // Hours 0 and 12 both print as 12, and 13 prints as 1.
        if (use12Hour) h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
        AppendNumber(out, h, count >= 2 ? 2 : 1);
        break;
      }
      case 'N':
        takeCount();
        AppendNumber(out, p.min, count >= 2 ? 2 : 1);
        break;
      case 'S':
        takeCount();
        AppendNumber(out, p.sec, count >= 2 ? 2 : 1);
        break;
      case 'Z':
        takeCount();
        AppendNumber(out, p.msec, count >= 2 ? 3 : 1);
        break;
      case 'T':
        takeCount();
        AppendDateTimeFormat(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, fs, depth + 1);
        break;
      case 'C':
        takeCount();
        AppendDateTimeFormat(out, fs.ShortDateFormat, p, fs, depth + 1);
        // The time is left out at midnight. Milliseconds do not count here, so 00:00:00.500 prints
        // as a date alone.
        if (p.hour || p.min || p.sec) {
          out.push_back(' ');
          AppendDateTimeFormat(out, fs.LongTimeFormat, p, fs, depth + 1);
        }
        break;
      case 'A':
        // The longer markers are tried in turn before a lone a is written literally. The offset
        // picks the second half of the marker from noon on: "am/pm" at 15:00 appends the two
        // characters at i + 3.
        if (StartsWithText(f, i, "am/pm")) {
          out.append(f.substr(i + (p.hour >= 12 ? 3 : 0), 2));  // in the pattern's own case
          count = 5;
        } else if (StartsWithText(f, i, "a/p")) {
          out.append(f.substr(i + (p.hour >= 12 ? 2 : 0), 1));
          count = 3;
        } else if (StartsWithText(f, i, "ampm")) {
          out += p.hour < 12 ? fs.TimeAMString : fs.TimePMString;
          count = 4;
        } else {
          out.push_back(starter);
        }
        break;
      case '/':
        // A zero separator character means none, and nothing is written for it.
        if (fs.DateSeparator) out.push_back(fs.DateSeparator);
        break;
      case ':':
        if (fs.TimeSeparator) out.push_back(fs.TimeSeparator);
        break;
      case '"':
      case '\'': {
        const std::size_t close = f.find(starter, i + 1);
        // Without a closing quote, the rest of the pattern is literal. With one, count also covers
        // both quotes: "at" in quotes appends two characters and moves on by four.
        const std::size_t end = close == std::string_view::npos ? f.size() : close;
        out.append(f.substr(i + 1, end - i - 1));
        count = end - i + (close == std::string_view::npos ? 0 : 1);
        break;
      }
      default:
        out.push_back(starter);
        break;
    }
    i += count;
  }
}

}  // namespace

// A value outside the decodable range raises nothing; its fields are 0, so "yyyy-mm-dd" gives
// "0000-00-00".
String FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& fs) {
  TDateParts p{};
  DecodeDateTime(value, p.year, p.month, p.day, p.hour, p.min, p.sec, p.msec);
  p.dayOfWeek = DayOfWeek(value);
  String out;
  AppendDateTimeFormat(out, format.empty() ? std::string_view("c") : format, p, fs, 0);
  return out;
}
String FormatDateTime(std::string_view format, TDateTime value) { return FormatDateTime(format, value, FormatSettings); }

// These pass fixed patterns that expand to the settings' own: "ddddd" to ShortDateFormat, "tt" to
// LongTimeFormat and "c" to both.
String DateToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime("ddddd", value, fs); }
String DateToStr(TDateTime value) { return DateToStr(value, FormatSettings); }
String TimeToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime("tt", value, fs); }
String TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings); }
String DateTimeToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime("c", value, fs); }
String DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings); }

// ---- reading ----

namespace {

// A forward-only reader over the input. The text and the settings are referenced, not copied, so
// both must outlive the scanner. Each reading step skips blanks first, even when it then fails,
// but moves past a number, character or symbol only on a match.
class TDateScanner {
public:
  TDateScanner(std::string_view s, const TFormatSettings& fs) : S(s), FS(fs) {}

  std::string_view S;
  const TFormatSettings& FS;
  std::size_t Pos = 0;

  bool AtEnd() const { return Pos >= S.size(); }
  void Blanks() {
    while (Pos < S.size() && (S[Pos] == ' ' || S[Pos] == '\t')) ++Pos;
  }
  // Up to four digits after optional blanks; len receives how many. A longer run of digits
  // is no date or time part at all: splitting it would read "31.12.10000" as the year 1000
  // followed by the hour 0.
  bool Number(Word& n, int& len) {
    Blanks();
    std::size_t i = Pos;
    unsigned v = 0;
    while (i < S.size() && S[i] >= '0' && S[i] <= '9' && i - Pos < 4) v = v * 10 + (S[i++] - '0');
    if (i == Pos || (i < S.size() && S[i] >= '0' && S[i] <= '9')) return false;
    len = static_cast<int>(i - Pos);
    n = static_cast<Word>(v);
    Pos = i;
    return true;
  }
  bool Char(char c) {
    Blanks();
    // A zero c stands for a separator that is not set and never matches.
    if (c && Pos < S.size() && S[Pos] == c) {
      ++Pos;
      return true;
    }
    return false;
  }
  bool Text(std::string_view symbol) {
    // An empty symbol would match anywhere and make ScanTime see an AM or PM marker that is not
    // there.
    if (symbol.empty()) return false;
    Blanks();
    if (S.size() - Pos >= symbol.size() && AnsiSameText(S.substr(Pos, symbol.size()), symbol)) {
      Pos += symbol.size();
      return true;
    }
    return false;
  }

  enum TDateOrder { doMDY, doDMY, doYMD };
  // The first date letter in the pattern decides: "dd.mm.yyyy" gives day, month, year. With no
  // such letter the order is month, day, year.
  TDateOrder DateOrder() const {
    for (char c : FS.ShortDateFormat) {
      switch (c) {
        case 'y': case 'Y': case 'e': case 'E': return doYMD;
        case 'm': case 'M': return doMDY;
        case 'd': case 'D': return doDMY;
        default: break;
      }
    }
    return doMDY;
  }

  bool ScanDate(TDateTime& date) {
    Word n1, n2, n3 = 0;
    int l1, l2, l3 = 0;
    // The first separator is required. This is what lets a plain time such as "12:30" fail here,
    // when the date separator is not a colon, and be read as a time by TryStrToDateTime.
    if (!(Number(n1, l1) && Char(FS.DateSeparator) && Number(n2, l2))) return false;
    Word y, m, d;
    const TDateOrder order = DateOrder();
    if (Char(FS.DateSeparator)) {
      if (!Number(n3, l3)) return false;
      int yearLen;
      switch (order) {
        case doMDY: y = n3, yearLen = l3, m = n1, d = n2; break;
        case doDMY: y = n3, yearLen = l3, m = n2, d = n1; break;
        default: y = n1, yearLen = l1, m = n2, d = n3; break;
      }
      // The test is on the digits typed, not on the value, so "0024" stays year 24 while "24" is
      // placed in a century.
      if (yearLen <= 2) {
        Word cy, cm, cd;
        DecodeDate(Now(), cy, cm, cd);
        // The window starts this many years before the current one. In 2024 with a window of 50
        // the base is 1974: 80 becomes 1980, while 70 gives 1970, below the base, and moves to
        // 2070. With a window of 0 the current century is used.
        const int centuryBase = cy - FS.TwoDigitYearCenturyWindow;
        int year = y + centuryBase / 100 * 100;
        if (FS.TwoDigitYearCenturyWindow > 0 && year < centuryBase) year += 100;
        y = static_cast<Word>(year);
      }
    } else {
      // With two numbers the year is the current one, and year-first order reads them as month and
      // day.
      Word cm, cd;
      DecodeDate(Now(), y, cm, cd);
      if (order == doDMY)
        d = n1, m = n2;
      else
        m = n1, d = n2;
    }
    // One separator may follow a full date, as in "31.12.2024.". The blanks after it are skipped
    // so that AtEnd holds or a time can start.
    Char(FS.DateSeparator);
    Blanks();
    return TryEncodeDate(y, m, d, date);
  }

  // Minutes, seconds and fraction are each optional, but a separator that has been read must be
  // followed by a number. A marker before the hour rules out one after it: in "AM 5 PM" the PM
  // stays unread and the caller refuses the text.
  bool ScanTime(TDateTime& time) {
    int baseHour = -1;
    if (Text(FS.TimeAMString) || Text("AM"))
      baseHour = 0;
    else if (Text(FS.TimePMString) || Text("PM"))
      baseHour = 12;
    Word hour, min = 0, sec = 0, msec = 0;
    int len;
    if (!Number(hour, len)) return false;
    if (Char(FS.TimeSeparator)) {
      if (!Number(min, len)) return false;
      if (Char(FS.TimeSeparator)) {
        if (!Number(sec, len)) return false;
        if (Char(FS.DecimalSeparator)) {
          // The digits after the point are a fraction of a second: ".5" is 500 ms.
          if (!Number(msec, len) || len > 3) return false;
          // Scales by the digits typed, so "25" becomes 250 while "025" stays 25.
          for (; len < 3; ++len) msec = static_cast<Word>(msec * 10);
        }
      }
    }
    if (baseHour < 0) {
      if (Text(FS.TimeAMString) || Text("AM"))
        baseHour = 0;
      else if (Text(FS.TimePMString) || Text("PM"))
        baseHour = 12;
    }
    // With a marker the hour must be 1 to 12. Turning 12 into 0 before adding baseHour makes 12 AM
    // hour 0 and 12 PM hour 12.
    if (baseHour >= 0) {
      if (hour == 0 || hour > 12) return false;
      if (hour == 12) hour = 0;
      hour = static_cast<Word>(hour + baseHour);
    }
    Blanks();
    return TryEncodeTime(hour, min, sec, msec, time);
  }
};

}  // namespace

namespace {

using TTryReadDateTime = bool (*)(std::string_view, TDateTime&, const TFormatSettings&);

// The raising and defaulting forms of the three readers.
TDateTime ReadDateTimeOrRaise(TTryReadDateTime read, std::string_view s, const TFormatSettings& fs, const char* what) {
  // v is set only when read returns true, so it is not used otherwise. The pointer type selects
  // the overload with settings when a Try function's name is passed.
  TDateTime v;
  if (!read(s, v, fs)) throw EConvertError("'" + String(s) + "' is not a valid " + what);
  return v;
}

TDateTime ReadDateTimeOrDefault(TTryReadDateTime read, std::string_view s, TDateTime defaultValue, const TFormatSettings& fs) {
  TDateTime v;
  return read(s, v, fs) ? v : defaultValue;
}

}  // namespace

// Reads into a local first, so value keeps its old content when the date is good but text follows
// it.
bool TryStrToDate(std::string_view s, TDateTime& value, const TFormatSettings& fs) {
  TDateScanner sc(s, fs);
  TDateTime d;
  if (!sc.ScanDate(d) || !sc.AtEnd()) return false;
  value = d;
  return true;
}

bool TryStrToTime(std::string_view s, TDateTime& value, const TFormatSettings& fs) {
  TDateScanner sc(s, fs);
  TDateTime t;
  if (!sc.ScanTime(t) || !sc.AtEnd()) return false;
  value = t;
  return true;
}

// Tries a date with an optional time, and on failure starts again from the beginning as a time
// alone. The fresh start matters because the date attempt may already have moved its scanner.
bool TryStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& fs) {
  {
    TDateScanner sc(s, fs);
    TDateTime d, t = 0;
    if (sc.ScanDate(d) && (sc.AtEnd() || (sc.ScanTime(t) && sc.AtEnd()))) {
      value = CombineDateTime(d, t);
      return true;
    }
  }
  return TryStrToTime(s, value, fs);
}

bool TryStrToDate(std::string_view s, TDateTime& value) { return TryStrToDate(s, value, FormatSettings); }
bool TryStrToTime(std::string_view s, TDateTime& value) { return TryStrToTime(s, value, FormatSettings); }
bool TryStrToDateTime(std::string_view s, TDateTime& value) { return TryStrToDateTime(s, value, FormatSettings); }

TDateTime StrToDate(std::string_view s, const TFormatSettings& fs) { return ReadDateTimeOrRaise(TryStrToDate, s, fs, "date"); }
TDateTime StrToTime(std::string_view s, const TFormatSettings& fs) { return ReadDateTimeOrRaise(TryStrToTime, s, fs, "time"); }
TDateTime StrToDateTime(std::string_view s, const TFormatSettings& fs) {
  return ReadDateTimeOrRaise(TryStrToDateTime, s, fs, "date and time");
}
TDateTime StrToDate(std::string_view s) { return StrToDate(s, FormatSettings); }
TDateTime StrToTime(std::string_view s) { return StrToTime(s, FormatSettings); }
TDateTime StrToDateTime(std::string_view s) { return StrToDateTime(s, FormatSettings); }

// The Def forms give back defaultValue for text that cannot be read, where the plain forms raise
// EConvertError.
TDateTime StrToDateDef(std::string_view s, TDateTime defaultValue, const TFormatSettings& fs) {
  return ReadDateTimeOrDefault(TryStrToDate, s, defaultValue, fs);
}
TDateTime StrToTimeDef(std::string_view s, TDateTime defaultValue, const TFormatSettings& fs) {
  return ReadDateTimeOrDefault(TryStrToTime, s, defaultValue, fs);
}
TDateTime StrToDateTimeDef(std::string_view s, TDateTime defaultValue, const TFormatSettings& fs) {
  return ReadDateTimeOrDefault(TryStrToDateTime, s, defaultValue, fs);
}
TDateTime StrToDateDef(std::string_view s, TDateTime defaultValue) {
  return StrToDateDef(s, defaultValue, FormatSettings);
}
TDateTime StrToTimeDef(std::string_view s, TDateTime defaultValue) {
  return StrToTimeDef(s, defaultValue, FormatSettings);
}
TDateTime StrToDateTimeDef(std::string_view s, TDateTime defaultValue) {
  return StrToDateTimeDef(s, defaultValue, FormatSettings);
}
