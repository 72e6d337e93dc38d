// Background pictures of a table view: each part (the view, its rows' cells, header,
// footer, group-by box, filter box, indicator, group rows, preview) shows its picture tiled
// behind what it draws, taken from BackgroundBitmaps or, while that is empty, from the
// part's style; a selected cell shows the selection instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/ui/Harness.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridTableView.h"
#include "tests/suite/grid/GridOnForm.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/grid/GridBitmaps.h"

namespace {

// One colour per part, none of them a colour the grid draws by itself.
constexpr TColor kBackground = TColor(0x40C0FF), kContent = TColor(0xFFE0C0), kHeader = TColor(0x80FF80),
                 kFooter = TColor(0xFF80FF), kGroupByBox = TColor(0x8080FF), kFilterBox = TColor(0xC0FFC0),
                 kIndicator = TColor(0x00C0C0), kGroup = TColor(0xFFFF80), kPreview = TColor(0xE0E0FF),
                 kStyle = TColor(0x4060A0);

class BackgroundBitmapsTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(20, 20, 520, 420));
  TcxGrid* Grid = nullptr;
  TcxGridTableView* View = nullptr;
  TcxGridLevel* Level = nullptr;

  void SetUp() override {
    std::tie(Grid, Level, View) = gridtest::PlaceGrid(Form.get(), 10, 10, 480, 380);
    for (const char* Caption : {"线路", "城市", "备注"}) View->CreateColumn()->SetCaption(Caption);
    View->Columns(0)->SetWidth(140);
    static const char* const Rows[4][3] = {
        {"漓江山水", "桂林", "船票"}, {"古城西安", "西安", "兵马俑"}, {"布达拉宫", "拉萨", "高原"}, {"阳朔", "桂林", "骑行"}};
    gridtest::SetTextRecords(View->DataController(), Rows);
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetFooter(true);
    View->Filtering()->SetVisible(fvAlways);
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    delete View;
    delete Level;
  }
  void SetTile(int ASlot, TColor AColour) {
    DrawTile(View->BackgroundBitmaps()->GetValue(ASlot), 8, AColour, AColour);
    H.RunUntilIdle();
  }
  TcxGridTableViewInfo* Info() const { return View->ViewInfo(); }
  std::uint32_t PixelAt(TPoint SitePoint) {
    return H.Pixel(View->GetSite()->ClientToScreen(SitePoint)) & 0xFFFFFF;
  }
  static std::uint32_t Rgb(TColor C) { return std::uint32_t(ColorToRGB(C)) & 0xFFFFFF; }
  // The share of R's pixels in that colour, in per cent.
  int Share(const TRect& R, TColor AColour) {
    int N = 0, All = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X, ++All) N += PixelAt({X, Y}) == Rgb(AColour);
    return All ? N * 100 / All : 0;
  }
  void SavePng(const char* AName) {
    if (const char* Dir = std::getenv("GRID_PNG_DIR")) H.SaveScreen(String(Dir) + "/" + AName + ".png");
  }
};

TEST_F(BackgroundBitmapsTest, EveryPartShowsItsPictureTiledBehindWhatItDraws) {
  // Nothing assigned: no part shows any of the colours.
  EXPECT_EQ(Share(Info()->HeaderViewInfo()->Items(1)->Bounds, kHeader), 0);
  SetTile(bbBackground, kBackground);
  SetTile(bbContent, kContent);
  SetTile(bbHeader, kHeader);
  SetTile(bbFooter, kFooter);
  SetTile(bbGroupByBox, kGroupByBox);
  SetTile(bbFilterBox, kFilterBox);
  SetTile(bbIndicator, kIndicator);
  SavePng("background-bitmaps");
  struct Part {
    const char* Name;
    TRect Bounds;
    TColor Colour;
    int AtLeast;  // per cent: the text and the lines drawn over the picture take the rest
  };
  TcxGridRowsViewInfo* Rows = Info()->RecordsViewInfo();
  ASSERT_EQ(Rows->Count(), 4);
  const TRect LastRow = Rows->Items(3)->Bounds;
  // The records area below the last row: the view's own background.
  const TRect Empty = Rect(LastRow.Left, LastRow.Bottom + 2, LastRow.Right, Rows->Bounds.Bottom - 2);
  ASSERT_GT(Empty.Height(), 20);
  const Part Parts[] = {
      {"view background", Empty, kBackground, 95},
      // Row 1 is not focused: its cells show the content picture.
      {"content", Rows->Items(1)->Cells(1)->Bounds, kContent, 60},
      {"header", Info()->HeaderViewInfo()->Items(1)->Bounds, kHeader, 50},
      {"footer", Info()->FooterViewInfo()->Bounds, kFooter, 50},
      {"group-by box", Info()->GroupByBoxViewInfo()->Bounds, kGroupByBox, 50},
      {"filter box", Info()->FilterViewInfo()->Bounds, kFilterBox, 50},
      {"indicator", Info()->IndicatorViewInfo()->Items(2)->Bounds, kIndicator, 50},
  };
  for (const Part& P : Parts) EXPECT_GE(Share(P.Bounds, P.Colour), P.AtLeast) << P.Name;
  // Each picture stays in its part: the header's is not in the footer, the content's not in the header.
  EXPECT_EQ(Share(Info()->FooterViewInfo()->Bounds, kHeader), 0);
  EXPECT_EQ(Share(Info()->HeaderViewInfo()->Items(1)->Bounds, kContent), 0);
  // The indicator's picture is behind its row cells only: the cell beside the column
  // headers is drawn as a plain header.
  TcxGridIndicatorViewInfo* Indicator = Info()->IndicatorViewInfo();
  ASSERT_NE(dynamic_cast<TcxGridIndicatorHeaderItemViewInfo*>(Indicator->Items(0)), nullptr);
  EXPECT_EQ(Share(Indicator->Items(0)->Bounds, kIndicator), 0);
  // The focused record's cells show the selection, not the picture.
  View->Controller()->SetFocusedRecordIndex(0);
  H.RunUntilIdle();
  Rows = Info()->RecordsViewInfo();
  TcxGridDataCellViewInfo* Focused = Rows->Items(0)->Cells(1);
  ASSERT_TRUE(View->DrawCellSelected(Rows->Items(0)->GridRecord(), View->Columns(1), true, Focused));
  EXPECT_EQ(Share(Focused->GetContentBounds(), kContent), 0);
  EXPECT_GE(Share(Rows->Items(1)->Cells(1)->Bounds, kContent), 60);
}

