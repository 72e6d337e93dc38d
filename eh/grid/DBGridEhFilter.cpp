/*
 * Keeps the filter of one grid column and converts it between typed text and an expression. When a
 * key field is known, the text is looked up in the list data set and the key found is the value to
 * filter by; otherwise the text itself is parsed. Field names set explicitly win over those taken
 * from the column's lookup field. AssignExpressionStr only stores a filter, while SetExpressionStr
 * stores it and then tells the grid.
 */
#include "eh/grid/DBGridEh.h"
#include "eh/editors/SizeGripEh.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"

TRAVEL_IMPLEMENT_CLASS(TSTColumnFilterEh, TPersistent)

TRAVEL_PUBLISHED(TSTColumnFilterEh) {
  using F = TSTColumnFilterEh;
  P.Property("DataField", &F::DataField, &F::SetDataField);
  P.Property("KeyField", &F::KeyField, &F::SetKeyField);
  P.Property("ListField", &F::ListField, &F::SetListField);
  P.Property("ListSource", &F::ListSource, &F::SetListSource);
  P.Property("Visible", &F::Visible, &F::SetVisible).Default(true);
}

TSTColumnFilterEh::TSTColumnFilterEh(TColumnEh* Column)
    : FColumn(Column), FKeys(std::make_unique<TStringList>()), FKeyValues(Null()),
      FList(std::make_unique<TStringList>()), FListLink(std::make_unique<TFieldDataLink>()) {
  ClearFilterExpression(FExpression);
  FListLink->OnActiveChange = [this](TObject*) { ListLinkChanged(); };
}

// Detaching happens in the destructor body, while all members still exist, so a callback it may
// set off can still reach the lists through the captured this.
TSTColumnFilterEh::~TSTColumnFilterEh() { FListLink->SetDataSource(nullptr); }

// Returns null unless the grid's link and the list data set are both active and the field exists.
// Without an explicit list field it takes the column's own field name, whereas ListFieldName falls
// back to the lookup's result field.
std::shared_ptr<IMemTableDataFieldValueListEh> TSTColumnFilterEh::CreateValueList() const {
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  TDataSet* list = ListSource() != nullptr ? ListSource()->DataSet() : nullptr;
  if (g == nullptr || !g->DataLink()->Active() || list == nullptr || !list->Active()) return nullptr;
  const String name = FListField.empty() ? FColumn->FieldName() : FListField;
  if (list->FindField(name) == nullptr) return nullptr;
  auto values = std::make_shared<TDatasetFieldValueListEh>();
  values->SetFieldName(name);
  values->SetDataSet(list);
  return values;
}

// Copies the settings only: the filter in force and the owning column stay as they are. Visible
// goes through its setter so that the column is told of a change.
void TSTColumnFilterEh::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSTColumnFilterEh*>(Source)) {
    FDataField = s->FDataField;
    SetVisible(s->FVisible);
    FKeyField = s->FKeyField;
    FListField = s->FListField;
    SetListSource(s->ListSource());
    return;
  }
  TPersistent::Assign(Source);
}

void TSTColumnFilterEh::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  FColumn->ColumnChanged(false);
}

void TSTColumnFilterEh::Clear() {
  // Needed for a column without a key field, because AssignExpressionStr resets the key only on
  // its key path.
  FKeyValues = Null();
  SetExpressionStr(String());
}

// Null while the grid's link is inactive, so the names derived from it become empty, or the
// column's own field name, until the data is open.
TField* TSTColumnFilterEh::LookupField() const {
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  if (g == nullptr || !g->DataLink()->Active()) return nullptr;
  TField* f = g->DataSource()->DataSet()->FindField(FColumn->FieldName());
  return f != nullptr && f->FieldKind() == fkLookup ? f : nullptr;
}

String TSTColumnFilterEh::KeyFieldName() const {
  if (!FKeyField.empty()) return FKeyField;
  TField* f = LookupField();
  return f != nullptr ? f->LookupKeyFields() : String();
}

String TSTColumnFilterEh::FilterFieldName() const {
  if (!FDataField.empty()) return FDataField;
  TField* f = LookupField();
  return f != nullptr ? f->KeyFields() : FColumn->FieldName();
}

String TSTColumnFilterEh::ListFieldName() const {
  if (!FListField.empty()) return FListField;
  TField* f = LookupField();
  return f != nullptr ? f->LookupResultField() : String();
}

TDataSet* TSTColumnFilterEh::ListDataSet() const {
  if (ListSource() != nullptr) return ListSource()->DataSet();
  TField* f = LookupField();
  return f != nullptr ? f->LookupDataSet() : nullptr;
}

bool TSTColumnFilterEh::HasDropDownButton() const {
  // A memory table keeps the lists of its fields' values itself.
  if (ListSource() != nullptr) return true;
  TCustomDBGridEh* g = FColumn->OwnerGrid();
  return g != nullptr && g->MemTable() != nullptr;
}

// On the key path the expression's first operand holds the typed text for display, and the value
// to compare with is the key.
Variant TSTColumnFilterEh::FirstOperandValue() const {
  return !KeyFieldName().empty() ? FKeyValues : FExpression.FirstOperand;
}

