// The thin helpers: strings, arrays, regions, bookmarks, the master data set of a property.
#include <gtest/gtest.h>

#include "eh/editors/EhWinHelpers.h"
#include "platform/db/ADODB.h"
#include "platform/db/Fields.h"
#include "platform/dbctrls/DBActns.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Region.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/ControlTestKit.h"

namespace {

TEST(EhWinHelpers, StringsFollowTheLocaleRoutines) {
  EXPECT_EQ(UpperCaseAnsi("abc旅行"), "ABC旅行");
  EXPECT_EQ(LowerCaseAnsi("ABC"), "abc");
  EXPECT_EQ(CompareTextAnsi("Suzhou", "SUZHOU"), 0);
  EXPECT_NE(CompareStrAnsi("Suzhou", "SUZHOU"), 0);
  EXPECT_LT(CompareStrAnsi("a", "b"), 0);
  EXPECT_EQ(IdentityValue(42), 42);
  TRect r;
  CopyRect(TRect{1, 2, 3, 4}, r);
  EXPECT_EQ(r, (TRect{1, 2, 3, 4}));
  EXPECT_EQ(EmptyRect(), (TRect{0, 0, 0, 0}));
}

TEST(EhWinHelpers, ExtendedTextDrawingKeepsItsMargins) {
  TBitmap b;
  b.SetWidth(200);
  b.SetHeight(40);
  HDC dc = b.Canvas()->Handle();
  TRect plain{0, 0, 200, 40};
  DrawTextString(dc, "Lijiang", -1, plain, DT_CALCRECT | DT_SINGLELINE);
  TDrawTextParams p;
  p.iLeftMargin = 10;
  p.iRightMargin = 6;
  TRect r{0, 0, 200, 40};
  EXPECT_EQ(DrawTextExString(dc, "Lijiang", -1, &p, DT_CALCRECT | DT_SINGLELINE, r), plain.Height());
  EXPECT_EQ(r, (TRect{0, 0, plain.Width() + 16, plain.Bottom}));
  // Drawn, the text starts after the left margin: the first ten columns stay white.
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect{0, 0, 200, 40});
  TRect area{0, 0, 200, 40};
  DrawTextExString(dc, "Lijiang", 2, &p, DT_SINGLELINE, area);
  bool inMargin = false, afterIt = false;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if ((b.Canvas()->Pixels(x, y) & 0xFFFFFF) != 0xFFFFFF) (x < 10 ? inMargin : afterIt) = true;
  EXPECT_FALSE(inMargin);
  EXPECT_TRUE(afterIt);
  struct TLayoutRect {
    int Left, Top, Right, Bottom;
  } record{};
  RectToRecord(TRect{1, 2, 3, 4}, record);
  EXPECT_EQ(record.Left + record.Top * 10 + record.Right * 100 + record.Bottom * 1000, 4321);
}

