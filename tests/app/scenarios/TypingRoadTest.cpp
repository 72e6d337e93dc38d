// What an operator types that the program cannot take, and the keys the program promises:
// a price with a currency sign or a number with an x is no hexadecimal number; a month 13
// or 30 February is refused, never turned into another date; letters for a number in
// 批量更新 and in a search field are the field's notice, not the crash report. Enter moves
// on and Ctrl+Enter presses 确定 in the administration dialogs, Tab from 密码 reaches 验证密码,
// Return on a template in 打印 previews it, and 新建 in the complaint window leaves the focus
// where the operator was.
#include <functional>

#include "app/shell/Operators.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/CheckLst.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/scenarios/ListRoads.h"

namespace {

class TypingRoad : public ListRoadTest {
protected:
  // The notice of a value refused on its field (an information box, one OK).
  static String Notice(const String& Text) { return "\r" + Text + "\t"; }
  // The last message box was a notice, not the error box that offers the crash report.
  void ToldOnly(const String& Text) {
    ASSERT_FALSE(Dialogs.Calls().empty());
    EXPECT_EQ(Dialogs.Calls().back().Text, Notice(Text));
    EXPECT_EQ(Dialogs.Calls().back().DlgType, mtInformation);
  }
};

// "$3280" for a price is no 12928 and "x10" days are no 16: the save is refused on the field,
// which gets the focus back, and nothing is stored.
TEST_F(TypingRoad, ACurrencySignOrAnXInANumberIsRefusedOnItsField) {
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    Click(FindControl(list, "新建"));
    TCustomForm* editor = ActiveChild();
    ASSERT_NE(editor, list);
    TypeInto(FieldOf(editor, "线路名称"), "九寨沟五日游");
    struct TCase {
      const char* Field;
      const char* Typed;
      const char* Other;  // the other number field, typed right
      const char* OtherValue;
    };
    for (const TCase& c : {TCase{"成人报价", "$3280", "行程天数", "5"}, TCase{"成人报价", "$FF", "行程天数", "5"},
                           TCase{"行程天数", "x10", "成人报价", "3280"}, TCase{"行程天数", "0x10", "成人报价", "3280"}}) {
      SCOPED_TRACE(c.Typed);
      TypeInto(FieldOf(editor, c.Other), c.OtherValue);
      TypeInto(FieldOf(editor, c.Field), c.Typed);
      Answer(mrOk);
      Click(FindControl(editor, "保存"));
      ToldOnly(String(c.Field) + ": \"" + c.Typed + "\" 不是有效的整数.");
      EXPECT_EQ(ActiveForm()->ActiveControl(), FieldOf(editor, c.Field));
      EXPECT_EQ(DatabaseValue("select count(*) from xianlu"), "0");
    }
    TypeInto(FieldOf(editor, "行程天数"), "5");
    TypeInto(FieldOf(editor, "成人报价"), "3280");
    Answer(mrOk);
    Click(FindControl(editor, "保存"));
    EXPECT_EQ(LastDialogText(), Notice("保存成功, 九寨沟五日游信息已保存."));
    EXPECT_EQ(DatabaseValue("select TianShu || ' ' || ChengRenJia from xianlu"), "5 3280");
  });
}

