// The editor of the other travel agencies.
#pragma once

#include "app/data/MasterTables.h"
#include "app/lists/RecordEditor.h"

// Edits one RLvXingShe record: it adds the controls and the list's names, while showing, checking
// and saving come from TRecordEditFrm through the bindings its constructor makes.
class TLvXingSheEditFrm : public TRecordEditFrm<RLvXingShe, TLvXingSheSet> {
  TRAVEL_CLASS(TLvXingSheEditFrm, TEditorFrm)
public:
  explicit TLvXingSheEditFrm(TComponent* AOwner = nullptr);

  TzrEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8;
  TzrComboBox* ComboBox2;
  TzrMemo* Memo1;

protected:
  String ListClassName() const override { return "TLvXingSheListFrm"; }
  String ListCaption() const override { return "旅行社"; }
};
