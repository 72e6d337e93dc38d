// Every standard control of this folder on one classic form, compared with the reference
// image in the fixtures so that an unintended change of a look shows (see ReferenceSheet.h).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/PixelDC.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RangeCtrls.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/foundation/ReferenceSheet.h"

namespace {

// Builds one form out of many controls in fixed states, shows it, lets the queued work finish,
// then copies the window's pixels off the screen surface and compares them with the stored sheet.
// Positions, texts and states all go into the picture, so moving or adding a control here changes
// the sheet as much as a change in the drawing code does.
TEST(ControlSheet, MatchesTheReferenceSheet) {
  // Declared before the form, so the harness is destroyed after it and outlives the windows.
  THarness H;
  auto form = MakeTestForm(Rect(20, 20, 660, 500), bsDialog);
  form->SetCaption("控件一览");
  form->Font()->SetName("宋体");
  form->Font()->SetHeight(-12);
  // The bounds are set before the parent, so a control joins its parent with its place already
  // known. Without a Parent argument it goes on the form.
  auto add = [&](auto* c, TRect R, TWinControl* Parent = nullptr) {
    c->SetBoundsRect(R);
    c->SetParent(Parent != nullptr ? Parent : form.get());
    return c;
  };
  TForm* f = form.get();

  auto* memo = add(new TMemo(f), Bounds(8, 8, 180, 90));
  memo->SetScrollBars(ssVertical);
  memo->SetText("旅行社客户信息\r\nThe memo wraps long lines at the right edge.\r\n北京 上海 广州 深圳 成都 重庆 西安 杭州 南京");

  auto* list = add(new TListBox(f), Bounds(196, 8, 130, 90));
  for (const char* s : {"经济舱", "商务舱", "头等舱", "Economy", "Business", "First", "Premium"}) list->Items()->Add(s);
  list->SetItemIndex(1);

  auto* checks = add(new TCheckListBox(f), Bounds(334, 8, 130, 90));
  for (const char* s : {"机票", "酒店", "签证", "保险"}) checks->Items()->Add(s);
  // Item 0 checked, item 2 grayed and the others untouched put all three box states in the
  // picture.
  checks->SetChecked(0, true);
  checks->SetState(2, cbGrayed);

  auto* owner = add(new TListBox(f), Bounds(472, 8, 150, 90));
  owner->SetStyle(lbOwnerDrawFixed);
  owner->SetItemHeight(20);
  TColor colours[] = {clRed, clGreen, clBlue, clYellow};
  for (const char* s : {"红色", "绿色", "蓝色", "黄色"}) owner->Items()->Add(s);
  owner->SetItemIndex(2);
  // The handler refers to locals of this test, so the rows have to be painted before it ends.
  owner->OnDrawItem = [&](TWinControl*, int I, TRect R, TOwnerDrawState) {
    TCanvas* c = owner->Canvas();
    c->FillRect(R);
    // The row's brush colour is kept while the swatch is drawn and put back before the text. In a
    // row 20 high the swatch is 24 by 14, and the text starts 7 pixels to its right.
    TColor brush = c->Brush()->Color();
    c->Brush()->SetColor(colours[I]);
    c->FillRect(Rect(R.Left + 3, R.Top + 3, R.Left + 27, R.Bottom - 3));
    c->Brush()->SetColor(brush);
    c->TextOut(R.Left + 34, R.Top + 3, owner->Items()->Strings(I));
  };

  auto* combo = add(new TComboBox(f), Bounds(8, 108, 150, 21));
  for (const char* s : {"北京", "上海"}) combo->Items()->Add(s);
  combo->SetItemIndex(0);
  auto* pick = add(new TComboBox(f), Bounds(166, 108, 150, 21));
  pick->SetStyle(csDropDownList);
  for (const char* s : {"人民币", "美元"}) pick->Items()->Add(s);
  pick->SetItemIndex(1);
  auto* mask = add(new TMaskEdit(f), Bounds(324, 108, 100, 21));
  mask->SetEditMask("0000-00-00;1;_");
  // The text carries its dashes, as the 1 in the mask keeps literals in the text. The last two
  // digits are left out, so their blanks show.
  mask->SetText("2026-12-");
  auto* stat = add(new TStaticText(f), Bounds(432, 110, 10, 10));
  stat->SetBorderStyle(sbsSunken);
  stat->SetCaption("静态文本(&S)");

  auto* shape1 = add(new TShape(f), Bounds(8, 140, 50, 40));
  shape1->Brush()->SetColor(clAqua);
  auto* shape2 = add(new TShape(f), Bounds(66, 140, 50, 40));
  shape2->SetShape(stCircle);
  shape2->Brush()->SetColor(clYellow);
  auto* shape3 = add(new TShape(f), Bounds(124, 140, 50, 40));
  shape3->SetShape(stRoundRect);
  shape3->Pen()->SetWidth(2);

  auto* image = add(new TImage(f), Bounds(182, 140, 60, 40));
  TBitmap bmp(30, 20);
  bmp.Canvas()->Brush()->SetColor(clNavy);
  bmp.Canvas()->FillRect(Rect(0, 0, 30, 20));
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(Rect(5, 5, 25, 15));
  image->Picture()->SetGraphic(&bmp);
  // The 30 by 20 bitmap and the 60 by 40 control have the same proportions, so it is scaled by
  // exactly 2 and centring leaves no margin.
  image->SetStretch(true);
  image->SetProportional(true);
  image->SetCenter(true);
  auto* paint = add(new TPaintBox(f), Bounds(250, 140, 60, 40));
  paint->OnPaint = [&](TObject*) {
    TCanvas* c = paint->Canvas();
    c->Pen()->SetColor(clMaroon);
    c->MoveTo(0, 39);
    c->LineTo(20, 10);
    c->LineTo(40, 30);
    c->LineTo(59, 0);
  };

  auto* progress = add(new TProgressBar(f), Bounds(318, 140, 150, 16));
  progress->SetPosition(60);
  auto* smooth = add(new TProgressBar(f), Bounds(318, 162, 150, 16));
  smooth->SetSmooth(true);
  smooth->SetPosition(35);
  auto* spinEdit = add(new TEdit(f), Bounds(476, 140, 70, 21));
  auto* updown = add(new TUpDown(f), Bounds(0, 0, 16, 21));
  // The maximum is raised first, so that 1200 is within the range when it is set.
  updown->SetMax(5000);
  updown->SetPosition(1200);
  updown->SetAssociate(spinEdit);

  auto* track = add(new TTrackBar(f), Bounds(8, 188, 200, 45));
  track->SetPosition(4);
  auto* hbar = add(new TScrollBar(f), Bounds(216, 190, 200, 17));
  hbar->SetParams(30, 0, 100);
  hbar->SetPageSize(20);
  auto* vbar = add(new TScrollBar(f), Bounds(424, 188, 17, 90));
  vbar->SetKind(sbVertical);
  // The bounds are given again because, in the VCL, changing the kind swaps width and height,
  // which would leave 90 by 17.
  vbar->SetBounds(424, 188, 17, 90);

  auto* ok = add(new TBitBtn(f), Bounds(216, 214, 80, 25));
  ok->SetKind(bkOK);
  auto* cancel = add(new TBitBtn(f), Bounds(304, 214, 80, 25));
  cancel->SetKind(bkCancel);
  TBitmap glyph(16, 16);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(Rect(0, 0, 16, 16));
  glyph.Canvas()->Brush()->SetColor(clGreen);
  glyph.Canvas()->FillRect(Rect(3, 3, 13, 13));
  // Set after the kind, so this glyph replaces the kind's own picture, while cancel keeps its own.
  ok->SetGlyph(&glyph);
  for (int i = 0; i < 3; ++i) {
    // One shared group index lets only one of the three stay down, here the middle one.
    auto* sb = add(new TSpeedButton(f), Bounds(450 + i * 25, 188, 23, 22));
    sb->SetGroupIndex(1);
    sb->SetGlyph(&glyph);
    if (i == 1) sb->SetDown(true);
  }
  const TBitBtnKind kinds[] = {bkYes, bkNo, bkHelp, bkClose, bkRetry, bkIgnore, bkAll, bkAbort};
  // The count must match kinds. The last button starts at 8 + 7 * 78 = 554 and ends at 628, inside
  // the form's width of 640.
  for (int i = 0; i < 8; ++i) add(new TBitBtn(f), Bounds(8 + i * 78, 350, 74, 25))->SetKind(kinds[i]);
  auto* flat = add(new TSpeedButton(f), Bounds(530, 188, 60, 22));
  flat->SetFlat(true);
  flat->SetCaption("平面");

  auto* group = add(new TRadioGroup(f), Bounds(8, 240, 200, 80));
  group->SetCaption("付款方式");
  for (const char* s : {"现金", "支票", "转账", "信用卡"}) group->Items()->Add(s);
  group->SetColumns(2);
  group->SetItemIndex(2);

  auto* box = add(new TScrollBox(f), Bounds(216, 246, 200, 90));
  // The last edit ends at 8 + 4 * 30 + 21 = 149, below the box's height of 90, so there is
  // something to scroll.
  for (int i = 0; i < 5; ++i) {
    auto* e = new TEdit(f);
    e->SetBounds(8, 8 + i * 30, 120, 21);
    e->SetText("第 " + std::to_string(i + 1) + " 行");
    e->SetParent(box);
  }
  auto* left = add(new TPanel(f), Bounds(450, 246, 170, 90));
  left->SetBevelOuter(bvLowered);
  auto* lp = add(new TPanel(f), Bounds(0, 0, 60, 80), left);
  lp->SetAlign(alLeft);
  lp->SetCaption("左");
  // Starting at 60, the splitter comes after lp in the left-to-right order of alignment. rp then
  // fills what remains, so its own bounds do not last.
  auto* split = add(new TSplitter(f), Bounds(60, 0, 4, 80), left);
  split->SetBeveled(true);
  auto* rp = add(new TPanel(f), Bounds(70, 0, 60, 80), left);
  rp->SetAlign(alClient);
  rp->SetCaption("右");

  form->Show();
  // Focus is given after Show, since a hidden window cannot take it, and an edit window normally
  // shows its selection only while focused.
  memo->SetFocus();
  memo->Perform(EM_SETSEL, 0, 4);
  // Pending paint work has to finish before the pixels are read.
  H.RunUntilIdle();

  TRect fr;
  GetWindowRect(form->Handle(), fr);
  TBitmap sheet(fr.Width(), fr.Height());
  TPixelDC* screen = ScreenSurface();
  // The rectangle is in screen coordinates and includes the caption and frame. For a window at
  // 20,20, sheet row 0 is screen row 20 from pixel 20 on, so the window must lie wholly on the
  // screen.
  for (int y = 0; y < fr.Height(); ++y)
    std::copy_n(screen->ScanLine(fr.Top + y) + fr.Left, fr.Width(), sheet.ScanLine(y));
  ExpectMatchesReferenceSheet(sheet, "platform/ui", "controls-sheet", 200);
}

}  // namespace
