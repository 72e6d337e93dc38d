// The complaint editor, and the quick-add window that takes down a new complaint without
// a list.
#pragma once

#include "app/data/FrontDeskTables.h"
#include "app/lists/RecordEditor.h"

class TTousuEditFrm : public TRecordEditFrm<RTouSu, TTouSuSet> {
  TRAVEL_CLASS(TTousuEditFrm, TEditorFrm)
public:
  explicit TTousuEditFrm(TComponent* AOwner = nullptr);

  TzrDateTimePicker* DateTimePicker1;
  TzrEdit *Edit1, *Edit3;
  TzrComboBox* ComboBox1;
  TzrMemo* Memo1;

  void ClearRecord(RTouSu& Rec) override {
    TRecordEditFrm::ClearRecord(Rec);
    Rec.RiQi = Today();
  }

protected:
  String ListClassName() const override { return "TTousuListFrm"; }
  String ListCaption() const override { return "投诉列表"; }
};

class TTousuAddFrm : public TTousuEditFrm {
  TRAVEL_CLASS(TTousuAddFrm, TTousuEditFrm)
public:
  explicit TTousuAddFrm(TComponent* AOwner = nullptr);
};
