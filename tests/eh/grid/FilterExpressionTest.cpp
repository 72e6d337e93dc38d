/*
 * Checks how filter text becomes a record of up to two conditions, and how a handler for a data
 * set is picked by class. Two tables drive the parser: one compares the fields of the filled
 * record, with operands rendered by Show, the other compares the message of the raised exception.
 * The remaining tests change shared state, namely the decimal separator, the keyword texts and the
 * handler registry, and put it back at their end, because other tests count on the defaults.
 */
#include <gtest/gtest.h>

#include <vector>

#include "eh/grid/FilterExpression.h"
#include "eh/grid/GridResStrings.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// A readable form of a parsed operand: N for Null, "s" for a string, a number as is,
// [a|b] for an array.
std::string Show(const Variant& v) {
  // Null and arrays are handled before the scalar conversions. The quotes keep the string "5"
  // apart from the number 5, and the D prefix marks a real date value, so a comparison also checks
  // the operand's type. Array items recurse and get the same marks.
  if (v.IsNull()) return "N";
  if (v.IsArray()) {
    std::string out = "[";
    for (int i = VarArrayLowBound(v, 1); i <= VarArrayHighBound(v, 1); ++i) {
      if (i > VarArrayLowBound(v, 1)) out += "|";
      out += Show(v[i]);
    }
    return out + "]";
  }
  if (VarIsStr(v)) return "\"" + VarToStr(v) + "\"";
  if (v.VType() == varDate) return "D" + FormatDateTime("yyyy-mm-dd", VarToDateTime(v));
  return VarToStr(v);
}

// Text and Kind are the input, the rest is the expected record. Operands are written in the form
// Show returns, so an absent one is "N", not a null pointer.
struct ParseCase {
  const char* Text;
  TFilterValueKindEh Kind;
  TFilterOpCodeEh First;
  const char* FirstOperand;
  TFilterOpCodeEh Conjunction;
  TFilterOpCodeEh Second;
  const char* SecondOperand;
};

class ParseFilterExpressionTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFilterExpressionTest, FillsTheRecord) {
  const ParseCase& c = GetParam();
  TSTFilterExpressionEh e;
  // The kind is input to the parser: it decides the operator of a bare value and the type operands
  // are converted to. It must come through the call unchanged.
  e.ValueKind = c.Kind;
  ParseFilterExpression(c.Text, e);
  EXPECT_EQ(e.ValueKind, c.Kind);
  EXPECT_EQ(e.FirstOperator, c.First);
  EXPECT_EQ(Show(e.FirstOperand), c.FirstOperand);
  EXPECT_EQ(e.Conjunction, c.Conjunction);
  EXPECT_EQ(e.SecondOperator, c.Second);
  EXPECT_EQ(Show(e.SecondOperand), c.SecondOperand);
}

