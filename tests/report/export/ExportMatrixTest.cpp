// The layout grid of the table-like exports: positions, placing, cutting, styles and pages.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/rtl/StringList.h"
#include "report/export/frxExportMatrix.h"
#include "report/model/frxViews.h"

namespace {

// Views made for one test, freed with it.
struct TViews {
  // The views are created without an owner, so this list frees them. The tests declare TViews
  // before the matrix, so the matrix is destroyed first and the views outlive it.
  std::vector<std::unique_ptr<TfrxView>> Owned;
  TfrxMemoView* Memo(double L, double T, double W, double H, const String& Text = "x") {
    auto* m = new TfrxMemoView(nullptr);
    m->SetBounds(L, T, W, H);
    m->SetText(Text);
    // The returned pointer stays good when the list grows, because only the owning pointers move,
    // not the views.
    Owned.emplace_back(m);
    return m;
  }
  template <class V>
  V* Add(double L, double T, double W, double H) {
    auto* v = new V(nullptr);
    v->SetBounds(L, T, W, H);
    Owned.emplace_back(v);
    return v;
  }
};

// Reduces the grid lines to their coordinates, so that a whole axis can be compared with a plain
// list.
std::vector<double> Values(const std::vector<TfrxIEMPos>& List) {
  std::vector<double> r;
  for (const auto& p : List) r.push_back(p.Value);
  return r;
}

// A placement in grid units: X and Y are the first column and row, DX and DY the number of columns
// and rows covered. The defaulted comparison lets a test check all four at once.
struct TPos {
  int X, Y, DX, DY;
  bool operator==(const TPos&) const = default;
};

// An unknown index is recorded as a failure but the test goes on; p starts zeroed so that the
// later comparison does not read indeterminate values.
TPos PosOf(const TfrxIEMatrix& M, int Index) {
  TPos p{};
  EXPECT_TRUE(M.GetObjectPos(Index, p.X, p.Y, p.DX, p.DY));
  return p;
}

// The index of the placement whose object holds Text.
int FindText(const TfrxIEMatrix& M, const String& Text) {
  // The memo's text ends each line with a line break, so the wanted text gets one too; this
  // matches single-line texts only. The first match wins, and -1 means none, which callers must
  // check before using the index.
  for (int i = 0; i < M.ObjectsCount(); ++i)
    if (M.GetObject(i)->Memo->Text() == Text + "\r\n") return i;
  return -1;
}

TEST(ExportMatrixTest, EdgesBecomeGridLinesAndCellsPointAtTheirObjects) {
  TViews v;
  TfrxIEMatrix m;
  m.ShowProgress = false;
  m.AddObject(v.Memo(10, 20, 100, 30, "A"));
  m.AddObject(v.Memo(110, 20, 50, 60, "B"));  // shares A's right edge, twice as tall
  m.Prepare();
  // A spans 10 to 110 and B 110 to 160, so the shared edge appears once and three lines remain.
  // Downwards, A ends at 50 and B at 80, which splits B over two rows.
  EXPECT_EQ(Values(m.XPositions), (std::vector<double>{10, 110, 160}));
  EXPECT_EQ(Values(m.YPositions), (std::vector<double>{20, 50, 80}));
  // Width and Height count grid lines, not the gaps between them: three lines leave two usable
  // columns, and the third column and row stay empty.
  ASSERT_EQ(m.Width, 3);
  ASSERT_EQ(m.Height, 3);
  EXPECT_EQ(m.GetCell(0, 0), 0);
  EXPECT_EQ(m.GetCell(0, 1), -1);
  EXPECT_EQ(m.GetCell(1, 0), 1);
  EXPECT_EQ(m.GetCell(1, 1), 1);
  EXPECT_EQ(m.GetCell(2, 0), -1);  // the last column starts at the last position
  EXPECT_EQ(PosOf(m, 0), (TPos{0, 0, 1, 1}));
  EXPECT_EQ(PosOf(m, 1), (TPos{1, 0, 1, 2}));
  EXPECT_TRUE(m.Objects[0].Exist);
  EXPECT_TRUE(m.Objects[1].Exist);
  // Queries out of range answer nothing rather than fail.
  EXPECT_EQ(m.GetCell(-1, 0), -1);
  EXPECT_EQ(m.GetCell(0, 3), -1);
  EXPECT_EQ(m.GetCellObject(5, 5), nullptr);
  EXPECT_EQ(m.GetObject(2), nullptr);
  int x, y, dx, dy;
  EXPECT_FALSE(m.GetObjectPos(7, x, y, dx, dy));
  EXPECT_EQ(m.GetStyle(-1), nullptr);
  EXPECT_EQ(m.GetXPosById(3), 0);
  // No page was added in this test, so even page index 0 is out of range and gets the default.
  EXPECT_EQ(m.GetPageBreak(0), 0);
  EXPECT_EQ(m.GetPageOrientation(4), poPortrait);
}

// The edges 110 and 110.3 lie 0.3 apart, within the tolerance of 0.5, so they become one line at
// the larger value. The bottoms 20 and 20.2 merge the same way. Without merging, a sliver column
// 0.3 wide would separate A from B.
TEST(ExportMatrixTest, CloseEdgesMergeAndTheEarlierOneGoes) {
  TViews v;
  TfrxIEMatrix m;
  m.ShowProgress = false;
  m.Inaccuracy = 0.5;
  m.AddObject(v.Memo(10, 0, 100, 20, "A"));
  m.AddObject(v.Memo(110.3, 0, 40, 20.2, "B"));
  m.Prepare();
  EXPECT_EQ(Values(m.XPositions), (std::vector<double>{10, 110.3, 150.3}));
  EXPECT_EQ(Values(m.YPositions), (std::vector<double>{0, 20.2}));
  // A was added with its right edge at 110, yet still spans exactly one column, since its end now
  // falls on the surviving line at 110.3.
  EXPECT_EQ(PosOf(m, 0), (TPos{0, 0, 1, 1}));
  EXPECT_EQ(PosOf(m, 1), (TPos{1, 0, 1, 1}));
}

// Both edges of the narrow memo fall on the line at 20, so it spans no columns. It is still listed
// as an object, but no cell may point at it, or it would hide part of the wide memo.
TEST(ExportMatrixTest, AZeroWidthMemoCoversNoCell) {
  TViews v;
  TfrxIEMatrix m;
  m.ShowProgress = false;
  m.AddObject(v.Memo(0, 0, 50, 20, "wide"));
  m.AddObject(v.Memo(20, 0, 0, 20, "none"));
  m.Prepare();
  const int none = FindText(m, "none");
  ASSERT_GE(none, 0);
  EXPECT_EQ(PosOf(m, none).DX, 0);
  for (int y = 0; y < m.Height; ++y)
    for (int x = 0; x < m.Width; ++x) EXPECT_NE(m.GetCell(x, y), none);
}

TEST(ExportMatrixTest, StylesAreKeptOnceAndComparedByWhatShows) {
  TViews v;
  TfrxIEMatrix m;
  m.ShowProgress = false;
  TfrxMemoView* a = v.Memo(0, 0, 10, 10);
  TfrxMemoView* b = v.Memo(10, 0, 10, 10);
  TfrxMemoView* bold = v.Memo(20, 0, 10, 10);
  bold->Font()->SetStyle(TFontStyles{fsBold});
  TfrxMemoView* charset = v.Memo(30, 0, 10, 10);
  charset->Font()->SetCharset(GB2312_CHARSET);  // not compared
  TfrxMemoView* lit = v.Memo(40, 0, 10, 10);
  lit->Highlight()->SetActive(true);
  lit->Highlight()->SetColor(clYellow);
  lit->Highlight()->Font()->SetColor(clRed);
  for (TfrxView* view : std::initializer_list<TfrxView*>{a, b, bold, charset, lit}) m.AddObject(view);
  // Five memos give three styles: a, b and charset share the plain one, bold has its own, and lit
  // has the third.
  EXPECT_EQ(m.StylesCount(), 3);
  EXPECT_EQ(m.GetObject(1)->StyleIndex, m.GetObject(0)->StyleIndex);
  EXPECT_NE(m.GetObject(2)->StyleIndex, m.GetObject(0)->StyleIndex);
  EXPECT_EQ(m.GetObject(3)->StyleIndex, m.GetObject(0)->StyleIndex);
  // An active highlight replaces the memo's own colours in the style, both the fill and the font
  // colour.
  const TfrxIEMStyle* s = m.GetObject(4)->Style;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Color, clYellow);
  EXPECT_EQ(s->Font->Color(), clRed);
}

