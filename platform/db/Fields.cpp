/*
 * Implements the typed fields through which the cells of a data set are read, converted, formatted
 * and written. A read starts from the value under validation, a cell of the row, a lookup or a
 * cached aggregate, and the field's class turns it into a number, date, Boolean or text. Writes
 * run the other way: typed and text setters parse and check the value, then meet in SetDbValue,
 * which hands it to the data set. Changes of layout properties are announced to an open data set
 * as deLayoutChange. Aggregate fields parse their own expression, and the last part maps field
 * types to classes and keeps the definition and field lists.
 */
#include "platform/db/Fields.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/db/DataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/MaskUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

TRAVEL_IMPLEMENT_CLASS(TField, TComponent)
TRAVEL_IMPLEMENT_CLASS(TStringField, TField)
TRAVEL_IMPLEMENT_CLASS(TWideStringField, TStringField)
TRAVEL_IMPLEMENT_CLASS(TGuidField, TStringField)
TRAVEL_IMPLEMENT_CLASS(TNumericField, TField)
TRAVEL_IMPLEMENT_CLASS(TIntegerField, TNumericField)
TRAVEL_IMPLEMENT_CLASS(TSmallintField, TIntegerField)
TRAVEL_IMPLEMENT_CLASS(TWordField, TIntegerField)
TRAVEL_IMPLEMENT_CLASS(TAutoIncField, TIntegerField)
TRAVEL_IMPLEMENT_CLASS(TLargeintField, TIntegerField)
TRAVEL_IMPLEMENT_CLASS(TFloatField, TNumericField)
TRAVEL_IMPLEMENT_CLASS(TCurrencyField, TFloatField)
TRAVEL_IMPLEMENT_CLASS(TBCDField, TNumericField)
TRAVEL_IMPLEMENT_CLASS(TFMTBCDField, TBCDField)
TRAVEL_IMPLEMENT_CLASS(TBooleanField, TField)
TRAVEL_IMPLEMENT_CLASS(TDateTimeField, TField)
TRAVEL_IMPLEMENT_CLASS(TDateField, TDateTimeField)
TRAVEL_IMPLEMENT_CLASS(TTimeField, TDateTimeField)
TRAVEL_IMPLEMENT_CLASS(TSQLTimeStampField, TField)
TRAVEL_IMPLEMENT_CLASS(TBlobField, TField)
TRAVEL_IMPLEMENT_CLASS(TMemoField, TBlobField)
TRAVEL_IMPLEMENT_CLASS(TGraphicField, TBlobField)
TRAVEL_IMPLEMENT_CLASS(TAggregateField, TField)


// ---------------------------------------------------------------------------------------
// TField

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

TField::~TField() {
  // A field freed by its user leaves its data set's list (the data set frees the rest).
  if (FDataSet) {
    TDataSet* ds = FDataSet;
    // The link is cut first, so from here on the field being destroyed counts as having no data
    // set.
    FDataSet = nullptr;
    // Both lists are asked without looking at the field's kind; TFields::Remove ignores a field it
    // does not hold.
    ds->FFields.Remove(this);
    ds->FAggFields.Remove(this);
    ds->FieldsChanged();
  }
}

// Moves the field from one data set to another; null only detaches it. The new data set is checked
// before the old one is left, so when either check raises, the field stays where it was.
void TField::SetDataSet(TDataSet* value) {
  if (value == FDataSet) return;
  if (value) value->CheckInactive();
  if (FDataSet) {
    FDataSet->CheckInactive();
    TDataSet* old = FDataSet;
    old->FieldListOf(this).Remove(this);
    FDataSet = nullptr;
    old->FieldsChanged();
  }
  if (value) {
    value->FieldListOf(this).Add(this);
    FDataSet = value;
    value->FieldsChanged();
  }
}

// Changes the kind. Only a step into or out of fkAggregate needs the data set, because aggregates
// live in a list of their own: fkData to fkLookup merely stores the new kind, while fkData to
// fkAggregate requires a closed data set and moves the field.
void TField::SetFieldKind(TFieldKind v) {
  if (v == FFieldKind) return;
  TDataSet* ds = (v == fkAggregate) != (FFieldKind == fkAggregate) ? FDataSet : nullptr;
  if (!ds) {
    FFieldKind = v;
    return;
  }
  ds->CheckInactive();
  // Taken out of one list and put into the other at its end, as a newly attached field.
  ds->FieldListOf(this).Remove(this);
  // FieldListOf is asked once before and once after this assignment, so the first call gives the
  // old list and the second the new one. Changing the kind earlier would look for the field in the
  // wrong list.
  FFieldKind = v;
  ds->FieldListOf(this).Add(this);
  ds->FieldsChanged();
}

// While the field belongs to a data set, the name may change only when that data set is closed,
// since FindField looks fields up by it.
void TField::SetFieldName(const String& v) {
  if (FDataSet) FDataSet->CheckInactive();
  FFieldName = v;
}

int TField::Index() const { return FDataSet ? FDataSet->FFields.IndexOf(this) : -1; }

void TField::SetIndex(int v) {
  if (!FDataSet) return;
  int n = FDataSet->FFields.Count();
  // An index out of range is brought to the nearest end: with 5 fields, 9 becomes 4 and -2 becomes
  // 0.
  if (v < 0) v = 0;
  if (v >= n) v = n - 1;
  int cur = Index();
  if (cur == v) return;
  FDataSet->FFields.Move(cur, v);
  if (FDataSet->Active()) FDataSet->DataEvent(deLayoutChange);
}

void TField::SetDisplayLabel(const String& v) {
  // A label equal to the field name is kept as no label at all, so only a real difference is
  // stored.
  FDisplayLabel = v == FFieldName ? String() : v;
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange);
}

// The width used when none was set. The numbers fit the longest text of each type: "False" takes
// 5, "-32768" 6, "65535" 5 and "-2147483648" 11. Text fields use their declared size, or 20
// without one.
int TField::DefaultWidth() const {
  switch (FDataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid: return FSize > 0 ? FSize : 20;
    case ftBoolean: return 5;
    case ftSmallint: return 6;
    case ftWord: return 5;
    case ftInteger:
    case ftAutoInc: return 11;
    case ftLargeint: return 15;
    case ftDate: return 10;
    case ftTime: return 8;
    case ftDateTime: return 19;
    default: return 10;
  }
}

// A stored width of 0 or less means that none was set.
int TField::DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultWidth(); }

void TField::SetDisplayWidth(int v) {
  FDisplayWidth = v;
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange);
}

void TField::SetVisible(bool v) {
  if (FVisible == v) return;
  FVisible = v;
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange);
}

void TField::SetAlignment(TAlignment v) {
  if (FAlignment == v) return;
  FAlignment = v;
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange);
}

bool TField::IsBlob() const {
  switch (FDataType) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob: return true;
    default: return false;
  }
}

// Lookup and aggregate fields are worked out rather than stored, so only fkData fields can be
// written, and then only if the data set agrees.
bool TField::CanModify() const {
  return !FReadOnly && FFieldKind == fkData && FDataSet && FDataSet->CanModify();
}

