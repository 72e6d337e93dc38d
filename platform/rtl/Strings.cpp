/*
 * Implements text handling on UTF-8 byte strings: positions by character, case mapping, trimming,
 * comparison, replacement, quoting, hexadecimal output and conversion to and from GBK. The
 * character-based routines step through the bytes with NextCodePoint, which moves on by at least
 * one byte even over unreadable input, so their loops end. AppendUtf8 is the way back from code
 * points to bytes. The UTF-8 ctype locale and the table of GBK codes are built on first use and
 * shared by the whole process, while the GBK decoder exists once per thread. Locale-order
 * comparison takes part of its ranking from that same table.
 */
#include "platform/rtl/Strings.h"

#include "platform/rtl/Exceptions.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// U+FFFD is also a legal character in its own right, so callers that must tell it from a bad byte
// look at how far the index moved: 3 bytes for the real one, 1 for a bad byte.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at s[i] and advances i. A byte that does not start a well-formed
// sequence (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short)
// is one character, answered as U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // C0 and C1 could only begin overlong two-byte forms and F5 and above would exceed U+10FFFF, so
  // these ranges turn them away along with stray continuation bytes.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // A sequence cut short by the end of the text costs one byte, so the bytes after it are looked
  // at again by themselves.
  if (i + len > s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82, then 0x20AC, the
    // euro sign.
    cp = (cp << 6) | (b & 0x3F);
  }
  // The lead byte does not settle everything: E0 80 80 has the right shape but decodes to 0, below
  // min 0x800, and ED A0 80 decodes to the surrogate U+D800. Each of their three bytes then comes
  // out as its own U+FFFD.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += len;
  return cp;
}

// Advances i by one character (same boundaries as NextCodePoint).
inline void SkipCodePoint(std::string_view s, std::size_t& i) {
  if (static_cast<unsigned char>(s[i]) < 0x80)
    ++i;
  else
    NextCodePoint(s, i);
}

// Looks for a UTF-8 ctype locale once, under two spellings of its name, and keeps it for the life
// of the process. The result is null when neither exists, and callers must then do without it.
locale_t Utf8Locale() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
    return l;
  }();
  return loc;
}

char32_t UnicodeUpper(char32_t c) {
  // ASCII is handled by arithmetic and needs no locale; other characters stay as they are when the
  // locale is missing.
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  locale_t loc = Utf8Locale();
  return loc ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc)) : c;
}

char32_t UnicodeLower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  locale_t loc = Utf8Locale();
  return loc ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc)) : c;
}

// Decodes, maps and re-encodes character by character. The two cases of a letter can need
// different numbers of bytes, so the reserved size is just a first estimate.
template <class Map>
String MapCodePoints(std::string_view s, Map map) {
  String out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t start = i;
    const char32_t c = NextCodePoint(s, i);
    // A genuine U+FFFD takes 3 bytes and goes through map like other characters. A step of 1 byte
    // marks a bad byte, which would grow into EF BF BD if it were re-encoded.
    if (c == kReplacement && i - start == 1 && static_cast<unsigned char>(s[start]) >= 0x80) {
      out.push_back(s[start]);  // keep bytes we cannot read as they were
      continue;
    }
    AppendUtf8(out, map(c));
  }
  return out;
}

// ---- GBK ----

constexpr const char* kGbkName = "CP936";

