// The edit line the multi-purpose grid places over the current cell while the user edits it,
// with its buttons and the drop-down lists it opens under the cell: the column's pick list,
// its lookup list, a month calendar for a date, a calculator for a number, and the texts
// typed there before.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "eh/editors/DBCtrlsEh.h"
#include "eh/grid/DBGridEh.h"

class TPopupListboxEh;
class TMRUListboxEh;
class TPopupMonthCalendarEh;
class TEditButtonControlEh;
class TPopupDataGridEh;
class TPopupCalculatorEh;
class TShape;
class TMRUListEh;
class TEditButtonEh;
class TImageList;

class TDBGridInplaceEdit : public TInplaceEdit, public IDropDownOwnerEh {
  TRAVEL_CLASS(TDBGridInplaceEdit, TInplaceEdit)
public:
  explicit TDBGridInplaceEdit(TCustomDBGridEh* Grid);
  ~TDBGridInplaceEdit() override;
  TCustomDBGridEh* DBGrid() const { return FDBGrid; }
  // The column of the cell the editor stands over: the grid's current column (nullptr when
  // the grid has none there).
  TColumnEh* CurrentColumn() const;
  // The style of the current column's cell.
  TInplaceEditStyleEh EditStyle() const;
  // The drop-down of a number cell is a calculator.
  bool UsesCalculator() const;

  // Takes the current cell's text, colours, read-only state, word wrap and recent texts.
  void UpdateContents() override;
  // The grid's edit text after the editor's text; a lookup cell's key becomes that of the
  // list record whose name the text is (in any case), or none.
  void SyncKeyFromText();
  // The keys that open, move and close the drop-down (Alt+Up/Down, Ctrl+Enter, Enter and
  // Esc, and the paging keys passed on to an open list); true when the key was taken.
  bool HandleDropDownKeys(Word& Key, TShiftState Shift);
  // Prepares and shows the list of the current style under the cell.
  void OpenDropDown();
  // Hides the list; Accept takes its value into the cell.
  void CloseDropDown(bool Accept);
  void CloseUp(bool Accept) override { CloseDropDown(Accept); }
  bool ListVisible() const { return FListVisible; }
  // While set, closing the open list only releases the main button: the grid sets it while
  // it refreshes the editor under an open list.
  bool LockCloseUp() const { return FLockCloseUp; }
  void SetLockCloseUp(bool Value) { FLockCloseUp = Value; }
  // The drop-down shown now (the pick list, the lookup list, the calendar or the
  // calculator), or nullptr.
  TWinControl* DroppedList() const { return FListVisible ? ActiveList() : nullptr; }
  // The lists, once created (nullptr before).
  TPopupListboxEh* PickList() const { return FPickList.get(); }
  TPopupMonthCalendarEh* Calendar() const { return FCalendar.get(); }
  TPopupCalculatorEh* Calculator() const { return FCalculator.get(); }
  // The list of a lookup field's records, once created.
  TPopupDataGridEh* DataList() const { return FDataList; }

  // The list of recent texts that match what is typed, under the editor.
  void OpenMRUList();
  void CloseMRUList(bool Accept);
  bool MRUListVisible() const { return FMRUListVisible; }
  TMRUListboxEh* MRUListControl() const { return FMRUListControl.get(); }
  virtual void MRUListResized();
  // Whether a recent text continues what the editor shows.
  virtual void AcceptMRUItem(const String& Item, bool& Accept);

