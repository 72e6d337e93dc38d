/*
 * Builds the complaint form by creating its controls and then tying each one to a field of the
 * record. The quick-add subclass runs that whole constructor first, connects itself to its table
 * by name and starts a new record at once.
 */
#include "app/lists/TousuEditor.h"

#include "app/lists/EditorLayout.h"
#include "platform/ui/ActnList.h"

TRAVEL_IMPLEMENT_CLASS(TTousuEditFrm, TEditorFrm)
TRAVEL_IMPLEMENT_CLASS(TTousuAddFrm, TTousuEditFrm)

TTousuEditFrm::TTousuEditFrm(TComponent* AOwner) : TRecordEditFrm(AOwner) {
  SetDesignedName("TousuEditFrm");
  SetCaption("投诉");
  CaptionPrefix = "投诉:";
  SaveRight = 30;
  DeleteRight = 29;
  NewFocusesFirstField = false;  // 新建 leaves the focus where it is
  constexpr int wide = WideWidth;
  DateTimePicker1 = AddDatePicker("DateTimePicker1", "投诉日期", ColLeft, Row(0), false);
  Edit1 = AddEdit("Edit1", "姓名", ColLeft, Row(1), FieldWidth);
  ComboBox1 = AddComboBox("ComboBox1", "投诉线路", ColRight, Row(1), FieldWidth);
  Memo1 = AddMemo("Memo1", "投诉内容", ColLeft, Row(2), wide, 180);
  // The memo above starts at Row(2) and is 180 high, so an offset of 190 leaves a gap of 10 under
  // it.
  Edit3 = AddEdit("Edit3", "备注", ColLeft, Row(2) + 190, wide);
  BindDate(DateTimePicker1, &RTouSu::RiQi);
  Bind(Edit1, &RTouSu::XinMing);
  Bind(ComboBox1, &RTouSu::XianLu);
  Bind(Memo1, &RTouSu::LeiRong);
  Bind(Edit3, &RTouSu::BeiZhu);
  Require(&RTouSu::XinMing, Edit1, "姓名必须填写");
}

TTousuAddFrm::TTousuAddFrm(TComponent* AOwner) : TTousuEditFrm(AOwner) {
  SetDesignedName("TousuAddFrm");
  WireToDatabase("tousu");
  ShowEmptyRecord();
  NewAction1Execute(NewAction1);
}
