/*
 * Drives buttons, radio groups, up-downs, track bars, splitters, images and some simpler controls
 * on a screen simulated by the harness. Each test starts from one form that is already shown, adds
 * its controls to it, sends input at screen positions where it needs any, and lets the harness run
 * until idle. Input and painting take effect in that run, so event counts and screen pixels are
 * compared after it. Many checks build on the state the lines before them left, so the order
 * within a test matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/RangeCtrls.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class ExtraControlsTest : public ::testing::Test {
protected:
  // Members are destroyed in reverse order, so the harness, declared first, outlives the form
  // shown on it.
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 600, 500));

  void SetUp() override {
    Form->Show();
    H.RunUntilIdle();
  }
  template <class T>
  T* Add(TRect R, TWinControl* Parent = nullptr) {
    auto* c = new T(Form.get());
    c->SetBoundsRect(R);
    c->SetParent(Parent != nullptr ? Parent : Form.get());
    return c;
  }
  // P is in the control's own client coordinates. The clock moves on by 1000 after the click,
  // which keeps two single clicks on the same spot apart in time.
  void Click(TControl* C, TPoint P) {
    H.Click(C->ClientToScreen(P));
    H.RunUntilIdle();
    H.Advance(1000);
  }
};

TEST_F(ExtraControlsTest, BitBtnKindsGiveCaptionsAndResults) {
  struct Case {
    TBitBtnKind Kind;
    const char* Caption;
    TModalResult Result;
    bool Default, Cancel;
  } cases[] = {
      {bkOK, "确定", mrOk, true, false},        {bkCancel, "取消", mrCancel, false, true},
      {bkYes, "是(&Y)", mrYes, true, false},    {bkNo, "否(&N)", mrNo, false, true},
      {bkAbort, "中止", mrAbort, false, false}, {bkRetry, "重试(&R)", mrRetry, false, false},
      {bkIgnore, "忽略(&I)", mrIgnore, false, false}, {bkAll, "全部(&A)", mrAll, false, false},
      {bkHelp, "帮助", 0, false, false},     {bkClose, "关闭(&C)", 0, false, false},
  };
  for (const Case& c : cases) {
    auto* b = Add<TBitBtn>(Bounds(10, 10, 75, 25));
    b->SetKind(c.Kind);
    EXPECT_EQ(b->Caption(), c.Caption) << c.Kind;
    EXPECT_EQ(b->ModalResult(), c.Result) << c.Kind;
    EXPECT_EQ(b->Default(), c.Default) << c.Kind;
    EXPECT_EQ(b->Cancel(), c.Cancel) << c.Kind;
    delete b;
  }
  // Each kind brings its picture, shown while no glyph is set.
  TBitmap pic;
  DrawBitBtnGlyph(bkCancel, &pic);
  EXPECT_EQ(pic.Width(), 18);
  EXPECT_EQ(PixelToRGB(pic.ScanLine(9)[9]), ColorToRGB(clRed));  // the middle of the cross
  EXPECT_EQ(PixelToRGB(pic.ScanLine(0)[9]), ColorToRGB(clFuchsia));
  DrawBitBtnGlyph(bkCustom, &pic);
  EXPECT_TRUE(pic.Empty());
  // A click sets the form's result; the Close kind closes the form.
  auto* ok = Add<TBitBtn>(Bounds(10, 10, 75, 25));
  ok->SetKind(bkOK);
  Click(ok, {10, 10});
  EXPECT_EQ(Form->ModalResult(), mrOk);
  Form->SetModalResult(0);
  auto* close = Add<TBitBtn>(Bounds(100, 10, 75, 25));
  close->SetKind(bkClose);
  Click(close, {10, 10});
  EXPECT_FALSE(Form->Visible());
}

TEST_F(ExtraControlsTest, BitBtnGlyphSitsBesideTheCaption) {
  auto* b = Add<TBitBtn>(Bounds(10, 10, 100, 30));
  // The count of images follows from the size: 32 wide by 16 high gives 2. Only the first gets the
  // red square, in columns and rows 2 to 13, with a fuchsia edge around it.
  TBitmap glyph(32, 16);  // two images: up and disabled
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(Rect(0, 0, 32, 16));
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(Rect(2, 2, 14, 14));
  b->SetGlyph(&glyph);
  b->SetCaption("Go");
  EXPECT_EQ(b->NumGlyphs(), 2);
  H.RunUntilIdle();
  // Centred as a group: glyph, 4 pixels, caption. The glyph's transparent colour (its
  // bottom-left pixel) lets the face through.
  int text = CalcTextRect(b->Font(), "Go", Rect(0, 0, 0, 0), DT_SINGLELINE).Width();
  // The edges take one pixel on each side of the 100, which leaves 98. With a caption 14 wide the
  // group is 16 + 4 + 14 = 34, so left = 1 + 65 / 2 = 33. Column 8 of the glyph is red, column 0
  // the fuchsia that must not show.
  int left = 1 + (98 - (16 + 4 + text) + 1) / 2;
  EXPECT_EQ(H.Pixel(b->ClientToScreen({left + 8, 15})), ColorToRGB(clRed));
  EXPECT_EQ(H.Pixel(b->ClientToScreen({left, 15})), GetSysColor(COLOR_BTNFACE));
  b->SetLayout(blGlyphRight);
  // Mirrored, the group ends at 99 - 32 = 67 for the same caption, and 8 pixels back from there is
  // the middle of the glyph.
  int right = 99 - (98 - (16 + 4 + text) + 1) / 2;
  EXPECT_EQ(H.Pixel(b->ClientToScreen({right - 8, 15})), ColorToRGB(clRed));
}

TEST_F(ExtraControlsTest, SpeedButtonsInAGroupStayDownOneAtATime) {
  std::vector<TSpeedButton*> b;
  int clicks = 0;
  for (int i = 0; i < 3; ++i) {
    b.push_back(Add<TSpeedButton>(Bounds(10 + i * 25, 10, 23, 22)));
    b.back()->SetGroupIndex(1);
    b.back()->OnClick = [&](TObject*) { ++clicks; };
  }
  Click(b[1], {5, 5});
  EXPECT_TRUE(b[1]->Down());
  Click(b[2], {5, 5});
  EXPECT_FALSE(b[1]->Down());
  EXPECT_TRUE(b[2]->Down());
  Click(b[2], {5, 5});  // the down button stays down without AllowAllUp
  EXPECT_TRUE(b[2]->Down());
  b[0]->SetAllowAllUp(true);  // for the whole group
  Click(b[2], {5, 5});
  EXPECT_FALSE(b[2]->Down());
  // All four clicks count, also the third, which found the button down and changed nothing.
  EXPECT_EQ(clicks, 4);
  // Pressed and dragged off, it is no click.
  H.Drag(b[0]->ClientToScreen({5, 5}), b[0]->ClientToScreen({80, 80}));
  H.RunUntilIdle();
  EXPECT_EQ(clicks, 4);
  EXPECT_FALSE(b[0]->Down());
  // Without a group a button never stays down.
  auto* plain = Add<TSpeedButton>(Bounds(200, 10, 23, 22));
  plain->SetDown(true);
  EXPECT_FALSE(plain->Down());
}

TEST_F(ExtraControlsTest, RadioGroupItemsColumnsAndItemIndex) {
  auto* g = Add<TRadioGroup>(Bounds(10, 10, 200, 100));
  int clicks = 0;
  g->OnClick = [&](TObject*) { ++clicks; };
  for (const char* s : {"现金", "支票", "转账", "信用卡"}) g->Items()->Add(s);
  g->SetColumns(2);
  ASSERT_NE(g->Buttons(3), nullptr);
  EXPECT_EQ(g->Buttons(3)->Caption(), "信用卡");
  // Items run down the columns: four in two columns puts 0 and 1 in the first, 2 and 3 in the
  // second, which starts (200 - 10) / 2 = 95 pixels further right.
  EXPECT_EQ(g->Buttons(2)->Left(), g->Buttons(0)->Left() + (200 - 10) / 2);  // the second column
  EXPECT_EQ(g->Buttons(2)->Top(), g->Buttons(0)->Top());
  EXPECT_GT(g->Buttons(1)->Top(), g->Buttons(0)->Top());
  g->SetItemIndex(1);
  EXPECT_TRUE(g->Buttons(1)->Checked());
  EXPECT_EQ(clicks, 0);  // the program's choice is no click
  Click(g->Buttons(3), {5, 5});
  EXPECT_EQ(g->ItemIndex(), 3);
  EXPECT_FALSE(g->Buttons(1)->Checked());
  EXPECT_EQ(clicks, 1);
  g->Items()->Delete(3);
  EXPECT_EQ(g->Buttons(3), nullptr);
  EXPECT_EQ(g->ItemIndex(), -1);
}

TEST_F(ExtraControlsTest, UpDownStepsItsAssociate) {
  auto* edit = Add<TEdit>(Bounds(10, 10, 80, 21));
  auto* ud = Add<TUpDown>(Bounds(0, 0, 16, 21));
  ud->SetMax(2000);
  ud->SetIncrement(5);
  ud->SetAssociate(edit);
  EXPECT_EQ(edit->Width(), 80 - 16);  // the buttons take their room from the edit
  EXPECT_EQ(ud->Left(), edit->Left() + edit->Width());
  EXPECT_EQ(edit->Text(), "0");
  Click(ud, {8, 3});  // the upper button
  EXPECT_EQ(ud->Position(), 5);
  EXPECT_EQ(edit->Text(), "5");
  // Held down, it repeats on the timer.
  H.Press(ud->ClientToScreen({8, 3}));
  H.RunUntilIdle();
  // The press itself has already stepped once, from 5 to 10. The longer wait brings the first
  // repeat and the shorter one the next, so the release comes at 20.
  H.Advance(400);
  H.RunUntilIdle();
  H.Advance(100);
  H.RunUntilIdle();
  H.Release(ud->ClientToScreen({8, 3}));
  H.RunUntilIdle();
  EXPECT_EQ(ud->Position(), 20);
  // The edit's arrow keys step it, from what was typed there.
  edit->SetFocus();
  edit->SetText("1230");
  H.Key(VK_UP);
  H.RunUntilIdle();
  // The typed 1230 is read before the step, so the result is 1235 and not 20 + 5. The position is
  // written with a thousands separator, which the next key has to read again.
  EXPECT_EQ(edit->Text(), "1,235");
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(ud->Position(), 1230);
  // Not beyond Max; with Wrap round to Min.
  ud->SetPosition(1998);
  // A step of 5 from 1998 would give 2003, so it stops at 2000. With Wrap the same key at Max goes
  // to 0 and carries no remainder over.
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(ud->Position(), 2000);
  ud->SetWrap(true);
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(ud->Position(), 0);
  // OnChanging may refuse.
  ud->OnChanging = [](TObject*, bool& Allow) { Allow = false; };
  Click(ud, {8, 3});
  EXPECT_EQ(ud->Position(), 0);
  // The associate freed: the up-down lets it go.
  delete edit;
  // OnChanging still refuses here. The click must get by without the deleted edit, and Associate
  // reads null afterwards.
  Click(ud, {8, 3});
  EXPECT_EQ(ud->Associate(), nullptr);
}

TEST_F(ExtraControlsTest, TrackBarKeysClicksAndDrags) {
  auto* t = Add<TTrackBar>(Bounds(10, 10, 216, 45));  // a channel of 216 - 2 * 13 = 190 pixels
  t->SetMax(10);
  int changes = 0;
  t->OnChange = [&](TObject*) { ++changes; };
  t->SetFocus();
  H.Key(VK_RIGHT);
  H.Key(VK_NEXT);
  H.RunUntilIdle();
  EXPECT_EQ(t->Position(), 3);
  H.Key(VK_END);
  H.RunUntilIdle();
  EXPECT_EQ(t->Position(), 10);
  H.Key(VK_HOME);
  H.RunUntilIdle();
  EXPECT_EQ(t->Position(), 0);
  Click(t, {150, 12});  // right of the thumb: a page up
  EXPECT_EQ(t->Position(), 2);
  // The thumb dragged to the middle of the channel.
  int thumb = 13 + 2 * 190 / 10;
  // Position 2 puts the thumb's centre at 13 + 38 = 51. Dropping it 95 pixels along the 190 gives
  // 95 * 10 / 190 = 5.
  H.Drag(t->ClientToScreen({thumb, 12}), t->ClientToScreen({13 + 95, 12}));
  H.RunUntilIdle();
  EXPECT_EQ(t->Position(), 5);
  EXPECT_EQ(changes, 8);  // each key and click, and positions 3, 4 and 5 on the way
  t->SetPosition(50);  // the program's change: kept within the range, no OnChange
  EXPECT_EQ(t->Position(), 10);
  EXPECT_EQ(changes, 8);
}

TEST_F(ExtraControlsTest, ProgressBarStepsAndShowsItsPosition) {
  auto* p = Add<TProgressBar>(Bounds(10, 10, 202, 18));
  p->SetStep(30);
  p->StepIt();
  p->StepIt();
  p->StepIt();
  EXPECT_EQ(p->Position(), 90);
  // The excess carries over: 90 + 30 - 100 = 20. StepBy below stops at Max instead.
  p->StepIt();  // past Max it starts again
  EXPECT_EQ(p->Position(), 20);
  p->StepBy(500);
  EXPECT_EQ(p->Position(), 100);
  EXPECT_THROW(p->SetParams(0, 10, 5), EInvalidOperation);
  p->SetPosition(50);
  p->SetSmooth(true);
  H.RunUntilIdle();
  // Smooth fills without gaps, so single pixels can be tested. Position 50 of 100 fills half of
  // the 202 pixels: column 50 is inside the filled part, 150 beyond it.
  EXPECT_EQ(H.Pixel(p->ClientToScreen({50, 8})), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(H.Pixel(p->ClientToScreen({150, 8})), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ExtraControlsTest, SplitterResizesItsNeighbourWithinTheLimits) {
  auto* left = Add<TPanel>(Bounds(0, 0, 100, 400));
  left->SetAlign(alLeft);
  auto* splitter = Add<TSplitter>(Bounds(100, 0, 3, 400));
  auto* rest = Add<TPanel>(Bounds(200, 0, 100, 400));
  rest->SetAlign(alClient);
  int moved = 0;
  splitter->OnMoved = [&](TObject*) { ++moved; };
  H.Drag(splitter->ClientToScreen({1, 50}), splitter->ClientToScreen({51, 50}));
  H.RunUntilIdle();
  EXPECT_EQ(left->Width(), 150);
  EXPECT_EQ(splitter->Left(), 150);
  EXPECT_EQ(rest->Left(), 153);
  EXPECT_EQ(moved, 1);
  // Not below MinSize, nor leaving the rest less than MinSize.
  H.Drag(splitter->ClientToScreen({1, 50}), splitter->ClientToScreen({-300, 50}));
  H.RunUntilIdle();
  EXPECT_EQ(left->Width(), 30);
  H.Drag(splitter->ClientToScreen({1, 50}), splitter->ClientToScreen({900, 50}));
  H.RunUntilIdle();
  // The form is 500 wide: the splitter keeps its 3 and the rest its 30, which leaves 467.
  EXPECT_EQ(left->Width(), 500 - 3 - 30);
  // rsUpdate resizes while the mouse moves.
  splitter->SetResizeStyle(rsUpdate);
  TPoint from = splitter->ClientToScreen({1, 50});
  H.Press(from);
  H.MoveTo({from.X - 100, from.Y});
  H.RunUntilIdle();
  // Checked before the button is released: 467 - 100 = 367.
  EXPECT_EQ(left->Width(), 367);
  H.Release({from.X - 100, from.Y});
  H.RunUntilIdle();
}

TEST_F(ExtraControlsTest, ImagePlacesItsPicture) {
  auto* img = Add<TImage>(Bounds(10, 10, 100, 50));
  TBitmap bmp(40, 20);
  bmp.Canvas()->Brush()->SetColor(clBlue);
  bmp.Canvas()->FillRect(Rect(0, 0, 40, 20));
  img->Picture()->SetGraphic(&bmp);
  struct Case {
    bool Stretch, Center, Proportional;
    // Worked out for a 40 by 20 picture in 100 by 50: centred, it starts at (100 - 40) / 2 = 30
    // and (50 - 20) / 2 = 15.
    TRect Want;
  } cases[] = {
      {false, false, false, Rect(0, 0, 40, 20)},
      {false, true, false, Rect(30, 15, 70, 35)},
      {true, false, false, Rect(0, 0, 100, 50)},
      {true, false, true, Rect(0, 0, 100, 50)},   // 2:1 fills 2:1 exactly
      {false, false, true, Rect(0, 0, 40, 20)},   // smaller pictures keep their size
  };
  for (const Case& c : cases) {
    img->SetStretch(c.Stretch);
    img->SetCenter(c.Center);
    img->SetProportional(c.Proportional);
    EXPECT_EQ(img->DestRect(), c.Want) << c.Stretch << c.Center << c.Proportional;
  }
  img->SetBounds(10, 10, 30, 60);  // narrower than the picture
  img->SetStretch(false);
  img->SetProportional(true);
  img->SetCenter(true);
  // Proportional shrinks by 30 / 40, so the picture is 30 by 15, and centring puts its top at (60
  // - 15) / 2 = 22 and its bottom at 37. The two pixels below lie inside and above that band.
  EXPECT_EQ(img->DestRect(), Rect(0, 22, 30, 37));
  H.RunUntilIdle();
  EXPECT_EQ(H.Pixel(img->ClientToScreen({15, 30})), ColorToRGB(clBlue));
  EXPECT_NE(H.Pixel(img->ClientToScreen({15, 5})), ColorToRGB(clBlue));
  img->SetAutoSize(true);
  EXPECT_EQ(img->Width(), 40);
  EXPECT_EQ(img->Height(), 20);
}

TEST_F(ExtraControlsTest, ShapePaintBoxAndStaticText) {
  auto* circle = Add<TShape>(Bounds(10, 10, 60, 40));
  circle->SetShape(stCircle);
  circle->Brush()->SetColor(clRed);
  int painted = 0;
  auto* box = Add<TPaintBox>(Bounds(100, 10, 50, 50));
  box->OnPaint = [&](TObject*) {
    ++painted;
    box->Canvas()->Brush()->SetColor(clLime);
    box->Canvas()->FillRect(Rect(0, 0, 50, 50));
  };
  H.RunUntilIdle();
  EXPECT_EQ(H.Pixel(circle->ClientToScreen({30, 20})), ColorToRGB(clRed));
  EXPECT_NE(H.Pixel(circle->ClientToScreen({5, 20})), ColorToRGB(clRed));  // a circle of 40, centred
  // The circle has its centre at 30, 20. This point is 17 left of it and 16 above, about 23 away
  // against a radius of 20, though still inside the square around the circle.
  EXPECT_NE(H.Pixel(circle->ClientToScreen({13, 4})), ColorToRGB(clRed));  // outside its curve
  EXPECT_GT(painted, 0);
  EXPECT_EQ(H.Pixel(box->ClientToScreen({25, 25})), ColorToRGB(clLime));
  auto* edit = Add<TEdit>(Bounds(200, 40, 100, 21));
  auto* text = Add<TStaticText>(Bounds(200, 10, 10, 10));
  text->SetBorderStyle(sbsSunken);
  text->SetCaption("姓名(&N)");
  text->SetFocusControl(edit);
  EXPECT_EQ(text->Width(), CalcTextRect(text->Font(), "姓名(&N)", Rect(0, 0, 0, 0), DT_SINGLELINE).Width() + 2);
  H.KeyDown(VK_MENU);
  // Typed while Alt is held, N is the caption's accelerator, and the static text passes the focus
  // on to the edit.
  H.Type("n");
  H.KeyUp(VK_MENU);
  H.RunUntilIdle();
  EXPECT_TRUE(edit->Focused());
}

}  // namespace
