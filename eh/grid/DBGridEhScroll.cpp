// The grid's record window: the link's buffer holds the records that fit in the client
// height, each shown on its own raw row, and scrolling (keys, wheel, scroll bar, dragging
// outside the grid) moves the data set rather than a pixel offset.
#include <algorithm>
#include <set>
#include <cstdlib>

#include "eh/editors/ToolCtrlsEh.h"
#include "eh/grid/DBGridEh.h"
#include "eh/grid/DBGridEhInternal.h"
#include "eh/grid/DBGridEhTypeInfo.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "eh/grid/DBGridEhFindDlg.h"
#include "platform/ui/Messages.h"

TRAVEL_IMPLEMENT_CLASS(TDBGridEhScrollBar, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TVertDBGridEhScrollBar, TDBGridEhScrollBar)
TRAVEL_IMPLEMENT_ENUM_TYPEINFO(TScrollBarVisibleModeEh, "sbAlwaysShowEh", "sbNeverShowEh", "sbAutoShowEh")

TRAVEL_PUBLISHED(TDBGridEhScrollBar) {
  using B = TDBGridEhScrollBar;
  P.Property("ExtScrollBar", &B::ExtScrollBar, &B::SetExtScrollBar);
  P.Property("Tracking", &B::Tracking, &B::SetTracking).Default(false);
  P.Property("Visible", &B::Visible, &B::SetVisible).Default(true);
}

// The mode says all that Visible says, so only the mode is stored.
TRAVEL_PUBLISHED(TVertDBGridEhScrollBar) {
  P.Inherited("Visible").Stored(false);
  P.Property("VisibleMode", &TVertDBGridEhScrollBar::VisibleMode, &TVertDBGridEhScrollBar::SetVisibleMode)
      .Default(sbAutoShowEh);
}

TShortCut GridIncSearchKey = ShortCut('F', TShiftState{ssCtrl});
TShortCut GridIncSearchNextKey = ShortCut(VK_RETURN, TShiftState{ssCtrl});
TShortCut GridIncSearchPriorKey = ShortCut(VK_RETURN, TShiftState{ssCtrl, ssShift});
TShortCut GridCopyPreviousValueKey = ShortCut(222, TShiftState{ssCtrl});
TShortCut GridFindDialogKey = ShortCut('F', TShiftState{ssCtrl});
int GridIncSearchTimeout = 1500;
TColor GridIncSearchColor = static_cast<TColor>(0x00FFFF);  // yellow
TColor GridIncSearchTextColor = static_cast<TColor>(0);
TGridFindDialogProc GridFindDialogHook = ShowGridFindDialog;

TFont* GridSortNumberFont() {
  // Made once and kept for the program's life; the program may change it.
  static TFont* font = [] {
    auto* f = new TFont();
    f->SetName("Arial");
    f->SetHeight(1 - kSortMarkerHeight);
    return f;
  }();
  return font;
}

// ---------------------------------------------------------------------------------------
// TDBGridEhScrollBar

void TDBGridEhScrollBar::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TDBGridEhScrollBar*>(Source)) {
    SetVisible(s->Visible());
    SetTracking(s->Tracking());
    SetExtScrollBar(s->ExtScrollBar());
    return;
  }
  TPersistent::Assign(Source);
}

void TDBGridEhScrollBar::SetVisibleMode(TScrollBarVisibleModeEh Value) {
  if (FExtScrollBar != nullptr) FExtScrollBar->SetVisible(Value != sbNeverShowEh);
  if (Value == FVisibleMode) return;
  FVisibleMode = Value;
  if (FGrid == nullptr) return;
  if (FKind == 1) FGrid->UpdateVertScrollBar();
  FGrid->RebuildLayout();
}

namespace {
// The scroll-bar controls whose window procedure a grid has taken over.
std::set<TScrollBar*>& HookedBars() {
  static std::set<TScrollBar*> bars;
  return bars;
}
}  // namespace

TDBGridEhScrollBar::~TDBGridEhScrollBar() {
  // The grid detaches its bars before it goes; this is for a bar object freed on its own.
  if (FExtScrollBar != nullptr && HookedBars().erase(FExtScrollBar) != 0)
    FExtScrollBar->WindowProc = std::move(FExtOwnProc);
}

void TDBGridEhScrollBar::SetExtScrollBar(TScrollBar* Value) {
  if (Value == FExtScrollBar) return;
  const bool designing = FGrid != nullptr && FGrid->ComponentState().Contains(csDesigning);
  if (Value != nullptr && !designing && HookedBars().count(Value) != 0)
    throw Exception("Possible " + Value->Name() + " already attached to the other control.");
  if (FExtScrollBar != nullptr) {
    if (!designing) {
      // No procedure to give back: the bar is being freed and is no whole control any more.
      if (FExtOwnProc) FExtScrollBar->WindowProc = std::move(FExtOwnProc);
      HookedBars().erase(FExtScrollBar);
    }
    if (FGrid != nullptr) FExtScrollBar->RemoveFreeNotification(FGrid);
  }
  FExtScrollBar = Value;
  if (Value != nullptr) {
    if (FGrid != nullptr) Value->FreeNotification(FGrid);
    if (!designing) {
      FExtOwnProc = Value->WindowProc;
      Value->WindowProc = [this](TMessage& m) { ExternalBarWindowProc(m); };
      HookedBars().insert(Value);
    }
    Value->SetVisible(Visible());
  }
  if (FGrid != nullptr && !FGrid->ComponentState().Contains(csDestroying)) {
    FGrid->FVertInfoSet = false;
    if (FKind == 1 && FGrid->HandleAllocated()) FGrid->UpdateVertScrollBar();
    // The layout decides whether the window keeps a horizontal bar of its own.
    if (FGrid->HandleAllocated() || FKind == 0) FGrid->RebuildLayout();
  }
}

