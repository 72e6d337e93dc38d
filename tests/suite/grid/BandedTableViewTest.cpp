// The banded table view: bands over their columns, columns in rows and lines inside a band,
// the order of the visible columns, and what a user does with the mouse on a real data set:
// moving a band by its header and sizing a column by its header's edge.
#include <functional>

#include "GridFixture.h"
#include "platform/gfx/Themes.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/TabCtrls.h"

#include "suite/data/cxDataSummary.h"
#include "suite/grid/cxGridDBBandedTableView.h"

namespace {

using gridtest::GridFixture;

// ---------------------------------------------------------------- the model alone

class BandedModelTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TcxGridBandedTableView> View{TcxCustomGridView::Create<TcxGridBandedTableView>()};
  TcxGridBandedColumn* AddColumn(int ABand, int ARow) {
    TcxGridBandedColumn* C = View->CreateColumn();
    C->Position()->SetBandIndex(ABand);
    C->Position()->SetRowIndex(ARow);
    return C;
  }
  std::vector<TcxGridBandedColumn*> VisibleOrder() const {
    std::vector<TcxGridBandedColumn*> Result;
    for (int I = 0; I < View->VisibleColumnCount(); ++I) Result.push_back(View->VisibleColumns(I));
    return Result;
  }
};

TEST_F(BandedModelTest, FixedBandsOrderTheBandsAndTheVisibleColumns) {
  TcxGridBand* Right = View->Bands()->Add();
  TcxGridBand* None = View->Bands()->Add();
  TcxGridBand* Left = View->Bands()->Add();
  Right->SetFixedKind(fkRight);
  Left->SetFixedKind(fkLeft);
  ASSERT_EQ(View->Bands()->VisibleCount(), 3);
  EXPECT_EQ(View->Bands()->VisibleItems(0), Left);
  EXPECT_EQ(View->Bands()->VisibleItems(1), None);
  EXPECT_EQ(View->Bands()->VisibleItems(2), Right);
  EXPECT_EQ(View->Bands()->GetFixedKinds(), 3);
  EXPECT_EQ(View->Bands()->GetFirstVisibleIndex(fkNone), 1);
  EXPECT_EQ(View->Bands()->GetLastVisibleIndex(fkNone), 1);
  EXPECT_EQ(View->Bands()->GetFirstVisibleIndex(fkRight), 2);
  TcxGridBandedColumn* InNone = AddColumn(1, 0);
  TcxGridBandedColumn* InRight = AddColumn(0, 0);
  TcxGridBandedColumn* InLeft = AddColumn(2, 0);
  // Fixed columns come first so that they are drawn before what scrolls beneath them.
  EXPECT_EQ(VisibleOrder(), (std::vector<TcxGridBandedColumn*>{InLeft, InRight, InNone}));
  // Within one band: row by row, left to right.
  TcxGridBandedColumn* Below = AddColumn(2, 1);
  TcxGridBandedColumn* Beside = AddColumn(2, 0);
  EXPECT_EQ(VisibleOrder(), (std::vector<TcxGridBandedColumn*>{InLeft, Beside, Below, InRight, InNone}));
  Left->SetVisible(false);
  EXPECT_EQ(View->Bands()->VisibleCount(), 2);
  EXPECT_EQ(Left->VisibleIndex(), -1);
  EXPECT_EQ(View->Bands()->GetFixedKinds(), 2);
  EXPECT_EQ(View->Bands()->Items(2)->GetStoredObjectName(), "Band2");
}

// The unit offers the view among the grid's kinds of view, and its column and style sheet to
// readers that make objects by their class names.
TEST(BandedRegistration, TheViewItsColumnAndItsStyleSheetAreFoundByName) {
  const int View = cxGridRegisteredViews().IndexOfClass(TcxGridBandedTableView::StaticClass());
  ASSERT_GE(View, 0);
  EXPECT_EQ(cxGridRegisteredViews().Descriptions(View), "Banded Table");
  EXPECT_EQ(GetClass("TcxGridBandedColumn"), TcxGridBandedColumn::StaticClass());
  EXPECT_EQ(GetClass("TcxGridBandedTableViewStyleSheet"), TcxGridBandedTableViewStyleSheet::StaticClass());
}

// A focused column hidden (or made unfocusable) hands the focus to the next column as the
// view shows them, wrapping round to the first; the order the columns were made in does not
// count.
TEST_F(BandedModelTest, AFocusedColumnLeftHandsTheFocusToTheNextColumnShown) {
  View->Bands()->Add();
  View->Bands()->Add();
  TcxGridBandedColumn* A = AddColumn(1, 0);
  TcxGridBandedColumn* B = AddColumn(0, 0);
  TcxGridBandedColumn* C = AddColumn(1, 0);
  ASSERT_EQ(VisibleOrder(), (std::vector<TcxGridBandedColumn*>{B, A, C}));
  struct Case {
    const char* Name;
    TcxGridBandedColumn* Focused;
    bool Hide;  // else its Focusing goes off
    TcxGridBandedColumn* Next;
  };
  const Case Cases[] = {
      {"hidden: the one shown after it", B, true, A},
      {"hidden, the last shown: the first", C, true, B},
      {"no longer focusable: the one shown after it", B, false, A},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    View->Controller()->SetFocusedItem(K.Focused);
    ASSERT_EQ(View->Controller()->FocusedItem(), K.Focused);
    if (K.Hide)
      K.Focused->SetVisible(false);
    else
      K.Focused->Options().SetFocusing(false);
    EXPECT_EQ(View->Controller()->FocusedItem(), K.Next);
    K.Focused->SetVisible(true);
    K.Focused->Options().SetFocusing(true);
    ASSERT_EQ(VisibleOrder(), (std::vector<TcxGridBandedColumn*>{B, A, C}));
  }
}

TEST_F(BandedModelTest, RowsFollowTheirColumns) {
  View->Bands()->Add();
  TcxGridBandedColumn* A = AddColumn(0, 0);
  TcxGridBandRows* Rows = View->Bands()->Items(0)->Rows();
  // Asking for a row far below gives one new row after the old one went with its last column.
  A->Position()->SetRowIndex(5);
  EXPECT_EQ(Rows->Count(), 1);
  EXPECT_EQ(A->Position()->RowIndex(), 0);

  TcxGridBandedColumn* B = AddColumn(0, 1);
  TcxGridBandedColumn* C = AddColumn(0, 2);
  ASSERT_EQ(Rows->Count(), 3);
  B->Position()->SetBandIndex(-1);  // the middle row loses its only column
  EXPECT_EQ(Rows->Count(), 2);
  EXPECT_EQ(C->Position()->RowIndex(), 1);
  EXPECT_EQ(B->Position()->Band(), nullptr);
  EXPECT_EQ(B->Position()->RowIndex(), -1);

  // Column order inside a row, and out-of-range or negative indexes.
  TcxGridBandedColumn* D = AddColumn(0, 0);
  D->Position()->SetColIndex(0);
  EXPECT_EQ(D->Position()->ColIndex(), 0);
  EXPECT_EQ(A->Position()->ColIndex(), 1);
  D->Position()->SetColIndex(-3);
  EXPECT_EQ(D->Position()->ColIndex(), 0);
  D->Position()->SetRowIndex(-1);
  EXPECT_EQ(D->Position()->RowIndex(), 0);
  D->Position()->SetBandIndex(7);
  EXPECT_EQ(D->Position()->Band(), nullptr);
  EXPECT_EQ(View->Bands()->Items(0)->ColumnCount(), 2);
}

TEST_F(BandedModelTest, LinesAndVisibilityOfRows) {
  View->Bands()->Add();
  TcxGridBandedColumn* Top = AddColumn(0, 0);
  TcxGridBandedColumn* Tall = AddColumn(0, 0);
  TcxGridBandedColumn* Bottom = AddColumn(0, 1);
  TcxGridBandRows* Rows = View->Bands()->Items(0)->Rows();
  Tall->Position()->SetLineCount(0);
  EXPECT_EQ(Tall->Position()->LineCount(), 1);
  Tall->Position()->SetLineCount(3);
  EXPECT_EQ(Rows->Items(0)->LineCount(), 3);
  EXPECT_EQ(Rows->Items(1)->LineOffset(), 3);
  EXPECT_EQ(Rows->GetVisibleRowIndexAtLine(2), 0);
  EXPECT_EQ(Rows->GetVisibleRowIndexAtLine(3), 1);
  EXPECT_EQ(Rows->GetVisibleRowIndexAtLine(4), -1);
  // A hidden column takes no lines; a row of hidden columns is not visible.
  Tall->SetVisible(false);
  EXPECT_EQ(Rows->Items(0)->LineCount(), 1);
  Top->SetVisible(false);
  EXPECT_EQ(Rows->VisibleCount(), 1);
  EXPECT_EQ(Rows->FirstVisible(), Rows->Items(1));
  EXPECT_EQ(Bottom->Position()->VisibleRowIndex(), 0);
  // An empty row counts as visible.
  Rows->InsertRow(9);
  EXPECT_EQ(Rows->Count(), 3);
  EXPECT_EQ(Rows->VisibleCount(), 2);
  EXPECT_EQ(View->Bands()->MaxRowCount(), 2);
}

// A band's Alignment is its header's horizontal alignment under another name, and only the
// header alignment is written.
TEST_F(BandedModelTest, ABandsAlignmentIsItsHeaderAlignmentAndIsNotStored) {
  TcxGridBand* Band = View->Bands()->Add();
  PPropInfo Alignment = GetPropInfo(Band, "Alignment");
  PPropInfo Header = GetPropInfo(Band, "HeaderAlignmentHorz");
  ASSERT_NE(Alignment, nullptr);
  ASSERT_NE(Header, nullptr);
  EXPECT_EQ(GetOrdProp(Band, Alignment), Int64(taCenter));
  SetOrdProp(Band, Alignment, Int64(taRightJustify));
  EXPECT_EQ(Band->HeaderAlignmentHorz(), taRightJustify);
  Band->SetHeaderAlignmentHorz(taLeftJustify);
  EXPECT_EQ(GetOrdProp(Band, Alignment), Int64(taLeftJustify));
  EXPECT_FALSE(IsStoredProp(Band, Alignment));
  EXPECT_TRUE(IsStoredProp(Band, Header));
}

// The first and the last shown band that shows rows: a band whose columns are all hidden
// shows none and is passed over.
// A script or a designer assigns a band's Styles and Options and a column's Position through their
// published properties: the owned objects take a copy and stay the band's and the column's.
TEST_F(BandedModelTest, AssigningABandsStylesAndAColumnsPositionCopiesThem) {
  TcxGridBand* First = View->Bands()->Add();
  TcxGridBand* Second = View->Bands()->Add();
  TcxStyle Yellow(nullptr);
  Yellow.SetColor(clYellow);
  Second->Styles()->SetHeader(&Yellow);
  PPropInfo Styles = GetPropInfo(First, "Styles");
  ASSERT_NE(Styles, nullptr);
  ASSERT_TRUE(Styles->Writable());
  TcxGridBandStyles* Own = First->Styles();
  SetObjectProp(First, Styles, Second->Styles());
  EXPECT_EQ(First->Styles(), Own);
  EXPECT_EQ(First->Styles()->Header(), &Yellow);
  Second->GetOptions()->Moving = false;
  Second->GetOptions()->HoldOwnColumnsOnly = true;
  PPropInfo Options = GetPropInfo(First, "Options");
  ASSERT_NE(Options, nullptr);
  ASSERT_TRUE(Options->Writable());
  SetObjectProp(First, Options, Second->GetOptions());
  EXPECT_FALSE(First->GetOptions()->Moving);
  EXPECT_TRUE(First->GetOptions()->HoldOwnColumnsOnly);
  EXPECT_TRUE(First->GetOptions()->Sizing);

  TcxGridBandedColumn* A = AddColumn(0, 0);
  TcxGridBandedColumn* B = AddColumn(1, 0);
  TcxGridBandedColumn* C = AddColumn(1, 0);
  C->Position()->SetRowIndex(1);
  C->Position()->SetLineCount(2);
  PPropInfo Position = GetPropInfo(A, "Position");
  ASSERT_NE(Position, nullptr);
  ASSERT_TRUE(Position->Writable());
  TcxGridBandedColumnPosition* OwnPosition = A->Position();
  SetObjectProp(A, Position, C->Position());
  EXPECT_EQ(A->Position(), OwnPosition);
  EXPECT_EQ(A->Position()->Band(), Second);
  EXPECT_EQ(A->Position()->RowIndex(), 1);
  EXPECT_EQ(A->Position()->LineCount(), 1);  // the place only: the height is the column's
  EXPECT_EQ(B->Position()->RowIndex(), 0);

  // The view's Bands: as many bands as the other view's, each a copy.
  std::unique_ptr<TcxGridBandedTableView> Other{TcxCustomGridView::Create<TcxGridBandedTableView>()};
  Other->Bands()->Add()->SetCaption("线路");
  Other->Bands()->Add()->SetCaption("价格");
  Other->Bands()->Items(1)->SetFixedKind(fkRight);
  Other->Bands()->Add()->SetCaption("备注");
  PPropInfo Bands = GetPropInfo(View.get(), "Bands");
  ASSERT_NE(Bands, nullptr);
  ASSERT_TRUE(Bands->Writable());
  TcxGridBands* OwnBands = View->Bands();
  SetObjectProp(View.get(), Bands, Other->Bands());
  EXPECT_EQ(View->Bands(), OwnBands);
  ASSERT_EQ(View->Bands()->Count(), 3);
  EXPECT_EQ(View->Bands()->Items(0)->Caption(), "线路");
  EXPECT_EQ(View->Bands()->Items(1)->FixedKind(), fkRight);
  EXPECT_EQ(View->Bands()->Items(2)->Caption(), "备注");
  EXPECT_EQ(B->Position()->Band(), View->Bands()->Items(1));

  // The view's banded options, the same way.
  Other->OptionsView()->SetBandHeaderLineCount(2);
  Other->OptionsView()->SetFixedBandSeparatorWidth(5);
  Other->OptionsCustomize()->BandHiding = true;
  Other->OptionsCustomize()->SetColumnVertSizing(false);
  for (const char* Name : {"OptionsView", "OptionsCustomize"}) {
    PPropInfo Info = GetPropInfo(View.get(), Name);
    ASSERT_NE(Info, nullptr) << Name;
    ASSERT_TRUE(Info->Writable()) << Name;
    SetObjectProp(View.get(), Info, GetObjectProp(Other.get(), Info));
  }
  EXPECT_EQ(View->OptionsView()->BandHeaderLineCount(), 2);
  EXPECT_EQ(View->OptionsView()->FixedBandSeparatorWidth(), 5);
  EXPECT_TRUE(View->OptionsCustomize()->BandHiding);
  EXPECT_FALSE(View->OptionsCustomize()->ColumnVertSizing());
}

