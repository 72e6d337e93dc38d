/*
 * Finds records of a data controller by displayed text or by field values. The incremental search
 * walks positions in the filtered list, focuses the hit and keeps the controller's search text and
 * flag in step with it. Two readers hand values to the storage one definition at a time; a locate
 * object loads such values into an internal probe record and looks for the ordinary record that
 * equals it. The incremental filter uses the same text matching and takes effect through Refresh.
 */
#include "suite/data/cxCustomData.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxVariants.h"

// ---------------------------------------------------------------- incremental search

bool TcxDataControllerSearch::GetSearching() const { return FDataController->Searching(); }

String TcxDataControllerSearch::GetSearchText() const { return FDataController->SearchText(); }

int TcxDataControllerSearch::GetItemIndex() const {
  TcxCustomDataField* f = FDataController->SearchField();
  return f ? f->Index() : -1;
}

void TcxDataControllerSearch::SetItemIndex(int Value) {
  FDataController->CheckItemRange(Value);
  FDataController->SetSearchField(FDataController->GetItemField(Value));
}

// Looks from the focused record to the end, then wraps to the records before it. With five
// filtered records and the focus at position 3 the order is 3, 4, 0, 1, 2, so a focused record
// that still matches stays focused. When nothing matches, the former search text stays, but the
// search field is already the new one.
bool TcxDataControllerSearch::Locate(int AItemIndex, const String& ASubText) {
  TcxCustomDataController* dc = FDataController;
  if (ASubText.empty() || dc->GetFilteredRecordCount() == 0) return false;
  SetItemIndex(AItemIndex);
  // Focusing the record found runs the control's handlers, which may free the control and
  // this controller with it: the search ends there.
  TObjectRef Alive = dc;
  bool found;
  if (dc->IsGridMode()) {
    found = dc->GridModeLocate(ASubText, true, false);
  } else {
    int focused = dc->GetFocusedRecordIndex();
    int start = focused == -1 ? 0 : dc->GetFilteredIndexByRecordIndex(focused);
    if (start < 0) start = 0;
    int index = DoSearch(start, -1, true, ASubText);
    // start is above zero here, so the end bound is at least 0 and cannot be mistaken for -1,
    // which DoSearch takes as no bound.
    if (index == -1 && start > 0) index = DoSearch(0, start - 1, true, ASubText);
    found = index != -1;
    if (found) FocusFound(index);
  }
  if (!Alive) return found;
  if (found) {
    dc->SetSearching(true);
    dc->SetSearchText(ASubText);
    dc->Change(dccSearch);
    dc->SyncSelected();
  }
  return found;
}

// Outside grid mode the scan starts beside the focused record and does not wrap, so it returns
// false at either end, and also when no record is focused or the focused one is filtered out.
bool TcxDataControllerSearch::LocateNext(bool AForward) {
  TcxCustomDataController* dc = FDataController;
  if (!dc->Searching() || dc->SearchText().empty() || !dc->SearchField() || dc->GetFilteredRecordCount() == 0)
    return false;
  TObjectRef Alive = dc;
  bool found = false;
  if (dc->IsGridMode()) {
    found = dc->GridModeLocate(dc->SearchText(), AForward, true);
  } else {
    int focused = dc->GetFocusedRecordIndex();
    if (focused != -1) {
      int position = dc->GetFilteredIndexByRecordIndex(focused);
      int start = AForward ? position + 1 : position - 1;
      if (position != -1 && start >= 0 && start < dc->GetFilteredRecordCount()) {
        int index = DoSearch(start, -1, AForward, dc->SearchText());
        found = index != -1;
        if (found) FocusFound(index);
      }
    }
  }
  if (found && Alive) dc->SyncSelected();
  return found;
}

void TcxDataControllerSearch::Cancel() {
  // FocusFound holds the lock while it moves the focus, so a Cancel called by that move leaves the
  // running search as it is.
  if (FLocked) return;
  TcxCustomDataController* dc = FDataController;
  if (!dc->Searching()) return;
  dc->SetSearchText(String());
  dc->SetSearching(false);
  dc->Change(dccSearch);
}

