// A tour route's whole life in the route list: added (a price typed with a decimal point is
// told, not silently multiplied), found, sorted, edited through a double-click (a second
// double-click opens a further editor on the row), stepped past the last row, refused deletion
// while a group runs on it, then deleted with a confirmation that names it. And the
// operator's column layout of the list: a column widened and another moved with the mouse,
// kept through 功能▼ → 保存表格样式, are there when the program starts again; what is
// changed afterwards and not saved is gone then.
#include <algorithm>
#include <utility>

#include "platform/ui/Controls.h"
#include "app/shell/zrCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TabCtrls.h"
#include "tests/app/scenarios/ListRoads.h"

namespace {

using RouteListRoad = ListRoadTest;

TEST_F(RouteListRoad, AddFindSortEditAndDeleteARoute) {
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    ASSERT_NE(list, nullptr);

    struct TRoute {
      const char* Region;
      const char* Name;
      const char* Days;
      const char* Price;
    };
    for (const TRoute& r : {TRoute{"四川", "九寨沟五日游", "5", "3280"}, TRoute{"广西", "桂林山水三日游", "3", "1980"},
                            TRoute{"四川", "峨眉山二日游", "2", "880"}}) {
      Click(FindControl(list, "新建"));
      TCustomForm* editor = ActiveChild();
      ASSERT_NE(editor, list);
      TypeInto(FieldOf(editor, "线路区域"), r.Region);
      TypeInto(FieldOf(editor, "线路名称"), r.Name);
      TypeInto(FieldOf(editor, "行程天数"), r.Days);
      if (String(r.Price) == "3280") {
        // The price field takes whole yuan: 3280.50 stays as typed and the save refuses it on
        // the field (it never becomes 328050).
        TypeInto(FieldOf(editor, "成人报价"), "3280.50");
        EXPECT_EQ(FieldOf(editor, "成人报价")->Text(), "3280.50");
        Answer(mrOk);
        Click(FindControl(editor, "保存"));
        EXPECT_EQ(LastDialogText(), "\r成人报价: \"3280.50\" 不是有效的整数.\t");
        EXPECT_EQ(ActiveForm()->ActiveControl(), FieldOf(editor, "成人报价"));
        EXPECT_EQ(DatabaseValue("select count(*) from xianlu"), "0");
        Screenshot("RouteListRoad-price-with-cents-refused");
      }
      TypeInto(FieldOf(editor, "成人报价"), r.Price);
      Answer(mrOk);
      Click(FindControl(editor, "保存"));
      EXPECT_EQ(LastDialogText(), "\r保存成功, " + String(r.Name) + "信息已保存.\t");
      Click(FindControl(editor, "退出"));
    }
    EXPECT_EQ(ActiveChild(), list);
    EXPECT_EQ(ColumnTexts(list, "成人报价"), (std::vector<String>{"3280", "1980", "880"}));

    // Find: the routes whose name holds 山, then all again.
    TypeInto(FieldOf(list, "线路名称"), "山");
    Click(FindControl(list, "查询"));
    EXPECT_EQ(ColumnTexts(list, "线路名称"), (std::vector<String>{"桂林山水三日游", "峨眉山二日游"}));
    Click(FindControl(list, "重置"));
    Click(FindControl(list, "查询"));
    EXPECT_EQ(ColumnTexts(list, "线路名称").size(), 3u);

    // Sort by the price, cheapest first.
    ClickHeader(list, "成人报价");
    EXPECT_EQ(ColumnTexts(list, "成人报价"), (std::vector<String>{"880", "1980", "3280"}));

    // Edit the top row through a double-click; a second double-click on it opens a
    // further editor on the same row.
    int children = OpenChildren();
    DoubleClickRow(list, 0);
    TCustomForm* editor = ActiveChild();
    ASSERT_NE(editor, list);
    EXPECT_EQ(FieldOf(editor, "线路名称")->Text(), "峨眉山二日游");
    TypeInto(FieldOf(editor, "儿童报价"), "440");
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 峨眉山二日游信息已修改.\t");
    list->Show();
    H.RunUntilIdle();
    DoubleClickRow(list, 0);
    TCustomForm* further = ActiveChild();
    EXPECT_NE(further, editor);
    EXPECT_NE(further, list);
    EXPECT_EQ(FieldOf(further, "儿童报价")->Text(), "440");
    EXPECT_EQ(OpenChildren(), children + 2);
    Click(FindControl(further, "退出"));
    editor->Show();
    H.RunUntilIdle();
    Click(FindControl(editor, "退出"));
    EXPECT_EQ(DatabaseValue("select ErTongJia from xianlu where MingCheng='峨眉山二日游'"), "440");

    // 后一个 on the only row the list shows stays in the editor.
    TypeInto(FieldOf(list, "线路名称"), "九寨沟");
    Click(FindControl(list, "查询"));
    DoubleClickRow(list, 0);
    editor = ActiveChild();
    ASSERT_NE(editor, list);
    size_t asked = Dialogs.Calls().size();
    Click(FindControl(editor, "后一个"));
    EXPECT_EQ(ActiveChild(), editor);
    EXPECT_EQ(FieldOf(editor, "线路名称")->Text(), "九寨沟五日游");
    EXPECT_EQ(Dialogs.Calls().size(), asked);
    Click(FindControl(editor, "退出"));
    Click(FindControl(list, "重置"));
    Click(FindControl(list, "查询"));

    // A group runs on 九寨沟五日游: its deletion is refused and counted.
    Navigate("团队查询");
    TCustomForm* groups = ActiveChild();
    ASSERT_NE(groups, list);
    Click(FindControl(groups, "新建"));
    TCustomForm* group = ActiveChild();
    TypeInto(FieldOf(group, "线路名称"), "九寨沟五日游");
    TypeInto(FieldOf(group, "团队编号"), "JZG-0701");
    Answer(mrOk);
    Click(FindControl(group, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 九寨沟五日游信息已保存.\t");
    Click(FindControl(group, "退出"));
    Click(FindControl(groups, "退出"));

    list->Show();
    H.RunUntilIdle();
    ClickHeader(list, "线路名称");
    std::vector<String> names = ColumnTexts(list, "线路名称");
    int row = int(std::find(names.begin(), names.end(), "九寨沟五日游") - names.begin());
    ASSERT_LT(row, 3);
    ClickAt(GridOf(list)->View()->GetSite(), [&] {
      const TRect& r = GridOf(list)->View()->ViewInfo()->RecordsViewInfo()->Items(row)->Cells(1)->Bounds;
      return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }());
    Answer(mrOk);
    Click(FindControl(list, "删除"));
    EXPECT_EQ(LastDialogText(), "\r\n九寨沟五日游 仍被 1 个团队引用, 不能删除. 请先删除或改动引用它的记录.\t");
    EXPECT_EQ(ColumnTexts(list, "线路名称").size(), 3u);

    // 峨眉山二日游 is free: the confirmation names it; 取消 keeps it, 确定 deletes it.
    ClickAt(GridOf(list)->View()->GetSite(), [&] {
      names = ColumnTexts(list, "线路名称");
      int at = int(std::find(names.begin(), names.end(), "峨眉山二日游") - names.begin());
      const TRect& r = GridOf(list)->View()->ViewInfo()->RecordsViewInfo()->Items(at)->Cells(1)->Bounds;
      return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }());
    Answer(mrCancel);
    Click(FindControl(list, "删除"));
    EXPECT_EQ(LastDialogText(), "\r您确定要删除 峨眉山二日游 吗?\t\t");
    EXPECT_EQ(ColumnTexts(list, "线路名称").size(), 3u);
    Answer(mrOk);
    Click(FindControl(list, "删除"));
    names = ColumnTexts(list, "线路名称");
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "峨眉山二日游"), 0);
    EXPECT_EQ(DatabaseValue("select count(*) from xianlu"), "2");
  });
}

