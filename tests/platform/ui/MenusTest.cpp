#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowState.h"
#include "tests/platform/ui/TestForms.h"

namespace {

TEST(ShortCutText, NamesAndParsesKeysWithTheirModifiers) {
  struct Case {
    TShortCut Key;
    const char* Text;
  } cases[] = {
      {ShortCut('S', TShiftState{ssCtrl}), "Ctrl+S"},
      {ShortCut(VK_F1, TShiftState{ssShift, ssCtrl}), "Shift+Ctrl+F1"},
      {ShortCut(VK_DOWN, TShiftState{ssAlt}), "Alt+Down"},
      {ShortCut(VK_DELETE, TShiftState{}), "Del"},
      {ShortCut(VK_RETURN, TShiftState{ssCtrl}), "Ctrl+Enter"},
      {ShortCut('7', TShiftState{ssCtrl, ssAlt}), "Ctrl+Alt+7"},
      {ShortCut(VK_F12, TShiftState{}), "F12"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ShortCutToText(c.Key), c.Text);
    EXPECT_EQ(TextToShortCut(c.Text), c.Key) << c.Text;
  }
  // Case and the order of the modifiers do not matter; unknown keys name nothing.
  EXPECT_EQ(TextToShortCut("ctrl+shift+f1"), ShortCut(VK_F1, TShiftState{ssShift, ssCtrl}));
  EXPECT_EQ(TextToShortCut("Alt+Ctrl+7"), ShortCut('7', TShiftState{ssCtrl, ssAlt}));
  for (const char* bad : {"", "Ctrl+", "Ctrl+Foo", "Hyper+A", "F13"}) EXPECT_EQ(TextToShortCut(bad), 0) << bad;
  EXPECT_EQ(ShortCutToText(0), "");
  EXPECT_EQ(StripHotkey("文件(&F)"), "文件(F)");
  EXPECT_EQ(StripHotkey("A&&B"), "A&B");
}

TEST(MenuItems, AreBuiltAndChangedAtRunTime) {
  TMainMenu menu(nullptr);
  auto* file = new TMenuItem(&menu);
  file->SetCaption("文件(&F)");
  menu.Items()->Add(file);
  auto* open = new TMenuItem(&menu);
  open->SetCaption("打开(&O)");
  auto* quit = new TMenuItem(&menu);
  quit->SetCaption("退出(&X)");
  file->Add(open);
  file->Add(quit);
  auto* line = new TMenuItem(&menu);
  line->SetCaption("-");
  file->Insert(1, line);
  ASSERT_EQ(file->Count(), 3);
  EXPECT_EQ(file->Items(1), line);
  EXPECT_TRUE(line->IsLine());
  EXPECT_EQ(file->IndexOf(quit), 2);
  EXPECT_EQ(quit->MenuIndex(), 2);
  EXPECT_EQ(quit->Parent(), file);
  EXPECT_EQ(quit->GetParentMenu(), &menu);
  EXPECT_EQ(file->Find("退出(X)"), quit);
  EXPECT_EQ(file->Find("打开(&o)"), open);
  EXPECT_EQ(file->Find("保存"), nullptr);
  quit->SetMenuIndex(0);
  EXPECT_EQ(file->Items(0), quit);

  // Remove only takes an item out; Delete and Clear free it.
  file->Remove(open);
  EXPECT_EQ(open->Parent(), nullptr);
  EXPECT_EQ(file->IndexOf(open), -1);
  TObjectRef lineRef(line);
  file->Delete(file->IndexOf(line));
  EXPECT_FALSE(lineRef.Alive());
  file->Add(open);
  TObjectRef openRef(open), quitRef(quit);
  file->Clear();
  EXPECT_EQ(file->Count(), 0);
  EXPECT_FALSE(openRef.Alive());
  EXPECT_FALSE(quitRef.Alive());

  // Mistakes are refused with a clear error and change nothing.
  auto* item = new TMenuItem(&menu);
  file->Add(item);
  EXPECT_THROW(menu.Items()->Add(item), EMenuError);       // already in a menu
  EXPECT_THROW(item->Add(file), EMenuError);               // into its own child
  EXPECT_THROW(file->Items(5), EMenuError);
  EXPECT_THROW(file->Insert(7, new TMenuItem(&menu)), EMenuError);
  EXPECT_EQ(file->Count(), 1);
  // Freeing an item takes it out of its parent.
  delete item;
  EXPECT_EQ(file->Count(), 0);
}

TEST(MenuItems, RadioItemsOfAGroupCheckOneAtATime) {
  TMenuItem root(nullptr);
  std::vector<TMenuItem*> items;
  for (int group : {1, 1, 1, 2}) {
    auto* item = new TMenuItem(&root);
    item->SetRadioItem(true);
    item->SetGroupIndex(static_cast<Byte>(group));
    root.Add(item);
    items.push_back(item);
  }
  items[0]->SetChecked(true);
  items[3]->SetChecked(true);
  items[1]->SetChecked(true);
  EXPECT_FALSE(items[0]->Checked());
  EXPECT_TRUE(items[1]->Checked());
  EXPECT_FALSE(items[2]->Checked());
  EXPECT_TRUE(items[3]->Checked());  // another group stays
  // Plain check items are independent.
  auto* check = new TMenuItem(&root);
  root.Add(check);
  check->SetChecked(true);
  EXPECT_TRUE(items[1]->Checked());
}

// Automatic hot keys: an item that marks none shows the first free letter or digit of its
// caption, or, with none free, the first free key after it; marked keys are taken first,
// captions' own letters before appended keys, separators and hidden items take none, and
// the caption itself stays as set.
TEST(MenuItems, AutomaticHotkeysGiveUnmarkedItemsAFreeKey) {
  TPopupMenu Menu;
  struct Case {
    const char* Caption;
    bool Visible;
    const char* Shown;
  };
  const Case Cases[] = {
      {"Find Next", true, "F&ind Next"},  // F is taken by the marked item below
      {"&Find...", true, "&Find..."},     {"Replace...", true, "&Replace..."},
      {"Fit", true, "Fi&t"},              {"-", true, "-"},
      {"报名表", true, "报名表(&C)"},     {"2 Pages", true, "&2 Pages"},
      {"F&&B", true, "F&&&B"},            {"Rulers", false, "Rulers"},
      {"Redo", true, "R&edo"},            {"选项...", true, "选项(&D)..."},  // A, B: Abc, F&&B
      {"Abc", true, "&Abc"},
  };
  std::vector<TMenuItem*> Items;
  for (const Case& C : Cases) {
    auto* I = new TMenuItem(&Menu);
    I->SetCaption(C.Caption);
    I->SetVisible(C.Visible);
    Menu.Items()->Add(I);
    Items.push_back(I);
  }
  EXPECT_EQ(Menu.AutoHotkeys(), maManual);
  for (TMenuItem* I : Items) EXPECT_EQ(I->ShownCaption(), I->Caption());
  Menu.SetAutoHotkeys(maAutomatic);
  for (std::size_t i = 0; i < Items.size(); ++i) {
    SCOPED_TRACE(Cases[i].Caption);
    if (Cases[i].Visible) {
      EXPECT_EQ(Items[i]->ShownCaption(), Cases[i].Shown);
    }
    EXPECT_EQ(Items[i]->Caption(), Cases[i].Caption);
  }
}

class MenusTest : public ::testing::Test {
protected:
  THarness H;
  std::vector<String> Log;
  std::unique_ptr<TForm> Form;
  TMainMenu* Menu = nullptr;
  TMenuItem *File = nullptr, *Open = nullptr, *Quit = nullptr, *Help = nullptr, *About = nullptr, *Recent = nullptr,
            *Recent1 = nullptr;
  TEdit* Edit = nullptr;

