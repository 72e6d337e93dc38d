/*
 * Drives drag and drop between controls through simulated mouse and keyboard input, then checks
 * the events, cursors and state that result. The fixture's handlers append short words to one
 * shared log, so a test proves both what happened and in what order by comparing that log with an
 * expected list. Input goes through the harness and its effects are read after the queue has been
 * run until idle. A drag passes from the press through over events on the target to a drop or a
 * cancel, and then to the source's end event. Tests that drag something other than Source replace
 * the target handlers or repoint Source, because those handlers check what is dragged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/DragImageList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeView.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// A source panel on the left, an accepting panel in the middle and a refusing one on the
// right; every drag event is written down.
class DragDropTest : public ::testing::Test {
protected:
  // Wires the log before the form is shown. The panels are 100 wide at lefts 10, 130 and 250, so
  // there are 20 pixel gaps between them and a point in one panel is never in another.
  void SetUp() override {
    Source = MakePanel("源", 10);
    Accepting = MakePanel("接收", 130);
    Refusing = MakePanel("拒绝", 250);
    Source->SetDragMode(dmAutomatic);
    Source->OnStartDrag = [this](TObject*, TDragObject*&) { Log.push_back("start"); };
    Source->OnEndDrag = [this](TObject*, TObject* Target, int X, int Y) {
      // The target tells how the drag ended: the accepting panel after a drop there, null after a
      // cancel or a refusal.
      Log.push_back(Target == Accepting ? "end:accepting" : Target == nullptr ? "end:none" : "end:other");
      EndPos = {X, Y};
    };
    for (TPanel* p : {Accepting, Refusing}) {
      p->OnDragOver = [this, p](TObject*, TObject* Src, int, int, TDragState State, bool& Accept) {
        // Indexed by the drag state's numeric value, so the words must stay in the order of the
        // enumeration: enter, leave, move.
        static const char* names[] = {"enter", "leave", "move"};
        Log.push_back(String(p == Accepting ? "a." : "r.") + names[State]);
        EXPECT_EQ(Src, Source);
        // The answer is given anew on each over event, and it decides both the cursor and whether
        // a release drops.
        Accept = p == Accepting;
      };
      p->OnDragDrop = [this, p](TObject*, TObject* Src, int X, int Y) {
        Log.push_back(p == Accepting ? "drop:accepting" : "drop:refusing");
        EXPECT_EQ(Src, Source);
        DropPos = {X, Y};
      };
    }
    Form->Show();
    H.RunUntilIdle();
  }
public:
  // Public, like the panels, because the case table of one test reaches them through a plain
  // DragDropTest reference, which C++ does not allow a derived test class to do with protected
  // members. The offset {50, 40} is the middle of a 100 by 80 panel.
  TPoint Centre(TControl* C) { return C->ClientToScreen({50, 40}); }
  TPanel *Source = nullptr, *Accepting = nullptr, *Refusing = nullptr;

protected:
  // The mouse settings outlive the fixture, so they are put back here for the tests that follow
  // one that changed them.
  void TearDown() override {
    Mouse.SetDragImmediate(true);
    Mouse.SetDragThreshold(5);
  }
  TPanel* MakePanel(const String& Caption, int Left) {
    auto* p = new TPanel(Form.get());
    p->SetBounds(Left, 10, 100, 80);
    p->SetCaption(Caption);
    p->SetParent(Form.get());
    return p;
  }
  HCURSOR Shown() { return H.Backend().ShownCursor(); }
  void Run() { H.RunUntilIdle(); }

  // Declared before the form, so the harness is constructed first and destroyed after it.
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 300));
  std::vector<String> Log;
  TPoint EndPos{-1, -1}, DropPos{-1, -1};
};

TEST_F(DragDropTest, AutomaticDragDropsOnTheControlThatAccepts) {
  H.Press(Centre(Source));
  Run();
  EXPECT_TRUE(Source->Dragging());
  H.MoveTo(Centre(Refusing));
  Run();
  EXPECT_EQ(Shown(), Screen->Cursors(crNoDrop));
  H.MoveTo(Centre(Accepting));
  Run();
  EXPECT_EQ(Shown(), Screen->Cursors(crDrag));
  H.Release(Centre(Accepting));
  Run();
  EXPECT_FALSE(Source->Dragging());
  // The press gives "start", and the two moves give enter and move on each panel, with "r.leave"
  // before "a.enter". The second "a.move" comes from the release, which asks the target once more
  // before dropping.
  EXPECT_EQ(Log, (std::vector<String>{"start", "r.enter", "r.move", "r.leave", "a.enter", "a.move", "a.move", "drop:accepting", "end:accepting"}));
  // Both in the target's client coordinates.
  EXPECT_EQ(DropPos, (TPoint{50, 40}));
  EXPECT_EQ(EndPos, (TPoint{50, 40}));
}

TEST_F(DragDropTest, TheControlsOwnDragCursorShowsWhereTheDropIsAccepted) {
  // Replaces the cursor for the accepted state, which is crDrag in the test above.
  Source->SetDragCursor(crMultiDrag);
  H.Press(Centre(Source));
  H.MoveTo(Centre(Accepting));
  Run();
  EXPECT_EQ(Shown(), Screen->Cursors(crMultiDrag));
  H.Release(Centre(Accepting));
  Run();
}

TEST_F(DragDropTest, AReleaseWhereNobodyAcceptsDropsNothing) {
  struct Case {
    const char* Name;
    // A function pointer rather than a point, since the panels' positions are known only from the
    // running fixture. The lambdas capture nothing, which is what lets them convert.
    TPoint (*Where)(DragDropTest&);
    std::vector<String> Log;
  } cases[] = {
      {"over a refusing control", [](DragDropTest& T) { return T.Centre(T.Refusing); },
       {"start", "r.enter", "r.move", "r.move", "r.leave", "end:none"}},
      {"outside every control", [](DragDropTest&) { return TPoint{700, 600}; }, {"start", "end:none"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.clear();
    H.Press(Centre(Source));
    H.MoveTo(c.Where(*this));
    // Nothing is run between the three inputs, so the whole gesture is handled in one go and must
    // still give the same order of events.
    H.Release(c.Where(*this));
    Run();
    EXPECT_EQ(Log, c.Log);
    EXPECT_FALSE(Source->Dragging());
    // A capture left behind would send later mouse input to the old source, so it must be gone
    // along with the drag.
    EXPECT_EQ(GetCaptureControl(), nullptr);
  }
}

TEST_F(DragDropTest, AWaitingDragStartsOnlyBeyondTheThreshold) {
  // With immediate dragging off, a press only puts the drag in waiting until the mouse has moved
  // far enough.
  Mouse.SetDragImmediate(false);
  Mouse.SetDragThreshold(5);
  TPoint p = Centre(Source);
  struct Case {
    const char* Name;
    TPoint Move;
    bool Started;
  } cases[] = {
      {"inside the square", {p.X + 4, p.Y - 4}, false},
      {"one axis at the threshold", {p.X, p.Y + 5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.clear();
    int moves = 0;
    Source->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
    H.Press(p);
    Run();
    // Moves that came with the press do not count; only those after it are of interest.
    moves = 0;
    H.MoveTo(c.Move);
    Run();
    EXPECT_TRUE(Source->Dragging());  // waiting or running, the control sees none of it
    EXPECT_EQ(moves, 0);
    bool overSource = false;
    // Installed only after the first move, so just the repeated move below can set the flag. It
    // refuses, which makes the release end without a target in both cases.
    Source->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool& Accept) {
      overSource = true;
      Accept = false;
    };
    H.MoveTo(c.Move);  // the same place: a started drag asks again, a waiting one does not
    Run();
    EXPECT_EQ(overSource, c.Started);
    H.Release(c.Move);
    Run();
    EXPECT_FALSE(Source->Dragging());
    // Even a drag that never left the waiting state reports its start and its end.
    EXPECT_EQ(Log, (std::vector<String>{"start", "end:none"}));
    // The handler refers to a local of this pass, so it must not survive into the next one.
    Source->OnDragOver = nullptr;
  }
}

TEST_F(DragDropTest, EscCancelsWithoutDropping) {
  H.Press(Centre(Source));
  H.MoveTo(Centre(Accepting));
  Run();
  H.Key(VK_ESCAPE);
  Run();
  EXPECT_FALSE(Source->Dragging());
  // The button is still down after Esc. Letting it go over a panel that would accept must add
  // nothing to the log.
  H.Release(Centre(Accepting));
  Run();
  EXPECT_EQ(Log, (std::vector<String>{"start", "a.enter", "a.move", "a.leave", "end:none"}));
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(DragDropTest, EndDragByHandDropsOnlyWhenAsked) {
  for (bool drop : {true, false}) {
    SCOPED_TRACE(drop);
    Log.clear();
    Source->SetDragMode(dmManual);
    // In manual mode the press alone drags nothing; the handler starts the drag itself, and true
    // makes it start without waiting for movement.
    Source->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Source->BeginDrag(true); };
    H.Press(Centre(Source));
    Run();
    H.MoveTo(Centre(Accepting));
    Run();
    ASSERT_TRUE(Source->Dragging());
    Source->EndDrag(drop);
    // Checked without running the queue, so EndDrag has to finish the drag before it returns.
    EXPECT_FALSE(Source->Dragging());
    EXPECT_EQ(Log.back(), drop ? "end:accepting" : "end:none") << ::testing::PrintToString(Log);
    // Lets go of the simulated button, so that the next pass begins with a fresh press.
    H.Release(Centre(Accepting));
    Run();
  }
}

// A source that notes when it hears its drag was cancelled.
class TCancelNotingPanel : public TPanel {
public:
  // Writes into the fixture's own log, so that "canceled" takes its place among the words from the
  // event handlers.
  TCancelNotingPanel(TComponent* AOwner, std::vector<String>& ALog) : TPanel(AOwner), FLog(ALog) {}

protected:
  void DragCanceled() override { FLog.push_back("canceled"); }

private:
  std::vector<String>& FLog;
};

TEST_F(DragDropTest, TheSourceHearsOfACancelledDragBeforeItsEnd) {
  auto* src = new TCancelNotingPanel(Form.get(), Log);
  src->SetBounds(10, 100, 100, 80);
  src->SetParent(Form.get());
  src->SetDragMode(dmAutomatic);
  src->OnEndDrag = Source->OnEndDrag;
  Source = src;  // the targets check what is dragged
  Run();
  struct Case {
    const char* Name;
    TPanel* Over;
    bool Esc;
    std::vector<String> Tail;
  } cases[] = {
      {"dropped where accepted", Accepting, false, {"drop:accepting", "end:accepting"}},
      {"released where refused", Refusing, false, {"r.leave", "canceled", "end:none"}},
      {"Esc over an accepting control", Accepting, true, {"a.leave", "canceled", "end:none"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.clear();
    H.Press(src->ClientToScreen({50, 40}));
    H.MoveTo(Centre(c.Over));
    Run();
    if (c.Esc) H.Key(VK_ESCAPE);
    H.Release(Centre(c.Over));
    Run();
    // Guards the subtraction below, which would step before the start of a shorter log. Only the
    // tail is compared, since the cases differ in how the drag ends and not in how it begins.
    ASSERT_GE(Log.size(), c.Tail.size());
    EXPECT_EQ(std::vector<String>(Log.end() - static_cast<std::ptrdiff_t>(c.Tail.size()), Log.end()), c.Tail);
  }
}

// A list box that starts a drag from its own press: once the drag is cancelled with the
// button still held, moving the mouse over the list no longer drags the selection along.
TEST_F(DragDropTest, ACancelledDragEndsTheListBoxsTrackingOfThePress) {
  auto* list = new TListBox(Form.get());
  list->SetBounds(10, 100, 120, 90);
  list->SetParent(Form.get());
  for (const char* item : {"一", "二", "三", "四", "五"}) list->Items()->Add(item);
  // Passing false leaves the drag waiting for movement; the move of two rows that follows carries
  // it past the threshold.
  list->OnMouseDown = [list](TObject*, TMouseButton, TShiftState, int, int) { list->BeginDrag(false); };
  Run();
  const int h = list->ItemHeight();
  H.Press(list->ClientToScreen({20, h / 2}));
  H.MoveTo(list->ClientToScreen({20, h * 2 + h / 2}));
  Run();
  ASSERT_TRUE(list->Dragging());
  EXPECT_EQ(list->ItemIndex(), 0);
  H.Key(VK_ESCAPE);
  Run();
  ASSERT_FALSE(list->Dragging());
  // The button is still held here. If the list were still tracking the press, the selection would
  // go to row 3 instead of staying on row 0.
  H.MoveTo(list->ClientToScreen({20, h * 3 + h / 2}));
  Run();
  EXPECT_EQ(list->ItemIndex(), 0);
  H.Release(list->ClientToScreen({20, h * 3 + h / 2}));
  Run();
}

// A drag object of the program's own, handed out by OnStartDrag: the system uses it and
// leaves it to its owner.
class TNoteDragObject : public TDragObject {
public:
  TCursor GetDragCursor(bool Accepted, int, int) override { return Accepted ? crHandPoint : crNo; }
  void Finished(TObject* Target, int, int, bool Accepted) override {
    FinishedTarget = Target;
    FinishedAccepted = Accepted;
  }
  TObject* FinishedTarget = nullptr;
  bool FinishedAccepted = false;
};

TEST_F(DragDropTest, ADragObjectFromOnStartDragIsTheSourceAndPicksTheCursor) {
  // Lives on the stack, so the drag has to be over before the test returns; the release below sees
  // to that.
  TNoteDragObject note;
  Source->OnStartDrag = [&](TObject*, TDragObject*& Obj) { Obj = &note; };
  TObject* seen = nullptr;
  // Over events now carry the drag object instead of the control, so the fixture's handlers, which
  // expect Source, are replaced. With no drop handler at all the release still counts as accepted.
  Accepting->OnDragOver = [&](TObject*, TObject* Src, int, int, TDragState, bool& Accept) {
    seen = Src;
    Accept = true;
  };
  Accepting->OnDragDrop = nullptr;
  H.Press(Centre(Source));
  H.MoveTo(Centre(Accepting));
  Run();
  EXPECT_EQ(seen, &note);
  EXPECT_EQ(CurrentDragObject(), &note);
  EXPECT_EQ(note.DragTarget(), Accepting);
  EXPECT_EQ(Shown(), Screen->Cursors(crHandPoint));
  H.Release(Centre(Accepting));
  Run();
  EXPECT_EQ(note.FinishedTarget, Accepting);
  EXPECT_TRUE(note.FinishedAccepted);
  EXPECT_EQ(CurrentDragObject(), nullptr);
}

TEST_F(DragDropTest, FreeingTheDraggedControlEndsTheDrag) {
  H.Press(Centre(Source));
  H.MoveTo(Centre(Accepting));
  Run();
  delete Source;
  // The form no longer has this panel, and any later event that named the freed control would fail
  // the handlers' comparison with Source.
  Source = nullptr;
  EXPECT_EQ(CurrentDragObject(), nullptr);
  H.Release(Centre(Accepting));
  Run();
  EXPECT_EQ(std::count(Log.begin(), Log.end(), String("drop:accepting")), 0);
}

// The source's drag image follows the mouse, lets the mouse through to the target below
// it, hides while asked and goes when the drag ends.
class TImageSource : public TPanel {
public:
  using TPanel::TPanel;
  // Hands out the address of a member, so the image list lives exactly as long as the panel.
  TDragImageList* GetDragImages() override { return &Images; }
  TDragImageList Images;
};

TEST_F(DragDropTest, TheDragImageFollowsTheMouseWithoutHidingTheTarget) {
  auto* src = new TImageSource(Form.get());
  src->SetBounds(10, 100, 100, 80);
  src->SetParent(Form.get());
  src->SetDragMode(dmAutomatic);
  src->Images.SetSize(16, 16);
  TBitmap bmp;
  bmp.SetSize(16, 16);
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(Rect(0, 0, 16, 16));
  src->Images.Add(&bmp, nullptr);
  // The hot spot (8, 8) is the middle of the 16 by 16 image, so the image covers the pixels from 8
  // before the mouse to 7 after it on both axes. The two pixel checks below look at opposite
  // corners.
  src->Images.SetDragImage(0, 8, 8);
  Accepting->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; };
  Accepting->OnDragDrop = nullptr;
  TPoint target = Centre(Accepting);
  H.Press(src->ClientToScreen({50, 40}));
  H.MoveTo(target);
  Run();
  ASSERT_TRUE(src->Images.ImageShown());
  EXPECT_EQ(H.Pixel({target.X - 8, target.Y - 8}), ColorToRGB(clRed));
  EXPECT_EQ(H.Pixel({target.X + 7, target.Y + 7}), ColorToRGB(clRed));
  EXPECT_EQ(Shown(), Screen->Cursors(crDrag));  // the panel below still accepts
  CurrentDragObject()->HideDragImage();
  EXPECT_FALSE(src->Images.ImageShown());
  CurrentDragObject()->ShowDragImage();
  EXPECT_TRUE(src->Images.ImageShown());
  H.Release(target);
  Run();
  EXPECT_FALSE(src->Images.ImageShown());
  // The panel has to be painted again where the image was.
  EXPECT_NE(H.Pixel({target.X - 8, target.Y - 8}), ColorToRGB(clRed));
}

TEST_F(DragDropTest, ATreeViewDragsItsNodeAndShowsWhereItWouldDrop) {
  auto* tree = new TTreeView(Form.get());
  tree->SetBounds(10, 100, 200, 90);
  tree->SetParent(Form.get());
  TTreeNode* a = tree->Items()->Add(nullptr, "国内游");
  TTreeNode* b = tree->Items()->Add(nullptr, "出境游");
  tree->SetDragMode(dmAutomatic);
  TObject* dropped = nullptr;
  tree->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; };
  tree->OnDragDrop = [&](TObject*, TObject* Src, int, int) { dropped = Src; };
  auto at = [&](TTreeNode* n) {
    TRect r = n->DisplayRect(true);
    // A point 4 pixels into the node's rectangle and halfway down its height, turned into screen
    // coordinates.
    return tree->ClientToScreen({r.Left + 4, (r.Top + r.Bottom) / 2});
  };
  H.Press(at(a));
  Run();
  EXPECT_EQ(tree->Selected(), a);  // the press still selects
  // Unlike the panels, the tree does not drag on the press alone, which leaves a plain click free
  // to select a node.
  EXPECT_FALSE(tree->Dragging());
  H.MoveTo(at(b));
  Run();
  EXPECT_TRUE(tree->Dragging());
  EXPECT_EQ(tree->DropTarget(), b);
  H.Release(at(b));
  Run();
  // The tree is source and target at once, so the drop names the tree itself; the node under the
  // mouse is known from DropTarget, which is cleared once the drag is over.
  EXPECT_EQ(dropped, tree);
  EXPECT_EQ(tree->DropTarget(), nullptr);
  EXPECT_FALSE(tree->Dragging());
}

}  // namespace
