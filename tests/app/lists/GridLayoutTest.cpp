// The column layouts of the list grid: the text that shapes the columns, its storage per
// key in syscols, and the command that saves it; a saved layout comes back when the list
// window is opened again.
#include "app/data/MasterTables.h"
#include "app/lists/ListsUnit.h"
#include "app/lists/XianluList.h"
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <tuple>

#include "app/lists/xVisible.h"
#include "app/lists/zrDBGrids.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"
#include "app/shell/ListWindows.h"
#include "app/shell/zrCtrls.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Menus.h"
#include "suite/grid/cxGridDBTableView.h"
#include "tests/app/lists/RouteGridTest.h"

namespace {

class GridLayoutTest : public RouteGridTest {
protected:
  // The columns as "Field:v120" (v shown, h hidden), in column order.
  std::vector<String> Columns() const {
    std::vector<String> out;
    for (int i = 0; i < Grid->View()->ColumnCount(); ++i) {
      TcxGridDBColumn* c = Grid->View()->Columns(i);
      out.push_back(c->DataBinding()->FieldName() + ":" + (c->Visible() ? "v" : "h") + std::to_string(c->Width()));
    }
    return out;
  }
  std::vector<String> FirstColumns(size_t N) const {
    std::vector<String> all = Columns();
    all.resize(std::min(N, all.size()));
    return all;
  }
};

TEST_F(GridLayoutTest, TextShapesTheColumns) {
  struct TCase {
    const char* Name;
    String Text;
    std::vector<String> First;  // the first columns afterwards
  };
  const TCase cases[] = {
      {"no text: every visible field, shown, at its display width",
       "",
       {"Id:v75", "Quyv:v75", "MingCheng:v75"}},
      // From the last line up each named column moves to its line's position, so the first
      // line's column leads; unnamed fields are hidden.
      {"lines give order, visibility and width",
       "MingCheng=True120\r\nQuyv=False60\r\n",
       {"MingCheng:v120", "Id:h75", "Quyv:h60", "ShiFaDi:h75"}},
      {"only the exact True shows; the flag in any case is taken off the width",
       "Quyv=FALSE120\r\nId=true40\r\n",
       {"Quyv:h120", "Id:h40", "MingCheng:h75"}},
      {"a line of a field the data set lacks is skipped",
       "Gone=True50\r\nMingCheng=True90\r\n",
       {"Id:h75", "MingCheng:v90", "Quyv:h75"}},
      // The line's flag is taken before its width: the column it stopped at is shown.
      {"a width that is no number stops there, in field order",
       "Id=True30\r\nQuyv=Truexx\r\nMingCheng=True90\r\n",
       {"Id:v30", "Quyv:v75", "MingCheng:h75"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->SetLayout(c.Text);
    EXPECT_EQ(FirstColumns(c.First.size()), c.First);
  }
}

TEST_F(GridLayoutTest, LayoutTextListsEveryColumnOnceInColumnOrder) {
  Grid->SetLayout("MingCheng=True120\r\nQuyv=False60\r\n");
  String text = Grid->GetLayout();
  EXPECT_EQ(text.substr(0, 45), "MingCheng=True120\r\nId=False75\r\nQuyv=False60\r\n");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // The text read back gives the same columns.
  std::vector<String> before = Columns();
  Grid->SetLayout(text);
  EXPECT_EQ(Columns(), before);
  // A field bound twice keeps the first position with the last values.
  TcxGridDBColumn* twin = Grid->View()->CreateColumn();
  twin->DataBinding()->SetFieldName("MingCheng");
  twin->SetWidth(33);
  EXPECT_EQ(Grid->GetLayout().substr(0, 19), "MingCheng=True33\r\nI");
}

TEST_F(GridLayoutTest, StoredPerKeyAndLoadedBack) {
  EXPECT_FALSE(Grid->LoadLayout(2));
  EXPECT_EQ(Columns().size(), size_t(Set->Query()->FieldCount()));
  Grid->SetLayout("TianShu=True50\r\nMingCheng=True150\r\n");
  EXPECT_TRUE(Grid->SaveLayout(2));
  EXPECT_EQ(Value("select F06 from syscols where F02=2"), Grid->GetLayout());
  Grid->SetLayout("");
  EXPECT_TRUE(Grid->LoadLayout(2));
  // The stored text names every column, so they come back in exactly its order.
  EXPECT_EQ(FirstColumns(3), (std::vector<String>{"TianShu:v50", "Id:h75", "MingCheng:v150"}));
  // A second save updates the one row.
  Grid->View()->Columns(0)->SetWidth(44);
  EXPECT_TRUE(Grid->SaveLayout(2));
  EXPECT_EQ(Value("select count(*) from syscols where F02=2"), "1");
  EXPECT_FALSE(Grid->LoadLayout(3));  // another key has none
}

TEST_F(GridLayoutTest, SaveTableStyleNeedsItsRight) {
  Grid->SetLayout("MingCheng=True150\r\n");
  AppOperator->LoginId = "wang";
  AppOperator->Rights = ",1,";
  Dialogs.Answer(mrOk);
  Grid->ActionTableStyleSave->Execute();
  EXPECT_EQ(Texts(), std::vector<String>{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(10006).\t"});
  EXPECT_EQ(Value("select count(*) from syscols"), "0");

  AppOperator->Rights = ",1,10006,";
  Dialogs.Answer(mrOk);
  Grid->ActionTableStyleSave->Execute();
  EXPECT_EQ(Texts().back().find("列样式保存成功.") != String::npos, true);
  EXPECT_EQ(Value("select count(*) from syscols where F02=2"), "1");
}

// As the user: narrow a column of the routes list, hide another, save the style from the
// grid's menu, close the window and open it again.
class ListLayoutTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    InitializeListsUnit();
  }
  // Routes (Id, name, days) stored, and the route list window open over them.
  TXianluListFrm* OpenRoutes(std::initializer_list<std::tuple<int, const char*, int>> Routes) {
    for (auto [id, name, days] : Routes)
      AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, TianShu) values (:I, :M, :T)",
                           {DBParam("I", id), DBParam("M", String(name)), DBParam("T", days)});
    return dynamic_cast<TXianluListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
  }
  // The route names in the grid's row order.
  static std::vector<String> ShownNames(TXianluListFrm* F) {
    TcxGridDBTableView* view = F->Grid()->View();
    int name = F->Grid()->FindColumnByFieldName("MingCheng")->Index();
    std::vector<String> shown;
    for (int i = 0; i < F->Grid()->RowCount(); ++i) shown.push_back(view->ViewData()->Records(i)->DisplayTexts(name));
    return shown;
  }
  void TearDown() override {
    Main.reset();
    FinalizeListsUnit();
    EditorTest::TearDown();
  }
};

TEST_F(ListLayoutTest, SavedStyleIsThereWhenTheListOpensAgain) {
  auto* f = dynamic_cast<TXianluListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
  ASSERT_NE(f, nullptr);
  TzrGridcx* grid = f->Grid();
  grid->FindColumnByFieldName("Id")->SetVisible(false);
  grid->FindColumnByFieldName("MingCheng")->SetWidth(160);
  TMenuItem* items = grid->PopupMenuZr()->Items();
  TMenuItem* save = items->Find("保存表格样式");
  ASSERT_NE(save, nullptr);
  Dialogs.Answer(mrOk);
  save->Click();
  H.RunUntilIdle();
  f->ExitAction1->Execute();
  H.RunUntilIdle();

  f = dynamic_cast<TXianluListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->Grid()->FindColumnByFieldName("Id")->Visible());
  EXPECT_EQ(f->Grid()->FindColumnByFieldName("MingCheng")->Width(), 160);
  EXPECT_TRUE(f->Grid()->FindColumnByFieldName("Quyv")->Visible());
}

