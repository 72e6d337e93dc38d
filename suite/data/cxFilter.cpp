/*
 * Builds, evaluates, prints and streams a filter: a tree whose inner nodes join their children
 * with a boolean operator and whose leaves compare one field with a value. Each leaf owns an
 * operator object, picked from its operator kind and value, which does the test and supplies the
 * texts. Edits anywhere in the tree climb to the criteria, which collects them while its lock
 * count is above zero and, once unlocked, prepares the operators and then fires OnChanged.
 * Evaluation walks the same tree for a record index, bringing the record's value and the filter
 * value into a common form before the test. The tree is also written to and read from a binary
 * stream, which serves loading, rollback after a failed load, and copying between criteria.
 */
#include "suite/data/cxFilter.h"
#include "suite/data/cxDataTypeInfo.h"

#include <algorithm>
#include <memory>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "suite/data/cxLike.h"
#include "suite/data/cxTryFinally.h"
#include "suite/data/cxVariants.h"

// ---------------------------------------------------------------- texts

String (*cxFilterGetResourceStringProc)(PResStringRec AResString) = nullptr;

// The hook, when set, takes over completely; the built-in resource is then not consulted.
String cxGetFilterResourceString(const TResStringRec& AResString) {
  if (cxFilterGetResourceStringProc) return cxFilterGetResourceStringProc(&AResString);
  return LoadResString(&AResString);
}

// Null gets the localised blank caption, so a condition on an empty value does not print as
// nothing. An empty string is not Null and stays empty.
String cxFilterValueToText(const Variant& AValue) {
  if (AValue.IsNull()) return cxGetFilterResourceString(cxSFilterBlankCaption);
  return VarToStr(AValue);
}

// Splits at the first semicolon and drops whatever follows a second one: "1; 5;9" gives "1" and
// "5". Without a semicolon the whole text is the first bound and the second is empty.
void cxParseRangeText(const String& AText, String& AFirst, String& ASecond) {
  size_t p = AText.find(';');
  if (p == String::npos) {
    AFirst = Trim(AText);
    ASecond.clear();
    return;
  }
  AFirst = Trim(std::string_view(AText).substr(0, p));
  String rest = AText.substr(p + 1);
  size_t q = rest.find(';');
  ASecond = Trim(q == String::npos ? rest : rest.substr(0, q));
}

// Empty entries between separators are kept and a single trailing separator adds nothing: "a;;b"
// gives three entries with an empty middle one, while "a;" gives just "a".
std::vector<String> cxParseListText(const String& AText) {
  std::vector<String> result;
  if (AText.empty()) return result;
  size_t start = 0;
  while (true) {
    size_t p = AText.find(';', start);
    if (p == String::npos) {
      String last = Trim(std::string_view(AText).substr(start));
      // A trailing separator ends the list without an empty entry.
      if (!last.empty() || start < AText.size()) result.push_back(last);
      break;
    }
    result.push_back(Trim(std::string_view(AText).substr(start, p - start)));
    start = p + 1;
    // Leaving here when the separator was the last character is what keeps "a;" from producing a
    // second, empty entry.
    if (start >= AText.size()) break;
  }
  return result;
}

String cxRangeDisplayText(const Variant& AFirst, const Variant& ASecond) {
  return cxFilterValueToText(AFirst) + " " + cxGetFilterResourceString(cxSFilterAndCaption) + " " +
         cxFilterValueToText(ASecond);
}

String cxListDisplayText(const std::vector<String>& AItems) {
  String text = "(";
  for (size_t i = 0; i < AItems.size(); ++i) {
    if (i > 0) text += ", ";
    text += cxFilterValueToText(AItems[i]);
  }
  return text + ")";
}

namespace {

// The data model's order, but a pair of values that cannot be compared raises the variant
// error instead of ordering as "less": a range or ordering test over such values must not
// pass silently (soft comparison turns the error into a failed condition).
int CompareOrRaise(const Variant& a, const Variant& b) {
  if (a.IsArray() || b.IsArray()) return cxVarCompare(a, b);
  if (a == b) return 0;
  if (a.IsNull()) return -1;
  if (b.IsNull()) return 1;
  return a < b ? -1 : 1;
}

// The value as text for LIKE: Null counts as the empty text.
String LikeText(const Variant& v) { return v.IsNull() ? String() : VarToStr(v); }

// Range and list operators index into the value, so a scalar is refused first. The error is meant
// to be a variant error, which EvaluateItem can turn into a failed condition under soft
// comparison.
void RequireArray(const Variant& AValue) {
  if (!AValue.IsArray()) throw EVariantNotAnArrayError("Variant is not an array");
}

}  // namespace

// ---------------------------------------------------------------- operators

TRAVEL_IMPLEMENT_CLASS(TcxFilterOperator, TObject)
TRAVEL_IMPLEMENT_CLASS(TcxFilterValueItem, TObject)
TRAVEL_IMPLEMENT_CLASS(TcxFilterEqualOperator, TcxFilterOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterNotEqualOperator, TcxFilterEqualOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterNullOperator, TcxFilterEqualOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterNotNullOperator, TcxFilterNullOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterLessOperator, TcxFilterOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterLessEqualOperator, TcxFilterOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterGreaterOperator, TcxFilterOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterGreaterEqualOperator, TcxFilterOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterLikeOperator, TcxFilterOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterNotLikeOperator, TcxFilterLikeOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterBetweenOperator, TcxFilterOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterNotBetweenOperator, TcxFilterBetweenOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterInListOperator, TcxFilterOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterNotInListOperator, TcxFilterInListOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterDateOperator, TcxFilterOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterYesterdayOperator, TcxFilterDateOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterTodayOperator, TcxFilterDateOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterTomorrowOperator, TcxFilterDateOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterLastWeekOperator, TcxFilterDateOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterLastMonthOperator, TcxFilterDateOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterLastYearOperator, TcxFilterDateOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterThisWeekOperator, TcxFilterDateOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterThisMonthOperator, TcxFilterDateOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterThisYearOperator, TcxFilterDateOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterNextWeekOperator, TcxFilterDateOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterNextMonthOperator, TcxFilterDateOperator)
TRAVEL_IMPLEMENT_CLASS(TcxFilterNextYearOperator, TcxFilterDateOperator)

TClass cxFilterOperatorClass(TcxFilterOperatorKind AKind) {
  // Indexed directly by operator kind, so the rows must stay in the order of the enumeration;
  // inserting a kind in one place alone would silently give later kinds the wrong class.
  static const TClass classes[cxFilterOperatorKindCount] = {
      TcxFilterEqualOperator::StaticClass(),       TcxFilterNotEqualOperator::StaticClass(),
      TcxFilterLessOperator::StaticClass(),        TcxFilterLessEqualOperator::StaticClass(),
      TcxFilterGreaterOperator::StaticClass(),     TcxFilterGreaterEqualOperator::StaticClass(),
      TcxFilterLikeOperator::StaticClass(),        TcxFilterNotLikeOperator::StaticClass(),
      TcxFilterBetweenOperator::StaticClass(),     TcxFilterNotBetweenOperator::StaticClass(),
      TcxFilterInListOperator::StaticClass(),      TcxFilterNotInListOperator::StaticClass(),
      TcxFilterYesterdayOperator::StaticClass(),   TcxFilterTodayOperator::StaticClass(),
      TcxFilterTomorrowOperator::StaticClass(),    TcxFilterLastWeekOperator::StaticClass(),
      TcxFilterLastMonthOperator::StaticClass(),   TcxFilterLastYearOperator::StaticClass(),
      TcxFilterThisWeekOperator::StaticClass(),    TcxFilterThisMonthOperator::StaticClass(),
      TcxFilterThisYearOperator::StaticClass(),    TcxFilterNextWeekOperator::StaticClass(),
      TcxFilterNextMonthOperator::StaticClass(),   TcxFilterNextYearOperator::StaticClass(),
      TcxFilterNullOperator::StaticClass(),        TcxFilterNotNullOperator::StaticClass(),
  };
  if (int(AKind) >= cxFilterOperatorKindCount) throw EConvertError("Invalid filter operator");
  return classes[AKind];
}

