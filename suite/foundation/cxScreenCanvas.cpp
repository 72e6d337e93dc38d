/*
 * Holds the screen's device context for as long as a canvas lives, and gives the suite canvas such
 * a canvas to own and draw through.
 */
#include "suite/foundation/cxScreenCanvas.h"

#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TScreenCanvas, TCanvas)

TScreenCanvas::TScreenCanvas() { SetHandle(GetDC(0)); }

TScreenCanvas::~TScreenCanvas() {
  if (HandleAllocated()) {
    ReleaseDC(0, Handle());
    SetHandle(nullptr);
  }
}

TcxScreenCanvas::TcxScreenCanvas() : TcxCanvas(nullptr) {
  FScreenCanvas = std::make_unique<TScreenCanvas>();
  SetCanvas(FScreenCanvas.get());
}

TcxScreenCanvas::~TcxScreenCanvas() = default;