  void Dispatch(TMessage& Message) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // A mirrored grid's editor holds its text at the right.
  void CreateParams(TCreateParams& Params) override;
  // The column's lookup list, when it is freed, is forgotten.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The button at the editor's right edge (drop-down, ellipsis or up-down), once laid out.
  TEditButtonControlEh* MainButton() const { return FButtons.empty() ? nullptr : FButtons.front().Control; }
  // The control of the column's extra button Index, once laid out.
  TEditButtonControlEh* ExtraButton(int Index) const;
  TShape* ButtonSeparator(int Index) const;
  // The width the buttons take from the text.
  int ButtonsWidth() const { return FButtonsWidth; }
  // Places the main button and the column's extra buttons at the right edge.
  void LayoutButtons();
  void UpdateTextMargins();
  // The part of the editor that holds the text.
  virtual TRect TextArea();
  // The first of the column's extra buttons with the short cut.
  TEditButtonEh* ButtonByShortCut(TShortCut ShortCut) const;
  // Cell parameters made the editor read-only or writable against the column's rule.
  bool ParamsOverrideReadOnly() const { return FParamsOverrideReadOnly; }
  bool WordWrap() const { return FWordWrap; }
  // The image the editor shows before the text (columns showing image and text), -1: none.
  int ImageIndex() const { return FImageIndex; }
  // The image follows the text: its place in the pick list, or the number typed.
  virtual void RefreshImageIndex();
  // Makes the list the style drops, when it does not exist yet.
  void ApplyEditStyle(TInplaceEditStyleEh Style);
  // An up-down button steps the cell's value (the bottom one down).
  void StepByButton(bool BottomButton);
  // The first entry equal to the text, or (Partial) starting with it, in any case; -1: none.
  static int FindListEntry(TStrings* List, const String& Text, bool Partial);
  // The input method settings the grid hands over; the mode applies while the editor has
  // the focus. Losing the focus resets them (imDontCare, no name).
  void SetIme(TImeMode Mode, const String& Name);
  TImeMode ImeMode() const { return FImeMode; }
  const String& ImeName() const { return FImeName; }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Releasing Ctrl over an open lookup list is the list's: it sorts by the titles
  // Ctrl+clicked in it.
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void Change() override;
  void PaintWindow(const PAINTSTRUCT& PS) override;
  // The window takes the text margins that the buttons and the image leave.
  void CreateWnd() override;
  bool MultiLine() const override { return FWordWrap; }
  bool WrapsLines() const override { return FWordWrap; }
  virtual void DrawRequiredMark(TCanvas* Canvas);
  virtual void TextChangedByUser();

private:
  struct TButtonPair {
    TShape* Separator = nullptr;  // children of the editor
    TEditButtonControlEh* Control = nullptr;
  };
  std::vector<TButtonPair> FButtons;
  int FButtonsWidth = 0;
  bool FNoClickCloseUp = false;
  bool FParamsOverrideReadOnly = false;
  bool FWordWrap = false;
  bool FUserTyping = false;
  int FImageIndex = -1;
  // The column's images when it shows them before the text, else null.
  TImageList* TextImages() const;

protected:
  virtual TEditButtonControlEh* NewButtonControl();
  virtual TMRUListboxEh* NewMRUListControl();
  virtual TPopupCalculatorEh* PopupCalculator();
  virtual void ButtonDown(TEditButtonControlEh* Control, bool TopButton, bool& AutoRepeat, bool& Handled);
  virtual void ButtonClicked(TEditButtonControlEh* Control);
  virtual void ButtonPressed(bool BottomButton);
  virtual void ButtonMouseMove(TEditButtonControlEh* Control, TShiftState Shift, int X, int Y);
  virtual void ButtonMouseUp(TEditButtonControlEh* Control, TMouseButton Button, TShiftState Shift, int X, int Y);
  // Completes the typed character to a pick-list entry (KeyPick: only entries are typed).
  virtual void TypeText(TColumnEh* Column, char32_t& Key, bool KeyPick);

private:
  // Completes the typed character to a name of the lookup list and takes its key.
  void TypeLookupText(TColumnEh* Column, char32_t Key);
  // Pastes into a lookup cell: only a text that leads to a listed name is taken.
  void PasteLookupText(TColumnEh* Column);
  // A key-pick cell takes a pasted text only as the pick entry it begins (or, with
  // OnNotInList, as it is).
  void PastePickText(TColumnEh* Column);
  // The text the clipboard's first line makes of the editor's, put in place of the selection;
  // Caret becomes the position after the pasted part.
  std::u32string TextWithPaste(int& Caret);
  // A paste (Ctrl+V, Shift+Insert or the paste message) a lookup or key-pick cell takes
  // through its list: whether it did.
  bool PasteThroughList();
  bool TakeLookupText(TColumnEh* Column, const std::u32string& Typed, bool SelectRest);
  // Sets the text as the user's own change, as when it was typed letter by letter: a text
  // that typing or pasting completes from a list, or that Delete clears, moves the recent
  // texts as much as a typed letter does.
  void SetTextAsTyped(const String& Value);
  // The text typed into a list cell that the list does not hold, kept for OnNotInList.
  void TakeUnlistedText(TColumnEh* Column, const std::u32string& Typed, int Caret);
  // Delete and Backspace in a list cell that takes unlisted texts.
  void EraseUnlisted(TColumnEh* Column, bool Backspace);
  // Steps the cell's value (StepValue) from the text typed so far and shows the result.
  void StepCellValue(TColumnEh* Column, double Step);
  bool HandleMRUListKeys(Word& Key, TShiftState Shift);
  TWinControl* ActiveList() const;
  // Takes the column's lookup list as the one this editor drops, its close-up coming here.
  void AttachDataList(TPopupDataGridEh* List);
  // The size and special-row texts the user gave the closing lookup list become the column's.
  void KeepDataListLayout(TColumnEh* Column);
  // The closed lookup list lets go of the lookup records.
  void ReleaseDataList();
  TCustomDBGridEh* FDBGrid;
  std::unique_ptr<TPopupListboxEh> FPickList;
  std::unique_ptr<TPopupMonthCalendarEh> FCalendar;
  std::unique_ptr<TPopupCalculatorEh> FCalculator;
  std::unique_ptr<TMRUListboxEh> FMRUListControl;
  TPopupDataGridEh* FDataList = nullptr;  // the column's LookupDropDownGrid
  TMRUListEh* FMRUList = nullptr;         // the current column's
  TInplaceEditStyleEh FListStyle = iesSimple;
  bool FListVisible = false;
  bool FLockCloseUp = false;
  bool FMRUListVisible = false;
  TImeMode FImeMode = imDontCare;
  String FImeName;
};

// The editor of the filter row: the published combo box over one filter cell at a time, so
// that a program reaches its properties (images among them) as on any combo box.
class TInplaceFilterEditEh : public TDBComboBoxEh {
  TRAVEL_CLASS(TInplaceFilterEditEh, TDBComboBoxEh)
public:
  explicit TInplaceFilterEditEh(TCustomDBGridEh* Grid);
  TCustomDBGridEh* Grid() const { return FGrid; }
  void Dispatch(TMessage& Message) override;

protected:
  void Change() override;
  // The text sits one pixel lower than in a plain combo box, in line with the text the
  // filter cell shows while no editor is over it.
  TRect TextRect() const override;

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
  void KeyUp(Word& Key, TShiftState Shift) override;

private:
  TCustomDBGridEh* FGrid;
};
