/*
 * Keeps the rows of a query in memory and lets a program move through, edit, search, filter and
 * sort them while attached controls follow. Opening fetches the rows into FStore, where each has a
 * slot number; FOrder lists the slots in fetch order, FView lists those that pass the filter in
 * sort order, and FCurrent is an index into FView. An edit works on the buffer FEditValues and
 * reaches the store when posted. Events go from TDataSet::DataEvent through the TDataSources to
 * their TDataLinks, each of which tracks a window of rows that holds the current one.
 */
#include "platform/rtl/Format.h"
#include "platform/db/DataSet.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>

#include "platform/db/FilterExpr.h"
#include "platform/rtl/ScopeGuard.h"

TRAVEL_IMPLEMENT_CLASS(TDataSet, TComponent)
TRAVEL_IMPLEMENT_CLASS(TDataSource, TComponent)
TRAVEL_IMPLEMENT_CLASS(TDataLink, TPersistent)

namespace {

// Blanks go first, then one pair of brackets or double quotes, so blanks inside the pair stay part
// of the name: " [First Name] " gives "First Name".
String TrimName(String s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (s.size() >= 2 && ((s.front() == '[' && s.back() == ']') || (s.front() == '"' && s.back() == '"')))
    s = s.substr(1, s.size() - 2);
  return s;
}

// Empty parts are dropped, so "A;;B;" gives A and B, and an empty text gives no names at all.
std::vector<String> SplitNames(const String& names, char sep) {
  std::vector<String> out;
  std::size_t b = 0;
  for (;;) {
    auto e = names.find(sep, b);
    String part = TrimName(names.substr(b, e == String::npos ? String::npos : e - b));
    if (!part.empty()) out.push_back(part);
    if (e == String::npos) break;
    b = e + 1;
  }
  return out;
}

// The key of a row as one text, for finding the row again among other rows; false when a
// key cell is Null (such a row has no key to be found by).
bool RowKeyText(const TRowStore& rows, std::uint32_t slot, const std::vector<int>& columns, std::string& out) {
  out.clear();
  for (int column : columns) {
    const TDbCellView cell = rows.CellView(slot, column);
    if (cell.Kind == TDbKind::Null) return false;
    // The kind goes in front of the value, so that an integer and a float whose bytes happen to
    // agree still make different keys.
    out.push_back(static_cast<char>(cell.Kind));
    switch (cell.Kind) {
      case TDbKind::String:
      case TDbKind::Blob: {
        // The length goes before the bytes, so that neighbouring cells cannot run together: ("ab",
        // "c") and ("a", "bc") would otherwise give the same key text.
        const std::uint64_t n = cell.Bytes.size();
        out.append(reinterpret_cast<const char*>(&n), sizeof n);
        out.append(cell.Bytes);
        break;
      }
      case TDbKind::Float:
      case TDbKind::DateTime: out.append(reinterpret_cast<const char*>(&cell.Dbl), sizeof cell.Dbl); break;
      default: out.append(reinterpret_cast<const char*>(&cell.Int), sizeof cell.Int); break;
    }
  }
  return true;
}

// The slot of each row by its key: only keys that one row alone has (a key shared by two
// rows names neither).
constexpr std::uint32_t SharedKey = UINT32_MAX;
std::unordered_map<std::string, std::uint32_t> SlotsByKey(const TRowStore& rows, const std::vector<int>& columns) {
  std::unordered_map<std::string, std::uint32_t> out;
  out.reserve(rows.RowCount());
  std::string key;
  for (std::uint32_t slot = 0; slot < rows.SlotCount(); ++slot) {
    if (!rows.Contains(slot) || !RowKeyText(rows, slot, columns, key)) continue;
    auto [it, added] = out.emplace(key, slot);
    // The entry stays in the map, marked, instead of being erased: a third row with the same key
    // would otherwise be added as if it were the only one.
    if (!added) it->second = SharedKey;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Life

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {
  FFields.FDataSet = this;
  FAggFields.FDataSet = this;
}

TDataSet::~TDataSet() {
  // The sources and links hear that the data set is gone while it is still whole.
  auto sources = FDataSources;
  // The loop runs over a copy because SetDataSet(nullptr) erases the source from FDataSources.
  for (TDataSource* s : sources) s->SetDataSet(nullptr);
  FView.clear();
  FFields.Clear();
  FAggFields.Clear();
}

void TDataSet::CheckActive() const {
  if (FState == dsInactive) DatabaseError(SDb::DataSetClosed, Name());
}

// The opening state passes as well, because fields may still be set up while OpenCursor runs.
void TDataSet::CheckInactive() const {
  if (FState != dsInactive && FState != dsOpening) DatabaseError(SDb::DataSetOpen, Name());
}

void TDataSet::CheckEditing() const {
  if (!Editing()) DatabaseError(SDb::NotEditing, Name());
}

void TDataSet::CheckCanModify() const {
  if (!CanModify()) DatabaseError(SDb::DataSetReadOnly, Name());
}

void TDataSet::SetActive(bool value) {
  if (value == Active()) return;
  if (value) {
    if (BeforeOpen) BeforeOpen(this);
    // Set directly and not through SetState, so the sources hear nothing while the rows are still
    // being fetched. They first hear of the opening at SetState(dsBrowse) below, when fields, rows
    // and the current position are in place.
    FState = dsOpening;
    try {
      OpenCursor();
    } catch (...) {
      // A failed opening may have left fields or rows half made; CloseCursor takes them away
      // before the error goes on, and the data set can be opened again.
      CloseCursor();
      FState = dsInactive;
      throw;
    }
    FState = dsInactive;
    SetState(dsBrowse);
    if (AfterOpen) AfterOpen(this);
    if (!IsEmpty()) DoAfterScroll();
  } else {
    if (BeforeClose) BeforeClose(this);
    // The sources hear of the closing before CloseCursor drops the fields and rows, so links go
    // inactive while what they refer to still exists.
    SetState(dsInactive);
    CloseCursor();
    if (AfterClose) AfterClose(this);
  }
}

void TDataSet::AssignFieldDefs(const std::vector<TFieldDef>& Columns) {
  FFieldDefs.Clear();
  for (const auto& c : Columns) {
    // Two result columns of one name (joins): the later one gets a numbered name.
    String name = c.Name;
    // Names must be unique because BindFields finds a field's column by name. Columns ID, ID, ID
    // become ID, ID_1, ID_2; a number already in use is passed over.
    for (int k = 1; FFieldDefs.IndexOf(name) >= 0; ++k) name = c.Name + "_" + std::to_string(k);
    TFieldDef& d = FFieldDefs.Add(name, c.DataType, c.Size, c.Required);
    d.Precision = c.Precision;
  }
  FFieldDefs.Updated = true;
}

// Learns the columns by running the whole fetch and dropping its rows. The Updated flag that
// AssignFieldDefs sets keeps a second call from fetching again.
void TDataSet::UpdateFieldDefs() {
  if (Active() || FFieldDefs.Updated) return;
  TFetched fetched;
  InternalFetch(fetched);
  AssignFieldDefs(fetched.Columns);
}

void TDataSet::OpenCursor() {
  TFetched fetched;
  InternalFetch(fetched);
  AssignFieldDefs(fetched.Columns);
  // Fields that exist before the opening are kept and only bound to their columns; without them a
  // field is made here for each column, in column order.
  FDefaultFields = FFields.Count() == 0;
  if (FDefaultFields) {
    for (int i = 0; i < FFieldDefs.Count(); ++i) {
      const TFieldDef& d = FFieldDefs.Items(i);
      auto* f = CreateAs<TField>(d.FieldClass());
      f->FFieldName = d.Name;
      f->FDataType = d.DataType;
      if (d.Size > 0 && (d.DataType == ftString || d.DataType == ftFixedChar || d.DataType == ftWideString)) f->FSize = d.Size;
      f->FRequired = d.Required;
      f->FDataSet = this;
      f->FDefaultField = true;
      FFields.Add(f);
    }
  }
  BindFields();
  AdoptRows(std::move(fetched.Rows), fetched.Key);
  FFilterExpr.reset();
  // CloseCursor drops the parsed filter but not its text, so it is parsed again here. RebuildView
  // then binds its names to the columns of this opening.
  if (!FFilterText.empty()) FFilterExpr = std::make_unique<TFilterExpression>(FFilterText);
  RebuildView(-1);
  FCurrent = FView.empty() ? -1 : 0;
  FBof = true;
  FEof = FView.empty();
}

// Ties each field to its column. FFieldNo counts from 1 while the store counts from 0, so the
// fourth column has FFieldNo 4 and is read as cell 3; zero or less means that no column stands
// behind the field.
void TDataSet::BindFields() {
  for (int i = 0; i < FFields.Count(); ++i) {
    TField* f = FFields.Fields(i);
    if (f->FFieldKind != fkData) {
      f->FFieldNo = -1;
      continue;
    }
    int k = FFieldDefs.IndexOf(f->FFieldName);
    if (k < 0) DatabaseError(Format(SDb::FieldNotFound, {f->FFieldName}), Name());
    f->FFieldNo = k + 1;
    // Persistent fields take the column's type where theirs is only the class default.
    if (f->FDataType == ftUnknown) f->FDataType = FFieldDefs.Items(k).DataType;
  }
  // An aggregate that does not read keeps the data set from opening, as a field without
  // its column does.
  for (int i = 0; i < FAggFields.Count(); ++i) {
    auto* f = static_cast<TAggregateField*>(FAggFields.Fields(i));
    f->FFieldNo = -1;
    f->FPrepared = false;
    if (f->FActive) f->Prepare();
  }
}

// The fetched rows become the cached rows, in fetch order. When the rows read before and
// the rows read now have the same key, a row read again takes the slot it had, and so keeps
// its bookmark; the others take slots after the last one.
void TDataSet::AdoptRows(TRowStore rows, const TRowKey& key) {
  // The view holds slots of the old store, so it is emptied before that store is replaced.
  FView.clear();
  RowsChanged();
  if (rows.ColumnCount() != FFieldDefs.Count()) {
    // Rows of another width (a refresh after the table changed): cut or padded with Nulls
    // to the field definitions.
    TRowStore fitted(FFieldDefs.Count());
    std::vector<TDbValue> row;
    for (std::uint32_t slot = 0; slot < rows.SlotCount(); ++slot) {
      if (!rows.Contains(slot)) continue;
      rows.Decode(slot, row);
      fitted.Add(row);
    }
    rows = std::move(fitted);
  }
  // Slots can be carried over only when both fetches name the same key, there are old rows to
  // match and the widths agree. The new rows must also fill their slots without gaps, since the
  // loops below take a row's number for its slot.
  const bool keep = !key.Columns.empty() && key == FKey && FStore.RowCount() > 0 &&
                    rows.ColumnCount() == FStore.ColumnCount() && rows.SlotCount() == rows.RowCount();
  FKey = key;
  if (!keep) {
    // Bookmarks are FIdBase plus the slot, so moving the base past the old slots makes the old
    // bookmarks invalid. With base 0 and 100 old slots, bookmark "7" now works out to slot -93,
    // which IndexOfId refuses.
    FIdBase += FStore.SlotCount();
    FStore = std::move(rows);
    FOrder.AssignRange(FStore.SlotCount());
    return;
  }
  const auto before = SlotsByKey(FStore, key.Columns);
  const auto now = SlotsByKey(rows, key.Columns);
  std::vector<std::uint32_t> to(rows.SlotCount());
  // New rows are numbered from here, past every old slot, so a row that was not there before does
  // not answer to the bookmark of one that has gone.
  std::uint32_t next = FStore.SlotCount();
  bool inPlace = true;
  std::string text;
  for (std::uint32_t row = 0; row < rows.SlotCount(); ++row) {
    std::uint32_t slot = SharedKey;
    if (RowKeyText(rows, row, key.Columns, text)) {
      auto it = before.find(text);
      // Both sides must have the key once only. A key shared among the new rows is stored as
      // SharedKey, which equals no row number; one shared among the old rows hands over SharedKey
      // itself. Either way the row gets a new slot.
      if (it != before.end() && now.at(text) == row) slot = it->second;
    }
    to[row] = slot != SharedKey ? slot : next++;
    inPlace = inPlace && to[row] == row;
  }
  // The end must agree too. With 5 old slots and 3 rows read that match slots 0 to 2, each row is
  // in its place but next is 5, so the rows are renumbered into a range of 5 and the two vacated
  // slots stay behind them.
  inPlace = inPlace && next == rows.SlotCount();
  if (!inPlace) rows.Renumber(to, next);
  FStore = std::move(rows);
  if (inPlace) FOrder.AssignRange(FStore.SlotCount());
  else FOrder.Assign(std::move(to));
}

void TDataSet::CloseCursor() {
  // Taken before the store is reset, while its slot count is still known; bookmarks of this
  // opening then stay invalid after the next one.
  FIdBase += FStore.SlotCount();
  FStore.Reset(0);
  FKey = TRowKey();
  FOrder.clear();
  FView.clear();
  FEditValues.clear();
  FCurrent = -1;
  FInsertAt = -1;
  FOverride = -1;
  FBof = FEof = true;
  FModified = false;
  FFilterExpr.reset();
  FSortFields.clear();
  FFields.Clear(true);
  // The fields that outlive the closing lose their column. FieldValue gives Null for a field
  // number of 0 until BindFields sets it again.
  for (int i = 0; i < FFields.Count(); ++i) FFields.Fields(i)->FFieldNo = 0;
  for (int i = 0; i < FAggFields.Count(); ++i) static_cast<TAggregateField*>(FAggFields.Fields(i))->FPrepared = false;
  RowsChanged();
}

// Adds the rows after those already cached, then applies filter and sort to the whole and goes to
// the first row. A pending edit is posted or cancelled before that.
void TDataSet::LoadRows(std::vector<std::vector<TDbValue>> rows) {
  CheckActive();
  CheckBrowseMode();
  for (auto& row : rows) FOrder.push_back(FStore.Add(row));
  RebuildView(-1);
  FCurrent = FView.empty() ? -1 : 0;
  FBof = true;
  FEof = FView.empty();
  DataEvent(deDataSetChange);
}

void TDataSet::SetState(TDataSetState value) {
  if (FState == value) return;
  FState = value;
  // Each change of state starts with a clean flag, so an edit counts as modified only through what
  // is written after it began.
  FModified = false;
  DataEvent(deUpdateState);
}

void TDataSet::FieldsChanged() {
  if (Active()) DataEvent(deFieldListChange);
}

TField* TDataSet::FieldByName(const String& name) const {
  TField* f = FindField(name);
  if (!f) DatabaseError(Format(SDb::FieldNotFound, {name}), Name());
  return f;
}

// Data fields are searched first, so one of them hides an aggregate field of the same name.
TField* TDataSet::FindField(const String& name) const {
  TField* f = FFields.FindField(name);
  return f ? f : FAggFields.FindField(name);
}

// Allowed only while closed or opening. A negative size leaves the size that the field class sets
// for itself.
TField* TDataSet::CreateField(TClass fieldClass, const String& fieldName, int size) {
  CheckInactive();
  auto* f = CreateAs<TField>(fieldClass);
  f->FFieldName = fieldName;
  if (size >= 0) f->SetSize(size);
  f->SetDataSet(this);
  return f;
}

// ---------------------------------------------------------------------------------------
// Row access

int TDataSet::VirtualCount() const {
  // Virtual indexes count the view's rows with the row being inserted put in at FInsertAt. The
  // links work in these numbers, so a new row takes a line of its own before it is posted.
  return static_cast<int>(FView.size()) + (FState == dsInsert ? 1 : 0);
}

int TDataSet::VirtualCurrent() const { return FState == dsInsert ? FInsertAt : FCurrent; }

// With 3 rows in the view and an insert at 1, index 0 is view row 0, index 1 the edit buffer,
// index 2 view row 1 and index 3 view row 2. During an edit the current row comes from the buffer,
// so controls see the values not yet posted.
TDataSet::TRowRef TDataSet::VirtualRow(int index) const {
  if (FState == dsInsert) {
    if (index == FInsertAt) return {&FEditValues, -1};
    if (index > FInsertAt) --index;
  } else if (FState == dsEdit && index == FCurrent) {
    return {&FEditValues, -1};
  }
  if (index < 0 || index >= static_cast<int>(FView.size())) return {};
  return {nullptr, FView[static_cast<std::size_t>(index)]};
}

TDataSet::TRowRef TDataSet::ActiveRow() const {
  // The row under test by OnFilterRecord comes first: it is not in the view, which RebuildView has
  // just emptied, and can be reached by its slot alone. Next comes a row that a link asked for,
  // and last the current one.
  if (FFilterSlot >= 0) return {nullptr, FFilterSlot};
  if (FOverride >= 0) return VirtualRow(FOverride);
  return VirtualRow(VirtualCurrent());
}

TDbValue TDataSet::FieldValue(const TField* field) const {
  // Browsing: the current row of the view (the common case, read for every field of
  // every row a list shows).
  if (const TDbCellView* cell = FieldCell(field)) return cell->Value();
  int no = field->FFieldNo;
  TRowRef row = ActiveRow();
  if (row.Buffer) return no > 0 && no <= static_cast<int>(row.Buffer->size()) ? (*row.Buffer)[static_cast<std::size_t>(no - 1)] : TDbValue();
  if (row.Slot < 0 || no <= 0) return {};
  return FStore.Cell(static_cast<std::uint32_t>(row.Slot), no - 1);
}

bool TDataSet::RowCellViews(std::vector<TDbCellView>& out) const {
  // False while the fields do not read straight from the cached current row; the caller must then
  // go through FieldValue, which knows the edit buffer and the other cases.
  if (!ReadsCachedRow()) return false;
  if (FCurrent < 0 || FCurrent >= static_cast<int>(FView.size()))
    out.assign(static_cast<std::size_t>(FStore.ColumnCount()), TDbCellView());
  else
    FStore.CellViews(FView[static_cast<std::size_t>(FCurrent)], out);
  return true;
}

// The store is not touched before Post, so during an edit it still has the value from before. A
// row being inserted has no old value and gives Null.
TDbValue TDataSet::OldFieldValue(const TField* field) const {
  if (FState == dsInsert || FCurrent < 0 || FCurrent >= static_cast<int>(FView.size()) || field->FFieldNo <= 0) return {};
  return FStore.Cell(FView[static_cast<std::size_t>(FCurrent)], field->FFieldNo - 1);
}

void TDataSet::SetFieldValue(TField* field, const TDbValue& value) {
  CheckActive();
  CheckEditing();
  if (field->FReadOnly || field->FFieldKind != fkData) DatabaseError(Format(SDb::FieldReadOnly, {field->DisplayName()}), Name());
  int no = field->FFieldNo;
  if (no <= 0 || no > static_cast<int>(FEditValues.size())) DatabaseError(Format(SDb::FieldNotFound, {field->FieldName()}), Name());
  // Checked before the buffer changes, so a refused value leaves the old one in place and no event
  // is sent.
  field->Validate(value);
  FEditValues[static_cast<std::size_t>(no - 1)] = value;
  // This event also sets FModified, which makes CheckBrowseMode post the edit instead of
  // cancelling it.
  DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(field));
  // The value is in the row and the controls have heard of it; now the field's own event.
  if (field->OnChange) field->OnChange(field);
}

// Works on the rows of the view, so rows filtered out do not count, nor do values still in the
// edit buffer. SUM and AVG without a usable value and MIN and MAX over Nulls give Null, while
// COUNT gives 0.
TDbValue TDataSet::GetAggregateValue(const TAggregateField* field) const {
  if (!Active() || !field->FActive || !field->FPrepared) return {};
  using TAggregate = TAggregateField::TAggregate;
  const int column = field->FColumn;
  // No column means that rows are counted, whatever their cells hold; a COUNT with a column leaves
  // out its Nulls.
  if (column < 0) return TDbValue::Integer(static_cast<std::int64_t>(FView.size()));
  const bool amounts = field->FResultType == ftBCD;
  // Sums of whole numbers and of amounts (in ten-thousandths) stay exact while they fit;
  // the double sum serves the rest and the average.
  std::int64_t count = 0, exactSum = 0;
  bool exact = true;
  double floatSum = 0;
  TDbValue best;
  for (std::size_t i = 0; i < FView.size(); ++i) {
    TDbCellView cell = FStore.CellView(FView[i], column);
    if (cell.Kind == TDbKind::Null) continue;
    switch (field->FAggregate) {
      case TAggregate::Sum:
      case TAggregate::Avg: {
        double d;
        // The continue statements here go on to the next row and so skip the count at the end of
        // the loop. The average of "10", "x" and 20 is therefore 15 and not 10.
        if (cell.Kind == TDbKind::String) {
          // A number kept as text (the embedded database keeps what it was given).
          if (!TryStrToFloat(String(cell.Bytes), d)) continue;
        } else if (cell.Kind == TDbKind::Blob) {
          continue;
        } else {
          d = cell.ToDouble();
        }
        floatSum += d;
        std::int64_t part = 0;
        // An amount is added in its scaled form: 0.10 and 0.20 are 1000 and 2000, together exactly
        // 3000 or 0.30, where doubles would leave a rounding error.
        if (amounts) part = cell.Kind == TDbKind::Currency ? cell.Int : Currency::FromDouble(d).Value;
        else if (cell.Kind == TDbKind::Integer) part = cell.Int;
        else exact = false;
        // An overflow switches the exact sum off for good. The double sum has been kept for each
        // value so far and can take over at once.
        if (exact && __builtin_add_overflow(exactSum, part, &exactSum)) exact = false;
        break;
      }
      case TAggregate::Min:
      case TAggregate::Max: {
        TDbValue v = cell.Value();
        int order = best.IsNull() ? 0 : CompareDbValues(v, best);
        if (best.IsNull() || (field->FAggregate == TAggregate::Min ? order < 0 : order > 0)) best = std::move(v);
        break;
      }
      case TAggregate::Count: break;
    }
    ++count;
  }
  switch (field->FAggregate) {
    case TAggregate::Count: return TDbValue::Integer(count);
    case TAggregate::Min:
    case TAggregate::Max: return best;
    case TAggregate::Sum:
      if (count == 0) return {};
      if (amounts) return TDbValue::Curr(exact ? Currency::FromScaled(exactSum) : Currency::FromDouble(floatSum));
      if (field->FResultType == ftLargeint && exact) return TDbValue::Integer(exactSum);
      return TDbValue::Float(floatSum);
    case TAggregate::Avg:
      if (count == 0) return {};
      return TDbValue::Float(floatSum / static_cast<double>(count));
  }
  return {};
}

TDbValue TDataSet::LookupValue(const TField* field) const {
  TDataSet* ds = field->FLookupDataSet;
  if (!ds || !ds->Active() || field->FLookupResultField.empty()) return {};
  std::vector<TDbValue> keys;
  // The key values come from this data set's current row and are matched by position against the
  // lookup data set's key fields. The first match supplies the value; no match gives Null.
  for (TField* k : FieldList(field->FKeyFields)) keys.push_back(k->DbValue());
  auto r = ds->Lookup(field->FLookupKeyFields, keys, field->FLookupResultField);
  return r.empty() ? TDbValue() : r[0];
}

// ---------------------------------------------------------------------------------------
// Navigation

bool TDataSet::IsEmpty() const { return !Active() || (FView.empty() && FState != dsInsert); }

// Counts the rows that pass the filter; the row being inserted is left out, unlike in
// VirtualCount.
int TDataSet::RecordCount() const {
  CheckActive();
  return static_cast<int>(FView.size());
}

int TDataSet::RecNo() const {
  if (!Active() || FState == dsInsert || FCurrent < 0) return -1;
  return FCurrent + 1;
}

// Counts from 1. A number outside the view is ignored without an error, but a pending edit has
// been settled by then.
void TDataSet::SetRecNo(int value) {
  CheckBrowseMode();
  if (value < 1 || value > static_cast<int>(FView.size()) || value - 1 == FCurrent) return;
  DoBeforeScroll();
  SetCurrent(value - 1);
  FBof = FEof = false;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

void TDataSet::DoBeforeScroll() {
  if (BeforeScroll) BeforeScroll(this);
}

void TDataSet::DoAfterScroll() {
  if (AfterScroll) AfterScroll(this);
}

void TDataSet::SetCurrent(int index) {
  FCurrent = index;
  // A row that a link had selected for reading was counted in the old position, so the move ends
  // that selection and the fields read the current row again.
  FOverride = -1;
}

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  SetCurrent(FView.empty() ? -1 : 0);
  FBof = true;
  FEof = FView.empty();
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  SetCurrent(static_cast<int>(FView.size()) - 1);
  FEof = true;
  FBof = FView.empty();
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

// Answers the rows really moved. From index 8 of 10 rows, a distance of 5 stops at index 9, sets
// FEof and answers 1. Reaching the last row exactly does not set FEof; the next step past it does,
// so a loop that runs until Eof also handles the last row.
int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  int moved = 0;
  DoBeforeScroll();
  if ((distance > 0 && !FEof) || (distance < 0 && !FBof)) {
    FBof = FEof = false;
    int count = static_cast<int>(FView.size());
    int target = FCurrent + distance;
    if (target >= count) {
      target = count - 1;
      FEof = true;
    }
    if (target < 0) {
      target = count == 0 ? -1 : 0;
      FBof = true;
    }
    if (count == 0) FBof = FEof = true;
    moved = target - FCurrent;
    SetCurrent(target);
    // Hitting an end sends the general change event, since a pure scroll event would not tell the
    // controls that Bof or Eof changed.
    if (FEof || FBof) DataEvent(deDataSetChange);
    else DataEvent(deDataSetScroll, moved);
    DoAfterScroll();
  }
  return moved;
}

// ---------------------------------------------------------------------------------------
// Editing

void TDataSet::Edit() {
  if (Editing()) return;
  CheckActive();
  // There is no row to edit in an empty view, so a new one is begun instead.
  if (FView.empty()) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  if (BeforeEdit) BeforeEdit(this);
  // The buffer is filled before the state changes, because from dsEdit on the current row is read
  // from the buffer, and the controls may read it on hearing of the new state.
  FStore.Decode(FView[static_cast<std::size_t>(FCurrent)], FEditValues);
  SetState(dsEdit);
  DataEvent(deRecordChange);
  if (AfterEdit) AfterEdit(this);
}

void TDataSet::Insert() {
  CheckBrowseMode();
  CheckCanModify();
  if (BeforeInsert) BeforeInsert(this);
  DoBeforeScroll();
  // The new row goes before the current one; in an empty view it becomes row 0.
  FInsertAt = FCurrent < 0 ? 0 : FCurrent;
  FEditValues.assign(static_cast<std::size_t>(FFieldDefs.Count()), TDbValue());
  FOverride = -1;
  SetState(dsInsert);
  if (OnNewRecord) OnNewRecord(this);
  // Defaults set by OnNewRecord do not count as changes. A new row that nobody touched is thus
  // cancelled and not posted when the user moves away.
  FModified = false;
  DataEvent(deDataSetChange);
  if (AfterInsert) AfterInsert(this);
  DoAfterScroll();
}

void TDataSet::Append() {
  CheckBrowseMode();
  CheckCanModify();
  if (BeforeInsert) BeforeInsert(this);
  DoBeforeScroll();
  // One past the last row of the view, so Post adds the row at the end and Cancel must bring the
  // position back into range.
  FInsertAt = static_cast<int>(FView.size());
  FEditValues.assign(static_cast<std::size_t>(FFieldDefs.Count()), TDbValue());
  FOverride = -1;
  SetState(dsInsert);
  FEof = true;
  if (OnNewRecord) OnNewRecord(this);
  FModified = false;
  DataEvent(deDataSetChange);
  if (AfterInsert) AfterInsert(this);
  DoAfterScroll();
}

// Asks the controls to write their unsaved input into the fields. It raises when no edit is under
// way.
void TDataSet::UpdateRecord() {
  CheckEditing();
  DataEvent(deUpdateRecord);
}

void TDataSet::CheckRequired() {
  for (int i = 0; i < FFields.Count(); ++i) {
    TField* f = FFields.Fields(i);
    if (f->FRequired && f->FFieldKind == fkData && !f->FReadOnly && f->IsNull()) {
      // The control gets the focus before the error is raised, as nothing after it runs.
      f->FocusControl();
      DatabaseError(Format(SDb::FieldRequired, {f->DisplayName()}), Name());
    }
  }
}

void TDataSet::Post() {
  UpdateRecord();
  // A handler of the update event may itself have posted or cancelled the edit; there is then
  // nothing left to do.
  if (!Editing()) return;
  DataEvent(deCheckBrowseMode);
  // Runs before the required fields are checked, so a handler can still fill them in. An error
  // here or in the check leaves the data set editing, with the buffer intact.
  if (BeforePost) BeforePost(this);
  CheckRequired();
  if (FState == dsEdit) {
    // The row keeps its slot, and so its bookmark. It also keeps its place in the view, even if
    // its new values no longer fit the filter or sort; these are applied again at the next
    // RebuildView.
    FStore.Replace(FView[static_cast<std::size_t>(FCurrent)], FEditValues);
  } else {
    std::uint32_t slot = FStore.Add(FEditValues);
    // Keep the fetch order in step with the view: before the row it was inserted at.
    int pos = FInsertAt < static_cast<int>(FView.size()) ? FOrder.IndexOf(FView[static_cast<std::size_t>(FInsertAt)]) : -1;
    // The row is placed by its neighbour, because view and fetch order can differ. With fetch
    // order 4, 5, 6, 7 and a filtered view 5, 7, an insert at view index 1 goes before slot 7 and
    // gives 4, 5, 6, 8, 7. At the end of the view it goes to the end of the fetch order.
    FOrder.Insert(pos < 0 ? FOrder.size() : static_cast<std::size_t>(pos), slot);
    FView.Insert(static_cast<std::size_t>(FInsertAt), slot);
    SetCurrent(FInsertAt);
  }
  RowsChanged();
  FEditValues.clear();
  FInsertAt = -1;
  FBof = FEof = false;
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterPost) AfterPost(this);
}

void TDataSet::Cancel() {
  if (!Editing()) return;
  DataEvent(deCheckBrowseMode);
  if (BeforeCancel) BeforeCancel(this);
  bool wasInsert = FState == dsInsert;
  FEditValues.clear();
  if (wasInsert) {
    // Back on the row the insert was made at (the last one after an append).
    int n = static_cast<int>(FView.size());
    // After an append to 3 rows FInsertAt is 3, and the smaller of 3 and 2 puts the position on
    // the last row. An insert returns to the row it was made before.
    SetCurrent(n == 0 ? -1 : std::min(FInsertAt, n - 1));
    FBof = FEof = n == 0;
  }
  FInsertAt = -1;
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterCancel) AfterCancel(this);
}

