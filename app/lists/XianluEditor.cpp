/*
 * Builds the route form: plain fields on top, and below them a tab control whose two pages each
 * hold a memo. The constructor creates the controls, fills the drop-down lists with values from
 * the route table, builds the pages and finally binds everything to the record. Each tab carries
 * its panel as the attached object, and TabControl1Change uses that link to decide which page is
 * visible.
 */
#include "app/lists/XianluEditor.h"

#include "app/lists/EditorLayout.h"
#include "platform/rtl/PublishedMethods.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/TabCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TXianluEditFrm, TEditorFrm)

// The tab control's handler, by name, as a stored form and a script reach it.
TRAVEL_PUBLISHED_METHODS(TXianluEditFrm) { M.Method("TabControl1Change", &TXianluEditFrm::TabControl1Change); }

TXianluEditFrm::TXianluEditFrm(TComponent* AOwner) : TRecordEditFrm(AOwner) {
  SetDesignedName("XianluEditFrm");
  SetCaption("线路");
  CaptionPrefix = "线路:";
  SaveRight = 2;
  DeleteRight = 1;
  ComboBox1 = AddComboBox("ComboBox1", "线路区域", ColLeft, Row(0), FieldWidth);
  Edit1 = AddEdit("Edit1", "线路名称", ColRight, Row(0), FieldWidth);
  ComboBox2 = AddComboBox("ComboBox2", "始发地", ColLeft, Row(1), FieldWidth);
  ComboBox3 = AddComboBox("ComboBox3", "目的地", ColRight, Row(1), FieldWidth);
  ComboBox4 = AddComboBox("ComboBox4", "往返交通", ColLeft, Row(2), FieldWidth);
  Edit2 = AddEdit("Edit2", "行程天数", ColRight, Row(2), FieldWidth);
  ComboBox5 = AddComboBox("ComboBox5", "食宿标准", ColLeft, Row(3), FieldWidth);
  ComboBox7 = AddComboBox("ComboBox7", "线路等级", ColRight, Row(3), FieldWidth);
  ComboBox6 = AddComboBox("ComboBox6", "线路类型", ColLeft, Row(4), FieldWidth);
  Edit3 = AddEdit("Edit3", "成人报价", ColRight, Row(4), FieldWidth);
  Edit4 = AddEdit("Edit4", "儿童报价", ColLeft, Row(5), FieldWidth);

  ComboBox1->Items()->SetText(TXianLuSet::DistinctQuyv());
  ComboBox2->Items()->SetText(TXianLuSet::DistinctShiFaDi());
  ComboBox3->Items()->SetText(TXianLuSet::DistinctMuDiDi());
  ComboBox4->Items()->SetText(TXianLuSet::DistinctJiaoTong());
  ComboBox5->Items()->SetText(TXianLuSet::DistinctShiShu());
  ComboBox6->Items()->SetText(TXianLuSet::DistinctLieXin());
  ComboBox7->Items()->SetText(TXianLuSet::DistinctDenJi());

  TabControl1 = new TTabControl(this);
  TabControl1->SetName("TabControl1");
  TabControl1->SetParent(DataPanel);
  // The tab control starts where the labels of the left column start, so its width is the label's
  // plus that of a wide field.
  TabControl1->SetBounds(ColLeft, Row(6), LabelWidth + WideWidth, 250);
  TabControl1->SetTabHeight(25);
  // Makes one page, a memo filling a panel that fills the tab control, and stores the memo in the
  // member passed by reference. These memos are not made by AddMemo, so the change handler and the
  // registration with AddDataControl are done here by hand.
  auto page = [&](const String& Name, const String& MemoName, TzrMemo*& Memo) {
    auto* panel = new TPanel(this);
    panel->SetName(Name);
    panel->SetCaption("");
    panel->SetBevelOuter(bvNone);
    panel->SetParent(TabControl1);
    panel->SetAlign(alClient);
    Memo = new TzrMemo(this);
    Memo->SetName(MemoName);
    Memo->SetParent(panel);
    Memo->SetAlign(alClient);
    Memo->SetScrollBars(ssBoth);
    // The text is set before OnChange is attached, so emptying the memo cannot reach DataChange as
    // if it were an edit.
    Memo->SetText("");
    Memo->OnChange = MethodAddress(this, "DataChange");
    AddDataControl(Memo);
    return panel;
  };
  Panel1 = page("Panel1", "Memo1", Memo1);
  Panel2 = page("Panel2", "Memo2", Memo2);
  // The panel goes in as the tab's object; a tab added without one would leave TabControl1Change
  // nothing to show for it.
  TabControl1->Tabs()->AddObject("行程安排", Panel1);
  TabControl1->Tabs()->AddObject("其他备注", Panel2);
  TabControl1->SetTabIndex(0);
  // The handler is not attached yet, so it is called directly once to hide the second page before
  // the window appears.
  TabControl1Change(TabControl1);
  TabControl1->OnChange = MethodAddress(this, "TabControl1Change");

  Bind(ComboBox1, &RXianLu::Quyv);
  Bind(Edit1, &RXianLu::MingCheng);
  Bind(ComboBox2, &RXianLu::ShiFaDi);
  Bind(ComboBox3, &RXianLu::MuDiDi);
  Bind(ComboBox4, &RXianLu::JiaoTong);
  BindInteger(Edit2, &RXianLu::TianShu);
  Bind(ComboBox5, &RXianLu::ShiShu);
  Bind(ComboBox7, &RXianLu::DenJi);
  Bind(ComboBox6, &RXianLu::LieXin);
  BindInteger(Edit3, &RXianLu::ChengRenJia);
  BindInteger(Edit4, &RXianLu::ErTongJia);
  Bind(Memo1, &RXianLu::RiCheng);
  Bind(Memo2, &RXianLu::ShuoMing);
  Require(&RXianLu::MingCheng, Edit1, "名称必须填写");
}

// The page of the chosen tab comes to the front; the other page is hidden as well, so that
// Tab and Enter never go into a memo the operator cannot see.
void TXianluEditFrm::TabControl1Change(TObject*) {
  int index = TabControl1->TabIndex();
  // With no tab chosen the pages stay as they are.
  if (index < 0) return;
  for (int i = 0; i < TabControl1->Tabs()->Count(); ++i)
    if (auto* panel = dynamic_cast<TPanel*>(TabControl1->Tabs()->Objects(i))) {
      // With index 1, for example, Panel1 at position 0 is hidden, and Panel2 at position 1 is
      // shown and brought forward.
      panel->SetVisible(i == index);
      if (i == index) panel->BringToFront();
    }
}
