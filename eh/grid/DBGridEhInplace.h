// The edit line the multi-purpose grid places over the current cell while the user edits it,
// with the drop-down lists it opens under the cell: the column's pick list or a month
// calendar for a date.
#pragma once

#include <memory>
#include <string>

#include "eh/editors/DBCtrlsEh.h"
#include "eh/grid/DBGridEh.h"

class TPopupListboxEh;
class TPopupMonthCalendarEh;
class TEditButtonControlEh;
class TPopupDataGridEh;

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
  // The list of a lookup field's records, once created.
  TPopupDataGridEh* DataList() const { return FDataList; }

  void Dispatch(TMessage& Message) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // The button at the editor's right edge (drop-down, ellipsis or up-down), once laid out.
  TEditButtonControlEh* MainButton() const { return FButton; }
  // The width the buttons take from the text.
  int ButtonsWidth() const { return FButtonsWidth; }
  // Lays the main button out for the current column's style.
  void LayoutButtons();

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

private:
  TEditButtonControlEh* FButton = nullptr;  // a child control
  int FButtonsWidth = 0;
  // Completes the typed character to a pick-list entry (KeyPick: only entries are typed).
  void TypeText(TColumnEh* Column, char32_t& Key, bool KeyPick);
  // Completes the typed character to a name of the lookup list and takes its key.
  void TypeLookupText(TColumnEh* Column, char32_t Key);
  // Pastes into a lookup cell: only a text that leads to a listed name is taken.
  void PasteLookupText(TColumnEh* Column);
  bool TakeLookupText(TColumnEh* Column, const std::u32string& Typed, bool SelectRest);
  // The drop-down keys; true when the key was taken.
  bool HandleDropDownKeys(Word& Key, TShiftState Shift);
  TCustomDBGridEh* FDBGrid;
  std::unique_ptr<TPopupListboxEh> FPickList;
  std::unique_ptr<TPopupMonthCalendarEh> FCalendar;
  TPopupDataGridEh* FDataList = nullptr;  // the column's LookupDropDownGrid
  TInplaceEditStyleEh FListStyle = iesSimple;
  bool FListVisible = false;
};

// The editor of the filter row: a combo box over one filter cell at a time.
class TInplaceFilterEditEh : public TCustomDBComboBoxEh {
  TRAVEL_CLASS(TInplaceFilterEditEh, TCustomDBComboBoxEh)
public:
  explicit TInplaceFilterEditEh(TCustomDBGridEh* Grid);
  TCustomDBGridEh* Grid() const { return FGrid; }
  void Dispatch(TMessage& Message) override;

protected:
  void Change() override;

private:
  TCustomDBGridEh* FGrid;
};

// The grid's side of the filter editor: the editor hands it its keys first.
class TFilterEditHolderEh : public TComponent, public IInplaceEditHolderEh {
  TRAVEL_CLASS(TFilterEditHolderEh, TComponent)
public:
  explicit TFilterEditHolderEh(TCustomDBGridEh* Grid) : TComponent(nullptr), FGrid(Grid) {}
  bool CanModify() override { return true; }
  void GetMouseDownInfo(TPoint& Pos, DWORD& Time) override;
  bool HandleMessage(TMessage&) override { return false; }
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t&) override {}
  void KeyUp(Word&, TShiftState) override {}

private:
  TCustomDBGridEh* FGrid;
};
