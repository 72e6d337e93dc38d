/*
 * Implements a table view whose columns are grouped into bands, and inside a band into rows that
 * may be several text lines high. The model is a chain: the view owns the bands, a band owns its
 * rows, a row lists its columns without owning them, and each column's position object is the way
 * to move it. A model change rebuilds the visible lists from the row upwards, and the view then
 * lays out view infos that mirror those lists. Fixed bands are hit-tested and painted before the
 * scrolling ones, each painted part being cut out of the clip region. While a view is read from a
 * stream, places are only remembered, then applied in sorted order once all the bands exist.
 */
#include "suite/grid/cxGridBandedTableView.h"

#include <algorithm>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/ScopeGuard.h"

TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableView, TcxGridTableView)
TRAVEL_IMPLEMENT_CLASS(TcxGridBand, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxGridBands, TObject)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandOptions, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandStyles, TcxStyles)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedColumnPosition, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedColumn, TcxGridColumn)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedColumnOptions, TcxGridColumnOptions)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedColumnStyles, TcxGridColumnStyles)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableOptionsView, TcxGridTableOptionsView)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableOptionsCustomize, TcxGridTableOptionsCustomize)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TcxGridBandFixedKind, "fkNone", "fkLeft", "fkRight")

namespace {
// The constructor and destructor of this one static object tie the view class to the registry of
// view kinds: it is listed before main starts and taken off the list at program exit.
struct TBandedViewRegistration {
  TBandedViewRegistration() { cxGridRegisteredViews().Register(TcxGridBandedTableView::StaticClass(), "Banded Table"); }
  ~TBandedViewRegistration() { cxGridRegisteredViews().Unregister(TcxGridBandedTableView::StaticClass()); }
} BandedViewRegistration;
}  // namespace

#include "suite/foundation/cxLookAndFeelPainters.h"
#include "platform/ui/TabCtrls.h"
#include "suite/grid/cxGridCustomView.h"

// ---------------------------------------------------------------- band row

int TcxGridBandRow::Index() const { return FRows->IndexOf(this); }
// The position among the shown rows only, or -1 for a row whose columns are all hidden. View infos
// and drag zones count in these indexes, while Index counts every row, so the two must not be
// mixed.
int TcxGridBandRow::VisibleIndex() const { return FRows->VisibleIndexOf(this); }
bool TcxGridBandRow::IsLast() const { return VisibleIndex() + 1 == FRows->VisibleCount(); }

// The tallest shown column sets the row's height in text lines, and one line is the least. Columns
// of 1, 3 and 2 lines make a row of 3 lines; a row without shown columns counts as 1.
int TcxGridBandRow::LineCount() const {
  int Result = 1;
  for (TcxGridBandedColumn* C : FVisibleItems) Result = std::max(Result, C->Position()->LineCount());
  return Result;
}

// Lines above this row inside its band. For a row that is not shown the visible index is -1, the
// summing loop does not run and the answer is 0, so callers that care check VisibleIndex first.
int TcxGridBandRow::LineOffset() const { return FRows->GetLineOffset(VisibleIndex()); }

int TcxGridBandRow::IndexOf(const TcxGridBandedColumn* AColumn) const {
  auto It = std::find(FItems.begin(), FItems.end(), AColumn);
  return It == FItems.end() ? -1 : int(It - FItems.begin());
}

int TcxGridBandRow::VisibleIndexOf(const TcxGridBandedColumn* AColumn) const {
  auto It = std::find(FVisibleItems.begin(), FVisibleItems.end(), AColumn);
  return It == FVisibleItems.end() ? -1 : int(It - FVisibleItems.begin());
}

// Puts the column in at Index, clamped to the row, and rebuilds the visible lists. The view is not
// told: whoever moves the column asks it for a new layout afterwards.
void TcxGridBandRow::Insert(int Index, TcxGridBandedColumn* AColumn) {
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, AColumn);
  RefreshVisibleItems();
}

// ANewIndex is an insertion point counted while the column still stands in the row, so it drops by
// one when the column comes from the left of it. In A B C D, Move(0, 2) turns 2 into 1, removes A
// and inserts it at 1, giving B A C D: A stands before C, the column that was at 2. An invalid
// current index is ignored.
void TcxGridBandRow::Move(int ACurIndex, int ANewIndex) {
  if (ACurIndex < 0 || ACurIndex >= Count()) return;
  if (ACurIndex < ANewIndex) --ANewIndex;
  ANewIndex = std::clamp(ANewIndex, 0, Count() - 1);
  if (ANewIndex == ACurIndex) return;
  TcxGridBandedColumn* C = FItems[size_t(ACurIndex)];
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, C);
  RefreshVisibleItems();
}

// Index must be valid. Taking out the last column destroys the row itself through RemoveRow, so
// neither this method nor its caller may touch the row afterwards without looking it up again.
void TcxGridBandRow::Delete(int Index) {
  FItems.erase(FItems.begin() + Index);
  if (FItems.empty())
    FRows->RemoveRow(this);  // frees this row
  else
    RefreshVisibleItems();
}

// The row's own list is rebuilt first, because the row collection decides from the row's visible
// count whether the row is shown at all.
void TcxGridBandRow::RefreshVisibleItems() {
  FVisibleItems.clear();
  for (TcxGridBandedColumn* C : FItems)
    if (C->IsVisible()) FVisibleItems.push_back(C);
  FRows->RefreshVisibleItems();
}

// ---------------------------------------------------------------- band rows

TcxGridBandRows::~TcxGridBandRows() { FItems.clear(); }

int TcxGridBandRows::IndexOf(const TcxGridBandRow* ARow) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].get() == ARow) return int(I);
  return -1;
}

int TcxGridBandRows::VisibleIndexOf(const TcxGridBandRow* ARow) const {
  auto It = std::find(FVisibleItems.begin(), FVisibleItems.end(), ARow);
  return It == FVisibleItems.end() ? -1 : int(It - FVisibleItems.begin());
}

// Grows with empty rows at the end or drops rows from the end. Dropping a row destroys it together
// with its list of columns, but leaves the columns' positions untouched, so columns have to be
// moved out beforehand. MoveColumn uses it to add one row.
void TcxGridBandRows::SetCount(int Value) {
  Value = std::max(Value, 0);
  while (Count() < Value) FItems.push_back(std::make_unique<TcxGridBandRow>(this));
  while (Count() > Value) FItems.pop_back();
  RefreshVisibleItems();
}

// The new row is empty and still counts as shown, so row indexes after it shift at once, visible
// ones too. The caller is expected to move a column in next; the returned row belongs to this
// collection.
TcxGridBandRow* TcxGridBandRows::InsertRow(int Index) {
  Index = std::clamp(Index, 0, Count());
  auto* Row = new TcxGridBandRow(this);
  FItems.insert(FItems.begin() + Index, std::unique_ptr<TcxGridBandRow>(Row));
  RefreshVisibleItems();
  return Row;
}

int TcxGridBandRows::GetColumnRowIndex(const TcxGridBandedColumn* AColumn) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I]->IndexOf(AColumn) >= 0) return int(I);
  return -1;
}

int TcxGridBandRows::GetLineOffset(int AVisibleRowIndex) const {
  int Result = 0;
  for (int I = 0; I < AVisibleRowIndex && I < VisibleCount(); ++I) Result += FVisibleItems[size_t(I)]->LineCount();
  return Result;
}

int TcxGridBandRows::GetVisibleRowIndexAtLine(int ALine) const {
  int Offset = 0;
  for (int I = 0; I < VisibleCount(); ++I) {
    int Lines = FVisibleItems[size_t(I)]->LineCount();
    if (ALine >= Offset && ALine < Offset + Lines) return I;
    Offset += Lines;
  }
  return -1;
}

int TcxGridBandRows::LineCount() const { return GetLineOffset(VisibleCount()); }

// The one place where a column enters, changes or leaves a row. A row index of -1 takes the column
// out of the band's rows, and a place of -1 means the end of the target row. Inside the column's
// own row, a place of -1 takes it out instead. Only the lists change here; the band pointer and
// the view's layout are the callers' business.
void TcxGridBandRows::MoveColumn(TcxGridBandedColumn* AColumn, int ARowIndex, int AColIndex) {
  int R = GetColumnRowIndex(AColumn);
  int C = R >= 0 ? FItems[size_t(R)]->IndexOf(AColumn) : -1;
  if (ARowIndex == R) {
    if (ARowIndex == -1 || AColIndex == C) return;
    if (C != -1) {
      if (AColIndex == -1)
        FItems[size_t(R)]->Delete(C);
      else
        FItems[size_t(R)]->Move(C, AColIndex);
    }
    return;
  }
  if (R != -1) {
    // Taking the column out can destroy its old row when it was alone there, and then the rows
    // behind it move up. With rows [A], [B], [C] and A going to row 2, row 0 vanishes and the
    // target becomes 1, which is still C's row.
    int Before = Count();
    FItems[size_t(R)]->Delete(C);
    if (Count() < Before && R < ARowIndex) --ARowIndex;
  }
  if (ARowIndex == -1) return;
  // A row index past the end means one new row at the end, however far past it is. The row is made
  // empty and the insertion below fills it.
  ARowIndex = std::min(ARowIndex, Count());
  if (ARowIndex == Count()) SetCount(ARowIndex + 1);
  TcxGridBandRow* Row = Items(ARowIndex);
  if (AColIndex == -1) AColIndex = Row->Count();
  Row->Insert(AColIndex, AColumn);
}

// A row counts as shown when it has a shown column, and also when it has no columns at all, so
// that a row just inserted can be addressed before a column joins it. A row whose columns are all
// hidden drops out.
void TcxGridBandRows::RefreshVisibleItems() {
  FVisibleItems.clear();
  for (auto& Row : FItems)
    if (Row->VisibleCount() > 0 || Row->Count() == 0) FVisibleItems.push_back(Row.get());
}

// Erasing the owning pointer destroys the row. The caller may be a method of that same row, which
// must then return without using its members.
void TcxGridBandRows::RemoveRow(TcxGridBandRow* ARow) {
  int Index = IndexOf(ARow);
  if (Index < 0) return;
  FItems.erase(FItems.begin() + Index);
  RefreshVisibleItems();
}

// ---------------------------------------------------------------- band

TcxGridBand::TcxGridBand(TcxGridBands* ABands)
    : FBands(ABands), FRows(std::make_unique<TcxGridBandRows>(this)), FStyles(std::make_unique<TcxGridBandStyles>(this)) {}

// ---------------------------------------------------------------- styles

TcxGridBandStyles::TcxGridBandStyles(TcxGridBand* ABand) : TcxCustomGridStyles(ABand), FBand(ABand) {}

TcxGridBandedTableView* TcxGridBandStyles::GridView() const { return FBand->GridView(); }

TcxCustomGridView* TcxGridBandStyles::GetGridView() const { return GridView(); }

// The three band slots and the header handler are copied only from another band's styles; a source
// of a different kind gets no further than the inherited Assign.
void TcxGridBandStyles::Assign(TPersistent* Source) {
  TcxStyles::Assign(Source);
  if (auto* S = dynamic_cast<TcxGridBandStyles*>(Source)) {
    for (int I : {bsBackground, bsContent, bsHeader}) SetStyle(I, S->GetStyle(I));
    OnGetHeaderStyle = S->OnGetHeaderStyle;
  }
}

// Where the band sets nothing of its own, the view's matching looks apply: the band background
// slot for the background, the view's content for the cells, the view's band header for the
// header. AData counts for the content slot alone, where it must point to a TcxGridBandContentCell
// or be null.
void TcxGridBandStyles::GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) {
  TcxGridBandedTableViewStyles* View = GridView()->Styles();
  switch (Index) {
    case bsBackground: View->GetViewParams(vsBandBackground, nullptr, nullptr, AParams); break;
    case bsContent: {
      // The record and the column being drawn; none when the band's fonts are checked.
      const auto* Cell = static_cast<const TcxGridBandContentCell*>(AData);
      View->GetViewContentParams(Cell ? Cell->Record : nullptr, Cell ? Cell->Item : nullptr, AParams);
      break;
    }
    case bsHeader: View->GetBandHeaderParams(FBand, AParams); break;
    default: TcxCustomGridStyles::GetDefaultViewParams(Index, AData, AParams);
  }
}

// The handler is asked first and may leave Style null, in which case no style is laid on top by
// it. It is called through a local copy, so a handler that replaces OnGetHeaderStyle while running
// does not destroy itself.
void TcxGridBandStyles::GetHeaderParams(TcxViewParams& AParams) {
  TcxStyle* Style = nullptr;
  if (auto Handler = OnGetHeaderStyle) Handler(GridView(), FBand, Style);
  GetViewParams(bsHeader, nullptr, Style, AParams);
}

// The record and the column are packed into a local struct because the style lookup passes on a
// single data pointer, which GetDefaultViewParams unpacks. The struct lives only for this call, so
// the pointer must not be kept. AItem is null when the empty area of a band is coloured.
void TcxGridBandStyles::GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                         TcxViewParams& AParams) {
  const TcxGridBandContentCell Cell{ARecord, AItem};
  GetViewParams(bsContent, &Cell, nullptr, AParams);
}

// While the view is being destroyed only the basic notification runs. The grid-level one is left
// out, as there is no live view left to lay out or repaint.
void TcxGridBandStyles::Changed(int Index) {
  if (GridView()->IsDestroying())
    TcxStyles::Changed(Index);
  else
    TcxCustomGridStyles::Changed(Index);
}

TcxGridBandedTableView* TcxGridBandedTableViewStyles::GridView() const {
  return static_cast<TcxGridBandedTableView*>(TcxGridTableViewStyles::GridView());
}

void TcxGridBandedTableViewStyles::Assign(TPersistent* Source) {
  TcxGridTableViewStyles::Assign(Source);
  if (auto* S = dynamic_cast<TcxGridBandedTableViewStyles*>(Source)) {
    for (int I : {vsBandBackground, vsBandHeader}) SetStyle(I, S->GetStyle(I));
    OnGetBandHeaderStyle = S->OnGetBandHeaderStyle;
  }
}

// The inherited values come first and the two band slots then override the colours with the
// painter's. Styles in a style sheet have no view and so no painter, and they stop at the
// inherited values.
void TcxGridBandedTableViewStyles::GetDefaultViewParams(int Index, const void* AData, TcxViewParams& AParams) {
  TcxGridTableViewStyles::GetDefaultViewParams(Index, AData, AParams);
  if (!GridView()) return;  // a style sheet's styles
  TcxCustomLookAndFeelPainterClass P = GridView()->GetPainter();
  if (Index == vsBandBackground) {
    AParams.Color = P->DefaultBandBackgroundColor();
    AParams.TextColor = P->DefaultBandBackgroundTextColor();
  } else if (Index == vsBandHeader) {
    AParams.Color = P->DefaultHeaderColor();
    AParams.TextColor = P->DefaultHeaderTextColor();
  }
}

void TcxGridBandedTableViewStyles::GetBandHeaderParams(TcxGridBand* ABand, TcxViewParams& AParams) {
  TcxStyle* Style = nullptr;
  if (auto Handler = OnGetBandHeaderStyle) Handler(GridView(), ABand, Style);
  GetViewParams(vsBandHeader, ABand, Style, AParams);
}

// Chooses between two layerings. A column without a band, or in a band without a Content style, is
// coloured exactly as in the plain table view. Otherwise the band's content is the base and the
// column's style covers it: a band style with a yellow background under a column style that sets
// only a font gives yellow cells in that font.
void TcxGridBandedTableViewStyles::GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                    TcxViewParams& AParams) {
  auto* Column = dynamic_cast<TcxGridBandedColumn*>(AItem);
  TcxGridBand* Band = Column ? Column->Position()->Band() : nullptr;
  if (!Band || !Band->Styles()->Content()) {
    TcxGridTableViewStyles::GetContentParams(ARecord, AItem, AParams);
    return;
  }
  // The column's own style (its handler's first) is laid over the band's Content: what it
  // leaves open is the band's.
  Band->Styles()->GetContentParams(ARecord, AItem, AParams);
  if (Column->Styles()) Overlay(Column->Styles()->GetContentStyle(ARecord), AParams);
}

TcxGridBand::~TcxGridBand() = default;

TcxGridBandedTableView* TcxGridBand::GridView() const { return FBands->GridView(); }
int TcxGridBand::Index() const { return FBands->IndexOf(this); }

// The value is clamped to the existing bands, because TcxGridBands::Move does no checking of its
// own. A clamped value equal to the present index ends here, without a new visible list or layout.
void TcxGridBand::SetIndex(int Value) {
  int Cur = Index();
  Value = std::clamp(Value, 0, FBands->Count() - 1);
  if (Value == Cur) return;
  FBands->Move(Cur, Value);
}

int TcxGridBand::VisibleIndex() const { return FBands->VisibleIndexOf(this); }
bool TcxGridBand::IsLast() const { return VisibleIndex() >= 0 && VisibleIndex() + 1 == FBands->VisibleCount(); }
bool TcxGridBand::IsFirstNonEmpty() const { return FBands->FirstNonEmptyBand() == this; }
bool TcxGridBand::IsLastNonEmpty() const { return FBands->LastNonEmptyBand() == this; }

void TcxGridBand::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  GridView()->LayoutChanged();
}

// The visible list is grouped by kind, so changing the kind changes the band's place in it.
// Rebuilding that list also renews the view's column order and its sizes.
void TcxGridBand::SetFixedKind(TcxGridBandFixedKind Value) {
  if (Value == FFixedKind) return;
  FFixedKind = Value;
  FBands->RefreshVisibleItems();
}

void TcxGridBand::SetHeaderAlignmentHorz(TAlignment Value) {
  if (Value == FHeaderAlignmentHorz) return;
  FHeaderAlignmentHorz = Value;
  GridView()->LayoutChanged();
}

void TcxGridBand::SetHeaderAlignmentVert(TcxAlignmentVert Value) {
  if (Value == FHeaderAlignmentVert) return;
  FHeaderAlignmentVert = Value;
  GridView()->LayoutChanged();
}

// Hidden does not hide the band on the grid. It keeps an invisible band off the customization
// form's list, so only the form is refreshed.
void TcxGridBand::SetHidden(bool Value) {
  if (Value == FHidden) return;
  FHidden = Value;
  if (!GridView()->IsDestroying()) GridView()->RefreshCustomizationForm();
}

void TcxGridBandOptions::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxGridBandOptions*>(Source))
    *this = *S;
  else
    TPersistent::Assign(Source);
}

// Goes through the setters, so each changed value may ask for a layout; TcxGridBands::Assign wraps
// the copying of all bands in one update. Neither the band's index nor its columns are copied:
// bands are paired by index there, and columns follow through their own positions.
void TcxGridBand::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxGridBand*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  SetCaption(S->FCaption);
  SetHeaderAlignmentHorz(S->FHeaderAlignmentHorz);
  SetHeaderAlignmentVert(S->FHeaderAlignmentVert);
  SetFixedKind(S->FFixedKind);
  SetHidden(S->FHidden);
  SetVisible(S->FVisible);
  SetWidth(S->FWidth);
  FOptions = S->FOptions;
  OnHeaderClick = S->OnHeaderClick;
  FStyles->Assign(S->FStyles.get());
}

// Order matters: the flag and the visible lists are renewed before the columns are reported,
// because ColumnActualVisibilityChanged reads the new state to decide whether a column gains or
// loses focus. Columns that are hidden themselves do not change with the band and are skipped.
void TcxGridBand::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  FBands->RefreshVisibleItems();
  TcxGridBandedTableView* View = GridView();
  if (View->IsDestroying()) return;
  // The band's shown columns come and go with it.
  for (TcxGridBandedColumn* Column : FColumns)
    if (Column->IsVisible()) View->ColumnActualVisibilityChanged(Column);
}

// A width of 0 means no set width: the band is then as wide as its widest row, as
// TcxGridBandViewInfo::CalculateWidth works out. Negative values become 0.
void TcxGridBand::SetWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FWidth) return;
  FWidth = Value;
  GridView()->SizeChanged();
}

// The column must have left its former band first, as SetBandIndex sees to, since a column stands
// in one band's lists at a time. In a band without rows, target row 0 equals the row count, so
// MoveColumn makes the first row here.
void TcxGridBand::AddColumn(TcxGridBandedColumn* AColumn) {
  FColumns.push_back(AColumn);
  AColumn->Position()->FBand = this;
  // Joins the end of the first row; whoever adds the column tells the view.
  FRows->MoveColumn(AColumn, 0, -1);
}

// The rows let go of the column first, which may destroy a row left empty; then the back pointer
// is cleared and the column leaves the band's own list. That list is in order of joining and says
// nothing about places on screen.
void TcxGridBand::RemoveColumn(TcxGridBandedColumn* AColumn) {
  FRows->MoveColumn(AColumn, -1, -1);
  AColumn->Position()->FBand = nullptr;
  FColumns.erase(std::remove(FColumns.begin(), FColumns.end(), AColumn), FColumns.end());
}

// Joining the band comes first, because the rows below belong to this band. A column from another
// band lands at the end of the first row for a moment and is moved from there. The visible columns
// are relisted before the sizes are computed, as the layout follows that list.
void TcxGridBand::MoveColumn(TcxGridBandedColumn* AColumn, int ARowIndex, int AColIndex) {
  AColumn->Position()->SetBandIndex(Index());
  FRows->MoveColumn(AColumn, ARowIndex, AColIndex);
  GridView()->RefreshVisibleItemsList();
  GridView()->SizeChanged();
}

String TcxGridBand::GetStoredObjectName() { return "Band" + std::to_string(Index()); }
// Index is stored along with the looks because the stored name is itself made from the index: it
// tells where a restored band belongs after the user has reordered the bands.
bool TcxGridBand::GetStoredProperties(std::vector<String>& AList) {
  for (const char* Name : {"Caption", "Width", "Visible", "Hidden", "Index"}) AList.push_back(Name);
  return true;
}

Variant TcxGridBand::GetStoredPropertyValue(const String& AName) {
  if (AName == "Width") return Variant(std::int32_t(FWidth));
  if (AName == "Index") return Variant(std::int32_t(Index()));
  if (AName == "Visible") return Variant(FVisible);
  if (AName == "Hidden") return Variant(FHidden);
  if (AName == "Caption") return Variant(FCaption);
  return Null();
}

// A null value means nothing was stored for the property, so the band keeps what it has. Unknown
// names are ignored.
void TcxGridBand::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AValue.IsNull()) return;
  if (AName == "Width") SetWidth(AValue.AsInteger());
  else if (AName == "Visible") SetVisible(AValue.AsBoolean());
  else if (AName == "Hidden") SetHidden(AValue.AsBoolean());
  else if (AName == "Index") SetIndex(AValue.AsInteger());
  else if (AName == "Caption") SetCaption(AValue.AsString());
}