// An operator holds no criteria of its own but asks its item, which climbs the tree. It is
// therefore usable only while the item hangs under a criteria.
TcxFilterCriteria* TcxFilterOperator::Criteria() const { return FCriteriaItem->GetCriteria(); }

String TcxFilterOperator::FieldName() const { return FCriteriaItem->GetFieldName(); }

namespace {
// A string literal of the filter text: quotes inside the value are doubled, so that a value
// such as O'Brien stays one literal for whoever parses the text.
String QuotedText(const String& AText) {
  String result = "'";
  for (char c : AText) {
    result += c;
    if (c == '\'') result += '\'';
  }
  return result + "'";
}
}  // namespace

String TcxFilterOperator::GetExpression(const Variant& AValue) { return FormatValue(AValue); }

// The default says "not an array form", which sends FormatValue on to its scalar formatting. The
// range and list operators override it and call FormatValue again for their elements.
bool TcxFilterOperator::FormatArrayValue(const Variant&, String&) { return false; }

String TcxFilterOperator::FormatValue(const Variant& AValue) {
  String text;
  // A range or a list is written from its values, each formatted (and adjusted) on its own:
  // its text stands as it is.
  if (FormatArrayValue(AValue, text)) return text;
  TcxFilterCriteria* criteria = Criteria();
  // The mask strips the array and by-reference flags, so that the comparisons below see the bare
  // element type.
  TVarType type = VarType(AValue) & varTypeMask;
  if (AValue.IsNull())
    text = "NULL";
  else if (type == varDate)
    text = "'" + criteria->GetDateText(AValue) + "'";
  else if (VarIsStr(AValue))
    text = QuotedText(VarToStr(AValue));
  else if (type == varBoolean)
    text = criteria->GetBooleanText(AValue);
  else
    text = VarToStr(AValue);
  // Runs last, on the finished literal, so an adjustment receives the text with its quotes already
  // in place. Elements of a range or list come through here one at a time.
  criteria->AdjustValueText(FCriteriaItem, AValue, text);
  return text;
}

// Equal

bool TcxFilterEqualOperator::Test(const Variant& r, const Variant& v) { return cxVarCompare(r, v) == 0; }

String TcxFilterEqualOperator::GetDisplayText() {
  return cxGetFilterResourceString(cxSFilterOperatorEqual);
}

// An array value means a condition over several fields at once, which cannot be written as one
// field, one operator and one value.
bool TcxFilterEqualOperator::HasOwnExpression() { return CriteriaItem()->Value().IsArray(); }

// Pairs the field names with the array elements by position. For the fields "ID;Line" and the
// values 7 and 2 it gives "(ID = 7) AND (Line = 2)". The array should hold as many elements as
// there are names, since nextName answers an empty name once the list is used up.
String TcxFilterEqualOperator::GetExpression(const Variant& AValue) {
  if (!AValue.IsArray()) return TcxFilterOperator::GetExpression(AValue);
  // A multi-field condition: the field names are separated by ";".
  String names = FieldName();
  size_t pos = 0;
  auto nextName = [&]() {
    size_t p = names.find(';', pos);
    String name = Trim(std::string_view(names).substr(pos, p == String::npos ? String::npos : p - pos));
    // After the last name the position moves to the end of the text, so a further call finds
    // nothing rather than repeating the last name.
    pos = p == String::npos ? names.size() : p + 1;
    return name;
  };
  int lo = VarArrayLowBound(AValue, 1), hi = VarArrayHighBound(AValue, 1);
  String text;
  for (int i = lo; i <= hi; ++i) {
    if (i > lo) text += " AND ";
    text += "(" + nextName() + " = " + FormatValue(AValue[i]) + ")";
  }
  return text;
}

bool TcxFilterNotEqualOperator::Test(const Variant& r, const Variant& v) {
  return !TcxFilterEqualOperator::Test(r, v);
}

String TcxFilterNotEqualOperator::GetDisplayText() {
  return cxGetFilterResourceString(cxSFilterOperatorNotEqual);
}

// Negates the whole text rather than each comparison, so a condition over two fields reads "NOT
// ((ID = 7) AND (Line = 2))" and excludes just the record where both match.
String TcxFilterNotEqualOperator::GetExpression(const Variant& AValue) {
  return "NOT (" + TcxFilterEqualOperator::GetExpression(AValue) + ")";
}

// Null

bool TcxFilterNullOperator::Test(const Variant& r, const Variant&) {
  return CriteriaItem()->IsNullValue(r);
}

String TcxFilterNullOperator::GetDisplayText() {
  return cxGetFilterResourceString(cxSFilterOperatorIsNull);
}

// With descriptions shown, the operator text already says that the field is blank. Emptying the
// value makes GetItemText leave it out, together with the space before it.
void TcxFilterNullOperator::AdjustDisplayValue(String& AText) {
  if (Criteria()->Options().Contains(fcoShowOperatorDescription)) AText.clear();
}

bool TcxFilterNotNullOperator::Test(const Variant& r, const Variant& v) {
  return !TcxFilterNullOperator::Test(r, v);
}

String TcxFilterNotNullOperator::GetDisplayText() {
  return cxGetFilterResourceString(cxSFilterOperatorIsNotNull);
}

// Ordering

bool TcxFilterLessOperator::Test(const Variant& r, const Variant& v) { return CompareOrRaise(r, v) < 0; }
String TcxFilterLessOperator::GetDisplayText() { return cxGetFilterResourceString(cxSFilterOperatorLess); }
bool TcxFilterLessEqualOperator::Test(const Variant& r, const Variant& v) { return CompareOrRaise(r, v) <= 0; }
String TcxFilterLessEqualOperator::GetDisplayText() { return cxGetFilterResourceString(cxSFilterOperatorLessEqual); }
bool TcxFilterGreaterOperator::Test(const Variant& r, const Variant& v) { return CompareOrRaise(r, v) > 0; }
String TcxFilterGreaterOperator::GetDisplayText() { return cxGetFilterResourceString(cxSFilterOperatorGreater); }
bool TcxFilterGreaterEqualOperator::Test(const Variant& r, const Variant& v) { return CompareOrRaise(r, v) >= 0; }
String TcxFilterGreaterEqualOperator::GetDisplayText() { return cxGetFilterResourceString(cxSFilterOperatorGreaterEqual); }

// Like

bool TcxFilterLikeOperator::Test(const Variant& r, const Variant& v) {
  TcxFilterCriteria* c = Criteria();
  return cxLikeText(LikeText(r), LikeText(v), c->PercentWildcard(), c->UnderscoreWildcard());
}

namespace {
// Classifies the pattern by where its wildcards stand, and the result indexes the four captions
// below: 0 plain, 1 begins with, 2 ends with, 3 contains. The work is done on a copy because
// cxStripLikeWildcards changes its argument.
int LikeKind(TcxFilterOperator* AOperator) {
  String pattern = LikeText(AOperator->CriteriaItem()->Value());
  return cxStripLikeWildcards(pattern, AOperator->Criteria()->PercentWildcard());
}
}  // namespace

String TcxFilterLikeOperator::GetDisplayText() {
  static const PResStringRec ids[4] = {&cxSFilterOperatorLike, &cxSFilterOperatorBeginsWith,
                                       &cxSFilterOperatorEndsWith, &cxSFilterOperatorContains};
  return cxGetFilterResourceString(*ids[LikeKind(this)]);
}

// The caption "begins with" or "contains" already expresses the wildcards, so they are removed
// from the shown value. Without descriptions the raw pattern stays, because it is then the only
// sign of the match type.
void TcxFilterLikeOperator::AdjustDisplayValue(String& AText) {
  if (Criteria()->Options().Contains(fcoShowOperatorDescription))
    cxStripLikeWildcards(AText, Criteria()->PercentWildcard());
}

