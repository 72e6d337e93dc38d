// What a view's window passes on to the view's controller: keys down and up, every window
// message, the wheel and the scroll bars' wishes, the focus of an in-place editor inside it;
// and a window taking the keyboard ends the editing of the view that had it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Harness.h"
#include "platform/ui/WinApi.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridTableView.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/grid/GridOnForm.h"

namespace {

// A controller that writes down what its window passes on.
class TRecordingController : public TcxGridTableController {
public:
  using TcxGridTableController::TcxGridTableController;
  std::vector<String>* Log = nullptr;
  int Messages = 0;
  void DoKeyDown(Word& Key, TShiftState Shift) override {
    if (Log) Log->push_back("down " + std::to_string(Key));
    TcxGridTableController::DoKeyDown(Key, Shift);
  }
  void KeyUp(Word& Key, TShiftState Shift) override {
    if (Log) Log->push_back("up " + std::to_string(Key));
    TcxGridTableController::KeyUp(Key, Shift);
  }
  void WndProc(TMessage& Message) override {
    ++Messages;
    TcxGridTableController::WndProc(Message);
  }
  void EndDrag(TObject* Target, int X, int Y) override {
    if (Log) Log->push_back(Target ? "end drag on a target" : "end drag");
    TcxGridTableController::EndDrag(Target, X, Y);
  }
};

class TRecordingView : public TcxGridTableView {
public:
  using TcxGridTableView::TcxGridTableView;
  TRecordingController* Recorder() const { return static_cast<TRecordingController*>(Controller()); }

protected:
  std::unique_ptr<TcxCustomGridController> CreateController() override {
    return std::make_unique<TRecordingController>(this);
  }
};

// Hears the context-menu requests of the grid into the same log as the controller.
class TMenuSubscriber : public TcxGridNotificationSubscriber {
public:
  std::vector<String>* Log = nullptr;
  TSet<int, 8> NotificationKinds() const override { return TSet<int, 8>{gnkContextMenu}; }
  void Notify(int AKind, const void* AData) override {
    (void)AKind;
    Log->push_back("menu " + std::to_string(AData ? *static_cast<const int*>(AData) : -1));
  }
};

class ViewSiteTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(40, 40, 480, 400));
  TcxGrid* Grid = nullptr;
  TcxGridLevel* Level = nullptr;
  TRecordingView* View = nullptr;
  std::vector<String> Log;

  void SetUp() override {
    std::tie(Grid, Level, View) = gridtest::PlaceGrid<TRecordingView>(Form.get(), 10, 10, 400, 300);
    for (int I = 0; I < 2; ++I) View->CreateColumn()->SetWidth(150);
    const char* const Rows[40][2] = {
        {"桂林", "5"},  {"西安", "4"},  {"三亚", "6"},  {"拉萨", "8"},  {"丽江", "5"},  {"昆明", "4"},  {"成都", "5"},
        {"重庆", "4"},  {"杭州", "3"},  {"苏州", "2"},  {"黄山", "4"},  {"厦门", "4"},  {"青岛", "3"},  {"大连", "4"},
        {"哈尔滨", "5"}, {"长沙", "3"},  {"武汉", "3"},  {"南京", "3"},  {"洛阳", "3"},  {"开封", "2"},  {"敦煌", "6"},
        {"喀什", "7"},  {"大理", "5"},  {"张家界", "4"}, {"九寨沟", "6"}, {"峨眉山", "4"}, {"泰山", "3"},  {"曲阜", "2"},
        {"西宁", "6"},  {"银川", "5"},  {"兰州", "4"},  {"贵阳", "4"},  {"南宁", "4"},  {"海口", "5"},  {"福州", "3"},
        {"南昌", "3"},  {"合肥", "3"},  {"太原", "3"},  {"平遥", "2"},  {"呼和浩特", "5"}};
    gridtest::SetTextRecords(View->DataController(), Rows);
    View->OptionsView()->SetGroupByBox(false);
    View->Recorder()->Log = &Log;
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    delete View;
    delete Level;
  }
  TcxGridSite* Site() const { return View->GetSite(); }
  TPoint CellPoint(int ARow, int AColumn) {
    TRect R = View->ViewInfo()->RecordsViewInfo()->Items(ARow)->Cells(AColumn)->Bounds;
    return Site()->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
};