// With automatic column widths the widths on screen differ from the set ones. Storing every band's
// shown width first makes them the starting point, so that changing one band does not throw the
// others back to older settings.
void TcxGridBand::ApplyUserWidth(int AWidth) {
  TcxGridBandedTableView* View = GridView();
  bool Auto = View->OptionsView()->ColumnAutoWidth();
  if (Auto) View->ViewInfo()->StoreBandWidths();
  SetWidth(AWidth);
  if (Auto) {
    // The new width is spread over the bands by a fresh layout, and its result is stored again.
    // From then on the set widths are those on screen.
    View->SizeChanged();
    View->ViewInfo()->StoreBandWidths();
  }
}

// Clearing the set width first lets the band follow its columns; after that each shown column is
// fitted to its content and the band's width is the sum of the widest row.
void TcxGridBand::ApplyBestFit() {
  SetWidth(0);
  for (int R = 0; R < FRows->VisibleCount(); ++R) {
    TcxGridBandRow* Row = FRows->VisibleItems(R);
    for (int C = 0; C < Row->VisibleCount(); ++C) Row->VisibleItems(C)->ApplyBestFit();
  }
}

// The last shown band cannot be hidden, so the user keeps at least one band on the grid.
bool TcxGridBand::CanHide() const { return FBands->VisibleCount() > 1; }
bool TcxGridBand::CanMove() const { return GridView()->OptionsCustomize()->BandMoving && FOptions.Moving; }
bool TcxGridBand::CanSize() const { return GridView()->OptionsCustomize()->BandSizing && FOptions.Sizing; }

void TcxGridBand::DoHeaderClick() {
  if (auto Handler = OnHeaderClick) Handler(this);
}

// ---------------------------------------------------------------- bands

TcxGridBands::~TcxGridBands() {
  // From here on RefreshVisibleItems returns at once, so nothing rebuilds the visible list from
  // bands that are being destroyed.
  FDestroying = true;
  FItems.clear();
}

// The band belongs to this list. The returned pointer stays good when bands are added or
// reordered, because only the owning pointers move inside the vector; Delete and Clear end it.
TcxGridBand* TcxGridBands::Add() {
  FItems.push_back(std::make_unique<TcxGridBand>(this));
  RefreshVisibleItems();
  return FItems.back().get();
}

void TcxGridBands::Delete(int Index) {
  TcxGridBand* Band = Items(Index);
  if (!FGridView->IsDestroying()) {
    // The columns leave it without laying the view out: the bands' new visible list below
    // does that once.
    FGridView->BeginUpdate();
    // Goes from the last column down, because each one that leaves is erased from the very list
    // being walked. The columns themselves live on without a band, and so are not shown.
    for (int I = Band->ColumnCount() - 1; I >= 0; --I) Band->Columns(I)->Position()->SetBandIndex(-1);
    FGridView->CancelUpdate();
  }
  FItems.erase(FItems.begin() + Index);
  RefreshVisibleItems();
}

TObject* TcxGridBands::CreateStoredChild(const String& AObjectName, const String& AClassName) {
  (void)AObjectName;
  // The new band goes to the end; its stored Index property moves it to its place afterwards.
  // Other class names create nothing.
  return AClassName == "TcxGridBand" ? Add() : nullptr;
}

void TcxGridBands::DeleteStoredChild(const String& AObjectName, TObject* AObject) {
  (void)AObjectName;
  // An object that is not a band casts to null, which is not in the list, so IndexOf gives -1 and
  // nothing is deleted.
  int Index = IndexOf(dynamic_cast<TcxGridBand*>(AObject));
  if (Index >= 0) Delete(Index);
}

void TcxGridBands::GetStoredChildren(std::vector<TcxStoredChild>& AChildren) {
  for (auto& Band : FItems) AChildren.push_back({Band->GetStoredObjectName(), Band.get()});
}

void TcxGridBands::Clear() {
  while (Count() > 0) Delete(Count() - 1);
}

int TcxGridBands::IndexOf(const TcxGridBand* ABand) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].get() == ABand) return int(I);
  return -1;
}

// The numbers of bands are made equal first, taking surplus ones from the end, and the settings
// are then copied pair by pair. Bands that remain keep their columns, while the columns of a
// deleted band are left without one. Everything happens in one update.
void TcxGridBands::Assign(TcxGridBands* ASource) {
  if (ASource == nullptr || ASource == this) return;
  FGridView->BeginUpdate();
  while (Count() > ASource->Count()) Delete(Count() - 1);
  while (Count() < ASource->Count()) Add();
  for (int I = 0; I < Count(); ++I) Items(I)->Assign(ASource->Items(I));
  FGridView->EndUpdate();
}

// ANewIndex is the final index, counted after the band has been taken out, unlike the insertion
// point TcxGridBandRow::Move expects. In A B C, Move(0, 2) leaves B C and inserts A at 2, giving B
// C A. Both indexes must be valid.
void TcxGridBands::Move(int ACurIndex, int ANewIndex) {
  auto Band = std::move(FItems[size_t(ACurIndex)]);
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, std::move(Band));
  RefreshVisibleItems();
}

int TcxGridBands::VisibleIndexOf(const TcxGridBand* ABand) const {
  auto It = std::find(FVisibleItems.begin(), FVisibleItems.end(), ABand);
  return It == FVisibleItems.end() ? -1 : int(It - FVisibleItems.begin());
}

// The visible list runs left-fixed, unfixed, right-fixed, so the two counts are enough to find
// where each kind starts. With 2 left-fixed, 3 unfixed and 1 right-fixed band the kinds start at
// 0, 2 and 5.
int TcxGridBands::GetFirstVisibleIndex(TcxGridBandFixedKind AKind) const {
  switch (AKind) {
    case fkNone: return FLeftFixedCount;
    case fkLeft: return 0;
    default: return VisibleCount() - FRightFixedCount;
  }
}

// A kind without shown bands gives a last index one below its first. With no left-fixed bands the
// last left index is -1, and with 6 bands and no right-fixed ones the range is 6 to 5. Callers
// rely on that empty range.
int TcxGridBands::GetLastVisibleIndex(TcxGridBandFixedKind AKind) const {
  switch (AKind) {
    case fkNone: return GetFirstVisibleIndex(fkRight) - 1;
    case fkLeft: return GetFirstVisibleIndex(fkNone) - 1;
    default: return VisibleCount() - 1;
  }
}

// A bit set: 1 for left-fixed bands, 2 for right-fixed ones, 3 for both. Callers test single bits
// or switch over the whole value, so the numbers must stay as they are.
int TcxGridBands::GetFixedKinds() const { return (FLeftFixedCount > 0 ? 1 : 0) | (FRightFixedCount > 0 ? 2 : 0); }

int TcxGridBands::MaxRowCount() const {
  int Result = 0;
  for (TcxGridBand* B : FVisibleItems) Result = std::max(Result, B->Rows()->VisibleCount());
  return Result;
}

TcxGridBand* TcxGridBands::FirstNonEmptyBand() const {
  for (TcxGridBand* B : FVisibleItems)
    if (B->Rows()->VisibleCount() > 0) return B;
  return nullptr;
}

TcxGridBand* TcxGridBands::LastNonEmptyBand() const {
  for (auto It = FVisibleItems.rbegin(); It != FVisibleItems.rend(); ++It)
    if ((*It)->Rows()->VisibleCount() > 0) return *It;
  return nullptr;
}

// Builds the list in display order in one pass, each kind keeping the order of FItems. For bands
// R1 (right), N1 (unfixed), L1 (left), N2 (unfixed) the list grows as R1, then N1 R1, then L1 N1
// R1, then L1 N1 N2 R1.
void TcxGridBands::RefreshVisibleItems() {
  if (FDestroying) return;
  FVisibleItems.clear();
  FLeftFixedCount = FRightFixedCount = 0;
  for (auto& Band : FItems) {
    if (!Band->Visible()) continue;
    TcxGridBand* B = Band.get();
    switch (B->FixedKind()) {
      case fkLeft: FVisibleItems.insert(FVisibleItems.begin() + FLeftFixedCount++, B); break;
      case fkNone: FVisibleItems.insert(FVisibleItems.end() - FRightFixedCount, B); break;
      case fkRight: FVisibleItems.push_back(B); ++FRightFixedCount; break;
    }
  }
  // The view's column list is sorted by the bands' visible places, so it is renewed first, then
  // the sizes are computed from it. The form follows last, since it lists the bands that are not
  // shown.
  if (!FGridView->IsDestroying()) {
    FGridView->RefreshVisibleItemsList();
    FGridView->SizeChanged();
    FGridView->RefreshCustomizationForm();
  }
}

// ---------------------------------------------------------------- column position

int TcxGridBandedColumnPosition::BandIndex() const { return FBand ? FBand->Index() : -1; }

// Tells the setters whether to remember a value instead of applying it. FApplying switches that
// off, so that remembered values take effect even while the view still carries the loading state.
bool TcxGridBandedColumnPosition::IsLoading() const {
  return !FApplying && FColumn->GridView()->ComponentState().Contains(csLoading);
}

// The band comes first because a row and a place mean something only inside a band. When the
// source has no band its row and place are -1, which those setters ignore.
void TcxGridBandedColumnPosition::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxGridBandedColumnPosition*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  SetBandIndex(S->BandIndex());
  SetRowIndex(S->RowIndex());
  SetColIndex(S->ColIndex());
}

void TcxGridBandedColumnPosition::SetBandIndex(int Value) {
  // The bands may be read after the columns: the band is looked up again once all is read.
  if (IsLoading()) {
    FSavedBandIndex = Value;
    FReadPlaced = true;
  }
  // Unlike the row and the place, the band is also tried at once while loading; if it has not been
  // read yet, the remembered index brings the column there later.
  if (Value == BandIndex()) return;
  TcxGridBandedTableView* View = FColumn->GridView();
  const bool WasVisible = FColumn->IsActuallyVisible();
  View->BeginUpdate();
  if (FBand) FBand->RemoveColumn(FColumn);
  // An index outside the bands, such as -1, leaves the column without a band and therefore not
  // shown. Inside the range, the column joins the end of the band's first row.
  if (Value >= 0 && Value < View->Bands()->Count()) View->Bands()->Items(Value)->AddColumn(FColumn);
  View->RefreshVisibleItemsList();
  // Focus and search care only about a real change, so the state is compared with the one taken
  // before the move. Nothing is reported for a column being destroyed, or while the view is
  // loading or going away.
  if (FColumn->IsActuallyVisible() != WasVisible && !FColumnDestroying && !IsLoading() && !View->IsDestroying())
    View->ColumnActualVisibilityChanged(FColumn);
  View->SizeChanged();
  View->EndUpdate();
}

// Null when the column has no band; the methods below then answer -1. The row is looked up anew
// each time, since moving columns may destroy rows.
TcxGridBandRow* TcxGridBandedColumnPosition::Row() const {
  int R = RowIndex();
  return R >= 0 ? FBand->Rows()->Items(R) : nullptr;
}

int TcxGridBandedColumnPosition::RowIndex() const { return FBand ? FBand->Rows()->GetColumnRowIndex(FColumn) : -1; }

// In a band, the column goes to the end of the given row, and an index past the last row makes a
// new one there. A column without a band stays where it is.
void TcxGridBandedColumnPosition::SetRowIndex(int Value) {
  if (IsLoading()) {
    FSavedRowIndex = Value;
    FReadPlaced = true;
    return;
  }
  if (!FBand || Value < 0 || Value == RowIndex()) return;
  FBand->MoveColumn(FColumn, Value, -1);
}

int TcxGridBandedColumnPosition::ColIndex() const {
  TcxGridBandRow* R = Row();
  return R ? R->IndexOf(FColumn) : -1;
}

// Value is an insertion point in the column's present row, read the way the row's Move reads it.
// When several columns are put into order they should come from left to right, as
// ApplySavedColumnPositions does.
void TcxGridBandedColumnPosition::SetColIndex(int Value) {
  if (IsLoading()) {
    FSavedColIndex = Value;
    FReadPlaced = true;
    return;
  }
  if (!FBand || Value < 0) return;
  FBand->MoveColumn(FColumn, RowIndex(), Value);
}

void TcxGridBandedColumnPosition::SetLineCount(int Value) {
  Value = std::max(Value, 1);
  if (Value == FLineCount) return;
  FLineCount = Value;
  FColumn->GridView()->SizeChanged();
}

int TcxGridBandedColumnPosition::VisibleRowIndex() const {
  TcxGridBandRow* R = Row();
  return R ? R->VisibleIndex() : -1;
}

int TcxGridBandedColumnPosition::VisibleColIndex() const {
  TcxGridBandRow* R = Row();
  return R ? R->VisibleIndexOf(FColumn) : -1;
}

// ---------------------------------------------------------------- column

void TcxGridBandedColumnOptions::Assign(TPersistent* Source) {
  TcxGridColumnOptions::Assign(Source);
  if (auto* S = dynamic_cast<TcxGridBandedColumnOptions*>(Source)) SetVertSizing(S->FVertSizing);
}

void TcxGridBandedColumnOptions::SetVertSizing(bool Value) {
  if (Value == FVertSizing) return;
  FVertSizing = Value;
  // The options may be set before they belong to a column, or before the column belongs to a view;
  // there is nothing to lay out then.
  if (Item() && Item()->GridView()) Item()->GridView()->LayoutChanged();
}

TcxGridBandedColumn::TcxGridBandedColumn(TComponent* AOwner)
    : TcxGridColumn(AOwner), FPosition(std::make_unique<TcxGridBandedColumnPosition>(this)) {
  // A virtual call made by the base constructor does not reach this class. The banded options and
  // styles are therefore put in place here, when CreateStyles of this class can answer.
  ReplaceOptions(std::make_unique<TcxGridBandedColumnOptions>());
  ReplaceStyles();
}

std::unique_ptr<TcxCustomGridTableItemStyles> TcxGridBandedColumn::CreateStyles() {
  return std::make_unique<TcxGridBandedColumnStyles>(this);
}

void TcxGridBandedColumn::DefineProperties(TFiler* Filer) {
  TcxGridColumn::DefineProperties(Filer);
  // Accepts VertSizing written directly on the column and passes it to the options. It is read
  // only: the writer is empty and the last argument says there is nothing to write.
  Filer->DefineProperty(
      "VertSizing", [this](TReader* Reader) { Options().SetVertSizing(Reader->ReadBoolean()); },
      [](TWriter*) {}, false);
}

TcxGridBandedColumn::~TcxGridBandedColumn() {
  // Leaving the view normally takes the column out of its band already. Should a band still hold
  // it, the flag set next keeps SetBandIndex from reporting a visibility change for a column that
  // is half gone.
  LeaveView();
  FPosition->FColumnDestroying = true;
  if (FPosition->Band()) FPosition->SetBandIndex(-1);
}

// A new column joins the first shown band, at the end of its first row. When no band is shown it
// stays without one and does not appear until it is given a band.
void TcxGridBandedColumn::Init() {
  TcxGridColumn::Init();
  TcxGridBands* Bands = GridView()->Bands();
  // The view lists and lays out the new column once it is fully added.
  if (Bands->VisibleCount() > 0) Bands->VisibleItems(0)->AddColumn(this);
}

void TcxGridBandedColumn::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxGridBandedColumn*>(Source)) FPosition->Assign(S->FPosition.get());
  TcxGridColumn::Assign(Source);
}

void TcxGridBandedColumn::AssignAutoWidths() {
  // Fixes the shown widths of all the columns in the same row first. Otherwise giving this column
  // a set width would make its neighbours fall back to their own older settings.
  if (TcxGridBandRow* Row = FPosition->Row()) GridView()->ViewInfo()->StoreColumnWidths(Row);
  TcxGridColumn::AssignAutoWidths();
}

bool TcxGridBandedColumn::IsInBottomRow() {
  TcxGridBandRow* Row = FPosition->Row();
  return Row && Row->IsLast();
}

bool TcxGridBandedColumn::IsFirstInRow() { return FPosition->VisibleColIndex() == 0; }

bool TcxGridBandedColumn::IsLastInRow() {
  TcxGridBandRow* Row = FPosition->Row();
  return Row && Row->VisibleCount() > 0 && Row->VisibleItems(Row->VisibleCount() - 1) == this;
}

// True only in a band with as many shown rows as the tallest one. In a band with fewer rows there
// is empty band area below the last row, so its columns do not end the view.
bool TcxGridBandedColumn::IsBottomOfView() {
  TcxGridBand* Band = FPosition->Band();
  return IsInBottomRow() && Band->Rows()->VisibleCount() == Band->Collection()->MaxRowCount();
}

// A column without a band or row has the visible place -1, so the first test fails before Band()
// is used. IsLastInRow guards the right-hand check in the same way.
bool TcxGridBandedColumn::IsLeftOfView() { return IsFirstInRow() && FPosition->Band()->IsFirst(); }

bool TcxGridBandedColumn::IsRightOfView() { return IsLastInRow() && FPosition->Band()->IsLast(); }

// IsVisible is the column's own setting; the column shows only when its band exists and is shown
// too. Focus and incremental search have to go by this answer.
bool TcxGridBandedColumn::IsActuallyVisible() const {
  TcxGridBand* Band = FPosition->Band();
  return IsVisible() && Band && Band->Visible();
}

bool TcxGridBandedColumn::CanFocus() { return TcxGridColumn::CanFocus() && IsActuallyVisible(); }

// Only the columns of unfixed bands can scroll under other bands, so only for them can a clipped
// editor be hidden. A fixed column stays put, whatever the scroll position.
bool TcxGridBandedColumn::HidesClippedEdit() {
  TcxGridBand* Band = FPosition->Band();
  return TcxGridColumn::HidesClippedEdit() && Band && Band->FixedKind() == fkNone;
}

bool TcxGridBandedColumn::IsFocusedCellClipped() {
  if (HidesClippedEdit()) return TcxGridColumn::IsFocusedCellClipped();
  return IsRectEmpty(GridView()->ViewInfo()->GetEditClipArea());
}

bool TcxGridBandedColumn::CanVertSize() {
  return GridView()->OptionsCustomize()->ColumnVertSizing() && Options().VertSizing();
}

TcxGridBandedTableView* TcxGridBandedColumn::GridView() const {
  return static_cast<TcxGridBandedTableView*>(TcxGridColumn::GridView());
}

bool TcxGridBandedColumn::GetStoredProperties(std::vector<String>& AList) {
  TcxGridColumn::GetStoredProperties(AList);
  for (const char* Name : {"BandIndex", "ColIndex", "RowIndex", "LineCount"}) AList.push_back(Name);
  return true;
}

Variant TcxGridBandedColumn::GetStoredPropertyValue(const String& AName) {
  if (AName == "BandIndex") return Variant(std::int32_t(FPosition->BandIndex()));
  if (AName == "ColIndex") return Variant(std::int32_t(FPosition->ColIndex()));
  if (AName == "RowIndex") return Variant(std::int32_t(FPosition->RowIndex()));
  if (AName == "LineCount") return Variant(std::int32_t(FPosition->LineCount()));
  return TcxGridColumn::GetStoredPropertyValue(AName);
}

// Restores one stored property. The band and the line count take effect at once, but the row and
// the place wait for AfterRestoring. A null value leaves the setting alone.
void TcxGridBandedColumn::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AValue.IsNull()) return;
  // The row and the place are only kept: applied in item order they would land wrong (a
  // place counts among the columns already in the row), so the view applies them sorted
  // when the restoring ends (AfterRestoring).
  auto Keep = [this] {
    // The first of the two values to arrive seeds both with the present place, so a store that
    // holds only one of them leaves the other unchanged. The second value then only overwrites its
    // own half.
    if (FPosition->FReadPlaced) return;
    FPosition->FSavedRowIndex = FPosition->RowIndex();
    FPosition->FSavedColIndex = FPosition->ColIndex();
    FPosition->FReadPlaced = true;
  };
  if (AName == "BandIndex") FPosition->SetBandIndex(AValue.AsInteger());
  else if (AName == "ColIndex") {
    Keep();
    FPosition->FSavedColIndex = AValue.AsInteger();
  } else if (AName == "RowIndex") {
    Keep();
    FPosition->FSavedRowIndex = AValue.AsInteger();
  } else if (AName == "LineCount") FPosition->SetLineCount(AValue.AsInteger());
  else TcxGridColumn::SetStoredPropertyValue(AName, AValue);
}

// ---------------------------------------------------------------- options

void TcxGridBandedTableOptionsView::Assign(TPersistent* Source) {
  TcxGridTableOptionsView::Assign(Source);
  if (auto* S = dynamic_cast<TcxGridBandedTableOptionsView*>(Source)) {
    SetBandHeaderEndEllipsis(S->FBandHeaderEndEllipsis);
    SetBandHeaderHeight(S->FBandHeaderHeight);
    SetBandHeaderLineCount(S->FBandHeaderLineCount);
    SetBandHeaders(S->FBandHeaders);
    SetFixedBandSeparatorColor(S->FFixedBandSeparatorColor);
    SetFixedBandSeparatorWidth(S->FFixedBandSeparatorWidth);
  }
}

void TcxGridBandedTableOptionsView::SetBandHeaderEndEllipsis(bool Value) {
  if (Value == FBandHeaderEndEllipsis) return;
  FBandHeaderEndEllipsis = Value;
  GridView()->LayoutChanged();
}

void TcxGridBandedTableOptionsCustomize::Assign(TPersistent* Source) {
  TcxGridTableOptionsCustomize::Assign(Source);
  if (auto* S = dynamic_cast<TcxGridBandedTableOptionsCustomize*>(Source)) {
    BandHiding = S->BandHiding;
    BandMoving = S->BandMoving;
    BandSizing = S->BandSizing;
    SetColumnVertSizing(S->FColumnVertSizing);
  }
}

void TcxGridBandedTableOptionsCustomize::SetColumnVertSizing(bool Value) {
  if (Value == FColumnVertSizing) return;
  FColumnVertSizing = Value;
  GridView()->LayoutChanged();
}

void TcxGridBandedTableOptionsView::SetBandHeaders(bool Value) {
  if (Value == FBandHeaders) return;
  FBandHeaders = Value;
  GridView()->SizeChanged();
}

// 0 means the height is computed from the captions' font and the line count; any other value is
// the height itself, and it also lets the caption wrap.
void TcxGridBandedTableOptionsView::SetBandHeaderHeight(int Value) {
  Value = std::max(Value, 0);
  if (Value == FBandHeaderHeight) return;
  FBandHeaderHeight = Value;
  GridView()->SizeChanged();
}

void TcxGridBandedTableOptionsView::SetBandHeaderLineCount(int Value) {
  Value = std::max(Value, 1);
  if (Value == FBandHeaderLineCount) return;
  FBandHeaderLineCount = Value;
  GridView()->SizeChanged();
}

