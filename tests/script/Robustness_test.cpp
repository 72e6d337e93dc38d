// What a faulty script does must never take the program down: runaway recursion and
// source nested without end become script errors, run-time errors name the statement that
// failed, and the library reads integer texts as scripts write them.
#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>

#include "ScriptTestHelpers.h"
#include "platform/rtl/Format.h"

namespace {

struct TOutcome {
  std::vector<String> Shown;
  String Error;  // "L:C message" of a compile or run error, else empty
};

TOutcome RunProgram(const String& Language, const String& Text) {
  TCollectingDialogs dialogs;
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  s.SyntaxType = Language;
  s.Lines()->SetText(Text);
  TOutcome r;
  if (!s.Compile()) {
    r.Error = s.ErrorPos + " " + s.ErrorMsg;
    return r;
  }
  try {
    s.Execute();
  } catch (const Exception& e) {
    r.Error = s.ErrorPos + " " + e.Message();
  }
  r.Shown = dialogs.Shown;
  return r;
}

// Runs F on a thread with a stack of the given size.
void OnThreadWithStack(std::size_t StackSize, const std::function<void()>& F) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, StackSize);
  pthread_t t;
  auto body = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&t, &attr, body, const_cast<std::function<void()>*>(&F)), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

struct TRobustnessCase {
  const char* Language;
  // Depth(n) calls itself without end, at line 3.
  const char* Depth;
  // Sum(n) recurses n levels; the main program catches the runaway call, then sums 10,000
  // levels.
  const char* CaughtAndSum;
  // The main program calls Depth without catching.
  const char* Uncaught;
  // An error in the guarded part of a try-finally at line 4; the finally part runs two
  // statements after it.
  const char* ThroughFinally;
  String Recursion() const { return String(Depth) + CaughtAndSum; }
  String Runaway() const { return String(Depth) + Uncaught; }
};

const TRobustnessCase kLanguages[] = {
    {"PascalScript",
     "function Depth(n: Integer): Integer;\r\n"
     "begin\r\n"
     "  Result := Depth(n + 1) + 1;\r\n"
     "end;\r\n",
     "function Sum(n: Integer): Integer;\r\n"
     "begin\r\n"
     "  if n = 0 then Result := 0 else Result := Sum(n - 1) + 1;\r\n"
     "end;\r\n"
     "begin\r\n"
     "  try Depth(0); except ShowMessage('caught'); end;\r\n"
     "  ShowMessage(IntToStr(Sum(10000)));\r\n"
     "end.",
     "begin\r\n"
     "  Depth(0);\r\n"
     "end.",
     "var a: array[0..2] of Integer; i: Integer;\r\n"
     "begin\r\n"
     "  try\r\n"
     "    a[5] := 1;\r\n"
     "  finally\r\n"
     "    i := 0;\r\n"
     "    i := 1;\r\n"
     "  end;\r\n"
     "end."},
    {"D++Edadiv",
     "int Depth(int n) {\r\n"
     "  \r\n"
     "  return Depth(n + 1) + 1;\r\n"
     "}\r\n",
     "int Sum(int n) {\r\n"
     "  if (n == 0) return 0; else return Sum(n - 1) + 1;\r\n"
     "}\r\n"
     "{\r\n"
     "  try { Depth(0); } except { ShowMessage(\"caught\"); }\r\n"
     "  ShowMessage(IntToStr(Sum(10000)));\r\n"
     "}",
     "{\r\n"
     "  Depth(0);\r\n"
     "}",
     "int a[3]; int i;\r\n"
     "{\r\n"
     "  try {\r\n"
     "    a[5] = 1;\r\n"
     "  } finally {\r\n"
     "    i = 0;\r\n"
     "    i = 1;\r\n"
     "  }\r\n"
     "}"},
    {"DivazAzozev",
     "Function Depth(n)\r\n"
     "  \r\n"
     "  Return Depth(n + 1) + 1\r\n"
     "End Function\r\n",
     "Function Sum(n)\r\n"
     "  If n = 0 Then\r\n"
     "    Return 0\r\n"
     "  Else\r\n"
     "    Return Sum(n - 1) + 1\r\n"
     "  End If\r\n"
     "End Function\r\n"
     "Try\r\n"
     "  Depth(0)\r\n"
     "Catch\r\n"
     "  ShowMessage(\"caught\")\r\n"
     "End Try\r\n"
     "ShowMessage(IntToStr(Sum(10000)))\r\n",
     "Depth(0)\r\n",
     "Dim a[3]\r\n"
     "Dim i\r\n"
     "Try\r\n"
     "  a[5] = 1\r\n"
     "Finally\r\n"
     "  i = 0\r\n"
     "  i = 1\r\n"
     "End Try\r\n"},
    {"JScript",
     "function Depth(n) {\r\n"
     "  \r\n"
     "  return Depth(n + 1) + 1;\r\n"
     "}\r\n",
     "function Sum(n) {\r\n"
     "  if (n == 0) return 0; else return Sum(n - 1) + 1;\r\n"
     "}\r\n"
     "try { Depth(0); } except { ShowMessage(\"caught\"); }\r\n"
     "ShowMessage(IntToStr(Sum(10000)));\r\n",
     "Depth(0);\r\n",
     "var a[3], i;\r\n"
     "{\r\n"
     "  try {\r\n"
     "    a[5] = 1;\r\n"
     "  } finally {\r\n"
     "    i = 0;\r\n"
     "    i = 1;\r\n"
     "  }\r\n"
     "}"},
};

}  // namespace

