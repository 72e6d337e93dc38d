#include "app/lists/XianluEditor.h"

#include "platform/rtl/PublishedMethods.h"
#include "platform/ui/TabCtrls.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

class XianluEditorTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    Where = std::make_unique<TXianLuWhere>();
    Set = std::make_unique<TXianLuSet>();
  }
  void TearDown() override {
    Main.reset();  // the editors first: they hold the table object
    Set.reset();
    Where.reset();
    EditorTest::TearDown();
  }
  void AddRoute(const String& Name, const String& Region, int Days) {
    AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, Quyv, TianShu, ChengRenJia, ErTongJia) values "
                         "((select coalesce(max(Id),0)+1 from xianlu), :M, :Q, :T, 0, 0)",
                         {DBParam("M", Name), DBParam("Q", Region), DBParam("T", Days)});
  }
  // An editor opened by the list on a new record, wired to the list's table object.
  TXianluEditFrm* OpenNew() {
    Set->Query(*Where);
    auto* f = MakeWindow<TXianluEditFrm>(Main.get());
    f->WireTo(Set.get());
    f->NewAction1->Execute();
    H.RunUntilIdle();
    return f;
  }
  // An editor opened by the list on its current row.
  TXianluEditFrm* OpenCurrent() {
    auto* f = MakeWindow<TXianluEditFrm>(Main.get());
    f->WireTo(Set.get());
    RXianLu rec;
    Set->ReadRecord(rec);
    f->ShowRecord(rec);
    H.RunUntilIdle();
    return f;
  }
  std::unique_ptr<TXianLuWhere> Where;
  std::unique_ptr<TXianLuSet> Set;
};

TEST_F(XianluEditorTest, NewRouteTypedAndSavedIsStoredAndReportedThenSavedAgainAsAChange) {
  TXianluEditFrm* f = OpenNew();
  EXPECT_EQ(f->Record().Id, 0);
  EXPECT_EQ(Enabled(f), "SCX");
  EXPECT_TRUE(AllControlsEnabled(f, true));
  TypeInto(f->Edit1, "三峡五日游");
  TypeInto(f->Edit2, "5x");  // kept as typed; the save refuses it on the field
  TypeInto(f->ComboBox1, "华中");
  TypeInto(f->Memo1, "第一天 宜昌");
  EXPECT_EQ(f->Edit2->Text(), "5x");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts(), std::vector<String>{Notice("行程天数: \"5x\" 不是有效的整数.")});
  EXPECT_TRUE(f->Edit2->Focused());
  EXPECT_EQ(Value("select count(*) from xianlu"), "0");

  TypeInto(f->Edit2, "5");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("保存成功, 三峡五日游信息已保存."));
  EXPECT_EQ(Value("select MingCheng || '/' || TianShu || '/' || Quyv || '/' || RiCheng from xianlu where Id=1"),
            "三峡五日游/5/华中/第一天 宜昌");
  EXPECT_EQ(f->Record().Id, 1);
  EXPECT_EQ(f->Caption(), "线路:三峡五日游");
  // Saved: browsing, 删除 and 打印 open since it has its Id; 前一个 stays shut for Id 1.
  EXPECT_EQ(Enabled(f), "NPDF>RX");
  EXPECT_EQ(Set->Query()->RecordCount(), 1);  // the list's rows hold it without a new query

  TypeInto(f->Edit3, "1800");
  EXPECT_EQ(Enabled(f), "SCX");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("保存成功, 三峡五日游信息已修改."));
  EXPECT_EQ(Value("select ChengRenJia from xianlu where Id=1"), "1800");
  EXPECT_EQ(Value("select count(*) from xianlu"), "1");
}

