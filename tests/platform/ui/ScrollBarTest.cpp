#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/TestForms.h"

namespace {

struct TScrollMsg {
  UINT Msg;
  int Code;
  int Pos;
  bool operator==(const TScrollMsg&) const = default;
};

std::ostream& operator<<(std::ostream& O, const TScrollMsg& M) {
  return O << (M.Msg == WM_VSCROLL ? "V" : "H") << "(" << M.Code << "," << M.Pos << ")";
}

// A plain window with both bars, scrolling the way a program does: it records each
// message and moves the bar's position as asked.
class ScrollBarTest : public ::testing::Test {
protected:
  THarness H;
  HWND Wnd = 0;
  std::vector<TScrollMsg> Log;
  bool Follow = true;
  int Sizes = 0;

  void SetUp() override {
    Wnd = CreateWindowEx(0, "TEST", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 100, 100, 216, 216, 0,
                         [this](HWND W, UINT M, WPARAM WP, LPARAM LP) -> LRESULT {
                           if (M == WM_SIZE) ++Sizes;
                           if (M == WM_VSCROLL || M == WM_HSCROLL) {
                             int code = LOWORD(WP);
                             int bar = M == WM_VSCROLL ? SB_VERT : SB_HORZ;
                             SCROLLINFO si;
                             si.fMask = SIF_ALL;
                             GetScrollInfo(W, bar, si);
                             Log.push_back({M, code, code == SB_THUMBTRACK || code == SB_THUMBPOSITION ? si.nTrackPos : 0});
                             if (!Follow) return 0;
                             int pos = si.nPos;
                             switch (code) {
                               case SB_LINEUP: --pos; break;
                               case SB_LINEDOWN: ++pos; break;
                               case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
                               case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
                               case SB_THUMBTRACK: pos = si.nTrackPos; break;
                               default: break;
                             }
                             SetScrollPos(W, bar, pos);
                             return 0;
                           }
                           return DefWindowProc(W, M, WP, LP);
                         });
    SetRange(SB_VERT, 0, 99, 10, 0);
    SetRange(SB_HORZ, 0, 99, 10, 0);
    H.RunUntilIdle();
  }
  void SetRange(int Bar, int Min, int Max, UINT Page, int Pos, UINT Extra = 0) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | Extra;
    si.nMin = Min;
    si.nMax = Max;
    si.nPage = Page;
    si.nPos = Pos;
    SetScrollInfo(Wnd, Bar, si);
  }
  // Screen points on the vertical bar: the window is 216 square, the client 200.
  TPoint VBar(int Y) { return {100 + 200 + 8, 100 + Y}; }
};

TEST_F(ScrollBarTest, PageAndPositionAreKeptWithinTheRange) {
  struct Case {
    int Min, Max;
    UINT Page;
    int Pos;
    UINT WantPage;
    int WantPos;
  } cases[] = {
      {0, 99, 10, 50, 10, 50},   // inside
      {0, 99, 10, 95, 10, 90},   // the last page ends on the range's end
      {0, 99, 10, -5, 10, 0},    // below the minimum
      {0, 99, 0, 99, 0, 99},     // no page: the position may reach the maximum
      {0, 9, 50, 3, 10, 0},      // a page larger than the range is cut to it
      {-20, 20, 5, -30, 5, -20}, // negative ranges
      {10, 5, 0, 7, 0, 10},      // a maximum below the minimum: an empty range
  };
  for (const Case& c : cases) {
    SetRange(SB_VERT, c.Min, c.Max, c.Page, c.Pos);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(Wnd, SB_VERT, si));
    EXPECT_EQ(si.nPage, c.WantPage) << c.Min << ".." << c.Max << " page " << c.Page;
    EXPECT_EQ(si.nPos, c.WantPos) << c.Min << ".." << c.Max << " pos " << c.Pos;
    EXPECT_EQ(si.nTrackPos, c.WantPos);
  }
  SetRange(SB_VERT, 0, 99, 10, 0);
  EXPECT_EQ(SetScrollPos(Wnd, SB_VERT, 40), 0);
  EXPECT_EQ(SetScrollPos(Wnd, SB_VERT, 500), 40);
  EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 90);
  int mn = -1, mx = -1;
  EXPECT_TRUE(SetScrollRange(Wnd, SB_VERT, 0, 50));
  EXPECT_TRUE(GetScrollRange(Wnd, SB_VERT, mn, mx));
  EXPECT_EQ(mn, 0);
  EXPECT_EQ(mx, 50);
  EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 41);
  // A window's bar starts at 0..100; a bar that does not exist answers false.
  EXPECT_FALSE(GetScrollInfo(Wnd, SB_CTL, *std::make_unique<SCROLLINFO>()));
}

