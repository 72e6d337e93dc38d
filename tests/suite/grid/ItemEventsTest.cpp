// The item events of a column: the text of a record's value (cells, group rows), the
// editor kind of one record's cell, the content style of one record's cells, and the
// column's styles following the styles they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/rtl/Properties.h"
#include "platform/ui/Harness.h"
#include "suite/editors/cxCheckBox.h"
#include "suite/editors/cxTextEdit.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridTableView.h"
#include "tests/suite/grid/GridOnForm.h"
#include "tests/platform/ui/TestForms.h"

namespace {

class ItemEventsTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(20, 20, 460, 300));
  TcxGrid* Grid = nullptr;
  TcxGridTableView* View = nullptr;
  TcxGridLevel* Level = nullptr;

  void SetUp() override {
    std::tie(Grid, Level, View) = gridtest::PlaceGrid(Form.get(), 10, 10, 420, 260);
    for (const char* Caption : {"线路", "价格"}) View->CreateColumn()->SetCaption(Caption);
    View->Columns(0)->SetWidth(140);
    TcxCustomDataController* DC = View->DataController();
    DC->ChangeValueTypeClass(0, TcxStringValueType);
    DC->ChangeValueTypeClass(1, TcxIntegerValueType);
    static const char* Names[3] = {"漓江山水", "古城西安", "布达拉宫"};
    DC->SetRecordCount(3);
    for (int R = 0; R < 3; ++R) {
      DC->SetValue(R, 0, Variant(String(Names[R])));
      DC->SetValue(R, 1, Variant(std::int32_t(1000 * (R + 1))));
    }
    View->OptionsView()->SetGroupByBox(false);
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    delete View;
    delete Level;
  }
  TcxGridDataCellViewInfo* Cell(int ARow, int AColumn) {
    return View->ViewInfo()->RecordsViewInfo()->Items(ARow)->Cells(AColumn);
  }
  void SavePng(const char* AName) {
    if (const char* Dir = std::getenv("GRID_PNG_DIR")) H.SaveScreen(String(Dir) + "/" + AName + ".png");
  }
};

TEST_F(ItemEventsTest, OnGetDisplayTextGivesTheTextOfCellsAndGroupRows) {
  TcxGridColumn* Price = View->Columns(1);
  std::vector<int> Asked;
  Price->OnGetDisplayText = [&](TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord, String& AText) {
    EXPECT_EQ(Sender, Price);
    Asked.push_back(ARecord->Index());
    AText = "¥" + AText + " 起";
  };
  View->LayoutChanged();
  H.RunUntilIdle();
  EXPECT_EQ(View->ViewData()->Records(1)->DisplayTexts(1), "¥2000 起");
  EXPECT_FALSE(Asked.empty());
  // The cell draws the handler's text through its editor, not the value.
  EXPECT_EQ(VarToStr(Cell(2, 1)->GetDisplayValue()), "¥3000 起");
  // The other column is left alone.
  EXPECT_EQ(View->ViewData()->Records(1)->DisplayTexts(0), "古城西安");
  SavePng("item-display-text");
  // Grouped by price, the group rows show the handler's text too.
  Price->SetGroupIndex(0);
  H.RunUntilIdle();
  EXPECT_EQ(View->ViewData()->Records(0)->GetGroupRowCaption(), "价格 : ¥1000 起");
  // Without the handler the plain value is back.
  Price->OnGetDisplayText = nullptr;
  EXPECT_EQ(View->ViewData()->Records(0)->GetGroupRowCaption(), "价格 : 1000");
}

TEST_F(ItemEventsTest, OnGetPropertiesGivesOneRecordItsOwnEditor) {
  std::unique_ptr<TcxCustomEditProperties> Check =
      TcxCustomEditProperties::Create(TcxCheckBoxProperties::StaticClass(), nullptr);
  View->Columns(0)->OnGetProperties = [&](TcxCustomGridTableItem*, TcxCustomGridRecord* ARecord,
                                          TcxCustomEditProperties*& AProperties) {
    if (ARecord && ARecord->Index() == 1) AProperties = Check.get();
  };
  View->LayoutChanged();
  H.RunUntilIdle();
  // That record's cell is drawn by a check box; the others keep the column's editor.
  EXPECT_EQ(Cell(1, 0)->EditViewInfo()->ClassType(), Check->GetViewInfoClass());
  EXPECT_NE(Cell(0, 0)->EditViewInfo()->ClassType(), Check->GetViewInfoClass());
  EXPECT_EQ(Cell(0, 0)->EditViewInfo()->ClassType(), View->Columns(0)->GetProperties()->GetViewInfoClass());
  SavePng("item-get-properties");
  View->Columns(0)->OnGetProperties = nullptr;
  View->LayoutChanged();
  H.RunUntilIdle();
}

