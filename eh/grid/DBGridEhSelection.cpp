/*
 * Connects a grid to its data set and keeps track of what is selected in it: whole rows, a
 * rectangle of cells, columns or everything. The data link passes data set events on to the grid,
 * and on a data change it first lets the row list put itself in order. The selection object holds
 * one type at a time and sends each question to the shape of that type. Selected rows are
 * bookmarks kept in the data set's row order and found by bisection, with the last search cached,
 * so a change to the list must be followed by dropping that cache. Columns and rectangles both
 * grow from an anchor towards the last cell or column reached.
 */
#include <algorithm>
#include <vector>

#include "eh/grid/DBGridEh.h"
#include "eh/grid/GridResStrings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TGridDataLinkEh, TDataLink)

// ---------------------------------------------------------------------------------------
// TGridDataLinkEh

bool TGridDataLinkEh::MapField(const String& FieldName) {
  // The limit is tested before anything is stored, so a refused call leaves the map as it was.
  if (FFieldMap.size() >= 268435455u) throw EInvalidGridOperation(LoadResString(&STooManyColumns));
  TDataSet* d = DataSet();
  TField* f = nullptr;
  if (d != nullptr) f = FSparseMap ? d->FindField(FieldName) : d->FieldByName(FieldName);
  // The map holds field positions, with -1 for a name that gave no field. The entry is added even
  // then, so the map's indexes stay in step with the calls.
  FFieldMap.push_back(f != nullptr ? d->Fields().IndexOf(f) : -1);
  if (f != nullptr && FGrid != nullptr) f->FreeNotification(FGrid);
  return true;
}

TField* TGridDataLinkEh::MappedField(int Index) const {
  // The range test must come first, since the next test indexes the map. A -1 entry gives null
  // just like an index outside the map.
  if (Index < 0 || Index >= MappedCount() || FFieldMap[Index] < 0 || DataSet() == nullptr) return nullptr;
  return DataSet()->Fields().Fields(FFieldMap[Index]);
}

bool TGridDataLinkEh::UsesDefaultFields() const {
  if (DataSet() == nullptr) return true;
  // A sparse map with a hole means that some mapped name has no field, so the answer is false
  // whatever the data set reports.
  if (FSparseMap && std::find(FFieldMap.begin(), FFieldMap.end(), -1) != FFieldMap.end()) return false;
  return DataSet()->DefaultFields();
}

void TGridDataLinkEh::ResetEdit() {
  // Cancelling works in two stages. With a pending change, only that change is dropped, and
  // RecordChanged clears FModified; a second call then finds the flag clear and cancels the data
  // set's own edit.
  if (FModified) RecordChanged(nullptr);
  else if (DataSet() != nullptr) DataSet()->Cancel();
}

void TGridDataLinkEh::ActiveChanged() {
  if (FGrid) FGrid->DataLinkActivated(Active());
  FModified = false;
}

void TGridDataLinkEh::DataSetChanged() {
  // The row list must be in the new row order before the grid reacts, because painting asks it
  // which rows are selected by bisection.
  if (FGrid && FGrid->SelectedRows() != nullptr) FGrid->SelectedRows()->DataSetChanged();
  if (FGrid) FGrid->DataChanged();
  FModified = false;
}

void TGridDataLinkEh::DataSetScrolled(int Distance) {
  if (FGrid) FGrid->RecordWindowScrolled(Distance);
}

void TGridDataLinkEh::EditingChanged() {
  if (FGrid) FGrid->EditingChangedIndicator();
}

void TGridDataLinkEh::FocusControl(TField** Field) {
  if (FGrid == nullptr || Field == nullptr || *Field == nullptr) return;
  FGrid->SelectColumnByField(*Field);
  // The request is taken only if the column really became the selected one and the grid got the
  // focus. Otherwise the caller's pointer keeps its field, which shows that the request is still
  // open.
  if (FGrid->SelectedField() == *Field && FGrid->AcquireFocus()) {
    *Field = nullptr;
    FGrid->ShowEditor();
  }
}

void TGridDataLinkEh::LayoutChanged() {
  if (FGrid) {
    // The flag is set only while the grid rebuilds its layout; it is released before the base
    // class gets its turn.
    TFlagGuard g(FGrid->FInDataLinkLayout, true);
    FGrid->RebuildLayout();
  }
  TDataLink::LayoutChanged();
}

