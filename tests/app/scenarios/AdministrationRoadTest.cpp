// The administration roads: an operator that sa creates in 操作员及权限 logs in and is
// refused the commands sa did not grant; a password changed in its dialog is the one the
// next login takes; a backup taken before a row was added brings the data back without it.
#include "app/data/Database.h"
#include "app/shell/Operators.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "tests/app/scenarios/ScenarioSupport.h"

namespace {

class AdministrationRoad : public ScenarioTest {
protected:
  // A route entered through the route list's 新建 and its editor; the list stays open.
  TCustomForm* AddRoute(const String& Name) {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    if (list == nullptr) return nullptr;
    Click(FindControl(list, "新建"));
    TCustomForm* editor = ActiveChild();
    TypeInto(FieldOf(editor, "线路区域"), "四川");
    TypeInto(FieldOf(editor, "线路名称"), Name);
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, " + Name + "信息已保存.\t");
    Click(FindControl(editor, "退出"));
    return list;
  }
};

TEST_F(AdministrationRoad, AnOperatorIsRefusedTheCommandsNotGranted) {
  RunProgram([&] {
    // sa adds 王芳, who may add and edit routes but not delete them.
    WhileModal(
        [&] {
          TCustomForm* operators = ActiveForm();
          ASSERT_EQ(operators->Caption(), "操作员及权限");
          WhileModal(
              [&] {
                TCustomForm* editor = ActiveForm();
                ASSERT_EQ(editor->Caption(), "操作员属性");
                TypeInto(FieldOf(editor, "登陆名"), "wangfang");
                TypeInto(FieldOf(editor, "姓名"), "王芳");
                TypeInto(FieldOf(editor, "密码"), "fang8");
                TypeInto(FieldOf(editor, "验证密码"), "fang8");
                ClickListCheck(dynamic_cast<TCustomListBox*>(FindControl(editor, "CheckListBox1")), "线路添加\\修改");
                Click(FindControl(editor, "确定"));
              },
              [&] { Click(FindControl(operators, "添加")); });
          auto* icons = dynamic_cast<TListView*>(FindControl(operators, "ListView1"));
          ASSERT_NE(icons, nullptr);
          ASSERT_EQ(icons->Items()->Count(), 1);
          EXPECT_EQ(icons->Items()->Item(0)->Caption(), "wangfang");
          Click(FindControl(operators, "关闭"));
        },
        [&] { ClickMenu(Main(), {"文件", "操作员及权限"}); });
    EXPECT_EQ(DatabaseValue("select Name || ' ' || Rights from operator where LoginId='wangfang'"), "王芳 ,2,");

    // 王芳 logs in through 重新登陆: she adds a route, and its deletion is refused.
    WhileModal([&] { LogIn("wangfang", "fang8"); }, [&] { ClickMenu(Main(), {"文件", "重新登陆"}); });
    EXPECT_EQ(AppOperator->LoginId, "wangfang");
    TCustomForm* list = AddRoute("九寨沟五日游");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"九寨沟五日游"});
    Answer(mrOk);
    Click(FindControl(list, "删除"));
    EXPECT_EQ(LastDialogText(), "\r\n对不起,您没有该功能的操作权限,请与管理员联系(1).\t");
    EXPECT_EQ(DatabaseValue("select count(*) from xianlu"), "1");
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"九寨沟五日游"});

    // The administration itself is sa's.
    size_t asked = Dialogs.Calls().size();
    Answer(mrOk);
    ClickMenu(Main(), {"文件", "操作员及权限"});
    EXPECT_EQ(Dialogs.Calls().size(), asked + 1);
    EXPECT_EQ(LastDialogText(), "\r\n对不起,您没有该功能的操作权限,请与管理员联系(100001).\t");
    EXPECT_EQ(FindForm("操作员及权限"), nullptr);

    // So are the Tools menu's settings: refused, no window, and the menu is not built anew
    // (a tool another workstation stored meanwhile does not appear).
    AppDatabase->ExecSQL("insert into link(GroupId,Title,lpFile,lpParameters,[Note])values(0,'记事','gedit','','')");
    TMenuItem* tools = FindMenuItem(Main(), {"工具"});
    ASSERT_NE(tools, nullptr);
    const int items = tools->Count();
    asked = Dialogs.Calls().size();
    Answer(mrOk);
    ClickMenu(Main(), {"工具", "配置..."});
    EXPECT_EQ(Dialogs.Calls().size(), asked + 1);
    EXPECT_EQ(LastDialogText(), "\r\n对不起,您没有该功能的操作权限,请与管理员联系(10007).\t");
    EXPECT_EQ(FindForm("工具菜单设置"), nullptr);
    EXPECT_EQ(tools->Count(), items);
  });
}

