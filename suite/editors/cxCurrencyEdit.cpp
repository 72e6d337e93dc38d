/*
 * Turns typed, pasted or assigned amounts into a floating-point edit value and back into text. A
 * key first passes DoEditKeyPress, which settles the decimal separator, then IsValidChar, which
 * judges the text the key would produce. DisplayValueToEditValue later makes that text a number,
 * null or 0, and EditValueToDisplayValue goes the other way, so both must agree on how Nullable
 * and NullString stand for a missing amount. Separators are read from the global FormatSettings on
 * each call, so a change there takes effect at once.
 */
#include "suite/editors/cxCurrencyEdit.h"

#include <cmath>

#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/WinApi.h"
#include "suite/editors/cxFormats.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomCurrencyEditProperties, TcxCustomTextEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomCurrencyEdit, TcxCustomTextEdit)
TRAVEL_IMPLEMENT_CLASS(TcxCurrencyEdit, TcxCustomCurrencyEdit)


namespace {
// Runs during static initialisation, before main, to make the editor known to the registry. The
// Boolean exists only to give the lambda something to initialise.
const bool GCurrencyEditRegistered = [] {
  GetRegisteredEditProperties()->Register(TcxCurrencyEditProperties::StaticClass(),
                                          cxLoadResourceString(&scxSEditRepositoryCurrencyItem));
  return true;
}();

// Null, unassigned and the empty string count as blank. A number 0 does not, nor does a string of
// spaces.
bool IsBlankValue(const Variant& V) {
  return V.IsNull() || V.IsEmpty() || (V.VType() == varString && V.AsString().empty());
}
// The step through unsigned char prevents sign extension: where char is signed, a separator of
// 0xA0 would otherwise become 0xFFFFFFA0 and match no typed character.
char32_t DecimalSeparator() { return char32_t(static_cast<unsigned char>(FormatSettings.DecimalSeparator)); }
char32_t ThousandSeparator() { return char32_t(static_cast<unsigned char>(FormatSettings.ThousandSeparator)); }
}  // namespace

// AValue is written only on success, so a caller's variable keeps its content when the text is
// refused.
bool cxCurrencyTextToNumber(const String& AText, double& AValue) {
  double V = 0;
  if (!TryStrToFloat(AText, V)) return false;
  const double M = std::fabs(V);
  // Zero is let through first, as it lies below the smallest allowed magnitude. The comparisons
  // are negated so that NaN, for which each comparison is false, is refused too. Infinity fails
  // the upper bound, and so does 1.75e308 although a double can hold it.
  if (V != 0 && (!(M >= 5e-324) || !(M <= 1.7e308))) return false;
  AValue = V;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Properties

TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  SetValidateOnEnter(true);
}

void TcxCustomCurrencyEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomCurrencyEditProperties*>(Source);
  if (S == nullptr) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  // Each setter below may call Changed; the update lock brackets them so that the copy is treated
  // as one change.
  BeginUpdate();
  try {
    TcxCustomTextEditProperties::Assign(Source);
    SetDecimalPlaces(S->DecimalPlaces());
    SetNullable(S->Nullable());
    SetNullString(S->NullString());
    SetUseThousandSeparator(S->UseThousandSeparator());
  } catch (...) {
    // The lock has to be released on this path as well, or the properties would stay in the
    // updating state after a failed copy.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TcxCustomCurrencyEditProperties::GetDefaultDisplayFormat() {
  return cxFormatController()->CurrencyDisplayFormat();
}

int TcxCustomCurrencyEditProperties::UsesDisplayFormatting(bool AEditFocused) {
  // The condition covers both tests: 0 while the editor is focused or has a display format of its
  // own, 1 otherwise.
  return AEditFocused || GetAssignedValues()->DisplayFormat ? 0 : 1;
}

TClass TcxCustomCurrencyEditProperties::GetEditClass() { return TcxCurrencyEdit::StaticClass(); }

void TcxCustomCurrencyEditProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                              bool AEditFocused) {
  // Blank values are settled before the base conversion. A focused editor gets empty text to type
  // into; an unfocused one shows NullString, or a bare "0" without currency formatting when null
  // is not allowed.
  if (IsBlankValue(AEditValue)) {
    if (AEditFocused) ADisplayValue = Variant(String());
    else ADisplayValue = Variant(FNullable ? FNullString : String("0"));
    return;
  }
  try {
    TcxCustomTextEditProperties::EditValueToDisplayValue(AEditValue, ADisplayValue, AEditFocused);
  } catch (const EConvertError&) {
    // A value such as "abc" that cannot be converted is still shown as it is while unfocused, so
    // the user sees what is stored. On focus the text becomes empty, since the field could not be
    // edited as a number.
    ADisplayValue = AEditFocused ? Variant(String()) : Variant(VarToStr(AEditValue));
  } catch (const EVariantError&) {
    ADisplayValue = AEditFocused ? Variant(String()) : Variant(VarToStr(AEditValue));
  }
}

void TcxCustomCurrencyEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                           TcxCustomEdit* AEdit) {
  // Drops any error the caller passed in, so the outcome rests on the base validation alone.
  AError = false;
  TcxCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

void TcxCustomCurrencyEditProperties::SetDecimalPlaces(int Value) {
  // Leaving early on an equal value, here and in the setters below, avoids a Changed call and the
  // text rebuild that it can lead to.
  if (FDecimalPlaces == Value) return;
  FDecimalPlaces = Value;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetNullable(bool Value) {
  if (FNullable == Value) return;
  FNullable = Value;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetNullString(const String& Value) {
  if (FNullString == Value) return;
  FNullString = Value;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetUseThousandSeparator(bool Value) {
  if (FUseThousandSeparator == Value) return;
  FUseThousandSeparator = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------------
// Editor

void TcxCustomCurrencyEdit::AfterConstruction() {
  TcxCustomTextEdit::AfterConstruction();
  // With csSetCaption a control takes its Name as its text at design time, which would put a word
  // such as a component name into a numeric field.
  ControlStyle().Exclude(csSetCaption);
}

bool TcxCustomCurrencyEdit::IsValidChar(char32_t AChar) {
  TcxCustomCurrencyEditProperties* P = ActiveProperties();
  const char32_t Dec = DecimalSeparator();
  // A first filter by character alone; position is judged further down. The thousand separator
  // passes only when the properties enable it.
  const bool Allowed = AChar == U'+' || AChar == U'-' || (AChar >= U'0' && AChar <= U'9') || AChar == U'E' ||
                       AChar == U'e' || AChar == Dec || (P->UseThousandSeparator() && AChar == ThousandSeparator());
  if (!Allowed) return false;
  // The text the character would make: the selection replaced by it.
  std::u32string Text = Utf8ToUtf32(GetDisplayText());
  // Both figures are limited to the text, because erase and insert throw when the start lies
  // beyond the end. The text is in UTF-32 so that one index is one character.
  const int Start = std::min<int>(GetSelStart(), int(Text.size()));
  const int Length = std::min<int>(GetSelLength(), int(Text.size()) - Start);
  Text.erase(size_t(Start), size_t(Length));
  // A lone minus is not yet a number and would fail the final parse, so it is accepted here,
  // whether the field was empty or entirely selected.
  if (Text.empty() && AChar == U'-') return true;
  Text.insert(size_t(Start), 1, AChar);
  const size_t Point = Text.find(Dec);
  if (Point != std::u32string::npos) {
    // A second decimal separator never makes a number.
    if (Text.find(Dec, Point + 1) != std::u32string::npos) return false;
    // The fraction ends at an exponent mark or at the end of the text. With two decimal places,
    // "1.253" has Point 1 and End 5, giving 5 - 1 - 1 = 3 digits, and is refused; "1.25e3" has End
    // 4, giving 2, and passes this test.
    size_t End = Text.find_first_of(U"Ee", Point + 1);
    if (End == std::u32string::npos) End = Text.size();
    if (int(End - Point - 1) > P->DecimalPlaces()) return false;
    // The separator with at most a sign before it is how an amount below one begins; it
    // holds no amount that leaving the field could lose.
    if (End == Text.size() && (Point == 0 || (Point == 1 && (Text[0] == U'-' || Text[0] == U'+'))) &&
        Point + 1 == Text.size())
      return true;
  }
  // The fraction limit alone would let "12.5+" or "1.5E" through, which leaving the field
  // would turn into null or 0 without a word: the text must stay a number.
  double V;
  // Only the verdict counts; V is discarded. An exponent mark thus gets in between digits, turning
  // "15" into "1e5", and a 9 typed after "1e30" is refused because 1e309 is out of range.
  return cxCurrencyTextToNumber(Utf32ToUtf8(Text), V);
}

void TcxCustomCurrencyEdit::DoEditKeyPress(char32_t& Key) {
  TcxCustomCurrencyEditProperties* P = ActiveProperties();
  // Comma and point both become the decimal separator, so a keypad point works where the separator
  // is a comma. The key is left alone if it is the enabled thousand separator. This must come
  // before the validity test, which would refuse the unconverted key.
  if (!(P->UseThousandSeparator() && Key == ThousandSeparator()) && (Key == U',' || Key == U'.'))
    Key = DecimalSeparator();
  // Codes up to 31 are control keys such as Backspace and Enter and skip the test. Setting a
  // refused Key to 0 swallows it.
  if (Key > 31 && !IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  TcxCustomTextEdit::DoEditKeyPress(Key);
}

void TcxCustomCurrencyEdit::PropertiesChanged(TObject* Sender) {
  // The text is rebuilt only without focus, so a change of settings does not overwrite an amount
  // being typed. The view info may not exist yet when a notice arrives.
  if (ViewInfo() != nullptr && !IsDestroying() && !IsEditFocused()) UpdateTextFromEditValue();
  TcxCustomTextEdit::PropertiesChanged(Sender);
}

void TcxCustomCurrencyEdit::PasteFromClipboard() {
  if (!DoEditing()) return;
  // Taken before the base pastes, since the old text is gone afterwards.
  const String Before = GetDisplayText();
  TcxCustomTextEdit::PasteFromClipboard();
  double V;
  // The whole resulting text is judged, not the pasted part. Pasting "x" after "12" gives "12x",
  // so "12" is put back and selected.
  if (!TryStrToFloat(GetDisplayText(), V)) {
    SetInnerEditValue(Variant(Before));
    SelectAll();
  }
}

void TcxCustomCurrencyEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) {
  TcxCustomCurrencyEditProperties* P = ActiveProperties();
  const String Text = VarToStr(ADisplayValue);
  double V;
  // NullString is compared before parsing, so it wins even if it looks like a number: with
  // NullString "0" and Nullable on, the text "0" gives null. Empty or unreadable text takes the
  // same path and gives 0.0 when null is not allowed.
  if (!Text.empty() && Text != P->NullString() && cxCurrencyTextToNumber(Text, V)) AEditValue = Variant(V);
  else AEditValue = P->Nullable() ? Null() : Variant(0.0);
}

// Gives a number in all cases, with 0 for null, unassigned and unconvertible values. Read
// EditValue to tell a missing amount from a real zero.
double TcxCustomCurrencyEdit::Value() {
  const Variant V = EditValue();
  if (V.IsNull() || V.IsEmpty()) return 0;
  if (V.VType() == varString) {
    double X;
    return TryStrToFloat(V.AsString(), X) ? X : 0;
  }
  try {
    return V.AsDouble();
  } catch (const Exception&) {
    return 0;
  }
}

void TcxCustomCurrencyEdit::SetValue(double AValue) {
  TcxCustomCurrencyEditProperties* P = ActiveProperties();
  // Bounds apply only when the minimum is below the maximum, so equal bounds, such as both 0, mean
  // no limit. With 0 and 100, 150 becomes 100 and -5 becomes 0.
  if (P->GetMinValue() < P->GetMaxValue()) AValue = std::min(std::max(AValue, P->GetMinValue()), P->GetMaxValue());
  SetEditValue(Variant(AValue));
}

// ---------------------------------------------------------------------------------------------
// Published properties

#include "suite/editors/cxEditPublished.h"

#include "platform/ui/ControlTypeInfo.h"

TRAVEL_PUBLISHED(TcxCurrencyEditProperties) {
  using T = TcxCurrencyEditProperties;
  P.Property("Alignment", [](T& O) { return O.Alignment(); }, [](T& O, TcxEditAlignment* V) { O.SetAlignment(V); })
      .Stored([](const T& O) { return O.StoredAlignment()->HasAssigned(); });
  P.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property("DecimalPlaces", &T::DecimalPlaces, &T::SetDecimalPlaces).Default(2);
  // Storing follows the assigned flag instead of comparing the text with a default, because the
  // default comes from the format controller and can differ between systems. MaxValue and MinValue
  // use their flags likewise, which keeps an explicit limit of 0 apart from none.
  P.Property("DisplayFormat", [](T& O) { return O.GetDisplayFormat(); }, &T::SetDisplayFormat)
      .Stored([](const T& O) { return O.GetAssignedValues()->DisplayFormat; });
  P.Property("EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property("MaxValue", [](T& O) { return O.GetMaxValue(); }, &T::SetMaxValue)
      .Stored([](const T& O) { return O.GetAssignedValues()->MaxValue; });
  P.Property("MinValue", [](T& O) { return O.GetMinValue(); }, &T::SetMinValue)
      .Stored([](const T& O) { return O.GetAssignedValues()->MinValue; });
  P.Property("Nullable", &T::Nullable, &T::SetNullable).Default(true);
  P.Property("NullString", &T::NullString, &T::SetNullString);
  P.Property("ReadOnly", [](T& O) { return O.GetReadOnly(); }, [](T& O, bool V) { O.SetReadOnly(V); })
      .NoDefault()
      .Stored(&T::IsReadOnlyAssigned);
  // The default is computed per object, so no constant can be declared and the stored test
  // compares against it. The const_cast is there because that function is not callable on a const
  // object.
  P.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .NoDefault()
      .Stored([](const T& O) {
        return O.UseLeftAlignmentOnEditing() != const_cast<T&>(O).DefaultUseLeftAlignmentOnEditing();
      });
  P.Property("UseThousandSeparator", &T::UseThousandSeparator, &T::SetUseThousandSeparator).Default(false);
  P.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(false);
  P.Property("OnChange", &T::OnChange);
  P.Property("OnEditValueChanged", &T::OnEditValueChanged);
  P.Property("OnValidate", &T::OnValidate);
}

TRAVEL_PUBLISHED(TcxCurrencyEdit) {
  using E = TcxCurrencyEdit;
  // While a repository item supplies the settings, an assignment is ignored without an error.
  P.Property("Properties", &E::Properties, [](E& O, TcxCurrencyEditProperties* V) {
    if (O.RepositoryItem() == nullptr) O.SetProperties(V);
  });
  // Never written to the form, because it is only a numeric view of the edit value.
  P.Property("Value", [](E& O) { return O.Value(); }, [](E& O, double V) { O.SetValue(V); }).Stored(false);
  PublishTextEditorControlMembers(P);
}