void TcxGridBandedTableOptionsView::SetFixedBandSeparatorColor(TColor Value) {
  if (Value == FFixedBandSeparatorColor) return;
  FFixedBandSeparatorColor = Value;
  GridView()->LayoutChanged();
}

// At 0 there is no separator strip, and the cells area then keeps its ordinary grid line on that
// side. Negative widths become 0.
void TcxGridBandedTableOptionsView::SetFixedBandSeparatorWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FFixedBandSeparatorWidth) return;
  FFixedBandSeparatorWidth = Value;
  GridView()->SizeChanged();
}

// ---------------------------------------------------------------- column headers

bool TcxGridBandedColumnContainerZone::SameZoneAs(const TcxGridColumnContainerZone* AZone) const {
  // The row, the place and the band count besides the column. Pointing at the left and at the
  // right half of one header gives the same item index but different places, and the drop arrows
  // must move between them.
  auto* Other = dynamic_cast<const TcxGridBandedColumnContainerZone*>(AZone);
  return TcxGridColumnContainerZone::SameZoneAs(AZone) && Other && Other->Band == Band && Other->ColIndex == ColIndex &&
         Other->RowIndex == RowIndex;
}

TcxGridBandViewInfo* TcxGridBandedColumnHeaderViewInfo::BandViewInfo() const {
  return static_cast<TcxGridBandedTableViewInfo*>(GridViewInfo())->FindBand(Column()->Position()->Band());
}

// Null when the column's band or row is not shown, and also when the laid-out rows are fewer than
// the model's, so callers must be ready for it.
TcxGridBandRowViewInfo* TcxGridBandedColumnHeaderViewInfo::BandRowViewInfo() const {
  TcxGridBandViewInfo* Band = BandViewInfo();
  int Row = Column()->Position()->VisibleRowIndex();
  if (!Band || Row < 0 || Row >= Band->RowsViewInfo()->Count()) return nullptr;
  return Band->RowsViewInfo()->Items(Row);
}

bool TcxGridBandedColumnHeaderViewInfo::GetHasVertSizingEdge() {
  return Column()->CanVertSize() && ContainerKind() == cckHeader;
}

void TcxGridBandedColumnHeaderViewInfo::EnumAreas(
    const std::function<void(std::unique_ptr<TcxGridColumnHeaderAreaViewInfo>)>& AAdd) {
  TcxGridColumnHeaderViewInfo::EnumAreas(AAdd);
  if (GetHasVertSizingEdge()) AAdd(std::make_unique<TcxGridBandedColumnHeaderVertSizingEdgeViewInfo>(this));
}

TcxGridBandedColumnHeaderVertSizingEdgeViewInfo* TcxGridBandedColumnHeaderViewInfo::VertSizingEdge() const {
  return FindArea<TcxGridBandedColumnHeaderVertSizingEdgeViewInfo>();
}

bool TcxGridBandedColumnHeaderViewInfo::GetMultiLine() {
  return TcxGridColumnHeaderViewInfo::GetMultiLine() || Column()->Position()->LineCount() > 1;
}

// The limit for sizing a column in a band of set width; without a set width it is practically
// unlimited. Columns to the left keep their width and those to the right may shrink to their
// minimum; for the last column all others may. In a 300 wide row of three columns of 100 with
// minimum 20, the first may reach 260, the middle one 180 and the last 260.
int TcxGridBandedColumnHeaderViewInfo::GetMaxWidth() {
  TcxGridBand* Band = Column()->Position()->Band();
  TcxGridBandRowViewInfo* Row = BandRowViewInfo();
  if (!Band || Band->Width() == 0 || !Row) return 2147483647;
  int Result = Row->Width(), Index = Row->IndexOf(this);
  bool Last = Index + 1 == Row->Count();
  for (int I = 0; I < Row->Count(); ++I)
    if (I != Index) Result -= Last || I > Index ? Row->Items(I)->GetMinWidth() : Row->Items(I)->Width();
  return std::max(Result, GetMinWidth());
}

void TcxGridBandedColumnHeaderVertSizingEdgeViewInfo::Calculate(const TRect& ACellBounds, TRect& ATextAreaBounds) {
  TcxGridColumnHeaderAreaViewInfo::Calculate(ACellBounds, ATextAreaBounds);
  // Moves the edge area down by half its height, so that it can be grabbed on both sides of the
  // line where the inherited layout put it.
  Offset(0, CalculateHeight() / 2);
}

TcxCustomGridHitTest* TcxGridBandedColumnHeaderVertSizingEdgeViewInfo::MakeHitTest(TPoint P) {
  if (!Header()->GetHasVertSizingEdge()) return nullptr;
  auto* H = GridHitTests().Instance<TcxGridColumnHeaderVertSizingEdgeHitTest>(P);
  H->GridView = GridView();
  H->Column = Header()->Column();
  H->ColumnContainerKind = cckHeader;
  return H;
}

// ---------------------------------------------------------------- band header

TcxGridBandHeaderViewInfo::TcxGridBandHeaderViewInfo(TcxGridBandViewInfo* ABandViewInfo)
    : TcxGridTableCellViewInfo(ABandViewInfo->GridViewInfo()), FBandViewInfo(ABandViewInfo) {}

TcxGridBand* TcxGridBandHeaderViewInfo::Band() const { return FBandViewInfo->Band; }

bool TcxGridBandHeaderViewInfo::GetIsPressed() {
  return State() == gcsPressed || Band()->GridView()->Controller()->PressedBand() == Band();
}

// Eight pixels around the right border: for a header ending at 200 the edge runs from 196 to 204.
// It reaches into the next band, and it wins there because an earlier band of the same kind is
// asked first.
TRect TcxGridBandHeaderViewInfo::GetSizingEdgeBounds() { return Rect(Bounds.Right - 4, Bounds.Top, Bounds.Right + 4, Bounds.Bottom); }

TAlignment TcxGridBandHeaderViewInfo::GetAlignmentHorz() { return Band()->HeaderAlignmentHorz(); }

TcxAlignmentVert TcxGridBandHeaderViewInfo::GetAlignmentVert() { return Band()->HeaderAlignmentVert(); }

String TcxGridBandHeaderViewInfo::GetText() { return Band()->Caption(); }

void TcxGridBandHeaderViewInfo::GetViewParams(TcxViewParams& AParams) { Band()->Styles()->GetHeaderParams(AParams); }

bool TcxGridBandHeaderViewInfo::GetMultiLine() {
  // Only a set height wraps the caption; more lines alone make the header taller and keep
  // the caption on one line, placed by the vertical alignment.
  return TcxGridTableCellViewInfo::GetMultiLine() || Band()->GridView()->OptionsView()->BandHeaderHeight() != 0;
}

bool TcxGridBandHeaderViewInfo::GetShowEndEllipsis() { return Band()->GridView()->OptionsView()->BandHeaderEndEllipsis(); }

bool TcxGridBandHeaderViewInfo::GetHotTrack() { return GridView()->GetPainter()->HotTracksHeaders(); }

int TcxGridBandHeaderViewInfo::GetBorderWidth(TcxBorder ASide) {
  (void)ASide;
  return GridView()->GetPainter()->HeaderEdgeWidth();
}

int TcxGridBandHeaderViewInfo::CalculateHeight() {
  TcxViewParams P;
  GetViewParams(P);
  TcxCanvas* Canvas = GetCanvas();
  return GetHeightForTextHeight(Canvas->FontHeight(P.Font ? P.Font : Canvas->Font()), GridView()->GetPainter());
}

// Adds 4 pixels of room and the header edge above and below. A text height of 13 with an edge of 1
// gives 13 + 4 + 2 = 19.
int TcxGridBandHeaderViewInfo::GetHeightForTextHeight(int ATextHeight, TcxCustomLookAndFeelPainterClass AValue) {
  return ATextHeight + 4 + 2 * AValue->HeaderEdgeWidth();
}

TBitmap* TcxGridBandHeaderViewInfo::GetBackgroundBitmap() { return FBandViewInfo->BandsViewInfo()->GetBandHeaderBitmap(); }

std::unique_ptr<TcxCustomGridCellPainter> TcxGridBandHeaderViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridBandHeaderPainter>(ACanvas, this);
}

// The sizing edge is tested before the header it overlaps; asked the other way round, the header
// would take its inner half. The edge also answers a little outside the header's own bounds.
TcxCustomGridHitTest* TcxGridBandHeaderViewInfo::GetHitTest(TPoint P) {
  if (Visible && Band()->CanSize() && PtInRect(GetSizingEdgeBounds(), P)) {
    auto* H = GridHitTests().Instance<TcxGridBandHeaderSizingEdgeHitTest>(P);
    InitHitTest(H);
    return H;
  }
  return TcxGridTableCellViewInfo::GetHitTest(P);
}

TcxCustomGridHitTest* TcxGridBandHeaderViewInfo::MakeHitTest(TPoint P) {
  return GridHitTests().Instance<TcxGridBandHeaderHitTest>(P);
}

void TcxGridBandHeaderViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  FBandViewInfo->InitHitTest(AHitTest);
  TcxGridTableCellViewInfo::InitHitTest(AHitTest);
}

// The pressed look is put on after the drawing, so it also shows when a handler has drawn the
// header itself. It is left out on any canvas other than the view's own.
void TcxGridBandHeaderPainter::DoPaint() {
  auto* V = static_cast<TcxGridBandHeaderViewInfo*>(ViewInfo());
  if (!V->DoCustomDraw(Canvas())) {
    DrawContent();
    DrawBorders();
  }
  if (IsMainCanvasInUse() && V->GetIsPressed()) DrawPressed();
}

void TcxGridBandHeaderPainter::DrawContent() {
  auto* V = static_cast<TcxGridBandHeaderViewInfo*>(ViewInfo());
  // Drawn elsewhere than on the view (a picture of the header, a printout) the header is at
  // rest, whatever the mouse is doing to it on the grid.
  const TcxButtonState State = !IsMainCanvasInUse() ? cxbsNormal
                               : V->GetIsPressed()  ? cxbsPressed
                                                    : GridCellStateToButtonState(V->State());
  V->GridView()->GetPainter()->DrawHeader(Canvas(), V->Bounds, V->GetTextAreaBounds(), TcxHeaderNeighbors(),
                                                  cxBordersAll, State, V->AlignmentHorz, V->AlignmentVert,
                                                  V->MultiLinePainting, V->GetShowEndEllipsis(), V->Text, V->Params.Font,
                                                  V->Params.TextColor, V->Params.Color, V->BackgroundBitmapDrawer());
}

void TcxGridBandHeaderPainter::DrawPressed() {
  static_cast<TcxGridBandHeaderViewInfo*>(ViewInfo())->GridView()->GetPainter()->InvertHeader(Canvas(), ViewInfo()->Bounds);
}

// ---------------------------------------------------------------- band rows

TcxGridBandRowViewInfo::TcxGridBandRowViewInfo(TcxGridBandRowsViewInfo* ARowsViewInfo, int AVisibleRowIndex)
    : FRowsViewInfo(ARowsViewInfo), FVisibleRowIndex(AVisibleRowIndex) {
  BuildColumnList();
}

// Looks the row up in the live model by its visible index. These view infos are therefore good
// only until the visible rows change, after which the view has to build new ones.
TcxGridBandRow* TcxGridBandRowViewInfo::Row() const {
  return FRowsViewInfo->BandViewInfo()->Band->Rows()->VisibleItems(FVisibleRowIndex);
}

int TcxGridBandRowViewInfo::IndexOf(const TcxGridBandedColumnHeaderViewInfo* AItem) const {
  auto It = std::find(FItems.begin(), FItems.end(), AItem);
  return It == FItems.end() ? -1 : int(It - FItems.begin());
}

// The header owns the cells; a row only points to those of its own shown columns, in their visible
// order. A column the header has no cell for is skipped.
void TcxGridBandRowViewInfo::BuildColumnList() {
  FItems.clear();
  TcxGridBandedHeaderViewInfo* Header = FRowsViewInfo->BandViewInfo()->BandsViewInfo()->Header();
  TcxGridBandRow* ARow = Row();
  for (int I = 0; I < ARow->VisibleCount(); ++I)
    if (auto* Cell = static_cast<TcxGridBandedColumnHeaderViewInfo*>(Header->FindItem(ARow->VisibleItems(I))))
      FItems.push_back(Cell);
}

// Lays the cells out from left to right. The automatic widths must be spread first, because the
// cell widths used in the loop come from them.
void TcxGridBandRowViewInfo::Calculate(const TRect& ABounds) {
  FBounds = ABounds;
  CalculateAutoWidths();
  bool Show = FRowsViewInfo->BandViewInfo()->BandsViewInfo()->GetShowColumnHeaders();
  const int BandIndent = FRowsViewInfo->BandViewInfo()->Indent;
  int X = FBounds.Left;
  for (size_t I = 0; I < FItems.size(); ++I) {
    TcxGridBandedColumnHeaderViewInfo* Cell = FItems[I];
    // The row's first cell also covers the band's indent; its column keeps the rest.
    Cell->Indent = I == 0 ? BandIndent : 0;
    // The last cell ends where the row ends.
    int W = I + 1 == FItems.size() ? std::max(FBounds.Right - X, Cell->Indent) : Cell->CalculateWidth() + Cell->Indent;
    Cell->AssignedWidth = W - Cell->Indent;
    // A cell is as high as its own column asks, which may be less than the row. With a line height
    // of 17, a column of 2 lines is 34 high, also in a row of 3 lines.
    Cell->Calculate(X, FBounds.Top, W, LineHeight() * Cell->Column()->Position()->LineCount());
    Cell->Visible = Show;
    X += W;
  }
}

void TcxGridBandRowViewInfo::Offset(int DX, int DY) { OffsetRect(FBounds, DX, DY); }

// Spreads the band's width without its separator over the row's columns, each row on its own, so
// columns in different rows need not line up. A column being sized keeps its width and the others
// adjust around it.
void TcxGridBandRowViewInfo::CalculateAutoWidths() {
  if (FItems.empty()) return;
  TcxAutoWidthObject Calculator(Count());
  for (TcxGridBandedColumnHeaderViewInfo* Cell : FItems) {
    TcxAutoWidthItem* A = Calculator.AppendItem();
    A->MinimumWidth = Cell->Column()->AssignedMinWidth();  // as in the table view
    A->PreferredWidth = Cell->Column()->Width();
    A->KeepWidth = Cell->Column()->IsBeingSized();
  }
  Calculator.TotalWidth = FRowsViewInfo->BandViewInfo()->ContentWidth();
  Calculator.Calculate();
  for (int I = 0; I < Count(); ++I) FItems[size_t(I)]->AssignedWidth = Calculator.ItemAt(I)->ComputedWidth;
}

int TcxGridBandRowViewInfo::CalculateHeight() { return LineCount() * LineHeight(); }

int TcxGridBandRowViewInfo::CalculateLineCount() { return Row()->LineCount(); }

// The sum of the columns' set widths, not of the widths assigned by the layout. The band derives
// its natural width from this, so it must not depend on the outcome of an earlier layout.
int TcxGridBandRowViewInfo::GetWidth() {
  int Result = 0;
  for (TcxGridBandedColumnHeaderViewInfo* Cell : FItems) Result += Cell->Column()->Width();
  return Result;
}

int TcxGridBandRowViewInfo::Height() {
  // A negative value stands for not computed yet. Nothing here resets it, since a changed model is
  // shown through new view infos.
  if (FHeight < 0) FHeight = CalculateHeight();
  return FHeight;
}

int TcxGridBandRowViewInfo::LineCount() {
  if (FLineCount < 0) FLineCount = CalculateLineCount();
  return FLineCount;
}

int TcxGridBandRowViewInfo::LineHeight() const {
  return FRowsViewInfo->BandViewInfo()->BandsViewInfo()->GridViewInfo()->ColumnHeaderLineHeight();
}

int TcxGridBandRowViewInfo::LineOffset() const { return Row()->LineOffset(); }

int TcxGridBandRowViewInfo::MinWidth() {
  int Result = 0;
  // The minimums as set: a band of columns the user may not size still shrinks to fit.
  for (TcxGridBandedColumnHeaderViewInfo* Cell : FItems) Result += Cell->Column()->AssignedMinWidth();
  return Result;
}

void TcxGridBandRowViewInfo::StoreColumnWidths() {
  std::vector<std::pair<TcxGridBandedColumn*, int>> Widths;
  // All widths are read before the first one is set. Setting a width can start a layout that
  // changes or replaces the very cells being read.
  for (TcxGridBandedColumnHeaderViewInfo* Cell : FItems) Widths.emplace_back(Cell->Column(), Cell->Width());
  cxSetWidthsInOneUpdate(FRowsViewInfo->BandViewInfo()->Band->GridView(), Widths);
}

TcxGridBandRowsViewInfo::TcxGridBandRowsViewInfo(TcxGridBandViewInfo* ABandViewInfo) : FBandViewInfo(ABandViewInfo) {
  for (int I = 0; I < ABandViewInfo->Band->Rows()->VisibleCount(); ++I) FItems.push_back(CreateRowViewInfo(I));
}

std::unique_ptr<TcxGridBandRowViewInfo> TcxGridBandRowsViewInfo::CreateRowViewInfo(int AVisibleRowIndex) {
  return std::make_unique<TcxGridBandRowViewInfo>(this, AVisibleRowIndex);
}

void TcxGridBandRowsViewInfo::Calculate(const TRect& ABounds) {
  FBounds = ABounds;
  int Y = FBounds.Top;
  // The rows are stacked without gaps, each as high as its lines. All bands use the same line
  // height, so equal line numbers stand at equal heights across the bands.
  for (auto& Row : FItems) {
    int H = Row->Height();
    Row->Calculate(Rect(FBounds.Left, Y, FBounds.Right, Y + H));
    Y += H;
  }
}

void TcxGridBandRowsViewInfo::Offset(int DX, int DY) {
  OffsetRect(FBounds, DX, 0);
  for (auto& Row : FItems) Row->Offset(DX, DY);
}

void TcxGridBandRowsViewInfo::CalculateAutoWidths() {
  for (auto& Row : FItems) Row->CalculateAutoWidths();
}

int TcxGridBandRowsViewInfo::GetWidth() {
  // A band without shown rows is 50 wide by nature, so it still has a header and an area where a
  // column can be dropped.
  if (FItems.empty()) return 50;
  int Result = 0;
  for (auto& Row : FItems) Result = std::max(Result, Row->GetWidth());
  return Result;
}

int TcxGridBandRowsViewInfo::LineCount() {
  int Result = 0;
  for (auto& Row : FItems) Result += Row->LineCount();
  return Result;
}

int TcxGridBandRowsViewInfo::MinWidth() {
  int Result = 0;
  for (auto& Row : FItems) Result = std::max(Result, Row->MinWidth());
  return Result;
}

// Gives the shown row under P, or -1 outside the rows area. A point inside the area but below the
// last row gives the row count, which a column drag reads as a new last row. While a column is
// dragged the area reaches 20 pixels further down, so even the tallest band can be extended.
int TcxGridBandRowsViewInfo::GetRowIndexAt(TPoint P) {
  TRect R = FBounds;
  // A dragged column may ask for a new last row just below the band.
  TcxGridSite* Site = FBandViewInfo->Band->GridView()->GetSite();
  if (Site && Site->DragAndDropState() == idsDragging && Site->DragAndDropObjectClass() &&
      Site->DragAndDropObjectClass()->InheritsFrom(TcxGridColumnHeaderMovingObject::StaticClass()))
    R.Bottom += 20;
  if (!PtInRect(R, P)) return -1;
  for (int I = 0; I < Count(); ++I)
    if (PtInRect(Items(I)->Bounds(), P)) return I;
  return Count();
}

// ---------------------------------------------------------------- band

TcxGridBandViewInfo::TcxGridBandViewInfo(TcxGridBandsViewInfo* ABandsViewInfo, int AIndex)
    : TcxGridTableCellViewInfo(ABandsViewInfo->GridViewInfo()),
      Band(ABandsViewInfo->GridView()->Bands()->VisibleItems(AIndex)),
      FBandsViewInfo(ABandsViewInfo),
      FIndex(AIndex) {
  // The column list, the header and the rows all read Band and the link to the bands, so both are
  // set in the initialisers above.
  BuildColumnList();
  Header = std::make_unique<TcxGridBandHeaderViewInfo>(this);
  FRowsViewInfo = std::make_unique<TcxGridBandRowsViewInfo>(this);
}

TcxGridBandViewInfo::~TcxGridBandViewInfo() = default;

bool TcxGridBandViewInfo::IsLast() const { return FIndex + 1 == FBandsViewInfo->Count(); }

void TcxGridBandViewInfo::BuildColumnList() {
  FColumns.clear();
  TcxGridBandedHeaderViewInfo* Header = FBandsViewInfo->Header();
  for (int I = 0; I < Header->Count(); ++I)
    if (Header->Items(I)->Column()->Position()->Band() == Band) FColumns.push_back(Header->Items(I));
  // The header lists its cells in the view's column order; here they are put in order of row and
  // place within the band. The column's visible index only breaks ties.
  auto Key = [](TcxGridBandedColumnHeaderViewInfo* ACell) {
    TcxGridBandedColumnPosition* P = ACell->Column()->Position();
    return std::make_tuple(P->VisibleBandIndex(), P->VisibleRowIndex(), P->VisibleColIndex(), ACell->Column()->VisibleIndex());
  };
  std::stable_sort(FColumns.begin(), FColumns.end(), [&](auto* A, auto* B) { return Key(A) < Key(B); });
}

void TcxGridBandViewInfo::CalculateRowAutoWidths() { FRowsViewInfo->CalculateAutoWidths(); }

TRect TcxGridBandViewInfo::GetHeaderBounds() {
  TRect R = Bounds;
  R.Bottom = R.Top + FBandsViewInfo->BandHeaderHeight();
  return R;
}

TRect TcxGridBandViewInfo::GetRowsBounds() {
  TRect R = Bounds;
  R.Top = GetHeaderBounds().Bottom;
  return R;
}

bool TcxGridBandViewInfo::CanSize() { return Band->CanSize(); }

// The upper limit is applied last, but GetMaxWidth is itself at least the minimum, so the result
// does not fall below the minimum even when the client area is too narrow.
void TcxGridBandViewInfo::CheckWidth(int& AWidth) {
  AWidth = std::max(AWidth, GetMinWidth());
  AWidth = std::min(AWidth, GetMaxWidth());
}

// A band without columns does not count as fixed: it has no width set by columns. Callers test for
// empty bands separately.
bool TcxGridBandViewInfo::GetAreAllColumnsWidthFixed() {
  if (FColumns.empty()) return false;
  for (TcxGridBandedColumnHeaderViewInfo* Cell : FColumns)
    if (Cell->Column()->Options().HorzSizing) return false;
  return true;
}