void TDBGridEhScrollBar::ExternalBarWindowProc(TMessage& Message) {
  // The bar's scroll notifications scroll the grid.
  if (FGrid != nullptr && (Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL)) {
    TMessage m = Message;
    m.Msg = FKind == 1 ? WM_VSCROLL : WM_HSCROLL;
    FGrid->Dispatch(m);
  }
  if (FExtOwnProc) FExtOwnProc(Message);
}

bool TDBGridEhScrollBar::BarShown() const {
  if (FExtScrollBar != nullptr) return FExtScrollBar->Visible();
  if (!Visible() || FGrid == nullptr || !FGrid->HandleAllocated()) return false;
  SCROLLBARINFO info;
  if (!GetScrollBarInfo(FGrid->Handle(), FKind == 1 ? OBJID_VSCROLL : OBJID_HSCROLL, info)) return false;
  return (info.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0;
}

bool TDBGridEhScrollBar::ReadScrollInfo(SCROLLINFO& Info) const {
  if (FExtScrollBar != nullptr)
    return FExtScrollBar->HandleAllocated() && GetScrollInfo(FExtScrollBar->Handle(), SB_CTL, Info);
  if (FGrid == nullptr || !FGrid->HandleAllocated()) return false;
  return GetScrollInfo(FGrid->Handle(), FKind == 1 ? SB_VERT : SB_HORZ, Info);
}

// ---------------------------------------------------------------------------------------
// Rows of the record window

namespace {
int LineOf(const TCustomDBGridEh* g) {
  return g->Options().Contains(dgoRowLines) ? g->GridLineWidth() : 0;
}
}  // namespace

int TCustomDBGridEh::VisibleDataRowCount() {
  const int rows = VisibleRowCount();
  if (FFooterRowCount > 0) return std::max(1, rows - FFooterRowCount - 1);
  return rows;
}

int TCustomDBGridEh::WindowRecordCount() const {
  if (!FDataLink->Active()) return 0;
  return FullScrollView() ? FMemTable->RowCount() : FDataLink->RecordCount();
}

int TCustomDBGridEh::DataRowCount() const {
  if (FFooterRowCount > 0) return RowCount() - FFooterRowCount - FHeaderRows - 1;
  return RowCount() - FHeaderRows;
}

TGridRect TCustomDBGridEh::DataCellRange() const {
  const int records = std::max(0, std::min(DataRowCount(), WindowRecordCount()));
  return TGridRect{FixedCols(), FHeaderRows, ColCount() - 1, FHeaderRows + records - 1};
}

TRect TCustomDBGridEh::DataRect() {
  const TGridRect cells = DataCellRange();
  TGridDrawInfo di;
  CalcDrawInfo(di);
  const TGridAxisDrawInfo& v = di.Vert;
  // The rows scrolled out above take no room; the rows below the client are cut off.
  int bottom = v.FixedBoundary;
  for (int r = std::max(cells.Top, v.FirstGridCell); r <= cells.Bottom && bottom < v.GridBoundary; ++r)
    bottom += v.GetExtent(r) + v.EffectiveLineWidth;
  const int left = di.Horz.FixedBoundary;
  return MirrorRect(TRect{left, v.FixedBoundary, std::max(left, di.Horz.GridBoundary),
                          std::max(v.FixedBoundary, std::min(bottom, v.GridBoundary))});
}

void TCustomDBGridEh::SyncRowCount() {
  if (FDataLink == nullptr) return;
  const int oldRows = RowCount();
  if (FHeaderRows >= RowCount()) SetRowCount(FHeaderRows + 1);
  SetFixedRows(FHeaderRows);
  const int line = LineOf(this);
  const int pitch = DefaultRowHeight() + line;
  const bool titles = FOptions.Contains(dgoTitles);
  const int titleHeight = titles ? RowHeights(0) : 0;
  int h = titles ? titleHeight + line : 0;
  for (int r = titles ? 1 : 0; r < FHeaderRows; ++r) h += pitch;
  if (FFooterRowCount > 0) h += pitch * FFooterRowCount + line;
  // Every row back to the default height; the title row keeps its own.
  SetDefaultRowHeight(DefaultRowHeight());
  if (titles) SetRowHeights(0, titleHeight);
  if (FullScrollView()) {
    FullScrollSyncRowCount();
    return;
  }
  SetTopRow(FixedRows());
  const int client = ClientHeight();
  if (FDataLink->Active() && FDataLink->RecordCount() > 0 && HandleAllocated()) {
    FDataLink->SetBufferCount(std::max(1, (client - h) / std::max(1, pitch)));
    const int n = FDataLink->RecordCount();
    h += n * pitch;
    if (FFooterRowCount == 0) {
      SetRowCount(n + FHeaderRows);
    } else {
      SetRowCount(n + FHeaderRows + FFooterRowCount + 1);
      SetRowHeights(n + FHeaderRows, std::max(0, client - h));
    }
    UpdateActive();
  } else {
    SetRowCount(FHeaderRows + 1);
    h += pitch;
    if (FFooterRowCount > 0 && HandleAllocated()) {
      SetRowCount(FHeaderRows + 1 + FFooterRowCount + 1);
      SetRowHeights(FHeaderRows + 1, std::max(0, client - h));
    }
  }
  if (RowCount() != oldRows) Invalidate();
}

void TCustomDBGridEh::UpdateActive() {
  if (FullScrollView()) {
    FullScrollUpdateActive();
    return;
  }
  if (!FSearchPositioning) StopIncrementalSearch();
  if (!FDataLink->Active() || !HandleAllocated() || ComponentState().Contains(csLoading)) return;
  const int row = FDataLink->ActiveRecord() + FHeaderRows;
  if (row >= RowCount() || row == Row()) return;
  TFlagGuard g(FInUpdateActive, true);
  if (!FOptions.Contains(dgoAlwaysShowEditor)) HideEditor();
  MoveColRow(ColumnKeptOnRecordMove(), row, false, false);
  InvalidateEditor();
}

int TCustomDBGridEh::ColumnKeptOnRecordMove() const {
  // A data column stays current, a frozen one too; the indicator is no current column.
  if (Col() >= FIndicatorCols && Col() < ColCount()) return Col();
  return std::min(std::max(Col(), FixedCols()), ColCount() - 1);
}

void TCustomDBGridEh::BeginRecordPeek(int DataRow) {
  if (FullScrollView()) {
    if (FMemPeek) FMemTable->EndRecordPeek();
    FMemTable->BeginRecordPeek(DataRow);
    FMemPeek = true;
    FMemPeekRow = DataRow;
    return;
  }
  if (FPeekSaved < 0) FPeekSaved = FDataLink->ActiveRecord();
  FDataLink->SetActiveRecord(DataRow);
}

void TCustomDBGridEh::EndRecordPeek() {
  if (FMemPeek) {
    FMemPeek = false;
    FMemPeekRow = -1;
    if (FMemTable != nullptr) FMemTable->EndRecordPeek();
    return;
  }
  if (FPeekSaved < 0) return;
  FDataLink->SetActiveRecord(FPeekSaved);
  FPeekSaved = -1;
}

int TCustomDBGridEh::ReadableDataRow() const {
  // The memory table peeks at a record without moving the link's own window.
  if (FMemPeek) return FMemPeekRow;
  if (FullScrollView()) return FMemTable->CurrentRow();
  return FDataLink->ActiveRecord();
}

bool TCustomDBGridEh::RowIsCurrent(int DataRow) const {
  if (FullScrollView()) return FMemTable->CurrentRow() == DataRow;
  // While another record is peeked at, the current one is the record put aside.
  return (FPeekSaved >= 0 ? FPeekSaved : FDataLink->ActiveRecord()) == DataRow;
}

// --- data link events ---

void TCustomDBGridEh::DataLinkActivated(bool Active) {
  if (!Active) HideEditor();
  FSelection->DataLinkActivated(Active);
  FSumList->AttachDataSet(HasDataSet() ? DataSource()->DataSet() : nullptr);
  for (int i = 0; i < FColumns->Count(); ++i) FColumns->ColumnAt(i)->FField = nullptr;
  FColumns->ClearValueLists();
  RebuildLayout();
  UpdateVertScrollBar();
  LookupMemTable();
}

void TCustomDBGridEh::UpdateVertScrollBarAndFit() {
  const bool shown = FVertScrollBar.Made() && FVertScrollBar->BarShown();
  UpdateVertScrollBar();
  // The bar takes or gives back client width that fitted columns share.
  if (FVertScrollBar.Made() && shown != FVertScrollBar->BarShown() && FAutoFitColWidths &&
      !ComponentState().Contains(csDesigning))
    PostLayout();
}

void TCustomDBGridEh::DataChanged() {
  if (!HandleAllocated()) return;
  // While the grid is designed its sum list leaves the data set's handlers alone: the grid
  // has the totals counted again. Counting walks the records, so only a data set in browse
  // mode is counted (a walk would post or drop a record being edited; the totals follow
  // once it is posted), and the record that was current is current again afterwards. The
  // walk and the way back report changes of the data again, which must not count anew.
  TDataSet* counted = FSumList->DataSet();
  if (ComponentState().Contains(csDesigning) && FSumList->Active() && !FInDesignRecount && counted != nullptr &&
      counted->State() == dsBrowse) {
    TFlagGuard recounting(FInDesignRecount, true);
    const TBookmarkStr here = counted->GetBookmark();
    counted->DisableControls();
    auto enable = ScopeExit([counted] { counted->EnableControls(); });
    FSumList->RecomputeAll();
    if (!here.empty() && counted->BookmarkValid(here)) counted->GotoBookmark(here);
  }
  SyncRowCount();
  UpdateVertScrollBarAndFit();
  UpdateActive();
  InvalidateEditor();
  Invalidate();
}

void TCustomDBGridEh::RecordChanged(TField* Field) {
  if (!HandleAllocated()) return;
  // The editor shows the field again when it changed under it (or the edit was reset).
  if (EditorMode() && InplaceEditor() != nullptr && !FDataLink->InUpdateData()) {
    TColumnEh* c = CurrentColumn();
    if (Field == nullptr || (c != nullptr && c->BoundField() == Field)) {
      // Only a text that differs from the one the editor last read replaces it (a change
      // that leaves it as it was keeps the user's caret); the new text is not selected.
      const String before = FEditText, beforeRead = FEditTextRead;
      const Variant beforeValue = FEditValue;
      const bool beforeChanged = FEditValueChanged;
      const String now = GetEditText(Col(), Row());
      FEditText = before;
      FEditValue = beforeValue;
      FEditValueChanged = beforeChanged;
      FEditTextRead = beforeRead;
      if (now != before) {
        InplaceEditor()->UpdateContents();
        InplaceEditor()->SelectAll();
        InplaceEditor()->SetSelStart(InplaceEditor()->SelLength());
      }
    }
  }
  if (Field == nullptr) {
    Invalidate();
    return;
  }
  for (int i = 0; i < FColumns->Count(); ++i)
    if (FColumns->ColumnAt(i)->FField == Field) {
      InvalidateRow(Row());
      break;
    }
}

void TCustomDBGridEh::RecordWindowScrolled(int Distance) {
  if (!HandleAllocated()) return;
  if (FullScrollView()) {
    FullScrollUpdateActive();
    return;
  }
  const int oldRow = Row();
  if (FDataLink->ActiveRecord() >= RowCount() - FHeaderRows) SyncRowCount();
  UpdateVertScrollBarAndFit();
  UpdateActive();
  if (Distance != 0) {
    HideEditor();
    auto showEditor = ScopeExit([this] {
      if (FOptions.Contains(dgoAlwaysShowEditor)) ShowEditor();
    });
    if (VisibleDataRowCount() < std::abs(Distance)) {
      Invalidate();
      return;
    }
    // The rows that still show keep their pixels: they move by the records scrolled, and
    // only the rows uncovered are painted.
    const int pitch = DefaultRowHeight() + LineOfRows();
    TGridDrawInfo di;
    CalcDrawInfo(di);
    TRect area{0, di.Vert.FixedBoundary, ClientWidth(), ClientHeight()};
    if (FFooterRowCount > 0) area.Bottom = CellRect(0, RowCount() - FFooterRowCount - 2).Bottom + LineOfRows();
    Update();  // what is pending is painted before the pixels move
    ScrollWindowEx(Handle(), 0, -pitch * Distance, &area, &area, nullptr, SW_INVALIDATE);
    // The row that was current moved with the pixels; both it and the new current row are
    // painted again.
    if (oldRow - Distance >= FHeaderRows && oldRow - Distance < RowCount()) InvalidateRow(oldRow - Distance);
    bool duplicates = false;
    for (int i = 0; i < FColumns->Count(); ++i) duplicates = duplicates || FColumns->ColumnAt(i)->HideDuplicates();
    if (duplicates) InvalidateRow(FHeaderRows);
  } else {
    InvalidateRow(oldRow);
  }
  InvalidateRow(Row());
  InvalidateFooter();
  if (FLayoutLock == 0) Update();
}

void TCustomDBGridEh::EditingChangedIndicator() {
  if (FIndicatorCols > 0 && Row() < RowCount()) InvalidateCell(0, Row());
}

// --- scroll bars ---

void TCustomDBGridEh::UpdateVertScrollBar() {
  if (FDataLink == nullptr || !HandleAllocated() || !FVertScrollBar.Made()) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  if (FVertScrollBar->VisibleMode() == sbAlwaysShowEh) si.fMask |= SIF_DISABLENOSCROLL;
  si.nMin = 0;
  si.nMax = 1;
  si.nPage = 2;
  si.nPos = 0;
  if (FullScrollView()) {
    TGridDrawInfo di;
    CalcDrawInfo(di);
    si.nMin = 1;
    si.nPage = static_cast<UINT>(std::max(1, di.Vert.LastFullVisibleCell - TopRow() + 1));
    si.nMax = RowCount() - FixedRows();
    si.nPos = TopRow() - FixedRows() + 1;
  } else if (FDataLink->Active()) {
    TDataSet* d = FDataLink->DataSet();
    // The records are numbered by the data set, or by the sum list's bookmarks when the
    // data set cannot number them.
    if (FSumList->IsRecordNumbered()) {
      si.nMin = 1;
      si.nPage = static_cast<UINT>(std::max(1, VisibleDataRowCount()));
      si.nMax = FSumList->RecordTotal() + static_cast<int>(si.nPage) - 1;
      // While a record is being inserted the thumb stays where it was.
      si.nPos = d->State() <= dsEdit ? std::max(1, FSumList->CurrentRecordNumber()) : FVertInfo.nPos;
    } else {
      si.nMin = 0;
      si.nPage = 0;
      si.nMax = 4;
      si.nPos = d->Bof() ? 0 : d->Eof() ? 4 : 2;
    }
  }
  TScrollBar* ext = FVertScrollBar->ExtScrollBar();
  if (ext != nullptr) {
    // The external bar gets the real range; the window's own bar stays out of sight.
    ext->SetPageSize(0);
    const int max = std::max(si.nMin, si.nMax);
    ext->SetParams(std::clamp(si.nPos, std::min(si.nMin, max), max), std::min(si.nMin, max), max);
    ext->SetPageSize(std::min(static_cast<int>(si.nPage), max - std::min(si.nMin, max) + 1));
  }
  if (!FVertScrollBar->Visible() || ext != nullptr) si.nMax = si.nMin;
  const bool changed = !FVertInfoSet || si.nMin != FVertInfo.nMin || si.nMax != FVertInfo.nMax ||
                       si.nPage != FVertInfo.nPage || si.nPos != FVertInfo.nPos || si.fMask != FVertInfo.fMask;
  if (!changed) return;
  FVertInfo = si;
  FVertInfoSet = true;
  const bool nothingToScroll = si.nMax - si.nMin + 1 <= static_cast<int>(si.nPage) || si.nMax <= si.nMin;
  const TScrollBarVisibleModeEh mode = FVertScrollBar->VisibleMode();
  const bool modeChanged = mode != FVertModeApplied;
  FVertModeApplied = mode;
  SetScrollInfo(Handle(), SB_VERT, si, true);
  if (mode == sbAlwaysShowEh && ext == nullptr) {
    ShowScrollBar(Handle(), SB_VERT, true);
    EnableScrollBar(Handle(), SB_VERT, nothingToScroll ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
    return;
  }
  // A bar greyed while it was always shown gets its arrows back when it no longer is, and
  // goes while there is nothing to scroll.
  if (modeChanged && nothingToScroll) {
    EnableScrollBar(Handle(), SB_VERT, ESB_ENABLE_BOTH);
    ShowScrollBar(Handle(), SB_VERT, false);
  }
  if (!FVertScrollBar->Visible()) ShowScrollBar(Handle(), SB_VERT, false);
}

void TCustomDBGridEh::WMVScroll(int Code, int Pos) {
  if (!FDataLink->Active() || !AcquireFocus()) return;
  TDataSet* d = FDataLink->DataSet();
  if (FullScrollView()) {
    // The view scrolls; the current record stays.
    TGridDrawInfo di;
    CalcDrawInfo(di);
    switch (Code) {
      case SB_LINEUP: SetTopRowSafely(TopRow() - 1); break;
      case SB_LINEDOWN: SetTopRowSafely(TopRow() + 1); break;
      case SB_PAGEUP: {
        // The top row that shows the current top row as the last full row: a page up keeps
        // that row in view, as a page down keeps the last full row.
        int used = 0;
        for (int r = 0; r < FixedRows(); ++r) used += RowHeights(r) + GridLineWidth();
        int top = TopRow(), h = used + RowHeights(top) + GridLineWidth();
        while (top > FixedRows() && h + RowHeights(top - 1) + GridLineWidth() <= ClientHeight()) {
          --top;
          h += RowHeights(top) + GridLineWidth();
        }
        SetTopRowSafely(TopRow() - std::max(1, TopRow() - top));
        break;
      }
      case SB_PAGEDOWN: SetTopRowSafely(TopRow() + std::max(1, di.Vert.LastFullVisibleCell - TopRow())); break;
      case SB_TOP: SetTopRowSafely(FixedRows()); break;
      case SB_BOTTOM: SetTopRowSafely(RowCount()); break;
      case SB_THUMBTRACK:
        if (!FVertScrollBar->Tracking()) break;
        [[fallthrough]];
      case SB_THUMBPOSITION: SetTopRowSafely(FixedRows() + Pos - 1); break;
      default: break;
    }
    UpdateVertScrollBar();
    return;
  }
  switch (Code) {
    case SB_LINEUP: FDataLink->MoveBy(-FDataLink->ActiveRecord() - 1); break;
    case SB_LINEDOWN: FDataLink->MoveBy(FDataLink->RecordCount() - FDataLink->ActiveRecord()); break;
    case SB_PAGEUP: FDataLink->MoveBy(-VisibleDataRowCount()); break;
    case SB_PAGEDOWN: FDataLink->MoveBy(VisibleDataRowCount()); break;
    case SB_THUMBTRACK:
      if (FVertScrollBar->Tracking() && FSumList->IsRecordNumbered()) {
        FThumbTracking = true;
        FDataLink->MoveBy(Pos - FSumList->CurrentRecordNumber());
      }
      break;
    case SB_THUMBPOSITION:
      if (FThumbTracking) {
        FThumbTracking = false;
        break;
      }
      if (FSumList->IsRecordNumbered()) {
        if (Pos > 1) {
          if (Pos >= FSumList->RecordTotal()) d->Last();
          else FSumList->GoToRecordNumber(Pos);
        } else {
          d->First();
        }
      } else {
        switch (Pos) {
          case 0: d->First(); break;
          case 1: FDataLink->MoveBy(-VisibleDataRowCount()); break;
          case 3: FDataLink->MoveBy(VisibleDataRowCount()); break;
          case 4: d->Last(); break;
          default: break;
        }
      }
      break;
    case SB_TOP: d->First(); break;
    case SB_BOTTOM: d->Last(); break;
    default: break;
  }
  UpdateVertScrollBar();
}

void TCustomDBGridEh::WMHScroll(int Code, int Pos) {
  if (Code == SB_THUMBTRACK && FHorzScrollBar->Tracking()) Code = SB_THUMBPOSITION;
  ModifyScrollBar(SB_HORZ, Code, Pos);
  UpdateHorzScrollBar();
}

void TCustomDBGridEh::UpdateHorzScrollBar() {
  if (!FHorzScrollBar.Made()) return;
  if (TScrollBar* ext = FHorzScrollBar->ExtScrollBar()) {
    // 128 positions over the columns that can scroll.
    const int maxLeft = MaxLeftCol();
    const int max = maxLeft > FixedCols() ? 127 : 0;
    const int pos = maxLeft > FixedCols() ? MulDiv(LeftCol() - FixedCols(), 127, maxLeft - FixedCols()) : 0;
    // The thumb is as large as the columns in view (no larger than the range allows).
    const int page = std::clamp(VisibleColCount(), 0, max + 1);
    if (ext->Max() != max || ext->Position() != pos || ext->PageSize() != page) {
      ext->SetPageSize(0);
      ext->SetParams(std::clamp(pos, 0, max), 0, max);
      ext->SetPageSize(page);
    }
    return;
  }
  if (!HandleAllocated()) return;
  if (ScrollBars() != ssHorizontal && ScrollBars() != ssBoth) return;
  // The scrolling columns: the bar hides itself when they all fit.
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = FHorzScrollBar->Visible() ? std::max(0, ColCount() - FixedCols() - 1) : 0;
  si.nPage = static_cast<UINT>(std::max(1, VisibleColCount()));
  si.nPos = LeftCol() - FixedCols();
  const int height = ClientHeight();
  SetScrollInfo(Handle(), SB_HORZ, si, true);
  // The bar came or went: the record window follows the new client height.
  if (ClientHeight() != height && FDataLink != nullptr) {
    SyncRowCount();
    UpdateVertScrollBar();
  }
}

void TCustomDBGridEh::TopLeftChanged() {
  // The title bands over the last frozen column cover its column line only while no column
  // is scrolled in beside them: the titles change when the grid reaches or leaves its
  // leftmost position.
  const bool leftmost = LeftCol() == FixedCols();
  if (leftmost != FScrolledLeftmost) {
    FScrolledLeftmost = leftmost;
    if (FOptions.Contains(dgoTitles)) InvalidateRow(0);
  }
  TCustomGrid::TopLeftChanged();
  PositionFilterEditor(false);
  UpdateHorzScrollBar();
  if (FullScrollView()) {
    FetchRowsToFillView();
    UpdateVertScrollBar();
  }
}

void TCustomDBGridEh::TimedScroll(TGridScrollDirections Direction) {
  if (FDataLink->Active()) {
    if (Direction.Contains(sdUp)) FDataLink->MoveBy(-FDataLink->ActiveRecord() - 1);
    if (Direction.Contains(sdDown)) FDataLink->MoveBy(FDataLink->RecordCount() - FDataLink->ActiveRecord());
  }
  TGridScrollDirections horz;
  if (Direction.Contains(sdLeft)) horz.Include(sdLeft);
  if (Direction.Contains(sdRight)) horz.Include(sdRight);
  if (!horz.Empty()) TCustomGrid::TimedScroll(horz);
}

namespace {
// The wheel in the whole-data-set view: Shift moves the record (Ctrl: a page of them), Ctrl
// pages the view, no key scrolls the view one row.
void FullScrollWheel(TCustomDBGridEh* g, TShiftState Shift, int Step) {
  TDataSet* d = g->DataLink()->DataSet();
  const int page = std::max(1, g->VisibleRowCount());
  if (Shift.Contains(ssShift)) {
    if (Shift.Contains(ssCtrl)) d->MoveBy(Step * page);
    else if (Step > 0) d->Next();
    else d->Prior();
  } else if (Shift.Contains(ssCtrl)) {
    if (Step > 0 && g->RowCount() - (g->TopRow() + page) < page)
      g->MemTable()->FetchRecords(g->TopRow() + 2 * page - g->RowCount());
    g->SetTopRowSafely(g->TopRow() + Step * page);
  } else {
    g->SetTopRowSafely(g->TopRow() + Step);
  }
}
}  // namespace

bool TCustomDBGridEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (!FDataLink->Active()) return true;
  // In the whole-data-set view the control's own handler may take the turn first.
  if (FullScrollView() && TControl::DoMouseWheelDown(Shift, MousePos)) return true;
  if (FullScrollView()) FullScrollWheel(this, Shift, 1);
  else FDataLink->MoveBy(1);
  return true;
}

bool TCustomDBGridEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (!FDataLink->Active()) return true;
  if (FullScrollView() && TControl::DoMouseWheelUp(Shift, MousePos)) return true;
  if (FullScrollView()) FullScrollWheel(this, Shift, -1);
  else FDataLink->MoveBy(-1);
  return true;
}

