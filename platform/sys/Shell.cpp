#include "platform/sys/Shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/sys/ForeignWindow.h"

extern char** environ;

namespace {

String& Opener() {
  static String value = "xdg-open";
  return value;
}

bool IsExecutableFile(const String& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(Path.c_str(), X_OK) == 0;
}

// The value of KEY= in an os-release text, its quotes removed.
String ReleaseValue(const String& Text, const String& Key) {
  std::istringstream in(Text);
  String line;
  while (std::getline(in, line)) {
    if (line.compare(0, Key.size() + 1, Key + "=") != 0) continue;
    String v = line.substr(Key.size() + 1);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return v;
  }
  return String();
}

String FirstInstalled(std::initializer_list<const char*> Names) {
  for (const char* n : Names) {
    String path = FindProgram(n);
    if (!path.empty()) return path;
  }
  return String();
}

}  // namespace

bool StartProgram(const String& Program, const std::vector<String>& Args, int* ProcessId) {
  if (Program.empty()) return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(Program.c_str()));
  for (const auto& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The started program's process id comes back through a pipe from the child between.
  int ids[2] = {-1, -1};
  if (ProcessId != nullptr && ::pipe2(ids, O_CLOEXEC) != 0) return false;
  // A double fork leaves the program to init, so that no zombie waits for us and the
  // program outlives this one (a restart).
  pid_t child = ::fork();
  if (child < 0) {
    if (ProcessId != nullptr) {
      ::close(ids[0]);
      ::close(ids[1]);
    }
    return false;
  }
  if (child == 0) {
    ::setsid();
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, Program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc == 0 && ids[1] >= 0) (void)!::write(ids[1], &pid, sizeof pid);
    ::_exit(rc == 0 ? 0 : 127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const bool started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (ProcessId != nullptr) {
    ::close(ids[1]);
    pid_t pid = 0;
    *ProcessId = started && ::read(ids[0], &pid, sizeof pid) == static_cast<ssize_t>(sizeof pid) ? pid : 0;
    ::close(ids[0]);
  }
  return started;
}

namespace {

// The opener hands the target to the program chosen for it and ends at once, or fails at
// once when there is none (xdg-open exits with 3 or 4); in its fallback mode it runs the
// program itself and lasts as long. So it is given a moment: a failure within it counts
// as nothing opened, an opener still running then as opened.
bool StartOpener(const String& Opener, const String& Target) {
  constexpr int kPatienceMs = 1500, kStepMs = 10;
  char* argv[] = {const_cast<char*>(Opener.c_str()), const_cast<char*>(Target.c_str()), nullptr};
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::setsid();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, Opener.c_str(), nullptr, nullptr, argv, environ) != 0) ::_exit(127);
    for (int waited = 0; waited < kPatienceMs; waited += kStepMs) {
      int status = 0;
      pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) ::_exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1);
      if (done < 0 && errno != EINTR) ::_exit(1);
      ::usleep(kStepMs * 1000);
    }
    ::_exit(0);  // still at work: left to init, as StartProgram leaves its programs
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool ShellOpen(const String& Target, const String& Parameters) {
  if (Target.empty()) return false;
  String program = Target.find('/') == String::npos ? FindProgram(Target) : Target;
  if (!program.empty() && IsExecutableFile(program)) {
    std::vector<String> args;
    std::istringstream in(Parameters);
    String a;
    while (in >> a) args.push_back(a);
    return StartProgram(program, args);
  }
  return StartOpener(Opener(), Target);
}

void SetDesktopOpener(const String& Command) { Opener() = Command.empty() ? String("xdg-open") : Command; }

