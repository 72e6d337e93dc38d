// Small window controls the report library's windows share: a canvas with its own scroll
// positions (the preview's page area) and a flat-drawn combo box (the preview's zoom box).
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/StdCtrls.h"

// A custom control that keeps its own horizontal and vertical scroll positions, in units
// its descendant chooses, and shows them on the window's standard scroll bars.
class TfrxScrollWin : public TCustomControl {
  TRAVEL_CLASS(TfrxScrollWin, TCustomControl)
public:
  explicit TfrxScrollWin(TComponent* AOwner = nullptr);

  int HScrollPage() const { return FHScrollPage; }
  int HScrollPos() const { return FHScrollPos; }
  int HScrollMax() const { return FHScrollMax; }
  int VScrollPage() const { return FVScrollPage; }
  int VScrollPos() const { return FVScrollPos; }
  int VScrollMax() const { return FVScrollMax; }
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value) { FLargeChange = Value; }
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value) { FSmallChange = Value; }

  void SetHScrollPage(int Value);
  void SetVScrollPage(int Value);
  void SetHScrollMax(int Value);
  void SetVScrollMax(int Value);
  // Clamped to 0 .. range - page; a change moves the thumb and calls HScrolled/VScrolled.
  void SetHScrollPos(int Value);
  void SetVScrollPos(int Value);

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // Fills the client area with Color.
  void Paint() override;
  // After the position has changed.
  virtual void HScrolled(int NewPos) { (void)NewPos; }
  virtual void VScrolled(int NewPos) { (void)NewPos; }

private:
  void UpdateBar(int Bar);
  void ScrollMessage(int Bar, int Code, int Pos16);
  int FHScrollPage = 0;
  int FHScrollPos = 0;
  int FHScrollMax = 0;
  int FLargeChange = 10;
  int FSmallChange = 1;
  int FVScrollPage = 0;
  int FVScrollPos = 0;
  int FVScrollMax = 0;
};

// A combo box drawn flat: a thin frame and a narrow drop button that light up while the
// mouse is over it, it has the focus or its list is down.
class TfrxCustomComboBox : public TCustomComboBox {
  TRAVEL_CLASS(TfrxCustomComboBox, TCustomComboBox)
public:
  explicit TfrxCustomComboBox(TComponent* AOwner = nullptr);

  int DropButtonWidth() const { return FDropButtonWidth; }
  // The text part refuses typing.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Pixels left free at the left of the text for a picture.
  int TextIndent() const { return FTextIndent; }
  void SetTextIndent(int Value);
  // Width of the drop-down list; 0: the control's width less 1.
  int ListWidth() const { return FListWidth; }
  void SetListWidth(int Value) { FListWidth = Value; }
  // The list's width as it drops down.
  int DropListWidth() const { return FListWidth > 0 ? FListWidth : Width() - 1; }

  void Dispatch(TMessage& Message) override;
  // Drawn highlighted: dropped down, the focus inside, or the mouse over it.
  bool Highlighted() const;

protected:
  void PaintWindow(const PAINTSTRUCT& PS) override;

private:
  bool FMouseInControl = false;
  int FDropButtonWidth = 11;
  bool FReadOnly = false;
  int FTextIndent = 0;
  int FListWidth = 0;
};

class TfrxComboBox : public TfrxCustomComboBox {
  TRAVEL_CLASS(TfrxComboBox, TfrxCustomComboBox)
public:
  using TfrxCustomComboBox::TfrxCustomComboBox;
};