// ---------------------------------------------------------------------------------------
// The whole-data-set view

void TCustomDBGridEh::SetUseMemTable(bool Value) {
  if (Value == FUseMemTable) return;
  FUseMemTable = Value;
  LookupMemTable();
}

void TCustomDBGridEh::LookupMemTable() {
  IMemTableEh* found = nullptr;
  if (FUseMemTable && FDataLink != nullptr && HasDataSet())
    found = dynamic_cast<IMemTableEh*>(DataSource()->DataSet());
  if (found == FMemTable) return;
  if (FMemPeek) EndRecordPeek();
  FMemTable = found;
  if (HasDataSet()) DataSource()->DataSet()->FreeNotification(this);
  RebuildLayout();
}

int TCustomDBGridEh::MaxLeftCol() {
  const int area = ClientWidth();
  int used = 0;
  for (int c = 0; c < FixedCols(); ++c) used += ColWidths(c) + GridLineWidth();
  int left = ColCount() - 1;
  int w = used + ColWidths(left) + GridLineWidth();
  while (left > FixedCols() && w + ColWidths(left - 1) + GridLineWidth() <= area) {
    --left;
    w += ColWidths(left) + GridLineWidth();
  }
  return std::max(FixedCols(), left);
}

int TCustomDBGridEh::MaxTopRow() {
  const int area = ClientHeight();
  int used = 0;
  for (int r = 0; r < FixedRows(); ++r) used += RowHeights(r) + GridLineWidth();
  int top = RowCount() - 1;
  int h = used + RowHeights(top) + GridLineWidth();
  while (top > FixedRows() && h + RowHeights(top - 1) + GridLineWidth() <= area) {
    --top;
    h += RowHeights(top) + GridLineWidth();
  }
  return std::max(FixedRows(), top);
}

