// The thin helpers: strings, arrays, regions, bookmarks, the master data set of a property.
#include <gtest/gtest.h>

#include "eh/editors/EhWinHelpers.h"
#include "platform/db/ADODB.h"
#include "platform/db/Fields.h"
#include "platform/dbctrls/DBActns.h"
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