TEST_F(ListLayoutTest, ColumnsSizedAndMovedWithTheMouseAreKeptBySavingTheStyle) {
  TXianluListFrm* f = OpenRoutes({{1, "甲", 3}, {2, "乙", 9}});
  ASSERT_NE(f, nullptr);
  TcxGridDBTableView* view = f->Grid()->View();
  TcxGridSite* site = view->GetSite();
  auto header = [&](const char* AField) {
    return view->ViewInfo()->HeaderViewInfo()->FindItem(f->Grid()->FindColumnByFieldName(AField))->Bounds;
  };
  int width = f->Grid()->FindColumnByFieldName("MingCheng")->Width();
  // The name column's right edge dragged 40 pixels to the right.
  TRect name = header("MingCheng");
  int y = (name.Top + name.Bottom) / 2;
  H.Advance(1000);
  H.Drag(site->ClientToScreen({name.Right - 1, y}), site->ClientToScreen({name.Right + 39, y}));
  H.RunUntilIdle();
  ASSERT_EQ(f->Grid()->FindColumnByFieldName("MingCheng")->Width(), width + 40);
  // The region column's header dragged to the front.
  TRect region = header("Quyv");
  TRect first = view->ViewInfo()->HeaderViewInfo()->Items(0)->Bounds;
  H.Advance(1000);
  H.Drag(site->ClientToScreen({(region.Left + region.Right) / 2, y}), site->ClientToScreen({first.Left + 3, y}));
  H.RunUntilIdle();
  ASSERT_EQ(view->VisibleColumns(0), f->Grid()->FindColumnByFieldName("Quyv"));

  Dialogs.Answer(mrOk);
  f->Grid()->ActionTableStyleSave->Execute();
  f->ExitAction1->Execute();
  H.RunUntilIdle();
  f = dynamic_cast<TXianluListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
  ASSERT_NE(f, nullptr);
  view = f->Grid()->View();
  EXPECT_EQ(view->VisibleColumns(0), f->Grid()->FindColumnByFieldName("Quyv"));
  EXPECT_EQ(f->Grid()->FindColumnByFieldName("MingCheng")->Width(), width + 40);
  // The columns still show their own fields.
  std::vector<String> names = ShownNames(f), expected{"甲", "乙"};
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

TEST_F(ListLayoutTest, ColumnsChosenInTheChooserAreKeptBySavingTheStyle) {
  auto* f = dynamic_cast<TXianluListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
  ASSERT_NE(f, nullptr);
  TzrGridcx* grid = f->Grid();
  int idRow = grid->FindColumnByFieldName("Id")->Index();
  int regionRow = grid->FindColumnByFieldName("Quyv")->Index();
  std::vector<String> shown;
  H.Then([&] {
    auto* chooser = dynamic_cast<TxVisibleFrm*>(Screen->ActiveCustomForm());
    ASSERT_NE(chooser, nullptr);
    TStringGrid* rows = chooser->StringGrid1;
    for (int r = 0; r < rows->RowCount(); ++r) shown.push_back(rows->Cells(0, r) + ":" + rows->Cells(1, r));
    for (int r : {idRow, regionRow, regionRow}) {  // Id off; 线路区域 off and on again
      TRect cell = rows->CellRect(0, r);
      H.Advance(1000);
      H.Click(rows->ClientToScreen({cell.Left + 5, (cell.Top + cell.Bottom) / 2}));
      H.RunUntilIdle();
    }
    H.Click(Centre(chooser->Button3));
  });
  f->Grid()->ActionColVisible->Execute();
  H.RunUntilIdle();
  ASSERT_GT(shown.size(), 3u);
  EXPECT_EQ(shown[size_t(regionRow)], "线路区域:√");
  EXPECT_FALSE(grid->FindColumnByFieldName("Id")->Visible());
  EXPECT_TRUE(grid->FindColumnByFieldName("Quyv")->Visible());

  Dialogs.Answer(mrOk);
  grid->ActionTableStyleSave->Execute();
  f->ExitAction1->Execute();
  H.RunUntilIdle();
  f = dynamic_cast<TXianluListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->Grid()->FindColumnByFieldName("Id")->Visible());
  EXPECT_TRUE(f->Grid()->FindColumnByFieldName("MingCheng")->Visible());

  // Every tick taken off: every column is hidden, and the style saved then has every column
  // hidden, also when the list opens again.
  grid = f->Grid();
  H.Then([&] {
    auto* chooser = dynamic_cast<TxVisibleFrm*>(Screen->ActiveCustomForm());
    ASSERT_NE(chooser, nullptr);
    TStringGrid* rows = chooser->StringGrid1;
    for (int r = 0; r < rows->RowCount(); ++r) {
      if (rows->Cells(1, r).empty()) continue;
      TRect cell = rows->CellRect(0, r);
      H.Advance(1000);
      H.Click(rows->ClientToScreen({cell.Left + 5, (cell.Top + cell.Bottom) / 2}));
      H.RunUntilIdle();
      EXPECT_EQ(rows->Cells(1, r), "") << r;
    }
    H.Click(Centre(chooser->Button3));
  });
  grid->ActionColVisible->Execute();
  H.RunUntilIdle();
  auto allHidden = [](TzrGridcx* AGrid) {
    ASSERT_GT(AGrid->View()->ColumnCount(), 3);
    for (int i = 0; i < AGrid->View()->ColumnCount(); ++i)
      EXPECT_FALSE(AGrid->View()->Columns(i)->Visible()) << AGrid->View()->Columns(i)->DataBinding()->FieldName();
  };
  allHidden(grid);
  TStringList saved;
  saved.SetText(grid->GetLayout());
  ASSERT_GT(saved.Count(), 3);
  for (int i = 0; i < saved.Count(); ++i) EXPECT_EQ(saved.ValueFromIndex(i).rfind("False", 0), 0u) << saved.Strings(i);
  for (int i = 0; i < grid->View()->ColumnCount(); ++i)
    EXPECT_GE(saved.IndexOfName(grid->View()->Columns(i)->DataBinding()->FieldName()), 0) << i;
  Dialogs.Answer(mrOk);
  grid->ActionTableStyleSave->Execute();
  f->ExitAction1->Execute();
  H.RunUntilIdle();
  f = dynamic_cast<TXianluListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
  ASSERT_NE(f, nullptr);
  allHidden(f->Grid());
}

