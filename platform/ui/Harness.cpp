/*
 * Drives the window system from a test: installs a headless backend for the harness's lifetime,
 * turns user gestures into input calls and pumps messages one at a time. Queued input reaches the
 * windows when RunUntilIdle calls ProcessOneMessage, which prefers the installed processor, one
 * for the whole process, over plain translating and dispatching. Reading the screen pumps first,
 * so the result shows a settled state.
 */
#include "platform/ui/Harness.h"

#include "platform/gfx/Colors.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace {
TMessageProcessor& Processor() {
  static TMessageProcessor p;
  return p;
}
}  // namespace

void SetMessageProcessor(TMessageProcessor P) { Processor() = std::move(P); }

bool ProcessOneMessage() {
  // An empty function means that none is installed; with one, fetching the message is its job too.
  if (Processor()) return Processor()();
  MSG msg;
  if (!PeekMessage(msg, 0, 0, 0, PM_REMOVE)) return false;
  // WM_QUIT counts as processed but goes to no window.
  if (msg.message == WM_QUIT) return true;
  TranslateMessage(msg);
  DispatchMessage(msg);
  return true;
}

THarness::THarness(TSize Screen) : FClock(1000) {
  auto backend = std::make_unique<THeadlessBackend>(Screen);
  // Taken before the move leaves backend null; the window system owns the object from then on.
  FBackend = backend.get();
  InstallBackend(std::move(backend));
}

THarness::~THarness() { ShutdownWindowSystem(); }

void THarness::MoveTo(TPoint Screen) { InputMouseMove(Screen); }

void THarness::Press(TPoint Screen, TMouseButton Button) {
  // The button call carries no position, so the move has to come first.
  InputMouseMove(Screen);
  InputMouseButton(Button, true);
}

void THarness::Release(TPoint Screen, TMouseButton Button) {
  InputMouseMove(Screen);
  InputMouseButton(Button, false);
}

void THarness::Click(TPoint Screen, TMouseButton Button) {
  Press(Screen, Button);
  InputMouseButton(Button, false);
}

void THarness::DoubleClick(TPoint Screen, TMouseButton Button) {
  Click(Screen, Button);
  Click(Screen, Button);
}

void THarness::Drag(TPoint From, TPoint To, int Steps, TMouseButton Button) {
  Press(From, Button);
  if (Steps < 1) Steps = 1;
  // Multiplying before dividing lands exactly on To: from X 0 to 10 in 4 steps gives 2, 5, 7, 10.
  for (int i = 1; i <= Steps; ++i)
    InputMouseMove({From.X + (To.X - From.X) * i / Steps, From.Y + (To.Y - From.Y) * i / Steps});
  InputMouseButton(Button, false);
}

void THarness::Wheel(int Delta) { InputMouseWheel(Delta); }

void THarness::KeyDown(Word VirtKey) { InputKey(VirtKey, true); }
void THarness::KeyUp(Word VirtKey) { InputKey(VirtKey, false); }

void THarness::Key(Word VirtKey, bool Shift, bool Ctrl, bool Alt) {
  if (Shift) InputKey(VK_SHIFT, true);
  if (Ctrl) InputKey(VK_CONTROL, true);
  if (Alt) InputKey(VK_MENU, true);
  InputKey(VirtKey, true);
  InputKey(VirtKey, false);
  if (Alt) InputKey(VK_MENU, false);
  if (Ctrl) InputKey(VK_CONTROL, false);
  if (Shift) InputKey(VK_SHIFT, false);
}

void THarness::Type(const String& Text) {
  for (char32_t c : Utf8ToUtf32(Text)) {
    String ch = Utf32ToUtf8(std::u32string(1, c));
    Word vk = 0;
    bool shift = false;
    // A letter's virtual key is its capital's code, so 'a' and 'A' both press 65, the latter with
    // Shift held.
    if (c >= 'a' && c <= 'z') vk = static_cast<Word>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') vk = static_cast<Word>(c), shift = true;
    else if ((c >= '0' && c <= '9') || c == ' ') vk = static_cast<Word>(c);
    if (vk == 0) {
      InputText(ch);
      continue;
    }
    if (shift) InputKey(VK_SHIFT, true);
    InputKey(vk, true);
    InputText(ch);
    InputKey(vk, false);
    if (shift) InputKey(VK_SHIFT, false);
  }
}

void THarness::Advance(Int64 Ms) { FClock.Advance(Ms); }

int THarness::RunUntilIdle(int Limit) {
  int n = 0;
  while (ProcessOneMessage()) {
    // Handlers that keep posting messages end here instead of looping forever.
    if (++n >= Limit) throw EInvalidOperation("The message loop did not settle");
  }
  return n;
}

std::uint32_t THarness::Pixel(TPoint Screen) {
  RunUntilIdle();
  const TPixelDC* s = ShownScreen();
  if (Screen.X < 0 || Screen.Y < 0 || Screen.X >= s->DeviceWidth() || Screen.Y >= s->DeviceHeight())
    throw EInvalidOperation("The point lies outside the screen");
  return PixelToRGB(s->ScanLine(Screen.Y)[Screen.X]);
}

void THarness::SaveScreen(const String& FileName) {
  RunUntilIdle();
  ShownScreen()->SaveToPNG(FileName);
}
