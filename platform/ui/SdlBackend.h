// The real-window backend: one SDL2 window stands for the screen; the window system
// composes its windows on it. Keyboard (keys and text input, Chinese through the input
// method), mouse, wheel, clipboard, cursor shapes and resizing come from SDL.
#pragma once

#include <memory>

#include "platform/ui/WindowSystem.h"

class TSdlBackend : public TBackend {
public:
  // Raises EInvalidOperation when SDL cannot open a window.
  explicit TSdlBackend(const String& Title, TSize Size = {1280, 800});
  ~TSdlBackend() override;

  TSize ScreenSize() const override { return FSize; }
  bool WaitForInput(int TimeoutMs) override;
  void CursorChanged(HCURSOR Cursor) override;
  // A short tone through the sound device, when there is one.
  void Beep() override;
  String ClipboardText() override;
  void SetClipboardText(const String& Text) override;
  // Shows what the windows drew.
  void Present() override;
  // SDL's text input follows the input method in effect; while it is closed the keys
  // type their characters themselves.
  void TextInputChanged(bool Open) override;
  // Turns pending SDL events into input; true when any came.
  bool PumpEvents();
  void PollInput() override { PumpEvents(); }

private:
  // One SDL event turned into input; true when it was input.
  bool HandleEvent(const union SDL_Event& Event);
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  TSize FSize;
};

// True when a display is there for the SDL backend to open a window on.
bool DisplayAvailable();
// The backend for the program: SDL on a display; otherwise EInvalidOperation saying that
// the program needs one.
std::unique_ptr<TBackend> CreateProgramBackend(const String& Title);

// The virtual-key code of an SDL key code (0 when there is none).
Word VirtualKeyFromSdl(int SdlKey);
