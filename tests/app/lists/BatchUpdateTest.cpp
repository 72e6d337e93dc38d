// 批量更新 of a list while another operator works on the same rows through a connection of
// their own, on both engines: each row is checked against the database before it is posted,
// so a row the other operator changed since the list read it stops the batch there with
// "批量更新在此停止": the rows before it are written, that row and the later ones keep what
// the database holds, the other operator's change included. And the keys of the dialogs:
// Return in 值为 and Ctrl+Enter in every dialog press 确定.
#include <functional>
#include <utility>

#include "DbTestSupport.h"
#include "app/lists/BatchUpdate.h"
#include "app/lists/BusinessLists.h"
#include "app/lists/XianluList.h"
#include "app/shell/ListWindows.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Menus.h"
#include "suite/grid/cxGridDBTableView.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

using dbtest::TEngine;

class BatchUpdateTwoOperatorsTest : public EditorTest, public ::testing::WithParamInterface<TEngine> {
protected:
  void SetUp() override {
    REQUIRE_ENGINE(GetParam());
    EditorTest::SetUp();
    InitializeListsUnit();
    Started = true;
    const String conn = dbtest::FreshConnectionString(GetParam());
    ASSERT_TRUE(AppDatabase->Connect(conn));
    PrepareDatabase();
    ASSERT_TRUE(Other.Connect(conn));
    for (int id : {1, 2, 3})
      Exec("insert into tuandui (Id, TuanDuiBianHao, XianluMingCheng, XianluQvyv, TuanDuiDenJi) values (" +
           std::to_string(id) + ", 'G" + std::to_string(id) + "', '黄山', '华东', '标准')");
  }
  void TearDown() override {
    if (!Started) return;
    Main.reset();
    FinalizeListsUnit();
    EditorTest::TearDown();
  }
  // A group's row as the database holds it: number, region, grade.
  static String Stored(int Id) {
    return Value("select TuanDuiBianHao || '/' || XianluQvyv || '/' || TuanDuiDenJi from tuandui where Id=" +
                 std::to_string(Id));
  }
  // The grade each row of the list shows, in row order.
  static std::vector<String> Shown(TTuanduiListFrm* F) {
    std::vector<String> grades;
    TDataSet* set = F->Set()->Query();
    for (set->First(); !set->Eof(); set->Next()) grades.push_back(set->FieldByName("TuanDuiDenJi")->AsString());
    return grades;
  }
  bool Started = false;
  TDatabase Other;  // the other operator's program
};

TEST_P(BatchUpdateTwoOperatorsTest, ARowAnotherOperatorChangedStopsTheBatchThereAndKeepsTheirChange) {
  auto* f = dynamic_cast<TTuanduiListFrm*>(OpenListWindow("TTuanduiListFrm", "团队查询", false));
  ASSERT_NE(f, nullptr);
  H.RunUntilIdle();
  ASSERT_EQ(f->Grid()->RowCount(), 3);
  // A host that lets the operator select several rows: all three.
  TcxGridDBTableView* view = f->Grid()->View();
  view->OptionsSelection()->SetMultiSelect(true);
  view->Controller()->SelectAll();
  ASSERT_EQ(view->Controller()->SelectedRecordCount(), 3);

  H.Then([&] {
    auto* dialog = dynamic_cast<TBatchUpdateFrm*>(Screen->ActiveCustomForm());
    ASSERT_NE(dialog, nullptr);
    dialog->ComboBox1->SetItemIndex(dialog->ComboBox1->Items()->IndexOf("团队等级"));
    TypeInto(dialog->Edit1, "豪华");
    // While the dialog is open, the other operator moves the second group to another region.
    Other.ExecSQL("update tuandui set XianluQvyv='西南' where Id=2");
    H.Click(Centre(dialog->Button1));
  });
  Dialogs.Answer(mrNo);  // keep the list as it is
  TMenuItem* item = f->Grid()->PopupMenuZr()->Items()->Find("批量更新...");
  ASSERT_NE(item, nullptr);
  item->Click();
  H.RunUntilIdle();

  ASSERT_FALSE(Texts().empty());
  EXPECT_NE(Texts().back().find("该记录已被其他操作员修改"), String::npos) << Texts().back();
  EXPECT_NE(Texts().back().find("批量更新在此停止"), String::npos) << Texts().back();
  EXPECT_EQ(Dialogs.Pending(), 0u);
  // The first row is written; the second keeps the other operator's region and its own
  // grade, the third is not reached.
  EXPECT_EQ(Stored(1), "G1/华东/豪华");
  EXPECT_EQ(Stored(2), "G2/西南/标准");
  EXPECT_EQ(Stored(3), "G3/华东/标准");
  // The list shows the written row and nothing of the batch on the others: the second row
  // was checked before it was posted, and its edit was cancelled.
  EXPECT_EQ(f->Set()->Query()->State(), dsBrowse);
  EXPECT_EQ(Shown(f), (std::vector<String>{"豪华", "标准", "标准"}));

  // A second run, with the list read again, goes through every row.
  f->RefreshAction1Execute(nullptr);
  view->Controller()->SelectAll();
  H.Then([&] {
    auto* dialog = dynamic_cast<TBatchUpdateFrm*>(Screen->ActiveCustomForm());
    ASSERT_NE(dialog, nullptr);
    dialog->ComboBox1->SetItemIndex(dialog->ComboBox1->Items()->IndexOf("团队等级"));
    TypeInto(dialog->Edit1, "经典");
    H.Click(Centre(dialog->Button1));
  });
  item->Click();
  H.RunUntilIdle();
  EXPECT_EQ(Stored(1), "G1/华东/经典");
  EXPECT_EQ(Stored(2), "G2/西南/经典");
  EXPECT_EQ(Stored(3), "G3/华东/经典");
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchUpdateTwoOperatorsTest, ::testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const auto& Info) { return String(dbtest::EngineName(Info.param)); });

