/*
 * Finds the aggregate calls in a page's memos, accumulates their values record by record and
 * answers them when the memo prints. AddItems walks the linked bands down to memo texts and the
 * expressions in them, and ParseName turns each call into a TfrxAggregateItem tied to the data
 * band it counts and the band it prints in. During the run AddValue feeds the items of a data
 * band, GetValue finds an item by the same properties the scan stored, and ResetBand starts it
 * afresh. StartKeep and EndKeep bracket records whose page is still open, so that page footers
 * count them after a reset.
 */
#include "report/model/frxAggregate.h"

#include <cstring>

#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxPages.h"
#include "report/model/frxUtils.h"
#include "report/model/frxVariables.h"

namespace {

// Folds one record's value into an accumulated one: Null values are left out.
void Combine(Variant& Into, const Variant& V, TfrxAggregateFunction Kind) {
  // The first value is taken as it is, so MIN and MAX never compare with an artificial zero. If no
  // record has a value, the result stays Null.
  if (Into.IsNull() || Into.IsEmpty()) {
    Into = V;
    return;
  }
  if (V.IsNull() || V.IsEmpty()) return;
  switch (Kind) {
    case agSum:
    case agAvg: Into = Into + V; break;
    case agMin:
      if (V < Into) Into = V;
      break;
    case agMax:
      if (V > Into) Into = V;
      break;
    case agCount: break;
  }
}

// The count includes records whose value was Null: 10, Null and 20 give 30 / 3 = 10. Without
// records the answer is Null, which also avoids a division by zero.
Variant Average(const Variant& Value, int Count) {
  if (Value.IsNull() || Count == 0) return Variant::NullValue();
  return Value / Variant(Count);
}

constexpr const char* kSkipChars = "!#$%&*+,-./=[]^|";
// The cast matters where char is signed: the bytes of non-ASCII letters would be negative there,
// and would pass for blanks.
bool IsSkipChar(char C) { return static_cast<unsigned char>(C) <= ' ' || std::strchr(kSkipChars, C) != nullptr; }

// Index of the closer matching the opener at From; quoted text does not count. The end
// of the text when unmatched.
size_t MatchingClose(const String& S, size_t From, char Open, char Close) {
  // Nesting is counted: in "(a(b)c)" from 0 the depth goes 1, 2, 1, 0 and the result is 6.
  int depth = 0;
  for (size_t i = From; i < S.size(); ++i) {
    const char c = S[i];
    if (c == '\'' || c == '"') {
      size_t q = S.find(c, i + 1);
      if (q == String::npos) return S.size();
      i = q;
    } else if (c == Open) {
      ++depth;
    } else if (c == Close) {
      if (--depth == 0) return i;
    }
  }
  return S.size();
}

// Ends the scan when variables refer to each other in a circle, as when A's text names B and B's
// names A.
constexpr int kMaxVariableDepth = 16;

}  // namespace

// ---------------- TfrxAggregateItem ----------------

void TfrxAggregateItem::Calc() {
  if (FDataBand == nullptr) return;
  if (!FDataBand->Visible() && !FCountInvisibleBands) return;
  FReport->SetCurObject(FMemoName);
  // COUNT evaluates nothing: its value stays Null and only the record counters below advance.
  Variant v = FAggregateFunction == agCount ? Variant::NullValue() : FReport->Calc(FExpression);
  // A condition adds 1 or 0, so a SUM over true, false, true gives 2.
  if (v.VType() == varBoolean) v = v.AsBoolean() ? 1 : 0;
  // A record goes to exactly one place: its vertical column, the kept values of a page footer, or
  // the item itself. The column is tested first, so keeping affects only column 0.
  if (FVColumn > 0) {
    const size_t col = static_cast<size_t>(FVColumn);
    if (FVColumnValue.size() <= col) {
      FVColumnValue.resize(col + 1, Variant::NullValue());
      FVColumnCount.resize(col + 1, 0);
    }
    ++FVColumnCount[col];
    Combine(FVColumnValue[col], v, FAggregateFunction);
  } else if (FKeeping) {
    ++FTempItemCount;
    Combine(FTempItemValue, v, FAggregateFunction);
  } else {
    ++FItemCount;
    Combine(FItemValue, v, FAggregateFunction);
  }
}

