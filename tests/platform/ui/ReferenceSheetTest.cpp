// A form with a menu bar (one menu open), a tool bar, a page control and a status bar,
// compared with the reference picture. After a deliberate change of the look, write it
// again with TRAVEL_UPDATE_REFERENCE=1 and look at tests/fixtures/platform/ui/controls.png.
#include <gtest/gtest.h>

#include "platform/gfx/PixelDC.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"
#include "tests/platform/gfx/ReferenceImage.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

// Small pictures for the tool bar: a folder, a disk, a printer, a magnifier.
void AddGlyphs(TImageList* List) {
  // Each call starts from a fresh bitmap filled with fuchsia, the colour AddMasked treats as
  // transparent. A drawing must not use that colour itself, or it gets holes.
  auto glyph = [&](const std::function<void(TCanvas*)>& Draw) {
    TBitmap b;
    b.SetSize(16, 16);
    TCanvas* c = b.Canvas();
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(Rect(0, 0, 16, 16));
    Draw(c);
    List->AddMasked(&b, clFuchsia);
  };
  // The order of these calls gives the image indexes used by the menu and the tool bar: folder 0,
  // disk 1, printer 2, magnifier 3.
  glyph([](TCanvas* c) {
    c->Brush()->SetColor(clYellow);
    c->Pen()->SetColor(clOlive);
    c->Rectangle(1, 4, 15, 14);
    c->Rectangle(1, 2, 7, 5);
  });
  glyph([](TCanvas* c) {
    c->Brush()->SetColor(clNavy);
    c->Pen()->SetColor(clBlack);
    c->Rectangle(1, 1, 15, 15);
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(4, 2, 12, 7));
    c->Brush()->SetColor(clSilver);
    c->FillRect(Rect(4, 10, 12, 15));
  });
  glyph([](TCanvas* c) {
    c->Brush()->SetColor(clWhite);
    c->Pen()->SetColor(clBlack);
    c->Rectangle(4, 1, 12, 7);
    c->Brush()->SetColor(clSilver);
    c->Rectangle(1, 6, 15, 13);
    c->Brush()->SetColor(clLime);
    c->FillRect(Rect(11, 8, 13, 10));
  });
  glyph([](TCanvas* c) {
    c->Brush()->SetColor(clAqua);
    c->Pen()->SetColor(clBlack);
    c->Ellipse(1, 1, 11, 11);
    // Set after the circle, so only the handle is drawn with the thicker pen.
    c->Pen()->SetWidth(2);
    c->MoveTo(10, 10);
    c->LineTo(15, 15);
  });
}

