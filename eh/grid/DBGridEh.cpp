#include "eh/grid/DBGridEh.h"

#include "eh/editors/ToolCtrlsEh.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "eh/grid/DBGridEhInplace.h"
#include "eh/grid/DBGridEhInternal.h"
#include "eh/grid/DBGridEhTypeInfo.h"
#include "eh/grid/DBGridEhStyle.h"
#include "eh/grid/DBLookupGridEh.h"
#include "platform/ui/Forms.h"

#include <algorithm>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"

TRAVEL_IMPLEMENT_CLASS(TCustomDBGridEh, TCustomGrid)
TRAVEL_IMPLEMENT_CLASS(TDBGridEh, TCustomDBGridEh)
TRAVEL_IMPLEMENT_CLASS(TDBGridEhSumList, TDBSumListProducer)
TRAVEL_IMPLEMENT_CLASS(TSTDBGridEhFilter, TPersistent)
TRAVEL_IMPLEMENT_CLASS(TDBGridEhDataService, TPersistent)

TRAVEL_PUBLISHED(TDBGridEhSumList) {
  using S = TDBGridEhSumList;
  P.Property("Active", &S::Active, &S::SetActive).Default(false);
  P.Property("ExternalRecalc", &S::ExternalRecalc, &S::SetExternalRecalc).Default(false);
  P.Property("OnRecalcAll", &S::OnRecalcAll, &S::OnRecalcAll);
  P.Property("OnAfterRecalcAll", &S::OnAfterRecalcAll, &S::OnAfterRecalcAll);
  P.Property("SumListChanged", &S::SumListChanged, &S::SumListChanged);
  P.Property("VirtualRecords", &S::VirtualRecords, &S::SetVirtualRecords).Default(false);
}

TRAVEL_PUBLISHED(TSTDBGridEhFilter) {
  P.Property("Local", &TSTDBGridEhFilter::Local, &TSTDBGridEhFilter::SetLocal).Default(false);
  P.Property("Visible", &TSTDBGridEhFilter::Visible, &TSTDBGridEhFilter::SetVisible).Default(false);
}

bool SameFontDesign(const TFont& a, const TFont& b) {
  return a.Name() == b.Name() && a.Height() == b.Height() && a.Style() == b.Style() &&
         a.Charset() == b.Charset() && a.Pitch() == b.Pitch() && a.Orientation() == b.Orientation();
}

int TColumnsEhList::IndexOf(const TColumnEh* c) const {
  auto it = std::find(FItems.begin(), FItems.end(), c);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

bool TColumnsEhList::Remove(const TColumnEh* c) {
  const int i = IndexOf(c);
  if (i < 0) return false;
  Delete(i);
  return true;
}

// ---------------------------------------------------------------------------------------
// TDBGridEhSumList

TDBGridEhSumList::TDBGridEhSumList(TCustomDBGridEh* Grid) : TDBSumListProducer(Grid) { SetWorksAtDesignTime(true); }

void TDBGridEhSumList::HookDataSetEvents() {
  // While the grid is being designed the data set's handlers are left alone.
  if (Owner() != nullptr && Owner()->ComponentState().Contains(csDesigning)) {
    SetEventsHooked(true);
    return;
  }
  TDBSumListProducer::HookDataSetEvents();
}

void TDBGridEhSumList::UnhookDataSetEvents() {
  if (Owner() != nullptr && Owner()->ComponentState().Contains(csDesigning)) {
    SetEventsHooked(false);
    return;
  }
  TDBSumListProducer::UnhookDataSetEvents();
}

// ---------------------------------------------------------------------------------------
// Filter-row settings and the data service

void TSTDBGridEhFilter::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSTDBGridEhFilter*>(Source)) {
    SetVisible(s->FVisible);
    SetLocal(s->FLocal);
    return;
  }
  TPersistent::Assign(Source);
}

void TSTDBGridEhFilter::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (FGrid != nullptr) {
    // A hidden filter row leaves nothing to edit (the grid stops editing it itself only
    // while no update is open).
    if (!Value) FGrid->StopFilterEdit();
    FGrid->RebuildLayout();
    FGrid->RefreshEditor();
  }
}

void TDBGridEhDataService::ApplyFilter(TCustomDBGridEh* Grid) {
  if (OnApplyFilter) OnApplyFilter(Grid);
  else DefaultApplyFilter(Grid);
}

void TDBGridEhDataService::ApplySorting(TCustomDBGridEh* Grid) {
  if (OnApplySorting) OnApplySorting(Grid);
  else DefaultApplySorting(Grid);
}

void TDBGridEhDataService::DefaultApplyFilter(TCustomDBGridEh* Grid) {
  if (Grid == nullptr || !Grid->HasDataSet()) return;
  TDataSet* d = Grid->DataSource()->DataSet();
  if (TDatasetFeaturesEh* f = DatasetFeaturesFor(d)) f->ApplyFilter(Grid, d, true);
}

void TDBGridEhDataService::DefaultApplySorting(TCustomDBGridEh* Grid) {
  if (Grid == nullptr || !Grid->HasDataSet()) return;
  TDataSet* d = Grid->DataSource()->DataSet();
  if (TDatasetFeaturesEh* f = DatasetFeaturesFor(d)) f->ApplySorting(Grid, d, true);
}

TDBGridEhDataService* DBGridEhDataService() {
  static TDBGridEhDataService service;
  return &service;
}

// ---------------------------------------------------------------------------------------
// TCustomDBGridEh

TCustomDBGridEh::TCustomDBGridEh(TComponent* AOwner) : TCustomGrid(AOwner) {
  FOptions = TDataGridOptions{dgoEditing, dgoTitles, dgoIndicator, dgoColumnResize, dgoColLines, dgoRowLines,
                              dgoTabs, dgoConfirmDelete, dgoCancelOnExit};
  FExtendedOptions = TDataGridOptionsEh{dgxFixed3D, dgxHighlightFocus, dgxClearSelection, dgxFindDialog};
  TCustomGrid::SetDefaultDrawing(false);
  SetVirtualView(true);
  SetDesignOptionsBoost(TGridOptions{goColSizing});
  SetScrollBars(ssHorizontal);
  TCustomGrid::SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing,
                                       goColMoving, goEditing, goTabs});
  // The column defaults, the columns and the scroll-bar settings come from the factories
  // once the grid is whole (MakeParts).
  FVisibleColumns = std::make_unique<TColumnsEhList>();
  FSortMarkedColumns = std::make_unique<TColumnsEhList>();
  FDataLink = std::make_unique<TGridDataLinkEh>(this);
  FDataLink->SetSparseMap(true);
  SetRowCount(2);
  SetColCount(2);
  SetColor(clWindow);
  SetParentColor(false);
  SetSaveCellExtents(false);
  FTitleFont = std::make_unique<TFont>();
  FTitleFont->SetOnChange([this](TObject*) { FontSettingChanged(true); });
  FFooterFont = std::make_unique<TFont>();
  FFooterFont->SetOnChange([this](TObject*) { FontSettingChanged(false); });
  FSelectedRows = std::make_unique<TBookmarkListEh>(this);
  FSelection = std::make_unique<TDBGridEhSelection>(this);
  FSTFilter = std::make_unique<TSTDBGridEhFilter>(this);
  FTitleImagesLink = std::make_unique<TChangeLink>();
  FTitleImagesLink->OnChange = [this](TObject*) { Invalidate(); };
  FSumList = std::make_unique<TDBGridEhSumList>(this);
  SetStyle(DefaultGridStyle());
  FSumList->SumListChanged = [this](TObject*) { InvalidateFooter(); };
  FSumList->OnRecalcAll = [this](TObject* s) { if (OnSumListRecalcAll) OnSumListRecalcAll(s); };
  FSumList->OnAfterRecalcAll = [this](TObject* s) { if (OnSumListAfterRecalcAll) OnSumListAfterRecalcAll(s); };
  // The first layout comes with the parts: when the first request is made, or when the
  // window is made.
}