// Values collected since StartKeep are left alone, so they outlive the reset after a page footer
// and count for the next page. Without Force, a running total that has counted a record stays.
void TfrxAggregateItem::Reset(bool Force) {
  if (!Force && FDontReset && FItemCount > 0) return;
  FItemCount = 0;
  FItemValue = Variant::NullValue();
  FVColumnValue.clear();
  FVColumnCount.clear();
}

void TfrxAggregateItem::StartKeep() {
  // A repeated start is ignored; it would otherwise discard what has been kept so far.
  if (!FIsPageFooter || FKeeping) return;
  FKeeping = true;
  FTempItemCount = 0;
  FTempItemValue = Variant::NullValue();
}

void TfrxAggregateItem::EndKeep() {
  if (!FIsPageFooter || !FKeeping) return;
  FKeeping = false;
  FItemCount += FTempItemCount;
  // For AVG both sides are still sums, so the merge is exact: 30 from 2 records and a kept 12 from
  // 1 become 42 from 3, average 14.
  Combine(FItemValue, FTempItemValue, FAggregateFunction);
}

Variant TfrxAggregateItem::Value() const {
  Variant value = FItemValue;
  int count = FItemCount;
  // Column 0 is the horizontal total (Calc keeps it in the item value), also once
  // vertical columns have values of their own. Only an item counted per vertical column
  // has column values: any other (the total of a vertical band's own records, looked up
  // from a vertical footer cell) answers with its value in every column.
  if (FVColumn > 0 && !FVColumnValue.empty()) {
    const size_t col = static_cast<size_t>(FVColumn);
    // A column that no record reached answers Null, or 0 for COUNT.
    value = col < FVColumnValue.size() ? FVColumnValue[col] : Variant::NullValue();
    count = col < FVColumnCount.size() ? FVColumnCount[col] : 0;
  }
  switch (FAggregateFunction) {
    case agAvg: return Average(value, count);
    case agCount: return count;
    default: return value;
  }
}

// ---------------- TfrxAggregateList ----------------

TfrxAggregateList::TfrxAggregateList(TfrxReport* AReport) : FReport(AReport) {}

TfrxAggregateList::~TfrxAggregateList() = default;

void TfrxAggregateList::Clear() { FItems.clear(); }

// Splits a call at its top-level commas only: SUM(IIF(a, b, c), Data1, 1) yields "IIF(a, b, c)",
// "Data1" and "1". Commas in single quotes do not split either.
void TfrxAggregateList::ParseName(const String& ComplexName, TfrxBand* DefaultBand, TfrxComponent* Memo) {
  const size_t open = ComplexName.find('(');
  if (open == String::npos) return;
  const String name = UpperCase(Trim(ComplexName.substr(0, open)));
  size_t close = ComplexName.rfind(')');
  if (close == String::npos || close < open) close = ComplexName.size();
  const String inner = ComplexName.substr(open + 1, close - open - 1);
  std::vector<String> params;
  String current;
  int depth = 0;
  bool quoted = false;
  for (char c : inner) {
    if (c == '\'') quoted = !quoted;
    if (!quoted) {
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (c == ',' && depth == 0) {
        params.push_back(Trim(current));
        current.clear();
        continue;
      }
    }
    current += c;
  }
  params.push_back(Trim(current));
  if (params.size() > 3) params.resize(3);
  auto param = [&params](size_t i) { return i < params.size() ? params[i] : String(); };

  auto item = std::make_unique<TfrxAggregateItem>();
  item->FReport = FReport;
  item->FOriginalName = Trim(ComplexName);
  item->FMemoName = Memo->Name();
  if (name == "SUM") item->FAggregateFunction = agSum;
  else if (name == "AVG") item->FAggregateFunction = agAvg;
  else if (name == "MIN") item->FAggregateFunction = agMin;
  else if (name == "MAX") item->FAggregateFunction = agMax;
  else item->FAggregateFunction = agCount;
  String bandName, flags;
  // COUNT takes no expression, so its band and flags stand one place further left than in the
  // other calls.
  if (item->FAggregateFunction == agCount) {
    bandName = param(0);
    flags = param(1);
  } else {
    item->FExpression = param(0);
    bandName = param(1);
    flags = param(2);
  }
  // The default may be a band without data; the item then has no data band and counts nothing
  // unless the call names one. A name that finds no data band leaves the default in place.
  item->FDataBand = dynamic_cast<TfrxDataBand*>(DefaultBand);
  if (!bandName.empty())
    if (auto* band = dynamic_cast<TfrxDataBand*>(FReport->FindObject(bandName))) item->FDataBand = band;
  const int f = FlagsOf(flags);
  item->FCountInvisibleBands = (f & 1) != 0;
  item->FDontReset = (f & 2) != 0;
  // GetValue compares this pointer with the band passed at print time, so it must be the band the
  // memo prints in, which for a cell of a vertical band is not its parent.
  item->FParentBand = FPrintBand != nullptr ? FPrintBand : dynamic_cast<TfrxBand*>(Memo->Parent());
  item->FIsPageFooter = dynamic_cast<TfrxPageFooter*>(item->FParentBand) != nullptr;
  item->Reset(true);
  FItems.push_back(std::move(item));
}

