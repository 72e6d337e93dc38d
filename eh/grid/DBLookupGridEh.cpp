/*
 * Implements a lookup list: a grid over a list data set in which choosing a row writes that row's
 * key into the linked data fields, with its pop-up form and the column settings that configure it.
 * Two links work side by side: the grid's inherited one feeds the rows, while FDataLink watches
 * the edited record. A change there runs through DataLinkChanged or DataRecordChanged into
 * SetKeyValue and KeyValueChanged, which finds the key in the list and refreshes the display text.
 * A choice goes the other way: the list data set moves first, then SelectCurrentListRecord and
 * SelectKeyValue write the fields, with FSelecting set meanwhile. ListChanged must resolve the
 * fields before a layout is built from them, and heights are kept to whole rows.
 */
#include "eh/grid/DBLookupGridEh.h"

#include <algorithm>

#include "eh/editors/SizeGripEh.h"
#include "eh/grid/DBGridEhStyle.h"
#include "eh/grid/DBGridEhTypeInfo.h"
#include "eh/editors/ToolCtrlsEh.h"
#include "platform/db/DB.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TLookupGridDataLinkEh, TDataLink)
TRAVEL_IMPLEMENT_CLASS(TDBLookupGridEh, TCustomDBGridEh)
TRAVEL_IMPLEMENT_CLASS(TPopupDataGridEh, TDBLookupGridEh)
TRAVEL_IMPLEMENT_CLASS(TColumnDropDownBoxEh, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TGridColumnSpecCellEh, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TDBLookupGridColumnEh, TColumnEh)
TRAVEL_IMPLEMENT_CLASS(TDBLookupGridColumnDefValuesEh, TColumnDefValuesEh)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TDBLookupGridEhOption, "dlgColumnResizeEh", "dlgColLinesEh", "dlgRowLinesEh",
                               "dlgAutoSortMarkingEh", "dlgMultiSortMarkingEh")
TRAVEL_IMPLEMENT_SET_TYPEINFO(TDBLookupGridEhOptions, TDBLookupGridEhOption)

// A list column is stored as a grid column is, with its cell in the special row: the
// drop-down box's stored columns would otherwise come back empty.
[[maybe_unused]] static const bool kLookupColumnPublished =
    RegisterPublished(TDBLookupGridColumnEh::StaticClass(), [](TPropListBuilder& B) {
      // Both publishers are built on the same B, so the shared column properties come first in the
      // list and SpecCell follows them.
      TPublisher<TColumnEh> columns(B);
      PublishColumnProperties(columns);
      TPublisher<TDBLookupGridColumnEh> P(B);
      P.Property("SpecCell", &TDBLookupGridColumnEh::SpecCell, &TDBLookupGridColumnEh::SetSpecCell);
    });

TRAVEL_PUBLISHED(TDBLookupGridColumnDefValuesEh) {
  using D = TColumnDefValuesEh;
  P.Property("EndEllipsis", &D::EndEllipsis, &D::SetEndEllipsis).Default(false);
  // The title defaults are an object that D keeps, so setting them copies the values of v into it
  // and does not replace it.
  P.Property("Title", &D::Title, [](D& d, TColumnTitleDefValuesEh* v) { d.Title()->Assign(v); });
  P.Property("ToolTips", &D::ToolTips, &D::SetToolTips).Default(false);
}

// Each value is stored only where it was assigned; the rest follows the special row.
TRAVEL_PUBLISHED(TGridColumnSpecCellEh) {
  using S = TGridColumnSpecCellEh;
  // The getters fall back to the special row's values. Without the Stored tests an inherited value
  // would be written out and come back as the cell's own.
  P.Property("Text", &S::Text, &S::SetText).Stored(&S::TextAssigned);
  P.Property("Color", &S::Color, &S::SetColor).Type(TypeInfoTColor()).Stored(&S::ColorAssigned);
  P.Property("Font", &S::Font, &S::SetFont).Stored(&S::FontAssigned);
}

TRAVEL_PUBLISHED(TColumnDropDownBoxEh) {
  using B = TColumnDropDownBoxEh;
  P.Property("AutoFitColWidths", &B::AutoFitColWidths, &B::SetAutoFitColWidths).Default(true);
  P.Property("ColumnDefValues", &B::ColumnDefValues, &B::SetColumnDefValues);
  P.Property("Columns", &B::Columns, &B::SetColumns).Stored(&B::ColumnsStored);
  P.Property("ListSource", &B::ListSource, &B::SetListSource);
  // The default has to stay the same set that the TDBLookupGridEh constructor applies, or an
  // untouched list would store its options and a changed one might not.
  P.Property("Options", &B::Options, &B::SetOptions).Default(TDBLookupGridEhOptions{dlgColLinesEh});
  P.Property("UseMultiTitle", &B::UseMultiTitle, &B::SetUseMultiTitle).Default(false);
}

