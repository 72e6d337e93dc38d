// A radio group as a column's editor: every cell shows its radio buttons with the record's
// value checked, and a click on a button of a cell edits the record to that item.
#include "GridFixture.h"
#include "platform/ui/WinApi.h"
#include "suite/editors-extra/cxRadioGroup.h"
#include "suite/editors/cxEditPaintUtils.h"

namespace {

using gridtest::GridFixture;

class RadioCellTest : public GridFixture {
protected:
  TcxRadioGroupProperties* City = nullptr;
  void SetUp() override {
    MakeGrid(4);
    View->OptionsData()->Editing = true;
    View->Columns(3)->SetVisible(false);
    View->Columns(2)->SetWidth(200);
    View->Columns(2)->SetPropertiesClassName("TcxRadioGroupProperties");
    City = static_cast<TcxRadioGroupProperties*>(View->Columns(2)->GetProperties());
    City->SetColumns(2);
    for (const char* Name : {"Xian", "Guilin"}) City->RadioItems()->Add()->SetCaption(Name);
    H.RunUntilIdle();
  }
  TcxGridSite* S() const { return Site(); }
  // The site pixel at a point of the cell, as a colour.
  TColor At(TPoint SitePoint) { return TColor(PixelToRGB(H.Pixel(ScreenOf(SitePoint)))); }
  // The laid-out cell of a row: where its buttons are.
  std::unique_ptr<TcxCustomRadioGroupViewInfo> Layout(int ARowIndex) {
    TcxCustomGridRowViewInfo* Row = RowOf(ARowIndex);
    EXPECT_NE(Row, nullptr);
    auto Style = TcxContainerStyle::Create(City->GetStyleClass(), nullptr, false);
    auto ViewData = City->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
    std::unique_ptr<TcxCustomRadioGroupViewInfo> Info{
        CreateAs<TcxCustomRadioGroupViewInfo>(City->GetViewInfoClass())};
    TcxCanvas* C = View->ViewInfo()->Canvas();
    ViewData->Calculate(C, Row->Cells(2)->GetContentBounds(), TPoint{-10000, -10000}, 0, {}, Info.get(), false);
    ViewData->CalculateValueDependentInfo(C, Variant(CellText(ARowIndex, 2)), Info.get());
    return Info;
  }
};

TEST_F(RadioCellTest, CellsShowTheButtonsWithTheRecordsItemChecked) {
  // Row 0 is in Xian, row 1 in Guilin, row 2 in Lhasa (no item).
  const int Checked[] = {0, 1, -1};
  for (int Row = 0; Row < 3; ++Row) {
    auto Info = Layout(Row);
    ASSERT_EQ(Info->Items.size(), 2u);
    EXPECT_EQ(Info->ItemIndex, Checked[Row]) << Row;
    // Two columns side by side, the captions after their glyphs.
    EXPECT_LT(Info->Items[0].Bounds.Right, Info->Items[1].Bounds.Left + 2);
    EXPECT_EQ(Info->Items[1].Caption, "Guilin");
    // The painted cell: ink in each button's glyph.
    for (const TcxGroupBoxButtonInfo& B : Info->Items) {
      int Ink = 0;
      for (int X = B.Bounds.Left; X < B.Bounds.Left + Info->Metrics.GlyphWidth; ++X)
        Ink += At({X, (B.Bounds.Top + B.Bounds.Bottom) / 2}) != At({B.Bounds.Right - 2, B.Bounds.Top + 1});
      EXPECT_GE(Ink, 2) << Row << " " << B.Caption;
    }
  }
  // A checked glyph differs from an unchecked one in its middle.
  auto First = Layout(0), Second = Layout(1);
  const TcxGroupBoxButtonInfo& A = First->Items[0];
  const TcxGroupBoxButtonInfo& B = Second->Items[0];
  const int Gw = First->Metrics.GlyphWidth;
  EXPECT_NE(At({A.Bounds.Left + Gw / 2, (A.Bounds.Top + A.Bounds.Bottom) / 2}),
            At({B.Bounds.Left + Gw / 2, (B.Bounds.Top + B.Bounds.Bottom) / 2}));
  SavePng("radio-cells");
}

TEST_F(RadioCellTest, AClickOnACellsButtonEditsTheRecord) {
  // Row 1 holds Guilin; a click on the first button of its cell chooses Xian.
  auto Info = Layout(1);
  const TRect Button = Info->Items[0].Bounds;
  const TPoint Point{Button.Left + Info->Metrics.GlyphWidth / 2, (Button.Top + Button.Bottom) / 2};
  H.Advance(1000);
  H.Click(ScreenOf(Point));  // focuses the row
  H.RunUntilIdle();
  H.Advance(1000);
  H.Click(ScreenOf(Point));  // the editor opens under the click and the click goes on to the button
  H.RunUntilIdle();
  auto* Edit = dynamic_cast<TcxCustomRadioGroup*>(View->Controller()->EditingController()->Edit());
  ASSERT_NE(Edit, nullptr);
  EXPECT_EQ(Edit->ItemIndex(), 0);
  SavePng("radio-cell-editing");
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Query->State(), dsBrowse);
  Query->First();
  Query->Next();
  EXPECT_EQ(Query->FieldByName("City")->AsString(), "Xian");
  EXPECT_EQ(CellText(1, 2), "Xian");
}

TEST(RadioGroupSize, ContentSizeFromTheCaptionsAndColumns) {
  auto Owned = TcxCustomEditProperties::Create(TcxRadioGroupProperties::StaticClass(), nullptr);
  auto* P = static_cast<TcxRadioGroupProperties*>(Owned.get());
  auto Style = TcxContainerStyle::Create(P->GetStyleClass(), nullptr, false);
  auto ViewData = P->CreateViewData(static_cast<TcxCustomEditStyle*>(Style.get()), true);
  TcxCanvas* C = cxEditMeasureCanvas();
  TcxEditSizeProperties Auto;
  TSize Empty{0, 0};
  ViewData->GetEditContentSize(C, Null(), Auto, Empty);
  EXPECT_EQ(Empty.cx, 0);
  EXPECT_GT(Empty.cy, 0) << "one line without items";
  for (const char* Name : {"Xian", "Guilin", "Lhasa"}) P->RadioItems()->Add()->SetCaption(Name);
  P->SetColumns(2);
  TSize Two{0, 0};
  ViewData->GetEditContentSize(C, Null(), Auto, Two);
  C->SetFont(Style->Font());
  int Widest = 0;
  for (const char* Name : {"Xian", "Guilin", "Lhasa"}) Widest = std::max(Widest, int(C->TextWidth(Name)));
  TcxButtonGroupMetrics M;
  static_cast<TcxButtonGroupViewData*>(ViewData.get())->GetButtonMetrics(M);
  EXPECT_EQ(Two.cx, (Widest + M.GlyphGap + M.GlyphWidth) * 2 + M.RightMargin);
  const int Line = std::max(M.GlyphHeight, int(C->TextHeight("Zg")) + 2);
  EXPECT_EQ(Two.cy, Line * 2) << "two rows";
  // A narrow given width wraps long captions onto more lines.
  P->SetWordWrap(true);
  P->RadioItems()->Items(1)->SetCaption("Guilin and the Li river");
  TcxEditSizeProperties Narrow;
  Narrow.Width = 90;
  TSize Wrapped{0, 0};
  ViewData->GetEditContentSize(C, Null(), Narrow, Wrapped);
  EXPECT_EQ(Wrapped.cx, 90);
  EXPECT_GT(Wrapped.cy, Two.cy);
}

}  // namespace