// Owns one iconv descriptor and closes it on destruction; copying is forbidden since two owners
// would close it twice. iconv_open reports failure as -1, so ok() must be checked before the
// handle is used.
struct IconvHandle {
  iconv_t h = reinterpret_cast<iconv_t>(-1);
  IconvHandle(const char* to, const char* from) : h(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (ok()) iconv_close(h);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  bool ok() const { return h != reinterpret_cast<iconv_t>(-1); }
  // Returns the descriptor to its initial state, so that an earlier conversion broken off by an
  // error has no effect on the next.
  void reset() { iconv(h, nullptr, nullptr, nullptr, nullptr); }
};

// One decoder per thread, because a descriptor carries conversion state and must not be used by
// two threads at once.
IconvHandle& GbkDecoder() {
  thread_local IconvHandle h("UTF-8", kGbkName);
  return h;
}

// Code page 936 code of every BMP character it holds (0 = none), built once from iconv's
// decoder, so that encoding, byte lengths and sorting agree with decoding; one-byte codes
// (ASCII, the euro sign 0x80) are stored as they are.
const std::vector<std::uint16_t>& GbkTable() {
  static const std::vector<std::uint16_t> table = [] {
    std::vector<std::uint16_t> t(0x10000, 0);
    IconvHandle dec("UTF-32LE", kGbkName);
    // Without the converter the table stays all zero, so characters beyond ASCII then count as
    // ones GBK cannot hold.
    if (!dec.ok()) return t;
    // Decodes one candidate code and answers 0 unless iconv consumes all n bytes and writes
    // exactly one UTF-32 unit, that is 4 of the 8 output bytes.
    auto decode = [&](const char* bytes, std::size_t n) -> char32_t {
      dec.reset();
      char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
      unsigned char outBuf[8];
      char* ip = in;
      std::size_t il = n;
      char* op = reinterpret_cast<char*>(outBuf);
      std::size_t ol = sizeof outBuf;
      if (iconv(dec.h, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0 ||
          ol != sizeof outBuf - 4)
        return 0;
      return outBuf[0] | (outBuf[1] << 8) | (outBuf[2] << 16) | (static_cast<char32_t>(outBuf[3]) << 24);
    };
    for (int b = 0x80; b <= 0xFF; ++b) {
      const char one = static_cast<char>(b);
      const char32_t c = decode(&one, 1);
      if (c && c < 0x10000) t[c] = static_cast<std::uint16_t>(b);
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const char32_t c = decode(two, 2);
        // When several codes decode to the same character the first one found stays, so a one-byte
        // code beats a two-byte one and a lower code beats a higher. Lead 0x81 with trail 0x40 is
        // stored as 0x8140.
        if (c && c < 0x10000 && t[c] == 0) t[c] = static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
    return t;
  }();
  return table;
}

// GBK code of c, 0 when code page 936 cannot hold it.
std::uint16_t GbkCode(char32_t c) {
  if (c < 0x80) return static_cast<std::uint16_t>(c);
  if (c >= 0x10000) return 0;
  return GbkTable()[c];
}

// ---- locale-order comparison ----

// Sort key of one character: the class in the top bits, the order within the class below.
struct CollationKey {
  std::uint64_t primary;
  int caseRank;  // 0 small letter (or no case), 1 capital
};

// Picks the class first, then a rank within it. Both cases of a letter share the primary key of
// the small letter: 'B' and 'b' both get class 2 with value 0x62, and caseRank 1 or 0 tells them
// apart.
CollationKey KeyOf(char32_t c) {
  enum : std::uint64_t { kPunct = 0, kDigit = 1, kLetter = 2, kGbk = 3, kOther = 4 };
  auto key = [](std::uint64_t cls, std::uint64_t v) { return (cls << 32) | v; };
  if (c < 0x80) {
    if (c >= '0' && c <= '9') return {key(kDigit, c), 0};
    if (c >= 'a' && c <= 'z') return {key(kLetter, c), 0};
    if (c >= 'A' && c <= 'Z') return {key(kLetter, c + 32), 1};
    return {key(kPunct, c), 0};
  }
  if (c >= 0x3000 && c < 0xA000) {  // CJK: no case, no alphabet
    if (const std::uint16_t g = GbkCode(c)) return {key(kGbk, g), 0};
    return {key(kOther, c), 0};
  }
  const char32_t lower = UnicodeLower(c);
  const int caseRank = lower != c ? 1 : 0;
  locale_t loc = Utf8Locale();
  // Adding 0x10000 places these letters above 'z' (0x7A): U+00E9 ranks as 0x100E9. Characters from
  // U+2000 up go on to the GBK lookup instead.
  if (c < 0x2000 && loc && iswalpha_l(static_cast<wint_t>(c), loc))
    return {key(kLetter, 0x10000 + lower), caseRank};  // other alphabets after a..z
  if (const std::uint16_t g = GbkCode(lower)) return {key(kGbk, g), caseRank};
  return {key(kOther, lower), caseRank};
}

// Walks both texts in step. The first difference in primary key decides at once; a difference in
// case alone is remembered and used if nothing else separates the texts. So "Ab" comes before "ac"
// although 'A' ranks after 'a'.
int LocaleCompare(std::string_view a, std::string_view b, bool ignoreCase) {
  std::size_t i = 0, j = 0;
  int caseDiff = 0;
  while (i < a.size() && j < b.size()) {
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[j]);
    if (ca == cb && ca < 0x80) {  // the common case: same ASCII byte
      ++i, ++j;
      continue;
    }
    const char32_t cpa = NextCodePoint(a, i);
    const char32_t cpb = NextCodePoint(b, j);
    if (cpa == cpb) continue;
    const CollationKey ka = KeyOf(cpa);
    const CollationKey kb = KeyOf(cpb);
    if (ka.primary != kb.primary) return ka.primary < kb.primary ? -1 : 1;
    if (caseDiff == 0 && ka.caseRank != kb.caseRank) caseDiff = ka.caseRank < kb.caseRank ? -1 : 1;
  }
  // With one text used up, the longer one is greater, whatever case difference was seen before:
  // "A" comes before "ab".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  if (ignoreCase) return 0;
  if (caseDiff) return caseDiff;
  return CompareStr(a, b);  // equal in every key but different bytes (bad UTF-8)
}

// The cast matters: where char is signed, the bytes of multi-byte characters are negative and
// would count as blanks.
inline bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

// ---- UTF-8 ----

void AppendUtf8(String& out, char32_t c) {
  // Replacing surrogates and values beyond U+10FFFF here keeps the output well-formed for whatever
  // c is passed. U+20AC takes the three-byte branch and gives E2 82 AC.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

int Utf8Length(std::string_view s) {
  int n = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    SkipCodePoint(s, i);
    ++n;
  }
  return n;
}

std::size_t Utf8ByteOffset(std::string_view s, int index) {
  std::size_t i = 0;
  // An index of 1 or less gives 0 because the loop body does not run. The walk starts at the
  // beginning of the text, so its cost grows with the index.
  for (int k = 1; k < index && i < s.size(); ++k) SkipCodePoint(s, i);
  return i;
}

String Utf8Copy(std::string_view s, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0) return String();
  const std::size_t start = Utf8ByteOffset(s, index);
  std::size_t end = start;
  for (int k = 0; k < count && end < s.size(); ++k) SkipCodePoint(s, end);
  return String(s.substr(start, end - start));
}

int Utf8PosEx(std::string_view sub, std::string_view s, int offset) {
  if (sub.empty() || offset < 1) return 0;
  const std::size_t from = Utf8ByteOffset(s, offset);
  if (from >= s.size()) return 0;
  // The search compares bytes, and found and i are byte offsets while pos counts characters; the
  // loop below brings them together. i and pos keep their place between matches, so the text is
  // walked once.
  std::size_t found = s.find(sub, from);
  // A match must start on a character boundary (it always does for valid UTF-8).
  int pos = offset;
  std::size_t i = from;
  while (found != std::string_view::npos) {
    while (i < found) {
      SkipCodePoint(s, i);
      ++pos;
    }
    if (i == found) return pos;
    found = s.find(sub, found + 1);
  }
  return 0;
}

int Utf8Pos(std::string_view sub, std::string_view s) { return Utf8PosEx(sub, s, 1); }

bool IsValidUtf8(std::string_view s) {
  // Checked in place: templates, lists and settings check every text they read, and most
  // of it is plain ASCII.
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t at = i;
    // A decoded U+FFFD means a bad byte unless the three bytes EF BF BD stand there, which are the
    // character itself.
    if (NextCodePoint(s, i) == kReplacement && !(i - at == 3 && s.compare(at, 3, "\xEF\xBF\xBD") == 0)) return false;
  }
  return true;
}