TEST_F(ListLayoutTest, ChooserNeedsItsRightAndCancelChangesNothing) {
  auto* f = dynamic_cast<TXianluListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
  ASSERT_NE(f, nullptr);
  String before = f->Grid()->GetLayout();
  H.Then([&] {
    auto* chooser = dynamic_cast<TxVisibleFrm*>(Screen->ActiveCustomForm());
    ASSERT_NE(chooser, nullptr);
    // Two columns of 120 pixels and rows of 22, as in the sort dialog.
    EXPECT_EQ(chooser->StringGrid1->DefaultColWidth(), 120);
    EXPECT_EQ(chooser->StringGrid1->DefaultRowHeight(), 22);
    // Rows are not moved here: the move buttons and their hint stay hidden; the buttons
    // still follow the selected row (up from the second row, down until the last).
    EXPECT_FALSE(chooser->upBtn1->Visible());
    EXPECT_FALSE(chooser->downBtn1->Visible());
    EXPECT_FALSE(chooser->Label1->Visible());
    EXPECT_FALSE(chooser->Label1->Enabled());
    const int last = chooser->StringGrid1->RowCount() - 1;
    ASSERT_GT(last, 0);
    std::vector<std::pair<bool, bool>> moves;  // up, down enabled on the first, second, last row
    TRect cell = chooser->StringGrid1->CellRect(0, 0);
    H.Click(chooser->StringGrid1->ClientToScreen({cell.Left + 5, cell.Top + 5}));
    H.RunUntilIdle();
    moves.emplace_back(chooser->upBtn1->Enabled(), chooser->downBtn1->Enabled());
    for (bool ctrl : {false, true}) {  // Down, then Ctrl+End
      H.Key(ctrl ? VK_END : VK_DOWN, false, ctrl);
      H.RunUntilIdle();
      moves.emplace_back(chooser->upBtn1->Enabled(), chooser->downBtn1->Enabled());
    }
    EXPECT_EQ(chooser->StringGrid1->Row(), last);
    EXPECT_EQ(moves, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}, {true, false}}));
    H.Click(Centre(chooser->Button4));
  });
  f->Grid()->ChooseColumns();
  H.RunUntilIdle();
  EXPECT_EQ(f->Grid()->GetLayout(), before);

  AppOperator->LoginId = "wang";
  AppOperator->Rights = ",1,";
  Dialogs.Answer(mrOk);
  f->Grid()->ChooseColumns();
  EXPECT_EQ(Texts(), std::vector<String>{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(10008).\t"});
}

}  // namespace

#include "app/lists/SortDlg.h"
#include "platform/ui/StdCtrls.h"

