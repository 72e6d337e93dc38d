/*
 * Turns the controller's records into the rows a view shows: an ordered record list, an optional
 * group tree over it, and the focus and selection that go with them. Changes to the field lists,
 * records, focus or selection set bits in FChanges, and once no lock is held CheckUpdate starts
 * Update. Update lists and filters the records, sorts them, cuts the sorted list into groups, then
 * restores expansion, focus and selected rows before reporting once. The tree is a flat vector in
 * which a parent precedes its descendants. Row numbers in it derive from the Expanded flags, so
 * they must be recomputed after those flags change.
 */
#include "suite/data/cxDataControllerInfo.h"

#include <algorithm>

#include "suite/data/cxDataSummary.h"
#include "suite/data/cxTryFinally.h"
#include "suite/data/cxVariants.h"

// ---------------------------------------------------------------- sorting lists

void TcxSortingFieldList::ApplySortOrder(TcxCustomDataField* AField, TcxDataSortOrder AOrder) {
  // A listed field keeps its place in the list and just takes the new direction; soNone takes it
  // out. An unlisted field given soNone falls through both branches, so nobody is notified.
  int i = IndexOfField(AField);
  if (i != -1) {
    if (AOrder != soNone)
      SetEntrySortOrder(i, AOrder);
    else
      DeleteAt(i);
  } else if (AOrder != soNone) {
    AddField(AField, AOrder);
  }
}

void TcxSortingFieldList::AddField(TcxCustomDataField* AField, TcxDataSortOrder AOrder) {
  FItems.push_back({AField, AOrder});
  Changed();
}

void TcxSortingFieldList::InsertField(int AIndex, TcxCustomDataField* AField, TcxDataSortOrder AOrder) {
  // An index outside the list lands at the nearer end: with 3 entries, -5 inserts in front and 9
  // becomes 3, which appends.
  AIndex = std::clamp(AIndex, 0, Count());
  FItems.insert(FItems.begin() + AIndex, {AField, AOrder});
  Changed();
}

// The index is not checked here; callers pass one they got from IndexOfField or from a loop over
// Count().
void TcxSortingFieldList::DeleteAt(int AIndex) {
  FItems.erase(FItems.begin() + AIndex);
  Changed();
}

// Deleting entry by entry sends a change notice per entry, and none when the list was already
// empty.
void TcxSortingFieldList::RemoveAll() {
  while (!FItems.empty()) DeleteAt(0);
}

int TcxSortingFieldList::IndexOfField(const TcxCustomDataField* AField) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].Field == AField) return i;
  return -1;
}

TcxDataSortOrder TcxSortingFieldList::GetFieldSortOrder(const TcxCustomDataField* AField) const {
  int i = IndexOfField(AField);
  return i == -1 ? soNone : FItems[size_t(i)].SortOrder;
}

void TcxSortingFieldList::SetEntrySortOrder(int AIndex, TcxDataSortOrder AOrder) {
  // An unchanged order must stay silent: SyncSortOrders passes every grouping entry through here
  // after each sort change, and a notice from the grouping list asks for a full regrouping. A bad
  // index throws from at().
  if (FItems.at(size_t(AIndex)).SortOrder == AOrder) return;
  FItems[size_t(AIndex)].SortOrder = AOrder;
  Changed();
}

// AToIndex counts positions after the entry has been taken out: moving 0 to 2 in A, B, C gives B,
// C, A.
void TcxSortingFieldList::MoveEntry(int AFromIndex, int AToIndex) {
  if (AFromIndex == AToIndex) return;
  TcxDataSortInfo e = FItems.at(size_t(AFromIndex));
  FItems.erase(FItems.begin() + AFromIndex);
  FItems.insert(FItems.begin() + AToIndex, e);
  Changed();
}

void TcxSortingFieldList::RemoveField(TcxCustomDataField* AField) {
  int i = IndexOfField(AField);
  if (i != -1) DeleteAt(i);
}

// A negative index removes the field. A new field enters ascending and may go one past the end,
// while a listed one is only moved, so its highest target is Count() - 1.
void TcxSortingFieldList::MoveField(TcxCustomDataField* AField, int AIndex) {
  if (AIndex < 0) {
    RemoveField(AField);
    return;
  }
  int i = IndexOfField(AField);
  if (i == -1)
    InsertField(std::min(AIndex, Count()), AField, soAscending);
  else
    MoveEntry(i, std::min(AIndex, Count() - 1));
}

// Announces a change although the list itself is the same, for a field whose values may now
// compare differently.
void TcxSortingFieldList::NotifyIfListed(TcxCustomDataField* AField) {
  if (IndexOfField(AField) != -1) Changed();
}

// Fields already present keep their place and direction, so the list appended first wins.
// SortRecords relies on this to put the grouping fields ahead of the sorting fields.
void TcxSortingFieldList::AppendMissing(const TcxSortingFieldList& AOther) {
  for (const auto& e : AOther.FItems)
    if (IndexOfField(e.Field) == -1) AddField(e.Field, e.SortOrder);
}

void TcxGroupingFieldList::ApplySortOrder(TcxCustomDataField* AField, TcxDataSortOrder AOrder) {
  // A grouping field must have a direction, so soNone means ascending here instead of removal; a
  // field leaves the grouping through RemoveField or MoveField.
  TcxSortingFieldList::ApplySortOrder(AField, AOrder == soNone ? soAscending : AOrder);
}

void TcxGroupingFieldList::SyncSortOrders(const TcxSortingFieldList& ASortingList) {
  // Grouped fields that are also sorted follow the sorting list's direction; the others fall back
  // to ascending.
  for (int i = 0; i < Count(); ++i) {
    TcxDataSortOrder order = ASortingList.GetFieldSortOrder(FItems[size_t(i)].Field);
    SetEntrySortOrder(i, order == soNone ? soAscending : order);
  }
}

// ---------------------------------------------------------------- group tree

TcxDataGroupInfo* TcxDataGroups::AddGroup() {
  // The leaf list cached by FindLeafOfListIndex is stale once a group is added. BuildGroups holds
  // group indexes across calls, not the pointers returned here.
  FLeavesValid = false;
  FGroups.emplace_back();
  return &FGroups.back();
}

void TcxDataGroups::Clear() {
  FFields.clear();
  FGroups.clear();
  FLeavesValid = false;
}

int TcxDataGroups::GetGroupLevel(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetGroupCount()) return -1;
  return FGroups[size_t(AIndex)].Level;
}

int TcxDataGroups::GetTopLevelCount() const {
  int n = 0;
  for (const auto& g : FGroups)
    if (g.Level == 0) ++n;
  return n;
}

// The counter moves on at level 0 groups alone, since the level test comes first. With levels 0,
// 1, 1, 0, 1 and AIndex 1, group 0 raises n to 1 and group 3 matches.
int TcxDataGroups::GetTopLevelGroupIndex(int AIndex) const {
  int n = 0;
  for (int i = 0; i < GetGroupCount(); ++i)
    if (FGroups[size_t(i)].Level == 0 && n++ == AIndex) return i;
  return -1;
}

// Index -1 stands for the root. The First and Last fields have two meanings: for an innermost
// group they are record list positions, so their span is the child count; for an outer group they
// are group indexes spanning all descendants, so deeper levels must be skipped when counting.
int TcxDataGroups::GetChildCount(int AIndex) const {
  if (AIndex == -1) return GetTopLevelCount();
  if (AIndex < 0 || AIndex >= GetGroupCount()) return 0;
  const TcxDataGroupInfo& g = FGroups[size_t(AIndex)];
  if (IsInnermost(AIndex)) return g.LastRecordListIndex - g.FirstRecordListIndex + 1;
  int n = 0;
  for (int i = g.FirstRecordListIndex; i <= g.LastRecordListIndex; ++i)
    if (FGroups[size_t(i)].Level == g.Level + 1) ++n;
  return n;
}

int TcxDataGroups::GetChildGroupIndex(int AIndex, int AChildIndex) const {
  if (AIndex == -1) return GetTopLevelGroupIndex(AChildIndex);
  if (AIndex < 0 || AIndex >= GetGroupCount() || IsInnermost(AIndex) || AChildIndex < 0) return -1;
  const TcxDataGroupInfo& g = FGroups[size_t(AIndex)];
  // The span holds all descendants, so a child number beyond it cannot exist and the scan is
  // spared.
  if (AChildIndex > g.LastRecordListIndex - g.FirstRecordListIndex) return -1;
  int n = 0;
  for (int i = g.FirstRecordListIndex; i <= g.LastRecordListIndex; ++i)
    if (FGroups[size_t(i)].Level == g.Level + 1 && n++ == AChildIndex) return i;
  return -1;
}

// Records hang from innermost groups alone; for an outer group the answer is -1, and its children
// come from GetChildGroupIndex.
int TcxDataGroups::GetChildRecordListIndex(int AIndex, int AChildIndex) const {
  if (AIndex < 0 || AIndex >= GetGroupCount() || !IsInnermost(AIndex)) return -1;
  const TcxDataGroupInfo& g = FGroups[size_t(AIndex)];
  if (AChildIndex < 0 || AChildIndex > g.LastRecordListIndex - g.FirstRecordListIndex) return -1;
  return g.FirstRecordListIndex + AChildIndex;
}

int TcxDataGroups::GetParentGroupIndex(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetGroupCount()) return -1;
  return FGroups[size_t(AIndex)].ParentIndex;
}

// An outer group's first index names its first child group, so following it downwards ends at the
// innermost group that holds the first record. AIndex must be a valid group.
int TcxDataGroups::GetFirstRecordListIndex(int AIndex) const {
  while (!IsInnermost(AIndex)) AIndex = FGroups[size_t(AIndex)].FirstRecordListIndex;
  return FGroups[size_t(AIndex)].FirstRecordListIndex;
}

