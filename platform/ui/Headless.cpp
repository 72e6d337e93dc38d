/*
 * A wait takes the next scripted step off the queue before running it, so steps may themselves
 * wait.
 */
#include "platform/ui/Headless.h"

THeadlessBackend::THeadlessBackend(TSize Screen) : FScreen(Screen), FWorkArea(Rect(0, 0, Screen.cx, Screen.cy)) {}

bool THeadlessBackend::WaitForInput(int TimeoutMs) {
  (void)TimeoutMs;
  if (FSteps.empty()) return false;
  auto step = std::move(FSteps.front());
  FSteps.pop_front();
  step();
  return true;
}