namespace {

TEST_F(GridLayoutTest, SortDialogListsSortableFieldsAndReadsASortText) {
  TSortFrm dialog(nullptr);
  dialog.AfterConstruction();
  dialog.LoadFields(Set->Query(), true);
  std::vector<String> labels;
  for (int r = 0; r < dialog.StringGrid1->RowCount(); ++r) labels.push_back(dialog.StringGrid1->Cells(0, r));
  // The two long texts (itinerary, remarks) cannot be sorted on.
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "日程安排"), labels.end());
  EXPECT_EQ(labels.front(), "Id");
  EXPECT_EQ(dialog.GetSortString(), "");

  dialog.SetSortString("MingCheng DESC,Quyv ASC");
  EXPECT_EQ(dialog.StringGrid1->Cells(0, 0) + dialog.StringGrid1->Cells(1, 0), "线路名称降序");
  EXPECT_EQ(dialog.StringGrid1->Cells(0, 1) + dialog.StringGrid1->Cells(1, 1), "线路区域升序");
  EXPECT_EQ(dialog.StringGrid1->Cells(0, 2), "Id");  // the rest follow in field order
  EXPECT_EQ(dialog.GetSortString(), "MingCheng DESC,Quyv ASC");
  EXPECT_EQ(dialog.GetSortLabels(), "线路名称 降序,线路区域 升序");
  // A double-click cycles 降序 to none; the move buttons change the priority.
  dialog.StringGrid1->SetRow(0);
  dialog.StringGrid1DblClick(nullptr);
  EXPECT_EQ(dialog.GetSortString(), "Quyv ASC");
  dialog.StringGrid1->SetRow(2);
  dialog.StringGrid1DblClick(nullptr);  // Id ascending
  dialog.UpBtn1Click(nullptr);
  dialog.UpBtn1Click(nullptr);
  EXPECT_EQ(dialog.GetSortString(), "Id ASC,Quyv ASC");
  EXPECT_FALSE(dialog.upBtn1->Enabled());

  // By name, as a stored form and the scripts reach it: the sort text goes in and comes
  // out, the labels only come out.
  SetStrProp(&dialog, GetPropInfo(&dialog, "SortString"), "TianShu DESC");
  EXPECT_EQ(GetStrProp(&dialog, GetPropInfo(&dialog, "SortString")), "TianShu DESC,Id ASC,Quyv ASC");
  EXPECT_EQ(GetStrProp(&dialog, GetPropInfo(&dialog, "SortLabels")), "行程天数 降序,Id 升序,线路区域 升序");
  EXPECT_EQ(GetPropInfo(&dialog, "SortString")->Kind(), tkWString);
  EXPECT_THROW(SetStrProp(&dialog, GetPropInfo(&dialog, "SortLabels"), "Id 降序"), EPropertyError);

  // One field to sort on: a single row, which can move neither up nor down.
  dialog.StringGrid1->SetRow(1);
  ASSERT_TRUE(dialog.upBtn1->Enabled());
  ASSERT_TRUE(dialog.downBtn1->Enabled());
  TDataSet* query = Set->Query();
  for (int i = 0; i < query->FieldCount(); ++i) query->Fields()[i]->SetVisible(query->Fields()[i]->FieldName() == "MingCheng");
  dialog.LoadFields(query, false);
  ASSERT_EQ(dialog.StringGrid1->RowCount(), 1);
  EXPECT_EQ(dialog.StringGrid1->Cells(0, 0), "线路名称");
  EXPECT_FALSE(dialog.upBtn1->Enabled());
  EXPECT_FALSE(dialog.downBtn1->Enabled());
}

// The hint under the grid is longer than the dialog is wide: all of it shows, wrapped onto
// the lines it needs, inside the dialog and clear of the grid.
TEST_F(GridLayoutTest, SortDialogShowsItsWholeHint) {
  TSortFrm dialog(nullptr);
  dialog.AfterConstruction();
  TLabel* hint = dialog.Label1;
  EXPECT_EQ(hint->Caption(), "提示:双击空白处切换排序方式(升/降/无),单击上下移动键调整优先顺序");
  const TRect needed = CalcTextRect(hint->Font(), hint->Caption(), Rect(0, 0, hint->Width(), 0), DT_WORDBREAK);
  EXPECT_LE(needed.Right, hint->Width());
  EXPECT_GE(hint->Height(), needed.Bottom);
  EXPECT_LE(hint->Left() + hint->Width(), dialog.ClientWidth());
  EXPECT_LE(hint->Top() + hint->Height(), dialog.ClientHeight());
  EXPECT_GE(hint->Top(), dialog.StringGrid1->Top() + dialog.StringGrid1->Height());
}

