// A pocket calculator control: 27 buttons drawn by a look-and-feel painter, a memory
// register, operators applied strictly left to right and an error state. The display is a
// text the calculator reads and writes through GetDisplayText and SetDisplayText.
#pragma once

#include <functional>

#include "platform/rtl/ResourceStrings.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/foundation/cxControls.h"

// The order matters, because the values index the button array. cbBack is 0, the ten digits run in
// sequence from cbNum0 at 7 to cbNum9 at 16, and cbEqual is 26. cbNone must stay last: it means
// "no button" and has no array element.
enum TcxCalcButton {
  cbBack, cbCancel, cbClear, cbMC, cbMR, cbMS, cbMP, cbNum0, cbNum1, cbNum2, cbNum3, cbNum4, cbNum5, cbNum6,
  cbNum7, cbNum8, cbNum9, cbSign, cbDecimal, cbDiv, cbMul, cbSub, cbAdd, cbSqrt, cbPercent, cbRev, cbEqual, cbNone
};
// Must equal the number of enumerators before cbNone, since it sizes the button array. A button
// added to the enum without raising this count would index past the end.
constexpr int cxCalcButtonCount = 27;

enum TcxCalcState { csFirst, csValid, csError };

struct TcxCalcButtonInfo {
  String Text;
  TColor FontColor = clBtnText;
  TRect Bounds;
  bool Down = false;
  bool Disabled = false;
};

using TcxButtonClickEvent = std::function<void(TObject* Sender, TcxCalcButton& AButton)>;

extern const TResStringRec scxSCalcError;

class TcxCustomCalculator : public TcxControl {
  TRAVEL_CLASS(TcxCustomCalculator, TcxControl)
public:
  explicit TcxCustomCalculator(TComponent* AOwner = nullptr);
  void AfterConstruction() override;

