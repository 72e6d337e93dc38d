// The window that says the program waits for the database server is, while it shows, the
// one window the operator deals with: it is drawn as the active window, with the window
// whose command waits drawn inactive under it, as under any dialog; when the wait ends that
// window is drawn active again. The focus never leaves it.
#include "app/shell/ServerWait.h"

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/shell/ShellWindowTest.h"

namespace {

using ServerWaitTest = ShellTest;

TEST_F(ServerWaitTest, TheWaitWindowIsDrawnActiveAndTheWaitingWindowInactiveUnderIt) {
  TForm list(nullptr);
  list.SetCaption("旅游线路");
  list.SetBounds(40, 40, 600, 400);
  auto* edit = new TEdit(&list);
  edit->SetParent(&list);
  list.Show();
  edit->SetFocus();
  H.RunUntilIdle();
  auto captionPixel = [&](HWND Wnd) {
    TRect r;
    GetWindowRect(Wnd, r);
    // Right of the title, left of the caption's buttons.
    return H.Pixel({r.Right - 90, r.Top + GetSystemMetrics(SM_CYFRAME) + 4});
  };
  ASSERT_EQ(captionPixel(list.Handle()), GetSysColor(COLOR_ACTIVECAPTION));

  TServerWaitWindow wait(nullptr);
  wait.ShowWaited(3000);
  EXPECT_EQ(captionPixel(wait.Handle()), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(captionPixel(list.Handle()), GetSysColor(COLOR_INACTIVECAPTION));
  if (const char* dir = std::getenv("TRAVEL_SHELL_PNG_DIR")) H.SaveScreen(String(dir) + "/server-wait.png");
  // The seconds go on; it stays the active one.
  wait.ShowWaited(5000);
  EXPECT_EQ(captionPixel(wait.Handle()), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(Screen->ActiveControl(), edit);

  wait.EndWait();
  H.RunUntilIdle();
  EXPECT_EQ(captionPixel(list.Handle()), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(Screen->ActiveControl(), edit);
}

}  // namespace
