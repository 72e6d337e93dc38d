// A test harness over the headless backend: a fresh window system and a manual clock for
// its lifetime, input as a user makes it (click, double-click, drag, type, keys), the
// clock advanced by hand, and the loop run until nothing is left to do.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/Clock.h"
#include "platform/ui/Headless.h"

class THarness {
public:
  explicit THarness(TSize Screen = {1024, 768});
  ~THarness();
  THarness(const THarness&) = delete;
  THarness& operator=(const THarness&) = delete;

  THeadlessBackend& Backend() { return *FBackend; }
  TManualClock& Clock() { return FClock; }

  // Input; each call only queues it (RunUntilIdle delivers it).
  void MoveTo(TPoint Screen);
  void Press(TPoint Screen, TMouseButton Button = mbLeft);
  void Release(TPoint Screen, TMouseButton Button = mbLeft);
  void Click(TPoint Screen, TMouseButton Button = mbLeft);
  void DoubleClick(TPoint Screen, TMouseButton Button = mbLeft);
  // Press at From, move there in Steps moves, release at To.
  void Drag(TPoint From, TPoint To, int Steps = 4, TMouseButton Button = mbLeft);
  void Wheel(int Delta);
  // One key press and release, with the modifiers held around it.
  void Key(Word VirtKey, bool Shift = false, bool Ctrl = false, bool Alt = false);
  void KeyDown(Word VirtKey);
  void KeyUp(Word VirtKey);
  // Text as typed: ASCII letters, digits and space come with their keys; other characters
  // (Chinese from the input method) arrive as characters only.
  void Type(const String& Text);

  void Advance(Int64 Ms);
  // Processes messages until none is left; returns how many were processed. Raises
  // EInvalidOperation when the loop does not settle within Limit messages.
  int RunUntilIdle(int Limit = 1000000);
  // The screen as it is shown (layered windows blended in): one pixel (RGB), or the whole
  // screen as a PNG file.
  // Both run the loop until idle first, so that pending painting is done.
  std::uint32_t Pixel(TPoint Screen);
  void SaveScreen(const String& FileName);
  // A step for a nested loop to run when it waits (see THeadlessBackend::Then).
  void Then(std::function<void()> Step) { FBackend->Then(std::move(Step)); }

private:
  TManualClock FClock;
  THeadlessBackend* FBackend;
};

// How the harness and the nested loops of the window system handle one message: the
// application installs its own (pre-processing, key messages, dialog keys); without it a
// message is translated and dispatched. Returns false when no message waited.
using TMessageProcessor = std::function<bool()>;
void SetMessageProcessor(TMessageProcessor Processor);
bool ProcessOneMessage();
