// The routes list as the user meets it: opened from the shell by class name and filled at
// once, search by example, the editor opened with 新建 and 修改, deletion with its right
// and confirmation, the grid's menu and the view menu.
#include <algorithm>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "app/lists/ListsUnit.h"
#include "app/lists/Reporter.h"
#include "app/lists/XianluList.h"
#include "app/lists/zrDBCtrls.h"
#include "app/shell/ListWindows.h"
#include "platform/db/DataSet.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Menus.h"
#include "suite/grid/cxGridDBTableView.h"
#include "tests/app/GridColumns.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

class ListWindowTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    InitializeListsUnit();
    const std::vector<std::tuple<String, String, int>> routes = {
        {"长城一日游", "华北", 1}, {"三峡五日游", "华中", 5}, {"长江夜游", "华中", 1}, {"桂林山水", "华南", 4}};
    for (const auto& [name, region, days] : routes) AddRoute(name, region, days);
  }
  void TearDown() override {
    Main.reset();
    FinalizeListsUnit();
    EditorTest::TearDown();
  }
  void AddRoute(const String& Name, const String& Region, int Days) {
    AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, Quyv, TianShu, ChengRenJia, ErTongJia) values "
                         "((select coalesce(max(Id),0)+1 from xianlu), :M, :Q, :T, 0, 0)",
                         {DBParam("M", Name), DBParam("Q", Region), DBParam("T", Days)});
  }
  TXianluListFrm* Open() {
    auto* f = dynamic_cast<TXianluListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
    H.RunUntilIdle();
    return f;
  }
  void Click(TControl* C) {
    H.Advance(1000);
    H.Click(Centre(C));
    H.RunUntilIdle();
  }
  void Click(TControl* C, TPoint Local) {
    H.Advance(1000);
    H.Click(C->ClientToScreen(Local));
    H.RunUntilIdle();
  }
  // The tool button of the action, pressed as the user does.
  void Press(TListFrm* F, TAction* Action) {
    F->Show();  // the user brings the list back over the editors first
    H.RunUntilIdle();
    for (int i = 0; i < F->ToolBar1->ButtonCount(); ++i)
      if (F->ToolBar1->Buttons(i)->Action() == Action) {
        Click(F->ToolBar1->Buttons(i));
        return;
      }
    ADD_FAILURE() << "no tool button for " << Action->Caption();
  }
  // The route names the grid shows, top to bottom.
  static std::vector<String> Shown(TListFrm* F) {
    std::vector<String> names;
    TcxGridDBTableView* view = F->Grid()->View();
    TcxGridDBColumn* column = ColumnOfField(view, "MingCheng");
    if (!column) return {"(no MingCheng column)"};
    for (int i = 0; i < F->Grid()->RowCount(); ++i)
      names.push_back(view->ViewData()->Records(i)->DisplayTexts(column->Index()));
    return names;
  }
  // The search panel's captions, row by row and left to right, joined by "/".
  static String PanelLabels(TListFrm* F) {
    std::vector<TLabel*> labels;
    for (int i = 0; i < F->FindPanel1->ControlCount(); ++i)
      if (auto* l = dynamic_cast<TLabel*>(F->FindPanel1->Controls(i))) labels.push_back(l);
    std::sort(labels.begin(), labels.end(), [](TLabel* a, TLabel* b) {
      return std::pair(a->Top(), a->Left()) < std::pair(b->Top(), b->Left());
    });
    String out;
    for (TLabel* l : labels) out += (out.empty() ? "" : "/") + l->Caption();
    return out;
  }
  static std::vector<String> Captions(TMenuItem* Item) {
    std::vector<String> out;
    for (int i = 0; i < Item->Count(); ++i) out.push_back(Item->Items(i)->Caption());
    return out;
  }
  // The editor just opened: the active child window.
  TEditorFrm* NewestEditor() { return dynamic_cast<TXianluEditFrm*>(Main->ActiveMDIChild()); }
  void SavePng(const char* Name) {
    if (const char* dir = std::getenv("LISTS_PNG_DIR")) H.SaveScreen(String(dir) + "/" + Name + ".png");
  }
};

TEST_F(ListWindowTest, OpensFromTheShellFilledWithEveryRouteAndOnlyOnce) {
  TXianluListFrm* f = Open();
  ASSERT_NE(f, nullptr);
  SavePng("route-list");
  EXPECT_EQ(f->Caption(), "线路查询");
  EXPECT_EQ(Shown(f), (std::vector<String>{"长城一日游", "三峡五日游", "长江夜游", "桂林山水"}));
  // The columns come from the table object's visible fields, captioned by their labels.
  TcxGridDBColumn* days = ColumnOfField(f->Grid()->View(), "TianShu");
  ASSERT_NE(days, nullptr);
  EXPECT_EQ(days->Caption(), "行程天数");
  EXPECT_TRUE(f->Grid()->View()->OptionsView()->Indicator());
  // The region box offers the regions already used.
  EXPECT_EQ(f->ComboBox1->Items()->Text(), "华中\r\n华北\r\n华南\r\n");

  // Opened again: the same window, with its criteria and rows untouched.
  f->Where()->Fld("Quyv")->SetAsString("华南");
  AddRoute("新线", "华东", 2);
  EXPECT_EQ(Open(), f);
  EXPECT_EQ(f->Where()->Fld("Quyv")->AsString(), "华南");
  EXPECT_EQ(Shown(f).size(), 4u);
}

TEST_F(ListWindowTest, SearchByExampleQueriesAndResetKeepsTheRowsUntilTheNextQuery) {
  TXianluListFrm* f = Open();
  TypeInto(f->Edit1, "长");  // name contains
  Click(f->Button1);
  EXPECT_EQ(Shown(f), (std::vector<String>{"长城一日游", "长江夜游"}));
  TypeInto(f->Edit4, "2");  // at least two days
  Click(f->Button1);
  EXPECT_EQ(Shown(f), std::vector<String>{});
  // An empty result moves the focus onto no record.
  std::vector<bool> selects;
  f->Grid()->OnSelectChanged = [&](bool Selected) { selects.push_back(Selected); };

  Click(f->btnClear1);
  EXPECT_EQ(f->Edit1->Text(), "");
  EXPECT_EQ(f->Edit4->Text(), "");
  EXPECT_EQ(f->Grid()->RowCount(), 0);  // not re-queried
  Click(f->Button1);
  EXPECT_EQ(Shown(f).size(), 4u);
  ASSERT_FALSE(selects.empty());
  EXPECT_TRUE(selects.back());
  TypeInto(f->Edit1, "没有这条");
  Click(f->Button1);
  ASSERT_FALSE(selects.empty());
  EXPECT_FALSE(selects.back());
}

TEST_F(ListWindowTest, NewOpensAnEditorWhoseSaveShowsTheRowInTheGridWithoutANewQuery) {
  TXianluListFrm* f = Open();
  Press(f, f->NewAction1);
  auto* e = dynamic_cast<TXianluEditFrm*>(NewestEditor());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Owner(), f);
  EXPECT_EQ(e->Record().Id, 0);
  TypeInto(e->Edit1, "黄山三日游");
  Dialogs.Answer(mrOk);
  e->SaveAction1->Execute();
  H.RunUntilIdle();
  EXPECT_EQ(Value("select count(*) from xianlu where MingCheng='黄山三日游'"), "1");
  std::vector<String> shown = Shown(f);
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "黄山三日游"), shown.end());

  // 修改 opens another editor on the grid's current row, in browse state.
  f->Set()->Query()->First();
  Press(f, f->EditAction1);
  auto* e2 = dynamic_cast<TXianluEditFrm*>(NewestEditor());
  ASSERT_NE(e2, nullptr);
  EXPECT_NE(e2, e);
  EXPECT_EQ(e2->Edit1->Text(), "长城一日游");
  EXPECT_FALSE(e2->SaveAction1->Enabled());

  // Closing the list frees the editors it opened.
  int before = Main->MDIChildCount();
  f->ExitAction1->Execute();
  H.RunUntilIdle();
  EXPECT_EQ(Main->MDIChildCount(), before - 3);
}

// Closing a list takes its editors with it, but not the input typed into one of them
// without a word: each editor with changes asks first, as closing it would, and 取消 keeps
// the list and the editor open.
TEST_F(ListWindowTest, ClosingAListAsksEachOfItsEditorsWithChangesBeforeTheyGo) {
  TXianluListFrm* f = Open();
  Press(f, f->NewAction1);
  auto* e = dynamic_cast<TXianluEditFrm*>(NewestEditor());
  ASSERT_NE(e, nullptr);
  TypeInto(e->Edit1, "黄山三日游");
  TObjectRef list(f), editor(e);
  int before = Main->MDIChildCount();

  Dialogs.Answer(mrCancel);
  f->ExitAction1->Execute();
  H.RunUntilIdle();
  EXPECT_EQ(Texts(), std::vector<String>{"\r信息已修改, 是否保存?\t\t"});
  ASSERT_TRUE(list.Get() != nullptr && editor.Get() != nullptr);
  EXPECT_EQ(Main->MDIChildCount(), before);
  EXPECT_EQ(e->Edit1->Text(), "黄山三日游");

  // 是: saved, then both go.
  Dialogs.Answer(mrYes);
  Dialogs.Answer(mrOk);
  f->ExitAction1->Execute();
  H.RunUntilIdle();
  EXPECT_EQ(Value("select count(*) from xianlu where MingCheng='黄山三日游'"), "1");
  EXPECT_EQ(list.Get(), nullptr);
  EXPECT_EQ(editor.Get(), nullptr);
  EXPECT_EQ(Main->MDIChildCount(), before - 2);
}

