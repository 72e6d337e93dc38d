/*
 * Walks the data set one cell at a time and compares each cell's text with the typed one. OpenFor
 * binds a grid, fills the column choice and has the list of searched columns rebuilt before the
 * dialog is shown. ColumnCursor and FirstTry carry the place of the search from one click to the
 * next, and a change of text, column choice or direction resets them.
 */
#include "eh/grid/DBGridEhFindDlg.h"

#include "eh/grid/GridResStrings.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TDBGridEhFindDlg, TForm)

namespace {
// The numbers must match the order in which the constructor adds the items. "Down" needs no
// constant, as it is handled as neither kUp nor kAll.
constexpr int kAll = 2, kUp = 0;  // cbFindDirection items: "Up", "Down", "All"
// The third item, the start of the field, is the default case in Matches.
constexpr int kAnyPart = 0, kWholeField = 1;  // cbMatchinType items

std::unique_ptr<TDBGridEhFindDlg>& Instance() {
  static std::unique_ptr<TDBGridEhFindDlg> dialog;
  return dialog;
}

// The suite's own combo box: a list of 17 rows the user may size.
TDBComboBoxEh* AddCombo(TForm* Form, const TRect& R) {
  auto* c = AddDialogControl<TDBComboBoxEh>(Form, R);
  c->DropDownBox()->SetRows(17);
  c->DropDownBox()->SetSizable(true);
  return c;
}
}  // namespace

TDBGridEhFindDlg::TDBGridEhFindDlg(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetCaption("Find text");
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(-10);
  SetDialogClientSize(this, 505, 124);
  FFindColumns = std::make_unique<TColumnsEhList>();
  cbText = AddCombo(this, Bounds(88, 8, 316, 21));
  cbFindIn = AddCombo(this, Bounds(88, 36, 316, 21));
  cbMatchinType = AddCombo(this, Bounds(88, 64, 140, 21));
  cbFindDirection = AddCombo(this, Bounds(88, 92, 140, 21));
  cbCharCase = AddDialogControl<TDBCheckBoxEh>(this, Bounds(244, 66, 150, 17), "Match &Case");
  cbUseFormat = AddDialogControl<TDBCheckBoxEh>(this, Bounds(244, 94, 150, 17), "Match F&ormat");
  bFind = AddDialogControl<TButton>(this, Bounds(414, 8, 84, 23), "&Find next");
  bCancel = AddDialogControl<TButton>(this, Bounds(414, 36, 84, 23), "Close");
  bCancel->SetCancel(true);
  bCancel->SetModalResult(mrCancel);
  Label1 = AddDialogLabel(this, 8, 12, "Fi&nd What:", cbText);
  Label2 = AddDialogLabel(this, 8, 40, "Find &in:", cbFindIn);
  cbMatchType = AddDialogLabel(this, 8, 68, "Matc&h:", cbMatchinType);
  Label3 = AddDialogLabel(this, 8, 96, "Sea&rch:", cbFindDirection);
  cbMatchinType->Items()->Add("From any part of field");
  cbMatchinType->Items()->Add("Whole field");
  cbMatchinType->Items()->Add("From beging of field");
  cbMatchinType->SetItemIndex(0);
  cbFindDirection->Items()->Add("Up");
  cbFindDirection->Items()->Add("Down");
  cbFindDirection->Items()->Add("All");
  cbFindDirection->SetItemIndex(kAll);
  cbUseFormat->SetChecked(true);
  // The handlers are attached after the initial entries are selected, so that setup runs none of
  // them.
  bFind->OnClick = [this](TObject* s) { bFindClick(s); };
  bCancel->OnClick = [this](TObject* s) { bCancelClick(s); };
  cbFindIn->OnChange = [this](TObject* s) { cbFindInChange(s); };
  cbText->OnChange = [this](TObject* s) { cbTextChange(s); };
  // Shares the text handler because the starting column depends on the direction.
  cbFindDirection->OnChange = [this](TObject* s) { cbTextChange(s); };
}

TDBGridEhFindDlg::~TDBGridEhFindDlg() = default;

