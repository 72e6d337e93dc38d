/*
 * Drives forms and controls through a simulated window system: a test builds a form, feeds mouse,
 * key and clock input through the harness H, lets RunUntilIdle deliver the messages, and then
 * compares a log or the objects' state. Time moves with H.Advance, so timers, hint pauses and
 * double clicks can be checked to the millisecond. Modal forms run their own loop inside
 * ShowModal, so the steps meant to happen during it are queued beforehand with H.Then. Application
 * and Screen are shared between tests, so a test that sets a main form, an exception handler or a
 * switch on them puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Picture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// A focusable control that logs what happens to it.
class TProbe : public TCustomControl {
public:
  // Owner and AParent are separate because a probe can be owned by the form yet sit inside another
  // control, as the hint test with a panel does. The log must outlive the probe, since focus and
  // mouse handlers may still write to it while a form is being torn down.
  TProbe(TComponent* Owner, TWinControl* AParent, const String& AName, TRect R, std::vector<String>* Log)
      : TCustomControl(Owner), FLog(Log) {
    SetName(AName);
    SetTabStop(true);
    SetBoundsRect(R);
    SetParent(AParent);
    OnEnter = [this](TObject*) { FLog->push_back("enter " + Name()); };
    OnExit = [this](TObject*) { FLog->push_back("exit " + Name()); };
    // The key is logged as its decimal code, so pressing 'A' on a control named edit gives "key
    // edit 65".
    OnKeyDown = [this](TObject*, Word& Key, TShiftState) { FLog->push_back("key " + Name() + " " + std::to_string(Key)); };
    // The button is logged as its number, 0 for the left one, followed by the position in the
    // probe's own client coordinates. A second press that arrives with ssDouble set gets " double"
    // at the end.
    OnMouseDown = [this](TObject*, TMouseButton B, TShiftState S, int X, int Y) {
      FLog->push_back("down " + Name() + " " + std::to_string(B) + " " + std::to_string(X) + "," + std::to_string(Y) +
                      (S.Contains(ssDouble) ? " double" : ""));
    };
    OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
      FLog->push_back("up " + Name() + " " + std::to_string(X) + "," + std::to_string(Y));
    };
    OnClick = [this](TObject*) { FLog->push_back("click " + Name()); };
    OnDblClick = [this](TObject*) { FLog->push_back("dblclick " + Name()); };
    OnMouseEnter = [this](TObject*) { FLog->push_back("mouseenter " + Name()); };
    OnMouseLeave = [this](TObject*) { FLog->push_back("mouseleave " + Name()); };
  }

private:
  // Not owned. It points at the fixture's Log, which outlives the forms because they are locals of
  // the test body.
  std::vector<String>* FLog;
};

// Stands for a control without a window of its own: its mouse input arrives at the parent's window
// and has to be translated and routed to it.
class TLabelLike : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;
};

// GoogleTest makes a new fixture for each test, so the harness and the log start fresh, while
// Application and Screen carry over.
class FormsTest : public ::testing::Test {
protected:
  // A member, so it is still there when the forms held by a test body are destroyed.
  THarness H;
  std::vector<String> Log;

  // Closing the main form leaves Application terminated beyond the end of that test. Without the
  // reset the next test would start with the flag still set.
  void SetUp() override { Application->ResetTerminated(); }

  // Without a border the client area starts at the form's own corner, so for a form at 0,0 screen
  // and client coordinates are the same numbers. Tests that need a caption or frame ask for
  // another border style.
  std::unique_ptr<TForm> MakeForm(TRect R, TFormBorderStyle Border = bsNone) { return MakeTestForm(R, Border); }
  // Hands out the log and empties it, so each check sees just what happened since the previous
  // take. Tests also call it for the emptying alone, to drop the focus entries that showing a form
  // produces.
  std::vector<String> Take() {
    auto r = Log;
    Log.clear();
    return r;
  }
  // The log without the mouse entering and leaving controls.
  std::vector<String> TakeButtons() {
    std::vector<String> r;
    for (auto& l : Take())
      if (l.rfind("mouse", 0) != 0) r.push_back(l);
    return r;
  }
};

// The tab order is set apart from the order of creation, so the round can't pass by following
// creation or position.
TEST_F(FormsTest, TabAndShiftTabFollowTabOrderAndSkipDisabledAndInvisibleControls) {
  auto form = MakeForm(Rect(0, 0, 400, 300));
  auto* a = new TProbe(form.get(), form.get(), "a", Rect(10, 10, 50, 30), &Log);
  auto* b = new TProbe(form.get(), form.get(), "b", Rect(10, 40, 50, 60), &Log);
  auto* c = new TProbe(form.get(), form.get(), "c", Rect(10, 70, 50, 90), &Log);
  auto* d = new TProbe(form.get(), form.get(), "d", Rect(10, 100, 50, 120), &Log);
  auto* e = new TProbe(form.get(), form.get(), "e", Rect(10, 130, 50, 150), &Log);
  auto* notab = new TProbe(form.get(), form.get(), "notab", Rect(10, 160, 50, 180), &Log);
  // Still enabled and visible, so only the missing tab stop keeps it out of the round.
  notab->SetTabStop(false);
  // Tab order d, a, c, e, b.
  d->SetTabOrder(0);
  a->SetTabOrder(1);
  c->SetTabOrder(2);
  e->SetTabOrder(3);
  b->SetTabOrder(4);
  // With c disabled and e hidden, the round that remains is d, a, b.
  c->SetEnabled(false);
  e->SetVisible(false);
  form->Show();
  H.RunUntilIdle();
  // Showing the form gives the focus to the first control in tab order, not to the first one
  // created.
  EXPECT_EQ(form->ActiveControl(), d);
  EXPECT_TRUE(d->Focused());
  Take();
  std::vector<String> forward;
  for (int i = 0; i < 4; ++i) {
    H.Key(VK_TAB);
    H.RunUntilIdle();
    forward.push_back(Screen->ActiveControl()->Name());
  }
  // From d the focus goes to a, passes over c and e to b, wraps round to d and reaches a again.
  EXPECT_EQ(forward, (std::vector<String>{"a", "b", "d", "a"}));
  std::vector<String> backward;
  for (int i = 0; i < 3; ++i) {
    // The second argument holds Shift down, which turns the direction round.
    H.Key(VK_TAB, true);
    H.RunUntilIdle();
    backward.push_back(Screen->ActiveControl()->Name());
  }
  // Going back from a gives d, then wraps to b, then skips e and c to a. The focus is left on a,
  // which the last step of the test starts from.
  EXPECT_EQ(backward, (std::vector<String>{"d", "b", "a"}));
  // Enter and exit come in pairs, and the Tab key itself reaches no control.
  auto log = Take();
  EXPECT_EQ(log.front(), "exit d");
  EXPECT_EQ(log[1], "enter a");
  // VK_TAB is 9, so a Tab that reached a probe would have been logged as "key a 9", ending in "
  // 9".
  for (auto& l : log) EXPECT_NE(l.substr(l.size() - 2), " 9") << l;
  // A control that becomes available joins the round.
  c->SetEnabled(true);
  // The focus stands on a, position 1, and c at position 2 is now the next one that can take it.
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Screen->ActiveControl(), c);
}

// A control can claim the Tab key through its dialog code. The key then arrives as an ordinary key
// down and the focus stays put.
TEST_F(FormsTest, ControlThatWantsTabKeepsIt) {
  class TWantsTab : public TProbe {
  public:
    using TProbe::TProbe;
    void Dispatch(TMessage& M) override {
      // The form asks the focused control with this message before it treats Tab as navigation.
      // Answering without passing it on keeps the base class from replacing the result.
      if (M.Msg == WM_GETDLGCODE) {
        M.Result = DLGC_WANTTAB;
        return;
      }
      TProbe::Dispatch(M);
    }
  };
  auto form = MakeForm(Rect(0, 0, 200, 200));
  auto* a = new TWantsTab(form.get(), form.get(), "a", Rect(0, 0, 20, 20), &Log);
  new TProbe(form.get(), form.get(), "b", Rect(0, 30, 20, 50), &Log);
  form->Show();
  H.RunUntilIdle();
  Take();
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Screen->ActiveControl(), a);
  // The single entry also shows that no exit or enter ran.
  EXPECT_EQ(Take(), (std::vector<String>{"key a 9"}));
}

// Follows one press from the screen position to client coordinates, through the capture, to a
// release outside and then a release inside the control.
TEST_F(FormsTest, ClickSendsButtonMessagesWithCoordinatesAndCapturesUntilRelease) {
  auto form = MakeForm(Rect(100, 100, 500, 400), bsSingle);
  auto* p = new TProbe(form.get(), form.get(), "p", Rect(20, 30, 120, 80), &Log);
  form->Show();
  H.RunUntilIdle();
  // Later points are given relative to this origin, so the numbers in the log are the offsets
  // added here: a press at +7,+9 is logged as 7,9.
  TPoint origin = p->ClientToScreen({0, 0});
  // bsSingle: a fixed 3-pixel frame and a caption above the client area.
  EXPECT_EQ(origin, (TPoint{100 + 3 + 20, 100 + 3 + 19 + 30}));
  Take();
  H.Press({origin.X + 7, origin.Y + 9});
  H.RunUntilIdle();
  EXPECT_TRUE(p->MouseCapture());
  EXPECT_EQ(GetCapture(), p->Handle());
  // This point is still on the form but outside p, which is 100 by 50. Without the capture the
  // release would go to the form and p would never see its button come up.
  H.MoveTo({origin.X + 300, origin.Y + 200});
  H.Release({origin.X + 300, origin.Y + 200});
  H.RunUntilIdle();
  EXPECT_FALSE(p->MouseCapture());
  // Released outside: no click.
  EXPECT_EQ(TakeButtons(), (std::vector<String>{"down p 0 7,9", "up p 300,200"}));
  H.Click({origin.X + 5, origin.Y + 5});
  H.RunUntilIdle();
  // The click is reported before the up, so an OnClick handler runs ahead of OnMouseUp for the
  // same release.
  EXPECT_EQ(TakeButtons(), (std::vector<String>{"down p 0 5,5", "click p", "up p 5,5"}));
}

// A control without a window can't hold the window system's capture itself, so the capture is
// asked for through GetCaptureControl, which names the control.
TEST_F(FormsTest, GraphicControlGetsItsOwnCoordinatesAndCapture) {
  auto form = MakeForm(Rect(0, 0, 300, 300));
  auto* label = new TLabelLike(form.get());
  label->SetBoundsRect(Rect(50, 60, 150, 90));
  label->SetParent(form.get());
  std::vector<String> events;
  label->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
    events.push_back("down " + std::to_string(X) + "," + std::to_string(Y));
    // The capture is already in place when the handler runs, not set after it returns.
    EXPECT_EQ(GetCaptureControl(), label);
  };
  label->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
    events.push_back("up " + std::to_string(X) + "," + std::to_string(Y));
  };
  label->OnClick = [&](TObject*) { events.push_back("click"); };
  form->Show();
  H.RunUntilIdle();
  H.Press({55, 70});
  H.MoveTo({250, 250});
  H.Release({250, 250});
  H.Click({60, 61});
  H.RunUntilIdle();
  // Positions are relative to the label's corner at 50,60: the press at 55,70 gives 5,10 and the
  // release at 250,250 gives 200,190. That lies outside the label's 100 by 30, so no click comes
  // until the second press and release at 60,61.
  EXPECT_EQ(events, (std::vector<String>{"down 5,10", "up 200,190", "down 10,1", "click", "up 10,1"}));
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

// Checks both sides of the limit: a second press after exactly the double-click time still pairs
// with the first, one millisecond more does not.
TEST_F(FormsTest, DoubleClickWithinTheDoubleClickTime) {
  auto form = MakeForm(Rect(0, 0, 300, 300));
  new TProbe(form.get(), form.get(), "p", Rect(0, 0, 100, 100), &Log);
  form->Show();
  H.RunUntilIdle();
  Take();
  H.Click({10, 10});
  H.Advance(GetDoubleClickTime());
  H.Click({10, 10});
  H.RunUntilIdle();
  // The second press gives the dblclick first and then a down marked double. Its release gives an
  // up but no second click.
  EXPECT_EQ(TakeButtons(), (std::vector<String>{"down p 0 10,10", "click p", "up p 10,10", "dblclick p",
                                        "down p 0 10,10 double", "up p 10,10"}));
  // Separates the next click from the pair above, so it starts a new count.
  H.Advance(1000);
  H.Click({10, 10});
  H.Advance(GetDoubleClickTime() + 1);
  H.Click({10, 10});
  H.RunUntilIdle();
  for (auto& l : Take()) EXPECT_EQ(l.find("dbl"), String::npos) << l;
}

// The owner must be disabled while ShowModal runs and enabled again by the time it returns, with
// input for the owner neither delivered nor kept for later.
TEST_F(FormsTest, ModalFormBlocksItsOwnerUntilModalResultIsSet) {
  auto owner = MakeForm(Rect(0, 0, 600, 400));
  new TProbe(owner.get(), owner.get(), "ownerctl", Rect(0, 0, 100, 100), &Log);
  owner->Show();
  H.RunUntilIdle();
  auto dialog = MakeForm(Rect(300, 200, 500, 300), bsDialog);
  auto* ok = new TProbe(dialog.get(), dialog.get(), "ok", Rect(10, 10, 60, 40), &Log);
  // Replaces the probe's logging handler, so the log has no "click ok" entry. Setting the modal
  // result is what ends the loop.
  ok->OnClick = [&](TObject*) { dialog->SetModalResult(mrOk); };
  // The dialog's corner, its 3-pixel frame, the 19-pixel caption, the button's offset of 10 and
  // then 5 into the button: 318,237 on the screen, logged as 5,5.
  TPoint okAt = Point(300 + 3 + 10 + 5, 200 + 3 + 19 + 10 + 5);
  std::vector<bool> ownerEnabled;
  // Queued before the call because ShowModal does not return until the dialog is closed. The step
  // runs from inside the modal loop.
  H.Then([&] {
    ownerEnabled.push_back(IsWindowEnabled(owner->Handle()));
    H.Click({20, 20});  // on the owner: swallowed
    H.Key('X');         // keys go to the dialog, not the owner's control
  });
  // A step of its own, so the click on the owner and the key are dealt with before the dialog is
  // closed.
  H.Then([&] { H.Click(okAt); });
  // Drops what showing the owner logged, as the check below allows no entry that names ownerctl.
  Take();
  int result = dialog->ShowModal();
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(ownerEnabled, (std::vector<bool>{false}));
  EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
  EXPECT_FALSE(dialog->Visible());
  auto log = TakeButtons();
  for (auto& l : log) EXPECT_EQ(l.find("ownerctl"), String::npos) << l;
  EXPECT_NE(std::find(log.begin(), log.end(), "down ok 0 5,5"), log.end());
  // 'X' is 88. It went to the dialog's control although the owner's had the focus before the
  // dialog opened.
  EXPECT_NE(std::find(log.begin(), log.end(), "key ok 88"), log.end());
  // Showing a visible form modally is refused.
  owner->Show();
  // The owner is visible again at this point, so the call throws instead of entering a loop.
  EXPECT_THROW(owner->ShowModal(), EInvalidOperation);
}

// Closing a modal form without choosing a result counts as cancelling it.
TEST_F(FormsTest, ModalFormClosedByEscapeLikeCloseGivesCancel) {
  auto dialog = MakeForm(Rect(0, 0, 200, 100), bsDialog);
  H.Then([&] { dialog->Close(); });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

// A modal result is a request to close that OnCloseQuery can turn down, in which case the loop
// goes on and a later result can still end it.
TEST_F(FormsTest, RefusedCloseQueryKeepsTheModalFormOpen) {
  auto dialog = MakeForm(Rect(0, 0, 200, 100), bsDialog);
  int asked = 0;
  // The first question makes asked 1 and is refused, the second makes it 2 and is allowed.
  dialog->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = ++asked > 1; };
  H.Then([&] { dialog->SetModalResult(mrOk); });
  H.Then([&] {
    EXPECT_TRUE(dialog->Visible());
    // The refusal has set the result back to 0. If mrOk stayed, the loop would still see a request
    // to close.
    EXPECT_EQ(dialog->ModalResult(), 0);
    dialog->SetModalResult(mrYes);
  });
  EXPECT_EQ(dialog->ShowModal(), mrYes);
  EXPECT_EQ(asked, 2);
}

// Also covers the order of events when a child closes with caFree: Close returns with the child
// still alive, and the message loop frees it.
TEST_F(FormsTest, MaximizedMDIChildFillsTheClientAreaAndCaFreeFreesIt) {
  auto main = MakeForm(Rect(0, 0, 800, 600), bsSizeable);
  main->SetFormStyle(fsMDIForm);
  Application->SetMainForm(main.get());
  auto* toolbar = new TProbe(main.get(), main.get(), "toolbar", Rect(0, 0, 10, 30), &Log);
  toolbar->SetAlign(alTop);
  main->Show();
  H.RunUntilIdle();
  auto* child = new TForm(main.get());
  child->SetBoundsRect(Rect(10, 10, 210, 160));
  // The state is set before the form becomes an MDI child, so it has to survive the change of
  // style and apply once the child's window exists in the client area.
  child->SetWindowState(wsMaximized);
  child->SetFormStyle(fsMDIChild);
  H.RunUntilIdle();
  ASSERT_EQ(main->MDIChildCount(), 1);
  EXPECT_EQ(main->ActiveMDIChild(), child);
  TRect clientArea, childClient;
  GetClientRect(main->ClientHandle(), clientArea);
  GetClientRect(child->Handle(), childClient);
  // A maximized child's own client area covers the whole MDI client area. Its frame and caption
  // fall outside, which the matching origins below confirm.
  EXPECT_EQ(childClient, clientArea);
  TPoint a{0, 0}, b{0, 0};
  ClientToScreen(main->ClientHandle(), a);
  ClientToScreen(child->Handle(), b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.Y, 4 + 19 + 30 + 2);  // frame, caption, the top-aligned bar, the client edge
  // It keeps filling the client area when the main window is maximized or resized.
  for (bool maximize : {true, false}) {
    // The first pass maximizes the main window, and the second gives it explicit bounds. The child
    // has to follow both without being told.
    if (maximize) main->SetWindowState(wsMaximized);
    else main->SetBounds(0, 0, 700, 500);
    H.RunUntilIdle();
    GetClientRect(main->ClientHandle(), clientArea);
    GetClientRect(child->Handle(), childClient);
    EXPECT_EQ(childClient, clientArea) << maximize;
    EXPECT_EQ(child->ClientWidth(), clientArea.Width()) << maximize;
  }
  main->SetWindowState(wsNormal);
  // A reference that doesn't keep the child alive and turns false once it is destroyed, so it can
  // be asked after the raw pointer has gone stale.
  TObjectRef alive(child);
  child->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
  child->Close();
  EXPECT_TRUE(alive);  // freed after the current message, not under the caller
  H.RunUntilIdle();
  EXPECT_FALSE(alive);
  EXPECT_EQ(main->MDIChildCount(), 0);
  // Application outlives this form, so it is cleared here rather than left for the next test.
  Application->SetMainForm(nullptr);
}

// The three children start with the same bounds, so any difference in place comes from tiling and
// cascading.
TEST_F(FormsTest, MDICascadeAndTileArrangeTheChildren) {
  auto main = MakeForm(Rect(0, 0, 800, 600), bsNone);
  main->SetFormStyle(fsMDIForm);
  Application->SetMainForm(main.get());
  main->Show();
  std::vector<TForm*> kids;
  for (int i = 0; i < 3; ++i) {
    auto* k = new TForm(main.get());
    k->SetBoundsRect(Rect(0, 0, 100, 100));
    k->SetFormStyle(fsMDIChild);
    kids.push_back(k);
  }
  H.RunUntilIdle();
  TRect area;
  GetClientRect(main->ClientHandle(), area);
  main->SetTileMode(tbHorizontal);
  main->Tile();
  int y = 0;
  for (auto* k : std::vector<TCustomForm*>{main->MDIChildren(0), main->MDIChildren(1), main->MDIChildren(2)}) {
    EXPECT_EQ(k->Width(), area.Width());
    (void)y;
  }
  std::vector<int> tops;
  for (auto* k : kids) tops.push_back(k->Top());
  // Sorted because the test fixes the set of positions, not which child gets which one.
  std::sort(tops.begin(), tops.end());
  // The last top multiplies before it divides, which matters when the height isn't a multiple of
  // 3: for 596 the tops are 0, 198 and 397, while twice 198 would be 396.
  EXPECT_EQ(tops, (std::vector<int>{0, area.Height() / 3, area.Height() * 2 / 3}));
  main->Cascade();
  std::vector<int> lefts;
  for (auto* k : kids) lefts.push_back(k->Left());
  std::sort(lefts.begin(), lefts.end());
  // Each cascaded child moves by one caption plus one frame, which leaves the caption of the child
  // behind it in view.
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  EXPECT_EQ(lefts, (std::vector<int>{0, step, 2 * step}));
  // The front child after cascading is the one that was active.
  EXPECT_EQ(main->ActiveMDIChild()->Left(), 2 * step);
  Application->SetMainForm(nullptr);
}

// Shows the three cases in turn: no preview, preview that lets the key through, and preview that
// swallows it.
TEST_F(FormsTest, KeyPreviewLetsTheFormSeeKeysFirst) {
  auto form = MakeForm(Rect(0, 0, 200, 200));
  new TProbe(form.get(), form.get(), "edit", Rect(0, 0, 50, 20), &Log);
  bool swallow = false;
  form->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
    Log.push_back("form " + std::to_string(Key));
    // The key is passed by reference, so setting it to 0 in the form's handler keeps it from the
    // focused control.
    if (swallow) Key = 0;
  };
  form->Show();
  H.RunUntilIdle();
  Take();
  H.Key('A');
  H.RunUntilIdle();
  // The form's handler is already attached but isn't called until KeyPreview is on.
  EXPECT_EQ(Take(), (std::vector<String>{"key edit 65"}));
  form->SetKeyPreview(true);
  H.Key('A');
  H.RunUntilIdle();
  EXPECT_EQ(Take(), (std::vector<String>{"form 65", "key edit 65"}));
  swallow = true;
  H.Key('B');
  H.RunUntilIdle();
  EXPECT_EQ(Take(), (std::vector<String>{"form 66"}));
}

// The pointer goes from a straight to b, so the leave of a must be noticed without a stop on the
// bare form between them.
TEST_F(FormsTest, MouseLeaveIsReportedWhenThePointerLeavesAControl) {
  auto form = MakeForm(Rect(0, 0, 300, 300));
  new TProbe(form.get(), form.get(), "a", Rect(10, 10, 60, 60), &Log);
  new TProbe(form.get(), form.get(), "b", Rect(100, 10, 160, 60), &Log);
  form->Show();
  H.RunUntilIdle();
  Take();
  H.MoveTo({20, 20});
  H.RunUntilIdle();
  H.MoveTo({30, 30});
  H.RunUntilIdle();
  H.MoveTo({110, 20});
  H.RunUntilIdle();
  H.MoveTo({250, 250});
  H.RunUntilIdle();
  // The second move inside a adds nothing, and the leave of a comes before the enter of b.
  EXPECT_EQ(Take(), (std::vector<String>{"mouseenter a", "mouseleave a", "mouseenter b", "mouseleave b"}));
}

// Nothing here waits in real time. At 249 of 250 milliseconds there is no tick, the next
// millisecond gives the first, and another 250 the second.
TEST_F(FormsTest, TimerFiresOnlyWhenTheManualClockPassesItsInterval) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(250);
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  H.Advance(249);
  H.RunUntilIdle();
  EXPECT_EQ(ticks, 0);
  H.Advance(1);
  H.RunUntilIdle();
  EXPECT_EQ(ticks, 1);
  H.Advance(250);
  H.RunUntilIdle();
  EXPECT_EQ(ticks, 2);
  // Disabling stops the timer, so the four intervals that pass afterwards add no tick.
  timer.SetEnabled(false);
  H.Advance(1000);
  H.RunUntilIdle();
  EXPECT_EQ(ticks, 2);
}

// The same Close has three outcomes: refused by OnCloseQuery it changes nothing, on the main form
// it ends the application, and on another form it hides.
TEST_F(FormsTest, ClosingTheMainFormTerminatesAndCloseQueryCanRefuse) {
  auto main = MakeForm(Rect(0, 0, 100, 100));
  Application->SetMainForm(main.get());
  main->Show();
  bool allow = false;
  main->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = allow; };
  main->Close();
  H.RunUntilIdle();
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(main->Visible());
  allow = true;
  main->Close();
  H.RunUntilIdle();
  EXPECT_TRUE(Application->Terminated());
  Application->SetMainForm(nullptr);
  // Another form hides by default.
  auto other = MakeForm(Rect(0, 0, 100, 100));
  other->Show();
  other->Close();
  // Checked without running the loop, because Close hides the form before it returns.
  EXPECT_FALSE(other->Visible());
}

// The work area is fixed first so that the centre doesn't depend on the default screen size.
TEST_F(FormsTest, PositionCentresOnTheScreenOrTheMainForm) {
  H.Backend().SetWorkArea(Rect(0, 0, 1024, 740));
  auto main = MakeForm(Rect(100, 100, 500, 400));
  Application->SetMainForm(main.get());
  main->Show();
  auto a = MakeForm(Rect(0, 0, 200, 100));
  a->SetPosition(poScreenCenter);
  a->Show();
  // Centred in the work area: (1024 - 200) / 2 = 412 and (740 - 100) / 2 = 320.
  EXPECT_EQ(a->BoundsRect(), Bounds(412, 320, 200, 100));
  auto b = MakeForm(Rect(0, 0, 200, 100));
  b->SetPosition(poMainFormCenter);
  b->Show();
  // The main form covers 100,100 to 500,400, so its centre is 300,250. Taking off half of 200 by
  // 100 gives 200,200.
  EXPECT_EQ(b->BoundsRect(), Bounds(200, 200, 200, 100));
  Application->SetMainForm(nullptr);
}

// Alignment hands out space from the edges inwards, while anchors keep the distances to the chosen
// edges of the parent.
TEST_F(FormsTest, AlignAndAnchorsFollowTheParentsSize) {
  auto form = MakeForm(Rect(0, 0, 400, 300));
  auto* top = new TProbe(form.get(), form.get(), "top", Rect(0, 0, 10, 40), &Log);
  top->SetAlign(alTop);
  auto* left = new TProbe(form.get(), form.get(), "left", Rect(0, 0, 80, 10), &Log);
  left->SetAlign(alLeft);
  auto* client = new TProbe(form.get(), form.get(), "client", Rect(0, 0, 10, 10), &Log);
  client->SetAlign(alClient);
  form->Show();
  // The top bar takes the full width first, the left bar gets the height below it, from 40 to 300,
  // and the client control gets the remainder. Their own sizes count just for the side that
  // alignment leaves free.
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 400, 40));
  EXPECT_EQ(left->BoundsRect(), Rect(0, 40, 80, 300));
  EXPECT_EQ(client->BoundsRect(), Rect(80, 40, 400, 300));
  auto form2 = MakeForm(Rect(0, 0, 400, 300));
  auto* br = new TProbe(form2.get(), form2.get(), "br", Rect(300, 250, 380, 280), &Log);
  br->SetAnchors({akRight, akBottom});
  auto* stretch = new TProbe(form2.get(), form2.get(), "stretch", Rect(10, 10, 390, 30), &Log);
  stretch->SetAnchors({akLeft, akTop, akRight});
  form2->Show();
  // The form grows by 100 across and 50 down. br, tied to the right and bottom, moves by that much
  // and keeps its size. stretch, tied to left and right, keeps its left edge and widens from 390
  // to 490.
  form2->SetBounds(0, 0, 500, 350);
  H.RunUntilIdle();
  EXPECT_EQ(br->BoundsRect(), Rect(400, 300, 480, 330));
  EXPECT_EQ(stretch->BoundsRect(), Rect(10, 10, 490, 30));
}

// The control disappears while its own press is being dispatched, and the release that follows
// must find neither a capture nor a target left on it.
TEST_F(FormsTest, FreeingAControlInItsOwnMouseDownIsSafe) {
  auto form = MakeForm(Rect(0, 0, 200, 200));
  auto* p = new TProbe(form.get(), form.get(), "p", Rect(0, 0, 100, 100), &Log);
  TObjectRef alive(p);
  // Sender is the probe whose handler is running, so the handler must touch nothing of the
  // control, itself included, after the delete.
  p->OnMouseDown = [&](TObject* Sender, TMouseButton, TShiftState, int, int) { delete static_cast<TProbe*>(Sender); };
  form->Show();
  H.RunUntilIdle();
  H.Click({10, 10});
  H.RunUntilIdle();
  EXPECT_FALSE(alive);
  // The form has dropped the control from its list, so its own destruction won't reach it a second
  // time.
  EXPECT_EQ(form->ControlCount(), 0);
}

// A focused control that goes leaves the form and the screen no pointer to it, also when
// the focus moving off it runs an exit that hands the focus straight back (a container that
// keeps the operator in an edit it is still validating) and the control is freed after all.
// The focus goes elsewhere afterwards and the form goes without touching the freed control.
TEST_F(FormsTest, AFreedFocusedControlLeavesNoActiveControlBehind) {
  // One way of removing the focused edit. The cases share the same tree: the edit inside an inner
  // panel, inside an outer panel, with a second edit directly on the form.
  struct Case {
    const char* What;
    bool HandBack;       // the outer container's exit focuses the edit again
    bool FreeInner;      // the panel holding the edit is freed rather than the edit
    bool UnparentFirst;  // taken off the form first, freed later
  };
  const Case Cases[] = {
      {"the edit", false, false, false},
      {"the edit, focus handed back", true, false, false},
      {"the panel holding the edit, focus handed back", true, true, false},
      {"the edit taken off the form, then freed, focus handed back", true, false, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    auto form = MakeForm(Rect(0, 0, 300, 200));
    auto* outer = new TPanel(form.get());
    outer->SetBounds(0, 0, 200, 100);
    outer->SetParent(form.get());
    auto* inner = new TPanel(form.get());
    inner->SetBounds(10, 10, 150, 60);
    inner->SetParent(outer);
    auto* edit = new TEdit(form.get());
    edit->SetBounds(5, 5, 100, 20);
    edit->SetParent(inner);
    auto* other = new TEdit(form.get());
    other->SetBounds(10, 150, 100, 20);
    other->SetParent(form.get());
    form->Show();
    H.RunUntilIdle();
    edit->SetFocus();
    H.RunUntilIdle();
    ASSERT_EQ(Screen->ActiveControl(), edit);
    // The raw pointer dangles after the delete. The exit handler and the checks ask this reference
    // instead.
    TObjectRef editAlive(edit);
    int handedBack = 0;
    outer->OnExit = [&](TObject*) {
      // The edit can take the focus back only while it exists and still has a parent. The exit may
      // run at a stage of the removal where either no longer holds, hence both tests before the
      // call.
      if (C.HandBack && editAlive && edit->Parent() != nullptr) {
        ++handedBack;
        edit->SetFocus();
      }
    };
    // Kept as a bare address to compare with. It is not dereferenced once the object is gone.
    const void* gone = C.FreeInner ? static_cast<void*>(inner) : static_cast<void*>(edit);
    // In this case the focus is lost here rather than in the delete. The exit has to run while the
    // edit still has its parent, or the expected count of 1 would stay 0.
    if (C.UnparentFirst) edit->SetParent(nullptr);
    // The form owns both panels and the edit, yet freeing the inner panel frees the edit as well,
    // because a container takes its child controls with it.
    if (C.FreeInner) delete inner;
    else delete edit;
    H.RunUntilIdle();
    EXPECT_FALSE(editAlive);
    // Exactly one hand-back: the exit must not run again each time the focus returns to the edit,
    // or the removal could go round without end.
    EXPECT_EQ(handedBack, C.HandBack ? 1 : 0);
    for (const void* Freed : {gone, static_cast<const void*>(edit)}) {
      EXPECT_NE(form->ActiveControl(), Freed);
      EXPECT_NE(Screen->ActiveControl(), Freed);
    }
    // Moving the focus walks the form's chain of focused controls from where it was.
    other->SetFocus();
    H.RunUntilIdle();
    EXPECT_EQ(form->ActiveControl(), other);
    EXPECT_EQ(Screen->ActiveControl(), other);
    EXPECT_TRUE(other->Focused());
    // Frees the form while one of its controls has the focus, so the screen has to let go of that
    // control too.
    form.reset();
    EXPECT_EQ(Screen->ActiveControl(), nullptr);
  }
}

// An exception thrown by an event handler must not unwind through the message loop into the test.
// It is caught and passed to the application's handler.
TEST_F(FormsTest, ExceptionInAHandlerGoesToTheApplicationHandler) {
  auto form = MakeForm(Rect(0, 0, 200, 200));
  auto* p = new TProbe(form.get(), form.get(), "p", Rect(0, 0, 100, 100), &Log);
  p->OnClick = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
  std::vector<String> errors;
  Application->SetOnException([&](TObject*, const Exception& E) { errors.push_back(E.Message()); });
  form->Show();
  H.Click({10, 10});
  H.RunUntilIdle();
  // The handler refers to the local errors, and Application lives on after this test.
  Application->SetOnException(nullptr);
  EXPECT_EQ(errors, (std::vector<String>{"'x' is not a valid integer value"}));
}

}  // namespace

namespace {

// The pauses are tested at their edges: nothing one millisecond before HintPause, shown at it, and
// hidden again after HintHidePause.
TEST_F(FormsTest, HintShowsAfterThePauseAndHidesAgain) {
  auto form = MakeForm(Rect(0, 0, 300, 200));
  auto* p = new TProbe(form.get(), form.get(), "p", Rect(10, 10, 110, 60), &Log);
  // The text before the bar is the short hint for the pop-up window, the text after it the long
  // one for Application->Hint().
  p->SetHint("出发日期|The day the tour starts");
  p->SetShowHint(true);
  form->Show();
  H.MoveTo({20, 20});
  H.RunUntilIdle();
  // The long hint is set as soon as the pointer arrives, without waiting for the pause.
  EXPECT_EQ(Application->Hint(), "The day the tour starts");
  H.Advance(Application->HintPause() - 1);
  H.RunUntilIdle();
  THintWindow* hint = Application->HintWindow();
  // The window may not have been created yet, so a null pointer counts as not shown.
  EXPECT_TRUE(hint == nullptr || !hint->IsHintShown());
  H.Advance(1);
  H.RunUntilIdle();
  hint = Application->HintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->IsHintShown());
  EXPECT_EQ(hint->Caption(), "出发日期");
  TRect r;
  GetWindowRect(hint->Handle(), r);
  // The hint lines up with the pointer's x of 20 and opens somewhere below it.
  EXPECT_EQ(r.Left, 20);
  EXPECT_GT(r.Top, 20);
  // The hint lets the mouse through and does not take the activation.
  EXPECT_EQ(WindowFromPoint({r.Left + 2, r.Top + 2}), p->Handle());
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  H.Advance(Application->HintHidePause());
  H.RunUntilIdle();
  EXPECT_FALSE(hint->IsHintShown());
  // A press cancels a shown hint.
  H.MoveTo({200, 150});
  // The pointer has to leave p and come back, because a hint that has timed out is to be started
  // anew by entering the control again.
  H.MoveTo({30, 30});
  H.RunUntilIdle();
  H.Advance(Application->HintPause());
  H.RunUntilIdle();
  EXPECT_TRUE(hint->IsHintShown());
  H.Click({30, 30});
  H.RunUntilIdle();
  EXPECT_FALSE(hint->IsHintShown());
  // Leaves no hint or pending pause in Application for the next test.
  Application->CancelHint();
}

}  // namespace

namespace {

// A pause of 0 still waits for the shortest timer the window system runs.
constexpr int kShortestTimer = 10;

// A hint window that takes its width from the hint's data.
class TWideHintWindow : public THintWindow {
  // Gives the class its run-time class object, which the probe below hands over as HintWindowClass
  // and the test checks with InheritsFrom.
  TRAVEL_CLASS(TWideHintWindow, THintWindow)
public:
  using THintWindow::THintWindow;
  TRect CalcHintRect(int MaxWidth, const String& AHint, void* AData) override {
    TRect r = THintWindow::CalcHintRect(MaxWidth, AHint, AData);
    // AData is the pointer the control put in HintData and must point at an int. Without it the
    // width measured by the base class stays.
    if (AData != nullptr) r.Right = *static_cast<int*>(AData);
    return r;
  }
};
TRAVEL_IMPLEMENT_CLASS(TWideHintWindow, THintWindow)

// Its left half hints at once in a wide window; its right half wants no hint at all.
class THalvesProbe : public TCustomControl {
public:
  THalvesProbe(TWinControl* AParent, TRect R) : TCustomControl(AParent) {
    SetBoundsRect(R);
    SetParent(AParent);
    SetShowHint(true);
    SetHint("整个控件");
  }
  // Counts the CM_HINTSHOW requests, so the test can tell a hint that was kept from one that was
  // asked for again.
  int Asked = 0;
  // The hint window reads it through a pointer, so it is a member rather than a local of Dispatch,
  // which would be gone by then.
  int Width = 120;

protected:
  // Answers two hint messages itself and passes on the rest. CM_HINTSHOWPAUSE settles how long to
  // wait, and CM_HINTSHOW then settles what to show, where, and for which area.
  void Dispatch(TMessage& Message) override {
    // The halves are in client coordinates. For the test's control of 200 by 40 they are 0 to 100
    // and 100 to 200 across.
    const TRect left = Rect(0, 0, ClientWidth() / 2, ClientHeight());
    const TRect right = Rect(ClientWidth() / 2, 0, ClientWidth(), ClientHeight());
    if (Message.Msg == CM_HINTSHOWPAUSE) {
      TPoint p;
      GetCursorPos(p);
      // LParam points to the pause, already filled in. The left half sets it to 0, and the right
      // half leaves it as it came.
      if (PtInRect(left, ScreenToClient(p))) *reinterpret_cast<int*>(Message.LParam) = 0;
      return;
    }
    if (Message.Msg == CM_HINTSHOW) {
      ++Asked;
      auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
      // The record arrives filled with the control's own hint, so a control needs to change just
      // what it wants different.
      EXPECT_EQ(info->HintStr, "整个控件");
      EXPECT_EQ(info->HintControl, this);
      if (PtInRect(left, info->CursorPos)) {
        info->HintStr = "左半边";
        // The answer holds for this rectangle: while the pointer stays inside it the hint remains
        // and the control isn't asked again.
        info->CursorRect = left;
        // HintPos is in screen coordinates, unlike CursorPos and CursorRect. The left end of the
        // lower edge of a control at 20,20 and 40 high comes out as 20,60.
        info->HintPos = ClientToScreen({0, ClientHeight()});
        info->HintWindowClass = TWideHintWindow::StaticClass();
        info->HintData = &Width;
      } else {
        // An empty text refuses the hint. The rectangle is still set, so the refusal covers the
        // whole right half and not just this one point.
        info->HintStr.clear();
        info->CursorRect = right;
      }
      return;
    }
    TCustomControl::Dispatch(Message);
  }
};

TEST_F(FormsTest, TheControlUnderTheMouseShapesItsHintArea) {
  auto form = MakeForm(Rect(0, 0, 300, 200));
  auto* p = new THalvesProbe(form.get(), Rect(20, 20, 220, 60));
  form->Show();
  H.RunUntilIdle();
  // Asks Application anew each time, since the hint window can be replaced when another window
  // class is wanted.
  auto shown = [] { return Application->HintWindow() != nullptr && Application->HintWindow()->IsHintShown(); };
  // The left half asked for no pause: its hint shows on the next tick, in its own window
  // class, where and as wide as it said.
  H.MoveTo({40, 30});
  H.RunUntilIdle();
  H.Advance(kShortestTimer);
  H.RunUntilIdle();
  ASSERT_TRUE(shown());
  THintWindow* hint = Application->HintWindow();
  EXPECT_TRUE(hint->InheritsFrom(TWideHintWindow::StaticClass()));
  EXPECT_EQ(hint->Caption(), "左半边");
  TRect r;
  GetWindowRect(hint->Handle(), r);
  EXPECT_EQ(r.TopLeft(), (TPoint{20, 60}));
  EXPECT_EQ(r.Width(), 120);
  // Moving inside the area keeps the hint and asks nothing.
  H.MoveTo({90, 50});
  H.RunUntilIdle();
  // Waits a full pause to show that no second request was merely delayed.
  H.Advance(Application->HintPause());
  H.RunUntilIdle();
  EXPECT_TRUE(shown());
  EXPECT_EQ(p->Asked, 1);
  // Into the right half: the hint goes, the control is asked again after the short pause,
  // and an empty text shows nothing — the control's own hint neither.
  H.MoveTo({170, 30});
  H.RunUntilIdle();
  EXPECT_FALSE(shown());
  // Coming from a shown hint, the next area waits the short pause instead of the full one.
  H.Advance(Application->HintShortPause());
  H.RunUntilIdle();
  EXPECT_EQ(p->Asked, 2);
  EXPECT_FALSE(shown());
  H.Advance(Application->HintPause());
  H.RunUntilIdle();
  // Still 2, because the pointer hasn't left the rectangle that was refused.
  EXPECT_EQ(p->Asked, 2);
  // Back to the left: at once again; leaving every window ends it.
  H.MoveTo({30, 30});
  H.RunUntilIdle();
  H.Advance(kShortestTimer);
  H.RunUntilIdle();
  EXPECT_TRUE(shown());
  EXPECT_EQ(p->Asked, 3);
  // Outside the 300 by 200 form, so no control is under the pointer and there is nobody to ask.
  H.MoveTo({600, 500});
  H.RunUntilIdle();
  EXPECT_FALSE(shown());
  H.Advance(Application->HintPause());
  H.RunUntilIdle();
  EXPECT_EQ(p->Asked, 3);
  Application->CancelHint();
}

// The child covers part of the panel and has hints off, so the search has to climb from the
// control under the pointer to the first parent that shows one.
TEST_F(FormsTest, AControlWithoutShowHintTakesItsParentsHint) {
  auto form = MakeForm(Rect(0, 0, 300, 200));
  auto* panel = new TProbe(form.get(), form.get(), "panel", Rect(0, 0, 300, 200), &Log);
  auto* child = new TProbe(form.get(), panel, "child", Rect(10, 10, 110, 60), &Log);
  panel->SetHint("面板");
  panel->SetShowHint(true);
  // Stops the child from inheriting the panel's setting, so that its own false is what counts.
  child->SetParentShowHint(false);
  child->SetShowHint(false);
  form->Show();
  H.MoveTo({20, 20});
  H.RunUntilIdle();
  H.Advance(Application->HintPause());
  H.RunUntilIdle();
  THintWindow* hint = Application->HintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->IsHintShown());
  EXPECT_EQ(hint->Caption(), "面板");
  // Application-wide switch off: no hint at all.
  Application->SetShowHint(false);
  H.MoveTo({200, 150});
  H.RunUntilIdle();
  H.Advance(Application->HintPause());
  H.RunUntilIdle();
  EXPECT_FALSE(hint->IsHintShown());
  // The switch belongs to the shared Application and would silence the hints of later tests.
  Application->SetShowHint(true);
  Application->CancelHint();
}

}  // namespace

namespace {

// Uses the window frame itself: the harness drags points on the caption and the border, and the
// form's bounds must follow the pointer.
TEST_F(FormsTest, DraggingTheCaptionMovesAndTheFrameSizesAForm) {
  auto form = MakeForm(Rect(100, 100, 400, 300), bsSizeable);
  form->Show();
  H.RunUntilIdle();
  H.Drag({200, 110}, {260, 150});
  H.RunUntilIdle();
  // The drag covers 60,40, which moves both corners by the same amount and leaves the size alone.
  EXPECT_EQ(form->BoundsRect(), Rect(160, 140, 460, 340));
  // The bottom-right corner sizes it.
  H.Drag({459, 339}, {499, 359});
  H.RunUntilIdle();
  // The corner moves by 40,20, from 460,340 to 500,360, while the top left stays in place.
  EXPECT_EQ(form->BoundsRect(), Rect(160, 140, 500, 360));
  // Esc during the drag puts it back.
  H.Press({300, 150});
  H.MoveTo({10, 10});
  H.Key(VK_ESCAPE);
  // The drag is already over when the button comes up, so this release must not apply the last
  // position.
  H.Release({10, 10});
  H.RunUntilIdle();
  EXPECT_EQ(form->BoundsRect(), Rect(160, 140, 500, 360));
  // A dialog frame does not size.
  auto dialog = MakeForm(Rect(500, 400, 600, 480), bsDialog);
  dialog->Show();
  H.Drag({599, 479}, {650, 500});
  H.RunUntilIdle();
  EXPECT_EQ(dialog->BoundsRect(), Rect(500, 400, 600, 480));
}

}  // namespace

namespace {

// Both ways of asking for the context menu end in the same event, told apart by the point they
// bring.
TEST_F(FormsTest, RightClickAndTheMenuKeyAskForTheContextMenu) {
  auto form = MakeForm(Rect(0, 0, 300, 200));
  auto* p = new TProbe(form.get(), form.get(), "p", Rect(10, 10, 110, 60), &Log);
  std::vector<TPoint> asked;
  p->OnContextPopup = [&](TObject*, TPoint At, bool& Handled) {
    asked.push_back(At);
    // Marks the request as dealt with, so it goes no further than this control.
    Handled = true;
  };
  form->Show();
  H.RunUntilIdle();
  H.Click({30, 25}, mbRight);
  H.Key(VK_APPS);
  H.RunUntilIdle();
  // The click at 30,25 is given in p's own coordinates, 20,15. The menu key has no pointer
  // position and reports -1,-1.
  EXPECT_EQ(asked, (std::vector<TPoint>{{20, 15}, {-1, -1}}));
}

}  // namespace

namespace {

TEST_F(FormsTest, FreeingTheMDIFormFreesItsChildrenAndFiresOnDestroyOnce) {
  // A raw pointer, because the test deletes the form itself and checks what is left afterwards.
  auto* main = new TForm(nullptr);
  main->SetBorderStyle(bsNone);
  main->SetBoundsRect(Rect(0, 0, 400, 300));
  main->SetFormStyle(fsMDIForm);
  Application->SetMainForm(main);
  main->Show();
  auto* child = new TForm(nullptr);  // not owned: the MDI form's window holds it
  child->SetBoundsRect(Rect(0, 0, 100, 100));
  child->SetFormStyle(fsMDIChild);
  H.RunUntilIdle();
  TObjectRef alive(child);
  int destroyed = 0;
  main->OnDestroy = [&](TObject*) { ++destroyed; };
  delete main;
  EXPECT_FALSE(alive);
  EXPECT_EQ(destroyed, 1);
  // Freeing the form takes it out of Application, so no reset is needed at the end of this test.
  EXPECT_EQ(Application->MainForm(), nullptr);
}

}  // namespace

namespace {

// Cursors are looked up by number: a number is tied to a handle on the screen, and controls store
// the number.
TEST_F(FormsTest, ControlCursorsScreenCursorAndNumberedCursors) {
  HCURSOR scroll = LoadCursorByName("CX_FULLSCROLLCURSOR");
  Screen->SetCursors(2101, scroll);
  EXPECT_EQ(Screen->Cursors(2101), scroll);
  EXPECT_EQ(LoadCursorByName("CX_FULLSCROLLCURSOR"), scroll);  // one handle per name
  EXPECT_EQ(CursorName(scroll), "CX_FULLSCROLLCURSOR");
  auto form = MakeForm(Rect(0, 0, 300, 200));
  auto* p = new TProbe(form.get(), form.get(), "p", Rect(10, 10, 110, 60), &Log);
  p->SetCursor(2101);
  auto* label = new TLabelLike(form.get());
  label->SetBoundsRect(Rect(150, 10, 200, 30));
  label->SetCursor(crHandPoint);
  label->SetParent(form.get());
  form->Show();
  H.MoveTo({20, 20});
  H.RunUntilIdle();
  EXPECT_EQ(GetCursor(), scroll);
  // The backend is asked as well, so the cursor is known to have reached the display side and not
  // just GetCursor.
  EXPECT_EQ(H.Backend().ShownCursor(), scroll);
  H.MoveTo({160, 20});
  H.RunUntilIdle();
  EXPECT_EQ(GetCursor(), LoadCursor(IDC_HAND));
  H.MoveTo({250, 150});
  H.RunUntilIdle();
  // Over the bare form the ordinary arrow comes back, so a control's cursor doesn't linger after
  // the pointer has left.
  EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));
  // The screen's cursor wins everywhere until it is set back.
  Screen->SetCursor(crHourGlass);
  // Checked without a mouse move or a run of the loop: setting the screen's cursor takes effect at
  // once.
  EXPECT_EQ(GetCursor(), LoadCursor(IDC_WAIT));
  H.MoveTo({20, 20});
  H.RunUntilIdle();
  EXPECT_EQ(GetCursor(), LoadCursor(IDC_WAIT));
  Screen->SetCursor(crDefault);
  // The pointer rests on p, so its cursor is worked out again from the control underneath.
  EXPECT_EQ(GetCursor(), scroll);
}

}  // namespace

namespace {

// Each position style replaces just the part it names: one keeps the form's size, the other its
// place.
TEST_F(FormsTest, DefaultPositionsCascadeAndDefaultSizeTakesThreeQuarters) {
  H.Backend().SetWorkArea(Rect(0, 0, 1024, 740));
  auto a = MakeForm(Rect(500, 500, 700, 600));
  a->SetPosition(poDefaultPosOnly);
  a->Show();
  auto b = MakeForm(Rect(500, 500, 700, 600));
  b->SetPosition(poDefaultPosOnly);
  b->Show();
  int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  // Compared as a distance, because where the first form lands is up to the window system.
  EXPECT_EQ(b->Left() - a->Left(), step);
  EXPECT_EQ(b->Top() - a->Top(), step);
  EXPECT_EQ(b->Width(), 200);
  auto c = MakeForm(Rect(40, 50, 240, 150));
  c->SetPosition(poDefaultSizeOnly);
  c->Show();
  // Three quarters of the work area are 1024 * 3 / 4 = 768 and 740 * 3 / 4 = 555. The corner stays
  // at 40,50.
  EXPECT_EQ(c->BoundsRect(), Bounds(40, 50, 768, 555));
}

// Minimizing has to remember the state it came from, normal or maximized, along with the bounds
// for each.
TEST_F(FormsTest, ApplicationMinimizeAndRestoreTheMainFormsWindow) {
  auto main = MakeForm(Rect(100, 100, 500, 400), bsSizeable);
  Application->Minimize();  // no main form: nothing to do
  Application->SetMainForm(main.get());
  Application->Minimize();  // not shown yet: stays hidden
  EXPECT_FALSE(IsWindowVisible(main->Handle()));
  main->Show();
  Application->Minimize();
  EXPECT_TRUE(IsIconic(main->Handle()));
  EXPECT_EQ(main->WindowState(), wsMinimized);
  Application->Minimize();  // twice is once
  EXPECT_TRUE(IsIconic(main->Handle()));
  Application->Restore();
  EXPECT_FALSE(IsIconic(main->Handle()));
  EXPECT_TRUE(IsWindowVisible(main->Handle()));
  EXPECT_EQ(main->WindowState(), wsNormal);
  EXPECT_EQ(main->BoundsRect(), Rect(100, 100, 500, 400));
  // A maximized main form comes back maximized.
  main->SetWindowState(wsMaximized);
  // Recorded rather than written out, since the maximized bounds depend on the work area and the
  // frame.
  TRect maximized = main->BoundsRect();
  Application->Minimize();
  EXPECT_TRUE(IsIconic(main->Handle()));
  Application->Restore();
  EXPECT_FALSE(IsIconic(main->Handle()));
  EXPECT_EQ(main->BoundsRect(), maximized);
  EXPECT_EQ(main->WindowState(), wsMaximized);
  main->SetWindowState(wsNormal);
  // The normal bounds have survived both the maximizing and the minimizing in between.
  EXPECT_EQ(main->BoundsRect(), Rect(100, 100, 500, 400));
  Application->SetMainForm(nullptr);
}

// Covers two ways of ending a module: a plain delete, and an explicit BeforeDestruction followed
// by delete. Either way OnDestroy runs once.
TEST_F(FormsTest, DataModuleOwnsItsComponentsAndAnnouncesItsMakingAndEndOnce) {
  std::vector<String> log;
  // Made through its class, as stored forms and scripts make it.
  auto* dm = CreateAs<TDataModule>(TDataModule::StaticClass(), nullptr);
  // Owned by dm, so it is freed along with it and not deleted here.
  TObjectRef part = new TComponent(dm);
  dm->OnDestroy = [&](TObject* Sender) {
    log.push_back("destroy");
    EXPECT_EQ(Sender, dm);
    EXPECT_TRUE(part.Alive());  // its parts are still there while it announces its end
  };
  delete dm;
  EXPECT_EQ(log, std::vector<String>{"destroy"});
  EXPECT_FALSE(part.Alive());

  // Attaches its handlers in its own constructor, which is too late for a base constructor to call
  // them.
  struct TModule : TDataModule {
    explicit TModule(std::vector<String>* Log) {
      OnCreate = [Log](TObject*) { Log->push_back("create"); };
      OnDestroy = [Log](TObject*) { Log->push_back("destroy"); };
    }
  };
  log.clear();
  auto* m = new TModule(&log);
  EXPECT_TRUE(log.empty());  // not before it is made whole
  // Called by hand because a plain new doesn't do it. This is the step that fires OnCreate.
  m->AfterConstruction();
  m->BeforeDestruction();
  // BeforeDestruction has already announced the end, so the delete must not announce it again.
  delete m;
  EXPECT_EQ(log, (std::vector<String>{"create", "destroy"}));
}

}  // namespace

namespace {

// A two-colour icon: the left half blue, the right half green, opaque.
TAlphaImage TwoColourIcon(int Size) {
  // The pixels go row by row with alpha in the top byte and blue in the lowest. For size 16,
  // columns 0 to 7 are blue and 8 to 15 green.
  TAlphaImage Image;
  Image.Width = Image.Height = Size;
  for (int Y = 0; Y < Size; ++Y)
    for (int X = 0; X < Size; ++X) Image.Pixels.push_back(X < Size / 2 ? 0xFF0000FFu : 0xFF00FF00u);
  return Image;
}

// A caption's small icon stands at its left where the system menu is (never on a dialog
// frame or a tool window), the title moves right of it, and a stored form keeps it.
TEST_F(FormsTest, TheCaptionShowsTheFormsIconAtItsLeft) {
  struct Case {
    TFormBorderStyle Border;
    bool Shows;
  } Cases[] = {{bsSizeable, true}, {bsSingle, true}, {bsDialog, false}, {bsToolWindow, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Border));
    auto F = MakeForm(Rect(40, 40, 340, 240), C.Border);
    F->Show();
    H.RunUntilIdle();
    TRect W;
    GetWindowRect(F->Handle(), W);
    TPoint Origin{0, 0};
    ClientToScreen(F->Handle(), Origin);
    // Measured upwards from the client origin, so it doesn't depend on the frame's thickness. A
    // tool window has the smaller caption and needs its own metric.
    const int CaptionTop = Origin.Y - GetSystemMetrics(C.Border == bsToolWindow ? SM_CYSMCAPTION : SM_CYCAPTION);
    const int Frame = Origin.X - W.Left;
    // Two points 10 pixels apart, one for each half of the small icon. Seeing both colours proves
    // that the icon was scaled down and not cut off.
    const TPoint IconLeft{W.Left + Frame + 4, CaptionTop + 8}, IconRight{W.Left + Frame + 14, CaptionTop + 8};
    // The bare caption at the same point, taken before an icon is set, to compare with later. The
    // mask drops the top byte and leaves the colour.
    const std::uint32_t Caption = H.Pixel(IconLeft) & 0xFFFFFF;

    TIcon Icon;
    Icon.SetImage(TwoColourIcon(32));  // drawn at the small size
    F->SetIcon(&Icon);
    H.RunUntilIdle();
    EXPECT_FALSE(F->Icon()->Empty());
    if (C.Shows) {
      EXPECT_EQ(H.Pixel(IconLeft) & 0xFFFFFF, RGB(0, 0, 255));
      EXPECT_EQ(H.Pixel(IconRight) & 0xFFFFFF, RGB(0, 255, 0));
    } else {
      // The form does hold the icon, as the check above shows, but its caption doesn't draw it.
      EXPECT_EQ(H.Pixel(IconLeft) & 0xFFFFFF, Caption);
    }
    // Taken away, the caption is bare again.
    F->SetIcon(nullptr);
    H.RunUntilIdle();
    EXPECT_TRUE(F->Icon()->Empty());
    EXPECT_EQ(H.Pixel(IconLeft) & 0xFFFFFF, Caption);
  }

  // Stored with the form, the icon comes back pixel for pixel; a form without one stores none.
  auto F = MakeForm(Rect(0, 0, 200, 100), bsSizeable);
  // Looks for the property's name in the stored bytes, so an empty icon must leave out the entry
  // altogether.
  EXPECT_EQ(StreamBytes(F.get()).find("Icon.Data"), String::npos);
  TIcon Icon;
  Icon.SetImage(TwoColourIcon(16));
  F->SetIcon(&Icon);
  auto Copy = ReadBackForm(F.get());
  EXPECT_EQ(Copy->Icon()->Width(), 16);
  // Comparing the whole pixel list also covers alpha, which the screen checks above mask out.
  EXPECT_EQ(Copy->Icon()->Image().Pixels, Icon.Image().Pixels);
}

}  // namespace
