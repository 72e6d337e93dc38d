// A table view with its columns and options written to the component stream and read back
// into another view: every published value comes back, and defaults are not written.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <vector>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Harness.h"
#include "tests/suite/grid/PublishedCompare.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/grid/cxGridBandedTableView.h"
#include "suite/grid/cxGridTableView.h"

namespace {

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
  View->OptionsView()->SetHeaderEndEllipsis(true);
  View->OptionsView()->SetRowSeparatorWidth(3);
  View->OptionsView()->SetRowSeparatorColor(clNavy);
  View->OptionsBehavior()->IncSearch = true;
  View->OptionsBehavior()->ImmediateEditor = false;
  View->OptionsBehavior()->SetBestFitMaxRecordCount(50);
  View->OptionsData()->Appending = true;
  View->OptionsData()->Deleting = false;
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsSelection()->SetCellSelect(false);
  View->OptionsCustomize()->ColumnMoving = false;
  View->OptionsCustomize()->DataRowSizing = true;
  View->Filtering()->SetVisible(fvAlways);
  View->Filtering()->SetMaxDropDownCount(8);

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
  // A column the user may not size reads its width as its minimum; the minimum it was given
  // is what is stored.
  Price->SetMinWidth(30);
  Price->Options().HorzSizing = false;
  ASSERT_EQ(Price->MinWidth(), Price->Width());

  const String First = WriteRoot(View);
  ReadRoot(First, V.Target);