// The lower memo's fill passes to the transparent one on top, because a cell shows just one
// object. Blue text over blue would vanish, so there the fill stays clNone; with no fill below
// there is nothing to take.
TEST(ExportMatrixTest, ATransparentMemoTakesTheColourUnderItUnlessItHidesTheText) {
  const struct {
    TColor Under, Text, Expected;
  } cases[] = {{clBlue, clBlack, clBlue}, {clBlue, clBlue, clNone}, {clNone, clBlack, clNone}};
  for (const auto& c : cases) {
    TViews v;
    TfrxIEMatrix m;
    m.ShowProgress = false;
    TfrxMemoView* under = v.Memo(0, 0, 100, 100, "under");
    under->SetColor(c.Under);
    m.AddObject(under);
    TfrxMemoView* top = v.Memo(0, 0, 100, 100, "top");
    top->Font()->SetColor(c.Text);
    m.AddObject(top);
    m.Prepare();
    const int i = FindText(m, "top");
    ASSERT_GE(i, 0);
    EXPECT_EQ(m.GetObject(i)->Style->Color, c.Expected) << c.Under << " " << c.Text;
    EXPECT_EQ(m.GetCell(0, 0), i);  // the later object lies on top
  }
}

// The edges 0, 30 and 90 make a grid of two by two cells on both axes. The corner memo takes cell
// (0, 0), which leaves the big memo an L-shaped rest that no single rectangle can cover, so
// Prepare appends two fragments after the two original objects.
TEST(ExportMatrixTest, AHalfCoveredTextKeepsItsContentInTheFragmentOfItsFirstTwoThirds) {
  TViews v;
  TfrxIEMatrix m;
  m.ShowProgress = false;
  TfrxMemoView* big = v.Memo(0, 0, 90, 90, "content");
  big->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  m.AddObject(big);
  m.AddObject(v.Memo(0, 0, 30, 30, "corner"));  // covers the top-left ninth
  m.Prepare();
  // Fragments in scan order: the column right of the corner, then the cell below the corner.
  ASSERT_EQ(m.ObjectsCount(), 4);
  const TfrxIEMObject* right = m.GetObject(2);
  const TfrxIEMObject* below = m.GetObject(3);
  EXPECT_EQ(PosOf(m, 2), (TPos{1, 0, 1, 2}));
  EXPECT_EQ(PosOf(m, 3), (TPos{0, 1, 1, 1}));
  EXPECT_EQ((std::vector<double>{right->Left, right->Top, right->Width, right->Height}),
            (std::vector<double>{30, 0, 60, 90}));
  EXPECT_EQ(right->Parent, m.GetObject(0));
  // The text moves to one fragment only. The other fragment and the original end up empty, so the
  // content is not exported twice.
  EXPECT_EQ(right->Memo->Text(), "content\r\n");
  EXPECT_EQ(below->Memo->Count(), 0);
  EXPECT_EQ(m.GetObject(0)->Memo->Count(), 0);
  // The original owns no cell any more and is marked as not existing; its fragments stand in for
  // it and point back through Parent.
  EXPECT_FALSE(m.Objects[0].Exist);
  EXPECT_TRUE(m.Objects[2].Exist && m.Objects[3].Exist);
  // A fragment keeps just the frame sides that lie on the original's outline. The right one loses
  // its left side and the lower one its top and right sides, since those cuts run inside the memo.
  EXPECT_EQ(right->Style->FrameTyp, (TfrxFrameTypes{ftTop, ftRight, ftBottom}));
  EXPECT_EQ(below->Style->FrameTyp, (TfrxFrameTypes{ftLeft, ftBottom}));
  EXPECT_EQ(m.GetCell(0, 0), 1);
  EXPECT_EQ(m.GetCell(1, 0), 2);
  EXPECT_EQ(m.GetCell(1, 1), 2);
  EXPECT_EQ(m.GetCell(0, 1), 3);
}

