/*
 * Lets a combo box pick its value from the records of a data controller shown in a grid. The
 * lookup data turns keys, typing and clicks into a focused record, stores that record's key and
 * then raises the select event. It reaches the list through the properties, which find records by
 * text and hold the counters that keep list changes quiet. The editor converts between edit value
 * and text with the help of both. Opening the popup starts a locating phase that lasts until it
 * closes, so DropDown and CloseUp must be paired.
 */
#include "suite/editors-extra/cxLookupEdit.h"

#include <algorithm>

#include "platform/rtl/Strings.h"
#include "suite/data/cxCustomData.h"
#include "suite/data/cxTryFinally.h"
#include "suite/data/cxVariants.h"
#include "suite/editors-extra/cxLookupGrid.h"

TRAVEL_IMPLEMENT_CLASS(TcxCustomLookupEditLookupData, TcxCustomTextEditLookupData)
TRAVEL_IMPLEMENT_CLASS(TcxCustomLookupEditProperties, TcxCustomComboBoxProperties)
TRAVEL_IMPLEMENT_CLASS(TcxCustomLookupEdit, TcxCustomComboBox)

// ---------------------------------------------------------------------------------------------
// TcxCustomLookupEditLookupData

TcxCustomLookupEdit* TcxCustomLookupEditLookupData::LookupEdit() const {
  return dynamic_cast<TcxCustomLookupEdit*>(Edit());
}

// Null when the owning editor is missing or is not a TcxCustomLookupEdit. A non-null result
// therefore also proves that LookupEdit() is non-null.
TcxCustomLookupEditProperties* TcxCustomLookupEditLookupData::Properties() const {
  TcxCustomLookupEdit* E = LookupEdit();
  return E != nullptr ? E->LookupProperties() : nullptr;
}

// Runs the body with the lookup lock raised, so ListDataChanged returns at once while the body
// moves the focus or changes the filter. The lock is a counter, so nested use works. Without
// properties the body does not run at all.
template <class F>
void TcxCustomLookupEditLookupData::Locked(F&& ABody) {
  TcxCustomLookupEditProperties* P = Properties();
  if (P == nullptr) return;
  P->LockLookupData();
  cxTryFinally(ABody, [&] { P->UnlockLookupData(); });
}

// The key and the record index are separate arguments because a derived class may use keys that
// are not record indexes.
void TcxCustomLookupEditLookupData::StoreKey(const Variant& AKey, int ARecordIndex) {
  FCurrentItemKey = AKey;
  SetCurrentItemKeyIndex(ARecordIndex);
}

void TcxCustomLookupEditLookupData::FocusRecord(int ARecordIndex) {
  if (TcxCustomDataController* DC = Properties()->GetListDataController()) DC->ChangeFocusedRecordIndex(ARecordIndex);
}

// Selection goes through the grid when there is one, and straight to the data controller
// otherwise.
void TcxCustomLookupEditLookupData::MarkSelected(bool ASelected) {
  TcxCustomLookupEditProperties* P = Properties();
  if (TcxCustomLookupGrid* G = P->GetLookupGrid()) G->SetFocusedSelected(ASelected);
  else if (TcxCustomDataController* DC = P->GetListDataController()) DC->SetFocusedSelected(ASelected);
}

bool TcxCustomLookupEditLookupData::CanResizeVisualArea(TSize& ASize) {
  TcxCustomLookupEditProperties* P = Properties();
  if (P != nullptr && P->IsDropDownHeightAdjusted()) ASize.cy = P->AdjustListHeight(ASize.cy);
  return true;
}

// Undoes DropDown. The filter is dropped so that the next opening does not start from a narrowed
// list, and the event handlers are cleared because they capture this object.
void TcxCustomLookupEditLookupData::CloseUp() {
  TcxCustomLookupEditProperties* P = Properties();
  if (P == nullptr) return;
  Locked([&] {
    ResetIncrementalFilter();
    FVisible = false;
    P->SetListEvents(nullptr, nullptr, nullptr);
    P->UnlockListMouse();
    P->EndListLocate();
  });
}