namespace {

// One clock shared by all lookup grids: the tick of the last typed search character.
Cardinal GSearchTickCount = 0;
// A pause longer than this between two typed characters starts a new search text.
constexpr int kSearchPauseMs = 2000;
// Counted in characters, not in UTF-8 bytes.
constexpr int kMaxSearchLength = 32;

// Splits at semicolons, trims each name and drops empty ones: "A; ;B" gives "A" and "B". It cannot
// serve for lists whose positions count, which is why ColumnMoved splits its texts itself.
std::vector<String> SplitNames(const String& Names) {
  std::vector<String> out;
  String cur;
  for (char c : Names) {
    if (c == ';') {
      if (!Trim(cur).empty()) out.push_back(Trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last name has no semicolon after it and is taken here.
  if (!Trim(cur).empty()) out.push_back(Trim(cur));
  return out;
}

String JoinNames(const std::vector<TField*>& Fields) {
  String out;
  for (TField* f : Fields) {
    if (!out.empty()) out += ";";
    out += f->FieldName();
  }
  return out;
}

// The fields of the data set named in the ";"-separated list; "Field 'X' not found" for a
// missing one.
std::vector<TField*> ResolveFields(TDataSet* DataSet, const String& Names) {
  std::vector<TField*> out;
  if (DataSet == nullptr) return out;
  for (const String& n : SplitNames(Names)) out.push_back(DataSet->FieldByName(n));
  return out;
}

// The value of the fields: one value, or an array for several.
Variant FieldsValue(const std::vector<TField*>& Fields) {
  // The shape returned here is the one KeyValueFits tests for: a plain value for one field, an
  // array with one element per field for several, and Null for none.
  if (Fields.empty()) return Null();
  if (Fields.size() == 1) return Fields[0]->Value();
  std::vector<Variant> values;
  for (TField* f : Fields) values.push_back(f->Value());
  return VarArrayOf(values);
}

// Null equals only Null. Values that cannot be compared, so that the comparison throws, count as
// different keys and do not interrupt painting or searching.
bool SameKey(const Variant& A, const Variant& B) {
  if (A.IsNull() || B.IsNull()) return A.IsNull() && B.IsNull();
  try {
    return VarSameValue(A, B);
  } catch (...) {
    return false;
  }
}

}  // namespace

// Opening, closing or a new layout can replace the field objects, so both events resolve the field
// lists again and do not merely read the key anew.
void TLookupGridDataLinkEh::ActiveChanged() { FGrid->DataLinkChanged(); }
void TLookupGridDataLinkEh::LayoutChanged() { FGrid->DataLinkChanged(); }
void TLookupGridDataLinkEh::RecordChanged(TField* Field) { FGrid->DataRecordChanged(Field); }
void TLookupGridDataLinkEh::FocusControl(TField** Field) {
  if (Field == nullptr || *Field == nullptr) return;
  // The list is the control of the first of its data fields.
  const std::vector<TField*>& fields = FGrid->DataFields();
  // Clearing *Field marks the request as taken. It is left alone when the field belongs to another
  // control or the list cannot take the focus.
  if (!fields.empty() && fields.front() == *Field && FGrid->CanFocus()) {
    *Field = nullptr;
    FGrid->SetFocus();
  }
}

TGridColumnSpecCellEh::TGridColumnSpecCellEh(TColumnEh* Column)
    : FColumn(Column), FFont(std::make_unique<TFont>()) {
  // This handler is the one place where the font becomes assigned, whether SetFont or a caller of
  // Font() changed it. FFontRefreshing keeps out the copies that Font() itself makes from the
  // special row.
  FFont->SetOnChange([this](TObject*) {
    if (FFontRefreshing) return;
    FFontAssigned = true;
    Changed();
  });
}

TGridColumnSpecCellEh::~TGridColumnSpecCellEh() = default;

TPersistent* TGridColumnSpecCellEh::GetOwner() { return FColumn; }

// Looked up anew on each call through the column's grid. It is null for a column outside a lookup
// list, and the getters then use their own fallbacks.
TSpecRowEh* TGridColumnSpecCellEh::SpecRow() const {
  auto* grid = FColumn != nullptr ? dynamic_cast<TDBLookupGridEh*>(FColumn->OwnerGrid()) : nullptr;
  return grid != nullptr ? grid->SpecialRow() : nullptr;
}

void TGridColumnSpecCellEh::Changed() {
  if (FColumn != nullptr && FColumn->OwnerGrid() != nullptr) FColumn->OwnerGrid()->Invalidate();
}

// An unassigned text is read by the column's present index, so the row's texts have to be
// rearranged when columns move; ColumnMoved does that.
String TGridColumnSpecCellEh::Text() const {
  if (FTextAssigned) return FText;
  TSpecRowEh* row = SpecRow();
  return row != nullptr && FColumn != nullptr ? row->CellTextAt(FColumn->Index()) : String();
}

// An empty Value counts as assigned too: the cell then stays blank and no longer shows the special
// row's text.
void TGridColumnSpecCellEh::SetText(const String& Value) {
  FText = Value;
  FTextAssigned = true;
  Changed();
}

TColor TGridColumnSpecCellEh::Color() const {
  if (FColorAssigned) return FColor;
  TSpecRowEh* row = SpecRow();
  return row != nullptr ? row->Color() : clWindow;
}

void TGridColumnSpecCellEh::SetColor(TColor Value) {
  FColor = Value;
  FColorAssigned = true;
  Changed();
}

TFont* TGridColumnSpecCellEh::Font() {
  // An unassigned font follows the special row's, taken over without marking it assigned.
  if (!FFontAssigned) {
    if (TSpecRowEh* row = SpecRow()) {
      // Assigning fires the font's OnChange. Without the flag this refresh would mark the font as
      // assigned, and it would stop following the special row.
      FFontRefreshing = true;
      FFont->Assign(row->Font());
      FFontRefreshing = false;
    }
  }
  return FFont.get();
}

// FFontAssigned is not set here; it follows from the font's OnChange handler.
void TGridColumnSpecCellEh::SetFont(TFont* Value) { FFont->Assign(Value); }

void TGridColumnSpecCellEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TGridColumnSpecCellEh*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Text and colour are copied together with their flags and not through the setters, so a value
  // the source only inherits stays inherited here.
  FText = src->FText;
  FTextAssigned = src->FTextAssigned;
  FColor = src->FColor;
  FColorAssigned = src->FColorAssigned;
  if (src->FFontAssigned) SetFont(src->FFont.get());
  Changed();
}

TDBLookupGridColumnEh::TDBLookupGridColumnEh(TCollection* Collection)
    : TColumnEh(Collection), FSpecCell(std::make_unique<TGridColumnSpecCellEh>(this)) {}

TDBLookupGridColumnEh::~TDBLookupGridColumnEh() = default;

// A source that is an ordinary grid column brings only the common properties; the special cell
// then keeps what it had.
void TDBLookupGridColumnEh::Assign(TPersistent* Source) {
  TColumnEh::Assign(Source);
  if (auto* src = dynamic_cast<TDBLookupGridColumnEh*>(Source)) FSpecCell->Assign(src->FSpecCell.get());
}

TDBLookupGridEh::TDBLookupGridEh(TComponent* AOwner)
    : TCustomDBGridEh(AOwner),
      FDataLink(std::make_unique<TLookupGridDataLinkEh>(this)),
      FLookupSource(std::make_unique<TDataSource>()),
      FSpecialRow(std::make_unique<TSpecRowEh>(this)) {
  FKeyValue = Null();
  // FSpecialShown remembers the visibility last laid out. Only a flip of it adds or removes a grid
  // row and needs a new layout and height; other changes of the special row just repaint.
  FSpecialRow->OnChanged = [this](TObject*) {
    if (FSpecialShown != FSpecialRow->Visible()) {
      FSpecialShown = FSpecialRow->Visible();
      RebuildLayout();
      ResizeToRows();
    }
    Invalidate();
  };
  FDataLink->SetReadOnly(true);
  SetOptions(TDataGridOptions{dgoColLines, dgoRowSelect});
  SetExtendedOptions(ExtendedOptions() + TDataGridOptionsEh{dgxLiveColumnResize});
  // This overload rewrites only the grid options it governs, so the dgoRowSelect set above
  // survives it.
  SetOptions(TDBLookupGridEhOptions{dlgColLinesEh});
  // A list follows the thumb while it is dragged.
  HorzScrollBar()->SetTracking(true);
  VertScrollBar()->SetTracking(true);
  SetFlat(true);
  SetMemoAsText(true);
  SetTabStop(false);
  SetTitleTreeMargin(5);
  FDataLink->SetReadOnly(false);
}

// The links call back into the grid when their source changes, so they are detached here, while
// the members those callbacks use still exist.
TDBLookupGridEh::~TDBLookupGridEh() {
  FDataLink->SetDataSource(nullptr);
  TCustomDBGridEh::SetDataSource(nullptr);
  FLookupSource->SetDataSet(nullptr);
}

// DataSource means the source of the edited record in this class. The rows come through the
// inherited property of the same name, which SetListSource sets, so the qualified calls to
// TCustomDBGridEh::SetDataSource must stay qualified.
void TDBLookupGridEh::SetDataSource(TDataSource* Value) {
  // A container that fixes the key's data source keeps its own while the form is read.
  if (FDataLink->DataSourceFixed() && ComponentState().Contains(csLoading)) return;
  FDataLink->SetDataSource(Value);
}

bool TDBLookupGridEh::ReadOnly() const { return FDataLink->ReadOnly(); }

void TDBLookupGridEh::SetReadOnly(bool Value) {
  FDataLink->SetReadOnly(Value);
  Invalidate();
}

// Raises an error while a lookup field or the container dictates the settings. Callers run it
// before they change anything, so a refused value leaves the list as it was.
void TDBLookupGridEh::CheckNotFixed() {
  if (FLookupMode) DatabaseError("Property already defined by lookup field", Name());
  if (FDataLink->DataSourceFixed()) DatabaseError("Operation not allowed in a DBCtrlGrid", Name());
}

void TDBLookupGridEh::SetDataField(const String& Value) {
  if (FDataField == Value) return;
  FDataField = Value;
  DataLinkChanged();
}

void TDBLookupGridEh::SetListSource(TDataSource* Value) {
  CheckNotFixed();
  TCustomDBGridEh::SetDataSource(Value);
}

// Shows a bare data set through the grid's own FLookupSource. The comparison comes first because
// after SetDataSet it could no longer tell whether the data set changed.
void TDBLookupGridEh::SetListDataSet(TDataSet* Value) {
  const bool other = FLookupSource->DataSet() != Value;
  if (other) FLookupSource->SetDataSet(Value);
  if (ListSource() != FLookupSource.get()) {
    SetListSource(FLookupSource.get());
  } else if (other) {
    // One open data set for another leaves the source's state as it was, so the link hears
    // nothing: the list takes its fields and the chosen record from the new one here.
    ListChanged();
    RebuildLayout();
    UpdateListLayout();
  }
}

void TDBLookupGridEh::SetKeyField(const String& Value) {
  CheckNotFixed();
  if (FKeyField == Value) return;
  FKeyField = Value;
  // The order matters: ListChanged resolves the fields, RebuildLayout makes columns from them
  // through GetDatasetFieldList, and UpdateListLayout then fits widths and height.
  ListChanged();
  RebuildLayout();
  UpdateListLayout();
}

void TDBLookupGridEh::SetListField(const String& Value) {
  if (FListField == Value) return;
  FListField = Value;
  ListChanged();
  RebuildLayout();
  UpdateListLayout();
}

// The index only picks the field whose text is displayed, so no new layout is needed. ListChanged
// treats an index outside the list fields as 0.
void TDBLookupGridEh::SetListFieldIndex(int Value) {
  if (FListFieldIndex == Value) return;
  FListFieldIndex = Value;
  ListChanged();
}

// Sets the key without writing any data field; SelectKeyValue does the writing. Leaving early on
// an equal key also ends the round trip when a written field reports its change back.
void TDBLookupGridEh::SetKeyValue(const Variant& Value) {
  if (SameKey(FKeyValue, Value) && FKeyValue.IsNull() == Value.IsNull()) return;
  FKeyValue = Value;
  KeyValueChanged();
}

void TDBLookupGridEh::SetSpecialRow(TSpecRowEh* Value) { FSpecialRow->Assign(Value); }

// The governed options are cleared first, so one missing from Value is switched off while all
// others stay. With dgoRowLines and dgoRowSelect set, a Value of {dlgColLinesEh} leaves
// dgoColLines and dgoRowSelect.
void TDBLookupGridEh::SetOptions(TDBLookupGridEhOptions Value) {
  FLookupOptions = Value;
  TDataGridOptions o = TCustomDBGridEh::Options();
  o -= TDataGridOptions{dgoColumnResize, dgoColLines, dgoRowLines};
  if (Value.Contains(dlgColumnResizeEh)) o.Include(dgoColumnResize);
  if (Value.Contains(dlgColLinesEh)) o.Include(dgoColLines);
  if (Value.Contains(dlgRowLinesEh)) o.Include(dgoRowLines);
  // The argument is a TDataGridOptions, so this calls the grid's overload and does not recurse.
  SetOptions(o);
  TDataGridOptionsEh x = ExtendedOptions();
  x -= TDataGridOptionsEh{dgxAutoSortMarking, dgxMultiSortMarking};
  if (Value.Contains(dlgAutoSortMarkingEh)) x.Include(dgxAutoSortMarking);
  if (Value.Contains(dlgMultiSortMarkingEh)) x.Include(dgxMultiSortMarking);
  SetExtendedOptions(x);
}

// The borders and a horizontal bar, as the window really has them. Before there is a window the
// result is 0, which is why CreateWnd computes the height again.
int TDBLookupGridEh::BorderHeight() const {
  if (!HandleAllocated()) return 0;
  return Height() - ClientHeight();
}

int TDBLookupGridEh::DataRowHeight() const {
  return DefaultRowHeight() + (TCustomDBGridEh::Options().Contains(dgoRowLines) ? GridLineWidth() : 0);
}

// The height of the header rows above the special row. With two header rows of height 20, line
// width 1 and the special row shown, only the first counts and the result is 21. The special row's
// own height is added separately by the callers that need it.
int TDBLookupGridEh::DataTop() const {
  int top = 0;
  // Down to the special row, the last row above the records.
  const int above = HeaderRows() - (FSpecialRow->Visible() ? 1 : 0);
  for (int r = 0; r < above; ++r) top += RowHeights(r) + GridLineWidth();
  return top;
}

// Applies the same number of rows again after something that changes their pixel height, such as
// titles, borders or the special row.
void TDBLookupGridEh::ResizeToRows() { SetRowCount(FRowCount); }

void TDBLookupGridEh::SetTitleTreeMargin(int Value) {
  TCustomDBGridEh::SetTitleTreeMargin(Value);
  ResizeToRows();
}

// Example without row lines: DataTop 21, five rows of 17, a border of 4 and a special row of 17
// give 21 + 85 + 4 + 17 = 127. With zero rows the result is the fixed part, 42, which SetBounds
// subtracts.
int TDBLookupGridEh::HeightForRows(int Rows) const {
  const bool rowLines = TCustomDBGridEh::Options().Contains(dgoRowLines);
  int h = 0;
  if (TCustomDBGridEh::Options().Contains(dgoTitles)) h += DataTop() + (rowLines ? GridLineWidth() : 0);
  h += Rows * DefaultRowHeight() + (rowLines ? Rows * GridLineWidth() : 0);
  return h + BorderHeight() + (FSpecialRow->Visible() ? DataRowHeight() : 0);
}

// Keeps the count within 1 to 100. The height computed here divides back to exactly the same count
// in SetBounds, so the two do not push each other to other sizes.
void TDBLookupGridEh::SetRowCount(int Value) {
  Value = std::clamp(Value, 1, 100);
  FRowCount = Value;
  FSpecialRowHeight = FSpecialRow->Visible() ? DataRowHeight() : 0;
  const int h = HeightForRows(Value);
  if (Height() != h) SetHeight(h);
}

void TDBLookupGridEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Whole rows only: what is asked is rounded down to rows, at least one.
  if (!FInSetBounds && !ComponentState().Contains(csLoading)) {
    FSpecialRowHeight = FSpecialRow->Visible() ? DataRowHeight() : 0;
    // With a fixed part of 42 and rows of 17, a height of 130 gives (130 - 42) / 17 = 5 rows, and
    // the height becomes 127. The divisor is held at 1 or more against a row height of 0.
    const int rows = std::clamp((AHeight - HeightForRows(0)) / std::max(1, DataRowHeight()), 1, 100);
    FRowCount = rows;
    AHeight = HeightForRows(rows);
  }
  // While the inherited call runs, a nested SetBounds passes its height through unrounded. The
  // former value is restored, not simply false, so an inner call does not end the outer one's
  // protection.
  const bool was = FInSetBounds;
  FInSetBounds = true;
  try {
    TCustomDBGridEh::SetBounds(ALeft, ATop, AWidth, AHeight);
  } catch (...) {
    FInSetBounds = was;
    throw;
  }
  FInSetBounds = was;
}

void TDBLookupGridEh::SetAutoFitColWidths(bool Value) {
  if (FListAutoFit == Value) return;
  FListAutoFit = Value;
  // Fitted columns leave the horizontal bar nothing to scroll, and it hides itself; the
  // window (a drop-down perhaps on the screen) is not made anew for that. A list made
  // without the bar gets it back when its columns are no longer fitted.
  if (!HandleAllocated()) SetScrollBars(Value ? ssNone : ssHorizontal);
  else if (!Value && ScrollBars() == ssNone) SetScrollBars(ssHorizontal);
  // A bar that came or went changes BorderHeight, so the height is set anew to show the same
  // number of rows.
  ResizeToRows();
  UpdateVertScrollBar();
  UpdateListLayout();
}

TRect TDBLookupGridEh::DataAreaRect() {
  // The grid's data cells, and above them the special row, which is chosen like a record.
  TGridRect cells = DataCellRange();
  // Moving Top up by one takes in the special row. A range with Top 2 and Bottom 1 has no cells,
  // but becomes the special row alone once Top is 1.
  if (FSpecialRow->Visible()) --cells.Top;
  return cells.Bottom >= cells.Top ? CellsBoxRect(cells) : TRect();
}

// Hidden columns are left out and each visible one brings a pixel for its line: widths 80 and 50
// with lines give 132. Under automatic fitting the widths to fit are summed.
int TDBLookupGridEh::TotalColumnsWidth() const {
  int w = 0;
  const bool lines = TCustomDBGridEh::Options().Contains(dgoColLines);
  for (int i = 0; i < Columns()->Count(); ++i) {
    TColumnEh* c = Columns()->ColumnAt(i);
    if (!c->Visible()) continue;
    w += (FListAutoFit ? c->AutoFitWidth() : c->Width()) + (lines ? 1 : 0);
  }
  return w;
}

// Carries along what is kept by column position: the special row's texts, the display index and,
// for customized columns, the list of field names. Moving column 0 to 2 turns a display index of 1
// into 0, because that column slid one place left.
void TDBLookupGridEh::ColumnMoved(int FromIndex, int ToIndex) {
  const int from = RawToDataColumn(FromIndex), to = RawToDataColumn(ToIndex);
  TCustomDBGridEh::ColumnMoved(FromIndex, ToIndex);
  // An index below 0 is not a data column, and then no position of a data column has changed.
  if (from < 0 || to < 0 || from == to) return;
  // The special row's cell texts go with their columns.
  std::vector<String> cells;
  // Empty texts are kept in this split, because the position of a text decides which column it
  // belongs to.
  String cur;
  for (char c : FSpecialRow->CellsText()) {
    if (c == ';') {
      cells.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  cells.push_back(cur);
  // Fewer texts than columns may be stored, so the list is padded until both positions exist;
  // empty ones at the end are taken off again after the move.
  if (static_cast<int>(cells.size()) <= std::max(from, to)) cells.resize(static_cast<std::size_t>(std::max(from, to)) + 1);
  // Moving 0 to 2 in "A;B;C" erases "A", leaving "B;C", and inserts it at 2, giving "B;C;A". The
  // text is copied first because the erase destroys it.
  const String moved = cells[static_cast<std::size_t>(from)];
  cells.erase(cells.begin() + from);
  cells.insert(cells.begin() + to, moved);
  while (cells.size() > 1 && cells.back().empty()) cells.pop_back();
  String joined;
  for (std::size_t i = 0; i < cells.size(); ++i) joined += (i > 0 ? ";" : "") + cells[i];
  FSpecialRow->SetCellsText(joined);
  // The display field stays the same column.
  if (FListFieldIndex == from) FListFieldIndex = to;
  else if (from < FListFieldIndex && FListFieldIndex <= to) --FListFieldIndex;
  else if (to <= FListFieldIndex && FListFieldIndex < from) ++FListFieldIndex;
  // Customized columns define the order of the list fields, so FListField is written from them and
  // FListFieldIndex points into the new order. It is assigned directly, since SetListField would
  // rebuild a layout that already has this order.
  if (FListActive && Columns()->IsCustomized()) {
    String names;
    for (int i = 0; i < Columns()->Count(); ++i) names += (i > 0 ? ";" : "") + Columns()->ColumnAt(i)->FieldName();
    FListField = names;
    ListChanged();
  }
}

void TDBLookupGridEh::Resize() {
  TCustomDBGridEh::Resize();
  // A wider or narrower list spreads its columns anew.
  if (FListAutoFit && !FInLayout) UpdateListLayout();
}

void TDBLookupGridEh::ColWidthsChanged() {
  TCustomDBGridEh::ColWidthsChanged();
  // Widths changed by UpdateListLayout or by the code below come back here as well; the two flags
  // tell them from a border dragged by the user.
  if (!FListAutoFit || FInLayout || FInWidthSync || !HandleAllocated()) return;
  // A column border the user dragged: the columns keep their widths, which become the
  // widths to fit, and the list takes the width of all of them.
  FInWidthSync = true;
  for (int i = 0; i < Columns()->Count(); ++i) Columns()->ColumnAt(i)->SetAutoFitWidth(Columns()->ColumnAt(i)->Width());
  // The indicator column is not among Columns(), so its width and line are added here.
  int w = IndicatorCols() > 0 ? ColWidths(0) + (TCustomDBGridEh::Options().Contains(dgoColLines) ? 1 : 0) : 0;
  w += TotalColumnsWidth();
  // Width() minus ClientWidth() is what the borders and bars take. With columns of 132 in all and
  // 4 of border the list becomes 136 wide, so the fitting that follows the resize finds the widths
  // already filling it.
  SetBounds(Left(), Top(), Width() - ClientWidth() + w, Height());
  FInWidthSync = false;
}

void TDBLookupGridEh::SetShowTitles(bool Value) {
  TDataGridOptions o = TCustomDBGridEh::Options();
  if (Value) o.Include(dgoTitles); else o.Exclude(dgoTitles);
  SetOptions(o);
  ResizeToRows();
}

// A list without a data source stands alone and may take any choice. With a source, at least one
// key field must have been resolved, and all of them must accept changes, because a key of several
// fields is written as a whole.
bool TDBLookupGridEh::CanModify() const {
  if (!FListActive || FDataLink->ReadOnly()) return false;
  if (FDataLink->DataSource() == nullptr) return true;
  if (FMasterFields.empty()) return false;
  return std::all_of(FMasterFields.begin(), FMasterFields.end(), [](TField* f) { return f->CanModify(); });
}

// One field takes any value that is not an array, Null included; several need an array with one
// element each, so two fields accept the bounds 0 to 1. With no fields nothing fits.
bool TDBLookupGridEh::KeyValueFits(const std::vector<TField*>& Fields, const Variant& Value) {
  if (Fields.size() == 1) return !Value.IsArray();
  if (Fields.size() > 1 && Value.IsArray())
    return VarArrayHighBound(Value, 1) - VarArrayLowBound(Value, 1) + 1 == static_cast<int>(Fields.size());
  return false;
}

// Works out which fields of the edited record hold the key and, for a lookup field, where the list
// comes from. The lists are emptied first, so an error on the way leaves no pointers to old
// fields.
void TDBLookupGridEh::DataLinkChanged() {
  FDataFields.clear();
  FMasterFields.clear();
  FMasterFieldNames.clear();
  TField* lookupField = nullptr;
  if (FDataLink->Active() && !FDataField.empty()) {
    TDataSet* ds = FDataLink->DataSet();
    TDataSet* list = TCustomDBGridEh::DataSource() ? TCustomDBGridEh::DataSource()->DataSet() : nullptr;
    if (list != nullptr && FDataLink->DataSource()->IsLinkedTo(list) && !FLookupMode)
      DatabaseError("Circular datalinks are not allowed", Name());
    FDataFields = ResolveFields(ds, FDataField);
    // A lookup field only displays a result, so the fields that hold and receive the key are its
    // KeyFields.
    if (FDataFields.size() == 1 && FDataFields[0]->FieldKind() == fkLookup) {
      lookupField = FDataFields[0];
      FMasterFields = ResolveFields(ds, lookupField->KeyFields());
    } else {
      FMasterFields = FDataFields;
    }
    FMasterFieldNames = JoinNames(FMasterFields);
  }
  if (lookupField != nullptr) {
    // FLookupMode is set before ListChanged, which then takes its display field from the lookup
    // field. The list source is set through the base class because SetListSource refuses in this
    // mode.
    FLookupMode = true;
    FKeyField = lookupField->LookupKeyFields();
    FLookupSource->SetDataSet(lookupField->LookupDataSet());
    TCustomDBGridEh::SetDataSource(FLookupSource.get());
    ListChanged();
  } else if (FLookupMode) {
    // Leaving the lookup mode takes back the key field and list it had supplied; a list source set
    // before that mode is not restored.
    FLookupMode = false;
    FKeyField.clear();
    TCustomDBGridEh::SetDataSource(nullptr);
    FLookupSource->SetDataSet(nullptr);
  }
  // Null stands for all fields. This comes last, so the key is looked up in a list whose fields
  // are already resolved.
  DataRecordChanged(nullptr);
}

// A change of a field outside the key is ignored.
void TDBLookupGridEh::DataRecordChanged(TField* Field) {
  if (Field != nullptr && std::find(FMasterFields.begin(), FMasterFields.end(), Field) == FMasterFields.end()) return;
  if (FMasterFields.empty() || !FDataLink->Active()) {
    // Without a data source nothing dictates the key, so a value set by the program stays. With a
    // source but no usable record or field the key is Null.
    if (FDataLink->DataSource() != nullptr) SetKeyValue(Null());
  } else {
    SetKeyValue(FieldsValue(FMasterFields));
  }
}

// Resolves the key and list fields against the list data set. FListActive becomes true only at the
// very end, so an error in between leaves the list inactive.
void TDBLookupGridEh::ListChanged() {
  FListActive = false;
  FListDisplayField = nullptr;
  FListFields.clear();
  FKeyFields.clear();
  struct Finish {
    TDBLookupGridEh* G;
    // Runs on each way out, also when a field is not found, so the row counters and display text
    // match the new state. Errors are held back here because one leaving a destructor while
    // another is under way would end the program.
    ~Finish() {
      try {
        if (G->FListActive) G->KeyValueChanged(); else G->ListMoved();
      } catch (...) {
      }
    }
  } finish{this};
  TDataSet* list = ListSource() ? ListSource()->DataSet() : nullptr;
  // DataLink() is the grid's link to the list, FDataLink the link to the edited record; this test
  // is about the list.
  if (DataLink()->Active() && list != nullptr && !FKeyField.empty()) {
    if (!FLookupMode && FDataLink->DataSource() != nullptr && FDataLink->DataSource()->IsLinkedTo(list))
      DatabaseError("Circular datalinks are not allowed", Name());
    FKeyFields = ResolveFields(list, FKeyField);
    if (FLookupMode) {
      TField* result = FDataFields.empty() ? nullptr : list->FindField(FDataFields[0]->LookupResultField());
      if (result != nullptr) FListFields.push_back(result);
    } else {
      for (const String& n : SplitNames(FListField)) {
        TField* f = list->FindField(n);
        if (f == nullptr) DatabaseError(Format("Field '%s' not found", {FListField}), Name());
        FListFields.push_back(f);
      }
      // Without a list field the keys themselves are shown.
      if (FListFields.empty()) FListFields = FKeyFields;
    }
    if (!FListFields.empty()) {
      const int i = (FListFieldIndex >= 0 && FListFieldIndex < static_cast<int>(FListFields.size())) ? FListFieldIndex : 0;
      FListDisplayField = FListFields[i];
    }
    FListActive = true;
  }
}

// Moves the list data set to the record of the key and tells whether there is one; a Null key, a
// closed list, a key of the wrong shape or a failed search give false. In the whole-list view it
// also scrolls: record 21 with 10 rows visible gives 20 - 5, so 15 rows are left above the view.
bool TDBLookupGridEh::LocateKey() {
  TDataSet* list = ListSource() ? ListSource()->DataSet() : nullptr;
  if (FKeyValue.IsNull() || list == nullptr || !list->Active() || !KeyValueFits(FKeyFields, FKeyValue)) return false;
  try {
    if (!list->Locate(FKeyField, FKeyValue, {})) return false;
    // In the whole-list view the chosen record comes to the middle of the rows.
    if (MemTableMode() && HandleAllocated())
      SetTopRowSafely(HeaderRows() + std::max(0, list->RecNo() - 1 - VisibleDataRowCount() / 2));
    return true;
  } catch (...) {
    return false;
  }
}

// Brings the special row's mark, the list's record, the display text and the grid's row into line
// with FKeyValue. While FSelecting is set the list is not searched, because its current record is
// the one being chosen.
void TDBLookupGridEh::KeyValueChanged() {
  if (FSpecialRow->Visible()) {
    FSpecialRow->SetSelected(SameKey(FKeyValue, FSpecialRow->Value()));
    // LocateKey comes last in the test since it moves the list. A key that is not in the list
    // selects the special row only where that row is set to stand for such keys.
    if (!FSpecialRow->Selected() && !FSelecting && FSpecialRow->ShowIfNotInKeyList() && !LocateKey())
      FSpecialRow->SetSelected(true);
  } else {
    FSpecialRow->SetSelected(false);
  }
  // Whether the list stands on the record of the key (a record being taken from the list
  // is that record).
  bool onKey = FListActive && FSelecting;
  if (FListActive && !FSelecting) {
    if (FSpecialRow->Selected()) {
      ListMoved();
    } else if (LocateKey()) {
      onKey = true;
      ListMoved();
    } else if (TDataSet* list = ListSource()->DataSet(); list != nullptr && list->Active()) {
      // With no record for the key the list goes to its start; onKey stays false, so the text of
      // that record is not displayed.
      list->First();
    }
  }
  // A key that no record has shows no record's text: the list's first record is not the
  // choice.
  if (FSpecialRow->Visible() && FSpecialRow->Selected())
    FDisplayText = FSpecialRow->CellTextAt(FListFieldIndex);
  else if (FListDisplayField != nullptr && !FSpecialRow->Selected() && !FKeyValue.IsNull() && onKey)
    FDisplayText = FListDisplayField->DisplayText();
  else
    FDisplayText.clear();
  SyncRowWithKey();
  Invalidate();
}

// Notes where the current record stands: its zero-based row and the number of records, taken from
// the whole list or from the link's window of records. The scroll handlers compute their distances
// from these two, so it has to run after each move.
void TDBLookupGridEh::ListMoved() {
  TDataSet* list = ListSource() ? ListSource()->DataSet() : nullptr;
  if (FListActive && list != nullptr && list->Active()) {
    FActiveRow = MemTableMode() ? list->RecNo() - 1 : DataLink()->ActiveRecord();
    FShownRecords = MemTableMode() ? list->RecordCount() : DataLink()->RecordCount();
    FKeyInRange = !(FKeyValue.IsNull() && list->Bof());
  } else {
    FActiveRow = 0;
    FShownRecords = 0;
    FKeyInRange = false;
  }
  SyncRowWithKey();
  if (HandleAllocated()) UpdateVertScrollBar();
}

void TDBLookupGridEh::CreateWnd() {
  TCustomDBGridEh::CreateWnd();
  // Both calls depend on the window: BorderHeight was 0 without it, and SyncRowWithKey returned
  // without doing anything.
  ResizeToRows();
  SyncRowWithKey();
}

void TDBLookupGridEh::SyncRowWithKey() {
  FKeyRowShown = false;
  TDataSet* list = ListSource() ? ListSource()->DataSet() : nullptr;
  if (!DataLink()->Active() || list == nullptr || !HandleAllocated() || FKeyValue.IsNull()) return;
  if (ComponentState().Contains(csLoading)) return;
  if (FKeyFields.empty() || !KeyValueFits(FKeyFields, FKeyValue)) return;
  if (MemTableMode()) {
    // In the whole-list view the grid's row is not moved here; it is only noted whether the
    // current record is the chosen one.
    if (SameKey(FieldsValue(FKeyFields), FKeyValue)) FKeyRowShown = true;
    return;
  }
  // The grid's current row is the chosen record's row of the window, wherever the list's
  // current record stands; the list data set does not move for it.
  const int keyRow = KeyBufferRow();
  if (keyRow < 0) return;
  // The link counts records from 0 and the grid counts its header rows too: record row 3 under 2
  // header rows is grid row 5. The bound below is the grid's own row count, not the number of
  // record rows that RowCount means here.
  const int row = keyRow + HeaderRows();
  if (row >= TCustomGrid::RowCount()) return;
  if (row != Row()) {
    if (!TCustomDBGridEh::Options().Contains(dgoAlwaysShowEditor)) HideEditor();
    MoveColRow(std::max(Col(), FixedCols()), row, false, false);
    RefreshEditor();
  }
  FKeyRowShown = true;
}

// With linked fields the key is not set here: the written fields report their change, and
// DataRecordChanged sets it. Click follows a completed choice only.
void TDBLookupGridEh::SelectKeyValue(const Variant& Value) {
  if (FMasterFields.empty()) {
    SetKeyValue(Value);
  } else {
    // If the data set cannot be put into edit mode, nothing is written and no click is reported.
    if (!FDataLink->Edit()) return;
    TDataSet* ds = FDataLink->DataSet();
    if (FMasterFields.size() == 1) {
      FMasterFields[0]->SetValue(Value);
    } else {
      // Element i belongs to master field i, the order in which FieldsValue built the array. A
      // value that is not an array, such as Null, clears all the fields.
      for (size_t i = 0; i < FMasterFields.size(); ++i)
        ds->FieldByName(FMasterFields[i]->FieldName())->SetValue(Value.IsArray() ? VarArrayGet(Value, {static_cast<int>(i)}) : Null());
    }
  }
  SyncRowWithKey();
  Invalidate();
  Click();
}

// Takes the list's current record as the choice. FSelecting is set around the write, so the key
// change that comes back does not search the list for a record it already stands on.
void TDBLookupGridEh::SelectCurrentListRecord() {
  FSelecting = true;
  try {
    const Variant key = FieldsValue(FKeyFields);
    // An unchanged key is not written again, so the edited record is not put into edit mode for
    // nothing.
    if (!SameKey(key, FKeyValue) || FKeyValue.IsNull() != key.IsNull()) SelectKeyValue(key);
  } catch (...) {
    // Cleared before the error goes on; left set, it would make later key changes take whatever
    // record the list stands on as the chosen one.
    FSelecting = false;
    throw;
  }
  FSelecting = false;
  FSpecialRow->SetSelected(false);
  // Runs even when the key did not change, so the display text and the marked row are right after
  // leaving the special row.
  KeyValueChanged();
}

void TDBLookupGridEh::SelectSpecialRow() {
  FSelecting = true;
  try {
    if (!SameKey(FSpecialRow->Value(), FKeyValue) || FKeyValue.IsNull() != FSpecialRow->Value().IsNull())
      SelectKeyValue(FSpecialRow->Value());
  } catch (...) {
    FSelecting = false;
    throw;
  }
  FSelecting = false;
  // Set after the write, because the key change reported in between judges the selection by the
  // value alone.
  FSpecialRow->SetSelected(true);
  FDisplayText = FSpecialRow->CellTextAt(FListFieldIndex);
  Invalidate();
}

// Each character extends the text, and the first record beginning with it is chosen: "a" and then
// "b" looks for "ab" in either case. A character without a match is still kept in the text.
void TDBLookupGridEh::SearchByTypedChar(char32_t Key) {
  if (FListDisplayField == nullptr) return;
  const TFieldKind kind = FListDisplayField->FieldKind();
  if ((kind != fkData && kind != fkInternalCalc) || FListDisplayField->DataType() != ftString) return;
  // Backspace and Escape drop the whole text, not just its last character.
  if (Key == 8 || Key == 27) {
    FSearchText.clear();
    return;
  }
  // Every printable character searches, a Chinese one as well as a Latin one.
  if (Key < 32 || Key > 0x10FFFF || (Key >= 0xD800 && Key <= 0xDFFF) || !CanModify()) return;
  // The subtraction is unsigned and stays right when the tick counter wraps: from 0xFFFFFF00 to
  // 0x100 it gives 0x200, or 512 ms.
  const Cardinal now = GetTickCount();
  if (now - GSearchTickCount > static_cast<Cardinal>(kSearchPauseMs)) FSearchText.clear();
  GSearchTickCount = now;
  String add;
  AppendUtf8(add, Key);
  if (Utf8Length(FSearchText) >= kMaxSearchLength) return;
  const String text = FSearchText + add;
  try {
    TDataSet* list = ListSource()->DataSet();
    if (list->Locate(FListDisplayField->FieldName(), Variant(text), {loCaseInsensitive, loPartialKey}))
      SelectCurrentListRecord();
  } catch (...) {
  }
  FSearchText = text;
}

// One step for all the movement keys. Callers test CanModify first, which requires FListActive and
// therefore a list data set. A pending search text is dropped, so the next typed character starts
// afresh.
void TDBLookupGridEh::MoveList(int Distance, bool ToFirst, bool ToLast) {
  TDataSet* list = ListSource()->DataSet();
  FSearchText.clear();
  const bool special = FSpecialRow->Visible();
  // The special row lies above the first record, so an upward step or page that starts on that
  // record, or on the special row, ends on the special row.
  if (!ToFirst && !ToLast && Distance < 0 && special && (FSpecialRow->Selected() || list->Bof() || list->RecNo() <= 1)) {
    list->First();
    SelectSpecialRow();
    return;
  }
  // From the special row a downward step or page goes to the first record, whatever its distance.
  if (!ToFirst && !ToLast && Distance > 0 && special && FSpecialRow->Selected()) {
    list->First();
    SelectCurrentListRecord();
    return;
  }
  if (ToFirst) {
    list->First();
  } else if (ToLast) {
    list->Last();
  } else {
    if (!FKeyValue.IsNull() && !SameKey(FieldsValue(FKeyFields), FKeyValue)) {
      // A step goes from the chosen record's row. When the list was scrolled so that the
      // chosen record is no longer among the rows shown, the key only brings it back.
      if (MemTableMode()) {
        if (!LocateKey()) {
          KeyValueChanged();
          return;
        }
      } else {
        const int keyRow = KeyBufferRow();
        if (keyRow < 0) {
          KeyValueChanged();
          return;
        }
        // Returns to the chosen record before the step is made: with the key in row 2 and the
        // current record in row 5 this moves by -3, and Distance then counts from the key.
        list->MoveBy(keyRow - DataLink()->ActiveRecord());
      }
    }
    list->MoveBy(Distance);
  }
  SelectCurrentListRecord();
}

// Looks for the key among the records the link holds and gives its row, or -1. The link's active
// record is moved along to read each row and put back on both ways out, since painting and the row
// calculations rely on it; the data set itself does not move.
int TDBLookupGridEh::KeyBufferRow() {
  if (FKeyValue.IsNull() || FKeyFields.empty() || !KeyValueFits(FKeyFields, FKeyValue)) return -1;
  TGridDataLinkEh* link = DataLink();
  const int keep = link->ActiveRecord();
  int found = -1;
  try {
    for (int r = 0; r < link->RecordCount() && found < 0; ++r) {
      link->SetActiveRecord(r);
      if (SameKey(FieldsValue(FKeyFields), FKeyValue)) found = r;
    }
  } catch (...) {
    link->SetActiveRecord(keep);
    throw;
  }
  link->SetActiveRecord(keep);
  return found;
}

void TDBLookupGridEh::KeyDown(Word& Key, TShiftState Shift) {
  if (!CanModify()) {
    TCustomDBGridEh::KeyDown(Key, Shift);
    return;
  }
  // A page is one row less than the rows shown, so with 5 rows it moves by 4 and one row stays in
  // view.
  const int visible = std::max(1, FRowCount);
  switch (Key) {
    case VK_PRIOR: MoveList(1 - visible, false, false); break;
    case VK_NEXT: MoveList(visible - 1, false, false); break;
    case VK_END: MoveList(0, false, true); break;
    case VK_HOME: MoveList(0, true, false); break;
    case VK_UP: MoveList(-1, false, false); break;
    case VK_DOWN: MoveList(1, false, false); break;
    // Without a horizontal bar there is nothing to scroll sideways: the arrows move the choice.
    case VK_LEFT:
    case VK_RIGHT:
      if (HorzScrollBar()->BarShown()) {
        TCustomDBGridEh::KeyDown(Key, Shift);
        return;
      }
      MoveList(Key == VK_LEFT ? -1 : 1, false, false);
      break;
    default: TCustomDBGridEh::KeyDown(Key, Shift); return;
  }
  // Marks the key as used. The branches that hand it to the grid return before this.
  Key = 0;
}

// Only the height is tested, so the whole width counts, also beyond the last column. Without
// titles the row is taken to begin at 0.
bool TDBLookupGridEh::OverSpecialRow(int Y) const {
  if (!FSpecialRow->Visible()) return false;
  const int top = TCustomDBGridEh::Options().Contains(dgoTitles) ? DataTop() : 0;
  return Y >= top && Y < top + DataRowHeight();
}

void TDBLookupGridEh::SelectRowAt(int X, int Y) {
  if (OverSpecialRow(Y)) {
    SelectSpecialRow();
    return;
  }
  // While dragging, Y may lie outside the window; it is held to the edge, so the first or last row
  // is taken. The special row was tested before this with the true position.
  Y = std::clamp(Y, 0, std::max(0, ClientHeight() - 1));
  const TGridCoord cell = MouseCoord(std::max(X, 0), Y);
  // Title rows and the space below the last record choose nothing.
  if (cell.Y < HeaderRows()) return;
  const int row = cell.Y - HeaderRows();
  if (row >= DataLink()->RecordCount()) return;
  // The move is relative to the link's current record: row 4 with record 1 active moves by 3.
  DataLink()->DataSet()->MoveBy(row - DataLink()->ActiveRecord());
  SelectCurrentListRecord();
}

void TDBLookupGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const int top = TCustomDBGridEh::Options().Contains(dgoTitles) ? DataTop() : 0;
  if (Y < top && !OverSpecialRow(Y)) {
    TCustomDBGridEh::MouseDown(Button, Shift, X, Y);
    return;
  }
  // The inherited handler is not called for the records, so the event is raised here.
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FSearchText.clear();
  // A pop-up list works without the focus. An ordinary one must get it, and if the focus is
  // refused the press chooses nothing.
  if (!FIsPopup) {
    if (CanFocus()) SetFocus();
    if (!Focused()) return;
  }
  if (!CanModify()) return;
  // A double click on the current record's row is the list's double click; elsewhere the
  // press takes the row under the mouse as a single one would.
  if (Shift.Contains(ssDouble) && !OverSpecialRow(Y) && MouseCoord(std::max(X, 0), Y).Y == Row()) {
    // The guard tells DblClick that this call comes from the press and has to be let through.
    TFlagGuard own(FOwnDblClick, true);
    DblClick();
    return;
  }
  // With the mouse captured, moves and the release are reported here even outside the window,
  // which the scrolling while dragging depends on.
  SetMouseCapture(true);
  FTracking = true;
  SelectRowAt(X, Y);
}

void TDBLookupGridEh::DblClick() {
  // The platform reports every double click before the press; over the records and the
  // special row only the press decides.
  if (!FOwnDblClick && HandleAllocated()) {
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    const int top = TCustomDBGridEh::Options().Contains(dgoTitles) ? DataTop() : 0;
    // The platform's own report is dropped over the records; over the titles it goes on to the
    // grid.
    if (p.Y >= top || OverSpecialRow(p.Y)) return;
  }
  TCustomDBGridEh::DblClick();
}

void TDBLookupGridEh::MouseMove(TShiftState Shift, int X, int Y) {
  if (FTracking) {
    SelectRowAt(X, Y);
    // Kept for AutoScrollTick, which gets no mouse position of its own.
    FTrackY = Y;
    ListAutoScrollStep();
    return;
  }
  TCustomDBGridEh::MouseMove(Shift, X, Y);
}

void TDBLookupGridEh::AutoScrollTick() {
  if (!FTracking) {
    StopAutoScrollTimer();
    return;
  }
  ListAutoScrollStep();
}

// Moves the choice by one row for each tick while the mouse is held above or below the list, and
// stops the timer once it is back inside or the list is closed.
void TDBLookupGridEh::ListAutoScrollStep() {
  int direction = 0, distance = 0;
  if (FTrackY < 0) {
    direction = -1;
    distance = -FTrackY;
  } else if (FTrackY >= ClientHeight()) {
    direction = 1;
    // The first pixel below the client area already counts as a distance of 1, as the first one
    // above it does.
    distance = FTrackY - ClientHeight() + 1;
  }
  TDataSet* list = ListSource() != nullptr ? ListSource()->DataSet() : nullptr;
  if (direction == 0 || list == nullptr || !list->Active()) {
    StopAutoScrollTimer();
    return;
  }
  // At the start of the list one more step upwards reaches the special row.
  if (direction < 0 && list->Bof() && FSpecialRow->Visible()) {
    SelectSpecialRow();
  } else {
    list->MoveBy(direction);
    SelectCurrentListRecord();
  }
  // The further away the mouse, the shorter the wait: 10 pixels give 200 - 150 = 50, and from 14
  // pixels on it is 0.
  StartAutoScrollTimer(std::max(0, 200 - 15 * distance));
}

void TDBLookupGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FTracking) {
    // Tracking ends before the capture is given up; the row under the release is then taken as the
    // final choice.
    FTracking = false;
    StopAutoScrollTimer();
    SetMouseCapture(false);
    SelectRowAt(X, Y);
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
    return;
  }
  TCustomDBGridEh::MouseUp(Button, Shift, X, Y);
}