// Scans filtered positions from AStartIndex to AEndIndex, both included, and returns the first
// position that matches, or -1. An end of -1 stands for the last position going forward and for
// position 0 going back.
int TcxDataControllerSearch::DoSearch(int AStartIndex, int AEndIndex, bool AForward, const String& AText) {
  TcxCustomDataController* dc = FDataController;
  int count = dc->GetFilteredRecordCount();
  if (AEndIndex == -1) AEndIndex = AForward ? count - 1 : 0;
  int item = GetItemIndex();
  int step = AForward ? 1 : -1;
  for (int p = AStartIndex; AForward ? p <= AEndIndex : p >= AEndIndex; p += step) {
    if (p < 0 || p >= count) break;
    if (cxTextMatches(dc->GetSearchDisplayText(dc->GetFilteredRecordIndex(p), item), AText, true)) return p;
  }
  return -1;
}

// Turns a filtered position into a record index, then focuses and selects it under the lock. The
// lock is given back on the exception path too, or later Cancel calls would go on being ignored.
void TcxDataControllerSearch::FocusFound(int AIndex) {
  // This search goes with its controller.
  TObjectRef Alive = this;
  Lock();
  try {
    FDataController->ChangeFocusedRecordIndex(FDataController->GetFilteredRecordIndex(AIndex));
    if (Alive) FDataController->SelectFocusedRow();
  } catch (...) {
    if (Alive) Unlock();
    throw;
  }
  if (!Alive) return;
  Unlock();
}

// ---------------------------------------------------------------- readers

void TcxValueDefUnboundReader::SetValue(TcxValueDef* ADef, const Variant& AValue) {
  size_t i = 0;
  while (i < FDefs.size() && FDefs[i] != ADef) ++i;
  if (i == FDefs.size()) FDefs.push_back(ADef);
  // Truncate shortens the values but not the definitions, so the gap is filled with empty holders
  // before indexing.
  if (FValues.size() < FDefs.size()) FValues.resize(FDefs.size());
  if (FValues[i])
    *FValues[i] = AValue;
  else
    FValues[i] = std::make_unique<Variant>(AValue);
}

// Definitions past the cut stay listed. After Truncate(1) with three definitions set, the first
// still has its value and the other two read as Null until set again.
void TcxValueDefUnboundReader::Truncate(int ACount) {
  while (int(FValues.size()) > ACount) FValues.pop_back();
}

Variant TcxValueDefUnboundReader::ValueFor(TcxValueDef* ADef) {
  // An internal twin stands for the definition it mirrors.
  TcxValueDef* def = ADef->ValueDefs()->IsInternal() ? static_cast<TcxValueDef*>(ADef->RawLink()) : ADef;
  for (size_t i = 0; i < FDefs.size(); ++i)
    if (FDefs[i] == def) return i < FValues.size() && FValues[i] ? *FValues[i] : Null();
  return Null();
}

namespace {
TcxCustomDataField* FieldOfDef(TcxValueDef* ADef) {
  // GetLink of an internal twin goes on to the link of the definition it mirrors, so both give the
  // same field. The cast is unchecked: the link must be a field or null.
  void* link = ADef->GetLink();
  return static_cast<TcxCustomDataField*>(link);
}
}  // namespace

bool TcxValueDefUnboundReader::KeepsValue(TcxValueDef* ADef) {
  TcxCustomDataField* f = FieldOfDef(ADef);
  return f && f->IsInternal();
}

Variant TcxValueDefRecordReader::ValueFor(TcxValueDef* ADef) {
  TcxCustomDataField* f = FieldOfDef(ADef);
  return f ? FDataController->GetValueByField(FRecordIndex, f) : Null();
}

String TcxValueDefRecordReader::GetDisplayText(TcxValueDef* ADef) {
  TcxCustomDataField* f = FieldOfDef(ADef);
  if (!f || f->IsInternal()) return String();
  return FDataController->GetDisplayTextByField(FRecordIndex, f);
}