// Looks at the cell in place first, which avoids building a TDbValue and copying a long text just
// to learn its kind. Values that have no cell take the slower way through DbValue.
bool TField::IsNull() const {
  if (const TDbCellView* cell = CellInPlace()) return cell->Kind == TDbKind::Null;
  return DbValue().IsNull();
}

// Tells whether the value lies in a cell of the row. It does not during validation, when the
// proposed value counts, nor for lookup and aggregate fields, whose values are computed.
bool TField::ReadsCell() const {
  return !FValidating && FDataSet && FFieldKind != fkLookup && FFieldKind != fkAggregate;
}

// Null means that no cell can be read directly, not that the value is null; callers then fall back
// to DbValue.
const TDbCellView* TField::CellInPlace() const { return ReadsCell() ? FDataSet->FieldCell(this) : nullptr; }

// When it returns false, out is left as it was.
bool TField::CellView(TDbCellView& out) const {
  const TDbCellView* cell = CellInPlace();
  if (cell) out = *cell;
  return cell != nullptr;
}

bool TField::CellViewIn(const std::vector<TDbCellView>& row, TDbCellView& out) const {
  if (!ReadsCell()) return false;
  // Field numbers count from 1 and the row from 0, so field 3 reads row[2]. A number outside the
  // row yields a default view and still returns true; false is kept for fields whose value must
  // come from DbValue.
  out = FFieldNo > 0 && static_cast<std::size_t>(FFieldNo) <= row.size() ? row[static_cast<std::size_t>(FFieldNo - 1)] : TDbCellView();
  return true;
}

void TField::Clear() { SetDbValue(TDbValue()); }

// The one place that decides where a value comes from. The order matters: the value under
// validation wins over everything else, so an OnValidate handler that reads its field sees the
// proposed value and not the stored one.
TDbValue TField::DbValue() const {
  if (FValidating) return *FValidating;
  if (!FDataSet) return {};
  if (FFieldKind == fkLookup) return FDataSet->LookupValue(this);
  if (FFieldKind == fkAggregate) {
    // The kind can be set on any field class, so a field marked fkAggregate that is no
    // TAggregateField has no expression to evaluate and reads as null.
    auto* aggregate = dynamic_cast<const TAggregateField*>(this);
    if (!aggregate) return {};
    // Worked out once for the rows as they stand: a grid reads it for every row it loads.
    if (aggregate->FCachedVersion != FDataSet->FRowsVersion) {
      aggregate->FCachedValue = FDataSet->GetAggregateValue(aggregate);
      // The version is noted only after the value has been worked out. If the calculation raises,
      // the cache still counts as out of date and the next read tries again.
      aggregate->FCachedVersion = FDataSet->FRowsVersion;
    }
    return aggregate->FCachedValue;
  }
  return FDataSet->FieldValue(this);
}

TDbValue TField::OldDbValue() const { return FDataSet ? FDataSet->OldFieldValue(this) : TDbValue(); }

// The common end of the typed setters. Conversions and range checks are done by then; what arrives
// here is handed to the data set in the kind it has.
void TField::SetDbValue(const TDbValue& v) {
  if (!FDataSet) DatabaseError("Field '" + DisplayName() + "' has no dataset");
  FDataSet->SetFieldValue(this, v);
}

// Types whose natural value is a text. AsVariant uses this to tell a text that belongs in the
// field from one that still has to be converted.
bool TField::IsTextType() const {
  return FDataType == ftString || FDataType == ftFixedChar || FDataType == ftWideString || FDataType == ftGuid ||
         FDataType == ftMemo || FDataType == ftFmtMemo;
}

Variant TField::AsVariant() const {
  TDbValue v = DbValue();
  // A text in a typed field reads through the field's own conversion.
  if (v.Kind() == TDbKind::String && !IsTextType()) {
    // Providers may deliver numbers and dates as text. Here "12" in an ftInteger field becomes the
    // integer 12, not the string "12"; types not listed fall through and keep the text.
    switch (FDataType) {
      case ftSmallint:
      case ftInteger:
      case ftWord:
      case ftAutoInc: return Variant(AsInteger());
      case ftLargeint: return Variant(AsLargeInt());
      case ftFloat: return Variant(AsFloat());
      case ftCurrency:
      case ftBCD:
      case ftFMTBcd: return Variant(AsCurrency());
      case ftBoolean: return Variant(AsBoolean());
      case ftDate:
      case ftTime:
      case ftDateTime:
      case ftTimeStamp: return VarFromDateTime(AsDateTime());
      default: break;
    }
  }
  // Keeps the 64-bit form even for a small number such as 5, which DbValueToVariant would hand
  // over as a plain Integer. The type of the variant thus does not change from row to row.
  if (FDataType == ftLargeint && v.Kind() == TDbKind::Integer) return Variant(v.Int());
  return DbValueToVariant(v);
}

// Null and Empty clear the field. A string goes to SetAsString whatever the field's type, so it is
// parsed by the same rules as typed text; other values are converted to what the field's type
// calls for and pass through that setter with its checks.
void TField::SetAsVariant(const Variant& v) {
  if (VarIsNull(v) || VarIsEmpty(v)) {
    Clear();
    return;
  }
  if (VarIsStr(v)) {
    SetAsString(v.AsString());
    return;
  }
  switch (FDataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
    case ftMemo:
    case ftFmtMemo: SetAsString(VarToStr(v)); break;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    // The 64-bit setter is used for the small types too, so that a value too large is refused and
    // not cut: 70000 for an ftWord field reaches the range check whole.
    case ftLargeint: SetAsLargeInt(v.AsInt64()); break;
    case ftFloat: SetAsFloat(v.AsDouble()); break;
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: SetAsCurrency(v.AsCurrency()); break;
    case ftBoolean: SetAsBoolean(v.AsBoolean()); break;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: SetAsDateTime(VarToDateTime(v)); break;
    default: SetDbValue(VariantToDbValue(v)); break;
  }
}

// Lets the handler judge a value before it is accepted. For the length of the call FValidating
// points at the caller's value, and DbValue with everything built on it returns that value. A
// handler refuses by raising.
void TField::Validate(const TDbValue& v) {
  if (!OnValidate) return;
  // Clears the pointer on every way out, also when the handler raises. Otherwise the field would
  // go on reading a value that no longer exists once the caller has returned.
  struct Restore {
    const TDbValue*& p;
    ~Restore() { p = nullptr; }
  } restore{FValidating};
  FValidating = &v;
  OnValidate(this);
}

void TField::FocusControl() {
  if (!FDataSet || !FDataSet->Active()) return;
  TField* f = this;
  // The event carries the address of the local pointer f, which is valid only until DataEvent
  // returns; a receiver must not keep it.
  FDataSet->DataEvent(deFocusControl, reinterpret_cast<std::intptr_t>(&f));
}

