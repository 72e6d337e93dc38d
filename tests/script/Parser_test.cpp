// The grammar-driven front end: intermediate programs and syntax errors of the four
// languages.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/rtl/StringList.h"
#include "script/fs_iilparser.h"
#include "script/fs_itools.h"
#include "script/fs_xml.h"
#include "ScriptTestHelpers.h"

namespace {

// The intermediate program of a text, one tag a line, without the header, the program
// element and the appended types element.
String Intermediate(const String& Text, const String& Language = "PascalScript") {
  // The script gets no parent because the text is parsed and not compiled; undeclared names, such
  // as x and a in the worked example, are accepted.
  TfsScript script;
  script.SyntaxType = Language;
  TfsILParser parser(&script);
  parser.LoadGrammar(Language);
  // Both fields can be empty after a failure, which gives "error" followed by two spaces; the test
  // of rule references expects exactly that text.
  if (!parser.SourceToIntermediate(Text)) return "error " + script.ErrorPos + " " + script.ErrorMsg;
  TfsXMLItem* root = parser.ILScript()->Root();
  String out;
  // The recursion needs a named std::function, since a lambda cannot call itself by name. Text is
  // the item's attributes as one string, so an item prints as its name, a blank and that string. A
  // leaf closes itself, and a parent gets its closing tag after its children.
  std::function<void(TfsXMLItem*)> write = [&](TfsXMLItem* item) {
    out += "<" + item->Name + (item->Text.empty() ? String() : " " + item->Text) + (item->Count() == 0 ? "/>" : ">") + "\n";
    for (int i = 0; i < item->Count(); ++i) write(item->Items(i));
    if (item->Count() > 0) out += "</" + item->Name + ">\n";
  };
  // The bound i + 1 stops before the last child, the types element; a root with one child or none
  // writes nothing.
  for (int i = 0; i + 1 < root->Count(); ++i) write(root->Items(i));
  return out;
}

// Language is the one the script starts with, and a #language line in Text can replace it.
// Positions in Expected are line:column, both counted from 1.
struct TSyntaxCase {
  const char* Language;
  const char* Text;
  const char* Expected;  // "error L:C message", or "ok"
};

// Unlike Intermediate, this runs the whole compilation, so names have to resolve where the
// language demands declarations. The global unit as parent supplies library names such as
// ShowMessage. The script is not executed, so "ok" says nothing about its results.
String Compile(const TSyntaxCase& C) {
  TfsScript script;
  script.Parent = GlobalScriptUnit();
  script.SyntaxType = C.Language;
  script.Lines()->SetText(C.Text);
  if (script.Compile()) return "ok";
  return "error " + script.ErrorPos + " " + script.ErrorMsg;
}

}  // namespace

// Elements that open a construct carry the column where it starts, while these one-character
// tokens carry the column just after them: x stands in column 3, so its dsgn says 2:3 and its node
// 2:4. The pos1 of an expression is likewise the column after its last token, 2:16 for the 2 in
// column 15.
TEST(Parser, WorkedExampleGivesItsIntermediateProgram) {
  EXPECT_EQ(Intermediate("begin\r\n  x := a[1] + 2;\r\nend."),
            "<compoundstmt pos=\"1:1\">\n"
            "<assignstmt pos=\"2:3\">\n"
            "<dsgn pos=\"2:3\">\n"
            "<node text=\"x\" pos=\"2:4\"/>\n"
            "</dsgn>\n"
            "<expr pos=\"2:8\" pos1=\"2:16\">\n"
            "<dsgn pos=\"2:8\">\n"
            "<node text=\"a\" pos=\"2:9\"/>\n"
            "<node text=\"[\" pos=\"2:10\"/>\n"
            "<expr pos=\"2:10\" pos1=\"2:11\">\n"
            "<number text=\"1\" pos=\"2:11\"/>\n"
            "</expr>\n"
            "</dsgn>\n"
            "<op text=\"+\" pos=\"2:14\"/>\n"
            "<number text=\"2\" pos=\"2:16\"/>\n"
            "</expr>\n"
            "</assignstmt>\n"
            "</compoundstmt>\n");
}

