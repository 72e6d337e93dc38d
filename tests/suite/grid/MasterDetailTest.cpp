// Levels, details and tabs: tour routes as master rows with their tour groups and
// complaints as detail levels over SQLite, driven through the window system's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "GridBitmaps.h"
#include "GridFixture.h"
#include "platform/gfx/Themes.h"
#include "platform/gfx/PixelDC.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WindowSystem.h"
#include "suite/editors-extra/cxDBNavigator.h"
#include "suite/grid/cxGridDetailsSite.h"

namespace {

using gridtest::TempDatabase;

class MasterDetailTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(40, 40, 640, 520));
  std::unique_ptr<TADOConnection> Conn;
  std::filesystem::path DatabaseFile;
  std::unique_ptr<TADOQuery> Routes, Groups, Complaints;
  TDataSource RouteSource, GroupSource, ComplaintSource;
  TcxGrid* Grid = nullptr;
  TcxGridDBTableView* RouteView = nullptr;
  TcxGridDBTableView* GroupView = nullptr;
  TcxGridDBTableView* ComplaintView = nullptr;
  TcxGridLevel* RouteLevel = nullptr;
  TcxGridLevel* GroupLevel = nullptr;
  TcxGridLevel* ComplaintLevel = nullptr;

  void SetUp() override {
    Conn = std::make_unique<TADOConnection>();
    Conn->SetLoginPrompt(false);
    DatabaseFile = TempDatabase();
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + DatabaseFile.string());
    Conn->Open();
    // The routes and their tour groups and complaints, linked by the route's name as the
    // application's tables link them.
    Conn->Execute("create table xianlu (Id integer primary key, MingCheng varchar(50), Quyv varchar(50), "
                  "TianShu integer)");
    Conn->Execute("insert into xianlu values (1, '桂林山水', '华南', 5), (2, '西安古都', '西北', 4), "
                  "(3, '三亚海滨', '华南', 6), (4, '拉萨圣城', '西南', 8)");
    Conn->Execute("create table tuandui (Id integer primary key, XianluMingCheng varchar(50), "
                  "TuanDuiBianHao varchar(50), ZhuiDaRenShu integer)");
    Conn->Execute("insert into tuandui values (1, '桂林山水', 'GL-01', 30), (2, '西安古都', 'XA-01', 25), "
                  "(3, '桂林山水', 'GL-02', 40), (4, '拉萨圣城', 'LS-01', 12), (5, '桂林山水', 'GL-03', 35), "
                  "(6, '西安古都', 'XA-02', 20)");
    Conn->Execute("create table tousu (Id integer primary key, XianLu varchar(50), NeiRong varchar(100))");
    Conn->Execute("insert into tousu values (1, '西安古都', '导游迟到'), (2, '桂林山水', '酒店太远')");
    Routes = OpenQuery("select * from xianlu order by Id", RouteSource);
    Groups = OpenQuery("select * from tuandui order by XianluMingCheng, Id", GroupSource);
    Complaints = OpenQuery("select * from tousu order by XianLu, Id", ComplaintSource);
  }

  std::unique_ptr<TADOQuery> OpenQuery(const String& ASQL, TDataSource& ASource) {
    auto Query = std::make_unique<TADOQuery>();
    Query->SetConnection(Conn.get());
    Query->SQL()->SetText(ASQL);
    ASource.SetDataSet(Query.get());
    return Query;
  }

  template <class TView = TcxGridDBTableView>
  static TView* MakeView(TDataSource& ASource, std::initializer_list<const char*> AFields) {
    auto* View = TcxCustomGridView::Create<TView>();
    View->DataController()->SetDataSource(&ASource);
    View->DataController()->SetKeyFieldNames("Id");
    for (const char* Name : AFields) View->CreateColumn()->DataBinding()->SetFieldName(Name);
    View->OptionsView()->SetGroupByBox(false);
    View->OptionsData()->Editing = false;
    return View;
  }

  static void BindDetail(TcxGridDBTableView* AView, const String& ADetailKey) {
    AView->DataController()->SetDetailKeyFieldNames(ADetailKey);
    AView->DataController()->SetMasterKeyFieldNames("MingCheng");
  }

  // Routes on the top level; tour groups and complaints below it, with tabs on top.
  void MakeGrid(bool AWithComplaints = true) {
    Grid = new TcxGrid(Form.get());
    Grid->AfterConstruction();
    Grid->SetParent(Form.get());
    Grid->SetBounds(10, 10, 560, 440);
    Grid->LookAndFeel()->SetKind(lfStandard);
    RouteView = MakeView(RouteSource, {"MingCheng", "Quyv", "TianShu"});
    RouteView->Columns(0)->SetWidth(120);
    RouteLevel = Grid->RootLevel()->Add();
    RouteLevel->SetGridView(RouteView);
    RouteLevel->Options()->SetDetailTabsPosition(dtpTop);
    GroupView = MakeView(GroupSource, {"TuanDuiBianHao", "ZhuiDaRenShu"});
    BindDetail(GroupView, "XianluMingCheng");
    GroupLevel = RouteLevel->Add();
    GroupLevel->SetCaption("旅游团队");
    GroupLevel->SetGridView(GroupView);
    if (AWithComplaints) {
      ComplaintView = MakeView(ComplaintSource, {"NeiRong"});
      ComplaintView->Columns(0)->SetWidth(200);
      BindDetail(ComplaintView, "XianLu");
      ComplaintLevel = RouteLevel->Add();
      ComplaintLevel->SetCaption("投诉");
      ComplaintLevel->SetGridView(ComplaintView);
    }
    Routes->Open();
    Groups->Open();
    Complaints->Open();
    Form->Show();
    H.RunUntilIdle();
  }

  void TearDown() override {
    // As the application does: the views first, then the levels, then the grid.
    for (TcxGridDBTableView* View : {ComplaintView, GroupView, RouteView}) delete View;
    delete RouteLevel;
    Form.reset();
    for (auto* Q : {Routes.get(), Groups.get(), Complaints.get()})
      if (Q) Q->Close();
    if (Conn) Conn->Close();
    std::error_code Ignored;
    std::filesystem::remove(DatabaseFile, Ignored);
    std::filesystem::remove(DatabaseFile.parent_path(), Ignored);
  }

  TcxGridTableViewInfo* Info() const { return RouteView->ViewInfo(); }
  TcxCustomGridRowViewInfo* Row(int AIndex) const { return Info()->RecordsViewInfo()->Items(AIndex); }
  TPoint Screen(TcxCustomGridView* AView, TPoint P) const { return AView->GetSite()->ClientToScreen(P); }
  // The table view open under the route of that row index; null where none is.
  TcxGridTableView* DetailOf(int ARoute) const {
    return dynamic_cast<TcxGridTableView*>(RouteView->ViewData()->Records(ARoute)->ActiveDetailGridView());
  }
  static TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  void ClickExpandButton(int ARow) {
    H.Advance(1000);
    H.Click(Screen(RouteView, Centre(Row(ARow)->ExpandButtonBounds())));
    H.RunUntilIdle();
  }
  // The first cell of the detail open under the first route, clicked; null where no table
  // view is open there.
  TcxGridTableView* ClickFirstDetailCell() {
    auto* Clone = DetailOf(0);
    if (!Clone) return nullptr;
    H.Advance(1000);
    H.Click(Screen(Clone, Centre(Clone->ViewInfo()->RecordsViewInfo()->Items(0)->Cells(0)->Bounds)));
    H.RunUntilIdle();
    return Clone;
  }
  TcxCustomGridDetailsSiteTabViewInfo* Tab(int ARow, int AIndex) const {
    return Row(ARow)->DetailsSite()->TabsViewInfo()->Items(AIndex);
  }
  void ClickTab(int ARow, int AIndex, TMouseButton AButton = mbLeft) {
    H.Advance(1000);
    H.Click(Screen(RouteView, Centre(Tab(ARow, AIndex)->Bounds)), AButton);
    H.RunUntilIdle();
  }
  static std::vector<String> Column(TcxGridDBTableView* AView, int AColumn) {
    std::vector<String> Out;
    for (int I = 0; I < AView->ViewData()->RecordCount(); ++I)
      Out.push_back(AView->ViewData()->Records(I)->DisplayTexts(AColumn));
    return Out;
  }
  void SavePng(const char* AName) {
    if (const char* Dir = std::getenv("GRID_PNG_DIR")) H.SaveScreen(String(Dir) + "/" + AName + ".png");
  }
  // The grid as drawn on the screen, its detail windows included.
  std::vector<std::uint32_t> GridShot() {
    H.RunUntilIdle();
    TPixelDC* Screen = ScreenSurface();
    TRect R = Grid->BoundsRect();
    TPoint O = Grid->Parent()->ClientToScreen(R.TopLeft());
    std::vector<std::uint32_t> Out;
    for (int Y = 0; Y < R.Height(); ++Y)
      Out.insert(Out.end(), Screen->ScanLine(O.Y + Y) + O.X, Screen->ScanLine(O.Y + Y) + O.X + R.Width());
    return Out;
  }
  // What the grid shows is what painting it anew shows.
  bool GridShotIsFreshPaint() {
    std::vector<std::uint32_t> Drawn = GridShot();
    RedrawWindow(Grid->Handle(), nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return Drawn == GridShot();
  }
};

// A pattern that belongs to a form still makes clones that belong to no one: an owned clone
// would be one of the form's components, named and stored with it, while the master record's
// details free it.
TEST_F(MasterDetailTest, AClonesOwnerIsNoneWhateverOwnsItsPattern) {
  MakeGrid();
  TComponent FormLike(nullptr);
  FormLike.InsertComponent(GroupView);
  ClickExpandButton(0);
  auto* Clone = RouteView->ViewData()->Records(0)->ActiveDetailGridView();
  ASSERT_NE(Clone, nullptr);
  EXPECT_EQ(Clone->PatternGridView(), GroupView);
  EXPECT_EQ(Clone->Owner(), nullptr);
  EXPECT_EQ(FormLike.ComponentCount(), 1);
  FormLike.RemoveComponent(GroupView);
}

TEST_F(MasterDetailTest, ClickingTheExpandButtonShowsTheTourGroupsOfThatRoute) {
  MakeGrid();
  TcxCustomGridRecord* Guilin = RouteView->ViewData()->Records(0);
  ASSERT_TRUE(Guilin->IsMaster());
  EXPECT_FALSE(Guilin->Expanded());
  // The pattern views are not shown; only their clones are.
  EXPECT_TRUE(GroupView->IsPattern());
  EXPECT_FALSE(GroupView->GetSite()->Visible());
  // The cells start right of the expand column; the first header cell covers that column
  // too, so no empty square is left above the expand buttons.
  EXPECT_EQ(Row(0)->Cells(0)->Bounds.Left, Info()->ClientBounds().Left + Info()->LevelIndent());
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(0)->Bounds.Left, Info()->ClientBounds().Left);
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(0)->Bounds.Right, Row(0)->Cells(0)->Bounds.Right);
  int Collapsed = Row(0)->Bounds.Height();

  ClickExpandButton(0);
  Guilin = RouteView->ViewData()->Records(0);
  ASSERT_TRUE(Guilin->Expanded());
  auto* Clone = dynamic_cast<TcxGridDBTableView*>(Guilin->ActiveDetailGridView());
  ASSERT_NE(Clone, nullptr);
  EXPECT_EQ(Clone->PatternGridView(), GroupView);
  EXPECT_EQ(GroupView->CloneCount(), 1);
  EXPECT_EQ(Clone->Owner(), nullptr);  // the master record's details free it
  EXPECT_EQ(Clone->GetMasterGridView(), RouteView);
  EXPECT_EQ(Clone->GetMasterRowIndex(), 0);
  // Only the Guilin groups, with the pattern's columns.
  EXPECT_EQ(Column(Clone, 0), (std::vector<String>{"GL-01", "GL-02", "GL-03"}));
  EXPECT_EQ(Clone->Columns(1)->DataBinding()->FieldName(), "ZhuiDaRenShu");

  // The details site under the cells: tabs on top, the clone's window in its client area.
  TcxGridDetailsSiteViewInfo* Site = Row(0)->DetailsSite();
  ASSERT_NE(Site, nullptr);
  EXPECT_EQ(Row(0)->MainHeight(), Collapsed);
  EXPECT_EQ(Site->Bounds.Top, Row(0)->Bounds.Top + Collapsed);
  EXPECT_EQ(Row(0)->Bounds.Height(), Collapsed + Site->Bounds.Height());
  EXPECT_EQ(Row(1)->Bounds.Top, Row(0)->Bounds.Bottom);
  EXPECT_TRUE(Site->FullyVisible());
  TcxGridSite* DetailSite = Clone->GetSite();
  EXPECT_EQ(DetailSite->Parent(), RouteView->GetSite());
  EXPECT_TRUE(DetailSite->Visible());
  EXPECT_EQ(DetailSite->BoundsRect(), Site->GetClientBounds());
  // The detail takes the height of its header and its three rows, no more.
  TcxGridTableViewInfo* DetailInfo = Clone->ViewInfo();
  ASSERT_EQ(DetailInfo->RecordsViewInfo()->Count(), 3);
  EXPECT_EQ(DetailInfo->RecordsViewInfo()->Items(2)->Bounds.Bottom, DetailSite->ClientHeight());
  SavePng("master-detail-expanded");
  // The frame is drawn in the look-and-feel's detail frame colour unless the level has one.
  EXPECT_EQ(RouteLevel->Options()->GetDetailFrameColor(), clBtnText);
  TPoint FrameLeft{Site->GetFrameBounds().Left, Centre(Site->GetFrameBounds()).Y};
  EXPECT_EQ(H.Pixel(Screen(RouteView, FrameLeft)) & 0xFFFFFF, ColorToRGB(clBtnText) & 0xFFFFFF);
  RouteLevel->Options()->SetDetailFrameColor(clRed);
  H.RunUntilIdle();
  EXPECT_EQ(H.Pixel(Screen(RouteView, FrameLeft)) & 0xFFFFFF, ColorToRGB(clRed) & 0xFFFFFF);
  // The tab strip is painted in the tabs background colour. The colour change laid the
  // rows out anew, and with them the details site.
  Site = Row(0)->DetailsSite();
  ASSERT_NE(Site, nullptr);
  TRect Strip = Site->TabsViewInfo()->Bounds;
  TPoint Free{Strip.Right - 3, Strip.Top + 3};
  EXPECT_EQ(H.Pixel(Screen(RouteView, Free)) & 0xFFFFFF, ColorToRGB(clBtnFace) & 0xFFFFFF);

  // A click on the expand button again closes the row and its detail's window.
  ClickExpandButton(0);
  EXPECT_FALSE(RouteView->ViewData()->Records(0)->Expanded());
  EXPECT_EQ(Row(0)->DetailsSite(), nullptr);
  EXPECT_EQ(Row(0)->Bounds.Height(), Collapsed);
  EXPECT_FALSE(DetailSite->Visible());
}

// Without visible columns a master row's cells area stands right of its expand column:
// the expand buttons keep their own cell and are not covered by the content's colour.
TEST_F(MasterDetailTest, TheCellsAreaOfAMasterRowWithoutColumnsStartsRightOfTheExpandColumn) {
  MakeGrid(false);
  RouteView->OptionsView()->SetColumnAutoWidth(true);  // the rows reach across the view
  for (int I = 0; I < RouteView->ColumnCount(); ++I) RouteView->Columns(I)->SetVisible(false);
  TcxStyle Yellow;
  Yellow.SetColor(clYellow);
  RouteView->Styles()->SetStyle(vsContent, &Yellow);
  H.RunUntilIdle();
  // Row 1, a route that is neither focused nor open.
  ASSERT_FALSE(RouteView->ViewData()->Records(1)->Focused());
  auto* Master = dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(1));
  ASSERT_NE(Master, nullptr);
  const TRect Button = Master->ExpandButtonCellViewInfo()->Bounds;
  EXPECT_EQ(Master->GetFocusRectLeft(), Button.Right);
  const TRect Expected = Rect(Button.Right, Master->Bounds.Top, Master->Bounds.Right, Master->Bounds.Top + Master->MainHeight());
  EXPECT_EQ(Master->CellsAreaBounds(), Expected);
  ASSERT_TRUE(Master->CellsAreaViewInfo()->Visible);
  EXPECT_EQ(Master->CellsAreaViewInfo()->Bounds, Expected);
  const std::uint32_t Content = ColorToRGB(clYellow) & 0xFFFFFF;
  // The expand button's frame shows over the expand column (which has the row's look).
  const TRect Face = Master->ExpandButtonBounds();
  ASSERT_FALSE(IsRectEmpty(Face));
  EXPECT_NE(H.Pixel(Screen(RouteView, {Face.Left, (Face.Top + Face.Bottom) / 2})) & 0xFFFFFF, Content);
  EXPECT_EQ(H.Pixel(Screen(RouteView, {Button.Right + 4, Button.Top + 2})) & 0xFFFFFF, Content);
  RouteView->Styles()->SetStyle(vsContent, nullptr);
}

// While a master view goes, its details go with it: asked from a handler that runs during
// the master's destruction, a detail counts as being destroyed and as not shown.
TEST_F(MasterDetailTest, ADetailCountsAsDestroyedWhileItsMasterIsDestroyed) {
  MakeGrid();
  ClickExpandButton(0);
  TcxCustomGridView* Clone = RouteView->ViewData()->Records(0)->ActiveDetailGridView();
  ASSERT_NE(Clone, nullptr);
  ASSERT_FALSE(Clone->IsDestroying());
  RouteView->SetFocused(true);
  ASSERT_EQ(Grid->FocusedView(), RouteView);
  int Asked = 0;
  bool Destroying = false, Visible = true;
  Grid->OnFocusedViewChanged = [&](TcxCustomGrid*, TcxCustomGridView*, TcxCustomGridView*) {
    ++Asked;
    Destroying = Clone->IsDestroying();
    Visible = Clone->IsVisible();
  };
  TcxGridDBTableView* Master = RouteView;
  RouteView = nullptr;
  delete Master;
  Grid->OnFocusedViewChanged = nullptr;
  ASSERT_GE(Asked, 1);
  EXPECT_TRUE(Destroying);
  EXPECT_FALSE(Visible);
}

TEST_F(MasterDetailTest, RepaintingTheWholeGridRepaintsTheOpenDetailsToo) {
  MakeGrid();
  ClickExpandButton(0);
  ClickExpandButton(1);
  std::vector<TcxGridSite*> Sites;
  for (int R : {0, 1}) {
    auto* Clone = RouteView->ViewData()->Records(R)->ActiveDetailGridView();
    ASSERT_NE(Clone, nullptr);
    Sites.push_back(Clone->GetSite());
  }
  ASSERT_EQ(GroupView->CloneCount(), 2);
  H.RunUntilIdle();
  auto Pending = [](TWinControl* C) { return GetUpdateRect(C->Handle(), nullptr, false); };
  for (TcxGridSite* S : Sites) ASSERT_FALSE(Pending(S));
  // The pattern hands the repaint on to each of its clones.
  Grid->Painter()->Invalidate(false);
  EXPECT_TRUE(Pending(Grid));
  EXPECT_TRUE(Pending(RouteView->GetSite()));
  for (TcxGridSite* S : Sites) EXPECT_TRUE(Pending(S));
  H.RunUntilIdle();
  // A pattern asked to lay itself out passes that on as well; a clone lays out itself.
  int Layouts = 0;
  Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView* AView) {
    if (AView && AView->PatternGridView() == GroupView) ++Layouts;
  };
  GroupView->RefreshPattern(true);
  EXPECT_EQ(Layouts, 2);
  Grid->OnLayoutChanged = nullptr;
}

TEST_F(MasterDetailTest, ClickingATabShowsTheOtherDetailAndFiresTheEvent) {
  MakeGrid();
  std::vector<TcxGridLevel*> Changed;
  Grid->OnActiveTabChanged = [&](TcxCustomGrid*, TcxGridLevel* ALevel) { Changed.push_back(ALevel); };
  ClickExpandButton(1);  // Xi'an
  TcxCustomGridRecord* Xian = RouteView->ViewData()->Records(1);
  EXPECT_EQ(Xian->ActiveDetailIndex(), 0);
  TcxCustomGridView* GroupClone = Xian->ActiveDetailGridView();
  ASSERT_NE(GroupClone, nullptr);
  ASSERT_EQ(Row(1)->DetailsSite()->TabsViewInfo()->Count(), 2);
  EXPECT_TRUE(Tab(1, 0)->IsActive());
  EXPECT_EQ(Tab(1, 1)->Text, "投诉");
  // The tab is hit-test code 50 and names its level and master record.
  TcxCustomGridHitTest* Hit = Info()->GetHitTest(Centre(Tab(1, 1)->Bounds));
  ASSERT_EQ(Hit->HitTestCode(), 50);
  EXPECT_EQ(static_cast<TcxGridDetailsSiteTabHitTest*>(Hit)->Level, ComplaintLevel);
  EXPECT_EQ(static_cast<TcxGridDetailsSiteTabHitTest*>(Hit)->Owner, Xian);
  // The active tab stands out: an inactive one starts 2 pixels lower.
  EXPECT_EQ(Tab(1, 1)->Bounds.Top, Tab(1, 0)->Bounds.Top + 2);
  EXPECT_EQ(Tab(1, 1)->Bounds.Bottom, Tab(1, 0)->Bounds.Bottom);
  SavePng("master-detail-groups-tab");

  ClickTab(1, 1);
  Xian = RouteView->ViewData()->Records(1);
  EXPECT_EQ(Xian->ActiveDetailIndex(), 1);
  ASSERT_EQ(Changed.size(), 1u);
  EXPECT_EQ(Changed[0], ComplaintLevel);
  auto* Complaints = dynamic_cast<TcxGridDBTableView*>(Xian->ActiveDetailGridView());
  ASSERT_NE(Complaints, nullptr);
  EXPECT_EQ(Complaints->PatternGridView(), ComplaintView);
  EXPECT_EQ(Column(Complaints, 0), (std::vector<String>{"导游迟到"}));
  EXPECT_TRUE(Complaints->GetSite()->Visible());
  EXPECT_FALSE(GroupClone->GetSite()->Visible());
  EXPECT_TRUE(Tab(1, 1)->IsActive());
  SavePng("master-detail-complaints-tab");

  // The right button opens a tab as well, at once.
  ClickTab(1, 0, mbRight);
  Xian = RouteView->ViewData()->Records(1);
  EXPECT_EQ(Xian->ActiveDetailIndex(), 0);
  ASSERT_EQ(Changed.size(), 2u);
  EXPECT_EQ(Changed[1], GroupLevel);
  EXPECT_TRUE(Xian->ActiveDetailGridView()->GetSite()->Visible());
  EXPECT_FALSE(Complaints->GetSite()->Visible());

  // A row set to show no detail tells the grid that no tab is active (an open row then
  // goes back to its first detail, which the grid hears of too).
  Changed.clear();
  Xian->SetActiveDetailIndex(-1);
  ASSERT_FALSE(Changed.empty());
  EXPECT_EQ(Changed.front(), nullptr);
  Grid->OnActiveTabChanged = nullptr;
}

