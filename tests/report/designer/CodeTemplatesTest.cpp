// Script procedures per language: template values, finding and listing handlers, the
// main block, inserting handlers and empty scripts.
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "report/designer/frxCodeTemplates.h"

namespace {

// Checks how script procedures are looked up and written as plain lines of text, with keywords
// that depend on the language. Listing handlers goes by the parameter text of an event type, while
// finding one goes by its name. The insertion tests first create a new script and then add
// handlers to it, so the expected positions build on the lines already there. LinesOf copies a
// list so that a whole script can be compared in one expectation.
std::vector<String> LinesOf(TStrings& S) {
  std::vector<String> v;
  for (int i = 0; i < S.Count(); ++i) v.push_back(S.Strings(i));
  return v;
}

TEST(CodeTemplatesTest, TemplateValuesPerLanguage) {
  struct TCase {
    const char* Language;
    const char* Proc;
    const char* Begin;
    const char* End;
    const char* LastEnd;
  } cases[] = {{"PascalScript", "procedure", "begin", "end;", "end."},
               {"D++Edadiv", "void", "{", "}", "}"},
               {"DivazAzozev", "sub", "", "end sub", ""},
               {"JScript", "function", "{", "}", ""},
               {"Unknown", "", "", "", ""}};
  for (const TCase& c : cases) {
    EXPECT_EQ(frxCodeTemplateValue(c.Language, "proc"), c.Proc) << c.Language;
    // The key is given in capitals, so this line also holds the lookup to ignoring case.
    EXPECT_EQ(frxCodeTemplateValue(c.Language, "BEGIN"), c.Begin) << c.Language;
    EXPECT_EQ(frxCodeTemplateValue(c.Language, "end"), c.End) << c.Language;
    EXPECT_EQ(frxCodeTemplateValue(c.Language, "lastend"), c.LastEnd) << c.Language;
  }
  EXPECT_EQ(frxEventParamsText("TfrxNotifyEvent", "PascalScript"), "(Sender: TfrxComponent);");
  EXPECT_EQ(frxEventParamsText("TfrxKeyEvent", "D++Edadiv"), "(TfrxComponent Sender, word &Key, int Shift)");
  EXPECT_EQ(frxEventParamsText("TfrxNoSuchEvent", "PascalScript"), "");
}

TEST(CodeTemplatesTest, HandlersAreFoundAndListedOnlyFromTheLineStart) {
  TStringList s;
  // Besides one well-formed header for each event type, the text holds an indented header and one
  // without its semicolon; neither of those is listed.
  s.SetText(
      "PROCEDURE Memo1OnBeforePrint(Sender: TfrxComponent);\n"
      "begin\nend;\n"
      "  procedure Indented(Sender: TfrxComponent);\n"
      "procedure NoSemicolon(Sender: TfrxComponent)\n"
      "procedure KeyDown(Sender: TfrxComponent; var Key: Word; Shift: Integer);\n"
      "begin\n\nend.");
  TStringList list;
  frxListMatchingHandlers(&s, "PascalScript", "TfrxNotifyEvent", &list);
  EXPECT_EQ(LinesOf(list), std::vector<String>{"Memo1OnBeforePrint"});
  // The same list is reused and ends up with KeyDown alone, so a call replaces the earlier
  // content.
  frxListMatchingHandlers(&s, "PascalScript", "TfrxKeyEvent", &list);
  EXPECT_EQ(LinesOf(list), std::vector<String>{"KeyDown"});
  // The procedure word and the name match in any case; the result is a zero-based line, or -1 when
  // nothing is found.
  EXPECT_EQ(frxFindHandlerLine(&s, "PascalScript", "memo1onbeforeprint"), 0);
  EXPECT_EQ(frxFindHandlerLine(&s, "PascalScript", "Indented"), -1);
  EXPECT_EQ(frxFindHandlerLine(&s, "Unknown", "KeyDown"), -1);
}

TEST(CodeTemplatesTest, NewHandlersGoAboveTheMainBlock) {
  TStringList s;
  frxNewScriptText(&s, "PascalScript");
  EXPECT_EQ(LinesOf(s), (std::vector<String>{"begin", "", "end."}));
  EXPECT_EQ(frxFindMainBlockLine(&s, "PascalScript"), 0);
  EXPECT_EQ(frxInsertHandler(&s, "PascalScript", "TfrxNotifyEvent", "Page1OnBeforePrint"), 3);
  EXPECT_EQ(LinesOf(s), (std::vector<String>{"procedure Page1OnBeforePrint(Sender: TfrxComponent);", "begin", "",
                                             "end;", "", "begin", "", "end."}));
  // A second one goes above the main block again, below the first.
  EXPECT_EQ(frxInsertHandler(&s, "PascalScript", "TfrxNotifyEvent", "B"), 8);
  EXPECT_EQ(s.Strings(5), "procedure B(Sender: TfrxComponent);");

  TStringList c;
  frxNewScriptText(&c, "D++Edadiv");
  EXPECT_EQ(LinesOf(c), (std::vector<String>{"{", "", "}"}));
  EXPECT_EQ(frxInsertHandler(&c, "D++Edadiv", "TfrxNotifyEvent", "X"), 3);
  EXPECT_EQ(LinesOf(c), (std::vector<String>{"void X(TfrxComponent Sender)", "{", "", "}", "", "{", "", "}"}));

  // Languages without a main block start empty; a handler then starts the script.
  for (const char* lang : {"DivazAzozev", "JScript"}) {
    TStringList e;
    // This line has to be gone afterwards: a new script discards what the list held.
    e.Add("old");
    frxNewScriptText(&e, lang);
    EXPECT_EQ(e.Count(), 0) << lang;
    EXPECT_EQ(frxInsertHandler(&e, lang, "TfrxNotifyEvent", "Y"), 3) << lang;
    EXPECT_EQ(e.Count(), 5) << lang;
  }

  // Without its main block end a Pascal script has no place for a handler.
  TStringList broken;
  // The exception comes before any line is added, so the count stays 1.
  broken.SetText("begin\n");
  EXPECT_THROW(frxInsertHandler(&broken, "PascalScript", "TfrxNotifyEvent", "Z"), Exception);
  EXPECT_EQ(broken.Count(), 1);
}

}  // namespace