// A bare value gets its operator from the kind: Like for strings, Equal for numbers and booleans,
// In once it holds a comma list. For "> 10 AND < 20" the record becomes focGreater 10, focAnd,
// focLess 20. Less obvious results are fixed here too: unquoted list items keep their blanks, as
// in " b"; a leading AND lands in FirstOperator with a Null operand; text after a complete second
// condition is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseFilterExpressionTest,
    ::testing::Values(
        ParseCase{"", fvkString, focNone, "N", focNone, focNone, "N"},
        ParseCase{"   ", fvkNumber, focNone, "N", focNone, focNone, "N"},
        ParseCase{"abc", fvkString, focLike, "\"abc\"", focNone, focNone, "N"},
        ParseCase{"5", fvkNumber, focEqual, "5", focNone, focNone, "N"},
        ParseCase{"1,2,3", fvkNumber, focIn, "[1|2|3]", focNone, focNone, "N"},
        ParseCase{"IN (a, b)", fvkString, focIn, "[\"a\"|\" b\"]", focNone, focNone, "N"},
        ParseCase{"in ('x','y')", fvkString, focIn, "[\"x\"|\"y\"]", focNone, focNone, "N"},
        ParseCase{"!= 5", fvkNumber, focNotEqual, "5", focNone, focNone, "N"},
        ParseCase{"<> 5", fvkNumber, focNotEqual, "5", focNone, focNone, "N"},
        ParseCase{">= 2.5", fvkNumber, focGreaterOrEqual, "2.5", focNone, focNone, "N"},
        ParseCase{"<=7", fvkNumber, focLessOrEqual, "7", focNone, focNone, "N"},
        ParseCase{"NOT LIKE x", fvkString, focNotLike, "\"x\"", focNone, focNone, "N"},
        ParseCase{"!~x", fvkString, focNotLike, "\"x\"", focNone, focNone, "N"},
        ParseCase{"! ~ x", fvkString, focNotLike, "\"x\"", focNone, focNone, "N"},
        ParseCase{"like x", fvkString, focLike, "\"x\"", focNone, focNone, "N"},
        ParseCase{"~ 'a b'", fvkString, focLike, "\"a b\"", focNone, focNone, "N"},
        ParseCase{"NOT IN (1,2)", fvkNumber, focNotIn, "[1|2]", focNone, focNone, "N"},
        ParseCase{"= NULL", fvkNumber, focIsNull, "N", focNone, focNone, "N"},
        ParseCase{"<> nUlL", fvkString, focIsNotNull, "N", focNone, focNone, "N"},
        ParseCase{"> 10 AND < 20", fvkNumber, focGreater, "10", focAnd, focLess, "20"},
        ParseCase{"> 10 & < 20", fvkNumber, focGreater, "10", focAnd, focLess, "20"},
        ParseCase{"=1 | =3", fvkNumber, focEqual, "1", focOr, focEqual, "3"},
        ParseCase{"a OR", fvkString, focLike, "\"a\"", focOr, focNone, "N"},
        ParseCase{"a AND   ", fvkString, focLike, "\"a\"", focAnd, focNone, "N"},
        ParseCase{"AND 5", fvkNumber, focAnd, "N", focNone, focNone, "N"},
        ParseCase{"NULL 5", fvkNumber, focIsNull, "N", focNone, focNone, "N"},
        ParseCase{"a b", fvkString, focLike, "\"a b\"", focNone, focNone, "N"},
        ParseCase{"x 'a' y", fvkString, focLike, "\"x 'a' y\"", focNone, focNone, "N"},
        ParseCase{"北京 OR 上海", fvkString, focLike, "\"北京\"", focOr, focLike, "\"上海\""},
        ParseCase{"> 1 OR IN (4,5) trailing", fvkNumber, focGreater, "1", focOr, focIn, "[4|5]"},
        ParseCase{"true", fvkBoolean, focEqual, "\"true\"", focNone, focNone, "N"},
        ParseCase{"> 1/31/2026", fvkDateTime, focGreater, "D2026-01-31", focNone, focNone, "N"}));

// Message is the whole expected text: the reason, a colon and the filter text, which is quoted
// without its trailing blanks.
struct ErrorCase {
  const char* Text;
  TFilterValueKindEh Kind;
  const char* Message;
};

class FilterSyntaxErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FilterSyntaxErrorTest, RaisesTheMessageWithTheText) {
  const ErrorCase& c = GetParam();
  TSTFilterExpressionEh e;
  e.ValueKind = c.Kind;
  // EXPECT_THROW could not compare the message, hence the explicit try. FAIL records the failure
  // and returns when the parser accepts the text.
  try {
    ParseFilterExpression(c.Text, e);
    FAIL() << "no error for " << c.Text;
  } catch (const Exception& ex) {
    EXPECT_EQ(ex.Message(), c.Message);
  }
}

