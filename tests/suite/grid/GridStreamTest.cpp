// A whole grid on a form written to the component stream and read back into another form:
// its levels with their options and styles, its views (a table view or a banded view with
// its bands) with their columns, summaries, preview, styles, style sheet and background
// pictures come back the same, and the copy shows what the original showed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Harness.h"
#include "suite/data/cxDataSummary.h"
#include "suite/editors-extra/cxDBNavigator.h"
#include "suite/editors/cxCurrencyEdit.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridBandedTableView.h"
#include "suite/grid/cxGridDBBandedTableView.h"
#include "suite/grid/cxGridDBTableView.h"
#include "suite/grid/cxGridTableView.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/grid/GridBitmaps.h"
#include "tests/suite/grid/PublishedCompare.h"

namespace {

TcxStyle* MakeStyle(TcxStyleRepository* ARepository, TComponent* AOwner, const char* AName) {
  auto* Style = static_cast<TcxStyle*>(ARepository->CreateStyleFor(TcxStyle::StaticClass(), AOwner));
  Style->SetName(AName);
  return Style;
}

// Tours of three routes in the routes view; one group row in the groups view.
void FillRoutes(TcxGridTableView* AView) {
  TcxCustomDataController* DC = AView->DataController();
  DC->ChangeValueTypeClass(0, TcxStringValueType);
  DC->ChangeValueTypeClass(1, TcxStringValueType);
  DC->ChangeValueTypeClass(2, TcxCurrencyValueType);
  DC->ChangeValueTypeClass(3, TcxStringValueType);
  static const char* Rows[4][4] = {{"漓江山水", "桂林", "1280", "含船票"},
                                   {"古城西安", "西安", "980", "兵马俑"},
                                   {"布达拉宫", "拉萨", "3600", "高原"},
                                   {"阳朔", "桂林", "760", "自行车"}};
  DC->SetRecordCount(4);
  for (int R = 0; R < 4; ++R)
    for (int C = 0; C < 4; ++C)
      DC->SetValue(R, C, C == 2 ? Variant(Currency::FromInt(std::stoi(Rows[R][C]))) : Variant(String(Rows[R][C])));
}

// The form the way a designer would have made it: a style repository with styles and a
// style sheet, and a grid with two tabs.
struct ToursForm {
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(40, 40, 600, 420));
  TcxGrid* Grid = nullptr;
  TcxGridTableView* Routes = nullptr;
  TcxGridTableView* Groups = nullptr;

  // ABanded: the routes are shown in two bands, "线路" (fixed at the left) and "费用".
  void Build(bool ABanded) {
    Form->SetName("ToursForm");
    auto* Repository = new TcxStyleRepository(Form.get());
    Repository->SetName("Styles");
    TcxStyle* Header = MakeStyle(Repository, Form.get(), "HeaderStyle");
    Header->SetColor(TColor(0x804000));
    Header->SetTextColor(clWhite);
    TcxStyle* Even = MakeStyle(Repository, Form.get(), "EvenStyle");
    Even->SetColor(TColor(0xF0E6D8));
    TcxStyle* Price = MakeStyle(Repository, Form.get(), "PriceStyle");
    Price->SetTextColor(clRed);
    TcxStyle* Footer = MakeStyle(Repository, Form.get(), "FooterStyle");
    Footer->SetColor(TColor(0xC0FFFF));
    TcxStyle* Tab = MakeStyle(Repository, Form.get(), "TabStyle");
    Tab->SetColor(TColor(0xD0FFD0));
    TcxCustomStyleSheet* Sheet = Repository->CreateStyleSheetFor(
        ABanded ? TcxGridBandedTableViewStyleSheet::StaticClass() : TcxGridTableViewStyleSheet::StaticClass(),
        Form.get());
    Sheet->SetName("ToursSheet");
    Sheet->SetCaption("旅游");
    static_cast<TcxStyles*>(Sheet->Styles())->SetStyle(vsFooter, Footer);

    Grid = new TcxGrid(Form.get());
    Grid->AfterConstruction();
    Grid->SetName("Grid");
    Grid->SetParent(Form.get());
    Grid->SetBounds(8, 8, 540, 360);
    Grid->LookAndFeel()->SetKind(lfStandard);
    Grid->SetDragOpeningWaitTime(300);
    Grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
    Grid->RootLevelStyles()->SetTab(Tab);

    if (ABanded)
      Routes = TcxCustomGridView::Create<TcxGridBandedTableView>(Form.get());
    else
      Routes = TcxCustomGridView::Create<TcxGridTableView>(Form.get());
    Routes->SetName("RoutesView");
    TcxGridLevel* RoutesLevel = Grid->RootLevel()->Add();
    RoutesLevel->SetName("RoutesLevel");
    RoutesLevel->SetCaption("线路");
    RoutesLevel->SetGridView(Routes);
    const char* Captions[] = {"线路", "城市", "价格", "备注"};
    for (const char* Caption : Captions) Routes->CreateColumn()->SetCaption(Caption);
    Routes->Columns(0)->SetWidth(150);
    Routes->Columns(0)->SetHeaderStyle(Header);
    Routes->Columns(2)->SetPropertiesClassName("TcxCurrencyEditProperties");
    static_cast<TcxCurrencyEditProperties*>(Routes->Columns(2)->Properties())->SetDecimalPlaces(0);
    Routes->Columns(2)->SetContentStyle(Price);
    Routes->Columns(2)->SetFooterStyle(Header);
    Routes->Columns(2)->SetWidth(110);
    Routes->Styles()->SetStyle(vsHeader, Header);
    Routes->Styles()->SetStyle(vsContentEven, Even);
    Routes->Styles()->SetStyleSheet(Sheet);
    Routes->OptionsView()->SetFooter(true);
    Routes->OptionsView()->SetGroupByBox(false);
    Routes->OptionsView()->SetIndicator(true);
    Routes->Preview()->SetColumn(Routes->Columns(3));
    Routes->Preview()->SetVisible(true);
    Routes->Preview()->SetLeftIndent(24);
    DrawTile(Routes->BackgroundBitmaps()->Background(), 16, TColor(0xFFF4E8), TColor(0xFFFFFF));
    TcxDataSummary* Summary = Routes->DataController()->Summary();
    TcxDataSummaryItem* Total = Summary->FooterSummaryItems()->Add();
    Total->SetItemLink(Routes->Columns(2));
    Total->SetKind(skSum);
    Total->SetFormat("合计 0");
    TcxDataSummaryItem* Count = Summary->DefaultGroupSummaryItems()->Add();
    Count->SetItemLink(Routes->Columns(0));
    Count->SetKind(skCount);
    TcxDataSummaryGroup* ByCity = Summary->SummaryGroups()->Add();
    ByCity->Links()->Add()->SetItemLink(Routes->Columns(1));
    TcxDataSummaryItem* Dearest = ByCity->SummaryItems()->Add();
    Dearest->SetItemLink(Routes->Columns(2));
    Dearest->SetKind(skMax);
    // Only the routes of Guilin.
    TcxDataFilterCriteria* Filter = Routes->DataController()->Filter();
    Filter->AddItem(nullptr, Routes->Columns(1), fokEqual, Variant(String("桂林")), "桂林");
    Filter->SetActive(true);
    if (auto* Banded = dynamic_cast<TcxGridBandedTableView*>(Routes)) {
      TcxGridBand* Route = Banded->Bands()->Add();
      Route->SetCaption("线路");
      Route->SetFixedKind(fkLeft);
      TcxGridBand* Money = Banded->Bands()->Add();
      Money->SetCaption("费用");
      Money->SetWidth(200);
      Money->Styles()->SetHeader(Tab);
      Money->Styles()->SetContent(Even);
      const int Places[4][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 1, 0}};  // band, row, place
      for (int I = 0; I < 4; ++I) {
        TcxGridBandedColumnPosition* P = Banded->Columns(I)->Position();
        P->SetBandIndex(Places[I][0]);
        P->SetRowIndex(Places[I][1]);
        P->SetColIndex(Places[I][2]);
      }
      Banded->Columns(0)->Position()->SetLineCount(2);
      Banded->Styles()->SetBandHeader(Header);
      Routes->Preview()->SetVisible(false);
      DrawTile(Banded->BackgroundBitmaps()->GetValue(bbBandBackground), 8, TColor(0xD0D0FF), TColor(0xFFFFFF));
    }