// Limits a band only when the columns fill the client width. Bands to the left keep their widths
// and those to the right may shrink to their minimum; for the last band all others may. With 600
// available and three bands of 200 with minimum 50, the middle band may reach 600 - 200 - 50 = 350
// and the last one 600 - 50 - 50 = 500.
int TcxGridBandViewInfo::GetMaxWidth() {
  TcxGridBandedTableViewInfo* Info = FBandsViewInfo->GridViewInfo();
  if (!Info->GridView()->OptionsView()->ColumnAutoWidth()) return 2147483647;
  int Result = Info->ClientBounds().Width() - Info->GroupIndent();
  for (int I = 0; I < FBandsViewInfo->Count(); ++I) {
    TcxGridBandViewInfo* Other = FBandsViewInfo->Items(I);
    if (I < FIndex) Result -= IsLast() ? Other->GetMinWidth() : Other->CalculateWidth();
    if (I > FIndex) Result -= Other->GetMinWidth();
  }
  return std::max(Result, GetMinWidth());
}

int TcxGridBandViewInfo::GetMinWidth() {
  TcxBorders B = GetBorders();
  int Result = (B.Contains(bLeft) ? GetBorderWidth(bLeft) : 0) + FRowsViewInfo->MinWidth() +
           (B.Contains(bRight) ? GetBorderWidth(bRight) : 0);
  // The first band's reach over the group indents comes on top of its width (Indent), so it
  // is never narrower than the indents.
  return Result;
}

int TcxGridBandViewInfo::GetIndent() { return FIndex == 0 ? FBandsViewInfo->GridViewInfo()->GetFirstColumnIndent() : 0; }

int TcxGridBandViewInfo::CalculateWidth() {
  // Computed once and kept until SetWidth puts the automatic width in its place. A set width of
  // 200 with an indent of 20 and a separator of 2 gives 200 - 20 + 2 = 182, unless the minimum is
  // larger; the indent is added back when the band is placed.
  if (FWidth < 0) {
    TcxBorders B = GetBorders();
    // A band of set width is that wide over the indents too: its rows get the rest.
    int W = Band->Width() != 0 ? Band->Width() - GetIndent() : FRowsViewInfo->GetWidth();
    W += (B.Contains(bLeft) ? GetBorderWidth(bLeft) : 0) + (B.Contains(bRight) ? GetBorderWidth(bRight) : 0);
    FWidth = std::max(W, GetMinWidth());
  }
  return FWidth;
}

// The width left for the rows once the separator strip is taken off. The row layout spreads
// exactly this much over the columns.
int TcxGridBandViewInfo::ContentWidth() {
  TcxBorders B = GetBorders();
  return CalculateWidth() - (B.Contains(bLeft) ? GetBorderWidth(bLeft) : 0) -
         (B.Contains(bRight) ? GetBorderWidth(bRight) : 0);
}

void TcxGridBandViewInfo::SetWidth(int Value) { FWidth = Value; }

void TcxGridBandViewInfo::FillAutoWidthItem(TcxAutoWidthItem* AItem) {
  AItem->MinimumWidth = GetMinWidth();
  AItem->PreferredWidth = CalculateWidth();
  // A band keeps its width when its own option forbids sizing, and also while another band is
  // dragged and the controller holds this one still.
  AItem->KeepWidth = !Band->Options().Sizing || Band->GridView()->Controller()->IsBandFixedDuringSizing(Band);
}

TBitmap* TcxGridBandViewInfo::GetBackgroundBitmap() { return FBandsViewInfo->GetBandBackgroundBitmap(); }

// Only two bands can have a border: the last left-fixed one on its right and the first right-fixed
// one on its left. That border is the separator strip towards the scrolling bands.
TcxBorders TcxGridBandViewInfo::GetBorders() {
  if (FBandsViewInfo->GetFixedSeparatorBand(fkLeft) == this) return {bRight};
  if (FBandsViewInfo->GetFixedSeparatorBand(fkRight) == this) return {bLeft};
  return {};
}

int TcxGridBandViewInfo::GetBorderWidth(TcxBorder ASide) {
  (void)ASide;
  return FBandsViewInfo->GridViewInfo()->GetFixedBandSeparatorWidth();
}

TColor TcxGridBandViewInfo::GetBorderColor(TcxBorder ASide) {
  (void)ASide;
  return FBandsViewInfo->GridViewInfo()->GetFixedBandSeparatorColor();
}

void TcxGridBandViewInfo::GetViewParams(TcxViewParams& AParams) {
  Band->Styles()->GetViewParams(bsBackground, nullptr, nullptr, AParams);
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridBandViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridBandPainter>(ACanvas, this);
}

void TcxGridBandViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxGridTableCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // The bounds include the reach over the group indents, while the kept width leaves it out. It is
  // stored before the rows are laid out, because they take their width from ContentWidth.
  SetWidth(Bounds.Width() - Indent);
  Header->Calculate(GetHeaderBounds());
  Header->Visible = FBandsViewInfo->GetShowBandHeaders() && Header->Height() > 0;
  // The rows stand beside the separator strip.
  TRect Rows = GetRowsBounds(), Content = GetContentBounds();
  Rows.Left = Content.Left;
  Rows.Right = Content.Right;
  FRowsViewInfo->Calculate(Rows);
}

void TcxGridBandViewInfo::Offset(int DX, int DY) {
  TcxGridTableCellViewInfo::Offset(DX, DY);
  Header->Offset(DX, DY);
  FRowsViewInfo->Offset(DX, DY);
}

// The header is asked first, as its sizing edge may reach past the band. While a column is
// dragged, a point just below the band still belongs to its rows area; the inherited test finds
// nothing there, so a hit test is made here.
TcxCustomGridHitTest* TcxGridBandViewInfo::GetHitTest(TPoint P) {
  if (Header->Visible)
    if (TcxCustomGridHitTest* H = Header->GetHitTest(P)) return H;
  auto* Result = static_cast<TcxGridBandHitTest*>(TcxGridTableCellViewInfo::GetHitTest(P));
  int Row = FRowsViewInfo->GetRowIndexAt(P);
  if (Row != -1) {
    if (!Result) {
      Result = static_cast<TcxGridBandHitTest*>(MakeHitTest(P));
      InitHitTest(Result);
    }
    // Set last, because InitHitTest puts -1 there, meaning that the point is not on a row.
    Result->VisibleRowIndex = Row;
  }
  return Result;
}

TcxCustomGridHitTest* TcxGridBandViewInfo::MakeHitTest(TPoint P) { return GridHitTests().Instance<TcxGridBandHitTest>(P); }

void TcxGridBandViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  TcxGridTableCellViewInfo::InitHitTest(AHitTest);
  if (auto* H = dynamic_cast<TcxGridBandHitTest*>(AHitTest)) {
    H->GridView = Band->GridView();
    H->Band = Band;
    H->BandContainerKind = bckHeader;
    H->VisibleRowIndex = -1;
  }
}

// Paints from front to back. The band header and the column headers come first and leave the clip
// region, so the background that follows fills only what they left free.
void TcxGridBandPainter::DoPaint() {
  DrawBandHeader();
  DrawColumnHeaders();
  DrawContent();
  DrawBorders();
}

void TcxGridBandPainter::DrawContent() {
  auto* V = static_cast<TcxGridBandViewInfo*>(ViewInfo());
  if (!V->DoCustomDrawBackground(Canvas())) DrawBackground();
}

void TcxGridBandPainter::DrawBandHeader() {
  auto* V = static_cast<TcxGridBandViewInfo*>(ViewInfo());
  V->Header->Paint(Canvas());
}

void TcxGridBandPainter::DrawColumnHeaders() {
  auto* V = static_cast<TcxGridBandViewInfo*>(ViewInfo());
  TcxGridBandRowsViewInfo* Rows = V->RowsViewInfo();
  // Each cell is kept out of the clip region, so the band's background fills only the rest.
  for (int R = 0; R < Rows->Count(); ++R)
    for (int C = 0; C < Rows->Items(R)->Count(); ++C) {
      TcxGridBandedColumnHeaderViewInfo* Cell = Rows->Items(R)->Items(C);
      // A hidden cell is neither painted nor cut out, so the band's background covers its place
      // when column headers are switched off.
      if (!Cell->Visible) continue;
      Cell->Paint(Canvas());
      Canvas()->ExcludeClipRect(Cell->Bounds);
    }
}

// ---------------------------------------------------------------- bands

TcxGridBandsViewInfo::TcxGridBandsViewInfo(TcxGridBandedHeaderViewInfo* AHeader)
    : FHeader(AHeader), FItems(size_t(AHeader->BandedViewInfo()->GridView()->Bands()->VisibleCount())) {}

TcxGridBandsViewInfo::~TcxGridBandsViewInfo() = default;

TcxGridBandedTableViewInfo* TcxGridBandsViewInfo::GridViewInfo() const { return FHeader->BandedViewInfo(); }

TcxGridBandedTableView* TcxGridBandsViewInfo::GridView() const { return GridViewInfo()->GridView(); }

// Made on first use, because a band's info reads the header's cells and this object is created
// inside the header's constructor. The vector holds one empty slot per shown band from the start,
// and an index outside it throws.
TcxGridBandViewInfo* TcxGridBandsViewInfo::Items(int Index) {
  std::unique_ptr<TcxGridBandViewInfo>& Slot = FItems.at(size_t(Index));
  if (!Slot) Slot = CreateBandViewInfo(Index);
  return Slot.get();
}

std::unique_ptr<TcxGridBandViewInfo> TcxGridBandsViewInfo::CreateBandViewInfo(int AIndex) {
  return std::make_unique<TcxGridBandViewInfo>(this, AIndex);
}

void TcxGridBandsViewInfo::Calculate() {
  TcxGridBandedTableViewInfo* Info = GridViewInfo();
  const TRect& R = FHeader->Bounds;
  int Height = GetHeight();
  // From the unscrolled left edge: fixed bands do not scroll.
  int Left = R.Left + Info->GetRowsHorzOffset(), LeftPos = GridView()->Controller()->LeftPos();
  int FixedLeftWidth = 0, FixedRightWidth = 0;
  for (int I = 0; I < Count(); ++I) {
    TcxGridBandViewInfo* Band = Items(I);
    if (Band->FixedKind() == fkLeft) FixedLeftWidth += Band->CalculateWidth();
    if (Band->FixedKind() == fkRight) FixedRightWidth += Band->CalculateWidth();
  }
  // Left-fixed bands stay at the left edge, right-fixed ones at the header's right edge (the
  // client's when the data is wider); the unfixed ones scroll between them (and may run
  // under the right-fixed ones).
  int XLeft = Left, XNone = Left + FixedLeftWidth - LeftPos, XRight = R.Right - FixedRightWidth;
  for (int I = 0; I < Count(); ++I) {
    TcxGridBandViewInfo* Band = Items(I);
    int& X = Band->FixedKind() == fkLeft ? XLeft : Band->FixedKind() == fkRight ? XRight : XNone;
    int W = Band->CalculateWidth();
    // The leftmost band reaches over the group indents left of the data, as the table
    // view's first header cell does.
    Band->Indent = Band->GetIndent();
    Band->Calculate(X - Band->Indent, R.Top, W + Band->Indent, Height);
    X += W;
  }
}

void TcxGridBandsViewInfo::Offset(int DX, int DY) {
  for (int I = 0; I < Count(); ++I) Items(I)->Offset(DX, DY);
}

// A set height is taken as it is. Otherwise the tallest header is multiplied by the line count: 19
// with 2 lines gives 38, the edges being counted for each line.
int TcxGridBandsViewInfo::CalculateBandHeaderHeight() {
  if (GetIsBandHeaderHeightAssigned()) return GridView()->OptionsView()->BandHeaderHeight();
  int Result = 0;
  for (int I = 0; I < Count(); ++I) Result = std::max(Result, Items(I)->Header->CalculateHeight());
  return Result * GridView()->OptionsView()->BandHeaderLineCount();
}

void TcxGridBandsViewInfo::CalculateRowAutoWidths() {
  for (int I = 0; I < Count(); ++I) Items(I)->CalculateRowAutoWidths();
}

int TcxGridBandsViewInfo::GetHeight() { return BandHeaderHeight() + ColumnHeadersHeight(); }

int TcxGridBandsViewInfo::GetWidth() {
  int Result = 0;
  for (int I = 0; I < Count(); ++I) Result += Items(I)->CalculateWidth();
  return Result;
}

TBitmap* TcxGridBandsViewInfo::GetBandBackgroundBitmap() { return GridView()->BackgroundBitmaps()->GetBitmap(bbBandBackground); }

TBitmap* TcxGridBandsViewInfo::GetBandHeaderBitmap() { return GridView()->BackgroundBitmaps()->GetBitmap(bbBandHeader); }

bool TcxGridBandsViewInfo::GetIsBandHeaderHeightAssigned() { return GridView()->OptionsView()->BandHeaderHeight() != 0; }

bool TcxGridBandsViewInfo::GetShowBandHeaders() { return GridView()->OptionsView()->BandHeaders(); }

bool TcxGridBandsViewInfo::GetShowColumnHeaders() { return GridView()->OptionsView()->Header(); }

// The fixed bands are asked first because unfixed ones may have scrolled beneath them. The order
// matches the painting, so the band that answers is the one seen at that point.
TcxCustomGridHitTest* TcxGridBandsViewInfo::GetHitTest(TPoint P) {
  for (TcxGridBandFixedKind Kind : {fkLeft, fkRight, fkNone})
    for (int I = 0; I < Count(); ++I)
      if (Items(I)->FixedKind() == Kind)
        if (TcxCustomGridHitTest* H = Items(I)->GetHitTest(P)) return H;
  return nullptr;
}

// Kept after the first call; switched-off band headers count as 0. The band bounds, the header
// rectangles and the total height all build on this one value.
int TcxGridBandsViewInfo::BandHeaderHeight() {
  if (FBandHeaderHeight < 0) FBandHeaderHeight = GetShowBandHeaders() ? CalculateBandHeaderHeight() : 0;
  return FBandHeaderHeight;
}

int TcxGridBandsViewInfo::ColumnHeadersHeight() { return GetShowColumnHeaders() ? FHeader->Specific()->GetHeight() : 0; }

// The header's column area is as high as the band with the most lines. Shorter bands show their
// background below their last row.
int TcxGridBandedHeaderViewInfoSpecific::GetItemHeight() {
  auto* Header = static_cast<TcxGridBandedHeaderViewInfo*>(ContainerViewInfo());
  return Header->BandsViewInfo()->LineCount() * Header->ItemHeight();
}

// The index can fall outside the list when there is no band of the kind, -1 on the left or the
// band count on the right, so both ends and the kind itself are checked before a band is returned.
TcxGridBandViewInfo* TcxGridBandsViewInfo::GetFixedSeparatorBand(TcxGridBandFixedKind AKind) {
  TcxGridBands* Bands = GridView()->Bands();
  int Index = AKind == fkLeft ? Bands->GetLastVisibleIndex(fkLeft) : AKind == fkRight ? Bands->GetFirstVisibleIndex(fkRight) : -1;
  if (Index < 0 || Index >= Count() || Bands->VisibleItems(Index)->FixedKind() != AKind) return nullptr;
  return Items(Index);
}

int TcxGridBandsViewInfo::LineCount() {
  if (FLineCount < 0) {
    FLineCount = 0;
    for (int I = 0; I < Count(); ++I) FLineCount = std::max(FLineCount, Items(I)->LineCount());
  }
  return FLineCount;
}

int TcxGridBandsViewInfo::RowCount() {
  if (FRowCount < 0) {
    FRowCount = 0;
    for (int I = 0; I < Count(); ++I) FRowCount = std::max(FRowCount, Items(I)->RowCount());
  }
  return FRowCount;
}

void TcxGridBandsViewInfo::StoreBandWidths() {
  std::vector<std::pair<TcxGridBand*, int>> Widths;
  for (int I = 0; I < Count(); ++I) Widths.emplace_back(Items(I)->Band, Items(I)->GetUserWidth());
  cxSetWidthsInOneUpdate(GridView(), Widths);
}

// The index before which a dropped band would go, or -1 when P is not a place for it. The pointer
// may leave the header strip by 20 pixels up or down. With headers at 0 to 100 and 100 to 200, X =
// 40 gives 0, X = 60 gives 1 and X = 170 gives 2, as long as it is still inside the client area.
int TcxGridBandsViewInfo::GetBandInsertionIndex(TPoint P) {
  if (Count() == 0) return -1;
  TRect First = Items(0)->Header->Bounds;
  if (P.Y < First.Top - 20 || P.Y >= First.Bottom + 20 || P.X < First.Left) return -1;
  for (int I = 0; I < Count(); ++I) {
    const TRect& R = Items(I)->Header->Bounds;
    if (P.X < (R.Left + R.Right) / 2) return I;
  }
  return P.X < GridViewInfo()->ClientBounds().Right ? Count() : -1;
}

// The bands keep themselves out of the clip, the leftmost also where it reaches over the
// indents left of the header: the view's background, painted last, leaves them alone.
void TcxGridBandedHeaderPainter::DoPaint() { DrawBands(); }

// Fixed bands are painted first and cut themselves out of the clip, so an unfixed band scrolled
// beneath them does not paint over them.
void TcxGridBandedHeaderPainter::DrawBands() {
  TcxGridBandsViewInfo* Bands = static_cast<TcxGridBandedHeaderViewInfo*>(ViewInfo())->BandsViewInfo();
  for (TcxGridBandFixedKind Kind : {fkLeft, fkRight, fkNone})
    for (int I = 0; I < Bands->Count(); ++I)
      if (Bands->Items(I)->FixedKind() == Kind) Bands->Items(I)->Paint(Canvas());
}

// ---------------------------------------------------------------- header

TcxGridBandedHeaderViewInfo::TcxGridBandedHeaderViewInfo(TcxGridBandedTableViewInfo* AGridViewInfo)
    : TcxGridHeaderViewInfo(AGridViewInfo), FBandedViewInfo(AGridViewInfo) {
  FBandsViewInfo = std::make_unique<TcxGridBandsViewInfo>(this);
}

TcxGridBandedHeaderViewInfo::~TcxGridBandedHeaderViewInfo() = default;

std::unique_ptr<TcxGridColumnHeaderViewInfo> TcxGridBandedHeaderViewInfo::GetItemClass(TcxGridColumn* AColumn) {
  auto Item = std::make_unique<TcxGridBandedColumnHeaderViewInfo>(this, AColumn);
  Item->AfterConstruction();
  return Item;
}

int TcxGridBandedHeaderViewInfo::CalculateHeight() { return FBandsViewInfo->GetHeight(); }

int TcxGridBandedHeaderViewInfo::CalculateWidth() {
  // The flag is raised before the work, so a call that comes back here during it does not start
  // the spreading again. Without automatic widths the bands keep their natural ones.
  if (!FAutoWidthsCalculated) {
    FAutoWidthsCalculated = true;
    CalculateAutoWidths();
  }
  return FBandsViewInfo->GetWidth();
}

// Spreads the client width, less the group indents, over the bands. Each band then spreads its
// share over its columns in its own rows, so the bands' widths have to be settled first.
void TcxGridBandedHeaderViewInfo::CalculateAutoWidths() {
  TcxGridBandedTableView* View = FBandedViewInfo->GridView();
  if (!View->OptionsView()->ColumnAutoWidth() || FBandsViewInfo->Count() == 0) return;
  TcxAutoWidthObject Calculator(FBandsViewInfo->Count());
  for (int I = 0; I < FBandsViewInfo->Count(); ++I) FBandsViewInfo->Items(I)->FillAutoWidthItem(Calculator.AppendItem());
  Calculator.TotalWidth = FBandedViewInfo->ClientBounds().Width() - FBandedViewInfo->GroupIndent();
  Calculator.Calculate();
  for (int I = 0; I < FBandsViewInfo->Count(); ++I) FBandsViewInfo->Items(I)->SetWidth(Calculator.ItemAt(I)->ComputedWidth);
}

void TcxGridBandedHeaderViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  // As wide as the rows: the right-fixed bands end where the rows end.
  if (AWidth == -1) AWidth = FBandedViewInfo->GetRowDataWidth();
  // Calls the basic cell layout and passes over the table header's, which would put all the
  // columns in a single line. The bands place the column cells instead.
  TcxCustomGridCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // Set before the bands are laid out, because the heights of the band rows and their cells are
  // multiples of this line height. It is 0 while the column headers are hidden.
  FBandedViewInfo->FColumnLineHeight = IsVisible() ? ItemHeight() : 0;
  FBandsViewInfo->Calculate();
}

void TcxGridBandedHeaderViewInfo::Offset(int DX, int DY) {
  TcxGridHeaderViewInfo::Offset(DX, DY);
  FBandsViewInfo->Offset(DX, 0);
}

// An automatic or a fixed height of the header row only makes sense when all columns stand on one
// line; with several lines the height follows from the line count.
bool TcxGridBandedHeaderViewInfo::GetItemsAutoHeight() {
  return TcxGridHeaderViewInfo::GetItemsAutoHeight() && FBandedViewInfo->LineCount() <= 1;
}

bool TcxGridBandedHeaderViewInfo::GetHasFixedHeight() {
  return TcxGridHeaderViewInfo::GetHasFixedHeight() && FBandedViewInfo->LineCount() <= 1;
}

void TcxGridBandedHeaderViewInfo::GetPartBounds(TRect& ABounds) {
  TcxGridHeaderViewInfo::GetPartBounds(ABounds);
  ABounds.Right = ABounds.Left + FBandedViewInfo->GetRowDataWidth();
}

// With a left-fixed band the header stays in place and only the unfixed bands inside it are
// shifted by their own layout.
bool TcxGridBandedHeaderViewInfo::GetScrollsHorizontally() {
  return (FBandedViewInfo->GridView()->Bands()->GetFixedKinds() & 1) == 0;
}

TcxCustomGridHitTest* TcxGridBandedHeaderViewInfo::GetHitTest(TPoint P) {
  TcxCustomGridHitTest* Result = FBandsViewInfo->GetHitTest(P);
  // In a band's rows area a column header of that band (or one of its edges) answers.
  auto* Band = dynamic_cast<TcxGridBandHitTest*>(Result);
  if (Band && Band->HitTestCode() == 252 && IsVisible()) {
    // The column found must belong to the band that answered. A column of an unfixed band may lie
    // under a fixed one at the same point, and it must not take the click from the band the user
    // sees.
    TcxGridBand* Owner = Band->Band;
    if (auto* Column = dynamic_cast<TcxCustomGridColumnHitTest*>(TcxGridHeaderViewInfo::GetHitTest(P));
        Column && static_cast<TcxGridBandedColumn*>(Column->Column)->Position()->Band() == Owner)
      return Column;
  }
  return Result;
}