TEST_F(ScrollBarTest, BarsShowWhenThereIsSomethingToScroll) {
  TRect c;
  GetClientRect(Wnd, c);
  EXPECT_EQ(c, Rect(0, 0, 200, 200));
  int sizes = Sizes;
  // Everything fits: the bar goes and the client area widens, which the window hears.
  SetRange(SB_VERT, 0, 9, 10, 0);
  EXPECT_FALSE(GetWindowLong(Wnd, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(Wnd, c);
  EXPECT_EQ(c.Width(), 216);
  EXPECT_GT(Sizes, sizes);
  // More than a page: it comes back.
  SetRange(SB_VERT, 0, 10, 10, 0);
  EXPECT_TRUE(GetWindowLong(Wnd, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(Wnd, c);
  EXPECT_EQ(c.Width(), 200);
  // Asked to stay, it stays greyed: no thumb and no scrolling.
  SetRange(SB_VERT, 0, 5, 10, 0, SIF_DISABLENOSCROLL);
  EXPECT_TRUE(GetWindowLong(Wnd, GWL_STYLE) & WS_VSCROLL);
  H.Click(VBar(195));
  H.RunUntilIdle();
  EXPECT_TRUE(Log.empty());
  EXPECT_TRUE(ShowScrollBar(Wnd, SB_BOTH, false));
  EXPECT_FALSE(GetWindowLong(Wnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
}

TEST_F(ScrollBarTest, HitTestAnswersTheBars) {
  EXPECT_EQ(SendMessage(Wnd, WM_NCHITTEST, 0, PointToLParam(VBar(50))), HTVSCROLL);
  EXPECT_EQ(SendMessage(Wnd, WM_NCHITTEST, 0, PointToLParam({150, 100 + 208})), HTHSCROLL);
  EXPECT_EQ(SendMessage(Wnd, WM_NCHITTEST, 0, PointToLParam({150, 150})), HTCLIENT);
}

// A window asking for its vertical bar at the left has it there: the client area starts after
// it, a press on it is the bar's, and its arrows scroll.
TEST_F(ScrollBarTest, ALeftScrollBarWindowKeepsItsBarAtTheLeft) {
  std::vector<int> codes;
  HWND left = CreateWindowEx(WS_EX_LEFTSCROLLBAR, "TEST", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 400, 100,
                             216, 216, 0, [&](HWND W, UINT M, WPARAM WP, LPARAM LP) -> LRESULT {
                               if (M == WM_VSCROLL) codes.push_back(LOWORD(WP));
                               return DefWindowProc(W, M, WP, LP);
                             });
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 0;
  SetScrollInfo(left, SB_VERT, si);
  H.RunUntilIdle();
  TRect c;
  GetClientRect(left, c);
  EXPECT_EQ(c.Width(), 200);
  TPoint origin{0, 0};
  ClientToScreen(left, origin);
  EXPECT_EQ(origin.X, 400 + 16);
  EXPECT_EQ(SendMessage(left, WM_NCHITTEST, 0, PointToLParam({400 + 8, 150})), HTVSCROLL);
  EXPECT_EQ(SendMessage(left, WM_NCHITTEST, 0, PointToLParam({400 + 200 + 8, 150})), HTCLIENT);
  H.Click({400 + 8, 100 + 200 - 8});  // the down arrow at the bar's foot
  H.RunUntilIdle();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), SB_LINEDOWN);
  DestroyWindow(left);
}

// Controls take their parent's reading order unless given their own; a right-to-left control
// keeps its vertical bar at the left.
TEST(BiDiModeTest, ControlsFollowTheirParentsReadingOrder) {
  THarness H;
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBoundsRect(TRect{0, 0, 300, 200});
  auto* list = new TListBox(form.get());
  list->SetParent(form.get());
  list->SetBounds(10, 10, 150, 100);
  auto* own = new TListBox(form.get());
  own->SetParent(form.get());
  own->SetBounds(170, 10, 100, 100);
  own->SetBiDiMode(bdLeftToRight);
  form->Show();
  H.RunUntilIdle();
  EXPECT_TRUE(list->ParentBiDiMode());
  EXPECT_FALSE(own->ParentBiDiMode());
  EXPECT_FALSE(GetWindowLong(list->Handle(), GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR);
  form->SetBiDiMode(bdRightToLeft);
  H.RunUntilIdle();
  EXPECT_EQ(list->BiDiMode(), bdRightToLeft);
  EXPECT_TRUE(list->ParentBiDiMode());
  EXPECT_TRUE(list->UseRightToLeftAlignment());
  EXPECT_TRUE(GetWindowLong(list->Handle(), GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR);
  EXPECT_TRUE(GetWindowLong(list->Handle(), GWL_EXSTYLE) & WS_EX_RTLREADING);
  EXPECT_EQ(own->BiDiMode(), bdLeftToRight);
  EXPECT_FALSE(GetWindowLong(own->Handle(), GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR);
  // Reading order only: the text reads right to left, the layout and the bar stay.
  list->SetBiDiMode(bdRightToLeftReadingOnly);
  H.RunUntilIdle();
  EXPECT_FALSE(list->ParentBiDiMode());
  EXPECT_TRUE(list->UseRightToLeftReading());
  EXPECT_FALSE(list->UseRightToLeftAlignment());
  EXPECT_FALSE(GetWindowLong(list->Handle(), GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR);
}

TEST_F(ScrollBarTest, BarInfoTellsWhereTheBarAndItsThumbAre) {
  SCROLLBARINFO info;
  ASSERT_TRUE(GetScrollBarInfo(Wnd, OBJID_VSCROLL, info));
  EXPECT_EQ(info.rcScrollBar, Rect(300, 100, 316, 300));
  EXPECT_EQ(info.dxyLineButton, 16);
  EXPECT_EQ(info.xyThumbTop, 16);
  EXPECT_EQ(info.xyThumbBottom, 32);
  EXPECT_EQ(info.rgstate[0], 0u);
  // Hidden, and greyed: the states say so.
  SetRange(SB_HORZ, 0, 5, 10, 0);
  ASSERT_TRUE(GetScrollBarInfo(Wnd, OBJID_HSCROLL, info));
  EXPECT_TRUE(info.rgstate[0] & STATE_SYSTEM_INVISIBLE);
  SetRange(SB_VERT, 0, 5, 10, 0, SIF_DISABLENOSCROLL);
  ASSERT_TRUE(GetScrollBarInfo(Wnd, OBJID_VSCROLL, info));
  EXPECT_EQ(info.rgstate[0], static_cast<DWORD>(STATE_SYSTEM_UNAVAILABLE));
  EXPECT_FALSE(GetScrollBarInfo(Wnd, OBJID_CLIENT, info));  // not a scroll-bar control
}

TEST_F(ScrollBarTest, ArrowsAndPagesSendTheirCodes) {
  H.Click(VBar(195));  // the down arrow
  H.RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<TScrollMsg>{{WM_VSCROLL, SB_LINEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}}));
  EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 1);
  Log.clear();
  H.Click(VBar(150));  // the track below the thumb
  H.RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<TScrollMsg>{{WM_VSCROLL, SB_PAGEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}}));
  EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 11);
  Log.clear();
  H.Click(VBar(5));  // the up arrow
  H.Click({100 + 195, 100 + 208});  // the right arrow of the horizontal bar
  H.RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<TScrollMsg>{{WM_VSCROLL, SB_LINEUP, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0},
                                          {WM_HSCROLL, SB_LINEDOWN, 0}, {WM_HSCROLL, SB_ENDSCROLL, 0}}));
  // A disabled arrow takes no clicks.
  Log.clear();
  EXPECT_TRUE(EnableScrollBar(Wnd, SB_VERT, ESB_DISABLE_DOWN));
  H.Click(VBar(195));
  H.RunUntilIdle();
  EXPECT_TRUE(Log.empty());
}

