// The script component: evaluation, calls by name, the step hook for the debugger, and
// the run-time behaviour of statements and expressions.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "script/fs_iexpression.h"
#include "script/fs_istatements.h"
#include "ScriptTestHelpers.h"

namespace {
std::vector<String> Pascal(const String& Text) { return RunScript("PascalScript", Text); }
}  // namespace

TEST(Script, EvaluateGivesValuesAndRaisesCompileErrors) {
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  EXPECT_EQ(s.Evaluate("1 + 2"), Variant(3));
  EXPECT_EQ(s.Evaluate("'a' + 'b'"), Variant("ab"));
  try {
    s.Evaluate("1 +");
    FAIL() << "no error";
  } catch (const EfsScriptError& e) {
    EXPECT_EQ(e.Message(), "';' expected at 1:3");
  }
  try {
    s.Evaluate("(1");
    FAIL() << "no error";
  } catch (const EfsScriptError& e) {
    EXPECT_EQ(e.Message(), "')' expected at 1:4");
  }
  try {
    s.Evaluate("1 + 2 +");
    FAIL() << "no error";
  } catch (const EfsScriptError& e) {
    EXPECT_EQ(e.Message(), "Expression expected at 1:8");
  }
}

TEST(Script, EvaluateInsideAProcedureSeesItsLocalsAndKeepsTheHook) {
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  int lines = 0;
  s.OnRunLine = [&](TfsScript*, const String&, const String&) { ++lines; };
  s.DeclareMethod("function Peek(Expr: String): Variant",
                  [&s](TObject*, TClass, const String&, std::vector<Variant>& P) { return s.Evaluate(VarToStr(P[0])); });
  std::vector<String> shown = RunScript("PascalScript",
                                        "procedure P(a: Integer); var b: Integer;\r\n"
                                        "begin b := a * 10; ShowMessage(VarToStr(Peek('a + b'))); end;\r\n"
                                        "begin P(4); end.",
                                        &s);
  EXPECT_EQ(shown, (std::vector<String>{"44"}));
  int before = lines;
  EXPECT_THROW(s.Evaluate("1 +"), EfsScriptError);
  EXPECT_EQ(lines, before);
  EXPECT_TRUE(static_cast<bool>(s.OnRunLine));
}

TEST(Script, RunFunctionCallsOwnProceduresOnly) {
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  RunScript("PascalScript",
            "function Test(a, b: Integer): Integer; begin Result := a + b; end;\r\n"
            "procedure Swap(var a, b: Variant); var t: Variant; begin t := a; a := b; b := t; end;\r\n"
            "begin end.",
            &s);
  EXPECT_EQ(s.RunFunction("test", VarArrayOf({2, 3})), Variant(5));
  EXPECT_TRUE(VarIsNull(s.RunFunction("IntToStr", VarArrayOf({1}))));
  EXPECT_TRUE(VarIsNull(s.RunFunction("Missing")));
  Variant params = VarArrayOf({"x", "y"});
  s.RunFunctionVar("Swap", params);
  EXPECT_EQ(VarArrayGet(params, {0}), Variant("y"));
  EXPECT_EQ(VarArrayGet(params, {1}), Variant("x"));
  EXPECT_THROW(s.RunFunction("Test", VarArrayOf({1, 2, 3})), EListError);
}

TEST(Script, StepHookTerminateAndExecutableLines) {
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  std::vector<String> positions;
  s.OnRunLine = [&](TfsScript* Sender, const String&, const String& Pos) {
    positions.push_back(Pos);
    if (Pos.compare(0, 2, "4:") == 0) s.Terminate();
    (void)Sender;
  };
  std::vector<String> shown = RunScript("PascalScript",
                                        "procedure P;\r\n"
                                        "begin\r\n"
                                        "  ShowMessage('p');\r\n"
                                        "  ShowMessage('stop here');\r\n"
                                        "end;\r\n"
                                        "begin\r\n"
                                        "  P;\r\n"
                                        "  ShowMessage('after');\r\n"
                                        "end.",
                                        &s);
  EXPECT_EQ(shown, (std::vector<String>{"p"}));
  EXPECT_EQ(positions, (std::vector<String>{"7:3", "3:3", "4:3"}));
  std::vector<String> local;
  s.OnRunLine = [&](TfsScript* Sender, const String&, const String& Pos) {
    // Stopping only the procedure's own scope ends the procedure; the caller goes on.
    if (Pos.compare(0, 2, "3:") == 0) Sender->Terminate();
    local.push_back(Pos);
  };
  {
    TCollectingDialogs dialogs;
    s.Execute();
    EXPECT_EQ(dialogs.Shown, (std::vector<String>{"after"}));
  }
  EXPECT_TRUE(s.IsExecutableLine(3));
  EXPECT_TRUE(s.IsExecutableLine(8));
  EXPECT_FALSE(s.IsExecutableLine(5));
  EXPECT_FALSE(s.IsExecutableLine(3, "other.pas"));
  // The next run goes normally again.
  positions.clear();
  s.OnRunLine = nullptr;
  TCollectingDialogs dialogs;
  s.Execute();
  EXPECT_EQ(dialogs.Shown, (std::vector<String>{"p", "stop here", "after"}));
}

