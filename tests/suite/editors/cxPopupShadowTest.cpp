#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/Colors.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/Themes.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxDropDownEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class PopupShadowTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 600, 500));
  TcxComboBox* Combo = nullptr;

  void SetUp() override {
    Combo = new TcxComboBox(Form.get());
    Combo->AfterConstruction();
    Combo->SetParent(Form.get());
    Combo->SetBounds(10, 10, 150, 21);
    for (const char* City : {"北京", "成都", "广州"}) Combo->Properties()->Items()->Add(City);
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    if (Combo->PopupWindow() != nullptr) Combo->PopupWindow()->ClosePopup(false);
  }
  TcxCustomEditPopupWindow* Open() {
    const TRect B = Combo->ViewInfo()->Button(0)->Bounds;
    H.Click(Combo->ClientToScreen({(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2}));
    H.RunUntilIdle();
    EXPECT_TRUE(Combo->DroppedDown());
    return Combo->PopupWindow();
  }
  // Whether the popup's shape holds the window point; a window without a shape holds all.
  static bool Shows(TcxCustomEditPopupWindow* P, int X, int Y) {
    TRegion R;
    if (GetWindowRgn(P->Handle(), R) == 0) return true;
    return R.PtInRegion(X, Y);
  }
};

// The shadow lies 3 pixels right and below the frame: the corners it leaves open show what is
// behind the popup, and a popup above its editor casts no shadow on the editor's top edge.
TEST_F(PopupShadowTest, AShadowedPopupIsShapedByItsShadow) {
  struct Case {
    bool Above, Shadow, Native;
  };
  // The popup that opens above its editor comes last: it moves the form down for good.
  const Case Cases[] = {{false, true, false}, {false, false, false}, {false, true, true}, {true, true, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "above " << C.Above << " shadow " << C.Shadow << " native " << C.Native);
    if (Combo->PopupWindow() != nullptr) Combo->PopupWindow()->ClosePopup(false);
    H.RunUntilIdle();
    Combo->Style()->SetShadow(C.Shadow);
    Combo->Style()->LookAndFeel()->SetNativeStyle(C.Native);
    SetThemeActive(C.Native);  // the native look needs the visual styles on
    if (C.Above) {
      Form->SetBounds(100, 380, 500, 400);
      Combo->SetBounds(10, 370, 150, 21);
      for (int I = 0; I < 20; ++I) Combo->Properties()->Items()->Add("城市 " + std::to_string(I));
    }
    H.RunUntilIdle();
    TcxCustomEditPopupWindow* P = Open();
    ASSERT_NE(P, nullptr);
    const int W = P->Width(), Ht = P->Height();
    const bool Shaped = C.Shadow && !C.Native;
    EXPECT_TRUE(Shows(P, 1, 1));
    EXPECT_TRUE(Shows(P, W - 1, Ht - 1));
    EXPECT_EQ(Shows(P, W - 2, 1), !Shaped) << "top-right corner";
    EXPECT_EQ(Shows(P, 1, Ht - 2), !Shaped) << "bottom-left corner";
    if (C.Above) {
      ASSERT_LT(P->PopupViewInfo()->SizeGripCorner, 2);
      const TRect Anchor = Combo->GetPopupOwnerBounds();
      const int AnchorLeft = Form->ClientToScreen({Anchor.Left, 0}).X - P->Left();
      const int AnchorRight = Form->ClientToScreen({Anchor.Right, 0}).X - P->Left();
      EXPECT_FALSE(Shows(P, AnchorLeft + 10, Ht - 1)) << "over the editor";
      EXPECT_FALSE(Shows(P, AnchorRight - 4, Ht - 2));
      EXPECT_TRUE(Shows(P, AnchorLeft + 10, Ht - 4)) << "the popup's own frame stays";
    } else if (Shaped) {
      EXPECT_TRUE(Shows(P, 10, Ht - 1)) << "below the editor the shadow shows";
    }
    // A resized popup is shaped anew for its new size.
    P->SetBounds(P->Left(), P->Top(), W + 40, Ht + 20);
    H.RunUntilIdle();
    EXPECT_EQ(Shows(P, W + 40 - 2, 1), !Shaped) << "after resizing";
    EXPECT_TRUE(Shows(P, W + 40 - 1, Ht + 20 - 1));
  }
  SetThemeActive(false);
}

