#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class ComboBoxTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TComboBox* Combo = nullptr;
  TButton* Other = nullptr;
  std::vector<String> Events;

  void SetUp() override {
    Other = new TButton(Form.get());
    Other->SetBounds(250, 10, 75, 25);
    Other->SetParent(Form.get());
    Other->OnClick = [this](TObject*) { Events.push_back("button"); };
    Combo = new TComboBox(Form.get());
    Combo->SetBounds(10, 10, 150, 21);
    Combo->SetParent(Form.get());
    for (const char* s : {"Beijing", "Shanghai", "Shenzhen", "Chengdu", "Guangzhou", "Hangzhou", "Nanjing", "Xian",
                          "Wuhan", "Chongqing", "Tianjin", "Suzhou"})
      Combo->Items()->Add(s);
    Combo->OnChange = [this](TObject*) { Events.push_back("change"); };
    Combo->OnDropDown = [this](TObject*) { Events.push_back("dropdown"); };
    Combo->OnCloseUp = [this](TObject*) { Events.push_back("closeup"); };
    Form->Show();
    Combo->SetFocus();
    H.RunUntilIdle();
  }
  void Key(Word K, bool Shift = false, bool Ctrl = false, bool Alt = false) {
    H.Key(K, Shift, Ctrl, Alt);
    H.RunUntilIdle();
  }
  TPoint ButtonPoint() { return Combo->ClientToScreen({Combo->Width() - 8, 10}); }
  bool ListShown() { return Combo->ListBox()->HandleAllocated() && IsWindowVisible(Combo->ListBox()->Handle()); }
};

TEST_F(ComboBoxTest, TheMouseDropsTheListAndPicksAnItem) {
  H.Click(ButtonPoint());
  H.RunUntilIdle();
  EXPECT_TRUE(Combo->DroppedDown());
  ASSERT_TRUE(ListShown());
  EXPECT_EQ(Events, (std::vector<String>{"dropdown"}));
  TRect r;
  GetWindowRect(Combo->ListBox()->Handle(), r);
  EXPECT_EQ(r.Left, Combo->ClientOrigin().X);
  EXPECT_EQ(r.Top, Combo->ClientOrigin().Y + 21);
  EXPECT_EQ(r.Width(), 150);
  // DropDownCount rows (8 of the 12) and the frame.
  EXPECT_EQ(r.Height(), 8 * Combo->ItemHeight() + 2);
  // The focus stays in the combo box's edit.
  EXPECT_TRUE(Combo->Focused());
  TRect item = Combo->ListBox()->ItemRect(2);
  H.Click(Combo->ListBox()->ClientToScreen({10, item.Top + 3}));
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_FALSE(ListShown());
  EXPECT_EQ(Combo->ItemIndex(), 2);
  EXPECT_EQ(Combo->Text(), "Shenzhen");
  EXPECT_EQ(Combo->EditControl()->Text(), "Shenzhen");
  EXPECT_EQ(Events, (std::vector<String>{"dropdown", "change", "closeup"}));
  EXPECT_TRUE(Combo->Focused());
}

TEST_F(ComboBoxTest, KeysOpenMoveAndClose) {
  Key(VK_F4);
  EXPECT_TRUE(Combo->DroppedDown());
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), "Shanghai");
  int clicks = 0;
  Other->SetDefault(true);
  Other->OnClick = [&](TObject*) { ++clicks; };
  Key(VK_RETURN);  // closes the list; the default button does not see it
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Combo->ItemIndex(), 1);
  // Alt+Down opens; Esc goes back to the item there was.
  Key(VK_DOWN, false, false, true);
  EXPECT_TRUE(Combo->DroppedDown());
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(Combo->ItemIndex(), 3);
  Key(VK_ESCAPE);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), "Shanghai");
  // Closed, the arrows step through the items too.
  Key(VK_DOWN);
  EXPECT_EQ(Combo->Text(), "Shenzhen");
}

