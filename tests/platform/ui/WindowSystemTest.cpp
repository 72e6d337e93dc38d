/*
 * Checks the window system below the controls: queue, mouse, keyboard, timers, focus, z-order,
 * painting and destruction. The windows made by the fixture share one recorder, which logs a
 * message and passes it to the default procedure. A test usually creates windows, runs until idle
 * to get the start-up messages out of the way, clears the log, acts through the harness or the
 * API, runs again and reads the log. Time is the harness clock, which the tests move by hand, so
 * timer and double click limits can be hit to the millisecond.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WindowSystem.h"

namespace {

// LParam is kept packed as it arrived; tests that want a mouse position unpack it with
// GET_X_LPARAM and GET_Y_LPARAM.
struct TLogged {
  HWND Wnd;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
};

// Records every message its windows get and hands it to the default procedure.
struct TRecorder {
  std::vector<TLogged> Log;
  // The returned procedure holds a pointer to this recorder, so the recorder must stay in place as
  // long as a window uses it.
  WNDPROC Proc() {
    return [this](HWND h, UINT m, WPARAM w, LPARAM l) {
      // Logged before the default handling, so messages sent from within that handling come later
      // in the log than their cause.
      Log.push_back({h, m, w, l});
      return DefWindowProc(h, m, w, l);
    };
  }
  // Walks the log in the outer loop, so the result keeps the order of arrival whatever the order
  // of Msgs. Naming a message twice would return its entries twice.
  std::vector<TLogged> Only(std::initializer_list<UINT> Msgs) const {
    std::vector<TLogged> r;
    for (auto& e : Log)
      for (UINT m : Msgs)
        if (e.Msg == m) r.push_back(e);
    return r;
  }
  void Clear() { Log.clear(); }
};

class WindowSystemTest : public ::testing::Test {
protected:
  TRecorder R;  // outlives the harness, whose end destroys the windows that log into it
  THarness H;
  // The default style has no frame, so client coordinates are the screen point less X and Y.
  // Creation itself sends messages that are logged, which is why tests clear the log afterwards.
  HWND TopLevel(int X, int Y, int W, int Ht, DWORD Style = WS_POPUP | WS_VISIBLE, DWORD ExStyle = 0, HWND Owner = 0) {
    return CreateWindowEx(ExStyle, "T", "", Style, X, Y, W, Ht, Owner, R.Proc());
  }
  // Takes double clicks by default: a quick second press arrives as WM_LBUTTONDBLCLK. Pass 0 as
  // ClassStyle for two plain presses.
  HWND Child(HWND Parent, int X, int Y, int W, int Ht, DWORD Style = WS_CHILD | WS_VISIBLE, UINT ClassStyle = CS_DBLCLKS) {
    return CreateWindowEx(0, "C", "", Style, X, Y, W, Ht, Parent, R.Proc(), ClassStyle);
  }
};

TEST_F(WindowSystemTest, PostedMessagesArriveInOrderAndPeekRemoveTakesThem) {
  HWND w = TopLevel(0, 0, 100, 100);
  // Empties the queue of start-up messages, since the unfiltered peeks below must find just the
  // posted ones.
  H.RunUntilIdle();
  for (int i = 0; i < 5; ++i) PostMessage(w, WM_APP + 1, static_cast<WPARAM>(i), 0);
  PostMessage(w, WM_APP + 2, 99, 0);
  MSG m;
  // Looking without removing leaves the message first in line.
  ASSERT_TRUE(PeekMessage(m, w, WM_APP + 1, WM_APP + 1, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 0u);
  // A filter takes a later message out of turn.
  ASSERT_TRUE(PeekMessage(m, w, WM_APP + 2, WM_APP + 2, PM_REMOVE));
  EXPECT_EQ(m.wParam, 99u);
  EXPECT_FALSE(PeekMessage(m, w, WM_APP + 2, WM_APP + 2, PM_REMOVE));
  // All five are still there in posting order, number 0 included, although it was looked at before
  // and message 99 was taken from behind them.
  for (WPARAM i = 0; i < 5; ++i) {
    ASSERT_TRUE(PeekMessage(m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_APP + 1);
    EXPECT_EQ(m.wParam, i);
  }
  EXPECT_FALSE(PeekMessage(m, 0, 0, 0, PM_REMOVE));
}

TEST_F(WindowSystemTest, PostToDestroyedWindowFailsAndQueuedOnesAreDropped) {
  HWND w = TopLevel(0, 0, 100, 100);
  PostMessage(w, WM_APP, 0, 0);
  DestroyWindow(w);
  // The handle is no longer valid, so the post reports failure rather than queueing.
  EXPECT_FALSE(PostMessage(w, WM_APP, 0, 0));
  // Cleared after the destruction, so a WM_APP found later could come from the queue alone.
  R.Clear();
  H.RunUntilIdle();
  EXPECT_TRUE(R.Only({WM_APP}).empty());
}

TEST_F(WindowSystemTest, QuitComesAfterPostedMessages) {
  HWND w = TopLevel(0, 0, 10, 10);
  H.RunUntilIdle();
  // Posted first, yet the quit is held until the queue is empty. GetMessage then returns false,
  // with the exit code 3 in wParam.
  PostQuitMessage(3);
  PostMessage(w, WM_APP, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessage(m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_APP);
  EXPECT_FALSE(GetMessage(m, 0, 0, 0));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WindowSystemTest, ClickSendsButtonMessagesWithClientCoordinates) {
  HWND top = TopLevel(100, 50, 300, 200, WS_POPUP | WS_VISIBLE | WS_BORDER);
  HWND c = Child(top, 10, 20, 100, 50, WS_CHILD | WS_VISIBLE | WS_BORDER);
  H.RunUntilIdle();
  R.Clear();
  // Screen point = top (100,50) + top border 1 + child (10,20) + child border 1 + (5,6).
  H.Click({117, 78});
  H.RunUntilIdle();
  auto ev = R.Only({WM_LBUTTONDOWN, WM_LBUTTONUP});
  ASSERT_EQ(ev.size(), 2u);
  for (auto& e : ev) {
    EXPECT_EQ(e.Wnd, c);
    EXPECT_EQ(GET_X_LPARAM(e.LParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(e.LParam), 6);
  }
  // The button flags give the state after the event: set on the press, gone on the release.
  EXPECT_EQ(ev[0].WParam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_EQ(ev[1].WParam & MK_LBUTTON, 0u);
  TPoint p{5, 6};
  ClientToScreen(c, p);
  EXPECT_EQ(p, (TPoint{117, 78}));
  EXPECT_EQ(WindowFromPoint({117, 78}), c);
  // Inside the top window's border but clear of the child, which starts at 100 + 1 + 10 = 111 and
  // 50 + 1 + 20 = 71.
  EXPECT_EQ(WindowFromPoint({102, 52}), top);
}

TEST_F(WindowSystemTest, CaptureKeepsTheMouseUntilReleased) {
  HWND top = TopLevel(0, 0, 400, 300);
  HWND c = Child(top, 10, 10, 50, 50);
  // The recording procedure is kept and called from the new one, otherwise replacing the procedure
  // would end the logging for this window.
  WNDPROC inner = R.Proc();
  SetWindowProc(c, [inner](HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_LBUTTONDOWN) SetCapture(h);
    if (m == WM_LBUTTONUP) ReleaseCapture();
    return inner(h, m, w, l);
  });
  H.RunUntilIdle();
  R.Clear();
  H.Press({20, 20});
  H.MoveTo({300, 200});
  H.RunUntilIdle();
  EXPECT_EQ(GetCapture(), c);
  auto moves = R.Only({WM_MOUSEMOVE});
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().Wnd, c);
  EXPECT_EQ(GET_X_LPARAM(moves.back().LParam), 290);  // outside the control, in its coordinates
  H.Release({300, 200});
  H.RunUntilIdle();
  // The release handler gave the capture up, and the window that lost it is told once by
  // WM_CAPTURECHANGED.
  EXPECT_EQ(GetCapture(), 0u);
  auto ups = R.Only({WM_LBUTTONUP});
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].Wnd, c);
  auto changed = R.Only({WM_CAPTURECHANGED});
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].Wnd, c);
}

// One pair of clicks: Gap is the clock time between them in milliseconds, DX how far right the
// second one lands, and Double whether it should count as a double click.
struct TDoubleClickCase {
  const char* Name;
  Int64 Gap;
  int DX;
  UINT ClassStyle;
  bool Double;
};

class DoubleClickTest : public WindowSystemTest, public ::testing::WithParamInterface<TDoubleClickCase> {};

// Both clicks land inside the 100-pixel child for each DX in use, so distance, time and class
// style are what decide. The first press is a plain one in each case.
TEST_P(DoubleClickTest, SecondPress) {
  const auto& c = GetParam();
  HWND top = TopLevel(0, 0, 200, 200);
  HWND w = Child(top, 0, 0, 100, 100, WS_CHILD | WS_VISIBLE, c.ClassStyle);
  H.RunUntilIdle();
  R.Clear();
  H.Click({50, 50});
  H.RunUntilIdle();
  H.Advance(c.Gap);
  H.Click({50 + c.DX, 50});
  H.RunUntilIdle();
  auto ev = R.Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].Msg, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(ev[1].Msg, static_cast<UINT>(c.Double ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN));
  EXPECT_EQ(ev[1].Wnd, w);
}

// The limits are inclusive: 500 milliseconds and 2 pixels still pair, 501 or 3 do not. Name
// becomes part of the test name, so it must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleClickTest,
    ::testing::Values(TDoubleClickCase{"within_time", 200, 0, CS_DBLCLKS, true},
                      TDoubleClickCase{"at_the_limit", 500, 0, CS_DBLCLKS, true},
                      TDoubleClickCase{"too_late", 501, 0, CS_DBLCLKS, false},
                      TDoubleClickCase{"too_far", 100, 3, CS_DBLCLKS, false},
                      TDoubleClickCase{"near_enough", 100, 2, CS_DBLCLKS, true},
                      TDoubleClickCase{"class_without_double_clicks", 100, 0, 0, false}),
    [](const auto& info) { return info.param.Name; });

TEST_F(WindowSystemTest, ThirdClickStartsAFreshPress) {
  HWND top = TopLevel(0, 0, 100, 100);
  (void)top;
  H.RunUntilIdle();
  H.Click({5, 5});
  H.Click({5, 5});
  H.Click({5, 5});
  H.RunUntilIdle();
  auto ev = R.Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
  ASSERT_EQ(ev.size(), 3u);
  // Press, double click, press: the third click does not pair with the second, though the clock
  // has not been moved between them.
  EXPECT_EQ(ev[2].Msg, static_cast<UINT>(WM_LBUTTONDOWN));
}

TEST_F(WindowSystemTest, MouseFilterSeesAClickOutsideAPopupFirstAndMayEatIt) {
  HWND form = TopLevel(0, 0, 400, 400, WS_POPUP | WS_VISIBLE);
  HWND popup = TopLevel(10, 10, 50, 50, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, form);
  H.RunUntilIdle();
  R.Clear();
  std::vector<TLogged> seen;
  // The filter holds this by reference, so setting it later changes the filter already installed.
  bool eat = false;
  // The filter sees the message with its target window already worked out. Returning true swallows
  // it, false lets it go on.
  int token = AddMouseFilter([&](const MSG& m) {
    if (m.message == WM_LBUTTONDOWN) {
      seen.push_back({m.hwnd, m.message, m.wParam, m.lParam});
      // Closing rule: a press outside the popup hides it before the press arrives.
      if (m.hwnd != popup) ShowWindow(popup, SW_HIDE);
      return eat;
    }
    return false;
  });
  H.Click({300, 300});
  H.RunUntilIdle();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Wnd, form);
  EXPECT_FALSE(IsWindowVisible(popup));
  auto downs = R.Only({WM_LBUTTONDOWN});
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].Wnd, form);
  // The one window whose visibility changed is the popup.
  EXPECT_TRUE(R.Only({WM_SHOWWINDOW}).size() == 1 && R.Only({WM_SHOWWINDOW})[0].Wnd == popup);
  eat = true;
  R.Clear();
  H.Click({300, 300});
  H.RunUntilIdle();
  EXPECT_TRUE(R.Only({WM_LBUTTONDOWN}).empty());
  RemoveMessageFilter(token);
  // Lands 50 pixels from the last click, too far to pair with it, so a plain press is expected now
  // that the filter is gone.
  H.Click({250, 300});
  H.RunUntilIdle();
  EXPECT_EQ(R.Only({WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(WindowSystemTest, GetMessageFilterCanTurnAMessageIntoNull) {
  HWND w = TopLevel(0, 0, 100, 100);
  H.RunUntilIdle();
  int token = AddGetMessageFilter([](MSG& m, bool removed) {
    // Changes the message when it is really taken from the queue, not when it is merely looked at.
    // The key release is left alone and still reaches the window.
    if (removed && m.message == WM_SYSKEYDOWN) m.message = WM_NULL;
  });
  R.Clear();
  H.Key(VK_RETURN, false, false, true);
  H.RunUntilIdle();
  EXPECT_TRUE(R.Only({WM_SYSKEYDOWN}).empty());
  EXPECT_FALSE(R.Only({WM_SYSKEYUP}).empty());
  EXPECT_EQ(R.Log.front().Wnd, w);
  RemoveMessageFilter(token);
}

TEST_F(WindowSystemTest, CallWndProcFilterCanAnswerInsteadOfTheWindow) {
  HWND w = TopLevel(0, 0, 100, 100);
  int token = AddCallWndProcFilter([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
    // Tests both window and message, so other traffic passes untouched. Returning true makes r the
    // answer of SendMessage, and the window procedure is not called.
    if (h == w && m == WM_APP + 7) {
      r = 42;
      return true;
    }
    return false;
  });
  R.Clear();
  EXPECT_EQ(SendMessage(w, WM_APP + 7), 42);
  EXPECT_TRUE(R.Only({WM_APP + 7}).empty());
  RemoveMessageFilter(token);
  // With the filter removed the message reaches the default procedure, which answers 0 for a
  // message it does not know.
  EXPECT_EQ(SendMessage(w, WM_APP + 7), 0);
  EXPECT_EQ(R.Only({WM_APP + 7}).size(), 1u);
}

TEST_F(WindowSystemTest, TimerFiresOnlyWhenTheClockPassesItsInterval) {
  HWND w = TopLevel(0, 0, 10, 10);
  H.RunUntilIdle();
  SetTimer(w, 7, 100);
  R.Clear();
  // One millisecond short of the interval, so nothing is due; the single step below reaches 100
  // exactly.
  H.Advance(99);
  H.RunUntilIdle();
  EXPECT_TRUE(R.Only({WM_TIMER}).empty());
  H.Advance(1);
  H.RunUntilIdle();
  auto t = R.Only({WM_TIMER});
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].WParam, 7u);
  // Missed periods make one message.
  R.Clear();
  // The clock goes from 100 to 450, past the periods at 200, 300 and 400, and still one message
  // comes.
  H.Advance(350);
  H.RunUntilIdle();
  EXPECT_EQ(R.Only({WM_TIMER}).size(), 1u);
  EXPECT_TRUE(KillTimer(w, 7));
  R.Clear();
  H.Advance(1000);
  H.RunUntilIdle();
  EXPECT_TRUE(R.Only({WM_TIMER}).empty());
  // The timer is already gone, and a second kill says so.
  EXPECT_FALSE(KillTimer(w, 7));
}

TEST_F(WindowSystemTest, TimerWithoutWindowCallsItsProcedure) {
  int calls = 0;
  // Without a window the id passed in is not used: the system picks one and returns it, and
  // KillTimer below needs that value.
  auto id = SetTimer(0, 0, 20, [&](HWND, UINT m, std::uintptr_t, DWORD) {
    EXPECT_EQ(m, static_cast<UINT>(WM_TIMER));
    ++calls;
  });
  EXPECT_NE(id, 0u);
  H.Advance(20);
  H.RunUntilIdle();
  // A separate step with its own run, because both periods in one step would be merged into one
  // call.
  H.Advance(20);
  H.RunUntilIdle();
  EXPECT_EQ(calls, 2);
  KillTimer(0, id);
}

TEST_F(WindowSystemTest, MouseLeaveIsPostedWhenThePointerLeavesATrackedWindow) {
  HWND top = TopLevel(0, 0, 300, 300);
  HWND a = Child(top, 10, 10, 50, 50);
  H.MoveTo({20, 20});
  H.RunUntilIdle();
  TRACKMOUSEEVENT t;
  t.dwFlags = TME_LEAVE;
  t.hwndTrack = a;
  // Asked for while the pointer is over the window, so that there is something to leave.
  ASSERT_TRUE(TrackMouseEvent(t));
  R.Clear();
  H.MoveTo({30, 30});
  H.RunUntilIdle();
  EXPECT_TRUE(R.Only({WM_MOUSELEAVE}).empty());
  H.MoveTo({200, 200});
  H.RunUntilIdle();
  auto l = R.Only({WM_MOUSELEAVE});
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].Wnd, a);
  // Tracking ends with the message.
  R.Clear();
  // In and out again without a new request, so no second message is due.
  H.MoveTo({20, 20});
  H.MoveTo({200, 200});
  H.RunUntilIdle();
  EXPECT_TRUE(R.Only({WM_MOUSELEAVE}).empty());
}

TEST_F(WindowSystemTest, DisabledOwnerTakesNoClicksButItsEnabledPopupDoes) {
  HWND owner = TopLevel(0, 0, 400, 400);
  HWND dialog = TopLevel(100, 100, 100, 100, WS_POPUP | WS_VISIBLE, 0, owner);
  H.RunUntilIdle();
  EnableWindow(owner, false);
  R.Clear();
  // This point lies over the disabled owner alone, so the press is lost; the next point is over
  // the dialog, which is still enabled.
  H.Click({10, 10});
  H.Click({150, 150});
  H.RunUntilIdle();
  auto downs = R.Only({WM_LBUTTONDOWN});
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].Wnd, dialog);
  EXPECT_EQ(WindowFromPoint({10, 10}), 0u);
}

TEST_F(WindowSystemTest, DisabledChildPassesTheMouseToItsParent) {
  HWND top = TopLevel(0, 0, 200, 200);
  HWND c = Child(top, 10, 10, 50, 50, WS_CHILD | WS_VISIBLE | WS_DISABLED);
  (void)c;
  H.RunUntilIdle();
  R.Clear();
  H.Click({20, 20});
  H.RunUntilIdle();
  auto downs = R.Only({WM_LBUTTONDOWN});
  ASSERT_EQ(downs.size(), 1u);
  // Unlike a disabled top-level window, a disabled child lets the press through to the parent
  // under it.
  EXPECT_EQ(downs[0].Wnd, top);
}

TEST_F(WindowSystemTest, ZOrderTopmostAndOwnedWindowsStayInFront) {
  HWND a = TopLevel(0, 0, 100, 100);
  HWND onTop = TopLevel(0, 0, 50, 50, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  HWND b = TopLevel(0, 0, 100, 100);
  // Three windows cover this point. The topmost one wins although b was made after it; at 80, 80,
  // outside its 50 pixels, the newer b lies over a.
  EXPECT_EQ(WindowFromPoint({10, 10}), onTop);
  EXPECT_EQ(WindowFromPoint({80, 80}), b);
  HWND owned = TopLevel(60, 60, 10, 10, WS_POPUP | WS_VISIBLE, 0, a);
  // Activating b and then a brings a in front of b. Its owned window stays in front of it, and
  // neither passes the topmost one.
  SetActiveWindow(b);
  SetActiveWindow(a);
  EXPECT_EQ(WindowFromPoint({80, 80}), a);
  EXPECT_EQ(WindowFromPoint({65, 65}), owned);
  EXPECT_EQ(WindowFromPoint({10, 10}), onTop);
  // The zeros for position and size are ignored because of the flags; just the z-order changes.
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(WindowFromPoint({80, 80}), b);
  // Destroying the owner destroys what it owns.
  DestroyWindow(a);
  EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowSystemTest, ClientAreaLeavesOutFrameCaptionEdgeAndBars) {
  // Client is what the frame leaves of a 200 by 100 window. A border of 1 and a client edge of 2
  // give 3 on each side; a sizing frame of 4 and a caption of 19 give a top of 23; a scroll bar
  // takes 16 from the right or the bottom.
  struct TCase {
    DWORD Style, ExStyle;
    TRect Client;  // in window coordinates
  } cases[] = {
      {WS_POPUP, 0, {0, 0, 200, 100}},
      {WS_POPUP | WS_BORDER, 0, {1, 1, 199, 99}},
      {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 197, 97}},
      {WS_OVERLAPPEDWINDOW, 0, {4, 23, 196, 96}},
      {WS_CAPTION | WS_DLGFRAME, WS_EX_TOOLWINDOW, {3, 19, 197, 97}},
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 184, 84}},
  };
  for (auto& c : cases) {
    HWND w = TopLevel(10, 10, 200, 100, c.Style, c.ExStyle);
    TRect cr;
    GetClientRect(w, cr);
    TPoint o{0, 0};
    ClientToScreen(w, o);
    // The window stands at 10, 10, so that is taken off the client origin to get window
    // coordinates.
    EXPECT_EQ(Bounds(o.X - 10, o.Y - 10, cr.Width(), cr.Height()), c.Client) << std::hex << c.Style;
    // Growing the client area by the styles' frame gives the window back; the scroll bars
    // are not part of it.
    TRect grown = c.Client;
    // The bars are added by hand first, since AdjustWindowRectEx leaves them out and the result
    // would be 16 pixels short.
    if (c.Style & WS_VSCROLL) grown.Right += GetSystemMetrics(SM_CXVSCROLL);
    if (c.Style & WS_HSCROLL) grown.Bottom += GetSystemMetrics(SM_CYHSCROLL);
    ASSERT_TRUE(AdjustWindowRectEx(grown, c.Style, false, c.ExStyle));
    EXPECT_EQ(grown, Rect(0, 0, 200, 100)) << std::hex << c.Style;
    DestroyWindow(w);
  }
}

TEST_F(WindowSystemTest, MaximizedChildFillsItsParentsClientArea) {
  HWND top = TopLevel(0, 0, 600, 400, WS_POPUP | WS_VISIBLE | WS_BORDER);
  // The size of the parent's client area: 600 and 400 less a border of 1 on both sides.
  HWND client = Child(top, 0, 0, 598, 398, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0);
  HWND mdi = Child(client, 20, 20, 200, 100, WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE);
  TRect parentClient, childClient;
  GetClientRect(client, parentClient);
  GetClientRect(mdi, childClient);
  // The child's client area matches its parent's in size and origin, so its own frame and caption
  // lie outside the visible part.
  EXPECT_EQ(childClient, parentClient);
  TPoint a{0, 0}, b{0, 0};
  ClientToScreen(client, a);
  ClientToScreen(mdi, b);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(IsZoomed(mdi));
  // Restoring brings back the size given at creation, which had to be remembered although the
  // window started maximized.
  ShowWindow(mdi, SW_RESTORE);
  TRect wr;
  GetWindowRect(mdi, wr);
  EXPECT_EQ(wr.Width(), 200);
  EXPECT_FALSE(IsZoomed(mdi));
}

TEST_F(WindowSystemTest, FocusAndActivationMessages) {
  HWND a = TopLevel(0, 0, 100, 100);
  HWND b = TopLevel(200, 0, 100, 100);
  HWND ca = Child(a, 0, 0, 10, 10);
  H.RunUntilIdle();
  SetFocus(ca);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), ca);
  R.Clear();
  SetActiveWindow(b);
  std::vector<std::pair<HWND, UINT>> seq;
  // Reduced to window and message, as the parameters play no part in the order being checked.
  for (auto& e : R.Only({WM_ACTIVATE, WM_NCACTIVATE, WM_KILLFOCUS, WM_SETFOCUS})) seq.push_back({e.Wnd, e.Msg});
  // The old window is done first: frame, activation, then focus taken from its child. The new one
  // follows in the same order and, having no focused child, takes the focus itself.
  std::vector<std::pair<HWND, UINT>> expected = {
      {a, WM_NCACTIVATE}, {a, WM_ACTIVATE}, {ca, WM_KILLFOCUS}, {b, WM_NCACTIVATE}, {b, WM_ACTIVATE}, {b, WM_SETFOCUS}};
  EXPECT_EQ(seq, expected);
  EXPECT_EQ(GetFocus(), b);
  // Hiding the active window activates another one.
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), a);
  // A disabled window takes no focus.
  EnableWindow(ca, false);
  // SetFocus answers 0 when it refuses.
  EXPECT_EQ(SetFocus(ca), 0u);
}

// Each window keeps its input method open or closed; the one with the focus is in effect.
TEST_F(WindowSystemTest, TheFocusedWindowsInputMethodIsInEffect) {
  HWND a = TopLevel(0, 0, 100, 100);
  HWND ca = Child(a, 0, 0, 10, 10), cb = Child(a, 20, 0, 10, 10);
  H.RunUntilIdle();
  // A new window starts with its input method open.
  EXPECT_TRUE(ImeOpenStatus(ca));
  EXPECT_TRUE(SetImeOpenStatus(cb, false));
  EXPECT_FALSE(ImeOpenStatus(cb));
  SetFocus(ca);
  EXPECT_TRUE(H.Backend().TextInputOpen());
  SetFocus(cb);
  EXPECT_FALSE(H.Backend().TextInputOpen());
  SetImeOpenStatus(cb, true);  // changed while focused: in effect at once
  EXPECT_TRUE(H.Backend().TextInputOpen());
  SetImeOpenStatus(ca, false);  // not focused: nothing changes yet
  EXPECT_TRUE(H.Backend().TextInputOpen());
  SetFocus(ca);
  EXPECT_FALSE(H.Backend().TextInputOpen());
  SetFocus(0);  // no window has the focus: open
  EXPECT_TRUE(H.Backend().TextInputOpen());
  // No window here has this handle, so setting fails and asking gives false.
  EXPECT_FALSE(SetImeOpenStatus(0x7FFF, false));
  EXPECT_FALSE(ImeOpenStatus(0x7FFF));
}

TEST_F(WindowSystemTest, ApplicationDeactivationAndReturn) {
  HWND a = TopLevel(0, 0, 100, 100);
  H.RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), a);
  R.Clear();
  InputAppActivate(false);
  H.RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), 0u);
  auto app = R.Only({WM_ACTIVATEAPP});
  // The single top-level window is told once, with 0 for going away.
  ASSERT_EQ(app.size(), 1u);
  EXPECT_EQ(app[0].WParam, 0u);
  InputAppActivate(true);
  H.RunUntilIdle();
  // The window that was active before is found again without the test naming it.
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(WindowSystemTest, KeysGoToTheFocusWindowWithCharactersAndKeyState) {
  HWND top = TopLevel(0, 0, 100, 100);
  HWND edit = Child(top, 0, 0, 10, 10);
  SetFocus(edit);
  H.RunUntilIdle();
  std::vector<bool> shiftDuringKey;
  WNDPROC inner = R.Proc();
  SetWindowProc(edit, [&, inner](HWND h, UINT m, WPARAM w, LPARAM l) {
    // A letter key has the same code for both cases, so a and A both come here as 'A'. GetKeyState
    // is negative while the key is down.
    if (m == WM_KEYDOWN && w == 'A') shiftDuringKey.push_back(GetKeyState(VK_SHIFT) < 0);
    return inner(h, m, w, l);
  });
  R.Clear();
  H.Type("aA 旅游");
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  std::vector<WPARAM> chars;
  for (auto& e : R.Only({WM_CHAR})) {
    EXPECT_EQ(e.Wnd, edit);
    chars.push_back(e.WParam);
  }
  // The Chinese text arrives as one WM_CHAR per character with its UTF-16 code, and Return adds
  // 13.
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 'A', ' ', 0x65C5, 0x6E38, 13}));
  // Read inside the handler, so the state belongs to the key being handled: no Shift for a, Shift
  // for A.
  EXPECT_EQ(shiftDuringKey, (std::vector<bool>{false, true}));
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  // Alt makes system keys.
  R.Clear();
  H.Key('X', false, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(R.Only({WM_SYSKEYDOWN}).size(), 2u);  // Alt itself and X
  EXPECT_TRUE(R.Only({WM_KEYDOWN}).empty());
}

TEST_F(WindowSystemTest, InvalidationMakesOnePaintWithTheUpdateArea) {
  HWND top = TopLevel(0, 0, 200, 200);
  std::vector<PAINTSTRUCT> paints;
  WNDPROC inner = R.Proc();
  SetWindowProc(top, [&, inner](HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      // BeginPaint clears the update area. Without it the window would stay due for painting, and
      // the idle run would keep sending WM_PAINT.
      BeginPaint(h, ps);
      paints.push_back(ps);
      EndPaint(h, ps);
      return LRESULT(0);
    }
    return inner(h, m, w, l);
  });
  H.RunUntilIdle();
  // Forgets the first painting of the new window, so the counts below belong to the two
  // invalidations.
  paints.clear();
  R.Clear();
  TRect a = Rect(10, 10, 20, 20), b = Rect(50, 40, 60, 45);
  InvalidateRect(top, &a, false);
  InvalidateRect(top, &b, true);
  H.RunUntilIdle();
  ASSERT_EQ(paints.size(), 1u);
  // The smallest rectangle around both: left and top from a, right 60 and bottom 45 from b.
  EXPECT_EQ(paints[0].rcPaint, Rect(10, 10, 60, 45));
  // One of the two calls asked for erasing, and that is enough for the shared paint to erase once.
  EXPECT_EQ(R.Only({WM_ERASEBKGND}).size(), 1u);
  // A painted window is not painted again.
  H.RunUntilIdle();
  EXPECT_EQ(paints.size(), 1u);
}

TEST_F(WindowSystemTest, HiddenWindowsNeitherPaintNorTakeInput) {
  HWND top = TopLevel(0, 0, 200, 200);
  HWND c = Child(top, 0, 0, 100, 100);
  ShowWindow(c, SW_HIDE);
  H.RunUntilIdle();
  R.Clear();
  InvalidateRect(c, nullptr, true);
  H.Click({5, 5});
  H.RunUntilIdle();
  // Stricter than looking for paint and mouse messages: the hidden child must get nothing at all
  // after the log was cleared.
  for (auto& e : R.Log) EXPECT_NE(e.Wnd, c) << std::hex << e.Msg;
}

TEST_F(WindowSystemTest, WaitingWithNothingScriptedIsAnErrorAndScriptedStepsRun) {
  HWND w = TopLevel(0, 0, 50, 50);
  H.RunUntilIdle();
  MSG m;
  // With an empty queue and no step to run, a real wait would hang the test, so the harness raises
  // instead.
  EXPECT_THROW(GetMessage(m, 0, 0, 0), EInvalidOperation);
  // The step runs when GetMessage has nothing left to return, and the message it posts ends the
  // wait. Scripts for modal loops can rely on this.
  H.Then([&] { PostMessage(w, WM_APP + 3, 0, 0); });
  ASSERT_TRUE(GetMessage(m, 0, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_APP + 3));
}

TEST_F(WindowSystemTest, DestroyingSendsDestroyToParentThenChildren) {
  HWND top = TopLevel(0, 0, 100, 100);
  HWND c1 = Child(top, 0, 0, 10, 10);
  HWND c2 = Child(c1, 0, 0, 5, 5);
  // Focus and capture sit on the innermost window, so destroying its grandparent must give up
  // both.
  SetFocus(c2);
  SetCapture(c2);
  R.Clear();
  DestroyWindow(top);
  std::vector<std::pair<HWND, UINT>> seq;
  for (auto& e : R.Only({WM_DESTROY, WM_NCDESTROY})) seq.push_back({e.Wnd, e.Msg});
  // WM_DESTROY goes from the top down, while children still exist; WM_NCDESTROY comes back from
  // the innermost window up.
  std::vector<std::pair<HWND, UINT>> expected = {{top, WM_DESTROY}, {c1, WM_DESTROY}, {c2, WM_DESTROY},
                                                 {c2, WM_NCDESTROY}, {c1, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(seq, expected);
  EXPECT_EQ(GetFocus(), 0u);
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_FALSE(IsWindow(c2));
}

}  // namespace

namespace {

TEST_F(WindowSystemTest, SetRedrawOffStopsPaintingUntilOnAndInvalidated) {
  HWND w = TopLevel(0, 0, 100, 100);
  H.RunUntilIdle();
  SendMessage(w, WM_SETREDRAW, 0);
  R.Clear();
  // Asked for while drawing is off, this is not kept for later: turning drawing on again below
  // paints nothing until a new invalidation.
  InvalidateRect(w, nullptr, true);
  H.RunUntilIdle();
  EXPECT_TRUE(R.Only({WM_PAINT}).empty());
  SendMessage(w, WM_SETREDRAW, 1);
  H.RunUntilIdle();
  EXPECT_TRUE(R.Only({WM_PAINT}).empty());
  InvalidateRect(w, nullptr, true);
  H.RunUntilIdle();
  EXPECT_EQ(R.Only({WM_PAINT}).size(), 1u);
}

}  // namespace
