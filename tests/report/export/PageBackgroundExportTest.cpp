// A page's background picture in the page pictures the image export writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "report/export/frxExportImage.h"
#include "report/model/frxPreviewPages.h"
#include "report/model/frxUtils.h"
#include "tests/report/export/ExportFixtures.h"

namespace {

// Prepares a one-page report with a solid blue background picture, exports it to JPEG and reads
// the written file back to sample pixels. The background must cover the area inside the 10 mm
// margins and leave the left margin white.
TEST(PageBackgroundExportTest, JPEGPagesShowTheBackgroundPictureInsideTheMargins) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  auto* page = new TfrxReportPage(&report);
  page->SetName("Page1");
  page->SetLeftMargin(10);
  page->SetRightMargin(10);
  page->SetTopMargin(10);
  page->SetBottomMargin(10);
  auto* band = new TfrxMasterData(page);
  band->SetName("MasterData1");
  band->SetBounds(0, 0, 718, 20);
  band->SetRowCount(1);
  TBitmap blue(3, 3);
  blue.Canvas()->Brush()->SetColor(clBlue);
  blue.Canvas()->FillRect(TRect{0, 0, 3, 3});
  page->BackPicture()->SetGraphic(&blue);
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();

  TOutDir out;
  TfrxJPEGExport jpeg;
  jpeg.SetShowDialog(false);
  // The margins have to stay in the picture, since the samples below are measured from the sheet's
  // edges.
  jpeg.SetCropImages(false);
  jpeg.SetFileName((out.Path / "bg.jpg").string());
  ASSERT_TRUE(report.PreviewPages()->Export(&jpeg));

  TJPEGImage written;
  // The export puts the page number before the extension, so bg.jpg becomes bg.1.jpg.
  written.LoadFromFile((out.Path / "bg.1.jpg").string());
  TBitmap sheet(written.Width(), written.Height());
  sheet.Canvas()->Draw(0, 0, &written);
  const int margin = frxRoundPixels(10 * fr01cm);
  // JPEG is lossy, so each 8-bit colour channel may differ by up to 40.
  auto near = [&](int X, int Y, TColor Expected) {
    const TColor got = sheet.Canvas()->Pixels(X, Y);
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((Expected >> shift) & 0xFF)) > 40)
        return false;
    return true;
  };
  EXPECT_TRUE(near(written.Width() / 2, written.Height() / 2, clBlue));
  // Ten pixels inside the bottom right margins: a 3 x 3 picture drawn once at its own size could
  // not colour both this point and the centre.
  EXPECT_TRUE(near(written.Width() - margin - 10, written.Height() - margin - 10, clBlue));
  EXPECT_TRUE(near(margin / 2, written.Height() / 2, clWhite));
}

}  // namespace
