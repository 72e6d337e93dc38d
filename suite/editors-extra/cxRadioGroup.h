// The suite's radio button: the platform radio button's behaviour (checking, unchecking its
// siblings, keyboard) drawn through the look-and-feel painters with a hot and a pressed state.
#pragma once

#include <memory>

#include "platform/ui/StdCtrls.h"
#include "suite/editors-extra/cxGroupBox.h"
#include "suite/foundation/cxControls.h"
#include "suite/foundation/cxLookAndFeels.h"

enum TcxRadioButtonState { rbsDisabled, rbsHot, rbsNormal, rbsPressed };

class TcxRadioButton : public TRadioButton, public IcxMouseTrackingCaller {
  TRAVEL_CLASS(TcxRadioButton, TRadioButton)
public:
  explicit TcxRadioButton(TComponent* AOwner = nullptr);
  ~TcxRadioButton() override;

  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TcxRadioButtonState ButtonState() const { return FButtonState; }
  TRect GlyphRect() const { return FGlyphRect; }
  // The place of a radio group's button in its layout of columns (0 for a button alone).
  int Column() const { return FColumn; }
  int Row() const { return FRow; }
  void SetColumnAndRow(int AColumn, int ARow) {
    FColumn = AColumn;
    FRow = ARow;
  }
  // Insets (left, top, right, bottom) of the caption beside the glyph; negative values grow it.
  virtual TRect AdjustCaptionRect(bool ANative);
  virtual bool IsInplace() const { return false; }
  // Only a popup menu, or a component that pops up as one, is taken; any other is none.
  void SetPopupMenu(TComponent* Value);
  void Dispatch(TMessage& Message) override;
  // IcxMouseTrackingCaller
  void MouseLeave() override;

protected:
  void Paint() override;
  virtual void UpdateButtonState(int AButton, TShiftState AShift, TPoint P);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Pops the popup menu up where the mouse is, or at the top-left corner for a request
  // from the keyboard, when the context popup callback leaves the request unhandled.
  void DoContextPopup(TPoint MousePos, bool& Handled) override;

private:
  void SetButtonState(TcxRadioButtonState Value);
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  bool FWordWrap = false;
  TcxRadioButtonState FButtonState = rbsNormal;
  TRect FGlyphRect;
  int FColumn = 0, FRow = 0;
};

// The radio group editor: one radio button per item; its edit value is the Value of the
// checked item (or its caption when the item has no value).
inline constexpr TResStringRec scxSEditRepositoryRadioGroupItem{64817, "RadioGroup|Represents a group of radio buttons"};
inline constexpr TResStringRec cxSRadioGroupDefaultCaption{64818, ""};

class TcxRadioGroupItem : public TcxButtonGroupItem {
  TRAVEL_CLASS(TcxRadioGroupItem, TcxButtonGroupItem)
public:
  using TcxButtonGroupItem::TcxButtonGroupItem;
  void Assign(TPersistent* Source) override;
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& AValue);

private:
  Variant FValue = Null();
};

class TcxRadioGroupItems : public TcxButtonGroupItems {
  TRAVEL_CLASS(TcxRadioGroupItems, TcxButtonGroupItems)
public:
  explicit TcxRadioGroupItems(TPersistent* AOwner) : TcxButtonGroupItems(AOwner, TcxRadioGroupItem::StaticClass()) {}
  TcxRadioGroupItem* Items(int Index) const { return static_cast<TcxRadioGroupItem*>(TCollection::Items(Index)); }
  TcxRadioGroupItem* Add() { return static_cast<TcxRadioGroupItem*>(TCollection::Add()); }
};

class TcxCustomRadioGroupProperties : public TcxCustomButtonGroupProperties {
  TRAVEL_CLASS(TcxCustomRadioGroupProperties, TcxCustomButtonGroupProperties)
public:
  explicit TcxCustomRadioGroupProperties(TPersistent* AOwner) : TcxCustomButtonGroupProperties(AOwner) {}
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  TClass GetEditClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
  std::unique_ptr<TcxButtonGroupItems> CreateItems() override;
  // Unlike the plain button group, a radio group keeps the columns asked for even when the
  // last ones stay empty, so the buttons line up with the other groups of a form.
  int GetColumnCount() override {
    return std::max(1, std::min(Columns(), Items() ? Items()->Count() : 0));
  }
  bool CanCompareEditValue() override { return true; }
  bool SupportsRevert() override { return true; }
  bool HasOwnChangeEvent() override { return true; }
  int GetSupportedOperations() override { return Items()->Count() > 0 ? 415 : 399; }
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false) override;
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  // The index of the item that holds the value, or -1.
  int IndexOfValue(const Variant& AEditValue);

  TcxRadioGroupItems* RadioItems() const { return static_cast<TcxRadioGroupItems*>(Items()); }
  const String& DefaultCaption() const { return FDefaultCaption; }
  void SetDefaultCaption(const String& Value);
  const Variant& DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const Variant& Value);

private:
  String FDefaultCaption;
  Variant FDefaultValue = Null();
};