// Only the result is negated: a variant error raised by the inner test passes straight through, so
// under soft comparison the record fails the negated condition as well.
bool TcxFilterNotLikeOperator::Test(const Variant& r, const Variant& v) {
  return !TcxFilterLikeOperator::Test(r, v);
}

String TcxFilterNotLikeOperator::GetDisplayText() {
  static const PResStringRec ids[4] = {&cxSFilterOperatorNotLike, &cxSFilterOperatorDoesNotBeginWith,
                                       &cxSFilterOperatorDoesNotEndWith, &cxSFilterOperatorDoesNotContain};
  return cxGetFilterResourceString(*ids[LikeKind(this)]);
}

// Between

bool TcxFilterBetweenOperator::Test(const Variant& r, const Variant& v) {
  RequireArray(v);
  int lo = VarArrayLowBound(v, 1);
  return CompareOrRaise(v[lo], r) <= 0 && CompareOrRaise(r, v[lo + 1]) <= 0;
}

String TcxFilterBetweenOperator::GetDisplayText() {
  return cxGetFilterResourceString(cxSFilterOperatorBetween);
}

// Works on the display text, not on the value: the text "1;5" is split and rejoined with the
// localised "and" word.
void TcxFilterBetweenOperator::AdjustDisplayValue(String& AText) {
  String first, second;
  cxParseRangeText(AText, first, second);
  AText = cxRangeDisplayText(first, second);
}

bool TcxFilterBetweenOperator::FormatArrayValue(const Variant& AValue, String& AText) {
  if (!AValue.IsArray()) return false;
  int lo = VarArrayLowBound(AValue, 1);
  AText = FormatValue(AValue[lo]) + " AND " + FormatValue(AValue[lo + 1]);
  return true;
}

// Used when the reader of the text has no BETWEEN. The range 1 to 5 on Price becomes "(1 <= Price)
// AND (Price <= 5)", inclusive on both sides like Test.
String TcxFilterBetweenOperator::GetExpression(const Variant& AValue) {
  RequireArray(AValue);
  int lo = VarArrayLowBound(AValue, 1);
  String f = FieldName();
  return "(" + FormatValue(AValue[lo]) + " <= " + f + ") AND (" + f + " <= " +
         FormatValue(AValue[lo + 1]) + ")";
}

// When the criteria does not ask for translation, GetItemText writes field, operator and value
// instead, with FormatArrayValue giving "1 AND 5" as the value part.
bool TcxFilterBetweenOperator::HasOwnExpression() { return Criteria()->TranslateBetween(); }

bool TcxFilterNotBetweenOperator::Test(const Variant& r, const Variant& v) {
  return !TcxFilterBetweenOperator::Test(r, v);
}

String TcxFilterNotBetweenOperator::GetDisplayText() {
  return cxGetFilterResourceString(cxSFilterOperatorNotBetween);
}

String TcxFilterNotBetweenOperator::GetExpression(const Variant& AValue) {
  return "NOT (" + TcxFilterBetweenOperator::GetExpression(AValue) + ")";
}

// In list

bool TcxFilterInListOperator::Test(const Variant& r, const Variant& v) {
  RequireArray(v);
  int lo = VarArrayLowBound(v, 1), hi = VarArrayHighBound(v, 1);
  for (int i = lo; i <= hi; ++i)
    if (v[i] == r) return true;
  return false;
}

String TcxFilterInListOperator::GetDisplayText() {
  return cxGetFilterResourceString(cxSFilterOperatorInList);
}

void TcxFilterInListOperator::AdjustDisplayValue(String& AText) {
  AText = cxListDisplayText(cxParseListText(AText));
}

// Gives the list form for an IN condition: the values 1, 2 and 3 become "(1, 2, 3)". Strings
// arrive quoted, since each element goes through FormatValue.
bool TcxFilterInListOperator::FormatArrayValue(const Variant& AValue, String& AText) {
  if (!AValue.IsArray()) return false;
  int lo = VarArrayLowBound(AValue, 1), hi = VarArrayHighBound(AValue, 1);
  AText = "(";
  for (int i = lo; i <= hi; ++i) {
    if (i > lo) AText += ", ";
    AText += FormatValue(AValue[i]);
  }
  AText += ")";
  return true;
}

// Spells the list out as equalities, so 1 and 2 on City give "(City = 1) OR (City = 2)". The
// negated operator wraps this text in "NOT (...)", which is why no outer brackets are added here.
String TcxFilterInListOperator::GetExpression(const Variant& AValue) {
  RequireArray(AValue);
  int lo = VarArrayLowBound(AValue, 1), hi = VarArrayHighBound(AValue, 1);
  String f = FieldName();
  String text;
  for (int i = lo; i <= hi; ++i) {
    if (i > lo) text += " OR ";
    text += "(" + f + " = " + FormatValue(AValue[i]) + ")";
  }
  return text;
}

bool TcxFilterInListOperator::HasOwnExpression() { return Criteria()->TranslateIn(); }

bool TcxFilterNotInListOperator::Test(const Variant& r, const Variant& v) {
  return !TcxFilterInListOperator::Test(r, v);
}

String TcxFilterNotInListOperator::GetDisplayText() {
  return cxGetFilterResourceString(cxSFilterOperatorNotInList);
}

String TcxFilterNotInListOperator::GetExpression(const Variant& AValue) {
  return "NOT (" + TcxFilterInListOperator::GetExpression(AValue) + ")";
}

// Relative dates

bool TcxFilterDateOperator::Test(const Variant& r, const Variant&) {
  if (CriteriaItem()->IsNullValue(r)) return false;
  return Variant::FromDateTime(FFirstDate) <= r && r < Variant::FromDateTime(FEndDate);
}

String TcxFilterDateOperator::GetExpression(const Variant&) {
  String f = FieldName();
  return "(" + FormatValue(Variant::FromDateTime(FFirstDate)) + " <= " + f + ") AND (" + f +
         " < " + FormatValue(Variant::FromDateTime(FEndDate)) + ")";
}

// Fixes the range from the current date. The tests use the stored dates and do not look at the
// clock, so a filter kept open past midnight needs another PrepareOperators to move on to the new
// day.
void TcxFilterDateOperator::Prepare() { PrepareFor(Date()); }

namespace {

// Accepts months outside 1 to 12 and carries them into the year, so callers can add offsets
// freely: month 0 of 2024 becomes December 2023 and month 13 becomes January 2025.
TDateTime MonthStart(int y, int m) {
  while (m < 1) {
    m += 12;
    --y;
  }
  while (m > 12) {
    m -= 12;
    ++y;
  }
  return EncodeDate(Word(y), Word(m), 1);
}

// Hands the parts out as int because Word is unsigned: subtracting a month from January must be
// able to reach 0 for MonthStart to carry it.
void TodayParts(TDateTime t, int& y, int& m) {
  Word yy, mm, dd;
  DecodeDate(t, yy, mm, dd);
  y = yy;
  m = mm;
}

}  // namespace

// These methods differ in nothing but the class and the resource, so one macro writes them; it is
// undefined again right after the list.
#define TCX_DATE_OPERATOR_TEXT(Name, Id) \
  String Name::GetDisplayText() { return cxGetFilterResourceString(Id); }

