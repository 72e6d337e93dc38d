// The individual-customer editor.
#pragma once

#include "app/data/MasterTables.h"
#include "app/lists/RecordEditor.h"

// Edits RGeRenKeHu records through the shared record editor, adding the controls, an empty
// birthday for new customers and the list to open. The control pointers hold nothing usable until
// the constructor has set them.
class TGerenKeHuEditFrm : public TRecordEditFrm<RGeRenKeHu, TGeRenKeHuSet> {
  TRAVEL_CLASS(TGerenKeHuEditFrm, TEditorFrm)
public:
  explicit TGerenKeHuEditFrm(TComponent* AOwner = nullptr);

  TzrEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit8;
  TzrComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5, *ComboBox6;
  TzrDateTimePicker* DateTimePicker1;
  TzrMemo* Memo1;

  // A new customer has no birthday.
  void ClearRecord(RGeRenKeHu& Rec) override {
    // The base clears first, so that the Null set afterwards is what stays.
    TRecordEditFrm::ClearRecord(Rec);
    Rec.ShengRi = Null();
  }

protected:
  String ListClassName() const override { return "TGerenKeHuListFrm"; }
  String ListCaption() const override { return "个人客户"; }
};
