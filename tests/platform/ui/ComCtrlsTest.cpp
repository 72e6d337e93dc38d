/*
 * Drives tool bars and status bars on a shown form with simulated mouse input, then checks layout,
 * state, events and single screen pixels. Each fixture builds its bar in SetUp but leaves ShowForm
 * to the test, which first adds the buttons or panels it needs. Input is queued on H and takes
 * effect in RunUntilIdle, so state is read after that call. Tool button clicks end up in Log,
 * where their order and number can be compared.
 */
#include <gtest/gtest.h>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

class ToolBarTest : public ::testing::Test, public TControlTest {
protected:
  TToolBar* Bar = nullptr;
  TImageList* Images = nullptr;

  void SetUp() override {
    Images = new TImageList(Form.get());
    AddColourImages(Images, {clRed, clBlue, clLime});
    Bar = Add<TToolBar>(Form.get(), Rect(0, 0, 400, 29));
    Bar->SetImages(Images);
  }
  // Each button is given the same rectangle at 0, 0, since the bar places it. The click handler
  // copies Name, because it runs long after this call has returned.
  TToolButton* Button(TToolButtonStyle Style, const String& Name, bool Grouped = false) {
    auto* b = Add<TToolButton>(Bar, Rect(0, 0, 23, 22));
    b->SetStyle(Style);
    b->SetGrouped(Grouped);
    b->SetCaption(Name);
    b->OnClick = [this, Name](TObject*) { Log.push_back(Name); };
    return b;
  }
};

TEST_F(ToolBarTest, ButtonsStandInARowAndWrap) {
  TToolButton* a = Button(tbsButton, "a");
  TToolButton* sep = Button(tbsSeparator, "sep");
  TToolButton* drop = Button(tbsDropDown, "drop");
  TToolButton* div = Button(tbsDivider, "div");
  TToolButton* b = Button(tbsButton, "b");
  ShowForm();
  // Each left edge is the sum of the widths before it: 0 + 23 = 23, + 8 for the separator = 31, +
  // 36 for the drop-down button (23 for the face, 13 for the arrow) = 67, + 8 for the divider =
  // 75.
  EXPECT_EQ(a->BoundsRect(), Bounds(0, 2, 23, 22));
  EXPECT_EQ(sep->BoundsRect(), Bounds(23, 2, 8, 22));
  EXPECT_EQ(drop->BoundsRect(), Bounds(31, 2, 23 + 13, 22));
  EXPECT_EQ(div->Left(), 67);
  EXPECT_EQ(b->Left(), 75);
  // Wrap starts a new row; AutoSize makes the bar as tall as its rows.
  div->SetWrap(true);
  Bar->SetAutoSize(true);
  // Wrap on the divider sends the button after it, not the divider itself, to the next row: 2 + 22
  // = 24. The bar's height adds that row and 2 pixels below it, 48 in all.
  EXPECT_EQ(b->BoundsRect(), Bounds(0, 24, 23, 22));
  EXPECT_EQ(Bar->Height(), 24 + 22 + 2);
  // Captions under the images make the buttons taller and as wide as their text.
  a->SetCaption("保存记录");
  Bar->SetShowCaptions(true);
  EXPECT_GT(a->Height(), 22);
  EXPECT_GT(a->Width(), 23);
  EXPECT_EQ(Bar->Height(), 2 * a->Height() + 4);
  // A button leaving the bar leaves the row.
  delete sep;
  EXPECT_EQ(Bar->ButtonCount(), 4);
  // With the separator gone, drop moves up against a, whose width now depends on its caption.
  EXPECT_EQ(drop->Left(), a->Width());
}

