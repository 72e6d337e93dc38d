/*
 * Tests the character-by-character expression engine TcxRegExpr: what it accepts, which errors a
 * compile collects, how steps are undone, and which characters it inserts by itself. Most tests
 * are tables whose rows each get a newly built engine, so that no state passes from row to row.
 * Feed drives an engine through a whole input, CompileErrors turns a failed compile into
 * comparable text, and ForcedChars records what the engine reports through its two callbacks. An
 * engine must be compiled before it is restarted or stepped, and the date and time separators it
 * matches come from the global FormatSettings.
 */
#include "suite/editors/cxRegExpr.h"

#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

namespace {

// Restores the process-wide format settings that a test changes.
class RegExprTest : public ::testing::Test {
protected:
  // The auto-insert tests expect '/' and ':' without setting them, so separators left over from
  // the locale test would break them. FSaved is copied when the fixture is constructed, before the
  // test body can change anything.
  void TearDown() override { FormatSettings = FSaved; }
  TFormatSettings FSaved = FormatSettings;
};

// Outcome of one Feed run. Accepted counts code points, not bytes: two Chinese characters in six
// UTF-8 bytes give 2.
struct TStepResult {
  int Accepted = 0;      // characters accepted before the first refusal
  bool Complete = false; // after those
  String Text;           // the accepted characters as the engine left them
};

// Restarts the engine and steps it until the text ends or a character is refused. The rest of the
// text is then skipped, so "1a" against \d{3} gives Accepted 1. AEngine must already be compiled,
// because Restart raises otherwise.
TStepResult Feed(TcxRegExpr& AEngine, const String& AText) {
  TStepResult r;
  AEngine.Restart();
  for (char32_t c : Utf8ToUtf32(AText)) {
    if (!AEngine.StepChar(c)) break;
    ++r.Accepted;
    // StepChar takes c by reference and may replace it, so c is appended only after the step: a
    // case-insensitive "(abc)" fed "ABC" yields "abc".
    AppendUtf8(r.Text, c);
  }
  // A refusal does not spoil completeness: \d{3} fed "1234" refuses the 4 and is still complete
  // with "123".
  r.Complete = AEngine.IsComplete();
  return r;
}

// Compiles AExpr in an engine of its own and returns the error texts joined by line feeds, or
// "<compiled>" on success. Only EcxRegExprError is caught, so another kind of exception fails the
// calling test.
String CompileErrors(const String& AExpr) {
  TcxRegExpr engine;
  try {
    engine.Compile(AExpr);
  } catch (const EcxRegExprError& e) {
    String s;
    for (int i = 0; i < e.Errors().Count(); ++i) s += (i ? "\n" : "") + e.Errors().Items(i).FullText();
    // The exception and the engine must tell the same story: the engine is left uncompiled and its
    // own list holds as many errors as the one thrown.
    EXPECT_FALSE(engine.IsCompiled());
    EXPECT_EQ(e.Errors().Count(), engine.Errors().Count());
    return s;
  }
  return "<compiled>";
}

// Logs the characters an engine inserts and counts those it takes back. Both logs only grow, so a
// character inserted, removed and inserted again appears twice in Added.
class ForcedChars {
public:
  // The callbacks hold this object's address, so it must not be moved or copied while the engine
  // can still call them. Create it before any Compile or SetAutoInsert call that may insert
  // characters, or those reports are missed.
  explicit ForcedChars(TcxRegExpr& AEngine) {
    AEngine.OnForcedCharAdded = [this](char32_t c) { AppendUtf8(Added, c); };
    AEngine.OnForcedCharRemoved = [this] { ++Removed; };
  }
  String Added;
  int Removed = 0;
};

// Complete is judged after the accepted characters, not after the whole Input.
struct TMatchCase {
  const char* Expr;
  const char* Input;
  int Accepted;
  bool Complete;
};

// Blanks outside quotes are ignored, so "a b" matches "ab", while "'a b'" needs the blank. A group
// whose only content is optional still has to take a character: "a(b?)" is incomplete after "a",
// but "a(b)?" is complete. A count of zero matches nothing and never completes, yet "(x){0}\1" can
// still refer to the group's content.
TEST_F(RegExprTest, StepsAndCompletesByTable) {
  const TMatchCase cases[] = {
      {"\\d{3}", "123", 3, true},
      {"\\d{3}", "1234", 3, true},
      {"\\d{3}", "12", 2, false},
      {"\\d{3}", "1a", 1, false},
      {"a b", "ab", 2, true},
      {"'a b'", "a b", 3, true},
      {"'a b'", "ab", 1, false},
      {"''''", "'", 1, true},
      {"(ab)\\1", "abab", 4, true},
      {"(ab)\\1", "ababa", 4, true},
      {"(ab)\\1", "ab", 2, false},
      {"a*", "", 0, true},
      {"(a)*", "", 0, true},
      {"(a)*", "aaa", 3, true},
      {"a(b?)", "a", 1, false},
      {"a(b?)", "ab", 2, true},
      {"a(b)?", "a", 1, true},
      {"(b?)", "", 0, false},
      {"x{2,4}", "x", 1, false},
      {"x{2,4}", "xx", 2, true},
      {"x{2,4}", "xxx", 3, true},
      {"x{2,4}", "xxxxx", 4, true},
      {"x{3}", "xxx", 3, true},
      {"x{2,}", "xxxxxx", 6, true},
      {"x{2,}", "x", 1, false},
      {"x{1,40}", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 40, true},
      {"x{1,40}", "", 0, false},
      {"x{0}", "", 0, false},
      {"x{0}", "x", 0, false},
      {"a+{2}", "a", 1, false},
      {"a+{2}", "aaaa", 4, true},
      {"a*?", "", 0, true},
      {"a*?", "aaa", 3, true},
      {"a+*", "aaa", 3, true},
      {"(a?){2}", "aa", 2, true},
      {"(a?){2}", "aaa", 2, true},
      {"[a-]", "-", 1, true},
      {"[a-]", "b", 0, false},
      {"[-a]", "-", 1, true},
      {"[^abc]", "d", 1, true},
      {"[^abc]", "b", 0, false},
      {"[a-c x-z]+", "abyz", 4, true},
      {"[a\\]]", "]", 1, true},
      {"[\\d_]+", "1_2", 3, true},
      {"\\x41\\x62", "Ab", 2, true},
      {"a|b", "b", 1, true},
      {"ab|ac", "ac", 2, true},
      {"\\w+", "a_9-", 3, true},
      {"\\W", "-", 1, true},
      {"\\s\\S", " x", 2, true},
      {"\\s", "x", 0, false},
      {"\\D", "5", 0, false},
      {".+", "\xE4\xB8\xAD\xE6\x96\x87", 2, true},
      {"'\xE4\xB8\xAD'\\d", "\xE4\xB8\xAD" "1", 2, true},
      {"\\t\\n", "\t\n", 2, true},
      {"\\.\\(\\\\", ".(\\", 3, true},
      {"]}-^,", "]}-^,", 5, true},
      {"(a|b)(c|d)", "bd", 2, true},
      {"((a|b)c)+", "acbcac", 6, true},
      {"(ab){2}\\1", "ababab", 6, true},   // a counted group can still be referenced
      {"(a(b)){1,}\\2", "ababb", 5, true},
      {"(x){0}\\1", "x", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Expr) + " <- " + c.Input);
    TcxRegExpr engine;
    ASSERT_NO_THROW(engine.Compile(c.Expr));
    const TStepResult r = Feed(engine, c.Input);
    EXPECT_EQ(c.Accepted, r.Accepted);
    EXPECT_EQ(c.Complete, r.Complete);
  }
}

