/*
 * Cuts script text into words, numbers, strings and single punctuation characters for a caller
 * that tries one reading after another. The readers share one 1-based position: each moves it past
 * what it took, and the number and string readers put it back when their token does not fit.
 * Blanks, comments and continued lines are passed over in SkipSpaces, which also marks where the
 * token starts. The language's settings must be in place before reading, since comments, quotes,
 * hex prefix and keywords all come from them.
 */
#include "script/fs_iparser.h"

#include <algorithm>

#include "platform/rtl/Strings.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Setting bit 0x20 folds A to F onto a to f.
bool IsHexDigit(char c) { return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
}  // namespace

TfsParser::TfsParser() { Clear(); }

// Restores Pascal-style settings and empties the keywords, but leaves the text and position alone.
void TfsParser::Clear() {
  CommentLine1 = "//";
  CommentLine2.clear();
  SetCommentBlock1("{,}");
  SetCommentBlock2("(*,*)");
  HexSequence = "$";
  SetIdentChars("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_");
  FKeywords.clear();
  FKeywordsUpper.clear();
  SkipChar.clear();
  LineEndsAreBlanks = true;
  AutoSkipSpaces = true;
  StringQuotes = "'";
}

// FSize leaves out the blank added at the end. FLines holds 0 and then the 1-based position of
// each line feed, so "ab\ncd" gives 0 and 3.
void TfsParser::SetText(const String& AText) {
  FText = AText + " ";
  FSize = static_cast<int>(AText.size());
  FPosition = FTokenStart = 1;
  FLines.assign(1, 0);
  for (int i = 0; i < FSize; ++i)
    if (AText[static_cast<std::size_t>(i)] == '\n') FLines.push_back(i + 1);
}

namespace {
// Without a comma the closer is empty; StartsWith never matches an empty string, so such a comment
// runs to the end of the text.
void SplitPair(const String& Value, String& Open, String& Close) {
  std::size_t comma = Value.find(',');
  if (comma == String::npos) {
    Open = Value;
    Close.clear();
  } else {
    Open = Value.substr(0, comma);
    std::size_t next = Value.find(',', comma + 1);
    Close = Value.substr(comma + 1, next == String::npos ? String::npos : next - comma - 1);
  }
}
}  // namespace

void TfsParser::SetCommentBlock1(const String& Value) {
  FCommentBlock1 = Value;
  FHasBlock1 = !Value.empty();
  SplitPair(Value, FBlock1Open, FBlock1Close);
}

void TfsParser::SetCommentBlock2(const String& Value) {
  FCommentBlock2 = Value;
  SplitPair(Value, FBlock2Open, FBlock2Close);
}

// The characters come back in code order, not in the order they were set.
String TfsParser::IdentChars() const {
  String chars;
  for (std::size_t c = 0; c < FIdentChars.size(); ++c)
    if (FIdentChars[c]) chars += static_cast<char>(c);
  return chars;
}

void TfsParser::SetIdentChars(const String& Value) {
  FIdentChars.reset();
  // Through unsigned char, bytes above 127 do not become negative and index outside the set.
  for (char c : Value) FIdentChars.set(static_cast<unsigned char>(c));
}

// Both lists share one order, sorted by upper-case form, which IsKeyword's binary search relies
// on. A repeat in other letter case is dropped: after End, END changes nothing.
void TfsParser::AddKeyword(const String& Word) {
  String up = UpperCase(Word);
  auto it = std::lower_bound(FKeywordsUpper.begin(), FKeywordsUpper.end(), up);
  if (it != FKeywordsUpper.end() && *it == up) return;
  // This insertion comes first because the next one invalidates the iterator the index is computed
  // from.
  FKeywords.insert(FKeywords.begin() + (it - FKeywordsUpper.begin()), Word);
  FKeywordsUpper.insert(it, up);
}

bool TfsParser::IsKeyword(std::string_view Word) const {
  return std::binary_search(FKeywordsUpper.begin(), FKeywordsUpper.end(), UpperCase(Word));
}

