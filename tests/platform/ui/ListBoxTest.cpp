/*
 * Drives a list box and a check list box with simulated mouse, keyboard and window messages, then
 * checks selection, scrolling, drawing and callbacks. Each fixture builds a form holding one
 * filled list, shows it, focuses it and lets the harness run until idle, so a test starts with a
 * list ready for input. Input helpers queue the action and drain the harness before returning,
 * since assertions read the list's state directly. Time moves by Advance, which separates clicks
 * and typed words. Tests needing other styles or an empty list make a second list on the same
 * form.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// Positions matter to the tests: Chengdu (3) and Chongqing (9) are the only names starting with
// "Ch", Shenzhen (2) is the only one starting with "Sh" because entry 1 starts with 上, and there
// are twelve entries in all.
const char* const kCities[] = {"北京 Beijing", "上海 Shanghai", "Shenzhen", "Chengdu", "Guangzhou", "Hangzhou",
                               "Nanjing",      "Xian",          "Wuhan",    "Chongqing", "Tianjin", "Suzhou"};

class ListBoxTest : public ::testing::Test {
protected:
  // Declared before Form, so it is constructed first and destroyed last; the form never outlives
  // the harness.
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TListBox* List = nullptr;
  int Clicks = 0, DblClicks = 0;
  // High words of the WM_COMMAND messages the list sent to the form, oldest first.
  std::vector<UINT> Notifications;

  void SetUp() override {
    List = new TListBox(Form.get());
    // The frame takes 2 pixels at top and bottom, so 104 leaves a client height of 100, which the
    // owner-draw test divides by its item height.
    List->SetBounds(10, 10, 150, 104);
    List->SetParent(Form.get());
    for (const char* c : kCities) List->Items()->Add(c);
    List->OnClick = [this](TObject*) { ++Clicks; };
    List->OnDblClick = [this](TObject*) { ++DblClicks; };
    // The previous handler is copied before WindowProc is replaced. The new one records and then
    // passes every message on; without that call the form would lose its normal handling,
    // including whatever leads from WM_COMMAND to OnClick.
    auto inner = Form->WindowProc;
    Form->WindowProc = [this, inner](TMessage& M) {
      // LParam carries the sender's handle, so commands from other controls are not recorded.
      if (M.Msg == WM_COMMAND && M.LParam == static_cast<LPARAM>(List->Handle())) Notifications.push_back(M.WParamHi());
      inner(M);
    };
    Form->Show();
    List->SetFocus();
    H.RunUntilIdle();
  }
  void Key(Word K, bool Shift = false, bool Ctrl = false) {
    H.Key(K, Shift, Ctrl);
    H.RunUntilIdle();
  }
  // Gives a screen point 10 pixels in from the item's left edge at half its height. The item has
  // to be scrolled into view, or the click lands elsewhere.
  TPoint ItemPoint(int I) {
    TRect r = List->ItemRect(I);
    return List->ClientToScreen({r.Left + 10, r.Top + r.Height() / 2});
  }
  // Modifiers are held down around the click and released in reverse order, so no key stays
  // pressed for the next step.
  void ClickItem(int I, bool Shift = false, bool Ctrl = false) {
    if (Shift) H.KeyDown(VK_SHIFT);
    if (Ctrl) H.KeyDown(VK_CONTROL);
    H.Click(ItemPoint(I));
    if (Ctrl) H.KeyUp(VK_CONTROL);
    if (Shift) H.KeyUp(VK_SHIFT);
    H.RunUntilIdle();
    H.Advance(1000);  // the next click is not a double click
  }
  // Indexes come out in ascending order, whatever order the items were selected in.
  std::vector<int> SelectedItems() {
    std::vector<int> out;
    for (int i = 0; i < List->Count(); ++i)
      if (List->Selected(i)) out.push_back(i);
    return out;
  }
};

TEST_F(ListBoxTest, MouseAndKeysSelectOneItemAndTheListScrollsAlong) {
  ClickItem(2);
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Notifications, (std::vector<UINT>{LBN_SELCHANGE}));
  ClickItem(2);  // the same item again changes nothing
  EXPECT_EQ(Clicks, 1);
  Key(VK_DOWN);
  EXPECT_EQ(List->ItemIndex(), 3);
  EXPECT_EQ(Clicks, 2);
  // Whole rows only, as the division drops a partial one. If 7 rows fit, End must leave TopIndex
  // at 12 - 7 = 5.
  int visible = List->ClientHeight() / List->ItemHeight();
  Key(VK_END);
  EXPECT_EQ(List->ItemIndex(), 11);
  EXPECT_EQ(List->TopIndex(), 12 - visible);  // the last page is full
  Key(VK_HOME);
  EXPECT_EQ(List->ItemIndex(), 0);
  EXPECT_EQ(List->TopIndex(), 0);
  Key(VK_NEXT);
  // Page Down from item 0 goes to the last whole row of the page, not to the first row of the next
  // one.
  EXPECT_EQ(List->ItemIndex(), visible - 1);
  Key(VK_UP);
  EXPECT_EQ(List->ItemIndex(), visible - 2);
  // The program's own choice is not a click.
  int clicks = Clicks;
  List->SetItemIndex(5);
  List->Perform(LB_SETCURSEL, 7);
  EXPECT_EQ(List->ItemIndex(), 7);
  EXPECT_EQ(Clicks, clicks);
  // A double click on an item.
  H.DoubleClick(ItemPoint(List->TopIndex()));
  H.RunUntilIdle();
  EXPECT_EQ(DblClicks, 1);
  EXPECT_EQ(Notifications.back(), static_cast<UINT>(LBN_DBLCLK));
}

TEST_F(ListBoxTest, ExtendedSelectionWithShiftAndCtrl) {
  List->SetMultiSelect(true);
  ClickItem(1);
  // The plain click on 1 set the anchor, so the Shift click selects 1 to 4.
  ClickItem(4, true);
  EXPECT_EQ(SelectedItems(), (std::vector<int>{1, 2, 3, 4}));
  // Ctrl toggles item 2 off and leaves the rest alone, but still moves both focus and anchor to
  // it.
  ClickItem(2, false, true);
  EXPECT_EQ(SelectedItems(), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(List->ItemIndex(), 2);  // the focus is on the item clicked last
  EXPECT_EQ(List->SelCount(), 3);
  int items[8] = {};
  // WParam is the buffer's capacity and the result is the number of indexes written, here 1, 3 and
  // 4.
  EXPECT_EQ(List->Perform(LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)), 3);
  EXPECT_EQ(items[2], 4);
  Key(VK_DOWN, true);  // Shift+Down extends from the anchor (item 2)
  // The new range replaces the old selection, so 1 and 4 drop out.
  EXPECT_EQ(SelectedItems(), (std::vector<int>{2, 3}));
  ClickItem(6);
  EXPECT_EQ(SelectedItems(), (std::vector<int>{6}));
  // Without ExtendedSelect each click toggles and Space toggles the focused item.
  List->SetExtendedSelect(false);
  List->ClearSelection();
  // ClickItem(0) needs item 0 in view.
  List->SetTopIndex(0);
  ClickItem(0);
  ClickItem(3);
  // The second click on 0 turns it off again, yet it keeps the focus, so ItemIndex is 0 while only
  // 3 is selected.
  ClickItem(0);
  EXPECT_EQ(SelectedItems(), (std::vector<int>{3}));
  EXPECT_EQ(List->ItemIndex(), 0);
  // In this mode an arrow moves only the focus; item 1 is not selected until Space is typed.
  Key(VK_DOWN);
  EXPECT_EQ(List->ItemIndex(), 1);
  H.Type(" ");
  H.RunUntilIdle();
  EXPECT_EQ(SelectedItems(), (std::vector<int>{1, 3}));
  EXPECT_THROW(List->Selected(99), EListError);
}

TEST_F(ListBoxTest, TypedLettersFindTheItem) {
  // Letters typed without a pause build up one prefix, matched from the start of the item's text.
  H.Type("Sh");
  H.RunUntilIdle();
  EXPECT_EQ(List->Items()->Strings(List->ItemIndex()), "Shenzhen");
  H.Type("e");
  H.RunUntilIdle();
  EXPECT_EQ(List->ItemIndex(), 2);
  // A pause starts a new word.
  H.Advance(600);
  H.Type("c");
  H.RunUntilIdle();
  EXPECT_EQ(List->Items()->Strings(List->ItemIndex()), "Chengdu");
  // The same letter again steps to the next item with it.
  H.Type("c");
  H.RunUntilIdle();
  EXPECT_EQ(List->Items()->Strings(List->ItemIndex()), "Chongqing");
  // Clears the letters typed so far, so 上 is searched for on its own.
  H.Advance(600);
  H.Type("上");
  H.RunUntilIdle();
  EXPECT_EQ(List->ItemIndex(), 1);
  // Nothing matches: the selection stays.
  H.Advance(600);
  H.Type("q");
  H.RunUntilIdle();
  EXPECT_EQ(List->ItemIndex(), 1);
}

TEST_F(ListBoxTest, ColumnsRunDownAndScrollSideways) {
  for (int i = 12; i < 30; ++i) List->Items()->Add("item " + std::to_string(i));
  List->SetColumns(2);
  EXPECT_FALSE(GetWindowLong(List->Handle(), GWL_STYLE) & WS_VSCROLL);
  EXPECT_TRUE(GetWindowLong(List->Handle(), GWL_STYLE) & WS_HSCROLL);
  // Items fill a column downwards before starting the next, so item i sits in column i / rows, row
  // i % rows. Item rows + 1 is therefore the second row of the second column.
  int h = List->ItemHeight(), rows = List->ClientHeight() / h, cw = List->ClientWidth() / 2;
  EXPECT_EQ(List->ItemRect(rows + 1), Rect(cw, h, 2 * cw, 2 * h));
  EXPECT_EQ(List->ItemAtPos({cw + 3, h + 2}, true), rows + 1);
  List->SetItemIndex(0);
  Key(VK_RIGHT);  // the same row one column on
  EXPECT_EQ(List->ItemIndex(), rows);
  Key(VK_END);  // the last column comes into view, columns whole
  EXPECT_EQ(List->ItemIndex(), 29);
  // With 7 rows, item 29 is in column 29 / 7 = 4. Two columns show, so column 3 is leftmost and
  // the top item is 3 * 7 = 21.
  EXPECT_EQ(List->TopIndex(), (29 / rows - 1) * rows);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(List->Handle(), SB_HORZ, si);
  // The horizontal bar counts columns, not pixels or items.
  EXPECT_EQ(si.nMax, 29 / rows);
  EXPECT_EQ(si.nPos, List->TopIndex() / rows);
  List->Perform(WM_HSCROLL, SB_TOP);
  EXPECT_EQ(List->TopIndex(), 0);
  List->Perform(WM_HSCROLL, SB_LINEDOWN);
  EXPECT_EQ(List->TopIndex(), rows);
}

TEST_F(ListBoxTest, SortedItemsKeepTheirObjects) {
  TListBox* sorted = new TListBox(Form.get());
  sorted->SetSorted(true);
  sorted->SetParent(Form.get());
  TObject a, b, c;
  sorted->Items()->AddObject("pear", &a);
  sorted->Items()->AddObject("Apple", &b);
  // The result is the index after sorting: "melon" goes between "Apple" and "pear".
  EXPECT_EQ(sorted->Perform(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("melon")), 1);
  sorted->Items()->SetObjects(1, &c);
  EXPECT_EQ(sorted->Items()->ToVector(), (std::vector<String>{"Apple", "melon", "pear"}));
  // "pear" was added at index 0 and pushed to 2 by later insertions; its object moved with it.
  EXPECT_EQ(sorted->Items()->Objects(2), &a);
  EXPECT_EQ(sorted->Perform(LB_GETITEMDATA, 1), static_cast<LRESULT>(reinterpret_cast<std::uintptr_t>(&c)));
  EXPECT_EQ(sorted->Items()->IndexOf("MELON"), 1);
  // A move by hand would break the sort order, so a sorted list refuses it.
  EXPECT_THROW(sorted->Items()->Move(0, 2), EStringListError);
  EXPECT_THROW(sorted->Items()->Strings(3), EStringListError);
}

TEST_F(ListBoxTest, MessagesAnswerAsThePlatformDid) {
  int h = List->ItemHeight();
  List->Perform(LB_SETTOPINDEX, 2);
  EXPECT_EQ(List->Perform(LB_GETTOPINDEX), 2);
  TRect r;
  EXPECT_EQ(List->Perform(LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)), 1);
  // With item 2 at the top, item 3 is the second row, from h to 2 * h in client coordinates.
  EXPECT_EQ(r, Rect(0, h, List->ClientWidth(), 2 * h));
  EXPECT_EQ(List->Perform(LB_GETITEMRECT, 40, reinterpret_cast<LPARAM>(&r)), LB_ERR);
  // The low word is the item's index; a zero high word means the point is inside the client area.
  EXPECT_EQ(List->Perform(LB_ITEMFROMPOINT, 0, MAKELPARAM(5, h + 2)), MAKELPARAM(3, 0));
  EXPECT_EQ(List->ItemAtPos({5, h + 2}, true), 3);
  EXPECT_EQ(List->Perform(LB_GETCOUNT), 12);
  // The search begins after the index in WParam and ignores case, so -1 starts at item 0 and 3
  // starts at item 4.
  EXPECT_EQ(List->Perform(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ch")), 3);
  EXPECT_EQ(List->Perform(LB_FINDSTRING, 3, reinterpret_cast<LPARAM>("ch")), 9);
  EXPECT_EQ(List->Perform(LB_FINDSTRING, 9, reinterpret_cast<LPARAM>("ch")), 3);  // wraps round
  EXPECT_EQ(List->Perform(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("xian")), 7);
  EXPECT_EQ(List->Perform(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("zz")), LB_ERR);
  String text;
  // LParam points to a String here, not to a character buffer; the result is the text's length.
  EXPECT_EQ(List->Perform(LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&text)), static_cast<LRESULT>(String("北京 Beijing").size()));
  EXPECT_EQ(text, "北京 Beijing");
  // Returns the number of items left.
  EXPECT_EQ(List->Perform(LB_DELETESTRING, 0), 11);
  EXPECT_EQ(List->Perform(LB_SETCURSEL, 50), -1);
  EXPECT_EQ(List->Perform(LB_GETCURSEL), -1);
  EXPECT_EQ(List->Perform(LB_SETCOUNT, 5), LB_ERR);  // only for virtual lists
  // A list too short for its items has a vertical bar; the wheel scrolls it.
  EXPECT_TRUE(GetWindowLong(List->Handle(), GWL_STYLE) & WS_VSCROLL);
  List->Perform(LB_SETTOPINDEX, 0);
  H.MoveTo(List->ClientToScreen({5, 5}));
  H.Wheel(-WHEEL_DELTA);
  H.RunUntilIdle();
  // One wheel notch scrolls three items.
  EXPECT_EQ(List->TopIndex(), 3);
  List->Perform(LB_RESETCONTENT);
  EXPECT_EQ(List->Count(), 0);
  EXPECT_FALSE(GetWindowLong(List->Handle(), GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ListBoxTest, IntegralHeightShowsWholeItemsOnly) {
  List->SetStyle(lbOwnerDrawFixed);
  List->SetItemHeight(16);
  struct {
    // Got is 16 * n + 4 for the largest n that fits: 70 gives (70 - 4) / 16 = 4 rows, so 68. At 19
    // no row fits and the height is left alone.
    int Asked, Got;
  } cases[] = {{70, 68}, {68, 68}, {100, 100}, {19, 19}};  // frame 2 + 2; less than one item stays
  List->SetIntegralHeight(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Asked);
    List->SetHeight(c.Asked);
    EXPECT_EQ(List->Height(), c.Got);
  }
  // Filling the parent's height, the list takes the height it is given.
  List->SetAlign(alLeft);
  EXPECT_EQ(List->Height(), Form->ClientHeight());
  List->SetAlign(alNone);
  List->SetIntegralHeight(false);
  List->SetHeight(70);
  EXPECT_EQ(List->Height(), 70);
}

TEST_F(ListBoxTest, TabsInItemsAdvanceToTheTabStops) {
  List->Items()->Clear();
  List->Items()->Add("a\tb");
  List->SetWidth(300);
  // Returns the client x of that column, or -1 if the row has no dark pixel from From onwards.
  auto textStart = [&](int From) {
    // The first dark pixel column right of From in the item's row.
    TRect r = List->ItemRect(0);
    for (int x = From; x < r.Right; ++x)
      for (int y = r.Top; y < r.Bottom; ++y) {
        std::uint32_t p = H.Pixel(List->ClientToScreen({x, y}));
        if ((p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && ((p >> 16) & 0xFF) < 0x60) return x;
      }
    return -1;
  };
  // A selected row would be filled with the highlight colour, which could be taken for dark text.
  List->SetItemIndex(-1);
  List->SetTabWidth(80);  // 20 average characters
  // Starting at 30 skips the "a" before the tab, so the first dark column belongs to "b".
  int wide = textStart(30);
  List->SetTabWidth(40);
  int narrow = textStart(30);
  ASSERT_GT(wide, 0);
  ASSERT_GT(narrow, 0);
  EXPECT_GT(wide - narrow, 20);  // the stop moved by ten average characters
}

TEST_F(ListBoxTest, OwnerDrawnItemsGoThroughOnDrawItem) {
  struct TCall {
    int Index;
    TRect R;
    bool Selected, Focused;
  };
  std::vector<TCall> calls;
  List->SetStyle(lbOwnerDrawFixed);
  List->SetItemHeight(24);
  List->SetItemIndex(1);
  List->OnDrawItem = [&](TWinControl* C, int I, TRect R, TOwnerDrawState S) {
    calls.push_back({I, R, S.Contains(odSelected), S.Contains(odFocused)});
    auto* lb = static_cast<TListBox*>(C);
    lb->Canvas()->FillRect(R);  // the list box set the highlight colour for a selected item
    // Text starts 30 pixels in, so the pixels sampled below at x = 0 and x = 2 show only the fill.
    lb->Canvas()->TextOut(R.Left + 30, R.Top + 4, lb->Items()->Strings(I));
  };
  List->Invalidate();
  H.RunUntilIdle();
  ASSERT_EQ(calls.size(), 5u);  // the items that show (104 - 4 of frame / 24, the last in part)
  EXPECT_EQ(calls[1].Index, 1);
  EXPECT_EQ(calls[1].R, Rect(0, 24, List->ClientWidth(), 48));
  EXPECT_TRUE(calls[1].Selected);
  EXPECT_TRUE(calls[1].Focused);
  EXPECT_FALSE(calls[2].Selected);
  EXPECT_EQ(H.Pixel(List->ClientToScreen({2, 30})), GetSysColor(COLOR_HIGHLIGHT));
  // The handler draws the focus itself: the list box adds no dotted frame.
  EXPECT_EQ(H.Pixel(List->ClientToScreen({0, 24})), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(List->ItemAtPos({5, 50}, true), 2);
}

TEST_F(ListBoxTest, VariableHeightsComeFromOnMeasureItem) {
  auto* list = new TListBox(Form.get());
  list->SetStyle(lbOwnerDrawVariable);
  // Heights are 10, 15, 20 and 25, so the items start at 0, 10, 25 and 45 and the last ends at 70.
  list->OnMeasureItem = [](TWinControl*, int I, int& Height) { Height = 10 + 5 * I; };
  list->SetBounds(200, 10, 100, 100);
  list->SetParent(Form.get());
  for (int i = 0; i < 4; ++i) list->Items()->Add("item" + std::to_string(i));
  EXPECT_EQ(list->ItemRect(2), Rect(0, 25, list->ClientWidth(), 45));
  EXPECT_EQ(list->Perform(LB_GETITEMHEIGHT, 3), 25);
  EXPECT_EQ(list->ItemAtPos({5, 46}, true), 3);
  EXPECT_EQ(list->ItemAtPos({5, 95}, true), -1);
  // Below the last item, a false second argument gives the item count instead of -1.
  EXPECT_EQ(list->ItemAtPos({5, 95}, false), 4);
  list->Perform(LB_SETITEMHEIGHT, 0, 30);
  // Item 1 moves down to 30 but keeps its own height of 15.
  EXPECT_EQ(list->ItemRect(1), Rect(0, 30, list->ClientWidth(), 45));
}

TEST_F(ListBoxTest, VirtualListAsksOnlyForWhatItShows) {
  auto* list = new TListBox(Form.get());
  list->SetStyle(lbVirtual);
  int asked = 0;
  list->OnData = [&](TWinControl*, int I, String& S) {
    ++asked;
    S = "行 " + std::to_string(I);
  };
  // Supplies the search result for typed letters, as the list has no strings of its own to look
  // through.
  list->OnDataFind = [](TWinControl*, const String& S) { return S == "5" ? 5000 : -1; };
  list->SetBounds(200, 10, 120, 100);
  list->SetParent(Form.get());
  list->SetCount(10000);
  EXPECT_THROW(list->Items()->Add("x"), EInvalidOperation);
  H.RunUntilIdle();
  EXPECT_GT(asked, 0);
  // A loose bound on the rows that fit in 100 pixels; asking for all 10000 would fail it.
  EXPECT_LT(asked, 40);
  EXPECT_EQ(list->Perform(LB_GETCOUNT), 10000);
  String text;
  list->Perform(LB_GETTEXT, 9999, reinterpret_cast<LPARAM>(&text));
  EXPECT_EQ(text, "行 9999");
  list->SetFocus();
  H.Type("5");
  H.RunUntilIdle();
  EXPECT_EQ(list->ItemIndex(), 5000);
  EXPECT_LE(list->TopIndex(), 5000);
  // Together with the line before, this puts TopIndex between 4991 and 5000, so the found item was
  // scrolled near the view.
  EXPECT_GT(list->TopIndex() + 10, 5000);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(list->Handle(), SB_VERT, si);
  EXPECT_EQ(si.nMax, 9999);
  EXPECT_EQ(si.nPos, list->TopIndex());
  list->Perform(LB_SETCOUNT, 3);
  EXPECT_EQ(list->Count(), 3);
  // Item 5000 no longer exists after the shrink, so the selection is dropped and the view returns
  // to the top.
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(list->TopIndex(), 0);
}

}  // namespace

namespace {

class CheckListBoxTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TCheckListBox* List = nullptr;
  int Checks = 0;

  void SetUp() override {
    List = new TCheckListBox(Form.get());
    List->SetBounds(10, 10, 150, 100);
    List->SetParent(Form.get());
    for (const char* s : {"机票", "酒店", "签证", "保险"}) List->Items()->Add(s);
    List->OnClickCheck = [this](TObject*) { ++Checks; };
    Form->Show();
    List->SetFocus();
    H.RunUntilIdle();
  }
  // X is a client coordinate that picks the part of the row to hit: 6 falls on the box, 60 on the
  // text.
  void ClickAt(int Index, int X) {
    TRect r = List->ItemRect(Index);
    H.Click(List->ClientToScreen({X, r.Top + r.Height() / 2}));
    H.RunUntilIdle();
    H.Advance(1000);
  }
};

TEST_F(CheckListBoxTest, TheBoxTogglesOnAClickAndOnSpace) {
  ClickAt(1, 6);  // on the box
  EXPECT_TRUE(List->Checked(1));
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_EQ(Checks, 1);
  ClickAt(2, 60);  // on the text: selected, not toggled
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_FALSE(List->Checked(2));
  EXPECT_EQ(Checks, 1);
  H.Type(" ");
  H.RunUntilIdle();
  EXPECT_TRUE(List->Checked(2));
  EXPECT_EQ(Checks, 2);
  // Deleting an item moves the states of the ones after it.
  List->Items()->Delete(0);
  // Items 1 and 2 were checked, and are now 0 and 1.
  EXPECT_TRUE(List->Checked(0));
  EXPECT_TRUE(List->Checked(1));
  EXPECT_FALSE(List->Checked(2));
  EXPECT_THROW(List->Checked(3), EListError);
}

TEST_F(CheckListBoxTest, GreyedStatesAndDisabledItems) {
  List->SetAllowGrayed(true);
  std::vector<TCheckBoxState> seen;
  for (int i = 0; i < 3; ++i) {
    ClickAt(0, 6);
    seen.push_back(List->State(0));
  }
  // From unchecked, clicks go to greyed, then checked, then back to unchecked.
  EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
  List->SetItemEnabled(3, false);
  ClickAt(3, 6);
  EXPECT_FALSE(List->Checked(3));
  // The program may set any state, also without AllowGrayed.
  List->SetAllowGrayed(false);
  List->SetState(2, cbGrayed);
  EXPECT_EQ(List->State(2), cbGrayed);
  // Checked is true only for cbChecked; greyed counts as not checked.
  EXPECT_FALSE(List->Checked(2));
  int checks = Checks;
  List->SetChecked(2, true);
  EXPECT_EQ(Checks, checks);  // OnClickCheck is for the user's toggles only
}

}  // namespace
