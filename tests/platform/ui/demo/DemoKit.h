// What the demo programs share: the backend chosen by TRAVEL_UI_BACKEND (headless or sdl;
// without it SDL when a display exists), input sent through the window system's queue as a
// user would give it, the script of steps run one at a time whenever the loop is idle, and
// making a control in place.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Headless.h"
#include "platform/ui/SdlBackend.h"

namespace demo {

inline std::unique_ptr<TBackend> MakeBackend(const String& Title, TSize Size) {
  const char* env = std::getenv("TRAVEL_UI_BACKEND");
  String choice = env != nullptr ? env : "";
  if (choice == "headless") return std::make_unique<THeadlessBackend>(Size);
  if (choice == "sdl") return std::make_unique<TSdlBackend>(Title, Size);
  if (!choice.empty()) throw EInvalidOperation("Unknown backend: " + choice);
  if (DisplayAvailable()) return std::make_unique<TSdlBackend>(Title, Size);
  return std::make_unique<THeadlessBackend>(Size);
}

inline void Click(TPoint P) {
  InputMouseMove(P);
  InputMouseButton(mbLeft, true);
  InputMouseButton(mbLeft, false);
}

inline void Key(Word VirtKey, bool Ctrl = false) {
  if (Ctrl) InputKey(VK_CONTROL, true);
  InputKey(VirtKey, true);
  InputKey(VirtKey, false);
  if (Ctrl) InputKey(VK_CONTROL, false);
}

// Lower-case letters, digits and spaces, each with its key as a keyboard sends them.
inline void Type(const String& Text) {
  for (char c : Text) {
    Word vk = c >= 'a' && c <= 'z' ? static_cast<Word>(c - 'a' + 'A') : static_cast<Word>(c);
    InputKey(vk, true);
    InputText(String(1, c));
    InputKey(vk, false);
  }
}

template <class T>
T* Make(TWinControl* Parent, TRect R, const String& Caption = "") {
  auto* c = new T(Parent);
  c->SetParent(Parent);
  c->SetBoundsRect(R);
  if (!Caption.empty()) c->SetCaption(Caption);
  return c;
}

// Runs the application's loop, taking one step of Steps each time the loop is idle (a step
// may add steps in front); the last step should terminate the application.
inline void RunSteps(std::deque<std::function<void()>>& Steps) {
  Application->OnIdle = [&](TObject*, bool& Done) {
    if (Steps.empty()) return;
    auto step = std::move(Steps.front());
    Steps.pop_front();
    step();
    Done = false;
  };
  Application->Run();
  Application->OnIdle = nullptr;
}

// The program's main: runs Run, closes the window system after it (also after an error)
// and reports an error with the program's name.
inline int Main(const char* Name, int argc, char** argv, int (*Run)(int, char**)) {
  int rc = 1;
  try {
    rc = Run(argc, argv);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: %s\n", Name, e.Message().c_str());
  }
  ShutdownWindowSystem();
  InstallBackend(nullptr);
  return rc;
}

}  // namespace demo