// The designer marks the lines that hold statements; a with statement is one, though the
// body it opens runs on the next line.
TEST(Script, WithStatementLinesAreExecutable) {
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  s.Lines()->SetText("var L: TStringList;\r\n"
                     "begin\r\n"
                     "  L := TStringList.Create;\r\n"
                     "  with L do\r\n"
                     "    Add('a');\r\n"
                     "  L.Free;\r\n"
                     "end.");
  ASSERT_TRUE(s.Compile()) << s.ErrorMsg;
  const struct {
    int Line;
    bool Executable;
  } cases[] = {{1, false}, {2, false}, {3, true}, {4, true}, {5, true}, {6, true}, {7, false}};
  for (const auto& c : cases) EXPECT_EQ(s.IsExecutableLine(c.Line), c.Executable) << "line " << c.Line;
}

TEST(Script, ItemTableIgnoresCase) {
  TfsScript s;
  EXPECT_TRUE(s.PutItem("Name", new TfsVariable("Name", fvtInt, String())));
  EXPECT_FALSE(s.PutItem("NAME", new TfsVariable("NAME", fvtInt, String())));
  EXPECT_EQ(s.Find("name")->Name, "Name");
  s.Parent = GlobalScriptUnit();
  s.DeclareConst("True", "Boolean", false);
  EXPECT_EQ(s.FindOwn("True"), nullptr);
  s.DeclareEnum("TAlign", "alNone, alTop, alBottom, alLeft, alRight, alClient");
  EXPECT_EQ(s.Find("alClient")->Value, Variant(5));
  EXPECT_TRUE(s.Find("alClient")->IsReadOnly);
  s.DeclareFlagSet("TAnchors", "akLeft, akTop, akRight, akBottom");
  EXPECT_EQ(s.Find("akBottom")->Value, Variant(8));
}

// The table lists its items sorted by name, case ignored; an index outside it is refused
// as any list's is, not read past the end.
TEST(Script, ItemsAreListedByNameAndIndexedWithinTheTable) {
  TfsScript s;
  for (const char* n : {"beta", "Alpha", "gamma"}) s.PutItem(n, new TfsVariable(n, fvtInt, String()));
  std::vector<String> names;
  for (int i = 0; i < s.ItemsCount(); ++i)
    if (s.Items(i)->Name.compare(0, 2, "__") != 0) names.push_back(s.Items(i)->Name);
  EXPECT_EQ(names, (std::vector<String>{"Alpha", "beta", "gamma"}));
  for (int bad : {-1, s.ItemsCount()}) EXPECT_THROW(s.Items(bad), EListError) << bad;
}

// A host registers its items under its own tag, compiles, and before compiling again clears
// the program with that tag: the program's statements, its lines and the items the program
// declared go; what the host registered under another tag stays; the same text then
// compiles again without a redeclaration.
TEST(Script, ClearingTheProgramKeepsItemsOfOtherOwners) {
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  int host = 0, program = 0;
  s.OwnerTag = &host;
  s.DeclareVariable("Shared", "Integer", 7);
  s.OwnerTag = &program;
  const String text = "var x: Integer;\r\nprocedure P; begin x := Shared; end;\r\nbegin\r\n  P;\r\nend.";
  s.Lines()->SetText(text);
  ASSERT_TRUE(s.Compile()) << s.ErrorMsg;
  EXPECT_EQ(s.FindOwn("Shared")->OwnerTag, &host);
  EXPECT_EQ(s.FindOwn("P")->OwnerTag, &program);
  EXPECT_GT(s.Program()->Count(), 0);
  EXPECT_TRUE(s.IsExecutableLine(4));

  s.ClearProgram(&program);
  EXPECT_EQ(s.FindOwn("x"), nullptr);
  EXPECT_EQ(s.FindOwn("P"), nullptr);
  ASSERT_NE(s.FindOwn("Shared"), nullptr);
  EXPECT_EQ(s.Program()->Count(), 0);
  EXPECT_FALSE(s.IsExecutableLine(4));
  // The two built-in accessors carry no tag and stay too.
  EXPECT_NE(s.FindOwn("__StringHelper"), nullptr);
  EXPECT_NE(s.FindOwn("__ArrayHelper"), nullptr);

  ASSERT_TRUE(s.Compile()) << s.ErrorMsg;
  s.Execute();
  EXPECT_EQ(s.FindOwn("x")->Value, Variant(7));

  // Freeing every item also empties the program and its lines.
  s.FreeAllItems();
  EXPECT_EQ(s.ItemsCount(), 0);
  EXPECT_EQ(s.Program()->Count(), 0);
  EXPECT_FALSE(s.IsExecutableLine(4));
}

// Taking an item out of the table leaves it to the caller, alive; its name is free again.
TEST(Script, DeletedItemIsTakenOutNotFreed) {
  TfsScript s;
  auto* v = new TfsVariable("Kept", fvtInt, String());
  ASSERT_TRUE(s.PutItem("Kept", v));
  const int before = s.ItemsCount();
  s.DeleteItem(v);
  EXPECT_EQ(s.FindOwn("Kept"), nullptr);
  EXPECT_EQ(s.ItemsCount(), before - 1);
  v->Value = 3;  // still alive: the table did not free it
  EXPECT_EQ(v->GetValue(), Variant(3));
  EXPECT_TRUE(s.PutItem("Kept", new TfsVariable("Kept", fvtInt, String())));
  delete v;
}

