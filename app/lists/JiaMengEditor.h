// The franchisee editor.
#pragma once

#include "app/data/MasterTables.h"
#include "app/lists/RecordEditor.h"

// Edits RJiaMeng records through the shared record editor, adding the controls and the list to
// open. The control pointers are unset until the constructor has run.
class TJiaMengEditFrm : public TRecordEditFrm<RJiaMeng, TJiaMengSet> {
  TRAVEL_CLASS(TJiaMengEditFrm, TEditorFrm)
public:
  explicit TJiaMengEditFrm(TComponent* AOwner = nullptr);

  TzrEdit *Edit1, *Edit2, *Edit3, *Edit5, *Edit6, *Edit7, *Edit8;
  TzrComboBox* ComboBox2;
  TzrMemo* Memo1;

protected:
  String ListClassName() const override { return "TJiaMengListFrm"; }
  String ListCaption() const override { return "加盟客户"; }
};
