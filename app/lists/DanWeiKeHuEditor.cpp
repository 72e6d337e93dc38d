/*
 * Builds the corporate-customer editor wholly in its constructor: caption and right numbers first,
 * then the input controls, then the link from each control to a member of RDanWeiKeHu, and last
 * the rule that the name is required. The order matters, because Bind and Require take the control
 * pointers that the Add calls return.
 */
#include "app/lists/DanWeiKeHuEditor.h"

#include "app/lists/EditorLayout.h"

TRAVEL_IMPLEMENT_CLASS(TDanWeiKeHuEditFrm, TEditorFrm)

TDanWeiKeHuEditFrm::TDanWeiKeHuEditFrm(TComponent* AOwner) : TRecordEditFrm(AOwner) {
  SetDesignedName("DanWeiKeHuEditFrm");
  SetCaption("单位客户");
  CaptionPrefix = "客户:";
  SaveRight = 6;
  DeleteRight = 5;
  Edit1 = AddEdit("Edit1", "单位名称", ColLeft, Row(0), FieldWidth);
  ComboBox2 = AddComboBox("ComboBox2", "城市", ColRight, Row(0), FieldWidth);
  Edit2 = AddEdit("Edit2", "地址", ColLeft, Row(1), FieldWidth);
  Edit3 = AddEdit("Edit3", "联系人", ColRight, Row(1), FieldWidth);
  Edit4 = AddEdit("Edit4", "联系方式", ColLeft, Row(2), FieldWidth);
  Edit5 = AddEdit("Edit5", "传真", ColRight, Row(2), FieldWidth);
  ComboBox1 = AddComboBox("ComboBox1", "单位规模", ColLeft, Row(3), FieldWidth);
  Edit6 = AddEdit("Edit6", "开户行", ColRight, Row(3), FieldWidth);
  Edit7 = AddEdit("Edit7", "账号", ColLeft, Row(4), FieldWidth);
  Edit8 = AddEdit("Edit8", "电子邮件", ColRight, Row(4), FieldWidth);
  ComboBox3 = AddComboBox("ComboBox3", "行业", ColLeft, Row(5), FieldWidth);
  Memo1 = AddMemo("Memo1", "备注", ColLeft, Row(6), WideWidth, 150);
  // The pairs follow the layout, not the control numbers: ComboBox2 is the city and ComboBox1 the
  // company size, so swapping them would show each value under the other's label.
  Bind(Edit1, &RDanWeiKeHu::MingCheng);
  Bind(ComboBox2, &RDanWeiKeHu::ChenShi);
  Bind(Edit2, &RDanWeiKeHu::DiZhi);
  Bind(Edit3, &RDanWeiKeHu::LianXiRen);
  Bind(Edit4, &RDanWeiKeHu::LianXiFangShi);
  Bind(Edit5, &RDanWeiKeHu::ChuanZhen);
  Bind(ComboBox1, &RDanWeiKeHu::QiYeGuiMo);
  Bind(Edit6, &RDanWeiKeHu::KaiHuHang);
  Bind(Edit7, &RDanWeiKeHu::ZhangHao);
  Bind(Edit8, &RDanWeiKeHu::Email);
  Bind(ComboBox3, &RDanWeiKeHu::HangYe);
  Bind(Memo1, &RDanWeiKeHu::BeiZhu);
  Require(&RDanWeiKeHu::MingCheng, Edit1, "名称必须填写");
}
