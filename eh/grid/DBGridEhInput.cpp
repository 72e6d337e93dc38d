// The grid driven by the user: keys, typed search, title buttons and sort marking, mouse
// selection gestures with auto-scrolling, and the column widths and order the user changes
// through the grid underneath.
#include <algorithm>
#include <cstdlib>

#include "eh/grid/DBGridEh.h"
#include "platform/ui/Menus.h"
#include "eh/editors/ToolCtrlsEh.h"
#include "eh/grid/DBGridEhImpExp.h"
#include "eh/grid/DBGridEhInplace.h"
#include "eh/grid/DBGridEhInternal.h"
#include "eh/grid/GridResStrings.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/DialogService.h"
#include "platform/dbctrls/DBActns.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/StdActns.h"
#include "platform/ui/Messages.h"

namespace {
TShiftState InputKeyShift(TShiftState Shift) {
  TShiftState s;
  for (TShiftStateItem i : {ssShift, ssCtrl, ssAlt})
    if (Shift.Contains(i)) s.Include(i);
  return s;
}

// Holds a layout lock for its lifetime.
class TLayoutLock {
public:
  explicit TLayoutLock(TCustomDBGridEh* Grid) : FGrid(Grid) { FGrid->BeginLayoutLock(); }
  ~TLayoutLock() { FGrid->EndLayoutLock(); }

private:
  TCustomDBGridEh* FGrid;
};
}  // namespace

// ---------------------------------------------------------------------------------------
// Selection gestures

void TCustomDBGridEh::ResetSelection() {
  // A move that drops the selection also ends the range being extended: the next Shift
  // move starts one at the record it comes from.
  FRowRangeInProgress = false;
  if (FExtendedOptions.Contains(dgxClearSelection)) FSelection->Clear();
}

bool TCustomDBGridEh::SelectionAllowed(TDBGridEhSelectionType Type) const {
  if (Type == SelectionNone) return true;
  if (!FOptions.Contains(dgoMultiSelect) || !FAllowedSelections.Contains(Type)) return false;
  return !((Type == SelectionRectangle || Type == SelectionColumns) && FOptions.Contains(dgoRowSelect));
}

void TCustomDBGridEh::SelectMove(bool Select, int Distance, bool RowsOnly, bool Jump) {
  if (!FDataLink->Active()) return;
  TDataSet* d = FDataLink->DataSet();
  if (Jump) Distance = Distance > 0 ? d->RecordCount() + 1 : -(d->RecordCount() + 1);
  if (RowsOnly || FOptions.Contains(dgoRowSelect)) {
    const bool allowed = Select && SelectionAllowed(SelectionRows);
    TLayoutLock lock(this);
    TBookmarkListEh* rows = FSelection->Rows();
    while (Distance != 0) {
      const int step = Distance > 0 ? 1 : -1;
      bool markNew = false;
      if (FOptions.Contains(dgoMultiSelect)) {
        if (!allowed) {
          FRowRangeInProgress = false;
          ResetSelection();
        } else if (FRowRangeInProgress) {
          const int cmp = d->CompareBookmarks(d->GetBookmark(), FRowRangeAnchor);
          if (cmp != 0 && (cmp > 0) != (step > 0)) {
            // Moving back towards the anchor: the row left goes back.
            rows->SelectCurrentRow(FToggleSelection ? FRowRangeValue : false);
          } else {
            markNew = true;
          }
        } else {
          FRowRangeAnchor = d->GetBookmark();
          FRowRangeValue = rows->IsCurrentRowSelected();
          rows->SelectCurrentRow(FToggleSelection ? !FRowRangeValue : true);
          FRowRangeInProgress = true;
          markNew = true;
        }
      }
      if (FDataLink->MoveBy(step) == 0) break;
      if (allowed && markNew && FOptions.Contains(dgoMultiSelect))
        rows->SelectCurrentRow(FToggleSelection ? !FRowRangeValue : true);
      Distance -= step;
    }
  } else {
    const bool allowed = Select && SelectionAllowed(SelectionRectangle);
    TLayoutLock lock(this);
    if (allowed) {
      if (FSelection->SelectionType() != SelectionRectangle)
        FSelection->Rect()->SelectCell(SelectedIndex(), d->GetBookmark(), false);
      if (Jump) Distance > 0 ? d->Last() : d->First();
      else FDataLink->MoveBy(Distance);
      FSelection->Rect()->SelectCell(SelectedIndex(), d->GetBookmark(), true);
    } else {
      if (!Select) ResetSelection();
      if (Jump) Distance > 0 ? d->Last() : d->First();
      else FDataLink->MoveBy(Distance);
    }
  }
  if (FLayoutLock == 0 && HandleAllocated()) Update();
}

void TCustomDBGridEh::SelectColumn(int RawCol, int Step, bool Extend) {
  const bool rect = Extend && SelectionAllowed(SelectionRectangle) && FDataLink->Active();
  if (rect && FSelection->SelectionType() != SelectionRectangle)
    FSelection->Rect()->SelectCell(SelectedIndex(), FDataLink->DataSet()->GetBookmark(), false);
  // What was typed into the cell being left goes into its own field now: later the edit
  // text belongs to the column entered.
  FDataLink->UpdateData();
  RawCol = std::clamp(RawCol, FIndicatorCols, ColCount() - 1);
  if (Step != 0)
    while (RawCol >= FIndicatorCols && RawCol < ColCount() && ColWidths(RawCol) < 1) RawCol += Step;
  if (RawCol < FIndicatorCols || RawCol >= ColCount()) return;
  if (RawCol != Col()) {
    if (!FColChanging) {
      TFlagGuard g(FColChanging, true);
      const int before = Col();
      ColExit();
      if (Col() != before) return;
    }
    if (!FOptions.Contains(dgoAlwaysShowEditor)) HideEditor();
    if (!FOptions.Contains(dgoRowSelect)) MoveColRow(RawCol, Row(), true, true);
    ColEnter();
  }
  if (rect) FSelection->Rect()->SelectCell(SelectedIndex(), FDataLink->DataSet()->GetBookmark(), true);
  StopIncrementalSearch();
}

// ---------------------------------------------------------------------------------------
// Keyboard