void TDBGridEhFindDlg::OpenFor(TCustomDBGridEh* AGrid, const String& Text, bool Modal) {
  ColumnCursor = -1;
  cbText->SetText(Text);
  Grid = AGrid;
  FillFindIn();
  // Stays -1 when the grid has no valid current column, or its caption is not among the visible
  // ones; RebuildFindColumns then selects "<All>".
  int current = -1;
  if (Grid != nullptr && Grid->SelectedIndex() >= 0 && Grid->SelectedIndex() < Grid->Columns()->Count()) {
    const String caption = Grid->Columns()->ColumnAt(Grid->SelectedIndex())->Title()->Caption();
    current = cbFindIn->Items()->IndexOf(caption);
  }
  cbFindIn->SetItemIndex(current);
  FirstTry = true;
  // The dialog may still be open from an earlier modeless call, so it is closed before its style
  // changes and it is shown again.
  if (Visible()) Close();
  RebuildFindColumns();
  if (Modal) {
    SetFormStyle(fsNormal);
    SetActiveControl(cbText);
    ShowModal();
  } else {
    SetFormStyle(fsStayOnTop);
    Show();
    if (cbText->CanFocus()) cbText->SetFocus();
  }
}

void TDBGridEhFindDlg::FillFindIn() {
  // The handler is set aside while the items change, so RebuildFindColumns never runs on
  // half-filled lists; the scope exit puts it back even after an exception.
  auto handler = std::move(cbFindIn->OnChange);
  auto back = ScopeExit([&] { cbFindIn->OnChange = std::move(handler); });
  cbFindIn->Items()->Clear();
  FFindInColumns.clear();
  if (Grid != nullptr)
    for (int i = 0; i < Grid->VisibleColumns()->Count(); ++i) {
      TColumnEh* c = Grid->VisibleColumns()->ColumnAt(i);
      cbFindIn->Items()->Add(c->Title()->Caption());
      FFindInColumns.push_back(c);
    }
  cbFindIn->Items()->Add("<All>");
  // The null keeps this list index for index with the items, and "<All>" must stay last because
  // RebuildFindColumns recognises it by position.
  FFindInColumns.push_back(nullptr);
  // The entries are also the list's keys: only an entry can be chosen.
  cbFindIn->KeyItems()->Assign(cbFindIn->Items());
}

void TDBGridEhFindDlg::RebuildFindColumns() {
  FFindColumns->Clear();
  // With three visible columns the items are 0 to 3, last is 3, and choosing it adds columns 0, 1
  // and 2.
  const int last = cbFindIn->Items()->Count() - 1;
  if (cbFindIn->ItemIndex() < 0) cbFindIn->SetItemIndex(last);
  if (cbFindIn->ItemIndex() == last) {
    for (int i = 0; i < last; ++i) FFindColumns->Add(FFindInColumns[i]);
  } else {
    FFindColumns->Add(FFindInColumns[cbFindIn->ItemIndex()]);
  }
  // The old cursor may lie outside the new list, so the search starts afresh.
  cbTextChange(cbText);
}

void TDBGridEhFindDlg::cbFindInChange(TObject*) { RebuildFindColumns(); }

void TDBGridEhFindDlg::cbTextChange(TObject*) {
  FirstTry = true;
  // An upward search starts at the last column, 3 of four columns. With no columns it gives -1,
  // which bFindClick does not use because it returns first.
  ColumnCursor = cbFindDirection->ItemIndex() == kUp ? FFindColumns->Count() - 1 : 0;
}

String TDBGridEhFindDlg::CellTextFor(TColumnEh* Column) {
  if (cbUseFormat->Checked()) return Column->CellDisplayText();
  TField* f = Column->Field();
  return f != nullptr ? f->AsString() : String();
}

bool TDBGridEhFindDlg::Matches(const String& CellText, const String& Text) const {
  const bool exact = cbCharCase->Checked();
  const String cell = exact ? CellText : AnsiUpperCase(CellText);
  const String text = exact ? Text : AnsiUpperCase(Text);
  switch (cbMatchinType->ItemIndex()) {
    case kAnyPart: return cell.find(text) != String::npos;
    case kWholeField: return cell == text;
    // Compares only the start of the cell. A cell shorter than the text is unequal, and an empty
    // text matches every cell.
    default: return cell.compare(0, text.size(), text) == 0;
  }
}