  void SetUp() override { Application->ResetTerminated(); }

  TMenuItem* Item(TMenuItem* Parent, const String& Caption, TShortCut Key = 0) {
    auto* item = new TMenuItem(Form.get());
    item->SetCaption(Caption);
    item->SetShortCut(Key);
    item->OnClick = [this, Caption](TObject* Sender) {
      // A parent's OnClick runs as its popup opens.
      Log.push_back((static_cast<TMenuItem*>(Sender)->Count() > 0 ? "open " : "") + StripHotkey(Caption));
    };
    Parent->Add(item);
    return item;
  }

  void MakeForm() {
    Form = MakeTestForm(Rect(100, 100, 500, 400), bsSizeable);
    Form->SetCaption("客户");
    Menu = new TMainMenu(Form.get());
    File = Item(Menu->Items(), "文件(&F)");
    Open = Item(File, "打开(&O)", ShortCut('O', TShiftState{ssCtrl}));
    Item(File, "-");
    Recent = Item(File, "最近(&R)");
    Recent1 = Item(Recent, "报名表");
    Quit = Item(File, "退出(&X)");
    Help = Item(Menu->Items(), "帮助(&H)");
    About = Item(Help, "关于(&A)...", ShortCut(VK_F1, TShiftState{ssCtrl}));
    Edit = new TEdit(Form.get());
    Edit->SetBounds(10, 10, 120, 21);
    Edit->SetParent(Form.get());
    Form->SetMenu(Menu);
    Form->Show();
    Form->SetActiveControl(Edit);
    H.RunUntilIdle();
    Log.clear();
  }
  static TPoint Center(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  TRect ItemRect(const TMenuItem* Item) {
    TRect r;
    EXPECT_TRUE(GetMenuItemRect(Item, r));
    return r;
  }
};

TEST_F(MenusTest, TheBarTakesItsRoomAboveTheClientAreaAndGivesItBack) {
  MakeForm();
  TPoint origin = Form->ClientToScreen({0, 0});
  TRect file = ItemRect(File), help = ItemRect(Help);
  EXPECT_EQ(file.Bottom, origin.Y - 1);
  EXPECT_EQ(file.Left, origin.X);
  EXPECT_EQ(help.Left, file.Right);
  int height = Form->ClientHeight();
  // The bar is painted in the menu colour with its captions.
  EXPECT_EQ(H.Pixel({help.Right + 20, file.Top + 2}), GetSysColor(COLOR_MENU));
  Form->SetMenu(nullptr);
  H.RunUntilIdle();
  EXPECT_EQ(Form->ClientHeight(), height + GetSystemMetrics(SM_CYMENU));
  EXPECT_FALSE(GetMenuItemRect(File, file));
  // Freeing the menu takes it off the form.
  Form->SetMenu(Menu);
  delete Menu;
  EXPECT_EQ(Form->Menu(), nullptr);
  H.RunUntilIdle();
  EXPECT_EQ(Form->ClientHeight(), height + GetSystemMetrics(SM_CYMENU));
}

TEST_F(MenusTest, AltOpensTheBarAndTheArrowKeysAndEnterChooseAnItem) {
  MakeForm();
  H.Key(VK_MENU);
  H.Then([&] {
    EXPECT_TRUE(MenuIsOpen());
    TRect r;
    EXPECT_FALSE(GetMenuItemRect(Open, r));  // the bar is hot, no popup yet
    H.Key(VK_DOWN);  // opens 文件 with its first item
    H.Key(VK_DOWN);  // over the line to 最近
    H.Key(VK_DOWN);  // 退出
  });
  H.Then([&] {
    TRect r;
    EXPECT_TRUE(GetMenuItemRect(Quit, r));
    // The selected item is drawn highlighted.
    EXPECT_EQ(H.Pixel({r.Right - 4, r.Top + 2}), GetSysColor(COLOR_HIGHLIGHT));
    H.Key(VK_RETURN);
  });
  H.RunUntilIdle();
  EXPECT_FALSE(MenuIsOpen());
  EXPECT_EQ(Log, (std::vector<String>{"open 文件(F)", "退出(X)"}));
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_TRUE(Edit->Focused());
  // F10 does the same as Alt; pressed again it leaves the bar.
  Log.clear();
  H.Key(VK_F10);
  H.Then([&] {
    EXPECT_TRUE(MenuIsOpen());
    H.Key(VK_F10);
  });
  H.RunUntilIdle();
  EXPECT_FALSE(MenuIsOpen());
  H.Key(VK_F10);
  H.Key(VK_RIGHT);  // 帮助
  H.Key(VK_RETURN);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<String>{"open 帮助(H)", "关于(A)..."}));
}