TEST_F(ViewSiteTest, KeysDownAndUpAndEveryMessageOfTheWindowReachTheController) {
  View->OptionsData()->Editing = false;
  H.Click(CellPoint(0, 0));
  H.RunUntilIdle();
  Log.clear();
  const int Before = View->Recorder()->Messages;
  H.Key(VK_F5);
  H.RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<String>{"down " + std::to_string(VK_F5), "up " + std::to_string(VK_F5)}));
  EXPECT_GT(View->Recorder()->Messages, Before);
  // A key the view takes (Down moves the focus) goes through its own handling too.
  Log.clear();
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(Log.front(), "down " + std::to_string(VK_DOWN));
  EXPECT_EQ(View->DataController()->GetFocusedRecordIndex(), 1);
}

// The menu key asks the grid's subscribers for a context menu after the view saw the key.
TEST_F(ViewSiteTest, TheMenuKeyReachesTheViewBeforeTheContextMenuRequest) {
  TMenuSubscriber Subscriber;
  Subscriber.Log = &Log;
  Grid->AddSubscriber(&Subscriber);
  Site()->SetFocus();
  H.RunUntilIdle();
  H.KeyDown(93);
  H.RunUntilIdle();
  Grid->RemoveSubscriber(&Subscriber);
  EXPECT_EQ(Log, (std::vector<String>{"down 93", "menu 1"}));
  H.KeyUp(93);
}

TEST_F(ViewSiteTest, TheWheelAndTheBarsOfATableViewAreTheControllersAnswers) {
  EXPECT_EQ(Site()->GetMouseWheelScrollingKind(), wskVertical);
  EXPECT_TRUE(Site()->IsScrollBarAutoHidable(sbHorizontal));
  EXPECT_FALSE(Site()->IsScrollBarAutoHidable(sbVertical));
  EXPECT_FALSE(View->Controller()->AreAllRecordsShown());
  // A notch scrolls as many rows as the system's lines per notch.
  UINT Lines = 0;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &Lines);
  ASSERT_GT(Lines, 0u);
  H.MoveTo(CellPoint(1, 0));
  H.Wheel(-120);
  H.RunUntilIdle();
  EXPECT_EQ(View->Controller()->TopRecordIndex(), int(Lines));
  // Few enough rows to show them all.
  View->DataController()->SetRecordCount(3);
  H.RunUntilIdle();
  EXPECT_TRUE(View->Controller()->AreAllRecordsShown());
}

// An in-place editor holding the keyboard counts as the view's window having it.
TEST_F(ViewSiteTest, TheWindowCountsAsFocusedWhileItsEditorHasTheKeyboard) {
  H.Click(CellPoint(0, 0));
  H.RunUntilIdle();
  View->Controller()->EditingController()->ShowEdit(View->Columns(0));
  H.RunUntilIdle();
  TcxCustomEdit* Edit = View->Controller()->EditingController()->Edit();
  ASSERT_NE(Edit, nullptr);
  ASSERT_TRUE(Edit->IsFocused());
  EXPECT_FALSE(Site()->Focused());
  EXPECT_TRUE(Site()->IsFocused());
  EXPECT_TRUE(View->Controller()->IsFocusedInside());
}

// The window's OnMouseDown comes after the view took the press: the handler finds the record
// and the cell under the mouse focused.
TEST_F(ViewSiteTest, APressReachesTheViewBeforeTheWindowsMouseDownEvent) {
  View->OptionsData()->Editing = false;
  H.Click(CellPoint(0, 0));
  H.RunUntilIdle();
  int SeenRecord = -2;
  TcxCustomGridTableItem* SeenItem = nullptr;
  Site()->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    SeenRecord = View->DataController()->GetFocusedRecordIndex();
    SeenItem = View->Controller()->FocusedItem();
  };
  H.Advance(1000);
  H.Click(CellPoint(4, 1));
  H.RunUntilIdle();
  EXPECT_EQ(SeenRecord, 4);
  EXPECT_EQ(SeenItem, View->Columns(1));
  Site()->OnMouseDown = nullptr;
}