void TCustomDBGridEh::AfterConstruction() {
  TCustomGrid::AfterConstruction();
  RebuildLayout();
}

void TCustomDBGridEh::MakeParts() {
  if (FPartsMade) return;  // made, or being made
  FPartsMade = true;
  FColumnDefValues.Set(CreateColumnDefValues());
  FColumns.Set(CreateColumns());
  FHorzScrollBar.Set(CreateScrollBar(0));
  std::unique_ptr<TDBGridEhScrollBar> vert = CreateScrollBar(1);
  if (dynamic_cast<TVertDBGridEhScrollBar*>(vert.get()) == nullptr)
    throw EInvalidGridOperation("The vertical scroll bar of a grid must be a TVertDBGridEhScrollBar");
  FVertScrollBar.Set(std::unique_ptr<TVertDBGridEhScrollBar>(static_cast<TVertDBGridEhScrollBar*>(vert.release())));
}

std::unique_ptr<TColumnDefValuesEh> TCustomDBGridEh::CreateColumnDefValues() {
  return std::make_unique<TDBGridEhColumnDefValuesEh>(this);
}

std::unique_ptr<TDBGridColumnsEh> TCustomDBGridEh::CreateColumns() {
  return std::make_unique<TDBGridColumnsEh>(this, TDBGridColumnEh::StaticClass());
}

std::unique_ptr<TDBGridEhScrollBar> TCustomDBGridEh::CreateScrollBar(int Kind) {
  if (Kind == 1) return std::make_unique<TVertDBGridEhScrollBar>(this);
  return std::make_unique<TDBGridEhScrollBar>(this, Kind);
}

TCustomDBGridEh::~TCustomDBGridEh() {
  if (FStyle != nullptr) FStyle->RemoveGrid(this);
  FStyle = nullptr;
  FTitleImagesLink.reset();
  if (FHorzScrollBar.Made()) FHorzScrollBar->SetExtScrollBar(nullptr);
  if (FVertScrollBar.Made()) FVertScrollBar->SetExtScrollBar(nullptr);
  FDataLink->DetachGrid();
  FDataLink->SetDataSource(nullptr);
  FSumList->AttachDataSet(nullptr);
  FSelection->Clear();
  FSortMarkedColumns->Clear();
  FVisibleColumns->Clear();
  FColumns.reset();
  FDataLink->SetDataSource(nullptr);
  FSelection.reset();
  FSelectedRows.reset();
}

bool TCustomDBGridEh::HasDataSet() const { return DataSource() != nullptr && DataSource()->DataSet() != nullptr; }

void TCustomDBGridEh::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  FSelection->Clear();
  FDataLink->SetDataSource(Value);
  if (Value != nullptr) Value->FreeNotification(this);
  DataLinkActivated(FDataLink->Active());
  FSumList->AttachDataSet(Value != nullptr ? Value->DataSet() : nullptr);
}

void TCustomDBGridEh::SetOptions(TDataGridOptions V) {
  const TDataGridOptions O = FOptions;
  if (V == O) return;
  TGridOptions g;
  if (V.Contains(dgoColLines)) { g.Include(goFixedVertLine); g.Include(goVertLine); }
  if (V.Contains(dgoRowLines)) { g.Include(goFixedHorzLine); g.Include(goHorzLine); }
  if (V.Contains(dgoColumnResize)) { g.Include(goColSizing); g.Include(goColMoving); }
  if (V.Contains(dgoTabs)) g.Include(goTabs);
  if (V.Contains(dgoRowSelect)) {
    g.Include(goRowSelect);
    V.Exclude(dgoEditing);
    V.Exclude(dgoAlwaysShowEditor);
  }
  if (V.Contains(dgoEditing)) g.Include(goEditing);
  if (FRowSizingAllowed) g.Include(goRowSizing);
  TCustomGrid::SetOptions(g);
  if (O.Contains(dgoMultiSelect) && !V.Contains(dgoMultiSelect)) FSelection->Clear();
  FOptions = V;
  SyncAlwaysShownEditor();
  const TDataGridOptions layoutBits{dgoEditing,  dgoAlwaysShowEditor, dgoTitles,    dgoIndicator,
                                    dgoColLines, dgoRowLines,         dgoRowSelect, dgoAlwaysShowSelection};
  const TDataGridOptions changed = (O - V) + (V - O);
  if (!(changed * layoutBits).Empty()) RebuildLayout();
  if (EditorMode()) InvalidateEditor();
}

void TCustomDBGridEh::SetExtendedOptions(TDataGridOptionsEh Value) {
  if (FExtendedOptions.Contains(dgxMultiSortMarking) && !Value.Contains(dgxMultiSortMarking)) {
    FExtendedOptions = Value;
    // In single-sort mode clearing a marker empties the whole list: the columns to clear are
    // taken first, and the list is made again from the sort index the first one keeps.
    const std::vector<TColumnEh*> marked = FSortMarkedColumns->Items();
    for (std::size_t i = marked.size(); i-- > 1;) marked[i]->Title()->SetSortMarker(smNoneEh);
    RebuildSortList();
  }
  FExtendedOptions = Value;
  RebuildLayout();
}

void TCustomDBGridEh::SetStyle(TDBGridEhStyle* Value) {
  // Without a style of its own the grid looks as every grid does.
  if (Value == nullptr) Value = DefaultGridStyle();
  if (Value == FStyle) return;
  if (FStyle != nullptr) FStyle->RemoveGrid(this);
  FStyle = Value;
  if (FStyle != nullptr) FStyle->AddGrid(this);
  Invalidate();
}

void TCustomDBGridEh::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  Invalidate();
}

void TCustomDBGridEh::SetDefaultDrawing(bool Value) {
  if (FOwnDefaultDrawing == Value) return;
  FOwnDefaultDrawing = Value;
  Invalidate();
}

void TCustomDBGridEh::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  if (HandleAllocated()) RecreateWnd();
  RebuildLayout();
}

// A title or footer font changed by the user no longer follows the parent's font.
void TCustomDBGridEh::FontSettingChanged(bool Titles) {
  if (!ComponentState().Contains(csLoading) && !FFontFromParent) SetParentFont(false);
  if (Titles ? FOptions.Contains(dgoTitles) : FFooterRowCount > 0) RebuildLayout();
}

void TCustomDBGridEh::SetTitleTreeMargin(int Value) {
  FTitleTreeMargin = Value;
  RebuildLayout();
}

void TCustomDBGridEh::SetRowHeight(int Value) {
  Value = std::max(0, Value);
  if (Value == FRowHeight) return;
  FRowHeight = Value;
  RebuildLayout();
}