// Something dragged from outside and held over a detail tab of an open master row opens that
// tab once the grid's wait is over; a move to the other tab starts the wait again, and a
// view without drag opening leaves the tabs alone.
TEST_F(MasterDetailTest, ADragWaitingOverAMasterRowsTabOpensIt) {
  MakeGrid();
  Grid->SetDragOpeningWaitTime(300);
  auto* Source = new TPanel(Form.get());
  Source->SetBounds(10, 455, 100, 20);
  Source->SetParent(Form.get());
  Source->SetDragMode(dmAutomatic);
  ClickExpandButton(1);  // Xi'an, showing its tour groups
  auto Xian = [&] { return RouteView->ViewData()->Records(1); };
  ASSERT_EQ(Xian()->ActiveDetailIndex(), 0);
  auto TabPoint = [&](int AIndex) { return Screen(RouteView, Centre(Tab(1, AIndex)->Bounds)); };
  auto Wait = [&](int AMs) {
    H.Advance(AMs);
    H.RunUntilIdle();
  };
  const TPoint From = Source->ClientToScreen({50, 10});
  H.Press(From);
  H.RunUntilIdle();
  ASSERT_TRUE(Source->Dragging());
  H.MoveTo(TabPoint(1));
  H.RunUntilIdle();
  Wait(200);
  EXPECT_EQ(Xian()->ActiveDetailIndex(), 0);
  // Over the tab already open, then back: the wait begins anew.
  H.MoveTo(TabPoint(0));
  H.RunUntilIdle();
  H.MoveTo(TabPoint(1));
  H.RunUntilIdle();
  Wait(200);
  EXPECT_EQ(Xian()->ActiveDetailIndex(), 0);
  Wait(150);
  EXPECT_EQ(Xian()->ActiveDetailIndex(), 1);
  EXPECT_TRUE(Tab(1, 1)->IsActive());
  H.Release(TabPoint(1));
  H.RunUntilIdle();
  // Without the view's option the tab stays as it is.
  RouteView->OptionsBehavior()->DragOpening = false;
  H.Press(From);
  H.RunUntilIdle();
  H.MoveTo(TabPoint(0));
  H.RunUntilIdle();
  Wait(1000);
  EXPECT_EQ(Xian()->ActiveDetailIndex(), 1);
  H.Release(TabPoint(0));
  H.RunUntilIdle();
}

// Where the look lights up tabs, the inactive tab under the mouse is drawn hot until the
// mouse has left it.
TEST_F(MasterDetailTest, AnInactiveTabUnderTheMouseIsDrawnHotWhereTheLookHasHotTabs) {
  SetThemeActive(true);
  MakeGrid();
  Grid->LookAndFeel()->SetNativeStyle(true);
  ClickExpandButton(1);
  ASSERT_TRUE(Tab(1, 1)->GetHotTrack());
  const TPoint Probe = Screen(RouteView, {Tab(1, 1)->Bounds.Left + 4, Tab(1, 1)->Bounds.Top + 4});
  const std::uint32_t Cold = H.Pixel(Probe);
  H.Advance(100);
  H.MoveTo(Screen(RouteView, Centre(Tab(1, 1)->Bounds)));
  H.RunUntilIdle();
  EXPECT_EQ(Tab(1, 1)->State(), gcsSelected);
  EXPECT_NE(H.Pixel(Probe), Cold);
  SavePng("master-detail-hot-tab");
  H.Advance(100);
  H.MoveTo(Screen(RouteView, Centre(Row(0)->Bounds)));
  H.Advance(1000);
  H.RunUntilIdle();
  EXPECT_EQ(Tab(1, 1)->State(), gcsNone);
  EXPECT_EQ(H.Pixel(Probe), Cold);
  Grid->LookAndFeel()->SetNativeStyle(false);
  SetThemeActive(false);
}

TEST_F(MasterDetailTest, ADetailRowClickedTakesTheFocusAndKeysExpandMasterRows) {
  MakeGrid(false);
  // One detail level gives one tab.
  RouteView->GetSite()->SetFocus();
  RouteView->Controller()->SetFocusedRecordIndex(2);
  H.Key(VK_ADD);
  H.RunUntilIdle();
  TcxCustomGridRecord* Sanya = RouteView->ViewData()->Records(2);
  ASSERT_TRUE(Sanya->Expanded());
  // Sanya has no tour groups: still a detail with its header and no rows.
  auto* Empty = dynamic_cast<TcxGridTableView*>(Sanya->ActiveDetailGridView());
  ASSERT_NE(Empty, nullptr);
  EXPECT_EQ(Empty->ViewData()->RecordCount(), 0);
  EXPECT_FALSE(Sanya->HasChildren());
  EXPECT_TRUE(RouteView->ViewData()->Records(0)->HasChildren());
  H.Key(VK_SUBTRACT);
  H.RunUntilIdle();
  EXPECT_FALSE(RouteView->ViewData()->Records(2)->Expanded());

  ClickExpandButton(0);
  auto* Clone = DetailOf(0);
  ASSERT_NE(Clone, nullptr);
  TcxCustomGridRowViewInfo* DetailRow = Clone->ViewInfo()->RecordsViewInfo()->Items(1);
  H.Advance(1000);
  H.Click(Screen(Clone, Centre(DetailRow->Cells(0)->Bounds)));
  H.RunUntilIdle();
  EXPECT_EQ(Grid->FocusedView(), Clone);
  EXPECT_EQ(Clone->Controller()->FocusedRecordIndex(), 1);
  EXPECT_EQ(Groups->FieldByName("TuanDuiBianHao")->AsString(), "GL-02");
  // The route that holds the tour groups is the master's focused row now (it was Sanya's),
  // the routes' data set on it, the master not scrolled.
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 0);
  EXPECT_EQ(Routes->FieldByName("MingCheng")->AsString(), "桂林山水");
  EXPECT_EQ(RouteView->Controller()->TopRecordIndex(), 0);
  // So also when the detail is handed the focus without a click.
  RouteView->SetFocused(true);
  RouteView->Controller()->SetFocusedRecordIndex(3);
  H.RunUntilIdle();
  Clone->SetFocused(true);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->FocusedView(), Clone);
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 0);
  EXPECT_EQ(Routes->FieldByName("MingCheng")->AsString(), "桂林山水");
  // Closing the master row takes the focus back to the master view.
  H.Advance(1000);
  H.Click(Screen(RouteView, Centre(Row(0)->ExpandButtonBounds())));
  H.RunUntilIdle();
  EXPECT_FALSE(RouteView->ViewData()->Records(0)->Expanded());
  EXPECT_EQ(Grid->FocusedView(), RouteView);
}

TEST_F(MasterDetailTest, AViewLeftForItsDetailUnselectsAFocusedRecordSelectedAlone) {
  MakeGrid(false);
  RouteView->OptionsSelection()->SetMultiSelect(true);
  H.RunUntilIdle();
  struct Case {
    const char* Name;
    bool Unselect;
    bool SecondRecord;
    std::vector<int> Kept;
  };
  const Case Cases[] = {
      {"alone: unselected", true, false, {}},
      {"the option off: kept", false, false, {0}},
      {"with another record: kept", true, true, {0, 3}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    RouteView->OptionsSelection()->SetUnselectFocusedRecordOnExit(C.Unselect);
    auto ClickRoute = [&](int ARow, bool ACtrl) {
      H.Advance(1000);
      if (ACtrl) H.KeyDown(VK_CONTROL);
      H.Click(Screen(RouteView, Centre(Row(ARow)->Cells(1)->Bounds)));
      if (ACtrl) H.KeyUp(VK_CONTROL);
      H.RunUntilIdle();
    };
    if (C.SecondRecord) ClickRoute(3, false);
    ClickRoute(0, C.SecondRecord);
    if (!RouteView->ViewData()->Records(0)->Expanded()) ClickExpandButton(0);
    TcxGridTableView* Clone = ClickFirstDetailCell();
    ASSERT_NE(Clone, nullptr);
    ASSERT_EQ(Grid->FocusedView(), Clone);
    std::vector<int> Selected;
    for (int I = 0; I < RouteView->ViewData()->RecordCount(); ++I)
      if (RouteView->DataController()->IsRowSelected(I)) Selected.push_back(I);
    EXPECT_EQ(Selected, C.Kept);
  }
}

TEST_F(MasterDetailTest, AMasterRowIsDrawnSelectedOnlyWhileItsViewHasTheFocus) {
  MakeGrid(false);
  const TColor Selection = RouteView->GetPainter()->DefaultSelectionColor();
  const TColor Content = RouteView->GetPainter()->DefaultContentColor();
  struct Case {
    const char* Name;
    bool MultiSelect;
    TColor MasterColor;  // of the focused master row's cells while its detail has the focus
  };
  const Case Cases[] = {
      {"one record selectable: the content colour", false, Content},
      // The grid keeps the keyboard focus, so the record is still drawn active.
      {"several selectable: still shown", true, Selection},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    RouteView->OptionsSelection()->SetMultiSelect(C.MultiSelect);
    RouteView->OptionsSelection()->SetUnselectFocusedRecordOnExit(false);
    H.Advance(1000);
    H.Click(Screen(RouteView, Centre(Row(0)->Cells(1)->Bounds)));
    H.RunUntilIdle();
    ASSERT_EQ(Grid->FocusedView(), RouteView);
    EXPECT_EQ(Row(0)->Cells(0)->Params.Color, Selection);
    if (!RouteView->ViewData()->Records(0)->Expanded()) ClickExpandButton(0);
    TcxGridTableView* Clone = ClickFirstDetailCell();
    ASSERT_NE(Clone, nullptr);
    ASSERT_EQ(Grid->FocusedView(), Clone);
    ASSERT_TRUE(RouteView->ViewData()->Records(0)->Selected());
    // The detail's row shows the selection; its master row does not compete with it.
    EXPECT_EQ(Clone->ViewInfo()->RecordsViewInfo()->Items(0)->Cells(1)->Params.Color, Selection);
    // Cell 1, the focused item, is left out: it shows the focus while its view has it.
    for (int Cell : {0, 2}) EXPECT_EQ(Row(0)->Cells(Cell)->Params.Color, C.MasterColor) << Cell;
    TRect R = Row(0)->Cells(2)->Bounds;
    EXPECT_EQ(H.Pixel(Screen(RouteView, {R.Right - 3, R.Top + 2})) & 0xFFFFFF, ColorToRGB(C.MasterColor) & 0xFFFFFF);
    SavePng(C.MultiSelect ? "master-row-detail-focused-multi" : "master-row-detail-focused");
  }
}

TEST_F(MasterDetailTest, TheExpandColumnsRightLineRunsOnlyBesideTheDetailsOfAnOpenRow) {
  MakeGrid(false);
  ClickExpandButton(0);
  ASSERT_NE(Row(0)->DetailsSite(), nullptr);
  auto Cell = [this](int ARow) {
    return static_cast<TcxGridMasterDataRowViewInfo*>(Row(ARow))->ExpandButtonCellViewInfo();
  };
  struct Case {
    TcxGridLines Lines;
    TcxBorders Open, Closed;
  };
  const Case Cases[] = {{glBoth, {bRight, bBottom}, {bBottom}},
                        {glHorizontal, {bBottom}, {bBottom}},
                        {glVertical, {}, {}},
                        {glNone, {}, {}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Lines));
    RouteView->OptionsView()->SetGridLines(C.Lines);
    H.RunUntilIdle();
    EXPECT_EQ(Cell(0)->GetBorders(), C.Open);
    EXPECT_EQ(Cell(1)->GetBorders(), C.Closed);
    // On the screen: beside the details the line, beside the row's cells the background.
    const TRect B = Cell(0)->Bounds;
    const int X = B.Right - 1, Main = Row(0)->MainHeight();
    const std::uint32_t Line = ColorToRGB(Info()->GetGridLineColor()) & 0xFFFFFF;
    const std::uint32_t Back = ColorToRGB(Cell(0)->Params.Color) & 0xFFFFFF;
    EXPECT_EQ(Cell(0)->GetBorderBounds(bRight).Top, B.Top + Main - Cell(0)->GetBorderWidthIfShown(bBottom));
    EXPECT_EQ(H.Pixel(Screen(RouteView, {X, B.Top + Main / 2})) & 0xFFFFFF, Back);
    EXPECT_EQ(H.Pixel(Screen(RouteView, {X, B.Top + Main + (B.Bottom - B.Top - Main) / 2})) & 0xFFFFFF,
              C.Open.Contains(bRight) ? Line : Back);
  }
}

// The expand column is as high as the row's own part and its details: the separator under a
// master row stays the separator's all along, and the grid line above it runs under the
// expand column too, open or closed.
TEST_F(MasterDetailTest, TheExpandColumnEndsAboveTheRowSeparatorWithItsGridLine) {
  MakeGrid(false);
  RouteView->OptionsView()->SetRowSeparatorWidth(4);
  RouteView->OptionsView()->SetRowSeparatorColor(clRed);
  H.RunUntilIdle();
  ClickExpandButton(0);
  ASSERT_NE(Row(0)->DetailsSite(), nullptr);
  ASSERT_EQ(Row(1)->DetailsSite(), nullptr);
  const std::uint32_t Line = ColorToRGB(Info()->GetGridLineColor()) & 0xFFFFFF;
  const std::uint32_t Separator = ColorToRGB(clRed) & 0xFFFFFF;
  for (int I : {0, 1}) {
    SCOPED_TRACE(I == 0 ? "open" : "closed");
    auto* R = static_cast<TcxGridMasterDataRowViewInfo*>(Row(I));
    const TRect B = R->ExpandButtonCellViewInfo()->Bounds;
    const int Details = R->DetailsSite() ? R->DetailsSite()->Bounds.Height() : 0;
    EXPECT_EQ(B.Top, R->Bounds.Top);
    EXPECT_EQ(B.Height(), R->MainHeight() + Details);
    EXPECT_EQ(R->Bounds.Bottom - B.Bottom, 4);
    const int X = (B.Left + B.Right) / 2;
    EXPECT_EQ(H.Pixel(Screen(RouteView, {X, B.Bottom - 1})) & 0xFFFFFF, Line);
    for (int Y = B.Bottom; Y < R->Bounds.Bottom; ++Y) {
      EXPECT_EQ(H.Pixel(Screen(RouteView, {X, Y})) & 0xFFFFFF, Separator) << Y;
      EXPECT_EQ(H.Pixel(Screen(RouteView, {R->Cells(0)->Bounds.Left + 5, Y})) & 0xFFFFFF, Separator) << Y;
    }
  }
}

TEST_F(MasterDetailTest, AMasterRowHasNoFocusRectangleWhileItsDetailHasTheFocus) {
  MakeGrid(false);
  RouteView->OptionsSelection()->SetHideFocusRect(false);
  RouteView->OptionsSelection()->SetCellSelect(false);  // the rectangle goes around the row
  H.Advance(1000);
  H.Click(Screen(RouteView, Centre(Row(0)->Cells(1)->Bounds)));
  H.RunUntilIdle();
  ClickExpandButton(0);
  // Down the left edge of the focused row's rectangle: right of the expand column, beside
  // the row's cells (not its details).
  auto DottedPixels = [this] {
    const TRect R = Row(0)->GetFocusRectBounds();
    EXPECT_EQ(R.Left, static_cast<TcxGridMasterDataRowViewInfo*>(Row(0))->ExpandButtonCellViewInfo()->Bounds.Right);
    EXPECT_EQ(R.Bottom, Row(0)->Bounds.Top + Row(0)->MainHeight() - 1);
    const std::uint32_t First = H.Pixel(Screen(RouteView, {R.Left, R.Top + 2})) & 0xFFFFFF;
    int Differing = 0;
    for (int Y = R.Top + 2; Y < R.Bottom - 2; ++Y)
      Differing += (H.Pixel(Screen(RouteView, {R.Left, Y})) & 0xFFFFFF) != First;
    return Differing;
  };
  ASSERT_EQ(Grid->FocusedView(), RouteView);
  EXPECT_GT(DottedPixels(), 0);  // the master view has the focus: the dotted rectangle
  TcxGridTableView* Clone = ClickFirstDetailCell();
  ASSERT_NE(Clone, nullptr);
  ASSERT_EQ(Grid->FocusedView(), Clone);
  EXPECT_EQ(DottedPixels(), 0);
  SavePng("master-row-no-focus-rect");
}

TEST_F(MasterDetailTest, WithoutEmptyDetailButtonsOnlyRoutesWithGroupsExpand) {
  MakeGrid(false);
  RouteView->OptionsView()->SetExpandButtonsForEmptyDetails(false);
  H.RunUntilIdle();
  TcxCustomGridRecord* Sanya = RouteView->ViewData()->Records(2);
  EXPECT_FALSE(Sanya->Expandable());
  EXPECT_TRUE(IsRectEmpty(Row(2)->ExpandButtonBounds()));
  Sanya->SetExpanded(true);
  EXPECT_FALSE(RouteView->ViewData()->Records(2)->Expanded());
  EXPECT_TRUE(RouteView->ViewData()->Records(0)->Expandable());
}

TEST_F(MasterDetailTest, TheDetailHeightIsCappedByTheRoomAndByMaxDetailHeight) {
  MakeGrid(false);
  // The master level bounds the details under its rows.
  RouteLevel->SetMaxDetailHeight(60);
  ClickExpandButton(0);
  TcxGridDetailsSiteViewInfo* Site = Row(0)->DetailsSite();
  ASSERT_NE(Site, nullptr);
  EXPECT_EQ(Site->Bounds.Height(), 60);
  EXPECT_FALSE(Site->FullyVisible());
  EXPECT_EQ(Site->NormalHeight(), 60);
  // Without a cap the detail takes its own height: all three groups fit.
  RouteLevel->SetMaxDetailHeight(0);
  H.RunUntilIdle();
  EXPECT_GT(Row(0)->DetailsSite()->Bounds.Height(), 60);
  EXPECT_TRUE(Row(0)->DetailsSite()->FullyVisible());
  // The last route's detail gets exactly the room left under it.
  Grid->SetHeight(Row(0)->Bounds.Bottom + Row(1)->MainHeight() + 40);
  H.RunUntilIdle();
  ClickExpandButton(1);
  TcxCustomGridRowViewInfo* Xian = Row(1);
  ASSERT_NE(Xian->DetailsSite(), nullptr);
  EXPECT_EQ(Xian->Bounds.Bottom, Info()->RecordsViewInfo()->Bounds.Bottom);
  EXPECT_FALSE(Xian->DetailsSite()->FullyVisible());
  // Its normal height stays the height it would take: the header and both groups.
  TcxGridTableViewInfo* Detail = RouteView->ViewData()->Records(1)->ActiveDetailGridView()->ViewInfo()
                                     ? static_cast<TcxGridTableViewInfo*>(
                                           RouteView->ViewData()->Records(1)->ActiveDetailGridView()->ViewInfo())
                                     : nullptr;
  ASSERT_NE(Detail, nullptr);
  int RowHeight = Detail->RecordsViewInfo()->DataRowHeight();
  EXPECT_EQ(Xian->DetailsSite()->NormalHeight(),
            Detail->HeaderViewInfo()->Bounds.Height() + 2 * RowHeight + Xian->DetailsSite()->NonClientHeight());
  SavePng("master-detail-clipped");
}

// Left and Right on a master row move along its cells first; only where no cell lies further
// that way do they open or close the row.
TEST_F(MasterDetailTest, LeftAndRightOnAMasterRowMoveAlongItsCellsBeforeOpeningOrClosingIt) {
  MakeGrid(false);
  H.Advance(1000);
  H.Click(Screen(RouteView, Centre(Row(0)->Cells(0)->Bounds)));
  H.RunUntilIdle();
  TcxCustomGridRecord* Guilin = RouteView->ViewData()->Records(0);
  ASSERT_TRUE(Guilin->Focused());
  ASSERT_EQ(RouteView->Controller()->FocusedItem(), RouteView->Columns(0));
  H.Key(VK_RIGHT);
  H.RunUntilIdle();
  EXPECT_EQ(RouteView->Controller()->FocusedItem(), RouteView->Columns(1));
  EXPECT_FALSE(RouteView->ViewData()->Records(0)->Expanded());
  H.Key(VK_RIGHT);
  H.Key(VK_RIGHT);  // past the last cell: the row opens
  H.RunUntilIdle();
  EXPECT_EQ(RouteView->Controller()->FocusedItem(), RouteView->Columns(2));
  EXPECT_TRUE(RouteView->ViewData()->Records(0)->Expanded());
  H.Key(VK_LEFT);
  H.RunUntilIdle();
  EXPECT_EQ(RouteView->Controller()->FocusedItem(), RouteView->Columns(1));
  EXPECT_TRUE(RouteView->ViewData()->Records(0)->Expanded());
  H.Key(VK_LEFT);
  H.Key(VK_LEFT);  // before the first cell: the row closes
  H.RunUntilIdle();
  EXPECT_EQ(RouteView->Controller()->FocusedItem(), RouteView->Columns(0));
  EXPECT_FALSE(RouteView->ViewData()->Records(0)->Expanded());
}