String FindProgram(const String& Name) {
  if (Name.empty()) return String();
  if (Name.find('/') != String::npos) return IsExecutableFile(Name) ? Name : String();
  const char* path = std::getenv("PATH");
  std::istringstream in(path ? path : "/usr/local/bin:/usr/bin:/bin");
  String dir;
  while (std::getline(in, dir, ':')) {
    if (dir.empty()) continue;
    String candidate = dir + "/" + Name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return String();
}

String FindTextEditor() {
  return FirstInstalled({"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma", "xed", "featherpad",
                         "leafpad", "geany"});
}

String FindCalculator() {
  return FirstInstalled({"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"});
}

String FindWebBrowser() {
  if (const char* listed = std::getenv("BROWSER"); listed != nullptr) {
    std::istringstream in(listed);
    String entry;
    while (std::getline(in, entry, ':')) {
      String program = FindProgram(entry.substr(0, entry.find(' ')));
      if (!program.empty()) return program;
    }
  }
  return FirstInstalled({"x-www-browser", "firefox", "firefox-esr", "chromium", "chromium-browser", "google-chrome",
                         "google-chrome-stable", "microsoft-edge", "epiphany-browser", "epiphany", "konqueror",
                         "falkon", "midori", "qutebrowser", "vivaldi", "opera", "brave-browser", "dillo"});
}

void StartTextEditor() {
  String editor = FindTextEditor();
  if (editor.empty())
    throw Exception("没有找到文本编辑器,请先安装一个(例如 gedit 或 mousepad).");
  if (!StartProgram(editor)) throw Exception(Format("无法启动 %s.", {editor}));
}

// The calculator opens in the middle of the desktop area; where the desktop does not let
// another program's window be moved, the operator is told so (the calculator runs all the
// same).
void StartCalculator(int PatienceMs) {
  String calc = FindCalculator();
  if (calc.empty())
    throw Exception("没有找到计算器,请先安装一个(例如 gnome-calculator 或 galculator).");
  int pid = 0;
  if (!StartProgram(calc, {}, &pid)) throw Exception(Format("无法启动 %s.", {calc}));
  const String name = calc.substr(calc.rfind('/') + 1);
  switch (CentreProgramWindow(pid, name, PatienceMs)) {
    case coCentred: return;
    case coNoDesktop:
      throw Exception("计算器已经启动, 但不能把它的窗口移到屏幕中央: 本程序没有运行在 X 桌面上 (例如 Wayland 桌面), "
                      "这样的桌面不允许一个程序移动另一个程序的窗口.");
    case coNotFound:
      throw Exception(Format("计算器已经启动, 但 %d 秒内没有在桌面上找到它的窗口, 它留在桌面安排的位置 (Wayland "
                             "桌面上的程序窗口不能由其他程序移动).",
                             {(PatienceMs + 999) / 1000}));
    case coRefused:
      throw Exception("计算器已经启动, 但桌面的窗口管理器不允许移动它的窗口, 它留在桌面安排的位置.");
  }
}

void RestartProgram(const String& ProgramFile) {
  if (!StartProgram(ProgramFile)) throw Exception(Format("无法重新启动程序 %s.", {ProgramFile}));
}

String DescribeOperatingSystem(const String& OsRelease, const String& SysName, const String& Release,
                               const String& Machine) {
  String name = ReleaseValue(OsRelease, "PRETTY_NAME");
  if (name.empty()) name = ReleaseValue(OsRelease, "NAME");
  if (name.empty()) name = SysName;
  int numbers[3] = {0, 0, 0};
  std::size_t p = 0;
  for (int i = 0; i < 3 && p < Release.size(); ++i) {
    std::size_t e = p;
    while (e < Release.size() && Release[e] >= '0' && Release[e] <= '9') ++e;
    numbers[i] = StrToIntDef(Release.substr(p, e - p), 0);
    if (e >= Release.size() || Release[e] != '.') break;
    p = e + 1;
  }
  return Format("%s Version %d.%d Build %d.%s", {name, numbers[0], numbers[1], numbers[2], Machine});
}

String OperatingSystemText() {
  struct utsname u {};
  if (::uname(&u) != 0) return "Unknown";
  String release;
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(file);
    if (!in) continue;
    std::ostringstream ss;
    ss << in.rdbuf();
    release = ss.str();
    break;
  }
  return DescribeOperatingSystem(release, u.sysname, u.release, u.machine);
}
