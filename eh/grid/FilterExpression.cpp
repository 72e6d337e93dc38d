/*
 * Turns the text of a filter cell into at most two conditions joined by AND or OR, and finds the
 * object that sorts and filters a given class of data set. ParseFilterExpression trims the text,
 * steps a single position through TFilterLexer and lets ReadCondition fill each half of the
 * record. Operands stay text until the syntax has been accepted, and are then converted according
 * to ValueKind, which the caller must set beforehand. The data set part is a process-wide list
 * that owns its entries and is searched by class ancestry.
 */
#include "eh/grid/FilterExpression.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "eh/grid/GridResStrings.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"

TRAVEL_IMPLEMENT_CLASS(TDatasetFeaturesEh, TObject)

const char* const FilterOperatorTexts[focValue + 1] = {
    "", "=", "<>", ">", "<", ">=", "<=", "~", "!~", "In", "!In", "Null", "Null", "AND", "OR", ""};

// The kind decides how a bare value is read and whether operands are converted. A type not listed
// gets fvkNone: its operands stay text and a bare value means equality.
TFilterValueKindEh FieldTypeValueKinds(TFieldType t) {
  switch (t) {
    case ftString: case ftMemo: case ftFmtMemo: case ftFixedChar: case ftWideString: case ftGuid:
      return fvkString;
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD:
    case ftAutoInc: case ftLargeint: case ftFMTBcd:
      return fvkNumber;
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
      return fvkDateTime;
    case ftBoolean:
      return fvkBoolean;
    default:
      return fvkNone;
  }
}

void ClearFilterExpression(TSTFilterExpressionEh& e) {
  e.FirstOperator = focNone;
  e.FirstOperand = Null();
  e.Conjunction = focNone;
  e.SecondOperator = focNone;
  e.SecondOperand = Null();
}

namespace {

// Word codes of the lexer; only the values 1..14 and 17 are ever produced.
constexpr int wcNot = 12, wcAnd = 9, wcOr = 10, wcLike = 7, wcIn = 8, wcNull = 17;

// Positions are 1-based and count code points, not bytes, so a multi-byte letter is one step. The
// lexer holds no cursor: callers own p and pass it on, which is what lets a look ahead work on a
// copy. A position of Length() + 1 means that the text is used up.
class TFilterLexer {
public:
  TFilterLexer(const String& text) : FText(text), FChars(Utf8ToUtf32(text)) {}

  int Length() const { return static_cast<int>(FChars.size()); }
  char32_t CharAt(int p) const { return p >= 1 && p <= Length() ? FChars[p - 1] : 0; }

  int SkipSpaces(int p) const {
    if (p > Length()) return p;
    for (int q = p; q <= Length(); ++q)
      if (FChars[q - 1] != ' ') return q;
    return p;
  }

  [[noreturn]] void Fail(PResStringRec prefix) const { throw Exception(LoadResString(prefix) + FText); }

  // Ends a keyword only; values are cut by the rules in ReadValue. That is why AND<20 splits after
  // AND, while ANDY stays one word and is no keyword.
  static bool IsDelimiter(char32_t c) {
    if (c < 32) return true;
    switch (c) {
      case ' ': case '!': case '"': case '&': case '\'': case '(': case ')': case '+': case ',':
      case '-': case '.': case '<': case '=': case '>': case '|': case '~':
        return true;
      default:
        return false;
    }
  }

  std::u32string ReadWord(int p) const {
    std::u32string w;
    for (int q = p; q <= Length() && !IsDelimiter(FChars[q - 1]); ++q) w += FChars[q - 1];
    return w;
  }

  static int OperatorByWord(const std::u32string& word) {
    const String up = AnsiUpperCase(Utf32ToUtf8(word));
    const std::pair<const char*, PResStringRec> words[] = {
        {"NOT", &SFilterWordNot}, {"AND", &SFilterWordAnd}, {"OR", &SFilterWordOr},
        {"LIKE", &SFilterWordLike}, {"IN", &SFilterWordIn}, {"NULL", &SFilterWordNull}};
    const int codes[] = {wcNot, wcAnd, wcOr, wcLike, wcIn, wcNull};
    for (int i = 0; i < 6; ++i) {
      if (up == words[i].first) return codes[i];
      const String tr = LoadResString(words[i].second);
      // An empty translation has to be skipped: ReadWord returns an empty word when a value starts
      // with a delimiter, as in -5, and the two would compare equal.
      if (!tr.empty() && up == AnsiUpperCase(tr)) return codes[i];
    }
    return 0;
  }

