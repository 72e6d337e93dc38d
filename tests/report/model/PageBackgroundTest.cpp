// The report page's background: a picture kept in the report file and drawn under the
// page's objects over the printable area, with the page frame in its style and shadow.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxPreviewPages.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

// A picture of one colour.
void FillPicture(TPicture* Picture, int Width, int Height, TColor Color) {
  TBitmap bitmap(Width, Height);
  bitmap.Canvas()->Brush()->SetColor(Color);
  bitmap.Canvas()->FillRect(TRect{0, 0, Width, Height});
  Picture->SetGraphic(&bitmap);
}

String BackgroundReportText(TfrxReport& Report) {
  TStringStream stream;
  Report.SaveToStream(&stream);
  return stream.DataString();
}

TEST(PageBackgroundTest, BackPictureIsKeptInTheReportFile) {
  TfrxReport report;
  TfrxReportPage* page = AddPage(report);
  EXPECT_EQ(BackgroundReportText(report).find("BackPicture"), String::npos) << "an empty background writes nothing";

  FillPicture(page->BackPicture(), 6, 4, clBlue);
  page->SetColor(clYellow);
  page->Frame()->SetDropShadow(true);
  const String text = BackgroundReportText(report);
  EXPECT_NE(text.find("BackPicture.PropData=\""), String::npos);

  TfrxReport loaded;
  TStringStream stream(text);
  loaded.LoadFromStream(&stream);
  auto* back = dynamic_cast<TfrxReportPage*>(loaded.GetPage(0));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->BackPicture()->Graphic(), nullptr);
  EXPECT_EQ(back->BackPicture()->Width(), 6);
  EXPECT_EQ(back->BackPicture()->Height(), 4);
  EXPECT_EQ(back->BackPicture()->Bitmap()->Canvas()->Pixels(3, 2), clBlue);
  EXPECT_EQ(back->Color(), clYellow);
  EXPECT_TRUE(back->Frame()->DropShadow());
}

TEST(PageBackgroundTest, PreparedPageDrawsPictureFrameStyleAndShadow) {
  TfrxReport report;
  report.EngineOptions()->SilentMode = true;
  TfrxReportPage* page = AddPage(report);
  AddBand<TfrxMasterData>(page, "MasterData1", 0, 20)->SetRowCount(1);
  // A tiny picture stretched over the whole printable area, aspect ratio not kept.
  FillPicture(page->BackPicture(), 2, 2, clBlue);
  TfrxFrame* frame = page->Frame();
  frame->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  frame->SetColor(clRed);
  frame->SetStyle(fsDouble);
  frame->SetWidth(3);
  frame->SetDropShadow(true);
  frame->SetShadowWidth(10);
  frame->SetShadowColor(clLime);
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();

  TBitmap sheet(800, 1130);
  sheet.Canvas()->Brush()->SetColor(clWhite);
  sheet.Canvas()->FillRect(TRect{0, 0, 800, 1130});
  report.PreviewPages()->DrawPage(0, sheet.Canvas(), 1, 1, 0, 0);
  TCanvas* c = sheet.Canvas();

  // The printable area starts at the 10 mm margins and is 190 × 277 mm less a pixel; the
  // shadow takes its width from inside that area.
  const int left = static_cast<int>(std::lround(10 * fr01cm));
  const int right = static_cast<int>(std::lround(10 * fr01cm + 190 * fr01cm - 1)) - 10;
  const int bottom = static_cast<int>(std::lround(10 * fr01cm + 277 * fr01cm - 1)) - 10;
  const int middleY = (left + bottom) / 2;
  struct TCase {
    const char* Where;
    int X, Y;
    TColor Expected;
  } cases[] = {
      {"the picture fills the middle", (left + right) / 2, middleY, clBlue},
      {"and reaches far corners", right - 8, bottom - 8, clBlue},
      {"the margin stays paper", left / 2, middleY, clWhite},
      {"outer line of a double frame", left - 3, middleY, clRed},
      {"inner line of a double frame", left + 3, middleY, clRed},
      {"between the lines the picture shows", left, middleY, clBlue},
      {"shadow right of the frame", right + 8, middleY, clLime},
      {"shadow under the frame", (left + right) / 2, bottom + 8, clLime},
      {"no shadow on the left", left - 8, middleY, clWhite},
  };
  for (const TCase& k : cases) EXPECT_EQ(c->Pixels(k.X, k.Y), k.Expected) << k.Where;
}

}  // namespace