TCX_DATE_OPERATOR_TEXT(TcxFilterYesterdayOperator, cxSFilterOperatorYesterday)
TCX_DATE_OPERATOR_TEXT(TcxFilterTodayOperator, cxSFilterOperatorToday)
TCX_DATE_OPERATOR_TEXT(TcxFilterTomorrowOperator, cxSFilterOperatorTomorrow)
TCX_DATE_OPERATOR_TEXT(TcxFilterLastWeekOperator, cxSFilterOperatorLastWeek)
TCX_DATE_OPERATOR_TEXT(TcxFilterLastMonthOperator, cxSFilterOperatorLastMonth)
TCX_DATE_OPERATOR_TEXT(TcxFilterLastYearOperator, cxSFilterOperatorLastYear)
TCX_DATE_OPERATOR_TEXT(TcxFilterThisWeekOperator, cxSFilterOperatorThisWeek)
TCX_DATE_OPERATOR_TEXT(TcxFilterThisMonthOperator, cxSFilterOperatorThisMonth)
TCX_DATE_OPERATOR_TEXT(TcxFilterThisYearOperator, cxSFilterOperatorThisYear)
TCX_DATE_OPERATOR_TEXT(TcxFilterNextWeekOperator, cxSFilterOperatorNextWeek)
TCX_DATE_OPERATOR_TEXT(TcxFilterNextMonthOperator, cxSFilterOperatorNextMonth)
TCX_DATE_OPERATOR_TEXT(TcxFilterNextYearOperator, cxSFilterOperatorNextYear)
#undef TCX_DATE_OPERATOR_TEXT

void TcxFilterDateOperator::SetDayRange(TDateTime AToday, int AOffset) {
  FFirstDate = cxDateOf(AToday) + AOffset;
  FEndDate = FFirstDate + 1;
}

// If the current week starts on 10 June, offset -1 gives 3 June up to, but not including, 10 June.
// The first day of the week is decided by cxWeekStart.
void TcxFilterDateOperator::SetWeekRange(TDateTime AToday, int AOffset) {
  FFirstDate = cxWeekStart(AToday) + 7 * AOffset;
  FEndDate = FFirstDate + 7;
}

// The end is computed as the start of the following month rather than by adding days, as months
// differ in length. In December 2024 offset 1 gives 1 January 2025 to 1 February 2025.
void TcxFilterDateOperator::SetMonthRange(TDateTime AToday, int AOffset) {
  int y, m;
  TodayParts(AToday, y, m);
  FFirstDate = MonthStart(y, m + AOffset);
  FEndDate = MonthStart(y, m + AOffset + 1);
}

// The end date is the first day of the year after, so leap years need no special care.
void TcxFilterDateOperator::SetYearRange(TDateTime AToday, int AOffset) {
  int y, m;
  TodayParts(AToday, y, m);
  FFirstDate = EncodeDate(Word(y + AOffset), 1, 1);
  FEndDate = EncodeDate(Word(y + AOffset + 1), 1, 1);
}

void TcxFilterYesterdayOperator::PrepareFor(TDateTime d) { SetDayRange(d, -1); }
void TcxFilterTodayOperator::PrepareFor(TDateTime d) { SetDayRange(d, 0); }
void TcxFilterTomorrowOperator::PrepareFor(TDateTime d) { SetDayRange(d, 1); }
void TcxFilterLastWeekOperator::PrepareFor(TDateTime d) { SetWeekRange(d, -1); }
void TcxFilterThisWeekOperator::PrepareFor(TDateTime d) { SetWeekRange(d, 0); }
void TcxFilterNextWeekOperator::PrepareFor(TDateTime d) { SetWeekRange(d, 1); }
void TcxFilterLastMonthOperator::PrepareFor(TDateTime d) { SetMonthRange(d, -1); }
void TcxFilterThisMonthOperator::PrepareFor(TDateTime d) { SetMonthRange(d, 0); }
void TcxFilterNextMonthOperator::PrepareFor(TDateTime d) { SetMonthRange(d, 1); }
void TcxFilterLastYearOperator::PrepareFor(TDateTime d) { SetYearRange(d, -1); }
void TcxFilterThisYearOperator::PrepareFor(TDateTime d) { SetYearRange(d, 0); }
void TcxFilterNextYearOperator::PrepareFor(TDateTime d) { SetYearRange(d, 1); }

// ---------------------------------------------------------------- tree nodes

TcxCustomFilterCriteriaItem::~TcxCustomFilterCriteriaItem() {
  if (FParent) FParent->RemoveItem(this);
}

// Climbs to the criteria and reports there. A node with no parent has no criteria, and its change
// goes unreported.
void TcxCustomFilterCriteriaItem::Changed() {
  if (TcxFilterCriteria* c = GetCriteria()) c->Changed();
}

TcxFilterCriteria* TcxCustomFilterCriteriaItem::GetCriteria() const {
  return FParent ? FParent->GetCriteria() : nullptr;
}

// The leading byte tells the reader what follows: 1 for a group, 0 for a condition. ReadNodes
// branches on it, so derived classes must call this before writing their own data.
void TcxCustomFilterCriteriaItem::WriteData(TStream* AStream) {
  cxStreamWriteByte(AStream, IsItemList() ? 1 : 0);
}

TcxFilterCriteriaItemList::TcxFilterCriteriaItemList(TcxFilterCriteriaItemList* AParent,
                                                     TcxFilterBoolOperatorKind ABoolOperatorKind)
    : TcxCustomFilterCriteriaItem(AParent), FBoolOperatorKind(ABoolOperatorKind) {}

TcxFilterCriteriaItemList::~TcxFilterCriteriaItemList() {
  // Children go first, in one batch of the criteria: freeing a group reports its emptying once.
  Clear();
}

// Only the root carries FCriteria, set by the criteria's constructor; other groups find it by
// climbing through their parents.
TcxFilterCriteria* TcxFilterCriteriaItemList::GetCriteria() const {
  return FCriteria ? FCriteria : TcxCustomFilterCriteriaItem::GetCriteria();
}

void TcxFilterCriteriaItemList::WriteData(TStream* AStream) {
  TcxCustomFilterCriteriaItem::WriteData(AStream);
  cxStreamWriteByte(AStream, FBoolOperatorKind);
  cxStreamWriteInteger(AStream, GetCount());
  for (auto* item : FItems) item->WriteData(AStream);
}

// The node is unlinked before Changed runs, since an unlocked criteria prepares the listed
// operators at once and must not meet a node that is being destroyed.
void TcxFilterCriteriaItemList::RemoveItem(TcxCustomFilterCriteriaItem* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it == FItems.end()) return;
  FItems.erase(it);
  AItem->FParent = nullptr;
  Changed();
}