TEST_F(ToolBarTest, GroupedCheckButtonsKeepOneDown) {
  TToolButton* left = Button(tbsCheck, "left", true);
  TToolButton* center = Button(tbsCheck, "center", true);
  TToolButton* right = Button(tbsCheck, "right", true);
  Button(tbsSeparator, "sep");
  TToolButton* bold = Button(tbsCheck, "bold");
  TToolButton* other = Button(tbsCheck, "other", true);  // a group of its own past the separator
  ShowForm();
  H.Click(Center(left));
  H.Click(Center(right));
  H.RunUntilIdle();
  EXPECT_FALSE(left->Down());
  EXPECT_FALSE(center->Down());
  EXPECT_TRUE(right->Down());
  // The down one stays down when clicked again, unless the group allows all up.
  H.Click(Center(right));
  H.RunUntilIdle();
  EXPECT_TRUE(right->Down());
  // Set on one button of the group only, and that button can then be released by a click.
  right->SetAllowAllUp(true);
  H.Click(Center(right));
  H.RunUntilIdle();
  EXPECT_FALSE(right->Down());
  // OnClick fires for each click, even the second one on right, which left its state as it was:
  // one "left" and three "right".
  EXPECT_EQ(Log, (std::vector<String>{"left", "right", "right", "right"}));
  // A plain check button toggles on its own; other groups are not touched.
  H.Click(Center(left));
  H.Click(Center(bold));
  H.Click(Center(other));
  H.RunUntilIdle();
  // Three buttons are down at once: left in the first group, bold in no group, other in the group
  // past the separator.
  EXPECT_TRUE(left->Down());
  EXPECT_TRUE(bold->Down());
  EXPECT_TRUE(other->Down());
  H.Click(Center(bold));
  H.RunUntilIdle();
  EXPECT_FALSE(bold->Down());
  // Setting Down in code follows the same rule.
  center->SetDown(true);
  EXPECT_FALSE(left->Down());
  // The down button of a check group is drawn pressed in, on a dithered face.
  TPoint corner = center->ClientToScreen({2, 2});
  // Both points have the same offset in their buttons, so only the state differs: center is down
  // and left is up.
  EXPECT_NE(H.Pixel(corner), H.Pixel(left->ClientToScreen({2, 2})));
  // A press dragged off the button does not click it.
  Log.clear();
  H.Drag(Center(bold), {Center(bold).X, Center(bold).Y + 100});
  H.RunUntilIdle();
  EXPECT_TRUE(Log.empty());
  EXPECT_FALSE(bold->Down());
}

TEST_F(ToolBarTest, TheDropDownArrowShowsItsMenuAndTheFaceClicks) {
  TToolButton* print = Button(tbsDropDown, "print");
  TPopupMenu menu(Form.get());
  auto* preview = new TMenuItem(Form.get());
  preview->SetCaption("预览");
  preview->OnClick = [this](TObject*) { Log.push_back("preview"); };
  menu.Items()->Add(preview);
  print->SetDropdownMenu(&menu);
  ShowForm();
  // At x = 6 the click lands on the face and must not open the menu; the arrow takes the last 13
  // pixels, so Width - 5 below lies within it.
  H.Click(print->ClientToScreen({6, 10}));
  H.RunUntilIdle();
  EXPECT_EQ(Log, std::vector<String>{"print"});
  TPoint arrow = print->ClientToScreen({print->Width() - 5, 10});
  H.Click(arrow);
  // This step has to run while the menu is open, as the item's rectangle and the pressed look are
  // checked then. A failed ASSERT_TRUE leaves only the lambda, not the test.
  H.Then([&] {
    TRect r;
    ASSERT_TRUE(GetMenuItemRect(preview, r));
    TPoint under = print->ClientToScreen({0, print->Height()});
    EXPECT_EQ(r.TopLeft(), (TPoint{under.X + 3, under.Y + 3}));
    EXPECT_TRUE(print->Pressed());
    H.Click(Center(r));
  });
  H.RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<String>{"print", "preview"}));
  EXPECT_FALSE(print->Pressed());
  EXPECT_EQ(menu.PopupComponent(), print);
  // Freed, the menu is no longer the button's.
  TPopupMenu* gone = new TPopupMenu(Form.get());
  print->SetDropdownMenu(gone);
  delete gone;
  EXPECT_EQ(print->DropdownMenu(), nullptr);
}

