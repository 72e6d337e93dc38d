/*
 * Drives a scrolling, dragging, mouse-tracking control and a popup window through a simulated
 * window system and checks what comes out. Most tests share a fixture that shows a form with one
 * 200 x 100 test control on it; the control's overrides count or record what the base class calls,
 * and its function fields let a test replace an answer. A test feeds input or time to the harness
 * in screen coordinates, runs it until idle so that queued messages are handled, and then reads
 * the records. Code that loops on messages itself gets its input from steps queued beforehand. The
 * drag fixtures extend the shared one, and the popup tests have a fixture of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WindowSystem.h"
#include "suite/foundation/cxControls.h"
#include "tests/platform/ui/TestForms.h"

namespace {

// One recorded call of Scroll, without the position. The defaulted comparison is what lets a test
// compare whole vectors of records at once.
struct TScrollRec {
  TScrollBarKind Kind;
  TScrollCode Code;
  friend bool operator==(const TScrollRec&, const TScrollRec&) = default;
};

// A control with content of a given size: its bars follow the content and the client bounds
// (less a fixed indent, as a grid's indicator column takes room), and it records scrolling.
class TWideDragImageList : public TcxDragImageList {
  // Adds no behaviour. It exists to have a class identity of its own, so that a test can tell from
  // ClassType which class the control made its list from.
  TRAVEL_CLASS(TWideDragImageList, TcxDragImageList)
public:
  using TcxDragImageList::TcxDragImageList;
};
TRAVEL_IMPLEMENT_CLASS(TWideDragImageList, TcxDragImageList)

class TTestControl : public TcxControl {
public:
  using TcxControl::TcxControl;
  // Size of the pretended content. With a width of 300 in a 200-pixel client and no indent, the
  // horizontal range is 0 to 299 with a page of 200. Changing these fields updates nothing by
  // itself; a test has to call Relayout afterwards.
  int ContentWidth = 0, ContentHeight = 0, Indent = 0;
  bool AllowHide = true, AutoHidable = false, CanFocusIt = true, WithDragImages = false;
  // SetUp already lays the control out, so a test that depends on the exact count sets its counter
  // to 0 first.
  int CalcCalls = 0, Updates = 0, ColorChanges = 0;
  // When set, replaces the content-based calculation completely, so the handler must give the
  // parameters of both bars itself.
  std::function<void(TTestControl&)> OnCalc;
  std::function<bool(TPoint)> OnStartDrag;
  std::vector<TScrollRec> Scrolls;
  TcxLineScrollDirection LastDirection = lsdNone;

  void CalcScrollBarsParameters() override {
    ++CalcCalls;
    if (OnCalc) return OnCalc(*this);
    // The client bounds shrink by the bars shown at the moment, so the page of one bar depends on
    // whether the other is visible. That is why the calculation can be needed more than once for
    // one layout.
    const TRect R = GetClientBounds();
    SetScrollBarInfo(sbHorizontal, 0, ContentWidth - 1, 1, R.Width() - Indent, 0, true, AllowHide);
    SetScrollBarInfo(sbVertical, 0, ContentHeight - 1, 1, R.Height() - Indent, 0, true, AllowHide);
  }
  bool IsScrollBarAutoHidable(TScrollBarKind) override { return AutoHidable; }
  void UpdateScrollBars() override {
    // Counted before the base runs, so that a calculation called from inside the first update
    // after a reset sees 1, and one inside a nested update sees 2 or more.
    ++Updates;
    TcxControl::UpdateScrollBars();
  }
  // Records the request and leaves the position argument as it came, so nothing really moves.
  void Scroll(TScrollBarKind Kind, TScrollCode Code, int&) override { Scrolls.push_back({Kind, Code}); }
  bool MayFocus() override { return CanFocusIt; }
  void ColorChanged() override { ++ColorChanges; }
  // What a child that takes its parent's colour had when HandleColorChange ran.
  TControl* ColourChild = nullptr;
  std::vector<TColor> ChildColourAtHandle;
  void HandleColorChange() override {
    // Runs at every colour change, also while no child is set; the check lets tests that don't
    // care about colours leave the field null.
    if (ColourChild != nullptr) ChildColourAtHandle.push_back(ColourChild->Color());
  }
  // Without a handler the answer is false, so a press in a plain ControlTest starts no in-control
  // drag. DragTest installs a handler that agrees to every press.
  bool StartDragAndDrop(TPoint P) override { return OnStartDrag && OnStartDrag(P); }
  bool RefuseDrag = false;
  int ParentBackgroundChanges = 0;
  std::function<void()> PaintProbe;
  bool StartDrag(TDragObject*) override { return !RefuseDrag; }
  void ParentBackgroundChanged() override { ++ParentBackgroundChanges; }
  void Paint() override {
    // Runs before the base paints, so a probe sees the state the control is in during painting.
    if (PaintProbe) PaintProbe();
    TcxControl::Paint();
  }
  bool HasDragImages() override { return WithDragImages; }
  TClass DragImagesClass = TcxDragImageList::StaticClass();
  TClass GetDragImagesClass() override { return DragImagesClass; }
  TSize GetDragImagesSize() override { return {20, 10}; }
  void DrawDragImage(TcxCanvas* C, const TRect& R) override {
    C->SetBrushColor(clRed);
    C->FillRect(R);
  }
};

class ControlTest : public ::testing::Test {
protected:
  // The harness is declared before the form, so it is built first and destroyed last: the form and
  // its windows come and go while the simulated window system exists.
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  // Created with the form as its owner, so the fixture doesn't delete it. A test that deletes the
  // control itself sets this to null, and must not call At or Relayout after that.
  TTestControl* C = nullptr;

  void SetUp() override {
    C = new TTestControl(Form.get());
    // Called once the constructor is finished, when virtual calls reach the overrides of
    // TTestControl; during the base constructor they would not.
    C->AfterConstruction();
    C->SetParent(Form.get());
    // The 200 x 100 size is the basis of the expected rectangles and scroll cases below.
    C->SetBounds(10, 10, 200, 100);
    Form->Show();
    H.RunUntilIdle();
  }
  // The harness takes screen points, while the tests think in client points of the control. It
  // reads C, so the control must still exist.
  TPoint At(int X, int Y) { return C->ClientToScreen({X, Y}); }
  void Relayout() {
    C->UpdateScrollBars();
    // Lets messages caused by the new layout be handled before a test looks at the bars.
    H.RunUntilIdle();
  }
};

TEST_F(ControlTest, DialogCodeIsTheSumOfTheWantedKeys) {
  // Each kind adds its own bits: arrows with tab give 3, all gives 4 and chars gives 0x80, so the
  // full set gives 3 + 4 + 0x80 = 0x87. The empty set gives 0.
  struct Case {
    TcxDialogKeyKinds Keys;
    LRESULT Code;
  } cases[] = {
      {{}, 0},
      {{dkkArrows, dkkTab}, 3},
      {{dkkAll}, 4},
      {{dkkChars}, 0x80},
      {{dkkAll, dkkArrows, dkkChars, dkkTab}, 0x87},
  };
  for (const Case& c : cases) {
    C->SetWantedKeys(c.Keys);
    EXPECT_EQ(SendMessage(C->Handle(), WM_GETDLGCODE), c.Code);
  }
}

TEST_F(ControlTest, BoundsAndClientBoundsFollowBorderBoundsAndBars) {
  EXPECT_EQ(C->GetBorderSize(), 0);
  EXPECT_EQ(C->GetClientBounds(), Rect(0, 0, 200, 100));
  C->SetBorderStyle(cxcbsDefault);
  const int B = C->GetPainterClass()->BorderWidth();
  EXPECT_GT(B, 0);
  // The border takes B pixels from each of the four sides, so the right edge lies at 200 - B and
  // not at 200 - 2B.
  EXPECT_EQ(C->GetClientBounds(), Rect(B, B, 200 - B, 100 - B));
  C->SetBounds(Rect(5, 5, 50, 40));
  EXPECT_EQ(C->GetBounds(), Rect(5, 5, 50, 40));  // explicit bounds win even with a window
  // An empty rectangle gives the explicit bounds up again; from here the size of the window
  // counts, as the 100 in the last check shows.
  C->SetBounds(TRect{});
  C->ContentWidth = 500;
  C->ContentHeight = 50;
  Relayout();
  ASSERT_TRUE(C->IsHScrollBarVisible());
  // The horizontal bar lies inside the border, so the client area loses both heights at the
  // bottom.
  EXPECT_EQ(C->GetClientBounds().Bottom, 100 - B - C->HScrollBar()->Height());
}

// A control laid out before its window exists (a form being read) gets the same client
// bounds as once the window is made: its frame (border width, bevels) already counts, as
// making the window keeps its size and lays nothing out again.
TEST_F(ControlTest, ClientBoundsLieInsideTheFrameBeforeTheWindowIsMade) {
  // Gets an owner but no parent yet, so there is no window while the frame is being set up.
  auto* Framed = new TTestControl(Form.get());
  Framed->AfterConstruction();
  Framed->SetBounds(20, 20, 120, 80);
  Framed->SetBorderWidth(3);
  Framed->SetBevelKind(bkSoft);
  Framed->SetBevelEdges({beLeft, beTop});
  Framed->SetBevelInner(bvNone);
  Framed->SetBevelOuter(bvRaised);
  Framed->SetBevelWidth(2);
  ASSERT_FALSE(Framed->HandleAllocated());
  const TRect Before = Framed->GetClientBounds();
  // The border of 3 counts on both sides, which makes 6 for each axis. The raised outer bevel of 2
  // has only a left and a top edge, so it adds 2 once for each axis, and the inner bevel adds
  // nothing: 6 + 2 = 8, leaving 112 x 72.
  EXPECT_EQ(Before, Rect(0, 0, 120 - 8, 80 - 8));
  Framed->SetParent(Form.get());
  H.RunUntilIdle();
  ASSERT_TRUE(Framed->HandleAllocated());
  EXPECT_EQ(Framed->GetClientBounds(), Before);
}

// The scroll-bar visibility cases, on a 200 x 100 control with 16-pixel bars.
TEST_F(ControlTest, ScrollBarVisibilityFollowsTheContent) {
  // In the third row the width of 300 exceeds 200, so the horizontal bar appears and leaves 100 -
  // 16 = 84 pixels of height. The content is 90 high and no longer fits, so the vertical bar
  // follows. In the second row 80 still fits into 84, so one bar is enough.
  struct Case {
    const char* Name;
    int W, H, Indent;
    bool AllowHide, AutoHidable;
    TScrollStyle Style;
    bool HVisible, VVisible, HEnabled, VEnabled;
  } cases[] = {
      {"fits", 150, 80, 0, true, false, ssBoth, false, false, true, true},
      {"wider only", 300, 80, 0, true, false, ssBoth, true, false, true, true},
      {"wider, then too high for the rest", 300, 90, 0, true, false, ssBoth, true, true, true, true},
      {"fits without allow-hide: shown disabled", 150, 80, 0, false, false, ssBoth, true, true, false, false},
      {"vertical style never shows the horizontal bar", 300, 300, 0, true, false, ssVertical, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    C->ContentWidth = c.W;
    C->ContentHeight = c.H;
    C->Indent = c.Indent;
    C->AllowHide = c.AllowHide;
    C->AutoHidable = c.AutoHidable;
    C->SetScrollBars(c.Style);
    Relayout();
    EXPECT_EQ(C->IsHScrollBarVisible(), c.HVisible);
    EXPECT_EQ(C->IsVScrollBarVisible(), c.VVisible);
    // The enabled state is compared only for a visible bar, so the enabled columns say nothing in
    // rows where the bar is hidden.
    if (c.HVisible) {
      EXPECT_EQ(C->HScrollBar()->Enabled(), c.HEnabled);
    }
    if (c.VVisible) {
      EXPECT_EQ(C->VScrollBar()->Enabled(), c.VEnabled);
    }
    // The grip fills the corner between the bars, so it shows exactly when both do.
    EXPECT_EQ(C->SizeGrip()->Visible(), c.HVisible && c.VVisible);
    if (c.HVisible && c.VVisible) {
      // Each bar stops short of the corner: 200 - 16 = 184 across and 100 - 16 = 84 down. The
      // three rectangles meet without overlapping.
      EXPECT_EQ(C->HScrollBar()->BoundsRect(), Rect(0, 84, 184, 100));
      EXPECT_EQ(C->VScrollBar()->BoundsRect(), Rect(184, 0, 200, 84));
      EXPECT_EQ(C->SizeGrip()->BoundsRect(), Rect(184, 84, 200, 100));
    }
    C->SetScrollBars(ssBoth);
  }
}

// A descendant whose pages do not grow when the other bar goes (a grid whose bars cover
// fixed cells): each bar is needed only because of the other.
TEST_F(ControlTest, BarsNeededOnlyForEachOtherAreDroppedWhenAutoHidable) {
  C->OnCalc = [](TTestControl& T) {
    // The range 0 to 199 holds 200 units, exactly the client width, but the page stays at 190 even
    // with no bar shown. By these numbers alone the bar is needed in every calculation; the
    // vertical one is built the same way with 100 against 90.
    T.SetScrollBarInfo(sbHorizontal, 0, 199, 1, 190, 0, true, true);
    T.SetScrollBarInfo(sbVertical, 0, 99, 1, 90, 0, true, true);
  };
  for (bool AutoHidable : {true, false}) {
    C->AutoHidable = AutoHidable;
    Relayout();
    // Without auto-hiding the numbers are taken as they are and both bars show. With it, the
    // control finds that neither would be needed without the other and drops both.
    EXPECT_EQ(C->IsHScrollBarVisible(), !AutoHidable);
    EXPECT_EQ(C->IsVScrollBarVisible(), !AutoHidable);
  }
}

TEST_F(ControlTest, NestedUpdateThatWouldFlipABarBackLeavesItShownAndDisabled) {
  // The outer update asks for the vertical bar; the nested one (run because the bar's
  // appearance changed the layout) would hide it again.
  C->OnCalc = [](TTestControl& T) {
    T.SetScrollBarInfo(sbHorizontal, 0, 10, 1, 50, 0, true, true);
    // A range to 1000 needs a bar at a page of 50, and a range to 10 does not. The switch relies
    // on Updates being 1 during the outer update, hence the reset below.
    T.SetScrollBarInfo(sbVertical, 0, T.Updates == 1 ? 1000 : 10, 1, 50, 0, true, true);
  };
  C->Updates = 0;
  // Called directly, so the checks see the state that this one update and the updates nested in it
  // leave behind.
  C->UpdateScrollBars();
  // Proves that a nested update took place; without one the test would say nothing about the
  // conflict.
  EXPECT_GE(C->Updates, 2);
  EXPECT_TRUE(C->IsVScrollBarVisible());
  EXPECT_FALSE(C->VScrollBar()->Enabled());
  EXPECT_FALSE(C->IsHScrollBarVisible());
}

TEST_F(ControlTest, PositionBelowTheMinimumHidesTheBar) {
  C->OnCalc = [](TTestControl& T) {
    // A range of 10 to 1000 with a page of 50 would need a bar. Only the position of 5, below the
    // minimum of 10, makes this one hide.
    T.SetScrollBarInfo(sbHorizontal, 10, 1000, 1, 50, 5, true, true);
    T.SetScrollBarInfo(sbVertical, 0, 10, 1, 50, 0, true, true);
  };
  Relayout();
  EXPECT_FALSE(C->IsHScrollBarVisible());
}

TEST_F(ControlTest, VisibilityLoopThatNeverSettlesIsCapped) {
  // A descendant that asks for the opposite of the current pending visibility each time.
  C->OnCalc = [](TTestControl& T) {
    // Each calculation reads the visibility that the last one led to and asks for the reverse, so
    // no answer is ever stable and only a limit can end the loop.
    const bool Show = !T.IsHScrollBarVisible();
    T.SetScrollBarInfo(sbHorizontal, 0, Show ? 1000 : 10, 1, 50, 0, true, true);
    T.SetScrollBarInfo(sbVertical, 0, 10, 1, 50, 0, true, true);
  };
  C->CalcCalls = 0;
  C->UpdateScrollBars();
  // More than one call shows that the control did try again; the 64 is just a generous ceiling for
  // the test, not the limit itself.
  EXPECT_GT(C->CalcCalls, 1);
  EXPECT_LE(C->CalcCalls, 64);  // bounded: every nested update also ends
}

TEST_F(ControlTest, ScrollBarsTakeTheSystemSizeAfterAMetricsChange) {
  C->ContentWidth = C->ContentHeight = 1000;
  Relayout();
  // Sizes that differ from the system's, so that the checks fail if the settings change is not
  // acted on.
  C->HScrollBar()->SetHeight(10);
  C->VScrollBar()->SetWidth(10);
  ASSERT_TRUE(IsWindow(GetSettingsController()->WindowHandle()));
  // The message goes to the window of the settings controller, not to the control, so this covers
  // the whole way from the controller to the bars.
  SendMessage(GetSettingsController()->WindowHandle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  H.RunUntilIdle();
  EXPECT_EQ(C->HScrollBar()->Height(), GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(C->VScrollBar()->Width(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(C->HScrollBar()->BoundsRect(), Rect(0, 84, 184, 100));
}

class TChildPart : public TcxControlChildComponent {
  // A bare descendant, needed because CreateForControl is given a class and makes the component
  // from it.
  TRAVEL_CLASS(TChildPart, TcxControlChildComponent)
public:
  using TcxControlChildComponent::TcxControlChildComponent;
};
TRAVEL_IMPLEMENT_CLASS(TChildPart, TcxControlChildComponent)

class TChildHost : public TTestControl {
public:
  using TTestControl::TTestControl;
  // Records the order in which components are added and removed; the overrides still call the
  // base, so the real bookkeeping takes place too.
  std::vector<String> Log;
  void AddChildComponent(TcxControlChildComponent* A) override {
    Log.push_back("add");
    TTestControl::AddChildComponent(A);
  }
  void RemoveChildComponent(TcxControlChildComponent* A) override {
    Log.push_back("remove");
    TTestControl::RemoveChildComponent(A);
  }
};

TEST_F(ControlTest, ChildComponentsBelongToTheirControl) {
  auto* Host = new TChildHost(Form.get());
  Host->AfterConstruction();
  auto* Owned = TcxControlChildComponent::CreateForControl(TChildPart::StaticClass(), Host, true);
  // An owned component belongs to the owner of the control, here the form, and not to the control
  // itself.
  EXPECT_EQ(Owned->Owner(), Form.get());
  EXPECT_EQ(Owned->Control(), Host);
  EXPECT_EQ(Owned->GetParentComponent(), Host);
  EXPECT_TRUE(Owned->HasParent());
  // Made without an owner, so the test has to free it, which it does through the unique_ptr.
  std::unique_ptr<TcxControlChildComponent> Free(
      TcxControlChildComponent::CreateForControl(TChildPart::StaticClass(), Host, false));
  EXPECT_EQ(Free->Owner(), nullptr);
  Free->SetParentComponent(Host);  // as form reading does
  // A single "add" after two creations and one SetParentComponent: creating a component for a
  // control doesn't go through AddChildComponent, while setting the parent does.
  EXPECT_EQ(Host->Log, (std::vector<String>{"add"}));
  // The destructor takes the component off its control, so the control isn't left with a pointer
  // to freed memory.
  Free.reset();
  EXPECT_EQ(Host->Log, (std::vector<String>{"add", "remove"}));
}

// A component that pops up as a menu through the screen-popup interface.
class TScreenPopup : public TComponent, public IcxScreenPopup {
public:
  using TComponent::TComponent;
  std::vector<TPoint> Shown;
  void PopupAt(int X, int Y) override { Shown.push_back({X, Y}); }
};

TEST_F(ControlTest, ContextMenuPopsUpInsideTheClientAreaOnly) {
  auto* Menu = new TScreenPopup(Form.get());
  C->SetPopupMenu(Menu);
  ASSERT_EQ(C->PopupMenu(), Menu);
  // WM_CONTEXTMENU carries screen coordinates, hence the conversion. The result 1 tells the sender
  // that the menu was handled.
  EXPECT_EQ(SendMessage(C->Handle(), WM_CONTEXTMENU, C->Handle(), PointToLParam(At(20, 30))), 1);
  SendMessage(C->Handle(), WM_CONTEXTMENU, C->Handle(), PointToLParam({-1, -1}));  // the menu key
  // The control is 200 wide, so x = 250 lies outside and no menu comes up. Three messages
  // therefore leave two recorded popups.
  SendMessage(C->Handle(), WM_CONTEXTMENU, C->Handle(), PointToLParam(At(250, 30)));  // outside
  ASSERT_EQ(Menu->Shown.size(), 2u);
  EXPECT_EQ(Menu->Shown[0], At(20, 30));
  // The point -1, -1 stands for the keyboard and is no real place, so the menu opens at the
  // control's top left corner.
  EXPECT_EQ(Menu->Shown[1], At(0, 0));
  // A plain component is no popup menu; freeing the menu clears the reference.
  auto* Plain = new TComponent(Form.get());
  // Assigning something that is no menu doesn't keep the previous one; the property becomes null.
  C->SetPopupMenu(Plain);
  EXPECT_EQ(C->PopupMenu(), nullptr);
  C->SetPopupMenu(Menu);
  delete Menu;
  EXPECT_EQ(C->PopupMenu(), nullptr);
}

class TRecordingPopupMenu : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  std::vector<TPoint> Shown;
  // Stores the place and doesn't call the base, so no real menu opens and the test goes on at
  // once.
  void Popup(int X, int Y) override { Shown.push_back({X, Y}); }
};

TEST_F(ControlTest, ClassLibraryPopupMenuShowsOnlyWithAutoPopup) {
  auto* Menu = new TRecordingPopupMenu(Form.get());
  C->SetPopupMenu(Menu);
  ASSERT_EQ(C->PopupMenu(), Menu);
  EXPECT_EQ(SendMessage(C->Handle(), WM_CONTEXTMENU, C->Handle(), PointToLParam(At(20, 30))), 1);
  ASSERT_EQ(Menu->Shown.size(), 1u);
  EXPECT_EQ(Menu->Shown[0], At(20, 30));
  EXPECT_EQ(Menu->PopupComponent(), C);
  Menu->SetAutoPopup(false);
  // With AutoPopup off the message counts as not handled, so the result is 0 and no further popup
  // is recorded.
  EXPECT_EQ(SendMessage(C->Handle(), WM_CONTEXTMENU, C->Handle(), PointToLParam(At(20, 30))), 0);
  EXPECT_EQ(Menu->Shown.size(), 1u);
}

TEST_F(ControlTest, ClickFocusesUnlessDoubleClickOrTheControlCannotFocus) {
  int Downs = 0;
  bool DoubleSeen = false;
  C->OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, int, int) {
    ++Downs;
    // Overwritten at each press, so it tells about the latest one only.
    DoubleSeen = Shift.Contains(ssDouble);
  };
  auto* Other = new TTestControl(Form.get());
  Other->AfterConstruction();
  Other->SetParent(Form.get());
  // Lies to the right of the control, which ends at x = 210, so the two don't overlap. It serves
  // to hold the focus before each click.
  Other->SetBounds(250, 10, 50, 50);
  Other->SetFocus();
  H.RunUntilIdle();
  H.Click(At(5, 5));
  H.RunUntilIdle();
  EXPECT_TRUE(C->Focused());
  EXPECT_EQ(Downs, 1);
  EXPECT_EQ(C->MouseDownPos(), (TPoint{5, 5}));

  // The second press of a double click leaves the focus where it is, and still fires.
  Other->SetFocus();
  H.RunUntilIdle();
  ASSERT_FALSE(C->Focused());
  // No time has passed since the click on the same spot, so this press counts as the second one of
  // a double click.
  H.Press(At(5, 5));
  H.RunUntilIdle();
  EXPECT_FALSE(C->Focused());
  EXPECT_EQ(Downs, 2);
  EXPECT_TRUE(DoubleSeen);
  H.Release(At(5, 5));
  H.RunUntilIdle();

  C->CanFocusIt = false;
  // Moves the clock on so that the next click starts afresh; as part of a double click it would
  // leave the focus alone anyway and prove nothing about MayFocus.
  H.Advance(1000);
  Other->SetFocus();
  H.Click(At(6, 6));
  H.RunUntilIdle();
  EXPECT_FALSE(C->Focused());
  EXPECT_EQ(Downs, 3);  // a control that does not focus on click still fires its events
}

TEST_F(ControlTest, FreeingTheControlInOnMouseDownIsSafe) {
  // The handler is stored in the control it frees: it must read nothing of its own after
  // the delete.
  C->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
    // C is cleared before the delete because writing it afterwards would go through the captured
    // this, and that is destroyed together with the handler.
    TTestControl* Self = std::exchange(C, nullptr);
    delete Self;
  };
  // Worked out beforehand, as At needs the control and the same spot is clicked again after it has
  // gone.
  TPoint P = At(5, 5);
  H.Click(P);
  H.RunUntilIdle();
  ASSERT_EQ(C, nullptr);
  // Nothing is left pointing at the freed control (a sanitized build also catches any read of
  // it): the form no longer holds it, nobody holds the mouse, and the next click on the same
  // spot reaches the form.
  EXPECT_EQ(Form->ControlCount(), 0);
  EXPECT_EQ(GetCapture(), 0u);
  int FormDowns = 0;
  Form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++FormDowns; };
  H.Click(P);
  H.RunUntilIdle();
  EXPECT_EQ(FormDowns, 1);
}

// HandleColorChange runs before the control passes the change on (its children taking the
// parent's colour have the old one still), ColorChanged after it.
TEST_F(ControlTest, ColourChangeRunsHandleColorChangeBeforeAndColorChangedAfter) {
  auto* Child = new TPanel(C);
  Child->SetParent(C);
  Child->SetParentColor(true);
  C->ColourChild = Child;
  // Brings parent and child to a known colour first. The records are then cleared, so that the
  // change to red is the only one counted.
  C->SetColor(clYellow);
  C->ChildColourAtHandle.clear();
  C->ColorChanges = 0;
  C->SetColor(clRed);
  // The child still had yellow when HandleColorChange ran, and has red once SetColor returns.
  EXPECT_EQ(C->ChildColourAtHandle, (std::vector<TColor>{clYellow}));
  EXPECT_EQ(Child->Color(), clRed);
  EXPECT_EQ(C->ColorChanges, 1);
  C->SetColor(clRed);  // no change: no call
  EXPECT_EQ(C->ColorChanges, 1);
  EXPECT_EQ(C->ChildColourAtHandle.size(), 1u);
}

TEST_F(ControlTest, DestroyWatchesAreClearedWhenTheControlGoes) {
  TcxControl* A = C;
  TcxControl* B = C;
  // The control is given the address of the pointer variable, so the variable must either outlive
  // the control or be taken off the list first.
  C->AddDestroyWatch(&A);
  C->AddDestroyWatch(&B);
  C->RemoveDestroyWatch(&B);
  delete C;
  C = nullptr;
  EXPECT_EQ(A, nullptr);
  // B still holds the old address, so it may be compared with null but not followed.
  EXPECT_NE(B, nullptr);  // no longer watched
}

class TFontListener : public IcxControlFontObserver {
public:
  // One name for each notification, taken from the font at that moment, so a test sees both how
  // often and with what value it was called.
  std::vector<String> Seen;
  void ControlFontChanged(TcxControl*, TFont* F) override { Seen.push_back(F->Name()); }
};

TEST_F(ControlTest, FontListenersHearEveryFontChange) {
  TFontListener L;
  C->AddFontListener(&L);
  C->Font()->SetName("Arial");
  // The listener is a local object known to the control by its address, so it has to be removed
  // before it goes out of scope. The change to Tahoma then goes unheard.
  C->RemoveFontListener(&L);
  C->Font()->SetName("Tahoma");
  ASSERT_EQ(L.Seen.size(), 1u);
  EXPECT_EQ(L.Seen[0], "Arial");
}

class TCaptureObject : public TObject, public IcxCaptureLossNotify {
public:
  int Lost = 0;
  void CaptureLost() override { ++Lost; }
};

TEST_F(ControlTest, ReplacedCaptureObjectIsToldAndTheMouseIsReleased) {
  TCaptureObject A, B;
  C->SetMouseCaptureObject(&A);
  EXPECT_TRUE(C->MouseCapture());
  // Handing the capture to B tells A of its loss. Setting null afterwards tells B and also
  // releases the mouse.
  C->SetMouseCaptureObject(&B);
  EXPECT_EQ(A.Lost, 1);
  C->SetMouseCaptureObject(nullptr);
  EXPECT_EQ(B.Lost, 1);
  EXPECT_FALSE(C->MouseCapture());
}

// In-control drag and drop -------------------------------------------------------------------

struct TDragLog {
  std::vector<String> Events;
  bool Immediate = false;
};
// The control makes the drag object from a class, so a test can't hand it a log. The object
// reaches the log through this pointer without a null check, so the pointer must be set for the
// whole life of each such object.
TDragLog* GDragLog = nullptr;

class TLoggingDragObject : public TcxDragAndDropObject {
  TRAVEL_CLASS(TLoggingDragObject, TcxDragAndDropObject)
public:
  explicit TLoggingDragObject(TcxControl* C) : TcxDragAndDropObject(C) { GDragLog->Events.push_back("create"); }
  ~TLoggingDragObject() override { GDragLog->Events.push_back("free"); }
  // True lets the drag begin at the press itself, without waiting for the mouse to leave the
  // threshold square.
  bool GetImmediateStart() override { return GDragLog->Immediate; }
  void BeginDragAndDrop() override {
    GDragLog->Events.push_back("begin");
    TcxDragAndDropObject::BeginDragAndDrop();
  }
  void DragAndDrop(TPoint P, bool& Accepted) override {
    // The point is in client coordinates of the control: x = 40 is accepted and x = 150 is
    // refused. The answer is set before the base call so that the base already sees it.
    Accepted = P.X < 100;
    TcxDragAndDropObject::DragAndDrop(P, Accepted);
  }
  void EndDragAndDrop(bool Accepted) override { GDragLog->Events.push_back(Accepted ? "end+" : "end-"); }
  void AfterDragAndDrop(bool Accepted) override { GDragLog->Events.push_back(Accepted ? "after+" : "after-"); }
};
TRAVEL_IMPLEMENT_CLASS(TLoggingDragObject, TcxDragAndDropObject)

class DragTest : public ControlTest {
protected:
  TDragLog Log;
  void SetUp() override {
    ControlTest::SetUp();
    // Set before the class is registered with the control, so no drag object can be made while the
    // pointer is null.
    GDragLog = &Log;
    C->SetDragAndDropObjectClass(TLoggingDragObject::StaticClass());
    C->OnStartDrag = [](TPoint) { return true; };
    // A cursor that no drag uses, so that a test can tell whether it was restored afterwards.
    Screen->SetCursor(crIBeam);
    H.Advance(5000);  // no press of an earlier test counts as the first half of a double click
  }
  // Log goes away with the fixture. Drag objects must be freed by then, as their destructor writes
  // through this pointer.
  void TearDown() override { GDragLog = nullptr; }
};

TEST_F(ControlTest, PressedAreaIsEverywhereForManualDragElseTheThresholdSquare) {
  // Leaves a known press position behind, which the square is centred on. IsMouseInPressedArea is
  // then asked directly with made-up points.
  H.Press(At(20, 20));
  H.Release(At(20, 20));
  H.RunUntilIdle();
  ASSERT_EQ(C->MouseDownPos(), (TPoint{20, 20}));
  // The edge itself is outside. With a threshold of 4, for example, x = 23 is still in the square
  // around 20 and x = 24 is not. Manual mode has no such limit, so even 150, 90 counts as inside.
  const int T = DragThreshold();
  struct Case {
    TDragMode Mode;
    TPoint P;
    bool Expected;
  } cases[] = {
      {dmManual, {20, 20}, true},          {dmManual, {20 + T, 20}, true},
      {dmManual, {150, 90}, true},         {dmAutomatic, {20, 20}, true},
      {dmAutomatic, {20 + T - 1, 20 - T + 1}, true}, {dmAutomatic, {20 + T, 20}, false},
      {dmAutomatic, {20, 20 - T}, false},  {dmAutomatic, {150, 90}, false},
  };
  for (const Case& c : cases) {
    C->SetDragMode(c.Mode);
    EXPECT_EQ(C->IsMouseInPressedArea(c.P.X, c.P.Y), c.Expected)
        << (c.Mode == dmManual ? "manual " : "automatic ") << c.P.X << "," << c.P.Y;
  }
}

TEST_F(DragTest, MoveInsideTheThresholdNeverBegins) {
  const int T = DragThreshold();
  H.Press(At(20, 20));
  H.MoveTo(At(20 + T - 1, 20));
  H.Release(At(20 + T - 1, 20));
  H.RunUntilIdle();
  // The object is made at the press and freed at the release. As the drag never began, there is no
  // "end" or "after" either.
  EXPECT_EQ(Log.Events, (std::vector<String>{"create", "free"}));
  EXPECT_EQ(C->DragAndDropState(), idsIdle);
}

TEST_F(DragTest, ReleaseAcceptsAndEscCancels) {
  struct Case {
    bool Esc;
    std::vector<String> Expected;
  } cases[] = {
      {false, {"create", "begin", "end+", "after+", "free"}},
      {true, {"create", "begin", "end-", "after-", "free"}},
  };
  for (const Case& c : cases) {
    Log.Events.clear();
    // Keeps this press from pairing with the one of the previous case into a double click, which
    // would start no drag.
    H.Advance(1000);
    H.Press(At(20, 20));
    H.MoveTo(At(40, 20));
    H.RunUntilIdle();
    EXPECT_EQ(C->DragAndDropState(), idsDragging);
    EXPECT_EQ(Screen->Cursor(), crDrag);  // over an accepting place
    // Over 100, so the place refuses. The release here still gives "end+" in the first case: that
    // flag tells a release from a cancel and doesn't depend on the place below the mouse.
    H.MoveTo(At(150, 20));
    H.RunUntilIdle();
    EXPECT_EQ(Screen->Cursor(), crNoDrop);
    if (c.Esc) H.Key(VK_ESCAPE);
    // After Esc the button is still down and has to come up for the next case. This release adds
    // no event to the log.
    H.Release(At(150, 20));
    H.RunUntilIdle();
    EXPECT_EQ(Log.Events, c.Expected);
    EXPECT_EQ(Screen->Cursor(), crIBeam);  // the cursor saved at the start
    EXPECT_EQ(C->DragAndDropState(), idsIdle);
  }
}

TEST_F(DragTest, ImmediateStartBeginsAtThePressAndDoubleClickNeverStarts) {
  Log.Immediate = true;
  H.Press(At(20, 20));
  H.RunUntilIdle();
  EXPECT_EQ(C->DragAndDropState(), idsDragging);
  H.Release(At(20, 20));
  H.RunUntilIdle();
  H.Advance(1000);
  Log.Events.clear();
  H.DoubleClick(At(30, 30));
  H.RunUntilIdle();
  // The first press of the double click starts and ends a drag; the second press none.
  EXPECT_EQ(std::count(Log.Events.begin(), Log.Events.end(), String("begin")), 1);
}

TEST_F(ControlTest, DragStartDetectionEndsOnLeavingTheSquareReleaseOrEsc) {
  struct Case {
    const char* Name;
    std::function<void(THarness&, TPoint)> Input;
    TcxDragDetect Expected;
  } cases[] = {
      {"moved out of the square", [](THarness& H, TPoint P) { H.MoveTo({P.X + DragThreshold() + 1, P.Y}); }, ddDrag},
      {"moved inside, then released",
       [](THarness& H, TPoint P) {
         H.MoveTo({P.X + DragThreshold() - 1, P.Y});
         H.Release({P.X + DragThreshold() - 1, P.Y});
       },
       ddNone},
      {"Esc", [](THarness& H, TPoint) { H.Key(VK_ESCAPE); }, ddCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPoint P = At(30, 30);
    // The square is laid around the cursor's place when detection starts, so the cursor must be at
    // P beforehand.
    H.MoveTo(P);
    H.RunUntilIdle();
    // DetectDragStart waits in a message loop of its own and returns only when the gesture is
    // decided, so the input has to be queued before the call.
    H.Then([&] { c.Input(H, P); });
    EXPECT_EQ(DetectDragStart(C->Handle()), c.Expected);
    EXPECT_EQ(GetCapture(), 0u);  // the capture it took is given back
    H.RunUntilIdle();
  }
}

TEST_F(ControlTest, DragImagesAreDrawnByTheControl) {
  EXPECT_EQ(C->GetDragImages(), nullptr);
  C->WithDragImages = true;
  // The list is made on first use, with the size from GetDragImagesSize and one image painted by
  // DrawDragImage.
  TcxDragImageList* Images = C->GetDragImages();
  ASSERT_NE(Images, nullptr);
  EXPECT_EQ(Images->Count(), 1);
  EXPECT_EQ(Images->Width(), 20);
  EXPECT_EQ(Images->Height(), 10);
  EXPECT_EQ(C->GetDragImages(), Images);  // made once
  C->FreeDragImages();
  // DragImages just reads the list, so it can show that there is none; GetDragImages would make a
  // new one.
  EXPECT_EQ(C->DragImages(), nullptr);
  // A control may have its images in a list of its own class.
  C->DragImagesClass = TWideDragImageList::StaticClass();
  Images = C->GetDragImages();
  ASSERT_NE(Images, nullptr);
  EXPECT_EQ(Images->ClassType(), TWideDragImageList::StaticClass());
  EXPECT_EQ(Images->Count(), 1);
  C->FreeDragImages();
}

// Mouse tracking ---------------------------------------------------------------------------------

class TTrackingCaller : public IcxMouseTrackingCaller {
public:
  int Leaves = 0;
  void MouseLeave() override { ++Leaves; }
};

TEST_F(ControlTest, TrackingReportsTheLeaveOnceAndSendsMouseLeaveOnlyOutsideTheControl) {
  int ControlLeaves = 0;
  C->OnMouseLeave = [&](TObject*) { ++ControlLeaves; };
  // The area is in client coordinates. The point 100, 50 is outside the 20 x 20 area but inside
  // the control, so the caller hears of a leave and the control doesn't. The point 300, 50 is
  // outside both.
  struct Case {
    const char* Name;
    TRect Area;
    TPoint MoveTo;
    int ControlLeaves;
  } cases[] = {
      {"a child area, cursor still in the control", Rect(0, 0, 20, 20), {100, 50}, 0},
      {"the whole control", Rect(0, 0, 200, 100), {300, 50}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ControlLeaves = 0;
    H.MoveTo(At(5, 5));
    H.RunUntilIdle();
    // A new caller for each case. Reporting the leave also ends the tracking, so nothing refers to
    // it when the pass is over.
    TTrackingCaller Caller;
    BeginMouseTracking(C, c.Area, &Caller);
    BeginMouseTracking(C, c.Area, &Caller);  // a second start for the same caller is ignored
    EXPECT_EQ(MouseTrackingCount(), 1);
    // Time for a tracking tick while the cursor is still in the area, which must report nothing.
    H.Advance(10);
    H.RunUntilIdle();
    EXPECT_EQ(Caller.Leaves, 0);
    SetCursorPos(At(c.MoveTo.X, c.MoveTo.Y).X, At(c.MoveTo.X, c.MoveTo.Y).Y);
    H.RunUntilIdle();
    // The window system may already have sent the control a leave for the move. Taking the count
    // here leaves just those that tracking sends.
    const int Before = ControlLeaves;  // what the window system itself reported
    H.Advance(10);
    H.RunUntilIdle();
    // A second tick outside the area, to show that the leave isn't reported again.
    H.Advance(10);
    H.RunUntilIdle();
    EXPECT_EQ(Caller.Leaves, 1);
    EXPECT_FALSE(IsMouseTracking(&Caller));
    EXPECT_EQ(ControlLeaves - Before, c.ControlLeaves);
  }
}

TEST_F(ControlTest, TrackingTimersLeftAtTheEndAreStoppedSilently) {
  TTrackingCaller Caller;
  BeginMouseTracking(nullptr, Rect(0, 0, 10, 10), &Caller);
  EndMouseTracking(&Caller);
  EndMouseTracking(&Caller);  // not tracked: nothing
  auto Leaked = std::make_unique<TTrackingCaller>();
  // Left running on purpose, so that FinalizeMouseTracking has something to stop.
  BeginMouseTracking(nullptr, Rect(0, 0, 10, 10), Leaked.get());
  EXPECT_NO_THROW(FinalizeMouseTracking());
  EXPECT_EQ(MouseTrackingCount(), 0);
  Leaked.reset();
  // Far outside the tracked area, and then long enough for several ticks: a timer still alive
  // would now report a leave to the freed caller.
  H.MoveTo({500, 500});
  H.Advance(50);
  EXPECT_NO_THROW(H.RunUntilIdle());  // no timer calls the freed caller
}

// Wheel and middle-button scrolling -------------------------------------------------------------

TEST_F(ControlTest, WheelScrollsByTheSystemLineCountOnlyWithAVerticalBar) {
  // Sets the line count explicitly, so the result doesn't depend on the system's own setting.
  SystemParametersInfo(SPI_SETWHEELSCROLLLINES, 3, nullptr);
  C->SetFocus();
  H.MoveTo(At(50, 50));
  H.Wheel(-WHEEL_DELTA);
  H.RunUntilIdle();
  EXPECT_TRUE(C->Scrolls.empty());  // no vertical bar: nothing scrolls
  C->ContentHeight = 1000;
  Relayout();
  H.Wheel(-WHEEL_DELTA);
  H.Wheel(WHEEL_DELTA);
  H.RunUntilIdle();
  // Each notch gives three single line steps, not one step of three lines: three down for the
  // negative turn, then three up for the positive one.
  std::vector<TScrollRec> Expected(3, {sbVertical, scLineDown});
  Expected.insert(Expected.end(), 3, {sbVertical, scLineUp});
  EXPECT_EQ(C->Scrolls, Expected);
}

TEST_F(ControlTest, MiddleButtonScrollingRunsUntilTheNextClick) {
  C->ContentHeight = 1000;
  Relayout();
  const TPoint Anchor = At(50, 40);
  size_t AfterFar = 0, AfterNear = 0;
  bool WasScrolling = false;
  H.Press(Anchor, mbMiddle);
  H.Release(Anchor, mbMiddle);  // a plain middle click leaves the mode running
  // The mode keeps control while it runs, so all that should happen during it is queued with Then
  // and carried out inside RunUntilIdle further down.
  H.Then([&] { WasScrolling = C->IsScrollingByMouse(); });
  H.Then([&] { H.MoveTo({Anchor.X, Anchor.Y + 100}); });  // speed 12: every 20 ms tick
  // One step for each tick, so that a tick is handled before the clock moves on. Five ticks at
  // full speed give the five scrolls in AfterFar.
  for (int I = 0; I < 5; ++I) H.Then([&] { H.Advance(20); });
  H.Then([&] {
    AfterFar = C->Scrolls.size();
    H.MoveTo({Anchor.X, Anchor.Y + 20});  // speed 1: every twelfth tick
  });
  // At speed 1 a scroll comes once in twelve ticks, so these twelve add exactly one to the five.
  for (int I = 0; I < 12; ++I) H.Then([&] { H.Advance(20); });
  H.Then([&] {
    AfterNear = C->Scrolls.size();
    H.Press({Anchor.X, Anchor.Y + 20});
  });
  int Downs = 0;
  // Counts left presses alone, so the middle press that starts the mode can't disturb the result.
  // It is set before RunUntilIdle carries out the queued steps.
  C->OnMouseDown = [&](TObject*, TMouseButton B, TShiftState, int, int) { Downs += B == mbLeft; };
  H.RunUntilIdle();
  H.Release({Anchor.X, Anchor.Y + 20});
  H.RunUntilIdle();
  EXPECT_TRUE(WasScrolling);
  EXPECT_EQ(AfterFar, 5u);
  EXPECT_EQ(AfterNear - AfterFar, 1u);
  for (const TScrollRec& S : C->Scrolls) EXPECT_EQ(S, (TScrollRec{sbVertical, scLineDown}));
  EXPECT_FALSE(C->IsScrollingByMouse());
  EXPECT_EQ(Downs, 0);  // the press that ended the mode is not delivered
  EXPECT_EQ(GetCapture(), 0u);
}

TEST(Hourglass, NestedShowsRestoreTheFirstSavedCursor) {
  THarness H;
  Screen->SetCursor(crIBeam);
  ShowHourglassCursor();
  ShowHourglassCursor();
  HideHourglassCursor();
  // Two shows need two hides. The second show must not save the hourglass as the cursor to return
  // to, or the last hide would bring back an hourglass.
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  HideHourglassCursor();
  EXPECT_EQ(Screen->Cursor(), crIBeam);
  HideHourglassCursor();  // unbalanced: nothing
  EXPECT_EQ(Screen->Cursor(), crIBeam);
  // Screen is shared by the tests, so the cursor is put back for those that follow.
  Screen->SetCursor(crDefault);
}

// Popup window ----------------------------------------------------------------------------------

class PopupTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 1024, 768));
  TPanel* Owner = nullptr;
  // Declared after the form and so destroyed before it: the owner panel still exists while the
  // popup goes.
  std::unique_ptr<TcxPopupWindow> Popup = std::make_unique<TcxPopupWindow>();

  void SetUp() override {
    // The work area is 28 pixels lower than the form, so the vertical cases test against 740 and
    // not 768.
    H.Backend().SetWorkArea(Rect(0, 0, 1024, 740));
    Owner = new TPanel(Form.get());
    Owner->SetParent(Form.get());
    Form->Show();
    H.RunUntilIdle();
    // Keeps the popup at 150 x 200, the size that all the expected positions are worked out from.
    Popup->SetAutoFit(false);
    Popup->SetBounds(0, 0, 150, 200);
    Popup->SetOwnerRectControl(Owner);
  }
  TPoint Place(TRect OwnerBounds, TcxPopupOpenDirection Dir, TcxPopupHorzAnchor Ha, TcxPopupVertAnchor Va) {
    Owner->SetBoundsRect(OwnerBounds);
    // The owner rectangle is relative to the owner control, so it starts at 0, 0 and has the
    // panel's full size. The form lies at the screen's origin, so the panel's bounds are screen
    // coordinates as well.
    Popup->SetOwnerRect(Rect(0, 0, OwnerBounds.Width(), OwnerBounds.Height()));
    Popup->SetOpenDirection(Dir);
    Popup->SetHorzAnchor(Ha);
    Popup->SetVertAnchor(Va);
    TPoint P;
    // Works the place out without showing the popup, so many placements can be tried in a row.
    Popup->CalculatePosition(P);
    return P;
  }
};

TEST_F(PopupTest, PlacementFlipsToTheRoomierSideAndStaysInTheWorkArea) {
  // Near the bottom, 660 + 200 = 860 passes 740, so the popup goes above at 640 - 200 = 440. With
  // the owner from 100 to 600 neither side has 200 pixels, but 140 below beats 100 above, so it
  // stays at 600 although it runs out of the work area. The flip is chosen by room; the other axis
  // is clamped, as in 1024 - 150 = 874 for an owner at 950.
  struct Case {
    const char* Name;
    TRect Owner;
    TcxPopupOpenDirection Dir;
    TcxPopupHorzAnchor Ha;
    TcxPopupVertAnchor Va;
    TPoint Expected;
  } cases[] = {
      {"below", Rect(100, 100, 200, 120), podVertical, phaLeft, pvaBottom, {100, 120}},
      {"near the bottom: flips above", Rect(100, 640, 200, 660), podVertical, phaLeft, pvaBottom, {100, 440}},
      {"less room above: stays below", Rect(100, 100, 200, 600), podVertical, phaLeft, pvaBottom, {100, 600}},
      {"above with no room: flips below", Rect(100, 50, 200, 70), podVertical, phaLeft, pvaTop, {100, 70}},
      {"right edges line up", Rect(300, 100, 400, 120), podVertical, phaRight, pvaBottom, {250, 120}},
      {"right anchor past the left edge", Rect(10, 100, 60, 120), podVertical, phaRight, pvaBottom, {0, 120}},
      {"clamped at the right edge", Rect(950, 100, 1000, 120), podVertical, phaLeft, pvaBottom, {874, 120}},
      {"centred on both axes", Rect(100, 100, 200, 120), podVertical, phaCenter, pvaCenter, {75, 10}},
      {"centred and clamped", Rect(0, 0, 20, 20), podVertical, phaCenter, pvaCenter, {0, 0}},
      {"to the right", Rect(100, 100, 200, 120), podHorizontal, phaRight, pvaTop, {200, 100}},
      {"right with no room: flips left", Rect(900, 100, 1000, 120), podHorizontal, phaRight, pvaTop, {750, 100}},
      {"sideways opening clamps vertically", Rect(100, 700, 200, 720), podHorizontal, phaRight, pvaTop, {200, 540}},
  };
  // Right edges line up at 400 - 150 = 250, and 60 - 150 = -90 becomes 0. Centring puts the middle
  // of the owner, 150, 110, in the middle of the popup, which gives 75, 10. Sideways, 1000 + 150
  // passes 1024, so the popup flips to 900 - 150 = 750, and a top of 700 is pulled up to 740 - 200
  // = 540.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Place(c.Owner, c.Dir, c.Ha, c.Va), c.Expected);
  }
}

TEST_F(PopupTest, AutoFitMovesChildrenInsideTheFrameAndGrows) {
  auto* Child = new TPanel(Popup.get());
  Child->SetParent(Popup.get());
  Child->SetBounds(0, 0, 100, 50);
  Popup->SetAutoFit(true);
  Popup->SetBorderStyle(pfsDouble3D);
  Popup->SetFrameSpace(2);
  // The double frame takes 2 pixels and the frame space another 2, so 4 for each side and 8 for
  // both.
  EXPECT_EQ(Popup->GetHorzBorderWidth(), 8);
  Popup->CalculateSize();
  // The child keeps its 100 x 50 and moves by 4 both ways. The popup becomes 100 + 8 = 108 wide
  // and 50 + 8 = 58 high.
  EXPECT_EQ(Child->BoundsRect(), Rect(4, 4, 104, 54));
  EXPECT_EQ(Popup->Width(), 108);
  EXPECT_EQ(Popup->Height(), 58);
  Popup->SetBorderStyle(pfsSingle);  // children move back by the old widths
  EXPECT_EQ(Child->BoundsRect(), Rect(0, 0, 100, 50));
}

TEST_F(PopupTest, ClosesWhenAnotherFormOrProgramIsActivated) {
  Owner->SetBoundsRect(Rect(100, 100, 200, 120));
  Popup->SetOwnerRect(Rect(0, 0, 100, 20));
  Popup->ShowPopup();
  H.RunUntilIdle();
  EXPECT_TRUE(Popup->Visible());
  EXPECT_EQ(Popup->Left(), 100);
  EXPECT_EQ(Popup->Top(), 120);
  EXPECT_TRUE(Popup->Active());
  // Takes the activation from the popup to the form, which is enough to close it.
  Form->SetFocus();
  H.RunUntilIdle();
  EXPECT_FALSE(Popup->Visible());

  Popup->ShowPopup();
  H.RunUntilIdle();
  // This time nothing in the program takes the focus; the program as a whole loses activation.
  InputAppActivate(false);
  H.RunUntilIdle();
  EXPECT_FALSE(Popup->Visible());
}

// A drag of the whole control (DragMode dmAutomatic) onto a panel beside it.
class ClassLibraryDragTest : public ControlTest {
protected:
  TPanel* Target = nullptr;
  std::vector<String> Events;
  void SetUp() override {
    ControlTest::SetUp();
    Target = new TPanel(Form.get());
    Target->SetBounds(250, 10, 100, 100);
    Target->SetParent(Form.get());
    Target->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; };
    Target->OnDragDrop = [this](TObject*, TObject* Source, int, int) {
      Events.push_back(Source == C ? "drop:control" : "drop:other");
    };
    C->SetDragMode(dmAutomatic);
    C->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Events.push_back("down"); };
    C->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { Events.push_back("up"); };
    // The qualified name picks the event declared in TControl, whichever one the derived class
    // shows under that name.
    C->TControl::OnEndDrag = [this](TObject*, TObject* T, int, int) {
      Events.push_back(T == Target ? "end:target" : T == nullptr ? "end:none" : "end:other");
    };
    H.Advance(5000);
  }
  // Lets go of Ctrl even if a failed assertion ended the test while the key was down, so it can't
  // turn the next drag into a copy.
  void TearDown() override { H.KeyUp(VK_CONTROL); }
  TPoint OnTarget() { return Target->ClientToScreen({50, 50}); }
};

TEST_F(ClassLibraryDragTest, ThePressReachesTheControlAndTheDragStartsOnceTheMouseMoves) {
  H.Press(At(20, 20));
  H.MoveTo(At(20 + DragThreshold() + 1, 20));
  H.RunUntilIdle();
  ASSERT_TRUE(C->Dragging());
  EXPECT_NE(dynamic_cast<TcxDragControlObject*>(CurrentDragObject()), nullptr);
  H.MoveTo(OnTarget());
  H.RunUntilIdle();
  EXPECT_EQ(H.Backend().ShownCursor(), Screen->Cursors(crDrag));
  H.KeyDown(VK_CONTROL);
  // The cursor is looked at again after a mouse move of one pixel, made so that the drag gets an
  // event while Ctrl is down.
  H.MoveTo({OnTarget().X + 1, OnTarget().Y});
  H.RunUntilIdle();
  EXPECT_EQ(H.Backend().ShownCursor(), Screen->Cursors(crcxDragCopy));  // Ctrl: a copy
  H.KeyUp(VK_CONTROL);
  H.Release(OnTarget());
  H.RunUntilIdle();
  EXPECT_FALSE(C->Dragging());
  EXPECT_EQ(CurrentDragObject(), nullptr);
  // The drag's own object freed itself in Finished (a leak would show under the sanitizers).
  EXPECT_EQ(Events, (std::vector<String>{"down", "drop:control", "end:target"}));
}

TEST_F(ClassLibraryDragTest, AReleaseOrEscInsideTheSquareStartsNoDrag) {
  struct Case {
    const char* Name;
    bool Esc;
    // Both rows expect an ordinary press and release. Esc ends the wait for a drag, but the
    // control still gets the release that follows.
    std::vector<String> Events;
  } cases[] = {
      {"release", false, {"down", "up"}},
      {"Esc, then release", true, {"down", "up"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Events.clear();
    H.Advance(1000);
    H.Press(At(20, 20));
    H.MoveTo(At(21, 20));
    if (c.Esc) H.Key(VK_ESCAPE);
    H.Release(At(21, 20));
    H.RunUntilIdle();
    EXPECT_FALSE(C->Dragging());
    EXPECT_EQ(Events, c.Events);
  }
}

TEST_F(ClassLibraryDragTest, StartDragRefusingCancelsTheDrag) {
  C->RefuseDrag = true;
  H.Press(At(20, 20));
  H.MoveTo(OnTarget());
  H.RunUntilIdle();
  EXPECT_FALSE(C->Dragging());
  EXPECT_EQ(CurrentDragObject(), nullptr);
  // The release takes place over a panel that accepts everything, so a drag that was still alive
  // would show up as a drop.
  H.Release(OnTarget());
  H.RunUntilIdle();
  EXPECT_EQ(std::count(Events.begin(), Events.end(), String("drop:control")), 0);
}

// A drag object of the program's own, dragged from a panel over the suite control: the
// control keeps it as the current drag object until the drag leaves, and hides its image
// while painting.
class TImageDragObject : public TDragObject {
public:
  TDragImageList Images;
  TImageDragObject() {
    // The list and the bitmap have the same size of 8 x 8, and the image is added without a mask.
    Images.SetSize(8, 8);
    TBitmap B;
    B.SetSize(8, 8);
    Images.Add(&B, nullptr);
  }
  TDragImageList* GetDragImages() override { return &Images; }
};

TEST_F(ClassLibraryDragTest, TheCurrentDragObjectIsKnownWhileOverASuiteControl) {
  // Lives on the stack, so the drag must be over before the test returns; the Esc at the end sees
  // to that.
  TImageDragObject Obj;
  Target->OnStartDrag = [&](TObject*, TDragObject*& D) { D = &Obj; };
  Target->SetDragMode(dmAutomatic);
  C->TControl::OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; };
  // Starts as the wrong answer, so the test can't pass just because no painting took place.
  bool shownWhilePainting = true;
  int paints = 0;
  C->PaintProbe = [&] {
    ++paints;
    shownWhilePainting = Obj.Images.ImageShown();
  };
  H.Press(OnTarget());
  H.MoveTo(At(50, 50));
  H.RunUntilIdle();
  EXPECT_EQ(GetCurrentDragObject(), &Obj);
  EXPECT_TRUE(Obj.Images.ImageShown());
  C->Invalidate();
  H.RunUntilIdle();
  EXPECT_GT(paints, 0);
  EXPECT_FALSE(shownWhilePainting);
  EXPECT_TRUE(Obj.Images.ImageShown());  // back after the painting
  // Going back over the source panel leaves the control, which must forget the drag object
  // although the drag itself goes on.
  H.MoveTo(OnTarget());
  H.RunUntilIdle();
  EXPECT_EQ(GetCurrentDragObject(), nullptr);  // left the suite control
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
}

TEST_F(ControlTest, ParentBackgroundChangesAreNoticedAtTheNextPaint) {
  EXPECT_TRUE(C->ParentBackground());
  C->SetParentBackground(false);
  // Setting the property doesn't notify at once; the control finds the difference when it paints.
  // A later paint without a change notifies no more.
  EXPECT_EQ(C->ParentBackgroundChanges, 0);
  H.RunUntilIdle();  // the change repaints
  EXPECT_EQ(C->ParentBackgroundChanges, 1);
  C->Invalidate();
  H.RunUntilIdle();
  EXPECT_EQ(C->ParentBackgroundChanges, 1);
}

}  // namespace
