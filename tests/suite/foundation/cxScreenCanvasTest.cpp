#include <gtest/gtest.h>

#include "platform/ui/Harness.h"
#include "platform/gfx/PixelDC.h"
#include "platform/ui/WindowSystem.h"
#include "suite/foundation/cxContainer.h"
#include "suite/foundation/cxScreenCanvas.h"

namespace {

TEST(TcxScreenCanvas, DrawsOnTheScreenSurface) {
  THarness H({200, 100});
  TcxScreenCanvas C;
  // The screen's device context is limited to the screen: by its visible part, which a
  // clip region can narrow but not widen.
  TRect Visible;
  C.Handle()->GetClipBox(Visible);
  EXPECT_EQ(Visible, Rect(0, 0, 200, 100));
  C.Brush()->SetColor(clRed);
  C.FillRect(Rect(10, 10, 20, 20));
  EXPECT_EQ(C.Handle()->GetPixel(15, 15), ColorToRGB(clRed));
  EXPECT_NE(C.Handle()->GetPixel(25, 15), ColorToRGB(clRed));
}

TEST(TcxScreenCanvas, SharedCanvasFollowsTheCurrentWindowSystem) {
  // Each window system in turn draws through the shared canvas onto its own screen.
  for (TColor Color : {clRed, clBlue, clGreen}) {
    THarness H({120, 80});
    TcxCanvas* C = cxScreenCanvas();
    C->Brush()->SetColor(Color);
    C->FillRect(Rect(5, 5, 15, 15));
    EXPECT_EQ(static_cast<TDeviceContext*>(ScreenSurface()), C->Handle());
    EXPECT_EQ(C->Handle()->GetPixel(10, 10), ColorToRGB(Color)) << Color;
  }
}

}  // namespace