void TCustomDBGridEh::KeyDown(Word& Key, TShiftState Shift) {
  FToggleSelection = Shift.Contains(ssCtrl) || !FExtendedOptions.Contains(dgxClearSelection);
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  // A mirrored grid: Left goes towards the columns shown at the left, the later ones.
  if (UseRightToLeftAlignment() && (Key == VK_LEFT || Key == VK_RIGHT)) Key = Key == VK_LEFT ? VK_RIGHT : VK_LEFT;
  if (!FDataLink->Active()) {
    TCustomGrid::KeyDown(Key, Shift);
    return;
  }
  // Up at the start of the records, and Ctrl+Up anywhere, are the filter row's keys while it
  // shows, whatever else is held: no record moves, Shift selects nothing and the selection
  // stays, also where the current column has no filter cell to edit. An untouched record
  // being inserted at the start needs no rule of its own: starting filter editing brings
  // the data set back to browsing first, which drops it (where no filter cell can be edited
  // it stays, for Esc to take back).
  if (Key == VK_UP && FSTFilter->Visible() && (Shift.Contains(ssCtrl) || FDataLink->Bof())) {
    Key = 0;
    StartOrStopFilterEdit(true);
    return;
  }
  TDataSet* d = FDataLink->DataSet();
  const TShortCut sc = ShortCut(Key, InputKeyShift(Shift));
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  const bool multi = FOptions.Contains(dgoMultiSelect);
  TLayoutLock lock(this);
  bool passOn = false;
  auto consumed = ScopeExit([&Key, &passOn] {
    if (!passOn) Key = 0;
  });

  if (sc == GridCopyPreviousValueKey) {
    Ditto();
    return;
  }
  if (sc == GridIncSearchKey && FExtendedOptions.Contains(dgxIncSearch)) {
    if (FInIncSearch && FExtendedOptions.Contains(dgxFindDialog) && GridFindDialogKey == GridIncSearchKey) {
      StopIncrementalSearch();
      ShowFindDialog();
    } else {
      IncrementalSearch(String(), -1, 0);
    }
    return;
  }
  if (sc == GridFindDialogKey && FExtendedOptions.Contains(dgxFindDialog)) {
    ShowFindDialog();
    return;
  }
  if (FInIncSearch) {
    const bool plain = InputKeyShift(Shift).Empty();
    if (plain && (Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_F2)) {
      StopIncrementalSearch();
      return;
    }
    if (plain && Key == VK_BACK) {
      if (!FIncSearchText.empty()) {
        // The last character, whole (a UTF-8 sequence is removed as one).
        std::size_t n = FIncSearchText.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(FIncSearchText[n]) & 0xC0) == 0x80) --n;
        FIncSearchText.erase(n);
      }
      InvalidateRow(Row());
      StartSearchTimer();
      return;
    }
    if (sc == GridIncSearchNextKey) {
      IncrementalSearch(String(), FIncSearchTimeout, 1);
      return;
    }
    if (sc == GridIncSearchPriorKey) {
      IncrementalSearch(String(), FIncSearchTimeout, 2);
      return;
    }
  }

  if (ctrl) {
    if (!shift && (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_UP ||
                   Key == VK_DOWN))
      ResetSelection();
    switch (Key) {
      case VK_PRIOR:
      case VK_UP:
        if (shift && multi) SelectMove(true, -FDataLink->ActiveRecord(), false, false);
        else FDataLink->MoveBy(-FDataLink->ActiveRecord());
        return;
      case VK_NEXT:
      case VK_DOWN:
        if (shift && multi) SelectMove(true, FDataLink->BufferCount() - FDataLink->ActiveRecord() - 1, false, false);
        else FDataLink->MoveBy(FDataLink->BufferCount() - FDataLink->ActiveRecord() - 1);
        return;
      case VK_END:
      case VK_HOME:
        if (shift && multi) SelectMove(true, Key == VK_END ? 1 : -1, false, true);
        else Key == VK_END ? d->Last() : d->First();
        return;
      case VK_LEFT: SelectColumn(FIndicatorCols, 1, false); return;
      case VK_RIGHT: SelectColumn(ColCount() - 1, -1, false); return;
      case VK_INSERT:
      case 'C':
        if (FEditActions.Contains(eaCopyEh) && CanCopy()) GridCopyToClipboard(this, false);
        return;
      case 'X':
        if (FEditActions.Contains(eaCutEh) && CanCut()) GridCutToClipboard(this, false);
        return;
      case 'V':
        PasteByKey();
        return;
      case 'A':
        if (FEditActions.Contains(eaSelectAllEh) && CanSelectAll()) FSelection->SelectWhole();
        return;
      case VK_DELETE:
        if (FEditActions.Contains(eaDeleteEh) && FSelection->SelectionType() != SelectionNone) {
          if (CanDelete()) GridDeleteSelection(this, false);
        } else if (!FReadOnly && !d->IsEmpty() && d->CanModify() && FAllowedOperations.Contains(aoDeleteEh)) {
          // The selected rows go, one of them as well as several; the current record only
          // when no row is selected.
          const int rows = FSelection->SelectionType() == SelectionRows ? FSelection->Rows()->Count() : 0;
          if (FOptions.Contains(dgoConfirmDelete) &&
              MessageDlg(LoadResString(rows > 1 ? &SDeleteMultipleRecordsQuestion : &SDeleteRecordQuestion),
                         mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}, 0) != mrOk)
            return;
          if (rows > 0) FSelection->Rows()->DeleteSelected();
          else d->Delete();
        }
        return;
      default: break;
    }
    passOn = true;
    return;
  }

  // Enter may stand for Tab.
  if (Key == VK_RETURN && FExtendedOptions.Contains(dgxEnterAsTab)) Key = VK_TAB;
  switch (Key) {
    case VK_TAB: {
      if (Shift.Contains(ssAlt) || !FOptions.Contains(dgoTabs)) break;
      ResetSelection();
      const int step = shift ? -1 : 1;
      int c = Col();
      // Past the last column the next record, as Down goes there (appending at the end);
      // past the first the previous one, as Up; the scan goes on round the columns.
      const int start = Col();
      for (int guard = 0; guard <= ColCount(); ++guard) {
        c += step;
        if (c >= ColCount()) {
          StepDownRecord(false);
          c = FIndicatorCols;
        } else if (c < FIndicatorCols) {
          StepUpRecord(false);
          c = ColCount() - 1;
        }
        if (c == start) return;
        if (TabStops(c) && ColWidths(c) > 0) break;
      }
      SelectColumn(c, 0, false);
      return;
    }
    case VK_ESCAPE:
      FDataLink->ResetEdit();
      ResetSelection();
      if (!FOptions.Contains(dgoAlwaysShowEditor)) HideEditor();
      else if (EditorMode() && InplaceEditor() != nullptr) {
        InplaceEditor()->UpdateContents();
        InplaceEditor()->SelectAll();
      }
      if (GridState() != gsNormal) SendMessage(Handle(), WM_CANCELMODE, 0, 0);
      return;
    case VK_PRIOR:
    case VK_NEXT: {
      const int distance = Key == VK_NEXT ? VisibleDataRowCount() : -VisibleDataRowCount();
      if (shift && multi) SelectMove(true, distance, !FAllowedSelections.Contains(SelectionRectangle), false);
      else {
        ResetSelection();
        FDataLink->MoveBy(distance);
      }
      return;
    }
    case VK_END:
    case VK_HOME:
      if (FVisibleColumns->Count() > 1 && !FOptions.Contains(dgoRowSelect)) {
        SelectColumn(Key == VK_END ? ColCount() - 1 : FIndicatorCols, Key == VK_END ? -1 : 1, shift && multi);
      } else if (shift && multi) {
        SelectMove(true, Key == VK_END ? 1 : -1, false, true);
      } else {
        ResetSelection();
        Key == VK_END ? d->Last() : d->First();
      }
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      const int step = Key == VK_RIGHT ? 1 : -1;
      if (FOptions.Contains(dgoRowSelect)) {
        const int left = std::clamp(LeftCol() + step, FixedCols(), ColCount() - 1);
        SetLeftCol(left);
      } else {
        if (!(shift && multi)) ResetSelection();
        SelectColumn(Col() + step, step, shift && multi);
      }
      return;
    }
    case VK_UP:
      StepUpRecord(shift);
      return;
    case VK_DOWN:
      StepDownRecord(shift);
      return;
    case VK_INSERT:
      if (shift) {
        PasteByKey();
      } else if (d->CanModify() && !FReadOnly && FOptions.Contains(dgoEditing)) {
        ResetSelection();
        if (FAllowedOperations.Contains(aoInsertEh)) d->Insert();
        else if (FAllowedOperations.Contains(aoAppendEh)) d->Append();
      }
      return;
    case VK_DELETE: {
      if (shift && FEditActions.Contains(eaCutEh) && CanCut()) {
        GridCutToClipboard(this, false);
        return;
      }
      // A check box or an image without a required value is cleared (with Shift too, when
      // there was nothing to cut).
      TColumnEh* c = CurrentColumn();
      if (c != nullptr && !FOptions.Contains(dgoRowSelect) && c->BoundField() != nullptr &&
          (c->CellKind() == cckCheckbox || c->CellKind() == cckImage) && !c->BoundField()->Required() &&
          c->IsModifiable(true))
        c->StoreCellValue(String(), Null(), false);
      return;
    }
    case VK_F2:
      if (!InputKeyShift(Shift).Empty() || !FOptions.Contains(dgoEditing)) break;
      if (!EditorMode()) ShowEditor();
      return;
    case VK_MULTIPLY:
    case VK_ADD:
    case VK_SUBTRACT:
      if (!TreeView()) break;
      SetCurrentNodeExpanded(Key == VK_MULTIPLY ? -1 : Key == VK_ADD ? 1 : 0);
      return;
    default: break;
  }
  passOn = true;
}

void TCustomDBGridEh::StepDownRecord(bool Select) {
  TDataSet* d = FDataLink->DataSet();
  if (d->State() == dsInsert && !d->Modified() && !FDataLink->Modified()) {
    if (FDataLink->Eof()) return;
    d->Cancel();
  } else {
    SelectMove(Select, 1, !FAllowedSelections.Contains(SelectionRectangle), false);
  }
  if (FDataLink->Eof() && d->CanModify() && !FReadOnly && FOptions.Contains(dgoEditing) &&
      FAllowedOperations.Contains(aoAppendEh))
    d->Append();
}

