// A control takes its window's ShowHint when it is placed on it, as long as it follows
// its parent (ParentShowHint); so a tool button on a toolbar of a window that shows hints
// shows its hint.
#include <gtest/gtest.h>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/TestForms.h"

namespace {

TEST(ShowHintTest, APlacedControlTakesItsParentsShowHint) {
  THarness H;
  struct Case {
    const char* Name;
    bool FormShowsHints;
    bool ButtonFollowsParent;
    bool ButtonOwn;
    bool Expected;
  };
  const Case cases[] = {
      {"window shows hints", true, true, false, true},
      {"window shows none", false, true, true, false},
      {"button told to show none", true, false, false, false},
      {"button told to show its own", false, false, true, true},
  };
  for (const Case& c : cases) {
    auto form = MakeTestForm(Rect(0, 0, 300, 200), bsSizeable);
    form->SetShowHint(c.FormShowsHints);
    auto* bar = new TToolBar(form.get());
    auto* button = new TToolButton(form.get());
    button->SetShowHint(c.ButtonOwn);
    if (c.ButtonFollowsParent) button->SetParentShowHint(true);
    bar->SetParent(form.get());
    button->SetParent(bar);
    button->SetHint("打印");
    EXPECT_EQ(bar->ShowHint(), c.FormShowsHints) << c.Name;
    EXPECT_EQ(button->ShowHint(), c.Expected) << c.Name;
  }
}

}  // namespace