TEST_F(ListWindowTest, DeleteAsksFirstAndNeedsTheRight) {
  TXianluListFrm* f = Open();
  f->Set()->Query()->First();  // 长城一日游
  Dialogs.Answer(mrCancel);
  Press(f, f->DeleteAction1);
  // The confirmation names the route.
  EXPECT_EQ(Texts(), std::vector<String>{"\r您确定要删除 长城一日游 吗?\t\t"});
  EXPECT_EQ(Shown(f).size(), 4u);

  Dialogs.Answer(mrOk);
  Press(f, f->DeleteAction1);
  EXPECT_EQ(Shown(f), (std::vector<String>{"三峡五日游", "长江夜游", "桂林山水"}));
  EXPECT_EQ(Value("select count(*) from xianlu where MingCheng='长城一日游'"), "0");

  // Without the delete right: the rights message only.
  AppOperator->LoginId = "wang";
  AppOperator->Rights = ",2,";
  Dialogs.Answer(mrOk);
  Press(f, f->DeleteAction1);
  EXPECT_EQ(Texts().back(), "\r\n对不起,您没有该功能的操作权限,请与管理员联系(1).\t");
  EXPECT_EQ(Shown(f).size(), 3u);

  // On an empty grid nothing at all happens, not even the rights check.
  TypeInto(f->Edit1, "没有这条");
  Click(f->Button1);
  size_t calls = Dialogs.Calls().size();
  Press(f, f->DeleteAction1);
  EXPECT_EQ(Dialogs.Calls().size(), calls);
  EXPECT_EQ(Dialogs.Pending(), 0u);
}

TEST_F(ListWindowTest, GridMenuLeadsWithTheRecordCommandsAndItsDeleteAsksTheSame) {
  TXianluListFrm* f = Open();
  TMenuItem* items = f->Grid()->PopupMenuZr()->Items();
  ASSERT_GE(items->Count(), 4);
  EXPECT_EQ((std::vector<String>{items->Items(0)->Caption(), items->Items(1)->Caption(), items->Items(2)->Caption(),
                                 items->Items(3)->Caption()}),
            (std::vector<String>{"添加", "修改", "删除...", "-"}));
  // They run the window's handlers by name, as does the grid's double-click.
  auto runs = [f](const TNotifyEvent& Handler) {
    TObject* instance = nullptr;
    PMethodInfo method = MethodOfHandler(Handler, &instance);
    return method != nullptr && instance == f ? method->Name : String();
  };
  EXPECT_EQ((std::vector<String>{runs(items->Items(0)->OnClick), runs(items->Items(1)->OnClick),
                                 runs(items->Items(2)->OnClick), runs(f->Grid()->OnDblClick)}),
            (std::vector<String>{"NewAction1Execute", "EditAction1Execute", "DeleteAction1Execute",
                                 "EditAction1Execute"}));
  Dialogs.Answer(mrCancel);
  items->Items(2)->Click();
  EXPECT_EQ(Texts(), std::vector<String>{"\r您确定要删除 长城一日游 吗?\t\t"});
  // Even with the toolbar's action disabled the menu item works.
  f->NewAction1->SetEnabled(false);
  items->Items(0)->Click();
  H.RunUntilIdle();
  EXPECT_NE(NewestEditor(), nullptr);
}

TEST_F(ListWindowTest, DoubleClickOnARowOpensItsEditor) {
  TXianluListFrm* f = Open();
  TcxCustomGridRowViewInfo* row = f->Grid()->View()->ViewInfo()->RecordsViewInfo()->Items(1);
  TcxGridSite* site = f->Grid()->View()->GetSite();
  TRect r = row->Cells(1)->Bounds;
  H.Advance(1000);
  H.DoubleClick(site->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
  H.RunUntilIdle();
  auto* e = dynamic_cast<TXianluEditFrm*>(NewestEditor());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Edit1->Text(), "三峡五日游");
}

// Two quick clicks on a column header, the mouse kept still, are a double click: the first
// press sorts the routes by name, the second neither turns the order round nor opens an
// editor.
TEST_F(ListWindowTest, ADoubleClickOnAHeaderSortsOnceAndOpensNoEditor) {
  TXianluListFrm* f = Open();
  ASSERT_NE(f, nullptr);
  TcxGridDBTableView* view = f->Grid()->View();
  TcxGridDBColumn* column = ColumnOfField(view, "MingCheng");
  ASSERT_NE(column, nullptr);
  TRect header = view->ViewInfo()->HeaderViewInfo()->FindItem(column)->Bounds;
  TPoint at = view->GetSite()->ClientToScreen({(header.Left + header.Right) / 2, (header.Top + header.Bottom) / 2});
  H.Advance(1000);
  H.Click(at);
  H.RunUntilIdle();
  EXPECT_EQ(column->SortOrder(), soAscending);
  const std::vector<String> names = Shown(f);
  ASSERT_EQ(names.size(), 4u);
  // Turned round, the list would read otherwise.
  ASSERT_NE(std::vector<String>(names.rbegin(), names.rend()), names);
  H.Advance(100);  // well inside the double-click time
  H.Click(at);
  H.RunUntilIdle();
  EXPECT_EQ(column->SortOrder(), soAscending);
  EXPECT_EQ(Shown(f), names);
  EXPECT_EQ(Main->ActiveMDIChild(), f);  // no editor came up
}

TEST_F(ListWindowTest, ViewMenuTogglesTheBarsAndChecksWhatIsShown) {
  TXianluListFrm* f = Open();
  // The window's menu merges into the main window's as 编辑 and 视图, both of group 1; 编辑
  // leads with the record commands.
  TMenuItem* menu = f->MainMenu1->Items();
  ASSERT_EQ(menu->Count(), 2);
  EXPECT_EQ(menu->Items(0)->Caption(), "编辑(&E)");
  EXPECT_EQ(menu->Items(1)->Caption(), "视图(&V)");
  EXPECT_EQ(menu->Items(0)->GroupIndex(), 1);
  EXPECT_EQ(menu->Items(1)->GroupIndex(), 1);
  ASSERT_GE(menu->Items(0)->Count(), 3);
  EXPECT_EQ(menu->Items(0)->Items(0)->Action(), f->NewAction1);
  EXPECT_EQ(menu->Items(0)->Items(1)->Action(), f->EditAction1);
  EXPECT_EQ(menu->Items(0)->Items(2)->Action(), f->DeleteAction1);
  // The 设置 drop-down: column choice, saving the layout, then 选项 under a separator.
  TMenuItem* settings = f->PopupMenu2->Items();
  ASSERT_EQ(settings->Count(), 4);
  EXPECT_EQ(settings->Items(0)->Action(), f->Grid()->ActionColVisible);
  EXPECT_EQ(settings->Items(1)->Action(), f->Grid()->ActionTableStyleSave);
  EXPECT_EQ(settings->Items(2)->Caption(), "-");
  EXPECT_EQ(settings->Items(3)->Action(), f->OptionAction1);
  EXPECT_EQ(settings->Items(3)->Caption(), "选项");
  EXPECT_EQ(Captions(f->miView1), (std::vector<String>{"工具栏", "查找栏", "-", "刷新", "-", "排序", "列选择", "保存表格样式"}));
  f->miView1->Click();
  EXPECT_TRUE(f->miToolbar1->Checked());
  EXPECT_TRUE(f->miFindPanel1->Checked());
  f->miFindPanel1->Click();
  EXPECT_FALSE(f->FindPanel1->Visible());
  f->miView1->Click();
  EXPECT_FALSE(f->miFindPanel1->Checked());
  f->miFindPanel1->Click();
  EXPECT_TRUE(f->FindPanel1->Visible());
  f->miToolbar1->Click();
  EXPECT_FALSE(f->ToolBar1->Visible());
}