// Several entries differ from an accepted text by one detail. NULL is accepted after = and <> but
// not after >, and alone it is an error although "NULL 5" parses. "> 10 < 20" fails because a
// second condition needs a conjunction before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterSyntaxErrorTest,
    ::testing::Values(
        ErrorCase{"'abc", fvkString, "Quote is absent: 'abc"},
        ErrorCase{"= 'abc ", fvkString, "Quote is absent: = 'abc"},
        // A quote met after a blank inside a value is read to see what follows the blank.
        ErrorCase{"x 'abc", fvkString, "Quote is absent: x 'abc"},
        ErrorCase{"a b 'c", fvkString, "Quote is absent: a b 'c"},
        ErrorCase{"IN 1,2", fvkNumber, "'(' expected: IN 1,2"},
        // A blank inside a value looks at what follows it: an IN there needs its list too,
        // in the second condition as in the first.
        ErrorCase{"check in desk", fvkString, "'(' expected: check in desk"},
        ErrorCase{"a OR check in desk", fvkString, "'(' expected: a OR check in desk"},
        ErrorCase{"IN (1,2", fvkNumber, "')' expected: IN (1,2"},
        ErrorCase{"(", fvkString, "Error in expression: ("},
        ErrorCase{"NOT", fvkString, "Error in expression: NOT"},
        ErrorCase{"> NULL", fvkNumber, "Unexpected expression before Null: > NULL"},
        ErrorCase{"NULL", fvkNumber, "Unexpected expression after operator: NULL"},
        ErrorCase{"= <", fvkNumber, "Unexpected expression after operator: = <"},
        ErrorCase{"> 10 < 20", fvkNumber, "Unexpected AND or OR: > 10 < 20"},
        ErrorCase{"IN (1) )", fvkNumber, "Unexpected AND or OR: IN (1) )"},
        ErrorCase{"5 ( x", fvkString, "Incorrect expression: 5 ( x"}));

// The record is not rolled back on a conversion error: the operator is stored before its operand
// is converted, so a caller that catches EConvertError finds focGreater already in place.
TEST(FilterExpression, ConversionFailureKeepsWhatWasFilled) {
  TSTFilterExpressionEh e;
  e.ValueKind = fvkNumber;
  e.SecondOperator = focLess;  // cleared before parsing
  EXPECT_THROW(ParseFilterExpression("> abc", e), EConvertError);
  EXPECT_EQ(e.FirstOperator, focGreater);
  EXPECT_EQ(e.SecondOperator, focNone);
  EXPECT_EQ(e.ValueKind, fvkNumber);
}

TEST(FilterExpression, CommaIsDecimalSeparatorForNumbersWhenTheLocaleSaysSo) {
  // The separator is shared by the number conversions, so it is restored on the last line. The
  // checks between are non-fatal EXPECTs, which let control reach that line after a mismatch.
  const char saved = FormatSettings.DecimalSeparator;
  FormatSettings.DecimalSeparator = ',';
  TSTFilterExpressionEh e;
  e.ValueKind = fvkNumber;
  // With a decimal comma a bare numeric text is one value, not a list, and "1,2,3" is no number.
  EXPECT_THROW(ParseFilterExpression("1,2,3", e), EConvertError);
  ParseFilterExpression("2,5", e);
  EXPECT_EQ(e.FirstOperator, focEqual);
  EXPECT_DOUBLE_EQ(e.FirstOperand.AsDouble(), 2.5);
  // Inside IN the comma separates the list all the same.
  ParseFilterExpression("IN (1,2)", e);
  EXPECT_EQ(Show(e.FirstOperand), "[1|2]");
  // A string column keeps the comma as separator.
  e.ValueKind = fvkString;
  ParseFilterExpression("a,b", e);
  EXPECT_EQ(e.FirstOperator, focIn);
  FormatSettings.DecimalSeparator = saved;
}

// "UND" matching "und" shows that translated keywords ignore case, as the English ones do. The
// overrides outlive the record, so RestoreResStringTexts must run before other tests parse.
TEST(FilterExpression, TranslatedKeywordsMatchAndAnEmptyOneNever) {
  SetResStringText(SFilterWordAnd.Identifier, "und");
  SetResStringText(SFilterWordNull.Identifier, "");
  TSTFilterExpressionEh e;
  e.ValueKind = fvkNumber;
  ParseFilterExpression("> 1 UND < 3", e);
  EXPECT_EQ(e.Conjunction, focAnd);
  ParseFilterExpression("= null", e);  // the English word still matches
  EXPECT_EQ(e.FirstOperator, focIsNull);
  RestoreResStringTexts();
}

