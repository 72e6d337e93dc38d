#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

class ActnListTest : public ::testing::Test, public TControlTest {
protected:
  TActionList* List = nullptr;
  TAction* Save = nullptr;
  TImageList* Images = nullptr;
  TMainMenu* Menu = nullptr;
  TMenuItem* File = nullptr;
  TMenuItem* SaveItem = nullptr;
  TButton* Button = nullptr;
  TToolBar* Bar = nullptr;
  TToolButton* Tool = nullptr;
  int Executed = 0;

  void SetUp() override {
    Images = new TImageList(Form.get());
    AddColourImages(Images, {clRed, clBlue});
    List = new TActionList(Form.get());
    List->SetImages(Images);
    Save = NewAction("保存(&S)", ShortCut('S', TShiftState{ssCtrl}), 0);
    Save->SetHint("保存|保存当前的记录");
    Save->OnExecute = [this](TObject*) { ++Executed; };

    Menu = new TMainMenu(Form.get());
    Menu->SetImages(Images);
    File = new TMenuItem(Form.get());
    File->SetCaption("文件(&F)");
    Menu->Items()->Add(File);
    SaveItem = new TMenuItem(Form.get());
    SaveItem->SetAction(Save);
    File->Add(SaveItem);
    Form->SetMenu(Menu);

    Bar = Add<TToolBar>(Form.get(), Rect(0, 0, 400, 29));
    Bar->SetImages(Images);
    Tool = Add<TToolButton>(Bar, Rect(0, 0, 23, 22));
    Tool->SetAction(Save);
    Button = Add<TButton>(Form.get(), Rect(10, 60, 110, 85));
    Button->SetAction(Save);
    ShowForm();
  }

  TAction* NewAction(const String& Caption, TShortCut Key, int Image) {
    auto* a = new TAction(Form.get());
    a->SetActionList(List);
    a->SetCaption(Caption);
    a->SetShortCut(Key);
    a->SetImageIndex(Image);
    return a;
  }
};

TEST_F(ActnListTest, LinkedClientsShowTheActionsProperties) {
  EXPECT_EQ(SaveItem->Caption(), "保存(&S)");
  EXPECT_EQ(SaveItem->ShortCut(), ShortCut('S', TShiftState{ssCtrl}));
  EXPECT_EQ(SaveItem->ImageIndex(), 0);
  EXPECT_EQ(Button->Caption(), "保存(&S)");
  EXPECT_EQ(Button->Hint(), "保存|保存当前的记录");
  EXPECT_EQ(Tool->ImageIndex(), 0);
  EXPECT_EQ(Tool->Hint(), "保存|保存当前的记录");
  Save->SetCaption("另存(&A)");
  Save->SetImageIndex(1);
  Save->SetChecked(true);
  EXPECT_EQ(SaveItem->Caption(), "另存(&A)");
  EXPECT_EQ(Button->Caption(), "另存(&A)");
  EXPECT_TRUE(SaveItem->Checked());
  EXPECT_EQ(Tool->ImageIndex(), 1);
  EXPECT_TRUE(Tool->Down());
  Save->SetVisible(false);
  EXPECT_FALSE(SaveItem->Visible());
  EXPECT_FALSE(Button->Visible());
  EXPECT_FALSE(Tool->Visible());
  // A freed action leaves its clients as they were, unlinked.
  delete Save;
  EXPECT_EQ(SaveItem->Action(), nullptr);
  EXPECT_EQ(Button->Action(), nullptr);
  EXPECT_EQ(Tool->Action(), nullptr);
  EXPECT_EQ(SaveItem->Caption(), "另存(&A)");
  EXPECT_EQ(List->ActionCount(), 0);
}

// A control given a caption of its own keeps it whatever the action does next (a tool
// button " 退出 " for the action "退出"); one still showing the action's caption follows
// it; a control given another action shows that action's caption.
TEST_F(ActnListTest, AControlsOwnCaptionStaysWhileTheActionChanges) {
  Tool->SetCaption(" 保存 ");
  struct TStep {
    const char* Name;
    std::function<void()> Change;
  };
  const TStep steps[] = {
      {"disabled", [&] { Save->SetEnabled(false); }},
      {"enabled", [&] { Save->SetEnabled(true); }},
      {"new hint", [&] { Save->SetHint("存"); }},
      {"new caption", [&] { Save->SetCaption("另存(&A)"); }},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Change();
    EXPECT_EQ(Tool->Caption(), " 保存 ");
  }
  EXPECT_EQ(Button->Caption(), "另存(&A)");
  TAction* print = NewAction("打印", 0, 1);
  Tool->SetAction(print);
  EXPECT_EQ(Tool->Caption(), "打印");
  print->SetCaption("打印(&P)");
  EXPECT_EQ(Tool->Caption(), "打印(&P)");
}