void TCustomDBGridEh::SetTopRowSafely(int Row) {
  Row = std::clamp(Row, FixedRows(), std::max(FixedRows(), RowCount() - 1));
  Row = std::min(Row, MaxTopRow());
  SetTopRow(Row);
  UpdateVertScrollBar();
}

void TCustomDBGridEh::FullScrollSyncRowCount() {
  const bool active = FDataLink->Active();
  const int count = active ? std::max(1, FMemTable->RowCount()) : 1;
  if (Row() >= count + FHeaderRows) MoveColRow(ColumnKeptOnRecordMove(), FHeaderRows, true, false);
  SetRowCount(count + FHeaderRows);
  if (HandleAllocated()) SetTopRow(std::min(TopRow(), MaxTopRow()));
  if (active && HandleAllocated() && FMemTable->CurrentRow() != Row() - FHeaderRows) {
    InvalidateRow(Row());
    const int current = FMemTable->CurrentRow();
    const int target = current < 0 ? FixedRows() : std::min(current + FHeaderRows, RowCount() - 1);
    TFlagGuard g(FInUpdateActive, true);
    MoveColRow(ColumnKeptOnRecordMove(), target, true, true);
    InvalidateRow(target);
  }
  FetchRowsToFillView();
  Invalidate();
}

void TCustomDBGridEh::FullScrollUpdateActive() {
  if (!FSearchPositioning) StopIncrementalSearch();
  if (FMemTable == nullptr) return;
  const int count = FDataLink->Active() ? std::max(1, FMemTable->RowCount()) : 1;
  if (RowCount() != count + FHeaderRows) SetRowCount(count + FHeaderRows);
  if (FDataLink->Active() && HandleAllocated() && !ComponentState().Contains(csLoading)) {
    InvalidateRow(Row());
    const int current = FMemTable->CurrentRow();
    const int target = current < 0 ? FixedRows() : std::min(current + FHeaderRows, RowCount() - 1);
    if (target != Row()) {
      if (!FOptions.Contains(dgoAlwaysShowEditor)) HideEditor();
      TFlagGuard g(FInUpdateActive, true);
      MoveColRow(ColumnKeptOnRecordMove(), target, true, true);
      InvalidateEditor();
      InvalidateRow(target);
    }
  }
  UpdateVertScrollBar();
}