std::u32string Utf8ToUtf32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) out.push_back(NextCodePoint(s, i));
  return out;
}

String Utf32ToUtf8(std::u32string_view s) {
  String out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

// ---- case ----

String UpperCase(std::string_view s) {
  // Working on bytes is enough: the bytes of a multi-byte UTF-8 character are 0x80 or more and
  // cannot be taken for a letter.
  String out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

String LowerCase(std::string_view s) {
  String out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

String AnsiUpperCase(std::string_view s) { return MapCodePoints(s, UnicodeUpper); }
String AnsiLowerCase(std::string_view s) { return MapCodePoints(s, UnicodeLower); }

// ---- trim ----

String Trim(std::string_view s) {
  // The ends stop when they meet, so a text of blanks gives an empty string. Testing bytes cannot
  // cut a character in two, since in UTF-8 a byte up to 0x20 is a whole ASCII character.
  std::size_t b = 0, e = s.size();
  while (b < e && IsTrimmed(s[b])) ++b;
  while (e > b && IsTrimmed(s[e - 1])) --e;
  return String(s.substr(b, e - b));
}

String TrimLeft(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && IsTrimmed(s[b])) ++b;
  return String(s.substr(b));
}

String TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && IsTrimmed(s[e - 1])) --e;
  return String(s.substr(0, e));
}