void TDBLookupGridEh::DoEnter() {
  FSearchText.clear();
  FHasFocus = true;
  Invalidate();
  TCustomDBGridEh::DoEnter();
}

void TDBLookupGridEh::DoExit() {
  FHasFocus = false;
  Invalidate();
  TCustomDBGridEh::DoExit();
}

void TDBLookupGridEh::Click() {
  TCustomDBGridEh::Click();
  if (OnClick) OnClick(this);
}

std::unique_ptr<TColumnDefValuesEh> TDBLookupGridEh::CreateColumnDefValues() {
  // TColumnDropDownBoxEh::ColumnDefValues casts to this class without a check, so the list must go
  // on creating it.
  return std::make_unique<TDBLookupGridColumnDefValuesEh>(this);
}

std::unique_ptr<TDBGridColumnsEh> TDBLookupGridEh::CreateColumns() {
  // The special row draws each data column through its SpecCell, so the list's columns have to be
  // of this class.
  return std::make_unique<TDBGridColumnsEh>(this, TDBLookupGridColumnEh::StaticClass());
}

// Without a row for the key the grid's current row means nothing to the user and gets no frame.
bool TDBLookupGridEh::ShowsRowFocusFrame() { return FKeyRowShown && TCustomDBGridEh::ShowsRowFocusFrame(); }