TEST(Parser, SyntaxErrorsGiveTheGrammarMessageAtThePosition) {
  // The position is where the parser could not go on, which may lie after the actual slip. In "a
  // := 1" after a var section, a is read as one more variable and the colon as its type mark, so
  // the type name is missing at the "=" in column 4. A text that ends too early is reported on the
  // line after its last. Some rows record tolerance: a trailing comma in a variable list and text
  // after the final "end." both compile.
  const TSyntaxCase cases[] = {
      {"PascalScript", "begin x := end.", "error 1:12 Expression expected"},
      {"PascalScript", "begin\r\n  x := 1\r\n  y := 2\r\nend.", "error 3:3 ';' expected"},
      {"PascalScript", "procedure P; begin end;\r\nP;", "error 2:1 'BEGIN' expected"},
      {"PascalScript", "var a: Integer;\r\na := 1;", "error 2:4 Identifier expected"},
      {"PascalScript", "begin if 1 = 1 x := 1; end.", "error 1:16 'THEN' expected"},
      {"PascalScript", "begin end", "error 2:1 '.' expected"},
      {"PascalScript", "var a, b,: Integer; begin end.", "ok"},
      {"PascalScript", "begin end. anything", "ok"},
      {"PascalScript", "var x: Integer; begin x := <abc\r\n end.", "error 1:28 Expression expected"},
      {"PascalScript", "var s: String; begin case 1 of 1: s := 'a'; else s := 'b'; s := 'c' end; end.",
       "error 1:60 'END' expected"},
      {"D++Edadiv", "{ int x = 1 }", "error 1:13 ';' expected"},
      {"D++Edadiv", "{ switch (1) { case 1: ShowMessage(\"a\"); break; } }", "error 1:42 '}' expected"},
      {"D++Edadiv", "{ switch (1) { case 1: { ShowMessage(\"a\"); break; } } }", "ok"},
      {"JScript", "var x = ;", "error 1:9 Expression expected"},
      {"JScript", "var x = 1;\r\n? x = 2;\r\nShowMessage(x);", "error 2:1 Statement expected"},
      {"JScript", "", "ok"},
      {"DivazAzozev", "?\r\nx = 1\r\n", "error 1:1 Statement expected"},
      {"DivazAzozev", "x = 1\r\ny = 2 z\r\n", "error 2:7 End of line expected"},
      {"DivazAzozev", "", "ok"},
      {"DivazAzozev", "remainder = 5\r\nx = 1 ' a comment\r\ny = x + _\r\n  1\r\n", "ok"},
  };
  // Compile builds a new script for each row, so rows do not affect each other, and a failing one
  // does not stop the rest.
  for (const TSyntaxCase& c : cases) EXPECT_EQ(Compile(c), c.Expected) << c.Language << ": " << c.Text;
}

// Expected stays empty in these cases because Compile does not read it.
TEST(Parser, LanguageLineSelectsTheGrammar) {
  EXPECT_EQ(Compile({"PascalScript", "#language DivazAzozev\r\nx = 1\r\n", ""}), "ok");
  // The directive counts on the first line of the text. After a blank line it is ordinary source,
  // and PascalScript stops at the "#" in 2:1.
  EXPECT_EQ(Compile({"PascalScript", "\r\n#language DivazAzozev\r\nx = 1\r\n", ""}), "error 2:1 'BEGIN' expected");
  // Declarations stay optional once a language without them was selected.
  EXPECT_EQ(Compile({"JScript", "#language PascalScript\r\nbegin x := 1; end.", ""}), "ok");
  // Without a switch the same body needs its declaration. The x stands in column 7, and the error
  // gives 1:8, the position a one-letter node holds in the worked example.
  EXPECT_EQ(Compile({"PascalScript", "begin x := 1; end.", ""}), "error 1:8 Undeclared identifier: 'x'");
}

TEST(Parser, UnknownLanguageRaises) {
  // An unknown language leaves Compile as an exception, whereas a syntax error makes it return
  // false. A normal return of either value gives "no error" here and so fails the comparison.
  auto message = [](TfsScript& S) -> String {
    try {
      S.Compile();
    } catch (const EfsScriptError& e) {
      return e.Message();
    }
    return "no error";
  };
  TfsScript script;
  script.SyntaxType = "Cobol";
  EXPECT_EQ(message(script), "Language 'Cobol' not found");
  TfsScript other;
  // SyntaxType is left alone, so the name in the message can come from the #language line alone.
  other.Lines()->SetText("#language Fortran\r\nbegin end.");
  EXPECT_EQ(message(other), "Language 'Fortran' not found");
}

TEST(Parser, DataReferenceBecomesACallOfGet) {
  String il = Intermediate("begin x := <Customer.\"Name\">; end.");
  EXPECT_NE(il.find("<node text=\"Get\""), String::npos) << il;
  // The reference becomes a script string in single quotes. Its double quotes are written as &#34;
  // because they would otherwise end the text attribute.
  EXPECT_NE(il.find("<string text=\"'Customer.&#34;Name&#34;'\""), String::npos) << il;
}