// A detail without records keeps the room of one row under its header, so that it does
// not shrink to a bare header; it counts as fully visible.
TEST_F(MasterDetailTest, AnEmptyDetailIsItsHeaderAndOneRowHigh) {
  MakeGrid(false);
  ClickExpandButton(2);  // Sanya has no tour groups
  TcxCustomGridRowViewInfo* Sanya = Row(2);
  ASSERT_NE(Sanya->DetailsSite(), nullptr);
  auto* Detail = dynamic_cast<TcxGridTableView*>(RouteView->ViewData()->Records(2)->ActiveDetailGridView());
  ASSERT_NE(Detail, nullptr);
  ASSERT_EQ(Detail->ViewData()->RecordCount(), 0);
  TcxGridTableViewInfo* Info = Detail->ViewInfo();
  int Expected = Info->GetNonRecordsAreaHeight(false) + Info->RecordsViewInfo()->DataRowHeight();
  if (Detail->GetSite()->IsHScrollBarVisible()) Expected += GetSystemMetrics(SM_CYHSCROLL);
  EXPECT_EQ(Sanya->DetailsSite()->GetClientBounds().Height(), Expected);
  EXPECT_TRUE(Sanya->DetailsSite()->FullyVisible());
  SavePng("master-detail-empty");
}

// A detail capped below its rows is cut off while it shows its first rows; scrolled on to
// its last ones it shows every record from its top one to the end, and counts as whole
// again when its master measures it.
TEST_F(MasterDetailTest, ADetailScrolledToItsLastRowsCountsAsWhole) {
  MakeGrid(false);
  ClickExpandButton(0);
  auto* Detail = DetailOf(0);
  ASSERT_NE(Detail, nullptr);
  ASSERT_EQ(Detail->ViewData()->RecordCount(), 3);
  ASSERT_TRUE(Row(0)->DetailsSite()->FullyVisible());
  const int Whole = Row(0)->DetailsSite()->Bounds.Height();
  const int RowH = Detail->ViewInfo()->RecordsViewInfo()->DataRowHeight();
  // Room for two of the three groups.
  RouteLevel->SetMaxDetailHeight(Whole - RowH);
  H.RunUntilIdle();
  Detail = DetailOf(0);
  ASSERT_NE(Detail, nullptr);
  struct Case {
    const char* Name;
    int Top;
    bool Whole;
  };
  const Case Cases[] = {
      {"the first rows", 0, false},
      {"the last rows", 1, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Detail->Controller()->SetTopRecordIndex(C.Top);
    H.RunUntilIdle();
    ASSERT_EQ(Detail->Controller()->TopRecordIndex(), C.Top);
    Detail->ViewInfoCache()->ForgetCachedSizes(false);
    RouteView->LayoutChanged();
    H.RunUntilIdle();
    Detail = DetailOf(0);
    ASSERT_NE(Detail, nullptr);
    EXPECT_EQ(Detail->Controller()->TopRecordIndex(), C.Top);
    EXPECT_EQ(Row(0)->DetailsSite()->FullyVisible(), C.Whole);
    EXPECT_LE(Row(0)->DetailsSite()->Bounds.Height(), Whole - RowH);
  }
}

// A detail wider than its site shows its horizontal bar below its rows: the site is measured
// with the bar's height added, so the bar covers none of them.
TEST_F(MasterDetailTest, ADetailsHorizontalBarTakesRoomOfItsOwn) {
  MakeGrid(false);
  GroupView->OptionsView()->SetColumnAutoWidth(false);
  for (int I = 0; I < GroupView->ColumnCount(); ++I) GroupView->Columns(I)->SetWidth(500);
  ClickExpandButton(0);
  TcxGridTableView* Detail = DetailOf(0);
  ASSERT_NE(Detail, nullptr);
  ASSERT_GT(Detail->ViewData()->RecordCount(), 0);
  TcxGridSite* Site = Detail->GetSite();
  ASSERT_TRUE(Site->IsHScrollBarVisible());
  ASSERT_TRUE(Row(0)->DetailsSite()->FullyVisible());
  TcxGridRowsViewInfo* Rows = Detail->ViewInfo()->RecordsViewInfo();
  ASSERT_EQ(Rows->Count(), Detail->ViewData()->RecordCount());
  // The rows area ends where the bar begins.
  EXPECT_LE(Rows->Items(Rows->Count() - 1)->Bounds.Bottom, Rows->Bounds.Bottom);
  EXPECT_EQ(Rows->Bounds.Bottom, Site->ClientHeight() - GetSystemMetrics(SM_CYHSCROLL));
  SavePng("master-detail-wide");
}

// An open detail is measured once for its master row: a layout of the master keeps the
// height it found, even when the detail's own rows were forgotten and would measure taller
// now. Forgetting the detail's sizes up the master chain makes the master row measure its
// detail again; other master rows keep theirs.
TEST_F(MasterDetailTest, AnOpenDetailIsMeasuredOnceUntilItsSizesAreForgottenUpTheMasterChain) {
  // Outlives the test's body: the detail's copy of the handler reads it until the grid goes.
  auto Text = std::make_shared<String>("GL");
  MakeGrid(false);
  GroupView->OptionsView()->SetCellAutoHeight(true);
  GroupView->Columns(0)->SetWidth(60);
  GroupView->Columns(0)->OnGetDisplayText = [Text](TcxCustomGridTableItem*, TcxCustomGridRecord*, String& AText) {
    AText = *Text;
  };
  ClickExpandButton(0);
  ClickExpandButton(1);
  TcxGridTableView* Detail = DetailOf(0);
  ASSERT_NE(Detail, nullptr);
  ASSERT_TRUE(Detail->OptionsView()->CellAutoHeight());
  ASSERT_NE(Row(0)->DetailsSite(), nullptr);
  const int Short = Row(0)->DetailsSite()->Bounds.Height();
  auto* Xian = dynamic_cast<TcxGridMasterTableViewInfoCacheItem*>(RouteView->ViewInfoCache()->Items(1));
  ASSERT_NE(Xian, nullptr);
  ASSERT_TRUE(Xian->DetailsSite().HeightAssigned);

  // Wraps into several lines in the 60-pixel column.
  *Text = "桂林阳朔漓江游船三日精品团";
  Detail->ViewInfoCache()->ForgetCachedSizes(true);
  RouteView->LayoutChanged();
  H.RunUntilIdle();
  EXPECT_EQ(Row(0)->DetailsSite()->Bounds.Height(), Short);

  Detail->ViewInfoCache()->ForgetCachedSizes(false);
  EXPECT_TRUE(Xian->DetailsSite().HeightAssigned);
  RouteView->LayoutChanged();
  H.RunUntilIdle();
  EXPECT_GT(Row(0)->DetailsSite()->Bounds.Height(), Short);
}

// A detail cut off by the cap shows a scroll bar; when the cap goes, the bar goes while the
// master is being laid out, and the detail's window grows at a moment when neither view can
// be laid out again. The detail is laid out once more afterwards, over the room the bar
// left.
TEST_F(MasterDetailTest, ADetailWhoseScrollBarGoesWhileItsMasterIsLaidOutIsLaidOutAgainOverItsRoom) {
  MakeGrid(false);
  RouteLevel->SetMaxDetailHeight(60);
  ClickExpandButton(0);
  auto* Detail = static_cast<TcxGridTableView*>(RouteView->ViewData()->Records(0)->ActiveDetailGridView());
  ASSERT_NE(Detail, nullptr);
  TcxGridSite* Site = Detail->GetSite();
  ASSERT_TRUE(Site->IsVScrollBarVisible());
  const int Cut = Detail->ViewInfo()->Bounds.Width();
  RouteLevel->SetMaxDetailHeight(0);
  // One deferred recalculation waits for the detail's window.
  int Waiting = 0;
  for (MSG M; PeekMessage(M, Site->Handle(), TcxGridSite::DeferredRecalculationMessage,
                          TcxGridSite::DeferredRecalculationMessage, PM_REMOVE);)
    ++Waiting;
  EXPECT_EQ(Waiting, 1);
  PostMessage(Site->Handle(), TcxGridSite::DeferredRecalculationMessage);
  H.RunUntilIdle();
  ASSERT_FALSE(Site->IsVScrollBarVisible());
  const TRect Room = Site->GetClientBounds();
  EXPECT_EQ(Room.Width(), Site->Width());
  EXPECT_EQ(Detail->ViewInfo()->Bounds, Room);
  EXPECT_GT(Room.Width(), Cut);
}

// At the end of the list, an open last route whose groups are cut off: the last top row is
// found by measuring upward from the last route with its details whole, so the end shows
// them whole at once.
TEST_F(MasterDetailTest, TheLastTopRowShowsTheCutOffDetailOfTheLastRowWhole) {
  MakeGrid(false);
  TcxGridTableController* C = RouteView->Controller();
  const int RowH = Row(0)->Bounds.Height();
  // Room for the four routes and one row more.
  Grid->SetHeight(Grid->Height() - Info()->ClientBounds().Height() + 5 * RowH);
  H.RunUntilIdle();
  ASSERT_EQ(Info()->RecordsViewInfo()->VisibleCount(), 4);
  EXPECT_EQ(C->GetMaxTopRecordIndex(), 0);  // nothing open: no position to scroll to
  auto Lhasa = [&]() -> TcxCustomGridRowViewInfo* {
    for (int I = 0; I < Info()->RecordsViewInfo()->Count(); ++I)
      if (Row(I)->GridRecord()->Index() == 3) return Row(I);
    return nullptr;
  };
  ClickExpandButton(3);
  ASSERT_NE(Lhasa(), nullptr);
  ASSERT_NE(Lhasa()->DetailsSite(), nullptr);
  ASSERT_FALSE(Lhasa()->DetailsSite()->FullyVisible());
  const int Cut = Lhasa()->DetailsSite()->Bounds.Height();
  const int Whole = Lhasa()->MainHeight() + Lhasa()->DetailsSite()->NormalHeight();
  ASSERT_GT(Whole, Lhasa()->Bounds.Height());
  // The route is shown, but not whole: three rows are.
  EXPECT_EQ(Info()->RecordsViewInfo()->Count(), 4);
  EXPECT_EQ(Info()->RecordsViewInfo()->VisibleCount(), 3);
  EXPECT_FALSE(C->NeedsExtraScrollPosition(false));
  // With its details whole the route leaves no room for the one above it: it is the last
  // page alone.
  ASSERT_LE(Whole, Info()->RecordsViewInfo()->Bounds.Height());
  ASSERT_GT(Whole + RowH, Info()->RecordsViewInfo()->Bounds.Height());
  EXPECT_EQ(C->GetVisibleRecordCount(3, false), 1);
  EXPECT_EQ(C->GetMaxTopRecordIndex(), 3);
  TcxControlScrollBar* Bar = RouteView->GetSite()->VScrollBar();
  EXPECT_TRUE(Bar->Visible());
  EXPECT_EQ(Bar->Max(), 3);  // four routes
  // The bar's down arrow takes one step: the route moves up, its details grow.
  H.Advance(1000);
  H.Click(Bar->ClientToScreen({Bar->Width() / 2, Bar->Height() - 3}));
  H.RunUntilIdle();
  EXPECT_EQ(C->TopRecordIndex(), 1);
  ASSERT_NE(Lhasa(), nullptr);
  EXPECT_GT(Lhasa()->DetailsSite()->Bounds.Height(), Cut);
  // The end: the route on top with its details whole, and no further.
  C->SetTopRecordIndex(1000);
  H.RunUntilIdle();
  SavePng("master-detail-last-page");
  EXPECT_EQ(C->TopRecordIndex(), 3);
  ASSERT_EQ(Row(0), Lhasa());
  EXPECT_TRUE(Lhasa()->DetailsSite()->FullyVisible());
  EXPECT_EQ(Lhasa()->Bounds.Height(), Whole);
  EXPECT_EQ(Info()->RecordsViewInfo()->VisibleCount(), 1);
  EXPECT_FALSE(C->NeedsExtraScrollPosition(false));
  EXPECT_TRUE(GridShotIsFreshPaint());
  C->SetTopRecordIndex(1000);
  H.RunUntilIdle();
  EXPECT_EQ(C->TopRecordIndex(), 3);
}

// A master view scrolled down lays itself out again instead of moving its pixels: the open
// detail goes up with its route, and leaves with it.
TEST_F(MasterDetailTest, ScrollingAMasterDownTakesItsOpenDetailUpWithItsRowAndAwayWithIt) {
  for (int I = 5; I <= 30; ++I)
    Conn->Execute("insert into xianlu values (" + std::to_string(I) + ", '线路" + std::to_string(I) + "', '华东', 3)");
  MakeGrid(false);
  TcxGridTableController* C = RouteView->Controller();
  ClickExpandButton(1);  // 西安古都 with its two tour groups
  auto* Clone = RouteView->ViewData()->Records(1)->ActiveDetailGridView();
  ASSERT_NE(Clone, nullptr);
  ASSERT_TRUE(Clone->GetSite()->Visible());
  const TRect Before = Clone->GetSite()->BoundsRect();
  const int FirstRowHeight = Row(0)->Bounds.Height();
  int Layouts = 0;
  Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView*) { ++Layouts; };
  TcxControlScrollBar* Bar = RouteView->GetSite()->VScrollBar();
  ASSERT_TRUE(Bar->Visible());
  auto LowerArrow = [&] {
    H.Advance(1000);
    H.Click(Bar->ClientToScreen({Bar->Width() / 2, Bar->Height() - 3}));
    H.RunUntilIdle();
  };
  LowerArrow();
  ASSERT_EQ(C->TopRecordIndex(), 1);
  EXPECT_GE(Layouts, 1);
  EXPECT_EQ(Bar->Position(), 1);
  ASSERT_EQ(Row(0)->GridRecord()->Index(), 1);
  TRect After = Before;
  OffsetRect(After, 0, -FirstRowHeight);
  EXPECT_EQ(Clone->GetSite()->BoundsRect(), After);
  ASSERT_NE(Row(0)->DetailsSite(), nullptr);
  EXPECT_EQ(Row(0)->DetailsSite()->GetClientBounds(), After);
  EXPECT_EQ(Row(1)->GridRecord()->Index(), 2);
  EXPECT_GE(Row(1)->Bounds.Top, After.Bottom);
  EXPECT_TRUE(GridShotIsFreshPaint());
  // One more row: the route leaves the screen and its detail with it.
  LowerArrow();
  ASSERT_EQ(C->TopRecordIndex(), 2);
  EXPECT_EQ(Row(0)->GridRecord()->Index(), 2);
  EXPECT_FALSE(Clone->GetSite()->Visible());
  EXPECT_TRUE(GridShotIsFreshPaint());
  SavePng("master-detail-scrolled-down");
  // Back up: the detail comes back at its place under its route.
  for (int I = 0; I < 2; ++I) {
    H.Advance(1000);
    H.Click(Bar->ClientToScreen({Bar->Width() / 2, 3}));
    H.RunUntilIdle();
  }
  ASSERT_EQ(C->TopRecordIndex(), 0);
  EXPECT_TRUE(Clone->GetSite()->Visible());
  EXPECT_EQ(Clone->GetSite()->BoundsRect(), Before);
  EXPECT_TRUE(GridShotIsFreshPaint());
  Grid->OnLayoutChanged = nullptr;
}

TEST_F(MasterDetailTest, OnGetGridViewChoosesThePatternPerMasterRecord) {
  MakeGrid(false);
  auto* Other = TcxCustomGridView::Create<TcxGridDBTableView>();
  Other->DataController()->SetDataSource(&GroupSource);
  Other->CreateColumn()->DataBinding()->SetFieldName("ZhuiDaRenShu");
  Other->DataController()->SetDetailKeyFieldNames("XianluMingCheng");
  Other->DataController()->SetMasterKeyFieldNames("MingCheng");
  std::vector<String> Asked;
  GroupLevel->OnGetGridView = [&](TcxGridLevel*, TcxCustomGridRecord* AMaster, TcxCustomGridView*& AView) {
    Asked.push_back(AMaster->DisplayTexts(0));
    if (AMaster->DisplayTexts(0) == "拉萨圣城") AView = Other;
  };
  RouteView->ViewData()->Records(3)->SetExpanded(true);
  RouteView->ViewData()->Records(0)->SetExpanded(true);
  auto* Lhasa = DetailOf(3);
  auto* Guilin = DetailOf(0);
  ASSERT_NE(Lhasa, nullptr);
  ASSERT_NE(Guilin, nullptr);
  EXPECT_EQ(Asked, (std::vector<String>{"拉萨圣城", "桂林山水"}));
  EXPECT_EQ(Lhasa->PatternGridView(), Other);
  EXPECT_EQ(Lhasa->ColumnCount(), 1);
  EXPECT_EQ(Column(static_cast<TcxGridDBTableView*>(Lhasa), 0), (std::vector<String>{"12"}));
  EXPECT_EQ(Guilin->PatternGridView(), GroupView);
  // Clones that go before their patterns leave the patterns' lists.
  RouteView->ViewData()->Records(3)->SetExpanded(false);
  RouteView->ViewData()->Records(0)->SetExpanded(false);
  RouteView->DataController()->ClearDetails();
  EXPECT_EQ(Other->CloneCount(), 0);
  EXPECT_EQ(GroupView->CloneCount(), 0);
  delete Other;
}

TEST_F(MasterDetailTest, HidingADetailLevelTurnsMasterRowsIntoDataRows) {
  MakeGrid();
  ClickExpandButton(0);
  ClickTab(0, 1);
  EXPECT_EQ(RouteView->ViewData()->Records(0)->ActiveDetailIndex(), 1);
  // The active detail level hidden: the row falls back on the first visible one.
  ComplaintLevel->SetVisible(false);
  H.RunUntilIdle();
  EXPECT_EQ(RouteView->ViewData()->Records(0)->ActiveDetailIndex(), 0);
  GroupLevel->SetVisible(false);
  H.RunUntilIdle();
  EXPECT_FALSE(RouteView->ViewData()->Records(0)->IsMaster());
  EXPECT_EQ(Row(0)->DetailsSite(), nullptr);
  EXPECT_EQ(Info()->HeaderViewInfo()->Items(0)->Bounds.Left, Info()->ClientBounds().Left);
}

// Freeing the detail levels takes the relations to the routes with them, and the routes' data
// reports the change: its rows are master rows no more. Every layout the grid reports from
// then on shows plain data rows, each the record the data has at its row, and never a
// master row left over from before.
TEST_F(MasterDetailTest, FreeingTheDetailLevelsLaysOutPlainRowsFromTheFirstLayoutOn) {
  MakeGrid();
  ClickExpandButton(0);
  ASSERT_TRUE(RouteView->ViewData()->Records(0)->IsMaster());
  TcxCustomDataController* DC = RouteView->DataController();
  auto ExpectRowsAsTheDataHasThem = [&] {
    ASSERT_EQ(RouteView->ViewData()->RecordCount(), DC->GetRowCount());
    const bool Details = RouteLevel->VisibleCount() > 0;
    for (int R = 0; R < Info()->RecordsViewInfo()->Count(); ++R) {
      SCOPED_TRACE(R);
      TcxCustomGridRecord* Record = Row(R)->GridRecord();
      ASSERT_EQ(Record, RouteView->ViewData()->Records(R));
      EXPECT_EQ(Record->IsMaster(), Details);
      if (!Details) {
        EXPECT_EQ(Row(R)->DetailsSite(), nullptr);
      }
      EXPECT_EQ(Record->RecordIndex(), DC->GetRowInfo(R).RecordIndex);
      EXPECT_EQ(Row(R)->Cells(0)->GetText(), VarToStr(DC->GetValue(DC->GetRowInfo(R).RecordIndex, 0)));
    }
  };
  int Layouts = 0;
  Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView*) {
    ++Layouts;
    ExpectRowsAsTheDataHasThem();
  };
  delete ComplaintLevel;
  ComplaintLevel = nullptr;
  delete GroupLevel;
  GroupLevel = nullptr;
  H.RunUntilIdle();
  Grid->OnLayoutChanged = nullptr;
  EXPECT_GT(Layouts, 0);
  ASSERT_EQ(RouteLevel->VisibleCount(), 0);
  ExpectRowsAsTheDataHasThem();
}

// Routes, their tour groups below them, and the complaints of each group's route below the
// groups.
class ThreeLevelTest : public MasterDetailTest {
protected:
  // Every route is left closed, with no detail made yet. Linking the complaints moves the
  // detail data sets, and the routes follow them (the first group's route, Lhasa, and the
  // first complaint's, Guilin, open on the way): a test starts from none of that.
  void MakeThreeLevels() {
    MakeGrid(false);
    ComplaintView = MakeView(ComplaintSource, {"NeiRong"});
    ComplaintView->DataController()->SetDetailKeyFieldNames("XianLu");
    ComplaintView->DataController()->SetMasterKeyFieldNames("XianluMingCheng");
    ComplaintLevel = GroupLevel->Add();
    ComplaintLevel->SetGridView(ComplaintView);
    H.RunUntilIdle();
    RouteView->DataController()->CollapseDetails();
    H.RunUntilIdle();
    for (int I = 0; I < RouteView->ViewData()->RecordCount(); ++I)
      ASSERT_FALSE(RouteView->ViewData()->Records(I)->Expanded()) << "route " << I;
    ASSERT_EQ(GroupView->CloneCount(), 0);
  }
};