// Raises and does not return, which is why accessors such as AsInteger can consist of this call
// alone without a return value.
void TField::AccessError(const char* typeName) const {
  DatabaseError(Format(SDb::FieldAccessError, {DisplayName(), typeName}));
}

void TField::RangeError(double value, double min, double max) const {
  DatabaseError(Format(SDb::FieldRangeError, {FloatToStr(value), DisplayName(), FloatToStr(min), FloatToStr(max)}));
}

String TField::ValueToString(const TDbValue& v) const {
  switch (v.Kind()) {
    case TDbKind::Null: return String();
    case TDbKind::String:
    case TDbKind::Blob: return v.Str();
    case TDbKind::Integer: return std::to_string(v.Int());
    case TDbKind::Boolean: return v.Int() ? "True" : "False";
    // The payload of a Currency value is the scaled 64-bit integer that TDbValue::Curr stored.
    // FromScaled restores the amount; printed as a plain integer it would be too large by the
    // scale.
    case TDbKind::Currency: return CurrToStr(Currency::FromScaled(v.Int()));
    case TDbKind::DateTime: return DateTimeToStr(v.Dbl());
    case TDbKind::Float: return FloatToStr(v.Dbl());
  }
  return String();
}

String TField::AsString() const { return ValueToString(DbValue()); }

// An OnGetText handler replaces the field's own text completely. It starts from an empty string,
// so a handler that assigns nothing makes the field show nothing.
String TField::TextFor(bool display) const {
  if (OnGetText) {
    String t;
    OnGetText(const_cast<TField*>(this), t, display);
    return t;
  }
  return GetText(display);
}

// The base text is the same for display and editing; classes with formats or masks override this.
String TField::GetText(bool display) const {
  (void)display;
  return AsString();
}

// The counterpart of TextFor for typed text: a handler takes over the whole conversion and has to
// store the value itself.
void TField::SetText(const String& v) {
  if (OnSetText) OnSetText(this, v);
  else SetAsString(v);
}

// The base class refuses the conversions below, and each derived class overrides those that make
// sense for its type.
void TField::SetAsString(const String&) { AccessError("String"); }
std::int32_t TField::AsInteger() const { AccessError("Integer"); }
void TField::SetAsInteger(std::int32_t) { AccessError("Integer"); }
// The 64-bit accessors rest on the 32-bit ones and the Currency accessors on the Float ones, so a
// class that overrides only Integer and Float gets these as well.
std::int64_t TField::AsLargeInt() const { return AsInteger(); }
void TField::SetAsLargeInt(std::int64_t v) {
  // A number that does not fit 32 bits is refused before the cast: 3000000000 raises and does not
  // wrap to a negative value.
  if (v < INT32_MIN || v > INT32_MAX) RangeError(static_cast<double>(v), INT32_MIN, INT32_MAX);
  SetAsInteger(static_cast<std::int32_t>(v));
}
double TField::AsFloat() const { AccessError("Float"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
Currency TField::AsCurrency() const { return Currency::FromDouble(AsFloat()); }
void TField::SetAsCurrency(Currency v) { SetAsFloat(v.ToDouble()); }
bool TField::AsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
TDateTime TField::AsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTime(TDateTime) { AccessError("DateTime"); }

// Copies the value only, not the field's properties. It is passed on in the kind it has, without
// this class's typed setters, so a text may arrive in a numeric field; the numeric readers
// therefore handle the String kind.
void TField::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TField*>(Source)) {
    if (f->IsNull()) Clear();
    else SetDbValue(f->DbValue());
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------------------
// Text fields

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
  FDataType = ftString;
  FSize = 20;
}

// Null is tested before parsing because its text is empty, and an empty text is no number. It
// reads as zero here and in the accessors below.
std::int32_t TStringField::AsInteger() const { return IsNull() ? 0 : StrToInt(AsString()); }
std::int64_t TStringField::AsLargeInt() const { return IsNull() ? 0 : StrToInt64(AsString()); }
double TStringField::AsFloat() const { return IsNull() ? 0 : StrToFloat(AsString()); }
Currency TStringField::AsCurrency() const { return IsNull() ? Currency() : StrToCurr(AsString()); }

// Only the first letter counts: "True" and "yes" are true, anything else is false, including "1".
// Null reads as an empty text and so as false.
bool TStringField::AsBoolean() const {
  String s = AsString();
  return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
}

TDateTime TStringField::AsDateTime() const { return IsNull() ? 0 : StrToDateTime(AsString()); }

// Texts are kept whole: cutting them to the declared size would lose what the user typed
// without a word; the database reports a text that does not fit.
// A text in a cached row is copied once, straight out of the row.
String TStringField::AsString() const {
  const TDbCellView* cell = CellInPlace();
  // Other kinds go through the base conversion, and so do values without a cell, such as a lookup
  // or a value under validation.
  if (cell && (cell->Kind == TDbKind::String || cell->Kind == TDbKind::Blob)) return String(cell->Bytes);
  return TField::AsString();
}

String TStringField::GetText(bool display) const {
  // The mask is for display only; an editor gets the plain text, so mask characters are not
  // written back as data.
  if (display && !FEditMask.empty()) return FormatMaskText(FEditMask, AsString());
  return AsString();
}

// An empty text is passed on as an empty text, not as null. The numeric, Boolean and date fields
// differ here and clear themselves.
void TStringField::SetAsString(const String& v) { SetDbValue(TDbValue::Text(v)); }
void TStringField::SetAsInteger(std::int32_t v) { SetAsString(IntToStr(v)); }
void TStringField::SetAsLargeInt(std::int64_t v) { SetAsString(IntToStr(v)); }
void TStringField::SetAsFloat(double v) { SetAsString(FloatToStr(v)); }
// Written as a letter that AsBoolean recognises, so a Boolean comes back as it went in.
void TStringField::SetAsBoolean(bool v) { SetAsString(v ? "T" : "F"); }
void TStringField::SetAsDateTime(TDateTime v) { SetAsString(DateTimeToStr(v)); }

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) { FDataType = ftWideString; }
TGuidField::TGuidField(TComponent* AOwner) : TStringField(AOwner) {
  FDataType = ftGuid;
  // The length of a GUID in its usual form with braces: 32 digits, 4 hyphens and 2 braces.
  FSize = 38;
}

// ---------------------------------------------------------------------------------------
// Numbers

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) { FAlignment = taRightJustify; }

void TNumericField::SetDisplayFormat(const String& v) {
  FDisplayFormat = v;
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange);
}

void TNumericField::SetEditFormat(const String& v) {
  FEditFormat = v;
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange);
}

// Formats through a double. TBCDField overrides this to format from its Currency value.
String TNumericField::FormatNumber(const String& format, const TDbValue& v) const {
  return FormatFloat(format, v.ToDouble());
}

String TNumericField::GetText(bool display) const {
  TDbValue v = DbValue();
  if (v.IsNull()) return String();
  // Display uses the display format. Editing uses the edit format, or the display format when no
  // edit format is set.
  const String& fmt = display || FEditFormat.empty() ? FDisplayFormat : FEditFormat;
  // A text that sits in a numeric field cannot take a number format and is shown as it stands.
  if (!v.IsNumeric()) return ValueToString(v);
  if (fmt.empty()) return DefaultText(v, display);
  return FormatNumber(fmt, v);
}

