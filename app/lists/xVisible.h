// The column chooser: the grid's columns by caption, each with a tick while shown; a
// click on a row switches its tick, 确定 hands the ticks back.
#pragma once

#include <vector>

#include "platform/ui/Forms.h"

class TStringGrid;
class TButton;
class TLabel;

struct RColItem {
  int Index;
  String Caption;
  bool Visible;
};
using RColItems = std::vector<RColItem>;

class TxVisibleFrm : public TForm {
  TRAVEL_CLASS(TxVisibleFrm, TForm)
public:
  explicit TxVisibleFrm(TComponent* AOwner = nullptr);

  TStringGrid* StringGrid1;
  TButton *upBtn1, *downBtn1, *Button3, *Button4;
  TLabel* Label1;

  // Shows the items; 确定 writes the ticks into them.
  void SetItems(RColItems* Items);
  void StringGrid1Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  // The (hidden) move buttons follow the selected row: up when it is not the first, down
  // when it is not the last.
  void StringGrid1SelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);

private:
  void UptSelection(int ARow);
  RColItems* FItems = nullptr;
};