int TfrxAggregateList::FlagsOf(const String& Text) const {
  if (Text.empty()) return 0;
  int f = 0;
  if (TryStrToInt(Text, f)) return f;
  // The call evaluates its flags as an expression ("1 + 0", a variable), and the lookup
  // compares with that value: the item must hold the same one, or no total is ever found.
  // A text that does not evaluate is reported by the call itself when it runs.
  try {
    String error;
    const Variant v = FReport->ExpressionCache()->Calc(Text, FReport->Script(), error);
    if (error.empty() && !v.IsNull() && !v.IsEmpty()) return v.AsInteger();
  } catch (const std::exception&) {
  }
  return 0;
}

// If the whole text is a variable's name, the variable's value is scanned in its place, since it
// may itself hold aggregate calls. A plain data set field cannot contain one and ends the scan.
void TfrxAggregateList::ScanExpression(const String& Text, TfrxBand* DefaultBand, TfrxComponent* Memo, int Depth) {
  if (Depth > kMaxVariableDepth) return;
  const String trimmed = Trim(Text);
  TfrxVariables* vars = FReport->Variables();
  const int index = vars->IndexOf(trimmed);
  if (index >= 0) {
    const Variant& v = vars->Items(index)->Value();
    ScanExpression(v.IsNull() || v.IsEmpty() ? String() : v.AsString(), DefaultBand, Memo, Depth + 1);
    return;
  }
  TfrxDataSet* ds = nullptr;
  String field;
  FReport->SplitDataSetField(trimmed, ds, field);
  if (ds != nullptr) return;
  FindAggregates(Text, DefaultBand, Memo, Depth);
}

void TfrxAggregateList::FindAggregates(const String& S, TfrxBand* DefaultBand, TfrxComponent* Memo, int Depth) {
  size_t i = 0;
  const size_t n = S.size();
  while (i < n) {
    const char c = S[i];
    if (IsSkipChar(c) || (c >= '0' && c <= '9')) {
      ++i;
    } else if (c == '\'' || c == '"') {
      const size_t q = S.find(c, i + 1);
      i = q == String::npos ? n : q + 1;
    } else if (c == '(' || c == '<') {
      // An unmatched opener gives the text's length: the rest is scanned as the inner part and the
      // loop ends.
      const size_t close = MatchingClose(S, i, c, c == '(' ? ')' : '>');
      FindAggregates(S.substr(i + 1, close > i + 1 ? close - i - 1 : 0), DefaultBand, Memo, Depth);
      i = close + 1;
    } else {
      size_t j = i;
      while (j < n && S[j] != '(' && !IsSkipChar(S[j])) ++j;
      const String word = UpperCase(S.substr(i, j - i));
      const bool aggregate = word == "SUM" || word == "MIN" || word == "MAX" || word == "AVG" || word == "COUNT";
      if (aggregate && j < n && S[j] == '(') {
        // The call is handed over whole and its arguments are not scanned again. In "10 + SUM(<a>)
        // / 2" the word starts at 5, the closer is at 12, and ParseName gets "SUM(<a>)".
        const size_t close = MatchingClose(S, j, '(', ')');
        ParseName(S.substr(i, std::min(close + 1, n) - i), DefaultBand, Memo);
        i = close + 1;
      } else {
        if (!aggregate && FReport->Variables()->IndexOf(S.substr(i, j - i)) >= 0)
          ScanExpression(S.substr(i, j - i), DefaultBand, Memo, Depth + 1);
        // After a function name this stops at its parenthesis, so the next turn scans the
        // arguments.
        i = j;
      }
    }
  }
}

