// The corporate-customer editor.
#pragma once

#include "app/data/MasterTables.h"
#include "app/lists/RecordEditor.h"

class TDanWeiKeHuEditFrm : public TRecordEditFrm<RDanWeiKeHu, TDanWeiKeHuSet> {
  TRAVEL_CLASS(TDanWeiKeHuEditFrm, TEditorFrm)
public:
  explicit TDanWeiKeHuEditFrm(TComponent* AOwner = nullptr);

  TzrEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8;
  TzrComboBox *ComboBox1, *ComboBox2, *ComboBox3;
  TzrMemo* Memo1;

protected:
  // The list window is named as text, so this header needs no include of the list header, which
  // itself includes this one.
  String ListClassName() const override { return "TDanWeiKeHuListFrm"; }
  String ListCaption() const override { return "单位客户"; }
};