// The expression is compiled once, before the separators change. Its '/' and ':' stand for the
// current date and time separators, looked up at each step: with '-' and '.' set, "1/2:3" stops
// after its first digit.
TEST_F(RegExprTest, SeparatorsFollowTheLocaleAtTheMomentOfTheTest) {
  TcxRegExpr engine;
  engine.Compile("\\d/\\d:\\d");
  FormatSettings.DateSeparator = '-';
  FormatSettings.TimeSeparator = '.';
  EXPECT_EQ(5, Feed(engine, "1-2.3").Accepted);
  EXPECT_EQ(1, Feed(engine, "1/2:3").Accepted);
  FormatSettings.DateSeparator = '/';
  FormatSettings.TimeSeparator = ':';
  EXPECT_TRUE(Feed(engine, "1/2:3").Complete);
}

// Single letters, also inside brackets, match either case and come out as the expression spells
// them. Ranges compare character codes even in this mode, so [a-z] refuses "A".
TEST_F(RegExprTest, CaseInsensitiveLiteralsTakeTheExpressionsCaseRangesCompareCodes) {
  struct {
    const char* Expr;
    const char* Input;
    int Accepted;
    const char* Text;
  } cases[] = {
      {"(abc)", "ABC", 3, "abc"},
      {"[abc]", "B", 1, "b"},
      {"[a-z]", "A", 0, ""},
      {"[A-Z]+", "Ab", 1, "A"},
      {"\xC3\xA9", "\xC3\x89", 1, "\xC3\xA9"},  // é accepts É
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expr);
    TcxRegExpr engine;
    engine.SetCaseInsensitive(true);
    engine.Compile(c.Expr);
    const TStepResult r = Feed(engine, c.Input);
    EXPECT_EQ(c.Accepted, r.Accepted);
    EXPECT_EQ(String(c.Text), r.Text);
  }
  // Without SetCaseInsensitive the engine tells the cases apart.
  TcxRegExpr sensitive;
  sensitive.Compile("(abc)");
  EXPECT_EQ(0, Feed(sensitive, "ABC").Accepted);
}