void TGridDataLinkEh::RecordChanged(TField* Field) {
  if (FGrid) FGrid->RecordChanged(Field);
  FModified = false;
}

void TGridDataLinkEh::UpdateData() {
  // The grid's UpdateData can lead back here while it writes the value. The nested call returns at
  // once, so the value is not written twice.
  if (FInUpdateData) return;
  TFlagGuard g(FInUpdateData, true);
  if (FModified && FGrid) FGrid->UpdateData();
  // Reached only if the grid's update did not throw, so a rejected value stays marked as modified.
  FModified = false;
}

// ---------------------------------------------------------------------------------------
// TBookmarkListEh

TBookmarkListEh::TBookmarkListEh(TCustomDBGridEh* Grid) : FGrid(Grid) {}

TBookmarkListEh::~TBookmarkListEh() { FList.Clear(); }

TDataSet* TBookmarkListEh::DataSet() const {
  // An inactive link counts as no data set, so the methods here need only one null test for both
  // cases.
  return FGrid != nullptr && FGrid->DataLink()->Active() ? FGrid->DataLink()->DataSet() : nullptr;
}

bool TBookmarkListEh::FindBookmark(const TBookmarkStr& Bookmark, int& Index) {
  // Only the last search is remembered. Its position holds just as long as the list is unchanged,
  // which is why each insert, delete or reorder is paired with InvalidateCache.
  if (FCacheIndex >= 0 && Bookmark == FCacheText) {
    Index = FCacheIndex;
    return FCacheFound;
  }
  ++FSearchCount;
  TDataSet* d = DataSet();
  bool found = false;
  int low = 0, high = FList.Count() - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    // The data set compares by row order, the order the list is kept in. Plain text comparison is
    // used only when there is no active data set.
    const int c = d != nullptr ? d->CompareBookmarks(FList.Strings(mid), Bookmark) : FList.Strings(mid).compare(Bookmark);
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (c == 0) {
        found = true;
        // With high already at mid - 1, this ends the loop and leaves low on the match. For a list
        // A, C, E and a search for C, mid is 1, high becomes 0 and low 1.
        low = mid;
      }
    }
  }
  // Without a match this is the place where the bookmark belongs. Searching A, C, E for D moves
  // low from 0 to 2, then high to 1, and gives 2, so an insert there keeps the order.
  Index = low;
  FCacheText = Bookmark;
  FCacheIndex = low;
  FCacheFound = found;
  return found;
}

int TBookmarkListEh::IndexOfBookmark(const TBookmarkStr& Bookmark) {
  int index = -1;
  // Hides the insert position that FindBookmark gives for a missing bookmark, so callers can test
  // for -1.
  return FindBookmark(Bookmark, index) ? index : -1;
}

TBookmarkStr TBookmarkListEh::CurrentRowBookmark() {
  if (DataSet() == nullptr) throw EInvalidGridOperation(LoadResString(&SDataSetClosed));
  return DataSet()->GetBookmark();
}

bool TBookmarkListEh::IsCurrentRowSelected() {
  int index = -1;
  return FindBookmark(CurrentRowBookmark(), index);
}

void TBookmarkListEh::SelectCurrentRow(bool Selected) {
  const TBookmarkStr bm = CurrentRowBookmark();
  int index = -1;
  // The one search serves both directions: index is the insert position when the row is being
  // added and the row's own position when it is being removed.
  if (FindBookmark(bm, index) == Selected) return;
  if (Selected) FList.Insert(index, bm);
  else FList.Delete(index);
  InvalidateCache();
  if (FGrid->HandleAllocated()) FGrid->InvalidateRow(FGrid->Row());
  TDBGridEhSelection* s = FGrid->Selection();
  // Clear empties the shape that was in force and resets the type to none, so the row type can be
  // set only after it. The bookmark just inserted survives, because Clear touches the row list
  // only when the type is already rows.
  if (s->SelectionType() != SelectionRows && FList.Count() > 0) {
    s->Clear();
    s->FType = SelectionRows;
  }
  s->DropIfEmpty();
}

void TBookmarkListEh::ClearBookmarks() {
  if (FList.Count() == 0) return;
  FList.Clear();
  InvalidateCache();
  if (FGrid->Selection() != nullptr) FGrid->Selection()->DropIfEmpty();
  FGrid->Invalidate();
}