TEST_F(ActnListTest, EveryClientExecutesTheActionUntilItIsDisabled) {
  Button->Click();
  H.Click(Center(Tool));
  H.Key('S', false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Executed, 3);
  TRect r;
  ASSERT_TRUE(GetMenuItemRect(File, r));
  H.Click(Center(r));
  H.Then([&] {
    TRect item;
    ASSERT_TRUE(GetMenuItemRect(SaveItem, item));
    H.Click(Center(item));
  });
  H.RunUntilIdle();
  EXPECT_EQ(Executed, 4);

  // Disabled, it greys its menu item and its tool button, and nothing executes it.
  TPoint imageCenter = Center(Tool);
  EXPECT_EQ(H.Pixel(imageCenter), ColorToRGB(clRed));
  Save->SetEnabled(false);
  EXPECT_FALSE(SaveItem->Enabled());
  EXPECT_FALSE(Button->Enabled());
  EXPECT_FALSE(Tool->Enabled());
  EXPECT_NE(H.Pixel(imageCenter), ColorToRGB(clRed));  // drawn in the embossed grey look
  H.Click(Center(Tool));
  H.Key('S', false, true);
  H.RunUntilIdle();
  Button->Click();
  EXPECT_FALSE(Save->Execute());
  H.Click(Center(r));
  H.Then([&] {
    TRect item;
    ASSERT_TRUE(GetMenuItemRect(SaveItem, item));
    EXPECT_TRUE(AnyPixel(item, GetSysColor(COLOR_GRAYTEXT)));
    H.Click(Center(item));
    H.Then([&] { H.Key(VK_ESCAPE); H.Key(VK_ESCAPE); });
  });
  H.RunUntilIdle();
  EXPECT_EQ(Executed, 4);
}

TEST_F(ActnListTest, OnUpdateRunsWhenIdleAndBeforeExecuting) {
  bool canSave = false;
  int updates = 0;
  Save->OnUpdate = [&](TObject* Sender) {
    ++updates;
    static_cast<TAction*>(Sender)->SetEnabled(canSave);
  };
  H.RunUntilIdle();
  EXPECT_GT(updates, 0);
  EXPECT_FALSE(Tool->Enabled());
  EXPECT_FALSE(SaveItem->Enabled());
  canSave = true;
  H.MoveTo({5, 5});  // any message, then idle again
  H.RunUntilIdle();
  EXPECT_TRUE(Tool->Enabled());
  EXPECT_TRUE(Button->Enabled());
  // Executing updates first: an action that became unavailable does not run.
  canSave = false;
  EXPECT_FALSE(Save->Execute());
  EXPECT_EQ(Executed, 0);
  // The action list's own handlers come first and may take the call.
  canSave = true;
  std::vector<String> order;
  List->OnExecute = [&](TBasicAction* A, bool& Handled) {
    order.push_back("list");
    Handled = A == Save;
  };
  EXPECT_TRUE(Save->Execute());
  EXPECT_EQ(order, std::vector<String>{"list"});
  EXPECT_EQ(Executed, 0);
}

TEST_F(ActnListTest, GroupedAutoCheckActionsCheckOneAtATime) {
  TAction* list = NewAction("列表", 0, -1);
  TAction* detail = NewAction("详细", 0, -1);
  for (TAction* a : {list, detail}) {
    a->SetGroupIndex(1);
    a->SetAutoCheck(true);
  }
  auto* listButton = Add<TToolButton>(Bar, Rect(0, 0, 23, 22));
  listButton->SetStyle(tbsCheck);
  listButton->SetAction(list);
  auto* detailItem = new TMenuItem(Form.get());
  detailItem->SetAction(detail);
  File->Add(detailItem);
  list->Execute();
  EXPECT_TRUE(list->Checked());
  EXPECT_TRUE(listButton->Down());
  detail->Execute();
  EXPECT_FALSE(list->Checked());
  EXPECT_FALSE(listButton->Down());
  EXPECT_TRUE(detailItem->Checked());
  // A grouped auto-check action stays checked when executed again.
  detail->Execute();
  EXPECT_TRUE(detail->Checked());
}

// An action that works on edits: it notes each edit it is offered and takes the ones
// named in Accept.
class TNamedEditAction : public TAction {
public:
  explicit TNamedEditAction(TComponent* AOwner) : TAction(AOwner) {}
  std::vector<String> Offered;
  std::vector<String> Executed;
  std::vector<String> Accept;
  bool HandlesTarget(TObject* Target) override {
    auto* edit = dynamic_cast<TEdit*>(Target);
    if (edit == nullptr) return false;
    Offered.push_back(edit->Name());
    return std::find(Accept.begin(), Accept.end(), edit->Name()) != Accept.end();
  }
  void ExecuteTarget(TObject* Target) override { Executed.push_back(static_cast<TEdit*>(Target)->Name()); }
  void UpdateTarget(TObject* Target) override { SetEnabled(static_cast<TEdit*>(Target)->Text() != "off"); }
};