void TCustomDBGridEh::FetchRowsToFillView() {
  if (FFetching || FMemTable == nullptr || !FDataLink->Active() || !HandleAllocated()) return;
  TFlagGuard g(FFetching, true);
  TGridDrawInfo di;
  CalcDrawInfo(di);
  if (di.Vert.GridBoundary < ClientHeight()) {
    FMemTable->FetchRecords((ClientHeight() - di.Vert.GridBoundary) / std::max(1, DefaultRowHeight()) + 1);
  } else if (di.Vert.LastFullVisibleCell == RowCount() - 1) {
    FMemTable->FetchRecords(1);
  }
  const int count = std::max(1, FMemTable->RowCount());
  if (RowCount() != count + FHeaderRows) SetRowCount(count + FHeaderRows);
}

void TCustomDBGridEh::Resize() {
  TCustomGrid::Resize();
  if (!FColumns.Made()) return;
  // While the layout is locked the new size waits for the lock's end.
  if (FLayoutLock > 0) {
    FResizePending = true;
    return;
  }
  SizeToClient();
}

void TCustomDBGridEh::ApplyPendingSize() {
  if (!FResizePending) return;
  FResizePending = false;
  if (FColumns.Made()) SizeToClient();
}

void TCustomDBGridEh::SizeToClient() {
  FResizePending = false;
  if (!FAutoFitColWidths || ComponentState().Contains(csDesigning)) {
    SyncRowCount();
    UpdateVertScrollBar();
    PositionFilterEditor(false);
  } else {
    RebuildLayout();
    InvalidateEditor();
  }
  UpdateHorzScrollBar();
}