// ---- compare ----

int CompareStr(std::string_view a, std::string_view b) {
  // string_view compares bytes as unsigned values, which for valid UTF-8 is also code point order;
  // the result is narrowed to -1, 0 or 1.
  const int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    // Folding goes to capitals, which decides where the signs between 'Z' and 'a' sort: '_' (0x5F)
    // comes after 'a', taken as 0x41.
    if (ca >= 'a' && ca <= 'z') ca -= 32;
    if (cb >= 'a' && cb <= 'z') cb -= 32;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

int AnsiCompareStr(std::string_view a, std::string_view b) { return LocaleCompare(a, b, false); }
int AnsiCompareText(std::string_view a, std::string_view b) { return LocaleCompare(a, b, true); }
// With case counted, LocaleCompare answers 0 just for identical bytes, so comparing the bytes
// gives the same result without the walk.
bool AnsiSameStr(std::string_view a, std::string_view b) { return a == b; }
bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }

// ---- replace, quote ----

String StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                     TReplaceFlags flags) {
  if (oldPattern.empty()) return String(s);
  const bool all = flags.Contains(rfReplaceAll);
  String out;
  out.reserve(s.size());
  if (!flags.Contains(rfIgnoreCase)) {
    std::size_t pos = 0;
    for (;;) {
      const std::size_t found = s.find(oldPattern, pos);
      if (found == std::string_view::npos) break;
      out.append(s.substr(pos, found - pos));
      out.append(newPattern);
      // Searching goes on behind the match, so inserted text is not searched again: "aaa" with
      // "aa" replaced by "b" gives "ba".
      pos = found + oldPattern.size();
      if (!all) break;
    }
    out.append(s.substr(pos));
    return out;
  }
  // Without case: compare character by character, so that letters whose two cases have
  // different byte lengths still match where they start.
  const std::u32string pattern = Utf8ToUtf32(AnsiLowerCase(oldPattern));
  std::size_t i = 0;
  bool done = false;
  while (i < s.size()) {
    if (!done) {
      // k runs ahead from i as a trial, and i moves to k when the whole pattern matched. The
      // pattern holds at least one character here, so a match moves i forward.
      std::size_t k = i;
      std::size_t p = 0;
      while (p < pattern.size() && k < s.size() && UnicodeLower(NextCodePoint(s, k)) == pattern[p]) ++p;
      if (p == pattern.size()) {
        out.append(newPattern);
        i = k;
        done = !all;
        continue;
      }
    }
    // Copies the bytes as they stand in s, not the decoded character, so text outside the matches
    // keeps its case.
    const std::size_t start = i;
    SkipCodePoint(s, i);
    out.append(s.substr(start, i - start));
  }
  return out;
}

String AnsiQuotedStr(std::string_view s, char quote) {
  String out;
  out.reserve(s.size() + 2);
  out.push_back(quote);
  for (char c : s) {
    out.push_back(c);
    if (c == quote) out.push_back(quote);
  }
  out.push_back(quote);
  return out;
}

String QuotedStr(std::string_view s) { return AnsiQuotedStr(s, '\''); }

String AnsiDequotedStr(std::string_view s, char quote) {
  if (s.empty() || s[0] != quote) return String(s);
  String out;
  std::size_t i = 1;
  while (i < s.size()) {
    if (s[i] == quote) {
      // Two quotes in a row stand for one, and a single one closes the text: 'it''s' gives it's.
      if (i + 1 < s.size() && s[i + 1] == quote) {
        out.push_back(quote);
        i += 2;
        continue;
      }
      return out;
    }
    out.push_back(s[i++]);
  }
  // No closing quote: the original answered the text unchanged.
  return String(s);
}

