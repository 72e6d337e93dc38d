// The group box: an editor that holds other controls inside an etched frame whose caption
// sits at one of 13 places (on a side, rotated on the left and right sides, or centred), and
// the button group built on it: one child button per item, laid out in columns.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Collection.h"
#include "suite/editors/cxEdit.h"
#include "suite/editors/cxTextEdit.h"

enum TcxCaptionAlignment {
  alTopLeft, alTopCenter, alTopRight, alBottomLeft, alBottomCenter, alBottomRight, alLeftTop, alLeftCenter,
  alLeftBottom, alRightTop, alRightCenter, alRightBottom, alCenterCenter
};

// The style of a group box: restoring its defaults gives the box its parent's colour again,
// unless the style controller it follows assigns a colour of its own.
class TcxGroupBoxStyle : public TcxCustomEditStyle {
  TRAVEL_CLASS(TcxGroupBoxStyle, TcxCustomEditStyle)
public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
  void RestoreDefaults() override;
};

class TcxCustomGroupBoxProperties : public TcxCustomEditProperties {
  TRAVEL_CLASS(TcxCustomGroupBoxProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomGroupBoxProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  TClass GetEditClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoClass() override;
};

// The frame a group box draws for a border style: hot tracking (AHotState 1 not hot, 2 hot)
// thickens a single line and raises a missing one; the ultra-flat style is drawn single.
TcxEditBorderStyle cxGroupBoxBorderStyle(TcxEditBorderStyle AStyle, int AHotState);
// The style a button group's buttons are drawn in: in a cell the look decides, in a control
// the group's frame does (an ultra-flat frame gives ultra-flat buttons, the others the
// buttons that suit the frame as drawn).
TcxEditButtonStyle cxButtonGroupButtonStyle(TcxCustomEditStyle* AStyle, bool AInplace, int AHotState);

// A group box (or button group) laid out in a rectangle: in a cell it is only background.
class TcxGroupBoxViewInfo : public TcxCustomTextEditViewInfo {
  TRAVEL_CLASS(TcxGroupBoxViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxGroupBoxViewInfo() = default;
  void Paint(TcxCanvas* ACanvas) override;
  // The side the buttons' glyphs sit on (1 left).
  int GlyphSide = 0;
};

// The frame's extents follow the caption: the frame line runs through the caption's middle,
// and the contents start below (or beside) the whole caption.
class TcxGroupBoxViewData : public TcxCustomEditViewData {
  TRAVEL_CLASS(TcxGroupBoxViewData, TcxCustomEditViewData)
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  TcxEditBorderStyle GetEditBorderStyle(int AHotState) override;
  void GetBorderExtent(TRect& AExtent) override;
  void GetClientExtent(TcxCustomEditViewInfo* AViewInfo, TRect& AExtent) override;
  bool HasShadow() override;

protected:
  // The group box whose caption shapes the frame: null in a cell or without a control.
  class TcxCustomGroupBox* CaptionedBox() const;
};

class TcxCustomGroupBox : public TcxCustomEdit {
  TRAVEL_CLASS(TcxCustomGroupBox, TcxCustomEdit)
public:
  explicit TcxCustomGroupBox(TComponent* AOwner = nullptr) : TcxCustomEdit(AOwner) {}
  ~TcxCustomGroupBox() override;
  void AfterConstruction() override;
  void Dispatch(TMessage& Message) override;

  TClass GetPropertiesClass() override { return TcxCustomGroupBoxProperties::StaticClass(); }
  TClass GetStyleClass() const override { return TcxGroupBoxStyle::StaticClass(); }
  bool CanAutoSize() override { return false; }
  // A container: a click on the frame or the caption leaves the focus where it is (the
  // buttons of a button group take it themselves).
  bool CanFocusOnClick() override { return false; }
  // The controls in the box are in the form's tab order.
  bool HasChildTabOrder() override { return true; }
  // The caption font follows the style's font.
  void StyleChanged(TObject* Sender) override;
  // While the caption's accelerator moves the focus into the box.
  bool AccelHandling() const { return FAccelHandling; }

