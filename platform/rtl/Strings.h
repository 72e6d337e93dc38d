// Text helpers over UTF-8 strings, and the GBK code page at the boundaries that need it.
//
// Positions and lengths count code points and are 1-based, as the original's string
// routines were (Utf8Pos answers 0 when nothing is found). A byte that is not part of a
// well-formed UTF-8 sequence counts as one character of its own, so no input crashes.
//
// GBK policy: a byte sequence that is not GBK becomes U+FFFD ("\xEF\xBF\xBD") per bad
// byte when decoding; a character that GBK cannot hold becomes "?" when encoding, and
// GbkByteLength counts it as that one byte.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/Set.h"
#include "platform/rtl/Types.h"

// Code points.
int Utf8Length(std::string_view s);
// Count characters from the 1-based character position index; out-of-range parts are
// cut off (an index below 1 counts from 1, as the original's Copy did).
String Utf8Copy(std::string_view s, int index, int count);
// 1-based character position of the first sub in s, 0 when not found (or sub is empty).
int Utf8Pos(std::string_view sub, std::string_view s);
// As Utf8Pos, searching from the 1-based character position offset.
int Utf8PosEx(std::string_view sub, std::string_view s, int offset);
// Byte offset of the 1-based character position index (s.size() past the end).
std::size_t Utf8ByteOffset(std::string_view s, int index);

std::u32string Utf8ToUtf32(std::string_view s);  // bad bytes become U+FFFD
// True when the bytes are well-formed UTF-8: every one of them is part of a character that
// Utf8ToUtf32 reads as itself, none becomes U+FFFD.
bool IsValidUtf8(std::string_view s);
String Utf32ToUtf8(std::u32string_view s);       // invalid code points become U+FFFD
void AppendUtf8(String& out, char32_t c);

// Case of ASCII letters only (as the original's UpperCase/LowerCase).
String UpperCase(std::string_view s);
String LowerCase(std::string_view s);
// Case of every letter that has one (Latin, Greek, Cyrillic, full-width ...).
String AnsiUpperCase(std::string_view s);
String AnsiLowerCase(std::string_view s);

// Remove leading/trailing spaces and control characters (every byte <= ' ').
String Trim(std::string_view s);
String TrimLeft(std::string_view s);
String TrimRight(std::string_view s);

// Ordinal comparisons: < 0, 0 or > 0.
int CompareStr(std::string_view a, std::string_view b);
// Ordinal, with ASCII letters compared without case.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// Comparisons in the office's locale order, used by sorted lists and grids: punctuation
// before digits before letters, Latin letters alphabetically (small before capital when
// they differ only in case), then Chinese characters in GBK order (pinyin order for the
// common characters), then the rest by code point.
int AnsiCompareStr(std::string_view a, std::string_view b);
// As AnsiCompareStr, with every letter compared without case.
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameStr(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = TSet<TReplaceFlag, 2>;
String StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                     TReplaceFlags flags);

// 'text' with every ' doubled.
String QuotedStr(std::string_view s);
String AnsiQuotedStr(std::string_view s, char quote);
// The text inside quote...quote with doubled quotes made single; s itself when it does
// not start with quote. Text after the closing quote is dropped.
String AnsiDequotedStr(std::string_view s, char quote);

String StringOfChar(char c, int count);
// Upper-case hexadecimal, at least digits digits; negative values as their two's
// complement of 32 bits (int) or 64 bits (Int64).
String IntToHex(int value, int digits);
String IntToHex(Int64 value, int digits);

// GBK (code page 936) <-> UTF-8, by the policy above.
String GbkToUtf8(std::string_view gbk);
String Utf8ToGbk(std::string_view utf8);
// Bytes the text takes in GBK.
int GbkByteLength(std::string_view utf8);
// Columns the text takes on a fixed-pitch screen: East Asian wide and full-width
// characters count 2, combining marks 0, everything else 1.
int DisplayWidth(std::string_view utf8);