// A level below a detail level: hiding it turns the rows of the details already open (the
// clones of the detail's pattern view) into data rows too, and showing it again back.
TEST_F(ThreeLevelTest, HidingALevelBelowADetailReachesTheDetailsOpen) {
  MakeThreeLevels();
  ClickExpandButton(0);
  ASSERT_TRUE(RouteView->ViewData()->Records(0)->Expanded());
  TcxGridTableView* Groups = DetailOf(0);
  ASSERT_NE(Groups, nullptr);
  ASSERT_GT(Groups->ViewData()->RecordCount(), 0);
  EXPECT_TRUE(Groups->ViewData()->Records(0)->IsMaster());
  // The detail open may be made anew on the way: it is looked up each time.
  for (bool Shown : {false, true}) {
    SCOPED_TRACE(Shown ? "shown again" : "hidden");
    ComplaintLevel->SetVisible(Shown);
    H.RunUntilIdle();
    ASSERT_TRUE(RouteView->ViewData()->Records(0)->Expanded());
    Groups = DetailOf(0);
    ASSERT_NE(Groups, nullptr);
    ASSERT_GT(Groups->ViewData()->RecordCount(), 0);
    EXPECT_EQ(Groups->ViewData()->Records(0)->IsMaster(), Shown);
  }
}

// The last route's tour group opens its complaints, more than the room under the route can
// take. The group's own row fits, but the complaints below it are cut off: the groups detail
// is not whole either, so the routes keep a position to scroll on to, and at the end the
// complaints show whole.
TEST_F(ThreeLevelTest, ADetailWhoseOwnLastDetailIsCutOffIsNotWholeAndItsMasterScrollsOn) {
  for (int I = 1; I <= 6; ++I)
    Conn->Execute("insert into tousu values (" + std::to_string(10 + I) + ", '拉萨圣城', '高原反应" +
                  std::to_string(I) + "')");
  MakeThreeLevels();
  TcxGridTableController* C = RouteView->Controller();
  // Only the last route open, and its only group.
  for (int I = 0; I < 4; ++I) RouteView->ViewData()->Records(I)->SetExpanded(I == 3);
  H.RunUntilIdle();
  TcxGridTableView* Groups = DetailOf(3);
  ASSERT_NE(Groups, nullptr);
  ASSERT_EQ(Groups->ViewData()->RecordCount(), 1);
  Groups->ViewData()->Records(0)->SetExpanded(true);
  H.RunUntilIdle();
  auto Lhasa = [&]() -> TcxCustomGridRowViewInfo* {
    for (int I = 0; I < Info()->RecordsViewInfo()->Count(); ++I)
      if (Row(I)->GridRecord()->Index() == 3) return Row(I);
    return nullptr;
  };
  auto GroupRow = [&]() -> TcxCustomGridRowViewInfo* {
    TcxGridTableView* G = DetailOf(3);
    return G && G->ViewInfo()->RecordsViewInfo()->Count() > 0 ? G->ViewInfo()->RecordsViewInfo()->Items(0) : nullptr;
  };
  ASSERT_NE(Lhasa(), nullptr);
  ASSERT_NE(Lhasa()->DetailsSite(), nullptr);
  ASSERT_NE(GroupRow(), nullptr);
  ASSERT_NE(GroupRow()->DetailsSite(), nullptr);
  ASSERT_TRUE(GroupRow()->DetailsSite()->FullyVisible());
  ASSERT_TRUE(Lhasa()->DetailsSite()->FullyVisible());
  const int RowH = Row(0)->Bounds.Height();
  const int Complaints = GroupRow()->DetailsSite()->Bounds.Height();
  // Room for the routes and the group under the last one, its complaints one row short.
  const int Whole = Lhasa()->Bounds.Height();
  Grid->SetHeight(Grid->Height() - Info()->RecordsViewInfo()->Bounds.Height() + 3 * RowH + Whole - RowH);
  H.RunUntilIdle();
  ASSERT_NE(Lhasa(), nullptr);
  ASSERT_NE(Lhasa()->DetailsSite(), nullptr);
  ASSERT_NE(GroupRow(), nullptr);
  ASSERT_NE(GroupRow()->DetailsSite(), nullptr);
  // The group's row is laid out whole, its complaints are not.
  EXPECT_EQ(DetailOf(3)->ViewInfo()->RecordsViewInfo()->VisibleCount(), 1);
  EXPECT_FALSE(GroupRow()->DetailsSite()->FullyVisible());
  EXPECT_LT(GroupRow()->DetailsSite()->Bounds.Height(), Complaints);
  // So the groups detail is not whole, and the last route is not shown whole.
  EXPECT_FALSE(Lhasa()->DetailsSite()->FullyVisible());
  EXPECT_EQ(Info()->RecordsViewInfo()->VisibleCount(), 3);
  EXPECT_FALSE(C->AreAllRecordsShown());
  EXPECT_TRUE(RouteView->GetSite()->VScrollBar()->Visible());
  EXPECT_GT(C->GetMaxTopRecordIndex(), 0);
  // The end of the routes shows the complaints whole.
  C->SetTopRecordIndex(1000);
  H.RunUntilIdle();
  EXPECT_GT(C->TopRecordIndex(), 0);
  ASSERT_NE(Lhasa(), nullptr);
  ASSERT_NE(GroupRow(), nullptr);
  ASSERT_NE(GroupRow()->DetailsSite(), nullptr);
  EXPECT_TRUE(GroupRow()->DetailsSite()->FullyVisible());
  EXPECT_TRUE(Lhasa()->DetailsSite()->FullyVisible());
  EXPECT_EQ(GroupRow()->DetailsSite()->Bounds.Height(), Complaints);
  EXPECT_EQ(Lhasa()->Bounds.Height(), Whole);
}

// The application frees its views before their levels, the deepest first: a view on its way
// out is no pattern for a detail any more, so the open details of its master do not make a
// new one of it while it goes. The master row is left as a fresh layout lays it out: its
// level has no view left to show, so it has no details site, before and after the grid is
// laid out again.
TEST_F(ThreeLevelTest, FreeingTheViewsDeepestFirstWithADetailOpen) {
  MakeThreeLevels();
  ClickExpandButton(0);
  ASSERT_TRUE(RouteView->ViewData()->Records(0)->Expanded());
  ASSERT_NE(DetailOf(0), nullptr);
  auto* Open = dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(0));
  ASSERT_NE(Open, nullptr);
  ASSERT_NE(Open->DetailsSite(), nullptr);
  EXPECT_NO_THROW({
    delete ComplaintView;
    ComplaintView = nullptr;
    delete GroupView;
    GroupView = nullptr;
    H.RunUntilIdle();
  });
  EXPECT_EQ(DetailOf(0), nullptr);
  for (bool LaidOutAgain : {false, true}) {
    SCOPED_TRACE(LaidOutAgain ? "laid out again" : "as left");
    if (LaidOutAgain) {
      Grid->LayoutChanged();
      H.RunUntilIdle();
    }
    auto* Master = dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(0));
    ASSERT_NE(Master, nullptr);
    EXPECT_EQ(Master->DetailsSite(), nullptr);
  }
}

// A detail closed with its master row keeps its layout, and with it the detail it showed
// below its own row. That detail's view freed meanwhile is found no more there: not by a
// hit test on the closed detail, nor once its master row opens again.
TEST_F(ThreeLevelTest, AClosedDetailKeepsNoWayToItsOwnFreedDetail) {
  MakeThreeLevels();
  ClickExpandButton(0);
  TcxGridTableView* Groups = DetailOf(0);
  ASSERT_NE(Groups, nullptr);
  Groups->ViewData()->Records(0)->SetExpanded(true);
  H.RunUntilIdle();
  auto* GroupRow = dynamic_cast<TcxGridMasterDataRowViewInfo*>(Groups->ViewInfo()->RecordsViewInfo()->Items(0));
  ASSERT_NE(GroupRow, nullptr);
  ASSERT_NE(GroupRow->DetailsSite(), nullptr);
  ASSERT_NE(GroupRow->DetailsSite()->GetActiveGridView(), nullptr);
  const TPoint P = Centre(GroupRow->DetailsSite()->GetClientBounds());
  RouteView->ViewData()->Records(0)->SetExpanded(false);
  H.RunUntilIdle();
  TcxCustomGridView* Watch = Groups;
  Groups->AddDestroyWatch(&Watch);
  delete ComplaintView;
  ComplaintView = nullptr;
  ASSERT_EQ(Watch, Groups) << "a closed detail keeps its view";
  Groups->RemoveDestroyWatch(&Watch);
  auto* Hit = dynamic_cast<TcxCustomGridViewHitTest*>(Groups->ViewInfo()->GetHitTest(P));
  EXPECT_TRUE(!Hit || Hit->GridView == Groups);
  RouteView->ViewData()->Records(0)->SetExpanded(true);
  H.RunUntilIdle();
  ASSERT_EQ(DetailOf(0), Groups);
  Hit = dynamic_cast<TcxCustomGridViewHitTest*>(Groups->ViewInfo()->GetHitTest(P));
  EXPECT_TRUE(!Hit || Hit->GridView == Groups);
  // The groups' level below has no view left: no group row has details.
  for (int I = 0; I < Groups->ViewInfo()->RecordsViewInfo()->Count(); ++I)
    EXPECT_EQ(Groups->ViewInfo()->RecordsViewInfo()->Items(I)->DetailsSite(), nullptr) << I;
  EXPECT_TRUE(GridShotIsFreshPaint());
}

// The application frees a detail level's view while a detail made from it is open, or was
// open once (a closed detail keeps its clone), and then closes a data set: the details made
// from the view went with it, so the data set's notices reach none of them, and the master
// is left with no detail of the freed level.
struct FreedPatternCase {
  const char* Name;
  bool WithComplaints;  // a second detail level keeps a pattern under the routes
  bool ClosedAgain;     // the detail was closed again before its view was freed
  bool CloseRoutes;     // the master's data set is closed, else the detail's
};

class FreedPatternTest : public MasterDetailTest, public ::testing::WithParamInterface<FreedPatternCase> {};

TEST_P(FreedPatternTest, TheDetailsMadeFromAFreedViewGoWithItBeforeADataSetCloses) {
  const FreedPatternCase& C = GetParam();
  MakeGrid(C.WithComplaints);
  ClickExpandButton(0);
  TcxCustomGridView* Clone = DetailOf(0);
  ASSERT_NE(Clone, nullptr);
  ASSERT_EQ(Clone->PatternGridView(), GroupView);
  TcxCustomGridView* Watch = Clone;
  Clone->AddDestroyWatch(&Watch);
  if (C.ClosedAgain) {
    ClickExpandButton(0);
    ASSERT_FALSE(RouteView->ViewData()->Records(0)->Expanded());
  }
  delete GroupView;
  GroupView = nullptr;
  EXPECT_EQ(Watch, nullptr);
  (C.CloseRoutes ? Routes : Groups)->Close();
  H.RunUntilIdle();
  ASSERT_EQ(RouteView->ViewData()->RecordCount(), C.CloseRoutes ? 0 : 4);
  if (C.CloseRoutes) return;
  // The first route opened again shows no tour groups: their level has no view left. The
  // complaints, where their level is there, still open under their tab.
  RouteView->ViewData()->Records(0)->SetExpanded(true);
  H.RunUntilIdle();
  EXPECT_EQ(DetailOf(0), nullptr);
  if (!C.WithComplaints) return;
  ClickTab(0, 1);
  TcxGridTableView* Shown = DetailOf(0);
  ASSERT_NE(Shown, nullptr);
  EXPECT_EQ(Shown->PatternGridView(), ComplaintView);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreedPatternTest,
    ::testing::Values(FreedPatternCase{"OpenDetailThenTheDetailDataSetCloses", false, false, false},
                      FreedPatternCase{"DetailOpenedOnceThenTheDetailDataSetCloses", false, true, false},
                      FreedPatternCase{"OpenDetailThenTheMasterDataSetCloses", false, false, true},
                      FreedPatternCase{"BesideAnotherDetailLevel", true, false, false}),
    [](const ::testing::TestParamInfo<FreedPatternCase>& AInfo) { return std::string(AInfo.param.Name); });

// A locked grid lays its views out again only once it is unlocked. What the application
// does meanwhile may free the detail open under the first route, or the records the rows
// were laid out over: a hit test where the details were, the mouse moving there and a
// paint in between reach none of that, and once unlocked the grid shows what a fresh
// layout shows.
enum class TLockedGridRoad { FreePattern, ClearDetails, HideLevel, CloseDetailData, CloseMasterData };
enum class TGridLock { Grid, MasterView, MasterData };

struct LockedGridCase {
  const char* Name;
  TLockedGridRoad Road;
  TGridLock Lock;
  bool DetailFreed;  // the road frees the detail open (else only its records go)
};

class LockedGridTest : public MasterDetailTest, public ::testing::WithParamInterface<LockedGridCase> {
protected:
  // The detail open, while it lasts (a member: the views go in TearDown even after a
  // failed assertion).
  TcxCustomGridView* Watch = nullptr;

  void Lock(TGridLock ALock) {
    switch (ALock) {
      case TGridLock::Grid: Grid->BeginUpdate(); break;
      case TGridLock::MasterView: RouteView->BeginUpdate(); break;
      case TGridLock::MasterData: RouteView->DataController()->BeginUpdate(); break;
    }
  }
  void Unlock(TGridLock ALock) {
    switch (ALock) {
      case TGridLock::Grid: Grid->EndUpdate(); break;
      case TGridLock::MasterView: RouteView->EndUpdate(); break;
      case TGridLock::MasterData: RouteView->DataController()->EndUpdate(); break;
    }
  }
  void Take(TLockedGridRoad ARoad) {
    switch (ARoad) {
      case TLockedGridRoad::FreePattern:
        delete GroupView;
        GroupView = nullptr;
        break;
      case TLockedGridRoad::ClearDetails: RouteView->DataController()->ClearDetails(); break;
      case TLockedGridRoad::HideLevel: GroupLevel->SetVisible(false); break;
      case TLockedGridRoad::CloseDetailData: Groups->Close(); break;
      case TLockedGridRoad::CloseMasterData: Routes->Close(); break;
    }
  }
};

TEST_P(LockedGridTest, NothingGoneIsReachedBeforeTheGridIsLaidOutAgain) {
  const LockedGridCase& C = GetParam();
  MakeGrid(false);
  ClickExpandButton(0);
  Watch = DetailOf(0);
  ASSERT_NE(Watch, nullptr);
  Watch->AddDestroyWatch(&Watch);
  auto* Master = dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(0));
  ASSERT_NE(Master, nullptr);
  ASSERT_NE(Master->DetailsSite(), nullptr);
  const TPoint P = Centre(Master->DetailsSite()->GetClientBounds());
  // A hit test names the master or a detail still there, or no view.
  auto NamesALiveView = [&](TcxCustomGridHitTest* AHit) {
    auto* ViewHit = dynamic_cast<TcxCustomGridViewHitTest*>(AHit);
    if (!ViewHit || !ViewHit->GridView || ViewHit->GridView == RouteView) return true;
    if (Watch && ViewHit->GridView == Watch) return true;
    return RouteView->ViewData()->RecordCount() > 0 && ViewHit->GridView == DetailOf(0);
  };

  Lock(C.Lock);
  Take(C.Road);
  ASSERT_EQ(Watch == nullptr, C.DetailFreed);
  EXPECT_TRUE(NamesALiveView(Info()->GetHitTest(P)));
  SendMessage(RouteView->GetSite()->Handle(), WM_MOUSEMOVE, 0, PointToLParam(P));
  RouteView->GetSite()->Repaint();
  Grid->Repaint();
  Unlock(C.Lock);
  H.RunUntilIdle();

  EXPECT_TRUE(NamesALiveView(Info()->GetHitTest(P)));
  // Each details site left shows the detail its row has open now.
  for (int I = 0; I < Info()->RecordsViewInfo()->Count(); ++I)
    if (TcxGridDetailsSiteViewInfo* Site = Row(I)->DetailsSite()) {
      SCOPED_TRACE(I);
      EXPECT_EQ(Site->GetActiveGridView(), Row(I)->GridRecord()->ActiveDetailGridView());
    }
  EXPECT_TRUE(GridShotIsFreshPaint());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockedGridTest,
    ::testing::Values(
        LockedGridCase{"PatternFreedInALockedGrid", TLockedGridRoad::FreePattern, TGridLock::Grid, true},
        LockedGridCase{"PatternFreedWhileTheMasterUpdates", TLockedGridRoad::FreePattern, TGridLock::MasterView, true},
        LockedGridCase{"PatternFreedWhileTheMasterDataUpdates", TLockedGridRoad::FreePattern, TGridLock::MasterData,
                       true},
        LockedGridCase{"DetailsClearedInALockedGrid", TLockedGridRoad::ClearDetails, TGridLock::Grid, true},
        LockedGridCase{"LevelHiddenInALockedGrid", TLockedGridRoad::HideLevel, TGridLock::Grid, true},
        LockedGridCase{"DetailDataClosedInALockedGrid", TLockedGridRoad::CloseDetailData, TGridLock::Grid, false},
        LockedGridCase{"MasterDataClosedInALockedGrid", TLockedGridRoad::CloseMasterData, TGridLock::Grid, true}),
    [](const ::testing::TestParamInfo<LockedGridCase>& AInfo) { return std::string(AInfo.param.Name); });

// The top level's view freed in a locked grid: until the grid is laid out again, a hit test,
// the mouse and a paint over where it stood find no view, and afterwards none is shown.
TEST_F(MasterDetailTest, ATopViewFreedInALockedGridIsFoundNoMore) {
  MakeGrid(false);
  ClickExpandButton(0);
  ASSERT_NE(DetailOf(0), nullptr);
  const TPoint P = Centre(Grid->ViewInfo()->DetailsSiteViewInfo()->GetClientBounds());
  ASSERT_EQ(Grid->ViewInfo()->DetailsSiteViewInfo()->GetActiveGridView(), RouteView);
  Grid->BeginUpdate();
  delete RouteView;
  RouteView = nullptr;
  EXPECT_EQ(dynamic_cast<TcxCustomGridViewHitTest*>(Grid->ViewInfo()->GetHitTest(P.X, P.Y)), nullptr);
  SendMessage(Grid->Handle(), WM_MOUSEMOVE, 0, PointToLParam(P));
  Grid->Repaint();
  Grid->EndUpdate();
  H.RunUntilIdle();
  EXPECT_EQ(Grid->ViewInfo()->DetailsSiteViewInfo()->GetActiveGridView(), nullptr);
  EXPECT_EQ(dynamic_cast<TcxCustomGridViewHitTest*>(Grid->ViewInfo()->GetHitTest(P.X, P.Y)), nullptr);
  EXPECT_TRUE(GridShotIsFreshPaint());
}

// A navigator control placed beside the grid drives whichever view has the focus: its
// buttons move that view's record and show where that view stands.
TEST_F(MasterDetailTest, ANavigatorBoundToTheGridDrivesTheFocusedViewMasterOrDetail) {
  MakeGrid(false);
  auto* Nav = new TcxNavigator(Form.get());
  Nav->AfterConstruction();
  Nav->SetParent(Form.get());
  Nav->SetBounds(10, 455, 300, 25);
  ASSERT_NE(Grid->GetNotifier(), nullptr);
  Nav->SetControl(Grid);
  EXPECT_EQ(Grid->GetNotifier()->Count(), 1);
  EXPECT_TRUE(Grid->IsActive());
  H.RunUntilIdle();
  // The states the buttons are painted in, as the notifier last refreshed them (the row
  // was laid out by the first paint and is not laid out again).
  auto Enabled = [&](int AButton) {
    EXPECT_FALSE(Nav->ViewInfo()->Dirty());
    return Nav->ViewInfo()->Items(AButton).Enabled;
  };
  auto Press = [&](int AButton) {
    H.Advance(1000);
    H.Click(Nav->ClientToScreen(Centre(Nav->ViewInfo()->Items(AButton).Bounds)));
    H.RunUntilIdle();
  };
  ASSERT_EQ(Grid->FocusedView(), RouteView);
  ASSERT_EQ(RouteView->Controller()->FocusedRecordIndex(), 0);
  EXPECT_FALSE(Enabled(NBDI_FIRST));
  EXPECT_FALSE(Enabled(NBDI_PRIOR));
  EXPECT_TRUE(Enabled(NBDI_NEXT));

  // The master view's record moves under the navigator, and the data set with it.
  Press(NBDI_NEXT);
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 1);
  EXPECT_EQ(Routes->FieldByName("MingCheng")->AsString(), "西安古都");
  EXPECT_TRUE(Enabled(NBDI_PRIOR));
  Press(NBDI_LAST);
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 3);
  EXPECT_FALSE(Enabled(NBDI_NEXT));
  EXPECT_FALSE(Enabled(NBDI_LAST));
  EXPECT_TRUE(Enabled(NBDI_FIRST));
  // The keyboard moves the record too: the bound navigator follows it at once.
  RouteView->GetSite()->SetFocus();
  H.Key(VK_UP);
  H.RunUntilIdle();
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 2);
  EXPECT_TRUE(Enabled(NBDI_NEXT));

  // Guilin's tour groups, with their first group clicked: the navigator now drives them.
  Press(NBDI_FIRST);
  ClickExpandButton(0);
  TcxGridTableView* Clone = ClickFirstDetailCell();
  ASSERT_NE(Clone, nullptr);
  ASSERT_EQ(Grid->FocusedView(), Clone);
  EXPECT_EQ(Clone->Controller()->FocusedRecordIndex(), 0);
  EXPECT_FALSE(Enabled(NBDI_PRIOR));
  EXPECT_TRUE(Enabled(NBDI_NEXT));
  Press(NBDI_LAST);
  EXPECT_EQ(Clone->Controller()->FocusedRecordIndex(), 2);
  EXPECT_EQ(Groups->FieldByName("TuanDuiBianHao")->AsString(), "GL-03");
  // The master stayed where it was.
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 0);
  EXPECT_FALSE(Enabled(NBDI_NEXT));
  EXPECT_TRUE(Enabled(NBDI_PRIOR));
  Press(NBDI_PRIOR);
  EXPECT_EQ(Clone->Controller()->FocusedRecordIndex(), 1);

  // Back on the master, the buttons show the master's place again: Guilin, the first.
  RouteView->SetFocused(true);
  H.RunUntilIdle();
  ASSERT_EQ(Grid->FocusedView(), RouteView);
  EXPECT_FALSE(Enabled(NBDI_PRIOR));
  EXPECT_TRUE(Enabled(NBDI_NEXT));
  Press(NBDI_NEXT);
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 1);
  SavePng("navigator-bound-to-grid");

  // Freed first, the navigator leaves the grid's notifier.
  delete Nav;
  EXPECT_EQ(Grid->GetNotifier()->Count(), 0);
}

