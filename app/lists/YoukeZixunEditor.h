// The tourist-inquiry editor, and the quick-add window that takes down a new inquiry
// without a list.
#pragma once

#include "app/data/FrontDeskTables.h"
#include "app/lists/RecordEditor.h"

class TYoukeZixunEditFrm : public TRecordEditFrm<RYouKeZiXun, TYouKeZiXunSet> {
  TRAVEL_CLASS(TYoukeZixunEditFrm, TEditorFrm)
public:
  explicit TYoukeZixunEditFrm(TComponent* AOwner = nullptr);

  TzrDateTimePicker* DateTimePicker1;
  TzrEdit *Edit1, *Edit2, *Edit3;
  TzrMemo *Memo1, *Memo2;

  // The framework's new record, then the focus in 称呼.
  void NewAction1Execute(TObject* Sender) override;
  void ClearRecord(RYouKeZiXun& Rec) override {
    TRecordEditFrm::ClearRecord(Rec);
    Rec.RiQi = Today();
  }

protected:
  String ListClassName() const override { return "TYoukeZixunListFrm"; }
  String ListCaption() const override { return "游客咨询"; }
};

class TYoukeZixunAddFrm : public TYoukeZixunEditFrm {
  TRAVEL_CLASS(TYoukeZixunAddFrm, TYoukeZixunEditFrm)
public:
  explicit TYoukeZixunAddFrm(TComponent* AOwner = nullptr);
};