void TDataSet::Delete() {
  CheckActive();
  // A row being inserted is not in the store yet, so deleting it means giving up the insert.
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (FView.empty()) DatabaseError(SDb::DataSetEmpty, Name());
  DataEvent(deCheckBrowseMode);
  if (BeforeDelete) BeforeDelete(this);
  DoBeforeScroll();
  std::uint32_t slot = FView[static_cast<std::size_t>(FCurrent)];
  // The slot leaves the view and the fetch order before the store drops it, so neither list is
  // left naming a removed row.
  FView.Erase(static_cast<std::size_t>(FCurrent));
  FOrder.Erase(static_cast<std::size_t>(FOrder.IndexOf(slot)));
  FStore.Remove(slot);
  RowsChanged();
  int n = static_cast<int>(FView.size());
  // The next row moves into the freed index and becomes current; after the last of 5 rows is
  // deleted, index 4 becomes 3.
  SetCurrent(n == 0 ? -1 : std::min(FCurrent, n - 1));
  FBof = n == 0;
  FEof = n == 0;
  FEditValues.clear();
  // A deletion during an edit ends that edit too; its values were dropped with the buffer above.
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  if (AfterDelete) AfterDelete(this);
  DoAfterScroll();
}

// Called before moves, searches and changes of the view, all of which need the data set out of
// edit and insert mode. An error from Post goes through to the caller, which then does not go on.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode);
  if (Editing()) {
    // Input still held by a control must reach the fields first: writing it sets FModified, which
    // decides between posting and cancelling.
    UpdateRecord();
    if (FModified) Post();
    else Cancel();
  }
}