TEST(ExportMatrixTest, LinesBecomeThinFramedCells) {
  const struct {
    double W, H, Inaccuracy;
    TfrxFrameTypes Sides;
    double ExpectedW, ExpectedH, ExpectedLeft;
  } cases[] = {
      {100, 0, 0, TfrxFrameTypes{ftTop}, 100, 1, 10},
      {100, 0, 10, TfrxFrameTypes{ftTop}, 100, 10, 10},
      {0, 80, 0.5, TfrxFrameTypes{ftLeft}, 1, 80, 10},
      {-40, 0, 0, TfrxFrameTypes{ftTop}, 40, 1, -30},  // drawn leftwards: normalized
  };
  for (const auto& c : cases) {
    TViews v;
    TfrxIEMatrix m;
    m.ShowProgress = false;
    m.Inaccuracy = c.Inaccuracy;
    auto* line = v.Add<TfrxLineView>(10, 10, c.W, c.H);
    line->Frame()->SetColor(clGreen);
    m.AddObject(line);
    ASSERT_EQ(m.ObjectsCount(), 1);
    const TfrxIEMObject* o = m.GetObject(0);
    EXPECT_DOUBLE_EQ(o->Width, c.ExpectedW);
    EXPECT_DOUBLE_EQ(o->Height, c.ExpectedH);
    EXPECT_DOUBLE_EQ(o->Left, c.ExpectedLeft);
    EXPECT_TRUE(o->IsText);
    EXPECT_EQ(o->Style->FrameTyp, c.Sides);
    EXPECT_EQ(o->Style->FrameColor, clGreen);
    // The tiny font belongs to the row's height: an empty cell with a normal font could push a
    // thin row taller.
    EXPECT_EQ(o->Style->Font->Name(), "Arial");
    EXPECT_EQ(o->Style->Font->Size(), 1);
  }
}

