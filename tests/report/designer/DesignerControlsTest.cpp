// Rulers, the key-passing scroll box and the colour and line pickers.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Harness.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "report/designer/frxDesgnCtrls.h"
#include "report/designer/frxInsp.h"

namespace {

constexpr std::uint32_t kBlack = 0x000000;

class DesignerControlsTest : public ::testing::Test {
protected:
  THarness H;
  TForm Form;
  void SetUp() override {
    Form.SetBounds(0, 0, 600, 400);
    Form.Show();
    H.RunUntilIdle();
  }
  TfrxRuler* Ruler(TAlign Align, TfrxRulerUnits Units, double Scale) {
    auto* r = new TfrxRuler(&Form);
    r->SetParent(&Form);
    r->SetAlign(Align);
    if (Align == alTop) r->SetHeight(22);
    else r->SetWidth(21);
    r->SetUnits(Units);
    r->SetScale(Scale);
    H.RunUntilIdle();
    return r;
  }
  bool Black(TControl* C, int X, int Y) { return (H.Pixel(C->ClientToScreen({X, Y})) & 0xFFFFFF) == kBlack; }
  // Text is drawn smoothed: any dark pixel counts.
  bool Dark(TControl* C, int X, int Y) {
    std::uint32_t p = H.Pixel(C->ClientToScreen({X, Y}));
    return ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
  }
};

TEST_F(DesignerControlsTest, PixelRulerTicksEveryFiftyWithLabelsEveryHundred) {
  TfrxRuler* r = Ruler(alTop, ruPixels, 1);
  // Middle ticks are 4 pixels long starting at 7; nothing between them.
  EXPECT_TRUE(Black(r, 50, 8));
  EXPECT_TRUE(Black(r, 150, 8));
  EXPECT_FALSE(Black(r, 25, 8));
  EXPECT_FALSE(Black(r, 60, 8));
  // Hundreds carry labels instead of ticks: some ink around them, none at the tick row.
  bool ink = false;
  for (int x = 92; x < 110 && !ink; ++x)
    for (int y = 4; y < 14 && !ink; ++y) ink = Dark(r, x, y);
  EXPECT_TRUE(ink);
}

TEST_F(DesignerControlsTest, CentimetreRulerAtQuarterZoomKeepsOnlyMajorMarks) {
  TfrxRuler* r = Ruler(alTop, ruCM, 0.25);
  double d = 0.25 * 3.77953;
  // 5 mm would be a middle tick: too dense at this zoom.
  EXPECT_FALSE(Black(r, static_cast<int>(std::nearbyint(5 * d)), 9));
  // At zoom 1 the same place has one.
  r->SetScale(1);
  H.RunUntilIdle();
  EXPECT_TRUE(Black(r, static_cast<int>(std::nearbyint(5 * 3.77953)), 9));
  // The position mark crosses the ruler.
  r->SetPosition(3.5);
  H.RunUntilIdle();
  EXPECT_TRUE(Black(r, static_cast<int>(std::nearbyint(35 * 3.77953)), 4));
  // A vertical ruler draws across its width.
  TfrxRuler* v = Ruler(alLeft, ruPixels, 1);
  EXPECT_TRUE(Black(v, 8, 50));
}

// Scrolled, the ruler starts at the page's zero: a mark whose place lies before it is left
// out even where rounding would put it on the zero itself.
TEST_F(DesignerControlsTest, AScrolledRulerDrawsNoMarkBeforeThePagesZero) {
  TfrxRuler* r = Ruler(alTop, ruCM, 2);
  r->SetOffset(10);
  r->SetStart(8);  // the first millimetre lies at 10 - 8 + 7.56 = 9.56
  H.RunUntilIdle();
  // Millimetre ticks are 2 pixels long starting at 8.
  EXPECT_FALSE(Black(r, 10, 8));
  EXPECT_TRUE(Black(r, 17, 8)) << "the second millimetre, at 17.12";
}

TEST_F(DesignerControlsTest, ColourPickerPicksACellAndRemembersOtherColours) {
  auto* b = new TSpeedButton(&Form);
  b->SetParent(&Form);
  b->SetBounds(10, 10, 23, 23);
  b->SetTag(7);
  H.RunUntilIdle();
  struct TCase {
    int Row, Col;
    TColor Expected;
  } cases[] = {{0, 0, clNone}, {0, 2, 0x000000}, {1, 3, 0x0000FF}, {3, 7, 0xCC98FF}};
  for (const TCase& c : cases) {
    auto* s = new TfrxColorSelector(b);
    TObjectRef popup(s->PopupForm());
    EXPECT_EQ(s->Tag(), 7);
    H.RunUntilIdle();
    TPoint at = s->ClientToScreen({8 + 18 * c.Col + 6, 8 + 18 * c.Row + 6});
    EXPECT_EQ(s->PopupForm()->Top(), b->ClientToScreen({0, 25}).Y);
    TColor got = 0;
    int changes = 0;
    s->OnColorChanged = [&](TObject* S) {
      got = static_cast<TfrxColorSelector*>(S)->Color();
      ++changes;
    };
    H.Click(at);
    H.RunUntilIdle();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(got, c.Expected);
    EXPECT_EQ(popup.Get(), nullptr) << "the pop-up went with the pick";
  }

  // Other... picks fill the free slots, then push the oldest out.
  auto saved = frxColors();
  for (int i = 0; i < 9; ++i) frxRememberColor(static_cast<TColor>(0x010203 + i));
  EXPECT_EQ(frxColors()[31], static_cast<TColor>(0x010203)) << "row 3's last colour overwritten";
  EXPECT_EQ(frxColors()[38], static_cast<TColor>(0x010203 + 8 - 1));
  EXPECT_EQ(frxColors()[39], static_cast<TColor>(0x010203 + 8));
  frxRememberColor(0x010204);  // already there
  EXPECT_EQ(frxColors()[39], static_cast<TColor>(0x010203 + 8));
  frxColors() = saved;
}

// The button under the colours reads "其他..." in the operator's language: its ink is that of
// the text drawn centred at y = 100 in the picker's font, over the button face.
TEST_F(DesignerControlsTest, TheColourPickersOtherButtonSpeaksChinese) {
  auto* b = new TSpeedButton(&Form);
  b->SetParent(&Form);
  b->SetBounds(10, 10, 23, 23);
  H.RunUntilIdle();
  auto* s = new TfrxColorSelector(b);
  H.RunUntilIdle();
  const int w = s->Width(), h = s->Height();
  TBitmap expected;
  expected.SetSize(w, h);
  TCanvas* c = expected.Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, w, h));
  c->Font()->Assign(s->Font());
  c->Brush()->SetStyle(bsClear);
  const String label = "其他...";
  c->TextOut((w - c->TextWidth(label)) / 2, 100, label);
  auto dark = [](std::uint32_t P) {
    return ((P >> 16) & 0xFF) < 0x80 && ((P >> 8) & 0xFF) < 0x80 && (P & 0xFF) < 0x80;
  };
  int ink = 0, differing = 0;
  for (int y = 99; y < h - 10; ++y)
    for (int x = 9; x < w - 10; ++x) {
      const bool want = dark(static_cast<std::uint32_t>(c->Pixels(x, y)) & 0xFFFFFF);
      ink += want;
      differing += want != dark(H.Pixel(s->ClientToScreen({x, y})));
    }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(differing, 0);
  s->PopupForm()->ClosePopup();
  H.RunUntilIdle();
}

