// The date/time edit: the edit-format language, strict and normalising parsing, stepping,
// and the drop-down month calendar.
#include <algorithm>

#include "eh/editors/DBCtrlsEh.h"
#include "platform/ui/PublishedControls.h"
#include "platform/db/Fields.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSystem.h"

namespace pub = travel::ui::published;

TRAVEL_IMPLEMENT_CLASS(TCustomDBDateTimeEditEh, TCustomDBEditEh)
TRAVEL_IMPLEMENT_CLASS(TDBDateTimeEditEh, TCustomDBDateTimeEditEh)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TDateTimeKindEh, "dtkDateEh", "dtkTimeEh", "dtkDateTimeEh", "dtkCustomEh")

// The stored form of the date edit. Kind is stored unless the format is a free one; then
// EditFormat is stored instead (reading it makes the kind custom). The value is stored only
// for an unbound edit.
TRAVEL_PUBLISHED(TDBDateTimeEditEh) {
  using E = TDBDateTimeEditEh;
  pub::Anchors(P);
  P.Property("Alignment", &E::Alignment, &E::SetAlignment).Stored(&E::AlignmentAssigned);
  P.Property("AlwaysShowBorder", &E::AlwaysShowBorder, &E::SetAlwaysShowBorder).Default(false);
  P.Property("AutoSelect", &E::AutoSelect, &E::SetAutoSelect).Default(true);
  P.Property("AutoSize", &E::AutoSize, &E::SetAutoSize).Default(true);
  pub::BiDiMode(P);
  P.Property("BorderStyle", &E::BorderStyle, [](E& e, TBorderStyle v) { e.SetBorderStyle(v); }).Default(bsSingle);
  pub::Color(P);
  pub::Constraints(P);
  pub::Ctl3D(P);
  P.Property("DataField", &E::DataField, &E::SetDataField);
  P.Property("DataSource", &E::DataSource, &E::SetDataSource);
  P.Property("EditButton", &E::EditButton, &E::SetEditButton);
  P.Property("EditButtons", &E::EditButtons, &E::SetEditButtons);
  pub::DragAndEnabled(P);
  P.Property("Flat", &E::Flat, &E::SetFlat).Default(false);
  pub::Font(P);
  P.Property("HighlightRequired", &E::HighlightRequired, &E::SetHighlightRequired).Default(false);
  P.Property("Images", &E::Images, &E::SetImages);
  P.Property("Kind", &E::Kind, &E::SetKind).Default(dtkDateEh).Stored([](E& e) { return e.Kind() != dtkCustomEh; });
  P.Property("EditFormat", &E::EditFormat, &E::SetEditFormat).Stored([](E& e) { return e.Kind() == dtkCustomEh; });
  P.Property("MRUList", &E::MRUList, &E::SetMRUList);
  pub::ParentBiDiMode(P);
  pub::ParentColor(P, false);
  pub::ParentCtl3D(P);
  pub::Parents(P, false);
  P.Property("ReadOnly", &E::ReadOnly, &E::SetReadOnly).Default(false);
  pub::HintAndTab(P, true);
  P.Property("Value", &E::StoredValue, &E::SetValue).Stored([](E& e) {
    return e.DataLink()->Unbound() && !e.Value().IsNull() && !e.Value().IsEmpty();
  });
  // In place the edit's own reading and hiding (the holder places it).
  P.Property("Visible", &TCustomDBEditEh::Visible, &TCustomDBEditEh::SetVisible).Default(true);
  P.Property("OnButtonClick", &E::OnButtonClick, &E::OnButtonClick);
  P.Property("OnButtonDown", &E::OnButtonDown, &E::OnButtonDown);
  P.Property("OnChange", &E::OnChange, &E::OnChange);
  P.Property("OnCheckDrawRequiredState", &E::OnCheckDrawRequiredState, &E::OnCheckDrawRequiredState);
  P.Property("OnCloseUp", &E::OnCloseUp, &E::OnCloseUp);
  P.Property("OnDropDown", &E::OnDropDown, &E::OnDropDown);
  P.Property("OnGetImageIndex", &E::OnGetImageIndex, &E::SetOnGetImageIndex);
  P.Property("OnUpdateData", &E::OnUpdateData, &E::OnUpdateData);
  pub::ClickAndDragEvents(P);
  pub::OnEnterExit(P);
  pub::OnKeys(P);
  pub::OnMouse(P);
  pub::OnStartDock(P);
  pub::OnStartDrag(P);
}

namespace {
// A form read from a component stream makes its edits by their class names.
const bool kDateEditRegistered = [] {
  // RegisterClasses runs from the initialiser of this constant, so the class is known by name
  // before a form that streams it is read; the bool exists only to give the lambda something to
  // initialise.
  RegisterClasses({TDBDateTimeEditEh::StaticClass()});
  return true;
}();
}  // namespace

namespace {

// Only a to z are changed. Any other code point passes through, so literals in a format keep their
// own form.
char32_t Upper(char32_t C) { return C >= U'a' && C <= U'z' ? C - 32 : C; }

// N stands for the minute, so M is the month wherever it appears and the position of a letter
// never changes its meaning.
bool IsElementLetter(char32_t C) {
  C = Upper(C);
  return C == U'D' || C == U'H' || C == U'M' || C == U'N' || C == U'S' || C == U'Y';
}

// The slot order is year, month, day, hour, minute, second. Code below relies on it: slots under 3
// are date parts, where 0 is not a value, and slots from 3 are time parts, where 0 is valid. Any
// letter not listed falls to the second, so callers pass element letters only.
int SlotOf(char32_t Letter) {
  switch (Upper(Letter)) {
    case U'Y': return 0;
    case U'M': return 1;
    case U'D': return 2;
    case U'H': return 3;
    case U'N': return 4;
    default: return 5;
  }
}

String Quoted(const String& S) { return "\"" + S + "\""; }

// Must keep the same order as SlotOf, because loops use one index for both the elements of a
// format and the parts of a value.
int& PartAt(TDateTimeParts& P, int Slot) {
  switch (Slot) {
    case 0: return P.Year;
    case 1: return P.Month;
    case 2: return P.Day;
    case 3: return P.Hour;
    case 4: return P.Minute;
    default: return P.Second;
  }
}

// The value -1 marks a part as blank. A typed 0 is not blank, so a time of 00:00:00 does not count
// as unset here.
bool AllUnset(const TDateTimeParts& P) {
  return P.Year == -1 && P.Month == -1 && P.Day == -1 && P.Hour == -1 && P.Minute == -1 && P.Second == -1;
}

}  // namespace