// Values go to the fields by position in the field list. Surplus values are ignored, and fields
// without one keep what Append and OnNewRecord gave them.
void TDataSet::AppendRecord(const std::vector<TDbValue>& values) {
  Append();
  for (std::size_t i = 0; i < values.size() && static_cast<int>(i) < FFields.Count(); ++i)
    FFields.Fields(static_cast<int>(i))->SetDbValue(values[i]);
  Post();
}

void TDataSet::InsertRecord(const std::vector<TDbValue>& values) {
  Insert();
  for (std::size_t i = 0; i < values.size() && static_cast<int>(i) < FFields.Count(); ++i)
    FFields.Fields(static_cast<int>(i))->SetDbValue(values[i]);
  Post();
}

void TDataSet::ClearFields() {
  CheckEditing();
  std::fill(FEditValues.begin(), FEditValues.end(), TDbValue());
  DataEvent(deDataSetChange);
}

// ---------------------------------------------------------------------------------------
// Bookmarks

TBookmark TDataSet::GetBookmark() const {
  if (!BookmarkAvailable()) return TBookmark();
  // With FIdBase 100, the row in slot 7 has the bookmark "107". It names the slot and not the
  // position, so it still finds the row after a sort.
  return std::to_string(FIdBase + FView[static_cast<std::size_t>(ActiveViewIndex())]);
}