TEST_F(ToolBarTest, ImagesFollowTheButtonsStateAndFlatButtonsShowOnlyUnderTheMouse) {
  TToolButton* a = Button(tbsButton, "a");
  a->SetImageIndex(0);
  TToolButton* b = Button(tbsButton, "b");
  b->SetImageIndex(1);
  ShowForm();
  EXPECT_EQ(H.Pixel(Center(a)), ColorToRGB(clRed));
  auto* disabled = new TImageList(Form.get());
  // Two images, because b uses index 1; a list of one would have none for it.
  AddColourImages(disabled, {clYellow, clYellow});
  auto* hot = new TImageList(Form.get());
  AddColourImages(hot, {clAqua, clAqua});
  Bar->SetDisabledImages(disabled);
  Bar->SetHotImages(hot);
  b->SetEnabled(false);
  EXPECT_EQ(H.Pixel(Center(b)), ColorToRGB(clYellow));
  H.MoveTo(Center(a));
  H.RunUntilIdle();
  EXPECT_TRUE(a->Hot());
  EXPECT_EQ(H.Pixel(Center(a)), ColorToRGB(clAqua));
  // Flat: no frame until the mouse is over the button; Marked: highlighted.
  Bar->SetFlat(true);
  TPoint edgeOfB = b->ClientToScreen({0, 0});
  EXPECT_EQ(H.Pixel(edgeOfB), GetSysColor(COLOR_BTNFACE));
  // The mouse still rests on a from the move above, so a has its frame while b shows the bare
  // face.
  EXPECT_NE(H.Pixel(a->ClientToScreen({0, 0})), GetSysColor(COLOR_BTNFACE));
  b->SetMarked(true);
  EXPECT_EQ(H.Pixel(b->ClientToScreen({1, 1})), GetSysColor(COLOR_HIGHLIGHT));
}

class StatusBarTest : public ::testing::Test, public TControlTest {
protected:
  TStatusBar* Bar = nullptr;
  void SetUp() override {
    Bar = new TStatusBar(Form.get());
    Bar->SetParent(Form.get());
  }
};

TEST_F(StatusBarTest, PanelsStandSideBySideAndTheLastFillsTheRest) {
  // The gap between panels is 2 pixels: the first spans 0 to 50, the second 52 to 152, and the
  // third starts at 154. The last one's own width of 50 is not used; it runs on to the size grip.
  for (int w : {50, 100, 50}) Bar->Panels()->Add()->SetWidth(w);
  Bar->Panels()->Items(0)->SetText("travel.db");
  Bar->Panels()->Items(1)->SetText("admin");
  Bar->Panels()->Items(1)->SetAlignment(taRightJustify);
  ShowForm();
  EXPECT_EQ(Bar->Align(), alBottom);
  EXPECT_EQ(Bar->Top() + Bar->Height(), Form->ClientHeight());
  EXPECT_EQ(Bar->PanelRect(0), Rect(0, 2, 50, Bar->Height()));
  EXPECT_EQ(Bar->PanelRect(1), Rect(52, 2, 152, Bar->Height()));
  int grip = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(Bar->PanelRect(2), Rect(154, 2, Bar->Width() - grip, Bar->Height()));
  // The text shows inside its panel, right-aligned text near the right edge.
  TRect p1 = Bar->PanelRect(1);
  TPoint o = Bar->ClientToScreen({0, 0});
  OffsetRect(p1, o.X, o.Y);
  EXPECT_TRUE(AnyDarkPixel(Rect(p1.Right - 20, p1.Top + 2, p1.Right - 2, p1.Bottom - 2)));
  EXPECT_FALSE(AnyDarkPixel(Rect(p1.Left + 2, p1.Top + 2, p1.Left + 20, p1.Bottom - 2)));
  // Panels are counted and removed; a wrong index is a clear error.
  EXPECT_EQ(Bar->Panels()->Count(), 3);
  EXPECT_EQ(Bar->Panels()->Items(2)->Index(), 2);
  EXPECT_THROW(Bar->Panels()->Items(3), EListError);
  // Panel 1 is now the last, so it stretches to the grip in place of ending at 152.
  Bar->Panels()->Delete(2);
  EXPECT_EQ(Bar->PanelRect(1).Right, Bar->Width() - grip);
  // The simple panel shows one text in place of the panels.
  Bar->SetSimpleText("正在保存…");
  Bar->SetSimplePanel(true);
  TRect left = Rect(o.X + 2, o.Y + 4, o.X + 40, o.Y + Bar->Height() - 2);
  EXPECT_TRUE(AnyDarkPixel(left));
}