TEST(ExportMatrixTest, RectanglesBecomeFourLinesOrOneFramedMemo) {
  TViews v;
  TfrxIEMatrix m;
  m.ShowProgress = false;
  auto* outline = v.Add<TfrxShapeView>(10, 20, 100, 50);
  outline->SetColor(clNone);
  m.AddObject(outline);
  ASSERT_EQ(m.ObjectsCount(), 4);
  const struct {
    // The bottom and right edges are also top and left lines, placed at the far coordinates: 20 +
    // 50 = 70 and 10 + 100 = 110. A hollow rectangle thus covers no cells inside it, and objects
    // within it keep theirs.
    double L, T, W, H;
    TfrxFrameType Side;
  } edges[] = {{10, 20, 100, 1, ftTop}, {10, 20, 1, 50, ftLeft}, {10, 70, 100, 1, ftTop}, {110, 20, 1, 50, ftLeft}};
  for (int i = 0; i < 4; ++i) {
    const TfrxIEMObject* o = m.GetObject(i);
    EXPECT_EQ((std::vector<double>{o->Left, o->Top, o->Width, o->Height}),
              (std::vector<double>{edges[i].L, edges[i].T, edges[i].W, edges[i].H}))
        << i;
    EXPECT_EQ(o->Style->FrameTyp, TfrxFrameTypes{edges[i].Side}) << i;
  }
  auto* filled = v.Add<TfrxShapeView>(200, 20, 60, 30);
  filled->SetColor(clAqua);
  filled->Frame()->SetWidth(2);
  m.AddObject(filled);
  ASSERT_EQ(m.ObjectsCount(), 5);
  // The outline used up indexes 0 to 3, so the filled rectangle is object 4.
  const TfrxIEMObject* box = m.GetObject(4);
  EXPECT_TRUE(box->IsText);
  EXPECT_EQ(box->Memo->Count(), 0);
  EXPECT_EQ(box->Style->Color, clAqua);
  EXPECT_EQ(box->Style->FrameTyp, (TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
  EXPECT_EQ(box->Style->FrameWidth, 2);
  EXPECT_EQ(box->Style->Font->Size(), 1);
  // Other shapes are pictures.
  auto* ellipse = v.Add<TfrxShapeView>(0, 0, 20, 10);
  ellipse->SetShape(skEllipse);
  m.AddObject(ellipse);
  EXPECT_FALSE(m.GetObject(5)->IsText);
}

// The ellipse of 20.4 by 9.6 gets an object one larger each way, 21.4 by 10.6, and a bitmap of 22
// by 12 whole pixels. The spare pixels leave room for an outline that would otherwise be clipped
// at the edge.
TEST(ExportMatrixTest, PicturesAreDrawnOnePixelInOnABitmapOneLarger) {
  TViews v;
  TfrxIEMatrix m;
  m.ShowProgress = false;
  auto* ellipse = v.Add<TfrxShapeView>(50, 40, 20.4, 9.6);
  ellipse->SetShape(skEllipse);
  ellipse->SetColor(clRed);
  m.AddObject(ellipse);
  TfrxMemoView* rotated = v.Memo(0, 0, 30, 30, "turned");
  rotated->SetRotation(90);
  m.AddObject(rotated);  // a text without RotatedAsImage
  // The option is read when a view is added, so the same memo gives a text before this line and a
  // picture after it.
  m.RotatedAsImage = true;
  m.AddObject(rotated);
  const TfrxIEMObject* o = m.GetObject(0);
  ASSERT_FALSE(o->IsText);
  ASSERT_NE(o->Image, nullptr);
  EXPECT_DOUBLE_EQ(o->Width, 21.4);
  EXPECT_DOUBLE_EQ(o->Height, 10.6);
  EXPECT_EQ(o->Image->Width(), 22);
  EXPECT_EQ(o->Image->Height(), 12);
  // Column 0 lies outside the ellipse, which is drawn one pixel in, and shows the white
  // background.
  EXPECT_EQ(o->Image->Canvas()->Pixels(0, 5), clWhite);
  EXPECT_EQ(o->Image->Canvas()->Pixels(11, 6), clRed);  // the ellipse's centre
  EXPECT_TRUE(m.GetObject(1)->IsText);
  EXPECT_FALSE(m.GetObject(2)->IsText);
}

TEST(ExportMatrixTest, ViewsDrawnOverAFloatingPictureShowOnItsImage) {
  // A sheet draws its pictures over every cell. Asked to, the matrix draws a view that the
  // program draws after a picture and over it on the picture's image too, which then has
  // twice the pixels; a view drawn before the picture, or on the next page, stays off it.
  for (bool over : {false, true}) {
    SCOPED_TRACE(over);
    TViews v;
    TfrxIEMatrix m;
    m.ShowProgress = false;
    m.FloatingPictures = true;
    m.DrawOverPictures = over;
    // The boxes are placed so that one pixel tells each apart: the lime box surrounds (25, 20),
    // the red label surrounds (50, 20), and both lie inside the ellipse.
    TfrxMemoView* under = v.Memo(20, 15, 10, 10, "");
    under->SetColor(clLime);
    m.AddObject(under);
    auto* ellipse = v.Add<TfrxShapeView>(0, 0, 100, 40);
    ellipse->SetShape(skEllipse);
    ellipse->SetColor(clBlue);
    m.AddObject(ellipse);
    TfrxMemoView* label = v.Memo(40, 10, 20, 20, "");
    label->SetColor(clRed);
    m.AddObject(label);
    // Ends the first page, so the yellow box starts below it. Its coordinates are the same as the
    // picture's, and without the page offset it would paint over the whole image.
    m.AddPage(poPortrait, 794, 1123, 10, 10, 10, 10);
    TfrxMemoView* next = v.Memo(0, 0, 100, 40, "");
    next->SetColor(clYellow);
    m.AddObject(next);
    const TfrxIEMObject* picture = m.GetObject(1);
    ASSERT_NE(picture->Image, nullptr);
    // Sample points scale with the image, so the same spot is tested at either size: (50, 20)
    // becomes (100, 40) when the pixels are doubled. Prepare is not called, as the drawing is
    // already done when the views are added.
    const int k = over ? 2 : 1;
    EXPECT_EQ(picture->Image->Width(), 100 * k);
    EXPECT_EQ(picture->Image->Height(), 40 * k);
    TCanvas* c = picture->Image->Canvas();
    EXPECT_EQ(c->Pixels(50 * k, 20 * k), over ? clRed : clBlue);
    EXPECT_EQ(c->Pixels(25 * k, 20 * k), clBlue);  // under the picture
    EXPECT_EQ(c->Pixels(10 * k, 20 * k), clBlue);  // the next page's box lies elsewhere
    EXPECT_TRUE(m.GetObject(2)->IsText);  // the label keeps its cell as well
  }
}

// AddPage closes a page after its objects were added, and later objects are shifted down by its
// end. The first page ends at 300, so the second memo, placed at 0, lands at 300 and its page ends
// at 350.
TEST(ExportMatrixTest, PagesStackAndRememberWhereTheyEnd) {
  TViews v;
  TfrxIEMatrix m;
  m.ShowProgress = false;
  m.AddObject(v.Memo(0, 0, 100, 300, "p1"));
  m.AddPage(poPortrait, 794, 1123, 10, 11, 12, 13);
  m.AddObject(v.Memo(0, 0, 100, 50, "p2"));
  m.AddPage(poLandscape, 1123, 794, 5, 6, 7, 8);
  m.Prepare();
  EXPECT_EQ(m.PagesCount(), 2);
  EXPECT_EQ(m.GetPageBreak(0), 300);
  EXPECT_EQ(m.GetPageBreak(1), 350);
  EXPECT_EQ(m.GetObject(1)->Top, 300);
  EXPECT_EQ(m.GetPageOrientation(1), poLandscape);
  // The last four AddPage arguments are left, top, right and bottom margins; distinct values would
  // expose a swapped pair.
  EXPECT_EQ((std::vector<double>{m.GetPageWidth(1), m.GetPageHeight(1), m.GetPageLeftMargin(1),
                                 m.GetPageTopMargin(1), m.GetPageRightMargin(1), m.GetPageBottomMargin(1)}),
            (std::vector<double>{1123, 794, 5, 6, 7, 8}));
  EXPECT_EQ(m.GetPageLeftMargin(0), 10);
}

TEST(ExportMatrixTest, TallGapsAreCutAtTheCellLimit) {
  TViews v;
  TfrxIEMatrix m;
  m.ShowProgress = false;
  m.MaxCellHeight = 535.79;
  m.AddObject(v.Memo(0, 0, 100, 1200, "tall"));
  m.Prepare();
  // The gap of 1200 is cut each time the limit is reached, at 535.79 and at twice that, leaving a
  // last row of 128.42. Four lines bound three rows, and the memo spans them all.
  const std::vector<double> ys = Values(m.YPositions);
  ASSERT_EQ(ys.size(), 4u);
  EXPECT_DOUBLE_EQ(ys[1], 535.79);
  EXPECT_DOUBLE_EQ(ys[2], 1071.58);
  EXPECT_EQ(ys[3], 1200);
  EXPECT_EQ(PosOf(m, 0), (TPos{0, 0, 1, 3}));
  EXPECT_EQ(m.XPositions.size(), 2u);  // no limit on widths
}

// The background takes index 0, ahead of the memo added before Prepare, so the text is object 1.
// It lies below because later objects win the cells.
TEST(ExportMatrixTest, TheBackgroundLiesUnderEverythingFromTheOriginOrTheFirstObject) {
  for (bool crop : {false, true}) {
    TViews v;
    TfrxIEMatrix m;
    m.ShowProgress = false;
    m.FillBackground = true;
    m.CropBackground = crop;
    m.AddObject(v.Memo(30, 40, 100, 20, "A"));
    m.Prepare();
    // Uncropped, the background shows around the text as fragments of itself.
    ASSERT_EQ(m.ObjectsCount(), crop ? 2 : 4);
    const TfrxIEMObject* bg = m.GetObject(0);
    EXPECT_EQ(bg->Style->Color, clWhite);
    EXPECT_TRUE(bg->Style->FrameTyp.Empty());
    // Cropping moves the origin to the text's corner, while the stated size is 130 by 60 in both
    // cases.
    EXPECT_EQ(bg->Left, crop ? 30 : 0);
    EXPECT_EQ(bg->Top, crop ? 40 : 0);
    EXPECT_EQ(bg->Width, 130);
    EXPECT_EQ(bg->Height, 60);
    EXPECT_EQ(Values(m.XPositions), (std::vector<double>{0, 30, 130}));
    EXPECT_EQ(m.GetCell(1, 1), 1);  // the text over it
    // A transparent text on the white background turns white.
    EXPECT_EQ(m.GetObject(1)->Style->Color, clWhite);
    // The area left of and above the text belongs to nobody when cropped; otherwise it holds a
    // fragment whose Parent is the background.
    if (crop) EXPECT_EQ(m.GetCell(0, 0), -1);
    else EXPECT_EQ(m.GetCellObject(0, 0)->Parent, bg);
  }
}

// The 61 memos have 122 different left and right edges. Looking back over only the last hundred
// keeps adding quick, at the price of repeated entries for edges further back. Prepare is not
// called, so the raw list is visible here.
TEST(ExportMatrixTest, OnlyTheLastHundredPositionsAreCheckedForDuplicates) {
  TViews v;
  TfrxIEMatrix m;
  m.ShowProgress = false;
  m.AddObject(v.Memo(0, 0, 10, 10));
  for (int i = 1; i <= 60; ++i) m.AddObject(v.Memo(i * 100.0, 0, 10, 10));
  const size_t before = m.XPositions.size();
  // Its edges 6000 and 6010 are the last two entries, well within reach of the check.
  m.AddObject(v.Memo(6000, 0, 10, 10));  // both edges are recent: nothing new
  EXPECT_EQ(m.XPositions.size(), before);
  m.AddObject(v.Memo(0, 0, 10, 10));  // far back: added again
  EXPECT_EQ(m.XPositions.size(), before + 2);
}

// The memos touch at 20, where the bottom of a and the top of b would draw the same line twice.
// Optimized, the lower memo gives up its top side and the upper keeps its bottom side, so the line
// is still drawn.
TEST(ExportMatrixTest, FramesOptimizationDropsSharedSides) {
  for (bool optimize : {false, true}) {
    TViews v;
    TfrxIEMatrix m;
    m.ShowProgress = false;
    m.FramesOptimization = optimize;
    TfrxMemoView* a = v.Memo(0, 0, 50, 20, "a");
    TfrxMemoView* b = v.Memo(0, 20, 50, 20, "b");
    for (TfrxMemoView* memo : {a, b}) memo->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    m.AddObject(a);
    m.AddObject(b);
    m.Prepare();
    EXPECT_EQ(m.GetObject(1)->Style->FrameTyp.Contains(ftTop), !optimize);
    EXPECT_TRUE(m.GetObject(0)->Style->FrameTyp.Contains(ftBottom));
  }
}

}  // namespace

namespace {

// Tags are removed only when StripHTMLTags is set and the memo allows tags. In a memo that does
// not allow them, the angle brackets are ordinary text and must survive.
TEST(ExportMatrixTest, TextsKeepTheirLinesOrLoseTheirTags) {
  const struct {
    bool Strip, AllowTags;
    const char* Expected;
  } cases[] = {{true, true, "bold and plain"}, {false, true, "<b>bold</b> and plain"}, {true, false,
                                                                                        "<b>bold</b> and plain"}};
  for (const auto& c : cases) {
    TViews v;
    TfrxIEMatrix m;
    m.ShowProgress = false;
    m.StripHTMLTags = c.Strip;
    TfrxMemoView* memo = v.Memo(0, 0, 200, 20, "<b>bold</b> and plain");
    memo->SetAllowHTMLTags(c.AllowTags);
    memo->SetURL("http://tours.example/1");
    m.AddObject(memo);
    EXPECT_EQ(m.GetObject(0)->Memo->Text(), String(c.Expected) + "\r\n") << c.Strip << c.AllowTags;
    EXPECT_EQ(m.GetObject(0)->URL, "http://tours.example/1");
  }
  TViews v;
  TfrxIEMatrix m;
  m.ShowProgress = false;
  // A line break inside the text separates two entries of the object's memo, instead of staying
  // within one.
  m.AddObject(v.Memo(0, 0, 200, 40, "one\r\ntwo"));
  EXPECT_EQ(m.GetObject(0)->Memo->Count(), 2);
}

}  // namespace
