// The routes list: its search panel of route criteria over the routes grid; the second
// class opens already filled.
#pragma once

#include "app/data/MasterTables.h"
#include "app/lists/ListFrame.h"
#include "app/lists/XianluEditor.h"

class TXianluList_Frm : public TTableListFrm<RXianLu, TXianLuSet, TXianLuWhere, TXianluEditFrm> {
  TRAVEL_CLASS(TXianluList_Frm, TListFrm)
public:
  explicit TXianluList_Frm(TComponent* AOwner = nullptr);

  zrDBCtrls::TDBComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5;
  zrDBCtrls::TDBEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10;
};

class TXianluListFrm : public TXianluList_Frm {
  TRAVEL_CLASS(TXianluListFrm, TXianluList_Frm)
public:
  explicit TXianluListFrm(TComponent* AOwner = nullptr);
};