TEST(ReferenceSheet, AClassicFormWithMenusBarsAndPages) {
  // The form is 620 by 400 at (10, 10), which leaves a strip of 10 pixels of the screen visible on
  // all four sides.
  THarness H({640, 420});
  auto form = MakeTestForm(Rect(10, 10, 630, 410), bsSizeable);
  form->SetCaption("旅行社管理系统");
  auto* images = new TImageList(form.get());
  AddGlyphs(images);

  auto* menu = new TMainMenu(form.get());
  menu->SetImages(images);
  // By default an item has no shortcut (0) and no picture (-1). It is returned so the caller can
  // check it, disable it or add items below it.
  auto item = [&](TMenuItem* Parent, const String& Caption, TShortCut Key = 0, int Image = -1) {
    auto* i = new TMenuItem(form.get());
    i->SetCaption(Caption);
    i->SetShortCut(Key);
    i->SetImageIndex(Image);
    Parent->Add(i);
    return i;
  };
  TMenuItem* file = item(menu->Items(), "文件(&F)");
  item(file, "退出系统(&X)", ShortCut(VK_F4, TShiftState{ssAlt}));
  item(menu->Items(), "工具(&T)");
  item(menu->Items(), "窗口(&W)");
  TMenuItem* help = item(menu->Items(), "帮助(&H)");
  item(help, "帮助文件", ShortCut(VK_F1, TShiftState{ssCtrl}), 3);
  item(help, "每日一贴")->SetChecked(true);
  // Disabled but with a picture, so the sheet also covers how a greyed image is drawn.
  item(help, "常见问题", 0, 0)->SetEnabled(false);
  // A caption of "-" makes a separator line.
  item(help, "-");
  TMenuItem* docs = item(help, "文档(&D)");
  item(docs, "自述文件");
  item(help, "在线反馈", ShortCut('S', TShiftState{ssCtrl}), 1);
  item(help, "-");
  item(help, "关于(&A)...");
  form->SetMenu(menu);

  auto* bar = new TToolBar(form.get());
  bar->SetParent(form.get());
  bar->SetImages(images);
  bar->SetFlat(true);
  // Buttons are added from left to right in the order of the calls; dividers and separators pass
  // -1 as they show no picture.
  auto button = [&](TToolButtonStyle Style, int Image) {
    auto* b = new TToolButton(form.get());
    b->SetParent(bar);
    b->SetStyle(Style);
    b->SetImageIndex(Image);
    return b;
  };
  button(tbsButton, 0);
  button(tbsButton, 1);
  button(tbsDivider, -1);
  button(tbsDropDown, 2);
  button(tbsSeparator, -1);
  button(tbsCheck, 3)->SetDown(true);
  button(tbsCheck, 0);

  auto* status = new TStatusBar(form.get());
  status->SetParent(form.get());
  // Each pass adds a panel and then sets the text of the last one, at index Count() - 1. The third
  // has an empty text, so a blank panel is in the picture too.
  for (auto [width, text] : {std::pair<int, const char*>{150, "travel.db"}, {100, "admin"}, {50, ""}})
    status->Panels()->Add()->SetWidth(width), status->Panels()->Items(status->Panels()->Count() - 1)->SetText(text);

  auto* pages = new TPageControl(form.get());
  pages->SetParent(form.get());
  // Takes the area that the tool bar and the status bar leave free.
  pages->SetAlign(alClient);
  for (const char* caption : {"基本资料", "联系人", "备注"}) {
    auto* sheet = new TTabSheet(form.get());
    sheet->SetCaption(caption);
    // Joins the sheet to the control as its next page, so Pages(0) below is the first caption of
    // the list.
    sheet->SetPageControl(pages);
  }
  auto* label = new TLabel(form.get());
  label->SetCaption("客户名称(&N):");
  label->SetBounds(12, 16, 80, 13);
  label->SetParent(pages->Pages(0));
  auto* edit = new TEdit(form.get());
  edit->SetBounds(100, 12, 180, 21);
  edit->SetText("华夏国际旅行社");
  edit->SetParent(pages->Pages(0));
  auto* check = new TCheckBox(form.get());
  check->SetCaption("团队客户");
  check->SetBounds(100, 44, 120, 17);
  check->SetChecked(true);
  check->SetParent(pages->Pages(0));

  form->Show();
  // The form must be shown and laid out before the position of a menu item can be asked for.
  H.RunUntilIdle();

  TRect helpRect;
  ASSERT_TRUE(GetMenuItemRect(help, helpRect));
  TBitmap shot;
  // Clicks the middle of the item: edges at 100 and 140 would give 120.
  H.Click({(helpRect.Left + helpRect.Right) / 2, (helpRect.Top + helpRect.Bottom) / 2});
  // The steps are queued because the picture has to be taken while the menu is open. They hold
  // references to H and shot, which is fine as they run inside the RunUntilIdle call below.
  H.Then([&] {
    H.Key(VK_DOWN);
    H.Then([&] {
      H.RunUntilIdle();
      TPixelDC* screen = ScreenSurface();
      shot.SetSize(screen->DeviceWidth(), screen->DeviceHeight());
      // Copied row by row from the whole screen, not just the form, since an open menu is drawn
      // outside the form's own controls.
      for (int y = 0; y < shot.Height(); ++y)
        std::copy_n(screen->ScanLine(y), shot.Width(), shot.ScanLine(y));
      // Sent after the copy, so closing the menus does not show in the picture.
      H.Key(VK_ESCAPE);
      H.Key(VK_ESCAPE);
      H.Key(VK_ESCAPE);
    });
  });
  H.RunUntilIdle();
  // The bitmap stays empty if the queued steps did not run, and this stops the test before
  // comparing. At 640 by 420 there are 268800 pixels, so one in 500 allows about 537 to differ.
  ASSERT_EQ(shot.Width(), 640);

  // Glyphs may differ a little between font library versions: one pixel in 500 may; a
  // moved frame, tab or menu is far more.
  ExpectMatchesReference(shot, String(TRAVEL_FIXTURES) + "/platform/ui/controls.png", 500, "controls-actual.png");
}

}  // namespace