TEST_F(BandedModelTest, TheFirstAndLastNonEmptyBandsPassOverBandsWithoutShownRows) {
  TcxGridBand* A = View->Bands()->Add();
  TcxGridBand* B = View->Bands()->Add();
  TcxGridBand* C = View->Bands()->Add();
  TcxGridBandedColumn* InA = AddColumn(0, 0);
  AddColumn(1, 0);
  TcxGridBandedColumn* InC = AddColumn(2, 0);
  struct Case {
    const char* What;
    std::function<void()> Change;
    TcxGridBand *First, *Last;
  } Cases[] = {
      {"all shown", [] {}, A, C},
      {"A's column hidden", [&] { InA->SetVisible(false); }, B, C},
      {"C's column hidden too", [&] { InC->SetVisible(false); }, B, B},
      {"B fixed right", [&] { B->SetFixedKind(fkRight); }, B, B},
      {"A's column back", [&] { InA->SetVisible(true); }, A, B},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.What);
    K.Change();
    EXPECT_EQ(View->Bands()->FirstNonEmptyBand(), K.First);
    EXPECT_EQ(View->Bands()->LastNonEmptyBand(), K.Last);
    for (TcxGridBand* Band : {A, B, C}) {
      EXPECT_EQ(Band->IsFirstNonEmpty(), Band == K.First);
      EXPECT_EQ(Band->IsLastNonEmpty(), Band == K.Last);
    }
  }
}

// Another view takes the bands and every column's place (a detail level's clones are made
// this way from their pattern view), although the columns are copied in item order.
TEST_F(BandedModelTest, AssigningAViewCopiesItsBandsAndTheColumnsPlaces) {
  View->Bands()->Add()->SetCaption("线路");
  TcxGridBand* Right = View->Bands()->Add();
  Right->SetCaption("价格");
  Right->SetFixedKind(fkRight);
  Right->SetWidth(120);
  TcxGridBandedColumn* A = AddColumn(1, 0);
  // Band 0 stacks them bottom-up against their item order: R in row 0, Q in row 1, P in
  // row 2, and D beside R.
  TcxGridBandedColumn* P = AddColumn(0, 0);
  TcxGridBandedColumn* Q = AddColumn(0, 0);
  TcxGridBandedColumn* R = AddColumn(0, 0);
  TcxGridBandedColumn* D = AddColumn(0, 0);
  Q->Position()->SetRowIndex(1);
  P->Position()->SetRowIndex(2);
  D->Position()->SetColIndex(0);
  ASSERT_EQ(P->Position()->RowIndex(), 2);
  ASSERT_EQ(R->Position()->ColIndex(), 1);
  Q->Position()->SetLineCount(2);
  std::unique_ptr<TcxGridBandedTableView> Copy{TcxCustomGridView::Create<TcxGridBandedTableView>()};
  Copy->Assign(View.get());
  ASSERT_EQ(Copy->Bands()->Count(), 2);
  EXPECT_EQ(Copy->Bands()->Items(0)->Caption(), "线路");
  EXPECT_EQ(Copy->Bands()->Items(1)->FixedKind(), fkRight);
  EXPECT_EQ(Copy->Bands()->Items(1)->Width(), 120);
  ASSERT_EQ(Copy->ColumnCount(), 5);
  for (TcxGridBandedColumn* Column : {A, P, Q, R, D}) {
    TcxGridBandedColumnPosition* P = Copy->Columns(Column->Index())->Position();
    EXPECT_EQ(P->BandIndex(), Column->Position()->BandIndex()) << Column->Index();
    EXPECT_EQ(P->RowIndex(), Column->Position()->RowIndex()) << Column->Index();
    EXPECT_EQ(P->ColIndex(), Column->Position()->ColIndex()) << Column->Index();
    EXPECT_EQ(P->LineCount(), Column->Position()->LineCount()) << Column->Index();
  }
}

TEST_F(BandedModelTest, NewColumnsJoinTheFirstVisibleBandAndDeletedBandsReleaseTheirs) {
  TcxGridBandedColumn* Loose = View->CreateColumn();
  EXPECT_EQ(Loose->Position()->Band(), nullptr);  // no band yet
  View->Bands()->Add();
  TcxGridBand* Fixed = View->Bands()->Add();
  Fixed->SetFixedKind(fkLeft);
  TcxGridBandedColumn* First = View->CreateColumn();
  TcxGridBandedColumn* Second = View->CreateColumn();
  EXPECT_EQ(First->Position()->Band(), Fixed);
  EXPECT_EQ(Second->Position()->RowIndex(), 0);
  EXPECT_EQ(Second->Position()->ColIndex(), 1);
  View->Bands()->Delete(1);
  EXPECT_EQ(First->Position()->Band(), nullptr);
  EXPECT_EQ(Second->Position()->Band(), nullptr);
  // A column taken out of the view, or freed, while in a band leaves the band's lists; one
  // taken out is the caller's and is freed afterwards without a band to leave.
  struct Case {
    const char* Name;
    std::function<void(TcxGridBandedColumn*)> Leave;
  } Cases[] = {{"taken out",
                [&](TcxGridBandedColumn* C) {
                  View->RemoveItem(C);
                  EXPECT_EQ(C->GridView(), nullptr);
                  EXPECT_EQ(C->Position()->Band(), nullptr);
                  EXPECT_EQ(View->Bands()->Items(0)->ColumnCount(), 0);
                  delete C;
                }},
               {"freed", [](TcxGridBandedColumn* C) { delete C; }}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TcxGridBandedColumn* Gone = AddColumn(0, 0);
    ASSERT_EQ(View->Bands()->Items(0)->ColumnCount(), 1);
    C.Leave(Gone);
    EXPECT_EQ(View->Bands()->Items(0)->ColumnCount(), 0);
    EXPECT_EQ(View->Bands()->Items(0)->Rows()->Count(), 0);
    EXPECT_EQ(View->IndexOfItem(Gone), -1);
  }
}

// A view placed by a designer starts with one band to put its columns in; a view made at
// run time, or read from a stream while designing, starts without bands.
TEST(BandedDesignTest, AViewMadeWhileDesigningStartsWithOneBand) {
  THarness H;
  TComponent Designed(nullptr);
  Designed.SetDesigning(true);
  std::unique_ptr<TcxGridBandedTableView> New{TcxCustomGridView::Create<TcxGridBandedTableView>(&Designed)};
  ASSERT_EQ(New->Bands()->Count(), 1);
  EXPECT_EQ(New->Bands()->VisibleCount(), 1);
  EXPECT_EQ(New->CreateColumn()->Position()->BandIndex(), 0);
  Designed.IncludeState(csLoading);
  std::unique_ptr<TcxGridBandedTableView> Read{TcxCustomGridView::Create<TcxGridBandedTableView>(&Designed)};
  EXPECT_EQ(Read->Bands()->Count(), 0);
  TComponent Running(nullptr);
  std::unique_ptr<TcxGridBandedTableView> Plain{TcxCustomGridView::Create<TcxGridBandedTableView>(&Running)};
  EXPECT_EQ(Plain->Bands()->Count(), 0);
}

// ---------------------------------------------------------------- on screen, with data

class BandedGridTest : public GridFixture {
protected:
  TcxGridDBBandedTableView* Banded = nullptr;
  TcxGridBand *TourBand = nullptr, *WhereBand = nullptr;

  // Band "旅游" holds Id and Name side by side; band "Where" holds City above Price.
  void SetUp() override {
    OpenTours(12);
    std::tie(Grid, Level, Banded) = gridtest::PlaceGrid<TcxGridDBBandedTableView>(Form.get(), 10, 10, 380, 280);
    Banded->DataController()->SetDataSource(&Source);
    TourBand = Banded->Bands()->Add();
    TourBand->SetCaption("旅游");
    WhereBand = Banded->Bands()->Add();
    WhereBand->SetCaption("Where");
    for (const char* Name : {"Id", "Name", "City", "Price"}) Banded->CreateColumn()->DataBinding()->SetFieldName(Name);
    Banded->Columns(0)->SetWidth(40);
    Banded->Columns(1)->SetWidth(90);
    Banded->Columns(2)->SetWidth(100);
    Banded->Columns(2)->Position()->SetBandIndex(1);
    Banded->Columns(3)->Position()->SetBandIndex(1);
    Banded->Columns(3)->Position()->SetRowIndex(1);
    Banded->OptionsData()->Editing = false;
    Banded->OptionsView()->SetGroupByBox(false);
    Banded->OptionsView()->SetIndicator(true);
    Query->Open();
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    delete Banded;
    Banded = nullptr;
    GridFixture::TearDown();
  }
  TcxGridBandedTableViewInfo* BInfo() const { return Banded->ViewInfo(); }
  TcxGridSite* BSite() const { return Banded->GetSite(); }
  TPoint Screen(TPoint P) const { return BSite()->ClientToScreen(P); }
  TRect ScreenRect(TRect R) const {
    const TPoint Origin = Screen(TPoint{0, 0});
    OffsetRect(R, Origin.X, Origin.Y);
    return R;
  }
  TPoint Center(const TRect& R) const { return Screen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}); }
  TRect HeaderOf(int AColumn) const {
    return BInfo()->HeaderViewInfo()->FindItem(Banded->Columns(AColumn))->Bounds;
  }
  TcxGridDataCellViewInfo* CellOf(int ARow, int AColumn) const {
    return BInfo()->RecordsViewInfo()->Items(ARow)->FindCell(Banded->Columns(AColumn));
  }
  void Save(const char* AName) {
    if (const char* Dir = std::getenv("GRID_PNG_DIR")) H.SaveScreen(String(Dir) + "/" + AName + ".png");
  }
};

TEST_F(BandedGridTest, BandHeadersStandAboveTheirColumnsAndRecordsTakeTwoLines) {
  Save("banded-layout");
  ASSERT_EQ(BInfo()->BandCount(), 2);
  TRect Tour = BInfo()->FindBand(TourBand)->Header->Bounds;
  TRect Where = BInfo()->FindBand(WhereBand)->Header->Bounds;
  EXPECT_EQ(BInfo()->FindBand(TourBand)->Header->Text, "旅游");
  // Each band header spans exactly its columns and stands right above them.
  EXPECT_EQ(Tour.Left, HeaderOf(0).Left);
  EXPECT_EQ(Tour.Right, HeaderOf(1).Right);
  EXPECT_EQ(Tour.Bottom, HeaderOf(0).Top);
  EXPECT_EQ(Where.Left, Tour.Right);
  EXPECT_EQ(Where.Width(), 100);  // the widest row: City
  // Price stands under City, as wide as the band.
  EXPECT_EQ(HeaderOf(3).Top, HeaderOf(2).Bottom);
  EXPECT_EQ(HeaderOf(3).Left, HeaderOf(2).Left);
  EXPECT_EQ(HeaderOf(3).Right, Where.Right);
  // A column is as tall as its own lines: the one-row band leaves its second line empty.
  EXPECT_EQ(HeaderOf(0).Height(), HeaderOf(2).Height());
  EXPECT_EQ(BInfo()->FindBand(TourBand)->Bounds.Bottom, HeaderOf(3).Bottom);
  // The data cells repeat the arrangement; a record is two lines high.
  TcxGridDataCellViewInfo* City = CellOf(0, 2);
  TcxGridDataCellViewInfo* Price = CellOf(0, 3);
  TcxGridDataCellViewInfo* Name = CellOf(0, 1);
  EXPECT_EQ(City->Bounds.Left, HeaderOf(2).Left);
  EXPECT_EQ(Price->Bounds.Top, City->Bounds.Bottom);
  EXPECT_EQ(Name->Bounds.Height(), City->Bounds.Height());
  EXPECT_EQ(CellOf(1, 2)->Bounds.Top, Price->Bounds.Bottom);
  EXPECT_EQ(Price->GetText(), Banded->ViewData()->Records(0)->DisplayTexts(3));
  EXPECT_EQ(City->GetText(), "Xian");  // Id 1
  // A taller column fills both lines of its band's row.
  Banded->Columns(1)->Position()->SetLineCount(2);
  H.RunUntilIdle();
  EXPECT_EQ(CellOf(0, 1)->Bounds.Height(), CellOf(0, 2)->Bounds.Height() * 2);
  EXPECT_EQ(HeaderOf(1).Bottom, HeaderOf(3).Bottom);
  // A click on the lower line focuses that record's Price.
  TRect Target = CellOf(2, 3)->Bounds;
  auto* Hit = dynamic_cast<TcxGridRecordCellHitTest*>(BInfo()->GetHitTest(Target.Left + 5, Target.Top + 5));
  ASSERT_NE(Hit, nullptr);
  EXPECT_EQ(Hit->Item, Banded->Columns(3));
  H.Click(Center(Target));
  H.RunUntilIdle();
  EXPECT_EQ(Banded->Controller()->FocusedRecordIndex(), 2);
  EXPECT_EQ(Banded->Controller()->FocusedItem(), Banded->Columns(3));
  // Under the one-line Id header the band's background shows.
  TRect Id = HeaderOf(0);
  EXPECT_EQ(H.Pixel(Screen({(Id.Left + Id.Right) / 2, Id.Bottom + 5})) & 0xFFFFFF,
            ColorToRGB(clBtnShadow) & 0xFFFFFF);
  // A custom-drawn band header: the handler paints it, the default drawing is skipped.
  std::vector<TcxGridBand*> Drawn;
  Banded->OnCustomDrawBandHeader = [&](TcxGridBandedTableView*, TcxCanvas* ACanvas, TcxGridBandHeaderViewInfo* V,
                                       bool& ADone) {
    Drawn.push_back(V->Band());
    if (V->Band() != WhereBand) return;
    ACanvas->SetBrushColor(clRed);
    ACanvas->FillRect(V->Bounds);
    ADone = true;
  };
  Banded->LayoutChanged();
  H.RunUntilIdle();
  EXPECT_NE(std::find(Drawn.begin(), Drawn.end(), TourBand), Drawn.end());
  EXPECT_NE(std::find(Drawn.begin(), Drawn.end(), WhereBand), Drawn.end());
  TRect WhereHeader = BInfo()->FindBand(WhereBand)->Header->Bounds;
  EXPECT_EQ(H.Pixel(Center(WhereHeader)) & 0xFFFFFF, ColorToRGB(clRed) & 0xFFFFFF);
  EXPECT_NE(H.Pixel(Center(BInfo()->FindBand(TourBand)->Header->Bounds)) & 0xFFFFFF, ColorToRGB(clRed) & 0xFFFFFF);
  Banded->OnCustomDrawBandHeader = nullptr;
  // Switching band headers off gives their height back to the rows.
  int Top = HeaderOf(0).Top;
  Banded->OptionsView()->SetBandHeaders(false);
  H.RunUntilIdle();
  EXPECT_EQ(HeaderOf(0).Top, Top - Tour.Height());
}

