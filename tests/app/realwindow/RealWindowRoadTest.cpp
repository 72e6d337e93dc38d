// The program in a real window: the SDL backend on an X server of the test's own (Xvfb),
// driven by the X server's own mouse and keyboard events sent by xdotool, as a person at
// the screen drives it. The program runs in this process exactly as main starts it, so the
// test reads the program's own state (the active window, the grid's rows) to know where to
// click and what came of it, and reads the X server's screen to see what the operator sees.
//
// Where Xvfb or xdotool is not installed, or the X server does not start, the test is
// skipped and says why.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "app/data/Configer.h"
#include "app/data/Database.h"
#include "app/lists/ListsUnit.h"
#include "app/lists/zrDBGrids.h"
#include "app/shell/MainForm.h"
#include "app/shell/NavList.h"
#include "app/shell/Program.h"
#include "app/shell/zrProj.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SdlBackend.h"
#include "platform/ui/StdCtrls.h"
#include "suite/grid/cxGridDBTableView.h"
#include "tests/app/CommandOutput.h"
#include "tests/app/GridColumns.h"
#include "tests/app/ProgramFolder.h"
#include "tests/platform/sys/XServer.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The X server's screen as Xvfb keeps it in its frame-buffer file (an XWD image: a header
// of big-endian 32-bit fields, the colour map, then the pixels in the server's order).
struct TScreenShot {
  int Width = 0, Height = 0;
  std::vector<unsigned> Pixels;  // 0xRRGGBB

  bool Read(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 100) return false;
    auto field = [&](int i) {
      const unsigned char* p = &data[size_t(i) * 4];
      return unsigned(p[0]) << 24 | unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3];
    };
    const unsigned headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7),
                   bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
    const size_t start = size_t(headerSize) + size_t(colours) * 12;
    if (bitsPerPixel != 32 || width == 0 || height == 0 || data.size() < start + size_t(bytesPerLine) * height)
      return false;
    Width = int(width);
    Height = int(height);
    Pixels.resize(size_t(width) * height);
    for (unsigned y = 0; y < height; ++y)
      for (unsigned x = 0; x < width; ++x) {
        const unsigned char* p = &data[start + size_t(y) * bytesPerLine + size_t(x) * 4];
        Pixels[size_t(y) * width + x] = byteOrder == 0 ? unsigned(p[2]) << 16 | unsigned(p[1]) << 8 | p[0]
                                                       : unsigned(p[1]) << 16 | unsigned(p[2]) << 8 | p[3];
      }
    return true;
  }
  // The share of the pixels of R that are not (nearly) black, and how many colours R has.
  double LitShare(const TRect& R) const {
    long lit = 0, all = 0;
    for (int y = std::max(0, R.Top); y < std::min(Height, R.Bottom); ++y)
      for (int x = std::max(0, R.Left); x < std::min(Width, R.Right); ++x, ++all) {
        unsigned p = Pixels[size_t(y) * size_t(Width) + size_t(x)];
        lit += ((p >> 16) & 0xFF) > 24 || ((p >> 8) & 0xFF) > 24 || (p & 0xFF) > 24;
      }
    return all == 0 ? 0 : double(lit) / double(all);
  }
  size_t Colours(const TRect& R) const {
    std::vector<unsigned> seen;
    for (int y = std::max(0, R.Top); y < std::min(Height, R.Bottom); y += 3)
      for (int x = std::max(0, R.Left); x < std::min(Width, R.Right); x += 3) {
        unsigned p = Pixels[size_t(y) * size_t(Width) + size_t(x)];
        if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
        if (seen.size() > 64) return seen.size();
      }
    return seen.size();
  }
};