  ASSERT_EQ(V.Target->ColumnCount(), 3);
  ExpectSamePublished(View, V.Target, "");
  for (int I = 0; I < 3; ++I) ExpectSamePublished(View->Columns(I), V.Target->Columns(I), "Columns[" + std::to_string(I) + "].");
  EXPECT_EQ(WriteRoot(V.Target), First);
  // The values themselves, so that a setting missing from both tables is still caught.
  EXPECT_EQ(V.Target->Name(), "ToursView");
  EXPECT_TRUE(V.Target->OptionsView()->Footer());
  EXPECT_FALSE(V.Target->OptionsView()->GroupByBox());
  EXPECT_EQ(V.Target->OptionsView()->IndicatorWidth(), 30);
  EXPECT_EQ(V.Target->OptionsView()->GridLines(), glHorizontal);
  EXPECT_EQ(V.Target->OptionsView()->ShowEditButtons(), gsebAlways);
  EXPECT_TRUE(V.Target->OptionsView()->HeaderEndEllipsis());
  EXPECT_EQ(V.Target->OptionsView()->RowSeparatorWidth(), 3);
  EXPECT_EQ(V.Target->OptionsView()->RowSeparatorColor(), clNavy);
  EXPECT_TRUE(V.Target->OptionsBehavior()->IncSearch);
  EXPECT_EQ(V.Target->OptionsBehavior()->BestFitMaxRecordCount(), 50);
  EXPECT_TRUE(V.Target->OptionsData()->Appending);
  EXPECT_FALSE(V.Target->OptionsData()->Deleting);
  EXPECT_TRUE(V.Target->OptionsSelection()->MultiSelect());
  EXPECT_FALSE(V.Target->OptionsSelection()->CellSelect());
  EXPECT_FALSE(V.Target->OptionsCustomize()->ColumnMoving);
  EXPECT_TRUE(V.Target->OptionsCustomize()->DataRowSizing);
  EXPECT_EQ(V.Target->Filtering()->Visible(), fvAlways);
  EXPECT_EQ(V.Target->Filtering()->MaxDropDownCount(), 8);
  TcxGridColumn* ReadName = V.Target->Columns(0);
  EXPECT_EQ(ReadName->Caption(), "线路");
  EXPECT_EQ(ReadName->Width(), 140);
  EXPECT_EQ(ReadName->MinWidth(), 40);
  EXPECT_EQ(V.Target->Columns(2)->AssignedMinWidth(), 30);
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

// The scroll bars the view's window may show, its navigator with its offset, and a caption
// assigned empty on purpose come back; a caption never assigned stays unassigned.
TEST(GridPublished, ScrollBarsTheNavigatorAndAnEmptyCaptionComeBack) {
  Views V;
  V.Source->SetName("ToursView");
  V.Source->OptionsView()->SetScrollBars(ssVertical);
  V.Source->OptionsView()->SetNavigator(true);
  V.Source->OptionsView()->SetNavigatorOffset(80);
  // A column of this view has no caption of its own (no field names one): it is given one,
  // then emptied on purpose.
  TcxGridColumn* Emptied = V.Source->CreateColumn();
  Emptied->SetCaption("团号");
  Emptied->SetCaption("");
  V.Source->CreateColumn();
  const String Bytes = WriteRoot(V.Source);
  ReadRoot(Bytes, V.Target);
  EXPECT_EQ(V.Target->OptionsView()->ScrollBars(), ssVertical);
  EXPECT_EQ(V.Target->GetSite()->ScrollBars(), ssVertical);
  EXPECT_TRUE(V.Target->OptionsView()->Navigator());
  EXPECT_EQ(V.Target->OptionsView()->NavigatorOffset(), 80);
  ASSERT_EQ(V.Target->ColumnCount(), 2);
  EXPECT_TRUE(V.Target->Columns(0)->IsCaptionAssigned());
  EXPECT_EQ(V.Target->Columns(0)->Caption(), "");
  EXPECT_FALSE(V.Target->Columns(1)->IsCaptionAssigned());
  EXPECT_EQ(WriteRoot(V.Target), Bytes);
  // At their defaults none of them is written.
  std::unique_ptr<TcxGridTableView> Plain{TcxCustomGridView::Create<TcxGridTableView>()};
  Plain->CreateColumn();
  const String Defaults = WriteRoot(Plain.get());
  for (const char* Name : {"ScrollBars", "OptionsView.Navigator", "IsCaptionAssigned"})
    EXPECT_EQ(Defaults.find(Name), String::npos) << Name;
}

// The column's events are published: a designer or a script sets them by name, and they
// fire as the column's own.
TEST(GridPublished, TheColumnsEventsArePublished) {
  Views V;
  TcxGridColumn* Column = V.Source->CreateColumn();
  for (const char* Name : {"OnCustomDrawFooterCell", "OnCustomDrawHeader", "OnHeaderClick", "OnUserFiltering"}) {
    PPropInfo Info = GetPropInfo(Column, Name);
    ASSERT_NE(Info, nullptr) << Name;
    EXPECT_EQ(Info->Kind(), tkMethod) << Name;
  }
  std::vector<String> Heard;
  TNotifyEvent Click = [&Heard](TObject*) { Heard.push_back("click"); };
  SetMethodProp(Column, GetPropInfo(Column, "OnHeaderClick"), std::any(Click));
  decltype(Column->OnUserFiltering) Filtering = [&Heard](TcxGridColumn*, const Variant&, const String& AText) {
    Heard.push_back("filter " + AText);
  };
  SetMethodProp(Column, GetPropInfo(Column, "OnUserFiltering"), std::any(Filtering));
  ASSERT_TRUE(Column->OnHeaderClick);
  Column->OnHeaderClick(Column);
  Column->DoUserFiltering(Variant(1), "桂林");
  EXPECT_EQ(Heard, (std::vector<String>{"click", "filter 桂林"}));
}

// A view at its defaults writes no option values and no columns.
TEST(GridPublished, DefaultsAreNotWritten) {
  Views V;
  V.Source->SetName("Plain");
  const String Bytes = WriteRoot(V.Source);
  for (const char* Name : {"Options", "Filtering", "Items", "Footer", "GroupByBox"})
    EXPECT_EQ(Bytes.find(Name), String::npos) << Name;
  V.Source->CreateColumn();
  const String WithColumn = WriteRoot(V.Source);
  EXPECT_NE(WithColumn.find("Items"), String::npos);
  // One column at its defaults writes an empty property list.
  EXPECT_EQ(WithColumn.find("Caption"), String::npos);
  EXPECT_EQ(WithColumn.find("Width"), String::npos);
}

// A banded view keeps its bands with the view (one "Bands" list) and every column its place:
// band, row, place in the row and lines. The columns are created in another order than
// they stand, so the places read back only come out right when they are applied sorted.
TEST(GridPublished, ABandedViewWithBandsAndPlacedColumnsReadsBackTheSame) {
  THarness H;
  std::unique_ptr<TcxGridBandedTableView> View{TcxCustomGridView::Create<TcxGridBandedTableView>()};
  std::unique_ptr<TcxGridBandedTableView> Copy{TcxCustomGridView::Create<TcxGridBandedTableView>()};
  View->SetName("RoutesView");
  TcxGridBand* Tour = View->Bands()->Add();
  Tour->SetCaption("线路");
  Tour->SetFixedKind(fkLeft);
  Tour->SetWidth(180);
  Tour->Options().Moving = false;
  TcxGridBand* Price = View->Bands()->Add();
  Price->SetCaption("价格");
  Price->SetHeaderAlignmentHorz(taRightJustify);
  Price->SetHeaderAlignmentVert(vaTop);
  TcxGridBand* Spare = View->Bands()->Add();
  Spare->SetCaption("备注");
  Spare->SetVisible(false);
  Spare->SetHidden(true);
  View->OptionsView()->SetBandHeaderLineCount(2);
  View->OptionsView()->SetFixedBandSeparatorWidth(4);
  View->OptionsView()->SetBandHeaderEndEllipsis(true);
  View->OptionsCustomize()->BandHiding = true;
  View->OptionsCustomize()->SetColumnVertSizing(false);
  View->OptionsCustomize()->ColumnMoving = false;

  // Created: Adult, Days, Name, Code, Child; placed: band 0 row 0 = Code, Name; row 1 = Days;
  // band 1 row 0 = Child, Adult.
  std::vector<TcxGridBandedColumn*> C;
  for (const char* Caption : {"成人", "天数", "名称", "编号", "儿童"}) {
    C.push_back(View->CreateColumn());
    C.back()->SetCaption(Caption);
  }
  auto Place = [](TcxGridBandedColumn* Column, int Band, int Row, int Col) {
    Column->Position()->SetBandIndex(Band);
    Column->Position()->SetRowIndex(Row);
    Column->Position()->SetColIndex(Col);
  };
  Place(C[3], 0, 0, 0);
  Place(C[2], 0, 0, 1);
  Place(C[1], 0, 1, 0);
  Place(C[4], 1, 0, 0);
  Place(C[0], 1, 0, 1);
  C[2]->Position()->SetLineCount(2);
  C[1]->Options().SetVertSizing(false);
  C[0]->SetWidth(70);
  ASSERT_EQ(Tour->Rows()->Count(), 2);
  ASSERT_EQ(C[2]->Position()->ColIndex(), 1);

  const String First = WriteRoot(View.get());
  EXPECT_NE(First.find("Bands"), String::npos);
  ReadRoot(First, Copy.get());

  ASSERT_EQ(Copy->Bands()->Count(), 3);
  ASSERT_EQ(Copy->ColumnCount(), 5);
  ExpectSamePublished(View.get(), Copy.get(), "");
  for (int I = 0; I < 3; ++I)
    ExpectSamePublished(View->Bands()->Items(I), Copy->Bands()->Items(I), "Bands[" + std::to_string(I) + "].");
  for (int I = 0; I < 5; ++I)
    ExpectSamePublished(View->Columns(I), Copy->Columns(I), "Columns[" + std::to_string(I) + "].");
  EXPECT_EQ(WriteRoot(Copy.get()), First);
  // The values themselves.
  TcxGridBand* ReadTour = Copy->Bands()->Items(0);
  EXPECT_EQ(ReadTour->Caption(), "线路");
  EXPECT_EQ(ReadTour->FixedKind(), fkLeft);
  EXPECT_EQ(ReadTour->Width(), 180);
  EXPECT_FALSE(ReadTour->Options().Moving);
  EXPECT_EQ(Copy->Bands()->Items(1)->HeaderAlignmentVert(), vaTop);
  EXPECT_FALSE(Copy->Bands()->Items(2)->Visible());
  EXPECT_TRUE(Copy->Bands()->Items(2)->Hidden());
  EXPECT_EQ(Copy->Bands()->VisibleCount(), 2);
  EXPECT_EQ(Copy->OptionsView()->BandHeaderLineCount(), 2);
  EXPECT_EQ(Copy->OptionsView()->FixedBandSeparatorWidth(), 4);
  EXPECT_TRUE(Copy->OptionsCustomize()->BandHiding);
  EXPECT_FALSE(Copy->OptionsCustomize()->ColumnVertSizing());
  // The table controller reads the same options object as the banded one.
  EXPECT_FALSE(static_cast<TcxGridTableView*>(Copy.get())->OptionsCustomize()->ColumnMoving);
  struct Expected {
    int Band, Row, Col, Lines;
  };
  const Expected Places[] = {{1, 0, 1, 1}, {0, 1, 0, 1}, {0, 0, 1, 2}, {0, 0, 0, 1}, {1, 0, 0, 1}};
  for (int I = 0; I < 5; ++I) {
    TcxGridBandedColumnPosition* P = Copy->Columns(I)->Position();
    EXPECT_EQ(P->BandIndex(), Places[I].Band) << I;
    EXPECT_EQ(P->RowIndex(), Places[I].Row) << I;
    EXPECT_EQ(P->ColIndex(), Places[I].Col) << I;
    EXPECT_EQ(P->LineCount(), Places[I].Lines) << I;
  }
  EXPECT_FALSE(Copy->Columns(1)->Options().VertSizing());
  EXPECT_EQ(Copy->Columns(0)->Width(), 70);
  // The visible order follows the places: band by band, row by row.
  const std::vector<int> Order = {3, 2, 1, 4, 0};
  ASSERT_EQ(Copy->VisibleColumnCount(), 5);
  for (int I = 0; I < 5; ++I) EXPECT_EQ(Copy->VisibleColumns(I)->Index(), Order[size_t(I)]) << I;
}

// A banded column's options and looks are of the banded kinds, VertSizing among the options:
// written there, copied with them, and read also from a form that still names it on the
// column itself.
TEST(GridPublished, ABandedColumnsVertSizingLivesInItsOptionsAndIsReadUnderTheOldName) {
  THarness H;
  std::unique_ptr<TcxGridBandedTableView> View{TcxCustomGridView::Create<TcxGridBandedTableView>()};
  View->SetName("RoutesView");
  View->Bands()->Add()->SetCaption("线路");
  TcxGridBandedColumn* Days = View->CreateColumn();
  View->CreateColumn()->SetCaption("名称");
  Days->SetCaption("天数");
  EXPECT_EQ(Days->Options().ClassType(), TcxGridBandedColumnOptions::StaticClass());
  EXPECT_EQ(Days->Styles()->ClassType(), TcxGridBandedColumnStyles::StaticClass());
  PPropInfo Options = GetPropInfo(Days->ClassType(), "Options");
  PPropInfo Styles = GetPropInfo(Days->ClassType(), "Styles");
  ASSERT_NE(Options, nullptr);
  ASSERT_NE(Styles, nullptr);
  EXPECT_EQ(Options->PropType->ClassType, TcxGridBandedColumnOptions::StaticClass());
  EXPECT_EQ(Styles->PropType->ClassType, TcxGridBandedColumnStyles::StaticClass());
  EXPECT_EQ(GetPropInfo(Days->ClassType(), "VertSizing"), nullptr);
  EXPECT_TRUE(Days->Options().VertSizing());
  EXPECT_TRUE(Days->CanVertSize());
  Days->Options().SetVertSizing(false);
  EXPECT_FALSE(Days->CanVertSize());
  // Copied with the options, as a column is copied.
  TcxGridBandedColumn* Copy = View->CreateColumn();
  Copy->Assign(Days);
  EXPECT_FALSE(Copy->Options().VertSizing());
  delete Copy;  // it leaves the view as it goes

  const String Written = WriteRoot(View.get());
  const String Nested = String(1, char(18)) + "Options.VertSizing";
  const size_t At = Written.find(Nested);
  ASSERT_NE(At, String::npos);
  EXPECT_EQ(Written.find(String(1, char(10)) + "VertSizing"), String::npos);
  // The same form as it was stored before: the setting named on the column.
  const String Old = Written.substr(0, At) + String(1, char(10)) + "VertSizing" + Written.substr(At + Nested.size());
  struct Case {
    const char* Name;
    const String* Form;
  } Cases[] = {{"as written now", &Written}, {"as stored before", &Old}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::unique_ptr<TcxGridBandedTableView> Read{TcxCustomGridView::Create<TcxGridBandedTableView>()};
    ReadRoot(*C.Form, Read.get());
    ASSERT_EQ(Read->ColumnCount(), 2);
    EXPECT_FALSE(Read->Columns(0)->Options().VertSizing());
    EXPECT_TRUE(Read->Columns(1)->Options().VertSizing());
    EXPECT_EQ(Read->Columns(0)->Caption(), "天数");
    EXPECT_EQ(Read->Columns(1)->Caption(), "名称");
  }
}

}  // namespace

