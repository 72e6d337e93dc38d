#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/gfx/PixelDC.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSystem.h"
#include "tests/platform/ui/TestForms.h"

namespace layered_window_test {

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kYellow = 0x00FFFF;

// A window that paints itself as its Paint says (one colour unless told otherwise).
struct TPainted {
  HWND Handle = 0;
  COLORREF Color = 0;
  int Paints = 0;
  std::function<void(HDC, const TRect&)> Paint;
};

class LayeredWindowTest : public ::testing::Test {
protected:
  THarness H;
  std::vector<std::unique_ptr<TPainted>> Windows;

  TPainted& Make(TRect R, COLORREF Color, DWORD ExStyle = 0, DWORD Style = WS_POPUP | WS_VISIBLE, HWND Parent = 0) {
    Windows.push_back(std::make_unique<TPainted>());
    TPainted* p = Windows.back().get();
    p->Color = Color;
    p->Handle = CreateWindowEx(ExStyle, "Painted", "", Style, R.Left, R.Top, R.Width(), R.Height(), Parent,
                               [p](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                 if (m == WM_ERASEBKGND) return 1;
                                 if (m != WM_PAINT) return DefWindowProc(h, m, w, l);
                                 PAINTSTRUCT ps;
                                 HDC dc = BeginPaint(h, ps);
                                 TRect c;
                                 GetClientRect(h, c);
                                 if (p->Paint) p->Paint(dc, c);
                                 else dc->FillRect(c, SolidBrush(p->Color));
                                 ++p->Paints;
                                 EndPaint(h, ps);
                                 return 0;
                               });
    return *p;
  }
  // A red window under the whole test area, and a layered one over part of it.
  TPainted& Beneath() { return Make(Rect(0, 0, 400, 300), kRed); }
  TPainted& Layered(TRect R, COLORREF Color, int Alpha) {
    TPainted& w = Make(R, Color, WS_EX_LAYERED);
    EXPECT_TRUE(SetLayeredWindowAttributes(w.Handle, 0, static_cast<Byte>(Alpha), LWA_ALPHA));
    return w;
  }
};

// A shown pixel is the layered window's colour blended at its alpha over the window beneath;
// outside it the window beneath shows plain.
TEST_F(LayeredWindowTest, AlphaBlendsTheWindowOverWhatLiesBeneath) {
  struct Case {
    COLORREF Top;
    int Alpha;
    COLORREF Shown;
  } Cases[] = {
      // With channels of 0 or 255 the blend is exact: Alpha/255 of the top colour.
      {kWhite, 128, RGB(255, 128, 128)}, {kBlue, 128, RGB(127, 0, 128)}, {kWhite, 64, RGB(255, 64, 64)},
      {kBlue, 255, kBlue},               {kBlue, 0, kRed},
  };
  Beneath();
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << std::hex << C.Top << std::dec << " at " << C.Alpha);
    TPainted& top = Layered(Rect(50, 50, 150, 150), C.Top, C.Alpha);
    EXPECT_EQ(H.Pixel({100, 100}), C.Shown);
    EXPECT_EQ(H.Pixel({50, 50}), C.Shown);
    EXPECT_EQ(H.Pixel({149, 149}), C.Shown);
    EXPECT_EQ(H.Pixel({150, 100}), kRed);
    EXPECT_EQ(H.Pixel({10, 10}), kRed);
    COLORREF key = 1;
    Byte alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(top.Handle, &key, &alpha, &flags));
    EXPECT_EQ(alpha, C.Alpha);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
    DestroyWindow(top.Handle);
    EXPECT_EQ(H.Pixel({100, 100}), kRed) << "gone without a trace";
  }
}

// Two layered windows blend one over the other, back to front; a layered window whose
// attributes were never set shows opaque.
TEST_F(LayeredWindowTest, LayeredWindowsBlendBackToFront) {
  Beneath();
  Layered(Rect(50, 50, 150, 150), kBlue, 128);
  Layered(Rect(100, 100, 200, 200), kWhite, 128);
  EXPECT_EQ(H.Pixel({75, 75}), Over(kBlue, kRed, 128));
  EXPECT_EQ(H.Pixel({125, 125}), Over(kWhite, Over(kBlue, kRed, 128), 128));
  EXPECT_EQ(H.Pixel({175, 175}), Over(kWhite, kRed, 128));
  TPainted& plainLayered = Make(Rect(250, 50, 300, 100), kGreen, WS_EX_LAYERED);
  EXPECT_FALSE(GetLayeredWindowAttributes(plainLayered.Handle, nullptr, nullptr, nullptr));
  EXPECT_EQ(H.Pixel({275, 75}), kGreen);
}

