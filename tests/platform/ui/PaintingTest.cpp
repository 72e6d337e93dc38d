#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/PixelDC.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSystem.h"
#include "tests/platform/ui/TestForms.h"

namespace {

constexpr COLORREF kRed = 0x0000FF;    // RGB(255, 0, 0)
constexpr COLORREF kBlue = 0xFF0000;   // RGB(0, 0, 255)

// Fills itself with one colour and counts its paints.
class TSwatch : public TCustomControl {
public:
  TSwatch(TWinControl* AParent, TRect R, TColor C) : TCustomControl(nullptr) {
    SetBoundsRect(R);
    SetColor(C);
    SetParent(AParent);
  }
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

class TDot : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;

protected:
  void Paint() override {
    // Draws past its own bounds: the clip keeps it inside.
    Canvas()->Brush()->SetColor(static_cast<TColor>(kBlue));
    Canvas()->FillRect(Rect(-50, -50, 500, 500));
  }
};

class PaintingTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> MakeForm(TRect R, TFormBorderStyle Border = bsNone) { return MakeTestForm(R, Border); }
};

TEST_F(PaintingTest, ControlsPaintInsideTheirFormAndTheDesktopAroundIt) {
  auto form = MakeForm(Rect(100, 100, 300, 250), bsSingle);
  form->SetCaption("旅游");
  auto* swatch = new TSwatch(form.get(), Rect(10, 10, 60, 40), static_cast<TColor>(kRed));
  form->Show();
  TPoint o = swatch->ClientToScreen({0, 0});
  EXPECT_EQ(H.Pixel(o), kRed);
  EXPECT_EQ(H.Pixel({o.X + 49, o.Y + 29}), kRed);
  EXPECT_EQ(H.Pixel({o.X + 50, o.Y + 29}), GetSysColor(COLOR_BTNFACE));  // right edge excluded
  EXPECT_EQ(H.Pixel({50, 50}), GetSysColor(COLOR_BACKGROUND));
  EXPECT_EQ(H.Pixel({150, 100 + 3 + 2}), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(swatch->Paints, 1);
  // Nothing changed: nothing paints again.
  H.RunUntilIdle();
  EXPECT_EQ(swatch->Paints, 1);
}

TEST_F(PaintingTest, WindowsInFrontClipThoseBehindAndUncoveredPartsPaintAgain) {
  auto back = MakeForm(Rect(0, 0, 200, 200));
  new TSwatch(back.get(), Rect(0, 0, 200, 200), static_cast<TColor>(kRed));
  back->Show();
  auto front = MakeForm(Rect(50, 50, 150, 150));
  new TSwatch(front.get(), Rect(0, 0, 100, 100), static_cast<TColor>(kBlue));
  front->Show();
  EXPECT_EQ(H.Pixel({10, 10}), kRed);
  EXPECT_EQ(H.Pixel({100, 100}), kBlue);
  // The back form repaints (it is invalidated) but may not draw over the front one.
  back->Invalidate();
  back->Controls(0)->Invalidate();
  EXPECT_EQ(H.Pixel({100, 100}), kBlue);
  front->SetBounds(300, 300, 100, 100);
  EXPECT_EQ(H.Pixel({100, 100}), kRed);
  EXPECT_EQ(H.Pixel({350, 350}), kBlue);
}

TEST_F(PaintingTest, GraphicControlPaintsInItsOwnCoordinatesClippedToItsBounds) {
  auto form = MakeForm(Rect(0, 0, 200, 200));
  auto* dot = new TDot(form.get());
  dot->SetBoundsRect(Rect(20, 30, 40, 50));
  dot->SetParent(form.get());
  form->Show();
  EXPECT_EQ(H.Pixel({20, 30}), kBlue);
  EXPECT_EQ(H.Pixel({39, 49}), kBlue);
  EXPECT_EQ(H.Pixel({40, 49}), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(H.Pixel({19, 30}), GetSysColor(COLOR_BTNFACE));
}

TEST_F(PaintingTest, WindowRegionShapesDrawingAndHitTesting) {
  auto form = MakeForm(Rect(0, 0, 100, 100));
  new TSwatch(form.get(), Rect(0, 0, 100, 100), static_cast<TColor>(kRed));
  form->Show();
  H.RunUntilIdle();
  TRegion ellipse = TRegion::CreateEllipticRgn(0, 0, 101, 101);
  SetWindowRgn(form->Handle(), &ellipse, true);
  EXPECT_EQ(H.Pixel({50, 50}), kRed);
  EXPECT_EQ(H.Pixel({2, 2}), GetSysColor(COLOR_BACKGROUND));
  EXPECT_EQ(WindowFromPoint({2, 2}), GetDesktopWindow());
  EXPECT_NE(WindowFromPoint({50, 50}), GetDesktopWindow());
}

TEST_F(PaintingTest, ScreenSavesAsPng) {
  auto form = MakeForm(Rect(10, 10, 110, 60), bsDialog);
  form->SetCaption("Test");
  form->Show();
  String file = ::testing::TempDir() + "/ui_screen.png";
  H.SaveScreen(file);
  std::ifstream in(file, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(String(sig + 1, 3), "PNG");
  std::remove(file.c_str());
}

}  // namespace

namespace {

TEST_F(PaintingTest, CaretInvertsItsPixelsAndSurvivesRepainting) {
  auto form = MakeForm(Rect(0, 0, 200, 100));
  auto* swatch = new TSwatch(form.get(), Rect(0, 0, 200, 100), static_cast<TColor>(kRed));
  form->Show();
  H.RunUntilIdle();
  HWND w = swatch->Handle();
  ASSERT_TRUE(CreateCaret(w, 2, 12));
  SetCaretPos(10, 5);
  EXPECT_EQ(H.Pixel({10, 5}), kRed);  // a new caret is hidden
  ShowCaret(w);
  EXPECT_TRUE(IsCaretVisible());
  EXPECT_EQ(H.Pixel({10, 5}), 0xFFFFFFu ^ kRed);
  EXPECT_EQ(H.Pixel({11, 16}), 0xFFFFFFu ^ kRed);
  EXPECT_EQ(H.Pixel({12, 5}), kRed);
  // Painting under it keeps it in place.
  swatch->Invalidate();
  EXPECT_EQ(H.Pixel({10, 5}), 0xFFFFFFu ^ kRed);
  SetCaretPos(50, 5);
  EXPECT_EQ(H.Pixel({10, 5}), kRed);
  EXPECT_EQ(H.Pixel({50, 5}), 0xFFFFFFu ^ kRed);
  HideCaret(w);
  EXPECT_EQ(H.Pixel({50, 5}), kRed);
  ShowCaret(w);
  DestroyCaret();
  EXPECT_EQ(H.Pixel({50, 5}), kRed);
  EXPECT_FALSE(IsCaretVisible());
}

}  // namespace

namespace {

// Red on its left half, blue on its right one.
class THalves : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(static_cast<TColor>(kRed));
    Canvas()->FillRect(Rect(0, 0, Width() / 2, Height()));
    Canvas()->Brush()->SetColor(static_cast<TColor>(kBlue));
    Canvas()->FillRect(Rect(Width() / 2, 0, Width(), Height()));
  }
};

// Green, with its parent's background shown through Window.
class TSeeThrough : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  TRect Window = Rect(10, 10, 50, 50);
  bool Drawn = false;

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clLime);
    Canvas()->FillRect(ClientRect());
    Drawn = DrawThemeParentBackground(Handle(), Canvas()->Handle(), &Window);
  }
};