#include "GridFixture.h"

namespace {

// The list windows' database view kept on a form with its data source: read back into
// another form it is bound to that form's data source with its keys and data mode, its
// columns to the same fields, and it shows the tours as the original did.
class GridDBPublishedTest : public gridtest::GridFixture {};

TEST_F(GridDBPublishedTest, ADatabaseViewReadBackIsBoundToTheDataSourceOfItsForm) {
  MakeGrid(12);
  View->Columns(2)->SetSortOrder(soAscending);
  H.RunUntilIdle();
  std::vector<String> Names;
  for (int I = 0; I < 12; ++I) Names.push_back(CellText(I, 1));

  auto Module = MakeTestForm(Rect(0, 0, 200, 100));
  Module->SetName("ToursModule");
  auto* ToursSource = new TDataSource(Module.get());
  ToursSource->SetName("ToursSource");
  auto* Stored = TcxCustomGridView::Create<TcxGridDBTableView>(Module.get());
  Stored->SetName("ToursView");
  TcxGridDBDataController* DC = Stored->DataController();
  DC->SetDataSource(ToursSource);
  DC->SetKeyFieldNames("Id");
  DC->SetDetailKeyFieldNames("City");
  DC->SetMasterKeyFieldNames("Name");
  DC->DataModeController()->SetSmartRefresh(true);
  DC->DataModeController()->SetSyncMode(false);
  DC->DataModeController()->SetGridModeBufferCount(30);
  for (const char* Name : {"Id", "Name", "City", "Price"}) Stored->CreateColumn()->DataBinding()->SetFieldName(Name);
  Stored->Columns(1)->SetCaption("线路名称");
  Stored->Columns(3)->SetCaption("");  // no caption, not the field's
  Stored->Columns(2)->SetSortOrder(soAscending);

  TMemoryStream Stream;
  {
    TWriter Writer(&Stream);
    Writer.WriteRootComponent(Module.get());
  }
  Stream.SetPosition(0);
  RegisterClasses({TDataSource::StaticClass(), TcxGridDBTableView::StaticClass()});
  auto CopyModule = MakeTestForm(Rect(0, 0, 200, 100));
  {
    TReader Reader(&Stream);
    Reader.ReadRootComponent(CopyModule.get());
  }
  auto* Copy = dynamic_cast<TcxGridDBTableView*>(CopyModule->FindComponent("ToursView"));
  auto* CopySource = dynamic_cast<TDataSource*>(CopyModule->FindComponent("ToursSource"));
  ASSERT_NE(Copy, nullptr);
  ASSERT_NE(CopySource, nullptr);
  TcxGridDBDataController* Read = Copy->DataController();
  EXPECT_EQ(Read->GetDataSource(), CopySource);
  EXPECT_EQ(Read->KeyFieldNames(), "Id");
  EXPECT_EQ(Read->DetailKeyFieldNames(), "City");
  EXPECT_EQ(Read->MasterKeyFieldNames(), "Name");
  EXPECT_TRUE(Read->DataModeController()->SmartRefresh());
  EXPECT_FALSE(Read->DataModeController()->SyncMode());
  EXPECT_EQ(Read->DataModeController()->GridModeBufferCount(), 30);
  ExpectSamePublished(DC->DataModeController(), Read->DataModeController(), "DataModeController.");
  ASSERT_EQ(Copy->ColumnCount(), 4);
  for (int I = 0; I < 4; ++I)
    EXPECT_EQ(Copy->Columns(I)->DataBinding()->FieldName(), Stored->Columns(I)->DataBinding()->FieldName()) << I;

  // The data set is outside the form; given to the form's data source, the copy shows it.
  CopySource->SetDataSet(Query.get());
  Level->SetGridView(Copy);
  H.RunUntilIdle();
  ASSERT_EQ(Copy->ViewData()->RecordCount(), 12);
  // Sorted by city, as the original.
  for (int I = 0; I < 12; ++I) EXPECT_EQ(Copy->ViewData()->Records(I)->DisplayTexts(1), Names[size_t(I)]) << I;
  EXPECT_EQ(Copy->Columns(1)->Caption(), "线路名称");
  EXPECT_EQ(Copy->Columns(0)->Caption(), "Id");  // from the field, as before
  EXPECT_EQ(Copy->Columns(3)->Caption(), "");    // not "Price"
  SavePng("published-copy");
  Level->SetGridView(View);
}

}  // namespace