void TCustomDBGridEh::SetRowSizingAllowed(bool Value) {
  if (Value == FRowSizingAllowed) return;
  FRowSizingAllowed = Value;
  TGridOptions o = TCustomGrid::Options();
  if (Value) o.Include(goRowSizing);
  else o.Exclude(goRowSizing);
  TCustomGrid::SetOptions(o);
}

void TCustomDBGridEh::SetFrozenCols(int Value) {
  Value = std::max(0, Value);
  if (Value == FFrozenCols) return;
  FFrozenCols = Value;
  RebuildLayout();
}

void TCustomDBGridEh::SetRowLines(int Value) {
  Value = std::max(0, Value);
  if (Value == FRowLines) return;
  FRowLines = Value;
  RebuildLayout();
}

void TCustomDBGridEh::SetTitleHeight(int Value) {
  Value = std::max(0, Value);
  if (Value == FTitleHeight) return;
  FTitleHeight = Value;
  RebuildLayout();
}

void TCustomDBGridEh::SetTitleLines(int Value) {
  Value = std::max(0, Value);
  if (Value == FTitleLines) return;
  FTitleLines = Value;
  RebuildLayout();
}

void TCustomDBGridEh::ChangeScale(int M, int D) {
  if (M != D && D != 0) {
    auto scale = [&](TFont* f) { f->SetSize(MulDiv(f->Size(), M, D)); };
    if (!ParentFont()) {
      scale(FTitleFont.get());
      scale(FFooterFont.get());
    }
    FColumns->BeginUpdate();
    auto end = ScopeExit([this] { FColumns->EndUpdate(); });
    // Widths scale on their running total, so that the sum scales exactly.
    int total = 0;
    for (int i = 0; i < FColumns->Count(); ++i) {
      TColumnEh* c = FColumns->ColumnAt(i);
      if (c->AssignedValues().Contains(cvFont)) scale(c->Font());
      if (c->Title()->Font() != nullptr && c->AssignedValues().Contains(cvTitleFont)) scale(c->Title()->Font());
      auto scaleFooter = [&](TColumnFooterEh* f) {
        if (f != nullptr && f->ExplicitProperties().Contains(fvFont)) scale(f->Font());
      };
      scaleFooter(c->Footer());
      for (int k = 0; k < c->Footers()->Count(); ++k) scaleFooter(c->Footers()->Items(k));
      const int before = MulDiv(total, M, D);
      total += c->Width();
      c->SetWidth(MulDiv(total, M, D) - before);
    }
  }
  // The raw widths come from the columns again: the grid's own scaling of them must not
  // be written back into the columns a second time.
  BeginUpdateLayout();
  auto done = ScopeExit([this] { EndUpdateLayout(); });
  TCustomGrid::ChangeScale(M, D);
}

void TCustomDBGridEh::SetMemoAsText(bool Value) {
  FMemoAsText = Value;
  Invalidate();
}

void TCustomDBGridEh::SetTitleFont(TFont* Value) { FTitleFont->Assign(Value); }
void TCustomDBGridEh::SetFooterFont(TFont* Value) { FFooterFont->Assign(Value); }

void TCustomDBGridEh::SetFooterColor(TColor Value) {
  if (!ComponentState().Contains(csLoading)) SetParentColor(false);
  FFooterColor = Value;
  if (FFooterRowCount > 0) InvalidateFooter();
}

void TCustomDBGridEh::SetFooterRowCount(int Value) {
  Value = std::max(0, Value);
  if (Value == FFooterRowCount) return;
  if (FMemPeek) EndRecordPeek();
  FFooterRowCount = Value;
  RebuildLayout();
}

void TCustomDBGridEh::SetUseMultiTitle(bool Value) {
  if (Value == FUseMultiTitle) return;
  FUseMultiTitle = Value;
  RebuildLayout();
}

void TCustomDBGridEh::SetAutoFitColWidths(bool Value) {
  if (Value == FAutoFitColWidths) return;
  FAutoFitColWidths = Value;
  if (ComponentState().Contains(csDesigning)) return;
  if (Value) {
    // Each column's own width becomes its share of the client width.
    if (!ComponentState().Contains(csLoading))
      for (int i = 0; i < FColumns->Count(); ++i)
        FColumns->ColumnAt(i)->SetAutoFitWidth(FColumns->ColumnAt(i)->Width());
    SetScrollBars(ssNone);
  } else {
    // The columns leave the client width: each goes back to its own width.
    FColumns->BeginUpdate();
    {
      auto end = ScopeExit([this] { FColumns->EndUpdate(); });
      for (int i = 0; i < FColumns->Count(); ++i) FColumns->ColumnAt(i)->SetWidth(FColumns->ColumnAt(i)->AutoFitWidth());
    }
    if (!FHorzBarAside) SetScrollBars(ssHorizontal);
  }
  RebuildLayout();
}

// --- layout ---

void TCustomDBGridEh::BeginUpdateLayout() {
  BeginLayoutLock();
  if (FUpdateLayoutCount == 0) FColumns->BeginUpdate();
  ++FUpdateLayoutCount;
}

void TCustomDBGridEh::EndUpdateLayout() {
  if (FUpdateLayoutCount <= 0) return;
  const bool outermost = FUpdateLayoutCount == 1;
  {
    auto done = ScopeExit([this] {
      if (FUpdateLayoutCount == 1) FColumns->EndUpdate();
      --FUpdateLayoutCount;
      EndLayoutLock();
    });
    if (outermost) InternalLayout();
  }
  // The editor was kept shut while the update was open; one that is always shown opens on
  // the new layout.
  if (outermost && FUpdateLayoutCount == 0 && !EditorMode() && CanShowEditorAlways() &&
      !ComponentState().Contains(csDestroying))
    ShowEditor();
}

void TCustomDBGridEh::DropUpdateLayout() {
  if (FUpdateLayoutCount <= 0) return;
  if (FUpdateLayoutCount == 1) FColumns->EndUpdate();
  --FUpdateLayoutCount;
  EndLayoutLock();
}

bool TCustomDBGridEh::TryBeginUpdateLayout() {
  if (FLayoutLock != 0 || FUpdateLayoutCount != 0) return false;
  BeginUpdateLayout();
  return true;
}

void TCustomDBGridEh::RebuildLayout() {
  if (TryBeginUpdateLayout()) EndUpdateLayout();
}

void TCustomDBGridEh::EndLayoutLock() {
  if (FLayoutLock > 0) --FLayoutLock;
  // A resize that came while the layout was locked is made now (not while unwinding).
  if (FLayoutLock == 0 && FResizePending && std::uncaught_exceptions() == 0) ApplyPendingSize();
}

namespace {
// The grid's own message for a deferred layout.
constexpr UINT WM_DEFERLAYOUT = WM_USER + 100;
}  // namespace

void TCustomDBGridEh::PostLayout() {
  // One message at a time in the window's queue; a window made anew has none of the old
  // one's, so the queue itself is asked.
  if (!HandleAllocated()) return;
  MSG queued;
  if (!PeekMessage(queued, Handle(), WM_DEFERLAYOUT, WM_DEFERLAYOUT, PM_NOREMOVE)) PostMessage(Handle(), WM_DEFERLAYOUT);
}

void TCustomDBGridEh::DeferLayout() {
  PostLayout();
  DropUpdateLayout();
  EndLayoutLock();
}