TcxCustomGridHitTest* TcxGridBandedHeaderViewInfo::MakeHitTest(TPoint P) {
  (void)P;
  return nullptr;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridBandedHeaderViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridBandedHeaderPainter>(ACanvas, this);
}

// ---------------------------------------------------------------- view info

TcxGridBandedTableView* TcxGridBandedTableViewInfo::GridView() const {
  return static_cast<TcxGridBandedTableView*>(TcxGridTableViewInfo::GridView());
}

TcxGridBandViewInfo* TcxGridBandedTableViewInfo::FindBand(TcxGridBand* ABand) const {
  for (int I = 0; I < BandCount(); ++I)
    if (Bands(I)->Band == ABand) return Bands(I);
  return nullptr;
}

// Counts from the model and not from the view infos, so it can be asked while those are still
// being built. Lines are counted, not rows: one row with a column 3 lines high gives 3.
int TcxGridBandedTableViewInfo::LineCount() const {
  int Result = 0;
  TcxGridBands* Bands = GridView()->Bands();
  for (int I = 0; I < Bands->VisibleCount(); ++I) Result = std::max(Result, Bands->VisibleItems(I)->Rows()->LineCount());
  return Result;
}

int TcxGridBandedTableViewInfo::GetBandMinWidth(TcxGridBand* ABand) const {
  TcxGridBandViewInfo* Band = FindBand(ABand);
  return Band ? Band->GetMinWidth() : 0;
}

int TcxGridBandedTableViewInfo::GetBandMaxWidth(TcxGridBand* ABand) const {
  TcxGridBandViewInfo* Band = FindBand(ABand);
  return Band ? Band->GetMaxWidth() : 2147483647;
}

int TcxGridBandedTableViewInfo::CheckBandWidth(TcxGridBand* ABand, int AWidth) const {
  // AWidth is the band as shown, over the indents; its limits leave them out.
  if (TcxGridBandViewInfo* Band = FindBand(ABand)) {
    // With an indent of 20 and a minimum of 110, a shown width of 120 becomes 100, is raised to
    // 110 and comes back as 130. A band that is not shown passes through unchanged.
    AWidth -= Band->Indent;
    Band->CheckWidth(AWidth);
    AWidth += Band->Indent;
  }
  return AWidth;
}

void TcxGridBandedTableViewInfo::StoreColumnWidths(TcxGridBandRow* ARow) {
  TcxGridBandViewInfo* Band = FindBand(ARow->Rows()->Band());
  int Row = ARow->VisibleIndex();
  if (Band && Row >= 0 && Row < Band->RowsViewInfo()->Count()) Band->RowsViewInfo()->Items(Row)->StoreColumnWidths();
}

TColor TcxGridBandedTableViewInfo::GetFixedBandSeparatorColor() {
  TColor C = GridView()->OptionsView()->FixedBandSeparatorColor();
  return C == clDefault ? GridView()->GetPainter()->DefaultFixedBandSeparatorColor() : C;
}

int TcxGridBandedTableViewInfo::GetFixedBandSeparatorWidth() { return GridView()->OptionsView()->FixedBandSeparatorWidth(); }

int TcxGridBandedTableViewInfo::GetRowsHorzOffset() {
  // With a left-fixed band the rows are not shifted as a whole, since that would carry the fixed
  // band along. The scroll position is taken off the unfixed bands alone when the bands are
  // placed.
  return GridView()->Bands()->GetFixedKinds() & 1 ? 0 : TcxGridTableViewInfo::GetRowsHorzOffset();
}

int TcxGridBandedTableBackgroundBitmaps::GetBitmapStyleIndex(int Index) {
  if (Index == bbBandBackground) return vsBandBackground;
  if (Index == bbBandHeader) return vsBandHeader;
  return TcxGridTableBackgroundBitmaps::GetBitmapStyleIndex(Index);
}

// The width of the rows as seen. When everything fits, or no band is fixed, it is the data width
// W. For W = 1000, a client width C = 600 and a scroll of 100, left-fixed bands alone give 900, as
// the rows stay put and their end moves in. Right-fixed bands alone give 700, as the rows start
// 100 to the left and must end at the client's edge. Both together give 600.
int TcxGridBandedTableViewInfo::GetRowDataWidth() {
  int W = DataWidth(), C = FClientBounds.Width() - GroupIndent();
  if (C >= W) return W;
  int LeftPos = GridView()->Controller()->LeftPos();
  switch (GridView()->Bands()->GetFixedKinds()) {
    case 1: return W - LeftPos;
    case 2: return C + LeftPos;
    case 3: return C;
    default: return W;
  }
}

std::unique_ptr<TcxGridHeaderViewInfoSpecific> TcxGridBandedTableViewInfo::GetHeaderSpecificClass(
    TcxGridHeaderViewInfo* AHeader) {
  return std::make_unique<TcxGridBandedHeaderViewInfoSpecific>(AHeader);
}

std::unique_ptr<TcxGridHeaderViewInfo> TcxGridBandedTableViewInfo::GetHeaderViewInfoClass() {
  return std::make_unique<TcxGridBandedHeaderViewInfo>(this);
}

std::unique_ptr<TcxGridRowsViewInfo> TcxGridBandedTableViewInfo::CreateRecordsViewInfo() {
  return std::make_unique<TcxGridBandedRowsViewInfo>(this);
}

// Puts a footer cell on the same line as its column's header, counted in footer lines. Columns in
// a hidden row have no line of their own and answer 0.
int TcxGridBandedTableViewInfo::GetFooterCellTopOffset(TcxGridColumn* AColumn, int AItemHeight) {
  TcxGridBandRow* Row = static_cast<TcxGridBandedColumn*>(AColumn)->Position()->Row();
  return Row && Row->VisibleIndex() >= 0 ? Row->LineOffset() * AItemHeight : 0;
}

int TcxGridBandedTableViewInfo::GetFooterCellHeight(TcxGridColumn* AColumn, int AItemHeight) {
  return static_cast<TcxGridBandedColumn*>(AColumn)->Position()->LineCount() * AItemHeight;
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridBandedTableViewInfo::CreateFooterPainter(TcxCanvas* ACanvas,
                                                                                        TcxGridFooterViewInfo* AFooter) {
  return std::make_unique<TcxGridBandedFooterPainter>(ACanvas, AFooter);
}

// An editor is clipped vertically as in the table view, and horizontally to the part between the
// fixed bands, so it does not show on top of them while scrolling.
TRect TcxGridBandedTableViewInfo::GetEditClipArea() {
  TRect R = TcxGridTableViewInfo::GetEditClipArea(), Scrollable = GetScrollableAreaBoundsHorz();
  R.Left = Scrollable.Left;
  R.Right = Scrollable.Right;
  return R;
}

bool TcxGridBandedTableViewInfo::CanOffset(int ARecordDelta, int DX, int DY) {
  // With fixed bands a purely horizontal scroll cannot shift all laid-out cells by the same
  // distance, as the fixed ones must stay. Refusing makes the view compute the layout anew.
  if (ARecordDelta == 0 && GridView()->Bands()->GetFixedKinds() != 0) return false;
  return TcxGridTableViewInfo::CanOffset(ARecordDelta, DX, DY);
}


// Narrows the area to what lies between the separator strips, since those two bands stand next to
// the scrolling part. Without a fixed band on a side, that side keeps the table view's limit.
TRect TcxGridBandedTableViewInfo::GetScrollableAreaBoundsHorz() {
  TRect R = TcxGridTableViewInfo::GetScrollableAreaBoundsHorz();
  if (TcxGridBandsViewInfo* Bands = BandsViewInfo()) {
    if (TcxGridBandViewInfo* Left = Bands->GetFixedSeparatorBand(fkLeft)) R.Left = std::max(R.Left, Left->Bounds.Right);
    if (TcxGridBandViewInfo* Right = Bands->GetFixedSeparatorBand(fkRight)) R.Right = std::min(R.Right, Right->Bounds.Left);
  }
  return R;
}

// ---------------------------------------------------------------- rows

TcxGridBandedRowsViewInfo::TcxGridBandedRowsViewInfo(TcxGridBandedTableViewInfo* AGridViewInfo)
    : TcxGridRowsViewInfo(AGridViewInfo), FBandedViewInfo(AGridViewInfo) {
  FCellsAreaVisible = CalculateCellsAreaVisible();
}

// With several lines a row is a whole number of equal text lines, such as 3 lines of 17 for 51.
// The line height is kept as well, since the cells inside the row are placed by it. When no band
// row is shown, the height is still one line.
int TcxGridBandedRowsViewInfo::CalculateDataRowHeight() {
  int Lines = FBandedViewInfo->LineCount();
  FLineHeight = Lines > 1 ? CalculateContentRowHeight() : TcxGridRowsViewInfo::CalculateDataRowHeight();
  return Lines > 0 ? FLineHeight * Lines : FLineHeight;
}

bool TcxGridBandedRowsViewInfo::GetCanSizeRows() {
  return TcxGridRowsViewInfo::GetCanSizeRows() && FBandedViewInfo->LineCount() <= 1;
}

// Tells whether band parts must be painted behind the cells. They are needed when cells can leave
// gaps or scroll under others: several lines, a band without columns, a fixed band, or a band
// whose columns may not be sized. In the remaining case the cells cover the row.
bool TcxGridBandedRowsViewInfo::CalculateCellsAreaVisible() {
  if (FBandedViewInfo->LineCount() > 1) return true;
  TcxGridBandsViewInfo* Bands = FBandedViewInfo->BandsViewInfo();
  for (int I = 0; Bands && I < Bands->Count(); ++I) {
    TcxGridBandViewInfo* Band = Bands->Items(I);
    if (Band->ColumnCount() == 0 || Band->FixedKind() != fkNone || Band->GetAreAllColumnsWidthFixed()) return true;
  }
  return false;
}

std::unique_ptr<TcxGridDataRowCellsAreaViewInfo> TcxGridBandedRowsViewInfo::CreateCellsAreaViewInfo(TcxGridDataRowViewInfo* ARow) {
  return std::make_unique<TcxGridBandedDataRowCellsAreaViewInfo>(this, ARow);
}

// ---------------------------------------------------------------- cells area

TcxGridBandedDataRowCellsAreaViewInfo::TcxGridBandedDataRowCellsAreaViewInfo(TcxGridBandedRowsViewInfo* ARowsViewInfo,
                                                                             TcxGridDataRowViewInfo* ARow)
    : TcxGridDataRowCellsAreaViewInfo(ARow), FRowsViewInfo(ARowsViewInfo) {
  if (TcxGridBandsViewInfo* Bands = ARowsViewInfo->BandedViewInfo()->BandsViewInfo())
    for (int I = 0; I < Bands->Count(); ++I) FItems.push_back(CreateItemViewInfo(Bands->Items(I)));
}

std::unique_ptr<TcxGridBandedDataRowCellsAreaItemViewInfo> TcxGridBandedDataRowCellsAreaViewInfo::CreateItemViewInfo(
    TcxGridBandViewInfo* ABandViewInfo) {
  return std::make_unique<TcxGridBandedDataRowCellsAreaItemViewInfo>(this, ABandViewInfo);
}

bool TcxGridBandedDataRowCellsAreaViewInfo::GetInitiallyVisible() { return FRowsViewInfo->IsCellsAreaVisible(); }

// Each band's part takes its left and right edges from the laid-out header, so the header must be
// calculated before the rows. The top and bottom stay those of the row.
void TcxGridBandedDataRowCellsAreaViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxGridDataRowCellsAreaViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  TRect R = Bounds;
  for (size_t I = 0; I < FItems.size(); ++I) {
    TcxGridBandViewInfo* BandInfo = FItems[I]->BandViewInfo();
    const TRect& Band = BandInfo->Bounds;
    // The first band's part starts where its cells do: the group indents left of it are
    // the row's, not the band's (no band border or separator runs under them).
    if (I > 0) R.Left = Band.Left;
    else R.Left = std::max(R.Left, Band.Left + BandInfo->Indent);
    R.Right = Band.Right;
    FItems[I]->Calculate(R);
  }
}

void TcxGridBandedDataRowCellsAreaViewInfo::ResetCalculatedParams() {
  TcxGridDataRowCellsAreaViewInfo::ResetCalculatedParams();
  for (auto& Item : FItems) Item->ResetCalculatedParams();
}

void TcxGridBandedDataRowCellsAreaViewInfo::Offset(int DX, int DY) {
  TcxGridDataRowCellsAreaViewInfo::Offset(DX, DY);
  for (auto& Item : FItems) Item->Offset(DX, DY);
}

// The inner lines are kept as rectangles taken from the cells' bounds, so they are worked out
// again after a move and not shifted.
void TcxGridBandedDataRowCellsAreaItemViewInfo::Offset(int DX, int DY) {
  TcxGridTableCellViewInfo::Offset(DX, DY);
  CalculateLines();
}

TcxGridBandedDataRowCellsAreaItemViewInfo::TcxGridBandedDataRowCellsAreaItemViewInfo(
    TcxGridBandedDataRowCellsAreaViewInfo* ACellsArea, TcxGridBandViewInfo* ABandViewInfo)
    : TcxGridTableCellViewInfo(ACellsArea->GridViewInfo()), FCellsArea(ACellsArea), FBandViewInfo(ABandViewInfo) {}

// Collects the grid lines between the cells of one band: one to the left of every cell but the
// first of its row, one above every cell below the first row. With a line width of 1, a cell
// starting at 100 gets a line from 99 to 100. Cells not laid out or not shown give none.
void TcxGridBandedDataRowCellsAreaItemViewInfo::CalculateLines() {
  FLines.clear();
  if (!Calculated) return;
  TcxGridBandedRowsViewInfo* Rows = FCellsArea->RowsViewInfo();
  bool V = Rows->GetHasInnerVertLines(), H = Rows->GetHasInnerHorzLines();
  if (!V && !H) return;
  int G = GridViewInfo()->GetGridLineWidth();
  for (int I = 0; I < FBandViewInfo->ColumnCount(); ++I) {
    TcxGridBandedColumn* Column = FBandViewInfo->Columns(I)->Column();
    TcxGridDataCellViewInfo* Cell = FCellsArea->Row()->LaidOutCellOf(Column);
    if (!Cell || !Cell->Visible) continue;
    const TRect& R = Cell->Bounds;
    if (V && Column->Position()->VisibleColIndex() >= 1) FLines.push_back(Rect(R.Left - G, R.Top, R.Left, R.Bottom));
    if (H && Column->Position()->VisibleRowIndex() >= 1) FLines.push_back(Rect(R.Left, R.Top - G, R.Right, R.Top));
  }
}

// The strip lies inside the part's bounds, on the side where the band has its border. For bounds
// from 0 to 182 and a width of 2, a left-fixed band's strip runs from 180 to 182.
TRect TcxGridBandedDataRowCellsAreaItemViewInfo::GetSeparatorBounds() {
  TRect R = Bounds;
  int W = FBandViewInfo->BandsViewInfo()->GridViewInfo()->GetFixedBandSeparatorWidth();
  TcxBorders Band = FBandViewInfo->GetBorders();
  if (Band.Contains(bLeft)) R.Right = R.Left + W;
  if (Band.Contains(bRight)) R.Left = R.Right - W;
  return R;
}

// The separator strip takes the place of the grid line on its side. With a separator width of 0
// there is no strip, and the grid line stays.
TcxBorders TcxGridBandedDataRowCellsAreaItemViewInfo::GetBorders() {
  TcxBorders Result = GridViewInfo()->GetCellBorders(FBandViewInfo->IsLast(), true);
  if (FBandViewInfo->BandsViewInfo()->GridViewInfo()->GetFixedBandSeparatorWidth() != 0)
    Result -= FBandViewInfo->GetBorders();
  return Result;
}

TColor TcxGridBandedDataRowCellsAreaItemViewInfo::GetBorderColor(TcxBorder ASide) {
  (void)ASide;
  return GridViewInfo()->GetGridLineColor();
}

// The area between the cells shows the selection when the row is selected, and otherwise the
// band's content colours. No column is passed, as the area belongs to none.
void TcxGridBandedDataRowCellsAreaItemViewInfo::GetViewParams(TcxViewParams& AParams) {
  TcxCustomGridRecord* Record = GetGridRecord();
  TcxGridBandedTableView* View = FBandViewInfo->Band->GridView();
  if (FCellsArea->Row()->GetSelected())
    View->Styles()->GetDataCellParams(Record, nullptr, GetSelected(), AParams);
  else
    FBandViewInfo->Band->Styles()->GetContentParams(Record, nullptr, AParams);
}

TcxCustomGridRecord* TcxGridBandedDataRowCellsAreaItemViewInfo::GetGridRecord() const {
  return FCellsArea->Row()->GridRecord();
}

TcxCustomGridRecordViewInfo* TcxGridBandedDataRowCellsAreaItemViewInfo::GetRecordViewInfo() const {
  return FCellsArea->Row();
}

std::unique_ptr<TcxCustomGridCellPainter> TcxGridBandedDataRowCellsAreaItemViewInfo::CreatePainter(TcxCanvas* ACanvas) {
  return std::make_unique<TcxGridBandedDataRowCellsAreaItemPainter>(ACanvas, this);
}

void TcxGridBandedDataRowCellsAreaItemViewInfo::Calculate(int ALeftBound, int ATopBound, int AWidth, int AHeight) {
  TcxGridTableCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  CalculateLines();
}

// The separator and the inner lines leave the clip region as they are painted, so the background
// filled afterwards does not wipe them out.
void TcxGridBandedDataRowCellsAreaItemPainter::DoPaint() {
  auto* V = static_cast<TcxGridBandedDataRowCellsAreaItemViewInfo*>(ViewInfo());
  if (!V->BandViewInfo()->GetBorders().Empty()) DrawSeparator();
  DrawContent();
  DrawBorders();
}

void TcxGridBandedDataRowCellsAreaItemPainter::DrawContent() {
  DrawInnerLines();
  DrawBackground();
}

void TcxGridBandedDataRowCellsAreaItemPainter::DrawSeparator() {
  auto* V = static_cast<TcxGridBandedDataRowCellsAreaItemViewInfo*>(ViewInfo());
  TRect R = V->GetSeparatorBounds();
  Canvas()->SetBrushColor(V->BandViewInfo()->BandsViewInfo()->GridViewInfo()->GetFixedBandSeparatorColor());
  Canvas()->FillRect(R);
  Canvas()->ExcludeClipRect(R);
}

void TcxGridBandedDataRowCellsAreaItemPainter::DrawInnerLines() {
  auto* V = static_cast<TcxGridBandedDataRowCellsAreaItemViewInfo*>(ViewInfo());
  Canvas()->SetBrushColor(V->GridViewInfo()->GetGridLineColor());
  for (const TRect& Line : V->Lines()) {
    Canvas()->FillRect(Line);
    Canvas()->ExcludeClipRect(Line);
  }
}

bool TcxGridBandedRowsViewInfo::GetHasInnerVertLines() {
  TcxGridLines Lines = FBandedViewInfo->GridView()->OptionsView()->GridLines();
  return FBandedViewInfo->LineCount() > 1 && (Lines == glBoth || Lines == glVertical);
}

// Counts rows, not lines: a single row with a column 3 lines high has nothing to separate
// horizontally. Horizontal lines inside a record appear only when the grid shows lines both ways.
bool TcxGridBandedRowsViewInfo::GetHasInnerHorzLines() {
  return FBandedViewInfo->GridView()->Bands()->MaxRowCount() > 1 &&
         FBandedViewInfo->GridView()->OptionsView()->GridLines() == glBoth;
}


// ---------------------------------------------------------------- painter

namespace {
// Fixed bands come before the scrolling ones. This order is what makes the clipping work: what is
// painted first is cut out, and the unfixed bands then fill only the space left.
const TcxGridBandFixedKind PaintPasses[] = {fkLeft, fkRight, fkNone};
}

// Says whether the pixels on screen may be shifted. For a horizontal scroll, a band picture would
// shift with them, and with fixed bands so would group rows and previews that do not belong to a
// single band; in those cases everything is painted anew.
bool TcxGridBandedTablePainter::CanScroll(int ARecordDelta, int DX, int DY) {
  if (ARecordDelta == 0) {
    auto* View = static_cast<TcxGridBandedTableView*>(GridView());
    TcxGridBandedTableBackgroundBitmaps* Bitmaps = View->BackgroundBitmaps();
    if (Bitmaps->GetBitmap(bbBandBackground) || Bitmaps->GetBitmap(bbBandHeader)) return false;
    if (View->Bands()->GetFixedKinds() != 0 &&
        (View->DataController()->Groups()->GetLevelCount() > 0 || View->Preview()->Active()))
      return false;
  }
  return TcxGridTablePainter::CanScroll(ARecordDelta, DX, DY);
}

void TcxGridBandedTablePainter::DrawHeader() {
  TcxGridHeaderViewInfo* Header = ViewInfo()->HeaderViewInfo();
  if (Header->Height() <= 0) return;
  // The header part first, as in the table view; the bands then cover it. What a handler
  // changes of the header's colours holds for that step only.
  TcxViewParams Saved;
  Header->SaveParams(Saved);
  Header->DoCustomDrawBackground(Canvas());
  Header->RestoreParams(Saved);
  Header->Paint(Canvas());
}

void TcxGridBandedTablePainter::DrawRowCells(TcxGridDataRowViewInfo* ARow, TcxCanvas* ACanvas) {
  if (ARow->IsGroup()) return;  // a group row draws itself whole
  auto* Area = static_cast<TcxGridBandedDataRowCellsAreaViewInfo*>(ARow->CellsAreaViewInfo());
  if (!Area) {
    TcxGridTablePainter::DrawRowCells(ARow, ACanvas);
    return;
  }
  // By CalculateCellsAreaVisible the parts are absent only when no band is fixed and the cells
  // fill the row, so then the cells can be painted without any clipping among them.
  const bool Items = Area->Visible;
  // The clip region is cut piece by piece below and put back at the end, so the next row starts
  // with the full region. Limiting it to the cells area keeps scrolled cells off the group
  // indents.
  std::unique_ptr<TcxRegion> Saved = ACanvas->GetClipRegion();
  if (Items) ACanvas->IntersectClipRect(Area->Bounds);
  for (TcxGridBandFixedKind Kind : PaintPasses)
    for (int B = 0; B < Area->Count(); ++B) {
      TcxGridBandedDataRowCellsAreaItemViewInfo* Item = Area->Items(B);
      TcxGridBand* Band = Item->BandViewInfo()->Band;
      if (Band->FixedKind() != Kind) continue;
      for (int C = 0; C < ARow->CellCount(); ++C) {
        TcxGridDataCellViewInfo* Cell = ARow->Cells(C);
        if (!Cell->Visible || static_cast<TcxGridBandedColumn*>(Cell->Item())->Position()->Band() != Band) continue;
        Cell->Paint(ACanvas);
        // With the items behind them, the cells keep the items from painting over them.
        if (Items) ACanvas->ExcludeClipRect(Cell->Bounds);
      }
      if (Items) Item->Paint(ACanvas);
    }
  ACanvas->SetClipRegion(*Saved, rcmCopy);
}