// 批量更新 with letters or a currency sign for 行程天数: the notice names the column, the
// dialog stays with the focus in the value, nothing is written; a number then goes in.
TEST_F(TypingRoad, ABatchUpdateValueTheColumnCannotTakeIsTheColumnsNotice) {
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    AddRoute(list, "九寨沟五日游", "5", "3280");
    ASSERT_EQ(ColumnTexts(list, "行程天数"), std::vector<String>{"5"});
    const std::vector<String> values{"abc", "$FF", "x10", "7"};
    // Each value is tried with 确定; the dialog answers when the program waits again.
    std::function<void(std::size_t)> attempt = [&](std::size_t i) {
      TCustomForm* dialog = ActiveForm();
      ASSERT_EQ(dialog->Caption(), "修改");
      auto* value = dynamic_cast<TWinControl*>(FindControl(dialog, "Edit1"));
      if (i > 0) {
        SCOPED_TRACE(values[i - 1]);
        ToldOnly("行程天数: \"" + values[i - 1] + "\" 不是有效的整数.");
        EXPECT_EQ(dialog->ActiveControl(), value);
        EXPECT_EQ(DatabaseValue("select TianShu from xianlu"), "5");
      }
      TypeInto(value, values[i]);
      if (i + 1 < values.size()) {
        Answer(mrOk);
        H.Then([&attempt, i] { attempt(i + 1); });
      }
      Click(FindControl(dialog, "确定"));
    };
    InBatchUpdate(list, "行程天数", [&](TCustomForm*) { attempt(0); });
    EXPECT_EQ(FindForm("修改"), nullptr);
    EXPECT_EQ(DatabaseValue("select TianShu from xianlu"), "7");
    EXPECT_EQ(ColumnTexts(list, "行程天数"), std::vector<String>{"7"});
  });
}

// The tip of the day promises Ctrl+Enter for 确定 in every input window, and 值为 is the one
// value 批量更新 asks for: Return there confirms as Ctrl+Enter anywhere in the dialog does.
TEST_F(TypingRoad, ReturnInTheValueAndCtrlEnterConfirmTheBatchUpdate) {
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    AddRoute(list, "九寨沟五日游", "5", "3280");
    struct TCase {
      const char* Value;
      bool CtrlEnter;
    };
    for (const TCase& c : {TCase{"西南", false}, TCase{"川西", true}}) {
      SCOPED_TRACE(c.Value);
      InBatchUpdate(list, "线路区域", [&](TCustomForm* Dialog) {
        TypeInto(dynamic_cast<TWinControl*>(FindControl(Dialog, "Edit1")), c.Value);
        if (c.CtrlEnter) {
          Key(VK_TAB, true);  // back in 项目: Ctrl+Enter confirms from any field
          ASSERT_EQ(Dialog->ActiveControl(), FindControl(Dialog, "ComboBox1"));
          Key(VK_RETURN, false, true);
        } else {
          Key(VK_RETURN);
        }
      });
      EXPECT_EQ(FindForm("修改"), nullptr);
      EXPECT_EQ(DatabaseValue("select Quyv from xianlu"), c.Value);
    }
  });
}

// A search field of a number that holds no number ("5-") is told on leaving it: its notice,
// the focus back in it, no crash report; the corrected search runs.
TEST_F(TypingRoad, ASearchFieldThatHoldsNoNumberIsToldOnTheField) {
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* list = ActiveChild();
    AddRoute(list, "九寨沟五日游", "5", "3280");
    AddRoute(list, "峨眉山二日游", "2", "880");
    TWinControl* days = FieldOf(list, "行程天数");
    TypeInto(days, "5-");
    const std::size_t told = Dialogs.Calls().size();
    Answer(mrOk);
    Click(FindControl(list, "查询"));
    EXPECT_EQ(Dialogs.Calls().size(), told + 1) << "told once";
    ToldOnly("行程天数: \"5-\" 不是有效的整数.");
    EXPECT_EQ(ActiveForm()->ActiveControl(), days);
    TypeInto(days, "3");
    Click(FindControl(list, "查询"));
    EXPECT_EQ(ColumnTexts(list, "线路名称"), std::vector<String>{"九寨沟五日游"});
  });
}

