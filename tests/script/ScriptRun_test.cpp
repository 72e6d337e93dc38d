// The script-run tool: one program written in each of the four languages prints the same
// output; errors end with the message, its position and a non-zero exit code.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/rtl/Types.h"

namespace {

// Temporary files of this process only, so that parallel runs do not read each other's.
String TempPath(const String& Name) {
  return ::testing::TempDir() + "script-run-" + std::to_string(getpid()) + "-" + Name;
}

// ExitCode stays -1 when the tool could not be started or was ended by a signal, so it never
// equals the 0, 1 or 2 that the tests expect.
struct TRunResult {
  int ExitCode = -1;
  String Out;
  String Err;
};

String ReadFile(const String& Name) {
  std::ifstream f(Name, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// popen hands back one stream only, so standard output is read from the pipe while the shell sends
// standard error to a temporary file. File stands between single quotes in the command and so must
// not contain one itself.
TRunResult RunScriptFile(const String& File) {
  String errFile = TempPath("stderr.txt");
  String cmd = String(SCRIPT_RUN) + " '" + File + "' 2>'" + errFile + "'";
  TRunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.Out.append(buf.data(), n);
  // pclose waits for the tool to end. Reading the error file before this could miss its last
  // lines.
  int status = pclose(p);
  r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Err = ReadFile(errFile);
  return r;
}

String WriteTemp(const String& Name, const String& Text) {
  String path = TempPath(Name);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tool opens it.
  std::ofstream(path, std::ios::binary) << Text;
  return path;
}

}  // namespace

class ScriptRunLanguages : public ::testing::TestWithParam<const char*> {};

// The parameter is the file extension: "vb" runs program.vb, and each variant is compared with the
// one shared program.out.
TEST_P(ScriptRunLanguages, SameProgramPrintsTheSameOutput) {
  String fixtures = String(TRAVEL_FIXTURES) + "/script/";
  TRunResult r = RunScriptFile(fixtures + "program." + GetParam());
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, ReadFile(fixtures + "program.out"));
  EXPECT_EQ(r.Err, "");
}

INSTANTIATE_TEST_SUITE_P(FourLanguages, ScriptRunLanguages, ::testing::Values("pas", "cpp", "vb", "js"));

TEST(ScriptRun, CompileErrorGivesMessageAndPosition) {
  String f = WriteTemp("bad.pas", "begin\n  x := ;\nend.\n");
  TRunResult r = RunScriptFile(f);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, f + ":2:8: Expression expected\n");
  EXPECT_EQ(r.Out, "");
}

TEST(ScriptRun, RunErrorGivesMessageAndLineOfTheStatement) {
  String f = WriteTemp("run.js", "ShowMessage(\"before\");\nvar x = StrToInt(\"abc\");\nShowMessage(\"after\");\n");
  TRunResult r = RunScriptFile(f);
  EXPECT_EQ(r.ExitCode, 2);
  // The statement before the failing one has already printed, which tells a run error (exit code
  // 2) from a compile error (1), where nothing runs.
  EXPECT_EQ(r.Out, "before\n");
  EXPECT_NE(r.Err.find(f + ":2:"), String::npos) << r.Err;
  EXPECT_NE(r.Err.find("abc"), String::npos) << r.Err;
}

TEST(ScriptRun, LanguageLineOverridesTheExtension) {
  String f = WriteTemp("basic.pas", "#language DivazAzozev\r\nShowMessage(\"a\" & 1)\r\n");
  TRunResult r = RunScriptFile(f);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, "a1\n");
}

TEST(ScriptRun, ScriptDrivesAControlAndItsEvent) {
  // Limit works through its var parameter: Width is set to 200, the handler lowers NewWidth to
  // 100, and 100 is read back. The first width, 75, is below the limit, and Left keeps the 1 from
  // SetBounds.
  String f = WriteTemp("control.pas",
                       "var b: TButton;\n"
                       "procedure Limit(Sender: TObject; var NewWidth, NewHeight: Integer; var Resize: Boolean);\n"
                       "begin\n"
                       "  if NewWidth > 100 then NewWidth := 100;\n"
                       "end;\n"
                       "begin\n"
                       "  b := TButton.Create(nil);\n"
                       "  b.Caption := '确定';\n"
                       "  b.SetBounds(1, 2, 75, 25);\n"
                       "  b.OnCanResize := 'Limit';\n"
                       "  b.Width := 200;\n"
                       "  ShowMessage(b.Caption + ' ' + IntToStr(b.Left) + ' ' + IntToStr(b.Width));\n"
                       "  b.Free;\n"
                       "end.\n");
  TRunResult r = RunScriptFile(f);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, "确定 1 100\n");
}

TEST(ScriptRun, PrintDialogWithoutPrintersSaysSoAndCancels) {
  // No CUPS server answers on port 1 and no file printer is configured.
  ::setenv("CUPS_SERVER", "127.0.0.1:1", 1);
  const char* filePrinter = std::getenv("TRAVEL_FILE_PRINTER");
  // Copied because the pointer from getenv may no longer be valid once the variable is unset.
  String saved = filePrinter ? filePrinter : "";
  ::unsetenv("TRAVEL_FILE_PRINTER");
  String file = WriteTemp("print.pas",
                          "var d: TPrintDialog;\r\n"
                          "begin\r\n"
                          "  d := TPrintDialog.Create(nil);\r\n"
                          "  d.Options := poPageNums + poSelection;\r\n"
                          "  d.PrintRange := prPageNums;\r\n"
                          "  d.MaxPage := 3;\r\n"
                          "  ShowMessage(IntToStr(d.MaxPage) + ' ' + IntToStr(d.Copies));\r\n"
                          "  if d.Execute then ShowMessage('printed') else ShowMessage('cancelled');\r\n"
                          "  d.Free;\r\n"
                          "end.");
  // The tool inherits the environment as it is at this call, so both variables must be changed
  // before it and can be put back straight after.
  TRunResult r = RunScriptFile(file);
  ::unsetenv("CUPS_SERVER");
  if (!saved.empty()) ::setenv("TRAVEL_FILE_PRINTER", saved.c_str(), 1);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  // The script never sets Copies, so the 1 is the dialog's own default. A cancelled dialog is no
  // error, hence exit code 0.
  EXPECT_EQ(r.Out, "3 1\ncancelled\n");
  EXPECT_NE(r.Err.find("没有安装打印机"), String::npos) << r.Err;
}
