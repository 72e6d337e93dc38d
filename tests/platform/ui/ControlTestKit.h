// Shared pieces of the menu, action, tool bar and page control tests: a form with a
// harness, and an image list of plainly coloured squares.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "tests/platform/ui/TestForms.h"

// Images of 16 x 16 pixels, one per colour, with no transparent pixels.
inline void AddColourImages(TImageList* List, const std::vector<TColor>& Colours) {
  for (TColor c : Colours) {
    TBitmap b;
    b.SetSize(List->Width(), List->Height());
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(Rect(0, 0, List->Width(), List->Height()));
    List->Add(&b, nullptr);
  }
}

class TControlTest {
public:
  THarness H;
  std::unique_ptr<TForm> Form;
  std::vector<String> Log;

  explicit TControlTest(TFormBorderStyle Border = bsSizeable) {
    Application->ResetTerminated();
    Form = MakeTestForm(Rect(100, 100, 600, 450), Border);
  }
  template <class T>
  T* Add(TWinControl* Parent, TRect R) {
    auto* c = new T(Form.get());
    c->SetBoundsRect(R);
    c->SetParent(Parent);
    return c;
  }
  void ShowForm() {
    Form->Show();
    H.RunUntilIdle();
  }
  static TPoint Center(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  static TPoint Center(const TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }
  static TRect ScreenBounds(const TControl* C) {
    TPoint p = C->ClientToScreen({0, 0});
    return Bounds(p.X, p.Y, C->Width(), C->Height());
  }
  // True when some pixel of R (screen) is dark, as text is (anti-aliased glyphs have few
  // pixels of the exact text colour).
  bool AnyDarkPixel(const TRect& R) {
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        std::uint32_t p = H.Pixel({x, y});
        if ((p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && ((p >> 16) & 0xFF) < 0x60) return true;
      }
    return false;
  }
  // True when some pixel of R (screen) has the colour.
  bool AnyPixel(const TRect& R, COLORREF Colour) {
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (H.Pixel({x, y}) == Colour) return true;
    return false;
  }
};