TEST_F(XianluEditorTest, EmptyNameIsRefusedWithTheFocusOnTheNameAndNothingStored) {
  TXianluEditFrm* f = OpenNew();
  TypeInto(f->ComboBox2, "北京");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts(), std::vector<String>{Notice("名称必须填写")});
  EXPECT_EQ(Dialogs.Calls()[0].DlgType, mtInformation);
  EXPECT_TRUE(f->Edit1->Focused());
  EXPECT_EQ(Value("select count(*) from xianlu"), "0");
  EXPECT_EQ(Enabled(f), "SCX");
  // 放弃 asks first, a warning with OK and Cancel; Cancel keeps the input and the edit state.
  Dialogs.Answer(mrCancel);
  Press(f, f->CancelAction1);
  EXPECT_EQ(Texts().back(), "\r确定需要取消所做的修改吗?\t");
  EXPECT_EQ(Dialogs.Calls().back().DlgType, mtWarning);
  EXPECT_EQ(Dialogs.Calls().back().Buttons, mbOKCancel);
  EXPECT_EQ(f->ComboBox2->Text(), "北京");
  EXPECT_EQ(Enabled(f), "SCX");
  // OK: 放弃 shows the stored record: none, so the editor is empty (not the refused input).
  Dialogs.Answer(mrOk);
  Press(f, f->CancelAction1);
  EXPECT_EQ(f->ComboBox2->Text(), "");
  // Never stored: the controls stay disabled until 新建.
  EXPECT_TRUE(AllControlsEnabled(f, false));
  Press(f, f->NewAction1);
  EXPECT_TRUE(AllControlsEnabled(f, true));
  EXPECT_EQ(f->ComboBox2->Text(), "");
}