// The cached row the fields read: a grid reading another row of its window through the
// link's ActiveRecord asks for that row's bookmark. -1 for the row being inserted.
int TDataSet::ActiveViewIndex() const {
  if (FOverride < 0) return FState == dsInsert ? -1 : FCurrent;
  int index = FOverride;
  if (FState == dsInsert) {
    if (index == FInsertAt) return -1;
    // Rows after the one being inserted stand one further along in virtual numbering than in the
    // view.
    if (index > FInsertAt) --index;
  }
  return index;
}

bool TDataSet::BookmarkAvailable() const {
  int index = ActiveViewIndex();
  return Active() && index >= 0 && index < static_cast<int>(FView.size());
}

std::int64_t TDataSet::ParseBookmark(const TBookmark& b) const {
  // Eighteen digits fit a 64-bit integer with room to spare, so the sum below cannot overflow. The
  // -1 for a malformed text never names a row, because IndexOfId refuses negative slots.
  if (b.empty() || b.size() > 18) return -1;
  std::int64_t id = 0;
  for (char c : b) {
    if (c < '0' || c > '9') return -1;
    id = id * 10 + (c - '0');
  }
  return id;
}

int TDataSet::IndexOfId(std::int64_t id) const {
  std::int64_t slot = id - FIdBase;
  if (slot < 0 || !FStore.Contains(static_cast<std::uint32_t>(slot))) return -1;
  // The slot may exist and still give -1 here, when the filter hides its row.
  return FView.IndexOf(static_cast<std::uint32_t>(slot));
}

