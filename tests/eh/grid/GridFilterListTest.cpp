// The filter row's drop-down list: the distinct values of the column and the size the user
// gave the list.
#include <gtest/gtest.h>

#include <vector>

#include "GridTestSupport.h"
#include "eh/editors/PopupListboxEh.h"
#include "eh/editors/SizeGripEh.h"
#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhInplace.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"

namespace {

using namespace gridtest;

class GridFilterListTest : public ::testing::Test, public TGridFixture {
protected:
  GridFilterListTest() {
    Form->Show();
    H.RunUntilIdle();
    Grid->STFilter()->SetVisible(true);
    Grid->SetFocus();
    H.RunUntilIdle();
    // Every name twice, so that only a list of distinct values shows each once.
    Names = OpenQuery(*Db, "select Name from tours union all select Name from tours order by Name desc");
    NamesSource.SetDataSet(Names.get());
    Name()->STFilter()->SetListSource(&NamesSource);
  }
  ~GridFilterListTest() override { NamesSource.SetDataSet(nullptr); }
  TColumnEh* Name() { return Grid->Columns()->ColumnAt(1); }
  std::vector<String> Items() {
    std::vector<String> items;
    TInplaceFilterEditEh* edit = Grid->FilterEditor();
    for (int i = 0; i < edit->Items()->Count(); ++i) items.push_back(edit->Items()->Strings(i));
    return items;
  }
  void DropDown() {
    H.Key(VK_DOWN, false, false, true);
    H.RunUntilIdle();
  }
  void Choose(int Index) {
    TPopupListboxEh* list = Grid->FilterEditor()->PopupList();
    const TRect r = list->ItemRect(Index);
    H.Click(list->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    H.RunUntilIdle();
  }
  std::unique_ptr<TADOQuery> Names;
  TDataSource NamesSource;
};

TEST_F(GridFilterListTest, TheListHoldsEachValueOnceFollowedByTheSpecialEntries) {
  Grid->StartFilterEdit(1);
  ASSERT_TRUE(Grid->FilterEditing());
  EXPECT_EQ(Items(), (std::vector<String>{"Beijing", "Guilin", "Shanghai", "Xi'an", "(Empty)", "(Not empty)", "(All)",
                                          "(Clear filter)"}));
  // The list field names another field of the list source when it is set.
  Grid->StopFilterEdit();
  auto ids = OpenQuery(*Db, "select Id, Name from tours union all select Id, Name from tours");
  TDataSource idsSource;
  idsSource.SetDataSet(ids.get());
  TColumnEh* id = Grid->Columns()->ColumnAt(0);
  id->STFilter()->SetListSource(&idsSource);
  id->STFilter()->SetListField("Name");
  Grid->StartFilterEdit(0);
  EXPECT_EQ(Items().size(), 8u);
  EXPECT_EQ(Items()[3], "Xi'an");
  Grid->StopFilterEdit();
  id->STFilter()->SetListSource(nullptr);
  idsSource.SetDataSet(nullptr);
}

TEST_F(GridFilterListTest, NoValueListWithoutAnOpenListOrAnActiveGrid) {
  TSTColumnFilterEh* filter = Name()->STFilter();
  EXPECT_NE(filter->CreateValueList(), nullptr);
  filter->SetListField("NoSuchField");
  EXPECT_EQ(filter->CreateValueList(), nullptr);
  filter->SetListField("");
  Names->Close();
  EXPECT_EQ(filter->CreateValueList(), nullptr);
  Names->Open();
  Tours->Close();
  EXPECT_EQ(filter->CreateValueList(), nullptr);
}

TEST_F(GridFilterListTest, TheListOpensAgainAtTheSizeTheUserGaveIt) {
  Grid->StartFilterEdit(1);
  TInplaceFilterEditEh* edit = Grid->FilterEditor();
  // Never sized: 100 pixels wide (at least the cell) with 17 rows.
  EXPECT_EQ(edit->DropDownBox()->Width(), 100);
  EXPECT_EQ(edit->DropDownBox()->Rows(), 17);
  DropDown();
  TPopupListboxEh* list = edit->PopupList();
  ASSERT_TRUE(edit->ListVisible());
  const int openWidth = list->Width();
  // The user drags the size grip wider and shorter.
  TSizeGripEh* grip = list->SizeGrip();
  ASSERT_TRUE(grip->Visible());
  const TPoint from = grip->ClientToScreen({grip->Width() / 2, grip->Height() / 2});
  H.Drag(from, {from.X + 80, from.Y - 3 * list->ItemHeight()});
  H.RunUntilIdle();
  ASSERT_GT(list->Width(), openWidth);
  const int width = list->Width(), rows = list->RowCount();
  Choose(0);
  EXPECT_EQ(Name()->STFilter()->DropDownListWidth(), width);
  EXPECT_EQ(Name()->STFilter()->DropDownListRows(), rows);
  // Editing the cell again opens the list at that size.
  Grid->StopFilterEdit();
  Grid->StartFilterEdit(1);
  EXPECT_EQ(edit->DropDownBox()->Width(), width);
  EXPECT_EQ(edit->DropDownBox()->Rows(), rows);
  DropDown();
  ASSERT_TRUE(edit->ListVisible());
  EXPECT_EQ(list->Width(), width);
  EXPECT_EQ(list->RowCount(), rows);
}

// A column dragged to another place takes its filter editor along.
TEST_F(GridFilterListTest, TheFilterEditorGoesWithItsColumnWhenItIsMoved) {
  TColumnEh* name = Name();
  Grid->StartFilterEdit(1);
  ASSERT_TRUE(Grid->FilterEditing());
  auto title = [&](int DataCol) {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(DataCol), 0);
    return Grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  H.Drag(title(1), title(3), 6);
  H.RunUntilIdle();
  ASSERT_EQ(name->Index(), 3);
  EXPECT_EQ(Grid->FilterColumn(), 3);
  const TRect cell = Grid->CellRect(Grid->DataToRawColumn(3), Grid->HeaderRows() - 1);
  const TRect editor = Grid->FilterEditor()->BoundsRect();
  EXPECT_TRUE(Grid->FilterEditor()->Visible());
  EXPECT_GE(editor.Left, cell.Left);
  EXPECT_LE(editor.Right, cell.Right);
}

// The form cancels the mouse of the grid when, say, a menu opens: an open filter list closes
// with it.
TEST_F(GridFilterListTest, CancellingTheGridClosesTheFilterList) {
  Grid->StartFilterEdit(1);
  DropDown();
  ASSERT_TRUE(Grid->FilterEditor()->ListVisible());
  Grid->Perform(CM_CANCELMODE, 0, 0);
  EXPECT_FALSE(Grid->FilterEditor()->ListVisible());
  EXPECT_TRUE(Grid->FilterEditing());
}

// Without a handler of its own the grid has the program's data service filter, and paints
// nothing while the data set goes through its states; it paints again afterwards.
TEST_F(GridFilterListTest, TheDataServiceFiltersWhileTheGridDoesNotPaint) {
  int painted = 0, paintedWhileFiltering = -1;
  Grid->OnDrawColumnCell = [&](TObject*, const TRect&, int, TColumnEh*, TGridDrawStateEhs) { ++painted; };
  H.RunUntilIdle();
  painted = 0;
  Grid->Repaint();  // paints at once
  ASSERT_GT(painted, 0);
  TDBGridEhDataService* service = DBGridEhDataService();
  service->OnApplyFilter = [&](TCustomDBGridEh* Filtered) {
    EXPECT_EQ(Filtered, Grid);
    painted = 0;
    Grid->Repaint();
    paintedWhileFiltering = painted;
  };
  Grid->ApplyFilter();
  service->OnApplyFilter = nullptr;
  EXPECT_EQ(paintedWhileFiltering, 0);
  painted = 0;
  H.RunUntilIdle();
  EXPECT_GT(painted, 0);
}

}  // namespace
