#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Geometry.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// Operators as the operators window lists them: login, name, phone.
class ListViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    List = new TListView(Form.get());
    List->SetBounds(10, 10, 300, 200);
    List->SetParent(Form.get());
    const char* rows[][3] = {{"admin", "管理员", "1001"}, {"zhang", "张三", "1002"}, {"li", "李四", "1003"},
                             {"wang", "王五", "1004"},   {"zhao", "赵六", "1005"}};
    for (auto& r : rows) {
      TListItem* item = List->Items()->Add();
      item->SetCaption(r[0]);
      item->SubItems()->Add(r[1]);
      item->SubItems()->Add(r[2]);
    }
    List->OnSelectItem = [this](TObject*, TListItem* Item, bool Selected) {
      Events.push_back(Item->Caption() + (Selected ? "+" : "-"));
    };
  }
  void Report() {
    List->SetViewStyle(vsReport);
    struct {
      const char* Caption;
      int Width;
      TAlignment Alignment;
    } cols[] = {{"登陆名", 80, taLeftJustify}, {"姓名", 90, taCenter}, {"电话", 70, taRightJustify}};
    for (auto& c : cols) {
      TListColumn* col = List->Columns()->Add();
      col->SetCaption(c.Caption);
      col->SetWidth(c.Width);
      col->SetAlignment(c.Alignment);
    }
  }
  void Show() {
    Form->Show();
    List->SetFocus();
    H.RunUntilIdle();
  }
  void Key(Word K, bool Shift = false, bool Ctrl = false) {
    H.Key(K, Shift, Ctrl);
    H.RunUntilIdle();
  }
  void ClickItem(int Index, bool Shift = false, bool Ctrl = false) {
    TRect r = List->Items()->Item(Index)->DisplayRect(drLabel);
    if (Shift) H.KeyDown(VK_SHIFT);
    if (Ctrl) H.KeyDown(VK_CONTROL);
    H.Click(List->ClientToScreen({r.Left + 4, (r.Top + r.Bottom) / 2}));
    if (Shift) H.KeyUp(VK_SHIFT);
    if (Ctrl) H.KeyUp(VK_CONTROL);
    H.RunUntilIdle();
    H.Advance(1000);  // the next click is not a double click
  }
  std::vector<int> SelectedIndexes() {
    std::vector<int> out;
    for (int i = 0; i < List->Items()->Count(); ++i)
      if (List->Items()->Item(i)->Selected()) out.push_back(i);
    return out;
  }

  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TListView* List = nullptr;
  std::vector<String> Events;
};

