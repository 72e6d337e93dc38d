/*
 * Builds the editor window for one individual customer. The constructor sets the captions and
 * right numbers, makes the controls in two columns, binds each to a field of RGeRenKeHu and makes
 * the name required. A control has to be made before it is bound, because Bind takes the pointer
 * as it stands at that moment.
 */
#include "app/lists/GerenKeHuEditor.h"

#include "app/lists/EditorLayout.h"

TRAVEL_IMPLEMENT_CLASS(TGerenKeHuEditFrm, TEditorFrm)

TGerenKeHuEditFrm::TGerenKeHuEditFrm(TComponent* AOwner) : TRecordEditFrm(AOwner) {
  SetDesignedName("GerenKeHuEditFrm");
  SetCaption("个人客户");
  CaptionPrefix = "客户:";
  SaveRight = 7;
  DeleteRight = 8;
  Edit1 = AddEdit("Edit1", "姓名", ColLeft, Row(0), FieldWidth);
  ComboBox2 = AddComboBox("ComboBox2", "城市", ColRight, Row(0), FieldWidth);
  ComboBox1 = AddComboBox("ComboBox1", "性别", ColLeft, Row(1), FieldWidth);
  Edit2 = AddEdit("Edit2", "地址", ColRight, Row(1), FieldWidth);
  Edit5 = AddEdit("Edit5", "证件", ColLeft, Row(2), FieldWidth);
  Edit4 = AddEdit("Edit4", "工作单位", ColRight, Row(2), FieldWidth);
  // The last argument gives the picker a check box, so that a customer without a birthday can be
  // shown unticked.
  DateTimePicker1 = AddDatePicker("DateTimePicker1", "生日", ColLeft, Row(3), true);
  ComboBox5 = AddComboBox("ComboBox5", "职业", ColRight, Row(3), FieldWidth);
  Edit6 = AddEdit("Edit6", "电话", ColLeft, Row(4), FieldWidth);
  Edit3 = AddEdit("Edit3", "手机", ColRight, Row(4), FieldWidth);
  ComboBox3 = AddComboBox("ComboBox3", "学历", ColLeft, Row(5), FieldWidth);
  ComboBox4 = AddComboBox("ComboBox4", "来源", ColRight, Row(5), FieldWidth);
  Edit8 = AddEdit("Edit8", "爱好", ColLeft, Row(6), FieldWidth);
  ComboBox6 = AddComboBox("ComboBox6", "月收入", ColRight, Row(6), FieldWidth);
  // WideWidth is 378 + 250 - 16 = 612: starting at 16, the memo ends at 628, level with a
  // right-hand field (378 + 250).
  Memo1 = AddMemo("Memo1", "备注", ColLeft, Row(7), WideWidth, 150);
  Bind(Edit1, &RGeRenKeHu::XinMing);
  Bind(ComboBox2, &RGeRenKeHu::ChenShi);
  Bind(ComboBox1, &RGeRenKeHu::XinBei);
  Bind(Edit2, &RGeRenKeHu::DiZhi);
  Bind(Edit5, &RGeRenKeHu::ZhenJian);
  Bind(Edit4, &RGeRenKeHu::DanWei);
  BindDate(DateTimePicker1, &RGeRenKeHu::ShengRi);
  Bind(ComboBox5, &RGeRenKeHu::ZhiYe);
  Bind(Edit6, &RGeRenKeHu::DianHua);
  Bind(Edit3, &RGeRenKeHu::ShouJi);
  Bind(ComboBox3, &RGeRenKeHu::XueLi);
  Bind(ComboBox4, &RGeRenKeHu::LaiYuan);
  Bind(Edit8, &RGeRenKeHu::AiHao);
  Bind(ComboBox6, &RGeRenKeHu::YueShouLu);
  Bind(Memo1, &RGeRenKeHu::BeiZhu);
  Require(&RGeRenKeHu::XinMing, Edit1, "姓名必须填写");
}