// The first D, M or Y found decides the order: "yyyy-MM-dd" gives 2 (year first), "M/d/yyyy" gives
// 0 (month first). Day first, 1, is also the answer when none of the letters occurs.
int LocaleDateOrder(const String& ShortDateFormat) {
  for (char c : ShortDateFormat) {
    char u = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (u == 'D') return 1;
    if (u == 'M') return 0;
    if (u == 'Y') return 2;
  }
  return 1;
}

// Only the order is taken from the locale format; widths are fixed and the separator is written as
// a slash. "M/d/yyyy" with four digits gives "MM/DD/YYYY".
String DefaultDateEditFormat(bool FourDigitYear, const String& ShortDateFormat) {
  String y = FourDigitYear ? "YYYY" : "YY";
  switch (LocaleDateOrder(ShortDateFormat)) {
    case 0: return "MM/DD/" + y;
    case 2: return y + "/MM/DD";
    default: return "DD/MM/" + y;
  }
}

// Places a year below 100 in the hundred years that start 60 years before CurrentYear. With 2024
// the window starts at 1964: 70 becomes 1970, while 30 first becomes 1930, lies before the window
// and moves on to 2030. Years of 100 and above are returned as they are.
int ExpandTwoDigitYear(int Year, int CurrentYear) {
  if (Year >= 100) return Year;
  const int window = 60;
  Year += ((CurrentYear - window) / 100) * 100;
  if (Year < CurrentYear - window) Year += 100;
  return Year;
}

int ExpandTwoDigitYear(int Year) {
  Word y, m, d;
  DecodeDate(Date(), y, m, d);
  return ExpandTwoDigitYear(Year, y);
}

// Fills blank or zero parts from today and cuts parts that are too large. The order matters: the
// month must be within 12 and the year must have its century before the last day can be looked up,
// so 31/02/2023 becomes 28/02/2023.
void NormalizeDateParts(int& Year, int& Month, int& Day) {
  Word ty, tm, td;
  DecodeDate(Date(), ty, tm, td);
  if (Year < 1) Year = ty;
  if (Month < 1) Month = tm;
  if (Day < 1) Day = td;
  if (Month > 12) Month = 12;
  if (Year > 9999) Year = 9999;
  Year = ExpandTwoDigitYear(Year);
  int last = DaysInAMonth(static_cast<Word>(Year), static_cast<Word>(Month));
  if (Day > last) Day = last;
}

// Tells a wrongly typed date from an incomplete one. Blank parts are -1 and pass, while a typed 0
// for month or day does not. A blank year or month is taken from today to find the month length,
// so day 30 with a blank month is refused during February.
bool ImpossibleDateParts(const TDateTimeParts& Parts) {
  Word ty, tm, td;
  DecodeDate(Date(), ty, tm, td);
  // Returning here also keeps the month passed to DaysInAMonth below within 1 to 12.
  if (Parts.Month == 0 || Parts.Month > 12) return true;
  const int year = Parts.Year > 0 && Parts.Year <= 9999 ? Parts.Year : ty;
  const int month = Parts.Month > 0 ? Parts.Month : tm;
  if (Parts.Day == 0 || Parts.Day > DaysInAMonth(static_cast<Word>(year), static_cast<Word>(month))) return true;
  return Parts.Hour > 23 || Parts.Minute > 59 || Parts.Second > 59;
}

// Unlike the date parts, blank time parts do not come from the clock: -1 is clamped to 0, so a
// blank minute becomes 00.
void NormalizeTimeParts(int& Hour, int& Minute, int& Second) {
  Hour = std::clamp(Hour, 0, 23);
  Minute = std::clamp(Minute, 0, 59);
  Second = std::clamp(Second, 0, 59);
}

// Turns an edit format into an edit mask and records where each element stands in the shown text,
// counted from 1. "DD/MM/YYYY" gives the mask "!99/99/9999;1; " with the day at 1, the month at 4
// and the year at 7. A wrong length or a repeated element throws, and Elements is then left
// untouched.
String ParseEditFormat(const String& EditFormat, TDateEditElements& Elements) {
  std::u32string f = Utf8ToUtf32(EditFormat);
  TDateEditElements slots;
  std::u32string mask;
  char32_t letter = 0;
  int run = 0;
  int outPos = 1;
  bool escaped = false;
  // Ends the current run of one letter, if there is one. It is called before every change of
  // letter, before every literal and once after the loop, so the last element is checked and
  // recorded too.
  auto closeRun = [&] {
    if (letter == 0) return;
    char32_t u = Upper(letter);
    if (!((u == U'Y' && (run == 2 || run == 4)) || (u != U'Y' && run == 2)))
      throw Exception("Invalid datetime format element length: " + Quoted(Utf32ToUtf8(std::u32string(1, u))));
    TDateEditElement& e = slots[static_cast<std::size_t>(SlotOf(u))];
    if (e.Present) throw Exception("Duplicating datetime format element: " + Quoted(Utf32ToUtf8(std::u32string(1, u))));
    // outPos already stands one past the run, so taking off its length gives the start: after the
    // MM of "DD/MM" it is 6, and the month starts at 4.
    e.Pos = outPos - run;
    e.Len = run;
    e.Present = true;
    mask.append(static_cast<std::size_t>(run), U'9');
    letter = 0;
    run = 0;
  };
  for (std::size_t i = 0; i < f.size(); ++i) {
    char32_t c = f[i];
    char32_t u = Upper(c);
    // An escaped letter skips this branch and becomes a literal, so "\D" shows a D and takes no
    // digits.
    if (!escaped && IsElementLetter(c)) {
      if (letter != 0 && Upper(letter) == u) {
        ++run;
        if (run > (u == U'Y' ? 4 : 2))
          throw Exception("Element in EditFormat: " + Quoted(EditFormat) + " is too long. Pos: " +
                          std::to_string(i + 1));
      } else {
        closeRun();
        letter = u;
        run = 1;
      }
      // Counts characters of the shown text, not of the mask. The escape signs added to the mask
      // below must not be counted, or every later element would be read from the wrong place.
      ++outPos;
      continue;
    }
    closeRun();
    if (!escaped && c == U'\\') {
      escaped = true;
      continue;
    }
    static const std::u32string special = U"!#09;<>ACL";
    // These characters have a meaning of their own in a mask and need an escape to appear as
    // literals. The test uses the upper-case form, so a, c and l are caught as well.
    if (special.find(u) != std::u32string::npos) mask += U'\\';
    mask += c;
    ++outPos;
    escaped = false;
  }
  closeRun();
  Elements = slots;
  // The text has to keep its literals and show blanks as spaces, because ParseElements cuts the
  // elements out by position and ElementNumber reads spaces as not typed.
  return "!" + Utf32ToUtf8(mask) + ";1; ";
}