TEST_F(ListViewTest, ReportColumnsLayOutHeadersRowsAndSubItems) {
  Report();
  Show();
  TListItem* li = List->Items()->Item(2);
  TRect row = li->DisplayRect(drBounds);
  TRect header = li->DisplayRect(drBounds);
  EXPECT_EQ(row.Left, 0);
  EXPECT_EQ(row.Right, 240);  // the columns' widths
  EXPECT_EQ(List->Items()->Item(3)->DisplayRect(drBounds).Top, row.Bottom);
  EXPECT_GT(row.Top, 2 * row.Height() - 1);  // under the header and two rows
  (void)header;
  // The label stays inside the first column.
  TRect label = li->DisplayRect(drLabel);
  EXPECT_LE(label.Right, 80);
  EXPECT_EQ(List->GetItemAt(label.Left + 2, label.Top + 2), li);
  EXPECT_EQ(List->GetItemAt(5, 3), nullptr);  // the header
  // Sub-items are drawn in their columns: dark pixels in the 姓名 and 电话 columns of the row.
  TPoint o = List->ClientToScreen({0, 0});
  auto inked = [&](int X0, int X1) {
    int n = 0;
    for (int y = row.Top; y < row.Bottom; ++y)
      for (int x = X0; x < X1; ++x) {
        COLORREF c = H.Pixel({o.X + x, o.Y + y});
        n += (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60;
      }
    return n;
  };
  EXPECT_GT(inked(80, 170), 0);
  EXPECT_GT(inked(170, 240), 0);
  EXPECT_EQ(inked(240, 300), 0);
  // The right-aligned phone number ends near the column's right edge.
  EXPECT_EQ(inked(170, 200), 0);
  // A click on a header reports its column.
  TListColumn* clicked = nullptr;
  List->OnColumnClick = [&](TObject*, TListColumn* Column) { clicked = Column; };
  H.Click(List->ClientToScreen({120, 5}));
  H.RunUntilIdle();
  EXPECT_EQ(clicked, List->Columns()->Items(1));
}

TEST_F(ListViewTest, ReportWiderThanTheListScrollsSideways) {
  Report();
  List->Columns()->Items(2)->SetWidth(300);  // 80 + 90 + 300 = 470 on a list of about 296
  Show();
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(List->Handle(), SB_HORZ, si));
  EXPECT_EQ(si.nMax, 469);
  EXPECT_EQ(static_cast<int>(si.nPage), List->ClientWidth());
  TListItem* li = List->Items()->Item(1);
  EXPECT_EQ(li->DisplayRect(drBounds).Left, 0);
  List->Perform(WM_HSCROLL, SB_LINERIGHT);
  EXPECT_EQ(li->DisplayRect(drBounds).Left, -16);
  // Header and rows move together: the second column's header starts where its cells do.
  TListColumn* clicked = nullptr;
  List->OnColumnClick = [&](TObject*, TListColumn* Column) { clicked = Column; };
  H.Click(List->ClientToScreen({80 - 16 + 3, 5}));
  H.RunUntilIdle();
  EXPECT_EQ(clicked, List->Columns()->Items(1));
  // Scrolling stops where the last column's right edge meets the list's.
  List->Perform(WM_HSCROLL, SB_RIGHT);
  EXPECT_EQ(li->DisplayRect(drBounds).Right, List->ClientWidth());
  GetScrollInfo(List->Handle(), SB_HORZ, si);
  EXPECT_EQ(si.nPos, 470 - List->ClientWidth());
  // Narrow columns again: nothing to scroll, the rows start at the left edge.
  List->Columns()->Items(2)->SetWidth(70);
  EXPECT_EQ(li->DisplayRect(drBounds).Left, 0);
}

TEST_F(ListViewTest, ClicksAndKeysSelectOneItem) {
  Report();
  Show();
  ClickItem(1);
  EXPECT_EQ(List->Selected(), List->Items()->Item(1));
  EXPECT_EQ(List->ItemFocused(), List->Items()->Item(1));
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(SelectedIndexes(), (std::vector<int>{3}));
  Key(VK_END);
  EXPECT_EQ(SelectedIndexes(), (std::vector<int>{4}));
  Key(VK_HOME);
  EXPECT_EQ(SelectedIndexes(), (std::vector<int>{0}));
  EXPECT_EQ(Events, (std::vector<String>{"zhang+", "zhang-", "li+", "li-", "wang+", "wang-", "zhao+", "zhao-", "admin+"}));
  // Shift and Ctrl do nothing more without MultiSelect; a click on nothing clears.
  ClickItem(3, true);
  EXPECT_EQ(SelectedIndexes(), (std::vector<int>{3}));
  H.Click(List->ClientToScreen({280, 180}));
  H.RunUntilIdle();
  EXPECT_EQ(List->Selected(), nullptr);
}

TEST_F(ListViewTest, MultiSelectWithShiftAndCtrl) {
  Report();
  List->SetRowSelect(true);
  List->SetMultiSelect(true);
  Show();
  ClickItem(1);
  ClickItem(3, true);
  EXPECT_EQ(SelectedIndexes(), (std::vector<int>{1, 2, 3}));
  ClickItem(2, false, true);
  EXPECT_EQ(SelectedIndexes(), (std::vector<int>{1, 3}));
  Key(VK_DOWN, true);  // from the anchor (2) to 3
  EXPECT_EQ(SelectedIndexes(), (std::vector<int>{2, 3}));
  Key('A', false, true);
  EXPECT_EQ(List->SelCount(), 5);
  // Row select: a click right of the label, in the sub-items, hits the item.
  TRect row = List->Items()->Item(4)->DisplayRect(drBounds);
  EXPECT_EQ(List->GetItemAt(200, row.Top + 2), List->Items()->Item(4));
  List->SetMultiSelect(false);
  EXPECT_EQ(List->SelCount(), 1);
}

