// The headless backend: a screen without a display. Tests put input in with the Input…
// calls (or through THarness) and read the result; when a message loop runs out of work,
// the backend runs the next step the test scripted, and a loop that waits with nothing
// scripted is an error rather than a hang.
#pragma once

#include <deque>
#include <functional>

#include "platform/ui/WindowSystem.h"

class THeadlessBackend : public TBackend {
public:
  explicit THeadlessBackend(TSize Screen = {1024, 768});
  TSize ScreenSize() const override { return FScreen; }
  TRect WorkArea() const override { return FWorkArea; }
  void SetWorkArea(const TRect& R) { FWorkArea = R; }
  bool WaitForInput(int TimeoutMs) override;
  void CursorChanged(HCURSOR Cursor) override { FCursor = Cursor; }
  // What would show on a display: the test learns of each time the screen is shown.
  void Present() override {
    if (OnPresent) OnPresent();
  }
  std::function<void()> OnPresent;
  HCURSOR ShownCursor() const { return FCursor; }
  // No sound: the beeps are counted.
  void Beep() override { ++FBeeps; }
  int Beeps() const { return FBeeps; }
  // No input method: its state in effect is kept for the test.
  void TextInputChanged(bool Open) override { FTextInputOpen = Open; }
  bool TextInputOpen() const { return FTextInputOpen; }

  // Steps run one per wait, in order: they supply input, advance the clock, or check state
  // while a nested loop (a modal form, a popup) runs.
  void Then(std::function<void()> Step) { FSteps.push_back(std::move(Step)); }
  bool HasSteps() const { return !FSteps.empty(); }

private:
  TSize FScreen;
  TRect FWorkArea;
  HCURSOR FCursor = 0;
  int FBeeps = 0;
  bool FTextInputOpen = true;
  std::deque<std::function<void()>> FSteps;
};
