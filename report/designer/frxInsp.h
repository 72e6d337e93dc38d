// The object inspector: the designer's tool window that lists the properties and the
// events of the selected report objects and edits them through their property editors.
// It paints its rows itself and moves one edit box, an ellipsis button and a drop-down
// button onto the current row.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Forms.h"

class TComboBox;
class TTabControl;
class TPanel;
class TScrollBox;
class TSplitter;
class TLabel;
class TPaintBox;
class TEdit;
class TSpeedButton;
class TPopupMenu;
class TListBox;
class THintWindow;
class TfrxComponent;
class TfrxCustomDesigner;
class TfrxPropertyList;
class TfrxPropertyItem;

// A borderless pop-up that stays on top: the drop-down list of a property's values and the
// colour and line pickers. It closes when another window is activated and remembers, for the
// whole process, when a pop-up last closed, so that the press that closed one does not open
// it again.
class TfrxPopupForm : public TForm {
  TRAVEL_CLASS(TfrxPopupForm, TForm)
public:
  explicit TfrxPopupForm(TComponent* AOwner);
  // The tick count at which a pop-up last closed (0 before any did).
  Cardinal ClosedAt() const;
  void ClosePopup();
  // A pop-up made for one pick (the pickers') is freed once it closed; the inspector keeps
  // its list's pop-up for the next drop-down.
  void SetFreeOnClose(bool Value) { FFreeOnClose = Value; }

protected:
  void Deactivate() override;

private:
  bool FFreeOnClose = false;
  bool FReleased = false;
};

class TfrxObjectInspector : public TForm {
  TRAVEL_CLASS(TfrxObjectInspector, TForm)
public:
  // Raises "The Owner of the object inspector should be TfrxCustomDesigner" for any other
  // owner.
  explicit TfrxObjectInspector(TComponent* AOwner);
  ~TfrxObjectInspector() override;

  // Lists the properties every object of the list has (for several objects only those
  // that serve several).
  void ShowObjects(const std::vector<TfrxComponent*>& List);
  void Refresh() { ShowObjects(FObjects); }
  // The object combo's entries: "Name: ClassName" per object.
  void FillObjectList(const std::vector<TfrxComponent*>& List);
  void BeginUpdate() { FLocked = true; }
  void EndUpdate();
  void SetColor(TColor Value);
  int GetHintPanelHeight() const;
  void SetHintPanelHeight(int Value);

  // Rows of the shown list, counting the rows of expanded sub-lists, depth first.
  int VisibleCount() const;
  TfrxPropertyItem* ItemAt(int Row) const;
  // The number of lists enclosing the row's list.
  int LevelOf(int Row) const;
  int ItemIndex() const { return FItemIndex; }
  void SelectRow(int Row);
  int ItemHeight() const { return FItemHeight; }
  int SplitterPos() const { return FSplitterPos; }
  void SetSplitterPos(int Value);
  TfrxPropertyList* PropertiesList() const { return FPropertyList.get(); }
  TfrxPropertyList* EventsList() const { return FEventList.get(); }
  TfrxPopupForm* PopupForm() const { return FPopupForm; }
  THintWindow* HintWindow() const { return FHintWindow.get(); }

  // The designer's selection: an object picked in the list becomes the only selected one
  // there, before OnSelectionChange tells the designer.
  void SetSelectionList(std::vector<TfrxComponent*>* List) { FSelectionList = List; }
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnModified;

  TComboBox* ObjectsCB = nullptr;
  TTabControl* Tab = nullptr;
  TPanel* BackPanel = nullptr;
  TScrollBox* Box = nullptr;
  TSplitter* Splitter1 = nullptr;
  TPanel* HintPanel = nullptr;
  TLabel* PropL = nullptr;
  TLabel* DescrL = nullptr;
  TPanel* GridPanel = nullptr;
  TPaintBox* PB = nullptr;
  TEdit* Edit1 = nullptr;
  TPanel* EditPanel = nullptr;
  TSpeedButton* EditBtn = nullptr;
  TPanel* ComboPanel = nullptr;
  TSpeedButton* ComboBtn = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;

protected:
  void Resize() override;
  void Deactivate() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
  TfrxPropertyList* ShownList() const;
  // Scrolls the rows by whole rows for a wheel turn.
  void ScrollRows(int WheelDelta);
  TfrxPropertyItem* FindRow(int Row, int& Level) const;
  void SetValueAt(int Row, const String& Text);
  void ReportChange();
  void PlaceControls();
  void LayoutRows();
  void FitNameColumn();
  // Where a row's name starts, after its expand box.
  static int NameLeft(int Level);
  void DrawRows();
  void DrawRow(int Row);
  void ApplyEdit();
  void EllipsisClick();
  void DropDownPress();
  void DropDownClick();
  void ListClick();
  void PBMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void PBMouseMove(TShiftState Shift, int X, int Y);
  void PBDblClick();
  void EditKeyDown(Word& Key, TShiftState Shift);
  void TabChange();
  void ComboChange();
  void RowText(const String& Text, int X, int Y, int Room);

  TfrxCustomDesigner* FDesigner = nullptr;
  bool FExpandToggled = false;
  bool FLocked = false;
  bool FSplitterDragging = false;
  bool FSplitterMoved = false;  // by the user's drag
  std::unique_ptr<TfrxPropertyList> FEventList;
  std::unique_ptr<THintWindow> FHintWindow;
  int FItemIndex = -1;
  String FLastProperty;
  TfrxPopupForm* FPopupForm = nullptr;
  TListBox* FPopupLB = nullptr;
  bool FPopupJustClosed = false;
  std::unique_ptr<TfrxPropertyList> FPropertyList;
  int FItemHeight = 0;
  std::vector<TfrxComponent*> FObjects;
  std::vector<TfrxComponent*>* FSelectionList = nullptr;
  int FSplitterPos = 0;
  Cardinal FLastPressTick = 0;
  bool FFilling = false;
  bool FPositioning = false;
};
