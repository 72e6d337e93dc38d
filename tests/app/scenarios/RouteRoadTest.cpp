// A tour route added through the route list and its editor, and still there when the
// program starts again in the same folder.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/app/scenarios/ScenarioSupport.h"

namespace {

using RouteRoad = ScenarioTest;

TEST_F(RouteRoad, AddedRouteIsListedAndStaysAfterARestart) {
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Caption(), "线路查询");
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{});

    Click(FindControl(list, "新建"));
    TCustomForm* editor = ActiveChild();
    ASSERT_NE(editor, list);
    TypeInto(FieldOf(editor, "线路区域"), "四川");
    TypeInto(FieldOf(editor, "线路名称"), "九寨沟五日游");
    TypeInto(FieldOf(editor, "行程天数"), "5");
    TypeInto(FieldOf(editor, "成人报价"), "3280");
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 九寨沟五日游信息已保存.\t");
    EXPECT_EQ(editor->Caption(), "线路:九寨沟五日游");
    Click(FindControl(editor, "退出"));

    EXPECT_EQ(ActiveChild(), list);
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"九寨沟五日游"});
    EXPECT_EQ(ColumnTexts(list, "成人报价"), std::vector<String>{"3280"});
  });
  // The program again, in the same folder: the route comes from the database file.
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"九寨沟五日游"});
    EXPECT_EQ(ColumnTexts(list, "线路区域"), std::vector<String>{"四川"});
    EXPECT_EQ(ColumnTexts(list, "行程天数"), std::vector<String>{"5"});
  });
}

}  // namespace

namespace {
// 后一个 after the only route was deleted in its editor: the empty editor stays in front.
TEST_F(RouteRoad, NextAfterDeletingTheOnlyRouteStaysInTheEmptyEditor) {
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    Click(FindControl(list, "新建"));
    TCustomForm* editor = ActiveChild();
    TypeInto(FieldOf(editor, "线路区域"), "四川");
    TypeInto(FieldOf(editor, "线路名称"), "九寨沟五日游");
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    Answer(mrOk);
    Click(FindControl(editor, "删除"));
    EXPECT_EQ(DatabaseValue("select count(*) from xianlu"), "0");
    EXPECT_EQ(ActiveChild(), editor);
    Click(FindControl(editor, "后一个"));
    EXPECT_EQ(ActiveChild(), editor);
    Click(FindControl(editor, "前一个"));
    EXPECT_EQ(ActiveChild(), editor);
    Screenshot("NextAfterDelete");
  });
}
}  // namespace
