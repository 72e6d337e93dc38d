#include <gtest/gtest.h>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "report/model/frxProgress.h"

namespace {

TEST(ProgressTest, CancelSetsTerminatedClosesTheWindowAndFreesTheActiveForm) {
  THarness H;
  TForm main;
  main.SetBounds(10, 10, 400, 300);
  main.Show();
  H.RunUntilIdle();
  ASSERT_EQ(Screen->ActiveForm(), &main);
  {
    TfrxProgress progress;
    EXPECT_FALSE(main.Enabled());  // disabled while the operation runs
    progress.Execute(10, "正准备第 1 页", true, true);
    EXPECT_TRUE(progress.Visible());
    EXPECT_TRUE(progress.CancelB()->Visible());
    for (int i = 0; i < 5; ++i) progress.Tick();
    EXPECT_EQ(progress.Position(), 5);
    // The bar's done part is half the track.
    const int inner = progress.Bar()->Width() - 2;
    EXPECT_EQ(progress.Bar()->Controls(0)->Width(), inner / 2);
    H.Click(progress.CancelB()->ClientToScreen({10, 10}));
    H.RunUntilIdle();
    EXPECT_TRUE(progress.Terminated());
    EXPECT_FALSE(progress.Visible());
    EXPECT_TRUE(main.Enabled());
    // The flag stays until the next Execute.
    progress.Tick();
    EXPECT_TRUE(progress.Terminated());
    progress.Execute(0, String(), false, false);
    EXPECT_FALSE(progress.Terminated());
    EXPECT_FALSE(progress.CancelB()->Visible());
  }
  EXPECT_TRUE(main.Enabled());
}

TEST(ProgressTest, WithoutTheBarTheMessageSitsLower) {
  THarness H;
  TfrxProgress progress;
  progress.Execute(100, "正打印第 3 页", true, true);
  EXPECT_EQ(progress.LMessage()->Caption(), "正打印第 3 页");
  const int withBar = progress.LMessage()->Top();
  progress.SetShowBar(false);
  EXPECT_FALSE(progress.Bar()->Visible());
  EXPECT_EQ(progress.LMessage()->Top() - withBar, 20);
}

}  // namespace