TEST_F(PaintingTest, AChildShowsItsParentsBackgroundWhereItAsks) {
  auto form = MakeForm(Rect(0, 0, 300, 200));
  auto* halves = new THalves(form.get());
  halves->SetBounds(10, 10, 200, 100);
  halves->SetParent(form.get());
  auto* child = new TSeeThrough(form.get());
  child->SetBounds(80, 20, 60, 60);  // over the border of the halves, at x 100
  child->SetParent(halves);
  form->Show();
  H.RunUntilIdle();
  H.SaveScreen("parent_background.png");
  EXPECT_TRUE(child->Drawn);
  const COLORREF green = ColorToRGB(clLime);
  struct Case {
    TPoint At;  // in the child
    COLORREF Expected;
  } cases[] = {
      {{12, 30}, kRed},   // the parent's x 92: its left half
      {{19, 12}, kRed},   // x 99
      {{20, 12}, kBlue},  // x 100: the right half starts right where it does in the parent
      {{49, 49}, kBlue},
      {{5, 30}, green},   // outside the window the child keeps its own drawing
      {{30, 55}, green},
      {{50, 30}, green},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.At.X << "," << c.At.Y);
    EXPECT_EQ(H.Pixel(child->ClientToScreen(c.At)), c.Expected);
  }
  // The parent itself was not drawn over where the child is not: its own pixels stay.
  EXPECT_EQ(H.Pixel(halves->ClientToScreen({10, 10})), kRed);
  EXPECT_EQ(H.Pixel(halves->ClientToScreen({190, 90})), kBlue);
  // A top-level window has no parent to show.
  HDC dc = GetDC(form->Handle());
  ASSERT_NE(dc, nullptr);
  EXPECT_FALSE(DrawThemeParentBackground(form->Handle(), dc, nullptr));
  ReleaseDC(form->Handle(), dc);
}

