/*
 * Supplies an editor with its defaults by reading them from the dataset field it is bound to.
 * Apart from the precision, an answer is taken from the field only while IsDataAvailable holds;
 * otherwise it is a neutral one such as an empty string, zero or read-only. SetField swaps the
 * field and keeps a free notificator subscribed to it, so a destroyed field is forgotten before
 * anything reads it again. Behaviour that depends on the kind of field is chosen by dynamic casts
 * or by the data type. The character test at the end is a free function, so that editors without
 * this provider can use it too.
 */
#include "suite/editors-extra/cxDBEdit.h"

#include <cstdio>
#include <cstdlib>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/FormatSettings.h"
#include "suite/foundation/cxContainer.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomDBEditDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)

namespace {
// Blob kinds of the editor model.
constexpr int BlobNone = 0, BlobGraphic = 2, BlobMemo = 3, BlobOle = 4;

// The value brought to Precision significant digits, as the general float format shows it.
double ToPrecision(double AValue, int APrecision) {
  // Only 1 to 17 digits are applied. Seventeen significant digits already reproduce a double
  // exactly, so a larger precision has nothing to round away.
  if (APrecision <= 0 || APrecision > 17) return AValue;
  char Buffer[64];
  // With precision 3, 3.14159 becomes 3.14 and 123456 becomes "1.23e+05", read back as 123000.
  // Writing and reading use the same C locale, so the decimal point survives the round trip.
  std::snprintf(Buffer, sizeof Buffer, "%.*g", APrecision, AValue);
  return std::strtod(Buffer, nullptr);
}

// Each class is asked separately for its currency flag. A field of another kind, or a null one,
// fails both casts and counts as not currency.
bool FieldCurrency(TField* F) {
  if (auto* Float = dynamic_cast<TFloatField*>(F)) return Float->GetCurrency();
  if (auto* Bcd = dynamic_cast<TBCDField*>(F)) return Bcd->GetCurrency();
  return false;
}
}  // namespace

TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider(TPersistent* AOwner)
    : TcxCustomEditDefaultValuesProvider(AOwner), FFreeNotificator(new TcxFreeNotificator(nullptr)) {
  // The callback captures this, so the notificator must not outlive the provider; the destructor
  // deletes it.
  FFreeNotificator->OnComponentFreed = [this](TObject* Sender) { FieldFreed(Sender); };
}

TcxCustomDBEditDefaultValuesProvider::~TcxCustomDBEditDefaultValuesProvider() {
  // The field is unsubscribed while the notificator still exists, since a field may live longer
  // than the provider.
  if (FField != nullptr) FFreeNotificator->RemoveSender(FField);
  delete FFreeNotificator;
}

void TcxCustomDBEditDefaultValuesProvider::SetField(TField* Value) {
  // Returning early for the same field keeps it from being subscribed twice.
  if (Value == FField) return;
  if (FField != nullptr) FFreeNotificator->RemoveSender(FField);
  FField = Value;
  if (FField != nullptr) FFreeNotificator->AddSender(FField);
}

void TcxCustomDBEditDefaultValuesProvider::FieldFreed(TObject* Sender) {
  // A notice about an object other than the current field is ignored. SetField also takes the
  // freed field off the notificator.
  if (Sender == FField) SetField(nullptr);
}

bool TcxCustomDBEditDefaultValuesProvider::IsDataAvailable() {
  return FField != nullptr && FField->DataSet() != nullptr && FField->DataSet()->State() != dsInactive;
}

TAlignment TcxCustomDBEditDefaultValuesProvider::DefaultAlignment() {
  return IsDataAvailable() ? FField->Alignment() : taLeftJustify;
}

