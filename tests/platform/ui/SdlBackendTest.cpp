#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/CursorPictures.h"
#include "platform/ui/SdlBackend.h"
#include "XCursorReadBack.h"

namespace {

struct TSeen {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
};

class SdlBackendTest : public ::testing::Test {
protected:
  void SetUp() override {
    // No display is needed: SDL's dummy driver stands for one.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto backend = std::make_unique<TSdlBackend>("test", TSize{320, 240});
    Sdl = backend.get();
    InstallBackend(std::move(backend));
    Wnd = CreateWindowEx(0, "T", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, 0,
                         [this](HWND h, UINT m, WPARAM w, LPARAM l) {
                           Seen.push_back({m, w, l});
                           return DefWindowProc(h, m, w, l);
                         });
    SetFocus(Wnd);
    Drain();
    Seen.clear();
  }
  void TearDown() override { InstallBackend(nullptr); }
  void Drain() {
    Sdl->PumpEvents();
    MSG m;
    while (PeekMessage(m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(m);
      DispatchMessage(m);
    }
  }
  std::vector<TSeen> Only(UINT Msg) const {
    std::vector<TSeen> r;
    for (auto& s : Seen)
      if (s.Msg == Msg) r.push_back(s);
    return r;
  }
  TSdlBackend* Sdl = nullptr;
  HWND Wnd = 0;
  std::vector<TSeen> Seen;
};

TEST_F(SdlBackendTest, MouseKeysAndTextBecomeMessages) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 30;
  e.button.y = 40;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_F5;
  SDL_PushEvent(&k);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::strcpy(t.text.text, "旅a");
  SDL_PushEvent(&t);
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = -1;
  SDL_PushEvent(&w);
  Drain();
  auto down = Only(WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(LParamToPoint(down[0].LParam), (TPoint{30, 40}));
  EXPECT_EQ(Only(WM_LBUTTONUP).size(), 1u);
  auto keys = Only(WM_KEYDOWN);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].WParam, static_cast<WPARAM>(VK_F5));
  auto chars = Only(WM_CHAR);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].WParam, 0x65C5u);
  EXPECT_EQ(chars[1].WParam, static_cast<WPARAM>('a'));
  auto wheel = Only(WM_MOUSEWHEEL);
  ASSERT_EQ(wheel.size(), 1u);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].WParam), -WHEEL_DELTA);
}

// With the window's input method closed SDL's text input stops, and the keys type their
// own characters (Shift and Caps Lock as on a US keyboard; none with Ctrl); open again, the
// characters come from the text input alone.
TEST_F(SdlBackendTest, AClosedInputMethodLetsTheKeysTypeTheirCharacters) {
  ASSERT_TRUE(SDL_IsTextInputActive());
  SetImeOpenStatus(Wnd, false);
  EXPECT_FALSE(SDL_IsTextInputActive());
  const struct {
    SDL_Keycode Sym;
    Uint16 Mod;
    WPARAM Char;  // 0: none
  } cases[] = {{SDLK_a, KMOD_NONE, 'a'},   {SDLK_a, KMOD_LSHIFT, 'A'}, {SDLK_a, KMOD_CAPS, 'A'},
               {SDLK_1, KMOD_LSHIFT, '!'}, {SDLK_SLASH, KMOD_NONE, '/'}, {SDLK_SPACE, KMOD_NONE, ' '},
               {SDLK_a, KMOD_LCTRL, 0},     {SDLK_F5, KMOD_NONE, 0}};
  for (const auto& c : cases) {
    Seen.clear();
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = c.Sym;
    k.key.keysym.mod = c.Mod;
    SDL_PushEvent(&k);
    Drain();
    auto chars = Only(WM_CHAR);
    if (c.Char == 0) {
      EXPECT_TRUE(chars.empty()) << c.Sym;
    } else {
      ASSERT_EQ(chars.size(), 1u) << c.Sym;
      EXPECT_EQ(chars[0].WParam, c.Char);
    }
  }
  SetImeOpenStatus(Wnd, true);
  EXPECT_TRUE(SDL_IsTextInputActive());
  Seen.clear();
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_a;
  SDL_PushEvent(&k);
  Drain();
  EXPECT_TRUE(Only(WM_CHAR).empty());
}