TIntegerField::TIntegerField(TComponent* AOwner) : TNumericField(AOwner) { FDataType = ftInteger; }

// Fractions are rounded as AsLargeInt rounds them, so text and number agree: 2.6 gives "3".
String TIntegerField::ValueToString(const TDbValue& v) const {
  if (v.Kind() == TDbKind::Float || v.Kind() == TDbKind::Currency) return std::to_string(std::llround(v.ToDouble()));
  return TField::ValueToString(v);
}

std::int64_t TIntegerField::AsLargeInt() const {
  return ReadValue([](const TDbCellView& v) -> std::int64_t {
    switch (v.Kind) {
      case TDbKind::Null: return 0;
      case TDbKind::Integer:
      case TDbKind::Boolean: return v.Int;
      case TDbKind::String: return StrToInt64(String(v.Bytes));
      // llround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
      default: return std::llround(v.ToDouble());
    }
  });
}

std::int32_t TIntegerField::AsInteger() const {
  std::int64_t v = AsLargeInt();
  if (v < INT32_MIN || v > INT32_MAX) RangeError(static_cast<double>(v), INT32_MIN, INT32_MAX);
  return static_cast<std::int32_t>(v);
}

double TIntegerField::AsFloat() const { return static_cast<double>(AsLargeInt()); }
Currency TIntegerField::AsCurrency() const { return Currency::FromInt(AsLargeInt()); }
bool TIntegerField::AsBoolean() const { return AsLargeInt() != 0; }

// FMinRange and FMaxRange are the limits of the type; FMinValue and FMaxValue can only narrow
// them. With both at 0 no narrower bounds apply. A smallint field with 1 and 100000 accepts 1 to
// 32767. Once either is set both count: -10 and 0 accept only -10 to 0.
void TIntegerField::CheckRange(std::int64_t v) const {
  std::int64_t lo = FMinRange, hi = FMaxRange;
  if (FMinValue != 0 || FMaxValue != 0) {
    lo = std::max<std::int64_t>(lo, FMinValue);
    hi = std::min<std::int64_t>(hi, FMaxValue);
  }
  if (v < lo || v > hi) RangeError(static_cast<double>(v), static_cast<double>(lo), static_cast<double>(hi));
}

// The Integer, Boolean, Float and String setters of this class end here, so one check covers them.
// It comes before the write, and a refused number leaves the field unchanged.
void TIntegerField::SetAsLargeInt(std::int64_t v) {
  CheckRange(v);
  SetDbValue(TDbValue::Integer(v));
}
void TIntegerField::SetAsInteger(std::int32_t v) { SetAsLargeInt(v); }
void TIntegerField::SetAsBoolean(bool v) { SetAsLargeInt(v ? 1 : 0); }

void TIntegerField::SetAsFloat(double v) {
  // Tested before rounding because llround has no defined result for NaN, infinity or a number
  // beyond 64 bits. The limit lies just inside the 64-bit range, which ends near 9.22e18.
  if (!std::isfinite(v) || v < -9.2e18 || v > 9.2e18) RangeError(v, static_cast<double>(FMinRange), static_cast<double>(FMaxRange));
  SetAsLargeInt(std::llround(v));
}

void TIntegerField::SetAsString(const String& v) {
  // An empty edit means that the user removed the value, so the field becomes null and not zero.
  if (v.empty()) {
    Clear();
    return;
  }
  // The text is what someone typed (a data control, a grid cell, a batch of rows): only
  // decimal digits make a number, "$FF" is no 255 there.
  std::int64_t i;
  if (!TryDecimalStrToInt64(v, i)) DatabaseError(Format(SDb::InvalidIntegerValue, {v, DisplayName()}));
  SetAsLargeInt(i);
}

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner) {
  FDataType = ftSmallint;
  FMinRange = -32768;
  FMaxRange = 32767;
}

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner) {
  FDataType = ftWord;
  FMinRange = 0;
  FMaxRange = 65535;
}

TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) { FDataType = ftAutoInc; }

TLargeintField::TLargeintField(TComponent* AOwner) : TIntegerField(AOwner) {
  FDataType = ftLargeint;
  // The type itself sets no limit within 64 bits; only FMinValue and FMaxValue can still refuse a
  // number.
  FMinRange = INT64_MIN;
  FMaxRange = INT64_MAX;
}

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) { FDataType = ftFloat; }

void TFloatField::SetCurrency(bool v) {
  FCurrency = v;
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange);
}

String TFloatField::ValueToString(const TDbValue& v) const {
  if (v.IsNumeric()) return FloatToStr(v.ToDouble());
  return TField::ValueToString(v);
}

String TFloatField::DefaultText(const TDbValue& v, bool display) const {
  // A precision outside 1 to 14 counts as 15 digits, which a double carries reliably: 0.1 + 0.2
  // then shows as 0.3 and not as 0.30000000000000004.
  int precision = FPrecision > 0 && FPrecision < 15 ? FPrecision : 15;
  // The currency form is for display only; an editor gets the plain number, which SetAsString can
  // read back.
  if (FCurrency && display) return FloatToStrF(v.ToDouble(), ffCurrency, precision, FormatSettings.CurrencyDecimals);
  return FloatToStrF(v.ToDouble(), ffGeneral, precision, 0);
}

double TFloatField::AsFloat() const {
  return ReadValue([](const TDbCellView& v) { return v.Kind == TDbKind::String ? StrToFloat(String(v.Bytes)) : v.ToDouble(); });
}

std::int64_t TFloatField::AsLargeInt() const { return std::llround(AsFloat()); }
std::int32_t TFloatField::AsInteger() const {
  double d = AsFloat();
  // The test is made on the unrounded number, so 2147483647.4 is refused although it would round
  // into range.
  if (d < INT32_MIN || d > INT32_MAX) RangeError(d, INT32_MIN, INT32_MAX);
  return static_cast<std::int32_t>(std::lround(d));
}
Currency TFloatField::AsCurrency() const { return Currency::FromDouble(AsFloat()); }

void TFloatField::SetAsFloat(double v) {
  // This check must come first: every comparison with NaN is false, so NaN would slip through the
  // bounds test below.
  if (!std::isfinite(v)) throw EConvertError("'" + FloatToStr(v) + "' is not a valid floating point value");
  // As with integers, bounds that are both 0 mean no bounds, and setting one of them makes both
  // count.
  if ((FMinValue != 0 || FMaxValue != 0) && (v < FMinValue || v > FMaxValue)) RangeError(v, FMinValue, FMaxValue);
  SetDbValue(TDbValue::Float(v));
}
void TFloatField::SetAsInteger(std::int32_t v) { SetAsFloat(v); }
void TFloatField::SetAsLargeInt(std::int64_t v) { SetAsFloat(static_cast<double>(v)); }
void TFloatField::SetAsCurrency(Currency v) { SetAsFloat(v.ToDouble()); }