// The outline metrics come from the font file that draws the text, scaled to the font's em
// height: Liberation Sans (the face behind "Arial") has 2048 units to the em, a typographic
// ascender of 1491 and descender of -431 (-425 italic), a line gap of 307, an x-height of
// 1082, a cap height of 1409, and its italic leans 12 degrees.
TEST(EhWinHelpers, OutlineTextMetricsScaleTheFontFilesDesign) {
  TBitmap b(10, 10);
  // The canvas hands its font to the device context when it measures or draws.
  auto dc = [&b] {
    b.Canvas()->TextWidth("A");
    return b.Canvas()->Handle();
  };
  struct Case {
    int Height;
    bool Italic;
    int Ascent, Descent, LineGap, XHeight, CapHeight, Angle;
  } cases[] = {
      {-20, false, 15, -4, 3, 11, 14, 0},
      {-40, false, 29, -8, 6, 21, 28, 0},
      {-40, true, 29, -8, 6, 21, 28, -120},
  };
  const int size = OutlineTextMetrics(dc(), 0, nullptr);
  EXPECT_EQ(size, static_cast<int>(sizeof(TOutlineTextMetric)));
  for (const Case& c : cases) {
    b.Canvas()->Font()->SetName("Arial");
    b.Canvas()->Font()->SetHeight(c.Height);
    b.Canvas()->Font()->SetStyle(c.Italic ? TFontStyles{fsItalic} : TFontStyles{});
    TOutlineTextMetric m;
    EXPECT_EQ(OutlineTextMetrics(dc(), size - 1, &m), 0) << "a buffer too small is not filled";
    EXPECT_EQ(m.otmEMSquare, 0u);
    ASSERT_EQ(OutlineTextMetrics(dc(), size, &m), size) << c.Height;
    EXPECT_EQ(m.otmEMSquare, 2048u);
    EXPECT_EQ(m.otmAscent, c.Ascent) << c.Height;
    EXPECT_EQ(m.otmDescent, c.Descent) << c.Height;
    EXPECT_EQ(m.otmLineGap, static_cast<UINT>(c.LineGap)) << c.Height;
    EXPECT_EQ(m.otmsXHeight, static_cast<UINT>(c.XHeight)) << c.Height;
    EXPECT_EQ(m.otmsCapEmHeight, static_cast<UINT>(c.CapHeight)) << c.Height;
    EXPECT_EQ(m.otmItalicAngle, c.Angle);
    EXPECT_EQ(m.otmsCharSlopeRun != 0, c.Italic);
    EXPECT_GE(m.otmrcFontBox.Top, m.otmAscent);
    EXPECT_LE(m.otmrcFontBox.Bottom, m.otmDescent);
    EXPECT_EQ(m.otmpFamilyName, "Liberation Sans");
    EXPECT_EQ(m.otmpFaceName, "Arial");
    EXPECT_EQ(m.otmpStyleName, c.Italic ? "Italic" : "Regular");
    TTextMetric tm;
    b.Canvas()->Handle()->GetTextMetrics(tm);
    EXPECT_EQ(m.otmTextMetrics.tmHeight, tm.tmHeight);
  }
  // The Chinese face is an outline font too.
  b.Canvas()->Font()->SetName("宋体");
  b.Canvas()->Font()->SetHeight(-16);
  TOutlineTextMetric zh;
  ASSERT_EQ(OutlineTextMetrics(dc(), size, &zh), size);
  EXPECT_GT(zh.otmEMSquare, 0u);
  EXPECT_GT(zh.otmAscent, 0);
}

// Bitmap resources are the pictures registered under a module by name: loading one paints a
// fresh copy; a name the module lacks raises the resource error into a bitmap (which keeps
// its picture) and gives no bitmap through the handle loader.
TEST(EhWinHelpers, BitmapResourcesLoadByNameFromTheirModule) {
  const HINSTANCE other = HInstance + 1;
  int painted = 0;
  RegisterBitmapResource(HInstance, "TESTPICTURE", [&](TBitmap& B) {
    ++painted;
    B.SetSize(8, 4);
    B.Canvas()->Brush()->SetColor(clRed);
    B.Canvas()->FillRect(TRect{0, 0, 8, 4});
  });
  RegisterBitmapResource(HInstance, "BROKENPICTURE", [](TBitmap&) { throw EInvalidOperation("no paint"); });
  TBitmap bitmap(3, 3);
  LoadBitmapFromResourceName(&bitmap, HInstance, "testPicture");
  EXPECT_EQ(bitmap.Width(), 8);
  EXPECT_EQ(bitmap.Height(), 4);
  EXPECT_EQ(bitmap.Canvas()->Pixels(7, 3) & 0xFFFFFF, 0x0000FFu);
  try {
    LoadBitmapFromResourceName(&bitmap, other, "TESTPICTURE");
    ADD_FAILURE() << "another module has no such picture";
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource TESTPICTURE not found");
  }
  EXPECT_THROW(LoadBitmapFromResourceName(&bitmap, HInstance, "BROKENPICTURE"), EInvalidOperation);
  EXPECT_EQ(bitmap.Width(), 8) << "a failed load keeps the picture";
  std::unique_ptr<TBitmap> handle = LoadBitmapHandle(HInstance, "TESTPICTURE");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->Width(), 8);
  EXPECT_EQ(painted, 2);
  EXPECT_EQ(LoadBitmapHandle(other, "TESTPICTURE"), nullptr);
  UnregisterBitmapResource(HInstance, "TestPicture");
  UnregisterBitmapResource(HInstance, "BROKENPICTURE");
  EXPECT_EQ(LoadBitmapHandle(HInstance, "TESTPICTURE"), nullptr);
  EXPECT_THROW(LoadBitmapFromResourceName(&bitmap, HInstance, "TESTPICTURE"), EResNotFound);
}

