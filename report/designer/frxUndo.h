// The designer's undo and redo by whole-report snapshots, and its clipboard of report
// objects (a marker line, then the objects in the report file's XML form).
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Types.h"

class TMemoryStream;
class TfrxReport;
class TfrxCustomDesigner;

class TfrxUndoBuffer {
public:
  TfrxUndoBuffer();
  ~TfrxUndoBuffer();
  TfrxUndoBuffer(const TfrxUndoBuffer&) = delete;
  TfrxUndoBuffer& operator=(const TfrxUndoBuffer&) = delete;

  // The report with its children as a new newest snapshot.
  void PushUndoSnapshot(TfrxReport* Report);
  void PushRedoSnapshot(TfrxReport* Report);
  // The report taken again as the newest snapshot, in place of it: a change that finishes
  // the one before it (pasted objects put down) stays one undo step. A push when there is
  // none.
  void ReplaceNewestUndoSnapshot(TfrxReport* Report);
  // Loads the snapshot before the newest and drops the newest; nothing with fewer than
  // two snapshots.
  void RestoreUndo(TfrxReport* Report);
  // Loads the newest redo snapshot and drops it; nothing without one.
  void RestoreRedo(TfrxReport* Report);
  void ClearUndoList();
  void ClearRedoList();
  int UndoSnapshotCount() const { return static_cast<int>(FUndoList.size()); }
  int RedoSnapshotCount() const { return static_cast<int>(FRedoList.size()); }

private:
  std::vector<std::unique_ptr<TMemoryStream>> FUndoList, FRedoList;  // oldest first
};

// The text that starts a clipboard of report objects.
inline constexpr const char* frxClipboardMarker = "#FR3 clipboard#";

class TfrxClipboard {
public:
  explicit TfrxClipboard(TfrxCustomDesigner* ADesigner) : FDesigner(ADesigner) {}
  // The selected objects, placed relative to the selection's top-left corner; a band
  // selected without any of its children takes them along.
  void CopySelection();
  // Whether the clipboard holds report objects.
  bool HoldsObjects() const;
  // The clipboard's objects onto the current page, as far as the page may hold them; they
  // become the selection (the page when none could be pasted).
  void PasteObjects();
  TfrxCustomDesigner* Designer() const { return FDesigner; }

private:
  TfrxCustomDesigner* FDesigner;
};