TEST_F(PaintingTest, FormOnPaintDrawsOnItsCanvas) {
  auto form = MakeForm(Rect(0, 0, 100, 100));
  form->OnPaint = [&](TObject*) {
    form->Canvas()->Brush()->SetColor(static_cast<TColor>(kBlue));
    form->Canvas()->FillRect(Rect(10, 10, 20, 20));
  };
  form->Show();
  EXPECT_EQ(H.Pixel({15, 15}), kBlue);
  EXPECT_EQ(H.Pixel({25, 25}), GetSysColor(COLOR_BTNFACE));
}

}  // namespace

namespace {

TEST_F(PaintingTest, PaintingIsClippedToTheUpdateRegion) {
  auto form = MakeForm(Rect(0, 0, 200, 100));
  auto* swatch = new TSwatch(form.get(), Rect(0, 0, 200, 100), static_cast<TColor>(kRed));
  form->Show();
  ASSERT_EQ(H.Pixel({100, 50}), kRed);
  HWND w = swatch->Handle();
  // The window now paints everything blue: only what is left to paint turns blue.
  SetWindowProc(w, [inner = GetWindowProc(w)](HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m != WM_PAINT) return inner(h, m, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, ps);
    dc->FillRect(Rect(0, 0, 200, 100), SolidBrush(kBlue));
    EndPaint(h, ps);
    return LRESULT(0);
  });
  TRect a = Rect(10, 10, 30, 30), b = Rect(150, 10, 170, 30), part = Rect(10, 10, 30, 20);
  InvalidateRect(w, &a, false);
  InvalidateRect(w, &b, false);
  ValidateRect(w, &part);
  TRegion update;
  EXPECT_EQ(GetUpdateRgn(w, update, false), COMPLEXREGION);
  EXPECT_EQ(update.GetRgnBox(), Rect(10, 10, 170, 30));  // b still reaches up to 10
  EXPECT_FALSE(update.PtInRegion(15, 15));
  EXPECT_TRUE(update.PtInRegion(15, 25));
  EXPECT_EQ(H.Pixel({15, 25}), kBlue);
  EXPECT_EQ(H.Pixel({15, 15}), kRed);   // validated
  EXPECT_EQ(H.Pixel({100, 25}), kRed);  // between the two areas
  EXPECT_EQ(H.Pixel({160, 15}), kBlue);
}

}  // namespace

namespace {

// A 100 × 100 window at the screen's corner whose row y shows y + AOffset in the blue
// channel (AOffset: how far its content scrolled); it notes the rectangles it paints.
HWND CreateRowsWindow(const int& AOffset, std::vector<TRect>& APainted) {
  return CreateWindowEx(0, "Rows", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0,
                        [&AOffset, &APainted](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                          if (m != WM_PAINT) return DefWindowProc(h, m, wp, lp);
                          PAINTSTRUCT ps;
                          HDC dc = BeginPaint(h, ps);
                          APainted.push_back(ps.rcPaint);
                          for (int y = 0; y < 100; ++y)
                            dc->FillRect(Rect(0, y, 100, y + 1), SolidBrush(static_cast<COLORREF>((y + AOffset) << 16)));
                          EndPaint(h, ps);
                          return 0;
                        });
}

TEST_F(PaintingTest, ScrollingMovesThePixelsAndPaintsOnlyWhatItUncovers) {
  int offset = 0;
  std::vector<TRect> painted;
  HWND w = CreateRowsWindow(offset, painted);
  H.RunUntilIdle();
  painted.clear();
  offset = 10;
  TRect uncovered;
  EXPECT_EQ(ScrollWindowEx(w, 0, -10, nullptr, nullptr, &uncovered, SW_INVALIDATE), SIMPLEREGION);
  EXPECT_EQ(uncovered, Rect(0, 90, 100, 100));
  for (int y : {0, 50, 89, 95, 99}) EXPECT_EQ(H.Pixel({50, y}), static_cast<COLORREF>((y + 10) << 16)) << y;
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0], Rect(0, 90, 100, 100));
  // A window in front hides part of the source: that part is painted, not copied.
  HWND cover = CreateWindowEx(WS_EX_TOPMOST, "Cover", "", WS_POPUP | WS_VISIBLE, 0, 40, 100, 20, 0, nullptr);
  H.RunUntilIdle();
  painted.clear();
  offset = 20;
  ScrollWindowEx(w, 0, -10, nullptr, nullptr, nullptr, SW_INVALIDATE);
  H.RunUntilIdle();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0], Rect(0, 30, 100, 100));  // the rows whose source lay under the cover, and below
  DestroyWindow(cover);
  for (int y : {0, 25, 35, 45, 55, 70, 95}) EXPECT_EQ(H.Pixel({50, y}), static_cast<COLORREF>((y + 20) << 16)) << y;
}