TEST(EhWinHelpers, ArraysGrowKeepingTheirElements) {
  Variant a = VarArrayCreate({0, 1}, varVariant);
  a.PutElement(0, Variant("x"));
  a.PutElement(1, Variant(7));
  RedimVariantArray(a, 3);
  EXPECT_EQ(VarArrayHighBound(a, 1), 3);
  EXPECT_EQ(a[0].AsString(), "x");
  EXPECT_EQ(a[1].AsInteger(), 7);
}

TEST(EhWinHelpers, PolygonRegionTakesOnlyThePointsThatExist) {
  std::vector<TPoint> pts{{0, 0}, {10, 0}, {0, 10}};
  TRegion r = CreatePolygonRegion(pts, 3, ALTERNATE);
  EXPECT_TRUE(r.PtInRegion(2, 2));
  EXPECT_FALSE(r.PtInRegion(9, 9));
  TRegion clipped = CreatePolygonRegion(pts, 100, ALTERNATE);
  EXPECT_TRUE(clipped.PtInRegion(2, 2));
}

TEST(EhWinHelpers, ScrollingHandsBackTheExactRegionItUncovered) {
  TControlTest t;
  auto* panel = t.Add<TPanel>(t.Form.get(), Bounds(0, 0, 100, 80));
  t.ShowForm();
  // A diagonal scroll uncovers an L: a band on the left and one along the top. The corner
  // opposite them moved and needs no paint, though the bounding box holds it.
  TRegion update;
  const int kind = ScrollWindowRect(panel->Handle(), 10, 20, SW_INVALIDATE, &update, nullptr, nullptr);
  EXPECT_EQ(kind, COMPLEXREGION);
  EXPECT_EQ(update.Kind(), COMPLEXREGION);
  EXPECT_EQ(update.GetRgnBox(), Rect(0, 0, 100, 80));
  EXPECT_TRUE(update.PtInRegion(5, 60));   // left band
  EXPECT_TRUE(update.PtInRegion(60, 10));  // top band
  EXPECT_FALSE(update.PtInRegion(60, 50));
  EXPECT_FALSE(update.PtInRegion(95, 75));
  // No region asked for: the scroll still happens and says what it uncovered.
  EXPECT_EQ(ScrollWindowRect(panel->Handle(), 0, 5, SW_INVALIDATE, nullptr, nullptr, nullptr), SIMPLEREGION);
}

TEST(EhWinHelpers, BookmarksMasterDataSetAndEditSelection) {
  TADODataSet set;
  set.FieldDefs().Add("Id", ftInteger);
  set.CreateDataSet();
  for (int i = 1; i <= 3; ++i) set.AppendRecord({TDbValue::Integer(i)});
  set.First();
  String b1 = set.GetBookmark();
  set.Last();
  String b3 = set.GetBookmark();
  EXPECT_LT(CompareDatasetBookmarks(&set, b1, b3), 0);
  EXPECT_EQ(CompareDatasetBookmarks(&set, b3, b3), 0);
  EXPECT_TRUE(DatasetBookmarkValid(&set, b1));
  EXPECT_FALSE(DatasetBookmarkValid(&set, "nonsense"));

  TDataSource source;
  source.SetDataSet(&set);
  TDataSetFirst action(nullptr);
  action.SetDataSource(&source);
  EXPECT_EQ(MasterDataSetOf(&action, GetPropInfo(&action, "DataSource")), &set);
  EXPECT_EQ(MasterDataSetOf(&action, GetPropInfo(&action, "Caption")), nullptr);
  EXPECT_EQ(MasterDataSetOf(&action, nullptr), nullptr);
  action.SetDataSource(nullptr);
  EXPECT_EQ(MasterDataSetOf(&action, GetPropInfo(&action, "DataSource")), nullptr);

  TControlTest t;
  auto* e = t.Add<TEdit>(t.Form.get(), Bounds(10, 10, 100, 21));
  t.ShowForm();
  e->SetText("Hangzhou");
  e->SetSelStart(2);
  e->SetSelLength(3);
  DWORD s = 0, f = 0;
  GetEditSelection(e->Handle(), &s, &f);
  EXPECT_EQ(s, 2u);
  EXPECT_EQ(f, 5u);
}

}  // namespace