  TcxCaptionAlignment CaptionAlignment() const { return FAlignment; }
  void SetCaptionAlignment(TcxCaptionAlignment Value);
  bool IsVerticalCaption() const { return FAlignment >= alLeftTop && FAlignment <= alRightBottom; }
  // The caption as drawn: without accelerator prefixes when it is rotated.
  const String& VisibleCaption() const { return FVisibleCaption; }
  void UpdateVisibleCaption();
  void UpdateCaptionFont();
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  // The height of a line of the caption font.
  int CaptionHeight();
  // Space taken by the frame and caption on each side (left, top, right, bottom).
  TRect GetClientExtent();
  // The frame as drawn now: the style's border, hot tracking applied.
  TcxEditBorderStyle EffectiveBorderStyle() const { return ViewInfo()->BorderStyle; }
  // Where the caption text goes, in client coordinates (empty without a caption).
  TRect CaptionRect();
  // The child the caption's accelerator moves to: the first in tab order that can take the focus.
  void SelectFirstChild();

protected:
  void Paint() override;
  void AdjustClientRect(TRect& R) const override;
  // The frame with the caption's gap left open; the native theme's or the border style's.
  void DrawFrame(TcxCanvas* ACanvas, const TRect& ACaptionRect, int ACaptionHeight);
  bool IsNativePainted();

private:
  TcxCaptionAlignment FAlignment = alTopLeft;
  std::unique_ptr<TFont> FCaptionFont;
  String FVisibleCaption;
  bool FAccelHandling = false;
};

// The button group.
class TcxButtonGroupItem : public TCollectionItem {
  TRAVEL_CLASS(TcxButtonGroupItem, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  void Assign(TPersistent* Source) override;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

private:
  String FCaption;
  bool FEnabled = true;
  int FTag = 0;
};

class TcxButtonGroupItems : public TOwnedCollection {
  TRAVEL_CLASS(TcxButtonGroupItems, TOwnedCollection)
public:
  TcxButtonGroupItems(TPersistent* AOwner, TClass AItemClass) : TOwnedCollection(AOwner, AItemClass) {}
  TcxButtonGroupItem* Items(int Index) const { return static_cast<TcxButtonGroupItem*>(TCollection::Items(Index)); }
  // The item and action (0 added, 1 deleted, 2 changed) being reported, while it is.
  bool Notifying() const { return FNotifying; }
  int NotifyIndex() const { return FNotifyIndex; }
  int NotifyAction() const { return FNotifyAction; }

protected:
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;
  void Update(TCollectionItem* Item) override;

private:
  bool FNotifying = false;
  int FNotifyIndex = -1;
  int FNotifyAction = 0;
};

// One button of a button group laid out in a rectangle.
struct TcxGroupBoxButtonInfo {
  String Caption;
  int Column = 0, Row = 0;
  TRect Bounds;
  // Follows the mouse as an edit button does: hot under it, pressed with the left button
  // down on it, disabled with the editor.
  TcxButtonState State = cxbsNormal;
};

// The sizes a button group's layout and measuring use (a kind of button fills them in).
struct TcxButtonGroupMetrics {
  int CaptionIndent = 0;           // between the glyph and the caption when painting
  int WidthCorrection = 0;         // added to a given width when measuring captions
  int GlyphGap = 0;                // between the glyph and the caption when measuring
  int RightMargin = 0;             // after the last column when measuring
  int LeftIndent = 0;              // before the first column
  int LayoutWidthCorrection = 0;   // added to the width shared out among the columns
  int ColumnSpacing = 0;
  int GlyphWidth = 0, GlyphHeight = 0;
};

class TcxButtonGroupViewInfo : public TcxGroupBoxViewInfo {
  TRAVEL_CLASS(TcxButtonGroupViewInfo, TcxGroupBoxViewInfo)
public:
  TcxButtonGroupViewInfo() = default;
  void ShiftBy(int DX, int DY) override;
  std::vector<TcxGroupBoxButtonInfo> Items;
  // Canvas text flags of the captions.
  int CaptionFlags = 0;
  TcxButtonGroupMetrics Metrics;
  // The style of the buttons (cxButtonGroupButtonStyle).
  TcxEditButtonStyle ButtonsStyle = bts3D;
};

// Lays the buttons out in columns, items filling a column before the next, and measures
// the captions for the content size.
class TcxButtonGroupViewData : public TcxGroupBoxViewData {
  TRAVEL_CLASS(TcxButtonGroupViewData, TcxGroupBoxViewData)
public:
  using TcxGroupBoxViewData::TcxGroupBoxViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                 TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                          const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) override;
  virtual void CalculateButtonsBounds(const TRect& ABounds, TcxButtonGroupViewInfo* AViewInfo);
  // The buttons of the view info laid out in ABounds: one per item with its caption, column
  // and row, the kind's metrics and the bounds. The control places its buttons by it too.
  void CalculateButtons(const TRect& ABounds, TcxButtonGroupViewInfo* AViewInfo);
  // Canvas text flags: word-wrapped captions when multi-line text is allowed and WordWrap is set.
  virtual int GetDrawTextFlags(bool AMultiLine);
  virtual void GetButtonMetrics(TcxButtonGroupMetrics& AMetrics) = 0;
  // Whether captions may take several lines (a host's size request switches it on).
  bool MultiLine = false;
};

class TcxCustomButtonGroupProperties : public TcxCustomGroupBoxProperties {
  TRAVEL_CLASS(TcxCustomButtonGroupProperties, TcxCustomGroupBoxProperties)
public:
  explicit TcxCustomButtonGroupProperties(TPersistent* AOwner) : TcxCustomGroupBoxProperties(AOwner) {}
  ~TcxCustomButtonGroupProperties() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  TClass GetEditClass() override;

