/*
 * Checks wildcard matching and the small helpers that tidy such patterns. Tables of text, pattern
 * and expected answer go through cxLikeText, while cxLikeMatch covers patterns with an escape
 * character. The last two tests cover functions that change their string in place, so they look at
 * the string after the call.
 */
#include <gtest/gtest.h>

#include "suite/data/cxLike.h"

namespace {

struct LikeCase {
  const char* text;
  const char* pattern;
  bool matches;
};

TEST(cxLikeText, MatchesSqlPatterns) {
  const LikeCase cases[] = {
      {"a", "a%", true},       {"ab", "a%", true},     {"abc", "a%", true},
      {"ba", "a%", false},     {"a", "%a", true},      {"ba", "%a", true},
      {"bab", "%a%", true},    {"abc", "a_c", true},   {"ac", "a_c", false},
      {"abbc", "a_c", false},  {"a", "a%%", true},     {"", "%%", true},
      {"", "", true},          {"a", "", false},       {"", "%", true},
      {"anything", "%", true}, {"Abc", "a%", false},   {"abcabd", "%ab_", true},
      {"aXbXc", "%b%c", true}, {"aXbXd", "%b%c", false},
      // One wildcard stands for one Chinese character, not for one of its bytes.
      {"北京", "北_", true},   {"北京市", "北_", false}, {"北京", "_京", true},
      {"上海北京", "%北%", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cxLikeText(c.text, c.pattern, '%', '_'), c.matches)
        << "'" << c.text << "' LIKE '" << c.pattern << "'";
}

TEST(cxLikeText, OtherWildcardCharacters) {
  EXPECT_TRUE(cxLikeText("abc", "a*", '*', '?'));
  EXPECT_TRUE(cxLikeText("abc", "a?c", '*', '?'));
  EXPECT_FALSE(cxLikeText("abc", "a%", '*', '?'));
  EXPECT_TRUE(cxLikeText("a%", "a%", '*', '?'));
}

TEST(cxLikeMatch, EscapeCharacterTakesTheNextCharacterLiterally) {
  // The C++ literal holds 50\%. The wildcard arguments run the other way round here: cxLikeMatch
  // takes the one-character wildcard first, cxLikeText the one for any run.
  EXPECT_TRUE(cxLikeMatch("50%", "50\\%", '\\', '_', '%'));
  EXPECT_FALSE(cxLikeMatch("500", "50\\%", '\\', '_', '%'));
  EXPECT_TRUE(cxLikeMatch("a_b", "a\\_b", '\\', '_', '%'));
  EXPECT_FALSE(cxLikeMatch("axb", "a\\_b", '\\', '_', '%'));
  EXPECT_TRUE(cxLikeMatch("a\\b", "a\\\\b", '\\', '_', '%'));
  // An escape character at the end of the pattern is ignored.
  EXPECT_TRUE(cxLikeMatch("ab", "ab\\", '\\', '_', '%'));
  EXPECT_TRUE(cxLikeMatch("x50%y", "%50\\%%", '\\', '_', '%'));
}

TEST(cxLikeText, ManyWildcardsOverLongTextStayFast) {
  // With no b in the text, the match can fail only at the last pattern character, the worst case
  // for a matcher that retries.
  String text(20000, 'a');
  // Would take astronomically long with one retry per split and wildcard.
  EXPECT_FALSE(cxLikeText(text, "%a%a%a%a%a%a%a%a%b", '%', '_'));
  EXPECT_TRUE(cxLikeText(text + "b", "%a%a%a%a%a%a%a%a%b", '%', '_'));
}

TEST(cxCollapseDoubledChar, RunsBecomeOneCharacter) {
  String s = "a%%%%b%%c%";
  cxCollapseDoubledChar(s, '%');
  EXPECT_EQ(s, "a%b%c%");
}

TEST(cxStripLikeWildcards, ReportsWhichEndsHeldWildcards) {
  // The result adds 1 for a stripped end and 2 for a stripped start, so %%abc%% gives 3. A string
  // of wildcards alone shrinks to one and reports 0.
  struct {
    const char* in;
    const char* out;
    int result;
  } cases[] = {
      {"%%abc%%", "abc", 3}, {"abc%", "abc", 1}, {"%abc", "abc", 2}, {"%", "%", 0},
      {"%%", "%", 0},        {"abc", "abc", 0},  {"%%%", "%", 0},    {"a", "a", 0},
  };
  for (const auto& c : cases) {
    String s = c.in;
    EXPECT_EQ(cxStripLikeWildcards(s, '%'), c.result) << c.in;
    EXPECT_EQ(s, c.out) << c.in;
  }
}

}  // namespace