TEST_F(ScrollBarTest, HeldArrowRepeatsOnTheTimerAndPageStopsAtTheThumb) {
  H.Press(VBar(195));
  H.Then([this] { H.Advance(400); });  // the first repeat waits a little longer
  H.Then([this] { H.Advance(50); });
  H.Then([this] { H.Advance(50); });
  H.Then([this] { H.Release(VBar(195)); });
  H.RunUntilIdle();
  int lines = 0;
  for (const auto& m : Log) lines += m.Code == SB_LINEDOWN;
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(Log.back().Code, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 4);
  // Held on the track: pages until the thumb reaches the mouse, then nothing more.
  Log.clear();
  SetScrollPos(Wnd, SB_VERT, 0);
  H.Press(VBar(100));
  for (int i = 0; i < 20; ++i) H.Then([this] { H.Advance(400); });
  H.Then([this] { H.Release(VBar(100)); });
  H.RunUntilIdle();
  int pages = 0;
  for (const auto& m : Log) pages += m.Code == SB_PAGEDOWN;
  EXPECT_GE(pages, 3);
  EXPECT_LE(pages, 6);
  EXPECT_LT(GetScrollPos(Wnd, SB_VERT), 90);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenSetsThePosition) {
  // Track 168 px from y 16, thumb 16 px (168 * 10 / 100) at the top.
  H.Drag(VBar(20), VBar(20 + 76), 4);
  H.RunUntilIdle();
  ASSERT_GE(Log.size(), 3u);
  EXPECT_EQ(Log[0].Code, SB_THUMBTRACK);
  EXPECT_EQ(Log[Log.size() - 2].Code, SB_THUMBPOSITION);
  EXPECT_EQ(Log.back().Code, SB_ENDSCROLL);
  // 76 px of the 152 the thumb can travel: half the 90 positions.
  EXPECT_EQ(Log[Log.size() - 2].Pos, 45);
  EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 45);
  // Dragged past the end, it stops at the last page.
  Log.clear();
  H.Drag(VBar(100), VBar(400), 3);
  H.RunUntilIdle();
  EXPECT_EQ(Log[Log.size() - 2], (TScrollMsg{WM_VSCROLL, SB_THUMBPOSITION, 90}));
}

