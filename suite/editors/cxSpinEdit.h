// The spin editor: a text editor for a number with down and up buttons (and optionally fast
// ones), stepping by buttons, keys and the wheel, kept within its value bounds.
#pragma once

#include <memory>

#include "suite/editors/cxMaskEdit.h"

// A forward declaration is enough because the edit holds only a pointer to the timer; code that
// creates or destroys one needs the full type.
class TTimer;

enum TcxSpinEditButtonsPosition { sbpHorzLeftRight, sbpHorzRight, sbpVert };
enum TcxSpinEditValueType { vtInt, vtFloat };
// The kinds of step, in the order of the spin buttons.
enum TcxSpinKind { skDown, skUp, skFastDown, skFastUp };

inline constexpr TResStringRec cxSEditInvalidNumericValue{64810, "Invalid numeric value"};

class TcxCustomSpinEditProperties;

// The layout settings of the spin buttons, kept as a persistent object of their own so that the
// properties can copy them as a unit through Assign.
class TcxSpinEditButtons : public TPersistent {
  TRAVEL_CLASS(TcxSpinEditButtons, TPersistent)
public:
  explicit TcxSpinEditButtons(TcxCustomSpinEditProperties* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  TcxSpinEditButtonsPosition Position() const { return FPosition; }
  void SetPosition(TcxSpinEditButtonsPosition Value);
  bool ShowFastButtons() const { return FShowFastButtons; }
  void SetShowFastButtons(bool Value);

private:
  // A plain back pointer that this class does not delete. It is null when the default constructor
  // argument is used, so code that reaches the owner must allow for a buttons object standing
  // alone.
  TcxCustomSpinEditProperties* FOwner;
  TcxSpinEditButtonsPosition FPosition = sbpVert;
  bool FShowFastButtons = false;
};

class TcxSpinEditPropertiesValues : public TcxTextEditPropertiesValues {
  TRAVEL_CLASS(TcxSpinEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  // A flag, not the value type itself, which the properties keep in FValueType. It starts false,
  // so a fresh object reports the type as not assigned.
  bool ValueType = false;
};

// The settings and the number rules shared by every edit that uses them. Descendants vary the
// behaviour through the small virtual hooks below, whose inline answers are the defaults: clamp at
// the bounds, validate numeric text, do not keep the selection on a spin.
class TcxCustomSpinEditProperties : public TcxCustomMaskEditProperties {
  TRAVEL_CLASS(TcxCustomSpinEditProperties, TcxCustomMaskEditProperties)
public:
  explicit TcxCustomSpinEditProperties(TPersistent* AOwner) : TcxCustomMaskEditProperties(AOwner) {}
  ~TcxCustomSpinEditProperties() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  void Changed() override;

  virtual bool SpinClampsAtBounds() { return true; }
  // Not virtual and only forwards to SpinClampsAtBounds, so a descendant changes the answer by
  // overriding that hook.
  bool ClampsAtBounds() { return SpinClampsAtBounds(); }
  virtual bool ValidatesNumericText() { return true; }
  virtual bool KeepsSelectionOnSpin() { return false; }

  TClass GetAssignedValuesClass() override { return TcxSpinEditPropertiesValues::StaticClass(); }
  // The view data, edit and view info classes are declared further down, so these three cannot be
  // answered inline here as GetAssignedValuesClass is.
  TClass GetViewDataClass() override;
  TClass GetEditClass() override;
  TClass GetViewInfoClass() override;
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;
  // Returns 0 while the edit has the focus and 1 otherwise, so display formatting applies to the
  // resting text and not to the text being typed.
  int UsesDisplayFormatting(bool AEditFocused) override { return AEditFocused ? 0 : 1; }
  Variant GetEmptyDisplayValue() override;
  bool SupportsValueBounds() override { return true; }
  bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) override;
  void GetValidateErrorText(int AErrorKind, String& AText) override;

  double ToNumber(const Variant& V);
  void ConvertToValueType(Variant& V);
  // The comparison is strict: bounds of 0 and 10 are active, while equal bounds such as 0 and 0,
  // or a maximum below the minimum, count as no bounds at all.
  bool BoundsActive() { return GetMaxValue() > GetMinValue(); }
  // The text of a number as a focused editor shows it.
  String NumberText(const Variant& V);