TEST_F(MasterDetailTest, ClosingTheDetailOfTheFocusedViewHandsTheFocusToItsMaster) {
  MakeGrid(false);
  RouteView->ViewData()->Records(1)->SetExpanded(true);
  H.RunUntilIdle();
  TcxCustomGridView* Clone = RouteView->ViewData()->Records(1)->ActiveDetailGridView();
  ASSERT_NE(Clone, nullptr);
  Clone->SetFocused(true);
  ASSERT_EQ(Grid->FocusedView(), Clone);
  TcxCustomGridView* Watch = Clone;
  Clone->AddDestroyWatch(&Watch);
  // The clone goes with its master record's details: the focus goes up the master chain.
  RouteView->DataController()->ClearDetailLinkObject(RouteView->ViewData()->Records(1)->RecordIndex(), 0);
  EXPECT_EQ(Watch, nullptr);
  EXPECT_EQ(Grid->FocusedView(), RouteView);
  // A pattern view is never focused.
  GroupView->SetFocused(true);
  EXPECT_EQ(Grid->FocusedView(), RouteView);
  // Closing the master row of the focused detail gives the focus back too.
  TcxCustomGridView* Again = RouteView->ViewData()->Records(1)->ActiveDetailGridView();
  ASSERT_NE(Again, nullptr);
  Again->SetFocused(true);
  ASSERT_EQ(Grid->FocusedView(), Again);
  RouteView->ViewData()->Records(1)->SetExpanded(false);
  EXPECT_EQ(Grid->FocusedView(), RouteView);
  EXPECT_FALSE(Again->CanFocus());
}

// A detail whose window holds the keyboard focus, closed with its master row: the focus
// goes to the master view's window without leaving the grid, and the detail's window leaves
// the master's.
TEST_F(MasterDetailTest, ClosingADetailWithTheKeyboardFocusHandsItToTheMastersWindow) {
  MakeGrid(false);
  RouteView->ViewData()->Records(1)->SetExpanded(true);
  H.RunUntilIdle();
  TcxCustomGridView* Detail = RouteView->ViewData()->Records(1)->ActiveDetailGridView();
  ASSERT_NE(Detail, nullptr);
  TcxGridSite* DetailSite = Detail->GetSite();
  Detail->SetFocused(true);
  DetailSite->SetFocus();
  H.RunUntilIdle();
  ASSERT_TRUE(DetailSite->Focused());
  ASSERT_EQ(Grid->FocusedView(), Detail);
  int GridExits = 0;
  Grid->OnExit = [&](TObject*) { ++GridExits; };
  std::vector<int> LeftAtExit;
  DetailSite->OnExit = [&](TObject*) { LeftAtExit.push_back(DetailSite->Left()); };
  RouteView->ViewData()->Records(1)->SetExpanded(false);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->FocusedView(), RouteView);
  EXPECT_TRUE(RouteView->GetSite()->Focused());
  EXPECT_EQ(LeftAtExit, std::vector<int>{TcxGridSite::ParkedLeft});
  EXPECT_TRUE(DetailSite->Parent() == nullptr || !DetailSite->Visible());
  EXPECT_EQ(GridExits, 0);
  DetailSite->OnExit = nullptr;
  Grid->OnExit = nullptr;
}

TEST_F(MasterDetailTest, DownAndTabGoIntoAnOpenDetailAndOutAgainUpComesBackThroughIt) {
  MakeGrid(false);
  GroupView->OptionsBehavior()->FocusCellOnTab = true;
  GroupView->OptionsBehavior()->FocusCellOnCycle = true;
  RouteView->OptionsBehavior()->FocusCellOnTab = true;
  RouteView->OptionsBehavior()->FocusCellOnCycle = true;
  RouteView->GetSite()->SetFocus();
  RouteView->Controller()->SetFocusedRecordIndex(0);
  auto Key = [this](Word AKey, bool AShift = false) {
    H.Key(AKey, AShift);
    H.RunUntilIdle();
  };
  Key(VK_ADD);
  auto* Clone = dynamic_cast<TcxGridDBTableView*>(RouteView->ViewData()->Records(0)->ActiveDetailGridView());
  ASSERT_NE(Clone, nullptr);
  ASSERT_EQ(Column(Clone, 0), (std::vector<String>{"GL-01", "GL-02", "GL-03"}));
  // Down from the open route enters its tour groups; the data set follows.
  Key(VK_DOWN);
  EXPECT_EQ(Grid->FocusedView(), Clone);
  EXPECT_EQ(Clone->Controller()->FocusedRecordIndex(), 0);
  EXPECT_EQ(Groups->FieldByName("TuanDuiBianHao")->AsString(), "GL-01");
  SavePng("detail-focused-by-down");
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(Clone->Controller()->FocusedRecordIndex(), 2);
  // Past the last tour group: the next route, in the master view.
  Key(VK_DOWN);
  EXPECT_EQ(Grid->FocusedView(), RouteView);
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 1);
  EXPECT_EQ(Routes->FieldByName("MingCheng")->AsString(), "西安古都");
  // Up onto the open route ends in its last tour group; Up from the first one reaches the route.
  Key(VK_UP);
  EXPECT_EQ(Grid->FocusedView(), Clone);
  EXPECT_EQ(Clone->Controller()->FocusedRecordIndex(), 2);
  Key(VK_UP);
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(Grid->FocusedView(), RouteView);
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 0);
  // Tab past the route's last cell goes to the first cell of its first tour group, and
  // Shift+Tab from there back to the route's last cell.
  RouteView->Controller()->SetFocusedItem(RouteView->Columns(2));
  Key(VK_TAB);
  EXPECT_EQ(Grid->FocusedView(), Clone);
  EXPECT_EQ(Clone->Controller()->FocusedRecordIndex(), 0);
  EXPECT_EQ(Clone->Controller()->FocusedItem(), Clone->Columns(0));
  Key(VK_TAB, true);
  EXPECT_EQ(Grid->FocusedView(), RouteView);
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 0);
  EXPECT_EQ(RouteView->Controller()->FocusedItem(), RouteView->Columns(2));
  // A closed route is passed over.
  Key(VK_SUBTRACT);
  Key(VK_DOWN);
  EXPECT_EQ(Grid->FocusedView(), RouteView);
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 1);
}

// Under multi-select a key that takes the focus into a detail or back out to the master
// leaves the record reached selected alone in the view now focused, and the anchor of its
// next range, with or without Shift held.
TEST_F(MasterDetailTest, AKeyMovingTheFocusToAnotherViewSelectsTheRecordReachedAlone) {
  MakeGrid(false);
  RouteView->OptionsSelection()->SetMultiSelect(true);
  GroupView->OptionsSelection()->SetMultiSelect(true);
  RouteView->GetSite()->SetFocus();
  RouteView->Controller()->SetFocusedRecordIndex(0);
  H.RunUntilIdle();
  auto Key = [this](Word AKey, bool AShift = false) {
    H.Key(AKey, AShift);
    H.RunUntilIdle();
  };
  auto Selected = [](TcxCustomGridTableView* AView) {
    std::vector<int> Rows;
    for (int I = 0; I < AView->ViewData()->RecordCount(); ++I)
      if (AView->DataController()->IsRowSelected(I)) Rows.push_back(I);
    return Rows;
  };
  Key(VK_ADD);
  auto* Clone = dynamic_cast<TcxGridDBTableView*>(RouteView->ViewData()->Records(0)->ActiveDetailGridView());
  ASSERT_NE(Clone, nullptr);
  ASSERT_EQ(Clone->ViewData()->RecordCount(), 3);
  for (bool Shift : {false, true}) {
    SCOPED_TRACE(Shift ? "with Shift" : "without Shift");
    Key(VK_HOME, false);
    ASSERT_EQ(Grid->FocusedView(), RouteView);
    ASSERT_EQ(RouteView->Controller()->FocusedRecordIndex(), 0);
    // Down into the tour groups: the first one is selected alone and anchors Shift+Down.
    Key(VK_DOWN, Shift);
    ASSERT_EQ(Grid->FocusedView(), Clone);
    EXPECT_EQ(Selected(Clone), (std::vector<int>{0}));
    Key(VK_DOWN, true);
    EXPECT_EQ(Selected(Clone), (std::vector<int>{0, 1}));
    // Past the last tour group: the next route, selected alone in the master view.
    Key(VK_DOWN, Shift);
    ASSERT_EQ(Clone->Controller()->FocusedRecordIndex(), 2);
    Key(VK_DOWN, Shift);
    ASSERT_EQ(Grid->FocusedView(), RouteView);
    EXPECT_EQ(Selected(RouteView), (std::vector<int>{1}));
    Key(VK_DOWN, true);
    EXPECT_EQ(Selected(RouteView), (std::vector<int>{1, 2}));
    // Up from the routes back into the last tour group, then up out of the first one.
    Key(VK_UP, Shift);
    Key(VK_UP, Shift);
    ASSERT_EQ(Grid->FocusedView(), Clone);
    ASSERT_EQ(Clone->Controller()->FocusedRecordIndex(), 2);
    EXPECT_EQ(Selected(Clone), (std::vector<int>{2}));
    Key(VK_UP, true);
    EXPECT_EQ(Selected(Clone), (std::vector<int>{1, 2}));
    Key(VK_UP, Shift);
    Key(VK_UP, Shift);
    ASSERT_EQ(Grid->FocusedView(), RouteView);
    EXPECT_EQ(Selected(RouteView), (std::vector<int>{0}));
  }
}

// A detail in grid mode holds only a window of its records: at its last record a move on
// ends there rather than going on to the master's next row, and reports that nothing moved.
// Up from its first record still reaches the master row.
TEST_F(MasterDetailTest, ADetailInGridModeKeepsTheFocusAtItsLastRecord) {
  // The tour groups' data set holds the first route's groups only: the detail in grid mode
  // reads its window from the data set as it stands.
  Groups->SQL()->SetText("select * from tuandui where XianluMingCheng = '桂林山水' order by Id");
  MakeGrid(false);
  GroupView->DataController()->DataModeController()->SetGridMode(true);
  RouteView->GetSite()->SetFocus();
  RouteView->Controller()->SetFocusedRecordIndex(0);
  H.RunUntilIdle();
  auto Key = [this](Word AKey) {
    H.Key(AKey);
    H.RunUntilIdle();
  };
  Key(VK_ADD);
  auto* Clone = dynamic_cast<TcxGridDBTableView*>(RouteView->ViewData()->Records(0)->ActiveDetailGridView());
  ASSERT_NE(Clone, nullptr);
  ASSERT_TRUE(Clone->DataController()->IsGridMode());
  ASSERT_EQ(Column(Clone, 0), (std::vector<String>{"GL-01", "GL-02", "GL-03"}));
  const int Last = 2;
  const String LastGroup = "GL-03";
  for (int I = 0; I <= Last; ++I) Key(VK_DOWN);
  ASSERT_EQ(Grid->FocusedView(), Clone);
  ASSERT_EQ(Clone->Controller()->FocusedRecordIndex(), Last);
  EXPECT_FALSE(Clone->Controller()->FocusNextRecord(Last, true));
  for (int I = 0; I < 2; ++I) Key(VK_DOWN);
  EXPECT_EQ(Grid->FocusedView(), Clone);
  EXPECT_EQ(Clone->Controller()->FocusedRecordIndex(), Last);
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 0);
  EXPECT_EQ(Groups->FieldByName("TuanDuiBianHao")->AsString(), LastGroup);
  for (int I = 0; I <= Last; ++I) Key(VK_UP);
  EXPECT_EQ(Grid->FocusedView(), RouteView);
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 0);
}

TEST_F(MasterDetailTest, ADetailTakingTheFocusPostsWhatWasTypedIntoTheMastersNewItemRow) {
  MakeGrid(false);
  RouteView->OptionsData()->Editing = true;
  RouteView->OptionsData()->Inserting = true;
  RouteView->OptionsView()->SetNewItemRow(true);
  H.RunUntilIdle();
  ClickExpandButton(0);
  auto* Clone = dynamic_cast<TcxGridDBTableView*>(RouteView->ViewData()->Records(0)->ActiveDetailGridView());
  ASSERT_NE(Clone, nullptr);
  ASSERT_NE(Info()->RecordsViewInfo()->NewItemRow(), nullptr);
  // The first click focuses the row, the second its name cell.
  for (int I = 0; I < 2; ++I) {
    TcxGridNewItemRowViewInfo* NewRow = Info()->RecordsViewInfo()->NewItemRow();
    H.Advance(1000);
    H.Click(Screen(RouteView, Centre(I == 0 ? NewRow->CellsAreaBounds() : NewRow->Cells(0)->Bounds)));
    H.RunUntilIdle();
  }
  ASSERT_TRUE(RouteView->Controller()->IsNewItemRowFocused());
  ASSERT_EQ(RouteView->Controller()->FocusedItem(), RouteView->Columns(0));
  H.Type("丽江");
  H.RunUntilIdle();
  ASSERT_EQ(Routes->State(), dsInsert);
  // A click on a tour group: the routes' view loses the grid's focus and its new record is
  // posted.
  H.Advance(1000);
  H.Click(Screen(Clone, Centre(Clone->ViewInfo()->RecordsViewInfo()->Items(1)->Cells(0)->Bounds)));
  H.RunUntilIdle();
  EXPECT_EQ(Routes->State(), dsBrowse);
  EXPECT_FALSE(RouteView->Controller()->EditingController()->IsEditing());
  EXPECT_EQ(Routes->RecordCount(), 5);
  std::vector<String> Names = Column(RouteView, 0);
  EXPECT_NE(std::find(Names.begin(), Names.end(), "丽江"), Names.end());
  // Reading the routes again made their details anew, the clicked one among them: the press
  // ends there and the routes' view keeps the grid's focus.
  EXPECT_EQ(Grid->FocusedView(), RouteView);
}

// A detail's window taking the keyboard ends the editing of the view that had it first:
// the editor closes with what was typed and the route is posted. Posting reads the routes
// again, which makes their details anew, the detail asked among them: the master keeps the
// focus.
TEST_F(MasterDetailTest, ADetailWindowTakingTheKeyboardPostsTheMastersEditFirst) {
  MakeGrid(false);
  RouteView->OptionsData()->Editing = true;
  ClickExpandButton(0);
  TcxGridTableView* Clone = DetailOf(0);
  ASSERT_NE(Clone, nullptr);
  H.Advance(1000);
  H.Click(Screen(RouteView, Centre(Row(0)->Cells(1)->Bounds)));
  H.RunUntilIdle();
  ASSERT_EQ(Grid->FocusedView(), RouteView);
  RouteView->Controller()->EditingController()->ShowEdit(RouteView->Columns(1));
  H.RunUntilIdle();
  ASSERT_TRUE(RouteView->Controller()->EditingController()->IsEditing());
  H.Key('A', false, true);
  H.Type("华东");
  H.RunUntilIdle();
  ASSERT_EQ(Routes->State(), dsEdit);
  Clone->GetSite()->SetFocus();
  H.RunUntilIdle();
  EXPECT_FALSE(RouteView->Controller()->EditingController()->IsEditing());
  EXPECT_EQ(Routes->State(), dsBrowse);
  EXPECT_EQ(Routes->FieldByName("Quyv")->AsString(), "华东");
  EXPECT_EQ(Grid->FocusedView(), RouteView);
}

// A view's window that takes the keyboard focus by other means than a click (a program
// focusing it) makes its view the grid's focused view.
TEST_F(MasterDetailTest, ADetailWindowGivenTheFocusMakesItsViewTheFocusedOne) {
  MakeGrid(false);
  ClickExpandButton(0);
  RouteView->GetSite()->SetFocus();
  H.RunUntilIdle();
  ASSERT_EQ(Grid->FocusedView(), RouteView);
  TcxGridTableView* Clone = DetailOf(0);
  ASSERT_NE(Clone, nullptr);
  Clone->GetSite()->SetFocus();
  H.RunUntilIdle();
  EXPECT_TRUE(Clone->GetSite()->Focused());
  EXPECT_EQ(Grid->FocusedView(), Clone);
}

// A view let go by its level while the mouse is over its window is no longer laid out: the
// layout of its records goes with them, so that the mouse leaving the window finds no row
// whose record is gone.
TEST_F(MasterDetailTest, AViewLetGoUnderTheMouseKeepsNoRowsOfItsOldRecords) {
  MakeGrid(false);
  ClickExpandButton(0);
  H.RunUntilIdle();
  auto* Info = dynamic_cast<TcxGridTableViewInfo*>(RouteView->ViewInfo());
  ASSERT_NE(Info, nullptr);
  ASSERT_GT(Info->RecordsViewInfo()->Count(), 0);
  auto* Other = MakeView(RouteSource, {"MingCheng"});
  RouteLevel->SetGridView(Other);
  H.RunUntilIdle();
  Info = dynamic_cast<TcxGridTableViewInfo*>(RouteView->ViewInfo());
  EXPECT_EQ(Info->RecordsViewInfo()->Count(), 0);
  EXPECT_FALSE(RouteView->IsVisible());
  RouteLevel->SetGridView(RouteView);
  H.RunUntilIdle();
  EXPECT_GT(Info->RecordsViewInfo()->Count(), 0);
  delete Other;
}

// A top level given another view while the keyboard is in an open detail of its view keeps
// the keyboard in the grid: the new view's window takes it, and the old view's window,
// detail and all, leaves the grid.
TEST_F(MasterDetailTest, ATopLevelGivenAnotherViewWhileItsDetailHasTheKeyboardHandsItOn) {
  MakeGrid(false);
  ClickExpandButton(0);
  TcxGridTableView* Clone = DetailOf(0);
  ASSERT_NE(Clone, nullptr);
  Clone->GetSite()->SetFocus();
  H.RunUntilIdle();
  ASSERT_EQ(Grid->FocusedView(), Clone);
  auto* Other = MakeView(RouteSource, {"MingCheng"});
  int GridExits = 0;
  Grid->OnExit = [&](TObject*) { ++GridExits; };
  RouteLevel->SetGridView(Other);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->FocusedView(), Other);
  EXPECT_TRUE(Other->GetSite()->Focused());
  EXPECT_EQ(RouteView->GetSite()->Parent(), nullptr);
  EXPECT_EQ(GridExits, 0);
  Grid->OnExit = nullptr;
  RouteLevel->SetGridView(RouteView);
  H.RunUntilIdle();
  delete Other;
}

// A record focused in code in a detail makes that detail the grid's focused view, as a click
// would; a focus that only follows a detail (the master's row of that detail) leaves the
// detail focused.
TEST_F(MasterDetailTest, FocusingARecordOfADetailInCodeMakesTheDetailTheFocusedView) {
  MakeGrid(false);
  ClickExpandButton(0);
  H.RunUntilIdle();
  ASSERT_EQ(Grid->FocusedView(), RouteView);
  TcxGridTableView* Clone = DetailOf(0);
  ASSERT_NE(Clone, nullptr);
  ASSERT_GT(Clone->ViewData()->RecordCount(), 0);
  Clone->Controller()->SetFocusedRecordIndex(0);
  EXPECT_EQ(Clone->Controller()->FocusedRecordIndex(), 0);
  EXPECT_EQ(Grid->FocusedView(), Clone);
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 0);
  // Back in the master, a record focused there takes the focus back.
  RouteView->Controller()->SetFocusedRecordIndex(1);
  EXPECT_EQ(Grid->FocusedView(), RouteView);
}

// Only the window of the focused view is a tab stop: leaving the grid from a detail with Tab
// and coming back with Shift+Tab lands in that detail again, not in its master.
TEST_F(MasterDetailTest, TabComesBackToTheViewThatHadTheFocus) {
  MakeGrid(false);
  auto* Other = new TEdit(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(10, 455, 100, 20);
  ClickExpandButton(0);
  TcxGridTableView* Clone = ClickFirstDetailCell();
  ASSERT_NE(Clone, nullptr);
  ASSERT_EQ(Grid->FocusedView(), Clone);
  EXPECT_TRUE(Clone->GetSite()->TabStop());
  EXPECT_FALSE(RouteView->GetSite()->TabStop());
  H.Key(VK_TAB);
  H.RunUntilIdle();
  ASSERT_TRUE(Other->Focused());
  H.Key(VK_TAB, true);
  H.RunUntilIdle();
  EXPECT_TRUE(Clone->GetSite()->Focused());
  EXPECT_EQ(Grid->FocusedView(), Clone);
  // Back in the master, its window is the tab stop again.
  RouteView->GetSite()->SetFocus();
  H.RunUntilIdle();
  ASSERT_EQ(Grid->FocusedView(), RouteView);
  EXPECT_TRUE(RouteView->GetSite()->TabStop());
  EXPECT_FALSE(Clone->GetSite()->TabStop());
}

TEST_F(MasterDetailTest, TheExpandButtonOpensAMasterRowWithoutFocusingIt) {
  MakeGrid(false);
  H.Advance(1000);
  H.Click(Screen(RouteView, Centre(Row(1)->Cells(0)->Bounds)));
  H.RunUntilIdle();
  ASSERT_EQ(RouteView->Controller()->FocusedRecordIndex(), 1);
  ClickExpandButton(0);
  EXPECT_TRUE(RouteView->ViewData()->Records(0)->Expanded());
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 1);
  EXPECT_EQ(Routes->FieldByName("MingCheng")->AsString(), "西安古都");
  ClickExpandButton(0);
  EXPECT_FALSE(RouteView->ViewData()->Records(0)->Expanded());
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 1);
}