TEST_F(ScrollBarTest, WheelScrollsByTheWheelLines) {
  H.MoveTo({150, 150});
  H.Wheel(-WHEEL_DELTA);
  H.RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<TScrollMsg>{{WM_VSCROLL, SB_LINEDOWN, 0}, {WM_VSCROLL, SB_LINEDOWN, 0},
                                          {WM_VSCROLL, SB_LINEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}}));
  EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 3);
}

TEST_F(ScrollBarTest, DrawnInTheClassicLook) {
  SetScrollPos(Wnd, SB_VERT, 0);
  H.RunUntilIdle();
  // The thumb's face at the top of the track; the checkered track below it.
  EXPECT_EQ(H.Pixel(VBar(24)), GetSysColor(COLOR_BTNFACE));
  std::uint32_t a = H.Pixel(VBar(100)), b = H.Pixel({VBar(100).X + 1, VBar(100).Y});
  EXPECT_NE(a, b);
  EXPECT_TRUE(a == GetSysColor(COLOR_BTNHIGHLIGHT) || b == GetSysColor(COLOR_BTNHIGHLIGHT));
  // The thumb follows the position.
  SetScrollPos(Wnd, SB_VERT, 90);
  EXPECT_NE(H.Pixel(VBar(24)), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(H.Pixel(VBar(176)), GetSysColor(COLOR_BTNFACE));
  // The corner between the bars is plain face colour.
  EXPECT_EQ(H.Pixel({100 + 208, 100 + 208}), GetSysColor(COLOR_BTNFACE));
  H.SaveScreen(::testing::TempDir() + "scrollbars.png");
}

// The scroll bar control.
class ScrollBarControlTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 300));
  TScrollBar* Bar = nullptr;
  std::vector<TScrollCode> Codes;
  int Changes = 0;

  void SetUp() override {
    Bar = new TScrollBar(Form.get());
    Bar->SetBounds(10, 10, 200, 17);
    Bar->SetParent(Form.get());
    Bar->SetParams(0, 0, 100);
    Bar->SetSmallChange(2);
    Bar->SetLargeChange(20);
    Bar->OnScroll = [this](TObject*, TScrollCode Code, int&) { Codes.push_back(Code); };
    Bar->OnChange = [this](TObject*) { ++Changes; };
    Form->Show();
    H.RunUntilIdle();
  }
  TPoint At(int X) { return Bar->ClientToScreen({X, 8}); }
};