// Set by its published name (as a form or a script sets it), the handler lays the view out
// at once: the cells take the editors it names without waiting for another change, and
// they give them back when it is taken away.
TEST_F(ItemEventsTest, AnEditorHandlerSetByNameLaysTheViewOutAtOnce) {
  std::unique_ptr<TcxCustomEditProperties> Check =
      TcxCustomEditProperties::Create(TcxCheckBoxProperties::StaticClass(), nullptr);
  TcxGridColumn* Route = View->Columns(0);
  int Layouts = 0;
  Grid->OnLayoutChanged = [&](TcxCustomGrid*, TcxCustomGridView*) { ++Layouts; };
  TcxGridGetPropertiesEvent Handler = [&](TcxCustomGridTableItem*, TcxCustomGridRecord* ARecord,
                                          TcxCustomEditProperties*& AProperties) {
    if (ARecord && ARecord->Index() == 1) AProperties = Check.get();
  };
  SetMethodProp(Route, GetPropInfo(Route, "OnGetProperties"), std::any(Handler));
  H.RunUntilIdle();
  EXPECT_GT(Layouts, 0);
  EXPECT_EQ(Cell(1, 0)->EditViewInfo()->ClassType(), Check->GetViewInfoClass());
  EXPECT_EQ(Cell(0, 0)->EditViewInfo()->ClassType(), Route->GetProperties()->GetViewInfoClass());
  Layouts = 0;
  SetMethodProp(Route, GetPropInfo(Route, "OnGetProperties"), std::any(TcxGridGetPropertiesEvent()));
  H.RunUntilIdle();
  EXPECT_GT(Layouts, 0);
  EXPECT_EQ(Cell(1, 0)->EditViewInfo()->ClassType(), Route->GetProperties()->GetViewInfoClass());
  Grid->OnLayoutChanged = nullptr;
}

// An editor open on a cell shows what its record holds: a value written into the record
// from code, or the records set anew, reach the editor; what the operator typed into it
// stays.
TEST_F(ItemEventsTest, AnOpenEditorShowsValuesWrittenIntoItsRecordFromCode) {
  struct Case {
    const char* Name;
    bool Typed;
    bool AllRecords;
    String Shown;
  };
  const Case Cases[] = {
      {"one value written", false, false, "丽江古城"},
      {"all records set anew", false, true, "丽江古城"},
      {"typed into first", true, false, "Dali"},
  };
  TcxCustomDataController* DC = View->DataController();
  TcxGridEditingController* EC = View->Controller()->EditingController();
  View->Columns(0)->SetPropertiesClassName("TcxTextEditProperties");
  H.RunUntilIdle();
  auto EditorText = [&] { return static_cast<TcxCustomTextEdit*>(EC->Edit())->Text(); };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRect R = Cell(0, 0)->Bounds;
    H.Advance(1000);
    H.Click(View->GetSite()->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}));
    H.RunUntilIdle();
    if (!EC->IsEditing()) H.Key(VK_F2);
    H.RunUntilIdle();
    ASSERT_TRUE(EC->IsEditing());
    ASSERT_EQ(EditorText(), "漓江山水");
    if (C.Typed) H.Type("Dali");
    H.RunUntilIdle();
    if (C.AllRecords) {
      DC->BeginUpdate();
      DC->SetRecordCount(3);
      DC->SetValue(0, 0, Variant(String("丽江古城")));
      DC->EndUpdate();
    } else {
      DC->SetValue(0, 0, Variant(String("丽江古城")));
    }
    H.RunUntilIdle();
    ASSERT_TRUE(EC->IsEditing());
    EXPECT_EQ(EditorText(), C.Shown);
    EC->HideEdit(false);
    if (DC->IsEditing()) DC->Cancel();
    DC->SetValue(0, 0, Variant(String("漓江山水")));
    H.RunUntilIdle();
  }
}