// Builds the format for FormatDateTime. Element letters, slashes and colons pass bare, and each
// run of other characters is put in quotes so that it is not read as a format code: "DD.MM.YYYY"
// becomes "DD'.'MM'.'YYYY".
String EditFormatToDisplayFormat(const String& EditFormat) {
  std::u32string f = Utf8ToUtf32(EditFormat), out;
  bool quoted = false, escaped = false;
  static const std::u32string set = U"/:DHMNSY";
  for (char32_t c : f) {
    if (!escaped && c == U'\\') {
      escaped = true;
      continue;
    }
    if (!escaped && set.find(Upper(c)) != std::u32string::npos) {
      if (quoted) {
        out += U'\'';
        quoted = false;
      }
      // Slash and colon stay outside the quotes, so FormatDateTime replaces them with the
      // separators of the current settings.
      out += Upper(c);
    } else {
      if (!quoted) {
        out += U'\'';
        quoted = true;
      }
      if (c == U'\'') out += U'\'';
      out += c;
    }
    escaped = false;
  }
  if (quoted) out += U'\'';
  return Utf32ToUtf8(out);
}

// Gives one character for each character of the shown text, so a caret position can be looked up
// in it directly. Literals, escaped letters among them, become spaces and can't be taken for
// elements: "YYYY.MM" gives "YYYY MM".
String EditFormatToPattern(const String& EditFormat) {
  std::u32string f = Utf8ToUtf32(EditFormat), out;
  bool escaped = false;
  static const std::u32string set = U"/:DHMNSY";
  for (char32_t c : f) {
    if (!escaped && c == U'\\') {
      escaped = true;
      continue;
    }
    out += !escaped && set.find(Upper(c)) != std::u32string::npos ? Upper(c) : U' ';
    escaped = false;
  }
  return Utf32ToUtf8(out);
}