void TCustomDBGridEh::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      TCustomGrid::Dispatch(Message);
      if (auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam); p != nullptr && FFlatBorderInset > 0)
        InflateRect(p->rgrc[0], -FFlatBorderInset, -FFlatBorderInset);
      return;
    case WM_NCPAINT:
      TCustomGrid::Dispatch(Message);
      PaintFlatBorder();
      return;
    case WM_PAINT:
      if (DoubleBuffered() && Message.WParam == 0 && HandleAllocated()) {
        // The paint goes to a bitmap first and reaches the screen in one piece.
        PAINTSTRUCT ps;
        BeginPaint(Handle(), ps);
        try {
          TBitmap buffer(std::max(1, ClientWidth()), std::max(1, ClientHeight()));
          HDC mem = buffer.Canvas()->Handle();
          mem->IntersectClipRect(ps.rcPaint.Left, ps.rcPaint.Top, ps.rcPaint.Right, ps.rcPaint.Bottom);
          Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), 0);
          Perform(WM_PAINT, reinterpret_cast<WPARAM>(mem), 0);
          const TRect& r = ps.rcPaint;
          if (ps.hdc != nullptr) ps.hdc->BitBlt(r.Left, r.Top, r.Width(), r.Height(), mem, r.Left, r.Top, SRCCOPY);
        } catch (...) {
          EndPaint(Handle(), ps);
          throw;
        }
        EndPaint(Handle(), ps);
        Message.Result = 0;
        return;
      }
      break;
    case WM_ERASEBKGND:
      // Every cell is painted whole: nothing to erase first.
      Message.Result = 1;
      return;
    case WM_VSCROLL:
      WMVScroll(static_cast<int>(LOWORD(Message.WParam)), static_cast<std::int16_t>(HIWORD(Message.WParam)));
      Message.Result = 0;
      return;
    case WM_HSCROLL:
      WMHScroll(static_cast<int>(LOWORD(Message.WParam)), static_cast<std::int16_t>(HIWORD(Message.WParam)));
      Message.Result = 0;
      return;
    case WM_TIMER:
      if (Message.WParam == kSearchTimer) {
        StopIncrementalSearch();
        return;
      }
      if (Message.WParam == kAutoScrollTimer) {
        AutoScrollTick();
        return;
      }
      break;
    case WM_SETCURSOR: {
      TPoint p;
      GetCursorPos(p);
      p = ScreenToClient(p);
      // Columns made from the fields are rebuilt at every layout: a designer sizes none of
      // them, so the borders offer nothing.
      if (DesignsDefaultColumns()) {
        ::SetCursor(LoadCursor(IDC_ARROW));
        Message.Result = 1;
        return;
      }
      if (OverFrozenBorder(MirrorX(p.X), p.Y) && Screen != nullptr) {
        ::SetCursor(Screen->Cursors(crHSplit));
        Message.Result = 1;
        return;
      }
      if (!ComponentState().Contains(csDesigning)) {
        if (InRowSelectZone(p.X, p.Y)) {
          ::SetCursor(LoadCursorByName(UseRightToLeftAlignment() ? "LEFTCUREH" : "RIGHTCUREH"));
          Message.Result = 1;
          return;
        }
        if (InColumnSelectZone(p.X, p.Y)) {
          ::SetCursor(LoadCursorByName("DOWNCUREH"));
          Message.Result = 1;
          return;
        }
      }
      break;
    }
    case CM_HINTSHOW: {
      TCustomGrid::Dispatch(Message);
      auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
      if (Message.Result != 0 || info == nullptr) return;
      TGridHintInfoEh cell;
      if (CellHint(info->CursorPos, cell)) {
        info->HintStr = cell.HintStr;
        info->CursorRect = cell.CursorRect;
        if (cell.ToolTip) {
          info->HintPos = cell.HintPos;
          info->HintWindowClass = TToolTipsWindow::StaticClass();
          info->HintData = cell.Font;
          if (cell.HintMaxWidth > 0) info->HintMaxWidth = cell.HintMaxWidth;
        }
      } else if (cell.Applies || info->HintStr.empty()) {
        // No hint here; the next cell is asked again (a grid with a hint of its own keeps
        // showing it over the whole grid).
        info->HintStr.clear();
        const TGridCoord at = MouseCoord(info->CursorPos.X, info->CursorPos.Y);
        if (at.X >= 0 && at.Y >= 0) info->CursorRect = CellRect(at.X, at.Y);
      }
      return;
    }
    case CM_HINTSHOWPAUSE: {
      TPoint p;
      GetCursorPos(p);
      if (auto* pause = reinterpret_cast<int*>(Message.LParam); pause != nullptr && Application != nullptr)
        *pause = HintShowPause(ScreenToClient(p), Application->HintPause());
      return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (Message.Msg == WM_SETFOCUS) {
        // Back from the cell editor the settings in effect stay.
        if (InplaceEditor() == nullptr || !InplaceEditor()->HandleAllocated() ||
            static_cast<HWND>(Message.WParam) != InplaceEditor()->Handle())
          UpdateIme();
      } else {
        ApplyPendingSortOnFocusLoss(static_cast<HWND>(Message.WParam));
        FImeMode = imDontCare;
        FImeName.clear();
      }
      TCustomGrid::Dispatch(Message);
      SelectionFocusChanged();
      if (Message.Msg == WM_SETFOCUS) FocusFilterEditor(static_cast<HWND>(Message.WParam));
      return;
    case WM_IME_STARTCOMPOSITION:
      // What the input method composes goes into the cell: its editor opens first.
      TCustomGrid::Dispatch(Message);
      if (EditorMode() || !CanEditShow()) return;
      ShowEditor();
      return;
    case WM_GETDLGCODE:
      // Searching on typing asks for the characters before the form's accelerators do.
      TCustomGrid::Dispatch(Message);
      if (FExtendedOptions.Contains(dgxSearchOnTyping)) Message.Result |= DLGC_WANTCHARS;
      return;
    case WM_CHAR:
      if (FilterEditorTakesChar(static_cast<char32_t>(Message.WParam))) {
        Message.Result = 0;
        return;
      }
      break;
    case CM_MOUSEWHEEL:
      if (!FWheelRouting) {
        TFlagGuard routing(FWheelRouting, true);
        // An open list of the cell's editor scrolls first; while a filter cell is edited
        // its editor takes the wheel.
        if (auto* editor = dynamic_cast<TDBGridInplaceEdit*>(InplaceEditor()); editor != nullptr && editor->Visible())
          if (TWinControl* list = editor->DroppedList(); list != nullptr && list->HandleAllocated())
            if (list->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam) != 0) {
              Message.Result = 1;
              return;
            }
        if (FFilterEditing && FFilterEdit != nullptr) {
          FFilterEdit->WindowProc(Message);
          return;
        }
      }
      break;
    case CM_PARENTFONTCHANGED:
      TCustomGrid::Dispatch(Message);
      // The titles and footers follow the font taken from the parent.
      if (ParentFont()) {
        TFlagGuard fromParent(FFontFromParent, true);
        FTitleFont->Assign(Font());
        FFooterFont->Assign(Font());
        RebuildLayout();
      }
      return;
    case CM_PARENTCOLORCHANGED:
      TCustomGrid::Dispatch(Message);
      if (ParentColor()) {
        FFooterColor = Color();
        Invalidate();
      }
      return;
    case CM_FONTCHANGED:
      TCustomGrid::Dispatch(Message);
      // The columns' default fonts and the rows' heights come from the grid's font.
      if (FColumns.Made()) {
        BeginUpdateLayout();
        auto done = ScopeExit([this] { EndUpdateLayout(); });
        for (int i = 0; i < FColumns->Count(); ++i) FColumns->ColumnAt(i)->RefreshDefaultFont();
      }
      return;
    case CM_SYSCOLORCHANGE:
      TCustomGrid::Dispatch(Message);
      FlushButtonBitmapCache();
      return;
    case WM_CANCELMODE:
    case CM_CANCELMODE: {
      // Whatever a press had going ends: the sizing line, a title held down, a drag and its
      // timer (a menu or another window took the mouse).
      EndSizingLine();
      TCustomGrid::Dispatch(Message);
      if (Message.Msg == CM_CANCELMODE && GridState() != gsNormal) {
        // The window's own cancel ends the grid's sizing and moving; this one is the form's.
        FGridState = gsNormal;
        Invalidate();
      }
      FPlatformMouse = false;
      StopTracking();
      StopAutoScrollTimer();
      FDragKind = 0;
      FRightTitlePress = false;
      FSelectionDragPending = false;
      if (Message.Msg == CM_CANCELMODE && FFilterEdit != nullptr && FFilterEdit->HandleAllocated())
        FFilterEdit->Perform(CM_CANCELMODE, Message.WParam, Message.LParam);
      return;
    }
    default: break;
  }
  if (Message.Msg == WM_DEFERLAYOUT) {
    if (TryBeginUpdateLayout()) EndUpdateLayout();
    else DeferLayout();
    return;
  }
  TCustomGrid::Dispatch(Message);
}