void TDBLookupGridEh::DrawFixedCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
  // The special row is the last header row. Its indicator cell and the rows above it are drawn by
  // the grid.
  if (!FSpecialRow->Visible() || ARow != HeaderRows() - 1 || ACol < IndicatorCols()) {
    TCustomDBGridEh::DrawFixedCell(ACol, ARow, ARect, AState);
    return;
  }
  // The special row's cell of this column: the column's own text, colour and font there (the
  // special row's where it has none), in the highlight colours while the row is chosen.
  TCanvas* c = Canvas();
  const int dataCol = ACol - IndicatorCols();
  const bool sel = FSpecialRow->Selected();
  TGridColumnSpecCellEh* cell = dataCol < Columns()->Count() ? LookupColumn(dataCol)->SpecCell() : nullptr;
  c->Brush()->SetColor(sel ? clHighlight : cell != nullptr ? cell->Color() : FSpecialRow->Color());
  c->FillRect(ARect);
  c->Font()->Assign(cell != nullptr ? cell->Font() : FSpecialRow->Font());
  // Comes after the font is assigned, which would otherwise overwrite the highlight colour.
  if (sel) c->Font()->SetColor(clHighlightText);
  const String text = cell != nullptr ? cell->Text() : FSpecialRow->CellTextAt(dataCol);
  const TAlignment alignment = cell != nullptr ? Columns()->ColumnAt(dataCol)->Alignment() : taLeftJustify;
  // The row reads as the records do: in a right-to-left list the alignment is mirrored.
  DrawCellText(c, ARect, false, CellTextMargin(), 1, text, ShownAlignment(alignment), tlTop, false, false, 0, 0,
               UseRightToLeftReading());
}