// The address sanitizer's guard zones make every interpreted level's stack several times
// larger: under it the depths asked of the program's own build are scaled down.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kStackScale = 8;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kStackScale = 8;
#else
constexpr int kStackScale = 1;
#endif
#else
constexpr int kStackScale = 1;
#endif

// The recursion program with Levels levels in place of its 10,000.
static String WithLevels(String Text, int Levels) {
  std::size_t at = Text.find("10000");
  return Text.replace(at, 5, std::to_string(Levels));
}

TEST(Robustness, RunawayRecursionIsAScriptErrorAndDeepRecursionWorks) {
  const int levels = 10000 / kStackScale;
  for (const TRobustnessCase& c : kLanguages) {
    SCOPED_TRACE(c.Language);
    TOutcome caught = RunProgram(c.Language, WithLevels(c.Recursion(), levels));
    EXPECT_EQ(caught.Error, "");
    EXPECT_EQ(caught.Shown, (std::vector<String>{"caught", std::to_string(levels)}));
    TOutcome uncaught = RunProgram(c.Language, c.Runaway());
    EXPECT_EQ(uncaught.Error.substr(0, 2), "3:") << uncaught.Error;
    EXPECT_NE(uncaught.Error.find(" Stack overflow"), String::npos) << uncaught.Error;
  }
}

TEST(Robustness, RunawayRecursionOnASmallThreadStack) {
  // A thread of 1 MiB, as hosts start for background work: the runaway call fails as a
  // script error there too, and a recursion of some hundreds of levels still works.
  for (const TRobustnessCase& c : kLanguages) {
    SCOPED_TRACE(c.Language);
    TOutcome uncaught, moderate;
    OnThreadWithStack(1024 * 1024, [&] {
      uncaught = RunProgram(c.Language, c.Runaway());
      moderate = RunProgram(c.Language, WithLevels(c.Recursion(), 500 / kStackScale));
    });
    EXPECT_NE(uncaught.Error.find(" Stack overflow"), String::npos) << uncaught.Error;
    EXPECT_EQ(moderate.Shown, (std::vector<String>{"caught", std::to_string(500 / kStackScale)}));
  }
}