// Case matters here. An empty S must fail: it would match everywhere, and an unset CommentLine2
// would turn all text into comment.
bool TfsParser::StartsWith(int Pos, const String& S) const {
  if (S.empty()) return false;
  return FText.compare(static_cast<std::size_t>(Pos - 1), S.size(), S) == 0;
}

// A starter that ends in a character of names ("rem") opens a comment only as a word of its
// own: taken as a plain prefix it would swallow every statement that begins with a name such
// as "remaining" or "remove" without a word of error.
bool TfsParser::StartsComment(int Pos, const String& Starter) const {
  // An empty starter fails here, so back() below has a character to read.
  if (!StartsWith(Pos, Starter)) return false;
  int after = Pos + static_cast<int>(Starter.size());
  return !IsIdentChar(Starter.back()) || after > FSize || !IsIdentChar(At(after));
}

// The continuation character continues a line only when the line ends after it (blanks may
// stand between). Before anything else it is no continuation: "_" is also a character of
// names, and "_count" read as a continued line would silently be "count".
bool TfsParser::ContinuesLine(int Pos) const {
  for (int p = Pos + 1; p <= FSize; ++p) {
    char c = At(p);
    if (c == '\r' || c == '\n') return true;
    if (c != ' ' && c != '\t') return false;
  }
  // Only blanks up to the end of the text count as a line end too.
  return true;
}

// Repeats until nothing more can be skipped, since a comment may be followed by blanks, another
// comment or a continued line.
void TfsParser::SkipSpaces() {
  for (;;) {
    while (FPosition <= FSize) {
      unsigned char c = static_cast<unsigned char>(At(FPosition));
      if (c > 32 || (c == 13 && !LineEndsAreBlanks)) break;
      ++FPosition;
    }
    if (!SkipChar.empty() && FPosition <= FSize && At(FPosition) == SkipChar[0] && ContinuesLine(FPosition)) {
      ++FPosition;
      // Calls back into SkipSpaces for the blanks before the line end, then takes the line end
      // itself.
      SkipLineEnds();
      continue;
    }
    if (FPosition < FSize) {
      if (StartsComment(FPosition, CommentLine1) || StartsComment(FPosition, CommentLine2)) {
        while (FPosition <= FSize && At(FPosition) != '\r' && At(FPosition) != '\n') ++FPosition;
        // The line end is left in place, so it still counts where line ends are not blanks.
        continue;
      }
      const String* close = nullptr;
      if (FHasBlock1 && StartsWith(FPosition, FBlock1Open)) {
        FPosition += static_cast<int>(FBlock1Open.size());
        close = &FBlock1Close;
      } else if (StartsWith(FPosition, FBlock2Open)) {
        FPosition += static_cast<int>(FBlock2Open.size());
        close = &FBlock2Close;
      }
      if (close != nullptr) {
        while (FPosition <= FSize && !StartsWith(FPosition, *close)) ++FPosition;
        // An unclosed comment has already run to FSize + 1 and has no closer to step over.
        if (FPosition <= FSize) FPosition += static_cast<int>(close->size());
        // A closer may match into the added blank; the position must not pass FSize + 1.
        if (FPosition > FSize + 1) FPosition = FSize + 1;
        continue;
      }
    }
    break;
  }
  FTokenStart = FPosition;
}

bool TfsParser::SkipLineEnds() {
  SkipSpaces();
  if (FPosition <= FSize && (At(FPosition) == '\r' || At(FPosition) == '\n')) {
    while (FPosition <= FSize && (At(FPosition) == '\r' || At(FPosition) == '\n')) ++FPosition;
    return true;
  }
  return false;
}

// A word cannot begin with a digit, though digits may follow. An empty result means no word was
// found.
String TfsParser::GetWord() {
  if (AutoSkipSpaces) SkipSpaces();
  int start = FPosition;
  if (FPosition <= FSize && IsIdentChar(At(FPosition)) && !IsDigit(At(FPosition))) {
    while (FPosition <= FSize && IsIdentChar(At(FPosition))) ++FPosition;
    return FText.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(FPosition - start));
  }
  return String();
}

