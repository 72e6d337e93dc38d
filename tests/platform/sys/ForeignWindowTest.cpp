// The calculator's window found and moved to the middle of the desktop area, on an X server
// of the test's own, with a small X program standing in for the calculator; and what the
// operator is told where the desktop does not let it be moved.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/rtl/Exceptions.h"
#include "platform/sys/ForeignWindow.h"
#include "platform/sys/Shell.h"
#include "tests/platform/sys/XServer.h"
// Last: the X headers' macros (None, Bool, Status …) would rename what the others declare.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

class ForeignWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: no X desktop to move a window on.";
    if (!Server.Start(1024, 768)) GTEST_SKIP() << "Xvfb did not start: no X desktop to move a window on.";
    Dpy = XOpenDisplay(nullptr);
    ASSERT_NE(Dpy, nullptr);
    Dir = fs::temp_directory_path() / ("travel-foreign-window-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    // The stand-in answers to a calculator's name: its window class is the name it runs by.
    fs::create_symlink(TINY_CALCULATOR, Dir / "galculator");
    // PATH holds the stand-in's folder alone, so that a calculator the machine has
    // installed is not started in its place; a script standing in names its tools by the
    // full paths found here.
    OldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    Sleeper = FindProgram("sleep");
    ASSERT_FALSE(Sleeper.empty()) << "no sleep on PATH";
    ::setenv("PATH", Dir.string().c_str(), 1);
  }
  void TearDown() override {
    EndClients();
    if (Dpy != nullptr) XCloseDisplay(Dpy);
    if (!Dir.empty()) {
      ::setenv("PATH", OldPath.c_str(), 1);
      fs::remove_all(Dir);
    }
  }

  Window Root() const { return DefaultRootWindow(Dpy); }
  Atom Named(const char* Name) const { return XInternAtom(Dpy, Name, False); }
  void SetRootCardinals(const char* Name, Atom Type, std::vector<long> Values) {
    XChangeProperty(Dpy, Root(), Named(Name), Type, 32, PropModeReplace, reinterpret_cast<unsigned char*>(Values.data()),
                    static_cast<int>(Values.size()));
    XSync(Dpy, False);
  }

  // The top-level windows of the class "galculator".
  std::vector<Window> Calculators() {
    XSync(Dpy, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> out;
    XQueryTree(Dpy, Root(), &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count; ++i) {
      XClassHint hint{};
      if (XGetClassHint(Dpy, children[i], &hint) == 0) continue;
      if (hint.res_name != nullptr && std::string(hint.res_name) == "galculator") out.push_back(children[i]);
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
    if (children != nullptr) XFree(children);
    return out;
  }
  // The calculator's window as it stands: its place and size.
  XWindowAttributes Shape() {
    const std::vector<Window> shown = Calculators();
    XWindowAttributes a{};
    EXPECT_EQ(shown.size(), 1u);
    if (!shown.empty()) XGetWindowAttributes(Dpy, shown[0], &a);
    return a;
  }

  // Starts the stand-in with its arguments; answers its process id.
  int StartClient(const std::vector<String>& Args) {
    int pid = 0;
    EXPECT_TRUE(StartProgram((Dir / "galculator").string(), Args, &pid));
    EXPECT_GT(pid, 0);
    if (pid > 0) Clients.push_back(pid);
    return pid;
  }
  // The stand-ins end and their windows are gone.
  void EndClients() {
    for (int pid : Clients) ::kill(pid, SIGTERM);
    Clients.clear();
    for (int i = 0; i < 200 && Dpy != nullptr && !Calculators().empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Starts the X server again with the machine's PATH, where Xvfb is found.
  bool RestartServer() {
    ::setenv("PATH", OldPath.c_str(), 1);
    const bool started = Server.Start(1024, 768);
    ::setenv("PATH", Dir.string().c_str(), 1);
    return started;
  }

  TXServer Server;
  Display* Dpy = nullptr;
  fs::path Dir;
  String OldPath;
  String Sleeper;
  std::vector<int> Clients;
};

// The frame goes to ((right edge − width) / 2, (bottom edge − height) / 2) of the work area,
// fractions cut off towards zero, whether the window names its process or only its class.
TEST_F(ForeignWindowTest, TheWindowGoesToTheMiddleOfTheDesktopArea) {
  struct {
    const char* Name;
    std::vector<String> Args;
    std::vector<long> WorkArea;  // x, y, width, height; none: the whole screen
    int Left, Top;
  } cases[] = {
      {"by its process, whole screen", {}, {}, (1024 - 213) / 2, (768 - 317) / 2},
      {"by its class", {"--no-pid"}, {}, 405, 225},
      // Panels leave the area from (100, 50) to (900, 650): its right and bottom edges count.
      {"in the work area", {}, {100, 50, 800, 600}, 343, 166},
      {"larger than the screen", {"--size", "1101x901"}, {}, -38, -66},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    XDeleteProperty(Dpy, Root(), Named("_NET_WORKAREA"));
    XSync(Dpy, False);
    if (!c.WorkArea.empty()) SetRootCardinals("_NET_WORKAREA", XA_CARDINAL, c.WorkArea);
    const int pid = StartClient(c.Args);
    EXPECT_EQ(CentreProgramWindow(pid, "galculator", 5000), coCentred);
    const XWindowAttributes shape = Shape();
    EXPECT_EQ(shape.x, c.Left);
    EXPECT_EQ(shape.y, c.Top);
    EXPECT_EQ(shape.width, c.Args.size() == 2 ? 1101 : 213) << "the size stays";
    EndClients();
  }
}

// A window of another program with the same class (the desktop's own calculator) is left
// alone while the started program's window is still to come.
TEST_F(ForeignWindowTest, TheStartedProgramsOwnWindowIsTheOneMoved) {
  const int first = StartClient({});
  ASSERT_EQ(CentreProgramWindow(first, "galculator", 5000), coCentred);
  std::vector<Window> before = Calculators();
  ASSERT_EQ(before.size(), 1u);
  XMoveWindow(Dpy, before[0], 7, 9);
  XSync(Dpy, False);
  const int second = StartClient({"--size", "301x201"});
  EXPECT_EQ(CentreProgramWindow(second, "galculator", 5000), coCentred);
  XWindowAttributes a{};
  XGetWindowAttributes(Dpy, before[0], &a);
  EXPECT_EQ(a.x, 7);
  EXPECT_EQ(a.y, 9);
  for (Window w : Calculators()) {
    if (w == before[0]) continue;
    XGetWindowAttributes(Dpy, w, &a);
    EXPECT_EQ(a.x, (1024 - 301) / 2);
    EXPECT_EQ(a.y, (768 - 201) / 2);
  }
}

// Where the desktop does not let the window be moved, the answer says why: no X display, no
// window within the time given, a window manager that leaves it where it is.
TEST_F(ForeignWindowTest, ADesktopThatRefusesIsTold) {
  // No window comes from a process that opens none.
  EXPECT_EQ(CentreProgramWindow(::getpid(), "galculator", 300), coNotFound);

  // A window manager that offers the move request and does not carry it out.
  SetRootCardinals("_NET_SUPPORTED", XA_ATOM, {static_cast<long>(Named("_NET_MOVERESIZE_WINDOW"))});
  const int pid = StartClient({});
  EXPECT_EQ(CentreProgramWindow(pid, "galculator", 5000), coRefused);
  EXPECT_EQ(Shape().x, 0);
  XDeleteProperty(Dpy, Root(), Named("_NET_SUPPORTED"));
  XSync(Dpy, False);

  const String display = std::getenv("DISPLAY");
  ::unsetenv("DISPLAY");
  EXPECT_EQ(CentreProgramWindow(pid, "galculator", 300), coNoDesktop);
  ::setenv("DISPLAY", display.c_str(), 1);
}

// The Tools menu's command: the calculator starts and opens in the middle; where it cannot
// be moved the operator reads why, and the calculator runs all the same.
TEST_F(ForeignWindowTest, TheCalculatorOpensInTheMiddleOrTheOperatorIsToldWhyNot) {
  EXPECT_NO_THROW(StartCalculator());
  XWindowAttributes shape = Shape();
  EXPECT_EQ(shape.x, 405);
  EXPECT_EQ(shape.y, 225);
  // StartCalculator gives no process id: the stand-in goes with its X server.
  XCloseDisplay(Dpy);
  Dpy = nullptr;
  Server.Stop();

  auto notice = [](int PatienceMs) {
    try {
      StartCalculator(PatienceMs);
    } catch (const Exception& e) {
      return e.Message();
    }
    return String("(no notice)");
  };
  // No X display: the desktop (Wayland, say) does not let a program move another's window.
  ::unsetenv("DISPLAY");
  EXPECT_EQ(notice(300),
            "计算器已经启动, 但不能把它的窗口移到屏幕中央: 本程序没有运行在 X 桌面上 (例如 Wayland 桌面), "
            "这样的桌面不允许一个程序移动另一个程序的窗口.");
  // An X display on which the calculator's window never shows (a calculator drawn on the
  // Wayland desktop beside it): told once the time is up.
  ASSERT_TRUE(RestartServer());
  Dpy = XOpenDisplay(nullptr);
  ASSERT_NE(Dpy, nullptr);
  std::ofstream(Dir / "galculator.tmp") << "#!/bin/sh\nexec " << Sleeper << " 3\n";
  fs::permissions(Dir / "galculator.tmp", fs::perms::owner_all);
  fs::remove(Dir / "galculator");
  fs::rename(Dir / "galculator.tmp", Dir / "galculator");
  EXPECT_EQ(notice(1500), "计算器已经启动, 但 2 秒内没有在桌面上找到它的窗口, 它留在桌面安排的位置 (Wayland "
                          "桌面上的程序窗口不能由其他程序移动).");
}

}  // namespace