    Groups = TcxCustomGridView::Create<TcxGridTableView>(Form.get());
    Groups->SetName("GroupsView");
    TcxGridLevel* GroupsLevel = Grid->RootLevel()->Add();
    GroupsLevel->SetName("GroupsLevel");
    GroupsLevel->SetCaption("团队");
    GroupsLevel->SetMaxDetailHeight(200);
    GroupsLevel->SetGridView(Groups);
    Groups->CreateColumn()->SetCaption("团号");
    Groups->OptionsView()->SetGridLines(glHorizontal);
    DrawTile(Groups->BackgroundBitmaps()->GetValue(bbHeader), 8, clYellow, clWhite);
  }
};

class GridStreamTest : public ::testing::Test {
protected:
  THarness H;
  void SavePng(const char* AName) {
    if (const char* Dir = std::getenv("GRID_PNG_DIR")) H.SaveScreen(String(Dir) + "/" + AName + ".png");
  }
};

// Reads the written original into Copy and checks that it is the same grid.
void ExpectTheSameGrid(ToursForm& Original, ToursForm& Copy) {
  // The form's own class names its repository; the styles are found by their registration.
  RegisterClass(TcxStyleRepository::StaticClass());
  const String Bytes = WriteRoot(Original.Form.get());
  ReadRoot(Bytes, Copy.Form.get());
  auto* Grid = dynamic_cast<TcxGrid*>(Copy.Form->FindComponent("Grid"));
  ASSERT_NE(Grid, nullptr);
  EXPECT_EQ(Grid->Parent(), Copy.Form.get());
  ExpectSamePublished(Original.Grid, Grid, "Grid.");
  // The levels: two tabs in order, each with its view; the first one active.
  ASSERT_EQ(Grid->RootLevel()->Count(), 2);
  EXPECT_EQ(Grid->RootLevelOptions()->DetailTabsPosition(), dtpTop);
  EXPECT_EQ(Grid->RootLevelStyles()->Tab(), Copy.Form->FindComponent("TabStyle"));
  EXPECT_EQ(Grid->DragOpeningWaitTime(), 300);
  for (int I = 0; I < 2; ++I)
    ExpectSamePublished(Original.Grid->RootLevel()->Items(I), Grid->RootLevel()->Items(I),
                        "Level" + std::to_string(I) + ".");
  TcxGridLevel* RoutesLevel = Grid->RootLevel()->Items(0);
  EXPECT_EQ(RoutesLevel->Caption(), "线路");
  EXPECT_EQ(Grid->RootLevel()->Items(1)->MaxDetailHeight(), 200);
  EXPECT_EQ(Grid->ActiveTabLevel(), RoutesLevel);
  auto* Routes = dynamic_cast<TcxGridTableView*>(RoutesLevel->GridView());
  ASSERT_NE(Routes, nullptr);
  EXPECT_EQ(Routes, Copy.Form->FindComponent("RoutesView"));
  EXPECT_EQ(Routes->Grid(), Grid);
  EXPECT_EQ(Grid->FocusedView(), Routes);

  // The views, their columns and summaries.
  auto* Groups = dynamic_cast<TcxGridTableView*>(Grid->RootLevel()->Items(1)->GridView());
  ASSERT_NE(Groups, nullptr);
  ExpectSamePublished(Original.Routes, Routes, "Routes.");
  ExpectSamePublished(Original.Groups, Groups, "Groups.");
  ASSERT_EQ(Routes->ColumnCount(), 4);
  for (int I = 0; I < 4; ++I)
    ExpectSamePublished(Original.Routes->Columns(I), Routes->Columns(I), "Columns[" + std::to_string(I) + "].");
  EXPECT_EQ(Routes->Columns(2)->ContentStyle(), Copy.Form->FindComponent("PriceStyle"));
  EXPECT_EQ(Routes->Columns(2)->FooterStyle(), Copy.Form->FindComponent("HeaderStyle"));
  EXPECT_EQ(Routes->Columns(0)->HeaderStyle(), Copy.Form->FindComponent("HeaderStyle"));
  TcxDataSummary* Summary = Routes->DataController()->Summary();
  ASSERT_EQ(Summary->FooterSummaryItems()->Count(), 1);
  auto* Total = dynamic_cast<TcxGridTableSummaryItem*>(Summary->FooterSummaryItems()->Items(0));
  ASSERT_NE(Total, nullptr);
  EXPECT_EQ(Total->Column(), Routes->Columns(2));
  EXPECT_EQ(Total->Kind(), skSum);
  EXPECT_EQ(Total->Format(), "合计 0");
  ASSERT_EQ(Summary->DefaultGroupSummaryItems()->Count(), 1);
  EXPECT_EQ(static_cast<TcxGridTableSummaryItem*>(Summary->DefaultGroupSummaryItems()->Items(0))->Column(),
            Routes->Columns(0));
  ASSERT_EQ(Summary->SummaryGroups()->Count(), 1);
  TcxDataSummaryGroup* ByCity = Summary->SummaryGroups()->Items(0);
  ASSERT_EQ(ByCity->Links()->Count(), 1);
  EXPECT_EQ(static_cast<TcxGridTableSummaryGroupItemLink*>(ByCity->Links()->Items(0))->Column(), Routes->Columns(1));
  ASSERT_EQ(ByCity->SummaryItems()->Count(), 1);
  EXPECT_EQ(static_cast<TcxGridTableSummaryItem*>(ByCity->SummaryItems()->Items(0))->Column(), Routes->Columns(2));
  EXPECT_EQ(ByCity->SummaryItems()->Items(0)->Kind(), skMax);
  EXPECT_EQ(Routes->Preview()->Column(), Routes->Columns(3));
  EXPECT_EQ(Routes->Preview()->Visible(), Original.Routes->Preview()->Visible());
  // The filter names the copy's column.
  TcxDataFilterCriteria* Filter = Routes->DataController()->Filter();
  EXPECT_TRUE(Filter->Active());
  EXPECT_EQ(Filter->FilterText(), Original.Routes->DataController()->Filter()->FilterText());
  EXPECT_NE(Filter->FindItemByItemLink(Routes->Columns(1)), nullptr);

  // Styles and the style sheet are those of the copy's repository.
  auto* Sheet = dynamic_cast<TcxCustomStyleSheet*>(Copy.Form->FindComponent("ToursSheet"));
  ASSERT_NE(Sheet, nullptr);
  EXPECT_EQ(Sheet->ClassType(), Copy.Form->FindComponent("ToursSheet")->ClassType());
  EXPECT_EQ(Sheet->ClassName(), Original.Form->FindComponent("ToursSheet")->ClassName());
  EXPECT_EQ(Sheet->Caption(), "旅游");
  EXPECT_EQ(static_cast<TcxStyles*>(Sheet->Styles())->GetStyle(vsFooter), Copy.Form->FindComponent("FooterStyle"));
  EXPECT_EQ(Routes->Styles()->StyleSheet(), Sheet);
  EXPECT_EQ(Routes->Styles()->GetStyle(vsContentEven), Copy.Form->FindComponent("EvenStyle"));
  // A slot the sheet gives is the sheet's, not the view's own.
  EXPECT_EQ(Routes->Styles()->GetStyle(vsFooter), Copy.Form->FindComponent("FooterStyle"));
  EXPECT_EQ(Routes->Styles()->Count(), Original.Routes->Styles()->Count());
  // The pictures, pixel for pixel.
  TBitmap* Tile = Routes->BackgroundBitmaps()->GetBitmap(bbBackground);
  ASSERT_NE(Tile, nullptr);
  ASSERT_EQ(Tile->Width(), 16);
  for (TPoint P : {TPoint{0, 0}, TPoint{5, 1}, TPoint{13, 9}})
    EXPECT_EQ(Tile->Canvas()->Pixels(P.X, P.Y),
              Original.Routes->BackgroundBitmaps()->GetBitmap(bbBackground)->Canvas()->Pixels(P.X, P.Y));
  EXPECT_TRUE(Groups->BackgroundBitmaps()->IsValueStored(bbHeader));
  EXPECT_FALSE(Groups->BackgroundBitmaps()->IsValueStored(bbBackground));

  // Written again, the copy gives the same bytes.
  EXPECT_EQ(WriteRoot(Copy.Form.get()), Bytes);
}

