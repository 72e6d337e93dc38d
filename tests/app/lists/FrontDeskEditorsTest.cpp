// The tour-group editor's routes, the sign-up editor's tour group, and the three quick-add
// windows that work without a list.
#include "app/lists/BaomingEditor.h"
#include "app/lists/Reporter.h"
#include "app/lists/zrRep.h"
#include "report/model/frxDBSet.h"
#include "platform/ui/StdCtrls.h"
#include "app/lists/ListsUnit.h"
#include "app/lists/TousuEditor.h"
#include "app/lists/TuanduiEditor.h"
#include "app/lists/TuanduiPick.h"
#include "app/lists/YoukeZixunEditor.h"
#include "app/shell/ListWindows.h"
#include "platform/rtl/DateTime.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

class FrontDeskEditorsTest : public EditorTest {
protected:
  void TearDown() override {
    SetTourGroupPicker(nullptr);
    EditorTest::TearDown();
  }
  static void AddRoute(int Id, const String& Name, const String& Region) {
    AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, Quyv, TianShu, ChengRenJia, ErTongJia) values (:I, :M, :Q, 0, 0, 0)",
                         {DBParam("I", Id), DBParam("M", Name), DBParam("Q", Region)});
  }
  // A picker that takes the group with that Id (none: cancelled), as the user would.
  void PickGroup(int Id) {
    SetTourGroupPicker([Id, this](TTourGroupPickEvent OnPick) {
      ++Picks;
      RTuanDui group;
      if (Id == 0 || !TTuanDuiSet::Navigate(Id, 0, group)) return false;
      return OnPick(group) == mrOk;
    });
  }
  int Picks = 0;
};

TEST_F(FrontDeskEditorsTest, TourGroupTakesTheChosenRoutesRegionAndNamesTheRouteWhenSaved) {
  AddRoute(1, "黄山三日游", "华东");
  AddRoute(2, "九寨沟", "西南");
  auto* f = MakeWindow<TTuanduiEditFrm>(Main.get());
  f->WireToDatabase("tuandui");
  f->NewAction1->Execute();
  H.RunUntilIdle();
  // A new group leaves today and has no return date.
  EXPECT_EQ(VarToDateTime(f->DateTimePicker1->AsDate()), Date());
  EXPECT_FALSE(f->DateTimePicker2->Checked());
  EXPECT_EQ(f->ComboBox4->Items()->Text(), "黄山三日游\r\n九寨沟\r\n");

  TypeInto(f->ComboBox1, "随便");
  H.Click(Centre(f->ComboBox4));
  H.Key(VK_DOWN);
  H.Key(VK_DOWN);
  H.RunUntilIdle();
  EXPECT_EQ(f->ComboBox4->Text(), "九寨沟");
  EXPECT_EQ(f->ComboBox1->Text(), "西南");

  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("团队编号必须填写"));
  EXPECT_TRUE(f->Edit2->Focused());
  TypeInto(f->Edit2, "T0801");
  TypeInto(f->Edit3, "2");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  // The message names the group's route.
  EXPECT_EQ(Texts().back(), Notice("保存成功, 九寨沟信息已保存."));
  EXPECT_EQ(Value("select XianluMingCheng || '/' || XianluQvyv || '/' || DaoYouRenShu || '/' || "
                  "coalesce(HuiTuanShiJian, 'none') from tuandui"),
            "九寨沟/西南/2/none");
  EXPECT_EQ(f->Caption(), "团队:T0801");
  if (getenv("TRAVEL_SHOW")) H.SaveScreen("tuandui-editor.png");

  // A route added after the editor opened is not offered.
  AddRoute(3, "桂林", "华南");
  EXPECT_EQ(f->ComboBox4->Items()->Count(), 2);
}