void TDBLookupGridEh::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Letters typed into the list are its own (a control that owns it may search with
    // them), not the accelerators of the form's buttons.
    TCustomDBGridEh::Dispatch(Message);
    // Added to the grid's own answer, so the keys it already asks for are kept.
    Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
    return;
  }
  if (Message.Msg == WM_SETCURSOR && FSpecialRow->Visible() && HandleAllocated()) {
    // A press on the special row chooses it: the grid's sizing and selecting cursors do
    // not apply there.
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    if (OverSpecialRow(p.Y)) {
      // Calls TCustomControl directly, which passes over the grid's cursor handling.
      TCustomControl::Dispatch(Message);
      return;
    }
  }
  TCustomDBGridEh::Dispatch(Message);
}

bool TDBLookupGridEh::CellHas3DFrame(int ACol, int ARow, TGridDrawState AState) {
  // The special row is a header row by position but looks like a record, so it gets no raised
  // frame.
  if (FSpecialRow->Visible() && ARow == HeaderRows() - 1 && ACol >= IndicatorCols()) return false;
  return TCustomDBGridEh::CellHas3DFrame(ACol, ARow, AState);
}

// The frame is drawn after the grid, whose cells would otherwise paint over it.
void TDBLookupGridEh::Paint() {
  TCustomDBGridEh::Paint();
  // A chosen special row is framed as one row, across all its cells.
  if (!FSpecialRow->Visible() || !FSpecialRow->Selected() || HeaderRows() < 1 || IndicatorCols() >= ColCount()) return;
  const int row = HeaderRows() - 1;
  const TRect r = BoxRect(IndicatorCols(), row, ColCount() - 1, row);
  if (IsRectEmpty(r)) return;
  TCanvas* c = Canvas();
  c->Font()->SetColor(clWindowText);
  c->Brush()->SetColor(clWindow);
  c->DrawFocusRect(r);
}