void TcxCustomLookupEditLookupData::Deinitialize() {
  if (TcxCustomLookupEditProperties* P = Properties()) P->DetachList();
}

// The lookup lock ends with this method, but the locating phase begun here stays open until
// CloseUp, so ListDataChanged stays quiet for as long as the list is down.
void TcxCustomLookupEditLookupData::DropDown() {
  TcxCustomLookupEditProperties* P = Properties();
  if (P == nullptr) return;
  Locked([&] {
    P->BeginListLocate();
    P->SetListEvents([this](TObject* S) { ListClick(S); }, nullptr,
                     [this](TObject* S, bool A) { ListCloseUp(S, A); });
    TcxCustomLookupEdit* E = LookupEdit();
    P->SetListStyle(E->PopupLookAndFeel(), E->Style()->Color(), E->Style()->Font());
    P->LockListMouseMove();
    // Set before SyncWithText, which tests the flag. The key places the focus first; the editor's
    // text is matched afterwards and may move it.
    FVisible = true;
    SyncList();
    SyncWithText();
  });
}

void TcxCustomLookupEditLookupData::DroppedDown(const String& AFindText) { (void)AFindText; }

bool TcxCustomLookupEditLookupData::ContainsText(const String& AText) {
  TcxCustomLookupEditProperties* P = Properties();
  return P != nullptr && P->FindLookupText(AText);
}

// Gives an empty string for an index outside the records or a list without columns. With 5
// records, indexes 0 to 4 are read and 5 or -1 yield the empty string.
String TcxCustomLookupEditLookupData::GetDisplayText(int ARecordIndex) {
  TcxCustomLookupEditProperties* P = Properties();
  if (P == nullptr) return String();
  TcxCustomDataController* DC = P->GetListDataController();
  const int L = P->GetListIndex();
  if (DC == nullptr || L < 0 || ARecordIndex < 0 || ARecordIndex >= DC->GetRecordCount()) return String();
  return DC->GetDisplayText(ARecordIndex, L);
}

int TcxCustomLookupEditLookupData::GetItemCount() {
  TcxCustomLookupEditProperties* P = Properties();
  TcxCustomDataController* DC = P != nullptr ? P->GetListDataController() : nullptr;
  return DC != nullptr ? DC->GetRecordCount() : 0;
}

// A list without a column to show counts as empty even if it has records, since no text could be
// read from it.
bool TcxCustomLookupEditLookupData::IsEmpty() {
  TcxCustomLookupEditProperties* P = Properties();
  if (P == nullptr || P->GetListIndex() == -1) return true;
  TcxCustomDataController* DC = P->GetListDataController();
  return DC == nullptr || DC->GetRecordCount() == 0;
}

TSize TcxCustomLookupEditLookupData::GetVisualAreaPreferredSize(int AMaxHeight, int AWidth) {
  // The list is as wide as its columns ask; the popup itself keeps at least the editor's width.
  (void)AMaxHeight, (void)AWidth;
  TcxCustomLookupEditProperties* P = Properties();
  TcxCustomDataController* DC = P->GetListDataController();
  // The height covers the rows present, up to DropDownRows and never below one. With DropDownRows
  // at 8, 3 rows give 3, 20 rows give 8 and an empty list gives 1.
  int R = P->DropDownRows();
  if (DC != nullptr) R = std::min(R, DC->GetRowCount());
  R = std::max(R, 1);
  return {P->GetListPreferredWidth(), P->GetListHeightForRows(R)};
}

void TcxCustomLookupEditLookupData::Initialize(TWinControl* AParent) {
  if (TcxCustomLookupGrid* G = Properties()->GetListControl()) G->SetParent(AParent);
}

TWinControl* TcxCustomLookupEditLookupData::GetListControl() {
  TcxCustomLookupEditProperties* P = Properties();
  return P != nullptr ? P->GetListControl() : nullptr;
}

