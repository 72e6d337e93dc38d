/*
 * Builds the staff form: the controls are created in screen order, then bound to the fields of the
 * record, and two of them are made compulsory.
 */
#include "app/lists/YuangongEditor.h"

#include "app/lists/EditorLayout.h"

TRAVEL_IMPLEMENT_CLASS(TYuangongEditFrm, TEditorFrm)

TYuangongEditFrm::TYuangongEditFrm(TComponent* AOwner) : TRecordEditFrm(AOwner) {
  SetDesignedName("YuangongEditFrm");
  SetCaption("员工");
  CaptionPrefix = "员工:";
  SaveRight = 28;
  DeleteRight = 27;
  Edit1 = AddEdit("Edit1", "姓名", ColLeft, Row(0), FieldWidth);
  Edit3 = AddEdit("Edit3", "工号", ColRight, Row(0), FieldWidth);
  ComboBox1 = AddComboBox("ComboBox1", "性别", ColLeft, Row(1), FieldWidth);
  ComboBox3 = AddComboBox("ComboBox3", "学历", ColRight, Row(1), FieldWidth);
  // Unlike the complaint and inquiry dates this picker is created with true as its last argument;
  // its date may be absent, as ClearRecord starts it at Null.
  DateTimePicker1 = AddDatePicker("DateTimePicker1", "生日", ColLeft, Row(2), true);
  Edit8 = AddEdit("Edit8", "籍贯", ColRight, Row(2), FieldWidth);
  ComboBox5 = AddComboBox("ComboBox5", "职务", ColLeft, Row(3), FieldWidth);
  Edit5 = AddEdit("Edit5", "证件", ColRight, Row(3), FieldWidth);
  Edit4 = AddEdit("Edit4", "证件号", ColLeft, Row(4), FieldWidth);
  Edit6 = AddEdit("Edit6", "联系电话", ColRight, Row(4), FieldWidth);
  Edit2 = AddEdit("Edit2", "地址", ColLeft, Row(5), WideWidth);
  Memo1 = AddMemo("Memo1", "备注", ColLeft, Row(6), WideWidth, 150);
  // The numbers in the control names follow neither the screen nor the record: Edit3 is the staff
  // number, Edit2 the address, and Edit5 the kind of document whose number is in Edit4. Match a
  // binding to the caption given above, not to the number.
  Bind(Edit1, &RYuangong::XinMing);
  Bind(Edit3, &RYuangong::GongHao);
  Bind(ComboBox1, &RYuangong::XinBei);
  Bind(ComboBox3, &RYuangong::XueLi);
  BindDate(DateTimePicker1, &RYuangong::ShengRi);
  Bind(Edit8, &RYuangong::JiGuan);
  Bind(ComboBox5, &RYuangong::ZhiWu);
  Bind(Edit5, &RYuangong::ZhenJian);
  Bind(Edit4, &RYuangong::ZhenJianHao);
  Bind(Edit6, &RYuangong::DianHua);
  Bind(Edit2, &RYuangong::DiZhi);
  Bind(Memo1, &RYuangong::BeiZhu);
  Require(&RYuangong::XinMing, Edit1, "姓名必须填写");
  Require(&RYuangong::GongHao, Edit3, "工号必须填写");
}
