// The search-panel controls on a tour-group criteria row: the focused control is aqua,
// a read-only one keeps its colour, the combo box does not complete typed letters.
#include "app/lists/zrDBCtrls.h"

#include "app/data/MasterTables.h"
#include "platform/db/DataSet.h"
#include "platform/gfx/Colors.h"
#include "tests/app/lists/EditorTestSupport.h"

namespace {

// Puts three data-bound controls on one form and checks how their colours and text respond to
// simulated input. The controls share one data source over the criteria's data set, so a value
// typed into a control can be read back from the criteria. Clicks, keys and typing go through H,
// and RunUntilIdle follows before a test reads colour or text, so that pending work is done by
// then.
class zrDBCtrlsTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    Where = std::make_unique<TTuanDuiWhere>();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBoundsRect(Rect(100, 100, 600, 300));
    Source = new TDataSource(Form.get());
    Source->SetDataSet(Where->DataSet());
    Edit = new zrDBCtrls::TDBEdit(Form.get());
    Combo = new zrDBCtrls::TDBComboBox(Form.get());
    Date = new zrDBCtrls::TDBDateTimeEditEh(Form.get());
    int x = 10;
    // Lefts come out as 10, 160 and 310, leaving 10 pixels between controls. The Tab test expects
    // focus to move in this same order.
    for (TWinControl* c : std::initializer_list<TWinControl*>{Edit, Combo, Date}) {
      c->SetParent(Form.get());
      c->SetBounds(x, 10, 140, 21);
      c->SetTabStop(true);
      x += 150;
    }
    Edit->SetDataSource(Source);
    Edit->SetDataField("TuanDuiBianHao");
    Combo->SetDataSource(Source);
    Combo->SetDataField("TuanDuiDenJi");
    Combo->Items()->SetText("豪华\r\n经济\r\n");
    Date->SetDataSource(Source);
    Date->SetDataField("ChuTuanShiJian1");
    Form->Show();
    H.RunUntilIdle();
  }
  void TearDown() override {
    // The form goes first: it owns the data source, which still points at the data set held by
    // Where. The raw control pointers are dangling from here on.
    Form.reset();
    Where.reset();
    EditorTest::TearDown();
  }
  std::vector<bool> Aqua() const {
    return {Edit->Color() == clAqua, Combo->Color() == clAqua, Date->Color() == clAqua};
  }

  std::unique_ptr<TTuanDuiWhere> Where;
  std::unique_ptr<TForm> Form;
  TDataSource* Source = nullptr;
  zrDBCtrls::TDBEdit* Edit = nullptr;
  zrDBCtrls::TDBComboBox* Combo = nullptr;
  zrDBCtrls::TDBDateTimeEditEh* Date = nullptr;
};

TEST_F(zrDBCtrlsTest, TabbingLeavesExactlyOneControlAqua) {
  H.Click(Centre(Edit));
  H.RunUntilIdle();
  EXPECT_EQ(Aqua(), (std::vector<bool>{true, false, false}));
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Aqua(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(Edit->Color(), clWindow);
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Aqua(), (std::vector<bool>{false, false, true}));
}

TEST_F(zrDBCtrlsTest, AControlMadeReadOnlyWhileFocusedStaysAqua) {
  H.Click(Centre(Edit));
  H.RunUntilIdle();
  // Set while the control is already aqua, so the click on Combo tests leaving, not entering.
  Edit->SetReadOnly(true);
  H.Click(Centre(Combo));
  H.RunUntilIdle();
  EXPECT_EQ(Edit->Color(), clAqua);
  // A read-only control does not turn aqua on entering either.
  Combo->SetReadOnly(true);
  H.Click(Centre(Date));
  H.RunUntilIdle();
  H.Click(Centre(Combo));
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Color(), clAqua);  // kept from before it was made read-only
  EXPECT_NE(Date->Color(), clAqua);
}

TEST_F(zrDBCtrlsTest, TypedLettersAreNotCompletedAndReachTheCriteria) {
  EXPECT_FALSE(Combo->AutoComplete());
  H.Click(Centre(Combo));
  H.RunUntilIdle();
  // The letter is the start of the list item 豪华, so completion would show as the longer text.
  H.Type("豪");
  H.Key(VK_TAB);
  H.RunUntilIdle();
  EXPECT_EQ(Combo->Text(), "豪");
  Where->PostEdits();
  EXPECT_EQ(Where->Fld("TuanDuiDenJi")->AsString(), "豪");
}

}  // namespace
