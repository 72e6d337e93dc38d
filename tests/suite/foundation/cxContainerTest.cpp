/*
 * Exercises the container with its style and view info, the popup window with its closing rules,
 * and the inner list box. Style tests read values through a chain of controllers without needing a
 * window. The container fixtures build a form inside a harness, send simulated input and run until
 * idle before they look, because focus, frame state and closing settle while messages are handled.
 * Frames are calculated by real containers and compared with reference images. The native theme,
 * the active-application state and the main form are process-wide, so a test that changes one has
 * to put it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/PixelDC.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/Themes.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "suite/foundation/cxContainer.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/foundation/ReferenceSheet.h"

namespace {

// Container style and style controller ------------------------------------------------------------

std::unique_ptr<TcxStyleController> MakeController() {
  // std::make_unique runs only the constructor, so the second construction step is called by hand
  // before the controller is used. The fixtures do the same for containers and popups.
  auto C = std::make_unique<TcxStyleController>();
  C->AfterConstruction();
  return C;
}

TEST(ContainerStyle, DefaultsFollowTheLookAndFeel) {
  // The second argument selects the mode: false gives a style that falls back to controllers and
  // defaults, true the direct access mode tested further down.
  TcxContainerStyle S(nullptr, false);
  struct Case {
    TcxLookAndFeelKind Kind;
    TcxContainerBorderStyle Border;
  } cases[] = {{lfUltraFlat, cbsUltraFlat}, {lfStandard, cbs3D}, {lfFlat, cbsFlat}};
  // The border style is never assigned here, so each read works out the default from the current
  // kind. Changing the kind is enough to change the answer, and the set of assigned values is
  // still empty at the end.
  for (const Case& c : cases) {
    S.LookAndFeel()->SetKind(c.Kind);
    EXPECT_EQ(S.BorderStyle(), c.Border);
  }
  EXPECT_EQ(S.Color(), clWindow);
  EXPECT_EQ(S.BorderColor(), clWindowFrame);
  EXPECT_EQ(S.Edges(), cxBordersAll);
  EXPECT_TRUE(S.HotTrack());
  EXPECT_FALSE(S.Shadow());
  EXPECT_TRUE(S.TransparentBorder());
  EXPECT_TRUE(S.AssignedValues().Empty());
  String Name;
  EXPECT_TRUE(S.GetStyleValueName(csvTransparentBorder, Name));
  EXPECT_EQ(Name, "TransparentBorder");
  // A position that names no value makes the call return false instead of throwing.
  EXPECT_FALSE(S.GetStyleValueName(8, Name));
}

TEST(ContainerStyle, UnassignedValuesComeThroughTheControllerChain) {
  auto C1 = MakeController();
  auto C2 = MakeController();
  C2->Style()->SetColor(clRed);
  C2->Style()->SetTransparentBorder(false);
  // The chain runs from S to C1 to C2. Colour is missing in S and in C1, so red comes from C2; the
  // border style is found one step earlier, in C1.
  C1->Style()->SetStyleController(C2.get());
  C1->Style()->SetBorderStyle(cbsSingle);
  TcxContainerStyle S(nullptr, false);
  S.SetStyleController(C1.get());
  EXPECT_EQ(S.Color(), clRed);
  EXPECT_EQ(S.BorderStyle(), cbsSingle);
  EXPECT_FALSE(S.IsValueStored(csvColor));  // inherited values are not written
  // Assigned and stored are different questions. A value set anywhere along the chain counts as
  // assigned, while stored is true only for a value the style holds itself.
  EXPECT_TRUE(S.IsValueAssigned(csvTransparentBorder));
  EXPECT_FALSE(S.IsValueAssigned(csvShadow));
  S.SetColor(clBlue);
  EXPECT_EQ(S.Color(), clBlue);
  EXPECT_TRUE(S.IsValueStored(csvColor));
  // Taking a flag out of the assigned set is how a value is given up: the blue set above stops
  // counting and the red of C2 shows through again.
  TcxContainerStyleValues V = S.AssignedValues();
  V.Exclude(csvColor);
  S.SetAssignedValues(V);
  EXPECT_EQ(S.Color(), clRed);  // follows the controller again
  // The controller's font reaches the style without becoming its own assignment.
  C2->Style()->Font()->SetName("Arial");
  EXPECT_EQ(S.Font()->Name(), "Arial");
  EXPECT_FALSE(S.AssignedValues().Contains(csvFont));
  // Destroying a controller leaves its listeners with defaults.
  C2.reset();
  // S still listens to C1 at this point, but C1 has lost its own controller, so the colour falls
  // through to the default.
  EXPECT_EQ(S.Color(), clWindow);
  C1.reset();
  EXPECT_EQ(S.StyleController(), nullptr);
  EXPECT_EQ(S.BorderStyle(), S.GetDefaultBorderStyle());
}

TEST(ContainerStyle, ChangesAreReportedOncePerBracketAndOnlyWhenSomethingChanged) {
  TcxContainerStyle S(nullptr, false);
  int Changes = 0;
  S.OnChanged = [&](TObject*) { ++Changes; };
  // Brackets nest. Ten colours are set at depth two, the first EndUpdate only brings the depth to
  // one and reports nothing, and the second closes the bracket with a single report.
  S.BeginUpdate();
  S.BeginUpdate();
  for (int I = 0; I < 10; ++I) S.SetBorderColor(TColor(I));
  S.EndUpdate();
  EXPECT_EQ(Changes, 0);
  S.EndUpdate();
  EXPECT_EQ(Changes, 1);
  S.SetColor(clWindow);  // the inherited value: becomes assigned and reports
  EXPECT_EQ(Changes, 2);
  EXPECT_TRUE(S.AssignedValues().Contains(csvColor));
  S.SetColor(clWindow);  // assigned and equal: nothing
  EXPECT_EQ(Changes, 2);
}

TEST(ContainerStyle, ControllerCyclesAreRefused) {
  auto C1 = MakeController();
  auto C2 = MakeController();
  // A style cannot use the controller it belongs to, which is the shortest cycle. The refusal is
  // silent and leaves the controller null.
  C1->Style()->SetStyleController(C1.get());
  EXPECT_EQ(C1->Style()->StyleController(), nullptr);
  C1->Style()->SetStyleController(C2.get());
  C2->Style()->SetStyleController(C1.get());  // C1's style already uses C2
  EXPECT_EQ(C2->Style()->StyleController(), nullptr);
  // Refusing the second link does not disturb the first one, which was set before it.
  EXPECT_EQ(C1->Style()->StyleController(), C2.get());
}

TEST(ContainerStyle, ControllerTellsItsListenersAndItsEvent) {
  auto C = MakeController();
  TcxContainerStyle A(nullptr, false), B(nullptr, false);
  A.SetStyleController(C.get());
  B.SetStyleController(C.get());
  EXPECT_EQ(C->ListenerCount(), 2);
  // Attaching to a controller also chains the look and feel, so a kind set on the controller can
  // reach the style. Detaching, checked at the end, clears that link too.
  EXPECT_EQ(A.LookAndFeel()->MasterLookAndFeel(), C->Style()->LookAndFeel());
  std::vector<TcxContainerStyle*> Told;
  int AChanges = 0;
  A.OnChanged = [&](TObject*) { ++AChanges; };
  C->OnStyleChanged = [&](TObject*, TcxContainerStyle* S) { Told.push_back(S); };
  C->Style()->SetShadow(true);
  // The controller's own style is announced first, then the listeners in the order in which they
  // attached. Code that reacts to the event can count on the controller's values being current by
  // then.
  EXPECT_EQ(Told, (std::vector<TcxContainerStyle*>{C->Style(), &A, &B}));
  EXPECT_EQ(AChanges, 1);
  EXPECT_TRUE(A.Shadow());
  B.SetStyleController(nullptr);
  EXPECT_EQ(C->ListenerCount(), 1);
  EXPECT_EQ(B.LookAndFeel()->MasterLookAndFeel(), nullptr);
}

TEST(ContainerStyle, AssignCopiesValuesAndRejectsOtherSources) {
  TcxContainerStyle A(nullptr, false), B(nullptr, false);
  A.SetBorderStyle(cbsThick);
  A.SetColor(clYellow);
  A.Font()->SetColor(clRed);
  B.Assign(&A);
  EXPECT_EQ(B.BorderStyle(), cbsThick);
  EXPECT_EQ(B.Color(), clYellow);
  EXPECT_EQ(B.Font()->Color(), clRed);
  // The flags are copied along with the values, so whatever the source merely inherits does not
  // become an assignment in the copy.
  EXPECT_EQ(B.AssignedValues(), A.AssignedValues());
  TFont F;
  EXPECT_THROW(B.Assign(&F), EConvertError);
}

TEST(ContainerStyle, DirectAccessModeKeepsRawValuesAndReportsNothing) {
  // Declared before the style because direct access keeps this very font object, as the pointer
  // comparison below shows. Being declared first, it is destroyed last and outlives the style.
  TFont Shared;
  TcxContainerStyle S(nullptr, true);
  int Changes = 0;
  S.OnChanged = [&](TObject*) { ++Changes; };
  S.SetFont(&Shared);
  S.SetColor(clAqua);
  EXPECT_EQ(S.Font(), &Shared);
  EXPECT_EQ(S.Color(), clAqua);
  // An unset value reads as the raw clDefault and not as the window frame colour that the ordinary
  // mode would give. All eight values count as assigned, whether they were set or not.
  EXPECT_EQ(S.BorderColor(), clDefault);
  EXPECT_TRUE(S.Edges().Empty());
  EXPECT_EQ(S.AssignedValues().Count(), 8u);
  EXPECT_EQ(Changes, 0);
}

// The frame helpers -------------------------------------------------------------------------------

TEST(ContainerFrame, FillRectOutsideFillsOnlyTheRing) {
  TBitmap B(20, 20);
  TcxCanvas C(B.Canvas());
  C.SetBrushColor(clWhite);
  C.FillRect(Rect(0, 0, 20, 20));
  FillRectOutside(&C, Rect(2, 2, 18, 18), Rect(2, 2, 18, 18), clRed);  // equal: nothing
  EXPECT_EQ(B.Canvas()->Pixels(2, 2), clWhite);
  // The outer rectangle covers pixels 2 to 17 and the inner one 5 to 14, as right and bottom edges
  // are exclusive. Pixel (17, 10) is therefore in the right band, (10, 10) in the hole and (1, 1)
  // outside both.
  FillRectOutside(&C, Rect(2, 2, 18, 18), Rect(5, 5, 15, 15), clRed);
  EXPECT_EQ(B.Canvas()->Pixels(2, 2), clRed);
  EXPECT_EQ(B.Canvas()->Pixels(17, 10), clRed);
  EXPECT_EQ(B.Canvas()->Pixels(10, 10), clWhite);
  EXPECT_EQ(B.Canvas()->Pixels(1, 1), clWhite);
  FillRectOutside(&C, Rect(2, 2, 18, 18), TRect{}, clBlue);  // empty inner: the whole outer
  EXPECT_EQ(B.Canvas()->Pixels(10, 10), clBlue);
}

TEST(ContainerFrame, ShadowIsProtectedFromLaterDrawing) {
  TBitmap B(30, 30);
  TcxCanvas C(B.Canvas());
  C.SetBrushColor(clWhite);
  C.FillRect(Rect(0, 0, 30, 30));
  // For a frame of 20 by 20 the shadow lies three pixels to the right and down. Pixels (10, 21)
  // and (21, 10) are on it, while (1, 21) is in the gap left of where it starts.
  DrawContainerShadow(&C, Rect(0, 0, 20, 20));
  C.SetBrushColor(clRed);
  C.FillRect(Rect(0, 0, 30, 30));
  // Drawing the shadow leaves a clip on the device context, and that is what kept the red fill off
  // it. It is lifted before the pixels are read.
  B.Canvas()->Handle()->SelectClipRgn(nullptr);
  EXPECT_EQ(B.Canvas()->Pixels(10, 21), ColorToRGB(clBtnShadow));
  EXPECT_EQ(B.Canvas()->Pixels(21, 10), ColorToRGB(clBtnShadow));
  EXPECT_EQ(B.Canvas()->Pixels(1, 21), clWhite);  // the 3-pixel offset is kept free as well
  EXPECT_EQ(B.Canvas()->Pixels(10, 10), clRed);
}

// The container ---------------------------------------------------------------------------------

class ContainerTest : public ::testing::Test {
public:
  // Members are built in order and destroyed in reverse, so the harness exists before the form's
  // window and is still there when the form goes.
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  // These are plain pointers because ownership lies with the components: the form owns the box and
  // the second edit, the box owns the inner edit. Deleting the form removes them.
  TcxContainer* Box = nullptr;
  TEdit* Inner = nullptr;
  TEdit* Next = nullptr;

  // The inner edit is first made a child of the box and then named as its inner control. The final
  // refresh recalculates the frame for the real cursor position once the form is shown and idle.
  void SetUp() override {
    Box = new TcxContainer(Form.get());
    Box->AfterConstruction();
    Box->SetParent(Form.get());
    Box->SetBounds(10, 10, 120, 24);
    Inner = new TEdit(Box);
    Inner->SetParent(Box);
    Box->SetInnerControl(Inner);
    Next = new TEdit(Form.get());
    Next->SetParent(Form.get());
    Next->SetBounds(10, 250, 100, 21);
    Form->Show();
    H.RunUntilIdle();
    Box->RefreshFromCursor();
  }
  TPoint At(int X, int Y) { return Box->ClientToScreen({X, Y}); }
};

TEST_F(ContainerTest, HotTrackingThickensTheBorderWithoutMovingTheContent) {
  // Focus is parked on the other edit and the cursor is moved off the box, so the first reading is
  // of a frame that is neither focused nor hot.
  Next->SetFocus();
  Box->Style()->SetBorderStyle(cbsSingle);
  H.MoveTo({600, 600});
  H.RunUntilIdle();
  Box->RefreshFromCursor();
  const TRect Content = Box->ViewInfo()->ContentRect;
  EXPECT_EQ(Box->ViewInfo()->PaintedBorderStyle, cbsSingle);
  EXPECT_EQ(Box->ViewInfo()->BorderLineWidth, 1);
  // The box is 120 by 24 and the content starts two pixels in on each side, though the line is
  // only one pixel wide. The spare pixel is room for the hot line of two, which is why the content
  // rectangle can stay the same and the inner edit does not jump.
  EXPECT_EQ(Content, Rect(2, 2, 118, 22));
  EXPECT_EQ(Inner->BoundsRect(), Content);
  H.MoveTo(At(1, 1));
  H.RunUntilIdle();
  EXPECT_TRUE(Box->ViewInfo()->State.Contains(csfHot));
  EXPECT_EQ(Box->ViewInfo()->PaintedBorderStyle, cbsThick);
  EXPECT_EQ(Box->ViewInfo()->BorderLineWidth, 2);
  EXPECT_EQ(Box->ViewInfo()->ContentRect, Content);
  // The tracking timer notices the cursor leaving and the border thins again.
  SetCursorPos(600, 600);
  H.Advance(20);
  H.RunUntilIdle();
  EXPECT_FALSE(Box->ViewInfo()->State.Contains(csfHot));
  EXPECT_EQ(Box->ViewInfo()->PaintedBorderStyle, cbsSingle);
}

TEST_F(ContainerTest, PaintedBorderFollowsStyleAndHotLevel) {
  Next->SetFocus();
  H.RunUntilIdle();
  struct Case {
    TcxContainerBorderStyle Style;
    TcxContainerBorderStyle Cold, Hot;
  } cases[] = {{cbsNone, cbsNone, cbsFlat},   {cbsSingle, cbsSingle, cbsThick}, {cbsThick, cbsThick, cbsThick},
               {cbsFlat, cbsFlat, cbs3D},     {cbs3D, cbs3D, cbs3D},            {cbsUltraFlat, cbsSingle, cbsSingle}};
  for (const Case& c : cases) {
    // The frame is calculated for a point passed in, so no mouse movement is needed: (-10, -10)
    // lies outside the box and (5, 5) inside. An ultra flat border is painted as a single line in
    // both cases, and only its colour reacts, as the next test shows.
    Box->Style()->SetBorderStyle(c.Style);
    Box->CalculateViewInfo({-10, -10}, true);
    EXPECT_EQ(Box->ViewInfo()->PaintedBorderStyle, c.Cold) << c.Style;
    Box->CalculateViewInfo({5, 5}, true);
    EXPECT_EQ(Box->ViewInfo()->PaintedBorderStyle, c.Hot) << c.Style;
  }
  Box->Style()->SetHotTrack(false);
  Box->CalculateViewInfo({5, 5}, true);
  // With hot tracking off, a point inside the box no longer raises the level.
  EXPECT_EQ(Box->ViewInfo()->HotLevel, 0);
}

TEST_F(ContainerTest, UltraFlatLineTurnsHighlightWhenFocusedOrHot) {
  Box->Style()->SetBorderStyle(cbsUltraFlat);
  Next->SetFocus();
  H.RunUntilIdle();
  Box->CalculateViewInfo({-10, -10}, true);
  EXPECT_EQ(Box->ViewInfo()->BorderLineColor, clBtnShadow);
  Box->CalculateViewInfo({5, 5}, true);
  EXPECT_EQ(Box->ViewInfo()->BorderLineColor, clHighlight);
  // Focus alone is enough for the highlight colour: the point used afterwards is outside the box
  // again.
  Box->SetFocus();
  H.RunUntilIdle();
  Box->CalculateViewInfo({-10, -10}, true);
  EXPECT_EQ(Box->ViewInfo()->BorderLineColor, clHighlight);
}

TEST_F(ContainerTest, ShadowCutsTheWindowToFramePlusShadow) {
  Box->Style()->SetShadow(true);
  // With the transparent border off no spare pixel is reserved around the line, so the extent on
  // the left and top is 1. On the right and bottom it is 4, one for the line and three for the
  // shadow.
  Box->Style()->SetTransparentBorder(false);
  Box->Style()->SetHotTrack(false);
  Box->Style()->SetBorderStyle(cbsSingle);
  Box->RefreshFromCursor();
  TRect E;
  EXPECT_TRUE(Box->GetBorderExtent(E));
  EXPECT_EQ(E, Rect(1, 1, 4, 4));
  TRegion Rgn;
  ASSERT_NE(GetWindowRgn(Box->Handle(), Rgn), 0);
  // The box of 120 by 24 gives its last three columns and rows to the shadow, leaving a frame of
  // 117 by 21. The same rectangle moved by (3, 3) is the shadow. Their union omits two corners of
  // three by three pixels, at the top right and the bottom left, where the window beneath shows.
  TRegion Expected(Rect(0, 0, 117, 21));
  Expected.Combine(TRegion(Rect(0, 0, 117, 21)), TRegion(Rect(3, 3, 120, 24)), RGN_OR);
  EXPECT_TRUE(Rgn == Expected);
  // With the native theme there is no shadow and no region.
  SetThemeActive(true);
  Box->Style()->LookAndFeel()->SetNativeStyle(true);
  Box->RefreshFromCursor();
  EXPECT_FALSE(Box->ViewInfo()->ShadowOn);
  EXPECT_EQ(GetWindowRgn(Box->Handle(), Rgn), 0);
  // The theme switch outlives the fixture, so it is turned off again for the tests that follow.
  SetThemeActive(false);
}

TEST_F(ContainerTest, ClickOnTheFrameFocusesTheInnerControlAndTabMovesOn) {
  Next->SetFocus();
  H.RunUntilIdle();
  // Point (1, 1) belongs to the frame and not to the inner edit, so the focus has to be handed on
  // by the container. Focused() answers true for the box although the window with the focus is the
  // inner one.
  H.Click(At(1, 1));
  H.RunUntilIdle();
  EXPECT_EQ(GetFocus(), Inner->Handle());
  EXPECT_TRUE(Box->Focused());
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(GetFocus(), Next->Handle());
  // The second argument turns Tab into backward movement, which has to land on the inner edit and
  // not stop at the container itself.
  H.Key(VK_TAB, true);
  H.RunUntilIdle();
  EXPECT_EQ(GetFocus(), Inner->Handle());
}

// Stands in for a popup menu: it offers the interface the container looks for and only counts its
// calls, so no real menu has to open.
class TMenuLog : public TComponent, public IcxScreenPopup {
public:
  using TComponent::TComponent;
  int Shown = 0;
  void PopupAt(int, int) override { ++Shown; }
};

TEST_F(ContainerTest, NoMenuOverTheFrame) {
  auto* Menu = new TMenuLog(Form.get());
  Box->SetPopupMenu(Menu);
  // The message carries a screen point packed into its last parameter. The corner (0, 0) is on the
  // frame and leaves the counter at 0, while (10, 10) is within the content and raises it to 1.
  SendMessage(Box->Handle(), WM_CONTEXTMENU, Box->Handle(), PointToLParam(At(0, 0)));
  EXPECT_EQ(Menu->Shown, 0);
  SendMessage(Box->Handle(), WM_CONTEXTMENU, Box->Handle(), PointToLParam(At(10, 10)));
  EXPECT_EQ(Menu->Shown, 1);
}

TEST_F(ContainerTest, ColourSetOnTheContainerIsAStyleValueButFontIsNot) {
  Box->SetColor(clYellow);
  // A colour set on the control is written through to the style as an assignment, and from there
  // it reaches the view info and the inner edit. A font reaches the style's font without setting
  // the flag, so it does not count as the style's own.
  EXPECT_TRUE(Box->Style()->AssignedValues().Contains(csvColor));
  EXPECT_EQ(Box->Style()->Color(), clYellow);
  EXPECT_EQ(Box->ViewInfo()->BackColor, clYellow);
  EXPECT_EQ(Inner->Color(), clYellow);
  Box->Font()->SetName("Arial");
  EXPECT_FALSE(Box->Style()->AssignedValues().Contains(csvFont));
  EXPECT_EQ(Box->Style()->Font()->Name(), "Arial");
}

TEST_F(ContainerTest, DisablingGreysTheContainerAndItsInnerControl) {
  Box->SetEnabled(false);
  H.RunUntilIdle();
  EXPECT_FALSE(Inner->Enabled());
  EXPECT_EQ(Box->ViewInfo()->BackColor, clBtnFace);
  EXPECT_EQ(Inner->Font()->Color(), clBtnShadow);
  EXPECT_TRUE(Box->ViewInfo()->State.Contains(csfDisabled));
}

// A container that lays its own scroll bars over its inner memo's, as the memo editor does.
class TScrollingBox : public TcxContainer {
public:
  using TcxContainer::TcxContainer;
  bool HasScrollBars() override { return true; }
};

TEST(ContainerScrollBars, TheirEnabledFollowsTheContainers) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  auto* Box = new TScrollingBox(Form.get());
  Box->AfterConstruction();
  Box->SetParent(Form.get());
  Box->SetBounds(10, 10, 150, 100);
  auto* Memo = new TMemo(Box);
  Memo->SetParent(Box);
  Memo->SetScrollBars(ssBoth);
  Memo->SetWordWrap(false);
  // Thirty long lines with word wrap off overflow a box of 150 by 100 in both directions, so both
  // bars are needed and there is something to enable and disable.
  for (int I = 0; I < 30; ++I) Memo->Lines()->Add("行程安排第 " + std::to_string(I) + " 行，含一段较长的说明文字");
  Box->SetInnerControl(Memo);
  Form->Show();
  H.RunUntilIdle();
  Box->UpdateScrollBarsFromInnerControl();
  ASSERT_TRUE(Box->VScrollBar()->Visible());
  ASSERT_TRUE(Box->VScrollBar()->Enabled());
  // Disabling comes first because the bars start out enabled; the second round proves that they
  // come back and do not stay grey.
  for (bool On : {false, true}) {
    SCOPED_TRACE(On ? "enabled again" : "disabled");
    Box->SetEnabled(On);
    EXPECT_EQ(Box->HScrollBar()->Enabled(), On);
    EXPECT_EQ(Box->VScrollBar()->Enabled(), On);
  }
}

// Whoever holds any control can ask it for its focus target: a container answers its inner
// control, or itself when it hosts none; other controls do not offer one.
TEST_F(ContainerTest, FocusTargetIsTheInnerControlOrTheContainerItself) {
  TWinControl* AsControl = Box;
  // The cast goes from the general control type sideways to the interface, which is how a caller
  // that knows nothing of containers would ask. Null means that the control offers no focus
  // target.
  auto* Target = dynamic_cast<IcxContainerFocusTarget*>(AsControl);
  ASSERT_NE(Target, nullptr);
  EXPECT_EQ(Target->GetInnerOrSelf(), Inner);
  // The same interface pointer is used again after the change, so the answer has to be worked out
  // at each call and not remembered.
  Box->SetInnerControl(nullptr);
  EXPECT_EQ(Target->GetInnerOrSelf(), Box);
  Box->SetInnerControl(Inner);
  TWinControl* Plain = Next;
  EXPECT_EQ(dynamic_cast<IcxContainerFocusTarget*>(Plain), nullptr);
}

// The state flags keep their bit values (1, 2, 4, 8) in the state set.
TEST(ContainerState, FlagsKeepTheirBitValues) {
  const struct {
    TcxContainerStateFlag Flag;
    std::uint64_t Bit;
  } Cases[] = {{csfFocused, 1}, {csfDisabled, 2}, {csfHot, 4}, {csfNormal, 8}};
  // A set with a single flag turns into that flag's bit, so inserting or reordering flags in the
  // enumeration would show here.
  for (const auto& C : Cases) EXPECT_EQ(TcxContainerState{C.Flag}.ToInt(), C.Bit) << C.Flag;
}

// Frame drawing per look, compared with reference sheets -----------------------------------------

// Each frame is calculated by a real container from its style (the hot column with the cursor
// over it, the last one with a shadow and another colour) and drawn from its view info.
void DrawFrameSheet(TcxCanvas& C, TcxLookAndFeelKind Kind, bool Native) {
  C.SetBrushColor(clBtnFace);
  C.FillRect(Rect(0, 0, 300, 130));
  const TcxContainerBorderStyle Styles[] = {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat};
  for (int I = 0; I < 6; ++I)
    for (int Hot = 0; Hot < 3; ++Hot) {
      // Every cell gets a fresh container without a parent, so no assigned value or hot state
      // carries over from the cell before. Column 0 is cold, column 1 hot and column 2 has the
      // shadow.
      TcxContainer Box(nullptr);
      Box.AfterConstruction();
      Box.SetBounds(0, 0, 88, 17);
      TcxContainerStyle* S = Box.Style();
      S->LookAndFeel()->SetKind(Kind);
      S->LookAndFeel()->SetNativeStyle(Native);
      S->SetBorderStyle(Styles[I]);
      S->SetShadow(Hot == 2);
      if (I == 4 && Hot == 1) S->SetEdges({bLeft, bTop});
      if (Hot == 2) S->SetColor(clInfoBk);
      Box.CalculateViewInfo(Hot == 1 ? TPoint{5, 5} : TPoint{-10, -10}, true);
      // The frame is calculated at the origin and then moved to its cell, 96 pixels per column and
      // 20 per row. The last cell starts at (200, 108) and, being 88 by 17, ends at (288, 125),
      // inside the sheet of 300 by 130.
      Box.ViewInfo()->ShiftBy(8 + Hot * 96, 8 + I * 20);
      // A shadow leaves a clip behind. Without saving and restoring the context it would cut into
      // the cells drawn afterwards.
      const int Saved = C.Handle()->SaveDC();
      Box.ViewInfo()->Draw(&C);
      C.Handle()->RestoreDC(Saved);
    }
}

struct TFrameLook {
  const char* Name;
  TcxLookAndFeelKind Kind;
  bool Native;
};

class ContainerFrameSheet : public ::testing::TestWithParam<TFrameLook> {};

TEST_P(ContainerFrameSheet, MatchesTheReferenceSheet) {
  const TFrameLook& L = GetParam();
  SetThemeActive(L.Native);
  // The sheet has 39,000 pixels, so the divisor of 500 passed below lets at most 78 of them differ
  // by more than the small general tolerance. A change of sheet size changes that allowance too.
  TBitmap Sheet(300, 130);
  TcxCanvas C(Sheet.Canvas());
  DrawFrameSheet(C, L.Kind, L.Native);
  SetThemeActive(false);
  // Frames are pure shapes: they must match all but a sliver.
  ExpectMatchesReferenceSheet(Sheet, String("container-") + L.Name, 500);
}

// The last argument names each case after its look. Test names may hold only letters, digits and
// underscores, so a new look with a hyphen in its name would need converting first.
INSTANTIATE_TEST_SUITE_P(Looks, ContainerFrameSheet,
                         ::testing::Values(TFrameLook{"flat", lfFlat, false}, TFrameLook{"standard", lfStandard, false},
                                           TFrameLook{"ultraflat", lfUltraFlat, false},
                                           TFrameLook{"native", lfUltraFlat, true}),
                         [](const auto& Info) { return String(Info.param.Name); });

// The drop-down window and its closing rules ------------------------------------------------------

class PopupRulesTest : public ContainerTest {
public:
  // Being a member of the derived fixture, the popup is destroyed before the form in the base
  // fixture, and so before the box that it uses as its owner.
  std::unique_ptr<TcxCustomPopupWindow> Popup;
  TEdit* PopupEdit = nullptr;
  std::vector<String> Events;

  void SetUp() override {
    ContainerTest::SetUp();
    Next->SetFocus();
    Popup = MakePopup(Box);
    // Without the modal loop, Popup returns while the window is still open and the test can go on
    // driving it. The modal test switches this back on.
    Popup->SetModalMode(false);
  }
  // Each call also points PopupEdit at the edit of the new popup, and the handlers of every popup
  // made here write to the same event list. A test with two popups has to keep that in mind.
  std::unique_ptr<TcxCustomPopupWindow> MakePopup(TControl* Owner) {
    auto P = std::make_unique<TcxCustomPopupWindow>(Owner);
    P->AfterConstruction();
    P->SetOwnerRectControl(Owner);
    P->SetOwnerRect(Rect(0, 0, Owner->Width(), Owner->Height()));
    P->SetAutoFit(false);
    P->SetBounds(0, 0, 150, 100);
    PopupEdit = new TEdit(P.get());
    PopupEdit->SetParent(P.get());
    PopupEdit->SetBounds(5, 5, 100, 21);
    P->OnClosing = [this](TObject*) { Events.push_back("closing"); };
    P->OnClosed = [this](TObject*) { Events.push_back("closed"); };
    return P;
  }
  void Open() {
    // Events of an earlier round are dropped here, so a test can compare the list as a whole. The
    // assertion below ends only this helper and not the test that called it.
    Events.clear();
    Popup->Popup(nullptr);
    H.RunUntilIdle();
    ASSERT_TRUE(Popup->IsVisible());
  }
};

TEST_F(PopupRulesTest, OpensBelowItsOwnerFocusingItsFirstControl) {
  Open();
  EXPECT_EQ(Popup->Left(), At(0, 0).X);
  // The owner is 24 pixels high, so a top at y 24 places the popup directly under it, with the
  // left edges aligned.
  EXPECT_EQ(Popup->Top(), At(0, 24).Y);
  EXPECT_TRUE(Popup->Active());
  EXPECT_EQ(Popup->FocusedControl(), PopupEdit);
  EXPECT_EQ(GetFocus(), PopupEdit->Handle());
  EXPECT_TRUE(Popup->Focused());
  EXPECT_EQ(VisiblePopupWindowCount(), 1);
}

TEST_F(PopupRulesTest, ClosingRules) {
  struct Case {
    const char* Name;
    std::function<void(PopupRulesTest&)> Act;
    bool Closed;
  } cases[] = {
      {"click elsewhere on the form", [](PopupRulesTest& T) { T.H.Click(T.Next->ClientToScreen({5, 5})); }, true},
      {"click inside the popup", [](PopupRulesTest& T) { T.H.Click(T.PopupEdit->ClientToScreen({5, 5})); }, false},
      {"another program becomes active", [](PopupRulesTest&) { InputAppActivate(false); }, true},
      {"another form takes the focus",
       [](PopupRulesTest& T) {
         // The form covers 600 to 700 by 100 to 200, so the click at (650, 150) lands on it. It is
         // destroyed before the case returns and cannot get in the way of the next one.
         static std::unique_ptr<TForm> Other;
         Other = MakeTestForm(Rect(600, 100, 700, 200));
         Other->Show();
         T.H.RunUntilIdle();
         T.H.Click({650, 150});
         T.H.RunUntilIdle();
         Other.reset();
       },
       true},
      {"Esc is left to the editor", [](PopupRulesTest& T) { T.H.Key(VK_ESCAPE); }, false},
      {"the owner is hidden", [](PopupRulesTest& T) { T.Box->Hide(); }, true},
      {"a close request", [](PopupRulesTest& T) { PostClosePopupRequest(T.Popup.get()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Cases share one popup and one form, so whatever an earlier case upset is put right first:
    // the application is made active, the box shown again and the focus returned to the other
    // edit. A new case that changes something else has to have it restored here.
    InputAppActivate(true);
    Box->Show();
    Next->SetFocus();
    H.RunUntilIdle();
    Open();
    EXPECT_NO_THROW(c.Act(*this));
    H.RunUntilIdle();
    EXPECT_EQ(Popup->IsVisible(), !c.Closed);
    if (c.Closed) {
      // Both events come once and in this order, whichever rule closed the popup.
      EXPECT_EQ(Events, (std::vector<String>{"closing", "closed"}));
      EXPECT_FALSE(Popup->Visible());
    } else {
      // A popup that rightly stayed open is closed by hand, so that the next round opens it
      // afresh.
      Popup->ClosePopup();
    }
  }
}

TEST_F(PopupRulesTest, PopupWithoutFocusFloatsAndLeavesTheFocusWithTheEditor) {
  Popup->SetCaptureFocus(false);
  Inner->SetFocus();
  H.RunUntilIdle();
  Popup->Popup(Inner);
  H.RunUntilIdle();
  ASSERT_TRUE(Popup->IsVisible());
  EXPECT_EQ(GetFocus(), Inner->Handle());
  EXPECT_FALSE(Popup->Active());
  EXPECT_NE(GetWindowLong(Popup->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  EXPECT_EQ(GetParent(Popup->Handle()), 0u);  // floats on the desktop
  // This popup never became active, so no deactivation can close it; the click outside has to do
  // so by itself.
  H.Click(Next->ClientToScreen({5, 5}));
  H.RunUntilIdle();
  EXPECT_FALSE(Popup->IsVisible());
}

TEST_F(PopupRulesTest, ClickOnTheOwnerClosesAndStillReachesIt) {
  Open();
  // Exactly one press is expected: none would mean that the closing click was swallowed, two that
  // it was delivered again.
  int OwnerDowns = 0;
  Box->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++OwnerDowns; };
  H.Click(At(1, 1));
  H.RunUntilIdle();
  EXPECT_FALSE(Popup->IsVisible());
  EXPECT_EQ(OwnerDowns, 1);
}

TEST_F(PopupRulesTest, NestedPopupsCloseNewestFirst) {
  Open();
  // The argument is read before the call, so the new popup belongs to the edit inside the first
  // one. Afterwards PopupEdit refers to the edit of the inner popup.
  auto Inner2 = MakePopup(PopupEdit);
  Inner2->SetModalMode(false);
  std::vector<String> Order;
  Popup->OnClosed = [&](TObject*) { Order.push_back("outer"); };
  Inner2->OnClosed = [&](TObject*) { Order.push_back("inner"); };
  Inner2->Popup(nullptr);
  H.RunUntilIdle();
  ASSERT_EQ(VisiblePopupWindowCount(), 2);
  // At (50, 50) the click is on the inner popup's bare surface, below its edit, which ends at y
  // 26.
  H.Click(Inner2->ClientToScreen({50, 50}));
  H.RunUntilIdle();
  EXPECT_EQ(VisiblePopupWindowCount(), 2);  // a click inside the newer keeps both
  H.Click(Next->ClientToScreen({5, 5}));
  H.RunUntilIdle();
  EXPECT_EQ(VisiblePopupWindowCount(), 0);
  EXPECT_EQ(Order, (std::vector<String>{"inner", "outer"}));
}

TEST_F(PopupRulesTest, AltShortcutsStopAtAPopupWithoutModalLoopButNavigationKeysPass) {
  Open();
  std::vector<Word> Keys;
  // Pressing Alt itself arrives as a key with the Alt state set, so VK_MENU is left out of the
  // list. What remains is the keys pressed with it: X is stopped, Down and Page Up come through.
  PopupEdit->OnKeyDown = [&](TObject*, Word& Key, TShiftState S) {
    if (S.Contains(ssAlt) && Key != VK_MENU) Keys.push_back(Key);
  };
  H.Key('X', false, false, true);
  H.Key(VK_DOWN, false, false, true);
  H.Key(VK_PRIOR, false, false, true);
  H.RunUntilIdle();
  EXPECT_EQ(Keys, (std::vector<Word>{VK_DOWN, VK_PRIOR}));
  EXPECT_TRUE(Popup->IsVisible());
}

TEST_F(PopupRulesTest, ModalLoopSwallowsAltKeysAndHonoursCloseQuery) {
  Popup->SetModalMode(true);
  bool Allow = false;
  Popup->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = Allow; };
  int SysKeys = 0;
  PopupEdit->OnKeyDown = [&](TObject*, Word& Key, TShiftState S) { SysKeys += S.Contains(ssAlt) && Key == VK_RETURN; };
  bool StillOpen = false;
  // With the modal loop on, the call to Popup does not return until the window closes, so the
  // steps are queued beforehand and run inside the loop. Setting the modal result while Allow is
  // false must leave the popup open; the third step notes that, then allows closing and sets the
  // result again.
  H.Then([&] { H.Key(VK_RETURN, false, false, true); });
  H.Then([&] { Popup->SetModalResult(1); });  // refused by CloseQuery
  H.Then([&] {
    StillOpen = Popup->IsVisible();
    Allow = true;
    Popup->SetModalResult(1);
  });
  Popup->Popup(nullptr);
  EXPECT_TRUE(StillOpen);
  EXPECT_FALSE(Popup->IsVisible());
  EXPECT_EQ(SysKeys, 0);
}

// Closing the popup's window (Alt+F4, the window manager) closes it as a form closes: its
// CloseQuery may keep it open, and only a popup that really closed takes its owner form along.
TEST_F(PopupRulesTest, ClosingThePopupsWindowAsksItAndThenClosesTheOwnerForm) {
  struct Case {
    const char* Name;
    bool Allow;
  } cases[] = {{"allowed", true}, {"refused", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Next->SetFocus();
    H.RunUntilIdle();
    Open();
    int Asked = 0, OwnerCloses = 0;
    Popup->OnCloseQuery = [&](TObject*, bool& CanClose) {
      ++Asked;
      CanClose = c.Allow;
    };
    Form->OnClose = [&](TObject*, TCloseAction& Action) {
      ++OwnerCloses;
      // Keeps the owner form from really closing, since the next round needs it again.
      Action = caNone;
    };
    SendMessage(Popup->Handle(), WM_CLOSE, 0, 0);
    H.RunUntilIdle();
    // The query may be put more than once along the way, so only a lower bound is checked. The
    // owner's closing, in contrast, is counted exactly.
    EXPECT_GE(Asked, 1);
    EXPECT_EQ(Popup->IsVisible(), !c.Allow);
    EXPECT_EQ(Popup->Visible(), !c.Allow);
    EXPECT_EQ(OwnerCloses, c.Allow ? 1 : 0);
    EXPECT_EQ(Events, c.Allow ? (std::vector<String>{"closing", "closed"}) : std::vector<String>{});
    // The handler goes first: in the refused round it would still say no, and ClosePopup has to
    // get the window shut before the next round.
    Popup->OnCloseQuery = nullptr;
    Popup->ClosePopup();
  }
}

// A popup that takes the focus closes through its deactivation before its window goes; one that
// never takes the focus is closed by the window's destruction.
TEST_F(PopupRulesTest, DestroyingThePopupsWindowClosesItAsAForm) {
  Popup->SetCaptureFocus(false);
  Open();
  int Asked = 0;
  Popup->OnCloseQuery = [&](TObject*, bool& CanClose) {
    ++Asked;
    CanClose = true;
  };
  Popup->RecreateWnd();  // its window goes away under it
  H.RunUntilIdle();
  // Here the count is exact: losing the window asks once, and the two events follow once each.
  EXPECT_EQ(Asked, 1);
  EXPECT_FALSE(Popup->IsVisible());
  EXPECT_EQ(Events, (std::vector<String>{"closing", "closed"}));
}

}  // namespace

TEST(PopupRulesMDI, ClickOnTheClientAreaOrAnotherChildClosesThePopup) {
  THarness H;
  auto Main = MakeTestForm(Rect(0, 0, 800, 600), bsSizeable);
  Main->SetFormStyle(fsMDIForm);
  // The application keeps this form as its main form, so the link is cleared on the last line,
  // before the local pointer destroys the form.
  Application->SetMainForm(Main.get());
  Main->Show();
  H.RunUntilIdle();
  auto* Child = new TForm(Main.get());
  Child->SetBoundsRect(Rect(10, 10, 300, 200));
  Child->SetFormStyle(fsMDIChild);
  auto* Other = new TForm(Main.get());
  Other->SetBoundsRect(Rect(400, 10, 600, 200));
  Other->SetFormStyle(fsMDIChild);
  H.RunUntilIdle();
  auto* Box = new TcxContainer(Child);
  Box->AfterConstruction();
  Box->SetParent(Child);
  Box->SetBounds(10, 10, 120, 24);
  Child->Show();
  H.RunUntilIdle();
  struct Case {
    const char* Name;
    std::function<TPoint()> Where;
  } cases[] = {
      {"the client area", [&] {
         // The children end at x 300 and x 600 and at y 200, so (700, 500) hits the bare client
         // area of a main form of 800 by 600.
         TPoint P{700, 500};
         return P;
       }},
      {"another child", [&] { return Other->ClientToScreen({20, 20}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto Popup = std::make_unique<TcxCustomPopupWindow>(Box);
    Popup->AfterConstruction();
    Popup->SetModalMode(false);
    // Without the focus the popup cannot close through deactivation, which leaves the click on the
    // other window as the reason.
    Popup->SetCaptureFocus(false);
    Popup->SetOwnerRectControl(Box);
    Popup->SetOwnerRect(Rect(0, 0, 120, 24));
    Popup->SetAutoFit(false);
    Popup->SetBounds(0, 0, 100, 60);
    Popup->Popup(nullptr);
    H.RunUntilIdle();
    ASSERT_TRUE(Popup->IsVisible());
    H.Click(c.Where());
    H.RunUntilIdle();
    EXPECT_FALSE(Popup->IsVisible());
  }
  Application->SetMainForm(nullptr);
}

// The inner list box ----------------------------------------------------------------------------

namespace {

class InnerListBoxTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));
  TcxContainer* Box = nullptr;
  TcxCustomInnerListBox* List = nullptr;
  std::vector<String> Seen;

  void SetUp() override {
    Box = new TcxContainer(Form.get());
    Box->AfterConstruction();
    Box->SetParent(Form.get());
    Box->SetBounds(10, 10, 150, 120);
    List = new TcxCustomInnerListBox(Box);
    List->SetParent(Box);
    // The list is tied to the box in two ways: SetContainer lets it pass its input on, while
    // SetInnerControl makes the box lay it out and follow its focus. The drag test undoes only the
    // first.
    List->SetContainer(Box);
    Box->SetInnerControl(List);
    Box->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
      Seen.push_back("down " + std::to_string(X) + "," + std::to_string(Y));
    };
    Box->OnKeyPress = [this](TObject*, char32_t& Key) { Seen.push_back("press " + std::to_string(int(Key))); };
    Form->Show();
    H.RunUntilIdle();
    Box->RefreshFromCursor();
    H.RunUntilIdle();
  }
  // Numbering restarts at 0 with each call, so filling twice gives repeated texts; tests should
  // rely on counts and positions.
  void Fill(int Count) {
    for (int I = 0; I < Count; ++I) List->Items()->Add("线路 " + std::to_string(I));
    H.RunUntilIdle();
  }
  TRect NativeBar(std::int32_t Id) {
    SCROLLBARINFO Info;
    EXPECT_TRUE(GetScrollBarInfo(List->Handle(), Id, Info));
    // The system reports the bar in screen coordinates. They are turned into the box's own,
    // because the suite's bars are children of the box and not of the list.
    const TPoint TL = Box->ScreenToClient({Info.rcScrollBar.Left, Info.rcScrollBar.Top});
    return Bounds(TL.X, TL.Y, Info.rcScrollBar.Width(), Info.rcScrollBar.Height());
  }
};

TEST_F(InnerListBoxTest, SuiteBarsLieExactlyOverTheNativeOnes) {
  Fill(2);
  EXPECT_FALSE(List->VScrollBar()->Visible());
  // The message goes straight to the list's window, and nothing is run until idle afterwards, so
  // the bar has to appear while the message is being handled.
  for (int I = 0; I < 40; ++I) SendMessage(List->Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("客户"));
  ASSERT_TRUE(List->VScrollBar()->Visible());  // shown right after the LB_ADDSTRING that needed it
  EXPECT_EQ(List->VScrollBar()->Parent(), Box);
  EXPECT_EQ(List->VScrollBar()->BoundsRect(), NativeBar(OBJID_VSCROLL));
  EXPECT_TRUE(List->VScrollBar()->Enabled());
  // The maximum is the last item's index: 2 items and 40 more make 42, hence 41. Three further
  // items move it to 44.
  EXPECT_EQ(List->VScrollBar()->Max(), 41);
  Fill(3);  // through Items: the bar follows when the list's own bar repaints
  EXPECT_EQ(List->VScrollBar()->Max(), 44);
  EXPECT_FALSE(List->HScrollBar()->Visible());
  EXPECT_EQ(List->HScrollBar()->BoundsRect(), TRect{});
  EXPECT_TRUE(IsRectEmpty(List->GetScrollBarCornerRect()));
}

TEST_F(InnerListBoxTest, ScrollingThroughTheSuiteBarMovesTheList) {
  Fill(40);
  ASSERT_TRUE(List->VScrollBar()->Visible());
  int Pos = 0;
  // The position is passed by reference. For a line step the handler ignores the 0 given, moves
  // the list and writes the new position 1 back; for scPosition the 10 given is the target.
  List->VScrollBar()->OnScroll(List->VScrollBar(), scLineDown, Pos);
  EXPECT_EQ(List->TopIndex(), 1);
  EXPECT_EQ(Pos, 1);
  Pos = 10;
  List->VScrollBar()->OnScroll(List->VScrollBar(), scPosition, Pos);
  EXPECT_EQ(List->TopIndex(), 10);
  EXPECT_EQ(Pos, GetScrollPos(List->Handle(), SB_VERT));
}

TEST_F(InnerListBoxTest, BothBarsLeaveTheirCornerPaintedInButtonFace) {
  Fill(40);
  // A scroll width of 600 far exceeds the box of 150, which brings up the horizontal bar next to
  // the vertical one. Only with both shown is there a corner to paint.
  List->SetScrollWidth(600);
  H.RunUntilIdle();
  ASSERT_TRUE(List->HScrollBar()->Visible());
  ASSERT_TRUE(List->VScrollBar()->Visible());
  EXPECT_EQ(List->HScrollBar()->BoundsRect(), NativeBar(OBJID_HSCROLL));
  const TRect Corner = List->GetScrollBarCornerRect();
  ASSERT_FALSE(IsRectEmpty(Corner));
  TRect W;
  GetWindowRect(List->Handle(), W);
  // The corner rectangle counts from the top left of the list's window, so adding the window's
  // screen position and halving gives the screen point in its middle.
  const TPoint Mid{W.Left + (Corner.Left + Corner.Right) / 2, W.Top + (Corner.Top + Corner.Bottom) / 2};
  EXPECT_EQ(H.Pixel(Mid), std::uint32_t(ColorToRGB(clBtnFace)));
}

TEST_F(InnerListBoxTest, MouseReachesTheContainerInItsCoordinates) {
  Fill(5);
  const TPoint P = List->ClientToScreen({5, 7});
  H.Click(P);
  H.RunUntilIdle();
  ASSERT_FALSE(Seen.empty());
  // The container receives the point moved by the list's own position within it, while the list
  // itself still selects its first row from the same click.
  EXPECT_EQ(Seen[0], "down " + std::to_string(5 + List->Left()) + "," + std::to_string(7 + List->Top()));
  EXPECT_EQ(List->ItemIndex(), 0);
  EXPECT_EQ(GetFocus(), List->Handle());  // the container did not take the focus away
}

TEST_F(InnerListBoxTest, FocusOfTheListShowsInTheContainersFrame) {
  auto* Other = new TEdit(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(10, 200, 80, 21);
  Other->SetFocus();
  H.RunUntilIdle();
  EXPECT_FALSE(Box->ViewInfo()->State.Contains(csfFocused));
  List->SetFocus();
  H.RunUntilIdle();
  EXPECT_TRUE(Box->Focused());
  EXPECT_TRUE(Box->ViewInfo()->State.Contains(csfFocused));
  Other->SetFocus();
  H.RunUntilIdle();
  EXPECT_FALSE(Box->ViewInfo()->State.Contains(csfFocused));
}

TEST_F(InnerListBoxTest, TheContainersPopupMenuServesTheList) {
  auto* Menu = new TMenuLog(Form.get());
  Box->SetPopupMenu(Menu);
  // The result 1 reports the message as handled by the list, although the menu that opens is the
  // container's.
  EXPECT_EQ(SendMessage(List->Handle(), WM_CONTEXTMENU, List->Handle(), PointToLParam(List->ClientToScreen({5, 5}))), 1);
  EXPECT_EQ(Menu->Shown, 1);
}

TEST_F(InnerListBoxTest, KeysReachTheContainerFirst) {
  Fill(5);
  List->SetFocus();
  H.RunUntilIdle();
  // The key is passed by reference and setting it to 0 uses it up. The list then keeps its index
  // of -1, and once the handler is removed the same key moves it to 0.
  Box->OnKeyDown = [](TObject*, Word& Key, TShiftState) {
    if (Key == VK_DOWN) Key = 0;  // the container takes the key: the list does not move
  };
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(List->ItemIndex(), -1);
  Box->OnKeyDown = nullptr;
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(List->ItemIndex(), 0);
}

// The list's own key press (its handler, then its search) sees neither Tab nor Enter; a
// letter reaches the container first, then the list, which finds the item it begins.
TEST_F(InnerListBoxTest, TabReachesNeitherAndEnterOnlyTheContainer) {
  Fill(5);
  List->Items()->Add("成都");
  List->OnKeyPress = [this](TObject*, char32_t& Key) { Seen.push_back("list " + std::to_string(int(Key))); };
  List->SetFocus();
  H.RunUntilIdle();
  // The list does ask for Tab, so the character really reaches its window, and it is the list that
  // keeps it from both handlers.
  EXPECT_NE(SendMessage(List->Handle(), WM_GETDLGCODE) & DLGC_WANTTAB, 0);
  SendMessage(List->Handle(), WM_CHAR, U'\t');
  SendMessage(List->Handle(), WM_CHAR, U'\r');
  EXPECT_EQ(Seen, (std::vector<String>{"press 13"}));
  EXPECT_EQ(List->ItemIndex(), -1);
  SendMessage(List->Handle(), WM_CHAR, U'成');
  // Only 13, for Enter, was recorded before; Tab would have been 9. The letter has code point
  // 25104 and appears twice, container first. Its item was added after rows 0 to 4, so the search
  // ends on row 5.
  EXPECT_EQ(Seen, (std::vector<String>{"press 13", "press 25104", "list 25104"}));
  EXPECT_EQ(List->ItemIndex(), 5);
}

// A drag over the list is the container's to accept and take, at the point in the container's
// coordinates; the list's own drag events stay silent. A list on its own keeps its events.
TEST_F(InnerListBoxTest, ADragOverTheListIsTheContainersInItsCoordinates) {
  Fill(5);
  auto* Source = new TPanel(Form.get());
  Source->SetBounds(200, 10, 100, 100);
  Source->SetParent(Form.get());
  Source->SetDragMode(dmAutomatic);
  H.RunUntilIdle();
  struct TSeen {
    std::vector<TPoint> Over;
    TObject* Dropped = nullptr;
    TPoint DropAt{-1, -1};
  };
  auto Listen = [](TControl* C, TSeen& Seen) {
    C->OnDragOver = [&Seen](TObject*, TObject*, int X, int Y, TDragState, bool& Accept) {
      Seen.Over.push_back({X, Y});
      Accept = true;
    };
    C->OnDragDrop = [&Seen](TObject*, TObject* ASource, int X, int Y) {
      Seen.Dropped = ASource;
      Seen.DropAt = {X, Y};
    };
  };
  auto DragOntoTheList = [&] {
    const TPoint Onto = List->ClientToScreen({5, 7});
    // The drag begins with a short move inside the source panel before the pointer goes over to
    // the list, where it is released.
    H.Press(Source->ClientToScreen({50, 50}));
    H.MoveTo(Source->ClientToScreen({60, 60}));
    H.MoveTo(Onto);
    H.Release(Onto);
    H.RunUntilIdle();
  };
  TSeen ByBox, ByList;
  Listen(Box, ByBox);
  Listen(List, ByList);
  DragOntoTheList();
  // The drop point (5, 7) is in the list's coordinates; the box must see it moved by the list's
  // position.
  const TPoint Shifted{5 + List->Left(), 7 + List->Top()};
  ASSERT_FALSE(ByBox.Over.empty());
  EXPECT_EQ(ByBox.Over.back(), Shifted);
  EXPECT_EQ(ByBox.Dropped, Source);
  EXPECT_EQ(ByBox.DropAt, Shifted);
  EXPECT_TRUE(ByList.Over.empty());
  EXPECT_EQ(ByList.Dropped, nullptr);

  TSeen Alone;
  // Replaces the list's earlier handlers. With its container taken away the list has to answer for
  // itself, at the unshifted point (5, 7), and the box must hear nothing.
  Listen(List, Alone);
  List->SetContainer(nullptr);
  ByBox = {};
  H.Advance(1000);
  DragOntoTheList();
  EXPECT_EQ(Alone.Dropped, Source);
  EXPECT_EQ(Alone.DropAt, (TPoint{5, 7}));
  EXPECT_EQ(ByBox.Dropped, nullptr);
}

TEST_F(InnerListBoxTest, ADragOfTheContainerCarriesTheMultiSelection) {
  Fill(5);
  List->SetMultiSelect(true);
  List->SetSelected(1, true);
  List->SetSelected(2, true);
  auto* Target = new TPanel(Form.get());
  Target->SetBounds(200, 10, 100, 100);
  Target->SetParent(Form.get());
  TObject* Dropped = nullptr;
  Target->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; };
  Target->OnDragDrop = [&](TObject*, TObject* Source, int, int) { Dropped = Source; };
  Box->SetDragMode(dmAutomatic);
  EXPECT_EQ(List->DragMode(), dmAutomatic);  // passed on to the inner control
  auto ItemPoint = [&](int I) {
    const TRect R = List->ItemRect(I);
    return List->ClientToScreen({R.Left + 5, (R.Top + R.Bottom) / 2});
  };
  const TPoint Drop = Target->ClientToScreen({50, 50});
  // Row 2 is already part of the selection. An ordinary press would narrow the selection to that
  // row, so keeping rows 1 and 2 shows that the press was taken as the start of a drag.
  H.Press(ItemPoint(2));
  H.RunUntilIdle();
  EXPECT_TRUE(Box->Dragging());
  H.MoveTo(Drop);
  H.Release(Drop);
  H.RunUntilIdle();
  // The drag's source is the container and not the list that was pressed, so a drop target has to
  // compare with the container.
  EXPECT_EQ(Dropped, Box);
  EXPECT_TRUE(List->Selected(1) && List->Selected(2));  // the selection was kept
  EXPECT_EQ(List->DragMode(), dmAutomatic);              // restored after the press

  // Shift alone extends the selection and starts no drag.
  H.Advance(1000);
  H.KeyDown(VK_SHIFT);
  H.Press(ItemPoint(4));
  H.RunUntilIdle();
  EXPECT_FALSE(Box->Dragging());
  H.Release(ItemPoint(4));
  H.KeyUp(VK_SHIFT);
  H.RunUntilIdle();
  EXPECT_TRUE(List->Selected(4));  // the selection changed as usual
}

}  // namespace