// Where the look draws hot headers, a band header lights up under the mouse and goes out
// once the mouse has left it; the standard look keeps it as it is.
TEST_F(BandedGridTest, ABandHeaderUnderTheMouseIsDrawnHotWhereTheLookHasHotHeaders) {
  for (bool Native : {false, true}) {
    SCOPED_TRACE(Native ? "native" : "standard");
    SetThemeActive(Native);
    Grid->LookAndFeel()->SetNativeStyle(Native);
    H.MoveTo(Screen({BInfo()->Bounds.Right - 5, BInfo()->Bounds.Bottom - 5}));
    H.RunUntilIdle();
    auto Header = [this] { return BInfo()->FindBand(WhereBand)->Header.get(); };
    const TRect R = Header()->Bounds;
    const TPoint Probe = Screen({R.Left + 3, R.Top + 3});
    const std::uint32_t Cold = H.Pixel(Probe);
    H.Advance(100);
    H.MoveTo(Center(R));
    H.RunUntilIdle();
    EXPECT_EQ(Header()->State(), Native ? gcsSelected : gcsNone);
    EXPECT_EQ(H.Pixel(Probe) != Cold, Native);
    if (Native) Save("banded-hot-band-header");
    // Off the header and onto the rows: after the tracking notices, it is cold again.
    H.Advance(100);
    H.MoveTo(Center(CellOf(2, 1)->Bounds));
    H.Advance(1000);
    H.RunUntilIdle();
    EXPECT_EQ(Header()->State(), gcsNone);
    EXPECT_EQ(H.Pixel(Probe), Cold);
  }
  Grid->LookAndFeel()->SetNativeStyle(false);
  SetThemeActive(false);
}

TEST_F(BandedGridTest, BandHeadersOfTwoLinesAndWhatTheBandsAnswerUnderTheMouse) {
  TcxViewParams P;
  Banded->Styles()->GetHeaderParams(nullptr, P);
  int Text = BInfo()->Canvas()->FontHeight(P.Font ? P.Font : BInfo()->Canvas()->Font());
  int Border = Banded->GetPainter()->HeaderEdgeWidth();
  EXPECT_EQ(BInfo()->FindBand(TourBand)->Header->Bounds.Height(), Text + 4 + 2 * Border);
  // Each line of a band header is a whole one-line header, borders included.
  Banded->OptionsView()->SetBandHeaderLineCount(2);
  H.RunUntilIdle();
  Save("banded-two-line-band-headers");
  TRect Tour = BInfo()->FindBand(TourBand)->Header->Bounds;
  EXPECT_EQ(Tour.Height(), 2 * (Text + 4 + 2 * Border));
  EXPECT_EQ(HeaderOf(0).Top, Tour.Bottom);
  // A set height wins over the lines.
  Banded->OptionsView()->SetBandHeaderHeight(25);
  H.RunUntilIdle();
  EXPECT_EQ(BInfo()->FindBand(TourBand)->Header->Bounds.Height(), 25);
  Tour = BInfo()->FindBand(TourBand)->Header->Bounds;
  struct Case {
    TPoint P;
    int Code;
    TcxGridBand* Band;
  } Cases[] = {
      {{(Tour.Left + Tour.Right) / 2, Tour.Top + 5}, 253, TourBand},  // the band header
      {{(HeaderOf(0).Left + HeaderOf(0).Right) / 2, HeaderOf(0).Bottom + 5}, 252, TourBand},  // under Id
  };
  for (const Case& C : Cases) {
    auto* Hit = dynamic_cast<TcxGridBandHitTest*>(BInfo()->GetHitTest(C.P.X, C.P.Y));
    ASSERT_NE(Hit, nullptr) << C.Code;
    EXPECT_EQ(Hit->HitTestCode(), C.Code);
    EXPECT_EQ(Hit->Band, C.Band) << C.Code;
  }
  EXPECT_EQ(BInfo()->GetHitTest((HeaderOf(0).Left + HeaderOf(0).Right) / 2, HeaderOf(0).Top + 3)->HitTestCode(), 202);
  // The edges that size: a band header's right edge, a column header's bottom edge.
  struct EdgeCase {
    const char* Where;
    TPoint P;
    int Code;
    TCursor Cursor;
  } Edges[] = {
      {"band header right edge", {Tour.Right - 1, Tour.Top + 5}, 254, crcxGridHorzSize},
      {"column header bottom edge", {(HeaderOf(1).Left + HeaderOf(1).Right) / 2, HeaderOf(1).Bottom - 1}, 251, crcxGridVertSize},
      {"column header right edge", {HeaderOf(0).Right - 1, (HeaderOf(0).Top + HeaderOf(0).Bottom) / 2}, 203, crcxGridHorzSize},
  };
  for (const EdgeCase& C : Edges) {
    TcxCustomGridHitTest* Hit = BInfo()->GetHitTest(C.P.X, C.P.Y);
    ASSERT_NE(Hit, nullptr) << C.Where;
    EXPECT_EQ(Hit->HitTestCode(), C.Code) << C.Where;
    EXPECT_EQ(Hit->Cursor(), C.Cursor) << C.Where;
  }
}

TEST_F(BandedGridTest, DraggingABandHeaderMovesTheBandWithItsColumns) {
  std::vector<TcxGridBand*> Moved;
  Banded->OnBandPosChanged = [&](TcxGridBandedTableView*, TcxGridBand* B) { Moved.push_back(B); };
  TRect Where = BInfo()->FindBand(WhereBand)->Header->Bounds;
  TRect Tour = BInfo()->FindBand(TourBand)->Header->Bounds;
  // Over the left half of Tour's header: the arrows point before it.
  TPoint Drop = Screen({Tour.Left + 10, (Tour.Top + Tour.Bottom) / 2});
  H.Press(Center(Where));
  H.MoveTo({Drop.X + 40, Drop.Y});
  H.MoveTo(Drop);
  H.RunUntilIdle();
  Save("banded-band-moving-arrows");
  H.Release(Drop);
  H.RunUntilIdle();
  Save("banded-band-moved");
  EXPECT_EQ(WhereBand->Index(), 0);
  EXPECT_EQ(Banded->Bands()->VisibleItems(0), WhereBand);
  EXPECT_EQ(Moved, std::vector<TcxGridBand*>{WhereBand});
  EXPECT_EQ(BInfo()->FindBand(WhereBand)->Header->Bounds.Left, Tour.Left);
  EXPECT_EQ(HeaderOf(2).Left, Tour.Left);
  EXPECT_EQ(CellOf(0, 2)->Bounds.Left, Tour.Left);
  EXPECT_EQ(Banded->VisibleColumns(0), Banded->Columns(2));
  // A band that may not move stays; pressing a header is its click, at once, whether the
  // mouse then moves or not.
  int Clicks = 0;
  TourBand->OnHeaderClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, TourBand);
    ++Clicks;
  };
  TourBand->Options().Moving = false;
  TRect WhereNow = BInfo()->FindBand(WhereBand)->Header->Bounds;
  H.Drag(Center(BInfo()->FindBand(TourBand)->Header->Bounds), Screen({WhereNow.Left + 5, WhereNow.Top + 5}));
  H.RunUntilIdle();
  EXPECT_EQ(TourBand->Index(), 1);
  EXPECT_EQ(Clicks, 1);
  H.Advance(1000);  // not the second half of a double click
  H.Press(Center(BInfo()->FindBand(TourBand)->Header->Bounds));
  H.RunUntilIdle();
  EXPECT_EQ(Clicks, 2);  // before the release
  EXPECT_EQ(Banded->Controller()->PressedBand(), TourBand);
  H.Release(Center(BInfo()->FindBand(TourBand)->Header->Bounds));
  H.RunUntilIdle();
  EXPECT_EQ(Clicks, 2);
  EXPECT_EQ(Banded->Controller()->PressedBand(), nullptr);
  EXPECT_EQ(Moved.size(), 1u);
  // A left-fixed band cannot be dropped among the unfixed ones.
  TourBand->SetFixedKind(fkLeft);
  TourBand->Options().Moving = true;
  H.RunUntilIdle();
  EXPECT_EQ(Banded->Bands()->VisibleItems(0), TourBand);
  TRect WhereRight = BInfo()->FindBand(WhereBand)->Header->Bounds;
  H.Drag(Center(BInfo()->FindBand(TourBand)->Header->Bounds), Screen({WhereRight.Right - 5, WhereRight.Top + 5}));
  H.RunUntilIdle();
  EXPECT_EQ(Banded->Bands()->VisibleItems(0), TourBand);
  EXPECT_EQ(Moved.size(), 1u);
}

// A band dragged from its header is pictured as that header, in the band's own header
// style; one dragged out of the customization form's Bands list as the list shows it.
TEST_F(BandedGridTest, ADraggedBandLooksAsItsHeaderOrAsItsListEntry) {
  auto Rgb = [](TColor C) { return ColorToRGB(C) & 0xFFFFFF; };
  auto Style = [&](TColor C) {
    auto* S = new TcxStyle(Form.get());
    S->SetColor(C);
    return S;
  };
  Banded->Styles()->SetStyle(vsHeader, Style(clRed));  // the column headers
  TourBand->Styles()->SetHeader(Style(clLime));
  H.RunUntilIdle();
  const TRect Tour = BInfo()->FindBand(TourBand)->Header->Bounds;
  const TPoint Over = Center(CellOf(4, 2)->Bounds);
  auto DragTo = [&](TPoint AFrom) {
    H.Advance(1000);
    H.Press(AFrom);
    for (int I = 1; I <= 4; ++I)
      H.MoveTo({AFrom.X + (Over.X - AFrom.X) * I / 4, AFrom.Y + (Over.Y - AFrom.Y) * I / 4});
    H.RunUntilIdle();
    auto* Moving = dynamic_cast<TcxGridBandHeaderMovingObject*>(Banded->Controller()->DragAndDropObject());
    EXPECT_NE(Moving, nullptr);
    return Moving ? Moving->ImageBounds() : TRect();  // on the screen
  };
  auto Drop = [&] {
    H.Key(VK_ESCAPE);
    H.Release(Over);
    H.RunUntilIdle();
  };
  TRect Image = DragTo(Center(Tour));
  Save("banded-band-drag-image");
  EXPECT_EQ(Image.Width(), Tour.Width());
  EXPECT_EQ(H.Pixel({Image.Left + 4, Image.Top + 4}) & 0xFFFFFF, Rgb(clLime));
  Drop();
  EXPECT_TRUE(TourBand->Visible());
  // From the Bands list: the entry's button colours, not a header style.
  TourBand->SetVisible(false);
  Banded->Controller()->SetCustomization(true);
  H.RunUntilIdle();
  auto* Form = dynamic_cast<TcxGridBandedTableCustomizationForm*>(Banded->Controller()->CustomizationForm());
  ASSERT_NE(Form, nullptr);
  Form->ActivateBandsPage();
  H.RunUntilIdle();
  TcxGridBandedTableBandsListBox* List = Form->BandsListBox();
  ASSERT_EQ(List->Items()->Count(), 1);
  const TRect Entry = List->ItemRect(0);
  Image = DragTo(List->ClientToScreen(TPoint{Entry.Right - 6, (Entry.Top + Entry.Bottom) / 2}));
  Save("banded-band-list-drag-image");
  EXPECT_EQ(Image.Width(), Entry.Width());
  EXPECT_EQ(H.Pixel({Image.Left + 4, Image.Top + 4}) & 0xFFFFFF, Rgb(clBtnFace));
  Drop();
  EXPECT_FALSE(TourBand->Visible());
  Banded->Controller()->SetCustomization(false);
  H.RunUntilIdle();
}

// A banded view freed while a band header is dragged ends the drag as not dropped, and the
// arrow drawn above the view leaves the screen as it was.
TEST_F(BandedGridTest, AViewFreedWhileABandIsDraggedEndsTheDragAndGivesTheScreenBack) {
  const TRect Tour = BInfo()->FindBand(TourBand)->Header->Bounds;
  const TRect Where = BInfo()->FindBand(WhereBand)->Header->Bounds;
  const TPoint To = Screen({Where.Right - 10, (Where.Top + Where.Bottom) / 2});
  H.Advance(1000);
  H.Press(Center(Tour));
  H.MoveTo(Center(Where));
  H.MoveTo(To);
  H.RunUntilIdle();
  auto* Moving = dynamic_cast<TcxGridBandHeaderMovingObject*>(Banded->Controller()->DragAndDropObject());
  ASSERT_NE(Moving, nullptr);
  ASSERT_TRUE(Moving->IsValidDestination());
  const TRect Above = Moving->GetArrowBounds(Moving->GetArrowsKind());
  ASSERT_LE(Above.Bottom, Screen(TPoint{0, 0}).Y);  // above the view: the band headers come first
  ASSERT_TRUE(ArrowShows(Above, Moving->ImageBounds()));
  delete Banded;
  Banded = nullptr;
  H.RunUntilIdle();
  EXPECT_FALSE(ArrowShows(Above, TRect()));
  H.Release(To);
  H.RunUntilIdle();
}

// The second press of a double click on a band header is not another click of it: the
// header is clicked once, and it is not left pressed.
TEST_F(BandedGridTest, ADoubleClickOnABandHeaderClicksItOnce) {
  int Clicks = 0;
  TourBand->OnHeaderClick = [&](TObject*) { ++Clicks; };
  H.Advance(1000);
  H.DoubleClick(Center(BInfo()->FindBand(TourBand)->Header->Bounds));
  H.RunUntilIdle();
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Banded->Controller()->PressedBand(), nullptr);
  EXPECT_EQ(TourBand->Index(), 0);
}

// Bands A (left-fixed), B, C, D (right-fixed): B's header dragged over the right half of
// D's header offers no place (it would leave the unfixed group), over the left half of D's
// it goes after C, over the left half of C's nothing changes (that is its own place);
// Esc cancels a move under way.
TEST_F(BandedGridTest, ADraggedBandHeaderGoesBetweenTheBandsOfItsOwnKind) {
  TcxGridBand* A = TourBand;
  TcxGridBand* B = WhereBand;
  TcxGridBand* C = Banded->Bands()->Add();
  C->SetCaption("C");
  C->SetWidth(60);
  TcxGridBand* D = Banded->Bands()->Add();
  D->SetCaption("D");
  D->SetWidth(60);
  D->SetFixedKind(fkRight);
  A->SetFixedKind(fkLeft);
  A->SetWidth(80);
  B->SetWidth(80);
  H.RunUntilIdle();
  auto HeaderAt = [&](TcxGridBand* Band, bool RightHalf) {
    TRect R = BInfo()->FindBand(Band)->Header->Bounds;
    return Screen({RightHalf ? R.Right - 5 : R.Left + 5, (R.Top + R.Bottom) / 2});
  };
  auto Order = [&] {
    std::vector<TcxGridBand*> Result;
    for (int I = 0; I < Banded->Bands()->VisibleCount(); ++I) Result.push_back(Banded->Bands()->VisibleItems(I));
    return Result;
  };
  const std::vector<TcxGridBand*> Start{A, B, C, D};
  ASSERT_EQ(Order(), Start);
  struct Case {
    const char* Where;
    TPoint To;
    std::vector<TcxGridBand*> After;
  } Cases[] = {
      {"right half of D", HeaderAt(D, true), Start},
      {"left half of C", HeaderAt(C, false), Start},
      {"left half of D", HeaderAt(D, false), {A, C, B, D}},
  };
  for (const Case& K : Cases) {
    H.Advance(1000);
    H.Drag(HeaderAt(B, false), K.To);
    H.RunUntilIdle();
    EXPECT_EQ(Order(), K.After) << K.Where;
  }
  // Past the last unfixed band the arrows stand at that band's right edge, not at the
  // left edge of the right-fixed one.
  H.Advance(1000);
  H.Press(HeaderAt(C, false));
  H.RunUntilIdle();
  EXPECT_EQ(Banded->Controller()->PressedBand(), C);
  H.MoveTo(HeaderAt(A, true));
  H.MoveTo(HeaderAt(D, false));
  H.RunUntilIdle();
  auto* Moving = dynamic_cast<TcxGridBandHeaderMovingObject*>(Banded->Controller()->DragAndDropObject());
  ASSERT_NE(Moving, nullptr);
  EXPECT_EQ(Moving->DestinationIndex(), 3);
  ASSERT_TRUE(Moving->IsValidDestination());
  // Where the right-fixed band follows straight on, the arrows keep to the last pixel the
  // unfixed bands scroll in.
  TRect BHeader = BInfo()->FindBand(B)->Header->Bounds;
  int X = std::min(int(BHeader.Right), int(BInfo()->GetScrollableAreaBoundsHorz().Right) - 1);
  EXPECT_EQ(Moving->GetArrowBounds(3), ScreenRect(Rect(X - 5, BHeader.Bottom, X + 6, BHeader.Bottom + 9)));
  EXPECT_TRUE(ArrowShows(Moving->GetArrowBounds(3), Moving->ImageBounds()));
  Save("banded-band-moving-arrows");
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  // Cancelled with the button still down: no header stays pressed.
  EXPECT_EQ(Banded->Controller()->PressedBand(), nullptr);
  H.Release(HeaderAt(D, false));
  H.RunUntilIdle();
  EXPECT_EQ(Order(), (std::vector<TcxGridBand*>{A, C, B, D}));
  // Esc while dragging: back where it was.
  H.Advance(1000);
  H.Press(HeaderAt(B, false));
  H.MoveTo(HeaderAt(A, false));
  H.MoveTo(HeaderAt(C, false));
  H.RunUntilIdle();
  H.Key(VK_ESCAPE);
  H.Release(HeaderAt(C, false));
  H.RunUntilIdle();
  EXPECT_EQ(Order(), (std::vector<TcxGridBand*>{A, C, B, D}));
}