  // One value at p; Null past the end.
  Variant ReadValue(int& p, bool listComma) const {
    if (p > Length()) return Null();
    if (CharAt(p) == '\'') {
      int q = p + 1;
      while (q <= Length() && FChars[q - 1] != '\'') ++q;
      if (q > Length()) Fail(&SQuoteIsAbsent);
      // substr counts from 0, so p is already the character after the opening quote. For 'ab' at p
      // = 1 the closing quote is at q = 4, two characters are taken and p becomes 5. There is no
      // escape for a quote inside the value.
      String v = Utf32ToUtf8(FChars.substr(p, q - p - 1));
      p = q + 1;
      return Variant(v);
    }
    int q = p;
    for (; q <= Length(); ++q) {
      const char32_t c = FChars[q - 1];
      if (c == '(' || c == ')') break;
      if (c == ',' && listComma) break;
      // A blank ends the value only when an operator or conjunction follows. In New York AND < Z
      // the first blank is kept because York is a plain word, the second one stops the value, and
      // the result is New York.
      if (c == ' ' && IsOperatorAhead(q)) break;
    }
    String v = Utf32ToUtf8(FChars.substr(p - 1, q - p));
    p = q;
    return Variant(v);
  }

  Variant ReadValueList(int& p, bool listComma) const {
    std::vector<Variant> values{ReadValue(p, listComma)};
    // ReadValue returns Null only past the end, so a text that ends in a comma stops the loop: 1,
    // gives the array of 1 and Null. A single value is returned plain, and callers use IsArray to
    // tell a list from it.
    while (!values.back().IsNull() && listComma && CharAt(p) == ',') {
      ++p;
      values.push_back(ReadValue(p, listComma));
    }
    if (values.size() == 1) return values[0];
    return VarArrayOf(values);
  }

  // Whether the lexeme after the blanks at p is an operator or a conjunction.
  bool IsOperatorAhead(int p) const {
    int q = SkipSpaces(p);
    Variant dummy;
    const TFilterOpCodeEh code = NextLexeme(q, false, dummy, true);
    // Relies on the order of TFilterOpCodeEh: focNone lies below the range and focValue above it,
    // so neither ends a value.
    return code >= focEqual && code <= focOr;
  }

  // The next lexeme at p. A peek only classifies: it reads no value and reports a word
  // that is no keyword as a value.
  TFilterOpCodeEh NextLexeme(int& p, bool listComma, Variant& value, bool peek = false) const {
    value = Variant(String());
    if (p > Length()) return focNone;
    int code = 0;
    const char32_t c = CharAt(p);
    const char32_t n = CharAt(p + 1);
    switch (c) {
      case '!': code = n == '=' ? 2 : wcNot; p += n == '=' ? 2 : 1; break;
      case '&': code = wcAnd; ++p; break;
      case '|': code = wcOr; ++p; break;
      case '~': code = wcLike; ++p; break;
      case '=': code = 1; ++p; break;
      case '<':
        if (n == '=') { code = 6; p += 2; }
        else if (n == '>') { code = 2; p += 2; }
        else { code = 4; ++p; }
        break;
      case '>':
        if (n == '=') { code = 5; p += 2; }
        else { code = 3; ++p; }
        break;
      case '(': code = 14; ++p; break;
      case '\'':
        if (peek) {
          // A quoted value is read even to look at it: an unclosed one is an error wherever
          // it stands.
          int q = p;
          ReadValue(q, false);
          return focValue;
        }
        value = ReadValueList(p, listComma);
        return focValue;
      default: {
        const std::u32string w = ReadWord(p);
        code = OperatorByWord(w);
        // The position moves only past a keyword. For 2.5 the word read is 2, which is no keyword,
        // so ReadValueList starts again at the same p and takes the whole 2.5.
        if (code != 0) p += static_cast<int>(w.size());
      }
    }
    if (code != 0) {
      p = SkipSpaces(p);
      switch (code) {
        case wcNot: {
          Variant v;
          // Negation is resolved by reading one more lexeme, so NOT LIKE, !~ and ! IN ( each come
          // back as one code. NOT before anything else gives focNone, which callers treat as no
          // operator.
          switch (NextLexeme(p, listComma, v, peek)) {
            case focLike: return focNotLike;
            case focIn: return focNotIn;
            case focIsNull: return focIsNotNull;
            default: return focNone;
          }
        }
        case wcIn:
          // A look ahead from inside a value reads the IN as the lexer does: its list must
          // open there, or the whole text is in error (even in a second condition, whose
          // rest is not checked otherwise).
          if (CharAt(p) != '(') Fail(&SOpenBracketExpected);
          ++p;
          return focIn;
        case wcAnd: return focAnd;
        case wcOr: return focOr;
        case wcNull: return focIsNull;
        case 14: return focNone;
        // Codes 1 to 7 equal the enum values from focEqual to focLike and can be cast. The other
        // word codes need the cases above, because their numbers mean something else in the enum:
        // wcIn is 8, which is focNotLike there.
        default: return static_cast<TFilterOpCodeEh>(code);
      }
    }
    if (peek) return focValue;
    value = ReadValueList(p, listComma);
    return value.IsNull() ? focNone : focValue;
  }

