// A tour route's whole life in the route list: added (a price typed with a decimal point is
// told, not silently multiplied), found, sorted, edited through a double-click (a second
// double-click brings the same editor back), stepped past the last row, refused deletion
// while a group runs on it, then deleted with a confirmation that names it.
#include <algorithm>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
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
        // The price field takes whole yuan: the "." is refused in plain sight.
        TypeInto(FieldOf(editor, "成人报价"), "3280.50");
        EXPECT_EQ(StatusHint(), "此栏只能填写整数");
        EXPECT_EQ(FieldOf(editor, "成人报价")->Text(), "328050");
        Screenshot("RouteListRoad-price-refused-key");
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

    // Edit the top row through a double-click; a second double-click on it brings the
    // same editor back instead of opening another.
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
    EXPECT_EQ(ActiveChild(), editor);
    EXPECT_EQ(OpenChildren(), children + 1);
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
    EXPECT_EQ(LastDialogText(), "\r保存成功, JZG-0701信息已保存.\t");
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

}  // namespace