bool TcxValueDefRecordReader::KeepsValue(TcxValueDef* ADef) {
  TcxCustomDataField* f = FieldOfDef(ADef);
  return f && f->IsInternal();
}

// ---------------------------------------------------------------- locate objects

void TcxDataControllerLocateObject::ReleaseProbe() {
  // Internal records have negative indexes, so 0 can stand for no probe. Deleting an internal
  // record empties its slot without shifting the others, which keeps the probes of other locate
  // objects in place.
  if (FProbe != 0) {
    FDataController->DataStorage()->DeleteRecord(FProbe);
    FProbe = 0;
  }
}

void TcxDataControllerLocateObject::ReadProbe(TcxValueDefReader* AReader) {
  if (FProbe == 0) FProbe = FDataController->DataStorage()->AllocateInternalRecord();
  FDataController->DataStorage()->LoadRecord(FProbe, AReader, true);
}

int TcxDataControllerKeyLocateObject::FindRecordIndex() {
  if (FProbe == 0) return -1;
  return FDataController->FindRecordByFields(FProbe, KeyFields);
}

TcxDataControllerGroupLocateObject::TcxDataControllerGroupLocateObject(TcxCustomDataController* ADataController)
    : TcxDataControllerLocateObject(ADataController) {
  // A single grouping field sorted by display text rules out the bisection in FindGroupRecord;
  // FindRecordIndex then scans by the fields BuildFindFields lists.
  TcxGroupingFieldList& list = ADataController->DataControllerInfo()->GroupingFieldList();
  for (int i = 0; i < list.Count(); ++i) {
    FGroupingFields.push_back(list.GetEntry(i).Field);
    if (ADataController->IsSortByDisplayTextField(list.GetEntry(i).Field)) FFindGroupRecord = false;
  }
  BuildFindFields();
}

// FLevel counts from 0, so level 1 with three grouping fields gives the first two. The list stays
// empty while FindGroupRecord does the work, as only the linear scan uses it.
void TcxDataControllerGroupLocateObject::BuildFindFields() {
  FFindFields.clear();
  if (FFindGroupRecord) return;
  for (int i = 0; i <= FLevel && i < int(FGroupingFields.size()); ++i) FFindFields.push_back(FGroupingFields[size_t(i)]);
}

void TcxDataControllerGroupLocateObject::SetLevel(int Value) {
  if (FLevel == Value) return;
  FLevel = Value;
  BuildFindFields();
}

int TcxDataControllerGroupLocateObject::FindRecordIndex() {
  if (FProbe == 0) return -1;
  if (FFindGroupRecord) return FDataController->FindGroupRecord(FProbe, FLevel + 1);
  // This switch belongs to the controller and outlives the search, so the former setting is put
  // back on the normal and the throwing path alike.
  bool old = FDataController->DisplayTextSortOff();
  FDataController->SetDisplayTextSortOff(true);
  try {
    int r = FDataController->FindRecordByFields(FProbe, FFindFields);
    FDataController->SetDisplayTextSortOff(old);
    return r;
  } catch (...) {
    FDataController->SetDisplayTextSortOff(old);
    throw;
  }
}

// ---------------------------------------------------------------- the controller's searches

int TcxCustomDataController::FindRecordIndexByText(int AStartRecordIndex, int AItemIndex, const String& AText,
                                                   bool APartialCompare, bool ACircular, bool AForward) {
  CheckItemRange(AItemIndex);
  int count = GetFilteredRecordCount();
  // AStartRecordIndex is a position in the filtered list, whereas the result is a record index.
  // With an empty list no start is valid and the answer is -1.
  if (AStartRecordIndex < 0 || AStartRecordIndex >= count) return -1;
  TcxCustomDataField* field = GetItemField(AItemIndex);
  auto matches = [&](int p) {
    return cxTextMatches(GetDisplayTextByField(GetFilteredRecordIndex(p), field), AText, APartialCompare);
  };
  if (AForward) {
    for (int p = AStartRecordIndex; p < count; ++p)
      if (matches(p)) return GetFilteredRecordIndex(p);
    // The wrapped part stops before the start position, so no record is tested twice: with five
    // records and a start of 2 the order is 2, 3, 4, 0, 1.
    if (AStartRecordIndex != 0 && ACircular)
      for (int p = 0; p < AStartRecordIndex; ++p)
        if (matches(p)) return GetFilteredRecordIndex(p);
  } else {
    for (int p = AStartRecordIndex; p >= 0; --p)
      if (matches(p)) return GetFilteredRecordIndex(p);
    if (AStartRecordIndex != 0 && ACircular)
      for (int p = count - 1; p > AStartRecordIndex; --p)
        if (matches(p)) return GetFilteredRecordIndex(p);
  }
  return -1;
}

