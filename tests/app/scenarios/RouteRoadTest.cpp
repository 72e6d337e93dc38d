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
// A database file the operator's user may not write to, or whose folder takes no new file:
// the program starts and lists as before; a save is told in Chinese as the file that may not
// be written (a notice, no error box offering a report), nothing is stored and the typing
// stays; once the folder takes files again, the same 保存 stores it.
TEST_F(RouteRoad, ASaveToAFileThatMayNotBeWrittenIsToldAndTheTypingStays) {
  dbtest::InstallFullDisk();  // the program's database file goes through its layer from its start
  RunProgram([&] {});  // the first start makes the database file
  const String file = std::filesystem::canonical(Folder() / "travel.mdb").string();
  const String told = "\r\n数据库文件不允许写入: " + file +
                      " 是只读的, 或者它所在的文件夹不允许写入. 刚才的操作没有执行, 数据库里的数据没有改变, "
                      "您输入的内容仍然保留.\r\n请取消这个文件的只读属性, 并让运行本程序的用户可以写入这个文件和它所在的"
                      "文件夹.\t";
  auto typeNewRoute = [&](const String& Name) {
    Navigate("旅游线路");
    Click(FindControl(ActiveChild(), "新建"));
    TCustomForm* editor = ActiveChild();
    TypeInto(FieldOf(editor, "线路名称"), Name);
    return editor;
  };
  {
    dbtest::TReadOnlyScope readOnly(dbtest::TReadOnly::File);
    const std::size_t before = Dialogs.Calls().size();
    RunProgram([&] {
      EXPECT_EQ(Dialogs.Calls().size(), before) << "the start told: " << LastDialogText();
      TCustomForm* editor = typeNewRoute("九寨沟五日游");
      Answer(mrOk);
      Click(FindControl(editor, "保存"));
      ASSERT_EQ(Dialogs.Calls().size(), before + 1) << LastDialogText();
      EXPECT_EQ(LastDialogText(), told);
      EXPECT_EQ(Dialogs.Calls().back().DlgType, mtInformation);
      EXPECT_EQ(ActiveChild(), editor);
      EXPECT_EQ(FieldOf(editor, "线路名称")->Text(), "九寨沟五日游") << "the typing stays";
      EXPECT_EQ(DatabaseValue("select count(*) from xianlu"), "0");
      Answer(mrNo);  // leaving the program: the typing is not kept
    });
  }
  RunProgram([&] {
    TCustomForm* editor = typeNewRoute("黄山三日游");
    {
      dbtest::TReadOnlyScope readOnly(dbtest::TReadOnly::Folder);
      Answer(mrOk);
      Click(FindControl(editor, "保存"));
    }
    EXPECT_EQ(LastDialogText(), told);
    EXPECT_EQ(Dialogs.Calls().back().DlgType, mtInformation);
    EXPECT_EQ(FieldOf(editor, "线路名称")->Text(), "黄山三日游");
    EXPECT_EQ(DatabaseValue("select count(*) from xianlu"), "0");
    Screenshot("ReadOnlyFolder");

    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 黄山三日游信息已保存.\t");
    EXPECT_EQ(DatabaseValue("select MingCheng from xianlu"), "黄山三日游");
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

namespace {
// The route list is closed while its editor holds a new route not yet saved: the editor
// asks before it goes with the list; 取消 keeps both, 是 saves the route and both close.
TEST_F(RouteRoad, ClosingTheListAsksForTheUnsavedRouteInItsEditor) {
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    ASSERT_NE(list, nullptr);
    Click(FindControl(list, "新建"));
    TCustomForm* editor = ActiveChild();
    ASSERT_NE(editor, list);
    TypeInto(FieldOf(editor, "线路名称"), "九寨沟五日游");
    TObjectRef listRef(list), editorRef(editor);

    list->Show();
    Answer(mrCancel);
    Click(FindControl(list, "退出"));
    EXPECT_EQ(LastDialogText(), "\r信息已修改, 是否保存?\t\t");
    ASSERT_NE(listRef.Get(), nullptr);
    ASSERT_NE(editorRef.Get(), nullptr);
    EXPECT_EQ(FieldOf(editor, "线路名称")->Text(), "九寨沟五日游");

    list->Show();
    Answer(mrYes);
    Answer(mrOk);
    Click(FindControl(list, "退出"));
    EXPECT_EQ(DatabaseValue("select MingCheng from xianlu"), "九寨沟五日游");
    EXPECT_EQ(listRef.Get(), nullptr);
    EXPECT_EQ(editorRef.Get(), nullptr);
  });
}
}  // namespace