// A quick click: press and release arrive together while the loop waits. The press that
// woke the wait is still the first.
TEST_F(SdlBackendTest, PressAndReleaseArrivingTogetherWhileWaitingKeepTheirOrder) {
  std::thread hand([] {
    SDL_Delay(50);
    SDL_Event both[2]{};
    for (SDL_Event& e : both) {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = 30;
      e.button.y = 40;
    }
    both[0].type = SDL_MOUSEBUTTONDOWN;
    both[1].type = SDL_MOUSEBUTTONUP;
    SDL_PeepEvents(both, 2, SDL_ADDEVENT, 0, 0);
  });
  Sdl->WaitForInput(2000);
  hand.join();
  Drain();
  std::vector<UINT> buttons;
  for (auto& s : Seen)
    if (s.Msg == WM_LBUTTONDOWN || s.Msg == WM_LBUTTONUP) buttons.push_back(s.Msg);
  EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(SdlBackendTest, ResizingTheWindowResizesTheScreen) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 640;
  e.window.data2 = 480;
  SDL_PushEvent(&e);
  Drain();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  TRect r;
  GetWindowRect(GetDesktopWindow(), r);
  EXPECT_EQ(r, Rect(0, 0, 640, 480));
}

// The program's window shows the screen with the layered windows blended over what lies
// beneath them.
TEST_F(SdlBackendTest, TheWindowShowsLayeredWindowsBlended) {
  auto solid = [](COLORREF Color) {
    return [Color](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m != WM_PAINT) return DefWindowProc(h, m, w, l);
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, ps);
      TRect c;
      GetClientRect(h, c);
      dc->FillRect(c, SolidBrush(Color));
      EndPaint(h, ps);
      return 0;
    };
  };
  CreateWindowEx(0, "T", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, solid(RGB(255, 0, 0)));
  HWND top = CreateWindowEx(WS_EX_LAYERED, "T", "", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, 0, solid(RGB(255, 255, 255)));
  ASSERT_TRUE(SetLayeredWindowAttributes(top, 0, 128, LWA_ALPHA));
  PresentScreen();
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 64 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
  ASSERT_NE(window, nullptr);
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  ASSERT_NE(renderer, nullptr);
  auto shown = [&](int X, int Y) {
    Uint32 pixel = 0;
    SDL_Rect at{X, Y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_RGB888, &pixel, 4), 0) << SDL_GetError();
    return pixel & 0xFFFFFF;
  };
  // Half of white over red: 0xRRGGBB.
  EXPECT_EQ(shown(100, 100), 0xFF8080u);
  EXPECT_EQ(shown(20, 20), 0xFF0000u);
}

TEST_F(SdlBackendTest, ClosingTheProgramWindowAsksTheMainWindowToClose) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  Drain();
  auto sys = Only(WM_SYSCOMMAND);
  ASSERT_EQ(sys.size(), 1u);
  EXPECT_EQ(sys[0].WParam, static_cast<WPARAM>(SC_CLOSE));
  EXPECT_FALSE(IsWindow(Wnd));  // the default procedure closed it
}