TEST_F(ScrollBarControlTest, MouseAndKeysMoveThePosition) {
  H.Click(At(195));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->Position(), 2);
  EXPECT_EQ(Codes, (std::vector<TScrollCode>{scLineDown, scEndScroll}));
  EXPECT_TRUE(Bar->Focused());
  H.Click(At(150));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->Position(), 22);
  H.Key(VK_END);
  H.RunUntilIdle();
  EXPECT_EQ(Bar->Position(), 100);
  H.Key(VK_LEFT);
  H.RunUntilIdle();
  EXPECT_EQ(Bar->Position(), 98);
  EXPECT_EQ(Changes, 4);
  EXPECT_EQ(GetScrollPos(Bar->Handle(), SB_CTL), 98);
}

TEST_F(ScrollBarControlTest, TheBarDrawsItself) {
  Bar->SetPosition(0);
  H.RunUntilIdle();
  // The left arrow's face and the thumb beside it; the checkered track further on.
  EXPECT_EQ(H.Pixel(At(3)), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(H.Pixel(At(8)), GetSysColor(COLOR_BTNTEXT));  // the arrow
  EXPECT_EQ(H.Pixel(At(24)), GetSysColor(COLOR_BTNFACE));
  std::uint32_t a = H.Pixel(At(120)), b = H.Pixel(At(121));
  EXPECT_NE(a, b);
}

TEST_F(ScrollBarControlTest, OnScrollMayChangeTheStep) {
  Bar->OnScroll = [](TObject*, TScrollCode Code, int& Pos) {
    if (Code == scLineDown) Pos = 50;
  };
  H.Click(At(195));
  H.RunUntilIdle();
  EXPECT_EQ(Bar->Position(), 50);
}

TEST_F(ScrollBarControlTest, BadParamsAreRefused) {
  EXPECT_THROW(Bar->SetParams(0, 10, 5), EInvalidOperation);
  Bar->SetPageSize(10);
  EXPECT_THROW(Bar->SetMax(5), EInvalidOperation);
  EXPECT_EQ(Bar->Max(), 100);
  Bar->SetPosition(500);
  EXPECT_EQ(Bar->Position(), 100);
  Bar->SetKind(sbVertical);
  EXPECT_EQ(Bar->Width(), 17);
  EXPECT_EQ(Bar->Height(), 200);
  EXPECT_EQ(GetWindowLong(Bar->Handle(), GWL_STYLE) & SBS_VERT, static_cast<std::intptr_t>(SBS_VERT));
}

// A scroll box over a column of edits taller than itself.
class ScrollBoxTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TScrollBox* Box = nullptr;
  std::vector<TEdit*> Edits;

  void SetUp() override {
    Box = new TScrollBox(Form.get());
    Box->SetBounds(10, 10, 204, 154);  // a client area of 200 x 150 inside the frame
    Box->SetParent(Form.get());
    for (int i = 0; i < 10; ++i) {
      auto* e = new TEdit(Form.get());
      e->SetBounds(10, 10 + i * 40, 100, 21);
      e->SetParent(Box);
      Edits.push_back(e);
    }
    Form->Show();
    H.RunUntilIdle();
  }
};