TEST_F(PaintingTest, AScrollRectangleNamesTheBitsThatMoveAndTheClipWhatMayChange) {
  // Rows 20..59 move up by 10: without a clip they land at 10..49, outside the scroll
  // rectangle; clipped to the scroll rectangle only 20..49 receive moved bits. Either way
  // rows 50..59 are uncovered.
  struct Case {
    bool Clipped;
    int FirstMovedRow;
  } Cases[] = {{false, 10}, {true, 20}};
  const TRect Uncovered = Rect(0, 50, 100, 60);
  for (const Case& C : Cases) {
    const int offset = 0;
    std::vector<TRect> painted;
    HWND w = CreateRowsWindow(offset, painted);
    H.RunUntilIdle();
    painted.clear();
    TRect scroll = Rect(0, 20, 100, 60), uncovered;
    ScrollWindowEx(w, 0, -10, &scroll, C.Clipped ? &scroll : nullptr, &uncovered, SW_INVALIDATE);
    EXPECT_EQ(uncovered, Uncovered) << C.Clipped;
    // Before any paint: the moved rows show what stood 10 rows lower, the rest is as it was.
    TPixelDC* screen = ScreenSurface();
    for (int y : {5, 10, 19, 20, 35, 49, 70}) {
      bool Moved = y >= C.FirstMovedRow && y < 50;
      EXPECT_EQ(PixelToRGB(screen->ScanLine(y)[50]), static_cast<COLORREF>((Moved ? y + 10 : y) << 16))
          << C.Clipped << " row " << y;
    }
    H.RunUntilIdle();
    ASSERT_EQ(painted.size(), 1u) << C.Clipped;
    EXPECT_EQ(painted[0], Uncovered) << C.Clipped;
    DestroyWindow(w);
    H.RunUntilIdle();
  }
}

// The screen's pixels, to compare one moment with another.
std::vector<std::uint32_t> Shot(THarness& H) {
  H.RunUntilIdle();
  TPixelDC* screen = ScreenSurface();
  std::vector<std::uint32_t> out;
  for (int y = 0; y < screen->DeviceHeight(); ++y)
    out.insert(out.end(), screen->ScanLine(y), screen->ScanLine(y) + screen->DeviceWidth());
  return out;
}

// A control that also draws where painting does not ask it to: through a canvas that
// outlived its paint, and with its clip region taken away.
class TUnruly : public TCustomControl {
public:
  TUnruly(TWinControl* AParent, TRect R) : TCustomControl(nullptr) {
    SetBoundsRect(R);
    SetParent(AParent);
  }
  HDC Kept = nullptr;

protected:
  void Paint() override {
    Kept = Canvas()->Handle();
    Canvas()->Handle()->SelectClipRgn(nullptr);
    Canvas()->Brush()->SetColor(static_cast<TColor>(kBlue));
    Canvas()->FillRect(Rect(-400, -400, 800, 800));
  }
};