TEST(Robustness, DeeplyNestedSourceCompilesOrFailsWithAMessage) {
  auto repeat = [](const char* s, int n) {
    String r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  struct TNestCase {
    const char* Language;
    String Text;
    const char* Shown;  // what the program shows when it compiles and runs
  };
  // Source nested n levels deep; n is even.
  auto nested = [&](int n) -> std::vector<TNestCase> {
    return {
        {"PascalScript",
         "var x: Integer; begin x := " + repeat("(", n) + "7" + repeat(")", n) + "; ShowMessage(IntToStr(x)); end.", "7"},
        {"PascalScript", "begin " + repeat("begin ", n) + "ShowMessage('in'); " + repeat("end; ", n) + "end.", "in"},
        {"PascalScript",
         "var x: Integer; begin x := 0; " + repeat("if x = 0 then ", n) + "x := 1; ShowMessage(IntToStr(x)); end.", "1"},
        {"PascalScript",
         "var x: Boolean; begin x := " + repeat("not ", n + 1) + "True; ShowMessage(VarToStr(x)); end.", "False"},
        {"PascalScript",
         "var x: Extended; begin x := " + repeat("Abs(", n) + "-3" + repeat(")", n) + "; ShowMessage(VarToStr(x)); end.",
         "3"},
        {"D++Edadiv", "int x; { x = " + repeat("(", n) + "7" + repeat(")", n) + "; ShowMessage(IntToStr(x)); }", "7"},
        {"D++Edadiv", "{ " + repeat("{ ", n) + "ShowMessage(\"in\"); " + repeat("} ", n) + "}", "in"},
        {"JScript", "var x; x = " + repeat("(", n) + "7" + repeat(")", n) + "; ShowMessage(IntToStr(x));", "7"},
        {"JScript", "var x; x = 0; " + repeat("if (x == 0) ", n) + "x = 1; ShowMessage(IntToStr(x));", "1"},
        {"DivazAzozev", "Dim x\r\nx = " + repeat("(", n) + "7" + repeat(")", n) + "\r\nShowMessage(IntToStr(x))\r\n", "7"},
        {"DivazAzozev",
         "Dim x\r\nx = 0\r\n" + repeat("If x = 0 Then\r\n", n) + "x = 1\r\n" + repeat("End If\r\n", n) +
             "ShowMessage(IntToStr(x))\r\n",
         "1"},
    };
  };
  auto check = [&] {
    // Nesting as deep as people write runs as written.
    for (const TNestCase& c : nested(20)) {
      SCOPED_TRACE(c.Language + String(" ") + c.Text.substr(0, 40));
      TOutcome r = RunProgram(c.Language, c.Text);
      EXPECT_EQ(r.Error, "");
      EXPECT_EQ(r.Shown, std::vector<String>{c.Shown});
    }
    // Nesting beyond what the compiler can take runs as written or is refused with a message.
    for (const TNestCase& c : nested(5000)) {
      SCOPED_TRACE(c.Language + String(" ") + c.Text.substr(0, 40));
      TOutcome r = RunProgram(c.Language, c.Text);
      if (r.Error.empty()) {
        EXPECT_EQ(r.Shown, std::vector<String>{c.Shown});
      } else {
        EXPECT_NE(r.Error.find("Program too deeply nested"), String::npos) << r.Error;
      }
    }
  };
  check();
  // A 1 MiB thread, as hosts start for background work (larger under the sanitizer).
  OnThreadWithStack(kStackScale * 1024 * 1024, check);
}

TEST(Robustness, LongOperatorChainsCompileRunOrFailWithAMessage) {
  // A chain of operators makes an expression tree as deep as the chain is long.
  for (int n : {5000, 60000}) {
    String sum = "1";
    for (int i = 1; i < n; ++i) sum += "+1";
    TOutcome r = RunProgram("PascalScript", "var x: Integer; begin x := " + sum + "; ShowMessage(IntToStr(x)); end.");
    if (r.Error.empty()) {
      EXPECT_EQ(r.Shown, (std::vector<String>{std::to_string(n)}));
    } else {
      EXPECT_NE(r.Error.find("too deeply nested"), String::npos) << r.Error;
    }
    if (n == 5000) {
      EXPECT_EQ(r.Error, "");
    }
  }
}

TEST(Robustness, RunErrorIsReportedAtTheFailingStatement) {
  for (const TRobustnessCase& c : kLanguages) {
    SCOPED_TRACE(c.Language);
    TOutcome r = RunProgram(c.Language, c.ThroughFinally);
    EXPECT_EQ(r.Error.substr(0, 2), "4:") << r.Error;
    EXPECT_NE(r.Error.find("Array index out of bounds (5)"), String::npos) << r.Error;
  }
  // Through a procedure and an except part that fails anew: the new error's own place.
  TOutcome r = RunProgram("PascalScript",
                   "procedure P;\r\n"
                   "begin\r\n"
                   "  try\r\n"
                   "    RaiseException('first');\r\n"
                   "  except\r\n"
                   "    ShowMessage('handled');\r\n"
                   "    RaiseException('second');\r\n"
                   "  end;\r\n"
                   "end;\r\n"
                   "begin\r\n"
                   "  try P; finally ShowMessage('cleanup'); end;\r\n"
                   "end.");
  EXPECT_EQ(r.Shown, (std::vector<String>{"handled", "cleanup"}));
  EXPECT_EQ(r.Error.substr(0, 2), "7:") << r.Error;
  EXPECT_NE(r.Error.find("second"), String::npos) << r.Error;
  // A finally part that fails and recovers by itself leaves the first error's place.
  r = RunProgram("PascalScript",
          "var i: Integer;\r\n"
          "begin\r\n"
          "  try\r\n"
          "    i := StrToInt('abc');\r\n"
          "  finally\r\n"
          "    try RaiseException('inner'); except end;\r\n"
          "    i := 2;\r\n"
          "  end;\r\n"
          "end.");
  EXPECT_EQ(r.Error.substr(0, 2), "4:") << r.Error;
  EXPECT_NE(r.Error.find("abc"), String::npos) << r.Error;
}

TEST(Robustness, LoopWithoutStatementsCanBeStopped) {
  // The host stops the script from its line hook; a loop with an empty body must report
  // its line at each turn for that to reach it.
  struct TLoopCase {
    const char* Language;
    const char* Text;
  };
  const TLoopCase cases[] = {
      {"PascalScript", "var i: Integer; begin while True do ; ShowMessage('after'); end."},
      {"PascalScript", "var i: Integer; begin for i := 1 to 2000000000 do ; ShowMessage('after'); end."},
      {"PascalScript", "begin repeat until False; ShowMessage('after'); end."},
      {"JScript", "var i; for (i = 0; i >= 0; i = 1) {} ShowMessage(\"after\");"},
      {"D++Edadiv", "{ while (true) {} ShowMessage(\"after\"); }"},
      {"DivazAzozev", "Do\r\nLoop While True\r\nShowMessage(\"after\")\r\n"},
  };
  for (const TLoopCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TCollectingDialogs dialogs;
    TfsScript s;
    s.Parent = GlobalScriptUnit();
    s.SyntaxType = c.Language;
    s.Lines()->SetText(c.Text);
    ASSERT_TRUE(s.Compile()) << s.ErrorPos << " " << s.ErrorMsg;
    int lines = 0;
    s.OnRunLine = [&](TfsScript*, const String&, const String&) {
      if (++lines == 100) s.Terminate();
    };
    s.Execute();
    EXPECT_EQ(lines, 100);
    EXPECT_TRUE(dialogs.Shown.empty());
  }
}

TEST(Robustness, IntegerTextsAreDecimalOrDollarHexadecimal) {
  struct TIntCase {
    const char* Text;
    bool Valid;
    int Value;
  };
  const TIntCase cases[] = {
      {"12", true, 12},    {"-7", true, -7},   {" 42", true, 42},  {"$1F", true, 31},  {"-$10", true, -16},
      {"x12", false, 0},   {"X1", false, 0},   {"0x1F", false, 0}, {"-x1", false, 0},  {"0X10", false, 0},
      {"", false, 0},      {"1.5", false, 0},  {"abc", false, 0},
  };
  for (const TIntCase& c : cases) {
    SCOPED_TRACE(c.Text);
    String quoted = "'" + String(c.Text) + "'";
    EXPECT_EQ(Eval("ValidInt(" + quoted + ")").AsBoolean(), c.Valid);
    if (c.Valid) {
      EXPECT_EQ(Eval("StrToInt(" + quoted + ")").AsInteger(), c.Value);
    } else {
      EXPECT_THROW(Eval("StrToInt(" + quoted + ")"), EConvertError);
    }
  }
  // As a statement of its own the call fails the same way.
  TOutcome r = RunProgram("PascalScript", "begin\r\n  StrToInt('x1');\r\n  ShowMessage('after');\r\nend.");
  EXPECT_TRUE(r.Shown.empty());
  EXPECT_EQ(r.Error, "2:3 'x1' is not a valid integer value");
  // The class library's own reading is unchanged.
  EXPECT_EQ(StrToInt("0x1F"), 31);
}
