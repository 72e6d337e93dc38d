#include <gtest/gtest.h>

#include "platform/rtl/StringList.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

class PageControlTest : public ::testing::Test, public TControlTest {
protected:
  TPageControl* Pages = nullptr;
  std::vector<TTabSheet*> Sheets;
  std::vector<TEdit*> Edits;

  void SetUp() override {
    Pages = Add<TPageControl>(Form.get(), Rect(10, 10, 410, 260));
    for (const char* caption : {"基本资料", "联系人", "备注"}) {
      auto* sheet = new TTabSheet(Form.get());
      sheet->SetCaption(caption);
      sheet->SetPageControl(Pages);
      Sheets.push_back(sheet);
      Edits.push_back(Add<TEdit>(sheet, Rect(10, 10, 150, 31)));
    }
    Pages->OnChanging = [this](TObject*, bool& Allow) { Log.push_back("changing from " + std::to_string(Pages->ActivePageIndex())); (void)Allow; };
    Pages->OnChange = [this](TObject*) { Log.push_back("change to " + std::to_string(Pages->ActivePageIndex())); };
    ShowForm();
  }
  TPoint TabCenter(int Index) { return Pages->ClientToScreen(Center(Pages->TabRect(Index))); }
};

TEST_F(PageControlTest, TheFirstPageShowsAndTheMouseSwitchesPages) {
  EXPECT_EQ(Pages->PageCount(), 3);
  EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
  EXPECT_TRUE(Sheets[0]->Visible());
  EXPECT_FALSE(Sheets[1]->Visible());
  // The page fills the area inside the frame under the tabs.
  TRect display = Pages->DisplayRect();
  EXPECT_EQ(Sheets[0]->BoundsRect(), Rect(display.Left + 4, display.Top + 4, display.Right - 4, display.Bottom - 4));
  EXPECT_EQ(Pages->TabRect(0).Top, 2);
  EXPECT_EQ(Pages->TabRect(1).Left, Pages->TabRect(0).Right);
  H.Click(TabCenter(2));
  H.RunUntilIdle();
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  EXPECT_TRUE(Sheets[2]->Visible());
  EXPECT_FALSE(Sheets[0]->Visible());
  EXPECT_TRUE(Pages->Focused());
  EXPECT_EQ(Log, (std::vector<String>{"changing from 0", "change to 2"}));
  // The page's controls show: the edit on page 2 is drawn where the page is.
  TPoint inEdit = Center(Edits[2]);
  EXPECT_EQ(WindowFromPoint(inEdit), Edits[2]->Handle());
  // Set in code, the page changes without the events.
  Log.clear();
  Pages->SetActivePageIndex(1);
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_TRUE(Log.empty());
  // Arrow keys on the focused control move between the tabs.
  H.Key(VK_RIGHT);
  H.RunUntilIdle();
  EXPECT_EQ(Pages->ActivePageIndex(), 2);
}

TEST_F(PageControlTest, CtrlTabGoesRoundThePagesFromAFocusedControl) {
  Form->SetActiveControl(Edits[0]);
  H.Key(VK_TAB, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Pages->ActivePageIndex(), 1);
  // The focus left the page that went: it is on the page control now.
  EXPECT_TRUE(Pages->Focused());
  H.Key(VK_TAB, false, true);
  H.Key(VK_TAB, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Pages->ActivePageIndex(), 0);  // round from the last to the first
  H.Key(VK_TAB, true, true);
  H.RunUntilIdle();
  EXPECT_EQ(Pages->ActivePageIndex(), 2);
  EXPECT_EQ(Log, (std::vector<String>{"changing from 0", "change to 1", "changing from 1", "change to 2", "changing from 2",
                                      "change to 0", "changing from 0", "change to 2"}));
  // A hidden tab is passed over.
  Sheets[0]->SetTabVisible(false);
  EXPECT_EQ(Sheets[0]->TabIndex(), -1);
  EXPECT_EQ(Sheets[1]->TabIndex(), 0);
  H.Key(VK_TAB, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Pages->ActivePageIndex(), 1);
}