// A stored form and the scripts reach a list window by name: its criteria row as Where
// (read-only), its handlers in their order, each the one its control runs.
TEST_F(ListWindowTest, CriteriaAndHandlersAreReachedByName) {
  TXianluListFrm* f = Open();
  PPropInfo where = GetPropInfo(f, "Where");
  ASSERT_NE(where, nullptr);
  EXPECT_EQ(where->Kind(), tkClass);
  EXPECT_FALSE(where->Writable());
  EXPECT_EQ(GetObjectProp(f, where), static_cast<TObject*>(f->Where()));

  std::vector<String> own;
  for (PMethodInfo m : GetMethodInfos(f->ClassType()))
    if (m->DeclaringClass == TListFrm::StaticClass()) own.push_back(m->Name);
  EXPECT_EQ(own, (std::vector<String>{"Button1Click", "btnClear1Click", "NewAction1Execute", "EditAction1Execute",
                                      "DeleteAction1Execute", "PrintAction1Execute", "RefreshAction1Execute",
                                      "ExitAction1Execute", "ToolButton8Click", "ToolButton17Click", "miView1Click",
                                      "miToolbar1Click", "miFindPanel1Click", "OptionAction1Execute"}));
  const std::pair<const char*, TNotifyEvent> bound[] = {
      {"Button1Click", f->Button1->OnClick},
      {"btnClear1Click", f->btnClear1->OnClick},
      {"NewAction1Execute", f->NewAction1->OnExecute},
      {"EditAction1Execute", f->EditAction1->OnExecute},
      {"DeleteAction1Execute", f->DeleteAction1->OnExecute},
      {"PrintAction1Execute", f->PrintAction1->OnExecute},
      {"RefreshAction1Execute", f->RefreshAction1->OnExecute},
      {"ExitAction1Execute", f->ExitAction1->OnExecute},
      {"ToolButton8Click", f->ToolButton8->OnClick},
      {"ToolButton17Click", f->ToolButton17->OnClick},
      {"miView1Click", f->miView1->OnClick},
      {"miToolbar1Click", f->miToolbar1->OnClick},
      {"miFindPanel1Click", f->miFindPanel1->OnClick},
      {"OptionAction1Execute", f->OptionAction1->OnExecute},
  };
  for (const auto& [name, handler] : bound) {
    SCOPED_TRACE(name);
    TObject* self = nullptr;
    PMethodInfo m = MethodOfHandler(handler, &self);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Name, name);
    EXPECT_EQ(self, static_cast<TObject*>(f));
  }
  // Run by name, 重置 empties the criteria.
  f->Where()->Fld("Quyv")->SetAsString("华南");
  FindPublishedMethod(f->ClassType(), "btnClear1Click")->Call(f, nullptr);
  EXPECT_EQ(f->Where()->Fld("Quyv")->AsString(), "");
}

}  // namespace

namespace {

// Every table's list opens from the shell by its class name, already queried, with its
// search panel bound to the table's criteria, its grid columns built from the table's
// fields and its constants in place.
TEST_F(ListWindowTest, EveryTableListOpensByNameQueriedWithItsCriteriaBound) {
  struct TCase {
    const char* Class;
    const char* Caption;
    int Key;
    const char* Criterion;  // one search-panel field
  };
  const TCase cases[] = {
      {"TXianluListFrm", "线路查询", 2, "MingCheng"},     {"TTuanduiListFrm", "团队查询", 3, "TuanDuiBianHao"},
      {"TDanWeiKeHuListFrm", "单位客户", 4, "MingCheng"}, {"TGerenKeHuListFrm", "个人客户", 5, "XinMing"},
      {"TLvXingSheListFrm", "旅行社", 6, "MingChen"},     {"TJiaMengListFrm", "加盟客户", 23, "ChenShi"},
      {"TYuangongListFrm", "员工列表", 21, "GongHao"},    {"TYoukeZixunListFrm", "游客咨询", 19, "Keyword"},
      {"TBaomingListFrm", "游客报名", 20, "YoukeXinming"}, {"TTousuListFrm", "投诉列表", 22, "LeiRong"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class);
    auto* f = dynamic_cast<TListFrm*>(OpenListWindow(c.Class, c.Caption, false));
    H.RunUntilIdle();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), c.Caption);
    EXPECT_EQ(f->Grid()->Tag(), c.Key);
    EXPECT_TRUE(f->Grid()->DataSet()->Active());  // queried at once
    EXPECT_GT(f->Grid()->View()->ColumnCount(), 0);
    auto* criterion = dynamic_cast<TWinControl*>(f->CriterionControl(c.Criterion));
    if (String(c.Class) != "TXianluListFrm") {
      ASSERT_NE(criterion, nullptr);
      // Typing into it lands in the criteria row.
      TypeInto(criterion, "7");
      f->CriteriaSet()->PostEdits();
      EXPECT_EQ(f->CriteriaSet()->DataSet()->FieldByName(c.Criterion)->AsString(), "7");
    }
    f->Button1->Click();  // the query with the criterion runs without complaint
    H.RunUntilIdle();
    EXPECT_EQ(Texts(), std::vector<String>{});
    f->Close();
    H.RunUntilIdle();
  }
}

}  // namespace

#include "app/lists/DirectoryLists.h"

namespace {

TEST_F(ListWindowTest, EveryDirectoryOpensByNameListingWithItsPanelHidden) {
  struct TCase {
    const char* Class;
    const char* Caption;
    int Key;
    const char* Criterion;
    const char* Labels;  // the search panel's captions as it reads, row by row
  };
  const TCase cases[] = {
      {"THuoCheListFrm", "火车时刻表", 7, "CheChi", "车次/始发站/抵达站"},
      {"TQiCheListFrm", "汽车时刻表", 8, "ShiFaZhan", "始发站/抵达站"},
      {"TLunChuanListFrm", "轮船时刻表", 9, "ChuanChi", "船次/始发站/抵达站"},
      {"TFeijiListFrm", "飞机时刻表", 10, "HangBanHao", "航班号/始发站/抵达站"},
      {"TJingdianListFrm", "景点列表", 11, "ChengShi", "景点名称/所在城市"},
      {"TJiudianListFrm", "酒店列表", 12, "JiuDianMingChen", "酒店名称/所在城市"},
      {"TCanyinListFrm", "特色餐饮", 13, "MingChen", "场所名称/所在城市"},
      {"TGuowuListFrm", "购物场所", 14, "ChengShi", "场所名称/所在城市"},
      // The ticket offices' grid says "场所名称", their search field "名称" as the other
      // contact directories'.
      {"TDingpiaoListFrm", "各订票点", 15, "MingChen", "名称/所在城市"},
      {"TQianzhengListFrm", "签证公司", 16, "ChengShi", "名称/所在城市"},
      {"TDaoyouListFrm", "导游公司", 17, "MingChen", "名称/所在城市"},
      {"TCheduiListFrm", "旅游车队", 18, "ChengShi", "名称/所在城市"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class);
    auto* f = dynamic_cast<TListFrm*>(OpenListWindow(c.Class, c.Caption, false));
    H.RunUntilIdle();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), c.Caption);
    EXPECT_EQ(f->Grid()->Tag(), c.Key);
    EXPECT_TRUE(f->Grid()->DataSet()->Active());
    EXPECT_TRUE(f->FindPanel1->Visible());
    EXPECT_EQ(PanelLabels(f), c.Labels);
    auto* criterion = f->CriterionControl(c.Criterion);
    ASSERT_NE(criterion, nullptr);
    TypeInto(criterion, "x");
    f->Button1->Click();
    H.RunUntilIdle();
    EXPECT_EQ(Texts(), std::vector<String>{});
    f->Close();
    H.RunUntilIdle();
  }
}

// A script or a stored form reaches a directory's search fields by their names: the
// number, 始发站 and 抵达站 of a timetable, the name and 所在城市 of a supplier.
TEST_F(ListWindowTest, DirectorySearchFieldsAreReachedByTheirNames) {
  struct TCase {
    const char* Class;
    const char* Caption;
    std::vector<std::pair<const char*, const char*>> Named;  // component name, criteria field
  };
  const std::vector<std::pair<const char*, const char*>> supplier = {{"DBEdit3", "MingChen"},
                                                                      {"DBEdit2", "ChengShi"}};
  const TCase cases[] = {
      {"THuoCheListFrm", "火车时刻表", {{"DBEdit1", "CheChi"}, {"DBEdit3", "ShiFaZhan"}, {"DBEdit2", "DiDaZhan"}}},
      {"TQiCheListFrm", "汽车时刻表", {{"DBEdit3", "ShiFaZhan"}, {"DBEdit2", "DiDaZhan"}}},
      {"TLunChuanListFrm", "轮船时刻表", {{"DBEdit1", "ChuanChi"}, {"DBEdit3", "ShiFaZhan"}, {"DBEdit2", "DiDaZhan"}}},
      {"TFeijiListFrm", "飞机时刻表", {{"DBEdit1", "HangBanHao"}, {"DBEdit3", "ShiFaZhan"}, {"DBEdit2", "DiDaZhan"}}},
      {"TJingdianListFrm", "景点列表", {{"DBEdit3", "JingDianMingChen"}, {"DBEdit2", "ChengShi"}}},
      {"TJiudianListFrm", "酒店列表", {{"DBEdit3", "JiuDianMingChen"}, {"DBEdit2", "ChengShi"}}},
      {"TCanyinListFrm", "特色餐饮", supplier},
      {"TGuowuListFrm", "购物场所", supplier},
      {"TDingpiaoListFrm", "各订票点", supplier},
      {"TQianzhengListFrm", "签证公司", supplier},
      {"TDaoyouListFrm", "导游公司", supplier},
      {"TCheduiListFrm", "旅游车队", supplier},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class);
    auto* f = dynamic_cast<TListFrm*>(OpenListWindow(c.Class, c.Caption, false));
    H.RunUntilIdle();
    ASSERT_NE(f, nullptr);
    for (const auto& [name, field] : c.Named) {
      SCOPED_TRACE(name);
      TWinControl* control = f->CriterionControl(field);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(f->FindComponent(name), control);
      EXPECT_EQ(control->Parent(), f->FindPanel1);
    }
    // The coach timetable has no number field.
    if (String(c.Class) == "TQiCheListFrm") {
      EXPECT_EQ(f->FindComponent("DBEdit1"), nullptr);
    }
    f->Close();
    H.RunUntilIdle();
  }
}

