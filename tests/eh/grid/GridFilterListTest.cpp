// The filter row's drop-down list: the distinct values of the column and the size the user
// gave the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "GridTestSupport.h"
#include "eh/editors/PopupListboxEh.h"
#include "eh/editors/SizeGripEh.h"
#include "eh/editors/ToolCtrlsEh.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Properties.h"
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

// The values come only from an open list for an active grid. The default columns go, with
// their filters, when the grid's data set closes (leaving the one column bound to nothing),
// and the editing of a filter stops with them; the grid's own columns keep their filters,
// which then offer no values.
TEST_F(GridFilterListTest, NoValueListWithoutAnOpenListOrAnActiveGrid) {
  TSTColumnFilterEh* filter = Name()->STFilter();
  EXPECT_NE(filter->CreateValueList(), nullptr);
  filter->SetListField("NoSuchField");
  EXPECT_EQ(filter->CreateValueList(), nullptr);
  filter->SetListField("");
  Names->Close();
  EXPECT_EQ(filter->CreateValueList(), nullptr);
  Names->Open();

  Grid->StartFilterEdit(1);
  ASSERT_TRUE(Grid->FilterEditing());
  Tours->Close();
  ASSERT_EQ(Grid->Columns()->Count(), 1);
  EXPECT_EQ(Grid->Columns()->ColumnAt(0)->FieldName(), "");
  EXPECT_FALSE(Grid->FilterEditing());
  EXPECT_FALSE(Grid->FilterEditor()->Visible());
  Tours->Open();

  Grid->Columns()->Clear();
  TColumnEh* own = Grid->Columns()->Add();
  own->SetFieldName("Name");
  own->STFilter()->SetListSource(&NamesSource);
  EXPECT_NE(own->STFilter()->CreateValueList(), nullptr);
  Tours->Close();
  ASSERT_EQ(Grid->Columns()->Count(), 1);
  EXPECT_EQ(own->STFilter()->CreateValueList(), nullptr);
}

// Hiding the filter row ends the editing of a filter cell, unless an update of the row's
// settings is open.
TEST_F(GridFilterListTest, HidingTheFilterRowEndsItsEditing) {
  Grid->StartFilterEdit(1);
  ASSERT_TRUE(Grid->FilterEditing());
  Grid->STFilter()->BeginUpdate();
  Grid->STFilter()->SetVisible(false);
  EXPECT_TRUE(Grid->FilterEditing());
  Grid->STFilter()->SetVisible(true);
  Grid->STFilter()->EndUpdate();
  Grid->STFilter()->SetVisible(false);
  EXPECT_FALSE(Grid->FilterEditing());
  EXPECT_FALSE(Grid->FilterEditor()->Visible());
}

