// A script reaches another script component through its published names: the language and
// the source it will compile are set by name, and read back the same way.
#include <gtest/gtest.h>

#include "ScriptTestHelpers.h"

namespace {

struct TByNameCase {
  const char* Language;
  // Sets Other's language to JScript and its source, then shows both as read back.
  const char* Text;
};

TEST(ScriptByName, SetsAnotherScriptsLanguageAndSource) {
  const TByNameCase cases[] = {
      {"PascalScript",
       "begin\r\n"
       "  ShowMessage(Other.SyntaxType);\r\n"
       "  Other.SyntaxType := 'JScript';\r\n"
       "  Other.Lines.Text := 'ShowMessage(\"from other\");';\r\n"
       "  ShowMessage(Other.SyntaxType);\r\n"
       "  ShowMessage(IntToStr(Other.Lines.Count));\r\n"
       "end."},
      {"JScript",
       "ShowMessage(Other.SyntaxType);\r\n"
       "Other.SyntaxType = \"JScript\";\r\n"
       "Other.Lines.Text = \"ShowMessage(\\\"from other\\\");\";\r\n"
       "ShowMessage(Other.SyntaxType);\r\n"
       "ShowMessage(IntToStr(Other.Lines.Count));\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    TfsScript host;
    host.Parent = GlobalScriptUnit();
    host.DeclareClass(TfsScript::StaticClass(), "TComponent");
    TfsScript other;
    other.Parent = GlobalScriptUnit();
    host.DeclareObject("Other", &other);
    EXPECT_EQ(RunScript(c.Language, c.Text, &host), (std::vector<String>{"PascalScript", "JScript", "1"}));
    EXPECT_EQ(other.SyntaxType, "JScript");
    // What the first script wrote is what the second one compiles and runs.
    TCollectingDialogs shown;
    ASSERT_TRUE(other.Compile()) << other.ErrorMsg;
    other.Execute();
    EXPECT_EQ(shown.Shown, std::vector<String>{"from other"});
  }
}

}  // namespace