void TcxGridBandedFooterPainter::DrawItems() {
  auto* Footer = static_cast<TcxGridFooterViewInfo*>(ViewInfo());
  auto* Info = static_cast<TcxGridBandedTableViewInfo*>(Footer->GridViewInfo());
  TRect LeftZone = Footer->Bounds, RightZone = Footer->Bounds;
  // Both zones start out empty at the footer's edges. The left one grows to the end of the last
  // left-fixed band and the right one begins at the first right-fixed band.
  LeftZone.Right = LeftZone.Left;
  RightZone.Left = RightZone.Right;
  bool HasLeft = false, HasRight = false;
  for (int I = 0; I < Info->BandCount(); ++I) {
    TcxGridBandViewInfo* Band = Info->Bands(I);
    if (Band->Band->FixedKind() == fkLeft) {
      LeftZone.Right = Band->Bounds.Right;
      HasLeft = true;
    } else if (Band->Band->FixedKind() == fkRight && !HasRight) {
      RightZone.Left = Band->Bounds.Left;
      HasRight = true;
    }
  }
  // The cells come left-fixed first, then right-fixed, then unfixed: each kind is kept out
  // of the zones of the fixed kinds painted before it.
  std::unique_ptr<TcxRegion> Saved = Canvas()->GetClipRegion();
  // Relies on the column order ArrangeVisibleItems produces. Going from left-fixed to right-fixed
  // cells cuts out the left zone; coming to the unfixed ones cuts out the left and the right.
  // Without right-fixed columns the step goes straight from left to unfixed, and cutting the same
  // zone twice does no harm.
  TcxGridBandFixedKind Mode = fkLeft;
  for (int I = 0; I < Footer->Count(); ++I) {
    TcxGridFooterCellViewInfo* Cell = Footer->Items(I);
    TcxGridBand* Band = static_cast<TcxGridBandedColumn*>(Cell->Column())->Position()->Band();
    TcxGridBandFixedKind Kind = Band ? Band->FixedKind() : fkNone;
    if (Kind != Mode) {
      if (HasLeft) Canvas()->ExcludeClipRect(LeftZone);
      if (Kind == fkNone && HasRight) Canvas()->ExcludeClipRect(RightZone);
      Mode = Kind;
    }
    Cell->Paint(Canvas());
  }
  Canvas()->SetClipRegion(*Saved, rcmCopy);
}

// ---------------------------------------------------------------- controller

TcxGridBandedTableView* TcxGridBandedTableController::GridView() const {
  return static_cast<TcxGridBandedTableView*>(TcxGridTableController::GridView());
}

TcxGridBandedTableViewInfo* TcxGridBandedTableController::ViewInfo() const {
  return static_cast<TcxGridBandedTableViewInfo*>(TcxGridTableController::ViewInfo());
}

TcxGridBand* TcxGridBandedTableController::BandSizingEdgeAt(int X, int Y) {
  auto* H = dynamic_cast<TcxGridBandHeaderSizingEdgeHitTest*>(ViewInfo()->GetHitTest(X, Y));
  return H ? H->Band : nullptr;
}

TcxGridBandedColumn* TcxGridBandedTableController::ColumnVertSizingEdgeAt(int X, int Y) {
  auto* H = dynamic_cast<TcxGridColumnHeaderVertSizingEdgeHitTest*>(ViewInfo()->GetHitTest(X, Y));
  return H ? static_cast<TcxGridBandedColumn*>(H->Column) : nullptr;
}

TClass TcxGridBandedTableController::GetColumnHeaderMovingObjectClass() {
  return TcxGridBandedColumnHeaderMovingObject::StaticClass();
}

// While a column is sized, the columns to its left in the same band row hold their width. With A B
// C D and B being sized, A and B stay and C and D adjust; with D being sized, A, B and C adjust.
// GetMaxWidth of the column header computes its limit by the same rule.
bool TcxGridBandedTableController::IsColumnFixedDuringHorzSizing(TcxGridColumn* AColumn) {
  auto* Sized = dynamic_cast<TcxGridBandedColumn*>(BestFitItem());
  if (!Sized || AColumn == Sized) return true;
  TcxGridBandRow* Row = Sized->Position()->Row();
  // Only the columns right of the sized one in its band row give or take width; when it is
  // the last of its row, all of them do.
  if (!Row || Sized->Position()->VisibleColIndex() + 1 == Row->VisibleCount()) return false;
  auto* Column = static_cast<TcxGridBandedColumn*>(AColumn);
  return Column->Position()->Row() == Row && Column->Position()->VisibleColIndex() < Sized->Position()->VisibleColIndex();
}

// The same rule for bands: the sized band and those left of it hold still, unless it is the last
// one, when all the others give way. Without a sized band none is held.
bool TcxGridBandedTableController::IsBandFixedDuringSizing(TcxGridBand* ABand) {
  if (!FSizeBand) return false;
  if (ABand == FSizeBand) return true;
  if (FSizeBand->IsLast()) return false;
  return ABand->VisibleIndex() < FSizeBand->VisibleIndex();
}

// The order of the tests matters: a double click on a sizing edge, then a single press on a band
// header, then all the rest. A single press on the sizing edge goes to the table controller, which
// starts the sizing drag.
void TcxGridBandedTableController::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Shift.Contains(ssDouble))
    if (auto* Edge = dynamic_cast<TcxGridBandHeaderSizingEdgeHitTest*>(ViewInfo()->GetHitTest(X, Y))) {
      // The press itself started a sizing drag; a double click fits the band to its columns.
      Edge->Band->ApplyBestFit();
      return;
    }
  // The second press of a double click is no new press of the header: it was clicked once.
  if (Button == mbLeft && !Shift.Contains(ssDouble))
    if (auto* H = dynamic_cast<TcxGridBandHeaderHitTest*>(ViewInfo()->GetHitTest(X, Y))) {
      if (Site() && Site()->CanFocusEx() && !Site()->Focused()) Site()->SetFocus();
      SetPressedBand(H->Band);
      // Pressing the header is its click, also when the press goes on into a drag.
      H->Band->DoHeaderClick();
      return;
    }
  TcxGridTableController::MouseDown(Button, Shift, X, Y);
}

void TcxGridBandedTableController::MouseMove(TShiftState Shift, int X, int Y) {
  // While a band header is held down, mouse moves do not reach the table controller, so hot
  // tracking and selection by dragging stay quiet until the press ends.
  if (FPressedBand) return;
  TcxGridTableController::MouseMove(Shift, X, Y);
}

void TcxGridBandedTableController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FPressedBand) {
    // The click came with the press; the release only lets the header go.
    SetPressedBand(nullptr);
    return;
  }
  TcxGridTableController::MouseUp(Button, Shift, X, Y);
}

// Repaints the header that was pressed and the one that is now. The earlier band is only compared
// with the shown ones and not dereferenced, so it does not matter whether it still exists.
void TcxGridBandedTableController::SetPressedBand(TcxGridBand* Value) {
  if (FPressedBand == Value) return;
  TcxGridBand* Previous = FPressedBand;  // compared only
  FPressedBand = Value;
  TcxGridBandedTableViewInfo* Info = ViewInfo();
  if (!Info) return;
  for (int I = 0; I < Info->BandCount(); ++I) {
    TcxGridBandViewInfo* Band = Info->Bands(I);
    if ((Previous && Band->Band == Previous) || (Value && Band->Band == Value)) Band->Header->Invalidate();
  }
}

// Finds the column above or below within the band. In rows [A B C], [D], [E F] the line of B is B,
// D, F, as D is the last of its shorter row. Down from B gives D. Down from F gives -1, or B when
// going round, since (3 + 3) % 3 = 0. Columns that cannot take focus are passed over, and the
// starting column itself is not returned.
int TcxGridBandedTableController::FindVerticalNeighbour(int AVisibleIndex, bool AGoDown, bool AGoOnCycle) {
  if (AVisibleIndex < 0 || AVisibleIndex >= GridView()->VisibleColumnCount()) return -1;
  TcxGridBandedColumn* Column = GridView()->VisibleColumns(AVisibleIndex);
  TcxGridBand* Band = Column->Position()->Band();
  if (!Band) return -1;
  // The column's vertical line: in every shown row of its band the column at its place in
  // its own row (the row's last when the row is shorter).
  int Place = Column->Position()->VisibleColIndex();
  std::vector<TcxGridBandedColumn*> Line;
  int From = -1;
  for (int R = 0; R < Band->Rows()->VisibleCount(); ++R) {
    TcxGridBandRow* Row = Band->Rows()->VisibleItems(R);
    if (Row->VisibleCount() == 0) continue;
    if (Row == Column->Position()->Row()) From = int(Line.size());
    Line.push_back(Row->VisibleItems(std::min(Place, Row->VisibleCount() - 1)));
  }
  if (From < 0) return -1;
  int Count = int(Line.size());
  for (int Step = 1; Step < Count; ++Step) {
    int I = From + (AGoDown ? Step : -Step);
    if (I < 0 || I >= Count) {
      if (!AGoOnCycle) return -1;
      I = (I + Count) % Count;
    }
    if (Line[size_t(I)]->CanFocus()) return Line[size_t(I)]->VisibleIndex();
  }
  return -1;
}

bool TcxGridBandedTableController::FocusVerticalNeighbour(int AVisibleIndex, bool AGoDown, bool AGoOnCycle) {
  int Index = FindVerticalNeighbour(AVisibleIndex, AGoDown, AGoOnCycle);
  if (Index < 0) return false;
  SetFocusedItem(GridView()->VisibleColumns(Index));
  return true;
}

// With fixed bands the row width may depend on the scroll position, and a preview stretches over
// that width, so scrolling then needs a full size pass.
void TcxGridBandedTableController::LeftPosChanged() {
  TcxGridBandedTableView* View = GridView();
  if (View->Preview()->Active() && View->Bands()->GetFixedKinds() != 0)
    View->SizeChanged();
  else
    TcxGridTableController::LeftPosChanged();
}

void TcxGridBandedTableController::DoKeyDown(Word& Key, TShiftState Shift) {
  auto DataRowFocused = [this] { return FocusedRecord() && FocusedRecord()->IsData(); };
  bool Vertical = (Key == VK_DOWN || Key == VK_UP) && !Shift.Contains(ssCtrl) &&
                  GridView()->OptionsSelection()->CellSelect() && DataRowFocused();
  if (!Vertical) {
    TcxGridTableController::DoKeyDown(Key, Shift);
    return;
  }
  const bool Down = Key == VK_DOWN;
  // Through the rows of the band first.
  if (FocusVerticalNeighbour(FocusedItemIndex(), Down, false)) {
    // Marks the key as used, so the record does not change as well.
    Key = 0;
    return;
  }
  int Record = FocusedRecordIndex();
  // At the end of the band's line the table controller handles the key and moves to another
  // record. The column keeps the focus, so the step below is needed to go on from the other end of
  // the line.
  TcxGridTableController::DoKeyDown(Key, Shift);
  // Another record is entered at the other end of the column's line: Down in the bottom
  // band row goes to the top band row of the next record.
  TcxCustomDataController* DC = DataController();
  // In grid mode the record index can stay the same although the data set has moved, so there the
  // end or the beginning of the data decides whether a move was possible.
  bool Moved = FocusedRecordIndex() != Record || (DC->IsGridMode() && (Down ? !DC->IsEOF() : !DC->IsBOF()));
  if (Moved && DataRowFocused()) FocusVerticalNeighbour(FocusedItemIndex(), Down, true);
}

// The column after or before another one in reading order: along the row, across the bands on the
// same line, then on to the next row. For band 1 with rows [A B], [C] and band 2 with [D], [E] the
// order is A, B, D, C, E. Null as AColumn stands for the position before the first column, or
// after the last when going back.
TcxGridBandedColumn* TcxGridBandedTableController::NextColumn(TcxGridBandedColumn* AColumn, bool AGoForward) {
  TcxGridBands* Bands = GridView()->Bands();
  auto FirstOrLast = [AGoForward](TcxGridBandRow* ARow) -> TcxGridBandedColumn* {
    if (ARow->VisibleCount() == 0) return nullptr;
    return ARow->VisibleItems(AGoForward ? 0 : ARow->VisibleCount() - 1);
  };
  TcxGridBand* Band;
  int RowIndex;
  if (!AColumn) {
    // From before the first column of the first band with rows (after the last of the last).
    Band = AGoForward ? Bands->FirstNonEmptyBand() : Bands->LastNonEmptyBand();
    if (!Band) return nullptr;
    RowIndex = AGoForward ? 0 : Band->Rows()->VisibleCount() - 1;
    // A shown row can be empty, and then the search goes on from that row through the other bands
    // just as it would from a column.
    if (TcxGridBandedColumn* Result = FirstOrLast(Band->Rows()->VisibleItems(RowIndex))) return Result;
  } else {
    Band = AColumn->Position()->Band();
    RowIndex = AColumn->Position()->VisibleRowIndex();
    if (!Band || Band->VisibleIndex() < 0 || RowIndex < 0) return nullptr;
    TcxGridBandRow* Row = Band->Rows()->VisibleItems(RowIndex);
    int Next = AColumn->Position()->VisibleColIndex() + (AGoForward ? 1 : -1);
    if (Next >= 0 && Next < Row->VisibleCount()) return Row->VisibleItems(Next);
  }
  // Along the line of the row through the neighbouring bands; past the last band on to the
  // next row of the first band with rows (backward: the previous row of the last one).
  const int Line = Band->Rows()->GetLineOffset(RowIndex);
  int StartRow = RowIndex;
  bool Wrapped = false;
  for (;;) {
    int V = Band->VisibleIndex();
    if (AGoForward && V + 1 >= Bands->VisibleCount()) {
      Band = Bands->FirstNonEmptyBand();
      RowIndex = ++StartRow;
      Wrapped = true;
    } else if (!AGoForward && V <= 0) {
      Band = Bands->LastNonEmptyBand();
      RowIndex = --StartRow;
      Wrapped = true;
    } else {
      Band = Bands->VisibleItems(V + (AGoForward ? 1 : -1));
      // Until the walk wraps, the neighbour's row is the one covering the starting line. After a
      // wrap the rows are counted by index from StartRow.
      RowIndex = Wrapped ? StartRow : Band->Rows()->GetVisibleRowIndexAtLine(Line);
    }
    if (!Band) return nullptr;
    if (RowIndex >= 0 && RowIndex < Band->Rows()->VisibleCount())
      if (TcxGridBandedColumn* Result = FirstOrLast(Band->Rows()->VisibleItems(RowIndex))) return Result;
    // This is where the walk ends: back at the first band with a row index no band has. Going
    // backwards, the next test does the same below row 0. A row one band lacks is passed over, as
    // another band may still have it.
    if (AGoForward && Band == Bands->FirstNonEmptyBand() && RowIndex >= Bands->MaxRowCount()) return nullptr;
    if (!AGoForward && Band == Bands->LastNonEmptyBand() && RowIndex < 0) return nullptr;
  }
}

// Collects the whole walk from AColumn, without AColumn itself. It also stops at a column already
// in the list, so the loop ends even if the walk comes round. A hidden start column gives an empty
// list.
void TcxGridBandedTableController::FillNextColumns(TcxGridBandedColumn* AColumn, bool AGoForward,
                                                   std::vector<TcxGridBandedColumn*>& AList) {
  AList.clear();
  if (AColumn && !AColumn->IsVisible()) return;
  for (TcxGridBandedColumn* Column = NextColumn(AColumn, AGoForward);
       Column && Column != AColumn && std::find(AList.begin(), AList.end(), Column) == AList.end();
       Column = NextColumn(Column, AGoForward))
    AList.push_back(Column);
}

int TcxGridBandedTableController::FindNextItem(int AFocusedItemIndex, bool AGoForward, bool AGoOnCycle, bool& ACycled) {
  ACycled = false;
  // Without a focused column the navigation order itself starts at the first column (forward)
  // or after the last one (backward), going round or not.
  TcxGridBandedColumn* From = AFocusedItemIndex >= 0 && AFocusedItemIndex < GridView()->VisibleColumnCount()
                                  ? GridView()->VisibleColumns(AFocusedItemIndex)
                                  : nullptr;
  std::vector<TcxGridBandedColumn*> List;
  // The first pass goes from the focused column to the end; the second, only when going round,
  // starts from the very beginning. The second list contains the starting column too, so when it
  // is the only one that can take focus it is found again, with ACycled set.
  for (int Pass = 0; Pass < 2; ++Pass) {
    FillNextColumns(Pass == 0 ? From : nullptr, AGoForward, List);
    for (TcxGridBandedColumn* Column : List)
      if (Column->CanFocus()) {
        ACycled = Pass == 1;
        return Column->VisibleIndex();
      }
    if (!AGoOnCycle || !From) break;
  }
  return -1;
}

// A band dragged out of the form is not on the grid, so it cannot be removed. On the grid it must
// be shown, must not be the last shown one, and hiding must be allowed by the option or by an open
// customization.
bool TcxGridBandedTableController::CanRemoveBand(TcxGridBand* ABand, bool AFromCustomizationForm) {
  return !AFromCustomizationForm && ABand->Visible() && ABand->CanHide() &&
         (GridView()->OptionsCustomize()->BandHiding || Customization());
}

TcxGridTableCustomizationForm* TcxGridBandedTableController::CreateCustomizationForm() {
  return new TcxGridBandedTableCustomizationForm(this);
}

void TcxGridBandedTableController::EndDragAndDrop(bool Accepted) {
  SetPressedBand(nullptr);
  TcxGridTableController::EndDragAndDrop(Accepted);
}

void TcxGridBandedTableController::CancelMouseOperations() {
  // The press and the sized band are forgotten before the inherited clean-up, so a layout it
  // causes no longer treats any band as held down or held still.
  SetPressedBand(nullptr);
  FSizeBand = nullptr;
  TcxGridTableController::CancelMouseOperations();
}

// ---------------------------------------------------------------- view

TcxGridBandedTableView::TcxGridBandedTableView(TComponent* AOwner)
    : TcxGridTableView(AOwner), FBands(std::make_unique<TcxGridBands>(this)) {}

TcxGridBandedTableView::~TcxGridBandedTableView() {
  // The columns go with the base view, after the bands: they forget their bands first.
  FDestroying = true;
  // Cleared directly and not with SetBandIndex, which would relist the columns and ask for a
  // layout in a view that is going away.
  for (int I = 0; I < ColumnCount(); ++I) Columns(I)->Position()->FBand = nullptr;
  FBands.reset();
}

void TcxGridBandedTableView::AfterConstruction() {
  TcxGridTableView::AfterConstruction();
  TComponent* Designer = Owner();
  // In a designer a view made by hand starts with one band, so its first columns have somewhere to
  // go. A view being read gets its bands from the stream and must not receive an extra one.
  if (Designer && Designer->ComponentState().Contains(csDesigning) &&
      !Designer->ComponentState().Contains(csLoading) && !ComponentState().Contains(csLoading))
    FBands->Add();
}

TcxGridBandedTableController* TcxGridBandedTableView::Controller() const {
  return static_cast<TcxGridBandedTableController*>(TcxGridTableView::Controller());
}
TcxGridBandedTableViewInfo* TcxGridBandedTableView::ViewInfo() const {
  return static_cast<TcxGridBandedTableViewInfo*>(TcxGridTableView::ViewInfo());
}
TcxGridBandedTableOptionsView* TcxGridBandedTableView::OptionsView() const {
  return static_cast<TcxGridBandedTableOptionsView*>(TcxGridTableView::OptionsView());
}
TcxGridBandedTableOptionsCustomize* TcxGridBandedTableView::OptionsCustomize() const {
  return static_cast<TcxGridBandedTableOptionsCustomize*>(TcxGridTableView::OptionsCustomize());
}

TcxGridBandedTableViewStyles* TcxGridBandedTableView::Styles() const {
  return static_cast<TcxGridBandedTableViewStyles*>(TcxGridTableView::Styles());
}

std::unique_ptr<TcxCustomGridViewStyles> TcxGridBandedTableView::CreateStyles() {
  return std::make_unique<TcxGridBandedTableViewStyles>(this);
}

std::unique_ptr<TcxCustomGridTableOptionsCustomize> TcxGridBandedTableView::CreateOptionsCustomize() {
  return std::make_unique<TcxGridBandedTableOptionsCustomize>(this);
}

// Puts the columns back at their remembered rows and places; they must already be in their bands.
// Going by band, row and place makes each insertion land among columns already settled. If a band
// holds C B A in one row and the saved places are A (0,0), B (0,1), C (1,0), the steps give A C B,
// then A B C, then A B with C in a new row.
void TcxGridBandedTableView::ApplySavedColumnPositions() {
  std::vector<TcxGridBandedColumnPosition*> Positions;
  for (int I = 0; I < ColumnCount(); ++I) Positions.push_back(Columns(I)->Position());
  std::stable_sort(Positions.begin(), Positions.end(), [](auto* A, auto* B) {
    if (A->BandIndex() != B->BandIndex()) return A->BandIndex() < B->BandIndex();
    if (A->FSavedRowIndex != B->FSavedRowIndex) return A->FSavedRowIndex < B->FSavedRowIndex;
    return A->FSavedColIndex < B->FSavedColIndex;
  });
  std::vector<TcxGridBandedColumn*> Placed;
  auto Apply = [&](TcxGridBandedColumnPosition* P, bool AReadPlaced) {
    // Makes the setters act at once. Without it they would only remember the value again while the
    // view is still loading.
    TFlagGuard Applying(P->FApplying, true);
    P->SetRowIndex(P->FSavedRowIndex);
    TcxGridBandRow* Row = P->Row();
    if (AReadPlaced || !Row || P->FSavedColIndex < 0) {
      P->SetColIndex(P->FSavedColIndex);
    } else {
      // The columns of this row put back so far stand at its start, in their saved order;
      // this one comes next (a place saved in an older arrangement may be out of date).
      int Next = 0;
      for (int I = 0; I < Row->Count(); ++I)
        if (std::find(Placed.begin(), Placed.end(), Row->Items(I)) != Placed.end()) ++Next;
      P->SetColIndex(Next);
      Placed.push_back(P->Column());
    }
  };
  // What the reading placed is forgotten once applied, also when applying fails.
  auto Forget = ScopeExit([&] {
    for (TcxGridBandedColumnPosition* P : Positions) P->FReadPlaced = false;
  });
  cxInOneUpdate(this, [&] {
    // Columns the stream did not mention take their old order first. Those it did place follow,
    // each at exactly the place read, and push the others aside. In one mixed pass a read place
    // would count among columns that still move.
    for (TcxGridBandedColumnPosition* P : Positions)
      if (!P->FReadPlaced) Apply(P, false);
    for (TcxGridBandedColumnPosition* P : Positions)
      if (P->FReadPlaced) Apply(P, true);
    RefreshVisibleItemsList();
  });
}

