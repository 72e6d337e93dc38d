// The route editor: the route's fields, with its itinerary and remarks on two tabs.
#pragma once

#include "app/data/MasterTables.h"
#include "app/lists/RecordEditor.h"

class TTabControl;
class TPanel;

class TXianluEditFrm : public TRecordEditFrm<RXianLu, TXianLuSet> {
  TRAVEL_CLASS(TXianluEditFrm, TEditorFrm)
public:
  explicit TXianluEditFrm(TComponent* AOwner = nullptr);

  TzrComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5, *ComboBox6, *ComboBox7;
  TzrEdit *Edit1, *Edit2, *Edit3, *Edit4;
  TTabControl* TabControl1;
  TPanel *Panel1, *Panel2;
  TzrMemo *Memo1, *Memo2;

  void TabControl1Change(TObject* Sender);

protected:
  String ListClassName() const override { return "TXianluListFrm"; }
  String ListCaption() const override { return "线路查询"; }
};