TEST_F(ComboBoxTest, AutoCompleteFinishesATypedPrefix) {
  H.Type("sh");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Shanghai");
  EXPECT_EQ(Combo->SelStart(), 2);
  EXPECT_EQ(Combo->SelLength(), 6);  // the completed part is selected
  EXPECT_EQ(Combo->ItemIndex(), 1);
  H.Type("e");  // replaces the selection: "She" completes to another item
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Shenzhen");
  EXPECT_EQ(Combo->ItemIndex(), 2);
  // No item starts with it: the text stays as typed and no item is picked.
  H.Type("x");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Shex");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  // Switched off, typing is only typing.
  Combo->SetText("");
  Combo->SetAutoComplete(false);
  H.Type("wu");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "wu");
}

TEST_F(ComboBoxTest, DropDownListPicksByLettersAndClicksAnywhere) {
  Combo->SetStyle(csDropDownList);
  EXPECT_EQ(Combo->EditControl()->Parent(), nullptr);
  Combo->SetFocus();
  H.Type("c");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Chengdu");
  H.Type("ho");
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "Chongqing");
  Key(VK_HOME);
  EXPECT_EQ(Combo->ItemIndex(), 0);
  Key(VK_END);
  EXPECT_EQ(Combo->ItemIndex(), 11);
  // A text that is no item is not shown.
  Combo->SetText("Paris");
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Combo->ItemIndex(), -1);
  Combo->SetText("Wuhan");
  EXPECT_EQ(Combo->ItemIndex(), 8);
  H.Click(Combo->ClientToScreen({20, 10}));
  H.RunUntilIdle();
  EXPECT_TRUE(Combo->DroppedDown());
}

TEST_F(ComboBoxTest, ADoubleClickOnAPickingBoxReachesOnDblClick) {
  Combo->SetStyle(csDropDownList);
  Combo->SetItemIndex(3);
  int doubles = 0;
  Combo->OnDblClick = [&](TObject*) { ++doubles; };
  H.Click(Combo->ClientToScreen({20, 10}));
  H.RunUntilIdle();
  EXPECT_EQ(doubles, 0) << "one click only drops the list";
  H.Click(Combo->ClientToScreen({20, 10}));
  H.RunUntilIdle();
  ASSERT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(Combo->ItemIndex(), 3) << "nothing picked";
  EXPECT_EQ(std::count(Events.begin(), Events.end(), "change"), 0);
}

TEST_F(ComboBoxTest, AClickElsewhereOnlyClosesTheList) {
  Combo->SetItemIndex(4);
  H.Click(ButtonPoint());
  H.RunUntilIdle();
  ASSERT_TRUE(Combo->DroppedDown());
  Key(VK_DOWN);
  H.Click(Other->ClientToScreen({10, 10}));
  H.RunUntilIdle();
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Combo->ItemIndex(), 4);  // not taken
  EXPECT_EQ(std::count(Events.begin(), Events.end(), "button"), 0);
  EXPECT_EQ(Events.back(), "closeup");
  H.Advance(1000);
  H.Click(Other->ClientToScreen({10, 10}));  // now the button takes clicks again
  H.RunUntilIdle();
  EXPECT_EQ(Events.back(), "button");
}