// The route list's columns shaped with the mouse on the grid's laid-out header cells.
class RouteListLayoutRoad : public ListRoadTest {
protected:
  // The captions of the shown columns, left to right.
  std::vector<String> ColumnOrder(TWinControl* List) {
    TcxGridDBTableView* view = GridOf(List)->View();
    std::vector<String> captions;
    for (int i = 0; i < view->VisibleColumnCount(); ++i) captions.push_back(view->VisibleColumns(i)->Caption());
    return captions;
  }
  int ColumnWidth(TWinControl* List, const String& Caption) {
    TcxGridDBTableView* view = GridOf(List)->View();
    for (int i = 0; i < view->ColumnCount(); ++i)
      if (view->Columns(i)->Caption() == Caption) return view->Columns(i)->Width();
    ADD_FAILURE() << "no column \"" << Caption << "\"";
    return -1;
  }
  // Pressed at From on the grid, moved to To in steps, released there.
  void DragOnGrid(TWinControl* List, TPoint From, TPoint To) {
    TControl* site = GridOf(List)->View()->GetSite();
    H.Advance(1000);
    H.Press(site->ClientToScreen(From));
    for (int i = 1; i <= 6; ++i)
      H.MoveTo(site->ClientToScreen({From.X + (To.X - From.X) * i / 6, From.Y + (To.Y - From.Y) * i / 6}));
    H.Release(site->ClientToScreen(To));
    H.RunUntilIdle();
  }
  // The right edge of the column's header dragged By pixels to the right.
  void WidenColumn(TWinControl* List, const String& Caption, int By) {
    TRect r = HeaderCell(List, Caption);
    TPoint edge{r.Right - 1, (r.Top + r.Bottom) / 2};
    // The pointer over the edge shows that it sizes the column.
    EXPECT_EQ(GridOf(List)->View()->GetSite()->GetCursor(edge.X, edge.Y), crcxGridHorzSize) << Caption;
    DragOnGrid(List, edge, {edge.X + By, edge.Y});
  }
  // The column's header dragged onto the left part of another's, which puts it before
  // that one.
  void MoveColumnBefore(TWinControl* List, const String& Caption, const String& Before) {
    TRect from = HeaderCell(List, Caption), to = HeaderCell(List, Before);
    DragOnGrid(List, {(from.Left + from.Right) / 2, (from.Top + from.Bottom) / 2},
               {to.Left + 4, (to.Top + to.Bottom) / 2});
  }
  // 功能▼ on the search panel, 保存表格样式 in its menu; the message box answered.
  void SaveTableStyle(TCustomForm* List) {
    Answer(mrOk);
    ChoosePopupItem(GridOf(List)->PopupMenuZr(), "保存表格样式", [&] { Click(FindControl(List, "功能▼")); });
    EXPECT_EQ(LastDialogText(), "\r\n列样式保存成功.\t");
  }
  // Each route's name beside its adult price, sorted by name: the columns still show
  // their own fields however they stand.
  std::vector<std::pair<String, String>> NamesAndPrices(TWinControl* List) {
    std::vector<String> names = ColumnTexts(List, "线路名称"), prices = ColumnTexts(List, "成人报价");
    std::vector<std::pair<String, String>> rows;
    for (size_t i = 0; i < names.size() && i < prices.size(); ++i) rows.emplace_back(names[i], prices[i]);
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  TCustomForm* OpenRouteList() {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    if (list == nullptr || GridOf(list) == nullptr) ADD_FAILURE() << "the route list did not open";
    return list;
  }
};

TEST_F(RouteListLayoutRoad, ColumnsWidenedAndMovedAreKeptBySavingTheStyleAndOnlyThen) {
  const std::vector<std::pair<String, String>> routes{{"九寨沟五日游", "3280"}, {"桂林山水三日游", "1980"}};
  std::vector<String> fieldOrder, saved;
  int nameWidth = 0, regionWidth = 0;

  RunProgram([&] {
    TCustomForm* list = OpenRouteList();
    ASSERT_NE(list, nullptr);
    for (const auto& [name, price] : routes) {
      TCustomForm* editor = NewRouteSaved(list, name, price);
      ASSERT_NE(editor, nullptr);
      Click(FindControl(editor, "退出"));
    }
    ASSERT_EQ(ActiveChild(), list);
    ASSERT_EQ(NamesAndPrices(list), routes);
    fieldOrder = ColumnOrder(list);
    nameWidth = ColumnWidth(list, "线路名称");
    regionWidth = ColumnWidth(list, "线路区域");
    ASSERT_GT(nameWidth, 0);
    std::vector<String> rowsBefore = ColumnTexts(list, "线路名称");

    WidenColumn(list, "线路名称", 60);
    EXPECT_EQ(ColumnWidth(list, "线路名称"), nameWidth + 60);
    EXPECT_EQ(HeaderCell(list, "线路名称").Width(), nameWidth + 60);
    MoveColumnBefore(list, "成人报价", "线路名称");
    saved = fieldOrder;
    saved.erase(std::find(saved.begin(), saved.end(), "成人报价"));
    saved.insert(std::find(saved.begin(), saved.end(), "线路名称"), "成人报价");
    ASSERT_NE(saved, fieldOrder);
    EXPECT_EQ(ColumnOrder(list), saved);
    // Pressing on a header to size or move a column is no click on it: the rows keep
    // their order.
    EXPECT_EQ(ColumnTexts(list, "线路名称"), rowsBefore);
    EXPECT_EQ(ColumnWidth(list, "线路名称"), nameWidth + 60);

    SaveTableStyle(list);
  });

  // Started again: the list opens as it was saved, and then changes without a save.
  RunProgram([&] {
    TCustomForm* list = OpenRouteList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ColumnOrder(list), saved);
    EXPECT_EQ(ColumnWidth(list, "线路名称"), nameWidth + 60);
    EXPECT_EQ(HeaderCell(list, "线路名称").Width(), nameWidth + 60);
    EXPECT_EQ(ColumnWidth(list, "线路区域"), regionWidth);
    EXPECT_EQ(NamesAndPrices(list), routes);

    // Changed and closed: the list opens again as saved.
    auto reshape = [&] {
      WidenColumn(list, "线路区域", 40);
      ASSERT_EQ(ColumnWidth(list, "线路区域"), regionWidth + 40);
      MoveColumnBefore(list, "线路名称", saved.front());
      ASSERT_EQ(ColumnOrder(list).front(), "线路名称");
    };
    reshape();
    Click(FindControl(list, "退出"));
    list = OpenRouteList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ColumnOrder(list), saved);
    EXPECT_EQ(ColumnWidth(list, "线路区域"), regionWidth);
    // Changed again and left open as the program ends.
    reshape();
  });

  RunProgram([&] {
    TCustomForm* list = OpenRouteList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ColumnOrder(list), saved);
    EXPECT_EQ(ColumnWidth(list, "线路名称"), nameWidth + 60);
    EXPECT_EQ(ColumnWidth(list, "线路区域"), regionWidth);
    EXPECT_EQ(NamesAndPrices(list), routes);
  });
}

