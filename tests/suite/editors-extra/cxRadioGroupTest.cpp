// The radio button: checking by mouse, Space and focus, its hot and pressed states, the caption
// insets and its painting.
#include <gtest/gtest.h>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Themes.h"
#include "suite/editors-extra/cxRadioGroup.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

class RadioButtonTest : public ::testing::Test, public TControlTest {
public:
  TcxRadioButton* B[3] = {};
  void SetUp() override {
    const char* captions[3] = {"First", "Second", "Third"};
    for (int i = 0; i < 3; ++i) {
      B[i] = Add<TcxRadioButton>(Form.get(), Rect(20, 20 + 30 * i, 160, 40 + 30 * i));
      B[i]->SetCaption(captions[i]);
      B[i]->OnClick = [this, i](TObject*) { Log.push_back("click " + std::to_string(i)); };
    }
    ShowForm();
  }
};

TEST_F(RadioButtonTest, ClickingAndSpaceCheckOneButton) {
  H.Click(Center(B[1]));
  H.RunUntilIdle();
  EXPECT_TRUE(B[1]->Checked());
  EXPECT_FALSE(B[0]->Checked());
  H.Click(Center(B[2]));
  H.RunUntilIdle();
  EXPECT_TRUE(B[2]->Checked());
  EXPECT_FALSE(B[1]->Checked());
  B[0]->SetFocus();  // getting the focus checks the button
  H.RunUntilIdle();
  EXPECT_TRUE(B[0]->Checked());
  EXPECT_FALSE(B[2]->Checked());
  EXPECT_EQ(Log.back(), "click 0");
  B[1]->SetEnabled(false);
  H.Click(Center(B[1]));
  H.RunUntilIdle();
  EXPECT_FALSE(B[1]->Checked());
  EXPECT_EQ(B[1]->ButtonState(), rbsDisabled);
}

TEST_F(RadioButtonTest, HotAndPressedFollowTheMouse) {
  H.MoveTo(Center(B[0]));
  H.RunUntilIdle();
  EXPECT_EQ(B[0]->ButtonState(), rbsHot);
  H.Press(Center(B[0]));
  H.RunUntilIdle();
  EXPECT_EQ(B[0]->ButtonState(), rbsPressed);
  H.MoveTo({500, 400});  // still held: outside is hot
  H.RunUntilIdle();
  EXPECT_EQ(B[0]->ButtonState(), rbsHot);
  H.Release({500, 400});
  H.RunUntilIdle();
  H.Advance(200);
  H.RunUntilIdle();
  EXPECT_EQ(B[0]->ButtonState(), rbsNormal);
  // The press gave the button the focus, and the focus checked it.
  EXPECT_TRUE(B[0]->Checked());
}

TEST_F(RadioButtonTest, CaptionInsetsByAlignmentAndWordWrap) {
  struct Case {
    TAlignment Alignment;
    bool WordWrap, Native;
    TRect Expected;
  };
  const Case cases[] = {
      {taRightJustify, false, false, Rect(5, -1, 0, 0)}, {taLeftJustify, false, false, Rect(2, -1, 1, 0)},
      {taRightJustify, true, false, Rect(5, -1, 2, 0)},  {taLeftJustify, true, false, Rect(2, -1, 6, 0)},
      {taRightJustify, false, true, Rect(3, -1, 0, 0)},  {taLeftJustify, false, true, Rect(0, -1, 1, 0)},
      {taLeftJustify, true, true, Rect(0, -1, 3, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.Alignment) << c.WordWrap << c.Native);
    B[0]->SetAlignment(c.Alignment);
    B[0]->SetWordWrap(c.WordWrap);
    EXPECT_EQ(B[0]->AdjustCaptionRect(c.Native), c.Expected);
  }
}

TEST_F(RadioButtonTest, GlyphSitsBesideTheCaption) {
  B[1]->SetChecked(true);
  B[2]->SetAlignment(taLeftJustify);
  H.RunUntilIdle();
  H.SaveScreen("radio.png");
  EXPECT_EQ(B[0]->GlyphRect().Left, 1);
  EXPECT_EQ(B[2]->GlyphRect().Right, B[2]->Width());
  // The checked glyph has its dot: a dark pixel in the middle; the unchecked one has none.
  auto middle = [&](TcxRadioButton* b) {
    const TRect g = b->GlyphRect();
    return H.Pixel(b->ClientToScreen(Center(g)));
  };
  EXPECT_LT(middle(B[1]) & 0xFF, 0x60u);
  EXPECT_GT(middle(B[0]) & 0xFF, 0xA0u);
  // The caption starts right beside the glyph, or at the left edge when the glyph is right.
  const TPoint g0 = B[0]->ClientToScreen({B[0]->GlyphRect().Right, 0});
  EXPECT_TRUE(AnyDarkPixel(Rect(g0.X + 2, g0.Y, g0.X + 20, g0.Y + B[0]->Height())));
  const TPoint g2 = B[2]->ClientToScreen({0, 0});
  EXPECT_TRUE(AnyDarkPixel(Rect(g2.X, g2.Y, g2.X + 20, g2.Y + B[2]->Height())));
}