TEST_F(ItemEventsTest, OnGetContentStyleColoursOneRecordsCells) {
  auto* Red = new TcxStyle(Form.get());
  Red->SetColor(clRed);
  auto* Plain = new TcxStyle(Form.get());
  Plain->SetColor(TColor(0xE0E0E0));
  TcxGridColumn* Price = View->Columns(1);
  Price->SetContentStyle(Plain);
  Price->Styles()->OnGetContentStyle = [&](TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord,
                                           TcxCustomGridTableItem* AItem, TcxStyle*& AStyle) {
    EXPECT_EQ(Sender, View);
    EXPECT_EQ(AItem, Price);
    if (ARecord->Index() == 2) AStyle = Red;
  };
  View->LayoutChanged();
  H.RunUntilIdle();
  EXPECT_EQ(Cell(2, 1)->Params.Color, clRed);
  EXPECT_EQ(Cell(1, 1)->Params.Color, TColor(0xE0E0E0));
  EXPECT_NE(Cell(1, 0)->Params.Color, TColor(0xE0E0E0));
  SavePng("item-content-style");
  // A style that goes is no longer the column's: nothing is left pointing at it.
  Price->Styles()->OnGetContentStyle = nullptr;
  delete Plain;
  EXPECT_EQ(Price->ContentStyle(), nullptr);
  View->LayoutChanged();
  H.RunUntilIdle();
  EXPECT_NE(Cell(1, 1)->Params.Color, TColor(0xE0E0E0));
}

// A column's own custom drawing comes before the view's; a cell it draws is not drawn again.
TEST_F(ItemEventsTest, TheColumnDrawsItsCellsBeforeTheView) {
  std::vector<String> Calls;
  View->Columns(1)->OnCustomDrawCell = [&](TcxCustomGridTableView* Sender, TcxCanvas* ACanvas,
                                           TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone) {
    EXPECT_EQ(Sender, View);
    Calls.push_back("column " + std::to_string(AViewInfo->GridRecord()->Index()));
    if (AViewInfo->GridRecord()->Index() == 0) {
      ACanvas->SetBrushColor(clYellow);
      ACanvas->FillRect(AViewInfo->Bounds);
      ADone = true;
    }
  };
  View->OnCustomDrawCell = [&](TcxCustomGridTableView*, TcxCanvas*, TcxGridTableDataCellViewInfo* AViewInfo, bool&) {
    Calls.push_back(String(AViewInfo->Item() == View->Columns(1) ? "view " : "view other ") +
                    std::to_string(AViewInfo->GridRecord()->Index()));
  };
  View->LayoutChanged();
  H.RunUntilIdle();
  View->GetSite()->Repaint();
  H.RunUntilIdle();
  // Record 0's price cell was drawn by the column alone; the others by both, column first.
  auto Find = [&](const String& A) { return std::find(Calls.begin(), Calls.end(), A); };
  EXPECT_NE(Find("column 0"), Calls.end());
  EXPECT_EQ(Find("view 0"), Calls.end());
  ASSERT_NE(Find("column 1"), Calls.end());
  ASSERT_NE(Find("view 1"), Calls.end());
  EXPECT_LT(Find("column 1"), Find("view 1"));
  EXPECT_NE(Find("view other 0"), Calls.end());
  const TRect Cell0 = Cell(0, 1)->Bounds;
  EXPECT_EQ(H.Pixel(View->GetSite()->ClientToScreen({Cell0.Left + 3, Cell0.Top + 3})) & 0xFFFFFF,
            std::uint32_t(ColorToRGB(clYellow)) & 0xFFFFFF);
  View->OnCustomDrawCell = nullptr;
  View->Columns(1)->OnCustomDrawCell = nullptr;
}