void TBookmarkListEh::LinkActiveChanged(bool Active) {
  // Bookmarks are dropped on opening as well as on closing, so none is carried over from one
  // opening of the data set to the next.
  FList.Clear();
  InvalidateCache();
  if (FGrid->Selection() != nullptr) FGrid->Selection()->DropIfEmpty();
  FLinkActive = Active;
}

// A row keeps its bookmark through a refresh that reads it again, and a sort or a refresh
// may put the rows in another order: the list, searched by bisection in the rows' order,
// is sorted again. A row that is gone (or that a filter hides) can be neither shown nor
// deleted, and its bookmark no longer compares by the rows' order: it leaves the list.
bool TBookmarkListEh::DropGoneAndSort(TDataSet* DataSet) {
  // Most changes of the data set (a move to another row among them) leave the list right.
  bool right = true;
  // Validity is tested before order, so CompareBookmarks gets only bookmarks the data set still
  // knows; the one at i - 1 passed in the step before. The first bad entry ends the loop.
  for (int i = 0; right && i < FList.Count(); ++i)
    right = DataSet->BookmarkValid(FList.Strings(i)) &&
            (i == 0 || DataSet->CompareBookmarks(FList.Strings(i - 1), FList.Strings(i)) < 0);
  if (right) return false;
  std::vector<TBookmarkStr> kept;
  kept.reserve(size_t(FList.Count()));
  for (int i = 0; i < FList.Count(); ++i)
    if (DataSet->BookmarkValid(FList.Strings(i))) kept.push_back(FList.Strings(i));
  auto before = [DataSet](const TBookmarkStr& A, const TBookmarkStr& B) { return DataSet->CompareBookmarks(A, B) < 0; };
  if (!std::is_sorted(kept.begin(), kept.end(), before)) std::sort(kept.begin(), kept.end(), before);
  FList.Clear();
  for (const TBookmarkStr& bm : kept) FList.Add(bm);
  // True tells the caller that positions may have moved, so an earlier cached search no longer
  // holds and the list may now be empty.
  return true;
}

void TBookmarkListEh::DataSetChanged() {
  // A cached search may name a position the rows' new order has moved.
  InvalidateCache();
  TDataSet* d = DataSet();
  if (d == nullptr || FList.Count() == 0 || !DropGoneAndSort(d)) return;
  if (FGrid->Selection() != nullptr) FGrid->Selection()->DropIfEmpty();
}

void TBookmarkListEh::DeleteSelected() {
  TDataSet* d = DataSet();
  if (d == nullptr) return;
  // Rows the grid was not told of yet (changed while the data set's controls were off).
  if (DropGoneAndSort(d)) InvalidateCache();
  d->DisableControls();
  // Controls come back on even if a delete throws, and on the normal path only after the selection
  // type has been settled below.
  auto enable = ScopeExit([d] { d->EnableControls(); });
  // Going backwards keeps the positions of the entries still to come. Each bookmark leaves the
  // list only after its row is deleted, so if a delete fails, that row and the ones before it stay
  // selected.
  for (int i = FList.Count() - 1; i >= 0; --i) {
    d->GotoBookmark(FList.Strings(i));
    d->Delete();
    FList.Delete(i);
    InvalidateCache();
  }
  FGrid->Selection()->DropIfEmpty();
}

// Gives the span from the first to the last selected row within view; rows between them need not
// be selected. With one header row and selected data rows 2 and 5, the result covers grid rows 3
// to 6.
TGridRect TBookmarkListEh::SelectionRowRange() {
  TGridRect none{-1, -1, -1, -1};
  if (DataSet() == nullptr || FList.Count() == 0) return none;
  TGridDataLinkEh* link = FGrid->DataLink();
  const int keep = link->ActiveRecord();
  int first = -1, last = -1;
  if (FGrid->FullScrollView()) {
    // The view shows the whole data set: the rows on screen are read where they are.
    const int bottom = std::min(FGrid->TopRow() + FGrid->VisibleRowCount(), FGrid->RowCount() - 1);
    for (int raw = FGrid->TopRow(); raw <= bottom; ++raw) {
      const int row = raw - FGrid->HeaderRows();
      TBookmarkStr bm;
      {
        // The peek is closed again before the search starts, and also if reading the bookmark
        // throws.
        FGrid->BeginRecordPeek(row);
        auto end = ScopeExit([this] { FGrid->EndRecordPeek(); });
        bm = DataSet()->GetBookmark();
      }
      int index = -1;
      if (FindBookmark(bm, index)) {
        if (first < 0) first = row;
        last = row;
      }
    }
  } else {
    // Moving the link's active record decides which record GetBookmark reads. The guard puts it
    // back on every way out, so the walk does not change the current row.
    auto back = ScopeExit([link, keep] { link->SetActiveRecord(keep); });
    for (int r = 0; r < link->RecordCount(); ++r) {
      link->SetActiveRecord(r);
      int index = -1;
      if (FindBookmark(DataSet()->GetBookmark(), index)) {
        if (first < 0) first = r;
        last = r;
      }
    }
  }
  if (first < 0) return none;
  return TGridRect{0, FGrid->HeaderRows() + first, FGrid->ColCount() - 1, FGrid->HeaderRows() + last};
}