void TDBGridEhFindDlg::bFindClick(TObject*) {
  // Holding Ctrl turns the direction round for this click: Up searches forwards, the other two
  // backwards.
  const bool reverse = GetKeyState(VK_CONTROL) < 0;
  const String text = cbText->Text();
  if (cbText->Items()->IndexOf(text) < 0) cbText->Items()->Add(text);
  if (Grid == nullptr || !Grid->HasDataSet() || !Grid->DataSource()->DataSet()->Active() ||
      FFindColumns->Count() == 0)
    return;
  TDataSet* d = Grid->DataSource()->DataSet();
  const int direction = cbFindDirection->ItemIndex();
  const bool backwards = (direction == kUp && !reverse) || (direction != kUp && reverse);
  const int lastColumn = FFindColumns->Count() - 1;
  // One cell on; false when the data set has no record that way.
  auto advance = [&] {
    if (!backwards) {
      // With three columns, going on from column 2 moves to column 0 of the next record; MoveBy
      // returns 0 when there is none, which ends the search.
      if (ColumnCursor >= lastColumn) {
        ColumnCursor = 0;
        return d->MoveBy(1) != 0;
      }
      ++ColumnCursor;
    } else {
      if (ColumnCursor <= 0) {
        ColumnCursor = lastColumn;
        return d->MoveBy(-1) != 0;
      }
      --ColumnCursor;
    }
    return true;
  };
  bool found = false;
  TColumnEh* foundColumn = nullptr;
  {
    d->DisableControls();
    auto enable = ScopeExit([d] { d->EnableControls(); });
    Grid->SaveTopPosition();
    // Only the first try of an "All" search jumps to the first record; later clicks go on from the
    // current one.
    if (direction == kAll && FirstTry) d->First();
    // The bounds are valid because an empty column list has already returned above.
    ColumnCursor = std::clamp(ColumnCursor, 0, lastColumn);
    // After a hit the cursor still stands on the found cell, so it must step on first or the same
    // cell would be found again.
    bool more = FirstTry || advance();
    // End of data stops only a forward search; a backward one ends when MoveBy cannot move.
    while (more && !d->IsEmpty() && !(!backwards && d->Eof())) {
      TColumnEh* c = FFindColumns->ColumnAt(ColumnCursor);
      if (Matches(CellTextFor(c), text)) {
        found = true;
        foundColumn = c;
        break;
      }
      more = advance();
    }
    // Only a miss goes back to the saved position; a hit leaves the found record current.
    if (!found) Grid->RestoreTopPosition();
  }
  if (found) {
    // Runs after the block above has enabled the controls again.
    Grid->SelectDataColumn(foundColumn->Index());
    FirstTry = false;
  } else {
    ShowMessage(Format(LoadResString(&SFindDialogStringNotFound), {text}));
  }
}

void TDBGridEhFindDlg::bCancelClick(TObject*) { Close(); }

void TDBGridEhFindDlg::KeyDown(Word& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  if (Key != VK_RETURN && Key != VK_ESCAPE) return;
  // A control that claims the key (a dropped-down list closing on Enter or Esc) keeps it.
  if (ActiveControl() != nullptr && ActiveControl()->Perform(CM_WANTSPECIALKEY, Key, 0) != 0) return;
  if (Key == VK_ESCAPE) {
    if (FormStyle() == fsStayOnTop) Close();
  } else {
    bFindClick(bFind);
    // Marks Enter as handled, so nothing further acts on it.
    Key = 0;
  }
  // The text as it stands has been searched for (or the dialog left): no change is pending
  // in the box, so a following Esc closes the dialog instead of undoing the typing.
  cbText->SetModified(false);
  cbText->DataLink()->ClearModified();
}

TDBGridEhFindDlg* GridFindDialog() {
  // Made without an owner, so the static pointer alone frees it; a call after FreeGridFindDialog
  // makes a new one.
  if (!Instance()) Instance() = std::make_unique<TDBGridEhFindDlg>(nullptr);
  return Instance().get();
}

void FreeGridFindDialog() { Instance().reset(); }

void ShowGridFindDialog(TCustomDBGridEh* Grid, const String& Text, const String&, TColumnsEhList*, bool Modal) {
  GridFindDialog()->OpenFor(Grid, Text, Modal);
}