void TfrxAggregateList::ScanMemo(TfrxComponent* c, TfrxBand* DefaultBand) {
  // Text objects: anything with a published Memo text that allows expressions.
  PPropInfo memoProp = GetPropInfo(c, "Memo");
  if (memoProp == nullptr || memoProp->Kind() != tkClass) return;
  if (PPropInfo allow = GetPropInfo(c, "AllowExpressions"))
    if (GetOrdProp(c, allow) == 0) return;
  auto* lines = dynamic_cast<TStrings*>(GetObjectProp(c, memoProp));
  if (lines == nullptr) return;
  String delimiters = "[,]";
  if (PPropInfo d = GetPropInfo(c, "ExpressionDelimiters")) delimiters = GetStrProp(c, d);
  // The delimiters are an opener and a closer around a comma: "[,]" gives "[" and "]". Without
  // both, no expression can be found.
  const size_t comma = delimiters.find(',');
  const String open = comma == String::npos ? delimiters : delimiters.substr(0, comma);
  const String close = comma == String::npos ? String() : delimiters.substr(comma + 1, 255);
  if (open.empty() || close.empty()) return;
  const String text = lines->Text();
  size_t from = 0;
  while ((from = text.find(open, from)) != String::npos) {
    int start = static_cast<int>(from) + 1, end = start;
    const String expr = frxGetBracketedExpression(text, open, close, start, end);
    // No expression was found here; stepping over the opener keeps the search from meeting it
    // forever.
    if (end <= start) {
      from += open.size();
      continue;
    }
    ScanExpression(expr, DefaultBand, c, 0);
    from = static_cast<size_t>(end);
  }
}

void TfrxAggregateList::ScanBand(TfrxBand* Band, TfrxBand* DefaultBand) {
  if (Band == nullptr) return;
  for (TfrxComponent* c : Band->Objects()) ScanMemo(c, DefaultBand);
}

void TfrxAggregateList::ScanCells(TfrxBand* Vertical, TfrxBand* DefaultBand) {
  if (Vertical == nullptr || FPage == nullptr) return;
  std::vector<TfrxBand*> vertical;
  for (TfrxComponent* c : FPage->Objects())
    if (auto* band = dynamic_cast<TfrxBand*>(c); band != nullptr && band->Vertical()) vertical.push_back(band);
  // Makes ParseName record the vertical band as the print band of the cells; it must be cleared at
  // the end, or later memos would be tied to this band too.
  FPrintBand = Vertical;
  for (TfrxComponent* c : FPage->Objects()) {
    auto* band = dynamic_cast<TfrxBand*>(c);
    if (band == nullptr || band->Vertical()) continue;
    if (dynamic_cast<TfrxReportSummary*>(band) != nullptr || dynamic_cast<TfrxPageFooter*>(band) != nullptr ||
        dynamic_cast<TfrxFooter*>(band) != nullptr || dynamic_cast<TfrxGroupFooter*>(band) != nullptr)
      continue;
    for (TfrxComponent* obj : band->Objects()) {
      // The first vertical band that holds the object across is the one it prints in.
      TfrxBand* host = nullptr;
      for (TfrxBand* v : vertical)
        if (obj->Left() >= v->Left() - 0.0001 && obj->Left() + obj->Width() <= v->Left() + v->Width() + 0.0001) {
          host = v;
          break;
        }
      if (host == Vertical) ScanMemo(obj, DefaultBand);
    }
  }
  FPrintBand = nullptr;
}