void TCustomDBGridEh::CreateParams(TCreateParams& Params) {
  TCustomGrid::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
  FFlatBorderInset = 0;
  // A drop-down list window (no parent) has a border of its own.
  if (FFlat && Ctl3D() && Parent() != nullptr) {
    Params.Style &= ~WS_BORDER;
    Params.ExStyle &= ~WS_EX_CLIENTEDGE;
    FFlatBorderInset = 1;
  }
}

void TCustomDBGridEh::CreateWnd() {
  BeginLayoutLock();
  auto unlock = ScopeExit([this] { EndLayoutLock(); });
  TCustomGrid::CreateWnd();
  FSavedImeMode = FImeMode;
  FSavedImeName = FImeName;
  FVertInfoSet = false;
  // A grid that has not been laid out yet (nothing asked for a layout since it was made)
  // is laid out now, as one that fits its columns into the window is.
  if (FAutoFitColWidths || FLayoutCount == 0) {
    EndLayoutLock();
    RebuildLayout();
    BeginLayoutLock();
  } else {
    SyncRowCount();
    UpdateActive();
  }
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
}

// ---------------------------------------------------------------------------------------
// The tree of records

namespace {
constexpr int kTreeSlot = 18;
}  // namespace

void TCustomDBGridEh::ToggleNodeAt(int DataRow, int Mode) {
  TDataSet* d = FDataLink->DataSet();
  const int top = TopRow();
  d->DisableControls();
  {
    auto enable = ScopeExit([d] { d->EnableControls(); });
    const TBookmarkStr keep = d->GetBookmark();
    BeginRecordPeek(DataRow);
    const bool expanded = FMemTable->CurNodeExpanded();
    EndRecordPeek();
    const bool want = Mode < 0 ? !expanded : Mode == 1;
    const int moved = FMemTable->SetNodeExpanded(DataRow + 1, want);
    if (moved > 0 && moved != d->RecNo()) d->SetRecNo(moved);
    else if (d->BookmarkValid(keep)) d->GotoBookmark(keep);
  }
  SetTopRowSafely(top);
  Invalidate();
  UpdateVertScrollBar();
}

