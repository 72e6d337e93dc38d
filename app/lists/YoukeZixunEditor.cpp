/*
 * Builds the inquiry form, with its controls bound to the record and the form of address required.
 * The quick-add subclass connects to its table by name and opens on a new record.
 */
#include "app/lists/YoukeZixunEditor.h"

#include "app/lists/EditorLayout.h"
#include "platform/ui/ActnList.h"

TRAVEL_IMPLEMENT_CLASS(TYoukeZixunEditFrm, TEditorFrm)
TRAVEL_IMPLEMENT_CLASS(TYoukeZixunAddFrm, TYoukeZixunEditFrm)

TYoukeZixunEditFrm::TYoukeZixunEditFrm(TComponent* AOwner) : TRecordEditFrm(AOwner) {
  SetDesignedName("YoukeZixunEditFrm");
  SetCaption("游客咨询");
  CaptionPrefix = "咨询:";
  SaveRight = 24;
  DeleteRight = 23;
  constexpr int wide = WideWidth;
  DateTimePicker1 = AddDatePicker("DateTimePicker1", "日期", ColLeft, Row(0), false);
  Edit1 = AddEdit("Edit1", "称呼", ColLeft, Row(1), FieldWidth);
  Edit2 = AddEdit("Edit2", "联系方式", ColRight, Row(1), FieldWidth);
  Memo1 = AddMemo("Memo1", "咨询内容", ColLeft, Row(2), wide, 110);
  // Each memo is 110 high and is followed by a gap of 10, so the next control sits 120 further
  // down: 120 here, 240 for the remarks.
  Memo2 = AddMemo("Memo2", "旅游意向", ColLeft, Row(2) + 120, wide, 110);
  Edit3 = AddEdit("Edit3", "备注", ColLeft, Row(2) + 240, wide);
  BindDate(DateTimePicker1, &RYouKeZiXun::RiQi);
  Bind(Edit1, &RYouKeZiXun::ChenHu);
  Bind(Edit2, &RYouKeZiXun::LianXi);
  Bind(Memo1, &RYouKeZiXun::ZiXun);
  Bind(Memo2, &RYouKeZiXun::YiXiang);
  Bind(Edit3, &RYouKeZiXun::BeiZhu);
  Require(&RYouKeZiXun::ChenHu, Edit1, "称呼必须填写");
}

void TYoukeZixunEditFrm::NewAction1Execute(TObject* Sender) {
  // The inherited step goes first, so that whatever it does with the focus, Edit1 has the last
  // word.
  TRecordEditFrm::NewAction1Execute(Sender);
  FocusDataControl(Edit1);
}

TYoukeZixunAddFrm::TYoukeZixunAddFrm(TComponent* AOwner) : TYoukeZixunEditFrm(AOwner) {
  SetDesignedName("YoukeZixunAddFrm");
  WireToDatabase("youkezixun");
  ShowEmptyRecord();
  NewAction1Execute(NewAction1);
}
