// The edit line the multi-purpose grid places over the current cell while the user edits it,
// with the drop-down lists it opens under the cell: the column's pick list or a month
// calendar for a date.
#pragma once

#include <memory>

#include "eh/grid/DBGridEh.h"

class TPopupListboxEh;
class TPopupMonthCalendarEh;

class TDBGridInplaceEdit : public TInplaceEdit {
  TRAVEL_CLASS(TDBGridInplaceEdit, TInplaceEdit)
public:
  explicit TDBGridInplaceEdit(TCustomDBGridEh* Grid);
  ~TDBGridInplaceEdit() override;
  TCustomDBGridEh* DBGrid() const { return FDBGrid; }
  // The style of the current column's cell.
  TInplaceEditStyleEh EditStyle() const;

  // Prepares and shows the list of the current style under the cell.
  void OpenDropDown();
  // Hides the list; Accept takes its value into the cell.
  void CloseDropDown(bool Accept);
  bool ListVisible() const { return FListVisible; }
  // The lists, once created (nullptr before).
  TPopupListboxEh* PickList() const { return FPickList.get(); }
  TPopupMonthCalendarEh* Calendar() const { return FCalendar.get(); }

  void Dispatch(TMessage& Message) override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

private:
  // The drop-down keys; true when the key was taken.
  bool HandleDropDownKeys(Word& Key, TShiftState Shift);
  TCustomDBGridEh* FDBGrid;
  std::unique_ptr<TPopupListboxEh> FPickList;
  std::unique_ptr<TPopupMonthCalendarEh> FCalendar;
  TInplaceEditStyleEh FListStyle = iesSimple;
  bool FListVisible = false;
};