TEST_F(ScrollBoxTest, RangeFollowsTheChildrenAndScrollingMovesThem) {
  EXPECT_EQ(Box->VertScrollBar()->Range(), 10 + 9 * 40 + 21);
  EXPECT_TRUE(Box->VertScrollBar()->IsScrollBarVisible());
  EXPECT_FALSE(Box->HorzScrollBar()->IsScrollBarVisible());
  EXPECT_EQ(Box->ClientWidth(), 200 - GetSystemMetrics(SM_CXVSCROLL));
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(Box->Handle(), SB_VERT, si);
  EXPECT_EQ(si.nMax, 390);
  EXPECT_EQ(si.nPage, 150u);
  // An arrow click scrolls by the increment, a page by the client height.
  Box->Perform(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(Box->VertScrollBar()->Position(), 8);
  EXPECT_EQ(Edits[0]->Top(), 2);
  Box->Perform(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(Box->VertScrollBar()->Position(), 158);
  EXPECT_EQ(Edits[0]->Top(), 10 - 158);
  EXPECT_EQ(GetScrollPos(Box->Handle(), SB_VERT), 158);
  // Not beyond the end, and the range does not grow from scrolling.
  Box->Perform(WM_VSCROLL, SB_BOTTOM);
  EXPECT_EQ(Box->VertScrollBar()->Position(), 391 - 150);
  EXPECT_EQ(Box->VertScrollBar()->Range(), 391);
  // The wheel over a child scrolls the box.
  Box->Perform(WM_VSCROLL, SB_TOP);
  H.MoveTo(Edits[1]->ClientToScreen({5, 5}));
  H.Wheel(-WHEEL_DELTA);
  H.RunUntilIdle();
  EXPECT_EQ(Box->VertScrollBar()->Position(), 24);
}

TEST_F(ScrollBoxTest, ScrollInViewAndShrinkingContents) {
  Box->ScrollInView(Edits[9]);
  EXPECT_EQ(Edits[9]->Top() + Edits[9]->Height(), Box->ClientHeight());
  Box->ScrollInView(Edits[0]);
  EXPECT_EQ(Edits[0]->Top(), 0);
  // Fewer contents: the bar goes and what was scrolled out comes back.
  Box->VertScrollBar()->SetPosition(100);
  for (int i = 3; i < 10; ++i) Edits[i]->SetVisible(false);
  H.RunUntilIdle();
  EXPECT_FALSE(Box->VertScrollBar()->IsScrollBarVisible());
  EXPECT_EQ(Box->VertScrollBar()->Position(), 0);
  EXPECT_EQ(Edits[0]->Top(), 10);
}

// The scroll bars of a scrolling control as objects with their own published properties.
TEST_F(ScrollBoxTest, ScrollBarObjectsDriveTheScrolling) {
  std::vector<String> names;
  for (PPropInfo info : GetPropInfos(TControlScrollBar::StaticClass())) names.push_back(info->Name);
  EXPECT_EQ(names,
            (std::vector<String>{"ButtonSize", "Color", "Increment", "Margin", "ParentColor", "Position", "Range",
                                 "Smooth", "Size", "Style", "ThumbSize", "Tracking", "Visible"}));
  SetPropValue(Box, "VertScrollBar.Position", Variant(100));
  EXPECT_EQ(Box->VertScrollBar()->Position(), 100);
  EXPECT_EQ(Edits[0]->Top(), 10 - 100);
  EXPECT_EQ(GetScrollPos(Box->Handle(), SB_VERT), 100);
  EXPECT_EQ(GetPropValue(Box, "VertScrollBar.Range").AsInteger(), 391);

  // The increment drives an arrow click; a smooth bar works it out from the client height.
  SetPropValue(Box, "VertScrollBar.Increment", Variant(20));
  Box->Perform(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(Box->VertScrollBar()->Position(), 120);
  SetPropValue(Box, "VertScrollBar.Smooth", Variant(true));
  EXPECT_EQ(Box->VertScrollBar()->Increment(), 150 * 9 / 10 / 10);

  // ScrollInView leaves the margin around the control.
  Box->VertScrollBar()->SetMargin(6);
  Box->ScrollInView(Edits[0]);
  EXPECT_EQ(Edits[0]->Top(), 6);

  // Hiding a bar by its property; setting the range by hand ends AutoScroll, and only then
  // is the range stored.
  EXPECT_TRUE(IsDefaultPropValue(Box, GetPropInfo(Box, "AutoScroll")));
  PPropInfo range = GetPropInfo(TControlScrollBar::StaticClass(), "Range");
  EXPECT_FALSE(IsStoredProp(Box->VertScrollBar(), range));
  SetPropValue(Box, "HorzScrollBar.Range", Variant(600));
  EXPECT_FALSE(Box->AutoScroll());
  EXPECT_TRUE(IsStoredProp(Box->HorzScrollBar(), range));
  EXPECT_TRUE(Box->HorzScrollBar()->IsScrollBarVisible());
  SetPropValue(Box, "HorzScrollBar.Visible", Variant(false));
  EXPECT_FALSE(Box->HorzScrollBar()->IsScrollBarVisible());

  // Another box takes the bar's settings.
  TScrollBox other;
  other.HorzScrollBar()->Assign(Box->HorzScrollBar());
  EXPECT_EQ(other.HorzScrollBar()->Range(), 600);
  EXPECT_FALSE(other.HorzScrollBar()->Visible());
  EXPECT_FALSE(other.AutoScroll());
}

}  // namespace
