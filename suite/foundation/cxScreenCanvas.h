// A suite canvas over the whole screen (drag images, size grips drawn across windows).
#pragma once

#include <memory>

#include "suite/foundation/cxGraphics.h"

// A canvas on the screen's device context, released again when the canvas goes.
class TScreenCanvas : public TCanvas {
  TRAVEL_CLASS(TScreenCanvas, TCanvas)
public:
  TScreenCanvas();
  ~TScreenCanvas() override;
};

class TcxScreenCanvas : public TcxCanvas {
public:
  TcxScreenCanvas();
  ~TcxScreenCanvas() override;

private:
  std::unique_ptr<TScreenCanvas> FScreenCanvas;
};