// ---------------------------------------------------------------------------------------
// TDBGridEhSelection

TDBGridEhSelection::TDBGridEhSelection(TCustomDBGridEh* Grid)
    : FGrid(Grid), FColumns(std::make_unique<TDBGridEhSelectionCols>(Grid)),
      FRect(std::make_unique<TDBGridEhSelectionRect>(Grid)) {}

TDBGridEhSelection::~TDBGridEhSelection() = default;

// The row list belongs to the grid, whereas the columns and the rectangle are owned by the
// selection itself.
TBookmarkListEh* TDBGridEhSelection::Rows() const { return FGrid->SelectedRows(); }

bool TDBGridEhSelection::IsCellSelected(int ColumnIndex, const TBookmarkStr& Bookmark) {
  switch (FType) {
    case SelectionRows: {
      int index = -1;
      // The column is ignored for a row selection, so even a negative index counts as selected;
      // the rectangle and column cases refuse it.
      return Rows()->FindBookmark(Bookmark, index);
    }
    case SelectionRectangle:
      return ColumnIndex >= 0 && FRect->IsCellSelected(ColumnIndex, Bookmark);
    case SelectionColumns:
      return ColumnIndex >= 0 && ColumnIndex < FGrid->Columns()->Count() &&
             FColumns->IndexOf(FGrid->Columns()->ColumnAt(ColumnIndex)) >= 0;
    case SelectionAll:
      return true;
    default:
      return false;
  }
}

void TDBGridEhSelection::Clear() {
  // Runs after the switch, which still needs the old type to choose what to empty. The editor is
  // considered last, when the type is already none.
  auto done = ScopeExit([this] {
    FType = SelectionNone;
    if (FGrid->Options().Contains(dgoAlwaysShowEditor) && FGrid->CanShowEditorAlways()) FGrid->ShowEditor();
  });
  switch (FType) {
    case SelectionRows: Rows()->ClearBookmarks(); break;
    case SelectionRectangle: FRect->Clear(); break;
    case SelectionColumns: FColumns->Clear(); break;
    case SelectionAll: FGrid->Invalidate(); break;
    default: break;
  }
}

void TDBGridEhSelection::DataLinkActivated(bool Active) {
  // Emptying the row list first also turns a row selection into none, so the Clear that follows
  // has only the other shapes left to empty.
  Rows()->LinkActiveChanged(Active);
  Clear();
}

void TDBGridEhSelection::SelectWhole() {
  if (FType == SelectionAll) return;
  if (FType != SelectionNone) Clear();
  FType = SelectionAll;
  FGrid->Invalidate();
}

void TDBGridEhSelection::ChangeShape(TDBGridEhSelectionType Type) {
  if (Type == FType) return;
  // Only the type changes; the contents of the shapes are left alone, unlike in Clear.
  FType = Type;
  FGrid->RefreshEditor();
}

void TDBGridEhSelection::DropIfEmpty() {
  // Only rows and columns are judged by a count. A rectangle or a selection of everything is left
  // as it is.
  if ((FType == SelectionRows && Rows()->Count() == 0) || (FType == SelectionColumns && FColumns->Count() == 0)) {
    FType = SelectionNone;
    FGrid->Invalidate();
  }
}

