// A four-function keypad calculator and its drop-down form, which a numeric edit shows under
// itself to compute a value and hand it back. Typing on the keyboard and clicking the keypad
// go through one key routine. The keypad is the calculator's stored form (the resource
// "TCALCULATOREH"), read when the calculator is made and scaled, as a form is, to the
// screen's resolution and the height of its font's text.
#pragma once

#include "eh/editors/ToolCtrlsEh.h"
#include "platform/ui/StdCtrls.h"

class TPanel;
class TLabel;
class TReader;

class TCalculatorEh : public TCustomControl {
  TRAVEL_CLASS(TCalculatorEh, TCustomControl)
public:
  explicit TCalculatorEh(TComponent* AOwner = nullptr);

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // The size of the keypad's area; the calculator sizes itself to it and its borders. While
  // the form is read the values are only kept, to be scaled with the form.
  int CalcClientWidth() const { return FClientWidth; }
  int CalcClientHeight() const { return FClientHeight; }
  void SetClientWidth(int Value) override;
  void SetClientHeight(int Value) override;
  // The calculator sizes itself: its size is always the keypad's area and the borders.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // The resolution the form was laid out for; the screen's once it is read.
  int PixelsPerInch() const;
  void SetPixelsPerInch(int Value);
  // The height of "0" in the font the form was laid out with (0 before it is read).
  int TextHeight() const { return FTextHeight; }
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

  // The form's own stored value "TextHeight" (its resolution is the published
  // PixelsPerInch).
  void DefineProperties(TFiler* Filer) override;
  // Read as a control of another form: the size follows the keypad's area read.
  void Loaded() override;

protected:
  // Reads the form from the reader: the children and the properties, then scales the font
  // to the screen's resolution and the children to the text height found.
  virtual void ReadState(TReader* Reader);
  void CreateParams(TCreateParams& Params) override;
  void KeyPress(char32_t& Key) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void SetDisplayText(const String& Value);
  // Width and height follow the keypad's area and the borders.
  void AdjustCalcSize();
  void UpdateEqualButton();
  void StartNumber();
  void Error();
  void ClearCalc();

  double FOperand = 0;
  char32_t FOperator = 0;
  int FStatus = 0;

private:
  void ReadKeypad();

  TBorderStyle FBorderStyle = bsNone;
  int FPixelsPerInch = 0;
  int FTextHeight = 0;
  int FClientWidth = 0, FClientHeight = 0;
  TPanel* FPanel = nullptr;
  TLabel* FTextBox = nullptr;
  TSpeedButtonEh* FEqual = nullptr;
  std::vector<TSpeedButtonEh*> FButtons;
};

// The calculator in a popup window that never takes the focus; Enter, "=" on "Ok" and
// Esc close it through its owner.
class TPopupCalculatorEh : public TCalculatorEh, public IPopupPanelEh {
  TRAVEL_CLASS(TPopupCalculatorEh, TCalculatorEh)
public:
  TPopupCalculatorEh(TComponent* AOwner, IDropDownOwnerEh* DropDownOwner);
  bool CanFocus() const override { return false; }

  // True while "=" reads "Ok": Enter would close rather than compute.
  bool EnterCanClose() const override;
  bool GetFlat() const override { return FFlat; }
  // A change of the flag raises every button of the keypad (read flat from the form).
  void SetFlat(bool Value) override;
  // An error variant in the error status, else the display value.
  Variant GetValue() const override;
  // Clears the calculator and shows the value as a number.
  void SetValue(const Variant& Value) override;
  void ProcessKey(char32_t Key) override;
  int BorderExtent() const override;
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // The frame on the border, after the window's own non-client painting.
  virtual void DrawFrame();

private:
  void OwnerCloseUp(bool Accept);
  IDropDownOwnerEh* FDropDownOwner;
  int FBorderWidth = 2;
  bool FFlat = true;
};