TEST_F(PageControlTest, OnChangingCanRefuseTheChange) {
  bool allow = false;
  Pages->OnChanging = [&](TObject*, bool& Allow) { Allow = allow; };
  H.Click(TabCenter(1));
  Form->SetActiveControl(Edits[0]);
  H.Key(VK_TAB, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
  EXPECT_TRUE(Log.empty());
  allow = true;
  H.Click(TabCenter(1));
  H.RunUntilIdle();
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_EQ(Log, std::vector<String>{"change to 1"});
}

TEST_F(PageControlTest, PagesAreOrderedHiddenAndRemoved) {
  Sheets[2]->SetPageIndex(0);
  EXPECT_EQ(Pages->Pages(0), Sheets[2]);
  EXPECT_EQ(Sheets[0]->PageIndex(), 1);
  EXPECT_EQ(Sheets[2]->TabIndex(), 0);
  EXPECT_THROW(Pages->Pages(3), EListError);
  // Hiding the shown page's tab shows the next page.
  Sheets[0]->SetTabVisible(false);
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  // Freeing the shown page shows another; freeing all leaves none.
  delete Sheets[1];
  EXPECT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  delete Sheets[2];
  delete Sheets[0];
  EXPECT_EQ(Pages->PageCount(), 0);
  EXPECT_EQ(Pages->ActivePage(), nullptr);
  H.RunUntilIdle();
}

// A page that goes is already half destroyed when the page control hears of it: the next
// page is looked for among the pages that stay, and none with a hidden tab is shown.
TEST_F(PageControlTest, FreeingTheShownPageNeverAsksTheLeavingPage) {
  struct Case {
    const char* Name;
    std::vector<bool> TabsVisible;  // per page
    size_t Freed;                   // the page shown, then freed
    int Shown;                      // the page shown afterwards, -1 for none
  };
  const Case Cases[] = {
      {"the only other tab hidden", {true, false}, 0, -1},
      {"every other tab hidden", {false, true, false}, 1, -1},
      {"the next tab hidden", {true, false, true}, 0, 2},
      {"the last page's successor is the first", {true, true, true}, 2, 0},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    auto* Control = Add<TPageControl>(Form.get(), Rect(10, 270, 410, 400));
    std::vector<TTabSheet*> Own;
    for (size_t I = 0; I < K.TabsVisible.size(); ++I) {
      auto* Sheet = new TTabSheet(Form.get());
      Sheet->SetPageControl(Control);
      Own.push_back(Sheet);
    }
    Control->SetActivePage(Own[K.Freed]);
    for (size_t I = 0; I < Own.size(); ++I)
      if (!K.TabsVisible[I]) Own[I]->SetTabVisible(false);
    ASSERT_EQ(Control->ActivePage(), Own[K.Freed]);
    delete Own[K.Freed];
    EXPECT_EQ(Control->PageCount(), int(Own.size()) - 1);
    EXPECT_EQ(Control->ActivePage(), K.Shown < 0 ? nullptr : Own[size_t(K.Shown)]);
    H.RunUntilIdle();
    delete Control;
  }
}

TEST_F(PageControlTest, TabsStandOnAnySideAndWrapIntoRows) {
  struct Case {
    TTabPosition Position;
    bool TabsAbove, TabsBelow, TabsLeft, TabsRight;
  } cases[] = {{tpTop, true, false, false, false},
               {tpBottom, false, true, false, false},
               {tpLeft, false, false, true, false},
               {tpRight, false, false, false, true}};
  for (auto& c : cases) {
    Pages->SetTabPosition(c.Position);
    TRect tab = Pages->TabRect(0), display = Pages->DisplayRect();
    EXPECT_EQ(tab.Bottom <= display.Top, c.TabsAbove) << c.Position;
    EXPECT_EQ(tab.Top >= display.Bottom, c.TabsBelow) << c.Position;
    EXPECT_EQ(tab.Right <= display.Left, c.TabsLeft) << c.Position;
    EXPECT_EQ(tab.Left >= display.Right, c.TabsRight) << c.Position;
    EXPECT_EQ(Pages->IndexOfTabAt(Center(Pages->TabRect(1)).X, Center(Pages->TabRect(1)).Y), 1);
  }
  Pages->SetTabPosition(tpTop);
  // Too many tabs for one row: several rows, the selected tab's row next to the page.
  for (int i = 0; i < 8; ++i) {
    auto* sheet = new TTabSheet(Form.get());
    sheet->SetCaption("第 " + std::to_string(i + 4) + " 页");
    sheet->SetPageControl(Pages);
  }
  EXPECT_EQ(Pages->RowCount(), 1);
  Pages->SetMultiLine(true);
  EXPECT_GT(Pages->RowCount(), 1);
  TRect first = Pages->TabRect(0);
  EXPECT_EQ(first.Bottom, Pages->DisplayRect().Top);
  Pages->SetActivePageIndex(10);
  EXPECT_EQ(Pages->TabRect(10).Bottom, Pages->DisplayRect().Top);
  EXPECT_LT(Pages->TabRect(0).Bottom, Pages->DisplayRect().Top);
  // In one row the tabs scroll so that the selected one shows.
  Pages->SetMultiLine(false);
  EXPECT_EQ(Pages->RowCount(), 1);
  TRect selected = Pages->TabRect(10);
  EXPECT_FALSE(IsRectEmpty(selected));
  EXPECT_LE(selected.Right, Pages->Width());
  EXPECT_TRUE(IsRectEmpty(Pages->TabRect(0)));
  H.Click(TabCenter(10));
  H.RunUntilIdle();
  EXPECT_EQ(Pages->ActivePageIndex(), 10);
}

TEST_F(PageControlTest, TabsShowTheirPagesImages) {
  TImageList images(nullptr);
  AddColourImages(&images, {clRed, clLime, clBlue});
  int narrow = Pages->TabRect(0).Width();
  Pages->SetImages(&images);
  Sheets[0]->SetImageIndex(2);
  Sheets[1]->SetImageIndex(-1);  // no picture
  Sheets[2]->SetImageIndex(0);
  H.RunUntilIdle();
  EXPECT_EQ(Pages->TabRect(0).Width(), narrow + 16 + 3);
  auto hasColour = [&](int Tab, TColor Colour) {
    TRect r = Pages->TabRect(Tab);
    TPoint origin = Pages->ClientToScreen({0, 0});
    OffsetRect(r, origin.X, origin.Y);
    return AnyPixel(r, ColorToRGB(Colour));
  };
  EXPECT_TRUE(hasColour(0, clBlue));
  EXPECT_FALSE(hasColour(1, clBlue) || hasColour(1, clRed) || hasColour(1, clLime));
  EXPECT_TRUE(hasColour(2, clRed));
  // The list freed: the tabs go back to text only.
  Pages->SetImages(nullptr);
  H.RunUntilIdle();
  EXPECT_EQ(Pages->TabRect(0).Width(), narrow);
}

TEST(TabControl, TabsSelectOneIndexOverOneClientArea) {
  TControlTest t;
  auto* tabs = t.Add<TTabControl>(t.Form.get(), Rect(10, 10, 310, 210));
  EXPECT_EQ(tabs->TabIndex(), -1);
  tabs->Tabs()->Add("全部");
  tabs->Tabs()->Add("未出行");
  tabs->Tabs()->Add("已出行");
  EXPECT_EQ(tabs->TabIndex(), 0);
  auto* grid = t.Add<TEdit>(tabs, Rect(0, 0, 50, 21));
  grid->SetAlign(alClient);
  t.ShowForm();
  TRect display = tabs->DisplayRect();
  EXPECT_EQ(grid->BoundsRect(), Rect(display.Left + 4, display.Top + 4, display.Right - 4, display.Bottom - 4));
  std::vector<int> changes;
  tabs->OnChange = [&](TObject*) { changes.push_back(tabs->TabIndex()); };
  t.H.Click(tabs->ClientToScreen(TControlTest::Center(tabs->TabRect(2))));
  t.H.RunUntilIdle();
  EXPECT_EQ(tabs->TabIndex(), 2);
  t.Form->SetActiveControl(grid);
  t.H.Key(VK_TAB, false, true);
  t.H.RunUntilIdle();
  EXPECT_EQ(changes, (std::vector<int>{2, 0}));
  // Removing tabs keeps the index inside the list; a bad index is ignored.
  tabs->SetTabIndex(2);
  tabs->Tabs()->Delete(2);
  EXPECT_EQ(tabs->TabIndex(), 1);
  tabs->SetTabIndex(7);
  EXPECT_EQ(tabs->TabIndex(), 1);
  tabs->Tabs()->Clear();
  EXPECT_EQ(tabs->TabIndex(), -1);
}

// A click takes the focus to the tabs before the change is told, so a change handler that
// gives the focus to what the new tab shows keeps it there; without one the tabs keep it.
TEST(TabControl, AChangeHandlerThatMovesTheFocusKeepsIt) {
  TControlTest t;
  auto* tabs = t.Add<TTabControl>(t.Form.get(), Rect(10, 10, 310, 210));
  tabs->Tabs()->Add("代码");
  tabs->Tabs()->Add("页1");
  tabs->Tabs()->Add("页2");
  auto* edit = t.Add<TEdit>(tabs, Rect(10, 40, 110, 61));
  t.ShowForm();
  struct TCase {
    int Tab;
    bool Moves;
  } cases[] = {{1, true}, {2, false}, {0, true}};
  for (const TCase& c : cases) {
    tabs->OnChange = [&](TObject*) {
      if (c.Moves) edit->SetFocus();
    };
    t.Form->SetActiveControl(nullptr);
    t.H.Advance(1000);
    t.H.Click(tabs->ClientToScreen(TControlTest::Center(tabs->TabRect(c.Tab))));
    t.H.RunUntilIdle();
    EXPECT_EQ(tabs->TabIndex(), c.Tab);
    EXPECT_EQ(t.Form->ActiveControl(), c.Moves ? static_cast<TWinControl*>(edit) : tabs) << c.Tab;
  }
}

TEST(Notebook, PagesByNameShowOneAtATime) {
  TControlTest t;
  auto* book = t.Add<TNotebook>(t.Form.get(), Rect(10, 10, 310, 210));
  book->Pages()->Add("查询");
  book->Pages()->Add("结果");
  ASSERT_EQ(book->PageIndex(), 0);
  auto* edit = t.Add<TEdit>(book->Page(1), Rect(5, 5, 100, 26));
  std::vector<String> shown;
  book->OnPageChanged = [&](TObject*) { shown.push_back(book->ActivePage()); };
  t.ShowForm();
  EXPECT_TRUE(book->Page(0)->Visible());
  EXPECT_FALSE(edit->IsShowing());
  book->SetActivePage("结果");
  EXPECT_EQ(book->PageIndex(), 1);
  EXPECT_TRUE(edit->IsShowing());
  EXPECT_FALSE(book->Page(0)->Visible());
  EXPECT_EQ(book->Page(1)->BoundsRect(), book->ClientRect());
  book->SetActivePage("没有");  // unknown names change nothing
  book->SetPageIndex(5);
  EXPECT_EQ(book->PageIndex(), 1);
  // Deleting a name frees its page with its controls; the shown page stays shown.
  TObjectRef editRef(edit);
  book->Pages()->Insert(0, "说明");
  EXPECT_EQ(book->ActivePage(), "结果");
  EXPECT_EQ(book->PageIndex(), 2);
  book->Pages()->Delete(2);
  EXPECT_FALSE(editRef.Alive());
  EXPECT_EQ(book->Pages()->Count(), 2);
  EXPECT_EQ(shown, (std::vector<String>{"结果", "说明"}));
  EXPECT_THROW(book->Page(2), EListError);
}

}  // namespace
