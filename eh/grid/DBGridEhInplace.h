// The edit line the multi-purpose grid places over the current cell while the user edits it.
#pragma once

#include "eh/grid/DBGridEh.h"

class TDBGridInplaceEdit : public TInplaceEdit {
  TRAVEL_CLASS(TDBGridInplaceEdit, TInplaceEdit)
public:
  explicit TDBGridInplaceEdit(TCustomDBGridEh* Grid);
  TCustomDBGridEh* DBGrid() const { return FDBGrid; }
  // The style chosen from the current column when the editor last took a cell.
  TInplaceEditStyleEh EditStyle() const { return FEditStyle; }
  void ApplyEditStyle(TInplaceEditStyleEh Value) { FEditStyle = Value; }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  TCustomDBGridEh* FDBGrid;
  TInplaceEditStyleEh FEditStyle = iesSimple;
};
