// Dispatching posted messages through the loop, and repainting a form of 200 controls,
// beside the plain function calls and drawing they amount to.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/PixelDC.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"

namespace {

constexpr int kMessages = 1000000;

// A running total shared by the benchmarks that call Handle and never reset. It gives the handler
// a visible effect, so its work cannot be dropped.
long GCount = 0;

// Kept out of line so that both the window procedure and the plain loop pay for a real call.
// Messages other than WM_APP leave the count alone, so those that come with creating the window do
// not add to it.
__attribute__((noinline)) void Handle(UINT Msg, WPARAM W) {
  if (Msg == WM_APP) GCount += static_cast<long>(W);
}

void BM_PostedMessagesThroughTheLoop(benchmark::State& state) {
  THarness h;
  HWND wnd = CreateWindowEx(0, "Bench", "", WS_POPUP, 0, 0, 10, 10, 0, [](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    Handle(m, w);
    return 0;
  });
  // Clears whatever creating the window left in the queue, so that the first iteration is not
  // charged for it.
  h.RunUntilIdle();
  for (auto _ : state) {
    // All messages are posted before any is taken out, so the queue grows to a million entries and
    // the time covers both filling and draining it.
    for (int i = 0; i < kMessages; ++i) PostMessage(wnd, WM_APP, 1, 0);
    MSG msg;
    // PeekMessage returns false on an empty queue instead of waiting as GetMessage would, and that
    // is what ends the loop.
    while (PeekMessage(msg, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(msg);
      DispatchMessage(msg);
    }
  }
  benchmark::DoNotOptimize(GCount);
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_PostedMessagesThroughTheLoop)->Unit(benchmark::kMillisecond);

void BM_PostedMessagesThroughTheApplication(benchmark::State& state) {
  THarness h;
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBoundsRect(Rect(0, 0, 10, 10));
  form->Show();
  HWND wnd = form->Handle();
  h.RunUntilIdle();
  for (auto _ : state) {
    for (int i = 0; i < kMessages; ++i) PostMessage(wnd, WM_APP, 1, 0);
    // The count passed is 1,001,000, leaving room for other messages beside the million posted
    // ones.
    h.RunUntilIdle(kMessages + 1000);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_PostedMessagesThroughTheApplication)->Unit(benchmark::kMillisecond);

void BM_PlainCallsForTheMessages(benchmark::State& state) {
  // The pointer is volatile, so it is read again for every call. The compiler cannot assume its
  // target and turn the million calls into one addition.
  void (*volatile call)(UINT, WPARAM) = &Handle;
  for (auto _ : state) {
    for (int i = 0; i < kMessages; ++i) call(WM_APP, 1);
  }
  benchmark::DoNotOptimize(GCount);
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_PlainCallsForTheMessages)->Unit(benchmark::kMillisecond);

constexpr int kControls = 200;

class TCell : public TCustomControl {
public:
  using TCustomControl::TCustomControl;

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

// Twenty cells to a row on a 40 by 30 grid, each 2 pixels smaller than its grid square: I = 45
// gives column 5, row 2, at (200, 60). The 200 cells fill 800 by 300, within the form's 820 by
// 340.
TRect CellRect(int I) { return Bounds((I % 20) * 40, (I / 20) * 30, 38, 28); }

void BM_RepaintFormOf200Controls(benchmark::State& state) {
  THarness h({1024, 768});
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBorderStyle(bsSingle);
  form->SetPosition(poDesigned);
  form->SetBoundsRect(Rect(0, 0, 820, 340));
  for (int i = 0; i < kControls; ++i) {
    // The form serves as owner, given to the constructor, and separately as parent through
    // SetParent. Nothing here deletes the cells; that is left to their owner.
    auto* c = new TCell(form.get());
    c->SetBoundsRect(CellRect(i));
    // Gives each control its own colour. The sum carries into the next byte at once: control 0
    // gets 0x0000FF, control 1 gets 0x000100.
    c->SetColor(static_cast<TColor>(0x0000FF + i));
    c->SetParent(form.get());
  }
  form->Show();
  h.RunUntilIdle();
  for (auto _ : state) {
    // Only marks the form, its frame and all its children as needing paint. The painting itself
    // happens in RunUntilIdle, so the two calls belong together in the timed loop.
    RedrawWindow(form->Handle(), nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    h.RunUntilIdle();
  }
  state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_RepaintFormOf200Controls)->Unit(benchmark::kMicrosecond);

// The drawing the repaint amounts to: the form's background and frame, then each control's
// fill, straight onto a surface of the screen's size.
void BM_PlainDrawingOf200Controls(benchmark::State& state) {
  TPixelDC dc(1024, 768);
  for (auto _ : state) {
    dc.FillRect(Rect(0, 0, 820, 340), SolidBrush(GetSysColor(COLOR_BTNFACE)));
    for (int i = 0; i < kControls; ++i) {
      TRect r = CellRect(i);
      // Moves the fills away from the form's corner, as CellRect starts at (0, 0). The last
      // control then covers x 763 to 801 and y 292 to 320, still inside the background.
      OffsetRect(r, 3, 22);
      dc.FillRect(r, SolidBrush(static_cast<COLORREF>(0x0000FF + i)));
    }
  }
  state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_PlainDrawingOf200Controls)->Unit(benchmark::kMicrosecond);

}  // namespace
