// The report's functions whose arguments are expressions the report evaluates itself (IIF
// and the aggregates) while a report prepares. A fault here makes preparation run on for
// ever instead of failing, so each case runs in a child process with a time limit.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "platform/rtl/StringList.h"
#include "report/model/frxVariables.h"
#include "script/fs_iinterpreter.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

// Preparing four rows takes milliseconds; this is far beyond any machine's slowness and
// far below the time a fault would take.
constexpr unsigned kSecondsAllowed = 10;

struct TChildRun {
  bool Finished;  // the child ended by itself within the time allowed
  String Output;  // what the body returned
};

// Runs Body in a child process that is stopped after kSecondsAllowed.
TChildRun RunInChild(const std::function<String()>& Body) {
  int fds[2];
  if (pipe(fds) != 0) return {false, "pipe failed"};
  const pid_t pid = fork();
  if (pid < 0) return {false, "fork failed"};
  if (pid == 0) {
    close(fds[0]);
    alarm(kSecondsAllowed);
    String out;
    try {
      out = Body();
    } catch (const std::exception& e) {
      out = String("exception: ") + e.what();
    }
    for (size_t done = 0; done < out.size();) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  String out;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
    return {false, "still running after " + std::to_string(kSecondsAllowed) + " s"};
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, out};
}

// The texts that memo MemoName of BuildFourRows prints, "|"-separated, or the errors; a
// script text makes procedure MemoOnBeforePrint that memo's handler.
String PrepareFourRows(const String& MemoName, const String& Text, const String& Script = String()) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxMemoView* memo = BuildFourRows(report, MemoName, Text);
  if (!Script.empty()) {
    report.ScriptText()->SetText(Script);
    memo->SetOnBeforePrint("MemoOnBeforePrint");
  }
  if (!report.PrepareReport()) return "errors: " + Trim(report.Errors()->Text());
  String out;
  for (const String& t : TextsOf(PrintedMemos(report), MemoName)) out += (out.empty() ? "" : "|") + t;
  return out;
}

TEST(ReportFunctionsTest, ArgumentsThatAreExpressionsEvaluateWithinTheRunningExpression) {
  const struct {
    const char* Memo;
    const char* Text;
    const char* Printed;
  } cases[] = {
      // The yardstick: an expression without the report's functions.
      {"Row", "[<Line> * 10]", "10|20|30|40"},
      {"Row", "[IIF(<Line> > 2, 1, 2)]", "2|2|1|1"},
      {"Row", "[IIF(<Line> > 2, IIF(<Line> > 3, 'd', 'c'), 'ab')]", "ab|ab|c|d"},
      // The aggregates evaluate their band and flags.
      {"Total", "[SUM(<Line>, MasterData1, 0)]", "10"},
      {"Total", "[AVG(<Line>, MasterData1)]", "2.5"},
      {"Total", "[MIN(<Line> * 10, MasterData1, 1)]", "10"},
      {"Total", "[MAX(<Line>, MasterData1, 2)]", "4"},
      {"Total", "[COUNT(MasterData1, 1)]", "4"},
      // Flags written as expressions find the total their value names.
      {"Total", "[SUM(<Line>, MasterData1, 1 + 0)]", "10"},
      {"Total", "[COUNT(MasterData1, 2 - 1)]", "4"},
      {"Total", "[MAX(<Line>, MasterData1, (1 + 1))]", "4"},
      {"Total", "[SUM(IIF(<Line> > 2, <Line>, 0), MasterData1)]", "7"},
      {"Total", "[IIF(SUM(<Line>, MasterData1) > 5, 'big', 'small')]", "big"},
      // An aggregate reached through Get is an expression of its own.
      {"Total", "[SUM(<Line>, MasterData1)] [Get('SUM(<Line>, MasterData1)')]", "10 10"},
  };
  for (const auto& c : cases) {
    const TChildRun run = RunInChild([&] { return PrepareFourRows(c.Memo, c.Text); });
    EXPECT_TRUE(run.Finished) << c.Text << ": " << run.Output;
    EXPECT_EQ(run.Output, c.Printed) << c.Text;
  }
}