void TFloatField::SetAsString(const String& v) {
  if (v.empty()) {
    Clear();
    return;
  }
  double d;
  if (!TryStrToFloat(v, d)) DatabaseError(Format(SDb::InvalidFloatValue, {v, DisplayName()}));
  SetAsFloat(d);
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner) {
  FDataType = ftCurrency;
  FCurrency = true;
}

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner) {
  FDataType = ftBCD;
  FSize = 4;
}

String TBCDField::ValueToString(const TDbValue& v) const {
  if (v.Kind() == TDbKind::Currency) return CurrToStr(Currency::FromScaled(v.Int()));
  return TField::ValueToString(v);
}

String TBCDField::DefaultText(const TDbValue& v, bool display) const {
  if (FCurrency && display) return CurrToStrF(AsCurrency(), ffCurrency, FormatSettings.CurrencyDecimals);
  return ValueToString(v);
}

// Formats from the Currency value, without the detour through a double. The value passed in is not
// used, as AsCurrency reads the field again.
String TBCDField::FormatNumber(const String& format, const TDbValue&) const { return FormatCurr(format, AsCurrency()); }

// Currency and Integer values are taken over without passing through a double; Float, Boolean and
// date values are converted from one. Null is a zero amount.
Currency TBCDField::AsCurrency() const {
  TDbValue v = DbValue();
  switch (v.Kind()) {
    case TDbKind::Null: return Currency();
    case TDbKind::Currency: return Currency::FromScaled(v.Int());
    case TDbKind::Integer: return Currency::FromInt(v.Int());
    case TDbKind::String: return StrToCurr(v.Str());
    default: return Currency::FromDouble(v.ToDouble());
  }
}

// The other numeric reads build on AsCurrency, so a Float value is first brought to Currency
// precision and only then rounded to a whole number.
double TBCDField::AsFloat() const { return AsCurrency().ToDouble(); }
std::int64_t TBCDField::AsLargeInt() const { return std::llround(AsFloat()); }
std::int32_t TBCDField::AsInteger() const {
  double d = AsFloat();
  if (d < INT32_MIN || d > INT32_MAX) RangeError(d, INT32_MIN, INT32_MAX);
  return static_cast<std::int32_t>(std::lround(d));
}
void TBCDField::SetAsCurrency(Currency v) {
  // Out of bounds the value is refused as it was given, never brought to the nearest bound.
  if ((FMinValue != Currency() || FMaxValue != Currency()) && (v < FMinValue || v > FMaxValue))
    RangeError(v.ToDouble(), FMinValue.ToDouble(), FMaxValue.ToDouble());
  SetDbValue(TDbValue::Curr(v));
}
void TBCDField::SetAsFloat(double v) {
  // Checked before the conversion, because Currency is a scaled 64-bit integer and holds far
  // smaller amounts than a double can.
  if (!std::isfinite(v) || std::fabs(v) > 9.2e14) RangeError(v, -9.2e14, 9.2e14);
  SetAsCurrency(Currency::FromDouble(v));
}
void TBCDField::SetAsInteger(std::int32_t v) { SetAsCurrency(Currency::FromInt(v)); }
// Takes the way through SetAsFloat for its limit check. No digit is lost, since whole numbers up
// to 2^53, about 9.0e15, are exact in a double and the limit of 9.2e14 lies below that.
void TBCDField::SetAsLargeInt(std::int64_t v) { SetAsFloat(static_cast<double>(v)); }
void TBCDField::SetAsString(const String& v) {
  if (v.empty()) {
    Clear();
    return;
  }
  // The text is parsed straight into a Currency, so a typed amount is not first rounded to a
  // double.
  Currency c;
  if (!TryStrToCurr(v, c)) DatabaseError(Format(SDb::InvalidFloatValue, {v, DisplayName()}));
  SetAsCurrency(c);
}

TFMTBCDField::TFMTBCDField(TComponent* AOwner) : TBCDField(AOwner) {
  FDataType = ftFMTBcd;
  FSize = 8;
}

// ---------------------------------------------------------------------------------------
// Booleans

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) { FDataType = ftBoolean; }

// Splits at the first semicolon: "Yes;No" gives "Yes" for true and "No" for false, while "Yes"
// alone leaves false with an empty text. When both parts are empty, "True" and "False" are used.
// FDisplayValues keeps the string as it was given.
void TBooleanField::SetDisplayValues(const String& v) {
  auto p = v.find(';');
  String t = p == String::npos ? v : v.substr(0, p);
  String f = p == String::npos ? String() : v.substr(p + 1);
  if (t.empty() && f.empty()) {
    t = "True";
    f = "False";
  }
  FDisplayValues = v;
  FTrueText = t;
  FFalseText = f;
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange);
}

bool TBooleanField::AsBoolean() const {
  TDbValue v = DbValue();
  switch (v.Kind()) {
    case TDbKind::Null: return false;
    case TDbKind::String: {
      const String& s = v.Str();
      // A stored text is judged by its first character, independently of the display texts. Unlike
      // TStringField, "1" counts as true here.
      return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y' || s[0] == '1');
    }
    default: return v.ToDouble() != 0;
  }
}

void TBooleanField::SetAsBoolean(bool v) { SetDbValue(TDbValue::Boolean(v)); }
std::int32_t TBooleanField::AsInteger() const { return AsBoolean() ? 1 : 0; }
void TBooleanField::SetAsInteger(std::int32_t v) { SetAsBoolean(v != 0); }

String TBooleanField::ValueToString(const TDbValue& v) const {
  if (v.IsNull()) return String();
  return AsBoolean() ? FTrueText : FFalseText;
}

void TBooleanField::SetAsString(const String& v) {
  if (v.empty()) {
    Clear();
    return;
  }
  // The start of either display text will do ("T", "Fa"), without regard to case.
  auto starts = [&](const String& full) {
    // An empty display text matches nothing; otherwise any input would be a possible start of it.
    // Input longer than the display text does not match either.
    return !full.empty() && v.size() <= full.size() && SameText(full.substr(0, v.size()), v);
  };
  // The true text is tried first, so it wins when the input fits both: with "Yes;Yeah", "Ye" sets
  // true.
  if (starts(FTrueText)) SetAsBoolean(true);
  else if (starts(FFalseText)) SetAsBoolean(false);
  else DatabaseError(Format(SDb::InvalidBoolValue, {v, DisplayName()}));
}

// ---------------------------------------------------------------------------------------
// Dates and times

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner) { FDataType = ftDateTime; }
TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) { FDataType = ftDate; }
TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) { FDataType = ftTime; }

void TDateTimeField::SetDisplayFormat(const String& v) {
  FDisplayFormat = v;
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange);
}