TEST_F(RadioButtonTest, AThemedButtonShowsItsParentsBackgroundUnlessTold) {
  EXPECT_TRUE(B[0]->ParentBackground());
  Form->SetColor(clYellow);
  for (TcxRadioButton* b : B) b->SetColor(clAqua);
  SetThemeActive(true);
  struct Case {
    const char* Name;
    bool Native, ParentBackground;
    TColor Around;  // the colour beside the caption, away from glyph and text
  } cases[] = {
      {"themed, parent's background", true, true, clYellow},
      {"themed, own colour", true, false, clAqua},
      {"classic looks fill with the colour", false, true, clAqua},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    B[0]->LookAndFeel()->SetNativeStyle(c.Native);
    B[0]->SetParentBackground(c.ParentBackground);
    B[0]->Invalidate();
    H.RunUntilIdle();
    EXPECT_EQ(H.Pixel(B[0]->ClientToScreen({B[0]->Width() - 3, 2})), ColorToRGB(c.Around));
    if (c.Native) {
      // The theme's radio glyph, of the theme's size, at the left edge.
      EXPECT_EQ(B[0]->GlyphRect(), Bounds(0, (B[0]->Height() - 13) / 2, 13, 13));
      if (c.ParentBackground) H.SaveScreen("radio_native.png");
    }
  }
  SetThemeActive(false);
}

}  // namespace

namespace {

// A button lent to a cell keeps its focus rectangle one pixel inside the cell's top and
// bottom, so that the cell's own lines stay whole; a button on a form may use its whole height.
class TCellRadioButton : public TcxRadioButton {
public:
  using TcxRadioButton::TcxRadioButton;
  bool InCell = true;
  bool IsInplace() const override { return InCell; }
};

class RadioFocusTest : public ::testing::Test, public TControlTest {};

TEST_F(RadioFocusTest, InACellTheFocusRectangleStaysOffTheTopAndBottomRows) {
  auto* B = Add<TCellRadioButton>(Form.get(), Rect(20, 20, 160, 20));
  B->SetCaption("经济舱");
  B->SetColor(clWhite);
  B->Font()->SetColor(clWhite);  // only the focus rectangle shows on the white
  // As high as the caption: grown by its pixel, the rectangle would reach past both edges.
  TBitmap Measure(1, 1);
  Measure.Canvas()->Font()->Assign(B->Font());
  B->SetBounds(20, 20, 140, Measure.Canvas()->TextHeight("经济舱"));
  ShowForm();
  B->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(B->Focused());
  auto RowInked = [&](int Y) {
    for (int X = B->GlyphRect().Right + 1; X < B->Width(); ++X)
      if (H.Pixel(B->ClientToScreen({X, Y})) != ColorToRGB(clWhite)) return true;
    return false;
  };
  struct Case {
    bool InCell;
    bool EdgeRowsInked;
  } Cases[] = {{true, false}, {false, true}};
  for (const Case& C : Cases) {
    B->InCell = C.InCell;
    B->Invalidate();
    H.RunUntilIdle();
    EXPECT_EQ(RowInked(0), C.EdgeRowsInked) << C.InCell;
    EXPECT_EQ(RowInked(B->Height() - 1), C.EdgeRowsInked) << C.InCell;
    EXPECT_TRUE(RowInked(1) || RowInked(2)) << C.InCell;  // the rectangle is drawn
  }
}

}  // namespace

#include "platform/rtl/Properties.h"
#include "platform/ui/Menus.h"

namespace {

// A component that pops up as a menu through the suite's own interface; it notes where.
class RadioScreenPopup : public TComponent, public IcxScreenPopup {
public:
  using TComponent::TComponent;
  std::vector<TPoint> Shown;
  void PopupAt(int X, int Y) override { Shown.push_back({X, Y}); }
};

// Only a popup menu, or a component that pops up as one, is the button's popup menu; it
// shows on a right click where the mouse is, and on a keyboard request at the button's
// top-left corner.
TEST_F(RadioButtonTest, ThePopupMenuIsAMenuAndShowsWhereAsked) {
  TComponent NoMenu(nullptr);
  B[0]->SetPopupMenu(&NoMenu);
  EXPECT_EQ(B[0]->PopupMenu(), nullptr);
  TPopupMenu Menu(nullptr);
  SetObjectProp(B[0], "PopupMenu", &Menu);
  EXPECT_EQ(B[0]->PopupMenu(), &Menu);
  SetObjectProp(B[0], "PopupMenu", &NoMenu);
  EXPECT_EQ(B[0]->PopupMenu(), nullptr);

  RadioScreenPopup Popup(nullptr);
  B[0]->SetPopupMenu(&Popup);
  ASSERT_EQ(B[0]->PopupMenu(), &Popup);
  const TPoint At = B[0]->ClientToScreen({40, 8});
  H.Click(At, mbRight);
  H.RunUntilIdle();
  ASSERT_EQ(Popup.Shown.size(), 1u);
  EXPECT_EQ(Popup.Shown[0], At);
  SendMessage(B[0]->Handle(), WM_CONTEXTMENU, WPARAM(B[0]->Handle()), LPARAM(-1));
  H.RunUntilIdle();
  ASSERT_EQ(Popup.Shown.size(), 2u);
  EXPECT_EQ(Popup.Shown[1], B[0]->ClientToScreen({0, 0}));
  B[0]->SetPopupMenu(nullptr);
}

}  // namespace