TEST_F(BandedGridTest, DraggingAColumnHeaderEdgeSizesTheColumn) {
  TRect Id = HeaderOf(0);
  TPoint Edge = Screen({Id.Right - 1, (Id.Top + Id.Bottom) / 2});
  EXPECT_EQ(Banded->Controller()->GetCursor(Id.Right - 1, (Id.Top + Id.Bottom) / 2), crcxGridHorzSize);
  H.Drag(Edge, {Edge.X + 30, Edge.Y});
  H.RunUntilIdle();
  Save("banded-column-sized");
  EXPECT_EQ(Banded->Columns(0)->Width(), Id.Width() + 30);
  EXPECT_EQ(HeaderOf(0).Width(), Id.Width() + 30);
  EXPECT_EQ(HeaderOf(1).Left, Id.Right + 30);
  EXPECT_EQ(BInfo()->FindBand(TourBand)->Header->Bounds.Width(), Id.Width() + 30 + 90);
  EXPECT_EQ(CellOf(0, 1)->Bounds.Left, HeaderOf(1).Left);
  // The bands still fit: nothing to scroll horizontally.
  Banded->Controller()->SetLeftPos(50);
  EXPECT_EQ(Banded->Controller()->LeftPos(), 0);
  // Never narrower than the column's minimum.
  Id = HeaderOf(0);
  Edge = Screen({Id.Right - 1, (Id.Top + Id.Bottom) / 2});
  H.Drag(Edge, {Edge.X - 200, Edge.Y});
  H.RunUntilIdle();
  EXPECT_EQ(Banded->Columns(0)->Width(), Banded->Columns(0)->MinWidth());
  // Nothing sizes where sizing is off.
  Banded->OptionsCustomize()->SetColumnHorzSizing(false);
  Id = HeaderOf(0);
  Edge = Screen({Id.Right - 1, (Id.Top + Id.Bottom) / 2});
  H.Drag(Edge, {Edge.X + 40, Edge.Y});
  H.RunUntilIdle();
  EXPECT_EQ(Banded->Columns(0)->Width(), Banded->Columns(0)->MinWidth());
}

// The footer's summaries name their data by field: the sum of the prices stands under the
// tour names, the number of tours under the cities; written out and read back into another
// view, the summaries keep their fields and columns and compute the same over the tours.
TEST_F(BandedGridTest, FooterSummariesBoundByFieldNameComputeAndComeBackFromTheStream) {
  Banded->SetName("ToursView");
  Banded->OptionsView()->SetFooter(true);
  TcxDataSummaryItems* Footer = Banded->DataController()->Summary()->FooterSummaryItems();
  auto* Total = dynamic_cast<TcxGridDBBandedTableSummaryItem*>(Footer->Add());
  ASSERT_NE(Total, nullptr);
  Total->SetFieldName("Price");
  Total->SetColumn(Banded->Columns(1));
  Total->SetKind(skSum);
  Total->SetFormat("0");
  auto* Count = dynamic_cast<TcxGridDBBandedTableSummaryItem*>(Footer->Add());
  ASSERT_NE(Count, nullptr);
  Count->SetColumn(Banded->Columns(2));
  Count->SetKind(skCount);
  Count->SetFormat("0");
  H.RunUntilIdle();
  auto FooterText = [](TcxGridDBBandedTableView* AView, TcxGridColumn* AColumn) -> String {
    TcxGridFooterViewInfo* Cells = AView->ViewInfo()->FooterViewInfo();
    for (int I = 0; Cells && I < Cells->Count(); ++I)
      if (Cells->Items(I)->Column() == AColumn) return Cells->Items(I)->GetText();
    return "(no footer cell)";
  };
  // 100 + 200 + ... + 1200, though the column shows names.
  EXPECT_EQ(FooterText(Banded, Banded->Columns(1)), "7800");
  EXPECT_EQ(FooterText(Banded, Banded->Columns(2)), "12");
  Save("banded-db-footer-summaries");

  TMemoryStream Stream;
  {
    TWriter Writer(&Stream);
    Writer.WriteRootComponent(Banded);
  }
  Stream.SetPosition(0);
  auto* Copy = TcxCustomGridView::Create<TcxGridDBBandedTableView>();
  {
    TReader Reader(&Stream);
    Reader.ReadRootComponent(Copy);
  }
  TcxDataSummaryItems* Read = Copy->DataController()->Summary()->FooterSummaryItems();
  ASSERT_EQ(Read->Count(), 2);
  auto* ReadTotal = dynamic_cast<TcxGridDBBandedTableSummaryItem*>(Read->Items(0));
  auto* ReadCount = dynamic_cast<TcxGridDBBandedTableSummaryItem*>(Read->Items(1));
  ASSERT_NE(ReadTotal, nullptr);
  ASSERT_NE(ReadCount, nullptr);
  EXPECT_EQ(ReadTotal->FieldName(), "Price");
  EXPECT_EQ(ReadTotal->Column(), Copy->Columns(1));
  EXPECT_EQ(ReadTotal->Kind(), skSum);
  EXPECT_EQ(ReadCount->FieldName(), "");
  EXPECT_EQ(ReadCount->Column(), Copy->Columns(2));
  Level->SetGridView(Copy);
  Copy->DataController()->SetDataSource(&Source);
  H.RunUntilIdle();
  EXPECT_EQ(FooterText(Copy, Copy->Columns(1)), "7800");
  EXPECT_EQ(FooterText(Copy, Copy->Columns(2)), "12");
  // Bound by field, the sum follows that field's data, not its column's.
  Query->First();
  Query->Edit();
  Query->FieldByName("Price")->SetAsFloat(150);
  Query->Post();
  H.RunUntilIdle();
  EXPECT_EQ(FooterText(Copy, Copy->Columns(1)), "7850");
  Level->SetGridView(Banded);
  delete Copy;
}

}  // namespace

namespace {

class BandedFixedTest : public BandedGridTest {};

// Data wider than the client, scrolled: the rows end where the last unfixed band ends with
// left-fixed bands only, at the client's right edge with right-fixed bands (moving with the
// scroll when there are no left-fixed ones), and are as wide as the data without fixed bands.
TEST_F(BandedFixedTest, TheRowWidthFollowsTheFixedKindsOfTheBands) {
  Banded->Columns(2)->SetWidth(400);  // more than the grid shows
  struct Case {
    TcxGridBandFixedKind Tour, Where;
    int Kinds;
  } Cases[] = {{fkNone, fkNone, 0}, {fkLeft, fkNone, 1}, {fkNone, fkRight, 2}, {fkLeft, fkRight, 3}};
  for (const Case& C : Cases) {
    TourBand->SetFixedKind(C.Tour);
    WhereBand->SetFixedKind(C.Where);
    Banded->Controller()->SetLeftPos(0);
    H.RunUntilIdle();
    Banded->Controller()->SetLeftPos(30);
    H.RunUntilIdle();
    ASSERT_EQ(Banded->Bands()->GetFixedKinds(), C.Kinds);
    const int W = BInfo()->DataWidth(), Client = BInfo()->ClientBounds().Width(),
              LeftPos = Banded->Controller()->LeftPos();
    ASSERT_GT(W, Client) << C.Kinds;
    ASSERT_GT(LeftPos, 0) << C.Kinds;
    const int Expected[] = {W, W - LeftPos, Client + LeftPos, Client};
    EXPECT_EQ(BInfo()->GetRowDataWidth(), Expected[C.Kinds]) << C.Kinds;
    EXPECT_EQ(BInfo()->RecordsViewInfo()->Items(0)->Bounds.Width(), Expected[C.Kinds]) << C.Kinds;
  }
}

TEST_F(BandedFixedTest, ALeftFixedBandStaysWhileTheRestScrollsBeneathIt) {
  TourBand->SetFixedKind(fkLeft);
  Banded->Columns(2)->SetWidth(400);  // more than the grid shows
  H.RunUntilIdle();
  TRect Tour = BInfo()->FindBand(TourBand)->Bounds;
  TRect City = HeaderOf(2);
  EXPECT_EQ(City.Left, Tour.Right);
  Banded->Controller()->SetLeftPos(60);
  H.RunUntilIdle();
  Save("banded-fixed-scrolled");
  EXPECT_EQ(Banded->Controller()->LeftPos(), 60);
  EXPECT_EQ(BInfo()->FindBand(TourBand)->Bounds, Tour);
  EXPECT_EQ(HeaderOf(2).Left, City.Left - 60);
  EXPECT_EQ(CellOf(0, 2)->Bounds.Left, City.Left - 60);
  // The rows stay in place and end where the scrolled bands end.
  TcxCustomGridRowViewInfo* Row = BInfo()->RecordsViewInfo()->Items(0);
  EXPECT_EQ(Row->Bounds.Left, BInfo()->ClientBounds().Left);
  EXPECT_EQ(Row->Bounds.Width(), BInfo()->DataWidth() - 60);
  EXPECT_EQ(Row->Bounds.Right, HeaderOf(3).Right);
  // The separator: a 2-pixel strip in the button text colour inside the fixed band, in the
  // header and in the rows.
  const std::uint32_t Black = 0x000000;
  TcxGridDataCellViewInfo* Id = CellOf(1, 0);
  int RowY = (Id->Bounds.Top + Id->Bounds.Bottom) / 2;
  int HeaderY = (Tour.Top + Tour.Bottom) / 2;
  for (int Y : {HeaderY, RowY}) {
    EXPECT_EQ(H.Pixel(Screen({Tour.Right - 1, Y})) & 0xFFFFFF, Black) << Y;
    EXPECT_EQ(H.Pixel(Screen({Tour.Right - 2, Y})) & 0xFFFFFF, Black) << Y;
    EXPECT_NE(H.Pixel(Screen({Tour.Right - 3, Y})) & 0xFFFFFF, Black) << Y;
  }
  // The City cell that now starts under the fixed band does not draw over it: the Name cell
  // of the fixed band keeps its own background there (the second line is the band's).
  TcxGridDataCellViewInfo* Name = CellOf(1, 1);
  std::uint32_t NameBackground = H.Pixel(Screen({Name->Bounds.Right - 4, Name->Bounds.Top + 2}));
  ASSERT_LT(CellOf(1, 2)->Bounds.Left, Name->Bounds.Right - 4);
  TcxViewParams P;
  Banded->Styles()->GetViewParams(vsContent, nullptr, nullptr, P);
  EXPECT_EQ(NameBackground & 0xFFFFFF, ColorToRGB(P.Color) & 0xFFFFFF);
  // No separator when its width is 0.
  Banded->OptionsView()->SetFixedBandSeparatorWidth(0);
  H.RunUntilIdle();
  EXPECT_NE(H.Pixel(Screen({Tour.Right - 1, RowY})) & 0xFFFFFF, Black);
}

}  // namespace

namespace {

class BandedSizingTest : public BandedGridTest {};

TEST_F(BandedSizingTest, DraggingABandHeaderEdgeSizesTheBandAndItsRows) {
  std::vector<TcxGridBand*> Sized;
  Banded->OnBandSizeChanged = [&](TcxGridBandedTableView*, TcxGridBand* B) { Sized.push_back(B); };
  TRect Tour = BInfo()->FindBand(TourBand)->Header->Bounds;
  ASSERT_EQ(Tour.Width(), 130);  // Id 40 + Name 90
  TPoint Edge = Screen({Tour.Right - 1, (Tour.Top + Tour.Bottom) / 2});
  H.Drag(Edge, {Edge.X + 130, Edge.Y});
  H.RunUntilIdle();
  Save("banded-band-sized");
  EXPECT_EQ(TourBand->Width(), 260);
  EXPECT_EQ(Sized, std::vector<TcxGridBand*>{TourBand});
  // Its columns keep their proportions; the next band follows.
  EXPECT_EQ(HeaderOf(0).Width(), 80);
  EXPECT_EQ(HeaderOf(1).Width(), 180);
  EXPECT_EQ(BInfo()->FindBand(WhereBand)->Bounds.Left, Tour.Left + 260);
  EXPECT_EQ(CellOf(0, 1)->Bounds.Width(), 180);
  // Narrowing stops at a width its columns still fit into.
  Tour = BInfo()->FindBand(TourBand)->Header->Bounds;
  Edge = Screen({Tour.Right - 1, (Tour.Top + Tour.Bottom) / 2});
  H.Drag(Edge, {Edge.X - 300, Edge.Y});
  H.RunUntilIdle();
  EXPECT_EQ(TourBand->Width(), 40);
  // A double click on the edge fits the band to its columns, each fitted to its content.
  Tour = BInfo()->FindBand(TourBand)->Header->Bounds;
  Edge = Screen({Tour.Right - 1, (Tour.Top + Tour.Bottom) / 2});
  H.Advance(1000);
  H.DoubleClick(Edge);
  H.RunUntilIdle();
  EXPECT_EQ(TourBand->Width(), 0);
  for (int C : {0, 1}) EXPECT_EQ(Banded->Columns(C)->Width(), Banded->Columns(C)->CalculateBestFitWidth()) << C;
  EXPECT_EQ(BInfo()->FindBand(TourBand)->Bounds.Width(), Banded->Columns(0)->Width() + Banded->Columns(1)->Width());
  TourBand->SetWidth(40);
  H.RunUntilIdle();
  // A band that may not be sized keeps its width.
  TourBand->Options().Sizing = false;
  Tour = BInfo()->FindBand(TourBand)->Header->Bounds;
  Edge = Screen({Tour.Right - 1, (Tour.Top + Tour.Bottom) / 2});
  H.Drag(Edge, {Edge.X + 50, Edge.Y});
  H.RunUntilIdle();
  EXPECT_EQ(TourBand->Width(), 40);
  EXPECT_EQ(Sized.size(), 2u);  // the double click fits, it does not size
}

TEST_F(BandedSizingTest, TheBandSizingMarkIsTwoPixelsWide) {
  const TRect Band = BInfo()->FindBand(TourBand)->Bounds;
  const TRect Tour = BInfo()->FindBand(TourBand)->Header->Bounds;
  const TPoint Edge{Tour.Right - 1, (Tour.Top + Tour.Bottom) / 2};
  // The mark's right edge follows the mouse: the band's right edge moved by 30 pixels.
  const int Right = Band.Right + 30;
  const int Y = (CellOf(1, 2)->Bounds.Top + CellOf(1, 2)->Bounds.Bottom) / 2;
  std::uint32_t Before[3];
  for (int I = 0; I < 3; ++I) Before[I] = H.Pixel(Screen({Right - 1 - I, Y})) & 0xFFFFFF;
  H.Advance(1000);
  H.Press(Screen(Edge));
  H.MoveTo(Screen({Edge.X + 10, Edge.Y}));
  H.MoveTo(Screen({Edge.X + 30, Edge.Y}));
  H.RunUntilIdle();
  auto* Sizing = dynamic_cast<TcxGridBandSizingObject*>(Banded->Controller()->DragAndDropObject());
  ASSERT_NE(Sizing, nullptr);
  const TRect Mark = Sizing->GetSizingMarkBounds();
  EXPECT_EQ(Mark.Left, Right - 2);
  EXPECT_EQ(Mark.Right, Right);
  // Two columns of pixels are inverted on the rows, the third is not.
  EXPECT_EQ(H.Pixel(Screen({Right - 1, Y})) & 0xFFFFFF, ~Before[0] & 0xFFFFFF);
  EXPECT_EQ(H.Pixel(Screen({Right - 2, Y})) & 0xFFFFFF, ~Before[1] & 0xFFFFFF);
  EXPECT_EQ(H.Pixel(Screen({Right - 3, Y})) & 0xFFFFFF, Before[2]);
  H.Key(VK_ESCAPE);
  H.Release(Screen({Edge.X + 30, Edge.Y}));
  H.RunUntilIdle();
  EXPECT_EQ(TourBand->Width(), 0);
}

}  // namespace