TEST_F(MenusTest, AltAcceleratorsOpenTheMenuAndLettersChooseItsItems) {
  MakeForm();
  H.KeyDown(VK_MENU);
  H.Type("h");
  H.KeyUp(VK_MENU);
  H.Then([&] {
    TRect r;
    EXPECT_TRUE(GetMenuItemRect(About, r));
    H.Key(VK_ESCAPE);  // closes 帮助, the bar stays hot
  });
  H.Then([&] {
    TRect r;
    EXPECT_FALSE(GetMenuItemRect(About, r));
    EXPECT_TRUE(MenuIsOpen());
    H.Key(VK_ESCAPE);
  });
  H.RunUntilIdle();
  EXPECT_FALSE(MenuIsOpen());
  EXPECT_EQ(Log, std::vector<String>{"open 帮助(H)"});

  // Alt+F, then R opens the submenu, Enter there chooses.
  Log.clear();
  H.KeyDown(VK_MENU);
  H.Type("f");
  H.KeyUp(VK_MENU);
  H.Type("r");
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<String>{"open 文件(F)", "open 最近(R)", "报名表"}));
  // An accelerator no item has opens nothing; the text box does not get the letter.
  Log.clear();
  H.KeyDown(VK_MENU);
  H.Type("q");
  H.KeyUp(VK_MENU);
  H.RunUntilIdle();
  EXPECT_FALSE(MenuIsOpen());
  EXPECT_EQ(Edit->Text(), "");
}

// With automatic hot keys the keyboard reaches an item whose caption marks no key.
TEST_F(MenusTest, AutomaticHotkeysLetTheKeyboardChooseUnmarkedItems) {
  MakeForm();
  Item(File, "Save as");
  auto Type = [&] {
    H.KeyDown(VK_MENU);
    H.Type("f");
    H.KeyUp(VK_MENU);
    H.Type("s");
    H.Key(VK_ESCAPE);
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
  };
  Type();
  EXPECT_EQ(Log, std::vector<String>{"open 文件(F)"});
  Log.clear();
  Menu->SetAutoHotkeys(maAutomatic);
  Type();
  EXPECT_EQ(Log, (std::vector<String>{"open 文件(F)", "Save as"}));
  EXPECT_FALSE(MenuIsOpen());
}

TEST_F(MenusTest, TheMouseOpensTheBarAndChoosesAnItem) {
  MakeForm();
  H.Click(Center(ItemRect(File)));
  H.Then([&] {
    EXPECT_TRUE(MenuIsOpen());
    // Moving onto 帮助 while the menu is open opens that one instead.
    H.MoveTo(Center(ItemRect(Help)));
  });
  H.Then([&] {
    TRect r;
    EXPECT_FALSE(GetMenuItemRect(Open, r));
    H.Click(Center(ItemRect(About)));
  });
  H.RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<String>{"open 文件(F)", "open 帮助(H)", "关于(A)..."}));
  // A click outside the menus closes them without choosing.
  Log.clear();
  H.Click(Center(ItemRect(File)));
  H.Then([&] { H.Click({900, 700}); });
  H.RunUntilIdle();
  EXPECT_FALSE(MenuIsOpen());
  EXPECT_EQ(Log, std::vector<String>{"open 文件(F)"});
  Log.clear();
  // Disabled items are not chosen.
  Quit->SetEnabled(false);
  H.Click(Center(ItemRect(File)));
  H.Then([&] {
    H.Click(Center(ItemRect(Quit)));
    H.Then([&] { H.Key(VK_ESCAPE); H.Key(VK_ESCAPE); });
  });
  H.RunUntilIdle();
  EXPECT_EQ(Log, std::vector<String>{"open 文件(F)"});
}

// A press away from an open menu closes it and still reaches the window under the pointer:
// with a popup showing, with the bar left hot after Esc closed its popup, with the bar
// hot after Alt, and with a popup menu shown at a point.
TEST_F(MenusTest, AClickAwayFromTheMenuClosesItAndReachesItsWindow) {
  MakeForm();
  auto* button = new TButton(Form.get());
  button->SetBounds(250, 200, 90, 25);  // clear of the popups
  button->SetCaption("查询");
  button->SetParent(Form.get());
  button->OnClick = [&](TObject*) { Log.push_back("查询"); };
  TPopupMenu popup(Form.get());
  Item(popup.Items(), "复制(&C)");
  H.RunUntilIdle();
  const TPoint target = button->ClientToScreen({45, 12});
  struct Case {
    const char* Name;
    std::function<void()> Open;  // opens the menu; the click on the button follows
    std::vector<String> Log;
  };
  const Case cases[] = {
      {"popup of the bar", [&] { H.Click(Center(ItemRect(File))); }, {"open 文件(F)", "查询"}},
      {"bar hot after Esc",
       [&] {
         H.Click(Center(ItemRect(File)));
         H.Key(VK_ESCAPE);
       },
       {"open 文件(F)", "查询"}},
      {"bar hot after Alt", [&] { H.Key(VK_MENU); }, {"查询"}},
      {"popup menu", [&] { popup.Popup(300, 200); }, {"查询"}},
  };
  for (const Case& c : cases) {
    Log.clear();
    // The step runs when the menu's loop waits for input.
    H.Then([&] {
      EXPECT_TRUE(MenuIsOpen()) << c.Name;
      H.Click(target);
    });
    c.Open();
    H.RunUntilIdle();
    EXPECT_FALSE(MenuIsOpen()) << c.Name;
    EXPECT_EQ(Log, c.Log) << c.Name;
  }
}

