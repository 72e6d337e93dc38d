#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Themes.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/foundation/cxGraphics.h"

namespace {

// The themed check of a grayed box follows the null style: drawn as unchecked, as the
// disabled empty box, or as the grayed mark.
TEST(CheckBoxLook, AGrayedThemedCheckFollowsItsNullStyle) {
  auto P = TcxCustomEditProperties::Create(TcxCheckBoxProperties::StaticClass(), nullptr);
  auto Style = TcxContainerStyle::Create(TcxCheckBoxStyle::StaticClass(), nullptr, false);
  auto VD = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), false);
  std::unique_ptr<TcxCustomCheckBoxViewInfo> V{CreateAs<TcxCustomCheckBoxViewInfo>(P->GetViewInfoClass())};
  VD->Calculate(cxEditMeasureCanvas(), Rect(0, 0, 100, 21), {-1, -1}, 0, {}, V.get(), false);
  SetThemeActive(true);
  struct Restore {
    ~Restore() { SetThemeActive(false); }
  } RestoreThemes;
  struct Case {
    TcxCheckBoxState State;
    TcxCheckBoxNullValueShowingStyle NullStyle;
    int States[4];  // normal, hot, pressed, disabled
  } Cases[] = {
      {cbsGrayed, nssUnchecked, {1, 2, 3, 4}},    {cbsGrayed, nssInactive, {4, 4, 4, 4}},
      {cbsGrayed, nssGrayedChecked, {9, 10, 11, 12}}, {cbsChecked, nssInactive, {5, 6, 7, 8}},
      {cbsUnchecked, nssGrayedChecked, {1, 2, 3, 4}},
  };
  for (const Case& C : Cases)
    for (int Mouse = 0; Mouse < 4; ++Mouse) {
      V->NativeStyle = true;
      V->State = C.State;
      V->NullStyle = C.NullStyle;
      V->CheckMouseState = Mouse;
      CalculateCheckBoxViewInfo(VD.get(), V.get());
      EXPECT_EQ(V->CheckThemeState, C.States[Mouse]) << "state " << C.State << " null style " << C.NullStyle
                                                      << " mouse " << Mouse;
    }
}

// Only the ultra-flat check takes the ultra-flat hot colour; the other borders keep the
// system check's window colour when hot and its face colour when pressed.
TEST(CheckBoxLook, AHotCheckTakesTheUltraFlatColourOnlyWithThatBorder) {
  struct Case {
    TcxEditBorderStyle Border;
    int Mouse;
    TColor Inside;
  } Cases[] = {
      {ebsSingle, 1, clWindow},         {ebsSingle, 2, clBtnFace}, {ebs3D, 1, clWindow},
      {ebsFlat, 2, clBtnFace},          {ebsThick, 0, clWindow},   {ebsUltraFlat, 1, GetUltraFlatButtonColor(false)},
      {ebsUltraFlat, 2, GetUltraFlatButtonColor(true)}, {ebsUltraFlat, 0, clWindow},
  };
  for (const Case& C : Cases) {
    TcxCustomCheckBoxViewInfo V;
    V.CheckRect = Rect(4, 4, 17, 17);
    V.CheckBorderStyle = C.Border;
    V.CheckMouseState = C.Mouse;
    V.State = cbsUnchecked;
    TBitmap Bitmap(24, 24);
    Bitmap.Canvas()->Brush()->SetColor(clRed);
    Bitmap.Canvas()->FillRect(Rect(0, 0, 24, 24));
    TcxCanvas Canvas(Bitmap.Canvas());
    DrawCheckBoxGlyph(&Canvas, &V);
    EXPECT_EQ(Bitmap.Canvas()->Pixels(10, 10) & 0xFFFFFF, ColorToRGB(C.Inside) & 0xFFFFFF)
        << "border " << C.Border << " mouse " << C.Mouse;
  }
}

}  // namespace
