// The handlers the designed windows of the lists bind to their controls: each control's
// event runs the window's handler of that name, and the handler runs when called by its
// name, as a stored form binds it and a script calls it.
#include <any>
#include <type_traits>

#include "app/lists/DataExporter.h"
#include "app/lists/ListsUnit.h"
#include "app/lists/SortDlg.h"
#include "app/lists/TuanduiEditor.h"
#include "app/lists/TuanduiPickFrm.h"
#include "app/lists/XianluEditor.h"
#include "app/lists/xVisible.h"
#include "app/lists/zrDBGrids.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/TabCtrls.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

class FormHandlersTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    InitializeListsUnit();
    AppDatabase->ExecSQL("insert into xianlu (Id, MingCheng, Quyv, TianShu, ChengRenJia, ErTongJia) values "
                         "(1, '黄山三日游', '华东', 3, 0, 0)");
    AppDatabase->ExecSQL("insert into tuandui (Id, TuanDuiBianHao, XianluMingCheng) values (1, 'G1', '黄山三日游')");
  }
  void TearDown() override {
    FinalizeListsUnit();
    EditorTest::TearDown();
  }
  // The name of the published method of Window that the handler runs (empty: none).
  template <class E>
  static String Bound(const E& Handler, TObject* Window) {
    TObject* instance = nullptr;
    PMethodInfo method = nullptr;
    if constexpr (std::is_same_v<E, TNotifyEvent>) method = MethodOfHandler(Handler, &instance);
    else method = MethodOfHandler(std::any(Handler), &instance);
    return method != nullptr && instance == Window ? method->Name : String();
  }
  // Runs Window's handler of that name as a script does (no sender); false when it has none.
  static bool CallByName(TObject* Window, const char* Name) {
    PMethodInfo method = FindPublishedMethod(Window->ClassType(), Name);
    if (method == nullptr) return false;
    method->Call(Window, nullptr);
    return true;
  }
};

