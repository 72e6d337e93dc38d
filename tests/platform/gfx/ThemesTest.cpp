/*
 * Tests theming through a switch that holds for the whole process, plus the drawing and metric
 * calls that depend on it. The fixture turns the switch on before each test and off afterwards, so
 * no test passes its setting on to the next. A test opens a handle by class name, where 0 means no
 * theme data, then draws into in-memory pixel contexts and reads the pixels back, or asks for
 * sizes, colours and regions.
 */
#include <gtest/gtest.h>

#include "platform/gfx/PixelDC.h"
#include "platform/gfx/Themes.h"

namespace {

struct Themes : ::testing::Test {
  void SetUp() override { SetThemeActive(true); }
  void TearDown() override { SetThemeActive(false); }
};

TEST_F(Themes, OffByDefaultAndSwitchable) {
  SetThemeActive(false);
  EXPECT_FALSE(IsThemeActive());
  EXPECT_EQ(OpenThemeData("Button"), 0);
  TPixelDC DC(10, 10);
  // The handle is nonzero on purpose, so a zero handle is not what makes the call return false
  // while theming is off.
  EXPECT_FALSE(DrawThemeBackground(1, &DC, 1, 1, Rect(0, 0, 10, 10)));
  int Calls = 0;
  int Token = AddThemeChangeListener([&] { ++Calls; });
  SetThemeActive(true);
  SetThemeActive(true);  // no change, no report
  // The listener holds Calls by reference, so it has to go before the test returns. Removing it
  // here also keeps the switch-off below from counting, which leaves the one real change from off
  // to on.
  RemoveThemeChangeListener(Token);
  SetThemeActive(false);
  EXPECT_EQ(Calls, 1);
}

TEST_F(Themes, ClassNamesAndLists) {
  EXPECT_NE(OpenThemeData("scrollbar"), 0);
  EXPECT_EQ(OpenThemeData("NoSuchClass"), 0);
  // An unknown name in a semicolon list is passed over for the next one, and opening the same
  // class again gives an equal handle.
  EXPECT_EQ(OpenThemeData("NoSuchClass;Header"), OpenThemeData("Header"));
}

TEST_F(Themes, PartsDrawWithinTheirRectangleAndStatesDiffer) {
  struct TPart {
    const char* Class;
    int Part;
    int StateA, StateB;
  };
  // Each row names a class, a part and two of its states that must not look the same.
  const TPart Parts[] = {{"Button", 1, 1, 2}, {"Button", 3, 1, 5}, {"Button", 2, 1, 5}, {"ComboBox", 1, 1, 3},
                         {"Header", 1, 1, 2}, {"ScrollBar", 1, 1, 3}, {"ScrollBar", 3, 1, 2}, {"Spin", 1, 1, 4},
                         {"Tab", 1, 1, 3},    {"ToolBar", 1, 1, 2},   {"TreeView", 2, 1, 2}, {"Window", 19, 1, 2}};
  for (const auto& P : Parts) {
    HTHEME T = OpenThemeData(P.Class);
    ASSERT_NE(T, 0) << P.Class;
    TPixelDC A(40, 40), B(40, 40);
    A.Clear(0xFFFFFF);
    B.Clear(0xFFFFFF);
    ASSERT_TRUE(DrawThemeBackground(T, &A, P.Part, P.StateA, Rect(10, 10, 30, 30)));
    ASSERT_TRUE(DrawThemeBackground(T, &B, P.Part, P.StateB, Rect(10, 10, 30, 30)));
    bool Differs = false, Outside = false;
    for (int Y = 0; Y < 40; ++Y)
      for (int X = 0; X < 40; ++X) {
        if (A.GetPixel(X, Y) != B.GetPixel(X, Y)) Differs = true;
        // Right and bottom are exclusive: pixel 29 belongs to the rectangle and pixel 30 does not.
        // A pixel outside must keep the white it was cleared to.
        const bool In = X >= 10 && X < 30 && Y >= 10 && Y < 30;
        if (!In && (A.GetPixel(X, Y) != 0xFFFFFF || B.GetPixel(X, Y) != 0xFFFFFF)) Outside = true;
      }
    EXPECT_TRUE(Differs) << P.Class << " part " << P.Part;
    EXPECT_FALSE(Outside) << P.Class << " part " << P.Part;
  }
}

TEST_F(Themes, ClipLimitsTheBackground) {
  HTHEME T = OpenThemeData("Button");
  TPixelDC DC(40, 20);
  DC.Clear(0xFFFFFF);
  TRect Clip = Rect(0, 0, 20, 20);
  DrawThemeBackground(T, &DC, 1, 1, Rect(0, 0, 40, 20), &Clip);
  // Both probes lie inside the 40 pixel wide button, but only x = 10 is also inside the clip,
  // which ends at 20.
  EXPECT_NE(DC.GetPixel(10, 10), COLORREF(0xFFFFFF));
  EXPECT_EQ(DC.GetPixel(30, 10), COLORREF(0xFFFFFF));
}

TEST_F(Themes, MetricsAndColours) {
  HTHEME Button = OpenThemeData("Button");
  TSize S;
  ASSERT_TRUE(GetThemePartSize(Button, nullptr, 3, 1, nullptr, TS_TRUE, S));
  EXPECT_EQ(S.cx, 13);
  TRect C;
  ASSERT_TRUE(GetThemeBackgroundContentRect(Button, nullptr, 1, 1, Rect(0, 0, 100, 100), C));
  EXPECT_GT(C.Left, 0);
  EXPECT_LT(C.Right, 100);
  COLORREF Normal, Disabled;
  ASSERT_TRUE(GetThemeColor(Button, 1, 1, TMT_TEXTCOLOR, Normal));
  ASSERT_TRUE(GetThemeColor(Button, 1, 4, TMT_TEXTCOLOR, Disabled));
  EXPECT_NE(Normal, Disabled);
  // A property number the class does not know is reported as false.
  EXPECT_FALSE(GetThemeColor(Button, 1, 1, 12345, Normal));
  TRegion R;
  ASSERT_TRUE(GetThemeBackgroundRegion(OpenThemeData("ExplorerBar"), nullptr, 7, 1, Rect(0, 0, 17, 17), R));
  // The region takes in the centre of the 17 by 17 square but not its corner, so it is smaller
  // than the rectangle passed in.
  EXPECT_TRUE(R.PtInRegion(8, 8));
  EXPECT_FALSE(R.PtInRegion(0, 0));
}

}  // namespace