void TCustomDBGridEh::StepUpRecord(bool Select) {
  TDataSet* d = FDataLink->DataSet();
  if (d->State() == dsInsert && !d->Modified() && !FDataLink->Modified() && FDataLink->Eof()) {
    d->Cancel();
    return;
  }
  SelectMove(Select, -1, !FAllowedSelections.Contains(SelectionRectangle), false);
}

void TCustomDBGridEh::PasteByKey() {
  // During a typed search the clipboard's text continues the search.
  if (FInIncSearch) IncrementalSearch(Clipboard()->AsText(), FIncSearchTimeout, 0);
  else if (FEditActions.Contains(eaPasteEh) && CanPaste()) GridPasteFromClipboard(this, false);
}

bool TCustomDBGridEh::CanEditOrInsert() {
  if (!FDataLink->Active()) return false;
  TDataSet* d = FDataLink->DataSet();
  if (!FAllowedOperations.Contains(aoUpdateEh) && d->State() != dsInsert) return false;
  if (d->IsEmpty() && !FAllowedOperations.Contains(aoInsertEh) && !FAllowedOperations.Contains(aoAppendEh))
    return false;
  return true;
}

void TCustomDBGridEh::KeyPress(char32_t& Key) {
  if (FExtendedOptions.Contains(dgxEnterAsTab) && Key == U'\r') Key = U'\t';
  TCustomControl::KeyPress(Key);
  if (Key == 0) return;
  // In a tree the node keys neither search nor edit.
  if (TreeView() && (Key == U'*' || Key == U'+' || Key == U'-')) {
    Key = 0;
    return;
  }
  if (Key == U' ' && !FOptions.Contains(dgoRowSelect) && FDataLink->Active()) {
    TColumnEh* c = CurrentColumn();
    if (c != nullptr && (c->CellKind() == cckCheckbox || c->CellKind() == cckImage)) {
      c->StepValue(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
      Key = 0;
      return;
    }
  }
  // A character that searches never opens the editor; Backspace was taken by KeyDown.
  if ((Key > 31 || Key == 8) && TypingSearches()) {
    if (Key > 31) {
      String ch;
      AppendUtf8(ch, Key);
      IncrementalSearch(ch, FInIncSearch ? FIncSearchTimeout : GridIncSearchTimeout, 0);
    }
    Key = 0;
    return;
  }
  TCustomGrid::KeyPress(Key);
}

bool TCustomDBGridEh::TypingSearches() {
  if (!FDataLink->Active()) return false;
  const TDataSetState st = FDataLink->DataSet()->State();
  if (st == dsEdit || st == dsInsert || st == dsSetKey) return false;
  if (FInIncSearch) return true;
  // A column that cannot be edited searches by what is typed; an editable one takes it
  // into its editor.
  TColumnEh* c = CurrentColumn();
  const bool fixed = c == nullptr || !FOptions.Contains(dgoEditing) || !c->IsModifiable(false);
  if (FExtendedOptions.Contains(dgxIncSearch) && fixed) return true;
  const bool editorShown = InplaceEditor() != nullptr && InplaceEditor()->Visible();
  return FExtendedOptions.Contains(dgxSearchOnTyping) && !FOptions.Contains(dgoAlwaysShowEditor) && !editorShown;
}

bool TCustomDBGridEh::FilterEditorTakesChar(char32_t Key) {
  if (!FFilterEditing || FFilterEdit == nullptr || (Key <= 31 && Key != 8)) return false;
  // The character goes on to the filter cell, whose editor takes the focus.
  PositionFilterEditor(true);
  if (!FFilterEdit->Visible() || !FFilterEdit->HandleAllocated()) return false;
  PostMessage(FFilterEdit->Handle(), WM_CHAR, static_cast<WPARAM>(Key), 0);
  return true;
}

void TCustomDBGridEh::FocusFilterEditor(HWND From) {
  if (!FFilterEditing || FFilterEdit == nullptr || !FFilterEdit->Visible()) return;
  if (FFilterEdit->HandleAllocated() && From == FFilterEdit->Handle()) return;
  FFilterEdit->SetFocus();
}

void TCustomDBGridEh::KeyUp(Word& Key, TShiftState Shift) {
  TCustomGrid::KeyUp(Key, Shift);
  if (Key == VK_CONTROL && FCtrlSortPending) {
    FCtrlSortPending = false;
    SortMarkingChanged();
  }
}

void TCustomDBGridEh::ApplyPendingSortOnFocusLoss(HWND NewFocus) {
  if (!FCtrlSortPending) return;
  // Between the grid and its own cell editor the keys, and the release of Ctrl, stay with
  // the grid.
  auto is = [NewFocus](TWinControl* C) { return C != nullptr && C->HandleAllocated() && NewFocus == C->Handle(); };
  if (is(this) || is(InplaceEditor())) return;
  FCtrlSortPending = false;
  SortMarkingChanged();
}

void TCustomDBGridEh::DoExit() {
  // Leaving from the filter row's editor, which the release of Ctrl does not reach.
  ApplyPendingSortOnFocusLoss(0);
  if (FDataLink->Active()) {
    // Leaving the grid drops a record that was only begun, and otherwise takes what was
    // typed into the cell of the record being edited; when that fails the user stays in
    // the grid to put it right.
    TDataSet* d = FDataLink->DataSet();
    try {
      if (FOptions.Contains(dgoCancelOnExit) && d->State() == dsInsert && !d->Modified() && !FDataLink->Modified())
        d->Cancel();
      else if (FDataLink->Editing())
        FDataLink->UpdateData();
    } catch (...) {
      SetFocus();
      throw;
    }
  }
  TCustomGrid::DoExit();
}

// --- the host's actions ---

namespace {
// The grid's command for an edit action, tried in this order; the first whose option is set
// takes the action.
struct TGridEditCommand {
  bool (*IsAction)(TBasicAction*);
  TEditActionEh Option;
  bool (TCustomDBGridEh::*Test)();
  void (*Run)(TCustomDBGridEh*);
};

template <class A>
bool IsActionOf(TBasicAction* Action) {
  return dynamic_cast<A*>(Action) != nullptr;
}

const TGridEditCommand GridEditCommands[] = {
    {IsActionOf<TEditCopy>, eaCopyEh, &TCustomDBGridEh::CanCopy, [](TCustomDBGridEh* g) { GridCopyToClipboard(g, false); }},
    {IsActionOf<TEditPaste>, eaPasteEh, &TCustomDBGridEh::CanPaste,
     [](TCustomDBGridEh* g) { GridPasteFromClipboard(g, false); }},
    {IsActionOf<TEditCut>, eaCutEh, &TCustomDBGridEh::CanCut, [](TCustomDBGridEh* g) { GridCutToClipboard(g, false); }},
    {IsActionOf<TEditSelectAll>, eaSelectAllEh, &TCustomDBGridEh::CanSelectAll,
     [](TCustomDBGridEh* g) { g->Selection()->SelectWhole(); }},
    {IsActionOf<TEditDelete>, eaDeleteEh, &TCustomDBGridEh::CanDelete,
     [](TCustomDBGridEh* g) { GridDeleteSelection(g, false); }},
};

const TGridEditCommand* EditCommandFor(const TEditActionsEh& Options, TBasicAction* Action) {
  for (const TGridEditCommand& c : GridEditCommands)
    if (c.IsAction(Action) && Options.Contains(c.Option)) return &c;
  return nullptr;
}
}  // namespace

bool TCustomDBGridEh::ExecuteAction(TBasicAction* Action) {
  // The data set's own commands (first, next, post ...) work on the grid's data source.
  if (DataLinkExecuteAction(FDataLink.get(), Action)) return true;
  if (!Focused()) return false;
  const TGridEditCommand* c = EditCommandFor(FEditActions, Action);
  if (c == nullptr) return false;
  if ((this->*c->Test)()) c->Run(this);
  return true;
}

bool TCustomDBGridEh::UpdateAction(TBasicAction* Action) {
  if (DataLinkUpdateAction(FDataLink.get(), Action)) return true;
  if (!Focused()) return false;
  const TGridEditCommand* c = EditCommandFor(FEditActions, Action);
  if (c == nullptr) return false;
  if (auto* action = dynamic_cast<TCustomAction*>(Action)) action->SetEnabled((this->*c->Test)());
  return true;
}

// --- typed search ---

void TCustomDBGridEh::IncrementalSearch(const String& Text, int Timeout, int Mode) {
  if (!FDataLink->Active()) return;
  // A search started in the middle of an edit closes the editor: what was typed goes into
  // its field first.
  FDataLink->UpdateData();
  TDataSet* d = FDataLink->DataSet();
  const String candidate = FIncSearchText + Text;
  bool found = false;
  TColumnEh* column = SelectedIndex() >= 0 && SelectedIndex() < FColumns->Count() ? FColumns->ColumnAt(SelectedIndex())
                                                                                 : nullptr;
  if (!candidate.empty() && column != nullptr) {
    const String want = AnsiUpperCase(candidate);
    auto matches = [&] { return AnsiUpperCase(CellText(column)).rfind(want, 0) == 0; };
    if (Mode == 0 && matches()) {
      found = true;
    } else {
      d->DisableControls();
      {
        auto enable = ScopeExit([&] {
          TFlagGuard g(FSearchPositioning, true);
          d->EnableControls();
        });
        SaveTopPosition();
        if (Mode == 1) d->Next();
        else if (Mode == 2) d->Prior();
        else d->First();
        while (Mode == 2 ? !d->Bof() || matches() : !d->Eof()) {
          if (matches()) {
            found = true;
            break;
          }
          if (Mode == 2) {
            if (d->Bof()) break;
            d->Prior();
          } else {
            d->Next();
          }
        }
        if (!found) RestoreTopPosition();
      }
    }
  }
  // Searching before the editor goes: the focus it hands back to the grid must not bring
  // an always-shown editor straight back.
  FInIncSearch = true;
  HideEditor();
  if (found) FIncSearchText = candidate;
  InvalidateRow(Row());
  FIncSearchTimeout = Timeout;
  StartSearchTimer();
}

void TCustomDBGridEh::StartSearchTimer() {
  StopSearchTimer();
  if (FIncSearchTimeout < 0 || !HandleAllocated()) return;
  SetTimer(Handle(), kSearchTimer, static_cast<UINT>(FIncSearchTimeout));
}

void TCustomDBGridEh::StopSearchTimer() {
  if (HandleAllocated()) KillTimer(Handle(), kSearchTimer);
}

void TCustomDBGridEh::StopIncrementalSearch() {
  StopSearchTimer();
  if (!FInIncSearch && FIncSearchText.empty()) return;
  FInIncSearch = false;
  FIncSearchText.clear();
  if (HandleAllocated() && Row() < RowCount()) InvalidateRow(Row());
  // The editor that stood aside for the search comes back.
  if (FOptions.Contains(dgoAlwaysShowEditor) && CanShowEditorAlways()) ShowEditor();
}

void TCustomDBGridEh::ShowFindDialog(const String& Text) {
  if (GridFindDialogHook) GridFindDialogHook(this, Text, String(), nullptr, FindDialogModal());
}

// ---------------------------------------------------------------------------------------
// Sort marking

void TCustomDBGridEh::SortMarkingChanged() {
  if (!FExtendedOptions.Contains(dgxAutoSortMarking)) return;
  ApplySorting();
}

// ---------------------------------------------------------------------------------------
// Mouse

void TCustomDBGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FPlatformMouse = false;
  if (Button != mbLeft && Button != mbRight) {
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  FMouseDownPoint = {X, Y};
  FSelectionDragPending = false;
  // The release of a right press comes back here wherever the mouse is let go.
  if (Button == mbRight) SetMouseCapture(true);
  if (!AcquireFocus()) return;
  FToggleSelection = Shift.Contains(ssCtrl) || !FExtendedOptions.Contains(dgxClearSelection);
  if (Button == mbLeft && Sizing(X, Y)) {
    if (Shift.Contains(ssDouble) && FExtendedOptions.Contains(dgxDblClickOptimizeWidth)) {
      // A double click on a column's border fits the column (or the selected ones) to
      // its content.
      TGridDrawInfo di;
      TGridState state;
      int index = -1, pos = 0, ofs = 0;
      CalcSizingState(MirrorX(X), Y, state, index, pos, ofs, di);
      const int dataCol = RawToDataColumn(index);
      if (state == gsColSizing && dataCol >= 0 && dataCol < FColumns->Count()) {
        TColumnEh* clicked = FColumns->ColumnAt(dataCol);
        TColumnsEhList list;
        if (FSelection->SelectionType() == SelectionColumns) {
          for (int i = 0; i < FSelection->Columns()->Count(); ++i) list.Add(FSelection->Columns()->ColumnAt(i));
          if (list.IndexOf(clicked) < 0) list.Add(clicked);
        } else if (FSelection->SelectionType() == SelectionAll) {
          for (int i = 0; i < FColumns->Count(); ++i) list.Add(FColumns->ColumnAt(i));
        } else {
          list.Add(clicked);
        }
        OptimizeColsWidth(&list);
        return;
      }
    }
    // What was typed into the cell goes into its field before the columns change.
    FDataLink->UpdateData();
    FPlatformMouse = true;
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    if (GridState() == gsColSizing && !FExtendedOptions.Contains(dgxLiveColumnResize)) DrawSizingLine(SizingPos());
    return;
  }
  const TGridCoord cell = MouseCoord(X, Y);
  FLastMouse = {X, Y};
  FLastShift = Shift;
  if (cell.X < 0 || cell.Y < 0) {
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  const int dataCol = RawToDataColumn(cell.X);
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  const bool multi = FOptions.Contains(dgoMultiSelect);

  // Column selection from the bottom of the titles.
  if (Button == mbLeft && InColumnSelectZone(X, Y)) {
    TColumnEh* column = FColumns->ColumnAt(dataCol);
    InvalidateColumn(column);
    if (shift) FSelection->Columns()->ExtendToColumn(column);
    else if (ctrl) FSelection->Columns()->ToggleColumn(column);
    else {
      Invalidate();
      FSelection->Columns()->SelectColumn(column, false);
    }
    FDragKind = 2;
    FTracking = true;
    SetMouseCapture(true);
    StartAutoScrollTimer(60);
    return;
  }
  // A press on a filter cell edits that filter (a right one too); a left press goes on to
  // the editor.
  if (cell.Y == FHeaderRows - 1 && HasFilterCell(dataCol) && !ComponentState().Contains(csDesigning)) {
    // The filter editor shows only while no cells are selected: the selection goes, also
    // where moves keep it.
    ResetSelection();
    FSelection->Clear();
    StartFilterEdit(dataCol);
    FFilterPressPoint = {X, Y};
    FFilterClickTime = GetMessageTime();
    if (Button == mbLeft && FFilterEdit != nullptr && FFilterEdit->Visible()) {
      const TPoint p = FFilterEdit->ScreenToClient(ClientToScreen({X, Y}));
      WPARAM keys = MK_LBUTTON;
      if (shift) keys |= MK_SHIFT;
      if (ctrl) keys |= MK_CONTROL;
      FFilterEdit->Perform(WM_LBUTTONDOWN, keys, PointToLParam(p));
    }
    return;
  }
  // Titles. With column resizing a right press on a title acts as a left one.
  if (cell.Y < FHeaderRows && Button == mbRight && FOptions.Contains(dgoColumnResize) && dataCol >= 0 &&
      dataCol < FColumns->Count() && !ComponentState().Contains(csDesigning)) {
    FRightTitlePress = true;
    Button = mbLeft;
  }
  if (cell.Y < FHeaderRows) {
    if (dataCol >= 0 && dataCol < FColumns->Count() && Button == mbLeft && FOptions.Contains(dgoTitles) &&
        cell.Y == 0 && !ComponentState().Contains(csDesigning)) {
      TColumnEh* column = FColumns->ColumnAt(dataCol);
      bool enabled = column->Title()->TitleButton();
      // With multi-level titles only the leaf's own part of the cell is its button.
      if (THeadTreeNode* leaf = FUseMultiTitle ? TitleLeaf(dataCol) : nullptr)
        if (Y < CellRect(cell.X, 0).Bottom - leaf->Height) enabled = false;
      CheckTitleButton(dataCol, column, enabled);
      if (enabled) {
        SetMouseCapture(true);
        FTitlePressed = true;
        FPressedShown = true;
        FPressedColumn = column;
        FPressPoint = {X, Y};
        InvalidateRow(0);
        return;
      }
    }
    // The indicator's title selects everything, or nothing again, where the titles are the
    // columns' handles (column resizing on, or a designer at work).
    if (dataCol < 0 && Button == mbLeft && multi && FDataLink->Active() &&
        FAllowedSelections.Contains(SelectionAll) &&
        (FOptions.Contains(dgoColumnResize) || ComponentState().Contains(csDesigning))) {
      if (FSelection->SelectionType() == SelectionAll) FSelection->Clear();
      else FSelection->SelectWhole();
      RefreshEditor();
      return;
    }
    if (Button == mbLeft && FOptions.Contains(dgoColumnResize)) {
      FDataLink->UpdateData();
      FPlatformMouse = true;
      // A column moved from here is marked in silver.
      Canvas()->Pen()->SetColor(static_cast<TColor>(0xC0C0C0));
      TCustomGrid::MouseDown(Button, Shift, X, Y);
    }
    return;
  }

  const int dataRow = cell.Y - FHeaderRows;
  if (!FDataLink->Active() || dataRow >= WindowRecordCount() || dataRow >= DataRowCount()) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
    return;
  }
  // A press in the tree part of a row is the tree's (its button toggles the node).
  if (Button == mbLeft && TreeButtonHit(X, Y, true)) return;
  TDataSet* d = FDataLink->DataSet();
  const bool sameCell = cell.X == Col() && cell.Y == Row();
  // A press in the data area ends the filter row's editing.
  StopFilterEdit();
  FCheckClickCell = {-1, -1};
  {
    TLayoutLock lock(this);
    // What was typed goes with the record before the press moves away from it.
    UpdateText();
    HideEditor();
    const int oldCol = Col();
    const TBookmarkStr oldBookmark = d->GetBookmark();
    const int distance = cell.Y - Row();
    // Rows are what a press selects on the indicator, in a grid of rows, and where a block
    // of cells may not be selected.
    const bool rowGesture = multi && FAllowedSelections.Contains(SelectionRows) &&
                            (FOptions.Contains(dgoRowSelect) || dataCol < 0 ||
                             !FAllowedSelections.Contains(SelectionRectangle));
    // A Shift press that selects rows moves there itself, selecting the rows from the
    // current record on.
    const bool shiftSelectsRows =
        shift && multi && (FOptions.Contains(dgoRowSelect) || dataCol < 0 || (rowGesture && Button == mbLeft));
    if (distance != 0 && !shiftSelectsRows) FDataLink->MoveBy(distance);
    if (dataCol >= 0) SelectColumn(cell.X, 0, false);

    if (Button == mbLeft) SetMouseCapture(true);
    // A press on the selection may be the start of dragging it: the first move decides.
    if (FMouseDownOnSelection && Button == mbLeft && !shift && dataCol >= 0 &&
        FSelection->IsCellSelected(dataCol, d->GetBookmark())) {
      FSelectionDragPending = true;
      return;
    }
    // A plain press leaves no selection behind (a right press one it lies in), whatever
    // made it: a drag, or Ctrl+A also in a grid without multi-select.
    if (!ctrl && !shift && FExtendedOptions.Contains(dgxClearSelection)) {
      if (Button == mbLeft || !FSelection->IsCellSelected(dataCol, d->GetBookmark())) FSelection->Clear();
    }
    if (multi) {
      if (!rowGesture && dataCol >= 0 && FAllowedSelections.Contains(SelectionRectangle) && Button == mbLeft &&
          !(d->Bof() && d->Eof())) {
        FTracking = FCellTracking = true;
        if (shift) {
          if (FSelection->SelectionType() != SelectionRectangle)
            FSelection->Rect()->SelectCell(RawToDataColumn(oldCol), oldBookmark, false);
          FSelection->Rect()->SelectCell(dataCol, d->GetBookmark(), true);
        } else {
          FSelection->Rect()->SelectCell(dataCol, d->GetBookmark(), false);
        }
        FDragKind = 3;
      } else if (rowGesture && Button == mbLeft) {
        FRowRangeInProgress = false;
        TBookmarkListEh* rows = FSelection->Rows();
        if (shift && distance != 0) {
          FRowRangeInProgress = true;
          FToggleSelection = true;
          FTracking = true;
          SelectMove(true, distance, true, false);
          FTracking = false;
        } else if (ctrl || !FExtendedOptions.Contains(dgxClearSelection)) {
          rows->SelectCurrentRow(!rows->IsCurrentRowSelected());
        } else {
          rows->SelectCurrentRow(true);
        }
        FTracking = true;
        FRowRangeInProgress = true;
        FRowRangeValue = !rows->IsCurrentRowSelected();
        FRowRangeAnchor = d->GetBookmark();
        FToggleSelection = ctrl || !FExtendedOptions.Contains(dgxClearSelection);
        FDragKind = 1;
      } else if (Button == mbLeft && !FOptions.Contains(dgoRowSelect)) {
        // No block and no rows to select here: a drag only moves the current cell.
        FTracking = FCellTracking = true;
      }
    } else if (Button == mbLeft) {
      // Without multi-select a drag moves the current cell and selects nothing.
      FTracking = FCellTracking = true;
    }
  }
  if (Button == mbLeft && dataCol >= 0 && dataCol < FColumns->Count()) {
    TColumnEh* column = FColumns->ColumnAt(dataCol);
    const TColumnCellKindEh kind = column->CellKind();
    if (kind == cckCheckbox || kind == cckImage) {
      // The release on the same cell steps the value, with Shift backwards.
      FCheckClickCell = cell;
      FCheckClickDouble = Shift.Contains(ssDouble);
      if (FCheckClickDouble && column->DblClickNextVal()) column->StepValue(shift ? -1 : 1);
    } else {
      // The cell's button area (the column's own button and its extra buttons): a press
      // there shows the editor and presses the button under the mouse.
      const TRect cellRect = CellRect(cell.X, cell.Y);
      const int buttonWidth = column->EditButtonsWidth();
      // At the cell's right, or its left when the grid is mirrored.
      const int buttonLeft = UseRightToLeftAlignment() ? cellRect.Left : cellRect.Right - buttonWidth;
      const bool onButton = buttonWidth > 0 && X >= buttonLeft && X < buttonLeft + buttonWidth;
      if (FOptions.Contains(dgoAlwaysShowEditor) || sameCell || onButton) ShowEditor();
      auto* editor = dynamic_cast<TDBGridInplaceEdit*>(InplaceEditor());
      if (onButton && EditorMode() && editor != nullptr && editor->Visible()) {
        FTracking = FCellTracking = false;
        FDragKind = 0;
        SetMouseCapture(false);
        const TPoint p = editor->ScreenToClient(ClientToScreen({X, Y}));
        editor->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
      }
    }
  }
  if (HandleAllocated()) Update();
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TCustomDBGridEh::MouseMove(TShiftState Shift, int X, int Y) {
  if (FSelectionDragPending) {
    // The window system's own repeat of the press point is no move.
    if (TPoint{X, Y} == FMouseDownPoint) return;
    FSelectionDragPending = false;
    BeginDrag(Mouse.DragImmediate(), Mouse.DragThreshold());
    return;
  }
  if (FTitlePressed) {
    const TGridCoord cell = MouseCoord(X, Y);
    bool over = cell.Y == 0 && cell.X == DataToRawColumn(FPressedColumn->Index()) && X >= 0 && Y >= 0 &&
                X < ClientWidth() && Y < ClientHeight();
    // Under a group band only the leaf's own part of the title is its button.
    if (over && FUseMultiTitle)
      if (THeadTreeNode* leaf = TitleLeaf(FPressedColumn->Index()))
        over = Y >= CellRect(cell.X, 0).Bottom - leaf->Height;
    if (over != FPressedShown) {
      FPressedShown = over;
      InvalidateRow(0);
    }
    if (std::abs(X - FPressPoint.X) > 3 && FOptions.Contains(dgoColumnResize)) {
      // The press becomes a column move.
      FTitlePressed = false;
      FPressedShown = false;
      InvalidateRow(0);
      FPlatformMouse = true;
      Canvas()->Pen()->SetColor(static_cast<TColor>(0xC0C0C0));
      TCustomGrid::MouseDown(mbLeft, TShiftState{ssLeft}, FPressPoint.X, FPressPoint.Y);
      TCustomGrid::MouseMove(Shift, X, Y);
    }
    return;
  }
  // Rows, a block, or only the current cell following the mouse.
  if (FTracking && (FDragKind == 1 || FDragKind == 3 || (FDragKind == 0 && FCellTracking)) && FDataLink->Active()) {
    // A repeated report of the same point (the window system's own) is no move: the
    // auto-scroll timer goes on at its pace.
    if (TPoint{X, Y} == FLastMouse) return;
    TGridDrawInfo di;
    CalcDrawInfo(di);
    FLastMouse = {X, Y};
    FLastShift = Shift;
    const int lx = MirrorX(X);
    const int cx = std::clamp(lx, 0, std::max(0, di.Horz.GridBoundary - 1));
    const int cy = std::clamp(Y, 0, std::max(0, di.Vert.GridBoundary - 1));
    const TGridCoord cell = MouseCoord(MirrorX(cx), cy);
    const TRect area = LogicalDataRect();
    if (Y > area.Top && Y < area.Bottom && cell.Y >= FHeaderRows && cell.Y != Row())
      SelectMove(true, cell.Y - Row(), FDragKind != 3, false);
    if (FCellTracking && lx > area.Left && lx < area.Right && cell.X >= FIndicatorCols && cell.X != Col()) {
      SelectColumn(cell.X, cell.X > Col() ? 1 : -1, false);
      if (FDragKind == 3) FSelection->Rect()->SelectCell(SelectedIndex(), FDataLink->DataSet()->GetBookmark(), true);
    }
    AutoScrollTick();
    return;
  }
  if (FTracking && FDragKind == 2) {
    // Dragging along the titles extends the column selection; past the data area the
    // grid scrolls towards the mouse (a repeated report of the same point is no move).
    if (TPoint{X, Y} == FLastMouse) return;
    FLastMouse = {X, Y};
    TGridDrawInfo di;
    CalcDrawInfo(di);
    const int lx = MirrorX(X);
    const int dataCol = RawToDataColumn(MouseCoord(X, std::min(Y, std::max(0, di.Vert.FixedBoundary - 1))).X);
    const TRect area = LogicalDataRect();
    if (lx < area.Left || lx >= area.Right || dataCol < 0 || dataCol >= FColumns->Count())
      AutoScrollTick();
    else
      FSelection->Columns()->ExtendToColumn(FColumns->ColumnAt(dataCol));
    return;
  }
  if (FSizingLineShown && GridState() == gsColSizing) {
    TCustomControl::MouseMove(Shift, X, Y);
    const int left = SizingPos() - ColWidths(SizingIndex());
    DrawSizingLine(FSizingLinePos);  // away from the old place
    DrawSizingLine(std::max(left + 1, MirrorX(X) + SizingOfs()));
    return;
  }
  if (FPlatformMouse && GridState() == gsColSizing) {
    // Live sizing: the column keeps at least a pixel, and a column fitted into the client
    // width leaves each column to its right a pixel and its line.
    const int index = SizingIndex(), left = SizingPos() - ColWidths(index);
    const int at = std::max(MirrorX(X) + SizingOfs(), left + 1);
    if (FAutoFitColWidths && !ComponentState().Contains(csDesigning)) {
      TGridDrawInfo di;
      CalcDrawInfo(di);
      const int n = ColCount(), line = di.Horz.EffectiveLineWidth;
      if (at >= di.Horz.GridBoundary + index - n - (n - index) * line) {
        TCustomControl::MouseMove(Shift, X, Y);
        return;
      }
    }
    TCustomGrid::MouseMove(Shift, MirrorX(at - SizingOfs()), Y);
    return;
  }
  TCustomGrid::MouseMove(Shift, X, Y);
}

void TCustomDBGridEh::DrawSizingLine(int X) {
  if (!HandleAllocated()) return;
  HDC dc = GetDC(Handle());
  if (dc == nullptr) return;
  // Every other pixel down the grid turned; X is a position of the grid's own layout.
  const int shown = MirrorX(X);
  for (int y = 0; y < ClientHeight(); y += 2) dc->InvertRect(TRect{shown, y, shown + 1, y + 1});
  ReleaseDC(Handle(), dc);
  FSizingLineShown = !FSizingLineShown || FSizingLinePos != X;
  FSizingLinePos = X;
}

void TCustomDBGridEh::EndSizingLine() {
  if (FSizingLineShown) DrawSizingLine(FSizingLinePos);
  FSizingLineShown = false;
}

bool TCustomDBGridEh::InColumnSelectZone(int X, int Y) {
  if (!FOptions.Contains(dgoMultiSelect) || !FOptions.Contains(dgoTitles) || FOptions.Contains(dgoRowSelect) ||
      !FAllowedSelections.Contains(SelectionColumns) || !FDataLink->Active() || Sizing(X, Y))
    return false;
  const TGridCoord cell = MouseCoord(X, Y);
  const int dataCol = RawToDataColumn(cell.X);
  if (cell.Y != 0 || dataCol < 0 || dataCol >= FColumns->Count()) return false;
  const TRect r = CellRect(cell.X, 0);
  return r.Bottom - r.Top < 7 || Y >= r.Bottom - 7;
}

bool TCustomDBGridEh::InRowSelectZone(int X, int Y) {
  if (!FOptions.Contains(dgoMultiSelect) || !FAllowedSelections.Contains(SelectionRows) || !FDataLink->Active() ||
      FDataLink->DataSet()->IsEmpty() || Sizing(X, Y))
    return false;
  const TGridCoord cell = MouseCoord(X, Y);
  return cell.X >= 0 && cell.X < FIndicatorCols && cell.Y >= FHeaderRows && cell.Y < FHeaderRows + DataRowCount();
}

void TCustomDBGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press on a filter cell was handed on to the filter editor, which holds the mouse since:
  // its release goes there too, also when it was read while the grid still held the mouse.
  if (Button == mbLeft && FFilterEdit != nullptr && FFilterEdit->HandleAllocated() &&
      GetCapture() == FFilterEdit->Handle()) {
    WPARAM keys = 0;
    if (Shift.Contains(ssShift)) keys |= MK_SHIFT;
    if (Shift.Contains(ssCtrl)) keys |= MK_CONTROL;
    FFilterEdit->Perform(WM_LBUTTONUP, keys, PointToLParam(FFilterEdit->ScreenToClient(ClientToScreen({X, Y}))));
    return;
  }
  if (Button == mbRight) SetMouseCapture(false);
  if (FRightTitlePress && Button == mbRight) {
    FRightTitlePress = false;
    Button = mbLeft;
  }
  if (FSelectionDragPending) {
    // The selection was pressed but not dragged: the click acts on the selection.
    FSelectionDragPending = false;
    if (Shift.Contains(ssCtrl) && FOptions.Contains(dgoRowSelect)) {
      TBookmarkListEh* rows = FSelection->Rows();
      rows->SelectCurrentRow(!rows->IsCurrentRowSelected());
    } else if (FExtendedOptions.Contains(dgxClearSelection)) {
      FSelection->Clear();
    }
  }
  const int dragKind = FDragKind;
  FDragKind = 0;
  FRowRangeInProgress = false;
  const TGridCoord cell = MouseCoord(X, Y);
  const int dataCol = RawToDataColumn(cell.X);
  if (FTitlePressed) {
    FTitlePressed = false;
    SetMouseCapture(false);
    const bool shown = FPressedShown;
    FPressedShown = false;
    InvalidateRow(0);
    TColumnEh* column = FPressedColumn;
    FPressedColumn = nullptr;
    if (shown && column != nullptr) {
      const bool ctrl = Shift.Contains(ssCtrl);
      TitleBtnClick(column->Index(), column);
      FCtrlSortPending = ctrl;
      if (FExtendedOptions.Contains(dgxAutoSortMarking)) {
        column->Title()->CycleSortMarker(ctrl);
        RebuildSortList();
        InvalidateRow(0);
        if (!ctrl) SortMarkingChanged();
      }
    }
    if (cell.Y >= 0 && cell.Y < FHeaderRows && dataCol >= 0 && dataCol < FColumns->Count())
      TitleClick(FColumns->ColumnAt(dataCol));
    TCustomControl::MouseUp(Button, Shift, X, Y);
    return;
  }
  StopTracking();
  if (dragKind != 0) StopAutoScrollTimer();
  if (FPlatformMouse) {
    FPlatformMouse = false;
    const TGridState state = GridState();
    if (FSizingLineShown) {
      // The column takes the width up to where the line was let go.
      const int index = SizingIndex(), left = SizingPos() - ColWidths(index), at = FSizingLinePos;
      EndSizingLine();
      TCustomGrid::MouseUp(Button, Shift, X, Y);
      if (at - left > 1) SetColWidths(index, at - left);
      return;
    }
    TCustomGrid::MouseUp(Button, Shift, X, Y);
    if (state == gsRowSizing) {
      // The row the user sized gives every row its height: a record row (the filler and
      // footer rows below the records have heights of their own).
      for (int r = FHeaderRows; r < FHeaderRows + DataRowCount() && r < RowCount(); ++r)
        if (RowHeights(r) != DefaultRowHeight()) {
          FRowLines = 0;
          const int h = RowHeights(r);
          FRowHeight = -1;  // so that the same value still lays out again
          SetRowHeight(h);
          UpdateVertScrollBar();
          break;
        }
      return;
    }
    if (state == gsColSizing) return;
    if (Button == mbLeft && cell.Y >= 0 && cell.Y < FHeaderRows && dataCol >= 0 && dataCol < FColumns->Count())
      TitleClick(FColumns->ColumnAt(dataCol));
    return;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // The press showed the editor under the mouse: the click is the editor's now.
  if (TInplaceEdit* editor = InplaceEditor(); editor != nullptr && editor->Visible() &&
                                              PtInRect(editor->BoundsRect(), TPoint{X, Y}))
    return;
  if (Button != mbLeft || dataCol < 0 || dataCol >= FColumns->Count() || cell.Y < 0) return;
  if (cell.Y < FHeaderRows) {
    TitleClick(FColumns->ColumnAt(dataCol));
  } else if (cell.Y < FHeaderRows + VisibleDataRowCount()) {
    TColumnEh* column = FColumns->ColumnAt(dataCol);
    const TGridCoord pressed = FCheckClickCell;
    FCheckClickCell = {-1, -1};
    // The click is reported first, on the value the user clicked on.
    TObjectRef alive(this);
    CellClick(column);
    if (!alive || dataCol >= FColumns->Count() || FColumns->ColumnAt(dataCol) != column) return;
    // A click on a check box steps it, once: a double click's second press does not.
    if (pressed == cell && !FCheckClickDouble && !column->DblClickNextVal() && column->IsModifiable(false))
      column->StepValue(Shift.Contains(ssShift) ? -1 : 1);
  }
}

void TCustomDBGridEh::StopTracking() {
  if (!FTracking && !FTitlePressed) return;
  StopAutoScrollTimer();
  FRowRangeInProgress = false;
  if (FPressedShown) {
    FPressedShown = false;
    if (HandleAllocated() && RowCount() > 0) InvalidateRow(0);
  }
  FTitlePressed = false;
  FTracking = false;
  SetMouseCapture(false);
  FPressedColumn = nullptr;
  FCellTracking = false;
  FDragKind = 0;
}

void TCustomDBGridEh::WndProc(TMessage& Message) {
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && DragMode() == dmAutomatic &&
      FOptions.Contains(dgoMultiSelect) && !ComponentState().Contains(csDesigning)) {
    // The press is the grid's: only a press on the selection drags, and only once it moves.
    TCustomGrid::SetDragMode(dmManual);
    FMouseDownOnSelection = true;
    auto restore = ScopeExit([this] {
      FMouseDownOnSelection = false;
      TCustomGrid::SetDragMode(dmAutomatic);
    });
    TCustomGrid::WndProc(Message);
    return;
  }
  TCustomGrid::WndProc(Message);
}

int TCustomDBGridEh::LineOfRows() const { return FOptions.Contains(dgoRowLines) ? GridLineWidth() : 0; }

void TCustomDBGridEh::StartAutoScrollTimer(int Interval) {
  if (!HandleAllocated()) return;
  if (FAutoScrollTimer && FAutoScrollInterval == Interval) return;
  SetTimer(Handle(), kAutoScrollTimer, static_cast<UINT>(Interval));
  FAutoScrollTimer = true;
  FAutoScrollInterval = Interval;
}

void TCustomDBGridEh::StopAutoScrollTimer() {
  if (FAutoScrollTimer && HandleAllocated()) KillTimer(Handle(), kAutoScrollTimer);
  FAutoScrollTimer = false;
  FAutoScrollInterval = -1;
}

void TCustomDBGridEh::AutoScrollColumns() {
  TPoint p;
  GetCursorPos(p);
  const int x = MirrorX(ScreenToClient(p).X);
  const TRect area = LogicalDataRect();
  const int left = area.Left, right = area.Right;
  if (x >= left && x < right) return;
  TDBGridEhSelectionCols* columns = FSelection->Columns();
  auto extendTo = [&](int RawCol) {
    const int dataCol = RawToDataColumn(RawCol);
    if (dataCol >= 0 && dataCol < FColumns->Count()) columns->ExtendToColumn(FColumns->ColumnAt(dataCol));
  };
  if (x >= right) {
    if (LeftCol() + VisibleColCount() < ColCount()) {
      SetLeftCol(LeftCol() + 1);
      const int ahead = LeftCol() + VisibleColCount() + FixedCols();
      extendTo(ahead < ColCount() ? ahead : LeftCol() + VisibleColCount() - 1);
    } else {
      extendTo(LeftCol() + VisibleColCount() - 1);
    }
    StartAutoScrollTimer(std::max(0, 200 - 10 * (x - right)));
  } else {
    if (LeftCol() > FixedCols()) {
      SetLeftCol(LeftCol() - 1);
      extendTo(LeftCol() > FixedCols() ? LeftCol() - 1 : LeftCol());
    } else {
      extendTo(LeftCol());
    }
    StartAutoScrollTimer(std::max(0, 200 - 10 * (left - x)));
  }
}

void TCustomDBGridEh::AutoScrollTick() {
  if (!FTracking || !FDataLink->Active()) {
    StopAutoScrollTimer();
    return;
  }
  if (FDragKind == 2) {
    AutoScrollColumns();
    return;
  }
  const TRect area = LogicalDataRect();
  const int top = area.Top, bottom = area.Bottom, left = area.Left, right = area.Right;
  const int x = MirrorX(FLastMouse.X), y = FLastMouse.Y;
  int dv = 0, vdir = 0, dh = 0, hdir = 0;
  if (y < top) { dv = top - y; vdir = -1; }
  else if (y >= bottom) { dv = y - bottom + 1; vdir = 1; }
  if (x < left) { dh = left - x; hdir = -1; }
  else if (x >= right) { dh = x - right + 1; hdir = 1; }
  const int D = std::max(dv, dh);
  if (vdir == 0 && hdir == 0) {
    StopAutoScrollTimer();
    return;
  }
  {
    TLayoutLock lock(this);
    const int steps = std::min(D / 6, 8);
    if (vdir != 0 && FDragKind != 3 && steps > 0) SelectMove(true, vdir * steps, true, false);
    if (hdir != 0) {
      if (FCellTracking) {
        if (hdir < 0 && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
        else if (hdir > 0 && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
      }
      if (FDragKind != 1) SelectColumn(Col() + hdir, hdir, false);
    }
    // A rectangle follows the scrolling either way: the rows moved to and the column
    // scrolled to. Left of a view scrolled fully left every column is already in sight, so
    // the rectangle takes in the first one at once rather than a column a tick.
    if (FDragKind == 3) {
      if (vdir != 0 && steps > 0) FDataLink->MoveBy(vdir * steps);
      int col = SelectedIndex();
      if (hdir < 0 && LeftCol() <= FixedCols()) {
        int raw = FIndicatorCols;
        while (raw < ColCount() - 1 && ColWidths(raw) < 1) ++raw;
        col = RawToDataColumn(raw);
      }
      FSelection->Rect()->SelectCell(col, FDataLink->DataSet()->GetBookmark(), true);
    }
  }
  if (HandleAllocated()) {
    if (FLayoutLock == 0) Update();
    StartAutoScrollTimer(std::max(0, 200 - 15 * D));
  }
}

// ---------------------------------------------------------------------------------------
// Column widths and order changed through the grid underneath

void TCustomDBGridEh::ColWidthsChanged() {
  FSTFilter->BeginUpdate();
  auto end = ScopeExit([this] {
    FSTFilter->EndUpdate();
    PositionFilterEditor(false);
  });
  if ((FDataLink->Active() || FColumns->IsCustomized()) && TryBeginUpdateLayout()) {
    auto done = ScopeExit([this] { EndUpdateLayout(); });
    TCustomGrid::ColWidthsChanged();
    const bool autoFit = FAutoFitColWidths && !ComponentState().Contains(csDesigning);
    for (int i = 0; i < FColumns->Count(); ++i) {
      TColumnEh* c = FColumns->ColumnAt(i);
      const int raw = DataToRawColumn(i);
      if (raw >= ColCount() || !c->Visible()) continue;
      // A border dragged past a column's limits counts at the limit; the layout that ends
      // this update gives the raw width the same value.
      const int width = c->ClampWidth(ColWidths(raw));
      if (width == c->Width()) continue;
      if (!autoFit || c->Width() <= 0) {
        c->SetWidth(width);
        continue;
      }
      // Fitted columns keep their share: the sized one's share follows its new width, and
      // the columns to its right give up or take the difference.
      const int oldWidth = c->Width(), oldShare = c->AutoFitWidth();
      if (c->AutoFitColWidth()) c->SetAutoFitWidth(std::max(1, MulDiv(oldShare, width, oldWidth)));
      else c->SetWidth(width);
      if (FExtendedOptions.Contains(dgxAutoFitProportional)) {
        std::vector<TColumnEh*> right;
        for (int k = i + 1; k < FColumns->Count(); ++k)
          if (FColumns->ColumnAt(k)->Visible() && FColumns->ColumnAt(k)->AutoFitColWidth())
            right.push_back(FColumns->ColumnAt(k));
        int d = 0;
        for (TColumnEh* r : right) d += r->Width();
        if (d > 0)
          for (TColumnEh* r : right)
            r->SetAutoFitWidth(std::max(1, MulDiv(d + oldWidth - width, r->AutoFitWidth(), d)));
      } else if (c->AutoFitColWidth()) {
        // The next column in view takes the difference, whether it fits itself or not.
        for (int k = i + 1; k < FColumns->Count(); ++k)
          if (TColumnEh* next = FColumns->ColumnAt(k); next->Visible()) {
            next->SetAutoFitWidth(std::max(0, next->AutoFitWidth() + oldShare - c->AutoFitWidth()));
            break;
          }
      }
      break;  // one column is sized at a time
    }
  } else {
    TCustomGrid::ColWidthsChanged();
  }
  if (OnColWidthsChanged) OnColWidthsChanged(this);
  UpdateHorzScrollBar();
}

void TCustomDBGridEh::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                      TGridDrawInfo& FixedInfo) {
  TCustomGrid::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs, FixedInfo);
  // The indicator has the width the layout gives it, and a designer's columns made from
  // the fields are made again at every layout: their borders size nothing.
  if (State == gsColSizing && (Index < FIndicatorCols || DesignsDefaultColumns())) {
    State = gsNormal;
    Index = -1;
  }
  if (State == gsColSizing && Index < FixedCols()) {
    // A frozen column is sized from a zone at least 7 pixels wide centred on its border; a
    // line wider than that is the zone itself.
    const int line = FixedInfo.Horz.EffectiveLineWidth;
    const int start = SizingPos - (line > 6 ? 0 : (7 - line) / 2);
    if (X < start || X >= start + std::max(line, 7)) {
      State = gsNormal;
      Index = -1;
    }
  }
  if (State == gsRowSizing) {
    // Rows are sized only from the indicator, and only data rows.
    int indicatorRight = 0;
    for (int c = 0; c < FIndicatorCols; ++c) indicatorRight += ColWidths(c) + FixedInfo.Horz.EffectiveLineWidth;
    if (X >= indicatorRight || Index < FHeaderRows) State = gsNormal;
  } else if (State == gsColSizing && Index >= ColCount()) {
    Index = ColCount() - 1;
  } else if (State == gsNormal && HasOption(goColSizing) && Y < FixedInfo.Vert.FixedBoundary) {
    // A column whose right border lies beyond the client's right edge is sized from a zone
    // at that edge: a frozen column crossing it, or the only scrolling column shown, cut off.
    const TGridAxisDrawInfo& h = FixedInfo.Horz;
    const int edge = h.GridExtent, zone = std::max(h.EffectiveLineWidth, 7);
    if (X < edge - zone || X > edge) return;
    int crossing = -1, line = 0, pos = 0;
    for (int i = 0; i < h.FixedCellCount && pos < edge; ++i) {
      const int right = pos + ColWidths(i);
      if (right + h.EffectiveLineWidth > edge) {
        crossing = i;
        line = right;
        break;
      }
      pos = right + h.EffectiveLineWidth;
    }
    if (crossing < 0 && h.FixedBoundary < edge && h.FirstGridCell < ColCount()) {
      const int right = h.FixedBoundary + ColWidths(h.FirstGridCell);
      if (right + h.EffectiveLineWidth > edge) {
        crossing = h.FirstGridCell;
        line = right;
      }
    }
    if (crossing < FIndicatorCols) return;
    State = gsColSizing;
    Index = crossing;
    SizingPos = line;
    SizingOfs = line - X;
  }
}

void TCustomDBGridEh::ColumnMoved(int FromIndex, int ToIndex) {
  const int from = RawToDataColumn(FromIndex), to = RawToDataColumn(ToIndex);
  {
    FSTFilter->BeginUpdate();
    auto end = ScopeExit([this] { FSTFilter->EndUpdate(); });
    if (from >= 0 && to >= 0 && from < FColumns->Count() && to < FColumns->Count()) {
      FColumns->ColumnAt(from)->SetIndex(to);
      // The filter being edited goes with its column, as the current column does.
      if (FFilterCol == from) FFilterCol = to;
      else if (from < FFilterCol && FFilterCol <= to) --FFilterCol;
      else if (to <= FFilterCol && FFilterCol < from) ++FFilterCol;
    }
  }
  // The handler hears the columns' places among the columns.
  if (OnColumnMoved) OnColumnMoved(this, from, to);
  PositionFilterEditor(false);
}

bool TCustomDBGridEh::AcquireFocus() {
  if (!FAcquireFocusOnClick || !CanFocus() || ComponentState().Contains(csDesigning)) return true;
  auto has = [](TWinControl* C) { return C != nullptr && C->HandleAllocated() && GetFocus() == C->Handle(); };
  if (has(FFilterEdit) || has(InplaceEditor())) return true;
  if (!Focused()) SetFocus();
  return Focused() || has(InplaceEditor()) || has(FFilterEdit);
}

void TCustomDBGridEh::DefaultHandler(TMessage& Message) {
  TCustomGrid::DefaultHandler(Message);
  if (Message.Msg != WM_RBUTTONUP) return;
  const TPoint at = Message.Pos();
  const TGridCoord cell = MouseCoord(at.X, at.Y);
  if (cell.X < FIndicatorCols || cell.Y < 0 || RawToDataColumn(cell.X) >= FColumns->Count()) return;
  TPopupMenu* menu = FColumns->ColumnAt(RawToDataColumn(cell.X))->PopupMenu();
  if (menu == nullptr || !menu->AutoPopup()) return;
  SendCancelMode(nullptr);
  menu->SetPopupComponent(this);
  const TPoint screen = ClientToScreen(at);
  menu->Popup(screen.X, screen.Y);
  Message.Result = 1;
}