TEST_F(FrontDeskEditorsTest, QuickAddWindowsOpenByNameInEditStateAndSaveTwice) {
  InitializeListsUnit();
  struct Case {
    const char* Class;
    const char* Table;
    const char* Column;
    const char* Prefix;  // of the caption, before the key text
  } cases[] = {{"TYoukeZixunAddFrm", "youkezixun", "ChenHu", "咨询:"}, {"TTousuAddFrm", "tousu", "XinMing", "投诉:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Class);
    auto* f = dynamic_cast<TEditorFrm*>(OpenListWindow(c.Class, "快速", true));
    H.RunUntilIdle();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Main->ActiveMDIChild(), f);
    EXPECT_EQ(Enabled(f), "SCX");
    EXPECT_TRUE(AllControlsEnabled(f, true));
    auto* picker = dynamic_cast<TzrDateTimePicker*>(f->FindComponent("DateTimePicker1"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(VarToDateTime(picker->AsDate()), Date());
    auto* edit1 = dynamic_cast<TWinControl*>(f->FindComponent("Edit1"));
    TypeInto(edit1, "周先生");
    Dialogs.Answer(mrOk);
    Press(f, f->SaveAction1);
    EXPECT_EQ(Texts().back(), Notice("保存成功, 周先生信息已保存."));
    // A second save of the stored record updates its row.
    TypeInto(edit1, "周女士");
    Dialogs.Answer(mrOk);
    Press(f, f->SaveAction1);
    EXPECT_EQ(Texts().back(), Notice("保存成功, 周女士信息已修改."));
    EXPECT_EQ(f->Caption(), String(c.Prefix) + "周女士");
    EXPECT_EQ(Value(String("select count(*) || '/' || max(") + c.Column + ") from " + c.Table), "1/周女士");
    // The same class again brings the open window to the front.
    EXPECT_EQ(OpenListWindow(c.Class, "快速", true), f);
    f->Close();
    H.RunUntilIdle();
  }
  FinalizeListsUnit();
}

// 新建 in a stored inquiry puts the focus into 称呼; in a complaint the focus stays where it
// was.
TEST_F(FrontDeskEditorsTest, NewPutsTheFocusIntoTheInquirysNameButLeavesItInAComplaint) {
  auto* inquiry = MakeWindow<TYoukeZixunEditFrm>(Main.get());
  inquiry->WireToDatabase("youkezixun");
  inquiry->ShowRecord(RYouKeZiXun{});
  H.RunUntilIdle();
  H.Click(Centre(inquiry->Memo2));
  H.RunUntilIdle();
  ASSERT_TRUE(inquiry->Memo2->Focused());
  Press(inquiry, inquiry->NewAction1);
  EXPECT_TRUE(inquiry->Edit1->Focused());
  Dialogs.Answer(mrNo);  // closed without the new inquiry
  inquiry->Close();
  H.RunUntilIdle();

  auto* complaint = MakeWindow<TTousuEditFrm>(Main.get());
  complaint->WireToDatabase("tousu");
  complaint->ShowRecord(RTouSu{});
  H.RunUntilIdle();
  H.Click(Centre(complaint->Edit3));
  H.RunUntilIdle();
  ASSERT_TRUE(complaint->Edit3->Focused());
  Press(complaint, complaint->NewAction1);
  EXPECT_EQ(Enabled(complaint), "SCX");
  EXPECT_TRUE(complaint->Edit3->Focused());
}

TEST_F(FrontDeskEditorsTest, QuickAddInquiryWalksTheTableByIdAndDeletesFromIt) {
  for (int id : {1, 2, 3})
    AppDatabase->ExecSQL("insert into youkezixun (Id, ChenHu, RiQi) values (:I, :C, :D)",
                         {DBParam("I", id), DBParam("C", Format("客人%d", {id})), DBParam("D", Date())});
  auto* f = MakeWindow<TYoukeZixunAddFrm>(Main.get());
  H.RunUntilIdle();
  EXPECT_TRUE(f->Edit1->Focused());
  Dialogs.Answer(mrOk);
  Press(f, f->CancelAction1);
  EXPECT_TRUE(AllControlsEnabled(f, false));
  Press(f, f->NextAction1);
  EXPECT_EQ(f->Edit1->Text(), "客人1");
  Press(f, f->NextAction1);
  Press(f, f->NextAction1);
  EXPECT_EQ(f->Edit1->Text(), "客人3");
  Press(f, f->NextAction1);  // none further: the record stays
  EXPECT_EQ(f->Edit1->Text(), "客人3");
  Press(f, f->PrevAction1);
  EXPECT_EQ(f->Edit1->Text(), "客人2");
  Dialogs.Answer(mrOk);
  Press(f, f->DeleteAction1);
  EXPECT_EQ(Value("select count(*) from youkezixun where Id=2"), "0");
  EXPECT_TRUE(AllControlsEnabled(f, false));
}

TEST_F(FrontDeskEditorsTest, SignupStartsWithTheChosenGroupAndStoresItsId) {
  AppDatabase->ExecSQL("insert into tuandui (Id, TuanDuiBianHao, XianluMingCheng, ChuTuanShiJian) values (7, 'G7', '黄山', :D)",
                       {DBParam("D", VarFromDateTime(EncodeDate(2013, 3, 1)))});
  AppDatabase->ExecSQL("insert into tuandui (Id, TuanDuiBianHao, XianluMingCheng, ChuTuanShiJian) values (8, 'G8', '桂林', :D)",
                       {DBParam("D", VarFromDateTime(EncodeDate(2013, 4, 2)))});
  TBaomingWhere where;
  TBaomingSet set;
  set.Query(where);
  // As the list opens it for the group chosen in its picker.
  auto* f = MakeWindow<TBaomingEditFrm>(Main.get());
  f->WireTo(&set);
  RTuanDui group7;
  ASSERT_TRUE(TTuanDuiSet::Navigate(7, 0, group7));
  EXPECT_EQ(f->StartSignup(group7), mrOk);
  H.RunUntilIdle();
  EXPECT_EQ(f->Edit10->Text(), "G7");
  EXPECT_EQ(f->Edit7->Text(), "黄山");
  EXPECT_EQ(f->Edit5->Text(), "2013-03-01");
  EXPECT_EQ(Enabled(f), "SCX");
  EXPECT_EQ(f->ComboBox1->Items()->Text(), "男\r\n女\r\n");
  TypeInto(f->Edit1, "吴九");
  TypeInto(f->Edit8, "1200.5");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("保存成功, 吴九信息已保存."));
  EXPECT_EQ(f->Caption(), "报名:吴九");
  EXPECT_EQ(Value("select TuanduiId || '/' || YingJiaoKuan || '/' || coalesce(ChushengRiqi, 'none') from baoming"),
            "7/1200.5/none");
  EXPECT_EQ(set.Query()->RecordCount(), 1);

  // 新建 with the picker cancelled leaves the window as it was.
  PickGroup(0);
  Press(f, f->NewAction1);
  EXPECT_EQ(Picks, 1);
  EXPECT_EQ(Enabled(f), "NPDF>RX");
  EXPECT_EQ(f->Edit1->Text(), "吴九");

  // "..." moves the sign-up to another group: a change like any other.
  PickGroup(8);
  H.Click(Centre(f->Button1));
  H.RunUntilIdle();
  EXPECT_EQ(f->Edit10->Text(), "G8");
  EXPECT_EQ(Enabled(f), "SCX");
  TypeInto(f->Edit9, "abc");
  std::size_t before = Dialogs.Calls().size();
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  // The amount is no number: the save stops with the edit's error before anything is stored.
  ASSERT_EQ(Dialogs.Calls().size(), before + 1);
  EXPECT_NE(Texts().back().find("不是有效的数字"), String::npos);
  EXPECT_EQ(Value("select TuanduiId from baoming"), "7");
  TypeInto(f->Edit9, "300");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("保存成功, 吴九信息已修改."));
  EXPECT_EQ(Value("select TuanduiId || '/' || cast(YifuKuan as integer) from baoming"), "8/300");

  // 新建 in the editor starts another sign-up in the same window.
  PickGroup(7);
  Press(f, f->NewAction1);
  EXPECT_EQ(f->Record().Id, 0);
  EXPECT_EQ(f->Edit10->Text(), "G7");
  EXPECT_EQ(f->Edit1->Text(), "");
  EXPECT_EQ(Enabled(f), "SCX");
  delete f;
}

