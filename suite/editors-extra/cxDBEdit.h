// The defaults provider of an editor bound to a dataset field: alignment, formats, length,
// range, read-only and the rest come from the field, and only while its dataset is open.
#pragma once

#include "suite/editors/cxEdit.h"

class TField;
class TcxFreeNotificator;

class TcxCustomDBEditDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  TRAVEL_CLASS(TcxCustomDBEditDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
  explicit TcxCustomDBEditDefaultValuesProvider(TPersistent* AOwner = nullptr);
  ~TcxCustomDBEditDefaultValuesProvider() override;

  TAlignment DefaultAlignment() override;
  int DefaultBlobKind() override;
  bool DefaultCanModify() override;
  String DefaultDisplayFormat() override;
  String DefaultEditFormat() override;
  String DefaultEditMask() override;
  bool DefaultIsFloatValue() override;
  int DefaultMaxLength() override;
  double DefaultMaxValue() override;
  double DefaultMinValue() override;
  int DefaultPrecision() override;
  bool DefaultReadOnly() override;
  bool DefaultRequired() override;
  bool IsDataStorage() override { return true; }
  bool IsBlob() override;
  // The field itself decides how its value looks, so the editor's own format must yield.
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;
  bool IsOnGetTextAssigned() override;
  bool IsValidChar(char32_t AChar) override;
  // A field is set, it belongs to a dataset and that dataset is not inactive.
  bool IsDataAvailable() override;

  TField* Field() const { return FField; }
  void SetField(TField* Value);

private:
  void FieldFreed(TObject* Sender);
  TField* FField = nullptr;
  TcxFreeNotificator* FFreeNotificator = nullptr;
};

// The characters a field accepts as typed input: numbers take digits and signs (and the
// decimal separator and exponent for fractional kinds), every other field takes any character.
bool cxFieldIsValidChar(TField* AField, char32_t AChar);