// Each class publishes these names; with AInOrder, in the order they are listed.
struct PublishedNames {
  TClass Class;
  std::vector<const char*> Names;
};
void ExpectPublishes(const std::vector<PublishedNames>& ALists, bool AInOrder) {
  for (const PublishedNames& List : ALists) {
    const std::vector<PPropInfo>& Infos = GetPropInfos(List.Class);
    ptrdiff_t Last = -1;
    for (const char* Name : List.Names) {
      auto At = std::find_if(Infos.begin(), Infos.end(), [&](PPropInfo I) { return String(I->Name) == Name; });
      if (At == Infos.end()) {
        ADD_FAILURE() << List.Class->Name << "." << Name << " is not published";
        continue;
      }
      if (AInOrder) {
        EXPECT_GT(At - Infos.begin(), Last) << List.Class->Name << "." << Name << " out of order";
      }
      Last = At - Infos.begin();
    }
  }
}

// The footer cell of a column.
TcxGridFooterCellViewInfo* FooterCellOf(TcxGridTableView* AView, TcxGridColumn* AColumn) {
  TcxGridFooterViewInfo* Footer = AView->ViewInfo()->FooterViewInfo();
  for (int I = 0; I < Footer->Count(); ++I)
    if (Footer->Items(I)->Column() == AColumn) return Footer->Items(I);
  return nullptr;
}

TEST_F(GridStreamTest, AWholeGridReadBackIsTheSameGrid) {
  ToursForm Original, Copy;
  Original.Build(false);
  ExpectTheSameGrid(Original, Copy);
  // The copy shows the same: the footer sums the copy's prices.
  auto* Routes = dynamic_cast<TcxGridTableView*>(Copy.Form->FindComponent("RoutesView"));
  ASSERT_NE(Routes, nullptr);
  FillRoutes(Routes);
  Copy.Form->Show();
  H.RunUntilIdle();
  TcxGridFooterCellViewInfo* Total = FooterCellOf(Routes, Routes->Columns(2));
  ASSERT_NE(Total, nullptr);
  // The two routes of Guilin pass the filter.
  EXPECT_EQ(Routes->ViewData()->RecordCount(), 2);
  EXPECT_NE(Total->GetText().find("2040"), String::npos) << Total->GetText();
  SavePng("stream-copy");
}

TEST_F(GridStreamTest, ABandedGridReadBackIsTheSameGrid) {
  ToursForm Original, Copy;
  Original.Build(true);
  ExpectTheSameGrid(Original, Copy);
  auto* Routes = dynamic_cast<TcxGridBandedTableView*>(Copy.Form->FindComponent("RoutesView"));
  ASSERT_NE(Routes, nullptr);
  // The bands with their settings and styles, every column in its band, row and place.
  ASSERT_EQ(Routes->Bands()->Count(), 2);
  for (int I = 0; I < 2; ++I)
    ExpectSamePublished(static_cast<TcxGridBandedTableView*>(Original.Routes)->Bands()->Items(I),
                        Routes->Bands()->Items(I), "Bands[" + std::to_string(I) + "].");
  EXPECT_EQ(Routes->Bands()->Items(0)->FixedKind(), fkLeft);
  EXPECT_EQ(Routes->Bands()->Items(1)->Caption(), "费用");
  EXPECT_EQ(Routes->Bands()->Items(1)->Styles()->Header(), Copy.Form->FindComponent("TabStyle"));
  EXPECT_EQ(Routes->Bands()->Items(1)->Styles()->Content(), Copy.Form->FindComponent("EvenStyle"));
  EXPECT_EQ(Routes->Styles()->BandHeader(), Copy.Form->FindComponent("HeaderStyle"));
  EXPECT_TRUE(Routes->BackgroundBitmaps()->IsValueStored(bbBandBackground));
  const int Places[4][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 1, 0}};
  for (int I = 0; I < 4; ++I) {
    TcxGridBandedColumnPosition* P = Routes->Columns(I)->Position();
    EXPECT_EQ(P->BandIndex(), Places[I][0]) << I;
    EXPECT_EQ(P->RowIndex(), Places[I][1]) << I;
    EXPECT_EQ(P->ColIndex(), Places[I][2]) << I;
  }
  EXPECT_EQ(Routes->Columns(0)->Position()->LineCount(), 2);
  // It shows the same: two band headers, the sum under the price.
  FillRoutes(Routes);
  Copy.Form->Show();
  H.RunUntilIdle();
  EXPECT_EQ(Routes->ViewInfo()->BandCount(), 2);
  TcxGridFooterCellViewInfo* Total = FooterCellOf(Routes, Routes->Columns(2));
  ASSERT_NE(Total, nullptr);
  EXPECT_EQ(Routes->ViewData()->RecordCount(), 2);
  EXPECT_NE(Total->GetText().find("2040"), String::npos) << Total->GetText();
  SavePng("stream-copy-banded");
}


// A stream read into the form that holds the grid already, as an inherited form's stream
// is: the form, its grid and the routes view are marked as there already (found by name,
// not made), and the view's part holds only what AViewPart writes, then the children that
// AViewChildren writes. Without AWithGrid the stream holds the view alone, right under the
// form.
String InheritedRoutesStream(const std::function<void(TWriter&)>& AViewPart, bool AWithGrid = true,
                             const std::function<void(TWriter&)>& AViewChildren = nullptr) {
  TMemoryStream Stream;
  TWriter W(&Stream);
  const auto Inherited = static_cast<TValueType>(0xF0 | (1 << ffInherited));
  W.WriteSignature();
  W.WriteStr("TForm");
  W.WriteStr("ToursForm");
  W.WriteListEnd();  // the form's properties
  if (AWithGrid) {
    W.WriteValue(Inherited);
    W.WriteStr("TcxGrid");
    W.WriteStr("Grid");
    W.WriteListEnd();  // the grid's properties
  }
  W.WriteValue(Inherited);
  W.WriteStr("TcxGridBandedTableView");
  W.WriteStr("RoutesView");
  AViewPart(W);
  W.WriteListEnd();  // the view's properties
  if (AViewChildren) AViewChildren(W);
  W.WriteListEnd();  // the view's children
  if (AWithGrid) W.WriteListEnd();  // the grid's children
  W.WriteListEnd();  // the form's children
  String Bytes(static_cast<size_t>(Stream.Size()), '\0');
  Stream.SetPosition(0);
  Stream.ReadBuffer(Bytes.data(), Stream.Size());
  return Bytes;
}

// A stored list ("Items", "Bands") of property lists, one per entry; an entry writes what
// its function writes (nothing for an entry the stream leaves alone).
void WriteStoredList(TWriter& W, const char* AName, const std::vector<std::function<void(TWriter&)>>& AEntries) {
  W.WriteStr(AName);
  W.WriteListBegin();
  for (const auto& Entry : AEntries) {
    W.WriteListBegin();
    if (Entry) Entry(W);
    W.WriteListEnd();
  }
  W.WriteListEnd();
}

// A column's place as the stream writes it.
std::function<void(TWriter&)> PlaceEntry(int ABand, int ARow, int ACol) {
  return [=](TWriter& W) {
    W.WriteStr("Position.BandIndex");
    W.WriteInteger(ABand);
    W.WriteStr("Position.ColIndex");
    W.WriteInteger(ACol);
    W.WriteStr("Position.RowIndex");
    W.WriteInteger(ARow);
  };
}

struct Place {
  int Band, Row, Col;
  bool operator==(const Place&) const = default;
};
void PrintTo(const Place& P, std::ostream* Out) { *Out << "(" << P.Band << "," << P.Row << "," << P.Col << ")"; }