// A numeric-pad key as the window system delivers it: the key, then its character apart.
void PadKey(THarness& H, Word AKey, const char* AChar) {
  InputKey(AKey, true);
  InputText(AChar);
  InputKey(AKey, false);
  H.RunUntilIdle();
}

TEST_F(MasterDetailTest, NumericPadKeysOpenAndCloseAnEditableMasterRowAndTypeNothing) {
  MakeGrid(false);
  RouteView->OptionsData()->Editing = true;
  H.Advance(1000);
  H.Click(Screen(RouteView, Centre(Row(0)->Cells(1)->Bounds)));
  H.RunUntilIdle();
  H.Advance(1000);  // the click's delayed editing runs out before the keys
  H.RunUntilIdle();
  // The click opened the cell's editor (ImmediateEditor): Esc closes it, the cell keeps the focus.
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  TcxGridTableController* C = RouteView->Controller();
  ASSERT_EQ(C->FocusedRecordIndex(), 0);
  ASSERT_FALSE(C->EditingController()->IsEditing());
  struct Case {
    Word Key;
    const char* Char;
    bool Expanded;
  };
  for (const Case& K : {Case{VK_ADD, "+", true}, Case{VK_SUBTRACT, "-", false}, Case{VK_MULTIPLY, "*", true}}) {
    SCOPED_TRACE(K.Char);
    PadKey(H, K.Key, K.Char);
    EXPECT_EQ(RouteView->ViewData()->Records(0)->Expanded(), K.Expanded);
    EXPECT_FALSE(C->EditingController()->IsEditing());
    EXPECT_EQ(Routes->FieldByName("Quyv")->AsString(), "华南");
  }
  // The next key's character is typed as usual: it opens the editor with it.
  H.Type("x");
  H.RunUntilIdle();
  ASSERT_TRUE(C->EditingController()->IsEditing());
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  // Ctrl+Space gives no character: the key after it still types its own.
  H.Key(VK_ESCAPE);
  H.Key(VK_SPACE, false, true);
  H.Type("y");
  H.RunUntilIdle();
  EXPECT_TRUE(C->EditingController()->IsEditing());
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
}

// The master row holds its pad key's character back from its editor only: the incremental
// search, which comes first, takes it as any character.
TEST_F(MasterDetailTest, TheIncrementalSearchTakesThePadKeysCharacterOnAMasterRow) {
  Conn->Execute("insert into xianlu values (5, '+86 专线', '华东', 2)");
  MakeGrid(false);
  RouteView->OptionsData()->Editing = true;
  RouteView->OptionsBehavior()->IncSearch = true;
  TcxGridTableController* C = RouteView->Controller();
  RouteView->GetSite()->SetFocus();
  C->SetFocusedRecordIndex(0);
  C->SetFocusedItem(RouteView->Columns(0));  // the route's name is searched
  H.RunUntilIdle();
  PadKey(H, VK_ADD, "+");
  EXPECT_TRUE(RouteView->ViewData()->Records(0)->Expanded());
  EXPECT_EQ(C->IncSearchingText(), "+");
  EXPECT_EQ(Routes->FieldByName("MingCheng")->AsString(), "+86 专线");
  EXPECT_FALSE(C->EditingController()->IsEditing());
}

TEST_F(MasterDetailTest, NumericPadStarOpensAMasterRowAndEverythingInItsDetail) {
  MakeGrid(false);
  RouteView->GetSite()->SetFocus();
  RouteView->Controller()->SetFocusedRecordIndex(0);
  H.RunUntilIdle();
  // Guilin's tour groups grouped by their size, the groups closed, the row closed.
  PadKey(H, VK_ADD, "+");
  auto* Clone = DetailOf(0);
  ASSERT_NE(Clone, nullptr);
  Clone->Columns(1)->SetGroupIndex(0);
  H.RunUntilIdle();
  ASSERT_EQ(Clone->ViewData()->RecordCount(), 3);
  PadKey(H, VK_SUBTRACT, "-");
  ASSERT_FALSE(RouteView->ViewData()->Records(0)->Expanded());
  PadKey(H, VK_MULTIPLY, "*");
  TcxCustomGridRecord* Guilin = RouteView->ViewData()->Records(0);
  ASSERT_TRUE(Guilin->Expanded());
  ASSERT_EQ(Guilin->ActiveDetailGridView(), Clone);
  // Three sizes, each opened: three group rows and three tour groups.
  ASSERT_EQ(Clone->ViewData()->RecordCount(), 6);
  for (int I = 0; I < 6; I += 2) {
    EXPECT_FALSE(Clone->ViewData()->Records(I)->IsData()) << I;
    EXPECT_TRUE(Clone->ViewData()->Records(I)->Expanded()) << I;
  }
}

// The tour groups grouped by their size and sorted by their number in the detail level's
// view: every route opened afterwards shows its tour groups grouped and sorted so, the size
// column hidden as in the pattern and shown again when the grouping is dragged away.
TEST_F(MasterDetailTest, DetailsOpenedAfterThePatternWasGroupedAreGroupedAsIt) {
  MakeGrid(false);
  GroupView->OptionsView()->SetGroupByBox(true);
  GroupView->Columns(1)->SetGroupIndex(0);
  GroupView->Columns(1)->SetVisible(false);
  GroupView->Columns(0)->SetSortOrder(soDescending);
  H.RunUntilIdle();
  struct Case {
    int MasterRow;
    std::vector<String> Groups;  // the group rows, in order
    std::vector<String> Numbers;  // the tour groups under them, in order
  } Cases[] = {
      {0, {"30", "35", "40"}, {"GL-01", "GL-03", "GL-02"}},
      {1, {"20", "25"}, {"XA-02", "XA-01"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.MasterRow);
    ClickExpandButton(C.MasterRow);
    auto* Clone = DetailOf(C.MasterRow);
    ASSERT_NE(Clone, nullptr);
    ASSERT_NE(Clone, GroupView);
    EXPECT_EQ(Clone->Columns(1)->GroupIndex(), 0);
    EXPECT_FALSE(Clone->Columns(1)->Visible());
    EXPECT_TRUE(Clone->Columns(1)->VisibleBeforeGrouping());
    EXPECT_EQ(Clone->Columns(0)->SortOrder(), soDescending);
    // The group rows come closed, one per size.
    std::vector<String> Groups;
    for (int I = 0; I < Clone->ViewData()->RecordCount(); ++I) {
      TcxCustomGridRecord* R = Clone->ViewData()->Records(I);
      EXPECT_FALSE(R->IsData()) << I;
      Groups.push_back(R->DisplayTexts(1));
    }
    EXPECT_EQ(Groups, C.Groups);
    Clone->ViewData()->ExpandAll();
    H.RunUntilIdle();
    std::vector<String> Numbers;
    for (int I = 0; I < Clone->ViewData()->RecordCount(); ++I)
      if (Clone->ViewData()->Records(I)->IsData()) Numbers.push_back(Clone->ViewData()->Records(I)->DisplayTexts(0));
    EXPECT_EQ(Numbers, C.Numbers);
  }
  SavePng("master-detail-grouped-clones");
  // The size dragged out of the first route's group-by box: the column comes back.
  auto* Clone = DetailOf(0);
  TcxGridGroupByBoxViewInfo* Box = Clone->ViewInfo()->GroupByBoxViewInfo();
  ASSERT_EQ(Box->Count(), 1);
  const TRect Cell = Box->Items(0)->Bounds;
  H.Advance(1000);
  H.Drag(Screen(Clone, {Cell.Left + 6, (Cell.Top + Cell.Bottom) / 2}),
         Screen(Clone, Centre(Clone->ViewInfo()->RecordsViewInfo()->Bounds)));
  H.RunUntilIdle();
  EXPECT_EQ(Clone->Columns(1)->GroupIndex(), -1);
  EXPECT_TRUE(Clone->Columns(1)->Visible());
  EXPECT_EQ(GroupView->Columns(1)->GroupIndex(), 0);
}

TEST_F(MasterDetailTest, ADoubleClickOnAMasterRowOpensAndClosesIt) {
  MakeGrid(false);
  TPoint Cell = Screen(RouteView, Centre(Row(1)->Cells(1)->Bounds));
  H.Advance(1000);
  H.DoubleClick(Cell);
  H.RunUntilIdle();
  EXPECT_TRUE(RouteView->ViewData()->Records(1)->Expanded());
  H.Advance(1000);
  H.DoubleClick(Cell);
  H.RunUntilIdle();
  EXPECT_FALSE(RouteView->ViewData()->Records(1)->Expanded());
  // Switched off, a double click leaves the row as it is.
  RouteView->OptionsBehavior()->ExpandMasterRowOnDblClick = false;
  H.Advance(1000);
  H.DoubleClick(Cell);
  H.RunUntilIdle();
  EXPECT_FALSE(RouteView->ViewData()->Records(1)->Expanded());
}

TEST_F(MasterDetailTest, LeftTabsAndADetailLevelWithoutAView) {
  MakeGrid(false);
  RouteLevel->Options()->SetDetailTabsPosition(dtpLeft);
  RouteLevel->Options()->SetDetailFrameWidth(-2);
  EXPECT_EQ(RouteLevel->Options()->DetailFrameWidth(), 0);
  RouteLevel->Options()->SetDetailFrameWidth(2);
  ClickExpandButton(0);
  TcxCustomGridDetailsSiteTabsViewInfo* Tabs = Row(0)->DetailsSite()->TabsViewInfo();
  ASSERT_EQ(Tabs->Count(), 1);
  // One tab: the column is the tab's width + 5.
  EXPECT_EQ(Tabs->Width(), Tabs->Items(0)->CalculateWidth() + 5);
  EXPECT_EQ(Tabs->Bounds.Width(), Tabs->Width());
  EXPECT_EQ(Row(0)->DetailsSite()->GetClientBounds().Left, Tabs->Bounds.Right + 2);

  // A second detail level without a view: its tab shows an empty 100-pixel client area.
  TcxGridLevel* Empty = RouteLevel->Add();
  Empty->SetCaption("空");
  H.RunUntilIdle();
  Tabs = Row(0)->DetailsSite()->TabsViewInfo();
  ASSERT_EQ(Tabs->Count(), 2);
  int Widest = std::max(Tabs->Items(0)->CalculateWidth(), Tabs->Items(1)->CalculateWidth());
  EXPECT_EQ(Tabs->Width(), Widest + 5 + 3);
  // The active tab reaches 3 pixels further out than the inactive one.
  EXPECT_EQ(Tabs->Items(1)->Bounds.Left, Tabs->Items(0)->Bounds.Left + 3);
  H.Advance(1000);
  H.Click(Screen(RouteView, Centre(Tabs->Items(1)->Bounds)));
  H.RunUntilIdle();
  TcxGridDetailsSiteViewInfo* Site = Row(0)->DetailsSite();
  EXPECT_EQ(RouteView->ViewData()->Records(0)->ActiveDetailLevel(), Empty);
  EXPECT_EQ(RouteView->ViewData()->Records(0)->ActiveDetailGridView(), nullptr);
  EXPECT_EQ(Site->GetClientBounds().Height(), 100);
  // The empty client shows the grid control's colour.
  Grid->SetColor(TColor(0x80FFFF));
  H.RunUntilIdle();
  Site = Row(0)->DetailsSite();
  EXPECT_EQ(H.Pixel(Screen(RouteView, Centre(Site->GetClientBounds()))) & 0xFFFFFF, 0x80FFFFu);
  // As wide as the room right of the expand column, whatever the 200 of an empty client.
  EXPECT_EQ(Site->Bounds.Width(), static_cast<TcxGridMasterDataRowViewInfo*>(Row(0))->MaxDetailWidth());
  SavePng("master-detail-left-tabs");
  delete Empty;
}

TEST_F(MasterDetailTest, TabStylesComeFromTheEventTheTabStyleAndTheDefaults) {
  MakeGrid();
  TcxStyle Blue, Red;
  Blue.SetColor(clBlue);
  Red.SetColor(clRed);
  RouteLevel->Styles()->SetTab(&Blue);
  RouteLevel->Styles()->OnGetTabStyle = [&](TcxGridLevel* Sender, TcxGridLevel* ATab, TcxStyle*& AStyle) {
    EXPECT_EQ(Sender, RouteLevel);
    if (ATab == ComplaintLevel) AStyle = &Red;
  };
  ClickExpandButton(0);
  EXPECT_EQ(Tab(0, 0)->Params.Color, clBlue);
  EXPECT_EQ(Tab(0, 1)->Params.Color, clRed);
  EXPECT_EQ(Tab(0, 1)->Params.TextColor, clBtnText);
  TcxViewParams Background;
  RouteLevel->Styles()->GetViewParams(lsTabsBackground, nullptr, nullptr, Background);
  EXPECT_EQ(Background.Color, clBtnFace);
  RouteLevel->Styles()->SetTab(nullptr);
  RouteLevel->Styles()->OnGetTabStyle = nullptr;
}

TEST_F(MasterDetailTest, AViewCopiesAnotherAndTheKindsAreRegisteredByName) {
  MakeGrid(false);
  GroupView->Columns(0)->SetCaption("团号");
  GroupView->Columns(1)->SetWidth(77);
  GroupView->OptionsView()->SetIndicator(true);
  GroupView->OptionsData()->Deleting = false;
  auto* Copy = TcxCustomGridView::Create<TcxGridDBTableView>();
  Copy->Assign(GroupView);
  EXPECT_EQ(Copy->DataController()->GetDataSource(), &GroupSource);
  EXPECT_EQ(Copy->DataController()->KeyFieldNames(), "Id");
  EXPECT_EQ(Copy->DataController()->DetailKeyFieldNames(), "XianluMingCheng");
  EXPECT_EQ(Copy->DataController()->MasterKeyFieldNames(), "MingCheng");
  ASSERT_EQ(Copy->ColumnCount(), 2);
  EXPECT_EQ(Copy->Columns(0)->Caption(), "团号");
  EXPECT_EQ(Copy->Columns(1)->DataBinding()->FieldName(), "ZhuiDaRenShu");
  EXPECT_EQ(Copy->Columns(1)->Width(), 77);
  EXPECT_TRUE(Copy->OptionsView()->Indicator());
  EXPECT_FALSE(Copy->OptionsData()->Deleting);
  EXPECT_EQ(Copy->PatternGridView(), nullptr);  // a copy is no clone
  // Options of another kind copy nothing and raise nothing.
  EXPECT_NO_THROW(Copy->OptionsView()->Assign(Copy->OptionsSelection()));
  EXPECT_TRUE(Copy->OptionsView()->Indicator());
  delete Copy;

  struct Kind {
    const char* Name;
    TClass Class;
  } Kinds[] = {{"Table", TcxGridTableView::StaticClass()},
               {"DB Table", TcxGridDBTableView::StaticClass()},
               {"Banded Table", FindClass("TcxGridBandedTableView")},
               {"DB Banded Table", FindClass("TcxGridDBBandedTableView")}};
  TcxRegisteredClasses& Registry = cxGridRegisteredViews();
  for (const Kind& K : Kinds) {
    ASSERT_NE(K.Class, nullptr) << K.Name;
    int I = Registry.IndexOfClass(K.Class);
    ASSERT_GE(I, 0) << K.Name;
    EXPECT_EQ(Registry.Descriptions(I), K.Name);
    EXPECT_EQ(Registry.FindByClassName(K.Class->Name), K.Class);
  }
}

TEST_F(MasterDetailTest, OpenDetailsGoWithTheirMasterWhicheverGoesFirst) {
  MakeGrid();
  for (int I : {0, 1}) RouteView->ViewData()->Records(I)->SetExpanded(true);
  H.RunUntilIdle();
  TcxCustomGridView* Clone = RouteView->ViewData()->Records(0)->ActiveDetailGridView();
  ASSERT_NE(Clone, nullptr);
  TcxCustomGridView* Watch = Clone;
  Clone->AddDestroyWatch(&Watch);
  // The pattern goes first: the details made from it go with it.
  delete GroupView;
  GroupView = nullptr;
  EXPECT_EQ(Watch, nullptr);
  // The master view goes: the details of its other level go with it.
  RouteView->ViewData()->Records(1)->SetActiveDetailIndex(1);
  H.RunUntilIdle();
  Clone = RouteView->ViewData()->Records(1)->ActiveDetailGridView();
  ASSERT_NE(Clone, nullptr);
  ASSERT_EQ(Clone->PatternGridView(), ComplaintView);
  Watch = Clone;
  Clone->AddDestroyWatch(&Watch);
  delete RouteView;
  RouteView = nullptr;
  EXPECT_EQ(Watch, nullptr);
  EXPECT_EQ(ComplaintView->CloneCount(), 0);
}

TEST_F(MasterDetailTest, TheFormGoingFirstTakesTheGridLevelsAndDetailsWithIt) {
  MakeGrid();
  RouteView->ViewData()->Records(1)->SetExpanded(true);
  H.RunUntilIdle();
  TcxCustomGridView* Clone = RouteView->ViewData()->Records(1)->ActiveDetailGridView();
  ASSERT_NE(Clone, nullptr);
  TcxCustomGridView* Watch = Clone;
  Clone->AddDestroyWatch(&Watch);
  // The levels belong to the form; the views made in code outlive the grid.
  Form.reset();
  RouteLevel = nullptr;
  EXPECT_EQ(Watch, nullptr);
  EXPECT_EQ(RouteView->Grid(), nullptr);
  EXPECT_EQ(RouteView->Level(), nullptr);
}

// The master's columns scroll sideways; its expand column keeps its right edge and the open
// detail beside it stays where it is, whether the drawn rows are moved (no grouping) or laid
// out anew (a grouped master). The expand button and the level indents go with the row.
TEST_F(MasterDetailTest, ScrollingAMasterSidewaysLeavesTheExpandColumnsEdgeAndTheOpenDetailInPlace) {
  MakeGrid();
  RouteView->Columns(0)->SetWidth(700);  // wider than the grid: the columns scroll
  H.RunUntilIdle();
  struct Case {
    const char* Name;
    bool Grouped;
  };
  for (const Case& C : {Case{"rows moved", false}, Case{"grouped rows laid out anew", true}}) {
    SCOPED_TRACE(C.Name);
    RouteView->Controller()->SetLeftPos(0);
    RouteView->Columns(1)->SetGroupIndex(C.Grouped ? 0 : -1);  // by region
    H.RunUntilIdle();
    if (C.Grouped) RouteView->ViewData()->Records(0)->SetExpanded(true);  // 华南: Guilin, Sanya
    H.RunUntilIdle();
    TcxCustomGridRecord* Guilin = RouteView->ViewData()->Records(C.Grouped ? 1 : 0);
    ASSERT_TRUE(Guilin->IsMaster());
    Guilin->SetExpanded(true);
    H.RunUntilIdle();
    ASSERT_EQ(RouteView->CanScrollContentHorizontally(), !C.Grouped);
    auto Master = [&] {
      return dynamic_cast<TcxGridMasterDataRowViewInfo*>(Info()->RecordsViewInfo()->FindRecord(Guilin));
    };
    ASSERT_NE(Master(), nullptr);
    TcxCustomGridView* Clone = Guilin->ActiveDetailGridView();
    ASSERT_NE(Clone, nullptr);
    const TRect Client = Info()->ClientBounds();
    const int Indent = Info()->LevelIndent(), Indents = Guilin->Level() * Indent;
    ASSERT_EQ(Indents, C.Grouped ? Indent : 0);
    const TRect Window = Clone->GetSite()->BoundsRect();
    const TRect Button = Master()->ExpandButtonBounds();
    const int FirstCell = Master()->Cells(0)->Bounds.Left;
    ASSERT_EQ(FirstCell, Client.Left + Indents + Indent);

    TcxControlScrollBar* Bar = RouteView->GetSite()->HScrollBar();
    ASSERT_TRUE(Bar->Visible());
    H.Advance(1000);
    H.Click(Bar->ClientToScreen({Bar->Width() - 3, Bar->Height() / 2}));
    H.RunUntilIdle();
    ASSERT_EQ(RouteView->Controller()->LeftPos(), 10);
    TcxGridMasterDataRowViewInfo* Row = Master();
    ASSERT_NE(Row, nullptr);
    // The columns, the expand button and the row's content go left by the scroll.
    EXPECT_EQ(Row->Cells(0)->Bounds.Left, FirstCell - 10);
    EXPECT_EQ(Info()->HeaderViewInfo()->Items(0)->Bounds.Left, Client.Left - 10);
    EXPECT_EQ(Row->GetContentLeft(), Client.Left + Indents - 10);
    TRect Moved = Button;
    OffsetRect(Moved, -10, 0);
    EXPECT_EQ(Row->ExpandButtonBounds(), Moved);
    // The expand column reaches from there to where its right edge always is.
    const TRect Column = Row->ExpandButtonCellViewInfo()->Bounds;
    EXPECT_EQ(Column.Left, Row->GetContentLeft());
    EXPECT_EQ(Column.Right, Client.Left + Indents + Indent);
    // The details site right of it, to the client area's right, as wide as before.
    TcxGridDetailsSiteViewInfo* Site = Row->DetailsSite();
    ASSERT_NE(Site, nullptr);
    EXPECT_EQ(Site->Bounds.Left, Column.Right);
    EXPECT_EQ(Site->Bounds.Right, Client.Right);
    EXPECT_EQ(Row->MaxDetailWidth(), Client.Width() - Indents - Indent);
    EXPECT_EQ(Clone->GetSite()->BoundsRect(), Window);
    EXPECT_EQ(Site->GetClientBounds(), Window);
    // Painted: the expand column's colour left of the detail's frame, the frame, and what a
    // fresh paint shows.
    const TRect Frame = Site->GetFrameBounds();
    const int Y = (Frame.Top + Frame.Bottom) / 2;
    TcxViewParams Content;
    RouteView->Styles()->GetViewParams(vsContent, Guilin, nullptr, Content);
    const TColor Expected = Content.Color == clDefault ? clWindow : Content.Color;
    EXPECT_EQ(H.Pixel(Screen(RouteView, {Column.Right - 3, Y})) & 0xFFFFFF, ColorToRGB(Expected) & 0xFFFFFF);
    EXPECT_EQ(H.Pixel(Screen(RouteView, {Frame.Left, Y})) & 0xFFFFFF,
              ColorToRGB(RouteLevel->Options()->GetDetailFrameColor()) & 0xFFFFFF);
    EXPECT_TRUE(GridShotIsFreshPaint());
    SavePng(C.Grouped ? "master-detail-grouped-scrolled-sideways" : "master-detail-scrolled-sideways");
    Guilin->SetExpanded(false);
    H.RunUntilIdle();
  }
}

// Lhasa (the fourth route) with nine tour groups and four routes after it, in a grid with
// room for six rows: the open route's details do not fit below the first rows.
class DetailInSightTest : public MasterDetailTest {
protected:
  void SetUp() override {
    MasterDetailTest::SetUp();
    for (int I = 7; I <= 14; ++I)
      Conn->Execute("insert into tuandui values (" + std::to_string(I) + ", '拉萨圣城', 'LS-" + std::to_string(I) +
                    "', 10)");
    for (int I = 5; I <= 8; ++I)
      Conn->Execute("insert into xianlu values (" + std::to_string(I) + ", '线路" + std::to_string(I) + "', '华东', 3)");
    MakeGrid(false);
    Grid->SetHeight(Grid->Height() - Info()->ClientBounds().Height() + 6 * Row(0)->Bounds.Height());
    H.RunUntilIdle();
  }
  void Key(Word AKey) {
    H.Key(AKey);
    H.RunUntilIdle();
  }
  TcxGridTableView* Lhasa() const {
    return DetailOf(3);
  }
  // The screen rectangle of a detail row as laid out, empty when the detail shows no such
  // row; and the master's rows area on the screen, where it can be seen.
  TRect DetailRowOnScreen(TcxGridTableView* ADetail, int ARowIndex) const {
    if (!ADetail->GetSite()->Visible()) return {};
    TcxGridRowsViewInfo* Rows = ADetail->ViewInfo()->RecordsViewInfo();
    for (int I = 0; I < Rows->Count(); ++I)
      if (Rows->Items(I)->GridRecord()->Index() == ARowIndex) {
        TRect R = Rows->Items(I)->Bounds;
        // Cut by the detail's own rows area.
        IntersectRect(R, R, Rows->Bounds);
        const TPoint TopLeft = Screen(ADetail, R.TopLeft());
        return {TopLeft.X, TopLeft.Y, TopLeft.X + R.Width(), TopLeft.Y + R.Height()};
      }
    return {};
  }
  bool WholeInMastersRows(const TRect& R, int AHeight) const {
    const TRect Rows = Info()->RecordsViewInfo()->Bounds;
    const TPoint Top = Screen(RouteView, Rows.TopLeft()), Bottom = Screen(RouteView, Rows.BottomRight());
    return R.Height() == AHeight && R.Top >= Top.Y && R.Bottom <= Bottom.Y;
  }
};

// Keys that move the focus through an open detail past an edge of the master's window
// scroll the master so that the focused detail row is seen whole.
TEST_F(DetailInSightTest, KeysThroughAnOpenDetailBeyondTheMastersWindowBringTheFocusedRowIntoSight) {
  RouteView->GetSite()->SetFocus();
  RouteView->Controller()->SetFocusedRecordIndex(3);
  Key(VK_ADD);
  TcxGridTableView* Detail = Lhasa();
  ASSERT_NE(Detail, nullptr);
  ASSERT_EQ(Detail->ViewData()->RecordCount(), 9);
  ASSERT_EQ(RouteView->Controller()->TopRecordIndex(), 0);
  // The route's details start below the window's last whole row: no tour group shows.
  ASSERT_TRUE(IsRectEmpty(DetailRowOnScreen(Detail, 0)));
  // Down through the tour groups: each is seen whole as it takes the focus.
  for (int I = 0; I < 9; ++I) {
    SCOPED_TRACE(I);
    Key(VK_DOWN);
    ASSERT_EQ(Grid->FocusedView(), Detail);
    ASSERT_EQ(Detail->Controller()->FocusedRecordIndex(), I);
    EXPECT_EQ(RouteView->Controller()->TopRecordIndex(), 3);
    EXPECT_TRUE(WholeInMastersRows(DetailRowOnScreen(Detail, I), Detail->ViewInfo()->RecordsViewInfo()->DataRowHeight()));
    if (I == 1) SavePng("detail-row-brought-into-sight");
  }
  EXPECT_EQ(Groups->FieldByName("TuanDuiBianHao")->AsString(), "LS-14");
  // On to the routes below, and Up back into the last tour group once Lhasa is above the
  // window's top.
  Key(VK_DOWN);
  Key(VK_DOWN);
  ASSERT_EQ(Grid->FocusedView(), RouteView);
  ASSERT_EQ(RouteView->Controller()->FocusedRecordIndex(), 5);
  RouteView->Controller()->SetTopRecordIndex(4);
  H.RunUntilIdle();
  ASSERT_EQ(Row(0)->GridRecord()->Index(), 4);
  Key(VK_UP);
  Key(VK_UP);
  ASSERT_EQ(Grid->FocusedView(), Detail);
  ASSERT_EQ(Detail->Controller()->FocusedRecordIndex(), 8);
  EXPECT_EQ(RouteView->Controller()->TopRecordIndex(), 3);
  EXPECT_TRUE(WholeInMastersRows(DetailRowOnScreen(Detail, 8), Detail->ViewInfo()->RecordsViewInfo()->DataRowHeight()));
  EXPECT_TRUE(GridShotIsFreshPaint());
}

// A press on a tour group row that the window's bottom cuts leaves the routes where they
// are, so that the row stays under the mouse; the keys afterwards bring it into sight again.
TEST_F(DetailInSightTest, APressOnADetailRowCutByTheWindowsBottomDoesNotScrollTheMaster) {
  struct Case {
    const char* Name;
    bool Editing;  // editing on: the release opens the cell's editor (immediate editor)
    bool Raising;  // a double click whose handler raises
  } Cases[] = {{"a click", false, false},
               {"a click that opens the editor", true, false},
               {"a double click whose handler raises", false, true}};
  std::vector<String> Errors;
  Application->SetOnException([&](TObject*, const Exception& E) { Errors.push_back(E.Message()); });
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    RouteView->Controller()->SetTopRecordIndex(0);
    H.RunUntilIdle();
    ClickExpandButton(3);
    TcxGridTableView* Detail = Lhasa();
    ASSERT_NE(Detail, nullptr);
    Detail->OptionsData()->Editing = C.Editing;
    Detail->OptionsBehavior()->ImmediateEditor = true;
    // The window grows until half of the first tour group shows below the detail's header.
    TcxGridTableViewInfo* DetailInfo = Detail->ViewInfo();
    const int RowH = DetailInfo->RecordsViewInfo()->DataRowHeight();
    const int Wanted = DetailInfo->RecordsViewInfo()->Bounds.Top + RowH / 2;
    Grid->SetHeight(Grid->Height() + Wanted - Detail->GetSite()->ClientHeight());
    Detail->Controller()->SetTopRecordIndex(0);  // where the case before left it
    H.RunUntilIdle();
    ASSERT_EQ(Detail->GetSite()->ClientHeight(), Wanted);
    ASSERT_EQ(RouteView->Controller()->TopRecordIndex(), 0);
    const TRect Cut = DetailRowOnScreen(Detail, 0);
    ASSERT_EQ(Cut.Height(), RowH / 2);
    const TPoint Press = Centre(Cut);
    H.Advance(1000);
    if (C.Raising) {
      Detail->GetSite()->OnDblClick = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
      H.DoubleClick(Press);
    } else {
      H.Click(Press);
    }
    H.RunUntilIdle();
    EXPECT_EQ(Errors, C.Raising ? std::vector<String>{"'x' is not a valid integer value"} : std::vector<String>{});
    Errors.clear();
    Detail->GetSite()->OnDblClick = nullptr;
    EXPECT_EQ(Grid->FocusedView(), Detail);
    EXPECT_EQ(Detail->Controller()->FocusedRecordIndex(), 0);
    EXPECT_EQ(Detail->Controller()->EditingController()->IsEditing(), C.Editing);
    // Nothing moved: the row pressed is where it was.
    EXPECT_EQ(RouteView->Controller()->TopRecordIndex(), 0);
    EXPECT_EQ(DetailRowOnScreen(Detail, 0), Cut);
    EXPECT_FALSE(Detail->PressInProgress());
    if (C.Editing) {
      H.Key(VK_ESCAPE);
      H.RunUntilIdle();
      ASSERT_FALSE(Detail->Controller()->EditingController()->IsEditing());
    }
    // The press is over: the next row taken by a key is brought into sight.
    Key(VK_DOWN);
    ASSERT_EQ(Detail->Controller()->FocusedRecordIndex(), 1);
    EXPECT_EQ(RouteView->Controller()->TopRecordIndex(), 3);
    EXPECT_TRUE(WholeInMastersRows(DetailRowOnScreen(Detail, 1), RowH));
    ClickExpandButton(0);  // Lhasa is the top row now: close it for the next case
    Grid->SetHeight(Grid->Height() - Wanted + Detail->GetSite()->ClientHeight());
  }
  Application->SetOnException(nullptr);
}