// Pixels of the key colour let what lies beneath show through entirely, the others show as
// drawn (blended too when the alpha is set); the window takes clicks over all of itself.
TEST_F(LayeredWindowTest, KeyColourPixelsShowWhatLiesBeneath) {
  struct Case {
    DWORD Flags;
    COLORREF Right;
  } Cases[] = {{LWA_COLORKEY, kBlue}, {LWA_COLORKEY | LWA_ALPHA, RGB(127, 0, 128)}};
  Beneath();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Flags);
    // The left half in the key colour, the right half blue.
    TPainted& top = Make(Rect(50, 50, 150, 150), kGreen, WS_EX_LAYERED);
    top.Paint = [](HDC DC, const TRect& R) {
      DC->FillRect(Rect(R.Left, R.Top, R.Width() / 2, R.Bottom), SolidBrush(kGreen));
      DC->FillRect(Rect(R.Width() / 2, R.Top, R.Right, R.Bottom), SolidBrush(kBlue));
    };
    ASSERT_TRUE(SetLayeredWindowAttributes(top.Handle, kGreen, 128, C.Flags));
    EXPECT_EQ(H.Pixel({60, 100}), kRed);
    EXPECT_EQ(H.Pixel({99, 140}), kRed);
    EXPECT_EQ(H.Pixel({100, 60}), C.Right);
    EXPECT_EQ(H.Pixel({149, 149}), C.Right);
    EXPECT_EQ(WindowFromPoint({60, 100}), top.Handle);
    DestroyWindow(top.Handle);
  }
}