// The filter row: a cell with a list draws its drop-down button at its end; a column whose
// filter is hidden shows its title's colour there; a selected column shows the selection's
// colours in its filter cell as in its title.
TEST_F(GridFilterListTest, FilterCellsDrawTheirButtonTheSelectionAndAHiddenFiltersTitleColour) {
  TColumnEh* id = Grid->Columns()->ColumnAt(0);
  id->Title()->SetColor(clYellow);
  id->STFilter()->SetVisible(false);
  Grid->Columns()->ColumnAt(3)->STFilter()->SetExpressionStr("> 20");
  H.RunUntilIdle();
  auto cell = [&](int DataCol) {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(DataCol), Grid->HeaderRows() - 1);
    const TPoint o = Grid->ClientToScreen({r.Left, r.Top});
    return Bounds(o.X, o.Y, r.Width(), r.Height());
  };
  auto dark = [&](const TRect& R) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) n += (H.Pixel({x, y}) & 0xFFFFFF) == 0;
    return n;
  };
  const COLORREF filterColour = ColorToRGB(Grid->FilterCellColor());
  const TRect idCell = cell(0), name = cell(1), seats = cell(3);
  EXPECT_EQ(H.Pixel({idCell.Left + 3, idCell.Top + 3}), ColorToRGB(clYellow));
  EXPECT_EQ(H.Pixel({idCell.Right - 4, idCell.Bottom - 3}), ColorToRGB(clYellow));
  // Name has a list: a button face with its black arrow at the cell's end, the text before it.
  const int width = GetSystemMetrics(SM_CXVSCROLL);
  const TRect button{name.Right - width, name.Top, name.Right, std::min(name.Bottom, name.Top + StandardEditButtonHeight(width, false))};
  EXPECT_GT(dark(button), 3);
  EXPECT_EQ(H.Pixel({button.Left + width / 2, button.Top + 2}), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(H.Pixel({name.Left + 3, name.Bottom - 3}), filterColour);
  // Seats has none: its text and then its colour to the end.
  EXPECT_EQ(dark({seats.Right - width, seats.Top, seats.Right, seats.Bottom}), 0);
  EXPECT_EQ(H.Pixel({seats.Right - width / 2, seats.Top + 2}), filterColour);
  H.SaveScreen((std::filesystem::temp_directory_path() / "ehgrid_filter_cells.png").string());

  Grid->Selection()->Columns()->SelectColumn(Grid->Columns()->ColumnAt(3), false);
  H.RunUntilIdle();
  EXPECT_EQ(H.Pixel({seats.Right - 3, seats.Top + 3}), ColorToRGB(static_cast<TColor>(0x404040)));
  Grid->Selection()->Clear();

  // Raised fixed cells: the titles get their frame, and so does the filter-row cell of a
  // column whose filter is hidden (a fixed cell like any other); a filter cell gets none.
  Grid->SetExtendedOptions(Grid->ExtendedOptions() + TDataGridOptionsEh{dgxFixed3D});
  H.RunUntilIdle();
  const TRect idTitle = [&] {
    const TRect r = Grid->CellRect(Grid->DataToRawColumn(0), 0);
    const TPoint o = Grid->ClientToScreen({r.Left, r.Top});
    return Bounds(o.X, o.Y, r.Width(), r.Height());
  }();
  ASSERT_NE(H.Pixel({idTitle.Left, idTitle.Top + 3}), ColorToRGB(clYellow));
  EXPECT_EQ(H.Pixel({idCell.Left, idCell.Top + 3}), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(H.Pixel({idCell.Left + 3, idCell.Top}), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(H.Pixel({idCell.Left + 3, idCell.Top + 3}), ColorToRGB(clYellow));
  EXPECT_EQ(H.Pixel({seats.Left, seats.Top + 3}), filterColour);
  EXPECT_EQ(H.Pixel({seats.Left + 3, seats.Top}), filterColour);
}

// In the flat look the drop-down button of a filter cell is the flat width, with a line of
// the cell's colour before it.
TEST_F(GridFilterListTest, AFlatFilterCellDrawsAFlatButton) {
  Grid->SetFlat(true);
  H.RunUntilIdle();
  const TRect r = Grid->CellRect(Grid->DataToRawColumn(1), Grid->HeaderRows() - 1);
  const TPoint o = Grid->ClientToScreen({r.Left, r.Top});
  const TRect name = Bounds(o.X, o.Y, r.Width(), r.Height());
  const int width = FlatButtonWidth();
  ASSERT_NE(width, GetSystemMetrics(SM_CXVSCROLL));
  const COLORREF filterColour = ColorToRGB(Grid->FilterCellColor());
  int dark = 0;
  for (int y = name.Top; y < name.Bottom; ++y)
    for (int x = name.Right - width; x < name.Right; ++x) dark += (H.Pixel({x, y}) & 0xFFFFFF) == 0;
  EXPECT_GT(dark, 3);
  EXPECT_EQ(H.Pixel({name.Right - width - 1, name.Top + 2}), filterColour);
  EXPECT_EQ(H.Pixel({name.Right - width - 2, name.Top + 2}), filterColour);
}

// A filter by a key list shows the list's present text for the key it found; a filter set
// from outside while its cell is edited shows in the editor and is what the editor keeps.
TEST_F(GridFilterListTest, TheEditorShowsTheKeysTextAndAFilterSetMeanwhile) {
  auto ids = OpenQuery(*Db, "select Id, Name from tours order by Id");
  TDataSource idsSource;
  idsSource.SetDataSet(ids.get());
  TSTColumnFilterEh* byKey = Grid->Columns()->ColumnAt(0)->STFilter();
  byKey->SetListField("Name");
  byKey->SetKeyField("Id");
  byKey->SetListSource(&idsSource);
  byKey->SetExpressionStr("Guilin");
  ASSERT_EQ(byKey->KeyValues().AsInteger(), 4);
  // The list's record is renamed and read again.
  Exec(*Db, "update tours set Name = '桂林' where Id = 4");
  ids->Close();
  ids->Open();
  Grid->StartFilterEdit(0);
  ASSERT_TRUE(Grid->FilterEditing());
  EXPECT_EQ(Grid->FilterEditor()->Text(), "桂林");
  Grid->StopFilterEdit();
  EXPECT_EQ(byKey->KeyValues().AsInteger(), 4);
  byKey->SetListSource(nullptr);
  idsSource.SetDataSet(nullptr);

  TSTColumnFilterEh* seats = Grid->Columns()->ColumnAt(3)->STFilter();
  Grid->StartFilterEdit(3);
  H.Type("> 2");
  H.RunUntilIdle();
  ASSERT_EQ(seats->ExpressionStr(), "> 2");
  seats->SetExpressionStr("< 9");
  EXPECT_EQ(Grid->FilterEditor()->Text(), "< 9");
  Grid->StopFilterEdit();
  EXPECT_EQ(seats->ExpressionStr(), "< 9");
}

// The grid passes a cancel of modes to the filter editor, whose open list closes; the wheel
// the grid gets while a filter is edited goes to the editor, not to the records.
TEST_F(GridFilterListTest, TheFilterEditorTakesTheGridsCancelModeAndWheel) {
  Grid->StartFilterEdit(1);
  DropDown();
  TInplaceFilterEditEh* edit = Grid->FilterEditor();
  ASSERT_TRUE(edit->ListVisible());
  Grid->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Form.get()));
  H.RunUntilIdle();
  EXPECT_FALSE(edit->ListVisible());

  Tours->First();
  ASSERT_EQ(edit->Text(), "");
  Grid->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<unsigned>(-120) & 0xFFFF), 0);
  H.RunUntilIdle();
  EXPECT_EQ(Tours->FieldByName("Id")->AsInteger(), 1);
  EXPECT_NE(edit->Text(), "");
  EXPECT_EQ(Name()->STFilter()->ExpressionStr(), edit->Text());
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