namespace {

class BandedStoredTest : public BandedGridTest {};

TEST_F(BandedStoredTest, BandsAndColumnsReadAndWriteTheirStoredValues) {
  std::vector<String> Names;
  Banded->Columns(3)->GetStoredProperties(Names);
  EXPECT_EQ(Names, (std::vector<String>{"AlignmentHorz", "Index", "Visible", "SortOrder", "SortIndex", "GroupIndex",
                                        "Width", "BandIndex", "ColIndex", "RowIndex", "LineCount", "FieldName"}));
  struct Case {
    const char* Name;
    Variant Value;
  };
  for (const Case& C : {Case{"Index", Variant(std::int32_t(3))}, Case{"SortOrder", Variant(std::int32_t(soNone))},
                        Case{"SortIndex", Variant(std::int32_t(-1))}, Case{"GroupIndex", Variant(std::int32_t(-1))},
                        Case{"Width", Variant(std::int32_t(Banded->Columns(3)->Width()))},
                        Case{"BandIndex", Variant(std::int32_t(1))}, Case{"ColIndex", Variant(std::int32_t(0))},
                        Case{"RowIndex", Variant(std::int32_t(1))}, Case{"LineCount", Variant(std::int32_t(1))},
                        Case{"FieldName", Variant(String("Price"))}})
    EXPECT_EQ(Banded->Columns(3)->GetStoredPropertyValue(C.Name).AsString(), C.Value.AsString()) << C.Name;
  EXPECT_TRUE(Banded->Columns(3)->GetStoredPropertyValue("Nothing").IsNull());
  // Writing moves the column: Name goes to the second band's top row, in front of City, once
  // the restoring ends.
  TcxGridDBBandedColumn* Name = Banded->Columns(1);
  Name->SetStoredPropertyValue("BandIndex", Variant(std::int32_t(1)));
  Name->SetStoredPropertyValue("ColIndex", Variant(std::int32_t(0)));
  Name->SetStoredPropertyValue("LineCount", Variant(std::int32_t(2)));
  Name->SetStoredPropertyValue("Width", Variant(std::int32_t(70)));
  Name->SetStoredPropertyValue("Nothing", Variant(std::int32_t(5)));  // not one of its names: ignored
  // The place is kept until the restoring ends; then it is applied.
  EXPECT_EQ(Name->Position()->ColIndex(), 1);
  Banded->AfterRestoring();
  EXPECT_EQ(Name->Position()->Band(), WhereBand);
  EXPECT_EQ(Name->Position()->ColIndex(), 0);
  EXPECT_EQ(Banded->Columns(2)->Position()->ColIndex(), 1);
  EXPECT_EQ(Name->Position()->LineCount(), 2);
  EXPECT_EQ(Name->Width(), 70);
  H.RunUntilIdle();
  EXPECT_EQ(HeaderOf(1).Left, BInfo()->FindBand(WhereBand)->Bounds.Left);
  // The item's names act on the view: sorting, alignment, visibility, grouping.
  TcxGridDBBandedColumn* Id = Banded->Columns(0);
  Id->SetStoredPropertyValue("SortOrder", Variant(std::int32_t(soDescending)));
  H.RunUntilIdle();
  EXPECT_EQ(Id->GetStoredPropertyValue("SortIndex").AsInteger(), 0);
  EXPECT_EQ(Banded->ViewData()->Records(0)->DisplayTexts(0), "12");
  Id->SetStoredPropertyValue("AlignmentHorz", Variant(std::int32_t(taRightJustify)));
  EXPECT_EQ(Id->GetCellAlignment(), taRightJustify);
  EXPECT_EQ(Id->GetStoredPropertyValue("AlignmentHorz").AsInteger(), std::int32_t(taRightJustify));
  EXPECT_TRUE(Id->GetStoredPropertyValue("Visible").AsBoolean());
  Id->SetStoredPropertyValue("Visible", Variant(false));
  EXPECT_FALSE(Id->Visible());
  Banded->Columns(2)->SetStoredPropertyValue("GroupIndex", Variant(std::int32_t(0)));
  H.RunUntilIdle();
  EXPECT_EQ(Banded->Columns(2)->GroupIndex(), 0);
  EXPECT_FALSE(Banded->ViewData()->Records(0)->IsData());
  Banded->Columns(2)->SetStoredPropertyValue("GroupIndex", Variant(std::int32_t(-1)));
  Id->SetStoredPropertyValue("Visible", Variant(true));
  H.RunUntilIdle();

  Names.clear();
  WhereBand->GetStoredProperties(Names);
  EXPECT_EQ(Names, (std::vector<String>{"Caption", "Width", "Visible", "Hidden", "Index"}));
  EXPECT_EQ(WhereBand->GetStoredObjectName(), "Band1");
  EXPECT_EQ(WhereBand->GetStoredPropertyValue("Caption").AsString(), "Where");
  WhereBand->SetStoredPropertyValue("Index", Variant(std::int32_t(0)));
  WhereBand->SetStoredPropertyValue("Width", Variant(std::int32_t(-7)));
  WhereBand->SetStoredPropertyValue("Caption", Variant(String("去哪里")));
  EXPECT_EQ(WhereBand->Index(), 0);
  EXPECT_EQ(WhereBand->Width(), 0);
  EXPECT_EQ(WhereBand->GetStoredObjectName(), "Band0");
  H.RunUntilIdle();
  EXPECT_EQ(BInfo()->FindBand(WhereBand)->Header->Text, "去哪里");
  WhereBand->SetStoredPropertyValue("Visible", Variant(false));
  H.RunUntilIdle();
  EXPECT_EQ(BInfo()->FindBand(WhereBand), nullptr);
  EXPECT_EQ(Banded->VisibleColumnCount(), 1);  // only Id remains shown
}

}  // namespace

