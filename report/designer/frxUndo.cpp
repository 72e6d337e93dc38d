/*
 * Undo keeps whole-report copies in memory streams, and the clipboard passes objects through the
 * system clipboard as text. The newest undo snapshot stands for the report as it is now, so
 * undoing loads the one before it, while redo loads its own newest. Neither restore fills the
 * opposite list; the caller pushes that snapshot itself. Copying writes positions relative to the
 * selection's corner, and pasting uses those positions to work out which pasted band an object
 * belongs to, so the two must agree on coordinates and on bands coming before their children.
 */
#include "report/designer/frxUndo.h"

#include <algorithm>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Clipbrd.h"
#include "report/model/frxBands.h"
#include "report/model/frxClass.h"
#include "report/model/frxCustomBases.h"
#include "report/model/frxDMPClass.h"
#include "report/model/frxDialogControl.h"
#include "report/model/frxPages.h"
#include "report/model/frxXMLSerializer.h"

// --- undo ---

TfrxUndoBuffer::TfrxUndoBuffer() = default;
// Defined here, where the stream class is complete: the header merely declares it, and the lists
// of unique_ptr need the full type to delete their streams.
TfrxUndoBuffer::~TfrxUndoBuffer() = default;

namespace {

std::unique_ptr<TMemoryStream> Snapshot(TfrxReport* Report) {
  auto stream = std::make_unique<TMemoryStream>();
  Report->SaveToStream(stream.get(), true, false);
  return stream;
}

void Load(TfrxReport* Report, TMemoryStream* Stream) {
  // Saving leaves the stream positioned after the data, so it is rewound before reading.
  Stream->SetPosition(0);
  Report->LoadFromStream(Stream);
}

}  // namespace

void TfrxUndoBuffer::PushUndoSnapshot(TfrxReport* Report) { FUndoList.push_back(Snapshot(Report)); }

void TfrxUndoBuffer::PushRedoSnapshot(TfrxReport* Report) { FRedoList.push_back(Snapshot(Report)); }

void TfrxUndoBuffer::ReplaceNewestUndoSnapshot(TfrxReport* Report) {
  // With an empty list nothing is dropped and the call works as a plain push.
  if (!FUndoList.empty()) FUndoList.pop_back();
  FUndoList.push_back(Snapshot(Report));
}

void TfrxUndoBuffer::RestoreUndo(TfrxReport* Report) {
  // With snapshots A and B, B being the current state, A is loaded and B dropped, leaving A as the
  // newest. A single snapshot has no earlier state to return to, and size() - 2 would wrap round.
  if (FUndoList.size() < 2) return;
  Load(Report, FUndoList[FUndoList.size() - 2].get());
  FUndoList.pop_back();
}

void TfrxUndoBuffer::RestoreRedo(TfrxReport* Report) {
  // One snapshot is enough here, unlike for undo, because the newest redo entry is itself the
  // state to load. It is dropped after loading, so a load that throws leaves the list as it was.
  if (FRedoList.empty()) return;
  Load(Report, FRedoList.back().get());
  FRedoList.pop_back();
}

void TfrxUndoBuffer::ClearUndoList() { FUndoList.clear(); }
void TfrxUndoBuffer::ClearRedoList() { FRedoList.clear(); }

// --- clipboard ---

namespace {

bool IsBand(TfrxComponent* c) { return dynamic_cast<TfrxBand*>(c) != nullptr; }

// Bands a page holds once.
bool IsSingleBand(TfrxComponent* c) {
  return dynamic_cast<TfrxReportTitle*>(c) != nullptr || dynamic_cast<TfrxReportSummary*>(c) != nullptr ||
         dynamic_cast<TfrxPageHeader*>(c) != nullptr || dynamic_cast<TfrxPageFooter*>(c) != nullptr ||
         dynamic_cast<TfrxColumnHeader*>(c) != nullptr || dynamic_cast<TfrxColumnFooter*>(c) != nullptr;
}

// Dialog objects go on pages that are not report pages, and other objects need a report page. A
// TfrxDMPPage takes its own memo and line views plus bands, so an ordinary report object is
// refused there; those two views are in turn refused on a plain report page.
bool FitsPage(TfrxComponent* c, TfrxPage* Page) {
  // Only report objects go on a page: text from elsewhere may name a page or a report.
  if (dynamic_cast<TfrxReportComponent*>(c) == nullptr) return false;
  bool dialogObject = dynamic_cast<TfrxDialogControl*>(c) != nullptr || dynamic_cast<TfrxDialogComponent*>(c) != nullptr;
  bool reportPage = dynamic_cast<TfrxReportPage*>(Page) != nullptr;
  bool dmpPage = dynamic_cast<TfrxDMPPage*>(Page) != nullptr;
  bool dmpObject = dynamic_cast<TfrxDMPMemoView*>(c) != nullptr || dynamic_cast<TfrxDMPLineView*>(c) != nullptr;
  if (dialogObject) return !reportPage;
  if (!reportPage) return false;
  if (dmpObject) return dmpPage;
  if (dmpPage) return IsBand(c);
  return true;
}

}  // namespace