// The window beneath paints on under a layered window, and the screen shows its new
// pixels blended.
TEST_F(LayeredWindowTest, AWindowBeneathThatRepaintsStillShowsBlended) {
  TPainted& beneath = Beneath();
  Layered(Rect(50, 50, 150, 150), kWhite, 128);
  EXPECT_EQ(H.Pixel({100, 100}), Over(kWhite, kRed, 128));
  const int before = beneath.Paints;
  beneath.Color = kBlue;
  const TRect under = Rect(60, 60, 140, 140);  // wholly under the layered window
  InvalidateRect(beneath.Handle, &under, true);
  EXPECT_EQ(H.Pixel({100, 100}), Over(kWhite, kBlue, 128));
  EXPECT_EQ(beneath.Paints, before + 1);
  EXPECT_EQ(H.Pixel({55, 55}), Over(kWhite, kRed, 128)) << "outside the invalidated part";
  // A window beneath that moves its own pixels: the moved ones show blended too.
  beneath.Color = kYellow;
  InvalidateRect(beneath.Handle, nullptr, true);
  H.RunUntilIdle();
  beneath.Color = kBlue;
  const TRect band = Rect(0, 0, 400, 20);
  InvalidateRect(beneath.Handle, &band, true);
  H.RunUntilIdle();
  ScrollWindowEx(beneath.Handle, 0, 80, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(H.Pixel({100, 90}), Over(kWhite, kBlue, 128));
  EXPECT_EQ(H.Pixel({100, 110}), Over(kWhite, kYellow, 128));
}

// The children of a layered window draw into its pixels and are blended with it; so does
// what moves its pixels (a scroll), while the window beneath keeps its own.
TEST_F(LayeredWindowTest, ChildrenAndScrolledPixelsOfALayeredWindowAreBlended) {
  Beneath();
  TPainted& top = Layered(Rect(50, 50, 250, 250), kWhite, 128);
  TPainted& child = Make(Rect(10, 10, 60, 60), kBlue, 0, WS_CHILD | WS_VISIBLE, top.Handle);
  EXPECT_EQ(H.Pixel({70, 70}), Over(kBlue, kRed, 128));
  EXPECT_EQ(H.Pixel({120, 120}), Over(kWhite, kRed, 128));
  DestroyWindow(child.Handle);
  // The top half blue, the bottom half white; the bottom half scrolls up over the top.
  top.Paint = [](HDC DC, const TRect& R) {
    DC->FillRect(Rect(R.Left, R.Top, R.Right, R.Height() / 2), SolidBrush(kBlue));
    DC->FillRect(Rect(R.Left, R.Height() / 2, R.Right, R.Bottom), SolidBrush(kWhite));
  };
  InvalidateRect(top.Handle, nullptr, true);
  EXPECT_EQ(H.Pixel({150, 60}), Over(kBlue, kRed, 128));
  ScrollWindowEx(top.Handle, 0, -100, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(H.Pixel({150, 60}), Over(kWhite, kRed, 128));
  EXPECT_EQ(H.Pixel({300, 60}), kRed);
  EXPECT_EQ(ScreenSurface()->ScanLine(60)[150] & 0xFFFFFF, RGBToPixel(kRed)) << "the screen beneath did not move";
}

// A layered window moved or hidden leaves what lies beneath plain, and shows blended where
// it went.
TEST_F(LayeredWindowTest, MovingOrHidingALayeredWindowLeavesNoTrace) {
  Beneath();
  TPainted& top = Layered(Rect(50, 50, 150, 150), kWhite, 128);
  const COLORREF blended = Over(kWhite, kRed, 128);
  EXPECT_EQ(H.Pixel({100, 100}), blended);
  SetWindowPos(top.Handle, 0, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(H.Pixel({100, 100}), kRed);
  EXPECT_EQ(H.Pixel({250, 150}), blended);
  ShowWindow(top.Handle, SW_HIDE);
  EXPECT_EQ(H.Pixel({250, 150}), kRed);
  EXPECT_EQ(ShownScreen(), ScreenSurface()) << "with no layered window shown, the screen shows as drawn";
  // Hiding it activated the window beneath, which came to the front; shown active, it is
  // in front again.
  ShowWindow(top.Handle, SW_SHOW);
  EXPECT_EQ(H.Pixel({250, 150}), blended);
  // Part of it past the screen's edge, over the desktop.
  SetWindowPos(top.Handle, 0, 980, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(H.Pixel({250, 150}), kRed);
  EXPECT_EQ(H.Pixel({1000, 720}), Over(kWhite, GetSysColor(COLOR_BACKGROUND), 128));
  EXPECT_EQ(H.Pixel({1023, 767}), Over(kWhite, GetSysColor(COLOR_BACKGROUND), 128));
  EXPECT_EQ(H.Pixel({970, 720}), GetSysColor(COLOR_BACKGROUND));
}

// A plain window in front of a layered one is drawn as it is, over it; one behind it is
// blended under it.
TEST_F(LayeredWindowTest, APlainWindowAboveALayeredOneIsNotBlended) {
  Beneath();
  TPainted& top = Layered(Rect(50, 50, 150, 150), kWhite, 128);
  Make(Rect(100, 100, 200, 200), kBlue);
  EXPECT_EQ(H.Pixel({120, 120}), kBlue);
  EXPECT_EQ(H.Pixel({180, 180}), kBlue);
  EXPECT_EQ(H.Pixel({60, 60}), Over(kWhite, kRed, 128));
  // The layered window comes to the front: now it is blended over the blue one.
  SetWindowPos(top.Handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(H.Pixel({120, 120}), Over(kWhite, kBlue, 128));
  EXPECT_EQ(H.Pixel({180, 180}), kBlue);
}

// Without the layered style the window draws opaque again and takes no attributes; only a
// top-level window can be layered.
TEST_F(LayeredWindowTest, TurningTheLayeredStyleOffMakesTheWindowOpaque) {
  Beneath();
  TPainted& top = Layered(Rect(50, 50, 150, 150), kWhite, 128);
  EXPECT_EQ(H.Pixel({100, 100}), Over(kWhite, kRed, 128));
  SetWindowLong(top.Handle, GWL_EXSTYLE, GetWindowLong(top.Handle, GWL_EXSTYLE) & ~WS_EX_LAYERED);
  EXPECT_EQ(H.Pixel({100, 100}), kWhite);
  EXPECT_EQ(H.Pixel({10, 10}), kRed);
  EXPECT_FALSE(GetLayeredWindowAttributes(top.Handle, nullptr, nullptr, nullptr));
  EXPECT_FALSE(SetLayeredWindowAttributes(top.Handle, 0, 128, LWA_ALPHA));
  EXPECT_EQ(ShownScreen(), ScreenSurface());
  // Layered again, it needs its attributes anew.
  SetWindowLong(top.Handle, GWL_EXSTYLE, GetWindowLong(top.Handle, GWL_EXSTYLE) | WS_EX_LAYERED);
  EXPECT_EQ(H.Pixel({100, 100}), kWhite);
  ASSERT_TRUE(SetLayeredWindowAttributes(top.Handle, 0, 128, LWA_ALPHA));
  EXPECT_EQ(H.Pixel({100, 100}), Over(kWhite, kRed, 128));
  TPainted& child = Make(Rect(0, 0, 20, 20), kBlue, WS_EX_LAYERED, WS_CHILD | WS_VISIBLE, top.Handle);
  EXPECT_FALSE(SetLayeredWindowAttributes(child.Handle, 0, 128, LWA_ALPHA));
}

// The forms' translucency: AlphaBlend, AlphaBlendValue, TransparentColor and
// TransparentColorValue make the form's window layered while either is on.
class FormTranslucencyTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Back = MakeTestForm(Rect(0, 0, 400, 300));
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(50, 50, 250, 200));
  void SetUp() override {
    Back->SetColor(clRed);
    Back->Show();
    Form->SetColor(clWhite);
  }
  bool IsLayeredWindow(TForm* F) { return (GetWindowLong(F->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }
};

TEST_F(FormTranslucencyTest, TheFormIsSeenThroughAsItsPropertiesSay) {
  EXPECT_FALSE(Form->AlphaBlend());
  EXPECT_EQ(Form->AlphaBlendValue(), 255);
  EXPECT_FALSE(Form->TransparentColor());
  EXPECT_EQ(Form->TransparentColorValue(), clBlack);
  // A control on the form is blended with it.
  auto* panel = new TForm(Form.get());
  panel->SetBorderStyle(bsNone);
  panel->SetColor(clBlue);
  panel->SetParent(Form.get());
  panel->SetBoundsRect(Rect(100, 0, 200, 50));
  panel->SetAlphaBlend(true);  // a form inside another control is not seen through
  panel->SetAlphaBlendValue(10);
  panel->SetVisible(true);
  Form->Show();
  EXPECT_FALSE(IsLayeredWindow(Form.get()));
  EXPECT_FALSE(IsLayeredWindow(panel));
  EXPECT_EQ(H.Pixel({100, 100}), kWhite);
  EXPECT_EQ(H.Pixel({200, 60}), kBlue);
  struct Case {
    bool AlphaBlend;
    int Alpha;
    bool TransparentColor;
    TColor Key;
    COLORREF Body, Panel;  // where the form shows white, where the panel shows blue
  } Cases[] = {
      {true, 128, false, clBlack, Over(kWhite, kRed, 128), Over(kBlue, kRed, 128)},
      {true, 64, true, clBlue, Over(kWhite, kRed, 64), kRed},
      {false, 64, true, clWhite, kRed, kBlue},
      {false, 64, false, clWhite, kWhite, kBlue},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.AlphaBlend << " " << C.Alpha << " " << C.TransparentColor);
    SetTranslucency(Form.get(), C.AlphaBlend, C.Alpha, C.TransparentColor, C.Key);
    EXPECT_EQ(H.Pixel({100, 100}), C.Body);
    EXPECT_EQ(H.Pixel({200, 60}), C.Panel);
    EXPECT_EQ(H.Pixel({300, 250}), kRed);
    EXPECT_EQ(IsLayeredWindow(Form.get()), C.AlphaBlend || C.TransparentColor);
    EXPECT_FALSE(IsLayeredWindow(panel));
    COLORREF key = 0;
    Byte alpha = 0;
    DWORD flags = 0;
    if (!IsLayeredWindow(Form.get())) continue;
    ASSERT_TRUE(GetLayeredWindowAttributes(Form->Handle(), &key, &alpha, &flags));
    EXPECT_EQ(key, ColorToRGB(C.Key));
    EXPECT_EQ(alpha, C.Alpha);
    EXPECT_EQ(flags, (C.AlphaBlend ? DWORD(LWA_ALPHA) : 0u) | (C.TransparentColor ? DWORD(LWA_COLORKEY) : 0u));
  }
}

// Set before the form has a window, the window gets them when it is made, and again when
// it is made anew.
TEST_F(FormTranslucencyTest, AWindowMadeLaterTakesTheTranslucency) {
  Form->SetAlphaBlend(true);
  Form->SetAlphaBlendValue(128);
  EXPECT_FALSE(Form->HandleAllocated());
  Form->Show();
  EXPECT_TRUE(IsLayeredWindow(Form.get()));
  EXPECT_EQ(H.Pixel({100, 100}), Over(kWhite, kRed, 128));
  Form->SetBorderStyle(bsSingle);  // makes the window anew
  EXPECT_TRUE(IsLayeredWindow(Form.get()));
  TPoint inside = Form->ClientToScreen({20, 20});
  EXPECT_EQ(H.Pixel(inside), Over(kWhite, kRed, 128));
}

// Stored with the form when they differ from their defaults, and read back.
TEST_F(FormTranslucencyTest, TheTranslucencyIsStoredWithTheForm) {
  const String plain = StreamBytes(Form.get());
  for (const char* name : {"AlphaBlend", "AlphaBlendValue", "TransparentColor", "TransparentColorValue"})
    EXPECT_FALSE(Stores(plain, name)) << name;
  Form->SetAlphaBlend(true);
  Form->SetAlphaBlendValue(100);
  Form->SetTransparentColor(true);
  Form->SetTransparentColorValue(clFuchsia);
  const String bytes = StreamBytes(Form.get());
  for (const char* name : {"AlphaBlend", "AlphaBlendValue", "TransparentColor", "TransparentColorValue"})
    EXPECT_TRUE(Stores(bytes, name)) << name;
  auto copy = ReadBackForm(Form.get());
  EXPECT_TRUE(copy->AlphaBlend());
  EXPECT_EQ(copy->AlphaBlendValue(), 100);
  EXPECT_TRUE(copy->TransparentColor());
  EXPECT_EQ(copy->TransparentColorValue(), clFuchsia);
}

}  // namespace layered_window_test