TEST_F(ListLayoutTest, SortDialogSortsTheListRows) {
  TXianluListFrm* f = OpenRoutes({{1, "甲", 3}, {2, "乙", 9}, {3, "丙", 5}});
  ASSERT_NE(f, nullptr);
  H.Then([&] {
    auto* dialog = dynamic_cast<TSortFrm*>(Screen->ActiveCustomForm());
    ASSERT_NE(dialog, nullptr);
    TStringGrid* rows = dialog->StringGrid1;
    int days = -1;
    for (int r = 0; r < rows->RowCount(); ++r)
      if (rows->Cells(0, r) == "行程天数") days = r;
    ASSERT_GE(days, 0);
    TRect cell = rows->CellRect(1, days);
    TPoint at = rows->ClientToScreen({(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
    std::vector<String> marks;
    for (int i = 0; i < 2; ++i) {  // 升序, then 降序
      H.Advance(1000);
      H.DoubleClick(at);
      H.RunUntilIdle();
      marks.push_back(rows->Cells(1, days));
    }
    EXPECT_EQ(marks, (std::vector<String>{"升序", "降序"}));
    H.Click(Centre(dialog->Button3));
  });
  f->Grid()->ActionSort->Execute();
  H.RunUntilIdle();
  EXPECT_EQ(f->Set()->Query()->Sort(), "TianShu DESC");
  EXPECT_EQ(ShownNames(f), (std::vector<String>{"乙", "丙", "甲"}));
}

TEST_F(ListLayoutTest, SortDialogRowsAreDraggedToAnotherPriority) {
  // By name alone (descending) the order would be 甲, 乙, 丙.
  TXianluListFrm* f = OpenRoutes({{1, "甲", 5}, {2, "乙", 3}, {3, "丙", 3}});
  ASSERT_NE(f, nullptr);
  H.Then([&] {
    auto* dialog = dynamic_cast<TSortFrm*>(Screen->ActiveCustomForm());
    ASSERT_NE(dialog, nullptr);
    TStringGrid* rows = dialog->StringGrid1;
    auto rowOf = [&](const char* Label) {
      for (int r = 0; r < rows->RowCount(); ++r)
        if (rows->Cells(0, r) == Label) return r;
      return -1;
    };
    auto at = [&](int Col, int Row) {
      TRect cell = rows->CellRect(Col, Row);
      return rows->ClientToScreen({(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
    };
    // Name descending, then days ascending: by the marks' row order the name comes first.
    ASSERT_LT(rowOf("线路名称"), rowOf("行程天数"));
    for (int i = 0; i < 2; ++i) {
      H.Advance(1000);
      H.DoubleClick(at(1, rowOf("线路名称")));
    }
    H.Advance(1000);
    H.DoubleClick(at(1, rowOf("行程天数")));
    // The days row dragged by its name onto the first row takes the first priority.
    int days = rowOf("行程天数");
    H.Drag(at(0, days), at(0, 0));
    H.RunUntilIdle();
    EXPECT_EQ(rowOf("行程天数"), 0);
    EXPECT_EQ(rows->Cells(1, 0), "升序");
    EXPECT_EQ(dialog->GetSortString(), "TianShu ASC,MingCheng DESC");
    EXPECT_TRUE(dialog->downBtn1->Enabled());
    EXPECT_FALSE(dialog->upBtn1->Enabled());
    H.Click(Centre(dialog->Button3));
  });
  f->Grid()->ActionSort->Execute();
  H.RunUntilIdle();
  EXPECT_EQ(f->Set()->Query()->Sort(), "TianShu ASC,MingCheng DESC");
  EXPECT_EQ(ShownNames(f), (std::vector<String>{"乙", "丙", "甲"}));
}

// The move buttons follow the row however it is reached: clicked, or moved to with Down and
// Ctrl+End; on the second row 上移 works at once.
TEST_F(ListLayoutTest, SortDialogMoveButtonsFollowTheRowChosenByKeyboard) {
  TXianluListFrm* f = OpenRoutes({{1, "甲", 5}});
  ASSERT_NE(f, nullptr);
  std::vector<std::pair<bool, bool>> moves;  // up, down enabled on the first, second, last row
  int second = -1;
  H.Then([&] {
    auto* dialog = dynamic_cast<TSortFrm*>(Screen->ActiveCustomForm());
    ASSERT_NE(dialog, nullptr);
    TStringGrid* rows = dialog->StringGrid1;
    ASSERT_GT(rows->RowCount(), 2);
    TRect cell = rows->CellRect(1, 0);
    H.Click(rows->ClientToScreen({cell.Left + 5, cell.Top + 5}));
    H.RunUntilIdle();
    moves.emplace_back(dialog->upBtn1->Enabled(), dialog->downBtn1->Enabled());
    H.Key(VK_DOWN);
    H.RunUntilIdle();
    moves.emplace_back(dialog->upBtn1->Enabled(), dialog->downBtn1->Enabled());
    H.Key(VK_END, false, true);
    H.RunUntilIdle();
    moves.emplace_back(dialog->upBtn1->Enabled(), dialog->downBtn1->Enabled());
    EXPECT_EQ(rows->Row(), rows->RowCount() - 1);
    // 上移 on a row reached by the keyboard moves it up at once: the second row to the first.
    H.Key(VK_HOME, false, true);
    H.Key(VK_DOWN);
    H.RunUntilIdle();
    String label = rows->Cells(0, 1);
    H.Click(Centre(dialog->upBtn1));
    H.RunUntilIdle();
    second = rows->Cells(0, 0) == label ? 0 : -1;
    H.Click(Centre(dialog->Button4));
  });
  f->Grid()->ActionSort->Execute();
  H.RunUntilIdle();
  EXPECT_EQ(moves, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}, {true, false}}));
  EXPECT_EQ(second, 0);
}

}  // namespace

#include "app/lists/BatchUpdate.h"
#include "platform/db/DbValue.h"
#include "platform/db/Fields.h"

namespace {

TEST_F(ListLayoutTest, BatchUpdateWritesTheValueIntoTheSelectedRecordAndCallsTheProcedure) {
  for (int id : {1, 2})
    AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, Quyv) values (:I, :M, '华北')",
                         {DBParam("I", id), DBParam("M", "线" + std::to_string(id))});
  auto* f = dynamic_cast<TXianluListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
  ASSERT_NE(f, nullptr);
  TzrGridcx* grid = f->Grid();
  // Without a procedure the command says so and writes nothing (the list supplies one;
  // a grid whose host does not is the case here).
  grid->BatchUpdateProc = nullptr;
  Dialogs.Answer(mrOk);
  grid->BatchUpdateClick(nullptr);
  EXPECT_EQ(Texts().back().find("没有指定BatchUpdate更新过程, 操作被取消.") != String::npos, true);

  // The procedure runs while the record is still in edit with the value in it and what it
  // held before still known, before the post: so a host can check the record against the
  // database before anything is posted.
  int calls = 0;
  TDataSet* data = f->Set()->Query();
  std::vector<String> seen;
  grid->BatchUpdateProc = [&] {
    ++calls;
    TField* region = data->FieldByName("Quyv");
    seen.push_back(String(data->State() == dsEdit ? "edit " : "posted ") + region->AsString() + " was " +
                   VarToStr(DbValueToVariant(region->OldDbValue())));
  };
  grid->FindColumnByFieldName("MingCheng")->SetVisible(true);
  f->Set()->Query()->Last();  // the second route is the selected one
  H.RunUntilIdle();
  std::vector<String> offered;
  H.Then([&] {
    auto* dialog = dynamic_cast<TBatchUpdateFrm*>(Screen->ActiveCustomForm());
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < dialog->ComboBox1->Items()->Count(); ++i) offered.push_back(dialog->ComboBox1->Items()->Strings(i));
    H.Click(Centre(dialog->Button1));  // no item yet: stays open
    H.RunUntilIdle();
    ASSERT_EQ(Screen->ActiveCustomForm(), dialog);
    dialog->ComboBox1->SetItemIndex(dialog->ComboBox1->Items()->IndexOf("线路区域"));
    TypeInto(dialog->Edit1, "西南");
    H.Click(Centre(dialog->Button1));
  });
  grid->BatchUpdateClick(nullptr);
  H.RunUntilIdle();
  EXPECT_NE(std::find(offered.begin(), offered.end(), "线路名称"), offered.end());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, std::vector<String>{"edit 西南 was 华北"});
  EXPECT_EQ(data->State(), dsBrowse) << "posted after the procedure";
  TDataSet* set = f->Set()->Query();
  set->First();
  EXPECT_EQ(set->FieldByName("Quyv")->AsString(), "华北");
  set->Next();
  EXPECT_EQ(set->FieldByName("Quyv")->AsString(), "西南");
}

}  // namespace