// The programme and the description typed into a route's memo boxes are what the route
// list shows in their columns: the text itself (its first line), never "(MEMO)".
TEST_F(RouteListRoad, TheListShowsTheProgrammeOfEachRouteInItsMemoColumns) {
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    ASSERT_NE(list, nullptr);
    Click(FindControl(list, "新建"));
    TCustomForm* editor = ActiveChild();
    ASSERT_NE(editor, list);
    TypeInto(FieldOf(editor, "线路区域"), "四川");
    TypeInto(FieldOf(editor, "线路名称"), "九寨沟五日游");
    // The programme on the first page of the memo tabs, the description on "其他备注".
    TypeInto(dynamic_cast<TWinControl*>(FindControl(editor, "Memo1")), "第一天成都出发经松潘到九寨沟沟口");
    auto* tabs = dynamic_cast<TTabControl*>(FindControl(editor, "TabControl1"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->Tabs()->Strings(1), "其他备注");
    const TRect other = tabs->TabRect(1);
    ClickAt(tabs, {(other.Left + other.Right) / 2, (other.Top + other.Bottom) / 2});
    ASSERT_EQ(tabs->TabIndex(), 1);
    TypeInto(dynamic_cast<TWinControl*>(FindControl(editor, "Memo2")), "含门票与观光车");
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    Click(FindControl(editor, "退出"));
    list->Show();
    H.RunUntilIdle();

    EXPECT_EQ(ColumnTexts(list, "日程安排"), (std::vector<String>{"第一天成都出发经松潘到九寨沟沟口"}));
    EXPECT_EQ(ColumnTexts(list, "线路说明"), (std::vector<String>{"含门票与观光车"}));
    // The cell on screen draws the same text.
    TcxGridDBTableView* view = GridOf(list)->View();
    TcxCustomGridRowViewInfo* row = view->ViewInfo()->RecordsViewInfo()->Items(0);
    for (const char* caption : {"日程安排", "线路说明"}) {
      TcxGridDataCellViewInfo* cell = nullptr;
      for (int i = 0; i < row->CellCount(); ++i)
        if (row->Cells(i)->Item()->Caption() == caption) cell = row->Cells(i);
      ASSERT_NE(cell, nullptr) << caption << " is not shown";
      EXPECT_NE(cell->GetText(), "(MEMO)") << caption;
      EXPECT_FALSE(cell->GetText().empty()) << caption;
    }
    // Scrolled to the right end by the bar's track, the memo columns are in sight.
    TcxGridSite* site = view->GetSite();
    TcxControlScrollBar* bar = site->HScrollBar();
    ASSERT_TRUE(bar->Visible());
    for (int i = 0; i < 8; ++i) ClickAt(bar, {bar->Width() - bar->Height() - 4, bar->Height() / 2});
    row = view->ViewInfo()->RecordsViewInfo()->Items(0);
    for (int i = 0; i < row->CellCount(); ++i)
      if (row->Cells(i)->Item()->Caption() == "日程安排") {
        EXPECT_GE(row->Cells(i)->Bounds.Left, 0);
        EXPECT_LE(row->Cells(i)->Bounds.Right, site->GetClientBounds().Right);
      }
    Screenshot("RouteListRoad-memo-columns");
  });
}