// The edit buttons of a detail light up under the mouse as the detail is laid out: when the
// master's scroll moves the detail under a still mouse, the button brought under it lights
// up and the one carried away goes cold, as a fresh paint shows them.
TEST_F(MasterDetailTest, ADetailMovedUnderAStillMouseLightsTheButtonNowUnderIt) {
  for (int I = 5; I <= 30; ++I)
    Conn->Execute("insert into xianlu values (" + std::to_string(I) + ", '线路" + std::to_string(I) + "', '华东', 3)");
  MakeGrid(false);
  GroupView->Columns(0)->SetPropertiesClassName("TcxComboBoxProperties");
  GroupView->OptionsView()->SetShowEditButtons(gsebAlways);
  Grid->LookAndFeel()->SetKind(lfUltraFlat);
  H.RunUntilIdle();
  ClickExpandButton(3);  // Lhasa, with one tour group
  auto* Detail = DetailOf(3);
  ASSERT_NE(Detail, nullptr);
  auto Button = [&]() -> TcxEditButtonViewInfo* {
    TcxGridRowsViewInfo* Rows = Detail->ViewInfo()->RecordsViewInfo();
    if (!Detail->GetSite()->Visible() || Rows->Count() == 0) return nullptr;
    TcxCustomEditViewInfo* Edit = Rows->Items(0)->Cells(0)->EditViewInfo();
    return Edit->ButtonCount() > 0 ? Edit->Button(0) : nullptr;
  };
  H.Pixel({0, 0});  // painted
  ASSERT_NE(Button(), nullptr);
  ASSERT_EQ(Button()->State, 1);
  const TRect B = Button()->Bounds;
  const TPoint OnButton = Screen(Detail, {(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2});
  // The wheel moves the routes three rows up, Lhasa's details with them.
  int Moved = 0;
  for (int I = 0; I < 3; ++I) Moved += Row(I)->Bounds.Height();
  struct Case {
    const char* Name;
    TPoint Mouse;
    bool LitBefore, LitAfter;
  } Cases[] = {
      {"brought under the mouse", {OnButton.X, OnButton.Y - Moved}, false, true},
      {"carried away from under the mouse", OnButton, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    RouteView->Controller()->SetTopRecordIndex(0);
    H.RunUntilIdle();
    H.MoveTo({C.Mouse.X, C.Mouse.Y + 3});
    H.MoveTo(C.Mouse);
    H.Pixel({0, 0});
    ASSERT_NE(Button(), nullptr);
    ASSERT_EQ(Button()->State, C.LitBefore ? 3 : 1);
    const int DetailTop = Screen(Detail, {0, 0}).Y;
    RouteView->GetSite()->SetFocus();
    H.Wheel(-120);
    H.RunUntilIdle();
    ASSERT_EQ(RouteView->Controller()->TopRecordIndex(), 3);
    ASSERT_EQ(Screen(Detail, {0, 0}).Y, DetailTop - Moved);
    H.Pixel({0, 0});
    ASSERT_NE(Button(), nullptr);
    EXPECT_EQ(Button()->State, C.LitAfter ? 3 : 1);
    EXPECT_TRUE(GridShotIsFreshPaint());
    if (C.LitAfter) SavePng("detail-button-lit-under-still-mouse");
  }
  H.MoveTo({0, 0});
}

// Each layout takes the mouse position from the cursor, in the site's coordinates; the
// mouse is nowhere for a view laid out while the grid is designed or without a window.
TEST_F(MasterDetailTest, ALayoutTakesTheMousePositionFromTheCursor) {
  MakeGrid(false);
  const TPoint Nowhere = TcxCustomGridViewInfo::NoMouse;
  const TPoint Over = Centre(Row(1)->Cells(1)->Bounds);
  struct Case {
    const char* Name;
    TcxGridDBTableView* View;  // the view laid out
    bool Designing;
    TPoint Expected;
  } Cases[] = {
      {"over the site", RouteView, false, Over},
      {"while the grid is designed", RouteView, true, Nowhere},
      {"a view that has no window", GroupView, false, Nowhere},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    H.MoveTo(Screen(RouteView, Over));
    H.RunUntilIdle();
    C.View->ViewInfo()->MousePos = {-1, -1};  // forgotten: only the layout can take it again
    Grid->SetDesigning(C.Designing, false);
    // Laid out directly: a view without a window is not laid out otherwise.
    C.View->ViewInfo()->MainCalculate(Rect(0, 0, 300, 200));
    Grid->SetDesigning(false, false);
    EXPECT_EQ(C.View->ViewInfo()->MousePos, C.Expected);
    H.RunUntilIdle();
  }
}

// ---------------------------------------------------------------- the grid's own tabs

class GridTabsTest : public MasterDetailTest {
protected:
  TcxGridDBTableView* GroupsTop = nullptr;
  TcxGridLevel* GroupsTopLevel = nullptr;
  TPanel* Source = nullptr;

  void MakeTabbedGrid() {
    MakeGrid(false);
    RouteLevel->SetCaption("线路");
    GroupsTop = MakeView(GroupSource, {"XianluMingCheng", "TuanDuiBianHao"});
    GroupsTopLevel = Grid->RootLevel()->Add();
    GroupsTopLevel->SetCaption("全部团队");
    GroupsTopLevel->SetGridView(GroupsTop);
    Grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
    Source = new TPanel(Form.get());
    Source->SetBounds(10, 455, 100, 20);
    Source->SetParent(Form.get());
    Source->SetDragMode(dmAutomatic);
    H.RunUntilIdle();
  }
  void TearDown() override {
    delete GroupsTop;
    delete GroupsTopLevel;
    MasterDetailTest::TearDown();
  }
  TcxCustomGridDetailsSiteTabsViewInfo* TopTabs() const {
    return Grid->ViewInfo()->DetailsSiteViewInfo()->TabsViewInfo();
  }
  TPoint TabPoint(int AIndex) const { return Grid->ClientToScreen(Centre(TopTabs()->Items(AIndex)->Bounds)); }
};

TEST_F(GridTabsTest, TheTopLevelsAreTabsAboveTheActiveView) {
  MakeTabbedGrid();
  ASSERT_NE(TopTabs(), nullptr);
  ASSERT_EQ(TopTabs()->Count(), 2);
  EXPECT_EQ(Grid->ActiveTabLevel(), RouteLevel);
  // Top tabs: the tallest tab + 5, + 2 for two tabs; the view's window starts below them.
  int Tallest = std::max(TopTabs()->Items(0)->CalculateHeight(), TopTabs()->Items(1)->CalculateHeight());
  EXPECT_EQ(TopTabs()->Height(), Tallest + 5 + 2);
  EXPECT_EQ(RouteView->GetSite()->Top(), Grid->GetClientBounds().Top + TopTabs()->Height());
  EXPECT_FALSE(GroupsTop->GetSite()->Visible());
  EXPECT_EQ(Grid->ViewInfo()->GetHitTest(Grid->ScreenToClient(TabPoint(1)).X, Grid->ScreenToClient(TabPoint(1)).Y)->HitTestCode(), 50);
  SavePng("grid-top-tabs");

  H.Advance(1000);
  H.Click(TabPoint(1));
  H.RunUntilIdle();
  EXPECT_EQ(Grid->ActiveTabLevel(), GroupsTopLevel);
  EXPECT_EQ(Grid->FocusedView(), GroupsTop);
  EXPECT_TRUE(GroupsTop->GetSite()->Visible());
  EXPECT_FALSE(RouteView->GetSite()->Visible());
  EXPECT_EQ(GroupsTop->ViewData()->RecordCount(), 6);
}

// A tab's borders depend on whether its neighbours are active: as laid out, before any
// painting, each tab has the borders its place among the others gives it.
TEST_F(GridTabsTest, EachTabIsLaidOutWithTheBordersItsNeighboursGiveIt) {
  MakeTabbedGrid();
  for (TcxGridLevel* Active : {GroupsTopLevel, RouteLevel}) {
    Grid->SetActiveTabLevel(Active);
    ASSERT_EQ(Grid->ActiveTabLevel(), Active);
    ASSERT_EQ(TopTabs()->Count(), 2);
    for (int I = 0; I < 2; ++I) {
      TcxCustomGridDetailsSiteTabViewInfo* Tab = TopTabs()->Items(I);
      EXPECT_EQ(Tab->Borders, Tab->GetBorders()) << Active->Caption() << " active, tab " << I;
    }
    H.RunUntilIdle();
  }
}

// In a form designer a press with the left button on a tab is the grid's own, so that the
// designer lets it switch tabs; elsewhere and with other buttons it is not.
TEST_F(GridTabsTest, ALeftPressOnATabIsADesignHit) {
  MakeTabbedGrid();
  const TPoint Tab = Grid->ScreenToClient(TabPoint(1));
  const TPoint Rows = Grid->ScreenToClient(RouteView->GetSite()->ClientToScreen({40, 40}));
  struct Case {
    TPoint At;
    TShiftState Shift;
    bool Hit;
  } Cases[] = {{Tab, {ssLeft}, true}, {Tab, {ssRight}, false}, {Tab, {}, false}, {Rows, {ssLeft}, false}};
  for (const Case& C : Cases)
    EXPECT_EQ(Grid->GetDesignHitTest(C.At.X, C.At.Y, C.Shift), C.Hit) << C.At.X << "," << C.At.Y;
}

TEST_F(GridTabsTest, TopLevelsBecomeActiveByTheirRules) {
  MakeTabbedGrid();
  // A detail level cannot become the active tab.
  GroupLevel->SetActive(true);
  EXPECT_EQ(Grid->ActiveTabLevel(), RouteLevel);
  GroupsTopLevel->SetActive(true);
  EXPECT_EQ(Grid->ActiveTabLevel(), GroupsTopLevel);
  EXPECT_FALSE(RouteView->IsVisible());
  // Hiding the active level activates the first visible one, also one before it.
  GroupsTopLevel->SetVisible(false);
  EXPECT_EQ(Grid->ActiveTabLevel(), RouteLevel);
  EXPECT_EQ(Grid->FocusedView(), RouteView);
  H.RunUntilIdle();
  EXPECT_EQ(TopTabs()->Count(), 1);
  RouteLevel->SetVisible(false);
  EXPECT_EQ(Grid->ActiveTabLevel(), nullptr);
  RouteLevel->SetVisible(true);
  EXPECT_EQ(Grid->ActiveTabLevel(), RouteLevel);
  // Shown again, the view has its records again.
  H.RunUntilIdle();
  EXPECT_EQ(RouteView->ViewData()->RecordCount(), 4);
  EXPECT_TRUE(RouteView->GetSite()->Visible());
  // The heights of details: negative becomes 0, MaxDetailHeight caps when not 0.
  struct Case {
    int Max, In, Out;
  } Cases[] = {{100, 250, 100}, {100, 80, 80}, {0, 250, 250}, {0, -4, 0}};
  for (const Case& C : Cases) {
    RouteLevel->SetMaxDetailHeight(C.Max);
    int H = C.In;
    RouteLevel->CheckHeight(H);
    EXPECT_EQ(H, C.Out) << C.Max << " " << C.In;
  }
}

TEST_F(GridTabsTest, ADragHoveringOverATabOpensItAfterTheWaitTime) {
  MakeTabbedGrid();
  Grid->SetDragOpeningWaitTime(300);
  H.Press(Source->ClientToScreen({50, 10}));
  H.RunUntilIdle();
  ASSERT_TRUE(Source->Dragging());
  H.MoveTo(TabPoint(1));
  H.RunUntilIdle();
  H.Advance(200);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->ActiveTabLevel(), RouteLevel);
  // Moving onto the other tab restarts the wait; the first tab is already active.
  H.MoveTo(TabPoint(0));
  H.RunUntilIdle();
  H.MoveTo(TabPoint(1));
  H.RunUntilIdle();
  H.Advance(200);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->ActiveTabLevel(), RouteLevel);
  H.Advance(150);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->ActiveTabLevel(), GroupsTopLevel);
  H.Release(TabPoint(1));
  H.RunUntilIdle();
}