// Hidden groups carry the row of their collapsed ancestor, so several groups can share one row.
// The walk goes back from AGroupIndex and keeps the outermost collapsed group: if groups 0 and 1
// are both collapsed on row 0 at levels 0 and 1, starting at 1 first picks 1 and then 0.
// AGroupIndex is replaced by the result.
const TcxDataGroupInfo* TcxDataGroups::GetVisibleGroup(int ARowIndex, int& AGroupIndex) const {
  int result = AGroupIndex;
  int bestLevel = -1;
  for (int i = AGroupIndex; i >= 0 && FGroups[size_t(i)].RowIndex == ARowIndex; --i) {
    const TcxDataGroupInfo& g = FGroups[size_t(i)];
    if (!g.Expanded && (bestLevel == -1 || g.Level <= bestLevel)) {
      bestLevel = g.Level;
      result = i;
    }
    if (g.Level == 0) break;
  }
  if (bestLevel == -1) {
    // No collapsed group shares the row: the row is the first group of the run.
    int i = AGroupIndex;
    while (i > 0 && FGroups[size_t(i - 1)].RowIndex == ARowIndex && FGroups[size_t(i)].Level > 0) --i;
    result = i;
  }
  AGroupIndex = result;
  return &FGroups[size_t(result)];
}

// Binary search over RowIndex, which never falls from one group to the next. Returns the visible
// group on the row, or -1 when the row is not a group's; AGroupIndex then tells which group the
// row follows.
int TcxDataGroups::FindGroupRow(int ARowIndex, int& AGroupIndex) const {
  int lo = 0, hi = GetGroupCount() - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int row = FGroups[size_t(mid)].RowIndex;
    if (row == ARowIndex) {
      // The last group of the run, so that the walk to the front sees every group of it.
      while (mid + 1 < GetGroupCount() && FGroups[size_t(mid + 1)].RowIndex == ARowIndex) ++mid;
      GetVisibleGroup(ARowIndex, mid);
      AGroupIndex = mid;
      return mid;
    }
    if (row < ARowIndex)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  // On a miss this is the last group above the row. With groups on rows 0 and 3, row 2 ends the
  // search with lo = 1, so it is a data row of group 0. A row before the first group gives -1.
  AGroupIndex = lo - 1;
  return -1;
}

// Ancestors precede the group, so walking back from the group itself is enough to reach a
// collapsed one that hides it.
bool TcxDataGroups::IsGroupVisible(int AIndex) const {
  int g = AIndex;
  GetVisibleGroup(FGroups.at(size_t(AIndex)).RowIndex, g);
  return g == AIndex;
}

TcxRowInfo TcxDataGroups::GetRowInfo(int ARowIndex) const {
  TcxRowInfo info;
  if (FGroups.empty()) return info;
  int g;
  int found = FindGroupRow(ARowIndex, g);
  if (found != -1) {
    const TcxDataGroupInfo& group = FGroups[size_t(found)];
    info.Expanded = group.Expanded;
    info.Level = group.Level;
    // A group row stands for its first record; focus and selection code depends on the row having
    // a record.
    info.RecordListIndex = GetFirstRecordListIndex(found);
  } else if (g >= 0) {
    const TcxDataGroupInfo& group = FGroups[size_t(g)];
    info.Expanded = false;
    // Data rows are one level below the innermost group, so a level equal to the level count marks
    // a data row.
    info.Level = GetLevelCount();
    // The first data row sits directly below the group row. For a group on row 3 whose records
    // start at position 5, row 5 gives 5 + (5 - 3 - 1) = 6. GetDataRowIndex is the reverse.
    info.RecordListIndex = group.FirstRecordListIndex + (ARowIndex - group.RowIndex - 1);
  }
  return info;
}

int TcxDataGroups::GetRowCount() const {
  if (FGroups.empty()) return 0;
  int g = GetGroupCount() - 1;
  const TcxDataGroupInfo* v = GetVisibleGroup(FGroups.back().RowIndex, g);
  // The data rows of an expanded last group come after its own row. With the group on row 4 and
  // positions 7 to 9 the count is 4 + 2 + 2 = 8, that is rows 0 to 7.
  if (v->Expanded && IsInnermost(g))
    return v->RowIndex + (v->LastRecordListIndex - v->FirstRecordListIndex) + 2;
  return v->RowIndex + 1;
}

int TcxDataGroups::FindLeafOfListIndex(int AListIndex) const {
  // Built on first use after the tree changes. Leaves are gathered in tree order, which is also
  // ascending order of their first positions, as the binary search below needs.
  if (!FLeavesValid) {
    FLeaves.clear();
    for (int i = 0; i < GetGroupCount(); ++i)
      if (IsInnermost(i)) FLeaves.push_back(i);
    FLeavesValid = true;
  }
  // The last leaf that starts at or before the position.
  auto it = std::upper_bound(FLeaves.begin(), FLeaves.end(), AListIndex, [this](int p, int leaf) {
    return p < FGroups[size_t(leaf)].FirstRecordListIndex;
  });
  // No leaf starts at or before the position. With leaves starting at 0, 4 and 9, position 6 makes
  // the search stop at the third, and the one before it, starting at 4, is the answer.
  if (it == FLeaves.begin()) return -1;
  int leaf = *(it - 1);
  return AListIndex <= FGroups[size_t(leaf)].LastRecordListIndex ? leaf : -1;
}

// Starts at the innermost group holding the position and climbs through the parents. An unlisted
// position, or a level deeper than the tree has, gives -1.
int TcxDataGroups::FindGroupOfListIndex(int AListIndex, int ALevel) const {
  int g = FindLeafOfListIndex(AListIndex);
  while (g != -1 && FGroups[size_t(g)].Level > ALevel) g = FGroups[size_t(g)].ParentIndex;
  return g != -1 && FGroups[size_t(g)].Level == ALevel ? g : -1;
}

int TcxDataGroups::GetGroupIndexAtLevel(int ARowIndex, int ALevel) const {
  int g;
  int found = FindGroupRow(ARowIndex, g);
  // A data row is answered for through the group it belongs to.
  if (found == -1) {
    if (g < 0) return -1;
    found = g;
  }
  if (ALevel == -1) return found;
  // BuildGroups opens a group at every deeper level, so the first group of a deeper level found
  // going forward is a descendant, and the first of an outer level found going back is an
  // ancestor.
  if (FGroups[size_t(found)].Level < ALevel) {
    for (int i = found; i < GetGroupCount(); ++i)
      if (FGroups[size_t(i)].Level == ALevel) return i;
  } else {
    for (int i = found; i >= 0; --i)
      if (FGroups[size_t(i)].Level == ALevel) return i;
  }
  return -1;
}

void TcxDataGroups::ChangeExpanding(int ARowIndex, bool AExpanded, bool ARecursive) {
  int g;
  int found = FindGroupRow(ARowIndex, g);
  if (found == -1) return;
  int level = FGroups[size_t(found)].Level;
  FGroups[size_t(found)].Expanded = AExpanded;
  // Descendants follow their group directly and have a higher level, so the first group at the
  // same or an outer level ends the subtree.
  if (ARecursive)
    for (int i = found + 1; i < GetGroupCount() && FGroups[size_t(i)].Level > level; ++i)
      FGroups[size_t(i)].Expanded = AExpanded;
  RecalcRowIndexes();
}

void TcxDataGroups::SetAllExpanded(bool AExpanded) {
  for (auto& g : FGroups) g.Expanded = AExpanded;
  RecalcRowIndexes();
}

// Opens every ancestor so that the group gets a row of its own, and the group too if asked. The
// result says whether a flag changed; callers must then call ExpandingChanged, since the tree
// itself reports nothing.
bool TcxDataGroups::ExpandParents(int AIndex, bool AIncludingSelf) {
  bool changed = false;
  int i = AIncludingSelf ? AIndex : GetParentGroupIndex(AIndex);
  while (i != -1) {
    if (!FGroups[size_t(i)].Expanded) {
      FGroups[size_t(i)].Expanded = true;
      changed = true;
    }
    i = GetParentGroupIndex(i);
  }
  if (changed) RecalcRowIndexes();
  return changed;
}

void TcxDataGroups::RecalcRowIndexes() {
  int counter = 0;
  int index = 0;
  RecalcLevel(index, 0, true, counter);
}

// A visible group takes a row; an expanded innermost group is followed by its data rows, an
// expanded outer group by its children; hidden groups carry their visible ancestor's row.
void TcxDataGroups::RecalcLevel(int& AIndex, int ALevel, bool AVisible, int& ACounter) {
  int innermost = GetLevelCount() - 1;
  // AIndex is shared by the whole recursion, so the vector is walked once. Example: group 0 (level
  // 0, expanded), group 1 (level 1, expanded, 3 records), group 2 (level 0, collapsed), group 3
  // (level 1). Rows become 0, 1, 5 and 5: group 1 raises the counter from 1 to 5, and group 3
  // takes the row of group 2 that hides it.
  while (AIndex < GetGroupCount() && FGroups[size_t(AIndex)].Level >= ALevel) {
    TcxDataGroupInfo& g = FGroups[size_t(AIndex++)];
    g.RowIndex = ACounter;
    if (g.Level == innermost) {
      if (AVisible) ACounter += 1 + (g.Expanded ? g.LastRecordListIndex - g.FirstRecordListIndex + 1 : 0);
    } else if (AVisible && g.Expanded) {
      ACounter += 1;
      RecalcLevel(AIndex, g.Level + 1, true, ACounter);
    } else {
      // The hidden subtree is walked before the counter moves on, which is what gives its groups
      // the collapsed group's row.
      RecalcLevel(AIndex, g.Level + 1, false, ACounter);
      if (AVisible) ACounter += 1;
    }
  }
}

// ---------------------------------------------------------------- saved expansion

void TcxDataExpandingInfos::AddField(TcxCustomDataField* AField) {
  if (IndexOfField(AField) != -1) throw EcxInvalidDataControllerOperation(cxSDataItemExistError);
  FFields.push_back(AField);
}