  bool AutoFontSize() const { return FAutoFontSize; }
  void SetAutoFontSize(bool Value);
  int CalcBorderStyle() const { return FCalcBorderStyle; }
  void SetCalcBorderStyle(int Value);
  bool BeepOnError() const { return FBeepOnError; }
  // Stores the flag and nothing more, as SetPrecision does: neither touches the display, so a text
  // already shown keeps its form.
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value);
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value) { FPrecision = Value; }
  double MemoryValue() const { return FMemory; }
  double LeftOperand() const { return FOperand; }
  TcxCalcButton PendingOperator() const { return FOperator; }
  TcxCalcState CalcStatus() const { return FStatus; }
  TcxCalcButton HotButton() const { return FHotButton; }
  // The index is not checked. HotButton can return cbNone, whose value 27 is one past the last
  // element, so test for it before passing the result in here.
  const TcxCalcButtonInfo& Buttons(TcxCalcButton AButton) const { return FButtons[AButton]; }
  // The metrics of the last layout.
  int ButtonHeight() const { return FBtnHeight; }
  int ButtonWidth() const { return FBtnWidth; }
  int WideButtonWidth() const { return FLargeBtnWidth; }
  int Gap() const { return FXOffset; }
  int CalcFontSize() const { return FFontSize; }
  TSize CalcSize() const { return {FCalcWidth, FCalcHeight}; }

  TNotifyEvent OnDisplayChange;
  // The button is passed by reference, so a handler can write to it as well as read it. Like the
  // other events it may be unassigned and has to be tested before the call.
  TcxButtonClickEvent OnButtonClick;
  TNotifyEvent OnCalcError;
  TNotifyEvent OnResult;
  TNotifyEvent OnCloseRequest;

  double GetDisplayValue();
  void SetDisplayValue(double Value);
  void ExecuteButton(TcxCalcButton AButton);
  void ResetCalculator();
  void CopyToClipboard();
  void PasteFromClipboard();
  TcxCalcButton ButtonAt(int X, int Y) const;

  // A descendant overrides this to have its buttons drawn by another painter; the popup calculator
  // does so.
  virtual TcxCustomLookAndFeelPainterClass GetButtonPainter() { return TcxStandardLookAndFeelPainter::Class(); }
  // The base class keeps no text: this returns an empty string and SetDisplayText drops what it is
  // given. A working descendant has to override both, so that a text written by one is read back
  // by the other.
  virtual String GetDisplayText() { return String(); }
  virtual void SetDisplayText(const String& Value) { (void)Value; }
  // Closes nothing itself. It passes the request to OnCloseRequest, and without a handler the call
  // has no effect.
  virtual void RequestClose() {
    if (OnCloseRequest) OnCloseRequest(this);
  }

  bool PopupMode() const { return FPopupMode; }

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void Resize() override;
  void FontChanged() override;
  void DoFocusChanged() override;
  void DoMouseLeave(TControl* AControl) override;
  bool HasScrollBars() override { return false; }
  void Dispatch(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;
  // The error beep; tests count it.
  virtual void Beep();
  // Protected, so the mode is chosen by a descendant and not by the calculator's user. The popup
  // calculator turns it on in its constructor.
  void SetPopupMode(bool Value) { FPopupMode = Value; }

private:
  void CalculateSizes();
  void LayoutButtons();
  void StartNumber();
  void ShowError();
  void UpdateMemoryButtons();
  void InvalidateButton(TcxCalcButton AButton);
  void SetButtonDown(TcxCalcButton AButton, bool ADown);
  // Presses a button from the keyboard: shown down, acting at once unless the key already
  // holds it down.
  void KeyButton(TcxCalcButton AButton, bool ARepeats = false);
  TcxButtonState ButtonState(TcxCalcButton AButton);

  // Indexed directly by TcxCalcButton, from cbBack at 0 to cbEqual at 26.
  TcxCalcButtonInfo FButtons[cxCalcButtonCount];
  bool FAutoFontSize = true;
  int FCalcBorderStyle = 0;
  bool FBeepOnError = true;
  bool FShowFocusRect = true;
  int FPrecision = 15;
  double FMemory = 0;
  // One operand and one operator are enough because operators apply strictly left to right. In 2 +
  // 3 * 4 the sum 5 can be formed as soon as the * arrives, and the result is 20, not 14.
  double FOperand = 0;
  TcxCalcButton FOperator = cbEqual;
  TcxCalcState FStatus = csFirst;
  TcxCalcButton FHotButton = cbNone;
  // The mouse and the keyboard each have their own pressed button, so a button held by one can be
  // told from a button held by the other. cbNone means that nothing is held.
  TcxCalcButton FMousePressed = cbNone;
  TcxCalcButton FKeyPressed = cbNone;
  // The starting values give the metric getters something to return before a first layout has
  // replaced them.
  int FBtnHeight = 22, FBtnWidth = 28, FLargeBtnWidth = 47, FXOffset = 3, FYOffset = 3, FFontSize = 8;
  int FCalcWidth = 198, FCalcHeight = 131;
  bool FPopupMode = false;
  bool FSizing = false;
};

// The stand-alone calculator: keeps its display text itself.
class TcxCalculator : public TcxCustomCalculator {
  TRAVEL_CLASS(TcxCalculator, TcxCustomCalculator)
public:
  using TcxCustomCalculator::TcxCustomCalculator;
  String GetDisplayText() override { return FText; }
  // Only stores the text. It raises no event and asks for no repaint, so a caller that writes here
  // directly has to see to both.
  void SetDisplayText(const String& Value) override { FText = Value; }

private:
  String FText;
};

// The calc editor: a popup editor for a number whose drop-down is a calculator writing
// straight into the editor's text.
inline constexpr TResStringRec cxSEditRepositoryCalcItem{64816,
                                                         "CalcEdit|Represents an edit control with a dropdown calculator window"};

class TcxCustomCalcEdit;

// Has no text member, unlike TcxCalculator: both display methods are overridden again, and Edit is
// the link to the editor whose text serves as the display.
class TcxPopupCalculator : public TcxCustomCalculator {
  TRAVEL_CLASS(TcxPopupCalculator, TcxCustomCalculator)
public:
  explicit TcxPopupCalculator(TComponent* AOwner = nullptr) : TcxCustomCalculator(AOwner) { SetPopupMode(true); }
  // A plain pointer that owns nothing, null until it is set. Ownership runs the other way, since
  // the editor holds its calculator in a unique_ptr.
  TcxCustomCalcEdit* Edit = nullptr;
  TcxCustomLookAndFeelPainterClass GetButtonPainter() override;
  String GetDisplayText() override;
  void SetDisplayText(const String& Value) override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
};