// A month 13 typed into a tour group's 出团时间, or 30 February, is refused with a notice that
// names the field; the picker keeps its date. In the group list's search panel a date
// 2026-13-01 is refused on leaving the field, never searched as 2026-12-01.
TEST_F(TypingRoad, AnImpossibleDateIsRefusedNotTurnedIntoAnother) {
  RunProgram([&] {
    Navigate("团队查询");
    TCustomForm* list = ActiveChild();
    Click(FindControl(list, "新建"));
    TCustomForm* editor = ActiveChild();
    ASSERT_NE(editor, list);
    auto* leaves = dynamic_cast<TDateTimePicker*>(FieldOf(editor, "出团时间"));
    ASSERT_NE(leaves, nullptr);
    Click(leaves);
    for (int i = 0; i < 5; ++i) Key(VK_LEFT);  // the year
    Type("2026");                              // and on to the month
    const TDateTime before = leaves->Date();
    Answer(mrOk);
    Type("13");
    ToldOnly("出团时间: 没有13月, 月份只能是1到12.");
    EXPECT_EQ(leaves->Date(), before);
    EXPECT_EQ(ActiveForm()->ActiveControl(), leaves);
    Type("02");  // February; on to the day
    const TDateTime february = leaves->Date();
    Answer(mrOk);
    Type("30");
    ToldOnly("出团时间: 2026年2月没有30日, 这个月只有28天.");
    EXPECT_EQ(leaves->Date(), february);
    Screenshot("TypingRoad-no-30-february");
    Type("28");
    EXPECT_EQ(leaves->Date(), EncodeDate(2026, 2, 28));
    Answer(mrNo);  // "信息已修改, 是否保存?"
    Click(FindControl(editor, "退出"));

    TWinControl* from = FieldOf(list, "出团时间");
    TypeInto(from, "20261301");
    Answer(mrOk);
    Click(FindControl(list, "查询"));
    ToldOnly("出团时间: \"2026-13-01\" 不是有效的日期.");
    EXPECT_EQ(ActiveForm()->ActiveControl(), from);
    EXPECT_EQ(from->Text(), "2026-13-01");
  });
}

// The tip of the day promises Enter to the next field and Ctrl+Enter for 确定 in every input
// window: so it is in 更改密码 and 公司信息, where a memo keeps Enter for its lines.
TEST_F(TypingRoad, EnterMovesOnAndCtrlEnterPressesOkInTheAdministrationDialogs) {
  RunProgram([&] {
    WhileModal(
        [&] {
          TCustomForm* dialog = ActiveForm();
          ASSERT_EQ(dialog->Caption(), "更改密码");
          Click(FieldOf(dialog, "当前密码"));
          Key(VK_RETURN);
          EXPECT_EQ(dialog->ActiveControl(), FieldOf(dialog, "新密码"));
          Type("lv2026");
          Key(VK_RETURN);
          EXPECT_EQ(dialog->ActiveControl(), FieldOf(dialog, "新密码验证"));
          Type("lv2026");
          Key(VK_RETURN, true);  // Shift+Enter: back
          EXPECT_EQ(dialog->ActiveControl(), FieldOf(dialog, "新密码"));
          Answer(mrOk);
          Key(VK_RETURN, false, true);
          // Pressed, 确定 closes the dialog once the program waits again.
          EXPECT_EQ(dialog->ModalResult(), mrOk);
          if (dialog->ModalResult() != mrOk) Click(FindControl(dialog, "取消"));
        },
        [&] { ClickMenu(Main(), {"文件", "更改我的登陆密码"}); });
    EXPECT_EQ(LastDialogText(), "\r\n密码更改成功! 下次登陆时请使用新密码.\t");

    WhileModal(
        [&] {
          TCustomForm* dialog = ActiveForm();
          ASSERT_EQ(dialog->Caption(), "公司信息");
          TypeInto(FieldOf(dialog, "企业名称"), "岫禾旅行社");
          Key(VK_RETURN);
          EXPECT_EQ(dialog->ActiveControl(), FieldOf(dialog, "负责人"));
          Type("张经理");
          TWinControl* profile = FieldOf(dialog, "公司简介");
          Click(profile);
          Type("专营东北线路");
          Key(VK_RETURN);
          Type("兼营出境游");
          EXPECT_EQ(dialog->ActiveControl(), profile);
          Key(VK_RETURN, false, true);
          // Pressed, 确定 closes the dialog once the program waits again.
          EXPECT_EQ(dialog->ModalResult(), mrOk);
          if (dialog->ModalResult() != mrOk) Click(FindControl(dialog, "取消"));
        },
        [&] { ClickMenu(Main(), {"文件", "公司信息"}); });
    EXPECT_EQ(DatabaseValue("select CompanyName || ' ' || Manager from Company"), "岫禾旅行社 张经理");
    EXPECT_EQ(DatabaseValue("select Profile from Company"), "专营东北线路\r\n兼营出境游\r\n");
  });
}

