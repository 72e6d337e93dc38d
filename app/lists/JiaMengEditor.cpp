/*
 * Builds the editor window for one franchisee. The constructor sets the captions and right
 * numbers, makes the controls in two columns, binds each to a field of RJiaMeng and makes the name
 * required. The bindings come after the controls because each takes a pointer that must already be
 * set.
 */
#include "app/lists/JiaMengEditor.h"

#include "app/lists/EditorLayout.h"

TRAVEL_IMPLEMENT_CLASS(TJiaMengEditFrm, TEditorFrm)

TJiaMengEditFrm::TJiaMengEditFrm(TComponent* AOwner) : TRecordEditFrm(AOwner) {
  SetDesignedName("JiaMengEditFrm");
  SetCaption("加盟商");
  CaptionPrefix = "加盟商:";
  SaveRight = 31;
  DeleteRight = 32;
  Edit1 = AddEdit("Edit1", "名称", ColLeft, Row(0), FieldWidth);
  ComboBox2 = AddComboBox("ComboBox2", "城市", ColRight, Row(0), FieldWidth);
  Edit2 = AddEdit("Edit2", "地址", ColLeft, Row(1), FieldWidth);
  Edit6 = AddEdit("Edit6", "电话", ColRight, Row(1), FieldWidth);
  Edit3 = AddEdit("Edit3", "传真", ColLeft, Row(2), FieldWidth);
  Edit5 = AddEdit("Edit5", "负责人", ColRight, Row(2), FieldWidth);
  Edit8 = AddEdit("Edit8", "联系人", ColLeft, Row(3), FieldWidth);
  Edit7 = AddEdit("Edit7", "E-mail", ColRight, Row(3), FieldWidth);
  // The memo follows the four rows of paired fields: Row(4) is 16 + 4 * 30 = 136.
  Memo1 = AddMemo("Memo1", "备注", ColLeft, Row(4), WideWidth, 150);
  Bind(Edit1, &RJiaMeng::MingChen);
  Bind(ComboBox2, &RJiaMeng::ChenShi);
  Bind(Edit2, &RJiaMeng::DiZhi);
  Bind(Edit6, &RJiaMeng::LianXiFangShi);
  Bind(Edit3, &RJiaMeng::ChuanZhen);
  Bind(Edit5, &RJiaMeng::FuZheRen);
  Bind(Edit8, &RJiaMeng::LianXiRen);
  Bind(Edit7, &RJiaMeng::Email);
  Bind(Memo1, &RJiaMeng::BeiZhu);
  Require(&RJiaMeng::MingChen, Edit1, "名称必须填写");
}