bool TDataSet::BookmarkValid(const TBookmark& b) const {
  return Active() && IndexOfId(ParseBookmark(b)) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& b) {
  CheckBrowseMode();
  int i = IndexOfId(ParseBookmark(b));
  if (i < 0) DatabaseError(SDb::InvalidBookmark, Name());
  DoBeforeScroll();
  SetCurrent(i);
  FBof = FEof = false;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

int TDataSet::CompareBookmarks(const TBookmark& b1, const TBookmark& b2) const {
  // No bookmark sorts before any bookmark, and two empty ones are equal.
  if (b1.empty() || b2.empty()) return (b1.empty() ? 0 : 1) - (b2.empty() ? 0 : 1);
  std::int64_t id1 = ParseBookmark(b1), id2 = ParseBookmark(b2);
  if (id1 == id2) return 0;
  int p1 = IndexOfId(id1), p2 = IndexOfId(id2);
  // While both rows are in the view, their places in it decide, so the answer follows the current
  // sort. Otherwise the ids decide, which still gives a fixed order.
  if (p1 >= 0 && p2 >= 0) return p1 < p2 ? -1 : 1;
  return id1 < id2 ? -1 : 1;
}

// ---------------------------------------------------------------------------------------
// Searching

std::vector<TField*> TDataSet::FieldList(const String& names) const {
  std::vector<TField*> out;
  for (const String& n : SplitNames(names, ';')) out.push_back(FieldByName(n));
  return out;
}

int TDataSet::FindMatch(const std::vector<TField*>& fields, const std::vector<TDbValue>& values,
                        TLocateOptions options) const {
  if (values.size() != fields.size())
    DatabaseError("The number of key values does not match the number of key fields", Name());
  bool ci = options.Contains(loCaseInsensitive), partial = options.Contains(loPartialKey);
  // What each key compares against, made once: a partial key's text (folded when case
  // does not count).
  struct TKey {
    int Column;
    // Points into the caller's values, so the keys may not outlive this call.
    const TDbValue* Value;
    bool Text;
    String Prefix;
    std::u32string FoldedPrefix;
  };
  std::vector<TKey> keys;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const TDbValue& v = values[k];
    TKey key{fields[k]->FFieldNo - 1, &v, v.Kind() == TDbKind::String || v.Kind() == TDbKind::Blob, {}, {}};
    if (partial && !v.IsNull()) {
      // A key that is not text is written out by its field, so that it can be compared with the
      // start of a text cell.
      key.Prefix = v.Kind() == TDbKind::String ? v.Str() : fields[k]->ValueToString(v);
      if (ci) key.FoldedPrefix = DbDecodeText(key.Prefix, true);
    }
    keys.push_back(std::move(key));
  }
  auto matches = [&](std::uint32_t slot) {
    for (const TKey& key : keys) {
      // A field without a column counts as Null in each row and so matches a Null key alone.
      TDbCellView cell = key.Column >= 0 ? FStore.CellView(slot, key.Column) : TDbCellView();
      bool cellNull = cell.Kind == TDbKind::Null;
      // Null matches Null and nothing else; comparing a Null with a value ends the test for this
      // row.
      if (key.Value->IsNull() || cellNull) {
        if (key.Value->IsNull() != cellNull) return false;
        continue;
      }
      // A partial key applies to text cells only; other cells are compared whole further down. An
      // empty partial key matches any text that is not Null.
      if (partial && cell.Kind == TDbKind::String) {
        // Without case folding a code-point prefix is a byte prefix of the UTF-8 text.
        if (!ci) {
          if (!cell.Bytes.starts_with(key.Prefix)) return false;
        } else if (DbDecodeText(String(cell.Bytes), true).compare(0, key.FoldedPrefix.size(), key.FoldedPrefix) != 0) {
          return false;
        }
        continue;
      }
      if (cell.Kind == TDbKind::Integer && key.Value->Kind() == TDbKind::Integer) {
        if (cell.Int != key.Value->Int()) return false;
        continue;
      }
      if (!ci && key.Text && (cell.Kind == TDbKind::String || cell.Kind == TDbKind::Blob)) {
        if (cell.Bytes != std::string_view(key.Value->Str())) return false;
        continue;
      }
      if (CompareDbValues(cell.Value(), *key.Value, ci) != 0) return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < FView.size(); ++i)
    if (matches(FView[i])) return static_cast<int>(i);
  return -1;
}

// Searches the view from its first row, so filtered rows are not found. Without a match the
// current row stays as it was, though a pending edit has been settled.
bool TDataSet::Locate(const String& keyFields, const std::vector<TDbValue>& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  auto fields = FieldList(keyFields);
  int found = FindMatch(fields, keyValues, options);
  if (found < 0) return false;
  DoBeforeScroll();
  SetCurrent(found);
  FBof = FEof = false;
  DataEvent(deDataSetChange);
  DoAfterScroll();
  return true;
}

// Searches as Locate does but does not move, and sends no scroll events. An empty list means no
// match; result fields without a column give Null.
std::vector<TDbValue> TDataSet::Lookup(const String& keyFields, const std::vector<TDbValue>& keyValues,
                                       const String& resultFields) {
  CheckBrowseMode();
  auto fields = FieldList(keyFields);
  auto results = FieldList(resultFields);
  int found = FindMatch(fields, keyValues, TLocateOptions());
  std::vector<TDbValue> out;
  if (found < 0) return out;
  std::uint32_t slot = FView[static_cast<std::size_t>(found)];
  for (TField* f : results) out.push_back(f->FFieldNo > 0 ? FStore.Cell(slot, f->FFieldNo - 1) : TDbValue());
  return out;
}

namespace {
// An array gives one value per element, for several key fields; anything else is the value of a
// single key field.
std::vector<TDbValue> KeyValues(const Variant& keyValues) {
  std::vector<TDbValue> out;
  if (VarIsArray(keyValues)) {
    for (int i = VarArrayLowBound(keyValues, 1); i <= VarArrayHighBound(keyValues, 1); ++i)
      out.push_back(VariantToDbValue(keyValues[i]));
  } else {
    out.push_back(VariantToDbValue(keyValues));
  }
  return out;
}
}  // namespace

bool TDataSet::Locate(const String& keyFields, const Variant& keyValues, TLocateOptions options) {
  return Locate(keyFields, KeyValues(keyValues), options);
}

Variant TDataSet::Lookup(const String& keyFields, const Variant& keyValues, const String& resultFields) {
  auto r = Lookup(keyFields, KeyValues(keyValues), resultFields);
  // With one result field, Null can mean either that no row matched or that the matching row holds
  // Null.
  if (r.empty()) return Null();
  if (r.size() == 1) return DbValueToVariant(r[0]);
  std::vector<Variant> values;
  for (const auto& v : r) values.push_back(DbValueToVariant(v));
  return VarArrayOf(values);
}

// ---------------------------------------------------------------------------------------
// Filter and sort

bool TDataSet::RecordPasses(std::uint32_t slot) {
  if (!FFiltered) return true;
  if (FFilterExpr) {
    FStore.Decode(slot, FFilterValues);
    if (!FFilterExpr->Evaluate(FFilterValues, FFilterOptions.Contains(foCaseInsensitive),
                               !FFilterOptions.Contains(foNoPartialCompare)))
      return false;
  }
  if (OnFilterRecord) {
    bool accept = true;
    TDataSetState saved = FState;
    // Set without an event, so the controls do not follow the data set into this passing state.
    // FFilterSlot makes the fields read the row under test, and both are put back even when the
    // handler raises.
    FState = dsFilter;
    FFilterSlot = slot;
    try {
      OnFilterRecord(this, accept);
    } catch (...) {
      FFilterSlot = -1;
      FState = saved;
      throw;
    }
    FFilterSlot = -1;
    FState = saved;
    return accept;
  }
  return true;
}

void TDataSet::SortView() {
  if (FSortFields.empty()) return;
  // The sort cells of every row are read once into small keys: numbers as they are, texts
  // (which compare without regard to case) folded once into one shared buffer. Row r's
  // key of sort field i is at r * fields + i.
  struct TSortKey {
    union {
      std::int64_t Int;  // Integer
      double Num;        // the other numeric kinds
    };
    std::uint32_t TextAt, TextLength;
    TDbKind Kind;
  };
  const std::size_t fields = FSortFields.size(), rows = FView.size();
  std::vector<TSortKey> keys(rows * fields);
  std::u32string texts;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t i = 0; i < fields; ++i) {
      TDbCellView cell = FStore.CellView(FView[r], FSortFields[i].first->FFieldNo - 1);
      TSortKey& k = keys[r * fields + i];
      k.Kind = cell.Kind;
      k.TextAt = k.TextLength = 0;
      switch (cell.Kind) {
        case TDbKind::Integer: k.Int = cell.Int; break;
        case TDbKind::String:
        case TDbKind::Blob: {
          std::u32string folded = DbDecodeText(String(cell.Bytes), true);
          // Offsets are stored instead of pointers, because the shared buffer may move as it
          // grows.
          k.TextAt = static_cast<std::uint32_t>(texts.size());
          k.TextLength = static_cast<std::uint32_t>(folded.size());
          texts += folded;
          break;
        }
        case TDbKind::Null: k.Int = 0; break;
        default: k.Num = cell.Value().ToDouble(); break;
      }
    }
  }
  auto isText = [](TDbKind k) { return k == TDbKind::String || k == TDbKind::Blob; };
  auto compare = [&](std::uint32_t a, std::uint32_t b, std::size_t i) {
    const TSortKey& x = keys[a * fields + i];
    const TSortKey& y = keys[b * fields + i];
    bool xNull = x.Kind == TDbKind::Null, yNull = y.Kind == TDbKind::Null;
    // Null comes before any value, and thus last in a descending sort.
    if (xNull || yNull) return (xNull ? 0 : 1) - (yNull ? 0 : 1);
    bool xText = isText(x.Kind), yText = isText(y.Kind);
    if (xText && yText) {
      std::u32string_view all(texts);
      int c = all.substr(x.TextAt, x.TextLength).compare(all.substr(y.TextAt, y.TextLength));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (!xText && !yText) {
      // Two integers are compared as they are, since large ones could become equal as doubles.
      if (x.Kind == TDbKind::Integer && y.Kind == TDbKind::Integer) return x.Int < y.Int ? -1 : (x.Int > y.Int ? 1 : 0);
      double p = x.Kind == TDbKind::Integer ? static_cast<double>(x.Int) : x.Num;
      double q = y.Kind == TDbKind::Integer ? static_cast<double>(y.Int) : y.Num;
      return p < q ? -1 : (p > q ? 1 : 0);
    }
    // A text against a number: rare enough to read the cells again.
    int column = FSortFields[i].first->FFieldNo - 1;
    return CompareDbValues(FStore.Cell(FView[a], column), FStore.Cell(FView[b], column), true);
  };
  // Sorts row numbers and not slots, because the keys are found by row number. FView must stay
  // unchanged until the end, as the comparison above still reads cells through it.
  std::vector<std::uint32_t> order(rows);
  for (std::size_t r = 0; r < rows; ++r) order[r] = static_cast<std::uint32_t>(r);
  // The sort is stable, so rows with equal keys keep their fetch order.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    for (std::size_t i = 0; i < fields; ++i) {
      int c = compare(a, b, i);
      if (c != 0) return FSortFields[i].second ? c > 0 : c < 0;
    }
    return false;
  });
  std::vector<std::uint32_t> sorted(rows);
  for (std::size_t r = 0; r < rows; ++r) sorted[r] = FView[order[r]];
  FView.Assign(std::move(sorted));
}

