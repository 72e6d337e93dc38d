#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/gfx/Colors.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors/cxDropDownEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace popup_translucency_test {

// Top over Beneath at Alpha (0 clear, 255 opaque), each channel rounded to the nearest.
COLORREF Over(COLORREF Top, COLORREF Beneath, int Alpha) {
  COLORREF out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double t = (Top >> shift) & 0xFF, b = (Beneath >> shift) & 0xFF;
    out |= static_cast<COLORREF>(std::lround((t * Alpha + b * (255 - Alpha)) / 255.0)) << shift;
  }
  return out;
}

class PopupTranslucencyTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(100, 100, 600, 500));
  TcxComboBox* Combo = nullptr;

  void SetUp() override {
    Form->SetColor(clRed);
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
};

// The popup is seen through as its form is: it takes the form's four values at each opening,
// and the screen under it shows its list blended over the (itself blended) form.
TEST_F(PopupTranslucencyTest, ThePopupTakesItsFormsTranslucency) {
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
    Form->SetAlphaBlend(C.AlphaBlend);
    Form->SetAlphaBlendValue(static_cast<Byte>(C.Alpha));
    Form->SetTransparentColor(C.TransparentColor);
    Form->SetTransparentColorValue(C.Key);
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

}  // namespace popup_translucency_test