bool TcxCustomLookupEditLookupData::IsMouseOverList(TPoint AScreenPoint) {
  TcxCustomLookupEditProperties* P = Properties();
  TcxCustomLookupGrid* G = P != nullptr ? P->GetListControl() : nullptr;
  // Without a window handle the list is not on screen and there are no client coordinates to
  // convert to, so the answer is false.
  if (G == nullptr || !G->HandleAllocated()) return false;
  return P->IsListRowAtPoint(G->ScreenToClient(AScreenPoint));
}

void TcxCustomLookupEditLookupData::PositionVisualArea(const TRect& ARect) {
  TcxCustomLookupEditProperties* P = Properties();
  TcxCustomLookupGrid* G = P->GetListControl();
  if (G == nullptr) return;
  G->SetBoundsRect(ARect);
  // The bounds are set and the window exists before the focused row is scrolled into view, because
  // that step depends on the list's final size.
  G->HandleNeeded();
  P->MakeListFocusedRowVisible();
}

// Moves the focus by rows, then stores the key of the record reached and raises the select event.
// The incremental filter is dropped first, so the row numbers refer to the list without it.
void TcxCustomLookupEditLookupData::Go(TcxLookupGoDirection ADirection, bool ACircular) {
  TcxCustomLookupEditProperties* P = Properties();
  TcxCustomDataController* DC = P != nullptr ? P->GetListDataController() : nullptr;
  if (DC == nullptr || DC->GetRecordCount() == 0) return;
  Locked([&] {
    ResetIncrementalFilter();
    UpdateDropDownHeight();
    P->BeginListLocate();
    cxTryFinally([&] {
      const int Count = DC->GetRowCount();
      // This leaves only the inner body. The locating phase is still closed, and the steps below
      // still run with whatever record has the focus.
      if (Count == 0) return;
      // Relative moves start from the current key's record, so the focus is put back there first.
      // First and last need no starting point.
      if (ADirection != lgdFirst && ADirection != lgdLast) SyncList();
      const int Row = DC->GetFocusedRowIndex();
      int Target = Row;
      switch (ADirection) {
        case lgdFirst: Target = 0; break;
        case lgdLast: Target = Count - 1; break;
        case lgdNext: Target = (ACircular && Row == Count - 1) ? 0 : Row + 1; break;
        case lgdPrior: Target = (ACircular && Row == 0) ? Count - 1 : Row - 1; break;
        // A circular page move wraps only from the end row itself. With 10 rows and a page of 8,
        // page down from row 5 aims at 13 and is clamped to 9; only the next one wraps to 0.
        case lgdPageUp: Target = (ACircular && Row == 0) ? Count - 1 : Row - P->DropDownRows(); break;
        case lgdPageDown: Target = (ACircular && Row == Count - 1) ? 0 : Row + P->DropDownRows(); break;
      }
      // Nothing focused yet: the first step down lands on the first row.
      if (Row < 0 && (ADirection == lgdNext || ADirection == lgdPageDown)) Target = 0;
      // Count is at least 1 here, so the range is valid. It also turns a prior step from "no
      // focus" (-1 - 1 = -2) into row 0.
      Target = std::clamp(Target, 0, Count - 1);
      DC->ChangeFocusedRowIndex(Target);
    }, [&] { P->EndListLocate(); });
    const int R = DC->GetFocusedRecordIndex();
    SetCurrentItemKeyFromRecord(R);
    MarkSelected(R != -1);
    P->MakeListFocusedRowVisible();
    DoSelectItem();
  });
}