// The filter row's editor is the published combo box: a caller reaches its properties by
// name and gives it images as on any combo box of a form, and the row still filters with it.
TEST_F(GridFilterListTest, TheFilterEditorIsThePublishedComboBox) {
  Grid->StartFilterEdit(1);
  TInplaceFilterEditEh* edit = Grid->FilterEditor();
  ASSERT_NE(edit, nullptr);
  TObject* object = edit;
  auto* combo = dynamic_cast<TDBComboBoxEh*>(object);
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(object->InheritsFrom(TDBComboBoxEh::StaticClass()));
  // The list the filter row filled, read by name.
  EXPECT_EQ(GetObjectProp(edit, "Items"), edit->Items());
  EXPECT_EQ(GetStrProp(edit, "Text"), edit->Text());
  EXPECT_EQ(GetOrdProp(edit, "DropDownBox.Rows"), 17);
  SetOrdProp(edit, "DropDownBox.Rows", 5);
  EXPECT_EQ(edit->DropDownBox()->Rows(), 5);
  // Images given by name show the edit's image.
  TImageList images(16, 16);
  SetObjectProp(edit, "Images", &images);
  EXPECT_EQ(combo->Images(), &images);
  EXPECT_TRUE(edit->EditImage()->Visible());
  SetObjectProp(edit, "Images", nullptr);
  EXPECT_EQ(combo->Images(), nullptr);
  // A text given by name still becomes the column's filter, which Enter applies.
  String applied;
  Grid->OnApplyFilter = [&](TObject*) { applied = Name()->STFilter()->ExpressionStr(); };
  SetStrProp(edit, "Text", "Guilin");
  EXPECT_EQ(Name()->STFilter()->ExpressionStr(), "Guilin");
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  Grid->OnApplyFilter = nullptr;
  EXPECT_EQ(applied, "Guilin");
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