// Runs a program with its arguments and waits for it; its exit code (-1: not started).
int RunCommand(const std::vector<String>& Args) {
  std::vector<char*> argv;
  for (const String& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

String Plain(const String& Caption) {
  String s = Caption;
  size_t open = s.find("(&");
  if (open != String::npos && s.size() >= open + 4 && s.back() == ')') s.erase(open);
  return Trim(StripHotkey(s));
}

// The first showing control under Root whose caption (accelerators and blanks aside) is Text.
TControl* FindShowing(TWinControl* Root, const String& Text) {
  for (int i = 0; Root != nullptr && i < Root->ControlCount(); ++i) {
    TControl* c = Root->Controls(i);
    auto* w = dynamic_cast<TWinControl*>(c);
    if (!c->Visible() || (w != nullptr && !w->Showing())) continue;
    if (Plain(c->Caption()) == Text) return c;
    if (TControl* inner = w != nullptr ? FindShowing(w, Text) : nullptr) return inner;
  }
  return nullptr;
}

class RealWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: the real-window road cannot run.";
    if (FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed: the real-window road cannot run.";
    Folder = fs::path(::testing::TempDir()) / ("travel-realwindow-" + std::to_string(::getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder / "screen");
    if (!StartServer()) GTEST_SKIP() << "Xvfb did not start: the real-window road cannot run.";
    LayOutProgramFolder(Folder);
  }
  void TearDown() override {
    SetProgramFileName("");
    Server.Stop();
    if (!HasFailure()) fs::remove_all(Folder);
  }

  // An X server of our own on a free display, its screen kept in a file.
  bool StartServer() {
    if (!Server.Start(1024, 768, (Folder / "screen").string())) return false;
#if defined(__SANITIZE_ADDRESS__)
#define TRAVEL_SOFTWARE_RENDERER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRAVEL_SOFTWARE_RENDERER 1
#endif
#endif
#ifdef TRAVEL_SOFTWARE_RENDERER
    // The GL driver that SDL loads for its renderer and window surface is unloaded at the
    // end while its own memory is still held by it, so the leak check can no longer tell
    // that memory from ours; under the sanitizers the window draws through SDL's software
    // renderer and surface, which load no driver.
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
#endif
    return true;
  }

  TScreenShot XScreen() const {
    TScreenShot shot;
    EXPECT_TRUE(shot.Read(Folder / "screen" / "Xvfb_screen0"));
    return shot;
  }

  // The X server's screen as a PNG beside the test, to look at (TRAVEL_SHOW set).
  void SaveScreen(const String& Name) const {
    TScreenShot shot = XScreen();
    TPixelDC dc(std::max(shot.Width, 1), std::max(shot.Height, 1));
    for (int y = 0; y < shot.Height; ++y)
      for (int x = 0; x < shot.Width; ++x) {
        unsigned p = shot.Pixels[size_t(y) * size_t(shot.Width) + size_t(x)];
        dc.SetPixel(x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
      }
    dc.SaveToPNG(Name);
  }

  // xdotool on our X server.
  void Xdo(std::vector<String> Args) {
    Args.insert(Args.begin(), "xdotool");
    EXPECT_EQ(RunCommand(Args), 0) << Args[1];
  }
  // The program's window on the X server: where its screen's origin is.
  void FindWindow() {
    const String ids =
        Trim(CommandOutput("timeout 10 xdotool search --sync --pid " + std::to_string(::getpid()) + " 2>/dev/null"));
    Window = ids.substr(0, ids.find('\n'));
    const String shape = CommandOutput("xdotool getwindowgeometry --shell " + Window);
    for (const char* key : {"X=", "Y="}) {
      size_t at = shape.find(key);
      int v = at == String::npos ? 0 : std::atoi(shape.c_str() + at + 2);
      (key[0] == 'X' ? Origin.X : Origin.Y) = v;
    }
    Xdo({"windowfocus", Window});
    if (std::getenv("TRAVEL_SHOW") != nullptr)
      std::printf("window %s at %d,%d\n", Window.c_str(), int(Origin.X), int(Origin.Y));
  }
  // A click of the X server's mouse on a point of the program's screen.
  void ClickScreen(TPoint P) {
    Xdo({"mousemove", std::to_string(Origin.X + P.X), std::to_string(Origin.Y + P.Y)});
    Xdo({"click", "1"});
  }
  void ClickControl(TControl* C) {
    ASSERT_NE(C, nullptr);
    ClickScreen(C->ClientToScreen({C->Width() / 2, C->Height() / 2}));
  }
  void ClickMenuItem(const TMenuItem* Item) {
    ASSERT_NE(Item, nullptr);
    TRect r;
    ASSERT_TRUE(GetMenuItemRect(Item, r)) << Item->Caption();
    ClickScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  void ClickNavRow(const String& Caption) {
    TzrListboxNav* nav = Main()->ListBox1;
    const int row = nav->Items()->IndexOf(Caption);
    ASSERT_GE(row, 0) << Caption;
    TRect r = nav->ItemRect(row);
    ClickScreen(nav->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
  }

  static TmainFrm* Main() { return dynamic_cast<TmainFrm*>(Application->MainForm()); }
  // Whether the popup of a menu-bar item shows (its first item has a place on the screen).
  static bool PopupShows(const String& BarItem) {
    TMenuItem* item = Main()->Menu()->Items()->Find(BarItem);  // the caption with its "(&F)"
    TRect r;
    return item != nullptr && item->Count() > 0 && GetMenuItemRect(item->Items(0), r);
  }
  static TCustomForm* ActiveChild() { return Main() != nullptr ? Main()->ActiveMDIChild() : nullptr; }
  static bool IsModal(TCustomForm* F) { return F != nullptr && F->FormState().Contains(fsModal); }
  static bool ActiveIs(const char* ClassName) {
    TCustomForm* f = Screen->ActiveCustomForm();
    return f != nullptr && f->ClassName() == ClassName;
  }
  static bool ChildIs(const char* ClassName) { return ActiveChild() != nullptr && ActiveChild()->ClassName() == ClassName; }
  // The texts of the route list's name column, as its grid shows them.
  static std::vector<String> ShownRouteNames(TCustomForm* List) {
    std::vector<String> names;
    TzrGridcx* grid = nullptr;
    std::function<void(TWinControl*)> find = [&](TWinControl* Root) {
      for (int i = 0; grid == nullptr && i < Root->ControlCount(); ++i) {
        if ((grid = dynamic_cast<TzrGridcx*>(Root->Controls(i))) != nullptr) return;
        if (auto* w = dynamic_cast<TWinControl*>(Root->Controls(i))) find(w);
      }
    };
    find(List);
    if (grid == nullptr) return names;
    TcxGridDBTableView* view = grid->View();
    TcxGridDBColumn* column = ColumnOfField(view, "MingCheng");
    if (column == nullptr) return names;
    for (int r = 0; r < grid->RowCount(); ++r) names.push_back(view->ViewData()->Records(r)->DisplayTexts(column->Index()));
    return names;
  }

  // One step of the road: when Ready holds, Act sends the X server what the operator does.
  struct TStep {
    String What;
    std::function<bool()> Ready;
    std::function<void()> Act;
  };
  // Runs the program as main does, with the SDL backend, while a timer takes the steps in
  // order; answers the program's exit code.
  int RunRoad(std::vector<TStep> Steps) {
    InstallBackend(CreateProgramBackend(ProductTitle));
    // The road before this one ended the program; this one starts it anew.
    Application->ResetTerminated();
    InitializeProgramUnits();
    int code = -1;
    {
      TWindowedDialogService dialogs;
      size_t next = 0;
      bool busy = false;
      auto since = std::chrono::steady_clock::now();
      const std::uintptr_t timer = SetTimer(0, 0, 100, [&](HWND, UINT, std::uintptr_t, DWORD) {
        if (busy || next >= Steps.size()) return;
        busy = true;
        if (Steps[next].Ready()) {
          if (std::getenv("TRAVEL_SHOW") != nullptr) SaveScreen("step-" + std::to_string(next) + ".png");
          Steps[next].Act();
          ++next;
          since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(20)) {
          ADD_FAILURE() << "the program did not come to this point: " << Steps[next].What;
          SaveScreen((Folder / "stuck.png").string());
          next = Steps.size();
          // Out of every window, as the program ends on a failure.
          for (int i = ::Screen->CustomFormCount() - 1; i >= 0; --i)
            if (IsModal(::Screen->CustomForms(i))) ::Screen->CustomForms(i)->SetModalResult(mrCancel);
          Application->Terminate();
        }
        busy = false;
      });
      code = RunProgram();
      KillTimer(0, timer);
      EXPECT_EQ(next, Steps.size()) << "steps taken";
    }
    FinalizeProgramUnits();
    InstallBackend(nullptr);
    return code;
  }

  fs::path Folder;
  TXServer Server;
  String Window;
  TPoint Origin{0, 0};
};

// Start, log in, open the route list, add a route, see it in the list, and leave: the real
// window shows the program (not a black window), and the route is in the list's grid. On
// the way, a click on the navigation list right after Esc closed the 文件 menu opens what
// it points at (before, the menu swallowed that click).
TEST_F(RealWindowTest, AnOperatorAddsARouteInTheRealWindow) {
  // Typed through the X server's keyboard: Latin letters and digits (Chinese comes through
  // an input method, which this X server has none of).
  const String route = "Xvfb Route 36";
  TRect mainRect;
  double litAfterLogin = 0, litAtEnd = 0;
  size_t coloursAtEnd = 0;
  std::vector<String> shownAfterSave;
  std::vector<TStep> steps = {
      {"the login dialog shows", [] { return ActiveIs("TLoginFrm"); },
       [&] {
         FindWindow();
         ClickControl(FindShowing(Screen->ActiveCustomForm(), "确定"));  // "sa", no password
       }},
      {"the main window shows after the login",
       [] { return Main() != nullptr && Main()->Visible() && ActiveChild() != nullptr; },
       [&] {
         mainRect = Main()->BoundsRect();
         OffsetRect(mainRect, Origin.X, Origin.Y);
         litAfterLogin = XScreen().LitShare(mainRect);
         ClickNavRow("旅游线路");
       }},
      {"the route list is the active window", [] { return ChildIs("TXianluListFrm"); },
       [&] { ClickControl(FindShowing(ActiveChild(), "新建")); }},
      {"the route editor is the active window", [] { return ChildIs("TXianluEditFrm"); },
       [&] {
         ClickControl(dynamic_cast<TControl*>(ActiveChild()->FindComponent("Edit1")));
         Xdo({"type", "--delay", "40", route});
       }},
      {"the name is typed",
       [&] {
         auto* edit = dynamic_cast<TCustomEdit*>(ActiveChild()->FindComponent("Edit1"));
         return edit != nullptr && edit->Text() == route;
       },
       [&] { ClickControl(FindShowing(ActiveChild(), "保存")); }},
      {"the saved notice shows", [] { return IsModal(Screen->ActiveCustomForm()); },
       [&] { ClickControl(FindShowing(Screen->ActiveCustomForm(), "确定")); }},
      {"the editor is back after the notice", [] { return ChildIs("TXianluEditFrm") && !IsModal(Screen->ActiveCustomForm()); },
       [&] {
         // 文件, Esc, then the route list's row in the navigation list.
         ClickMenuItem(Main()->Menu()->Items()->Find("文件(&F)"));
       }},
      {"the 文件 menu is open", [] { return MenuIsOpen() && PopupShows("文件(&F)"); }, [&] { Xdo({"key", "Escape"}); }},
      {"Esc closed the menu's popup and left the bar hot", [] { return MenuIsOpen() && !PopupShows("文件(&F)"); },
       [&] { ClickNavRow("旅游线路"); }},
      {"one click on 旅游线路 brings the route list to the front", [] { return ChildIs("TXianluListFrm"); },
       [&] {
         shownAfterSave = ShownRouteNames(ActiveChild());
         TScreenShot shot = XScreen();
         litAtEnd = shot.LitShare(mainRect);
         coloursAtEnd = shot.Colours(mainRect);
         ClickMenuItem(Main()->Menu()->Items()->Find("文件(&F)"));
       }},
      {"the 文件 menu is open again", [] { return MenuIsOpen() && PopupShows("文件(&F)"); },
       [&] { ClickMenuItem(Main()->Menu()->Items()->Find("文件(&F)")->Find("退出系统")); }},
  };
  EXPECT_EQ(RunRoad(std::move(steps)), 0);
  EXPECT_GT(litAfterLogin, 0.5) << "the main window is black";
  EXPECT_GT(litAtEnd, 0.5) << "the main window is black";
  EXPECT_GT(coloursAtEnd, 8u) << "the main window shows one flat colour";
  EXPECT_NE(std::find(shownAfterSave.begin(), shownAfterSave.end(), route), shownAfterSave.end())
      << "the route list's grid does not show the new route";
}

// A route with a long Latin name, saved in its editor: the editor's row in the navigation
// list names it whole, broken where its lines are full, in the real fonts (the row used to
// cut such a word: two records that differ at its end looked the same). Then 打印 opens the
// report chooser, and the keyboard's Esc closes it.
TEST_F(RealWindowTest, ALongRowShowsWholeAndEscClosesThePrintChooser) {
  const String route = "XvfbRoute20261220ABCDEFGHIJKLMN";
  std::vector<String> lines;
  int room = 0, widest = 0;
  String caption;
  std::vector<double> inkPerLine;
  auto editorRow = [&]() -> int {
    TzrListboxNav* nav = Main()->ListBox1;
    for (int i = 0; i < nav->Items()->Count(); ++i)
      if (nav->Items()->Strings(i).find(route) != String::npos) return i;
    return -1;
  };
  std::vector<TStep> steps = {
      {"the login dialog shows", [] { return ActiveIs("TLoginFrm"); },
       [&] {
         FindWindow();
         ClickControl(FindShowing(Screen->ActiveCustomForm(), "确定"));
       }},
      {"the main window shows after the login",
       [] { return Main() != nullptr && Main()->Visible() && ActiveChild() != nullptr; },
       [&] { ClickNavRow("旅游线路"); }},
      {"the route list is the active window", [] { return ChildIs("TXianluListFrm"); },
       [&] { ClickControl(FindShowing(ActiveChild(), "新建")); }},
      {"the route editor is the active window", [] { return ChildIs("TXianluEditFrm"); },
       [&] {
         ClickControl(dynamic_cast<TControl*>(ActiveChild()->FindComponent("Edit1")));
         Xdo({"type", "--delay", "30", route});
       }},
      {"the name is typed",
       [&] {
         auto* edit = dynamic_cast<TCustomEdit*>(ActiveChild()->FindComponent("Edit1"));
         return edit != nullptr && edit->Text() == route;
       },
       [&] { ClickControl(FindShowing(ActiveChild(), "保存")); }},
      {"the saved notice shows", [] { return IsModal(Screen->ActiveCustomForm()); },
       [&] { ClickControl(FindShowing(Screen->ActiveCustomForm(), "确定")); }},
      {"the editor's row names the route",
       [&] { return !IsModal(Screen->ActiveCustomForm()) && editorRow() >= 0; },
       [&] {
         TzrListboxNav* nav = Main()->ListBox1;
         const int row = editorRow();
         caption = nav->Items()->Strings(row);
         const TRect rowRect = nav->ItemRect(row);
         const TRect text = nav->CaptionRect(row, rowRect);
         room = text.Width();
         lines = nav->CaptionLines(row, room);
         for (const String& l : lines)
           widest = std::max(widest, CalcTextRect(nav->Font(), l, Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX).Width());
       }},
      // What the X server shows: ink in each line's band of the row, once the program's
      // frame has reached it (a busy machine presents it a little later).
      {"every line of the row shows on the screen",
       [&] {
         TzrListboxNav* nav = Main()->ListBox1;
         const int row = editorRow();
         if (row < 0) return false;
         const TRect text = nav->CaptionRect(row, nav->ItemRect(row));
         const TScreenShot shot = XScreen();
         const int line = lines.empty() ? 0 : text.Height() / int(lines.size());
         inkPerLine.clear();
         for (size_t i = 0; i < lines.size(); ++i) {
           TPoint a = nav->ClientToScreen({text.Left, text.Top + int(i) * line});
           TPoint b = nav->ClientToScreen({text.Right, text.Top + int(i + 1) * line});
           const TRect band = Rect(Origin.X + a.X, Origin.Y + a.Y, Origin.X + b.X, Origin.Y + b.Y);
           inkPerLine.push_back(shot.Colours(band) > 2 ? 1.0 : 0.0);
         }
         return std::all_of(inkPerLine.begin(), inkPerLine.end(), [](double ink) { return ink > 0; });
       },
       [&] {
         if (std::getenv("TRAVEL_SHOW") != nullptr) SaveScreen("long-row.png");
         ClickControl(FindShowing(ActiveChild(), "打印"));
       }},
      {"the report chooser shows", [] { return ActiveIs("TReporterFrm") && IsModal(Screen->ActiveCustomForm()); },
       [&] { Xdo({"key", "Escape"}); }},
      {"Esc closed the chooser", [] { return !IsModal(Screen->ActiveCustomForm()) && ChildIs("TXianluEditFrm"); },
       [&] { ClickMenuItem(Main()->Menu()->Items()->Find("文件(&F)")); }},
      {"the 文件 menu is open", [] { return MenuIsOpen() && PopupShows("文件(&F)"); },
       [&] { ClickMenuItem(Main()->Menu()->Items()->Find("文件(&F)")->Find("退出系统")); }},
  };
  EXPECT_EQ(RunRoad(std::move(steps)), 0);
  String joined;
  for (const String& l : lines) joined += l;
  EXPECT_EQ(joined, caption) << "characters of the row are lost";
  EXPECT_GE(lines.size(), 2u) << "the caption is longer than the row";
  EXPECT_LE(widest, room) << "a line of the row is wider than the row and is cut";
  for (size_t i = 0; i < inkPerLine.size(); ++i) EXPECT_GT(inkPerLine[i], 0) << "line " << i << " is not drawn";
}

}  // namespace
