// The library's own pictures fill the shared image lists on first use: every index that a
// button, a tree or the object palette shows has a picture, and disabled buttons get grey
// companions.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "report/model/frxArtwork.h"
#include "report/model/frxRes.h"
#include "tests/platform/gfx/ReferenceImage.h"

namespace {

constexpr TColor kGround = 0x123456;  // no picture uses it

// Image Index of List drawn alone on kGround.
std::unique_ptr<TBitmap> Drawn(TImageList* List, int Index) {
  auto out = std::make_unique<TBitmap>(List->Width(), List->Height());
  out->Canvas()->Brush()->SetColor(kGround);
  out->Canvas()->FillRect(Rect(0, 0, out->Width(), out->Height()));
  List->Draw(out->Canvas(), 0, 0, Index);
  return out;
}

int Painted(TBitmap& B) {
  int n = 0;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) n += B.Canvas()->Pixels(x, y) != kGround;
  return n;
}

bool Coloured(TBitmap& B) {
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) {
      const COLORREF c = ColorToRGB(B.Canvas()->Pixels(x, y));
      if (B.Canvas()->Pixels(x, y) != kGround && (GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c)))
        return true;
    }
  return false;
}

TEST(ArtworkTest, EveryShownIndexHasAPictureAndDisabledOnesAreGrey) {
  TfrxResources r;
  TImageList* buttons = r.ButtonImages();
  ASSERT_EQ(buttons->Count(), frxButtonImageCount());
  ASSERT_EQ(r.DisabledButtonImages()->Count(), buttons->Count());
  // The indexes the designer's tool bars, trees and status bar show.
  std::vector<int> shown{1,  2,  6,  7,  25, 32, 33, 34, 35, 36, 37, 39, 40, 53, 54, 55, 56, 60, 61,
                         62, 63, 65, 66, 67, 68, 69, 70, 75, 76, 77, 78, 79, 80, 81, 82, 85, 86, 88, 89};
  // The designer's tool bars: one picture per command from 90 on.
  for (int index = 90; index <= 136; ++index) shown.push_back(index);
  for (int index : shown) {
    SCOPED_TRACE(index);
    auto normal = Drawn(buttons, index);
    auto disabled = Drawn(r.DisabledButtonImages(), index);
    EXPECT_GT(Painted(*normal), 8);
    EXPECT_GE(Painted(*disabled), Painted(*normal));  // the relief adds to the picture
    EXPECT_FALSE(Coloured(*disabled));
    EXPECT_EQ(normal->Canvas()->Pixels(0, 15), kGround);  // the key is transparent
  }
  EXPECT_EQ(Painted(*Drawn(buttons, 0)), 0);  // an index nobody shows stays empty
  EXPECT_TRUE(Coloured(*Drawn(buttons, 55)));

  TImageList* objects = r.ObjectImages();
  ASSERT_EQ(objects->Count(), frxObjectImageCount());
  for (int index : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21, 23, 31, 32, 33, 34, 35, 36, 37, 38}) {
    SCOPED_TRACE(index);
    EXPECT_GT(Painted(*Drawn(objects, index)), 15);
  }
  // The ellipse is white inside and leaves its corners to the background.
  auto ellipse = Drawn(objects, 10);
  EXPECT_EQ(ellipse->Canvas()->Pixels(11, 11), clWhite);
  EXPECT_EQ(ellipse->Canvas()->Pixels(3, 5), kGround);
}

TEST(ArtworkTest, TheSheetLooksAsDrawn) {
  // All pictures on a button face: buttons in rows of 16 (normal above disabled), then the
  // object pictures.
  TfrxResources r;
  TImageList* buttons = r.ButtonImages();
  TImageList* objects = r.ObjectImages();
  const int rows = (buttons->Count() + 15) / 16, objectRows = (objects->Count() + 12) / 13;
  TBitmap sheet;
  sheet.SetSize(16 * 20 + 4, rows * 40 + objectRows * 26 + 8);
  sheet.Canvas()->Brush()->SetColor(clSilver);
  sheet.Canvas()->FillRect(Rect(0, 0, sheet.Width(), sheet.Height()));
  for (int i = 0; i < buttons->Count(); ++i) {
    const int x = 4 + (i % 16) * 20, y = 4 + (i / 16) * 40;
    buttons->Draw(sheet.Canvas(), x, y, i);
    r.DisabledButtonImages()->Draw(sheet.Canvas(), x, y + 18, i);
  }
  for (int i = 0; i < objects->Count(); ++i)
    objects->Draw(sheet.Canvas(), 4 + (i % 13) * 24, 4 + rows * 40 + (i / 13) * 26, i);
  // Drawn pixel by pixel without fonts: the sheet must come out exactly the same.
  ExpectMatchesReference(sheet, String(TRAVEL_FIXTURES) + "/report/model/artwork.png", 1000000, "artwork-actual.png");
}

}  // namespace