// Every stored column of the sign-ups, a row a line, to tell a row saved unchanged.
String StoredSignupRows() {
  AppRecordSet->Open("select * from baoming order by Id");
  TDataSet* ds = AppRecordSet->DataSet();
  String rows;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    for (int i = 0; i < ds->FieldCount(); ++i) rows += ds->Fields()[i]->AsString() + "|";
    rows += "\n";
  }
  ds->Close();
  return rows;
}

// An amount stored with a sign (older versions stored such) shows as stored and goes back
// as it was when the operator saves the sign-up, unchanged or with another field changed;
// only what the operator types into the amount is held to the plain-amount rule.
TEST_F(FrontDeskEditorsTest, AnAmountStoredWithASignIsSavedBackAsStored) {
  RBaoming stored;
  stored.YoukeXinming = "吴九";
  stored.BaomingRiqi = VarFromDateTime(EncodeDate(2013, 3, 1));
  stored.YingJiaoKuan = -50;
  stored.YifuKuan = 12.5;
  ASSERT_TRUE(TBaomingSet::StoreIn(BaomingTable(), stored, nullptr, true));
  TBaomingWhere where;
  TBaomingSet set;
  set.Query(where);
  auto* f = MakeWindow<TBaomingEditFrm>(Main.get());
  f->WireTo(&set);
  RBaoming loaded;
  set.ReadRecord(loaded);
  f->ShowRecord(loaded);
  H.RunUntilIdle();
  EXPECT_EQ(f->Edit8->Text(), "-50");
  const String before = StoredSignupRows();

  // Saved unchanged: the name typed again as it stands.
  TypeInto(f->Edit1, "吴九");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("保存成功, 吴九信息已修改."));
  EXPECT_EQ(StoredSignupRows(), before);

  // Another field changed: the amount stays as stored.
  TypeInto(f->Edit4, "东方公司");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("保存成功, 吴九信息已修改."));
  EXPECT_EQ(Value("select count(*) from baoming where YingJiaoKuan=-50 and YifuKuan=12.5 and GongzuoDanwei='东方公司'"), "1");
  EXPECT_EQ(f->Edit8->Text(), "-50");

  // A signed amount the operator types is refused, naming the field; nothing is stored.
  const String saved = StoredSignupRows();
  TypeInto(f->Edit9, "-50");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("已付款: \"-50\" 不是有效的数字."));
  EXPECT_EQ(StoredSignupRows(), saved);
  delete f;
}

