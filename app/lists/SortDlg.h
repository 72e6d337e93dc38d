// The sort dialog: the data set's fields in a two-column list, a double-click cycling a
// row through 升序, 降序 and none, the move buttons setting the priority; the result is a
// sort text "Field ASC,Field DESC" for the data set.
#pragma once

#include <vector>

#include "platform/ui/Forms.h"

class TDataSet;
class TStringGrid;
class TButton;
class TLabel;

class TSortFrm : public TForm {
  TRAVEL_CLASS(TSortFrm, TForm)
public:
  explicit TSortFrm(TComponent* AOwner = nullptr);

  TStringGrid* StringGrid1;
  TButton *upBtn1, *downBtn1, *Button3, *Button4;
  TLabel* Label1;

  // The sortable fields (no calculated, lookup, blob or memo ones), hidden ones too when
  // AllFields.
  void LoadFields(TDataSet* DataSet, bool AllFields);
  // The marked rows in row order, "Field ASC,Field DESC"; empty when none is marked.
  String GetSortString() const;
  // Marks the fields of the text and moves them to the top in its order.
  void SetSortString(const String& Value);
  // The same with the labels and 升序 / 降序.
  String GetSortLabels() const;

  void StringGrid1DblClick(TObject* Sender);
  // Every cell chosen, by mouse or by keyboard: 下移 works unless the row is the last, 上移
  // unless it is the first.
  void StringGrid1SelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
  // A row dragged to another place: its field and direction move with it.
  void StringGrid1RowMoved(TObject* Sender, int FromIndex, int ToIndex);
  void UpBtn1Click(TObject* Sender);
  void DownBtn1Click(TObject* Sender);
  void MoveItem(int From, int To);

protected:
  // Ctrl+Enter presses 确定, as in every input window of the program.
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void SelectRow(int Row);
  void SetMoveButtons(int ARow);
  // Moves one entry of the field and direction lists; false when there is nothing to move.
  bool MoveEntries(int From, int To);
  std::vector<String> FFields, FDirections;
  bool FCycledThisPress = false;
};
