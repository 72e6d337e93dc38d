// Scripts write sets as lists of their elements and test membership with in.
#include <gtest/gtest.h>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "ScriptTestHelpers.h"

// Each test declares C++ objects to a script, runs it, and compares both the messages it showed
// and the state the host object is left in. The first covers lists that are accepted, the second a
// list that is refused.
TEST(SetListsForScripts, ListsAssignAndInTestsElements) {
  THarness harness;
  TEdit edit(nullptr);
  TFont font;
  TfsScript script;
  script.Parent = GlobalScriptUnit();
  script.DeclareObject("Edit", &edit);
  script.DeclareObject("Font", &font);
  // Font.Style is declared by hand, Edit.Anchors is published: both take a list.
  EXPECT_EQ(RunScript("PascalScript",
                      "begin\r\n"
                      "  Font.Style := [fsBold, fsUnderline];\r\n"
                      "  ShowMessage(fsUnderline in Font.Style); ShowMessage(fsItalic in Font.Style);\r\n"
                      "  Edit.Anchors := [akRight, akBottom];\r\n"
                      "  ShowMessage(akBottom in Edit.Anchors); ShowMessage(akLeft in Edit.Anchors);\r\n"
                      "end.",
                      &script),
            (std::vector<String>{"True", "False", "True", "False"}));
  // Read from C++ as well, so that a set the script merely remembered would not pass.
  EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(edit.Anchors(), (TAnchors{akRight, akBottom}));
}

TEST(SetListsForScripts, ListsOfNonElementsAreRefused) {
  THarness harness;
  TEdit edit(nullptr);
  // Taken before the script runs, because the refused assignment must leave exactly this value.
  const TAnchors before = edit.Anchors();
  TfsScript script;
  script.Parent = GlobalScriptUnit();
  script.DeclareObject("Edit", &edit);
  // akRight alone would be valid; the string beside it refuses the whole list.
  EXPECT_EQ(RunScript("PascalScript", "begin Edit.Anchors := [akRight, 'x']; end.", &script),
            std::vector<String>{"raised Invalid property value"});
  EXPECT_EQ(edit.Anchors(), before);
}
