// A script's try ... except handles every error of its guarded statements, whatever the
// host threw: the runtime's own errors, plain standard exceptions and values that are no
// exception class at all.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ScriptTestHelpers.h"

namespace {

struct TThrowKind {
  const char* Name;
  std::function<void()> Raise;
};

const TThrowKind kThrowKinds[] = {
    {"script error", [] { throw EfsScriptError("host refused"); }},
    {"platform exception", [] { throw Exception("host refused"); }},
    {"standard exception", [] { throw std::runtime_error("host refused"); }},
    {"standard logic error", [] { throw std::out_of_range("host refused"); }},
    {"plain value", [] { throw 42; }},
};

struct TTryCase {
  const char* Language;
  // Calls Fail() inside try ... except: shows "before", then "caught" from the except
  // part, then "after" from the statement following the try statement. The statement
  // after Fail() in the guarded part must not run.
  const char* Text;
};

const TTryCase kTryCases[] = {
    {"PascalScript",
     "begin\r\n"
     "  try\r\n"
     "    ShowMessage('before');\r\n"
     "    Fail;\r\n"
     "    ShowMessage('not reached');\r\n"
     "  except\r\n"
     "    ShowMessage('caught');\r\n"
     "  end;\r\n"
     "  ShowMessage('after');\r\n"
     "end."},
    {"D++Edadiv",
     "{\r\n"
     "  try {\r\n"
     "    ShowMessage(\"before\");\r\n"
     "    Fail();\r\n"
     "    ShowMessage(\"not reached\");\r\n"
     "  } except {\r\n"
     "    ShowMessage(\"caught\");\r\n"
     "  }\r\n"
     "  ShowMessage(\"after\");\r\n"
     "}"},
    {"DivazAzozev",
     "Try\r\n"
     "  ShowMessage(\"before\")\r\n"
     "  Fail()\r\n"
     "  ShowMessage(\"not reached\")\r\n"
     "Catch\r\n"
     "  ShowMessage(\"caught\")\r\n"
     "End Try\r\n"
     "ShowMessage(\"after\")\r\n"},
    {"JScript",
     "try {\r\n"
     "  ShowMessage(\"before\");\r\n"
     "  Fail();\r\n"
     "  ShowMessage(\"not reached\");\r\n"
     "} except {\r\n"
     "  ShowMessage(\"caught\");\r\n"
     "}\r\n"
     "ShowMessage(\"after\");\r\n"},
};

// Runs Text with Fail() declared to throw what Kind throws. Anything that leaves the
// script other than a platform exception is reported as "escaped".
std::vector<String> RunWithFailingHost(const TTryCase& Case, const TThrowKind& Kind) {
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  s.DeclareMethod("procedure Fail", [&Kind](TObject*, TClass, const String&, std::vector<Variant>&) -> Variant {
    Kind.Raise();
    return Variant();
  });
  try {
    return RunScript(Case.Language, Case.Text, &s);
  } catch (...) {
    return {"escaped"};
  }
}

}  // namespace

TEST(ScriptTryExcept, HandlesEveryKindOfHostErrorInEveryLanguage) {
  const std::vector<String> expected = {"before", "caught", "after"};
  for (const auto& c : kTryCases) {
    for (const auto& k : kThrowKinds) {
      SCOPED_TRACE(String(c.Language) + " / " + k.Name);
      EXPECT_EQ(RunWithFailingHost(c, k), expected);
    }
  }
}

// A handled error leaves no trace: a later unguarded error is reported at its own line,
// not at the line of the error the except part handled.
TEST(ScriptTryExcept, LaterErrorIsReportedAtItsOwnPlace) {
  TCollectingDialogs dialogs;
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  s.DeclareMethod("procedure Fail", [](TObject*, TClass, const String&, std::vector<Variant>&) -> Variant {
    throw std::runtime_error("host refused");
  });
  s.SyntaxType = "PascalScript";
  s.Lines()->SetText(
      "var a: array[0..2] of Integer;\r\n"
      "begin\r\n"
      "  try Fail; except ShowMessage('caught'); end;\r\n"
      "  a[5] := 1;\r\n"
      "end.");
  ASSERT_TRUE(s.Compile()) << s.ErrorMsg;
  EXPECT_THROW(s.Execute(), Exception);
  EXPECT_EQ(dialogs.Shown, std::vector<String>{"caught"});
  EXPECT_EQ(s.ErrorPos.substr(0, 2), "4:");
}

// try ... finally still lets a foreign error go on after running the finally part.
TEST(ScriptTryExcept, FinallyLetsForeignErrorGoOn) {
  TCollectingDialogs dialogs;
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  s.DeclareMethod("procedure Fail", [](TObject*, TClass, const String&, std::vector<Variant>&) -> Variant {
    throw std::runtime_error("host refused");
  });
  s.SyntaxType = "PascalScript";
  s.Lines()->SetText("begin try Fail; finally ShowMessage('finally'); end; ShowMessage('after'); end.");
  ASSERT_TRUE(s.Compile()) << s.ErrorMsg;
  EXPECT_THROW(s.Execute(), std::runtime_error);
  EXPECT_EQ(dialogs.Shown, std::vector<String>{"finally"});
}

// A handler part with no statements still handles the error, as an author who writes an
// empty handler to ignore a failure expects; an empty finally part lets it go on.
TEST(ScriptTryExcept, EmptyHandlerPartStillHandlesTheError) {
  const struct {
    const char* Language;
    const char* Text;
    std::vector<String> Expected;
  } cases[] = {
      {"DivazAzozev",
       "Try\r\n"
       "  Fail()\r\n"
       "Catch\r\n"
       "End Try\r\n"
       "ShowMessage(\"after\")\r\n",
       {"after"}},
      {"PascalScript", "begin try Fail; except end; ShowMessage('after'); end.", {"after"}},
      {"DivazAzozev",
       "Try\r\n"
       "  Fail()\r\n"
       "Finally\r\n"
       "End Try\r\n"
       "ShowMessage(\"after\")\r\n",
       {"raised host refused"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TfsScript s;
    s.Parent = GlobalScriptUnit();
    s.DeclareMethod("procedure Fail", [](TObject*, TClass, const String&, std::vector<Variant>&) -> Variant {
      throw EfsScriptError("host refused");
    });
    EXPECT_EQ(RunScript(c.Language, c.Text, &s), c.Expected);
  }
}