// In 操作员属性 Tab from 密码 reaches 验证密码: what is typed there goes there, and the operator
// is saved with his password.
TEST_F(TypingRoad, TabFromThePasswordReachesItsCheck) {
  RunProgram([&] {
    WhileModal(
        [&] {
          TCustomForm* operators = ActiveForm();
          WhileModal(
              [&] {
                TCustomForm* editor = ActiveForm();
                ASSERT_EQ(editor->Caption(), "操作员属性");
                TypeInto(FieldOf(editor, "登陆名"), "wangfang");
                for (const char* field : {"姓名", "联系方式", "备注"}) {
                  Key(VK_TAB);
                  EXPECT_EQ(editor->ActiveControl(), FieldOf(editor, field));
                }
                Key(VK_TAB);
                EXPECT_EQ(editor->ActiveControl(), FieldOf(editor, "密码"));
                Type("fang8");
                Key(VK_TAB);
                EXPECT_EQ(editor->ActiveControl(), FieldOf(editor, "验证密码"));
                Type("fang8");
                Key(VK_TAB);
                EXPECT_EQ(editor->ActiveControl(), FindControl(editor, "CheckListBox1"));
                // The two passwords differ when the second went elsewhere: the editor would
                // stay open with its notice.
                Click(FindControl(editor, FieldOf(editor, "验证密码")->Text() == "fang8" ? "确定" : "取消"));
              },
              [&] { Click(FindControl(operators, "添加")); });
          Click(FindControl(operators, "关闭"));
        },
        [&] { ClickMenu(Main(), {"文件", "操作员及权限"}); });
    EXPECT_EQ(DatabaseValue("select count(*) from operator where LoginId='wangfang'"), "1");
  });
  RunProgram([&] { LogIn("wangfang", "fang8"); }, [&] { EXPECT_EQ(AppOperator->LoginId, "wangfang"); });
}

// Complaints taken down one after another in the desktop's 投诉 window: after a save, 新建
// leaves the focus in 姓名 where the operator was, so the next complainant's name goes there.
TEST_F(TypingRoad, NewInTheComplaintWindowLeavesTheFocusWhereTheOperatorWas) {
  RunProgram([&] {
    ClickDesktop("imgBtnQT1", "imgBtnQTTouSu1");
    TCustomForm* complaints = ActiveChild();
    ASSERT_NE(complaints, nullptr);
    TypeInto(FieldOf(complaints, "姓名"), "张三");
    Answer(mrOk);
    Click(FindControl(complaints, "保存"));
    EXPECT_EQ(LastDialogText(), Notice("保存成功, 张三信息已保存."));
    Click(FindControl(complaints, "新建"));
    EXPECT_EQ(complaints->ActiveControl(), FieldOf(complaints, "姓名"));
    Type("李四");
    EXPECT_EQ(FieldOf(complaints, "姓名")->Text(), "李四");
    Answer(mrOk);
    Click(FindControl(complaints, "保存"));
    EXPECT_EQ(DatabaseValue("select count(*) from tousu where XinMing in ('张三', '李四')"), "2");
  });
}

}  // namespace