// The footer's alignment follows the editor's default until assigned, also where the column's
// editor properties set another alignment for the cells. An assigned value equal to that
// default is not written, any other is, the cells' own alignment among them where it differs;
// each column reads back with the footer it had.
TEST(GridPublished, TheFooterAlignmentIsStoredOnlyWhereItDiffersFromTheEditorsDefault) {
  Views V;
  V.Source->SetName("ToursView");
  PPropInfo Info = GetPropInfo(V.Source->CreateColumn(), "FooterAlignmentHorz");
  ASSERT_NE(Info, nullptr);
  enum TValue { kEditorDefault, kCells, kOther };
  struct Case {
    const char* What;
    bool RightAlignedCells;  // by the column's editor properties
    bool Assign;
    TValue Value;  // assigned, or what an unassigned footer reads
    bool Stored;
  } Cases[] = {
      {"never assigned", false, false, kEditorDefault, false},
      {"assigned the editor's default", false, true, kEditorDefault, false},
      {"assigned another alignment", false, true, kOther, true},
      {"right-aligned cells, never assigned", true, false, kEditorDefault, false},
      {"right-aligned cells, assigned the editor's default", true, true, kEditorDefault, false},
      {"right-aligned cells, assigned the cells' alignment", true, true, kCells, true},
      {"right-aligned cells, assigned another alignment", true, true, kOther, true},
  };
  std::vector<std::pair<TcxGridColumn*, TAlignment>> Written;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TcxGridColumn* Col = V.Source->CreateColumn();
    Col->SetPropertiesClassName("TcxTextEditProperties");
    ASSERT_NE(Col->Properties(), nullptr);
    if (C.RightAlignedCells) Col->Properties()->Alignment()->SetHorz(taRightJustify);
    const TAlignment Cells = Col->GetCellAlignment();
    // The editor's default: its default values provider's (left for a column without a field).
    ASSERT_NE(Col->Properties()->GetDefaultValuesProvider(), nullptr);
    const TAlignment EditorDefault = Col->Properties()->GetDefaultValuesProvider()->DefaultAlignment();
    // Only where the two differ can the rule tell the editor's default from the cells'.
    ASSERT_EQ(Cells != EditorDefault, C.RightAlignedCells);
    const TAlignment Other = Cells != taCenter && EditorDefault != taCenter ? taCenter : taRightJustify;
    const TAlignment Value = C.Value == kCells ? Cells : C.Value == kEditorDefault ? EditorDefault : Other;
    if (C.Assign) Col->SetFooterAlignmentHorz(Value);
    EXPECT_EQ(Col->FooterAlignmentHorz(), Value);
    EXPECT_EQ(IsStoredProp(Col, Info), C.Stored);
    Written.emplace_back(Col, Value);
  }
  ReadRoot(WriteRoot(V.Source), V.Target);
  ASSERT_EQ(V.Target->ColumnCount(), V.Source->ColumnCount());
  for (size_t I = 0; I < Written.size(); ++I)
    EXPECT_EQ(V.Target->Columns(Written[I].first->Index())->FooterAlignmentHorz(), Written[I].second)
        << "read back: " << Cases[I].What;
}

namespace {

// Read from a stream, a view takes its settings as after a copy: its first focusable column
// is focused, as in a view whose columns were made in code.
TEST(GridPublished, AViewReadBackFocusesItsFirstColumn) {
  Views V;
  V.Source->SetName("ToursView");
  V.Source->CreateColumn()->SetCaption("线路");
  V.Source->CreateColumn()->SetCaption("价格");
  const String Bytes = WriteRoot(V.Source);
  ReadRoot(Bytes, V.Target);
  ASSERT_EQ(V.Target->ColumnCount(), 2);
  EXPECT_EQ(V.Target->Controller()->FocusedItem(), V.Target->Columns(0));
}

}  // namespace
