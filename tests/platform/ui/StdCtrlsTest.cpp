/*
 * Exercises the standard controls (labels, buttons, check boxes, radio buttons, panels, bevels,
 * group boxes) by sending mouse and key input through a harness and then reading back state, event
 * counts and screen pixels. Each test gets a fresh harness and form from the fixture, places its
 * controls on that form, and mostly shows it before sending input. Input is followed by a run
 * until idle before results are checked, while direct calls and Perform are checked at once.
 * Expected sizes are measured with CalcTextRect and most expected colours come from GetSysColor,
 * so few checks depend on a particular font or colour scheme.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class StdCtrlsTest : public ::testing::Test {
protected:
  // Declared before Form so that it is constructed first and destroyed last; swapping the two
  // members would build the form before the harness exists.
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 500, 400));

  // Creates a control owned by Form and places it in Parent, which may be another control. The
  // parent is set last, so bounds and caption are already in place when the control joins it. A
  // test may delete the control itself before Form goes.
  template <class T>
  T* Add(TWinControl* Parent, TRect R, const String& Caption = "") {
    auto* c = new T(Form.get());
    c->SetBoundsRect(R);
    if (!Caption.empty()) c->SetCaption(Caption);
    c->SetParent(Parent);
    return c;
  }
  // Gives screen coordinates, which the harness's mouse calls take. Halves are cut to whole
  // pixels: a client area 75 wide gives x = 37.
  TPoint Center(TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }
  COLORREF Face() { return GetSysColor(COLOR_BTNFACE); }
  // Letters typed with Alt held: the accelerators' way in.
  void AltType(const String& Text) {
    // Alt must stay down across Type, or the letters would arrive as plain typing. It is released
    // before the queue is run, so no later key in the test is taken as an Alt combination.
    H.KeyDown(VK_MENU);
    H.Type(Text);
    H.KeyUp(VK_MENU);
    H.RunUntilIdle();
  }
};

TEST_F(StdCtrlsTest, AcceleratorsMatchTheLetterAfterASingleAmpersand) {
  // Case does not matter ('N' and 'n' both match "&Name"), and only the letter after the mark
  // counts, so 'a' fails. "&&" stands for a literal ampersand, so B in "A&&B" is no accelerator,
  // while C in "A&&B&C" is. Without any "&" nothing matches, not even a caption equal to the key.
  struct Case {
    char32_t Key;
    const char* Caption;
    bool Match;
  } cases[] = {{'N', "&Name", true},  {'n', "&Name", true},  {'a', "&Name", false}, {'B', "A&&B", false},
               {'C', "A&&B&C", true}, {U'客', "&客户", true}, {'x', "x", false}};
  for (auto& c : cases) EXPECT_EQ(IsAccel(c.Key, c.Caption), c.Match) << c.Caption;
}

TEST_F(StdCtrlsTest, LabelSizesToItsTextAndKeepsTheAlignedSide) {
  auto* left = Add<TLabel>(Form.get(), Bounds(10, 10, 200, 50), "客户名称");
  TRect text = CalcTextRect(left->Font(), "客户名称", Rect(0, 0, 0, 0), DT_SINGLELINE);
  // The label gives up the 200 by 50 it was placed with and shrinks to its text, keeping its top
  // left corner at (10, 10).
  EXPECT_EQ(left->BoundsRect(), Bounds(10, 10, text.Width(), text.Height()));
  // "&" marks the accelerator and takes no room; without ShowAccelChar it shows.
  auto* accel = Add<TLabel>(Form.get(), Bounds(10, 40, 10, 10), "&Name");
  int withPrefix = accel->Width();
  accel->SetShowAccelChar(false);
  EXPECT_GT(accel->Width(), withPrefix);
  EXPECT_EQ(withPrefix, CalcTextRect(accel->Font(), "Name", Rect(0, 0, 0, 0), DT_SINGLELINE).Width());

  // Alignment is set before the caption, so the resize caused by the caption already knows which
  // side to hold. The right edge starts at 10 + 200 = 210 and must still be there after the label
  // has shrunk, so it is Left that moves.
  auto* right = new TLabel(Form.get());
  right->SetAlignment(taRightJustify);
  right->SetBounds(10, 70, 200, 13);
  right->SetParent(Form.get());
  right->SetCaption("金额");
  EXPECT_EQ(right->BoundsRect().Right, 210);
  // Word wrap keeps the width and grows the height.
  auto* wrap = Add<TLabel>(Form.get(), Bounds(10, 100, 40, 10));
  wrap->SetWordWrap(true);
  wrap->SetCaption("one two three four five");
  EXPECT_LE(wrap->Width(), 40);  // the widest line
  // More than twice the single-line height means that the text was broken into at least three
  // lines.
  EXPECT_GT(wrap->Height(), 2 * text.Height());
  // Without AutoSize the bounds stay as set.
  auto* fixed = new TLabel(Form.get());
  fixed->SetAutoSize(false);
  fixed->SetBounds(10, 200, 123, 45);
  fixed->SetCaption("x");
  EXPECT_EQ(fixed->BoundsRect(), Bounds(10, 200, 123, 45));
  delete fixed;
}

TEST_F(StdCtrlsTest, LabelPaintsItsBackgroundUnlessTransparentAndPlacesTextByLayout) {
  Form->SetColor(clBtnFace);
  auto* label = Add<TLabel>(Form.get(), Bounds(10, 10, 100, 40));
  // AutoSize goes off before the bounds are set a second time, because the label may have resized
  // itself while Add was placing it. The pixel positions below count on exactly 100 by 40.
  label->SetAutoSize(false);
  label->SetBounds(10, 10, 100, 40);
  // Colours are laid out as 0xBBGGRR, so this background is pure red and the font colour 0xFF0000
  // is pure blue. Neither can be mistaken for the grey face.
  label->SetColor(static_cast<TColor>(0x0000FF));
  label->SetLayout(tlBottom);
  label->Font()->SetColor(static_cast<TColor>(0xFF0000));
  label->SetCaption("WWWW");
  Form->Show();
  TPoint o = label->ClientToScreen({0, 0});
  // Column 90 lies outside the 60 columns scanned for text, and row 2 is in the half that the
  // bottom layout leaves empty, so this samples plain background.
  EXPECT_EQ(H.Pixel({o.X + 90, o.Y + 2}), 0x0000FFu);
  // With the text at the bottom, the top rows hold no text and the bottom ones do.
  auto countText = [&](int y0, int y1) {
    // Counts exact font-coloured pixels in rows y0 up to but not including y1; each comparison
    // adds 0 or 1. The calls split the 40-pixel label into halves, 0 to 19 and 20 to 39.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 60; ++x) n += H.Pixel({o.X + x, o.Y + y}) == 0xFF0000u;
    return n;
  };
  EXPECT_EQ(countText(0, 20), 0);
  EXPECT_GT(countText(20, 40), 0);
  label->SetTransparent(true);
  EXPECT_EQ(H.Pixel({o.X + 90, o.Y + 2}), Face());
  // Disabled, the text is embossed: shadow-coloured over a light copy, not the font colour.
  label->SetEnabled(false);
  auto count = [&](COLORREF C) {
    int n = 0;
    for (int y = 20; y < 40; ++y)
      for (int x = 0; x < 60; ++x) n += H.Pixel({o.X + x, o.Y + y}) == C;
    return n;
  };
  EXPECT_EQ(count(0xFF0000u), 0);
  EXPECT_GT(count(GetSysColor(COLOR_BTNSHADOW)), 0);
  EXPECT_GT(count(GetSysColor(COLOR_BTNHIGHLIGHT)), 0);
}

TEST_F(StdCtrlsTest, LabelAcceleratorFocusesItsControl) {
  // A check box is used as the target because it would show a wrong reaction: if the accelerator
  // clicked it rather than just focusing it, Checked would turn true.
  auto* edit = Add<TCheckBox>(Form.get(), Bounds(100, 10, 100, 17), "x");
  auto* other = Add<TButton>(Form.get(), Bounds(100, 40, 75, 25), "OK");
  auto* label = Add<TLabel>(Form.get(), Bounds(10, 10, 80, 13), "&Name");
  label->SetFocusControl(edit);
  Form->Show();
  other->SetFocus();
  AltType("n");
  H.RunUntilIdle();
  EXPECT_TRUE(edit->Focused());
  EXPECT_FALSE(edit->Checked());  // the label only moves the focus
  // The label holds a pointer to a control it does not own, so it has to drop that pointer when
  // the control is destroyed.
  delete edit;
  EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST_F(StdCtrlsTest, ButtonClicksOnReleaseOverItAndLooksPushedWhileHeld) {
  auto* b = Add<TButton>(Form.get(), Bounds(20, 20, 75, 25), "确定");
  // A click hands this value to the form's ModalResult, which gives the test a second sign, beside
  // the counter, that a click happened.
  b->SetModalResult(mrOk);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  Form->Show();
  TPoint c = Center(b);
  TPoint corner = b->ClientToScreen({1, 1});  // inside the focused button's black frame
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_NE(H.Pixel(corner), shadow);
  H.Press(c);
  H.RunUntilIdle();
  EXPECT_TRUE(b->Pressed());
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(H.Pixel(corner), shadow);  // pushed: a shadow line all round
  // Dragged off, it pops out; back on, it is pushed again.
  H.MoveTo({c.X + 100, c.Y});
  H.RunUntilIdle();
  EXPECT_FALSE(b->Pressed());
  H.MoveTo(c);
  H.RunUntilIdle();
  EXPECT_TRUE(b->Pressed());
  H.Release(c);
  H.RunUntilIdle();
  EXPECT_FALSE(b->Pressed());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Form->ModalResult(), mrOk);
  // Released elsewhere: no click.
  Form->SetModalResult(0);
  H.Press(c);
  // The button is 75 wide, so 100 pixels to the right of its centre is well outside it.
  H.Release({c.X + 100, c.Y});
  H.RunUntilIdle();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Form->ModalResult(), 0);
  // Space and BM_CLICK click too.
  H.Key(VK_SPACE);
  H.RunUntilIdle();
  EXPECT_EQ(clicks, 2);
  b->Perform(BM_CLICK);
  EXPECT_EQ(clicks, 3);
}

TEST_F(StdCtrlsTest, AWordWrappedButtonBreaksItsCaptionIntoCentredLines) {
  // The rows of the button that hold caption pixels (inside the focus rectangle): one
  // line's worth, or several.
  auto inkRows = [&](TButton* b) {
    int first = -1, last = -1;
    for (int y = 6; y < b->Height() - 6; ++y)
      for (int x = 6; x < b->Width() - 6; ++x) {
        const COLORREF p = H.Pixel(b->ClientToScreen({x, y}));
        if ((p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && ((p >> 16) & 0xFF) < 0x60) {
          if (first < 0) first = y;
          last = y;
        }
      }
    return std::pair<int, int>{first, last};
  };
  auto* one = Add<TButton>(Form.get(), Bounds(20, 20, 80, 70), "Book the coach tour");
  // Same caption and size as the first button, so word wrap is the only difference between the two
  // measurements.
  auto* wrapped = Add<TButton>(Form.get(), Bounds(120, 20, 80, 70), "Book the coach tour");
  wrapped->SetWordWrap(true);
  Form->Show();
  H.RunUntilIdle();
  H.SaveScreen("button_wordwrap.png");
  const int line = CalcTextRect(one->Font(), "Wg", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
  const auto [top1, bottom1] = inkRows(one);
  const auto [top2, bottom2] = inkRows(wrapped);
  // Without these two checks a button with no caption drawn would give -1 - -1 = 0, which passes
  // the one-line test below.
  ASSERT_GE(top1, 0);
  ASSERT_GE(top2, 0);
  EXPECT_LT(bottom1 - top1, line);
  EXPECT_GT(bottom2 - top2, line + 4);  // two lines or more
  // The block stands in the middle of the face.
  EXPECT_NEAR((top2 + bottom2) / 2, wrapped->Height() / 2, line / 2 + 1);
  EXPECT_FALSE(one->WordWrap());
}

// A field that refuses what was typed keeps the focus when it is left; a button clicked
// to leave it then does not press, so that its command never runs on the refused value.
// Once the field lets the focus go, the button clicks as before.
TEST_F(StdCtrlsTest, AButtonDoesNotPressWhileTheFieldItLeavesKeepsTheFocus) {
  auto* field = Add<TEdit>(Form.get(), Bounds(20, 20, 120, 21));
  auto* b = Add<TButton>(Form.get(), Bounds(20, 60, 75, 25), "查询");
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  bool refuse = true;
  // The field refuses by taking the focus back and then throwing EAbort, which breaks off the
  // focus change without an error message. The handler reads refuse by reference, so clearing the
  // flag later is enough to let the focus go.
  field->OnExit = [&](TObject*) {
    if (!refuse) return;
    field->SetFocus();
    throw EAbort();
  };
  Form->Show();
  field->SetFocus();
  H.RunUntilIdle();
  H.Click(Center(b));
  H.RunUntilIdle();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(field->Focused());
  EXPECT_FALSE(b->Pressed());
  refuse = false;
  H.Click(Center(b));
  H.RunUntilIdle();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(b->Focused());
}

TEST_F(StdCtrlsTest, EnterPressesTheActiveButtonAndEscTheCancelButton) {
  auto* ok = Add<TButton>(Form.get(), Bounds(20, 100, 75, 25), "OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* cancel = Add<TButton>(Form.get(), Bounds(100, 100, 75, 25), "Cancel");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  auto* check = Add<TCheckBox>(Form.get(), Bounds(20, 20, 100, 17), "Check");
  Form->Show();
  // Enter goes to the focused button if there is one, otherwise to the default button: from the
  // check box it gives mrOk, from Cancel mrCancel. Esc goes to the cancel button wherever the
  // focus is, even on OK.
  struct Case {
    TWinControl* Focus;
    Word Key;
    int Result;
  } cases[] = {{check, VK_RETURN, mrOk}, {cancel, VK_RETURN, mrCancel}, {ok, VK_RETURN, mrOk},
               {check, VK_ESCAPE, mrCancel}, {ok, VK_ESCAPE, mrCancel}};
  for (auto& c : cases) {
    c.Focus->SetFocus();
    // Reset for each case, since the result stays on the form and two neighbouring cases expect
    // the same value.
    Form->SetModalResult(0);
    H.Key(c.Key);
    H.RunUntilIdle();
    EXPECT_EQ(Form->ModalResult(), c.Result) << c.Focus->Caption() << " " << c.Key;
  }
  check->SetFocus();
  // The default button is active only while no other button has the focus; focusing Cancel takes
  // that role from it.
  EXPECT_TRUE(ok->IsActive());
  cancel->SetFocus();
  EXPECT_FALSE(ok->IsActive());
  // A disabled default button is not pressed.
  check->SetFocus();
  ok->SetEnabled(false);
  Form->SetModalResult(0);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Form->ModalResult(), 0);
}

TEST_F(StdCtrlsTest, EnterClosesAModalFormThroughTheDefaultButton) {
  auto* ok = Add<TButton>(Form.get(), Bounds(20, 100, 75, 25), "OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  // The key press is arranged beforehand because ShowModal does not return until the form closes,
  // so nothing after it could send the key.
  H.Then([&] { H.Key(VK_RETURN); });
  EXPECT_EQ(Form->ShowModal(), mrOk);
}

TEST_F(StdCtrlsTest, CheckBoxCyclesItsStatesAndReportsEachChange) {
  struct Case {
    bool AllowGrayed;
    // The states after a mouse click, then Space, then Toggle, starting from unchecked. With
    // AllowGrayed the cycle has three steps and comes back to unchecked; without it the box just
    // alternates.
    TCheckBoxState After[3];
  } cases[] = {{false, {cbChecked, cbUnchecked, cbChecked}}, {true, {cbChecked, cbGrayed, cbUnchecked}}};
  for (auto& c : cases) {
    auto* box = Add<TCheckBox>(Form.get(), Bounds(20, 20, 100, 17), "订票");
    box->SetAllowGrayed(c.AllowGrayed);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    Form->Show();
    H.Click(Center(box));
    H.RunUntilIdle();
    EXPECT_EQ(box->State(), c.After[0]);
    EXPECT_TRUE(box->Focused());
    H.Key(VK_SPACE);
    H.RunUntilIdle();
    EXPECT_EQ(box->State(), c.After[1]);
    box->Toggle();
    EXPECT_EQ(box->State(), c.After[2]);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(box->Perform(BM_GETCHECK), static_cast<LRESULT>(c.After[2]));
    // The program's change reports too; setting the same state does not.
    box->SetState(cbUnchecked);
    box->SetState(cbUnchecked);
    // The first case ends checked, so the first SetState is a change and makes a fourth click,
    // while the repeat adds none. The second case already ends unchecked, so neither call changes
    // anything and the count stays at 3.
    EXPECT_EQ(clicks, c.After[2] == cbUnchecked ? 3 : 4);
    // The next case puts a new box on the same spot, and this one's handler refers to the clicks
    // counter that ends with this pass of the loop.
    delete box;
  }
}

TEST_F(StdCtrlsTest, RadioButtonsInOneParentExcludeEachOther) {
  auto* group = Add<TGroupBox>(Form.get(), Bounds(10, 10, 200, 120), "舱位");
  auto* a = Add<TRadioButton>(group, Bounds(10, 20, 100, 17), "经济舱");
  auto* b = Add<TRadioButton>(group, Bounds(10, 40, 100, 17), "商务舱");
  auto* c = Add<TRadioButton>(group, Bounds(10, 60, 100, 17), "头等舱");
  // Its parent is the form, not the group box, so it belongs to another set and must stay checked
  // through everything done inside the group.
  auto* elsewhere = Add<TRadioButton>(Form.get(), Bounds(220, 20, 100, 17), "其他");
  elsewhere->SetChecked(true);
  int bClicks = 0;
  b->OnClick = [&](TObject*) { ++bClicks; };
  Form->Show();
  H.Click(Center(b));
  H.RunUntilIdle();
  EXPECT_TRUE(b->Checked());
  EXPECT_EQ(bClicks, 1);
  // Checking one button in code clears its sibling, but being cleared is not reported as a click:
  // bClicks stays at 1 here and reaches 2 only when the arrow key checks b again.
  a->SetChecked(true);
  EXPECT_FALSE(b->Checked());
  EXPECT_TRUE(elsewhere->Checked());
  // Arrow keys move through the group and choose as they go.
  a->SetFocus();
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_TRUE(b->Focused());
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  EXPECT_EQ(bClicks, 2);
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_TRUE(c->Checked());
  EXPECT_FALSE(b->Checked());
  EXPECT_TRUE(elsewhere->Checked());
}

TEST_F(StdCtrlsTest, PanelBevelsAndBorderInsetTheClientArea) {
  // Inset is BevelWidth for each bevel that is not bvNone, plus BorderWidth. With raised and
  // lowered bevels of 2 and a border of 3 that is 2 + 2 + 3 = 7. bvSpace takes room like a drawn
  // bevel (1 + 1 + 1 = 3), and with no bevels the width of 3 counts for nothing.
  struct Case {
    TPanelBevel Outer, Inner;
    int BevelWidth, BorderWidth, Inset;
  } cases[] = {{bvRaised, bvNone, 1, 0, 1}, {bvNone, bvNone, 3, 0, 0}, {bvRaised, bvLowered, 2, 3, 7}, {bvLowered, bvSpace, 1, 1, 3}};
  for (auto& c : cases) {
    auto* panel = Add<TPanel>(Form.get(), Bounds(10, 10, 100, 60));
    panel->SetBevelOuter(c.Outer);
    panel->SetBevelInner(c.Inner);
    panel->SetBevelWidth(c.BevelWidth);
    panel->SetBorderWidth(c.BorderWidth);
    // An alClient child fills whatever the panel leaves for its children, so its bounds show the
    // inset directly.
    auto* child = Add<TPanel>(panel, Bounds(0, 0, 10, 10));
    child->SetAlign(alClient);
    EXPECT_EQ(child->BoundsRect(), Rect(c.Inset, c.Inset, 100 - c.Inset, 60 - c.Inset)) << c.Inset;
    delete panel;
  }
  // A raised panel: light at the top left, shadow at the bottom right.
  auto* panel = Add<TPanel>(Form.get(), Bounds(10, 10, 100, 60));
  Form->Show();
  TPoint o = panel->ClientToScreen({0, 0});
  EXPECT_EQ(H.Pixel(o), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(H.Pixel({o.X + 99, o.Y + 59}), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(H.Pixel({o.X + 5, o.Y + 5}), Face());
  panel->SetBevelOuter(bvLowered);
  EXPECT_EQ(H.Pixel(o), GetSysColor(COLOR_BTNSHADOW));
}

// A single border is the sunken client edge around the bevels, a plain line without the
// three-dimensional look; the panel's children stay when the window is made again for it.
TEST_F(StdCtrlsTest, PanelSingleBorderFramesTheWindow) {
  auto* panel = Add<TPanel>(Form.get(), Bounds(10, 10, 100, 60));
  // With no bevel the client area starts at the full 100 by 60, so any later loss comes from the
  // border alone.
  panel->SetBevelOuter(bvNone);
  auto* child = Add<TPanel>(panel, Bounds(0, 0, 10, 10));
  child->SetAlign(alClient);
  Form->Show();
  EXPECT_EQ(panel->BorderStyle(), bsNone);
  EXPECT_EQ(panel->ClientWidth(), 100);
  panel->SetBorderStyle(bsSingle);
  H.RunUntilIdle();
  // The sunken edge is two pixels on each side: 100 - 4 = 96 and 60 - 4 = 56. The flat line used
  // without Ctl3D is one pixel, which gives the 98 at the end.
  EXPECT_EQ(panel->ClientWidth(), 96);
  EXPECT_EQ(panel->ClientHeight(), 56);
  EXPECT_EQ(child->Parent(), panel);
  EXPECT_EQ(child->BoundsRect(), Rect(0, 0, 96, 56));
  // The corner is worked out from the form's side, because the panel's own client origin now lies
  // inside the border and would miss the edge's outer line.
  const TRect w = panel->BoundsRect();
  const TPoint o = Form->ClientToScreen({w.Left, w.Top});
  EXPECT_EQ(H.Pixel(o), GetSysColor(COLOR_BTNSHADOW)) << "the sunken edge's outer line";
  EXPECT_EQ(H.Pixel({o.X + 99, o.Y + 59}), GetSysColor(COLOR_BTNHIGHLIGHT));
  panel->SetCtl3D(false);
  H.RunUntilIdle();
  EXPECT_EQ(panel->ClientWidth(), 98);
}

TEST_F(StdCtrlsTest, BevelShapesDrawTheirLines) {
  auto* bevel = Add<TBevel>(Form.get(), Bounds(10, 10, 100, 50));
  Form->SetColor(clBtnFace);
  Form->Show();
  TPoint o = bevel->ClientToScreen({0, 0});
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // The default shape is a sunken box: dark at the top left, light at the bottom right. As a top
  // line only two rows remain, shadow over light, and the far corner shows the form again. Raised
  // swaps the two colours.
  EXPECT_EQ(H.Pixel(o), shadow);
  EXPECT_EQ(H.Pixel({o.X + 99, o.Y + 49}), light);
  bevel->SetShape(bsTopLine);
  EXPECT_EQ(H.Pixel({o.X + 50, o.Y}), shadow);
  EXPECT_EQ(H.Pixel({o.X + 50, o.Y + 1}), light);
  EXPECT_EQ(H.Pixel({o.X + 99, o.Y + 49}), Face());
  bevel->SetStyle(bsRaised);
  EXPECT_EQ(H.Pixel({o.X + 50, o.Y}), light);
}

TEST_F(StdCtrlsTest, GroupBoxPlacesChildrenBelowItsCaption) {
  auto* group = Add<TGroupBox>(Form.get(), Bounds(10, 10, 200, 100), "&Seat");
  auto* inner = Add<TCheckBox>(group, Bounds(0, 0, 50, 17), "A");
  inner->SetAlign(alTop);
  auto* outside = Add<TButton>(Form.get(), Bounds(250, 10, 75, 25), "B");
  // The caption's room is one text line in the group's font plus 2 pixels, and the sides take 2.
  // The height is measured rather than fixed, so the check holds for any font.
  int h = CalcTextRect(group->Font(), "0", Rect(0, 0, 0, 0), DT_SINGLELINE).Height();
  EXPECT_EQ(inner->Top(), h + 2);
  EXPECT_EQ(inner->Left(), 2);
  Form->Show();
  outside->SetFocus();
  // A group box passes its accelerator on to a control inside it. The focus is first put on a
  // button outside, so that the move can be seen.
  AltType("s");
  H.RunUntilIdle();
  EXPECT_TRUE(inner->Focused());
}

// Alt+letter fires an accelerator while a control that takes characters has the focus;
// the letter typed without Alt still goes into that control.
TEST_F(StdCtrlsTest, AltLetterAcceleratorFiresWhileAnEditHasTheFocus) {
  auto* edit = Add<TEdit>(Form.get(), Bounds(10, 10, 120, 21));
  auto* memo = Add<TMemo>(Form.get(), Bounds(10, 40, 120, 60));
  auto* save = Add<TButton>(Form.get(), Bounds(200, 10, 75, 25), "&Save");
  int clicks = 0;
  save->OnClick = [&](TObject*) { ++clicks; };
  Form->Show();
  H.RunUntilIdle();
  int expected = 0;
  // The casts give both controls one type, which the braced list needs. The clicks add up over the
  // two passes, so expected is raised once per control and must not move when the plain letter is
  // typed.
  for (TCustomEdit* c : {static_cast<TCustomEdit*>(edit), static_cast<TCustomEdit*>(memo)}) {
    c->SetFocus();
    H.RunUntilIdle();
    AltType("s");
    EXPECT_EQ(clicks, ++expected) << c->ClassName();
    EXPECT_EQ(c->Text(), "") << c->ClassName();
    H.Type("s");
    H.RunUntilIdle();
    EXPECT_EQ(c->Text(), "s") << c->ClassName();
    EXPECT_EQ(clicks, expected) << c->ClassName();
  }
}

TEST_F(StdCtrlsTest, ClassicFormRendersToPng) {
  auto form = MakeTestForm(Rect(40, 40, 420, 300), bsDialog);
  form->SetCaption("订单");
  form->Font()->SetName("宋体");
  form->Font()->SetHeight(-12);
  // Being generic, it returns the control with its own type, so calls such as SetShape or
  // SetCancel can be chained to it. It puts everything directly on the form, which is why the two
  // radio buttons below are set up by hand with the group as their parent.
  auto add = [&](auto* c, TRect R, const String& Caption) {
    c->SetBoundsRect(R);
    c->SetCaption(Caption);
    c->SetParent(form.get());
    return c;
  };
  add(new TLabel(form.get()), Bounds(12, 14, 60, 13), "客户(&N):");
  auto* edit = add(new TEdit(form.get()), Bounds(90, 10, 120, 21), "张三 Zhang");
  auto* panel = add(new TPanel(form.get()), Bounds(220, 10, 140, 24), "Panel");
  panel->SetBevelOuter(bvLowered);
  add(new TBevel(form.get()), Bounds(12, 42, 350, 2), "")->SetShape(bsTopLine);
  auto* group = add(new TGroupBox(form.get()), Bounds(12, 52, 170, 100), "舱位");
  auto* r1 = new TRadioButton(form.get());
  r1->SetBounds(10, 20, 120, 17);
  r1->SetCaption("经济舱");
  r1->SetParent(group);
  r1->SetChecked(true);
  auto* r2 = new TRadioButton(form.get());
  r2->SetBounds(10, 44, 120, 17);
  r2->SetCaption("商务舱");
  r2->SetParent(group);
  auto* c1 = add(new TCheckBox(form.get()), Bounds(200, 60, 150, 17), "需要接送(&P)");
  c1->SetChecked(true);
  auto* c2 = add(new TCheckBox(form.get()), Bounds(200, 84, 150, 17), "保险");
  c2->SetAllowGrayed(true);
  c2->SetState(cbGrayed);
  auto* ok = add(new TButton(form.get()), Bounds(200, 180, 75, 25), "确定");
  ok->SetDefault(true);
  add(new TButton(form.get()), Bounds(285, 180, 75, 25), "取消")->SetCancel(true);
  form->Show();
  edit->SetFocus();
  // Positions 3 to 8, counted in characters, cover "Zhang": two Chinese characters and a space
  // come before it. The picture then includes a selection in a focused field.
  edit->Perform(EM_SETSEL, 3, 8);
  String file = ::testing::TempDir() + "stdctrls.png";
  H.SaveScreen(file);
  // The picture is saved for looking at and is not compared. This pixel is the one check: with the
  // focus in the edit, the default button carries the dark outer frame.
  EXPECT_EQ(H.Pixel(ok->ClientToScreen({0, 0})), GetSysColor(COLOR_WINDOWFRAME));  // default look
}

}  // namespace