bool TCustomDBGridEh::OverFrozenBorder(int X, int Y) {
  // A frozen column being sized, or the zone of a frozen column's border.
  if (GridState() == gsColSizing) return SizingIndex() >= FIndicatorCols && SizingIndex() < FixedCols();
  if (GridState() != gsNormal) return false;
  TGridDrawInfo di;
  TGridState state = gsNormal;
  int index = -1, pos = 0, ofs = 0;
  CalcSizingState(X, Y, state, index, pos, ofs, di);
  return state == gsColSizing && index >= FIndicatorCols && index < FixedCols();
}

bool TCustomDBGridEh::DesignsDefaultColumns() const {
  return ComponentState().Contains(csDesigning) &&
         (DataSource() == nullptr ||
          (!FColumns->IsCustomized() && (!FDataLink->Active() || FDataLink->UsesDefaultFields())));
}

void TCustomDBGridEh::RebuildVisibleColumns() {
  FVisibleColumns->Clear();
  for (int i = 0; i < FColumns->Count(); ++i)
    if (FColumns->ColumnAt(i)->Visible()) FVisibleColumns->Add(FColumns->ColumnAt(i));
}

void TCustomDBGridEh::GetDatasetFieldList(TDataSet* DataSet, std::vector<TField*>& Fields) {
  for (int i = 0; i < DataSet->FieldCount(); ++i)
    if (DataSet->Fields().Fields(i)->Visible()) Fields.push_back(DataSet->Fields().Fields(i));
}