// The search panels as the operator reads them: every button inside its panel (none cut
// off by the grid below), the franchisees' 查询 left of 重置 with 功能▼ under 重置, the
// directories' 重置 in the first row above 功能▼, 查询 and 功能▼ after the fields of the
// second row; and Return in a search field runs the query.
TEST_F(ListWindowTest, SearchPanelsShowTheirButtonsWhereThePanelsPutThemAndReturnQueries) {
  struct TCase {
    const char* Class;
    const char* Table;  // null: the fixture's routes
    const char* Field;  // a field of the second row
    bool Directory;
  };
  const TCase cases[] = {
      {"TJiaMengListFrm", "jiameng", "ChenShi", false},     {"THuoCheListFrm", "huoche", "DiDaZhan", true},
      {"TQiCheListFrm", "qiche", "DiDaZhan", true},         {"TLunChuanListFrm", "lunchuan", "DiDaZhan", true},
      {"TFeijiListFrm", "feiji", "DiDaZhan", true},         {"TJingdianListFrm", "jingdian", "ChengShi", true},
      {"TJiudianListFrm", "jiudian", "ChengShi", true},     {"TCanyinListFrm", "canyin", "ChengShi", true},
      {"TGuowuListFrm", "guowu", "ChengShi", true},         {"TDingpiaoListFrm", "dingpiao", "ChengShi", true},
      {"TQianzhengListFrm", "qianzheng", "ChengShi", true}, {"TDaoyouListFrm", "daoyou", "ChengShi", true},
      {"TCheduiListFrm", "chedui", "ChengShi", true},       {"TXianluListFrm", nullptr, nullptr, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class);
    // A row that the typed criterion does not match, so that the query is seen to run.
    if (c.Table != nullptr)
      AppDatabase->ExecSQL(String("insert into ") + c.Table + " (Id, " + c.Field + ") values (1, '杭州')");
    auto* f = dynamic_cast<TListFrm*>(OpenListWindow(c.Class, "", false));
    H.RunUntilIdle();
    ASSERT_NE(f, nullptr);
    TRect panel = f->FindPanel1->ClientRect();
    for (TButton* b : {f->Button1, f->btnClear1, f->Button2}) {
      TRect r = b->BoundsRect(), in;
      EXPECT_TRUE(IntersectRect(in, r, panel) && in == r) << b->Caption();
    }
    TWinControl* field = c.Field != nullptr ? f->CriterionControl(c.Field) : nullptr;
    // The routes' own panel: its first text field.
    for (int i = 0; field == nullptr && i < f->FindPanel1->ControlCount(); ++i)
      if (auto* edit = dynamic_cast<TCustomEdit*>(f->FindPanel1->Controls(i))) field = edit;
    ASSERT_NE(field, nullptr);
    if (String(c.Class) == "TJiaMengListFrm") {
      EXPECT_LT(f->Button1->Left(), f->btnClear1->Left());
      EXPECT_EQ(f->Button1->Top(), f->btnClear1->Top());
      EXPECT_EQ(f->Button2->Left(), f->btnClear1->Left());
      EXPECT_GT(f->Button2->Top(), f->btnClear1->Top());
    } else if (c.Directory) {
      EXPECT_LT(f->btnClear1->Top(), field->Top());              // 重置 in the first row
      EXPECT_EQ(f->Button2->Left(), f->btnClear1->Left());       // above 功能▼
      EXPECT_NEAR(f->Button1->Top(), field->Top(), 4);           // 查询 and 功能▼ in the second
      EXPECT_EQ(f->Button2->Top(), f->Button1->Top());
      EXPECT_GT(f->Button1->Left(), field->Left() + field->Width());
      EXPECT_GT(f->Button2->Left(), f->Button1->Left());
    }
    // Return in the field: the query runs with what was typed, which no row matches.
    ASSERT_GT(f->Grid()->RowCount(), 0);
    TypeInto(field, "zz");
    H.Key(VK_RETURN);
    H.RunUntilIdle();
    EXPECT_TRUE(f->Grid()->DataSet()->Active());
    EXPECT_EQ(f->Grid()->RowCount(), 0) << "Return ran the query";
    EXPECT_EQ(Texts(), std::vector<String>{});
    f->Close();
    H.RunUntilIdle();
  }
}

// Return on a grid row leaves the operator on that row: the half-typed criterion is not
// applied and the list does not go back to its first row (only Return in a search field
// runs the search).
TEST_F(ListWindowTest, ReturnInTheGridStaysOnTheRow) {
  TXianluListFrm* f = Open();
  ASSERT_NE(f, nullptr);
  const int windows = Main->MDIChildCount();
  TypeInto(f->Edit1, "长");
  TcxGridDBTableView* view = f->Grid()->View();
  const TRect third = view->ViewInfo()->RecordsViewInfo()->Items(2)->Cells(1)->Bounds;
  Click(view->GetSite(), {(third.Left + third.Right) / 2, (third.Top + third.Bottom) / 2});
  ASSERT_EQ(f->Set()->IdField->AsInteger(), 3);
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Shown(f).size(), 4u) << "the search did not run";
  EXPECT_EQ(f->Set()->IdField->AsInteger(), 3) << "still on the third row";
  EXPECT_EQ(Main->MDIChildCount(), windows);
  EXPECT_TRUE(Texts().empty());

  TypeInto(f->Edit1, "长");
  H.Key(VK_RETURN);
  H.RunUntilIdle();
  EXPECT_EQ(Shown(f), (std::vector<String>{"长城一日游", "长江夜游"}));
}

// A list whose search failed before it read any rows has its query closed (here closed by
// hand, as that search leaves it). A route saved from it, and an entry saved in a
// directory's panel, are stored once and told saved, with the word that the list must be
// refreshed to show them; 刷新 runs the search again and the row is there.
TEST_F(ListWindowTest, ASaveFromAListWithoutRowsIsToldSavedAndAsksForARefresh) {
  TXianluListFrm* f = Open();
  ASSERT_NE(f, nullptr);
  f->Set()->Query()->Close();
  Press(f, f->NewAction1);
  auto* e = dynamic_cast<TXianluEditFrm*>(NewestEditor());
  ASSERT_NE(e, nullptr);
  TypeInto(e->Edit1, "黄山三日游");
  Dialogs.Answer(mrOk);
  e->SaveAction1->Execute();
  H.RunUntilIdle();
  EXPECT_EQ(Texts().back(), "\r保存成功, 黄山三日游信息已保存.\r\n" + String(ListBehindText) + "\t");
  EXPECT_EQ(Value("select count(*) from xianlu where MingCheng='黄山三日游'"), "1");
  EXPECT_FALSE(e->SaveAction1->Enabled()) << "nothing left to save again";
  Press(f, f->RefreshAction1);
  EXPECT_EQ(Shown(f).size(), 5u);

  auto* trains = dynamic_cast<THuoCheListFrm*>(OpenListWindow("THuoCheListFrm", "火车时刻表", false));
  H.RunUntilIdle();
  ASSERT_NE(trains, nullptr);
  trains->Set()->Query()->Close();
  Press(trains, trains->NewAction1);
  auto* number = dynamic_cast<TWinControl*>(trains->FindComponent("Edit1"));
  ASSERT_NE(number, nullptr);
  TypeInto(number, "T27");
  Dialogs.Answer(mrOk);
  Click(trains->EditPanel1->Button3);
  EXPECT_EQ(Texts().back(), "\r\n保存成功.\r\n" + String(ListBehindText) + "\t");
  EXPECT_FALSE(trains->EditPanel1->Visible());
  EXPECT_EQ(Value("select count(*) from huoche where CheChi='T27'"), "1");
  Press(trains, trains->RefreshAction1);
  EXPECT_EQ(trains->Grid()->RowCount(), 1);
}

TEST_F(ListWindowTest, DirectoryEditsInItsPanelAndTheGridShowsTheSavedEntry) {
  auto* f = dynamic_cast<THuoCheListFrm*>(OpenListWindow("THuoCheListFrm", "火车时刻表", false));
  H.RunUntilIdle();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->EditPanel1->Visible());
  Press(f, f->NewAction1);
  EXPECT_TRUE(f->EditPanel1->Visible());
  EXPECT_FALSE(f->FindPanel1->Visible());
  EXPECT_EQ(Main->ActiveMDIChild(), f);  // no editor window
  SavePng("train-directory-editing");
  auto* number = dynamic_cast<TWinControl*>(f->FindComponent("Edit1"));
  ASSERT_NE(number, nullptr);
  TypeInto(number, "T27");
  Click(f->EditPanel1->Button3);
  EXPECT_FALSE(f->EditPanel1->Visible());
  EXPECT_TRUE(f->FindPanel1->Visible());
  EXPECT_EQ(Value("select CheChi from huoche"), "T27");
  EXPECT_EQ(f->Grid()->RowCount(), 1);

  // 修改 shows the row; 查询, reached by showing the search panel from the view menu,
  // hides the edit panel again.
  Press(f, f->EditAction1);
  EXPECT_TRUE(f->EditPanel1->Visible());
  EXPECT_EQ(number->Text(), "T27");
  f->miView1->Click();
  f->miFindPanel1->Click();
  H.RunUntilIdle();
  ASSERT_TRUE(f->FindPanel1->Visible());
  Click(f->Button1);
  EXPECT_FALSE(f->EditPanel1->Visible());
  // 删除 while editing asks about the current entry, deletes it and leaves the panel open.
  Press(f, f->EditAction1);
  Dialogs.Answer(mrOk);
  Press(f, f->DeleteAction1);
  EXPECT_EQ(Texts().back(), "\r您确定要删除 T27 吗?\t\t");
  EXPECT_EQ(Value("select count(*) from huoche"), "0");
  EXPECT_EQ(f->Grid()->RowCount(), 0);
  EXPECT_TRUE(f->EditPanel1->Visible());
  EXPECT_EQ(number->Text(), "T27");

  // Without the train timetable's delete right: the rights message only; on an empty grid
  // not even that.
  Click(f->EditPanel1->Button4);
  Press(f, f->NewAction1);
  TypeInto(number, "K8");
  Click(f->EditPanel1->Button3);
  AppOperator->LoginId = "wang";
  AppOperator->Rights = ",12,";
  Dialogs.Answer(mrOk);
  Press(f, f->DeleteAction1);
  EXPECT_EQ(Texts().back(), "\r\n对不起,您没有该功能的操作权限,请与管理员联系(11).\t");
  EXPECT_EQ(Value("select count(*) from huoche"), "1");
  AppOperator->LoginId = "sa";
  Dialogs.Answer(mrOk);
  Press(f, f->DeleteAction1);
  EXPECT_EQ(Value("select count(*) from huoche"), "0");
  std::size_t calls = Dialogs.Calls().size();
  Press(f, f->DeleteAction1);
  EXPECT_EQ(Dialogs.Calls().size(), calls);
}