int TcxCustomDBEditDefaultValuesProvider::DefaultBlobKind() {
  if (!IsDataAvailable()) return BlobNone;
  switch (FField->DataType()) {
    case ftMemo:
    case ftFmtMemo: return BlobMemo;
    case ftGraphic: return BlobGraphic;
    case ftParadoxOle:
    case ftDBaseOle: return BlobOle;
    default: return BlobNone;
  }
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultCanModify() {
  // DefaultReadOnly answers true when no data is available, so past this line the field and its
  // dataset are known to exist.
  if (DefaultReadOnly()) return false;
  if (FField->CanModify()) return true;
  // A lookup field is changed through its key fields.
  if (FField->FieldKind() != fkLookup) return false;
  TDataSet* DataSet = FField->DataSet();
  const String& Keys = FField->KeyFields();
  int Found = 0;
  size_t Start = 0;
  // Splits the key list at semicolons and trims spaces. For "A; B", of length 4, the first pass
  // takes "A" and moves Start to 2, the second takes " B", trimmed to "B", and moves Start to 5,
  // which ends the loop.
  while (Start <= Keys.size()) {
    size_t End = Keys.find(';', Start);
    if (End == String::npos) End = Keys.size();
    String Name = Keys.substr(Start, End - Start);
    while (!Name.empty() && Name.front() == ' ') Name.erase(0, 1);
    while (!Name.empty() && Name.back() == ' ') Name.pop_back();
    if (!Name.empty()) {
      TField* Key = DataSet->FindField(Name);
      // One key that is missing or cannot be modified makes the whole lookup field unchangeable.
      if (Key == nullptr || !Key->CanModify()) return false;
      ++Found;
    }
    Start = End + 1;
  }
  // An empty key list, or one of separators and spaces alone, leaves Found at 0, so the field
  // cannot be changed.
  return Found > 0;
}

String TcxCustomDBEditDefaultValuesProvider::DefaultDisplayFormat() {
  auto* Numeric = IsDataAvailable() ? dynamic_cast<TNumericField*>(FField) : nullptr;
  return Numeric ? Numeric->DisplayFormat() : String();
}

String TcxCustomDBEditDefaultValuesProvider::DefaultEditFormat() {
  auto* Numeric = IsDataAvailable() ? dynamic_cast<TNumericField*>(FField) : nullptr;
  return Numeric ? Numeric->EditFormat() : String();
}

String TcxCustomDBEditDefaultValuesProvider::DefaultEditMask() {
  return IsDataAvailable() ? FField->EditMask() : String();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultIsFloatValue() {
  if (!IsDataAvailable()) return false;
  const TFieldType T = FField->DataType();
  return T == ftFloat || T == ftCurrency || T == ftBCD;
}

int TcxCustomDBEditDefaultValuesProvider::DefaultMaxLength() {
  if (!IsDataAvailable()) return 0;
  const TFieldType T = FField->DataType();
  // Only string fields limit the typed length; for them the field size is the limit, and the other
  // kinds report 0.
  return T == ftString || T == ftWideString ? FField->Size() : 0;
}

double TcxCustomDBEditDefaultValuesProvider::DefaultMaxValue() {
  if (!IsDataAvailable()) return 0;
  if (auto* Int = dynamic_cast<TIntegerField*>(FField)) return Int->MaxValue();
  // Float limits are rounded to the field's own precision, while integer and BCD limits are passed
  // on without rounding.
  if (auto* Float = dynamic_cast<TFloatField*>(FField)) return ToPrecision(Float->MaxValue(), Float->Precision());
  if (auto* Bcd = dynamic_cast<TBCDField*>(FField)) return Bcd->MaxValue().ToDouble();
  return 0;
}

double TcxCustomDBEditDefaultValuesProvider::DefaultMinValue() {
  if (!IsDataAvailable()) return 0;
  if (auto* Int = dynamic_cast<TIntegerField*>(FField)) return Int->MinValue();
  if (auto* Float = dynamic_cast<TFloatField*>(FField)) return ToPrecision(Float->MinValue(), Float->Precision());
  if (auto* Bcd = dynamic_cast<TBCDField*>(FField)) return Bcd->MinValue().ToDouble();
  return 0;
}

// A null field fails the three casts and gets 15, as does a field of any other kind.
int TcxCustomDBEditDefaultValuesProvider::DefaultPrecision() {
  // Read without the availability test: the precision belongs to the field, open or not.
  if (auto* Float = dynamic_cast<TFloatField*>(FField)) return Float->Precision();
  if (auto* Bcd = dynamic_cast<TBCDField*>(FField)) return Bcd->Precision();
  if (auto* Aggregate = dynamic_cast<TAggregateField*>(FField)) return Aggregate->Precision();
  return 15;
}

// Without data the answer is true, and DefaultCanModify relies on this to refuse changes.
bool TcxCustomDBEditDefaultValuesProvider::DefaultReadOnly() {
  return IsDataAvailable() ? FField->ReadOnly() : true;
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultRequired() {
  return IsDataAvailable() ? FField->Required() : false;
}

bool TcxCustomDBEditDefaultValuesProvider::IsBlob() { return IsDataAvailable() && FField->IsBlob(); }

// A text handler settles the question first. After that a currency flag counts only if the caller
// accepts it, while a non-empty display format counts in either case.
bool TcxCustomDBEditDefaultValuesProvider::IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) {
  if (!IsDataAvailable()) return false;
  if (FField->OnGetText) return true;
  if ((dynamic_cast<TFloatField*>(FField) || dynamic_cast<TBCDField*>(FField)) && FieldCurrency(FField) &&
      AIsCurrencyValueAccepted)
    return true;
  if (auto* Date = dynamic_cast<TDateTimeField*>(FField); Date && !Date->DisplayFormat().empty()) return true;
  if (auto* Aggregate = dynamic_cast<TAggregateField*>(FField);
      Aggregate && (!Aggregate->DisplayFormat().empty() || (Aggregate->GetCurrency() && AIsCurrencyValueAccepted)))
    return true;
  if (auto* Stamp = dynamic_cast<TSQLTimeStampField*>(FField); Stamp && !Stamp->DisplayFormat().empty()) return true;
  if (auto* Numeric = dynamic_cast<TNumericField*>(FField); Numeric && !Numeric->DisplayFormat().empty()) return true;
  return false;
}

bool TcxCustomDBEditDefaultValuesProvider::IsOnGetTextAssigned() {
  return IsDataAvailable() && static_cast<bool>(FField->OnGetText);
}

// A field with a text handler takes any character, because its displayed text need not look like
// the stored value.
bool TcxCustomDBEditDefaultValuesProvider::IsValidChar(char32_t AChar) {
  return IsDataAvailable() && (static_cast<bool>(FField->OnGetText) || cxFieldIsValidChar(FField, AChar));
}

// Each character is judged alone, not by its position, so "1-2" passes for an integer field;
// whether the whole text is a number must be checked elsewhere. A null field accepts everything.
bool cxFieldIsValidChar(TField* AField, char32_t AChar) {
  const bool Digit = AChar >= U'0' && AChar <= U'9';
  const bool Sign = AChar == U'+' || AChar == U'-';
  if (dynamic_cast<TIntegerField*>(AField) != nullptr) return Digit || Sign;
  // The separator is cast to unsigned char because a plain char above 127 may be negative and
  // would widen to a huge code that matches no typed character.
  if (dynamic_cast<TFloatField*>(AField) != nullptr || dynamic_cast<TBCDField*>(AField) != nullptr)
    return Digit || Sign || AChar == U'e' || AChar == U'E' ||
           AChar == static_cast<unsigned char>(FormatSettings.DecimalSeparator);
  return true;
}