// Reads a partly typed element. Spaces are skipped wherever they stand, so "1 " and " 1" both give
// 1. All blanks, or any character other than a digit or a space, give -1.
int ElementNumber(const String& Text) {
  std::size_t i = 0;
  while (i < Text.size() && Text[i] == ' ') ++i;
  if (i == Text.size()) return -1;
  String digits;
  for (; i < Text.size(); ++i) {
    char c = Text[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') return -1;
    digits += c;
  }
  // Nine digits always fit in an int, so stoi can't overflow.
  if (digits.size() > 9) return -1;
  return std::stoi(digits);
}

// Reads each element of the format from its recorded place. Two-digit years already have their
// century in the result, and an element that is blank or lies beyond the end of Text is -1.
// AllNumbers, when given, turns false if any element of the format could not be read.
TDateTimeParts ParseElements(const String& Text, const TDateEditElements& Elements, bool* AllNumbers) {
  std::u32string t = Utf8ToUtf32(Text);
  TDateTimeParts parts;
  bool all = true;
  for (int s = 0; s < 6; ++s) {
    const TDateEditElement& e = Elements[static_cast<std::size_t>(s)];
    if (!e.Present) continue;
    std::u32string chunk;
    // substr throws when the start lies past the end, which a text shorter than the format would
    // cause.
    if (e.Pos - 1 < static_cast<int>(t.size())) chunk = t.substr(static_cast<std::size_t>(e.Pos - 1), static_cast<std::size_t>(e.Len));
    int n = ElementNumber(Utf32ToUtf8(chunk));
    if (n == -1) all = false;
    // A blank year has to stay -1. Expanded like a number it would become a real year, 1999 when
    // the current year is 2024.
    if (s == 0 && n >= 0) n = ExpandTwoDigitYear(n);
    PartAt(parts, s) = n;
  }
  if (AllNumbers != nullptr) *AllNumbers = all;
  return parts;
}

// Strict conversion that fills in nothing. The date may be missing as a whole, which leaves day
// zero with a time, but a date given in part fails, and so does any missing time part. Value is
// written only on success.
bool TryPartsToDateTime(const TDateTimeParts& P, TDateTime& Value) {
  TDateTime date = 0, time = 0;
  if (!(P.Year < 0 && P.Month < 0 && P.Day < 0)) {
    if (P.Year <= 0 || P.Month <= 0 || P.Day <= 0 || P.Year > 9999) return false;
    if (!TryEncodeDate(static_cast<Word>(P.Year), static_cast<Word>(P.Month), static_cast<Word>(P.Day), date))
      return false;
  }
  if (P.Hour < 0 || P.Minute < 0 || P.Second < 0) return false;
  if (!TryEncodeTime(static_cast<Word>(P.Hour), static_cast<Word>(P.Minute), static_cast<Word>(P.Second), 0, time))
    return false;
  Value = date + time;
  return true;
}

// A null or empty value leaves the parts as they are constructed. Milliseconds are dropped here;
// ComposeValue takes them from the value it merges into.
TDateTimeParts DecodeToParts(const Variant& Value) {
  TDateTimeParts p;
  if (Value.IsNull() || Value.IsEmpty()) return p;
  Word y, m, d, h, n, s, ms;
  DecodeDateTime(Value.AsDateTime(), y, m, d, h, n, s, ms);
  p.Year = y;
  p.Month = m;
  p.Day = d;
  p.Hour = h;
  p.Minute = n;
  p.Second = s;
  return p;
}

// Lays the shown elements over Value, which is both the base and the result. A date format with
// 06/04/2024 over 5 March 2024 14:30 gives 6 April 2024 14:30. All parts blank means null and
// counts as success. On failure Value is null, so callers pass a copy when they must keep the old
// one.
bool ComposeValue(TDateTimeParts Parts, const TDateEditElements& Elements, Variant& Value, bool Normalize) {
  if (AllUnset(Parts)) {
    Value = Null();
    return true;
  }
  // Normalising completes blanks and cuts excess. The strict way gives neutral values only to
  // elements the format does not have, so a shown element left blank, as in "05/  /2024", makes
  // the check fail.
  if (Normalize) {
    NormalizeDateParts(Parts.Year, Parts.Month, Parts.Day);
    NormalizeTimeParts(Parts.Hour, Parts.Minute, Parts.Second);
  } else {
    for (int s = 0; s < 6; ++s) {
      if (Elements[static_cast<std::size_t>(s)].Present) continue;
      int& v = PartAt(Parts, s);
      if (s < 3 && v <= 0) v = 1;
      if (s >= 3 && v < 0) v = 0;
    }
  }
  // This result only proves that the parts are possible; the value returned is built from the
  // merged parts further down.
  TDateTime check;
  if (!TryPartsToDateTime(Parts, check)) {
    Value = Null();
    return false;
  }
  // The base when there is no old value is 1 January 1900, midnight. A time edit with 10:30:00
  // over null therefore gives 1 January 1900 10:30. With an old value its milliseconds are kept.
  Word y = 1900, m = 1, d = 1, h = 0, n = 0, s = 0, ms = 0;
  if (!Value.IsNull() && !Value.IsEmpty()) DecodeDateTime(Value.AsDateTime(), y, m, d, h, n, s, ms);
  int merged[6] = {y, m, d, h, n, s};
  for (int k = 0; k < 6; ++k) {
    // Elements outside the format keep the part of the old value, even where the parts were filled
    // from today or with neutral values above.
    if (!Elements[static_cast<std::size_t>(k)].Present) continue;
    int part = PartAt(Parts, k);
    if ((k < 3 && part > 0) || (k >= 3 && part >= 0)) merged[k] = part;
  }
  TDateTime result = 0;
  TDateTime date = 0, time = 0;
  // The merged date needs its own test: the old day may not fit the new month. With a format of
  // month and year only, February laid over 31 January passes the first check and fails here. A
  // date of 0/0/0 is not encoded and stays day zero.
  if (!(merged[0] == 0 && merged[1] == 0 && merged[2] == 0) &&
      !TryEncodeDate(static_cast<Word>(merged[0]), static_cast<Word>(merged[1]), static_cast<Word>(merged[2]), date)) {
    Value = Null();
    return false;
  }
  if (!TryEncodeTime(static_cast<Word>(merged[3]), static_cast<Word>(merged[4]), static_cast<Word>(merged[5]), ms, time)) {
    Value = Null();
    return false;
  }
  result = date + time;
  Value = Variant::FromDateTime(result);
  return true;
}

// Date keeps its day and gives up its own time of day for that of Time.
void CombineDateAndTime(TDateTime& Date, TDateTime Time) { Date = DateOf(Date) + TimeOf(Time); }

// Steps the element at Pos by one, going round at its limits, and returns the new text with Pos
// and Len set to that element. With "05/12/2024" and Pos 4, stepping up gives "05/01/2024", Pos 4,
// Len 2. Other elements are not carried. Where there is nothing to step, Text comes back
// unchanged.
String StepElementText(const String& Text, const String& Pattern, bool Up, int& Pos, int& Len) {
  std::u32string t = Utf8ToUtf32(Text), p = Utf8ToUtf32(Pattern);
  int plen = static_cast<int>(p.size());
  if (plen == 0) return Text;
  Pos = std::clamp(Pos, 1, plen);
  char32_t c = p[static_cast<std::size_t>(Pos - 1)];
  // A caret on a separator steps the element after it. Any other literal is a space in the pattern
  // and ends at the letter test below.
  if (c == U'/' || c == U':' || c == static_cast<char32_t>(FormatSettings.DateSeparator) ||
      c == static_cast<char32_t>(FormatSettings.TimeSeparator)) {
    ++Pos;
    if (Pos > plen) return Text;
    c = p[static_cast<std::size_t>(Pos - 1)];
  }
  char32_t letter = Upper(c);
  if (!IsElementLetter(letter)) return Text;
  // The first match is the right run because ParseEditFormat refuses a format that uses an element
  // twice.
  std::size_t start = p.find(letter);
  std::size_t end = start;
  while (end < p.size() && p[end] == letter) ++end;
  int P = static_cast<int>(start) + 1, L = static_cast<int>(end - start);
  std::u32string chunk;
  if (start < t.size()) chunk = t.substr(start, static_cast<std::size_t>(L));
  int n = ElementNumber(Utf32ToUtf8(chunk));
  // A blank element steps from 0: a blank day goes up to 1 or down to 31, a blank hour up to 1 or
  // down to 23.
  if (n < 0) n = 0;
  switch (letter) {
    // The day runs to 31 whatever the month is, so stepping can show a date such as 30 February.
    // SyncValueFromText then holds null for it, and ValidateEdit refuses it if it is still there.
    case U'D': n = Up ? (n <= 30 ? n + 1 : 1) : (n > 1 ? n - 1 : 31); break;
    case U'M': n = Up ? (n < 12 ? n + 1 : 1) : (n > 1 ? n - 1 : 12); break;
    case U'Y': n = Up ? (n < 9999 ? n + 1 : 1) : (n > 1 ? n - 1 : 9999); break;
    case U'H': n = Up ? (n < 23 ? n + 1 : 0) : (n > 0 ? n - 1 : 23); break;
    default: n = Up ? (n < 59 ? n + 1 : 0) : (n > 0 ? n - 1 : 59); break;
  }
  String digits = std::to_string(n);
  while (static_cast<int>(digits.size()) < L) digits = "0" + digits;
  // A text shorter than the format is filled with spaces first, so that the replace starts inside
  // it.
  if (t.size() < end) t.resize(end, U' ');
  t.replace(start, static_cast<std::size_t>(L), Utf8ToUtf32(digits));
  Pos = P;
  Len = L;
  return Utf32ToUtf8(t);
}

// Finds the date element at or just after Pos, counted from 1 in the default date format of the
// locale. In "DD/MM/YYYY", Pos 3 is a slash and gives Pos 4, Len 2. Len is 0 when no element is
// found.
void DateElementSpan(int& Pos, int& Len, bool FourDigitYear) {
  std::u32string f = Utf8ToUtf32(DefaultDateEditFormat(FourDigitYear, FormatSettings.ShortDateFormat));
  int flen = static_cast<int>(f.size());
  Pos = std::clamp(Pos, 1, flen);
  Len = 0;
  char32_t c = f[static_cast<std::size_t>(Pos - 1)];
  if (!IsElementLetter(c)) {
    if (Pos >= flen) return;
    ++Pos;
    c = f[static_cast<std::size_t>(Pos - 1)];
  }
  if (!IsElementLetter(c)) return;
  std::size_t start = f.find(c), end = start;
  while (end < f.size() && f[end] == c) ++end;
  Pos = static_cast<int>(start) + 1;
  Len = static_cast<int>(end - start);
}

// TCustomDBDateTimeEditEh

TCustomDBDateTimeEditEh::TCustomDBDateTimeEditEh(TComponent* AOwner) : TCustomDBEditEh(AOwner) {
  // With csSetCaption the component name would be taken over as the text of the edit, and a name
  // is no date.
  ControlStyle().Exclude(csSetCaption);
  FValue = Null();
  // The main button of a date edit is visible and answers Alt+Down.
  ReplaceEditButton(CreateEditButton());
  String sdf = AnsiUpperCase(FormatSettings.ShortDateFormat);
  FFourDigitYear = sdf.find("YYY") != String::npos;
  // Must follow the line that sets FFourDigitYear, which decides the width of the year in the
  // default formats.
  ApplyEditFormat();
}

TCustomDBDateTimeEditEh::~TCustomDBDateTimeEditEh() {
  // The filter is registered outside this object and would go on posting to the old window handle
  // after the edit is gone.
  if (FMouseFilter != 0) RemoveMessageFilter(FMouseFilter);
  FCalendar.reset();
}

std::unique_ptr<TEditButtonEh> TCustomDBDateTimeEditEh::CreateEditButton() {
  return std::make_unique<TVisibleEditButtonEh>(static_cast<TWinControl*>(this));
}

// Runs when the edit is entered, so a change between short and long years in the regional settings
// takes effect without making the edit anew. The mask is rebuilt only when that width has changed.
void TCustomDBDateTimeEditEh::RefreshYearDigits() {
  String sdf = AnsiUpperCase(FormatSettings.ShortDateFormat);
  bool four = sdf.find("YYYY") != String::npos || sdf.find("YYY") != String::npos;
  if (four == FFourDigitYear) return;
  FFourDigitYear = four;
  ApplyEditFormat();
}

// Derives the display format, the element places and the mask from one edit format. They have to
// change together: FormatValue writes text by the first, and ParseElements reads it back by the
// second. A custom kind keeps the format already set.
void TCustomDBDateTimeEditEh::ApplyEditFormat() {
  String date = DefaultDateEditFormat(FFourDigitYear, FormatSettings.ShortDateFormat);
  switch (FKind) {
    case dtkDateEh: FEditFormat = date; break;
    case dtkTimeEh: FEditFormat = "HH:NN:SS"; break;
    case dtkDateTimeEh: FEditFormat = date + " HH:NN:SS"; break;
    case dtkCustomEh: break;
  }
  if (!FEditFormat.empty()) {
    FDisplayFormat = EditFormatToDisplayFormat(FEditFormat);
    TDateEditElements elements;
    String mask = ParseEditFormat(FEditFormat, elements);
    FElements = elements;
    // Changing the mask can change the text. The flag keeps Change from reading that text back
    // into FValue.
    TFlagGuard guard(FSettingText, true);
    TCustomMaskEdit::SetEditMask(mask);
  } else {
    FDisplayFormat.clear();
    FElements = TDateEditElements{};
    TFlagGuard guard(FSettingText, true);
    TCustomMaskEdit::SetEditMask(String());
  }
}

void TCustomDBDateTimeEditEh::SetKind(TDateTimeKindEh Value) {
  if (FKind == Value) return;
  FKind = Value;
  ApplyEditFormat();
  // The text is still laid out for the old format and has to be written again from the data.
  RefreshFromData();
  RefreshEditButtonStates();
}

void TCustomDBDateTimeEditEh::SetEditFormat(const String& Value) {
  // The kind is set before ApplyEditFormat, which would otherwise replace the given format with
  // the default of the old kind. It becomes custom even if the format is the same as before.
  FKind = dtkCustomEh;
  if (FEditFormat == Value) return;
  FEditFormat = Value;
  ApplyEditFormat();
  RefreshFromData();
  RefreshEditButtonStates();
}

// Must give the layout that FElements describes, since the same text is later parsed by position.
// Without a mask the general date and time form is used, and null gives empty text.
String TCustomDBDateTimeEditEh::FormatValue(const Variant& Value) const {
  if (Value.IsNull() || Value.IsEmpty()) return String();
  TDateTime dt = Value.AsDateTime();
  if (IsMasked()) return FormatDateTime(FDisplayFormat, dt);
  return DateTimeToStr(dt);
}

String TCustomDBDateTimeEditEh::GetPaintText() {
  if (DesignedWithoutData()) return Name();
  // A painted copy shows the value the field has now, which need not be the one this edit holds in
  // its own text.
  if (PaintingCopy() && Field() != nullptr) {
    if (Field()->IsNull()) return String();
    return FormatValue(Variant::FromDateTime(Field()->AsDateTime()));
  }
  return EditText();
}

// For text that comes from a known value. The flag stops Change from parsing it again, which could
// lose what the format does not show or turn the value to null.
void TCustomDBDateTimeEditEh::SetTextWithFlag(const String& Value) {
  TFlagGuard guard(FSettingText, true);
  WriteText(Value);
}

// Sets the value and its text together, keeping parts the format does not show in FValue. It does
// not tell the data link; a caller that changes data does so itself, as CloseUp does.
void TCustomDBDateTimeEditEh::SetValueDirect(const Variant& Value) {
  if (Value.IsNull() || Value.IsEmpty()) {
    FValue = Null();
    SetTextWithFlag(String());
    return;
  }
  FValue = Variant::FromDateTime(Value.AsDateTime());
  SetTextWithFlag(FormatValue(FValue));
}

void TCustomDBDateTimeEditEh::SetTextDirect(const String& Value) {
  // ComposeValue sets its argument to null when it fails. Working on a copy leaves FValue as it
  // was when the exception is thrown.
  Variant v = FValue;
  if (IsMasked()) {
    // The given text may lack the literals of the mask. Laying it out first puts each element
    // where FElements expects it.
    String laid = FormatMaskText(EditMask(), Value);
    TDateTimeParts parts = ParseElements(laid, FElements);
    if (!ComposeValue(parts, FElements, v, false)) throw Exception("Invalid datetime: " + Quoted(Value));
    FValue = v;
    SetTextWithFlag(Value);
    return;
  }
  if (Trim(Value).empty()) {
    FValue = Null();
  } else {
    FValue = Variant::FromDateTime(StrToDateTime(Value));
  }
  SetTextWithFlag(Value);
}

// Follows the typing without raising errors: a half-typed date is simply null. The time of day
// held in FValue is lost with it, so PostTextToField takes its base from the stored value instead.
void TCustomDBDateTimeEditEh::SyncValueFromText() {
  if (IsMasked()) {
    Variant v = FValue;
    TDateTimeParts parts = ParseElements(EditText(), FElements);
    if (!ComposeValue(parts, FElements, v, false)) v = Null();
    FValue = v;
  } else {
    TDateTime dt;
    FValue = TryStrToDateTime(Text(), dt) ? Variant::FromDateTime(dt) : Null();
  }
  UpdateImageIndex();
}

void TCustomDBDateTimeEditEh::Change() {
  // Only text typed by the user is parsed; text written by the edit itself comes with its value.
  if (!FSettingText) SyncValueFromText();
  TCustomDBEditEh::Change();
}

void TCustomDBDateTimeEditEh::RefreshFromData() {
  if (TField* f = Field()) {
    SetValueDirect(f->IsNull() ? Null() : Variant::FromDateTime(f->AsDateTime()));
  } else if (IsUnbound()) {
    SetValueDirect(DataLink()->UnboundValue());
  } else {
    SetValueDirect(Null());
  }
  UpdateEditReadOnly();
  // Comes after the text is written, so that showing stored data does not leave the edit marked as
  // changed.
  SetModified(false);
  Invalidate();
}

void TCustomDBDateTimeEditEh::ValidateEdit() {
  // Moving the focus or writing the text below can lead back here; the inner call then does
  // nothing.
  if (FValidating) return;
  TFlagGuard guard(FValidating, true);
  TCustomMaskEdit::ValidateEdit();
  if (!IsMasked()) return;
  Variant v = FValue;
  TDateTimeParts parts = ParseElements(EditText(), FElements);
  // A typed month 13 or 30 February is refused as typed, with the focus kept here: cut to
  // the nearest date it would be another date than the one meant. Blank elements are still
  // taken from today.
  if (ImpossibleDateParts(parts)) {
    if (CanFocus() && !Focused()) SetFocus();
    throw EConvertError("Invalid datetime: " + Quoted(EditText()));
  }
  // Blanks are completed and the text is rewritten in full: "05" with the rest blank becomes the
  // 5th of the current month and year. A text with no element typed stays null.
  ComposeValue(parts, FElements, v, true);
  FValue = v;
  SetTextWithFlag(FormatValue(FValue));
}

void TCustomDBDateTimeEditEh::PostTextToField() {
  // The elements shown are merged into the value stored: a date edit keeps the field's
  // time of day.
  Variant base = IsUnbound() ? DataLink()->UnboundValue()
                 : Field() != nullptr && !Field()->IsNull() ? Variant::FromDateTime(Field()->AsDateTime())
                                                          : Null();
  Variant v = base;
  if (IsMasked()) {
    TDateTimeParts parts = ParseElements(EditText(), FElements);
    if (!ComposeValue(parts, FElements, v, true)) v = Null();
  } else {
    // Without a mask, text that is no date makes StrToDateTime throw before FValue or the data
    // link is changed.
    v = Trim(Text()).empty() ? Null() : Variant::FromDateTime(StrToDateTime(Text()));
  }
  FValue = v;
  DataLink()->SetValue(v);
}

// Stepping

bool TCustomDBDateTimeEditEh::CanStep() { return IsMasked() && !ReadOnly() && DataLink()->Edit(); }

void TCustomDBDateTimeEditEh::StepElement(bool Up) {
  // CanStep also asks the data link to go into edit mode, as the last of its tests, so a read-only
  // or unmasked edit never starts an edit of the data.
  if (!CanStep()) return;
  // Selections count from 0, StepElementText from 1; the same shift is taken back in SetSel below.
  int pos = SelStart() + 1, len = SelLength();
  String pattern = EditFormatToPattern(FEditFormat);
  String text = StepElementText(EditText(), pattern, Up, pos, len);
  // Nothing was stepped and the selection stands, so the data must not be marked as modified.
  if (text == EditText() && len == SelLength() && pos == SelStart() + 1) return;
  {
    TFlagGuard guard(FSettingText, true);
    SetEditText(text);
  }
  // The flag above kept Change from parsing the new text, so the value is brought up to date here,
  // before the data link hears of the change.
  SyncValueFromText();
  DataLink()->Modified();
  SetModified(true);
  // The stepped element is left selected, so the next arrow key or wheel turn steps the same one.
  SetSel(pos - 1, pos - 1 + len);
}

void TCustomDBDateTimeEditEh::KeyDown(Word& Key, TShiftState Shift) {
  if ((Key == VK_UP || Key == VK_DOWN) && Shift.Empty() && IsMasked() && !ReadOnly() && !FCalendarVisible) {
    // This path never reaches the inherited KeyDown, so the event and the in-place holder are
    // called here. Either may set Key to 0 to take the key over.
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    if (Key != 0 && InplaceHolderIntf() != nullptr) InplaceHolderIntf()->KeyDown(Key, Shift);
    if (Key == 0) return;
    StepElement(Key == VK_UP);
    Key = 0;
    return;
  }
  if ((Key == VK_LEFT || Key == VK_RIGHT) && Shift.Empty() && SelLength() > 1) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
    if (Key != 0 && InplaceHolderIntf() != nullptr) InplaceHolderIntf()->KeyDown(Key, Shift);
    if (Key == 0) return;
    // Drops the selection of a whole element and puts the caret one place inside it, so that the
    // key moves on from there. With characters 3 and 4 selected, both keys start from caret 4.
    int caret = Key == VK_LEFT ? SelStart() + 1 : SelStart() + SelLength() - 1;
    SetSel(caret, caret);
  }
  TCustomDBEditEh::KeyDown(Key, Shift);
}