void TDBLookupGridEh::GetDatasetFieldList(TDataSet* DataSet, std::vector<TField*>& Fields) {
  // Makes automatic columns from the resolved list fields. Until ListChanged has succeeded, the
  // grid's usual field list is used.
  if (FListActive && !FListFields.empty()) Fields = FListFields;
  else TCustomDBGridEh::GetDatasetFieldList(DataSet, Fields);
}

void TDBLookupGridEh::DataLinkActivated(bool Active) {
  // Must come before the inherited call, so that a layout built there finds the new list fields;
  // the fitting of widths follows once the columns exist.
  ListChanged();
  TCustomDBGridEh::DataLinkActivated(Active);
  UpdateListLayout();
}

void TDBLookupGridEh::DataChanged() {
  TCustomDBGridEh::DataChanged();
  ListMoved();
}

void TDBLookupGridEh::RecordWindowScrolled(int Distance) {
  BeginLayoutLock();
  try {
    TCustomDBGridEh::RecordWindowScrolled(Distance);
  } catch (...) {
    // The lock is released on both ways out, or the list would stay locked after an error.
    // ListMoved waits until the lock is gone.
    EndLayoutLock();
    throw;
  }
  EndLayoutLock();
  ListMoved();
}

// Fitting and resizing report back through ColWidthsChanged and Resize. FInLayout makes both
// ignore that, and it is cleared on an error too, so later layouts still run.
void TDBLookupGridEh::UpdateListLayout() {
  if (FInLayout) return;
  FInLayout = true;
  try {
    if (FListAutoFit && HandleAllocated()) {
      // The columns are fitted into the client width once, in proportion to their widths;
      // the widths they get are their shares for the next fitting.
      for (int i = 0; i < Columns()->Count(); ++i)
        Columns()->ColumnAt(i)->SetAutoFitWidth(Columns()->ColumnAt(i)->Width());
      AutoFitPass();
      for (int i = 0; i < Columns()->Count(); ++i)
        Columns()->ColumnAt(i)->SetAutoFitWidth(Columns()->ColumnAt(i)->Width());
    }
    ResizeToRows();
  } catch (...) {
    FInLayout = false;
    throw;
  }
  FInLayout = false;
}

