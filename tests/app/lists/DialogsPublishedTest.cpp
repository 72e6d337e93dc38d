// The batch-update prompt, the export wizard, the report chooser and the sort dialog as
// their callers reach them by name: what each publishes, in its order, and what reading and writing those
// names does to the window.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/lists/BatchUpdate.h"
#include "app/lists/DataExporter.h"
#include "app/lists/Reporter.h"
#include "app/lists/SortDlg.h"
#include "app/lists/zrRep.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Harness.h"
#include "platform/ui/StdCtrls.h"
#include "tests/eh/editors/DBTableFixture.h"

namespace {

struct TDialogCase {
  TClass Class;
  // The dialog's own names: the last ones it publishes, in this order, after the form's.
  std::vector<const char*> Own;
  // Which of them can be written.
  std::vector<bool> Writable;
};

TEST(DialogsPublished, OwnNamesCloseTheListInOrder) {
  const TDialogCase cases[] = {
      {TBatchUpdateFrm::StaticClass(), {"Items", "ItemIndex", "Value"}, {false, false, true}},
      {TDataExporterFrm::StaticClass(), {"SelectedFields"}, {true}},
      {TReporterFrm::StaticClass(), {"GroupId", "Reper", "CanDesign"}, {true, true, true}},
      {TSortFrm::StaticClass(), {"SortString", "SortLabels"}, {true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Class->Name);
    const std::vector<PPropInfo>& props = GetPropInfos(c.Class);
    ASSERT_GE(props.size(), c.Own.size());
    std::size_t first = props.size() - c.Own.size();
    for (std::size_t i = 0; i < c.Own.size(); ++i) {
      EXPECT_EQ(props[first + i]->Name, c.Own[i]);
      EXPECT_EQ(props[first + i]->Writable(), c.Writable[i]) << c.Own[i];
    }
    // The form's own published settings come first.
    EXPECT_NE(GetPropInfo(c.Class, "Caption"), nullptr);
  }
}

TEST(DialogsPublished, BatchUpdatePromptAnswersByName) {
  THarness h;
  TBatchUpdateFrm dialog(nullptr);
  dialog.AddItem("线路名称", "MingCheng");
  dialog.AddItem("行程天数", "TianShu");
  dialog.ComboBox1->SetItemIndex(1);
  EXPECT_EQ(GetObjectProp(&dialog, GetPropInfo(&dialog, "Items")), dialog.ComboBox1->Items());
  EXPECT_EQ(GetOrdProp(&dialog, "ItemIndex"), 1);
  SetStrProp(&dialog, GetPropInfo(&dialog, "Value"), "7");
  EXPECT_EQ(dialog.Edit1->Text(), "7");
  EXPECT_EQ(GetStrProp(&dialog, GetPropInfo(&dialog, "Value")), "7");
  // The chosen item is the user's: it cannot be written by name.
  EXPECT_THROW(SetOrdProp(&dialog, "ItemIndex", 0), EPropertyError);
  EXPECT_EQ(dialog.ComboBox1->ItemIndex(), 1);
}

TEST(DialogsPublished, ReportChooserTakesGroupPrintObjectAndRightByName) {
  THarness h;
  TReporterFrm window(nullptr);
  TRep rep;
  SetObjectProp(&window, GetPropInfo(&window, "Reper"), &rep);
  EXPECT_EQ(window.Reper(), &rep);
  SetOrdProp(&window, "CanDesign", 0);
  for (TToolButton* b : {window.tbNew1, window.tbDelete1, window.tbRename1, window.tbDesign1}) EXPECT_FALSE(b->Enabled());
  SetOrdProp(&window, "CanDesign", 1);
  for (TToolButton* b : {window.tbNew1, window.tbDelete1, window.tbRename1, window.tbDesign1}) EXPECT_TRUE(b->Enabled());
  // The right is given for each showing; a stored window never carries it.
  EXPECT_FALSE(IsStoredProp(&window, GetPropInfo(&window, "CanDesign")));
}

class ExporterByName : public ::testing::Test, public TDBTableFixture {
protected:
  void SetUp() override {
    OpenDatabase("exportname_");
    Conn.Execute("create table xianlu (Id integer, MingCheng varchar(20), TianShu integer)");
    OpenQuery("select * from xianlu");
    Query.FieldByName("MingCheng")->SetDisplayLabel("线路名称");
    Query.FieldByName("TianShu")->SetDisplayLabel("行程天数");
  }
  void TearDown() override { CloseDatabase(); }
};

TEST_F(ExporterByName, WritingSelectedFieldsChoosesTheLabels) {
  THarness h;
  TDataExporterFrm w(nullptr, &Query);
  w.AfterConstruction();
  SetStrProp(&w, GetPropInfo(&w, "SelectedFields"), "行程天数\r\n线路名称\r\n");
  ASSERT_EQ(w.ListBox2->Items()->Count(), 2);
  EXPECT_EQ(w.ListBox2->Items()->Strings(0), "行程天数");
  EXPECT_EQ(w.ListBox2->Items()->Strings(1), "线路名称");
  EXPECT_EQ(w.ListBox1->Items()->IndexOf("线路名称"), -1);
  EXPECT_EQ(GetStrProp(&w, GetPropInfo(&w, "SelectedFields")), "行程天数\r\n线路名称\r\n");
}

}  // namespace