String TDateTimeField::ValueToString(const TDbValue& v) const {
  if (v.Kind() != TDbKind::DateTime && !v.IsNumeric()) return TField::ValueToString(v);
  // A TDateTime is a count of days with the time as its fraction, so a plain number can be shown
  // as a date too. The field's type then decides which part appears.
  double d = v.ToDouble();
  if (FDataType == ftDate) return DateToStr(d);
  if (FDataType == ftTime) return TimeToStr(d);
  return DateTimeToStr(d);
}

String TDateTimeField::GetText(bool display) const {
  if (display && !FDisplayFormat.empty() && !IsNull()) return FormatDateTime(FDisplayFormat, AsDateTime());
  return AsString();
}

TDateTime TDateTimeField::AsDateTime() const {
  TDbValue v = DbValue();
  if (v.IsNull()) return 0;
  // A date delivered as text is parsed at each read; other kinds are taken as the day count
  // itself.
  if (v.Kind() == TDbKind::String) return StrToDateTime(v.Str());
  return v.ToDouble();
}

double TDateTimeField::AsFloat() const { return AsDateTime(); }

void TDateTimeField::SetAsDateTime(TDateTime v) {
  // Keeps only the part that the type stands for. Of 45000.75 a date field stores 45000 and a time
  // field 0.75. The fraction of a day count below zero is negative, so fabs turns -1.25 into the
  // time 0.25.
  if (FDataType == ftDate) v = std::trunc(v);
  else if (FDataType == ftTime) v = std::fabs(v - std::trunc(v));
  SetDbValue(TDbValue::DateTime(v));
}

void TDateTimeField::SetAsFloat(double v) { SetAsDateTime(v); }

void TDateTimeField::SetAsString(const String& v) {
  if (v.empty()) {
    Clear();
    return;
  }
  // The parser follows the field's type, so a time field accepts a time without a date.
  // SetAsDateTime then drops any part the type does not hold.
  TDateTime d = FDataType == ftDate ? StrToDate(v) : FDataType == ftTime ? StrToTime(v) : StrToDateTime(v);
  SetAsDateTime(d);
}

// ---------------------------------------------------------------------------------------
// SQL time stamps

namespace {

// The text of a time stamp with the date and time formats when no format is given.
String TimeStampText(const String& format, TDateTime value) {
  return FormatDateTime(format.empty() ? FormatSettings.ShortDateFormat + " " + FormatSettings.LongTimeFormat : format,
                        value);
}

}  // namespace

TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner) : TField(AOwner) { FDataType = ftTimeStamp; }

void TSQLTimeStampField::SetDisplayFormat(const String& v) {
  FDisplayFormat = v;
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange);
}

TDateTime TSQLTimeStampField::AsDateTime() const {
  TDbValue v = DbValue();
  if (v.IsNull()) return 0;
  if (v.Kind() == TDbKind::String) return StrToDateTime(v.Str());
  return v.ToDouble();
}

TSQLTimeStamp TSQLTimeStampField::AsSQLTimeStamp() const {
  // Null gives an empty stamp here, so callers that must tell the two apart have to ask IsNull, as
  // AsVariant does.
  if (IsNull()) return TSQLTimeStamp();
  return DateTimeToSQLTimeStamp(AsDateTime());
}

void TSQLTimeStampField::SetAsDateTime(TDateTime v) { SetDbValue(TDbValue::DateTime(v)); }

// An impossible date or time (month 13, 25 o'clock) is refused as it was given.
void TSQLTimeStampField::SetAsSQLTimeStamp(const TSQLTimeStamp& v) { SetAsDateTime(SQLTimeStampToDateTime(v)); }

// Hands over a time stamp variant where the base class would give a plain date.
Variant TSQLTimeStampField::AsVariant() const {
  if (IsNull()) return Null();
  return VarSQLTimeStampCreate(AsSQLTimeStamp());
}

void TSQLTimeStampField::SetAsVariant(const Variant& v) {
  if (VarIsNull(v) || VarIsEmpty(v)) Clear();
  else if (VarIsStr(v)) SetAsString(v.AsString());
  else SetAsSQLTimeStamp(VarToSQLTimeStamp(v));
}

void TSQLTimeStampField::SetAsString(const String& v) {
  if (v.empty()) {
    Clear();
    return;
  }
  TDateTime d;
  if (!TryStrToDateTime(v, d)) DatabaseError(Format(SDb::NotADateTime, {v}));
  SetAsDateTime(d);
}

String TSQLTimeStampField::ValueToString(const TDbValue& v) const {
  if (v.Kind() != TDbKind::DateTime && !v.IsNumeric()) return TField::ValueToString(v);
  return TimeStampText(String(), v.ToDouble());
}

String TSQLTimeStampField::GetText(bool display) const {
  if (IsNull()) return String();
  // The display format applies to display only; for editing, or with no format set, the standard
  // date and time form is used.
  return TimeStampText(display ? FDisplayFormat : String(), AsDateTime());
}

// ---------------------------------------------------------------------------------------
// Large values

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) { FDataType = ftBlob; }
TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner) { FDataType = ftMemo; }
TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) { FDataType = ftGraphic; }

String TBlobField::AsBytes() const {
  TDbValue v = DbValue();
  // Texts and bytes are returned unchanged; a value of another kind is given as its text.
  return v.Kind() == TDbKind::String || v.Kind() == TDbKind::Blob ? v.Str() : ValueToString(v);
}

void TBlobField::SetAsBytes(const String& v) {
  // Memo types store the value as text and the others as raw bytes. This decides the kind the data
  // set receives, and TDbValue treats the two kinds as unequal even with the same content.
  SetDbValue(FDataType == ftMemo || FDataType == ftFmtMemo ? TDbValue::Text(v) : TDbValue::Blob(v));
  // Set after the write, so a write that raises does not mark the field as modified.
  FModified = true;
}

void TBlobField::SetAsString(const String& v) { SetAsBytes(v); }

String TBlobField::ValueToString(const TDbValue& v) const { return TField::ValueToString(v); }

// The content is not shown, only a marker whose case tells the state: lower case for null,
// capitals when there is data.
String TBlobField::GetText(bool) const { return IsNull() ? "(blob)" : "(BLOB)"; }

String TMemoField::GetText(bool display) const {
  // A display, such as a grid cell, gets the marker; an editor gets the whole text.
  if (display) return IsNull() ? "(memo)" : "(MEMO)";
  return AsString();
}

void TBlobField::LoadFromFile(const String& fileName) { SetAsBytes(ReadFileBytes(fileName)); }

void TBlobField::SaveToFile(const String& fileName) const { WriteFileAtomic(fileName, AsBytes()); }

void TBlobField::LoadFromStream(TStream* stream) {
  // Rewound first, so the whole stream is loaded wherever the caller left its position.
  stream->SetPosition(0);
  SetAsBytes(stream->ReadString(stream->Size()));
}

void TBlobField::SaveToStream(TStream* stream) const { stream->WriteString(AsBytes()); }

// ---------------------------------------------------------------------------------------
// Aggregates

TAggregateField::TAggregateField(TComponent* AOwner) : TField(AOwner) {
  // Set directly, not through SetFieldKind: a new field has no data set yet, so there is no list
  // to move it between.
  FFieldKind = fkAggregate;
  FAlignment = taRightJustify;
}