  const String& Text() const { return FText; }

private:
  String FText;
  std::u32string FChars;
};

// Tells whether a comma separates values outside IN. In a number column with a decimal comma, 1,5
// is one number; with a decimal point it is a list of 1 and 5.
bool ListCommaRule(TFilterValueKindEh kind) {
  return !(kind == fvkNumber && FormatSettings.DecimalSeparator == ',');
}

// Arrays are converted element by element and Null elements pass through. Kinds other than number
// and date keep the text as typed.
Variant ConvertFilterOperand(const Variant& operand, TFilterValueKindEh kind) {
  if (operand.IsNull() || (kind != fvkNumber && kind != fvkDateTime)) return operand;
  auto one = [kind](const Variant& v) -> Variant {
    if (v.IsNull()) return v;
    const String s = VarToStr(v);
    if (kind == fvkNumber) return Variant(StrToFloat(s));
    return VarFromDateTime(StrToDateTime(s));
  };
  if (!operand.IsArray()) return one(operand);
  std::vector<Variant> values;
  for (int i = VarArrayLowBound(operand, 1); i <= VarArrayHighBound(operand, 1); ++i)
    values.push_back(one(operand[i]));
  return VarArrayOf(values);
}

// One condition whose first lexeme has been read (code and value). Fills operator and
// operand; checks the closing parenthesis of a list when asked.
void ReadCondition(const TFilterLexer& lx, int& p, TFilterOpCodeEh first, const Variant& firstValue,
                   TFilterValueKindEh kind, bool& listComma, bool checkClose, TFilterOpCodeEh& op,
                   Variant& operand) {
  if (first == focValue) {
    // A value without an operator gets one here: 1,2,3 read as a list becomes IN, abc in a string
    // column becomes LIKE, and 10 in a number column becomes equality.
    op = firstValue.IsArray() ? focIn : kind == fvkString ? focLike : focEqual;
    operand = firstValue;
    return;
  }
  // Inside the parentheses of IN a comma separates values even where it is the decimal sign, so IN
  // (1,5) holds two numbers. The column's own rule is put back at the end, before the second
  // condition is read.
  if (first == focIn || first == focNotIn) listComma = true;
  p = lx.SkipSpaces(p);
  Variant v;
  const TFilterOpCodeEh next = lx.NextLexeme(p, listComma, v);
  TFilterOpCodeEh result = first;
  // Null is accepted only after = or <>, which turn into focIsNull and focIsNotNull. A form such
  // as > NULL raises an error.
  if (next == focIsNull) {
    if (first == focEqual) result = focIsNull;
    else if (first == focNotEqual) result = focIsNotNull;
    else lx.Fail(&SUnexpectedExpressionBeforeNull);
    v = Null();
  } else if (next != focValue) {
    lx.Fail(&SUnexpectedExpressionAfterOperator);
  }
  op = result;
  operand = v;
  if (first == focIn || first == focNotIn) {
    if (checkClose) {
      p = lx.SkipSpaces(p);
      if (lx.CharAt(p) != ')') lx.Fail(&SCloseBracketExpected);
      ++p;
    }
  }
  listComma = ListCommaRule(kind);
}

}  // namespace