// A search whose statement fails shows the statement's error box and still hides the edit
// panel: the search panel stands alone again, as after any search.
TEST_F(ListWindowTest, ADirectorySearchThatFailsStillHidesTheEditPanel) {
  auto* f = dynamic_cast<THuoCheListFrm*>(OpenListWindow("THuoCheListFrm", "火车时刻表", false));
  H.RunUntilIdle();
  ASSERT_NE(f, nullptr);
  Press(f, f->NewAction1);
  ASSERT_TRUE(f->EditPanel1->Visible());
  f->miView1->Click();
  f->miFindPanel1->Click();
  H.RunUntilIdle();
  ASSERT_TRUE(f->FindPanel1->Visible());
  // The table is gone from under the window: its statement fails.
  AppDatabase->ExecSQL("alter table huoche rename to huoche_away");
  Dialogs.Answer(mrOk);
  const std::size_t calls = Dialogs.Calls().size();
  Click(f->Button1);
  ASSERT_EQ(Dialogs.Calls().size(), calls + 1);
  EXPECT_NE(Texts().back().find("SQL语句错误"), String::npos) << Texts().back();
  EXPECT_FALSE(f->EditPanel1->Visible());
  EXPECT_TRUE(f->FindPanel1->Visible());
  AppDatabase->ExecSQL("alter table huoche_away rename to huoche");
}

// The list window's and the editor's tool bars draw their buttons from one 16-pixel image
// list, which holds a picture for every command's image index, each command its own.
TEST_F(ListWindowTest, ListAndEditorToolBarsShowTheirCommandsPicturesFromOneImageList) {
  auto* f = dynamic_cast<TListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
  H.RunUntilIdle();
  ASSERT_NE(f, nullptr);
  Press(f, f->NewAction1);
  auto* editor = dynamic_cast<TEditorFrm*>(Main->ActiveMDIChild());
  ASSERT_NE(editor, nullptr);
  TImageList* images = f->ToolBar1->Images();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->Width(), 16);
  EXPECT_EQ(images->Height(), 16);
  EXPECT_EQ(editor->ToolBar1->Images(), images);
  // The picture each button shows, as its pixels.
  auto pixels = [&](int Index) {
    TBitmap b(16, 16);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(Rect(0, 0, 16, 16));
    images->Draw(b.Canvas(), 0, 0, Index);
    std::vector<TColor> out;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) out.push_back(b.Canvas()->Pixels(x, y));
    return out;
  };
  std::map<std::vector<TColor>, String> seen;
  for (TToolBar* bar : {f->ToolBar1, editor->ToolBar1})
    for (int i = 0; i < bar->ButtonCount(); ++i) {
      TToolButton* b = bar->Buttons(i);
      if (b->Style() == tbsSeparator) continue;
      SCOPED_TRACE(b->Caption());
      // The bar is tall enough for the whole button: the caption under the picture shows.
      EXPECT_LE(b->Top() + b->Height(), bar->ClientHeight());
      ASSERT_GE(b->ImageIndex(), 0);
      ASSERT_LT(b->ImageIndex(), images->Count());
      auto [at, fresh] = seen.emplace(pixels(b->ImageIndex()), Trim(b->Caption()));
      // One picture per command: the same picture only for the same command.
      if (!fresh) {
        EXPECT_EQ(at->second, Trim(b->Caption()));
      }
    }
  EXPECT_EQ(seen.size(), 13u);
}

// Every directory window publishes the edit panel's 保存 and 放弃 as its own handlers,
// besides the list window's; the panel's buttons run them, and run by name they store or
// drop the panel's entry.
TEST_F(ListWindowTest, EveryDirectoryPublishesItsPanelsSaveAndCancelAndItsButtonsRunThem) {
  for (TClass c : DirectoryWindowClasses()) {
    const String name = c->Name;
    if (name.find("List_Frm") == String::npos) continue;  // the opened classes inherit them
    SCOPED_TRACE(name);
    std::vector<String> own;
    for (PMethodInfo m : GetMethodInfos(c))
      if (m->DeclaringClass == c) own.push_back(m->Name);
    EXPECT_EQ(own, (std::vector<String>{"Button3Click", "Button4Click"}));
  }
  auto* f = dynamic_cast<THuoCheListFrm*>(OpenListWindow("THuoCheListFrm", "火车时刻表", false));
  H.RunUntilIdle();
  ASSERT_NE(f, nullptr);
  const std::pair<const char*, TNotifyEvent> bound[] = {{"Button3Click", f->EditPanel1->Button3->OnClick},
                                                        {"Button4Click", f->EditPanel1->Button4->OnClick}};
  for (const auto& [method, handler] : bound) {
    SCOPED_TRACE(method);
    TObject* self = nullptr;
    PMethodInfo m = MethodOfHandler(handler, &self);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Name, method);
    EXPECT_EQ(self, static_cast<TObject*>(f));
  }
  Press(f, f->NewAction1);
  TypeInto(dynamic_cast<TWinControl*>(f->FindComponent("Edit1")), "K8");
  FindPublishedMethod(f->ClassType(), "Button3Click")->Call(f, nullptr);
  EXPECT_EQ(Value("select CheChi from huoche"), "K8");
  EXPECT_FALSE(f->EditPanel1->Visible());
  Press(f, f->NewAction1);
  FindPublishedMethod(f->ClassType(), "Button4Click")->Call(f, nullptr);
  EXPECT_FALSE(f->EditPanel1->Visible());
  EXPECT_TRUE(f->FindPanel1->Visible());
  EXPECT_EQ(Value("select count(*) from huoche"), "1");
}

}  // namespace

#include "app/lists/BusinessLists.h"
#include "app/shell/Desktop.h"

namespace {

// The desktop's birthday reminders open the birthday lists with the month's query; their
// own 查询 searches with their empty search panel, so all rows.
TEST_F(ListWindowTest, BirthdayReminderListsThisMonthsBirthdaysOnly) {
  TDateTime today = Date();
  AppDatabase->ExecSQL("insert into yuangong(Id, XinMing, ShengRi) values (1, '本月', :D)",
                       {DBParam("D", VarFromDateTime(today))});
  AppDatabase->ExecSQL("insert into yuangong(Id, XinMing, ShengRi) values (2, '别月', :D)",
                       {DBParam("D", VarFromDateTime(IncMonth(today, 6)))});
  TYuangongBirthdayHint hint;
  ASSERT_TRUE(hint.HasHint());
  hint.Open();
  H.RunUntilIdle();
  auto* f = dynamic_cast<TYuangongBirthdayHintFrm*>(Main->ActiveMDIChild());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "生日提醒");
  ASSERT_EQ(f->Grid()->RowCount(), 1);
  EXPECT_EQ(f->Set()->Query()->FieldByName("XinMing")->AsString(), "本月");
  f->Button1->Click();
  H.RunUntilIdle();
  EXPECT_EQ(f->Grid()->RowCount(), 2);
}