TEST_F(FrontDeskEditorsTest, QuickAddSignupStartsWithoutAGroupAndSavesOneChosenLater) {
  AppDatabase->ExecSQL("insert into tuandui (Id, TuanDuiBianHao, XianluMingCheng) values (3, 'G3', '泰山')", {});
  auto* f = MakeWindow<TBaomingAddFrm>(Main.get());
  H.RunUntilIdle();
  EXPECT_EQ(Enabled(f), "SCX");
  EXPECT_EQ(f->Edit10->Text(), "");
  EXPECT_EQ(f->GroupId(), 0);
  // Without a picker in this version the user is told so and nothing changes.
  Dialogs.Answer(mrOk);
  H.Click(Centre(f->Button1));
  H.RunUntilIdle();
  EXPECT_EQ(Texts().back(), "\r\n此版本未提供“选择团队”窗口.\t");
  PickGroup(3);
  H.Click(Centre(f->Button1));
  H.RunUntilIdle();
  TypeInto(f->Edit1, "郑十");
  Dialogs.Answer(mrOk);
  Press(f, f->SaveAction1);
  EXPECT_EQ(Texts().back(), Notice("保存成功, 郑十信息已保存."));
  EXPECT_EQ(Value("select TuanduiId || '/' || YoukeXinming from baoming"), "3/郑十");
  if (getenv("TRAVEL_SHOW")) H.SaveScreen("baoming-add.png");
}

TEST_F(FrontDeskEditorsTest, PrintOfATourGroupOffersItsRecordTemplatesOverThatOneRecord) {
  InitializeListsUnit();
  AppDatabase->ExecSQL("insert into tuandui (Id, TuanDuiBianHao, XianluMingCheng) values (1, 'G1', '黄山')", {});
  AppDatabase->ExecSQL("insert into tuandui (Id, TuanDuiBianHao, XianluMingCheng) values (2, 'G2', '桂林')", {});
  AppDatabase->ExecSQL("insert into report (Id, GrpId, Title) values (1, 5, '团队单'), (2, 4, '团队列表')", {});
  TTuanDuiWhere where;
  TTuanDuiSet set;
  set.Query(where);
  set.Query()->Last();
  auto* f = MakeWindow<TTuanduiEditFrm>(Main.get());
  f->WireTo(&set);
  RTuanDui rec;
  set.ReadRecord(rec);
  f->ShowRecord(rec);
  H.RunUntilIdle();
  std::vector<String> lines;
  String d0;
  H.Then([&] {
    auto* chooser = dynamic_cast<TReporterFrm*>(Screen->ActiveCustomForm());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->GroupId(), 5);
    for (int i = 0; i < chooser->ListBox1->Items()->Count(); ++i) lines.push_back(chooser->ListBox1->Items()->Strings(i));
    // The templates see the shown group alone as d0.
    auto* ds = dynamic_cast<TfrxDBDataset*>(chooser->Reper()->ReportDataSets().at(0));
    ASSERT_NE(ds, nullptr);
    d0 = std::to_string(ds->DataSet()->RecordCount()) + ":" + ds->DataSet()->FieldByName("TuanDuiBianHao")->AsString();
    chooser->Close();
    H.RunUntilIdle();
  });
  Press(f, f->PrintAction1);
  EXPECT_EQ(lines, std::vector<String>{"团队单"});
  EXPECT_EQ(d0, "1:G2");
  FinalizeListsUnit();
}

TEST_F(FrontDeskEditorsTest, FindNamesTheListWindowThisVersionLacks) {
  auto* f = MakeWindow<TTousuAddFrm>(Main.get());
  H.RunUntilIdle();
  Dialogs.Answer(mrOk);
  Press(f, f->CancelAction1);
  Dialogs.Answer(mrOk);
  Press(f, f->FindAction1);
  EXPECT_EQ(Texts().back(), "\r\n此版本未提供“投诉列表”窗口.\t");
  EXPECT_EQ(Main->ActiveMDIChild(), f);
}

}  // namespace