TEST_F(AdministrationRoad, AChangedPasswordIsTheOneTheNextLoginTakes) {
  RunProgram([&] {
    WhileModal(
        [&] {
          TCustomForm* dialog = ActiveForm();
          ASSERT_EQ(dialog->Caption(), "更改密码");
          EXPECT_EQ(FieldOf(dialog, "当前用户")->Text(), "sa");
          // sa's password is empty on a new database.
          TypeInto(FieldOf(dialog, "当前密码"), "");
          TypeInto(FieldOf(dialog, "新密码"), "lv2026");
          TypeInto(FieldOf(dialog, "新密码验证"), "lv2026");
          Answer(mrOk);
          Click(FindControl(dialog, "确定"));
        },
        [&] { ClickMenu(Main(), {"文件", "更改我的登陆密码"}); });
    EXPECT_EQ(LastDialogText(), "\r\n密码更改成功! 下次登陆时请使用新密码.\t");
  });
  bool refused = false;
  RunProgram(
      [&] {
        // The old password is refused: the login dialog stays, the password selected.
        TCustomForm* login = ActiveForm();
        LogIn("sa", "");
        refused = ActiveForm() == login && login->Visible() && AppOperator->LoginId.empty();
        LogIn("sa", "lv2026");
      },
      [&] {
        EXPECT_TRUE(refused) << "the old password opened the program";
        EXPECT_EQ(AppOperator->LoginId, "sa");
      });
}

TEST_F(AdministrationRoad, ARestoredBackupLosesTheRowAddedAfterIt) {
  const String backup = (Folder() / "before.bak").string();
  RunProgram([&] {
    AddRoute("九寨沟五日游");
    EXPECT_EQ(UseBackupDialog("备份", backup, {mrOk}), "\r\n备份操作执行成功!");
    EXPECT_TRUE(std::filesystem::exists(backup));

    TCustomForm* list = AddRoute("峨眉山二日游");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ColumnTexts(list, "线路名称"), (std::vector<String>{"九寨沟五日游", "峨眉山二日游"}));

    // The question, then the notice.
    EXPECT_EQ(UseBackupDialog("恢复", backup, {mrOk, mrOk}), "\r\n恢复操作执行成功!");
    EXPECT_EQ(FindForm("备份设置与恢复"), nullptr);
    Navigate("旅游线路");
    list = ActiveChild();
    ASSERT_NE(list, nullptr) << "active: " << (ActiveForm() != nullptr ? ActiveForm()->Caption() : String("none"));
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"九寨沟五日游"});
    EXPECT_EQ(DatabaseValue("select count(*) from xianlu"), "1");
  });
}

// The administration dialogs confirmed without a change leave their rows as they were,
// column by column: the company profile with every field filled, and an operator with a
// password, rights, contact and note.
TEST_F(AdministrationRoad, DialogsConfirmedUnchangedLeaveTheirRowsAsTheyWere) {
  RunProgram([&] {
    const std::vector<std::pair<String, String>> profile = {
        {"企业名称", "岫禾国际旅行社有限公司"}, {"负责人", "李 明"},  {"联系电话", "0571-88886666"},
        {"传真号码", "0571-88886667"},          {"地址", "杭州市西湖区文三路 8 号"}, {"邮编", "310012"},
        {"公司简介", "成立于二〇〇二年, 专营国内游."}};
    const auto company = [&](const std::function<void(TCustomForm*)>& Inside) {
      WhileModal(
          [&] {
            TCustomForm* dialog = ActiveForm();
            ASSERT_EQ(dialog->Caption(), "公司信息");
            Inside(dialog);
            Click(FindControl(dialog, "确定"));
          },
          [&] { ClickMenu(Main(), {"文件", "公司信息"}); });
    };
    company([&](TCustomForm* Dialog) {
      for (const auto& [label, text] : profile) TypeInto(FieldOf(Dialog, label), text);
    });
    const String stored = DatabaseRow("select * from Company");
    for (const auto& [label, text] : profile) EXPECT_NE(stored.find(text), String::npos) << label;
    company([&](TCustomForm* Dialog) {
      for (const auto& [label, text] : profile) EXPECT_EQ(FieldOf(Dialog, label)->Text(), text) << label;
    });
    EXPECT_EQ(DatabaseRow("select * from Company"), stored);

    const auto operators = [&](const std::function<void(TCustomForm*)>& Inside, const String& Command) {
      WhileModal(
          [&] {
            TCustomForm* list = ActiveForm();
            ASSERT_EQ(list->Caption(), "操作员及权限");
            if (Command == "属性") ClickOperator(list, "wangfang");
            WhileModal(
                [&] {
                  TCustomForm* editor = ActiveForm();
                  ASSERT_EQ(editor->Caption(), "操作员属性");
                  Inside(editor);
                  Click(FindControl(editor, "确定"));
                },
                [&] { Click(FindControl(list, Command)); });
            Click(FindControl(list, "关闭"));
          },
          [&] { ClickMenu(Main(), {"文件", "操作员及权限"}); });
    };
    operators(
        [&](TCustomForm* Editor) {
          TypeInto(FieldOf(Editor, "登陆名"), "wangfang");
          TypeInto(FieldOf(Editor, "姓名"), "王芳");
          TypeInto(FieldOf(Editor, "联系方式"), "13900001111");
          TypeInto(FieldOf(Editor, "备注"), "夜班 周末");
          TypeInto(FieldOf(Editor, "密码"), "fang8");
          TypeInto(FieldOf(Editor, "验证密码"), "fang8");
          auto* rights = dynamic_cast<TCustomListBox*>(FindControl(Editor, "CheckListBox1"));
          ClickListCheck(rights, "线路添加\\修改");
          ClickListCheck(rights, "线路删除");
        },
        "添加");
    const String op = DatabaseRow("select * from operator where LoginId='wangfang'");
    EXPECT_NE(op.find("王芳"), String::npos) << op;
    operators([](TCustomForm*) {}, "属性");
    EXPECT_EQ(DatabaseRow("select * from operator where LoginId='wangfang'"), op);
  });
}

}  // namespace
