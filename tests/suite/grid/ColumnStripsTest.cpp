// The strips of column cells (header row, group-by box, footer): their columns and kinds,
// the areas of a cell, the drop zones of a dragged column, automatic widths made the
// columns' own, and the cells seen only while they lie in the client area.
#include <typeinfo>

#include "GridFixture.h"

namespace {

using gridtest::GridFixture;

class ColumnStripsTest : public GridFixture {
protected:
  void SetUp() override { MakeGrid(8); }
  TcxGridHeaderViewInfo* Header() const { return Info()->HeaderViewInfo(); }
};

// Which areas each strip's cells have, in the order they are placed against the caption:
// sizing edge, filter button, sorting mark, glyph. Only the header row sizes columns, and
// footer cells have no areas at all.
TEST_F(ColumnStripsTest, ACellHasTheAreasOfItsStripInPlacingOrder) {
  TBitmap Glyph(10, 8);
  TcxGridColumn* Name = View->Columns(1);
  Name->SetHeaderGlyph(&Glyph);
  Name->SetHeaderGlyphAlignmentHorz(taRightJustify);
  Name->SetSortOrder(soAscending);
  Name->SetGroupIndex(0);
  Name->SetVisible(true);
  View->OptionsView()->SetGroupByBox(true);
  View->OptionsView()->SetFooter(true);
  H.RunUntilIdle();
  auto Kinds = [](TcxGridColumnHeaderViewInfo* ACell) {
    std::vector<std::string> Out;
    for (int I = 0; I < ACell->AreaCount(); ++I) {
      const auto* Area = ACell->Areas(I);
      Out.push_back(typeid(*Area).name());
    }
    return Out;
  };
  const std::string Edge = typeid(TcxGridColumnHeaderHorzSizingEdgeViewInfo).name(),
                    Filter = typeid(TcxGridColumnHeaderFilterButtonViewInfo).name(),
                    Sort = typeid(TcxGridColumnHeaderSortingMarkViewInfo).name(),
                    Pic = typeid(TcxGridColumnHeaderGlyphViewInfo).name();
  TcxGridColumnHeaderViewInfo* InHeader = Header()->FindItem(Name);
  TcxGridColumnHeaderViewInfo* InBox = Info()->GroupByBoxViewInfo()->FindItem(Name);
  TcxGridColumnHeaderViewInfo* InFooter = Info()->FooterViewInfo()->FindItem(Name);
  ASSERT_TRUE(InHeader && InBox && InFooter);
  struct Case {
    const char* Strip;
    TcxGridColumnHeaderViewInfo* Cell;
    TcxGridColumnContainerKind Kind;
    std::vector<std::string> Areas;
  } Cases[] = {
      {"header", InHeader, cckHeader, {Edge, Filter, Sort, Pic}},
      {"group-by box", InBox, cckGroupByBox, {Filter, Sort, Pic}},
      {"footer", InFooter, cckFooter, {}},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(C.Cell->ContainerKind(), C.Kind) << C.Strip;
    EXPECT_EQ(C.Cell->Container()->GetKind(), C.Kind) << C.Strip;
    EXPECT_EQ(Kinds(C.Cell), C.Areas) << C.Strip;
    for (int I = 0; I < C.Cell->AreaCount(); ++I) EXPECT_EQ(C.Cell->Areas(I)->ColumnHeaderViewInfo(), C.Cell);
  }
  // The areas that take room from the caption narrow the text area from the right, in
  // order; the sizing edge straddles the right border.
  const TRect Cell = InHeader->Bounds, Text = InHeader->GetTextAreaBounds();
  const TRect E = InHeader->Areas(0)->Bounds, F = InHeader->Areas(1)->Bounds, S = InHeader->Areas(2)->Bounds,
              G = InHeader->Areas(3)->Bounds;
  EXPECT_EQ(E, Rect(Cell.Right - 4, Cell.Top, Cell.Right + 4, Cell.Bottom));
  EXPECT_EQ(S.Right, F.Left);
  EXPECT_EQ(G.Right, S.Left);
  EXPECT_EQ(Text.Right, G.Left - 2);
  EXPECT_TRUE(InHeader->HasRightArea());
  EXPECT_FALSE(InHeader->HasLeftArea());
  // Moved, the cell takes its areas and text area along (as a dragged header's picture is
  // drawn at the origin).
  InHeader->Offset(-Cell.Left, -Cell.Top);
  EXPECT_EQ(InHeader->Areas(3)->Bounds, Rect(G.Left - Cell.Left, G.Top - Cell.Top, G.Right - Cell.Left, G.Bottom - Cell.Top));
  EXPECT_EQ(InHeader->GetTextAreaBounds().Right, Text.Right - Cell.Left);
  InHeader->Offset(Cell.Left, Cell.Top);
  // Sizing starts from the left of the column's own part of the cell.
  TcxGridColumnHeaderViewInfo* First = Header()->Items(0);
  EXPECT_EQ(First->GetSizingOrigin(), First->Bounds.Right - View->Columns(0)->Width());
}

// The strips name their columns: the header row its visible columns, the box the grouping
// columns in grouping order.
TEST_F(ColumnStripsTest, EachStripShowsItsOwnColumns) {
  View->Columns(2)->SetGroupIndex(0);
  View->Columns(0)->SetGroupIndex(1);
  View->OptionsView()->SetGroupByBox(true);
  H.RunUntilIdle();
  TcxGridGroupByBoxViewInfo* Box = Info()->GroupByBoxViewInfo();
  ASSERT_EQ(Box->GetColumnCount(), 2);
  EXPECT_EQ(Box->GetColumn(0), View->Columns(2));
  EXPECT_EQ(Box->GetColumn(1), View->Columns(0));
  EXPECT_EQ(Box->Count(), 2);
  ASSERT_EQ(Header()->GetColumnCount(), View->VisibleColumnCount());
  for (int I = 0; I < Header()->GetColumnCount(); ++I) {
    EXPECT_EQ(Header()->GetColumn(I), View->VisibleColumns(I));
    EXPECT_EQ(Header()->Items(I)->Column(), View->VisibleColumns(I));
  }
  // The outer header cells have no neighbour on their outer side; a grouped header in the
  // box has none at all.
  const int Last = Header()->Count() - 1;
  EXPECT_EQ(Header()->Items(0)->Neighbors(), TcxHeaderNeighbors{hnRight});
  EXPECT_EQ(Header()->Items(Last)->Neighbors(), TcxHeaderNeighbors{hnLeft});
  EXPECT_EQ(Box->Items(0)->Neighbors(), TcxHeaderNeighbors{});
  EXPECT_EQ(Header()->Specific()->GetHeight(), Header()->Bounds.Height());
}

// A point left of a cell's middle drops before that cell, one on the middle after it; the
// zones compare by their place; outside the strip there is none.
TEST_F(ColumnStripsTest, DropZonesAreObjectsThatCompareByPlace) {
  const TRect C1 = Header()->Items(1)->Bounds;
  const int Mid = (C1.Left + C1.Right) / 2, Y = (C1.Top + C1.Bottom) / 2;
  std::unique_ptr<TcxGridColumnContainerZone> Before = Header()->GetZone({Mid - 1, Y});
  std::unique_ptr<TcxGridColumnContainerZone> OnMiddle = Header()->GetZone({Mid, Y});
  std::unique_ptr<TcxGridColumnContainerZone> Above = Header()->GetZone({Mid - 1, C1.Top - 15});
  ASSERT_TRUE(Before && OnMiddle && Above);
  EXPECT_EQ(Before->ItemIndex, 1);
  EXPECT_EQ(OnMiddle->ItemIndex, 2);
  EXPECT_TRUE(Before->SameZoneAs(Above.get()));  // 15 pixels above still count
  EXPECT_FALSE(Before->SameZoneAs(OnMiddle.get()));
  EXPECT_FALSE(Before->SameZoneAs(nullptr));
  EXPECT_EQ(Header()->GetZone({Mid, C1.Bottom + 20}), nullptr);
  // Right of every cell: after the last one.
  std::unique_ptr<TcxGridColumnContainerZone> End = Header()->GetZone({Info()->ClientBounds().Right - 1, Y});
  ASSERT_NE(End, nullptr);
  EXPECT_EQ(End->ItemIndex, Header()->Count());
  // A hidden strip has no zones.
  View->OptionsView()->SetHeader(false);
  H.RunUntilIdle();
  EXPECT_EQ(Header()->GetZone({Mid, Y}), nullptr);
}

// Under ColumnAutoWidth the header's widths become the columns' own, in one update.
TEST_F(ColumnStripsTest, AutomaticWidthsAreStoredAsTheColumnsWidths) {
  View->OptionsView()->SetColumnAutoWidth(true);
  H.RunUntilIdle();
  std::vector<int> Shown;
  for (int I = 0; I < Header()->Count(); ++I) Shown.push_back(Header()->Items(I)->RealWidth());
  bool AnyDiffers = false;
  for (int I = 0; I < Header()->Count(); ++I) AnyDiffers |= Header()->Items(I)->Column()->Width() != Shown[size_t(I)];
  ASSERT_TRUE(AnyDiffers);  // the client width was shared out
  Header()->StoreAutoWidths();
  H.RunUntilIdle();
  for (int I = 0; I < Header()->Count(); ++I) EXPECT_EQ(View->VisibleColumns(I)->Width(), Shown[size_t(I)]) << I;
}

// Scrolled sideways, a header cell that left the client area is not visible and answers no
// hit test; one that came back is visible again.
TEST_F(ColumnStripsTest, HeaderCellsOutsideTheClientAreaAreNotVisible) {
  for (int C = 0; C < 4; ++C) View->Columns(C)->SetWidth(300);
  H.RunUntilIdle();
  TcxGridColumnHeaderViewInfo* First = Header()->Items(0);
  ASSERT_TRUE(First->Visible);
  const int Scroll = First->Bounds.Width() + 5;
  View->Controller()->SetLeftPos(Scroll);
  H.RunUntilIdle();
  ASSERT_EQ(View->Controller()->LeftPos(), Scroll);
  First = Header()->Items(0);
  EXPECT_LE(First->Bounds.Right, Info()->ClientBounds().Left);
  EXPECT_FALSE(First->Visible);
  EXPECT_TRUE(Header()->Items(1)->Visible);
  EXPECT_EQ(First->GetHitTest({First->Bounds.Right - 10, First->Bounds.Top + 2}), nullptr);
  // Moved back by pixels (no new layout) it is seen again.
  Info()->HeaderViewInfo()->Offset(Scroll, 0);
  EXPECT_TRUE(First->Visible);
}

// A strip paints its cells inside its own bounds and, painted before the rows, takes itself
// out of the clip region; the group-by box draws its headers and the line between them.
TEST_F(ColumnStripsTest, StripsPaintInsideTheirBoundsAndLeaveTheClip) {
  View->OptionsView()->SetFooter(true);
  H.RunUntilIdle();
  struct Case {
    const char* Strip;
    TcxGridColumnContainerViewInfo* ViewInfo;
    gridtest::TMakePainter Make;
  } Cases[] = {
      {"header", Header(), &gridtest::MakePainter<TcxGridHeaderPainter>},
      {"footer", Info()->FooterViewInfo(), &gridtest::MakePainter<TcxGridFooterPainter>},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Strip);
    const TPainted P = PaintOnBitmap(C.ViewInfo, C.Make);
    EXPECT_TRUE(P.ClipLeftOut);
    EXPECT_GT(P.Inside, 0);
    EXPECT_EQ(P.Outside, 0);
    // Every cell was drawn or lies on the strip's own background: none shows the marker.
    for (int I = 0; I < C.ViewInfo->Count(); ++I) {
      const TRect R = C.ViewInfo->Items(I)->Bounds;
      EXPECT_NE(ColorToRGB(P.Bitmap->Canvas()->Pixels(R.Left + R.Width() / 2, R.Top + 1)), ColorToRGB(PaintMarker)) << I;
    }
  }
  // A single header cell too keeps itself out of the clip once painted.
  const TPainted Cell = PaintOnBitmap(Header()->Items(1), &gridtest::MakePainter<TcxGridColumnHeaderPainter>);
  EXPECT_TRUE(Cell.ClipLeftOut);
  EXPECT_GT(Cell.Inside, 0);
  EXPECT_EQ(Cell.Outside, 0);
  // Two grouped headers in the box, and the line from the first to the second in the button
  // text colour.
  View->OptionsView()->SetGroupByBox(true);
  View->Columns(0)->SetGroupIndex(0);
  View->Columns(2)->SetGroupIndex(1);
  H.RunUntilIdle();
  TcxGridGroupByBoxViewInfo* Box = Info()->GroupByBoxViewInfo();
  ASSERT_EQ(Box->Count(), 2);
  const TPainted P = PaintOnBitmap(Box, &gridtest::MakePainter<TcxGridGroupByBoxPainter>);
  EXPECT_GT(P.Inside, 0);
  EXPECT_EQ(P.Outside, 0);
  for (int I = 0; I < 2; ++I) {
    const TRect R = Box->Items(I)->Bounds;
    EXPECT_NE(ColorToRGB(P.Bitmap->Canvas()->Pixels(R.Left + R.Width() / 2, R.Top + 1)), ColorToRGB(Box->Params.Color)) << I;
  }
  const TRect Stroke = Box->GetConnectorBounds(0, 1);
  EXPECT_EQ(ColorToRGB(P.Bitmap->Canvas()->Pixels(Stroke.Left + 1, Stroke.Top)), ColorToRGB(clBtnText));
}

}  // namespace