// A radio group laid out in a rectangle: one glyph and caption per item, the item holding the
// value checked. A grid paints its cells with it.
class TcxCustomRadioGroupViewInfo : public TcxButtonGroupViewInfo {
  TRAVEL_CLASS(TcxCustomRadioGroupViewInfo, TcxButtonGroupViewInfo)
public:
  TcxCustomRadioGroupViewInfo() = default;
  void Paint(TcxCanvas* ACanvas) override;
  void DrawButton(TcxCanvas* ACanvas, int AIndex) override;
  // The checked item, -1 for none.
  int ItemIndex = -1;
  // The painter of the buttons' style (flat, ultra-flat, else standard), used without the
  // native theme.
  TcxCustomLookAndFeelPainterClass Painter = nullptr;
  // The theme's radio part draws the glyphs.
  bool NativeGlyphs = false;
};

class TcxCustomRadioGroupViewData : public TcxButtonGroupViewData {
  TRAVEL_CLASS(TcxCustomRadioGroupViewData, TcxButtonGroupViewData)
public:
  using TcxButtonGroupViewData::TcxButtonGroupViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                 TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void CalculateValueDependentInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                   TcxCustomEditViewInfo* AViewInfo) override;
  void GetButtonMetrics(TcxButtonGroupMetrics& AMetrics) override;
};

class TcxRadioGroupProperties : public TcxCustomRadioGroupProperties {
  TRAVEL_CLASS(TcxRadioGroupProperties, TcxCustomRadioGroupProperties)
public:
  using TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties;
};

class TcxCustomRadioGroup;

class TcxCustomRadioGroupButton : public TcxRadioButton {
  TRAVEL_CLASS(TcxCustomRadioGroupButton, TcxRadioButton)
public:
  explicit TcxCustomRadioGroupButton(TcxCustomRadioGroup* AGroup);
  TcxCustomRadioGroup* Group() const { return FGroup; }
  // A button of the group a grid lends to a cell draws as an in-place one.
  bool IsInplace() const override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

protected:
  // A press checks the button only when the group may change.
  void Activate() override;

private:
  TcxCustomRadioGroup* FGroup;
  bool FInCommand = false;
};

class TcxCustomRadioGroup : public TcxCustomButtonGroup {
  TRAVEL_CLASS(TcxCustomRadioGroup, TcxCustomButtonGroup)
public:
  explicit TcxCustomRadioGroup(TComponent* AOwner = nullptr) : TcxCustomButtonGroup(AOwner) {}
  void AfterConstruction() override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;

  TClass GetPropertiesClass() override { return TcxRadioGroupProperties::StaticClass(); }
  TWinControl* CreateButton() override;
  void UpdateButtons() override;
  void InternalSetEditValue(const Variant& AValue, bool AFlag) override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) override;
  void Activate(TcxCustomEditData*& AEditData) override;
  void Clear() override { SetItemIndex(-1); }
  // In the form's tab order the buttons stand in place of the group (none when the group is
  // no tab stop), the checked one (the first when none is) the only stop among them.
  void GetTabOrderList(std::vector<TWinControl*>& List) const override;
  // Each button also learns its column and row.
  void ArrangeButtons() override;
  // The buttons follow the group in these, so that a press on a button drags the group and
  // the buttons show what the group shows behind them.
  void SetDragMode(TDragMode Value) override;
  void SetDragKind(TDragKind Value) override;
  void SetParentBackground(bool Value) override;

  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  TcxCustomRadioGroupButton* RadioButton(int Index) const {
    return static_cast<TcxCustomRadioGroupButton*>(Buttons(Index));
  }
  TcxCustomRadioGroupProperties* RadioProperties() {
    return static_cast<TcxCustomRadioGroupProperties*>(GetActiveProperties());
  }
  // A button of the group took the focus, or was clicked.
  void ButtonFocused(TcxCustomRadioGroupButton* AButton);
  void ButtonClicked(TcxCustomRadioGroupButton* AButton);
  bool InternalUpdating() const { return FInternalUpdating; }

private:
  void CheckButton(int AIndex);
  // Only the checked button (the first when none is) is a tab stop.
  void UpdateButtonTabStops();
  // ParentBackground, DragMode and DragKind of the group on every button.
  void HandOnToButtons();
  int FItemIndex = -1;
  int FLoadedItemIndex = -1;
  bool FInternalUpdating = false;
  // Set when a new edit value is taken: SetItemIndex tells a refused change by it.
  bool FValueTaken = false;
};

class TcxRadioGroup : public TcxCustomRadioGroup {
  TRAVEL_CLASS(TcxRadioGroup, TcxCustomRadioGroup)
public:
  using TcxCustomRadioGroup::TcxCustomRadioGroup;
  TcxRadioGroupProperties* Properties() const {
    return static_cast<TcxRadioGroupProperties*>(TcxCustomEdit::Properties());
  }
  TcxCaptionAlignment Alignment() const { return CaptionAlignment(); }
  void SetAlignment(TcxCaptionAlignment Value) { SetCaptionAlignment(Value); }
};