TEST(Parser, UnitsAreIncludedOnceEach) {
  TfsScript script;
  script.Parent = GlobalScriptUnit();
  // The two units use each other and the main text uses both, so the names come up four times
  // while the host is asked twice. Without that rule the cycle would never end.
  std::map<String, String> units = {
      {"a.pas", "uses 'b.pas'; procedure A; begin ShowMessage('A'); end; begin end."},
      {"b.pas", "uses 'a.pas'; procedure B; begin ShowMessage('B'); end; begin end."}};
  int asked = 0;
  script.OnGetUnit = [&](TfsScript*, const String& Name, String& Text) {
    ++asked;
    // A name that is not in the map would yield an empty text, since operator[] inserts one.
    Text = units[Name];
  };
  script.Lines()->SetText("uses 'a.pas', 'b.pas'; begin A; B; end.");
  ASSERT_TRUE(script.Compile()) << script.ErrorPos << " " << script.ErrorMsg;
  EXPECT_EQ(asked, 2);
  EXPECT_NE(script.FindOwn("A"), nullptr);
  EXPECT_NE(script.FindOwn("B"), nullptr);
}

// A host that keeps a unit's intermediate program hands it over ready: the builder uses it
// instead of the unit's source; an empty answer leaves the unit to its source.
TEST(Parser, ReadyIntermediateUnitIsUsedBeforeItsSource) {
  // The ready program is made by a separate script and parser and passed on as text, so it shares
  // nothing with the scripts that use it.
  TfsScript unit;
  TfsILParser unitParser(&unit);
  unitParser.LoadGrammar("PascalScript");
  ASSERT_TRUE(unitParser.SourceToIntermediate("procedure Hello; begin ShowMessage('ready'); end; begin end."));
  const String ready = unitParser.ILScript()->SaveToString();
  for (bool haveReady : {true, false}) {
    SCOPED_TRACE(haveReady);
    TfsScript script;
    script.Parent = GlobalScriptUnit();
    std::vector<String> asked;
    // The source is on offer in both passes and shows a different message, so the text shown tells
    // which of the two was built.
    script.OnGetUnit = [](TfsScript*, const String&, String& Text) {
      Text = "procedure Hello; begin ShowMessage('source'); end; begin end.";
    };
    script.OnGetILUnit = [&](TfsScript*, const String& Name, String& Text) {
      asked.push_back(Name);
      // Leaving Text as it came is the empty answer that sends the builder to OnGetUnit.
      if (haveReady) Text = ready;
    };
    EXPECT_EQ(RunScript("PascalScript", "uses 'u.pas'; begin Hello; end.", &script),
              (std::vector<String>{haveReady ? "ready" : "source"}));
    // The host is asked once for the ready form, whether or not it has one.
    EXPECT_EQ(asked, (std::vector<String>{"u.pas"}));
  }
}

TEST(Parser, ErrorInAUnitNamesTheUnit) {
  TfsScript script;
  script.Parent = GlobalScriptUnit();
  script.OnGetUnit = [](TfsScript*, const String&, String& Text) { Text = "procedure A; begin x := ; end; begin end."; };
  script.Lines()->SetText("uses 'u.pas'; begin end.");
  EXPECT_FALSE(script.Compile());
  EXPECT_EQ(script.ErrorMsg, "Expression expected");
  // The position counts within the unit's own text: the semicolon after ":=" is its 25th
  // character. The main text has 24, so the place could not lie there.
  EXPECT_EQ(script.ErrorPos, "1:25");
  EXPECT_EQ(script.ErrorUnit, "u.pas");
}

TEST(Parser, LanguagesAreRegisteredOnce) {
  // Other tests may have added languages of their own; a name registered again adds none.
  TStringList before;
  // The registry is shared by the whole process, so the test compares the count with an earlier
  // one instead of a fixed number.
  GetScriptLanguages(&before);
  // The name differs from the built-in one in case alone, so it must be recognised as already
  // taken. The grammar passed here has no program rule, which lets the last check tell whether it
  // replaced the first one.
  RegisterScriptLanguage("pascalscript", "<?xml version=\"1.0\"?><language/>");
  TStringList names;
  GetScriptLanguages(&names);
  ASSERT_EQ(names.Count(), before.Count());
  ASSERT_GE(names.Count(), 4);
  EXPECT_EQ(names.Strings(0), "PascalScript");
  EXPECT_EQ(names.Strings(3), "JScript");
  EXPECT_NE(GetScriptLanguageGrammar("pascalscript").find("<program>"), String::npos);
}