TEST_F(FormHandlersTest, ControlsRunTheWindowsHandlersOfTheirNames) {
  auto* route = MakeWindow<TXianluEditFrm>(Main.get());
  auto* group = MakeWindow<TTuanduiEditFrm>(Main.get());
  TTuanduiPickFrm picker(nullptr);
  picker.AfterConstruction();
  TxVisibleFrm chooser(nullptr);
  chooser.AfterConstruction();
  TSortFrm sorter(nullptr);
  sorter.AfterConstruction();
  TDataExporterFrm wizard(nullptr, picker.Set()->Query());
  wizard.AfterConstruction();

  struct TCase {
    TObject* Window;
    String Runs;     // the handler the control's event runs
    const char* Name;  // the one it should run
  };
  const TCase cases[] = {
      {route, Bound(route->TabControl1->OnChange, route), "TabControl1Change"},
      {group, Bound(group->ComboBox4->OnSelect, group), "ComboBox4Select"},
      {&picker, Bound(picker.btnOk1->OnClick, &picker), "btnOk1Click"},
      {&picker, Bound(picker.Grid()->OnDblClick, &picker), "btnOk1Click"},
      {&chooser, Bound(chooser.StringGrid1->OnClick, &chooser), "StringGrid1Click"},
      {&chooser, Bound(chooser.StringGrid1->OnSelectCell, &chooser), "StringGrid1SelectCell"},
      {&chooser, Bound(chooser.Button3->OnClick, &chooser), "Button3Click"},
      {&chooser, Bound(chooser.StringGrid1->OnRowMoved, &chooser), "StringGrid1RowMoved"},
      {&chooser, Bound(chooser.upBtn1->OnClick, &chooser), "UpBtn1Click"},
      {&chooser, Bound(chooser.downBtn1->OnClick, &chooser), "DownBtn1Click"},
      {&sorter, Bound(sorter.StringGrid1->OnDblClick, &sorter), "StringGrid1DblClick"},
      {&sorter, Bound(sorter.StringGrid1->OnSelectCell, &sorter), "StringGrid1SelectCell"},
      {&sorter, Bound(sorter.StringGrid1->OnRowMoved, &sorter), "StringGrid1RowMoved"},
      {&sorter, Bound(sorter.upBtn1->OnClick, &sorter), "UpBtn1Click"},
      {&sorter, Bound(sorter.downBtn1->OnClick, &sorter), "DownBtn1Click"},
      {&wizard, Bound(wizard.AddBtn1->OnClick, &wizard), "AddBtn1Click"},
      {&wizard, Bound(wizard.ListBox1->OnDblClick, &wizard), "AddBtn1Click"},
      {&wizard, Bound(wizard.RemoveBtn1->OnClick, &wizard), "RemoveBtn1Click"},
      {&wizard, Bound(wizard.ListBox2->OnDblClick, &wizard), "RemoveBtn1Click"},
      {&wizard, Bound(wizard.ListBox1->OnClick, &wizard), "ListBox1Click"},
      {&wizard, Bound(wizard.ListBox2->OnClick, &wizard), "ListBox2Click"},
      {&wizard, Bound(wizard.upBtn1->OnClick, &wizard), "upBtn1Click"},
      {&wizard, Bound(wizard.downBtn1->OnClick, &wizard), "downBtn1Click"},
      {&wizard, Bound(wizard.NxtBtn1->OnClick, &wizard), "NxtBtn1Click"},
      {&wizard, Bound(wizard.PriBtn1->OnClick, &wizard), "PriBtn1Click"},
      {&wizard, Bound(wizard.RadioGroup1->OnClick, &wizard), "RadioGroup1Click"},
      {&wizard, Bound(wizard.Button2->OnClick, &wizard), "Button2Click"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(String(c.Window->ClassType()->Name) + "." + c.Name);
    EXPECT_EQ(c.Runs, c.Name);
    EXPECT_NE(FindPublishedMethod(c.Window->ClassType(), c.Name), nullptr);
  }
}

TEST_F(FormHandlersTest, HandlersCalledByNameDoWhatTheirControlsDo) {
  // The route editor's second tab shows its page.
  auto* route = MakeWindow<TXianluEditFrm>(Main.get());
  route->TabControl1->SetTabIndex(1);
  route->Panel1->SetVisible(true);
  route->Panel2->SetVisible(false);
  ASSERT_TRUE(CallByName(route, "TabControl1Change"));
  EXPECT_TRUE(route->Panel2->Visible());
  EXPECT_FALSE(route->Panel1->Visible());

  // The chosen route's region goes into the group.
  auto* group = MakeWindow<TTuanduiEditFrm>(Main.get());
  group->ComboBox4->SetItemIndex(group->ComboBox4->Items()->IndexOf("黄山三日游"));
  ASSERT_GE(group->ComboBox4->ItemIndex(), 0);
  ASSERT_TRUE(CallByName(group, "ComboBox4Select"));
  EXPECT_EQ(group->ComboBox1->Text(), "华东");

  // 确定 hands the current group to the callback.
  TTuanduiPickFrm picker(nullptr);
  picker.AfterConstruction();
  String picked;
  picker.FOnPick = [&](RTuanDui& Group) {
    picked = Group.TuanDuiBianHao;
    return 0;
  };
  ASSERT_TRUE(CallByName(&picker, "btnOk1Click"));
  EXPECT_EQ(picked, "G1");

  // The column chooser's click switches the tick, 确定 hands the ticks back.
  RColItems items{{0, "线路名称", true}};
  TxVisibleFrm chooser(nullptr);
  chooser.AfterConstruction();
  chooser.SetItems(&items);
  ASSERT_TRUE(CallByName(&chooser, "StringGrid1Click"));
  ASSERT_TRUE(CallByName(&chooser, "Button3Click"));
  EXPECT_FALSE(items[0].Visible);
  EXPECT_EQ(chooser.ModalResult(), mrOk);

  // The chooser's move buttons follow a moved row; they move nothing themselves.
  RColItems three{{0, "线路区域", true}, {1, "线路名称", false}, {2, "行程天数", true}};
  chooser.SetItems(&three);
  chooser.StringGrid1RowMoved(chooser.StringGrid1, 0, 2);
  EXPECT_TRUE(chooser.upBtn1->Enabled());
  EXPECT_FALSE(chooser.downBtn1->Enabled());
  chooser.StringGrid1RowMoved(chooser.StringGrid1, 2, 1);
  EXPECT_TRUE(chooser.upBtn1->Enabled());
  EXPECT_TRUE(chooser.downBtn1->Enabled());
  ASSERT_TRUE(CallByName(&chooser, "UpBtn1Click"));
  ASSERT_TRUE(CallByName(&chooser, "DownBtn1Click"));
  EXPECT_EQ(chooser.StringGrid1->Cells(0, 0) + chooser.StringGrid1->Cells(0, 1) + chooser.StringGrid1->Cells(0, 2),
            "线路区域线路名称行程天数");

  // A script's double-clicks each turn the row's direction, as presses of the mouse do.
  TSortFrm sorter(nullptr);
  sorter.AfterConstruction();
  sorter.LoadFields(picker.Set()->Query(), true);
  ASSERT_TRUE(CallByName(&sorter, "StringGrid1DblClick"));
  EXPECT_EQ(sorter.StringGrid1->Cells(1, 0), "升序");
  ASSERT_TRUE(CallByName(&sorter, "StringGrid1DblClick"));
  EXPECT_EQ(sorter.StringGrid1->Cells(1, 0), "降序");

  // The wizard's 下一步 turns to the output page.
  TDataExporterFrm wizard(nullptr, picker.Set()->Query());
  wizard.AfterConstruction();
  ASSERT_TRUE(CallByName(&wizard, "NxtBtn1Click"));
  EXPECT_EQ(wizard.PageControl1->ActivePage(), wizard.TabSheet2);
}

}  // namespace