void TCustomDBDateTimeEditEh::KeyPress(char32_t& Key) {
  // While the calendar is open, Enter (13) takes its date and Escape (27) leaves the value alone;
  // neither is passed on.
  if (FCalendarVisible && (Key == 13 || Key == 27)) {
    CloseUp(Key == 13);
    Key = 0;
    return;
  }
  // Kept because the inherited KeyPress may clear Key when the mask refuses the character.
  char32_t typed = Key;
  TCustomDBEditEh::KeyPress(Key);
  if (!IsMasked()) return;
  char32_t dateSep = static_cast<char32_t>(FormatSettings.DateSeparator);
  char32_t timeSep = static_cast<char32_t>(FormatSettings.TimeSeparator);
  // The mask edit does not take a separator where a digit goes; it jumps instead.
  if (typed != dateSep && typed != timeSep) return;
  Key = typed;
  std::u32string text = Utf8ToUtf32(EditText());
  // The search starts one place after the caret. In "05/12/2024" with the caret at 0, a slash is
  // found at index 2, which gives position 4 and selects the month. With no further separator the
  // first element is selected.
  std::size_t from = static_cast<std::size_t>(std::min<int>(SelStart() + 1, static_cast<int>(text.size())));
  std::size_t found = text.find(typed, from);
  int pos = found == std::u32string::npos ? 1 : static_cast<int>(found) + 2;
  int len = 0;
  DateElementSpan(pos, len, FFourDigitYear);
  SetSel(pos - 1, pos - 1 + len);
  Key = 0;
}

bool TCustomDBDateTimeEditEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The calendar does not take the focus, so the wheel arrives here and is handed on; the edit
  // does not step meanwhile.
  if (FCalendarVisible && FCalendar) {
    FCalendar->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<unsigned>(WheelDelta)), PointToLParam(MousePos));
    return true;
  }
  if (TCustomDBEditEh::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!Shift.Empty() || !CanStep()) return false;
  StepElement(WheelDelta > 0);
  return true;
}

// Compares only the part typed so far: trailing blanks and date separators are cut, so "05/  /
// " matches every item that begins with "05". An empty text matches all items.
bool TCustomDBDateTimeEditEh::MRUItemMatches(const String& Item) {
  std::u32string t = Utf8ToUtf32(EditText());
  char32_t dateSep = static_cast<char32_t>(FormatSettings.DateSeparator);
  while (!t.empty() && (t.back() == U' ' || t.back() == dateSep)) t.pop_back();
  String head = Utf8Copy(Item, 1, static_cast<int>(t.size()));
  return AnsiCompareText(head, Utf32ToUtf8(t)) == 0;
}

// The calendar

TPopupMonthCalendarEh* TCustomDBDateTimeEditEh::PopupCalendar() {
  // Made on first use and owned by the edit alone, without a component owner. It reports a choice
  // through this callback, so it must not outlive the edit.
  if (!FCalendar) FCalendar = std::make_unique<TPopupMonthCalendarEh>(nullptr, [this](bool Accept) { CloseUp(Accept); });
  return FCalendar.get();
}