TEST_F(GridTabsTest, ADragWaitingOverAnExpandButtonOpensTheRow) {
  MakeTabbedGrid();
  RouteView->OptionsBehavior()->DragOpening = true;
  TPoint Button = Screen(RouteView, Centre(Row(2)->ExpandButtonBounds()));
  H.Press(Source->ClientToScreen({50, 10}));
  H.RunUntilIdle();
  H.MoveTo(Button);
  H.RunUntilIdle();
  H.Advance(400);
  H.RunUntilIdle();
  EXPECT_FALSE(RouteView->ViewData()->Records(2)->Expanded());
  H.Advance(200);
  H.RunUntilIdle();
  EXPECT_TRUE(RouteView->ViewData()->Records(2)->Expanded());
  H.Release(Button);
  H.RunUntilIdle();
  // Without the option the button stays closed.
  RouteView->OptionsBehavior()->DragOpening = false;
  Button = Screen(RouteView, Centre(Row(3)->ExpandButtonBounds()));
  H.Press(Source->ClientToScreen({50, 10}));
  H.RunUntilIdle();
  H.MoveTo(Button);
  H.RunUntilIdle();
  H.Advance(1000);
  H.RunUntilIdle();
  EXPECT_FALSE(RouteView->ViewData()->Records(3)->Expanded());
  H.Release(Button);
  H.RunUntilIdle();
}

TEST_F(GridTabsTest, ExpandRequestsForOneRecordAreEqualAndOpenItEvenAfterTheRowsAreMadeAnew) {
  MakeTabbedGrid();
  TcxCustomGridRecord* Second = RouteView->ViewData()->Records(2);
  TcxGridDragOpenInfoExpand A(Second), Again(Second), Other(RouteView->ViewData()->Records(3));
  TcxGridDragOpenInfoTab Tab(RouteLevel);
  EXPECT_TRUE(A.SameAs(&Again));
  EXPECT_FALSE(A.SameAs(&Other));
  EXPECT_FALSE(A.SameAs(&Tab));
  // The record objects are made anew (the records re-read) while the request waits.
  RouteView->ViewData()->DestroyRecords();
  A.Open();
  EXPECT_TRUE(RouteView->ViewData()->Records(2)->Expanded());
  EXPECT_FALSE(RouteView->ViewData()->Records(3)->Expanded());
}

TEST_F(GridTabsTest, LeavingTheGridCancelsTheWait) {
  MakeTabbedGrid();
  H.Press(Source->ClientToScreen({50, 10}));
  H.RunUntilIdle();
  H.MoveTo(TabPoint(1));
  H.RunUntilIdle();
  H.MoveTo(Source->ClientToScreen({50, 10}));
  H.RunUntilIdle();
  H.Advance(1000);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->ActiveTabLevel(), RouteLevel);
  // Switched off, hovering opens nothing.
  Grid->SetDragOpening(false);
  H.MoveTo(TabPoint(1));
  H.RunUntilIdle();
  H.Advance(1000);
  H.RunUntilIdle();
  EXPECT_EQ(Grid->ActiveTabLevel(), RouteLevel);
  H.Release(Source->ClientToScreen({50, 10}));
  H.RunUntilIdle();
}

}  // namespace

TEST_F(MasterDetailTest, TheDetailsSitePainterDrawsFrameTabsAndClientAndKeepsLaterPaintingOffTheSite) {
  MakeGrid();
  RouteLevel->Options()->SetDetailFrameColor(clRed);
  RouteLevel->Options()->SetDetailFrameWidth(2);
  ClickExpandButton(0);
  TcxGridDetailsSiteViewInfo* Site = Row(0)->DetailsSite();
  ASSERT_NE(Site, nullptr);
  TcxCustomGridDetailsSiteTabsViewInfo* Tabs = Site->TabsViewInfo();
  ASSERT_NE(Tabs, nullptr);
  TBitmap Bitmap(Info()->Bounds.Right + 10, Info()->Bounds.Bottom + 10);
  TcxCanvas Canvas(Bitmap.Canvas());
  Canvas.SetBrushColor(clWhite);
  Canvas.FillRect(Rect(0, 0, Bitmap.Width(), Bitmap.Height()));
  // The painter the site hands out is the site painter; a caller may paint with it directly.
  std::unique_ptr<TcxGridDetailsSitePainter> Painter = Site->CreatePainter(&Canvas);
  ASSERT_NE(Painter, nullptr);
  EXPECT_EQ(Painter->ViewInfo(), Site);
  std::unique_ptr<TcxRegion> Whole = Canvas.GetClipRegion();
  Painter->Paint();
  // The site is out of the clip now: a fill over everything afterwards stops at it. (The
  // clip is given back before reading: the canvas reads nothing outside it.)
  Canvas.SetBrushColor(clBlue);
  Canvas.FillRect(Rect(0, 0, Bitmap.Width(), Bitmap.Height()));
  Canvas.SetClipRegion(*Whole, rcmCopy);
  const TRect Frame = Site->GetFrameBounds();
  const TRect Client = Site->GetClientBounds();
  auto Pixel = [&](TPoint P) { return ColorToRGB(Bitmap.Canvas()->Pixels(P.X, P.Y)) & 0xFFFFFF; };
  // Both frame pixels on the left, the client's background inside, the tabs' background in
  // the strip right of the last tab.
  EXPECT_EQ(Pixel({Frame.Left, Centre(Frame).Y}), ColorToRGB(clRed) & 0xFFFFFF);
  EXPECT_EQ(Pixel({Frame.Left + 1, Centre(Frame).Y}), ColorToRGB(clRed) & 0xFFFFFF);
  EXPECT_EQ(Pixel(Centre(Client)), ColorToRGB(Site->GetBkColor()) & 0xFFFFFF);
  EXPECT_EQ(Pixel({Tabs->Bounds.Right - 3, Tabs->Bounds.Top + 3}), ColorToRGB(Tabs->GetBkColor()) & 0xFFFFFF);
  EXPECT_EQ(Pixel({Site->Bounds.Left - 1, Site->Bounds.Top}), ColorToRGB(clBlue) & 0xFFFFFF);
}

TEST_F(MasterDetailTest, TheTabsPainterPaintsOnlyInsideTheTabsAndGivesTheClipBack) {
  MakeGrid();
  ClickExpandButton(0);
  TcxCustomGridDetailsSiteTabsViewInfo* Tabs = Row(0)->DetailsSite()->TabsViewInfo();
  ASSERT_NE(Tabs, nullptr);
  TBitmap Bitmap(Info()->Bounds.Right + 10, Info()->Bounds.Bottom + 10);
  TcxCanvas Canvas(Bitmap.Canvas());
  Canvas.SetBrushColor(clWhite);
  Canvas.FillRect(Rect(0, 0, Bitmap.Width(), Bitmap.Height()));
  std::unique_ptr<TcxGridDetailsSiteTabsPainter> Painter = Tabs->CreatePainter(&Canvas);
  ASSERT_NE(Painter, nullptr);
  EXPECT_EQ(Painter->ViewInfo(), Tabs);
  Painter->MainPaint();
  auto Pixel = [&](TPoint P) { return ColorToRGB(Bitmap.Canvas()->Pixels(P.X, P.Y)) & 0xFFFFFF; };
  EXPECT_EQ(Pixel({Tabs->Bounds.Right - 3, Tabs->Bounds.Top + 3}), ColorToRGB(Tabs->GetBkColor()) & 0xFFFFFF);
  // The root strip is the look's: something is drawn there, and nothing below the tabs.
  EXPECT_EQ(Pixel({Tabs->Bounds.Left, Tabs->Bounds.Bottom + 2}), ColorToRGB(clWhite) & 0xFFFFFF);
  // The clip region is the canvas's own again: a fill reaches everywhere.
  Canvas.SetBrushColor(clBlue);
  Canvas.FillRect(Rect(0, 0, Bitmap.Width(), Bitmap.Height()));
  EXPECT_EQ(Pixel({Tabs->Bounds.Left, Tabs->Bounds.Bottom + 2}), ColorToRGB(clBlue) & 0xFFFFFF);
  EXPECT_EQ(Pixel({Tabs->Bounds.Right - 3, Tabs->Bounds.Top + 3}), ColorToRGB(clBlue) & 0xFFFFFF);
}

TEST_F(MasterDetailTest, AnOpenMasterRowIsLaidOutByItsOwnClassWithTheExpandColumnAndTheDetailsArea) {
  MakeGrid();
  ClickExpandButton(0);
  TcxCustomGridRecord* Guilin = RouteView->ViewData()->Records(0);
  EXPECT_EQ(Guilin->GetViewInfoClass(), TcxGridMasterDataRowViewInfo::StaticClass());
  auto* Master = dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(0));
  ASSERT_NE(Master, nullptr);
  EXPECT_EQ(Master->ClassName(), "TcxGridMasterDataRowViewInfo");
  EXPECT_TRUE(Master->InheritsFrom(TcxGridDataRowViewInfo::StaticClass()));
  EXPECT_NE(dynamic_cast<TcxGridMasterDataRowPainter*>(Master->CreatePainter(Master->GetCanvas()).get()), nullptr);
  // The expand column: one level indent wide, from the row's top down to its bottom, left of
  // the cells; painted in the content colour.
  TcxGridExpandButtonCellViewInfo* Column = Master->ExpandButtonCellViewInfo();
  ASSERT_NE(Column, nullptr);
  EXPECT_EQ(Column->ClassName(), "TcxGridExpandButtonCellViewInfo");
  EXPECT_EQ(Column->GetExpandColumnWidth(), Info()->LevelIndent());
  EXPECT_EQ(Column->Bounds, Rect(Master->Cells(0)->Bounds.Left - Info()->LevelIndent(), Master->Bounds.Top,
                                 Master->Cells(0)->Bounds.Left, Master->Bounds.Bottom));
  EXPECT_NE(dynamic_cast<TcxGridExpandButtonCellPainter*>(Column->CreatePainter(Column->GetCanvas()).get()), nullptr);
  EXPECT_TRUE(PtInRect(Column->Bounds, Centre(Master->ExpandButtonBounds())));
  TPoint BelowButton{Centre(Column->Bounds).X, Master->Bounds.Top + Master->MainHeight() + 5};
  TcxViewParams Content;
  RouteView->Styles()->GetViewParams(vsContent, Guilin, nullptr, Content);
  const TColor Expected = Content.Color == clDefault ? clWindow : Content.Color;
  EXPECT_EQ(H.Pixel(Screen(RouteView, BelowButton)) & 0xFFFFFF, ColorToRGB(Expected) & 0xFFFFFF);
  // The details area frames the site: as large as it, with a bottom line only where the
  // view draws horizontal lines.
  TcxGridDetailsAreaViewInfo* Area = Master->DetailsAreaViewInfo();
  ASSERT_NE(Area, nullptr);
  ASSERT_NE(Master->DetailsSite(), nullptr);
  EXPECT_EQ(Area->Bounds, Master->DetailsSite()->Bounds);
  EXPECT_EQ(Area->GetBorders(), (TcxBorders{bBottom}));
  // A change of the grid lines lays the rows out anew: the area is asked again.
  RouteView->OptionsView()->SetGridLines(glVertical);
  H.RunUntilIdle();
  auto* Relaid = dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(0));
  ASSERT_NE(Relaid, nullptr);
  ASSERT_NE(Relaid->DetailsAreaViewInfo(), nullptr);
  EXPECT_EQ(Relaid->DetailsAreaViewInfo()->GetBorders(), TcxBorders{});
  RouteView->OptionsView()->SetGridLines(glBoth);
  H.RunUntilIdle();
  // The site belongs to the master row: the detail shown is visible through it only.
  EXPECT_EQ(Row(0)->DetailsSite()->MasterRow(), Row(0));
  EXPECT_TRUE(Row(0)->IsDetailVisible(Guilin->ActiveDetailGridView()));
  EXPECT_FALSE(Row(1)->IsDetailVisible(Guilin->ActiveDetailGridView()));
  // A closed master row has the expand column but no details.
  auto* Closed = dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(1));
  ASSERT_NE(Closed, nullptr);
  EXPECT_EQ(Closed->DetailsSite(), nullptr);
  EXPECT_EQ(Closed->ExpandButtonCellViewInfo()->Bounds.Height(), Closed->Bounds.Height());
}

namespace {

// The grid's keyboard focus going or coming reaches an open detail through its master's
// rows: the detail's selection, whose look follows the focus, is drawn again whichever view
// of the grid had the focus.
TEST_F(MasterDetailTest, TheGridsFocusGoingOrComingRedrawsTheSelectionOfAnOpenDetail) {
  MakeGrid(false);
  auto* Other = new TEdit(Form.get());
  Other->SetParent(Form.get());
  Other->SetBounds(10, 455, 100, 20);
  ClickExpandButton(0);
  TcxGridTableView* Clone = ClickFirstDetailCell();
  ASSERT_NE(Clone, nullptr);
  for (TcxGridTableView* V : {Clone, static_cast<TcxGridTableView*>(RouteView)}) {
    SCOPED_TRACE(V == Clone ? "the detail had the focus" : "the master had the focus");
    V->GetSite()->SetFocus();
    H.RunUntilIdle();
    ASSERT_TRUE(V->GetSite()->Focused());
    EXPECT_TRUE(GridShotIsFreshPaint());
    ASSERT_FALSE(GetUpdateRect(Clone->GetSite()->Handle(), nullptr, false));
    Other->SetFocus();
    // The detail's focused record waits to be drawn again, also when the detail never had
    // the keyboard itself.
    EXPECT_TRUE(GetUpdateRect(Clone->GetSite()->Handle(), nullptr, false));
    H.RunUntilIdle();
    EXPECT_TRUE(GridShotIsFreshPaint());
  }
}

}  // namespace

namespace {

// Tour groups GL-01 and GL-03 may not take the focus.
class TBookedOutRow : public TcxGridDataRow {
public:
  using TcxGridDataRow::TcxGridDataRow;
  bool CanFocus() override { return DisplayTexts(0) != "GL-01" && DisplayTexts(0) != "GL-03"; }
};

// A view data that makes its rows of the kind TKind as TRow.
template <class TKind, class TRow>
class TRowsOfKind : public TcxGridViewData {
public:
  using TcxGridViewData::TcxGridViewData;

protected:
  std::unique_ptr<TcxCustomGridRecord> CreateRecord(TClass AClass, int AIndex, const TcxRowInfo& AInfo) override {
    if (AClass == TKind::StaticClass()) return std::make_unique<TRow>(this, AIndex, AInfo);
    return TcxGridViewData::CreateRecord(AClass, AIndex, AInfo);
  }
};

// A detail view kind whose clones are of its kind as well.
class TBookedOutView : public TcxGridDBTableView {
  TRAVEL_CLASS(TBookedOutView, TcxGridDBTableView)
public:
  using TcxGridDBTableView::TcxGridDBTableView;

protected:
  std::unique_ptr<TcxCustomGridViewData> CreateViewData() override {
    return std::make_unique<TRowsOfKind<TcxGridDataRow, TBookedOutRow>>(this);
  }
};

// Down from an open route and Up from the route after it reach only the tour groups that may
// take the focus: the first and the last of them, not the detail's first and last rows.
TEST_F(MasterDetailTest, IntoAnOpenDetailTheKeysReachOnlyRowsThatMayTakeTheFocus) {
  MakeGrid(false);
  auto* Fenced = MakeView<TBookedOutView>(GroupSource, {"TuanDuiBianHao", "ZhuiDaRenShu"});
  BindDetail(Fenced, "XianluMingCheng");
  GroupLevel->SetGridView(Fenced);
  H.RunUntilIdle();
  RouteView->GetSite()->SetFocus();
  RouteView->Controller()->SetFocusedRecordIndex(0);
  auto Key = [this](Word AKey) {
    H.Key(AKey);
    H.RunUntilIdle();
  };
  Key(VK_ADD);
  auto* Clone = dynamic_cast<TBookedOutView*>(RouteView->ViewData()->Records(0)->ActiveDetailGridView());
  ASSERT_NE(Clone, nullptr);
  ASSERT_EQ(Column(Clone, 0), (std::vector<String>{"GL-01", "GL-02", "GL-03"}));
  Key(VK_DOWN);
  EXPECT_EQ(Grid->FocusedView(), Clone);
  EXPECT_EQ(Clone->Controller()->FocusedRecordIndex(), 1);
  Key(VK_DOWN);  // past GL-03 to the next route
  EXPECT_EQ(Grid->FocusedView(), RouteView);
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 1);
  Key(VK_UP);
  EXPECT_EQ(Grid->FocusedView(), Clone);
  EXPECT_EQ(Clone->Controller()->FocusedRecordIndex(), 1);
  RouteView->GetSite()->SetFocus();
  H.RunUntilIdle();
  delete Fenced;
  H.RunUntilIdle();
}

// The route 西安古都 may not take the focus.
class TClosedRouteRow : public TcxGridMasterDataRow {
public:
  using TcxGridMasterDataRow::TcxGridMasterDataRow;
  bool CanFocus() override { return DisplayTexts(0) != "西安古都"; }
};

class TClosedRouteView : public TcxGridDBTableView {
  TRAVEL_CLASS(TClosedRouteView, TcxGridDBTableView)
public:
  using TcxGridDBTableView::TcxGridDBTableView;

protected:
  std::unique_ptr<TcxCustomGridViewData> CreateViewData() override {
    return std::make_unique<TRowsOfKind<TcxGridMasterDataRow, TClosedRouteRow>>(this);
  }
};

// Back from the first tour group of a route that may not take the focus goes on past that
// route to the route before it, instead of stopping at the refused route.
TEST_F(MasterDetailTest, BackPastARouteThatMayNotTakeTheFocusGoesToTheRouteBeforeIt) {
  MakeGrid(false);
  TcxGridDBTableView* Plain = RouteView;
  auto* Closed = MakeView<TClosedRouteView>(RouteSource, {"MingCheng", "Quyv", "TianShu"});
  RouteLevel->SetGridView(Closed);
  RouteView = Closed;
  H.RunUntilIdle();
  ClickExpandButton(1);
  TcxGridTableView* Xian = DetailOf(1);
  ASSERT_NE(Xian, nullptr);
  ASSERT_EQ(Column(static_cast<TcxGridDBTableView*>(Xian), 0), (std::vector<String>{"XA-01", "XA-02"}));
  // The route itself refuses the focus, so its tour groups are reached only from code.
  RouteView->Controller()->SetFocusedRecordIndex(2);
  H.RunUntilIdle();
  ASSERT_EQ(RouteView->Controller()->FocusedRecordIndex(), 2);
  EXPECT_TRUE(Xian->Controller()->FocusNextRecord(0, false, false, true));
  H.RunUntilIdle();
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 0);
  RouteView = Plain;
  delete Closed;
  H.RunUntilIdle();
}

// The focused cell of a master is focused only while the master is the grid's focused view:
// with a detail focused it neither counts as focused nor lights up for a press to edit it.
TEST_F(MasterDetailTest, AMastersFocusedCellIsFocusedOnlyWhileTheMasterIsTheFocusedView) {
  MakeGrid(false);
  RouteView->OptionsBehavior()->ImmediateEditor = false;
  RouteView->GetSite()->SetFocus();
  RouteView->Controller()->SetFocusedRecordIndex(0);
  RouteView->Columns(0)->SetFocused(true);
  H.RunUntilIdle();
  auto FocusedCell = [&] {
    auto* Cell = dynamic_cast<TcxGridTableDataCellViewInfo*>(Row(0)->Cells(0));
    return Cell && Cell->Focused();
  };
  EXPECT_TRUE(FocusedCell());
  ClickExpandButton(0);
  TcxGridTableView* Clone = ClickFirstDetailCell();
  ASSERT_NE(Clone, nullptr);
  ASSERT_EQ(Grid->FocusedView(), Clone);
  EXPECT_EQ(RouteView->Controller()->FocusedRecordIndex(), 0);
  EXPECT_TRUE(RouteView->Columns(0)->Focused());
  EXPECT_FALSE(FocusedCell());
}

// The column of an open route's expand button, beside its details, shows the route view's
// content picture as the row's cells do.
TEST_F(MasterDetailTest, TheExpandButtonColumnShowsTheRowsPicture) {
  MakeGrid(false);
  ClickExpandButton(0);
  DrawTile(RouteView->BackgroundBitmaps()->GetValue(bbContent), 8, clLime, clLime);
  H.RunUntilIdle();
  auto* Master = dynamic_cast<TcxGridMasterDataRowViewInfo*>(Row(0));
  ASSERT_NE(Master, nullptr);
  TcxGridExpandButtonCellViewInfo* Cell = Master->ExpandButtonCellViewInfo();
  ASSERT_NE(Cell, nullptr);
  EXPECT_NE(Cell->GetBackgroundBitmap(), nullptr);
  const TRect Content = Cell->GetContentBounds();
  ASSERT_GT(Content.Bottom, Master->Cells(0)->Bounds.Bottom + 10);
  // Below the button, beside the details.
  const TPoint Beside{Content.Left + 2, Content.Bottom - 4};
  EXPECT_EQ(H.Pixel(RouteView->GetSite()->ClientToScreen(Beside)) & 0xFFFFFF, std::uint32_t(ColorToRGB(clLime)) & 0xFFFFFF);
}

}  // namespace

TRAVEL_IMPLEMENT_CLASS(TBookedOutView, TcxGridDBTableView)
TRAVEL_IMPLEMENT_CLASS(TClosedRouteView, TcxGridDBTableView)