void TAggregateField::Changed() {
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange);
}

// An expression or activity changed on an open data set is read at once; when it does not
// read, Undo puts back what stood before (read again, it reads as it did) and the error goes on.
void TAggregateField::Reprepare(const std::function<void()>& Undo) {
  // The cached result and the parsed state are dropped before the early return, so neither
  // outlives a change made while the aggregate is inactive or the data set closed.
  FCachedVersion = 0;
  FPrepared = false;
  if (!FActive || !FDataSet || !FDataSet->Active()) return;
  try {
    Prepare();
  } catch (...) {
    // Undo must assign the member directly. Going through SetActive or SetExpression would start
    // Reprepare again from inside its own error handling.
    Undo();
    // After a failed activation Undo has switched the field off and there is nothing to read.
    // After a failed expression the field is still active, so the old expression is parsed again.
    if (FActive) {
      try {
        Prepare();
      } catch (...) {
        // Not read now, it is read again as the data set next opens.
      }
    }
    // Passes on the first error, the one about the new setting; an error of the second attempt has
    // already ended in the inner handler.
    throw;
  }
}

void TAggregateField::SetActive(bool v) {
  if (v == FActive) return;
  FActive = v;
  // Only switching on can fail, since Reprepare returns early for an inactive field, so Undo can
  // put back false without remembering the old state.
  Reprepare([this] { FActive = false; });
  Changed();
}

void TAggregateField::SetExpression(const String& v) {
  if (v == FExpression) return;
  String old = FExpression;
  FExpression = v;
  // The old text can be captured by reference because Undo runs, if at all, before Reprepare
  // returns. When it raises, Changed is not reached, as nothing has changed.
  Reprepare([this, &old] { FExpression = old; });
  Changed();
}

void TAggregateField::SetCurrency(bool v) {
  FCurrency = v;
  Changed();
}

void TAggregateField::SetDisplayFormat(const String& v) {
  FDisplayFormat = v;
  Changed();
}

void TAggregateField::SetPrecision(int v) {
  // Kept within 2 to 15 without an error: 1 becomes 2 and 20 becomes 15.
  FPrecision = v < 2 ? 2 : v > 15 ? 15 : v;
  Changed();
}

// Parses the expression into function, column and result type. For "Sum([Net Price])" the function
// is "SUM" and the argument "[Net Price]", which loses its brackets before the column is looked
// up. FPrepared turns true only at the end, so a failure at any step leaves the field unprepared.
void TAggregateField::Prepare() {
  FPrepared = false;
  // This call raises, and the code after each use relies on that: beyond the checks, the positions
  // and the table entry are taken as found.
  auto fail = [&] { DatabaseError(Format(SDb::AggregateSyntax, {FExpression}), FDataSet ? FDataSet->Name() : String()); };
  String text = Trim(FExpression);
  auto open = text.find('(');
  if (open == String::npos || text.empty() || text.back() != ')') fail();
  String function = UpperCase(Trim(text.substr(0, open)));
  // The 2 takes off both parentheses: "Sum([Net Price])" has 16 characters with the opening one at
  // 3, which leaves 16 - 3 - 2 = 11 for "[Net Price]".
  String argument = Trim(text.substr(open + 1, text.size() - open - 2));
  // One pair of brackets or double quotes around the name is removed. The size test keeps a lone
  // quote from being taken as both ends of a pair.
  if (argument.size() >= 2 && ((argument.front() == '[' && argument.back() == ']') ||
                               (argument.front() == '"' && argument.back() == '"')))
    argument = argument.substr(1, argument.size() - 2);
  static const std::pair<const char*, TAggregate> functions[] = {{"SUM", TAggregate::Sum}, {"AVG", TAggregate::Avg},
                                                                 {"MIN", TAggregate::Min}, {"MAX", TAggregate::Max},
                                                                 {"COUNT", TAggregate::Count}};
  auto it = std::find_if(std::begin(functions), std::end(functions), [&](const auto& f) { return function == f.first; });
  if (it == std::end(functions) || argument.empty()) fail();
  FAggregate = it->second;
  if (argument == "*") {
    // Only COUNT works without a column, as it then counts rows; "SUM(*)" is a syntax error.
    if (FAggregate != TAggregate::Count) fail();
    // -1 stands for no column.
    FColumn = -1;
    FResultType = ftInteger;
    FPrepared = true;
    return;
  }
  // Over a column of the rows: a calculated, lookup or aggregate field has none.
  TField* source = FDataSet ? FDataSet->FFields.FindField(argument) : nullptr;
  if (!source || source->FieldKind() != fkData || source->FieldNo() <= 0)
    DatabaseError(Format(SDb::FieldNotFound, {argument}), FDataSet ? FDataSet->Name() : String());
  // Field numbers count from 1 and columns from 0, as in CellViewIn.
  FColumn = source->FieldNo() - 1;
  switch (FAggregate) {
    case TAggregate::Count: FResultType = ftInteger; break;
    case TAggregate::Min:
    // The smallest or largest value is one of the column's own, so it keeps the column's type; the
    // minimum of a date column is a date.
    case TAggregate::Max: FResultType = source->DataType(); break;
    case TAggregate::Avg: FResultType = ftFloat; break;
    case TAggregate::Sum:
      switch (source->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        // Whole numbers are summed as 64-bit, since a total soon outgrows its column: three rows
        // of 1000000000 already exceed 32 bits.
        case ftLargeint: FResultType = ftLargeint; break;
        case ftCurrency:
        case ftBCD:
        // Money stays in a decimal type, so that its total does not pick up the rounding errors of
        // a double.
        case ftFMTBcd: FResultType = ftBCD; break;
        default: FResultType = ftFloat; break;
      }
      break;
  }
  FPrepared = true;
}

// A sum of whole numbers is handed over as a 64-bit integer, as a large-integer field does.
Variant TAggregateField::AsVariant() const {
  TDbValue v = DbValue();
  if (FResultType == ftLargeint && v.Kind() == TDbKind::Integer) return Variant(v.Int());
  return DbValueToVariant(v);
}

double TAggregateField::AsFloat() const {
  TDbValue v = DbValue();
  // MIN and MAX over a text column give a text, which has to be parsed here.
  if (v.Kind() == TDbKind::String) return StrToFloat(v.Str());
  return v.ToDouble();
}

std::int64_t TAggregateField::AsLargeInt() const {
  TDbValue v = DbValue();
  // Returned without the detour through AsFloat, which would lose digits above 2^53:
  // 9007199254740993 would come back as 9007199254740992.
  if (v.Kind() == TDbKind::Integer) return v.Int();
  double d = AsFloat();
  if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) RangeError(d, -9.2e18, 9.2e18);
  return std::llround(d);
}

std::int32_t TAggregateField::AsInteger() const {
  std::int64_t v = AsLargeInt();
  if (v < INT32_MIN || v > INT32_MAX) RangeError(static_cast<double>(v), INT32_MIN, INT32_MAX);
  return static_cast<std::int32_t>(v);
}