// Takes a snapshot of where the columns stand and clears the mark of a place read. Afterwards a
// set mark means that the stream itself gave the column a place.
void TcxGridBandedTableView::SaveColumnPositions() {
  for (int I = 0; I < ColumnCount(); ++I) {
    TcxGridBandedColumnPosition* P = Columns(I)->Position();
    P->FSavedBandIndex = P->BandIndex();
    P->FSavedRowIndex = P->RowIndex();
    P->FSavedColIndex = P->ColIndex();
    P->FReadPlaced = false;
  }
}

void TcxGridBandedTableView::ApplySavedBandIndexes() {
  // The bands may have been read after the columns: each column joins its band now.
  cxInOneUpdate(this, [this] {
    for (int I = 0; I < ColumnCount(); ++I) {
      TcxGridBandedColumnPosition* P = Columns(I)->Position();
      TFlagGuard Applying(P->FApplying, true);
      // For a column already in its band this does nothing, so its row and place are kept. A
      // column that changes bands goes to the end of the first row, which is why the places are
      // applied after this step.
      P->SetBandIndex(P->FSavedBandIndex);
    }
  });
}

// The order matters: the inherited part first, then the bands, then the rows and places, each step
// needing the one before it.
void TcxGridBandedTableView::Loaded() {
  // Leaving the loading state, joining the bands and taking the saved places are one change.
  cxInOneUpdate(this, [this] {
    TcxGridTableView::Loaded();
    ApplySavedBandIndexes();
    ApplySavedColumnPositions();
  });
}

void TcxGridBandedTableView::Updating() {
  // The snapshot comes before anything is read. Reading into an existing view may touch only some
  // columns, and Updated puts the rest back by it.
  SaveColumnPositions();
  TcxGridTableView::Updating();
}

void TcxGridBandedTableView::Updated() {
  // Still inside the update the reading began: the columns the stream did not move go back
  // where they stood, even when the reading failed half-way.
  try {
    ApplySavedBandIndexes();
    ApplySavedColumnPositions();
    // Where the columns stand now is what Loaded puts them back to.
    SaveColumnPositions();
  } catch (...) {
    // The inherited Updated closes what Updating opened, so it has to run on failure too before
    // the exception goes on to the reader.
    TcxGridTableView::Updated();
    throw;
  }
  TcxGridTableView::Updated();
}

// Columns for which the store held no row or place get their present ones as the saved values.
// Otherwise the sorting would use places remembered at some earlier time.
void TcxGridBandedTableView::AfterRestoring() {
  TcxGridTableView::AfterRestoring();
  for (int I = 0; I < ColumnCount(); ++I) {
    TcxGridBandedColumnPosition* P = Columns(I)->Position();
    if (P->FReadPlaced) continue;
    P->FSavedRowIndex = P->RowIndex();
    P->FSavedColIndex = P->ColIndex();
  }
  ApplySavedColumnPositions();
}

void TcxGridBandedTableView::AfterSettingsLoaded() {
  TcxGridTableView::AfterSettingsLoaded();
  ApplySavedColumnPositions();
}

void TcxGridBandedTableView::AssignView(TcxCustomGridView* ASource) {
  // The bands are copied before the inherited part copies the columns, because a column's position
  // is set by band index and that band has to exist by then.
  if (auto* S = dynamic_cast<TcxGridBandedTableView*>(ASource)) {
    FBands->Assign(S->Bands());
    OnBandPosChanged = S->OnBandPosChanged;
    OnBandSizeChanged = S->OnBandSizeChanged;
    OnCustomDrawBandHeader = S->OnCustomDrawBandHeader;
  }
  TcxGridTableView::AssignView(ASource);
  if (auto* S = dynamic_cast<TcxGridBandedTableView*>(ASource)) {
    OptionsCustomize()->Assign(S->OptionsCustomize());
    // The columns were copied one by one in item order: their rows and places are put back
    // as the source has them, from the top left of every band.
    for (int I = 0; I < ColumnCount() && I < S->ColumnCount(); ++I) {
      TcxGridBandedColumnPosition* From = S->Columns(I)->Position();
      TcxGridBandedColumnPosition* To = Columns(I)->Position();
      To->FSavedRowIndex = From->RowIndex();
      To->FSavedColIndex = From->ColIndex();
      // A position's copy moves the column only: a clone of the view keeps the source's
      // column heights too, or its records lose lines.
      To->SetLineCount(From->LineCount());
    }
    ApplySavedColumnPositions();
  }
}

void TcxGridBandedTableView::DefineProperties(TFiler* Filer) {
  TcxGridTableView::DefineProperties(Filer);
  auto ReadBands = [this](TReader* Reader) {
    // Read into the existing view, a band the stream leaves alone keeps its settings and its
    // columns.
    cxReadStoredList(
        Reader, this, FBands->Count(), [this](int I) { return FBands->Items(I); }, [this] { FBands->Clear(); },
        [this] { return FBands->Add(); });
  };
  auto WriteBands = [this](TWriter* Writer) {
    cxWriteStoredList(Writer, FBands->Count(), [this](int I) { return FBands->Items(I); });
  };
  Filer->DefineProperty("Bands", ReadBands, WriteBands, FBands->Count() > 0);
}

void TcxGridBandedTableView::DoBandPosChanged(TcxGridBand* ABand) {
  if (auto Handler = OnBandPosChanged) Handler(this, ABand);
}

bool TcxGridBandHeaderViewInfo::HasCustomDraw() { return Band()->GridView()->HasCustomDrawBandHeader(); }

// The handler's answer decides in the header's painter whether the standard content and borders
// are still drawn. Without a handler it stays false and the header draws itself.
bool TcxGridBandHeaderViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  bool Done = false;
  Band()->GridView()->DoCustomDrawBandHeader(ACanvas, this, Done);
  return Done;
}

void TcxGridBandedTableView::DoCustomDrawBandHeader(TcxCanvas* ACanvas, TcxGridBandHeaderViewInfo* AViewInfo,
                                                    bool& ADone) {
  if (auto Handler = OnCustomDrawBandHeader) Handler(this, ACanvas, AViewInfo, ADone);
}

void TcxGridBandedTableView::DoBandSizeChanged(TcxGridBand* ABand) {
  if (auto Handler = OnBandSizeChanged) Handler(this, ABand);
}

// The row's visible list comes first, because the inherited part relists the view's columns, and
// their order is taken from the visible rows and places.
void TcxGridBandedTableView::ItemVisibilityChanged(TcxCustomGridTableItem* AItem) {
  if (auto* Column = dynamic_cast<TcxGridBandedColumn*>(AItem))
    if (TcxGridBandRow* Row = Column->Position()->Row()) Row->RefreshVisibleItems();
  TcxGridTableView::ItemVisibilityChanged(AItem);
}

// Reads the state after the change, so callers update the lists first. A column that goes ends an
// incremental search running in it and gives up the focus. One that appears takes the focus only
// when no column has it.
void TcxGridBandedTableView::ColumnActualVisibilityChanged(TcxGridBandedColumn* AColumn) {
  TcxGridBandedTableController* C = Controller();
  if (!AColumn->IsActuallyVisible()) {
    if (DataController()->Search()->GetItemIndex() == AColumn->Index()) C->CancelIncSearching();
    if (C->FocusedItem() == AColumn) AColumn->SetFocused(false);
  } else if (!C->FocusedItem() && AColumn->CanFocus()) {
    AColumn->SetFocused(true);
  }
}

std::unique_ptr<TcxCustomGridController> TcxGridBandedTableView::CreateController() {
  return std::make_unique<TcxGridBandedTableController>(this);
}
std::unique_ptr<TcxCustomGridPainter> TcxGridBandedTableView::CreatePainter() {
  return std::make_unique<TcxGridBandedTablePainter>(this);
}
std::unique_ptr<TcxCustomGridViewInfo> TcxGridBandedTableView::CreateViewInfo() {
  return std::make_unique<TcxGridBandedTableViewInfo>(this);
}
std::unique_ptr<TcxCustomGridOptionsView> TcxGridBandedTableView::CreateOptionsView() {
  return std::make_unique<TcxGridBandedTableOptionsView>(this);
}

TcxCustomGridTableItem* TcxGridBandedTableView::NewItem() { return new TcxGridBandedColumn(Owner()); }

void TcxGridBandedTableView::GetStoredChildren(std::vector<TcxStoredChild>& AChildren) {
  // The bands are listed ahead of the columns: a stored BandIndex is applied at once and needs its
  // band to be there.
  AChildren.push_back({FBands->GetStoredObjectName(), FBands.get()});
  TcxGridTableView::GetStoredChildren(AChildren);
}

void TcxGridBandedTableView::RemoveItem(TcxCustomGridTableItem* AItem) {
  auto* Column = dynamic_cast<TcxGridBandedColumn*>(AItem);
  // Only a column this view still lists leaves its band here, and it does so before the inherited
  // removal, so the relisting no longer finds it in a row.
  if (Column && IndexOfItem(Column) >= 0)
    if (TcxGridBand* Band = Column->Position()->Band()) Band->RemoveColumn(Column);
  TcxGridTableView::RemoveItem(AItem);
}

void TcxGridBandedTableView::DeleteStoredChild(const String& AObjectName, TObject* AObject) {
  // The band collection is a part of the view and is not deleted, even when the store does not
  // contain it.
  if (AObject != FBands.get()) TcxGridTableView::DeleteStoredChild(AObjectName, AObject);
}

// Decides which columns are listed and in what order: left-fixed, right-fixed, then unfixed, and
// inside each kind by band, row and place. With one band of each kind the right-fixed columns thus
// come before the unfixed ones, although they stand to the right of them. Footer painting depends
// on this order.
void TcxGridBandedTableView::ArrangeVisibleItems(std::vector<TcxCustomGridTableItem*>& AItems) {
  if (!FBands) return;  // still under construction
  TcxGridTableView::ArrangeVisibleItems(AItems);
  // A column shows only inside a visible band.
  std::erase_if(AItems, [](TcxCustomGridTableItem* AItem) {
    TcxGridBand* Band = static_cast<TcxGridBandedColumn*>(AItem)->Position()->Band();
    return !Band || !Band->Visible();
  });
  auto Rank = [](TcxGridBandFixedKind K) { return K == fkLeft ? 0 : K == fkRight ? 1 : 2; };
  // Every column left in the list has a shown band, so the band pointers can be used here without
  // a check.
  std::stable_sort(AItems.begin(), AItems.end(), [&](TcxCustomGridTableItem* A, TcxCustomGridTableItem* B) {
    auto* P = static_cast<TcxGridBandedColumn*>(A)->Position();
    auto* Q = static_cast<TcxGridBandedColumn*>(B)->Position();
    int KP = Rank(P->Band()->FixedKind()), KQ = Rank(Q->Band()->FixedKind());
    if (KP != KQ) return KP < KQ;
    if (P->VisibleBandIndex() != Q->VisibleBandIndex()) return P->VisibleBandIndex() < Q->VisibleBandIndex();
    if (P->VisibleRowIndex() != Q->VisibleRowIndex()) return P->VisibleRowIndex() < Q->VisibleRowIndex();
    return P->VisibleColIndex() < Q->VisibleColIndex();
  });
}

// ---------------------------------------------------------------- bands on the customization form

TRAVEL_IMPLEMENT_CLASS(TcxGridBandHeaderMovingObject, TcxCustomGridMovingObject)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedColumnHeaderMovingObject, TcxGridColumnHeaderMovingObject)
TRAVEL_IMPLEMENT_CLASS(TcxGridColumnVertSizingObject, TcxCustomGridColumnSizingObject)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableBandsListBox, TcxCustomGridTableItemsListBox)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableCustomizationForm, TcxGridTableCustomizationForm)

TRAVEL_IMPLEMENT_CLASS(TcxGridBandSizingObject, TcxCustomGridSizingObject)

TClass TcxGridBandHeaderSizingEdgeHitTest::DragAndDropObjectClass() const {
  return Band && Band->CanSize() ? TcxGridBandSizingObject::StaticClass() : nullptr;
}

TcxGridBandedTableView* TcxGridBandSizingObject::BandedView() const {
  return static_cast<TcxGridBandedTableView*>(GridView());
}

void TcxGridBandSizingObject::Init(TPoint P, TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridSizingObject::Init(P, AHitTest);
  FBand = static_cast<TcxGridBandHitTest*>(AHitTest)->Band;
}

TRect TcxGridBandSizingObject::GetSizingItemBounds() {
  TcxGridBandViewInfo* Info = BandedView()->ViewInfo()->FindBand(FBand);
  return Info ? Info->Bounds : TRect();
}

int TcxGridBandSizingObject::GetCurrentSize() {
  return BandedView()->ViewInfo()->CheckBandWidth(FBand, TcxCustomGridSizingObject::GetCurrentSize());
}

void TcxGridBandSizingObject::BeginDragAndDrop() {
  FStartSize = GetSizingItemBounds().Width();
  // From now on the controller holds the sized band and its left neighbours still in each layout,
  // until the drag ends or is cancelled.
  BandedView()->Controller()->SetSizedBand(FBand);
  TcxCustomGridSizingObject::BeginDragAndDrop();
}

void TcxGridBandSizingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridSizingObject::EndDragAndDrop(Accepted);
  TcxGridBandedTableController* C = BandedView()->Controller();
  int Size = GetCurrentSize();
  if (Accepted && Size != FStartSize) {
    // A band's Width leaves out the separator strip of a fixed band (and covers the indents).
    TcxGridBandViewInfo* Info = BandedView()->ViewInfo()->FindBand(FBand);
    // A band shown 202 wide with a user width of 200 has 2 pixels that are not part of its Width.
    // Dragged to 252, it is given a width of 250.
    int Borders = Info ? Info->Bounds.Width() - Info->GetUserWidth() : 0;
    // Still the sizing band while the widths are applied: the bands left of it keep theirs.
    try {
      FBand->ApplyUserWidth(Size - Borders);
    } catch (...) {
      C->SetSizedBand(nullptr);
      throw;
    }
    // Cleared before the final size pass, so that layout treats the bands by their ordinary rules
    // again. The event comes last, when the new widths are in place.
    C->SetSizedBand(nullptr);
    BandedView()->SizeChanged();
    BandedView()->DoBandSizeChanged(FBand);
  }
  C->SetSizedBand(nullptr);
}

TClass TcxGridBandHeaderHitTest::DragAndDropObjectClass() const {
  return Band && Band->CanMove() ? TcxGridBandHeaderMovingObject::StaticClass() : nullptr;
}


// The top of a shown row on screen. With the band header ending at 20, a line height of 17 and 3
// lines above the row, that is 20 + 51 = 71. An index equal to the row count gives the line just
// below the last row, where a new row is marked.
int TcxGridBandedTableViewInfo::GetBandRowTop(TcxGridBandViewInfo* ABand, int ARowIndex) {
  return ABand->Header->Bounds.Bottom + ColumnHeaderLineHeight() * ABand->Band->Rows()->GetLineOffset(ARowIndex);
}

// Translates a point into a drop place: beside a column, or in a row of its own, which ItemIndex
// -1 stands for. All indexes are visible ones and have to be converted before they are used on the
// model. False means the point is no place for a column in the header.
bool TcxGridBandedTableViewInfo::GetColumnZone(TPoint P, TcxGridBandedColumnContainerZone& AZone) {
  TcxCustomGridHitTest* Hit = GetHitTest(P);
  if (auto* ColumnHit = dynamic_cast<TcxCustomGridColumnHitTest*>(Hit)) {
    auto* Column = dynamic_cast<TcxGridBandedColumn*>(ColumnHit->Column);
    TcxGridColumnHeaderViewInfo* Cell = Column ? HeaderViewInfo()->FindItem(Column) : nullptr;
    if (ColumnHit->ColumnContainerKind != cckHeader || !Cell || !Column->Position()->Row()) return false;
    TcxGridBandedColumnPosition* Position = Column->Position();
    AZone.ItemIndex = Column->VisibleIndex();
    AZone.Band = Position->Band();
    AZone.RowIndex = Position->VisibleRowIndex();
    // The right half of a header means the place after it. For a cell from 100 to 180 at place 1,
    // X = 120 gives 1 and X = 150 gives 2.
    AZone.ColIndex = Position->VisibleColIndex() + (P.X >= (Cell->Bounds.Left + Cell->Bounds.Right) / 2 ? 1 : 0);
    return true;
  }
  // The empty part of a band row, or the strip below the band's rows that the band answers
  // while a column is dragged: a new row below that row, or a new last row.
  auto* BandHit = dynamic_cast<TcxGridBandHitTest*>(Hit);
  if (!BandHit || BandHit->VisibleRowIndex == -1) return false;
  const int Row = BandHit->VisibleRowIndex;
  AZone.ItemIndex = -1;
  AZone.Band = BandHit->Band;
  AZone.ColIndex = 0;
  // Over the empty part of row 0 the new row becomes row 1. Below all rows the hit row already
  // equals the row count and is used unchanged.
  AZone.RowIndex = Row == BandHit->Band->Rows()->VisibleCount() ? Row : Row + 1;
  return true;
}

// ---- moving a banded column

TClass TcxGridColumnHeaderVertSizingEdgeHitTest::DragAndDropObjectClass() const {
  return TcxGridColumnVertSizingObject::StaticClass();
}

TcxGridBandedTableView* TcxGridBandedColumnHeaderMovingObject::BandedView() const {
  return static_cast<TcxGridBandedTableView*>(GridView());
}

TcxGridBandedColumn* TcxGridBandedColumnHeaderMovingObject::BandedColumn() const {
  return static_cast<TcxGridBandedColumn*>(Column());
}

std::unique_ptr<TcxGridColumnContainerZone> TcxGridBandedColumnHeaderMovingObject::FindHeaderZone(TPoint P) {
  TcxGridBandedColumnContainerZone Zone;
  if (!BandedView()->ViewInfo()->GetColumnZone(P, Zone)) return nullptr;
  // The zone is kept for the arrows and the final drop, and the picture is marked for repainting
  // only when the zone really changed, so small mouse moves do not make it flicker.
  if (!Zone.SameZoneAs(&FBandedZone)) {
    FBandedZone = Zone;
    SetDirty(true);
  }
  return std::make_unique<TcxGridBandedColumnContainerZone>(Zone);
}

bool TcxGridBandedColumnHeaderMovingObject::IsValidDestination() {
  if (!TcxGridColumnHeaderMovingObject::IsValidDestination()) return false;
  if (DestinationKind() != cckHeader) return true;
  // Inside its own band a column may move freely. Between bands the move is refused if either the
  // old or the new band holds on to its own columns.
  TcxGridBand* From = BandedColumn()->Position()->Band();
  if (FBandedZone.Band == From) return true;
  return !FBandedZone.Band->Options().HoldOwnColumnsOnly && !(From && From->Options().HoldOwnColumnsOnly);
}

// Keeps a drop that would change nothing from counting as a move. For a column alone in row 1, a
// new row at 1 or 2 would only rebuild the same arrangement. Within a row, places Col and Col + 1
// are the two sides of the column itself.
bool TcxGridBandedColumnHeaderMovingObject::IsPositionChanged() {
  if (DestinationKind() != cckHeader) return TcxGridColumnHeaderMovingObject::IsPositionChanged();
  if (SourceKind() == cckGroupByBox) return true;
  TcxGridBandedColumnPosition* Position = BandedColumn()->Position();
  if (FBandedZone.Band != Position->Band() || !Position->Row()) return true;
  int Row = Position->VisibleRowIndex(), Col = Position->VisibleColIndex();
  if (FBandedZone.ItemIndex == -1)
    return Position->Row()->VisibleCount() > 1 || (FBandedZone.RowIndex != Row && FBandedZone.RowIndex != Row + 1);
  return FBandedZone.RowIndex != Row || (FBandedZone.ColIndex != Col && FBandedZone.ColIndex != Col + 1);
}

int TcxGridBandedColumnHeaderMovingObject::GetArrowsKind() {
  // A new row is marked by a horizontal line: arrows from the left and from the right.
  return DestinationKind() == cckHeader && FBandedZone.ItemIndex == -1 ? 0 : 1;
}

TRect TcxGridBandedColumnHeaderMovingObject::GetHeaderArrowAreaBounds() {
  TcxGridBandedTableViewInfo* Info = BandedView()->ViewInfo();
  if (FBandedZone.ItemIndex == -1) {
    TcxGridBandViewInfo* B = Info->FindBand(FBandedZone.Band);
    if (!B) return TRect();
    // A new row is marked by a line as wide as the band and without height, at the top of the row
    // it would become.
    int Top = Info->GetBandRowTop(B, FBandedZone.RowIndex);
    return Rect(B->Bounds.Left, Top, B->Bounds.Right, Top);
  }
  auto* Column = BandedView()->VisibleColumns(FBandedZone.ItemIndex);
  TcxGridColumnHeaderViewInfo* Cell = Info->HeaderViewInfo()->FindItem(Column);
  if (!Cell) return TRect();
  TRect R = Cell->Bounds;
  // A place other than the cell's own can only be the one after it, so the area shrinks to the
  // cell's right edge.
  if (FBandedZone.ColIndex != Column->Position()->VisibleColIndex()) R.Left = R.Right;
  return R;
}

TRect TcxGridBandedColumnHeaderMovingObject::GetArrowsClientBounds() {
  if (DestinationKind() == cckHeader && FBandedZone.Band && FBandedZone.Band->FixedKind() == fkNone)
    return BandedView()->ViewInfo()->GetScrollableAreaBoundsHorz();
  return TcxGridColumnHeaderMovingObject::GetArrowsClientBounds();
}