// Ctrl+Enter presses 确定 in the dialogs of a list as in every input window: 批量更新 (where
// Return in 值为 does too), the column chooser and the sort dialog.
class ListDialogKeysTest : public ListsUnitTest {
protected:
  void SetUp() override {
    ListsUnitTest::SetUp();
    for (int id : {1, 2})
      Exec("insert into xianlu (Id, MingCheng, Quyv, TianShu) values (" + std::to_string(id) + ", '线" +
           std::to_string(id) + "', '华北', " + std::to_string(id) + ")");
    List = dynamic_cast<TXianluListFrm*>(OpenListWindow("TXianluListFrm", "线路查询", false));
    ASSERT_NE(List, nullptr);
    H.RunUntilIdle();
  }
  TXianluListFrm* List = nullptr;
};

TEST_F(ListDialogKeysTest, ReturnInTheValueAndCtrlEnterConfirmTheBatchUpdate) {
  struct TCase {
    const char* Value;
    bool Ctrl;
  };
  for (const TCase& c : {TCase{"西南", false}, TCase{"川西", true}}) {
    SCOPED_TRACE(c.Value);
    List->Set()->Query()->First();
    H.Then([&] {
      auto* dialog = dynamic_cast<TBatchUpdateFrm*>(Screen->ActiveCustomForm());
      ASSERT_NE(dialog, nullptr);
      dialog->ComboBox1->SetItemIndex(dialog->ComboBox1->Items()->IndexOf("线路区域"));
      TypeInto(dialog->Edit1, c.Value);
      if (c.Ctrl) dialog->ComboBox1->SetFocus();  // Ctrl+Enter from any field
      H.Key(VK_RETURN, false, c.Ctrl);
      H.RunUntilIdle();
      // Pressed, 确定 closes the dialog once it waits again; otherwise it is closed here.
      EXPECT_EQ(dialog->ModalResult(), mrOk);
      if (dialog->ModalResult() != mrOk) dialog->SetModalResult(mrCancel);
    });
    List->BatchUpdateAction1Execute(nullptr);
    H.RunUntilIdle();
    EXPECT_EQ(Value("select Quyv from xianlu where Id=1"), c.Value);
    EXPECT_EQ(Value("select Quyv from xianlu where Id=2"), "华北");
  }
}

TEST_F(ListDialogKeysTest, CtrlEnterConfirmsTheColumnChooserAndTheSortDialog) {
  const std::pair<const char*, std::function<void()>> dialogs[] = {
      {"列选择", [&] { List->Grid()->ChooseColumns(); }},
      {"排序", [&] { List->Grid()->SortDialog(); }},
  };
  for (const auto& dialogCase : dialogs) {
    const char* caption = dialogCase.first;
    SCOPED_TRACE(caption);
    bool pressed = false;
    H.Then([&] {
      TCustomForm* dialog = Screen->ActiveCustomForm();
      ASSERT_NE(dialog, nullptr);
      ASSERT_EQ(dialog->Caption(), caption);
      H.Key(VK_RETURN, false, true);
      H.RunUntilIdle();
      pressed = dialog->ModalResult() == mrOk;
      if (!pressed) dialog->SetModalResult(mrCancel);
    });
    dialogCase.second();
    H.RunUntilIdle();
    EXPECT_TRUE(pressed);
  }
}

}  // namespace