// Finds the record for typed text. On a hit it focuses the record, stores its key, and splits the
// record's text into the typed part (AText) and the completion (ATail). On a miss both strings and
// the current key stay as they were.
bool TcxCustomLookupEditLookupData::Locate(String& AText, String& ATail, bool ANext) {
  (void)ANext;
  TcxCustomLookupEditProperties* P = Properties();
  if (P == nullptr) return false;
  bool Result = false;
  Locked([&] {
    const int L = P->GetListIndex();
    TcxCustomDataController* DC = P->GetListDataController();
    if (L == -1 || DC == nullptr) return;
    int R = -1;
    // With the list open and incremental filtering on, the text narrows the list and the first
    // remaining row is the hit. Otherwise the rows stay and a prefix search finds the record.
    if (FVisible && P->GetIncrementalFiltering()) {
      if (!AText.empty()) {
        // Read before the filter changes, since the old text is needed to restore the rows if the
        // new one leaves none.
        const String Previous = DC->GetIncrementalFilterText();
        DC->ChangeIncrementalFilterText(L, AText);
        if (DC->GetRowCount() > 0) R = DC->GetRowInfo(0).RecordIndex;
        else if (P->DropDownListStyle() != lsEditList) {
          // The list keeps its previous rows.
          if (Previous.empty()) DC->ResetIncrementalFilter();
          else DC->ChangeIncrementalFilterText(L, Previous);
        }
      } else {
        // Empty text removes the filter. The search that follows then hits only a record whose own
        // text is empty, so clearing the editor normally ends as a miss.
        DC->ResetIncrementalFilter();
        R = P->FindRecordByText(L, AText, true);
      }
      UpdateDropDownHeight();
    } else
      R = P->FindRecordByText(L, AText, true);
    if (R == -1) {
      MarkSelected(false);
      return;
    }
    FocusRecord(R);
    SetCurrentItemKeyFromRecord(R);
    Result = true;
    // The typed part is taken from the record, so its letter case wins: typing "ab" with a record
    // "Abcdef" gives AText "Ab" and ATail "cdef".
    const String D = DC->GetDisplayText(R, L);
    const int N = Utf8Length(AText);
    AText = Utf8Copy(D, 1, N);
    ATail = Utf8Copy(D, N + 1, Utf8Length(D));
    MarkSelected(true);
    P->MakeListFocusedRowVisible();
  });
  return Result;
}

void TcxCustomLookupEditLookupData::SelectItem() {
  TcxCustomLookupEditProperties* P = Properties();
  // IsFocusedRowSelected returns false without a data controller, so the controller can be used
  // below without another check.
  if (P == nullptr || !IsFocusedRowSelected()) return;
  SetCurrentItemKeyFromRecord(P->GetListDataController()->GetFocusedRecordIndex());
  DoSelectItem();
}

// The key is stored first because SyncList reads it to find the record. The select event is not
// raised, so setting the value from outside does not report a user choice.
void TcxCustomLookupEditLookupData::SetCurrentItemKey(const Variant& AKey) {
  FCurrentItemKey = AKey;
  SyncList();
}

void TcxCustomLookupEditLookupData::TextChanged() {
  Locked([&] { SyncWithText(); });
}

// In this class the key is the record index itself. A derived class with real keys must override
// this together with SyncListFocus, which turns the key back into a record.
void TcxCustomLookupEditLookupData::SetCurrentItemKeyFromRecord(int ARecordIndex) {
  StoreKey(Variant(ARecordIndex), ARecordIndex);
}

void TcxCustomLookupEditLookupData::SyncListFocus() {
  TcxCustomDataController* DC = Properties()->GetListDataController();
  if (DC == nullptr) return;
  // A null or empty key means no record. A key outside the records, such as 5 with 5 records, sets
  // the key index to -1 and leaves the list's focus where it is.
  const int R = FCurrentItemKey.IsNull() || FCurrentItemKey.IsEmpty() ? -1 : FCurrentItemKey.AsInteger();
  if (R >= 0 && R < DC->GetRecordCount()) DC->ChangeFocusedRecordIndex(R);
  SetCurrentItemKeyIndex(R >= 0 && R < DC->GetRecordCount() ? R : -1);
}

void TcxCustomLookupEditLookupData::ListClick(TObject* Sender) {
  (void)Sender;
  SelectItem();
}

void TcxCustomLookupEditLookupData::ListCloseUp(TObject* Sender, bool AAccept) {
  (void)Sender;
  if (TcxCustomLookupEdit* E = LookupEdit()) E->CloseUp(AAccept);
}

// True only when the focused row is the single selected row; SelectItem relies on this to ignore a
// focus that does not stand for a match.
bool TcxCustomLookupEditLookupData::IsFocusedRowSelected() {
  TcxCustomDataController* DC = Properties()->GetListDataController();
  if (DC == nullptr) return false;
  const int F = DC->GetFocusedRowIndex();
  return F != -1 && DC->GetSelectedCount() == 1 && DC->IsRowSelected(F);
}