// The new-item row shows its info text over the content picture of the rows when there is
// one; without a picture it lies on the content colour.
TEST_F(BackgroundBitmapsTest, TheNewItemRowsInfoTextLiesOnTheContentPicture) {
  View->OptionsView()->SetNewItemRow(true);
  H.RunUntilIdle();
  TcxGridNewItemRowViewInfo* NewRow = Info()->RecordsViewInfo()->NewItemRow();
  ASSERT_TRUE(NewRow && NewRow->ShowInfoText());
  EXPECT_EQ(Share(NewRow->CellsAreaBounds(), kContent), 0);
  SetTile(bbContent, kContent);
  NewRow = Info()->RecordsViewInfo()->NewItemRow();
  ASSERT_TRUE(NewRow && NewRow->ShowInfoText());
  SavePng("new-item-row-picture");
  EXPECT_GE(Share(NewRow->CellsAreaBounds(), kContent), 60);
}

TEST_F(BackgroundBitmapsTest, AnEmptySlotTakesTheBitmapOfItsStyle) {
  auto* Style = new TcxStyle(Form.get());
  DrawTile(Style->Bitmap(), 8, kStyle, kStyle);
  View->Styles()->SetStyle(vsFooter, Style);
  H.RunUntilIdle();
  EXPECT_EQ(View->BackgroundBitmaps()->GetBitmap(bbFooter), Style->Bitmap());
  EXPECT_GE(Share(Info()->FooterViewInfo()->Bounds, kStyle), 50);
  // The view's own picture wins over the style's; emptied again, the style's is back.
  SetTile(bbFooter, kFooter);
  EXPECT_EQ(Share(Info()->FooterViewInfo()->Bounds, kStyle), 0);
  EXPECT_GE(Share(Info()->FooterViewInfo()->Bounds, kFooter), 50);
  View->BackgroundBitmaps()->GetValue(bbFooter)->SetSize(0, 0);
  H.RunUntilIdle();
  EXPECT_GE(Share(Info()->FooterViewInfo()->Bounds, kStyle), 50);
  // A style's bitmap goes with the style.
  View->Styles()->SetStyle(vsFooter, nullptr);
  delete Style;
  H.RunUntilIdle();
  EXPECT_EQ(View->BackgroundBitmaps()->GetBitmap(bbFooter), nullptr);
  EXPECT_EQ(Share(Info()->FooterViewInfo()->Bounds, kStyle), 0);
}

TEST_F(BackgroundBitmapsTest, GroupRowsAndThePreviewShowTheirPictures) {
  View->Preview()->SetColumn(View->Columns(2));
  View->Preview()->SetVisible(true);
  View->Columns(1)->SetGroupIndex(0);
  View->ViewData()->ExpandAll(true);
  SetTile(bbGroup, kGroup);
  SetTile(bbPreview, kPreview);
  SavePng("background-bitmaps-groups");
  TcxGridRowsViewInfo* Rows = Info()->RecordsViewInfo();
  TcxCustomGridRowViewInfo* GroupRow = nullptr;
  TcxGridPreviewCellViewInfo* Preview = nullptr;
  for (int I = 0; I < Rows->Count(); ++I) {
    TcxCustomGridRowViewInfo* Row = Rows->Items(I);
    if (Row->IsGroup() && !GroupRow) GroupRow = Row;
    if (!Row->IsGroup() && Row->PreviewCell() && !Row->GridRecord()->Focused()) Preview = Row->PreviewCell();
  }
  ASSERT_NE(GroupRow, nullptr);
  ASSERT_NE(Preview, nullptr);
  TRect Main = GroupRow->Bounds;
  Main.Bottom = Main.Top + GroupRow->MainHeight();
  EXPECT_GE(Share(Main, kGroup), 50);
  EXPECT_GE(Share(Preview->Bounds, kPreview), 50);
}

// Copying a view copies its pictures.
TEST_F(BackgroundBitmapsTest, AssigningAViewCopiesItsPictures) {
  SetTile(bbHeader, kHeader);
  std::unique_ptr<TcxGridTableView> Copy{TcxCustomGridView::Create<TcxGridTableView>()};
  Copy->Assign(View);
  ASSERT_TRUE(Copy->BackgroundBitmaps()->IsValueStored(bbHeader));
  EXPECT_FALSE(Copy->BackgroundBitmaps()->IsValueStored(bbFooter));
  EXPECT_EQ(Copy->BackgroundBitmaps()->GetBitmap(bbHeader)->Canvas()->Pixels(3, 3), kHeader);
}

}  // namespace