TEST(FilterExpression, OperatorTextsAndValueKinds) {
  // The table is indexed by the operator code, so its order has to follow the enumeration. The two
  // null tests share one text and cannot be told apart by it.
  EXPECT_STREQ(FilterOperatorTexts[focNotLike], "!~");
  EXPECT_STREQ(FilterOperatorTexts[focNotIn], "!In");
  EXPECT_STREQ(FilterOperatorTexts[focIsNull], FilterOperatorTexts[focIsNotNull]);
  EXPECT_STREQ(FilterOperatorTexts[focOr], "OR");
  const std::pair<TFieldType, TFilterValueKindEh> kinds[] = {
      {ftWideString, fvkString}, {ftGuid, fvkString}, {ftAutoInc, fvkNumber}, {ftFMTBcd, fvkNumber},
      {ftTimeStamp, fvkDateTime}, {ftBoolean, fvkBoolean}, {ftBlob, fvkNone}, {ftVariant, fvkNone}};
  // The field type's name is added to the failure text because the loop would otherwise not show
  // which pair failed.
  for (auto [type, kind] : kinds) EXPECT_EQ(FieldTypeValueKinds(type), kind) << FieldTypeName(type);
}

// Stands in for a real handler and notes each call under its tag, so the log tells which
// registration was chosen. It never touches the grid or data set, which lets the test pass nullptr
// for them.
class RecordingFeatures : public TDatasetFeaturesEh {
public:
  RecordingFeatures(TClass cls, std::vector<std::string>* log, std::string tag)
      : TDatasetFeaturesEh(cls), FLog(log), FTag(std::move(tag)) {}
  void ApplyFilter(TCustomDBGridEh*, TDataSet*, bool isReopen) override {
    FLog->push_back(FTag + (isReopen ? " filter reopen" : " filter"));
  }

private:
  // Borrowed from the test, which must keep the vector alive while the handler can be called.
  std::vector<std::string>* FLog;
  std::string FTag;
};

TEST(DatasetFeatures, NearestRegisteredClassWinsAndEarlierOnTies) {
  std::vector<std::string> log;
  // Holds only while the registry is empty, so a test that registers handlers has to clear them.
  EXPECT_EQ(DatasetFeaturesForClass(TADOQuery::StaticClass()), nullptr);
  RegisterDatasetFeaturesEh(std::make_unique<RecordingFeatures>(TDataSet::StaticClass(), &log, "base"));
  RegisterDatasetFeaturesEh(std::make_unique<RecordingFeatures>(TCustomADODataSet::StaticClass(), &log, "ado"));
  RegisterDatasetFeaturesEh(std::make_unique<RecordingFeatures>(TCustomADODataSet::StaticClass(), &log, "ado2"));
  TADOQuery query;
  // "ado" and "ado2" are both one step from TADOQuery and "base" is farther up, so the nearest
  // distance leaves a tie that the earlier registration wins.
  DatasetFeaturesFor(&query)->ApplyFilter(nullptr, &query, true);
  EXPECT_EQ(log, (std::vector<std::string>{"ado filter reopen"}));
  // The distance counts steps up the ancestors and compares names without regard to case. INT_MAX
  // means the name is not among the ancestors.
  EXPECT_EQ(ClassNameDistance(TADOQuery::StaticClass(), "tcustomadodataset"), 1);
  EXPECT_EQ(ClassNameDistance(TADOQuery::StaticClass(), "TStringList"), INT_MAX);
  // Handlers of descendants do not serve a base class: only "base" fits TDataSet.
  TDatasetFeaturesEh* forBase = DatasetFeaturesForClass(TDataSet::StaticClass());
  ASSERT_NE(forBase, nullptr);
  forBase->ApplyFilter(nullptr, nullptr, false);
  EXPECT_EQ(log.back(), "base filter");
  ClearDatasetFeatures();
  EXPECT_EQ(DatasetFeaturesFor(&query), nullptr);
}

}  // namespace