void TcxCustomLookupEditLookupData::ResetIncrementalFilter() {
  if (TcxCustomDataController* DC = Properties()->GetListDataController()) DC->ResetIncrementalFilter();
}

void TcxCustomLookupEditLookupData::SyncList() {
  SyncListFocus();
  Properties()->MakeListFocusedRowVisible();
}

// Brings filter, focus, key and selection in line with the editor's text. It does nothing while
// the properties are reporting a list change, as InChange tells.
void TcxCustomLookupEditLookupData::SyncWithText() {
  TcxCustomLookupEditProperties* P = Properties();
  TcxCustomLookupEdit* E = LookupEdit();
  if (P == nullptr || E == nullptr || P->InChange()) return;
  const String Text = E->GetDisplayText();
  TcxCustomDataController* DC = P->GetListDataController();
  const int L = P->GetListIndex();
  // Only a filter already in force is updated; typing starts one in Locate.
  if (FVisible && P->GetIncrementalFiltering() && DC != nullptr && L != -1 && DC->IsIncrementalFiltering() &&
      DC->GetIncrementalFilterText() != Text) {
    if (Text.empty()) DC->ResetIncrementalFilter();
    else DC->ChangeIncrementalFilterText(L, Text);
    UpdateDropDownHeight();
  }
  bool Found = false;
  if (DC != nullptr && L != -1) {
    const int R = DC->GetFocusedRecordIndex();
    if (R != -1) Found = AnsiUpperCase(DC->GetDisplayText(R, L)) == AnsiUpperCase(Text);
    // While the list is open, a focused record whose text matches is kept, so among records with
    // equal texts the user's choice stands. While it is closed, the first matching row is always
    // looked up.
    if (!Found || !FVisible) {
      const int Hit = P->FindRecordByText(L, Text, false);
      if (Hit != -1) {
        FocusRecord(Hit);
        SetCurrentItemKeyFromRecord(Hit);
        Found = true;
      }
    }
  }
  MarkSelected(Found);
}

// Needs a match of the whole text, not a prefix. On a miss the current key is left alone and only
// the selection is cleared, so the caller must look at the result.
bool TcxCustomLookupEditLookupData::SetCurrentItemKeyByText(const String& AText) {
  TcxCustomLookupEditProperties* P = Properties();
  const int L = P->GetListIndex();
  if (L == -1 || P->GetListDataController() == nullptr) return false;
  const int R = P->FindRecordByText(L, AText, false);
  if (R == -1) {
    MarkSelected(false);
    return false;
  }
  FocusRecord(R);
  SetCurrentItemKeyFromRecord(R);
  MarkSelected(true);
  return true;
}

void TcxCustomLookupEditLookupData::UpdateDropDownHeight() {
  TcxCustomLookupEditProperties* P = Properties();
  TcxCustomLookupEdit* E = LookupEdit();
  TcxCustomDataController* DC = P->GetListDataController();
  if (!FVisible || E == nullptr || !E->HasPopupWindow() || DC == nullptr) return;
  const int R = std::max(1, std::min(DC->GetRowCount(), P->DropDownRows()));
  const int H = P->GetListHeightForRows(R);
  TcxCustomLookupGrid* G = P->GetListControl();
  // The popup is laid out again only when the wanted height differs from the grid's. The list is
  // placed last, into the client rectangle the popup has after its size was recalculated.
  if (G != nullptr && H != G->ClientHeight()) {
    if (!E->PopupSizeChanged()) E->ResetPopupHeight();
    E->SetupPopupWindow();
    E->PopupWindow()->CalculateSize();
    E->PopupWindow()->UpdateLayout();
    PositionVisualArea(E->PopupWindow()->PopupViewInfo()->ClientRect);
  }
}

// ---------------------------------------------------------------------------------------------
// TcxCustomLookupEditProperties