// The routing offers an action to the focused control first, then to the form's visible
// controls in parent-child order; hidden ones are passed over.
TEST_F(ActnListTest, ActionsWithoutHandlersGoToTheFocusedControlThenTheFormsControls) {
  auto* panel = Add<TPanel>(Form.get(), Rect(10, 100, 300, 200));
  auto* first = Add<TEdit>(panel, Rect(5, 5, 100, 26));
  auto* hidden = Add<TEdit>(panel, Rect(5, 30, 100, 51));
  auto* last = Add<TEdit>(Form.get(), Rect(10, 220, 110, 241));
  first->SetName("First");
  hidden->SetName("Hidden");
  last->SetName("Last");
  hidden->Hide();
  auto* action = new TNamedEditAction(Form.get());
  action->SetActionList(List);
  action->Accept = {"First", "Hidden", "Last"};
  H.RunUntilIdle();

  last->SetFocus();
  H.RunUntilIdle();
  action->Offered.clear();
  EXPECT_TRUE(action->Execute());
  EXPECT_EQ(action->Executed, std::vector<String>{"Last"});
  EXPECT_EQ(action->Offered.front(), "Last");

  // With the focus on a control that is no edit, the form's controls are asked in turn.
  Button->SetFocus();
  H.RunUntilIdle();
  action->Offered.clear();
  action->Executed.clear();
  action->Accept = {"Hidden", "Last"};
  EXPECT_TRUE(action->Update());
  EXPECT_EQ(action->Offered, (std::vector<String>{"First", "Last"}));
  EXPECT_TRUE(action->Execute());
  EXPECT_EQ(action->Executed, std::vector<String>{"Last"});

  // The update goes the same way and sets the action's state.
  last->SetText("off");
  EXPECT_TRUE(action->Update());
  EXPECT_FALSE(action->Enabled());
  EXPECT_FALSE(action->Execute());

  // Nobody taking it: the action is not handled.
  action->Accept.clear();
  action->SetEnabled(true);
  action->Executed.clear();
  EXPECT_FALSE(action->Execute());
  EXPECT_TRUE(action->Executed.empty());
}

}  // namespace

namespace {

// A link that hears of a new checked state while the action still shows the old one, and
// keeps its client off the action's caption.
class TNotingLink : public TWinControlActionLink {
  TRAVEL_CLASS(TNotingLink, TWinControlActionLink)
public:
  using TWinControlActionLink::TWinControlActionLink;
  bool IsCaptionLinked() override { return false; }
  void SetChecked(bool Value) override {
    auto* a = static_cast<TCustomAction*>(Action());
    Heard.push_back(String(Value ? "checked" : "unchecked") + (a->Checked() == Value ? " late" : ""));
  }
  std::vector<String> Heard;
};
TRAVEL_IMPLEMENT_CLASS(TNotingLink, TWinControlActionLink)

class TOwnLinkButton : public TButton {
public:
  using TButton::TButton;

protected:
  TClass GetActionLinkClass() override { return TNotingLink::StaticClass(); }
};

// A control chooses the class of its link; the action tells the link of a new checked state
// before it takes it; and the link goes when the action goes.
TEST_F(ActnListTest, AControlsOwnLinkClassHearsTheActionsCheckedState) {
  auto* own = Add<TOwnLinkButton>(Form.get(), Rect(10, 100, 110, 125));
  own->SetCaption("自己的");
  own->SetAction(Save);
  auto* link = dynamic_cast<TNotingLink*>(own->ActionLink());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Client(), own);
  EXPECT_TRUE(dynamic_cast<TWinControlActionLink*>(Button->ActionLink()) != nullptr);
  Save->SetChecked(true);
  Save->SetChecked(true);
  Save->SetChecked(false);
  EXPECT_EQ(link->Heard, (std::vector<String>{"checked", "unchecked"}));
  // The action's caption is not the button's while its link says so; the other button's is.
  Save->SetCaption("另存(&A)");
  EXPECT_EQ(own->Caption(), "自己的");
  EXPECT_EQ(Button->Caption(), "另存(&A)");
  delete Save;
  Save = nullptr;
  EXPECT_EQ(own->ActionLink(), nullptr);
  EXPECT_EQ(Button->ActionLink(), nullptr);
}

}  // namespace