void TCustomDBGridEh::SetCurrentNodeExpanded(int Mode) {
  if (!TreeView() || !FDataLink->Active() || FMemTable->CurrentRow() < 0) return;
  ToggleNodeAt(FMemTable->CurrentRow(), Mode);
}

bool TCustomDBGridEh::TreeButtonHit(int X, int Y, bool Acting) {
  if (!TreeView() || !FDataLink->Active() || FVisibleColumns->Count() == 0) return false;
  const TGridCoord cell = MouseCoord(X, Y);
  const int first = DataToRawColumn(FVisibleColumns->ColumnAt(0)->Index());
  if (cell.X != first || cell.Y < FHeaderRows) return false;
  const int dataRow = cell.Y - FHeaderRows;
  if (dataRow >= WindowRecordCount()) return false;
  BeginRecordPeek(dataRow);
  const int level = FMemTable->CurNodeLevel();
  EndRecordPeek();
  const TRect r = CellRect(cell.X, cell.Y);
  const int area = level * kTreeSlot;
  // The distance into the cell from where its text would begin, the right edge when mirrored.
  const int into = UseRightToLeftAlignment() ? r.Right - 1 - X : X - r.Left;
  if (into >= area) return false;
  if (Acting && into >= area - kTreeSlot) ToggleNodeAt(dataRow, -1);
  return true;
}

