// Dot-matrix objects: positions and sizes snap to the character grid (9.6 x 17 report
// pixels), the fixed font follows the printer attributes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FontMetrics.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "report/model/frxBands.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxDrawText.h"
#include "report/model/frxPreviewPages.h"

namespace {

struct DMPFixture : ::testing::Test {
  TfrxReport report;
  TfrxDMPPage* page = nullptr;
  void SetUp() override {
    page = new TfrxDMPPage(&report);
    page->SetName("Page1");
    report.DrawText()->SetFontMetrics(std::make_shared<TFixedFontMetrics>(50, 100, 80));
  }
};

TEST_F(DMPFixture, MemoSnapsToTheGrid) {
  auto* m = new TfrxDMPMemoView(page);
  struct TCase {
    TfrxAlign Align;
    double Left, ExpectedLeft;
  };
  const TCase cases[] = {{baNone, 50, 48}, {baRight, 57, 48}, {baNone, 57, 57.6}, {baNone, 0, 0}};
  for (const TCase& c : cases) {
    m->SetAlign(c.Align);
    m->SetLeft(c.Left);
    EXPECT_NEAR(m->Left(), c.ExpectedLeft, 1e-9) << c.Left;
  }
  m->SetHeight(30);
  EXPECT_EQ(m->Height(), 34);
  m->SetTop(20);
  EXPECT_EQ(m->Top(), 17);
  m->SetWidth(100);
  EXPECT_NEAR(m->Width(), 96, 1e-9);
  // Defaults of a dot-matrix memo and its fixed font.
  EXPECT_EQ(m->GapX(), 0);
  EXPECT_EQ(m->GapY(), 0);
  EXPECT_EQ(m->LineSpacing(), 1);
  EXPECT_EQ(m->Font()->Name(), "Courier New");
  EXPECT_EQ(m->Font()->Size(), 12);
}

// Bands on a dot-matrix page snap to the rows and cells the memos snap to, halves included
// (they go to the even row, as the memos' do).
TEST_F(DMPFixture, BandsSnapToTheGridTheMemosUse) {
  auto* band = new TfrxMasterData(page);
  auto* m = new TfrxDMPMemoView(page);
  for (double top : {40.0, 8.5, 42.5, 59.5}) {
    band->SetTop(top);
    m->SetTop(top);
    EXPECT_DOUBLE_EQ(band->Top(), m->Top()) << top;
    band->SetHeight(top);
    m->SetHeight(top);
    EXPECT_DOUBLE_EQ(band->Height(), m->Height()) << top;
  }
  band->SetTop(42.5);
  EXPECT_DOUBLE_EQ(band->Top(), 34);  // 2.5 rows: the even row
  band->SetLeft(24);
  EXPECT_NEAR(band->Left(), 19.2, 1e-9);  // 2.5 cells: the even cell
  band->SetLeft(50);
  EXPECT_NEAR(band->Left(), 48, 1e-9);
}

TEST_F(DMPFixture, MeasuresAreWholeCells) {
  auto* m = new TfrxDMPMemoView(page);
  m->SetBounds(0, 0, 96, 17);
  for (const char* text : {"", "a", "a\nb\nc", "a long line of text"}) {
    m->SetText(text);
    const double h = m->CalcHeight();
    EXPECT_EQ(h / 17, std::trunc(h / 17)) << text;
    const double w = m->CalcWidth();
    EXPECT_NEAR(w / 9.6, std::round(w / 9.6), 1e-9) << text;
  }
}

TEST_F(DMPFixture, LineRunsThroughTheMiddleOfCells) {
  auto* l = new TfrxDMPLineView(page);
  l->SetLeft(50);
  EXPECT_NEAR(l->Left(), 52.8, 1e-9);
  l->SetTop(20);
  EXPECT_NEAR(l->Top(), 25.5, 1e-9);
  l->SetWidth(33);
  EXPECT_EQ(l->Width(), 33);  // not snapped
}

TEST_F(DMPFixture, FontStyleAndThePageFont) {
  auto* follows = new TfrxDMPMemoView(page);
  auto* own = new TfrxDMPMemoView(page);
  own->SetFontStyle(TfrxDMPFontStyles{fsxItalic});
  EXPECT_FALSE(own->ParentFont());
  EXPECT_TRUE(own->Font()->Style().Contains(fsItalic));
  // A page attribute reaches the objects that follow the page font.
  page->SetFontStyle(TfrxDMPFontStyles{fsxBold, fsxCondensed});
  follows->SetParentFont(true);
  EXPECT_EQ(follows->FontStyle(), (TfrxDMPFontStyles{fsxBold, fsxCondensed}));
  EXPECT_TRUE(follows->Font()->Style().Contains(fsBold));
  EXPECT_EQ(own->FontStyle(), TfrxDMPFontStyles{fsxItalic});
  // The reset font no longer turns ParentFont off when it changes.
  follows->Font()->SetSize(14);
  EXPECT_TRUE(follows->ParentFont());
}

TEST_F(DMPFixture, FileFormatAndDiff) {
  auto* m = new TfrxDMPMemoView(page);
  m->SetName("Text1");
  m->SetText("[1+1]");
  m->SetFontStyle(TfrxDMPFontStyles{fsxBold, fsx12cpi});
  auto* l = new TfrxDMPLineView(page);
  l->SetName("Line1");
  l->SetBounds(50, 20, 96, 0);
  TStringStream out;
  report.SaveToStream(&out);
  const String saved = out.DataString();
  EXPECT_NE(saved.find("FontStyle=\"129\""), String::npos) << saved;
  EXPECT_NE(saved.find("<TfrxDMPPage"), String::npos) << saved;
  TfrxReport loaded;
  TStringStream in(saved);
  loaded.LoadFromStream(&in);
  TStringStream again;
  loaded.SaveToStream(&again);
  EXPECT_EQ(again.DataString(), saved);
  auto* lm = dynamic_cast<TfrxDMPMemoView*>(loaded.FindObject("Text1"));
  ASSERT_NE(lm, nullptr);
  EXPECT_EQ(lm->FontStyle(), (TfrxDMPFontStyles{fsxBold, fsx12cpi}));
  // Differences from a template name FontStyle as a number.
  auto* t = new TfrxDMPMemoView(page);
  EXPECT_NE(m->Diff(t).find(" FontStyle=\"129\""), String::npos);
  auto* tl = new TfrxDMPLineView(page);
  l->SetFontStyle(TfrxDMPFontStyles{fsxWide});
  EXPECT_NE(l->Diff(tl).find(" FontStyle=\"64\""), String::npos);
}

TEST_F(DMPFixture, PagePaperIsWholeCells) {
  page->ResetToDefaults();  // A4
  EXPECT_NEAR(page->PaperWidth() * fr01cm, 82 * 9.6, 1e-9);
  EXPECT_NEAR(page->PaperHeight() * fr01cm, std::trunc(297 * fr01cm / 17) * 17, 1e-9);
  EXPECT_NEAR(page->LeftMargin(), 9.6 / fr01cm, 1e-9);
  EXPECT_NEAR(page->TopMargin(), 17 / fr01cm, 1e-9);
  EXPECT_EQ(page->PaperSize(), 9);
  page->SetPaperWidth(100);  // 39.37 cells: rounded to 39
  EXPECT_NEAR(page->PaperWidth() * fr01cm, 39 * 9.6, 1e-9);
  page->SetPaperHeight(100);  // 22.23 rows: 22
  EXPECT_NEAR(page->PaperHeight() * fr01cm, 22 * 17, 1e-9);
  EXPECT_EQ(page->Font()->Name(), "Courier New");
}

TEST_F(DMPFixture, PageFontStyleReachesObjectsThatFollowIt) {
  auto* follows = new TfrxDMPMemoView(page);
  auto* own = new TfrxDMPMemoView(page);
  own->SetFontStyle(TfrxDMPFontStyles{fsxItalic});
  auto* line = new TfrxDMPLineView(page);
  page->SetFontStyle(TfrxDMPFontStyles{fsxBold});
  EXPECT_TRUE(page->Font()->Style().Contains(fsBold));
  EXPECT_EQ(follows->FontStyle(), TfrxDMPFontStyles{fsxBold});
  EXPECT_TRUE(follows->Font()->Style().Contains(fsBold));
  EXPECT_EQ(line->FontStyle(), TfrxDMPFontStyles{fsxBold});
  EXPECT_EQ(own->FontStyle(), TfrxDMPFontStyles{fsxItalic});
  EXPECT_FALSE(own->Font()->Style().Contains(fsBold));
}

// Objects placed on a page that is already bold (in the designer, or read from a file,
// where the page's attributes come before its objects) print bold too when they follow
// the page font; one with its own attributes keeps them.
TEST_F(DMPFixture, ObjectsPlacedOnAStyledPageTakeItsStyle) {
  page->SetFontStyle(TfrxDMPFontStyles{fsxBold, fsxWide});
  auto* band = new TfrxMasterData(page);
  band->SetName("MasterData1");
  auto* onBand = new TfrxDMPMemoView(band);
  onBand->SetName("Memo1");
  auto* onPage = new TfrxDMPMemoView(page);
  onPage->SetName("Memo2");
  auto* own = new TfrxDMPMemoView(band);
  own->SetName("Memo3");
  own->SetFontStyle(TfrxDMPFontStyles{fsxItalic});
  auto* line = new TfrxDMPLineView(band);
  line->SetName("Line1");
  const TfrxDMPFontStyles bold{fsxBold, fsxWide};
  auto check = [&](TfrxReport& r, const char* Stage) {
    for (const char* name : {"Memo1", "Memo2"}) {
      auto* m = dynamic_cast<TfrxDMPMemoView*>(r.FindObject(name));
      ASSERT_NE(m, nullptr) << Stage << " " << name;
      EXPECT_TRUE(m->ParentFont()) << Stage << " " << name;
      EXPECT_EQ(m->FontStyle(), bold) << Stage << " " << name;
      EXPECT_TRUE(m->Font()->Style().Contains(fsBold)) << Stage << " " << name;
      EXPECT_EQ(m->Font()->Name(), "Courier New") << Stage << " " << name;
    }
    auto* m = dynamic_cast<TfrxDMPMemoView*>(r.FindObject("Memo3"));
    ASSERT_NE(m, nullptr) << Stage;
    EXPECT_EQ(m->FontStyle(), TfrxDMPFontStyles{fsxItalic}) << Stage;
    EXPECT_FALSE(m->Font()->Style().Contains(fsBold)) << Stage;
    auto* l = dynamic_cast<TfrxDMPLineView*>(r.FindObject("Line1"));
    ASSERT_NE(l, nullptr) << Stage;
    EXPECT_EQ(l->FontStyle(), bold) << Stage;
  };
  check(report, "made");
  TStringStream out;
  report.SaveToStream(&out);
  TfrxReport loaded;
  TStringStream in(out.DataString());
  loaded.LoadFromStream(&in);
  check(loaded, "loaded");
  // The prepared page, built from the stored differences, prints them bold as well.
  report.EngineOptions()->SilentMode = true;
  band->SetBounds(0, 0, 700, 34);
  band->SetRowCount(1);
  onBand->SetBounds(0, 0, 96, 17);
  onBand->SetText("x");
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  TfrxReportPage* prepared = report.PreviewPages()->GetPage(0);
  ASSERT_NE(prepared, nullptr);
  auto* printed = dynamic_cast<TfrxDMPMemoView*>(prepared->FindObject("Memo1"));
  ASSERT_NE(printed, nullptr);
  EXPECT_EQ(printed->FontStyle(), bold);
  EXPECT_TRUE(printed->Font()->Style().Contains(fsBold));
  // Without a page nothing is taken: the fixed font stays plain.
  TfrxDMPMemoView loose(nullptr);
  EXPECT_EQ(loose.FontStyle(), TfrxDMPFontStyles{});
  EXPECT_FALSE(loose.Font()->Style().Contains(fsBold));
}

TEST_F(DMPFixture, FrameLiesHalfACellOutside) {
  auto* m = new TfrxDMPMemoView(page);
  m->SetBounds(48, 34, 96, 17);
  m->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftTop});
  TBitmap bmp;
  bmp.SetSize(200, 100);
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(TRect{0, 0, 200, 100});
  m->Draw(bmp.Canvas(), 1, 1, 0, 0);
  // Left side at Round(48 - 4.8) = 43, top side at Round(34 - 8.5) = 26 (halves to even).
  EXPECT_EQ(bmp.Canvas()->Pixels(43, 40), clBlack);
  EXPECT_EQ(bmp.Canvas()->Pixels(48, 40), clWhite);
  EXPECT_EQ(bmp.Canvas()->Pixels(100, 26), clBlack);
}

}  // namespace