// A component of the form whose one property, when read, notes the grid's update lock: put
// among the view's children in a stream, it tells whether the grid is held while the view's
// part is read.
class TGridLockProbe : public TComponent {
  TRAVEL_CLASS(TGridLockProbe, TComponent)
public:
  using TComponent::TComponent;
  TcxCustomGrid* Grid = nullptr;
  int LockSeen = -1;
  int Probe() const { return 0; }
  void SetProbe(int) { LockSeen = Grid->UpdateLockCount(); }
};
TRAVEL_IMPLEMENT_CLASS(TGridLockProbe, TComponent)
TRAVEL_PUBLISHED(TGridLockProbe) { P.Property("Probe", &TGridLockProbe::Probe, &TGridLockProbe::SetProbe); }

// The routes form of the banded grid, shown, with a fifth column, "天数", and its columns
// rearranged by code, so that no column stands where it was made:
//   band 0 (fixed left): row 0 [城市], row 1 [天数];  band 1: row 0 [备注, 线路, 价格].
class GridRereadTest : public GridStreamTest {
protected:
  ToursForm Form;
  TcxGridBandedTableView* Routes = nullptr;
  int Layouts = 0;
  // Columns 0-4: 线路, 城市, 价格, 备注, 天数.
  const std::vector<Place> Arranged = {{1, 0, 1}, {0, 0, 0}, {1, 0, 2}, {1, 0, 0}, {0, 1, 0}};

  void SetUp() override {
    RegisterClass(TcxStyleRepository::StaticClass());
    Form.Build(true);
    Routes = static_cast<TcxGridBandedTableView*>(Form.Routes);
    Routes->CreateColumn()->SetCaption("天数");
    // Moved one by one: each move puts a column at the end of its new row or before the
    // column at its place.
    auto Move = [this](int AColumn, int ABand, int ARow, int ACol) {
      TcxGridBandedColumnPosition* P = Routes->Columns(AColumn)->Position();
      P->SetBandIndex(ABand);
      P->SetRowIndex(ARow);
      P->SetColIndex(ACol);
    };
    Move(1, 0, 0, 0);
    Move(0, 1, 0, 0);
    Move(3, 1, 0, 0);
    Move(2, 1, 0, 2);
    Move(4, 0, 1, 0);
    ASSERT_EQ(Places(), Arranged);
    FillRoutes(Routes);
    Form.Form->Show();
    H.RunUntilIdle();
    Form.Grid->OnLayoutChanged = [this](TcxCustomGrid*, TcxCustomGridView*) { ++Layouts; };
  }

  std::vector<Place> Places() const {
    std::vector<Place> Result;
    for (int I = 0; I < Routes->ColumnCount(); ++I) {
      TcxGridBandedColumnPosition* P = Routes->Columns(I)->Position();
      Result.push_back({P->BandIndex(), P->RowIndex(), P->ColIndex()});
    }
    return Result;
  }
  // The indexes of the visible columns, in the order the view shows them (备注 is the
  // preview's, not shown as a column).
  std::vector<int> ShownOrder() const {
    std::vector<int> Result;
    for (int I = 0; I < Routes->VisibleColumnCount(); ++I) Result.push_back(Routes->VisibleColumns(I)->Index());
    return Result;
  }
  void Reread(const std::function<void(TWriter&)>& AViewPart, bool AWithGrid = true,
              const std::function<void(TWriter&)>& AViewChildren = nullptr) {
    Layouts = 0;
    ReadRoot(InheritedRoutesStream(AViewPart, AWithGrid, AViewChildren), Form.Form.get());
  }
  void ExpectSettled() {
    EXPECT_EQ(Form.Grid->UpdateLockCount(), 0);
    for (TComponentStateItem State : {csLoading, csReading, csUpdating})
      EXPECT_FALSE(Routes->ComponentState().Contains(State)) << State;
  }
};