// Makes the view anew from FOrder: names are bound, rows filtered, then sorted. keepSlot names the
// row to stay current; with -1, or when that row is no longer in the view, the first row becomes
// current.
void TDataSet::RebuildView(std::int64_t keepSlot) {
  if (FFilterExpr) {
    FFilterExpr->Bind([&](const String& name) {
      TField* f = FieldByName(name);
      return f->FFieldNo - 1;
    });
  }
  FSortFields.clear();
  for (const String& part : SplitNames(FSort, ',')) {
    String name = part;
    bool desc = false;
    // The last word is a direction only if it reads ASC or DESC in any case; otherwise it belongs
    // to the name. "Price desc" sorts Price downwards, while "First Name" stays one field name,
    // sorted upwards.
    auto sp = part.find_last_of(" \t");
    if (sp != String::npos) {
      String dir = part.substr(sp + 1);
      for (auto& c : dir) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (dir == "DESC" || dir == "ASC") {
        desc = dir == "DESC";
        name = TrimName(part.substr(0, sp));
      }
    }
    TField* f = FieldByName(name);
    if (f->FFieldNo <= 0) DatabaseError(Format(SDb::FieldNotFound, {name}), Name());
    FSortFields.emplace_back(f, desc);
  }
  FView.clear();
  if (!FFiltered) {
    FView = FOrder;
  } else {
    std::vector<std::uint32_t> passed;
    for (std::size_t i = 0; i < FOrder.size(); ++i)
      if (RecordPasses(FOrder[i])) passed.push_back(FOrder[i]);
    FView.Assign(std::move(passed));
  }
  SortView();
  RowsChanged();
  int index = -1;
  if (keepSlot >= 0) {
    index = FView.IndexOf(static_cast<std::uint32_t>(keepSlot));
  }
  SetCurrent(index >= 0 ? index : (FView.empty() ? -1 : 0));
  FBof = index < 0;
  FEof = FView.empty();
}

