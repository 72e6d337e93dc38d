// A plain data controller with columns as items, filled from a table of values, that logs
// every update-info object it reports.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "suite/data/cxData.h"
#include "suite/data/cxDataControllerInfo.h"
#include "suite/data/cxDataSummary.h"

namespace cxtest {

// Test columns and a controller that uses them as its items, so data tests can run without a
// visual control. A test adds columns first, then fills the records by column index, and reads the
// outcome back as short strings. Update notifications go into a log of strings in the same way,
// once logging is started.
class TColumn : public TObject {
public:
  TColumn(int AId, String ACaption) : ID(AId), Caption(std::move(ACaption)) {}
  int ID;
  String Caption;
  bool SortByDisplayText = false;
};

class TTestDataController : public TcxDataController {
public:
  using TcxDataController::TcxDataController;

  // Owns the columns, while the controller is handed plain pointers; each column is allocated
  // separately, so its address survives growth of the vector.
  std::vector<std::unique_ptr<TColumn>> Columns;
  std::vector<String> Log;

  int GetItemID(TObject* AItem) override { return AItem ? static_cast<TColumn*>(AItem)->ID : -1; }
  String GetItemCaption(TObject* AItem) override { return AItem ? static_cast<TColumn*>(AItem)->Caption : String(); }
  // The column's flag can only switch this on: a true ADefault wins over a false flag.
  bool GetItemSortByDisplayText(int AItemIndex, bool ADefault) override {
    return static_cast<TColumn*>(GetItem(AItemIndex))->SortByDisplayText || ADefault;
  }

  int AddColumn(const String& ACaption, TcxValueTypeClass AType) {
    // IDs start at 100, so the column at index 0 has ID 100 and a test that confuses the two
    // fails.
    Columns.push_back(std::make_unique<TColumn>(int(Columns.size()) + 100, ACaption));
    AddItem(Columns.back().get());
    int index = GetItemCount() - 1;
    ChangeValueTypeClass(index, AType);
    return index;
  }

  // Replaces the records by the rows given (one value per column).
  void Fill(const std::vector<std::vector<Variant>>& ARows) {
    BeginUpdate();
    // Going through zero drops the old records first, so a row with fewer values than columns does
    // not keep earlier ones.
    SetRecordCount(0);
    SetRecordCount(int(ARows.size()));
    for (size_t r = 0; r < ARows.size(); ++r)
      for (size_t c = 0; c < ARows[r].size(); ++c) SetValue(int(r), int(c), ARows[r][c]);
    EndUpdate();
  }

  // Called after the setup, it keeps the setup's own notifications out of the log.
  void StartLogging() {
    Log.clear();
    OnUpdateControl = [this](TcxUpdateControlInfo* AInfo) { Log.push_back(Describe(AInfo)); };
  }

  // The first matching cast decides the text; a focused row moving from 0 to 2 gives "row 0>2".
  static String Describe(TcxUpdateControlInfo* AInfo) {
    if (auto* d = dynamic_cast<TcxDataChangedInfo*>(AInfo))
      return "data " + std::to_string(int(d->Kind)) + " " + std::to_string(d->ItemIndex) + " " +
             std::to_string(d->RecordIndex);
    if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo)) return "layout";
    if (auto* u = dynamic_cast<TcxUpdateRecordInfo*>(AInfo)) return "record " + std::to_string(u->RecordIndex);
    if (auto* f = dynamic_cast<TcxFocusedRowChangedInfo*>(AInfo))
      return "row " + std::to_string(f->PrevFocusedRowIndex) + ">" + std::to_string(f->FocusedRowIndex);
    if (auto* f = dynamic_cast<TcxFocusedRecordChangedInfo*>(AInfo))
      return "focus " + std::to_string(f->PrevFocusedRecordIndex) + ">" + std::to_string(f->FocusedRecordIndex);
    if (auto* s = dynamic_cast<TcxSelectionChangedInfo*>(AInfo)) {
      String text = "selection";
      for (int row : s->RowIndexes) text += " " + std::to_string(row);
      return text;
    }
    if (dynamic_cast<TcxSearchChangedInfo*>(AInfo)) return "search";
    if (dynamic_cast<TcxBookmarkChangedInfo*>(AInfo)) return "bookmark";
    return "?";
  }

  // Expands every group, level by level.
  void ExpandAll() {
    // The row count is read again on each pass, so rows revealed below an expanded group are
    // visited too, nested groups included.
    for (int row = 0; row < GetRowCount(); ++row) {
      TcxRowInfo info = GetRowInfo(row);
      if (info.Level < Groups()->GetLevelCount() && !info.Expanded) Groups()->ChangeExpanding(row, true, true);
    }
  }

  // The records of the rows, as "r0 r1 ..." (group rows as "g<level>:<first record>").
  String Rows() {
    String text;
    for (int row = 0; row < GetRowCount(); ++row) {
      TcxRowInfo info = GetRowInfo(row);
      if (!text.empty()) text += " ";
      // A level below the level count marks a group row. An expanded top group over records 0 and
      // 2, then a collapsed one starting at 1, reads "g0+:0 0 2 g0:1".
      if (info.Level < Groups()->GetLevelCount())
        text += "g" + std::to_string(info.Level) + (info.Expanded ? "+" : "") + ":" + std::to_string(info.RecordIndex);
      else
        text += std::to_string(info.RecordIndex);
    }
    return text;
  }

  // The values of one item in row order (data rows only).
  String Column(int AItemIndex) {
    String text;
    for (int row = 0; row < GetRowCount(); ++row) {
      TcxRowInfo info = GetRowInfo(row);
      if (info.Level < Groups()->GetLevelCount()) continue;
      if (!text.empty()) text += ",";
      // Nulls are spelled out, so they differ from empty strings.
      Variant v = GetValue(info.RecordIndex, AItemIndex);
      text += v.IsNull() ? String("null") : VarToStr(v);
    }
    return text;
  }
};

inline std::unique_ptr<TTestDataController> NewController() {
  return TcxCustomDataController::New<TTestDataController>();
}

}  // namespace cxtest
