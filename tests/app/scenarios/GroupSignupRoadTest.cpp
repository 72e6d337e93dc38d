// A tour group on a route and a sign-up for it, the group chosen in the picker. Values a
// field cannot take are notices on the field, never the crash-report window; the group is
// not deleted while its sign-up would vanish from view.
#include <functional>

#include "platform/ui/Clipbrd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "tests/app/scenarios/ListRoads.h"

namespace {

class GroupSignupRoad : public ListRoadTest {
protected:
  // A tour group of that number on the route, saved through 新建 in the tour-group list and
  // its editor, which is closed again.
  void AddGroup(TCustomForm* Groups, const String& Route, const String& Number) {
    TCustomForm* group = NewGroupTyped(Groups, Route, Number);
    ASSERT_NE(group, nullptr);
    Answer(mrOk);
    Click(FindControl(group, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, " + Route + "信息已保存.\t");
    Click(FindControl(group, "退出"));
  }
  // 新建 in the tour-group list, and the route name and group number typed into the editor it
  // opens; answers the editor, null when none opened.
  TCustomForm* NewGroupTyped(TCustomForm* Groups, const String& Route, const String& Number) {
    Click(FindControl(Groups, "新建"));
    TCustomForm* group = ActiveChild();
    if (group == nullptr || group == Groups) {
      ADD_FAILURE() << "新建 opened no editor";
      return nullptr;
    }
    TypeInto(FieldOf(group, "线路名称"), Route);
    TypeInto(FieldOf(group, "团队编号"), Number);
    return group;
  }
  // 游客报名 opened and its 新建 clicked: Inside runs in the tour-group picker that asks for the
  // group. Answers the sign-up list.
  TCustomForm* InPickerOfNewSignup(const std::function<void(TCustomForm* Picker)>& Inside) {
    Navigate("游客报名");
    TCustomForm* signups = ActiveChild();
    if (signups == nullptr) {
      ADD_FAILURE() << "no sign-up list";
      return nullptr;
    }
    WhileModal(
        [&] {
          TCustomForm* picker = FindForm("选择团队");
          ASSERT_NE(picker, nullptr);
          Inside(picker);
        },
        [&] { Click(FindControl(signups, "新建")); });
    return signups;
  }
};

TEST_F(GroupSignupRoad, AGroupAndASignupChosenInThePicker) {
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* routes = ActiveChild();
    ASSERT_NE(routes, nullptr);
    Click(FindControl(routes, "新建"));
    TCustomForm* route = ActiveChild();
    TypeInto(FieldOf(route, "线路名称"), "黄山三日游");
    Answer(mrOk);
    Click(FindControl(route, "保存"));
    Click(FindControl(route, "退出"));
    Click(FindControl(routes, "退出"));

    // The group: a guide count too large for its column is told on the field.
    Navigate("团队查询");
    TCustomForm* groups = ActiveChild();
    ASSERT_NE(groups, nullptr);
    TCustomForm* group = NewGroupTyped(groups, "黄山三日游", "HS-0801");
    ASSERT_NE(group, nullptr);
    TypeInto(FieldOf(group, "导游人数"), "99999999999");
    Answer(mrOk);
    Click(FindControl(group, "保存"));
    EXPECT_EQ(LastDialogText(), "\r导游人数: \"99999999999\" 不是有效的整数.\t");
    EXPECT_EQ(ActiveForm()->ActiveControl(), FieldOf(group, "导游人数"));
    EXPECT_EQ(DatabaseValue("select count(*) from tuandui"), "0");
    TypeInto(FieldOf(group, "导游人数"), "2");
    Answer(mrOk);
    Click(FindControl(group, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 黄山三日游信息已保存.\t");
    Click(FindControl(group, "退出"));
    EXPECT_EQ(ColumnTexts(groups, "团队编号"), std::vector<String>{"HS-0801"});

    // The sign-up: 新建 opens the picker, the group is chosen with 确定.
    TCustomForm* signups = InPickerOfNewSignup([&](TCustomForm* Picker) {
      EXPECT_EQ(ColumnTexts(Picker, "团队编号"), std::vector<String>{"HS-0801"});
      Click(FindControl(Picker, "确定"));
    });
    ASSERT_NE(signups, nullptr);
    TCustomForm* signup = ActiveChild();
    ASSERT_NE(signup, signups);
    EXPECT_EQ(FieldOf(signup, "参加团队")->Text(), "HS-0801");
    EXPECT_EQ(FieldOf(signup, "线路名称")->Text(), "黄山三日游");
    TypeInto(FieldOf(signup, "姓名"), "张三");
    TypeInto(FieldOf(signup, "应收款"), "1280");
    TypeInto(FieldOf(signup, "已付款"), "五百");
    Answer(mrOk);
    Click(FindControl(signup, "保存"));
    EXPECT_EQ(LastDialogText(), "\r已付款: \"五百\" 不是有效的数字.\t");
    EXPECT_EQ(ActiveForm()->ActiveControl(), FieldOf(signup, "已付款"));
    EXPECT_EQ(DatabaseValue("select count(*) from baoming"), "0");
    TypeInto(FieldOf(signup, "已付款"), "500");
    Answer(mrOk);
    Click(FindControl(signup, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 张三信息已保存.\t");
    Click(FindControl(signup, "退出"));
    EXPECT_EQ(ColumnTexts(signups, "游客姓名"), std::vector<String>{"张三"});
    EXPECT_EQ(DatabaseValue("select YifuKuan from baoming"), "500");

    // The group keeps its sign-up: its deletion is refused, and the sign-up still shows.
    groups->Show();
    H.RunUntilIdle();
    Answer(mrOk);
    Click(FindControl(groups, "删除"));
    EXPECT_EQ(LastDialogText(), "\r\nHS-0801 仍被 1 条报名引用, 不能删除. 请先删除或改动引用它的记录.\t");
    EXPECT_EQ(DatabaseValue("select count(*) from tuandui"), "1");
    signups->Show();
    H.RunUntilIdle();
    Click(FindControl(signups, "查询"));
    EXPECT_EQ(ColumnTexts(signups, "游客姓名"), std::vector<String>{"张三"});
  });
}

// Return on a row of the picker's grid leaves the operator on that row, as it does in the
// lists: the picker stays open with the focus in the grid, nothing is picked and nothing is
// asked; 确定 then picks the row the operator chose.
TEST_F(GroupSignupRoad, ReturnInThePickerLeavesTheOperatorOnTheRow) {
  RunProgram([&] {
    Navigate("旅游线路");
    TCustomForm* routes = ActiveChild();
    ASSERT_NE(routes, nullptr);
    AddRoute(routes, "黄山三日游", "3", "1280");
    Navigate("团队查询");
    TCustomForm* groups = ActiveChild();
    ASSERT_NE(groups, nullptr);
    for (const char* number : {"HS-0801", "HS-0802", "HS-0803"}) AddGroup(groups, "黄山三日游", number);

    TCustomForm* signups = InPickerOfNewSignup([&](TCustomForm* Picker) {
      ASSERT_EQ(ColumnTexts(Picker, "团队编号"), (std::vector<String>{"HS-0801", "HS-0802", "HS-0803"}));
      ClickRow(Picker, 1);
      const std::size_t asked = Dialogs.Calls().size();
      for (int press = 1; press <= 2; ++press) {
        Key(VK_RETURN);
        ASSERT_EQ(ActiveForm(), Picker) << "the picker stays open after Return " << press;
        TWinControl* focused = Picker->ActiveControl();
        EXPECT_TRUE(focused == GridOf(Picker) || GridOf(Picker)->ContainsControl(focused))
            << "the focus stays in the grid after Return " << press;
      }
      EXPECT_EQ(Dialogs.Calls().size(), asked);
      Click(FindControl(Picker, "确定"));
    });
    ASSERT_NE(signups, nullptr);
    TCustomForm* signup = ActiveChild();
    ASSERT_NE(signup, signups);
    EXPECT_EQ(FieldOf(signup, "参加团队")->Text(), "HS-0802") << "the row chosen is picked";
    TypeInto(FieldOf(signup, "姓名"), "李四");
    Answer(mrOk);
    Click(FindControl(signup, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 李四信息已保存.\t");
    Click(FindControl(signup, "退出"));
  });
}

// A group cannot come back before it leaves: a return date typed before the departure is
// refused on 回团时间 when the group is saved, with the focus back in it and nothing stored;
// a return after the departure is stored as typed.
TEST_F(GroupSignupRoad, AReturnDateBeforeTheDepartureIsRefusedOnTheReturnDate) {
  RunProgram([&] {
    Navigate("团队查询");
    TCustomForm* groups = ActiveChild();
    ASSERT_NE(groups, nullptr);
    TCustomForm* group = NewGroupTyped(groups, "黄山三日游", "HS-0510");
    ASSERT_NE(group, nullptr);
    // A date typed into a picker from its year on; typing ticks an unticked picker.
    auto typeDate = [&](const String& Label, const String& Digits) {
      Click(FieldOf(group, Label));
      for (int i = 0; i < 5; ++i) Key(VK_LEFT);
      Type(Digits);
    };
    typeDate("出团时间", "20260510");
    typeDate("回团时间", "20260508");
    Answer(mrOk);
    Click(FindControl(group, "保存"));
    EXPECT_EQ(LastDialogText(), "\r回团时间: 不能早于出团时间 2026-05-10.\t");
    EXPECT_EQ(ActiveForm()->ActiveControl(), FieldOf(group, "回团时间"));
    EXPECT_EQ(DatabaseValue("select count(*) from tuandui"), "0");
    Screenshot("GroupSignupRoad-return-before-departure");
    typeDate("回团时间", "20260513");
    Answer(mrOk);
    Click(FindControl(group, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 黄山三日游信息已保存.\t");
    EXPECT_EQ(DatabaseValue("select ChuTuanShiJian || '/' || HuiTuanShiJian from tuandui"), "2026-05-10/2026-05-13");
  });
}

// A money field takes a plain amount: "-50", "1e3" and the like, typed or pasted into 应收款,
// are refused on the field when the sign-up is saved, and so they are in 批量更新 of the
// sign-up list; nothing is stored. A plain amount goes in as typed, and Return in 值为
// confirms the batch.
TEST_F(GroupSignupRoad, AMoneyFieldTakesAPlainAmountOnly) {
  RunProgram([&] {
    Navigate("团队查询");
    TCustomForm* groups = ActiveChild();
    ASSERT_NE(groups, nullptr);
    AddGroup(groups, "黄山三日游", "HS-0801");
    TCustomForm* signups = InPickerOfNewSignup([&](TCustomForm* Picker) { Click(FindControl(Picker, "确定")); });
    ASSERT_NE(signups, nullptr);
    TCustomForm* signup = ActiveChild();
    ASSERT_NE(signup, signups);
    TypeInto(FieldOf(signup, "姓名"), "张三");
    TWinControl* due = FieldOf(signup, "应收款");
    struct TCase {
      const char* Text;
      bool Pasted;
    };
    for (const TCase& c : {TCase{"-50", false}, TCase{"1e3", false}, TCase{"+5", false}, TCase{"1,000", false},
                           TCase{"５０", false}, TCase{"-50", true}, TCase{"1e3", true}}) {
      SCOPED_TRACE(testing::Message() << (c.Pasted ? "pasted " : "typed ") << c.Text);
      if (c.Pasted) {
        Clipboard()->SetAsText(c.Text);
        Click(due);
        Key('A', false, true);
        Key('V', false, true);
      } else {
        TypeInto(due, c.Text);
      }
      ASSERT_EQ(due->Text(), c.Text);
      Answer(mrOk);
      Click(FindControl(signup, "保存"));
      EXPECT_EQ(LastDialogText(), String("\r应收款: \"") + c.Text + "\" 不是有效的数字.\t");
      EXPECT_EQ(ActiveForm()->ActiveControl(), due);
      EXPECT_EQ(DatabaseValue("select count(*) from baoming"), "0");
    }
    Screenshot("GroupSignupRoad-money-refused");
    TypeInto(due, "1280.5");
    Answer(mrOk);
    Click(FindControl(signup, "保存"));
    EXPECT_EQ(LastDialogText(), "\r保存成功, 张三信息已保存.\t");
    EXPECT_EQ(DatabaseValue("select YingJiaoKuan from baoming"), "1280.5");
    Click(FindControl(signup, "退出"));

    // 批量更新 of the list's 应交款: "1e3" is the column's notice, Return in 值为 then confirms 60.
    signups->Show();
    H.RunUntilIdle();
    Click(FindControl(signups, "查询"));
    InBatchUpdate(signups, "应交款", [&](TCustomForm* Dialog) {
      auto* value = dynamic_cast<TWinControl*>(FindControl(Dialog, "Edit1"));
      TypeInto(value, "1e3");
      Answer(mrOk);
      H.Then([&, Dialog, value] {
        EXPECT_EQ(LastDialogText(), "\r应交款: \"1e3\" 不是有效的数字.\t");
        EXPECT_EQ(Dialog->ActiveControl(), value);
        EXPECT_EQ(DatabaseValue("select YingJiaoKuan from baoming"), "1280.5");
        TypeInto(value, "60");
        Key(VK_RETURN);
      });
      Key(VK_RETURN);
    });
    EXPECT_EQ(FindForm("修改"), nullptr);
    EXPECT_EQ(DatabaseValue("select YingJiaoKuan from baoming"), "60");
  });
}

}  // namespace