TEST_F(MenusTest, ShortcutsFireFromAFocusedEditBeforeTheEditSeesThem) {
  MakeForm();
  std::vector<Word> editKeys;
  Edit->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { editKeys.push_back(Key); };
  H.Key('O', false, true);
  H.Key(VK_F1, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<String>{"打开(O)", "关于(A)..."}));
  EXPECT_TRUE(std::find(editKeys.begin(), editKeys.end(), Word('O')) == editKeys.end());
  // Disabled or hidden items, and items under a disabled parent, do not fire.
  Log.clear();
  Open->SetEnabled(false);
  Help->SetVisible(false);
  H.Key('O', false, true);
  H.Key(VK_F1, false, true);
  H.RunUntilIdle();
  EXPECT_TRUE(Log.empty());
}

TEST_F(MenusTest, PopupMenusShowAtAPointAndOnARightClick) {
  MakeForm();
  TPopupMenu popup(Form.get());
  int popups = 0;
  popup.OnPopup = [&](TObject*) { ++popups; };
  auto* cut = new TMenuItem(Form.get());
  cut->SetCaption("剪切(&T)");
  cut->OnClick = [&](TObject*) { Log.push_back("cut"); };
  popup.Items()->Add(cut);
  auto* copy = new TMenuItem(Form.get());
  copy->SetCaption("复制(&C)");
  copy->OnClick = [&](TObject*) { Log.push_back("copy"); };
  popup.Items()->Add(copy);

  H.Then([&] {
    TRect r = ItemRect(cut);
    EXPECT_EQ(r.Left, 203);  // inside the 3-pixel border of a popup at (200, 150)
    EXPECT_EQ(r.Top, 153);
    H.Key(VK_DOWN);
    H.Key(VK_DOWN);
    H.Key(VK_RETURN);
  });
  popup.Popup(200, 150);
  EXPECT_EQ(Log, std::vector<String>{"copy"});
  EXPECT_EQ(popups, 1);

  // A popup near the screen's edge stays on the screen.
  H.Then([&] {
    TRect r = ItemRect(copy);
    EXPECT_LE(r.Right, 1024);
    EXPECT_LE(r.Bottom, 768);
    H.Key(VK_ESCAPE);
  });
  popup.Popup(1020, 765);

  // A right click on a control with the menu shows it there, for that control.
  Log.clear();
  auto* panel = new TPanel(Form.get());
  panel->SetBounds(10, 60, 200, 100);
  panel->SetParent(Form.get());
  panel->SetPopupMenu(&popup);
  TPoint at = panel->ClientToScreen({50, 40});
  H.Click(at, mbRight);
  H.Then([&] {
    EXPECT_EQ(popup.PopupComponent(), panel);
    TRect r = ItemRect(cut);
    EXPECT_EQ(r.TopLeft(), (TPoint{at.X + 3, at.Y + 3}));
    H.Click(Center(r));
  });
  H.RunUntilIdle();
  EXPECT_EQ(Log, std::vector<String>{"cut"});
  EXPECT_EQ(popups, 3);
  // Without AutoPopup the right click shows nothing.
  popup.SetAutoPopup(false);
  H.Click(at, mbRight);
  H.RunUntilIdle();
  EXPECT_EQ(popups, 3);
  // The menu forgets a control that is freed.
  delete panel;
  EXPECT_EQ(popup.PopupComponent(), nullptr);
}

TEST_F(MenusTest, ChoosingAnItemThatFreesTheFormIsSafe) {
  MakeForm();
  Quit->OnClick = [&](TObject*) { Form.reset(); };
  H.Key(VK_MENU);
  H.Type("f");
  H.Type("x");
  H.RunUntilIdle();
  EXPECT_EQ(Form, nullptr);
}

class MDIMenusTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Main;
  TMainMenu* Bar = nullptr;
  TMenuItem* Window = nullptr;
  std::vector<String> Log;

  void SetUp() override {
    Application->ResetTerminated();
    Main = MakeTestForm(Rect(0, 0, 800, 600), bsSizeable);
    Main->SetFormStyle(fsMDIForm);
    Bar = new TMainMenu(Main.get());
    int group = 0;
    for (const char* caption : {"文件(&F)", "窗口(&W)", "帮助(&H)"}) {
      auto* item = new TMenuItem(Main.get());
      item->SetCaption(caption);
      item->SetGroupIndex(static_cast<Byte>(group));
      group += 5;
      Bar->Items()->Add(item);
    }
    Window = Bar->Items()->Items(1);
    auto* cascade = new TMenuItem(Main.get());
    cascade->SetCaption("重叠");
    Window->Add(cascade);
    Main->SetMenu(Bar);
    Main->SetWindowMenu(Window);
    Application->SetMainForm(Main.get());
    Main->Show();
    H.RunUntilIdle();
  }
  void TearDown() override { Application->SetMainForm(nullptr); }

  // A child with a menu of one item in group 3, between 文件 and 窗口.
  TForm* Child(const String& Caption, const String& MenuCaption) {
    auto* child = new TForm(Main.get());
    child->SetCaption(Caption);
    child->SetBoundsRect(Rect(0, 0, 300, 200));
    auto* menu = new TMainMenu(child);
    auto* item = new TMenuItem(child);
    item->SetCaption(MenuCaption);
    item->SetGroupIndex(3);
    auto* sub = new TMenuItem(child);
    sub->SetCaption("新建");
    sub->SetShortCut(ShortCut('N', TShiftState{ssCtrl}));
    sub->OnClick = [this, Caption](TObject*) { Log.push_back("new in " + Caption); };
    item->Add(sub);
    menu->Items()->Add(item);
    child->SetMenu(menu);
    child->SetFormStyle(fsMDIChild);
    H.RunUntilIdle();
    return child;
  }
  std::vector<String> BarCaptions() {
    std::vector<String> r;
    for (TMenuItem* item : Bar->BarItems()) r.push_back(item->Caption());
    return r;
  }
};

