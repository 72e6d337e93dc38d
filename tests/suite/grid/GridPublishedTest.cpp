// A table view with its columns and options written to the component stream and read back
// into another view: every published value comes back, and defaults are not written.
#include <gtest/gtest.h>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Harness.h"
#include "tests/suite/grid/PublishedCompare.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/grid/cxGridTableView.h"

namespace {

String WriteView(TcxGridTableView* View) {
  TMemoryStream Stream;
  TWriter Writer(&Stream);
  Writer.WriteRootComponent(View);
  String Bytes(static_cast<size_t>(Stream.Size()), '\0');
  Stream.SetPosition(0);
  Stream.ReadBuffer(Bytes.data(), Stream.Size());
  return Bytes;
}

void ReadView(const String& Bytes, TcxGridTableView* View) {
  TMemoryStream Stream;
  Stream.WriteBuffer(Bytes.data(), static_cast<int>(Bytes.size()));
  Stream.SetPosition(0);
  TReader Reader(&Stream);
  Reader.ReadRootComponent(View);
}

struct Views {
  THarness H;
  TcxGridTableView* Source = TcxCustomGridView::Create<TcxGridTableView>();
  TcxGridTableView* Target = TcxCustomGridView::Create<TcxGridTableView>();
  ~Views() {
    delete Source;
    delete Target;
  }
};

TEST(GridPublished, ATableViewWithColumnsAndChangedOptionsReadsBackTheSame) {
  Views V;
  TcxGridTableView* View = V.Source;
  View->SetName("ToursView");
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetGroupByBox(false);
  View->OptionsView()->SetIndicator(true);
  View->OptionsView()->SetIndicatorWidth(30);
  View->OptionsView()->SetGridLines(glHorizontal);
  View->OptionsView()->SetDataRowHeight(24);
  View->OptionsView()->SetShowEditButtons(gsebAlways);
  View->OptionsView()->SetCellTextMaxLineCount(3);
  View->OptionsBehavior()->IncSearch = true;
  View->OptionsBehavior()->ImmediateEditor = false;
  View->OptionsBehavior()->BestFitMaxRecordCount = 50;
  View->OptionsData()->Appending = true;
  View->OptionsData()->Deleting = false;
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsSelection()->SetCellSelect(false);
  View->OptionsCustomize()->ColumnMoving = false;
  View->OptionsCustomize()->DataRowSizing = true;
  View->Filtering()->SetVisible(fvAlways);
  View->Filtering()->MaxDropDownCount = 8;

  TcxGridColumn* Name = View->CreateColumn();
  Name->SetCaption("线路");
  Name->SetWidth(140);
  Name->SetMinWidth(40);
  Name->SetHeaderAlignmentHorz(taCenter);
  Name->SetPropertiesClassName("TcxCurrencyEditProperties");
  ASSERT_NE(Name->Properties(), nullptr);
  static_cast<TcxCurrencyEditProperties*>(Name->Properties())->SetDecimalPlaces(0);
  Name->Options().Moving = false;
  Name->Options().ShowEditButtons = isebNever;
  TcxGridColumn* City = View->CreateColumn();
  City->SetCaption("城市");
  City->SetFooterAlignmentHorz(taRightJustify);
  City->SetHeaderGlyphAlignmentVert(vaTop);
  City->SetSortOrder(soDescending);
  TcxGridColumn* Price = View->CreateColumn();
  Price->SetVisible(false);
  Price->SetHidden(true);

  const String First = WriteView(View);
  ReadView(First, V.Target);

  ASSERT_EQ(V.Target->ColumnCount(), 3);
  ExpectSamePublished(View, V.Target, "");
  for (int I = 0; I < 3; ++I) ExpectSamePublished(View->Columns(I), V.Target->Columns(I), "Columns[" + std::to_string(I) + "].");
  EXPECT_EQ(WriteView(V.Target), First);
  // The values themselves, so that a setting missing from both tables is still caught.
  EXPECT_EQ(V.Target->Name(), "ToursView");
  EXPECT_TRUE(V.Target->OptionsView()->Footer());
  EXPECT_FALSE(V.Target->OptionsView()->GroupByBox());
  EXPECT_EQ(V.Target->OptionsView()->IndicatorWidth(), 30);
  EXPECT_EQ(V.Target->OptionsView()->GridLines(), glHorizontal);
  EXPECT_EQ(V.Target->OptionsView()->ShowEditButtons(), gsebAlways);
  EXPECT_TRUE(V.Target->OptionsBehavior()->IncSearch);
  EXPECT_EQ(V.Target->OptionsBehavior()->BestFitMaxRecordCount, 50);
  EXPECT_TRUE(V.Target->OptionsData()->Appending);
  EXPECT_FALSE(V.Target->OptionsData()->Deleting);
  EXPECT_TRUE(V.Target->OptionsSelection()->MultiSelect());
  EXPECT_FALSE(V.Target->OptionsSelection()->CellSelect());
  EXPECT_FALSE(V.Target->OptionsCustomize()->ColumnMoving);
  EXPECT_TRUE(V.Target->OptionsCustomize()->DataRowSizing);
  EXPECT_EQ(V.Target->Filtering()->Visible(), fvAlways);
  EXPECT_EQ(V.Target->Filtering()->MaxDropDownCount, 8);
  TcxGridColumn* ReadName = V.Target->Columns(0);
  EXPECT_EQ(ReadName->Caption(), "线路");
  EXPECT_EQ(ReadName->Width(), 140);
  EXPECT_EQ(ReadName->MinWidth(), 40);
  EXPECT_EQ(ReadName->HeaderAlignmentHorz(), taCenter);
  ASSERT_NE(dynamic_cast<TcxCurrencyEditProperties*>(ReadName->Properties()), nullptr);
  EXPECT_EQ(static_cast<TcxCurrencyEditProperties*>(ReadName->Properties())->DecimalPlaces(), 0);
  EXPECT_FALSE(ReadName->Options().Moving);
  EXPECT_EQ(ReadName->Options().ShowEditButtons, isebNever);
  EXPECT_EQ(V.Target->Columns(1)->FooterAlignmentHorz(), taRightJustify);
  EXPECT_EQ(V.Target->Columns(1)->HeaderGlyphAlignmentVert(), vaTop);
  EXPECT_EQ(V.Target->Columns(1)->SortOrder(), soDescending);
  EXPECT_FALSE(V.Target->Columns(2)->Visible());
  EXPECT_TRUE(V.Target->Columns(2)->Hidden());
  // What was never set stays unset: no caption of its own, width and footer alignment
  // still following their defaults.
  EXPECT_FALSE(V.Target->Columns(2)->IsCaptionAssigned());
  EXPECT_FALSE(V.Target->Columns(2)->IsWidthAssigned());
  EXPECT_FALSE(V.Target->Columns(0)->IsFooterAlignmentHorzAssigned());
}

// A view at its defaults writes no option values and no columns.
TEST(GridPublished, DefaultsAreNotWritten) {
  Views V;
  V.Source->SetName("Plain");
  const String Bytes = WriteView(V.Source);
  for (const char* Name : {"Options", "Filtering", "Items", "Footer", "GroupByBox"})
    EXPECT_EQ(Bytes.find(Name), String::npos) << Name;
  V.Source->CreateColumn();
  const String WithColumn = WriteView(V.Source);
  EXPECT_NE(WithColumn.find("Items"), String::npos);
  // One column at its defaults writes an empty property list.
  EXPECT_EQ(WithColumn.find("Caption"), String::npos);
  EXPECT_EQ(WithColumn.find("Width"), String::npos);
}

}  // namespace

