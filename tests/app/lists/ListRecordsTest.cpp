// The records of a list and their editors: a row that others refer to is not deleted, the
// confirmation names the row in the list and in the editor, each 修改 opens an editor of
// its own, and stepping past the last row.
#include "app/lists/BusinessLists.h"
#include "app/lists/ListsUnit.h"
#include "app/lists/TuanduiEditor.h"
#include "app/lists/XianluEditor.h"
#include "app/lists/XianluList.h"
#include "app/shell/ListWindows.h"
#include "suite/grid/cxGridDBTableView.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

class ListRecordsTest : public ListsUnitTest {
protected:
  static void AddRoute(int Id, const String& Name) {
    AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, TianShu, ChengRenJia, ErTongJia) values (:I, :M, 1, 0, 0)",
                         {DBParam("I", Id), DBParam("M", Name)});
  }
  static void AddGroup(int Id, const String& Number, const String& Route) {
    AppDatabase->ExecSQL("insert into tuandui (Id, TuanDuiBianHao, XianluMingCheng, DaoYouRenShu, ZhuiDaRenShu) "
                         "values (:I, :N, :R, 0, 0)",
                         {DBParam("I", Id), DBParam("N", Number), DBParam("R", Route)});
  }
  static void AddSignup(int Id, int Group, const String& Name) {
    AppDatabase->ExecSQL("insert into baoming (Id, TuanduiId, YoukeXinming, YingJiaoKuan, YifuKuan) "
                         "values (:I, :G, :N, 0, 0)",
                         {DBParam("I", Id), DBParam("G", Group), DBParam("N", Name)});
  }
  static void AddComplaint(int Id, const String& Route) {
    AppDatabase->ExecSQL("insert into tousu (Id, XinMing, XianLu) values (:I, '游客', :R)",
                         {DBParam("I", Id), DBParam("R", Route)});
  }
  template <class T>
  T* Open(const char* Class, const char* Caption) {
    auto* f = dynamic_cast<T*>(OpenListWindow(Class, Caption, false));
    H.RunUntilIdle();
    return f;
  }
  void Click(TControl* C) {
    H.Advance(1000);
    H.Click(Centre(C));
    H.RunUntilIdle();
  }
  void PressInList(TListFrm* F, TAction* Action) {
    F->Show();
    H.RunUntilIdle();
    for (int i = 0; i < F->ToolBar1->ButtonCount(); ++i)
      if (F->ToolBar1->Buttons(i)->Action() == Action) {
        Click(F->ToolBar1->Buttons(i));
        return;
      }
    ADD_FAILURE() << "no tool button for " << Action->Caption();
  }
  // Double-clicks the grid's row as the user does.
  void DoubleClickRow(TListFrm* F, int Row) {
    F->Show();
    H.RunUntilIdle();
    TcxCustomGridRowViewInfo* row = F->Grid()->View()->ViewInfo()->RecordsViewInfo()->Items(Row);
    TRect r = row->Cells(1)->Bounds;
    H.Advance(1000);
    H.DoubleClick(F->Grid()->View()->GetSite()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    H.RunUntilIdle();
  }
  int OpenEditors() const {
    int n = 0;
    for (int i = 0; i < Main->MDIChildCount(); ++i)
      if (dynamic_cast<TEditorFrm*>(Main->MDIChildren(i)) != nullptr) ++n;
    return n;
  }
};

