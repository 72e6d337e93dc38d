/*
 * Checks the string library against fixed expectations: UTF-8 indexing, case mapping, trimming,
 * comparison, replacement, quoting, hex, GBK conversion and display width. Several tests build a
 * table of inputs with expected results and loop over it, streaming the input into the failure
 * message so a broken row can be found. The ordinal and the locale-aware functions are checked
 * side by side, because they differ on the same input. Malformed bytes recur throughout, since the
 * functions must count, keep or replace them instead of failing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace {

// Positions are 1-based and count characters, not bytes: the sample has 14 bytes but 6 characters,
// so 日 is found at 6. A copy running past the end is cut short, and 0 means "not found".
TEST(Utf8, LengthCopyPosCountCharacters) {
  const String s = "北京a游2日";
  EXPECT_EQ(Utf8Length(s), 6);
  EXPECT_EQ(Utf8Length(""), 0);
  EXPECT_EQ(Utf8Copy(s, 1, 2), "北京");
  EXPECT_EQ(Utf8Copy(s, 3, 1), "a");
  EXPECT_EQ(Utf8Copy(s, 5, 100), "2日");
  EXPECT_EQ(Utf8Copy(s, 0, 1), "北");  // below 1 counts from 1
  EXPECT_EQ(Utf8Copy(s, 7, 1), "");
  EXPECT_EQ(Utf8Copy(s, 2, 0), "");
  EXPECT_EQ(Utf8Pos("游", s), 4);
  EXPECT_EQ(Utf8Pos("日", s), 6);
  EXPECT_EQ(Utf8Pos("上海", s), 0);
  // An empty search text is reported as not found, not as a match at 1.
  EXPECT_EQ(Utf8Pos("", s), 0);
  // The search starts at character 2, yet the result is still counted from the start of the whole
  // text.
  EXPECT_EQ(Utf8PosEx("a", "a北a", 2), 3);
  EXPECT_EQ(Utf8PosEx("a", "a北a", 4), 0);
}

TEST(Utf8, MalformedBytesCountAsOneCharacterEach) {
  // A stray continuation byte, a cut-off sequence, an overlong form and a surrogate.
  const String bad = "a\x80" "b\xE4\xB8" "c\xC0\xAF\xED\xA0\x80";
  // The terms are the three letters, the stray byte, the two bytes of the cut-off sequence, the
  // two overlong bytes and the three surrogate bytes: 11 characters for 11 bytes.
  EXPECT_EQ(Utf8Length(bad), 3 + 1 + 2 + 2 + 3);
  const std::u32string u = Utf8ToUtf32("a\x80");
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u[1], U'\xFFFD');
  // Copying returns the raw byte; only the conversion to UTF-32 turns it into U+FFFD.
  EXPECT_EQ(Utf8Copy(bad, 2, 1), "\x80");
}

TEST(Utf8, Utf32RoundTrip) {
  const String s = "A é 中 😀";
  const std::u32string u = Utf8ToUtf32(s);
  EXPECT_EQ(u, U"A é 中 😀");
  EXPECT_EQ(Utf32ToUtf8(u), s);
  // A lone surrogate has no UTF-8 form, so it is written as EF BF BD, the encoding of U+FFFD.
  EXPECT_EQ(Utf32ToUtf8(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
}

// The plain functions change only ASCII letters, so é survives UpperCase. The Ansi functions also
// map accented, Greek, Cyrillic and full-width letters, while ß stays as it is.
TEST(Case, AsciiOnlyAndUnicode) {
  EXPECT_EQ(UpperCase("abc Éé 北"), "ABC Éé 北");
  EXPECT_EQ(LowerCase("ABC Éé"), "abc Éé");
  EXPECT_EQ(AnsiUpperCase("abc éß ω ж ａ 北"), "ABC Éß Ω Ж Ａ 北");
  EXPECT_EQ(AnsiLowerCase("ABC É Ω Ж Ａ"), "abc é ω ж ａ");
  EXPECT_EQ(AnsiUpperCase("a\x80z"), "A\x80Z");  // unreadable bytes are kept
}

TEST(Trim, RemovesSpacesAndControlCharacters) {
  struct Case {
    const char* in;
    const char* both;
    const char* left;
    const char* right;
  };
  const Case cases[] = {
      {"  ab c \t\r\n", "ab c", "ab c \t\r\n", "  ab c"},
      {"", "", "", ""},
      {" \t ", "", "", ""},
      {"　北京　", "　北京　", "　北京　", "　北京　"},  // the ideographic space is text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trim(c.in), c.both) << c.in;
    EXPECT_EQ(TrimLeft(c.in), c.left) << c.in;
    EXPECT_EQ(TrimRight(c.in), c.right) << c.in;
  }
}

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(Compare, OrdinalAndText) {
  struct Case {
    const char* a;
    const char* b;
    // Expected signs for byte order, byte order ignoring ASCII case, locale order, and locale
    // order ignoring case. For "a" and "B" the first is 1 because 0x61 is above 0x42; the other
    // three order a before b.
    int str, text, ansiStr, ansiText;
  };
  const Case cases[] = {
      {"abc", "abc", 0, 0, 0, 0},
      {"abc", "ABC", 1, 0, -1, 0},  // small before capital in locale order
      {"a", "B", 1, -1, -1, -1},
      {"ab", "abc", -1, -1, -1, -1},
      {"_x", "0", 1, 1, -1, -1},   // punctuation before digits in locale order
      {"9", "a", -1, -1, -1, -1},
      {"z", "北", -1, -1, -1, -1},   // Latin before Chinese
      {"啊", "北", 1, 1, -1, -1},  // pinyin order: a before bei, unlike code points
      {"北京", "上海", 1, 1, -1, -1},
      {"中国", "北京", -1, -1, 1, 1},  // zhong after bei
      {"É", "é", -1, -1, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareStr(c.a, c.b)), c.str) << c.a << " " << c.b;
    EXPECT_EQ(Sign(CompareText(c.a, c.b)), c.text) << c.a << " " << c.b;
    EXPECT_EQ(Sign(AnsiCompareStr(c.a, c.b)), c.ansiStr) << c.a << " " << c.b;
    EXPECT_EQ(Sign(AnsiCompareText(c.a, c.b)), c.ansiText) << c.a << " " << c.b;
    EXPECT_EQ(Sign(AnsiCompareStr(c.b, c.a)), -c.ansiStr) << c.a << " " << c.b;
  }
  EXPECT_TRUE(SameText("Hello", "hELLO"));
  EXPECT_FALSE(SameText("Hello", "Hell"));
  EXPECT_TRUE(AnsiSameText("Ωmega", "ωMEGA"));
  EXPECT_FALSE(AnsiSameStr("a", "A"));
}

// std::sort has undefined behaviour when its comparison breaks these rules, so generated words are
// checked pair by pair and triple by triple.
TEST(Compare, LocaleOrderIsAStrictWeakOrder) {
  // Sorted lists rely on it: antisymmetric and transitive, also over malformed bytes.
  const char* pieces[] = {"a", "A", "b", "é", "É", "北", "啊", "Ａ", "ａ", "_", "0", "\x80", "\xE4\xB8", " ", "ω", "Ω"};
  std::vector<String> words;
  // The fixed seed gives the same words on each run, so a failure can be repeated.
  unsigned seed = 7;
  for (int i = 0; i < 120; ++i) {
    String w;
    const int len = 1 + i % 3;
    for (int k = 0; k < len; ++k) {
      seed = seed * 1103515245 + 12345;
      // The upper bits are used because the low bits of such a generator repeat after a short
      // period.
      w += pieces[(seed >> 16) % std::size(pieces)];
    }
    words.push_back(w);
  }
  for (auto compare : {AnsiCompareStr, AnsiCompareText}) {
    for (const String& x : words)
      for (const String& y : words) {
        ASSERT_EQ(Sign(compare(x, y)), -Sign(compare(y, x))) << x << " " << y;
        // Only pairs with x <= y go on, since transitivity is tested as x <= y and y <= z giving x
        // <= z.
        if (compare(x, y) > 0) continue;
        for (const String& z : words) {
          if (compare(y, z) <= 0) {
            ASSERT_LE(compare(x, z), 0) << x << " " << y << " " << z;
          }
        }
      }
  }
  for (const String& x : words) ASSERT_EQ(AnsiCompareStr(x, x), 0);
}

TEST(Compare, SortsChineseNamesByPinyin) {
  std::vector<String> names = {"张三", "李四", "王五", "安娜", "Bob", "赵六", "alice", "陈七"};
  std::sort(names.begin(), names.end(), [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; });
  const std::vector<String> expected = {"alice", "Bob", "安娜", "陈七", "李四", "王五", "张三", "赵六"};
  EXPECT_EQ(names, expected);
}

// Matching resumes after the replaced text, so "aaa" with "aa" to "b" gives "ba". An empty search
// text leaves the input unchanged.
TEST(Replace, FlagsAndCase) {
  struct Case {
    const char* s;
    const char* from;
    const char* to;
    TReplaceFlags flags;
    const char* expected;
  };
  const Case cases[] = {
      {"a-b-c", "-", "+", {}, "a+b-c"},
      {"a-b-c", "-", "+", {rfReplaceAll}, "a+b+c"},
      {"Abc abc ABC", "abc", "x", {rfReplaceAll}, "Abc x ABC"},
      {"Abc abc ABC", "abc", "x", {rfReplaceAll, rfIgnoreCase}, "x x x"},
      {"Abc abc", "abc", "x", {rfIgnoreCase}, "x abc"},
      {"线路线路", "线路", "团队", {rfReplaceAll}, "团队团队"},
      {"ΩMEGA ωmega", "ωmega", "o", {rfReplaceAll, rfIgnoreCase}, "o o"},
      {"aaa", "aa", "b", {rfReplaceAll}, "ba"},
      {"abc", "", "x", {rfReplaceAll}, "abc"},
      {"", "a", "x", {rfReplaceAll}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s;
}

TEST(Quote, QuotedAndDequoted) {
  EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(AnsiQuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(AnsiDequotedStr("'O''Brien'", '\''), "O'Brien");
  // Reading stops at the closing quote, and what follows it is dropped.
  EXPECT_EQ(AnsiDequotedStr("'ab'cd", '\''), "ab");
  EXPECT_EQ(AnsiDequotedStr("abc", '\''), "abc");
  EXPECT_EQ(AnsiDequotedStr("'abc", '\''), "'abc");  // never closed: unchanged
  EXPECT_EQ(AnsiDequotedStr(AnsiQuotedStr("北'京", '\''), '\''), "北'京");
}

// The second argument is a minimum width: longer results are never cut, so -1 shows all 8 digits,
// or 16 as Int64.
TEST(Hex, DigitsAndTwosComplement) {
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0, 0), "0");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(Int64{-1}, 2), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(Int64{0x123456789A}, 12), "00123456789A");
  EXPECT_EQ(StringOfChar('-', 3), "---");
  EXPECT_EQ(StringOfChar('-', -1), "");
}

TEST(Gbk, RoundTripsChineseText) {
  const String text = "旅行社 Travel 北京—上海，５日游€";
  const String gbk = Utf8ToGbk(text);
  EXPECT_EQ(static_cast<int>(gbk.size()), GbkByteLength(text));
  EXPECT_EQ(GbkToUtf8(gbk), text);
  // Known code points: 中 is D6 D0, 国 B9 FA.
  EXPECT_EQ(Utf8ToGbk("中国"), "\xD6\xD0\xB9\xFA");
  EXPECT_EQ(GbkToUtf8("\xD6\xD0\xB9\xFA"), "中国");
}

TEST(Gbk, EveryDoubleByteCodeRoundTrips) {
  int decoded = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const String code{static_cast<char>(lead), static_cast<char>(trail)};
      const String utf8 = GbkToUtf8(code);
      // Codes that do not decode to exactly one real character are skipped.
      if (Utf8Length(utf8) != 1 || utf8 == "\xEF\xBF\xBD") continue;  // unassigned
      ++decoded;
      ASSERT_EQ(Utf8ToGbk(utf8), code) << std::hex << lead << " " << trail;
      ASSERT_EQ(GbkByteLength(utf8), 2);
    }
  // Guards against an empty pass: a decoder that rejected all 23940 candidates would otherwise
  // reach the end without a failed check.
  EXPECT_GT(decoded, 21000);  // GBK assigns 21886 double-byte codes
}

// € takes one byte and survives the round trip above, whereas 😀 and 한 count one byte for their '?'
// replacement.
TEST(Gbk, ByteLengths) {
  struct Case {
    const char* text;
    int bytes;
  };
  const Case cases[] = {{"", 0}, {"abc", 3}, {"北京", 4}, {"a北b", 4}, {"，。", 4}, {"€", 1}, {"😀", 1}, {"한", 1}};
  for (const Case& c : cases) EXPECT_EQ(GbkByteLength(c.text), c.bytes) << c.text;
}

TEST(Gbk, BadInputIsReplacedNotFatal) {
  // A lone lead byte at the end, an invalid trail byte, and 0xFF.
  EXPECT_EQ(GbkToUtf8("a\xD6"), "a\xEF\xBF\xBD");
  EXPECT_EQ(GbkToUtf8("\xFF" "b"), "\xEF\xBF\xBD" "b");
  // Only the lead byte is replaced; decoding resumes at the space, which is kept.
  EXPECT_EQ(GbkToUtf8("\x81\x20x"), "\xEF\xBF\xBD x");
  // Characters without a GBK code, and bytes that are not UTF-8, become '?'.
  EXPECT_EQ(Utf8ToGbk("a😀b"), "a?b");
  EXPECT_EQ(Utf8ToGbk("a\x80" "b"), "a?b");
  EXPECT_EQ(GbkByteLength("a\x80"), 2);
}

// The combining accent adds no width, so e with U+0301 stays at 1.
TEST(DisplayWidth, WideCharactersCountTwo) {
  struct Case {
    const char* text;
    int width;
  };
  const Case cases[] = {{"", 0}, {"abc", 3}, {"北京", 4}, {"a，b", 4}, {"ＡＢ", 4}, {"e\xCC\x81", 1}, {"한국", 4}};
  for (const Case& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.width) << c.text;
}

}  // namespace