int TCustomDBGridEh::CurrentTreeIndent(TColumnEh* Column) {
  if (!TreeView() || !FDataLink->Active() || Column == nullptr || FVisibleColumns->Count() == 0 ||
      FVisibleColumns->ColumnAt(0) != Column)
    return 0;
  return FMemTable->CurNodeLevel() * kTreeSlot;
}

void TCustomDBGridEh::DrawTreeArea(TCanvas* ACanvas, TRect& ARect, TColor Background) {
  TCanvas* canvas = ACanvas;
  const int level = FMemTable->CurNodeLevel();
  // The dotted lines of rows scrolled by an odd number of odd-height rows start on the other
  // pixel, so that they run on from row to row.
  const bool odd = DefaultRowHeight() % 2 == 1 && TopRow() % 2 == 1;
  const bool mirrored = UseRightToLeftAlignment();
  canvas->Brush()->SetColor(Background);
  for (int l = 1; l <= level; ++l) {
    // An ancestor's slot shows a line while that level goes on below; the node's own slot
    // shows its box (expanded or collapsed) or a leaf's branch, open below when a sibling
    // follows.
    int kind = -1;
    const bool next = FMemTable->LevelHasNextSibling(l);
    if (l < level) kind = next ? 9 : -1;
    else if (FMemTable->CurNodeHasChildren()) kind = FMemTable->CurNodeExpanded() ? (next ? 0 : 1) : (next ? 3 : 4);
    else kind = next ? 6 : 7;
    TRect slot{ARect.Left + (l - 1) * kTreeSlot, ARect.Top, ARect.Left + l * kTreeSlot, ARect.Bottom};
    if (!mirrored) {
      canvas->FillRect(slot);
      if (kind >= 0) DrawTreeElement(canvas, slot, kind, 1.0, 1.0, odd);
      continue;
    }
    // Mirrored, the levels go leftward from the cell's right edge and the elements are
    // shown mirrored: drawn apart, then copied column by column.
    slot = TRect{ARect.Right - l * kTreeSlot, ARect.Top, ARect.Right - (l - 1) * kTreeSlot, ARect.Bottom};
    const int h = std::max(1, slot.Bottom - slot.Top);
    TBitmap element(kTreeSlot, h);
    element.Canvas()->Brush()->SetColor(Background);
    element.Canvas()->FillRect(TRect{0, 0, kTreeSlot, h});
    if (kind >= 0) DrawTreeElement(element.Canvas(), TRect{0, 0, kTreeSlot, h}, kind, 1.0, 1.0, odd);
    for (int x = 0; x < kTreeSlot; ++x)
      canvas->Handle()->BitBlt(slot.Right - 1 - x, slot.Top, 1, h, element.Canvas()->Handle(), x, 0, SRCCOPY);
    canvas->Refresh();
  }
  if (mirrored) ARect.Right -= level * kTreeSlot;
  else ARect.Left += level * kTreeSlot;
}
