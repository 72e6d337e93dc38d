// A route that a tour group runs on is renamed in its editor: the notice says the group
// followed, the open group list shows the new name, the group's editor has the renamed
// route chosen, and the route still cannot be deleted under its new name.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/scenarios/ListRoads.h"

namespace {

using RenameRoad = ListRoadTest;

TEST_F(RenameRoad, ARenamedRouteTakesItsGroupAlong) {
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* routes = ActiveChild();
    ASSERT_NE(routes, nullptr);
    for (const char* name : {"杭州西湖三日游", "黄山二日游"}) {
      Click(FindControl(routes, "新建"));
      TCustomForm* route = ActiveChild();
      TypeInto(FieldOf(route, "线路区域"), "华东");
      TypeInto(FieldOf(route, "线路名称"), name);
      Answer(mrOk);
      Click(FindControl(route, "保存"));
      Click(FindControl(route, "退出"));
    }

    Navigate("团队查询");
    TCustomForm* groups = ActiveChild();
    ASSERT_NE(groups, routes);
    Click(FindControl(groups, "新建"));
    TCustomForm* group = ActiveChild();
    TypeInto(FieldOf(group, "线路名称"), "杭州西湖三日游");
    TypeInto(FieldOf(group, "团队编号"), "HZ20261220A");
    Answer(mrOk);
    Click(FindControl(group, "保存"));
    Click(FindControl(group, "退出"));
    EXPECT_EQ(ColumnTexts(groups, "线路名称"), std::vector<String>{"杭州西湖三日游"});

    // The rename, while the group list stays open.
    Navigate("旅游线路");
    ASSERT_EQ(ActiveChild(), routes);
    ClickHeader(routes, "Id");
    DoubleClickRow(routes, 0);
    TCustomForm* editor = ActiveChild();
    ASSERT_NE(editor, routes);
    ASSERT_EQ(FieldOf(editor, "线路名称")->Text(), "杭州西湖三日游");
    TypeInto(FieldOf(editor, "线路名称"), "杭州西湖三日游新版");
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 杭州西湖三日游新版信息已修改.\r\n另有 1 个团队的线路名称已随之更新.\t");
    EXPECT_EQ(DatabaseValue("select XianluMingCheng from tuandui"), "杭州西湖三日游新版");
    Click(FindControl(editor, "退出"));

    Navigate("团队查询");
    ASSERT_EQ(ActiveChild(), groups);
    EXPECT_EQ(ColumnTexts(groups, "线路名称"), std::vector<String>{"杭州西湖三日游新版"});
    DoubleClickRow(groups, 0);
    group = ActiveChild();
    ASSERT_NE(group, groups);
    auto* route = dynamic_cast<TComboBox*>(FieldOf(group, "线路名称"));
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->Text(), "杭州西湖三日游新版");
    ASSERT_GE(route->ItemIndex(), 0) << "the renamed route is one of the list's routes, and the chosen one";
    EXPECT_EQ(route->Items()->Strings(route->ItemIndex()), "杭州西湖三日游新版");
    Click(FindControl(group, "退出"));

    // The guard still sees the group.
    Navigate("旅游线路");
    ClickAt(GridOf(routes)->View()->GetSite(), [&] {
      const TRect& r = GridOf(routes)->View()->ViewInfo()->RecordsViewInfo()->Items(0)->Cells(1)->Bounds;
      return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }());
    Answer(mrOk);
    Click(FindControl(routes, "删除"));
    EXPECT_EQ(LastDialogText(), "\r\n杭州西湖三日游新版 仍被 1 个团队引用, 不能删除. 请先删除或改动引用它的记录.\t");
    EXPECT_EQ(DatabaseValue("select count(*) from xianlu"), "2");
  });
}

}  // namespace