// A shadowed popup above its editor sits lower by its shadow's depth: the shadow lies over the
// editor's top edge and the popup's frame touches it, as an unshadowed popup's does. Below the
// editor the shadow changes nothing: the frame's top is at the editor's bottom either way.
TEST_F(PopupShadowTest, AShadowedPopupAboveItsEditorSitsLowerByItsShadow) {
  const int ShadowDepth = 3;
  const TRect O = Combo->GetPopupOwnerBounds();
  const TPoint TL = Form->ClientToScreen({O.Left, O.Top});
  const TRect A{TL.X, TL.Y, TL.X + O.Width(), TL.Y + O.Height()};
  const TSize Screen = H.Backend().ScreenSize();
  struct Case {
    bool Above, Shadow;
  } Cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "above " << C.Above << " shadow " << C.Shadow);
    if (Combo->PopupWindow() != nullptr) Combo->PopupWindow()->ClosePopup(false);
    // Little room below the editor sends the list above it.
    H.Backend().SetWorkArea(Rect(0, 0, Screen.cx, C.Above ? A.Bottom + 5 : Screen.cy));
    Combo->Style()->SetShadow(C.Shadow);
    H.RunUntilIdle();
    TcxCustomEditPopupWindow* P = Open();
    ASSERT_NE(P, nullptr);
    ASSERT_EQ(P->Shadow, C.Shadow);
    ASSERT_EQ(P->PopupViewInfo()->SizeGripCorner < 2, C.Above);
    if (C.Above) EXPECT_EQ(P->Top(), A.Top - P->Height() + (C.Shadow ? ShadowDepth : 0));
    else EXPECT_EQ(P->Top(), A.Bottom);
  }
}

TEST_F(PopupShadowTest, ThePopupReadsInTheEditorsDirection) {
  Combo->SetBiDiMode(bdRightToLeft);
  TcxCustomEditPopupWindow* P = Open();
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->BiDiMode(), bdRightToLeft);
  P->ClosePopup(false);
  H.RunUntilIdle();
  Combo->SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(Combo->PopupWindow()->BiDiMode(), bdLeftToRight);
}

// The popup is seen through as its form is: it takes the form's four values at each opening,
// and the screen under it shows its list blended over the (itself blended) form.
TEST_F(PopupShadowTest, ThePopupTakesItsFormsTranslucency) {
  Form->SetColor(clRed);
  H.RunUntilIdle();
  struct Case {
    bool AlphaBlend;
    int Alpha;
    bool TransparentColor;
    TColor Key;
  } Cases[] = {
      {true, 128, false, clBlack},
      {true, 200, true, clFuchsia},
      // After a translucent one: the popup is opaque again.
      {false, 255, false, clBlack},
  };
  const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
  const COLORREF list = GetSysColor(COLOR_WINDOW);
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.AlphaBlend << " " << C.Alpha << " " << C.TransparentColor);
    SetTranslucency(Form.get(), C.AlphaBlend, C.Alpha, C.TransparentColor, C.Key);
    TcxCustomEditPopupWindow* P = Open();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->AlphaBlend(), C.AlphaBlend);
    EXPECT_EQ(P->AlphaBlendValue(), C.Alpha);
    EXPECT_EQ(P->TransparentColor(), C.TransparentColor);
    EXPECT_EQ(P->TransparentColorValue(), C.Key);
    const bool layered = (GetWindowLong(P->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    EXPECT_EQ(layered, C.AlphaBlend || C.TransparentColor);
    const int alpha = C.AlphaBlend ? C.Alpha : 255;
    // The form's own area beside the popup, and the list's empty right end in the popup,
    // over the form.
    const COLORREF form = Over(ColorToRGB(clRed), desktop, alpha);
    EXPECT_EQ(H.Pixel(Form->ClientToScreen({300, 200})), form);
    const TPoint inList = P->ClientToScreen({P->ClientWidth() - 12, P->ClientHeight() / 2});
    ASSERT_TRUE(PtInRect(Form->BoundsRect(), inList));
    EXPECT_EQ(H.Pixel(inList), Over(list, form, alpha));
    P->ClosePopup(false);
    H.RunUntilIdle();
  }
}

// The list's window made anew (a change of reading order does it) is still seen through as
// its form is.
TEST_F(PopupShadowTest, ThePopupMadeAnewKeepsItsFormsTranslucency) {
  Form->SetColor(clRed);
  Form->SetAlphaBlend(true);
  Form->SetAlphaBlendValue(128);
  H.RunUntilIdle();
  TcxCustomEditPopupWindow* P = Open();
  ASSERT_NE(P, nullptr);
  P->ClosePopup(false);
  H.RunUntilIdle();
  Combo->SetBiDiMode(bdRightToLeft);
  Combo->SetBiDiMode(bdLeftToRight);
  H.RunUntilIdle();
  P = Open();
  ASSERT_NE(P, nullptr);
  EXPECT_NE(GetWindowLong(P->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  const COLORREF form = Over(ColorToRGB(clRed), GetSysColor(COLOR_BACKGROUND), 128);
  const TPoint inList = P->ClientToScreen({P->ClientWidth() - 12, P->ClientHeight() / 2});
  EXPECT_EQ(H.Pixel(inList), Over(GetSysColor(COLOR_WINDOW), form, 128));
  P->ClosePopup(false);
  H.RunUntilIdle();
}

}  // namespace
