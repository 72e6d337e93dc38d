// A list box with a check box before each item.
#pragma once

#include "platform/ui/StdCtrls.h"

class TCheckListBox : public TCustomListBox {
  TRAVEL_CLASS(TCheckListBox, TCustomListBox)
public:
  explicit TCheckListBox(TComponent* AOwner = nullptr);

  bool Checked(int Index) const { return State(Index) == cbChecked; }
  void SetChecked(int Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }
  TCheckBoxState State(int Index) const;
  void SetState(int Index, TCheckBoxState Value);
  // A disabled item shows greyed and its box takes no clicks.
  bool ItemEnabled(int Index) const;
  void SetItemEnabled(int Index, bool Value);
  // The user may set the greyed state: unchecked, greyed, checked, unchecked again.
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);

  // The user toggled an item's box (the click or Space); ItemIndex is that item.
  TNotifyEvent OnClickCheck;

protected:
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyPress(char32_t& Key) override;
  int TextIndent() const override { return 2; }
  virtual void ClickCheck();

private:
  void ToggleClickCheck(int Index);
  int CheckWidth() const;
  void CheckIndex(int Index) const;

  bool FAllowGrayed = false;
  bool FFlat = true;
};