String StringOfChar(char c, int count) { return count > 0 ? String(static_cast<std::size_t>(count), c) : String(); }

namespace {
String HexDigits(std::uint64_t v, int digits) {
  // A 64-bit value needs at most 16 digits. They are produced from the lowest up and read back in
  // reverse; the do-while makes 0 yield one digit.
  char buf[17];
  int n = 0;
  do {
    buf[n++] = "0123456789ABCDEF"[v & 15];
    v >>= 4;
  } while (v);
  String out;
  // digits pads with zeros, up to a width of 64, and does not cut: 255 gives "00FF" for 4 and "FF"
  // for 1.
  if (digits > n) out.assign(std::min(digits, 64) - n, '0');
  while (n) out.push_back(buf[--n]);
  return out;
}
}  // namespace

// Going through uint32_t first keeps the sign from spreading into 64 bits, so -1 gives FFFFFFFF
// and not sixteen digits.
String IntToHex(int value, int digits) { return HexDigits(static_cast<std::uint32_t>(value), digits); }
String IntToHex(Int64 value, int digits) { return HexDigits(static_cast<std::uint64_t>(value), digits); }

// ---- GBK ----

String GbkToUtf8(std::string_view gbk) {
  String out;
  out.reserve(gbk.size() * 3 / 2 + 4);
  IconvHandle& h = GbkDecoder();
  if (!h.ok()) throw EConvertError("No conversion from GBK is available");
  h.reset();
  char* in = const_cast<char*>(gbk.data());
  std::size_t inLeft = gbk.size();
  char buf[1024];
  while (inLeft > 0) {
    char* op = buf;
    std::size_t outLeft = sizeof buf;
    const std::size_t r = iconv(h.h, &in, &inLeft, &op, &outLeft);
    // iconv has advanced in, inLeft and op even when it reports an error, so what it converted
    // before the trouble spot is saved first.
    out.append(buf, op - buf);
    if (r == static_cast<std::size_t>(-1)) {
      // The buffer is full and the input is not at fault; go round again with an empty buffer.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (cut short): one bad byte, one replacement character.
      AppendUtf8(out, kReplacement);
      ++in;
      --inLeft;
      h.reset();
    }
  }
  return out;
}

String Utf8ToGbk(std::string_view utf8) {
  String out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    const std::size_t start = i;
    const char32_t c = NextCodePoint(utf8, i);
    const bool bad = c == kReplacement && i - start == 1;  // a byte that is not UTF-8
    const std::uint16_t code = bad ? 0 : GbkCode(c);
    // Two-byte codes go out high byte first: 0x8140 becomes 81 40. Codes up to 0xFF take one byte.
    if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
    out.push_back(code ? static_cast<char>(code & 0xFF) : '?');
  }
  return out;
}

int GbkByteLength(std::string_view utf8) {
  int n = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      ++n, ++i;
      continue;
    }
    // Must count as Utf8ToGbk writes: 2 bytes for a two-byte code, 1 for a one-byte code or for
    // the '?' of a character without one.
    const std::uint16_t code = GbkCode(NextCodePoint(utf8, i));
    n += code > 0xFF ? 2 : 1;
  }
  return n;
}

int DisplayWidth(std::string_view utf8) {
  struct Range {
    char32_t lo, hi;
  };
  static constexpr Range kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F},
      {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
  static constexpr Range kZero[] = {{0x0300, 0x036F}, {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}};
  int w = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t c = NextCodePoint(utf8, i);
    // Both tables start at or above U+0300, so lower characters need no search.
    if (c < 0x300) {
      ++w;
      continue;
    }
    auto in = [c](const auto& table) {
      return std::any_of(std::begin(table), std::end(table), [c](const Range& r) { return c >= r.lo && c <= r.hi; });
    };
    // The ideograph U+4E2D adds 2, and an accent such as U+0301 after its letter adds 0.
    w += in(kZero) ? 0 : (in(kWide) ? 2 : 1);
  }
  return w;
}