TEST_F(MDIMenusTest, TheActiveChildsMenuMergesIntoTheBarByGroupIndex) {
  EXPECT_EQ(BarCaptions(), (std::vector<String>{"文件(&F)", "窗口(&W)", "帮助(&H)"}));
  TForm* a = Child("团队 A", "业务(&R)");
  EXPECT_EQ(BarCaptions(), (std::vector<String>{"文件(&F)", "业务(&R)", "窗口(&W)", "帮助(&H)"}));
  TForm* b = Child("团队 B", "资料(&G)");
  EXPECT_EQ(BarCaptions(), (std::vector<String>{"文件(&F)", "资料(&G)", "窗口(&W)", "帮助(&H)"}));
  // The merged items show on the bar and their shortcuts reach the active child's item.
  TRect r;
  EXPECT_TRUE(GetMenuItemRect(b->Menu()->Items()->Items(0), r));
  H.Key('N', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Log, std::vector<String>{"new in 团队 B"});
  // An item of the same group replaces the bar's own.
  b->Menu()->Items()->Items(0)->SetGroupIndex(10);
  EXPECT_EQ(BarCaptions(), (std::vector<String>{"文件(&F)", "窗口(&W)", "资料(&G)"}));
  b->Menu()->Items()->Items(0)->SetGroupIndex(3);
  // Activating A brings its menu back; freeing it leaves the bar without it.
  a->Show();
  H.RunUntilIdle();
  EXPECT_EQ(BarCaptions(), (std::vector<String>{"文件(&F)", "业务(&R)", "窗口(&W)", "帮助(&H)"}));
  delete a;
  H.RunUntilIdle();
  EXPECT_EQ(Main->ActiveMDIChild(), b);
  EXPECT_EQ(BarCaptions(), (std::vector<String>{"文件(&F)", "资料(&G)", "窗口(&W)", "帮助(&H)"}));
  delete b;
  H.RunUntilIdle();
  EXPECT_EQ(BarCaptions(), (std::vector<String>{"文件(&F)", "窗口(&W)", "帮助(&H)"}));
}

TEST_F(MDIMenusTest, TheWindowMenuListsTheChildrenWithTheActiveOneChecked) {
  TForm* a = Child("团队 A", "业务(&R)");
  TForm* b = Child("R&D", "资料(&G)");
  ASSERT_EQ(Window->Count(), 4);  // 重叠, a line, the two children
  EXPECT_TRUE(Window->Items(1)->IsLine());
  EXPECT_EQ(Window->Items(2)->Caption(), "&1 团队 A");
  EXPECT_EQ(Window->Items(3)->Caption(), "&2 R&&D");
  EXPECT_FALSE(Window->Items(2)->Checked());
  EXPECT_TRUE(Window->Items(3)->Checked());
  // Choosing a child from the list activates it.
  H.Key(VK_MENU);
  H.Type("w");
  H.Type("1");
  H.RunUntilIdle();
  EXPECT_EQ(Main->ActiveMDIChild(), a);
  EXPECT_TRUE(Window->Items(2)->Checked());
  EXPECT_FALSE(Window->Items(3)->Checked());
  delete a;
  delete b;
  H.RunUntilIdle();
  // The list goes with the children when the menu opens next.
  UpdateWindowMenu(Main.get());
  EXPECT_EQ(Window->Count(), 1);
}

}  // namespace

