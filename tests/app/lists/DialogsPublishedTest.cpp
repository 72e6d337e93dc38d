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
#include "app/lists/xVisible.h"
#include "app/lists/zrRep.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/TabCtrls.h"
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
  // Their kinds: the texts a stored form writes as wide strings are published as such.
  std::vector<TTypeKind> Kinds;
};

TEST(DialogsPublished, OwnNamesCloseTheListInOrder) {
  const TDialogCase cases[] = {
      {TBatchUpdateFrm::StaticClass(), {"Items", "ItemIndex", "Value"}, {false, false, true},
       {tkClass, tkInteger, tkLString}},
      {TDataExporterFrm::StaticClass(), {"SelectedFields"}, {true}, {tkWString}},
      {TReporterFrm::StaticClass(), {"GroupId", "Reper", "CanDesign"}, {true, true, true},
       {tkInteger, tkClass, tkEnumeration}},
      {TSortFrm::StaticClass(), {"SortString", "SortLabels"}, {true, false}, {tkWString, tkWString}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Class->Name);
    const std::vector<PPropInfo>& props = GetPropInfos(c.Class);
    ASSERT_GE(props.size(), c.Own.size());
    std::size_t first = props.size() - c.Own.size();
    for (std::size_t i = 0; i < c.Own.size(); ++i) {
      EXPECT_EQ(props[first + i]->Name, c.Own[i]);
      EXPECT_EQ(props[first + i]->Writable(), c.Writable[i]) << c.Own[i];
      EXPECT_EQ(props[first + i]->Kind(), c.Kinds[i]) << c.Own[i];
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

namespace {

// What each dialog says on screen: its caption, its buttons and its labels.
TEST(DialogsPublished, EachDialogShowsItsOwnTexts) {
  THarness h;
  TxVisibleFrm chooser(nullptr);
  TSortFrm sorter(nullptr);
  TDataExporterFrm wizard(nullptr, nullptr);
  TReporterFrm chooserOfTemplates(nullptr);
  TBatchUpdateFrm batch(nullptr);
  const std::pair<String, String> texts[] = {
      {chooser.Caption(), "列选择"},
      {chooser.StringGrid1->Hint(), "双击可改变当前值"},
      {chooser.upBtn1->Caption(), "上移(&U)"},
      {chooser.downBtn1->Caption(), "下移(&D)"},
      {chooser.Button3->Caption(), "确定(&Y)"},
      {chooser.Button4->Caption(), "取消(&Q)"},
      {sorter.Caption(), "排序"},
      {sorter.StringGrid1->Hint(), "双击可改变当前值"},
      {sorter.upBtn1->Caption(), "上移(&U)"},
      {sorter.downBtn1->Caption(), "下移(&D)"},
      {sorter.Button3->Caption(), "确定(&Y)"},
      {sorter.Button4->Caption(), "取消(&Q)"},
      {wizard.Caption(), "导出..."},
      {wizard.TabSheet1->Caption(), "选择数据列"},
      {wizard.TabSheet2->Caption(), "输出"},
      {wizard.Label1->Caption(), "可选项"},
      {wizard.Label2->Caption(), "已选项"},
      {wizard.AddBtn1->Caption(), " >"},
      {wizard.RemoveBtn1->Caption(), "< "},
      {wizard.upBtn1->Caption(), "上移"},
      {wizard.downBtn1->Caption(), "下移"},
      {wizard.RadioGroup1->Caption(), "输出格式"},
      {wizard.GroupBox1->Caption(), "输出位置"},
      {wizard.Label3->Caption(), "文件"},
      {wizard.Button2->Caption(), "浏览..."},
      {wizard.Button1->Caption(), "取消"},
      {wizard.Button6->Caption(), "帮助"},
      {wizard.PriBtn1->Caption(), "上一步(&P)"},
      {wizard.NxtBtn1->Caption(), "下一步(&N)"},
      {chooserOfTemplates.Caption(), "打印"},
      {chooserOfTemplates.Label1->Caption(), "请选择一种打印样式"},
      {chooserOfTemplates.Button4->Caption(), "预览"},
      {chooserOfTemplates.tbNew1->Caption(), "新建"},
      {chooserOfTemplates.tbDelete1->Caption(), "删除"},
      {chooserOfTemplates.tbRename1->Caption(), "重命名"},
      {chooserOfTemplates.tbDesign1->Caption(), "设计"},
      {batch.Caption(), "修改"},
      {batch.GroupBox1->Caption(), "批量更新"},
      {batch.Button1->Caption(), "确定"},
      {batch.Button2->Caption(), "取消"},
  };
  for (const auto& [shown, expected] : texts) EXPECT_EQ(shown, expected);
  // Nothing is chosen at first in the wizard; its four formats in their order.
  EXPECT_EQ(wizard.RadioGroup1->ItemIndex(), -1);
  ASSERT_EQ(wizard.RadioGroup1->Items()->Count(), 4);
  EXPECT_EQ(wizard.RadioGroup1->Items()->Strings(0), "文本文件 (*.txt)");
  EXPECT_EQ(wizard.RadioGroup1->Items()->Strings(2), "网页 (*.html)");
  EXPECT_EQ(wizard.RadioGroup1->Items()->Strings(3), "CSV文件 (*.csv)");
  // The hidden 打印 of the template chooser and the chooser's move buttons.
  EXPECT_FALSE(chooserOfTemplates.Button6->Visible());
  EXPECT_FALSE(chooser.upBtn1->Visible());
  EXPECT_FALSE(chooser.downBtn1->Visible());
  EXPECT_FALSE(sorter.upBtn1->Enabled());
}

}  // namespace
