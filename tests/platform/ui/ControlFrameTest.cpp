// Size limits, the wheel's down and up events, and the bevel and border frame of windowed
// controls, driven through the headless window system.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// A windowed control that paints its client area white.
class TWhiteBox : public TCustomControl {
public:
  using TCustomControl::TCustomControl;

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(ClientRect());
  }
};

class ControlFrameTest : public ::testing::Test {
protected:
  template <class T>
  T* Add(TRect R) {
    auto* c = new T(Form.get());
    c->SetBoundsRect(R);
    c->SetParent(Form.get());
    return c;
  }
  void Show() {
    Form->Show();
    H.RunUntilIdle();
  }
  // A shown box holding a client-aligned child; Resized counts the box's resizes from here on.
  TWhiteBox* ShownBoxWithChild(TRect R, TWhiteBox*& Child, int& Resized) {
    auto* box = Add<TWhiteBox>(R);
    Child = new TWhiteBox(Form.get());
    Child->SetAlign(alClient);
    Child->SetParent(box);
    Show();
    box->OnResize = [&Resized](TObject*) { ++Resized; };
    return box;
  }
  TRect WindowRect(TWinControl* C) {
    TRect r;
    GetWindowRect(C->Handle(), r);
    return r;
  }

  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 600, 500));
};

// Limits -------------------------------------------------------------------------------------

TEST_F(ControlFrameTest, ConstraintsLimitTheBoundsAskedFor) {
  struct Case {
    int MinW, MaxW, MinH, MaxH;
    int AskW, AskH;
    int W, H;
  } cases[] = {
      {0, 0, 0, 0, 300, 200, 300, 200},      // no limits
      {0, 150, 0, 0, 300, 200, 150, 200},    // too wide
      {120, 0, 0, 0, 40, 200, 120, 200},     // too narrow
      {0, 0, 0, 90, 300, 200, 300, 90},      // too high
      {0, 0, 80, 0, 300, 10, 300, 80},       // too low
      {100, 160, 50, 70, 130, 60, 130, 60},  // inside
      {200, 150, 0, 0, 300, 20, 200, 20},    // a minimum above the maximum wins
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.MinW << "," << c.MaxW << "," << c.MinH << "," << c.MaxH);
    auto* box = Add<TWhiteBox>(Rect(10, 10, 60, 60));
    TSizeConstraints* k = box->Constraints();
    k->SetMinWidth(c.MinW);
    k->SetMaxWidth(c.MaxW);
    k->SetMinHeight(c.MinH);
    k->SetMaxHeight(c.MaxH);
    box->SetBounds(20, 30, c.AskW, c.AskH);
    H.RunUntilIdle();
    EXPECT_EQ(box->BoundsRect(), Bounds(20, 30, c.W, c.H));
    // The window itself took that size.
    TRect w = WindowRect(box);
    EXPECT_EQ(w.Width(), c.W);
    EXPECT_EQ(w.Height(), c.H);
    delete box;
  }
}

TEST_F(ControlFrameTest, AChangedLimitResizesTheControlAtOnce) {
  TWhiteBox* child = nullptr;
  int resized = 0;
  auto* box = ShownBoxWithChild(Rect(10, 10, 310, 210), child, resized);

  box->Constraints()->SetMaxWidth(150);
  EXPECT_EQ(box->Width(), 150);
  EXPECT_EQ(WindowRect(box).Width(), 150);
  EXPECT_EQ(child->Width(), 150);  // the children follow the new size
  box->Constraints()->SetMinHeight(250);
  EXPECT_EQ(box->Height(), 250);
  EXPECT_EQ(WindowRect(box).Height(), 250);
  EXPECT_EQ(resized, 2);
  // A limit the size already keeps changes nothing; a negative one means no limit.
  box->Constraints()->SetMaxWidth(160);
  box->Constraints()->SetMinHeight(200);
  EXPECT_EQ(box->BoundsRect(), Bounds(10, 10, 150, 250));
  EXPECT_EQ(resized, 2);
  box->Constraints()->SetMaxWidth(-5);
  EXPECT_EQ(box->Constraints()->MaxWidth(), 0);
  box->SetWidth(400);
  EXPECT_EQ(box->Width(), 400);

  // Assigned limits apply as well, and a control without a window follows them too.
  TSizeConstraints limits;
  limits.SetMaxWidth(90);
  limits.SetMaxHeight(40);
  box->Constraints()->Assign(&limits);
  EXPECT_EQ(box->BoundsRect(), Bounds(10, 10, 90, 40));
  TWhiteBox loose(nullptr);
  loose.SetBounds(0, 0, 500, 500);
  loose.Constraints()->Assign(&limits);
  EXPECT_EQ(loose.BoundsRect(), Bounds(0, 0, 90, 40));
}