TEST_F(StatusBarTest, OwnerDrawnPanelsPaintThroughOnDrawPanel) {
  Bar->Panels()->Add()->SetWidth(60);
  TStatusPanel* drawn = Bar->Panels()->Add();
  drawn->SetWidth(80);
  drawn->SetStyle(psOwnerDraw);
  drawn->SetText("not drawn as text");
  std::vector<TRect> rects;
  // R is in the bar's client coordinates and lies one pixel inside the panel's rectangle on each
  // side. The fill runs 40 pixels too far on purpose: the pixel checked 10 past the right edge
  // would be blue without clipping.
  Bar->OnDrawPanel = [&](TStatusBar* Sender, TStatusPanel* Panel, const TRect& R) {
    EXPECT_EQ(Panel, drawn);
    rects.push_back(R);
    Sender->Canvas()->Brush()->SetColor(clBlue);
    Sender->Canvas()->FillRect(Rect(R.Left, R.Top, R.Right + 40, R.Bottom));  // past its panel: clipped
  };
  // A panel after the drawn one keeps it from being the last, so it holds its width of 80 and has
  // a neighbour to spill into.
  Bar->Panels()->Add()->SetWidth(50);
  ShowForm();
  ASSERT_FALSE(rects.empty());
  TRect inner = Bar->PanelRect(1);
  InflateRect(inner, -1, -1);
  EXPECT_EQ(rects.back(), inner);
  EXPECT_EQ(H.Pixel(Bar->ClientToScreen({inner.Left + 5, inner.Top + 5})), ColorToRGB(clBlue));
  EXPECT_NE(H.Pixel(Bar->ClientToScreen({inner.Right + 10, inner.Top + 5})), ColorToRGB(clBlue));
}

TEST_F(StatusBarTest, TheSizeGripSizesASizeableForm) {
  ShowForm();
  TPoint grip = Bar->ClientToScreen({Bar->Width() - 4, Bar->Height() - 4});
  int w = Form->Width(), h = Form->Height();
  H.Drag(grip, {grip.X + 60, grip.Y + 40});
  H.RunUntilIdle();
  // The form grows by exactly the distance dragged, 60 across and 40 down.
  EXPECT_EQ(Form->Width(), w + 60);
  EXPECT_EQ(Form->Height(), h + 40);
  // No grip on a form of fixed size.
  Form->SetBorderStyle(bsSingle);
  H.RunUntilIdle();
  Bar->Panels()->Add()->SetWidth(40);
  // The only panel is also the last, and with no grip to spare room for it reaches the bar's full
  // width.
  EXPECT_EQ(Bar->PanelRect(0).Right, Bar->Width());
}

}  // namespace

namespace {

// The unnamed namespace opened again is the same one within this source file, so the ToolBarTest
// fixture can be used here.
TEST_F(ToolBarTest, ToolButtonsShowTheirHintsAndTheLongPartReachesTheApplication) {
  TToolButton* save = Button(tbsButton, "save");
  save->SetImageIndex(1);
  save->SetHint("保存|保存当前的记录");
  Bar->SetShowHint(true);
  save->SetParentShowHint(true);
  ShowForm();
  H.MoveTo(Center(save));
  H.RunUntilIdle();
  // The part after the bar is set as soon as the mouse is over the button; the hint window with
  // the part before it is checked only after HintPause has passed.
  EXPECT_EQ(Application->Hint(), "保存当前的记录");
  H.Advance(Application->HintPause());
  H.RunUntilIdle();
  THintWindow* hint = Application->HintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->IsHintShown());
  EXPECT_EQ(hint->Caption(), "保存");
  H.MoveTo({5, 440});
  H.RunUntilIdle();
}

}  // namespace