TEST_F(ListViewTest, IconViewsPlaceItemsInLinesAndArrowsFollowThem) {
  struct Case {
    TViewStyle Style;
    Word Key;
    bool Moves;  // whether Right moves to the next item
  } cases[] = {{vsIcon, VK_RIGHT, true}, {vsSmallIcon, VK_RIGHT, true}, {vsList, VK_DOWN, true}};
  Show();
  for (const Case& c : cases) {
    List->SetViewStyle(c.Style);
    TRect a = List->Items()->Item(0)->DisplayRect(drBounds), b = List->Items()->Item(1)->DisplayRect(drBounds);
    if (c.Style == vsList) EXPECT_EQ(b.Top, a.Bottom);  // down the column
    else EXPECT_EQ(b.Left, a.Right);                     // along the line
    List->SetSelected(List->Items()->Item(0));
    Key(c.Key);
    EXPECT_EQ(List->Selected(), List->Items()->Item(1)) << c.Style;
  }
  List->SetViewStyle(vsIcon);
  // In the icon view the caption sits under the icon.
  TRect icon = List->Items()->Item(0)->DisplayRect(drIcon), label = List->Items()->Item(0)->DisplayRect(drLabel);
  EXPECT_GE(label.Top, icon.Bottom);
}

TEST_F(ListViewTest, CaptionRenamedWithF2UnlessReadOnly) {
  Report();
  Show();
  List->SetSelected(List->Items()->Item(2));
  Key(VK_F2);
  ASSERT_TRUE(List->IsEditing());
  H.Type("liu");
  Key(VK_RETURN);
  EXPECT_EQ(List->Items()->Item(2)->Caption(), "liu");
  EXPECT_TRUE(List->Focused());
  Key(VK_F2);
  H.Type("x");
  Key(VK_ESCAPE);
  EXPECT_EQ(List->Items()->Item(2)->Caption(), "liu");
  List->SetReadOnly(true);
  Key(VK_F2);
  EXPECT_FALSE(List->IsEditing());
}

TEST_F(ListViewTest, DeletingTheSelectionReportsItAndScrollingKeepsTheFocusedItemShown) {
  Report();
  for (int i = 0; i < 40; ++i) List->Items()->Add()->SetCaption("op" + std::to_string(i));
  Show();
  List->SetSelected(List->Items()->Item(1));
  Events.clear();
  List->Items()->Delete(1);
  EXPECT_EQ(Events, (std::vector<String>{"zhang-"}));
  EXPECT_EQ(List->Selected(), nullptr);
  EXPECT_EQ(List->Items()->Count(), 44);
  List->SetSelected(List->Items()->Item(0));
  Key(VK_END);
  TRect last = List->Items()->Item(43)->DisplayRect(drBounds);
  EXPECT_LE(last.Bottom, List->ClientHeight());
  EXPECT_NE(List->TopItem(), List->Items()->Item(0));
  SCROLLINFO si;
  si.fMask = SIF_POS;
  ASSERT_TRUE(GetScrollInfo(List->Handle(), SB_VERT, si));
  EXPECT_EQ(si.nPos, List->TopItem()->Index());
  H.MoveTo(List->ClientToScreen({50, 50}));
  H.Wheel(WHEEL_DELTA * 20);
  H.RunUntilIdle();
  EXPECT_EQ(List->TopItem(), List->Items()->Item(0));
  EXPECT_THROW(List->Items()->Item(44), EListError);
}

}  // namespace