void ParseFilterExpression(const String& text, TSTFilterExpressionEh& e) {
  bool listComma = ListCommaRule(e.ValueKind);
  ClearFilterExpression(e);
  const TFilterLexer lx(Trim(text));
  if (lx.Length() == 0) return;

  int p = lx.SkipSpaces(1);
  Variant v;
  TFilterOpCodeEh lex = lx.NextLexeme(p, listComma, v);
  if (lex == focNone) lx.Fail(&SErrorInExpression);
  ReadCondition(lx, p, lex, v, e.ValueKind, listComma, true, e.FirstOperator, e.FirstOperand);

  p = lx.SkipSpaces(p);
  lex = lx.NextLexeme(p, listComma, v);
  if (lex == focNone) {
    // focNone stands both for the end of the text and for a lexeme that fits nowhere; the position
    // tells them apart.
    if (p != lx.Length() + 1) lx.Fail(&SIncorrectExpression);
  } else {
    if (lex != focAnd && lex != focOr) lx.Fail(&SUnexpectedAndOr);
    e.Conjunction = lex;
    p = lx.SkipSpaces(p);
    lex = lx.NextLexeme(p, listComma, v);
    // A conjunction with nothing after it is accepted: > 10 AND keeps focAnd in Conjunction and
    // leaves SecondOperator at focNone.
    if (lex == focNone) {
      if (p != lx.Length() + 1) lx.Fail(&SIncorrectExpression);
    } else {
      ReadCondition(lx, p, lex, v, e.ValueKind, listComma, false, e.SecondOperator, e.SecondOperand);
    }
  }

  // Only the operators from focEqual to focNotIn carry an operand; for the rest it is reset to
  // Null. A conversion error here leaves the operators already filled in.
  if (e.FirstOperator >= focEqual && e.FirstOperator <= focNotIn)
    e.FirstOperand = ConvertFilterOperand(e.FirstOperand, e.ValueKind);
  else
    e.FirstOperand = Null();
  if (e.SecondOperator >= focEqual && e.SecondOperator <= focNotIn)
    e.SecondOperand = ConvertFilterOperand(e.SecondOperand, e.ValueKind);
  else
    e.SecondOperand = Null();
}

// ---------------------------------------------------------------------------------------
// Data set features registry

namespace {
struct TFeaturesEntry {
  String ClassName;
  std::unique_ptr<TDatasetFeaturesEh> Features;
};
// Created on first use, so it can be called while other static objects are still being built.
// Features are held by pointer, so addresses handed out survive growth of the vector.
std::vector<TFeaturesEntry>& DatasetFeaturesRegistry() {
  static std::vector<TFeaturesEntry> registry;
  return registry;
}
}  // namespace

int ClassNameDistance(TClass cls, const String& name) {
  const String up = UpperCase(name);
  int steps = 0;
  for (TClass c = cls; c != nullptr; c = c->Parent, ++steps)
    if (UpperCase(c->Name) == up) return steps;
  return INT_MAX;
}

void RegisterDatasetFeaturesEh(std::unique_ptr<TDatasetFeaturesEh> features) {
  // An object without a class is dropped and freed on return, because ownership has already passed
  // to the parameter.
  if (!features || features->DataSetClass() == nullptr) return;
  String name = features->DataSetClass()->Name;
  DatasetFeaturesRegistry().push_back({name, std::move(features)});
}

TDatasetFeaturesEh* DatasetFeaturesForClass(TClass dataSetClass) {
  if (dataSetClass == nullptr) return nullptr;
  TDatasetFeaturesEh* best = nullptr;
  int bestDistance = INT_MAX;
  for (auto& entry : DatasetFeaturesRegistry()) {
    TClass served = entry.Features->DataSetClass();
    if (served == nullptr || !dataSetClass->InheritsFrom(served)) continue;
    const int d = ClassNameDistance(dataSetClass, entry.ClassName);
    // The first match is taken whatever its distance, since that can be INT_MAX: the name was
    // stored at registration, while SetDataSetClass may have changed the class later. The strict
    // comparison keeps the earlier of two equal entries.
    if (best == nullptr || d < bestDistance) {
      best = entry.Features.get();
      bestDistance = d;
    }
  }
  return best;
}

TDatasetFeaturesEh* DatasetFeaturesFor(TDataSet* dataSet) {
  return dataSet == nullptr ? nullptr : DatasetFeaturesForClass(dataSet->ClassType());
}

// Pointers obtained from DatasetFeaturesForClass dangle after this call.
void ClearDatasetFeatures() { DatasetFeaturesRegistry().clear(); }