namespace {

class BandedColumnDragTest : public BandedGridTest {
protected:
  void DragTo(int AColumn, TPoint ASitePoint) {
    H.Drag(Center(HeaderOf(AColumn)), Screen(ASitePoint));
    H.RunUntilIdle();
  }
};

TEST_F(BandedColumnDragTest, AColumnDraggedOntoAnotherGoesBesideIt) {
  // Id onto the right half of City: into the other band, after City.
  TRect City = HeaderOf(2);
  // (Left of the header's filter button, which is a target of its own.)
  DragTo(0, {City.Right - 25, (City.Top + City.Bottom) / 2});
  Save("banded-column-moved");
  EXPECT_EQ(Banded->Columns(0)->Position()->Band(), WhereBand);
  EXPECT_EQ(Banded->Columns(0)->Position()->RowIndex(), 0);
  EXPECT_EQ(Banded->Columns(0)->Position()->ColIndex(), 1);
  EXPECT_EQ(HeaderOf(0).Left, HeaderOf(2).Right);
  EXPECT_EQ(Banded->Columns(0)->SortOrder(), soNone);  // a drag is no header click
  // Back onto the left half of Name: in front of it.
  TRect Name = HeaderOf(1);
  DragTo(0, {Name.Left + 5, (Name.Top + Name.Bottom) / 2});
  EXPECT_EQ(Banded->Columns(0)->Position()->Band(), TourBand);
  EXPECT_EQ(Banded->Columns(0)->Position()->ColIndex(), 0);
  // A band holding its own columns accepts none from elsewhere.
  WhereBand->Options().HoldOwnColumnsOnly = true;
  City = HeaderOf(2);
  DragTo(1, {City.Left + 5, (City.Top + City.Bottom) / 2});
  EXPECT_EQ(Banded->Columns(1)->Position()->Band(), TourBand);
  EXPECT_EQ(WhereBand->Rows()->Count(), 2);
}

TEST_F(BandedColumnDragTest, TheEmptyPartOfABandAsksForANewRow) {
  // Below Name in the one-row band: Name gets a row of its own under Id.
  TRect Tour = BInfo()->FindBand(TourBand)->Bounds;
  TRect Id = HeaderOf(0);
  DragTo(1, {Tour.Left + 10, Id.Bottom + 5});
  EXPECT_EQ(TourBand->Rows()->Count(), 2);
  EXPECT_EQ(Banded->Columns(1)->Position()->RowIndex(), 1);
  EXPECT_EQ(HeaderOf(1).Top, HeaderOf(0).Bottom);
  // The band is as wide as its widest row now, Name; Id is stretched to it.
  EXPECT_EQ(HeaderOf(1).Width(), 90);
  EXPECT_EQ(HeaderOf(0).Width(), 90);
  // Alone in its row, dropped on the empty space right below the row above: nothing changes.
  TRect Price = HeaderOf(3);
  DragTo(3, {Price.Left + 10, Price.Bottom + 5});
  EXPECT_EQ(WhereBand->Rows()->Count(), 2);
  EXPECT_EQ(Banded->Columns(3)->Position()->RowIndex(), 1);
}

TEST_F(BandedColumnDragTest, WhileAColumnIsDraggedTheArrowsShowWhereItWouldGo) {
  const TRect Tour = BInfo()->FindBand(TourBand)->Bounds;
  const TRect Id = HeaderOf(0), Name = HeaderOf(1), City = HeaderOf(2), Price = HeaderOf(3);
  auto Mid = [](const TRect& R) { return (R.Top + R.Bottom) / 2; };
  struct Case {
    const char* What;
    int Column;
    TPoint To;
    bool HoldOwn;  // WhereBand takes no columns from elsewhere
    TcxGridBandedColumnContainerZone Zone;
    bool Valid;
    int ArrowsKind;
    TRect Arrow;  // of the second arrow kind
  } Cases[] = {
      {"right half of City", 0, {City.Right - 25, Mid(City)}, false, {2, WhereBand, 1, 0}, true, 1,
       Rect(City.Right - 5, City.Bottom, City.Right + 6, City.Bottom + 9)},
      {"left half of Price, the second row", 0, {Price.Left + 5, Mid(Price)}, false, {3, WhereBand, 0, 1}, true, 1,
       Rect(Price.Left - 5, Price.Bottom, Price.Left + 6, Price.Bottom + 9)},
      {"under Id: a new row", 1, {Tour.Left + 10, Id.Bottom + 5}, false, {-1, TourBand, 0, 1}, true, 0,
       Rect(Tour.Right, Id.Bottom - 5, Tour.Right + 9, Id.Bottom + 6)},
      {"its own place", 1, {Name.Left + 5, Mid(Name)}, false, {1, TourBand, 1, 0}, false, 1, TRect()},
      {"a band holding its own columns", 0, {City.Right - 25, Mid(City)}, true, {2, WhereBand, 1, 0}, false, 1, TRect()},
  };
  for (const Case& C : Cases) {
    WhereBand->Options().HoldOwnColumnsOnly = C.HoldOwn;
    H.Advance(1000);
    const TRect From = HeaderOf(C.Column);
    H.Press(Center(From));
    H.MoveTo(Screen({(From.Left + C.To.X) / 2, (Mid(From) + C.To.Y) / 2}));
    H.MoveTo(Screen(C.To));
    H.RunUntilIdle();
    auto* Moving = dynamic_cast<TcxGridBandedColumnHeaderMovingObject*>(Banded->Controller()->DragAndDropObject());
    ASSERT_NE(Moving, nullptr) << C.What;
    EXPECT_EQ(Moving->DestinationKind(), cckHeader) << C.What;
    // The zone the moving object keeps is the banded one.
    EXPECT_TRUE(C.Zone.SameZoneAs(Moving->Zone())) << C.What;
    EXPECT_TRUE(Moving->BandedZone().SameZoneAs(&C.Zone)) << C.What;
    EXPECT_EQ(Moving->IsValidDestination(), C.Valid) << C.What;
    if (C.Valid) {
      EXPECT_EQ(Moving->GetArrowsKind(), C.ArrowsKind) << C.What;
      EXPECT_EQ(Moving->GetArrowBounds(C.ArrowsKind + 2), ScreenRect(C.Arrow)) << C.What;
      EXPECT_TRUE(Moving->ArrowsShown()) << C.What;
      EXPECT_TRUE(ArrowShows(ScreenRect(C.Arrow), Moving->ImageBounds())) << C.What;
      // The picture is drawn over the arrows: the first shows where the picture leaves it.
      const TRect First = Moving->GetArrowBounds(C.ArrowsKind);
      TRect Covered;
      if (!IntersectRect(Covered, First, Moving->ImageBounds()) || Covered != First) {
        EXPECT_TRUE(ArrowShows(First, Moving->ImageBounds())) << C.What;
      }
      Save(C.ArrowsKind == 0 ? "banded-column-new-row-arrows" : "banded-column-moving-arrows");
    }
    // Esc: the column stays where it was.
    H.Key(VK_ESCAPE);
    H.Release(Screen(C.To));
    H.RunUntilIdle();
    EXPECT_EQ(Banded->Controller()->DragAndDropObject(), nullptr) << C.What;
    EXPECT_EQ(HeaderOf(C.Column), From) << C.What;
    EXPECT_EQ(TourBand->Rows()->Count(), 1) << C.What;
    EXPECT_EQ(WhereBand->Rows()->Count(), 2) << C.What;
  }
}

TEST_F(BandedColumnDragTest, AColumnAloneInItsRowGoesToANewRowOnlyAwayFromItsOwnPlace) {
  // Band "旅游": row 0 holds Id (one line) and Name (two lines), row 1 City, row 2 Price.
  Banded->Columns(1)->Position()->SetLineCount(2);
  for (int Column : {2, 3}) {
    Banded->Columns(Column)->Position()->SetBandIndex(0);
    Banded->Columns(Column)->Position()->SetRowIndex(Column - 1);
  }
  H.RunUntilIdle();
  ASSERT_EQ(TourBand->Rows()->Count(), 3);
  std::vector<TcxGridColumn*> Moved;
  Banded->OnColumnPosChanged = [&](TcxGridTableView*, TcxGridColumn* C) { Moved.push_back(C); };
  // The empty space under Id (clear of its bottom sizing edge), inside row 0, asks for a
  // new row 1.
  const TPoint UnderId{HeaderOf(0).Left + 5, HeaderOf(0).Bottom + 8};
  ASSERT_LT(UnderId.Y, HeaderOf(1).Bottom - 4);
  H.Press(Center(HeaderOf(2)));
  H.MoveTo(Screen({UnderId.X + 20, UnderId.Y + 10}));
  H.MoveTo(Screen(UnderId));
  H.RunUntilIdle();
  auto* Moving = dynamic_cast<TcxGridBandedColumnHeaderMovingObject*>(Banded->Controller()->DragAndDropObject());
  ASSERT_NE(Moving, nullptr);
  EXPECT_TRUE(TcxGridBandedColumnContainerZone(-1, TourBand, 0, 1).SameZoneAs(Moving->Zone()));
  EXPECT_FALSE(Moving->IsValidDestination());  // City stands in row 1 already
  H.Release(Screen(UnderId));
  H.RunUntilIdle();
  EXPECT_EQ(Banded->Columns(2)->Position()->RowIndex(), 1);
  EXPECT_TRUE(Moved.empty());
  // Price, two rows further down, goes into a new row there: City is pushed down.
  H.Advance(1000);
  H.Drag(Center(HeaderOf(3)), Screen(UnderId));
  H.RunUntilIdle();
  EXPECT_EQ(TourBand->Rows()->Count(), 3);
  EXPECT_EQ(Banded->Columns(3)->Position()->RowIndex(), 1);
  EXPECT_EQ(Banded->Columns(2)->Position()->RowIndex(), 2);
  EXPECT_EQ(HeaderOf(3).Top, HeaderOf(1).Bottom);
  EXPECT_EQ(Moved, std::vector<TcxGridColumn*>{Banded->Columns(3)});
}

TEST_F(BandedColumnDragTest, AColumnTakenFromTheCustomizationFormGoesIntoTheBandWhereItIsDropped) {
  Banded->Controller()->SetCustomization(true);
  H.RunUntilIdle();
  TcxGridTableCustomizationForm* Form = Banded->Controller()->CustomizationForm();
  ASSERT_NE(Form, nullptr);
  const TRect F = Form->BoundsRect();
  // Id dropped on the form is hidden and listed.
  TcxGridBandedColumn* Id = Banded->Columns(0);
  H.Advance(1000);
  H.Drag(Center(HeaderOf(0)), TPoint{F.Left + 90, F.Top + 150});
  H.RunUntilIdle();
  ASSERT_FALSE(Id->Visible());
  TcxGridTableColumnsListBox* List = Form->ColumnsListBox();
  ASSERT_EQ(List->Items()->Count(), 1);
  // Its entry dragged under Name, into the empty part of the band: a new row for it.
  Form->ActivateColumnsPage();
  H.RunUntilIdle();
  const TRect Entry = List->ItemRect(0);
  const TPoint From = List->ClientToScreen(TPoint{(Entry.Left + Entry.Right) / 2, (Entry.Top + Entry.Bottom) / 2});
  const TRect Name = HeaderOf(1);
  const TPoint To{Name.Left + 10, Name.Bottom + 8};
  H.Advance(1000);
  H.Press(From);
  H.MoveTo({From.X - 30, From.Y});
  H.RunUntilIdle();
  H.MoveTo(Screen(To));
  H.RunUntilIdle();
  auto* Moving = dynamic_cast<TcxGridBandedColumnHeaderMovingObject*>(Banded->Controller()->DragAndDropObject());
  ASSERT_NE(Moving, nullptr);
  EXPECT_EQ(Moving->SourceKind(), cckCustomizationForm);
  Save("banded-column-from-customization-form");
  // The picture is the list entry's.
  EXPECT_EQ(Moving->ImageBounds().Width(), Entry.Width());
  EXPECT_EQ(Moving->ImageBounds().Height(), Entry.Height());
  EXPECT_TRUE(TcxGridBandedColumnContainerZone(-1, TourBand, 0, 1).SameZoneAs(Moving->Zone()));
  EXPECT_TRUE(Moving->IsValidDestination());
  H.Release(Screen(To));
  H.RunUntilIdle();
  EXPECT_TRUE(Id->Visible());
  EXPECT_EQ(Id->Position()->Band(), TourBand);
  EXPECT_EQ(Id->Position()->RowIndex(), 1);
  EXPECT_EQ(HeaderOf(0).Top, HeaderOf(1).Bottom);
  EXPECT_EQ(List->Items()->Count(), 0);
  Banded->Controller()->SetCustomization(false);
  H.RunUntilIdle();
}

TEST_F(BandedColumnDragTest, TheHeightSizingMarkSnapsToWholeLinesAndEscKeepsTheHeight) {
  const int LineH = BInfo()->ColumnHeaderLineHeight();
  std::vector<TcxGridColumn*> Sized;
  Banded->OnColumnSizeChanged = [&](TcxGridTableView*, TcxGridColumn* C) { Sized.push_back(C); };
  const TRect Name = HeaderOf(1);
  const TPoint Edge{(Name.Left + Name.Right) / 2, Name.Bottom - 1};
  // Where the mark of two lines will stand: the last pixel row of the second line.
  const TPoint MarkPoint{(HeaderOf(2).Left + HeaderOf(2).Right) / 2 + 7, Name.Top + 2 * LineH - 1};
  const std::uint32_t Before = H.Pixel(Screen(MarkPoint)) & 0xFFFFFF;
  for (bool Esc : {true, false}) {
    H.Advance(1000);
    H.Press(Screen(Edge));
    H.MoveTo(Screen({Edge.X, Edge.Y + LineH / 2}));
    H.MoveTo(Screen({Edge.X, Edge.Y + LineH * 6 / 10}));  // 1.6 lines
    H.RunUntilIdle();
    auto* Sizing = dynamic_cast<TcxGridColumnVertSizingObject*>(Banded->Controller()->DragAndDropObject());
    ASSERT_NE(Sizing, nullptr);
    EXPECT_EQ(Sizing->Column(), Banded->Columns(1));
    EXPECT_EQ(Sizing->GetCurrentSize(), 2 * LineH);
    EXPECT_EQ(Sizing->GetSizingMarkBounds(),
              Rect(BInfo()->Bounds.Left, Name.Top + 2 * LineH - 1, BInfo()->Bounds.Right, Name.Top + 2 * LineH));
    // The mark is an inverted line across the view.
    EXPECT_EQ(H.Pixel(Screen(MarkPoint)) & 0xFFFFFF, ~Before & 0xFFFFFF);
    Save("banded-vert-sizing-mark");
    if (Esc) H.Key(VK_ESCAPE);
    H.Release(Screen({Edge.X, Edge.Y + LineH * 6 / 10}));
    H.RunUntilIdle();
    EXPECT_EQ(Banded->Columns(1)->Position()->LineCount(), Esc ? 1 : 2);
    EXPECT_EQ(Sized, Esc ? std::vector<TcxGridColumn*>{} : std::vector<TcxGridColumn*>{Banded->Columns(1)});
  }
  EXPECT_EQ(HeaderOf(1).Height(), 2 * LineH);
}

TEST_F(BandedColumnDragTest, DraggingAHeaderBottomEdgeSetsTheLineCount) {
  int LineH = BInfo()->ColumnHeaderLineHeight();
  ASSERT_GT(LineH, 10);
  struct Case {
    int Tenths;  // the height dragged to, in tenths of a line
    int Lines;
  };
  // Every sizing the user ends reports the column, also one that leaves it one line high.
  int Reported = 0;
  Banded->OnColumnSizeChanged = [&](TcxGridTableView*, TcxGridColumn* Col) {
    EXPECT_EQ(Col, Banded->Columns(1));
    ++Reported;
  };
  for (Case C : {Case{14, 1}, Case{15, 2}, Case{26, 3}, Case{2, 1}}) {
    Banded->Columns(1)->Position()->SetLineCount(1);
    H.RunUntilIdle();
    H.Advance(1000);  // no double click with the last press
    TRect Name = HeaderOf(1);
    TPoint Edge = Screen({(Name.Left + Name.Right) / 2, Name.Bottom - 1});
    H.Drag(Edge, {Edge.X, Edge.Y + (C.Tenths * LineH + 9) / 10 - LineH});
    H.RunUntilIdle();
    EXPECT_EQ(Banded->Columns(1)->Position()->LineCount(), C.Lines) << C.Tenths;
  }
  EXPECT_EQ(Reported, 4);
  Banded->OptionsCustomize()->SetColumnVertSizing(false);
  TRect Name = HeaderOf(1);
  TPoint Edge = Screen({(Name.Left + Name.Right) / 2, Name.Bottom - 1});
  H.Drag(Edge, {Edge.X, Edge.Y + 2 * LineH});
  H.RunUntilIdle();
  EXPECT_EQ(Banded->Columns(1)->Position()->LineCount(), 1);
}

}  // namespace

namespace {

class BandedKeysTest : public BandedGridTest {};

TEST_F(BandedKeysTest, UpAndDownGoThroughTheRowsOfABandFirst) {
  // Click City of the first record, then walk down and back up.
  H.Click(Center(CellOf(0, 2)->Bounds));
  H.RunUntilIdle();
  ASSERT_EQ(Banded->Controller()->FocusedItem(), Banded->Columns(2));
  struct Step {
    Word Key;
    int Record;
    int Column;
  };
  for (Step S : {Step{VK_DOWN, 0, 3}, Step{VK_DOWN, 1, 2}, Step{VK_DOWN, 1, 3}, Step{VK_UP, 1, 2},
                 Step{VK_UP, 0, 3}, Step{VK_UP, 0, 2}}) {
    H.Key(S.Key);
    H.RunUntilIdle();
    EXPECT_EQ(Banded->Controller()->FocusedRecordIndex(), S.Record);
    EXPECT_EQ(Banded->Controller()->FocusedItem(), Banded->Columns(S.Column)) << S.Record << "/" << S.Column;
  }
  // In a one-row band Down goes straight to the next record.
  H.Click(Center(CellOf(0, 1)->Bounds));
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Banded->Controller()->FocusedRecordIndex(), 1);
  EXPECT_EQ(Banded->Controller()->FocusedItem(), Banded->Columns(1));
}

}  // namespace