void TCustomDBGridEh::InternalLayout() {
  // The layout asked for by a queued message is this one.
  if (HandleAllocated()) {
    MSG queued;
    PeekMessage(queued, Handle(), WM_DEFERLAYOUT, WM_DEFERLAYOUT, PM_REMOVE);
  }
  ++FLayoutCount;
  // A column leaves the grid with nothing left pointing at it.
  auto freeColumn = [this](TColumnEh* c) {
    FSortMarkedColumns->Remove(c);
    FSelection->Columns()->Remove(c);
    if (FPressedColumn == c) FPressedColumn = nullptr;
    delete c;
  };
  // Columns made from fields that stand among the user's own are leftovers of the default
  // collection: once one of the user's columns follows such a column, they all go.
  bool madeSeen = false;
  for (int i = 0; i < FColumns->Count(); ++i) {
    if (!FColumns->ColumnAt(i)->Persistent()) {
      madeSeen = true;
    } else if (madeSeen) {
      for (int k = FColumns->Count() - 1; k >= 0; --k)
        if (!FColumns->ColumnAt(k)->Persistent()) freeColumn(FColumns->ColumnAt(k));
      break;
    }
  }
  TDataSet* d = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
  if (d != nullptr && !FColumns->IsCustomized()) {
    // A default collection follows the data set's fields.
    std::vector<TField*> fields;
    GetDatasetFieldList(d, fields);
    // A data set without fields keeps the one unbound column.
    bool same = static_cast<int>(fields.size()) == FColumns->Count() ||
                (fields.empty() && FColumns->Count() == 1 && FColumns->ColumnAt(0)->FieldName().empty());
    for (int i = 0; same && i < FColumns->Count(); ++i) same = FColumns->ColumnAt(i)->FField == fields[i];
    if (!same) {
      // Columns whose field is still there are kept (with what the user set on them) and
      // put in the fields' order; the others go.
      auto fieldOf = [&](TColumnEh* c) -> TField* {
        for (TField* f : fields)
          if (SameText(f->FieldName(), c->FieldName())) return f;
        return nullptr;
      };
      for (int i = FColumns->Count() - 1; i >= 0; --i) {
        TColumnEh* c = FColumns->ColumnAt(i);
        if (fieldOf(c) == nullptr) freeColumn(c);
      }
      for (int j = 0; j < static_cast<int>(fields.size()); ++j) {
        TColumnEh* match = nullptr;
        for (int k = j; k < FColumns->Count() && match == nullptr; ++k)
          if (SameText(FColumns->ColumnAt(k)->FieldName(), fields[j]->FieldName())) match = FColumns->ColumnAt(k);
        if (match == nullptr) {
          match = FColumns->AddDefaultColumn();
          match->SetField(fields[j]);
        }
        // A column kept across a change of data set reads the new data set's field.
        match->FField = fields[j];
        if (match->Index() != j) match->TCollectionItem::SetIndex(j);
      }
    }
  } else if (d == nullptr && !FColumns->IsCustomized() && FColumns->Count() > 0 &&
             !(FColumns->Count() == 1 && FColumns->ColumnAt(0)->FieldName().empty())) {
    FSortMarkedColumns->Clear();
    FSelection->Clear();
    FColumns->Clear();
  }
  // Without fields to show the grid still has a column: one bound to nothing.
  if (!FColumns->IsCustomized() && FColumns->Count() == 0) FColumns->AddDefaultColumn();
  FDataLink->ClearFieldMap();
  if (d != nullptr) DefineFieldMap();
  FIndicatorCols = FOptions.Contains(dgoIndicator) ? 1 : 0;
  FHeaderRows = FirstSubTitleRow() + SubTitleRowCount();
  const int cols = std::max(FColumns->Count() + FIndicatorCols, FIndicatorCols + 1);
  if (RowCount() <= FHeaderRows) SetRowCount(FHeaderRows + 1);
  // The grid stays scrolled where it was while its fixed columns stay as they are.
  const int oldLeft = LeftCol(), oldFixed = FixedCols();
  SetColCount(cols);
  {
    // Frozen columns stay fixed; invisible columns within the frozen range (and right after
    // it) do not count, so that FrozenCols columns show frozen.
    int hidden = 0, visible = 0;
    for (int i = 0; i < FColumns->Count(); ++i) {
      if (FColumns->ColumnAt(i)->Visible()) ++visible;
      else if (i < FFrozenCols + hidden) ++hidden;
    }
    for (int i = FFrozenCols + hidden; i < FColumns->Count() && !FColumns->ColumnAt(i)->Visible(); ++i) ++hidden;
    int fixedCols = FIndicatorCols + hidden - (visible == 0 ? 1 : 0);
    if (d != nullptr || FColumns->IsCustomized()) fixedCols += FFrozenCols;
    fixedCols = std::clamp(fixedCols, 0, ColCount() - 1);
    if (fixedCols != FixedCols()) SetFixedCols(fixedCols);
  }
  SetFixedRows(FHeaderRows);
  {
    // Row heights: "Wg" in the grid's font plus the cell's frame, or the RowHeight set.
    TMeasureCanvas canvas(this);
    canvas->Font()->Assign(Font());
    const int line = FOptions.Contains(dgoRowLines) ? GridLineWidth() : 0;
    const int base = (FFlat ? 1 : 3) + line;
    const int textHeight = canvas->TextHeight("Wg");
    const int titleRow = RowHeights(0);
    int rowHeight = FRowHeight > 0 || FRowLines > 0 ? FRowHeight + textHeight * FRowLines : textHeight + base;
    if (FExtendedOptions.Contains(dgxFitRowHeightToText) && textHeight > 0) {
      const int lines = (rowHeight - base) / textHeight, rest = (rowHeight - base) % textHeight;
      rowHeight = (rest <= textHeight / 2 && lines > 0 ? lines : lines + 1) * textHeight + base;
      FRowLines = (rowHeight - base) / textHeight;
      FRowHeight = base;
    }
    SetDefaultRowHeight(rowHeight);
    int title = titleRow;
    if (FOptions.Contains(dgoTitles)) {
      title = 0;
      for (int i = 0; i < FColumns->Count(); ++i) {
        canvas->Font()->Assign(FColumns->ColumnAt(i)->Title()->Font());
        title = std::max(title, canvas->TextHeight("Wg") + CellTextMargin());
      }
      if (title == 0) {
        canvas->Font()->Assign(FTitleFont.get());
        title = canvas->TextHeight("Wg") + CellTextMargin();
      }
    }
    if (FOptions.Contains(dgoTitles) && (FTitleHeight > 0 || FTitleLines > 0)) {
      int tallest = 0;
      for (int i = 0; i < FColumns->Count(); ++i) {
        canvas->Font()->Assign(FColumns->ColumnAt(i)->Title()->Font());
        tallest = std::max(tallest, canvas->TextHeight("Wg"));
      }
      if (tallest == 0) {
        canvas->Font()->Assign(FTitleFont.get());
        tallest = canvas->TextHeight("Wg");
      }
      title = FTitleLines * tallest + FTitleHeight + 2 + (FOptions.Contains(dgoRowLines) ? 1 : 0);
    }
    SetRowHeights(0, title);
  }
  // The window's own horizontal bar stands aside while its settings hide it or an external
  // bar stands in for it; the style it had comes back afterwards.
  if (FHorzScrollBar.Made()) {
    const bool aside = !FHorzScrollBar->Visible() || FHorzScrollBar->ExtScrollBar() != nullptr;
    if (aside && !FHorzBarAside && ScrollBars() == ssHorizontal) {
      FHorzBarAside = true;
      SetScrollBars(ssNone);
      UpdateVertScrollBar();
    } else if (!aside && FHorzBarAside) {
      FHorzBarAside = false;
      if (!FAutoFitColWidths || ComponentState().Contains(csDesigning)) SetScrollBars(ssHorizontal);
      UpdateVertScrollBar();
    }
  }
  SetColumnAttributes();
  RebuildVisibleColumns();
  RebuildSortList();
  // The columns are fitted first: the title tree takes its leaf and band widths, and the
  // heights of the captions wrapped in them, from the fitted columns.
  if (FAutoFitColWidths && !ComponentState().Contains(csDesigning) && HandleAllocated()) AutoFitPass();
  if (FUseMultiTitle && FOptions.Contains(dgoTitles)) BuildTitleTree();
  else FTitleLeaves.clear();
  SyncRowCount();
  if (FixedCols() == oldFixed && LeftCol() != oldLeft) SetLeftCol(oldLeft);
  UpdateActive();
  UpdateVertScrollBar();
  UpdateHorzScrollBar();
  Invalidate();
  // The filter editor follows its cell (the filter row may have moved or changed its size
  // under it); editing stops when the cell is gone (its column and its filter with it, as
  // when the data set closes and its default columns go).
  PositionFilterEditor(false);
}

void TCustomDBGridEh::DefineFieldMap() {
  for (int i = 0; i < FColumns->Count(); ++i) {
    TColumnEh* c = FColumns->ColumnAt(i);
    c->BoundField();
    FDataLink->MapField(c->FieldName());
  }
}

namespace {
// A lookup field is written through its key fields: it cannot be edited when it has no data
// set to look up in, or when one of its key fields is missing or read-only.
bool LookupKeysReadOnly(TField* Field) {
  if (Field->LookupDataSet() == nullptr || Field->DataSet() == nullptr) return true;
  const TLookupKeyEh keys = TLookupKeyEh::OfRecord(Field);
  return std::any_of(keys.Fields().begin(), keys.Fields().end(), [](TField* k) { return k == nullptr || k->ReadOnly(); });
}
}  // namespace

void TCustomDBGridEh::SetColumnAttributes() {
  const bool active = FDataLink->Active();
  for (int i = 0; i < FColumns->Count(); ++i) {
    TColumnEh* c = FColumns->ColumnAt(i);
    TField* f = active ? c->BoundField() : nullptr;
    const bool fieldReadOnly =
        f != nullptr && (f->ReadOnly() || (f->FieldKind() == fkLookup && LookupKeysReadOnly(f)));
    SetTabStops(DataToRawColumn(i), c->Visible() && !c->ReadOnly() && f != nullptr && !fieldReadOnly &&
                                        f->FieldKind() != fkCalculated);
    SetColWidths(DataToRawColumn(i), c->Visible() ? c->Width() : (FOptions.Contains(dgoColLines) ? -1 : 0));
  }
  if (FIndicatorCols > 0) SetColWidths(0, 11);
}

void TCustomDBGridEh::RebuildSortList() {
  std::vector<TColumnEh*> marked;
  for (int i = 0; i < FColumns->Count(); ++i)
    if (FColumns->ColumnAt(i)->Title()->SortIndex() > 0) marked.push_back(FColumns->ColumnAt(i));
  std::stable_sort(marked.begin(), marked.end(), [](TColumnEh* a, TColumnEh* b) {
    return a->Title()->SortIndex() < b->Title()->SortIndex();
  });
  FSortMarkedColumns->Clear();
  for (TColumnEh* c : marked) FSortMarkedColumns->Add(c);
}

void TCustomDBGridEh::Loaded() {
  TCustomGrid::Loaded();
  if (FColumns->Count() > 0 && FAutoFitColWidths && !ComponentState().Contains(csDesigning)) {
    FColumns->BeginUpdate();
    for (int i = 0; i < FColumns->Count(); ++i) FColumns->ColumnAt(i)->SetAutoFitWidth(FColumns->ColumnAt(i)->Width());
    FColumns->EndUpdate();
    SetScrollBars(ssNone);
  }
  RebuildSortList();
  if (DataSource() != nullptr) FSumList->OwnerLoaded();
  RebuildLayout();
  DeferLayout();
}