namespace {

TEST_F(GridLayoutTest, CommandsNeedingDataSayWhatIsMissing) {
  struct TCase {
    bool HasDataSet, Open;
    const char* Text;
  };
  const TCase cases[] = {
      {false, false, "系统错误: 没有为TzrGridcx.DataSource指定DataSet对象,请与作者联系!"},
      {true, false, "系统提示: 请先打开数据再操作!"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Grid->SetDataSet(c.HasDataSet ? Set->Query() : nullptr);
    if (!c.Open) Set->Query()->Close();
    Dialogs.Answer(mrOk);
    Grid->SortDialog();  // stops at the check: no dialog shown
    ASSERT_FALSE(Texts().empty());
    EXPECT_NE(Texts().back().find(c.Text), String::npos);
  }
}

}  // namespace

#include "app/lists/BusinessLists.h"
#include "platform/rtl/Exceptions.h"

namespace {

// The list window offers the batch update in its edit menu and the grid's menu; it needs
// the table's save right and writes every changed row to the database.
TEST_F(ListLayoutTest, ListBatchUpdateChecksTheSaveRightAndStoresTheRows) {
  for (int id : {1, 2})
    AppDatabase->ExecSQL("insert into tuandui (Id, TuanDuiBianHao, XianluMingCheng, TuanDuiDenJi) values (:I, :B, '黄山', '标准')",
                         {DBParam("I", id), DBParam("B", "G" + std::to_string(id))});
  auto* f = dynamic_cast<TTuanduiListFrm*>(OpenListWindow("TTuanduiListFrm", "团队查询", false));
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->Grid()->RowCount(), 2);
  TMenuItem* item = f->Grid()->PopupMenuZr()->Items()->Find("批量更新...");
  ASSERT_NE(item, nullptr);
  EXPECT_NE(f->miEdit1->Find("批量更新..."), nullptr);

  // Without the tour groups' save right: the rights message, no dialog.
  AppOperator->LoginId = "wang";
  AppOperator->Rights = ",3,";
  Dialogs.Answer(mrOk);
  item->Click();
  H.RunUntilIdle();
  EXPECT_EQ(Texts().back(), "\r\n对不起,您没有该功能的操作权限,请与管理员联系(4).\t");

  auto runBatch = [&](const String& Field, const String& Value) {
    H.Then([&, Field, Value] {
      auto* dialog = dynamic_cast<TBatchUpdateFrm*>(Screen->ActiveCustomForm());
      ASSERT_NE(dialog, nullptr);
      for (int i = 0; i < dialog->ComboBox1->Items()->Count() && dialog->ItemFieldName() != Field; ++i)
        dialog->ComboBox1->SetItemIndex(i);
      ASSERT_EQ(dialog->ItemFieldName(), Field);
      TypeInto(dialog->Edit1, Value);
      if (const char* dir = std::getenv("LISTS_PNG_DIR")) H.SaveScreen(String(dir) + "/batch-update.png");
      H.Click(Centre(dialog->Button1));
    });
    item->Click();
    H.RunUntilIdle();
  };
  AppOperator->Rights = ",4,";
  f->Set()->Query()->Last();
  H.RunUntilIdle();
  runBatch("TuanDuiDenJi", "豪华");
  EXPECT_EQ(Value("select TuanDuiDenJi from tuandui where Id=2"), "豪华");
  EXPECT_EQ(Value("select TuanDuiDenJi from tuandui where Id=1"), "标准");
  EXPECT_EQ(f->Set()->Query()->FieldByName("TuanDuiDenJi")->AsString(), "豪华");

  // A row deleted behind the list's back is not reported as written: the batch stops
  // with an error and nothing appears in the table.
  AppDatabase->ExecSQL("delete from tuandui where Id=2", {});
  EXPECT_THROW(runBatch("TuanDuiDenJi", "经济"), Exception);
  H.RunUntilIdle();
  EXPECT_EQ(Value("select count(*) from tuandui where TuanDuiDenJi='经济'"), "0");
}

}  // namespace

#include "suite/grid/cxGridTableView.h"

