// The grid's copy, cut, paste and delete commands on its selection.
#include <algorithm>

#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhImpExp.h"
#include "eh/grid/DBGridEhInternal.h"
#include "eh/grid/GridResStrings.h"
#include "platform/rtl/DialogService.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Clipbrd.h"

UINT GridClipboardFormatInterchange() {
  static const UINT format = RegisterClipboardFormat("VCLDBIF");
  return format;
}

UINT GridClipboardFormatCsv() {
  static const UINT format = RegisterClipboardFormat("Csv");
  return format;
}

UINT GridClipboardFormatRtf() {
  static const UINT format = RegisterClipboardFormat("Rich Text Format");
  return format;
}

namespace {
TDataSet* GridDataSet(TCustomDBGridEh* Grid) {
  return Grid != nullptr && Grid->DataSource() != nullptr ? Grid->DataSource()->DataSet() : nullptr;
}

String Export(TClass Exporter, TCustomDBGridEh* Grid, bool WholeGrid, bool Terminate) {
  TStringStream out("");
  ExportGridToStream(Exporter, Grid, &out, WholeGrid);
  String bytes = out.DataString();
  if (Terminate) bytes.push_back('\0');
  return bytes;
}
}  // namespace

// The four exports are finished before the clipboard is emptied, so an exporter that throws leaves
// the old clipboard contents in place. Controls are off in the meantime, and the guard turns them
// on again on an exception too.
void GridCopyToClipboard(TCustomDBGridEh* Grid, bool WholeGrid) {
  TDataSet* d = GridDataSet(Grid);
  if (d == nullptr) return;
  d->DisableControls();
  auto enable = ScopeExit([d] { d->EnableControls(); });
  // Terminate is true here, so the string holds at least its 0 byte and text.size() - 1 below
  // cannot wrap round, even when the export is empty.
  const String text = Export(TDBGridEhExportAsText::StaticClass(), Grid, WholeGrid, true);
  const String csv = Export(TDBGridEhExportAsCSV::StaticClass(), Grid, WholeGrid, true);
  const String rtf = Export(TDBGridEhExportAsRTF::StaticClass(), Grid, WholeGrid, true);
  const String interchange = Export(TDBGridEhExportAsVCLDBIF::StaticClass(), Grid, WholeGrid, false);
  TClipboard* c = Clipboard();
  c->Clear();
  // The text format is the text itself; its terminating 0 byte is the platform's to add.
  c->AddFormat(CF_TEXT, text.substr(0, text.size() - 1));
  c->AddFormat(GridClipboardFormatCsv(), csv);
  c->AddFormat(GridClipboardFormatRtf(), rtf);
  c->AddFormat(GridClipboardFormatInterchange(), interchange);
}

// The copy comes first, so if it throws, nothing is deleted. If the user answers the delete
// question with Cancel, the records stay but the copy is already on the clipboard.
void GridCutToClipboard(TCustomDBGridEh* Grid, bool WholeGrid) {
  GridCopyToClipboard(Grid, WholeGrid);
  GridDeleteSelection(Grid, WholeGrid);
}

// Interchange data is preferred to text because GridCopyToClipboard puts both on the clipboard.
// ImportAll is passed on to the importer unchanged.
void GridPasteFromClipboard(TCustomDBGridEh* Grid, bool ImportAll) {
  if (GridDataSet(Grid) == nullptr) return;
  TClipboard* c = Clipboard();
  if (c->HasFormat(GridClipboardFormatInterchange())) {
    TStringStream in(c->AsFormat(GridClipboardFormatInterchange()));
    ImportGridFromStream(TDBGridEhImportAsVCLDBIF::StaticClass(), Grid, &in, ImportAll);
  } else if (c->HasText()) {
    String text = c->AsText();
    // Whatever follows a terminating 0 byte is not part of the text.
    if (const auto zero = text.find('\0'); zero != String::npos) text.erase(zero);
    TStringStream in(text);
    ImportGridFromStream(TDBGridEhImportAsText::StaticClass(), Grid, &in, ImportAll);
  }
}

namespace {
// Leaves the record in edit state for the caller to post. CanModify(false) only asks and starts no
// edit; the edit starts here, at the first cell that can be cleared, so a record without such a
// cell is not touched. The state is tested again after Edit() before anything is cleared.
void ClearCells(TDataSet* d, const std::vector<TColumnEh*>& Columns) {
  for (TColumnEh* c : Columns) {
    if (!c->CanModify(false)) continue;
    TField* f = c->BoundField();
    if (f == nullptr) continue;
    // A lookup cell is cleared through all of its key fields.
    const TLookupKeyEh target = TLookupKeyEh::OfCell(f);
    if (!target.Complete() || !d->CanModify()) continue;
    if (d->State() != dsEdit && d->State() != dsInsert) d->Edit();
    if (d->State() == dsEdit || d->State() == dsInsert) target.Clear();
  }
}
}  // namespace