// The individual customers: the search panel reads as its fields, the birthday as "生日 [ ] 月
// [ ] 日"; a month and a day find the customers born on that day of any year. Their birthday
// list lists this month's birthdays only (never a customer without one); its 刷新 repeats
// that, its 查询 searches with its empty panel.
TEST_F(ListWindowTest, CustomersAreFoundByBirthdayOfAnyYearAndTheirBirthdayListIsThisMonths) {
  const TDateTime today = Date(), later = IncMonth(today, 3);
  Word year, month, day, laterMonth;
  DecodeDate(later, year, laterMonth, day);
  DecodeDate(today, year, month, day);
  const struct {
    const char* Name;
    Variant Born;
  } customers[] = {
      {"本月", VarFromDateTime(EncodeDate(1980, month, 1))},
      {"甲", VarFromDateTime(EncodeDate(1980, laterMonth, 8))},
      {"乙", VarFromDateTime(EncodeDate(1995, laterMonth, 8))},
      {"丙", VarFromDateTime(EncodeDate(1995, laterMonth, 9))},
      {"无生日", Null()},
  };
  int id = 0;
  for (const auto& c : customers)
    AppDatabase->ExecSQL("insert into gerenkehu(Id, XinMing, ShengRi) values (:Id, :N, :D)",
                         {DBParam("Id", ++id), DBParam("N", String(c.Name)), DBParam("D", c.Born)});
  auto names = [](TListFrm* F) {
    std::vector<String> out;
    TcxGridDBTableView* view = F->Grid()->View();
    TcxGridDBColumn* column = ColumnOfField(view, "XinMing");
    if (!column) return std::vector<String>{"(no XinMing column)"};
    for (int i = 0; i < F->Grid()->RowCount(); ++i) out.push_back(view->ViewData()->Records(i)->DisplayTexts(column->Index()));
    std::sort(out.begin(), out.end());
    return out;
  };

  auto* f = dynamic_cast<TListFrm*>(OpenListWindow("TGerenKeHuListFrm", "个人客户", false));
  H.RunUntilIdle();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(PanelLabels(f), "姓名/城市/性别/地址/证件/工作单位/电话/手机/生日/月/日/学历/爱好/来源/职业/月收入/备注");
  TWinControl* monthField = f->CriterionControl("ShengRiMonth");
  TWinControl* dayField = f->CriterionControl("ShengRiDay");
  ASSERT_NE(monthField, nullptr);
  ASSERT_NE(dayField, nullptr);
  EXPECT_LT(monthField->Left() + monthField->Width(), dayField->Left());
  EXPECT_EQ(monthField->Top(), dayField->Top());
  TypeInto(monthField, IntToStr(laterMonth));
  TypeInto(dayField, "8");
  Click(f->Button1);
  EXPECT_EQ(names(f), (std::vector<String>{"乙", "甲"}));
  SavePng("customer-birthday-search");
  f->Close();
  H.RunUntilIdle();

  TGerenKehuBirthdayHint hint;
  ASSERT_TRUE(hint.HasHint());
  hint.Open();
  H.RunUntilIdle();
  auto* birthdays = dynamic_cast<TGerenKeHuBirthdayHintFrm*>(Main->ActiveMDIChild());
  ASSERT_NE(birthdays, nullptr);
  EXPECT_EQ(birthdays->Caption(), "客户生日");
  EXPECT_EQ(names(birthdays), std::vector<String>{"本月"});
  EXPECT_EQ(birthdays->CriteriaSet()->DataSet()->FieldByName("ShengRiMonth")->AsString(), "") << "the panel stays empty";
  birthdays->RefreshAction1->Execute();
  H.RunUntilIdle();
  EXPECT_EQ(names(birthdays), std::vector<String>{"本月"});
  Click(birthdays->Button1);
  EXPECT_EQ(birthdays->Grid()->RowCount(), 5);
  EXPECT_EQ(Texts(), std::vector<String>{});
}

}  // namespace