// Flags kept in a report variable are the variable's value, when the totals are gathered as
// when the call asks for one.
TEST(ReportFunctionsTest, FlagsHeldByAReportVariableFindTheirTotal) {
  const TChildRun run = RunInChild([] {
    TfrxReport report;
    report.EngineOptions()->SilentMode = true;
    report.Variables()->SetVariable("Running", 2);
    BuildFourRows(report, "Total", "[SUM(<Line>, MasterData1, <Running>)] [COUNT(MasterData1, <Running> - 1)]");
    if (!report.PrepareReport()) return "errors: " + Trim(report.Errors()->Text());
    String out;
    for (const String& t : TextsOf(PrintedMemos(report), "Total")) out += (out.empty() ? "" : "|") + t;
    return out;
  });
  EXPECT_TRUE(run.Finished) << run.Output;
  EXPECT_EQ(run.Output, "10 4");
}

// Records of an invisible data band count only for a total whose flags ask for them; a
// total outside the footers and summaries is not gathered and prints as empty.
TEST(ReportFunctionsTest, TotalsOfInvisibleBandsAndOutsideFooters) {
  const TChildRun run = RunInChild([] {
    TfrxReport report;
    report.EngineOptions()->SilentMode = true;
    BuildFourRows(report, "Total", "[COUNT(MasterData1)] [COUNT(MasterData1, 1)] [SUM(<Line>, MasterData1, 1)]");
    auto* master = static_cast<TfrxMasterData*>(report.FindObject("MasterData1"));
    master->SetVisible(false);
    auto* header = AddBand<TfrxHeader>(static_cast<TfrxReportPage*>(master->Page()), "Header1", 0, 20);
    master->SetTop(30);
    report.FindObject("Footer1")->SetTop(60);
    AddMemo(header, "Early", "<[COUNT(MasterData1, 1)]>", 0, 0, 400);
    if (!report.PrepareReport()) return "errors: " + Trim(report.Errors()->Text());
    const auto printed = PrintedMemos(report);
    String out;
    for (const String& t : TextsOf(printed, "Total")) out += t;
    for (const String& t : TextsOf(printed, "Early")) out += "|" + t;
    return out;
  });
  EXPECT_TRUE(run.Finished) << run.Output;
  EXPECT_EQ(run.Output, "0 4 10|<>");
}

TEST(ReportFunctionsTest, ArgumentsOfACallInAScriptProcedureSeeItsLocalNames) {
  const TChildRun run = RunInChild([] {
    return PrepareFourRows("Row", "",
                           "procedure MemoOnBeforePrint(Sender: TfrxComponent);\r\n"
                           "var Limit: Integer;\r\n"
                           "begin\r\n"
                           "  Limit := 2;\r\n"
                           "  Row.Text := IIF(<Line> > Limit, 'big' + IntToStr(Limit), 'small');\r\n"
                           "end;\r\n"
                           "begin\r\nend.");
  });
  EXPECT_TRUE(run.Finished) << run.Output;
  EXPECT_EQ(run.Output, "small|small|big2|big2");
}

TEST(ReportFunctionsTest, ABandArgumentThatNamesNothingIsAnExpressionError) {
  const TChildRun run = RunInChild([] { return PrepareFourRows("Total", "[SUM(<Line>, MasterDat1)]"); });
  EXPECT_TRUE(run.Finished) << run.Output;
  EXPECT_EQ(run.Output, "errors: Total: 表达式错误 'SUM(<Line>, MasterDat1)': Undeclared identifier: 'MasterDat1'");
}

// Each argument text is compiled once and then served from the cache, whatever row runs.
TEST(ReportFunctionsTest, AnArgumentIsCompiledOnceWhileTheExpressionRunsAgain) {
  const TChildRun run = RunInChild([] {
    TfrxReport report;
    report.Variables()->SetVariable("N", 0);
    if (!report.PrepareScript()) return "errors: " + report.Errors()->Text();
    // As while a report prepares: the report's script has run as the main program.
    report.Script()->Execute();
    String out;
    for (int n = 1; n <= 4; ++n) {
      report.Variables()->SetVariable("N", n);
      out += report.Calc("IIF(Get('N') > 2, 'big', 'small')").AsString() + " ";
    }
    TfrxExpressionCache* cache = report.ExpressionCache();
    out += IntToStr(cache->Count());
    for (const char* text : {"IIF(Get('N') > 2, 'big', 'small')", "get('n') > 2", "'big'", "'small'"})
      out += cache->Contains(text) ? " +" : " -";
    return out;
  });
  EXPECT_TRUE(run.Finished) << run.Output;
  EXPECT_EQ(run.Output, "small small big big 4 + + + +");
}

}  // namespace