TGridRect TDBGridEhSelection::CoveredGridRect() {
  switch (FType) {
    case SelectionRows: return Rows()->SelectionRowRange();
    case SelectionRectangle: return FRect->CoveredGridRect();
    case SelectionColumns: return FColumns->CoveredGridRect();
    case SelectionAll: return TGridRect{0, 0, FGrid->ColCount(), FGrid->RowCount()};
    default: return TGridRect{-1, -1, -1, -1};
  }
}

// ---------------------------------------------------------------------------------------
// Selected columns

void TDBGridEhSelectionCols::AddSorted(TColumnEh* Column) {
  // Keeps the list in column order by inserting before the first higher index: adding 3 to 1, 4
  // gives 1, 3, 4. Duplicates are not checked here, so callers test IndexOf first.
  for (int i = 0; i < Count(); ++i)
    if (ColumnAt(i)->Index() > Column->Index()) {
      Insert(i, Column);
      return;
    }
  Add(Column);
}

void TDBGridEhSelectionCols::Clear() {
  // The columns must be invalidated while the list still names them.
  for (int i = 0; i < Count(); ++i) FGrid->InvalidateColumn(ColumnAt(i));
  TColumnsEhList::Clear();
  // Without an anchor, the next ExtendToColumn goes through SelectColumn, which also resets FShift
  // and FShiftTouched.
  FAnchor = nullptr;
}

void TDBGridEhSelectionCols::SelectColumn(TColumnEh* Column, bool KeepOthers) {
  TDBGridEhSelection* s = FGrid->Selection();
  if (s->SelectionType() != SelectionColumns) s->Clear();
  if (!KeepOthers) Clear();
  if (IndexOf(Column) < 0) {
    AddSorted(Column);
    FGrid->InvalidateColumn(Column);
  }
  // Set after Clear, which would have wiped the anchor. Anchor and shift end start on the same
  // column, so the next extension runs from here.
  FAnchor = FShift = Column;
  s->FType = SelectionColumns;
  FShiftTouched.Clear();
}

void TDBGridEhSelectionCols::ToggleColumn(TColumnEh* Column) {
  TDBGridEhSelection* s = FGrid->Selection();
  if (s->SelectionType() != SelectionColumns) s->Clear();
  if (IndexOf(Column) >= 0) Remove(Column);
  else AddSorted(Column);
  FGrid->InvalidateColumn(Column);
  // The anchor moves here even when the column was just deselected. ExtendToColumn reads the
  // anchor's state, so an extension from a deselected anchor removes columns instead of adding
  // them.
  FAnchor = FShift = Column;
  s->FType = Count() > 0 ? SelectionColumns : SelectionNone;
  FShiftTouched.Clear();
}

// Moves the free end of a range from FShift to the given column and walks only the columns between
// the two. Moving away from the anchor applies the anchor's state to them; moving back undoes only
// what FShiftTouched says earlier extensions changed. If columns 2 and 4 were selected and 2 is
// the anchor, extending to 5 adds 3 and 5; going back to 3 removes 5 but keeps 4.
void TDBGridEhSelectionCols::ExtendToColumn(TColumnEh* Column) {
  TDBGridEhSelection* s = FGrid->Selection();
  if (s->SelectionType() != SelectionColumns) s->Clear();
  if (FAnchor == nullptr) {
    SelectColumn(Column, true);
    FAnchor = Column;
  } else {
    TDBGridColumnsEh* columns = FGrid->Columns();
    const int A = FAnchor->Index();
    const int S = FShift != nullptr ? FShift->Index() : A;
    const int N = Column->Index();
    // A flip of -1 matches no column index, so the direction then stays the same for the whole
    // walk.
    int from = S, to = N, flip = -1;
    bool extend = true;
    if (S > A) {
      if (N > S) { from = S; to = N; }
      else if (N < S) {
        from = S;
        extend = false;
        // The range shrinks but stays on the same side of the anchor, so the new end itself is
        // kept. With anchor 2, old end 5 and new end 3, columns 5 and 4 are undone.
        if (N >= A) to = N + 1;
        else { to = N; flip = A; }
      }
    } else if (S < A) {
      if (N < S) { from = S; to = N; }
      else if (N > S) {
        from = S;
        extend = false;
        // Mirror image of the case above: the undo stops one column before the new end.
        if (N <= A) to = N - 1;
        else { to = N; flip = A; }
      }
    } else {
      from = A;
      to = N;
    }
    // Read once before the walk, so the whole range is treated alike.
    const bool anchorSelected = IndexOf(FAnchor) >= 0;
    const int step = to >= from ? 1 : -1;
    for (int i = from;; i += step) {
      if (i == flip) extend = !extend;
      TColumnEh* c = columns->ColumnAt(i);
      const bool selected = IndexOf(c) >= 0;
      const bool touched = FShiftTouched.IndexOf(c) >= 0;
      if (extend) {
        // Hidden columns inside the range are passed over and never added.
        if (anchorSelected && !selected && c->Visible()) {
          AddSorted(c);
          FGrid->InvalidateColumn(c);
          if (!touched) FShiftTouched.Add(c);
        } else if (!anchorSelected && selected && c != FAnchor) {
          Remove(c);
          FGrid->InvalidateColumn(c);
          if (!touched) FShiftTouched.Add(c);
        }
      } else {
        if (anchorSelected && selected && c != FAnchor && touched) {
          Remove(c);
          FShiftTouched.Remove(c);
        } else if (!anchorSelected && !selected && c->Visible() && touched) {
          AddSorted(c);
          FShiftTouched.Remove(c);
        }
        FGrid->InvalidateColumn(c);
      }
      // Tested before the step, so the end column is included in either direction and a range of
      // one column is still visited.
      if (i == to) break;
    }
  }
  FShift = Column;
  // An extension from a deselected anchor can remove the last selected column, and then no column
  // selection is left.
  s->FType = Count() > 0 ? SelectionColumns : SelectionNone;
}