// Delegates so that creation, Init and insertion happen in one batch of the criteria. The group
// must already be attached to a criteria.
TcxFilterCriteriaItem* TcxFilterCriteriaItemList::AddItem(TObject* AItemLink,
                                                          TcxFilterOperatorKind AOperatorKind,
                                                          const Variant& AValue,
                                                          const String& ADisplayValue) {
  return GetCriteria()->AddItem(this, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

TcxFilterCriteriaItemList* TcxFilterCriteriaItemList::AddItemList(
    TcxFilterBoolOperatorKind ABoolOperatorKind) {
  auto* list = new TcxFilterCriteriaItemList(this, ABoolOperatorKind);
  FItems.push_back(list);
  Changed();
  return list;
}

void TcxFilterCriteriaItemList::Clear() {
  TcxFilterCriteria* c = GetCriteria();
  if (c) c->BeginUpdate();
  try {
    while (!FItems.empty()) delete FItems.back();
  } catch (...) {
    if (c) c->EndUpdate();
    throw;
  }
  if (c) c->EndUpdate();
}

// An index out of range gives null instead of an error, so callers with an unchecked index have to
// test the result.
TcxCustomFilterCriteriaItem* TcxFilterCriteriaItemList::GetItem(int Index) const {
  if (Index < 0 || Index >= GetCount()) return nullptr;
  return FItems[size_t(Index)];
}

void TcxFilterCriteriaItemList::SetBoolOperatorKind(TcxFilterBoolOperatorKind Value) {
  if (FBoolOperatorKind == Value) return;
  FBoolOperatorKind = Value;
  Changed();
}

// Leaves the operator uncreated. TcxFilterCriteria::AddItem calls Init before the item enters the
// tree, and the methods that use FOperator depend on that.
TcxFilterCriteriaItem::TcxFilterCriteriaItem(TcxFilterCriteriaItemList* AParent,
                                             TObject* AItemLink,
                                             TcxFilterOperatorKind AOperatorKind,
                                             const Variant& AValue, const String& ADisplayValue)
    : TcxCustomFilterCriteriaItem(AParent),
      FDisplayValue(ADisplayValue),
      FItemLink(AItemLink),
      FOperatorKind(AOperatorKind),
      FValue(AValue) {}

TcxFilterCriteriaItem::~TcxFilterCriteriaItem() { delete FOperator; }

// The operator comes first because the blank caption depends on its class, which itself depends on
// the value. InheritsFrom covers the "not null" operator too, and a display text given by the
// caller is kept.
void TcxFilterCriteriaItem::Init() {
  RecreateOperator();
  if (FDisplayValue.empty() && FOperator->InheritsFrom(TcxFilterNullOperator::StaticClass()))
    FDisplayValue = cxGetFilterResourceString(cxSFilterBlankCaption);
}

void TcxFilterCriteriaItem::WriteData(TStream* AStream) {
  TcxCustomFilterCriteriaItem::WriteData(AStream);
  cxStreamWriteByte(AStream, FOperatorKind);
  cxStreamWriteString(AStream, FDisplayValue);
  // The link is a pointer and means nothing outside this process, so an ID goes into the stream.
  // ReadNodes turns it back with GetItemLinkByID.
  cxStreamWriteInteger(AStream, GetCriteria()->GetIDByItemLink(GetItemLink()));
  cxStreamWriteVariant(AStream, FValue);
}

String TcxFilterCriteriaItem::GetDisplayValue() {
  String text = FDisplayValue;
  FOperator->AdjustDisplayValue(text);
  return text;
}

// Captions use the display text given for the item, while filter text is formatted from the value
// itself; the two can differ, for example when a key is shown by its name.
String TcxFilterCriteriaItem::GetValueText(bool ACaption) {
  return ACaption ? GetDisplayValue() : FOperator->FormatValue(FValue);
}

// Equal or like with a null value becomes the "is null" operator, and the two negative kinds
// become "is not null". FOperatorKind itself stays unchanged, so the stream keeps the kind the
// caller chose.
TClass TcxFilterCriteriaItem::GetOperatorClass() {
  switch (FOperatorKind) {
    case fokEqual:
    case fokLike:
      if (IsNullValue(FValue)) return TcxFilterNullOperator::StaticClass();
      break;
    case fokNotEqual:
    case fokNotLike:
      if (IsNullValue(FValue)) return TcxFilterNotNullOperator::StaticClass();
      break;
    default: break;
  }
  return cxFilterOperatorClass(FOperatorKind);
}

void TcxFilterCriteriaItem::RecreateOperator() {
  delete FOperator;
  // Reset before the new operator is created: if the creation throws, the destructor would
  // otherwise delete the old operator a second time.
  FOperator = nullptr;
  FOperator = CreateAs<TcxFilterOperator>(GetOperatorClass(), this);
  Changed();
}

// A detached item has no criteria to ask about soft null and falls back to plain Null.
bool TcxFilterCriteriaItem::IsNullValue(const Variant& AValue) const {
  TcxFilterCriteria* c = GetCriteria();
  return c ? c->IsNullValue(AValue) : AValue.IsNull();
}

// ---------------------------------------------------------------- value lists

int TcxFilterValueList::IndexOfKind(TcxFilterValueKind AKind) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)]->Kind == AKind) return i;
  return -1;
}

// With no values yet this is the end of the list, which is the right place both to search and to
// insert.
int TcxFilterValueList::FirstValueIndex() const {
  int i = IndexOfKind(fvkValue);
  return i < 0 ? Count() : i;
}

// The sign follows the sort order in use: display text, folded to upper case when the filter
// ignores case, or the values prepared as for evaluation. Find works with the same order the
// entries were inserted in, so changing the sort mode of a filled list would break the search.
int TcxFilterValueList::Compare(int AIndex, const Variant& AValue, const String& AText) {
  const TcxFilterValueItem& item = *FItems.at(size_t(AIndex));
  if (FSortByDisplayText) {
    bool upper = FCriteria->Options().Contains(fcoCaseInsensitive);
    String a = upper ? AnsiUpperCase(item.DisplayText) : item.DisplayText;
    String b = upper ? AnsiUpperCase(AText) : AText;
    return AnsiCompareStr(a, b);
  }
  return cxVarCompare(FCriteria->PrepareValue(item.Value), FCriteria->PrepareValue(AValue));
}

// Searches the entries before the top divider one by one, as they are unsorted, then the values by
// bisection. When nothing matches, AIndex is where the value belongs: with 10, 20 and 30 at
// indexes 2 to 4, looking for 25 returns false and 4.
bool TcxFilterValueList::Find(const Variant& AValue, const String& ADisplayText, int& AIndex) {
  int divider = IndexOfKind(fvkTopDivider);
  for (int i = 0; i < divider; ++i) {
    if (Compare(i, AValue, ADisplayText) == 0) {
      AIndex = i;
      return true;
    }
  }
  int lo = FirstValueIndex(), hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = Compare(mid, AValue, ADisplayText);
    if (c < 0) {
      lo = mid + 1;
    } else {
      // The search goes on to the left after a hit, so among equal entries the first one is
      // returned.
      hi = mid - 1;
      if (c == 0) found = true;
    }
  }
  AIndex = lo;
  return found;
}

void TcxFilterValueList::Add(TcxFilterValueKind AKind, const Variant& AValue,
                             const String& ADisplayText, bool AAppend) {
  auto entry = std::make_unique<TcxFilterValueItem>(AKind, AValue, ADisplayText);
  switch (AKind) {
    case fvkTop: {
      int divider = IndexOfKind(fvkTopDivider);
      // The first top entry brings its divider along. The divider goes to index 0 and the entry is
      // then inserted before it; later top entries land just ahead of the divider and so keep
      // their order of arrival.
      if (divider < 0) {
        FItems.insert(FItems.begin(), std::make_unique<TcxFilterValueItem>(fvkTopDivider, Null(), String()));
        divider = 0;
      }
      FItems.insert(FItems.begin() + divider, std::move(entry));
      return;
    }
    case fvkValue: {
      // Appending skips the limit, the duplicate check and the sorting. The caller must add values
      // in sort order, because Find bisects them.
      if (AAppend) {
        FItems.push_back(std::move(entry));
        return;
      }
      int limit = FCriteria->MaxValueListCount();
      // The limit counts the whole list, special entries and top values included, and 0 means no
      // limit. With a limit of 5 and three special entries, two sorted values fit and further ones
      // are dropped silently.
      if (limit != 0 && Count() >= limit) return;
      int index;
      if (Find(AValue, ADisplayText, index)) return;
      FItems.insert(FItems.begin() + index, std::move(entry));
      return;
    }
    default:
      // Other kinds go directly before the first value, so they stay in order of arrival and the
      // values remain one unbroken sorted run at the end.
      FItems.insert(FItems.begin() + FirstValueIndex(), std::move(entry));
      return;
  }
}

// Maps a condition to the entry that represents it. Null tests go to the blanks entries, and a
// condition nested in a group or using another operator than equal counts as custom. An equality
// whose value is not listed gives the fvkAll entry. The result is -1 when there is no item or the
// entry is absent.
int TcxFilterValueList::GetIndexByCriteriaItem(TcxFilterCriteriaItem* AItem) {
  if (!AItem) return -1;
  TcxFilterOperatorKind kind = AItem->OperatorKind();
  if ((kind == fokEqual || kind == fokNotEqual) && AItem->IsNullValue(AItem->Value()))
    return IndexOfKind(kind == fokEqual ? fvkBlanks : fvkNonBlanks);
  if (AItem->Parent() != FCriteria->Root() || kind != fokEqual) return IndexOfKind(fvkCustom);
  int index;
  if (Find(AItem->Value(), AItem->DisplayValue(), index)) return index;
  return IndexOfKind(fvkAll);
}