// A route that groups or complaints name, or a group that sign-ups belong to, stays: the
// refusal says what refers to it, nothing is asked and nothing vanishes from the lists.
TEST_F(ListRecordsTest, ARowThatOthersReferToIsNotDeletedAndTheRefusalCountsThem) {
  AddRoute(1, "三峡五日游");
  AddRoute(2, "桂林山水");
  AddRoute(3, "长江夜游");
  AddRoute(4, "长江夜游");  // the same name twice: the groups keep the other one
  AddGroup(1, "T01", "三峡五日游");
  AddGroup(2, "T02", "三峡五日游");
  AddGroup(3, "T03", "长江夜游");
  AddComplaint(1, "三峡五日游");
  AddComplaint(2, "桂林山水");
  for (int i = 1; i <= 3; ++i) AddSignup(i, 2, "游客" + IntToStr(i));

  struct TCase {
    const char* Class;
    const char* Caption;
    const char* Locate;  // the key column and value of the row to delete
    int Id;
    const char* Refusal;  // empty: deleted after the confirmation
    const char* Count;    // what still counts after
  };
  const TCase cases[] = {
      {"TXianluListFrm", "线路查询", "MingCheng", 1, "三峡五日游 仍被 2 个团队、1 条投诉引用", "select count(*) from xianlu"},
      {"TXianluListFrm", "线路查询", "MingCheng", 2, "桂林山水 仍被 1 条投诉引用", "select count(*) from xianlu"},
      {"TTuanduiListFrm", "团队查询", "TuanDuiBianHao", 2, "T02 仍被 3 条报名引用", "select count(*) from baoming"},
      {"TXianluListFrm", "线路查询", "MingCheng", 4, "", "select count(*) from xianlu"},
      {"TTuanduiListFrm", "团队查询", "TuanDuiBianHao", 3, "", "select count(*) from tuandui"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Class << " " << c.Id);
    auto* f = Open<TListFrm>(c.Class, c.Caption);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Grid()->DataSet()->Locate("Id", Variant(c.Id), TLocateOptions()));
    String subject = f->Grid()->DataSet()->FieldByName(c.Locate)->AsString();
    String before = Value(c.Count);
    size_t calls = Dialogs.Calls().size();
    Dialogs.Answer(mrOk);
    PressInList(f, f->DeleteAction1);
    if (String(c.Refusal).empty()) {
      EXPECT_EQ(Texts().back(), "\r您确定要删除 " + subject + " 吗?\t\t");
      EXPECT_EQ(Value(c.Count), IntToStr(StrToInt(before) - 1));
    } else {
      ASSERT_EQ(Dialogs.Calls().size(), calls + 1) << "told once, nothing asked";
      EXPECT_EQ(Texts().back(), "\r\n" + String(c.Refusal) + ", 不能删除. 请先删除或改动引用它的记录.\t");
      EXPECT_EQ(Value(c.Count), before);
      EXPECT_TRUE(f->Grid()->DataSet()->Locate("Id", Variant(c.Id), TLocateOptions())) << "the row stays shown";
    }
  }
  // The sign-ups of the group still show in their list.
  auto* signups = Open<TListFrm>("TBaomingListFrm", "游客报名");
  ASSERT_NE(signups, nullptr);
  EXPECT_EQ(signups->Grid()->DataSet()->RecordCount(), 3);
}

// Deleting a person asks about that person by name: in the list the row's name stands in
// the list's question, in the editor opened on the row in the editor's own.
TEST_F(ListRecordsTest, TheDeleteQuestionNamesThePersonInTheListAndInTheEditor) {
  struct TCase {
    const char* Class;
    const char* Caption;
    const char* Table;
    const char* NameField;
  };
  const TCase cases[] = {
      {"TBaomingListFrm", "游客报名", "baoming", "YoukeXinming"},
      {"TGerenKeHuListFrm", "个人客户", "gerenkehu", "XinMing"},
      {"TTousuListFrm", "投诉列表", "tousu", "XinMing"},
      {"TYuangongListFrm", "员工列表", "yuangong", "XinMing"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class);
    const String insert = String("insert into ") + c.Table + " (Id, " + c.NameField + ") values (:I, :N)";
    AppDatabase->ExecSQL(insert, {DBParam("I", 1), DBParam("N", "张三")});
    AppDatabase->ExecSQL(insert, {DBParam("I", 2), DBParam("N", "李四")});
    const String count = String("select count(*) from ") + c.Table;
    auto* list = Open<TListFrm>(c.Class, c.Caption);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Grid()->DataSet()->Locate("Id", Variant(1), TLocateOptions()));
    Dialogs.Answer(mrOk);
    PressInList(list, list->DeleteAction1);
    EXPECT_EQ(Texts().back(), "\r您确定要删除 张三 吗?\t\t");
    EXPECT_EQ(Value(count), "1");

    DoubleClickRow(list, 0);
    auto* editor = dynamic_cast<TEditorFrm*>(Main->ActiveMDIChild());
    ASSERT_NE(editor, nullptr);
    Dialogs.Answer(mrCancel);
    editor->DeleteAction1->Execute();
    H.RunUntilIdle();
    EXPECT_EQ(Texts().back(), "确定要撤消 李四 吗?");
    EXPECT_EQ(Value(count), "1") << "Cancel keeps the person";
    Dialogs.Answer(mrOk);
    editor->DeleteAction1->Execute();
    H.RunUntilIdle();
    EXPECT_EQ(Value(count), "0");
    editor->Close();
    list->Close();
    H.RunUntilIdle();
  }
}