Currency TAggregateField::AsCurrency() const {
  TDbValue v = DbValue();
  // The amount is rebuilt from its scaled integer, so a money total is not rounded through a
  // double.
  if (v.Kind() == TDbKind::Currency) return Currency::FromScaled(v.Int());
  return Currency::FromDouble(AsFloat());
}

TDateTime TAggregateField::AsDateTime() const { return AsFloat(); }

// Numbers take the display format, else the currency form, else as many significant
// digits as Precision allows; dates the display format, else the date and time form.
String TAggregateField::GetText(bool display) const {
  TDbValue v = DbValue();
  // The conditional yields a temporary String, and binding it to a const reference keeps it alive
  // to the end of the method.
  const String& format = display ? FDisplayFormat : String();
  switch (v.Kind()) {
    case TDbKind::Null: return String();
    case TDbKind::Integer:
    case TDbKind::Float:
    case TDbKind::Currency:
      if (!format.empty()) return v.Kind() == TDbKind::Currency ? FormatCurr(format, AsCurrency()) : FormatFloat(format, v.ToDouble());
      if (FCurrency && display) return FloatToStrF(v.ToDouble(), ffCurrency, FPrecision, FormatSettings.CurrencyDecimals);
      // Outside the currency form a whole number ignores Precision and shows all its digits; in
      // the general form 1234567 would not survive a precision of 2.
      if (v.Kind() == TDbKind::Integer) return IntToStr(v.Int());
      return FloatToStrF(v.ToDouble(), ffGeneral, FPrecision, 0);
    case TDbKind::DateTime:
      if (!format.empty()) return FormatDateTime(format, v.Dbl());
      return DateTimeToStr(v.Dbl());
    default: return ValueToString(v);
  }
}

// ---------------------------------------------------------------------------------------
// Field classes by type, definitions and the field list

TClass DefaultFieldClass(TFieldType t) {
  switch (t) {
    case ftString:
    case ftFixedChar: return TStringField::StaticClass();
    case ftWideString: return TWideStringField::StaticClass();
    case ftGuid: return TGuidField::StaticClass();
    case ftSmallint: return TSmallintField::StaticClass();
    case ftInteger: return TIntegerField::StaticClass();
    case ftWord: return TWordField::StaticClass();
    case ftAutoInc: return TAutoIncField::StaticClass();
    case ftLargeint: return TLargeintField::StaticClass();
    case ftBoolean: return TBooleanField::StaticClass();
    case ftFloat: return TFloatField::StaticClass();
    case ftCurrency: return TCurrencyField::StaticClass();
    case ftBCD: return TBCDField::StaticClass();
    case ftFMTBcd: return TFMTBCDField::StaticClass();
    case ftDate: return TDateField::StaticClass();
    case ftTime: return TTimeField::StaticClass();
    case ftDateTime: return TDateTimeField::StaticClass();
    case ftTimeStamp: return TSQLTimeStampField::StaticClass();
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob: return TMemoField::StaticClass();
    case ftGraphic: return TGraphicField::StaticClass();
    case ftBlob:
    case ftBytes:
    case ftVarBytes:
    case ftTypedBinary:
    case ftOraBlob: return TBlobField::StaticClass();
    // A type without a case of its own gets a text field, so the caller does not receive a null
    // class.
    default: return TStringField::StaticClass();
  }
}

// Names must be unique without regard to case, because the lookups compare them that way: "id" is
// refused next to "ID".
TFieldDef& TFieldDefs::Add(const String& name, TFieldType type, int size, bool required) {
  if (IndexOf(name) >= 0) DatabaseError(Format(SDb::DuplicateFieldName, {name}));
  TFieldDef d;
  d.Name = name;
  d.DataType = type;
  d.Size = size;
  d.Required = required;
  // Taken before the item is added, so numbers run from 1 in the order of the calls. The third
  // definition gets 3, and CellViewIn would read it from row[2].
  d.FieldNo = Count() + 1;
  FItems.push_back(d);
  return FItems.back();
}

int TFieldDefs::IndexOf(const String& name) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (SameText(FItems[i].Name, name)) return static_cast<int>(i);
  return -1;
}

// Returns null for an unknown name, so callers must test the result.
const TFieldDef* TFieldDefs::Find(const String& name) const {
  int i = IndexOf(name);
  return i < 0 ? nullptr : &FItems[static_cast<std::size_t>(i)];
}

TField* TFields::Fields(int i) const {
  if (i < 0 || i >= Count()) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
  return FItems[static_cast<std::size_t>(i)];
}

// Compares without regard to case and returns the first match in list order, or null. FieldByName
// is the variant for callers that need the field and want an error instead.
TField* TFields::FindField(const String& name) const {
  for (TField* f : FItems)
    if (SameText(f->FieldName(), name)) return f;
  return nullptr;
}

TField* TFields::FieldByName(const String& name) const {
  TField* f = FindField(name);
  if (!f) DatabaseError(Format(SDb::FieldNotFound, {name}), FDataSet ? FDataSet->Name() : String());
  return f;
}

TField* TFields::FieldByNumber(int fieldNo) const {
  for (TField* f : FItems)
    if (f->FieldNo() == fieldNo) return f;
  return nullptr;
}

// Looks for this very object, not for a field of the same name.
int TFields::IndexOf(const TField* f) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == f) return static_cast<int>(i);
  return -1;
}

void TFields::GetFieldNames(std::vector<String>& out) const {
  out.clear();
  for (TField* f : FItems) out.push_back(f->FieldName());
}

// Only takes the field out of the list and does not free it. A field that is not in the list is
// ignored, which the destructor of TField relies on.
void TFields::Remove(TField* f) {
  auto it = std::find(FItems.begin(), FItems.end(), f);
  if (it != FItems.end()) FItems.erase(it);
}

// With defaultOnly, only the fields marked FDefaultField go and the others keep their order;
// otherwise all go.
void TFields::Clear(bool defaultOnly) {
  std::vector<TField*> keep, drop;
  for (TField* f : FItems) (defaultOnly && !f->FDefaultField ? keep : drop).push_back(f);
  // The list is replaced before a field is freed, so it holds no pointer to a deleted field at any
  // time.
  FItems = std::move(keep);
  for (TField* f : drop) {
    // Must come before the delete. With the link still set, the destructor would go back into the
    // data set's lists and call FieldsChanged for each dropped field.
    f->FDataSet = nullptr;
    // A field with an owner is only detached, as the owner frees it; deleting it here as well
    // would free it twice.
    if (!f->Owner()) delete f;
  }
}

// The target is the position after the move, as the field is taken out first: for A B C D, moving
// 0 to 2 leaves B C D and then gives B C A D. Neither index is checked here, so the caller must
// pass valid ones.
void TFields::Move(int from, int to) {
  TField* f = FItems[static_cast<std::size_t>(from)];
  FItems.erase(FItems.begin() + from);
  FItems.insert(FItems.begin() + to, f);
}