// ---------------------------------------------------------------- criteria

TRAVEL_IMPLEMENT_CLASS(TcxFilterCriteria, TPersistent)

TcxFilterCriteria::TcxFilterCriteria() {
  FRoot = new TcxFilterCriteriaItemList(nullptr, fbkAnd);
  // This link ends the upward search of GetCriteria; without it no node could report a change or
  // find the options.
  FRoot->FCriteria = this;
}

TcxFilterCriteria::~TcxFilterCriteria() {
  // A criteria that goes away reports no change: the handler's owner (and any derived part of
  // this criteria) may be gone already.
  OnChanged = nullptr;
  // The raised lock stays in place while the tree is freed, so the batches that Clear opens and
  // closes inside the groups do not reach DoChanged.
  ++FLockCount;
  delete FRoot;
}

// Reports once at the outermost level, and only if something changed since the last report. Each
// call must match a BeginUpdate.
void TcxFilterCriteria::EndUpdate() {
  --FLockCount;
  CheckChanges();
}

void TcxFilterCriteria::Changed() {
  FChangePending = true;
  CheckChanges();
}

void TcxFilterCriteria::CheckChanges() {
  if (FChangePending && FLockCount == 0) {
    // Cleared before the report, so that a handler which edits the criteria raises a fresh report
    // rather than having its change wiped afterwards.
    FChangePending = false;
    DoChanged();
  }
}

void TcxFilterCriteria::DoChanged() {
  // Comes before the event because a handler will typically filter again at once, and relative
  // dates need their ranges by then.
  PrepareOperators();
  if (OnChanged) OnChanged(this);
}

void TcxFilterCriteria::PrepareListOperators(TcxFilterCriteriaItemList* AList) {
  for (int i = 0; i < AList->GetCount(); ++i) {
    TcxCustomFilterCriteriaItem* node = AList->GetItem(i);
    if (node->IsItemList())
      PrepareListOperators(static_cast<TcxFilterCriteriaItemList*>(node));
    else
      static_cast<TcxFilterCriteriaItem*>(node)->Operator()->Prepare();
  }
}

void TcxFilterCriteria::PrepareOperators() { PrepareListOperators(FRoot); }

