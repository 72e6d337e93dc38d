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
  // A row dragged elsewhere: the move buttons follow it to its new place. The rows are not
  // dragged here (the ticks are read back by position), so only a caller raises it.
  void StringGrid1RowMoved(TObject* Sender, int FromIndex, int ToIndex);
  // The move buttons are hidden and move nothing: the order of the columns is not chosen here.
  void UpBtn1Click(TObject* Sender) { (void)Sender; }
  void DownBtn1Click(TObject* Sender) { (void)Sender; }

protected:
  // Ctrl+Enter presses 确定, as in every input window of the program.
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void UptSelection(int ARow);
  RColItems* FItems = nullptr;
};