// A picker lives until its pop-up closes: a click elsewhere closes and frees it without a
// pick, as does cancelling the colour dialog of "Other..."; a confirmed "Other..." colour is
// picked. Every pop-up's closing is remembered for the whole process.
TEST_F(DesignerControlsTest, APickerGoesWithItsPopupWhenClosedWithoutAPick) {
  auto* b = new TSpeedButton(&Form);
  b->SetParent(&Form);
  b->SetBounds(10, 10, 23, 23);
  H.RunUntilIdle();
  struct TCase {
    const char* Name;
    bool Other;
    TModalResult Answer;
    int Changes;
  } cases[] = {{"click elsewhere", false, mrNone, 0}, {"Other... cancelled", true, mrCancel, 0},
               {"Other... confirmed", true, mrOk, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* s = new TfrxColorSelector(b);
    TObjectRef popup(s->PopupForm());
    TObjectRef selector(s);
    EXPECT_EQ(s->PopupForm()->Caption(), " ");
    EXPECT_EQ(s->PopupForm()->Font()->Name(), "Tahoma");
    int changes = 0;
    s->OnColorChanged = [&](TObject*) { ++changes; };
    H.RunUntilIdle();
    const Cardinal before = GetTickCount();
    if (c.Other) {
      H.Then([&] {
        TCustomForm* dialog = Screen->ActiveCustomForm();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog, popup.Get());
        dialog->SetModalResult(c.Answer);
      });
      H.Click(s->ClientToScreen({40, 105}));
    } else {
      H.Click(Form.ClientToScreen({300, 300}));
    }
    H.RunUntilIdle();
    EXPECT_EQ(changes, c.Changes);
    EXPECT_EQ(popup.Get(), nullptr);
    EXPECT_EQ(selector.Get(), nullptr);
    TfrxPopupForm other(nullptr);
    EXPECT_GE(other.ClosedAt(), before) << "the closing time is the process's";
  }
}

TEST_F(DesignerControlsTest, LinePickerGivesTheRowsStyle) {
  auto* b = new TSpeedButton(&Form);
  b->SetParent(&Form);
  b->SetBounds(10, 10, 23, 23);
  struct TCase {
    int Y;
    Byte Style;
  } cases[] = {{2, 0}, {12, 0}, {30, 1}, {60, 3}, {100, 5}};
  for (const TCase& c : cases) {
    auto* s = new TfrxLineSelector(b);
    H.RunUntilIdle();
    Byte got = 255;
    s->OnStyleChanged = [&](TObject* S) { got = static_cast<TfrxLineSelector*>(S)->Style(); };
    H.Click(s->ClientToScreen({40, c.Y}));
    H.RunUntilIdle();
    EXPECT_EQ(got, c.Style) << c.Y;
  }
}

TEST_F(DesignerControlsTest, ScrollBoxWantsArrowsAndPassesKeysOn) {
  auto* box = new TfrxScrollBox(&Form);
  box->SetParent(&Form);
  box->SetBounds(0, 0, 300, 300);
  auto* child = new TEdit(&Form);
  child->SetParent(box);
  child->SetBounds(0, 0, 100, 20);
  int keys = 0;
  child->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
    if (Key == VK_LEFT) ++keys;
  };
  H.RunUntilIdle();
  EXPECT_EQ(box->Perform(WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTTAB);
  box->SetFocus();
  H.RunUntilIdle();
  H.Key(VK_LEFT);
  H.RunUntilIdle();
  EXPECT_EQ(keys, 1);
}

}  // namespace