  virtual std::unique_ptr<TcxButtonGroupItems> CreateItems();
  // Columns actually used: a short last column may leave columns empty.
  virtual int GetColumnCount();
  // Rows of the layout: the items shared out among the columns.
  int GetRowCount();

  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  TcxButtonGroupItems* Items() const { return FItems.get(); }
  void SetItems(TcxButtonGroupItems* Value) { FItems->Assign(Value); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

private:
  int FColumns = 1;
  std::unique_ptr<TcxButtonGroupItems> FItems;
  bool FWordWrap = false;
};

class TcxCustomButtonGroup : public TcxCustomGroupBox {
  TRAVEL_CLASS(TcxCustomButtonGroup, TcxCustomGroupBox)
public:
  explicit TcxCustomButtonGroup(TComponent* AOwner = nullptr) : TcxCustomGroupBox(AOwner) {}
  ~TcxCustomButtonGroup() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  virtual void ArrangeButtons();
  virtual TWinControl* CreateButton() = 0;
  virtual void InitButton(TWinControl* AButton);
  virtual void SyncButtonCount(int ACount);
  virtual void UpdateButtons();

  void PropertiesChanged(TObject* Sender) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  bool Focused() const override;
  // The buttons come into the tab order through the group kind's own list; only the
  // caption's accelerator walks into them as children.
  bool HasChildTabOrder() override { return AccelHandling(); }
  // Enabling or disabling the group enables or disables its buttons.
  void Dispatch(TMessage& Message) override;
  // The buttons take the style's look again.
  void StyleChanged(TObject* Sender) override;
  // In a cell: the click that activated the editor goes on to the button under it.
  void ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& AEditData) override;

  int ButtonCount() const { return int(FButtons.size()); }
  TWinControl* Buttons(int Index) const { return FButtons.at(size_t(Index)); }
  int IndexOfButton(TWinControl* AButton) const;
  // The bounds a button gets in the layout of columns (client coordinates).
  TRect ButtonBounds(int Index);
  // Every button's bounds, as the group's view data lays them out.
  std::vector<TRect> LayOutButtons();
  int GetButtonIndexAt(TPoint P);
  int GetFocusedButtonIndex() const;
  int GetRowCount();
  TcxCustomButtonGroupProperties* ButtonGroupProperties() {
    return static_cast<TcxCustomButtonGroupProperties*>(GetActiveProperties());
  }

protected:
  void Resize() override;
  bool IsCreating() const { return FCreating; }

private:
  std::vector<TWinControl*> FButtons;
  bool FCreating = true;
};

TRAVEL_DECLARE_TYPEINFO(TcxCaptionAlignment);