// A keyword gives an empty result but stays consumed, so a caller wanting to read it otherwise
// must restore the position.
String TfsParser::GetIdent() {
  String w = GetWord();
  if (!w.empty() && IsKeyword(w)) return String();
  return w;
}

// Takes one ASCII punctuation character, underscore included. Unlike GetWord it skips no blanks
// first.
String TfsParser::GetChar() {
  if (FPosition > FSize) return String();
  unsigned char c = static_cast<unsigned char>(At(FPosition));
  if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126)) {
    ++FPosition;
    return String(1, static_cast<char>(c));
  }
  return String();
}

bool TfsParser::ReadDigits(bool Hex) {
  int start = FPosition;
  while (FPosition <= FSize && (Hex ? IsHexDigit(At(FPosition)) : IsDigit(At(FPosition)))) ++FPosition;
  return FPosition > start;
}

bool TfsParser::ReadInteger() {
  int start = FPosition;
  bool ok;
  if (StartsWith(FPosition, HexSequence)) {
    FPosition += static_cast<int>(HexSequence.size());
    ok = ReadDigits(true);
  } else {
    ok = ReadDigits(false);
  }
  if (!ok) FPosition = start;
  return ok;
}

// A point needs digits after it: 1..5 fails here and goes back to the start, and GetNumber then
// reads just the 1.
bool TfsParser::ReadFloat() {
  int start = FPosition;
  if (!ReadInteger()) return false;
  if (FPosition <= FSize && At(FPosition) == '.') {
    ++FPosition;
    if (!ReadDigits(false)) {
      FPosition = start;
      return false;
    }
  }
  if (FPosition <= FSize && (At(FPosition) == 'e' || At(FPosition) == 'E')) {
    int expStart = FPosition;
    ++FPosition;
    if (FPosition <= FSize && (At(FPosition) == '+' || At(FPosition) == '-')) ++FPosition;
    // Letters after a number are not an exponent without digits: from 2em only the 2 is taken.
    if (!ReadDigits(false)) FPosition = expStart;
  }
  return true;
}

String TfsParser::GetNumber() {
  if (AutoSkipSpaces) SkipSpaces();
  int start = FPosition;
  if (!ReadFloat() && !ReadInteger()) {
    FPosition = start;
    return String();
  }
  String r = FText.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(FPosition - start));
  // Callers see one hex notation whatever the language: 0x1F becomes $1F.
  if (HexSequence != "$") r = StringReplace(r, HexSequence, "$", TReplaceFlags{rfReplaceAll});
  return r;
}

namespace {
void AppendCode(String& Value, unsigned Code) {
  // Codes below 0x80 are the same single byte in UTF-8; 233 becomes two bytes.
  if (Code < 0x80) Value += static_cast<char>(Code);
  else AppendUtf8(Value, static_cast<char32_t>(Code));
}
}  // namespace