void TDBGridEhSelectionCols::DropVanished() {
  TDBGridColumnsEh* columns = FGrid->Columns();
  std::vector<TColumnEh*>& items = Items();
  // Only pointer values are compared here, so an entry whose column has already been destroyed is
  // not read. The sort below reads Index and therefore has to come after this removal.
  items.erase(std::remove_if(items.begin(), items.end(),
                             [columns](TColumnEh* c) {
                               for (int i = 0; i < columns->Count(); ++i)
                                 if (columns->ColumnAt(i) == c) return false;
                               return true;
                             }),
              items.end());
  std::sort(items.begin(), items.end(), [](TColumnEh* a, TColumnEh* b) { return a->Index() < b->Index(); });
}

TGridRect TDBGridEhSelectionCols::CoveredGridRect() {
  if (Count() == 0) return TGridRect{-1, -1, -1, -1};
  int lo = ColumnAt(0)->Index(), hi = lo;
  // The result spans the outermost selected columns, gaps included: with 1 and 4 selected it runs
  // from 1 to 4.
  for (int i = 1; i < Count(); ++i) {
    lo = std::min(lo, ColumnAt(i)->Index());
    hi = std::max(hi, ColumnAt(i)->Index());
  }
  return TGridRect{FGrid->DataToRawColumn(lo), 0, FGrid->DataToRawColumn(hi), FGrid->RowCount()};
}

// ---------------------------------------------------------------------------------------
// The rectangle

void TDBGridEhSelectionRect::Check(const char* Message) const {
  if (FGrid->DataSource() == nullptr || FGrid->DataSource()->DataSet() == nullptr || !FGrid->DataLink()->Active())
    throw EInvalidGridOperation(Message);
}

TBookmarkStr TDBGridEhSelectionRect::GetTopRow() {
  Check("Error in TDBGridEhSelectionRect.GetTopRow");
  TDataSet* d = FGrid->DataSource()->DataSet();
  // The anchor may lie below the other corner, so the rows are ordered on each call. If both are
  // on the same row, this and GetBottomRow both return the anchor's bookmark.
  return d->CompareBookmarks(FAnchor.Bookmark, FShiftCell.Bookmark) <= 0 ? FAnchor.Bookmark : FShiftCell.Bookmark;
}

TBookmarkStr TDBGridEhSelectionRect::GetBottomRow() {
  Check("Error in TDBGridEhSelectionRect.GetBottomRow");
  TDataSet* d = FGrid->DataSource()->DataSet();
  return d->CompareBookmarks(FAnchor.Bookmark, FShiftCell.Bookmark) < 0 ? FShiftCell.Bookmark : FAnchor.Bookmark;
}