namespace {

TEST_F(MDIMenusTest, TheActiveChildsCaptionIsDrawnActive) {
  TForm* a = Child("团队 A", "业务(&R)");
  TForm* b = Child("团队 B", "资料(&G)");
  a->SetBounds(0, 0, 300, 200);
  b->SetBounds(350, 0, 300, 200);
  H.RunUntilIdle();
  auto captionPixel = [&](TForm* f) {
    TRect r;
    GetWindowRect(f->Handle(), r);
    return H.Pixel({r.Left + 200, r.Top + GetSystemMetrics(SM_CYFRAME) + 3});
  };
  EXPECT_EQ(Main->ActiveMDIChild(), b);
  EXPECT_EQ(captionPixel(b), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(captionPixel(a), GetSysColor(COLOR_INACTIVECAPTION));
  a->Show();
  EXPECT_EQ(captionPixel(a), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(captionPixel(b), GetSysColor(COLOR_INACTIVECAPTION));
  // A click into the other child activates it, caption and all.
  TRect r;
  GetWindowRect(b->Handle(), r);
  H.Click({r.Left + 150, r.Top + 120});
  H.RunUntilIdle();
  EXPECT_EQ(Main->ActiveMDIChild(), b);
  EXPECT_EQ(captionPixel(b), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(captionPixel(a), GetSysColor(COLOR_INACTIVECAPTION));
  // While another program has the attention, the child's caption is inactive too.
  InputAppActivate(false);
  EXPECT_EQ(captionPixel(b), GetSysColor(COLOR_INACTIVECAPTION));
  InputAppActivate(true);
  EXPECT_EQ(captionPixel(b), GetSysColor(COLOR_ACTIVECAPTION));
  delete a;
  delete b;
}

}  // namespace

namespace {

TEST_F(MenusTest, ItemsChangedOrFreedWhileTheMenuShowsAreSafe) {
  MakeForm();
  TObjectRef recentRef(Recent);
  H.KeyDown(VK_MENU);
  H.Type("f");
  H.KeyUp(VK_MENU);
  H.Type("r");  // 最近 opens its submenu
  H.Then([&] {
    TRect r, quitBefore, quitAfter;
    ASSERT_TRUE(GetMenuItemRect(Recent1, r));
    const TPoint inSubmenu = Center(r);
    ASSERT_EQ(GetClassName(WindowFromPoint(inSubmenu)), "#32768");
    ASSERT_TRUE(GetMenuItemRect(Quit, quitBefore));
    // Code run meanwhile (a timer, say) frees the submenu's parent, its items with it, and
    // disables 打开.
    delete Recent;
    Open->SetEnabled(false);
    // The submenu is gone from the screen and its parent's row from the open menu.
    EXPECT_NE(GetClassName(WindowFromPoint(inSubmenu)), "#32768");
    ASSERT_TRUE(GetMenuItemRect(Quit, quitAfter));
    EXPECT_LT(quitAfter.Top, quitBefore.Top);
    EXPECT_TRUE(MenuIsOpen());
    H.Key(VK_UP);  // from the top: round to 退出
    H.Key(VK_RETURN);
  });
  H.RunUntilIdle();
  EXPECT_FALSE(recentRef.Alive());
  EXPECT_EQ(Log, (std::vector<String>{"open 文件(F)", "open 最近(R)", "退出(X)"}));
  // A bar item freed while its menu is open ends the menu.
  Log.clear();
  H.KeyDown(VK_MENU);
  H.Type("h");
  H.KeyUp(VK_MENU);
  H.Then([&] { delete Help; });
  H.RunUntilIdle();
  EXPECT_FALSE(MenuIsOpen());
  EXPECT_EQ(Log, std::vector<String>{"open 帮助(H)"});
}

}  // namespace

namespace {

TEST_F(MenusTest, TheMouseOpensSubmenusAndTheSelectedItemsHintReachesTheApplication) {
  MakeForm();
  Quit->SetHint("退出|关闭所有窗口并退出系统");
  std::vector<String> hints;
  Application->OnHint = [&](TObject*) { hints.push_back(Application->Hint()); };
  H.Click(Center(ItemRect(File)));
  H.Then([&] {
    H.MoveTo(Center(ItemRect(Quit)));
    H.MoveTo(Center(ItemRect(Recent)));  // opens the submenu by itself
  });
  H.Then([&] {
    TRect r;
    ASSERT_TRUE(GetMenuItemRect(Recent1, r));
    EXPECT_GE(r.Left, ItemRect(Recent).Right - 3);  // beside its parent item
    H.Click(Center(r));
  });
  H.RunUntilIdle();
  Application->OnHint = nullptr;
  EXPECT_EQ(Log, (std::vector<String>{"open 文件(F)", "open 最近(R)", "报名表"}));
  ASSERT_FALSE(hints.empty());
  EXPECT_NE(std::find(hints.begin(), hints.end(), String("关闭所有窗口并退出系统")), hints.end());
  EXPECT_EQ(Application->Hint(), "");  // gone with the menu
}

TEST_F(MenusTest, PopupAlignmentPlacesTheMenuBesideThePoint) {
  MakeForm();
  TPopupMenu popup(Form.get());
  auto* item = new TMenuItem(Form.get());
  item->SetCaption("复制");
  popup.Items()->Add(item);
  struct Case {
    TPopupAlignment Alignment;
    int Left, Right;  // of the item, relative to the point's X; -1: not checked
  } cases[] = {{paLeft, 3, -1}, {paRight, -1, -3}};
  for (auto& c : cases) {
    popup.SetAlignment(c.Alignment);
    H.Then([&] {
      TRect r = ItemRect(item);
      if (c.Left != -1) {
        EXPECT_EQ(r.Left - 300, c.Left);
      }
      if (c.Right != -1) {
        EXPECT_EQ(r.Right - 300, c.Right);
      }
      H.Key(VK_ESCAPE);
    });
    popup.Popup(300, 200);
  }
  popup.SetAlignment(paCenter);
  H.Then([&] {
    TRect r = ItemRect(item);
    EXPECT_LE(std::abs((r.Left + r.Right) / 2 - 300), 1);
    H.Key(VK_ESCAPE);
  });
  popup.Popup(300, 200);
}

}  // namespace

namespace {

// The maximized child's parts on the bar, where the classic look puts them: the icon
// before the first item, the three buttons (16 wide, the close button 2 apart) at the
// right end.
struct TChildBarParts {
  TPoint Icon, Minimize, Restore, Close;
};

TChildBarParts ChildBarParts(TForm* Main, TMenuItem* FirstItem) {
  TRect first;
  EXPECT_TRUE(GetMenuItemRect(FirstItem, first));
  int right = Main->ClientToScreen({Main->ClientWidth(), 0}).X;
  int cy = first.Top - 1 + GetSystemMetrics(SM_CYMENU) / 2;
  return {{first.Left - GetSystemMetrics(SM_CXMENUSIZE) / 2, cy}, {right - 44, cy}, {right - 28, cy}, {right - 10, cy}};
}

String FrameTitle(TForm* Form) { return travel::ui::Find(Form->Handle())->Title; }

TEST_F(MDIMenusTest, AMaximizedChildJoinsTheCaptionAndItsButtonsOnTheBarWork) {
  Main->SetCaption("旅行社");
  TForm* a = Child("团队 A", "业务(&R)");
  TForm* b = Child("团队 B", "资料(&G)");
  TMenuItem* file = Bar->Items()->Items(0);
  TRect normal;
  GetMenuItemRect(file, normal);
  TPoint clientOrigin = Main->ClientToScreen({0, 0});
  EXPECT_EQ(normal.Left, clientOrigin.X);
  b->SetWindowState(wsMaximized);
  H.RunUntilIdle();
  EXPECT_EQ(FrameTitle(Main.get()), "旅行社 - [团队 B]");
  EXPECT_EQ(Main->Caption(), "旅行社");
  TRect shifted;
  GetMenuItemRect(file, shifted);
  EXPECT_EQ(shifted.Left, clientOrigin.X + GetSystemMetrics(SM_CXMENUSIZE));
  TChildBarParts parts = ChildBarParts(Main.get(), file);
  // The close button's cross is drawn at its centre; the bar beside the buttons is plain.
  EXPECT_EQ(H.Pixel(parts.Close), GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(H.Pixel({parts.Minimize.X - 30, parts.Minimize.Y}), GetSysColor(COLOR_MENU));

  // Pressed and let go elsewhere, a button does nothing.
  H.Press(parts.Restore);
  H.MoveTo({parts.Restore.X, parts.Restore.Y + 60});
  H.Release({parts.Restore.X, parts.Restore.Y + 60});
  H.RunUntilIdle();
  EXPECT_TRUE(IsZoomed(b->Handle()));

  // Restore puts the child back to its bounds and takes the buttons off the bar.
  H.Click(parts.Restore);
  H.RunUntilIdle();
  EXPECT_FALSE(IsZoomed(b->Handle()));
  EXPECT_EQ(b->WindowState(), wsNormal);
  EXPECT_EQ(b->Width(), 300);
  EXPECT_EQ(b->Height(), 200);
  EXPECT_EQ(FrameTitle(Main.get()), "");
  GetMenuItemRect(file, shifted);
  EXPECT_EQ(shifted.Left, clientOrigin.X);

  // Minimize.
  b->SetWindowState(wsMaximized);
  H.RunUntilIdle();
  H.Click(parts.Minimize);
  H.RunUntilIdle();
  EXPECT_TRUE(IsIconic(b->Handle()));
  EXPECT_EQ(b->WindowState(), wsMinimized);

  // A child opened while the active one is maximized opens maximized; the other one is
  // restored behind it.
  a->Show();
  a->SetWindowState(wsMaximized);
  H.RunUntilIdle();
  TForm* c = Child("团队 C", "计划(&P)");
  EXPECT_EQ(Main->ActiveMDIChild(), c);
  EXPECT_TRUE(IsZoomed(c->Handle()));
  EXPECT_FALSE(IsZoomed(a->Handle()));
  EXPECT_EQ(FrameTitle(Main.get()), "旅行社 - [团队 C]");

  // Close goes through the child's own close path.
  TObjectRef cRef(c);
  c->OnClose = [this](TObject*, TCloseAction& Action) {
    Log.push_back("close C");
    Action = caFree;
  };
  H.Click(ChildBarParts(Main.get(), file).Close);
  H.RunUntilIdle();
  EXPECT_EQ(Log, std::vector<String>{"close C"});
  EXPECT_FALSE(cRef.Alive());
  // The child that comes forward takes the maximized state over.
  EXPECT_EQ(Main->ActiveMDIChild(), a);
  EXPECT_TRUE(IsZoomed(a->Handle()));
  EXPECT_EQ(FrameTitle(Main.get()), "旅行社 - [团队 A]");

  // The icon opens the child's system menu; its Restore restores.
  H.Then([&] {
    EXPECT_TRUE(MenuIsOpen());
    H.Type("r");
  });
  H.Click(ChildBarParts(Main.get(), file).Icon);
  H.RunUntilIdle();
  EXPECT_FALSE(MenuIsOpen());
  EXPECT_FALSE(IsZoomed(a->Handle()));
  delete a;
  delete b;
}

TEST_F(MDIMenusTest, CtrlF6AndCtrlTabGoToTheNextChildAndCtrlF4ClosesTheActiveOne) {
  TForm* a = Child("团队 A", "业务(&R)");
  TForm* b = Child("团队 B", "资料(&G)");
  TForm* c = Child("团队 C", "计划(&P)");
  c->SetWindowState(wsMaximized);
  H.RunUntilIdle();
  ASSERT_EQ(Main->ActiveMDIChild(), c);
  H.Key(VK_F6, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Main->ActiveMDIChild(), b);
  EXPECT_TRUE(IsZoomed(b->Handle()));
  H.Key(VK_TAB, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Main->ActiveMDIChild(), a);
  // With Shift: the child sent back last comes forward again.
  H.Key(VK_TAB, true, true);
  H.RunUntilIdle();
  EXPECT_EQ(Main->ActiveMDIChild(), b);
  TObjectRef bRef(b);
  b->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
  H.Key(VK_F4, false, true);
  H.RunUntilIdle();
  EXPECT_FALSE(bRef.Alive());
  EXPECT_EQ(Main->MDIChildCount(), 2);
  delete a;
  delete c;
}

TEST_F(MenusTest, ABarWiderThanTheFormWrapsIntoRowsAndFollowsResizing) {
  MakeForm();
  std::vector<TMenuItem*> items{File, Help};
  for (const char* caption : {"业务管理(&B)", "财务结算(&C)", "客户资料(&K)", "统计报表(&T)", "系统设置(&S)"})
    items.push_back(Item(Menu->Items(), caption));
  H.RunUntilIdle();
  int rowH = GetSystemMetrics(SM_CYMENU);
  struct Case {
    int Width;
    int Rows;
  } cases[] = {{1000, 1}, {400, 0}, {200, 0}, {1000, 1}};
  int oneRowClient = 0;
  for (auto& c : cases) {
    Form->SetBounds(Form->Left(), Form->Top(), c.Width, 300);
    H.RunUntilIdle();
    TPoint origin = Form->ClientToScreen({0, 0});
    int right = Form->ClientToScreen({Form->ClientWidth(), 0}).X;
    // Every item lies inside the bar, rows follow each other, and the last row ends right
    // above the client area.
    int rows = 0, top = -1, bottom = 0;
    for (TMenuItem* item : items) {
      TRect r = ItemRect(item);
      EXPECT_LE(r.Right, right) << c.Width << " " << item->Caption();
      EXPECT_GE(r.Left, origin.X);
      if (r.Top != top) ++rows, top = r.Top;
      bottom = r.Bottom;
    }
    EXPECT_EQ(bottom, origin.Y - 1) << c.Width;
    if (c.Rows == 1) {
      EXPECT_EQ(rows, 1);
      oneRowClient = Form->ClientHeight();
    } else {
      EXPECT_GT(rows, 1) << c.Width;
      // The client area gave the extra rows their room.
      EXPECT_EQ(Form->ClientHeight(), oneRowClient - (rows - 1) * rowH) << c.Width;
    }
  }
  // The bar grows when an item is added at the present width.
  Form->SetBounds(Form->Left(), Form->Top(), 400, 300);
  H.RunUntilIdle();
  int before = Form->ClientHeight();
  for (int i = 0; i < 6; ++i) Item(Menu->Items(), "附加菜单");
  H.RunUntilIdle();
  EXPECT_LT(Form->ClientHeight(), before);
}

TEST_F(MenusTest, OwnerDrawnItemsAreMeasuredAndPaintedThroughTheirEvents) {
  MakeForm();
  // A popup: one item with the advanced event and its own size, one with the plain event,
  // one without events in the normal look.
  TPopupMenu popup(nullptr);
  popup.SetOwnerDraw(true);
  std::vector<TOwnerDrawState> states;
  auto* big = Item(popup.Items(), "大项");
  big->OnMeasureItem = [](TObject*, TCanvas* C, int& Width, int& Height) {
    ASSERT_NE(C, nullptr);
    Width = 150;
    Height = 30;
  };
  big->OnAdvancedDrawItem = [&](TObject*, TCanvas* C, TRect R, TOwnerDrawState State) {
    states.push_back(State);
    C->Brush()->SetColor(State.Contains(odSelected) ? clRed : clBlue);
    C->FillRect(R);
  };
  auto* plain = Item(popup.Items(), "小项");
  std::vector<bool> selected;
  plain->OnDrawItem = [&](TObject*, TCanvas* C, TRect R, bool Selected) {
    selected.push_back(Selected);
    C->Brush()->SetColor(clLime);
    C->FillRect(R);
  };
  auto* normal = Item(popup.Items(), "普通");
  H.Then([&] {
    TRect b = ItemRect(big), p = ItemRect(plain), n = ItemRect(normal);
    EXPECT_EQ(b.Height(), 30);
    EXPECT_GE(b.Width(), 150);
    EXPECT_EQ(p.Top, b.Bottom);
    EXPECT_EQ(H.Pixel(Center(b)), ColorToRGB(clBlue));
    EXPECT_EQ(H.Pixel({b.Left + 1, b.Top + 1}), ColorToRGB(clBlue));
    EXPECT_EQ(H.Pixel(Center(p)), ColorToRGB(clLime));
    // The item without events keeps the menu's own look: its background is the menu's.
    EXPECT_EQ(H.Pixel({n.Right - 3, n.Top + 2}), GetSysColor(COLOR_MENU));
    ASSERT_FALSE(states.empty());
    EXPECT_FALSE(states.back().Contains(odSelected));
    H.Key(VK_DOWN);
  });
  H.Then([&] {
    TRect b = ItemRect(big);
    EXPECT_EQ(H.Pixel(Center(b)), ColorToRGB(clRed));
    EXPECT_TRUE(states.back().Contains(odSelected));
    H.Key(VK_DOWN);
  });
  H.Then([&] {
    EXPECT_EQ(H.Pixel(Center(ItemRect(big))), ColorToRGB(clBlue));
    ASSERT_FALSE(selected.empty());
    EXPECT_TRUE(selected.back());
    H.Key(VK_ESCAPE);
  });
  popup.Popup(300, 200);
  EXPECT_FALSE(MenuIsOpen());

  // The bar: the item's measured width, drawn by its event; disabled items say so.
  Menu->SetOwnerDraw(true);
  std::vector<TOwnerDrawState> barStates;
  File->OnMeasureItem = [](TObject*, TCanvas*, int& Width, int&) { Width = 100; };
  File->OnAdvancedDrawItem = [&](TObject*, TCanvas* C, TRect R, TOwnerDrawState State) {
    barStates.push_back(State);
    C->Brush()->SetColor(clYellow);
    C->FillRect(R);
  };
  Help->SetEnabled(false);
  Help->OnAdvancedDrawItem = [&](TObject*, TCanvas* C, TRect R, TOwnerDrawState State) {
    barStates.push_back(State);
    C->Brush()->SetColor(clAqua);
    C->FillRect(R);
  };
  H.RunUntilIdle();
  TRect file = ItemRect(File), help = ItemRect(Help);
  EXPECT_EQ(file.Width(), 100);
  EXPECT_EQ(help.Left, file.Right);
  EXPECT_EQ(H.Pixel(Center(file)), ColorToRGB(clYellow));
  EXPECT_EQ(H.Pixel(Center(help)), ColorToRGB(clAqua));
  ASSERT_FALSE(barStates.empty());
  EXPECT_TRUE(barStates.back().Contains(odDisabled));
  // Opened with the mouse, the item is drawn selected.
  barStates.clear();
  H.Then([&] {
    EXPECT_TRUE(MenuIsOpen());
    H.Key(VK_ESCAPE);
    H.Key(VK_ESCAPE);
  });
  H.Click(Center(file));
  H.RunUntilIdle();
  EXPECT_TRUE(std::any_of(barStates.begin(), barStates.end(), [](const TOwnerDrawState& S) { return S.Contains(odSelected); }));
}

}  // namespace