void TDataSet::SetFilter(const String& value) {
  // Parsed at once, so that a malformed text fails where it is assigned.
  auto expr = value.empty() ? nullptr : std::make_unique<TFilterExpression>(value);
  if (Active() && FFiltered) {
    CheckBrowseMode();
    // The swap keeps the old expression in expr, ready to be put back if the new one names an
    // unknown field or fails on a row.
    std::swap(expr, FFilterExpr);
    String old = FFilterText;
    FFilterText = value;
    try {
      RebuildView(-1);
    } catch (...) {
      FFilterText = old;
      std::swap(expr, FFilterExpr);
      // The failed attempt may have left the view empty, so it is built again from the old filter
      // before the error goes on.
      RebuildView(-1);
      throw;
    }
    DataEvent(deDataSetChange);
    return;
  }
  // Closed or not filtered, the new filter is only stored. Its field names are not looked up until
  // the next RebuildView, so an unknown one is reported then.
  FFilterText = value;
  FFilterExpr = std::move(expr);
}

void TDataSet::SetFiltered(bool value) {
  if (value == FFiltered) return;
  if (!Active()) {
    FFiltered = value;
    return;
  }
  CheckBrowseMode();
  FFiltered = value;
  try {
    RebuildView(-1);
  } catch (...) {
    FFiltered = !value;
    RebuildView(-1);
    throw;
  }
  DataEvent(deDataSetChange);
}

void TDataSet::SetFilterOptions(TFilterOptions value) {
  if (value == FFilterOptions) return;
  FFilterOptions = value;
  if (Active() && FFiltered) {
    CheckBrowseMode();
    RebuildView(-1);
    DataEvent(deDataSetChange);
  }
}

void TDataSet::SetSort(const String& value) {
  if (!Active()) {
    FSort = value;
    return;
  }
  CheckBrowseMode();
  // Remembered as a slot, since the row's index changes with the order; the user stays on the same
  // row after a sort.
  std::int64_t keep = FCurrent >= 0 ? FView[static_cast<std::size_t>(FCurrent)] : -1;
  String old = FSort;
  FSort = value;
  try {
    RebuildView(keep);
  } catch (...) {
    FSort = old;
    RebuildView(keep);
    throw;
  }
  DataEvent(deDataSetChange);
}

// ---------------------------------------------------------------------------------------
// Controls and events

void TDataSet::DisableControls() {
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount == 0) {
    // Events in between were dropped, not queued, so the controls get at most a state event and
    // one general event. If the data set was closed and reopened meanwhile, the state looks
    // unchanged, but FEnableEvent is deLayoutChange by then and the controls still hear of the new
    // layout.
    if (FDisableState != FState) DataEvent(deUpdateState);
    if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent);
  }
}

void TDataSet::DataEvent(TDataEvent event, std::intptr_t info) {
  if (event == deFieldChange) {
    auto* f = reinterpret_cast<TField*>(info);
    // Noted even while the controls are disabled, so that changes made in code are posted as well.
    if (f && (f->FFieldKind == fkData || f->FFieldKind == fkInternalCalc)) FModified = true;
  }
  if (FDisableCount == 0) {
    NotifySources(event, info);
  } else if ((event == deUpdateState && FState == dsInactive) || event == deLayoutChange) {
    FEnableEvent = deLayoutChange;
  }
}

void TDataSet::NotifySources(TDataEvent event, std::intptr_t info) {
  if (FDataSources.empty()) return;
  auto sources = FDataSources;  // a handler may detach a source
  for (TDataSource* s : sources)
    if (std::find(FDataSources.begin(), FDataSources.end(), s) != FDataSources.end()) s->DataEvent(event, info);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  if (BeforeRefresh) BeforeRefresh(this);
  // The position is kept as an index and not as a row: at index 9 with only 6 rows read again, the
  // last one, index 5, becomes current.
  int keep = FCurrent;
  TFetched fetched;
  // The fetch comes before anything cached is changed, so when it fails the old rows and the
  // position remain.
  InternalFetch(fetched);
  AdoptRows(std::move(fetched.Rows), fetched.Key);
  RebuildView(-1);
  int n = static_cast<int>(FView.size());
  SetCurrent(n == 0 ? -1 : std::min(std::max(keep, 0), n - 1));
  FBof = FEof = n == 0;
  DataEvent(deDataSetChange);
  if (AfterRefresh) AfterRefresh(this);
}

