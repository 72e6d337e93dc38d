/*
 * Checks the cache of theme handles: when a handle is opened, reused or dropped, and who hears of
 * a theme change. Each test starts with themes switched on and ends with them off. The open
 * counter is compared with a value read earlier in the same test, so earlier openings do not
 * matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/Themes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "suite/foundation/dxThemeManager.h"

namespace {

struct ThemeManager : ::testing::Test {
  void SetUp() override { SetThemeActive(true); }
  void TearDown() override { SetThemeActive(false); }
};

TEST_F(ThemeManager, StylesOffMeansNothingOpens) {
  SetThemeActive(false);
  EXPECT_FALSE(AreVisualStylesAvailable());
  EXPECT_EQ(OpenTheme(totButton), 0);
  // Closing a class that has no open handle still reports success.
  EXPECT_EQ(CloseTheme(totButton), 1);
}

TEST_F(ThemeManager, HandlesAreCachedPerClassAndName) {
  const int Opened = ThemeOpenCount();
  HTHEME A = OpenTheme(totButton);
  ASSERT_NE(A, 0);
  EXPECT_EQ(OpenTheme(totButton), A);
  // Names are compared without regard to case, so this call reuses the handle and the counter
  // stays one above its start.
  EXPECT_EQ(OpenTheme(totButton, "button"), A);
  EXPECT_EQ(ThemeOpenCount(), Opened + 1);
  // Another name closes and reopens.
  HTHEME B = OpenTheme(totButton, "Header");
  EXPECT_NE(B, 0);
  EXPECT_EQ(ThemeOpenCount(), Opened + 2);
  // Back to "Button": reopened once more. The theme layer hands out one handle per theme
  // class, so the handle says which class the cache opened.
  EXPECT_EQ(OpenTheme(totButton, "Button"), A);
  EXPECT_EQ(ThemeOpenCount(), Opened + 3);
}

TEST_F(ThemeManager, ThemeChangeClosesHandlesAndTellsNotificators) {
  OpenTheme(totScrollBar);
  // Leaves the button class under another name, so the reopening below can show that the name
  // outlives the change.
  const HTHEME Header = OpenTheme(totButton, "Header");
  ASSERT_NE(Header, 0);
  std::vector<int> Calls;
  // Silent gets no handler; the change must pass over it without failing.
  TdxThemeChangedNotificator N1, N2, Silent;
  N1.OnThemeChanged = [&](TObject*) { Calls.push_back(1); };
  N2.OnThemeChanged = [&](TObject*) { Calls.push_back(2); };
  SetThemeActive(false);
  EXPECT_EQ(Calls, (std::vector<int>{1, 2}));
  EXPECT_FALSE(AreVisualStylesAvailable());
  const int Opened = ThemeOpenCount();
  SetThemeActive(true);
  EXPECT_TRUE(AreVisualStylesAvailable());
  EXPECT_NE(OpenTheme(totScrollBar), 0);
  EXPECT_EQ(ThemeOpenCount(), Opened + 1);  // reopened on next use
  // ... with the class name it had before the change.
  EXPECT_EQ(OpenTheme(totButton), Header);
  EXPECT_EQ(ThemeOpenCount(), Opened + 2);
  // The cache keeps the last name across theme changes, so the usual one is put back for later
  // tests.
  OpenTheme(totButton, "Button");
}

TEST_F(ThemeManager, AHandlersErrorGoesToTheApplicationAndNoFurther) {
  THarness H;
  std::vector<String> Errors;
  Application->SetOnException([&](TObject*, const Exception& E) { Errors.push_back(E.Message()); });
  TdxThemeChangedNotificator Failing;
  Failing.OnThemeChanged = [](TObject*) { throw Exception("主题切换失败"); };
  EXPECT_NO_THROW(SetThemeActive(false));
  // The handler refers to the local Errors, so it is removed before the assertion below can leave
  // the test.
  Application->SetOnException(nullptr);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "主题切换失败");
}

TEST_F(ThemeManager, MaskWithAClassThatDoesNotOpenFails) {
  EXPECT_TRUE(AreVisualStylesAvailable(dxThemeClassBit(totButton) | dxThemeClassBit(totTreeView)));
  // One class that cannot be opened fails the whole mask, even though the button class opens.
  EXPECT_FALSE(AreVisualStylesAvailable(dxThemeClassBit(totButton) | dxThemeClassBit(totClock)));
  EXPECT_TRUE(SameThemeClassName("ScrollBar", "SCROLLBAR"));
  EXPECT_FALSE(SameThemeClassName("ScrollBar", "Scroll"));
}

}  // namespace