// The group editor's 删除 refuses the same, before it asks (a confirmation would be a
// dialog without an answer).
TEST_F(ListRecordsTest, TheEditorsDeleteRefusesAGroupWithSignups) {
  AddRoute(1, "三峡五日游");
  AddGroup(1, "T01", "三峡五日游");
  AddSignup(1, 1, "张三");
  auto* list = Open<TTuanduiListFrm>("TTuanduiListFrm", "团队查询");
  ASSERT_NE(list, nullptr);
  DoubleClickRow(list, 0);
  auto* editor = dynamic_cast<TTuanduiEditFrm*>(Main->ActiveMDIChild());
  ASSERT_NE(editor, nullptr);
  Dialogs.Answer(mrOk);
  editor->DeleteAction1->Execute();
  H.RunUntilIdle();
  EXPECT_EQ(Texts(), std::vector<String>{"\r\nT01 仍被 1 条报名引用, 不能删除. 请先删除或改动引用它的记录.\t"});
  EXPECT_EQ(Value("select count(*) from tuandui"), "1");
  EXPECT_EQ(Dialogs.Pending(), 0u);
}

// Every double-click on a row opens a further editor, also on a row whose editor is open;
// each shows the row it was opened on.
TEST_F(ListRecordsTest, EachDoubleClickOnARowOpensAFurtherEditor) {
  AddRoute(1, "三峡五日游");
  AddRoute(2, "桂林山水");
  auto* list = Open<TXianluListFrm>("TXianluListFrm", "线路查询");
  ASSERT_NE(list, nullptr);
  DoubleClickRow(list, 0);
  auto* first = dynamic_cast<TXianluEditFrm*>(Main->ActiveMDIChild());
  ASSERT_NE(first, nullptr);
  String name = first->Edit1->Text();
  DoubleClickRow(list, 0);
  EXPECT_EQ(OpenEditors(), 2);
  auto* again = dynamic_cast<TXianluEditFrm*>(Main->ActiveMDIChild());
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, first);
  EXPECT_EQ(again->Edit1->Text(), name);
  DoubleClickRow(list, 1);
  EXPECT_EQ(OpenEditors(), 3);
  auto* second = dynamic_cast<TXianluEditFrm*>(Main->ActiveMDIChild());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->Edit1->Text(), name);
  // 新建 opens a fresh editor too.
  PressInList(list, list->NewAction1);
  EXPECT_EQ(OpenEditors(), 4);
}

// 后一个 on the only row of the list keeps the editor where it is, in front, on its record.
TEST_F(ListRecordsTest, NextOnTheOnlyRowStaysInTheEditor) {
  AddRoute(1, "三峡五日游");
  auto* list = Open<TXianluListFrm>("TXianluListFrm", "线路查询");
  ASSERT_NE(list, nullptr);
  DoubleClickRow(list, 0);
  auto* editor = dynamic_cast<TXianluEditFrm*>(Main->ActiveMDIChild());
  ASSERT_NE(editor, nullptr);
  editor->Show();
  H.RunUntilIdle();
  for (int i = 0; i < editor->ToolBar1->ButtonCount(); ++i)
    if (editor->ToolBar1->Buttons(i)->Action() == editor->NextAction1) Click(editor->ToolBar1->Buttons(i));
  EXPECT_EQ(Main->ActiveMDIChild(), editor);
  EXPECT_EQ(editor->Edit1->Text(), "三峡五日游");
  EXPECT_EQ(Texts(), std::vector<String>{});
}

}  // namespace