void TCustomDBGridEh::DefineProperties(TFiler* Filer) {
  TCustomGrid::DefineProperties(Filer);
  Filer->DefineProperty(
      "Columns",
      [this](TReader* Reader) {
        // The stored columns replace whatever the grid had.
        FColumns->Clear();
        Reader->ReadValue();
        Reader->ReadCollection(FColumns.get());
      },
      [this](TWriter* Writer) { Writer->WriteCollection(FColumns.get()); }, FColumns->IsCustomized());
}

// --- columns and records ---

TField* TCustomDBGridEh::SelectedField() {
  const int i = SelectedIndex();
  return i >= 0 && i < FColumns->Count() ? FColumns->ColumnAt(i)->BoundField() : nullptr;
}

void TCustomDBGridEh::SelectDataColumn(int DataCol) {
  if (DataCol < 0 || DataCol >= FColumns->Count()) return;
  const int raw = DataToRawColumn(DataCol);
  if (raw == Col() || raw >= ColCount()) return;
  // The column is entered as the user enters one: what was typed into the cell being left
  // goes into its field, and the old column's exit is heard first.
  if (!FOptions.Contains(dgoRowSelect)) {
    SelectColumn(raw, 0, false);
    return;
  }
  // A grid selecting rows keeps a current column all the same.
  FDataLink->UpdateData();
  if (!FColChanging) {
    TFlagGuard g(FColChanging, true);
    const int before = Col();
    ColExit();
    if (Col() != before) return;
  }
  MoveColRow(raw, Row(), true, false);
  ColEnter();
}

void TCustomDBGridEh::ColEnter() {
  UpdateIme();
  if (OnColEnter) OnColEnter(this);
}

void TCustomDBGridEh::UpdateIme() {
  FImeMode = FSavedImeMode;
  FImeName = FSavedImeName;
  if (TColumnEh* column = CurrentColumn()) {
    if (column->AssignedValues().Contains(cvImeMode)) FImeMode = column->ImeMode();
    if (column->AssignedValues().Contains(cvImeName)) FImeName = column->ImeName();
  }
  if (auto* editor = dynamic_cast<TDBGridInplaceEdit*>(InplaceEditor())) editor->SetIme(FImeMode, FImeName);
  if (HandleAllocated()) ApplyImeMode(Handle(), FImeMode);
}

void TCustomDBGridEh::SelectColumnByField(TField* Field) {
  for (int i = 0; i < FColumns->Count(); ++i)
    if (FColumns->ColumnAt(i)->BoundField() == Field && FColumns->ColumnAt(i)->Visible()) {
      SelectDataColumn(i);
      return;
    }
}

void TCustomDBGridEh::InvalidateColumn(TColumnEh* Column) {
  if (Column == nullptr || Column->Index() + FIndicatorCols >= ColCount()) return;
  InvalidateCol(DataToRawColumn(Column->Index()));
}

void TCustomDBGridEh::InvalidateCellBlock(const TGridRect& Cells) {
  if (!HandleAllocated()) return;
  TRect r = CellsBoxRect(Cells);
  if (IsRectEmpty(r)) return;
  // The lines around the block belong to its cells' frames.
  InflateRect(r, GridLineWidth(), GridLineWidth());
  InvalidateRect(Handle(), &r, false);
}

void TCustomDBGridEh::SelectionFocusChanged() {
  // The selection shows whether the focus is in the grid or its editors: it is painted
  // again when that changed.
  if (!FSelection || ComponentState().Contains(csDestroying) || SelectionActive() == FSelectionActiveShown) return;
  FSelectionActiveShown = !FSelectionActiveShown;
  InvalidateSelection();
}

void TCustomDBGridEh::RefreshEditor() {
  // An editor that may not show now (over a selection the next move drops, say) closes.
  if (EditorMode()) {
    if (CanEditShow()) {
      // The grid, not the user, changes the editor here: a list open under it stays open.
      auto* e = dynamic_cast<TDBGridInplaceEdit*>(InplaceEditor());
      const bool lock = e != nullptr && e->ListVisible();
      TObjectRef alive(e);
      {
        if (lock) e->SetLockCloseUp(true);
        auto unlock = ScopeExit([&] {
          if (lock && alive) e->SetLockCloseUp(false);
        });
        InvalidateEditor();
      }
      // An editor the refresh put out of sight takes its list with it.
      if (lock && alive && e->ListVisible() && !e->Visible()) e->CloseDropDown(false);
    } else {
      HideEditor();
    }
  }
  if (FFilterEditing) PositionFilterEditor(false);
}

void TCustomDBGridEh::InvalidateFooter() {
  if (FFooterRowCount <= 0) return;
  for (int r = RowCount() - FFooterRowCount; r < RowCount(); ++r)
    if (r >= 0) InvalidateRow(r);
}

void TCustomDBGridEh::SaveTopPosition() {
  FSavedTopBookmark.clear();
  if (FDataLink->Active() && !FDataLink->DataSet()->IsEmpty()) FSavedTopBookmark = FDataLink->DataSet()->GetBookmark();
}

void TCustomDBGridEh::RestoreTopPosition() {
  if (!FDataLink->Active() || FSavedTopBookmark.empty()) return;
  TDataSet* d = FDataLink->DataSet();
  if (d->BookmarkValid(FSavedTopBookmark)) d->GotoBookmark(FSavedTopBookmark);
}

void TCustomDBGridEh::ApplySorting() {
  if (OnSortMarkingChanged) OnSortMarkingChanged(this);
  else DefaultApplySorting();
  FSumList->RecomputeAll();
}

void TCustomDBGridEh::DefaultApplySorting() { DBGridEhDataService()->ApplySorting(this); }

// --- what a derived grid hears of the mouse and the painting ---

void TCustomDBGridEh::CellClick(TColumnEh* Column) {
  if (OnCellClick) OnCellClick(Column);
}

void TCustomDBGridEh::TitleClick(TColumnEh* Column) {
  if (OnTitleClick) OnTitleClick(Column);
}

void TCustomDBGridEh::TitleBtnClick(int ACol, TColumnEh* Column) {
  if (OnTitleBtnClick) OnTitleBtnClick(this, ACol, Column);
}

void TCustomDBGridEh::CheckTitleButton(int ACol, TColumnEh* Column, bool& Enabled) {
  if (ACol < 0 || ACol >= FColumns->Count()) {
    Enabled = false;
    return;
  }
  if (OnCheckButton) OnCheckButton(this, ACol, Column, Enabled);
}

void TCustomDBGridEh::ColExit() {
  if (OnColExit) OnColExit(this);
}