// A stream that says nothing of the columns' places (only other settings of the view, of
// its bands or of some of its columns) leaves every column in its band, row and place; what
// the stream does say is taken.
TEST_F(GridRereadTest, AStreamThatLeavesThePlacesAloneKeepsEveryColumnWhereItStands) {
  struct Case {
    const char* What;
    std::function<void(TWriter&)> ViewPart;
    std::function<void()> Check;
  };
  const Case Cases[] = {
      {"another setting of the view",
       [](TWriter& W) {
         W.WriteStr("OptionsView.Footer");
         W.WriteBoolean(false);
       },
       [this] { EXPECT_FALSE(Routes->OptionsView()->Footer()); }},
      {"a data setting of the view",
       [](TWriter& W) {
         W.WriteStr("OptionsData.Editing");
         W.WriteBoolean(false);
       },
       [this] {
         EXPECT_FALSE(Routes->OptionsData()->Editing);
         EXPECT_TRUE(Routes->OptionsData()->Deleting);
       }},
      {"one band's caption",
       [](TWriter& W) {
         WriteStoredList(W, "Bands", {nullptr, [](TWriter& W) {
                                        W.WriteStr("Caption");
                                        W.WriteString("价钱");
                                      }});
       },
       [this] {
         ASSERT_EQ(Routes->Bands()->Count(), 2);
         EXPECT_EQ(Routes->Bands()->Items(1)->Caption(), "价钱");
         EXPECT_EQ(Routes->Bands()->Items(1)->Width(), 200);
         EXPECT_EQ(Routes->Bands()->Items(0)->Caption(), "线路");
         EXPECT_EQ(Routes->Bands()->Items(0)->FixedKind(), fkLeft);
       }},
      {"some columns' captions and heights",
       [](TWriter& W) {
         WriteStoredList(W, "Items",
                         {[](TWriter& W) {
                            W.WriteStr("Caption");
                            W.WriteString("路线");
                          },
                          nullptr, [](TWriter& W) {
                            W.WriteStr("Position.LineCount");
                            W.WriteInteger(2);
                          }});
       },
       [this] {
         ASSERT_EQ(Routes->ColumnCount(), 5);
         EXPECT_EQ(Routes->Columns(0)->Caption(), "路线");
         EXPECT_EQ(Routes->Columns(1)->Caption(), "城市");
         EXPECT_EQ(Routes->Columns(2)->Position()->LineCount(), 2);
         EXPECT_EQ(Routes->Columns(4)->Caption(), "天数");
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    const std::vector<int> Shown = ShownOrder();
    Reread(C.ViewPart);
    C.Check();
    EXPECT_EQ(Places(), Arranged);
    EXPECT_EQ(ShownOrder(), Shown);
    ExpectSettled();
  }
}

// A stream that moves one column puts it where the stream says; the other columns keep
// their order around it (a row the column left empty goes, and the rows below move up).
TEST_F(GridRereadTest, AStreamThatMovesOneColumnPutsItThereAndTheRestKeepTheirOrder) {
  struct Case {
    const char* What;
    int Column;
    Place To;
    std::vector<Place> Expected;
  };
  const Case Cases[] = {
      {"to the front of another band's row", 2, {0, 0, 0}, {{1, 0, 1}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
      {"to the end of its own row", 3, {1, 0, 2}, {{1, 0, 0}, {0, 0, 0}, {1, 0, 1}, {1, 0, 2}, {0, 1, 0}}},
      {"to the front of its own row", 2, {1, 0, 0}, {{1, 0, 2}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 1, 0}}},
      {"out of a row it leaves empty", 1, {1, 0, 1}, {{1, 0, 2}, {1, 0, 1}, {1, 0, 3}, {1, 0, 0}, {0, 0, 0}}},
      {"into a new row", 0, {0, 2, 0}, {{0, 2, 0}, {0, 0, 0}, {1, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    std::vector<std::function<void(TWriter&)>> Entries(size_t(C.Column) + 1);
    Entries[size_t(C.Column)] = PlaceEntry(C.To.Band, C.To.Row, C.To.Col);
    Reread([&](TWriter& W) { WriteStoredList(W, "Items", Entries); });
    EXPECT_EQ(Places(), C.Expected);
    ExpectSettled();
    // Back to the arrangement for the next case, through a stream that names every place.
    std::vector<std::function<void(TWriter&)>> All;
    for (const Place& P : Arranged) All.push_back(PlaceEntry(P.Band, P.Row, P.Col));
    Reread([&](TWriter& W) { WriteStoredList(W, "Items", All); });
    ASSERT_EQ(Places(), Arranged);
  }
}

// A stream with an entry beyond the view's columns adds a column, put where the stream
// says; the columns the stream leaves alone keep their settings and their order.
TEST_F(GridRereadTest, AStreamWithOneMoreEntryAddsAColumnWhereItSays) {
  std::vector<std::function<void(TWriter&)>> Entries(5);
  Entries.push_back([](TWriter& W) {
    W.WriteStr("Caption");
    W.WriteString("导游");
    PlaceEntry(1, 0, 1)(W);
  });
  Reread([&](TWriter& W) { WriteStoredList(W, "Items", Entries); });
  ASSERT_EQ(Routes->ColumnCount(), 6);
  EXPECT_EQ(Routes->Columns(0)->Caption(), "线路");
  EXPECT_EQ(Routes->Columns(0)->Width(), 150);
  EXPECT_EQ(Routes->Columns(5)->Caption(), "导游");
  EXPECT_EQ(Places(), (std::vector<Place>{{1, 0, 2}, {0, 0, 0}, {1, 0, 3}, {1, 0, 0}, {0, 1, 0}, {1, 0, 1}}));
  ExpectSettled();
}

// A stream of the view alone (its grid is not read again) holds the grid in an update
// while the view's part is read, and lays the view out once, when it is all read, with
// every column in place: not once for each step of putting the columns back.
TEST_F(GridRereadTest, TheViewIsHeldWhileItIsReadAndLaidOutOnceAfterwards) {
  auto* Probe = new TGridLockProbe(Form.Form.get());
  Probe->SetName("Probe");
  Probe->Grid = Form.Grid;
  Reread(
      [&](TWriter& W) {
        W.WriteStr("OptionsView.Footer");
        W.WriteBoolean(false);
        WriteStoredList(W, "Items", {nullptr, nullptr, PlaceEntry(0, 0, 0)});
      },
      false,
      [](TWriter& W) {
        W.WriteValue(static_cast<TValueType>(0xF0 | (1 << ffInherited)));
        W.WriteStr("TGridLockProbe");
        W.WriteStr("Probe");
        W.WriteStr("Probe");
        W.WriteInteger(1);
        W.WriteListEnd();  // the probe's properties
        W.WriteListEnd();  // its children
      });
  EXPECT_GT(Probe->LockSeen, 0);
  EXPECT_EQ(Layouts, 1);
  ExpectSettled();
  // The layout shows the moved column in the first band's row, before 城市.
  H.RunUntilIdle();
  TcxGridBandedTableViewInfo* Info = Routes->ViewInfo();
  ASSERT_EQ(Info->BandCount(), 2);
  EXPECT_EQ(ShownOrder(), (std::vector<int>{2, 1, 4, 0}));
  SavePng("stream-reread-banded");
}

// A stream that fails half-way leaves the view usable: out of its update, the columns the
// stream had not reached where they stood, and laid out again at the next change.
TEST_F(GridRereadTest, AReadingErrorLeavesTheViewUsable) {
  const String Bytes = InheritedRoutesStream([](TWriter& W) {
    WriteStoredList(W, "Items", {[](TWriter& W) {
                                   W.WriteStr("Position.Colour");
                                   W.WriteInteger(1);
                                 }});
  });
  EXPECT_THROW(ReadRoot(Bytes, Form.Form.get()), EReadError);
  ExpectSettled();
  EXPECT_EQ(Places(), Arranged);
  Layouts = 0;
  Routes->Columns(0)->SetWidth(130);
  H.RunUntilIdle();
  EXPECT_GE(Layouts, 1);
  EXPECT_EQ(Routes->Columns(0)->Width(), 130);
}

// The grid's settings as a control (dragging, font, menu, tab order, enabling) come back
// with it; the grouping entries for a designer's events are there to be listed, and, never
// called, they write nothing.
TEST_F(GridStreamTest, TheGridsControlSettingsComeBackAndTheEventGroupsWriteNothing) {
  ToursForm Original, Copy;
  Original.Build(false);
  auto* Menu = new TPopupMenu(Original.Form.get());
  Menu->SetName("GridMenu");
  RegisterClasses({TPopupMenu::StaticClass()});
  TcxGrid* Grid = Original.Grid;
  Grid->SetDragMode(dmAutomatic);
  Grid->SetDragKind(dkDock);
  Grid->SetDragCursor(crHandPoint);
  Grid->SetParentFont(false);
  Grid->Font()->SetName("SimSun");
  Grid->Font()->SetSize(11);
  Grid->SetPopupMenu(Menu);
  Grid->SetTabOrder(0);
  Grid->SetEnabled(false);
  Grid->SetHint("按线路");
  Grid->RootLevelStylesEvents = [](TObject*) {};
  Grid->RootLevel()->Items(0)->StylesEvents = [](TObject*) {};
  Original.Routes->Columns(0)->NestedEvents = [](TObject*) {};
  const String Bytes = WriteRoot(Original.Form.get());
  for (const char* Name : {"StylesEvents", "PropertiesEvents", "RootLevelStylesEvents"})
    EXPECT_EQ(Bytes.find(Name), String::npos) << Name;
  ExpectTheSameGrid(Original, Copy);
  auto* Read = dynamic_cast<TcxGrid*>(Copy.Form->FindComponent("Grid"));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->DragMode(), dmAutomatic);
  EXPECT_EQ(Read->DragKind(), dkDock);
  EXPECT_EQ(Read->DragCursor(), crHandPoint);
  EXPECT_FALSE(Read->ParentFont());
  EXPECT_EQ(Read->Font()->Name(), "SimSun");
  EXPECT_EQ(Read->Font()->Size(), 11);
  EXPECT_EQ(Read->PopupMenu(), Copy.Form->FindComponent("GridMenu"));
  EXPECT_EQ(Read->TabOrder(), 0);
  EXPECT_FALSE(Read->Enabled());
  EXPECT_EQ(Read->Hint(), "按线路");

  // The stored form's names: the grid's own, the platform control's and the groups.
  const std::vector<PublishedNames> Lists = {
      {TcxGrid::StaticClass(),
       {"Align", "Anchors", "BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BevelWidth", "BorderStyle",
        "BorderWidth", "Constraints", "DragCursor", "DragKind", "DragMode", "DragOpening",
        "DragOpeningWaitTime", "Enabled", "Font", "LookAndFeel", "ParentFont", "PopupMenu", "RootLevelOptions",
        "RootLevelStyles", "TabOrder", "TabStop", "Visible", "OnActiveTabChanged", "OnClick", "OnContextPopup",
        "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDock", "OnEndDrag", "OnEnter", "OnExit",
        "OnFocusedViewChanged", "OnLayoutChanged", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnMouseWheel",
        "OnMouseWheelDown", "OnMouseWheelUp", "OnResize", "OnStartDock", "OnStartDrag", "OnMouseEnter", "OnMouseLeave", "RootLevelStylesEvents", "Name",
        "Tag", "Left", "Top", "Width", "Height", "Cursor", "Hint", "HelpType", "HelpKeyword", "HelpContext"}},
      {TcxGridLevel::StaticClass(), {"Visible", "StylesEvents", "OnGetGridView"}},
      {TcxGridColumn::StaticClass(), {"PropertiesEvents", "StylesEvents", "OnGetDisplayText"}},
  };
  ExpectPublishes(Lists, false);
  // The groups are plain notify events, in the place their class gives them.
  for (auto [Class, Name, After] :
       {std::tuple{TcxGridLevel::StaticClass(), "StylesEvents", "Visible"},
        std::tuple{TcxGridColumn::StaticClass(), "PropertiesEvents", "Visible"},
        std::tuple{TcxGridColumn::StaticClass(), "StylesEvents", "PropertiesEvents"}}) {
    PPropInfo Info = GetPropInfo(Class, Name);
    ASSERT_NE(Info, nullptr) << Name;
    EXPECT_EQ(Info->Kind(), tkMethod) << Name;
    EXPECT_EQ(Info->PropType->Name, "TNotifyEvent") << Name;
    std::vector<PPropInfo> Infos = GetPropInfos(Class);
    auto At = std::find(Infos.begin(), Infos.end(), Info);
    ASSERT_NE(At, Infos.begin());
    EXPECT_EQ(String((*(At - 1))->Name), After) << Name;
  }
}

// The grid's frame (bevel and border) and size limits: published with the window system's
// defaults and not written at them; set, they come back, and the views stand inside the
// frame. The wheel's down and up events are published by the grid and, as its window's, by
// each view.
TEST_F(GridStreamTest, TheGridsFrameAndLimitsComeBackAndItsViewsStandInsideTheFrame) {
  const struct {
    TClass Class;
    const char* Name;
    Int64 Default;
  } Defaults[] = {
      {TcxGrid::StaticClass(), "BevelEdges", Int64(TBevelEdges{beLeft, beTop, beRight, beBottom}.ToInt())},
      {TcxGrid::StaticClass(), "BevelInner", bvRaised},
      {TcxGrid::StaticClass(), "BevelKind", bkNone},
      {TcxGrid::StaticClass(), "BevelOuter", bvLowered},
      {TcxGrid::StaticClass(), "BevelWidth", 1},
      {TcxGrid::StaticClass(), "BorderWidth", 0},
      {TSizeConstraints::StaticClass(), "MaxHeight", 0},
      {TSizeConstraints::StaticClass(), "MaxWidth", 0},
      {TSizeConstraints::StaticClass(), "MinHeight", 0},
      {TSizeConstraints::StaticClass(), "MinWidth", 0},
  };
  for (const auto& D : Defaults) {
    PPropInfo Info = GetPropInfo(D.Class, D.Name);
    ASSERT_NE(Info, nullptr) << D.Name;
    EXPECT_TRUE(Info->HasDefault) << D.Name;
    EXPECT_EQ(Info->Default, D.Default) << D.Name;
  }
  EXPECT_EQ(GetPropInfo(TcxGrid::StaticClass(), "BevelInner")->PropType->Name, "TBevelCut");
  EXPECT_EQ(GetPropInfo(TcxGrid::StaticClass(), "Constraints")->Kind(), tkClass);
  struct EventType {
    TClass Class;
    const char* Name;
    const char* Type;
  };
  const EventType Events[] = {
      {TcxGrid::StaticClass(), "OnMouseWheelDown", "TMouseWheelUpDownEvent"},
      {TcxGrid::StaticClass(), "OnMouseWheelUp", "TMouseWheelUpDownEvent"},
      {TcxGrid::StaticClass(), "OnMouseWheel", "TMouseWheelEvent"},
      {TcxGrid::StaticClass(), "OnStartDock", "TStartDockEvent"},
      {TcxGridDBBandedTableView::StaticClass(), "OnMouseWheelDown", "TMouseWheelUpDownEvent"},
      {TcxGridDBBandedTableView::StaticClass(), "OnMouseWheelUp", "TMouseWheelUpDownEvent"},
      {TcxGridDBBandedTableView::StaticClass(), "OnMouseWheel", "TMouseWheelEvent"},
  };
  for (const EventType& E : Events) {
    PPropInfo Info = GetPropInfo(E.Class, E.Name);
    ASSERT_NE(Info, nullptr) << E.Class->Name << "." << E.Name;
    EXPECT_EQ(Info->Kind(), tkMethod) << E.Name;
    EXPECT_EQ(Info->PropType->Name, E.Type) << E.Class->Name << "." << E.Name;
  }

  ToursForm Original, Copy;
  Original.Build(false);
  const String Plain = WriteRoot(Original.Form.get());
  for (const char* Name : {"Bevel", "BorderWidth", "Constraints", "MaxHeight", "MinWidth"})
    EXPECT_EQ(Plain.find(Name), String::npos) << Name;

  TcxGrid* Grid = Original.Grid;
  Grid->SetBorderWidth(3);
  Grid->SetBevelKind(bkSoft);
  Grid->SetBevelEdges({beLeft, beTop});
  Grid->SetBevelInner(bvNone);
  Grid->SetBevelOuter(bvRaised);
  Grid->SetBevelWidth(2);
  Grid->Constraints()->SetMinWidth(300);
  Grid->Constraints()->SetMaxHeight(320);
  EXPECT_EQ(Grid->Height(), 320);
  // A view's wheel events are its window's.
  bool Down = false;
  TMouseWheelUpDownEvent OnDown = [&Down](TObject*, TShiftState, TPoint, bool&) { Down = true; };
  SetMethodProp(Original.Routes, GetPropInfo(Original.Routes, "OnMouseWheelDown"), std::any(OnDown));
  ASSERT_TRUE(Original.Routes->GetSite()->OnMouseWheelDown);
  bool Handled = false;
  Original.Routes->GetSite()->OnMouseWheelDown(nullptr, {}, {}, Handled);
  EXPECT_TRUE(Down);

  ExpectTheSameGrid(Original, Copy);
  auto* Read = dynamic_cast<TcxGrid*>(Copy.Form->FindComponent("Grid"));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->BorderWidth(), 3);
  EXPECT_EQ(Read->BevelKind(), bkSoft);
  EXPECT_EQ(Read->BevelEdges(), (TBevelEdges{beLeft, beTop}));
  EXPECT_EQ(Read->BevelInner(), bvNone);
  EXPECT_EQ(Read->BevelOuter(), bvRaised);
  EXPECT_EQ(Read->BevelWidth(), 2);
  EXPECT_EQ(Read->Constraints()->MinWidth(), 300);
  EXPECT_EQ(Read->Constraints()->MaxHeight(), 320);
  EXPECT_EQ(Read->Constraints()->MaxWidth(), 0);
  EXPECT_EQ(Read->BoundsRect(), Bounds(8, 8, 540, 320));
  // The limits hold for the copy.
  Read->SetBounds(8, 8, 100, 400);
  EXPECT_EQ(Read->BoundsRect(), Bounds(8, 8, 300, 320));
  Read->SetBounds(8, 8, 540, 320);

  // Shown, the frame takes 3 + 2 at the left and top and 3 at the right and bottom; the
  // focused view's window lies inside the client area that is left.
  Copy.Form->Show();
  H.RunUntilIdle();
  EXPECT_EQ(Read->ClientRect(), Rect(0, 0, 540 - 8, 320 - 8));
  EXPECT_EQ(Read->ClientOrigin(), Copy.Form->ClientToScreen({8 + 5, 8 + 5}));
  auto* Routes = dynamic_cast<TcxGridTableView*>(Copy.Form->FindComponent("RoutesView"));
  ASSERT_NE(Routes, nullptr);
  TcxGridSite* Site = Routes->GetSite();
  ASSERT_NE(Site, nullptr);
  ASSERT_TRUE(Site->HandleAllocated());
  const TRect Inside = Bounds(Read->ClientOrigin().X, Read->ClientOrigin().Y, 532, 312);
  TRect SiteScreen;
  GetWindowRect(Site->Handle(), SiteScreen);
  TRect Both;
  EXPECT_TRUE(IntersectRect(Both, SiteScreen, Inside));
  EXPECT_EQ(Both, SiteScreen);
  SavePng("stream-frame");
}

// A view's drag mode and its navigator buttons come back with it; its mouse, key and drag
// events are its window's; its grouping entries for a designer write nothing. Each view
// class lists its names in the order its own class gives them.
TEST_F(GridStreamTest, AViewsDragModeAndNavigatorButtonsComeBackAndItsEventsAreItsWindows) {
  ToursForm Original, Copy;
  Original.Build(true);
  auto* Routes = static_cast<TcxGridBandedTableView*>(Original.Routes);
  SetOrdProp(Routes, GetPropInfo(Routes, "DragMode"), dmAutomatic);
  EXPECT_EQ(Routes->GetSite()->DragMode(), dmAutomatic);
  Routes->NavigatorButtons()->SetConfirmDelete(false);
  Routes->NavigatorButtons()->Buttons(NBDI_INSERT)->SetVisible(false);
  Routes->NestedEvents = [](TObject*) {};
  // Every site event set through the view lands on the site, and reads back from it.
  int Calls = 0;
  TMouseEvent MouseDown = [&Calls](TObject*, TMouseButton, TShiftState, int, int) { ++Calls; };
  SetMethodProp(Routes, GetPropInfo(Routes, "OnMouseDown"), std::any(MouseDown));
  ASSERT_TRUE(Routes->GetSite()->OnMouseDown);
  Routes->GetSite()->OnMouseDown(nullptr, mbLeft, {}, 0, 0);
  EXPECT_EQ(Calls, 1);
  Routes->GetSite()->OnKeyPress = [](TObject*, char32_t&) {};
  EXPECT_TRUE(std::any_cast<TKeyPressEvent>(GetMethodProp(Routes, GetPropInfo(Routes, "OnKeyPress"))));
  EXPECT_FALSE(std::any_cast<TKeyEvent>(GetMethodProp(Routes, GetPropInfo(Routes, "OnKeyUp"))));

  const String Bytes = WriteRoot(Original.Form.get());
  for (const char* Name : {"DataControllerEvents", "StylesEvents"})
    EXPECT_EQ(Bytes.find(Name), String::npos) << Name;
  ExpectTheSameGrid(Original, Copy);
  auto* Read = dynamic_cast<TcxGridBandedTableView*>(Copy.Form->FindComponent("RoutesView"));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->GetSite()->DragMode(), dmAutomatic);
  EXPECT_FALSE(Read->NavigatorButtons()->ConfirmDelete());
  EXPECT_FALSE(Read->NavigatorButtons()->Buttons(NBDI_INSERT)->Visible());
  EXPECT_TRUE(Read->NavigatorButtons()->Buttons(NBDI_DELETE)->Visible());
  // The drag mode is written once: the grid and the other view keep the default.
  size_t DragModes = 0;
  for (size_t At = Bytes.find("DragMode"); At != String::npos; At = Bytes.find("DragMode", At + 1)) ++DragModes;
  EXPECT_EQ(DragModes, 1u);
  auto* Groups = dynamic_cast<TcxGridTableView*>(Copy.Form->FindComponent("GroupsView"));
  ASSERT_NE(Groups, nullptr);
  EXPECT_EQ(Groups->GetSite()->DragMode(), dmManual);

  const std::vector<PublishedNames> Lists = {
      {TcxCustomGridView::StaticClass(),
       {"DragMode", "DataControllerEvents", "StylesEvents", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDrag",
        "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnMouseWheel",
        "OnMouseWheelDown", "OnMouseWheelUp", "OnStartDrag"}},
      {TcxCustomGridTableView::StaticClass(),
       {"DataController", "NavigatorButtons", "OnCanSelectRecord", "OnEditing", "OnEditChanged",
        "OnEditValueChanged", "OnFocusedItemChanged", "OnFocusedRecordChanged", "OnInitEdit", "OnSelectionChanged",
        "OnTopRecordIndexChanged"}},
      {TcxGridTableView::StaticClass(),
       {"OnCellClick", "OnCustomDrawCell", "OnColumnHeaderClick", "OnColumnPosChanged", "OnColumnSizeChanged",
        "OnCustomDrawColumnHeader", "OnCustomDrawFooterCell", "OnCustomDrawGroupCell", "OnCustomDrawIndicatorCell",
        "OnCustomDrawPartBackground", "OnCustomization", "OnFilterControlDialogShow", "OnLeftPosChanged"}},
      {TcxGridBandedTableView::StaticClass(), {"OnBandPosChanged", "OnBandSizeChanged", "OnCustomDrawBandHeader"}},
  };
  ExpectPublishes(Lists, true);
  // The groups are plain notify events; the site's events carry the window's event types.
  for (auto [Name, Type] : {std::pair{"DataControllerEvents", "TNotifyEvent"}, std::pair{"StylesEvents", "TNotifyEvent"},
                            std::pair{"OnMouseDown", "TMouseEvent"}, std::pair{"OnKeyDown", "TKeyEvent"},
                            std::pair{"OnDragOver", "TDragOverEvent"}, std::pair{"OnStartDrag", "TStartDragEvent"}}) {
    PPropInfo Info = GetPropInfo(TcxGridDBBandedTableView::StaticClass(), Name);
    ASSERT_NE(Info, nullptr) << Name;
    EXPECT_EQ(Info->Kind(), tkMethod) << Name;
    EXPECT_EQ(Info->PropType->Name, Type) << Name;
  }
}

// A navigator bound to the grid on a form comes back bound to the copy of the grid.
// The item base publishes its caption, editor and display events; the column adds its own
// settings and events after them, the filter list's two events among the column's.
TEST_F(GridStreamTest, AColumnPublishesTheItemsNamesThenItsOwnInTheirOrder) {
  ExpectPublishes({{TcxGridColumn::StaticClass(),
                    {"Caption", "PropertiesClassName", "Properties", "RepositoryItem", "Visible", "OnCustomDrawCell",
                     "OnGetDisplayText", "OnGetProperties", "FooterAlignmentHorz", "GroupIndex",
                     "HeaderAlignmentHorz", "HeaderAlignmentVert", "HeaderGlyph", "HeaderGlyphAlignmentHorz",
                     "HeaderGlyphAlignmentVert", "Hidden", "MinWidth", "Options", "SortOrder", "Width",
                     "OnCustomDrawFooterCell", "OnCustomDrawHeader", "OnHeaderClick", "OnGetFilterDisplayText",
                     "OnGetFilterValues", "OnUserFiltering"}}},
                  true);
}

TEST_F(GridStreamTest, ANavigatorComesBackBoundToTheCopyOfItsGrid) {
  ToursForm Original, Copy;
  Original.Build(false);
  auto* Nav = new TcxNavigator(Original.Form.get());
  Nav->AfterConstruction();
  Nav->SetName("Nav");
  Nav->SetParent(Original.Form.get());
  Nav->SetControl(Original.Grid);
  RegisterClasses({TcxNavigator::StaticClass()});
  ExpectTheSameGrid(Original, Copy);
  auto* Read = dynamic_cast<TcxNavigator*>(Copy.Form->FindComponent("Nav"));
  ASSERT_NE(Read, nullptr);
  auto* Grid = dynamic_cast<TcxGrid*>(Copy.Form->FindComponent("Grid"));
  ASSERT_NE(Grid, nullptr);
  EXPECT_EQ(Read->Control(), Grid);
  EXPECT_EQ(Grid->GetNotifier()->Count(), 1);
}

// The form "ToursForm" holding a grid "Grid" whose level "ToursLevel" shows a view
// "ToursView" made by ACreate (owned by the form), as a form file names them.
TcxGridTableView* PutToursViewOn(TForm* AForm, const std::function<TcxGridTableView*(TComponent*)>& ACreate) {
  AForm->SetName("ToursForm");
  auto* Grid = new TcxGrid(AForm);
  Grid->AfterConstruction();
  Grid->SetName("Grid");
  Grid->SetParent(AForm);
  TcxGridTableView* View = ACreate(AForm);
  View->SetName("ToursView");
  TcxGridLevel* Level = Grid->RootLevel()->Add();
  Level->SetName("ToursLevel");
  Level->SetGridView(View);
  return View;
}

// Each kind of item binding is found by its class name.
TEST_F(GridStreamTest, ItemBindingsAreFoundByTheirClassNames) {
  const std::pair<const char*, TClass> Cases[] = {
      {"TcxGridItemDataBinding", TcxGridItemDataBinding::StaticClass()},
      {"TcxGridItemDBDataBinding", TcxGridItemDBDataBinding::StaticClass()},
  };
  for (const auto& [Name, Class] : Cases) EXPECT_EQ(GetClass(Name), Class) << Name;
}

// The database views' columns and their field bindings are found by their class names, so
// that a form holding a database grid reads back with its columns bound to the same fields.
TEST_F(GridStreamTest, DatabaseColumnsAreFoundByNameAndAFormHoldingThemReadsBack) {
  EXPECT_EQ(GetClass("TcxGridItemDBDataBinding"), TcxGridItemDBDataBinding::StaticClass());
  struct Case {
    const char* Kind;
    std::function<TcxGridTableView*(TComponent*)> Create;
    TClass Column;
  };
  const Case Cases[] = {
      {"DB Table", [](TComponent* AOwner) -> TcxGridTableView* { return TcxCustomGridView::Create<TcxGridDBTableView>(AOwner); },
       TcxGridDBColumn::StaticClass()},
      {"DB Banded Table",
       [](TComponent* AOwner) -> TcxGridTableView* { return TcxCustomGridView::Create<TcxGridDBBandedTableView>(AOwner); },
       TcxGridDBBandedColumn::StaticClass()},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Kind);
    EXPECT_EQ(GetClass(C.Column->Name), C.Column);
    auto Original = MakeTestForm(Rect(0, 0, 300, 200));
    TcxGridTableView* View = PutToursViewOn(Original.get(), C.Create);
    for (const char* Field : {"Name", "Price"}) {
      TcxGridColumn* Column = View->CreateColumn();
      Column->SetName(String("Column") + Field);
      static_cast<TcxGridItemDBDataBinding*>(Column->DataBinding())->SetFieldName(Field);
    }
    auto Copy = MakeTestForm(Rect(0, 0, 300, 200));
    ASSERT_NO_THROW(ReadRoot(WriteRoot(Original.get()), Copy.get()));
    auto* Read = dynamic_cast<TcxGridTableView*>(Copy->FindComponent("ToursView"));
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->ClassType(), View->ClassType());
    ASSERT_EQ(Read->ColumnCount(), 2);
    const char* Fields[] = {"Name", "Price"};
    for (int I = 0; I < 2; ++I) {
      TcxGridColumn* Column = Read->Columns(I);
      EXPECT_EQ(Column->ClassType(), C.Column) << I;
      auto* Binding = dynamic_cast<TcxGridItemDBDataBinding*>(Column->DataBinding());
      ASSERT_NE(Binding, nullptr) << I;
      EXPECT_EQ(Binding->FieldName(), Fields[I]) << I;
    }
  }
}

// One property record as a writer puts it: the name, then the value AWrite writes.
String PropertyBytes(const String& AName, const std::function<void(TWriter&)>& AWrite) {
  TMemoryStream Stream;
  TWriter Writer(&Stream);
  Writer.WriteStr(AName);
  AWrite(Writer);
  String Bytes(static_cast<size_t>(Stream.Size()), '\0');
  Stream.SetPosition(0);
  Stream.ReadBuffer(Bytes.data(), Stream.Size());
  return Bytes;
}

// The columns that a view's settings refer to (the preview's, the incremental search's, a
// summary's and a summary group's) are written as references to them, by name, in each
// kind of view. A form written when they were kept as the column's place in the view reads
// the same columns back, and is written with the references again.
TEST_F(GridStreamTest, ColumnReferencesAreWrittenByNameAndThoseWrittenAsIndexesStillRead) {
  struct Case {
    const char* Kind;
    std::function<TcxGridTableView*(TComponent*)> Create;
  };
  const Case Cases[] = {
      {"Table", [](TComponent* AOwner) -> TcxGridTableView* { return TcxCustomGridView::Create<TcxGridTableView>(AOwner); }},
      {"DB Table", [](TComponent* AOwner) -> TcxGridTableView* { return TcxCustomGridView::Create<TcxGridDBTableView>(AOwner); }},
      {"DB Banded Table",
       [](TComponent* AOwner) -> TcxGridTableView* { return TcxCustomGridView::Create<TcxGridDBBandedTableView>(AOwner); }},
  };
  const char* Names[] = {"colRoute", "colCity", "colNote"};
  struct Reference {
    const char* Property;
    int Column;
  };
  const Reference References[] = {
      {"Preview.Column", 2}, {"OptionsBehavior.IncSearchItem", 1}, {"Column", 1}, {"Column", 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Kind);
    auto Original = MakeTestForm(Rect(0, 0, 300, 200));
    TcxGridTableView* View = PutToursViewOn(Original.get(), C.Create);
    for (const char* Name : Names) View->CreateColumn()->SetName(Name);
    View->Preview()->SetColumn(View->Columns(2));
    View->OptionsBehavior()->IncSearchItem = View->Columns(1);
    TcxDataSummary* Summary = View->DataController()->Summary();
    TcxDataSummaryItem* Count = Summary->FooterSummaryItems()->Add();
    Count->SetKind(skCount);
    Count->SetItemLink(View->Columns(1));
    Summary->SummaryGroups()->Add()->Links()->Add()->SetItemLink(View->Columns(0));

    const String Bytes = WriteRoot(Original.get());
    // The same form as it was written when the references were the columns' places.
    String Old = Bytes;
    for (const Reference& R : References) {
      const String ByName = PropertyBytes(R.Property, [&](TWriter& W) { W.WriteIdent(Names[R.Column]); });
      const String ByIndex = PropertyBytes(R.Property, [&](TWriter& W) { W.WriteInteger(R.Column); });
      EXPECT_EQ(Bytes.find(ByIndex), String::npos) << R.Property;
      const size_t At = Old.find(ByName);
      ASSERT_NE(At, String::npos) << R.Property << " " << Names[R.Column];
      Old.replace(At, ByName.size(), ByIndex);
    }

    const String* Streams[] = {&Bytes, &Old};
    for (const String* Stream : Streams) {
      SCOPED_TRACE(Stream == &Bytes ? "by name" : "by index");
      auto Copy = MakeTestForm(Rect(0, 0, 300, 200));
      ReadRoot(*Stream, Copy.get());
      auto* Read = dynamic_cast<TcxGridTableView*>(Copy->FindComponent("ToursView"));
      ASSERT_NE(Read, nullptr);
      ASSERT_EQ(Read->ColumnCount(), 3);
      for (int I = 0; I < 3; ++I) EXPECT_EQ(Read->Columns(I)->Name(), Names[I]);
      EXPECT_EQ(Read->Preview()->Column(), Read->Columns(2));
      EXPECT_EQ(Read->OptionsBehavior()->IncSearchItem, Read->Columns(1));
      TcxDataSummary* ReadSummary = Read->DataController()->Summary();
      ASSERT_EQ(ReadSummary->FooterSummaryItems()->Count(), 1);
      EXPECT_EQ(ReadSummary->FooterSummaryItems()->Items(0)->GetItemLink(), Read->Columns(1));
      ASSERT_EQ(ReadSummary->SummaryGroups()->Count(), 1);
      ASSERT_EQ(ReadSummary->SummaryGroups()->Items(0)->Links()->Count(), 1);
      EXPECT_EQ(ReadSummary->SummaryGroups()->Items(0)->Links()->Items(0)->GetItemLink(), Read->Columns(0));
      EXPECT_EQ(WriteRoot(Copy.get()), Bytes);
    }
  }
}

// What a designer never touched is not written: a grid with one empty level and view
// writes no styles, bitmaps, summaries or level options.
TEST_F(GridStreamTest, AnUntouchedGridWritesNoSettings) {
  auto Form = MakeTestForm(Rect(0, 0, 300, 200));
  Form->SetName("PlainForm");
  auto* Grid = new TcxGrid(Form.get());
  Grid->AfterConstruction();
  Grid->SetName("Grid");
  Grid->SetParent(Form.get());
  auto* View = TcxCustomGridView::Create<TcxGridTableView>(Form.get());
  View->SetName("View");
  TcxGridLevel* Level = Grid->RootLevel()->Add();
  Level->SetName("Level");
  Level->SetGridView(View);
  const String Bytes = WriteRoot(Form.get());
  for (const char* Name : {"Styles", "BackgroundBitmaps", "Summary", "DetailFrameWidth", "DetailTabsPosition",
                           "RootLevelOptions", "Preview", "DataController", "MaxDetailHeight", "NewItemRowInfoText",
                           "Column", "StyleSheet"})
    EXPECT_EQ(Bytes.find(Name), String::npos) << Name;
  // The level names its view, and both are there.
  EXPECT_NE(Bytes.find("GridView"), String::npos);
  EXPECT_NE(Bytes.find("TcxGridLevel"), String::npos);
  EXPECT_NE(Bytes.find("TcxGridTableView"), String::npos);
}

}  // namespace