// Placed in the grid, the window takes the grid's look (its scroll bars are drawn with it).
TEST_F(ViewSiteTest, TheWindowLooksAsTheGridDoes) {
  ASSERT_NE(Site()->Parent(), nullptr);
  Grid->LookAndFeel()->SetNativeStyle(false);
  for (TcxLookAndFeelKind Kind : {lfUltraFlat, lfFlat}) {
    Grid->LookAndFeel()->SetKind(Kind);
    EXPECT_EQ(Site()->LookAndFeel()->Kind(), Kind);
    EXPECT_EQ(Site()->LookAndFeel()->GetPainterClass(), Grid->LookAndFeel()->GetPainterClass());
  }
}

// Esc drops a new record nothing was typed into; under multi-select the record the focus
// comes back to is selected again, as it was before the insert.
TEST_F(ViewSiteTest, EscCancellingAnInsertSelectsTheFocusedRecordAgain) {
  View->OptionsSelection()->SetMultiSelect(true);
  H.Click(CellPoint(3, 0));
  H.RunUntilIdle();
  TcxCustomDataController* DC = View->DataController();
  ASSERT_EQ(DC->GetFocusedRowIndex(), 3);
  ASSERT_TRUE(DC->IsRowSelected(3));
  H.Key(VK_INSERT);
  H.RunUntilIdle();
  ASSERT_TRUE(DC->IsEditing());
  ASSERT_EQ(DC->GetSelectedCount(), 1);
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(DC->IsEditing());
  EXPECT_EQ(DC->GetRecordCount(), 40);
  const int Focused = DC->GetFocusedRowIndex();
  ASSERT_GE(Focused, 0);
  EXPECT_TRUE(DC->IsRowSelected(Focused));
  EXPECT_EQ(DC->GetSelectedCount(), 1);
}

// Esc in an editor whose text was changed drops only that text: the record being inserted
// stays, and the keyboard stays in the view's window (the window is not left on the way).
TEST_F(ViewSiteTest, EscInAChangedEditorOfANewRecordDropsOnlyTheText) {
  H.Click(CellPoint(3, 0));
  H.RunUntilIdle();
  TcxCustomDataController* DC = View->DataController();
  H.Key(VK_INSERT);
  H.RunUntilIdle();
  ASSERT_TRUE(DC->GetEditState() & dceInsert);
  TcxGridEditingController* Editing = View->Controller()->EditingController();
  Editing->ShowEdit(View->Columns(0));
  H.RunUntilIdle();
  ASSERT_NE(Editing->Edit(), nullptr);
  ASSERT_TRUE(Editing->Edit()->IsFocused());
  H.Type("x");
  H.RunUntilIdle();
  ASSERT_TRUE(Editing->Edit()->EditModified());
  int Exits = 0;
  Site()->OnExit = [&](TObject*) { ++Exits; };
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(Editing->IsEditing());
  EXPECT_TRUE(DC->GetEditState() & dceInsert);
  EXPECT_EQ(DC->GetRecordCount(), 41);
  EXPECT_TRUE(Site()->Focused());
  EXPECT_EQ(Exits, 0);
  // A second Esc, in the window itself, drops the record.
  H.Key(VK_ESCAPE);
  H.RunUntilIdle();
  EXPECT_FALSE(DC->IsEditing());
  EXPECT_EQ(DC->GetRecordCount(), 40);
  // The counter lives in this test; the window's exit when the fixture frees the grid must
  // not reach it.
  Site()->OnExit = nullptr;
}