// Return on a row of the list leaves the operator on that row: the name half-typed into the
// search panel is not searched for and the list does not go back to its top row, so 修改
// (and 删除) then act on the row the operator chose.
TEST_F(RouteListRoad, ReturnOnARowLeavesTheOperatorOnIt) {
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    ASSERT_NE(list, nullptr);
    const std::vector<String> all = {"九寨沟五日游", "桂林山水三日游", "峨眉山二日游"};
    for (const String& name : all) {
      TCustomForm* editor = NewRouteSaved(list, name, "1000");
      ASSERT_NE(editor, nullptr);
      Click(FindControl(editor, "退出"));
    }
    ASSERT_EQ(ColumnTexts(list, "线路名称"), all);
    const std::size_t asked = Dialogs.Calls().size();

    TypeInto(FieldOf(list, "线路名称"), "九寨");
    ClickRow(list, 2);
    Key(VK_RETURN);
    EXPECT_EQ(ColumnTexts(list, "线路名称"), all) << "no search ran";
    EXPECT_EQ(Dialogs.Calls().size(), asked);
    EXPECT_EQ(ActiveChild(), list);
    Click(FindControl(list, "修改"));
    TCustomForm* editor = ActiveChild();
    ASSERT_NE(editor, list);
    EXPECT_EQ(FieldOf(editor, "线路名称")->Text(), "峨眉山二日游") << "the row chosen is still the current one";
    Click(FindControl(editor, "退出"));

    // Return in the search field searches.
    Click(FieldOf(list, "线路名称"));
    Key(VK_RETURN);
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"九寨沟五日游"});
  });
}

}  // namespace
