/*
 * Builds the sign-up form and ties its controls to the fields of RBaoming. The group's id has no
 * control, so it travels in FGroupId: RecordToControls loads it, SetGroup replaces it and
 * ControlsToRecord puts it back. New clears the form through StartSignup once a group is picked,
 * while the "..." button calls SetGroup alone and leaves the other fields as typed. The quick-add
 * window runs the same StartSignup with an empty group.
 */
#include "app/lists/BaomingEditor.h"

#include "app/lists/EditorLayout.h"
#include "app/lists/TuanduiPick.h"
#include "platform/ui/ExtCtrls.h"

TRAVEL_IMPLEMENT_CLASS(TBaomingEditFrm, TEditorFrm)
TRAVEL_IMPLEMENT_CLASS(TBaomingAddFrm, TBaomingEditFrm)

TBaomingEditFrm::TBaomingEditFrm(TComponent* AOwner) : TRecordEditFrm(AOwner) {
  SetDesignedName("BaomingEditFrm");
  SetCaption("游客报名");
  CaptionPrefix = "报名:";
  // TBaomingList_Frm sets the same pair, 26 and 25; change both places together.
  SaveRight = 26;
  DeleteRight = 25;
  DateTimePicker2 = AddDatePicker("DateTimePicker2", "报名日期", ColLeft, Row(0), false);
  // Narrower by 30 to make room for the 26-wide button, which ends where a full-width field would.
  Edit10 = AddEdit("Edit10", "参加团队", ColRight, Row(0), FieldWidth - 30);
  Button1 = new TButton(this);
  Button1->SetName("Button1");
  Button1->SetCaption("...");
  Button1->SetParent(DataPanel);
  Button1->SetBounds(ColRight + LabelWidth + FieldWidth - 26, Row(0), 26, 21);
  Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
  AddDataControl(Button1);
  Edit7 = AddEdit("Edit7", "线路名称", ColLeft, Row(1), FieldWidth);
  // Route name and departure date come from the chosen group through SetGroup, so they can't be
  // typed over; they are still bound below, so the sign-up keeps its own copy.
  Edit7->SetReadOnly(true);
  Edit5 = AddEdit("Edit5", "出团时间", ColRight, Row(1), FieldWidth);
  Edit5->SetReadOnly(true);
  Edit1 = AddEdit("Edit1", "姓名", ColLeft, Row(2), FieldWidth);
  Edit6 = AddEdit("Edit6", "联系方式", ColRight, Row(2), FieldWidth);
  ComboBox1 = AddComboBox("ComboBox1", "性别", ColLeft, Row(3), FieldWidth);
  ComboBox1->Items()->SetText("男\r\n女\r\n");
  DateTimePicker1 = AddDatePicker("DateTimePicker1", "生日", ColRight, Row(3), true);
  ComboBox3 = AddComboBox("ComboBox3", "证件", ColLeft, Row(4), FieldWidth);
  Edit2 = AddEdit("Edit2", "证件号码", ColRight, Row(4), FieldWidth);
  Edit4 = AddEdit("Edit4", "工作单位", ColLeft, Row(5), FieldWidth);
  Edit3 = AddEdit("Edit3", "住址", ColRight, Row(5), FieldWidth);
  ComboBox5 = AddComboBox("ComboBox5", "业务员", ColLeft, Row(6), FieldWidth);
  ComboBox4 = AddComboBox("ComboBox4", "来源", ColRight, Row(6), FieldWidth);
  Edit8 = AddEdit("Edit8", "应收款", ColLeft, Row(7), FieldWidth);
  Edit9 = AddEdit("Edit9", "已付款", ColRight, Row(7), FieldWidth);
  Memo1 = AddMemo("Memo1", "备注", ColLeft, Row(8), WideWidth, 120);

  // The kind of binding follows the record's field, not the control: Edit5 is a plain edit but
  // holds a date.
  BindDate(DateTimePicker2, &RBaoming::BaomingRiqi);
  Bind(Edit10, &RBaoming::TuanduiHao);
  Bind(Edit7, &RBaoming::TuanduiXianlu);
  BindDate(Edit5, &RBaoming::TuanduiChufa);
  Bind(Edit1, &RBaoming::YoukeXinming);
  Bind(Edit6, &RBaoming::LianxiFangsi);
  Bind(ComboBox1, &RBaoming::YoukeXinbei);
  BindDate(DateTimePicker1, &RBaoming::ChushengRiqi);
  Bind(ComboBox3, &RBaoming::ZhenJian);
  Bind(Edit2, &RBaoming::ZhenjianHao);
  Bind(Edit4, &RBaoming::GongzuoDanwei);
  Bind(Edit3, &RBaoming::ZhuZhi);
  Bind(ComboBox5, &RBaoming::YewuYuan);
  Bind(ComboBox4, &RBaoming::YoukeLaiyuan);
  BindNumber(Edit8, &RBaoming::YingJiaoKuan);
  BindNumber(Edit9, &RBaoming::YifuKuan);
  Bind(Memo1, &RBaoming::BeiZhu);
  Require(&RBaoming::YoukeXinming, Edit1, "姓名必须填写");
}