// The wheel ----------------------------------------------------------------------------------

TEST_F(ControlFrameTest, TheWheelGoesDownOrUpUnlessOnMouseWheelHandledIt) {
  struct Case {
    int Delta;
    bool WheelHandles, UpDownHandles;
    std::vector<String> Log;
  } cases[] = {
      {-WHEEL_DELTA, false, false, {"wheel -120", "down", "parent"}},
      {WHEEL_DELTA, false, false, {"wheel 120", "up", "parent"}},
      {-2 * WHEEL_DELTA, false, true, {"wheel -240", "down"}},
      {WHEEL_DELTA, false, true, {"wheel 120", "up"}},
      {-WHEEL_DELTA, true, true, {"wheel -120"}},
      {WHEEL_DELTA, true, false, {"wheel 120"}},
  };
  auto* box = Add<TWhiteBox>(Rect(10, 10, 210, 110));
  box->SetTabStop(true);
  Show();
  box->SetFocus();
  const TPoint at = box->ClientToScreen({50, 40});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Delta);
    std::vector<String> log;
    box->OnMouseWheel = [&](TObject* Sender, TShiftState, int Delta, TPoint, bool& Handled) {
      EXPECT_EQ(Sender, box);
      log.push_back("wheel " + std::to_string(Delta));
      Handled = c.WheelHandles;
    };
    auto upDown = [&](const char* Name) {
      return [&, Name](TObject* Sender, TShiftState, TPoint MousePos, bool& Handled) {
        EXPECT_EQ(Sender, box);
        EXPECT_EQ(MousePos, at);
        log.push_back(Name);
        Handled = c.UpDownHandles;
      };
    };
    box->OnMouseWheelDown = upDown("down");
    box->OnMouseWheelUp = upDown("up");
    // What the control leaves goes on to its parent.
    Form->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& Handled) {
      log.push_back("parent");
      Handled = true;
    };
    H.MoveTo(at);
    H.Wheel(c.Delta);
    H.RunUntilIdle();
    EXPECT_EQ(log, c.Log);
  }
}

// The frame ----------------------------------------------------------------------------------

struct TFrameCase {
  int BorderWidth;
  TBevelKind Kind;
  TBevelEdges Edges;
  TBevelCut Inner, Outer;
  int BevelWidth;
  TRect Depth;  // left, top, right, bottom
};

void ApplyFrame(TWinControl* C, const TFrameCase& F) {
  C->SetBorderWidth(F.BorderWidth);
  C->SetBevelKind(F.Kind);
  C->SetBevelEdges(F.Edges);
  C->SetBevelInner(F.Inner);
  C->SetBevelOuter(F.Outer);
  C->SetBevelWidth(F.BevelWidth);
}

const TBevelEdges kAll{beLeft, beTop, beRight, beBottom};

TEST_F(ControlFrameTest, BorderAndBevelShrinkTheClientAreaOnTheirEdges) {
  const TFrameCase cases[] = {
      {0, bkNone, kAll, bvRaised, bvLowered, 1, {0, 0, 0, 0}},
      {3, bkNone, kAll, bvRaised, bvLowered, 1, {3, 3, 3, 3}},
      // A bevel kind of bkNone shows no bevel whatever its cuts.
      {0, bkNone, kAll, bvRaised, bvRaised, 4, {0, 0, 0, 0}},
      {0, bkTile, kAll, bvRaised, bvLowered, 1, {2, 2, 2, 2}},
      {0, bkSoft, {beLeft, beBottom}, bvRaised, bvLowered, 2, {4, 0, 0, 4}},
      {0, bkFlat, {beTop}, bvNone, bvLowered, 1, {0, 1, 0, 0}},
      {0, bkTile, {beRight}, bvSpace, bvNone, 3, {0, 0, 3, 0}},
      {0, bkTile, kAll, bvNone, bvNone, 2, {0, 0, 0, 0}},
      {2, bkTile, {beLeft, beTop}, bvLowered, bvRaised, 1, {4, 4, 2, 2}},
  };
  for (bool shown : {false, true}) {
    for (const TFrameCase& c : cases) {
      SCOPED_TRACE(testing::Message() << (shown ? "shown " : "no window ") << c.BorderWidth << " kind " << c.Kind
                                      << " width " << c.BevelWidth);
      auto* box = Add<TWhiteBox>(Rect(10, 10, 210, 110));
      if (shown) Show();
      ApplyFrame(box, c);
      H.RunUntilIdle();
      EXPECT_EQ(box->ClientRect(), Rect(0, 0, 200 - c.Depth.Left - c.Depth.Right, 100 - c.Depth.Top - c.Depth.Bottom));
      if (shown) {
        const TPoint origin = Form->ClientToScreen({10 + c.Depth.Left, 10 + c.Depth.Top});
        EXPECT_EQ(box->ClientOrigin(), origin);
        // The window's own idea of the client area agrees.
        TRect wc;
        ::GetClientRect(box->Handle(), wc);
        EXPECT_EQ(wc, box->ClientRect());
      }
      EXPECT_EQ(box->Width(), 200);
      delete box;
    }
  }
}

