// The time editor: a spin editor over a picture mask that shows hours, minutes and seconds
// (or fewer parts) in 24-hour form or with the AM/PM designator. The spin value is a number
// of seconds in the day; the edit value is a date-time whose day part the editor keeps
// while the time is edited. Spin buttons and arrow keys step the part under the caret.
#pragma once

#include "suite/editors/cxSpinEdit.h"

enum TcxTimeEditTimeFormat { tfHourMinSec, tfHourMin, tfHour };

inline constexpr TResStringRec cxSEditTimeConvertError{64830, "Could not convert to time"};

// The part of the text under the caret.
enum TcxTimePart { tpHour, tpMin, tpSec, tpAMPM };

class TcxCustomTimeEditProperties : public TcxCustomSpinEditProperties {
  TRAVEL_CLASS(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)
public:
  explicit TcxCustomTimeEditProperties(TPersistent* AOwner);
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;

  TcxTimeEditTimeFormat TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(TcxTimeEditTimeFormat Value);
  bool Use24HourFormat() const { return FUse24HourFormat; }
  void SetUse24HourFormat(bool Value);
  bool ShowDate() const { return FShowDate; }
  void SetShowDate(bool Value);

  // The display format and the edit mask of the current time format.
  String TimeDisplayFormat() const;
  String TimeEditMask() const;
  // The value as the editor shows it, trailing spaces removed.
  String TimeToDisplayText(TDateTime AValue, bool AEditFocused);
  // The number of characters of the time digits (8, 5 or 2).
  int TimeDigitsLength() const;
  void UpdateTimeEditMask();

  bool SpinClampsAtBounds() override { return false; }
  bool KeepsSelectionOnSpin() override { return true; }
  bool ValidatesNumericText() override { return false; }
  TClass GetEditClass() override;
  int GetDisplayFormatOptions() override { return 3; }
  int UsesDisplayFormatting(bool AEditFocused) override { return IsDefaultDisplayFormatDefined(AEditFocused) ? 1 : 0; }
  bool SupportsValueBounds() override { return false; }
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) override;
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  Variant GetEmptyDisplayValue() override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;
  void FormatChanged() override;

private:
  TcxTimeEditTimeFormat FTimeFormat = tfHourMinSec;
  bool FUse24HourFormat = true;
  bool FShowDate = false;
};

class TcxTimeEditProperties : public TcxCustomTimeEditProperties {
  TRAVEL_CLASS(TcxTimeEditProperties, TcxCustomTimeEditProperties)
public:
  using TcxCustomTimeEditProperties::TcxCustomTimeEditProperties;
};

class TcxCustomTimeEdit : public TcxCustomSpinEdit {
  TRAVEL_CLASS(TcxCustomTimeEdit, TcxCustomSpinEdit)
public:
  using TcxCustomSpinEdit::TcxCustomSpinEdit;

  TClass GetPropertiesClass() override { return TcxTimeEditProperties::StaticClass(); }
  TcxCustomTimeEditProperties* TimeProperties() {
    return static_cast<TcxCustomTimeEditProperties*>(GetActiveProperties());
  }

  // The time of day of the value (0 <= Time < 1); writing keeps the stored day.
  TDateTime Time();
  void SetTime(TDateTime Value);
  void Clear() override { SetTime(0); }
  double StoredDate() const { return FStoredDate; }
  TcxTimePart GetTimePart();
  // The part of the text before the given caret position.
  TcxTimePart TimePartAt(int APos);

  double GetIncrement(int AKind) override;
  Variant GetValue() override;
  String GetValueDisplayText(const Variant& V) override;
  void SetValue(const Variant& V) override;
  bool DoSpin(int AKind) override;
  bool IsValidChar(char32_t AChar) override;
  // Shown again from the value when not focused; the caret goes to the end of the text.
  void PropertiesChanged(TObject* Sender) override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) override;
  void InternalSetEditValue(const Variant& AValue, bool AFlag) override;
  // The mask of a new time format offers its empty text as the value of an editor without
  // a window; the value here is a date-time the new mask only shows differently, so it stays.
  void AssignEditValue(const String& AValue) override { (void)AValue; }
  using TcxCustomSpinEdit::AssignEditValue;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char32_t& Key) override;
  // The text as shown, not the mask's value text (which reads the zero blanks as gaps).
  String GetEditingText() override { return GetDisplayText(); }
  // A text is applied as if typed: read as a time, shown in the time format, and the value
  // follows with its day kept.
  bool SetEditingText(const String& AText) override { return TcxCustomTextEdit::SetEditingText(AText); }
  void ApplyDisplayValue(const Variant& AValue) override;

private:
  // Seconds in the day read from the shown text.
  int SecondsOfText(const String& AText);
  void SelectTimePart(TcxTimePart APart);
  double FStoredDate = 0;
  bool FSkipBackspace = false;
};

class TcxTimeEdit : public TcxCustomTimeEdit {
  TRAVEL_CLASS(TcxTimeEdit, TcxCustomTimeEdit)
public:
  using TcxCustomTimeEdit::TcxCustomTimeEdit;
  TcxTimeEditProperties* Properties() const { return static_cast<TcxTimeEditProperties*>(TcxCustomEdit::Properties()); }
};

// The 12-hour edit masks of the three time formats, rebuilt from the regional AM/PM texts.
void UpdateTimeMasks();
String TimeEdit12HourMask(TcxTimeEditTimeFormat AFormat);

TRAVEL_DECLARE_TYPEINFO(TcxTimeEditTimeFormat);
