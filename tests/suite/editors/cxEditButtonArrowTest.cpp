// The arrow of a drop-down button: laid in a rectangle as wide as the whole button and
// centred on the button's content, it moves one pixel right and one down while the button
// is pressed, whatever the sizes.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Themes.h"
#include "suite/foundation/dxThemeManager.h"
#include "platform/ui/Harness.h"
#include "suite/editors/cxEditPaintUtils.h"
#include "suite/editors/cxTextEdit.h"
#include "tests/platform/ui/TestForms.h"

namespace {

struct TArrowBox {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  int Pixels = 0;
};

class EditButtonArrowTest : public ::testing::Test {
public:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(0, 0, 300, 200));
  TcxTextEdit* Edit = nullptr;

  void SetUp() override {
    Edit = new TcxTextEdit(Form.get());
    Edit->AfterConstruction();
    Edit->SetParent(Form.get());
    Edit->SetBounds(10, 10, 150, 21);
    Edit->Properties()->Buttons()->Add()->SetKind(bkDown);
    Form->Show();
    H.RunUntilIdle();
  }
  // Where the arrow's pixels fall, drawn in a content rectangle of the given size at the
  // button's left.
  TArrowBox Arrow(int AState, int AContentWidth, int AContentHeight) {
    TcxCustomEditViewInfo* V = Edit->ViewInfo();
    TcxEditButtonViewInfo* B = V->Button(0);
    const TRect Bounds = B->Bounds;
    const int Full = Bounds.Right - Bounds.Left;
    const TRect R{Bounds.Left + (Full - AContentWidth) / 2, Bounds.Top + 2, Bounds.Left + (Full - AContentWidth) / 2 + AContentWidth,
                  Bounds.Top + 2 + AContentHeight};
    TBitmap Bitmap(Bounds.Right + 4, Bounds.Bottom + 4);
    TcxCanvas C(Bitmap.Canvas());
    const int Saved = B->State;
    B->State = AState;
    DrawEditButtonContent(&C, V, 0, clBtnFace, clBtnText, R);
    B->State = Saved;
    TArrowBox Box;
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
      for (int X = 0; X < Bitmap.Width(); ++X)
        if ((COLORREF(Bitmap.Canvas()->Pixels(X, Y)) & 0xFFFFFF) == (ColorToRGB(clBtnText) & 0xFFFFFF)) {
          Box.Left = std::min(Box.Left, X), Box.Top = std::min(Box.Top, Y);
          Box.Right = std::max(Box.Right, X + 1), Box.Bottom = std::max(Box.Bottom, Y + 1);
          ++Box.Pixels;
        }
    return Box;
  }
};

TEST_F(EditButtonArrowTest, APressedArrowMovesOneRightAndOneDown) {
  const TRect Bounds = Edit->ViewInfo()->Button(0)->Bounds;
  const int Full = Bounds.Right - Bounds.Left;
  ASSERT_GT(Full, 8);
  // Content as wide as the button less an even and an odd number of pixels, in an even and
  // an odd height.
  for (int Width : {Full - 4, Full - 3, Full - 2})
    for (int Height : {12, 13}) {
      SCOPED_TRACE(testing::Message() << "content " << Width << " x " << Height << " of " << Full);
      const TArrowBox Normal = Arrow(1, Width, Height);
      const TArrowBox Pressed = Arrow(2, Width, Height);
      ASSERT_GT(Normal.Pixels, 0);
      EXPECT_EQ(Pressed.Pixels, Normal.Pixels);
      EXPECT_EQ(Pressed.Left, Normal.Left + 1);
      EXPECT_EQ(Pressed.Top, Normal.Top + 1);
      // Centred on the whole button's width, the extra pixel of an odd difference on the left.
      const int ArrowWidth = Normal.Right - Normal.Left;
      const int Diff = Full - Width;
      const int AreaLeft = Bounds.Left + (Full - Width) / 2 - (Diff - Diff / 2);
      EXPECT_EQ(Normal.Left, AreaLeft + (Full - ArrowWidth) / 2);
    }
}

// A themed button with a picture shows the theme's button all round the picture and through
// its transparent pixels: only the picture's own pixels differ from the theme's drawing.
TEST_F(EditButtonArrowTest, AThemedGlyphButtonShowsTheThemeAroundAndThroughThePicture) {
  Edit->Style()->LookAndFeel()->SetNativeStyle(true);
  SetThemeActive(true);
  struct Restore {
    ~Restore() { SetThemeActive(false); }
  } RestoreThemes;
  TBitmap Glyph(8, 8);
  Glyph.Canvas()->Brush()->SetColor(clFuchsia);
  Glyph.Canvas()->FillRect(Rect(0, 0, 8, 8));
  Glyph.Canvas()->SetPixels(4, 4, clRed);
  Glyph.SetTransparent(true);
  TcxEditButton* Button = Edit->Properties()->Buttons()->GetItem(0);
  Button->Glyph()->Assign(&Glyph);
  Button->SetKind(bkGlyph);
  H.RunUntilIdle();
  TcxCustomEditViewInfo* V = Edit->ViewInfo();
  TcxEditButtonViewInfo* B = V->Button(0);
  ASSERT_NE(B->ThemePart, 0);
  const TRect Bounds = B->Bounds;
  TBitmap Reference(Bounds.Right + 4, Bounds.Bottom + 4), Painted(Bounds.Right + 4, Bounds.Bottom + 4);
  for (TBitmap* Bm : {&Reference, &Painted}) {
    Bm->Canvas()->Brush()->SetColor(clWhite);
    Bm->Canvas()->FillRect(Rect(0, 0, Bm->Width(), Bm->Height()));
  }
  DrawThemeBackground(OpenTheme(totButton), Reference.Canvas()->Handle(), 1, B->ThemeState, Bounds, nullptr);
  TcxCanvas C(Painted.Canvas());
  DrawEditButtonBorder(&C, V, 0, Bounds, B->Style);
  int Differ = 0, Red = 0;
  for (int Y = Bounds.Top; Y < Bounds.Bottom; ++Y)
    for (int X = Bounds.Left; X < Bounds.Right; ++X) {
      const COLORREF P = COLORREF(Painted.Canvas()->Pixels(X, Y)) & 0xFFFFFF;
      if (P == (ColorToRGB(clRed) & 0xFFFFFF)) ++Red;
      else if (P != (COLORREF(Reference.Canvas()->Pixels(X, Y)) & 0xFFFFFF)) ++Differ;
    }
  EXPECT_EQ(Red, 1);
  EXPECT_EQ(Differ, 0);
}

}  // namespace
