// The end of a table view whose rows are not all of one height (group rows, previews of
// several lines, cells of several lines, group footers): however the operator gets there
// (Ctrl+End, the thumb dragged to the bottom, the wheel), the last row stands whole at the
// bottom with no room under it that the row above the top would have filled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Harness.h"
#include "platform/ui/WindowSystem.h"
#include "suite/grid/cxGrid.h"
#include "suite/grid/cxGridBandedTableView.h"
#include "suite/grid/cxGridTableView.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/suite/grid/GridOnForm.h"

namespace {

// A tour note: short for most records, several lines for every fifth and for the last ones,
// so that the last page holds fewer rows than the first.
std::string Note(int ARecord) {
  const std::string Long = "第一天 抵达桂林 入住酒店 第二天 漓江游船 至阳朔 西街自由活动 第三天 返回桂林 晚餐自理";
  return ARecord % 5 == 0 || ARecord >= 36 ? Long + Long : "含早餐";
}

class LastPageTest : public ::testing::Test {
protected:
  THarness H;
  std::unique_ptr<TForm> Form = MakeTestForm(Rect(20, 20, 480, 380));
  TcxGrid* Grid = nullptr;
  TcxGridLevel* Level = nullptr;
  TcxGridTableView* View = nullptr;

  void TearDown() override { FreeGrid(); }
  void FreeGrid() {
    delete View;
    delete Level;
    delete Grid;
    View = nullptr, Level = nullptr, Grid = nullptr;
  }
  // 40 tours in four columns, grouped by city (four groups, all open), then what the case
  // sets up; the site has the focus. A banded view has two bands of two columns.
  void MakeGrid(const std::function<void()>& ASetUp, bool ABanded = false) {
    FreeGrid();
    if (ABanded) {
      TcxGridBandedTableView* Banded = nullptr;
      std::tie(Grid, Level, Banded) = gridtest::PlaceGrid<TcxGridBandedTableView>(Form.get(), 10, 10, 420, 300);
      Banded->Bands()->Add();
      Banded->Bands()->Add();
      View = Banded;
    } else
      std::tie(Grid, Level, View) = gridtest::PlaceGrid<TcxGridTableView>(Form.get(), 10, 10, 420, 300);
    TcxCustomDataController* DC = View->DataController();
    for (const char* Caption : {"线路", "城市", "天数", "备注"}) {
      TcxGridColumn* C = View->CreateColumn();
      C->SetCaption(Caption);
      C->SetWidth(95);
      DC->ChangeValueTypeClass(C->Index(), TcxStringValueType);
      if (ABanded) static_cast<TcxGridBandedColumn*>(C)->Position()->SetBandIndex(C->Index() / 2);
    }
    static const char* const Cities[] = {"桂林", "昆明", "拉萨", "西安"};
    DC->SetRecordCount(40);
    for (int R = 0; R < 40; ++R) {
      DC->SetValue(R, 0, Variant("线路" + std::to_string(R)));
      DC->SetValue(R, 1, Variant(String(Cities[R / 10])));
      DC->SetValue(R, 2, Variant(std::to_string(3 + R % 4) + "天"));
      DC->SetValue(R, 3, Variant(Note(R)));
    }
    View->OptionsView()->SetGroupByBox(false);
    View->OptionsView()->SetIndicator(true);
    View->OptionsData()->Editing = false;
    View->Columns(1)->SetGroupIndex(0);
    ASetUp();
    View->ViewData()->ExpandAll();
    Form->Show();
    H.RunUntilIdle();
    H.Advance(1000);
    H.Click(Site()->ClientToScreen(Mid(Rows()->Items(1)->Bounds)));
    H.RunUntilIdle();
    ASSERT_TRUE(Site()->Focused());
    ASSERT_EQ(Top(), 0);
    ASSERT_FALSE(View->IsEqualHeightRecords());
  }
  TcxGridSite* Site() const { return View->GetSite(); }
  TcxGridTableViewInfo* Info() const { return View->ViewInfo(); }
  TcxGridRowsViewInfo* Rows() const { return Info()->RecordsViewInfo(); }
  TcxControlScrollBar* Bar() const { return Site()->VScrollBar(); }
  int Top() const { return View->Controller()->TopRecordIndex(); }
  int LastIndex() const { return View->ViewData()->RecordCount() - 1; }
  static TPoint Mid(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  // The room under the last row laid out; -1 when that row is not the last record.
  int RoomUnderLastRecord() const {
    TcxCustomGridRowViewInfo* Last = Rows()->Items(Rows()->Count() - 1);
    if (Last->GridRecord()->Index() != LastIndex()) return -1;
    return Rows()->GetRowsAreaBounds().Bottom - Last->Bounds.Bottom;
  }
  // The height the row of a record has when laid out at the top; the top is put back.
  int HeightOfRow(int ARecordIndex) {
    const int Was = Top();
    View->Controller()->SetTopRecordIndex(ARecordIndex);
    H.RunUntilIdle();
    const int Height = Top() == ARecordIndex ? Rows()->Items(0)->Bounds.Height() : -1;
    View->Controller()->SetTopRecordIndex(Was);
    H.RunUntilIdle();
    EXPECT_EQ(Top(), Was);
    return Height;
  }
  void SavePng(const std::string& AName) {
    if (const char* Dir = std::getenv("GRID_PNG_DIR")) H.SaveScreen(String(Dir) + "/" + AName + ".png");
  }

  // The view shows its end: every row on screen whole, the last record last with room to
  // spare under it, and that room too small for the row above the top; the scroll bar's
  // thumb at the end of its track.
  void ExpectEnd() {
    H.RunUntilIdle();
    ASSERT_GT(Top(), 0);
    EXPECT_EQ(Top(), View->Controller()->GetMaxTopRecordIndex());
    EXPECT_EQ(Rows()->Items(0)->GridRecord()->Index(), Top());
    EXPECT_EQ(Rows()->VisibleCount(), Rows()->Count());  // no row cut off
    const int Room = RoomUnderLastRecord();
    ASSERT_GE(Room, 0) << "the last record is not on screen";
    EXPECT_EQ(Bar()->Max(), LastIndex());
    EXPECT_EQ(Bar()->Position(), Top());
    EXPECT_EQ(Bar()->Position() + Bar()->PageSize() - 1, Bar()->Max());
    // One row further up the last record no longer fits whole: the room was less than it.
    const int EndTop = Top();
    View->Controller()->SetTopRecordIndex(EndTop - 1);
    H.RunUntilIdle();
    ASSERT_EQ(Top(), EndTop - 1);
    EXPECT_LT(Room, Rows()->Items(0)->Bounds.Height());
    EXPECT_EQ(Rows()->VisibleCount(), Rows()->Count() - 1);
    View->Controller()->SetTopRecordIndex(EndTop);
    H.RunUntilIdle();
    ASSERT_EQ(Top(), EndTop);
  }
};

struct Layout {
  const char* Name;
  std::function<void(TcxGridTableView*)> SetUp;
  bool Banded = false;
};

const Layout Layouts[] = {
    {"preview",
     [](TcxGridTableView* V) {
       V->Preview()->SetColumn(V->Columns(3));
       V->Preview()->SetVisible(true);
     }},
    {"cell auto height, group footers",
     [](TcxGridTableView* V) {
       V->OptionsView()->SetCellAutoHeight(true);
       // The notes in a wide column: two to five lines.
       V->Columns(0)->SetWidth(60);
       V->Columns(2)->SetWidth(40);
       V->Columns(3)->SetWidth(220);
       V->OptionsView()->SetGroupFooters(gfAlwaysVisible);
     }},
    {"banded, fixed band, preview",
     [](TcxGridTableView* V) {
       static_cast<TcxGridBandedTableView*>(V)->Bands()->Items(0)->SetFixedKind(fkLeft);
       V->Preview()->SetColumn(V->Columns(3));
       V->Preview()->SetVisible(true);
     },
     true},
};

TEST_F(LastPageTest, TheEndReachedByKeysThumbOrWheelShowsTheLastRowWholeAtTheBottom) {
  struct Way {
    const char* Name;
    std::function<void()> Go;
  } Ways[] = {
      {"Ctrl+End", [this] { H.Key(VK_END, false, true); }},
      {"thumb dragged to the bottom",
       [this] {
         const int Arrow = Bar()->Width();
         H.Advance(1000);
         H.Drag(Bar()->ClientToScreen({Bar()->Width() / 2, Arrow + 4}),
                Bar()->ClientToScreen({Bar()->Width() / 2, Bar()->Height() - 2}), 4);
       }},
      {"wheel",
       [this] {
         for (int I = 0; I < 30; ++I) {
           H.Wheel(-120);
           H.RunUntilIdle();
         }
       }},
  };
  for (const Layout& L : Layouts)
    for (const Way& W : Ways) {
      SCOPED_TRACE(std::string(L.Name) + ", " + W.Name);
      MakeGrid([&] { L.SetUp(View); }, L.Banded);
      const int FirstPage = Rows()->VisibleCount();
      W.Go();
      ExpectEnd();
      // The last page holds fewer rows than the first: the first page's count would have
      // left the last row under the bottom edge.
      EXPECT_LT(Rows()->VisibleCount(), FirstPage);
      if (std::string(W.Name) == "Ctrl+End") {
        EXPECT_EQ(View->Controller()->FocusedRecordIndex(), LastIndex());
        SavePng("last-page-" + std::to_string(&L - Layouts));
      }
    }
}

// Down at the bottom of the page brings the next row in whole, however tall it is: the rows
// above it that fit stay.
TEST_F(LastPageTest, DownAtTheBottomOfThePageShowsTheNextRowWhole) {
  for (const Layout& L : Layouts) {
    SCOPED_TRACE(L.Name);
    MakeGrid([&] { L.SetUp(View); }, L.Banded);
    int Scrolled = 0;
    for (int Step = 0; Step < 45; ++Step) {
      const int Before = Top();
      H.Key(VK_DOWN);
      H.RunUntilIdle();
      if (Top() != Before) ++Scrolled;
      TcxCustomGridRowViewInfo* Focused = Rows()->FindRecord(View->Controller()->FocusedRecord());
      ASSERT_NE(Focused, nullptr) << Step;
      EXPECT_LE(Focused->Bounds.Bottom, Rows()->GetRowsAreaBounds().Bottom) << Step;
      // Scrolled, the rows go up no further than that: the row above the top would not have
      // fitted above it as well.
      // (The room is read first: measuring the row above lays the rows out again.)
      if (Top() != Before && Top() > 0) {
        const int Room = Rows()->GetRowsAreaBounds().Bottom - Focused->Bounds.Bottom;
        EXPECT_LT(Room, HeightOfRow(Top() - 1)) << Step;
      }
    }
    EXPECT_GT(Scrolled, 5);
    EXPECT_EQ(View->Controller()->FocusedRecordIndex(), LastIndex());
  }
}

// Made taller while at the end, the view brings rows in above instead of leaving room under
// the last row.
TEST_F(LastPageTest, AViewMadeTallerAtItsEndKeepsTheLastRowAtTheBottom) {
  for (const Layout& L : Layouts) {
    SCOPED_TRACE(L.Name);
    MakeGrid([&] { L.SetUp(View); }, L.Banded);
    H.Key(VK_END, false, true);
    ExpectEnd();
    const int EndTop = Top();
    Grid->SetHeight(Grid->Height() + 90);
    ExpectEnd();
    EXPECT_LT(Top(), EndTop);
  }
}

}  // namespace