// Saved entries are kept by level, and levels are positions in the field list. Losing one field
// makes the rest meaningless, so everything is dropped.
void TcxDataExpandingInfos::RemoveField(TcxCustomDataField* AField) {
  if (IndexOfField(AField) != -1) Clear();
}

void TcxDataExpandingInfos::Clear() {
  FFields.clear();
  FInfos.clear();
  SaveStates = 0;
}

int TcxDataExpandingInfos::IndexOfField(const TcxCustomDataField* AField) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (FFields[size_t(i)] == AField) return i;
  return -1;
}

// ---------------------------------------------------------------- focusing info and selection

void TcxDataFocusingInfo::Assign(const TcxDataFocusingInfo& ASource) { *this = ASource; }

// The row counts only while a sort is pending. Otherwise a record that shifted to another row, say
// because a group above it was opened, is still the same focus.
bool TcxDataFocusingInfo::IsEqual(const TcxDataFocusingInfo& AOther, bool ASortingPending) const {
  return RecordIndex == AOther.RecordIndex && Level == AOther.Level &&
         (!ASortingPending || RowIndex == AOther.RowIndex);
}

// Sends no notice. An index of -1 or past the end appends, which can leave the entries out of row
// order until SortByRow runs.
void TcxDataSelection::InsertEntry(int AIndex, int ARowIndex, int ALevel, int ARecordIndex) {
  TcxDataSelectionEntry e{ALevel, ARecordIndex, ARowIndex};
  if (AIndex < 0 || AIndex >= EntryCount())
    FEntries.push_back(e);
  else
    FEntries.insert(FEntries.begin() + AIndex, e);
}

void TcxDataSelection::RemoveAllEntries() {
  ClearFields();
  FEntries.clear();
}

// The silent counterpart of DeleteEntry, for remapping inside an update. An anchor on the removed
// entry's row goes with it.
void TcxDataSelection::RemoveEntry(int AIndex) {
  if (FEntries.at(size_t(AIndex)).RowIndex == FAnchorRowIndex) ClearAnchor();
  FEntries.erase(FEntries.begin() + AIndex);
}

void TcxDataSelection::ResizeEntries(int ACount) {
  if (ACount < EntryCount()) {
    FEntries.resize(size_t(std::max(ACount, 0)));
    return;
  }
  // Entries added here number level 0 rows whose record index equals the row: growing from 2 to 4
  // adds rows 2 and 3.
  for (int row = EntryCount(); row < ACount; ++row) FEntries.push_back({0, row, row});
}

void TcxDataSelection::AddEntry(int AIndex, int ARowIndex, int ALevel, int ARecordIndex) {
  InsertEntry(AIndex, ARowIndex, ALevel, ARecordIndex);
  NotifyChanged();
}

// Needs the entries in ascending row order. On a miss AIndex is where the row belongs: among rows
// 2, 5 and 9, row 6 gives index 2, and ChangeRowSelection inserts there to keep the order.
bool TcxDataSelection::FindByRowIndex(int ARowIndex, int& AIndex) const {
  auto it = std::lower_bound(FEntries.begin(), FEntries.end(), ARowIndex,
                             [](const TcxDataSelectionEntry& e, int row) { return e.RowIndex < row; });
  AIndex = int(it - FEntries.begin());
  return it != FEntries.end() && it->RowIndex == ARowIndex;
}

void TcxDataSelection::RemoveAll() {
  RemoveAllEntries();
  NotifyChanged();
}

// Unlike RemoveAll, this also clears the anchor, for cases where the old rows no longer mean
// anything.
void TcxDataSelection::Reset() {
  ClearAnchor();
  RemoveAllEntries();
  NotifyChanged();
}

void TcxDataSelection::DeleteEntry(int AIndex) {
  RemoveEntry(AIndex);
  NotifyChanged();
}

// An entry of level -1 stands for a group row, and its RecordIndex is then a group index. Group
// and record numbers overlap, so the level must be tested in both searches.
int TcxDataSelection::FindGroupEntry(int AGroupIndex) const {
  for (int i = 0; i < EntryCount(); ++i)
    if (FEntries[size_t(i)].Level == -1 && FEntries[size_t(i)].RecordIndex == AGroupIndex) return i;
  return -1;
}

int TcxDataSelection::FindRecordEntry(int ARecordIndex) const {
  for (int i = 0; i < EntryCount(); ++i)
    if (FEntries[size_t(i)].Level != -1 && FEntries[size_t(i)].RecordIndex == ARecordIndex) return i;
  return -1;
}

bool TcxDataSelection::IsRowSelected(int ARowIndex) const {
  int i;
  return FindByRowIndex(ARowIndex, i);
}

// Must run after row numbers are rewritten and before FindByRowIndex is used again. Being stable,
// it keeps entries with equal rows in their former order.
void TcxDataSelection::SortByRow() {
  std::stable_sort(FEntries.begin(), FEntries.end(),
                   [](const TcxDataSelectionEntry& a, const TcxDataSelectionEntry& b) {
                     return a.RowIndex < b.RowIndex;
                   });
}

// ---------------------------------------------------------------- the info