// A lookup (of a name, of the line hook) walks the chain of parent scopes; should that chain
// ever close into a ring, the lookup still ends: it finds a name of any scope in the ring and
// answers none for a name that no scope has. Run in a child process with a time limit, so that a fault fails the
// case instead of hanging the run.
TEST(Script, ALookupEndsWhenTheParentScopesCloseIntoARing) {
  struct TCase {
    const char* Name;
    int Tail;  // scopes before the ring
    int Ring;  // scopes in the ring
  } cases[] = {{"a scope its own parent", 0, 1}, {"two scopes", 0, 2}, {"a ring of three after two", 2, 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(10);
      std::vector<std::unique_ptr<TfsScript>> scopes;
      for (int i = 0; i < c.Tail + c.Ring; ++i) scopes.push_back(std::make_unique<TfsScript>());
      for (int i = 0; i + 1 < c.Tail + c.Ring; ++i) scopes[i]->Parent = scopes[i + 1].get();
      scopes.back()->Parent = scopes[c.Tail].get();
      // Each scope holds one name of its own; the last one, deepest in the ring, too.
      for (int i = 0; i < c.Tail + c.Ring; ++i) {
        const String name = "V" + std::to_string(i);
        scopes[i]->PutItem(name, new TfsVariable(name, fvtInt, String()));
      }
      int failures = 0;
      const String last = "V" + std::to_string(c.Tail + c.Ring - 1);
      if (scopes.front()->Find(last) == nullptr) ++failures;
      if (scopes.front()->Find("Nowhere") != nullptr) ++failures;
      if (scopes.back()->Find("Nowhere") != nullptr) ++failures;
      if (c.Tail > 0 && scopes.back()->Find("V0") != nullptr) ++failures;  // behind the ring
      // The line hook is looked for up the same chain: the deepest scope's is found and told
      // who ran the line; with no hook anywhere the walk ends all the same.
      TfsScript* told = nullptr;
      scopes.back()->OnRunLine = [&](TfsScript* Sender, const String&, const String&) { told = Sender; };
      scopes.front()->RunLine("", "1:1");
      if (told != scopes.front().get()) ++failures;
      scopes.back()->OnRunLine = nullptr;
      scopes.back()->RunLine("", "1:1");
      scopes.front()->RunLine("", "1:1");
      for (auto& s : scopes) s->Parent = nullptr;
      _exit(failures);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << "the lookup did not end";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

TEST(Statements, ControlFlow) {
  struct TCase {
    const char* Text;
    std::vector<String> Shown;
  };
  const TCase cases[] = {
      {"var i: Integer; begin i := 7; for i := 1 to 0 do ShowMessage('no'); ShowMessage(IntToStr(i)); end.", {"7"}},
      {"var i: Integer; begin for i := 3 downto 1 do ShowMessage(IntToStr(i)); ShowMessage(IntToStr(i)); end.",
       {"3", "2", "1", "1"}},
      {"var i, n: Integer; begin n := 2; for i := 1 to n do begin n := 5; ShowMessage(IntToStr(i)); end; end.",
       {"1", "2"}},
      {"var i, j: Integer; begin for i := 1 to 2 do for j := 1 to 3 do begin if j = 2 then break; "
       "ShowMessage(IntToStr(i) + IntToStr(j)); end; end.",
       {"11", "21"}},
      {"var i: Integer; begin i := 0; while i < 5 do begin i := i + 1; if i mod 2 = 0 then continue; "
       "ShowMessage(IntToStr(i)); end; end.",
       {"1", "3", "5"}},
      {"var i: Integer; begin i := 0; repeat i := i + 1; until i >= 3; ShowMessage(IntToStr(i)); end.", {"3"}},
      {"procedure P; var i: Integer; begin for i := 1 to 10 do begin try if i = 2 then exit; finally "
       "ShowMessage('f' + IntToStr(i)); end; end; end; begin P; ShowMessage('back'); end.",
       {"f1", "f2", "back"}},
      {"var x: Integer; begin x := 3; case x of 1..5: ShowMessage('range'); 3: ShowMessage('single'); end; end.",
       {"range"}},
      // A branch with an empty statement still takes its values: they do nothing, and the
      // else part is for the others only.
      {"var x, y: Integer; begin x := 1; y := 0; case x of 1: ; else y := 2 end; ShowMessage(IntToStr(y)); end.",
       {"0"}},
      {"var x, y: Integer; begin x := 3; y := 0; case x of 1: ; else y := 2 end; ShowMessage(IntToStr(y)); end.",
       {"2"}},
      {"var a: Boolean; begin a := false; while a do ; ShowMessage('done'); end.", {"done"}},
      {"function F(n: Integer): Integer; begin if n <= 1 then Result := 1 else Result := n * F(n - 1); end; "
       "begin ShowMessage(IntToStr(F(6))); end.",
       {"720"}},
      {"var s: String; begin s := 'abc'; s[2] := 'x'; ShowMessage(s + s[3]); end.", {"axcc"}},
      {"var a: array[1..3] of Integer; i: Integer; procedure P(var v: Integer); begin v := v + 10; end; "
       "begin for i := 1 to 3 do a[i] := i; P(a[2]); P(5); ShowMessage(IntToStr(a[2])); end.",
       {"12"}},
      {"var m: array[0..1, 0..2] of Integer; begin m[1, 2] := 7; ShowMessage(IntToStr(m[1, 2])); end.", {"7"}},
      {"var sl: TStringList; begin sl := TStringList.Create; with sl do begin Add('a'); Add('b'); end; "
       "ShowMessage(IntToStr(sl.Count)); sl.Free; end.",
       {"2"}},
      // With two objects the later one is asked first; a member only the earlier one has is
      // still found on it.
      {"var sl: TStringList; l: TList; begin sl := TStringList.Create; l := TList.Create; sl.Add('a'); "
       "with sl, l do begin ShowMessage(IntToStr(Count)); ShowMessage(CommaText); end; "
       "with l, sl do ShowMessage(IntToStr(Count)); sl.Free; l.Free; end.",
       {"0", "a", "1"}},
      {"const N = 3; var x: Variant; begin x := N * 2; ShowMessage(VarToStr(x)); end.", {"6"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Pascal(c.Text), c.Shown) << c.Text;
}

TEST(Statements, RecursionKeepsEachCallsLocalsAndRecoversFromErrors) {
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  // k of the outer calls is put back after each inner call, also when the inner call ends
  // with an error; the error leaves nothing saved behind, and the procedure runs again as
  // before. What an inner call gives back through a var parameter into the outer call's own
  // variable stays.
  EXPECT_EQ(RunScript("PascalScript",
                      "function Sum(n: Integer): Integer; var k: Integer;\r\n"
                      "begin k := n * 10; if n = 0 then Result := 0 else Result := Sum(n - 1) + k; end;\r\n"
                      "function D(n: Integer; bad: Boolean): Integer;\r\n"
                      "begin\r\n"
                      "  if n = 0 then begin if bad then RaiseException('deep'); Result := 0; end\r\n"
                      "  else Result := D(n - 1, bad) + n;\r\n"
                      "end;\r\n"
                      "procedure P(n: Integer); begin n := n + 1; ShowMessage(IntToStr(n)); end;\r\n"
                      "function E(n: Integer): Integer; var k: Integer;\r\n"
                      "begin k := n; if n = 0 then RaiseException('x'); try E(n - 1); except end; Result := k; end;\r\n"
                      "procedure V(var x: Integer; n: Integer); var k: Integer;\r\n"
                      "begin k := 0; if n > 0 then begin V(k, n - 1); x := k + 1; end else x := 100; end;\r\n"
                      "var r: Integer;\r\n"
                      "begin\r\n"
                      "  ShowMessage(IntToStr(Sum(3)));\r\n"
                      "  try D(5, True); except ShowMessage('caught'); end;\r\n"
                      "  ShowMessage(IntToStr(D(4, False)));\r\n"
                      "  P(2147483647);\r\n"
                      "  ShowMessage(IntToStr(E(1)));\r\n"
                      "  V(r, 2); ShowMessage(IntToStr(r));\r\n"
                      "end.",
                      &s),
            (std::vector<String>{"60", "caught", "10", "-2147483648", "1", "102"}));
  for (const char* name : {"Sum", "D", "E", "V"}) {
    auto* proc = dynamic_cast<TfsProcVariable*>(s.Find(name));
    ASSERT_NE(proc, nullptr);
    EXPECT_TRUE(proc->SavedValues.empty()) << name;
    EXPECT_FALSE(proc->Executing) << name;
  }
}

TEST(Statements, OtherLanguagesLoops) {
  EXPECT_EQ(RunScript("DivazAzozev", "Dim i\r\nFor i = 1 To 2 Step 0.5\r\nShowMessage(i)\r\nNext\r\n"),
            (std::vector<String>{"1", "1.5", "2"}));
  EXPECT_EQ(RunScript("DivazAzozev", "Dim i\r\nFor i = 3 To 1 Step -1\r\nShowMessage(i)\r\nNext\r\n"),
            (std::vector<String>{"3", "2", "1"}));
  EXPECT_EQ(RunScript("DivazAzozev", "Dim i\r\ni = 0\r\nDo\r\ni = i + 1\r\nLoop While i < 3\r\nShowMessage(i)\r\n"),
            (std::vector<String>{"3"}));
  EXPECT_EQ(RunScript("JScript", "var i; for (i = 0; i < 4; i++) { if (i == 1) continue; ShowMessage(i); }"),
            (std::vector<String>{"0", "2", "3"}));
  EXPECT_EQ(RunScript("D++Edadiv", "{ int i = 0; do { i++; } while (i < 3); ShowMessage(IntToStr(i)); }"),
            (std::vector<String>{"3"}));
  EXPECT_EQ(RunScript("DivazAzozev", "Dim i\r\nFor i = 1 To 3 Step 0\r\nNext\r\n"),
            (std::vector<String>{"raised For loop step must not be zero"}));
}

// A statement that begins with a name starting with the letters of the comment word runs:
// only "rem" as a word of its own opens a comment.
TEST(Statements, NamesBeginningWithTheCommentWordAreNoComments) {
  EXPECT_EQ(RunScript("DivazAzozev",
                      "remaining = 5\r\nrem remaining = 6\r\nremark = remaining + 1 rem a note\r\n"
                      "ShowMessage(remaining)\r\nShowMessage(remark)\r\n"),
            (std::vector<String>{"5", "6"}));
}

// A name that begins with the continuation character is a name of its own; the character
// continues a line only at the line's end.
TEST(Statements, NameBeginningWithTheContinuationCharacterIsItsOwnName) {
  EXPECT_EQ(RunScript("DivazAzozev",
                      "Dim count, _count\r\ncount = 1\r\n_count = 5\r\nShowMessage(count + _\r\n  10)\r\n"
                      "ShowMessage(_count)\r\n"),
            (std::vector<String>{"11", "5"}));
}

// A break or continue that no loop takes (one left over in a procedure or in the main
// block) ends that run only: the next run, and the next call of the procedure, start clean.
TEST(Statements, BreakOutsideALoopLeavesLaterRunsAlone) {
  EXPECT_EQ(Pascal("procedure P(b: Boolean); begin if b then break; ShowMessage('p'); end;\r\n"
                   "procedure Q(b: Boolean); begin if b then continue; ShowMessage('q'); end;\r\n"
                   "begin P(True); P(False); Q(True); Q(False); ShowMessage('end'); end."),
            (std::vector<String>{"p", "q", "end"}));
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  ASSERT_EQ(RunScript("PascalScript",
                      "var n: Integer; begin n := n + 1; ShowMessage('a'); if n = 1 then break; ShowMessage('b'); end.",
                      &s),
            (std::vector<String>{"a"}));
  TCollectingDialogs dialogs;
  s.Execute();
  EXPECT_EQ(dialogs.Shown, (std::vector<String>{"a", "b"}));
}

// A finally part runs whole when a break, continue or exit leaves the guarded part, and a
// break, continue or exit in the finally part itself is obeyed.
TEST(Statements, FinallyPartRunsWholeAndItsOwnJumpsCount) {
  const struct {
    const char* Text;
    std::vector<String> Shown;
  } cases[] = {
      {"var i: Integer; begin for i := 1 to 3 do try if i = 2 then break; finally ShowMessage(IntToStr(i) + 'a'); "
       "ShowMessage(IntToStr(i) + 'b'); end; end.",
       {"1a", "1b", "2a", "2b"}},
      {"var i: Integer; begin for i := 1 to 3 do try if i = 2 then continue; ShowMessage('body'); finally "
       "ShowMessage(IntToStr(i) + 'c'); ShowMessage(IntToStr(i) + 'd'); end; end.",
       {"body", "1c", "1d", "2c", "2d", "body", "3c", "3d"}},
      {"procedure P; begin try exit; finally ShowMessage('f1'); ShowMessage('f2'); end; ShowMessage('no'); end; "
       "begin P; ShowMessage('back'); end.",
       {"f1", "f2", "back"}},
      {"procedure P; begin try ShowMessage('t'); finally ShowMessage('f'); exit; end; ShowMessage('no'); end; "
       "begin P; ShowMessage('back'); end.",
       {"t", "f", "back"}},
      {"var i: Integer; begin for i := 1 to 3 do try ShowMessage(IntToStr(i)); finally if i = 2 then break; end; "
       "ShowMessage('end'); end.",
       {"1", "2", "end"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pascal(c.Text), c.Shown) << c.Text;
}

// In the languages whose switch comes from C a break ends the switch, not the loop around
// it nor the program; continue still goes to the loop. A PascalScript case has no break of
// its own: there a break ends the loop.
TEST(Statements, BreakInASwitchEndsTheSwitch) {
  const struct {
    const char* Language;
    const char* Text;
    std::vector<String> Shown;
  } cases[] = {
      {"JScript", "var i = 5; switch (i) { case 5: { ShowMessage(\"five\"); break; } } ShowMessage(\"after\");",
       {"five", "after"}},
      {"JScript",
       "var i = 0; while (i < 3) { i++; switch (i) { case 2: { ShowMessage(\"two\"); break; } } } ShowMessage(i);",
       {"two", "3"}},
      {"JScript",
       "var i; for (i = 0; i < 3; i++) { switch (i) { case 1: { continue; } } ShowMessage(i); }",
       {"0", "2"}},
      {"D++Edadiv",
       "{ int i = 0; while (i < 3) { i++; switch (i) { case 2: { ShowMessage(\"two\"); break; } "
       "default: { ShowMessage(IntToStr(i)); break; } } } ShowMessage(\"after\"); }",
       {"1", "two", "3", "after"}},
      {"PascalScript",
       "var i: Integer; begin for i := 1 to 5 do case i of 2: break; end; ShowMessage(IntToStr(i)); end.", {"2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(RunScript(c.Language, c.Text), c.Shown) << c.Text;
}

TEST(Statements, BoundsAreRefused) {
  EXPECT_EQ(Pascal("var s: String; begin s := 'abc'; ShowMessage(s[4]); end."),
            (std::vector<String>{"raised String index out of bounds (4)"}));
  EXPECT_EQ(Pascal("var s: String; begin s := ''; s[1] := 'x'; end."),
            (std::vector<String>{"raised String index out of bounds (1)"}));
  EXPECT_EQ(Pascal("var s: String; begin s := 'abc'; s[1] := ''; end."),
            (std::vector<String>{"raised Empty text assigned to a character"}));
  EXPECT_EQ(Pascal("var a: array[0..2] of Integer; begin a[3] := 1; end."),
            (std::vector<String>{"raised Array index out of bounds (3)"}));
  EXPECT_EQ(Pascal("var v: Variant; begin v := VarArrayCreate([0, 1], varVariant); v[5] := 1; end."),
            (std::vector<String>{"raised Array index out of bounds (5)"}));
  // An element of an array of more than three dimensions can be neither read nor written:
  // refused rather than read as Null and written nowhere.
  EXPECT_EQ(Pascal("var a: array[0..1, 0..1, 0..1, 0..1] of Integer; begin a[0, 0, 0, 1] := 5; end."),
            (std::vector<String>{"raised Unsupported array dimension count"}));
  EXPECT_EQ(Pascal("var a: array[0..1, 0..1, 0..1, 0..1] of Integer; begin ShowMessage(VarToStr(a[0, 0, 0, 1])); end."),
            (std::vector<String>{"raised Unsupported array dimension count"}));
  // Bounds that give no array, or one too large to make, are refused when compiling.
  EXPECT_EQ(Pascal("var a: array[5..1] of Integer; begin end."), (std::vector<String>{"error 1:14 Invalid array bounds"}));
  EXPECT_EQ(Pascal("var a: array[0..100000000] of Integer; begin end."),
            (std::vector<String>{"error 1:14 Invalid array bounds"}));
  EXPECT_EQ(Pascal("var a: array[0..1, -2147483647..2147483647] of Integer; begin end."),
            (std::vector<String>{"error 1:20 Invalid array bounds"}));
  EXPECT_EQ(Pascal("var a: array[5..4] of Integer; begin ShowMessage(IntToStr(Length(a))); end."),
            (std::vector<String>{"0"}));
}

TEST(Builder, StaticChecks) {
  const std::pair<const char*, const char*> cases[] = {
      {"var x: Integer; begin x := 2.5; end.", "error 1:28 Incompatible types: 'Integer', 'Extended'"},
      {"var x: Integer; x: String; begin end.", "error 1:18 Identifier redeclared: 'x'"},
      {"var x: TNoSuchClass; begin end.", "error 1:20 Unknown type: 'TNoSuchClass'"},
      {"var i: String; begin for i := 1 to 2 do ; end.", "error 1:27 For loop variable must be numeric variable"},
      {"var s: String; begin s := 'a' - 'b'; end.", "error 1:32 Incompatible types"},
      {"begin IntToStr(1, 2); end.", "error 1:15 Too many actual parameters"},
      {"begin Copy('a'); end.", "error 1:11 Not enough actual parameters"},
      {"var s: String; begin s.Foo; end.", "error 1:27 Strings doesn't have properties or methods"},
      {"var o: TObject; begin o[1] := 2; end.", "error 1:25 Class TObject does not have a default property"},
      {"var i: Integer; begin i[1] := 2; end.", "error 1:25 Array type required"},
      {"begin True := False; end.", "error 1:7 Left side cannot be assigned to"},
      {"var i: Integer; begin with i do ShowMessage('x'); end.", "error 1:29 Class type required"},
      // An empty with body leaves the last object of the list to be checked like the others.
      {"var i: Integer; begin with i do ; end.", "error 1:29 Class type required"},
      {"var l: TStringList; i: Integer; begin with l, i do ; end.", "error 1:48 Class type required"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Pascal(text), std::vector<String>{expected}) << text;
}

// Declarations inside a function use the type names of the program they stand in, and a
// return without a value leaves the function with the result it already has.
TEST(Builder, LocalDeclarationsAndReturnsInFunctions) {
  const struct {
    const char* Language;
    const char* Text;
    std::vector<String> Shown;
  } cases[] = {
      // A local "int" is an Integer, starting at 0 and refusing a fraction, as a global one;
      // so are the language's other type names in a function.
      {"D++Edadiv", "int F() { int i; ShowMessage(IntToStr(i)); i = 3; return i; } { ShowMessage(IntToStr(F())); }",
       {"0", "3"}},
      {"D++Edadiv", "void F() { int i; i = 2.5; } { F(); }", {"error 1:23 Incompatible types: 'Integer', 'Extended'"}},
      {"D++Edadiv", "int i; { i = 2.5; }", {"error 1:14 Incompatible types: 'Integer', 'Extended'"}},
      {"D++Edadiv", "void F() { long n; float f; n = 3; f = n; f = f / 2; ShowMessage(FloatToStr(f)); } { F(); }",
       {"1.5"}},
      {"D++Edadiv", "void F() { long n; n = 2.5; } { F(); }", {"error 1:24 Incompatible types: 'Integer', 'Extended'"}},
      // "return;" exits and keeps the result; "return x" assigns it and exits.
      {"D++Edadiv",
       "int F(int n) { Result = 5; if (n > 0) return; Result = 7; } "
       "{ ShowMessage(IntToStr(F(1))); ShowMessage(IntToStr(F(0))); }",
       {"5", "7"}},
      {"D++Edadiv", "int G() { return 3; ShowMessage(\"after\"); } { ShowMessage(IntToStr(G())); }", {"3"}},
      {"JScript",
       "function F(n) { Result = \"kept\"; if (n > 0) return; Result = \"end\"; }\r\n"
       "ShowMessage(F(1)); ShowMessage(F(0));",
       {"kept", "end"}},
  };
  for (const auto& c : cases) EXPECT_EQ(RunScript(c.Language, c.Text), c.Shown) << c.Language << ": " << c.Text;
}

// A function whose language gives it no result type returns what it is given, a text or a
// fraction as well as a whole number.
TEST(Builder, FunctionWithoutResultTypeReturnsAnyValue) {
  EXPECT_EQ(RunScript("JScript",
                      "function T(a) { return a; }\r\nfunction F() { return 1.5; }\r\n"
                      "ShowMessage(T(\"abc\")); ShowMessage(F()); ShowMessage(T(7));"),
            (std::vector<String>{"abc", "1.5", "7"}));
}

TEST(Builder, CompoundAssignmentsAndOptionalArguments) {
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  RunScript("PascalScript", "var x: Integer; t: String; begin x := 1; x := x - 1; x := 1 - x; t := 'a' + t; end.", &s);
  TfsStatement* p = s.Program();
  ASSERT_EQ(p->Count(), 4);
  EXPECT_NE(dynamic_cast<TfsAssignMinusStmt*>(p->Items(1)), nullptr);
  TfsStatement& third = *p->Items(2);
  TfsStatement& fourth = *p->Items(3);
  EXPECT_EQ(typeid(third), typeid(TfsAssignmentStmt));
  EXPECT_EQ(typeid(fourth), typeid(TfsAssignmentStmt));
  EXPECT_EQ(s.Find("x")->Value, Variant(1));
  EXPECT_EQ(Pascal("procedure P(a: Integer; b: String = 'dflt'); begin ShowMessage(b); end; begin P(1); P(2, 'x'); end."),
            (std::vector<String>{"dflt", "x"}));
  EXPECT_EQ(Pascal("var v: Variant; begin v := @ShowMessage; ShowMessage(v); end."), (std::vector<String>{"ShowMessage"}));
}

// "&" joins texts: the right operand is turned into text and the order is kept, so an
// assignment that joins onto its own target is not folded into an addition in place.
TEST(Builder, TextJoinOntoItsTargetStaysAPlainAssignment) {
  const struct {
    const char* Join;
    const char* Shown;
  } cases[] = {{"s = s & 1", "a1"}, {"s = \"b\" & s", "ba"}, {"s = s & s", "aa"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Join);
    TfsScript s;
    s.Parent = GlobalScriptUnit();
    EXPECT_EQ(RunScript("DivazAzozev", String("Dim s\r\ns = \"a\"\r\n") + c.Join + "\r\nShowMessage(s)\r\n", &s),
              std::vector<String>{c.Shown});
    ASSERT_EQ(s.Program()->Count(), 3);
    TfsStatement& join = *s.Program()->Items(1);
    EXPECT_EQ(typeid(join), typeid(TfsAssignmentStmt));
  }
}

// "/=" builds as "x := x / y" does, whatever the target's type: the right side alone is
// checked against the target, and the statement divides in place. An Integer target is
// taken as it is by "x := 7 / 2", so stored scripts that halve a counter keep compiling.
TEST(Builder, DivideAssignmentBuildsLikeTheLongForm) {
  const struct {
    const char* Language;
    const char* Text;
    std::vector<String> Shown;
  } cases[] = {
      {"D++Edadiv", "{ int i = 4; i /= 2; ShowMessage(i); }", {"2"}},
      {"D++Edadiv", "{ float f = 3; f /= 2; ShowMessage(f); int i = 4; i *= 2; ShowMessage(i); }", {"1.5", "8"}},
      {"DivazAzozev", "Dim i As Integer\r\ni = 4\r\ni /= 2\r\nShowMessage(i)\r\n", {"2"}},
      {"JScript", "var v = 3; v /= 2; ShowMessage(v);", {"1.5"}},
      // The long form stores the quotient in the Integer variable as it is; "/=" does the same.
      {"PascalScript", "var x: Integer; begin x := 7; x := x / 2; ShowMessage(x); end.", {"3.5"}},
      {"D++Edadiv", "{ int i = 7; i /= 2; ShowMessage(i); }", {"3.5"}},
      // The right side is still checked against the target, as for the other compound forms.
      {"D++Edadiv", "{ int i = 4; i /= \"a\"; }", {"error 1:19 Incompatible types: 'Integer', 'String'"}},
      {"D++Edadiv", "{ int i = 4; i += 1.5; }", {"error 1:19 Incompatible types: 'Integer', 'Extended'"}},
  };
  for (const auto& c : cases) EXPECT_EQ(RunScript(c.Language, c.Text), c.Shown) << c.Language << ": " << c.Text;
  // Both forms build the same statement.
  for (const char* text : {"{ int i = 4; i /= 2; }", "{ int i = 4; i = i / 2; }"}) {
    TfsScript s;
    s.Parent = GlobalScriptUnit();
    RunScript("D++Edadiv", text, &s);
    ASSERT_EQ(s.Program()->Count(), 2) << text;
    TfsStatement& divide = *s.Program()->Items(1);
    EXPECT_EQ(typeid(divide), typeid(TfsAssignDivStmt)) << text;
  }
}

// A member reached through a Variant is looked up when the path first runs. Met while the
// Variant holds nothing, or something without that member, the path is an error, and it
// is looked up again once the Variant holds an object: it is never left as the bare
// Variant, which would skip the call without a word from then on.
TEST(Designators, LateBoundPathMetBeforeItsObjectFailsAndWorksLater) {
  const struct {
    const char* Text;
    std::vector<String> Shown;
  } cases[] = {
      {"var v: Variant; i: Integer;\r\n"
       "begin for i := 1 to 2 do begin if i = 2 then v := TStringList.Create;\r\n"
       "  try v.Add('x'); except ShowMessage('no object'); end; end;\r\n"
       "  ShowMessage(v.Count); v.Free; end.",
       {"no object", "1"}},
      {"var v: Variant; i: Integer;\r\n"
       "begin for i := 1 to 2 do begin if i = 2 then v := TStringList.Create else v := 'abc';\r\n"
       "  try v.Text := 'y'; except ShowMessage('no member'); end; end;\r\n"
       "  ShowMessage(v.Count); v.Free; end.",
       {"no member", "1"}},
      {"var v: Variant; begin v.Add('x'); ShowMessage('after'); end.",
       {"raised Cannot reach 'Add' of a nil object"}},
      // A Variant element of an array or list is looked at when the path first runs.
      {"var a: array[2] of Variant; l: TList;\r\n"
       "begin a[0] := TStringList.Create; a[0].Add('z'); ShowMessage(a[0].Count); ShowMessage(a[0][0]);\r\n"
       "  a[1] := 'abc'; ShowMessage(a[1][2]); a[0].Free; end.",
       {"1", "z", "b"}},
      // A call is not made twice to learn what its Variant result holds.
      {"function F: Variant; begin Result := TStringList.Create; end;\r\nbegin F.Add('b'); end.",
       {"raised Cannot reach 'Add' of a call's Variant result: keep the result in a variable first"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pascal(c.Text), c.Shown) << c.Text;
}

TEST(Expressions, PriorityTypesAndShortCircuit) {
  const std::pair<const char*, Variant> cases[] = {
      {"2 + 3 * 4", 14},        {"(2 + 3) * 4", 20},        {"10 - 4 - 3", 3},
      {"-2 * 3", -6},           {"not True = False", true}, {"7 div 2", 3},
      {"7 mod 2", 1},           {"7 / 2", 3.5},             {"6 and 3", 2},
      {"3 in [1, 3..5]", true}, {"6 in [1, 3..5]", false},  {"1 shl 4", 16},
      {"1 < 2.5", true},        {"'b' > 'a'", true},        {"5 xor 1", 4},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(VarToStr(Eval(text)), VarToStr(expected));
  }
  EXPECT_THROW(Eval("1 div 0"), EDivByZero);
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  int calls = 0;
  s.DeclareMethod("function Side: Boolean", [&](TObject*, TClass, const String&, std::vector<Variant>&) {
    ++calls;
    return Variant(true);
  });
  EXPECT_EQ(s.Evaluate("False and Side"), Variant(false));
  EXPECT_EQ(s.Evaluate("True or Side"), Variant(true));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(s.Evaluate("True and Side"), Variant(true));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(RunScript("DivazAzozev", "ShowMessage(\"a\" & 1)\r\n"), (std::vector<String>{"a1"}));
  // "&" joins texts whatever stands on its left: numbers are not added, and nothing
  // (an unassigned name) joins as an empty text. The join is a text to the compiler too.
  EXPECT_EQ(RunScript("DivazAzozev",
                      "ShowMessage(1 & 2)\r\np = 3\r\nShowMessage(p & \",\" & 4)\r\n"
                      "ShowMessage(nothing & \"x\")\r\nDim s As String\r\ns = 5 & \"y\"\r\nShowMessage(s)\r\n"),
            (std::vector<String>{"12", "3,4", "x", "5y"}));
}

// A function declared as a macro receives the source text of each argument, not its value;
// a call statement does not want the last step's result, an assignment does.
TEST(Designators, MacroArgumentsArriveAsTextAndCallsWantNoResult) {
  TfsScript s;
  s.Parent = GlobalScriptUnit();
  std::vector<String> seen;
  s.DeclareMethod("macrofunction Text(a: Variant; b: Variant): Variant",
                  [&](TObject*, TClass, const String&, std::vector<Variant>& P) {
                    seen.push_back(VarToStr(P[0]) + "|" + VarToStr(P[1]));
                    return Variant(1);
                  });
  std::vector<bool> wanted;
  s.DeclareMethod("function Probe: Integer", [&](TObject*, TClass, const String&, std::vector<Variant>&) {
    wanted.push_back(static_cast<TfsCustomVariable*>(s.FindOwn("Probe"))->NeedResult);
    return Variant(2);
  });
  EXPECT_EQ(RunScript("PascalScript", "var x: Integer; begin x := 5; Text(x + 1, 'q'); Probe; x := Probe; end.", &s),
            std::vector<String>{});
  EXPECT_EQ(seen, std::vector<String>{"x + 1|'q'"});
  EXPECT_EQ(wanted, (std::vector<bool>{false, true}));
}

// A compound assignment reads its target before the right-hand side: a function on the right
// that changes the target does not change the value being added to, whatever the operator.
TEST(Builder, CompoundAssignmentReadsTheTargetFirst) {
  const struct {
    const char* Op;
    const char* Shown;
  } cases[] = {{"+", "2"}, {"-", "0"}, {"*", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Op);
    EXPECT_EQ(Pascal(String("var x: Integer;\r\nfunction F: Integer; begin x := 10; Result := 1; end;\r\n"
                            "begin x := 1; x := x ") + c.Op + " F; ShowMessage(IntToStr(x)); end."),
              std::vector<String>{c.Shown});
  }
  EXPECT_EQ(Pascal("var y: Extended;\r\nfunction G: Extended; begin y := 100; Result := 2; end;\r\n"
                   "begin y := 3; y := y / G; ShowMessage(FloatToStr(y)); end."),
            std::vector<String>{"1.5"});
}