// Each of the program's named cursors shows in the real window as its drawn picture, with
// its hot spot, where the system's arrow stood before; the system's shapes stay the system's.
// SDL's dummy driver has no cursors at all, so this runs on an X server: the test
// platform/ui/sdl-cursors-xvfb runs it under xvfb-run; without a display it is skipped.
TEST(SdlCursors, EachNamedCursorOfTheProgramShowsItsPicture) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
  setenv("SDL_VIDEODRIVER", "x11", 1);
  // No GL driver either (one SDL unloads at the end holds memory the leak check then blames).
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  InstallBackend(std::make_unique<TSdlBackend>("cursors", TSize{320, 240}));
  // The pointer over the program's window, where its cursor shows.
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 16 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
  ASSERT_NE(window, nullptr);
  SDL_WarpMouseInWindow(window, 100, 100);
  auto shown = [](TXCursorImage& Image) {
    SDL_PumpEvents();
    return ReadXCursorImage(Image);
  };
  SetCursor(LoadCursorByName("frxHAND"));
  SetCursor(LoadCursor(IDC_ARROW));
  TXCursorImage arrow;
  ASSERT_TRUE(shown(arrow)) << "XFixes reads the shown cursor";
  const char* names[] = {"frxHAND", "frxZOOM", "frxFORMAT", "frxPENCIL", "drag", "CX_DRAGCOPYCURSOR",
                         "CX_REMOVECURSOR", "CX_UPSCROLLCURSOR", "DOWNCUREH", "RIGHTCUREH"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TCursorPicture picture;
    ASSERT_TRUE(DrawNamedCursor(name, picture));
    SetCursor(LoadCursorByName(name));
    TXCursorImage image;
    ASSERT_TRUE(shown(image));
    EXPECT_EQ(image.Width, picture.Width);
    EXPECT_EQ(image.Height, picture.Height);
    EXPECT_EQ(image.HotX, picture.HotSpot.X);
    EXPECT_EQ(image.HotY, picture.HotSpot.Y);
    EXPECT_TRUE(image.Argb == picture.Argb) << "the picture drawn for it";
    EXPECT_FALSE(image.Argb == arrow.Argb) << "not the arrow";
    SetCursor(LoadCursor(IDC_ARROW));
  }
  // A shape of the system's is still the system's.
  SetCursor(LoadCursor(IDC_ARROW));
  TXCursorImage again;
  ASSERT_TRUE(shown(again));
  EXPECT_TRUE(again.Argb == arrow.Argb);
  InstallBackend(nullptr);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

// The program asks for a 1280×800 screen; on a smaller display its window would run off
// the display's edges, so the screen takes the display's free area instead.
TEST(SdlScreen, AScreenLargerThanTheDisplayTakesTheDisplaysFreeArea) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  struct Case {
    TSize Asked, Got;
  } Cases[] = {
      {{usable.w + 256, usable.h + 32}, {usable.w, usable.h}},
      {{usable.w + 256, 240}, {usable.w, 240}},
      {{320, 240}, {320, 240}},
  };
  for (const Case& C : Cases) {
    TSdlBackend Backend("test", C.Asked);
    EXPECT_EQ(Backend.ScreenSize().cx, C.Got.cx) << C.Asked.cx << "x" << C.Asked.cy;
    EXPECT_EQ(Backend.ScreenSize().cy, C.Got.cy) << C.Asked.cx << "x" << C.Asked.cy;
  }
}

TEST(SdlKeys, VirtualKeys) {
  struct {
    int Sdl;
    Word Vk;
  } cases[] = {{SDLK_a, 'A'},       {SDLK_z, 'Z'},          {SDLK_5, '5'},          {SDLK_RETURN, VK_RETURN},
               {SDLK_KP_ENTER, VK_RETURN}, {SDLK_F12, VK_F12}, {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RALT, VK_MENU},
               {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_KP_0, VK_NUMPAD0}, {SDLK_KP_9, VK_NUMPAD9}, {SDLK_VOLUMEUP, 0}};
  for (auto& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.Sdl), c.Vk) << c.Sdl;
}

TEST(SdlKeys, ProgramWithoutDisplaySaysSo) {
  const char* saved = std::getenv("DISPLAY");
  String keep = saved != nullptr ? saved : "";
  unsetenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  String keepWl = wl != nullptr ? wl : "";
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(DisplayAvailable());
  try {
    CreateProgramBackend("x");
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_NE(e.Message().find("display"), String::npos);
  }
  if (!keep.empty()) setenv("DISPLAY", keep.c_str(), 1);
  if (!keepWl.empty()) setenv("WAYLAND_DISPLAY", keepWl.c_str(), 1);
}

}  // namespace
