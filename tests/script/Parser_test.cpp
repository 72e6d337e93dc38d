// The grammar-driven front end: intermediate programs and syntax errors of the four
// languages.
#include <gtest/gtest.h>

#include "platform/rtl/StringList.h"
#include "script/fs_iilparser.h"
#include "script/fs_itools.h"
#include "script/fs_xml.h"

namespace {

// The intermediate program of a text, one tag a line, without the header, the program
// element and the appended types element.
String Intermediate(const String& Text, const String& Language = "PascalScript") {
  TfsScript script;
  script.SyntaxType = Language;
  TfsILParser parser(&script);
  parser.SelectLanguage(Language);
  if (!parser.SourceToIntermediate(Text)) return "error " + script.ErrorPos + " " + script.ErrorMsg;
  TfsXMLItem* root = parser.ILScript()->Root();
  String out;
  std::function<void(TfsXMLItem*)> write = [&](TfsXMLItem* item) {
    out += "<" + item->Name + (item->Text.empty() ? String() : " " + item->Text) + (item->Count() == 0 ? "/>" : ">") + "\n";
    for (int i = 0; i < item->Count(); ++i) write(item->Items(i));
    if (item->Count() > 0) out += "</" + item->Name + ">\n";
  };
  for (int i = 0; i + 1 < root->Count(); ++i) write(root->Items(i));
  return out;
}

struct TSyntaxCase {
  const char* Language;
  const char* Text;
  const char* Expected;  // "error L:C message", or "ok"
};

String Compile(const TSyntaxCase& C) {
  TfsScript script;
  script.Parent = fsGlobalUnit();
  script.SyntaxType = C.Language;
  script.Lines()->SetText(C.Text);
  if (script.Compile()) return "ok";
  return "error " + script.ErrorPos + " " + script.ErrorMsg;
}

}  // namespace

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