void TcxFilterCriteria::Clear() {
  BeginUpdate();
  try {
    FRoot->Clear();
    FRoot->SetBoolOperatorKind(fbkAnd);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// A root operator other than "and" counts as content even without conditions, since it differs
// from the state that Clear leaves.
bool TcxFilterCriteria::HasCriteria() const {
  return FRoot->BoolOperatorKind() != fbkAnd || FRoot->GetCount() > 0;
}

// Null for AParent means the root. The batch holds back the reports made by Init and Changed until
// the item is in the tree, so that its operator is prepared along with the rest before OnChanged
// fires.
TcxFilterCriteriaItem* TcxFilterCriteria::AddItem(TcxFilterCriteriaItemList* AParent,
                                                  TObject* AItemLink,
                                                  TcxFilterOperatorKind AOperatorKind,
                                                  const Variant& AValue,
                                                  const String& ADisplayValue) {
  if (!AParent) AParent = FRoot;
  BeginUpdate();
  TcxFilterCriteriaItem* item = nullptr;
  try {
    std::unique_ptr<TcxFilterCriteriaItem> created(
        CreateItem(AParent, AItemLink, AOperatorKind, AValue, ADisplayValue));
    created->Init();
    // Ownership passes to the list only after push_back succeeds. If it throws, the unique_ptr
    // still frees the item, whose destructor finds nothing to remove from the parent.
    AParent->FItems.push_back(created.get());
    item = created.release();
    item->Changed();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return item;
}

namespace {
// Depth first in list order, so a match inside an earlier group wins over a later condition at the
// outer level.
TcxFilterCriteriaItem* FindInList(TcxFilterCriteriaItemList* AList, TObject* ALink) {
  for (int i = 0; i < AList->GetCount(); ++i) {
    TcxCustomFilterCriteriaItem* node = AList->GetItem(i);
    if (node->IsItemList()) {
      if (auto* found = FindInList(static_cast<TcxFilterCriteriaItemList*>(node), ALink))
        return found;
    } else if (static_cast<TcxFilterCriteriaItem*>(node)->ItemLink() == ALink) {
      return static_cast<TcxFilterCriteriaItem*>(node);
    }
  }
  return nullptr;
}
}  // namespace

TcxFilterCriteriaItem* TcxFilterCriteria::FindItemByItemLink(TObject* AItemLink) const {
  return FindInList(FRoot, AItemLink);
}

void TcxFilterCriteria::RemoveItemByItemLink(TObject* AItemLink) {
  BeginUpdate();
  bool removed = false;
  try {
    // Searches again from the root after each deletion, because collapsing groups changes the
    // lists that an ongoing walk would be standing in.
    while (TcxFilterCriteriaItem* item = FindItemByItemLink(AItemLink)) {
      TcxFilterCriteriaItemList* parent = item->Parent();
      delete item;
      removed = true;
      // The root has to exist for the life of the criteria, so it is left in place even when it
      // becomes empty.
      if (parent == FRoot) continue;
      TcxFilterCriteriaItemList* grand = parent->Parent();
      if (parent->GetCount() == 0) {
        delete parent;
      } else if (parent->GetCount() == 1) {
        TcxCustomFilterCriteriaItem* child = parent->FItems.front();
        // The list is emptied before the group is deleted, because the group's destructor frees
        // the children it still lists and would take the moved child with it. The child then
        // points to the outer group, where it is added at the end.
        parent->FItems.clear();
        child->FParent = grand;
        grand->FItems.push_back(child);
        delete parent;
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  if (removed)
    EndUpdate();
  else
    CancelUpdate();
}

bool TcxFilterCriteria::EvaluateItem(TcxFilterCriteriaItem* AItem, int ARecordIndex) {
  try {
    Variant r = PrepareValue(AItem->GetRecordValue(ARecordIndex));
    Variant v = PrepareValue(AItem->Value());
    return AItem->Operator()->Test(r, v);
  } catch (const EVariantError&) {
    // Under soft comparison, values that cannot be compared make the condition false; the
    // enclosing group then combines it like any other false result, including an inversion by a
    // negated operator.
    if (FOptions.Contains(fcoSoftCompare)) return false;
    throw;
  }
}

// An empty group is true, so an empty filter passes each record. Negated kinds invert the children
// while combining: "not and" over true and false goes from false to false or true, which is true,
// the same as NOT (true AND false). Children are evaluated even when the result is already
// settled, so a variant error in a later one still surfaces.
bool TcxFilterCriteria::EvaluateList(TcxFilterCriteriaItemList* AList, int ARecordIndex) {
  bool result = true;
  bool first = true;
  TcxFilterBoolOperatorKind op = AList->BoolOperatorKind();
  for (int i = 0; i < AList->GetCount(); ++i) {
    TcxCustomFilterCriteriaItem* node = AList->GetItem(i);
    bool c = node->IsItemList()
                 ? EvaluateList(static_cast<TcxFilterCriteriaItemList*>(node), ARecordIndex)
                 : EvaluateItem(static_cast<TcxFilterCriteriaItem*>(node), ARecordIndex);
    if (first) {
      // The first child sets the starting value; beginning from true would make an "or" group pass
      // regardless of its children.
      result = (op == fbkAnd || op == fbkOr) ? c : !c;
      first = false;
      continue;
    }
    switch (op) {
      case fbkAnd: result = result && c; break;
      case fbkOr: result = result || c; break;
      case fbkNotAnd: result = result || !c; break;
      case fbkNotOr: result = result && !c; break;
    }
  }
  return result;
}

bool TcxFilterCriteria::EvaluateRecord(int ARecordIndex) { return EvaluateList(FRoot, ARecordIndex); }

// The one definition of null for the filter: it decides which operator an item gets and how
// records are tested for blanks.
bool TcxFilterCriteria::IsNullValue(const Variant& AValue) const {
  return FOptions.Contains(fcoSoftNull) ? cxVarIsBlank(AValue) : AValue.IsNull();
}

Variant TcxFilterCriteria::PrepareValue(const Variant& AValue) const {
  // The values of a range, a list or a condition over several fields are prepared one by
  // one, as the record's value is: a case-insensitive list must meet the record's text in
  // the same letter case.
  if (AValue.IsArray()) {
    Variant result = AValue;
    for (int i = VarArrayLowBound(AValue, 1); i <= VarArrayHighBound(AValue, 1); ++i)
      result.PutElement(i, PrepareValue(AValue[i]));
    return result;
  }
  TVarType type = VarType(AValue);
  // Currency is compared as a floating-point number, so that it meets other numeric values in the
  // same type.
  if (type == varCurrency) return Variant(AValue.AsDouble());
  if (VarIsStr(AValue) && FOptions.Contains(fcoCaseInsensitive))
    return Variant(AnsiUpperCase(VarToStr(AValue)));
  return AValue;
}

String TcxFilterCriteria::GetBooleanText(const Variant& AValue) { return VarToStr(AValue); }

// Without a format of its own the criteria uses the variant's usual date text. FormatValue adds
// the quotes, so they do not belong here.
String TcxFilterCriteria::GetDateText(const Variant& AValue) {
  if (FDateTimeFormat.empty()) return VarToStr(AValue);
  return FormatDateTime(FDateTimeFormat, VarToDateTime(AValue));
}

TcxFilterValueList* TcxFilterCriteria::CreateValueList() { return new TcxFilterValueList(this); }

// Brackets go around each child, which keeps nested groups unambiguous: "(A = 1) OR ((B = 2) AND
// (C = 3))". A negated group joins its children with the plain word and puts "NOT (...)" around
// the result, matching what EvaluateList computes.
String TcxFilterCriteria::BuildListText(TcxFilterCriteriaItemList* AList, bool ACaption) {
  String text;
  TcxFilterBoolOperatorKind op = AList->BoolOperatorKind();
  bool isAnd = op == fbkAnd || op == fbkNotAnd;
  String word = ACaption ? cxGetFilterResourceString(isAnd ? cxSFilterAndCaption : cxSFilterOrCaption)
                         : String(isAnd ? "AND" : "OR");
  for (int i = 0; i < AList->GetCount(); ++i) {
    TcxCustomFilterCriteriaItem* node = AList->GetItem(i);
    String child = node->IsItemList()
                       ? BuildListText(static_cast<TcxFilterCriteriaItemList*>(node), ACaption)
                       : GetItemText(static_cast<TcxFilterCriteriaItem*>(node), ACaption);
    text += "(" + child + ")";
    if (i < AList->GetCount() - 1) text += " " + word + " ";
  }
  if (op == fbkNotAnd || op == fbkNotOr)
    text = (ACaption ? cxGetFilterResourceString(cxSFilterNotCaption) : String("NOT")) + " (" +
           text + ")";
  return text;
}

String TcxFilterCriteria::BuildText(bool ACaption) { return BuildListText(FRoot, ACaption); }

String TcxFilterCriteria::GetItemText(TcxFilterCriteriaItem* AItem, bool ACaption) {
  // Captions for the user skip this branch and keep the field, operator and value form, even when
  // the filter text is translated into comparisons.
  if (!ACaption && AItem->Operator()->HasOwnExpression())
    return AItem->Operator()->GetExpression(AItem->Value());
  String text = GetItemFieldText(AItem, ACaption) + " " + GetItemOperatorText(AItem, ACaption);
  String value = GetItemValueText(AItem, ACaption);
  if (!value.empty()) text += " " + value;
  return text;
}

String TcxFilterCriteria::GetItemFieldText(TcxFilterCriteriaItem* AItem, bool ACaption) {
  return ACaption ? AItem->GetFieldCaption() : AItem->GetFieldName();
}

// Filter text gets the operator's own symbol or keyword. Captions get the localised description if
// the option asks for it or the operator has no other readable form.
String TcxFilterCriteria::GetItemOperatorText(TcxFilterCriteriaItem* AItem, bool ACaption) {
  TcxFilterOperator* op = AItem->Operator();
  if (ACaption && (op->AlwaysShowsDescription() || FOptions.Contains(fcoShowOperatorDescription)))
    return op->GetDisplayText();
  return op->GetOperatorText();
}

String TcxFilterCriteria::GetItemValueText(TcxFilterCriteriaItem* AItem, bool ACaption) {
  return AItem->GetValueText(ACaption);
}

void TcxFilterCriteria::SetDateTimeFormat(const String& Value) {
  if (FDateTimeFormat == Value) return;
  FDateTimeFormat = Value;
  Changed();
}

void TcxFilterCriteria::SetOptions(TcxFilterCriteriaOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  Changed();
}

void TcxFilterCriteria::SetPercentWildcard(char Value) {
  if (FPercentWildcard == Value) return;
  FPercentWildcard = Value;
  Changed();
}

void TcxFilterCriteria::SetUnderscoreWildcard(char Value) {
  if (FUnderscoreWildcard == Value) return;
  FUnderscoreWildcard = Value;
  Changed();
}

// Three of the settings go through setters, which mark a change when the value differs; the other
// three are assigned directly and mark none. The date format and the value list limit are not
// touched.
void TcxFilterCriteria::RestoreDefaults() {
  BeginUpdate();
  try {
    SetOptions(TcxFilterCriteriaOptions());
    SetPercentWildcard('%');
    FSupportedLike = true;
    FTranslateBetween = false;
    FTranslateIn = false;
    SetUnderscoreWildcard('_');
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Writes -1, the root operator, the number of children and then the nodes. The -1 cannot be a
// count, so ReadData uses it to tell this layout from one that starts with the count and has no
// root operator.
void TcxFilterCriteria::WriteData(TStream* AStream) {
  cxStreamWriteInteger(AStream, -1);
  cxStreamWriteByte(AStream, FRoot->BoolOperatorKind());
  cxStreamWriteInteger(AStream, FRoot->GetCount());
  for (int i = 0; i < FRoot->GetCount(); ++i) FRoot->GetItem(i)->WriteData(AStream);
}

namespace {
// Nesting deeper than this is no filter a person built; it ends reading as a broken stream.
constexpr int MaxNodeDepth = 256;

// The byte is checked before the cast, because an unknown operator would match no case in
// EvaluateList and its conditions would quietly be left out.
TcxFilterBoolOperatorKind ReadBoolOperator(TStream* AStream) {
  Byte b = cxStreamReadByte(AStream);
  if (b > fbkNotOr) throw EReadError(LoadResString(&cxSStreamReadError));
  return TcxFilterBoolOperatorKind(b);
}

// Filter files written by the original program hold their texts in GBK; what we write is
// UTF-8. A text that is not valid UTF-8 is taken as GBK.
String ReadText(const String& AText) {
  // Decoding and encoding again returns the same bytes only for valid UTF-8, so the comparison
  // serves as the validity test.
  if (Utf32ToUtf8(Utf8ToUtf32(AText)) == AText) return AText;
  return GbkToUtf8(AText);
}

// Arrays are handled element by element, so the texts of a list or range are converted too. Other
// string types than varString pass unchanged.
Variant ReadTexts(const Variant& AValue) {
  if (AValue.IsArray()) {
    Variant result = AValue;
    for (int i = VarArrayLowBound(AValue, 1); i <= VarArrayHighBound(AValue, 1); ++i)
      result.PutElement(i, ReadTexts(AValue[i]));
    return result;
  }
  if (VarType(AValue) == varString) return Variant(ReadText(VarToStr(AValue)));
  return AValue;
}

// Limits the count by the bytes left in the stream, so a damaged count such as two billion fails
// here at once instead of starting a long run of reads.
int ReadCount(TStream* AStream) {
  int32_t n = cxStreamReadInteger(AStream);
  // Every node takes at least its first byte.
  if (n < 0 || n > AStream->Size() - AStream->Position()) throw EReadError(LoadResString(&cxSStreamReadError));
  return n;
}
}  // namespace

// Mirrors the WriteData methods of the nodes, so a change to one side's order must be made on the
// other. ADepth starts at 0 for the children of the root; groups nested 256 deep are still read
// and deeper ones raise the read error.
void TcxFilterCriteria::ReadNodes(TStream* AStream, TcxFilterCriteriaItemList* AList, int ACount,
                                  int ADepth) {
  if (ADepth > MaxNodeDepth) throw EReadError(LoadResString(&cxSStreamReadError));
  for (int i = 0; i < ACount; ++i) {
    Byte nodeKind = cxStreamReadByte(AStream);
    if (nodeKind == 1) {
      TcxFilterCriteriaItemList* list = AList->AddItemList(ReadBoolOperator(AStream));
      ReadNodes(AStream, list, ReadCount(AStream), ADepth + 1);
      list->ReadData(AStream);
    } else if (nodeKind == 0) {
      Byte kind = cxStreamReadByte(AStream);
      if (kind >= cxFilterOperatorKindCount) throw EReadError(LoadResString(&cxSStreamReadError));
      String displayValue = ReadText(cxStreamReadString(AStream));
      // The fields are read into locals one after another because C++ does not fix the order in
      // which function arguments are evaluated, and the stream must be read in sequence.
      TObject* link = GetItemLinkByID(cxStreamReadInteger(AStream));
      Variant value = ReadTexts(cxStreamReadVariant(AStream));
      TcxFilterCriteriaItem* item =
          AList->AddItem(link, TcxFilterOperatorKind(kind), value, displayValue);
      item->ReadData(AStream);
    } else {
      throw EReadError(LoadResString(&cxSStreamReadError));
    }
  }
}

// Replaces the tree as one batch, starting from a cleared root whose operator is "and". If the
// stream breaks off, the nodes read so far remain; LoadFromStream is the caller that puts the
// former state back.
void TcxFilterCriteria::ReadData(TStream* AStream) {
  BeginUpdate();
  try {
    Clear();
    int32_t n = cxStreamReadInteger(AStream);
    // A first number other than -1 is itself the count, and the root then keeps the "and" that
    // Clear has set.
    if (n == -1) {
      FRoot->SetBoolOperatorKind(ReadBoolOperator(AStream));
      n = ReadCount(AStream);
    } else if (n < 0 || n > AStream->Size() - AStream->Position()) {
      throw EReadError(LoadResString(&cxSStreamReadError));
    }
    ReadNodes(AStream, FRoot, n, 0);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxFilterCriteria::CopyEvents(TcxFilterCriteria* ASource) { OnChanged = ASource->OnChanged; }

void TcxFilterCriteria::SaveToStream(TStream* AStream) {
  // Component streaming needs a component, and the criteria is only a TPersistent, so a temporary
  // wrapper publishes it as its Filter property.
  TFilterWrapper wrapper;
  wrapper.SetFilter(this);
  AStream->WriteComponent(&wrapper);
}

void TcxFilterCriteria::LoadFromStream(TStream* AStream) {
  // What a failed read must put back: the published settings and the tree.
  struct TSetting {
    PPropInfo Info;
    Int64 Ord;
    Variant Value;
  };
  std::vector<TSetting> settings;
  for (PPropInfo info : GetPropInfos(ClassType())) {
    // Events and object properties are left out of the snapshot, as are read-only ones, which
    // could not be written back.
    if (!info->Writable() || info->Kind() == tkMethod || info->Kind() == tkClass) continue;
    if (tkOrdinals.Contains(info->Kind())) settings.push_back({info, GetOrdProp(this, info), Variant()});
    else settings.push_back({info, 0, GetPropValue(this, info, false)});
  }
  TMemoryStream tree;
  WriteData(&tree);
  // Taken before the batch starts, so that a change already waiting from an outer batch is still
  // reported after a failed load.
  const bool changePending = FChangePending;

  BeginUpdate();
  try {
    TFilterWrapper wrapper;
    wrapper.SetFilter(this);
    AStream->ReadComponent(&wrapper);
  } catch (...) {
    // The second function runs even if the restoring throws, so the lock taken above is released
    // either way. The read error is then passed on to the caller.
    cxTryFinally(
        [&] {
          for (const TSetting& setting : settings) {
            if (tkOrdinals.Contains(setting.Info->Kind())) SetOrdProp(this, setting.Info, setting.Ord);
            else SetPropValue(this, setting.Info, setting.Value);
          }
          tree.SetPosition(0);
          ReadData(&tree);
          // The criteria is as it was: nothing to report.
          FChangePending = changePending;
        },
        [&] { EndUpdate(); });
    throw;
  }
  EndUpdate();
}

// Copying through the stream turns the item links into IDs at the source and back into links here,
// so the copied conditions refer to this criteria's own items.
void TcxFilterCriteria::AssignItems(TcxFilterCriteria* ASource) {
  BeginUpdate();
  try {
    Clear();
    TMemoryStream stream;
    ASource->WriteData(&stream);
    stream.SetPosition(0);
    ReadData(&stream);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Another type of source is passed to TPersistent::Assign. Otherwise settings, tree and events are
// copied in one batch, so listeners get a single report, and as the events are copied before
// EndUpdate it goes to the handler taken from the source.
void TcxFilterCriteria::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxFilterCriteria*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    SetDateTimeFormat(source->FDateTimeFormat);
    FMaxValueListCount = source->FMaxValueListCount;
    SetOptions(source->FOptions);
    SetPercentWildcard(source->FPercentWildcard);
    FTranslateBetween = source->FTranslateBetween;
    FTranslateIn = source->FTranslateIn;
    FSupportedLike = source->FSupportedLike;
    SetUnderscoreWildcard(source->FUnderscoreWildcard);
    AssignItems(source);
    CopyEvents(source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------- published properties

TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxFilterCriteriaOption, "fcoCaseInsensitive", "fcoShowOperatorDescription",
                               "fcoSoftNull", "fcoSoftCompare")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TcxFilterCriteriaOptions, TcxFilterCriteriaOption)
TRAVEL_IMPLEMENT_CLASS(TFilterWrapper, TComponent)

TRAVEL_PUBLISHED(TFilterWrapper) { P.Property("Filter", &TFilterWrapper::Filter, &TFilterWrapper::SetFilter); }

// The defaults here agree with the values that RestoreDefaults sets for the same properties;
// change both together. Writable properties registered here also enter the snapshot of
// LoadFromStream, apart from the event.
TRAVEL_PUBLISHED(TcxFilterCriteria) {
  P.Property("MaxValueListCount", &TcxFilterCriteria::MaxValueListCount, &TcxFilterCriteria::SetMaxValueListCount)
      .Default(0);
  P.Property("Options", &TcxFilterCriteria::Options, &TcxFilterCriteria::SetOptions)
      .Default(TcxFilterCriteriaOptions{});
  P.Property("PercentWildcard", &TcxFilterCriteria::PercentWildcard, &TcxFilterCriteria::SetPercentWildcard)
      .Default('%');
  P.Property("UnderscoreWildcard", &TcxFilterCriteria::UnderscoreWildcard,
             &TcxFilterCriteria::SetUnderscoreWildcard)
      .Default('_');
  P.Property("OnChanged", &TcxFilterCriteria::OnChanged, &TcxFilterCriteria::OnChanged);
}