// WholeGrid overrides the present selection. Rows and everything selections delete records, while
// rectangles and columns empty cells record by record through ClearCells and post each record.
void GridDeleteSelection(TCustomDBGridEh* Grid, bool WholeGrid) {
  TDataSet* d = GridDataSet(Grid);
  if (d == nullptr) return;
  TDBGridEhSelection* s = Grid->Selection();
  const TDBGridEhSelectionType type = WholeGrid ? SelectionAll : s->SelectionType();
  if (type == SelectionNone) return;
  if (Grid->Options().Contains(dgoConfirmDelete)) {
    String question;
    if (type == SelectionRows)
      question = LoadResString(s->Rows()->Count() < 2 ? &SDeleteRecordQuestion : &SDeleteMultipleRecordsQuestion);
    else if (type == SelectionRectangle)
      question = LoadResString(&SClearSelectedCellsEh);
    if (!question.empty() && MessageDlg(question, mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}) != mrOk) return;
  }
  Grid->SaveTopPosition();
  d->DisableControls();
  auto enable = ScopeExit([d] { d->EnableControls(); });
  // A record that could not be cleared keeps its values, and the grid goes back to where it
  // was before the error is shown.
  const auto clearing = [&](auto&& Walk) {
    try {
      Walk();
    } catch (...) {
      // A second error during this clean-up is swallowed, so that the throw below passes on the
      // first one, which is the real cause.
      try {
        if (d->State() == dsEdit || d->State() == dsInsert) d->Cancel();
        Grid->RestoreTopPosition();
      } catch (...) {
      }
      throw;
    }
    Grid->RestoreTopPosition();
  };
  switch (type) {
    case SelectionRows: {
      // The bookmarks are copied out first, so the loop does not depend on the selection's own row
      // list while records disappear. Bookmarks that are no longer valid are passed over.
      std::vector<TBookmarkStr> marks;
      for (int i = 0; i < s->Rows()->Count(); ++i) marks.push_back(s->Rows()->BookmarkAt(i));
      for (const TBookmarkStr& b : marks)
        if (d->BookmarkValid(b)) {
          d->GotoBookmark(b);
          d->Delete();
        }
      s->Clear();
      break;
    }
    case SelectionRectangle: {
      TDBGridEhSelectionRect* r = s->Rect();
      std::vector<TColumnEh*> columns;
      for (int i = r->GetLeftCol(); i <= r->GetRightCol(); ++i)
        if (i >= 0 && i < Grid->Columns()->Count() && Grid->Columns()->ColumnAt(i)->Visible())
          columns.push_back(Grid->Columns()->ColumnAt(i));
      const TBookmarkStr bottom = r->GetBottomRow();
      clearing([&] {
        d->GotoBookmark(r->GetTopRow());
        while (!d->Eof()) {
          ClearCells(d, columns);
          // Compared before Post, because posting can move the record to another place in an
          // ordered data set. The bottom record is still cleared and posted before the loop ends.
          const bool last = d->CompareBookmarks(d->GetBookmark(), bottom) == 0;
          if (d->State() == dsEdit || d->State() == dsInsert) d->Post();
          if (last) break;
          d->Next();
        }
      });
      break;
    }
    case SelectionColumns: {
      std::vector<TColumnEh*> columns;
      for (int i = 0; i < s->Columns()->Count(); ++i) columns.push_back(s->Columns()->ColumnAt(i));
      clearing([&] {
        for (d->First(); !d->Eof(); d->Next()) {
          ClearCells(d, columns);
          if (d->State() == dsEdit || d->State() == dsInsert) d->Post();
        }
      });
      break;
    }
    case SelectionAll:
      // There is no Next() here: after Delete() the data set stands on the following record. The
      // loop ends when no record is left.
      d->First();
      while (!d->IsEmpty() && !d->Eof()) d->Delete();
      s->Clear();
      break;
    default: break;
  }
}

// --- what the grid's commands may do now ---

bool TCustomDBGridEh::CanCopy() {
  return FDataLink->Active() && Selection()->SelectionType() != SelectionNone;
}

bool TCustomDBGridEh::CanCut() { return CanCopy() && CanDelete(); }

// Needs an open, writable data set and either interchange data or text on the clipboard, the same
// two kinds that GridPasteFromClipboard reads.
bool TCustomDBGridEh::CanPaste() {
  if (!FDataLink->Active() || ReadOnly() || !FDataLink->DataSet()->CanModify()) return false;
  // Pasting over the current record changes it; into a new record it only fills it.
  if (FDataLink->DataSet()->State() != dsInsert && !FAllowedOperations.Contains(aoUpdateEh)) return false;
  return Clipboard()->HasFormat(GridClipboardFormatInterchange()) || Clipboard()->HasText();
}

// The permission asked for depends on the selection: deleting rows needs aoDeleteEh, clearing
// cells needs aoUpdateEh. A grid that may update but not delete can therefore clear a rectangle
// but not remove rows.
bool TCustomDBGridEh::CanDelete() {
  if (!FDataLink->Active() || ReadOnly()) return false;
  TDataSet* d = FDataLink->DataSet();
  if (d->IsEmpty() || !d->CanModify()) return false;
  // Whole records go away for a rows or everything selection; cells are only cleared for a
  // rectangle or columns.
  switch (Selection()->SelectionType()) {
    case SelectionRows:
    case SelectionAll: return FAllowedOperations.Contains(aoDeleteEh);
    case SelectionRectangle:
    case SelectionColumns: return FAllowedOperations.Contains(aoUpdateEh);
    default: return false;
  }
}

bool TCustomDBGridEh::CanSelectAll() {
  return FDataLink->Active() && !FDataLink->DataSet()->IsEmpty() && AllowedSelections().Contains(SelectionAll);
}