void TcxGridBandedColumnHeaderMovingObject::ChangeColumnPosition() {
  TcxGridBandedColumnPosition* Position = BandedColumn()->Position();
  TcxGridBand* Band = FBandedZone.Band;
  Position->SetBandIndex(Band->Index());
  TcxGridBandRows* Rows = Band->Rows();
  // Turns the visible row into an index among all rows, as hidden rows count in the model. Past
  // the last shown row it means the very end.
  int Row = FBandedZone.RowIndex >= Rows->VisibleCount() ? Rows->Count() : Rows->VisibleItems(FBandedZone.RowIndex)->Index();
  // The new row is made empty and the column then moves in. With X alone in row 0 of [X], [B], [C]
  // and a new row at 2, the rows become [X], [B], [], [C]. Taking X out removes row 0, MoveColumn
  // lowers the target to 1, and the result is [B], [X], [C].
  if (FBandedZone.ItemIndex == -1) Rows->InsertRow(Row);
  Position->SetRowIndex(Row);
  TcxGridBandRow* Target = Position->Row();
  if (!Target) return;
  // Taken after the row change: a column that joined the row counts among its columns.
  int Col = FBandedZone.ColIndex >= Target->VisibleCount() ? Target->Count()
                                                           : Target->VisibleItems(FBandedZone.ColIndex)->Position()->ColIndex();
  Position->SetColIndex(Col);
}

// ---- sizing a banded column's height

int TcxGridColumnVertSizingObject::LineHeight() const {
  // Kept at 1 or more because it is used as a divisor, and it is 0 while the column headers are
  // hidden.
  return std::max(static_cast<TcxGridBandedTableView*>(GridView())->ViewInfo()->ColumnHeaderLineHeight(), 1);
}

// Snaps the dragged height to whole lines, so the column jumps line by line while it is dragged.
// With a line height of 17, a height of 42 gives (84 + 17) / 34 = 2 lines, or 34; 43 gives 103 /
// 34 = 3 lines, or 51.
int TcxGridColumnVertSizingObject::GetCurrentSize() {
  int H = LineHeight();
  int Dragged = TcxCustomGridColumnSizingObject::GetCurrentSize();
  // The nearest whole number of lines (halves away from zero), at least one.
  int Lines = Dragged >= 0 ? (2 * Dragged + H) / (2 * H) : -((-2 * Dragged + H) / (2 * H));
  return std::max(Lines, 1) * H;
}

void TcxGridColumnVertSizingObject::BeginDragAndDrop() {
  TcxGridColumnHeaderViewInfo* Cell = HeaderCell();
  FStartSize = Cell ? Cell->Bounds.Height() : LineHeight();
  TcxCustomGridColumnSizingObject::BeginDragAndDrop();
}

void TcxGridColumnVertSizingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridColumnSizingObject::EndDragAndDrop(Accepted);
  if (!Accepted) return;
  auto* Column = static_cast<TcxGridBandedColumn*>(this->Column());
  // A sizing the user ends is reported, also when the column keeps its line count.
  Column->Position()->SetLineCount(GetCurrentSize() / LineHeight());
  GridView()->DoColumnSizeChanged(Column);
}

// ---- moving a band

TcxGridBandedTableView* TcxGridBandHeaderMovingObject::BandedView() const {
  return static_cast<TcxGridBandedTableView*>(GridView());
}

void TcxGridBandHeaderMovingObject::Init(TPoint P, TcxCustomGridHitTest* AHitTest) {
  TcxCustomGridMovingObject::Init(P, AHitTest);
  auto* H = static_cast<TcxGridBandHitTest*>(AHitTest);
  FBand = H->Band;
  FSourceKind = H->BandContainerKind;
}

bool TcxGridBandHeaderMovingObject::CanRemove() {
  return BandedView()->Controller()->CanRemoveBand(FBand, FSourceKind == bckCustomizationForm);
}

TcxCustomGridTableItemsListBox* TcxGridBandHeaderMovingObject::GetCustomizationFormListBox() {
  auto* Form = dynamic_cast<TcxGridBandedTableCustomizationForm*>(Controller()->CustomizationForm());
  return Form ? Form->BandsListBox() : nullptr;
}

// A band taken from the form has no header on the grid to show as the source, and neither has one
// whose header is switched off.
TcxCustomGridCellViewInfo* TcxGridBandHeaderMovingObject::GetSourceItemViewInfo() {
  if (FSourceKind == bckCustomizationForm) return nullptr;
  TcxGridBandViewInfo* B = BandedView()->ViewInfo()->FindBand(FBand);
  return B && B->Header->Visible ? B->Header.get() : nullptr;
}

void TcxGridBandHeaderMovingObject::PaintDragImage(TcxCanvas* ACanvas, const TRect& R) {
  // An entry taken from the Bands list looks as it does in the list.
  if (IsSourceCustomizationForm())
    if (TcxCustomGridTableItemsListBox* List = GetCustomizationFormListBox())
      if (int Index = List->Items()->IndexOfObject(FBand); Index >= 0) {
        List->PaintEntry(ACanvas, Index, R, false);
        return;
      }
  // A band header looks as the band's header does, drawn up: its own style, alignments,
  // wrapping and background picture.
  TcxGridBandViewInfo* B = BandedView()->ViewInfo()->FindBand(FBand);
  if (!B || !B->Header->Visible) {
    PaintGridHeaderImage(ACanvas, GridView(), nullptr, FBand->Caption(), FBand->HeaderAlignmentHorz(), R, cxbsNormal);
    return;
  }
  TcxGridBandHeaderViewInfo* V = B->Header.get();
  // The text area is known in the view's coordinates, so it is shifted by the distance between the
  // header and the drag image to sit in the same spot of the picture.
  TRect Text = V->GetTextAreaBounds();
  OffsetRect(Text, R.Left - V->Bounds.Left, R.Top - V->Bounds.Top);
  V->GridView()->GetPainter()->DrawHeader(ACanvas, R, Text, TcxHeaderNeighbors(), cxBordersAll, cxbsNormal,
                                                  V->AlignmentHorz, V->AlignmentVert, V->MultiLinePainting,
                                                  V->GetShowEndEllipsis(), V->Text, V->Params.Font,
                                                  V->Params.TextColor, V->Params.Color, V->BackgroundBitmapDrawer());
}

void TcxGridBandHeaderMovingObject::BeginDragAndDrop() {
  // Shows the page with the bands before the drag starts, so the list a band can be dropped on is
  // in sight.
  if (auto* Form = dynamic_cast<TcxGridBandedTableCustomizationForm*>(Controller()->CustomizationForm()))
    Form->ActivateBandsPage();
  TcxCustomGridMovingObject::BeginDragAndDrop();
}

// Over the form there is no insertion index, even if the form covers the grid's header. The image
// is redrawn only when the target changes, and a drop is accepted over the form or at a valid
// index.
void TcxGridBandHeaderMovingObject::DragAndDrop(TPoint P, bool& Accepted) {
  bool OnForm = Controller()->IsPointOverCustomizationForm(Site()->ClientToScreen(P));
  int Index = OnForm ? -1 : BandedView()->ViewInfo()->GetBandInsertionIndex(P);
  if (OnForm != FOnForm || Index != FIndex) {
    FOnForm = OnForm;
    FIndex = Index;
    SetDirty(true);
  }
  Accepted = Index != -1 || OnForm;
  TcxCustomGridMovingObject::DragAndDrop(P, Accepted);
}

bool TcxGridBandHeaderMovingObject::IsInsertionMeaningful() {
  if (FIndex < 0) return false;
  TcxGridBands* Bands = BandedView()->Bands();
  int First = Bands->GetFirstVisibleIndex(FBand->FixedKind());
  int Last = Bands->GetLastVisibleIndex(FBand->FixedKind());
  if (First < 0) {
    // No shown band of its kind yet: the kind's own end of the header.
    First = FBand->FixedKind() == fkLeft ? 0 : FBand->FixedKind() == fkRight ? Bands->VisibleCount()
                                                                               : Bands->GetLastVisibleIndex(fkLeft) + 1;
    Last = First - 1;
  }
  // A band stays among its own kind. With 2 left-fixed, 3 unfixed and 1 right-fixed band, an
  // unfixed one may go to 2 through 5, the end of its kind included. If it now stands at 3, the
  // indexes 3 and 4 are both its own place and are refused; a hidden band has no such place.
  if (FIndex < First || FIndex > Last + 1) return false;
  int Visible = FBand->VisibleIndex();
  return Visible < 0 || (FIndex != Visible && FIndex != Visible + 1);
}

TRect TcxGridBandHeaderMovingObject::GetArrowAreaBounds(int) {
  TcxGridBandedTableViewInfo* Info = BandedView()->ViewInfo();
  if (Info->BandCount() == 0) return Info->Bounds;
  int Last = BandedView()->Bands()->GetLastVisibleIndex(FBand->FixedKind());
  // At the end of its kind the mark goes to the right edge of the kind's last band and not to the
  // left edge of the next one, which may stand apart from it when bands are scrolled.
  bool AfterKind = FIndex > 0 && FIndex == Last + 1;
  if (!AfterKind && FIndex < Info->BandCount()) return Info->Bands(FIndex)->Header->Bounds;
  TRect R = Info->Bands(std::min(FIndex, Info->BandCount()) - 1)->Header->Bounds;
  R.Left = R.Right;
  return R;
}

TRect TcxGridBandHeaderMovingObject::GetArrowsClientBounds() {
  if (!FOnForm && FBand->FixedKind() == fkNone) return BandedView()->ViewInfo()->GetScrollableAreaBoundsHorz();
  return TcxCustomGridMovingObject::GetArrowsClientBounds();
}

void TcxGridBandHeaderMovingObject::EndDragAndDrop(bool Accepted) {
  TcxCustomGridMovingObject::EndDragAndDrop(Accepted);
  if (!Accepted) return;
  TcxGridBandedTableView* View = BandedView();
  TcxGridBands* Bands = View->Bands();
  bool Changed = false;
  // A drop away from the header hides the band if that is allowed; otherwise the band is inserted,
  // which also brings back a band dragged from the form.
  if (FIndex < 0 && CanRemove()) {
    FBand->SetVisible(false);
    Changed = true;
  } else if (IsInsertionMeaningful()) {
    int Target;
    // Converts the visible insertion index into an index among all bands, hidden ones included.
    // When the next shown band is of another kind, the band goes directly behind the previous one,
    // so the order kept for its own kind comes out right.
    if (FIndex == 0)
      Target = 0;
    else if (FIndex >= Bands->VisibleCount())
      Target = Bands->Count();
    else if (Bands->VisibleItems(FIndex)->FixedKind() == FBand->FixedKind())
      Target = Bands->VisibleItems(FIndex)->Index();
    else
      Target = Bands->VisibleItems(FIndex - 1)->Index() + 1;
    // SetIndex wants the index after the band has been taken out. For A B C D with A dropped
    // before D, the target 3 becomes 2 and the result is B C A D.
    if (FBand->Index() < Target) --Target;
    // One update for both steps, so the view is not laid out with the band moved but not yet
    // shown.
    View->BeginUpdate();
    FBand->SetIndex(Target);
    FBand->SetVisible(true);
    View->EndUpdate();
    Changed = true;
  }
  if (Changed) View->DoBandPosChanged(FBand);
}

TcxGridBand* TcxGridBandedTableBandsListBox::Bands(int AIndex) { return static_cast<TcxGridBand*>(Items()->Objects(AIndex)); }

void TcxGridBandedTableBandsListBox::RefreshItems() {
  TcxCustomGridTableItemsListBox::RefreshItems();
  auto* View = static_cast<TcxGridBandedTableView*>(GridView());
  if (!View) return;
  Items()->BeginUpdate();
  Items()->Clear();
  for (int I = 0; I < View->Bands()->Count(); ++I) {
    TcxGridBand* Band = View->Bands()->Items(I);
    // Lists the bands that are not on the grid and are not marked Hidden. Each entry keeps a plain
    // pointer to its band, so the list has to be refreshed when bands are deleted; the rebuilding
    // of the visible bands asks for that.
    if (!Band->Hidden() && !Band->Visible()) Items()->AddObject(Band->Caption(), Band);
  }
  Items()->EndUpdate();
}

TcxCustomGridHitTest* TcxGridBandedTableBandsListBox::CreateHitTest(int AIndex) {
  // Outside every band: the entry is in the form, not in the view.
  auto* H = GridHitTests().Instance<TcxGridBandHeaderHitTest>(TPoint{-1, -1});
  H->GridView = GridView();
  H->Band = Bands(AIndex);
  H->BandContainerKind = bckCustomizationForm;
  H->VisibleRowIndex = -1;
  return H;
}

void TcxGridBandedTableCustomizationForm::CreateTabSheets() {
  TcxGridTableCustomizationForm::CreateTabSheets();
  auto* View = static_cast<TcxGridBandedTableView*>(Controller()->GridView());
  // The tab shows only when the view lets bands be moved. The page itself is made in any case,
  // because the list box is put on it later.
  FBandsPage = AddPage(cxLoadResourceString(&scxGridCustomizationFormBandsPageCaption), View->OptionsCustomize()->BandMoving);
  // The bands come first, and the form opens on them whenever their tab is shown.
  FBandsPage->SetPageIndex(0);
  if (FBandsPage->TabVisible()) PageControl()->SetActivePage(FBandsPage);
}

void TcxGridBandedTableCustomizationForm::CreateControls() {
  TcxGridTableCustomizationForm::CreateControls();
  FBandsListBox = new TcxGridBandedTableBandsListBox(this);
  FBandsListBox->SetGridView(Controller()->GridView());
  FBandsListBox->SetAlign(alClient);
  // Needs the page made by CreateTabSheets, so that has to run before this method. The view is set
  // ahead of the filling, which returns without entries when there is none.
  FBandsListBox->SetParent(FBandsPage);
  FBandsListBox->RefreshItems();
}

void TcxGridBandedTableCustomizationForm::RefreshData() {
  TcxGridTableCustomizationForm::RefreshData();
  // A refresh can come before the controls are made, as bands change while the form is being
  // built, so the list may still be null.
  if (FBandsListBox) FBandsListBox->RefreshItems();
}

void TcxGridBandedTableCustomizationForm::ActivateBandsPage() {
  if (FBandsPage->TabVisible()) PageControl()->SetActivePage(FBandsPage);
}

// ---------------------------------------------------------------- published properties

TRAVEL_PUBLISHED(TcxGridBandOptions) {
  using O = TcxGridBandOptions;
  P.Property("HoldOwnColumnsOnly", &O::HoldOwnColumnsOnly, &O::HoldOwnColumnsOnly).Default(false);
  P.Property("Moving", &O::Moving, &O::Moving).Default(true);
  P.Property("Sizing", &O::Sizing, &O::Sizing).Default(true);
}

TRAVEL_PUBLISHED(TcxGridBand) {
  using B = TcxGridBand;
  // Another name of the header's horizontal alignment, never written of its own.
  P.Property("Alignment", &B::HeaderAlignmentHorz, &B::SetHeaderAlignmentHorz).Stored(false);
  P.Property("HeaderAlignmentHorz", &B::HeaderAlignmentHorz, &B::SetHeaderAlignmentHorz).Default(taCenter);
  P.Property("HeaderAlignmentVert", &B::HeaderAlignmentVert, &B::SetHeaderAlignmentVert).Default(vaCenter);
  P.Property("Caption", &B::Caption, &B::SetCaption);
  P.Property("FixedKind", &B::FixedKind, &B::SetFixedKind).Default(fkNone);
  P.Property("Hidden", &B::Hidden, &B::SetHidden).Default(false);
  // The options object is part of the band, so setting the property copies the values into it and
  // leaves the object itself in place.
  P.Property("Options", &B::GetOptions, [](B& O, TcxGridBandOptions* V) { O.GetOptions()->Assign(V); });
  // Assigning copies into the band's own styles.
  P.Property("Styles", &B::Styles, [](B& O, TcxGridBandStyles* V) { O.Styles()->Assign(V); });
  P.Property("Visible", &B::Visible, &B::SetVisible).Default(true);
  P.Property("Width", &B::Width, &B::SetWidth).Default(0);
  P.Property("StylesEvents", &B::StylesEvents, &B::StylesEvents);
  P.Property("OnHeaderClick", &B::OnHeaderClick, &B::OnHeaderClick);
}

TRAVEL_PUBLISHED(TcxGridBandedColumnPosition) {
  using O = TcxGridBandedColumnPosition;
  // The place goes by band, column and row and has no default here, as 0 and -1 are both
  // meaningful; only the line count has a usual value.
  P.Property("BandIndex", &O::BandIndex, &O::SetBandIndex).NoDefault();
  P.Property("ColIndex", &O::ColIndex, &O::SetColIndex).NoDefault();
  P.Property("LineCount", &O::LineCount, &O::SetLineCount).Default(1);
  P.Property("RowIndex", &O::RowIndex, &O::SetRowIndex).NoDefault();
}

TRAVEL_PUBLISHED(TcxGridBandedColumnOptions) {
  using O = TcxGridBandedColumnOptions;
  P.Property("VertSizing", &O::VertSizing, &O::SetVertSizing).Default(true);
}

TRAVEL_PUBLISHED(TcxGridBandedColumn) {
  using C = TcxGridBandedColumn;
  // The banded kinds of the column's options and looks, in the inherited places.
  P.Property("Options", [](C& O) { return &O.Options(); });
  // Assigning copies into the column's own position (it moves the column).
  P.Property("Position", &C::Position, [](C& O, TcxGridBandedColumnPosition* V) { O.Position()->Assign(V); });
  P.Property("Styles", &C::Styles, [](C& O, TcxGridBandedColumnStyles* V) { O.SetStyles(V); });
}

TRAVEL_PUBLISHED(TcxGridBandedTableOptionsView) {
  using O = TcxGridBandedTableOptionsView;
  P.Property("BandHeaderEndEllipsis", &O::BandHeaderEndEllipsis, &O::SetBandHeaderEndEllipsis).Default(false);
  P.Property("BandHeaderHeight", &O::BandHeaderHeight, &O::SetBandHeaderHeight).Default(0);
  P.Property("BandHeaderLineCount", &O::BandHeaderLineCount, &O::SetBandHeaderLineCount).Default(1);
  P.Property("BandHeaders", &O::BandHeaders, &O::SetBandHeaders).Default(true);
  P.Property("FixedBandSeparatorColor", &O::FixedBandSeparatorColor, &O::SetFixedBandSeparatorColor)
      .Type(TypeInfoTColor())
      .Default(clDefault);
  P.Property("FixedBandSeparatorWidth", &O::FixedBandSeparatorWidth, &O::SetFixedBandSeparatorWidth).Default(2);
}

TRAVEL_PUBLISHED(TcxGridBandedTableOptionsCustomize) {
  using O = TcxGridBandedTableOptionsCustomize;
  P.Property("BandHiding", &O::BandHiding, &O::BandHiding).Default(false);
  P.Property("BandMoving", &O::BandMoving, &O::BandMoving).Default(true);
  P.Property("BandSizing", &O::BandSizing, &O::BandSizing).Default(true);
  P.Property("ColumnVertSizing", &O::ColumnVertSizing, &O::SetColumnVertSizing).Default(true);
}

TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableViewStyles, TcxGridTableViewStyles)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableViewStyleSheet, TcxCustomStyleSheet)
TRAVEL_IMPLEMENT_CLASS(TcxGridBandedTableBackgroundBitmaps, TcxGridTableBackgroundBitmaps)

namespace {
// Runs while the program starts and makes the two classes known by name, so a stream can create
// banded columns and style sheets. The variable exists only to have the lambda called.
[[maybe_unused]] const bool BandedSheetRegistered = [] {
  RegisterClasses({TcxGridBandedColumn::StaticClass(), TcxGridBandedTableViewStyleSheet::StaticClass()});
  return true;
}();
}  // namespace

void TcxGridBandedTableView::GetFakeComponentLinks(std::vector<TComponent*>& AList) {
  TcxGridTableView::GetFakeComponentLinks(AList);
  // Goes through all bands, hidden ones too, since a band that is not shown still refers to its
  // styles.
  for (int I = 0; I < FBands->Count(); ++I) FBands->Items(I)->Styles()->GetFakeComponentLinks(AList);
}

std::unique_ptr<TcxCustomGridBackgroundBitmaps> TcxGridBandedTableView::CreateBackgroundBitmaps() {
  return std::make_unique<TcxGridBandedTableBackgroundBitmaps>(this);
}

TRAVEL_PUBLISHED(TcxGridBandedTableViewStyles) {
  cxPublishStyleSlot(P, "BandBackground", vsBandBackground);
  cxPublishStyleSlot(P, "BandHeader", vsBandHeader);
  using S = TcxGridBandedTableViewStyles;
  P.Property("OnGetBandHeaderStyle", &S::OnGetBandHeaderStyle, &S::OnGetBandHeaderStyle);
}

TRAVEL_PUBLISHED(TcxGridBandedTableViewStyleSheet) {
  P.Property("Styles", &TcxGridBandedTableViewStyleSheet::GetStyles,
             [](TcxGridBandedTableViewStyleSheet& Self, TcxGridBandedTableViewStyles* Value) { Self.SetStyles(Value); });
}

TRAVEL_PUBLISHED(TcxGridBandedTableBackgroundBitmaps) {
  cxPublishBitmapSlot(P, "BandBackground", bbBandBackground);
  cxPublishBitmapSlot(P, "BandHeader", bbBandHeader);
}

TRAVEL_PUBLISHED(TcxGridBandStyles) {
  using S = TcxGridBandStyles;
  P.Property("Background", &S::Background, &S::SetBackground);
  P.Property("Content", &S::Content, &S::SetContent);
  P.Property("Header", &S::Header, &S::SetHeader);
  P.Property("OnGetHeaderStyle", &S::OnGetHeaderStyle, &S::OnGetHeaderStyle);
}

TRAVEL_PUBLISHED(TcxGridBandedTableView) {
  using V = TcxGridBandedTableView;
  // The banded kinds of the inherited settings objects, in the inherited places.
  P.Property("BackgroundBitmaps", &V::BackgroundBitmaps, [](V& Self, TcxGridBandedTableBackgroundBitmaps* Value) {
    Self.BackgroundBitmaps()->Assign(Value);
  });
  P.Property("OptionsView", &V::OptionsView,
             [](V& Self, TcxGridBandedTableOptionsView* Value) { Self.OptionsView()->Assign(Value); });
  P.Property("Styles", &V::Styles,
             [](V& Self, TcxGridBandedTableViewStyles* Value) { Self.Styles()->Assign(Value); });
  P.Property("OptionsCustomize", &V::OptionsCustomize,
             [](V& Self, TcxGridBandedTableOptionsCustomize* Value) { Self.OptionsCustomize()->Assign(Value); });
  // The bands are written by the view itself (a list of band entries).
  P.Property("Bands", &V::Bands, [](V& Self, TcxGridBands* Value) { Self.Bands()->Assign(Value); }).Stored(false);
  P.Property("OnBandPosChanged", &V::OnBandPosChanged, &V::OnBandPosChanged);
  P.Property("OnBandSizeChanged", &V::OnBandSizeChanged, &V::OnBandSizeChanged);
  P.Property("OnCustomDrawBandHeader", &V::OnCustomDrawBandHeader, &V::OnCustomDrawBandHeader);
}
