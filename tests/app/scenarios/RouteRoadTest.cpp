// A tour route added through the route list and its editor, and still there when the
// program starts again in the same folder.
#include "FullDisk.h"
#include "app/data/Database.h"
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

namespace {
// The disk of the database file fills up while a new route is saved: the operator reads
// that the disk is full (a notice, no error box offering a report), nothing is stored, the
// input stays in the editor, and once there is room again the same 保存 stores it.
TEST_F(RouteRoad, ASaveOnAFullDiskIsToldAndTheNextSaveStoresTheInput) {
  dbtest::InstallFullDisk();  // the program's database file goes through it from its start
  RunProgram([&] {
    Navigate("旅游线路");
    Click(FindControl(ActiveChild(), "新建"));
    TCustomForm* editor = ActiveChild();
    TypeInto(FieldOf(editor, "线路区域"), "四川");
    TypeInto(FieldOf(editor, "线路名称"), "九寨沟五日游");
    {
      dbtest::TFullDiskScope full;
      Answer(mrOk);
      Click(FindControl(editor, "保存"));
    }
    ASSERT_FALSE(Dialogs.Calls().empty());
    EXPECT_EQ(LastDialogText(), "\r\n" + String(DiskFullText) + "\t");
    EXPECT_EQ(Dialogs.Calls().back().DlgType, mtInformation);
    EXPECT_EQ(DatabaseValue("select count(*) from xianlu"), "0");
    EXPECT_EQ(ActiveChild(), editor);
    EXPECT_EQ(FieldOf(editor, "线路名称")->Text(), "九寨沟五日游") << "the input stays";
    Screenshot("FullDisk");

    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 九寨沟五日游信息已保存.\t");
    EXPECT_EQ(DatabaseValue("select MingCheng from xianlu"), "九寨沟五日游");
    EXPECT_EQ(DatabaseValue("pragma integrity_check"), "ok");
  });
}
}  // namespace

namespace {
// 新建 starts in the editor's first field, both in a new editor and after a save in the
// editor's own 新建: what the operator types first is never lost in the field used last.
TEST_F(RouteRoad, NewStartsTypingInTheFirstField) {
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    Click(FindControl(list, "新建"));
    TCustomForm* editor = ActiveChild();
    Type("四川");
    EXPECT_EQ(FieldOf(editor, "线路区域")->Text(), "四川");
    TypeInto(FieldOf(editor, "线路名称"), "九寨沟五日游");
    TypeInto(FieldOf(editor, "儿童报价"), "1200");
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    Click(FindControl(editor, "新建"));
    Type("华东");
    EXPECT_EQ(FieldOf(editor, "线路区域")->Text(), "华东");
    EXPECT_EQ(FieldOf(editor, "儿童报价")->Text(), "");
    Answer(mrOk);
    Click(FindControl(editor, "放弃"));
  });
}
}  // namespace