TcxCustomDataControllerInfo::TcxCustomDataControllerInfo(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {
  // The callbacks set bits and start no update themselves; the public operations end with
  // CheckUpdate, so several list changes made by one operation lead to one update.
  FGroupingFieldList.OnChanged = [this] { GroupingListChanged(); };
  FSortingFieldList.OnChanged = [this] { SortingListChanged(); };
  FSelection = ADataController->CreateDataSelection();
  FSelection->OnChanged = [this] { SelectionChanged(); };
}

TcxCustomDataControllerInfo::~TcxCustomDataControllerInfo() = default;

// Changes made under a lock wait in FChanges; the call that brings the count back to zero applies
// them together.
void TcxCustomDataControllerInfo::EndUpdate() {
  --FLockCount;
  CheckUpdate();
}

void TcxCustomDataControllerInfo::CheckUpdate() {
  if (FChanges != 0 && FLockCount == 0) Update();
}

// The grouping fields lead the sort order and shape the rows, so a grouping change also needs a
// new sort and new summaries. The rebuild flag makes a running Update go round again.
void TcxCustomDataControllerInfo::GroupingListChanged() {
  FChanges |= dcicGrouping | dcicSorting | dcicSummary;
  FRebuildRequested = true;
}

void TcxCustomDataControllerInfo::SortingListChanged() {
  FChanges |= dcicSorting;
  FRebuildRequested = true;
}

void TcxCustomDataControllerInfo::SelectionChanged() {
  FChanges |= dcicSelection;
  // Summaries limited to selected records depend on the selection, so they must be calculated anew
  // with it.
  if (FDataController->Summary()->Options().Contains(soSelectedRecords)) FChanges |= dcicSummary;
}

// Sorting and grouping are redone only if there are fields for them; the record list is rebuilt in
// any case.
void TcxCustomDataControllerInfo::RecordsChanged() {
  FChanges |= dcicLoad | dcicSummary;
  if (FSortingFieldList.Count() > 0) FChanges |= dcicSorting;
  if (FGroupingFieldList.Count() > 0) FChanges |= dcicGrouping;
  FRebuildRequested = true;
  CheckUpdate();
}

void TcxCustomDataControllerInfo::FocusedRecordChanged() {
  FChanges |= dcicFocusedRecord;
  // Level -1 leaves the kind of row open: LocateFocusedRow then takes a group row if the record is
  // the first of its group, or else the record's data row.
  FFocusingInfo.Level = -1;
  FFocusingInfo.RecordIndex = FDataController->GetSyncRecordIndex();
  CheckUpdate();
}

void TcxCustomDataControllerInfo::SummaryChanged(bool ARedrawOnly) {
  FChanges |= ARedrawOnly ? dcicView : dcicSummary;
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ExpandingChanged() {
  FChanges |= dcicExpanding;
  // Tells GetRowIndexByRecordIndex to run an update, and a running Update to renumber the selected
  // rows before it ends.
  FExpandingFlag = true;
}

void TcxCustomDataControllerInfo::FocusedRowChanged(bool ANewItemRowFocusingChanged) {
  FChanges |= dcicRowFocusing;
  if (ANewItemRowFocusingChanged) FPrevFocusingInfo.NewItemRowFocusingChanged = true;
}

void TcxCustomDataControllerInfo::RemoveField(TcxCustomDataField* AField) {
  FSortingFieldList.ApplySortOrder(AField, soNone);
  // Group entries in the selection name group indexes, which change when a grouping field goes, so
  // the selection is dropped while the field is still listed and can be tested for.
  if (FGroupingFieldList.IndexOfField(AField) != -1) FSelection->Reset();
  FGroupingFieldList.MoveField(AField, -1);
  FGroupingFieldList.SyncSortOrders(FSortingFieldList);
  FExpandingInfos.RemoveField(AField);
  // The total list is rebuilt only by a sort, so the field is taken out here by hand. Going
  // backwards keeps the remaining indexes right after a deletion.
  for (int i = FTotalSortingFieldList.Count() - 1; i >= 0; --i)
    if (FTotalSortingFieldList.GetEntry(i).Field == AField) FTotalSortingFieldList.DeleteAt(i);
  if (FDataGroups.GetLevelCount() > 0) {
    for (int i = 0; i < FDataGroups.GetLevelCount(); ++i)
      if (FDataGroups.GetField(i) == AField) {
        // The tree must not keep a field that is going away; it is rebuilt at once.
        FChanges |= dcicGrouping | dcicSorting;
        FRebuildRequested = true;
        break;
      }
  }
  CheckUpdate();
}

// The lists keep their entries, but the field's values may sort or group differently, so a listed
// field requests the same work as a changed list. Saved group values of the field no longer apply
// and are dropped.
void TcxCustomDataControllerInfo::FieldChanged(TcxCustomDataField* AField) {
  FChanges |= dcicView;
  FSortingFieldList.NotifyIfListed(AField);
  if (FGroupingFieldList.IndexOfField(AField) != -1) FSelection->Reset();
  FGroupingFieldList.NotifyIfListed(AField);
  FExpandingInfos.RemoveField(AField);
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder AOrder) {
  FSortingFieldList.ApplySortOrder(AField, AOrder);
  // Carries the new direction to the grouping list. If the direction of a grouped field changes,
  // that list's notice requests new groups.
  FGroupingFieldList.SyncSortOrders(FSortingFieldList);
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ChangeSortIndex(TcxCustomDataField* AField, int AIndex) {
  int current = FSortingFieldList.IndexOfField(AField);
  if (current != -1) {
    // The field only moves among the existing entries, so the last valid place is Count() - 1. A
    // field that is not sorted is left alone.
    AIndex = std::clamp(AIndex, 0, FSortingFieldList.Count() - 1);
    if (AIndex != current) {
      FSortingFieldList.MoveEntry(current, AIndex);
      FDataController->SetSortingChanged();
    }
  }
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ClearSorting(bool AKeepGroupedItems) {
  int before = FSortingFieldList.Count();
  if (AKeepGroupedItems) {
    // Removes the sorting fields that are not grouped; the grouped ones keep their direction, so
    // the grouping list needs no synchronizing in this branch.
    for (int i = FSortingFieldList.Count() - 1; i >= 0; --i)
      if (FGroupingFieldList.IndexOfField(FSortingFieldList.GetEntry(i).Field) == -1)
        FSortingFieldList.DeleteAt(i);
  } else {
    FSortingFieldList.RemoveAll();
    FGroupingFieldList.SyncSortOrders(FSortingFieldList);
  }
  if (FSortingFieldList.Count() != before) FDataController->SetSortingChanged();
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ChangeGroupIndex(TcxCustomDataField* AField, int AIndex) {
  FGroupingFieldList.MoveField(AField, AIndex);
  // A newly added grouping field starts ascending; this gives it the direction it already has in
  // the sorting list.
  FGroupingFieldList.SyncSortOrders(FSortingFieldList);
  CheckUpdate();
}

// A linear search, -1 for a record that is filtered out. Code that looks up many records uses
// PositionsOf instead.
int TcxCustomDataControllerInfo::IndexOfRecord(int ARecordIndex) const {
  auto it = std::find(FRecordList.begin(), FRecordList.end(), ARecordIndex);
  return it == FRecordList.end() ? -1 : int(it - FRecordList.begin());
}

// ---- the update cycle

void TcxCustomDataControllerInfo::Update() {
  // Steps inside the update may ask for another update; it runs as part of this one.
  ++FLockCount;
  FDataController->CheckGridModeChange();
  // Taken before the steps run; a summary requested by one of them is caught by the second test in
  // finish.
  bool recalcSummary = (FChanges & dcicSummary) != 0;
  FExpandingFlag = false;
  auto finish = [&] {
    ClearSavedExpanding();
    if (FExpandingFlag) UpdateSelectionRows();
    if (FChanges & (dcicSorting | dcicExpanding)) FDataController->UpdatePrevSelection();
    // Released before the summary and the report, so that code called from there can start an
    // update of its own.
    --FLockCount;
    if (recalcSummary || (FChanges & dcicSummary)) {
      FChanges |= dcicSummary;
      RecalcSummary();
    }
    ReportChanges();
  };
  cxTryFinally(
      [&] {
        // A step may change the records it has just listed (moving the focus posts the edit
        // of another record, and an untouched new record goes away): the rows are built
        // again from the new records, a few times at most, before anything is reported.
        for (int pass = 0; pass < 8; ++pass) {
          FRebuildRequested = false;
          // Must come before any rebuilding, while the old tree and record list still agree. On a
          // repeated pass with the same mode SaveExpanding returns at once, so the state saved
          // from the original rows is kept.
          SaveExpanding(PrepareSaveExpanding());
          if (FChanges & dcicLoad) {
            RebuildRecordList();
            FilterRecords();
          }
          // Sorting has to precede grouping, because BuildGroups only compares each record with
          // the open groups and would split equal values that are not adjacent.
          if (FChanges & (dcicGrouping | dcicSorting)) SortRecords();
          // A change of sorting alone can keep the tree: the grouping fields come first in the
          // order, so each group still spans the same positions and only the records inside are
          // rearranged.
          if (FChanges & dcicGrouping) BuildGroups();
          if (FChanges & (dcicGrouping | dcicSorting)) FocusTopRowAfterSorting();
          if (FRebuildRequested) continue;  // the rows just built show records that went
          RestoreViewState();
          if (!FRebuildRequested) break;
        }
      },
      finish);
}

// Starts from every record in store order. Without the load bit this step is skipped, and a sort
// rearranges the already filtered list.
void TcxCustomDataControllerInfo::RebuildRecordList() {
  int n = FDataController->GetRecordCount();
  FRecordList.resize(size_t(n));
  for (int i = 0; i < n; ++i) FRecordList[size_t(i)] = i;
}

void TcxCustomDataControllerInfo::FilterRecords() {
  bool incremental = FDataController->IsIncrementalFiltering();
  bool filtering = FDataController->Filter()->IsFiltering();
  if (!incremental && !filtering) return;
  int editing = FDataController->Provider()->EditingRecordIndex();
  size_t before = FRecordList.size();
  size_t kept = 0;
  for (size_t i = 0; i < FRecordList.size(); ++i) {
    int r = FRecordList[i];
    // The record being edited always stays listed, so a half-entered value cannot make it vanish.
    // Others must pass both the incremental and the ordinary filter where these are active.
    bool drop = r != editing && ((incremental && !FDataController->IsIncrementalFilterMatch(r)) ||
                                 (filtering && !FDataController->Filter()->EvaluateRecord(r)));
    // Kept records slide forward in place; kept never passes i, so no unread entry is overwritten.
    if (!drop) FRecordList[kept++] = r;
  }
  FRecordList.resize(kept);
  if (kept < before) FSelection->Reset();
}

void TcxCustomDataControllerInfo::BeginCompare() {
  FCompareInfos.clear();
  for (int i = 0; i < FTotalSortingFieldList.Count(); ++i) {
    TcxCustomDataField* f = FTotalSortingFieldList.GetEntry(i).Field;
    f->SetCompareMode(0);
    // Mode -1 compares stored values as they are, 1 goes through conversion and 2 uses the display
    // text. SortRecordsByKeys accepts -1 alone.
    int mode = !FDataController->NeedValueConversion(f)
                   ? -1
                   : (FDataController->IsSortByDisplayTextField(f) ? 2 : 1);
    f->SetCompareMode(mode);
    FCompareInfos.push_back(FTotalSortingFieldList.GetEntry(i));
  }
}

void TcxCustomDataControllerInfo::EndCompare() {
  // Must follow every BeginCompare, also after an exception, or the fields would stay in their
  // sorting mode.
  for (int i = 0; i < FTotalSortingFieldList.Count(); ++i)
    FTotalSortingFieldList.GetEntry(i).Field->SetCompareMode(0);
  FCompareInfos.clear();
}

void TcxCustomDataControllerInfo::SortRecords() {
  FTotalSortingFieldList.ClearSilently();
  // Grouping fields go in first, so entry i of the total list is the field of group level i;
  // BuildGroups compares by that index. The list is filled even in grid mode, where the records
  // keep their given order.
  FTotalSortingFieldList.AppendMissing(FGroupingFieldList);
  FTotalSortingFieldList.AppendMissing(FSortingFieldList);
  if (FDataController->IsGridMode() || FRecordList.empty()) return;
  BeginCompare();
  try {
    // The key sort is tried first. When it declines, the record list is untouched and QuickSort
    // does the work through CompareRecords.
    if (!SortRecordsByKeys()) QuickSort(0, GetRecordListCount() - 1);
  } catch (...) {
    EndCompare();
    throw;
  }
  EndCompare();
}

namespace {

struct TSortField {
  TcxSortKeyKind Kind;
  int Sign;  // -1 for a descending field
};

int CompareSortKeysOf(TcxSortKeyKind AKind, const TcxSortKey& A, const TcxSortKey& B) {
  switch (AKind) {
    case TcxSortKeyKind::Integer: return cxCompareSortKeys<TcxSortKeyKind::Integer>(A, B);
    case TcxSortKeyKind::Float: return cxCompareSortKeys<TcxSortKeyKind::Float>(A, B);
    default: return cxCompareSortKeys<TcxSortKeyKind::String>(A, B);
  }
}

// The order CompareRecords gives, for records whose sorting fields all compare their stored
// values: field by field, then the controller's order of equal records. The entries hold the
// first field's keys, compared by AFirst; AKeys the keys of every field by record.
template <class TEntry, class TFirst>
void SortKeys(std::vector<TEntry>& AEntries, const std::vector<TSortField>& AFields,
              const std::vector<TcxSortKey>& AKeys, TcxCustomDataController* AController, TFirst AFirst) {
  const size_t count = AFields.size();
  // std::sort does not keep equal entries in place, so ties are settled by the controller's own
  // comparison.
  auto Equal = [AController](const TEntry& A, const TEntry& B) {
    return AController->CompareEqualRecords(A.Record, B.Record) < 0;
  };
  // One field, the common case, compares in place.
  if (count == 1 && AFields[0].Sign > 0) {
    std::sort(AEntries.begin(), AEntries.end(), [&](const TEntry& A, const TEntry& B) {
      const int c = AFirst(A, B);
      return c != 0 ? c < 0 : Equal(A, B);
    });
    return;
  }
  if (count == 1) {
    std::sort(AEntries.begin(), AEntries.end(), [&](const TEntry& A, const TEntry& B) {
      // Descending swaps the operands of the key comparison only; records with equal keys still
      // follow the same tie order as in an ascending sort.
      const int c = AFirst(B, A);
      return c != 0 ? c < 0 : Equal(A, B);
    });
    return;
  }
  const int sign = AFields[0].Sign;
  std::sort(AEntries.begin(), AEntries.end(), [&](const TEntry& A, const TEntry& B) {
    int c = AFirst(A, B) * sign;
    // The first field was compared above from the entry itself. The keys of one record lie
    // together: with 3 fields, field 2 of record 4 is key 4 * 3 + 2 = 14. The loop ends at the
    // first field that differs.
    for (size_t f = 1; c == 0 && f < count; ++f)
      c = CompareSortKeysOf(AFields[f].Kind, AKeys[size_t(A.Record) * count + f], AKeys[size_t(B.Record) * count + f]) *
          AFields[f].Sign;
    return c != 0 ? c < 0 : Equal(A, B);
  });
}

}  // namespace

bool TcxCustomDataControllerInfo::SortRecordsByKeys() {
  TcxCustomDataController* dc = FDataController;
  TcxCustomDataProvider* p = dc->Provider();
  // A compare handler, provider mode or an edited record with a fixed place can give an order that
  // the stored values do not show, so CompareRecords has to be used.
  if (dc->OnCompare || dc->IsProviderMode() || p->EditingRecordIndexKeepLast() != cxNoRecordIndex ||
      p->EditingRecordIndexFollowing() != cxNoRecordIndex)
    return false;
  std::vector<TSortField> fields;
  std::vector<TcxValueDef*> defs;
  for (const auto& e : FCompareInfos) {
    if (e.Field->CompareMode() != -1) return false;
    TcxValueDef* def = e.Field->GetStorageDef();
    if (!def) continue;  // compares equal
    const TcxSortKeyKind kind = def->SortKeyKind();
    if (kind == TcxSortKeyKind::None || !def->IsStored()) return false;
    fields.push_back({kind, e.SortOrder == soDescending ? -1 : 1});
    defs.push_back(def);
  }
  // With no comparable field left, the caller's sort still arranges the records by
  // CompareEqualRecords.
  if (fields.empty()) return false;
  TcxDataStorage* store = dc->DataStorage();
  const size_t n = FRecordList.size(), count = fields.size();
  const int recordCount = store->GetRecordCount();
  // The key buffers are members, so later sorts can reuse their memory. They are indexed by
  // record, not by list position, and after a sparse sort the slots of unlisted records hold old
  // data that must not be read.
  std::vector<TcxSortKey>& keys = FSortKeys;
  keys.resize(size_t(recordCount) * count);
  // Fills all of one record's keys. It returns false for a floating-point NaN, the one value
  // unequal to itself: std::sort needs a consistent order, whereas QuickSort keeps its scans
  // within bounds without one.
  auto take = [&](int r) {
    const char* b = store->GetRecordBuffer(r);
    for (size_t f = 0; f < count; ++f) {
      TcxSortKey& k = keys[size_t(r) * count + f];
      defs[f]->GetSortKey(b, k);
      k.Record = r;
      // A value that is not a number has no place in an order.
      if (fields[f].Kind == TcxSortKeyKind::Float && k.Rank == 2 && k.Float != k.Float) return false;
    }
    return true;
  };
  // Internal records are laid out apart: the controller's comparison reaches them.
  for (int r : FRecordList)
    if (r < 0 || r >= recordCount) return false;
  // The buffers lie in record order: a list that holds most records takes its keys in that
  // order.
  if (n * 2 >= size_t(recordCount)) {
    for (int r = 0; r < recordCount; ++r)
      if (!take(r)) return false;
  } else {
    for (int r : FRecordList)
      if (!take(r)) return false;
  }
  if (fields[0].Kind == TcxSortKeyKind::String) {
    // The texts' first bytes are read in record order, as the texts lie; the list takes them
    // from there.
    auto& texts = FTextSortKeys;
    texts.resize(size_t(recordCount));
    if (n * 2 >= size_t(recordCount)) {
      for (int r = 0; r < recordCount; ++r) texts[size_t(r)] = TcxTextSortKey::Of(keys[size_t(r) * count]);
    } else {
      for (int r : FRecordList) texts[size_t(r)] = TcxTextSortKey::Of(keys[size_t(r) * count]);
    }
    auto& entries = FTextSortEntries;
    entries.resize(n);
    // Entries start in the current list order and carry their record number, from which the list
    // is written back after sorting.
    for (size_t pos = 0; pos < n; ++pos) entries[pos] = texts[size_t(FRecordList[pos])];
    SortKeys(entries, fields, keys, dc,
             [](const TcxTextSortKey& A, const TcxTextSortKey& B) { return cxCompareTextSortKeys(A, B); });
    for (size_t pos = 0; pos < n; ++pos) FRecordList[pos] = entries[pos].Record;
    return true;
  }
  std::vector<TcxSortKey>& entries = FSortEntries;
  entries.resize(n);
  // Copies the first field's key of each listed record, so the sort can compare neighbouring
  // entries without going through the key table; the table serves the further fields.
  for (size_t pos = 0; pos < n; ++pos) entries[pos] = keys[size_t(FRecordList[pos]) * count];
  if (fields[0].Kind == TcxSortKeyKind::Integer)
    SortKeys(entries, fields, keys, dc, [](const TcxSortKey& A, const TcxSortKey& B) {
      return cxCompareSortKeys<TcxSortKeyKind::Integer>(A, B);
    });
  else
    SortKeys(entries, fields, keys, dc, [](const TcxSortKey& A, const TcxSortKey& B) {
      return cxCompareSortKeys<TcxSortKeyKind::Float>(A, B);
    });
  for (size_t pos = 0; pos < n; ++pos) FRecordList[pos] = entries[pos].Record;
  return true;
}

int TcxCustomDataControllerInfo::CompareRecords(int ARecordIndex1, int ARecordIndex2) {
  if (ARecordIndex1 == ARecordIndex2) return 0;
  TcxCustomDataProvider* p = FDataController->Provider();
  int keepLast = p->EditingRecordIndexKeepLast();
  int following = p->EditingRecordIndexFollowing();
  // An edited record may be held at the end, or directly before a given record, whatever its
  // values are.
  if (keepLast != cxNoRecordIndex || following != cxNoRecordIndex) {
    int editing = p->EditingRecordIndex();
    if (ARecordIndex1 == editing) {
      if (keepLast != cxNoRecordIndex) return 1;
      if (ARecordIndex2 == following) return -1;
      // Against all others the edited record is compared as if it were the one it precedes. With
      // edited record 7 and following record 3, 7 against 3 gives -1, while 7 against 5 is decided
      // by 3 against 5, so 7 lands just before 3.
      ARecordIndex1 = following;
    } else if (ARecordIndex2 == editing) {
      if (keepLast != cxNoRecordIndex) return -1;
      if (ARecordIndex1 == following) return 1;
      ARecordIndex2 = following;
    }
  }
  // Uses the list filled by BeginCompare, so the result is meaningful only between BeginCompare
  // and EndCompare.
  for (const auto& e : FCompareInfos) {
    int r = FDataController->CompareRecordsByField(ARecordIndex1, ARecordIndex2, e.Field, e.SortOrder);
    if (r != 0) return r;
  }
  return FDataController->CompareEqualRecords(ARecordIndex1, ARecordIndex2);
}

int TcxCustomDataControllerInfo::CompareByTotalSortingField(int ARecordIndex1, int ARecordIndex2,
                                                            int AIndex) {
  // Compares by a single field and ignores ties further on; with a group level as AIndex it tells
  // whether two records belong to the same group at that level.
  const TcxDataSortInfo& e = FTotalSortingFieldList.GetEntry(AIndex);
  return FDataController->CompareRecordsByField(ARecordIndex1, ARecordIndex2, e.Field, e.SortOrder);
}

void TcxCustomDataControllerInfo::QuickSort(int L, int R) {
  std::vector<int>& list = FRecordList;
  while (L < R) {
    int I = L, J = R;
    // The pivot is kept as a record index, not a position, because the swaps may move it. The
    // unsigned sum cannot overflow for large ranges.
    int P = list[size_t(unsigned(L + R) >> 1)];
    do {
      // The bounds keep a comparison that is not a strict order (values that cannot be
      // compared answer "less" both ways) from running the scans off the range.
      while (I < R && CompareRecords(list[size_t(I)], P) < 0) ++I;
      while (J > L && CompareRecords(list[size_t(J)], P) > 0) --J;
      if (I <= J) {
        std::swap(list[size_t(I)], list[size_t(J)]);
        ++I;
        --J;
      }
    } while (I <= J);
    // Recursion takes the left part and the outer loop goes on with the right one.
    if (L < J) QuickSort(L, J);
    L = I;
  }
}

void TcxCustomDataControllerInfo::BuildGroups() {
  FDataGroups.Clear();
  int levels = FGroupingFieldList.Count();
  // The fields are set even if there are no records, so the level count still tells how the data
  // is grouped.
  for (int i = 0; i < levels; ++i) FDataGroups.AddField(FGroupingFieldList.GetEntry(i).Field);
  if (FRecordList.empty() || levels == 0) return;
  std::vector<int> open(static_cast<size_t>(levels), 0);    // group index open at each level
  std::vector<int> cursor(static_cast<size_t>(levels), 0);  // its first record
  int topLevel = 0;
  auto openGroup = [&](int level, int position) {
    int index = FDataGroups.GetGroupCount();
    TcxDataGroupInfo* g = FDataGroups.AddGroup();
    // All groups start collapsed, so a nested group shares the row of its top-level group, which
    // is simply that group's ordinal. The numbering is therefore valid without RecalcRowIndexes.
    g->RowIndex = topLevel;
    g->Expanded = false;
    g->Level = level;
    g->ParentIndex = level > 0 ? open[size_t(level - 1)] : -1;
    // An outer group's first child is always the very next group to be opened; an innermost group
    // starts at a record list position.
    g->FirstRecordListIndex = level < levels - 1 ? index + 1 : position;
    open[size_t(level)] = index;
    cursor[size_t(level)] = FRecordList[size_t(position)];
  };
  for (int i = 0; i < levels; ++i) openGroup(i, 0);
  BeginCompare();
  try {
    for (int p = 1; p < GetRecordListCount(); ++p) {
      int r = FRecordList[size_t(p)];
      for (int i = 0; i < levels; ++i) {
        // The first level that differs ends that group and all below it. For sorted records Ax,
        // Ax, Ay, By on two levels, position 2 closes the Ax group at position 1 and opens one for
        // Ay. Position 3 differs at level 0, so A is closed at group 2 and Ay at position 2, and
        // both B and its own y group are opened although y is unchanged.
        if (CompareByTotalSortingField(cursor[size_t(i)], r, i) == 0) continue;
        if (i == 0) ++topLevel;
        // Every level that ends here is closed before any group is opened: a group above
        // the innermost level ends at its last descendant, which is the last group so far.
        for (int k = i; k < levels; ++k) {
          TcxDataGroupInfo* g = FDataGroups.GetGroup(open[size_t(k)]);
          g->LastRecordListIndex = k < levels - 1 ? FDataGroups.GetGroupCount() - 1 : p - 1;
        }
        for (int k = i; k < levels; ++k) openGroup(k, p);
        break;
      }
    }
  } catch (...) {
    EndCompare();
    throw;
  }
  EndCompare();
  // The groups still open at the end of the list are closed here: the innermost at the last
  // record, the outer ones at the last group.
  for (int k = levels - 1; k >= 0; --k) {
    TcxDataGroupInfo* g = FDataGroups.GetGroup(open[size_t(k)]);
    if (k == levels - 1)
      g->LastRecordListIndex = GetRecordListCount() - 1;
    else
      g->LastRecordListIndex = FDataGroups.GetGroupCount() - 1;
  }
}

void TcxCustomDataControllerInfo::FocusTopRowAfterSorting() {
  if (!FDataController->Options().Contains(dcoFocusTopRowAfterSorting)) return;
  if (!FDataController->GroupingChanged() && !FDataController->SortingChanged() &&
      !FDataController->RecordsLoaded())
    return;
  // ChangeFocusedRow returns at once when the row index is unchanged, so the old focus is cleared
  // before the top row is asked for.
  FFocusingInfo.Clear();
  ChangeFocusedRow(0, false);
  if (FSelection->EntryCount() > 0) FSelection->Reset();
}

void TcxCustomDataControllerInfo::RestoreViewState() {
  // Expansion comes first, because the row numbers used to place the focus depend on it.
  RestoreExpanding();
  CorrectFocusedRow();
  FDataController->CheckSavedFocusedRecord(-1);
}

void TcxCustomDataControllerInfo::RecalcSummary() {
  // While loading or being destroyed the controller gets no new summaries, though the summary bit
  // is still reported.
  if (FDataController->IsLoading() || FDataController->IsDestroying()) return;
  FDataController->Summary()->Calculate();
}

void TcxCustomDataControllerInfo::ReportChanges() {
  Word c = FChanges;
  Word flags = 0;
  if (c & (dcicSorting | dcicView)) flags |= dccLayout;
  if (c & (dcicLoad | dcicGrouping | dcicExpanding)) flags |= dccData;
  if (c & (dcicFocusedRow | dcicFocusedRecord | dcicRowFocusing)) flags |= dccFocus;
  if (c & dcicSelection) flags |= dccSelection;
  if (c & dcicSummary) flags |= dccSummary;
  if (FDataController->SortingChanged()) flags |= dccSorting;
  if (FDataController->GroupingChanged()) flags |= dccGrouping;
  // Bits and marks are cleared before the call to Change, since that call may start another
  // update, which must not see the old ones. The marks are read into the flags above for the same
  // reason.
  FChanges = 0;
  FDataController->ClearChangedMarks();
  FDataController->Change(flags);
}

void TcxCustomDataControllerInfo::CheckSelectedRecords() {
  // In grid mode the selection is held by bookmarks; its entries name no store records.
  if (FSelection->EntryCount() == 0 || FDataController->IsGridMode()) return;
  int count = FDataController->GetRecordCount();
  if (count == 0) {
    FSelection->Reset();
    return;
  }
  // Beyond the empty case, entries are checked only during a reload without key navigation: the
  // ones numbered past the last record are deleted, and group entries are left alone.
  if (!FDataController->Reloading() || FDataController->IsKeyNavigation()) return;
  for (int i = FSelection->EntryCount() - 1; i >= 0; --i) {
    const TcxDataSelectionEntry& e = FSelection->GetEntry(i);
    if (e.Level != -1 && e.RecordIndex >= count) FSelection->DeleteEntry(i);
  }
}

// ---- rows

bool TcxCustomDataControllerInfo::IsAlwaysExpanded() const {
  return FDataController->Options().Contains(dcoGroupsAlwaysExpanded);
}

int TcxCustomDataControllerInfo::GetRowCount() const {
  return IsGrouped() ? FDataGroups.GetRowCount() : GetRecordListCount();
}

void TcxCustomDataControllerInfo::CheckRowIndex(int ARowIndex) const {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount())
    throw EcxInvalidDataControllerOperation(cxSDataRowIndexError);
}

TcxRowInfo TcxCustomDataControllerInfo::GetRowInfo(int ARowIndex) const {
  CheckRowIndex(ARowIndex);
  TcxRowInfo info;
  if (IsGrouped()) {
    info = FDataGroups.GetRowInfo(ARowIndex);
  } else {
    info.Expanded = false;
    info.Level = 0;
    info.RecordListIndex = ARowIndex;
  }
  // An out-of-range list position leaves -1 as the record, so callers get a row without a record
  // instead of a bad read.
  info.RecordIndex = info.RecordListIndex >= 0 && info.RecordListIndex < GetRecordListCount()
                         ? FRecordList[size_t(info.RecordListIndex)]
                         : -1;
  return info;
}

// Returns -1 for a record that is filtered out, and for one in a collapsed group unless
// AMakeVisible allows its groups to be opened.
int TcxCustomDataControllerInfo::GetRowIndexByRecordIndex(int ARecordIndex, bool AMakeVisible) {
  int p = IndexOfRecord(ARecordIndex);
  int row;
  if (!IsGrouped()) {
    row = p;
  } else {
    int g = p == -1 ? -1 : FDataGroups.FindGroupOfListIndex(p, FDataGroups.GetLevelCount() - 1);
    row = g == -1 ? -1 : GetDataRowIndex(g, p, AMakeVisible);
  }
  // Any groups opened above have already renumbered the rows, so row is computed before the
  // pending update is run.
  if (AMakeVisible && FExpandingFlag) CheckUpdate();
  return row;
}

int TcxCustomDataControllerInfo::GetDataRowIndex(int AGroupIndex, int AListIndex, bool AMakeVisible) {
  if (!AMakeVisible) {
    if (!FDataGroups.IsGroupVisible(AGroupIndex) || !FDataGroups.GetGroup(AGroupIndex)->Expanded) return -1;
  } else if (FDataGroups.ExpandParents(AGroupIndex, true)) {
    ExpandingChanged();
  }
  const TcxDataGroupInfo* g = FDataGroups.GetGroup(AGroupIndex);
  // Read after the possible expansion, which renumbers rows. For a group on row 3 starting at
  // position 5, position 6 gives 3 + 1 + 1 = row 5.
  return g->RowIndex + (AListIndex - g->FirstRecordListIndex) + 1;
}

int TcxCustomDataControllerInfo::GetLeafGroupOfListIndex(int AListIndex) const {
  return FDataGroups.FindGroupOfListIndex(AListIndex, FDataGroups.GetLevelCount() - 1);
}

int TcxCustomDataControllerInfo::FocusGroupRow(int AGroupIndex, int ALevel) {
  int g = AGroupIndex;
  while (true) {
    if (FDataGroups.GetGroupLevel(g) == ALevel) break;
    int parent = FDataGroups.GetParentGroupIndex(g);
    // Climbing goes on only while the group is its parent's first child, so the row finally chosen
    // still shows the same first record. With ALevel -1 no level matches and the climb reaches the
    // outermost such group.
    if (parent == -1 || FDataGroups.GetGroup(parent)->FirstRecordListIndex != g) break;
    g = parent;
  }
  if (FDataGroups.ExpandParents(g, false)) ExpandingChanged();
  return FDataGroups.GetGroup(g)->RowIndex;
}

// Finds the row for the focused record, or -1 if the record is not listed. Normally it opens
// groups as needed to show the record; after a collapse it opens nothing and settles for the group
// row that is still visible.
int TcxCustomDataControllerInfo::LocateFocusedRow(bool AAfterCollapse) {
  int record = FFocusingInfo.RecordIndex;
  if (record < 0) return -1;
  int p = IndexOfRecord(record);
  if (p == -1) return -1;
  if (!IsGrouped()) return p;
  int levels = FDataGroups.GetLevelCount();
  int g = GetLeafGroupOfListIndex(p);
  int level = FFocusingInfo.Level;
  if (!AAfterCollapse) {
    if (g == -1) return -1;
    bool first = p == FDataGroups.GetGroup(g)->FirstRecordListIndex;
    if (level == -1) return first ? FocusGroupRow(g, -1) : GetDataRowIndex(g, p, true);
    if (level >= levels) return GetDataRowIndex(g, p, true);
    return first ? FocusGroupRow(g, level) : GetDataRowIndex(g, p, true);
  }
  if (g == -1) return -1;
  int v = g;
  FDataGroups.GetVisibleGroup(FDataGroups.GetGroup(g)->RowIndex, v);
  // The focus was on a data row. If its group is still visible and open the row stays a data row;
  // otherwise the search continues with the innermost group, whose RowIndex is that of its
  // collapsed ancestor when it is hidden.
  if (level == levels) {
    const TcxDataGroupInfo* group = FDataGroups.GetGroup(g);
    if (v == g && group->Expanded) return group->RowIndex + p - group->FirstRecordListIndex + 1;
    level = levels - 1;
  }
  if (level < 0 && v == g) return FDataGroups.GetGroup(v)->RowIndex;
  for (int i = g; i >= 0; --i)
    if (FDataGroups.GetGroup(i)->Level == level) return FDataGroups.GetGroup(i)->RowIndex;
  return -1;
}

void TcxCustomDataControllerInfo::RelocateFocusAfterCollapse() {
  int r = LocateFocusedRow(true);
  if (r != FFocusingInfo.RowIndex) ChangeFocusedRow(r, false);
}

void TcxCustomDataControllerInfo::ChangeExpanding(int ARowIndex, bool AExpanded, bool ARecursive) {
  CheckRowIndex(ARowIndex);
  // With groups always expanded the request is ignored, but an invalid row has already thrown.
  if (!IsGrouped() || IsAlwaysExpanded()) return;
  FDataGroups.ChangeExpanding(ARowIndex, AExpanded, ARecursive);
  ExpandingChanged();
  // The lock joins the focus move with the expansion change, so both are applied and reported in
  // one update; the catch keeps the lock count balanced.
  BeginUpdate();
  try {
    if (!AExpanded) RelocateFocusAfterCollapse();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---- focus

int TcxCustomDataControllerInfo::GetFocusedRecordIndex() const {
  int row = FFocusingInfo.RowIndex;
  if (row < 0 || row >= GetRowCount()) return -1;
  return GetRowInfo(row).RecordIndex;
}

void TcxCustomDataControllerInfo::SetFocusedRowIndex(int ARowIndex) {
  ChangeFocusedRow(ARowIndex, false);
  CheckUpdate();
}

bool TcxCustomDataControllerInfo::CanFocusRow(int ARowIndex) {
  return FDataController->CanFocusRecord(ARowIndex == -1 ? -1 : GetRowInfo(ARowIndex).RecordIndex);
}

void TcxCustomDataControllerInfo::CheckFocusingRowIndex(TcxDataFocusingInfo& AInfo) const {
  if (AInfo.RowIndex >= GetRowCount()) AInfo.RowIndex = -1;
}

void TcxCustomDataControllerInfo::ChangeFocusedRow(int ARowIndex, bool AForced) {
  // Requests are limited to -1, meaning no row, up to the last row: with 5 rows, 9 becomes 4 and
  // -3 becomes -1.
  ARowIndex = std::clamp(ARowIndex, -1, GetRowCount() - 1);
  if (ARowIndex == FFocusingInfo.RowIndex) return;
  FFocusingFlag = true;
  // The previous focus is stored on the first change of a cycle only, so several moves before a
  // report are compared with the focus known at the last one.
  if (!(FChanges & dcicFocusedRow)) FPrevFocusingInfo.Assign(FFocusingInfo);
  bool allowed = false;
  auto finish = [&] {
    // Leaving the old row can change the records, so both stored rows are checked against the
    // present row count before they are used.
    CheckFocusingRowIndex(FFocusingInfo);
    CheckFocusingRowIndex(FPrevFocusingInfo);
    if (FPrevFocusingInfo.RowIndex != -1 || allowed) UpdateFocusedRecord();
    if (!FFocusingInfo.IsEqual(FPrevFocusingInfo, (FChanges & dcicSorting) != 0)) {
      FChanges |= dcicFocusedRow | dcicRowFocusing;
      FDataController->ResetNewItemRowFocused();
      if (FDataController->IsFocusedRowSelectionMode()) FDataController->SetFocusedSelected(true);
    }
    FFocusingFlag = false;
  };
  cxTryFinally(
      [&] {
        // A forced move skips the question to the controller; CorrectFocusedRow uses it to follow
        // a record that already has the focus.
        allowed = AForced || CanFocusRow(ARowIndex);
        if (allowed) {
          FDataController->BeforeFocusedRowChange(ARowIndex);
          FFocusingInfo.RowIndex = ARowIndex;
        }
      },
      finish);
}

void TcxCustomDataControllerInfo::UpdateFocusedRecord() {
  TcxDataFocusingInfo& f = FFocusingInfo;
  if (f.RowIndex == -1) {
    f.Level = -1;
    f.RecordIndex = -1;
  } else {
    TcxRowInfo info = GetRowInfo(f.RowIndex);
    f.Level = info.Level;
    f.RecordIndex = FDataController->GetSyncRecordIndex();
    // The controller's current record takes precedence over the requested row. If the row shows a
    // different record, the focus goes to the row of the current one, opening groups where
    // necessary.
    if (info.RecordIndex != f.RecordIndex) {
      f.RowIndex = LocateFocusedRow(false);
      CheckFocusingRowIndex(f);
    }
  }
  f.PrevRecordIndex = f.RecordIndex;
}

void TcxCustomDataControllerInfo::CorrectFocusedRow() {
  int r = LocateFocusedRow(false);
  int focused = FFocusingInfo.RowIndex;
  if (r != focused) {
    bool outside = focused < 0 || focused >= GetRowCount();
    // A row that differs but shows the focused record is left as it is: a group row and its first
    // data row share a record, and the focus should not jump between them.
    if (outside || GetRowInfo(focused).RecordIndex != FFocusingInfo.RecordIndex) ChangeFocusedRow(r, true);
  }
  if ((FChanges & dcicFocusedRow) && FPrevFocusingInfo.RowIndex >= GetRowCount())
    FPrevFocusingInfo.RowIndex = -1;
}

// ---- selection

void TcxCustomDataControllerInfo::ChangeRowSelection(int ARowIndex, bool ASelected) {
  CheckRowIndex(ARowIndex);
  int index;
  if (FSelection->FindByRowIndex(ARowIndex, index)) {
    if (!ASelected) FSelection->DeleteEntry(index);
  } else if (ASelected && FDataController->CanSelectRow(ARowIndex)) {
    int g;
    int group = IsGrouped() ? FDataGroups.FindGroupRow(ARowIndex, g) : -1;
    // Group rows are stored with level -1 and the group index in the record's place; data rows
    // keep their level and record index. The index found above is the insertion point that keeps
    // the entries in row order.
    if (group != -1) {
      FSelection->AddEntry(index, ARowIndex, -1, group);
    } else {
      TcxRowInfo info = GetRowInfo(ARowIndex);
      FSelection->AddEntry(index, ARowIndex, info.Level, info.RecordIndex);
    }
  }
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ClearSelection() {
  FSelection->RemoveAll();
  CheckUpdate();
}

void TcxCustomDataControllerInfo::ClearSelectionAnchor() { FSelection->ClearAnchor(); }

void TcxCustomDataControllerInfo::RecordsRenumbered(int ARecordIndex, int ADelta) {
  // In grid mode the entries stand for buffer rows held by bookmarks.
  if (ARecordIndex < 0 || FDataController->IsGridMode()) return;
  for (int i = FSelection->EntryCount() - 1; i >= 0; --i) {
    TcxDataSelectionEntry& e = FSelection->GetEntry(i);
    if (e.Level == -1 || e.RecordIndex < ARecordIndex) continue;
    // On a removal the entry of that record goes and later ones move down: with record 4 removed
    // and delta -1, entries 3, 4 and 7 become 3 and 6. An insertion at 4 with delta 1 gives 3, 5
    // and 8.
    if (ADelta < 0 && e.RecordIndex == ARecordIndex)
      FSelection->DeleteEntry(i);
    else
      e.RecordIndex += ADelta;
  }
}

bool TcxCustomDataControllerInfo::IsRowSelected(int ARowIndex) const {
  CheckRowIndex(ARowIndex);
  return FSelection->IsRowSelected(ARowIndex);
}

namespace {
// Record-list position of every record (-1 when not listed), for remapping many entries.
std::vector<int> PositionsOf(const TcxCustomDataControllerInfo& AInfo, int ARecordCount) {
  // One pass over the list replaces a search per entry. For the list 2, 0 and 3 records the result
  // is 1, -1, 0.
  std::vector<int> positions(size_t(std::max(ARecordCount, 0)), -1);
  for (int p = 0; p < AInfo.GetRecordListCount(); ++p) {
    int r = AInfo.GetRecordListItem(p);
    if (r >= 0 && r < ARecordCount) positions[size_t(r)] = p;
  }
  return positions;
}

int PositionOf(const std::vector<int>& APositions, int ARecordIndex) {
  return ARecordIndex >= 0 && size_t(ARecordIndex) < APositions.size() ? APositions[size_t(ARecordIndex)] : -1;
}
}  // namespace

// Refreshes the row numbers after groups were opened or closed during an update. Entries without a
// visible row get -1 and stay, and asking for a row here opens no group.
void TcxCustomDataControllerInfo::UpdateSelectionRows() {
  if (FSelection->EntryCount() == 0) return;
  std::vector<int> positions = PositionsOf(*this, FDataController->GetRecordCount());
  for (int i = 0; i < FSelection->EntryCount(); ++i) {
    TcxDataSelectionEntry& e = FSelection->GetEntry(i);
    if (e.Level == -1) {
      e.RowIndex = e.RecordIndex < FDataGroups.GetGroupCount() ? FDataGroups.GetGroup(e.RecordIndex)->RowIndex : -1;
    } else if (!IsGrouped()) {
      e.RowIndex = PositionOf(positions, e.RecordIndex);
    } else {
      int p = PositionOf(positions, e.RecordIndex);
      int g = p == -1 ? -1 : GetLeafGroupOfListIndex(p);
      e.RowIndex = g == -1 ? -1 : GetDataRowIndex(g, p, false);
    }
  }
}

void TcxCustomDataControllerInfo::DropForeignSelection() {
  int levels = FDataGroups.GetLevelCount();
  for (int i = FSelection->EntryCount() - 1; i >= 0; --i) {
    const TcxDataSelectionEntry& e = FSelection->GetEntry(i);
    // Group entries are dropped because RestoreExpanding adds them anew by their saved values. A
    // data row's level equals the number of grouping levels, so entries made under a different
    // grouping are dropped too.
    if (e.Level == -1 || e.Level != levels) FSelection->RemoveEntry(i);
  }
}

void TcxCustomDataControllerInfo::RemapFlatSelection() {
  if (FDataController->IsGridMode()) return;
  std::vector<int> positions = PositionsOf(*this, FDataController->GetRecordCount());
  for (int i = FSelection->EntryCount() - 1; i >= 0; --i) {
    TcxDataSelectionEntry& e = FSelection->GetEntry(i);
    e.RowIndex = PositionOf(positions, e.RecordIndex);
    // A record that is no longer listed cannot stay selected.
    if (e.RowIndex == -1) FSelection->RemoveEntry(i);
  }
  FSelection->SortByRow();
}

void TcxCustomDataControllerInfo::RemapGroupedSelection() {
  TcxDataSelection& s = *FSelection;
  std::vector<int> positions = PositionsOf(*this, FDataController->GetRecordCount());
  for (int i = s.EntryCount() - 1; i >= 0; --i) {
    TcxDataSelectionEntry& e = s.GetEntry(i);
    // For now RowIndex holds the record list position, with -1 for group entries. Sorting then
    // puts the groups in front and the records in list order, ready for a single walk alongside
    // the tree.
    e.RowIndex = e.Level == -1 ? -1 : PositionOf(positions, e.RecordIndex);
    // A record that is no longer listed cannot stay selected (and its number is no group's).
    if (e.Level != -1 && e.RowIndex == -1) s.RemoveEntry(i);
  }
  s.SortByRow();
  int p = 0;
  while (p < s.EntryCount() && s.GetEntry(p).RowIndex < 0) ++p;
  // From here q marks the first record entry not yet converted to a row. Entries still lying
  // before the next innermost group visited were in collapsed groups and are removed.
  int q = p;
  int count = FDataGroups.GetGroupCount();
  for (int gi = 0; gi < count;) {
    const TcxDataGroupInfo* g = FDataGroups.GetGroup(gi);
    if (FDataGroups.IsInnermost(gi)) {
      while (q < s.EntryCount() && s.GetEntry(q).RowIndex < g->FirstRecordListIndex) s.RemoveEntry(q);
      if (g->Expanded)
        while (q < s.EntryCount() && s.GetEntry(q).RowIndex <= g->LastRecordListIndex) {
          TcxDataSelectionEntry& e = s.GetEntry(q);
          // Turns the position into a row, as GetDataRowIndex does: group row 3, first position 5
          // and position 6 give row 5.
          e.RowIndex = g->RowIndex + e.RowIndex - g->FirstRecordListIndex + 1;
          ++q;
        }
      ++gi;
    } else {
      // A collapsed outer group is skipped with its whole subtree, leaving the entries inside to
      // be removed at the next innermost group or after the loop.
      gi = g->Expanded ? gi + 1 : g->LastRecordListIndex + 1;
    }
  }
  while (q < s.EntryCount()) s.RemoveEntry(q);
  // A group inside a collapsed one shows no row of its own (it carries its visible
  // ancestor's): it cannot stay selected.
  for (int i = std::min(p, s.EntryCount()) - 1; i >= 0; --i) {
    TcxDataSelectionEntry& e = s.GetEntry(i);
    if (e.RecordIndex >= count || !FDataGroups.IsGroupVisible(e.RecordIndex))
      s.RemoveEntry(i);
    else
      e.RowIndex = FDataGroups.GetGroup(e.RecordIndex)->RowIndex;
  }
  // Group and record entries were converted separately, so their rows must be merged into one
  // ascending order for FindByRowIndex.
  s.SortByRow();
}

void TcxCustomDataControllerInfo::CheckSelectionAnchor() {
  int anchor = FSelection->AnchorRowIndex();
  // An anchor has to be a selected row; after remapping, its row may no longer be one.
  if (anchor != -1 && !FSelection->IsRowSelected(anchor)) FSelection->ClearAnchor();
}

// ---- expansion kept across rebuilds

int TcxCustomDataControllerInfo::PrepareSaveExpanding() const {
  int mode = 0;
  // Without dcoSaveExpanding the groups come back collapsed, but the selected rows are still
  // moved to the rows of their records: left where they were they would name other records,
  // or rows past the last one.
  if (FDataController->Options().Contains(dcoSaveExpanding) && (FChanges & (dcicLoad | dcicGrouping)))
    mode |= esExpanded;
  if (FSelection->EntryCount() > 0 && (FChanges & (dcicLoad | dcicGrouping | dcicSorting | dcicExpanding)))
    mode |= esSelected;
  return mode;
}

void TcxCustomDataControllerInfo::SaveExpanding(int AMode) {
  // A repeated pass of Update comes here with a half-rebuilt tree; the equal mode keeps the state
  // saved on the first pass.
  if (AMode == FExpandingInfos.SaveStates) return;
  // Group states can be carried over only if the old tree has the same fields in the same order as
  // the new grouping. Otherwise just the mode is stored, and RestoreExpanding sees that the fields
  // differ.
  bool current = FDataGroups.GetLevelCount() == FGroupingFieldList.Count() &&
                 FDataController->GetRecordCount() > 0;
  for (int i = 0; current && i < FDataGroups.GetLevelCount(); ++i)
    if (FDataGroups.GetField(i) != FGroupingFieldList.GetEntry(i).Field) current = false;
  FExpandingInfos.Clear();
  FExpandingInfos.SaveStates = AMode;
  if (AMode == 0 || !current) return;
  for (int i = 0; i < FDataGroups.GetLevelCount(); ++i) FExpandingInfos.AddField(FDataGroups.GetField(i));
  if (!IsGrouped()) return;
  bool always = IsAlwaysExpanded();
  for (int gi = 0; gi < FDataGroups.GetGroupCount();) {
    const TcxDataGroupInfo* g = FDataGroups.GetGroup(gi);
    int state = 0;
    bool selected = (AMode & esSelected) && FSelection->FindGroupEntry(gi) != -1;
    if (g->Expanded) {
      // Noted even when the mode asks for the selection alone, so that the outer groups' values
      // are there for locating the inner ones; RestoreExpanding tests the mode before it opens a
      // group.
      if (!always) state |= esExpanded;
    }
    if (selected) state |= esSelected;
    if (state != 0) {
      // Group and record numbers may change in the rebuild, so a group is remembered by its level
      // and the value of its first record, as display text if the field sorts by that.
      int first = FDataGroups.GetFirstRecordListIndex(gi);
      int record = first < GetRecordListCount() ? FRecordList[size_t(first)] : -1;
      if (record >= 0 && record < FDataController->GetRecordCount()) {
        TcxCustomDataField* field = FDataGroups.GetField(g->Level);
        Variant value = FDataController->IsSortByDisplayTextField(field)
                            ? Variant(FDataController->GetDisplayTextByField(record, field))
                            : FDataController->GetValueByField(record, field);
        FExpandingInfos.AddInfo(g->Level, value, state);
      }
    }
    // Nothing inside a collapsed outer group is visible, so its subtree is skipped and any
    // expanded groups within it are not remembered.
    gi = (!g->Expanded && !FDataGroups.IsInnermost(gi)) ? g->LastRecordListIndex + 1 : gi + 1;
  }
}

void TcxCustomDataControllerInfo::RestoreExpanding() {
  if (IsGrouped() && IsAlwaysExpanded()) FDataGroups.SetAllExpanded(true);
  int states = FExpandingInfos.SaveStates;
  if (states == 0) return;
  bool sameFields = FExpandingInfos.FieldCount() == FDataGroups.GetLevelCount();
  for (int i = 0; sameFields && i < FDataGroups.GetLevelCount(); ++i)
    if (FExpandingInfos.GetField(i) != FDataGroups.GetField(i)) sameFields = false;
  // The saved levels do not fit the new tree, so nothing is reopened, and selected rows could not
  // be matched either.
  if (!sameFields) {
    if (states & esSelected) FSelection->Reset();
    return;
  }
  DropForeignSelection();
  if (IsGrouped()) {
    auto finish = [&] {
      // Rows are renumbered before the selection is remapped, because the remapping reads the
      // groups' row numbers.
      if (!IsAlwaysExpanded() && (states & esExpanded)) FDataGroups.RecalcRowIndexes();
      RemapGroupedSelection();
    };
    cxTryFinally(
        [&] {
          TcxDataControllerGroupLocateObject locate(FDataController);
          TcxValueDefUnboundReader reader;
          std::vector<int> positions = PositionsOf(*this, FDataController->GetRecordCount());
          for (int i = 0; i < FExpandingInfos.InfoCount(); ++i) {
            const TcxDataExpandingInfo& info = FExpandingInfos.GetInfo(i);
            // Saved groups come in tree order, parents before children. Going back to an outer
            // level, as from 1 to 0, first discards the values of the deeper groups, which
            // belonged to the previous branch.
            if (info.Level < locate.Level()) reader.Truncate(info.Level);
            locate.SetLevel(info.Level);
            TcxValueDef* def = FExpandingInfos.GetField(info.Level)->GetStorageDef();
            if (!def) continue;
            int r;
            try {
              reader.SetValue(def, info.Value);
              locate.ReadProbe(&reader);
              r = locate.FindRecordIndex();
            } catch (const EVariantError&) {
              continue;  // a saved value that no longer fits the field restores nothing
            }
            if (r == -1 || info.State == 0) continue;
            // The record found leads to its list position and from there to the group at the saved
            // level; a record that is not listed leads to no group and the saved entry is skipped.
            int g = FDataGroups.FindGroupOfListIndex(PositionOf(positions, r), info.Level);
            if (g == -1) continue;
            if ((info.State & esExpanded) && (states & esExpanded)) FDataGroups.GetGroup(g)->Expanded = true;
            // Two saved groups may be found as one (records put in or taken out renumber the
            // records the saved values were read from): its row is selected once.
            if ((info.State & esSelected) && FSelection->FindGroupEntry(g) == -1) FSelection->InsertEntry(-1, -1, -1, g);
          }
        },
        finish);
  } else if (states & esSelected) {
    RemapFlatSelection();
  }
  CheckSelectionAnchor();
}