void TfrxClipboard::CopySelection() {
  TfrxPage* page = FDesigner->Page();
  TfrxReport* report = FDesigner->Report();
  if (page == nullptr || report == nullptr) return;
  const auto& selected = FDesigner->SelectedObjects();
  auto isSelected = [&](TfrxComponent* c) { return std::find(selected.begin(), selected.end(), c) != selected.end(); };

  // The corner is the minimum of absolute positions, since selected objects may sit in different
  // bands. With a band at 100 and its memo at 110, both selected, the tops are written as 0 and
  // 10.
  double minX = 100000, minY = 100000;
  for (TfrxComponent* c : selected) {
    minX = std::min(minX, c->AbsLeft());
    minY = std::min(minY, c->AbsTop());
  }

  TStringStream out;
  TfrxXMLSerializer serializer(&out);
  serializer.SetOwner(report);
  auto write = [&](TfrxComponent* c) {
    // Positions are changed on a temporary copy, which leaves the report's own object alone.
    // Assign comes first because it would overwrite them. A class that cannot be created is left
    // out.
    std::unique_ptr<TfrxComponent> copy(CreateAs<TfrxComponent>(c->ClassType(), page));
    if (!copy) return;
    copy->Assign(c);
    copy->SetLeft(c->Left() - minX);
    copy->SetTop(c->AbsTop() - minY);
    serializer.WriteComponent(copy.get());
  };
  // Objects are written in the page's order, not the order of selection: pasting looks for a band
  // among the objects read before the child.
  for (TfrxComponent* c : page->AllObjects()) {
    if (!isSelected(c)) continue;
    write(c);
    // When some children are selected too, the loop reaches them by itself, and adding all of them
    // here would write those twice.
    if (IsBand(c) && std::none_of(c->Objects().begin(), c->Objects().end(), isSelected)) {
      std::vector<TfrxComponent*> children = c->Objects();
      for (TfrxComponent* child : children) write(child);
    }
  }
  Clipboard()->SetAsText(String(frxClipboardMarker) + "\n\r" + out.DataString());
}

bool TfrxClipboard::HoldsObjects() const {
  try {
    String text = Clipboard()->AsText();
    // The marker must be at the very start of the text. A clipboard that cannot be read counts as
    // holding no objects.
    return text.rfind(frxClipboardMarker, 0) == 0;
  } catch (...) {
    return false;
  }
}

void TfrxClipboard::PasteObjects() {
  TfrxPage* page = FDesigner->Page();
  TfrxReport* report = FDesigner->Report();
  auto& selection = FDesigner->SelectedObjects();
  selection.clear();
  if (page == nullptr || report == nullptr) return;

  TStringList lines;
  lines.SetText(Clipboard()->AsText());
  // Drops the marker line without looking at it; ask HoldsObjects before pasting.
  if (lines.Count() > 0) lines.Delete(0);
  TStringStream stream(lines.Text());
  TfrxXMLSerializer serializer(&stream);
  serializer.SetOwner(report);

  std::vector<TfrxComponent*> pasted;
  while (stream.Position() < stream.Size()) {
    TfrxComponent* obj = nullptr;
    try {
      obj = serializer.ReadComponent(report);
    } catch (const std::exception&) {
      break;  // what was read before stays pasted
    }
    if (obj == nullptr) break;

    if (IsSingleBand(obj)) {
      // The list is taken afresh for each object, so a title pasted a moment ago blocks a second
      // one from the same clipboard. Children of a refused band are still read, and go to another
      // pasted band that covers them or to the page.
      auto all = page->AllObjects();
      if (std::any_of(all.begin(), all.end(), [&](TfrxComponent* c) { return c != obj && c->ClassType() == obj->ClassType(); })) {
        delete obj;
        continue;
      }
    }
    if (!FitsPage(obj, page)) {
      delete obj;
      continue;
    }

    pasted.push_back(obj);
    TfrxComponent* parent = page;
    if (!IsBand(obj))
      for (auto it = pasted.rbegin(); it != pasted.rend(); ++it) {
        TfrxComponent* band = *it;
        // Searches from the latest pasted band backwards; the lower edge is excluded. With a band
        // at 0 of height 50, a memo at 10 goes into it, while one at 50 does not. Tops then change
        // from selection-relative to band-relative.
        if (IsBand(band) && band->Top() <= obj->Top() && obj->Top() < band->Top() + band->Height()) {
          parent = band;
          obj->SetTop(obj->Top() - band->Top());
          break;
        }
      }
    obj->SetParent(parent);
    obj->CreateUniqueName();
    FDesigner->Objects().push_back(obj);
    // Objects placed in a pasted band are not selected themselves; the band stands for them.
    if (parent == page) selection.push_back(obj);
  }
  if (selection.empty()) selection.push_back(page);
}