namespace {

// The list window's grid with three routes, as the operator sees it.
class GridLookTest : public ListLayoutTest {
protected:
  void SetUp() override {
    ListLayoutTest::SetUp();
    Frame = OpenRoutes({{1, "甲", 3}, {2, "乙", 3}, {3, "丙", 3}});
    ASSERT_NE(Frame, nullptr);
    View = Frame->Grid()->View();
    H.RunUntilIdle();
  }
  TcxCustomGridRowViewInfo* Row(int Index) const {
    TcxGridRowsViewInfo* rows = View->ViewInfo()->RecordsViewInfo();
    for (int i = 0; i < rows->Count(); ++i)
      if (rows->Items(i)->GridRecord()->Index() == Index) return rows->Items(i);
    return nullptr;
  }
  TPoint Screen(TPoint SitePoint) const { return View->GetSite()->ClientToScreen(SitePoint); }
  void ClickRow(int Index) {
    TRect r = Row(Index)->Cells(0)->Bounds;
    H.Advance(1000);
    H.Click(Screen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    H.RunUntilIdle();
  }
  // The dark pixels of an indicator cell.
  std::vector<bool> Ink(const TRect& R) {
    std::vector<bool> ink;
    for (int y = R.Top + 2; y < R.Bottom - 2; ++y)
      for (int x = R.Left + 2; x < R.Right - 2; ++x) {
        std::uint32_t p = H.Pixel(Screen({x, y}));
        ink.push_back(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 300);
      }
    return ink;
  }
  static int Count(const std::vector<bool>& Ink) { return static_cast<int>(std::count(Ink.begin(), Ink.end(), true)); }
  TXianluListFrm* Frame = nullptr;
  TcxGridDBTableView* View = nullptr;
};

TEST_F(GridLookTest, EveryOtherRecordIsShadedUnlessSelected) {
  ClickRow(1);
  // A point of the name cell right of its short text.
  auto background = [&](int Index) {
    int name = Frame->Grid()->FindColumnByFieldName("MingCheng")->Index();
    TRect r = Row(Index)->Cells(name)->Bounds;
    return H.Pixel(Screen({r.Right - 4, (r.Top + r.Bottom) / 2}));
  };
  const std::uint32_t shade = 0xF0FBFF;  // $F0FBFF: red 255, green 251, blue 240
  EXPECT_EQ(background(0), shade);
  EXPECT_EQ(background(2), shade);
  EXPECT_NE(background(1), shade);  // the selected row keeps the selection colour
  ClickRow(0);
  EXPECT_NE(background(0), shade);
  EXPECT_EQ(background(1), 0xFFFFFFu);
}

// The cell the operator clicked in the current row shows its focus, not the selection: on a
// shaded row it keeps the shade, on an unshaded one the window colour, while the rest of
// the row stays in the selection colour.
TEST_F(GridLookTest, TheFocusedCellOfTheCurrentRowKeepsTheRowsShade) {
  TcxGridColumn* name = Frame->Grid()->FindColumnByFieldName("MingCheng");
  auto cell = [&](int Index, TcxGridColumn* Column) { return Row(Index)->FindCell(Column)->Bounds; };
  auto clickName = [&](int Index) {
    TRect r = cell(Index, name);
    H.Advance(1000);
    H.Click(Screen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    H.RunUntilIdle();
  };
  auto background = [&](int Index, TcxGridColumn* Column) {
    TRect r = cell(Index, Column);
    return H.Pixel(Screen({r.Right - 4, (r.Top + r.Bottom) / 2})) & 0xFFFFFF;
  };
  TcxGridColumn* other = Frame->Grid()->FindColumnByFieldName("TianShu");
  const std::uint32_t shade = 0xF0FBFF;
  const std::uint32_t selection = std::uint32_t(ColorToRGB(clHighlight)) & 0xFFFFFF;
  clickName(0);
  ASSERT_EQ(View->Controller()->FocusedItem(), name);
  EXPECT_EQ(background(0, name), shade);
  EXPECT_EQ(background(0, other), selection);
  clickName(1);
  EXPECT_EQ(background(1, name), 0xFFFFFFu);
  EXPECT_EQ(background(1, other), selection);
  EXPECT_EQ(background(0, name), shade);
}

TEST_F(GridLookTest, IndicatorNumbersTheRowsAndBoldsTheCurrentOne) {
  ClickRow(1);
  std::vector<bool> one = Ink(Row(0)->IndicatorItem->Bounds), two = Ink(Row(1)->IndicatorItem->Bounds),
                    three = Ink(Row(2)->IndicatorItem->Bounds);
  // Each row has its own number, written in the cell.
  EXPECT_GT(Count(one), 0);
  EXPECT_GT(Count(three), 0);
  EXPECT_NE(one, three);
  EXPECT_NE(one, two);
  // The same number takes more ink in bold, as the current row, than in the regular style.
  ClickRow(0);
  std::vector<bool> oneCurrent = Ink(Row(0)->IndicatorItem->Bounds), twoPlain = Ink(Row(1)->IndicatorItem->Bounds);
  EXPECT_GT(Count(oneCurrent), Count(one));
  EXPECT_LT(Count(twoPlain), Count(two));
}

// A row's number is drawn inside the cell's borders, so a look that gives the row cells
// borders keeps them; the header cell takes its whole bounds.
TEST_F(GridLookTest, TheRowNumberStaysInsideTheCellsBorders) {
  auto* item = static_cast<TcxCustomGridIndicatorItemViewInfo*>(Row(0)->IndicatorItem);
  auto* header = View->ViewInfo()->IndicatorViewInfo()->Items(0);
  ASSERT_TRUE(header->IsHeader());
  const TColor marker = clFuchsia;
  // Draws the cell with borders on all sides onto a canvas of the marker colour.
  auto drawn = [&](TcxCustomGridIndicatorItemViewInfo* Cell) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Cell->Bounds.Right + 4, Cell->Bounds.Bottom + 4);
    bitmap->Canvas()->Brush()->SetColor(marker);
    bitmap->Canvas()->FillRect(Rect(0, 0, Cell->Bounds.Right + 4, Cell->Bounds.Bottom + 4));
    TcxCanvas canvas(bitmap->Canvas());
    TcxBorders saved = Cell->Borders;
    // The cell keeps its content bounds until its looks are worked out anew: borders set
    // from outside take effect once it has forgotten them.
    Cell->Borders = {bLeft, bTop, bRight, bBottom};
    Cell->ResetCalculatedParams();
    bool done = false;
    View->OnCustomDrawIndicatorCell(View, &canvas, Cell, done);
    Cell->Borders = saved;
    Cell->ResetCalculatedParams();
    EXPECT_TRUE(done);
    return bitmap;
  };
  const TRect r = item->Bounds;
  auto row = drawn(item);
  TCanvas* c = row->Canvas();
  const int midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
  EXPECT_NE(c->Pixels(r.Left + 1, midY), marker) << "the content is painted";
  for (TPoint p : {TPoint{r.Left, midY}, TPoint{r.Right - 1, midY}, TPoint{midX, r.Top}, TPoint{midX, r.Bottom - 1}})
    EXPECT_EQ(c->Pixels(p.X, p.Y), marker) << "border at " << p.X << "," << p.Y;