class ViewSiteDragTest : public ViewSiteTest {
protected:
  void SetUp() override {
    ViewSiteTest::SetUp();
    View->Columns(1)->SetGroupIndex(0);  // closed group rows, each with its expand button
    H.RunUntilIdle();
    Log.clear();
  }
  TcxCustomGridRecord* GroupRow() const { return View->ViewData()->Records(0); }
  TPoint ButtonPoint() const {
    const TRect B = View->ViewInfo()->RecordsViewInfo()->Items(0)->ExpandButtonBounds();
    return {(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2};
  }
  // Long past the grid's wait before a drag opens what it hovers over.
  void WaitLong() {
    for (int I = 0; I < 10; ++I) {
      H.Advance(100);
      H.RunUntilIdle();
    }
  }
};

// A drag of the view's rows that ends (here cancelled) leaves nothing highlighted and nothing
// waiting to open.
TEST_F(ViewSiteDragTest, TheEndOfADragOfTheRowsEndsWhatItStartedOverThem) {
  TcxGridTableController* C = View->Controller();
  ASSERT_FALSE(GroupRow()->Expanded());
  Site()->BeginDrag(true);
  ASSERT_TRUE(Site()->Dragging());
  bool Accept = true;
  C->DragOver(Site(), ButtonPoint().X, ButtonPoint().Y, dsDragMove, Accept);
  ASSERT_NE(Grid->Controller()->DragOpenInfo(), nullptr);
  ASSERT_EQ(C->DragHighlightedRecord(), GroupRow());
  Site()->EndDrag(false);
  H.RunUntilIdle();
  EXPECT_EQ(Log, (std::vector<String>{"end drag"}));
  EXPECT_EQ(Grid->Controller()->DragOpenInfo(), nullptr);
  EXPECT_EQ(C->DragHighlightedRecord(), nullptr);
  WaitLong();
  EXPECT_FALSE(GroupRow()->Expanded());
}

// A group row shares its record index with the first record in it: a drag over an open
// group's row highlights that row, over the record below it that record.
TEST_F(ViewSiteDragTest, ADragHighlightsTheGroupRowItIsOverNotTheFirstRecordInIt) {
  TcxGridTableController* C = View->Controller();
  GroupRow()->SetExpanded(true);
  H.RunUntilIdle();
  TcxCustomGridRecord* FirstInGroup = View->ViewData()->Records(1);
  ASSERT_TRUE(FirstInGroup->IsData());
  ASSERT_FALSE(GroupRow()->IsData());
  auto Over = [&](int ARow) {
    const TRect R = View->ViewInfo()->RecordsViewInfo()->Items(ARow)->Bounds;
    bool Accept = true;
    C->DragOver(Site(), R.Right - 20, (R.Top + R.Bottom) / 2, dsDragMove, Accept);
  };
  Over(0);
  EXPECT_EQ(C->DragHighlightedRecord(), GroupRow());
  EXPECT_TRUE(GroupRow()->IsDragHighlighted());
  EXPECT_FALSE(FirstInGroup->IsDragHighlighted());
  Over(1);
  EXPECT_EQ(C->DragHighlightedRecord(), FirstInGroup);
  EXPECT_FALSE(GroupRow()->IsDragHighlighted());
  Over(0);
  EXPECT_EQ(C->DragHighlightedRecord(), GroupRow());
  bool Accept = true;
  C->DragOver(Site(), 0, 0, dsDragLeave, Accept);
  EXPECT_EQ(C->DragHighlightedRecord(), nullptr);
}

// Something from beside the grid dropped onto a group row's expand button: the drop ends the
// wait, the row does not open afterwards. Held over the button long enough, it does open.
TEST_F(ViewSiteDragTest, ADropOntoAnExpandButtonEndsTheWaitToOpenIt) {
  auto* Source = new TPanel(Form.get());
  Source->SetBounds(10, 320, 60, 20);
  Source->SetParent(Form.get());
  Source->SetDragMode(dmAutomatic);
  Site()->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; };
  Site()->OnDragDrop = [](TObject*, TObject*, int, int) {};
  H.RunUntilIdle();
  for (bool Hold : {false, true}) {
    SCOPED_TRACE(Hold ? "held over the button" : "dropped at once");
    GroupRow()->SetExpanded(false);
    H.RunUntilIdle();
    H.Advance(1000);
    H.Press(Source->ClientToScreen({30, 10}));
    H.RunUntilIdle();
    H.MoveTo(Source->ClientToScreen({35, 12}));
    H.RunUntilIdle();
    ASSERT_TRUE(Source->Dragging());
    H.MoveTo(Site()->ClientToScreen(ButtonPoint()));
    H.RunUntilIdle();
    ASSERT_NE(Grid->Controller()->DragOpenInfo(), nullptr);
    if (Hold) WaitLong();
    H.Release(Site()->ClientToScreen(ButtonPoint()));
    H.RunUntilIdle();
    EXPECT_EQ(Grid->Controller()->DragOpenInfo(), nullptr);
    WaitLong();
    EXPECT_EQ(GroupRow()->Expanded(), Hold);
  }
}

}  // namespace

