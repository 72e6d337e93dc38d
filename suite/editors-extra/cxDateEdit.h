// The date editor: a popup editor whose drop-down holds a month calendar and whose text is
// read with the smart date input ("today", "eom+3"), held to optional bounds, with a rule
// for unreadable text. It can keep the time of day of its value while the date changes.
#pragma once

#include <memory>

#include "suite/editors-extra/cxCalendar.h"
#include "suite/editors/cxDateUtils.h"
#include "suite/editors/cxDropDownEdit.h"
#include "suite/editors/cxMaskEditInputModes.h"

enum TDateOnError { deNoChange, deToday, deNull };
enum TcxInputKind { ikStandard, ikMask, ikRegExpr };

inline constexpr TResStringRec cxSDateError{62632, "Invalid Date"};
inline constexpr TResStringRec cxSDateConvertError{62633, "Could not convert to date"};

class TcxDateEditPropertiesValues : public TcxTextEditPropertiesValues {
  TRAVEL_CLASS(TcxDateEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool DateButtons = false;
};

class TcxCustomDateEdit;

class TcxCustomDateEditProperties : public TcxCustomPopupEditProperties {
  TRAVEL_CLASS(TcxCustomDateEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxCustomDateEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {}
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  void Changed() override;
  void FormatChanged() override { Changed(); }

  TClass GetAssignedValuesClass() override { return TcxDateEditPropertiesValues::StaticClass(); }
  int GetDisplayFormatOptions() override { return 3; }
  TClass GetEditClass() override;
  bool IsEditValueValid(Variant& AEditValue, bool AEditFocused) override;
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;
  int UsesDisplayFormatting(bool AEditFocused) override { return IsDefaultDisplayFormatDefined(AEditFocused) ? 1 : 0; }
  bool SupportsValueBounds() override { return true; }
  bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) override;
  bool PostValueAfterCloseUp() override { return true; }

  // Re-derives the edit mask from the input kind and the regional date formats.
  void UpdateEditMask();
  // The text of an editor that holds no date: the mask's empty text (blanks and literals of a
  // picture mask), or no text at all.
  bool IsEmptyDateText(const String& AText) const { return AText.empty() || AText == GetEmptyMaskText(); }
  // Null for the empty text; otherwise the text as a date, or what DateOnError makes of it.
  Variant TextToEditValue(const String& AText);
  // The text an editor shows for the value; throws the conversion error for a value that is
  // no date.
  String EditValueToText(const Variant& AValue, bool AEditFocused);

  TDateButtons DateButtons() const;
  void SetDateButtons(const TDateButtons& Value);
  bool IsDateButtonsStored() const;
  TDateOnError DateOnError() const { return FDateOnError; }
  void SetDateOnError(TDateOnError Value);
  TcxInputKind InputKind() const { return FInputKind; }
  void SetInputKind(TcxInputKind Value);
  TDateTime MinDate() { return GetMinValue(); }
  void SetMinDate(TDateTime Value) { SetMinValue(Value); }
  TDateTime MaxDate() { return GetMaxValue(); }
  void SetMaxDate(TDateTime Value) { SetMaxValue(Value); }
  bool SaveTime() const { return FSaveTime; }
  void SetSaveTime(bool Value);
  bool ShowTime() const { return FShowTime; }
  void SetShowTime(bool Value);

private:
  TcxDateEditPropertiesValues* DateAssignedValues() const {
    return static_cast<TcxDateEditPropertiesValues*>(AssignedValues());
  }
  TDateButtons FDateButtons{btnClear, btnToday};
  TDateOnError FDateOnError = deNoChange;
  TcxInputKind FInputKind = ikRegExpr;
  bool FSaveTime = true;
  bool FShowTime = true;
  bool FUpdatingMask = false;
};

class TcxDateEditProperties : public TcxCustomDateEditProperties {
  TRAVEL_CLASS(TcxDateEditProperties, TcxCustomDateEditProperties)
public:
  using TcxCustomDateEditProperties::TcxCustomDateEditProperties;
};

class TcxCustomDateEdit : public TcxCustomPopupEdit {
  TRAVEL_CLASS(TcxCustomDateEdit, TcxCustomPopupEdit)
public:
  explicit TcxCustomDateEdit(TComponent* AOwner = nullptr) : TcxCustomPopupEdit(AOwner) {}
  ~TcxCustomDateEdit() override;
  void AfterConstruction() override;

  TClass GetPropertiesClass() override { return TcxDateEditProperties::StaticClass(); }
  void Clear() override;
  void InternalSetEditValue(const Variant& AValue, bool AFlag) override;
  bool IsValidChar(char32_t AChar) override {
    (void)AChar;
    return true;
  }
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) override;
  String GetEditingText() override { return GetDisplayText(); }
  bool SetEditingText(const String& AText) override { return ApplyText(AText); }
  void CreatePopupWindow() override;
  void DropDown() override;
  void SetupPopupWindow() override;
  void PopupWindowShowed(TObject* Sender) override;

  // Keeps Date within MinDate..MaxDate when bounds are set.
  void ApplyValueBounds() override;
  // Takes the calendar's chosen day as the editor's value.
  void ApplyCalendarDate(TObject* Sender);

  TDateTime Date();
  void SetDate(TDateTime Value);
  TDateTime DropDownDate() const { return FDropDownDate; }
  TDateTime StoredTime() const { return FStoredTime; }
  void SetStoredTime(TDateTime Value) { FStoredTime = Value; }
  TcxPopupCalendar* Calendar() const { return FCalendar.get(); }
  TcxCustomDateEditProperties* DateProperties() {
    return static_cast<TcxCustomDateEditProperties*>(GetActiveProperties());
  }

private:
  friend class TcxCustomDateEditProperties;
  std::unique_ptr<TcxPopupCalendar> FCalendar;
  // Validation cleared the text but the value keeps its time of day on day 0.
  bool FKeepTimeOnly = false;
  TDateTime FDropDownDate = NullDate;
  TDateTime FStoredTime = 0;
};

class TcxDateEdit : public TcxCustomDateEdit {
  TRAVEL_CLASS(TcxDateEdit, TcxCustomDateEdit)
public:
  using TcxCustomDateEdit::TcxCustomDateEdit;
  TcxDateEditProperties* Properties() const { return static_cast<TcxDateEditProperties*>(TcxCustomEdit::Properties()); }
};

TRAVEL_DECLARE_TYPEINFO(TDateOnError);
TRAVEL_DECLARE_TYPEINFO(TcxInputKind);
