// The group box: an editor that holds other controls inside an etched frame whose caption
// sits at one of 13 places (on a side, rotated on the left and right sides, or centred), and
// the button group built on it: one child button per item, laid out in columns.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Collection.h"
#include "suite/editors/cxEdit.h"

enum TcxCaptionAlignment {
  alTopLeft, alTopCenter, alTopRight, alBottomLeft, alBottomCenter, alBottomRight, alLeftTop, alLeftCenter,
  alLeftBottom, alRightTop, alRightCenter, alRightBottom, alCenterCenter
};

class TcxCustomGroupBoxProperties : public TcxCustomEditProperties {
  TRAVEL_CLASS(TcxCustomGroupBoxProperties, TcxCustomEditProperties)
public:
  explicit TcxCustomGroupBoxProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  TClass GetEditClass() override;
};

class TcxCustomGroupBox : public TcxCustomEdit {
  TRAVEL_CLASS(TcxCustomGroupBox, TcxCustomEdit)
public:
  explicit TcxCustomGroupBox(TComponent* AOwner = nullptr) : TcxCustomEdit(AOwner) {}
  ~TcxCustomGroupBox() override;
  void AfterConstruction() override;
  void Dispatch(TMessage& Message) override;

  TClass GetPropertiesClass() override { return TcxCustomGroupBoxProperties::StaticClass(); }
  bool CanAutoSize() override { return false; }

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
  // Where the caption text goes, in client coordinates (empty without a caption).
  TRect CaptionRect();
  // The child the caption's accelerator moves to: the first in tab order that can take the focus.
  void SelectFirstChild();

protected:
  void Paint() override;
  void AdjustClientRect(TRect& R) const override;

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

  int ButtonCount() const { return int(FButtons.size()); }
  TWinControl* Buttons(int Index) const { return FButtons.at(size_t(Index)); }
  int IndexOfButton(TWinControl* AButton) const;
  // The bounds a button gets in the layout of columns (client coordinates).
  TRect ButtonBounds(int Index);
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