void TDBLookupGridEh::UpdateVertScrollBar() {
  // The whole-list view scrolls by the grid's own rows, so the grid's bar is right there.
  if (MemTableMode() || ListSource() == nullptr) {
    TCustomDBGridEh::UpdateVertScrollBar();
    return;
  }
  if (!HandleAllocated() || VertScrollBar() == nullptr) return;
  // The list's own bar: the record number on a sequenced data set, else where the window
  // stands (top, middle, bottom).
  int pos = 0, max = 2, page = 0;
  TDataSet* list = ListSource()->DataSet();
  if (FListActive && list != nullptr && list->Active()) {
    if (list->IsSequenced()) {
      max = std::max(0, list->RecordCount() - 1);
      page = std::max(1, std::min(FRowCount, DataLink()->RecordCount()));
      // The position is that of the first row shown: record 21 in row 3 gives 21 - 3 - 1 = 17,
      // counted from 0. With 100 records and 10 rows the range ends at 99 and the page is 10.
      pos = list->State() == dsEdit ? 0 : std::max(0, list->RecNo() - DataLink()->ActiveRecord() - 1);
    } else {
      // Without record numbers the range is 0 to 4 and the thumb rests at 0, 2 or 4; a list that
      // does not fill its rows gets an empty range.
      max = DataLink()->RecordCount() < FRowCount ? 0 : 4;
      pos = list->Bof() ? 0 : list->Eof() ? 4 : 2;
    }
  }
  if (!VertScrollBar()->Visible()) max = 0;
  // Unchanged values are not sent again, as this runs after each move of the list.
  if (pos == FVertPos && max == FVertMax && page == FVertPage) return;
  FVertPos = pos;
  FVertMax = max;
  FVertPage = page;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = max;
  si.nPage = static_cast<UINT>(page);
  si.nPos = pos;
  SetScrollInfo(Handle(), SB_VERT, si, true);
}

void TDBLookupGridEh::WMVScroll(int Code, int Pos) {
  FSearchText.clear();
  TDataSet* list = ListSource() != nullptr ? ListSource()->DataSet() : nullptr;
  if (MemTableMode() || !FListActive || list == nullptr || !list->Active()) {
    TCustomDBGridEh::WMVScroll(Code, Pos);
    return;
  }
  // The list scrolls; the chosen key stays.
  switch (Code) {
    // A line must scroll the window, not just move within it. With 10 rows shown and record 3
    // current, up moves by -4, to the record just above the first row, and down by 7, to the one
    // just below the last.
    case SB_LINEUP: list->MoveBy(-(FActiveRow + 1)); break;
    case SB_LINEDOWN: list->MoveBy(FShownRecords - FActiveRow); break;
    // A page leaves one row of the old view. With 10 rows and record 3 current, this moves by -12,
    // to 9 records above the first row; page down moves by 15, to 9 below the last.
    case SB_PAGEUP: list->MoveBy(1 - FActiveRow - FShownRecords); break;
    case SB_PAGEDOWN: list->MoveBy(2 * FShownRecords - FActiveRow - 2); break;
    case SB_TOP: list->First(); break;
    case SB_BOTTOM: list->Last(); break;
    case SB_THUMBPOSITION:
      // The positions match the five-step range in UpdateVertScrollBar: the ends go to the first
      // or last record, 1 and 3 scroll a page, and 2, the resting place, does nothing.
      switch (Pos) {
        case 0: list->First(); break;
        case 1: list->MoveBy(1 - FActiveRow - FShownRecords); break;
        case 3: list->MoveBy(2 * FShownRecords - FActiveRow - 2); break;
        case 4: list->Last(); break;
        default: break;
      }
      break;
    case SB_THUMBTRACK:
      // Bar positions count from 0 and records from 1. Without record numbers the list waits until
      // the thumb is let go.
      if (list->IsSequenced()) list->SetRecNo(Pos + 1);
      break;
    default: break;
  }
  ListMoved();
  UpdateVertScrollBar();
}

bool TDBLookupGridEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // With Shift held, the wheel moves the record even in the whole-list view, as it does in the
  // windowed one.
  if (MemTableMode() && !Shift.Contains(ssShift)) return TCustomDBGridEh::DoMouseWheelDown(Shift, MousePos);
  TDataSet* list = ListSource() != nullptr ? ListSource()->DataSet() : nullptr;
  if (FListActive && list != nullptr && list->Active()) {
    // The same distance as one line down on the scroll bar, so each notch scrolls and keeps the
    // chosen key. True is returned for a closed list as well.
    list->MoveBy(FShownRecords - FActiveRow);
    ListMoved();
    UpdateVertScrollBar();
  }
  return true;
}

bool TDBLookupGridEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (MemTableMode() && !Shift.Contains(ssShift)) return TCustomDBGridEh::DoMouseWheelUp(Shift, MousePos);
  TDataSet* list = ListSource() != nullptr ? ListSource()->DataSet() : nullptr;
  if (FListActive && list != nullptr && list->Active()) {
    list->MoveBy(-FActiveRow - 1);
    ListMoved();
    UpdateVertScrollBar();
  }
  return true;
}

TPopupDataGridEh::TPopupDataGridEh(TComponent* AOwner) : TDBLookupGridEh(AOwner) {
  SetIsPopup(true);
  SetShowHint(true);
  // The list is the grip's owner and so frees it; no delete is needed in the destructor.
  FSizeGrip = new TSizeGripEh(this);
  FSizeGrip->SetParent(this);
  FSizeGrip->SetTriangleWindow(true);
  // The chosen row stays marked although the list never has the focus.
  SetOptions(TCustomDBGridEh::Options() + TDataGridOptions{dgoAlwaysShowSelection});
}

TPopupDataGridEh::~TPopupDataGridEh() = default;

void TPopupDataGridEh::ShowSizeGrip(bool Value) {
  FSizeGrip->SetVisible(Value);
  if (!HandleAllocated()) return;
  // The list is shown around the usual showing rules: the grip's window follows by hand.
  FSizeGrip->HandleNeeded();
  FSizeGrip->UpdatePosition();
  // The grip must not appear before the list itself is on the screen.
  FSizeGrip->SetVisibleWindow(Value && IsWindowVisible(Handle()));
}

void TPopupDataGridEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Never smaller than a scroll bar is thick, except when only moved.
  if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying) &&
      (AWidth != Width() || AHeight != Height())) {
    // The inherited call then rounds the height to whole rows, so the final height can differ from
    // this minimum.
    AWidth = std::max(AWidth, GetSystemMetrics(SM_CXVSCROLL));
    AHeight = std::max(AHeight, GetSystemMetrics(SM_CYHSCROLL));
  }
  TDBLookupGridEh::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TPopupDataGridEh::KeyValueChanged() {
  TDBLookupGridEh::KeyValueChanged();
  // Raised only for changes made inside the mouse and key handlers, which set FUserAction; a key
  // set by the program or by the edited record stays silent.
  if (FUserAction && OnUserKeyChanged) OnUserKeyChanged(this);
}

void TPopupDataGridEh::KeyDown(Word& Key, TShiftState Shift) {
  FUserAction = true;
  TDBLookupGridEh::KeyDown(Key, Shift);
  FUserAction = false;
}

void TPopupDataGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FUserAction = true;
  // Remembered for MouseUp: only a press that began in the list may close it.
  FClickedInside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  TDBLookupGridEh::MouseDown(Button, Shift, X, Y);
  FUserAction = false;
}