int TDBGridEhSelectionRect::GetLeftCol() {
  Check("Error in TDBGridEhSelectionRect.GetLeftCol");
  return std::min(FAnchor.ColumnIndex, FShiftCell.ColumnIndex);
}

int TDBGridEhSelectionRect::GetRightCol() {
  Check("Error in TDBGridEhSelectionRect.GetRightCol");
  return std::max(FAnchor.ColumnIndex, FShiftCell.ColumnIndex);
}

bool TDBGridEhSelectionRect::IsCellSelected(int ColumnIndex, const TBookmarkStr& Bookmark) {
  Check("Error in function TDBGridEhSelectionRect.CellSelected");
  TDataSet* d = FGrid->DataSource()->DataSet();
  // Both edges belong to the rectangle: only rows strictly above the top or strictly below the
  // bottom are refused.
  if (d->CompareBookmarks(GetTopRow(), Bookmark) > 0) return false;
  if (d->CompareBookmarks(GetBottomRow(), Bookmark) < 0) return false;
  return ColumnIndex >= GetLeftCol() && ColumnIndex <= GetRightCol();
}

void TDBGridEhSelectionRect::Clear() {
  FAnchor = TDBCell();
  FShiftCell = TDBCell();
  FGrid->Invalidate();
}

void TDBGridEhSelectionRect::SelectCell(int ColumnIndex, const TBookmarkStr& Bookmark, bool Extend) {
  TDBGridEhSelection* s = FGrid->Selection();
  // Clear is called only for another type, so it never empties the rectangle. An anchor left by an
  // earlier single cell therefore survives and can be extended.
  if (s->SelectionType() != SelectionRectangle) s->Clear();
  // The old corners are copied before they are overwritten, since the repaint below compares the
  // old box with the new one.
  const TDBCell oldAnchor = FAnchor, oldShift = FShiftCell;
  if (FAnchor.ColumnIndex < 0 || !Extend) FAnchor = TDBCell{ColumnIndex, Bookmark};
  FShiftCell = TDBCell{ColumnIndex, Bookmark};
  TDataSet* d = FGrid->HasDataSet() ? FGrid->DataSource()->DataSet() : nullptr;
  const bool single = FAnchor.ColumnIndex == FShiftCell.ColumnIndex && d != nullptr &&
                      d->CompareBookmarks(FAnchor.Bookmark, FShiftCell.Bookmark) == 0;
  // One cell alone does not count as a selection, but its anchor is kept, so a later call with
  // Extend starts from it.
  if (single) {
    if (s->SelectionType() == SelectionRectangle) s->FType = SelectionNone;
  } else {
    s->FType = SelectionRectangle;
  }
  if (!FGrid->HandleAllocated() || d == nullptr) return;
  TRect oldBox{0, 0, 0, 0};
  if (oldAnchor.ColumnIndex >= 0)
    oldBox = ScreenBox(oldAnchor.ColumnIndex, oldAnchor.Bookmark, oldShift.ColumnIndex, oldShift.Bookmark);
  const TRect newBox = ScreenBox(FAnchor.ColumnIndex, FAnchor.Bookmark, FShiftCell.ColumnIndex, FShiftCell.Bookmark);
  // Cells in the overlap are selected both before and after. If the old box covers 0 to 20
  // vertically and the new one 0 to 40 at the same width, the overlap is the old box.
  TRect inter{std::max(oldBox.Left, newBox.Left), std::max(oldBox.Top, newBox.Top),
              std::min(oldBox.Right, newBox.Right), std::min(oldBox.Bottom, newBox.Bottom)};
  if (inter.Left >= inter.Right || inter.Top >= inter.Bottom) {
    InvalidateRect(FGrid->Handle(), &oldBox, false);
    InvalidateRect(FGrid->Handle(), &newBox, false);
    return;
  }
  const TRect uni{std::min(oldBox.Left, newBox.Left), std::min(oldBox.Top, newBox.Top),
                  std::max(oldBox.Right, newBox.Right), std::max(oldBox.Bottom, newBox.Bottom)};
  auto within = [&](const TRect& r) {
    auto inside = [&r](const TRect& box) {
      return r.Left >= box.Left && r.Right <= box.Right && r.Top >= box.Top && r.Bottom <= box.Bottom;
    };
    return r.Left < r.Right && r.Top < r.Bottom && (inside(oldBox) || inside(newBox));
  };
  const TRect bands[] = {{uni.Left, uni.Top, inter.Left, uni.Bottom},
                         {inter.Left, uni.Top, inter.Right, inter.Top},
                         {inter.Right, uni.Top, uni.Right, uni.Bottom},
                         {inter.Left, inter.Bottom, inter.Right, uni.Bottom}};
  for (const TRect& b : bands)
    if (within(b)) InvalidateRect(FGrid->Handle(), &b, false);
}