TEST_F(ControlFrameTest, TheFrameIsPaintedInTheControlsColourAndTheBevelsEdges) {
  auto* box = Add<TWhiteBox>(Rect(10, 10, 210, 110));
  box->SetColor(clRed);
  Show();
  const COLORREF red = ColorToRGB(clRed), white = ColorToRGB(clWhite);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF light3d = GetSysColor(COLOR_3DLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW);
  const TPoint tl = Form->ClientToScreen({10, 10});  // the window's top-left corner
  auto px = [&](int X, int Y) { return H.Pixel({tl.X + X, tl.Y + Y}); };

  // A border of 3: red band on all sides, the client white inside it.
  box->SetBorderWidth(3);
  for (TPoint p : {TPoint{0, 50}, TPoint{2, 50}, TPoint{100, 0}, TPoint{100, 2}, TPoint{199, 50}, TPoint{197, 50},
                   TPoint{100, 99}, TPoint{100, 97}})
    EXPECT_EQ(px(p.X, p.Y), red) << p.X << "," << p.Y;
  EXPECT_EQ(px(3, 50), white);
  EXPECT_EQ(px(196, 96), white);

  // A lowered outer and a raised inner cut, 1 wide, outside a border of 1.
  box->SetBorderWidth(1);
  box->SetBevelKind(bkTile);
  struct Probe {
    TPoint At;
    COLORREF Colour;
  };
  const Probe tile[] = {
      {{0, 50}, shadow},   {{100, 0}, shadow},  {{199, 50}, light},  {{100, 99}, light},   // outer: sunken
      {{1, 50}, light},    {{100, 1}, light},   {{198, 50}, shadow}, {{100, 98}, shadow},  // inner: raised
      {{2, 50}, red},      {{100, 97}, red},    {{3, 50}, white},    {{196, 96}, white},
  };
  for (const Probe& p : tile) EXPECT_EQ(px(p.At.X, p.At.Y), p.Colour) << p.At.X << "," << p.At.Y;

  // Soft edges use the softer colours; a flat bevel is one plain line (the inner cut shows
  // the face colour); only the edges asked for get a bevel.
  box->SetBevelKind(bkSoft);
  EXPECT_EQ(px(1, 50), light3d);
  EXPECT_EQ(px(0, 50), dark);
  box->SetBevelKind(bkFlat);
  EXPECT_EQ(px(0, 50), shadow);
  EXPECT_EQ(px(199, 50), shadow);
  EXPECT_EQ(px(1, 50), GetSysColor(COLOR_BTNFACE));
  box->SetBevelEdges({beRight});
  EXPECT_EQ(px(0, 50), red);
  EXPECT_EQ(px(1, 50), white);
  EXPECT_EQ(px(199, 50), shadow);
  EXPECT_EQ(px(197, 50), red);
}

TEST_F(ControlFrameTest, AFrameChangeRealignsTheChildrenAndResizes) {
  TWhiteBox* child = nullptr;
  int resized = 0;
  auto* box = ShownBoxWithChild(Rect(10, 10, 210, 110), child, resized);
  box->SetBorderWidth(5);
  EXPECT_EQ(child->BoundsRect(), Rect(0, 0, 190, 90));
  EXPECT_EQ(child->ClientToScreen({0, 0}), Form->ClientToScreen({15, 15}));
  EXPECT_EQ(resized, 1);
  box->SetBevelKind(bkTile);
  box->SetBevelEdges({beBottom});
  box->SetBevelWidth(2);
  EXPECT_EQ(child->BoundsRect(), Rect(0, 0, 190, 86));
  // Without a change of the client area nothing resizes.
  const int before = resized;
  box->SetBevelInner(bvLowered);
  EXPECT_EQ(resized, before);
}

}  // namespace