// Value is extended only when the closing quote is found. A line end inside the quotes fails the
// read and restores the position.
bool TfsParser::ReadQuotedPart(String& Value) {
  char quote = StringQuotes.empty() ? '\'' : StringQuotes[0];
  if (FPosition > FSize || At(FPosition) != quote) return false;
  bool escapes = quote == '"';
  int start = FPosition;
  String part;
  ++FPosition;
  while (FPosition <= FSize) {
    unsigned char c = static_cast<unsigned char>(At(FPosition));
    if (c != 9 && c < 32) break;
    if (escapes && c == '\\') {
      ++FPosition;
      if (FPosition > FSize) break;
      char e = At(FPosition);
      if (static_cast<unsigned char>(e) < 32 && e != 9) break;
      ++FPosition;
      if (e == 'n') part += '\n';
      else if (e == 'r') part += '\r';
      else if (e == 'x') {
        unsigned code = 0;
        int digits = 0;
        while (FPosition <= FSize && IsHexDigit(At(FPosition))) {
          char h = At(FPosition++);
          code = code * 16 + static_cast<unsigned>(IsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
          // Keeps a long run of digits from overflowing. All hex digits that follow are taken and
          // the low byte is kept, so \x141 gives 0x41, an A.
          code &= 0xFFFF;
          ++digits;
        }
        if (digits > 0) AppendCode(part, code & 0xFF);
      } else {
        // Any other escaped character stands for itself, so \" adds a quote without closing the
        // string.
        part += e;
      }
      continue;
    }
    if (c == static_cast<unsigned char>(quote)) {
      // Without escapes a doubled quote means one: 'it''s' reads as it's.
      if (!escapes && FPosition + 1 <= FSize && At(FPosition + 1) == quote) {
        part += quote;
        FPosition += 2;
        continue;
      }
      ++FPosition;
      Value += part;
      return true;
    }
    part += static_cast<char>(c);
    ++FPosition;
  }
  FPosition = start;
  return false;
}

// Reads a character by its code, decimal or hex: #65 and, with the $ prefix, #$41 both give A.
bool TfsParser::ReadCharCode(String& Value) {
  if (FPosition > FSize || At(FPosition) != '#') return false;
  int start = FPosition;
  ++FPosition;
  int numStart = FPosition;
  if (!ReadInteger()) {
    FPosition = start;
    return false;
  }
  String digits = FText.substr(static_cast<std::size_t>(numStart - 1), static_cast<std::size_t>(FPosition - numStart));
  if (!HexSequence.empty() && digits.compare(0, HexSequence.size(), HexSequence) == 0)
    digits = "$" + digits.substr(HexSequence.size());
  unsigned code = 0;
  bool hex = digits[0] == '$';
  for (std::size_t i = hex ? 1 : 0; i < digits.size(); ++i) {
    char h = digits[i];
    unsigned d = static_cast<unsigned>(IsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
    code = code * (hex ? 16 : 10) + d;
    // Capped at the last Unicode code after each digit, so the next multiplication cannot
    // overflow.
    if (code > 0x10FFFF) code = 0x10FFFF;
  }
  AppendCode(Value, code);
  return true;
}

// Joins parts that touch, such as 'ab'#13'cd', into one value. The result is wrapped in single
// quotes whatever the language uses, so an empty literal gives two quotes while no string gives an
// empty result. Quotes inside are not doubled.
String TfsParser::GetString() {
  if (AutoSkipSpaces) SkipSpaces();
  String value;
  int parts = 0;
  while (ReadQuotedPart(value) || ReadCharCode(value)) ++parts;
  if (parts == 0) return String();
  return "'" + value + "'";
}

// Starts just after an opening <, hence depth 1, and stops on the matching > without taking it.
// Angle brackets inside quotes do not count: in "a>b"> the second > ends it. A line end gives an
// empty result and restores the position.
String TfsParser::ReadDataReference() {
  int start = FPosition;
  int depth = 1;
  bool inSingle = false, inDouble = false;
  while (FPosition <= FSize) {
    char c = At(FPosition);
    if (c == '\r' || c == '\n') {
      FPosition = start;
      return String();
    }
    if (!inSingle && !inDouble) {
      if (c == '<') ++depth;
      else if (c == '>') {
        if (--depth == 0) break;
      }
    }
    if (c == '"' && !inSingle) inDouble = !inDouble;
    else if (c == '\'' && !inDouble) inSingle = !inSingle;
    ++FPosition;
  }
  return FText.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(FPosition - start));
}

String TfsParser::PositionTextOf(int Pos) const {
  int line = static_cast<int>(std::lower_bound(FLines.begin(), FLines.end(), Pos) - FLines.begin());
  int column = Pos - FLines[static_cast<std::size_t>(line - 1)];
  return std::to_string(line) + ":" + std::to_string(column);
}

int TfsParser::PositionOf(int Column, int Line) const {
  if (Line - 1 < 0 || Line - 1 >= static_cast<int>(FLines.size())) return -1;
  return Column + FLines[static_cast<std::size_t>(Line - 1)];
}