// The drags of a table view are record-view drags: they reach the view's table controller.
TEST_F(ItemEventsTest, TableDragsAreRecordViewDrags) {
  EXPECT_TRUE(TcxGridColumnHeaderMovingObject::StaticClass()->InheritsFrom(
      TcxCustomGridTableDragAndDropObject::StaticClass()));
  EXPECT_TRUE(TcxGridColumnHorzSizingObject::StaticClass()->InheritsFrom(
      TcxCustomGridTableDragAndDropObject::StaticClass()));
  TcxGridColumnHeaderMovingObject Moving(View->GetSite());
  EXPECT_EQ(Moving.GridView(), View);
  EXPECT_EQ(static_cast<TcxCustomGridTableDragAndDropObject&>(Moving).Controller(), View->Controller());
  EXPECT_EQ(static_cast<TcxCustomGridTableDragAndDropObject&>(Moving).ViewInfo(), View->ViewInfo());
}

}  // namespace

namespace {

// A view of its own kind that takes over the table view's event operations: the headers,
// the indicator and the group rows reach their events through them.
class TEventLogView : public TcxGridTableView {
public:
  using TcxGridTableView::TcxGridTableView;
  std::vector<String> Log;
  bool IndicatorDone = false;
  void DoColumnHeaderClick(TcxGridColumn* AColumn) override {
    Log.push_back("view click " + AColumn->Caption());
    TcxGridTableView::DoColumnHeaderClick(AColumn);
  }
  void DoCustomDrawColumnHeader(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo, bool& ADone) override {
    Log.push_back("view header " + AViewInfo->Column()->Caption());
    TcxGridTableView::DoCustomDrawColumnHeader(ACanvas, AViewInfo, ADone);
  }
  void DoCustomDrawIndicatorCell(TcxCanvas* ACanvas, TcxCustomGridIndicatorItemViewInfo* AViewInfo, bool& ADone) override {
    Log.push_back("view indicator");
    if (IndicatorDone) ADone = true;
    else TcxGridTableView::DoCustomDrawIndicatorCell(ACanvas, AViewInfo, ADone);
  }
};

TEST(TableViewEventOperations, HeadersAndIndicatorReachTheirEventsThroughTheViewsOperations) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(20, 20, 460, 300));
  auto [Grid, Level, PlacedView] = gridtest::PlaceGrid<TEventLogView>(Form.get(), 10, 10, 420, 260);
  (void)Grid;
  TEventLogView* View = PlacedView;  // a plain variable: the handlers below capture it
  std::unique_ptr<TcxGridLevel> OwnedLevel{Level};
  std::unique_ptr<TEventLogView> OwnedView{View};
  for (const char* Caption : {"线路", "价格"}) View->CreateColumn()->SetCaption(Caption);
  View->DataController()->SetRecordCount(2);
  View->OptionsView()->SetGroupByBox(false);
  View->OptionsView()->SetIndicator(true);
  Form->Show();
  H.RunUntilIdle();
  TcxGridColumn* Route = View->Columns(0);
  std::vector<String>& Log = View->Log;

  // A press on a header: the column's handler, then the view's operation and its handler.
  Route->OnHeaderClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Route);
    Log.push_back("column click");
  };
  View->OnColumnHeaderClick = [&](TcxGridTableView*, TcxGridColumn* AColumn) {
    Log.push_back("view handler click " + AColumn->Caption());
  };
  TcxGridColumnHeaderViewInfo* Header = View->ViewInfo()->HeaderViewInfo()->FindItem(Route);
  ASSERT_NE(Header, nullptr);
  H.Advance(1000);
  H.Click(View->GetSite()->ClientToScreen({(Header->Bounds.Left + Header->Bounds.Right) / 2, (Header->Bounds.Top + Header->Bounds.Bottom) / 2}));
  H.RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<String>{"column click", "view click 线路", "view handler click 线路"}));

  // Drawing a header: a column handler that draws it leaves the view's operation out.
  Log.clear();
  Route->OnCustomDrawHeader = [&](TcxGridTableView* Sender, TcxCanvas*, TcxGridColumnHeaderViewInfo*, bool& ADone) {
    EXPECT_EQ(Sender, View);
    Log.push_back("column header");
    ADone = true;
  };
  View->OnCustomDrawColumnHeader = [&](TcxGridTableView*, TcxCanvas*, TcxGridColumnHeaderViewInfo* AViewInfo, bool&) {
    Log.push_back("view handler header " + AViewInfo->Column()->Caption());
  };
  View->GetSite()->Repaint();
  H.RunUntilIdle();
  auto Has = [&](const char* A) { return std::find(Log.begin(), Log.end(), String(A)) != Log.end(); };
  EXPECT_TRUE(Has("column header"));
  EXPECT_FALSE(Has("view header 线路"));
  EXPECT_TRUE(Has("view header 价格"));
  EXPECT_TRUE(Has("view handler header 价格"));

  // The indicator's cells: an operation that draws them leaves the handler out.
  Log.clear();
  int Handled = 0;
  View->OnCustomDrawIndicatorCell = [&](TcxGridTableView*, TcxCanvas*, TcxCustomGridIndicatorItemViewInfo*, bool&) { ++Handled; };
  View->IndicatorDone = true;
  View->GetSite()->Repaint();
  H.RunUntilIdle();
  EXPECT_TRUE(Has("view indicator"));
  EXPECT_EQ(Handled, 0);
  View->IndicatorDone = false;
  View->GetSite()->Repaint();
  H.RunUntilIdle();
  EXPECT_GT(Handled, 0);
}

