#include "platform/ui/SdlBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/gfx/PixelDC.h"
#include "platform/ui/CursorPictures.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

struct TSdlBackend::TImpl {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  TSize TextureSize;
  std::map<HCURSOR, SDL_Cursor*> Cursors;
  // The sound device of the beep, opened at the first one (0: none; tried once).
  SDL_AudioDeviceID Audio = 0;
  bool AudioTried = false;
  // The input method composes the typed text; closed, the keys type their own characters.
  bool TextInputOpen = true;
};

namespace {

// The character a key types with the input method closed (a US keyboard's), 0 for none.
char32_t KeyCharacter(const SDL_Keysym& Key) {
  if ((Key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return 0;
  const SDL_Keycode k = Key.sym;
  if (k < 0x20 || k > 0x7E) return 0;
  const bool shift = (Key.mod & KMOD_SHIFT) != 0;
  if (k >= 'a' && k <= 'z') return static_cast<char32_t>(shift != ((Key.mod & KMOD_CAPS) != 0) ? k - 32 : k);
  if (!shift) return static_cast<char32_t>(k);
  static const char kPlain[] = "1234567890-=[]\\;',./`";
  static const char kShifted[] = "!@#$%^&*()_+{}|:\"<>?~";
  for (int i = 0; kPlain[i] != 0; ++i)
    if (kPlain[i] == static_cast<char>(k)) return static_cast<char32_t>(kShifted[i]);
  return static_cast<char32_t>(k);
}

SDL_SystemCursor SystemCursorFor(const String& Name) {
  if (Name == "ibeam") return SDL_SYSTEM_CURSOR_IBEAM;
  if (Name == "wait" || Name == "sqlwait") return SDL_SYSTEM_CURSOR_WAIT;
  if (Name == "appstarting") return SDL_SYSTEM_CURSOR_WAITARROW;
  if (Name == "cross") return SDL_SYSTEM_CURSOR_CROSSHAIR;
  if (Name == "sizenwse") return SDL_SYSTEM_CURSOR_SIZENWSE;
  if (Name == "sizenesw") return SDL_SYSTEM_CURSOR_SIZENESW;
  if (Name == "sizewe" || Name == "hsplit" || Name == "CX_HORZSIZECURSOR") return SDL_SYSTEM_CURSOR_SIZEWE;
  if (Name == "sizens" || Name == "vsplit" || Name == "CX_VERTSIZECURSOR") return SDL_SYSTEM_CURSOR_SIZENS;
  if (Name == "sizeall" || Name == "size") return SDL_SYSTEM_CURSOR_SIZEALL;
  if (Name == "no" || Name == "nodrop" || Name == "CX_NODROPCURSOR") return SDL_SYSTEM_CURSOR_NO;
  if (Name == "hand") return SDL_SYSTEM_CURSOR_HAND;
  return SDL_SYSTEM_CURSOR_ARROW;
}

TMouseButton ButtonFromSdl(Uint8 B) {
  switch (B) {
    case SDL_BUTTON_RIGHT: return mbRight;
    case SDL_BUTTON_MIDDLE: return mbMiddle;
    default: return mbLeft;
  }
}

}  // namespace

Word VirtualKeyFromSdl(int K) {
  if (K >= SDLK_a && K <= SDLK_z) return static_cast<Word>('A' + (K - SDLK_a));
  if (K >= SDLK_0 && K <= SDLK_9) return static_cast<Word>('0' + (K - SDLK_0));
  if (K >= SDLK_F1 && K <= SDLK_F12) return static_cast<Word>(VK_F1 + (K - SDLK_F1));
  if (K >= SDLK_KP_1 && K <= SDLK_KP_9) return static_cast<Word>(VK_NUMPAD1 + (K - SDLK_KP_1));
  switch (K) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    default: return 0;
  }
}

TSdlBackend::TSdlBackend(const String& Title, TSize Size) : FImpl(std::make_unique<TImpl>()), FSize(Size) {
  // The click that brings the program's window to the front also does what it clicks, as
  // on the desktop the program was made for (SDL would drop a click that comes with the focus).
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw EInvalidOperation(String("Cannot open a window: ") + SDL_GetError());
  // On a display smaller than the program's screen the window would run off its edges (the
  // main window and its menus with it): the program's screen takes the display's free area.
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
    FSize = TSize{std::min<int>(FSize.cx, usable.w), std::min<int>(FSize.cy, usable.h)};
  FImpl->Window = SDL_CreateWindow(Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, FSize.cx, FSize.cy,
                                   SDL_WINDOW_RESIZABLE);
  if (FImpl->Window == nullptr) {
    String err = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw EInvalidOperation("Cannot open a window: " + err);
  }
  FImpl->Renderer = SDL_CreateRenderer(FImpl->Window, -1, 0);
  if (FImpl->Renderer == nullptr) FImpl->Renderer = SDL_CreateRenderer(FImpl->Window, -1, SDL_RENDERER_SOFTWARE);
  SDL_StartTextInput();
}

TSdlBackend::~TSdlBackend() {
  if (FImpl->Audio != 0) {
    SDL_CloseAudioDevice(FImpl->Audio);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  for (auto& [h, c] : FImpl->Cursors) SDL_FreeCursor(c);
  if (FImpl->Texture != nullptr) SDL_DestroyTexture(FImpl->Texture);
  if (FImpl->Renderer != nullptr) SDL_DestroyRenderer(FImpl->Renderer);
  if (FImpl->Window != nullptr) SDL_DestroyWindow(FImpl->Window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void TSdlBackend::Present() {
  const TPixelDC* surface = ShownScreen();
  if (surface == nullptr || FImpl->Renderer == nullptr) return;
  TSize size{surface->DeviceWidth(), surface->DeviceHeight()};
  if (FImpl->Texture == nullptr || !(FImpl->TextureSize == size)) {
    if (FImpl->Texture != nullptr) SDL_DestroyTexture(FImpl->Texture);
    FImpl->Texture = SDL_CreateTexture(FImpl->Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, size.cx, size.cy);
    FImpl->TextureSize = size;
  }
  if (FImpl->Texture == nullptr) return;
  SDL_UpdateTexture(FImpl->Texture, nullptr, surface->Pixels(), size.cx * 4);
  SDL_RenderClear(FImpl->Renderer);
  SDL_RenderCopy(FImpl->Renderer, FImpl->Texture, nullptr, nullptr);
  SDL_RenderPresent(FImpl->Renderer);
}

bool TSdlBackend::HandleEvent(const SDL_Event& e) {
  bool any = false;
  switch (e.type) {
    case SDL_MOUSEMOTION: InputMouseMove({e.motion.x, e.motion.y}); any = true; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      InputMouseMove({e.button.x, e.button.y});
      InputMouseButton(ButtonFromSdl(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
      any = true;
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.y != 0) {
        InputMouseWheel((e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * WHEEL_DELTA);
        any = true;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (Word vk = VirtualKeyFromSdl(e.key.keysym.sym)) {
        InputKey(vk, e.type == SDL_KEYDOWN);
        any = true;
      }
      // With the input method closed no text comes from it: the key types its character.
      if (e.type == SDL_KEYDOWN && !FImpl->TextInputOpen)
        if (char32_t ch = KeyCharacter(e.key.keysym)) {
          InputText(Utf32ToUtf8(std::u32string(1, ch)));
          any = true;
        }
      break;
    case SDL_TEXTINPUT:
      InputText(e.text.text);
      any = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: InputAppActivate(true); any = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: InputAppActivate(false); any = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          FSize = {e.window.data1, e.window.data2};
          ResizeScreen(FSize);
          any = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED: Present(); break;
        default: break;
      }
      break;
    case SDL_QUIT: {
      // Closing the program's window asks its main window to close, as Alt+F4 would.
      HWND main = 0;
      for (HWND h = GetTopWindow(0); h != 0; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h) && GetWindow(h, GW_OWNER) == 0 && !(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
          main = h;
      if (main != 0) PostMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
      else PostQuitMessage(0);
      any = true;
      break;
    }
    default: break;
  }
  return any;
}

void TSdlBackend::TextInputChanged(bool Open) {
  if (FImpl->TextInputOpen == Open) return;
  FImpl->TextInputOpen = Open;
  if (Open) SDL_StartTextInput();
  else SDL_StopTextInput();
}

bool TSdlBackend::PumpEvents() {
  bool any = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) any = HandleEvent(e) || any;
  return any;
}

bool TSdlBackend::WaitForInput(int TimeoutMs) {
  Present();
  if (PumpEvents()) return true;
  SDL_Event e;
  int got = TimeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, TimeoutMs);
  // The event the wait took comes first, before the ones that arrived with it: put back at
  // the end of the queue, a press would come after its own release when both arrived
  // together (a quick click), and the click would be lost.
  if (got) {
    HandleEvent(e);
    PumpEvents();
  }
  // A timer may be due now; the loop looks again either way.
  return true;
}

void TSdlBackend::Beep() {
  constexpr int Rate = 22050;
  if (!FImpl->AudioTried) {
    // Opened when first needed: a program that never beeps never touches the sound system,
    // and a computer without one stays silent.
    FImpl->AudioTried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = Rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    FImpl->Audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (FImpl->Audio == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    SDL_PauseAudioDevice(FImpl->Audio, 0);
  }
  // One tone at a time: a key held down does not queue up a long whine.
  if (FImpl->Audio == 0 || SDL_GetQueuedAudioSize(FImpl->Audio) > 0) return;
  // 80 ms at 880 Hz, faded in and out over 5 ms so that it does not click.
  constexpr int Count = Rate * 80 / 1000, Fade = Rate * 5 / 1000;
  std::vector<Sint16> tone(Count);
  for (int i = 0; i < Count; ++i) {
    double envelope = std::min({1.0, double(i) / Fade, double(Count - 1 - i) / Fade});
    tone[static_cast<size_t>(i)] = static_cast<Sint16>(8000 * envelope * std::sin(2 * M_PI * 880 * i / Rate));
  }
  SDL_QueueAudio(FImpl->Audio, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16)));
}

void TSdlBackend::CursorChanged(HCURSOR Cursor) {
  auto it = FImpl->Cursors.find(Cursor);
  if (it == FImpl->Cursors.end()) {
    const String name = CursorName(Cursor);
    SDL_Cursor* c = nullptr;
    // The program's own cursors are drawn; the others are the system's shapes.
    TCursorPicture picture;
    if (DrawNamedCursor(name, picture)) {
      if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(picture.Argb.data(), picture.Width, picture.Height,
                                                                    32, picture.Width * 4, SDL_PIXELFORMAT_ARGB8888)) {
        c = SDL_CreateColorCursor(surface, picture.HotSpot.X, picture.HotSpot.Y);
        SDL_FreeSurface(surface);
      }
    }
    if (c == nullptr) c = SDL_CreateSystemCursor(SystemCursorFor(name));
    it = FImpl->Cursors.emplace(Cursor, c).first;
  }
  if (it->second != nullptr) SDL_SetCursor(it->second);
}

String TSdlBackend::ClipboardText() {
  char* text = SDL_GetClipboardText();
  String r = text != nullptr ? text : "";
  SDL_free(text);
  return r;
}

void TSdlBackend::SetClipboardText(const String& Text) { SDL_SetClipboardText(Text.c_str()); }

bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != 0) || (wl != nullptr && *wl != 0);
}

std::unique_ptr<TBackend> CreateProgramBackend(const String& Title) {
  if (!DisplayAvailable())
    throw EInvalidOperation("This program needs a graphical display; none was found (DISPLAY is not set).");
  return std::make_unique<TSdlBackend>(Title);
}