  bool CanEdit() const { return FCanEdit; }
  void SetCanEdit(bool Value);
  double Increment() const { return FIncrement; }
  // The increment setters and SetUseCtrlIncrement only store the value and do not call Changed;
  // the new step is there for the next reader of the getter.
  void SetIncrement(double Value) { FIncrement = Value; }
  double LargeIncrement() const { return FLargeIncrement; }
  void SetLargeIncrement(double Value) { FLargeIncrement = Value; }
  TcxSpinEditButtons* SpinButtons() const { return FSpinButtons.get(); }
  // Copies the settings into the object already owned here; the pointer is not kept, so the caller
  // still owns Value. FSpinButtons must exist by then, and the inline constructor leaves it null.
  void SetSpinButtons(TcxSpinEditButtons* Value) { FSpinButtons->Assign(Value); }
  bool UseCtrlIncrement() const { return FUseCtrlIncrement; }
  void SetUseCtrlIncrement(bool Value) { FUseCtrlIncrement = Value; }
  TcxSpinEditValueType ValueType();
  void SetValueType(TcxSpinEditValueType Value);
  bool IsValueTypeAssigned() const;

private:
  bool FCanEdit = true;
  double FIncrement = 1.0;
  double FLargeIncrement = 10.0;
  // Owned by the properties, so a pointer obtained from SpinButtons must not be deleted and is
  // invalid once the properties are gone.
  std::unique_ptr<TcxSpinEditButtons> FSpinButtons;
  bool FUseCtrlIncrement = false;
  TcxSpinEditValueType FValueType = vtFloat;
  bool FChanging = false;
};

class TcxSpinEditProperties : public TcxCustomSpinEditProperties {
  TRAVEL_CLASS(TcxSpinEditProperties, TcxCustomSpinEditProperties)
public:
  using TcxCustomSpinEditProperties::TcxCustomSpinEditProperties;
};

// Adds the arrow size, the button position and the seam line to the text edit's view info. The
// base class knows nothing of these fields, so a new one has to be considered in Assign, and in
// ShiftBy too if it holds coordinates.
class TcxSpinEditViewInfo : public TcxCustomTextEditViewInfo {
  TRAVEL_CLASS(TcxSpinEditViewInfo, TcxCustomTextEditViewInfo)
public:
  TcxSpinEditViewInfo() = default;
  void Assign(TObject* Source) override;
  void Paint(TcxCanvas* ACanvas) override;
  void ShiftBy(int DX, int DY) override;
  // Themed buttons draw the spin part alone; hot-flat and ultra-flat buttons draw frames that
  // join their neighbours; the other styles draw the edit buttons' borders.
  void DrawButtonBorder(TcxCanvas* ACanvas, int AButtonIndex, const TRect& ABounds,
                        TcxEditButtonStyle AStyle) override;
  void DrawButtonContent(TcxCanvas* ACanvas, int AButtonIndex, TColor AFaceColor, TColor AContentColor,
                         const TRect& ARect) override;
  // The frame kind of a hot-flat or an ultra-flat button (the sides it draws, see the .cpp).
  int HotFlatFrameKind(int AButtonIndex) const;
  int UltraFlatFrameKind(int AButtonIndex) const;
  int ArrowSize = 0;
  TcxSpinEditButtonsPosition Position = sbpVert;
  // The seam between two themed buttons, drawn in the background colour; none when equal.
  TPoint DelimiterLine[2] = {};

private:
  // R is passed by value in both methods, so shrinking it while drawing the frame does not alter
  // the caller's rectangle.
  void DrawHotFlatButton(TcxCanvas* ACanvas, int AButtonIndex, TRect R);
  void DrawUltraFlatButton(TcxCanvas* ACanvas, int AButtonIndex, TRect R);
};

class TcxSpinEditViewData : public TcxCustomTextEditViewData {
  TRAVEL_CLASS(TcxSpinEditViewData, TcxCustomTextEditViewData)
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  bool CanPressButton(TcxCustomEditViewInfo* AViewInfo, int AButtonIndex) override;
  bool IsButtonHeldByKey(TcxCustomEditViewInfo* AViewInfo, int AButtonIndex) override;
  void CalculateButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& ARect,
                               int AButtonIndex) override;
  void CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& ARect,
                             int AButtonIndex) override;
  // With the native look and the spin theme, each button's state in the theme's numbers.
  void CalculateButtonThemeState(TcxEditButtonViewInfo* AButtonViewInfo) override;
  void CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, TPoint P, int Button, TShiftState Shift,
                                TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  int KeySpinButton = 0;