void TCustomDBGridEh::DrawColumnCell(const TRect& Rect, int DataCol, TColumnEh* Column, TGridDrawStateEhs State) {
  if (OnDrawColumnCell) OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TCustomDBGridEh::DrawDataCell(const TRect& Rect, TField* Field, TGridDrawStateEhs State) {
  if (OnDrawDataCell) OnDrawDataCell(this, Rect, Field, State);
}

void TCustomDBGridEh::GetCellParams(TColumnEh* Column, TFont* AFont, TColor& Background, TGridDrawStateEhs State) {
  if (OnGetCellParams) OnGetCellParams(this, Column, AFont, Background, State);
}

void TCustomDBGridEh::GetFooterParams(int DataCol, int Row, TColumnEh* Column, TFont* AFont, TColor& Background,
                                      TAlignment& Alignment, TGridDrawStateEhs State, String& Text) {
  if (OnGetFooterParams) OnGetFooterParams(this, DataCol, Row, Column, AFont, Background, Alignment, State, Text);
}

int TCustomDBGridEh::FirstSubTitleRow() const { return FOptions.Contains(dgoTitles) ? 1 : 0; }

int TCustomDBGridEh::SubTitleRowCount() const { return FSTFilter->Visible() ? 1 : 0; }

bool TCustomDBGridEh::SelectionActive() {
  if (Focused()) return true;
  auto has = [](TWinControl* C) { return C != nullptr && C->HandleAllocated() && C->Focused(); };
  return has(InplaceEditor()) || has(FFilterEdit);
}

void TCustomDBGridEh::InvalidateSelection() {
  if (!HandleAllocated()) return;
  switch (FSelection->SelectionType()) {
    case SelectionNone: break;
    case SelectionColumns:
      for (int i = 0; i < FSelection->Columns()->Count(); ++i) InvalidateColumn(FSelection->Columns()->ColumnAt(i));
      break;
    default:
      // Rows, a rectangle or everything: the records shown are the ones that can be in it.
      Invalidate();
      break;
  }
  if (Row() >= FHeaderRows && Row() < RowCount()) InvalidateRow(Row());
}

bool TCustomDBGridEh::ShowsRowFocusFrame() {
  return !ComponentState().Contains(csDesigning) && FOptions.Contains(dgoRowSelect) && FOwnDefaultDrawing &&
         Focused();
}

void TCustomDBGridEh::PaintFlatBorder() {
  if (FFlatBorderInset <= 0 || !Ctl3D() || !HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  if (dc == nullptr) return;
  TRect r{0, 0, Width(), Height()};
  dc->DrawEdge(r, BDR_SUNKENOUTER, BF_RECT);
  ReleaseDC(Handle(), dc);
}

void TCustomDBGridEh::ApplyFilter() {
  if (FFilterEditing && FFilterEdit != nullptr && FFilterEdit->Visible()) StoreFilterText(FFilterCol);
  const int left = LeftCol();
  // The grid comes back the same way whether the filtering worked or raised.
  auto restore = ScopeExit([this, left] {
    if (left >= FixedCols() && left < ColCount()) SetLeftCol(left);
    PositionFilterEditor(true);
    FSumList->RecomputeAll();
    Invalidate();
  });
  if (OnApplyFilter) OnApplyFilter(this);
  else DefaultApplyFilter();
}

void TCustomDBGridEh::DefaultApplyFilter() {
  // The data set moves through many states while it is filtered: none of them is shown.
  ++FPaintSuspended;
  auto resume = ScopeExit([this] {
    --FPaintSuspended;
    Invalidate();
  });
  DBGridEhDataService()->ApplyFilter(this);
}

void TCustomDBGridEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomGrid::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (!FColumns.Made()) return;
  if (AComponent == DataSource()) {
    SetDataSource(nullptr);
    return;
  }
  for (TDBGridEhScrollBar* bar : {FHorzScrollBar.get(), static_cast<TDBGridEhScrollBar*>(FVertScrollBar.get())})
    if (bar != nullptr && bar->ExtScrollBar() == AComponent) {
      bar->FExtOwnProc = nullptr;  // the bar is going: nothing to give back
      bar->SetExtScrollBar(nullptr);
    }
  if (FMemTable != nullptr && HasDataSet() && AComponent == DataSource()->DataSet()) {
    FMemPeek = false;
    FMemPeekRow = -1;
    FMemTable = nullptr;
  }
  // The list is no image list any more while it goes: its identity is what is compared.
  if (AComponent != nullptr && FTitleImages.Get() == AComponent) {
    FTitleImages = TObjectRef();
    RebuildLayout();
  }
  for (int i = 0; i < FColumns->Count(); ++i) {
    TColumnEh* column = FColumns->ColumnAt(i);
    if (column->FPopupMenu.Get() == AComponent) column->SetPopupMenu(nullptr);
    if (AComponent != nullptr && column->FImageList.Get() == AComponent) column->SetImageList(nullptr);
    if (column->STFilter()->ListSource() == AComponent) column->STFilter()->SetListSource(nullptr);
    if (column->DropDownBox()->ListsFrom(AComponent)) column->DropDownBox()->SetListSource(nullptr);
  }
  if (auto* f = dynamic_cast<TField*>(AComponent)) {
    bool unbound = false;
    BeginUpdateLayout();
    for (int i = 0; i < FColumns->Count(); ++i)
      if (FColumns->ColumnAt(i)->FField == f) {
        FColumns->ColumnAt(i)->FField = nullptr;
        unbound = true;
      }
    if (unbound && !(HasDataSet() && DataSource()->DataSet()->ControlsDisabled())) EndUpdateLayout();
    else if (unbound) DeferLayout();
    else DropUpdateLayout();
  }
}


// Spreads the client width over the visible columns that fit themselves, in proportion to
// their AutoFitWidth; a column its width limits stop is fixed at its limit and the rest is
// spread again.
void TCustomDBGridEh::AutoFitPass() {
  std::vector<TColumnEh*> visible;
  for (int i = 0; i < FColumns->Count(); ++i)
    if (FColumns->ColumnAt(i)->Visible()) visible.push_back(FColumns->ColumnAt(i));
  std::vector<bool> fixed(visible.size(), false);
  const bool lines = FOptions.Contains(dgoColLines);
  for (std::size_t pass = 0; pass < visible.size(); ++pass) {
    UpdateVertScrollBar();
    int w = 0, rest = 0;
    for (std::size_t i = 0; i < visible.size(); ++i) {
      if (visible[i]->AutoFitColWidth() && !fixed[i]) w += visible[i]->AutoFitWidth();
      else rest += visible[i]->Width();
    }
    int available = std::max(FMinAutoFitWidth, ClientWidth()) - rest;
    if (FIndicatorCols > 0) available -= ColWidths(0);
    if (lines) available -= static_cast<int>(visible.size()) + (FIndicatorCols > 0 ? 1 : 0);
    available = std::max(0, available);
    if (w <= 0) break;
    bool newlyFixed = false;
    int sum = 0;
    TColumnEh* last = nullptr;
    for (std::size_t i = 0; i < visible.size(); ++i) {
      TColumnEh* c = visible[i];
      if (!c->AutoFitColWidth() || fixed[i]) continue;
      const int want = MulDiv(c->AutoFitWidth(), available, w);
      c->SetWidth(want);
      if (c->Width() != want) {
        fixed[i] = true;
        newlyFixed = true;
      } else {
        last = c;
      }
      sum += c->Width();
    }
    if (!newlyFixed) {
      if (sum != available && last != nullptr) last->SetWidth(std::max(0, last->Width() + available - sum));
      break;
    }
  }
  for (int i = 0; i < FColumns->Count(); ++i) {
    TColumnEh* c = FColumns->ColumnAt(i);
    if (c->Visible()) SetColWidths(DataToRawColumn(i), c->Width());
  }
}