namespace {

// A layout that makes its window paint at once half-way (as a handler that repaints from
// inside a calculation would), and a painter that notes whether the layout was done.
class TRepaintingViewInfo : public TcxGridTableViewInfo {
public:
  using TcxGridTableViewInfo::TcxGridTableViewInfo;
  bool RepaintWhileCalculating = false;
  bool UpdateBarsWhileCalculating = false;

protected:
  void Calculate() override {
    if (RepaintWhileCalculating) GetSite()->Repaint();
    if (UpdateBarsWhileCalculating) GetSite()->UpdateScrollBars();
    TcxGridTableViewInfo::Calculate();
  }
};

// Notes whether the scroll bars were asked for while the layout was being calculated.
class TNotingBarsController : public TcxGridTableController {
public:
  using TcxGridTableController::TcxGridTableController;
  int Asked = 0, AskedWhileCalculating = 0;
  void CalcScrollBarsParameters() override {
    ++Asked;
    if (ViewInfo()->IsCalculating()) ++AskedWhileCalculating;
    TcxGridTableController::CalcScrollBarsParameters();
  }
};

class TNotingPainter : public TcxGridTablePainter {
public:
  using TcxGridTablePainter::TcxGridTablePainter;
  int Paints = 0, PaintsWhileCalculating = 0;

protected:
  void PaintContent() override {
    ++Paints;
    if (ViewInfo()->IsCalculating()) ++PaintsWhileCalculating;
    TcxGridTablePainter::PaintContent();
  }
};

class TRepaintingView : public TcxGridTableView {
public:
  using TcxGridTableView::TcxGridTableView;
  TRepaintingViewInfo* Info() const { return static_cast<TRepaintingViewInfo*>(ViewInfo()); }
  TNotingPainter* Noting() const { return static_cast<TNotingPainter*>(Painter()); }
  TNotingBarsController* Bars() const { return static_cast<TNotingBarsController*>(Controller()); }

protected:
  std::unique_ptr<TcxCustomGridViewInfo> CreateViewInfo() override {
    return std::make_unique<TRepaintingViewInfo>(this);
  }
  std::unique_ptr<TcxCustomGridPainter> CreatePainter() override { return std::make_unique<TNotingPainter>(this); }
  std::unique_ptr<TcxCustomGridController> CreateController() override {
    return std::make_unique<TNotingBarsController>(this);
  }
};

}  // namespace

// The view's window paints nothing while its layout is being calculated: what it would
// paint is only half laid out. The layout done, it paints as usual.
TEST(ViewSitePaint, TheWindowDoesNotPaintWhileItsLayoutIsCalculated) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(50, 50, 450, 350));
  auto [Grid, Level, View] = gridtest::PlaceGrid<TRepaintingView>(Form.get(), 10, 10, 300, 200);
  View->CreateColumn()->SetCaption("Name");
  View->DataController()->SetRecordCount(3);
  Form->Show();
  H.RunUntilIdle();
  ASSERT_GT(View->Noting()->Paints, 0);
  View->Info()->RepaintWhileCalculating = true;
  View->LayoutChanged();
  View->Info()->RepaintWhileCalculating = false;
  EXPECT_EQ(View->Noting()->PaintsWhileCalculating, 0);
  const int Before = View->Noting()->Paints;
  View->GetSite()->Repaint();
  EXPECT_EQ(View->Noting()->Paints, Before + 1);
  delete View;
  delete Level;
}