// Compiling goes on after an error where it can, so "?|*" reports both quantifiers. Errors found
// only at the end of the expression, such as a missing ')', carry no position. A CR LF pair starts
// a new line, while a lone LF restarts the column but keeps the line number.
TEST_F(RegExprTest, CompileErrorsAreCollectedWithLineAndColumn) {
  struct {
    const char* Expr;
    const char* Errors;
  } cases[] = {
      {"", "The source stream is empty"},
      {" \t\r\n", "The source stream is empty"},
      {"\\x4", "Line1, Char4: Hexadecimal number expected"},
      {"\\x4g", "Line1, Char4: Hexadecimal number expected but 'g' found"},
      {"[a-a]", "Line1, Char4: The starting character of the subrange must be less than the finishing one"},
      {"[z-a]", "Line1, Char4: The starting character of the subrange must be less than the finishing one"},
      {"[]]", "Line1, Char2: Can't create empty enumeration"},
      {"[^]", "Line1, Char3: Can't create empty enumeration"},
      {"[a-c-e]", "Line1, Char5: Illegal '-'"},
      {"[abc", "Line1, Char5: Missing ']'"},
      {"[a -", "Line1, Char5: Missing ']'"},
      {"a**", "Line1, Char3: The '*' quantifier cannot be applied here"},
      {"a?+", "Line1, Char3: The '+' quantifier cannot be applied here"},
      {"(a|b?)+", "Line1, Char7: The '+' quantifier cannot be applied here"},
      {"?a", "Line1, Char1: Illegal quantifier '?'"},
      {"a|*", "Line1, Char3: Illegal quantifier '*'"},
      {"a?{2}", "Line1, Char3: The parameter quantifier cannot be applied here"},
      {"a*{2}", "Line1, Char3: The parameter quantifier cannot be applied here"},
      {"(a?){2,}", "Line1, Char5: The parameter quantifier cannot be applied here"},
      {"x{3,2}", "Line1, Char5: Incorrect parameter quantifier"},
      {"x{,2}", "Line1, Char3: Incorrect parameter quantifier"},
      {"{2}", "Line1, Char1: Incorrect parameter quantifier"},
      {"x{2a}", "Line1, Char4: Illegal 'a'"},
      {"x{'}", "Line1, Char3: Illegal ' ' '"},
      {"x{2", "Line1, Char4: Missing '}'"},
      {"x{2,", "Line1, Char5: Missing '}'"},
      {"'abc", "Line1, Char5: Missing ' ' '"},
      {"a\\ b", "Line1, Char3: The space character is not allowed after '\\'"},
      {"\\1", "Line1, Char1: Too big reference number"},
      {"(a)\\2", "Line1, Char4: Too big reference number"},
      {"a|", "The alternative should not be empty"},
      {"|a", "Line1, Char1: The alternative should not be empty"},
      {"()", "Line1, Char2: The block should not be empty"},
      {"(a|)", "Line1, Char4: The block should not be empty"},
      {"(a", "Missing ')'"},
      {"a)", "Unnecessary ')'"},
      {"a\r\n[]", "Line2, Char2: Can't create empty enumeration"},
      {"a\n[]", "Line1, Char2: Can't create empty enumeration"},
      {"\\x4g(", "Line1, Char4: Hexadecimal number expected but 'g' found\nMissing ')'"},
      {"?|*", "Line1, Char1: Illegal quantifier '?'\nLine1, Char3: Illegal quantifier '*'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expr);
    EXPECT_EQ(String(c.Errors), CompileErrors(c.Expr));
  }
}

// Huge counts, deep nesting and long quantifier chains must end in a compile error, not in
// exhausted memory or stack. The message is left open. The counts of 100000 would multiply to ten
// billion copies, and the twenty-digit number does not fit in 64 bits.
TEST_F(RegExprTest, OversizedExpressionsAreRefusedWithoutExhaustingTheMachine) {
  EXPECT_NE("<compiled>", CompileErrors("x{100000}{100000}"));
  EXPECT_NE("<compiled>", CompileErrors("x{99999999999999999999}"));
  EXPECT_NE("<compiled>", CompileErrors(String(5000, '(') + "a" + String(5000, ')')));
  EXPECT_NE("<compiled>", CompileErrors("x{3,66666}"));  // an optional tail that deep
  EXPECT_NE("<compiled>", CompileErrors("a" + String(5000, '+')));
  EXPECT_NE("<compiled>", CompileErrors("a" + String(300, '?')));
  String counts = "a";
  for (int i = 0; i < 300; ++i) counts += "{1}";
  EXPECT_NE("<compiled>", CompileErrors(counts));
  // Ordinary nesting and a count of a thousand must stay within the limits.
  EXPECT_EQ("<compiled>", CompileErrors("(((a)))\\1\\2\\3"));
  EXPECT_EQ("<compiled>", CompileErrors("x{1000}"));
}

// If every '+' doubled the states, forty of them would give about 2^40, and the test would in
// practice never finish. The other rows overlap on purpose: each 'x' fits both \w and the three
// equal alternatives behind it.
TEST_F(RegExprTest, NestedRepetitionsDoNotMultiplyTheStates) {
  // Each further '+' wraps the item in one more repeated group: ((a+)+)+ ...
  struct {
    String Expr;
    String Input;
  } cases[] = {
      {"a" + String(40, '+'), String(300, 'a')},
      {"(\\d|\\w)" + String(30, '+') + "(x|x|x)*", String(200, '7') + String(100, 'x')},
      {"(a|a|a|a)+(a|a|a|a)+(a|a|a|a)+", String(400, 'a')},
  };
  for (const auto& c : cases) {
    TcxRegExpr engine;
    engine.Compile(c.Expr);
    const TStepResult r = Feed(engine, c.Input);
    EXPECT_EQ(Utf8Length(c.Input), r.Accepted);
    EXPECT_TRUE(r.Complete);
  }
}

TEST_F(RegExprTest, CompileStateAndNotCompiledErrors) {
  TcxRegExpr engine;
  char32_t c = 'a';
  // Stepping too early must raise an Exception that is not an EcxRegExprError, so the first
  // handler fails the test.
  try {
    engine.StepChar(c);
    FAIL() << "stepping an uncompiled engine must raise";
  } catch (const EcxRegExprError&) {
    FAIL() << "not a compile error";
  } catch (const Exception& e) {
    EXPECT_EQ("Regular expression is not compiled", e.Message());
  }
  EXPECT_THROW(engine.IsComplete(), Exception);
  EXPECT_EQ(nullptr, engine.CompiledSource());

  engine.Compile("ab");
  ASSERT_NE(nullptr, engine.CompiledSource());
  EXPECT_EQ("ab", *engine.CompiledSource());
  // A failed compile also discards the earlier "ab": neither its program nor its source remains,
  // and only the error list can be read.
  EXPECT_THROW(engine.Compile("a)"), EcxRegExprError);
  EXPECT_FALSE(engine.IsCompiled());
  EXPECT_EQ(nullptr, engine.CompiledSource());
  EXPECT_EQ(1, engine.Errors().Count());
  EXPECT_THROW(engine.Restart(), Exception);
  // A new compile starts from a clean error list.
  engine.Compile("c");
  EXPECT_EQ(0, engine.Errors().Count());
  EXPECT_TRUE(Feed(engine, "c").Complete);

  // The cast picks the stream overload. A null stream is reported through the error list like any
  // compile error.
  EXPECT_THROW(engine.Compile(static_cast<TStream*>(nullptr)), EcxRegExprError);
  EXPECT_EQ("The source stream is not assigned", engine.Errors().Items(0).FullText());
}

// The variable c is set again before each step because StepChar may write to it.
TEST_F(RegExprTest, StepBackAndRefusalKeepTheHistoryInStep) {
  TcxRegExpr engine;
  engine.Compile("ab|ac");
  EXPECT_TRUE(engine.IsAtStart());
  EXPECT_FALSE(engine.StepBack());
  char32_t c = 'x';
  EXPECT_FALSE(engine.StepChar(c));
  EXPECT_TRUE(engine.IsAtStart());
  c = 'a';
  ASSERT_TRUE(engine.StepChar(c));
  c = 'd';
  EXPECT_FALSE(engine.StepChar(c));  // refused: set and history unchanged
  // Both alternatives are still open after "a" and the refused 'd', so 'c' fits.
  c = 'c';
  ASSERT_TRUE(engine.StepChar(c));
  EXPECT_TRUE(engine.IsComplete());
  EXPECT_TRUE(engine.StepBack());
  EXPECT_FALSE(engine.IsComplete());
  // Stepping back restores the whole set of open alternatives, so "ab" is possible again after
  // "ac" was undone. Two more steps back must reach the start, which would fail if a refusal had
  // left an entry in the history.
  c = 'b';
  EXPECT_TRUE(engine.StepChar(c));
  EXPECT_TRUE(engine.StepBack());
  EXPECT_TRUE(engine.StepBack());
  EXPECT_TRUE(engine.IsAtStart());
  EXPECT_FALSE(engine.StepBack());
}

// Unlike Feed, FilterText skips a refused character and goes on: "AxBC" loses only its x. It also
// keeps the input's case, where StepChar would give "abc".
TEST_F(RegExprTest, FilterTextKeepsTheCharactersAsGiven) {
  TcxRegExpr engine;
  engine.SetCaseInsensitive(true);
  engine.Compile("(abc)");
  engine.Restart();
  EXPECT_EQ("ABC", engine.FilterText("AxBC"));

  TcxRegExpr digits;
  ForcedChars forced(digits);
  digits.Compile("\\d\\d/\\d\\d");
  digits.SetAutoInsert(true);  // filtering inserts nothing
  digits.Restart();
  EXPECT_EQ("12", digits.FilterText("1a2"));
  EXPECT_EQ("", forced.Added);
}

TEST_F(RegExprTest, AutoInsertReportsAndTakesBackForcedCharacters) {
  TcxRegExpr engine;
  ForcedChars forced(engine);
  engine.Compile("\\d\\d/\\d\\d");
  engine.SetAutoInsert(true);
  char32_t c = '1';
  ASSERT_TRUE(engine.StepChar(c));
  EXPECT_EQ("", forced.Added);
  c = '2';
  ASSERT_TRUE(engine.StepChar(c));
  EXPECT_EQ("/", forced.Added);
  // One step back removes the separator and the second digit.
  EXPECT_TRUE(engine.StepBack());
  // Only the inserted '/' is reported as removed; the typed '2' goes without a report.
  EXPECT_EQ(1, forced.Removed);
  c = '5';
  EXPECT_TRUE(engine.StepChar(c));
  c = '/';
  EXPECT_FALSE(engine.StepChar(c));  // already inserted
  c = '3';
  EXPECT_TRUE(engine.StepChar(c));
  c = '4';
  EXPECT_TRUE(engine.StepChar(c));
  EXPECT_TRUE(engine.IsComplete());
  // The separator was inserted after '2' and again after '5', hence two entries for one '/' in the
  // text.
  EXPECT_EQ("//", forced.Added);
}

// A character is inserted while it is the only one that can follow and the text is not yet
// complete. "ab|ac" therefore yields "a" and stops at the choice between b and c, while "b|b" is
// no choice at all.
TEST_F(RegExprTest, ForcedCharactersStopAtChoicesAndFinalStates) {
  struct {
    const char* Expr;
    const char* Typed;
    const char* Forced;  // reported while compiling and typing
  } cases[] = {
      {"ab|ac", "", "a"},   // both alternatives start with a: forced at once
      {"ab|ab", "", "ab"},
      {"\\d(b|c)", "1", ""},
      {"\\d(b|b)", "1", "b"},
      {"'ID-'\\d+", "1", "ID-"},
      {"\\d'-'?\\d", "1", ""},      // an optional continuation is never inserted
      {"\\da(bc)?", "1", "a"},    // final after a: bc stays optional
      {"\\d:\\d\\d", "1", ":"},
      {"(x|y)'='(\\d)", "y", "="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expr);
    TcxRegExpr engine;
    ForcedChars forced(engine);
    // Switched on before Compile, so a forced prefix is reported during the compile itself.
    engine.SetAutoInsert(true);
    engine.Compile(c.Expr);
    for (char32_t ch : Utf8ToUtf32(c.Typed)) ASSERT_TRUE(engine.StepChar(ch));
    EXPECT_EQ(String(c.Forced), forced.Added);
  }
}

// Because x{0} can never be satisfied, the text never completes and the loop always offers a
// single next character. Inserting has to stop once a state comes round again, after one pass:
// "(ab)+x{0}" gives "ab".
TEST_F(RegExprTest, AForcedLoopThatNeverCompletesStopsInserting) {
  struct {
    const char* Expr;
    const char* Forced;
  } cases[] = {
      {"a+x{0}", "a"},  // a is forced, and then a again: the loop is seen and left
      {"(ab)+x{0}", "ab"},
      {"'-'(ab)+x{0}", "-ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expr);
    TcxRegExpr engine;
    ForcedChars forced(engine);
    engine.SetAutoInsert(true);
    engine.Compile(c.Expr);
    EXPECT_EQ(String(c.Forced), forced.Added);
    // Shows that the repeated state ended the inserting, not a completed match.
    EXPECT_FALSE(engine.IsComplete());
  }
}

TEST_F(RegExprTest, SetAutoInsertOnACompiledEngineInsertsAtOnce) {
  TcxRegExpr engine;
  ForcedChars forced(engine);
  engine.Compile("'No.'\\d");
  EXPECT_EQ("", forced.Added);
  engine.SetAutoInsert(true);
  EXPECT_EQ("No.", forced.Added);
  // Inserted characters count as progress, though nothing has been typed.
  EXPECT_FALSE(engine.IsAtStart());
  // Taking the prefix back leaves nothing before it to undo.
  EXPECT_FALSE(engine.StepBack());
  EXPECT_EQ(3, forced.Removed);
  EXPECT_TRUE(engine.IsAtStart());
}

// Builds the tree of (a?)* by hand, without parser or engine. A plain TEST is enough, since no
// format settings are touched.
TEST(RegExprTreeTest, DumpTextShowsGroupsAndQuantifiers) {
  TcxRegExprParserBlockItem group(std::make_unique<TcxRegExprStarQuantifier>());
  group.Alts().AddAlt()->AddItem(std::make_unique<TcxRegExprParserSimpleItem>(
      std::make_unique<TcxRegExprSymbol>('a'), std::make_unique<TcxRegExprQuestionQuantifier>()));
  EXPECT_EQ("<Start_Block>\r\n<Start_Alt>\r\nitem --> ?\r\n<Finish_Alt>\r\n<Finish_Block> --> *\r\n", group.DumpText());
  // The dump prints "item" instead of the character, so comparing dumps checks the copy's
  // structure and quantifiers but not its symbols.
  EXPECT_TRUE(group.CanBeEmpty());
  auto copy = group.CopyItem();
  EXPECT_EQ(group.DumpText(), copy->DumpText());
}

}  // namespace
