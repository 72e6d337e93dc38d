/*
 * Lays out the controls in two columns with a wide memo below and ties each one to a member of
 * RLvXingShe; the base editor then moves values both ways through these bindings. The control
 * numbers do not follow the layout: Edit6 stands beside Edit2.
 */
#include "app/lists/LvXingSheEditor.h"

#include "app/lists/EditorLayout.h"

// The template base declares no class entry of its own, so the parent named is TEditorFrm.
TRAVEL_IMPLEMENT_CLASS(TLvXingSheEditFrm, TEditorFrm)

TLvXingSheEditFrm::TLvXingSheEditFrm(TComponent* AOwner) : TRecordEditFrm(AOwner) {
  SetDesignedName("LvXingSheEditFrm");
  SetCaption("旅行社");
  CaptionPrefix = "旅行社:";
  SaveRight = 9;
  DeleteRight = 10;
  Edit1 = AddEdit("Edit1", "名称", ColLeft, Row(0), FieldWidth);
  ComboBox2 = AddComboBox("ComboBox2", "城市", ColRight, Row(0), FieldWidth);
  Edit2 = AddEdit("Edit2", "地址", ColLeft, Row(1), FieldWidth);
  Edit6 = AddEdit("Edit6", "电话", ColRight, Row(1), FieldWidth);
  Edit3 = AddEdit("Edit3", "传真", ColLeft, Row(2), FieldWidth);
  Edit8 = AddEdit("Edit8", "开户行", ColRight, Row(2), FieldWidth);
  Edit5 = AddEdit("Edit5", "负责人", ColLeft, Row(3), FieldWidth);
  Edit4 = AddEdit("Edit4", "账号", ColRight, Row(3), FieldWidth);
  Edit7 = AddEdit("Edit7", "E-mail", ColLeft, Row(4), FieldWidth);
  Memo1 = AddMemo("Memo1", "备注", ColLeft, Row(5), WideWidth, 150);
  Bind(Edit1, &RLvXingShe::MingChen);
  Bind(ComboBox2, &RLvXingShe::ChenShi);
  Bind(Edit2, &RLvXingShe::DiZhi);
  Bind(Edit6, &RLvXingShe::LianXiFangShi);
  Bind(Edit3, &RLvXingShe::ChuanZhen);
  Bind(Edit8, &RLvXingShe::KaiHuHang);
  Bind(Edit5, &RLvXingShe::FuZheRen);
  Bind(Edit4, &RLvXingShe::ZhangHao);
  Bind(Edit7, &RLvXingShe::Email);
  Bind(Memo1, &RLvXingShe::BeiZhu);
  // As the first required text, MingChen also supplies the window caption and the name in the
  // delete check.
  Require(&RLvXingShe::MingChen, Edit1, "名称必须填写");
}
