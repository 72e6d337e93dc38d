// The indicator column: its header, row and footer cells, each drawn by a painter of its own
// kind, and the column itself, which lays the view's background where the cells leave room.
#include "GridBitmaps.h"
#include "GridFixture.h"

namespace {

using gridtest::GridFixture;
using gridtest::MakePainter;
using gridtest::TMakePainter;

class IndicatorPaintingTest : public GridFixture {
protected:
  // Three rows leave room below them; the footer gives the column its footer cell.
  void SetUp() override {
    MakeGrid(3);
    View->OptionsView()->SetFooter(true);
    H.RunUntilIdle();
  }
  TcxGridIndicatorViewInfo* Indicator() const { return Info()->IndicatorViewInfo(); }
};

// Every cell of the column has the painter of its kind, all of them indicator cell
// painters; the column has its own.
TEST_F(IndicatorPaintingTest, EachCellKindHasItsOwnPainter) {
  auto ColumnPainter = Indicator()->CreatePainter(Indicator()->GetCanvas());
  EXPECT_NE(dynamic_cast<TcxGridIndicatorPainter*>(ColumnPainter.get()), nullptr);
  int Headers = 0, Rows = 0, Footers = 0;
  for (int I = 0; I < Indicator()->Count(); ++I) {
    SCOPED_TRACE(I);
    TcxCustomGridIndicatorItemViewInfo* Item = Indicator()->Items(I);
    auto Painter = Item->CreatePainter(Item->GetCanvas());
    EXPECT_NE(dynamic_cast<TcxCustomGridIndicatorItemPainter*>(Painter.get()), nullptr);
    const bool HeaderPainter = dynamic_cast<TcxGridIndicatorHeaderItemPainter*>(Painter.get()) != nullptr;
    const bool RowPainter = dynamic_cast<TcxGridIndicatorRowItemPainter*>(Painter.get()) != nullptr;
    const bool FooterPainter = dynamic_cast<TcxGridIndicatorFooterItemPainter*>(Painter.get()) != nullptr;
    EXPECT_EQ(HeaderPainter, dynamic_cast<TcxGridIndicatorHeaderItemViewInfo*>(Item) != nullptr);
    EXPECT_EQ(RowPainter, dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(Item) != nullptr);
    EXPECT_EQ(FooterPainter, dynamic_cast<TcxGridIndicatorFooterItemViewInfo*>(Item) != nullptr);
    Headers += HeaderPainter;
    Rows += RowPainter;
    Footers += FooterPainter;
  }
  EXPECT_EQ(Headers, 1);
  EXPECT_EQ(Rows, 3);
  EXPECT_EQ(Footers, 1);
}

// A cell of the column draws inside its bounds only, and takes them out of the clip region
// so that nothing painted after it covers it.
TEST_F(IndicatorPaintingTest, ACellDrawsItselfAndLeavesTheClip) {
  TcxCustomGridIndicatorItemViewInfo *Header = nullptr, *Row = nullptr, *Footer = nullptr;
  for (int I = 0; I < Indicator()->Count(); ++I) {
    TcxCustomGridIndicatorItemViewInfo* Item = Indicator()->Items(I);
    if (dynamic_cast<TcxGridIndicatorHeaderItemViewInfo*>(Item)) Header = Item;
    if (dynamic_cast<TcxGridIndicatorFooterItemViewInfo*>(Item)) Footer = Item;
    auto* R = dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(Item);
    if (R && R->GetGridRecord()->Index() == 1) Row = Item;
  }
  ASSERT_TRUE(Header && Row && Footer);
  struct Case {
    const char* Name;
    TcxCustomGridIndicatorItemViewInfo* Cell;
    TMakePainter Make;
  } Cases[] = {{"header", Header, &MakePainter<TcxGridIndicatorHeaderItemPainter>},
               {"row", Row, &MakePainter<TcxGridIndicatorRowItemPainter>},
               {"footer", Footer, &MakePainter<TcxGridIndicatorFooterItemPainter>}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPainted P = PaintOnBitmap(C.Cell, C.Make);
    EXPECT_TRUE(P.ClipLeftOut);
    EXPECT_GT(P.Inside, 0);
    EXPECT_EQ(P.Outside, 0);
    // The cell's own colour (the indicator's, the header colour), not the view's background.
    const TRect R = C.Cell->Bounds;
    EXPECT_EQ(ColorToRGB(P.Bitmap->Canvas()->Pixels(R.Left + 3, R.Bottom - 3)), ColorToRGB(C.Cell->Params.Color));
  }
}

// The column itself lays the view's background, its colour or its picture, around its
// cells, which it draws first on the same canvas, and leaves the clip.
TEST_F(IndicatorPaintingTest, TheColumnLaysTheViewsBackgroundAroundItsCellsAndLeavesTheClip) {
  auto* Lime = new TcxStyle(Form.get());
  Lime->SetColor(clLime);
  View->Styles()->SetStyle(vsBackground, Lime);
  H.RunUntilIdle();
  const TMakePainter Make = &MakePainter<TcxGridIndicatorPainter>;
  TPainted P = PaintOnBitmap(Indicator(), Make);
  const TRect R = Indicator()->Bounds;
  auto InACell = [this](TPoint Pt) {
    for (int I = 0; I < Indicator()->Count(); ++I)
      if (PtInRect(Indicator()->Items(I)->Bounds, Pt)) return true;
    return false;
  };
  // The room between the last row and the footer belongs to no cell.
  const int Gap = (RowOf(2)->Bounds.Bottom + Info()->FooterViewInfo()->Bounds.Top) / 2;
  ASSERT_FALSE(InACell({R.Left + 1, Gap}));
  EXPECT_TRUE(P.ClipLeftOut);
  EXPECT_EQ(P.Outside, 0);
  EXPECT_EQ(P.Inside, R.Width() * R.Height());
  for (int Y : {R.Top, R.Top + 5, Gap, R.Bottom - 1}) {
    const TColor Pixel = ColorToRGB(P.Bitmap->Canvas()->Pixels(R.Left + 3, Y));
    if (InACell({R.Left + 3, Y}))
      EXPECT_NE(Pixel, ColorToRGB(clLime)) << Y;
    else
      EXPECT_EQ(Pixel, ColorToRGB(clLime)) << Y;
  }
  // A background picture is tiled as the view tiles it: from the canvas's origin.
  DrawTile(View->BackgroundBitmaps()->GetValue(bbBackground), 8, clRed, clYellow);
  H.RunUntilIdle();
  P = PaintOnBitmap(Indicator(), Make);
  TBitmap* Tile = View->BackgroundBitmaps()->GetBitmap(bbBackground);
  ASSERT_NE(Tile, nullptr);
  for (int Y : {Gap - 1, Gap, Gap + 2})
    for (int X : {R.Left, R.Left + 3, R.Right - 1}) {
      ASSERT_FALSE(InACell({X, Y}));
      EXPECT_EQ(ColorToRGB(P.Bitmap->Canvas()->Pixels(X, Y)), ColorToRGB(Tile->Canvas()->Pixels(X % 8, Y % 8)))
          << X << "," << Y;
    }
  View->Styles()->SetStyle(vsBackground, nullptr);
}

// On the screen the cells stay over the background the column lays around them: the room
// below the rows shows the view's background, the header, row and footer cells their own
// colour.
TEST_F(IndicatorPaintingTest, TheCellsShowOverTheBackgroundAroundThem) {
  auto* Lime = new TcxStyle(Form.get());
  Lime->SetColor(clLime);
  View->Styles()->SetStyle(vsBackground, Lime);
  H.RunUntilIdle();
  auto At = [this](TPoint P) { return H.Pixel(ScreenOf(P)) & 0xFFFFFF; };
  const std::uint32_t Background = std::uint32_t(ColorToRGB(clLime)) & 0xFFFFFF;
  const TRect R = Indicator()->Bounds;
  const int RowsBottom = RowOf(2)->Bounds.Bottom;
  ASSERT_LT(RowsBottom + 4, Info()->FooterViewInfo()->Bounds.Top);
  EXPECT_EQ(At({R.Left + 3, (RowsBottom + Info()->FooterViewInfo()->Bounds.Top) / 2}), Background);
  for (int I = 0; I < Indicator()->Count(); ++I) {
    const TRect C = Indicator()->Items(I)->Bounds;
    EXPECT_NE(At({C.Left + 3, C.Bottom - 3}), Background) << I;
  }
  SavePng("indicator-over-background");
  View->Styles()->SetStyle(vsBackground, nullptr);
}

}  // namespace
