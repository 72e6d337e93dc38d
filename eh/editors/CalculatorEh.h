// A four-function keypad calculator and its drop-down form, which a numeric edit shows under
// itself to compute a value and hand it back. Typing on the keyboard and clicking the keypad
// go through one key routine.
#pragma once

#include "eh/editors/ToolCtrlsEh.h"
#include "platform/ui/StdCtrls.h"

class TPanel;
class TLabel;

class TCalculatorEh : public TCustomControl {
  TRAVEL_CLASS(TCalculatorEh, TCustomControl)
public:
  explicit TCalculatorEh(TComponent* AOwner = nullptr);

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // 0: a result is shown (the next digit starts a number), 1: a number is being typed, 2: error.
  int Status() const { return FStatus; }
  String DisplayText() const;
  double DisplayValue() const;
  void ShowValue(double Value);
  // The key of every input route; the key is taken upper-cased.
  virtual void ProcessKey(char32_t Key);
  // The extent the window's borders add to the client size.
  virtual int BorderExtent() const;

  TLabel* TextBox() const { return FTextBox; }
  TSpeedButtonEh* spEqual() const { return FEqual; }
  TPanel* Panel1() const { return FPanel; }
  // The keypad button with a tag (1..23), null for an unknown tag.
  TSpeedButtonEh* ButtonByTag(int Tag) const;
  // The keypad's click handler: the key of the button's tag.
  void SpeedButtonClick(TObject* Sender);

  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyPress(char32_t& Key) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void SetDisplayText(const String& Value);
  void UpdateEqualButton();
  void StartNumber();
  void Error();
  void ClearCalc();

  double FOperand = 0;
  char32_t FOperator = 0;
  int FStatus = 0;

private:
  void BuildKeypad();

  TBorderStyle FBorderStyle = bsNone;
  TPanel* FPanel = nullptr;
  TLabel* FTextBox = nullptr;
  TSpeedButtonEh* FEqual = nullptr;
  std::vector<TSpeedButtonEh*> FButtons;
};

// The calculator in a popup window that never takes the focus; Enter, "=" on "Ok" and
// Esc close it through its owner.
class TPopupCalculatorEh : public TCalculatorEh {
  TRAVEL_CLASS(TPopupCalculatorEh, TCalculatorEh)
public:
  TPopupCalculatorEh(TComponent* AOwner, IDropDownOwnerEh* DropDownOwner);
  bool CanFocus() const override { return false; }

  // True while "=" reads "Ok": Enter would close rather than compute.
  bool EnterCanClose() const;
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // An error variant in the error status, else the display value.
  Variant GetValue() const;
  void SetValue(const Variant& Value);
  void ProcessKey(char32_t Key) override;
  int BorderExtent() const override;
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Paint() override;

private:
  void OwnerCloseUp(bool Accept);
  IDropDownOwnerEh* FDropDownOwner;
  int FBorderWidth = 2;
  bool FFlat = true;
};