void TCustomDBDateTimeEditEh::ButtonDropDown(bool LowerHalf) {
  // An up-down button has no calendar to open: its upper half steps up and its lower half down.
  if (EditButton()->Style() == ebsUpDownEh) {
    StepElement(!LowerHalf);
    return;
  }
  TCustomDBEditEh::ButtonDropDown(LowerHalf);
}

void TCustomDBDateTimeEditEh::DropDown() {
  TCustomDBEditEh::DropDown();
  if (FCalendarVisible) return;
  // The event handler may destroy the edit, and no member may be touched after that.
  TObjectRef alive(this);
  if (OnDropDown) OnDropDown(this);
  if (!alive) return;
  TPopupMonthCalendarEh* cal = PopupCalendar();
  cal->Font()->Assign(Font());
  // A null value opens the calendar on today, without putting today into the edit.
  cal->SetDateTime(FValue.IsNull() ? Date() : DateOf(FValue.AsDateTime()));
  cal->HandleNeeded();
  TSize size = cal->PopupSize();
  cal->SetBounds(cal->Left(), cal->Top(), size.cx, size.cy);
  // Under the edit from its left edge, or from its right edge when it reads from right to left.
  TPoint p = PlaceDropDownWindow(this, cal, UseRightToLeftAlignment() ? 1 : 0);
  cal->SetBounds(p.X, p.Y, cal->Width(), cal->Height());
  // Shown without being activated: the focus stays in the edit, and WndProc passes the navigation
  // keys on.
  SetWindowPos(cal->Handle(), HWND_TOP, p.X, p.Y, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  cal->Invalidate();
  FCalendarVisible = true;
  SetListVisible(true);
  // A press anywhere but on the calendar or the edit (its buttons included) closes it.
  HWND calendar = cal->Handle(), self = Handle();
  // The filter holds only the two window handles, not the edit. It posts CM_CANCELMODE with no
  // sender, which Dispatch treats as a press elsewhere, and returns false so that the press still
  // reaches its own window.
  FMouseFilter = AddMouseFilter([calendar, self](const MSG& Msg) {
    bool press = Msg.message == WM_LBUTTONDOWN || Msg.message == WM_RBUTTONDOWN || Msg.message == WM_MBUTTONDOWN ||
                 Msg.message == WM_NCLBUTTONDOWN || Msg.message == WM_NCRBUTTONDOWN;
    if (press && Msg.hwnd != calendar && Msg.hwnd != self) PostMessage(self, CM_CANCELMODE, 0, 0);
    return false;
  });
}

void TCustomDBDateTimeEditEh::CloseUp(bool Accept) {
  if (!FCalendarVisible) return;
  // Cleared first, because the capture and focus changes below can send messages that call CloseUp
  // again; the second call then returns at once.
  FCalendarVisible = false;
  if (FMouseFilter != 0) RemoveMessageFilter(FMouseFilter);
  FMouseFilter = 0;
  if (GetCapture() != 0) SendMessage(GetCapture(), WM_CANCELMODE);
  TPopupMonthCalendarEh* cal = FCalendar.get();
  if (cal->HandleAllocated()) {
    // The focus goes back to the edit while the calendar is still visible; hiding the window that
    // has the focus would leave it to the system where it goes.
    if (GetFocus() == cal->Handle() || IsChild(cal->Handle(), GetFocus())) SetFocus();
    SetWindowPos(cal->Handle(), 0, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetListVisible(false);
  TCustomDBEditEh::CloseUp(Accept);
  if (HandleAllocated()) PostMessage(Handle(), WM_EH_IGNOREBUTTONPRESS, 0);
  TObjectRef alive(this);
  if (Accept && !ReadOnly() && DataLink()->Edit()) {
    TDateTime d = cal->Date();
    // The picked day has no time of day of its own, so the old one is put back: choosing 20 March
    // over 5 March 14:30 gives 20 March 14:30.
    if (!FValue.IsNull()) CombineDateAndTime(d, FValue.AsDateTime());
    Variant v = FValue;
    ComposeValue(DecodeToParts(Variant::FromDateTime(d)), FElements, v, true);
    SetValueDirect(v);
    // SetValueDirect writes under the flag and reports nothing, so the change is announced here by
    // hand.
    DataLink()->Modified();
    SetModified(true);
    if (Focused()) SelectAll();
  }
  if (alive && OnCloseUp) OnCloseUp(this, Accept);
}

// Lets the user press the button, drag onto the open calendar and choose there in one movement.
// The button gives up the mouse first, then the calendar gets a button press at the same point and
// goes on as if the press had begun there.
void TCustomDBDateTimeEditEh::EditButtonMouseMoving(TEditButtonControlEh* Control, TShiftState, int X, int Y) {
  if (!FCalendarVisible || Control->Tag() != 0 || GetCaptureControl() != Control) return;
  TPoint p = FCalendar->ScreenToClient(Control->ClientToScreen({X, Y}));
  if (!PtInRect(FCalendar->ClientRect(), p)) return;
  Control->Perform(WM_CANCELMODE);
  SetCaptureControl(nullptr);
  SendMessage(FCalendar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
}

void TCustomDBDateTimeEditEh::WndProc(TMessage& Message) {
  if (FCalendarVisible && FCalendar &&
      (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN || Message.Msg == WM_CHAR)) {
    Word key = static_cast<Word>(Message.WParam);
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // WM_CHAR is left out because its codes overlap with key codes: "%" is 37, the same as
    // VK_LEFT. Home and End go to the calendar only with Ctrl; alone they still move the caret in
    // the edit.
    if (Message.Msg != WM_CHAR && (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN ||
                                   key == VK_LEFT || key == VK_RIGHT || ((key == VK_HOME || key == VK_END) && ctrl))) {
      FCalendar->CalendarKey(key, GetShiftState());
      return;
    }
  }
  TCustomDBEditEh::WndProc(Message);
}

void TCustomDBDateTimeEditEh::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENTER: RefreshYearDigits(); break;
    case WM_KILLFOCUS:
      if (FCalendarVisible && FCalendar && FCalendar->HandleAllocated()) {
        HWND to = static_cast<HWND>(Message.WParam);
        // WParam is the window that gets the focus. Only a move to the calendar or one of its
        // children keeps it open; any other window, or none, closes it without taking the date.
        if (to != FCalendar->Handle() && !IsChild(FCalendar->Handle(), to)) CloseUp(false);
      }
      break;
    case CM_CANCELMODE: {
      // The inherited handling is done first and the case returns, so that the message is not
      // dispatched a second time at the end.
      TCustomDBEditEh::Dispatch(Message);
      auto* sender = reinterpret_cast<TControl*>(Message.LParam);
      // A null sender is what the mouse filter posts and closes the calendar. Controls placed
      // directly on the edit, such as its buttons, do not, so a button can do its own opening and
      // closing.
      if (FCalendarVisible && sender != this && sender != FCalendar.get() &&
          (sender == nullptr || (sender->Parent() != this && sender->Parent() != FCalendar.get())))
        CloseUp(false);
      return;
    }
    case CM_WANTSPECIALKEY:
      // Claims Enter and Escape for the open calendar. Otherwise the form could use them for its
      // default or cancel button, and KeyPress would not see them.
      if (FCalendarVisible && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TCustomDBEditEh::Dispatch(Message);
}

void TDBDateTimeEditEh::SetImages(TImageList* Value) {
  EditImage()->SetImages(Value);
  // An image list alone would not show; assigning one also turns the edit image on.
  EditImage()->SetVisible(true);
}