namespace {

// A click on a cell focuses its row and, when the host listens, names the cell's field.
TEST_F(ListWindowTest, CellClickNamesTheFieldOrFocusesTheRow) {
  TXianluListFrm* f = Open();
  TzrGridcx* grid = f->Grid();
  TcxGridDBTableView* view = grid->View();
  int column = grid->FindColumnByFieldName("MingCheng")->Index();
  auto clickRow = [&](int Row) {
    TRect r = view->ViewInfo()->RecordsViewInfo()->Items(Row)->Cells(column)->Bounds;
    H.Advance(1000);
    H.Click(view->GetSite()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    H.RunUntilIdle();
  };
  clickRow(2);
  EXPECT_EQ(view->Controller()->FocusedRecordIndex(), 2);
  std::vector<String> fields;
  grid->OnCellClick = [&](TField* Field) { fields.push_back(Field ? Field->FieldName() : "(none)"); };
  clickRow(0);
  EXPECT_EQ(fields, std::vector<String>{"MingCheng"});
}

// A double-click on a row tells the host first, then names the field of the column that
// took the focus with it.
TEST_F(ListWindowTest, DoubleClickTellsTheGridThenNamesTheFocusedColumnsField) {
  TXianluListFrm* f = Open();
  TzrGridcx* grid = f->Grid();
  TcxGridDBTableView* view = grid->View();
  std::vector<String> events;
  grid->OnDblClick = [&](TObject* Sender) { events.push_back(Sender == grid ? "grid" : "(other)"); };
  grid->OnCellDblClick = [&](TField* Field) { events.push_back(Field ? Field->FieldName() : "(none)"); };
  for (const char* name : {"Quyv", "TianShu"}) {
    SCOPED_TRACE(name);
    events.clear();
    TRect r = view->ViewInfo()->RecordsViewInfo()->Items(1)->Cells(grid->FindColumnByFieldName(name)->Index())->Bounds;
    H.Advance(1000);
    H.DoubleClick(view->GetSite()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    H.RunUntilIdle();
    EXPECT_EQ(events, (std::vector<String>{"grid", name}));
  }
}

}  // namespace

#include "app/lists/BusinessLists.h"
#include "platform/ui/StdCtrls.h"

namespace {

// The route list's search combos offer the values in use and a picked one searches; the
// other lists leave their search combos without items, as free-text boxes, even when the
// column holds values.
TEST_F(ListWindowTest, RouteSearchCombosOfferTheValuesInUseOtherListsTakeFreeText) {
  TXianluListFrm* f = Open();
  ASSERT_NE(f, nullptr);
  TCustomComboBox* region = f->ComboBox1;  // 线路区域
  std::vector<String> offered;
  for (int i = 0; i < region->Items()->Count(); ++i) offered.push_back(region->Items()->Strings(i));
  EXPECT_EQ(offered, (std::vector<String>{"华中", "华北", "华南"}));
  TypeInto(region, offered[2]);
  Click(f->Button1);
  EXPECT_EQ(f->Grid()->RowCount(), 1);
  EXPECT_EQ(f->Set()->Query()->FieldByName("MingCheng")->AsString(), "桂林山水");

  struct TCase {
    const char* ClassName;
    const char* Insert;
    const char* Field;
  };
  const TCase cases[] = {
      {"TTuanduiListFrm", "insert into tuandui (Id, TuanDuiBianHao, XianluQvyv, TuanDuiDenJi) values (1, 'G1', '华东', '豪华')",
       "TuanDuiDenJi"},
      {"TGerenKeHuListFrm", "insert into gerenkehu (Id, XinMing, ChenShi) values (1, '张三', '杭州')", "ChenShi"},
      {"TYuangongListFrm", "insert into yuangong (Id, XinMing, ZhiWu) values (1, '李四', '经理')", "ZhiWu"},
      {"TTousuListFrm", "insert into tousu (Id, XianLu) values (1, '黄山')", "XianLu"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ClassName);
    AppDatabase->ExecSQL(c.Insert, {});
    auto* list = dynamic_cast<TListFrm*>(OpenListWindow(c.ClassName, "", false));
    ASSERT_NE(list, nullptr);
    H.RunUntilIdle();
    EXPECT_EQ(list->Grid()->RowCount(), 1);
    auto* combo = dynamic_cast<TCustomComboBox*>(list->CriterionControl(c.Field));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->Items()->Count(), 0);
  }
}

}  // namespace

namespace {

// A route renamed while the tour groups' list is open: the list reads the groups anew and
// shows the new route name; a list that cannot read its rows now leaves the groups' list
// behind, which the caller is told apart from the notice, and the notice asks for 刷新.
TEST_F(ListWindowTest, ListsOfTheRowsARenameCarriedToReadThemAnewOrSayTheyAreBehind) {
  AppDatabase->ExecSQL("insert into tuandui (Id, XianluMingCheng, TuanDuiBianHao) values (1, '长城一日游', 'T1')");
  auto* groups = dynamic_cast<TTuanduiListFrm*>(OpenListWindow("TTuanduiListFrm", "团队查询", false));
  H.RunUntilIdle();
  ASSERT_NE(groups, nullptr);
  ASSERT_EQ(groups->Set()->Query()->FieldByName("XianluMingCheng")->AsString(), "长城一日游");
  const auto rename = [](const String& Name) {
    RXianLu route;
    ASSERT_TRUE(TXianLuSet::LoadById(1, route));
    const RXianLu loaded = route;
    route.MingCheng = Name;
    ASSERT_TRUE(TXianLuSet::StoreRecord(route, &loaded));
  };

  bool behind = true;
  rename("长城二日游");
  String notice = TListFrm::FollowCarriedReferences(false, &behind);
  EXPECT_EQ(notice, "另有 1 个团队的线路名称已随之更新.");
  EXPECT_FALSE(behind);
  EXPECT_EQ(groups->Set()->Query()->FieldByName("XianluMingCheng")->AsString(), "长城二日游");

  rename("长城三日游");
  AppDatabase->ExecSQL("alter table tuandui rename to tuandui_away");  // the list cannot read its rows
  notice = TListFrm::FollowCarriedReferences(false, &behind);
  AppDatabase->ExecSQL("alter table tuandui_away rename to tuandui");
  EXPECT_EQ(notice, "另有 1 个团队的线路名称已随之更新.\r\n" + String(ListBehindText));
  EXPECT_TRUE(behind);
  EXPECT_EQ(groups->Set()->Query()->FieldByName("XianluMingCheng")->AsString(), "长城二日游") << "it shows what it showed";

  // Nothing carried: nothing to tell, nobody behind.
  notice = TListFrm::FollowCarriedReferences(false, &behind);
  EXPECT_EQ(notice, "");
  EXPECT_FALSE(behind);
  EXPECT_TRUE(Texts().empty()) << "nothing is shown unless asked";
}

}  // namespace

namespace {

// A date range of a search panel reads "出团时间 [from] 至 [to]": the 至 stands between the
// two date edits on their row, both dates show whole, nothing else of the panel is covered,
// and a date refused in the "to" edit is told under the range's caption, not under 至.
TEST_F(ListWindowTest, DateRangesOfTheSearchPanelsReadFromToWithTheRangesCaption) {
  struct TCase {
    const char* Class;
    const char* Label;
    const char* From;
    const char* To;
  };
  const TCase cases[] = {
      {"TTuanduiListFrm", "出团时间", "ChuTuanShiJian1", "ChuTuanShiJian2"},
      {"TTuanduiListFrm", "回团时间", "HuiTuanShiJian1", "HuiTuanShiJian2"},
      {"TYoukeZixunListFrm", "日期", "RiQi1", "RiQi2"},
      {"TBaomingListFrm", "报名日期", "BaomingRiqi1", "BaomingRiqi2"},
      {"TTousuListFrm", "投诉日期", "RiQi1", "RiQi2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(String(c.Class) + " " + c.Label);
    auto* f = dynamic_cast<TListFrm*>(OpenListWindow(c.Class, "", false));
    H.RunUntilIdle();
    ASSERT_NE(f, nullptr);
    TWinControl* from = f->CriterionControl(c.From);
    TWinControl* to = f->CriterionControl(c.To);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(from->Top(), to->Top());
    TLabel* joiner = nullptr;
    for (int i = 0; i < f->FindPanel1->ControlCount(); ++i)
      if (auto* l = dynamic_cast<TLabel*>(f->FindPanel1->Controls(i)))
        if (l->Caption() == "至" && l->Top() >= from->Top() && l->Top() < from->Top() + from->Height() &&
            l->Left() >= from->Left() + from->Width() && l->Left() + l->Width() <= to->Left())
          joiner = l;
    ASSERT_NE(joiner, nullptr) << "no 至 between the two dates";
    // No control or caption of the panel stands on another.
    for (int i = 0; i < f->FindPanel1->ControlCount(); ++i)
      for (int k = i + 1; k < f->FindPanel1->ControlCount(); ++k) {
        TControl* a = f->FindPanel1->Controls(i);
        TControl* b = f->FindPanel1->Controls(k);
        TRect overlap;
        if (a->Visible() && b->Visible()) {
          EXPECT_FALSE(IntersectRect(overlap, a->BoundsRect(), b->BoundsRect())) << a->Name() << " / " << b->Name();
        }
      }
    // A whole date fits the text area of either edit.
    for (TWinControl* date : {from, to}) {
      TypeInto(date, "20261214");
      auto* edit = dynamic_cast<TCustomDBEditEh*>(date);
      ASSERT_NE(edit, nullptr);
      ASSERT_EQ(edit->Text(), "2026-12-14");
      const int needed = CalcTextRect(edit->Font(), edit->Text(), Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX).Width();
      EXPECT_LE(needed + 2 * edit->TextMargins().X, edit->TextEditRect().Width());
    }
    SavePng((String("date-range-") + c.Class).c_str());

    TypeInto(to, "20261301");
    Dialogs.Answer(mrOk);
    Click(f->Button1);
    const std::vector<String> told = Texts();
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.back().find(String(c.Label) + ": "), String::npos) << told.back();
    f->Close();
    H.RunUntilIdle();
  }
}

}  // namespace

namespace {

// The day of a birthday search ("生日 [ ] 月 [ ] 日") is told under the birthday's caption
// when its text cannot be a day: 月 joins the two edits and names neither.
TEST_F(ListWindowTest, ARefusedBirthdayDayIsToldUnderTheBirthdaysCaption) {
  auto* f = dynamic_cast<TListFrm*>(OpenListWindow("TGerenKeHuListFrm", "个人客户", false));
  H.RunUntilIdle();
  ASSERT_NE(f, nullptr);
  auto* day = dynamic_cast<zrDBCtrls::TDBEdit*>(f->CriterionControl("ShengRiDay"));
  ASSERT_NE(day, nullptr);
  TypeInto(day, "5");
  day->SetText("5-");  // pasted
  Dialogs.Answer(mrOk);
  Click(f->Button1);
  const std::vector<String> told = Texts();
  ASSERT_FALSE(told.empty());
  EXPECT_NE(told.back().find("生日: "), String::npos) << told.back();
}

}  // namespace

namespace {

// 修改 on a list with no rows opens an editor on an empty record (Id 0) in browse state:
// nothing to save, delete, print or step back to; every data control usable.
TEST_F(ListWindowTest, EditOnAnEmptyListOpensAnEmptyRecordInBrowseState) {
  Exec("delete from xianlu");
  const char* lists[][2] = {
      {"TXianluListFrm", "线路查询"},   {"TTuanduiListFrm", "团队查询"}, {"TDanWeiKeHuListFrm", "单位客户"},
      {"TGerenKeHuListFrm", "个人客户"}, {"TLvXingSheListFrm", "旅行社"}, {"TJiaMengListFrm", "加盟客户"},
      {"TYuangongListFrm", "员工列表"},  {"TYoukeZixunListFrm", "游客咨询"}, {"TBaomingListFrm", "游客报名"},
      {"TTousuListFrm", "投诉列表"},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l[0]);
    auto* f = dynamic_cast<TListFrm*>(OpenListWindow(l[0], l[1], false));
    H.RunUntilIdle();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Grid()->DataSet()->IsEmpty());
    int before = Main->MDIChildCount();
    f->EditAction1Execute(nullptr);
    H.RunUntilIdle();
    ASSERT_EQ(Main->MDIChildCount(), before + 1);
    auto* editor = dynamic_cast<TEditorFrm*>(Main->ActiveMDIChild());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Enabled(editor), "NF>RX");
    EXPECT_TRUE(AllControlsEnabled(editor, true));
    EXPECT_EQ(Texts(), std::vector<String>{});
    f->Close();
    H.RunUntilIdle();
  }
}

}  // namespace

namespace {
// A tool bar's buttons as the user reads them: each caption, a separator as "|".
std::vector<String> ToolCaptions(TToolBar* Bar) {
  std::vector<String> out;
  for (int i = 0; i < Bar->ButtonCount(); ++i) {
    TToolButton* b = Bar->Buttons(i);
    out.push_back(b->Style() == tbsSeparator ? String("|") : b->Caption());
  }
  return out;
}
}  // namespace

// The list's tool bar: 新建 修改 删除 | 刷新 | 导出 打印 设置 | " 退出 ", the exit caption
// with its blanks also after the actions change state; the editor's: " 新建 " 打印 | 删除 |
// 保存 放弃 | 查找 前一个 后一个 刷新 | 退出, whichever state it is in.
TEST_F(ListWindowTest, ListAndEditorToolBarsReadInTheirOrderWithTheirCaptions) {
  TXianluListFrm* f = Open();
  ASSERT_NE(f, nullptr);
  const std::vector<String> list = {"新建", "修改", "删除", "|", "刷新", "|", "导出", "打印", "设置", "|", " 退出 "};
  EXPECT_EQ(ToolCaptions(f->ToolBar1), list);
  EXPECT_EQ(f->ToolBar1->Height(), 48);
  f->ExitAction1->SetEnabled(false);
  f->ExitAction1->SetEnabled(true);
  f->ExitAction1->SetHint("退出");
  EXPECT_EQ(ToolCaptions(f->ToolBar1), list);
  Press(f, f->NewAction1);
  TEditorFrm* editor = NewestEditor();
  ASSERT_NE(editor, nullptr);
  const std::vector<String> tools = {" 新建 ", "打印", "|", "删除", "|", "保存", "放弃", "|",
                                     "查找", "前一个", "后一个", "刷新", "|", "退出"};
  EXPECT_EQ(ToolCaptions(editor->ToolBar1), tools);
  editor->SetEditing(false);
  EXPECT_EQ(ToolCaptions(editor->ToolBar1), tools);
  for (TToolBar* bar : {f->ToolBar1, editor->ToolBar1})
    for (int i = 0; i < bar->ButtonCount(); ++i) {
      if (bar->Buttons(i)->Style() == tbsSeparator) continue;
      SCOPED_TRACE(bar->Buttons(i)->Caption());
      // 43 x 35, wider or taller only as far as the caption under the picture needs.
      EXPECT_GE(bar->Buttons(i)->Width(), 43);
      EXPECT_GE(bar->Buttons(i)->Height(), 35);
    }
}

#include "platform/ui/StdCtrls.h"