// The grid's record window holds every record (one grid row each), so a bookmark's row is
// found by reading the window's rows, without scrolling the data set.
namespace {
template <class F>
void ForEachWindowRow(TCustomDBGridEh* Grid, F Visit) {
  TGridDataLinkEh* link = Grid->DataLink();
  TDataSet* d = link->DataSet();
  const int keep = link->ActiveRecord();
  // The link's active record is restored even if the visitor stops early or throws.
  auto back = ScopeExit([link, keep] { link->SetActiveRecord(keep); });
  for (int r = 0; r < link->RecordCount(); ++r) {
    link->SetActiveRecord(r);
    if (!Visit(r, d->GetBookmark())) break;
  }
}
}  // namespace

TRect TDBGridEhSelectionRect::ScreenBox(int Col1, const TBookmarkStr& Bm1, int Col2, const TBookmarkStr& Bm2) {
  TDataSet* d = FGrid->DataSource()->DataSet();
  const int left = std::min(Col1, Col2), right = std::max(Col1, Col2);
  TBookmarkStr top = Bm1, bottom = Bm2;
  if (d->CompareBookmarks(top, bottom) > 0) std::swap(top, bottom);
  const int activeRow = FGrid->DataLink()->ActiveRecord();
  int first = -1, last = -1, topRow = -1, bottomRow = -1;
  bool topAbove = false;
  ForEachWindowRow(FGrid, [&](int r, const TBookmarkStr& bm) {
    if (first < 0) {
      first = r;
      // A top record scrolled out above the window: the box starts at the first data row.
      topAbove = d->CompareBookmarks(top, bm) < 0;
    }
    last = r;
    if (topRow < 0 && d->CompareBookmarks(bm, top) == 0) topRow = r;
    if (d->CompareBookmarks(bm, bottom) == 0) bottomRow = r;
    return true;
  });
  // With no records in the window there is no row to place the box on, so it is empty.
  if (first < 0) return TRect{0, 0, 0, 0};
  if (topAbove) topRow = 0;
  else if (topRow < 0) topRow = activeRow;
  // A bottom record not met in the window takes the box down to the last row. With one header row,
  // a top scrolled out above and the bottom at window row 4, the box covers grid rows 1 to 5.
  if (bottomRow < 0) bottomRow = last;
  return FGrid->BoxRect(FGrid->DataToRawColumn(left), topRow + FGrid->HeaderRows(), FGrid->DataToRawColumn(right),
                        bottomRow + FGrid->HeaderRows());
}

TGridRect TDBGridEhSelectionRect::CoveredGridRect() {
  TGridRect r{-1, -1, -1, -1};
  // Tested before GetTopRow, which throws on an inactive link; here that case simply yields no
  // rectangle.
  if (FAnchor.ColumnIndex < 0 || !FGrid->DataLink()->Active()) return r;
  TDataSet* d = FGrid->DataSource()->DataSet();
  const TBookmarkStr top = GetTopRow(), bottom = GetBottomRow();
  int topRow = -1, bottomRow = -1;
  ForEachWindowRow(FGrid, [&](int row, const TBookmarkStr& bm) {
    // Comparing by order instead of equality clips the rectangle to the window. If the window
    // starts at the fifth record and the rectangle runs from the third to the seventh, the rows
    // found are 0 and 2.
    if (topRow < 0 && d->CompareBookmarks(bm, top) >= 0) topRow = row;
    if (d->CompareBookmarks(bm, bottom) <= 0) bottomRow = row;
    return true;
  });
  // A rectangle wholly above the window leaves bottomRow at -1, and one wholly below leaves topRow
  // at -1.
  if (topRow < 0 || bottomRow < 0) return r;
  return TGridRect{FGrid->DataToRawColumn(GetLeftCol()), topRow + FGrid->HeaderRows(),
                   FGrid->DataToRawColumn(GetRightCol()), bottomRow + FGrid->HeaderRows()};
}