bool TcxCustomDataController::IsIncrementalFiltering() {
  return FIncrementalFilterField != nullptr && !FIncrementalFilterText.empty();
}

bool TcxCustomDataController::IsIncrementalFilterMatch(int ARecordIndex) {
  return cxTextMatches(GetDisplayTextByField(ARecordIndex, FIncrementalFilterField), FIncrementalFilterText, true);
}

int TcxCustomDataController::ChangeIncrementalFilterText(int AItemIndex, const String& AText) {
  CheckItemRange(AItemIndex);
  FIncrementalFilterField = GetItemField(AItemIndex);
  FIncrementalFilterText = AText;
  // Field and text are set before Refresh and the count is read after it, so the result is the
  // first record the new filter leaves, or -1.
  Refresh();
  return GetFilteredRecordCount() > 0 ? GetFilteredRecordIndex(0) : -1;
}

void TcxCustomDataController::ResetIncrementalFilter() {
  bool filtering = IsIncrementalFiltering();
  FIncrementalFilterField = nullptr;
  FIncrementalFilterText.clear();
  if (filtering && !IsDestroying()) Refresh();
}

bool TcxCustomDataController::UpdateIncrementalFilterText(const String& AText) {
  if (!FIncrementalFilterField || AText == FIncrementalFilterText) return false;
  ChangeIncrementalFilterText(FIncrementalFilterField->Index(), AText);
  return true;
}

// Bisects the record list, which must be ordered by the total sorting fields, and compares just
// the first AFieldCount of them. The result is some member of the matching group, not necessarily
// its first: when items 2 to 9 of ten match, the first middle tried, (0 + 9) / 2 = 4, is the
// answer.
int TcxCustomDataController::FindGroupRecord(int AProbeRecordIndex, int AFieldCount) {
  TcxCustomDataControllerInfo* info = FDataControllerInfo.get();
  info->BeginCompare();
  try {
    int lo = 0, hi = info->GetRecordListCount() - 1;
    int found = -1;
    while (lo <= hi && found == -1) {
      int mid = (lo + hi) / 2;
      int r = info->GetRecordListItem(mid);
      int c = 0;
      for (int i = 0; i < AFieldCount && i < info->TotalSortingFieldList().Count() && c == 0; ++i)
        c = info->CompareByTotalSortingField(r, AProbeRecordIndex, i);
      if (c < 0)
        lo = mid + 1;
      else if (c > 0)
        hi = mid - 1;
      else
        found = r;
    }
    info->EndCompare();
    return found;
  } catch (...) {
    info->EndCompare();
    throw;
  }
}

int TcxCustomDataController::FindRecordByFields(int AProbeRecordIndex, const std::vector<TcxCustomDataField*>& AFields) {
  // With no field to differ, record 0 would equal any probe.
  if (AFields.empty()) return -1;
  TcxCustomDataControllerInfo* info = FDataControllerInfo.get();
  info->BeginCompare();
  try {
    int result = -1;
    // Walks the records by index, so it needs no sort order and stops at the first match.
    for (int r = 0; r < GetRecordCount() && result == -1; ++r) {
      bool equal = true;
      for (TcxCustomDataField* f : AFields)
        if (CompareByField(r, AProbeRecordIndex, f) != 0) {
          equal = false;
          break;
        }
      if (equal) result = r;
    }
    info->EndCompare();
    return result;
  } catch (...) {
    info->EndCompare();
    throw;
  }
}