  const TRect h = header->Bounds;
  auto head = drawn(header);
  EXPECT_NE(head->Canvas()->Pixels(h.Left, (h.Top + h.Bottom) / 2), marker);
  EXPECT_NE(head->Canvas()->Pixels((h.Left + h.Right) / 2, h.Top), marker);
}

TEST_F(GridLookTest, EditingInPlaceRaisesEditChanged) {
  int changed = 0;
  Frame->Grid()->OnEditChanged = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Frame->Grid());
    ++changed;
  };
  View->OptionsData()->Editing = true;
  ClickRow(1);
  TcxGridEditingController* editing = View->Controller()->EditingController();
  editing->ShowEdit(Frame->Grid()->FindColumnByFieldName("MingCheng"));
  H.RunUntilIdle();
  ASSERT_TRUE(editing->IsEditing());
  H.Type("x");
  H.RunUntilIdle();
  EXPECT_GE(changed, 1);
  editing->HideEdit(false);
}

}  // namespace

namespace {

// The batch update offers only what the row's save writes: not the Id, which every save
// finds the row by, nor the columns a list joins in from another table (a sign-up's group),
// which would show the new value while the table keeps the old one.
TEST_F(ListLayoutTest, ListBatchUpdateOffersOnlyTheColumnsTheSaveWrites) {
  AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng) values (1, '长城一日游')", {});
  AppDatabase->ExecSQL("insert into tuandui (Id, TuanDuiBianHao, XianluMingCheng) values (1, 'G1', '长城一日游')", {});
  AppDatabase->ExecSQL("insert into baoming (Id, TuanduiId, YoukeXinming) values (1, 1, '张三')", {});
  struct TCase {
    const char* ClassName;
    const char* Caption;
    std::vector<String> Offered, NotOffered;
    const char* Label;  // then stored: this column's new value
    const char* Stored;  // the statement that reads it back
  };
  const TCase cases[] = {
      {"TXianluListFrm", "线路查询", {"线路名称", "始发地"}, {"Id"}, "始发地", "select ShiFaDi from xianlu where Id=1"},
      {"TBaomingListFrm", "游客报名", {"游客姓名", "报名日期"}, {"Id", "团队编号", "线路名称", "发团时间"}, "游客姓名",
       "select YoukeXinming from baoming where Id=1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ClassName);
    auto* f = dynamic_cast<TListFrm*>(OpenListWindow(c.ClassName, c.Caption, false));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->Grid()->RowCount(), 1);
    for (int i = 0; i < f->Grid()->View()->ColumnCount(); ++i) f->Grid()->View()->Columns(i)->SetVisible(true);
    TMenuItem* item = f->Grid()->PopupMenuZr()->Items()->Find("批量更新...");
    ASSERT_NE(item, nullptr);
    std::vector<String> offered;
    H.Then([&] {
      auto* dialog = dynamic_cast<TBatchUpdateFrm*>(Screen->ActiveCustomForm());
      ASSERT_NE(dialog, nullptr);
      for (int i = 0; i < dialog->ComboBox1->Items()->Count(); ++i) offered.push_back(dialog->ComboBox1->Items()->Strings(i));
      H.Click(Centre(dialog->Button2));
    });
    item->Click();
    H.RunUntilIdle();
    for (const String& label : c.Offered) EXPECT_NE(std::find(offered.begin(), offered.end(), label), offered.end()) << label;
    for (const String& label : c.NotOffered) EXPECT_EQ(std::find(offered.begin(), offered.end(), label), offered.end()) << label;
    // The fields stay as they were for whatever else reads or writes them.
    for (int i = 0; i < f->Grid()->DataSet()->FieldCount(); ++i)
      EXPECT_FALSE(f->Grid()->DataSet()->Fields()[i]->ReadOnly()) << f->Grid()->DataSet()->Fields()[i]->FieldName();
    // An offered column is written, with the row's Id and joined columns as they were.
    H.Then([&] {
      auto* dialog = dynamic_cast<TBatchUpdateFrm*>(Screen->ActiveCustomForm());
      ASSERT_NE(dialog, nullptr);
      dialog->ComboBox1->SetItemIndex(dialog->ComboBox1->Items()->IndexOf(c.Label));
      TypeInto(dialog->Edit1, "新值");
      H.Click(Centre(dialog->Button1));
    });
    item->Click();
    H.RunUntilIdle();
    EXPECT_EQ(Value(c.Stored), "新值");
    EXPECT_EQ(f->Grid()->DataSet()->FieldByName("Id")->AsInteger(), 1);
    EXPECT_FALSE(f->Grid()->DataSet()->FieldByName("Id")->ReadOnly());
    f->Close();
    H.RunUntilIdle();
  }
}

}  // namespace