TEST_F(ComboBoxTest, MessagesReachTheList) {
  EXPECT_EQ(Combo->Perform(CB_GETCOUNT), 12);
  EXPECT_EQ(Combo->Perform(CB_SETCURSEL, 5), 5);
  EXPECT_EQ(Combo->Perform(CB_GETCURSEL), 5);
  EXPECT_EQ(Combo->Text(), "Hangzhou");
  String s;
  Combo->Perform(CB_GETLBTEXT, 7, reinterpret_cast<LPARAM>(&s));
  EXPECT_EQ(s, "Xian");
  EXPECT_EQ(Combo->Perform(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("suzhou")), 11);
  EXPECT_EQ(Combo->Perform(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Lhasa")), 12);
  EXPECT_EQ(Combo->Perform(CB_GETDROPPEDSTATE), 0);
  Combo->Perform(CB_SHOWDROPDOWN, 1);
  EXPECT_EQ(Combo->Perform(CB_GETDROPPEDSTATE), 1);
  TRect r;
  Combo->Perform(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.Top, Combo->ClientOrigin().Y + 21);
  Combo->Perform(CB_SHOWDROPDOWN, 0);
  EXPECT_FALSE(ListShown());
  EXPECT_EQ(Combo->Perform(CB_SETCURSEL, 99), -1);
  EXPECT_EQ(Combo->Text(), "");
  EXPECT_EQ(Events, (std::vector<String>{"dropdown", "closeup"}));  // nothing the user did
}

}  // namespace

namespace {

TEST_F(ComboBoxTest, TheSimpleStyleKeepsItsListShownUnderTheEdit) {
  Combo->SetStyle(csSimple);
  Combo->SetAutoComplete(false);
  int rows = 5;
  Combo->SetBounds(10, 40, 150, 21 + rows * Combo->ItemHeight() + 2);
  H.RunUntilIdle();
  TCustomListBox* list = Combo->ListBox();
  auto bounds = [&](TRect& ListRect, TRect& ComboRect) {
    GetWindowRect(list->Handle(), ListRect);
    GetWindowRect(Combo->Handle(), ComboRect);
  };
  // The list is a child of the combo box below the edit part, and the height holds both.
  ASSERT_TRUE(ListShown());
  EXPECT_EQ(GetParent(list->Handle()), Combo->Handle());
  TRect lr, cr;
  bounds(lr, cr);
  EXPECT_EQ(lr, Rect(cr.Left, cr.Top + 21, cr.Right, cr.Bottom));
  // Nothing drops.
  Key(VK_F4);
  Key(VK_DOWN, false, false, true);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(Events, std::vector<String>{});
  // The arrows move in the list and the edit shows the item.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(Combo->ItemIndex(), 1);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(Combo->Text(), "Shanghai");
  Key(VK_NEXT);
  EXPECT_EQ(Combo->ItemIndex(), 1 + (rows - 1));
  Key(VK_UP);
  EXPECT_EQ(Combo->ItemIndex(), rows - 1);
  // Typing selects the first item that starts with the text, which stays as typed.
  Combo->SelectAll();
  H.Type("Chong");
  H.RunUntilIdle();
  EXPECT_EQ(list->ItemIndex(), 9);
  EXPECT_EQ(Combo->Text(), "Chong");
  // A click in the list picks that row; the edit part keeps the keyboard.
  int top = list->TopIndex();
  H.Click(list->ClientToScreen({20, 2 * Combo->ItemHeight() + 3}));
  H.RunUntilIdle();
  EXPECT_EQ(Combo->ItemIndex(), top + 2);
  EXPECT_EQ(Combo->Text(), Combo->Items()->Strings(top + 2));
  EXPECT_TRUE(Combo->EditControl()->Focused());
  // A new height goes to the list.
  Combo->SetHeight(200);
  H.RunUntilIdle();
  bounds(lr, cr);
  EXPECT_EQ(lr, Rect(cr.Left, cr.Top + 21, cr.Right, cr.Bottom));
  // Back to a dropping style: the list is a hidden popup again and drops as usual.
  Combo->SetStyle(csDropDown);
  Combo->SetHeight(21);
  H.RunUntilIdle();
  EXPECT_FALSE(ListShown());
  H.Click(Combo->ClientToScreen({Combo->Width() - 8, 10}));
  H.RunUntilIdle();
  EXPECT_TRUE(Combo->DroppedDown());
  ASSERT_TRUE(ListShown());
  EXPECT_NE(GetParent(list->Handle()), Combo->Handle());
  Key(VK_ESCAPE);
}

}  // namespace
