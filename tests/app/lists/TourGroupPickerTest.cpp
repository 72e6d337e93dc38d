// The tour-group picker as a sign-up meets it: every group listed, the current one handed
// to the callback by 确定 or a double-click, the callback deciding whether it closes.
#include "app/lists/ListsUnit.h"
#include "app/lists/TuanduiPickFrm.h"
#include "app/lists/zrDBGrids.h"
#include "platform/db/DataSet.h"
#include "suite/grid/cxGridDBTableView.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

class TourGroupPickerTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    InitializeListsUnit();
  }
  void TearDown() override {
    FinalizeListsUnit();
    EditorTest::TearDown();
  }
  void AddGroups() {
    for (int id : {1, 2, 3})
      AppDatabase->ExecSQL("insert into tuandui (Id, TuanDuiBianHao, XianluMingCheng) values (:I, :B, '黄山')",
                           {DBParam("I", id), DBParam("B", "G" + std::to_string(id))});
  }
  static TTuanduiPickFrm* Picker() { return dynamic_cast<TTuanduiPickFrm*>(Screen->ActiveCustomForm()); }
  void Click(TControl* C) {
    H.Advance(1000);
    H.Click(Centre(C));
    H.RunUntilIdle();
  }
};

TEST_F(TourGroupPickerTest, OkHandsTheCurrentGroupAndTheCallbackDecidesWhetherItCloses) {
  AddGroups();
  std::vector<String> picked;
  int rows = -1;
  H.Then([&] {
    TTuanduiPickFrm* p = Picker();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Caption(), "选择团队");
    EXPECT_EQ(p->Grid()->Tag(), 3);
    rows = p->Grid()->RowCount();
    p->Set()->Query()->Next();  // G2
    Click(p->btnOk1);           // the callback keeps it open
    EXPECT_EQ(Picker(), p);
    EXPECT_EQ(p->Set()->Query()->FieldByName("TuanDuiBianHao")->AsString(), "G2");
    Click(p->btnOk1);  // now taken
  });
  bool taken = SelectTourGroup([&](RTuanDui& Group) {
    picked.push_back(Group.TuanDuiBianHao);
    return picked.size() == 1 ? 0 : int(mrOk);
  });
  EXPECT_TRUE(taken);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(picked, (std::vector<String>{"G2", "G2"}));
}

TEST_F(TourGroupPickerTest, DoubleClickOnARowPicksIt) {
  AddGroups();
  String picked;
  H.Then([&] {
    TTuanduiPickFrm* p = Picker();
    ASSERT_NE(p, nullptr);
    TcxGridDBTableView* view = p->Grid()->View();
    TRect cell = view->ViewInfo()->RecordsViewInfo()->Items(2)->Cells(1)->Bounds;
    H.Advance(1000);
    H.DoubleClick(view->GetSite()->ClientToScreen({(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2}));
    H.RunUntilIdle();
  });
  EXPECT_TRUE(SelectTourGroup([&](RTuanDui& Group) {
    picked = Group.TuanDuiBianHao;
    return int(mrOk);
  }));
  EXPECT_EQ(picked, "G3");
}

TEST_F(TourGroupPickerTest, WithoutGroupsOrCallbackOnlyCancelCloses) {
  bool called = false;
  H.Then([&] {
    TTuanduiPickFrm* p = Picker();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->btnOk1->Enabled());
    Click(p->btnOk1);  // no groups: nothing
    EXPECT_EQ(Picker(), p);
    Click(p->Button2);
  });
  EXPECT_FALSE(SelectTourGroup([&](RTuanDui&) {
    called = true;
    return int(mrOk);
  }));
  EXPECT_FALSE(called);

  AddGroups();
  H.Then([&] {
    TTuanduiPickFrm* p = Picker();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->btnOk1->Enabled());
    p->btnOk1Click(nullptr);  // as the grid's double-click would
    EXPECT_EQ(Picker(), p);
    H.Key(VK_ESCAPE);
    H.RunUntilIdle();
  });
  EXPECT_FALSE(SelectTourGroup(nullptr));
}

}  // namespace

#include "app/lists/BusinessLists.h"
#include "app/shell/ListWindows.h"

namespace {

// 新建 in the sign-up list asks for the group first; the editor opens on a new sign-up
// for the group chosen, and cancelling the picker opens nothing.
TEST_F(TourGroupPickerTest, SignupListStartsANewSignupForThePickedGroup) {
  AddGroups();
  auto* list = dynamic_cast<TBaomingListFrm*>(OpenListWindow("TBaomingListFrm", "游客报名", false));
  ASSERT_NE(list, nullptr);
  H.RunUntilIdle();
  H.Then([&] {
    TTuanduiPickFrm* p = Picker();
    ASSERT_NE(p, nullptr);
    Click(p->Button2);
  });
  list->NewAction1->Execute();
  H.RunUntilIdle();
  EXPECT_EQ(Main->ActiveMDIChild(), list);

  H.Then([&] {
    TTuanduiPickFrm* p = Picker();
    ASSERT_NE(p, nullptr);
    p->Set()->Query()->Last();  // G3
    Click(p->btnOk1);
  });
  list->NewAction1->Execute();
  H.RunUntilIdle();
  auto* editor = dynamic_cast<TBaomingEditFrm*>(Main->ActiveMDIChild());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Owner(), list);
  EXPECT_EQ(editor->Edit10->Text(), "G3");
  EXPECT_TRUE(editor->SaveAction1->Enabled());  // editing a new sign-up
}

// The picker comes up by the pointer, as the program's dialogs do, kept on the screen: asked
// for from 新建 in the top-left corner of the sign-up list it stands in that corner.
TEST_F(TourGroupPickerTest, PickerOpensByThePointerKeptOnTheScreen) {
  AddGroups();
  auto* list = dynamic_cast<TBaomingListFrm*>(OpenListWindow("TBaomingListFrm", "游客报名", false));
  ASSERT_NE(list, nullptr);
  H.RunUntilIdle();
  TRect placed;
  H.Then([&] {
    TTuanduiPickFrm* p = Picker();
    ASSERT_NE(p, nullptr);
    placed = p->BoundsRect();
    Click(p->Button2);
  });
  TToolButton* button = nullptr;
  for (int i = 0; i < list->ToolBar1->ButtonCount(); ++i)
    if (list->ToolBar1->Buttons(i)->Action() == list->NewAction1) button = list->ToolBar1->Buttons(i);
  ASSERT_NE(button, nullptr);
  H.Advance(1000);
  H.Click(Centre(button));
  H.RunUntilIdle();
  EXPECT_EQ(placed, Bounds(20, 20, 700, 500));
}

}  // namespace