class TcxCalcEditPropertiesValues : public TcxTextEditPropertiesValues {
  TRAVEL_CLASS(TcxCalcEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  // A flag, not a number of digits; the number itself is FPrecision in the properties.
  bool Precision = false;
};

class TcxCustomCalcEditProperties : public TcxCustomPopupEditProperties {
  TRAVEL_CLASS(TcxCustomCalcEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxCustomCalcEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {}
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;

  // Makes the properties use the descendant that has the Precision flag. Code that casts the
  // assigned values to that class depends on this override.
  TClass GetAssignedValuesClass() override { return TcxCalcEditPropertiesValues::StaticClass(); }
  TClass GetEditClass() override;
  String GetDisplayText(const Variant& AEditValue, bool AFullText = false) override;
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  // Accepts every display value and leaves it unchanged. Errors in a typed text have their own way
  // out through ValidateDisplayValue, which can set AError and an error text.
  bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) override {
    (void)ADisplayValue, (void)AEditFocused;
    return true;
  }
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;
  int UsesDisplayFormatting(bool AEditFocused) override { return IsDefaultDisplayFormatDefined(AEditFocused) ? 1 : 0; }
  bool PostValueAfterCloseUp() override { return true; }

  // The runtime's conversion, held to the range of a double.
  static bool TextToNumber(const String& AText, double& AValue);
  String NumberText(double AValue);

  int Precision();
  void SetPrecision(int Value);
  bool IsPrecisionStored() const;
  bool QuickClose() const { return FQuickClose; }
  void SetQuickClose(bool Value) { FQuickClose = Value; }

private:
  int FPrecision = 15;
  bool FQuickClose = false;
};

class TcxCalcEditProperties : public TcxCustomCalcEditProperties {
  TRAVEL_CLASS(TcxCalcEditProperties, TcxCustomCalcEditProperties)
public:
  using TcxCustomCalcEditProperties::TcxCustomCalcEditProperties;
};

class TcxCustomCalcEdit : public TcxCustomPopupEdit {
  TRAVEL_CLASS(TcxCustomCalcEdit, TcxCustomPopupEdit)
public:
  explicit TcxCustomCalcEdit(TComponent* AOwner = nullptr) : TcxCustomPopupEdit(AOwner) {}
  ~TcxCustomCalcEdit() override;
  void AfterConstruction() override;

  // The casts in CalcProperties and Properties are unchecked and rely on this class. An override
  // must return TcxCalcEditProperties or a descendant of it for both to stay valid.
  TClass GetPropertiesClass() override { return TcxCalcEditProperties::StaticClass(); }
  bool CanDropDown() override;
  void CreatePopupWindow() override;
  void DoInitPopup() override;
  void PopupWindowClosed(TObject* Sender) override;
  void DoEditKeyPress(char32_t& Key) override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) override;
  void PasteFromClipboard() override;
  void PropertiesChanged(TObject* Sender) override;

  double Value();
  void SetValue(double AValue);
  // Null as long as FCalculator is empty, as it is in a new editor, so callers must test the
  // result.
  TcxPopupCalculator* Calculator() const { return FCalculator.get(); }
  TcxCustomCalcEditProperties* CalcProperties() {
    return static_cast<TcxCustomCalcEditProperties*>(GetActiveProperties());
  }
  // The beep of a refused character; tests count it.
  void Beep() override;

private:
  // The editor owns the calculator, which therefore cannot outlive it and leave the back pointer
  // Edit dangling.
  std::unique_ptr<TcxPopupCalculator> FCalculator;
};

class TcxCalcEdit : public TcxCustomCalcEdit {
  TRAVEL_CLASS(TcxCalcEdit, TcxCustomCalcEdit)
public:
  using TcxCustomCalcEdit::TcxCustomCalcEdit;
  TcxCalcEditProperties* Properties() const { return static_cast<TcxCalcEditProperties*>(TcxCustomEdit::Properties()); }
};