TcxCustomLookupEditProperties::TcxCustomLookupEditProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner) {
  // Any style but lsEditList makes Locate restore the previous rows when typed text would leave
  // the list empty.
  SetDropDownListStyle(lsEditFixedList);
  SetPopupHeight(0);
  SetPopupWidth(0);
  SetPopupAutoSize(false);
  SetPopupSizeable(false);
}

TClass TcxCustomLookupEditProperties::GetEditClass() { return TcxCustomLookupEdit::StaticClass(); }

void TcxCustomLookupEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomLookupEditProperties*>(Source);
  if (S == nullptr) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  cxTryFinally([&] {
    TcxCustomComboBoxProperties::Assign(Source);
    // The index is clamped to this object's own column count, so a source index of 4 becomes 1 in
    // a list of two columns. It is not copied when a lookup field defines the list.
    if (!IsDefinedByLookup()) SetListFieldIndex(S->FListFieldIndex);
    FIncrementalFiltering = S->FIncrementalFiltering;
  }, [&] { EndUpdate(); });
}

bool TcxCustomLookupEditProperties::FindLookupText(const String& AText) {
  const int L = GetListIndex();
  return L != -1 && FindRecordByText(L, AText, false) != -1;
}

// Alt with an arrow or page key is not navigation, and Home and End count only together with Ctrl.
bool TcxCustomLookupEditProperties::IsLookupNavigationKey(Word AKey, TShiftState AShift) {
  switch (AKey) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: return !AShift.Contains(ssAlt);
    case VK_HOME:
    case VK_END: return AShift.Contains(ssCtrl);
    default: return false;
  }
}

void TcxCustomLookupEditProperties::EditValueToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                           bool AEditFocused) {
  // The inherited conversion serves when the key field is also the list field, or when a lookup
  // field defines the list and the editor is not focused. Otherwise the text is looked up by key.
  if (IsKeyListField() || (IsDefinedByLookup() && !AEditFocused)) {
    TcxCustomComboBoxProperties::EditValueToDisplayValue(AEditValue, ADisplayValue, AEditFocused);
    return;
  }
  String Text;
  GetKeyDisplayText(AEditValue, Text);
  ADisplayValue = Variant(Text);
}

int TcxCustomLookupEditProperties::UsesDisplayFormatting(bool AEditFocused) {
  (void)AEditFocused;
  return IsKeyListField() ? 1 : 0;
}

int TcxCustomLookupEditProperties::GetSupportedOperations() {
  int Result = TcxCustomComboBoxProperties::GetSupportedOperations();
  if (UsesDisplayFormatting(false) == 0) Result |= 256;
  return Result;
}

// Returns a record index, or -1. It walks the rows in order, so only records that currently have a
// row are found and the first of several equal texts wins.
int TcxCustomLookupEditProperties::FindRecordByText(int AItemIndex, const String& AText, bool APartial) {
  TcxCustomDataController* DC = GetListDataController();
  if (DC == nullptr || AItemIndex < 0 || AItemIndex >= DC->GetItemCount()) return -1;
  // The data controller's comparison: upper-cased, and an empty text matches only an empty
  // text also as a prefix.
  for (int Row = 0; Row < DC->GetRowCount(); ++Row) {
    const int R = DC->GetRowInfo(Row).RecordIndex;
    if (cxTextMatches(DC->GetDisplayText(R, AItemIndex), AText, APartial)) return R;
  }
  return -1;
}

int TcxCustomLookupEditProperties::GetListIndex() {
  const int Count = GetListColumnCount();
  const int I = GetListFieldIndex();
  // An index past the last column falls back to the last: 5 with 3 columns gives 2. Without
  // columns the result is -1, which callers test as "no list text".
  return I < Count ? I : Count - 1;
}

void TcxCustomLookupEditProperties::SetListFieldIndex(int AIndex) {
  const int Count = GetListColumnCount();
  AIndex = Count == 0 ? 0 : std::clamp(AIndex, 0, Count - 1);
  if (AIndex == FListFieldIndex) return;
  FListFieldIndex = AIndex;
  Changed();
}