namespace {

// Each directory window: its caption, the grid's columns as the table object's fields give
// them (no stored layout), and its panel's captions, also where they differ from the grid's.
TEST_F(ListWindowTest, EachDirectoryShowsItsColumnsAndPanelCaptions) {
  struct TCase {
    const char* Class;
    const char* Caption;
    std::vector<String> Grid;
    std::vector<std::pair<const char*, const char*>> Panel;  // control, its caption
  };
  auto contact = [](const char* Name) {
    return std::vector<String>{"Id", Name, "城市", "地址", "联系人", "联系电话", "电子邮件", "传真", "说明"};
  };
  const std::vector<std::pair<const char*, const char*>> contactPanel = {{"Edit1", "名称"}, {"Edit7", "Email"},
                                                                          {"ComboBox1", "城市"}};
  const TCase cases[] = {
      {"THuoCheListFrm", "火车时刻表",
       {"Id", "车次", "始发站", "抵达站", "距离", "过夜数", "始发时间", "抵达时间", "空调", "说明"},
       {{"Edit1", "车次"}, {"Edit5", "过夜数"}, {"DateTimePicker1", "始发时间"}}},
      {"TQiCheListFrm", "汽车时刻表", {"Id", "始发站", "抵达站", "距离", "始发时间", "抵达时间", "空调", "说明"},
       {{"Edit2", "始发站"}, {"ComboBox1", "空调"}}},
      {"TLunChuanListFrm", "轮船时刻表", {"Id", "船次名称", "始发站", "抵达站", "始发时间", "抵达时间", "船舱等级", "说明"},
       {{"Edit1", "船次"}, {"ComboBox1", "等级"}}},
      {"TFeijiListFrm", "飞机时刻表",
       {"Id", "航班号", "始发站", "抵达站", "始发时间", "抵达时间", "机型", "航空公司", "班期", "说明"},
       {{"ComboBox2", "机型"}, {"ComboBox3", "舫空公司"}, {"ComboBox1", "班期"}}},
      {"TJingdianListFrm", "景点列表", {"Id", "景点名称", "城市", "联系人", "联系电话", "说明"},
       {{"Edit1", "景点名称"}, {"ComboBox1", "城市"}}},
      {"TJiudianListFrm", "酒店列表", {"Id", "酒店名称", "城市", "联系人", "联系电话", "星级", "地址", "说明"},
       {{"ComboBox2", "星级"}, {"Edit4", "地址"}}},
      {"TCanyinListFrm", "特色餐饮", {"Id", "场所名称", "城市", "地址", "联系人", "联系电话", "说明"},
       {{"Edit1", "场所名称"}, {"Edit3", "联系电话"}}},
      {"TGuowuListFrm", "购物场所", {"Id", "场所名称", "城市", "地址", "联系人", "联系电话", "说明"},
       {{"Edit1", "场所名称"}}},
      {"TDingpiaoListFrm", "各订票点", contact("场所名称"), contactPanel},
      {"TQianzhengListFrm", "签证公司", contact("单位名称"), contactPanel},
      {"TDaoyouListFrm", "导游公司", contact("名称"), contactPanel},
      {"TCheduiListFrm", "旅游车队", contact("名称"), contactPanel},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class);
    auto* f = dynamic_cast<TListFrm*>(OpenListWindow(c.Class, c.Caption, false));
    H.RunUntilIdle();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), c.Caption);
    std::vector<String> grid;
    TcxGridDBTableView* view = f->Grid()->View();
    for (int i = 0; i < view->ColumnCount(); ++i) {
      EXPECT_TRUE(view->Columns(i)->Visible());
      grid.push_back(view->Columns(i)->Caption());
    }
    EXPECT_EQ(grid, c.Grid);
    for (const auto& [control, caption] : c.Panel) {
      SCOPED_TRACE(control);
      auto* w = dynamic_cast<TWinControl*>(f->FindComponent(control));
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->Parent(), static_cast<TWinControl*>(f->FindComponent("EditPanel1")));
      String label = "(none)";
      for (int i = 0; i < w->Parent()->ControlCount(); ++i)
        if (auto* l = dynamic_cast<TLabel*>(w->Parent()->Controls(i)); l != nullptr && l->FocusControl() == w)
          label = l->Caption();
      EXPECT_EQ(label, caption);
    }
    f->Close();
    H.RunUntilIdle();
  }
}

}  // namespace

namespace {

// 打印 of every list hands its rows and criteria to the report chooser of its own group; each
// search panel stands at its own height.
TEST_F(ListWindowTest, EveryListPrintsThroughItsOwnReportGroup) {
  const std::pair<const char*, int> cases[] = {
      {"TXianluListFrm", 2},    {"TTuanduiListFrm", 4},   {"TDanWeiKeHuListFrm", 7}, {"TGerenKeHuListFrm", 9},
      {"TLvXingSheListFrm", 11}, {"TJiaMengListFrm", 29},  {"TYuangongListFrm", 26},  {"TYoukeZixunListFrm", 24},
      {"TBaomingListFrm", 25},  {"TTousuListFrm", 27},    {"THuoCheListFrm", 12},    {"TQiCheListFrm", 13},
      {"TLunChuanListFrm", 14}, {"TFeijiListFrm", 15},    {"TJingdianListFrm", 16},  {"TJiudianListFrm", 17},
      {"TCanyinListFrm", 18},   {"TGuowuListFrm", 19},    {"TDingpiaoListFrm", 20},  {"TQianzhengListFrm", 21},
      {"TDaoyouListFrm", 22},   {"TCheduiListFrm", 23},
  };
  int group = -1;
  std::vector<TDataSet*> sets;
  SetShowReporter([&](const std::vector<TDataSet*>& DataSets, int Group, const TRecordOrder&) {
    group = Group;
    sets = DataSets;
  });
  // The search panel's height in each, in the same order; the directories' edit panel.
  const int heights[] = {185, 217, 185, 241, 161, 81, 161, 137, 185, 113, 81, 81, 81, 81, 81, 81, 81, 81, 81, 81, 81, 81};
  static_assert(std::size(heights) == std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& [cls, expected] = cases[i];
    SCOPED_TRACE(cls);
    auto* f = dynamic_cast<TListFrm*>(OpenListWindow(cls, cls, false));
    H.RunUntilIdle();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FindPanel1->Height(), heights[i]);
    if (auto* panel = dynamic_cast<TControl*>(f->FindComponent("EditPanel1"))) {
      EXPECT_EQ(panel->Height(), 109);
    }
    group = -1;
    Press(f, f->PrintAction1);
    EXPECT_EQ(group, expected);
    EXPECT_EQ(sets, (std::vector<TDataSet*>{f->Grid()->DataSet(), f->CriteriaSet()->DataSet()}));
    f->Close();
    H.RunUntilIdle();
  }
  SetShowReporter(ShowProjReporter);
}

}  // namespace

namespace {

// 删除 in every list demands the table's own delete right: without it only the rights
// message shows and the row stays.
TEST_F(ListWindowTest, EveryListDeletesOnlyWithItsOwnRight) {
  struct TCase {
    const char* Class;
    const char* Table;
    int Right;
  };
  const TCase cases[] = {
      {"TXianluListFrm", "xianlu", 1},       {"TTuanduiListFrm", "tuandui", 3},     {"TDanWeiKeHuListFrm", "danweikehu", 5},
      {"TGerenKeHuListFrm", "gerenkehu", 8}, {"TLvXingSheListFrm", "lvxingshe", 10}, {"TJiaMengListFrm", "jiameng", 32},
      {"TYuangongListFrm", "yuangong", 27},  {"TYoukeZixunListFrm", "youkezixun", 23}, {"TBaomingListFrm", "baoming", 25},
      {"TTousuListFrm", "tousu", 29},        {"THuoCheListFrm", "huoche", 11},      {"TQiCheListFrm", "qiche", 12},
      {"TLunChuanListFrm", "lunchuan", 13},  {"TFeijiListFrm", "feiji", 14},        {"TJingdianListFrm", "jingdian", 15},
      {"TJiudianListFrm", "jiudian", 16},    {"TCanyinListFrm", "canyin", 17},      {"TGuowuListFrm", "guowu", 18},
      {"TDingpiaoListFrm", "dingpiao", 19},  {"TQianzhengListFrm", "qianzheng", 20}, {"TDaoyouListFrm", "daoyou", 21},
      {"TCheduiListFrm", "chedui", 22},
  };
  // One row in each table (the routes are there); a sign-up shows with its group.
  for (const TCase& c : cases)
    if (String(c.Table) != "xianlu") AppDatabase->ExecSQL(String("insert into ") + c.Table + " (Id) values (1)");
  AppDatabase->ExecSQL("update baoming set TuanduiId=1");
  AppOperator->LoginId = "wang";
  AppOperator->Rights = "";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Class);
    auto* f = dynamic_cast<TListFrm*>(OpenListWindow(c.Class, c.Class, false));
    H.RunUntilIdle();
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->Grid()->DataSet()->IsEmpty());
    const String before = Value(String("select count(*) from ") + c.Table);
    Dialogs.Answer(mrOk);
    Press(f, f->DeleteAction1);
    EXPECT_EQ(Dialogs.Calls().back().Text, Format("\r\n对不起,您没有该功能的操作权限,请与管理员联系(%d).\t", {c.Right}));
    EXPECT_EQ(Dialogs.Pending(), 0u);
    EXPECT_EQ(Value(String("select count(*) from ") + c.Table), before);
    f->Close();
    H.RunUntilIdle();
  }
}

}  // namespace