// Nor are its scroll bars worked out from a half-calculated layout: they follow the layout
// once it is done.
TEST(ViewSitePaint, TheScrollBarsWaitForTheLayoutBeingCalculated) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(50, 50, 450, 350));
  auto [Grid, Level, View] = gridtest::PlaceGrid<TRepaintingView>(Form.get(), 10, 10, 300, 200);
  View->CreateColumn()->SetCaption("Name");
  View->DataController()->SetRecordCount(30);
  Form->Show();
  H.RunUntilIdle();
  ASSERT_GT(View->Bars()->Asked, 0);
  const int Before = View->Bars()->Asked;
  View->Info()->UpdateBarsWhileCalculating = true;
  View->LayoutChanged();
  View->Info()->UpdateBarsWhileCalculating = false;
  EXPECT_EQ(View->Bars()->AskedWhileCalculating, 0);
  EXPECT_GT(View->Bars()->Asked, Before);
  EXPECT_TRUE(View->GetSite()->IsVScrollBarVisible());
  delete View;
  delete Level;
}

namespace {

// After the view's parts, marks two squares where the background goes, the first taken out
// of the background; the view's background is a colour of the test's.
class TMarkingPainter : public TcxGridTablePainter {
public:
  using TcxGridTablePainter::TcxGridTablePainter;
  TRect Kept, Covered;

protected:
  void PaintContent() override {
    TcxGridTablePainter::PaintContent();
    Canvas()->SetBrushColor(clRed);
    Canvas()->FillRect(Kept);
    ExcludeFromBackground(Kept);
    Canvas()->SetBrushColor(clBlue);
    Canvas()->FillRect(Covered);
  }
};

class TYellowViewInfo : public TcxGridTableViewInfo {
public:
  using TcxGridTableViewInfo::TcxGridTableViewInfo;
  TColor GetBackgroundColor() override { return clYellow; }
};

class TMarkingView : public TcxGridTableView {
public:
  using TcxGridTableView::TcxGridTableView;
  TMarkingPainter* Marking() const { return static_cast<TMarkingPainter*>(Painter()); }

protected:
  std::unique_ptr<TcxCustomGridViewInfo> CreateViewInfo() override { return std::make_unique<TYellowViewInfo>(this); }
  std::unique_ptr<TcxCustomGridPainter> CreatePainter() override { return std::make_unique<TMarkingPainter>(this); }
};

}  // namespace

// The background is painted last, in the view info's colour, where the view's parts left
// room: what a part took out of it stays as the part painted it, what it did not is covered.
TEST(ViewSitePaint, TheBackgroundComesLastAndLeavesWhatThePartsTookOutOfIt) {
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(50, 50, 450, 350));
  auto [Grid, Level, View] = gridtest::PlaceGrid<TMarkingView>(Form.get(), 10, 10, 300, 200);
  View->CreateColumn()->SetCaption("Name");
  View->DataController()->SetRecordCount(2);
  Form->Show();
  H.RunUntilIdle();
  TcxGridSite* Site = View->GetSite();
  const TRect Rows = View->ViewInfo()->RecordsViewInfo()->Bounds;
  const int Top = View->ViewInfo()->RecordsViewInfo()->Items(1)->Bounds.Bottom + 10;
  ASSERT_LT(Top + 20, Rows.Bottom);
  View->Marking()->Kept = Rect(Rows.Left + 10, Top, Rows.Left + 30, Top + 20);
  View->Marking()->Covered = Rect(Rows.Left + 50, Top, Rows.Left + 70, Top + 20);
  Site->Repaint();
  auto At = [&](const TRect& R) { return H.Pixel(Site->ClientToScreen({R.Left + 10, R.Top + 10})) & 0xFFFFFF; };
  EXPECT_EQ(At(View->Marking()->Kept), ColorToRGB(clRed));
  EXPECT_EQ(At(View->Marking()->Covered), ColorToRGB(clYellow));
  EXPECT_EQ(At(Rect(Rows.Right - 30, Top, Rows.Right - 10, Top + 20)), ColorToRGB(clYellow));
  delete View;
  delete Level;
}
