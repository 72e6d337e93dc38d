// The currency editor: a text editor for money amounts. Its value is a number or null; it
// shows the locale's currency format (kept by the format controller) unless a display
// format of its own is set, and it takes typed characters only while the text stays a
// number with at most DecimalPlaces fraction digits.
#pragma once

#include "suite/editors/cxTextEdit.h"

class TcxCustomCurrencyEditProperties : public TcxCustomTextEditProperties {
  TRAVEL_CLASS(TcxCustomCurrencyEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomCurrencyEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  String GetDefaultDisplayFormat() override;
  int GetDisplayFormatOptions() override { return 3; }
  int UsesDisplayFormatting(bool AEditFocused) override;
  bool SupportsValueBounds() override { return true; }
  bool IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) override {
    (void)ADisplayValue, (void)AEditFocused;
    return true;
  }
  TClass GetEditClass() override;
  void EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError, TcxCustomEdit* AEdit) override;

  int DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(int Value);
  bool Nullable() const { return FNullable; }
  void SetNullable(bool Value);
  const String& NullString() const { return FNullString; }
  void SetNullString(const String& Value);
  bool UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value);

private:
  int FDecimalPlaces = 2;
  bool FNullable = true;
  String FNullString;
  bool FUseThousandSeparator = false;
};

class TcxCurrencyEditProperties : public TcxCustomCurrencyEditProperties {
  TRAVEL_CLASS(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties)
public:
  using TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties;
};

// The runtime's text-to-number conversion, accepted for 0 and for magnitudes between the
// smallest and the largest double.
bool cxCurrencyTextToNumber(const String& AText, double& AValue);

class TcxCustomCurrencyEdit : public TcxCustomTextEdit {
  TRAVEL_CLASS(TcxCustomCurrencyEdit, TcxCustomTextEdit)
public:
  using TcxCustomTextEdit::TcxCustomTextEdit;
  void AfterConstruction() override;

  bool IsValidChar(char32_t AChar) override;
  void DoEditKeyPress(char32_t& Key) override;
  void PropertiesChanged(TObject* Sender) override;
  using TcxCustomTextEdit::PropertiesChanged;
  void PasteFromClipboard() override;
  void DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) override;
  TClass GetPropertiesClass() override { return TcxCurrencyEditProperties::StaticClass(); }

  TcxCustomCurrencyEditProperties* ActiveProperties() {
    return static_cast<TcxCustomCurrencyEditProperties*>(GetActiveProperties());
  }
  double Value();
  void SetValue(double AValue);
};

class TcxCurrencyEdit : public TcxCustomCurrencyEdit {
  TRAVEL_CLASS(TcxCurrencyEdit, TcxCustomCurrencyEdit)
public:
  using TcxCustomCurrencyEdit::TcxCustomCurrencyEdit;
  TcxCurrencyEditProperties* Properties() const {
    return static_cast<TcxCurrencyEditProperties*>(TcxCustomEdit::Properties());
  }
};
