// The layout of prepared pages in rows, and the scroll positions of the page area.
#include <gtest/gtest.h>

#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "report/preview/frxCtrls.h"
#include "report/preview/frxPreview.h"

TEST(PageListTest, RowsStartBelowTheTallestPageOfTheRowAbove) {
  TfrxPageList list;
  list.SetColumns(2);
  list.AddPage(500, 700);
  list.AddPage(600, 900);
  list.AddPage(500, 400);
  list.AddPage(400, 300);
  list.AddPage(300, 300);
  struct TCase {
    int Column, Top;
  };
  const TCase expect[] = {{0, 10}, {1, 10}, {0, 920}, {1, 920}, {0, 1330}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.Items(i).Column, expect[i].Column);
    EXPECT_EQ(list.Items(i).Top, expect[i].Top);
  }
  // The widest row counts each page with 10 pixels beside it.
  EXPECT_EQ(list.MaxRowWidth(), 1120);
  // A page too long for 16 bits is held at the largest size.
  TfrxPageList tall;
  tall.AddPage(794, 70000);
  EXPECT_EQ(tall.Items(0).Height, 65535);
  // Setting the columns clears the list.
  list.SetColumns(1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.MaxRowWidth(), 0);
}

TEST(PageListTest, PageBoundsAreCentredAndScaled) {
  TfrxPageList one;
  one.AddPage(794, 1123);
  one.AddPage(600, 400);
  TfrxPageList two;
  two.SetColumns(2);
  two.AddPage(500, 700);
  two.AddPage(300, 900);
  two.AddPage(500, 400);
  struct TCase {
    const char* Name;
    const TfrxPageList* List;
    int Index, ClientWidth;
    double Zoom;
    TRect Expect;
  };
  const TCase cases[] = {
      {"centred", &one, 0, 1000, 1, Rect(103, 10, 897, 1133)},
      {"second page below", &one, 1, 1000, 1, Rect(200, 1143, 800, 1543)},
      // Halves go to the even neighbour: (1000 - 0.5 * 794) / 2 = 301.5.
      {"half zoom", &one, 0, 1000, 0.5, Rect(302, 5, 699, 567)},
      // A page wider than the window starts 10 pixels in, whatever the zoom.
      {"too wide", &one, 0, 500, 2, Rect(10, 20, 1598, 2266)},
      {"out of range is A4", &one, 7, 1000, 1, Rect(103, 10, 897, 1133)},
      {"negative is A4", &one, -1, 300, 1, Rect(10, 10, 804, 1133)},
      // Two columns: the row is 500 + 310 wide; the second page stands 510 to the right.
      {"row left", &two, 0, 1010, 1, Rect(100, 10, 600, 710)},
      {"row right", &two, 1, 1010, 1, Rect(610, 10, 910, 910)},
      {"next row", &two, 2, 1010, 1, Rect(255, 920, 755, 1320)},
      {"row too wide", &two, 1, 400, 1, Rect(520, 10, 820, 910)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRect r = c.List->GetPageBounds(c.Index, c.ClientWidth, c.Zoom);
    EXPECT_EQ(r.Left, c.Expect.Left);
    EXPECT_EQ(r.Top, c.Expect.Top);
    EXPECT_EQ(r.Right, c.Expect.Right);
    EXPECT_EQ(r.Bottom, c.Expect.Bottom);
  }
  EXPECT_EQ(one.GetMaxBounds(1000, 1), (TPoint{804, 1543}));
  EXPECT_EQ(TfrxPageList().GetMaxBounds(1000, 1), (TPoint{0, 0}));
}

TEST(PageListTest, FindPageTakesTheNextPageOnceItsTopIsWithinAFifth) {
  TfrxPageList list;
  for (int i = 0; i < 5; ++i) list.AddPage(794, 1000);  // tops 10, 1020, 2030, 3040, 4050
  struct TCase {
    int Offset;
    bool Exact;
    double Zoom;
    int Expect;
  };
  const TCase cases[] = {
      {0, true, 1, -1},     {9, true, 1, -1},     {10, true, 1, 0},   {1019, true, 1, 0},
      {1020, true, 1, 1},   {5000, true, 1, 4},   {-191, false, 1, -1}, {-190, false, 1, 0},
      // Not exact: a fifth of the page's height (200) to spare.
      {819, false, 1, 0},   {820, false, 1, 1},   {2030 - 200, false, 1, 2},
      // At half zoom the tops and the fifth halve too.
      {409, false, 0.5, 0}, {410, false, 0.5, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Offset);
    EXPECT_EQ(list.FindPage(c.Offset, c.Exact, c.Zoom), c.Expect);
  }
  EXPECT_EQ(TfrxPageList().FindPage(100, false, 1), -1);
}

TEST(OutlineNodeTest, PageAndHalfThePositionShareOneNumber) {
  struct TCase {
    int PageIndex, Top, Page, Position;
  };
  const TCase cases[] = {
      {0, 0, 1, 0},
      {4, 301, 5, 300},                   // to the even pixel below
      {(1 << 20) - 2, 4094, (1 << 20) - 1, 4094},
      // Far down a long page: 32 bits would wrap this onto another page.
      {2, 10000, 3, 10000},
      {0, 1 << 20, 1, 1 << 20},
  };
  for (const TCase& c : cases) {
    std::int64_t data = frxOutlineNodeData(c.PageIndex, c.Top);
    EXPECT_EQ(data % (1 << 20), c.Page);
    EXPECT_EQ(data / (1 << 20) * 2, c.Position);
  }
}

namespace {

class TProbeScrollWin : public TfrxScrollWin {
public:
  using TfrxScrollWin::TfrxScrollWin;
  std::vector<int> VMoves;

protected:
  void VScrolled(int NewPos) override { VMoves.push_back(NewPos); }
};

}  // namespace

TEST(ScrollWinTest, PositionsStayWithinRangeLessPage) {
  THarness h;
  TForm form;
  form.SetBounds(0, 0, 300, 300);
  auto* w = new TProbeScrollWin(&form);
  w->SetParent(&form);
  w->SetBounds(0, 0, 200, 200);
  form.Show();
  w->SetVScrollPage(100);
  w->SetVScrollMax(1000);
  w->SetVScrollPos(5000);
  EXPECT_EQ(w->VScrollPos(), 900);
  w->SetVScrollPos(-5);
  EXPECT_EQ(w->VScrollPos(), 0);
  // The bar's commands: a line, a page, the bottom (which ends at range - page).
  struct TCase {
    int Code, Expect;
  };
  const TCase steps[] = {{SB_LINEDOWN, 1}, {SB_PAGEDOWN, 11}, {SB_BOTTOM, 900}, {SB_LINEUP, 899}, {SB_TOP, 0}};
  for (const TCase& s : steps) {
    SendMessage(w->Handle(), WM_VSCROLL, static_cast<WPARAM>(s.Code), 0);
    EXPECT_EQ(w->VScrollPos(), s.Expect) << s.Code;
  }
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(w->Handle(), SB_VERT, si));
  EXPECT_EQ(si.nMax, 1000);
  EXPECT_EQ(si.nPage, 100u);
  // A range smaller than the page: position 0, a bar with maximum 0.
  w->SetVScrollPos(500);
  w->SetVScrollMax(50);
  EXPECT_EQ(w->VScrollPos(), 0);
  ASSERT_TRUE(GetScrollInfo(w->Handle(), SB_VERT, si));
  EXPECT_EQ(si.nMax, 0);
  // Only real moves are reported.
  EXPECT_EQ(w->VMoves, (std::vector<int>{900, 0, 1, 11, 900, 899, 0, 500, 0}));
}