// A view kind of its own brings its own preview and column filter drop-down, and hears the
// columns moved and sized, the columns scrolled sideways and the customization form shown
// and hidden through the view's operations, which still fire the events.
class TOwnPreview : public TcxGridPreview {
public:
  using TcxGridPreview::TcxGridPreview;
};

class TOwnFilterPopup : public TcxGridFilterPopup {
public:
  using TcxGridFilterPopup::TcxGridFilterPopup;
};

class TOwnEditingController : public TcxGridEditingController {
public:
  using TcxGridEditingController::TcxGridEditingController;
};

class TOwnPartsController : public TcxGridTableController {
public:
  using TcxGridTableController::TcxGridTableController;
  bool PressesSelect = true;
  std::unique_ptr<TcxGridFilterPopup> CreateFilterPopup() override {
    return std::make_unique<TOwnFilterPopup>(GridView());
  }
  std::unique_ptr<TcxGridEditingController> CreateEditingController() override {
    return std::make_unique<TOwnEditingController>(this);
  }
  bool IsMultiSelectPoint(TcxCustomGridHitTest* AHitTest) override {
    return PressesSelect && TcxGridTableController::IsMultiSelectPoint(AHitTest);
  }
};

class TOwnPartsView : public TcxGridTableView {
public:
  using TcxGridTableView::TcxGridTableView;
  std::vector<String> Log;
  void DoColumnPosChanged(TcxGridColumn* AColumn) override {
    Log.push_back("moved " + AColumn->Caption());
    TcxGridTableView::DoColumnPosChanged(AColumn);
  }
  void DoColumnSizeChanged(TcxGridColumn* AColumn) override {
    Log.push_back("sized " + AColumn->Caption());
    TcxGridTableView::DoColumnSizeChanged(AColumn);
  }
  void DoCustomization() override {
    Log.push_back("customization");
    TcxGridTableView::DoCustomization();
  }
  void DoLeftPosChanged() override {
    Log.push_back("left");
    TcxGridTableView::DoLeftPosChanged();
  }

protected:
  std::unique_ptr<TcxGridPreview> CreatePreview() override { return std::make_unique<TOwnPreview>(this); }
  std::unique_ptr<TcxCustomGridController> CreateController() override {
    return std::make_unique<TOwnPartsController>(this);
  }
};