Variant TSTColumnFilterEh::SecondOperandValue() const { return FExpression.SecondOperand; }

String TSTColumnFilterEh::ParseExpressionText(const String& Text) {
  // The bound field's type sets the value kind before parsing; without a bound field the kind
  // already stored is passed on.
  if (TField* f = FColumn->BoundField()) FExpression.ValueKind = FieldTypeValueKinds(f->DataType());
  ParseFilterExpression(Text, FExpression);
  return ExpressionText();
}

void TSTColumnFilterEh::SetExpressionStr(const String& Value) {
  AssignExpressionStr(Value);
  if (TCustomDBGridEh* g = FColumn->OwnerGrid()) {
    g->Invalidate();
    g->FilterTextChanged(FColumn);
  }
}

void TSTColumnFilterEh::AssignExpressionStr(const String& Text) {
  if (KeyFieldName().empty()) {
    ParseExpressionText(Text);
    FExpressionStr = Text;
    return;
  }
  if (Text.empty()) {
    FKeyValues = Null();
  } else if (TDataSet* list = ListDataSet()) {
    FKeyValues = list->Lookup(ListFieldName(), Variant(Text), KeyFieldName());
  }
  ParseExpressionText(String());
  // Set after the parse, which puts the bound field's kind there; the operand stored below is
  // typed text whatever the type of the key.
  FExpression.ValueKind = fvkString;
  if (VarIsNull(FKeyValues) || VarIsEmpty(FKeyValues)) {
    // Text that finds no key becomes an is-null condition, while empty text means no condition at
    // all.
    FExpression.FirstOperator = Text.empty() ? focNone : focIsNull;
  } else {
    FExpression.FirstOperator = focIn;
    FExpression.FirstOperand = Variant(Text);
  }
  FExpressionStr = Text;
}

namespace {
// Doubles and dates are written bare and everything else is quoted, so an integer 5 comes out as
// '5'.
String ValueText(const Variant& v) {
  if (v.VType() == varDouble) return FloatToStr(v.AsDouble());
  if (v.VType() == varDate) return FormatDateTime(FormatSettings.ShortDateFormat, VarToDateTime(v));
  return "'" + VarToStr(v) + "'";
}

// A single value becomes a list of one, so callers loop the same way for both; array bounds are
// inclusive.
std::vector<Variant> Elements(const Variant& v) {
  std::vector<Variant> out;
  if (v.IsArray()) {
    for (int i = VarArrayLowBound(v, 1); i <= VarArrayHighBound(v, 1); ++i) out.push_back(v[i]);
  } else {
    out.push_back(v);
  }
  return out;
}

// The null tests come first because they take no operand. An "in" over the strings a and b gives
// the operator's text followed by ('a','b').
String ConditionText(TFilterOpCodeEh op, const Variant& operand) {
  if (op == focIsNull) return String("=") + FilterOperatorTexts[focIsNull];
  if (op == focIsNotNull) return String("<>") + FilterOperatorTexts[focIsNotNull];
  String out = FilterOperatorTexts[op];
  if (op == focIn || op == focNotIn) {
    out += " (";
    bool first = true;
    for (const Variant& e : Elements(operand)) {
      if (!first) out += ",";
      first = false;
      out += ValueText(e);
    }
    return out + ")";
  }
  return out + " " + ValueText(operand);
}
}  // namespace

String TSTColumnFilterEh::ExpressionText() const {
  if (FExpression.ValueKind == fvkNone || FExpression.FirstOperator == focNone) return String();
  // With a list source the operator is left out: an array of a and b reads 'a','b', and a single a
  // reads just a.
  if (ListSource() != nullptr) {
    if (FExpression.FirstOperand.IsArray()) {
      String out;
      bool first = true;
      for (const Variant& e : Elements(FExpression.FirstOperand)) {
        if (!first) out += ",";
        first = false;
        out += "'" + VarToStr(e) + "'";
      }
      return out;
    }
    return VarToStr(FExpression.FirstOperand);
  }
  String out = ConditionText(FExpression.FirstOperator, FExpression.FirstOperand);
  if (FExpression.Conjunction != focNone)
    out += String(" ") + FilterOperatorTexts[FExpression.Conjunction] + " " +
           ConditionText(FExpression.SecondOperator, FExpression.SecondOperand);
  return out;
}

void TSTColumnFilterEh::ListLinkChanged() {
  // Both names must be set on the filter itself; names derived from a lookup field do not fill the
  // lists. A source that closes returns here too, so the lists keep their last contents.
  if (!FListLink->Active() || FListField.empty() || FKeyField.empty()) return;
  TDataSet* d = FListLink->DataSet();
  TField* listField = d->FindField(FListField);
  TField* keyField = d->FindField(FKeyField);
  if (listField == nullptr || keyField == nullptr) return;
  // A reopened list starts again from an empty list.
  FList->Clear();
  FKeys->Clear();
  d->DisableControls();
  auto enable = ScopeExit([d] { d->EnableControls(); });
  for (d->First(); !d->Eof(); d->Next()) {
    // One entry goes into each list per record, so the same index in both means the same record.
    FList->Add(listField->AsString());
    FKeys->Add(keyField->AsString());
  }
  d->First();
}
