// The staff editor: a staff member needs a name and a staff number.
#pragma once

#include "app/data/MasterTables.h"
#include "app/lists/RecordEditor.h"

class TYuangongEditFrm : public TRecordEditFrm<RYuangong, TYuangongSet> {
  TRAVEL_CLASS(TYuangongEditFrm, TEditorFrm)
public:
  explicit TYuangongEditFrm(TComponent* AOwner = nullptr);

  TzrEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit8;
  TzrComboBox *ComboBox1, *ComboBox3, *ComboBox5;
  TzrDateTimePicker* DateTimePicker1;
  TzrMemo* Memo1;

  // The inherited clearing runs first and the birthday is set to Null after it, so a new staff
  // member starts without a birth date.
  void ClearRecord(RYuangong& Rec) override {
    TRecordEditFrm::ClearRecord(Rec);
    Rec.ShengRi = Null();
  }

protected:
  // The list window is named by text, so this header need not include it.
  String ListClassName() const override { return "TYuangongListFrm"; }
  String ListCaption() const override { return "员工列表"; }
};