void TBaomingEditFrm::RecordToControls(const RBaoming& Rec) {
  // Without this, a record shown after another would be saved with the earlier one's group id.
  FGroupId = Rec.TuanduiId;
  TRecordEditFrm::RecordToControls(Rec);
}

void TBaomingEditFrm::ControlsToRecord(RBaoming& Rec) {
  TRecordEditFrm::ControlsToRecord(Rec);
  // A record loaded with group 5 and then given group 9 by SetGroup is written back with 9.
  Rec.TuanduiId = FGroupId;
}

void TBaomingEditFrm::ClearRecord(RBaoming& Rec) {
  TRecordEditFrm::ClearRecord(Rec);
  Rec.TuanduiId = 0;
  Rec.TuanduiChufa = Null();
  Rec.BaomingRiqi = Today();
  Rec.ChushengRiqi = Null();
  Rec.YingJiaoKuan = 0;
  Rec.YifuKuan = 0;
}

int TBaomingEditFrm::SetGroup(RTuanDui& Group) {
  FGroupId = Group.Id;
  Edit10->SetText(Group.TuanDuiBianHao);
  Edit7->SetText(Group.XianluMingCheng);
  Edit5->SetAsDate(Group.ChuTuanShiJian);
  return mrOk;
}

int TBaomingEditFrm::StartSignup(RTuanDui& Group) {
  RBaoming fresh{};
  ClearRecord(fresh);
  RecordToControls(fresh);
  LockControls(false);
  SetEditing(true);
  // Has to follow RecordToControls, which has just set FGroupId to 0 and emptied the group's
  // fields; called earlier, the chosen group would be wiped.
  int result = SetGroup(Group);
  // The new sign-up is typed from its first field, not from the one used last.
  if (TWinControl* first = FirstField()) FocusDataControl(first);
  return result;
}

void TBaomingEditFrm::NewAction1Execute(TObject*) {
  SelectTourGroup([this](RTuanDui& Group) { return StartSignup(Group); });
}

void TBaomingEditFrm::Button1Click(TObject*) {
  SelectTourGroup([this](RTuanDui& Group) { return SetGroup(Group); });
}

TBaomingAddFrm::TBaomingAddFrm(TComponent* AOwner) : TBaomingEditFrm(AOwner) {
  SetDesignedName("BaomingAddFrm");
  // No list hands this window a record set, so it connects to the table itself before anything is
  // shown.
  WireToDatabase("baoming");
  ShowEmptyRecord();
  RTuanDui none{};
  none.ChuTuanShiJian = Null();
  none.HuiTuanShiJian = Null();
  StartSignup(none);
}