// A dialog over a form closes: what it covered paints again, and the form is as it paints
// alone, even when the dialog's contents drew outside their place: with its clip region
// taken away, and through a context kept after painting, while a screen context taken
// before the form showed is held for measuring (as the suite keeps one for good).
// An MDI client's maximized child has its frame and caption outside the client area, over
// the client area's sunken edge. The edge is the MDI client's to paint, when it first
// shows and when a dialog that covered it closes.
TEST_F(PaintingTest, AChildsFrameOutsideItsParentsClientAreaLeavesTheParentsEdgeToIt) {
  HWND top = CreateWindowEx(0, "T", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50, 400, 300, 0, nullptr);
  HWND area = CreateWindowEx(WS_EX_CLIENTEDGE, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 20, 30, 300,
                             200, top, nullptr);
  HWND maximized = CreateWindowEx(0, "T", "", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, -30, -40, 360, 290,
                                  area, nullptr);
  ASSERT_NE(maximized, 0u);
  H.RunUntilIdle();
  // The outer line of the sunken edge on top and left, the inner line inside it.
  const TPoint outer{70 + 150, 80}, left{70, 80 + 100}, inner{71 + 150, 81};
  auto expectEdge = [&](const char* When) {
    EXPECT_EQ(H.Pixel(outer), GetSysColor(COLOR_BTNSHADOW)) << When;
    EXPECT_EQ(H.Pixel(left), GetSysColor(COLOR_BTNSHADOW)) << When;
    EXPECT_EQ(H.Pixel(inner), GetSysColor(COLOR_3DDKSHADOW)) << When;
  };
  expectEdge("shown");
  auto dialog = MakeForm(Rect(150, 20, 350, 200), bsDialog);
  dialog->Show();
  H.RunUntilIdle();
  EXPECT_NE(H.Pixel(outer), GetSysColor(COLOR_BTNSHADOW));
  dialog.reset();
  H.RunUntilIdle();
  expectEdge("after the dialog closed");
  DestroyWindow(top);
}

TEST_F(PaintingTest, ClosingADialogOverAFormLeavesTheFormAsItPaintsAlone) {
  HDC measuring = GetDC(0);
  auto form = MakeForm(Rect(40, 40, 640, 480), bsSingle);
  form->SetCaption("线路");
  auto* swatch = new TSwatch(form.get(), Rect(10, 10, 200, 120), static_cast<TColor>(kRed));
  auto* panel = new TPanel(form.get());
  panel->SetBoundsRect(Rect(220, 10, 500, 300));
  panel->SetCaption("团队");
  panel->SetParent(form.get());
  form->Show();
  const auto alone = Shot(H);

  auto dialog = MakeForm(Rect(200, 150, 520, 400), bsDialog);
  dialog->SetCaption("选择团队");
  auto* unruly = new TUnruly(dialog.get(), Rect(10, 10, 200, 100));
  std::uint32_t swatchWhileOpen = 0;
  H.Then([&] {
    H.RunUntilIdle();
    // The blue stayed inside the dialog: the form's swatch beside it is still red.
    swatchWhileOpen = H.Pixel(swatch->ClientToScreen({5, 5}));
    // Drawn again through the context given back after the paint: nowhere.
    ASSERT_NE(unruly->Kept, nullptr);
    unruly->Kept->SetTextColor(0x00FF00);
    unruly->Kept->TextOut(0, 0, "团队表头 团队表头 团队表头");
    unruly->Kept->FillRect(Rect(-100, -100, 300, 300), SolidBrush(0x00FF00));
    dialog->SetModalResult(mrCancel);
  });
  dialog->ShowModal();
  EXPECT_EQ(swatchWhileOpen, H.Pixel(swatch->ClientToScreen({5, 5})));
  dialog.reset();
  const auto after = Shot(H);
  ReleaseDC(0, measuring);
  std::size_t differ = 0;
  const int width = ScreenSurface()->DeviceWidth();
  const TRect r = form->BoundsRect();
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) differ += alone[std::size_t(y * width + x)] != after[std::size_t(y * width + x)];
  EXPECT_EQ(differ, 0u);
  if (differ != 0) H.SaveScreen("closed-dialog-actual.png");
}

}  // namespace

namespace {

// The screen's plain context leaves the windows alone; the one taken to drag an outline
// across windows draws over them, and its focus rectangles take themselves away again.
TEST_F(PaintingTest, TheScreensOutlineContextDrawsOverEveryWindow) {
  auto form = MakeForm(Rect(100, 100, 300, 250), bsSingle);
  new TSwatch(form.get(), Rect(10, 10, 150, 100), static_cast<TColor>(kRed));
  form->Show();
  H.RunUntilIdle();
  const TPoint inside{150, 160};
  const std::uint32_t before = H.Pixel(inside);
  HDC plain = GetDC(0);
  plain->FillRect(Rect(140, 150, 160, 170), SolidBrush(kBlue));
  ReleaseDC(0, plain);
  EXPECT_EQ(H.Pixel(inside), before);
  HDC over = GetDCEx(0, DCX_WINDOW | DCX_LOCKWINDOWUPDATE);
  ASSERT_NE(over, nullptr);
  over->DrawFocusRect(Rect(120, 140, 181, 161));
  ReleaseDC(0, over);
  // The dotted line: of two pixels side by side, one at least is inverted.
  auto edge = [&] { return std::vector<std::uint32_t>{H.Pixel({150, 140}), H.Pixel({151, 140})}; };
  EXPECT_NE(edge(), (std::vector<std::uint32_t>{before, before}));
  over = GetDCEx(0, DCX_WINDOW | DCX_LOCKWINDOWUPDATE);
  over->DrawFocusRect(Rect(120, 140, 181, 161));
  ReleaseDC(0, over);
  EXPECT_EQ(edge(), (std::vector<std::uint32_t>{before, before}));
}

}  // namespace