// Nesting deeper than the front end's recursion can take must not overflow the stack and
// take the program down: the text compiles and runs as written, or it is a compile error
// that says so and points into the nesting.
TEST(Parser, DeepNestingCompilesOrIsACompileError) {
  // Everything stays on one line, so the length of head gives the column of the first parenthesis
  // directly.
  const String head = "var x: Integer; begin x := ";
  const int depth = 5000;
  String text = head + String(depth, '(') + "1" + String(depth, ')') + "; ShowMessage(IntToStr(x)); end.";
  TfsScript script;
  script.Parent = GlobalScriptUnit();
  script.Lines()->SetText(text);
  // Either outcome passes, because how deep the parser gets may depend on the build. What must
  // hold is that a successful compilation also runs and shows 1.
  if (script.Compile()) {
    // The collector has to exist before Execute so that it receives what ShowMessage shows.
    TCollectingDialogs dialogs;
    script.Execute();
    EXPECT_EQ(dialogs.Shown, std::vector<String>{"1"});
    return;
  }
  EXPECT_EQ(script.ErrorMsg, "Program too deeply nested");
  // Searching backwards from position 0 tests for a prefix. It is an ASSERT because the column is
  // cut out after these two characters.
  ASSERT_EQ(script.ErrorPos.rfind("1:", 0), 0u) << script.ErrorPos;
  const int column = std::stoi(script.ErrorPos.substr(2));
  EXPECT_GT(column, static_cast<int>(head.size()));
  // With a head of 27 characters the parentheses fill columns 28 to 5027 and the digit stands in
  // 5028, which is the upper bound.
  EXPECT_LE(column, static_cast<int>(head.size()) + depth + 1);
}

// A grammar may write its element kinds and its rule references in any case.
TEST(Parser, GrammarKindsAndRuleReferencesIgnoreCase) {
  // Rule names, references and element kinds are each spelled in differing case, such as Stmts
  // against stmts and KEYWORD against Keyword. The loop reads call statements separated by
  // semicolons.
  RegisterScriptLanguage(
      "CaseTest",
      "<?xml version=\"1.0\"?><language text=\"CaseTest\"><parser><keywords><begin/><end/></keywords>"
      "<errors><err1 text=\"Identifier expected\"/></errors></parser><types/>"
      "<Program><KEYWORD text=\"begin\"/><Stmts/><Keyword text=\"END\"/></Program>"
      "<stmts><OptionalLoop text=\";\"><CALLSTMT/></OptionalLoop></stmts>"
      "<callstmt node=\"callstmt\"><DESIGNATOR/></callstmt>"
      "<designator node=\"dsgn\"><Ident add=\"node\" err=\"err1\"/></designator></language>");
  // Program and stmts have no node attribute and leave no element of their own, so the two calls
  // come out side by side; the keywords and the semicolon leave none either.
  EXPECT_EQ(Intermediate("begin a; b end", "CaseTest"),
            "<callstmt pos=\"1:7\">\n<dsgn pos=\"1:7\">\n<node text=\"a\" pos=\"1:8\"/>\n</dsgn>\n</callstmt>\n"
            "<callstmt pos=\"1:10\">\n<dsgn pos=\"1:10\">\n<node text=\"b\" pos=\"1:11\"/>\n</dsgn>\n</callstmt>\n");
}

// An element that names a rule goes on like any other once the rule has matched: its own
// elements follow in sequence, so a grammar can write "this rule, then these tokens".
TEST(Parser, ElementsInsideARuleReferenceFollowTheRule) {
  // The registry keeps the first grammar given under a name, so this test needs a language name
  // that no other test registers.
  RegisterScriptLanguage(
      "ReferenceChildren",
      "<?xml version=\"1.0\"?><language text=\"ReferenceChildren\"><parser>"
      "<errors><err1 text=\"Identifier expected\"/><err2 text=\"'!' expected\"/></errors></parser><types/>"
      "<program><stmt><char text=\"!\" err=\"err2\"/><ident add=\"tail\"/></stmt></program>"
      "<stmt node=\"callstmt\"><ident add=\"node\" err=\"err1\"/></stmt></language>");
  // In "a ! b" the rule matches a, then the "!" and the second identifier are read in turn. The
  // tail lands beside callstmt and not inside it, because the rule's node is finished by then. In
  // "a b" the rule still matches, and the missing "!" is reported at column 3 with the text of
  // err2.
  struct {
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"a ! b", "<callstmt pos=\"1:1\">\n<node text=\"a\" pos=\"1:2\"/>\n</callstmt>\n<tail text=\"b\" pos=\"1:6\"/>\n"},
      {"a b", "error 1:3 '!' expected"},
      // The last element fails without an error text of its own: the reference fails with it.
      {"a !", "error  "},
  };
  for (const auto& c : cases) EXPECT_EQ(Intermediate(c.Text, "ReferenceChildren"), c.Expected) << c.Text;
}
