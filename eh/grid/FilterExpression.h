// The language of a grid column's filter cell ("> 10 AND < 20", "IN (1,2,3)", "= NULL"):
// the parsed record, the parser, the canonical operator texts used when an expression is
// shown again, and the registry through which the grid's data service hands sorting and
// filtering to an object that knows how to do them for a data set class.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/db/DB.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"

class TDataSet;
class TCustomDBGridEh;

enum TFilterOpCodeEh : std::uint8_t {
  focNone, focEqual, focNotEqual, focGreater, focLess, focGreaterOrEqual, focLessOrEqual,
  focLike, focNotLike, focIn, focNotIn, focIsNull, focIsNotNull, focAnd, focOr, focValue
};

enum TFilterValueKindEh : std::uint8_t { fvkNone, fvkString, fvkNumber, fvkDateTime, fvkBoolean };

struct TSTFilterExpressionEh {
  TFilterValueKindEh ValueKind = fvkNone;
  TFilterOpCodeEh FirstOperator = focNone;
  Variant FirstOperand = Null();
  TFilterOpCodeEh Conjunction = focNone;
  TFilterOpCodeEh SecondOperator = focNone;
  Variant SecondOperand = Null();
};

// Canonical text of each operator code; focIsNull and focIsNotNull both read "Null".
extern const char* const FilterOperatorTexts[focValue + 1];

// The value kind of a field type.
TFilterValueKindEh FieldTypeValueKinds(TFieldType fieldType);

// Both operators and the conjunction become focNone and both operands Null; the value kind
// stays.
void ClearFilterExpression(TSTFilterExpressionEh& expression);
// Clears the record (keeping ValueKind, which the caller sets from the field type) and
// fills it from the text. A syntax error raises Exception with a message that ends in the
// trimmed text; an operand that does not convert raises EConvertError. Either way the
// record keeps what was filled before the error.
void ParseFilterExpression(const String& text, TSTFilterExpressionEh& expression);

// Sorting and filtering done for one class of data sets (and its descendants).
class TDatasetFeaturesEh : public TObject {
  TRAVEL_CLASS(TDatasetFeaturesEh, TObject)
public:
  TDatasetFeaturesEh() = default;
  explicit TDatasetFeaturesEh(TClass dataSetClass) : FDataSetClass(dataSetClass) {}
  TClass DataSetClass() const { return FDataSetClass; }
  void SetDataSetClass(TClass value) { FDataSetClass = value; }
  virtual void ApplySorting(TCustomDBGridEh* grid, TDataSet* dataSet, bool isReopen) {
    (void)grid; (void)dataSet; (void)isReopen;
  }
  virtual void ApplyFilter(TCustomDBGridEh* grid, TDataSet* dataSet, bool isReopen) {
    (void)grid; (void)dataSet; (void)isReopen;
  }

private:
  TClass FDataSetClass = nullptr;
};

// The number of steps from the class up to the first ancestor (or itself) named so,
// compared case-insensitively; MaxInt when none is.
int ClassNameDistance(TClass cls, const String& name);
// Adds an entry for the features object's data set class; the registry owns the object.
void RegisterDatasetFeaturesEh(std::unique_ptr<TDatasetFeaturesEh> features);
// The registered object whose class is nearest to the data set's class; nullptr when none
// fits. On equal distance the earlier registration wins.
TDatasetFeaturesEh* DatasetFeaturesForClass(TClass dataSetClass);
TDatasetFeaturesEh* DatasetFeaturesFor(TDataSet* dataSet);
// Frees every registered object (the program does it when it shuts down).
void ClearDatasetFeatures();