private:
  TRect FButtonArea;
};

class TcxCustomSpinEdit : public TcxCustomMaskEdit {
  TRAVEL_CLASS(TcxCustomSpinEdit, TcxCustomMaskEdit)
public:
  explicit TcxCustomSpinEdit(TComponent* AOwner = nullptr) : TcxCustomMaskEdit(AOwner) {}
  ~TcxCustomSpinEdit() override;
  void AfterConstruction() override;

  // The kind travels as an int here and in DoSpin, CalculateNewValue and SpinKind, so the compiler
  // does not check it against TcxSpinKind.
  virtual double GetIncrement(int AKind);
  virtual Variant GetValue();
  virtual String GetValueDisplayText(const Variant& V);
  virtual void SetValue(const Variant& V);
  virtual bool DoSpin(int AKind);

  // SpinProperties casts without a check, so a descendant that overrides this must still name a
  // class derived from TcxCustomSpinEditProperties.
  TClass GetPropertiesClass() override { return TcxSpinEditProperties::StaticClass(); }
  TcxContainerStyleValues GetNotStoredStyleValues() const override { return {svPopupBorderStyle}; }
  std::unique_ptr<TcxCustomEditViewData> CreateViewData() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) override;
  void InnerEditChanged(TObject* Sender) override;
  void DoButtonDown(int AIndex) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char32_t& Key) override;
  void DoEditKeyUp(Word& Key, TShiftState Shift) override;
  bool IsValidChar(char32_t AChar) override;
  void PropertiesChanged(TObject* Sender) override;
  void UpdateTextFromEditValue() override;
  void UpdateEditValueFromText() override;
  void DoFocusChanged() override;
  bool RefreshContainer(TPoint P, int AButton, TShiftState AShift, bool AIsMouseEvent) override;

  bool ConvertDisplayText(const Variant& ADisplayValue, bool ARaiseOnError, String& AErrorText, Variant& AValue);
  // The result comes back in ANewValue, and the return value reports the outcome separately.
  bool CalculateNewValue(int AKind, Variant& ANewValue);
  void ApplyValueBounds() override;
  void StopSpinning();
  int KeySpinButton() const { return FKeySpinButton; }
  bool TextTyped() const { return FTextTyped; }
  double NumericValue() const { return FNumericValue; }
  // The timer pointer is itself the state. Whatever ends the repeat must also reset FRepeatTimer
  // to null, or the edit would go on reporting that it is spinning.
  bool IsSpinning() const { return FRepeatTimer != nullptr; }
  TcxCustomSpinEditProperties* SpinProperties() {
    return static_cast<TcxCustomSpinEditProperties*>(GetActiveProperties());
  }

protected:
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DblClick() override;

private:
  void SetKeySpinButton(int Value);
  void StartRepeat();
  void RepeatTimerTick(TObject* Sender);
  int SpinKind(Word Key, TShiftState Shift);
  double FNumericValue = 0;
  bool FTextTyped = false;
  bool FKeyTyped = false;
  int FKeySpinButton = 0;
  // Null except while a repeat is running; being a raw pointer, it is not freed by going out of
  // scope.
  TTimer* FRepeatTimer = nullptr;
};

class TcxSpinEdit : public TcxCustomSpinEdit {
  TRAVEL_CLASS(TcxSpinEdit, TcxCustomSpinEdit)
public:
  using TcxCustomSpinEdit::TcxCustomSpinEdit;
  // Hides the base accessor to give callers the narrower type. The cast is unchecked and relies on
  // the properties object being a TcxSpinEditProperties, the class GetPropertiesClass returns.
  TcxSpinEditProperties* Properties() const { return static_cast<TcxSpinEditProperties*>(TcxCustomEdit::Properties()); }
  Variant Value() { return GetValue(); }
};

// Type information is declared for the two enums that serve as property types; TcxSpinKind has
// none here.
TRAVEL_DECLARE_TYPEINFO(TcxSpinEditButtonsPosition);
TRAVEL_DECLARE_TYPEINFO(TcxSpinEditValueType);
