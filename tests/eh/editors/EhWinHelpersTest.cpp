// The thin helpers: strings, arrays, regions, bookmarks, the master data set of a property.
#include <gtest/gtest.h>

#include "eh/editors/EhWinHelpers.h"
#include "platform/db/ADODB.h"
#include "platform/db/Fields.h"
#include "platform/dbctrls/DBActns.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Region.h"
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
