// The tool bars' command pictures: a disabled command's picture still shows its character,
// greyed, as the enabled picture shows it in white.
#include <gtest/gtest.h>

#include "app/lists/ToolImages.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/Forms.h"

namespace {

TEST(ToolPicturesTest, ADisabledCommandsPictureKeepsItsCharacter) {
  TImageList* images = BusinessToolImages();
  ASSERT_NE(images, nullptr);
  const TColor shadow = GetSysColor(COLOR_BTNSHADOW);
  for (int index : {12, 23, 25, 28}) {  // 保存, 新建, 退出, 放弃
    SCOPED_TRACE(index);
    TBitmap enabled(16, 16), disabled(16, 16);
    for (TBitmap* b : {&enabled, &disabled}) {
      b->Canvas()->Brush()->SetColor(clBtnFace);
      b->Canvas()->FillRect(Rect(0, 0, 16, 16));
    }
    images->Draw(enabled.Canvas(), 0, 0, index, true);
    images->Draw(disabled.Canvas(), 0, 0, index, false);
    int strokes = 0, shown = 0, inked = 0;
    for (int y = 1; y < 15; ++y)
      for (int x = 1; x < 15; ++x) {
        bool stroke = ColorToRGB(enabled.Canvas()->Pixels(x, y)) == ColorToRGB(clWhite);
        bool ink = ColorToRGB(disabled.Canvas()->Pixels(x, y)) == ColorToRGB(shadow);
        strokes += stroke;
        inked += ink;
        shown += stroke && !ink;
      }
    // The character is drawn in white and the greyed picture leaves those pixels uninked,
    // while the square around it is greyed.
    EXPECT_GT(strokes, 10);
    EXPECT_EQ(shown, strokes);
    EXPECT_GT(inked, 14 * 14 - strokes - 20);
  }
}

}  // namespace
