// Starting programs, the desktop opener, finding accessories and the system description.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/rtl/Exceptions.h"
#include "platform/sys/Shell.h"

namespace {

namespace fs = std::filesystem;

class ShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("travel-sys-test-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    OldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The recorder scripts name the one tool they need by its full path, found here, so
    // that a test may leave on PATH nothing but its own folder.
    Mover = FindProgram("mv");
    ASSERT_FALSE(Mover.empty()) << "no mv on PATH";
  }
  void TearDown() override {
    SetDesktopOpener("");
    ::setenv("PATH", OldPath.c_str(), 1);
    fs::remove_all(Dir);
  }
  // A script that writes its arguments, one per line, into Out.
  fs::path Recorder(const String& Name, const fs::path& Out) {
    fs::path p = Dir / Name;
    std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " << Out.string() << ".tmp && " << Mover
                     << " " << Out.string() << ".tmp " << Out.string() << "\n";
    fs::permissions(p, fs::perms::owner_all);
    return p;
  }
  static String Await(const fs::path& File) {
    for (int i = 0; i < 500 && !fs::exists(File); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(File);
    return String(std::istreambuf_iterator<char>(in), {});
  }
  fs::path Dir;
  String OldPath;
  String Mover;
};

TEST_F(ShellTest, StartProgramRunsItWithItsArguments) {
  auto out = Dir / "args";
  EXPECT_TRUE(StartProgram(Recorder("rec", out).string(), {"a b", "中文"}));
  EXPECT_EQ(Await(out), "a b\n中文\n");
  EXPECT_FALSE(StartProgram((Dir / "missing").string()));
  EXPECT_FALSE(StartProgram(""));
}

TEST_F(ShellTest, ShellOpenHandsDocumentsAndLinksToTheOpenerAndStartsPrograms) {
  auto opened = Dir / "opened";
  SetDesktopOpener(Recorder("opener", opened).string());
  struct {
    String Target;
    String Expected;
  } cases[] = {
      {"http://www.example.com/?a=1", "http://www.example.com/?a=1\n"},
      {"mailto:help@example.com?subject=x", "mailto:help@example.com?subject=x\n"},
      {(Dir / "readme.txt").string(), (Dir / "readme.txt").string() + "\n"},
      {Dir.string(), Dir.string() + "\n"},
  };
  for (const auto& c : cases) {
    fs::remove(opened);
    EXPECT_TRUE(ShellOpen(c.Target)) << c.Target;
    EXPECT_EQ(Await(opened), c.Expected) << c.Target;
  }
  // A program file is started with its parameters instead.
  auto ran = Dir / "ran";
  EXPECT_TRUE(ShellOpen(Recorder("tool", ran).string(), "-x  file.txt"));
  EXPECT_EQ(Await(ran), "-x\nfile.txt\n");
  EXPECT_FALSE(ShellOpen(""));
}

// The opener's own answer counts: one that fails at once (no program for the kind of file)
// opened nothing; one that is still at work after a moment runs the program itself.
TEST_F(ShellTest, ShellOpenTellsWhenTheOpenerFoundNothingToOpenWith) {
  struct {
    const char* Body;
    bool Opened;
  } cases[] = {
      {"exit 0", true},
      {"exit 3", false},
      {"exit 4", false},
      {"kill -9 $$", false},
      {"sleep 4", true},
  };
  for (const auto& c : cases) {
    fs::path opener = Dir / "opener";
    std::ofstream(opener) << "#!/bin/sh\n" << c.Body << "\n";
    fs::permissions(opener, fs::perms::owner_all);
    SetDesktopOpener(opener.string());
    EXPECT_EQ(ShellOpen((Dir / "prices.xlsx").string()), c.Opened) << c.Body;
  }
  SetDesktopOpener((Dir / "no-opener").string());
  EXPECT_FALSE(ShellOpen((Dir / "prices.xlsx").string()));
}

// PATH holds the test's folder alone: what the machine has installed (a desktop's own
// calculator or editor) is not found in place of the stand-ins.
TEST_F(ShellTest, AccessoriesAreFoundInPathOrReportedMissing) {
  ::setenv("PATH", Dir.string().c_str(), 1);
  EXPECT_EQ(FindTextEditor(), "");
  EXPECT_EQ(FindCalculator(), "");
  try {
    StartTextEditor();
    FAIL() << "no editor is installed";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("没有找到文本编辑器"), String::npos);
  }
  EXPECT_THROW(StartCalculator(), Exception);

  auto out = Dir / "calc-ran";
  Recorder("galculator", out);
  Recorder("mousepad", Dir / "editor-ran");
  EXPECT_EQ(FindCalculator(), (Dir / "galculator").string());
  EXPECT_EQ(FindTextEditor(), (Dir / "mousepad").string());
  // Without an X desktop the calculator's window cannot be moved to the middle: told, and
  // the calculator runs all the same.
  const char* display = std::getenv("DISPLAY");
  const String oldDisplay = display != nullptr ? display : "";
  ::unsetenv("DISPLAY");
  EXPECT_THROW(StartCalculator(), Exception);
  if (display != nullptr) ::setenv("DISPLAY", oldDisplay.c_str(), 1);
  EXPECT_EQ(Await(out), "");
  EXPECT_TRUE(fs::exists(out));
  EXPECT_EQ(FindProgram("nonexistent-program"), "");
}

TEST_F(ShellTest, RestartStartsTheProgramFileOrSaysItCannot) {
  auto out = Dir / "restarted";
  EXPECT_NO_THROW(RestartProgram(Recorder("travel", out).string()));
  EXPECT_EQ(Await(out), "");
  EXPECT_TRUE(fs::exists(out));
  EXPECT_THROW(RestartProgram((Dir / "gone").string()), Exception);
}

TEST(OperatingSystem, DescriptionFromReleaseFileAndKernel) {
  struct {
    const char* Release;
    const char* Kernel;
    const char* Expected;
  } cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "6.1.0-18-amd64",
       "Debian GNU/Linux 12 (bookworm) Version 6.1 Build 0.x86_64"},
      {"NAME=Fedora\n", "5.14.21", "Fedora Version 5.14 Build 21.x86_64"},
      {"", "4.19", "Linux Version 4.19 Build 0.x86_64"},
      {"PRETTY_NAME='Ubuntu 22.04'\n", "garbage", "Ubuntu 22.04 Version 0.0 Build 0.x86_64"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DescribeOperatingSystem(c.Release, "Linux", c.Kernel, "x86_64"), c.Expected) << c.Kernel;
  String here = OperatingSystemText();
  EXPECT_NE(here.find(" Version "), String::npos) << here;
}

}  // namespace