void TPopupDataGridEh::MouseMove(TShiftState Shift, int X, int Y) {
  FUserAction = true;
  // With no button held and the list free to change, the row under the mouse is chosen at once.
  // While a button is down, the inherited handler decides.
  if (!FTracking && !Shift.Contains(ssLeft) && !FDataLink->ReadOnly() && X >= 0 && Y >= 0 && X < ClientWidth() &&
      Y < ClientHeight() && CanModify()) {
    const int top = (TCustomDBGridEh::Options().Contains(dgoTitles) ? DataTop() : 0);
    if (Y >= top) SelectRowAt(X, Y);  // hot tracking
  } else {
    TDBLookupGridEh::MouseMove(Shift, X, Y);
  }
  FUserAction = false;
}

void TPopupDataGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FUserAction = true;
  // Read and cleared before the inherited handler runs, so a release counts for one press only.
  const bool wasInside = FClickedInside;
  FClickedInside = false;
  const bool inside = X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight();
  const int top = TCustomDBGridEh::Options().Contains(dgoTitles) ? DataTop() : 0;
  // A column moved or sized by its title ends wherever the button is let go, and neither
  // takes a row nor closes the list.
  const bool arranging = ArrangingColumns();
  if (inside || arranging) TDBLookupGridEh::MouseUp(Button, Shift, X, Y);
  else if (FTracking) {
    // A release outside ends the drag without taking another row; the last one chosen stays.
    FTracking = false;
    StopAutoScrollTimer();
    SetMouseCapture(false);
  }
  FUserAction = false;
  // The owner hears false for a release outside, true for one over the records or the special row,
  // and nothing for one over the titles, so a click there leaves the list open. The flag was
  // cleared above, so what the owner does now does not count as a user's key change.
  if (arranging || !wasInside || !OnMouseCloseUp) return;
  if (!inside) OnMouseCloseUp(this, false);
  else if (Y >= top) OnMouseCloseUp(this, true);
}

void TPopupDataGridEh::Dispatch(TMessage& Message) {
  // A click does not activate the list: the focus stays in the control that dropped it.
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  // The owner moves the grip to the corner away from the cell (a list opened above it).
  if (Message.Msg == WM_EH_SIZEGRIPPOSITION) {
    FSizeGrip->ChangePosition(static_cast<int>(Message.WParam));
    FSizeGrip->UpdatePosition();
    return;
  }
  if (Message.Msg == WM_NCCALCSIZE) {
    // The raised edge takes two pixels on every side.
    TDBLookupGridEh::Dispatch(Message);
    if (auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam); p != nullptr && FRaisedEdge)
      InflateRect(p->rgrc[0], -2, -2);
    return;
  }
  if (Message.Msg == WM_NCPAINT) {
    // The inherited painting of the borders and bars comes first; otherwise it would cover the
    // edge.
    TDBLookupGridEh::Dispatch(Message);
    PaintRaisedEdge();
    return;
  }
  TDBLookupGridEh::Dispatch(Message);
}

void TPopupDataGridEh::CreateParams(TCreateParams& Params) {
  TDBLookupGridEh::CreateParams(Params);
  // Reset each time, since the window may be made again with a parent or without the
  // three-dimensional look. A list with a parent stays an ordinary child window.
  FRaisedEdge = false;
  if (Parent() != nullptr) return;
  // In the three-dimensional look a raised edge is painted around the list; without it a
  // plain line borders it.
  Params.Style = (Params.Style & ~(WS_CHILD | WS_BORDER)) | WS_POPUP | WS_CLIPCHILDREN;
  if (Ctl3D()) FRaisedEdge = true;
  else Params.Style |= WS_BORDER;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  // No parent window is given, so the list may reach beyond the form that drops it.
  Params.WndParent = 0;
}

void TPopupDataGridEh::PaintRaisedEdge() {
  if (!FRaisedEdge || !HandleAllocated()) return;
  // The edge lies outside the client area, so the device context of the whole window is needed,
  // and it has to be released after use.
  HDC dc = GetWindowDC(Handle());
  if (dc == nullptr) return;
  TRect r{0, 0, Width(), Height()};
  dc->DrawEdge(r, EDGE_RAISED, BF_RECT);
  ReleaseDC(Handle(), dc);
}

void TPopupDataGridEh::Resize() {
  TDBLookupGridEh::Resize();
  // The test covers a resize that comes before the constructor has made the grip.
  if (FSizeGrip != nullptr) FSizeGrip->UpdatePosition();
  FResized = true;
}

// Counts the special row among the rows under the titles. It thereby stays above the scrolling
// records, and the rest of the code finds it at HeaderRows() - 1.
int TDBLookupGridEh::SubTitleRowCount() const {
  return TCustomDBGridEh::SubTitleRowCount() + (FSpecialRow->Visible() ? 1 : 0);
}

// Settings for the drop-down list of a grid column. Options, columns and column defaults live in
// the column's own list grid and are only passed through; the others are kept here and reach a
// grid through ApplyTo.
TColumnDropDownBoxEh::TColumnDropDownBoxEh(TPersistent* Owner)
    : FOwner(Owner), FSpecialRow(std::make_unique<TSpecRowEh>(Owner)) {}

TColumnDropDownBoxEh::~TColumnDropDownBoxEh() = default;

void TColumnDropDownBoxEh::SetListSource(TDataSource* Value) {
  FListSource = TObjectRef(Value);
  if (Value == nullptr) return;
  // The source is asked to tell the column's grid when it is destroyed, since it may belong to
  // another form and go first.
  if (auto* column = dynamic_cast<TColumnEh*>(FOwner))
    if (TCustomDBGridEh* grid = column->OwnerGrid()) Value->FreeNotification(grid);
}

// Null when the owner is not a column or has no list. The getters then return empty values and the
// setters that pass through do nothing.
TPopupDataGridEh* TColumnDropDownBoxEh::List() const {
  auto* column = dynamic_cast<TColumnEh*>(FOwner);
  return column != nullptr ? column->LookupDropDownGrid() : nullptr;
}

TDBLookupGridEhOptions TColumnDropDownBoxEh::Options() const {
  TPopupDataGridEh* list = List();
  return list != nullptr ? list->Options() : TDBLookupGridEhOptions{};
}

void TColumnDropDownBoxEh::SetOptions(TDBLookupGridEhOptions Value) {
  if (TPopupDataGridEh* list = List()) list->SetOptions(Value);
}

TDBGridColumnsEh* TColumnDropDownBoxEh::Columns() const {
  TPopupDataGridEh* list = List();
  return list != nullptr ? list->Columns() : nullptr;
}

void TColumnDropDownBoxEh::SetColumns(TDBGridColumnsEh* Value) {
  if (TDBGridColumnsEh* own = Columns()) own->Assign(Value);
}

// Columns made automatically from the fields are not stored, as they are made again when the list
// opens.
bool TColumnDropDownBoxEh::ColumnsStored() const {
  TDBGridColumnsEh* own = Columns();
  return own != nullptr && own->IsCustomized();
}

TDBLookupGridColumnDefValuesEh* TColumnDropDownBoxEh::ColumnDefValues() const {
  TPopupDataGridEh* list = List();
  return list != nullptr ? static_cast<TDBLookupGridColumnDefValuesEh*>(list->ColumnDefValues()) : nullptr;
}

void TColumnDropDownBoxEh::SetColumnDefValues(TDBLookupGridColumnDefValuesEh* Value) {
  if (TDBLookupGridColumnDefValuesEh* own = ColumnDefValues()) own->Assign(Value);
}

void TColumnDropDownBoxEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TColumnDropDownBoxEh*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FSpecialRow->Assign(src->FSpecialRow.get());
  FAutoFitColWidths = src->FAutoFitColWidths;
  FUseMultiTitle = src->FUseMultiTitle;
  FSizable = src->FSizable;
  FShowTitles = src->FShowTitles;
  // What lives in the list grid can be copied only if the source has one. Uncustomized source
  // columns clear the ones here, so that they too are made from the fields.
  if (src->List() != nullptr) {
    SetOptions(src->Options());
    SetColumnDefValues(src->ColumnDefValues());
    if (src->ColumnsStored()) SetColumns(src->Columns());
    else if (TDBGridColumnsEh* own = Columns()) own->Clear();
  }
  SetListSource(src->ListSource());
  FRows = src->FRows;
  FWidth = src->FWidth;
}

void TColumnDropDownBoxEh::ApplyTo(TDBLookupGridEh* Grid) const {
  // The options already live in the column's own list; another list takes a copy.
  if (Grid != List()) Grid->SetOptions(Options());
  Grid->SetAutoFitColWidths(FAutoFitColWidths);
  Grid->SetUseMultiTitle(FUseMultiTitle);
  Grid->SetShowTitles(FShowTitles);
}

bool TDBLookupGridEh::DataCellColors(TColumnEh* Column, int DataCol, TFont* AFont, TColor& Background,
                                     TGridDrawStateEhs& State) {
  // The record of the chosen key is the highlighted one, not the list's current record.
  State.Exclude(gdsSelected);
  State.Exclude(gdsFocused);
  // The key fields are compared for the record being drawn. No record is marked while the special
  // row is chosen or the key is Null or of the wrong shape.
  const bool chosen = !FSpecialRow->Selected() && !FKeyValue.IsNull() && !FKeyFields.empty() &&
                      KeyValueFits(FKeyFields, FKeyValue) && SameKey(FieldsValue(FKeyFields), FKeyValue);
  if (!chosen) return false;
  // The grid chooses its colours first and the highlight is laid over them; its own result is not
  // used, since the row counts as highlighted in any case.
  TCustomDBGridEh::DataCellColors(Column, DataCol, AFont, Background, State);
  Background = clHighlight;
  AFont->SetColor(clHighlightText);
  State.Include(gdsSelected);
  return true;
}