// The data band is the default for calls in its footer, its group footers and its cells. Detail
// bands recurse with themselves as default, so a detail's footer totals the detail's records.
void TfrxAggregateList::ScanDataBand(TfrxDataBand* Band) {
  ScanBand(Band->FFooter, Band);
  if (Band->FGroup != nullptr)
    for (TfrxBand* header : Band->FGroup->SubBands) ScanBand(header->FFooter, Band);
  // A vertical band's footers hold the cells of the rows that print in them (the row
  // totals of a cross-table); the band holds its own cells.
  if (Band->Vertical()) {
    ScanCells(Band->FFooter, Band);
    if (Band->FGroup != nullptr)
      for (TfrxBand* header : Band->FGroup->SubBands) ScanCells(header->FFooter, Band);
    ScanCells(Band, Band);
  }
  for (TfrxBand* detail : Band->SubBands)
    if (auto* data = dynamic_cast<TfrxDataBand*>(detail)) ScanDataBand(data);
}

// Items are appended, so scanning a page again without Clear would register its calls twice. Page
// footer, column footer and summary default to the first horizontal band; a page without
// horizontal bands skips them.
void TfrxAggregateList::AddItems(TfrxReportPage* Page) {
  FPage = Page;
  for (TfrxBand* band : Page->FHBands)
    if (auto* data = dynamic_cast<TfrxDataBand*>(band)) ScanDataBand(data);
  for (TfrxBand* band : Page->FVBands)
    if (auto* data = dynamic_cast<TfrxDataBand*>(band)) ScanDataBand(data);
  if (Page->FHBands.empty()) return;
  TfrxBand* first = Page->FHBands.front();
  ScanBand(Page->FindBand(TfrxPageFooter::StaticClass()), first);
  ScanBand(Page->FindBand(TfrxColumnFooter::StaticClass()), first);
  ScanBand(Page->FindBand(TfrxReportSummary::StaticClass()), first);
}

void TfrxAggregateList::AddValue(TfrxBand* Band, int VColumn) {
  for (auto& item : FItems)
    if (item->FDataBand == Band) {
      item->FVColumn = VColumn;
      item->Calc();
    }
}

// All properties must agree: print band, function, expression (ignoring case and outer blanks) and
// both flag bits. A null Band accepts any data band. Items for COUNT have an empty expression, so
// the lookup must pass an empty one. If two memos hold the same call, the first item answers for
// both.
Variant TfrxAggregateList::GetValue(TfrxBand* ParentBand, int VColumn, const String& Name,
                                    const String& Expression, TfrxBand* Band, int Flags) {
  const String name = UpperCase(Trim(Name));
  TfrxAggregateFunction kind = agCount;
  if (name == "SUM") kind = agSum;
  else if (name == "AVG") kind = agAvg;
  else if (name == "MIN") kind = agMin;
  else if (name == "MAX") kind = agMax;
  const String expr = Trim(Expression);
  for (auto& item : FItems) {
    if (item->FParentBand != ParentBand || item->FAggregateFunction != kind) continue;
    if (!AnsiSameText(item->FExpression, expr)) continue;
    if (Band != nullptr && item->FDataBand != Band) continue;
    if (item->FCountInvisibleBands != ((Flags & 1) != 0) || item->FDontReset != ((Flags & 2) != 0)) continue;
    item->FVColumn = VColumn;
    return item->Value();
  }
  return Variant::NullValue();
}

void TfrxAggregateList::ResetBand(TfrxBand* Band) {
  for (auto& item : FItems)
    if (item->FParentBand == Band) item->Reset();
}

// Unlike ResetBand, this also clears running totals.
void TfrxAggregateList::ResetAll() {
  for (auto& item : FItems) item->Reset(true);
}

void TfrxAggregateList::StartKeep() {
  for (auto& item : FItems) item->StartKeep();
}

void TfrxAggregateList::EndKeep() {
  for (auto& item : FItems) item->EndKeep();
}