void TDataSet::Resync() {
  CheckActive();
  DataEvent(deDataSetChange);
}

// ---------------------------------------------------------------------------------------
// TDataSource

TDataSource::~TDataSource() {
  // A copy again, because each link takes itself out of FDataLinks when it is detached.
  auto links = FDataLinks;
  for (TDataLink* l : links) l->SetDataSource(nullptr);
  SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* value) {
  if (value == FDataSet) return;
  if (FDataSet) {
    auto& v = FDataSet->FDataSources;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // Leaving a data set is a state of its own: the links go inactive before they meet the
    // next one, so a grid moved from one open data set to another builds its columns anew
    // rather than keeping the old set's.
    FDataSet = nullptr;
    UpdateState();
  }
  FDataSet = value;
  if (value) value->FDataSources.push_back(this);
  UpdateState();
}

void TDataSource::SetEnabled(bool value) {
  FEnabled = value;
  UpdateState();
}

void TDataSource::Edit() {
  // Typing in a control starts an edit only with FAutoEdit set; an edit or insert under way is
  // left alone.
  if (FAutoEdit && FState == dsBrowse && FDataSet) FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* dataSet) const { return FDataSet == dataSet; }

void TDataSource::UpdateState() {
  // A disabled source appears inactive to its links, whatever the state of its data set.
  SetState(FEnabled && FDataSet ? FDataSet->State() : dsInactive);
}

void TDataSource::SetState(TDataSetState value) {
  if (FState == value) return;
  TDataSetState prior = FState;
  FState = value;
  NotifyDataLinks(deUpdateState, 0);
  if (OnStateChange) OnStateChange(this);
  // Leaving the inactive state also means that there is new data to show, so handlers of
  // OnDataChange need not watch the state as well.
  if (prior == dsInactive && OnDataChange) OnDataChange(this, nullptr);
}

void TDataSource::NotifyDataLinks(TDataEvent event, std::intptr_t info) {
  auto links = FDataLinks;  // a handler may detach a link
  for (TDataLink* l : links)
    if (std::find(FDataLinks.begin(), FDataLinks.end(), l) != FDataLinks.end()) l->DataEvent(event, info);
}

void TDataSource::DataEvent(TDataEvent event, std::intptr_t info) {
  // Handled before the test for inactivity, since this is the event by which an inactive source
  // becomes active.
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (FState == dsInactive) return;
  NotifyDataLinks(event, info);
  switch (event) {
    case deFieldChange:
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(info));
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------
// TDataLink

TDataLink::~TDataLink() {
  // The link takes itself off the list without UpdateState: the derived part of the object is
  // already destroyed and can no longer be told.
  if (FDataSource) {
    auto& v = FDataSource->FDataLinks;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    FDataSource = nullptr;
  }
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetDataSource(TDataSource* value) {
  if (value == FDataSource) return;
  if (FDataSource) {
    auto& v = FDataSource->FDataLinks;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  FDataSource = value;
  if (value) value->FDataLinks.push_back(this);
  UpdateState();
}

void TDataLink::SetReadOnly(bool v) {
  if (FReadOnly == v) return;
  FReadOnly = v;
  UpdateState();
}

void TDataLink::UpdateState() {
  SetActive(FDataSource && FDataSource->State() != dsInactive);
  TDataSetState s = FDataSource ? FDataSource->State() : dsInactive;
  // A read-only link does not count as editing even when the data set is, so its controls do not
  // offer to change anything.
  SetEditing((s == dsEdit || s == dsInsert || s == dsSetKey) && !FReadOnly);
}

void TDataLink::SetActive(bool v) {
  if (FActive == v) return;
  FActive = v;
  FFirst = 0;
  // The window is placed before ActiveChanged, which may already ask for the record count and the
  // active record.
  if (v) UpdateWindow();
  ActiveChanged();
}

void TDataLink::SetEditing(bool v) {
  if (FEditing == v) return;
  FEditing = v;
  EditingChanged();
}

// Moves the window as little as needed to hold the current row and answers the shift. With 5
// lines, 20 rows and the window at 0, going to row 12 sets FFirst to 8 and answers 8. If 10 rows
// then remain with row 9 current, FFirst goes back to 5 and the answer is -3.
int TDataLink::UpdateWindow() {
  TDataSet* ds = DataSet();
  int old = FFirst;
  if (!ds || !ds->Active()) {
    FFirst = 0;
    return 0;
  }
  int count = ds->VirtualCount(), cur = ds->VirtualCurrent();
  if (cur < 0) {
    FFirst = 0;
  } else {
    if (cur < FFirst) FFirst = cur;
    if (cur >= FFirst + FBufferCount) FFirst = cur - FBufferCount + 1;
    // The window stays full at the end, as when the rows are read backwards from there.
    if (FFirst + FBufferCount > count) FFirst = std::max(0, count - FBufferCount);
    if (cur < FFirst) FFirst = cur;
  }
  return FFirst - old;
}

void TDataLink::SetBufferCount(int value) {
  if (value < 1) value = 1;
  if (value == FBufferCount) return;
  FBufferCount = value;
  if (FActive) {
    UpdateWindow();
    DataSetChanged();
  }
}

int TDataLink::ActiveRecord() const {
  TDataSet* ds = DataSet();
  if (!FActive || !ds) return 0;
  if (ds->FOverride >= 0) return ds->FOverride - FFirst;
  int cur = ds->VirtualCurrent();
  return cur < 0 ? 0 : cur - FFirst;
}

void TDataLink::SetActiveRecord(int value) {
  TDataSet* ds = DataSet();
  if (!FActive || !ds) return;
  int row = FFirst + value;
  ds->FOverride = row == ds->VirtualCurrent() ? -1 : row;
}

int TDataLink::RecordCount() const {
  TDataSet* ds = DataSet();
  if (!FActive || !ds) return 0;
  // The lines really filled: 3 rows in a window of 5 give 3.
  return std::max(0, std::min(FBufferCount, ds->VirtualCount() - FFirst));
}

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  // Edit changes the data set's state, and the resulting event comes back through the source to
  // set FEditing, so the answer already tells whether the edit began.
  return FEditing;
}

void TDataLink::UpdateRecord() {
  // Writing the control's input to its field sends a field change back to this link. The flag
  // holds that back, so the control is not reloaded while it is still handing over its data.
  TFlagGuard guard(FUpdating, true);
  UpdateData();
}

int TDataLink::MoveBy(int distance) {
  TDataSet* ds = DataSet();
  return ds ? ds->MoveBy(distance) : 0;
}

bool TDataLink::Bof() const {
  TDataSet* ds = DataSet();
  // Without a data set both ends are reported as reached, so a loop over the rows stops at once.
  return !ds || ds->Bof();
}

bool TDataLink::Eof() const {
  TDataSet* ds = DataSet();
  return !ds || ds->Eof();
}

void TDataLink::DataEvent(TDataEvent event, std::intptr_t info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
      // The window is moved before the link is told, so that a grid repaints with the new first
      // row; the shift lets it scroll the lines that it already shows.
      int shift = UpdateWindow();
      if (event == deDataSetChange) DataSetChanged();
      else if (event == deDataSetScroll) DataSetScrolled(shift);
      else LayoutChanged();
      break;
    }
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      FocusControl(reinterpret_cast<TField**>(info));
      break;
    default:
      break;
  }
}