TEST(TableViewEventOperations, AViewKindOfItsOwnMakesItsPartsAndHearsColumnsAndScrolling) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(20, 20, 460, 300));
  auto [Grid, Level, PlacedView] = gridtest::PlaceGrid<TOwnPartsView>(Form.get(), 10, 10, 420, 260);
  (void)Grid;
  TOwnPartsView* View = PlacedView;
  std::unique_ptr<TcxGridLevel> OwnedLevel{Level};
  std::unique_ptr<TOwnPartsView> OwnedView{View};
  for (const char* Caption : {"线路", "价格", "天数"}) View->CreateColumn()->SetCaption(Caption);
  for (int I = 0; I < 3; ++I) View->Columns(I)->SetWidth(200);
  View->DataController()->SetRecordCount(3);
  View->OptionsView()->SetGroupByBox(false);
  Form->Show();
  H.RunUntilIdle();

  // The preview and the drop-down are the view kind's own, and work as the table view's.
  EXPECT_NE(dynamic_cast<TOwnPreview*>(View->Preview()), nullptr);
  View->Preview()->SetColumn(View->Columns(2));
  View->Preview()->SetVisible(true);
  H.RunUntilIdle();
  EXPECT_TRUE(View->Preview()->Active());
  EXPECT_NE(View->ViewInfo()->RecordsViewInfo()->Items(0)->PreviewCell(), nullptr);
  View->Preview()->SetColumn(nullptr);
  H.RunUntilIdle();
  ASSERT_FALSE(View->Controller()->HasFilterPopup());
  TcxGridFilterPopup* Popup = View->Controller()->FilterPopup();
  EXPECT_NE(dynamic_cast<TOwnFilterPopup*>(Popup), nullptr);
  EXPECT_NE(Popup->ListBox(), nullptr);
  EXPECT_EQ(View->Controller()->FilterPopup(), Popup);

  std::vector<String>& Log = View->Log;
  std::vector<String> Events;
  View->OnColumnPosChanged = [&](TcxGridTableView*, TcxGridColumn* C) { Events.push_back("moved " + C->Caption()); };
  View->OnColumnSizeChanged = [&](TcxGridTableView*, TcxGridColumn* C) { Events.push_back("sized " + C->Caption()); };
  View->OnCustomization = [&](TObject*) { Events.push_back("customization"); };
  View->OnLeftPosChanged = [&](TObject*) { Events.push_back("left"); };
  auto HeaderOf = [&](int AColumn) { return View->ViewInfo()->HeaderViewInfo()->FindItem(View->Columns(AColumn))->Bounds; };
  auto Screen = [&](TPoint P) { return View->GetSite()->ClientToScreen(P); };

  // The first column's right edge dragged 30 pixels further.
  TRect Route = HeaderOf(0);
  const int Y = (Route.Top + Route.Bottom) / 2;
  H.Advance(1000);
  H.Drag(Screen({Route.Right - 1, Y}), Screen({Route.Right + 29, Y}));
  H.RunUntilIdle();
  EXPECT_EQ(View->Columns(0)->Width(), 230);
  // The first header dropped on the right half of the second.
  H.Advance(1000);
  Route = HeaderOf(0);
  const TRect Price = HeaderOf(1);
  H.Drag(Screen({(Route.Left + Route.Right) / 2, Y}), Screen({Price.Right - 20, Y}));
  H.RunUntilIdle();
  EXPECT_EQ(View->Columns(1)->Caption(), "线路");
  View->Controller()->SetLeftPos(40);
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->LeftPos(), 40);
  View->Controller()->SetCustomization(true);
  H.RunUntilIdle();
  View->Controller()->SetCustomization(false);
  H.RunUntilIdle();

  const std::vector<String> Expected{"sized 线路", "moved 线路", "left", "customization", "customization"};
  EXPECT_EQ(Log, Expected);
  EXPECT_EQ(Events, Expected);

  // Its own editing controller, and its own say over which presses select records: a press
  // it refuses moves the focus and leaves the selection as it was.
  auto* Controller = static_cast<TOwnPartsController*>(View->Controller());
  EXPECT_NE(dynamic_cast<TOwnEditingController*>(Controller->EditingController()), nullptr);
  View->OptionsSelection()->SetMultiSelect(true);
  Controller->SetLeftPos(0);
  H.RunUntilIdle();
  auto PressRow = [&](int ARow) {
    const TRect R = View->ViewInfo()->RecordsViewInfo()->Items(ARow)->Bounds;
    H.Advance(1000);
    H.Click(Screen({R.Left + 30, (R.Top + R.Bottom) / 2}));
    H.RunUntilIdle();
  };
  auto Selected = [&] {
    std::vector<int> Rows;
    for (int I = 0; I < View->DataController()->GetRowCount(); ++I)
      if (View->DataController()->IsRowSelected(I)) Rows.push_back(I);
    return Rows;
  };
  PressRow(0);
  ASSERT_EQ(Selected(), std::vector<int>{0});
  Controller->PressesSelect = false;
  PressRow(2);
  EXPECT_EQ(Controller->FocusedRecordIndex(), 2);
  EXPECT_EQ(Selected(), std::vector<int>{0});
  Controller->PressesSelect = true;
  PressRow(1);
  EXPECT_EQ(Selected(), std::vector<int>{1});
}

}  // namespace