TEST_F(XianluEditorTest, SaveWithoutTheRightShowsTheRightsMessageOnly) {
  AppOperator->LoginId = "wang";
  AppOperator->Rights = ",1,";
  TXianluEditFrm* f = OpenNew();
  TypeInto(f->Edit1, "线路甲");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts(), std::vector<String>{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(2).\t"});
  EXPECT_EQ(Value("select count(*) from xianlu"), "0");
  EXPECT_EQ(Enabled(f), "SCX");
}

TEST_F(XianluEditorTest, PreviousAndNextStepTheListRowsAndRefreshRereadsTheDatabase) {
  for (auto name : {"甲线", "乙线", "丙线"}) AddRoute(name, "华东", 3);
  Set->Query(*Where);
  Set->Query()->First();
  TXianluEditFrm* f = OpenCurrent();
  EXPECT_EQ(f->Edit1->Text(), "甲线");
  EXPECT_EQ(Enabled(f), "NPDF>RX");  // Id 1: no 前一个
  Press(f, f->NextAction1);
  EXPECT_EQ(f->Edit1->Text(), "乙线");
  EXPECT_EQ(Enabled(f), "NPDF<>RX");
  EXPECT_EQ(Set->IdField->AsInteger(), 2);
  Press(f, f->NextAction1);
  Press(f, f->PrevAction1);
  EXPECT_EQ(f->Edit1->Text(), "乙线");
  EXPECT_EQ(f->Caption(), "线路:乙线");

  AppDatabase->ExecSQL("update xianlu set MingCheng='乙线新' where Id=2");
  Press(f, f->RefreshAction1);
  EXPECT_EQ(f->Edit1->Text(), "乙线新");
  EXPECT_TRUE(Dialogs.Calls().empty());
  // Gone from the database: 刷新 says so and empties the editor.
  AppDatabase->ExecSQL("delete from xianlu where Id=2");
  Dialogs.Answer(mrOk);
  Press(f, f->RefreshAction1);
  EXPECT_EQ(Texts(), std::vector<String>{Notice("该记录已被其他操作员删除.")});
  EXPECT_EQ(f->Edit1->Text(), "");
  EXPECT_EQ(f->Record().Id, 0);
}

TEST_F(XianluEditorTest, DeleteAsksThenEmptiesAndLocksAndAFailedDeleteSaysSo) {
  AddRoute("甲线", "华东", 3);
  AddRoute("乙线", "华东", 3);
  Set->Query(*Where);
  Set->Query()->Last();
  TXianluEditFrm* f = OpenCurrent();
  Dialogs.Answer(mrCancel);
  Press(f, f->DeleteAction1);
  EXPECT_EQ(Value("select count(*) from xianlu"), "2");
  Dialogs.Answer(mrOk);
  Press(f, f->DeleteAction1);
  EXPECT_EQ(Dialogs.Calls().back().Text, "确定要撤消 乙线 吗?");
  EXPECT_EQ(Value("select count(*) from xianlu"), "1");
  EXPECT_EQ(Set->Query()->RecordCount(), 1);
  EXPECT_TRUE(AllControlsEnabled(f, false));  // the memos too
  EXPECT_EQ(f->Edit1->Text(), "");
  EXPECT_EQ(Enabled(f), "NF>RX");

  // A row that a new query took out of the list cannot be deleted from the editor.
  Set->Query()->First();
  TXianluEditFrm* g = OpenCurrent();
  Where->Fld("MingCheng")->SetAsString("没有");
  Set->Query(*Where);
  Dialogs.Answer(mrOk);
  Dialogs.Answer(mrOk);
  Press(g, g->DeleteAction1);
  EXPECT_EQ(Texts().back(), "没有成功撤消该记录");
  EXPECT_EQ(g->Edit1->Text(), "甲线");
  EXPECT_EQ(Value("select count(*) from xianlu"), "1");
}

TEST_F(XianluEditorTest, CombosOfferTheValuesInUseAndTheTabsSwapTheMemos) {
  AddRoute("甲线", "华东", 3);
  AddRoute("乙线", "西南", 3);
  Set->Query(*Where);
  TXianluEditFrm* f = OpenNew();
  if (getenv("TRAVEL_SHOW")) H.SaveScreen("xianlu-editor.png");
  EXPECT_EQ(f->ComboBox1->Items()->Text(), "华东\r\n西南\r\n");
  AddRoute("丙线", "东北", 3);
  EXPECT_EQ(f->ComboBox1->Items()->Count(), 2);  // read once, at construction
  ASSERT_EQ(f->TabControl1->Tabs()->Count(), 2);
  f->TabControl1->SetTabIndex(1);
  f->TabControl1Change(f->TabControl1);
  H.RunUntilIdle();
  TypeInto(f->Memo2, "含门票");
  TypeInto(f->Edit1, "丁线");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  // The click reached the memo of the chosen tab, in front of the other one.
  EXPECT_EQ(Value("select ShuoMing || '/' || RiCheng from xianlu where MingCheng='丁线'"), "含门票/");
  // An empty integer edit saves as 0 and shows empty again.
  EXPECT_EQ(Value("select TianShu from xianlu where MingCheng='丁线'"), "0");
  EXPECT_EQ(f->Edit2->Text(), "");
}

TEST_F(XianluEditorTest, ClosingWithChangesAsksAndYesWithoutANameStaysOpen) {
  TXianluEditFrm* f = OpenNew();
  TObjectRef ref(f);
  TypeInto(f->Edit2, "4");
  Dialogs.Answer(mrYes);  // save? yes
  Dialogs.Answer(mrOk);   // 名称必须填写
  f->Close();
  H.RunUntilIdle();
  EXPECT_TRUE(ref);
  EXPECT_EQ(Texts(), (std::vector<String>{"\r信息已修改, 是否保存?\t\t", Notice("名称必须填写")}));
  Dialogs.Answer(mrCancel);
  f->Close();
  H.RunUntilIdle();
  EXPECT_TRUE(ref);
  TypeInto(f->Edit1, "戊线");
  Dialogs.Answer(mrYes);
  Dialogs.Answer(mrOk);  // 保存成功
  f->Close();
  H.RunUntilIdle();
  EXPECT_FALSE(ref);
  EXPECT_EQ(Value("select TianShu from xianlu where MingCheng='戊线'"), "4");
}

TEST_F(XianluEditorTest, ClosingAfterNoIsNotAskedAgain) {
  TXianluEditFrm* f = OpenNew();
  TypeInto(f->Edit1, "线路");
  Dialogs.Answer(mrNo);
  EXPECT_TRUE(f->CloseQuery());
  EXPECT_TRUE(f->CloseQuery());  // no second question: no answer is queued
  EXPECT_EQ(Dialogs.Calls().size(), 1u);
  delete f;
}

// The close can be stopped by another window after this one agreed (closing all windows,
// or a list with a second editor whose question was cancelled): typed on, the editor asks
// again before those changes go.
TEST_F(XianluEditorTest, ChangesTypedAfterAnAgreedCloseAreAskedAbout) {
  TXianluEditFrm* f = OpenNew();
  TypeInto(f->Edit1, "线路");
  Dialogs.Answer(mrNo);
  EXPECT_TRUE(f->CloseQuery());
  TypeInto(f->Edit1, "线路二");
  Dialogs.Answer(mrCancel);
  EXPECT_FALSE(f->CloseQuery());
  EXPECT_EQ(Texts(), (std::vector<String>{"\r信息已修改, 是否保存?\t\t", "\r信息已修改, 是否保存?\t\t"}));
  delete f;
}

}  // namespace