namespace {

// The customization form opens on its "Bands" page, the first one; while bands may not be
// moved its tab is hidden and the form opens on the columns.
TEST_F(BandedGridTest, TheCustomizationFormOpensOnTheBandsPageWhileBandsMayMove) {
  for (bool Moving : {true, false}) {
    Banded->OptionsCustomize()->BandMoving = Moving;
    Banded->Controller()->SetCustomization(true);
    H.RunUntilIdle();
    auto* Form = dynamic_cast<TcxGridBandedTableCustomizationForm*>(Banded->Controller()->CustomizationForm());
    ASSERT_NE(Form, nullptr) << Moving;
    EXPECT_EQ(Form->BandsPage()->PageIndex(), 0) << Moving;
    EXPECT_EQ(Form->BandsPage()->TabVisible(), Moving);
    EXPECT_EQ(Form->PageControl()->ActivePage(), Moving ? Form->BandsPage() : Form->ColumnsPage()) << Moving;
    Banded->Controller()->SetCustomization(false);
    H.RunUntilIdle();
  }
}

// A band header dropped away from the band headers (below the grid) hides the band only
// while BandHiding allows it (the customization form being closed); otherwise nothing
// changes, and the last shown band is never hidden.
TEST_F(BandedGridTest, ABandHeaderDroppedAwayHidesTheBandOnlyWithBandHiding) {
  std::vector<TcxGridBand*> Moved;
  Banded->OnBandPosChanged = [&](TcxGridBandedTableView*, TcxGridBand* B) { Moved.push_back(B); };
  const TPoint Away = Screen({BSite()->ClientWidth() / 2, BSite()->ClientHeight() + 60});
  struct Case {
    bool Hiding;
    TcxGridBand* Band;
    bool Hidden;
  } Cases[] = {{false, TourBand, false}, {true, TourBand, true}, {true, WhereBand, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Hiding);
    Banded->OptionsCustomize()->BandHiding = C.Hiding;
    Moved.clear();
    H.Advance(1000);
    H.Drag(Center(BInfo()->FindBand(C.Band)->Header->Bounds), Away);
    H.RunUntilIdle();
    EXPECT_EQ(C.Band->Visible(), !C.Hidden);
    EXPECT_EQ(Moved.size(), C.Hidden ? 1u : 0u);
  }
}

// The customization form of a banded view: a band header dropped on it hides the band,
// which waits on the "Bands" page; dragged back onto the band headers it is shown there.
TEST_F(BandedGridTest, TheCustomizationFormKeepsTheBandsNotShown) {
  std::vector<TcxGridBand*> Moved;
  Banded->OnBandPosChanged = [&](TcxGridBandedTableView*, TcxGridBand* B) { Moved.push_back(B); };
  Banded->Controller()->SetCustomization(true);
  H.RunUntilIdle();
  auto* Form = dynamic_cast<TcxGridBandedTableCustomizationForm*>(Banded->Controller()->CustomizationForm());
  ASSERT_NE(Form, nullptr);
  EXPECT_EQ(Form->BandsPage()->Caption(), "Bands");
  EXPECT_EQ(Form->ColumnsPage()->Caption(), "Columns");
  TcxGridBandedTableBandsListBox* List = Form->BandsListBox();
  EXPECT_EQ(List->Items()->Count(), 0);
  TRect F = Form->BoundsRect();
  H.Advance(1000);
  H.Drag(Center(BInfo()->FindBand(TourBand)->Header->Bounds), TPoint{F.Left + 90, F.Top + 150});
  H.RunUntilIdle();
  EXPECT_FALSE(TourBand->Visible());
  EXPECT_EQ(Moved, std::vector<TcxGridBand*>{TourBand});
  ASSERT_EQ(List->Items()->Count(), 1);
  EXPECT_EQ(List->Items()->Strings(0), "旅游");
  Save("banded-customization-form");
  // The list's entry answers as a band header of the customization form, outside the view;
  // a band header of the view answers as one of the bands' headers.
  auto* Listed = dynamic_cast<TcxGridBandHeaderHitTest*>(List->CreateHitTest(0));
  ASSERT_NE(Listed, nullptr);
  EXPECT_EQ(Listed->Band, TourBand);
  EXPECT_EQ(Listed->BandContainerKind, bckCustomizationForm);
  EXPECT_EQ(Listed->Pos, (TPoint{-1, -1}));
  EXPECT_EQ(Listed->VisibleRowIndex, -1);
  const TRect WhereHeader = BInfo()->FindBand(WhereBand)->Header->Bounds;
  auto* Shown = dynamic_cast<TcxGridBandHeaderHitTest*>(
      BInfo()->GetHitTest((WhereHeader.Left + WhereHeader.Right) / 2, (WhereHeader.Top + WhereHeader.Bottom) / 2));
  ASSERT_NE(Shown, nullptr);
  EXPECT_EQ(Shown->Band, WhereBand);
  EXPECT_EQ(Shown->BandContainerKind, bckHeader);
  // The last shown band stays.
  H.Advance(1000);
  H.Drag(Center(BInfo()->FindBand(WhereBand)->Header->Bounds), TPoint{F.Left + 90, F.Top + 150});
  H.RunUntilIdle();
  EXPECT_TRUE(WhereBand->Visible());
  // From the list to the right of "Where": shown again, after it.
  Form->ActivateBandsPage();
  H.RunUntilIdle();
  TRect Entry = List->ItemRect(0);
  TPoint From = List->ClientToScreen(TPoint{(Entry.Left + Entry.Right) / 2, (Entry.Top + Entry.Bottom) / 2});
  TRect Where = BInfo()->FindBand(WhereBand)->Header->Bounds;
  H.Advance(1000);
  H.Drag(From, Screen({Where.Right - 5, (Where.Top + Where.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_TRUE(TourBand->Visible());
  EXPECT_EQ(Banded->Bands()->VisibleItems(1), TourBand);
  EXPECT_EQ(List->Items()->Count(), 0);
  EXPECT_EQ(Moved, (std::vector<TcxGridBand*>{TourBand, TourBand}));
  Banded->Controller()->SetCustomization(false);
  H.RunUntilIdle();
}

}  // namespace

// ---------------------------------------------------------------- the table view's rows, banded

namespace {

class BandedRowsTest : public BandedGridTest {
protected:
  TcxGridBandedRowsViewInfo* Rows() const { return static_cast<TcxGridBandedRowsViewInfo*>(BInfo()->RecordsViewInfo()); }
  int LineH() const { return Rows()->LineHeight(); }
  TcxDataSummaryItem* AddSummary(TcxDataSummaryItems* AItems, int AColumn) {
    TcxDataSummaryItem* Item = AItems->Add();
    Item->SetItemLink(Banded->Columns(AColumn));
    Item->SetKind(skSum);
    return Item;
  }
  TcxGridFooterCellViewInfo* FooterCellOf(TcxGridFooterViewInfo* AFooter, int AColumn) const {
    for (int I = 0; I < AFooter->Count(); ++I)
      if (AFooter->Items(I)->Column() == Banded->Columns(AColumn)) return AFooter->Items(I);
    return nullptr;
  }
};

// The new-item row stands above the records in the bands' arrangement: two lines high, its
// City cell under its Name cell; unfocused it shows its text, a click gives it its cells,
// and what is typed there becomes a new tour. (A view of its own, with its records in
// memory: the new-item row appends through the view's data controller.)
TEST(BandedNewItemRowTest, TheNewItemRowShowsTheBandsArrangementAndAppendsWhatIsTyped) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(50, 50, 450, 350));
  auto [Grid, Level, BandedView] = gridtest::PlaceGrid<TcxGridBandedTableView>(Form.get(), 10, 10, 380, 280);
  std::unique_ptr<TcxGridBandedTableView> View{BandedView};
  View->Bands()->Add()->SetCaption("线路");
  for (const char* Caption : {"Name", "City"}) {
    TcxGridBandedColumn* C = View->CreateColumn();
    C->SetCaption(Caption);
    C->SetWidth(120);
  }
  View->Columns(1)->Position()->SetRowIndex(1);
  static const char* const Tours[2][2] = {{"Tour 1", "Xian"}, {"Tour 2", "Guilin"}};
  gridtest::SetTextRecords(View->DataController(), Tours);
  View->OptionsView()->SetGroupByBox(false);
  View->OptionsView()->SetIndicator(true);
  View->OptionsView()->SetNewItemRow(true);
  Form->Show();
  H.RunUntilIdle();
  auto Save = [&](const char* AName) {
    if (const char* Dir = std::getenv("GRID_PNG_DIR")) H.SaveScreen(String(Dir) + "/" + AName + ".png");
  };
  auto Click = [&](const TRect& R) {
    H.Advance(1000);  // not the second half of a double click
    H.Click(View->GetSite()->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}));
    H.RunUntilIdle();
  };
  auto* Rows = static_cast<TcxGridBandedRowsViewInfo*>(View->ViewInfo()->RecordsViewInfo());
  TcxGridNewItemRowViewInfo* NewRow = Rows->NewItemRow();
  ASSERT_NE(NewRow, nullptr);
  EXPECT_EQ(NewRow->Bounds.Top, View->ViewInfo()->HeaderViewInfo()->Bounds.Bottom);
  EXPECT_EQ(NewRow->Height(), 2 * Rows->LineHeight() + View->OptionsView()->NewItemRowSeparatorWidth());
  ASSERT_GT(Rows->Count(), 0);
  EXPECT_EQ(Rows->Items(0)->Bounds.Top, NewRow->Bounds.Bottom);
  EXPECT_TRUE(NewRow->ShowInfoText());
  EXPECT_EQ(NewRow->GetText(), "Click here to add a new row");
  Save("banded-new-item-row");
  Click(NewRow->CellsAreaBounds());
  Rows = static_cast<TcxGridBandedRowsViewInfo*>(View->ViewInfo()->RecordsViewInfo());
  NewRow = Rows->NewItemRow();
  ASSERT_TRUE(View->Controller()->IsNewItemRowFocused());
  ASSERT_FALSE(NewRow->ShowInfoText());
  TcxGridDataCellViewInfo* Name = NewRow->FindCell(View->Columns(0));
  TcxGridDataCellViewInfo* City = NewRow->FindCell(View->Columns(1));
  EXPECT_EQ(Name->Bounds.Top, NewRow->Bounds.Top);
  EXPECT_EQ(City->Bounds.Top, Name->Bounds.Bottom);
  Click(City->Bounds);
  ASSERT_EQ(View->Controller()->FocusedItem(), View->Columns(1));
  H.Type("Lhasa");
  H.Key(VK_UP);  // Up in the band's lower row goes to its upper row, still in the new-item row
  H.RunUntilIdle();
  ASSERT_EQ(View->Controller()->FocusedItem(), View->Columns(0));
  ASSERT_TRUE(View->Controller()->IsNewItemRowFocused());
  H.Type("Tour 3");
  H.RunUntilIdle();
  Save("banded-new-item-row-typing");
  H.Key(VK_RETURN);
  H.Key(VK_DOWN);  // to City, the band's lower row
  H.RunUntilIdle();
  EXPECT_EQ(View->ViewData()->RecordCount(), 2);
  EXPECT_EQ(View->Controller()->FocusedItem(), View->Columns(1));
  H.Key(VK_DOWN);  // leaving the row appends what was typed
  H.RunUntilIdle();
  ASSERT_EQ(View->ViewData()->RecordCount(), 3);
  EXPECT_EQ(View->ViewData()->Records(2)->DisplayTexts(0), "Tour 3");
  EXPECT_EQ(View->ViewData()->Records(2)->DisplayTexts(1), "Lhasa");
  View.reset();
  delete Level;
}

// The footer repeats the bands' lines: the Price sum stands in the second line under
// Price, the City footer cell in the first; a group footer closes each city's group the
// same way, and the preview runs under the cells of every row.
TEST_F(BandedRowsTest, FootersGroupFootersAndThePreviewFollowTheBands) {
  AddSummary(Banded->DataController()->Summary()->FooterSummaryItems(), 3);
  TcxDataSummaryItem* Group = AddSummary(Banded->DataController()->Summary()->DefaultGroupSummaryItems(), 3);
  Group->SetPosition(spFooter);
  Banded->OptionsView()->SetFooter(true);
  Form->SetBounds(50, 50, 400, 600);  // room for a whole group with its footer
  Grid->SetBounds(10, 10, 380, 560);
  H.RunUntilIdle();
  TcxGridFooterViewInfo* Footer = BInfo()->FooterViewInfo();
  TcxGridFooterCellViewInfo* Sum = FooterCellOf(Footer, 3);
  TcxGridFooterCellViewInfo* CityCell = FooterCellOf(Footer, 2);
  ASSERT_NE(Sum, nullptr);
  ASSERT_NE(CityCell, nullptr);
  EXPECT_EQ(Sum->GetText(), "7800.00");
  int Item = Footer->ItemHeight();
  int Border = Banded->GetPainter()->FooterPanelBorderWidth();
  EXPECT_EQ(Footer->Height(), 2 * Item + 2 * Border + Footer->GetSeparatorWidth());
  EXPECT_GE(Sum->Bounds.Top, CityCell->Bounds.Bottom);
  EXPECT_GE(Sum->Bounds.Left, HeaderOf(3).Left);
  EXPECT_LE(Sum->Bounds.Right, HeaderOf(3).Right);
  EXPECT_LT(FooterCellOf(Footer, 1)->Bounds.Bottom, Sum->Bounds.Top);  // Name: one line
  // Group footers: grouped by City, each group's last row carries its footer.
  Banded->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  Banded->Columns(2)->SetGroupIndex(0);
  Banded->ViewData()->ExpandAll(false);
  H.RunUntilIdle();
  TcxCustomGridRowViewInfo* Last = nullptr;
  for (int I = 0; I < Rows()->Count(); ++I)
    if (Rows()->Items(I)->FooterCount() > 0) {
      Last = Rows()->Items(I);
      break;
    }
  ASSERT_NE(Last, nullptr);
  EXPECT_EQ(Last->MainHeight(), 2 * LineH());
  TcxGridRowFooterViewInfo* GroupFooter = Last->Footers(0);
  EXPECT_EQ(GroupFooter->Bounds.Top, Last->Bounds.Top + Last->MainHeight());
  TcxGridFooterCellViewInfo* GroupSum = FooterCellOf(GroupFooter, 3);
  ASSERT_NE(GroupSum, nullptr);
  EXPECT_TRUE(GroupSum->HasSummary());
  EXPECT_GE(GroupSum->Bounds.Top, FooterCellOf(GroupFooter, 0)->Bounds.Top + GroupFooter->ItemHeight() - 1);
  TPoint P = Center(GroupSum->Bounds);
  TPoint Local = BSite()->ScreenToClient(P);
  TcxCustomGridHitTest* Hit = BInfo()->GetHitTest(Local.X, Local.Y);
  ASSERT_NE(Hit, nullptr);
  EXPECT_EQ(Hit->HitTestCode(), 208);
  Save("banded-group-footers");
  // The group rows show their caption over the whole row: no band content covers it.
  TcxCustomGridRowViewInfo* GroupRow = Rows()->Items(0);
  ASSERT_TRUE(GroupRow->IsGroup());
  TcxViewParams GroupParams;
  Banded->Styles()->GetViewParams(vsGroup, nullptr, nullptr, GroupParams);
  TRect Caption = GroupRow->Bounds;
  EXPECT_EQ(H.Pixel(Screen({Caption.Right - 3, (Caption.Top + Caption.Bottom) / 2})) & 0xFFFFFF,
            ColorToRGB(GroupParams.Color) & 0xFFFFFF);
  // The preview: the Name column's text under every row's cells.
  Banded->Columns(2)->SetGroupIndex(-1);
  Banded->Preview()->SetColumn(Banded->Columns(1));
  Banded->Preview()->SetVisible(true);
  H.RunUntilIdle();
  auto* Row = static_cast<TcxGridDataRowViewInfo*>(Rows()->Items(0));
  ASSERT_NE(Row->PreviewCell(), nullptr);
  EXPECT_EQ(Row->CellsAreaBounds().Height(), 2 * LineH());
  EXPECT_EQ(Row->PreviewCell()->Bounds.Top, Row->CellsAreaBounds().Bottom);
  EXPECT_EQ(Row->FindCell(Banded->Columns(3))->Bounds.Bottom, Row->CellsAreaBounds().Bottom);
  EXPECT_EQ(Row->PreviewCell()->GetText(), "Tour 1");
  Save("banded-preview");
}

// The grid lines inside a band come with the cells area: vertical ones only while the
// header has several lines, horizontal ones only with glBoth and a band of several rows.
TEST_F(BandedRowsTest, TheCellsAreaCarriesTheGridLinesInsideABand) {
  // Band Where: City over Price (two rows); Tour: Id beside Name, Name two lines high.
  Banded->Columns(1)->Position()->SetLineCount(2);
  struct Case {
    TcxGridLines Lines;
    int Vert, Horz;  // lines in the Tour band (left of Name), in the Where band (above Price)
  } Cases[] = {{glBoth, 1, 1}, {glVertical, 1, 0}, {glHorizontal, 0, 0}, {glNone, 0, 0}};
  for (const Case& C : Cases) {
    Banded->OptionsView()->SetGridLines(C.Lines);
    H.RunUntilIdle();
    ASSERT_TRUE(Rows()->IsCellsAreaVisible());
    auto* Row = static_cast<TcxGridDataRowViewInfo*>(Rows()->Items(0));
    auto* Area = static_cast<TcxGridBandedDataRowCellsAreaViewInfo*>(Row->CellsAreaViewInfo());
    ASSERT_NE(Area, nullptr);
    ASSERT_EQ(Area->Count(), 2);
    std::vector<TRect> Tour = Area->Items(0)->Lines();
    std::vector<TRect> Where = Area->Items(1)->Lines();
    ASSERT_EQ(int(Tour.size()), C.Vert) << C.Lines;
    ASSERT_EQ(int(Where.size()), C.Horz) << C.Lines;
    if (C.Vert) {
      TRect Name = Row->FindCell(Banded->Columns(1))->Bounds;
      EXPECT_EQ(Tour[0], Rect(Name.Left - 1, Name.Top, Name.Left, Name.Bottom));
    }
    if (C.Horz) {
      TRect Price = Row->FindCell(Banded->Columns(3))->Bounds;
      EXPECT_EQ(Where[0], Rect(Price.Left, Price.Top - 1, Price.Right, Price.Top));
      // Painted in the grid line colour, under the Id cell's second line too (the line
      // left of Name runs down its whole height).
      TRect Id = Row->FindCell(Banded->Columns(0))->Bounds;
      EXPECT_EQ(H.Pixel(Screen({Id.Right - 1, Id.Bottom + LineH() / 2})) & 0xFFFFFF,
                ColorToRGB(BInfo()->GetGridLineColor()) & 0xFFFFFF);
    }
  }
  Save("banded-inner-lines");
  // One unfixed band with one row of sizable columns on one line: the rows are the table's.
  Banded->Columns(1)->Position()->SetLineCount(1);
  Banded->Columns(3)->Position()->SetBandIndex(0);
  Banded->Columns(2)->Position()->SetBandIndex(0);
  WhereBand->SetVisible(false);
  H.RunUntilIdle();
  EXPECT_FALSE(Rows()->IsCellsAreaVisible());
  // A band without columns, or a fixed band, brings the cells area back.
  WhereBand->SetVisible(true);
  H.RunUntilIdle();
  EXPECT_TRUE(Rows()->IsCellsAreaVisible());
  WhereBand->SetVisible(false);
  TourBand->SetFixedKind(fkLeft);
  H.RunUntilIdle();
  EXPECT_TRUE(Rows()->IsCellsAreaVisible());
}

// A band's styles: its header, its background under short column headers, and its content
// behind its cells and in its free room; unassigned they follow the view, and a column's
// own content style wins over its band's.
TEST_F(BandedRowsTest, BandStylesColourTheBandsHeaderBackgroundAndContent) {
  auto Rgb = [](TColor C) { return ColorToRGB(C) & 0xFFFFFF; };
  auto PixelAt = [&](TPoint P) { return H.Pixel(Screen(P)) & 0xFFFFFF; };
  auto Style = [&](TColor C) {
    auto* S = new TcxStyle(Form.get());
    S->SetColor(C);
    return S;
  };
  Banded->Controller()->SetFocusedRecordIndex(5);  // row 0 drawn plain
  H.RunUntilIdle();
  TRect Id = HeaderOf(0);
  TPoint UnderId{(Id.Left + Id.Right) / 2, Id.Bottom + 4};
  auto Free = [&] {  // the Tour band's free room in row 0, under the one-line Id cell
    TRect Cell = CellOf(0, 0)->Bounds;
    return TPoint{(Cell.Left + Cell.Right) / 2, Cell.Bottom + LineH() / 2};
  };
  // Defaults: the look's band background and header colours, the view's content.
  EXPECT_EQ(PixelAt(UnderId), Rgb(clBtnShadow));
  TRect Plain = BInfo()->FindBand(TourBand)->Header->Bounds;
  EXPECT_EQ(PixelAt({Plain.Left + 4, Plain.Top + 4}), Rgb(clBtnFace));
  EXPECT_EQ(PixelAt(Free()), Rgb(clWindow));

  TourBand->Styles()->SetBackground(Style(clYellow));
  TourBand->Styles()->SetHeader(Style(clLime));
  TourBand->Styles()->SetContent(Style(clAqua));
  H.RunUntilIdle();
  Save("banded-band-styles");
  TRect TourHeader = BInfo()->FindBand(TourBand)->Header->Bounds;
  EXPECT_EQ(PixelAt({TourHeader.Left + 4, TourHeader.Top + 4}), Rgb(clLime));
  EXPECT_EQ(PixelAt({BInfo()->FindBand(WhereBand)->Header->Bounds.Left + 4, TourHeader.Top + 4}), Rgb(clBtnFace));
  EXPECT_EQ(PixelAt(UnderId), Rgb(clYellow));
  EXPECT_EQ(PixelAt(Free()), Rgb(clAqua));
  TcxViewParams P;
  CellOf(0, 1)->GetViewParams(P);
  EXPECT_EQ(P.Color, clAqua);  // Name lies in the Tour band
  CellOf(0, 2)->GetViewParams(P);
  EXPECT_NE(P.Color, clAqua);  // City does not
  // The column's own content style wins; the band header's event wins over its style.
  Banded->Columns(1)->SetContentStyle(Style(clFuchsia));
  TcxStyle* Red = Style(clRed);
  TourBand->Styles()->OnGetHeaderStyle = [&](TcxGridBandedTableView*, TcxGridBand*, TcxStyle*& AStyle) { AStyle = Red; };
  Banded->LayoutChanged();
  H.RunUntilIdle();
  CellOf(0, 1)->GetViewParams(P);
  EXPECT_EQ(P.Color, clFuchsia);
  EXPECT_EQ(PixelAt({TourHeader.Left + 4, TourHeader.Top + 4}), Rgb(clRed));
  // The view's BandHeader style colours the headers of bands without their own.
  Banded->Styles()->SetBandHeader(Style(clNavy));
  H.RunUntilIdle();
  EXPECT_EQ(PixelAt({BInfo()->FindBand(WhereBand)->Header->Bounds.Left + 4, TourHeader.Top + 4}), Rgb(clNavy));
  // A selected row shows the selection also in the band's free room.
  Banded->Controller()->SetFocusedRecordIndex(0);
  Banded->GetSite()->SetFocus();
  H.RunUntilIdle();
  EXPECT_NE(PixelAt(Free()), Rgb(clAqua));
}

// A band's Content stands for the view's content under the band's columns: the view's content
// handler is still told which column is drawn, and a column's own content style (its handler's
// too) wins over the band's.
TEST_F(BandedRowsTest, ABandsContentKeepsTheColumnForTheHandlersAndYieldsToTheColumnsOwnStyle) {
  auto Style = [&](TColor C) {
    auto* S = new TcxStyle(Form.get());
    S->SetColor(C);
    return S;
  };
  TourBand->Styles()->SetContent(Style(clAqua));
  auto* NavyText = new TcxStyle(Form.get());
  NavyText->SetTextColor(clNavy);
  TcxGridBandedColumn* Name = Banded->Columns(1);  // in the Tour band
  std::vector<TcxCustomGridTableItem*> Asked;
  Banded->Styles()->OnGetContentStyle = [&](TcxCustomGridTableView*, TcxCustomGridRecord*,
                                            TcxCustomGridTableItem* AItem, TcxStyle*& AStyle) {
    Asked.push_back(AItem);
    if (AItem == Name) AStyle = NavyText;
  };
  TcxCustomGridRecord* Record = Banded->ViewData()->Records(0);
  TcxViewParams P;
  Banded->Styles()->GetContentParams(Record, Name, P);
  EXPECT_EQ(P.Color, clAqua);  // the band's colour
  EXPECT_EQ(P.TextColor, clNavy);  // what the band leaves open: the view's look for this column
  EXPECT_EQ(Asked, std::vector<TcxCustomGridTableItem*>{Name});

  // The column's handler gives it a style of its own: that wins over the band's.
  TcxStyle* Fuchsia = Style(clFuchsia);
  Name->Styles()->OnGetContentStyle = [&](TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridTableItem*,
                                          TcxStyle*& AStyle) { AStyle = Fuchsia; };
  Banded->Styles()->GetContentParams(Record, Name, P);
  EXPECT_EQ(P.Color, clFuchsia);
  EXPECT_EQ(P.TextColor, clNavy);
  // Without a style from the handler the band's colour comes back.
  Name->Styles()->OnGetContentStyle = [&](TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridTableItem*,
                                          TcxStyle*& AStyle) { AStyle = nullptr; };
  Banded->Styles()->GetContentParams(Record, Name, P);
  EXPECT_EQ(P.Color, clAqua);
  // What the column's own style leaves open is its band's: a style with a text colour only
  // keeps the band's background.
  auto* RedText = new TcxStyle(Form.get());
  RedText->SetTextColor(clRed);
  Name->SetContentStyle(RedText);
  Banded->Styles()->GetContentParams(Record, Name, P);
  EXPECT_EQ(P.Color, clAqua);
  EXPECT_EQ(P.TextColor, clRed);
}

// With ColumnAutoWidth the bands share the client width; sizing the middle band keeps the
// first one's width, gives the middle one the new width and lets the last take the rest.
TEST_F(BandedRowsTest, UnderAutoWidthSizingABandMovesOnlyTheBandsRightOfIt) {
  TcxGridBand* Cost = Banded->Bands()->Add();
  Cost->SetCaption("Cost");
  Banded->Columns(3)->Position()->SetBandIndex(2);
  Banded->Columns(3)->SetWidth(80);
  Banded->OptionsView()->SetColumnAutoWidth(true);
  H.RunUntilIdle();
  auto Shown = [&](TcxGridBand* B) { return BInfo()->FindBand(B)->Bounds.Width(); };
  int Client = BInfo()->ClientBounds().Width();
  EXPECT_EQ(Shown(TourBand) + Shown(WhereBand) + Shown(Cost), Client);
  int Tour = Shown(TourBand), Where = Shown(WhereBand);
  TRect Edge = BInfo()->FindBand(WhereBand)->Header->Bounds;
  // Escape while dragging leaves the band as it was.
  TPoint From = Screen({Edge.Right - 1, (Edge.Top + Edge.Bottom) / 2});
  H.Press(From);
  H.MoveTo({From.X + 10, From.Y});
  H.MoveTo({From.X + 20, From.Y});
  H.RunUntilIdle();
  Save("banded-band-sizing-mark");
  H.Key(VK_ESCAPE);
  H.Release({From.X + 20, From.Y});
  H.RunUntilIdle();
  EXPECT_EQ(Shown(WhereBand), Where);
  EXPECT_EQ(WhereBand->Width(), 0);
  H.Advance(1000);
  H.Drag(From, {From.X + 30, From.Y});
  H.RunUntilIdle();
  Save("banded-auto-width-band-sized");
  EXPECT_EQ(TourBand->Width(), Tour);
  EXPECT_EQ(WhereBand->Width(), Where + 30);
  EXPECT_EQ(Cost->Width(), Client - Tour - Where - 30);
  EXPECT_EQ(Shown(TourBand), Tour);
  EXPECT_EQ(Shown(WhereBand), Where + 30);
  EXPECT_EQ(Shown(TourBand) + Shown(WhereBand) + Shown(Cost), Client);
  // No wider than leaves the last band its columns' minimum.
  Edge = BInfo()->FindBand(WhereBand)->Header->Bounds;
  From = Screen({Edge.Right - 1, (Edge.Top + Edge.Bottom) / 2});
  H.Drag(From, {From.X + 400, From.Y});
  H.RunUntilIdle();
  EXPECT_EQ(Shown(Cost), Banded->Columns(3)->MinWidth());
  EXPECT_EQ(Shown(TourBand), Tour);
}

// Inside a band of a set width, sizing a column moves only the columns right of it in its
// band row; the band keeps its width.
TEST_F(BandedRowsTest, SizingAColumnInsideABandOfSetWidth) {
  TourBand->SetWidth(200);
  H.RunUntilIdle();
  EXPECT_EQ(HeaderOf(0).Width(), 62);  // 40 : 90 stretched to 200, rounded
  EXPECT_EQ(HeaderOf(1).Width(), 138);
  TRect Id = HeaderOf(0);
  TPoint From = Screen({Id.Right - 1, (Id.Top + Id.Bottom) / 2});
  H.Press(From);
  H.MoveTo({From.X + 10, From.Y});
  H.MoveTo({From.X + 20, From.Y});
  H.RunUntilIdle();
  Save("banded-column-sizing-mark");
  H.Release({From.X + 20, From.Y});
  H.RunUntilIdle();
  EXPECT_EQ(HeaderOf(0).Width(), 82);
  EXPECT_EQ(HeaderOf(1).Width(), 118);
  EXPECT_EQ(BInfo()->FindBand(TourBand)->Bounds.Width(), 200);
  EXPECT_EQ(Banded->Columns(0)->Width(), 82);
  EXPECT_EQ(Banded->Columns(1)->Width(), 118);
  // Escape cancels a sizing under way.
  Id = HeaderOf(0);
  From = Screen({Id.Right - 1, (Id.Top + Id.Bottom) / 2});
  H.Press(From);
  H.MoveTo({From.X + 15, From.Y});
  H.RunUntilIdle();
  H.Key(VK_ESCAPE);
  H.Release({From.X + 15, From.Y});
  H.RunUntilIdle();
  EXPECT_EQ(HeaderOf(0).Width(), 82);
}

// While the header has several lines DataRowHeight and CellAutoHeight leave the rows alone.
TEST_F(BandedRowsTest, RowHeightOptionsOnlyApplyToOneLineHeaders) {
  int Natural = LineH();
  Banded->OptionsView()->SetDataRowHeight(40);
  Banded->OptionsView()->SetCellAutoHeight(true);
  H.RunUntilIdle();
  EXPECT_EQ(Rows()->DataRowHeight(), 2 * Natural);
  EXPECT_EQ(Rows()->Items(0)->Height(), 2 * Natural);
  // Price joins City's row: one line, and the set height counts.
  Banded->Columns(3)->Position()->SetRowIndex(0);
  H.RunUntilIdle();
  EXPECT_EQ(BInfo()->LineCount(), 1);
  EXPECT_EQ(Rows()->DataRowHeight(), 40);
}

// While the header has several lines the data rows keep the height of their lines: the
// indicator offers no edge to size them, even with DataRowSizing on; with one line it does.
TEST_F(BandedRowsTest, DataRowSizingOnlyAppliesToOneLineHeaders) {
  Banded->OptionsCustomize()->DataRowSizing = true;
  H.RunUntilIdle();
  auto EdgeCode = [&] {
    TcxCustomGridRowViewInfo* Row = static_cast<TcxCustomGridRowViewInfo*>(Rows()->GetItem(0));
    const TRect& Cell = Row->IndicatorItem->Bounds;
    return BInfo()->GetHitTest(TPoint{(Cell.Left + Cell.Right) / 2, Cell.Bottom - 2})->GetHitTestCode();
  };
  ASSERT_EQ(BInfo()->LineCount(), 2);
  EXPECT_NE(EdgeCode(), 214);
  Banded->Columns(3)->Position()->SetRowIndex(0);
  H.RunUntilIdle();
  ASSERT_EQ(BInfo()->LineCount(), 1);
  EXPECT_EQ(EdgeCode(), 214);
}

// With a left-fixed band and the view scrolled, the footer cell of an unfixed column that
// lies partly under the fixed band does not draw over it.
TEST_F(BandedRowsTest, FooterCellsOfScrolledColumnsStayOutOfTheFixedBand) {
  AddSummary(Banded->DataController()->Summary()->FooterSummaryItems(), 2)->SetKind(skCount);
  Banded->OptionsView()->SetFooter(true);
  TourBand->SetFixedKind(fkLeft);
  WhereBand->SetWidth(600);
  Banded->OnCustomDrawFooterCell = [&](TcxGridTableView*, TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* V, bool& ADone) {
    if (V->Column() != Banded->Columns(2)) return;
    ACanvas->SetBrushColor(clRed);
    ACanvas->FillRect(V->Bounds);
    ADone = true;
  };
  H.RunUntilIdle();
  Banded->Controller()->SetLeftPos(80);
  H.RunUntilIdle();
  TcxGridFooterCellViewInfo* City = FooterCellOf(BInfo()->FooterViewInfo(), 2);
  TRect Tour = BInfo()->FindBand(TourBand)->Bounds;
  ASSERT_LT(City->Bounds.Left, Tour.Right - 10);  // scrolled beneath the fixed band
  Save("banded-fixed-footer");
  int Y = (City->Bounds.Top + City->Bounds.Bottom) / 2;
  EXPECT_NE(H.Pixel(Screen({Tour.Right - 10, Y})) & 0xFFFFFF, ColorToRGB(clRed) & 0xFFFFFF);
  EXPECT_EQ(H.Pixel(Screen({Tour.Right + 10, Y})) & 0xFFFFFF, ColorToRGB(clRed) & 0xFFFFFF);
}

}  // namespace