void TcxCustomLookupEditProperties::ListDataChanged(TObject* Sender) {
  (void)Sender;
  // Stays quiet while a change is already being reported, while the lookup lock is held and while
  // a locating phase is open. FInChange also keeps SyncWithText from reacting to the notice sent
  // here.
  if (FInChange || IsLookupDataLocked() || IsListLocating()) return;
  FInChange = true;
  cxTryFinally([&] { Changed(); }, [&] { FInChange = false; });
}

void TcxCustomLookupEditProperties::BeginListLocate() {
  ++FListLocateCount;
  if (TcxCustomDataController* DC = GetListDataController()) DC->BeginLocate();
}

void TcxCustomLookupEditProperties::EndListLocate() {
  // An unmatched call is ignored, so closing a list that was never opened cannot push the count
  // below zero.
  if (FListLocateCount == 0) return;
  --FListLocateCount;
  if (TcxCustomDataController* DC = GetListDataController()) DC->EndLocate();
}

// ---------------------------------------------------------------------------------------------
// TcxCustomLookupEdit

TcxCustomLookupEdit::TcxCustomLookupEdit(TComponent* AOwner) : TcxCustomComboBox(AOwner) {
  SetBounds(Left(), Top(), 145, Height());
}

TcxCustomLookupEdit::~TcxCustomLookupEdit() {
  // Must happen in this destructor: the lookup data finds the properties by a dynamic_cast of the
  // editor to this class, which fails once destruction has passed to the base class.
  if (LookupEditData() != nullptr) LookupEditData()->Deinitialize();
}

// The lock is raised before the inherited step and released after the inherited end, so it spans
// the whole posting. Each call needs its EndPostEditValue, or list changes stay unreported.
void TcxCustomLookupEdit::BeginPostEditValue() {
  LookupProperties()->LockLookupData();
  TcxCustomComboBox::BeginPostEditValue();
}

void TcxCustomLookupEdit::EndPostEditValue() {
  TcxCustomComboBox::EndPostEditValue();
  LookupProperties()->UnlockLookupData();
}

void TcxCustomLookupEdit::RepositoryItemChanging() { LookupProperties()->DetachList(); }

void TcxCustomLookupEdit::PropertiesChanged(TObject* Sender) {
  // Text the user has changed since entering the focused editor is not overwritten.
  if (!Focused() || !ModifiedAfterEnter()) UpdateTextFromEditValue();
  TcxCustomComboBox::PropertiesChanged(Sender);
}

void TcxCustomLookupEdit::UpdateTextFromEditValue() {
  TcxCustomComboBox::UpdateTextFromEditValue();
  if (HasPopupWindow() && LookupEditData() != nullptr) LookupEditData()->SetCurrentItemKey(EditValue());
}

void TcxCustomLookupEdit::DropDown() {
  TcxCustomComboBox::DropDown();
  // The edit value is applied last and so decides the current key. UpdateTextFromEditValue passes
  // it on only when a popup window exists, so it may not have arrived before.
  if (LookupEditData() != nullptr) LookupEditData()->SetCurrentItemKey(EditValue());
}

// Turns text into a key. When the key field is the list field, the text is the value and passes
// through unchanged.
void TcxCustomLookupEdit::DisplayValueToEditValue(const Variant& ADisplayValue, Variant& AEditValue) {
  TcxCustomLookupEditProperties* P = LookupProperties();
  TcxCustomLookupEditLookupData* D = LookupEditData();
  if (P->IsKeyListField() || D == nullptr) {
    AEditValue = ADisplayValue;
    return;
  }
  const String Text = ADisplayValue.IsNull() || ADisplayValue.IsEmpty() ? String() : ADisplayValue.AsString();
  String Current;
  P->GetKeyDisplayText(D->GetCurrentItemKey(), Current);
  // The current key is tried first, so a chosen record survives when another has the same text:
  // with key 3 reading "Red", the text "Red" stays 3 even if an earlier row reads the same. Only
  // then is the list searched, and text found nowhere gives the null key.
  if (Text == Current) AEditValue = D->GetCurrentItemKey();
  else if (D->SetCurrentItemKeyByText(Text)) AEditValue = D->GetCurrentItemKey();
  else P->GetNullKey(AEditValue);
}