namespace {

// Every editor publishes its handlers by name; its actions and the change events of its
// data controls run those handlers, so a stored form or a script reaches them as the
// tool bar does.
TEST_F(XianluEditorTest, EditorPublishesItsHandlersAndItsActionsAndControlsRunThem) {
  TXianluEditFrm* f = OpenNew();
  std::vector<String> own;
  for (PMethodInfo m : GetMethodInfos(f->ClassType()))
    if (m->DeclaringClass == TEditorFrm::StaticClass()) own.push_back(m->Name);
  EXPECT_EQ(own, (std::vector<String>{"NewAction1Execute", "SaveAction1Execute", "CancelAction1Execute",
                                      "DeleteAction1Execute", "PrevAction1Execute", "NextAction1Execute",
                                      "RefreshAction1Execute", "PrintAction1Execute", "FindAction1Execute",
                                      "ExitAction1Execute", "DataChange"}));
  const std::pair<const char*, TNotifyEvent> bound[] = {
      {"NewAction1Execute", f->NewAction1->OnExecute},       {"SaveAction1Execute", f->SaveAction1->OnExecute},
      {"CancelAction1Execute", f->CancelAction1->OnExecute}, {"DeleteAction1Execute", f->DeleteAction1->OnExecute},
      {"PrevAction1Execute", f->PrevAction1->OnExecute},     {"NextAction1Execute", f->NextAction1->OnExecute},
      {"RefreshAction1Execute", f->RefreshAction1->OnExecute}, {"PrintAction1Execute", f->PrintAction1->OnExecute},
      {"FindAction1Execute", f->FindAction1->OnExecute},     {"ExitAction1Execute", f->ExitAction1->OnExecute},
      {"DataChange", f->Edit1->OnChange},                    {"DataChange", f->ComboBox1->OnChange},
      {"DataChange", f->Memo1->OnChange},                    {"DataChange", f->Memo2->OnChange},
  };
  for (const auto& [name, handler] : bound) {
    SCOPED_TRACE(name);
    TObject* self = nullptr;
    PMethodInfo m = MethodOfHandler(handler, &self);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Name, name);
    EXPECT_EQ(self, static_cast<TObject*>(f));
  }
  // Run by name: 放弃 of the new route asks, then leaves the editor empty and locked.
  Dialogs.Answer(mrOk);
  FindPublishedMethod(f->ClassType(), "CancelAction1Execute")->Call(f, nullptr);
  EXPECT_EQ(Enabled(f), "NF>RX");
  EXPECT_FALSE(f->Edit1->Enabled());
}

}  // namespace
