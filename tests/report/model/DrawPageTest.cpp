// Drawing a prepared page: every view that can show on the canvas is drawn, whichever way
// its size runs, and a metafile canvas receives every view.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/RecordingDC.h"
#include "report/model/frxPreviewPages.h"
#include "tests/report/model/EngineFixtures.h"

namespace {

// One prepared page whose band holds the given view at the top of the page.
template <class V>
V* PreparedWith(TfrxReport& Report) {
  Report.EngineOptions()->SilentMode = true;
  auto* band = AddBand<TfrxMasterData>(AddPage(Report), "MasterData1", 0, 40);
  band->SetRowCount(1);
  auto* view = new V(band);
  view->SetName("View1");
  return view;
}

int Round(double V) { return static_cast<int>(std::lround(V)); }

// A diagonal line may run left or up (negative width or height): the part of it that
// crosses the canvas's visible area is drawn, also when its far end lies outside.
TEST(DrawPageTest, LineRunningLeftIsDrawnWhereItCrossesTheVisibleArea) {
  struct TCase {
    const char* What;
    double Left, Top, Width, Height;
    TRect Visible;      // the canvas's clip box
    int ProbeX, ProbeY;  // a device pixel of the line inside it
  } cases[] = {
      // (300, 10) to (100, 10) on the page: the strip x 250..330 shows its right part.
      {"leftwards", 300, 10, -200, 0, TRect{250, 0, 330, 400}, 290, Round(10 + 10 * fr01cm)},
      // (20, 35) up to (20, 5) on the band; the strip 8 to 12 pixels below the top margin.
      {"upwards", 20, 35, 0, -30, TRect{0, Round(10 * fr01cm) + 8, 400, Round(10 * fr01cm) + 12},
       Round(20 + 10 * fr01cm), Round(10 * fr01cm) + 10},
  };
  for (const TCase& k : cases) {
    TfrxReport report;
    auto* line = PreparedWith<TfrxLineView>(report);
    line->SetDiagonal(true);
    line->SetBounds(k.Left, k.Top, k.Width, k.Height);
    ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();

    TBitmap sheet(800, 400);
    sheet.Canvas()->Brush()->SetColor(clWhite);
    sheet.Canvas()->FillRect(TRect{0, 0, 800, 400});
    sheet.Canvas()->Handle()->IntersectClipRect(k.Visible.Left, k.Visible.Top, k.Visible.Right, k.Visible.Bottom);
    report.PreviewPages()->DrawPage(0, sheet.Canvas(), 1, 1, 0, 0);
    EXPECT_EQ(sheet.Canvas()->Pixels(k.ProbeX, k.ProbeY), clBlack) << k.What;
  }
}

// A drop shadow is as wide as its shadow width, whatever pen the view drawn before it left
// on the canvas.
TEST(DrawPageTest, ShadowKeepsItsWidthAfterAThickFrame) {
  TfrxReport report;
  auto* framed = PreparedWith<TfrxMemoView>(report);
  framed->SetBounds(0, 0, 60, 20);
  framed->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  framed->Frame()->SetWidth(4);
  auto* shaded = new TfrxMemoView(framed->Parent());
  shaded->SetName("Shaded");
  shaded->SetBounds(100, 10, 100, 20);
  shaded->Frame()->SetDropShadow(true);
  shaded->Frame()->SetShadowColor(clLime);
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();

  TBitmap sheet(400, 200);
  sheet.Canvas()->Brush()->SetColor(clWhite);
  sheet.Canvas()->FillRect(TRect{0, 0, 400, 200});
  report.PreviewPages()->DrawPage(0, sheet.Canvas(), 1, 1, 0, 0);
  // The box ends 4 pixels before the object's right and bottom edges; the shadow fills them.
  const int right = Round(200 + 10 * fr01cm), bottom = Round(30 + 10 * fr01cm);
  const int middleY = Round(20 + 10 * fr01cm), middleX = Round(150 + 10 * fr01cm);
  struct TCase {
    const char* Where;
    int X, Y;
    TColor Expected;
  } cases[] = {
      {"shadow right of the box", right - 2, middleY, clLime},
      {"inside the box", right - 6, middleY, clWhite},
      {"right of the shadow", right + 1, middleY, clWhite},
      {"shadow under the box", middleX, bottom - 2, clLime},
      {"above the shadow", middleX, bottom - 6, clWhite},
      {"under the shadow", middleX, bottom + 1, clWhite},
  };
  TCanvas* c = sheet.Canvas();
  for (const TCase& k : cases) EXPECT_EQ(c->Pixels(k.X, k.Y), k.Expected) << k.Where;
}

// The mouse finds a line that runs left or up anywhere between its two ends.
TEST(DrawPageTest, MouseFindsALineRunningLeftOrUp) {
  struct TCase {
    const char* What;
    double Width, Height;
  } cases[] = {{"leftwards", -200, 20}, {"upwards", 200, -20}, {"both", -200, -20}};
  for (const TCase& k : cases) {
    TfrxReport report;
    auto* line = PreparedWith<TfrxLineView>(report);
    line->SetDiagonal(true);
    line->SetBounds(300, 25, k.Width, k.Height);
    ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
    // The middle of the line, on the page (the page's margins are 10 mm).
    const double x = 300 + k.Width / 2 + 10 * fr01cm, y = 25 + k.Height / 2 + 10 * fr01cm;
    TfrxComponent* hit = report.PreviewPages()->HitTestObject(0, x, y, false, 1, 0, 0);
    ASSERT_NE(hit, nullptr) << k.What;
    EXPECT_EQ(hit->Name(), "View1") << k.What;
    EXPECT_EQ(report.PreviewPages()->HitTestObject(0, x, y + 100, false, 1, 0, 0), nullptr) << k.What;
  }
}

// A picture kept at its own size draws beyond its box. On a bitmap canvas a view whose box
// lies far outside the visible area is passed over; a metafile canvas receives it always.
TEST(DrawPageTest, MetafileCanvasReceivesViewsOutsideItsVisibleArea) {
  TfrxReport report;
  auto* picture = PreparedWith<TfrxPictureView>(report);
  TBitmap image(400, 20);
  image.Canvas()->Brush()->SetColor(clBlue);
  image.Canvas()->FillRect(TRect{0, 0, 400, 20});
  picture->Picture()->SetGraphic(&image);
  picture->SetStretched(false);
  picture->SetBounds(-300, 0, 10, 10);
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();

  TMetafile metafile;
  {
    TMetafileCanvas canvas(&metafile);
    report.PreviewPages()->DrawPage(0, &canvas, 1, 1, 0, 0);
  }
  const int left = Round(-300 + 10 * fr01cm);
  bool drawn = false;
  for (const TRecordedOp& op : metafile.Recording()->Operations())
    if (op.Kind == TRecordedOp::okImage && op.Bounds.Left == left && op.Bounds.Right == left + 400) drawn = true;
  EXPECT_TRUE(drawn) << "the picture runs from " << left << " into the page";
}

// With mirrored margins every second page (index 1, 3 ...) is drawn and hit-tested with its
// left and right margins exchanged, and the page keeps its own margins afterwards.
TEST(DrawPageTest, MirroredMarginsSwapSidesOnEverySecondPage) {
  TfrxReport report;
  auto* box = PreparedWith<TfrxMemoView>(report);
  auto* band = static_cast<TfrxMasterData*>(box->Parent());
  band->SetRowCount(3);
  band->SetStartNewPage(true);
  box->SetBounds(0, 0, 20, 20);
  box->SetColor(clRed);
  auto* page = static_cast<TfrxReportPage*>(band->Parent());
  page->SetRightMargin(30);
  page->SetMirrorMargins(true);
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  ASSERT_EQ(report.PreviewPages()->Count(), 3);

  const int narrow = Round(10 * fr01cm), wide = Round(30 * fr01cm), top = Round(10 * fr01cm);
  struct TCase {
    int Index;
    int BoxLeft;  // where the box starts on the sheet
  } cases[] = {{0, narrow}, {1, wide}, {2, narrow}};
  for (const TCase& k : cases) {
    TBitmap sheet(300, 100);
    sheet.Canvas()->Brush()->SetColor(clWhite);
    sheet.Canvas()->FillRect(TRect{0, 0, 300, 100});
    report.PreviewPages()->DrawPage(k.Index, sheet.Canvas(), 1, 1, 0, 0);
    TCanvas* c = sheet.Canvas();
    EXPECT_EQ(c->Pixels(k.BoxLeft + 2, top + 10), clRed) << "page " << k.Index;
    EXPECT_EQ(c->Pixels(k.BoxLeft - 2, top + 10), clWhite) << "page " << k.Index;
    TfrxComponent* hit = report.PreviewPages()->HitTestObject(k.Index, k.BoxLeft + 5, top + 10, false, 1, 0, 0);
    ASSERT_NE(hit, nullptr) << "page " << k.Index;
    EXPECT_EQ(hit->Name(), "View1") << "page " << k.Index;
    EXPECT_EQ(report.PreviewPages()->HitTestObject(k.Index, k.BoxLeft - 5, top + 10, false, 1, 0, 0), nullptr)
        << "page " << k.Index;
    TfrxReportPage* built = report.PreviewPages()->GetPage(k.Index);
    EXPECT_EQ(built->LeftMargin(), 10) << "page " << k.Index;
    EXPECT_EQ(built->RightMargin(), 30) << "page " << k.Index;
  }
}

}  // namespace