namespace {

constexpr COLORREF kGreen = 0x00FF00;

// A mark drawn over every window that keeps the pixels it covers to give them back, as a
// dragged picture does; it counts how often the window system took it off and put it back.
class TScreenMark {
public:
  explicit TScreenMark(TRect R) : FRect(R), FSaved(R.Width(), R.Height()) {
    FToken = AddScreenOverlay([this] { Off(); }, [this] { On(); });
  }
  ~TScreenMark() {
    Remove();
    Hide();
  }
  void Show() { Draw(true); }
  void Hide() { Draw(false); }
  void Remove() { RemoveScreenOverlay(FToken); }
  int TakenOff = 0, PutBack = 0;

private:
  void Off() {
    ++TakenOff;
    Hide();
  }
  void On() {
    ++PutBack;
    Show();
  }
  void Draw(bool Shown) {
    if (Shown == FShown) return;
    HDC screen = GetDCEx(0, DCX_WINDOW | DCX_LOCKWINDOWUPDATE);
    ASSERT_NE(screen, nullptr);
    if (Shown) {
      FSaved.Handle()->BitBlt(0, 0, FRect.Width(), FRect.Height(), screen, FRect.Left, FRect.Top, SRCCOPY);
      screen->FillRect(FRect, SolidBrush(kGreen));
    } else {
      screen->BitBlt(FRect.Left, FRect.Top, FRect.Width(), FRect.Height(), FSaved.Handle(), 0, 0, SRCCOPY);
    }
    ReleaseDC(0, screen);
    FShown = Shown;
  }
  TRect FRect;
  TBitmap FSaved;
  int FToken = 0;
  bool FShown = false;
};

// A window painting under a mark drawn over every window would paint over it and leave it
// holding pixels the window no longer shows; pixels scrolled under it would carry it along.
// The window system takes the mark off around both, so that it stays on top and gives back
// what the window shows now.
TEST_F(PaintingTest, MarksOverEveryWindowComeOffWhileAWindowBelowPaintsOrScrolls) {
  auto form = MakeForm(Rect(100, 100, 300, 250), bsSingle);
  auto* swatch = new TSwatch(form.get(), Rect(10, 10, 150, 100), static_cast<TColor>(kRed));
  form->Show();
  H.RunUntilIdle();
  const TPoint o = swatch->ClientToScreen({0, 0});
  const TRect area = Bounds(o.X + 20, o.Y + 20, 10, 10);
  const TPoint inside{area.Left + 5, area.Top + 5}, beside{area.Right + 3, area.Top + 5};
  TScreenMark mark(area);
  mark.Show();
  EXPECT_EQ(H.Pixel(inside), kGreen);
  // The window below paints in another colour.
  swatch->SetColor(static_cast<TColor>(kBlue));
  H.RunUntilIdle();
  EXPECT_GE(mark.TakenOff, 1);
  EXPECT_EQ(mark.PutBack, mark.TakenOff);
  EXPECT_EQ(H.Pixel(inside), kGreen);
  EXPECT_EQ(H.Pixel(beside), kBlue);
  mark.Hide();
  EXPECT_EQ(H.Pixel(inside), kBlue);  // not the red it first covered
  // The window's pixels scrolled down under the mark: the mark stays where it is.
  mark.Show();
  const int paints = mark.TakenOff;
  ScrollWindowEx(swatch->Handle(), 0, 30, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(mark.TakenOff, paints + 1);
  EXPECT_EQ(H.Pixel({inside.X, inside.Y + 30}), kBlue);
  EXPECT_EQ(H.Pixel(inside), kGreen);
  // Removed, it is called no more.
  mark.Remove();
  swatch->Invalidate();
  H.RunUntilIdle();
  EXPECT_EQ(mark.TakenOff, paints + 1);
  EXPECT_EQ(mark.PutBack, paints + 1);
}

}  // namespace