#include "GridFixture.h"

namespace {

// The list windows' database view: its columns come back bound to the same fields, and the
// copy shows the tours as the original did.
class GridDBPublishedTest : public gridtest::GridFixture {};

TEST_F(GridDBPublishedTest, ADatabaseViewReadBackShowsTheSameFields) {
  MakeGrid(12);
  View->SetName("ToursView");
  View->Columns(1)->SetCaption("线路名称");
  View->Columns(2)->SetSortOrder(soAscending);
  View->OptionsView()->SetFooter(true);
  H.RunUntilIdle();
  std::vector<String> Names;
  for (int I = 0; I < 12; ++I) Names.push_back(CellText(I, 1));
  TMemoryStream Stream;
  {
    TWriter Writer(&Stream);
    Writer.WriteRootComponent(View);
  }
  Stream.SetPosition(0);
  auto* Copy = TcxCustomGridView::Create<TcxGridDBTableView>();
  {
    TReader Reader(&Stream);
    Reader.ReadRootComponent(Copy);
  }
  ASSERT_EQ(Copy->ColumnCount(), 4);
  for (int I = 0; I < 4; ++I)
    EXPECT_EQ(Copy->Columns(I)->DataBinding()->FieldName(), View->Columns(I)->DataBinding()->FieldName()) << I;
  Level->SetGridView(Copy);
  Copy->DataController()->SetDataSource(&Source);
  H.RunUntilIdle();
  // Bound to the fields, what follows them (widths, alignments) agrees as well.
  for (int I = 0; I < 4; ++I)
    ExpectSamePublished(View->Columns(I), Copy->Columns(I), "Columns[" + std::to_string(I) + "].");
  ASSERT_EQ(Copy->ViewData()->RecordCount(), 12);
  // Sorted by city, as the original.
  for (int I = 0; I < 12; ++I)
    EXPECT_EQ(Copy->ViewData()->Records(I)->DisplayTexts(1), Names[size_t(I)]) << I;
  EXPECT_EQ(Copy->Columns(1)->Caption(), "线路名称");
  EXPECT_EQ(Copy->Columns(0)->Caption(), "Id");  // from the field, as before
  SavePng("published-copy");
  Level->SetGridView(View);
  delete Copy;
}

}  // namespace
